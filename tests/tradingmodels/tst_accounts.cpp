// The hub's account, trading-connection and copy-trading lists as the backend sends
// them, the gateway reloads they cause, and the market availability of exchanges and
// instruments that follows from them.
#include "tradingmodels/accountlistmodel.h"
#include "backendaccounts.h"
#include "backendpeer.h"
#include "tradingmodels/exchconnmodel.h"
#include "gatewaypeer.h"
#include "market/marketavailability.h"
#include "peerlink.h"
#include "probepeer.h"
#include "hub/tndata.h"
#include "app/tnkeys.h"
#include "tnmessage.h"
#include "settings/tnsettings.h"
#include "market/tnsymbolitem.h"
#include "trading/tradeconnitem.h"
#include "trading/tntrading.h"
#include "app/tnutils.h"
#include "qmlerrorguard.h"

#include <QAbstractItemModelTester>
#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutexLocker>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQmlContext>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

using Tester = QAbstractItemModelTester;
// Makes a broken model contract fail the running test instead of just being logged.
constexpr auto kQtTest = QAbstractItemModelTester::FailureReportingMode::QtTest;

// "id:client[:nick]" entries, comma separated; every account is a plain live account.
QString accountsJson(const QString &spec)
{
    // An empty spec gives "[]", a valid list with no accounts, because empty parts are skipped.
    // The "every account dropped" row depends on that.
    QJsonArray arr;
    for (const QString &entry : spec.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QStringList p = entry.split(QLatin1Char(':'));
        QJsonObject o;
        // Missing fields become 0, since value() returns an empty string past the end and toInt()
        // turns that into 0.
        o[QStringLiteral("id")] = p.value(0).toInt();
        o[QStringLiteral("id_client_conn")] = p.value(1).toInt();
        o[QStringLiteral("name")] = QStringLiteral("A") + p.value(0);
        o[QStringLiteral("acc_type")] = QStringLiteral("RT");
        // Without a third field the key is left out altogether, so "7:1" is shown as "A7 RT" while
        // "7:1:Main" is shown as "Main RT".
        if (p.size() > 2)
            o[QStringLiteral("nick")] = p.at(2);
        arr.append(o);
    }
    return QString::fromUtf8(QJsonDocument(arr).toJson(QJsonDocument::Compact));
}

QString json(const QJsonArray &arr)
{
    return QString::fromUtf8(QJsonDocument(arr).toJson(QJsonDocument::Compact));
}

// Reads through data() in row order, so a test compares what a view would show and not the items
// behind it.
QStringList rowTexts(const QAbstractItemModel &m, int role)
{
    QStringList out;
    for (int r = 0; r < m.rowCount(); ++r)
        out.append(m.data(m.index(r, 0), role).toString());
    return out;
}

// The id is fixed at 1 and login, password and keys stay at their defaults; the availability
// checks work from code, state, active flag, time and exchange list.
ExchConnItem connection(const QString &code, int state, const QDateTime &lastConn,
                        const QString &avlExch, int active = 1)
{
    ExchConnItem c;
    c.id = 1;
    c.code = code;
    c.state = state;
    c.active = active;
    c.lastConn = lastConn;
    c.avlExch = avlExch;
    return c;
}

// The same pointer goes into the hub's list and back to the caller, so a test can read the fields
// that MarketAvailability::run() fills in on the item.
TnSymbolItem *addSymbol(TnData &hub, int id, int exch, const QString &symbol, int sm = 0)
{
    auto *s = new TnSymbolItem;
    s->id = id;
    s->idExch = exch;
    s->symbol = symbol;
    s->sm = sm;
    hub.symbolList.items.append(s);
    return s;
}

} // namespace

// Qt Test runs the private slots in the order of declaration and feeds a slot from the one with
// the same name plus "_data". init() and cleanup() surround every data row, so each row starts
// with a new hub and no rows left over from the one before.
class tst_Accounts : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void accountListDiff_data();
    void accountListDiff();
    void accountFlags_data();
    void accountFlags();
    void badListsChangeNothing();
    void connectionListKeepsSecretsFromQml();
    void copyTradingPairs();
    void exchangeAvailability_data();
    void exchangeAvailability();
    void instrumentAvailability();
    void peerSendsDemoLists();
    void accountLookups();

private:
    void deliver(int type, const QString &text);
    void startGateways();
    int reloads(const GatewayPeer &gateway) const;

    // Lives as long as the test object, because each init() writes its host entry into the
    // settings of the next hub.
    ProbePeer probe;
    // Declared before the hub, which gets a raw pointer to it. Members are destroyed in reverse
    // order, so the engine outlives the hub even without cleanup().
    std::unique_ptr<QQmlApplicationEngine> engine;
    std::unique_ptr<TnData> hub;
    std::unique_ptr<GatewayPeer> gateway1;
    std::unique_ptr<GatewayPeer> gateway2;
    // The time the hub sees. The clock lambda reads this member on each call, so assigning to it
    // moves the hub's time.
    QDateTime fakeNow;
};

void tst_Accounts::initTestCase()
{
    QmlErrorGuard::install();
    QStandardPaths::setTestModeEnabled(true);
    // Organization and application name select the ini file that init() clears and rewrites. They
    // must be set before the first init(), and names of their own keep the tests away from other
    // settings.
    QCoreApplication::setOrganizationName(QStringLiteral("TarnexTest"));
    QCoreApplication::setApplicationName(QStringLiteral("tst_accounts"));
    // Starts from the defaults and replaces just the gateway salts, once for all tests and before
    // a hub exists.
    TnKeys keys = TnKeys::defaults();
    keys.gatewaySalts = {QStringLiteral("SALT012345"), QStringLiteral("SALT2abcdef"),
                         QStringLiteral("SALT3ghijkl")};
    TnKeys::set(keys);
    // The probe peer must be listening before init() stores its host entry. If this check fails,
    // Qt Test skips the test functions.
    QVERIFY(probe.listen());
}

void tst_Accounts::init()
{
    // Cleared, filled and synced before the hub is constructed, so it starts with the probe peer
    // as the single backend host and with nothing stored by an earlier test.
    QSettings store(QSettings::IniFormat, QSettings::UserScope,
                    QCoreApplication::organizationName(), QCoreApplication::applicationName());
    store.clear();
    store.setValue(QStringLiteral("BackendHosts"), QStringList{probe.hostEntry()});
    store.setValue(QStringLiteral("CaFile"), TestCa::caFile());
    store.sync();

    // A fixed moment makes connection ages exact: 11 minutes ago is 06:49 UTC on every run.
    fakeNow = QDateTime(QDate(2026, 12, 15), QTime(7, 0), Qt::UTC);
    engine = std::make_unique<QQmlApplicationEngine>();
    hub = std::make_unique<TnData>(nullptr, engine.get(), false);
    // Stopped so that a periodic check cannot run in the middle of a test and change what it
    // compares.
    hub->checkTimer.stop();
    hub->clock = [this] { return fakeNow; };
    // The probe run has to end, and its queued events have to be handled, before the account side
    // is set up. Otherwise they could arrive during the test body.
    QTRY_VERIFY(!hub->isProbeRunning());
    QCoreApplication::processEvents();
    hub->initAccounts();
}

void tst_Accounts::cleanup()
{
    // The hub goes first because it holds a pointer to the engine and is the client of the
    // gateways. In tests that never called startGateways() the gateway pointers are null and
    // reset() does nothing.
    hub.reset();
    engine.reset();
    gateway1.reset();
    gateway2.reset();
    // Objects released with deleteLater() during the teardown are deleted here, so they do not
    // linger into the next test.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Hands a list to the hub as a backend message but without a socket. The message is handled before
// the call returns, which is why tests can compare right after it.
void tst_Accounts::deliver(int type, const QString &text)
{
    TnMessage m;
    m.setType(type);
    m.addString(TnMessage::ocfText, text);
    hub->dispatchMessage(m);
}

// Client connections 1 and 2, each logged in at its own loopback gateway.
void tst_Accounts::startGateways()
{
    const QString login = QStringLiteral("trader");
    const QString password = QStringLiteral("s3cret");
    gateway1 = std::make_unique<GatewayPeer>();
    gateway2 = std::make_unique<GatewayPeer>();
    // Both gateways accept the same login, the one given to the trading engine below. They must
    // listen before their ports are read for the server list.
    for (GatewayPeer *g : {gateway1.get(), gateway2.get()}) {
        g->setCredentials(login, password);
        QVERIFY(g->listen());
    }
    TnTrading *t = hub->trading;
    t->setCaFile(TestCa::caFile());
    t->setCredentials(login, password);
    const QString host = QStringLiteral("127.0.0.1");
    // The leading 1 and 2 are the client connection ids that accountsJson() writes as
    // id_client_conn. This is how an account in a list leads to one of the two gateways.
    t->servers = {TradeServer{1, host, host, gateway1->port()},
                  TradeServer{2, host, host, gateway2->port()}};
    // Certificate file, credentials and servers have to be in place before this call, which opens
    // the links.
    t->updateTradeConnections();
    // The link is looked up again on each try and tested for null first, since it may not exist
    // yet.
    QTRY_VERIFY(t->findLink(1) && t->findLink(1)->authenticated);
    QTRY_VERIFY(t->findLink(2) && t->findLink(2)->authenticated);
    // The logon's own request pair.
    QTRY_COMPARE(gateway1->conn(0).requests.size(), 2);
    // Waiting for both requests fixes the baseline for reloads(). A logon request read later would
    // be counted as part of a reload.
    QTRY_COMPARE(gateway2->conn(0).requests.size(), 2);
}

// Order-and-position request pairs after the logon's own pair.
int tst_Accounts::reloads(const GatewayPeer &gateway) const
{
    // A reload counts once both of its requests are in: 2 requests give 0, 3 still give 0, and 4
    // give 1. Needs an accepted connection, so startGateways() must have run.
    return int(gateway.conn(0).requests.size()) / 2 - 1;
}

// Both reload columns hold one number per gateway, connection 1 first. "firstReloads" is what the
// first list causes and "secondReloads" what the second one adds to it.
void tst_Accounts::accountListDiff_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QList<int>>("firstReloads");
    QTest::addColumn<QList<int>>("secondReloads");

    // Losing an account causes no request: account 8 is unchanged and account 7 has nothing left
    // to load.
    QTest::newRow("dropped account")
        << "7:1,8:2" << "8:2" << QStringList{"A8 RT"} << QList<int>{1, 1} << QList<int>{0, 0};
    // An account that moves is loaded again at its new connection, here 2, while the old one is
    // left alone.
    QTest::newRow("client connection changed")
        << "7:1" << "7:2" << QStringList{"A7 RT"} << QList<int>{1, 0} << QList<int>{0, 1};
    QTest::newRow("changed nick only")
        << "7:1" << "7:1:Main" << QStringList{"Main RT"} << QList<int>{1, 0} << QList<int>{0, 0};
    QTest::newRow("new account")
        << "7:1" << "7:1,9:2" << QStringList{"A7 RT", "A9 RT"} << QList<int>{1, 0}
        << QList<int>{0, 1};
    // The later entry wins and the id still has one row, so the name is "Second RT" and not "First
    // RT".
    QTest::newRow("same id twice")
        << "7:1" << "7:1:First,7:1:Second" << QStringList{"Second RT"} << QList<int>{1, 0}
        << QList<int>{0, 0};
    // Reloads are counted per connection and not per account: two new accounts at connection 2
    // cause one request pair.
    QTest::newRow("two new accounts of one connection")
        << "" << "7:2,8:2" << QStringList{"A7 RT", "A8 RT"} << QList<int>{0, 0}
        << QList<int>{0, 1};
    QTest::newRow("every account dropped")
        << "7:1" << "" << QStringList{} << QList<int>{1, 0} << QList<int>{0, 0};
}

void tst_Accounts::accountListDiff()
{
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(QStringList, names);
    QFETCH(QList<int>, firstReloads);
    QFETCH(QList<int>, secondReloads);
    // The links must be logged in before the first list arrives, because the reloads are observed
    // as requests at the gateways.
    startGateways();
    AccountListModel *accounts = hub->accountModel;
    TnIdNameModel *withAll = hub->accountModelWithAll;
    // The testers stay attached during both lists, so wrong insert, remove or reset signals in
    // either model fail the test at the moment they occur.
    Tester t1(accounts, kQtTest);
    Tester t2(withAll, kQtTest);
    // QML has to see the very object the hub updates, not a second model.
    QCOMPARE(engine->rootContext()->contextProperty(QStringLiteral("modelAccList")).value<QObject *>(),
             accounts);
    // The "All" row is there before any list has come.
    QCOMPARE(rowTexts(*withAll, TnIdNameModel::NameRole), QStringList{"All"});

    deliver(TnMessage::ocaAccountList, accountsJson(first));
    QVERIFY(hub->logonProcState.accountsReady);
    // Money state kept by the trading engine survives the refresh of its row.
    for (AccountItem &a : accounts->items)
        a.balance = 1000 + a.id;
    // Looks the role up by its QML name, so the test does not depend on the role's number.
    const int nameRole = accounts->roleNames().key("rname");

    // Reloads are requests on the wire: wait a moment for the gateways to read them.
    QTRY_COMPARE(reloads(*gateway1), firstReloads.at(0));
    // Both counts must be reached before the second list is sent, or its reloads would mix with
    // those of the first.
    QTRY_COMPARE(reloads(*gateway2), firstReloads.at(1));

    deliver(TnMessage::ocaAccountList, accountsJson(second));
    QCOMPARE(rowTexts(*accounts, nameRole), names);
    QCOMPARE(rowTexts(*withAll, TnIdNameModel::NameRole), QStringList{"All"} + names);
    // The "All" entry carries id 0, which tells it apart from the accounts in these lists.
    QCOMPARE(withAll->data(withAll->index(0, 0), TnIdNameModel::IdRole).toInt(), 0);
    QSet<int> firstIds;
    for (const QString &entry : first.split(QLatin1Char(','), Qt::SkipEmptyParts))
        firstIds.insert(entry.section(QLatin1Char(':'), 0, 0).toInt());
    // An id in both lists keeps its balance, for example 1008 for account 8, even if its nick or
    // connection changed. An id new in the second list starts at 0.
    for (const AccountItem &a : std::as_const(accounts->items))
        QCOMPARE(a.balance, firstIds.contains(a.id) ? 1000.0 + a.id : 0.0);
    // The counts add up from the logon on. With "client connection changed" the gateways end at 1
    // + 0 and 0 + 1.
    QTRY_COMPARE(reloads(*gateway1), firstReloads.at(0) + secondReloads.at(0));
    QTRY_COMPARE(reloads(*gateway2), firstReloads.at(1) + secondReloads.at(1));
    // Nothing more arrives late.
    QTest::qWait(50);
    // QTRY_COMPARE stops at the first match, so a surplus reload could still be on its way. The
    // wait and the second comparison catch it.
    QCOMPARE(reloads(*gateway1), firstReloads.at(0) + secondReloads.at(0));
    QCOMPARE(reloads(*gateway2), firstReloads.at(1) + secondReloads.at(1));
}

void tst_Accounts::accountFlags_data()
{
    QTest::addColumn<int>("isDemo");
    QTest::addColumn<int>("isProp");
    QTest::addColumn<int>("idType");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("accType");
    QTest::addColumn<QString>("connType"); // "-": key absent
    QTest::addColumn<bool>("accFlag");
    QTest::addColumn<QString>("listFlags"); // T: propAccount, F: funded, 38: data-only

    // Neighbouring rows differ in few inputs to show which one decides. For a live RT account the
    // connection type "PT" clears accFlag, while "CQ" or a missing key leaves it set.
    QTest::newRow("live RT paper connection") << 0 << 0 << 1 << "R1" << "RT" << "PT" << false << "";
    QTest::newRow("live RT other connection") << 0 << 0 << 1 << "R1" << "RT" << "CQ" << true << "";
    QTest::newRow("live RT without connection type") << 0 << 0 << 1 << "R1" << "RT" << "-" << true << "";
    // Funded needs a demo account of a partner firm whose name starts with F. The next row drops
    // is_prop and loses both the funded flag and accFlag.
    QTest::newRow("demo partner-firm funded") << 1 << 1 << 1 << "F100" << "RT" << "-" << true << "F";
    QTest::newRow("demo F not partner-firm") << 1 << 0 << 1 << "F100" << "RT" << "-" << false << "";
    QTest::newRow("demo partner-firm trial") << 1 << 1 << 1 << "T100" << "RT" << "-" << false << "T";
    // An empty name has no first letter to judge by, so neither partner-firm flag may be set.
    QTest::newRow("partner-firm empty name") << 0 << 1 << 1 << "" << "RT" << "-" << true << "";
    QTest::newRow("data-only account") << 0 << 0 << 38 << "D1" << "RT" << "-" << true << "38";
}

void tst_Accounts::accountFlags()
{
    QFETCH(int, isDemo);
    QFETCH(int, isProp);
    QFETCH(int, idType);
    QFETCH(QString, name);
    QFETCH(QString, accType);
    QFETCH(QString, connType);
    QFETCH(bool, accFlag);
    QFETCH(QString, listFlags);

    QJsonObject o;
    o[QStringLiteral("id")] = 5;
    o[QStringLiteral("is_demo")] = isDemo;
    o[QStringLiteral("is_prop")] = isProp;
    o[QStringLiteral("id_type")] = idType;
    o[QStringLiteral("name")] = name;
    o[QStringLiteral("acc_type")] = accType;
    if (connType != QLatin1String("-"))
        o[QStringLiteral("conn_type")] = connType;
    // The limits arrive as text. 5000000000 is above the int maximum of 2147483647 and must come
    // out as 0, not as a wrapped number.
    o[QStringLiteral("rc_day_lm")] = QStringLiteral("5000000000");
    o[QStringLiteral("rc_cash_instr")] = QStringLiteral("2500");
    // The exchange list is a JSON array inside a string, so it needs a second parse to become the
    // set {3, 5}.
    o[QStringLiteral("exch_list")] = QStringLiteral("[3, 5]");
    o[QStringLiteral("start_bal")] = QStringLiteral("25000.5");
    deliver(TnMessage::ocaAccountList, json({o}));

    QCOMPARE(hub->accountModel->items.size(), 1);
    const AccountItem &a = hub->accountModel->items.at(0);
    QCOMPARE(a.accFlag, accFlag);
    QCOMPARE(a.rcDayLm, 0);
    QCOMPARE(a.rcCashInstr, 2500);
    // The outer parentheses keep the comma in the braces from splitting the macro's arguments.
    QCOMPARE(a.exchList, (QSet<int>{3, 5}));
    QCOMPARE(a.startBal, 25000.5);
    // The expected column names at most one flag, so these three lines also check that the other
    // flags stay off.
    QCOMPARE(hub->propAccount, listFlags == QLatin1String("T"));
    QCOMPARE(hub->propAccountFunded, listFlags == QLatin1String("F"));
    QCOMPARE(hub->accType38Present, listFlags == QLatin1String("38"));

    // The flags describe the latest list only.
    deliver(TnMessage::ocaAccountList, accountsJson(QStringLiteral("6:1")));
    QVERIFY(!hub->propAccount && !hub->propAccountFunded && !hub->accType38Present);
}

void tst_Accounts::badListsChangeNothing()
{
    deliver(TnMessage::ocaAccountList, accountsJson(QStringLiteral("7:1,8:1")));
    ExchConnItem c = connection(QStringLiteral("CQG"), 1, fakeNow, QStringLiteral("CME:"));
    hub->exchConnModel->addRow(c);
    // Forgets that the good list above was received, so the ready flags checked below can come
    // only from the bad ones.
    hub->logonProcState = LogonProcState();
    QSignalSpy accountsChanged(hub.get(), &TnData::sig_AccountListChanged);
    QSignalSpy connChanged(hub.get(), &TnData::sig_ExchConnChanged);

    // Two kinds of bad list: valid JSON that is an object instead of an array, and an array cut
    // off in the middle. Both keep the two rows and leave accountsReady false.
    deliver(TnMessage::ocaAccountList, QStringLiteral("{\"id\": 7}"));
    deliver(TnMessage::ocaAccountList, QStringLiteral("[{\"id\": 7"));
    QCOMPARE(hub->accountModel->items.size(), 2);
    QVERIFY(!hub->logonProcState.accountsReady);

    // An unreadable connection list keeps the rows but counts as received.
    deliver(TnMessage::ocaExchConnList, QStringLiteral("not json"));
    QCOMPARE(hub->exchConnModel->count(), 1);
    QVERIFY(hub->logonProcState.exchConnReady);
    // Until the logon is completed a connection list is not announced, so the signal count stays
    // 0.
    QCOMPARE(connChanged.count(), 0);

    // After the start the same list is announced.
    hub->logonProcState.completed = true;
    deliver(TnMessage::ocaExchConnList, QStringLiteral("not json"));
    QCOMPARE(hub->exchConnModel->count(), 1);
    QCOMPARE(connChanged.count(), 1);
    // A good account list after the start emits both signals, which takes connChanged from 1 to 2.
    // The total of 1 for accountsChanged also proves that the bad lists above emitted nothing.
    deliver(TnMessage::ocaAccountList, accountsJson(QStringLiteral("7:1")));
    QCOMPARE(accountsChanged.count(), 1);
    QCOMPARE(connChanged.count(), 2);

    // A non-object element is skipped; the rest of the list applies.
    deliver(TnMessage::ocaAccountList, QStringLiteral("[3, {\"id\": 9, \"name\": \"N\"}]"));
    QCOMPARE(hub->accountModel->items.size(), 1);
    // Account 7 is gone because it is missing from this list; the unusable element before account
    // 9 does not stop the replacement.
    QCOMPARE(hub->accountModel->items.at(0).id, 9);
}

void tst_Accounts::connectionListKeepsSecretsFromQml()
{
    ExchConnModel *model = hub->exchConnModel;
    Tester tester(model, kQtTest);
    QSignalSpy rows(model, &ExchConnModel::rowCountChanged);
    QJsonObject a;
    a[QStringLiteral("id")] = 31;
    a[QStringLiteral("elogin")] = QStringLiteral("cqg-login");
    a[QStringLiteral("pwd")] = QStringLiteral("gate-secret");
    a[QStringLiteral("key1")] = QStringLiteral("key-secret");
    a[QStringLiteral("code")] = QStringLiteral("CQG");
    a[QStringLiteral("ctype")] = QStringLiteral("LV");
    a[QStringLiteral("active")] = 1;
    a[QStringLiteral("state")] = 0;
    // Day first and with seconds is the form that is read, and the result is UTC. The other entry
    // uses year first without seconds, which gives an invalid time but still a row.
    a[QStringLiteral("last_conn")] = QStringLiteral("15/12/2026 06:51:30");
    a[QStringLiteral("avl_exch")] = QStringLiteral("CME:");
    QJsonObject b;
    b[QStringLiteral("id")] = 32;
    b[QStringLiteral("code")] = QStringLiteral("QUIK");
    b[QStringLiteral("last_conn")] = QStringLiteral("2026-12-15 06:51");
    deliver(TnMessage::ocaExchConnList, json({a, b}));
    QCOMPARE(rows.count(), 3); // the reset, then one per row
    QVERIFY(hub->logonProcState.exchConnReady);
    const QList<ExchConnItem> &list = model->list();
    QCOMPARE(list.at(0).lastConn, QDateTime(QDate(2026, 12, 15), QTime(6, 51, 30), Qt::UTC));
    QVERIFY(!list.at(1).lastConn.isValid());
    // The C++ side keeps the real password; the restriction checked below applies to what data()
    // gives to QML.
    QCOMPARE(list.at(0).pwd, QStringLiteral("gate-secret"));

    // What the connections dialog reads through the hub.
    engine->rootContext()->setContextProperty(QStringLiteral("tndata"), hub.get());
    QQmlComponent component(engine.get());
    // Roles 258, 259 and 264 are written as plain numbers and are expected to give login, password
    // and key. If the model's role order changes, this text has to change with it.
    component.setData(R"(
        import QtQuick
        QtObject {
            property var conns: tndata.p_ExchConnList
            property int rows: conns.rowCount
            property string login: conns.data(conns.index(0, 0), 258)
            property var pwd: conns.data(conns.index(0, 0), 259)
            property var key: conns.data(conns.index(0, 0), 264)
            property var otherPwd: conns.data(conns.index(1, 0), 259)
        })", QUrl(QStringLiteral("qrc:/tst_accounts/conns.qml")));
    std::unique_ptr<QObject> obj(component.create());
    QVERIFY2(obj, qPrintable(component.errorString()));
    QCOMPARE(obj->property("rows").toInt(), 2);
    QCOMPARE(obj->property("login").toString(), QStringLiteral("cqg-login"));
    // QML learns only whether a password or key is stored. The login comes as text, these come as
    // a bool, and it is false for the second connection, which has none.
    QCOMPARE(obj->property("pwd"), QVariant(true));
    QCOMPARE(obj->property("key"), QVariant(true));
    QCOMPARE(obj->property("otherPwd"), QVariant(false));

    // A later list replaces the rows wholesale.
    deliver(TnMessage::ocaExchConnList, json({b}));
    QCOMPARE(model->count(), 1);
    QCOMPARE(model->list().at(0).id, 32);
}

void tst_Accounts::copyTradingPairs()
{
    QSignalSpy changed(hub->trading, &TnTrading::sig_MasterSlave);
    QJsonObject p;
    p[QStringLiteral("id_master_acc")] = 7;
    p[QStringLiteral("id_slave_acc")] = 8;
    p[QStringLiteral("id_instr")] = 0;
    p[QStringLiteral("state")] = 1;
    p[QStringLiteral("lots")] = QStringLiteral("1.5");
    // The same pair is sent twice on purpose: both entries are kept, and the signal comes once per
    // list, not once per pair.
    deliver(TnMessage::ocaMasterSlaveList, json({p, p}));
    QCOMPARE(changed.count(), 1);
    QCOMPARE(hub->trading->copyPairs.size(), 2);
    QCOMPARE(hub->trading->copyPairs.at(0).id_master_acc, 7);
    QCOMPARE(hub->trading->copyPairs.at(0).id_slave_acc, 8);
    QCOMPARE(hub->trading->copyPairs.at(0).state, 1);
    // Lots come as text and are read as the decimal they are.
    QCOMPARE(hub->trading->copyPairs.at(0).lots, 1.5);

    // An object is not a list, so it is ignored without a signal. The empty array after it is a
    // valid list: it removes the pairs and is announced.
    deliver(TnMessage::ocaMasterSlaveList, QStringLiteral("{}"));
    QCOMPARE(changed.count(), 1);
    QCOMPARE(hub->trading->copyPairs.size(), 2);
    deliver(TnMessage::ocaMasterSlaveList, QStringLiteral("[]"));
    QCOMPARE(changed.count(), 2);
    QVERIFY(hub->trading->copyPairs.isEmpty());
}

// Each row sets up one exchange with at most one connection. "shown" is the resulting name, with a
// "CFD" prefix where real market access is missing; "feed" and "dom" are what the connection flags
// must be.
void tst_Accounts::exchangeAvailability_data()
{
    QTest::addColumn<int>("exch");
    QTest::addColumn<QString>("code");    // empty: no connection
    QTest::addColumn<int>("state");
    QTest::addColumn<int>("ageMin");      // minutes since the last connection; -1: none
    QTest::addColumn<QString>("avlExch");
    QTest::addColumn<int>("userMarket");  // flag of the user-market entry; -1: none
    QTest::addColumn<QString>("accounts"); // "38": data-only account, "F": funded firm
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("feed");
    QTest::addColumn<bool>("dom");

    QTest::newRow("CME, nothing") << 3 << "" << 0 << 0 << "" << -1 << "" << "CFD CME" << false << false;
    // A user-market flag of 0 means live and removes the prefix, while 1 means delayed and keeps
    // it. Neither brings a connection feed.
    QTest::newRow("CME, live subscription") << 3 << "" << 0 << 0 << "" << 0 << "" << "CME" << false << false;
    QTest::newRow("CME, delayed subscription") << 3 << "" << 0 << 0 << "" << 1 << "" << "CFD CME" << false << false;
    QTest::newRow("CQG lists CME") << 3 << "CQG" << 1 << 0 << "CME:NYMEX:" << -1 << "" << "CME" << true << false;
    QTest::newRow("CQG lists NYMEX") << 5 << "CQG" << 1 << 0 << "CME:NYMEX:" << -1 << "" << "NYMEX" << true << false;
    // With CQG, market depth needs its own "DOM_CME:" entry. The IB row below gets depth from
    // "CME:" alone.
    QTest::newRow("CQG lists CME depth") << 3 << "CQG" << 1 << 0 << "CME:DOM_CME:" << -1 << "" << "CME" << true << true;
    QTest::newRow("CQG without COMEX") << 6 << "CQG" << 1 << 0 << "CME:NYMEX:" << -1 << "" << "CFD COMEX" << false << false;
    QTest::newRow("IB lists CME") << 3 << "IB" << 1 << 0 << "CME:" << -1 << "" << "CME" << true << true;
    QTest::newRow("lower-case key") << 3 << "IB" << 1 << 0 << "cme:" << -1 << "" << "CFD CME" << false << false;
    // A lost CQG connection counts for a short while: at 9 minutes it still gives the feed, at 11
    // no longer. Without any last connection time there is no such grace.
    QTest::newRow("CQG down 9 min") << 3 << "CQG" << 0 << 9 << "CME:" << -1 << "" << "CME" << true << false;
    QTest::newRow("CQG down 11 min") << 3 << "CQG" << 0 << 11 << "CME:" << -1 << "" << "CFD CME" << false << false;
    QTest::newRow("CQG down, never connected") << 3 << "CQG" << 0 << -1 << "CME:" << -1 << "" << "CFD CME" << false << false;
    QTest::newRow("CQG switched off") << 3 << "CQG-off" << 1 << 0 << "CME:" << -1 << "" << "CFD CME" << false << false;
    // TQ has a longer grace, ending between 29 and 31 minutes, and just the feed goes; name and
    // depth stay.
    QTest::newRow("TQ down 29 min") << 1 << "TQ" << 0 << 29 << "" << -1 << "" << "MOEX" << true << true;
    QTest::newRow("TQ down 31 min") << 1 << "TQ" << 0 << 31 << "" << -1 << "" << "MOEX" << false << true;
    // QUIK keeps MOEX open however long it has been down, 5000 minutes here, and even if it never
    // connected. Listing EUREX does not open that exchange through it.
    QTest::newRow("QUIK down for days") << 15 << "QUIK" << 0 << 5000 << "" << -1 << "" << "MOEX" << true << true;
    QTest::newRow("QUIK, never connected") << 24 << "QUIK" << 0 << -1 << "" << -1 << "" << "MOEX" << true << true;
    QTest::newRow("QUIK and EUREX") << 16 << "QUIK" << 1 << 0 << "EUREX:" << -1 << "" << "CFD EUREX" << false << false;
    // DCQG opens CBOT with an empty exchange list but does not do so for EUREX.
    QTest::newRow("DCQG, CBOT unlisted") << 9 << "DCQG" << 1 << 0 << "" << -1 << "" << "CBOT" << true << true;
    QTest::newRow("DCQG, EUREX unlisted") << 16 << "DCQG" << 1 << 0 << "" << -1 << "" << "CFD EUREX" << false << false;
    QTest::newRow("data-only account, CME") << 3 << "" << 0 << 0 << "" << -1 << "38" << "CME" << true << false;
    QTest::newRow("data-only account, EUREX") << 16 << "" << 0 << 0 << "" << -1 << "38" << "CFD EUREX" << false << false;
    // A funded firm account changes the shown name only; it brings neither feed nor depth.
    QTest::newRow("funded firm, EUREX") << 16 << "" << 0 << 0 << "" << -1 << "F" << "EUREX" << false << false;
    QTest::newRow("US stock") << 2 << "" << 0 << 0 << "" << -1 << "" << "US STOCK" << false << true;
}

void tst_Accounts::exchangeAvailability()
{
    QFETCH(int, exch);
    QFETCH(QString, code);
    QFETCH(int, state);
    QFETCH(int, ageMin);
    QFETCH(QString, avlExch);
    QFETCH(int, userMarket);
    QFETCH(QString, accounts);
    QFETCH(QString, shown);
    QFETCH(bool, feed);
    QFETCH(bool, dom);

    TnData::ExchangeItem e;
    e.id = exch;
    e.name = e.origName = TnData::exchGroupName(exch);
    hub->exchangeHash.insert(exch, e);
    if (!code.isEmpty()) {
        // "CQG-off" stands for a connection with code "CQG" and active 0: the four characters of
        // "-off" are cut away below.
        const bool off = code.endsWith(QLatin1String("-off"));
        // -1 gives an invalid time, meaning never connected. Other ages count back from the fixed
        // clock, so 9 becomes 06:51.
        const QDateTime last = ageMin < 0 ? QDateTime() : fakeNow.addSecs(-60 * ageMin);
        hub->exchConnModel->addRow(connection(off ? code.chopped(4) : code, state, last,
                                              avlExch, off ? 0 : 1));
    }
    // No entry and an entry of 0 differ, because 0 is a live subscription. So -1 must insert
    // nothing.
    if (userMarket >= 0)
        hub->userMarkets.insert(exch, userMarket);
    // The account flags are set directly, without an account list, so the row depends on the
    // availability rules alone.
    hub->accType38Present = accounts == QLatin1String("38");
    hub->propAccountFunded = accounts == QLatin1String("F");

    MarketAvailability::run(*hub);
    const TnData::ExchangeItem &r = hub->exchangeHash.value(exch);
    QCOMPARE(r.name, shown);
    QCOMPARE(r.connFeed, feed);
    QCOMPARE(r.connDom, dom);
}

void tst_Accounts::instrumentAvailability()
{
    for (int id : {2, 3, 5, 16, 22}) {
        TnData::ExchangeItem e;
        e.id = id;
        e.name = e.origName = TnData::exchGroupName(id);
        // Only exchange 3 gets an offset, in minutes, so the check on ES proves that the symbol
        // takes it from its own exchange.
        e.utcOffset = id == 3 ? -360 : 0;
        hub->exchangeHash.insert(id, e);
    }
    hub->subMarketHash.insert(40, {22, QStringLiteral("Brent"), QStringLiteral("ICE Brent"), false});
    hub->subMarketHash.insert(41, {22, QStringLiteral("Gasoil"), QStringLiteral("ICE Gasoil"), false});
    hub->subMarketHash.insert(7, {2, QStringLiteral("NASDAQ"), QStringLiteral("Nasdaq"), false});
    // Brent is listed for this connection and Gasoil is not, although both belong to exchange 22.
    // That separates the feed of a submarket from that of the exchange.
    hub->exchConnModel->addRow(
        connection(QStringLiteral("CQG"), 1, fakeNow, QStringLiteral("ICEBrent:CME:")));
    hub->userInstruments.insert(101, 0); // ES, instrument-only subscription
    hub->userInstruments.insert(102, 0); // MBT
    hub->userMarkets.insert(2, 1);       // US stocks, delayed
    hub->userMarkets.insert(22, 0);      // ICE, live
    hub->propAccountFunded = true;
    // Any id from the hub's set will do, but the set must not be empty.
    const int propId = *hub->propSymbols.cbegin();

    TnSymbolItem *es = addSymbol(*hub, 101, 3, QStringLiteral("ES"));
    TnSymbolItem *mbt = addSymbol(*hub, 102, 3, QStringLiteral("MBT"));
    TnSymbolItem *nq = addSymbol(*hub, 103, 3, QStringLiteral("NQ"));
    TnSymbolItem *brent = addSymbol(*hub, 104, 22, QStringLiteral("B"), 40);
    TnSymbolItem *gasoil = addSymbol(*hub, 105, 22, QStringLiteral("G"), 41);
    TnSymbolItem *aapl = addSymbol(*hub, 106, 2, QStringLiteral("AAPL"), 7);
    TnSymbolItem *prop = addSymbol(*hub, propId, 16, QStringLiteral("FDAX"));
    // Exchange 99 is not in the hash, so this symbol must end up closed and unnamed.
    TnSymbolItem *orphan = addSymbol(*hub, 107, 99, QStringLiteral("X"));
    QSignalSpy kinds(hub.get(), &TnData::sig_ConnKindsChanged);

    MarketAvailability::run(*hub);

    QVERIFY(es->isAllow && !es->delayed && !es->endOfDay);
    QCOMPARE(es->fullExchName, QStringLiteral("CME"));
    QCOMPARE(es->utcOffset, -360);
    QVERIFY(es->connFeed && !es->connDom);
    // NQ has no subscription of its own and exchange 3 has no market entry, so it is limited to
    // end-of-day data even though the CQG connection feeds CME.
    QVERIFY(nq->isAllow && nq->endOfDay && nq->connFeed);
    QVERIFY(mbt->isAllow);
    QVERIFY(hub->connCQG);
    QCOMPARE(kinds.count(), 1);

    QCOMPARE(brent->fullExchName, QStringLiteral("ICE Brent"));
    QVERIFY(brent->isAllow && brent->connFeed);
    // The live subscription to exchange 22 allows Gasoil, but the feed needs the connection to
    // list its submarket.
    QVERIFY(gasoil->isAllow && !gasoil->connFeed);
    QVERIFY(hub->subMarketHash.value(40).avail);
    QVERIFY(!hub->subMarketHash.value(41).avail);
    // One submarket with a feed, Brent, is enough to give the whole exchange one.
    QVERIFY(hub->exchangeHash.value(22).connFeed);

    // The full name is the submarket's "NASDAQ", not the differently written "Nasdaq" stored
    // beside it. The delayed flag comes from the market entry of exchange 2.
    QCOMPARE(aapl->fullExchName, QStringLiteral("NASDAQ"));
    QVERIFY(aapl->isAllow && aapl->delayed && !aapl->endOfDay);

    // Exchange 16 has no subscription here. The symbol is open because it is in the firm's set and
    // the funded flag is on.
    QVERIFY(prop->isAllow && !prop->endOfDay && !prop->delayed);
    QVERIFY(!orphan->isAllow && !orphan->connFeed && orphan->exchName.isEmpty());

    // MBT alone does not open the CQG connection kind.
    hub->connCQG = false;
    hub->userInstruments.remove(101);
    MarketAvailability::run(*hub);
    QVERIFY(!hub->connCQG);
}

// Covers the whole way over a real socket, from connect and logon to the lists the peer sends,
// where the other tests hand messages straight to the hub.
void tst_Accounts::peerSendsDemoLists()
{
    BackendPeer peer;
    installAccounts(peer);
    QVERIFY(peer.listen());
    {
        // The mutex guards the server list. The enclosing block releases it before the connect
        // starts, which may need the list itself.
        QMutexLocker lock(&hub->utils->serverMutex);
        ServerState host;
        host.host = QStringLiteral("127.0.0.1");
        host.latency = 2;
        host.isOk = true;
        hub->utils->serverStateList = {host};
    }
    // Presents the single loopback host as a finished probe result, so connecting does not have to
    // wait for another probe.
    hub->utils->serverStateReady = true;
    hub->settings->linkPort = peer.port();
    hub->settings->login = QStringLiteral("demo");
    hub->settings->password = QStringLiteral("demo-pw");
    hub->hostIndex = -1;
    hub->SocketConnect();
    // Allows 10 seconds because connecting and logging on come before the first list.
    QTRY_COMPARE_WITH_TIMEOUT(hub->accountModel->items.size(), 1, 10000);
    QTRY_COMPARE(hub->exchConnModel->count(), 1);
    const AccountItem &a = hub->accountModel->items.at(0);
    QCOMPARE(a.isDemo, 1);
    QCOMPARE(a.displayName, QStringLiteral("DEMO1001 PAPER"));
    QCOMPARE(rowTexts(*hub->accountModelWithAll, TnIdNameModel::NameRole),
             (QStringList{"All", "DEMO1001 PAPER"}));
    const ExchConnItem &c = hub->exchConnModel->list().at(0);
    QCOMPARE(c.code, QStringLiteral("CQG"));
    QVERIFY(c.active && c.state);
    QVERIFY(c.avlExch.contains(QLatin1String("DOM_CME:")));
    QVERIFY(hub->logonProcState.accountsReady && hub->logonProcState.exchConnReady);
}

void tst_Accounts::accountLookups()
{
    // The replay account is always there, though it has no row.
    QVERIFY(hub->hasAccount(1));
    // A true hasAccount() does not promise a pointer: for id 1 getAccount() is null, so callers
    // must test it.
    QVERIFY(!hub->getAccount(1));
    QVERIFY(!hub->hasAccount(7));
    QCOMPARE(hub->accountIndex(7), -1);

    deliver(TnMessage::ocaAccountList, accountsJson("7:1,8:2"));
    // The index is the row position in the list, so account 8, sent second, is at 1.
    QCOMPARE(hub->accountIndex(8), 1);
    QVERIFY(hub->hasAccount(7));
    AccountItem *a = hub->getAccount(8);
    QVERIFY(a);
    a->balance = 4242;
    // Writes through the pointer reach the model's row.
    QCOMPARE(hub->accountModel->items.at(1).balance, 4242.0);
    // An unknown account gives an empty result instead of failing.
    QVERIFY(hub->getAccountExch(99).isEmpty());
}

// Supplies main(). The moc include after it is needed because a class with Q_OBJECT is defined in
// this source file and not in a header.
QTEST_MAIN(tst_Accounts)
#include "tst_accounts.moc"
