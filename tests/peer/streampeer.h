#pragma once

#include "marketmodel.h"
#include "tnbaseutils.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <random>

class QSslServer;
class QSslSocket;
class QTimer;

// One data-server port of the loopback peer (TLS on 127.0.0.1). Takes the logon line,
// sends the challenge and checks the answer with the TnKeys texts, keeps the
// subscriptions the lines ask for, replays history on "RH" and sends trade and DoM lines,
// silence, drops and malformed lines on demand.
class StreamPeer : public QObject
{
    Q_OBJECT
public:
    struct Connection
    {
        QPointer<QSslSocket> socket;
        FrameReadState state;
        QString login;
        QString challenge;
        bool answered = false;
        QStringList lines;   // every line received, in order
    };

    explicit StreamPeer(QObject *parent = nullptr);
    ~StreamPeer() override;

    bool listen(quint16 port = 0);
    quint16 port() const;

    // Behaviour of connections accepted from now on.
    bool sendChallenge = true;   // answer the logon line with a challenge
    bool answerPings = false;    // reply "ping" to a client ping
    bool silent = false;         // send nothing at all, not even the challenge
    // Source of the current UTC second of the frame reader; empty: the system clock.
    std::function<qint64()> clock;

    // History replayed on "<id>RH<time>": the trade lines of each instrument with their
    // times; those at or after the asked time are sent with the "H" mark.
    void addHistory(int id, const QDateTime &time, const QString &tradeLine);

    const QList<Connection *> &connections() const { return m_connections; }
    Connection *last() const { return m_connections.isEmpty() ? nullptr : m_connections.last(); }
    QStringList allLines() const;
    QSet<int> tradeSubscriptions() const { return m_trades; }
    QSet<int> domSubscriptions() const { return m_doms; }
    // "<id> <time>" of each history request, in order.
    const QStringList &historyRequests() const { return m_historyRequests; }
    int pingsReceived() const { return m_pings; }

    // One frame of lines to the last answered connection (each ended by a line feed).
    bool sendLines(const QStringList &lines);
    bool sendRaw(const QByteArray &bytes);
    void dropAll();

    // A trade line from its fields (joined by U+0001).
    static QString tradeLine(const QStringList &fields);
    // "D" line: instrument, time, bid side and ask side as (price, size) pairs.
    static QString domLine(int id, const QDateTime &time, const QList<QPair<double, qint64>> &bids,
                           const QList<QPair<double, qint64>> &asks);
    static QString timeText(const QDateTime &time);

    // Generated market data of the local run: every subscribed instrument gets a random
    // walk of trades (16-field lines with bid, ask, sizes and total volume) and, while its
    // DoM is subscribed, a snapshot of 10 levels a side five times a second; all answered
    // connections receive them.
    struct FeedInstrument
    {
        double price = 100;
        double tick = 0.25;
        double tradesPerSecond = 20;
        // Trade-line extras: hidden prints among the trades, open interest, a venue id.
        bool hiddenTrades = false;
        bool openInterest = false;
        bool venue = false;
        // DoM snapshots: levels a side, and snapshots a second (0: five a second).
        int domLevels = 10;
        double domPerSecond = 0;
        // Above 0: a rising price, this many buyer prints a step; the first print of each
        // step is a block larger than any step before, so every print tops the volumes.
        int trendHold = 0;
    };
    // Extras of instruments not set here, by id (the local run asks the catalogue).
    std::function<void(int id, FeedInstrument &spec)> feedExtras;
    // Above 0: every instrument's feed rate, trades a second.
    double tradesPerSecond = 0;
    // An instrument for which this holds (one with an open position) prints a trade every
    // few seconds where the market model makes none (outside its session), so that its
    // price reaches the subscriber.
    std::function<bool(int id)> keepsTrading;
    // 0 or above: a model feed trades at the pace of the model's days of that many records
    // (0: ordinary days), so that its bars hold what the history's bars hold. Below 0 it
    // keeps the rate of its instrument.
    int modelRecords = -1;
    // Instruments not set here get a price, step and rate made from their id.
    void setFeedInstrument(int id, const FeedInstrument &instrument);
    void startFeed(int intervalMs = 50, quint32 seed = 20240102);
    // Current price of an instrument's feed (its start price before the first step).
    double feedPrice(int id);
    // The trading day so far of an instrument's feed: a generated morning, then the walk.
    struct FeedQuote
    {
        double price = 0;
        double low = 0;
        double high = 0;
        double open = 0;
        qint64 volume = 0;
        qint64 cash = 0;
        QDateTime time;
    };
    FeedQuote feedQuote(int id);
    void stopFeed();
    // The lines of one feed step of elapsedMs for the subscribed instruments.
    QStringList feedLines(qint64 elapsedMs, const QDateTime &now);
    // An in-process client's subscriptions, as its subscribe lines would make them.
    void subscribe(int id, bool withDom);
    // The feed of an instrument walks to that price (a demo alert line), every print a tick
    // or more toward it, and once there stays at or beyond it for holdSecs of feed time, so
    // that a watcher that starts late still sees it crossed. A new call replaces the last.
    void crossPrice(int id, double price, int holdSecs = 120);

    // A feed that continues a market model (instruments without a spec of their own): the
    // walk starts where the model stands at the feed's first step, and its lines carry the
    // exchange's wall time (tagged UTC) as the model's records do.
    struct FeedStart
    {
        double tick = 0.01;
        qint64 priceTicks = 0;
        qint64 openTicks = 0;
        qint64 lowTicks = 0;
        qint64 highTicks = 0;
        qint64 volume = 0;
        qint64 openInterest = 0;
        qint64 tradeId = 0;
        int utcOffset = 0; // minutes from UTC to the wall time
        qint64 stepTicks = 1; // the mean size of a move
        // The model's records of the day before the start.
        QList<peermarket::Record> morning;
    };
    std::function<bool(int id, const QDateTime &utcNow, FeedStart &start)> feedModel;
    // The day of a model feed so far: the model's morning, then what the feed has sent, one
    // record per second and price in the order of their last trade (empty for other feeds).
    QList<peermarket::Record> feedRecords(int id);
    bool modelFeed(int id);
    // The last trade id the instrument's feed has sent.
    qint64 feedTradeId(int id);
    // The time a feed line of the instrument carries at that UTC moment.
    QDateTime feedTime(int id, const QDateTime &utc);

signals:
    void lineReceived(const QString &line);
    void answered();
    void accepted();

private:
    void acceptConnections();
    void readFrames(Connection *connection);
    void handleLine(Connection *connection, const QString &line);
    bool sendTo(Connection *connection, const QStringList &lines);

    QSslServer *m_server = nullptr;
    QList<Connection *> m_connections;
    QSet<int> m_trades;
    QSet<int> m_doms;
    QStringList m_historyRequests;
    QHash<int, QList<QPair<QDateTime, QString>>> m_history;
    int m_pings = 0;
    int m_challengeCounter = 0;

    struct FeedState
    {
        FeedInstrument spec;
        double price = 0;
        double due = 0;
        qint64 tradeId = 0;
        qint64 totalVolume = 0;
        qint64 cash = 0;
        double low = 0;
        double high = 0;
        double open = 0;
        QDateTime lastTime;
        int lastTick = 0;
        qint64 domDueMs = 0;
        double domDue = 0;
        qint64 openInterest = 0;
        int trendLeft = 0;
        qint64 trendStepVolume = 0;
        qint64 trendTopVolume = 0;
        // A model feed: the wall-time offset and the trades sent, by second and price.
        bool model = false;
        int utcOffset = 0;
        qint64 stepTicks = 1;
        // The full-size future a micro future follows (0 for others), looked up once: the
        // catalogue is built anew on every look-up.
        int fullSize = 0;
        QList<peermarket::Record> sent;
        qsizetype secondFrom = 0;
    };
    FeedState &feedState(int id);
    static void logTrade(FeedState &st, const QDateTime &time, qint64 size, int side,
                         int tickSide, bool hidden);
    void feedStep();

    QHash<int, FeedInstrument> m_feedSpecs;
    QHash<int, FeedState> m_feed;
    struct Crossing
    {
        double price = 0;
        int holdSecs = 0;
        int side = 0; // 1 up to the price, -1 down; 0 until the first print
        QDateTime reached;
    };
    QHash<int, Crossing> m_crossings;
    QTimer *m_feedTimer = nullptr;
    std::mt19937 m_random;
    qint64 m_feedLastMs = 0;
};
