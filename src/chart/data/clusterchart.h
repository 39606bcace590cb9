#ifndef CLUSTERCHART_H
#define CLUSTERCHART_H

#include "chart/data/chartdatacontainer.h"
#include "chart/data/chartorder.h"
#include "chart/data/classicsymsave.h"
#include "chart/data/clusterchartitem.h"
#include "chart/data/clusterchartrecords.h"
#include "chart/overlays/gridlist.h"
#include "chart/overlays/horzhistlist.h"
#include "chart/data/linetickitem.h"
#include "chart/data/periodprofile.h"
#include "chart/overlays/tarnexlist.h"
#include "chart/data/tick1secitem.h"
#include "chart/overlays/verthistlist.h"
#include "chart/overlays/vwaplist.h"
#include "models/combobarlistmodel.h"
#include "tradingmodels/dealmodel.h"
#include "limits/limitapplyg.h"
#include "limits/limithighlighttable.h"
#include "tradingmodels/orderitem.h"
#include "trading/orderparam.h"
#include "tradingmodels/ordermodel.h"
#include "records/tnbasejson.h"
#include "settings/tnbaseprop.h"

#include <QDate>
#include <QHash>
#include <QLoggingCategory>
#include <QList>
#include <QString>
#include <QTime>
#include <QVariant>


class TnData;
struct TradeInfo;

Q_DECLARE_LOGGING_CATEGORY(lcChartDoc)

// One box of the box chart kind.
struct BoxPeriod
{
    QDateTime start;
    qint32 firstBar = 0;
    qint32 lastBar = 0;
    double high = std::numeric_limits<double>::quiet_NaN();
    double low = std::numeric_limits<double>::quiet_NaN();
};

// Second-symbol values of one bar.
struct SecondBar
{
    static constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
    double high = NaN;
    double low = NaN;
    double open = NaN;
    double close = NaN;
    double haOpen = NaN;
    double haClose = NaN;
    double haHigh = NaN;
    double haLow = NaN;
    qint64 volume = 0;
    qint64 deltaTick = 0;
    qint64 deltaAggr = 0;
    qint64 limitKey = 0;
};

// Cluster maxima over a set of bars.
struct ClusterMax
{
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
class ClusterChart : public ChartDataContainer, public TnBaseJSON
{
public:
    explicit ClusterChart(TnData *hub = nullptr);
    ~ClusterChart();

    // The chart settings record: every user choice as one compact JSON object, nested
    // records as JSON strings of their own JSON.
    QByteArray toJson() const override;
    // Resets the settings first; false (defaults kept) when the text is no JSON object.
    bool fromJson(const QByteArray &json) override;
    // Adds one reply of the second symbol's OHLC bars (the bar-history array of string
    // values "m", "po", "pc", "ph", "pl", "sv", "dtd", "d") for day to secondBars.
    void loadClassicBars(const QString &text, const QDate &day);

    qint64 count() const override;
    bool isEmpty() const override;
    ChartDataItem *item(qint64 i) override;
    void reset() override;
    qint64 firstValidIndex() const override;
    qint64 lastValidIndex() const override;

    void initDefaults();

    qint64 findOrAddBar(const QDateTime &time);
    qint64 barIndexForTime(const QDateTime &time) const;
    qint64 lowerBoundBar(const QDateTime &time) const;
    qint32 barSizeValue() const;
    void updateClassicProfileFlag();
    qint32 tpoLetterIndex(qint32 period, const SymbolInfoItem *sym) const;
    void updateBarStats(qint64 i);
    // The same for bar i as the caller holds it, bars[i] of a detached list.
    void updateBarStats(qint64 i, ClusterChartItem &bar);
    // The time that places a bar in a session or study period: its first trade, or on a
    // time-frame bar that keeps no trade time its last second (bars of a day or more:
    // their own time). A bar that opens before a session start but trades after it
    // belongs to the new session.
    QDateTime periodTime(const ClusterChartItem &bar) const;
    // Whether bar i and the bar before it lie in one session day (by periodTime).
    bool sameDayAsPrevious(qint64 i) const;
    void updateBarLabel(qint64 i);
    void accumulateClusterMax(const ClusterChartItem &bar, ClusterMax &m) const;
    void accumulateVertHistMax(const ClusterChartItem &bar, VertHistMax &m) const;
    void clearTicks();
    void squeezeTicks();
    void clearTradingMarks();
    void clearLevelMarks();
    void clearPivotLevels();

    // The sixteen study and style groups with the name they are saved under: a suffix of
    // the window's user parameter, or (inJson) a key of the document's JSON.
    struct StudyGroup
    {
        const char *name;
        TnBaseProp *group;
        bool inJson;
    };
    QList<StudyGroup> studyGroups();
    // Gives the fifteen element and study groups their schemas and defaults, in the chart
    // window's order, then hands them the study texts a record read before.
    void defineSettingsGroups();

    void itemText(qint64 i, QList<ItemText> &out) override;
    void priceText(double price, QList<ItemText> &out, QList<ItemText> &comboOut) override;
    qint64 findOrAddPeriodProfile(const QDateTime &start, qint64 barIndex);
    bool isBuySellDoubleCluster() const;
    bool clusterUsesDelta() const;
    void updateComboFlag();
    qint64 clusterMaxValue(qint32 clusterType, const ClusterMax &m) const;
    void updateChart2Delta(qint64 i);
    void updateTickLabel(qint64 i);
    void updateLineTickLabel(qint64 i);
    void addSecondSymbolTrade(const TradeInfo &trade);
    void addSecondSymbolTick(const Tick1secItem &tick);
    static void resizeSecondBars(QList<SecondBar> &list, qint64 n);
    void alignSecondSymbol();
    // Lowest low and highest high of the second instrument's bars first..last on the main
    // scale; NaN bounds while no second series is drawn.
    QCPRange secondBarsRange(qint64 first, qint64 last) const;
    bool vertHistValue(VertHistItem &row, const ChartDataItem *item, const LineTickItem *lineTick,
                       const ClusterChartItem *bar) const;

    // Studies over the bars; values are cached in the bars (NaN until computed).
    void calcAtr();
    void calcRci();
    void calcSupertrend();
    void calcPivotPoints();
    void calcMovingAverages();
    void updateMovingAverageFlag();
    double atrValue(qint64 i);
    double rciValue(qint64 e);
    double averageValue(qint64 e, qint64 n) const;
    double supertrendAtr(qint64 i);
    void supertrendValue(qint64 i);
    // Not stored. Type 1 simple, any other exponential; the exponential average passes
    // over empty bars (no close) instead of ending at them.
    double movingAverageValue(qint64 e, int n, int period, int type) const;

    QList<ClusterChartItem> bars;
    // Changes to the list's shape other than bars added at its end, and to the prices of a
    // bar before the last (high, low, open, close, the body's direction and their
    // Heikin-Ashi values): each gives a new value, never used before by any chart. The
    // painter's compact copies of those prices hold while the value stands; the last bar,
    // which trades change, is read from the list. Writers of such bars take them through
    // priceBar() and change the shape with notePricesReshaped().
    quint64 barPricesRevision = nextBarPricesRevision();
    ClusterChartItem *priceBar(qint64 i)
    {
        if (i < bars.size() - 1)
            barPricesRevision = nextBarPricesRevision();
        // data() detaches once; operator[] would test twice.
        return bars.data() + i;
    }
    void notePricesReshaped() { barPricesRevision = nextBarPricesRevision(); }
    static quint64 nextBarPricesRevision();
    QList<Tick1secItem> ticks;
    QList<LineTickItem> lineTicks;
    QList<BoxPeriod> boxPeriods1;
    QList<BoxPeriod> boxPeriods2;
    // Entry i belongs to bar i.
    QList<SecondBar> secondBars;
    QList<PeriodProfile> periodProfiles;
    double periodProfileStep = 0;
    // The tick that the tick builder is accumulating.
    Tick1secItem pendingTick;
    // Answers of the per-trade builders kept with the times they came from. A time is
    // kept as a copy and matched bit for bit: a copy shares the original's data, so equal
    // bits mean an equal time.
    struct TimeCache
    {
        // pendingTick.time, a UTC time at secondMs.
        QDateTime second;
        qint64 secondMs = 0;
        bool secondKnown = false;
        // pendingTick was set whole from a record: fields the trade builder leaves alone
        // may differ from a fresh tick's, so its next tick starts from a fresh one.
        bool pendingWhole = false;
        // The trade builder's last price rounded to the instrument's tick (NaN: none).
        double roundedOf = std::numeric_limits<double>::quiet_NaN();
        double roundedTick = 0;
        double rounded = 0;
        // 1 / tick of the chart's and of the instrument's tick, with the ticks.
        double inverseOf = 0;
        double inverse = 0;
        double ownInverseOf = 0;
        double ownInverse = 0;
        // sameDayAsPrevious: the open times and times of the bar and of the one before.
        QDateTime day[4];
        const SymbolInfoItem *daySym = nullptr;
        qint32 daySessStart = 0;
        qint32 dayChartType = -1;
        qint32 dayTimeFrame = 0;
        bool dayKnown = false;
        bool dayAnswer = false;
    };
    mutable TimeCache timeCache;
    Tick1secItem lastLineTick;

    TnBaseProp tf2Settings;
    TnBaseProp stCot;
    TnBaseProp stBarSize;
    TnBaseProp stBarComplete;
    TnBaseProp stTpoVol;
    TnBaseProp stHeatmap;
    TnBaseProp stUnfinishedAuction;
    TnBaseProp stClassicProfile;
    TnBaseProp stTWap;
    TnBaseProp stTDSequential;
    TnBaseProp stWilliamsFractals;
    TnBaseProp stATR;
    TnBaseProp stSupertrend;
    TnBaseProp stRCI;
    TnBaseProp stPivotPoints;
    TnBaseProp stMovingAverage;
    // The saved text of a study group that holds no keys yet (no schema applied), written
    // back as read so that nothing saved is lost; by record key.
    QHash<QString, QByteArray> carriedStudyTexts;
    // Hands each kept text to its group once the group has its schema.
    void applyCarriedStudyTexts();

    bool movingAverageOn = false;
    TarnexList tarnex;
    // One accumulator per (time frame, tick multiple) of the active Tarnex rows.
    QList<TarnexLevel> tarnexLevels;
    QList<TarnexMark> tarnexMarks;
    ComboBarListModel comboList;
    // Per bar, one entry per combo row.
    QList<QList<ComboBar>> comboBars;
    qint32 comboLoadsPending = 0;
    bool comboActive = false;
    // The largest value of the combo rows' profiles: the multi-chart histogram's scale.
    qint64 maxComboValue = 0;

    qint32 idAcc = 0;
    qint32 idBaseSymbol = 0;
    qint32 idSymbol = 0;
    qint32 continuousContr = 1;
    qint32 tickSize = 1;
    qint32 idBaseSym2 = 0;
    qint32 idSym2 = 0;
    qint32 contContr2 = 1;
    qint32 tick2Size = 1;
    qint32 layoutDays = 0;
    QDate dateFrom;
    QDate dateTo;
    QTime timeFrom = QTime(0, 0);
    QTime timeTo = QTime(23, 59);
    bool isTodayFrom = true;
    bool isTodayTo = true;
    bool withDoM = false;
    // The chart shows market-replay data: book and flow come from the replay engine.
    bool replayMode = false;
    qint32 tfBox1 = 60;
    qint32 tfBox2 = 0;
    qint32 tf2 = 0;
    bool comboChart = false;
    bool comboMergePrice = false;
    qint32 comboTf = 86460;
    bool view_orders = true;
    bool view_trades = true;
    bool view_open_pos = true;
    bool view_slave_acc = true;
    GridList grid;
    VertHistList vhist2;
    HorzHistList hhist;
    VwapList vwap;

    bool hideBizEdoru = false;
    bool hideGlobalDraw = false;
    bool edgeHistFlag = false;
    bool hidePoc = false;
    qint32 appliedSym2 = 0;
    qint32 appliedTick2Size = 0;
    double secondHigh = ClusterChartItem::NaN;
    double secondLow = ClusterChartItem::NaN;
    qint64 profileMax[4] = {};
    ClusterMax visibleClusterMax;
    qint32 visibleFirst = -1;
    qint32 visibleLast = -1;
    VertHistMax visibleVertHistMax;
    double liveHigh = ClusterChartItem::NaN;
    double liveLow = ClusterChartItem::NaN;
    bool vhistIntradayRow = false;
    QHash<QUuid, QVariant> userLineMarks;
    qint32 tdUp = 0;
    qint32 tdDown = 0;
    QList<qint64> tdValues;
    qint32 cellWidth = 0;
    qint32 cellHeight = 0;
    // Pixels taken above a bar's high and below its low by the labels drawn so far; the
    // painters reset both at every bar.
    qint32 labelStackUp = 0;
    qint32 labelStackDown = 0;
    // Bracket preview the painter reads: the bracket, its side (1 buy, -1 sell, 0 none),
    // and 1 when it is measured from the last price rather than the order in edit.
    OrderParam bracket;
    qint32 bracketSide = 0;
    qint32 bracketFromLastPrice = 0;
    // Mouse order entry: the order being moved (its id) or placed (id -1), none with id 0,
    // and whether the pointer moves its trigger price rather than its price.
    ChartOrder pendingOrder;
    bool pendingTrigger = false;

    // Study results.
    qint32 atrPeriod = 0;
    qint32 rciPeriod = 0;
    qint32 supertrendPeriod = 0;
    // Only ever raised: the ATR pane's full scale.
    double atrMax = 0;
    double supertrendMultiplier = 1.0;
    QList<PivotPeriod> pivotPeriods;

    PositionMarks positionMarks;
    OrderModel orders;
    DealModel deals;
    OrderItem selectedOrder;
    // Screen rectangles of the selected order's marks and the part under the pointer.
    QList<QRect> orderMarkRects;
    qint32 orderMarkHit = 0;
    LimitHighlightTable limitHighlights;
    // Highlights of the right-edge flow and DoM values, stored by the chart's limit check
    // when book or flow data arrives; keyed by edgeHistKey.
    LimitApplyHash::Hash edgeHistHighlights;
    static qint64 edgeHistKey(int kind, int sign, double price, double tick)
    {
        const qint64 ticks = fuzzyRoundWide(usableTick(tick) ? price / tick : price);
        return ticks * 256 + (kind & 0x7f) * 2 + (sign < 0 ? 1 : 0);
    }

    qint32 rangeValue = 0;
    qint32 tickVolFilter = 0;
    qint32 reverseVolat = 2;
    qint32 reverseModel = 2;
    bool hiddenTicks = false;
    qint32 classicTf = 3600;
    ClassicSymSave classicSym;
    qint32 clusterType1 = 0;
    qint32 clusterType2 = 1;

    bool classicProfile = false;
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
    return &list[i];
}

#endif // CLUSTERCHART_H
