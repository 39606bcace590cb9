/*
 * Turns mouse, wheel and toolbar events into axis ranges and a crosshair, and works out which bars
 * may be shown. currentBarIndex is the base: the last price, the visible bars, the fitted value
 * range and scrolling all take the cut-off for delayed data from it. The crosshair and the view
 * switches are kept in the plot item, the user's sizes in the data container, so other objects can
 * read them. Crosshair moves go out through the hub's signal and come back in
 * slot_GlobalCrosshair, which stores them without sending them on.
 */
#include "chart/plot/tnplottable.h"

#include "chart/data/chartdatacontainer.h"
#include "chart/data/chartdataitem.h"
#include "chart/plot/tnaxis.h"
#include "market/symbolinfoitem.h"
#include "hub/tndata.h"

#include <QHoverEvent>

#include <cmath>

Q_LOGGING_CATEGORY(lcPlottable, "tarnex.chart.plottable")

namespace {
// The chartType value for which the delay also counts the bar's own length and the last price
// comes from a valid bar.
constexpr qint32 kTimeFrame = 0;

// Moves both bounds by d; the engine refuses a NaN or huge bound, so the range then stays.
void shiftRange(QCPAxis *axis, double d)
{
    const QCPRange r = axis->range();
    axis->setRangeBounds(r.lower + d, r.upper + d);
}

double rangeMiddle(const QCPRange &r)
{
    return (r.lower + r.upper) * 0.5;
}
} // namespace

TnPlottable::TnPlottable(TnAxis *keyAxis, TnAxis *valueAxis, ChartDataContainer *chartData,
                         QlLinePlotItem *plotItem, TnData *hub)
    : QCPAbstractPlottable(keyAxis, valueAxis)
    , mKeyTnAxis(keyAxis)
    , mValueTnAxis(valueAxis)
    , mPlotItem(plotItem)
    , mHub(hub)
    , mChartData(chartData)
    , mBackground1(QColor::fromString("black"))
    , mBackground2(QColor::fromString("black"))
    , mBorderColor(QColor::fromString("black"))
{
    connect(plotItem, &QlLinePlotItem::sig_ChartCtrl, this, &TnPlottable::slot_ChartCtrl);
    connect(plotItem, &QlLinePlotItem::sig_MouseClick, this, &TnPlottable::slot_MouseClick);
    connect(plotItem, &QlLinePlotItem::sig_MouseRightUp, this, &TnPlottable::slot_MouseRightUp);
    // The lambda drops the point and the element type; slot_hoverMoveEvent maps the position from
    // the event itself.
    connect(plotItem, &QlLinePlotItem::sig_hoverMoveEvent, this,
            [this](QHoverEvent *event, QPoint, ChartElementType) { slot_hoverMoveEvent(event); });
    connect(plotItem, &QlLinePlotItem::sig_hoverLeaveEvent, this,
            &TnPlottable::slot_hoverLeaveEvent);
    connect(plotItem, &QlLinePlotItem::sig_UpdateUserSize, this,
            &TnPlottable::slot_UpdateUserSize);
    connect(plotItem, &QlLinePlotItem::sig_wheelScale, this, &TnPlottable::slot_wheelScale);
    connect(plotItem, &QlLinePlotItem::sig_CrosshairEvent, this, &TnPlottable::CrosshairEvent);
    // The hub may be null; the chart then works without a shared crosshair.
    if (hub)
        connect(hub, &TnData::sig_GlobalCrosshair, this, &TnPlottable::slot_GlobalCrosshair);
}

TnPlottable::~TnPlottable() = default;

void TnPlottable::setBackgroundColors(const QColor &background1, const QColor &background2,
                                      const QColor &axisColor)
{
    // The axis colour fills the whole parent plot; the two background colours are only stored
    // here.
    if (mParentPlot)
        mParentPlot->setBackground(QBrush(axisColor, Qt::SolidPattern));
    mBackground1 = background1;
    mBackground2 = background2;
}

void TnPlottable::setBorderColor(const QColor &color)
{
    mBorderColor = color;
}

void TnPlottable::setRulerColors(const QColor &lineColor, const QColor &textColor)
{
    mRulerLineColor = lineColor;
    mRulerTextColor = textColor;
}

void TnPlottable::setUserLineColors(const QColor &backColor, const QColor &textColor)
{
    mUserLineBack = backColor;
    mUserLineText = textColor;
}

// The axes get both factors separately and multiply them themselves; passing the product would
// apply the render scale twice. Here a window scale of 1.5 and a render scale of 2 give a zoom of
// 3.
void TnPlottable::setScaleFactor(double scaleFactor, double renderScale)
{
    mZoom = scaleFactor;
    mRenderScale = renderScale;
    mPlotItem->setRenderScale(renderScale);
    mZoom = renderScale * mZoom;
    mKeyTnAxis->setScaleFactor(scaleFactor, renderScale);
    mValueTnAxis->setScaleFactor(scaleFactor, renderScale);
}

void TnPlottable::drawPlot(QPainter *) {}

// A subclass that overrides this takes over the fill too, as nothing else here paints the given
// background.
void TnPlottable::drawGrid(QPainter *painter, int, int, const QColor *background)
{
    if (background)
        painter->fillRect(plotRect(), *background);
}

void TnPlottable::drawHeatmap(QPainter *, int, int, int) {}

void TnPlottable::repaint()
{
    mPlotItem->update();
}

QPoint TnPlottable::eventPlotPos(const QPointF &itemPos) const
{
    return mPlotItem->toPlotPos(QPoint(qRound(itemPos.x()), qRound(itemPos.y())));
}

// ---- Delayed-data cut-off and view positions

int TnPlottable::currentBarIndex(int start) const
{
    const ChartDataContainer *d = mChartData;
    const int n = int(d->count());
    // An empty container also leaves here, as start 0 is not below n = 0, so item() below is not
    // called without bars.
    if (d->todayDataMode == 0 || !d->instrument || start >= n)
        return n;
    start = qMax(start, 0);
    QDateTime now = mHub ? mHub->utcDateTime() : QDateTime::currentDateTimeUtc();
    // The offset is in minutes; the shift brings the clock to the instrument's time, in which the
    // bar times are compared.
    now = now.addSecs(qint64(d->instrument->utcOffset) * 60);
    QDateTime cut;
    // A delay of 900 seconds. The extra second makes the strict comparison below include a bar
    // exactly on the limit. At 12:00:00 with a timeFrame of 60 the cut is 11:44:01, so the bar
    // stamped 11:44:00 is shown and that of 11:45:00 is not; other chart types cut at 11:45:01.
    if (d->todayDataMode == 1) {
        cut = d->chartType == kTimeFrame ? now.addSecs(-900 + (1 - qint64(d->timeFrame)))
                                         : now.addSecs(-900 + 1);
    } else {
        // In the remaining modes the cut is the first bound of the current session day, so bars
        // from that moment on stay hidden.
        const QDateTime day = TnData::sessionDay(now, d->instrument);
        QDateTime sessionEnd;
        TnData::sessionBounds(day.date(), d->instrument, cut, sessionEnd);
    }
    auto *data = mChartData;
    // Bars are taken to be in time order: when start itself is too new, so are those after it.
    if (!(data->item(start)->time < cut))
        return -1;
    // Searches back for the newest bar before the cut that has values. With start 0 and bar 6 as
    // that bar the result is 7.
    for (int i = n - 1; i >= start; --i) {
        const ChartDataItem *it = data->item(i);
        if (it->time < cut && !std::isnan(it->valueRange().upper))
            return i + 1;
    }
    // Bar start is before the cut, but no bar before the cut has values; start alone counts as
    // shown.
    return start + 1;
}

double TnPlottable::lastPrice() const
{
    const ChartDataContainer *d = mChartData;
    if (d->isEmpty() || !d->instrument)
        return ChartDataContainer::NaN;
    // The live price is used only without a delay, as it would give away what the hidden bars
    // hold.
    if (!std::isnan(d->lastPrice) && d->todayDataMode == 0)
        return d->lastPrice;
    // A result of -1 from currentBarIndex becomes -2 here and is caught by the range test below.
    qint64 b = currentBarIndex(0) - 1;
    if (d->chartType == kTimeFrame)
        b = qMin(b, d->lastValidIndex());
    // No bar may be shown yet, or no valid bar: no close to take.
    if (b < 0 || b >= d->count())
        return ChartDataContainer::NaN;
    return mChartData->item(b)->closePrice(d->instrument->md);
}

// Without bars the result is 0 and -1, so a loop from first to last does not run. A key range left
// of the data still gives bar 0.
void TnPlottable::visibleIndexRange(int &first, int &last) const
{
    const int n = int(mChartData->count());
    first = 0;
    last = n - 1;
    if (mChartData->isEmpty())
        return;
    const QCPRange r = mKeyTnAxis->range();
    // The quarter bar of margin takes in neighbours at the edge: a range from 3.2 to 7.8 gives
    // 2.95 and 8.05, so bars 2 to 9.
    const double a = std::floor(r.lower - 0.25);
    const double b = std::ceil(r.upper + 0.25);
    first = int(qMax(0.0, qMin(a, double(n - 1))));
    last = int(qMax(0.0, qMin(b, double(n - 1))));
    if (a >= n)
        last = -1;
}

void TnPlottable::clampToCurrentBar(int start, int &last) const
{
    // When no bar may be shown, c is -1 and last becomes -2, which callers see as an empty range
    // because it is below first.
    const int c = currentBarIndex(start);
    if (c <= last)
        last = c - 1;
}

// Moves the value range without changing its size; without a last price the view stays where it
// is.
void TnPlottable::centerOnLastPrice()
{
    const double p = lastPrice();
    if (std::isnan(p))
        return;
    shiftRange(mValueTnAxis, p - rangeMiddle(mValueTnAxis->range()));
}

QCPRange TnPlottable::followRange(const QCPRange &fitted, double price, double size)
{
    if (std::isnan(price) || !(fitted.upper > fitted.lower))
        return fitted;
    // Example: with size 30 and price 100 the lower bound must lie from 80 to 90. A fitted range
    // of 95 to 135 asks for 100, so 90 is taken and the view is 90 to 120, with the price a third
    // of the way up.
    if (size > 0) {
        // Centred on the fitted range as far as the price's middle third allows.
        const double lower = qBound(price - 2 * size / 3, (fitted.lower + fitted.upper - size) / 2,
                                    price - size / 3);
        return QCPRange(lower, lower + size);
    }
    // Example: in a fitted range of 100 to 130 the middle third starts at 110. For price 105 the
    // lower bound becomes (315 - 130) / 2 = 92.5, and a third of the new size, 12.5, above it is
    // 105 again.
    QCPRange r = fitted;
    // The live view re-centres once the price leaves the middle third; the range is
    // widened on the far side until the price stands on that third's edge.
    if (price < r.lower + r.size() / 3)
        r.lower = (3 * price - r.upper) / 2;
    else if (price > r.upper - r.size() / 3)
        r.upper = (3 * price - r.lower) / 2;
    return r;
}

QCPRange TnPlottable::visibleBarsRange() const
{
    int first = 0, last = -1;
    visibleIndexRange(first, last);
    // Has to follow visibleIndexRange, which knows nothing of the delay; otherwise hidden bars
    // would show in the scaling.
    clampToCurrentBar(first, last);
    if (mChartData->isEmpty() || last < first)
        return QCPRange(0, 0);
    // NaN means nothing found yet, so bars without values do not pull the range towards 0.
    double low = ChartDataContainer::NaN;
    double high = ChartDataContainer::NaN;
    for (int i = first; i <= last; ++i) {
        const QCPRange r = mChartData->item(i)->valueRange();
        if (!std::isnan(r.lower))
            low = std::isnan(low) ? r.lower : qMin(low, r.lower);
        if (!std::isnan(r.upper))
            high = std::isnan(high) ? r.upper : qMax(high, r.upper);
    }
    // Bars that all share one price also give (0, 0); followLastPrice reads that as no fitted
    // range and only centres.
    if (std::isnan(low) || std::isnan(high) || !(high > low))
        return QCPRange(0, 0);
    const double pad = (high - low) * 0.05;
    return QCPRange(low - pad, high + pad);
}

void TnPlottable::followLastPrice(const QCPRange &fitted, double size)
{
    const double p = lastPrice();
    // A missing price comes here too; centerOnLastPrice then leaves the axis alone. The size is
    // not applied in this branch.
    if (std::isnan(p) || !(fitted.upper > fitted.lower)) {
        centerOnLastPrice();
        return;
    }
    mValueTnAxis->setRange(followRange(fitted, p, size));
}

// The target c is one past the newest bar that may be shown, so that bar stands a full index left
// of the aimed position.
void TnPlottable::scrollToLastBar()
{
    const int c = currentBarIndex(0);
    const int m = lastPriceLabelMargin + mChartData->chartRightMargin;
    if (m <= 0) {
        shiftRange(mKeyTnAxis, c + 0.1 - mKeyTnAxis->range().upper);
        return;
    }
    // The key now under the pixel m left of the plot's edge is moved to c. Shifting keeps the size
    // of the range, so that pixel shows c afterwards.
    const double k = mKeyTnAxis->pixelToCoord(plotRect().right() - m);
    shiftRange(mKeyTnAxis, c - k);
}

QCPRange TnPlottable::getKeyRange(bool &foundRange, QCP::SignDomain inSignDomain) const
{
    QCPRange r = mChartData->keyRange(foundRange);
    if (!foundRange)
        return r;
    // A quarter bar of margin on each side, dropped where it would carry the range over zero
    // against the requested sign.
    double lower = r.lower - 0.25;
    if (inSignDomain == QCP::sdPositive && !(lower > 0))
        lower = r.lower;
    double upper = r.upper + 0.25;
    if (inSignDomain == QCP::sdNegative && !(upper < 0))
        upper = r.upper;
    return QCPRange(lower, upper);
}

// The sign domain is ignored; the container alone decides the range for the given keys.
QCPRange TnPlottable::getValueRange(bool &foundRange, QCP::SignDomain,
                                    const QCPRange &inKeyRange) const
{
    return mChartData->visibleValueRange(foundRange, inKeyRange);
}

// ---- Navigation

void TnPlottable::slot_ChartCtrl(ChartCtrlType ctrl)
{
    ChartDataContainer *d = mChartData;
    // Every command is dropped while loading or without bars, so the cases below can use the
    // instrument and its bars unchecked.
    if (d->loading || !d->instrument || d->isEmpty())
        return;
    switch (ctrl) {
    case CcAutoScroll:
        mPlotItem->followLastBar = true;
        centerOnLastPrice();
        scrollToLastBar();
        // The plot's pixel size is stored with the view; slot_UpdateUserSize does the same for
        // sizes set by the user.
        d->viewSizeX = plotRect().width();
        d->viewSizeY = plotRect().height();
        break;
    case CcGoToStart: {
        mPlotItem->followLastBar = false;
        const qint64 fv = d->firstValidIndex();
        // Without a valid bar the value axis stays, while the keys still go to the start.
        if (fv >= 0 && fv < d->count()) {
            const double open = d->item(fv)->openPrice(d->instrument->md);
            shiftRange(mValueTnAxis, open - rangeMiddle(mValueTnAxis->range()));
        }
        shiftRange(mKeyTnAxis, -0.1 - mKeyTnAxis->range().lower);
        break;
    }
    // Switches between two views: with normalSizeOn set, the signal asks the receiver for the
    // normal size; otherwise all data is fitted, with one bar and one price step of margin. The
    // flag flips only after the choice, and the user's own sizes are cleared either way.
    case CcNormalSize:
        d->userSizeX = 0;
        d->userSizeY = 0;
        if (mPlotItem->normalSizeOn) {
            emit sig_SetNormalSize();
        } else {
            mPlotItem->followLastBar = false;
            bool keysFound = false;
            bool valuesFound = false;
            const QCPRange keys = d->keyRange(keysFound);
            const QCPRange values = d->visibleValueRange(valuesFound, QCPRange());
            if (keysFound && valuesFound) {
                mKeyTnAxis->setRange(QCPRange(keys.lower - 1, keys.upper + 1));
                mValueTnAxis->setRange(
                        QCPRange(values.lower - d->priceStep, values.upper + d->priceStep));
            }
        }
        mPlotItem->normalSizeOn = !mPlotItem->normalSizeOn;
        break;
    case CcCrosshair:
        mPlotItem->crosshairOn = !mPlotItem->crosshairOn;
        // Key -1 hides the mark after both switches; when the crosshair was turned on, the next
        // mouse move places it.
        setCrosshair(false, -1, 0);
        break;
    // The invalid moment is what tells slot_GlobalCrosshair in the other charts to hide the mark.
    case CcGlobalCrosshair: {
        const bool was = mPlotItem->globalCrosshairOn;
        mPlotItem->globalCrosshairOn = !was;
        // The other charts of the instrument drop the shared crosshair.
        if (was && mHub)
            emit mHub->sig_GlobalCrosshair(this, d->instrument->id, QDateTime(), 0.0);
        break;
    }
    case CcDrawTools:
        mPlotItem->drawToolsOn = !mPlotItem->drawToolsOn;
        emit sig_ViewDrawToolChanged();
        break;
    default:
        break;
    }
}

// The value size is stored in price steps and the key size in bars: a range of 4300 to 4350 with
// step 0.25 is kept as 200. Other letters change nothing, and a price step of 0 would divide by
// zero.
void TnPlottable::slot_UpdateUserSize(QChar pSide)
{
    ChartDataContainer *d = mChartData;
    if (d->loading || d->isEmpty() || !d->instrument)
        return;
    if (pSide == QLatin1Char('Y')) {
        if (d->priceStep == 0)
            return;
        const QCPRange r = mValueTnAxis->range();
        d->userSizeY = (r.upper - r.lower) / d->priceStep;
        d->viewSizeY = plotRect().height();
    } else if (pSide == QLatin1Char('X')) {
        const QCPRange r = mKeyTnAxis->range();
        d->userSizeX = r.upper - r.lower;
        d->viewSizeX = plotRect().width();
    }
}

void TnPlottable::slot_wheelScale(double factor)
{
    ChartDataContainer *d = mChartData;
    if (d->loading)
        return;
    // Both factors stay equal when there is no price step to compare with.
    double keyFactor = factor;
    double valueFactor = factor;
    if (d->priceStep != 0) {
        const QRect r = plotRect();
        const QCPRange keys = mKeyTnAxis->range();
        const QCPRange values = mValueTnAxis->range();
        // Pixels per bar and per price step. The axis with fewer pixels per unit takes the full
        // factor, the other a weaker one: with 20 per bar, 5 per step and factor 1.2, the ratio is
        // 0.25, so keys scale by 1.05 and values by 1.2.
        const double pb = r.width() / (keys.upper - keys.lower);
        const double pt = r.height() / ((values.upper - values.lower) / d->priceStep);
        const double dist = std::fabs(factor - 1);
        const double ratio = qMin(pt, pb) / qMax(pt, pb);
        const double a = factor > 1 ? 1 + dist * ratio : 1 - dist * ratio;
        keyFactor = pb > pt ? a : factor;
        valueFactor = pt < pb ? factor : a;
    }
    // The range is scaled around the pressed point, which keeps its place, and the new size is
    // stored at once as the user's size.
    mKeyTnAxis->scaleRange(keyFactor, mPlotItem->pressKey);
    slot_UpdateUserSize(QLatin1Char('X'));
    mValueTnAxis->scaleRange(valueFactor, mPlotItem->pressValue);
    slot_UpdateUserSize(QLatin1Char('Y'));
    repaint();
}

// ---- Crosshair

bool TnPlottable::setCrosshair(bool noBroadcast, double key, double value)
{
    QlLinePlotItem *pi = mPlotItem;
    // False tells the callers that no repaint is needed.
    if (priceEqual(key, pi->globalCrosshairIndex) && priceEqual(value, pi->globalCrosshairPrice))
        return false;
    const SymbolInfoItem *sym = mChartData->instrument;
    if (pi->globalCrosshairOn && sym && !noBroadcast) {
        const double tick = sym->md;
        const double oldBar = std::round(pi->globalCrosshairIndex);
        const double newBar = std::round(key);
        // Other charts are told only when the bar or the rounded price changes. With tick 0.25,
        // going from 12.1 at 100.05 to 12.4 at 100.10 stays in bar 12 at 100.00; the new position
        // is stored and true returned, so this chart still repaints.
        const bool sameCell = oldBar == newBar
                && priceEqual(roundToTick(pi->globalCrosshairPrice, tick), roundToTick(value, tick));
        pi->globalCrosshairIndex = key;
        pi->globalCrosshairPrice = value;
        if (sameCell)
            return true;
        // Off the bars the moment stays invalid, which hides the mark in the receiving charts.
        QDateTime moment;
        if (newBar >= 0 && newBar < double(mChartData->count()))
            moment = mChartData->item(qint64(newBar))->time;
        if (mHub)
            emit mHub->sig_GlobalCrosshair(this, sym->id, moment, roundToTick(value, tick));
        return true;
    }
    pi->globalCrosshairIndex = key;
    pi->globalCrosshairPrice = value;
    return true;
}

// The point is used directly as plot pixels, unlike a hover position, which goes through
// eventPlotPos first.
void TnPlottable::CrosshairEvent(QPoint pPos)
{
    if (!mPlotItem->crosshairOn)
        return;
    const double key = mKeyTnAxis->pixelToCoord(pPos.x());
    const double value = mValueTnAxis->pixelToCoord(pPos.y());
    if (setCrosshair(false, key, value))
        repaint();
}

void TnPlottable::slot_hoverMoveEvent(QHoverEvent *event)
{
    ChartDataContainer *d = mChartData;
    if (d->loading || d->isEmpty() || !event)
        return;
    const QPoint p = eventPlotPos(event->position());
    if (mPlotItem->crosshairOn) {
        const double key = mKeyTnAxis->pixelToCoord(p.x());
        const double value = mValueTnAxis->pixelToCoord(p.y());
        if (setCrosshair(false, key, value))
            repaint();
    }
    // Dragging does not depend on the crosshair; it needs a line in edit, marked by a non-null
    // uuid.
    if (canEditLines() && !d->editedLine.uuid.isNull())
        dragEditLine(p);
}

// The fields are written directly: setCrosshair could emit the signal again and set the charts
// answering each other. The sender test skips this chart's own signal.
void TnPlottable::slot_GlobalCrosshair(QObject *sender, int idSym, QDateTime moment, double price)
{
    ChartDataContainer *d = mChartData;
    if (d->loading || !d->instrument || sender == this || d->isEmpty()
        || idSym != d->instrument->id)
        return;
    // Negative codes of indexForTime put the crosshair off the bars; it is not sent on.
    if (moment.isValid()) {
        mPlotItem->globalCrosshairIndex = double(d->indexForTime(moment));
        mPlotItem->globalCrosshairPrice = price;
    } else {
        mPlotItem->globalCrosshairIndex = -1;
        mPlotItem->globalCrosshairPrice = 0;
    }
    repaint();
}
