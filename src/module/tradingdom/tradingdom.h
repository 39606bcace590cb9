#ifndef TRADINGDOM_H
#define TRADINGDOM_H

#include "tradingmodels/accountitem.h"
#include "chart/overlays/lineitemsetup.h"
#include "market/contrspecmodel.h"
#include "module/tradingdom/tradingdomheader.h"
#include "module/tradingdom/tradingdommodel.h"
#include "trading/orderparamsave.h"
#include "settings/tnbaseprop.h"
#include "windows/tnbasewin.h"
#include "windows/tncolsize.h"
#include "models/tnidnamemodel.h"
#include "app/tnqmltype.h"
#include "settings/tnsetupmodel.h"
#include "trading/tntrading.h"
#include "records/tradingdomprop.h"

#include <QDate>
#include <QDateTime>

#include <limits>

class LimitList;

// How far a column maximum moved with a raise (price steps).
struct DoMMaxMove
{
    bool moved = false;
    int distance = 0;
};

// The DoM trading window: a price ladder of one instrument (for a future, one contract)
// traded from one account. Loads only through onApplyClick; every change of instrument,
// contract, account or tick multiplier clears it first.
class TradingDoM : public TnBaseWin
{
    Q_OBJECT
    Q_PROPERTY(TnIdNameModel *p_Contracts READ contractsModel CONSTANT)
    Q_PROPERTY(TnQmlType::DeltaType p_DeltaType READ deltaType WRITE setDeltaTypeEnum
                       NOTIFY deltaTypeChanged)
    Q_PROPERTY(TnBaseProp *p_PropertyList READ propertyList CONSTANT)
    Q_PROPERTY(TnBaseProp *p_TradingSettings READ tradingSettings CONSTANT)
    Q_PROPERTY(ContrSpecModel *p_contrSpec READ contrSpecModel CONSTANT)
    Q_PROPERTY(LineItemSetup *p_lineSetup READ lineSetup CONSTANT)
    Q_PROPERTY(TradingDoMHeader *p_HeaderModel READ headerModel CONSTANT)
    Q_PROPERTY(TradingDoMModel *p_DataModel READ dataModel CONSTANT)
    Q_PROPERTY(OrderParamSave *p_orderBracket READ orderBracket CONSTANT)
    Q_PROPERTY(OrderParamSave *p_addBracket READ addBracket CONSTANT)
public:
    static constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
    // A settings reply not come within this time is given up (the hub's request expiry).
    static constexpr int SettingsWaitSec = 60;
    // Without a trade or a book the busy indicator goes after this time.
    static constexpr int EmptyBookWaitMs = 5000;

    TradingDoM(TnData *hub, const QString &objName, bool isLayout);
    ~TradingDoM() override;

    TnIdNameModel *contractsModel() { return &p_Contracts; }
    TnQmlType::DeltaType deltaType() const { return TnQmlType::DeltaType(prop.deltaType); }
    void setDeltaTypeEnum(TnQmlType::DeltaType type) { setDeltaType(int(type)); }
    TnBaseProp *propertyList() { return &p_PropertyList; }
    TnBaseProp *tradingSettings() { return &p_TradingSettings; }
    ContrSpecModel *contrSpecModel() { return &p_contrSpec; }
    LineItemSetup *lineSetup() { return &p_lineSetup; }
    TradingDoMHeader *headerModel() { return &p_HeaderModel; }
    TradingDoMModel *dataModel() { return &p_DataModel; }
    OrderParamSave *orderBracket() { return &p_orderBracket; }
    OrderParamSave *addBracket() { return &p_addBracket; }

    // Column key of a ladder column; empty outside the columns.
    static QString columnKey(int col);
    // The 17 column flags from the column set.
    void readColumnVisibility();
    // After a saved state was read: the panel buttons, the multiplier, then the apply.
    void applyRestoredState();
    // Window title and the footer's account and instrument text.
    void refreshTitle();
    // symbolId for a contract choice (0: a future's current contract).
    void selectTradeContract(int contractId);
    // Settings requests not answered in time are given up; the busy rule runs again.
    void dropLateSettings(const QDateTime &now);

    // TnBaseWin
    void saveLayout(TnLayoutData *rec) override;
    void setDeltaType(int type) override;
    void questionDialogResult(QString, bool) override {}
    void inputDialogResult(QString, bool, QString) override {}
    void qmlInit() override;
    void selectSymbol(SymbolInfoItem *sym, int param) override;
    void fillSetupMenu() override;
    void onSetupMenu(const QString &action, const QString &baseAction,
                     const int paramInt) override;
    void scaleFactorChanged() override;
    int timeShift() override;
    void onQmlDestroyed() override;
    void selectContract(int contrId) override;
    void independentModeChanged() override;
    void simulatorModeChanged() override;
    void applyProperties() override;
    void onTimeTick() override;
    void limitCreated(TnLimit *&limit, const QString &addParam) override;

    // The options the limit dialog offers for one kind of the ladder.
    static void setupLimitKind(LimitList *list, LimitTypes::DataType type);
    // Binds the limit set to the base instrument; the limit menu follows the shown columns.
    void updateLimitKinds();
    // Index of the line with that uuid in lineList; -1 when absent.
    int lineIndex(const QUuid &uuid) const;
    // The first line of the row's price; a left click passes over locked lines.
    int lineOfRow(int row, bool withLocked) const;

    TnSetupModel limitMenuModel;
    TnIdNameModel p_Contracts;
    int contrSpecReqId = 0;
    qint64 moveOrderId = 0;
    TradingDoMModel p_DataModel;
    TradingDoMHeader p_HeaderModel;
    TradingDoMProp prop;
    int symbolId = 0;
    AccountItem account;
    bool accountFlag = true;
    bool accountLive = false;
    double priceStep = NaN;
    bool domWanted = false;
    bool hideGlobalLines = false;
    QDate symbolDate;
    bool todayLoading = false;
    bool ladderReady = false;
    bool dirty = false;
    bool lastPriceChanged = false;
    bool domChanged = false;
    // Every row is sent again on the tick: as rows changed where they are, or, with
    // rowsRebuilt (the rows were written without signals), as a reset.
    bool fullRefresh = false;
    bool rowsRebuilt = false;
    // The six history requests of the ladder's history columns, by HistoryPeriod.
    enum HistoryPeriod { HistContract, HistLastDay, HistWeek, HistLastWeek, HistMonth,
                         HistLastMonth, HistCount };
    int historyReqIds[HistCount] = {0, 0, 0, 0, 0, 0};
    bool historyPending[HistCount] = {false, false, false, false, false, false};
    // A next-day request of the week (0) or the last week (1) is posted and not yet sent.
    bool nextDayQueued[2] = {false, false};
    QDate lastDayDate;
    QDate weekFrom;
    QDate lastWeekFrom;
    QDate lastWeekTo;
    QDate monthFrom;
    QDate lastMonthFrom;
    QDate lastMonthTo;
    double lastPrice = NaN;
    double bestBid = NaN;
    double bestAsk = NaN;
    double rawBid = NaN;
    double rawAsk = NaN;
    qint64 bidSize = 0;
    qint64 askSize = 0;
    double sessionHigh = NaN;
    double sessionLow = NaN;
    double sessionOpen = NaN;
    qint64 lastTradeSize = 0;
    // Markers to send on the next tick.
    bool highChanged = false;
    bool lowChanged = false;
    bool todayMaxChanged = false;
    bool tradesMaxChanged = false;
    bool openChanged = false;
    bool lastDayMaxChanged = false;
    bool bidChanged = false;
    bool askChanged = false;
    bool weekMaxChanged = false;
    bool lastWeekMaxChanged = false;
    bool monthMaxChanged = false;
    bool lastMonthMaxChanged = false;
    bool contractMaxChanged = false;
    // Column maxima and the row prices holding them.
    qint64 todayVolMax = 0;
    qint64 deltaMax = 0;
    qint64 lastDayMax = 0;
    qint64 weekMax = 0;
    qint64 lastWeekMax = 0;
    qint64 monthMax = 0;
    qint64 lastMonthMax = 0;
    qint64 contractMax = 0;
    qint32 tradesMax = 0;
    double todayVolMaxPrice = NaN;
    double deltaMaxPrice = NaN;
    double tradesMaxPrice = NaN;
    double lastDayMaxPrice = NaN;
    double weekMaxPrice = NaN;
    double lastWeekMaxPrice = NaN;
    double monthMaxPrice = NaN;
    double lastMonthMaxPrice = NaN;
    double contractMaxPrice = NaN;
    qint64 flowMax = 0;
    qint64 lastBuySellMax = 0;
    qint64 lastTradeMax = 0;
    // A maximum grew: the fractions of every row are rewritten on the next tick.
    bool rescaleNeeded = false;
    // Extent of the book at its previous application.
    double prevLowBid = NaN;
    double prevBestBid = NaN;
    double prevBestAsk = NaN;
    double prevHighAsk = NaN;
    double openPosPrice = NaN;
    int openPosPriceRow = -1;
    qint64 positionSize = 0;
    TnBaseProp p_PropertyList;
    TnBaseProp p_TradingSettings;
    TnColSize colSize;
    TnBaseProp columnVisible;
    bool showBid = false;
    bool showAsk = false;
    bool showToday = false;
    bool showLTrade = false;
    bool showLSell = false;
    bool showFSell = false;
    bool showFBuy = false;
    bool showLBuy = false;
    bool showSDelta = false;
    bool showLDay = false;
    bool showWeek = false;
    bool showLWeek = false;
    bool showMonth = false;
    bool showLMonth = false;
    bool showContract = false;
    bool showDelta = false;
    bool showTrades = false;
    ContrSpecModel p_contrSpec;
    OrderParamSave p_orderBracket;
    OrderParamSave p_addBracket;
    LineItemSetup p_lineSetup;
    // The line held on the Label column; a null uuid holds nothing.
    LineItem movingLine;

    // The settings requests of the construction and when they were sent.
    QSet<int> settingsReqIds;
    QDateTime settingsAskedAt;
    // Clock of the settings wait; empty: the hub's clock.
    std::function<QDateTime()> clock;

signals:
    void deltaTypeChanged();
    void sig_ReqNextDay(bool isLast);

public slots:
    void BusyCheckStop();
    void slot_AccountListChanged();
    void slot_BusyStopNoCheck();
    void slot_NewSession(int id, bool isSim);
    void slot_NewDoM(int id);
    void slot_ReqNextDay(bool isLast);
    void SetupHotkey();
    void onUpdateOrder(qint64 order_id, int acc_id, int ticker_id, TnTrading::UpdateKind kind,
                       int otype);
    void onUpdateAccPos(int acc_id, int ticker_id, TnTrading::UpdateKind kind);
    void onUpdateAccState(int acc_id);
    void slot_LimitChanged(LimitTypes::DataType pType) override;
    void slot_ExchConnChanged() override;
    void slot_UserSelfParamReady(QString name, int reqId, QString data) override;
    void slot_SystemResume() override;
    void slot_UpdateData() override;
    void slot_NewTrade(TradeInfo trade) override;
    void slot_TodayChartReady(int id) override;
    void slot_UserDataRep(int reqId, QString data, int msgType, int resCode) override;
    void slot_ChartDataReady(int reqId, QString data, int resCode) override;
    void slot_SimilatorStart() override;
    void slot_SimilatorStop() override;
    void slot_LineChanged(const LineItem &pLine, UpdateKind kind) override;
    void slot_ReloadMarketData(int id) override;
    void adjustColSize(QString pName = QString()) override;
    void propDialogRes(QString pDialog, TnBaseProp::DialogRes pRes) override;
    void setSymbolId(int val) override;
    void loadingCancel() override;
    void slot_UserGroupParamReady(QString, QString, int, int, QString) override {}
    void slot_UpdateGroupParamList(QString) override {}
    void slot_SymbolContrChanged(int, int) override {}

public:
    Q_INVOKABLE int getChartType() const { return TnQmlType::TradingDoM; }
    Q_INVOKABLE void clearData() override;
    Q_INVOKABLE void onApplyClick() override;
    // The price step as text; empty without an instrument.
    Q_INVOKABLE QString setTickSize(int pVal) override;
    Q_INVOKABLE void contextMenuProc(QString pAction, QString pBaseAction) override;
    Q_INVOKABLE void onSelectContract(int id);
    // Width in px; 0 hides the column (a hidden TotalPL keeps 1).
    Q_INVOKABLE int getColSize(int col, const QString &table = QString()) const;
    Q_INVOKABLE void setColSize(int col, int size, const QString &table = QString());
    // The least header width that shows every shown column whole: the others at their
    // widths (each with its 1 px of spacing) and the fill column at its default width.
    Q_INVOKABLE int ladderLeastWidth() const;
    Q_INVOKABLE void onSelectAccount(int id);
    Q_INVOKABLE void setAutoCenter(bool val);
    Q_INVOKABLE void setLockTrade(bool val);
    Q_INVOKABLE void addBrackets();
    Q_INVOKABLE void setupBrackets();
    Q_INVOKABLE void onOrderRightClick(int row);
    Q_INVOKABLE void onOrderLeftClick(int row);
    Q_INVOKABLE void moveOrderCancel();
    Q_INVOKABLE void onBracketSetup(int btype);
    Q_INVOKABLE void setBracketState(int val);
    // Multiplies (step > 0) or divides (step < 0) the multiplier, within 1 to 10000.
    Q_INVOKABLE void setTickSizeX(int step);
    // Empties a "last" column (L.Trade, L.Sell, L.Buy) of an applied window.
    Q_INVOKABLE void tvDoubleHeaderClick(int col);
    // The user-line dialog's OK: the edited line replaces its entry in the list.
    Q_INVOKABLE void onSetupLine();
    Q_INVOKABLE void copyLine();
    Q_INVOKABLE void copyPocLine() override;
    // A click on a Label cell: button 1 left, 2 right.
    Q_INVOKABLE void onLabelClick(int row, int button);
    // The pointer entered a Label cell: a held line follows it.
    Q_INVOKABLE void onLabelMove(int row);
    Q_INVOKABLE void tradeOutAll();
    Q_INVOKABLE void tradeOut();
    Q_INVOKABLE void cancelAll();
    Q_INVOKABLE void marketOrder(int pSide, int pSize);
    // A click on a Bid (1) or Ask (-1) cell: a limit or stop order at the row's price.
    Q_INVOKABLE void workingOrder(int odirect, int row);

    // Orders, positions and account panels.
    void placeWorkingOrder(int side, int orderType, double price);
    // The Orders column from the engine's working orders.
    void updateOrderLabels();
    // The working orders onto rows [first, end), whose Orders cells are empty.
    void placeOrders(int first, int end);
    void showAccountData();
    void showPositionData();
    void clearSymbol();
    // The Profit/Loss column for the open position.
    void refreshTotalPL();
    // The Label column from the user price lines.
    void refreshLabels();
    // The user lines onto the Label cells of rows [first, end).
    void placeLabels(int first, int end);
    bool isDoMLine(const LineItem &line) const;
    void showContracts();
    // Lot size of exchange 12, else 1.
    double lotCoefficient() const;

    // Ladder rows and their filling.
    static constexpr int LadderRows = 1000;
    static constexpr int LadderMaxRows = 6000;
    static constexpr int LadderCutRows = 5899;
    static constexpr int LadderGrowSteps = 100;
    // Rows the row buffer has room for above and below a fresh ladder.
    static constexpr int LadderRoomRows = LadderMaxRows - LadderRows + LadderGrowSteps;
    // Builds the 1000 rows around lastPrice and sends the wanted history requests.
    void reloadLadder();
    // The period flags and dates of the shown history columns, from symbolDate.
    void setHistoryPeriods();
    void sendHistoryRequests();
    void updateLadderRows();
    int rowOfPriceExtend(double price);
    void extendLadder(double price);
    void rescaleColumns();
    void refreshFlows();
    // Today's ticks of the keeper into the Today, Delta, Trades, Week and Month columns.
    void loadTodayTicks();
    void refreshWeekColumn();
    void refreshMonthColumn();
    // Texts, fractions and limit tests of a history column over the rows holding volume.
    void refillHistoryColumn(DoMCell DoMRow::*cell, qint64 max, LimitTypes::DataType type,
                             bool markAtMax);
    // One day of chart data of the instrument for a day column, into its request id.
    void requestHistoryDay(HistoryPeriod period, const QDate &day);
    // Row of a price, -1 when NaN or outside the ladder.
    int markerRow(double price) const { return p_DataModel.rowOfPrice(price); }
    double onStep(double price) const;
    // A finite price whose step count fits a row.
    bool onStepGrid(double price) const;
    // Milliseconds since the epoch of the window's clock.
    qint64 nowMs() const;

private:
    using MaxMove = DoMMaxMove;
    // The maximum rule of a volume column for value v at price p.
    MaxMove raiseMax(qint64 v, double p, qint64 &max, double &maxPrice, bool *changed);
    void limitTest(DoMCell &cell, LimitTypes::DataType type, qint64 value, qint64 value2,
                   const QDateTime &time, double price, bool live, bool atMax,
                   const QString &text, MaxMove move = MaxMove(), bool *matched = nullptr);
    void updateLastCell(DoMTimedCell &cell, qint64 v, qint64 now, qint64 window, qint64 &max,
                        LimitTypes::DataType type, int sign, const QDateTime &time,
                        double price, bool *restartedAtMax);
    // The bracket and order size saved for the base instrument and account.
    void loadOrderMemory();
    // False, with a log line, while "Lock Trade" is on.
    bool tradingAllowed(const char *action) const;
    bool orderRateOk();
    // The order ticket of this window's account and instrument with the order bracket.
    OrderTicket ticket(int type, int side, int size, int tif, double price) const;
    // Drops a move of an order and the user line held on the Label column.
    void dropMoves();
    void clearStatistics();
    // The line paste and deletions of the Labels sub-menu.
    void pasteLines();
    void deleteLines(bool all);
    // The contract details answer: shown only when it is a good one.
    void takeContrSpec(const QString &data, int resCode);
    // The limit tests of one kind over every row; false for a kind without a column.
    bool retestLimitKind(LimitTypes::DataType type);

    // A price and volume of a history reply.
    struct HistoryElement
    {
        double price = 0;
        qint64 volume = 0;
    };
    // The elements of a history reply; elements without a number in "p" or "v" are
    // skipped. False, with a warning, for a failed reply or a text that is no array.
    bool readHistoryReply(HistoryPeriod period, const QString &data, int resCode,
                          QList<HistoryElement> *out) const;
    void takeDayReply(HistoryPeriod period, const QString &data, int resCode);
    void takeVolumeReply(HistoryPeriod period, const QString &data, int resCode);
    // A failed reply leaves its column empty; the other columns stay as they are.
    void dropHistoryColumn(HistoryPeriod period);
};

#endif // TRADINGDOM_H
