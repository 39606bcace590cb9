#ifndef CLUSTERCHARTITEM_H
#define CLUSTERCHARTITEM_H

#include "chart/data/cellkeys.h"
#include "chart/data/chartdataitem.h"
#include "chart/data/tpoletters.h"

#include <QColor>
#include <QList>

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
    bool rebuildGrid(double tick);
    void countGridRanks();
    int insertCell(int i, double price);
    qsizetype relayCells(qsizetype capacity);
};

// Value of one cell for a cluster type (TnQmlType::ChartClusterType); delta type 1 reads
// the tick-direction fields, any other the aggressor fields.
qint64 clusterCellValue(const ClusterCell &cell, int clusterType, int deltaType);

#endif // CLUSTERCHARTITEM_H
