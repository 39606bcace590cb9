/*
 * Keeps one bar's price levels and statistics current as trades are folded in, and answers
 * look-ups over them. Cells and hidden levels stay sorted by price because insertion and look-up
 * share one binary search with fuzzy equality. For each trade the high and low, then the open and
 * close, are updated before the derived values that read them. The value areas start from the
 * maxima and the POC, which must already match the cells.
 */
#include "chart/clusterchartitem.h"
#include "chart/valuearea.h"

#include <cmath>

namespace {
// Lower bound over a price-sorted list: first entry not below price (fuzzy).
template<typename List>
int lowerBoundPrice(const List &list, double price)
{
    // Entries before first are below the price; those from first + count on are not. For 11.5 in
    // 10, 11, 12: mid 1 is below, so first = 2 and count = 1; then 12 is not below, count = 0, and
    // 2 is the insertion place.
    int first = 0;
    int count = list.size();
    while (count > 0) {
        const int step = count / 2;
        const int mid = first + step;
        const double p = list.at(mid).price;
        // A stored price below the wanted one only by rounding noise counts as a match; without
        // this test a second entry for the same level would be inserted.
        if (p < price && !priceEqual(p, price)) {
            first = mid + 1;
            count -= step + 1;
        } else {
            count = step;
        }
    }
    return first;
}

qint32 tickCountOf(double span, double tick)
{
    // Rounded, not truncated: 0.3 / 0.1 is slightly under 3 in doubles and would be cut to 2. The
    // next line clamps the count to the 32-bit range before narrowing.
    const qint64 n = fuzzyRoundWide(span / tick);
    return n > INT_MAX ? INT_MAX : n < INT_MIN ? INT_MIN : qint32(n);
}
} // namespace

double ClusterChartItem::openPrice(double tick) const
{
    // Only NaN differs from itself, so the rounded middle of the range stands in just when no open
    // has been recorded.
    return open == open ? open : tickRoundedMiddle(high, low, tick);
}

double ClusterChartItem::closePrice(double tick) const
{
    return close == close ? close : tickRoundedMiddle(high, low, tick);
}

void ClusterChartItem::updateHighLow(const QDateTime &time, qint64 delta, double price,
                                     double tick)
{
    bool newHigh = false;
    if (price > high || std::isnan(high)) {
        high = price;
        highTime = time;
        // A later return to the same high counts as a new one: it moves the time and restarts the
        // delta below. A touch with an equal time does not.
        newHigh = true;
    } else if (priceEqual(price, high) && highTime < time) {
        highTime = time;
        newHigh = true;
    }
    bool newLow = false;
    if (price < low || std::isnan(low)) {
        low = price;
        lowTime = time;
        newLow = true;
    } else if (priceEqual(price, low) && lowTime < time) {
        lowTime = time;
        newLow = true;
    }
    // The delta of the trade that sets the extreme is left out. After a new high, trades of +5 and
    // -2 give 3. Both sums must be updated before the early return, since they change on every
    // trade.
    deltaSinceHigh = newHigh ? 0 : deltaSinceHigh + delta;
    deltaSinceLow = newLow ? 0 : deltaSinceLow + delta;
    // High, low and their times stand unless one moved: the values below with them.
    if (!newHigh && !newLow)
        return;
    // Counts price levels with both ends included: high 101, low 100 and tick 0.25 give 4 + 1 = 5.
    if (usableTick(tick))
        rangeTicks = tickCountOf(high - low, tick) + 1;
    // 1 means the low was reached before the high, -1 the reverse, and 0 equal times.
    highLowOrder = lowTime < highTime ? 1 : highTime < lowTime ? -1 : 0;
}

void ClusterChartItem::updateOpenClose(const QDateTime &time, double price, double tick)
{
    // Overwritten on every call without comparing times, so trades must come in time order; the
    // open is set once and then stands.
    close = price;
    closeTime = time;
    if (std::isnan(open)) {
        open = price;
        openTime = time;
    }
    // The length is unsigned and the sign is kept apart: open 100, close 99.5 and tick 0.25 give 2
    // ticks with direction -1.
    if (usableTick(tick))
        bodyTicks = tickCountOf(std::fabs(open - close), tick);
    bodyDirection = priceEqual(open, close) ? 0 : close > open ? 1 : -1;
}

// An insertion shifts the cells above it, so indexes and references obtained earlier must not be
// reused after this call.
int ClusterChartItem::findOrAddCell(double price)
{
    const int i = lowerBoundPrice(cells, price);
    if (i < cells.size() && priceEqual(cells.at(i).price, price))
        return i;
    ClusterCell cell;
    cell.price = price;
    cells.insert(i, cell);
    return i;
}

int ClusterChartItem::cellIndex(double price) const
{
    if (cells.isEmpty())
        return -1;
    // Prices outside the bar's range skip the search, so low and high must already span the cells.
    // While they are NaN these tests are false and the search decides.
    if (price < low && !priceEqual(price, low))
        return -1;
    if (price > high && !priceEqual(price, high))
        return -1;
    const int i = lowerBoundPrice(cells, price);
    return i < cells.size() && priceEqual(cells.at(i).price, price) ? i : -1;
}

int ClusterChartItem::findOrAddHiddenLevel(double price)
{
    // Hidden trades have a range of their own, so they leave the bar's high and low alone.
    if (price > hiddenHigh || std::isnan(hiddenHigh))
        hiddenHigh = price;
    if (price < hiddenLow || std::isnan(hiddenLow))
        hiddenLow = price;
    const int i = lowerBoundPrice(hiddenLevels, price);
    if (i < hiddenLevels.size() && priceEqual(hiddenLevels.at(i).price, price))
        return i;
    HiddenLevel level;
    level.price = price;
    hiddenLevels.insert(i, level);
    return i;
}

int ClusterChartItem::hiddenLevelIndex(double price) const
{
    const int i = lowerBoundPrice(hiddenLevels, price);
    return i < hiddenLevels.size() && priceEqual(hiddenLevels.at(i).price, price) ? i : -1;
}

void ClusterChartItem::calcValueArea(int percent)
{
    valueAreaHigh = valueAreaLow = NaN;
    if (percent < 1 || maxCellVolume < 1 || std::isnan(pocPrice))
        return;
    // The POC alone is the result if its cell cannot be found; the earlier NaN reset keeps an old
    // area from surviving a refusal.
    valueAreaHigh = valueAreaLow = pocPrice;
    const qint64 target = (qint64(percent) * volume) / 100;
    const int p = cellIndex(pocPrice);
    if (p < 0)
        return;
    int lo = p;
    int hi = p;
    growValueArea<qint64>(cells.size(), p, maxCellVolume, target,
                          [this](int i) { return cells.at(i).volume; }, lo, hi);
    if (lo >= 0 && hi < cells.size()) {
        valueAreaLow = cells.at(lo).price;
        valueAreaHigh = cells.at(hi).price;
    }
}

void ClusterChartItem::calcTpoValueArea(int percent)
{
    tpoValueAreaHigh = tpoValueAreaLow = NaN;
    if (percent < 1 || maxCellTpo < 1)
        return;
    int p = -1;
    qint32 total = 0;
    for (int i = 0; i < cells.size(); ++i) {
        const qint32 c = qint32(cells.at(i).tpo.size());
        total += c;
        // On a tie the later, higher-priced cell wins: counts 3, 5, 5 select index 2. With a total
        // of 13 and 70 percent, the target is 910 / 100 = 9.
        if (c >= maxCellTpo)
            p = i;
    }
    if (p < 0)
        return;
    tpoValueAreaHigh = tpoValueAreaLow = cells.at(p).price;
    const qint32 target = (total * percent) / 100;
    int lo = p;
    int hi = p;
    growValueArea<qint32>(cells.size(), p, maxCellTpo, target,
                          [this](int i) { return qint32(cells.at(i).tpo.size()); }, lo, hi);
    if (lo >= 0 && hi < cells.size()) {
        tpoValueAreaLow = cells.at(lo).price;
        tpoValueAreaHigh = cells.at(hi).price;
    }
}

// Only the delta types 1 and 2 fill second, with the magnitude of the negative side's extreme. A
// deltaType of 1 selects tick direction, any other value the aggressor side.
qint64 ClusterChartItem::maxClusterValue(int clusterType, int deltaType, qint64 &second) const
{
    second = 0;
    const bool tickDir = deltaType == 1;
    switch (clusterType) {
    case 0:
        return maxCellVolume;
    case 1:
        second = tickDir ? maxNegDeltaTick : maxNegDeltaAggr;
        return tickDir ? maxPosDeltaTick : maxPosDeltaAggr;
    case 2:
        second = tickDir ? maxNegDeltaPctTick : maxNegDeltaPctAggr;
        return tickDir ? maxPosDeltaPctTick : maxPosDeltaPctAggr;
    case 3:
        return tickDir ? maxSellTick : maxSellAggr;
    case 4:
        return tickDir ? maxBuyTick : maxBuyAggr;
    case 5:
        return maxCellTrades;
    case 6:
        return maxTick;
    case 7:
        return maxCellTicks;
    case 8:
        return maxCellTpo;
    default:
        return 0;
    }
}

void ClusterChartItem::updateDerived(const ClusterChartItem *prev)
{
    haClose = (high + low + open + close) / 4;
    // The first bar, or one after a bar without a Heikin-Ashi open, starts from its own open.
    // Otherwise a previous open of 9 and close of 10 give 9.5.
    haOpen = (!prev || std::isnan(prev->haOpen)) ? open : (prev->haOpen + prev->haClose) / 2;
    haHigh = std::fmax(std::fmax(high, haOpen), haClose);
    haLow = std::fmin(std::fmin(low, haOpen), haClose);
    haDirection = priceEqual(haOpen, haClose) ? 0 : haClose > haOpen ? 1 : -1;
    trueRange = high - low;
    // A gap from the previous close widens the range: high 105, low 103 and previous close 100
    // give max(2, 5, 3) = 5.
    if (prev) {
        trueRange = std::fmax(trueRange, std::fabs(high - prev->close));
        trueRange = std::fmax(trueRange, std::fabs(prev->close - low));
    }
    // Cleared on each call because the bar's prices may have changed; they stay NaN until
    // calculated again.
    atr = rci = rciAverage = NaN;
    supertrendUpper = supertrendLower = supertrendAtr = NaN;
}

qint64 clusterCellValue(const ClusterCell &cell, int clusterType, int deltaType)
{
    const qint64 delta = deltaType == 1 ? cell.deltaTick : cell.deltaAggr;
    switch (clusterType) {
    case 0:
        return cell.volume;
    case 1:
        return delta;
    case 2:
        return deltaType == 1 ? cell.deltaPercentTick : cell.deltaPercentAggr;
    case 3:
        // Volume is buys plus sells and delta is buys minus sells, so volume 100 with delta 20
        // gives 40 sold here and 60 bought in the next case.
        return (cell.volume - delta) / 2;
    case 4:
        return (cell.volume + delta) / 2;
    case 5:
        return cell.trades;
    case 6:
        return cell.maxTick;
    case 7:
        return cell.tickCount;
    default:
        return 0;
    }
}
