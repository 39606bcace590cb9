// The chart window in trading mode against the real peers: the hub logs on to the loopback
// backend (catalogue, the paper accounts, chart data with the account's earlier trades),
// the trading engine to the paper gateway; the chart runs on a small recording test view.
#include "backendaccounts.h"
#include "backendchart.h"
#include "marketmodel.h"
#include "tradingmodels/accountlistmodel.h"
#include "replay/marketreplay.h"
#include "tradingmodels/ordermodel.h"
#include "module/chart/chart.h"
#include "layout/tnlayoutdata.h"
#include "models/statementmodels.h"
#include "peerlink.h"
#include "market/symbolhistmodel.h"
#include "market/symbolinfoitem.h"
#include "testtrading.h"
#include "hub/tndata.h"
#include "tnmessage.h"
#include "app/tnqmltype.h"
#include "settings/tnsettings.h"
#include "trading/tradeconnitem.h"
#include "qmlerrorguard.h"

#include <QAbstractItemModelTester>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQuickWindow>
#include <QSettings>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QSignalSpy>
#include <QTest>
#include <QJsonValue>

#include <cmath>
#include <memory>

namespace {

// The ids are those the loopback peers serve. Two roles share a number: OtherAccount and Master
// are both 1002. Account and Contract are both 1001 as well, although one is an account and the
// other an instrument, so the argument order needs care in calls such as dayOrder(Account,
// Contract, ...) and onUpdateOrder(id, account, contract, ...).
constexpr int Account = 1001;
constexpr int OtherAccount = 1002;
// Copy trading: the master (rights 1) and the account that copies it (rights -1).
constexpr int Master = 1002;
constexpr int Slave = 1005;
constexpr int Future = 100;     // ES, tick 0.25
constexpr int Contract = 1001;  // its current contract
constexpr int OtherContract = 1002;
constexpr int Stock = 10000;
constexpr int Crypto = 18301802; // BTC-USD, lot 0.0001
constexpr int Oil = 90;          // CL, NYMEX

// One live print of the contract as the stream sends it.
QString printLine(int id, double price)
{
    // Being static, the counter runs on through the whole process, so no two prints share a trade
    // id; the first one sent is 7000001.
    static qint64 tradeId = 7000000;
    // The fields are positional, so their number and order have to stay as they are. For
    // printLine(1001, 100) the line begins with "1001", "100.00", the current UTC time, "1" and
    // the trade id.
    return StreamPeer::tradeLine({QString::number(id), QString::number(price, 'f', 2),
                                  StreamPeer::timeText(QDateTime::currentDateTimeUtc()),
                                  QStringLiteral("1"), QString::number(++tradeId),
                                  QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("1"),
                                  QStringLiteral("-1"), QString(), QString(),
                                  QStringLiteral("-1"), QStringLiteral("0"), QStringLiteral("0"),
                                  QStringLiteral("0"), QStringLiteral("-1")});
}

// Builds the expected text with the hub's own formatter and the account's currency settings, so a
// comparison doesn't depend on how a currency is written. The account is dereferenced and must not
// be null.
QString money(const AccountItem *acc, double v)
{
    return TnData::moneyToStr(acc->currFrm, acc->currName, false, v);
}

} // namespace

// Drives one or more Chart windows against loopback peers that live in this process. Qt Test calls
// init() and cleanup() around each data row, so a row begins with a fresh backend, stream and hub.
// A typical test connects a gateway if it needs orders, gets a window from openTrading() or
// masterChart(), then calls the window's slots or emits the engine's signals itself. The result is
// read from the window's document, its models and the calls the test view recorded. Checks
// directly after an emit need no waiting; whatever goes through a peer is waited for with QTRY.
class tst_ChartTradingMode : public QObject, public TestTrading
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void positionTexts_data();
    void positionTexts();
    void positionDisplay_data();
    void positionDisplay();
    void fillShowsThePosition();
    void blockedAmount_data();
    void blockedAmount();
    void dealMerge_data();
    void dealMerge();
    void accountInstrument_data();
    void accountInstrument();
    void vanishedAccount();
    void tradingOnForAChart_data();
    void tradingOnForAChart();
    void cloneOfATradingChart_data();
    void cloneOfATradingChart();
    void slaveRows_data();
    void slaveRows();
    void slaveStateSent_data();
    void slaveStateSent();
    void slaveAddedAndDeleted();
    void slaveListAgainstThePeers();
    void orderNotifications_data();
    void orderNotifications();
    void orderInEditFollowsItsEntry();
    void modelsFollowThePeer();
    void sessionTradesFromTheGateway();
    void fillDuringADropReachesTheTradeList();
    void gatewayBackWhileTheBackendIsDown();
    void orderAndFillTimesOnTheWindowClock();
    void earlierTradesByDay();
    void replayModeBindsAccountOne();
    void replayAccountState();
    void replayTradesInOneReset();

private:
    // The gateway is a local of the test and is passed by reference, so its seeds, fee and price
    // function can be set before the link is made.
    bool connectGateway(GatewayPeer &gw);
    Chart *open(const QString &view = QStringLiteral("TestChartTrading"));
    // Trading on, the account, the instrument and (futures) the contract chosen as a user
    // does it in the control panel.
    Chart *openTrading(int instrument = Future, int contract = Contract,
                       const QString &view = QStringLiteral("TestChartTrading"));
    // The test view notes the functions called on it as "name:arg|arg", for example
    // "setContractVisible:false|0|0". Tests clear the list just before the step they look at, so
    // that entries from opening the window can't satisfy a check.
    QStringList calls(Chart *win) const { return win->qmlWin->property("calls").toStringList(); }
    void clearCalls(Chart *win) { win->qmlWin->setProperty("calls", QStringList()); }
    QString dealText(Chart *win, int viewRow, int role) const;
    DealItem deal(qint64 id, qint64 order, double price, const QDateTime &time, int size) const;

    // Holds the model testers for the length of a test; cleanup() releases them.
    QList<std::shared_ptr<QAbstractItemModelTester>> testers;
    // The master's chart trading ES on its front contract.
    Chart *masterChart(int account = Master, const QString &view = QStringLiteral("TestChartTrading"));
    // Field 500 of every 408 and 407 the peer got, answered with nothing.
    QStringList copyRequests;
    void recordCopyRequests();
};

void tst_ChartTradingMode::initTestCase()
{
    QmlErrorGuard::install();
    QVERIFY(initApp("tst_charttradingmode"));
}

// The backend, its responders and the stream are set up before the hub starts and logs on, so the
// requests of the logon already find their answers. A QVERIFY that fails here makes Qt Test skip
// the test function for that row.
void tst_ChartTradingMode::init()
{
    resetStore();

    QVERIFY(startBackend());
    installAccounts(*peer, true);
    installChart(*peer);
    QVERIFY(startStream());
    installEmptyToday();

    QVERIFY(startHub(true));
    // Ties the view name to the Chart class, so that runComponent() with this name gives a window
    // that open() can cast to Chart. Tests of the program's own view pass "Chart" instead.
    registerWin<Chart>(QStringLiteral("TestChartTrading"));
    QVERIFY(logOn(Account));
}

void tst_ChartTradingMode::cleanup()
{
    // The testers refer to models that are members of the chart windows, so they are let go before
    // everything is shut down.
    testers.clear();
    stopAll();
}

// Connects the paper gateway with both ordinary accounts and returns false if the link doesn't
// come up. It hides the base class function of the same name, which is why the calls to that one
// are qualified.
bool tst_ChartTradingMode::connectGateway(GatewayPeer &gw)
{
    // Lets the gateway find the instrument a contract belongs to: contract 1001 gives 100. An id
    // for which the catalogue names no future, such as a stock, is its own base.
    gw.baseOfInstrument = [](int id) {
        const int future = peercatalog::futureOfContract(id);
        return future != 0 ? future : id;
    };
    if (!TestTrading::connectGateway(gw, {Account, OtherAccount}))
        return false;
    // The paper account's pace allows an order at once.
    TnTrading *t = hub->trading;
    t->lastOrderTime = t->lastMassActionTime = QDateTime::currentDateTimeUtc().addSecs(-3600);
    return true;
}

// Opens a window by view name and returns it once its QML object exists and its first requests are
// answered. Each of the two waits may take 5 seconds. A component that is not a Chart, or a wait
// that runs out, gives nullptr, so callers check the result with QVERIFY.
Chart *tst_ChartTradingMode::open(const QString &view)
{
    TnBaseWin *page = nullptr;
    hub->runComponent(view, &page, false);
    auto *win = qobject_cast<Chart *>(page);
    if (!win || !QTest::qWaitFor([win] { return win->qmlWin != nullptr; }, 5000)
        || !QTest::qWaitFor([win] { return win->pendingRequests.isEmpty(); }, 5000))
        return nullptr;
    // The chart trading settings at their defaults, as the saved group gives them.
    win->p_TradingSettings.createChartTradingSettings();
    // From here on, inserts, removals and resets in the two models are checked against the rules
    // of Qt's item models. In QtTest mode a broken rule fails the running test, even where the
    // test itself compares nothing but row counts.
    for (QAbstractItemModel *m : {static_cast<QAbstractItemModel *>(&win->doc.orders),
                                  static_cast<QAbstractItemModel *>(&win->doc.deals)})
        testers.append(std::make_shared<QAbstractItemModelTester>(
                m, QAbstractItemModelTester::FailureReportingMode::QtTest));
    return win;
}

// Gives a window with trading on and an instrument chosen, or nullptr if any stage fails. No chart
// is requested: a test that needs one calls onApplyClick() or sets applied itself.
Chart *tst_ChartTradingMode::openTrading(int instrument, int contract, const QString &view)
{
    // The instrument's details are fetched before the window opens, so the selection further down
    // can work at once. Tests that select by hand call details() first for the same reason.
    SymbolInfoItem *sym = details(instrument);
    Chart *win = sym ? open(view) : nullptr;
    if (!win)
        return nullptr;
    // The account is chosen from the list, so only once the gateway has sent it.
    if (!QTest::qWaitFor([this] { return hub->getAccount(Account) != nullptr; }, 10000))
        return nullptr;
    // The program's view switches through its own function, as its button does.
    if (view == QLatin1String("Chart"))
        QMetaObject::invokeMethod(win->qmlWin, "setTrading", Q_ARG(QVariant, true));
    else
        win->setTrading(true);
    // The account comes before the instrument, because with trading on the choice of an account
    // can replace or drop an instrument already selected; accountInstrument() shows the cases.
    win->onSelectAccount(Account);
    win->onSelectSymbol(instrument, 0);
    // Contracts are chosen for futures alone. For a stock or a crypto pair the contract argument
    // is not used here, and callers pass the instrument's own id twice.
    if (sym->idSecType == 3)
        win->onSelectContract(contract);
    // A non-zero id says that some instrument is selected, not that it is the wanted contract.
    // Tests that depend on the contract compare it themselves.
    return win->doc.idSymbol != 0 ? win : nullptr;
}

// The row is counted as the view shows it, newest trade first. The list behind the model runs the
// other way, so view row 0 is list().constLast().
QString tst_ChartTradingMode::dealText(Chart *win, int viewRow, int role) const
{
    return win->doc.deals.data(win->doc.deals.index(viewRow, 0), role).toString();
}

// Makes a buy of Account in Contract that stands for one single trade (count 1). Id, order, price,
// time and size are left to the caller, since these decide whether two trades become one row.
DealItem tst_ChartTradingMode::deal(qint64 id, qint64 order, double price, const QDateTime &time,
                                    int size) const
{
    DealItem d;
    d.id = id;
    d.orderId = order;
    d.accId = Account;
    d.symId = Contract;
    d.symBaseId = Future;
    d.side = 1;
    d.type = 3;
    d.size = size;
    d.count = 1;
    d.price = price;
    d.date = time;
    return d;
}

// ---- A trading chart's record ----

void tst_ChartTradingMode::cloneOfATradingChart_data()
{
    // The rows change the account written into the record and the contract of the live chart.
    // Account 4242 is not among the known accounts, so that row covers a record that outlived its
    // account.
    QTest::addColumn<int>("account");
    QTest::addColumn<int>("contract");
    QTest::addColumn<bool>("kept");

    QTest::newRow("known account keeps the contract") << Account << Contract << true;
    QTest::newRow("next contract comes back on it") << Account << OtherContract << true;
    QTest::newRow("account gone") << 4242 << Contract << false;
}

void tst_ChartTradingMode::cloneOfATradingChart()
{
    QFETCH(int, account);
    QFETCH(int, contract);
    QFETCH(bool, kept);

    Chart *win = openTrading(Future, contract, QStringLiteral("Chart"));
    QVERIFY(win);
    QCOMPARE(win->doc.idSymbol, contract);
    // Following the current contract, it is stored on its explicit one, the live chart too.
    win->doc.continuousContr = 1;
    TnLayoutData rec;
    win->saveLayout(&rec);
    QCOMPARE(win->doc.continuousContr, 0);
    QJsonObject stored = QJsonDocument::fromJson(rec.prop.toUtf8()).object();
    QCOMPARE(stored.value(QLatin1String("continuousContr")).toInt(), 0);
    QCOMPARE(stored.value(QLatin1String("idSymbol")).toInt(), contract);
    // The account is the one value altered in the record; all else is what the live chart wrote.
    // The "account gone" row therefore differs from the first row in nothing but this id.
    stored.insert(QStringLiteral("idAcc"), account);
    rec.prop = QString::fromUtf8(QJsonDocument(stored).toJson(QJsonDocument::Compact));
    rec.objName = QStringLiteral("Chart");

    // The program's view made from the record, as a clone is.
    TnBaseWin *page = nullptr;
    hub->runComponent(QStringLiteral("Chart"), &page, true);
    auto *copy = qobject_cast<Chart *>(page);
    QVERIFY(copy);
    QTRY_VERIFY(copy->qmlWin);
    copy->setLayoutData(rec, 1);
    // The trading state is there as soon as setLayoutData() returns and is compared without
    // waiting. The instrument is restored later, so the first branch below waits until the symbol
    // is set and restorePending has gone back to false.
    QVERIFY(copy->doc.trading);
    QVERIFY(copy->qmlWin->property("trading").toBool());
    if (kept) {
        QTRY_VERIFY(copy->symbol && !copy->restorePending);
        QCOMPARE(copy->doc.idBaseSymbol, Future);
        QCOMPARE(copy->doc.idSymbol, contract);
        QCOMPARE(copy->doc.continuousContr, 0);
        QCOMPARE(copy->findCtrl(QStringLiteral("symContract"))->property("currentId").toInt(),
                 contract);
        QCOMPARE(copy->doc.idAcc, Account);
        QCOMPARE(copy->findCtrl(QStringLiteral("cbAccount"))->property("currentId").toInt(),
                 Account);
    } else {
        // The account is dropped before trading is switched on: no account, no instrument.
        QCOMPARE(copy->doc.idAcc, 0);
        QCOMPARE(copy->doc.idBaseSymbol, 0);
        QVERIFY(!copy->symbol);
        // A selector without a choice may report 0 or a negative id, and both are accepted.
        QVERIFY(copy->findCtrl(QStringLiteral("cbAccount"))->property("currentId").toInt() <= 0);
    }
}

// ---- Copy trading on a master's chart ----

Chart *tst_ChartTradingMode::masterChart(int account, const QString &view)
{
    SymbolInfoItem *sym = details(Future);
    Chart *win = sym ? open(view) : nullptr;
    if (!win
        || !QTest::qWaitFor([this, account] {
               return hub->getAccount(account) && hub->getAccount(Slave)
                      && !hub->trading->copyPairs.isEmpty();
           }, 10000))
        return nullptr;
    testers.append(std::make_shared<QAbstractItemModelTester>(
            &win->slaveList, QAbstractItemModelTester::FailureReportingMode::QtTest));
    if (view == QLatin1String("Chart"))
        QMetaObject::invokeMethod(win->qmlWin, "setTrading", Q_ARG(QVariant, true));
    else
        win->setTrading(true);
    win->onSelectAccount(account);
    win->onSelectSymbol(Future, 0);
    win->onSelectContract(Contract);
    return win->doc.idSymbol == Contract ? win : nullptr;
}

// Takes over the two copy trading messages at the peer and sends nothing back. What the charts
// show after a change is then the hub's own doing and not the peer's renewed list;
// slaveListAgainstThePeers() covers that round trip. An entry holds the message number, a blank
// and the JSON text, as in "408 {...}".
void tst_ChartTradingMode::recordCopyRequests()
{
    copyRequests.clear();
    for (int type : {int(TnMessage::ocaSetSlaveAcc), int(TnMessage::ocaDelSlaveAcc)}) {
        peer->setResponder(type, [this, type](PeerLink *, const TnMessage &m) {
            QString text;
            m.getString(TnMessage::ocfText, text);
            copyRequests << QString::number(type) + QLatin1Char(' ') + text;
            return true;
        });
    }
}

// The first row meets all conditions for a listed slave; each of the others takes one away:
// trading, the master account or the instrument.
void tst_ChartTradingMode::slaveRows_data()
{
    QTest::addColumn<int>("account");
    QTest::addColumn<bool>("trading");
    QTest::addColumn<bool>("instrument");
    QTest::addColumn<QList<int>>("rows");

    QTest::newRow("master trading ES") << Master << true << true << QList<int>{Slave};
    QTest::newRow("not trading") << Master << false << true << QList<int>{};
    QTest::newRow("not a master") << Account << true << true << QList<int>{};
    QTest::newRow("no instrument") << Master << true << false << QList<int>{};
}

void tst_ChartTradingMode::slaveRows()
{
    QFETCH(int, account);
    QFETCH(bool, trading);
    QFETCH(bool, instrument);
    QFETCH(QList<int>, rows);

    QVERIFY(details(Future));
    // Opened with open() instead of masterChart(), because the rows leave out trading or the
    // instrument, which masterChart() always sets.
    Chart *win = open();
    QVERIFY(win);
    testers.append(std::make_shared<QAbstractItemModelTester>(
            &win->slaveList, QAbstractItemModelTester::FailureReportingMode::QtTest));
    QVERIFY(QTest::qWaitFor([this] { return hub->getAccount(Slave)
                                             && !hub->trading->copyPairs.isEmpty(); }, 10000));
    // Besides the backend's pair: another instrument, another master, a slave id without
    // slave rights, and a pair of the account without master rights.
    QList<CopyTradingPair> &pairs = hub->trading->copyPairs;
    pairs.append({Master, Slave, 101, 1, 2});
    pairs.append({1003, Slave, Future, 1, 2});
    pairs.append({Master, Account, Future, 1, 2});
    pairs.append({Account, Slave, Future, 1, 2});
    if (trading)
        win->setTrading(true);
    win->onSelectAccount(account);
    if (instrument) {
        win->onSelectSymbol(Future, 0);
        win->onSelectContract(Contract);
    }
    // The list was edited behind the engine's back, so the signal has to be sent by hand for the
    // chart to build its rows again.
    emit hub->trading->sig_MasterSlave();

    QList<int> ids;
    for (const MasterSlaveItem &r : std::as_const(win->slaveList.items))
        ids << r.accId;
    QCOMPARE(ids, rows);
    if (rows.isEmpty())
        return;
    // The slave holds no position: size 0, no texts.
    const QModelIndex row = win->slaveList.index(0);
    QCOMPARE(row.data(MasterSlaveModel::AccNameRole).toString(), QStringLiteral("SLAVE1005"));
    QCOMPARE(row.data(MasterSlaveModel::StateRole).toInt(), 1);
    QCOMPARE(row.data(MasterSlaveModel::CoeffStrRole).toString(), QStringLiteral("1"));
    QCOMPARE(row.data(MasterSlaveModel::OpenPosRole).toInt(), 0);
    QCOMPARE(row.data(MasterSlaveModel::OpenPosStrRole).toString(), QString());
    QCOMPARE(row.data(MasterSlaveModel::OpenPLStrRole).toString(), QString());
    // Switched to the slave account, the chart lists nothing: a slave is not a master.
    win->onSelectAccount(Slave);
    QCOMPARE(win->slaveList.count(), 0);
}

// An empty text in the last column means that no message may leave the hub. The backend's pair
// starts with state 1 and multiplier 1. So "1" with state 1 changes nothing, and 1.0000000000001
// is off by 1e-13, which is below the tolerance of 1e-12. With the German locale "1,5" is read as
// one and a half, yet goes out as "1.5".
void tst_ChartTradingMode::slaveStateSent_data()
{
    QTest::addColumn<int>("account");
    QTest::addColumn<int>("slave");
    QTest::addColumn<int>("state");
    QTest::addColumn<QString>("coeff");
    QTest::addColumn<bool>("german");
    QTest::addColumn<QString>("sent");

    const QString off = QStringLiteral(R"({"idi":100,"idm":1002,"ids":1005,"lots":"1","state":0})");
    QTest::newRow("switched off") << Master << Slave << 0 << "1" << false << off;
    QTest::newRow("same state and multiplier") << Master << Slave << 1 << "1" << false << "";
    QTest::newRow("equal within 1e-12") << Master << Slave << 1 << "1.0000000000001" << false << "";
    QTest::newRow("decimal comma")
            << Master << Slave << 1 << "1,5" << true
            << R"({"idi":100,"idm":1002,"ids":1005,"lots":"1.5","state":1})";
    QTest::newRow("whole multiplier")
            << Master << Slave << 1 << "2" << true
            << R"({"idi":100,"idm":1002,"ids":1005,"lots":"2","state":1})";
    QTest::newRow("not a number") << Master << Slave << 1 << "abc" << true << "";
    QTest::newRow("chart account without master rights") << Account << Slave << 0 << "1" << false
                                                          << "";
    QTest::newRow("slave id without slave rights") << Master << 1003 << 1 << "1" << false << "";
}

void tst_ChartTradingMode::slaveStateSent()
{
    QFETCH(int, account);
    QFETCH(int, slave);
    QFETCH(int, state);
    QFETCH(QString, coeff);
    QFETCH(bool, german);
    QFETCH(QString, sent);

    // The first chart makes the change and the second, always on the master account, watches it.
    // In the row without master rights the second chart is also the one that can still send a
    // valid change.
    Chart *win = masterChart(account);
    Chart *other = masterChart();
    QVERIFY(win && other);
    recordCopyRequests();
    // A failing QCOMPARE returns from the function at once, so the default locale is put back by a
    // guard; otherwise the German one would stay for the tests that follow.
    const auto restore = qScopeGuard([] { QLocale::setDefault(QLocale::system()); });
    if (german)
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    QSignalSpy changed(hub->trading, &TnTrading::sig_MasterSlave);
    win->setSlaveState(slave, state, coeff);
    if (sent.isEmpty()) {
        QCOMPARE(changed.count(), 0);
        // The next change is the first the peer sees.
        other->setSlaveState(Slave, 0, QStringLiteral("1"));
        QTRY_COMPARE(copyRequests.size(), 1);
        QCOMPARE(copyRequests.first(),
                 QStringLiteral(R"(408 {"idi":100,"idm":1002,"ids":1005,"lots":"1","state":0})"));
        return;
    }
    QCOMPARE(changed.count(), 1);
    // Every master chart shows the change before the call returns.
    for (Chart *c : {win, other}) {
        QCOMPARE(c->slaveList.count(), 1);
        QCOMPARE(c->slaveList.items.at(0).state, state);
    }
    QTRY_COMPARE(copyRequests.size(), 1);
    QCOMPARE(copyRequests.first(), QStringLiteral("408 ") + sent);
}

// Covers setSlaveState() for a slave that has no pair yet, which creates one, and delSlaveAcc()
// with and without a matching pair. The responders stay silent, so the emptied list is not filled
// again by the peer.
void tst_ChartTradingMode::slaveAddedAndDeleted()
{
    Chart *win = masterChart();
    QVERIFY(win);
    recordCopyRequests();
    hub->trading->copyPairs.clear();
    emit hub->trading->sig_MasterSlave();
    QCOMPARE(win->slaveList.count(), 0);

    QSignalSpy changed(hub->trading, &TnTrading::sig_MasterSlave);
    win->setSlaveState(Slave, 1, QStringLiteral("3"));
    QCOMPARE(changed.count(), 1);
    QCOMPARE(hub->trading->copyPairs.size(), 1);
    QCOMPARE(hub->trading->copyPairs.at(0).lots, 3.0);
    QCOMPARE(win->slaveList.count(), 1);
    QCOMPARE(win->slaveList.index(0).data(MasterSlaveModel::CoeffStrRole).toString(),
             QStringLiteral("3"));

    // No pair with that account: nothing.
    win->delSlaveAcc(1003);
    QCOMPARE(changed.count(), 1);
    win->delSlaveAcc(Slave);
    QCOMPARE(changed.count(), 2);
    QVERIFY(hub->trading->copyPairs.isEmpty());
    QCOMPARE(win->slaveList.count(), 0);
    // The call with 1003 sent nothing, so exactly two messages arrive, in the order of the calls.
    // The deletion names instrument, master and slave but carries neither multiplier nor state.
    QTRY_COMPARE(copyRequests.size(), 2);
    QCOMPARE(copyRequests,
             QStringList({R"(408 {"idi":100,"idm":1002,"ids":1005,"lots":"3","state":1})",
                          R"(407 {"idi":100,"idm":1002,"ids":1005})"}));
}

// The whole round trip of the slave list: the position comes from the gateway, the pair from the
// backend. The gateway is linked here for Master and Slave, so the steps of connectGateway(),
// which brings in other accounts, are repeated by hand. No copy requests are recorded, as the
// peer's own answers are needed.
void tst_ChartTradingMode::slaveListAgainstThePeers()
{
    GatewayPeer gw;
    gw.baseOfInstrument = [](int id) {
        const int future = peercatalog::futureOfContract(id);
        return future != 0 ? future : id;
    };
    gw.seedPaperAccount(Slave, 50000, 0, 0);
    Chart *win = masterChart(Master, QStringLiteral("Chart"));
    QVERIFY(win);
    QVERIFY(TestTrading::connectGateway(gw, {Master, Slave}));
    hub->trading->lastOrderTime = hub->trading->lastMassActionTime =
            QDateTime::currentDateTimeUtc().addSecs(-3600);
    QCOMPARE(win->slaveList.count(), 1);
    QCOMPARE(win->slaveList.items.at(0).openPos, 0);
    // A fill on the slave account, as an order from a chart on that account gives it.
    const AccountItem *slaveAcc = hub->getAccount(Slave);
    QVERIFY(slaveAcc);
    // Two lots are bought for the slave account, though the window given is the master's chart.
    // The row of the slave list has to follow the gateway's report and go from 0 to 2.
    hub->trading->sendOrder(win, dayOrder(Slave, Contract, 1, 1, 2), details(Future),
                            slaveAcc->displayName, false);
    QTRY_COMPARE(win->slaveList.index(0).data(MasterSlaveModel::OpenPosRole).toInt(), 2);
    QVERIFY(!win->slaveList.index(0).data(MasterSlaveModel::OpenPosStrRole).toString().isEmpty());
    QVERIFY(!win->slaveList.index(0).data(MasterSlaveModel::OpenPLStrRole).toString().isEmpty());

    // The state cell: the row's account, the other state and its multiplier text.
    const QModelIndex row = win->slaveList.index(0);
    QSignalSpy changed(hub->trading, &TnTrading::sig_MasterSlave);
    const int before = peer->countOfType(TnMessage::ocaSetSlaveAcc);
    win->setSlaveState(row.data(MasterSlaveModel::AccIdRole).toInt(),
                       1 - row.data(MasterSlaveModel::StateRole).toInt(),
                       row.data(MasterSlaveModel::CoeffStrRole).toString());
    QCOMPARE(win->slaveList.items.at(0).state, 0);
    // The peer's list comes back with the pair switched off.
    QTRY_COMPARE(changed.count(), 2);
    QCOMPARE(peer->countOfType(TnMessage::ocaSetSlaveAcc), before + 1);
    QCOMPARE(win->slaveList.count(), 1);
    QCOMPARE(win->slaveList.items.at(0).state, 0);
    // The renewed list carries pairs and no positions, so the size has to outlast the rebuilding
    // of the row.
    QCOMPARE(win->slaveList.items.at(0).openPos, 2);

    // Deleted on the peer too: the list it sends again has no pair.
    win->delSlaveAcc(Slave);
    QTRY_COMPARE(changed.count(), 4);
    QCOMPARE(win->slaveList.count(), 0);
    QVERIFY(hub->trading->copyPairs.isEmpty());
}

// ---- Position texts ----

void tst_ChartTradingMode::positionTexts_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<double>("openPL");
    QTest::addColumn<double>("md");
    QTest::addColumn<double>("ls");
    QTest::addColumn<QString>("pips");
    QTest::addColumn<QString>("sizeText");
    // A tick of the future is worth 0.25 x 50 = 12.5 per contract.
    QTest::newRow("long 2, 24 ticks each") << 2 << 24 * 12.5 * 2 << 0.25 << 50.0 << "+24pips"
                                           << "2 L Bought";
    QTest::newRow("short 1 losing 3 ticks") << -1 << -3 * 12.5 << 0.25 << 50.0 << "-3pips"
                                            << "1 L Sold";
    QTest::newRow("a profit that rounds to 0 ticks") << 1 << 0.4 * 12.5 << 0.25 << 50.0 << ""
                                                     << "1 L Bought";
    QTest::newRow("half a tick rounds away from 0") << 1 << -0.5 * 12.5 << 0.25 << 50.0
                                                    << "-1pips" << "1 L Bought";
    QTest::newRow("no md: no pips") << 1 << 100.0 << 0.0 << 50.0 << "" << "1 L Bought";
    QTest::newRow("no ls: no pips") << -2 << 100.0 << 0.25 << 0.0 << "" << "2 L Sold";
    QTest::newRow("flat") << 0 << 0.0 << 0.25 << 50.0 << "" << "";
}

void tst_ChartTradingMode::positionTexts()
{
    QFETCH(int, size);
    QFETCH(double, openPL);
    QFETCH(double, md);
    QFETCH(double, ls);
    QFETCH(QString, pips);
    QFETCH(QString, sizeText);
    // Both functions are static and need no window. The second argument of positionSizeText() is
    // the size of one lot; with 1.0 the text shows the plain number of lots.
    QCOMPARE(Chart::pipsText(openPL, md, ls, size), pips);
    QCOMPARE(Chart::positionSizeText(size, 1.0), sizeText);
}

// The average price is shown on the instrument's price step: 100.1 on a step of 0.25 becomes
// 100.0. For crypto the size is multiplied by the lot size, 5 x 0.0001 = 0.0005. The row with 25
// already closed covers the second line of the result text.
void tst_ChartTradingMode::positionDisplay_data()
{
    QTest::addColumn<int>("instrument");
    QTest::addColumn<int>("contract");
    QTest::addColumn<double>("ls");
    QTest::addColumn<int>("size");
    QTest::addColumn<double>("openPL");
    QTest::addColumn<double>("closed");
    QTest::addColumn<double>("avgPrice");
    QTest::addColumn<QString>("pips");
    QTest::addColumn<QString>("sizeText");
    QTest::addColumn<double>("avgShown");
    QTest::newRow("future, long 2") << Future << Contract << 50.0 << 2 << 600.0 << 0.0 << 100.1
                                    << "+24pips" << "2 L Bought" << 100.0;
    QTest::newRow("future, md x ls 0") << Future << Contract << 0.0 << 2 << 600.0 << 25.0 << 100.0
                                       << "" << "2 L Bought" << 100.0;
    QTest::newRow("stock: no pips") << Stock << Stock << 1.0 << -300 << 12.0 << 0.0 << 50.004
                                    << "" << "300 L Sold" << 50.0;
    QTest::newRow("crypto: its lot size") << Crypto << Crypto << 0.0001 << 5 << 1.0 << 0.0
                                          << 60000.0 << "" << "0.0005 L Bought" << 60000.0;
}

void tst_ChartTradingMode::positionDisplay()
{
    QFETCH(int, instrument);
    QFETCH(int, contract);
    QFETCH(double, ls);
    QFETCH(int, size);
    QFETCH(double, openPL);
    QFETCH(double, closed);
    QFETCH(double, avgPrice);
    QFETCH(QString, pips);
    QFETCH(QString, sizeText);
    QFETCH(double, avgShown);
    SymbolInfoItem *sym = details(instrument);
    QVERIFY(sym);
    // The row's value replaces ls in the symbol object itself, which the window and the engine's
    // position point to, so the old value is kept and put back after the signal has been handled.
    const double savedLs = sym->ls;
    sym->ls = ls;
    // Any exchange group may be traded.
    hub->getAccount(Account)->exchList.clear();
    Chart *win = openTrading(instrument, contract);
    QVERIFY(win);
    // The engine's position of the account in the chart's contract.
    TradePosItem p;
    p.accId = Account;
    p.symId = contract;
    p.symBaseId = instrument;
    p.size = size;
    p.avgPrice = avgPrice;
    p.openPL = openPL;
    p.tradeBalance = closed;
    p.symbol = sym;
    // The position goes into the engine's list before the signal, because the signal passes
    // nothing but account, contract and kind of change; size and prices are looked up.
    hub->trading->positions.append(p);
    clearCalls(win);
    emit hub->trading->updateAccPos(Account, contract, TnTrading::Added);
    sym->ls = savedLs;
    // A reference, not a copy: after the position is deleted further down, the same name shows the
    // emptied marks.
    const PositionMarks &m = win->doc.positionMarks;
    QCOMPARE(m.qty, size);
    QCOMPARE(m.pipsText, pips);
    QCOMPARE(m.positionText, sizeText);
    QCOMPARE(m.avgPrice, avgShown);
    QCOMPARE(m.openPLText, hub->cashToStr(sym, false, openPL));
    // One P/L shown while nothing is closed; the total under it otherwise.
    QCOMPARE(m.openPLText2,
             closed == 0 ? QString() : hub->cashToStr(sym, false, openPL + closed));
    QVERIFY(calls(win).contains(QStringLiteral("setPosData:")
                                + (closed == 0 ? QString() : hub->cashToStr(sym, false, closed))));

    // The position closes: the line and the texts go.
    hub->trading->positions.clear();
    emit hub->trading->updateAccPos(Account, contract, TnTrading::Deleted);
    QCOMPARE(m.qty, 0);
    // No average price is stored as NaN, which draws no line. NaN is not equal to itself, so it
    // has to be tested with std::isnan and not with QCOMPARE.
    QVERIFY(std::isnan(m.avgPrice));
    QVERIFY(m.positionText.isEmpty() && m.pipsText.isEmpty() && m.openPLText.isEmpty());
}

// A single order followed through to the window: the gateway fills it, and position, trade row and
// account figures arrive one after the other, which is why each is waited for on its own.
void tst_ChartTradingMode::fillShowsThePosition()
{
    GatewayPeer gw;
    gw.seedPaperAccount(Account, 50000, 0, 0);
    gw.paperFeePerLot = 2.5;
    QVERIFY(connectGateway(gw));
    Chart *win = openTrading();
    QVERIFY(win);
    // Applying matters here, since a chart that is not applied ignores new trades, as the end of
    // dealMerge() shows, and the trade row would not come.
    win->onApplyClick();
    QVERIFY(win->applied);
    QCOMPARE(win->doc.positionMarks.qty, 0);

    SymbolInfoItem *es = details(Future);
    const OrderTicket t = dayOrder(Account, Contract, 1, 1, 1);
    hub->trading->sendOrder(win, t, es, win->account.displayName, false);
    QTRY_COMPARE(win->doc.positionMarks.qty, 1);
    const PositionMarks &m = win->doc.positionMarks;
    QCOMPARE(m.positionText, QStringLiteral("1 L Bought"));
    QCOMPARE(m.avgPrice, 100.0);
    QVERIFY(!m.openPLText.isEmpty());
    // The fill's trade row and the account state with the fee of one lot.
    QTRY_COMPARE(win->doc.deals.rowCount(), 1);
    QCOMPARE(win->doc.deals.list().constLast().price, 100.0);
    QVERIFY(!dealText(win, 0, DealModel::PriceRole).isEmpty());
    const AccountItem *acc = hub->getAccount(Account);
    // The arguments in the middle are cash, blocked amount and fee. One lot costs 2.5 and appears
    // as the fee, while the cash still reads 50000.
    QTRY_VERIFY(calls(win).contains(QStringLiteral("setAccData:false|%1|0|%2|0")
                                            .arg(money(acc, 50000), money(acc, 2.5))));
}

// ---- Account state ----

void tst_ChartTradingMode::blockedAmount_data()
{
    QTest::addColumn<double>("blocked");
    QTest::newRow("exactly 0") << 0.0;
    QTest::newRow("an amount") << 1200.0;
}

// A blocked amount of exactly 0 is shown as a bare "0", without currency formatting; any other
// amount is formatted like the cash beside it.
void tst_ChartTradingMode::blockedAmount()
{
    QFETCH(double, blocked);
    GatewayPeer gw;
    gw.seedPaperAccount(Account, 25000, blocked, 3.5);
    QVERIFY(connectGateway(gw));
    const AccountItem *acc = hub->getAccount(Account);
    // The window is opened after the seeded cash has arrived, so that the state it shows on
    // selecting the account already has the gateway's figures.
    QTRY_COMPARE(acc->cash, 25000.0);
    Chart *win = openTrading();
    QVERIFY(win);
    const QString blockedText = blocked == 0 ? QStringLiteral("0") : money(acc, blocked);
    // Makes sure the two rows really expect different texts: if the formatted 1200 were also "0",
    // the second row would say nothing.
    QCOMPARE(blockedText == QLatin1String("0"), blocked == 0);
    QVERIFY2(calls(win).contains(QStringLiteral("setAccData:false|%1|%2|%3|0")
                                         .arg(money(acc, 25000), blockedText, money(acc, 3.5))),
             qPrintable(calls(win).join(QLatin1Char('\n'))));
}

// ---- Trades ----

void tst_ChartTradingMode::dealMerge_data()
{
    const QDateTime t0(QDate(2026, 12, 15), QTime(15, 30, 10), Qt::UTC);
    QTest::addColumn<qint64>("id");
    QTest::addColumn<qint64>("order");
    QTest::addColumn<double>("price");
    QTest::addColumn<QDateTime>("time");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QString>("newestSize");
    QTest::newRow("same order, price and minute") << qint64(2) << qint64(77) << 100.25
                                                  << t0.addSecs(40) << 1 << "3";
    QTest::newRow("another order") << qint64(2) << qint64(78) << 100.25 << t0.addSecs(40) << 2
                                   << "2";
    QTest::newRow("another price") << qint64(2) << qint64(77) << 100.5 << t0.addSecs(40) << 2
                                   << "2";
    QTest::newRow("the next minute") << qint64(2) << qint64(77) << 100.25 << t0.addSecs(50) << 2
                                     << "2";
    QTest::newRow("same time and trade id") << qint64(1) << qint64(77) << 100.25 << t0 << 1
                                            << "2";
}

void tst_ChartTradingMode::dealMerge()
{
    QFETCH(qint64, id);
    QFETCH(qint64, order);
    QFETCH(double, price);
    QFETCH(QDateTime, time);
    QFETCH(int, rows);
    QFETCH(QString, newestSize);
    Chart *win = openTrading();
    QVERIFY(win);
    // Set by hand, so that trades are accepted without a chart request whose answer could add rows
    // of its own.
    win->applied = true;
    const QDateTime t0(QDate(2026, 12, 15), QTime(15, 30, 10), Qt::UTC);
    win->onNewDeal(1, deal(1, 77, 100.25, t0, 1));
    QCOMPARE(win->doc.deals.rowCount(), 1);
    // Created after the first trade, so it counts what the second one does: one change for a
    // joined or replaced row, none when a row is inserted.
    QSignalSpy changed(&win->doc.deals, &QAbstractItemModel::dataChanged);
    // A price off the grid is rounded to the chart's step first.
    win->onNewDeal(1, deal(id, order, price + 0.01, time, 2));
    QCOMPARE(win->doc.deals.rowCount(), rows);
    QCOMPARE(changed.count(), rows == 1 ? 1 : 0);
    QCOMPARE(dealText(win, 0, DealModel::SizeRole).remove(QLatin1Char('L')), newestSize);
    const DealItem &newest = win->doc.deals.list().constLast();
    QCOMPARE(newest.price, price);
    // The count says how many trades a row stands for: 2 after joining, but 1 after a repeated
    // trade replaced its earlier self.
    QCOMPARE(newest.count, id == 2 && rows == 1 ? 2 : 1);
    // Trades of another account or contract, or while not applied, are not the chart's.
    DealItem other = deal(9, 77, 100.25, t0.addSecs(300), 1);
    other.accId = OtherAccount;
    win->onNewDeal(1, other);
    other.accId = Account;
    other.symId = OtherContract;
    win->onNewDeal(1, other);
    win->applied = false;
    win->onNewDeal(1, deal(10, 77, 100.25, t0.addSecs(300), 1));
    QCOMPARE(win->doc.deals.rowCount(), rows);
}

// ---- Account and instrument ----

void tst_ChartTradingMode::accountInstrument_data()
{
    QTest::addColumn<QList<int>>("exchanges");
    QTest::addColumn<bool>("trading");
    QTest::addColumn<bool>("restoring");
    QTest::addColumn<int>("recentAccount");
    QTest::addColumn<int>("kept");
    QTest::addColumn<int>("selected");
    QTest::newRow("empty set") << QList<int>{} << true << false << 0 << Future << 0;
    QTest::newRow("set with the group") << QList<int>{3} << true << false << 0 << Future << 0;
    QTest::newRow("without, trading: the recent symbol")
            << QList<int>{5} << true << false << Account << 0 << Oil;
    QTest::newRow("without, trading, recent of another account: reset")
            << QList<int>{5} << true << false << OtherAccount << 0 << 0;
    QTest::newRow("without, not trading") << QList<int>{5} << false << false << 0 << Future << 0;
    QTest::newRow("without, layout restore") << QList<int>{5} << true << true << 0 << Future << 0;
}

void tst_ChartTradingMode::accountInstrument()
{
    QFETCH(QList<int>, exchanges);
    QFETCH(bool, trading);
    QFETCH(bool, restoring);
    QFETCH(int, recentAccount);
    QFETCH(int, kept);
    QFETCH(int, selected);
    QVERIFY(details(Future));
    // Account, instrument and contract are chosen while trading is still off. The instrument is
    // thus in place first, and the account's groups are narrowed afterwards.
    Chart *win = open();
    QVERIFY(win);
    win->onSelectAccount(Account);
    win->onSelectSymbol(Future, 0);
    win->onSelectContract(Contract);
    if (trading)
        win->setTrading(true);
    QCOMPARE(win->doc.idSymbol, Contract);
    win->applied = true;

    AccountItem *acc = hub->getAccount(Account);
    acc->exchList = QSet<int>(exchanges.cbegin(), exchanges.cend());
    QList<SymbolHistItem> &recent = hub->symbolHistModel.rows;
    recent.clear();
    // The AAPL entry stands first and belongs to the chart's account, yet it has to be passed
    // over. CL is taken when its entry is of the same account; when it is of another one, nothing
    // fits and the instrument is reset.
    SymbolHistItem eod{Stock, QStringLiteral("AAPL"), Account, QStringLiteral("US STOCK"), 2,
                       true, true};
    SymbolHistItem oil{Oil, QStringLiteral("CL"), recentAccount, QStringLiteral("NYMEX"), 3,
                       false, true};
    recent << eod << oil;
    // The flag is up for this one call, as it would be during a layout restore. Choosing the same
    // account again is enough to run the check against the changed set of groups.
    win->restorePending = restoring;
    clearCalls(win);
    win->onSelectAccount(Account);
    win->restorePending = false;

    QCOMPARE(win->doc.idAcc, Account);
    // A replaced or dropped instrument clears the chart.
    QCOMPARE(win->applied, kept != 0);
    if (selected != 0) {
        // The selector is set; the view's selection then chooses it.
        QCOMPARE(win->findCtrl(QStringLiteral("symSelect"))->property("value").toInt(), selected);
        QVERIFY(details(selected));
        win->onSelectSymbol(selected, 0);
        QCOMPARE(win->doc.idBaseSymbol, selected);
        return;
    }
    QCOMPARE(win->doc.idBaseSymbol, kept);
    QCOMPARE(win->symbol != nullptr, kept != 0);
    if (kept == 0) {
        QCOMPARE(win->doc.idSymbol, 0);
        QVERIFY(calls(win).contains(QStringLiteral("setContractVisible:false|0|0")));
        QVERIFY(calls(win).contains(QStringLiteral("clearPosData")));
    }
}

void tst_ChartTradingMode::vanishedAccount()
{
    Chart *win = openTrading();
    QVERIFY(win);
    // The text is planted without a real position, so that its disappearance at the end proves
    // that the marks were cleared.
    win->doc.positionMarks.positionText = QStringLiteral("1 L Bought");
    clearCalls(win);
    // The backend's new account list no longer holds the chart's account.
    QJsonArray rest;
    // The list is the peer's full one without account 1001. It is sent over the open link without
    // a request, as a change on the server would be.
    for (const QJsonValue &v : QJsonDocument::fromJson(peerAllAccountsJson().toUtf8()).array()) {
        if (v.toObject().value(QLatin1String("id")).toInt() != Account)
            rest.append(v);
    }
    TnMessage list;
    list.setType(TnMessage::ocaAccountList);
    list.addString(TnMessage::ocfText,
                   QString::fromUtf8(QJsonDocument(rest).toJson(QJsonDocument::Compact)));
    QVERIFY(peer->lastLink()->send(list));
    // Two steps are waited for: the hub drops the account, then the window lets go of it. The
    // instrument goes with the account, as trading is on.
    QTRY_VERIFY(hub->getAccount(Account) == nullptr);
    QTRY_COMPARE(win->doc.idAcc, 0);
    const QStringList seen = calls(win);
    QVERIFY(seen.contains(QStringLiteral("resetSelect:cbAccount")));
    QVERIFY(seen.contains(QStringLiteral("clearAccData")));
    QVERIFY(seen.contains(QStringLiteral("clearPosData")));
    QCOMPARE(win->doc.idSymbol, 0);
    QVERIFY(!win->symbol);
    QVERIFY(win->doc.positionMarks.positionText.isEmpty());
}

void tst_ChartTradingMode::tradingOnForAChart_data()
{
    QTest::addColumn<int>("daysBack");
    QTest::addColumn<bool>("applied");
    QTest::newRow("ends today") << 0 << true;
    QTest::newRow("ends in the past") << 3 << false;
}

// Turning trading on keeps a chart that reaches up to today and drops one that ends earlier, so
// that the user has to apply again.
void tst_ChartTradingMode::tradingOnForAChart()
{
    QFETCH(int, daysBack);
    QFETCH(bool, applied);
    // With chart requests left unanswered, no arriving data can interfere: the applied state comes
    // from the click and from setTrading() alone.
    backendChart(*peer)->answerCharts = false;
    QVERIFY(details(Future));
    Chart *win = open();
    QVERIFY(win);
    win->onSelectAccount(Account);
    win->onSelectSymbol(Future, 0);
    win->onSelectContract(Contract);
    const QDate today = win->symbolDate();
    // The range covers two days, such as yesterday and today, or four and three days back. Today
    // is taken from the instrument's date, which can differ from the computer's date around
    // midnight.
    win->setCtrlDate(QStringLiteral("deFrom"), today.addDays(-daysBack - 1));
    win->setCtrlDate(QStringLiteral("deTo"), today.addDays(-daysBack));
    win->onApplyClick();
    QVERIFY(win->applied);
    QCOMPARE(win->doc.isTodayTo, daysBack == 0);
    win->setTrading(true);
    QCOMPARE(win->applied, applied);
    QVERIFY(win->doc.trading);
}

// ---- Working orders ----

void tst_ChartTradingMode::orderNotifications_data()
{
    QTest::addColumn<int>("account");
    QTest::addColumn<int>("contract");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("pendingMark");
    QTest::addColumn<bool>("inEdit");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QString>("firstSize");
    QTest::newRow("other account") << OtherAccount << Contract << 0 << 0 << false << 1 << "1L";
    QTest::newRow("other contract") << Account << OtherContract << 0 << 0 << false << 1 << "1L";
    QTest::newRow("a new order") << Account << Contract << 0 << 0 << false << 2 << "1L";
    QTest::newRow("changed") << Account << Contract << 2 << 0 << false << 1 << "3L";
    QTest::newRow("cancel pending") << Account << Contract << 2 << 3 << false << 0 << "";
    QTest::newRow("deleted") << Account << Contract << 1 << 0 << false << 0 << "";
    QTest::newRow("the order in edit") << Account << Contract << 2 << 0 << true << 1 << "3L";
}

void tst_ChartTradingMode::orderNotifications()
{
    QFETCH(int, account);
    QFETCH(int, contract);
    QFETCH(int, kind);
    QFETCH(int, pendingMark);
    QFETCH(bool, inEdit);
    QFETCH(int, rows);
    QFETCH(QString, firstSize);
    Chart *win = openTrading();
    QVERIFY(win);
    SymbolInfoItem *es = details(Future);
    QList<TradeOrderItem> &orders = hub->trading->orders;
    // Gives a buy limit order at 99.5 as the engine holds it; rest equals size, so nothing of it
    // is filled.
    const auto order = [es](qint64 id, int acc, int contr, int size) {
        TradeOrderItem o;
        o.id = id;
        o.accId = acc;
        o.symId = contr;
        o.symBaseId = Future;
        o.symbol = es;
        o.type = 3;
        o.side = 1;
        o.size = o.rest = size;
        o.price = 99.5;
        o.typeText = QStringLiteral("LMT");
        return o;
    };
    orders.append(order(7001, Account, Contract, 1));
    // The notification carries ids and not the order, so the engine's list is always changed first
    // and the window told afterwards.
    win->onUpdateOrder(7001, Account, Contract, TnTrading::Added, 3);
    QCOMPARE(win->doc.orders.rowCount(), 1);
    QCOMPARE(win->chartOrders.size(), 1);
    if (inEdit) {
        // Plays the user holding the order with the mouse: plot and price axis both point at the
        // entry in chartOrders. A change of that same order has to end the edit in both places,
        // which the last two lines check.
        win->plot->orderInEdit = &win->chartOrders.first();
        win->rightAxis->orderInEdit = &win->chartOrders.first();
    }

    QSignalSpy changed(&win->doc.orders, &QAbstractItemModel::dataChanged);
    if (kind == TnTrading::Added) {
        orders.append(order(7002, account, contract, 1));
        win->onUpdateOrder(7002, account, contract, TnTrading::Added, 3);
    } else if (kind == TnTrading::Deleted) {
        orders.removeFirst();
        win->onUpdateOrder(7001, account, contract, TnTrading::Deleted, 3);
    } else {
        orders.first().size = orders.first().rest = 3;
        orders.first().pendingMark = pendingMark;
        win->onUpdateOrder(7001, account, contract, TnTrading::Changed, 3);
    }
    QCOMPARE(win->doc.orders.rowCount(), rows);
    QCOMPARE(win->chartOrders.size(), rows);
    // A change in place is reported once. An order with a pending cancel also arrives as Changed,
    // but it loses its row and so sends no dataChanged.
    QCOMPARE(changed.count(), kind == TnTrading::Changed && rows == 1 ? 1 : 0);
    if (rows > 0) {
        QCOMPARE(win->doc.orders.data(win->doc.orders.index(0, 0), OrderModel::SizeRole).toString(),
                 firstSize);
        QCOMPARE(win->chartOrders.first().order.size, firstSize == QLatin1String("3L") ? 3 : 1);
        // Plot and axis don't copy the orders, they point to the window's list. Comparing the
        // addresses shows they still look at it after the update.
        QCOMPARE(win->plot->orders, &win->chartOrders);
        QCOMPARE(win->rightAxis->orders, &win->chartOrders);
    }
    QVERIFY(!win->plot->orderInEdit);
    QVERIFY(!win->rightAxis->orderInEdit);
}

// The order in edit is held as a pointer into a list that shrinks and grows, so the window has to
// aim it anew after each change. This covers changes to other orders, which, unlike those in
// orderNotifications(), must not end the edit.
void tst_ChartTradingMode::orderInEditFollowsItsEntry()
{
    Chart *win = openTrading();
    QVERIFY(win);
    SymbolInfoItem *es = details(Future);
    QList<TradeOrderItem> &orders = hub->trading->orders;
    for (qint64 id : {7101, 7102}) {
        TradeOrderItem o;
        o.id = id;
        o.accId = Account;
        o.symId = Contract;
        o.symbol = es;
        o.type = 3;
        o.side = 1;
        o.size = o.rest = 1;
        o.price = 99.0 + double(id - 7100);
        orders.append(o);
        win->onUpdateOrder(id, Account, Contract, TnTrading::Added, 3);
    }
    // The second order is dragged while the first one goes and new ones come.
    win->plot->orderInEdit = &win->chartOrders.at(1);
    orders.removeFirst();
    win->onUpdateOrder(7101, Account, Contract, TnTrading::Deleted, 3);
    QVERIFY(win->plot->orderInEdit);
    QCOMPARE(win->plot->orderInEdit->order.id, qint64(7102));
    // Removing the first order moved 7102 from index 1 to 0. The 37 orders added now make the list
    // outgrow its memory and move, so a pointer that was not renewed would no longer match the
    // address of entry 0.
    for (qint64 id = 7103; id < 7140; ++id) {
        TradeOrderItem o = orders.first();
        o.id = id;
        orders.append(o);
        win->onUpdateOrder(id, Account, Contract, TnTrading::Added, 3);
    }
    QCOMPARE(win->plot->orderInEdit, &win->chartOrders.at(0));
    QCOMPARE(win->plot->orderInEdit->order.id, qint64(7102));
}

// One working order from placing to cancelling and another to its fill, with the gateway's price
// under the test's control. At 100 neither order is reached, so both stay working until the test
// moves the price.
void tst_ChartTradingMode::modelsFollowThePeer()
{
    GatewayPeer gw;
    gw.paperPrice = [](int) { return 100.0; };
    QVERIFY(connectGateway(gw));
    Chart *win = openTrading();
    QVERIFY(win);
    win->onApplyClick();
    SymbolInfoItem *es = details(Future);
    // Working orders need the contract's live price: one print at 100, no other feed.
    stream->stopFeed();
    QTRY_VERIFY(hub->isStreamConnected(Contract));
    // The spy exists before the print is sent, so the print can't slip by unnoticed. Sending is
    // repeated until the stream reports success.
    QSignalSpy printed(hub.get(), &TnData::sig_NewTradeData);
    QTRY_VERIFY(stream->sendLines({printLine(Contract, 100)}));
    QTRY_VERIFY(printed.count() > 0);
    const auto send = [&](int type, int side, double price) {
        const OrderTicket t = dayOrder(Account, Contract, type, side, 2, price);
        // The engine limits how fast orders may follow one another. Dating the last one a minute
        // back lets the second order go out right after the first.
        hub->trading->lastOrderTime = QDateTime::currentDateTimeUtc().addSecs(-60);
        hub->trading->sendOrder(win, t, es, win->account.displayName, false);
    };
    // A buy limit below and a sell stop below the price: two working rows, newest last.
    send(3, 1, 99.5);
    QTRY_COMPARE(win->doc.orders.rowCount(), 1);
    send(2, -1, 98.75);
    // Each placeholder row gives way to the gateway's order.
    QTRY_VERIFY(win->chartOrders.size() == 2 && win->chartOrders.at(0).order.pendingMark == 0
                && win->chartOrders.at(1).order.pendingMark == 0);
    QCOMPARE(win->doc.orders.rowCount(), 2);
    QCOMPARE(win->doc.orders.data(win->doc.orders.index(0, 0), OrderModel::PriceRole).toString(),
             TnData::priceToStr(es, 99.5, 0));
    QCOMPARE(win->doc.orders.data(win->doc.orders.index(1, 0), OrderModel::PriceRole).toString(),
             TnData::priceToStr(es, 98.75, 0));
    QCOMPARE(win->chartOrders.at(0).order.type, 3);
    QCOMPARE(win->chartOrders.at(1).order.type, 2);

    // Cancelled by the user: the row goes.
    const qint64 stopId = win->chartOrders.at(1).order.id;
    hub->trading->cancelOrder(win, Account, stopId, false);
    QTRY_COMPARE(win->doc.orders.rowCount(), 1);
    QCOMPARE(win->orderRow(stopId), -1);

    // The feed falls to the limit: the gateway fills it, the row goes, a trade row comes.
    QCOMPARE(gw.fillCrossedOrders(), 0);
    gw.paperPrice = [](int) { return 99.5; };
    QCOMPARE(gw.fillCrossedOrders(), 1);
    QTRY_COMPARE(win->doc.orders.rowCount(), 0);
    QTRY_COMPARE(win->doc.deals.rowCount(), 1);
    QCOMPARE(dealText(win, 0, DealModel::PriceRole), TnData::priceToStr(es, 99.5, 0));
    QCOMPARE(win->doc.deals.data(win->doc.deals.index(0, 0), DealModel::SideRole).toInt(), 1);
    QTRY_COMPARE(win->doc.positionMarks.qty, 2);
    QCOMPARE(win->doc.positionMarks.avgPrice, 99.5);
    QCOMPARE(win->doc.positionMarks.positionText, QStringLiteral("2 L Bought"));
}

void tst_ChartTradingMode::sessionTradesFromTheGateway()
{
    // The session's trades are those since the session opened; between two sessions there
    // is none.
    if (peermarket::recordsPerSecond(Contract,
                                     peermarket::wallTime(Contract, QDateTime::currentDateTimeUtc()))
        <= 0)
        QSKIP("the future's exchange is between two sessions now");
    GatewayPeer gw;
    QVERIFY(connectGateway(gw));
    SymbolInfoItem *es = details(Future);
    QVERIFY(es);
    // Two fills before any chart asks for the session's trades.
    for (int side : {1, -1}) {
        const OrderTicket t = dayOrder(Account, Contract, 1, side, 1);
        hub->trading->lastOrderTime = QDateTime::currentDateTimeUtc().addSecs(-60);
        hub->trading->sendOrder(nullptr, t, es, QString(), false);
        // The buy is waited for before the sell goes out, which fixes the order of the two fills
        // and with it the order of the rows checked at the end.
        QTRY_COMPARE(gw.paperDealCount(), side == 1 ? 1 : 2);
    }
    QTRY_COMPARE(hub->trading->deals.size(), 2);
    // The engine forgets them; the chart's request brings them back from the gateway.
    hub->trading->deals.clear();
    hub->trading->dealLinks.clear();
    hub->trading->sessionMarks.clear();
    Chart *win = openTrading();
    QVERIFY(win);
    win->onApplyClick();
    QTRY_COMPARE(win->doc.deals.rowCount(), 2);
    QVERIFY(gw.conn(0).requests.contains(QStringLiteral("trade2")));
    QCOMPARE(win->doc.deals.data(win->doc.deals.index(0, 0), DealModel::SideRole).toInt(), -1);
    QCOMPARE(win->doc.deals.data(win->doc.deals.index(1, 0), DealModel::SideRole).toInt(), 1);
}

// A fill that happens while the link is down is never reported as an event. The chart learns of it
// because the session's trades are requested again on the new connection.
void tst_ChartTradingMode::fillDuringADropReachesTheTradeList()
{
    GatewayPeer gw;
    gw.paperPrice = [](int) { return 100.0; };
    QVERIFY(connectGateway(gw));
    Chart *win = openTrading();
    QVERIFY(win);
    win->onApplyClick();
    // The first request has to be out before the link is cut, so that the one found on the second
    // connection is known to be a new one.
    QTRY_VERIFY(gw.conn(0).requests.contains(QStringLiteral("trade2")));
    QCOMPARE(win->doc.deals.rowCount(), 0);
    // The gateway's fills are stamped an hour into the chart's session.
    const SymbolInfoItem *es = win->symbol;
    QDateTime begin, end;
    TnData::sessionBounds(TnData::sessionDay(win->symbolDateTime(), es).date(), es, begin, end);
    // The session's start is on the instrument's clock and utcOffset is in minutes, so taking it
    // away leads to UTC. With an offset of -300 the fill is stamped 3600 + 18000 = 21600 seconds
    // after that start. A time inside the session keeps the fill among the session's trades.
    const QDateTime fillTime = begin.addSecs(3600 - qint64(es->utcOffset) * 60);
    gw.paperClock = [fillTime] { return fillTime; };

    // The link drops, and a working buy limit of the account fills meanwhile.
    TradeConnItem *link = hub->trading->findLink(1);
    QVERIFY(link);
    gw.drop(0);
    QTRY_VERIFY(!link->authenticated);
    // The order is placed straight into the gateway, since the hub has no link to send one. Limit
    // and price are both 100, and an equal price is enough for a fill.
    gw.seedPaperOrder(Account, Contract, 3, 1, 2, 100.0);
    QCOMPARE(gw.fillCrossedOrders(), 1);

    // Called directly instead of waiting for the timer; this tick makes the link again.
    hub->trading->on_checkTimer();
    QTRY_VERIFY(link->authenticated);
    QCOMPARE(gw.connectionCount(), 2);
    QTRY_COMPARE(win->doc.deals.rowCount(), 1);
    QVERIFY(gw.conn(1).requests.contains(QStringLiteral("trade2")));
    QCOMPARE(dealText(win, 0, DealModel::SizeRole), QStringLiteral("2L"));
    QCOMPARE(win->doc.deals.data(win->doc.deals.index(0, 0), DealModel::SideRole).toInt(), 1);
    QTRY_COMPARE(win->doc.positionMarks.qty, 2);
}

// The gateway link must not depend on the backend: it has to come back, and take orders, while the
// hub is logged off.
void tst_ChartTradingMode::gatewayBackWhileTheBackendIsDown()
{
    GatewayPeer gw;
    gw.paperPrice = [](int) { return 100.0; };
    QVERIFY(connectGateway(gw));
    SymbolInfoItem *es = details(Future);
    QVERIFY(es);
    TradeConnItem *link = hub->trading->findLink(1);
    QVERIFY(link);
    // The backend goes and stays away; then the gateway link drops too.
    peer->setMode(BackendPeer::Silent);
    peer->dropAll();
    QTRY_VERIFY(!hub->isAuth);
    gw.drop(0);
    QTRY_VERIFY(!link->authenticated);

    // The hub's next check tick reconnects the gateway link.
    hub->on_checkTimer();
    QTRY_VERIFY(link->authenticated);
    QCOMPARE(gw.connectionCount(), 2);
    QVERIFY(!hub->isAuth);
    // And an order reaches the gateway.
    hub->trading->lastOrderTime = QDateTime::currentDateTimeUtc().addSecs(-60);
    hub->trading->sendOrder(nullptr, dayOrder(Account, Contract, 1, -1, 1), es, QString(), false);
    QTRY_COMPARE(actions(gw).size(), 1);
    QCOMPARE(actions(gw).first().type, int(TnMessage::odaNewOrder));
    QCOMPARE(actions(gw).first().integer(TnMessage::odfODirect), -1);
    QTRY_COMPARE(gw.paperDealCount(), 1);
}

void tst_ChartTradingMode::orderAndFillTimesOnTheWindowClock()
{
    GatewayPeer gw;
    gw.paperPrice = [](int) { return 100.0; };
    QVERIFY(connectGateway(gw));
    Chart *win = openTrading();
    QVERIFY(win);
    win->onApplyClick();
    SymbolInfoItem *es = details(Future);
    QVERIFY(es);
    // With an offset of 0, UTC and the window's clock would read the same, and a time left in UTC
    // would pass unnoticed.
    QVERIFY(es->utcOffset != 0);
    stream->stopFeed();
    QTRY_VERIFY(hub->isStreamConnected(Contract));
    QSignalSpy printed(hub.get(), &TnData::sig_NewTradeData);
    QTRY_VERIFY(stream->sendLines({printLine(Contract, 100)}));
    QTRY_VERIFY(printed.count() > 0);
    // Seconds between a row's time text and the window's clock.
    const auto offClock = [win](const QString &text) {
        const QTime t = QTime::fromString(text, QStringLiteral("hh:mm:ss"));
        if (!t.isValid())
            return 86400;
        const int d = std::abs(t.secsTo(win->symbolDateTime().time()));
        return std::min(d, 86400 - d);
    };
    const auto orderTime = [win] {
        return win->doc.orders.data(win->doc.orders.index(0, 0), OrderModel::DateRole).toString();
    };

    hub->trading->lastOrderTime = QDateTime::currentDateTimeUtc().addSecs(-60);
    hub->trading->sendOrder(win, dayOrder(Account, Contract, 3, 1, 2, 99.5), es,
                            win->account.displayName, false);
    QTRY_COMPARE(win->doc.orders.rowCount(), 1);
    // Kept from the moment the row appears, to be compared with the text after the gateway's
    // report. A switch of clocks between the two would show as a jump of the whole offset.
    const QString placed = orderTime();
    QVERIFY2(offClock(placed) <= 5, qPrintable(placed));
    // The gateway's report keeps the row on the same clock.
    QTRY_VERIFY(win->chartOrders.size() == 1 && win->chartOrders.at(0).order.id > 0
                && win->chartOrders.at(0).order.pendingMark == 0);
    const QString reported = orderTime();
    QVERIFY2(offClock(reported) <= 5, qPrintable(placed + QLatin1String(" -> ") + reported));
    QVERIFY(std::abs(QTime::fromString(placed, QStringLiteral("hh:mm:ss"))
                             .secsTo(QTime::fromString(reported, QStringLiteral("hh:mm:ss"))))
            <= 5);

    // Its fill in the trade list, on the same clock.
    gw.paperPrice = [](int) { return 99.5; };
    QCOMPARE(gw.fillCrossedOrders(), 1);
    QTRY_COMPARE(win->doc.deals.rowCount(), 1);
    const QString filled = dealText(win, 0, DealModel::DateRole);
    QVERIFY2(offClock(filled) <= 5, qPrintable(filled));
}

// Trades of past days are asked for day by day. The test works out the days itself and expects the
// same ones in the same order at the peer, then compares the rows with what the peer generates for
// them.
void tst_ChartTradingMode::earlierTradesByDay()
{
    Chart *win = openTrading();
    QVERIFY(win);
    const QDate today = win->symbolDate();
    win->setCtrlDate(QStringLiteral("deFrom"), today.addDays(-12));
    win->onApplyClick();
    QVERIFY(win->applied);
    QVERIFY(win->firstDay.isValid() && win->lastDay >= win->firstDay);
    // From the later of the first day and the week before last, up to the last past day.
    QList<QDate> days;
    // The lower limit is the start of the week that holds the day seven days ago, even though the
    // chart begins twelve days back. Stepping with nextTradingDay(d + 1) leaves out days without
    // trading.
    for (QDate d = std::max(win->firstDay, TnData::weekStart(today.addDays(-7)));
         d <= win->lastDay; d = TnData::nextTradingDay(d.addDays(1), win->symbol))
        days << d;
    QVERIFY(!days.isEmpty());
    BackendChart *chart = backendChart(*peer);
    // Picks the account's trade requests (kind 6) out of all chart requests; kinds and requests
    // are two lists with a common index. In this kind "tf" holds the account and "sid" the
    // contract.
    const auto asked = [chart] {
        QList<QDate> out;
        for (int i = 0; i < chart->chartRequests.size(); ++i) {
            if (chart->chartRequestKinds.at(i) != 6)
                continue;
            const QJsonObject &o = chart->chartRequests.at(i);
            if (o.value(QLatin1String("tf")).toInt() == Account
                && o.value(QLatin1String("sid")).toInt() == Contract)
                out << QDate::fromString(o.value(QLatin1String("date")).toString(),
                                         QStringLiteral("dd/MM/yyyy"));
        }
        return out;
    };
    QTRY_COMPARE_WITH_TIMEOUT(asked(), days, 10000);
    QTRY_COMPARE(win->accTradesReqId, 0);
    int expected = 0;
    // The peer's generator gives the same trades for the same account, contract and day, so the
    // sum is the expected number of rows. A day left out or loaded twice would change it. The
    // check above zero keeps two empty results from passing.
    for (const QDate &d : std::as_const(days))
        expected += int(QJsonDocument::fromJson(
                                BackendChart::generateAccountTrades(Account, Contract, d).toUtf8())
                                .array()
                                .size());
    QVERIFY(expected > 0);
    QCOMPARE(win->doc.deals.rowCount(), expected);
    // Newest first; each row carries its date, as it is of an earlier day.
    QVERIFY(dealText(win, 0, DealModel::DateRole).contains(QLatin1Char(' ')));
}

// ---- Replay mode ----

void tst_ChartTradingMode::replayModeBindsAccountOne()
{
    Chart *win = openTrading();
    QVERIFY(win);
    MarketReplay *replay = hub->replay;
    QVERIFY(replay);
    const SymbolInfoItem *es = details(Future);
    win->applied = true;
    clearCalls(win);
    win->simulator = true;
    win->switchTradeSource(true);
    win->simulatorModeChanged();
    QVERIFY(!win->applied);
    QVERIFY(win->doc.replayMode);
    QCOMPARE(win->doc.idAcc, 1);
    QCOMPARE(win->account.id, replay->account().id);
    const AccountItem &acc = replay->account();
    // The blocked amount is the bare "0", whereas the fee of 0 is formatted as money.
    QVERIFY2(calls(win).contains(QStringLiteral("setAccData:false|%1|0|%2|0")
                                         .arg(money(&acc, acc.cash), money(&acc, 0))),
             qPrintable(calls(win).join(QLatin1Char('\n'))));
    // Every contract, no "-" row, the chart's contract selected.
    QCOMPARE(win->contracts.rowCount(), int(es->contracts.size()));
    QVERIFY(calls(win).contains(
            QStringLiteral("setContractVisible:true|%1|%2").arg(Contract).arg(es->currInstr)));
    // The book notifications come from the replay engine.
    win->live = true;
    win->domShown = true;
    win->repaintPending = false;
    emit hub->sig_NewDoM(Contract);
    QVERIFY(!win->repaintPending);
    emit replay->sig_NewDoM(Contract);
    QVERIFY(win->repaintPending);

    // Back to the live market and the account chosen in the view.
    win->findCtrl(QStringLiteral("cbAccount"))->setProperty("currentId", Account);
    win->simulator = false;
    win->switchTradeSource(false);
    win->simulatorModeChanged();
    QVERIFY(!win->doc.replayMode);
    QCOMPARE(win->doc.idAcc, Account);
    win->repaintPending = false;
    emit replay->sig_NewDoM(Contract);
    QVERIFY(!win->repaintPending);
    emit hub->sig_NewDoM(Contract);
    QVERIFY(win->repaintPending);
}

void tst_ChartTradingMode::replayAccountState()
{
    Chart *win = openTrading();
    QVERIFY(win);
    MarketReplay *replay = hub->replay;
    SymbolInfoItem *es = details(Future);
    win->simulator = true;
    win->switchTradeSource(true);
    win->simulatorModeChanged();
    // The replay engine's position and working order of account 1.
    TradePosItem p;
    p.accId = 1;
    p.symId = Contract;
    p.symBaseId = Future;
    p.size = -2;
    p.avgPrice = 101.0;
    p.openPL = 1.0;
    p.symbol = es;
    // Position and order go into the replay's own lists, but the signals below are those of the
    // trading engine. The account id 1 in them leads the window to the right source.
    replay->accPositions.append(p);
    TradeOrderItem o;
    o.id = 9;
    o.accId = 1;
    o.symId = Contract;
    o.symBaseId = Future;
    o.symbol = es;
    o.type = 3;
    o.side = 1;
    o.size = o.rest = 2;
    o.price = 99.0;
    replay->orders.append(o);
    // A live order of the same contract is not the replay's.
    TradeOrderItem live = o;
    live.id = 10;
    live.accId = Account;
    hub->trading->orders.append(live);
    emit hub->trading->updateAccPos(1, Contract, TnTrading::Added);
    emit hub->trading->updateOrder(9, 1, Contract, TnTrading::Added, 3);
    emit hub->trading->updateOrder(10, Account, Contract, TnTrading::Added, 3);
    QCOMPARE(win->doc.positionMarks.qty, -2);
    QCOMPARE(win->doc.positionMarks.positionText, QStringLiteral("2 L Sold"));
    QCOMPARE(win->doc.positionMarks.avgPrice, 101.0);
    QCOMPARE(win->doc.orders.rowCount(), 1);
    QCOMPARE(win->chartOrders.first().order.id, qint64(9));
    win->fillOrderModel();
    QCOMPARE(win->doc.orders.rowCount(), 1);

    // The replay starts: the account and the position are shown again, then the apply,
    // which waits for the running replay.
    clearCalls(win);
    win->slot_SimilatorStart();
    const QStringList started = calls(win);
    // Only the start of the entry is compared: what matters is that the account state was sent
    // again, not its figures.
    QVERIFY2(std::any_of(started.cbegin(), started.cend(), [](const QString &c) {
        return c.startsWith(QLatin1String("setAccData:false|"));
    }), qPrintable(started.join(QLatin1Char(' '))));
    QVERIFY(!win->applied);
    replay->accPositions.clear();
    replay->orders.clear();
}

// Loading the replay's trades has to replace the model's content in one go, so that the view is
// rebuilt once and not for each trade.
void tst_ChartTradingMode::replayTradesInOneReset()
{
    Chart *win = openTrading();
    QVERIFY(win);
    win->simulator = true;
    win->simulatorModeChanged();
    QList<AccTradeRecord> &trades = hub->replay->statementTrade()->items;
    const QDateTime t0(QDate(2026, 12, 15), QTime(15, 0), Qt::UTC);
    // Three trades a minute apart: a buy at 100, a sell at 101 in the other contract and a sell at
    // 102. The middle one has to be left out.
    for (int k = 0; k < 3; ++k) {
        AccTradeRecord r;
        r.contractId = k == 1 ? OtherContract : Contract;
        r.instrId = Future;
        r.time = t0.addSecs(60 * k);
        r.side = k == 0 ? 1 : -1;
        r.price = 100 + k;
        r.lots = 1 + k;
        r.orderType = 1;
        r.tradeNumber = k + 1;
        r.orderId = 50 + k;
        // The statement keeps its newest trade first, hence prepend. The chart's list runs from
        // old to new, so loading turns the order round and 100.0 comes before 102.0.
        trades.prepend(r);
    }
    QSignalSpy reset(&win->doc.deals, &QAbstractItemModel::modelReset);
    QSignalSpy inserted(&win->doc.deals, &QAbstractItemModel::rowsInserted);
    win->loadAccountTrades();
    // Emptied before the checks, which thereby also show that the model holds its own copies of
    // the trades.
    trades.clear();
    QCOMPARE(reset.count(), 1);
    QCOMPARE(inserted.count(), 0);
    QCOMPARE(win->doc.deals.rowCount(), 2);
    const QList<DealItem> &list = win->doc.deals.list();
    QCOMPARE(list.at(0).price, 100.0);
    QCOMPARE(list.at(1).price, 102.0);
    QCOMPARE(list.at(1).accId, 1);
    QCOMPARE(win->doc.deals.data(win->doc.deals.index(0, 0), DealModel::SideRole).toInt(), -1);
}

QTEST_MAIN(tst_ChartTradingMode)
#include "tst_charttradingmode.moc"
