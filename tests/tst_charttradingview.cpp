// The chart window's program document with its real controller in trading mode: the real
// hub logged on to the loopback backend, the stream peer's prints and the paper gateway,
// whose received messages are what the tests read. The trade panel's buttons and the
// window's actions are used as the user uses them.
#include "backendaccounts.h"
#include "backendchart.h"
#include "module/chart/chart.h"
#include "symbolinfoitem.h"
#include "testtrading.h"

#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QtTest>

#include <memory>

namespace {

constexpr int Account = 1001;   // the demo account
constexpr int Future = 100;     // ES
// Equal to Account in number only: this is an instrument id, that one an account id.
constexpr int Contract = 1001;  // its first contract

} // namespace

// TestTrading supplies the hub, the peers and the helpers that read the sent messages. A test
// makes its own GatewayPeer, lets openTrading build a ready chart, clicks, and then compares
// actions(gw). The gateway is a local of the test, so it is gone before cleanup() stops the rest.
class tst_ChartTradingView : public QObject, public TestTrading
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void buyMarketFromThePanel();
    void repeatWithin300msOnTheDemoAccount();
    void bracketGoesWithTheOrder();
    void confirmSendAnsweredNo();
    void cancelAndTradeOuts();
    void tickSizeSteps_data();
    void tickSizeSteps();
    void hoverPreviewsTheBracket();

private:
    // The program's chart, applied, trading on the demo account and ES's first contract,
    // the trade panel loaded; confirmations as given.
    Chart *openTrading(GatewayPeer &gw, bool confirm = false);
    // Puts the last order and the last mass action an hour back, so that the hub's pacing does not
    // swallow the next click. Call it between two actions that should both go out.
    void unpace()
    {
        hub->trading->lastOrderTime = QDateTime::currentDateTimeUtc().addSecs(-3600);
        hub->trading->lastMassActionTime = QDateTime::currentDateTimeUtc().addSecs(-3600);
    }
    // Null until the panel has been loaded, which openTrading uses to wait for it.
    QQuickItem *button(Chart *win, const char *name) const;
    // A left click in the middle of a panel button, as the mouse gives it.
    bool clickButton(Chart *win, const char *name);
    // True means that the action exists and was triggered, not that it had an effect.
    bool trigger(Chart *win, const char *action);
    QQuickWindow *lastDialog(Chart *win, const char *name) const;
};

void tst_ChartTradingView::initTestCase()
{
    QVERIFY(initApp("tst_charttradingview"));
}

void tst_ChartTradingView::init()
{
    resetStore();
    clearAppData();

    // The order is fixed: the installers need the listening peer, and the backend and the stream
    // must be up before the hub starts and logs on.
    QVERIFY(startBackend());
    installAccounts(*peer);
    installChart(*peer);
    backendChart(*peer)->generateDays = false;
    installEmptyToday();
    QVERIFY(startStream());

    QVERIFY(startHub(true));
    QVERIFY(logOn(Account));
}

void tst_ChartTradingView::cleanup()
{
    stopAll();
}

Chart *tst_ChartTradingView::openTrading(GatewayPeer &gw, bool confirm)
{
    // Each failed step from here on returns null instead of failing the test itself, so callers
    // must check the result with QVERIFY before they use the window.
    SymbolInfoItem *item = details(Future);
    if (!item)
        return nullptr;
    TnBaseWin *page = nullptr;
    hub->runComponent(QStringLiteral("Chart"), &page, false);
    auto *win = qobject_cast<Chart *>(page);
    // runComponent hands back the controller, but its QML window and plot may come later, so both
    // are awaited for up to 5 s. A page of another class fails the cast and ends here as well.
    if (!win || !QTest::qWaitFor([win] { return win->qmlWin != nullptr && win->hasPlot(); }, 5000))
        return nullptr;
    QQuickWindow *view = win->qmlWin;
    // The clicks go to real positions in the window, so it needs a size that has room for the
    // panel and must be exposed before the mouse is used.
    view->resize(1200, 800);
    view->show();
    if (!QTest::qWaitForWindowExposed(view))
        return nullptr;
    // The user turns trading on: the account rows and the trade panel come.
    if (!QMetaObject::invokeMethod(view, "setTrading", Q_ARG(QVariant, true)))
        return nullptr;
    // Stops the prints and the hub's periodic updates, so that they do not overwrite the state
    // written by hand below, such as the last price of 100.
    stream->stopFeed();
    hub->updateTimer.stop();

    // The state the trading mode leaves once the account and contract are chosen.
    win->symbol = item;
    win->doc.instrument = item;
    win->doc.idBaseSymbol = Future;
    // The document holds both ids: the future as the base symbol and its contract as the traded
    // symbol. The contract is the one expected in the sent messages.
    win->doc.idSymbol = Contract;
    win->doc.continuousContr = 1;
    win->doc.priceStep = item->md;
    win->doc.chartType = TnQmlType::TimeFrame;
    win->doc.timeFrame = 60;
    win->doc.idAcc = Account;
    // Takes a copy of the hub's account and relies on the logon in init() having made it known.
    // The demo flag that the repeat test checks comes from this copy.
    win->account = *hub->getAccount(Account);
    win->doc.trading = true;
    win->applied = true;
    win->live = true;
    win->doc.loading = 0;
    // The group is built first and the three confirmations are set after it, so its defaults
    // cannot overwrite them. With false, a click sends at once; with true, a question comes first.
    win->p_TradingSettings.createChartTradingSettings();
    win->p_TradingSettings.setBool(QStringLiteral("ConfirmSend"), confirm);
    win->p_TradingSettings.setBool(QStringLiteral("ConfirmCancel"), confirm);
    win->p_TradingSettings.setBool(QStringLiteral("ConfirmMove"), confirm);
    win->doc.lastPrice = 100;
    win->doc.refPrice = 100;
    if (!connectGateway(gw, {Account}))
        return nullptr;
    if (!QTest::qWaitFor([this, win] { return button(win, "btnMktBuy") != nullptr; }, 5000))
        return nullptr;
    // Last step, so that the first click of the test is not held back by the pacing.
    unpace();
    return win;
}

QQuickItem *tst_ChartTradingView::button(Chart *win, const char *name) const
{
    // The panel is the loader's item, which stays null while it is not loaded; a missing loader
    // and a missing panel both end as a null button.
    QObject *loader = win->findCtrl(QStringLiteral("loaderTradePanel"));
    auto *panel = loader ? loader->property("item").value<QQuickItem *>() : nullptr;
    return panel ? panel->findChild<QQuickItem *>(QLatin1String(name)) : nullptr;
}

bool tst_ChartTradingView::clickButton(Chart *win, const char *name)
{
    QQuickItem *b = button(win, name);
    // A hidden button or one without width is refused, because the click would land on whatever
    // else lies at that point.
    if (!b || !b->isVisible() || b->width() <= 0)
        return false;
    // The button's centre is turned into window coordinates, which mouseClick expects. The event
    // then takes the normal path through the window, so an item lying on top would get it instead.
    const QPoint p = b->mapToScene(QPointF(b->width() / 2, b->height() / 2)).toPoint();
    QTest::mouseClick(win->qmlWin, Qt::LeftButton, Qt::NoModifier, p);
    return true;
}

bool tst_ChartTradingView::trigger(Chart *win, const char *action)
{
    QObject *a = win->findCtrl(QLatin1String(action));
    return a && QMetaObject::invokeMethod(a, "trigger");
}

QQuickWindow *tst_ChartTradingView::lastDialog(Chart *win, const char *name) const
{
    // Closed dialogs can still be children of the window, so the hidden ones are passed over. Of
    // several visible ones the last found wins; with none the result is null.
    QQuickWindow *found = nullptr;
    for (QQuickWindow *w : win->qmlWin->findChildren<QQuickWindow *>(QLatin1String(name))) {
        if (w->isVisible())
            found = w;
    }
    return found;
}

void tst_ChartTradingView::buyMarketFromThePanel()
{
    GatewayPeer gw;
    Chart *win = openTrading(gw);
    QVERIFY(win);
    win->setCtrlValue(QStringLiteral("spLots"), 3);
    QVERIFY(clickButton(win, "btnMktBuy"));
    // The message travels over a connection, so the test runs the event loop until it has arrived.
    QTRY_COMPARE(actions(gw).size(), 1);
    const Sent s = actions(gw).first();
    QCOMPARE(s.type, int(TnMessage::odaNewOrder));
    QCOMPARE(s.integer(TnMessage::odfOType), 1);
    QCOMPARE(s.integer(TnMessage::odfODirect), 1);
    QCOMPARE(s.integer(TnMessage::odfSize), 3);
    QCOMPARE(s.integer(TnMessage::odfExpType), 1);
    // A market order goes without a price, and with the bracket off the take-profit and stop-loss
    // fields are absent altogether, not sent as zero.
    QVERIFY(!s.has(TnMessage::odfPrice));
    QVERIFY(!s.has(TnMessage::odfTakeProfit));
    QVERIFY(!s.has(TnMessage::odfStopLoss));
    QVERIFY(settle(gw, Account));
    // Counted again after the traffic has settled, which shows that one click did not lead to a
    // second message.
    QCOMPARE(actions(gw).size(), 1);
}

void tst_ChartTradingView::repeatWithin300msOnTheDemoAccount()
{
    GatewayPeer gw;
    Chart *win = openTrading(gw);
    QVERIFY(win);
    // A precondition: the case is about the demo account, so the test stops if the chart got
    // another kind.
    QVERIFY(win->account.isDemo != 0);
    win->setCtrlValue(QStringLiteral("spLots"), 3);
    QVERIFY(clickButton(win, "btnMktBuy"));
    QTRY_COMPARE(actions(gw).size(), 1);
    // The same order 200 ms after the last one.
    hub->trading->lastOrderTime = hub->trading->now().addMSecs(-200);
    // The click itself succeeds; it is the order behind it that must be dropped, because 200 ms is
    // less than the 300 ms limit.
    QVERIFY(clickButton(win, "btnMktBuy"));
    // A message that must not come cannot be waited for, so the test lets the traffic settle and
    // then counts.
    QVERIFY(settle(gw, Account));
    QCOMPARE(actions(gw).size(), 1);
}

void tst_ChartTradingView::bracketGoesWithTheOrder()
{
    GatewayPeer gw;
    Chart *win = openTrading(gw);
    QVERIFY(win);
    OrderParam b;
    // The distances are filled in while the bracket is off, so the switch in the panel is the one
    // thing that changes before the order.
    b.state = 0;
    b.take_profit = 8;
    b.stop_loss = 4;
    win->orderBracket.setParam(b);
    // setParam changed the controller; this call makes the panel show it, and the "Off" checked
    // below depends on it.
    QVERIFY(QMetaObject::invokeMethod(win->qmlWin, "updateBracket"));
    // The user switches the bracket on in the panel.
    QObject *state = win->findCtrl(QStringLiteral("bntBracketState"));
    QVERIFY(state);
    QCOMPARE(state->property("text").toString(), QStringLiteral("Off"));
    // Emits the button's signal directly, without the mouse. The handler has to change the text
    // and also the controller's own parameter, from which the order is built.
    QVERIFY(QMetaObject::invokeMethod(state, "clicked"));
    QCOMPARE(state->property("text").toString(), QStringLiteral("On"));
    QCOMPARE(win->orderBracket.param.state, 1);
    win->setCtrlValue(QStringLiteral("spLots"), 3);
    QVERIFY(clickButton(win, "btnMktBuy"));
    QTRY_COMPARE(actions(gw).size(), 1);
    const Sent s = actions(gw).first();
    QCOMPARE(s.type, int(TnMessage::odaNewOrder));
    QCOMPARE(s.integer(TnMessage::odfSize), 3);
    QVERIFY(s.has(TnMessage::odfTakeProfit));
    QCOMPARE(s.integer(TnMessage::odfTakeProfit), 8);
    QCOMPARE(s.integer(TnMessage::odfStopLoss), 4);
}

void tst_ChartTradingView::confirmSendAnsweredNo()
{
    GatewayPeer gw;
    Chart *win = openTrading(gw, true);
    QVERIFY(win);
    win->setCtrlValue(QStringLiteral("spLots"), 3);
    QVERIFY(clickButton(win, "btnMktBuy"));
    // The question opens instead of the order being sent, and it may take a few turns of the event
    // loop to show.
    QTRY_VERIFY(lastDialog(win, "QuestionDialog"));
    QQuickWindow *q = lastDialog(win, "QuestionDialog");
    QCOMPARE(q->property("captionText").toString(), QStringLiteral("Send Order"));
    // "No" goes through the dialog's own answer function, so its normal closing path runs. After
    // that nothing may reach the gateway.
    QVERIFY(QMetaObject::invokeMethod(q, "answer", Q_ARG(QVariant, false)));
    QVERIFY(settle(gw, Account));
    QVERIFY(actions(gw).isEmpty());
}

void tst_ChartTradingView::cancelAndTradeOuts()
{
    GatewayPeer gw;
    // Placed before openTrading connects the gateway, so the position of 2 is there from the start
    // and the trade-outs have something to close.
    gw.seedPaperPosition(Account, Contract, 2, 99);
    Chart *win = openTrading(gw);
    QVERIFY(win);
    QVERIFY(clickButton(win, "btnCancelAll"));
    QTRY_COMPARE(actions(gw).size(), 1);
    // The previous click set the time of the last mass action, and without this reset the next one
    // could fall under the pacing.
    unpace();
    QVERIFY(clickButton(win, "btnTradeOut"));
    QTRY_COMPARE(actions(gw).size(), 2);
    unpace();
    QVERIFY(clickButton(win, "btnTradeOutAll"));
    QTRY_COMPARE(actions(gw).size(), 3);
    QVERIFY(settle(gw, Account));
    // Read once after the traffic has settled, so the checks below see the final list, in the
    // order in which the messages arrived.
    const QList<Sent> sent = actions(gw);
    QCOMPARE(sent.size(), 3);
    QCOMPARE(sent.at(0).type, int(TnMessage::odaCancelAll));
    QCOMPARE(sent.at(1).type, int(TnMessage::odaTradeOut));
    QCOMPARE(sent.at(2).type, int(TnMessage::odaTradeOutAll));
    QCOMPARE(sent.at(0).integer(TnMessage::odfIdInstr), Contract);
    QCOMPARE(sent.at(1).integer(TnMessage::odfIdAcc), Account);
}

void tst_ChartTradingView::tickSizeSteps_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    // Ten times 2000 would be 20000 and ten times 5000 would be 50000; both stop at the upper
    // limit of 10000.
    QTest::newRow("x10 at 2000") << "actIncTick10" << 2000 << 10000;
    QTest::newRow("x10 at 5000") << "actIncTick10" << 5000 << 10000;
    // 1 is the lower limit: half of it would be 0, so the control is left alone. In the next row 5
    // / 2 is cut to 2.
    QTest::newRow("/2 at 1: no write") << "actDecTick2" << 1 << 1;
    QTest::newRow("/2 at 5") << "actDecTick2" << 5 << 2;
}

void tst_ChartTradingView::tickSizeSteps()
{
    QFETCH(QString, action);
    QFETCH(int, from);
    QFETCH(int, to);
    GatewayPeer gw;
    Chart *win = openTrading(gw);
    QVERIFY(win);
    QObject *tick = win->findCtrl(QStringLiteral("tickSize"));
    QVERIFY(tick);
    // The chart applied at that tick size.
    win->setCtrlTickSize(from, QStringLiteral("tickSize"));
    win->doc.tickSize = from;
    win->applied = true;
    // Makes sure the control took the starting value, so that a wrong result below can be blamed
    // on the action.
    QCOMPARE(tick->property("tickSize").toInt(), from);
    // Made after the starting value was set, so it counts only what the action does. The signal is
    // named as text because the tickSize control is reached as a plain QObject.
    QSignalSpy writes(tick, SIGNAL(tickSizeChanged()));
    QVERIFY(trigger(win, action.toLatin1().constData()));
    QCOMPARE(tick->property("tickSize").toInt(), to);
    // At the limit there must be no change signal at all, since handlers bound to it would react
    // to a tick size that is still the same.
    QCOMPARE(writes.size(), from == to ? 0 : 1);
}

void tst_ChartTradingView::hoverPreviewsTheBracket()
{
    GatewayPeer gw;
    Chart *win = openTrading(gw);
    QVERIFY(win);
    OrderParam b;
    b.state = 1;
    b.take_profit = 10;
    win->orderBracket.setParam(b);
    QQuickItem *buy = button(win, "btnMktBuy");
    QVERIFY(buy && buy->isVisible());
    const QPoint inside = buy->mapToScene(QPointF(buy->width() / 2, buy->height() / 2)).toPoint();
    // 20 pixels above the button's top edge, far enough to end the hover.
    const QPoint outside = buy->mapToScene(QPointF(buy->width() / 2, -20)).toPoint();
    // The pointer starts outside, so that the next move is a real entry into the button, wherever
    // the pointer was before.
    QTest::mouseMove(win->qmlWin, outside);
    QTRY_COMPARE(win->doc.bracketSide, 0);
    QTest::mouseMove(win->qmlWin, inside);
    QTRY_VERIFY(buy->property("containsMouse").toBool());
    QCOMPARE(win->doc.bracketSide, 1);
    // A market order has no price of its own, so the preview is measured from the last price.
    QCOMPARE(win->doc.bracketFromLastPrice, 1);
    QCOMPARE(win->doc.bracket, b);
    QTest::mouseMove(win->qmlWin, outside);
    QTRY_VERIFY(!buy->property("containsMouse").toBool());
    // Leaving the button must take the preview back, or the chart would go on showing a bracket
    // for an order nobody is about to send.
    QCOMPARE(win->doc.bracketSide, 0);
}

QTEST_MAIN(tst_ChartTradingView)
#include "tst_charttradingview.moc"
