#ifndef CLUSTERCHARTITEM_H
#define CLUSTERCHARTITEM_H

#include "chart/data/cellkeys.h"
#include "chart/data/chartdataitem.h"
#include "chart/data/saturating.h"
#include "chart/data/tickmath.h"
#include "chart/data/tpoletters.h"

#include <QColor>
#include <QList>

#include <climits>
#include <cstring>
#include <limits>
#include <vector>

// One price level of a bar, 80 bytes. Wide fields first: the builders insert cells inside
// the list, so every byte of padding is moved with them.
struct ClusterCell
{
    double price = 0;
    qint64 volume = 0;
    qint64 deltaTick = 0;
    qint64 deltaAggr = 0;
    // Signed by side; 64-bit like every other volume of the record.
    qint64 maxTrade = 0;
    qint64 maxTick = 0;
    // Limit keys (0 none), by the CellKey indexes, and the TPO letters: one pointer each,
    // for few cells have either.
    CellKeys highlightKeys;
    TpoLetters tpo;
    qint32 trades = 0;
    qint32 tickCount = 0;
    qint32 deltaPercentTick = 0;
    qint32 deltaPercentAggr = 0;

    // Reverse charts: 1 when the cell's first trade lay inside the reversal distance. Kept
    // as the limit keys' mark, which no other chart sets.
    quint8 reverseCounter() const { return highlightKeys.mark(); }
    void setReverseCounter(quint8 counter) { highlightKeys.setMark(counter); }
};

// Indexes into ClusterCell::highlightKeys.
enum CellKey { CellLimitKey = 0, CellCenterKey = 1, CellBuyKey = 2, CellSellKey = 3, CellRightKey = 4 };
// Indexes into ClusterChartItem::highlightKeys.
enum BarKey { BarKeyBar = 0, BarKeySize = 1, BarKeyCotHigh = 2, BarKeyCotLow = 3, BarKeyPoc = 4 };

Q_DECLARE_TYPEINFO(ClusterCell, Q_RELOCATABLE_TYPE);

// One hidden-volume price of a bar.
struct HiddenLevel
{
    double price = 0;
    qint64 volume = 0;
    qint32 trades = 0;
    qint64 highlightKey = 0;
    // The volume the footprint painters last gave the text of the bar's cell at this price
    // (kept here, not in the cell, which the builders move).
    qint64 cellVolume = 0;
};
Q_DECLARE_TYPEINFO(HiddenLevel, Q_PRIMITIVE_TYPE);

// State of one VWAP line at one bar.
struct VwapPoint
{
    double volume = 0;
    double priceVolume = 0;
    double vwapValue = std::numeric_limits<double>::quiet_NaN();
    double deviationSum = 0;
    double deviation = std::numeric_limits<double>::quiet_NaN();
    // The row's sums start with this bar.
    bool periodStart = false;
};

// One depth-of-market level shown behind a bar.
struct HeatmapLevel
{
    double price = 0;
    qint64 size = 0;
    QColor color;
};

// One bar of the cluster chart.
class ClusterChartItem : public ChartDataItem
{
public:
    QCPRange valueRange() const override { return QCPRange(low, high); }
    double openPrice(double tick) const override;
    double closePrice(double tick) const override;

    // inverse: 1 / tick where the caller has it, which spares the tick counts a division.
    void updateHighLow(const QDateTime &time, qint64 deltaAggr, double price, double tick,
                       double inverse = 0);
    // ticks: price == ticks * tick where the caller knows it (kNoTicks otherwise), which
    // spares the body its tick count.
    void updateOpenClose(const QDateTime &time, double price, double tick, double inverse = 0,
                         qint64 ticks = kNoTicks);
    int findOrAddCell(double price);
    // The same for a price on the tick grid, price == ticks * tick: found through the
    // tick index below instead of a search, inserted moving the shorter side of the list.
    int findOrAddCell(double price, qint64 ticks, double tick);
    // Room for count cells in an empty list, at both ends (the builder passes the size of
    // the bar before, so that a bar's list seldom grows).
    void reserveCells(qsizetype count);
    int cellIndex(double price) const;
    int findOrAddHiddenLevel(double price);
    int hiddenLevelIndex(double price) const;
    // The hidden volume the painters show in the text of the cell at price (0 for none).
    qint64 cellHiddenVolume(double price) const;
    void calcValueArea(int percent);
    void calcTpoValueArea(int percent);
    qint64 maxClusterValue(int clusterType, int deltaType, qint64 &second) const;
    // Heikin-Ashi, true range and the study resets after a trade or a bar record;
    // prev is the bar before this one, or null.
    void updateDerived(const ClusterChartItem *prev);

    static constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
    static constexpr qint64 kNoTicks = std::numeric_limits<qint64>::min();

    // The fields a zoomed-out footprint reads of every bar lie together, next to the base's
    // cellKeys (bodyDirection fills the base's tail padding): one or two cache lines a bar.
    qint8 bodyDirection = 0;
    QList<ClusterCell> cells;
    double high = NaN;
    double low = NaN;
    double open = NaN;
    double close = NaN;
    QList<HiddenLevel> hiddenLevels;
    QDateTime lowTime;
    QDateTime highTime;
    QDateTime openTime;
    QDateTime closeTime;
    qint64 cash = 0;
    qint32 tickCount = 0;
    qint32 bodyTicks = 0;
    qint8 highLowOrder = 0;
    qint32 rangeTicks = 0;
    qint64 firstTotalVolume = -1;
    qint64 avgLevelVolume = 0;
    double haOpen = NaN;
    double haClose = NaN;
    double haHigh = NaN;
    double haLow = NaN;
    qint8 haDirection = 0;
    double hiddenHigh = NaN;
    double hiddenLow = NaN;
    qint32 deltaPercentTick = 0;
    qint32 deltaPercentAggr = 0;
    quint8 reverseDirection = 0;
    quint8 reverseFlag = 0;
    qint64 reverseInitVolume = 0;
    qint32 chart2Delta = 0;
    qint64 maxTick = 0;
    qint32 maxCellTrades = 0;
    qint64 maxCellVolume = 0;
    qint64 maxHiddenVolume = 0;
    qint64 maxCellTicks = 0;
    qint32 maxCellTpo = 0;
    qint64 maxPosDeltaTick = 0;
    qint64 maxNegDeltaTick = 0;
    qint64 maxPosDeltaAggr = 0;
    qint64 maxNegDeltaAggr = 0;
    qint64 minPosDeltaTick = 0;
    qint64 minNegDeltaTick = 0;
    qint64 minPosDeltaAggr = 0;
    qint64 minNegDeltaAggr = 0;
    qint32 maxPosDeltaPctTick = 0;
    qint32 maxNegDeltaPctTick = 0;
    qint32 maxPosDeltaPctAggr = 0;
    qint32 maxNegDeltaPctAggr = 0;
    qint64 maxBuyTick = 0;
    qint64 maxSellTick = 0;
    qint64 maxBuyAggr = 0;
    qint64 maxSellAggr = 0;
    double pocPrice = NaN;
    qint32 pocTrades = 0;
    qint64 pocDeltaTick = 0;
    qint64 pocDeltaAggr = 0;
    double valueAreaHigh = NaN;
    double valueAreaLow = NaN;
    double tpoValueAreaHigh = NaN;
    double tpoValueAreaLow = NaN;
    qint64 deltaSinceHigh = 0;
    qint64 deltaSinceLow = 0;
    qint32 unfinishedHigh = -1;
    qint32 unfinishedLow = -1;
    qint32 tdSequential = 0;
    double trueRange = NaN;
    double atr = NaN;
    double rci = NaN;
    double rciAverage = NaN;
    double supertrendUpper = NaN;
    double supertrendLower = NaN;
    double supertrendAtr = NaN;
    qint32 supertrendDirection = -1;
    double movingAverages[5] = {NaN, NaN, NaN, NaN, NaN};
    qint64 weisVolume = 0;
    qint32 weisCandidate = 0;
    qint32 closeDirection = 0;
    qint32 weisDirection = 0;
    double twapSum = NaN;
    qint32 twapCount = 0;
    qint32 twapCarried = 0;
    double twap = NaN;
    VwapPoint vwapPoints[4];
    quint8 changed = 1;
    qint64 highlightKeys[5] = {};
    QList<HeatmapLevel> heatLevelsA;
    QList<HeatmapLevel> heatLevelsB;
    qint64 heatMaxSize = 0;
    quint8 heatColored = 0;
    // How many cells hold each delta extreme (maxPos/maxNeg/minPos/minNeg by tick, by
    // aggressor, then the two delta % maxima of each); kept by the trade builder.
    qint32 extremeCounts[12] = {};
    // The aggressor side's delta extremes, delta % maxima and counts equal the tick side's
    // (as a fresh bar's zeros do); kept by the trade builder with them.
    bool sidesAlike = true;

    // Trade builder's caches. The msecs since epoch [spanBegin, spanEnd) that the time
    // frame spanTf maps onto this bar's time (UTC times only; empty when spanEnd <= spanBegin).
    qint64 spanBegin = 0;
    qint64 spanEnd = 0;
    qint32 spanTf = 0;
    // Which tick offsets hold a cell: bit k of word w stands for the price
    // (gridBase + 64 w + k) * gridTick. Describes the cells only while their count is
    // gridCount; rebuilt from the cells otherwise. gridState: 0 none, 1 in use, 2 off
    // (cells off the grid or too far apart: searched instead).
    std::vector<quint64> gridBits;
    // Set bits of the words before each word, so that a rank is one word's count away.
    std::vector<qint32> gridRanks;
    qint64 gridBase = 0;
    double gridTick = 0;
    qint32 gridCount = 0;
    quint8 gridState = 0;
    // The cell list as insertCell left it, and the free room it left before the first
    // cell (used only while the list's data, size and capacity are still these).
    const ClusterCell *cellsData = nullptr;
    qsizetype cellsSize = 0;
    qsizetype cellsCapacity = 0;
    qsizetype cellsFront = 0;
    // The open's tick count by updateOpenClose, while open is still openTicksOf and the
    // tick openTicksTick (kNoTicks: not known).
    qint64 openTicks = kNoTicks;
    double openTicksOf = NaN;
    double openTicksTick = 0;

private:
    // findOrAddCell's whole way: a new cell, or a tick index to build or grow.
    int findOrAddGridCell(double price, qint64 ticks, double tick);
    // A new cell at rank for a price whose bit (mask in word w) is clear in the index in
    // use; a search instead when the cells beside rank disagree.
    int addGridCell(size_t w, quint64 mask, int rank, double price);
    bool rebuildGrid(double tick);
    void countGridRanks();
    int insertCell(int i, double price);
    qsizetype relayCells(qsizetype capacity);
};

// Value of one cell for a cluster type (TnQmlType::ChartClusterType); delta type 1 reads
// the tick-direction fields, any other the aggressor fields.
qint64 clusterCellValue(const ClusterCell &cell, int clusterType, int deltaType);

// The one word a QDateTime is held in: the time itself for a short time, else a pointer.
inline quint64 timeWord(const QDateTime &t)
{
    static_assert(sizeof(QDateTime) == sizeof(quint64), "QDateTime is one word");
    quint64 w;
    std::memcpy(&w, &t, sizeof w);
    return w;
}

// Both hold the same bits: equal values, so assigning one to the other changes nothing
// (see ClusterChart::TimeCache).
inline bool sameTimeBits(const QDateTime &a, const QDateTime &b)
{
    return timeWord(a) == timeWord(b);
}

// The per-trade updates, inline: the trade builders call them for every trade.
namespace barmath {
// std::fmax and std::fmin as glibc answers them (the non-NaN operand, a + b for two NaNs,
// the second of two equal operands), without a library call per trade.
inline double maxOf(double a, double b)
{
    if (a != a)
        return b != b ? a + b : b;
    if (b != b)
        return a;
    return a > b ? a : b;
}

inline double minOf(double a, double b)
{
    if (a != a)
        return b != b ? a + b : b;
    if (b != b)
        return a;
    return a < b ? a : b;
}

inline qint32 tickCountOf(double span, double tick, double inverse = 0)
{
    const qint64 n = ticksIn(span, tick, inverse);
    return n > INT_MAX ? INT_MAX : n < INT_MIN ? INT_MIN : qint32(n);
}

// The price levels a span covers, both ends counted: held at the top for a far print.
inline qint32 levelCountOf(double span, double tick, double inverse = 0)
{
    const qint32 n = tickCountOf(span, tick, inverse);
    return n + qint32(n != INT_MAX);
}

// (a + b) / 2 of a sum that wraps, taken in 128 bits: its half always fits. Out of line:
// only values at the range's ends come here.
Q_NEVER_INLINE inline qint64 wideHalfSum(qint64 a, qint64 b)
{
    return qint64((__int128(a) + b) / 2);
}

Q_NEVER_INLINE inline qint64 wideHalfDifference(qint64 a, qint64 b)
{
    return qint64((__int128(a) - b) / 2);
}

// A cell's buy and sell volumes, (volume + delta) / 2 and (volume - delta) / 2 truncated
// toward zero, also where the sum leaves the 64-bit range.
inline qint64 buyVolumeOf(qint64 volume, qint64 delta)
{
    qint64 sum;
    if (Q_LIKELY(!__builtin_add_overflow(volume, delta, &sum)))
        return sum / 2;
    return wideHalfSum(volume, delta);
}

inline qint64 sellVolumeOf(qint64 volume, qint64 delta)
{
    qint64 difference;
    if (Q_LIKELY(!__builtin_sub_overflow(volume, delta, &difference)))
        return difference / 2;
    return wideHalfDifference(volume, delta);
}

// Set bits of a word, without a library call on CPUs of any generation.
inline int bitCount(quint64 v)
{
    v = v - ((v >> 1) & 0x5555555555555555ull);
    v = (v & 0x3333333333333333ull) + ((v >> 2) & 0x3333333333333333ull);
    v = (v + (v >> 4)) & 0x0F0F0F0F0F0F0F0Full;
    return int((v * 0x0101010101010101ull) >> 56);
}
} // namespace barmath

// Most trades land on a price that has its cell already: found inline from the tick index.
inline int ClusterChartItem::findOrAddCell(double price, qint64 ticks, double tick)
{
    if (gridState == 1 && gridTick == tick && tick > 0 && std::fabs(price) < tick * 1e9
        && !cells.isEmpty() && gridCount == cells.size()) {
        const qint64 d = ticks - gridBase;
        if (d >= 0 && d < qint64(gridBits.size()) * 64) {
            const size_t w = size_t(d >> 6);
            const quint64 word = gridBits[w];
            const quint64 mask = quint64(1) << (d & 63);
            const int rank = gridRanks[w] + barmath::bitCount(word & (mask - 1));
            if (!(word & mask))
                return addGridCell(w, mask, rank, price);
            if (rank < cells.size() && cells.at(rank).price == price)
                return rank;
        }
    }
    return findOrAddGridCell(price, ticks, tick);
}

Q_ALWAYS_INLINE void ClusterChartItem::updateHighLow(const QDateTime &time, qint64 delta, double price,
                                            double tick, double inverse)
{
    bool newHigh = false;
    if (price > high || std::isnan(high)) {
        high = price;
        highTime = time;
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
    if (newHigh)
        deltaSinceHigh = 0;
    else
        saturating::add(deltaSinceHigh, delta);
    if (newLow)
        deltaSinceLow = 0;
    else
        saturating::add(deltaSinceLow, delta);
    // High, low and their times stand unless one moved: the values below with them.
    if (!newHigh && !newLow)
        return;
    if (usableTick(tick))
        rangeTicks = barmath::levelCountOf(high - low, tick, inverse);
    highLowOrder = lowTime < highTime ? 1 : highTime < lowTime ? -1 : 0;
}

Q_ALWAYS_INLINE void ClusterChartItem::updateOpenClose(const QDateTime &time, double price, double tick,
                                              double inverse, qint64 ticks)
{
    close = price;
    // Trades of one second share their time's bits: no assignment through the library.
    if (!sameTimeBits(closeTime, time))
        closeTime = time;
    if (std::isnan(open)) {
        open = price;
        openTime = time;
        openTicks = ticks;
        openTicksOf = price;
        openTicksTick = tick;
    }
    // Two grid prices of counts below 2^30 lie a whole count apart to far better than the
    // tick count's rounding: it is their difference.
    constexpr qint64 kExact = qint64(1) << 30;
    const bool usable = usableTick(tick);
    if (usable && tick > 0 && ticks > -kExact && ticks < kExact && openTicks > -kExact
        && openTicks < kExact && openTicksOf == open && openTicksTick == tick) {
        // The size from the sign bit: a trade lies above or below the open at random.
        const qint64 d = ticks - openTicks;
        const qint64 sign = d >> 63;
        bodyTicks = qint32((d ^ sign) - sign);
    } else if (usable) {
        bodyTicks = barmath::tickCountOf(std::fabs(open - close), tick, inverse);
    }
    bodyDirection = priceEqual(open, close) ? 0 : close > open ? 1 : -1;
}

Q_ALWAYS_INLINE void ClusterChartItem::updateDerived(const ClusterChartItem *prev)
{
    haClose = (high + low + open + close) / 4;
    haOpen = (!prev || std::isnan(prev->haOpen)) ? open : (prev->haOpen + prev->haClose) / 2;
    // haClose is a number only when high, low, open and close are: then no operand is NaN
    // and the maxima are plain selects (the second of equal operands, as maxOf answers).
    if (haClose == haClose && haOpen == haOpen) {
        const double up = high > haOpen ? high : haOpen;
        const double down = low < haOpen ? low : haOpen;
        haHigh = up > haClose ? up : haClose;
        haLow = down < haClose ? down : haClose;
    } else {
        haHigh = barmath::maxOf(barmath::maxOf(high, haOpen), haClose);
        haLow = barmath::minOf(barmath::minOf(low, haOpen), haClose);
    }
    haDirection = priceEqual(haOpen, haClose) ? 0 : haClose > haOpen ? 1 : -1;
    trueRange = high - low;
    if (prev) {
        trueRange = barmath::maxOf(trueRange, std::fabs(high - prev->close));
        trueRange = barmath::maxOf(trueRange, std::fabs(prev->close - low));
    }
    atr = rci = rciAverage = NaN;
    supertrendUpper = supertrendLower = supertrendAtr = NaN;
}

#endif // CLUSTERCHARTITEM_H
