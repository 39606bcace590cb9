#ifndef MARKETREPLAY_H
#define MARKETREPLAY_H

#include "tradingmodels/accountitem.h"
#include "tradingmodels/accposmodel.h"
#include "replay/marketreplaysymlist.h"
#include "replay/replayorderbook.h"
#include "records/simulatorprop.h"
#include "models/statementmodels.h"
#include "stream/tradeinfo.h"
#include "module/chart/chartjobrunner.h"
#include "trading/tradeorderitem.h"
#include "trading/tradepositem.h"

#include <QDate>
#include <QDateTime>
#include <QFuture>
#include <QList>
#include <QObject>
#include <QRandomGenerator>
#include <QSet>
#include <QTimer>

#include <functional>

class TnData;
class TnTrading;

// The market replay engine: loads the recorded trades (and DoM of futures) of the chosen
// symbols day by day through the hub's chart-data requests, then plays them on a clock
// that runs at a multiple of real time. Windows in replay mode take its trades and ask it
// for the last trade, the DoM and the volume by price. Published to QML as "tnreplay".
// It is also the exchange of the replay account (marketreplaybook.cpp): orders fill against
// the played ticks, and every change reaches the windows through the trading engine's
// signals.
class MarketReplay : public QObject, public ReplayOrderBook
{
    Q_OBJECT
    Q_PROPERTY(MarketReplaySymList *p_SymbolList READ symbolList CONSTANT)
    Q_PROPERTY(AccPosModel *p_PosModel READ posModel CONSTANT)
    Q_PROPERTY(StatementPos *p_Position READ statementPos CONSTANT)
    Q_PROPERTY(StatementTrade *p_Trade READ statementTrade CONSTANT)
    Q_PROPERTY(bool p_IsStart READ isStart NOTIFY isStartChanged)
    Q_PROPERTY(bool p_IsPause READ isPause NOTIFY isPauseChanged)
public:
    explicit MarketReplay(TnData *hub);
    ~MarketReplay() override;

    // Messages of a refused start go to win's view.
    void start(QObject *win);
    void stop();
    void forward(int seconds);
    // Empties the simulated account.
    void reset();

    // Queries of the windows; all give nothing while a reply is being loaded.
    // A new record (the caller deletes it) of the last played tick, or null.
    TradeInfo *getLastTrade(int symbolId) const;
    // The symbol's ticks with, in count, how many were played; null with 0 when none.
    const QList<Tick1secItem> *getPlayedTicks(int symbolId, qsizetype *count) const;
    // The trades one recorded tick is split into, in play order.
    static QList<TradeInfo> getStepTrades(const Tick1secItem &tick, int symbolId);
    // The symbol's DoM book at the step (decoded on the first lookup after the chunk
    // changed); time gets the chunk's time. Null without a current chunk.
    DoMBook *getDoMLevel(int symbolId, QDateTime *time, double step);
    // Volume by price of the played trades at the step; null before the first tick.
    PriceStatTable *getPriceStat(int symbolId, double step);

    MarketReplaySymList *symbolList() { return &symList; }
    AccPosModel *posModel() { return &positions; }
    StatementPos *statementPos() { return &posTable; }
    StatementTrade *statementTrade() { return &tradeTable; }

    // ---- Order book of the replay account (marketreplaybook.cpp) ----
    void sendOrder(const TradeAction &action) override;
    void moveOrder(const TradeAction &action) override;
    void cancelOrder(const TradeAction &action) override;
    void cancelAll(const TradeAction &action) override;
    void tradeOut(const TradeAction &action) override;
    void tradeOutAll() override;
    void addBrackets(int symbolId, const OrderParam &brackets) override;
    int findOrder(qint64 orderId) const override;
    const QList<TradeOrderItem> &workingOrders() const override { return orders; }

    // The simulated account: id 1, "Replay"; balance is the equity.
    const AccountItem &account() const { return acc; }
    double blockedMargin() const { return blocked; }
    double feeSum() const { return fees; }
    double closedSum() const { return closedTotal; }
    double openSum() const { return openTotal; }
    double equity() const { return acc.balance; }
    double availableFunds() const { return available; }
    // The replay account's position in a played symbol, or null.
    const TradePosItem *accPosition(int symbolId) const;

    // The at-touch draw of a limit order: uniform in [0, 3t - 2]; t below 1 counts as 1.
    static int touchDraw(QRandomGenerator64 &generator, int trades);
    // Lot counts of the take-profit (up to three) and stop-loss (up to two) orders
    // placed on q open lots; a 0 is an order that is not placed.
    static QList<int> takeProfitSizes(int q, const OrderParam &p);
    static QList<int> stopLossSizes(int q, const OrderParam &p);
    bool isStart() const { return started; }
    bool isPause() const { return paused; }
    bool isLoading() const { return loading; }
    // A playback step is being played in slices. Pause given meanwhile halts the clock at
    // once and the step plays to its end; a Jump Forward runs when it ends; Stop ends it.
    bool isStepping() const { return stepping; }
    // Replay time (UTC), the end of the range and the first symbol's offset (minutes).
    QDateTime replayClock() const { return clock; }
    QDateTime replayEnd() const { return endTime; }
    int clockOffset() const { return offsetMin; }
    // The row of a played symbol id, or null.
    ReplaySymbolItem *findRow(int symbolId);
    const ReplaySymbolItem *findRow(int symbolId) const;

    SimulatorProp prop;
    int accSize = 100000;
    int accCurrId = 1;
    // Working orders of the simulated account, newest last.
    QList<TradeOrderItem> orders;
    // Positions of the simulated account, one per instrument traded in this replay.
    QList<TradePosItem> accPositions;
    // Seed of the replay's generator, taken at every start; tests set it.
    quint64 randomSeed = QRandomGenerator::global()->generate64();
    QRandomGenerator64 random;
    // Instruments whose position was re-marked in the current step.
    QSet<int> changedPositions;
    QDate earliestDoMDate{2021, 3, 29};
    // Runs (true) or halts the 100 ms clock tick; empty: the engine's precise timer.
    // Tests step the engine themselves through onTimer.
    std::function<void(bool run)> tickControl;
    // Longest stretch of playing before the event loop gets a turn.
    int sliceMs = 20;

signals:
    void isStartChanged();
    void isPauseChanged();
    void loadFinish();
    void newDate(const QDateTime &val);
    void loadingPropress(int val);
    void sig_NewTradeData(const TradeInfo &trade);
    void sig_NewDoM(int id);
    void sig_started();
    void sig_stop();
    void sig_LoadJob();

public slots:
    void onTimer();
    void slot_ChartDataReady(int pReqId, const QString &data, int resultCode);
    void slot_LoadJob();
    void setSpeed(int val);
    void pause();

private:
    void requestNextDay();
    void runTimer(bool run);
    void endLoading(const char *why, int resultCode);
    // Playback: one step over every row, played in slices of at most sliceMs.
    void beginStep();
    void continueStep();
    // Plays due ticks for up to sliceMs; true when the step is complete.
    bool playSlice();
    void finishRow(ReplaySymbolItem &row, bool played);
    void playTick(ReplaySymbolItem &row, const Tick1secItem &tick);
    void decodeDoM(ReplaySymbolItem &row);
    void clearRows();

    // ---- Order book ----
    // A link of the current step: a fill's remaining open lots for its brackets.
    struct BracketLink
    {
        qint64 parent = 0;
        int remaining = 0;
        int closingKind = 0;
    };
    TnTrading *trading() const;
    // The order book's time: the played tick's or minute's while one is handled, the
    // market's between the slices of a step (the clock is at the step's end by then),
    // else the clock.
    QDateTime bookNow() const
    {
        return bookTime.isValid() ? bookTime : stepping && marketTime.isValid() ? marketTime : clock;
    }
    void rejectOrder(const TradeAction &action, const QString &reason);
    void addOrder(TradeOrderItem order);
    void removeOrderAt(qsizetype index);
    void closePosition(const TradePosItem &position);
    bool tradeOutSymbol(int symbolId);
    void blockedChanged(bool changed);
    // Recomputes the blocked margin; true when it changed.
    bool recalcBlocked();
    void refreshTotals();
    double marginOf(const ReplaySymbolItem &row, double lots, double price) const;
    bool marginCheck(const ReplaySymbolItem &row, double price, int size, int side, int type) const;
    // Rate of the instrument's currency in the account's; 1 when the same currency.
    double currencyFactor(const SymbolInfoItem *sym) const;
    double currencyRate(int currencyId, QString *name, int *format) const;
    TradePosItem *findPosition(int symbolId);
    void processOrders(ReplaySymbolItem &row, const Tick1secItem &tick);
    void fillOrder(qsizetype index, double price, const QDateTime &time);
    void placeBrackets(qsizetype tradeRow, const OrderParam &p);
    void trailingStops(const ReplaySymbolItem &row, double price);
    void resizeBrackets();
    // The minute expiry for every minute boundary up to msecs (UTC) not yet run.
    void expireUpTo(qint64 msecs);
    void expireOrders(const QDateTime &boundary);
    void markPositions();
    QString moneyText(const SymbolInfoItem *sym, double value) const;

    AccountItem acc;
    QString accCurrencyName;
    double accCurrencyRate = 1.0;
    double blocked = 0;
    double fees = 0;
    double closedTotal = 0;
    double openTotal = 0;
    double available = 0;
    qint64 idCounter = 1;
    QList<BracketLink> links;
    // Fills with open lots by insertion number (0 the first fill), oldest first; the
    // trade table holds fill n at row size - 1 - n.
    QList<qsizetype> openFills;
    qsizetype fillRow(qsizetype number) const { return tradeTable.items.size() - 1 - number; }
    QDateTime bookTime;
    qint64 expiryMinuteMs = 0;
    StatementPos posTable;
    StatementTrade tradeTable;

    TnData *hub = nullptr;
    MarketReplaySymList symList;
    AccPosModel positions;
    QTimer timer;
    bool started = false;
    bool paused = false;
    bool loading = false;
    // Every day of the range is loaded (set when playback begins, cleared by start and stop).
    bool loaded = false;
    bool stepping = false;
    QDateTime clock;
    QDateTime endTime;
    int offsetMin = 0;
    int loadIndex = 0;
    QDate loadDate;
    int requestId = 0;
    bool domPhase = false;
    bool domWanted = false;
    ChartJobRunner domJob;
    // Chunks parsed by the pool job, appended to the row on the GUI thread.
    QList<ReplayDoMChunk> parsedChunks;
    // Each row's play position when the step began.
    QList<qsizetype> stepStarts;
    bool textsChanged = false;
    // Time (UTC) the played market has reached: the clock before the step, then each
    // played tick's.
    QDateTime marketTime;
    // Counts the steps, so that a slice queued for a step that Stop ended does not run.
    quint64 stepSerial = 0;
    // A slice is playing: a Stop from a handler of its trades waits for the tick's end.
    bool inSlice = false;
    bool stopWanted = false;
    // Seconds of Jump Forward given during a step, jumped when it ends.
    qint64 pendingForward = 0;
};

#endif // MARKETREPLAY_H
