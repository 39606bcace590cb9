// The market-watch chart's setup menu, user lines, hotkeys, style and normal-size reset.
#include "module/mwchart/mwchart.h"

#include "app/tnqmltype.h"
#include "chart/plot/dateaxis.h"
#include "chart/plot/dateaxisticker.h"
#include "chart/overlays/linelist.h"
#include "chart/plot/mwchartplot.h"
#include "chart/plot/priceaxis.h"
#include "chart/plot/priceaxisticker.h"
#include "hub/tndata.h"
#include "market/symbolinfoitem.h"
#include "qcustomplot/qcaxisrect.h"
#include "qcustomplot/qllineplotitem.h"

#include <QQuickWindow>

#include <algorithm>
#include <cmath>

// ---- Setup menu ----

void MWChart::fillSetupMenu()
{
    // The action strings are the keys onSetupMenu compares with, so a renamed one has to change in
    // both places.
    addMenuItem(&setupMenu, tr("Hide Global Lines"), QStringLiteral("hide_global_lines"),
                TnSetupModel::SwitchType, "HideGlobalLines");
    addMenuItem(&setupMenu, tr("Delta Type"), QStringLiteral("delta_type"),
                TnSetupModel::ActionType, nullptr);
    addMenuItem(&setupMenu, tr("Settings"), QStringLiteral("module_settings"),
                TnSetupModel::ActionType, nullptr);
    // Switched by the Market Watch through the base's menu handling, never by the user.
    SetupItem replay;
    replay.name = tr("Market Replay");
    replay.action = QStringLiteral("simulator");
    replay.type = TnSetupModel::SwitchType;
    replay.visible = false;
    setupMenu.addItem(replay);
}

void MWChart::onSetupMenu(const QString &action, const QString &baseAction, const int paramInt)
{
    Q_UNUSED(paramInt)
    if (!qmlWin)
        return;
    // The line commands need a loaded chart with a line list; pasteLines relies on this check and
    // does not test the list itself.
    if (baseAction == QLatin1String("user_line")) {
        if (!data.lineList || !applied || !plot || !hub)
            return;
        if (action == QLatin1String("paste"))
            pasteLines();
        else if (action == QLatin1String("copy_all_price"))
            hub->copyAllLines(&data);
        else {
            // Every other action under user_line is passed on as the choice of lines to delete.
            data.deleteUserLines(action);
            repaint();
        }
        return;
    }
    if (action == QLatin1String("hide_global_lines")) {
        // The index is looked up on each call, and an item that is not in the menu ends the action
        // before items is accessed.
        const int at = setupMenu.indexOfAction(action);
        if (at < 0)
            return;
        SetupItem &item = setupMenu.items[at];
        // The menu item holds the switch and data.hideGlobalLines mirrors it for drawing. It
        // changes even before a chart is loaded; only the repaint waits for one.
        item.checked = !item.checked;
        data.hideGlobalLines = item.checked ? 1 : 0;
        setupMenu.refresh();
        if (applied)
            repaint();
    } else if (action == QLatin1String("delta_type")) {
        runDialog(QStringLiteral("DeltaTypeDialog"));
    } else if (action == QLatin1String("module_settings")) {
        // The dialog gets a pointer to the chart's own settings member, not a copy, so the object
        // has to stay owned by the chart.
        callQml("propertyDialogShow", {action, tr("SETTINGS"),
                                       QVariant::fromValue<QObject *>(&settings), false});
    }
}

void MWChart::applyHotkeys()
{
    if (!qmlWin || !hub)
        return;
    setCtrlShortcut(QStringLiteral("actUserLineAlert"),
                    hub->globalHotkey.getString(QStringLiteral("UserLineAlert")));
}

void MWChart::hotkeyCrosshair()
{
    if (!hasPlot())
        return;
    plot->slot_ChartCtrl(CcCrosshair);
    repaint();
}

void MWChart::on_plotHoverLeaveEvent()
{
    // With the crosshair off there is nothing to remove, so a pointer merely passing over the
    // chart costs no repaint.
    if (!hasPlot() || !plotItem->crosshairOn)
        return;
    plot->hideCrosshair(false);
    repaint();
}

// ---- User lines ----

void MWChart::pasteLines()
{
    // checkPasteLines may turn the paste down, so nothing may be changed before it.
    if (!symbol || hub->lineClipboard.isEmpty() || !hub->checkPasteLines(qmlWin, symbol->id))
        return;
    data.editedLine = LineItem();
    const QColor text = settings.getColor(QStringLiteral("UserLineText"));
    const QColor back = settings.getColor(QStringLiteral("UserLineBack"));
    // A copy of the clipboard, so that the loop and the size check after it see the same lines
    // whatever the change signal sets off.
    const QList<LineItem> clip = hub->lineClipboard;
    LineItem pasted;
    for (LineItem line : clip) {
        // Lines are found by uuid, as in slot_SetupLine, so a pasted line keeping its source's
        // uuid could be mistaken for it.
        line.uuid = QUuid::createUuid();
        line.cdate = hub->utcDate();
        line.tf = data.timeFrame;
        line.chartType = data.chartType;
        // An invalid text colour replaces both colours, so that the text and its background stay a
        // matching pair.
        if (!line.textColor.isValid()) {
            line.textColor = text;
            line.labelColor = back;
        }
        // The line is in the list before the change is announced, so a receiver that looks it up
        // finds it. Each line gets its own undo entry, so a paste of three lines takes three undo
        // steps.
        data.lineList->lines.append(line);
        data.lineList->changed = true;
        emit data.lineList->onChanged(line, UkAdded);
        data.undoStack.push(line, int(UkAdded));
        pasted = line;
    }
    repaint();
    // One line goes on into its dialog.
    if (clip.size() == 1) {
        // The label text is set after the line was stored, so it reaches only the dialog's copy.
        pasted.labelText = TnData::priceToStr(symbol, pasted.price, 0);
        lineSetup.setHaveNext(data.hasUserLineAtPrice(pasted, pasted.price));
        lineSetup.setLine(pasted);
        runDialog(QStringLiteral("UserLineDialog"));
    }
}

// Opens the dialog on a copy of the line; the list itself changes only when onSetupLine writes the
// edited copy back.
void MWChart::slot_SetupLine(QUuid pUuid)
{
    LineList *list = data.lineList;
    if (!list || pUuid.isNull())
        return;
    const qint64 i = list->indexOf(pUuid);
    if (i < 0)
        return;
    LineItem line = list->lines.at(i);
    // A time line has a moment instead of a price, so its label is a clock time and it offers no
    // next line at the same price.
    if (line.linePos == LineTypes::LpTime) {
        lineSetup.setHaveNext(false);
        line.labelText = line.moment.toString(QStringLiteral("hh:mm"));
    } else {
        lineSetup.setHaveNext(data.hasUserLineAtPrice(line, line.price));
        line.labelText = TnData::priceToStr(symbol, line.price, 0);
    }
    lineSetup.setLine(line);
    runDialog(QStringLiteral("UserLineDialog"));
}

void MWChart::onSetupLine()
{
    LineList *list = data.lineList;
    LineItem edited = lineSetup.line();
    if (edited.uuid.isNull() || !list || !hub)
        return;
    // Searched again because the line may have been deleted while its dialog was open; the edit is
    // then dropped.
    const qint64 i = list->indexOf(edited);
    if (i < 0)
        return;
    edited.cdate = hub->utcDate();
    // Replay edits stay local: no server alert is registered for them.
    if (!simulator)
        hub->addServerAlert(qmlWin, edited, idSymbol, symbol);
    // The stored line is still the old one here. Overwriting it first would leave undo with the
    // edited state on both sides.
    data.undoStack.push(list->lines.at(i), UkChanged, edited);
    list->lines[i] = edited;
    list->changed = true;
    emit list->onChanged(edited, UkChanged);
}

bool MWChart::lineStepReady() const
{
    return applied && data.lineList && !lineSetup.line().uuid.isNull();
}

// Steps through the user lines at the current line's price, in the direction of pSide. When none
// is found the dialog keeps its line.
bool MWChart::goNextUserLine(int pSide)
{
    if (!lineStepReady())
        return false;
    const LineItem current = lineSetup.line();
    bool found = false;
    LineItem next = data.nextUserLine(current, pSide, found, current.price);
    if (!found)
        return false;
    next.labelText = TnData::priceToStr(symbol, next.price, 0);
    lineSetup.setLine(next);
    return true;
}

// Moves the dialog to a line at another price, unlike goNextUserLine.
bool MWChart::goNearPriceLine(int pSide)
{
    if (!lineStepReady())
        return false;
    bool found = false;
    LineItem near = data.nearestPriceLine(pSide, found, lineSetup.line().price);
    if (!found)
        return false;
    // The price has changed, so whether further lines share it has to be worked out again.
    lineSetup.setHaveNext(data.hasUserLineAtPrice(near, near.price));
    near.labelText = TnData::priceToStr(symbol, near.price, 0);
    lineSetup.setLine(near);
    return true;
}

void MWChart::copyLine()
{
    // Takes the line as the dialog holds it, which may differ from the one stored in the list.
    const LineItem line = lineSetup.line();
    if (!lineStepReady() || !symbol || !hub)
        return;
    hub->copyLine(symbol->id, symbol->symbol, line);
}

QString MWChart::getPriceString(double val)
{
    return TnData::priceToStr(symbol, tickRounded(val), data.priceStep);
}

void MWChart::userLineUndo(bool isUndo)
{
    if (plot)
        plot->userLineUndo(isUndo);
}

void MWChart::slot_LineChanged(const LineItem &pLine, UpdateKind kind)
{
    // A new or removed alert line changes the room its letter needs.
    if (applied && pLine.lineType == TnQmlType::LtAlert)
        updateAxisMargins();
    if (applied && plot)
        plot->onLineChanged(pLine, kind);
}

// ---- Style and view ----

void MWChart::updateAxisMargins()
{
    // Without a highest high there is no price text to measure, so the margins stay as they are.
    if (!hasPlot() || std::isnan(data.highestHigh))
        return;
    // An alert's box sits at the axis' right end: its letter gets its own room. Prices are
    // written on the instrument's own tick, finer than a merged step.
    const QList<LineItem> *lines = data.lineList ? &data.lineList->lines : nullptr;
    // Alerts that do not belong to this chart are not counted, so they widen nothing.
    const bool letter = lines && std::any_of(lines->cbegin(), lines->cend(), [this](const LineItem &l) {
        return l.lineType == TnQmlType::LtAlert && data.isLineForThisChart(l);
    });
    int right = priceAxis->priceLabelWidth(symbol, letter, data.highestHigh, data.priceStep);
    if (symbol && symbol->md > 0)
        right = std::max(right, priceAxis->priceLabelWidth(symbol, letter, data.highestHigh, symbol->md));
    plotItem->axisRect(0)->setMargins(QMargins(0, 0, right, 0));
}

void MWChart::applyStyle()
{
    // Stored even without a plot, so slot_SetNormalSize finds the bar width once the view exists.
    data.barWidth = settings.getInt(QStringLiteral("BarWidth"));
    data.chartRightMargin = settings.getInt(QStringLiteral("ChartRightMargin"));
    if (!hasPlot())
        return;
    plot->setBackgroundColors(settings.getColor(QStringLiteral("Background1Color")),
                              settings.getColor(QStringLiteral("Background2Color")),
                              settings.getColor(QStringLiteral("AxisColor")));
    plot->setRulerColors(settings.getColor(QStringLiteral("QuickRuler")),
                         settings.getColor(QStringLiteral("QuickRulerText")));
    plot->setUserLineColors(settings.getColor(QStringLiteral("UserLineBack")),
                            settings.getColor(QStringLiteral("UserLineText")));
    plot->setScaleFactor(scaleFactor, devicePixelRatio);
    priceAxis->setTickLabelColor(settings.getColor(QStringLiteral("PriceAxisTextColor")));
    timeAxis->setTickLabelColor(settings.getColor(QStringLiteral("DateAxisTextColor")));
    const QColor border = settings.getColor(QStringLiteral("ChartBorderColor"));
    plot->setBorderColor(border);
    // Width 0 is Qt's cosmetic pen: one pixel wide at any scale.
    const QPen basePen(border, 0);
    const int fontSize = settings.getInt(QStringLiteral("AxisFontSize"));
    for (TnAxis *axis : {static_cast<TnAxis *>(priceAxis), static_cast<TnAxis *>(timeAxis)}) {
        axis->setBasePen(basePen);
        axis->setFontSize(fontSize);
    }
    // Labels cached under the old font and colours must go before the margins are measured and the
    // chart redrawn.
    dateTicker->resetCache();
    priceTicker->resetCache();
    updateAxisMargins();
    if (applied && live && plotItem->followLastBar) {
        plot->slot_ChartCtrl(CcAutoScroll);
        // Centred on the last price, the bars' highs or lows could leave the view.
        followLastPrice();
    }
    plotItem->replot();
}

// Callers check hasPlot() first, as plot and priceAxis are used here untested. A user-zoomed axis
// passes its current size to be kept; 0 leaves the size to the bars in view.
void MWChart::followLastPrice()
{
    plot->followLastPrice(plot->visibleBarsRange(),
                          data.userSizeY > 0 ? priceAxis->range().size() : 0);
    priceTicker->resetCache();
}

// Works in two passes: a provisional range and an off-screen render settle the plot area's pixel
// size, then the final ranges are computed from that size. Sizes saved from a user's zoom take
// precedence over the default bar width and the fit to the bars.
void MWChart::slot_SetNormalSize()
{
    if (!hasPlot() || data.bars.isEmpty())
        return;
    plot->viewPending = false;
    // The saved sizes as they stand: the provisional render below records new ones.
    const double userX = data.userSizeX;
    const double userY = data.userSizeY;
    const int viewX = data.viewSizeX;
    const int viewY = data.viewSizeY;
    const double open = data.bars.last().open;
    const double step = data.priceStep;
    data.timeFrame = prop.tf;
    data.deltaType = prop.deltaType;
    plot->hideCrosshair(true);
    plot->histMode = prop.vHist;
    const int current = plot->currentBarIndex(0);
    // A chart with few bars still gets a range of 20, so the provisional axis is never empty.
    timeAxis->setRange(QCPRange(0, qMax(current, 20)));
    if (!std::isnan(open))
        priceAxis->setRange(QCPRange(open - 10 * step, open + 10 * step));
    dateTicker->resetCache();
    priceTicker->resetCache();
    updateAxisMargins();
    // Rendered once so that the plot area has its final size.
    plotItem->toImage();
    const QRect r = plot->plotRect();
    const double w = r.width();
    const double h = r.height();
    // A barWidth of 3 gives 7 pixels a bar, so a 700 pixel plot holds 100 bars. With current at
    // 250 the view runs from 151 to 251; with current at 40 it starts at -59, leaving empty room
    // on the left, and first is held at 0.
    const int barPixels = 2 * qMax(data.barWidth, 1) + 1;
    const double n = w / barPixels;
    const double lower = current + 1 - n;
    const qint64 first = qMax<qint64>(0, qint64(std::floor(lower)));

    // Scales the saved bar count to the present width, so bars keep their pixel width: 120 bars
    // saved at 600 pixels become 160 at 800. Without a recorded width the count is used as it is.
    if (userX > 0)
        timeAxis->setRange(QCPRange(0, viewX > 0 ? userX * w / viewX : userX));
    else
        timeAxis->setRange(QCPRange(lower, current + 1));
    dateTicker->resetCache();

    QCPRange fitted(0, 0);
    if (userY > 0) {
        // userY counts price steps: 200 saved at a height of 400 become 150 at 300, which with a
        // step of 0.25 is a range of 37.5.
        const double ticks = viewY > 0 ? userY * h / viewY : userY;
        priceAxis->setRange(QCPRange(0, ticks * step));
    } else {
        // NaN marks that nothing was found yet; starting from 0 would drag the range down to zero.
        double low = ChartDataContainer::NaN;
        double high = ChartDataContainer::NaN;
        // Clamped at both ends, so a current of 0 still reads bar 0 and the loop never runs past
        // the last bar.
        const qint64 last = qMin<qint64>(qMax(current, 1) - 1, data.count() - 1);
        for (qint64 i = first; i <= last; ++i) {
            const TradingDataItem &bar = data.bars.at(i);
            if (!std::isnan(bar.low))
                low = std::isnan(low) ? bar.low : qMin(low, bar.low);
            if (!std::isnan(bar.high))
                high = std::isnan(high) ? bar.high : qMax(high, bar.high);
        }
        if (!std::isnan(low) && !std::isnan(high)) {
            // Leaves 5 percent of the height free on each side: bars from 100 to 120 give a range
            // of 99 to 121.
            const double pad = (high - low) * 0.05;
            fitted = QCPRange(low - pad, high + pad);
            priceAxis->setRange(fitted);
        }
    }
    priceTicker->resetCache();
    plot->slot_ChartCtrl(CcAutoScroll);
    // Its centring on the last price would push the fitted high or low out of view.
    if (fitted.size() > 0)
        priceAxis->setRange(fitted);
    plotItem->replot();
}
