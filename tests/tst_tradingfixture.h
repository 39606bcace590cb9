/*
 * Gives trading tests a real TnTrading engine whose surroundings are plain maps, lists and flags
 * that a test fills and reads. The engine reaches them through hooks set in setUp, and its clock
 * reads fakeNow. Call setUp first, then connectLink, which opens a link to a gateway in the same
 * process; tearDown ends the test. Orders flow out over that link and are read back with received,
 * while deliver puts gateway messages straight into the engine without the network.
 */
#pragma once

#include "tradingmodels/accountitem.h"
#include "gatewaypeer.h"
#include "market/symbolinfoitem.h"
#include "testca.h"
#include "app/tnkeys.h"
#include "tnmessage.h"
#include "trading/tntrading.h"
#include "trading/tradeconnitem.h"
#include "stream/tradeinfo.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QVariant>

#include <map>
#include <memory>

// A QML window of a trading page: records the questions asked on it.
class FakeWindow : public QObject
{
    Q_OBJECT
public:
    // Invokable with QVariant parameters throughout, the signature a QML function shows to a call
    // by name. It gives no answer, so a test has to send the reply to a question itself.
    Q_INVOKABLE void questionDialogShow(const QVariant &code, const QVariant &text,
                                        const QVariant &caption, const QVariant &defChoice,
                                        const QVariant &yes, const QVariant &no,
                                        const QVariant &autoClose, const QVariant &onTop,
                                        const QVariant &modality, const QVariant &reqId)
    {
        // Kept in parameter order: index 0 is the code and index 9 the request id.
        questions.append({code, text, caption, defChoice, yes, no, autoClose, onTop, modality,
                          reqId});
    }
    QList<QVariantList> questions;
};

// One message as the gateway received it.
struct SentMessage
{
    int type = 0;
    QList<MessageField> fields;

    // Keeps the order of sending and repeated ids, so a test can compare the exact layout of a
    // message.
    QList<int> ids() const
    {
        QList<int> out;
        for (const MessageField &f : fields)
            out << f.id;
        return out;
    }
    // Returns the first field with this id. A missing field compares equal to an empty one; ids()
    // tells them apart.
    QString value(int id) const
    {
        for (const MessageField &f : fields) {
            if (f.id == id)
                return f.value;
        }
        return QString();
    }
};

// The engine wired to test accounts, instruments, last trades and one window, with one
// authenticated link (server 1) to a loopback gateway.
struct TradingBench
{
    // Stands still until a test changes it, so time limits can be passed without waiting.
    QDateTime fakeNow = QDateTime(QDate(2024, 3, 5), QTime(14, 0, 0), Qt::UTC);
    std::unique_ptr<TnTrading> engine;
    std::unique_ptr<GatewayPeer> peer;
    // Entries of a std::map stay in place when others are added, so references from addAccount and
    // pointers handed to the engine remain valid.
    std::map<int, AccountItem> accounts;
    std::map<int, SymbolInfoItem> symbols;
    std::map<int, TradeInfo> lastTrades;
    bool marketOnline = true;
    FakeWindow window;
    bool windowOpen = true;
    QList<int> subscribed;
    QList<int> unsubscribed;
    QList<SentMessage> backendRequests;
    QTemporaryDir dir;

    static void initKeys()
    {
        QStandardPaths::setTestModeEnabled(true);
        TnKeys keys = TnKeys::defaults();
        keys.gatewaySalts = {QStringLiteral("SALT012345"), QStringLiteral("SALT2abcdef"),
                             QStringLiteral("SALT3ghijkl")};
        keys.orderLogHead = QStringLiteral("HEAD");
        keys.orderLogTail = QStringLiteral("TAIL");
        TnKeys::set(keys);
    }

    // Calling it again with the same id overwrites these four fields and keeps the rest. The
    // default link 1 is the server that connectLink opens.
    AccountItem &addAccount(int id, const QString &name, int link = 1)
    {
        AccountItem &a = accounts[id];
        a.id = id;
        a.isDemo = 1;
        a.idClientConn = link;
        a.displayName = name;
        return a;
    }

    SymbolInfoItem &addSymbol(int id, const QString &symbol, double tick)
    {
        SymbolInfoItem &s = symbols[id];
        s.id = id;
        s.symbol = symbol;
        // Taken over unchanged, so pass the symbol in capitals.
        s.symbolUpper = symbol;
        s.md = tick;
        s.isAllow = true;
        return s;
    }

    void setLastTrade(int instrument, double price)
    {
        TradeInfo t;
        t.id = instrument;
        t.price = price;
        // Stamped with the time of this call: moving fakeNow on afterwards makes the trade older.
        t.time = fakeNow;
        lastTrades[instrument] = t;
    }

    QString logPath() const { return dir.filePath(QStringLiteral("order_log.txt")); }

    void setUp()
    {
        window.setObjectName(QStringLiteral("chartWin"));
        engine = std::make_unique<TnTrading>();
        engine->clock = [this] { return fakeNow; };
        // Puts the last actions an hour back on the fake clock, so the first order of a test does
        // not follow closely on another.
        engine->lastMassActionTime = engine->lastOrderTime = fakeNow.addSecs(-3600);
        engine->setCaFile(TestCa::caFile());
        engine->setCredentials(QStringLiteral("trader"), QStringLiteral("s3cret"));
        engine->orderLogPath = logPath();
        TradingHooks &h = engine->hooks;
        h.account = [this](int id) -> AccountItem * {
            // find, unlike operator[], adds no empty account when the id is unknown; the engine
            // gets null instead.
            auto it = accounts.find(id);
            return it == accounts.end() ? nullptr : &it->second;
        };
        h.accounts = [this] {
            QList<AccountItem *> out;
            for (auto &a : accounts)
                out << &a.second;
            return out;
        };
        h.symbolInfo = [this](int id) -> const SymbolInfoItem * {
            auto it = symbols.find(id);
            return it == symbols.end() ? nullptr : &it->second;
        };
        h.lastTrade = [this](int id, TradeInfo &trade, bool &online) {
            // Set before the lookup, so the market state is reported even when there is no trade
            // and the result is false.
            online = marketOnline;
            auto it = lastTrades.find(id);
            if (it == lastTrades.end())
                return false;
            trade = it->second;
            return true;
        };
        h.subscribe = [this](int id, const SymbolInfoItem *) { subscribed << id; };
        h.unsubscribe = [this](int id) { unsubscribed << id; };
        h.window = [this](const QString &name) -> QObject * {
            // Clearing windowOpen makes the window look closed, though the object lives on.
            return windowOpen && name == window.objectName() ? &window : nullptr;
        };
        h.sendRequest = [this](TnMessage &m) {
            SentMessage s;
            s.type = m.type();
            s.fields = m.fields();
            backendRequests << s;
            // The request is already in the list, so the first one gets id 901 and the second 902.
            return 900 + int(backendRequests.size());
        };
        peer = std::make_unique<GatewayPeer>();
        peer->setCredentials(QStringLiteral("trader"), QStringLiteral("s3cret"));
    }

    void tearDown()
    {
        // The engine goes first because its hooks read the maps here and its link leads to the
        // peer.
        engine.reset();
        peer.reset();
        // Objects given to deleteLater would otherwise wait for an event loop and could reach into
        // the next test.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Starts the gateway and link 1; true once the link is authenticated.
    bool connectLink()
    {
        if (!peer->listen())
            return false;
        // Created before the connection starts, so the signal cannot slip past; the peer must
        // listen even earlier, as its port goes into the server entry.
        QSignalSpy connected(engine.get(), &TnTrading::sig_Connected);
        engine->servers = {TradeServer {1, QStringLiteral("127.0.0.1"), QStringLiteral("127.0.0.1"),
                                        peer->port()}};
        engine->updateTradeConnections();
        return connected.wait(5000) && peer->connectionCount() == 1;
    }

    // Order actions the gateway received (requests and pings left out), in order.
    QList<SentMessage> received() const
    {
        QList<SentMessage> out;
        if (peer->connectionCount() == 0)
            return out;
        // Only the latest connection is read: after a reconnect, actions sent on the earlier link
        // are not in the list.
        const QStringList frames = peer->conn(peer->connectionCount() - 1).frames;
        for (qsizetype i = 1; i < frames.size(); ++i) {
            // One frame can carry several messages, and each becomes an entry of its own. Text
            // that does not parse is dropped, which a test notices only as a missing entry.
            for (const QString &part : TnMessage::splitFrameText(frames.at(i))) {
                TnMessage m;
                QString error;
                if (!m.parse(part, error) || m.type() == TnMessage::odaReqData
                    || m.type() == TnMessage::oraPing)
                    continue;
                SentMessage s;
                s.type = m.type();
                s.fields = m.fields();
                out << s;
            }
        }
        return out;
    }

    QStringList logLines() const
    {
        QFile f(logPath());
        // A log that was never written gives an empty list, the same as an empty log.
        if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
            return {};
        return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    // The log line's text between the time stamp and the hash.
    static QString logText(const QString &line)
    {
        const int start = line.indexOf(QLatin1String(" UTC: "));
        // Searching from the end keeps colons within the text: "T UTC: Buy: 5: ab" has start 1 and
        // end 13, which gives the 6 characters "Buy: 5".
        const int end = line.lastIndexOf(QLatin1String(": "));
        return start < 0 || end <= start ? QString() : line.mid(start + 6, end - start - 6);
    }

    // Gateway message into the engine as if it came on link 1.
    void deliver(const QByteArray &bytes)
    {
        const QString text = QString::fromUtf8(bytes);
        for (const QString &part : TnMessage::splitFrameText(text)) {
            TnMessage m;
            QString error;
            // The call is direct, so what the engine does at once can be checked as soon as
            // deliver returns.
            if (m.parse(part, error))
                engine->MessageProc(&m, 1);
        }
    }

    // A working order as the gateway reports it.
    static QByteArray order(int account, qint64 id, int instrument, int side, int type, int size,
                            double price, const QString &comment = QString(), qint64 cmdOrder = 0)
    {
        TnMessage m;
        m.setType(TnMessage::odaOrderInfo);
        m.addInt64(TnMessage::odfIdOrder, id);
        m.addInt(TnMessage::odfIdAcc, account);
        m.addInt(TnMessage::odfIdInstr, instrument);
        m.addInt(TnMessage::odfIdBaseInstr, instrument);
        m.addInt(TnMessage::odfOType, type);
        m.addInt(TnMessage::odfODirect, side);
        m.addInt(TnMessage::odfSize, size);
        m.addInt(TnMessage::odfExpType, 1);
        // The rest equals the full size, so nothing of the order is filled yet.
        m.addInt(TnMessage::odfSizeRest, size);
        m.addDouble(TnMessage::odfPrice, price);
        // One hour before the initial fakeNow, and fixed: it does not follow when a test moves the
        // clock.
        m.addDateTime(TnMessage::odfCDate, QDateTime(QDate(2024, 3, 5), QTime(13, 0), Qt::UTC));
        // An empty comment and a zero cmdOrder leave the field out of the message instead of
        // sending it blank.
        if (!comment.isEmpty())
            m.addString(TnMessage::odfComment, comment);
        if (cmdOrder)
            m.addInt64(TnMessage::odfCmdOrder, cmdOrder);
        return m.toByteArray();
    }
};
