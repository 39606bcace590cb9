// Order entry from the chart window: the controller on a recording test view, the real hub
// logged on to the loopback backend, the stream peer's prints and book, and the paper
// gateway, whose received messages are what the tests read.
#include "backendaccounts.h"
#include "backendchart.h"
#include "chart/data/chartdataitem.h"
#include "chart/plot/dateaxis.h"
#include "chart/overlays/linelist.h"
#include "chart/plot/priceaxis.h"
#include "qcustomplot/qcaxisrect.h"
#include "module/chart/chart.h"
#include "streampeer.h"
#include "market/symbolinfoitem.h"
#include "testtrading.h"
#include "hub/tndata.h"
#include "tnmessage.h"
#include "settings/tnpropsaver.h"
#include "app/tnqmltype.h"
#include "settings/tnsettings.h"
#include "stream/tradestream.h"
#include "qmlerrorguard.h"

#include <QAbstractItemModelTester>
#include <QFontMetrics>
#include <QHoverEvent>
#include <QMouseEvent>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQuickWindow>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>
#include <QTimeZone>

#include <ctime>

#include <cmath>
#include <memory>

namespace {

// Account and Contract have the same number but are different kinds of id. Future is the
// instrument and Contract what is subscribed and traded; for Stock one number serves as both.
constexpr int Account = 1001;
constexpr int Future = 100;     // ES, tick 0.25
constexpr int Contract = 1001;  // its first contract
constexpr int Stock = 10000;    // its own contract

// A stream line for one print of now. The static counter gives each print its own trade id across
// all the tests of the run. The price is written with two decimals, enough for the quarter ticks
// used here.
QString printLine(int id, double price, qint64 size)
{
    static qint64 tradeId = 7000000;
    return StreamPeer::tradeLine({QString::number(id), QString::number(price, 'f', 2),
                                  StreamPeer::timeText(QDateTime::currentDateTimeUtc()),
                                  QString::number(size), QString::number(++tradeId),
                                  QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("1"),
                                  QStringLiteral("-1"), QString(), QString(), QStringLiteral("-1"),
                                  QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"),
                                  QStringLiteral("-1")});
}

// A trading engine's mode answered by the chart's own slots when the trading-mode part is
// built; else the test binds the lists itself.
bool chartKeepsTradingLists()
{
    // Asks the meta-object, which finds slots by their normalized signature and returns -1 when
    // there is none, so the test compiles and runs either way. The end-to-end tests use it to skip
    // their last checks.
    return Chart::staticMetaObject.indexOfMethod("setTrading(bool)") >= 0;
}

} // namespace

// QObject has to stay the first base, as moc requires. TestTrading brings the peers, the hub and
// the helpers; init starts them for each test, openTrading adds the chart and the gateway, and the
// test then calls the chart's slots and reads what the gateway received.
class tst_ChartOrders : public QObject, public TestTrading
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void mouseTable_data();
    void mouseTable();
    void triggerOrderTakesThreeClicks_data();
    void triggerOrderTakesThreeClicks();
    void existingOrderLabels_data();
    void existingOrderLabels();
    void lettersBesideTheirLabels_data();
    void lettersBesideTheirLabels();
    void rightClickOnALabelCancels_data();
    void rightClickOnALabelCancels();
    void rightClickOnThePlotOpensAMenu_data();
    void rightClickOnThePlotOpensAMenu();
    void marketOrderIsDay_data();
    void marketOrderIsDay();
    void bestBidAndAsk();
    void panelActions();
    void tradeOutByTime_data();
    void tradeOutByTime();
    void tradeOutByTimeIsPaced();
    void tradeOutByTimeFromTheDialog_data();
    void tradeOutByTimeFromTheDialog();
    void orderCancelAlwaysAsks();
    void moveToTrade();
    void positionsListRow_data();
    void positionsListRow();
    void bracketsPerInstrumentAndAccount();
    void addBrackets();
    void previewFromTheMarketButtons();
    void breakevenMovesTheStop();
    void paperTriggerAndTimedTradeOut();
    void endToEndMarketOrder();
    void endToEndTwoClickLimit();

private:
    // Applied, trading on the demo account and ES's first contract, the last price 100.00
    // with the feed online, the price axis 95..105, confirmations as given.
    Chart *openTrading(GatewayPeer &gw, bool confirm = false, int instrument = Future,
                       int contract = Contract);
    // Moves the engine's last order an hour back. A test that sends a second order calls it in
    // between, or the pacing between orders could refuse the second one. It uses the real time, so
    // tests that fix the clock set the field themselves.
    void unpace() { hub->trading->lastOrderTime = QDateTime::currentDateTimeUtc().addSecs(-3600); }
    int pixel(Chart *win, double price) const
    {
        return qRound(win->rightAxis->coordToPixel(price));
    }
    // A point 20 pixels from the right edge of the plot item, at the height of the price. A plot
    // no wider than 40 pixels gets x = 10, so that the point stays inside it.
    QPoint axisPoint(Chart *win, double price) const
    {
        return QPoint(win->plotItem->width() > 40 ? int(win->plotItem->width()) - 20 : 10,
                      pixel(win, price));
    }
    void click(Chart *win, double price) { win->slot_MousePlotClick(CeRightAxis, axisPoint(win, price)); }
    void clickAt(Chart *win, const QPoint &p) { win->slot_MousePlotClick(CeRightAxis, p); }
    void hover(Chart *win, double price);
    void rightUp(Chart *win, ChartElementType el, const QPoint &p);
    // The orders the price axis labels, painted once so that it wrote their rectangles.
    QList<ChartOrder> *paintOrders(Chart *win);
    QQuickWindow *lastDialog(Chart *win, const char *name) const;
    // The test view keeps its calls as texts such as "bracketDialogShow:1", arguments included;
    // the whole text has to match to be counted.
    int callCount(Chart *win, const QString &name) const
    {
        return win->qmlWin->property("calls").toStringList().count(name);
    }
    bool sendPrint(double price);
    bool sendBook(const QList<QPair<double, qint64>> &bids, const QList<QPair<double, qint64>> &asks);
    void deliverTrigger(qint64 id, int side, int type, double price, double trigger);

    // They watch models that belong to the chart, so cleanup drops them before the chart goes.
    QList<std::shared_ptr<QAbstractItemModelTester>> testers;
    // The price axis and the plot may hold a pointer to this list, so it is a member: it is
    // emptied between tests, but the object itself stays.
    QList<ChartOrder> testOrders;
    std::unique_ptr<QTemporaryDir> logDir;
    // The contract of the running test. openTrading sets it, and the prints, the book and
    // paintOrders use it.
    int contr = Contract;
};

void tst_ChartOrders::initTestCase()
{
    QmlErrorGuard::install();
    QVERIFY(initApp("tst_chartorders"));
}

// The servers start first and get their answers installed, because the hub turns to them as soon
// as it starts and logs on. The order log goes to a directory of this test before an order can be
// sent, so a test that reads the log finds only its own lines.
void tst_ChartOrders::init()
{
    resetStore();

    QVERIFY(startBackend());
    installAccounts(*peer);
    installChart(*peer);
    backendChart(*peer)->generateDays = false;
    installEmptyToday();
    QVERIFY(startStream());

    QVERIFY(startHub(true));
    registerWin<Chart>(QStringLiteral("TestChartOrders"));
    logDir = std::make_unique<QTemporaryDir>();
    QVERIFY(logDir->isValid());
    hub->trading->orderLogPath = logDir->filePath(QStringLiteral("order_log.txt"));
    QVERIFY(logOn(Account));
}

// Goes from the watchers to what they watch. The log directory is removed last, after the engine
// that writes into it has stopped.
void tst_ChartOrders::cleanup()
{
    testers.clear();
    testOrders.clear();
    stopAll();
    logDir.reset();
}

// The spy is set up before the line is sent, and wait() then runs the event loop in which the hub
// receives it. False means that the line could not be sent or no trade came within 5 s.
bool tst_ChartOrders::sendPrint(double price)
{
    QSignalSpy spy(hub.get(), &TnData::sig_NewTradeData);
    return stream->sendLines({printLine(contr, price, 1)}) && spy.wait(5000);
}

// Each pair is a price and a size. It returns only after the hub has announced the book, so a test
// may use the best prices at once.
bool tst_ChartOrders::sendBook(const QList<QPair<double, qint64>> &bids,
                               const QList<QPair<double, qint64>> &asks)
{
    QSignalSpy spy(hub.get(), &TnData::sig_NewDoM);
    return stream->sendLines({StreamPeer::domLine(contr, QDateTime::currentDateTimeUtc(), bids, asks)})
            && spy.wait(5000);
}

// Brings a chart to the state in which it can send orders and returns null when a step fails, so
// the caller checks the result before it goes on. The gateway connects in here: orders and
// positions to be reported at the start must be seeded before the call.
Chart *tst_ChartOrders::openTrading(GatewayPeer &gw, bool confirm, int instrument, int contract)
{
    // Set first, because the wait for the subscription and sendPrint below already read it.
    contr = contract;
    SymbolInfoItem *item = details(instrument);
    if (!item)
        return nullptr;
    TnBaseWin *page = nullptr;
    hub->runComponent(QStringLiteral("TestChartOrders"), &page, false);
    auto *win = qobject_cast<Chart *>(page);
    if (!win || !QTest::qWaitFor([win] { return win->qmlWin != nullptr && win->hasPlot(); }, 5000))
        return nullptr;
    // An answer that arrived later could overwrite the fields set by hand below.
    if (!QTest::qWaitFor([win] { return win->pendingRequests.isEmpty(); }, 5000))
        return nullptr;
    // The testers check the rules of the item model on each change the test causes, and report a
    // breach as a failure of the running test.
    for (QAbstractItemModel *m : {static_cast<QAbstractItemModel *>(&win->doc.orders),
                                  static_cast<QAbstractItemModel *>(&win->doc.deals),
                                  static_cast<QAbstractItemModel *>(&win->contextMenu)})
        testers.append(std::make_shared<QAbstractItemModelTester>(
                m, QAbstractItemModelTester::FailureReportingMode::QtTest));
    // From here on prices move only when a test sends them, so 100 stays the market price that the
    // expected order types are worked out from.
    stream->stopFeed();
    hub->updateTimer.stop();

    // The state the trading mode leaves: instrument, contract, account, trading on.
    win->symbol = item;
    win->doc.instrument = item;
    // For the future these are 100 and 1001: trading settings such as the brackets are stored by
    // the instrument, while orders and prints carry the contract.
    win->doc.idBaseSymbol = instrument;
    win->doc.idSymbol = contract;
    win->doc.priceStep = item->md;
    win->doc.chartType = TnQmlType::TimeFrame;
    win->doc.timeFrame = 60;
    win->doc.idAcc = Account;
    win->account = *hub->getAccount(Account);
    win->doc.trading = true;
    win->applied = true;
    win->live = true;
    win->doc.loading = 0;
    // The settings are created first and the three confirmations set after it, so that the values
    // given by the test are the ones that stand.
    win->p_TradingSettings.createChartTradingSettings();
    win->p_TradingSettings.setBool(QStringLiteral("ConfirmSend"), confirm);
    win->p_TradingSettings.setBool(QStringLiteral("ConfirmCancel"), confirm);
    win->p_TradingSettings.setBool(QStringLiteral("ConfirmMove"), confirm);

    // The print below reaches the hub only if the contract is subscribed, so the stream peer has
    // to have seen the subscription before anything is sent. The conditions run in this order and
    // the first that fails ends the call.
    hub->RezEdoruStream(contract, win->objName, false, item, true);
    if (!QTest::qWaitFor([this] { return stream->tradeSubscriptions().contains(contr); }, 5000)
        || !connectGateway(gw, {Account}) || !sendPrint(100))
        return nullptr;
    // The trade is also handed to the chart directly, so that it has a bar and a price of its own
    // without waiting for the hub to pass the print on.
    TradeInfo t;
    t.id = contract;
    t.price = 100;
    t.volume = 1;
    t.time = QDateTime::currentDateTimeUtc();
    t.tickSide = t.aggressorSide = 1;
    win->slot_NewTrade(t);
    win->doc.lastPrice = 100;
    win->doc.refPrice = 100;
    // The margins, then the ranges, then a replot: the helpers turn prices into pixels through the
    // right axis, and a click made before its geometry has settled would land on another price.
    win->updateAxisMargins();
    win->rightAxis->setRange(QCPRange(95, 105));
    win->timeAxis->setRange(QCPRange(-5, 5));
    win->plotItem->replot();
    unpace();
    return win;
}

// Calls the chart's handler directly, without moving a pointer. The price goes through a whole
// pixel and back, and the chart rounds it to the tick.
void tst_ChartOrders::hover(Chart *win, double price)
{
    const QPoint p = axisPoint(win, price);
    QHoverEvent e(QEvent::HoverMove, QPointF(p), QPointF(p), QPointF(p));
    win->on_plotHoverMoveEvent(&e, p, CeRightAxis);
}

// The global position is the local one plus (300, 200), so a test can tell which of the two a menu
// was opened at: a release at (0, 0) has to open it at 300,200.
void tst_ChartOrders::rightUp(Chart *win, ChartElementType el, const QPoint &p)
{
    QMouseEvent e(QEvent::MouseButtonRelease, QPointF(p), QPointF(p) + QPointF(300, 200),
                  Qt::RightButton, Qt::NoButton, Qt::NoModifier);
    win->slot_MousePlotRightUp(el, &e);
}

QList<ChartOrder> *tst_ChartOrders::paintOrders(Chart *win)
{
    // A list that is already this test's own counts as not bound and is built anew, so a second
    // call shows orders that have changed since the first.
    QList<ChartOrder> *bound = win->axisOrders();
    if (!bound || bound == &testOrders) {
        // Without the trading-mode lists the test keeps them, as that part does.
        testOrders.clear();
        win->doc.orders.clear();
        // Left out are other accounts and contracts, and the types 1 (market) and 7 (timed
        // trade-out), which have no price to label. doc.orders gets the same orders in the same
        // sequence, so its row numbers match the labels.
        for (const TradeOrderItem &o : std::as_const(hub->trading->orders)) {
            if (o.accId != Account || o.symId != contr || o.type == 1 || o.type == 7)
                continue;
            ChartOrder c;
            c.order = o;
            testOrders.append(c);
            win->doc.orders.addRow(o);
        }
        // Both get the address of the same list, so a rectangle written while painting is seen
        // through either pointer.
        win->rightAxis->orders = &testOrders;
        win->plot->orders = &testOrders;
    }
    // toImage paints at once, while a replot alone may leave the painting for later. The label
    // rectangles are filled in only by painting.
    win->plotItem->replot();
    win->plotItem->toImage();
    return win->axisOrders();
}

// Hidden windows are passed over, so an answered dialog no longer counts, and null means that none
// is open. Tests wait on it both for a dialog to appear and for it to go.
QQuickWindow *tst_ChartOrders::lastDialog(Chart *win, const char *name) const
{
    QQuickWindow *found = nullptr;
    for (QQuickWindow *w : win->qmlWin->findChildren<QQuickWindow *>(QLatin1String(name))) {
        if (w->isVisible())
            found = w;
    }
    return found;
}

// Hands the engine an order message with a trigger price as if the gateway had sent it; the paper
// gateway itself does not know the order. The price is added after parsing, since orderMessage
// takes none. A part that does not parse is skipped, and the caller's wait for the order then
// fails.
void tst_ChartOrders::deliverTrigger(qint64 id, int side, int type, double price, double trigger)
{
    const QByteArray bytes = GatewayPeer::orderMessage(Account, id, Contract, side, type, 1, price);
    for (const QString &part : TnMessage::splitFrameText(QString::fromUtf8(bytes))) {
        TnMessage m;
        QString error;
        if (!m.parse(part, error))
            continue;
        m.addDouble(TnMessage::odfAlertPrice, trigger);
        hub->trading->MessageProc(&m, 1);
    }
}

// ---- Mouse on the price axis ----

void tst_ChartOrders::mouseTable_data()
{
    // Steps: "c<price>" click, "h<price>" hover, "l" pointer leaves, "r" right click on
    // the price axis. Pending: type and price after the steps (0: none). Sent: the new
    // order at the gateway (0: nothing).
    QTest::addColumn<int>("lots");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<int>("pendingType");
    QTest::addColumn<double>("pendingPrice");
    QTest::addColumn<int>("sentType");
    QTest::addColumn<double>("sentPrice");
    QTest::newRow("a click below the market: pending buy LIMIT")
            << 1 << QStringList{"c99.50"} << 3 << 99.5 << 0 << 0.0;
    QTest::newRow("hover above the market: STOP")
            << 1 << QStringList{"c99.50", "h100.25"} << 2 << 100.25 << 0 << 0.0;
    // 99.31 is 397.24 ticks of 0.25, so the nearest is 397, which is 99.25.
    QTest::newRow("hover rounds to the tick")
            << 1 << QStringList{"c99.50", "h99.31"} << 3 << 99.25 << 0 << 0.0;
    QTest::newRow("the second click sends a STOP at the mouse price")
            << 1 << QStringList{"c99.50", "h100.25", "c100.25"} << 0 << 0.0 << 2 << 100.25;
    QTest::newRow("the second click without a move: LIMIT at the first price")
            << 1 << QStringList{"c99.50", "c99.50"} << 0 << 0.0 << 3 << 99.5;
    QTest::newRow("the pointer leaves between the clicks: dropped")
            << 1 << QStringList{"c99.50", "h100.25", "l"} << 0 << 0.0 << 0 << 0.0;
    QTest::newRow("a right click while placing: abandoned")
            << 1 << QStringList{"c99.50", "r"} << 0 << 0.0 << 0 << 0.0;
    // With no lots the click must not even mark the chart for repainting, which the test checks
    // through orderMarkRepaints.
    QTest::newRow("no size: nothing pending") << 0 << QStringList{"c99.50"} << 0 << 0.0 << 0 << 0.0;
}

// Plays the steps of the row, then checks the order being placed and, after that, what reached the
// gateway.
void tst_ChartOrders::mouseTable()
{
    QFETCH(int, lots);
    QFETCH(QStringList, steps);
    QFETCH(int, pendingType);
    QFETCH(double, pendingPrice);
    QFETCH(int, sentType);
    QFETCH(double, sentPrice);
    GatewayPeer gw;
    Chart *win = openTrading(gw);
    QVERIFY(win);
    win->setCtrlValue(QStringLiteral("spLots"), lots);
    const int repaints = win->orderMarkRepaints;
    for (const QString &step : std::as_const(steps)) {
        // "l" and "r" have no number, so their price is 0 and is not used.
        const double price = step.mid(1).toDouble();
        switch (step.at(0).toLatin1()) {
        case 'c':
            click(win, price);
            break;
        case 'h':
            hover(win, price);
            break;
        case 'l':
            win->on_plotHoverLeaveEvent();
            break;
        case 'r':
            rightUp(win, CeRightAxis, axisPoint(win, 102));
            break;
        }
    }
    // A reference into the document, not a copy. Id 0 means that nothing is being placed, -1 a new
    // order, and a positive id an existing order being moved.
    const TradeOrderItem &p = win->doc.pendingOrder.order;
    if (pendingType == 0) {
        // Once an order is sent or dropped, the axis and the plot must no longer point to it
        // either, or it would still be drawn.
        QCOMPARE(p.id, 0);
        QVERIFY(!win->rightAxis->orderInEdit && !win->plot->orderInEdit);
    } else {
        QCOMPARE(p.id, -1);
        QCOMPARE(p.type, pendingType);
        QCOMPARE(p.side, 1);
        QCOMPARE(p.price, pendingPrice);
        QCOMPARE(win->rightAxis->orderInEdit, &win->doc.pendingOrder);
        QCOMPARE(win->plot->orderInEdit, &win->doc.pendingOrder);
    }
    if (lots == 0)
        QCOMPARE(win->orderMarkRepaints, repaints);
    else
        QVERIFY(win->orderMarkRepaints > repaints);
    // The exchange with the gateway has to come to rest first; without that, an empty list could
    // just mean that the order is still on its way.
    QVERIFY(settle(gw, Account));
    const QList<Sent> sent = actions(gw);
    if (sentType == 0) {
        QVERIFY(sent.isEmpty());
        return;
    }
    QCOMPARE(sent.size(), 1);
    QCOMPARE(sent.first().type, int(TnMessage::odaNewOrder));
    QCOMPARE(sent.first().integer(TnMessage::odfOType), sentType);
    QCOMPARE(sent.first().integer(TnMessage::odfODirect), 1);
    QCOMPARE(sent.first().integer(TnMessage::odfSize), 1);
    QCOMPARE(sent.first().integer(TnMessage::odfExpType), 1);
    QCOMPARE(sent.first().number(TnMessage::odfPrice), sentPrice);
}

void tst_ChartOrders::triggerOrderTakesThreeClicks_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<double>("price");
    QTest::addColumn<double>("trigger");
    QTest::addColumn<int>("type");
    // A sell at 101.00 (above the market: its order is a limit), triggered at 100.50.
    QTest::newRow("sell trigger, limit order") << -2 << 101.0 << 100.5 << 6;
    // A sell at 99.00 (below the market: a stop), triggered at 99.50.
    QTest::newRow("sell trigger, stop order") << -2 << 99.0 << 99.5 << 5;
    // The order at 99.00 lies below the market of 100, so for a buy it is a limit. The trigger at
    // 99.50 lies between the two.
    QTest::newRow("buy trigger, limit order") << 2 << 99.0 << 99.5 << 6;
}

// With autoOrderMode at 2 or -2 one order needs two prices: the first click fixes the order price,
// the second starts the trigger there, the third sends both.
void tst_ChartOrders::triggerOrderTakesThreeClicks()
{
    QFETCH(int, mode);
    QFETCH(double, price);
    QFETCH(double, trigger);
    QFETCH(int, type);
    GatewayPeer gw;
    Chart *win = openTrading(gw);
    QVERIFY(win);
    win->qmlWin->setProperty("autoOrderMode", mode);
    // A duration other than the day order, so that the sent message shows that the box's choice
    // goes with it.
    win->setCtrlVal(QStringLiteral("cbTIF"), 2);
    const TradeOrderItem &p = win->doc.pendingOrder.order;
    // First click: the order price follows the pointer.
    click(win, price);
    QCOMPARE(p.id, -1);
    QCOMPARE(p.type, type);
    QCOMPARE(p.price, price);
    QVERIFY(std::isnan(p.alertPrice));
    QVERIFY(!win->rightAxis->movingTrigger);
    // Second click: the order price stays, the trigger starts there and follows.
    click(win, price);
    QCOMPARE(p.price, price);
    QCOMPARE(p.alertPrice, price);
    QVERIFY(win->rightAxis->movingTrigger && win->plot->movingTrigger);
    hover(win, trigger);
    QCOMPARE(p.price, price);
    QCOMPARE(p.alertPrice, trigger);
    // The type may follow the pointer between the two trigger types while it moves; which one it
    // has to be is checked on the sent message.
    QVERIFY(p.type == 5 || p.type == 6);
    // Two clicks and a hover must have sent nothing so far.
    QVERIFY(settle(gw, Account));
    QVERIFY(actions(gw).isEmpty());
    // Third click sends.
    click(win, trigger);
    QCOMPARE(p.id, 0);
    QVERIFY(settle(gw, Account));
    const QList<Sent> sent = actions(gw);
    QCOMPARE(sent.size(), 1);
    QCOMPARE(sent.first().type, int(TnMessage::odaNewOrder));
    QCOMPARE(sent.first().integer(TnMessage::odfOType), type);
    QCOMPARE(sent.first().integer(TnMessage::odfODirect), mode < 0 ? -1 : 1);
    QCOMPARE(sent.first().integer(TnMessage::odfExpType), 2);
    QCOMPARE(sent.first().number(TnMessage::odfPrice), price);
    QCOMPARE(sent.first().number(TnMessage::odfAlertPrice), trigger);
}

void tst_ChartOrders::existingOrderLabels_data()
{
    QTest::addColumn<bool>("onTrigger");
    QTest::addColumn<int>("messageType");
    QTest::addColumn<double>("newPrice");
    QTest::newRow("price label: the price moves") << false << int(TnMessage::odaMove) << 100.75;
    QTest::newRow("trigger label: the trigger moves") << true << int(TnMessage::odaMoveAlert) << 99.25;
}

// The first click on a label picks its order, the hover moves the value of that label only, and
// the second click sends the change. The other price has to remain as it was.
void tst_ChartOrders::existingOrderLabels()
{
    QFETCH(bool, onTrigger);
    QFETCH(int, messageType);
    QFETCH(double, newPrice);
    GatewayPeer gw;
    Chart *win = openTrading(gw);
    QVERIFY(win);
    // A buy stop at 101.00 triggered at 99.75 (a trigger order: both labels).
    deliverTrigger(4001, 1, 5, 101.0, 99.75);
    QTRY_VERIFY(hub->trading->orderIndex(4001) >= 0);
    QList<ChartOrder> *list = paintOrders(win);
    QVERIFY(list);
    QTRY_COMPARE(list->size(), 1);
    // Painted again once the order is in the list, since the rectangles checked next come from
    // painting.
    list = paintOrders(win);
    // A copy, because a further paint may rebuild the list that the entry comes from.
    const ChartOrder entry = list->first();
    QVERIFY(entry.labelRect.isValid());
    QVERIFY(entry.triggerRect.isValid());
    // A click on a label picks the order.
    clickAt(win, onTrigger ? entry.triggerRect.center() : entry.labelRect.center());
    const TradeOrderItem &p = win->doc.pendingOrder.order;
    QCOMPARE(p.id, 4001);
    QCOMPARE(win->doc.pendingTrigger, onTrigger);
    QCOMPARE(win->rightAxis->movingTrigger, onTrigger);
    // A trigger-label pick previews its brackets around the order in edit.
    QCOMPARE(win->doc.bracketSide, onTrigger ? 1 : 0);
    hover(win, newPrice);
    QCOMPARE(onTrigger ? p.alertPrice : p.price, newPrice);
    QCOMPARE(onTrigger ? p.price : p.alertPrice, onTrigger ? 101.0 : 99.75);
    clickAt(win, axisPoint(win, newPrice));
    QCOMPARE(p.id, 0);
    QVERIFY(settle(gw, Account));
    const QList<Sent> sent = actions(gw);
    QCOMPARE(sent.size(), 1);
    QCOMPARE(sent.first().type, messageType);
    QCOMPARE(sent.first().field(TnMessage::odfIdOrder).toLongLong(), 4001);
    // Both messages carry the new value in odfPrice; for odaMoveAlert it is the new trigger price,
    // not the order's.
    QCOMPARE(sent.first().number(TnMessage::odfPrice), newPrice);
}

void tst_ChartOrders::lettersBesideTheirLabels_data()
{
    QTest::addColumn<bool>("trading");
    QTest::newRow("order's duration box while trading") << true;
    QTest::newRow("alert box without trading") << false;
}

// The letter boxes at the axis' right end leave the label's last digit in sight.
void tst_ChartOrders::lettersBesideTheirLabels()
{
    QFETCH(bool, trading);
    GatewayPeer gw;
    Chart *win = openTrading(gw);
    QVERIFY(win);
    QRect label;
    QString text;
    QRect box;
    // The same font as the axis uses, so the widths measured here are those of the drawn text.
    const QFontMetrics fm(win->rightAxis->tickLabelFont());
    const QRect view = win->plotItem->viewport();
    if (trading) {
        // Prices as wide as the scale's widest label.
        deliverTrigger(4002, 1, 5, 101.25, 99.75);
        QTRY_VERIFY(hub->trading->orderIndex(4002) >= 0);
        QList<ChartOrder> *list = paintOrders(win);
        QTRY_VERIFY(list && list->size() == 1);
        list = paintOrders(win);
        label = list->first().labelRect;
        text = list->first().priceText;
        // The room for the duration letter: the bounds of "G", two pixels wider. The alert branch
        // uses the plain bounds of "A".
        box = fm.boundingRect(QStringLiteral("G")).adjusted(0, 0, 2, 0);
    } else {
        win->doc.trading = false;
        // The chart may have no line list yet at this point; it is created for the instrument, not
        // the contract.
        if (!win->doc.lineList)
            win->initLineList(win->doc.lineList, Future);
        QVERIFY(win->doc.lineList);
        LineItem line;
        line.uuid = QUuid::createUuid();
        line.lineType = TnQmlType::LtAlert;
        line.alertSide = 1;
        line.chartType = TnQmlType::TimeFrame;
        line.tf = win->doc.timeFrame;
        line.linePos = LineTypes::LpPrice;
        line.price = 102.25;
        // The line's arrival makes the room.
        win->doc.lineList->lines.append(line);
        emit win->doc.lineList->onChanged(line, UkAdded);
        win->plotItem->replot();
        win->plotItem->toImage();
        QVERIFY(win->doc.userLineLabels.contains(line.uuid));
        // The label is found by the uuid given to the line above; painting has put it there.
        label = win->doc.userLineLabels.value(line.uuid).rect;
        text = TnData::priceToStr(win->symbol, 102.25, 0);
        box = fm.boundingRect(QStringLiteral("A"));
    }
    QVERIFY(label.isValid());
    QVERIFY(!text.isEmpty());
    // Both boxes sit at the right edge of the viewport, so only their width decides where the text
    // has to end. The test measures the end of the text, not of the label's rectangle, which may
    // lie under the box.
    box.moveRight(view.right());
    const int textEnd = label.left() + fm.horizontalAdvance(text);
    QVERIFY2(textEnd <= box.left(), qPrintable(QStringLiteral("\"%1\" ends at %2, its box starts at %3")
                                                       .arg(text).arg(textEnd).arg(box.left())));
}

void tst_ChartOrders::rightClickOnALabelCancels_data()
{
    QTest::addColumn<bool>("confirm");
    QTest::newRow("ConfirmCancel off: at once") << false;
    QTest::newRow("ConfirmCancel on: asks") << true;
}

void tst_ChartOrders::rightClickOnALabelCancels()
{
    QFETCH(bool, confirm);
    GatewayPeer gw;
    // Seeded before the gateway connects, so the engine learns of it at the start: a buy limit (3,
    // 1) of 2 lots at 98.50.
    const qint64 id = gw.seedPaperOrder(Account, Contract, 3, 1, 2, 98.5);
    Chart *win = openTrading(gw, confirm);
    QVERIFY(win);
    QTRY_VERIFY(hub->trading->orderIndex(id) >= 0);
    QList<ChartOrder> *list = paintOrders(win);
    QTRY_VERIFY(list && list->size() == 1);
    list = paintOrders(win);
    const QRect label = list->first().labelRect;
    QVERIFY(label.isValid());
    // Right click beside the label: nothing.
    rightUp(win, CeRightAxis, axisPoint(win, 103));
    rightUp(win, CeRightAxis, label.center());
    // With the confirmation on, the order stays untouched until the question is answered with yes.
    // From then on both rows expect the same message.
    if (confirm) {
        QTRY_VERIFY(lastDialog(win, "QuestionDialog"));
        QQuickWindow *q = lastDialog(win, "QuestionDialog");
        QCOMPARE(q->property("captionText").toString(), QStringLiteral("Cancel Order"));
        QVERIFY(settle(gw, Account));
        QVERIFY(actions(gw).isEmpty());
        QMetaObject::invokeMethod(q, "answer", Q_ARG(QVariant, true));
    }
    // Exactly one message also shows that the click at 103, beside the label, sent nothing.
    QTRY_COMPARE(actions(gw).size(), 1);
    QCOMPARE(actions(gw).first().type, int(TnMessage::odaCancelSingle));
    QCOMPARE(actions(gw).first().field(TnMessage::odfIdOrder).toLongLong(), id);
    // The sent cancel marks the order: a second right click finds nothing to cancel.
    rightUp(win, CeRightAxis, label.center());
    QVERIFY(settle(gw, Account));
    QCOMPARE(actions(gw).size(), 1);
}

void tst_ChartOrders::rightClickOnThePlotOpensAMenu_data()
{
    QTest::addColumn<bool>("trading");
    QTest::addColumn<bool>("drawPanel");
    QTest::addColumn<QString>("call");
    QTest::newRow("trading: the context menu") << true << false << "openContextMenu:300,200";
    QTest::newRow("not trading: the set-up menu") << false << false << "openSetupMenu:300,200";
    QTest::newRow("drawing panel shown: nothing") << true << true << "";
}

void tst_ChartOrders::rightClickOnThePlotOpensAMenu()
{
    QFETCH(bool, trading);
    QFETCH(bool, drawPanel);
    QFETCH(QString, call);
    GatewayPeer gw;
    Chart *win = openTrading(gw);
    QVERIFY(win);
    win->doc.trading = trading;
    win->plotItem->drawToolsOn = drawPanel;
    // Opening the chart has already recorded calls; they are cleared so that the comparison covers
    // this click alone.
    win->qmlWin->setProperty("calls", QStringList());
    rightUp(win, CePlot, QPoint(0, 0));
    const QStringList calls = win->qmlWin->property("calls").toStringList();
    QCOMPARE(calls, call.isEmpty() ? QStringList() : QStringList{call});
    // Only the first data row opens the context menu, so only there are its entries checked.
    if (!trading || drawPanel)
        return;
    QStringList names, actionsList;
    for (const SetupItem &it : std::as_const(win->contextMenu.items)) {
        names << it.name;
        actionsList << it.action;
    }
    // The names are what the user reads, the actions what contextMenuProc receives; the tests
    // below call it with these same action texts.
    QCOMPARE(names, (QStringList{"Buy Best Bid", "Sell Best Ask", "Trade Out", "S/L Breakeven"}));
    QCOMPARE(actionsList, (QStringList{"buy_best_bid", "sell_best_ask", "trade_out", "breakeven"}));
    QCOMPARE(win->contextMenu.items.at(0).color, QColor(0, 255, 0));
    QCOMPARE(win->contextMenu.items.at(1).color, QColor(Qt::red));
}

// ---- Trade panel, hotkeys and context menu ----

void tst_ChartOrders::marketOrderIsDay_data()
{
    QTest::addColumn<int>("bracketState");
    QTest::newRow("brackets off") << 0;
    QTest::newRow("brackets on") << 1;
}

// A market order is sent with no price and as a day order (odfExpType 1), although the duration
// box is set to 2.
void tst_ChartOrders::marketOrderIsDay()
{
    QFETCH(int, bracketState);
    GatewayPeer gw;
    Chart *win = openTrading(gw);
    QVERIFY(win);
    win->setCtrlVal(QStringLiteral("cbTIF"), 2);
    OrderParam b;
    b.state = bracketState;
    b.take_profit = 8;
    b.stop_loss = 4;
    win->orderBracket.setParam(b);
    win->marketOrder(-1, 3);
    QTRY_COMPARE(actions(gw).size(), 1);
    const Sent s = actions(gw).first();
    QCOMPARE(s.type, int(TnMessage::odaNewOrder));
    QCOMPARE(s.integer(TnMessage::odfOType), 1);
    QCOMPARE(s.integer(TnMessage::odfODirect), -1);
    QCOMPARE(s.integer(TnMessage::odfSize), 3);
    QCOMPARE(s.integer(TnMessage::odfExpType), 1);
    QVERIFY(s.field(TnMessage::odfPrice).isEmpty());
    // The bracket block goes with the order only when the brackets are on.
    QCOMPARE(s.has(TnMessage::odfTakeProfit), bracketState != 0);
    if (bracketState != 0)
        QCOMPARE(s.integer(TnMessage::odfTakeProfit), 8);
    // No size, or not applied: nothing.
    unpace();
    // Pacing has just been lifted, so an order that wrongly got through would reach the gateway
    // and make the count 2.
    win->marketOrder(1, 0);
    win->applied = false;
    win->marketOrder(1, 1);
    QVERIFY(settle(gw, Account));
    QCOMPARE(actions(gw).size(), 1);
}

void tst_ChartOrders::bestBidAndAsk()
{
    GatewayPeer gw;
    Chart *win = openTrading(gw);
    QVERIFY(win);
    win->setCtrlValue(QStringLiteral("spLots"), 4);
    win->setCtrlVal(QStringLiteral("cbTIF"), 2);
    // No book yet: nothing.
    win->contextMenuProc(QStringLiteral("buy_best_bid"), QString());
    win->contextMenuProc(QStringLiteral("sell_best_ask"), QString());
    QVERIFY(settle(gw, Account));
    QVERIFY(actions(gw).isEmpty());
    // The best price comes first on each side: 99.75 is the highest bid and 100.25 the lowest ask.
    // The levels behind them must not be chosen.
    QVERIFY(sendBook({{99.75, 3}, {99.5, 8}}, {{100.25, 5}, {100.5, 1}}));
    win->contextMenuProc(QStringLiteral("buy_best_bid"), QString());
    QTRY_COMPARE(actions(gw).size(), 1);
    unpace();
    win->contextMenuProc(QStringLiteral("sell_best_ask"), QString());
    QTRY_COMPARE(actions(gw).size(), 2);
    const QList<Sent> sent = actions(gw);
    // Both entries send a limit (type 3) with the size and the duration taken from the panel: 4
    // lots and 2.
    for (int i = 0; i < 2; ++i) {
        QCOMPARE(sent.at(i).type, int(TnMessage::odaNewOrder));
        QCOMPARE(sent.at(i).integer(TnMessage::odfOType), 3);
        QCOMPARE(sent.at(i).integer(TnMessage::odfSize), 4);
        QCOMPARE(sent.at(i).integer(TnMessage::odfExpType), 2);
    }
    QCOMPARE(sent.at(0).integer(TnMessage::odfODirect), 1);
    QCOMPARE(sent.at(0).number(TnMessage::odfPrice), 99.75);
    QCOMPARE(sent.at(1).integer(TnMessage::odfODirect), -1);
    QCOMPARE(sent.at(1).number(TnMessage::odfPrice), 100.25);
    // An unknown action does nothing.
    unpace();
    win->contextMenuProc(QStringLiteral("no_such_action"), QString());
    QVERIFY(settle(gw, Account));
    QCOMPARE(actions(gw).size(), 2);
}

void tst_ChartOrders::panelActions()
{
    GatewayPeer gw;
    gw.seedPaperPosition(Account, Contract, 2, 99);
    Chart *win = openTrading(gw);
    QVERIFY(win);
    // Cancel all and the trade-outs are spaced by a time of their own, lastMassActionTime, which
    // unpace does not touch. It is moved back a minute before each further action.
    const auto gap = [this] { hub->trading->lastMassActionTime = QDateTime::currentDateTimeUtc().addSecs(-60); };
    win->cancelAll();
    QTRY_COMPARE(actions(gw).size(), 1);
    gap();
    win->tradeOut();
    QTRY_COMPARE(actions(gw).size(), 2);
    gap();
    win->tradeOutAll();
    QTRY_COMPARE(actions(gw).size(), 3);
    gap();
    win->contextMenuProc(QStringLiteral("trade_out"), QString());
    QTRY_COMPARE(actions(gw).size(), 4);
    const QList<Sent> sent = actions(gw);
    QCOMPARE(sent.at(0).type, int(TnMessage::odaCancelAll));
    QCOMPARE(sent.at(1).type, int(TnMessage::odaTradeOut));
    QCOMPARE(sent.at(2).type, int(TnMessage::odaTradeOutAll));
    QCOMPARE(sent.at(3).type, int(TnMessage::odaTradeOut));
    QCOMPARE(sent.at(0).integer(TnMessage::odfIdInstr), Contract);
    QCOMPARE(sent.at(1).integer(TnMessage::odfIdAcc), Account);
    // Not trading: nothing.
    gap();
    // The gap has been made first, so it is the missing trading mode that stops these three calls,
    // not the spacing.
    win->doc.trading = false;
    win->cancelAll();
    win->tradeOut();
    win->tradeOutAll();
    QVERIFY(settle(gw, Account));
    QCOMPARE(actions(gw).size(), 4);
}

void tst_ChartOrders::tradeOutByTime_data()
{
    QTest::addColumn<int>("secondsAhead");
    QTest::addColumn<bool>("sent");
    // The limit is two minutes and includes its edge: 119 s is refused, 120 s goes.
    QTest::newRow("119 s ahead: too early") << 119 << false;
    QTest::newRow("120 s ahead") << 120 << true;
    QTest::newRow("121 s ahead") << 121 << true;
    QTest::newRow("an hour back") << -3600 << false;
}

void tst_ChartOrders::tradeOutByTime()
{
    QFETCH(int, secondsAhead);
    QFETCH(bool, sent);
    GatewayPeer gw;
    Chart *win = openTrading(gw);
    QVERIFY(win);
    // The instrument's clock set so that the target minute lies secondsAhead away.
    const QDateTime target(QDate(2026, 12, 16), QTime(15, 30), QTimeZone::utc());
    // A fixed clock, used only to measure how far the instrument's time is from the hub's. The
    // clock for the test itself is set from that below.
    hub->clock = [] { return QDateTime(QDate(2026, 12, 16), QTime(12, 0), QTimeZone::utc()); };
    const qint64 shift = hub->clock().msecsTo(win->symbolDateTime());
    // If the instrument's time were an hour behind (shift -3600 s), 120 s ahead would give 15:30 -
    // 2 min + 1 h = 16:28 on the hub's clock, at which the instrument's reads 15:28.
    const QDateTime now = target.addMSecs(-qint64(secondsAhead) * 1000 - shift);
    hub->clock = [now] { return now; };
    // The engine paces orders on the same clock; no order went out in the last hour.
    hub->trading->lastOrderTime = hub->trading->lastCountedOrderTime = now.addSecs(-3600);
    QCOMPARE(win->symbolDateTime().msecsTo(target), qint64(secondsAhead) * 1000);
    // The dialog hands a date (any time of day) and the "hh:mm" text.
    win->tradeoutByTime(QDateTime(target.date(), QTime(0, 0), QTimeZone::utc()),
                        QStringLiteral("15:30"));
    // Refused in the chart: a warning that stays open (autoCloseTime 0), and nothing goes to the
    // gateway.
    if (!sent) {
        QTRY_VERIFY(lastDialog(win, "InfoDialog"));
        QQuickWindow *info = lastDialog(win, "InfoDialog");
        QCOMPARE(info->property("msgText").toString(), QStringLiteral("The date is too early"));
        QCOMPARE(info->property("captionText").toString(), QStringLiteral("WARNING"));
        QCOMPARE(info->property("closeBtnText").toString(), QStringLiteral("Close"));
        QCOMPARE(info->property("autoCloseTime").toInt(), 0);
        QVERIFY(settle(gw, Account));
        QVERIFY(actions(gw).isEmpty());
        return;
    }
    QTRY_COMPARE(actions(gw).size(), 1);
    const Sent s = actions(gw).first();
    QCOMPARE(s.type, int(TnMessage::odaTradeOutByTime));
    QCOMPARE(s.integer(TnMessage::odfOType), 7);
    // The date of the one argument and the time of the other have become one moment in the
    // message.
    QCOMPARE(s.time(TnMessage::odfTIFTime), target);
    QVERIFY(!lastDialog(win, "InfoDialog"));
    // The order log names the time in force.
    QFile log(hub->trading->orderLogPath);
    // The file comes into being with the first entry, so the test waits for it before opening it.
    QTRY_VERIFY(log.exists());
    QVERIFY(log.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(log.readAll());
    QVERIFY2(text.contains(QStringLiteral("TIF=") + TnTrading::TifToStr(3)), qPrintable(text));
}

void tst_ChartOrders::tradeOutByTimeIsPaced()
{
    GatewayPeer gw;
    Chart *win = openTrading(gw);
    QVERIFY(win);
    // In the middle of a minute, so half a second back is still the same minute and a minute on is
    // surely the next.
    const QDateTime t(QDate(2026, 12, 16), QTime(12, 0, 30), QTimeZone::utc());
    hub->trading->clock = [t] { return t; };
    // Sixty counted orders in this minute already.
    hub->trading->lastOrderTime = hub->trading->lastCountedOrderTime = t.addMSecs(-500);
    // The count stands at the limit already, so this trade-out would be the sixty-first.
    hub->trading->minuteOrderCount = 60;
    QSignalSpy refused(hub->trading, &TnTrading::sig_InfoDialog);
    // A day ahead, so the order cannot be refused for being too early and the pacing alone
    // decides.
    const QDateTime later = win->symbolDateTime().addDays(1);
    win->tradeoutByTime(later, QStringLiteral("10:00"));
    QCOMPARE(refused.count(), 1);
    QCOMPARE(refused.first().at(2).toString(),
             QStringLiteral("Order send Fail. Limit is 60 orders per minute."));
    QVERIFY(settle(gw, Account));
    QVERIFY(actions(gw).isEmpty());
    // The next minute it goes.
    hub->trading->clock = [t] { return t.addSecs(60); };
    win->tradeoutByTime(later, QStringLiteral("10:00"));
    QTRY_COMPARE(actions(gw).size(), 1);
    QCOMPARE(actions(gw).first().type, int(TnMessage::odaTradeOutByTime));
}

void tst_ChartOrders::tradeOutByTimeFromTheDialog_data()
{
    QTest::addColumn<QString>("zone");
    QTest::addColumn<QString>("time");
    QTest::addColumn<bool>("confirm");
    QTest::addColumn<bool>("sent");

    QTest::newRow("UTC, 90 s ahead") << "UTC" << "10:02" << false << false;
    QTest::newRow("UTC, 150 s ahead") << "UTC" << "10:03" << false << true;
    // In a POSIX zone name the number is what is added to local time to get UTC, so the sign is
    // reversed: PST8 is UTC-8 and JST-9 is UTC+9.
    QTest::newRow("UTC-8, 90 s ahead") << "PST8" << "10:02" << false << false;
    QTest::newRow("UTC-8, 150 s ahead") << "PST8" << "10:03" << false << true;
    QTest::newRow("UTC+9, 150 s ahead") << "JST-9" << "10:03" << false << true;
    QTest::newRow("UTC+9, confirmation declined") << "JST-9" << "10:03" << true << false;
}

// The dialog as the menu entry opens it, on the instrument's clock at 10:00:30: its day
// reaches the order unshifted whatever the machine's zone.
void tst_ChartOrders::tradeOutByTimeFromTheDialog()
{
    QFETCH(QString, zone);
    QFETCH(QString, time);
    QFETCH(bool, confirm);
    QFETCH(bool, sent);
    const QByteArray oldZone = qgetenv("TZ");
    // Runs on each way out of the function, also when a QVERIFY returns early, so a failed row
    // does not leave its zone to the tests after it.
    const auto restore = qScopeGuard([oldZone] {
        qputenv("TZ", oldZone);
        tzset();
    });
    qputenv("TZ", zone.toLatin1());
    // The C library takes a changed TZ into account only after this call.
    tzset();
    GatewayPeer gw;
    Chart *win = openTrading(gw, confirm);
    QVERIFY(win);
    // The JavaScript engine keeps the zone it has read, so it has to be told too. Otherwise the
    // dialog's dates would be worked out in the old zone.
    QVERIFY(!engine->evaluate(QStringLiteral("Date.timeZoneUpdated()")).isError());
    const QDate day(2026, 12, 16);
    hub->clock = [] { return QDateTime(QDate(2026, 12, 16), QTime(12, 0), QTimeZone::utc()); };
    const qint64 shift = hub->clock().msecsTo(win->symbolDateTime());
    // The instrument's clock reads 10:00:30 on that day, so "10:02" is 90 s ahead and too early,
    // while "10:03" is 150 s ahead and goes.
    const QDateTime now = QDateTime(day, QTime(10, 0, 30), QTimeZone::utc()).addMSecs(-shift);
    hub->clock = [now] { return now; };
    QCOMPARE(win->symbolDateTime().time(), QTime(10, 0, 30));
    // No order sent within the pacing window before.
    hub->trading->clock = [now] { return now; };
    hub->trading->lastOrderTime = hub->trading->lastCountedOrderTime = now.addSecs(-3600);

    win->runDialog(QStringLiteral("TradeOutByTime"));
    QTRY_VERIFY(lastDialog(win, "TradeOutByTime"));
    QQuickWindow *dlg = lastDialog(win, "TradeOutByTime");
    QObject *timeField = dlg->findChild<QObject *>(QStringLiteral("timeTime"));
    QObject *dateField = dlg->findChild<QObject *>(QStringLiteral("deDate"));
    QVERIFY(timeField && dateField);
    QCOMPARE(timeField->property("text").toString(), QStringLiteral("00:00"));
    // Read in UTC, as the dialog's day has to be the instrument's. In a zone east or west of it a
    // date made from local midnight could fall on the day before or after.
    QCOMPARE(dateField->property("selectedDate").toDateTime().toUTC().date(), day);
    QCOMPARE(dateField->property("maxDate").toDateTime().toUTC().date(), day.addDays(3));
    timeField->setProperty("text", time);
    QMetaObject::invokeMethod(dlg, "applyClick");
    QTRY_VERIFY(!lastDialog(win, "TradeOutByTime"));
    // The question comes only after the dialog is closed. The one row with confirmation answers
    // no, so nothing may be sent, and there is no warning to look for either.
    if (confirm) {
        QTRY_VERIFY(lastDialog(win, "QuestionDialog"));
        QMetaObject::invokeMethod(lastDialog(win, "QuestionDialog"), "answer", Q_ARG(QVariant, false));
    }
    if (!sent) {
        if (!confirm) {
            QTRY_VERIFY(lastDialog(win, "InfoDialog"));
            QCOMPARE(lastDialog(win, "InfoDialog")->property("msgText").toString(),
                     QStringLiteral("The date is too early"));
        }
        QVERIFY(settle(gw, Account));
        QVERIFY(actions(gw).isEmpty());
        return;
    }
    QTRY_COMPARE(actions(gw).size(), 1);
    const Sent s = actions(gw).first();
    QCOMPARE(s.type, int(TnMessage::odaTradeOutByTime));
    // The day has arrived unshifted and the seconds are zero, in each of the zones.
    QCOMPARE(s.time(TnMessage::odfTIFTime), QDateTime(day, QTime(10, 3), QTimeZone::utc()));
}

// ---- Lists over the plot ----

void tst_ChartOrders::orderCancelAlwaysAsks()
{
    GatewayPeer gw;
    const qint64 id = gw.seedPaperOrder(Account, Contract, 3, -1, 1, 101.5);
    Chart *win = openTrading(gw);
    QVERIFY(win);
    QTRY_VERIFY(hub->trading->orderIndex(id) >= 0);
    QList<ChartOrder> *list = paintOrders(win);
    // orderCancel takes a row of doc.orders, so the test waits until both the label list and the
    // model hold the order.
    QTRY_VERIFY(list && list->size() == 1 && win->doc.orders.count() == 1);
    // Outside the rows: nothing.
    win->orderCancel(1);
    win->orderCancel(-1);
    QVERIFY(!lastDialog(win, "QuestionDialog"));
    // ConfirmCancel is off, yet the list asks.
    win->orderCancel(0);
    QTRY_VERIFY(lastDialog(win, "QuestionDialog"));
    QQuickWindow *q = lastDialog(win, "QuestionDialog");
    QCOMPARE(q->property("captionText").toString(), QStringLiteral("Cancel Order"));
    QMetaObject::invokeMethod(q, "answer", Q_ARG(QVariant, true));
    QTRY_COMPARE(actions(gw).size(), 1);
    QCOMPARE(actions(gw).first().type, int(TnMessage::odaCancelSingle));
    QCOMPARE(actions(gw).first().field(TnMessage::odfIdOrder).toLongLong(), id);
}

// Deals are listed with the newest first, whatever the order of insertion: the older one, inserted
// first, is found at row 1.
void tst_ChartOrders::moveToTrade()
{
    GatewayPeer gw;
    Chart *win = openTrading(gw);
    QVERIFY(win);
    win->doc.deals.clear();
    DealItem older;
    older.id = 1;
    older.date = QDateTime::currentDateTimeUtc().addSecs(-60);
    older.price = 98.0;
    older.chartX = 3;
    DealItem newer = older;
    newer.id = 2;
    newer.date = older.date.addSecs(30);
    newer.price = 104.0;
    // A negative chartX stands for a deal that has no bar on the chart yet, so there is nothing to
    // scroll to.
    newer.chartX = -1;
    win->doc.deals.insertDeal(older);
    win->doc.deals.insertDeal(newer);
    win->plotItem->followLastBar = true;
    const QCPRange values = win->rightAxis->range();
    const QCPRange keys = win->timeAxis->range();
    // Row 0 is the newest deal, whose bar is not placed yet: nothing moves.
    win->moveToTrade(0);
    QCOMPARE(win->rightAxis->range(), values);
    QVERIFY(win->plotItem->followLastBar);
    // Past the last row: ignored like the unplaced deal.
    win->moveToTrade(2);
    QCOMPARE(win->rightAxis->range(), values);
    // Row 1: the older deal in the centre, both ranges keep their size.
    win->moveToTrade(1);
    QVERIFY(!win->plotItem->followLastBar);
    // Only the centre moves: a width of 10 around the price 98 gives 93 to 103. Following the last
    // bar has to be off by then, or the next trade would scroll the chart back.
    QCOMPARE(win->rightAxis->range().center(), 98.0);
    QCOMPARE(win->rightAxis->range().size(), values.size());
    QCOMPARE(win->timeAxis->range().center(), 3.0);
    QCOMPARE(win->timeAxis->range().size(), keys.size());
}

void tst_ChartOrders::positionsListRow_data()
{
    QTest::addColumn<bool>("trading");
    QTest::addColumn<int>("acc");
    QTest::addColumn<int>("contract");
    QTest::addColumn<QStringList>("calls");
    QTest::addColumn<bool>("reload");
    QTest::newRow("not trading") << false << 1002 << 1002 << QStringList() << false;
    QTest::newRow("the chart's own row") << true << Account << Contract << QStringList() << false;
    QTest::newRow("another account") << true << 1002 << Contract
                                     << QStringList{"set:cbAccount:1002"} << false;
    QTest::newRow("the replay account is not chosen") << true << 1 << Contract << QStringList()
                                                      << false;
    // The contract changes while the account stays, so the contract box is set and the chart
    // applies anew. A change of the account alone sets its box but keeps the bars.
    QTest::newRow("another contract of the future")
            << true << Account << 1002 << QStringList{"set:symContract:1002"} << true;
}

void tst_ChartOrders::positionsListRow()
{
    QFETCH(bool, trading);
    QFETCH(int, acc);
    QFETCH(int, contract);
    QFETCH(QStringList, calls);
    QFETCH(bool, reload);
    GatewayPeer gw;
    Chart *win = openTrading(gw);
    QVERIFY(win);
    // The chart must have bars to begin with; only then does an empty one at the end show that it
    // was started over.
    QVERIFY(win->doc.count() > 0);
    win->doc.trading = trading;
    win->qmlWin->setProperty("calls", QStringList());
    win->setAccSym(acc, Future, contract);
    QCOMPARE(win->qmlWin->property("calls").toStringList(), calls);
    // An apply starts over from an empty chart.
    QCOMPARE(win->doc.count() == 0, reload);
}

// ---- Brackets ----

void tst_ChartOrders::bracketsPerInstrumentAndAccount()
{
    GatewayPeer gw;
    Chart *win = openTrading(gw);
    QVERIFY(win);
    win->qmlWin->setProperty("calls", QStringList());
    win->setBracketState(1);
    QCOMPARE(win->orderBracket.param.state, 1);
    QCOMPARE(callCount(win, QStringLiteral("updateBracket")), 1);
    QString saved;
    // Stored under the instrument and the account, not the contract, so the contracts of one
    // future share their brackets.
    QVERIFY(hub->propSaver->getData(saved, QStringLiteral("orderBracket"), QStringLiteral("Chart"),
                                    Future, Account, QString()));
    OrderParamSave back;
    QVERIFY(back.fromJson(saved.toUtf8()));
    QCOMPARE(back.param.state, 1);
    // Switching off is stored as well, as state 0; the entry is not removed.
    win->setBracketState(0);
    QVERIFY(hub->propSaver->getData(saved, QStringLiteral("orderBracket"), QStringLiteral("Chart"),
                                    Future, Account, QString()));
    QVERIFY(back.fromJson(saved.toUtf8()));
    QCOMPARE(back.param.state, 0);
    // The dialog's Apply of the order brackets stores them the same way.
    OrderParam p = win->orderBracket.getParam();
    p.take_profit = 12;
    win->orderBracket.setParam(p);
    win->onBracketSetup(1);
    QVERIFY(hub->propSaver->getData(saved, QStringLiteral("orderBracket"), QStringLiteral("Chart"),
                                    Future, Account, QString()));
    QVERIFY(back.fromJson(saved.toUtf8()));
    QCOMPARE(back.param.take_profit, 12);
    // Two changes of the state and one Apply: each has refreshed the summary once.
    QCOMPARE(callCount(win, QStringLiteral("updateBracket")), 3);
    // The summary opens the dialog on the order brackets.
    win->setupBrackets();
    QCOMPARE(callCount(win, QStringLiteral("bracketDialogShow:1")), 1);
    // Without an account nothing is stored.
    win->doc.idAcc = 0;
    // Without an account there is no key to store under, so neither the summary nor the dialog is
    // called and both counts stay as they were.
    win->setBracketState(1);
    win->setupBrackets();
    QCOMPARE(callCount(win, QStringLiteral("updateBracket")), 3);
    QCOMPARE(callCount(win, QStringLiteral("bracketDialogShow:1")), 1);
}

void tst_ChartOrders::addBrackets()
{
    GatewayPeer gw;
    Chart *win = openTrading(gw);
    QVERIFY(win);
    win->qmlWin->setProperty("calls", QStringList());
    // With no position there is nothing to protect: a warning that closes by itself after 3, and
    // the dialog does not open.
    win->doc.positionMarks.qty = 0;
    win->addBrackets();
    QTRY_VERIFY(lastDialog(win, "InfoDialog"));
    QQuickWindow *info = lastDialog(win, "InfoDialog");
    QCOMPARE(info->property("msgText").toString(), QStringLiteral("No open position"));
    QCOMPARE(info->property("captionText").toString(), QStringLiteral("WARNING"));
    QCOMPARE(info->property("autoCloseTime").toInt(), 3);
    QCOMPARE(callCount(win, QStringLiteral("bracketDialogShow:2")), 0);
    // With a position: the add-bracket values cleared, unit and cancel-out kept, on.
    win->doc.positionMarks.qty = 2;
    // Values from an earlier use. The prices of the new brackets have to start from zero, while
    // unit and cancel_out are habits worth keeping.
    OrderParam old;
    old.unit = 2;
    old.cancel_out = 3;
    old.take_profit = 9;
    old.stop_loss = 5;
    win->addBracket.setParam(old);
    win->addBrackets();
    QCOMPARE(callCount(win, QStringLiteral("bracketDialogShow:2")), 1);
    const OrderParam cleared = win->addBracket.getParam();
    QCOMPARE(cleared.state, 1);
    QCOMPARE(cleared.unit, 2);
    QCOMPARE(cleared.cancel_out, 3);
    QCOMPARE(cleared.take_profit, 0);
    QCOMPARE(cleared.stop_loss, 0);
    // Apply: the brackets to the gateway.
    OrderParam set = cleared;
    set.stop_loss = 6;
    win->addBracket.setParam(set);
    // Argument 2 means the brackets for an open position: they go to the gateway at once, whereas
    // argument 1 stores the brackets of new orders.
    win->onBracketSetup(2);
    QTRY_COMPARE(actions(gw).size(), 1);
    QCOMPARE(actions(gw).first().type, int(TnMessage::odaAddBrackets));
    QCOMPARE(actions(gw).first().integer(TnMessage::odfIdInstr), Contract);
}

void tst_ChartOrders::previewFromTheMarketButtons()
{
    GatewayPeer gw;
    Chart *win = openTrading(gw);
    QVERIFY(win);
    // Brackets off: hovering shows nothing.
    int repaints = win->orderMarkRepaints;
    win->setPreviewOrderParam(1, true);
    QCOMPARE(win->doc.bracketSide, 0);
    QCOMPARE(win->orderMarkRepaints, repaints);
    OrderParam b;
    b.state = 1;
    b.take_profit = 10;
    win->orderBracket.setParam(b);
    // The pointer is over the sell button: the preview is on the sell side and measured from the
    // last price, as a market order has no price of its own yet.
    win->setPreviewOrderParam(-1, true);
    QCOMPARE(win->doc.bracketSide, -1);
    QCOMPARE(win->doc.bracketFromLastPrice, 1);
    QCOMPARE(win->doc.bracket, b);
    // Exactly one repaint for showing and one for hiding; a repeated leave event must cost none.
    QCOMPARE(win->orderMarkRepaints, repaints + 1);
    win->setPreviewOrderParam(-1, false);
    QCOMPARE(win->doc.bracketSide, 0);
    QCOMPARE(win->orderMarkRepaints, repaints + 2);
    // Nothing shown: leaving repaints nothing.
    win->setPreviewOrderParam(-1, false);
    QCOMPARE(win->orderMarkRepaints, repaints + 2);
    // A new order with the brackets on previews them around its price.
    click(win, 99.0);
    // Now the order being placed has a price, so the brackets are drawn around it and not around
    // the last price. When the pointer leaves, both the order and its preview go.
    QCOMPARE(win->doc.bracketSide, 1);
    QCOMPARE(win->doc.bracketFromLastPrice, 0);
    win->on_plotHoverLeaveEvent();
    QCOMPARE(win->doc.bracketSide, 0);
    QCOMPARE(win->doc.pendingOrder.order.id, 0);
}

void tst_ChartOrders::breakevenMovesTheStop()
{
    // A stock, whose contract is the instrument, as the paper gateway reports it.
    GatewayPeer gw;
    // Long 1 from 99.00, with a sell stop of 1 at 97.00 as the order to be moved.
    gw.seedPaperPosition(Account, Stock, 1, 99.0);
    const qint64 stop = gw.seedPaperStop(Account, Stock, -1, 1, 97.0);
    Chart *win = openTrading(gw, false, Stock, Stock);
    QVERIFY(win);
    win->p_TradingSettings.setInt(QStringLiteral("BreakevenSize"), 2);
    QTRY_VERIFY(hub->trading->orderIndex(stop) >= 0);
    QTRY_VERIFY(hub->trading->positionIndex(Account, Stock) >= 0);
    // The engine needs the position's last price beyond the target.
    QVERIFY(sendPrint(100.25));
    // The hub's print signal does not yet mean that the engine has valued the position, so its
    // price is waited for separately.
    QTRY_COMPARE(hub->trading->positions.at(hub->trading->positionIndex(Account, Stock)).lastPrice,
                 100.25);
    win->contextMenuProc(QStringLiteral("breakeven"), QString());
    QTRY_COMPARE(actions(gw).size(), 1);
    QCOMPARE(actions(gw).first().type, int(TnMessage::odaMove));
    // The average price and two ticks toward profit.
    const double target = roundToTick(99.0 + 2 * win->symbol->md, win->symbol->md);
    QCOMPARE(actions(gw).first().number(TnMessage::odfPrice), target);
    double price = 0;
    int type = 0;
    // The gateway's own order is read as well, so the move is shown to have been carried out and
    // not only sent. The type stays 2, a stop.
    QTRY_VERIFY(gw.paperOrder(stop, &type, &price) && qFuzzyCompare(price, target));
    QCOMPARE(type, 2);
    // The last station: the engine's copy has followed the gateway's answer.
    QTRY_COMPARE(hub->trading->orders.at(hub->trading->orderIndex(stop)).price, target);
    // Not trading: nothing.
    win->doc.trading = false;
    win->contextMenuProc(QStringLiteral("breakeven"), QString());
    QVERIFY(settle(gw, Account));
    QCOMPARE(actions(gw).size(), 1);
}

// ---- The paper gateway's trigger orders and timed trade-outs ----

void tst_ChartOrders::paperTriggerAndTimedTradeOut()
{
    GatewayPeer gw;
    gw.seedPaperPosition(Account, Contract, 3, 99.0);
    Chart *win = openTrading(gw);
    QVERIFY(win);
    // A buy limit at 99.00 triggered when the market falls to 99.50 (placed at 100).
    win->qmlWin->setProperty("autoOrderMode", 2);
    // The first click sets the price, the second starts the trigger there, and the third, after
    // the hover to 99.50, sends.
    click(win, 99.0);
    click(win, 99.0);
    hover(win, 99.5);
    click(win, 99.5);
    QTRY_COMPARE(actions(gw).size(), 1);
    // A positive id is one the gateway has given, so the order has been accepted and reported
    // back.
    QTRY_VERIFY(std::any_of(hub->trading->orders.cbegin(), hub->trading->orders.cend(),
                            [](const TradeOrderItem &o) { return o.id > 0 && o.type == 6; }));
    // Gives the account's current order other than a timed trade-out, or an empty item with id 0
    // when there is none, so that it can be polled while the engine's list changes. It returns a
    // copy.
    const auto order = [this] {
        for (const TradeOrderItem &o : std::as_const(hub->trading->orders))
            if (o.id > 0 && o.accId == Account && o.type != 7)
                return o;
        return TradeOrderItem();
    };
    QCOMPARE(order().alertPrice, 99.5);
    // The result is the number of orders set off. At 99.75 the market has not fallen far enough;
    // at 99.50 it has, since reaching the trigger counts.
    QCOMPARE(gw.activatePaperTriggers(Contract, 99.75), 0);
    QCOMPARE(gw.activatePaperTriggers(Contract, 99.5), 1);
    // Now a working limit at 99.00, announced to the engine.
    QTRY_COMPARE(order().type, 3);
    QCOMPARE(order().price, 99.0);
    // The order is now a plain limit, so the same price does not set it off again.
    QCOMPARE(gw.activatePaperTriggers(Contract, 99.5), 0);

    // A timed trade-out runs at its time: the working order goes, the position closes.
    const QDateTime at = win->symbolDateTime().addSecs(3600);
    unpace();
    win->tradeoutByTime(at, at.toString(QStringLiteral("hh:mm")));
    QTRY_COMPARE(actions(gw).size(), 2);
    QTRY_VERIFY(std::any_of(hub->trading->orders.cbegin(), hub->trading->orders.cend(),
                            [](const TradeOrderItem &o) { return o.id > 0 && o.type == 7; }));
    // The text handed over has hours and minutes only, so the seconds are cut: a time of 10:15:42
    // is due at 10:15:00.
    const QDateTime when(at.date(), QTime(at.time().hour(), at.time().minute()), QTimeZone::utc());
    // One second early nothing runs, and exactly on time the one trade-out does.
    QCOMPARE(gw.runPaperTradeOuts(when.addSecs(-1)), 0);
    QCOMPARE(gw.runPaperTradeOuts(when), 1);
    // A closed position may either disappear from the engine's list or remain with size 0; both
    // count.
    QTRY_VERIFY(hub->trading->positionIndex(Account, Contract) < 0
                || hub->trading->positions.at(hub->trading->positionIndex(Account, Contract)).size == 0);
    QTRY_VERIFY(std::none_of(hub->trading->orders.cbegin(), hub->trading->orders.cend(),
                             [](const TradeOrderItem &o) { return o.id > 0 && o.accId == Account; }));
}

// ---- End to end ----

void tst_ChartOrders::endToEndMarketOrder()
{
    GatewayPeer gw;
    Chart *win = openTrading(gw, true);
    QVERIFY(win);
    // With the confirmations on, the order waits for the answer, and the gateway must have
    // received nothing until then.
    win->marketOrder(1, 2);
    QTRY_VERIFY(lastDialog(win, "QuestionDialog"));
    QQuickWindow *q = lastDialog(win, "QuestionDialog");
    QCOMPARE(q->property("captionText").toString(), QStringLiteral("Send Order"));
    QVERIFY(settle(gw, Account));
    QVERIFY(actions(gw).isEmpty());
    QMetaObject::invokeMethod(q, "answer", Q_ARG(QVariant, true));
    QTRY_COMPARE(actions(gw).size(), 1);
    const Sent s = actions(gw).first();
    QCOMPARE(s.type, int(TnMessage::odaNewOrder));
    QCOMPARE(s.integer(TnMessage::odfOType), 1);
    QCOMPARE(s.integer(TnMessage::odfExpType), 1);
    QCOMPARE(s.integer(TnMessage::odfSize), 2);
    // The fill: the engine's position, and the chart's trade list and position.
    QTRY_VERIFY(hub->trading->positionIndex(Account, Contract) >= 0);
    QTRY_COMPARE(hub->trading->positions.at(hub->trading->positionIndex(Account, Contract)).size, 2);
    // Up to here the engine was tested, which works in either build. The rest needs the chart's
    // own lists.
    if (!chartKeepsTradingLists())
        QSKIP("The chart's trade list and position come with its trading mode");
    QTRY_COMPARE(win->doc.deals.count(), 1);
    // The size is shown with a letter for the side: 2 bought is "2L".
    QCOMPARE(win->doc.deals.data(win->doc.deals.index(0), DealModel::SizeRole).toString(),
             QStringLiteral("2L"));
    QTRY_COMPARE(win->doc.positionMarks.qty, 2);
}

void tst_ChartOrders::endToEndTwoClickLimit()
{
    GatewayPeer gw;
    Chart *win = openTrading(gw);
    QVERIFY(win);
    win->setCtrlValue(QStringLiteral("spLots"), 3);
    // Two clicks on the same price with no hover between them: a buy limit at 98.50, below the
    // market of 100.
    click(win, 98.5);
    click(win, 98.5);
    QTRY_COMPARE(actions(gw).size(), 1);
    QCOMPARE(actions(gw).first().integer(TnMessage::odfOType), 3);
    QCOMPARE(actions(gw).first().number(TnMessage::odfPrice), 98.5);
    // The order log has the line of the sent order.
    QFile log(hub->trading->orderLogPath);
    // Waits for content and not just for the file, since the file may exist before the line is
    // written.
    QTRY_VERIFY(log.exists() && log.size() > 0);
    QVERIFY(log.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(log.readAll());
    QVERIFY2(text.contains(QStringLiteral("acc=DEMO1001")) && text.contains(QStringLiteral("3 lots"))
                     && text.contains(QStringLiteral("LIMIT")),
             qPrintable(text));
    // The order has come back from the gateway with an id of its own and the price that was
    // clicked.
    QTRY_VERIFY(std::any_of(hub->trading->orders.cbegin(), hub->trading->orders.cend(),
                            [](const TradeOrderItem &o) { return o.id > 0 && o.price == 98.5; }));
    if (!chartKeepsTradingLists())
        QSKIP("The chart's order list comes with its trading mode");
    QTRY_COMPARE(win->doc.orders.count(), 1);
    QCOMPARE(win->doc.orders.data(win->doc.orders.index(0), OrderModel::SizeRole).toString(),
             QStringLiteral("3L"));
}

QTEST_MAIN(tst_ChartOrders)
#include "tst_chartorders.moc"
