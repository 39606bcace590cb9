/*
 * Answers a chart's questions about its bars and user lines: which range to show, which bar holds
 * a time, and which line lies under a point or at a price. Bars are addressed by index, which also
 * serves as the horizontal key, and the bar queries give an empty answer while loading or without
 * bars. The line queries read the shared line list and pass each candidate through one visibility
 * test, so hidden lines are neither hit, found nor deleted.
 */
#include "chart/data/chartdatacontainer.h"

#include "chart/data/chartdataitem.h"
#include "chart/overlays/linelist.h"
#include "hub/tndata.h"

#include <cmath>

namespace {
// These are compared with chartType, a line's lineType and a line's visType, in that order of
// groups.
constexpr qint32 kTimeFrame = 0;
constexpr qint32 kLtAlert = 1;
constexpr qint32 kVtOwner = 0;
constexpr qint32 kVtLessTf = 1;
constexpr qint32 kVtAllTf = 2;
constexpr qint32 kVtAllWin = 3;
} // namespace

void ChartDataContainer::reset()
{
    instrument = nullptr;
    lastPrice = NaN;
    marketDataOffline = 0;
    scrollPending = 0;
    resetVisibleIndexRange();
    barCompletePercent = -1;
    futureEndTime = QDateTime();
    chart2TimeShift = 0;
    refPrice = refPrice2 = lastPrice2 = NaN;
    lineAreas.clear();
    lineAreas.squeeze();
    // The axes' label records belong to the old data.
    userLineLabels.clear();
    undoStack.clear();
}

void ChartDataContainer::itemText(qint64, QList<ItemText> &) {}

void ChartDataContainer::priceText(double, QList<ItemText> &, QList<ItemText> &) {}

void ChartDataContainer::resetVisibleIndexRange()
{
    visibleIndexFirst = 0;
    visibleIndexCount = 0;
}

// Keys are bar indexes, so 100 bars give 0 to 99, and a single bar gives 0 to 0 with found still
// true.
QCPRange ChartDataContainer::keyRange(bool &found) const
{
    if (loading || isEmpty()) {
        found = false;
        return QCPRange(0, 0);
    }
    found = true;
    return QCPRange(0, double(count() - 1));
}

QCPRange ChartDataContainer::visibleValueRange(bool &found, const QCPRange &keys) const
{
    found = false;
    if (loading || isEmpty())
        return QCPRange(0, 0);
    // item() is reached through a non-const pointer; the bars are only read here.
    auto *self = const_cast<ChartDataContainer *>(this);
    const qint64 n = count();
    // The range 0 to 0 stands for "no keys given" and selects all valid bars, so it cannot be used
    // to ask for bar 0 alone.
    const bool withKeys = !(keys.lower == 0 && keys.upper == 0);
    qint64 first = firstValidIndex();
    qint64 last = lastValidIndex();
    if (withKeys) {
        first = qMin(n - 1, qMax<qint64>(0, qint64(std::floor(keys.lower))));
        last = qMax<qint64>(0, qMin(n - 1, qint64(std::ceil(keys.upper))));
    }
    double lo = NaN;
    double hi = NaN;
    for (qint64 i = qMax<qint64>(first, 0); i <= last && i < n; ++i) {
        // Rounding outwards above can take in a bar beyond each edge. Keys 2.5 to 5.5 give indexes
        // 2 to 6, and this test leaves 3 to 5.
        if (withKeys && (double(i) < keys.lower || double(i) > keys.upper))
            continue;
        const QCPRange r = self->item(i)->valueRange();
        // NaN bounds are skipped one by one, so a bar with only one usable bound still contributes
        // it.
        if (!std::isnan(r.lower) && (std::isnan(lo) || r.lower < lo))
            lo = r.lower;
        if (!std::isnan(r.upper) && (std::isnan(hi) || r.upper > hi))
            hi = r.upper;
    }
    found = !std::isnan(lo) && !std::isnan(hi);
    return QCPRange(std::isnan(lo) ? 0 : lo, std::isnan(hi) ? 0 : hi);
}

void ChartDataContainer::setLastPrice(double price, double textPrice)
{
    lastPrice = price;
    if (instrument)
        lastPriceText = TnData::priceToStr(instrument, std::isnan(textPrice) ? price : textPrice, 0);
}

void ChartDataContainer::setSecondLastPrice(double price, double textPrice)
{
    lastPrice2 = price;
    if (instrument2)
        lastPriceText2 = TnData::priceToStr(instrument2, textPrice, 0);
}

// Converts by distance in ticks from the two reference prices. With references 100 and 2000 and
// steps 0.5 and 10, 101 lies two ticks up and becomes 2020. The result is NaN while either
// reference is NaN, as after reset().
double ChartDataContainer::toSecondScale(double x) const
{
    return refPrice2 - (refPrice - x) / priceStep * priceStep2;
}

double ChartDataContainer::fromSecondScale(double y) const
{
    return refPrice - (refPrice2 - y) / priceStep2 * priceStep;
}

// Negative results are codes, not indexes: -1 while loading or empty, -2 before the first bar, -3
// past the end. On a time chart a time before futureEndTime gives an index beyond the last bar, so
// callers must check it against count() before fetching an item.
qint64 ChartDataContainer::indexForTime(const QDateTime &t) const
{
    if (loading || isEmpty())
        return -1;
    auto *self = const_cast<ChartDataContainer *>(this);
    const qint64 n = count();
    if (t < self->item(0)->preciseTime)
        return -2;
    const bool timeChart = chartType == kTimeFrame;
    const ChartDataItem *lastItem = self->item(n - 1);
    QDateTime end = lastItem->preciseTime;
    // A time bar covers its start plus timeFrame - 1 seconds, so a time inside the last bar is not
    // taken as past the end.
    if (timeChart)
        end = end.addSecs(timeFrame - 1);
    if (end < t) {
        if (timeChart && futureEndTime.isValid() && timeFrame > 0 && t < futureEndTime) {
            const qint32 s = qint32(lastItem->time.secsTo(t));
            // Extrapolates whole bars after the last one: with 100 bars of 60 seconds, 120 seconds
            // after the last bar's time gives 99 + 2 = 101.
            return n - 1 + fuzzyRoundWide(double(s) / timeFrame);
        }
        return -3;
    }
    QDateTime key = t;
    if (timeChart) {
        if (timeFrame <= 86399)
            key = t.addSecs(-(qint64(timeFrame) - 1));
        else if (instrument)
            key = TnData::barBeginTime(t, timeFrame, instrument);
    }
    for (qint64 i = 0; i < n; ++i) {
        if (!(self->item(i)->preciseTime < key))
            return i;
    }
    return -1;
}

double ChartDataContainer::tickRounded(double price) const
{
    return roundToTick(price, priceStep);
}

bool ChartDataContainer::isOwnLine(const LineItem &line) const
{
    // Off time charts the time frame is ignored and an equal chart type is enough.
    if (chartType != kTimeFrame)
        return line.chartType == chartType;
    return line.tf == timeFrame && line.chartType == kTimeFrame;
}

// The order of the tests matters: hideAllLines beats everything, then the chart's own lines pass
// whatever their visType, so hideGlobalLines and the alert rule affect only lines from other
// charts.
bool ChartDataContainer::isLineForThisChart(const LineItem &line) const
{
    if (hideAllLines)
        return false;
    if (isOwnLine(line))
        return true;
    if (hideGlobalLines || line.lineType == kLtAlert)
        return false;
    switch (line.visType) {
    case kVtOwner:
        return false;
    case kVtAllWin:
        return true;
    default:
        break;
    }
    if (chartType != kTimeFrame || line.chartType != kTimeFrame)
        return false;
    if (line.visType == kVtAllTf)
        return true;
    if (line.visType == kVtLessTf)
        return timeFrame > 0 && timeFrame <= line.tf;
    return false;
}

qint64 ChartDataContainer::userLineAt(const QPoint &point, qint32 areaId, bool includeLocked) const
{
    if (!lineList || hideAllLines)
        return -1;
    qint64 other = -1;
    for (auto it = lineAreas.cbegin(); it != lineAreas.cend(); ++it) {
        if (it->areaId != areaId || !it->rect.contains(point))
            continue;
        const qint64 i = lineList->indexOf(it.key());
        // A recorded area can outlive its line, so an id no longer in the list is skipped.
        if (i < 0)
            continue;
        const LineItem &l = lineList->lines.at(i);
        if ((l.lock && !includeLocked) || !isLineForThisChart(l))
            continue;
        const bool thisChart = (l.tf == timeFrame || (chartType != kTimeFrame && l.tf == 0))
                && l.chartType == chartType;
        if (thisChart)
            return i;
        // A line from another chart is only a fallback; the search goes on because one of this
        // chart's own lines under the point takes precedence.
        other = i;
    }
    return other;
}

bool ChartDataContainer::hasUserLineAtPrice(const LineItem &line, double price) const
{
    if (!lineList || hideAllLines)
        return false;
    // Both sides are rounded to the tick, so lines within the same tick count as being at one
    // price.
    const double p = tickRounded(price);
    for (const LineItem &l : std::as_const(lineList->lines)) {
        if (l.uuid == line.uuid || !l.isPriceLine() || !isLineForThisChart(l))
            continue;
        if (priceEqual(tickRounded(l.price), p))
            return true;
    }
    return false;
}

LineItem ChartDataContainer::nextUserLine(const LineItem &line, int direction, bool &found,
                                          double price) const
{
    found = false;
    if (!lineList || (direction != 1 && direction != -1))
        return LineItem();
    const qint64 start = lineList->indexOf(line);
    if (start < 0)
        return LineItem();
    const double p = tickRounded(price);
    // Walks in list order from the given line, 1 forwards and -1 backwards, and stops at the end
    // without wrapping round.
    for (qint64 i = start + direction; i >= 0 && i < lineList->lines.size(); i += direction) {
        const LineItem &l = lineList->lines.at(i);
        if (l.uuid == line.uuid || !l.isPriceLine() || !isLineForThisChart(l))
            continue;
        if (priceEqual(tickRounded(l.price), p)) {
            found = true;
            return l;
        }
    }
    return LineItem();
}

LineItem ChartDataContainer::nearestPriceLine(int direction, bool &found, double price) const
{
    found = false;
    if (!lineList || hideAllLines)
        return LineItem();
    qint64 best = -1;
    double bestDist = 0;
    for (qint64 i = 0; i < lineList->lines.size(); ++i) {
        const LineItem &l = lineList->lines.at(i);
        if (!l.isPriceLine() || std::isnan(l.price) || !isLineForThisChart(l)
            || priceEqual(l.price, price))
            continue;
        // Direction 0 matches neither side, so nothing is found.
        const bool side = direction < 0 ? l.price < price : direction > 0 && l.price > price;
        if (!side)
            continue;
        const double dist = std::fabs(price - l.price);
        // On equal distances the earlier line in the list stays. From 100 with lines at 98, 99 and
        // 103, direction -1 gives 99 and direction 1 gives 103.
        if (best < 0 || (dist < bestDist && !priceEqual(dist, bestDist))) {
            best = i;
            bestDist = dist;
        }
    }
    if (best < 0)
        return LineItem();
    found = true;
    return lineList->lines.at(best);
}

// Works on every line visible on this chart, including those drawn on other charts. Only
// del_unlock looks at the lock, and an unknown command deletes nothing.
void ChartDataContainer::deleteUserLines(const QString &command)
{
    if (!lineList)
        return;
    // Running backwards keeps the remaining indexes valid after removeAt.
    for (qint64 i = lineList->lines.size() - 1; i >= 0; --i) {
        // Taken by value because the signal still needs the line after its removal from the list.
        const LineItem l = lineList->lines.at(i);
        if (!isLineForThisChart(l))
            continue;
        bool del = false;
        if (command == QLatin1String("del_price"))
            del = l.isPriceLine();
        else if (command == QLatin1String("del_time"))
            del = l.linePos == LineTypes::LpTime;
        else if (command == QLatin1String("del_unlock"))
            del = !l.lock;
        else if (command == QLatin1String("del_all"))
            del = true;
        if (!del)
            continue;
        lineList->lines.removeAt(i);
        emit lineList->onChanged(l, UkDeleted);
    }
}
