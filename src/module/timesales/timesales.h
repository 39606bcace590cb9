/*
 * Declares the tape window: it takes the trades of one instrument, filters or merges them into
 * rows held newest first, and keeps buy and sell shares beside them. Live trades enter through
 * slot_NewTrade, which hands them to addTicks or, while paused, to pauseBuffer. Past trades come
 * through fillHistory or slot_ChartDataReady, and older rows are appended below newer ones. The
 * last price, open interest and total volume carry over from trade to trade, so trades must be fed
 * in time order. slot_UpdateData then passes collected row changes and the balance to the view.
 */
#ifndef TIMESALES_H
#define TIMESALES_H

#include "module/timesales/timesalesheader.h"
#include "module/timesales/timesalesmodel.h"
#include "module/tntablewin.h"
#include "records/timesalesprop.h"

#include <QDateTime>
#include <QList>

#include <limits>

class Tick1secItem;

// A trade counted in the buy/sell balance.
struct TimeSalesBalanceItem
{
    QDateTime time;
    // 1 counts as a buy and anything else as a sell; countBalance stores no item whose side is
    // zero.
    int side = 0;
    qint64 volume = 0;
};

// The Time & Sales window: the tick tape of one instrument, one row per trade or per
// bucket of trades at one price, with filters, pause, buy/sell balance and Speed marks.
class TimeSales : public TnTableWin
{
    Q_OBJECT
    Q_PROPERTY(TimeSalesModel *p_DataModel READ dataModel CONSTANT)
    Q_PROPERTY(TimeSalesHeader *p_HeaderModel READ headerModel CONSTANT)
    Q_PROPERTY(double p_BalanceBuy MEMBER balanceBuy NOTIFY balanceChanged)
    Q_PROPERTY(double p_BalanceSell MEMBER balanceSell NOTIFY balanceChanged)
public:
    // A live tape is trimmed only after passing 1500 rows and then goes back to 1000, so the cut
    // comes about once in 500 new rows and not with every trade.
    static constexpr int kTapeMax = 1500;
    static constexpr int kTapeKeep = 1000;

    TimeSales(TnData *hub, const QString &objName, bool isLayout);
    ~TimeSales() override;

    TimeSalesModel *dataModel() { return &model; }
    TimeSalesHeader *headerModel() { return &header; }

    // TnTableWin
    QString columnKey(int col) const override;
    bool columnRuleHidden(int col) const override;
    void createColumnSchema(TnBaseProp &set) const override { set.createTimeSalesColumns(); }
    void setDefaultWidths() override { colSize.setDefaultTimeSales(); }
    QString defaultFillColumn() const override { return QStringLiteral("Price"); }
    bool fitCountsVisible(int col) const override;
    bool waitsForData() const override { return dataReqId != 0 || waitingToday; }

    Q_INVOKABLE void BusyCheckStop() { busyCheckStop(); }
    Q_INVOKABLE void onSelectContract(int id);
    Q_INVOKABLE void setAgregate(bool val);
    Q_INVOKABLE void setPause(bool val);
    Q_INVOKABLE void setSort(int col);
    Q_INVOKABLE void setHiddenTicks(bool val);
    void copyPocLine() override;

    // TnBaseWin
    void saveLayout(TnLayoutData *rec) override;
    void clearData() override;
    QString setTickSize(int pVal) override;
    void contextMenuProc(QString, QString) override {}
    void onApplyClick() override;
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
    void simulatorModeChanged() override { clearData(); }
    void applyProperties() override;
    void limitCreated(TnLimit *&limit, const QString &addParam) override;
    void adjustColSize(QString pName = QString()) override;

    // Trade flow.
    void fillHistory();
    void addHistoryTicks(const QList<Tick1secItem> &buckets, bool withLimits);
    // With both flags false the trade is one replayed after a pause: it goes on top like a live
    // one, but gives no alert and gets no Speed mark.
    void addTicks(const TradeInfo &trade, bool isLive, bool isHistory);
    void checkRowLimits(TimeSalesRow &row, bool alerts);
    QString timeFormat() const;
    // The record from the controls; the title.
    void readControls();
    void updateTitleText();
    // The limit set and the submenu's visible items.
    void initLimits();
    // Pushes the record into the controls, then applies unless the window is a clone.
    void pushRecord();
    void resetFlow();
    // The bucket list of items by the window's merge rules.
    QList<Tick1secItem> buildBuckets(const QList<Tick1secItem> &items) const;
    bool showsHidden() const { return rec.hiddenTicks; }
    // True for an aggregate tape of a chosen date. It gets no Speed refresh, and scrolling stays
    // allowed even when pause is off.
    bool staticTape() const { return rec.aggregate && !rec.isToday; }

    TimeSalesProp rec;
    TimeSalesModel model;
    TimeSalesHeader header;
    TnSetupModel limitMenu;
    double priceStep = 0;
    bool paused = false;
    // While this is set slot_NewTrade drops trades; fillHistory clears it once the today chart is
    // ready.
    bool waitingToday = false;
    bool venueColumn = false;
    bool openInterest = false;
    bool hiddenVolume = false;
    // Distinct from rec.hiddenTicks: buildBuckets weighs hidden volume only when both are set.
    bool hiddenTicks = false;
    bool hiddenByDiff = false;
    // Trade flow state.
    double lastPrice = std::numeric_limits<double>::quiet_NaN();
    // A negative value means there is no earlier level to take a difference from; the same holds
    // for lastTotalVolume.
    qint64 lastOi = -1;
    qint64 lastTotalVolume = -1;
    // Oldest trade first, the order in which setPause replays it.
    QList<TradeInfo> pauseBuffer;
    // Newest item first, so expired items are taken from the end. The three totals below must
    // change together with this list.
    QList<TimeSalesBalanceItem> balance;
    qint64 balanceTotal = 0;
    qint64 balanceBuyVol = 0;
    qint64 balanceSellVol = 0;
    double balanceBuy = 0;
    double balanceSell = 0;
    // Set by counted trades and cleared by the refresh tick, so many trades lead to one
    // balanceChanged.
    bool balanceDirty = false;
    QDateTime lastSpeedRefresh;

public slots:
    void slot_SystemResume() override;
    void slot_NewTrade(TradeInfo trade) override;
    void slot_UserDataRep(int, QString, int, int) override {}
    void slot_ExchConnChanged() override;
    void slot_UpdateData() override;
    void slot_UpdateGroupParamList(QString) override {}
    void slot_UserGroupParamReady(QString, QString, int, int, QString) override {}
    void slot_SymbolContrChanged(int symbol_id, int new_contr_id) override;
    void slot_ChartDataReady(int pReqId, QString data, int resultCode) override;
    void slot_LimitChanged(LimitTypes::DataType pType) override;
    void slot_TodayChartReady(int pId) override;
    void slot_SimilatorStart() override;
    void slot_SimilatorStop() override { clearData(); }
    void loadingCancel() override { clearData(); }

signals:
    void balanceChanged();

private:
    void countBalance(const TradeInfo &trade);
    void selectContractId(int id);
    void cutTape();
};

#endif // TIMESALES_H
