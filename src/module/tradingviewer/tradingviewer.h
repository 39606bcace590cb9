#ifndef TRADINGVIEWER_H
#define TRADINGVIEWER_H

#include "chart/data/tradingdatacontainer.h"
#include "models/tnidnamemodel.h"
#include "settings/schemas/tntradingviewerprop.h"
#include "trading/tntrading.h"
#include "tradingmodels/dealmodel.h"
#include "windows/tnbasewin.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QPair>
#include <QPointer>
#include <QSet>
#include <QSharedPointer>

class DateAxisTicker;
class PriceAxis;
class PriceAxisTicker;
class QlLinePlotItem;
class TnAxis;
class TradingViewerPlot;

// One trader's instrument over a range of days: compact one- or ten-minute bars with the
// trader's deals on them and in a list, the bars coloured by the position held, and the
// trader's result; followed live when the range reaches today. Opened by the traders
// rating and the partner report, which hand the trader over through slot_SetData.
class TradingViewer : public TnBaseWin
{
    Q_OBJECT
    Q_PROPERTY(TnIdNameModel *p_TradeSym READ tradeSymModel CONSTANT)
    Q_PROPERTY(TnBaseProp *p_PropertyList READ propertyList CONSTANT)
    Q_PROPERTY(DealModel *p_DealModel READ dealModel CONSTANT)
public:
    // Buffered live trades while today's bars are pending: above this many before an
    // append, the oldest kDropTrades go.
    static constexpr int kMaxBufferedTrades = 100000;
    static constexpr int kDropTrades = 20000;
    static constexpr int kPollSeconds = 15;

    TradingViewer(TnData *hub, const QString &objName, bool isLayout);
    ~TradingViewer() override;

    TnIdNameModel *tradeSymModel() { return &tradeSym; }
    TnBaseProp *propertyList() { return &prop; }
    DealModel *dealModel() { return &deals; }

    // Accepted (instrument id, symbol id) pairs of a hand-over's symbol list.
    static QList<QPair<int, int>> parseSymbolList(const QString &text);
    // Open result of lots at avgPrice against quote, in money: the point value applied
    // once (exchange 12 carries it as the size coefficient).
    static double openResult(double quote, double avgPrice, int lots, const SymbolInfoItem *sym);
    // Deal signs from the newest deal back: each deal gets the side of the position after
    // it, starting from the current position; stops at a signed deal older than today.
    static void walkDealSigns(QList<DealItem> &list, int position, const QDate &today,
                              const SymbolInfoItem *sym);
    // Bar signs: each bar the earliest non-flat position held during it, else the position
    // held then.
    static void walkBarSigns(QList<TradingDataItem> &bars, const QList<DealItem> &list,
                             int position);
    // Whether a deal of the newest listed deal's order (or side and price) in its minute
    // absorbs the new one; the merged price is rounded to the tick.
    static bool mergeDeal(DealItem &listed, const DealItem &deal, const SymbolInfoItem *sym);

    // TnBaseWin
    void saveLayout(TnLayoutData *) override {}
    Q_INVOKABLE void clearData() override;
    QString setTickSize(int) override { return QString(); }
    Q_INVOKABLE void hotkeyCrosshair() override;
    void contextMenuProc(QString, QString) override {}
    Q_INVOKABLE void onApplyClick() override {}
    void questionDialogResult(QString, bool) override {}
    void inputDialogResult(QString, bool, QString) override {}
    void qmlInit() override;
    void selectSymbol(SymbolInfoItem *, int) override {}
    void fillSetupMenu() override;
    void onSetupMenu(const QString &action, const QString &baseAction,
                     const int paramInt) override;
    void scaleFactorChanged() override;
    int timeShift() override;
    void onQmlDestroyed() override;
    void selectContract(int) override {}
    void applyProperties() override {}

    Q_INVOKABLE void disableSingleMode();
    Q_INVOKABLE void setTF(int val);
    Q_INVOKABLE void setSymbol(int idx);
    Q_INVOKABLE void moveToTrade(int idx);

    // Pixels per bar slot for the "BarWidth" setting.
    static int slotWidth(int barWidth);
    // The last price at or outside the middle third of the price range.
    static bool needsRecentre(const QCPRange &range, double last);
    // fitted widened so that the marks of the deals from bar first on, written above a
    // sell's price and under a buy's, lie inside a plot of that height.
    QCPRange dealMarksRange(const QCPRange &fitted, int first, int height) const;
    // Busy progress after a day: daysLeft days (and today, when live) still to come.
    static int loadProgress(int dayCount, int daysLeft);

    void loadChart();
    void reqHistory();
    void applyPlotSettings();

    // Hand-over.
    QDate fromDate;
    QDate toDate;
    bool isHist = false;
    bool isSelf = false;
    int accId = 0;
    QString accName;
    QList<QPair<int, int>> symList; // (instrument id, symbol id), index = row id
    QSet<int> pendingDetails;
    // Selection.
    int symbolId = 0;
    int timeFrame = 60;
    // Loading.
    QDate chartStart;
    QDate chartEnd;
    QDate currentDay;
    int dayCount = 0;
    bool moreDays = false;
    bool todayPending = false;
    QList<TradeInfo> tradeBuffer;
    // Requests, with the moment each was sent.
    int chartReqId = 0;
    int dealsReqId = 0;
    int resultsReqId = 0;
    int pollReqId = 0;
    QDateTime dealsSent;
    QDateTime resultsSent;
    QDateTime pollSent;
    bool pollOn = false;
    qint64 lastPoll = 0;
    // Redraw.
    bool repaint = false;
    bool lastPriceChanged = false;
    bool dealsDirty = false;
    bool barsDirty = false;
    bool historyDeals = false;
    bool singleMode = true;

    TradingDataContainer data;
    DealModel deals;
    TnIdNameModel tradeSym;
    TnTradingViewerProp prop;

    QPointer<QlLinePlotItem> plotItem;
    PriceAxis *priceAxis = nullptr;
    TnAxis *timeAxis = nullptr;
    QSharedPointer<PriceAxisTicker> priceTicker;
    QSharedPointer<DateAxisTicker> dateTicker;
    TradingViewerPlot *plot = nullptr;

signals:
    void sig_ClearTradingViewer(QString name);
    void sig_ReqNextDay();

public slots:
    void slot_SetData(QString pObj, QDate from, QDate to, QString pSym, int accId,
                      QString accName, bool isHist, bool isSelf);
    void slot_CloseTradingViewer();
    void BusyCheckStop();
    void slot_5secTimer();
    void slot_ChartOCHLNow(int reqId, int resCode, const QString &data,
                           const QDateTime &loadDate, qint64 loadTradeId);
    void on_TickerInfoReady(int reqId);
    void onNewDeal(int is_new, const DealItem &pDeal);
    void onUpdateAccPos(int acc_id, int ticker_id, TnTrading::UpdateKind kind);
    void slot_ReqNextDay();
    void on_plotHoverLeaveEvent();
    void slot_SetNormalSize();

    // TnBaseWin
    void slot_SystemResume() override;
    void slot_NewTrade(TradeInfo trade) override;
    void slot_UserDataRep(int reqId, QString data, int msgType, int resCode) override;
    void slot_ExchConnChanged() override;
    void slot_UpdateData() override;
    void slot_UserSelfParamReady(QString name, int reqId, QString data) override;
    void slot_UpdateGroupParamList(QString) override {}
    void slot_UserGroupParamReady(QString, QString, int, int, QString) override {}
    void slot_ReloadMarketData(int id) override;
    void slot_SymbolContrChanged(int, int) override {}
    void slot_ChartDataReady(int pReqId, QString data, int resultCode) override;
    void adjustColSize(QString = QString()) override {}
    void propDialogRes(QString pDialog, TnBaseProp::DialogRes pRes) override;
    void loadingCancel() override;
    void setSymbolId(int) override {}

private:
    QString settingsName() const { return className + QStringLiteral("_options"); }
    void setSymbolCaption(const QString &text);
    void resetChart();
    void requestDay();
    void reqChartOCHLNow();
    void fitAfterLoad();
    // A deals reply merged into the list in one reset; true when deals were added.
    bool loadDealList(const QString &text);
    void resetResults();
    void cancelTraderRequests();
    // Drops a deals, results or poll request unanswered for the hub's request timeout.
    void expireRequests();
    void sendDeals(const QDateTime &from, const QDateTime &to);
    void sendResults(const QDateTime &from, const QDateTime &to, bool poll);
    void readResults(const QString &data, bool poll);
    void rightMarginForHigh();
    QDateTime now() const;
};

#endif // TRADINGVIEWER_H
