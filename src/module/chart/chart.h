#ifndef CHART_H
#define CHART_H

#include "tradingmodels/accountitem.h"
#include "qcustomplot/qcaxis.h"
#include "chart/paint/chartplot.h"
#include "chart/data/clusterchart.h"
#include "chart/draw/drawitemsetup.h"
#include "chart/overlays/lineitemsetup.h"
#include "chart/plot/priceaxis.h"
#include "market/contrspecmodel.h"
#include "tradingmodels/masterslavemodel.h"
#include "module/chart/chartjobrunner.h"
#include "module/chart/clusterlimitmemo.h"
#include "trading/orderparamsave.h"
#include "qcustomplot/qllineplotitem.h"
#include "windows/tnbasewin.h"
#include "app/tnqmltype.h"
#include "trading/tntrading.h"

#include <QDate>
#include <QDateTime>
#include <QPointer>
#include <QMutexLocker>
#include <QSharedPointer>

#include <limits>
#include <mutex>

class DateAxis;
class LimitList;
class DateAxisTicker;
class LeftAxisTicker;
class PriceAxis;
class PriceAxisTicker;
class QHoverEvent;

// The chart window: one chart document with its settings groups, overlays and models,
// and, once the view is ready, the plot with three axes and the chart painter.
class Chart : public TnBaseWin
{
    Q_OBJECT
    Q_PROPERTY(TnIdNameModel *p_Contracts READ contractsModel CONSTANT)
    Q_PROPERTY(TnIdNameModel *p_2Contracts READ contracts2Model CONSTANT)
    Q_PROPERTY(TnQmlType::DeltaType p_DeltaType READ deltaTypeValue WRITE setDeltaTypeValue
                       NOTIFY deltaTypeChanged)
    Q_PROPERTY(LineItemSetup *p_lineSetup READ lineSetupHolder CONSTANT)
    Q_PROPERTY(DrawItemSetup *p_drawSetup READ drawSetupHolder CONSTANT)
    Q_PROPERTY(ContrSpecModel *p_contrSpec READ contrSpecModel CONSTANT)
    Q_PROPERTY(TnBaseProp *p_TradingSettings READ tradingSettingsSet CONSTANT)
    Q_PROPERTY(TnBaseProp *p_Settings READ settingsSet CONSTANT)
    Q_PROPERTY(GridList *p_grid READ gridList CONSTANT)
    Q_PROPERTY(VertHistList *p_vhist READ vhistList CONSTANT)
    Q_PROPERTY(HorzHistList *p_hhist READ hhistList CONSTANT)
    Q_PROPERTY(VwapList *p_vwap READ vwapList CONSTANT)
    Q_PROPERTY(TarnexList *p_tarnex READ tarnexList CONSTANT)
    Q_PROPERTY(ComboBarListModel *p_comboList READ comboListModel CONSTANT)
    Q_PROPERTY(double p_min_data READ minData CONSTANT)
    Q_PROPERTY(OrderParamSave *p_orderBracket READ orderBracketHolder CONSTANT)
    Q_PROPERTY(OrderParamSave *p_addBracket READ addBracketHolder CONSTANT)
    Q_PROPERTY(bool p_view_orders READ viewOrders NOTIFY viewPanelChanged)
    Q_PROPERTY(bool p_view_trades READ viewTrades NOTIFY viewPanelChanged)
    Q_PROPERTY(bool p_view_open_pos READ viewOpenPos NOTIFY viewPanelChanged)
    Q_PROPERTY(bool p_view_slave_acc READ viewSlaveAcc NOTIFY viewPanelChanged)
    Q_PROPERTY(bool p_view_draw_tool READ viewDrawTool WRITE setViewDrawTool
                       NOTIFY viewDrawToolChanged)
    Q_PROPERTY(TnQmlType::DrawToolType p_DrawType READ drawTypeValue WRITE setDrawTypeValue
                       NOTIFY drawTypeChanged)
    Q_PROPERTY(QColor p_DrawColor READ drawColorValue WRITE setDrawColorValue
                       NOTIFY drawColorChanged)
    Q_PROPERTY(int p_DrawPenStyle READ drawPenStyle CONSTANT)
    Q_PROPERTY(int p_DrawPenWidth READ drawPenWidth CONSTANT)
    Q_PROPERTY(OrderModel *p_OrderModel READ orderModel CONSTANT)
    Q_PROPERTY(DealModel *p_DealModel READ dealModel CONSTANT)
    Q_PROPERTY(MasterSlaveModel *p_MasterSlaveModel READ masterSlaveModel CONSTANT)
public:
    static constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

    Chart(TnData *hub, const QString &objName, bool isLayout);
    ~Chart() override;

    // The saved names of the settings groups, in request order (suffixes of "Chart").
    static const QStringList &settingsSuffixes();
    // A group or object that a saved settings name fills; null for none.
    TnBaseJSON *settingsTarget(const QString &suffix);

    // Parameters of one load job, passed by value.
    struct JobParam
    {
        int reqId = 0;
        int phase = 0;
        bool second = false;
        QDate day;
        int tf = 0;
        // The load the reply belongs to (loadGeneration when the job was started).
        int generation = 0;
    };

    // Property accessors.
    TnIdNameModel *contractsModel() { return &contracts; }
    TnIdNameModel *contracts2Model() { return &contracts2; }
    TnQmlType::DeltaType deltaTypeValue() const { return TnQmlType::DeltaType(doc.deltaType); }
    void setDeltaTypeValue(TnQmlType::DeltaType val) { setDeltaType(int(val)); }
    LineItemSetup *lineSetupHolder() { return &lineSetup; }
    DrawItemSetup *drawSetupHolder() { return &drawSetup; }
    ContrSpecModel *contrSpecModel() { return &contrSpec; }
    TnBaseProp *tradingSettingsSet() { return &p_TradingSettings; }
    TnBaseProp *settingsSet() { return &p_Settings; }
    GridList *gridList() { return &doc.grid; }
    VertHistList *vhistList() { return &doc.vhist2; }
    HorzHistList *hhistList() { return &doc.hhist; }
    VwapList *vwapList() { return &doc.vwap; }
    TarnexList *tarnexList() { return &doc.tarnex; }
    ComboBarListModel *comboListModel() { return &doc.comboList; }
    double minData() const { return doc.priceStep; }
    OrderParamSave *orderBracketHolder() { return &orderBracket; }
    OrderParamSave *addBracketHolder() { return &addBracket; }
    bool viewOrders() const { return doc.view_orders; }
    bool viewTrades() const { return doc.view_trades; }
    bool viewOpenPos() const { return doc.view_open_pos; }
    bool viewSlaveAcc() const { return doc.view_slave_acc; }
    bool viewDrawTool() const { return plotItem && plotItem->drawToolsOn; }
    // The plot, its axes and its painter exist.
    bool hasPlot() const { return plotItem && plot; }
    void setViewDrawTool(bool val);
    // The drawing tool's current settings (chartdrawtool.cpp).
    TnQmlType::DrawToolType drawTypeValue() const;
    void setDrawTypeValue(TnQmlType::DrawToolType val);
    QColor drawColorValue() const;
    void setDrawColorValue(const QColor &val);
    int drawPenStyle() const;
    int drawPenWidth() const;
    // Drawing panel and dialog commands.
    Q_INVOKABLE void drawToolSetup(TnQmlType::DrawToolCtrl val);
    Q_INVOKABLE void dtSetPen(int pWidth, int pStyle);
    Q_INVOKABLE void dtSetupDraw(bool isDef);
    Q_INVOKABLE void dtSetupDraw() { dtSetupDraw(false); }
    Q_INVOKABLE void dtFiboTemplateProc(QString pName, bool isSave);
    OrderModel *orderModel() { return &doc.orders; }
    DealModel *dealModel() { return &doc.deals; }
    MasterSlaveModel *masterSlaveModel() { return &slaveList; }

    // Plot style and scale.
    void applyPlotStyle();
    void updateAxisMargins();
    // A price alert line of this chart is in the user-line list.
    bool hasAlertLines() const;
    // Requests and the document between loads.
    void cancelRequests();
    void resetLoadState();

    // History loading.
    void readControlPanel();
    void requestDayData();
    void loadJob(const JobParam &param, const QString &data);
    void finishLoad();
    void applySecondToday();
    void buildStudies();
    void loadAccountTrades();
    void fillOrderModel();
    void updateLeftAxis();
    void updateDomShown();
    void updateChartTitle();
    void checkDayChange();
    // The instrument id a request or the chart-data cache uses for the main or second
    // instrument.
    int dataSymbolId(bool second) const;
    // Key range of the normal size before the follow moves it to the last bar.
    static QCPRange normalKeyRange(int current, double plotWidth, int barWidth, double userSizeX,
                                   int viewSizeX);
    // Progress of the running load, 0..99.
    int loadProgress() const;
    // A tick time inside the classic-profile time window.
    bool inTimeWindow(const QTime &t) const;
    bool classicWindowOn() const { return doc.classicProfile && !doc.trading; }
    bool loadRunning() const
    {
        return todayPending || historyPending || secondTodayPending || histReqId != 0;
    }

    // Overrides of later parts of the window; empty until their owners land.
    Q_INVOKABLE void vHistChanged();
    // Horizontal histograms: which rows take part, their data from the bars or the backend
    // (charthorzhist.cpp).
    Q_INVOKABLE void hHistChanged();
    void calcHorzHistRow(int row, const QDateTime &begin, const QDateTime &end);
    void finishHorzHistRow(int row);
    void updateHorzHistLive(const TradeInfo &trade);
    // A day-profile reply (mode "C") of a row; false when no row waits for the id.
    bool applyHorzHistDayReply(int reqId, const QString &data);
    // New session: clears the rows of the current periods; true when any was cleared.
    bool clearSessionHorzHists();
    // Delta type changed: clears the delta rows holding data; true when any was cleared.
    bool clearDeltaHorzHists();
    // Periodic refresh: value areas and the option-interest re-request.
    void refreshHorzHists();
    // Ticks the point of control moved from old to new (0: no move report).
    static int pocMoveTicks(double oldPoc, double newPoc, double step);
    void addHorzHistValue(int row, double price, qint64 value);
    void sendOptionInterestRequest(int row);
    void sendContractProfileRequest(int row);
    // The point-of-control move of each row by the last live trade, in ticks (0: none);
    // the live limit check reports it.
    int lastPocMove[HorzHistList::Slots] = {};
    // The limit rules of a row's levels (chartlimits.cpp): a full pass with alerting off,
    // and the level a live trade changed with alerting on.
    void checkHorzHistLimits(int row);
    void checkHorzHistLevelLimit(int row, double price, const TradeInfo &trade);
    void updateHorzHistLimitMenu();
    // Replies of the window's own data requests (chartuserdata.cpp).
    void applyDomHistory(const QString &data);
    void applyHorzHistReply(int row, const QString &data);
    void applyComboProfile(int row, const QString &data);
    // Sends the contract-details request (busy until its answer).
    void requestContrSpec();
    // The DoM history of a future, once per instrument stream.
    void requestDomHistory();
    int contrSpecReqId = 0;
    // DoM heat map: on or off with its DoM registration, and every bar's levels from the
    // DoM history (chartheatmap.cpp).
    void updateHeatmapState();
    void buildHeatmap();
    // Second time-frame profiles (charttf2.cpp).
    void buildTf2Profiles();
    void addTf2ProfileItem(const Tick1secItem &item, qint64 bar, bool checkLimits, int shift);
    void addToTf2Profile(qint64 profile, qint64 bar, double price, qint64 volume,
                         qint64 deltaTick, qint64 deltaAggr, bool checkLimits);
    // An int of "_tf2Settings"; the fallback while the group lacks the key.
    int tf2Setting(const char *key, int fallback) const;
    // The second time frame suits a chart of that time frame.
    bool tf2Fits(int chartTf, int tf2) const;
    // The point-of-control move of the last item added to a profile, in ticks (0: none).
    int lastTf2PocMove = 0;
    // The level limit checks of the profiles (chartlimits.cpp).
    void checkTf2ProfileLimits();
    void checkTf2LevelLimit(qint64 profile, qsizetype level, int pocMove);
    void updateOtherLimitMenu();
    // Limit sets and the limit checks of items (chartlimits.cpp). The checks colour an
    // item's key slots through the highlight table; alerts on raises the rules' alerts.
    void limitCreated(TnLimit *&limit, const QString &addParam) override;
    void setupClusterLimitList(LimitList *list, const QString &kind);
    void setupVertHistLimitList(LimitList *list, const QString &kind);
    void updateVertHistLimitMenu();
    void applyItemLimits();
    void checkStudyLimits();
    // Bar size and COT checks of one bar (other limit set).
    void checkBarStudyLimits(qint64 bar, bool alerts, bool barSize, bool cot);
    void checkVertHistLimits(qint64 item, bool alerts);
    void checkClusterLimits(qint64 bar, bool alerts, bool imbalance);
    void checkBarLimits(qint64 bar, bool alerts);
    void checkTickLimits(qint64 tick, bool alerts);
    void checkLineTickLimits(qint64 lineTick, bool alerts);
    // One tick item or line-tick entry: value checks, then the largest trade.
    void checkTickEntry(Tick1secItem &entry, bool alerts);
    // Every item of the current list, alerting off, when a vertical-histogram row is active.
    void checkAllVertHistLimits();
    // The imbalance check runs: a shown cluster type uses delta and its list has rows.
    bool imbalanceWanted();
    // Limit checks of the last item after a live trade (lastBefore: the last valid index
    // before it).
    void checkLiveLimits(qint64 lastBefore);
    // Reverse chart after a trade: the last bar, or every bar from firstBar once rebuilt.
    void checkReversalLimits(qint64 firstBar, bool rebuilt);
    // One value through the set's rules into the highlight table under key (a matching
    // item gets a key); fresh: the kept state is reset first. True when a rule matched.
    bool limitCheck(TnLimit *set, LimitTypes::DataType type, qint64 value, qint64 value2,
                    const QDateTime &time, double price, qint64 &key, bool alerts,
                    bool isMax = false, int hlSide = 0, int ocSide = 0, bool newPoc = false,
                    int pocShift = 0, bool fresh = false);
    // The item's highlight under key reset (no colour, no alert memory); the key stays.
    void clearLimitKey(qint64 &key);
    // The rule snapshot of a set's list, looked up once per check call (newLimitPass).
    const LimitRules *limitRules(TnLimit *set, LimitTypes::DataType type);
    void newLimitPass() { ++limitPass; }
    struct LimitRuleSlot
    {
        quint64 pass = 0;
        const LimitRules *rules = nullptr;
    };
    static constexpr int kLimitRuleTypes = 48;
    LimitRuleSlot limitRuleSlots[4][kLimitRuleTypes];
    quint64 limitPass = 1;
    // The time of day of the item time last tested in this pass.
    quint64 limitTimePass = 0;
    const QDateTime *limitTimeRef = nullptr;
    QTime limitTimeOfDay;
    // The menus of the two histogram limit sets; their rows come with the setup menu.
    TnSetupModel vhistLimitMenu;
    TnSetupModel hhistLimitMenu;
    // Keys of the highlight table, given out from 1 and never reused.
    qint64 limitKeyCounter = 0;
    // Full cell passes run (applyItemLimits).
    int itemLimitPasses = 0;
    // The inputs the last live cell check of a bar read, so that the next one checks only
    // the cells a trade changed.
    ClusterLimitMemo clusterLimitMemo;
    // A changed list of set slot 0..3: its items rechecked and the chart repainted.
    void applyChangedLimits(int slot, const QSet<int> &types);
    // The data types a set announces while it is reloaded: applied once at its end.
    QSet<int> announcedLimitTypes;
    void slot_LimitsAnnounced();
    void updateAccData();
    void updatePosData();

    // TnBaseWin
    void saveLayout(TnLayoutData *out) override;
    void setDeltaType(int val) override;
    void clearData() override;
    QString setTickSize(int pVal) override;
    void contextMenuProc(QString pAction, QString pBaseAction) override;
    void onApplyClick() override;
    void questionDialogResult(QString pAction, bool bRes) override;
    void inputDialogResult(QString code, bool accepted, QString text) override;
    void qmlInit() override;
    void selectSymbol(SymbolInfoItem *sym, int which) override;
    void fillSetupMenu() override;
    void onSetupMenu(const QString &action, const QString &baseAction, const int param) override;
    void scaleFactorChanged() override;
    int timeShift() override;
    void onQmlDestroyed() override;
    void selectContract(int id) override;
    void independentModeChanged() override;
    void applyProperties() override;
    void onTimeTick() override { checkDayChange(); }
    void applyHotkeys() override;
    void hotkeyCrosshair() override;

    // Control panel.
    Q_INVOKABLE void setTF(int val, QString name);
    Q_INVOKABLE void setTF2(int val);
    Q_INVOKABLE void setChartKind(int val);
    Q_INVOKABLE void setRange(int val);
    Q_INVOKABLE void setReverseVolat(int val);
    Q_INVOKABLE void setReverseModel(int val);
    Q_INVOKABLE void setChartType(int val);
    Q_INVOKABLE int getChartType() const { return doc.chartType; }
    Q_INVOKABLE void setLineType(int val) { doc.lineType = val; }
    Q_INVOKABLE void setTickSizeX(int val);
    Q_INVOKABLE void setBarType(int val);
    Q_INVOKABLE void setViewDoM(bool val);
    Q_INVOKABLE void setHiddenTicks(bool val);
    Q_INVOKABLE void setUserLines(bool val);
    Q_INVOKABLE void setLineTime(bool val);
    Q_INVOKABLE void setClusterType1(int val);
    Q_INVOKABLE void setClusterType2(int val);
    Q_INVOKABLE void setBox1(int val);
    Q_INVOKABLE void setBox2(int val);
    Q_INVOKABLE void set2ndChart(bool val);
    Q_INVOKABLE QString setTick2Size(int pVal);
    Q_INVOKABLE void setComboChart(bool val);
    Q_INVOKABLE void setComboMergePrice(bool val);
    Q_INVOKABLE void setComboTf(int val);
    Q_INVOKABLE void setClassicTf(int val);
    Q_INVOKABLE void changeComboState(int pIdx);
    Q_INVOKABLE void editComboList();
    Q_INVOKABLE void comboAutoRange();
    Q_INVOKABLE void comboChangeDate(bool pDate, bool pColor);
    Q_INVOKABLE void sortGrid();
    // Tarnex levels dialog: the edited list applied (sorted, stored for the base instrument,
    // repainted), and the list saved to or replaced from a named template of the hub.
    Q_INVOKABLE void tarnexChanged();
    Q_INVOKABLE void saveTarnexTemplate(const QString &name);
    Q_INVOKABLE void loadTarnexTemplate(const QString &name);
    // Alerts of the live chart (chartalerts.cpp): the armed alert lines against a trade
    // price; the TD Sequential count of a closed bar and its rebuild over the bars; the
    // Tarnex accumulators rebuilt from the chart's data, fed by a trade and tested.
    void checkPriceAlerts(double price);
    void checkTdSequentialAlert(qint64 bar, bool alerts);
    void rebuildTdSequential();
    void rebuildTarnexLevels();
    void addTarnexTrade(const Tick1secItem &record, qint64 bar, bool alerts);
    void checkTarnexAlert(TarnexLevel &level, bool alerts);
    // Symbol and contract selection.
    Q_INVOKABLE void onSelectContract(int id);
    Q_INVOKABLE void onSelect2Contract(int id);
    // Contract rules of a chosen contract (0: follow the current one) and the title.
    void applyContract(int contractId);
    void setSecondContract(int id);
    // Refills the controls from the document, then asks for the deferred Apply.
    void fillControlPanel();
    // Links the mini contract's lines (0) or drawings (1) into the second slot.
    void linkMiniContract(int which);
    // Slot takes the store's list of the instrument, or in independent mode a private copy,
    // kept across instruments until the mode is left.
    void linkDrawList(DrawList *&slot, int symbolId);
    // Set while fillControlPanel sets the controls: the setters take even unchanged values.
    bool restoring = false;
    // Second-symbol values of applied saved settings, used once by its selection.
    int pendingContr2 = 0;
    int pendingTick2Size = 0;
    // Size of one order lot in instrument units (crypto lots), else 1.
    double posSizeCoeff = 1.0;
    Q_INVOKABLE void BusyCheckStop();

    // Settings groups.
    TnBaseProp p_Settings;
    TnBaseProp p_TradingSettings;
    QSet<QString> lastPriceKeys;
    QSet<QString> clusterKeys;
    QSet<QString> barTickKeys;
    TnIdNameModel contracts;
    TnIdNameModel contracts2;
    AccountItem account;
    LineItemSetup lineSetup;
    DrawItemSetup drawSetup;
    ContrSpecModel contrSpec;
    MasterSlaveModel slaveList;
    OrderParamSave orderBracket;
    OrderParamSave addBracket;
    ClusterChart doc;
    // Guards the document between the GUI thread and the load jobs.
    std::mutex chartMutex;
    // Moved on by every clear under chartMutex: a job of an earlier load leaves the
    // document alone.
    int loadGeneration = 0;
    // Settings requests that this window sent, by id: pendingRequests of the base.
    TnBaseProp classicSymbolProp;

    // Plot objects: none until the view reports its plot.
    // The view's plot item; the axes and the painter live inside it.
    QPointer<QlLinePlotItem> plotItem;
    PriceAxis *rightAxis = nullptr;
    DateAxis *timeAxis = nullptr;
    PriceAxis *leftAxis = nullptr;
    QSharedPointer<PriceAxisTicker> priceTicker;
    QSharedPointer<DateAxisTicker> dateTicker;
    QSharedPointer<LeftAxisTicker> leftTicker;
    ChartPlot *plot = nullptr;

    // Trading and refresh flags.
    bool repaintPending = false;
    bool tradeListRefresh = false;
    bool tradeListRefresh2 = false;
    double livePrice = NaN;
    double livePrice2 = NaN;
    qint64 liveCounter = -1;
    qint64 liveCounter2 = -1;

    // Load state.
    int histReqId = 0;
    int accTradesReqId = 0;
    int domHistReqId = 0;
    QDate today;
    int baseTf = 0;
    int secondTf = 0;
    bool todayPending = false;
    bool historyPending = false;
    bool thirdPhase = false;
    bool secondTodayPending = false;
    bool secondPhase = false;
    bool secondInUse = false;
    int phasesLeft = 0;
    int expectedReplies = 0;
    int phase = 0;
    QDate firstDay;
    QDate lastDay;
    QDate currentDay;
    int requestTf = 0;
    QDate accTradesDay;
    QDateTime accTradesSessionStart;
    QString tfText;
    QDateTime sessionEnd;
    // Reverse chart: the bar count when today's ticks were merged (the first bar a reversal
    // rebuilds from the tick list; -1: every bar) and the bar before it as the merge found
    // it, since today's first swing may continue that bar.
    qint64 reversalStart = -1;
    ClusterChartItem reversalSeam;
    void markReversalStart();
    // Only the second instrument's today or combo rows are still awaited: the main one's
    // today is merged.
    bool mainTodayMerged() const
    {
        return (secondTodayPending || doc.comboLoadsPending > 0) && !todayPending
               && !historyPending && histReqId == 0;
    }
    // Set on symbol selection: the exchange delivers real-time data; the data is delayed.
    bool exchRealtime = false;
    // The chart shows the DoM histogram: DoM wanted and the instrument carries it.
    bool domShown = false;
    bool dataDelayed = false;
    // Centring target after a reload (price NaN: none).
    double centerPrice = NaN;
    QDateTime centerTime;

    // Studies the window computes over its bars (chartstudies.cpp). The VWAP and TWAP go
    // on from the bar before firstBar.
    Q_INVOKABLE void vwapChanged();
    void calcVwap(qint64 firstBar);
    void calcTwap(qint64 firstBar);
    void calcBarValueAreas();
    void calcRelativeVolume();
    void updateRelativeVolume(qint64 bar);
    void calcUnfinishedAuctions();
    void buildLineTicks();
    // Start of the "Custom Day" period that holds time: each day at start (invalid: 00:00).
    static QDateTime vwapCustomDayStart(const QDateTime &time, const QTime &start);
    QDateTime vwapPeriodStart(const VwapItem &row, const QDateTime &barTime) const;
    // low <= price <= high, each bound also met within the relative price tolerance.
    static bool rangeCovers(double low, double high, double price);
    bool dailySource = false;
    // Relative volume: on while an active row shows it; average volume by minute of day.
    bool relVolumeOn = false;
    QHash<int, qint64> relVolumeAverages;
    qint32 relVolumeMax = 0;

    // Live updates: trades into the chart, the periodic refresh and its flags.
    static bool isInTimeWindow(const QTime &t, const QTime &from, const QTime &to);
    static int minuteOfDay(const QDateTime &t);
    void addTickChartTrade(const TradeInfo &trade);
    void updateBoxes(int list, int firstBar);
    void findPocRevisit(int profile);
    bool secondTfActive() const;
    int barCompletePercent() const;
    void resetLiveState();
    bool lastPriceChanged = false;
    bool dealsChanged = false;
    bool domChanged = false;
    bool posMarksPending = false;
    bool scrollRequest = false;
    // Set on symbol selection: hidden volume comes from the day-volume gaps.
    bool hiddenVolumeMode = false;
    // Signed size of the account position.
    int position = 0;
    double lastBid = NaN;
    double lastAsk = NaN;
    qint64 lastOpenInterest = -1;
    qint64 lastTotalVolume = -1;

    // Worker jobs of the window; started only through it.
    ChartJobRunner jobs;

    // Control panel: the rules and menus that follow the view settings.
    void updateSecondChartState();
    void updateClusterLimitMenu();
    void updateStudyMenus();
    // Replaces tick-number cluster types on an exchange without that data; true when it did.
    bool checkTickClusterTypes();
    // User zoom sizes kept across a change of chart kind: only between like kinds.
    static void keepUserSizes(double &sizeX, double &sizeY, int oldKind, int newKind);
    // Centre of the view for the reload to return to (nothing while following the last bar).
    void takeViewAnchor();
    void repaint();
    void prepareComboRows();
    // Combo rows: other periods' bars over the chart's period (chartcombo.cpp).
    struct ComboJobParam
    {
        int reqId = 0;
        QDate day;
        qint32 offset = 0;
        bool monthly = false;
        // Days of the chart's month (monthly rows).
        int monthDays = 0;
        int generation = 0;
    };
    // At the apply: the one period the chart shows, the rows left to load; false when
    // the combo rows do not apply.
    bool applyComboRows();
    // At the end of the apply: the first day of every row that loads.
    void startComboRequests();
    void requestComboDay(qsizetype index);
    // A chart-data reply of a combo row (bars or "CMH" profile); false when none waits for
    // it. With histRow the id was a histogram row's too: only a profile can share it.
    bool comboChartDataReply(int reqId, const QString &data, bool histRow);
    // One minute of a combo reply, prices as sent (NaN where missing).
    struct ComboRecord
    {
        QDateTime time;
        double open = 0;
        double close = 0;
        double high = 0;
        double low = 0;
    };
    // A finished combo job: its row, request and the day's records, merged on the GUI thread.
    struct ComboJobResult
    {
        qsizetype index = -1;
        ComboJobParam param;
        QList<ComboRecord> records;
    };
    // The pool job: parses the reply apart from the document, then hands it to the GUI thread.
    void loadComboJob(const QString &data, qsizetype index, const ComboJobParam &param);
    // The minute records of a reply; false when it does not parse.
    static bool parseComboDay(const QString &data, QList<ComboRecord> *records);
    // Into the chart's bars and the combo table; on the GUI thread, so painting never sees
    // the bars grow.
    void mergeComboDay(qsizetype index, const ComboJobParam &param,
                       const QList<ComboRecord> &records);
    void applyComboDayProfile(int row, const QString &data);
    // After the studies: each row's price offset, then the rows' volume profiles.
    void calcComboOffsets();
    void requestComboProfiles();
    // Days in the month of "dateFrom", for monthly rows.
    int comboMonthDays = 0;
    // Finished combo jobs waiting for the GUI thread; under chartMutex.
    QList<ComboJobResult> comboJobsDone;
    // The menus these rules show and hide; their entries come with the setup menu.
    TnSetupModel clusterLimitMenu;
    TnSetupModel otherLimitMenu;
    TnSetupModel studiesMenu;
    TnSetupModel taStudiesMenu;
    TnSetupModel settingsSubMenu;
    TnSetupModel hideMenu;
    TnSetupModel loadSnapshotMenu;
    // Snapshots (chartsnapshot.cpp): the Load Snapshot submenu from the hub's group
    // parameters of this window type, sorted by caption; the current one's name, menu entry
    // and view text; a loaded record applied as the window's state.
    void fillSnapshotMenu();
    void setCurrentSnapshot(const QString &name);
    void applySnapshotRecord(const TnLayoutData &rec, const QString &name, int instrId);
    // Captions compared without case.
    static bool snapshotNameLess(const QString &a, const QString &b);
    // The setup-menu commands: load (base "load_snapshot"), save and delete.
    void snapshotCommand(const QString &action, const QString &baseAction, int param);
    void loadSnapshot(const QString &name, int instrId);
    // The instrument the current snapshot is stored under, and the load waiting for its reply.
    int snapshotInstrId = 0;
    int snapshotReqId = 0;
    // Setup menu (chartlists.cpp): the submenus' entries, and the command groups.
    void fillClusterLimitMenu();
    void fillHorzHistLimitMenu();
    void fillVertHistLimitMenu();
    void fillOtherLimitMenu();
    void fillStudiesMenu();
    void syncHideTicks();
    // set: the limit set's slot (0 cluster, 1 vertical, 2 others, 3 horizontal histogram).
    void openLimitDialog(const QString &action, int set);
    void userLineCommand(const QString &action);
    void pasteLines();
    void miniContractSwitch(const QString &action);
    void hideSwitch(const QString &action);
    // Property dialogs (chartprops.cpp): opens the dialog of a command; false for none.
    bool propertyDialogShow(const QString &action);
    // The classic-letter colour group of the dialog; false when the chart shows no letters.
    bool fillClassicSymbolProp();
    void saveClassicSymbols();
    // The plot exists, the chart is applied and has an instrument.
    bool showsData() const;
    // Order entry: trade panel, hotkeys, context menu, brackets and price-axis clicks.
    Q_INVOKABLE void marketOrder(int pSide, int pSize);
    void sendLimitOrder(int side, int type, double price);
    Q_INVOKABLE void tradeOut();
    Q_INVOKABLE void cancelAll();
    Q_INVOKABLE void tradeOutAll();
    Q_INVOKABLE void tradeoutByTime(QDateTime date, QString time);
    Q_INVOKABLE void setupBrackets();
    Q_INVOKABLE void addBrackets();
    Q_INVOKABLE void onBracketSetup(int btype);
    Q_INVOKABLE void setBracketState(int val);
    Q_INVOKABLE void setPreviewOrderParam(int pSide, bool pState);
    Q_INVOKABLE void orderCancel(int index);
    Q_INVOKABLE void moveToTrade(int idx);
    Q_INVOKABLE void setAccSym(int pAcc, int pBaseSym, int pSym);
    // The four trading entries of p_contextMenu, with the chart hotkeys' texts.
    void fillTradingMenu();
    // Best bid or ask of the chart's DoM book; NaN without one.
    double bestBookPrice(int side) const;
    // The working orders the price axis labels (its list), or null without one.
    QList<ChartOrder> *axisOrders() const;
    // The first order without a pending request whose label (or, for a trigger order,
    // trigger label) holds pos; trigger tells which. Null: none.
    const ChartOrder *orderLabelAt(const QPoint &pos, bool *trigger) const;
    // A move or cancel of the order was sent and is not answered yet.
    bool requestPending(const TradeOrderItem &order) const;
    // Pending order and bracket preview to the painter and the axis, then a repaint.
    void repaintOrderMarks();
    // Repaints asked for by the order entry.
    int orderMarkRepaints = 0;
    // Preconditions, pacing, the order record and the confirmation settings (absent keys:
    // their defaults).
    bool tradingReady() const;
    bool orderRateOk();
    OrderTicket orderTicket(int type, int side, int size, int tif) const;
    bool tradingFlag(const char *key, bool byDefault) const;
    void saveOrderBracket();
    // Copy trading (chartslaves.cpp): the slave rows of a master account in the chart's
    // instrument with their positions, and the view's commands on them.
    void fillSlaveModel();
    Q_INVOKABLE void setSlaveState(int pSlaveAccId, int pState, QString pCoeffStr);
    Q_INVOKABLE void delSlaveAcc(int pSlaveAccId);
    bool chartIsMaster() const;
    // Changes are sent only from a master account for one of the user's slave accounts.
    bool slaveChangeAllowed(int slaveAccId) const;
    void slavePosition(MasterSlaveItem &row) const;
    void updateSlaveRow(int accId, int contractId);
    // Trading mode: the account, its position, working orders and trades.
    Q_INVOKABLE void setTrading(bool val);
    Q_INVOKABLE void onSelectAccount(int id);
    void resetInstrument();
    void updateContractSelector();
    void clearPositionData();
    // Pending order and bracket preview dropped; no order of the list stays in edit.
    void dropTradingMarks();
    // The working orders the price axis and the painter draw, row for row the order model.
    QList<ChartOrder> chartOrders;
    int orderRow(qint64 orderId) const;
    OrderItem listRow(const TradeOrderItem &order) const;
    void appendOrderRow(const TradeOrderItem &order);
    void removeOrderRow(int row);
    void clearOrderRows();
    // Runs a change of chartOrders; an order in edit pointing into it follows its entry.
    void changeOrderRows(const std::function<void()> &change);
    // The account-trades reply and the next day's request.
    void accountTradesReply(const QString &data);
    void requestAccountTrades();
    // Position texts: ticks of open P&L per contract ("+24pips"; empty when not a whole
    // number of ticks apart from 0 or not computable), and "2 L Bought".
    static QString pipsText(double openPL, double md, double ls, int size);
    static QString positionSizeText(int size, double coeff);
    // The instrument may be traded by the account (no or an empty exchange set: any).
    static bool accountAllows(const AccountItem &acc, const SymbolInfoItem *sym);
    // The instrument's data come through the user's own connections.
    static bool dependsOnConnections(const SymbolInfoItem *sym);
    void updateTradingMenu();
    // Replay mode: account 1 and the replay engine's book, position, orders and trades.
    void simulatorModeChanged() override;
    void slot_SimilatorStart() override;
    // Heat map hotkey: flips and stores the study's "Show" where the heat map can show.
    Q_INVOKABLE void heatmapSwich();
    // The line dialog (chartuserlines.cpp): apply with one undo step, the steps to the next
    // line at the same price and to the nearest one above or below, the drawing order,
    // copies to the line clipboard and the price text of its price field.
    Q_INVOKABLE void onSetupLine();
    Q_INVOKABLE bool goNextUserLine(int pSide);
    Q_INVOKABLE bool goNearPriceLine(int pSide);
    Q_INVOKABLE void deepUserLine(int pSide);
    Q_INVOKABLE void copyLine();
    Q_INVOKABLE QString getPriceString(double val);
    void copyPocLine() override;
    void userLineUndo(bool isUndo) override;
    // A loaded line, a line list and the applied window.
    bool lineStepReady() const;

signals:
    void deltaTypeChanged();
    void viewPanelChanged();
    void viewDrawToolChanged();
    void sig_LoadJob(int pReqId);
    void sig_LoadComboJob(qsizetype pIdx);
    void drawTypeChanged();
    void drawColorChanged();

public slots:
    void slot_AccountListChanged();
    void slot_NewDoM(int id);
    void slot_TradeStreamConnectState();
    void slot_DoMPropChanged();
    void slot_NewSession(int id, bool pIsSim);
    void slot_SaveAllSnap();
    void SetupHotkey();
    void onUpdateOrder(qint64 order_id, int acc_id, int ticker_id, TnTrading::UpdateKind kind,
                       int otype);
    void onUpdateAccPos(int acc_id, int ticker_id, TnTrading::UpdateKind kind);
    void onUpdateAccState(int acc_id);
    void onNewDeal(int is_new, const DealItem &deal);
    // A gateway link logged on again: the session trades of the chart's account on it are
    // asked anew, so fills made while it was down reach the trade list.
    void slot_TradeLinkConnected(int id);
    void slot_MasterSlave();
    void slot_LoadJob(int pReqId);
    void slot_LoadComboJob(qsizetype pIdx);
    void slot_SetNormalSize();
    // A line's settings asked for on the plot: the line dialog opens on it.
    void slot_SetupLine(QUuid pUuid);
    void slot_LineChanged(const LineItem &pLine, UpdateKind kind) override;
    void slot_DrawChanged(const DrawItem &pDraw, UpdateKind kind);
    void slot_MousePlotRightUp(ChartElementType elType, QMouseEvent *event);
    void slot_MousePlotClick(ChartElementType elType, QPoint pPos);
    void on_plotHoverLeaveEvent();
    void on_plotHoverMoveEvent(QHoverEvent *event, QPoint localPos, ChartElementType element);

    // TnBaseWin
    void slot_SystemResume() override;
    void slot_NewTrade(TradeInfo trade) override;
    void slot_UserDataRep(int pReqId, QString data, int msgType, int resCode) override;
    void slot_ExchConnChanged() override;
    void slot_UpdateData() override;
    void slot_UserSelfParamReady(QString name, int reqId, QString data) override;
    void slot_UpdateGroupParamList(QString group) override;
    void slot_UserGroupParamReady(QString group, QString name, int instr_id, int reqId,
                                  QString data) override;
    void slot_ReloadMarketData(int id) override;
    void slot_SymbolContrChanged(int symbol_id, int new_contr_id) override;
    void slot_ChartDataReady(int pReqId, QString data, int resultCode) override;
    void slot_TodayChartReady(int pId) override;
    void slot_LimitChanged(LimitTypes::DataType pType) override;
    void adjustColSize(QString) override {}
    void propDialogRes(QString pDialog, TnBaseProp::DialogRes pRes) override;
    void loadingCancel() override { clearData(); }
    void setSymbolId(int val) override;

    // Chart view: plot fitting and the view's tests.
    // A value range with the price in its middle third (where following the last price
    // leaves the range alone) that holds the fitted one: widened to it, or, for a fixed
    // size above 0, placed to cover as much of it as that size allows.
    static QCPRange followRange(const QCPRange &fitted, double price, double size = 0);
    // Lowest low and highest high of the items in the time axis's range; size 0 for none.
    QCPRange visibleItemsRange();
    // The last price back into the middle third, the range keeping its size and as much of
    // the bars in view as it holds.
    void followLastPrice();
    // The last price in the middle of the range. Fixed rows keep the range's size; other
    // kinds widen it about the price until the bars in view fit, never narrowing it.
    static QCPRange centredRange(const QCPRange &current, const QCPRange &bars, double price,
                                 bool fixedRows);
    // The live refresh's step: centredRange on the price axis.
    void centerOnLastPrice();
    // Rows of a fixed height: the range's size is not the bars' to choose.
    bool fixedRows() const;
public:
    // Chart hotkeys: the shared set's dialog (setup-menu command "module_hotkey").
    void hotkeyDialogShow();

private:
    void setupPlot();
    void requestSettings();
    void fillComboRows();
    void warn(const QString &text);
    // The document's loading marks off and the busy overlay hidden.
    void endBusy();
    void selectMainSymbol(SymbolInfoItem *sym);
    void selectSecondSymbol(SymbolInfoItem *sym);
    // The saved tick size of the instrument for the current time frame, else its default.
    int savedTickSize(const SymbolInfoItem *sym) const;
    // Opens the marks of the bar's extremes traded on both sides: 1 high, 2 low.
    int markUnfinishedAuction(qint64 bar);
    void updateUnfinishedAuctions();
    void captureHeatmap();

    // Market replay: the engine's part of a load (chartreplay.cpp).
    bool replayRunning() const;
    // A history day no later than the trading day before the replay's date.
    QDate replayCappedDay(const QDate &day) const;
    bool replayHasLastTrade() const;
    // Today's ticks of an instrument: the ones played so far in replay, else the ready
    // today's chart; count gets how many are taken, null when there are none.
    const QList<Tick1secItem> *todayTicks(int id, qsizetype *count) const;
    void slot_SimilatorStop() override;

    // Control panel: the shared bodies of the paired cluster-type and box setters.
    void setClusterType(int &field, int val);
    void setBox(int &field, int val, int box);
    // Account box: it shows the account however it was chosen (a layout, a linked window,
    // the controller); its own selection then does nothing more.
    void showAccountInBox();
    bool accountBoxFollowing = false;
    // Setup menu: the Trading Panels submenu (chartlists.cpp).
    TnSetupModel tradingPanelsMenu;
    // Ticks of the Trading Panels submenu from the four panel flags.
    void syncTradingPanelTicks();
    void switchTradingPanel(const QString &action);
    // Trades list: each row's position side after its trade, from the running position of
    // the account in the instrument (chartdealsides.cpp). With fromPosition the position
    // before the oldest row is taken anew from the account's current one.
    void fillDealPosSides(bool fromPosition);
    qint64 dealsStartPos = 0;
    // The side after a trade that comes as the newest row.
    int newestDealPosSide(const DealItem &deal) const;
};

#endif // CHART_H
