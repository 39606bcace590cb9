/*
 * Lets the user place, move, delete and undo price and time lines with the mouse. One click starts
 * an edit and the next one commits it; in between, dragEditLine rewrites the line in the list,
 * while a right click deletes it and leaving the plot cancels. The state sits in the chart data
 * container: editedLine is the working copy, lineBeforeEdit the saved one, and editAction tells
 * placing from moving. A null editedLine.uuid means that no edit is running.
 */
#include "chart/plot/tnplottable.h"

#include "chart/data/chartdatacontainer.h"
#include "chart/data/chartdataitem.h"
#include "chart/overlays/linelist.h"
#include "chart/plot/tnaxis.h"
#include "market/symbolinfoitem.h"
#include "hub/tndata.h"

#include <QMouseEvent>

#include <cmath>

namespace {
constexpr qint32 kTimeFrame = 0;
constexpr qint32 kLtLine = 0;
constexpr qint32 kLtAlert = 1;
// Edit state of a grabbed line; a line being placed has the state UkAdded (0).
constexpr qint32 kMoving = UkChanged;

// A settings text read as a base-10 integer; 0 when it is not a number.
int settingInt(const TnBaseProp &prop, const QString &key)
{
    // Base 10 is fixed, so "010" reads as 10, while "0x1F" is not a number here and gives 0.
    bool ok = false;
    const int v = prop.getString(key).toInt(&ok, 10);
    return ok ? v : 0;
}
} // namespace

// The click handlers rely on this guard: past it they use lineList and instrument unchecked, round
// prices to priceStep, and lineMomentAt reads the last bar, which must exist.
bool TnPlottable::canEditLines() const
{
    const ChartDataContainer *d = mChartData;
    return !d->loading && !d->isEmpty() && d->lineList && d->instrument && d->priceStep != 0;
}

// Turns a bar index into the moment a time line stores. Inside the data that is the bar's precise
// time, or its begin time when no precise one is set. Past the last bar the time is extrapolated,
// on time-frame charts only and strictly before futureEndTime. An invalid result means no line can
// stand there, and callers must test for it.
QDateTime TnPlottable::lineMomentAt(qint64 k) const
{
    ChartDataContainer *d = mChartData;
    if (k < 0)
        return QDateTime();
    const qint64 n = d->count();
    if (k < n) {
        const ChartDataItem *it = d->item(k);
        return it->preciseTime.isValid() ? it->preciseTime : it->time;
    }
    if (d->chartType == kTimeFrame && d->futureEndTime.isValid() && d->timeFrame > 0) {
        // With 100 bars and a time frame of 300 seconds, index 102 is 3 steps past bar 99, so its
        // begin time plus 900 seconds.
        const QDateTime m = d->item(n - 1)->time.addSecs((k - n + 1) * qint64(d->timeFrame));
        if (m < d->futureEndTime)
            return m;
    }
    return QDateTime();
}

// The line joins the list at once, before the user has settled its place. The list entry and
// editedLine are separate copies tied by uuid, and later steps find the entry by that uuid since
// its index can shift. The null lineBeforeEdit.uuid says there is no earlier state to return to.
void TnPlottable::startEdit(const LineItem &line)
{
    ChartDataContainer *d = mChartData;
    d->editAction = UkAdded;
    d->editedLine = line;
    d->lineBeforeEdit.uuid = QUuid();
    d->lineList->lines.append(line);
    emit d->lineList->onChanged(d->editedLine, UkAdded);
}

// Only the ids are cleared. The other fields and editAction keep old values, which mean nothing
// until the next edit sets them.
void TnPlottable::clearEdit()
{
    mChartData->editedLine.uuid = QUuid();
    mChartData->lineBeforeEdit.uuid = QUuid();
}

void TnPlottable::createPriceLine(const QPoint &p)
{
    ChartDataContainer *d = mChartData;
    LineItem line;
    line.uuid = QUuid::createUuid();
    line.cdate = mHub ? mHub->utcDate() : QDateTime::currentDateTimeUtc().date();
    line.tf = d->chartType == kTimeFrame ? d->timeFrame : 0;
    line.chartType = d->chartType;
    line.textColor = mUserLineText;
    line.textPos = mHub ? settingInt(mHub->globalProp, QStringLiteral("UserLineTextPosition")) : 0;
    line.linePos = LineTypes::LpPrice;
    line.lineType = d->lineType;
    line.price = roundToTick(mValueTnAxis->pixelToCoord(p.y()), d->priceStep);
    if (line.lineType == kLtAlert) {
        // An alert's side is relative to the last price, so without one no line is created.
        const double last = lastPrice();
        if (std::isnan(last))
            return;
        // A last price equal to the line counts as above, giving side 1; dragEditLine follows the
        // same rule.
        const bool above = last < line.price || priceEqual(last, line.price);
        if (mHub) {
            line.alertMsg = mHub->alertProp.getBool(QStringLiteral("PriceAlertMessage"));
            line.labelColor = mHub->alertProp.getColor(above ? QStringLiteral("PriceAboveColor")
                                                             : QStringLiteral("PriceBelowColor"));
        }
        line.alertSide = above ? 1 : -1;
    } else {
        line.labelColor = mUserLineBack;
        if (mHub) {
            line.areaTransp = mHub->globalProp.getInt(QStringLiteral("UserLineTransparency"));
            line.visType = settingInt(mHub->globalProp, QStringLiteral("UserLineVisible"));
        }
    }
    startEdit(line);
}

void TnPlottable::createTimeLine(const QPoint &p)
{
    ChartDataContainer *d = mChartData;
    // Rounds to the nearest bar, so 41.6 gives bar 42. At -0.5 or less the index is negative and
    // lineMomentAt rejects it.
    const QDateTime moment = lineMomentAt(qint64(std::round(mKeyTnAxis->pixelToCoord(p.x()))));
    if (!moment.isValid())
        return;
    LineItem line;
    line.uuid = QUuid::createUuid();
    line.cdate = mHub ? mHub->utcDate() : QDateTime::currentDateTimeUtc().date();
    line.tf = d->chartType == kTimeFrame ? d->timeFrame : 0;
    line.chartType = d->chartType;
    line.textColor = mUserLineText;
    line.textPos = mHub ? settingInt(mHub->globalProp, QStringLiteral("UserLineTextPosition")) : 0;
    line.linePos = LineTypes::LpTime;
    line.lineType = kLtLine;
    line.moment = moment;
    line.labelColor = mUserLineBack;
    if (mHub)
        line.visType = settingInt(mHub->globalProp, QStringLiteral("UserLineVisible"));
    startEdit(line);
}

// While an edit runs, a click commits it and does nothing more, whatever element was hit.
// Otherwise the element decides: the left axis takes price lines when trading with user lines on,
// the right axis when not trading, the bottom axis takes time lines, and other clicks are passed
// on as a signal.
void TnPlottable::slot_MouseClick(ChartElementType elType, QMouseEvent *event)
{
    if (!canEditLines() || !event)
        return;
    ChartDataContainer *d = mChartData;
    LineList *list = d->lineList;
    if (!d->editedLine.uuid.isNull()) {
        // The line may have left the list since the edit began; then nothing is recorded and the
        // edit just ends.
        const qint64 i = list->indexOf(d->editedLine.uuid);
        if (i >= 0) {
            if (mHub)
                mHub->moveServerAlert(list->lines.at(i), d->instrument);
            // A move is recorded with its states before and after, a placement with the new line
            // and an empty item.
            if (d->editAction == kMoving)
                d->undoStack.push(d->lineBeforeEdit, UkChanged, d->editedLine);
            else
                d->undoStack.push(d->editedLine, d->editAction, LineItem());
        }
        clearEdit();
        return;
    }
    const QPoint p = eventPlotPos(event->position());
    bool priceAction = false;
    switch (elType) {
    case CeLeftAxis:
        priceAction = d->trading && d->userLines;
        break;
    case CeRightAxis:
        priceAction = !d->trading;
        break;
    case CeBottomAxis: {
        const qint64 i = d->userLineAt(p, 1, false);
        if (i >= 0) {
            // Only editedLine changes during the drag, so lineBeforeEdit can still be restored or
            // recorded for undo.
            d->editedLine = d->lineBeforeEdit = list->lines.at(i);
            d->editAction = kMoving;
        } else {
            createTimeLine(p);
        }
        return;
    }
    default:
        break;
    }
    if (!priceAction) {
        emit sig_MousePlotClick(elType, p);
        return;
    }
    const qint64 i = d->userLineAt(p, 0, false);
    if (i < 0) {
        createPriceLine(p);
        return;
    }
    d->editedLine = d->lineBeforeEdit = list->lines.at(i);
    d->editAction = kMoving;
    // A click on a fired alert acknowledges it: the alert goes, without an undo entry.
    if (d->editedLine.lineType == kLtAlert && d->editedLine.alertFired) {
        // The signal carries the copy in editedLine, so clearEdit comes last. Without it the next
        // click would be taken as the end of an edit.
        list->lines.removeAt(i);
        emit list->onChanged(d->editedLine, UkDeleted);
        clearEdit();
    }
}

// Moves the edited line to the pointer and writes the working copy back to the list. When the
// rounded position is unchanged it returns early, so listeners are not called for each pixel of
// movement.
void TnPlottable::dragEditLine(const QPoint &p)
{
    ChartDataContainer *d = mChartData;
    LineList *list = d->lineList;
    LineItem &e = d->editedLine;
    const qint64 i = list->indexOf(e.uuid);
    if (i < 0) {
        // Deleted elsewhere meanwhile.
        e.uuid = QUuid();
        return;
    }
    if (e.linePos == LineTypes::LpPrice) {
        const double q = roundToTick(mValueTnAxis->pixelToCoord(p.y()), d->priceStep);
        if (priceEqual(q, e.price))
            return;
        e.price = q;
        if (e.lineType == kLtAlert) {
            const double last = lastPrice();
            if (std::isnan(last)) {
                e.uuid = QUuid();
                return;
            }
            QColor above;
            QColor below;
            if (mHub) {
                above = mHub->alertProp.getColor(QStringLiteral("PriceAboveColor"));
                below = mHub->alertProp.getColor(QStringLiteral("PriceBelowColor"));
            }
            // The old default colour must be picked before alertSide changes. An alert at 105 with
            // a last price of 100 has side 1; dragged to 95 it gets side -1 and the below colour,
            // provided it still had the above one.
            const QColor oldColor = e.alertSide == 1 ? above : below;
            e.alertSide = (q > last || priceEqual(q, last)) ? 1 : -1;
            // A colour the user chose stays.
            if (e.labelColor == oldColor)
                e.labelColor = e.alertSide == 1 ? above : below;
        }
    } else {
        const double k = std::round(mKeyTnAxis->pixelToCoord(p.x()));
        // The negated test also rejects NaN, which must not reach the cast to an integer.
        if (!(k >= 0))
            return;
        const QDateTime m = lineMomentAt(qint64(k));
        if (!m.isValid() || m == e.moment)
            return;
        e.moment = m;
    }
    e.cdate = mHub ? mHub->utcDate() : QDateTime::currentDateTimeUtc().date();
    list->lines[i] = e;
    emit list->onChanged(e, UkChanged);
}

// During an edit this deletes the line, whether it was being placed or moved. Otherwise it asks
// for the set-up of the line hit, under the same axis conditions as slot_MouseClick, or forwards
// the event.
void TnPlottable::slot_MouseRightUp(ChartElementType elType, QMouseEvent *event)
{
    if (!canEditLines() || !event)
        return;
    ChartDataContainer *d = mChartData;
    LineList *list = d->lineList;
    if (!d->editedLine.uuid.isNull()) {
        const qint64 i = list->indexOf(d->editedLine.uuid);
        if (i >= 0) {
            if (mHub)
                mHub->updateServerAlert(list->lines.at(i));
            // Nothing is recorded for a line being placed (no saved line).
            d->undoStack.push(d->lineBeforeEdit, UkDeleted, LineItem());
            list->lines.removeAt(i);
            emit list->onChanged(d->editedLine, UkDeleted);
        }
        clearEdit();
        return;
    }
    bool qualifies = false;
    switch (elType) {
    case CeLeftAxis:
        qualifies = d->trading && d->userLines;
        break;
    case CeRightAxis:
        qualifies = !d->trading;
        break;
    case CeBottomAxis:
        qualifies = true;
        break;
    default:
        break;
    }
    if (!qualifies) {
        emit sig_MousePlotRightUp(elType, event);
        return;
    }
    const QPoint p = eventPlotPos(event->position());
    const qint64 i = d->userLineAt(p, elType == CeBottomAxis ? 1 : 0, true);
    if (i >= 0)
        emit sig_SetupLine(list->lines.at(i).uuid);
}

// Cancels the edit: a line being placed is removed and a moved one gets its saved state back.
// Nothing goes on the undo stack.
void TnPlottable::slot_hoverLeaveEvent()
{
    ChartDataContainer *d = mChartData;
    if (d->loading || d->editedLine.uuid.isNull() || !d->lineList)
        return;
    LineList *list = d->lineList;
    const qint64 i = list->indexOf(d->editedLine.uuid);
    if (i >= 0) {
        if (d->editAction != kMoving) {
            list->lines.removeAt(i);
            emit list->onChanged(d->editedLine, UkDeleted);
        } else if (d->lineBeforeEdit.uuid == d->editedLine.uuid) {
            list->lines[i] = d->lineBeforeEdit;
            emit list->onChanged(d->lineBeforeEdit, UkChanged);
        }
    }
    clearEdit();
}

void TnPlottable::userLineUndo(bool isUndo)
{
    ChartDataContainer *d = mChartData;
    if (d->isEmpty() || !d->lineList)
        return;
    bool found = false;
    // The entry is a copy, so the new date below goes into what is applied, not into the stack.
    LineUndoEntry entry = isUndo ? d->undoStack.undo(found) : d->undoStack.redo(found);
    if (!found)
        return;
    // An undone change is dated anew.
    if (isUndo && entry.action == UkChanged)
        entry.line.cdate = mHub ? mHub->utcDate() : QDateTime::currentDateTimeUtc().date();
    d->lineList->applyUndo(entry, !isUndo);
}

void TnPlottable::onLineChanged(const LineItem &line, UpdateKind kind)
{
    ChartDataContainer *d = mChartData;
    if (d->isEmpty() || !d->lineList)
        return;
    // Tested on the line's new state, whereas cached tells whether it was drawn here before its
    // change.
    const bool shown = d->isLineForThisChart(line);
    const bool cached = d->userLineLabels.contains(line.uuid) || d->lineAreas.contains(line.uuid);
    // A line no longer shown here still drops its label, so no stale label stays clickable.
    if (!shown && !(kind == UkChanged && cached))
        return;
    if (!d->userLineLabels.isEmpty())
        d->userLineLabels.remove(line.uuid);
    if (!d->lineAreas.isEmpty())
        d->lineAreas.remove(line.uuid);
    repaint();
}

// Flips the blink phase directly in the list, without onChanged. One repaint after the loop serves
// all lines, and none is made when no fired alert is shown.
void TnPlottable::blinkAlertLines()
{
    ChartDataContainer *d = mChartData;
    if (!d->lineList)
        return;
    bool changed = false;
    for (LineItem &l : d->lineList->lines) {
        if (l.lineType != kLtAlert || !l.alertFired || !d->isLineForThisChart(l))
            continue;
        l.blinkOn = !l.blinkOn;
        changed = true;
    }
    if (changed)
        repaint();
}
