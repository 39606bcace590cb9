/*
 * Models one chart as a list of bars fed from ticks, with two plain structs that carry maxima over
 * those bars. Incoming trades pass through the pending tick and are folded into a bar picked by
 * index. The accumulate methods read a bar as const and write to a struct handed in by the caller.
 * The maxima structs are reset by assigning a fresh object.
 */
#ifndef CLUSTERCHART_H
#define CLUSTERCHART_H

#include "chart/chartdatacontainer.h"
#include "chart/classicsymsave.h"
#include "chart/clusterchartitem.h"
#include "chart/linetickitem.h"
#include "chart/tick1secitem.h"

#include <QList>
#include <QString>

// A forward declaration is enough here because the class is used only through pointers.
class TnData;

// Cluster maxima over a set of bars.
struct ClusterMax
{
    // The initialisers double as the reset state: clear() assigns a fresh object, so a new field
    // needs an initialiser here but no extra line there.
    qint64 volume = 0;
    qint64 hiddenVolume = 0;
    qint64 deltaTick = 0;
    qint64 deltaAggr = 0;
    qint32 trades = 0;
    qint32 tickCount = 0;
    qint64 maxTick = 0;
    qint64 buySellTick = 0;
    qint64 buySellAggr = 0;
    qint32 tpo = 0;

    void clear() { *this = ClusterMax(); }
};

// Vertical-histogram maxima over a set of items.
struct VertHistMax
{
    qint64 volume = 0;
    qint64 cash = 0;
    qint64 volumeWithHidden = 0;
    qint32 trades = 0;
    qint32 tickCount = 0;
    qint64 maxTick = 0;
    qint64 reverseInitVolume = 0;
    qint64 maxTrade = 0;
    qint64 avgLevelVolume = 0;
    qint32 rangeTicks = 0;
    qint64 oiChange = 0;
    qint64 oiMax = 0;
    qint64 oiMin = 0;
    qint64 deltaTick = 0;
    qint64 deltaAggr = 0;
    qint32 deltaPercentTick = 0;
    qint32 deltaPercentAggr = 0;
    qint64 maxPosDeltaTick = 0;
    qint64 maxNegDeltaTick = 0;
    qint64 maxPosDeltaAggr = 0;
    qint64 maxNegDeltaAggr = 0;
    qint64 dayCumDeltaTick = 0;
    qint64 dayCumDeltaAggr = 0;
    qint64 allCumDeltaTick = 0;
    qint64 allCumDeltaAggr = 0;
    qint64 weisVolume = 0;
    qint32 chart2Delta = 0;
    qint32 relativeVolume = 0;

    void clear() { *this = VertHistMax(); }
};

// The document behind one chart window: its bars, ticks and chart-wide statistics.
// Holds no lock; callers serialise access (load jobs hold the chart window's mutex).
class ClusterChart : public ChartDataContainer
{
public:
    explicit ClusterChart(TnData *hub = nullptr);
    ~ClusterChart();

    qint64 count() const override;
    bool isEmpty() const override;
    ChartDataItem *item(qint64 i) override;
    void reset() override;
    qint64 firstValidIndex() const override;
    qint64 lastValidIndex() const override;

    void initDefaults();

    // Gives an index rather than a pointer, since growing the list can move its elements.
    qint64 findOrAddBar(const QDateTime &time);
    qint64 barIndexForTime(const QDateTime &time) const;
    qint64 lowerBoundBar(const QDateTime &time) const;
    qint32 barSizeValue() const;
    void updateClassicProfileFlag();
    qint32 tpoLetterIndex(qint32 period, const SymbolInfoItem *sym) const;
    void updateBarStats(qint64 i);
    void updateBarLabel(qint64 i);
    void accumulateClusterMax(const ClusterChartItem &bar, ClusterMax &m) const;
    void accumulateVertHistMax(const ClusterChartItem &bar, VertHistMax &m) const;
    void clearTicks();
    void squeezeTicks();

    // On charts other than time-frame ones, a record goes into the last element or into a bar
    // appended after it, so the order must be kept.
    QList<ClusterChartItem> bars;
    QList<Tick1secItem> ticks;
    QList<LineTickItem> lineTicks;
    // The tick that the tick builder is accumulating.
    Tick1secItem pendingTick;
    Tick1secItem lastLineTick;

    bool movingAverageOn = false;
    qint32 rangeValue = 0;
    qint32 tickVolFilter = 0;
    qint32 reverseVolat = 2;
    qint32 reverseModel = 2;
    bool hiddenTicks = false;
    // Seconds per TPO period. A period opening at 14:00 gives 50400 / 3600 = 14; addTpo adds no
    // letter when this is zero or less.
    qint32 classicTf = 3600;
    ClassicSymSave classicSym;
    qint32 clusterType1 = 0;
    qint32 clusterType2 = 1;

    bool classicProfile = false;
    // NaN rather than 0 as the start: an ordered comparison with NaN is false, so the first price
    // needs an isnan test, as in ClusterChartItem::updateHighLow.
    double chartHigh = ClusterChartItem::NaN;
    double chartLow = ClusterChartItem::NaN;
    qint32 sessionStartBar = 0;
    ClusterMax clusterMax;
    VertHistMax vertHistMax;
    QString labelFormat;
    TnData *hub = nullptr;
};

// The bar at i, the list detached for writing.
inline ClusterChartItem *barAt(QList<ClusterChartItem> &list, qint64 i)
{
    // i must lie within the list. The pointer is good only until the list reallocates, so fetch it
    // again after appending.
    return &list[i];
}

#endif // CLUSTERCHART_H
