#ifndef TESTTRADING_H
#define TESTTRADING_H

// Window tests against the loopback peers: the probe, the backend peer with its catalogue,
// the stream peer, the real hub on a QML engine logged on to them, and the paper gateway.
// A test class derives from TestTrading beside QObject and uses its members by name.
#include "tradingmodels/accountitem.h"
#include "backendcatalog.h"
#include "backendpeer.h"
#include "backendsources.h"
#include "backendtoday.h"
#include "gatewaypeer.h"
#include "hubpeertest.h"
#include "probepeer.h"
#include "streampeer.h"
#include "market/symbolinfoitem.h"
#include "testca.h"
#include "hub/tndata.h"
#include "app/tnkeys.h"
#include "tnmessage.h"
#include "app/tnqmltype.h"
#include "settings/tnsettings.h"
#include "trading/tntrading.h"

#include <QCoreApplication>
#include <QDir>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

#include <cmath>
#include <initializer_list>
#include <limits>
#include <memory>

// A message text parsed into m; false when it is unreadable.
inline bool parseAction(const QString &text, TnMessage &m)
{
    QString error;
    return m.parse(text, error);
}

// The type (-1 unreadable) and a field of a message text.
inline int actionType(const QString &text)
{
    TnMessage m;
    return parseAction(text, m) ? m.type() : -1;
}

inline QString actionField(const QString &text, int id)
{
    TnMessage m;
    QString value;
    if (parseAction(text, m))
        m.getString(id, value);
    return value;
}

// One message the gateway received: its type and its fields by id, read from its text.
struct Sent
{
    int type = -1;
    QString text;
    QString field(int id) const { return actionField(text, id); }
    bool has(int id) const { return !field(id).isEmpty(); }
    int integer(int id) const { return field(id).toInt(); }
    double number(int id) const
    {
        const QString v = field(id);
        return v.isEmpty() ? std::nan("") : v.toDouble();
    }
    QDateTime time(int id) const
    {
        TnMessage m;
        QDateTime t;
        if (parseAction(text, m))
            m.getDateTime(id, t);
        return t;
    }
};

// A day order (time in force 1) as a window hands it over; a market order keeps no price.
inline OrderTicket dayOrder(int account, int instrument, int type, int side, int size,
                            double price = std::numeric_limits<double>::quiet_NaN())
{
    OrderTicket t;
    t.account = account;
    t.instrument = instrument;
    t.type = type;
    t.side = side;
    t.size = size;
    t.tif = 1;
    t.price = price;
    return t;
}

class TestTrading
{
public:
    // initTestCase: the test application's names, the QML types and the logon key the peer
    // checks; false when the probe does not listen.
    bool initApp(const char *appName)
    {
        QStandardPaths::setTestModeEnabled(true);
        QCoreApplication::setOrganizationName(QStringLiteral("TarnexTest"));
        QCoreApplication::setApplicationName(QLatin1String(appName));
        qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
        TnQmlType::registerQmlTypes();
        TnKeys keys = TnKeys::defaults();
        keys.logonKeyHead = QStringLiteral("head-12-char");
        keys.logonKeyTail = QStringLiteral("tail-14-chars!");
        TnKeys::set(keys);
        return probe.listen();
    }

    // The settings store emptied but for the probe's host, the test CA and no auto run.
    void resetStore() const
    {
        QSettings store(QSettings::IniFormat, QSettings::UserScope,
                        QCoreApplication::organizationName(), QCoreApplication::applicationName());
        store.clear();
        store.setValue(QStringLiteral("BackendHosts"), QStringList{probe.hostEntry()});
        store.setValue(QStringLiteral("CaFile"), TestCa::caFile());
        store.setValue(QStringLiteral("auto_run"), false);
        store.sync();
    }

    // No chart days or other files from an earlier run.
    static void clearAppData()
    {
        QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
                .removeRecursively();
    }

    // The backend peer listening, its catalogue answering any login; false when it does not
    // listen.
    bool startBackend(CatalogOptions options = {})
    {
        peer = std::make_unique<BackendPeer>();
        if (!peer->listen())
            return false;
        options.checkLogin = false;
        installCatalog(*peer, options);
        return true;
    }

    // Today's charts answered, with no trades of the day.
    void installEmptyToday()
    {
        backendToday() = BackendToday();
        backendToday().dayText = "[]";
        installToday(*peer);
    }

    // The stream peer behind the backend's sources; false when it does not listen.
    bool startStream()
    {
        stream = startLocalMarketData(*peer);
        return stream != nullptr;
    }

    // The stream peer's feed trades the instrument for three seconds' worth at once, so that
    // its day so far holds trades at any hour (the model's day is empty on a weekend and
    // before the session opens). These trades reach the program only in the peer's answers
    // for today; a running feed sends the instrument's lines from then on.
    void tradeToday(int id)
    {
        stream->subscribe(id, false);
        stream->feedLines(3000, QDateTime::currentDateTimeUtc());
    }

    // The engine and the hub, its probe done, set to log on to the backend peer as "demo";
    // the logon reply marks the stages the peer does not serve. withAccounts: the account
    // models are made. False when the probe does not end.
    bool startHub(bool withAccounts)
    {
        engine = std::make_unique<QQmlApplicationEngine>();
        hub = std::make_unique<TnData>(nullptr, engine.get(), false);
        hub->checkTimer.stop();
        if (withAccounts && !hub->exchConnModel)
            hub->initAccounts();
        engine->rootContext()->setContextProperty(QStringLiteral("tndata"), hub.get());
        if (!QTest::qWaitFor([this] { return !hub->isProbeRunning(); }, 5000))
            return false;
        QCoreApplication::processEvents();
        hub->settings->linkPort = peer->port();
        hub->settings->login = QStringLiteral("demo");
        hub->settings->password = QStringLiteral("pw");
        QObject::connect(hub.get(), &TnData::sig_BackendMessage, hub.get(),
                         [this](const TnMessage &m) {
                             if (m.type() == TnMessage::ocaLogonRep && hub->isAuth) {
                                 LogonProcState &st = hub->logonProcState;
                                 if (waitForUserData) {
                                     st.sourcesReady = st.exchConnReady = st.accountsReady = true;
                                 } else {
                                     markOtherAreasReady(st);
                                 }
                                 hub->startAfterLogon();
                             }
                         });
        return true;
    }

    // A window class of the hub whose windows are Win controllers.
    template <class Win>
    void registerWin(const QString &name)
    {
        hub->registerWinClass(name, false,
                              [](TnData *h, const QString &win, bool layout) -> TnBaseWin * {
                                  return new Win(h, win, layout);
                              });
    }

    // The link opened and the logon completed within 10 s; account above 0: also that
    // account known by then.
    bool logOn(int account = 0)
    {
        connectToLoopbackPeer(*hub);
        if (!QTest::qWaitFor([this] { return hub->logonProcState.wasCompleted; }, 10000))
            return false;
        return account <= 0
                || QTest::qWaitFor([this, account] { return hub->getAccount(account) != nullptr; },
                                   10000);
    }

    // The instrument with its details, waited for up to 20 s (the peer builds a stock's
    // details slowly in sanitizer builds on a loaded machine); null without them.
    SymbolInfoItem *details(int id)
    {
        int reqId = 0;
        SymbolInfoItem *item = hub->getSymbolInfo(id, &reqId);
        if (!item
            || (reqId != 0
                && !QTest::qWaitFor([item] { return item->detailReqId == 0; }, 20000)))
            return nullptr;
        return item;
    }

    // cleanup: the engine, the hub and the peers gone.
    void stopAll()
    {
        waitForUserData = false;
        engine.reset();
        hub.reset();
        peer.reset();
        stream = nullptr;
    }

    // The paper gateway listening (market orders at 100 unless a price is set) and the
    // trading engine connected to it for the accounts; false when either fails.
    bool connectGateway(GatewayPeer &gw, std::initializer_list<int> accounts)
    {
        gw.setAuthMode(GatewayPeer::AcceptAny);
        gw.setPaper(true);
        if (!gw.paperPrice)
            gw.paperPrice = [](int) { return 100.0; };
        if (!gw.listen())
            return false;
        TnTrading *t = hub->trading;
        t->setCaFile(TestCa::caFile());
        for (int id : accounts) {
            if (AccountItem *acc = hub->getAccount(id))
                acc->idClientConn = 1;
        }
        QSignalSpy connected(t, &TnTrading::sig_Connected);
        t->servers = {TradeServer{1, QStringLiteral("127.0.0.1"), QStringLiteral("127.0.0.1"),
                                  gw.port()}};
        t->updateTradeConnections();
        // Ends with the link; the bound only stops a link that never comes (a sanitizer
        // build on a loaded machine takes far more than a normal one for the handshake).
        return (!connected.isEmpty() || connected.wait(60000)) && gw.connectionCount() == 1;
    }

    // Every order action the gateway received on its last link after its auth line,
    // requests and pings left out.
    static QList<Sent> actions(const GatewayPeer &gw)
    {
        QList<Sent> out;
        if (gw.connectionCount() == 0)
            return out;
        const QStringList frames = gw.conn(gw.connectionCount() - 1).frames;
        for (qsizetype i = 1; i < frames.size(); ++i) {
            for (const QString &part : TnMessage::splitFrameText(frames.at(i))) {
                TnMessage m;
                QString error;
                if (!m.parse(part, error))
                    continue;
                Sent s;
                s.type = m.type();
                s.text = part;
                if (s.type != TnMessage::odaReqData && s.type != TnMessage::oraPing)
                    out << s;
            }
        }
        return out;
    }

    // The same as texts; unreadable parts left out too.
    static QStringList orderActions(const GatewayPeer &gw)
    {
        QStringList out;
        for (const Sent &s : actions(gw)) {
            if (s.type > 0)
                out << s.text;
        }
        return out;
    }

    // Waits until everything the engine sent before has reached the gateway: a position
    // request of the account travels behind it.
    bool settle(GatewayPeer &gw, int account)
    {
        const qsizetype before = gw.conn(gw.connectionCount() - 1).requests.size();
        hub->trading->requestAccPositions(account);
        return QTest::qWaitFor([&gw, before] {
            return gw.conn(gw.connectionCount() - 1).requests.size() > before;
        }, 5000);
    }

    // Set before the logon: the logon waits for the peer's parameter lists (315, 349) and
    // the user data they name, as the program does; otherwise those stages count as done
    // at the logon reply, and a logon that completes before the lists came (the catalogue
    // read from the cache an earlier test left) never loads the user data from the peer.
    bool waitForUserData = false;

    ProbePeer probe;
    std::unique_ptr<BackendPeer> peer;
    StreamPeer *stream = nullptr;
    std::unique_ptr<QQmlApplicationEngine> engine;
    std::unique_ptr<TnData> hub;
};

#endif // TESTTRADING_H
