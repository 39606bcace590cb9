#pragma once

#include "testca.h"
#include "trading/orderparam.h"
#include "tnbaseutils.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QHostAddress>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QPair>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <limits>

class QSslServer;
class QTimer;
class QSslSocket;
class TnMessage;

// Loopback trade gateway: checks the auth line against its credentials and the gateway
// salts of TnKeys, answers "AuthOk" or "AuthFalse" (or nothing), answers the "order",
// "pos" and "trade2" requests with its scripted messages and pings with a ping.
class GatewayPeer : public QObject
{
    Q_OBJECT
public:
    // AcceptAny: any login whose line and hash are well formed (the run command's peer).
    enum AuthMode { Accept, Refuse, Silent, AcceptAny };

    // One accepted connection.
    struct Conn
    {
        QPointer<QSslSocket> socket;
        FrameReadState state;
        bool authenticated = false;
        QString login;            // of the auth line
        QStringList frames;       // decoded frame texts, auth line included
        QList<int> types;         // message types received after the auth line
        QStringList requests;     // values of field 69 of the requests, in order
        QList<int> sendIds;       // field 5 of each received message
    };

    explicit GatewayPeer(QObject *parent = nullptr);
    ~GatewayPeer() override;

    bool listen(const QHostAddress &address = QHostAddress::LocalHost, quint16 port = 0,
                TestCa::Identity identity = TestCa::Server);
    void close();
    quint16 port() const;

    void setCredentials(const QString &login, const QString &password);
    void setAuthMode(AuthMode mode) { m_authMode = mode; }
    // Messages sent in the "AuthOk" frame, after it.
    void setAuthOkExtra(const QList<QByteArray> &messages) { m_authOkExtra = messages; }
    // Answers to a request ("order", "pos", "trade2"), all in one frame.
    void setReply(const QString &reqType, const QList<QByteArray> &messages);
    void setAnswerPings(bool on) { m_answerPings = on; }
    // No answers at all, pings and requests included.
    void setSilent(bool on) { m_silent = on; }

    int connectionCount() const { return int(m_conns.size()); }
    const Conn &conn(int index) const { return *m_conns.at(index); }
    int pingCount(int index) const;

    // One frame with these message texts joined (each already ends with U+0002).
    bool sendFrame(int index, const QList<QByteArray> &messages);
    void drop(int index);

    // Paper trading: orders are accepted, market orders filled at paperPrice(instrument)
    // (refused without a price), working orders kept until cancelled; positions follow
    // the fills and are answered to "pos", working orders to "order".
    void setPaper(bool on) { m_paper = on; }
    std::function<double(int instrument)> paperPrice;
    // Money per 1.0 of price and lot of an instrument, for the realised results; empty: 1.
    std::function<double(int instrument)> paperPointValue;
    // An instrument's price step, for brackets placed in ticks; empty or 0: refused.
    std::function<double(int instrument)> paperTick;
    // Paper state a run starts with: an open position, a working order (its id returned).
    void seedPaperPosition(int account, int instrument, int size, double price);
    qint64 seedPaperOrder(int account, int instrument, int type, int side, int size, double price);
    // A paper account's money: its state (21) follows "AuthOk" and every fill. The cash is
    // the opening amount; results and fees go with the positions and the fee field.
    void seedPaperAccount(int account, double cash, double blocked, double fee);
    // A paper account's new size: its cash becomes the amount, announced to every
    // connection; clear: its equity starts anew now, without the fills before.
    void setPaperAccountSize(int account, double amount, bool clear);
    static QByteArray accountStateMessage(int account, double cash, double blocked, double fee);
    // A paper account without money in the book gets its opening cash, as from the earliest
    // fill the book holds of it (else now).
    void openPaperAccount(int account, double cash);

    static QByteArray orderMessage(int account, qint64 orderId, int instrument, int side,
                                   int type, int size, double price);
    // Result of an action: 29 result, 5 send id, then 4 order id (when above 0) or 26 reason.
    static QByteArray cmdResponse(int sendId, bool ok, qint64 orderId = 0,
                                  const QString &reason = QString());
    // closed: the realised profit/loss (field 67), fee: the position's broker fee (72);
    // each sent when not 0.
    static QByteArray positionMessage(int account, int instrument, int size, double price,
                                      double closed = 0, double fee = 0);
    static QByteArray dealMessage(int account, qint64 tradeId, int instrument, int side,
                                  int size, double price);

    // Paper trigger orders, timed trade-outs and breakeven stops.
    // Trigger orders (5 and 6) of the instrument whose trigger price the price reached
    // become the stop (2) or limit (3) they carry, announced to every connection; the count.
    int activatePaperTriggers(int instrument, double price);
    // Timed trade-outs (7) due at now: each cancels its account's working orders in the
    // instrument and closes the position, announced to every connection; the count.
    int runPaperTradeOuts(const QDateTime &now);
    // Both of the above every intervalMs, at paperPrice and paperClock (empty: system clock).
    void startPaperClock(int intervalMs);
    // The gateway's UTC clock, also the time of its fills.
    std::function<QDateTime()> paperClock;
    // A working bracket stop ("S/L=" comment), the kind a breakeven move takes; its id.
    qint64 seedPaperStop(int account, int instrument, int side, int size, double price);
    // A working order's current price and type as the paper gateway holds it; false: none.
    bool paperOrder(qint64 id, int *type, double *price, double *trigger = nullptr) const;
    // Session trades and working orders of the paper gateway.
    // A broker fee charged per filled lot; it goes to the account state of each fill.
    double paperFeePerLot = 0;
    // The fee of a fill (account, instrument, lots, price) in place of the one per lot.
    std::function<double(int account, int instrument, int lots, double price)> paperFee;
    // Fills the working LIMIT and STOP orders whose price paperPrice(instrument) has
    // reached (a buy limit at or above the price, a buy stop at or below it, the reverse
    // for sells), to every authenticated connection: a limit at its own price, a stop at
    // the market's. Returns the number filled.
    int fillCrossedOrders();
    // The paper fills of the session as the "trade2" answer gives them (not new).
    int paperDealCount() const { return int(m_paperDeals.size()); }
    // Some account holds an open paper position in the instrument.
    bool holdsPaperPosition(int instrument) const;
    // The instrument (base) id of a contract for the paper answers' field 2; empty: the
    // contract id itself.
    std::function<int(int instrument)> baseOfInstrument;
    // A paper risk reload (23) as received: fields 2 and 77 to 82; each is answered as done.
    struct RiskReload
    {
        int account = 0;
        int status = 0;       // 77
        int autoClose = 0;    // 78
        int accLimit = 0;     // 79
        int tickerLimit = 0;  // 80
        int incFee = 0;       // 81
        int upLimit = 0;      // 82
    };
    QList<RiskReload> riskReloads;

    // The paper book (money, positions, working orders, the session's fills) as JSON, and
    // read back from it; false with the reason for a book that cannot be read, the book
    // then unchanged.
    QJsonObject paperBook() const;
    bool setPaperBook(const QJsonObject &book, QString *error);
    // Called after each change of the paper book.
    std::function<void()> paperBookChanged;
    // The statement rows (as the backend's statement answer lists them) of a paper account
    // from its own working orders, fills and money: "order", "trade", "pos" (the lots each
    // fill closed, with their result and fees),
    // "equity" (one row a weekday up to the clock, newest first) and "cash_flow" (the
    // opening cash). False for an account the paper book does not hold.
    bool paperStatement(const QString &type, int account, int symbol, int ordersAll,
                        const QDate &from, const QDate &to, QJsonArray *rows) const;

signals:
    void authChecked(int index, bool accepted);
    void messageReceived(int index, int type);

private:
    struct PaperOrder
    {
        qint64 id = 0;
        int account = 0;
        int instrument = 0;
        int type = 0;
        int side = 0;
        int size = 0;
        int tif = 0;
        double price = 0;
        QString comment;
        // Trigger orders: the trigger price and the market price when placed.
        double trigger = std::numeric_limits<double>::quiet_NaN();
        double placedAt = std::numeric_limits<double>::quiet_NaN();
        // Timed trade-out: when it runs.
        QDateTime tifTime;
        // The bracket block of a new order: placed on each of its fills.
        OrderParam brackets;
        QDateTime created;
        // A bracket order: the key of its bracket and whether it takes profit or stops loss.
        qint64 parent = 0;
        int kind = 0;
        // A filled order: when and at what price.
        QDateTime finished;
        double fillPrice = std::numeric_limits<double>::quiet_NaN();
    };
    enum BracketKind { TakeProfit = 1, StopLoss = 2 };
    // The take-profit and stop-loss orders placed together on one fill (or on the position
    // for an added bracket): the lots of the position they still close.
    struct PaperBracket
    {
        int account = 0;
        int instrument = 0;
        int side = 0;        // of the position
        int remaining = 0;
        int cancelOut = 0;   // the cancel rule of the bracket block
    };
    struct PaperPos
    {
        int size = 0;
        double price = 0;
        double closed = 0;
        // Broker fees of the position's fills.
        double fee = 0;
        // Since when it is open, by which order, and the fees of its open lots.
        QDateTime openTime;
        qint64 openOrder = 0;
        double openFee = 0;
    };
    // Bracket orders on the open paper position (unit 1, ticks): the answer and orders.
    QList<QByteArray> paperBrackets(const TnMessage &message, int sendId, int account,
                                    int instrument);
    // Why a bracket block cannot be placed on the instrument; empty when it can.
    QString paperBracketRefusal(const OrderParam &p, int instrument) const;
    // The take-profit LIMIT and stop-loss STOP orders, GTC, closing size lots bought (side 1)
    // or sold at price, announced as working; one bracket keyed by parent (0: by the first
    // order placed).
    QList<QByteArray> placePaperBrackets(int account, int instrument, int side, int size,
                                         double price, const OrderParam &p, qint64 parent = 0);
    // After a fill took the position from before to after lots: the brackets of the
    // position shrink to the lots they still close, the order's own bracket first (parent,
    // kind: the filled bracket order's); the orders left over are resized or cancelled.
    QByteArray settlePaperBrackets(int account, int instrument, int before, int after,
                                   qint64 parent, int kind);
    void accept(QSslServer *server);
    bool handlePaper(int index, const TnMessage &message);
    static QByteArray paperOrderInfo(const PaperOrder &o, bool working);
    // A fill with its position and account state and the changes of the position's
    // brackets; opened: the lots that opened or added to the position.
    QByteArray paperFill(int account, int instrument, int side, int size, int type, double price,
                         qint64 orderId, const PaperOrder *bracketOrder = nullptr,
                         int *opened = nullptr);
    QByteArray paperCancel(qint64 id);
    // Keeps the record of an order that filled whole at price now.
    void keepFilledOrder(PaperOrder o, double price);
    static QJsonObject paperOrderJson(const PaperOrder &o);
    static bool readPaperOrder(const QJsonObject &j, PaperOrder *o, QString *error);
    void readFrames(int index);
    void handleText(int index, const QString &text);

    QList<QSslServer *> m_servers;
    QList<Conn *> m_conns;
    QString m_login;
    QString m_password;
    AuthMode m_authMode = Accept;
    QList<QByteArray> m_authOkExtra;
    QHash<QString, QList<QByteArray>> m_replies;
    bool m_answerPings = true;
    bool m_silent = false;
    bool m_paper = false;
    qint64 m_nextOrderId = 1000;
    qint64 m_nextTradeId = 5000;
    QMap<qint64, PaperOrder> m_paperOrders;
    // The orders that filled, as they were placed; the statement lists them.
    QMap<qint64, PaperOrder> m_paperFilled;
    QMap<qint64, PaperBracket> m_paperBracketSets;
    QMap<QPair<int, int>, PaperPos> m_paperPositions;
    struct PaperMoney
    {
        double cash = 0;
        double blocked = 0;
        double fee = 0;
        // When the opening cash came.
        QDateTime opened;
    };
    QMap<int, PaperMoney> m_paperMoney;
    QByteArray paperAccountState(int account) const;
    // The trigger price, placement price and trade-out time of a new paper order.
    void readPaperOrderExtras(const TnMessage &message, PaperOrder &o) const;
    static void addPaperOrderExtras(TnMessage &m, const PaperOrder &o);
    // Cancels the account's working orders (in the instrument unless all) and, unless only
    // cancelling, closes its positions at the paper price, each by a trade-out order of its
    // own (tradeOut: the timed one that runs, taken out of the working orders before).
    QList<QByteArray> paperCancelAndClose(int account, int instrument, bool allInstruments,
                                          bool closePositions,
                                          const PaperOrder *tradeOut = nullptr);
    void sendToAll(const QList<QByteArray> &messages);
    QTimer *m_paperClock = nullptr;

    struct PaperDeal
    {
        int account = 0;
        int instrument = 0;
        QDateTime time;
        QByteArray message;
        // The result the fill realised and its fee.
        double result = 0;
        double fee = 0;
        // The lots it closed (-1: not known, a book written before) of the position opened
        // at openTime by openOrder at openPrice, and the fees of those lots.
        int closed = 0;
        double openPrice = std::numeric_limits<double>::quiet_NaN();
        QDateTime openTime;
        qint64 openOrder = 0;
        double closedFee = 0;
    };
    QList<PaperDeal> m_paperDeals;
    void recordPaperDeal(int account, int instrument, const TnMessage &deal);
    // Adds the fee of a fill of size lots to the account and returns it.
    double chargePaperFee(int account, int instrument, int size, double price);
    QList<QByteArray> paperSessionTrades(const TnMessage &request) const;
    static bool paperOrderCrossed(const PaperOrder &o, double price);
    QList<QByteArray> rebased(const QList<QByteArray> &messages) const;
    void notePaperChange();
};

class BackendChart;
class BackendPeer;

// Every paper account of a backend account list (327 text), partner-firm ones aside, trades
// from its start balance.
void openPaperAccounts(GatewayPeer &peer, const QString &accountListJson);

// The backend's account size changes reach the paper book.
void followAccountSizes(GatewayPeer &peer, BackendPeer &backend);

// Keeps the paper book in the backend's store file (key "paper"): a book the file holds is
// taken, otherwise seed() fills the empty book once and it is written at once; every later
// change is written too. Without a store file, seed() runs and nothing is kept.
void keepPaperBook(GatewayPeer &peer, BackendChart &store, const std::function<void()> &seed);

// The paper gateway of the run command on 127.0.0.1 (port 0: chosen by the OS), accepting
// every login; fills market orders at price(instrument). Unless set before, base
// instruments and point values come from the peer's catalogue.
bool startPaperGateway(GatewayPeer &peer, quint16 port, std::function<double(int)> price);
