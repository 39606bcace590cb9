/*
 * Holds the bars or ticks of one chart together with everything derived from them: labels, running
 * delta totals, wave volumes, chart extremes and the maxima that scale the histograms. Bars are
 * kept in ascending time, and a new time goes through findOrAddBar, which also keeps the
 * second-symbol and combo lists in step by index. Derived values are then refreshed per entry,
 * each building on the entry before it, so a refresh of several entries has to run from the oldest
 * to the newest. Trades and loaded bars of a second symbol are merged into the same bar indexes
 * and compared with the main price through a pair of reference prices. The text methods at the end
 * turn stored values into coloured strings for one item or one price level.
 */
#include "chart/data/clusterchart.h"
#include "chart/data/saturating.h"

#include "market/symbolinfoitem.h"
#include "hub/tndata.h"
#include "app/tnutils.h"
#include "stream/todaychart.h"
#include "stream/tradeinfo.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QLocale>

#include <atomic>
#include <cmath>
#include <limits>
#include <type_traits>

namespace {
constexpr qint32 kTimeFrame = 0;
constexpr qint32 kTickChart = 7;
constexpr qint32 kReverseChart = 8;
constexpr qint32 kTfHour = 3600;
constexpr qint32 kTfDay = 86400;
// One minute more than a day, so a test such as timeFrame >= kTfDay covers session bars as well as
// days and weeks.
constexpr qint32 kTfSession = 86460;
constexpr qint32 kTfWeek = 604800;
constexpr qint32 kCkSingleCluster = 1;
constexpr qint32 kCkDoubleCluster = 2;
constexpr qint32 kCctVol = 0;
constexpr qint32 kCctDelta = 1;
constexpr qint32 kCctDeltaPers = 2;
constexpr qint32 kCctSell = 3;
constexpr qint32 kCctBuy = 4;
constexpr qint32 kCctTrades = 5;
constexpr qint32 kCctMaxTick = 6;
constexpr qint32 kCctTickNum = 7;
constexpr qint32 kCctClassic = 8;
constexpr qint32 kCkBar = 0;
constexpr qint32 kCkLine = 4;
constexpr qint32 kDtTickDirect = 1;

// Both arguments have to deduce the same T, which is why 64-bit counts are clamped and cast before
// they are raised into a 32-bit maximum.
template<typename T>
void raise(T &m, T v)
{
    // A branch, no store: after a chart's first bars a trade seldom sets a new maximum.
    if (v > m)
        m = v;
}

} // namespace

Q_LOGGING_CATEGORY(lcChartDoc, "tarnex.chart.doc")

ClusterChart::ClusterChart(TnData *hub)
    : hub(hub)
{
    initDefaults();
    classicSym.setDefaults();
}

ClusterChart::~ClusterChart() = default;

void ClusterChart::initDefaults()
{
    rangeValue = 0;
    tickVolFilter = 0;
    reverseVolat = 2;
    reverseModel = 2;
    hiddenTicks = false;
    classicTf = kTfHour;
    clusterType1 = 0;
    clusterType2 = 1;
    trading = 0;
    chartType = kTimeFrame;
    timeFrame = 60;
    deltaType = 2;
    lineTime = 0;
    userLines = 1;
    chart2nd = 0;
    chartKind = 0;
    chartBarType = 0;
    userSizeX = userSizeY = 0;
    viewSizeX = viewSizeY = 0;
    idAcc = idBaseSymbol = idSymbol = 0;
    continuousContr = 1;
    tickSize = 1;
    idBaseSym2 = idSym2 = 0;
    contContr2 = 1;
    tick2Size = 1;
    layoutDays = 0;
    timeFrom = QTime(0, 0);
    timeTo = QTime(23, 59);
    isTodayFrom = isTodayTo = true;
    withDoM = false;
    tfBox1 = 60;
    tfBox2 = 0;
    tf2 = 0;
    comboChart = comboMergePrice = false;
    comboTf = kTfSession;
    view_orders = view_trades = view_open_pos = view_slave_acc = true;
    grid.setDefault();
    vhist2.setDefault();
    hhist.setDefault();
    vwap.setDefault();
}

// The counter is shared by all charts, so two charts do not receive the same number. fetch_add
// returns the value before the addition; the added 1 makes the first revision 1 and leaves 0 free.
quint64 ClusterChart::nextBarPricesRevision()
{
    static std::atomic<quint64> next{0};
    return next.fetch_add(1, std::memory_order_relaxed) + 1;
}

// Tick charts keep their data in one of two lists, chosen by lineTime. item() makes the same
// choice, and the two must stay alike, or an index below count() could run past the list that
// item() reads.
qint64 ClusterChart::count() const
{
    if (chartType == kTickChart)
        return lineTime ? lineTicks.size() : ticks.size();
    return bars.size();
}

bool ClusterChart::isEmpty() const
{
    return count() == 0;
}

// The index is not checked here: it must lie in 0 to count() - 1. The pointer leads into a list's
// own storage, so it is good only until that list grows, is cleared or gets an insertion.
ChartDataItem *ClusterChart::item(qint64 i)
{
    if (chartType == kTickChart)
        return lineTime ? static_cast<ChartDataItem *>(&lineTicks[i]) : &ticks[i];
    return &bars[i];
}

// Each clear is paired with a squeeze where the list can be large, because clear may keep the
// allocated capacity while squeeze gives it back.
void ClusterChart::reset()
{
    ChartDataContainer::reset();
    notePricesReshaped();
    clearTradingMarks();
    bars.clear();
    bars.squeeze();
    squeezeTicks();
    lineTicks.clear();
    lineTicks.squeeze();
    boxPeriods1.clear();
    boxPeriods1.squeeze();
    boxPeriods2.clear();
    boxPeriods2.squeeze();
    periodProfiles.clear();
    periodProfiles.squeeze();
    secondBars.clear();
    secondBars.squeeze();
    comboBars.clear();
    comboBars.squeeze();
    pivotPeriods.clear();
    pivotPeriods.squeeze();
    pendingTick.volume = 0;
    lastLineTick.volume = 0;
    clearLevelMarks();
    hhist.resetData();
    limitHighlights.clear();
    limitHighlights.squeeze();
    // NaN stands for "no price seen yet": the first real price replaces it, whereas a zero would
    // stay as a false low on a chart of positive prices.
    chartHigh = chartLow = secondHigh = secondLow = liveHigh = liveLow = ClusterChartItem::NaN;
    vhistIntradayRow = false;
    userLineMarks.clear();
    clusterMax.clear();
    visibleClusterMax.clear();
    vertHistMax.clear();
    visibleVertHistMax.clear();
    visibleFirst = visibleLast = -1;
    cellWidth = cellHeight = 0;
    sessionStartBar = -1;
    comboLoadsPending = 0;
    comboActive = false;
    maxComboValue = 0;
    for (ComboBarItem &row : comboList.rows)
        row.clearLoadState();
    // The format depends on the chart type and time frame. Emptying it makes the next
    // updateBarLabel choose it afresh.
    labelFormat.clear();
    tdUp = tdDown = 0;
    tdValues.clear();
    atrPeriod = 0;
}

void ClusterChart::clearTradingMarks()
{
    selectedOrder = OrderItem();
    orderMarkRects.clear();
    orderMarkHit = 0;
    deals.clearPlacements();
    pendingOrder = ChartOrder();
    pendingTrigger = false;
    bracket = OrderParam();
    bracketSide = 0;
    bracketFromLastPrice = 0;
}

void ClusterChart::clearLevelMarks()
{
    tarnexLevels.clear();
    tarnexLevels.squeeze();
    tarnexMarks.clear();
    tarnexMarks.squeeze();
}

void ClusterChart::clearPivotLevels()
{
    pivotPeriods.clear();
    pivotPeriods.squeeze();
}

// The entries point at members of this chart, so the returned list must not be used after the
// chart is gone. The names are keys in their own right, some with a leading underscore and some
// without, and have to be kept exactly as they are.
QList<ClusterChart::StudyGroup> ClusterChart::studyGroups()
{
    return {{"_tf2Settings", &tf2Settings, false},
            {"_stCot", &stCot, false},
            {"_stBarSize", &stBarSize, false},
            {"_stBarComplete", &stBarComplete, false},
            {"_stTpoVol", &stTpoVol, false},
            {"_stHeatmap", &stHeatmap, false},
            {"_stUnfinishedAuction", &stUnfinishedAuction, false},
            {"_stClassicProfile", &stClassicProfile, false},
            {"_stTWap", &stTWap, false},
            {"_stTDSequential", &stTDSequential, false},
            {"_stWilliamsFractals", &stWilliamsFractals, false},
            {"stATR", &stATR, true},
            {"stSupertrend", &stSupertrend, true},
            {"stRCI", &stRCI, true},
            {"stPivotPoints", &stPivotPoints, true},
            {"_stMovingAverage", &stMovingAverage, false}};
}

// A bar without a high is an empty one. The result is also 0 when the search finds nothing, so a
// caller can't take it as proof that the bar has prices.
qint64 ClusterChart::firstValidIndex() const
{
    if (chartType != kTimeFrame || bars.size() < 2)
        return 0;
    for (qint64 i = 0; i + 1 < bars.size(); ++i) {
        if (!std::isnan(bars.at(i).high))
            return i;
    }
    return 0;
}

// Walks back over empty bars at the end of a time chart. If every bar is empty the result is still
// the last index, and for a chart without items it is -1.
qint64 ClusterChart::lastValidIndex() const
{
    const qint64 n = count();
    if (chartType == kTimeFrame && n > 0) {
        for (qint64 i = n - 1; i >= 0; --i) {
            if (!std::isnan(bars.at(i).high))
                return i;
        }
    }
    return n - 1;
}

// Binary search for the first bar at or after time; it relies on bars being sorted. Bars before
// "first" are known to be earlier, and the answer lies within the next n bars or right after them.
// For bars at 10:00, 10:05 and 10:10 and the time 10:07, mid 1 is earlier, so first becomes 2 and
// n 1; bar 2 is not earlier, so n becomes 0 and the result is 2. For 10:11 it is -1.
qint64 ClusterChart::lowerBoundBar(const QDateTime &time) const
{
    qint64 first = 0;
    qint64 n = bars.size();
    while (n > 0) {
        const qint64 step = n / 2;
        const qint64 mid = first + step;
        if (bars.at(mid).time < time) {
            first = mid + 1;
            n -= step + 1;
        } else {
            n = step;
        }
    }
    return first < bars.size() ? first : -1;
}

qint64 ClusterChart::barIndexForTime(const QDateTime &time) const
{
    const qint64 i = lowerBoundBar(time);
    return i >= 0 && bars.at(i).time == time ? i : -1;
}

// Returns the index of the bar with exactly this time and keeps the list in ascending order when
// it has to add one. An insertion in the middle moves the later bars up by one, so indexes and
// references taken before the call may no longer fit.
qint64 ClusterChart::findOrAddBar(const QDateTime &time)
{
    // The usual case, a trade for the last bar, builds no bar record.
    if (!bars.isEmpty() && bars.constLast().time == time)
        return bars.size() - 1;
    ClusterChartItem bar;
    bar.time = time;
    bar.preciseTime = time;
    if (bars.isEmpty() || bars.constLast().time < time) {
        bars.append(bar);
        return bars.size() - 1;
    }
    // The last bar is later than time at this point, so the search finds an index and can't return
    // -1.
    const qint64 i = lowerBoundBar(time);
    if (bars.at(i).time == time)
        return i;
    // Only an insertion needs this: an append leaves the earlier bars at their indexes.
    notePricesReshaped();
    bars.insert(i, bar);
    // Second-symbol and combo entries belong to bars by index: keep them with their bars.
    if (i < secondBars.size())
        secondBars.insert(i, SecondBar());
    // Either side list may be shorter than bars. When the new index is at or past its end, no
    // entry has to move, so nothing is inserted.
    if (i < comboBars.size())
        comboBars.insert(i, QList<ComboBar>(ComboBarListModel::kMaxRows));
    return i;
}

qint32 ClusterChart::barSizeValue() const
{
    if (chartType == kTickChart || chartType == kReverseChart)
        return 0;
    if (chartType == kTimeFrame)
        return timeFrame;
    return rangeValue;
}

// The flag is derived, so this has to run again after a change of chart type, time frame, chart
// kind or cluster type. On a double cluster only the second type decides; the classic type on the
// first side does not set the flag.
void ClusterChart::updateClassicProfileFlag()
{
    classicProfile = chartType == kTimeFrame
            && (timeFrame == kTfWeek || timeFrame == kTfSession)
            && ((chartKind == kCkSingleCluster && clusterType1 == kCctClassic)
                || (chartKind == kCkDoubleCluster && clusterType2 == kCctClassic));
}

// Offsets the period by the instrument's ps value, halved for the hourly setting, and wraps a
// negative index once. With ps = -10, the hourly setting and period 2, the shift is -5, k is -3
// and becomes 45, the letter "T" of the default list. An index still outside the list falls back
// to 0, as does a null instrument.
qint32 ClusterChart::tpoLetterIndex(qint32 period, const SymbolInfoItem *sym) const
{
    if (!sym)
        return 0;
    qint32 shift = sym->ps;
    if (classicTf == kTfHour)
        shift /= 2;
    qint32 k = period + shift;
    if (k < 0)
        k += 48;
    return k >= 0 && k < classicSym.letters.size() ? k : 0;
}

// The label is built once per bar and then kept, so a bar whose time or format changes needs its
// label emptied first.
void ClusterChart::updateBarLabel(qint64 i)
{
    ClusterChartItem &bar = bars[i];
    if (!bar.label.isEmpty())
        return;
    if (labelFormat.isEmpty()) {
        if (chartType != kTimeFrame) {
            labelFormat = QStringLiteral("hh:mm");
        } else if (timeFrame >= kTfDay) {
            QString f = QLocale::system().dateFormat(QLocale::ShortFormat);
            // The long year forms must go before the short ones: removing ".yy" first would turn
            // "dd.MM.yyyy" into "dd.MMyy", while removing ".yyyy" leaves "dd.MM". A format that
            // starts with the year keeps it, since each pattern includes the separator before the
            // year.
            for (const char *y : {".yyyy", ".yy", "/yyyy", "/yy", " yyyy", " yy"})
                f.remove(QLatin1String(y));
            labelFormat = f;
        } else if (timeFrame >= 60) {
            labelFormat = QStringLiteral("hh:mm");
        } else {
            labelFormat = QStringLiteral("hh:mm:ss");
        }
    }
    bar.label = bar.time.toString(labelFormat);
}

namespace {
// The two maxima folds over one bar; updateBarStats raises the same maxima in its own order.
Q_ALWAYS_INLINE void raiseClusterMax(const ClusterChartItem &bar, ClusterMax &m)
{
    raise(m.volume, bar.maxCellVolume);
    raise(m.hiddenVolume, bar.maxHiddenVolume);
    // The negative maximum is stored as a positive size, so the larger of the two is the greatest
    // delta in either direction.
    raise(m.deltaTick, qMax(bar.maxPosDeltaTick, bar.maxNegDeltaTick));
    raise(m.deltaAggr, qMax(bar.maxPosDeltaAggr, bar.maxNegDeltaAggr));
    raise(m.trades, bar.maxCellTrades);
    // The bar counts in 64 bits and the maximum in 32; clamping first keeps a huge count from
    // wrapping to a negative number.
    raise(m.tickCount, qint32(qMin<qint64>(bar.maxCellTicks, INT_MAX)));
    raise(m.maxTick, saturating::magnitude(bar.maxTick));
    raise(m.buySellTick, qMax(bar.maxBuyTick, bar.maxSellTick));
    raise(m.buySellAggr, qMax(bar.maxBuyAggr, bar.maxSellAggr));
    raise(m.tpo, bar.maxCellTpo);
}

Q_ALWAYS_INLINE void raiseVertHistMax(const ClusterChartItem &bar, VertHistMax &m)
{
    raise(m.volume, bar.volume);
    raise(m.relativeVolume, bar.relativeVolume);
    raise(m.rangeTicks, bar.rangeTicks);
    raise(m.cash, bar.cash);
    raise(m.trades, bar.trades);
    raise(m.tickCount, bar.tickCount);
    raise(m.reverseInitVolume, bar.reverseInitVolume);
    raise(m.avgLevelVolume, bar.avgLevelVolume);
    raise(m.weisVolume, bar.weisVolume);
    raise(m.maxPosDeltaTick, bar.maxPosDeltaTick);
    raise(m.maxNegDeltaTick, bar.maxNegDeltaTick);
    raise(m.maxPosDeltaAggr, bar.maxPosDeltaAggr);
    raise(m.maxNegDeltaAggr, bar.maxNegDeltaAggr);
    raise(m.deltaTick, saturating::magnitude(bar.deltaTick));
    raise(m.deltaAggr, saturating::magnitude(bar.deltaAggr));
    raise(m.deltaPercentTick, saturating::magnitude(bar.deltaPercentTick));
    raise(m.deltaPercentAggr, saturating::magnitude(bar.deltaPercentAggr));
    raise(m.maxTrade, saturating::magnitude(bar.maxTrade));
    raise(m.maxTick, saturating::magnitude(bar.maxTick));
    raise(m.chart2Delta, saturating::magnitude(bar.chart2Delta));
    raise(m.dayCumDeltaTick, saturating::magnitude(bar.dayCumDeltaTick));
    raise(m.dayCumDeltaAggr, saturating::magnitude(bar.dayCumDeltaAggr));
    raise(m.allCumDeltaTick, saturating::magnitude(bar.allCumDeltaTick));
    raise(m.allCumDeltaAggr, saturating::magnitude(bar.allCumDeltaAggr));
    // saturating::add changes its first argument, so the sum is made in a copy and the bar's
    // volume stays as it is.
    qint64 withHidden = bar.volume;
    saturating::add(withHidden, bar.hiddenVolume);
    raise(m.volumeWithHidden, withHidden);
    // A negative open interest means the bar has none. Letting it in would drag the minimum to -1.
    if (bar.openInterest >= 0) {
        raise(m.oiChange, saturating::magnitude(bar.oiChange));
        raise(m.oiMax, bar.openInterest);
        // A minimum of 0 means "not set yet", so the first value is taken whatever its size: 500,
        // 300, 400 give 500, 300, 300.
        if (bar.openInterest < m.oiMin || m.oiMin == 0)
            m.oiMin = bar.openInterest;
    }
}
} // namespace

// Folds a bar into the caller's record and leaves the chart's own maxima alone. Values are only
// raised, so a record reused for another range of bars has to be cleared before the first call.
void ClusterChart::accumulateClusterMax(const ClusterChartItem &bar, ClusterMax &m) const
{
    raiseClusterMax(bar, m);
}

void ClusterChart::accumulateVertHistMax(const ClusterChartItem &bar, VertHistMax &m) const
{
    raiseVertHistMax(bar, m);
}

// Picks the moment that decides which session day a bar belongs to. A known open time is used
// first. Otherwise an intraday time bar counts by its last second: a 300-second bar at 10:00 gives
// 10:04:59, so a bar that spans a session start belongs to the session it ends in.
QDateTime ClusterChart::periodTime(const ClusterChartItem &bar) const
{
    const bool timeBars = chartType == kTimeFrame;
    // Bars of a day or more carry their session day already.
    if (timeBars && timeFrame >= kTfDay)
        return bar.time;
    if (bar.openTime.isValid())
        return bar.openTime;
    if (timeBars && timeFrame > 1)
        return bar.time.addSecs(timeFrame - 1);
    return bar.time;
}

namespace {
// sameDayAsPrevious's answer for a pair of bars other than the one last asked for, kept
// with that pair's times. Out of line: the trades of a bar ask for the same pair.
Q_NEVER_INLINE bool askDay(const ClusterChart &chart, const ClusterChartItem &bar,
                           const ClusterChartItem &prev, qint32 sessStart)
{
    // The cache is written through a const chart, so even a const query such as sameDayAsPrevious
    // can change the chart's state.
    ClusterChart::TimeCache &c = chart.timeCache;
    c.dayAnswer =
            TnData::sameSessionDay(chart.periodTime(bar), chart.periodTime(prev), chart.instrument);
    // These fields are the key under which the answer is kept. Any further input that periodTime
    // or the day comparison comes to use has to be stored here and compared in sameDayAs, or a
    // stale answer would be returned.
    c.day[0] = bar.openTime;
    c.day[1] = bar.time;
    c.day[2] = prev.openTime;
    c.day[3] = prev.time;
    c.daySym = chart.instrument;
    c.daySessStart = sessStart;
    c.dayChartType = chart.chartType;
    c.dayTimeFrame = chart.timeFrame;
    c.dayKnown = true;
    return c.dayAnswer;
}
} // namespace

namespace {
// sameDayAsPrevious for bar and prev, the bar before it; inline in updateBarStats, which
// asks it for every trade.
Q_ALWAYS_INLINE bool sameDayAs(const ClusterChart &chart, const ClusterChartItem &bar,
                               const ClusterChartItem &prev)
{
    // A trade's update asks again for the same two bars: answered from the times last asked.
    const ClusterChart::TimeCache &c = chart.timeCache;
    // Compared as well as the pointer, because the session start can change inside the same
    // instrument record.
    const qint32 sessStart = chart.instrument ? chart.instrument->sessStart : 0;
    if (c.dayKnown && c.daySym == chart.instrument && c.daySessStart == sessStart
        && c.dayChartType == chart.chartType && c.dayTimeFrame == chart.timeFrame
        && sameTimeBits(c.day[0], bar.openTime) && sameTimeBits(c.day[1], bar.time)
        && sameTimeBits(c.day[2], prev.openTime) && sameTimeBits(c.day[3], prev.time))
        return c.dayAnswer;
    return askDay(chart, bar, prev, sessStart);
}
} // namespace

// There must be a bar before i, so i has to be at least 1; the index is not checked here.
bool ClusterChart::sameDayAsPrevious(qint64 i) const
{
    return sameDayAs(*this, bars.at(i), bars.at(i - 1));
}

// The checked entry point; an index outside the list is ignored. The overload below expects bar to
// be bars[i] itself, since it also reaches the neighbours through i.
void ClusterChart::updateBarStats(qint64 i)
{
    if (i >= 0 && i < bars.size())
        updateBarStats(i, bars[i]);
}

namespace {
// raise(m, magnitude(v)) for a maximum that never falls below zero (the chart's maxima start
// at zero and are only raised).
template<typename T>
Q_ALWAYS_INLINE void raiseMagnitude(T &m, T v)
{
    using U = std::make_unsigned_t<T>;
    // -m <= v <= m exactly when v + m, taken unsigned, is at most 2m: no branch on the sign,
    // which a delta may change at any trade.
    const U um = U(m);
    // With m = 5 the limit is 10. For v = 3 the sum is 8 and for v = -5 it is 0, so neither
    // raises. For v = -6 the unsigned sum wraps to a huge number, and m becomes 6.
    if (U(v) + um > um + um)
        m = saturating::magnitude(v);
}
} // namespace

// May be repeated for the same bar after each trade: the running totals are rebuilt from the bar
// before, not added to themselves. Maxima only grow, so a value that shrinks again leaves the old
// maximum standing. A change to an older bar alters the totals of the bars after it, which then
// need this call too, in ascending order.
void ClusterChart::updateBarStats(qint64 i, ClusterChartItem &bar)
{
    if (bar.label.isEmpty())
        updateBarLabel(i);
    // Each value this function writes is raised from a local as soon as it is known: a store
    // to a maximum might alias the bar, which would have the compiler read it back.
    VertHistMax &m = vertHistMax;
    const qint64 volume = bar.volume;
    const qint32 rangeTicks = bar.rangeTicks;
    qint64 avg;
    // The usual volume fits 32 bits, whose division is the faster one.
    if (rangeTicks <= 0)
        avg = 0;
    else if (volume >= 0 && volume <= qint64(UINT_MAX))
        avg = quint32(volume) / quint32(rangeTicks);
    else
        avg = volume / rangeTicks;
    bar.avgLevelVolume = avg;
    raise(m.volume, volume);
    raise(m.rangeTicks, rangeTicks);
    raise(m.avgLevelVolume, avg);
    const double low = bar.low;
    const double high = bar.high;
    // True for a NaN chart extreme too; a NaN bar price never counts.
    if (!(chartLow <= low) && low == low)
        chartLow = low;
    if (!(chartHigh >= high) && high == high)
        chartHigh = high;

    {
        // Read once for both maxima: the first raise's store could alias them.
        const qint64 posTick = bar.maxPosDeltaTick;
        const qint64 negTick = bar.maxNegDeltaTick;
        const qint64 posAggr = bar.maxPosDeltaAggr;
        const qint64 negAggr = bar.maxNegDeltaAggr;
        raise(m.maxPosDeltaTick, posTick);
        raise(m.maxNegDeltaTick, negTick);
        raise(m.maxPosDeltaAggr, posAggr);
        raise(m.maxNegDeltaAggr, negAggr);
        ClusterMax &c = clusterMax;
        raise(c.deltaTick, qMax(posTick, negTick));
        raise(c.deltaAggr, qMax(posAggr, negAggr));
        raise(c.volume, bar.maxCellVolume);
        raise(c.trades, bar.maxCellTrades);
        raise(c.tickCount, qint32(qMin<qint64>(bar.maxCellTicks, INT_MAX)));
        const qint64 maxTick = bar.maxTick;
        raiseMagnitude(c.maxTick, maxTick);
        raiseMagnitude(m.maxTick, maxTick);
        raise(c.buySellTick, qMax(bar.maxBuyTick, bar.maxSellTick));
        raise(c.buySellAggr, qMax(bar.maxBuyAggr, bar.maxSellAggr));
    }
    raise(m.trades, bar.trades);
    raise(m.tickCount, bar.tickCount);
    raise(m.relativeVolume, bar.relativeVolume);
    raiseMagnitude(m.deltaPercentTick, bar.deltaPercentTick);
    raiseMagnitude(m.deltaPercentAggr, bar.deltaPercentAggr);
    raiseMagnitude(m.maxTrade, bar.maxTrade);
    {
        // Values most charts leave at zero (no hidden trades, TPO letters, reverse volume,
        // second symbol or cash), raised together only when one is set: the maxima never fall
        // below zero, so raising them by zero changes nothing.
        const qint64 hidden = bar.hiddenVolume;
        const qint64 maxHidden = bar.maxHiddenVolume;
        const qint64 cash = bar.cash;
        const qint64 reverseInit = bar.reverseInitVolume;
        const qint32 tpo = bar.maxCellTpo;
        const qint32 chart2 = bar.chart2Delta;
        if ((hidden | maxHidden | cash | reverseInit | qint64(tpo | chart2)) != 0) {
            raise(clusterMax.hiddenVolume, maxHidden);
            raise(clusterMax.tpo, tpo);
            raise(m.cash, cash);
            raise(m.reverseInitVolume, reverseInit);
            raiseMagnitude(m.chart2Delta, chart2);
            qint64 withHidden = volume;
            saturating::add(withHidden, hidden);
            raise(m.volumeWithHidden, withHidden);
        } else {
            raise(m.volumeWithHidden, volume);
        }
    }
    const qint64 oi = bar.openInterest;
    if (oi >= 0) {
        raiseMagnitude(m.oiChange, bar.oiChange);
        raise(m.oiMax, oi);
        if (oi < m.oiMin || m.oiMin == 0)
            m.oiMin = oi;
    }

    {
        const qint64 deltaTick = bar.deltaTick;
        const qint64 deltaAggr = bar.deltaAggr;
        raiseMagnitude(m.deltaTick, deltaTick);
        raiseMagnitude(m.deltaAggr, deltaAggr);
        qint64 dayTick = deltaTick;
        qint64 allTick = deltaTick;
        qint64 dayAggr = deltaAggr;
        qint64 allAggr = deltaAggr;
        // The first bar, or a chart without an instrument, starts its totals from its own delta.
        // Otherwise, with a delta of -5 after totals of 30 for the day and 100 overall, the same
        // day gives 25 and 95, while a new day gives -5 and 95.
        if (i > 0 && instrument) {
            const ClusterChartItem &prev = bars.at(i - 1);
            saturating::add(allTick, prev.allCumDeltaTick);
            saturating::add(allAggr, prev.allCumDeltaAggr);
            if (sameDayAs(*this, bar, prev)) {
                saturating::add(dayTick, prev.dayCumDeltaTick);
                saturating::add(dayAggr, prev.dayCumDeltaAggr);
            }
        }
        bar.dayCumDeltaTick = dayTick;
        bar.allCumDeltaTick = allTick;
        bar.dayCumDeltaAggr = dayAggr;
        bar.allCumDeltaAggr = allAggr;
        raiseMagnitude(m.dayCumDeltaTick, dayTick);
        raiseMagnitude(m.dayCumDeltaAggr, dayAggr);
        raiseMagnitude(m.allCumDeltaTick, allTick);
        raiseMagnitude(m.allCumDeltaAggr, allAggr);
    }

    // The price step first: the cheapest test, and the one that turns the wave off.
    qint64 weisVolume = bar.weisVolume;
    // The self-comparisons turn away NaN prices. A bar that fails the test keeps the wave volume
    // it had.
    if (priceStep != 0 && instrument && volume > 0 && high == high && low == low) {
        if (i == 0) {
            weisVolume = volume;
        } else {
            qint64 j = i - 1;
            // Empty bars have no close to compare with, so the wave continues from the nearest
            // earlier bar that has one.
            while (j >= 0 && std::isnan(bars.at(j).close))
                --j;
            if (j >= 0) {
                const ClusterChartItem &pj = bars.at(j);
                const double u = bar.close;
                const double v = pj.close;
                const bool equal = priceEqual(u, v);
                const qint32 direction = equal ? 0 : u > v ? 1 : -1;
                // Selects rather than branches: the close's direction is a coin toss.
                const bool keep = equal | (direction == pj.closeDirection);
                // The candidate is the direction the wave would take, and it becomes the wave's
                // direction only if the close moved by a step. After a rising wave of volume 500,
                // a close one step lower with volume 50 gives direction -1, which differs from the
                // last close direction, so candidate and wave direction become -1 and the wave
                // restarts at 50. An unchanged close keeps the candidate and the wave, and the
                // volume would become 550.
                const qint32 candidate = keep ? pj.weisCandidate : direction;
                // A whole step or more is a move without the division; none is none.
                const double span = std::fabs(u - v);
                const bool moved = span != 0
                        && ((priceStep > 0 && span >= priceStep)
                            || fuzzyRoundWide(span / priceStep) > 0);
                const qint32 weisDirection = moved ? candidate : pj.weisDirection;
                const bool carried = weisDirection == pj.weisDirection;
                weisVolume = carried ? pj.weisVolume : 0;
                saturating::add(weisVolume, volume);
                bar.closeDirection = direction;
                bar.weisCandidate = candidate;
                bar.weisDirection = weisDirection;
            }
        }
        bar.weisVolume = weisVolume;
    }
    raise(m.weisVolume, weisVolume);

    // Study results stored for this bar are dropped here, so they have to be computed after this
    // call, not before it. The moving averages are touched only while that study is on.
    bar.supertrendUpper = bar.supertrendLower = bar.supertrendAtr = ClusterChartItem::NaN;
    if (movingAverageOn) {
        for (double &ma : bar.movingAverages)
            ma = ClusterChartItem::NaN;
    }
    if (chart2Active && i < secondBars.size())
        updateChart2Delta(i);
}

// Empties the list but may leave its capacity for the next ticks to reuse; squeezeTicks is the
// variant that also gives the memory back.
void ClusterChart::clearTicks()
{
    ticks.clear();
}

void ClusterChart::squeezeTicks()
{
    ticks.clear();
    ticks.squeeze();
}

// Keeps the profiles sorted by start and returns the index for this one. A new profile covers
// barIndex alone; one that exists is returned with its bar span unchanged, so extending lastBar is
// left to the caller. An insertion shifts the profiles after it.
qint64 ClusterChart::findOrAddPeriodProfile(const QDateTime &start, qint64 barIndex)
{
    PeriodProfile p;
    p.start = start;
    p.firstBar = p.lastBar = barIndex;
    if (periodProfiles.isEmpty() || periodProfiles.constLast().start < start) {
        periodProfiles.append(p);
        return periodProfiles.size() - 1;
    }
    if (periodProfiles.constLast().start == start)
        return periodProfiles.size() - 1;
    qint64 first = 0;
    qint64 n = periodProfiles.size();
    while (n > 0) {
        const qint64 step = n / 2;
        if (periodProfiles.at(first + step).start < start) {
            first += step + 1;
            n -= step + 1;
        } else {
            n = step;
        }
    }
    // The last profile starts later than start here, so first is a valid index.
    if (periodProfiles.at(first).start == start)
        return first;
    periodProfiles.insert(first, p);
    return first;
}

// True for sell beside buy in either order, but not for the same side twice.
bool ClusterChart::isBuySellDoubleCluster() const
{
    auto side = [](qint32 t) { return t == kCctSell || t == kCctBuy; };
    return chartKind == kCkDoubleCluster && clusterType1 != clusterType2 && side(clusterType1)
            && side(clusterType2);
}

// Sell and buy side by side count as a use of delta, although neither does alone. On charts other
// than double clusters the second type is ignored, whatever it was last set to.
bool ClusterChart::clusterUsesDelta() const
{
    auto delta = [](qint32 t) { return t == kCctDelta || t == kCctDeltaPers; };
    if (chartKind != kCkDoubleCluster)
        return delta(clusterType1);
    return isBuySellDoubleCluster() || delta(clusterType1) || delta(clusterType2);
}

// Another derived flag: run this after a change of the combo setting, chart type, time frame or
// chart kind. Both limits are included, so frames of 60 and 3600 seconds qualify.
void ClusterChart::updateComboFlag()
{
    comboActive = comboChart && chartType == kTimeFrame && timeFrame >= 60 && timeFrame <= 3600
            && (chartKind == kCkBar || chartKind == kCkLine);
}

// The maxima come from the caller, so the same choice works for the whole chart and for a part of
// it. An unknown type gives 0, which a caller must not divide by.
qint64 ClusterChart::clusterMaxValue(qint32 clusterType, const ClusterMax &m) const
{
    const bool tick = deltaType == kDtTickDirect;
    switch (clusterType) {
    case kCctVol:
        return m.volume;
    case kCctDelta:
        return tick ? m.deltaTick : m.deltaAggr;
    // Percentages have a fixed full scale, so nothing is read from m.
    case kCctDeltaPers:
        return 100;
    case kCctSell:
    case kCctBuy:
        return tick ? m.buySellTick : m.buySellAggr;
    case kCctTrades:
        return m.trades;
    case kCctMaxTick:
        return m.maxTick;
    case kCctTickNum:
        return m.tickCount;
    case kCctClassic:
        return m.tpo;
    default:
        return 0;
    }
}

void ClusterChart::updateChart2Delta(qint64 i)
{
    if (i < 0 || i >= bars.size() || i >= secondBars.size())
        return;
    ClusterChartItem &bar = bars[i];
    const SecondBar &sb = secondBars.at(i);
    // Without both prices or a reference there is nothing to compare, so the bar repeats the value
    // before it and the series has no drop to zero. That value must be up to date, hence the
    // ascending order of calls.
    if (std::isnan(bar.high) || std::isnan(sb.high) || std::isnan(refPrice)) {
        if (i > 0)
            bar.chart2Delta = bars.at(i - 1).chart2Delta;
        return;
    }
    // Compares the middles of both bars on the main scale, in price steps. If the second symbol's
    // middle converts to 101.5 and the main bar runs from 100 to 102 with a step of 0.25, the
    // result is (101.5 - 101) / 0.25 = 2.
    const double g = fromSecondScale((sb.high + sb.low) / 2);
    const qint64 d = fuzzyRoundWide((g - (bar.high + bar.low) / 2) / priceStep);
    // Bounded before the cast, because a tiny step can give a quotient beyond 32 bits.
    bar.chart2Delta = qint32(qBound(qint64(INT_MIN), d, qint64(INT_MAX)));
    raise(vertHistMax.chart2Delta, qint32(qMin<qint64>(saturating::magnitude(d), INT_MAX)));
}

namespace {
// Shared by both kinds of tick item, so it reads only fields that both have. The tick count and
// largest tick exist only for line ticks and are raised by updateLineTickLabel.
template<typename Item>
void raiseItemMaxima(const Item &it, VertHistMax &m)
{
    raise(m.volume, it.volume);
    qint64 withHidden = it.volume;
    saturating::add(withHidden, it.hiddenVolume);
    raise(m.volumeWithHidden, withHidden);
    raise(m.deltaTick, saturating::magnitude(it.deltaTick));
    raise(m.deltaAggr, saturating::magnitude(it.deltaAggr));
    raise(m.trades, it.trades);
    raise(m.maxTrade, saturating::magnitude(it.maxTrade));
    if (it.openInterest >= 0) {
        raise(m.oiChange, saturating::magnitude(it.oiChange));
        raise(m.oiMax, it.openInterest);
        if (it.openInterest < m.oiMin || m.oiMin == 0)
            m.oiMin = it.openInterest;
    }
    raise(m.dayCumDeltaTick, saturating::magnitude(it.dayCumDeltaTick));
    raise(m.dayCumDeltaAggr, saturating::magnitude(it.dayCumDeltaAggr));
    raise(m.allCumDeltaTick, saturating::magnitude(it.allCumDeltaTick));
    raise(m.allCumDeltaAggr, saturating::magnitude(it.allCumDeltaAggr));
}

// Sets the totals afresh from the item's own delta before adding those of the item before it, so a
// repeated call does not count a delta twice. prev is null for the first item. The overall total
// runs on across days, while the day total restarts when the session day differs.
template<typename Item>
void cumulate(Item &it, const Item *prev, const SymbolInfoItem *sym)
{
    it.dayCumDeltaTick = it.allCumDeltaTick = it.deltaTick;
    it.dayCumDeltaAggr = it.allCumDeltaAggr = it.deltaAggr;
    if (!prev || !sym)
        return;
    saturating::add(it.allCumDeltaTick, prev->allCumDeltaTick);
    saturating::add(it.allCumDeltaAggr, prev->allCumDeltaAggr);
    if (TnData::sessionDay(it.time, sym) == TnData::sessionDay(prev->time, sym)) {
        saturating::add(it.dayCumDeltaTick, prev->dayCumDeltaTick);
        saturating::add(it.dayCumDeltaAggr, prev->dayCumDeltaAggr);
    }
}

// A NaN price is ignored and a NaN extreme gives way to the first real price. Plain comparisons
// would not do, since any ordering against NaN is false.
void raiseHighLow(double lo, double hi, double &chartLow, double &chartHigh)
{
    if (!std::isnan(lo) && (std::isnan(chartLow) || lo < chartLow))
        chartLow = lo;
    if (!std::isnan(hi) && (std::isnan(chartHigh) || hi > chartHigh))
        chartHigh = hi;
}

// Heikin-Ashi values of entry i from its prices and the entry before it.
void secondHeikinAshi(QList<SecondBar> &list, qint64 i)
{
    SecondBar &e = list[i];
    e.haClose = (e.high + e.low + e.open + e.close) / 4;
    // The open is the middle of the previous entry's synthetic body; the first entry, or one after
    // an entry without values, starts from its real open. With a previous open of 9 and close of
    // 10 the new open is 9.5. An entry with open 10, high 14, low 8 and close 12 closes at 44 / 4
    // = 11.
    if (i > 0 && !std::isnan(list.at(i - 1).haOpen))
        e.haOpen = (list.at(i - 1).haOpen + list.at(i - 1).haClose) / 2;
    else
        e.haOpen = e.open;
    e.haHigh = qMax(e.high, qMax(e.haOpen, e.haClose));
    e.haLow = qMin(e.low, qMin(e.haOpen, e.haClose));
}
} // namespace

// Does more than its label: it also refreshes the running totals and raises the chart's maxima and
// extremes. It therefore has to run again when the tick's values change, though the label text is
// made only once.
void ClusterChart::updateTickLabel(qint64 i)
{
    if (i < 0 || i >= ticks.size())
        return;
    Tick1secItem &t = ticks[i];
    if (t.label.isEmpty())
        t.label = t.time.toString(QStringLiteral("hh:mm:ss"));
    raise(clusterMax.volume, t.volume);
    raise(clusterMax.hiddenVolume, t.hiddenVolume);
    raiseHighLow(t.price, t.price, chartLow, chartHigh);
    cumulate(t, i > 0 ? &ticks.at(i - 1) : nullptr, instrument);
    raiseItemMaxima(t, vertHistMax);
}

// The line-tick counterpart of updateTickLabel. An item here spans a low and a high, and both go
// into the chart extremes.
void ClusterChart::updateLineTickLabel(qint64 i)
{
    if (i < 0 || i >= lineTicks.size())
        return;
    LineTickItem &t = lineTicks[i];
    if (t.label.isEmpty())
        t.label = t.time.toString(QStringLiteral("hh:mm:ss"));
    raise(clusterMax.volume, t.volume);
    raise(clusterMax.hiddenVolume, t.hiddenVolume);
    raiseHighLow(t.low, t.high, chartLow, chartHigh);
    cumulate(t, i > 0 ? &lineTicks.at(i - 1) : nullptr, instrument);
    raiseItemMaxima(t, vertHistMax);
    raise(vertHistMax.tickCount, t.tickCount);
    raise(vertHistMax.maxTick, saturating::magnitude(t.maxTick));
}

void ClusterChart::addSecondSymbolTrade(const TradeInfo &trade)
{
    Tick1secItem t;
    // Cuts the trade's time to whole seconds in UTC, the same form in which loadClassicBars builds
    // its times, so both lead to the same bars.
    t.time = QDateTime::fromSecsSinceEpoch(trade.time.toSecsSinceEpoch(), Qt::UTC);
    t.price = trade.price;
    t.volume = trade.volume;
    t.deltaTick = trade.volume * trade.tickSide;
    t.deltaAggr = trade.volume * trade.aggressorSide;
    addSecondSymbolTick(t);
}

void ClusterChart::addSecondSymbolTick(const Tick1secItem &tick)
{
    // The shift is given in minutes: 90 moves the tick by 5400 seconds. It is widened first so
    // that the product can't overflow 32 bits.
    const QDateTime t = tick.time.addSecs(qint64(chart2TimeShift) * 60);
    // The main instrument sets the bar limits for both symbols, so their data share an index. If
    // the main symbol has no bar at this time yet, one is opened without prices from this tick.
    const qint64 i = findOrAddBar(TnData::barBeginTime(t, timeFrame, instrument));
    if (i < 0)
        return;
    updateBarLabel(i);
    if (secondBars.size() <= i)
        resizeSecondBars(secondBars, i + 1);
    // Taken only after the resize, which may move the entries and leave an earlier reference
    // dangling.
    SecondBar &e = secondBars[i];
    e.volume += tick.volume;
    e.deltaTick += tick.deltaTick;
    e.deltaAggr += tick.deltaAggr;
    const double p = roundToTick(tick.price, priceStep2);
    // The first price of the entry becomes its open, and each later one replaces the close, so
    // ticks of a bar are expected in time order.
    if (std::isnan(e.open))
        e.open = p;
    e.close = p;
    if (std::isnan(e.high) || p > e.high)
        e.high = p;
    if (std::isnan(e.low) || p < e.low)
        e.low = p;
    secondHeikinAshi(secondBars, i);
    const double lo = e.low;
    const double hi = e.high;
    updateChart2Delta(i);
    raiseHighLow(lo, hi, secondLow, secondHigh);
}

namespace {
// A decimal text; a missing key or unreadable text is no price.
double readPrice(const QJsonObject &o, QLatin1String key)
{
    bool ok = false;
    const double d = o.value(key).toString().toDouble(&ok);
    return ok ? d : ClusterChartItem::NaN;
}

// Unlike a price, a count that is missing or unreadable becomes 0, so adding it leaves the stored
// sum unchanged.
qint64 readCount(const QJsonObject &o, QLatin1String key)
{
    return o.value(key).toString(QStringLiteral("0")).toLongLong(nullptr, 10);
}

} // namespace

// Merges one reply into the second-symbol entries. Volumes and deltas are added to what is stored,
// so loading the same reply twice without a reset counts them twice. Text that is not an array
// leaves everything as it was.
void ClusterChart::loadClassicBars(const QString &text, const QDate &day)
{
    QJsonArray arr;
    if (!TnUtils::JsonToArray(text.toUtf8(), &arr)) {
        qCWarning(lcChartDoc) << "second-symbol bars: the reply is not a JSON array, ignored";
        return;
    }
    bool found = false;
    int kind = 0;
    const double coeff = TodayChart::getSplitCoeff(day, instrument2, found, kind);
    // The coefficient divides the volumes, so zero, negative, infinite or NaN values must not get
    // through; written this way round, the test turns NaN away too. The bars are then loaded
    // unadjusted.
    if (found && !(coeff > 0 && std::isfinite(coeff))) {
        qCWarning(lcChartDoc) << "second-symbol bars: split coefficient" << coeff
                              << "not applied";
        found = false;
    }
    qint64 skipped = 0;
    for (const QJsonValue &value : std::as_const(arr)) {
        const QJsonObject o = value.toObject();
        bool ok = false;
        const qint64 m = o.value(QLatin1String("m")).toString().toLongLong(&ok, 10);
        // Without a time the bar would land in 1970 and open a main bar there.
        if (!ok) {
            ++skipped;
            continue;
        }
        QDateTime t = QDateTime::fromSecsSinceEpoch(m, Qt::UTC)
                              .addSecs(qint64(chart2TimeShift) * 60);
        // At 60 seconds each element's time is used as its bar time. At other frames it is moved
        // to the start of the bar that holds it, so several elements can merge into one entry.
        if (timeFrame != 60)
            t = TnData::barBeginTime(t, timeFrame, instrument);
        const qint64 i = findOrAddBar(t);
        if (i < 0)
            continue;
        updateBarLabel(i);
        if (secondBars.size() <= i)
            resizeSecondBars(secondBars, i + 1);

        // Open, close, high, low: the structured binding further down unpacks the array in this
        // order, so the two have to change together.
        double prices[4] = {readPrice(o, QLatin1String("po")), readPrice(o, QLatin1String("pc")),
                            readPrice(o, QLatin1String("ph")), readPrice(o, QLatin1String("pl"))};
        qint64 volume = readCount(o, QLatin1String("sv"));
        qint64 deltaTick = readCount(o, QLatin1String("dtd"));
        qint64 deltaAggr = o.value(QLatin1String("d")).toString().toLongLong(nullptr, 10);
        // With a coefficient of 0.5 a volume of 1000 becomes 2000, and if kind is 1 a price of 200
        // becomes 100. For other kinds the prices stay as read. The casts cut fractions off toward
        // zero.
        if (found) {
            if (kind == 1) {
                for (double &p : prices)
                    p *= coeff;
            }
            volume = qint64(double(volume) / coeff);
            deltaTick = qint64(double(deltaTick) / coeff);
            deltaAggr = qint64(double(deltaAggr) / coeff);
        }
        // Rounded after the split adjustment, since a multiplied price may no longer lie on a
        // step.
        for (double &p : prices)
            p = roundToTick(p, priceStep2);
        const auto [open, close, high, low] = prices;

        SecondBar &e = secondBars[i];
        e.volume += volume;
        e.deltaTick += deltaTick;
        e.deltaAggr += deltaAggr;
        // A missing price never replaces a stored one.
        if (!std::isnan(high) && (std::isnan(e.high) || high > e.high))
            e.high = high;
        if (!std::isnan(low) && (std::isnan(e.low) || low < e.low))
            e.low = low;
        // The first element with an open sets it and the last with a close wins, so elements that
        // merge into one entry are expected in time order.
        if (std::isnan(e.open))
            e.open = open;
        if (!std::isnan(close))
            e.close = close;
        secondHeikinAshi(secondBars, i);
        updateChart2Delta(i);
        const SecondBar &done = secondBars.at(i);
        raiseHighLow(done.low, done.high, secondLow, secondHigh);
    }
    if (skipped > 0)
        qCWarning(lcChartDoc) << "second-symbol bars:" << skipped
                              << "elements without a readable time skipped";
}

void ClusterChart::resizeSecondBars(QList<SecondBar> &list, qint64 n)
{
    list.resize(qMax<qint64>(0, n));
}

// Gives the range of the second series converted to the main scale, for the given indexes with
// both ends included. Indexes outside the list are clipped, and entries without prices are passed
// over. Both limits stay NaN when there is nothing to draw, so the caller has to test for that.
QCPRange ClusterChart::secondBarsRange(qint64 first, qint64 last) const
{
    QCPRange out(ClusterChartItem::NaN, ClusterChartItem::NaN);
    // The painter draws the second series on bars and lines only.
    if (!chart2Active || std::isnan(refPrice) || std::isnan(refPrice2) || !(priceStep2 > 0)
        || !(priceStep > 0) || (chartKind != 0 && chartKind != 4))
        return out;
    for (qint64 i = qMax<qint64>(first, 0); i <= last && i < secondBars.size(); ++i) {
        const SecondBar &e = secondBars.at(i);
        if (std::isnan(e.high) || std::isnan(e.low))
            continue;
        const double high = fromSecondScale(e.high);
        const double low = fromSecondScale(e.low);
        out.lower = std::isnan(out.lower) ? low : qMin(out.lower, low);
        out.upper = std::isnan(out.upper) ? high : qMax(out.upper, high);
    }
    return out;
}

void ClusterChart::alignSecondSymbol()
{
    // Pads the list so that every bar index is valid in it; the loop below reads both lists with
    // the same index.
    if (secondBars.size() < bars.size())
        resizeSecondBars(secondBars, bars.size());
    double open1 = NaN;
    double open2 = NaN;
    // Stops at the first bar by which both symbols have had an open, and pairs the latest opens
    // known there. If the main symbol opens at 100 in bar 0 and 101 in bar 1, and the second first
    // opens at 50 in bar 1, the references are 101 and 50. If the two never meet, the earlier
    // references stay.
    for (qint64 i = 0; i < bars.size(); ++i) {
        if (!std::isnan(bars.at(i).open))
            open1 = bars.at(i).open;
        if (!std::isnan(secondBars.at(i).open))
            open2 = secondBars.at(i).open;
        if (!std::isnan(open1) && !std::isnan(open2)) {
            refPrice = open1;
            refPrice2 = open2;
            break;
        }
    }
    // The stored differences were measured against the old references, so all are redone, oldest
    // first because a bar without prices copies the one before it.
    if (!std::isnan(refPrice)) {
        for (qint64 i = 0; i < bars.size(); ++i)
            updateChart2Delta(i);
    }
}

// Fills the row's value for one item. False means the item has no such value and nothing should be
// shown, while true with 0 is a real zero. bar is null on tick charts and lineTick is null except
// for line ticks; item must not be null.
bool ClusterChart::vertHistValue(VertHistItem &row, const ChartDataItem *item,
                                 const LineTickItem *lineTick, const ClusterChartItem *bar) const
{
    row.value = 0;
    row.hiddenValue = 0;
    const bool tick = deltaType == kDtTickDirect;
    switch (row.hType) {
    case VertHistTypes::VtVol:
        row.value = item->volume;
        if (hiddenTicks && !row.isLine)
            row.hiddenValue = item->hiddenVolume;
        break;
    case VertHistTypes::VtDelta:
        row.value = tick ? item->deltaTick : item->deltaAggr;
        break;
    case VertHistTypes::VtDeltaPers:
        row.value = bar ? (tick ? bar->deltaPercentTick : bar->deltaPercentAggr) : 0;
        break;
    case VertHistTypes::VtTrades:
        row.value = item->trades;
        break;
    case VertHistTypes::VtMaxTrade:
        row.value = item->maxTrade;
        break;
    case VertHistTypes::VtMaxTick:
        row.value = bar ? bar->maxTick : lineTick ? lineTick->maxTick : 0;
        break;
    case VertHistTypes::VtTickNum:
        row.value = bar ? bar->tickCount : lineTick ? lineTick->tickCount : 0;
        break;
    case VertHistTypes::VtDayCumDelta:
        row.value = tick ? item->dayCumDeltaTick : item->dayCumDeltaAggr;
        break;
    case VertHistTypes::VtAllCumDelta:
        row.value = tick ? item->allCumDeltaTick : item->allCumDeltaAggr;
        break;
    case VertHistTypes::TnAvgVol:
        row.value = bar ? bar->avgLevelVolume : 0;
        break;
    case VertHistTypes::TnWeisWave:
        // The direction gives the sign: a falling wave of volume 300 is -300, and a wave without a
        // direction yet is 0.
        row.value = bar ? bar->weisDirection * bar->weisVolume : 0;
        break;
    case VertHistTypes::TnOIDelta:
        if (item->openInterest == -1)
            return false;
        row.value = item->oiChange;
        break;
    case VertHistTypes::TnRevInitVol:
        row.value = bar ? bar->reverseInitVolume : 0;
        break;
    case VertHistTypes::TnCash:
        row.value = bar ? bar->cash : 0;
        break;
    case VertHistTypes::TnClusterSize:
        row.value = bar ? bar->rangeTicks : 0;
        break;
    case VertHistTypes::TnChart2Delta:
        row.value = bar ? bar->chart2Delta : 0;
        break;
    case VertHistTypes::TnRelativeVolume:
        if (bar && bar->relativeVolume == -1)
            return false;
        row.value = bar ? bar->relativeVolume : 0;
        break;
    case VertHistTypes::VtMaxDelta:
        if (bar) {
            const qint64 pos = tick ? bar->maxPosDeltaTick : bar->maxPosDeltaAggr;
            // If the bar has no positive delta, its highest one is the negative delta nearest to
            // zero. A positive maximum of 40 gives 40; without one, a smallest negative size of 3
            // gives -3.
            row.value = pos > 0 ? pos : -(tick ? bar->minNegDeltaTick : bar->minNegDeltaAggr);
        }
        break;
    case VertHistTypes::VtMinDelta:
        if (bar) {
            const qint64 neg = tick ? bar->maxNegDeltaTick : bar->maxNegDeltaAggr;
            // The mirror case: a negative maximum of 25 gives -25, and a bar without negative
            // deltas gives its smallest positive one.
            row.value = neg > 0 ? -neg : (tick ? bar->minPosDeltaTick : bar->minPosDeltaAggr);
        }
        break;
    case VertHistTypes::VtOI:
        if (item->openInterest == -1)
            return false;
        row.value = item->openInterest;
        break;
    default:
        break;
    }
    return true;
}

// Appends one text per active row that has a value, in row order, and does not clear the list. The
// rows serve as scratch space: each keeps the value of the item asked for last.
void ClusterChart::itemText(qint64 i, QList<ItemText> &out)
{
    if (i < 0 || i >= count() || !instrument)
        return;
    ChartDataItem *it = item(i);
    const bool barChart = chartType != kTickChart;
    const ClusterChartItem *bar = barChart ? &bars.at(i) : nullptr;
    const LineTickItem *lineTick = !barChart && lineTime ? &lineTicks.at(i) : nullptr;
    for (VertHistItem &row : vhist2.rows) {
        if (!row.active || !vertHistValue(row, it, lineTick, bar))
            continue;
        ItemText t;
        switch (row.hType) {
        case VertHistTypes::VtDeltaPers:
        case VertHistTypes::VtTrades:
        case VertHistTypes::VtTickNum:
        case VertHistTypes::TnCash:
        case VertHistTypes::TnChart2Delta:
            t.text = TnData::volumeToShortStrStatic(row.value);
            break;
        case VertHistTypes::VtOI:
            t.text = TnData::intToStr(row.value);
            break;
        default:
            t.text = TnData::volumeToStrStatic(row.value, instrument);
            if (row.hType == VertHistTypes::VtVol && hiddenTicks && row.hiddenValue > 0)
                t.text += QStringLiteral(" HT ")
                        + TnData::volumeToStrStatic(row.hiddenValue, instrument);
            break;
        }
        if (!row.twoColour) {
            t.color = row.color;
        } else {
            qint64 sign = row.value;
            // Open interest is a level rather than a change, so its own sign can't choose between
            // the colours and an oiChange decides instead. The first item uses 0, which selects
            // the buy colour.
            if (row.hType == VertHistTypes::VtOI)
                sign = i > 0 ? item(i - 1)->oiChange : 0;
            t.color = sign >= 0 ? row.colorBuy : row.colorSell;
        }
        out.append(t);
    }
}

void ClusterChart::priceText(double price, QList<ItemText> &out, QList<ItemText> &comboOut)
{
    const int level = hhist.findLevel(price);
    if (level < 0)
        return;
    const HorzHistLevel &lv = hhist.levels.at(level);
    // A row's position is also its slot in the level's values, so rows past the last slot have no
    // value to read.
    for (int n = 0; n < hhist.rows.size() && n < HorzHistList::Slots; ++n) {
        const HorzHistItem &row = hhist.rows.at(n);
        if (!row.active || !row.loaded || row.vType == HorzHistTypes::TnClassic
            || (row.vType == HorzHistTypes::VtVol && row.mvOnly))
            continue;
        const qint64 v = lv.values[n];
        // This type can give two texts for one level, the slot's value in the buy colour and the
        // level's oi in the sell colour. Each appears only when it is above zero.
        if (row.vType == HorzHistTypes::VtOptOI) {
            if (v > 0)
                out.append({TnData::volumeToStrStatic(v, instrument), row.colorBuy});
            if (lv.oi > 0)
                out.append({TnData::volumeToStrStatic(lv.oi, instrument), row.colorSell});
            continue;
        }
        if (v == 0)
            continue;
        const bool shortText = row.vType == HorzHistTypes::VtTrades
                || row.vType == HorzHistTypes::VtTickNum;
        const QString text = shortText ? TnData::volumeToShortStrStatic(v)
                                       : TnData::volumeToStrStatic(v, instrument);
        QColor color = row.color;
        if (row.vType == HorzHistTypes::VtDelta)
            color = v > 0 ? row.colorBuy : row.colorSell;
        out.append({text, color});
    }
    if (!comboActive)
        return;
    for (const ComboBarItem &row : std::as_const(comboList.rows)) {
        if (row.state == 0)
            continue;
        // Combo values go into a list of their own, so a caller can place them apart from the
        // histogram texts; zero or negative values add no text.
        const qint64 v = priceLevelValue(row, price);
        if (v > 0)
            comboOut.append({TnData::volumeToStrStatic(v, instrument), row.color});
    }
}
