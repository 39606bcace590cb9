// The trading viewer's chart: plot set-up, settings, normal size, last-price follow, deal
// centring, crosshair and the settings dialog.
#include "module/tradingviewer/tradingviewer.h"

#include "chart/plot/dateaxisticker.h"
#include "qcustomplot/qcaxis.h"
#include "chart/plot/priceaxis.h"
#include "chart/plot/priceaxisticker.h"
#include "chart/plot/tnaxis.h"
#include "chart/plot/tradingviewerplot.h"
#include "hub/tndata.h"
#include "market/symbolinfoitem.h"
#include "qcustomplot/qcaxisrect.h"
#include "qcustomplot/qllineplotitem.h"
#include "records/tnbasejson.h"

#include <QQuickWindow>

#include <algorithm>
#include <cmath>

// Sets up the chart's axes and plot inside the QML item, applies the settings and keeps both
// ranges fitted to the data. This method has to run before the others can do much, because it
// creates the axes, tickers and plot; most of them return early while plotItem or plot is null.
// slot_SetNormalSize works out the ranges afresh, slot_UpdateData redraws when repaint is set and
// shifts prices when the last one nears an edge, and moveToTrade centres on one deal. Ticker
// caches are dropped whenever a range or font is changed here, before the replot.
void TradingViewer::qmlInit()
{
    slot_UpdateTime();
    // The window's own object tree is searched first, then that of its content item, under which
    // visual items of a QML window may hang.
    plotItem = qmlWin ? qmlWin->findChild<QlLinePlotItem *>(QStringLiteral("plot")) : nullptr;
    if (!plotItem && qmlWin && qmlWin->contentItem())
        plotItem = qmlWin->contentItem()->findChild<QlLinePlotItem *>(QStringLiteral("plot"));
    if (plotItem) {
        connect(plotItem.data(), &QlLinePlotItem::sig_hoverLeaveEvent, this,
                &TradingViewer::on_plotHoverLeaveEvent);
        QCPAxisRect *rect = plotItem->axisRect(0);
        // axes() returns a list of its own, so removing axes inside the loop does not disturb the
        // iteration.
        for (QCPAxis *axis : rect->axes())
            rect->removeAxis(axis);
        priceAxis = new PriceAxis(plotItem, QCPAxis::atRight, &prop, &data, hub, nullptr);
        priceTicker.reset(new PriceAxisTicker(priceAxis));
        priceAxis->setTicker(priceTicker);
        rect->addAxis(QCPAxis::atRight, priceAxis);
        timeAxis = new TnAxis(plotItem, QCPAxis::atBottom, &data, hub);
        dateTicker.reset(new DateAxisTicker(timeAxis));
        timeAxis->setTicker(dateTicker);
        rect->addAxis(QCPAxis::atBottom, timeAxis);
        rect->setMargins(QMargins(0, 0, 0, 0));
        // The layout computes the bottom margin alone; the right one is set by rightMarginForHigh
        // from the width of a price label.
        rect->setAutoMargins(QCP::msBottom);
        plot = new TradingViewerPlot(timeAxis, priceAxis, &data, plotItem, &prop, &deals, hub);
        connect(plot, &TnPlottable::sig_SetNormalSize, this, &TradingViewer::slot_SetNormalSize);
    }
    applyPlotSettings();
    if (!pendingRequests.isEmpty())
        StartBusy(false, 100);
}

// Reserves room for the label of data.highestHigh, whatever prices are in view, so scrolling does
// not alter the margin. While that value is NaN the margin stays as it was.
void TradingViewer::rightMarginForHigh()
{
    if (!plotItem || std::isnan(data.highestHigh))
        return;
    const int w = priceAxis->priceLabelWidth(symbol, false, data.highestHigh,
                                             symbol ? symbol->md : 0);
    plotItem->axisRect(0)->setMargins(QMargins(0, 0, w, 0));
}

void TradingViewer::applyPlotSettings()
{
    if (qmlWin)
        callQml("updateListProperty");
    if (!plotItem || !plot)
        return;
    plot->setBackgroundColors(prop.getColor(QStringLiteral("Background1Color")),
                              prop.getColor(QStringLiteral("Background2Color")),
                              prop.getColor(QStringLiteral("AxisColor")));
    plot->setRulerColors(prop.getColor(QStringLiteral("QuickRuler")),
                         prop.getColor(QStringLiteral("QuickRulerText")));
    plot->setScaleFactor(scaleFactor, devicePixelRatio);
    priceAxis->setTickLabelColor(prop.getColor(QStringLiteral("PriceAxisTextColor")));
    timeAxis->setTickLabelColor(prop.getColor(QStringLiteral("DateAxisTextColor")));
    const QColor border = prop.getColor(QStringLiteral("ChartBorderColor"));
    plot->setBorderColor(border);
    QPen pen(border, 0);
    pen.setCosmetic(true);
    priceAxis->setBasePen(pen);
    timeAxis->setBasePen(pen);
    const int font = prop.getInt(QStringLiteral("AxisFontSize"));
    priceAxis->setFontSize(font);
    timeAxis->setFontSize(font);
    dateTicker->resetCache();
    priceTicker->resetCache();
    // Measured after the fonts are set, because the label width depends on them.
    rightMarginForHigh();
    plotItem->replot();
}

// Pixels one bar takes along the time axis: a bar width of 3 gives 7, so a plot 700 pixels wide
// holds 100 bars.
int TradingViewer::slotWidth(int barWidth)
{
    return 2 * barWidth + 1;
}

// Widens a fitted price range so that the size text of deals near its top or bottom stays inside
// the plot. perRoom is the price height of `room` pixels on the widened range: room 10, height 220
// and span 20 give 10 * 20 / 200 = 1, and on the new span of 22 a price step of 1 is again 10
// pixels.
QCPRange TradingViewer::dealMarksRange(const QCPRange &fitted, int first, int height) const
{
    // A pixel more than the mark: its edge stays off the plot's border.
    const int room = plot->dealMarkRoom() + 1;
    const double span = fitted.size();
    // An empty or NaN span cannot be scaled. The height test keeps the divisor below positive and
    // stops the marks from taking half the plot or more.
    if (!(span > 0) || height <= 4 * room)
        return fitted;
    // `room` pixels in prices, on a range that grows by as much on both sides.
    const double perRoom = room * span / (height - 2.0 * room);
    double top = fitted.upper;
    double bottom = fitted.lower;
    auto *bars = const_cast<TradingDataContainer *>(&data);
    for (const DealItem &deal : deals.list()) {
        // A negative chartX means the deal has not been placed on the chart yet, so its position
        // is worked out from its time.
        const double x = deal.chartX >= 0
                ? deal.chartX
                : TradingViewerPlot::dealPosition(bars, deal.date, data.timeFrame);
        // Only deals among the fitted bars: a price outside them widens nothing.
        if (x < first || !(deal.price >= fitted.lower && deal.price <= fitted.upper))
            continue;
        // A buy's size is written under its price, a sell's above it.
        if (deal.side == 1)
            bottom = std::min(bottom, deal.price - perRoom);
        else
            top = std::max(top, deal.price + perRoom);
    }
    return QCPRange(bottom, top);
}

// Works in two rounds: provisional ranges and margins first, then the real fit once the plot's
// pixel size is known. Sizes the user has zoomed to take precedence over the fit, separately for
// time and price.
void TradingViewer::slot_SetNormalSize()
{
    if (!plotItem || !plot || data.isEmpty())
        return;
    data.loading = 0;
    const double tick = symbol ? symbol->md : 0;
    const TradingDataItem &lastBar = data.bars.last();
    double open = lastBar.open;
    // Without an open price, the middle of high and low stands in, snapped to the tick when there
    // is one.
    if (std::isnan(open)) {
        open = (lastBar.high + lastBar.low) / 2;
        if (tick != 0 && !std::isnan(open))
            open = std::round(open / tick) * tick;
    }
    const QCPRange provisional(open - 10 * tick, open + 10 * tick);
    data.timeFrame = timeFrame;
    const int n = plot->currentBarIndex(0);
    timeAxis->setRangeBounds(0, std::max(n, 20));
    priceAxis->setRange(provisional);
    dateTicker->resetCache();
    priceTicker->resetCache();
    rightMarginForHigh();
    // The image itself is not used. The call comes after the new margins and before plotRect is
    // read, since the fit below depends on that size.
    plotItem->toImage();
    const QRect area = plot->plotRect();

    const double visible = double(area.width()) / slotWidth(prop.getInt(QStringLiteral("BarWidth")));
    // First bar in view: with n = 250 and 100 visible bars it is 151. It is held at 0 when the
    // bars do not fill the plot.
    const int first = std::max(0, int(std::floor(n + 1 - visible)));
    if (data.userSizeX > 0) {
        // Scaled by the change in plot width since the size was recorded, which keeps the zoom per
        // pixel: 50 at width 400 becomes 100 at width 800.
        double size = data.userSizeX;
        if (data.viewSizeX > 0)
            size *= double(area.width()) / data.viewSizeX;
        timeAxis->setRangeBounds(0, size);
    } else {
        timeAxis->setRangeBounds(n + 1 - visible, n + 2);
    }
    dateTicker->resetCache();
    // An empty range means nothing was fitted, and the size test near the end then leaves the
    // price axis alone.
    QCPRange fitted(0, 0);
    if (data.userSizeY > 0) {
        double size = data.userSizeY;
        if (data.viewSizeY > 0)
            size *= double(area.height()) / data.viewSizeY;
        priceAxis->setRangeBounds(0, size * tick);
    } else {
        double hi = std::nan("");
        double lo = std::nan("");
        const int last = std::max(n, 1) - 1;
        for (int i = first; i <= last && i < data.count(); ++i) {
            const TradingDataItem &b = data.bars.at(i);
            // A comparison with NaN is false, so NaN needs its own tests: bars without a value are
            // skipped and the first real one is accepted.
            if (!std::isnan(b.high) && (std::isnan(hi) || b.high > hi))
                hi = b.high;
            if (!std::isnan(b.low) && (std::isnan(lo) || b.low < lo))
                lo = b.low;
        }
        if (!std::isnan(hi) && !std::isnan(lo)) {
            // Five percent on each side: a high of 110 and a low of 100 give a range from 99.5 to
            // 110.5.
            const double margin = (hi - lo) * 0.05;
            // A flat stretch keeps the provisional height instead of a zero range.
            if (margin > 0)
                fitted = dealMarksRange(QCPRange(lo - margin, hi + margin), first,
                                        area.height());
            else
                fitted = QCPRange(lo - 10 * tick, hi + 10 * tick);
            priceAxis->setRangeBounds(fitted.lower, fitted.upper);
        }
    }
    priceTicker->resetCache();
    plot->slot_ChartCtrl(CcAutoScroll);
    // Its centring on the last price would push the fitted high or low out of view.
    if (fitted.size() > 0)
        priceAxis->setRange(fitted);
    plotItem->replot();
}

// True when the price is outside the middle third of the range or on its edge: for 90 to 120 the
// price must lie between 100 and 110. The relative tolerance in `near` makes a price that misses
// an edge through rounding count as on it.
bool TradingViewer::needsRecentre(const QCPRange &range, double last)
{
    const double third = (range.upper - range.lower) / 3;
    const double lowEdge = range.lower + third;
    const double highEdge = range.upper - third;
    const auto near = [](double a, double b) {
        return std::fabs(a - b) * 1e12 <= std::max(std::fabs(a), std::fabs(b));
    };
    return last <= lowEdge || near(last, lowEdge) || last >= highEdge || near(last, highEdge);
}

// While the window is minimised, repaint and lastPriceChanged stay set, so the first call after it
// is shown again catches up.
void TradingViewer::slot_UpdateData()
{
    if (!qmlWin || !plotItem || !plot || !applied || !repaint
        || qmlWin->visibility() == QWindow::Minimized)
        return;
    if (lastPriceChanged && plotItem->followLastBar && !std::isnan(data.lastPrice)) {
        const QCPRange r = priceAxis->range();
        if (needsRecentre(r, data.lastPrice)) {
            // Not centred on the price: that would push the bars' high or low out of view.
            // A user-zoomed range keeps its size.
            plot->followLastPrice(plot->visibleBarsRange(), data.userSizeY > 0 ? r.size() : 0);
            priceTicker->resetCache();
        }
    }
    repaint = false;
    lastPriceChanged = false;
    plotItem->replot();
}

// idx counts back from the newest deal: with 5 deals, idx 0 is list entry 4 and idx 1 is entry 3.
// A deal without a chart position is ignored.
void TradingViewer::moveToTrade(int idx)
{
    if (idx < 0 || !applied || idx >= deals.count() || !plotItem || !plot)
        return;
    const DealItem &d = deals.list().at(deals.count() - 1 - idx);
    if (d.chartX < 0)
        return;
    // Without this, slot_UpdateData could shift the price range back to the last price on its next
    // redraw.
    plotItem->followLastBar = false;
    priceAxis->setRangeAligned(d.price, priceAxis->range().size(), Qt::AlignCenter);
    timeAxis->setRangeAligned(d.chartX, timeAxis->range().size(), Qt::AlignCenter);
    priceTicker->resetCache();
    dateTicker->resetCache();
    plotItem->replot();
}

void TradingViewer::hotkeyCrosshair()
{
    if (!plotItem || !plot)
        return;
    plot->slot_ChartCtrl(CcCrosshair);
    plotItem->replot();
}

void TradingViewer::on_plotHoverLeaveEvent()
{
    if (!plotItem || !plot || !plotItem->crosshairOn)
        return;
    plot->hideCrosshair(false);
    plotItem->replot();
}

// ---- Settings ----

void TradingViewer::fillSetupMenu()
{
    SetupItem settings;
    settings.name = tr("Settings");
    settings.action = QStringLiteral("module_settings");
    settings.type = TnSetupModel::ActionType;
    setupMenu.addItem(settings);
}

void TradingViewer::onSetupMenu(const QString &action, const QString &, const int)
{
    if (!qmlWin || action != QLatin1String("module_settings"))
        return;
    callQml("propertyDialogShow",
            {action, tr("SETTINGS"), QVariant::fromValue<QObject *>(&prop), false});
}

void TradingViewer::propDialogRes(QString pDialog, TnBaseProp::DialogRes pRes)
{
    if (pRes == TnBaseProp::CloseRes || !qmlWin || pDialog != QLatin1String("module_settings"))
        return;
    // Restoring the defaults passes a null pointer instead of the current values.
    hub->saveUserSelfParam(settingsName(), pRes == TnBaseProp::RestoreDefaultRes ? nullptr : &prop,
                           true);
    applyPlotSettings();
}

void TradingViewer::slot_UserSelfParamReady(QString name, int reqId, QString text)
{
    if (!qmlWin || !pendingRequests.contains(reqId))
        return;
    pendingRequests.remove(reqId);
    if (name == settingsName()) {
        TnBaseJSON::unpack(prop, text.toLatin1());
        applyPlotSettings();
    }
    // Runs for every awaited id, whatever its name, because this may have been the last reply the
    // busy state was waiting for.
    BusyCheckStop();
}

void TradingViewer::scaleFactorChanged()
{
    if (!qmlWin)
        return;
    prop.scaleFactor = scaleFactor;
    // Default settings are built again for the new factor, which must be set first; settings the
    // user has changed are kept.
    if (prop.isDefault)
        prop.restoreDefault();
    applyPlotSettings();
}
