#ifndef MARKETREPLAY_H
#define MARKETREPLAY_H

#include "accposmodel.h"
#include "marketreplaysymlist.h"
#include "simulatorprop.h"
#include "tradeinfo.h"
#include "tradeorderitem.h"

#include <QDate>
#include <QDateTime>
#include <QFuture>
#include <QList>
#include <QObject>
#include <QSet>
#include <QTimer>

#include <functional>

class TnData;

// The market replay engine: loads the recorded trades (and DoM of futures) of the chosen
// symbols day by day through the hub's chart-data requests, then plays them on a clock
// that runs at a multiple of real time. Windows in replay mode take its trades and ask it
// for the last trade, the DoM and the volume by price. Published to QML as "tnreplay".
class MarketReplay : public QObject
{
    Q_OBJECT
    Q_PROPERTY(MarketReplaySymList *p_SymbolList READ symbolList CONSTANT)
    Q_PROPERTY(AccPosModel *p_PosModel READ posModel CONSTANT)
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
    bool isStart() const { return started; }
    bool isPause() const { return paused; }
    bool isLoading() const { return loading; }
    // A playback step is being played in slices; the controls wait for its end.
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
    // Working orders of the simulated account.
    QList<TradeOrderItem> orders;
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
    void finishRow(ReplaySymbolItem &row, bool played);
    void playTick(ReplaySymbolItem &row, const Tick1secItem &tick);
    void decodeDoM(ReplaySymbolItem &row);
    void clearRows();

    TnData *hub = nullptr;
    MarketReplaySymList symList;
    AccPosModel positions;
    QTimer timer;
    bool started = false;
    bool paused = false;
    bool loading = false;
    bool stepping = false;
    QDateTime clock;
    QDateTime endTime;
    int offsetMin = 0;
    int loadIndex = 0;
    QDate loadDate;
    int requestId = 0;
    bool domPhase = false;
    bool domWanted = false;
    QFuture<void> domJob;
    // Chunks parsed by the pool job, appended to the row on the GUI thread.
    QList<ReplayDoMChunk> parsedChunks;
    qsizetype stepRow = 0;
    qsizetype stepRowStart = -1;
    bool textsChanged = false;
};

#endif // MARKETREPLAY_H
