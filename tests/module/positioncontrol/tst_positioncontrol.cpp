// The Position Control window as the program opens it: the real hub logs on to the loopback
// backend, the trading engine to the peer's paper gateway, and the window's document is
// loaded. Positions, orders and accounts come from the peer; the actions go back to it.
#include "backendaccounts.h"
#include "backendsources.h"
#include "gatewaypeer.h"
#include "module/chart/chart.h"
#include "module/positioncontrol/posctrlmodeltypes.h"
#include "module/positioncontrol/positioncontrol.h"
#include "peerlink.h"
#include "market/symbolinfoitem.h"
#include "module/tradingdom/tradingdom.h"
#include "streampeer.h"
#include "testtrading.h"
#include "hub/tndata.h"
#include "tnmessage.h"
#include "app/tnqmltype.h"
#include "settings/tnsettings.h"
#include "windows/tnwinmodel.h"
#include "tradingmodels/accountlistmodel.h"
#include "tradingmodels/accposmodel.h"
#include "tradingmodels/feesymbolmodel.h"
#include "trading/tntrading.h"
#include "qmlerrorguard.h"

#include <QAbstractItemModelTester>
#include <QJsonObject>
#include <QJsonDocument>
#include <QJsonArray>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSettings>
#include <QStandardPaths>
#include <QSignalSpy>
#include <QTest>

#include <cmath>
#include <functional>
#include <memory>

using T = PosCtrlModelTypes;

namespace {

// The result of getString is not looked at. When it writes nothing, the caller gets an empty
// string, so a comparison with an expected text fails there instead of here.
QString field(const TnMessage &m, int id)
{
    QString value;
    m.getString(id, value);
    return value;
}

// The column is given as one of the T constants such as T::AccNameRole or T::OrderNowRole. In
// spite of their ending these are column numbers; the real data roles are the ones that go to
// role() below.
QString cell(const QAbstractItemModel &m, int row, int col)
{
    return m.data(m.index(row, col), T::RoleDisplay).toString();
}

// Reads column 0, since these roles describe the whole row. The QVariant is returned as it comes,
// so a test can tell an empty text, which is a valid value, from no value at all.
QVariant role(const QAbstractItemModel &m, int row, int r)
{
    return m.data(m.index(row, 0), r);
}

// A hand-made instrument with a tick of 0.25 in md, so that expected prices can be worked out in
// the head: 500 ticks are 125 points. Its id 77 is what hiddenTickKeepsNowPrice puts into its
// trades. The caller has to keep the returned object alive, because order() stores its address.
SymbolInfoItem quarterTick()
{
    SymbolInfoItem s;
    s.id = 77;
    s.symbol = QStringLiteral("QT");
    s.idExch = 3;
    s.md = 0.25;
    return s;
}

// Builds an order row without the engine or the peer. The row keeps the pointer sym and no copy,
// so the instrument must live as long as the row is read. A null sym gives the ids 0 and stands
// for an order whose instrument is not known yet. Side, size and price are fixed at -1, 3 and 100,
// and the tests count on them.
TradeOrderItem order(qint64 id, int acc, int type, const SymbolInfoItem *sym)
{
    TradeOrderItem o;
    o.id = id;
    o.accId = acc;
    o.symId = sym ? sym->id : 0;
    o.symBaseId = o.symId;
    o.symbol = sym;
    o.type = type;
    o.side = -1;
    o.size = 3;
    o.price = 100;
    o.symName = QStringLiteral("QT");
    o.typeText = QStringLiteral("X");
    return o;
}

} // namespace

// Qt Test runs init and cleanup around each test function and around each row of a _data table, so
// a test may change accounts, positions and settings without undoing it. Most checks go through
// the opened window win, while some tests build a PositionControl of their own without a view.
// Things that travel over the loopback need the QTRY macros; what the window does by itself is
// compared at once, and that difference is part of what is tested.
class tst_PositionControl : public QObject, public TestTrading
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void peerRowsAndTexts();
    void accountCells_data();
    void accountCells();
    void sizeCoeff_data();
    void sizeCoeff();
    void orderCells();
    void hiddenTickKeepsNowPrice();
    void filters();
    void accountListDropsFilteredAccount();
    void priceList();
    void accountEditOnTheWire();
    void aliasOnEveryRowOfTheAccount();
    void aliasInTheAccountBoxes_data();
    void aliasInTheAccountBoxes();
    void accountRequestsRefused();
    void marketOrderTradeOutAndFlatRows();
    void feesOfTheFills();
    void feesOfTheUsersList_data();
    void feesOfTheUsersList();
    void roundTripAtThePointValue_data();
    void roundTripAtThePointValue();
    void limitOrderNowPriceMoveAndCancel();
    void tradeOutAllClosesTheAccount();
    void viewButtons();
    void viewCellColours();
    void layoutKeepsFilterAndPage();
    void settingsChangeFontAndColours();

private:
    PositionControl *open();
    QList<const TnMessage *> receivedOfType(int type) const;
    // Searches the window that init opened, so it needs win to be set. Further windows, such as
    // the DoM, the chart or a restored Position Control, are asked through their own findCtrl.
    QObject *ctrl(const char *name) const { return win->findCtrl(QLatin1String(name)); }
    // Answers Yes to the trading engine's last question on the window.
    bool answerLastQuestion();
    // Mass actions are paced; a test does not wait the gap out.
    void passMassActionGap() { hub->trading->lastMassActionTime = hub->trading->now().addSecs(-1); }
    bool waitForSymbols();

    // Owned by the test and made anew in init. Tests change its fee and price hooks freely, as the
    // next init starts with another gateway.
    std::unique_ptr<GatewayPeer> gateway;
    // A plain pointer that the test does not delete. The price callback given to the gateway reads
    // it through this at the time of the call.
    StreamPeer *market = nullptr;
    // Not owned here: cleanup just drops the pointer before the engine and the hub are destroyed.
    PositionControl *win = nullptr;
    // In the order accounts, positions, orders. They watch models that are members of win and
    // therefore have to be destroyed before it.
    std::unique_ptr<QAbstractItemModelTester> testers[3];
};

// Runs once for the whole program. Whatever a test may change belongs in init instead.
void tst_PositionControl::initTestCase()
{
    QmlErrorGuard::install();
    QVERIFY(initApp("tst_positioncontrol"));
}

// The order of the steps matters. The peer has to run before accounts and market data are put on
// it, the gateway has to be seeded before the engine connects to it, and the message with the
// gateway's address has to be registered before the hub logs on. The window comes last, when the
// engine already holds the records it will show.
void tst_PositionControl::init()
{
    // No settings saved by an earlier run.
    for (auto loc : {QStandardPaths::AppDataLocation, QStandardPaths::AppLocalDataLocation,
                     QStandardPaths::CacheLocation})
        QDir(QStandardPaths::writableLocation(loc)).removeRecursively();
    resetStore();

    QVERIFY(startBackend());
    installAccounts(*peer, true);
    market = startLocalMarketData(*peer);
    QVERIFY(market);
    gateway = std::make_unique<GatewayPeer>();
    // The gateway asks for a price through this callback, which takes it from the market feed. It
    // is handed over after market was checked for null, because the callback uses the pointer
    // without a test of its own.
    QVERIFY(startPaperGateway(*gateway, 0, [this](int id) { return market->feedPrice(id); }));
    // The tests rely on these three records: 300 lots of instrument 41 on account 1001 become
    // position row 0, 4 lots on account 1002 become row 1, and a buy limit order for 100 at 9.5
    // becomes the one order row. Other numbers here would break checks in many tests.
    gateway->seedPaperPosition(1001, 41, 300, 10);
    gateway->seedPaperPosition(1002, 18301802, 4, 20);
    gateway->seedPaperOrder(1001, 41, 3, 1, 100, 9.5);
    // The port is copied into the callback, so it does not depend on the gateway pointer when the
    // log-on happens. The peer then announces one server in a JSON list, and that is how the
    // trading engine learns where to connect.
    const quint16 gatewayPort = gateway->port();
    peer->addAfterLogon([gatewayPort](PeerLink *link) {
        TnMessage servers;
        servers.setType(TnMessage::ocaAccConn);
        servers.addString(TnMessage::ocfText,
                          QStringLiteral("[{\"id\":1,\"ip\":\"127.0.0.1\",\"rip\":\"127.0.0.1\","
                                         "\"port\":%1}]").arg(gatewayPort));
        link->send(servers);
    });

    QVERIFY(startHub(true));
    // No audio device in the tests.
    hub->trading->soundAvailable = false;
    QVERIFY(logOn());
    // Accounts come from the backend, positions and orders from the gateway, over separate
    // connections with no order between them. Both are awaited here, so the window opens on
    // complete lists.
    QTRY_COMPARE_WITH_TIMEOUT(hub->accountModel->items.size(), 5, 10000);
    // The paper gateway's positions and orders reach the engine.
    QTRY_VERIFY_WITH_TIMEOUT(hub->trading->positions.size() == 2
                                     && hub->trading->orders.size() == 1, 10000);
    win = open();
    QVERIFY(win);
    // The testers are attached before the wait for the instruments, so the row updates that fill
    // in symbols and names are checked too. A breach of the model contract then counts as a
    // failure of the running test.
    testers[0] = std::make_unique<QAbstractItemModelTester>(
            &win->dataAcc, QAbstractItemModelTester::FailureReportingMode::QtTest);
    testers[1] = std::make_unique<QAbstractItemModelTester>(
            &win->dataPos, QAbstractItemModelTester::FailureReportingMode::QtTest);
    testers[2] = std::make_unique<QAbstractItemModelTester>(
            &win->dataOrder, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QVERIFY(waitForSymbols());
}

// Takes things down from the outside in: the testers before the models they watch, the QML engine
// before the hub whose objects its documents use, and the gateway and the other peers after their
// client is gone.
void tst_PositionControl::cleanup()
{
    for (auto &t : testers)
        t.reset();
    win = nullptr;
    engine.reset();
    hub.reset();
    gateway.reset();
    stopAll();
}

// Opens the window through the hub by its component name. The cast gives null for no page or a
// page of another class, and that null is returned without waiting. Since the document may load
// later, up to 5 seconds are allowed for qmlWin; a page without it would be of no use to findCtrl,
// so a timeout gives null as well.
PositionControl *tst_PositionControl::open()
{
    TnBaseWin *page = nullptr;
    hub->runComponent(QStringLiteral("PositionControl"), &page, false);
    auto *pc = qobject_cast<PositionControl *>(page);
    if (pc && !QTest::qWaitFor([pc] { return pc->qmlWin != nullptr; }, 5000))
        return nullptr;
    return pc;
}

// Positions and orders can arrive ahead of the details of their instruments, and a row without its
// instrument shows empty cells. The condition is evaluated anew until each row has both the
// instrument and its name, for at most 10 seconds.
bool tst_PositionControl::waitForSymbols()
{
    return QTest::qWaitFor([this] {
        for (const TradePosItem &p : std::as_const(win->dataPos.rows))
            if (!p.symbol || p.symName.isEmpty())
                return false;
        for (const TradeOrderItem &o : std::as_const(win->dataOrder.rows))
            if (!o.symbol || o.symName.isEmpty())
                return false;
        // The loops above pass on empty models, so the row counts are needed to tell finished from
        // not yet started.
        return win->dataPos.rowCount() == 2 && win->dataOrder.rowCount() == 1;
    }, 10000);
}

// Collects from the peer's last link and gives an empty list when there is none. The result adds
// up over a test, which is why a second edit is awaited as size 2. The pointers lead into the
// link's own messages, so callers read them straight away and do not keep them.
QList<const TnMessage *> tst_PositionControl::receivedOfType(int type) const
{
    QList<const TnMessage *> out;
    if (PeerLink *link = peer->lastLink()) {
        for (int i = 0; i < link->messageCount(); ++i)
            if (link->message(i).type() == type)
                out.append(&link->message(i));
    }
    return out;
}

// Calls the engine's handler for the dialog's result with the id of the newest pending action, so
// no click is needed. With nothing pending it gives false, and the QVERIFY around it shows that
// the expected question was not asked.
bool tst_PositionControl::answerLastQuestion()
{
    if (hub->trading->actions.isEmpty())
        return false;
    hub->trading->questionDialogRes(true, hub->trading->actions.last().requestId);
    return true;
}

void tst_PositionControl::peerRowsAndTexts()
{
    // Accounts in the hub's order, with their texts.
    QCOMPARE(win->dataAcc.rowCount(), 5);
    // The row numbers checked here are used as fixed numbers elsewhere: row 0 is the demo account
    // 1001, row 1 the master 1002, row 2 the live account 1003 and row 3 the one with market data
    // only.
    QCOMPARE(cell(win->dataAcc, 0, T::AccNameRole), QStringLiteral("DEMO1001"));
    QCOMPARE(cell(win->dataAcc, 4, T::AccNameRole), QStringLiteral("SLAVE1005"));
    QCOMPARE(cell(win->dataAcc, 4, T::AccRightsRole), QStringLiteral("Slave"));
    QCOMPARE(cell(win->dataAcc, 1, T::AccRightsRole), QStringLiteral("Master"));
    QCOMPARE(cell(win->dataAcc, 1, T::AccPublicRole), QStringLiteral("Yes"));
    QCOMPARE(cell(win->dataAcc, 2, T::AccLiveRole), QStringLiteral("Live"));
    // The expected text is made with the program's own formatter. So the check is about which
    // amount the column takes, here the account's cash, and not about how money is written.
    QCOMPARE(cell(win->dataAcc, 0, T::AccBeginAmountRole), TnData::moneyToStr(0, "$", false,
                                                                             hub->accountModel->items.at(0).cash));
    QCOMPARE(role(win->dataAcc, 0, T::RoleAccEditSize).toBool(), true);
    QCOMPARE(role(win->dataAcc, 2, T::RoleAccEditSize).toBool(), false);
    QCOMPARE(role(win->dataAcc, 3, T::RoleAccPropRithmic).toBool(), true);
    QCOMPARE(role(win->dataAcc, 0, T::RoleAccId).toInt(), 1001);
    // An unserved role gives an empty text; Qt's own roles give nothing.
    QCOMPARE(role(win->dataAcc, 0, T::RoleSymbolId), QVariant(QString()));
    QCOMPARE(role(win->dataAcc, 0, T::RoleOrderId), QVariant(QString()));
    QVERIFY(!role(win->dataAcc, 0, Qt::FontRole).isValid());
    // Column 12 lies behind "Begin Amount" at 11. The display role still answers with an empty
    // text, not with an invalid value.
    QCOMPARE(win->dataAcc.data(win->dataAcc.index(0, 12), T::RoleDisplay), QVariant(QString()));

    // Positions of every account, in the engine's order.
    const TradePosItem &p = win->dataPos.rows.at(0);
    QCOMPARE(p.accId, 1001);
    QCOMPARE(cell(win->dataPos, 0, T::PosSideRole), QStringLiteral("BUY"));
    QCOMPARE(cell(win->dataPos, 0, T::PosSizeRole), QStringLiteral("300"));
    QCOMPARE(cell(win->dataPos, 0, T::PosAccRole), hub->accountModel->items.at(0).displayName);
    QCOMPARE(role(win->dataPos, 0, T::RolePosSize).toInt(), 300);
    QCOMPARE(role(win->dataPos, 0, T::RoleSymbolId).toInt(), 41);
    QCOMPARE(role(win->dataPos, 0, T::RoleOrderId), QVariant(QString()));
    QCOMPARE(role(win->dataPos, 1, T::RoleAccId).toInt(), 1002);

    // The working limit order.
    QCOMPARE(cell(win->dataOrder, 0, T::OrderTypeRole), QStringLiteral("LIMIT"));
    QCOMPARE(cell(win->dataOrder, 0, T::OrderSideRole), QStringLiteral("BUY"));
    QCOMPARE(cell(win->dataOrder, 0, T::OrderSizeRole), QStringLiteral("100"));
    QCOMPARE(cell(win->dataOrder, 0, T::OrderPriceRole),
             TnData::priceToStr(win->dataOrder.rows.at(0).symbol, 9.5, 0));
    QCOMPARE(role(win->dataOrder, 0, T::RoleOrderAllowMove).toBool(), true);
    QCOMPARE(role(win->dataOrder, 0, T::RoleOrderSide).toInt(), 1);

    // Column titles.
    QCOMPARE(win->headerAcc.headerData(11, Qt::Horizontal, Qt::DisplayRole).toString(),
             QStringLiteral("Begin Amount"));
    QCOMPARE(win->headerOrder.headerData(8, Qt::Horizontal, Qt::DisplayRole).toString(),
             QStringLiteral("Now Price"));
    // Seven columns have the numbers 0 to 6, so 7 is the first one outside. The title has to be
    // empty there; Qt's default header would show a number instead.
    QCOMPARE(win->headerPos.headerData(7, Qt::Horizontal, Qt::DisplayRole).toString(), QString());
    QCOMPARE(win->headerPos.columnCount(), 7);
}

// The prop flag changes the text just for a real account: 0 with 1 stays "Sim", while 1 with 1
// turns "Live" into "Pro".
void tst_PositionControl::accountCells_data()
{
    QTest::addColumn<int>("realAcc");
    QTest::addColumn<int>("isProp");
    QTest::addColumn<QString>("live");
    QTest::newRow("sim") << 0 << 0 << "Sim";
    QTest::newRow("sim prop") << 0 << 1 << "Sim";
    QTest::newRow("live") << 1 << 0 << "Live";
    QTest::newRow("live prop") << 1 << 1 << "Pro";
}

// Uses the accounts model by itself with one hand-made row, so the combinations need not exist
// among the peer's accounts.
void tst_PositionControl::accountCells()
{
    QFETCH(int, realAcc);
    QFETCH(int, isProp);
    QFETCH(QString, live);
    PosCtrlAcc model;
    PosCtrlAccRow row;
    row.acc.realAcc = realAcc;
    row.acc.isProp = isProp;
    row.acc.isDemo = 1;
    row.acc.startBal = 100;
    model.setRows({row});
    QCOMPARE(cell(model, 0, T::AccLiveRole), live);
    // With isDemo held at 1, isProp alone decides here whether the size may be edited. The "live"
    // row shows that realAcc has no say in it: realAcc 1 with isProp 0 still gives true.
    QCOMPARE(role(model, 0, T::RoleAccEditSize).toBool(), isProp == 0);
}

// The point value counts as a factor on exchange 12 and nowhere else: 50 gives 50 there and 1 on
// exchange 3. A point value of 0 also falls back to 1, so that a size is not multiplied away to
// nothing.
void tst_PositionControl::sizeCoeff_data()
{
    QTest::addColumn<int>("exchange");
    QTest::addColumn<double>("pointValue");
    QTest::addColumn<double>("coeff");
    QTest::newRow("12, 50") << 12 << 50.0 << 50.0;
    QTest::newRow("12, 1") << 12 << 1.0 << 1.0;
    QTest::newRow("12, 0") << 12 << 0.0 << 1.0;
    QTest::newRow("other, 50") << 3 << 50.0 << 1.0;
}

void tst_PositionControl::sizeCoeff()
{
    QFETCH(int, exchange);
    QFETCH(double, pointValue);
    QFETCH(double, coeff);
    SymbolInfoItem s;
    s.idExch = exchange;
    s.ls = pointValue;
    QCOMPARE(getPosSizeCoeff(&s), coeff);
    // A row whose instrument has not arrived yet has no symbol to ask, so null has to be accepted
    // and gives the neutral factor 1.
    QCOMPARE(getPosSizeCoeff(nullptr), 1.0);
}

void tst_PositionControl::orderCells()
{
    // Declared ahead of the model because the rows hold its address. Locals are destroyed in
    // reverse order, so the tester goes first, then the model, then the instrument.
    const SymbolInfoItem sym = quarterTick();
    PosCtrlOrder model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.addRow(order(1, 5, 7, &sym));  // trade out
    model.addRow(order(2, 5, 1, &sym));  // market
    model.addRow(order(3, 5, 3, &sym));  // limit
    model.addRow(order(4, 5, 3, nullptr));
    // What a row shows depends on the order type. Type 7 shows neither size nor price, type 1
    // shows its size but no price, and type 3 shows both and is the one of the three that can be
    // moved.
    QCOMPARE(cell(model, 0, T::OrderSizeRole), QString());
    QCOMPARE(cell(model, 0, T::OrderPriceRole), QString());
    QCOMPARE(role(model, 0, T::RoleOrderAllowMove).toBool(), false);
    QCOMPARE(cell(model, 1, T::OrderSizeRole), QStringLiteral("3"));
    QCOMPARE(cell(model, 1, T::OrderPriceRole), QString());
    QCOMPARE(role(model, 1, T::RoleOrderAllowMove).toBool(), false);
    QCOMPARE(cell(model, 2, T::OrderPriceRole), TnData::priceToStr(&sym, 100, 0));
    QCOMPARE(role(model, 2, T::RoleOrderAllowMove).toBool(), true);
    QCOMPARE(role(model, 2, T::RoleOrderId).toLongLong(), 3);
    // Without its instrument a row shows nothing and offers nothing.
    QCOMPARE(cell(model, 3, T::OrderSymRole), QString());
    QCOMPARE(role(model, 3, T::RoleOrderId), QVariant(QString()));
    QCOMPARE(role(model, 3, T::RoleOrderAllowMove), QVariant(QString()));
    // The last price is empty until known.
    QCOMPARE(cell(model, 2, T::OrderNowRole), QString());
    // Bad row numbers change nothing.
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    // Row 4 is one past the last of the four rows. The calls return true although nothing is
    // removed, so the return value says nothing about it; the signal count and the row count below
    // do.
    QVERIFY(model.removeRows(4, 1));
    QVERIFY(model.removeRows(-1, 1));
    QVERIFY(model.removeRows(0, 0));
    QCOMPARE(removed.count(), 0);
    QCOMPARE(model.rowCount(), 4);
}

// Works on a window object without a view and with two rows set by hand, so the trades it gets are
// exactly the ones sent here.
void tst_PositionControl::hiddenTickKeepsNowPrice()
{
    const SymbolInfoItem sym = quarterTick();
    PositionControl pc(hub.get(), QStringLiteral("PositionControl_t"), false);
    pc.dataOrder.setRows({order(1, 5, 3, &sym), order(2, 5, 3, &sym)});
    // Both rows point to the same instrument, but the second now carries another id. Trades are
    // matched by symId, so a trade for 77 has to leave this row alone.
    pc.dataOrder.rows[1].symId = 78;
    QSignalSpy changed(&pc.dataOrder, &QAbstractItemModel::dataChanged);
    TradeInfo t;
    t.id = 77;
    t.price = 101.25;
    t.hidden = 1;
    // A trade marked as hidden must neither fill the cell nor announce a change.
    pc.slot_NewTrade(t);
    QCOMPARE(changed.count(), 0);
    QCOMPARE(cell(pc.dataOrder, 0, T::OrderNowRole), QString());
    t.hidden = 0;
    pc.slot_NewTrade(t);
    QCOMPARE(changed.count(), 1);
    // Both corners of the announced range are the cell in column 8, so a tick repaints one cell
    // and not the row. The single signal also shows that the second row was not touched.
    QCOMPARE(changed.at(0).at(0).toModelIndex(), pc.dataOrder.index(0, 8));
    QCOMPARE(changed.at(0).at(1).toModelIndex(), pc.dataOrder.index(0, 8));
    QCOMPARE(cell(pc.dataOrder, 0, T::OrderNowRole), TnData::priceToStr(&sym, 101.25, 0));
    // The same price again changes nothing.
    pc.slot_NewTrade(t);
    QCOMPARE(changed.count(), 1);
}

// Plays the engine's part: it edits the engine's records directly and emits the signals the window
// listens to. That gives exact control over cases that are hard to bring about through the
// gateway.
void tst_PositionControl::filters()
{
    TnTrading *t = hub->trading;
    QObject *tvOrder = ctrl("tvOrder");
    QVERIFY(tvOrder);
    // Account 1001 only: the master account's position leaves.
    win->onSelectAccount(1001);
    QCOMPARE(win->dataPos.rowCount(), 1);
    QCOMPARE(win->dataOrder.rowCount(), 1);
    QSignalSpy posInserted(&win->dataPos, &QAbstractItemModel::rowsInserted);
    QSignalSpy posChanged(&win->dataPos, &QAbstractItemModel::dataChanged);
    // The position exists in the engine but belongs to an account that is filtered out. Its change
    // may neither add a row nor touch the one shown.
    emit t->updateAccPos(1002, 18301802, TnTrading::Changed);
    QCOMPARE(posInserted.count() + posChanged.count(), 0);

    // An order whose cancel was sent leaves and comes back when the mark is cleared.
    const qint64 id = t->orders.at(0).id;
    // The rule for a marked order is kept in two places, in the handler of updateOrder and in
    // loadOrders, and both are tried here. When the mark is cleared the signal says Changed and
    // not Added, so the handler must be able to insert a row on Changed as well.
    t->orders[0].pendingMark = 3;
    emit t->updateOrder(id, 1001, 41, TnTrading::Changed, 3);
    QCOMPARE(win->dataOrder.rowCount(), 0);
    win->loadOrders();
    QCOMPARE(win->dataOrder.rowCount(), 0);
    t->orders[0].pendingMark = 0;
    emit t->updateOrder(id, 1001, 41, TnTrading::Changed, 3);
    QCOMPARE(win->dataOrder.rowCount(), 1);

    // Changes of records the engine's lists do not hold (the replay's) add nothing.
    emit t->updateOrder(888888, 1001, 41, TnTrading::Added, 3);
    emit t->updateAccPos(1001, 777, TnTrading::Added);
    QCOMPARE(win->dataOrder.rowCount(), 1);
    QCOMPARE(win->dataPos.rowCount(), 1);

    // A deletion without a row keeps the view's selection.
    tvOrder->setProperty("currentUserRow", 0);
    emit t->updateOrder(999999, 1001, 41, TnTrading::Deleted, 3);
    QCOMPARE(tvOrder->property("currentUserRow").toInt(), 0);
    QCOMPARE(win->dataOrder.rowCount(), 1);
    // A deletion with one clears it.
    emit t->updateOrder(id, 1001, 41, TnTrading::Deleted, 3);
    QCOMPARE(win->dataOrder.rowCount(), 0);
    QCOMPARE(tvOrder->property("currentUserRow").toInt(), -1);

    // All accounts again.
    win->onSelectAccount(0);
    QCOMPARE(win->dataPos.rowCount(), 2);
}

// When the filtered account disappears from the hub's list, the filter has to fall back to 0.
// Otherwise the window would go on filtering by an account that nobody can choose any more.
void tst_PositionControl::accountListDropsFilteredAccount()
{
    // Without a view: the reload itself touches no positions.
    PositionControl pc(hub.get(), QStringLiteral("PositionControl_t"), false);
    pc.onSelectAccount(1003);
    QCOMPARE(pc.state.idAcc, 1003);
    QSignalSpy reset(&pc.dataPos, &QAbstractItemModel::modelReset);
    // Row 2 is account 1003, the one just chosen. Removing it from the model directly tells the
    // window nothing yet, so the slot is called by hand.
    hub->accountModel->removeRows(2, 1);
    pc.slot_AccountListChanged();
    QCOMPARE(pc.state.idAcc, 0);
    QCOMPARE(pc.dataAcc.rowCount(), 4);
    // The account list alone was read again; a reset of the positions would show up here.
    QCOMPARE(reset.count(), 0);

    // With the view the account selector shows "All".
    win->onSelectAccount(1002);
    QObject *cb = ctrl("cbAccount");
    cb->setProperty("currentIndex", -1);
    QMetaObject::invokeMethod(cb, "setVal", Q_ARG(QVariant, 1002));
    // Row 1 is still account 1002, since the removal above was behind it. The list with the "All"
    // entry is a separate model and has to be rebuilt before the window's slot runs, because the
    // selector takes its entries from there.
    hub->accountModel->removeRows(1, 1);
    hub->updateAccListWithAll();
    win->slot_AccountListChanged();
    QCOMPARE(win->state.idAcc, 0);
    QCOMPARE(cb->property("currentText").toString(), QStringLiteral("All"));
}

// The list runs downwards in ticks with the order's price at row 500. For a price of 100 and a
// tick of 0.25, row 0 is 100 + 500 * 0.25 = 225 and row 999 is 225 - 999 * 0.25 = -24.75, so
// negative prices are part of it.
void tst_PositionControl::priceList()
{
    const SymbolInfoItem sym = quarterTick();
    TradeOrderItem o = order(42, 1001, 3, &sym);
    win->dataOrder.addRow(o);
    win->setupOrderPriceList(42);
    // A reference to the window's own list, so each later call of setupOrderPriceList is seen
    // through it.
    const TnPriceListModel &list = win->priceList;
    QCOMPARE(list.rowCount(), 1000);
    QCOMPARE(list.rows.at(0).price, 225.0);
    QCOMPARE(list.rows.at(0).text, TnData::priceToStr(&sym, 225, 0));
    QCOMPARE(list.rows.at(500).price, 100.0);
    QCOMPARE(list.rows.at(999).price, -24.75);
    QCOMPARE(list.data(list.index(500, 0), TnPriceListModel::RowRole).toInt(), 500);
    // The order's own price is chosen.
    QObject *cb = ctrl("cbOrderPrice");
    QCOMPARE(cb->property("currentIndex").toInt(), 500);
    QCOMPARE(cb->property("currentText").toString(), TnData::priceToStr(&sym, 100, 0));
    // An order priced under 500 ticks: the first price is raised to one tick no more.
    win->dataOrder.rows.last().price = 2.5;
    win->setupOrderPriceList(42);
    QCOMPARE(list.rows.at(0).price, 127.5);
    QCOMPARE(list.rows.at(510).price, 0.0);
    // Unknown order: an empty list.
    win->setupOrderPriceList(4242);
    QCOMPARE(list.rowCount(), 0);
    // The grid rule.
    QCOMPARE(PositionControl::toTickGrid(100.13, 0.25), 100.25);
    QCOMPARE(PositionControl::toTickGrid(-0.125, 0.25), -0.25);
    QCOMPARE(PositionControl::toTickGrid(5, 0), 5.0);
}

// Follows account edits from the call to the message at the peer and back to the answer. The
// window changes the hub's account ahead of the answer and keeps the request in accountReqs until
// the answer is in.
void tst_PositionControl::accountEditOnTheWire()
{
    QList<int> changed;
    connect(hub->trading, &TnTrading::updateAccState, this, [&changed](int id) { changed << id; });
    win->accountEdit(1001, 1, 0, -1, QStringLiteral("abc"));
    QTRY_COMPARE(receivedOfType(TnMessage::ocaAccountEdit).size(), 1);
    const TnMessage *m = receivedOfType(TnMessage::ocaAccountEdit).at(0);
    // The whole text is compared, so the order of the keys counts too, and so does the type: the
    // account id and the amount below travel as strings, the flags and rights as numbers.
    QCOMPARE(field(*m, TnMessage::ocfText),
             QStringLiteral("{\"aid\":\"1001\",\"alias\":\"abc\",\"is_pub\":1,\"is_pub_trade\":0,"
                            "\"rights\":-1}"));
    QVERIFY(!field(*m, TnMessage::ocfReqId).isEmpty());
    const AccountItem &a = hub->accountModel->items.at(0);
    QCOMPARE(a.nick, QStringLiteral("abc"));
    // The display name is put together from the alias, the account type and PUB for a public
    // account. In the list with "All" the same account sits one row lower, at 1.
    QCOMPARE(a.displayName, QStringLiteral("abc PAPER PUB"));
    QCOMPARE(hub->accountModelWithAll->rows.at(1).name, QStringLiteral("abc PAPER PUB"));
    QCOMPARE(cell(win->dataAcc, 0, T::AccAliasRole), QStringLiteral("abc"));
    QCOMPARE(cell(win->dataAcc, 0, T::AccRightsRole), QStringLiteral("Slave"));
    QVERIFY(changed.contains(1001));
    // The peer accepts: nothing is put back.
    QTRY_VERIFY(win->accountReqs.isEmpty());
    QCOMPARE(hub->accountModel->items.at(0).nick, QStringLiteral("abc"));

    // An unknown account: sent, nothing changes.
    const QList<AccountItem> before = hub->accountModel->items;
    // The message goes out although the hub has no such account, but updateAccState is not raised
    // for it and the first account keeps its name.
    win->accountEdit(4711, 1, 1, 1, QStringLiteral("xyz"));
    QTRY_COMPARE(receivedOfType(TnMessage::ocaAccountEdit).size(), 2);
    QVERIFY(!changed.contains(4711));
    QCOMPARE(hub->accountModel->items.at(0).displayName, before.at(0).displayName);

    // Size: the start balance and cash change at once.
    win->setAccountSize(1001, 25000, 1);
    QTRY_COMPARE(receivedOfType(TnMessage::ocaAccountSetSize).size(), 1);
    QCOMPARE(field(*receivedOfType(TnMessage::ocaAccountSetSize).at(0), TnMessage::ocfText),
             QStringLiteral("{\"aid\":\"1001\",\"amount\":\"25000\",\"clear\":1}"));
    QCOMPARE(hub->accountModel->items.at(0).startBal, 25000.0);
    QCOMPARE(cell(win->dataAcc, 0, T::AccBeginAmountRole), QStringLiteral("$25,000"));
    QTRY_VERIFY(win->accountReqs.isEmpty());
    QCOMPARE(hub->accountModel->items.at(0).startBal, 25000.0);
}

// An alias reaches every position and order row of the account at once, in Position Control
// and in the engine's position list of the charts, and a refusal puts the old name back.
void tst_PositionControl::aliasOnEveryRowOfTheAccount()
{
    const QString before = hub->accountModel->items.at(0).displayName;
    QCOMPARE(before, QStringLiteral("DEMO1001 PAPER"));
    const QString other = cell(win->dataPos, 1, T::PosAccRole);
    AccPosModel &openPositions = hub->trading->posModel;
    QAbstractItemModelTester openTester(&openPositions,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
    // Looks a row up by account, as the engine's list need not have the window's order. It is
    // asked again after the new account list further down, so the test does not assume that the
    // row number has stayed.
    const auto openRowOf = [&openPositions](int account) {
        for (int r = 0; r < openPositions.rowCount(); ++r)
            if (openPositions.items.at(r).accId == account)
                return r;
        return -1;
    };
    const int openRow = openRowOf(1001);
    QVERIFY(openRow >= 0);
    const auto openText = [&openPositions](int row) {
        return openPositions.data(openPositions.index(row, 0), AccPosModel::AccNameRole).toString();
    };
    QCOMPARE(openText(openRow), before);
    QSignalSpy posChanged(&win->dataPos, &QAbstractItemModel::dataChanged);
    QSignalSpy orderChanged(&win->dataOrder, &QAbstractItemModel::dataChanged);
    QSignalSpy openChanged(&openPositions, &QAbstractItemModel::dataChanged);

    win->accountEdit(1001, 0, 0, 0, QStringLiteral("abScalp"));
    // Compared without waiting: the names have to change inside accountEdit, ahead of the
    // backend's answer. With the public flag at 0 the name ends after PAPER.
    QCOMPARE(cell(win->dataPos, 0, T::PosAccRole), QStringLiteral("abScalp PAPER"));
    QCOMPARE(cell(win->dataOrder, 0, T::OrderAccRole), QStringLiteral("abScalp PAPER"));
    QCOMPARE(openText(openRow), QStringLiteral("abScalp PAPER"));
    // The other account's rows keep their name and are not announced.
    QCOMPARE(cell(win->dataPos, 1, T::PosAccRole), other);
    QVERIFY(!posChanged.isEmpty());
    for (const QList<QVariant> &args : std::as_const(posChanged))
        QCOMPARE(args.at(0).toModelIndex().row(), 0);
    QVERIFY(!orderChanged.isEmpty());
    // Account 1001 has one open position, so exactly one change may be announced. More than that
    // would mean that rows of other accounts are repainted as well.
    QCOMPARE(openChanged.size(), 1);
    QCOMPARE(openChanged.at(0).at(0).toModelIndex().row(), openRow);
    QTRY_VERIFY(win->accountReqs.isEmpty());

    // Refused: every row shows the old name again.
    peer->setResponder(TnMessage::ocaAccountEdit, [](PeerLink *link, const TnMessage &request) {
        int reqId = 0;
        request.getInt(TnMessage::ocfReqId, reqId);
        TnMessage m;
        m.setType(TnMessage::ocaCustomReplay);
        m.addInt(TnMessage::ocfReqId, reqId);
        m.addInt(TnMessage::ocfResultCode, 0);
        m.addString(TnMessage::ocfText, QStringLiteral("Alias taken"));
        link->send(m);
        return true;
    });
    win->accountEdit(1001, 0, 0, 0, QStringLiteral("taken"));
    QCOMPARE(cell(win->dataPos, 0, T::PosAccRole), QStringLiteral("taken PAPER"));
    QTRY_VERIFY(win->accountReqs.isEmpty());
    // The name goes back to the last accepted alias, not to the one from the start of the test.
    // What is restored is the state just before the refused request.
    QCOMPARE(cell(win->dataPos, 0, T::PosAccRole), QStringLiteral("abScalp PAPER"));
    QCOMPARE(cell(win->dataOrder, 0, T::OrderAccRole), QStringLiteral("abScalp PAPER"));
    QCOMPARE(openText(openRow), QStringLiteral("abScalp PAPER"));

    // An alias set elsewhere comes with the backend's next account list.
    QJsonArray accounts = QJsonDocument::fromJson(peerAllAccountsJson().toUtf8()).array();
    // Iterating gives references into the array, but toObject makes a copy. The changed object has
    // to be assigned back to v, or the list would be sent with the old alias.
    for (QJsonValueRef v : accounts) {
        QJsonObject o = v.toObject();
        if (o.value(QLatin1String("id")).toInt() == 1001)
            o.insert(QStringLiteral("nick"), QStringLiteral("fromDesk"));
        v = o;
    }
    TnMessage list;
    list.setType(TnMessage::ocaAccountList);
    list.addString(TnMessage::ocfText,
                   QString::fromUtf8(QJsonDocument(accounts).toJson(QJsonDocument::Compact)));
    QVERIFY(peer->lastLink());
    peer->lastLink()->send(list);
    // This list comes over the socket without a request, so it needs a wait. Once the first cell
    // has the name, the order row and the engine's list must have it too, and they are compared at
    // once.
    QTRY_COMPARE(cell(win->dataPos, 0, T::PosAccRole), QStringLiteral("fromDesk PAPER"));
    QCOMPARE(cell(win->dataOrder, 0, T::OrderAccRole), QStringLiteral("fromDesk PAPER"));
    QCOMPARE(openText(openRowOf(1001)), QStringLiteral("fromDesk PAPER"));
}

void tst_PositionControl::aliasInTheAccountBoxes_data()
{
    QTest::addColumn<bool>("fromList");
    QTest::newRow("set in Edit Account") << false;
    QTest::newRow("with the backend's account list") << true;
}

// The account boxes of a DoM and a trading chart show the account's new name at once, keep
// the account and announce no choice; the DoM's footer follows. The Account Size dialog
// titles the account by its name and type, which the alias does not change.
void tst_PositionControl::aliasInTheAccountBoxes()
{
    QFETCH(bool, fromList);
    // Opens a window of the given kind, shows it and waits until it is exposed. Each way to fail
    // gives null, which the QVERIFY after the two casts catches.
    const auto openWindow = [this](const char *kind) -> TnBaseWin * {
        TnBaseWin *page = nullptr;
        hub->runComponent(QLatin1String(kind), &page, false);
        if (!page || !QTest::qWaitFor([page] { return page->qmlWin != nullptr; }, 10000))
            return nullptr;
        page->qmlWin->show();
        return QTest::qWaitForWindowExposed(page->qmlWin) ? page : nullptr;
    };
    auto *dom = qobject_cast<TradingDoM *>(openWindow("TradingDoM"));
    auto *chart = qobject_cast<Chart *>(openWindow("Chart"));
    QVERIFY(dom && chart);
    QObject *domBox = dom->findCtrl(QStringLiteral("cbAccount"));
    QObject *chartBox = chart->findCtrl(QStringLiteral("cbAccount"));
    QVERIFY(domBox && chartBox);
    // The account is chosen in both boxes before the spies are created, so these choices do not
    // count as announcements. The chart has its trading switched on first.
    QVERIFY(QMetaObject::invokeMethod(domBox, "setVal", Q_ARG(QVariant, 1001)));
    QVERIFY(QMetaObject::invokeMethod(chart->qmlWin, "setTrading", Q_ARG(QVariant, true)));
    QVERIFY(QMetaObject::invokeMethod(chartBox, "setVal", Q_ARG(QVariant, 1001)));
    // Reads the item that draws the text in the box. It is compared apart from currentText, since
    // a box can hold the new name in its property and still show the old one. Without such an item
    // the text is empty and the comparison fails.
    const auto shown = [](QObject *box) {
        QObject *text = box->findChild<QObject *>(QStringLiteral("comboShown"));
        return text ? text->property("text").toString() : QString();
    };
    for (QObject *box : {domBox, chartBox}) {
        QCOMPARE(box->property("currentId").toInt(), 1001);
        QCOMPARE(shown(box), QStringLiteral("DEMO1001 PAPER"));
    }
    // The string form of the signal is needed here, because the boxes are known just as QObject
    // and there is no C++ member to point to.
    QSignalSpy domChosen(domBox, SIGNAL(selected(int,QString)));
    QSignalSpy chartChosen(chartBox, SIGNAL(selected(int,QString)));

    if (fromList) {
        QJsonArray accounts = QJsonDocument::fromJson(peerAllAccountsJson().toUtf8()).array();
        for (QJsonValueRef v : accounts) {
            QJsonObject o = v.toObject();
            if (o.value(QLatin1String("id")).toInt() == 1001)
                o.insert(QStringLiteral("nick"), QStringLiteral("abScalp"));
            v = o;
        }
        TnMessage list;
        list.setType(TnMessage::ocaAccountList);
        list.addString(TnMessage::ocfText,
                       QString::fromUtf8(QJsonDocument(accounts).toJson(QJsonDocument::Compact)));
        QVERIFY(peer->lastLink());
        peer->lastLink()->send(list);
        QTRY_COMPARE(hub->getAccount(1001)->displayName, QStringLiteral("abScalp PAPER"));
    } else {
        // The account's present flags and rights are passed on, so the alias is the one thing that
        // changes.
        const AccountItem &a = *hub->getAccount(1001);
        win->accountEdit(1001, a.isPublic, a.pubTrades, a.depRights, QStringLiteral("abScalp"));
        QTRY_VERIFY(win->accountReqs.isEmpty());
    }
    for (QObject *box : {domBox, chartBox}) {
        QCOMPARE(shown(box), QStringLiteral("abScalp PAPER"));
        QCOMPARE(box->property("currentText").toString(), QStringLiteral("abScalp PAPER"));
        QCOMPARE(box->property("currentId").toInt(), 1001);
    }
    // Renaming must not look like a choice by the user. A selected signal here could make the
    // window act as if another account had been picked.
    QCOMPARE(domChosen.size(), 0);
    QCOMPARE(chartChosen.size(), 0);
    QCOMPARE(dom->prop.idAcc, 1001);
    QCOMPARE(chart->doc.idAcc, 1001);
    QVERIFY2(dom->findCtrl(QStringLiteral("txtSymbol"))->property("text").toString().startsWith(
                     QLatin1String("abScalp PAPER")),
             qPrintable(dom->findCtrl(QStringLiteral("txtSymbol"))->property("text").toString()));
    // Orders sent from the windows carry the account's new name.
    QCOMPARE(dom->account.displayName, QStringLiteral("abScalp PAPER"));

    QVERIFY(QMetaObject::invokeMethod(ctrl("cbPage"), "setValStr",
                                      Q_ARG(QVariant, QStringLiteral("acc"))));
    ctrl("tvAcc")->setProperty("currentUserRow", 0);
    QVERIFY(QMetaObject::invokeMethod(ctrl("btnAccSize"), "clicked"));
    QQuickWindow *size = nullptr;
    // Searches by title and exposure, so a dialog that exists but is not on the screen is not
    // taken for the open one.
    QTRY_VERIFY([&] {
        for (QQuickWindow *w : win->qmlWin->findChildren<QQuickWindow *>())
            if (w->title() == QLatin1String("Account Size") && w->isExposed())
                size = w;
        return size != nullptr;
    }());
    // Walks the visual children, because findChild follows QObject ownership, which can differ
    // from the visual tree in QML. The lambda calls itself, so it has to be held in a
    // std::function that it captures by reference.
    const std::function<QQuickItem *(QQuickItem *)> find = [&find](QQuickItem *item) -> QQuickItem * {
        if (item->objectName() == QLatin1String("txtAcc"))
            return item;
        for (QQuickItem *child : item->childItems())
            if (QQuickItem *found = find(child))
                return found;
        return nullptr;
    };
    QQuickItem *title = find(size->contentItem());
    QVERIFY(title);
    QCOMPARE(title->property("text").toString(), QStringLiteral("DEMO1001 PAPER"));
    size->close();
    dom->qmlWin->close();
    chart->qmlWin->close();
}

void tst_PositionControl::accountRequestsRefused()
{
    // The peer refuses the size of a live account; a scripted refusal of an edit.
    peer->setResponder(TnMessage::ocaAccountEdit, [](PeerLink *link, const TnMessage &request) {
        int reqId = 0;
        request.getInt(TnMessage::ocfReqId, reqId);
        TnMessage m;
        m.setType(TnMessage::ocaCustomReplay);
        m.addInt(TnMessage::ocfReqId, reqId);
        m.addInt(TnMessage::ocfResultCode, 0);
        m.addString(TnMessage::ocfText, QStringLiteral("Alias taken"));
        link->send(m);
        return true;
    });
    // A copy on purpose: the record in the model is about to change, and the fields are compared
    // with this state after the refusal.
    const AccountItem old = hub->accountModel->items.at(0);
    win->accountEdit(1001, 1, 1, 1, QStringLiteral("taken"));
    QCOMPARE(hub->accountModel->items.at(0).nick, QStringLiteral("taken"));
    QTRY_VERIFY(win->accountReqs.isEmpty());
    // The request changed the alias, the flags and the rights together, so the rights and the
    // composed display name have to come back along with the alias.
    QCOMPARE(hub->accountModel->items.at(0).nick, old.nick);
    QCOMPARE(hub->accountModel->items.at(0).displayName, old.displayName);
    QCOMPARE(hub->accountModel->items.at(0).depRights, old.depRights);
    QCOMPARE(cell(win->dataAcc, 0, T::AccAliasRole), old.nick);
    QTRY_VERIFY(win->qmlWin->findChild<QQuickWindow *>(QStringLiteral("InfoDialog")));
    auto *dialog = win->qmlWin->findChild<QQuickWindow *>(QStringLiteral("InfoDialog"));
    // The dialog shows the word Fail followed by the text that the peer sent, so the user learns
    // the reason.
    QCOMPARE(dialog->property("msgText").toString(), QStringLiteral("Fail Alias taken"));

    const AccountItem live = hub->accountModel->items.at(2);
    QCOMPARE(live.id, 1003);
    win->setAccountSize(1003, 5000, 0);
    // Even for a live account the new balance stands until the peer has refused it. Afterwards
    // both the start balance and the cash have to be the old ones, since the request changes both.
    QCOMPARE(hub->accountModel->items.at(2).startBal, 5000.0);
    QTRY_VERIFY(win->accountReqs.isEmpty());
    QCOMPARE(hub->accountModel->items.at(2).startBal, live.startBal);
    QCOMPARE(hub->accountModel->items.at(2).cash, live.cash);
}

// Takes positions through opening, partial closing and closing, and checks what the window does
// with those that have become flat.
void tst_PositionControl::marketOrderTradeOutAndFlatRows()
{
    TnTrading *t = hub->trading;
    // A market order from a trading window: a new position on "Positions".
    OrderTicket ticket;
    // Type 1 is a market order and side 1 a buy. With false as the last argument of sendOrder no
    // question follows, so the fill comes without an answer from the test.
    ticket.account = 1001;
    ticket.instrument = 346;
    ticket.type = 1;
    ticket.side = 1;
    ticket.size = 2;
    ticket.tif = 1;
    t->sendOrder(nullptr, ticket, hub->getSymbolInfo(346, nullptr), QStringLiteral("DEMO1001"), false);
    QTRY_VERIFY_WITH_TIMEOUT(win->dataPos.rowOf(1001, 346) >= 0, 10000);
    // The row is looked up at each try, as it may move while fills come in.
    QTRY_COMPARE(role(win->dataPos, win->dataPos.rowOf(1001, 346), T::RolePosSize).toInt(), 2);

    // "Close" with lots asks on the window, then sells that many; too many lots: nothing.
    const int row = win->dataPos.rowOf(1001, 41);
    // The position has 300 lots, so 301 is refused before any question. For 100 the engine gets a
    // market order with the opposite side, -1, and 300 - 100 = 200 lots stay.
    win->closePosition(1001, 41, 301);
    QVERIFY(t->actions.isEmpty());
    win->closePosition(1001, 41, 100);
    QCOMPARE(t->actions.size(), 1);
    QCOMPARE(t->actions.last().side, -1);
    QCOMPARE(t->actions.last().size, 100);
    QCOMPARE(t->actions.last().type, 1);
    QVERIFY(answerLastQuestion());
    QTRY_COMPARE(role(win->dataPos, row, T::RolePosSize).toInt(), 200);

    // "Trade Out" flattens it; the flat row stays while flat positions are shown.
    passMassActionGap();
    win->tradeOutPos(row);
    // The count is 1 again because the answered question has left the list. The row number from
    // above still holds, since no row was removed in between.
    QCOMPARE(t->actions.size(), 1);
    QCOMPARE(t->actions.last().title, QStringLiteral("Trade Out"));
    QVERIFY(answerLastQuestion());
    QTRY_COMPARE(role(win->dataPos, row, T::RolePosSize).toInt(), 0);
    QCOMPARE(cell(win->dataPos, row, T::PosSideRole), QStringLiteral("FLAT"));
    QCOMPARE(cell(win->dataPos, row, T::PosSizeRole), QStringLiteral("0"));
    QVERIFY(role(win->dataPos, row, T::RoleAccClose).toDouble() != 0);

    // Hidden flat positions: the reload drops it; a position going flat leaves at once.
    win->setShowPositionFlat(false);
    QCOMPARE(win->dataPos.rowOf(1001, 41), -1);
    const int other = win->dataPos.rowOf(1002, 18301802);
    QVERIFY(other >= 0);
    passMassActionGap();
    win->tradeOutPos(other);
    QVERIFY(answerLastQuestion());
    QTRY_COMPARE(win->dataPos.rowOf(1002, 18301802), -1);
    QCOMPARE(t->positions.at(t->positionIndex(1002, 18301802)).size, 0);
    win->setShowPositionFlat(true);
    QVERIFY(win->dataPos.rowOf(1001, 41) >= 0);
    QVERIFY(win->dataPos.rowOf(1002, 18301802) >= 0);
}

void tst_PositionControl::feesOfTheFills()
{
    TnTrading *t = hub->trading;
    // Set before the order is sent, so that it applies to the fill. Two lots at 2.5 make 5.0, and
    // closing one of them later adds 2.5 for a total of 7.5.
    gateway->paperFeePerLot = 2.5;
    OrderTicket ticket;
    ticket.account = 1001;
    ticket.instrument = 346;
    ticket.type = 1;
    ticket.side = 1;
    ticket.size = 2;
    ticket.tif = 1;
    t->sendOrder(nullptr, ticket, hub->getSymbolInfo(346, nullptr), QStringLiteral("DEMO1001"), false);
    QTRY_VERIFY_WITH_TIMEOUT(win->dataPos.rowOf(1001, 346) >= 0, 10000);
    const int row = win->dataPos.rowOf(1001, 346);
    QTRY_COMPARE(role(win->dataPos, row, T::RolePosSize).toInt(), 2);
    // The position's Fee column and the account's Fee column show the same fees.
    const int accRow = 0;
    QCOMPARE(role(win->dataAcc, accRow, T::RoleAccId).toInt(), 1001);
    // The account's fee equals that of this one position, which also shows that the seeded
    // position in the same account brought no fee with it.
    QTRY_COMPARE(role(win->dataAcc, accRow, T::RoleAccFee).toDouble(), 5.0);
    QCOMPARE(role(win->dataPos, row, T::RoleAccFee).toDouble(), 5.0);
    const TradePosItem &p = win->dataPos.rows.at(row);
    QCOMPARE(cell(win->dataPos, row, T::PosFeeRole),
             TnData::moneyToStr(p.currFrm, p.currName, false, 5.0));

    // Closing one lot adds its fee to both.
    win->closePosition(1001, 346, 1);
    QVERIFY(answerLastQuestion());
    QTRY_COMPARE(role(win->dataPos, row, T::RolePosSize).toInt(), 1);
    QTRY_COMPARE(role(win->dataAcc, accRow, T::RoleAccFee).toDouble(), 7.5);
    QCOMPARE(role(win->dataPos, row, T::RoleAccFee).toDouble(), 7.5);
    QCOMPARE(cell(win->dataAcc, accRow, T::AccFeeRole),
             TnData::moneyToStr(hub->accountModel->items.at(0).currFrm,
                                hub->accountModel->items.at(0).currName, false, 7.5));
}

// The numbers in the first column are contracts; 1001 is the ES contract here and not the account
// of the same number. The list keeps its fees by the future, which has the id 100 for ES.
void tst_PositionControl::feesOfTheUsersList_data()
{
    QTest::addColumn<int>("instrument");
    QTest::addColumn<int>("lots");
    QTest::addColumn<QString>("edited");
    // Fee per lot, or per cent of the fill price per lot.
    QTest::addColumn<double>("perLot");
    QTest::addColumn<double>("perCent");
    QTest::newRow("ES: 1.5 per lot") << 1001 << 2 << QString() << 1.5 << 0.0;
    QTest::newRow("ES after the user's edit") << 1001 << 2 << QStringLiteral("2") << 2.0 << 0.0;
    QTest::newRow("NQ: 0.01 per cent") << 1011 << 1 << QString() << 0.0 << 0.01;
    QTest::newRow("CL: no row, no fee") << 901 << 1 << QString() << 0.0 << 0.0;
}

// The paper gateway of the local run charges what the user's Trading Fee list says.
void tst_PositionControl::feesOfTheUsersList()
{
    QFETCH(int, instrument);
    QFETCH(int, lots);
    QFETCH(QString, edited);
    QFETCH(double, perLot);
    QFETCH(double, perCent);
    chargeUserFees(*gateway, *peer);
    TnTrading *t = hub->trading;
    // The list the program shows: ES 1.5 per lot, NQ 0.01 per cent.
    QTRY_VERIFY(t->symbolFee.rowCount() >= 2);
    // Finds the fee by the instrument's id instead of by row. An id that is not in the list gives
    // an empty text, so the comparison fails with a readable message.
    const auto shownFee = [t](int id) {
        for (int r = 0; r < t->symbolFee.rowCount(); ++r) {
            const QModelIndex i = t->symbolFee.index(r, 0);
            if (t->symbolFee.data(i, FeeSymbolModel::IdRole).toInt() == id)
                return t->symbolFee.data(i, FeeSymbolModel::FeeStrRole).toString();
        }
        return QString();
    };
    QCOMPARE(shownFee(100), QStringLiteral("1.5"));
    if (!edited.isEmpty()) {
        QVERIFY(t->symbolFeeEdit(100, 1, edited) >= 0);
        QCOMPARE(shownFee(100), edited);
        // Waits until the edit has reached the peer's list, from which the fills are charged. An
        // order sent sooner could still be charged 1.5 a lot instead of 2.
        QTRY_VERIFY(feeOfFill(peer->userFees, 1001, 1, 1) == edited.toDouble());
    }
    const double feeBefore = role(win->dataAcc, 0, T::RoleAccFee).toDouble();
    OrderTicket ticket;
    ticket.account = 1001;
    ticket.instrument = instrument;
    ticket.type = 1;
    ticket.side = 1;
    ticket.size = lots;
    ticket.tif = 1;
    t->sendOrder(nullptr, ticket, hub->getSymbolInfo(instrument, nullptr), QStringLiteral("DEMO1001"),
                 false);
    QTRY_VERIFY_WITH_TIMEOUT(win->dataPos.rowOf(1001, instrument) >= 0, 10000);
    const int row = win->dataPos.rowOf(1001, instrument);
    QTRY_COMPARE(role(win->dataPos, row, T::RolePosSize).toInt(), lots);
    // The contract had no position before, so the average price is the price of this fill, on
    // which the per cent fee is based.
    const double price = win->dataPos.rows.at(row).avgPrice;
    QVERIFY(price > 0);
    // For ES this is 1.5 * 2 = 3, and 2 * 2 = 4 after the edit. For NQ at a price of 18000 it
    // would be 0.01 / 100 * 18000 = 1.8. The comparison leaves room for 1e-9, as the fee is worked
    // out with fractions that a double cannot hold exactly.
    const double fee = perLot * lots + perCent / 100.0 * price * lots;
    QTRY_VERIFY2(qAbs(role(win->dataPos, row, T::RoleAccFee).toDouble() - fee) < 1e-9,
                 qPrintable(QString::number(role(win->dataPos, row, T::RoleAccFee).toDouble())));
    QTRY_VERIFY(qAbs(role(win->dataAcc, 0, T::RoleAccFee).toDouble() - feeBefore - fee) < 1e-9);
}

// The results to expect are 30.75 * 50 = 1537.5 for ES, -12.5 * 20 = -250 for NQ and 0.5 * 1000 =
// 500 for CL, so a gain, a loss and a move of less than one point are covered.
void tst_PositionControl::roundTripAtThePointValue_data()
{
    QTest::addColumn<int>("future");
    QTest::addColumn<int>("contract");
    QTest::addColumn<double>("pointValue");
    QTest::addColumn<double>("openPrice");
    QTest::addColumn<double>("closePrice");
    QTest::newRow("ES, 30.75 points up") << 100 << 1001 << 50.0 << 5000.0 << 5030.75;
    QTest::newRow("NQ, 12.5 points down") << 101 << 1011 << 20.0 << 18000.0 << 17987.5;
    QTest::newRow("CL, 0.5 up") << 90 << 900901 << 1000.0 << 70.25 << 70.75;
}

void tst_PositionControl::roundTripAtThePointValue()
{
    QFETCH(int, future);
    QFETCH(int, contract);
    QFETCH(double, pointValue);
    QFETCH(double, openPrice);
    QFETCH(double, closePrice);
    TnTrading *t = hub->trading;
    // The catalogue gives the future its point value.
    SymbolInfoItem *sym = details(future);
    QVERIFY(sym);
    QCOMPARE(sym->ls, pointValue);

    gateway->paperFeePerLot = 2.5;
    double price = openPrice;
    // Replaces the market feed as the source of fill prices. The lambda reads the local variable
    // at each call, so setting price between the two orders decides at what price the position is
    // closed.
    gateway->paperPrice = [&price](int) { return price; };
    const AccountItem *acc = hub->getAccount(1001);
    QVERIFY(acc);
    const double cash = acc->cash;
    OrderTicket ticket;
    ticket.account = 1001;
    ticket.instrument = contract;
    ticket.type = 1;
    ticket.side = 1;
    ticket.size = 1;
    ticket.tif = 1;
    t->sendOrder(nullptr, ticket, sym, QStringLiteral("DEMO1001"), false);
    QTRY_VERIFY_WITH_TIMEOUT(t->positionIndex(1001, contract) >= 0, 10000);
    QTRY_COMPARE(t->positions.at(t->positionIndex(1001, contract)).size, 1);
    price = closePrice;
    ticket.side = -1;
    t->sendOrder(nullptr, ticket, sym, QStringLiteral("DEMO1001"), false);
    QTRY_COMPARE(t->positions.at(t->positionIndex(1001, contract)).size, 0);

    // The flat position's result is the move times the point value; the fees of both fills
    // come off the account's amount, the cash stays the opening amount.
    const double result = (closePrice - openPrice) * pointValue;
    const TradePosItem &p = t->positions.at(t->positionIndex(1001, contract));
    QCOMPARE(p.symbol, sym);
    QCOMPARE(p.tradeBalance, result);
    // Two fills of one lot each at 2.5. The fees are kept apart from tradeBalance, which holds the
    // bare result of the move.
    QCOMPARE(p.feeBroker, 5.0);
    QTRY_COMPARE(role(win->dataAcc, 0, T::RoleAccFee).toDouble(), 5.0);
    QCOMPARE(role(win->dataAcc, 0, T::RoleAccClose).toDouble(), result);
    QCOMPARE(acc->cash, cash);
    // The account still holds its seeded position, whose open result moves with the live prices.
    // Taking openPL out of the balance leaves a fixed amount; for ES it is cash + 1537.5 - 5.
    QCOMPARE(acc->balance - acc->openPL, cash + result - 5.0);
}

void tst_PositionControl::limitOrderNowPriceMoveAndCancel()
{
    TnTrading *t = hub->trading;
    QCOMPARE(win->dataOrder.rowCount(), 1);
    // Live trades fill "Now Price".
    QTRY_VERIFY_WITH_TIMEOUT(!cell(win->dataOrder, 0, T::OrderNowRole).isEmpty(), 10000);
    const qint64 id = win->dataOrder.rows.at(0).id;
    win->setupOrderPriceList(id);
    QCOMPARE(win->priceList.rowCount(), 1000);
    // The list runs downwards from row 0, so row 490 is ten ticks above the order's own price at
    // row 500. A price from the list is sure to lie on the tick grid.
    const double newPrice = win->priceList.rows.at(490).price;
    t->moveOrder(win, 1001, id, newPrice, false, false);
    QTRY_COMPARE(win->dataOrder.rows.at(0).price, newPrice);
    // The price list follows the moved order once the view rebuilds it.
    win->setupOrderPriceList(id);
    QCOMPARE(win->priceList.rows.at(500).price, newPrice);

    // With true as the last argument the engine asks first, so the order stays until the question
    // is answered. The move above was sent with false and needed no answer.
    t->cancelOrder(win, 1001, id, true);
    QVERIFY(answerLastQuestion());
    QTRY_COMPARE(win->dataOrder.rowCount(), 0);
}

// One question covers the whole account: after a single Yes the position is flat and the working
// order is gone.
void tst_PositionControl::tradeOutAllClosesTheAccount()
{
    TnTrading *t = hub->trading;
    passMassActionGap();
    t->tradeOutAll(win, 1001, QStringLiteral("DEMO1001"), true);
    QCOMPARE(t->actions.size(), 1);
    QVERIFY(answerLastQuestion());
    QTRY_COMPARE_WITH_TIMEOUT(role(win->dataPos, win->dataPos.rowOf(1001, 41), T::RolePosSize).toInt(),
                              0, 10000);
    QTRY_COMPARE(win->dataOrder.rowCount(), 0);
    // The master account keeps its position.
    QCOMPARE(role(win->dataPos, win->dataPos.rowOf(1002, 18301802), T::RolePosSize).toInt(), 4);
}

// Drives the view through the properties and functions of its document: currentUserRow stands for
// a click on a row, and setValStr chooses the page. The row numbers are those checked in
// peerRowsAndTexts.
void tst_PositionControl::viewButtons()
{
    QObject *tvAcc = ctrl("tvAcc");
    QObject *tvPos = ctrl("tvPos");
    QMetaObject::invokeMethod(ctrl("cbPage"), "setValStr", Q_ARG(QVariant, QStringLiteral("acc")));
    QVERIFY(ctrl("rectAcc")->property("visible").toBool());
    QCOMPARE(win->qmlWin->title(), QStringLiteral("Position Control - Accounts"));
    // Demo account: every account button.
    tvAcc->setProperty("currentUserRow", 0);
    QVERIFY(ctrl("btnAccEdit")->property("visible").toBool());
    QVERIFY(ctrl("btnTradeOutAll")->property("visible").toBool());
    QVERIFY(ctrl("btnAccSize")->property("visible").toBool());
    // Live account: no size.
    tvAcc->setProperty("currentUserRow", 2);
    QVERIFY(ctrl("btnRms")->property("visible").toBool());
    QVERIFY(!ctrl("btnAccSize")->property("visible").toBool());
    // Market-data-only account: none.
    tvAcc->setProperty("currentUserRow", 3);
    for (const char *name : {"btnAccEdit", "btnTradeOutAll", "btnRms", "btnAccSize"})
        QVERIFY2(!ctrl(name)->property("visible").toBool(), name);

    QMetaObject::invokeMethod(ctrl("cbPage"), "setValStr", Q_ARG(QVariant, QStringLiteral("pos")));
    QCOMPARE(win->qmlWin->title(), QStringLiteral("Position Control - Positions"));
    tvPos->setProperty("currentUserRow", 0);
    QVERIFY(ctrl("btnTradeOut")->property("visible").toBool());
    // Selecting a position sets the lots to its full size of 300, which is also the upper limit
    // for "Close".
    QCOMPARE(ctrl("spLots")->property("value").toInt(), 300);
    QCOMPARE(ctrl("cptRealLots")->property("text").toString(), QStringLiteral("300"));
    // "Close" with lots out of range: no call, lots back to the full size.
    ctrl("spLots")->setProperty("value", 301);
    QMetaObject::invokeMethod(win->qmlWin, "closePos");
    QVERIFY(hub->trading->actions.isEmpty());
    QCOMPARE(ctrl("spLots")->property("value").toInt(), 300);
    ctrl("spLots")->setProperty("value", 0);
    QMetaObject::invokeMethod(win->qmlWin, "closePos");
    QVERIFY(hub->trading->actions.isEmpty());
    // A flat position: no "Trade Out".
    hub->trading->positions[hub->trading->positionIndex(1001, 41)].size = 0;
    emit hub->trading->updateAccPos(1001, 41, TnTrading::Changed);
    QVERIFY(!ctrl("btnTradeOut")->property("visible").toBool());
    QVERIFY(!ctrl("itemClosePos")->property("visible").toBool());
    // Called past the hidden button, the function has to refuse a flat position by itself.
    QMetaObject::invokeMethod(win->qmlWin, "tradeOutPos");
    QVERIFY(hub->trading->actions.isEmpty());

    // Orders: cancel and move rows for the limit order.
    QMetaObject::invokeMethod(ctrl("cbPage"), "setValStr", Q_ARG(QVariant, QStringLiteral("order")));
    // Choosing the limit order also fills the price list, which is why 1000 prices are there
    // without a call from the test.
    ctrl("tvOrder")->setProperty("currentUserRow", 0);
    QVERIFY(ctrl("btnCancelOrder")->property("visible").toBool());
    QVERIFY(ctrl("itemMoveOrder")->property("visible").toBool());
    QCOMPARE(win->priceList.rowCount(), 1000);
    QVERIFY(!ctrl("btnPosFlat")->property("visible").toBool());
}

void tst_PositionControl::viewCellColours()
{
    TnTrading *t = hub->trading;
    // References into the engine's list, so the assignments change the records themselves. The
    // signal afterwards makes the window fetch them.
    TradePosItem &p = t->positions[t->positionIndex(1001, 41)];
    p.openPL = -12.5;
    p.tradeBalance = 30;
    p.feeBroker = 2;
    emit t->updateAccPos(1001, 41, TnTrading::Changed);
    TradePosItem &q = t->positions[t->positionIndex(1002, 18301802)];
    q.size = -4;
    // The side's text is stored in the record next to the size, so turning the position round by
    // hand means setting both.
    q.sideText = QStringLiteral("SELL");
    q.feeBroker = 0;
    emit t->updateAccPos(1002, 18301802, TnTrading::Changed);
    QObject *tv = ctrl("tvPos");
    // A table view creates and updates its delegates lazily. The forced layout and one round of
    // events make sure that the cells exist with the new values before they are searched.
    QMetaObject::invokeMethod(tv, "forceLayout");
    QCoreApplication::processEvents();

    struct Case
    {
        int row;
        int column;
        QColor colour;
    };
    const QColor lime(QStringLiteral("#00FF00")), silver(QStringLiteral("#C0C0C0"));
    const QColor red(Qt::red), text(QStringLiteral("#FF8040"));
    // The cases pair with the values above: -12.5 is red and 30 is lime, a fee of 2 is red while a
    // fee of 0 is silver, and BUY is lime where SELL is red. Symbol, size and account stay in the
    // text colour.
    const Case cases[] = {{0, T::PosSymRole, text},     {0, T::PosSideRole, lime},
                          {1, T::PosSideRole, red},     {0, T::PosSizeRole, text},
                          {0, T::PosOpenPLRole, red},   {0, T::PosClosePLRole, lime},
                          {0, T::PosFeeRole, red},      {1, T::PosFeeRole, silver},
                          {0, T::PosAccRole, text}};
    for (const Case &c : cases) {
        QQuickItem *found = nullptr;
        // A breadth-first walk over the visual children. A cell is found by its txtData item,
        // whose parent, the delegate, knows the row and the column; on failure the message names
        // the two.
        QList<QQuickItem *> todo{qobject_cast<QQuickItem *>(tv)};
        while (!todo.isEmpty() && !found) {
            QQuickItem *item = todo.takeFirst();
            todo += item->childItems();
            QQuickItem *delegate = item->parentItem();
            if (item->objectName() == QLatin1String("txtData") && delegate
                && delegate->property("row").toInt() == c.row
                && delegate->property("column").toInt() == c.column)
                found = item;
        }
        QVERIFY2(found, qPrintable(QStringLiteral("%1,%2").arg(c.row).arg(c.column)));
        QCOMPARE(found->property("color").value<QColor>(), c.colour);
    }
}

void tst_PositionControl::layoutKeepsFilterAndPage()
{
    win->onSelectAccount(1001);
    QMetaObject::invokeMethod(ctrl("cbPage"), "setValStr", Q_ARG(QVariant, QStringLiteral("order")));
    win->setShowPositionFlat(false);
    win->colPos.setSize(QStringLiteral("Symbol"), 150);
    TnLayoutData rec = hub->getWinLayoutData(win);
    QCOMPARE(rec.objName, QStringLiteral("PositionControl"));
    // The exact text matters, because saved layouts are read back by these keys.
    QCOMPARE(rec.prop, QStringLiteral("{\"idAcc\":1001,\"page\":\"order\",\"showFlatPos\":false}"));
    QVERIFY(rec.obj1.isEmpty());
    QVERIFY(!rec.obj3.isEmpty());

    TnBaseWin *page = nullptr;
    hub->runComponent(QStringLiteral("PositionControl"), &page, true);
    auto *restored = qobject_cast<PositionControl *>(page);
    QVERIFY(restored);
    // The layout is handed over before the wait for the window, so the checks below see a document
    // that was opened with it. The filter applies as well: with account 1001 one position is left
    // of the two.
    restored->setLayoutData(rec, 0);
    QTRY_VERIFY(restored->qmlWin);
    QTRY_COMPARE(restored->state.page, QStringLiteral("order"));
    QCOMPARE(restored->state.idAcc, 1001);
    QCOMPARE(restored->state.showFlatPos, false);
    QCOMPARE(restored->colPos.getSize(QStringLiteral("Symbol")), 150);
    QCOMPARE(restored->findCtrl(QStringLiteral("cbAccount"))->property("currentId").toInt(), 1001);
    QVERIFY(restored->findCtrl(QStringLiteral("rectOrder"))->property("visible").toBool());
    QVERIFY(!restored->findCtrl(QStringLiteral("btnPosFlat"))->property("isChecked").toBool());
    QCOMPARE(restored->dataPos.rowCount(), 1);
    QCOMPARE(restored->qmlWin->title(), QStringLiteral("Position Control - Orders"));

    // A saved account the hub no longer has: all accounts.
    rec.prop = QStringLiteral("{\"idAcc\":4711,\"page\":\"pos\",\"showFlatPos\":true}");
    hub->runComponent(QStringLiteral("PositionControl"), &page, true);
    auto *third = qobject_cast<PositionControl *>(page);
    third->setLayoutData(rec, 0);
    QTRY_VERIFY(third->qmlWin);
    QTRY_COMPARE(third->dataPos.rowCount(), 2);
    QCOMPARE(third->state.idAcc, 0);
}

void tst_PositionControl::settingsChangeFontAndColours()
{
    // Setting the values does not touch the view; it takes them over when the dialog's result
    // arrives with ApplyRes.
    win->prop.setInt(QStringLiteral("FontSize"), 22);
    win->prop.setColor(QStringLiteral("TextColor"), QColor(QStringLiteral("#123456")));
    win->prop.setBool(QStringLiteral("ViewOk"), false);
    win->propDialogRes(QStringLiteral("module_settings"), TnBaseProp::ApplyRes);
    QCOMPARE(win->qmlWin->property("lFontSize").toInt(), 22);
    QCOMPARE(win->qmlWin->property("lTextColor").value<QColor>(), QColor(QStringLiteral("#123456")));
    QCOMPARE(win->qmlWin->property("tradingViewOk").toBool(), false);
    QVERIFY(win->setupMenu.indexOfAction(QStringLiteral("module_settings")) >= 0);
    QCOMPARE(win->setupMenu.indexOfAction(QStringLiteral("symbol_lookup")), -1);
    // An unknown table name and a column outside the table both give the width 0. The positions
    // have the columns 0 to 6, so 9 is outside, while 2 is "Size".
    QCOMPARE(win->getColSize(0, QStringLiteral("tvOther")), 0);
    QCOMPARE(win->getColSize(2, QStringLiteral("tvPos")), win->colPos.getSize(QStringLiteral("Size")));
    QCOMPARE(win->getColSize(9, QStringLiteral("tvPos")), 0);
}

// The class with Q_OBJECT is declared in a .cpp file, so the moc output has to be included after
// it. Without that include the program would not link.
QTEST_MAIN(tst_PositionControl)
#include "tst_positioncontrol.moc"
