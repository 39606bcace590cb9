/*
 * Holds a chart's bars and ticks and keeps the maxima, price extremes and running totals derived
 * from them. chartType decides which list count() and item() serve, so an index has meaning only
 * for the current type. Time lookups use binary search and need the bars sorted, an order
 * findOrAddBar keeps. updateBarStats builds on the results of earlier bars, so bars must be
 * processed by rising index, and after a change the later ones again. The maxima only grow until
 * reset() clears them.
 */
#include "chart/clusterchart.h"

#include "symbolinfoitem.h"
#include "tndata.h"

#include <QLocale>

#include <cmath>

namespace {
constexpr qint32 kTimeFrame = 0;
constexpr qint32 kTickChart = 7;
constexpr qint32 kReverseChart = 8;
constexpr qint32 kTfHour = 3600;
constexpr qint32 kTfDay = 86400;
constexpr qint32 kTfSession = 86460;
constexpr qint32 kTfWeek = 604800;
constexpr qint32 kCkSingleCluster = 1;
constexpr qint32 kCkDoubleCluster = 2;
constexpr qint32 kCctClassic = 8;

// Both arguments must have the same type, which is why the tick count is cast below. A NaN value
// compares false and leaves the maximum alone.
template<typename T>
void raise(T &m, T v)
{
    if (v > m)
        m = v;
}
} // namespace

ClusterChart::ClusterChart(TnData *hub)
    : hub(hub)
{
    initDefaults();
    classicSym.setDefaults();
}

ClusterChart::~ClusterChart() = default;

// Sets settings only; the loaded data is cleared by reset().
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
}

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

// The index is not checked and must lie below count(). The pointer leads into the list itself, so
// adding or clearing entries can invalidate it.
ChartDataItem *ClusterChart::item(qint64 i)
{
    if (chartType == kTickChart)
        return lineTime ? static_cast<ChartDataItem *>(&lineTicks[i]) : &ticks[i];
    return &bars[i];
}

// Drops the data but leaves type, time frame and the other settings as they are.
void ClusterChart::reset()
{
    ChartDataContainer::reset();
    bars.clear();
    clearTicks();
    lineTicks.clear();
    pendingTick = Tick1secItem();
    lastLineTick = Tick1secItem();
    chartHigh = chartLow = ClusterChartItem::NaN;
    clusterMax.clear();
    vertHistMax.clear();
    sessionStartBar = -1;
    // The format is cached, so a new chart type or time frame shows in the labels only once this
    // is emptied.
    labelFormat.clear();
}

// 0 is also the answer when no bar with a high is found, so callers can't take it as proof that
// bar 0 has prices.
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

// Gives -1 for an empty chart, and the last index when no bar has a high.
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

// Finds the first bar not earlier than the time, or -1 if there is none. With bars at 10:00, 10:05
// and 10:10, the time 10:03 gives 1 and 10:11 gives -1.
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

qint64 ClusterChart::findOrAddBar(const QDateTime &time)
{
    ClusterChartItem bar;
    bar.time = time;
    bar.preciseTime = time;
    // Data mostly arriving in time order takes this path and needs no search.
    if (bars.isEmpty() || bars.constLast().time < time) {
        bars.append(bar);
        return bars.size() - 1;
    }
    if (bars.constLast().time == time)
        return bars.size() - 1;
    // Cannot be -1 here, because the last bar is known to be later than the time.
    const qint64 i = lowerBoundBar(time);
    if (bars.at(i).time == time)
        return i;
    // Inserting shifts the later bars up by one, so indexes kept from before no longer fit them.
    bars.insert(i, bar);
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

// The flag is a stored result and has to be refreshed after any setting it reads has changed.
void ClusterChart::updateClassicProfileFlag()
{
    classicProfile = chartType == kTimeFrame
            && (timeFrame == kTfWeek || timeFrame == kTfSession)
            && ((chartKind == kCkSingleCluster && clusterType1 == kCctClassic)
                || (chartKind == kCkDoubleCluster && clusterType2 == kCctClassic));
}

// Adds the instrument's shift to the period and wraps a negative sum once round the 48 letters. At
// the hour setting a shift of -10 is halved to -5, so period 3 gives -2, then 46, the letter "U".
// Anything still outside the list falls back to 0.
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

void ClusterChart::updateBarLabel(qint64 i)
{
    ClusterChartItem &bar = bars[i];
    // A label is built once per bar and then kept.
    if (!bar.label.isEmpty())
        return;
    if (labelFormat.isEmpty()) {
        if (chartType != kTimeFrame) {
            labelFormat = QStringLiteral("hh:mm");
        } else if (timeFrame >= kTfDay) {
            QString f = QLocale::system().dateFormat(QLocale::ShortFormat);
            // Longer forms go first: removing ".yy" from "dd.MM.yyyy" before ".yyyy" would leave
            // "dd.MMyy".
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

void ClusterChart::accumulateClusterMax(const ClusterChartItem &bar, ClusterMax &m) const
{
    raise(m.volume, bar.maxCellVolume);
    raise(m.hiddenVolume, bar.maxHiddenVolume);
    raise(m.deltaTick, qMax(bar.maxPosDeltaTick, bar.maxNegDeltaTick));
    raise(m.deltaAggr, qMax(bar.maxPosDeltaAggr, bar.maxNegDeltaAggr));
    raise(m.trades, bar.maxCellTrades);
    // The bar's count is wider than 32 bits, so it is capped rather than wrapped.
    raise(m.tickCount, qint32(qMin<qint64>(bar.maxCellTicks, INT_MAX)));
    raise(m.maxTick, qAbs(bar.maxTick));
    raise(m.buySellTick, qMax(bar.maxBuyTick, bar.maxSellTick));
    raise(m.buySellAggr, qMax(bar.maxBuyAggr, bar.maxSellAggr));
    raise(m.tpo, bar.maxCellTpo);
}

void ClusterChart::accumulateVertHistMax(const ClusterChartItem &bar, VertHistMax &m) const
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
    // Signed values count by magnitude, so -500 outranks 300 and one scale serves both directions.
    raise(m.deltaTick, qAbs(bar.deltaTick));
    raise(m.deltaAggr, qAbs(bar.deltaAggr));
    raise(m.deltaPercentTick, qAbs(bar.deltaPercentTick));
    raise(m.deltaPercentAggr, qAbs(bar.deltaPercentAggr));
    raise(m.maxTrade, qAbs(bar.maxTrade));
    raise(m.maxTick, qAbs(bar.maxTick));
    raise(m.chart2Delta, qAbs(bar.chart2Delta));
    raise(m.dayCumDeltaTick, qAbs(bar.dayCumDeltaTick));
    raise(m.dayCumDeltaAggr, qAbs(bar.dayCumDeltaAggr));
    raise(m.allCumDeltaTick, qAbs(bar.allCumDeltaTick));
    raise(m.allCumDeltaAggr, qAbs(bar.allCumDeltaAggr));
    raise(m.volumeWithHidden, bar.volume + bar.hiddenVolume);
    // A negative open interest keeps the bar out of these figures. An oiMin of 0 counts as not yet
    // set, so the first value replaces it.
    if (bar.openInterest >= 0) {
        raise(m.oiChange, qAbs(bar.oiChange));
        raise(m.oiMax, bar.openInterest);
        if (bar.openInterest < m.oiMin || m.oiMin == 0)
            m.oiMin = bar.openInterest;
    }
}

void ClusterChart::updateBarStats(qint64 i)
{
    if (i < 0 || i >= bars.size())
        return;
    updateBarLabel(i);
    ClusterChartItem &bar = bars[i];
    bar.avgLevelVolume = bar.rangeTicks > 0 ? bar.volume / bar.rangeTicks : 0;
    if (!std::isnan(bar.low) && (std::isnan(chartLow) || chartLow > bar.low))
        chartLow = bar.low;
    if (!std::isnan(bar.high) && (std::isnan(chartHigh) || chartHigh < bar.high))
        chartHigh = bar.high;
    accumulateClusterMax(bar, clusterMax);

    // Totals are assigned afresh, so repeating the call does not count a bar twice. Deltas 5, -2
    // and 4 give 5, 3 and 7; if the third bar opens a new session day, its day total is 4 while
    // the overall total stays 7.
    bar.dayCumDeltaTick = bar.allCumDeltaTick = bar.deltaTick;
    bar.dayCumDeltaAggr = bar.allCumDeltaAggr = bar.deltaAggr;
    if (i > 0 && instrument) {
        const ClusterChartItem &prev = bars.at(i - 1);
        bar.allCumDeltaTick += prev.allCumDeltaTick;
        bar.allCumDeltaAggr += prev.allCumDeltaAggr;
        if (TnData::sessionDay(bar.time, instrument) == TnData::sessionDay(prev.time, instrument)) {
            bar.dayCumDeltaTick += prev.dayCumDeltaTick;
            bar.dayCumDeltaAggr += prev.dayCumDeltaAggr;
        }
    }

    if (!std::isnan(bar.high) && !std::isnan(bar.low) && bar.volume > 0 && instrument
        && priceStep != 0) {
        if (i == 0) {
            bar.weisVolume = bar.volume;
        } else {
            qint64 j = i - 1;
            // Bars without a close are stepped over, so a gap in the data does not end a wave.
            while (j >= 0 && std::isnan(bars.at(j).close))
                --j;
            if (j >= 0) {
                const ClusterChartItem &pj = bars.at(j);
                const double u = bar.close;
                const double v = pj.close;
                const bool equal = priceEqual(u, v);
                bar.closeDirection = equal ? 0 : u > v ? 1 : -1;
                // The candidate is the direction of the latest close that differed, so equal
                // closes leave it unchanged.
                bar.weisCandidate = (equal || bar.closeDirection == pj.closeDirection)
                        ? pj.weisCandidate
                        : bar.closeDirection;
                const qint64 ticksMoved = fuzzyRoundWide(std::fabs(u - v) / priceStep);
                // The wave turns only when the close moved by at least one rounded tick. Take an
                // up wave of volume 300, step 0.5 and a bar of volume 40: a close from 100 to 99.5
                // starts a down wave at 40, while an unchanged close continues to 340.
                bar.weisDirection = ticksMoved > 0 ? bar.weisCandidate : pj.weisDirection;
                bar.weisVolume = (bar.weisDirection == pj.weisDirection ? pj.weisVolume : 0)
                        + bar.volume;
            }
        }
    }

    // Has to follow the running totals and wave volume above, which feed these maxima.
    accumulateVertHistMax(bar, vertHistMax);
    // Indicator values are wiped here, so they must be computed after this call, not before it.
    bar.supertrendUpper = bar.supertrendLower = bar.supertrendAtr = ClusterChartItem::NaN;
    if (movingAverageOn) {
        for (double &ma : bar.movingAverages)
            ma = ClusterChartItem::NaN;
    }
}

void ClusterChart::clearTicks()
{
    ticks.clear();
}

void ClusterChart::squeezeTicks()
{
    ticks.clear();
    // Gives back the memory that clear() may keep for refilling.
    ticks.squeeze();
}
