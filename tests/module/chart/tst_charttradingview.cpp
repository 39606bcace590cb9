// The chart window's program document with its real controller in trading mode: the real
// hub logged on to the loopback backend, the stream peer's prints and the paper gateway,
// whose received messages are what the tests read. The trade panel's buttons and the
// window's actions are used as the user uses them.
#include "backendaccounts.h"
#include "backendchart.h"
#include "chart/plot/dateaxis.h"
#include "chart/plot/tnplottable.h"
#include "module/chart/chart.h"
#include "replay/marketreplay.h"
#include "market/symbolinfoitem.h"
#include "testtrading.h"
#include "testca.h"
#include "hub/tndata.h"
#include "app/tnkeys.h"
#include "tnmessage.h"
#include "app/tnqmltype.h"
#include "settings/tnpropsaver.h"
#include "settings/tnsettings.h"
#include "trading/tntrading.h"
#include "qmlerrorguard.h"

#include <QAbstractItemModelTester>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QSignalSpy>
#include <QTest>

#include <cmath>
#include <functional>
#include <memory>

namespace {

// Upper bound of a wait for a window, a button or a link: each wait ends with its event.
constexpr int kBoundMs = 60000;

constexpr int Account = 1001;   // the demo account
constexpr int Future = 100;     // ES
constexpr int Contract = 1001;  // its first contract

} // namespace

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
    void accountBoxShowsTheAccount_data();
    void accountBoxShowsTheAccount();
    void tradingModeKeepsOrDropsTheInstrument_data();
    void tradingModeKeepsOrDropsTheInstrument();
    void tradingSwitchKeepsTheBarsAcrossThePlot();
    void replayAccountAfterStop_data();
    void replayAccountAfterStop();
    void listsOverThePlot();
    void orderRowClickCancels();
    void setupMenuHotkeyAndPanels();
    void tradeRowsTakeThePositionSide();
    void bracketDialogFromThePanel();

private:
    // The program's chart, applied, trading on the demo account and ES's first contract,
    // the trade panel loaded; confirmations as given.
    Chart *openTrading(GatewayPeer &gw, bool confirm = false);
    void unpace()
    {
        hub->trading->lastOrderTime = QDateTime::currentDateTimeUtc().addSecs(-3600);
        hub->trading->lastMassActionTime = QDateTime::currentDateTimeUtc().addSecs(-3600);
    }
    QQuickItem *button(Chart *win, const char *name) const;
    // A left click in the middle of a panel button, as the mouse gives it.
    bool clickButton(Chart *win, const char *name);
    bool trigger(Chart *win, const char *action);
    QQuickWindow *lastDialog(Chart *win, const char *name) const;
};

void tst_ChartTradingView::initTestCase()
{
    QmlErrorGuard::install();
    QVERIFY(initApp("tst_charttradingview"));
}

void tst_ChartTradingView::init()
{
    resetStore();
    clearAppData();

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
    SymbolInfoItem *item = details(Future);
    if (!item)
        return nullptr;
    TnBaseWin *page = nullptr;
    hub->runComponent(QStringLiteral("Chart"), &page, false);
    auto *win = qobject_cast<Chart *>(page);
    if (!win || !QTest::qWaitFor([win] { return win->qmlWin != nullptr && win->hasPlot(); }, 30000))
        return nullptr;
    QQuickWindow *view = win->qmlWin;
    view->resize(1200, 800);
    view->show();
    if (!QTest::qWaitForWindowExposed(view))
        return nullptr;
    // The user turns trading on: the account rows and the trade panel come.
    if (!QMetaObject::invokeMethod(view, "setTrading", Q_ARG(QVariant, true)))
        return nullptr;
    stream->stopFeed();
    hub->updateTimer.stop();

    // The state the trading mode leaves once the account and contract are chosen.
    win->symbol = item;
    win->doc.instrument = item;
    win->doc.idBaseSymbol = Future;
    win->doc.idSymbol = Contract;
    win->doc.continuousContr = 1;
    win->doc.priceStep = item->md;
    win->doc.chartType = TnQmlType::TimeFrame;
    win->doc.timeFrame = 60;
    win->doc.idAcc = Account;
    win->account = *hub->getAccount(Account);
    win->doc.trading = true;
    win->applied = true;
    win->live = true;
    win->doc.loading = 0;
    win->p_TradingSettings.createChartTradingSettings();
    win->p_TradingSettings.setBool(QStringLiteral("ConfirmSend"), confirm);
    win->p_TradingSettings.setBool(QStringLiteral("ConfirmCancel"), confirm);
    win->p_TradingSettings.setBool(QStringLiteral("ConfirmMove"), confirm);
    win->doc.lastPrice = 100;
    win->doc.refPrice = 100;
    if (!connectGateway(gw, {Account}))
        return nullptr;
    if (!QTest::qWaitFor([this, win] { return button(win, "btnMktBuy") != nullptr; }, kBoundMs))
        return nullptr;
    unpace();
    return win;
}

QQuickItem *tst_ChartTradingView::button(Chart *win, const char *name) const
{
    QObject *loader = win->findCtrl(QStringLiteral("loaderTradePanel"));
    auto *panel = loader ? loader->property("item").value<QQuickItem *>() : nullptr;
    return panel ? panel->findChild<QQuickItem *>(QLatin1String(name)) : nullptr;
}

bool tst_ChartTradingView::clickButton(Chart *win, const char *name)
{
    QQuickItem *b = button(win, name);
    if (!b || !b->isVisible() || b->width() <= 0)
        return false;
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
    QTRY_COMPARE(actions(gw).size(), 1);
    const Sent s = actions(gw).first();
    QCOMPARE(s.type, int(TnMessage::odaNewOrder));
    QCOMPARE(s.integer(TnMessage::odfOType), 1);
    QCOMPARE(s.integer(TnMessage::odfODirect), 1);
    QCOMPARE(s.integer(TnMessage::odfSize), 3);
    QCOMPARE(s.integer(TnMessage::odfExpType), 1);
    QVERIFY(!s.has(TnMessage::odfPrice));
    QVERIFY(!s.has(TnMessage::odfTakeProfit));
    QVERIFY(!s.has(TnMessage::odfStopLoss));
    QVERIFY(settle(gw, Account));
    QCOMPARE(actions(gw).size(), 1);
}

void tst_ChartTradingView::repeatWithin300msOnTheDemoAccount()
{
    GatewayPeer gw;
    Chart *win = openTrading(gw);
    QVERIFY(win);
    QVERIFY(win->account.isDemo != 0);
    win->setCtrlValue(QStringLiteral("spLots"), 3);
    QVERIFY(clickButton(win, "btnMktBuy"));
    QTRY_COMPARE(actions(gw).size(), 1);
    // The same order 200 ms after the last one.
    hub->trading->lastOrderTime = hub->trading->now().addMSecs(-200);
    QVERIFY(clickButton(win, "btnMktBuy"));
    QVERIFY(settle(gw, Account));
    QCOMPARE(actions(gw).size(), 1);
}

void tst_ChartTradingView::bracketGoesWithTheOrder()
{
    GatewayPeer gw;
    Chart *win = openTrading(gw);
    QVERIFY(win);
    OrderParam b;
    b.state = 0;
    b.take_profit = 8;
    b.stop_loss = 4;
    win->orderBracket.setParam(b);
    QVERIFY(QMetaObject::invokeMethod(win->qmlWin, "updateBracket"));
    // The user switches the bracket on in the panel.
    QObject *state = win->findCtrl(QStringLiteral("bntBracketState"));
    QVERIFY(state);
    QCOMPARE(state->property("text").toString(), QStringLiteral("Off"));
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
    QTRY_VERIFY(lastDialog(win, "QuestionDialog"));
    QQuickWindow *q = lastDialog(win, "QuestionDialog");
    QCOMPARE(q->property("captionText").toString(), QStringLiteral("Send Order"));
    QVERIFY(QMetaObject::invokeMethod(q, "answer", Q_ARG(QVariant, false)));
    QVERIFY(settle(gw, Account));
    QVERIFY(actions(gw).isEmpty());
}

void tst_ChartTradingView::cancelAndTradeOuts()
{
    GatewayPeer gw;
    gw.seedPaperPosition(Account, Contract, 2, 99);
    Chart *win = openTrading(gw);
    QVERIFY(win);
    QVERIFY(clickButton(win, "btnCancelAll"));
    QTRY_COMPARE(actions(gw).size(), 1);
    unpace();
    QVERIFY(clickButton(win, "btnTradeOut"));
    QTRY_COMPARE(actions(gw).size(), 2);
    unpace();
    QVERIFY(clickButton(win, "btnTradeOutAll"));
    QTRY_COMPARE(actions(gw).size(), 3);
    QVERIFY(settle(gw, Account));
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
    QTest::newRow("x10 at 2000") << "actIncTick10" << 2000 << 10000;
    QTest::newRow("x10 at 5000") << "actIncTick10" << 5000 << 10000;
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
    QCOMPARE(tick->property("tickSize").toInt(), from);
    QSignalSpy writes(tick, SIGNAL(tickSizeChanged()));
    QVERIFY(trigger(win, action.toLatin1().constData()));
    QCOMPARE(tick->property("tickSize").toInt(), to);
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
    const QPoint outside = buy->mapToScene(QPointF(buy->width() / 2, -20)).toPoint();
    QTest::mouseMove(win->qmlWin, outside);
    QTRY_COMPARE(win->doc.bracketSide, 0);
    QTest::mouseMove(win->qmlWin, inside);
    QTRY_VERIFY(buy->property("containsMouse").toBool());
    QCOMPARE(win->doc.bracketSide, 1);
    QCOMPARE(win->doc.bracketFromLastPrice, 1);
    QCOMPARE(win->doc.bracket, b);
    QTest::mouseMove(win->qmlWin, outside);
    QTRY_VERIFY(!buy->property("containsMouse").toBool());
    QCOMPARE(win->doc.bracketSide, 0);
}

void tst_ChartTradingView::accountBoxShowsTheAccount_data()
{
    QTest::addColumn<bool>("fromLayout");
    QTest::newRow("bound by the controller") << false;
    QTest::newRow("restored from a layout") << true;
}

// However the trading chart got its account, its account box shows it, not "Account".
void tst_ChartTradingView::accountBoxShowsTheAccount()
{
    QFETCH(bool, fromLayout);
    const auto openView = [this](bool layout) -> Chart * {
        TnBaseWin *page = nullptr;
        hub->runComponent(QStringLiteral("Chart"), &page, layout);
        auto *win = qobject_cast<Chart *>(page);
        if (!win
            || !QTest::qWaitFor([win] { return win->qmlWin != nullptr && win->hasPlot(); },
                                kBoundMs))
            return nullptr;
        win->qmlWin->show();
        return QTest::qWaitForWindowExposed(win->qmlWin) ? win : nullptr;
    };
    Chart *win = openView(false);
    QVERIFY(win);
    QVERIFY(QMetaObject::invokeMethod(win->qmlWin, "setTrading", Q_ARG(QVariant, true)));
    QObject *box = win->findCtrl(QStringLiteral("cbAccount"));
    QVERIFY(box && box->property("visible").toBool());
    QCOMPARE(box->property("currentId").toInt(), -1);
    if (fromLayout) {
        // Chosen in the box by the user, saved with the window, opened again from the record.
        QVERIFY(QMetaObject::invokeMethod(box, "setVal", Q_ARG(QVariant, Account)));
        QCOMPARE(win->doc.idAcc, Account);
        const TnLayoutData rec = hub->getWinLayoutData(win);
        win->qmlWin->close();
        QCoreApplication::processEvents();
        win = openView(true);
        QVERIFY(win);
        box = win->findCtrl(QStringLiteral("cbAccount"));
        QVERIFY(box);
        QCOMPARE(box->property("currentId").toInt(), -1);
        win->setLayoutData(rec, 0);
        QTRY_VERIFY(win->qmlWin->property("trading").toBool());
    } else {
        win->onSelectAccount(Account);
    }
    QTRY_COMPARE(box->property("currentId").toInt(), Account);
    QCOMPARE(win->doc.idAcc, Account);
    QCOMPARE(box->property("currentText").toString(), QStringLiteral("DEMO1001 PAPER"));
    auto *field = box->findChild<QObject *>(QStringLiteral("comboField"));
    QVERIFY(field);
    QCOMPARE(field->property("text").toString(), QStringLiteral("DEMO1001 PAPER"));
    // The view's account filter (positions, orders) follows as well.
    QCOMPARE(win->qmlWin->property("accIdFilter").toInt(), Account);
}

void tst_ChartTradingView::tradingModeKeepsOrDropsTheInstrument_data()
{
    QTest::addColumn<bool>("accountFirst");
    // Trading starts from the account: without one the instrument goes.
    QTest::newRow("no account yet") << false;
    QTest::newRow("an account that trades it") << true;
}

// What the chart shows and what its footer, title and symbol box name stay one thing.
void tst_ChartTradingView::tradingModeKeepsOrDropsTheInstrument()
{
    QFETCH(bool, accountFirst);
    SymbolInfoItem *item = details(Future);
    QVERIFY(item);
    TnBaseWin *page = nullptr;
    hub->runComponent(QStringLiteral("Chart"), &page, false);
    auto *win = qobject_cast<Chart *>(page);
    QVERIFY(win);
    QTRY_VERIFY(win->qmlWin != nullptr && win->hasPlot());
    win->qmlWin->show();
    QVERIFY(QTest::qWaitForWindowExposed(win->qmlWin));
    QObject *box = win->findCtrl(QStringLiteral("cbAccount"));
    QObject *sym = win->findCtrl(QStringLiteral("symSelect"));
    QObject *footer = win->findCtrl(QStringLiteral("txtSymbol"));
    QVERIFY(box && sym && footer);
    QTRY_VERIFY(hub->getAccount(Account) != nullptr);
    if (accountFirst) {
        QVERIFY(QMetaObject::invokeMethod(win->qmlWin, "setTrading", Q_ARG(QVariant, true)));
        QVERIFY(QMetaObject::invokeMethod(box, "setVal", Q_ARG(QVariant, Account)));
        QCOMPARE(win->doc.idAcc, Account);
    }
    // ES chosen in the symbol box and applied.
    QVERIFY(QMetaObject::invokeMethod(sym, "setVal", Q_ARG(QVariant, Future)));
    QTRY_COMPARE(win->doc.idBaseSymbol, Future);
    win->onApplyClick();
    QVERIFY(win->applied);
    QVERIFY(footer->property("text").toString().startsWith(QLatin1String("ES")));
    QVERIFY(win->qmlWin->title().contains(QLatin1String(" - ES")));

    if (accountFirst) {
        // The account chosen again, as the box's list gives it: the chart keeps ES.
        QVERIFY(QMetaObject::invokeMethod(box, "setIndex", Q_ARG(QVariant, box->property("currentIndex"))));
    } else {
        QVERIFY(QMetaObject::invokeMethod(win->qmlWin, "setTrading", Q_ARG(QVariant, true)));
    }
    QVERIFY(win->doc.trading);
    if (accountFirst) {
        QVERIFY(win->applied);
        QCOMPARE(win->doc.idBaseSymbol, Future);
        QVERIFY(footer->property("text").toString().startsWith(QLatin1String("ES")));
        QVERIFY(win->qmlWin->title().contains(QLatin1String(" - ES")));
        return;
    }
    QVERIFY(!win->applied);
    QVERIFY(!win->symbol);
    QCOMPARE(footer->property("text").toString(), QString());
    QVERIFY(!win->qmlWin->title().contains(QLatin1String("ES")));
    QCOMPARE(sym->property("currentId").toInt(), 0);
    auto *field = sym->findChild<QObject *>(QStringLiteral("symSelectField"));
    QVERIFY(field);
    QCOMPARE(field->property("text").toString(), QString());
    // The account chosen next: no instrument recorded with it, so none comes; the texts
    // stay empty.
    QVERIFY(QMetaObject::invokeMethod(box, "setVal", Q_ARG(QVariant, Account)));
    QCOMPARE(win->doc.idAcc, Account);
    QVERIFY(!win->symbol);
    QCOMPARE(footer->property("text").toString(), QString());
    QVERIFY(!win->qmlWin->title().contains(QLatin1String("ES")));
}

// A footprint applied, then trading turned on: the plot narrows while the chart is cleared,
// and the next load still lays the bars across the whole plot.
void tst_ChartTradingView::tradingSwitchKeepsTheBarsAcrossThePlot()
{
    static const QDateTime now(QDate(2026, 12, 16), QTime(17, 0), Qt::UTC);
    hub->clock = [] { return now; };
    backendChart(*peer)->generateDays = true;
    QVERIFY(details(Future));
    TnBaseWin *page = nullptr;
    hub->runComponent(QStringLiteral("Chart"), &page, false);
    auto *win = qobject_cast<Chart *>(page);
    QVERIFY(win);
    QTRY_VERIFY(win->qmlWin != nullptr && win->hasPlot());
    win->qmlWin->resize(1200, 800);
    win->qmlWin->show();
    QVERIFY(QTest::qWaitForWindowExposed(win->qmlWin));
    QTRY_VERIFY(hub->getAccount(Account) != nullptr);
    const auto pick = [win](const char *name, int id) {
        QObject *o = win->findCtrl(QLatin1String(name));
        return o && QMetaObject::invokeMethod(o, "setVal", Q_ARG(QVariant, id))
               && o->property("currentId").toInt() == id;
    };
    const auto apply = [win] {
        return QMetaObject::invokeMethod(win->qmlWin, "applyClick")
               && QTest::qWaitFor([win] { return win->applied && !win->loadRunning() && !win->busy; },
                                  20000)
               && !win->doc.bars.isEmpty();
    };
    // Bars in view: the plot's width in cells.
    const auto fills = [win] {
        const double cells = win->plot->plotRect().width() / double(win->doc.cellWidth);
        return std::abs(win->timeAxis->range().size() - cells) < 1;
    };
    const auto chooseEs = [win, &pick] {
        if (!pick("symSelect", Future)
            || !QTest::qWaitFor([win] { return win->symbol && win->doc.idBaseSymbol == Future
                                               && !win->busy; }, 10000)
            || !pick("cbChartKind", TnQmlType::CkSingleCluster) || !pick("cbTF", 300))
            return false;
        win->setCtrlDate(QStringLiteral("deFrom"), QDate(2026, 12, 14));
        win->setCtrlDate(QStringLiteral("deTo"), QDate(2026, 12, 15));
        return true;
    };
    QVERIFY(chooseEs());
    QVERIFY(apply());
    QVERIFY(win->doc.cellWidth > 2);
    QVERIFY(fills());
    const int plainWidth = win->plot->plotRect().width();

    QVERIFY(QMetaObject::invokeMethod(win->qmlWin, "setTrading", Q_ARG(QVariant, true)));
    QVERIFY(pick("cbAccount", Account));
    QVERIFY(win->doc.trading);
    // Trading starts from the account: the instrument is chosen again.
    QVERIFY(chooseEs());
    QVERIFY(apply());
    // The trade panel and the left axis took room from the plot.
    QVERIFY(win->plot->plotRect().width() < plainWidth);
    QVERIFY2(win->doc.cellWidth > 2, qPrintable(QString::number(win->doc.cellWidth)));
    QVERIFY2(fills(), qPrintable(QStringLiteral("%1 bars in %2 px of %3 px cells")
                                         .arg(win->timeAxis->range().size())
                                         .arg(win->plot->plotRect().width())
                                         .arg(win->doc.cellWidth)));
    // As a plain Apply of the same chart lays them.
    const double afterSwitch = win->timeAxis->range().size();
    QVERIFY(apply());
    QCOMPARE(win->timeAxis->range().size(), afterSwitch);
}

namespace {

// The contract's live trades subscribed and one print at the price: orders at a price need
// live market data.
bool livePrint(TnData *hub, StreamPeer *stream, const SymbolInfoItem *sym, double price)
{
    static qint64 tradeId = 8000000;
    hub->trading->hooks.subscribe(Contract, sym);
    if (!QTest::qWaitFor([hub] { return hub->isStreamConnected(Contract); }, kBoundMs))
        return false;
    QSignalSpy printed(hub, &TnData::sig_NewTradeData);
    const QString line = StreamPeer::tradeLine(
            {QString::number(Contract), QString::number(price, 'f', 2),
             StreamPeer::timeText(QDateTime::currentDateTimeUtc()), QStringLiteral("1"),
             QString::number(++tradeId), QStringLiteral("0"), QStringLiteral("1"),
             QStringLiteral("1"), QStringLiteral("-1"), QString(), QString(),
             QStringLiteral("-1"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"),
             QStringLiteral("-1")});
    if (!QTest::qWaitFor([stream, &line] { return stream->sendLines({line}); }, 5000))
        return false;
    return printed.count() > 0 || printed.wait(5000);
}

// The loaded list document of an overlay loader of the chart, or null.
QQuickItem *overlayList(Chart *win, const char *loader)
{
    QObject *l = win->findCtrl(QLatin1String(loader));
    return l ? l->property("item").value<QQuickItem *>() : nullptr;
}

// The row item of a list document's list view.
QQuickItem *listRow(QQuickItem *doc, const char *list, int row)
{
    QQuickItem *view = doc ? doc->findChild<QQuickItem *>(QLatin1String(list)) : nullptr;
    QQuickItem *item = nullptr;
    if (view)
        QMetaObject::invokeMethod(view, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, item),
                                  Q_ARG(int, row));
    return item;
}

QString cellText(QQuickItem *row, const char *cell)
{
    QQuickItem *c = row ? row->findChild<QQuickItem *>(QLatin1String(cell)) : nullptr;
    return c ? c->property("text").toString() : QStringLiteral("<no cell>");
}

QColor cellColor(QQuickItem *row, const char *cell)
{
    QQuickItem *c = row ? row->findChild<QQuickItem *>(QLatin1String(cell)) : nullptr;
    return c ? c->property("color").value<QColor>() : QColor();
}

QString titleText(QQuickItem *doc)
{
    QObject *t = doc ? doc->findChild<QObject *>(QStringLiteral("txtTitle")) : nullptr;
    return t ? t->property("text").toString() : QString();
}

} // namespace

// A fill and two working orders of the chart's account: the program's lists show them over
// the plot, and their documents load from the program's resources.
void tst_ChartTradingView::replayAccountAfterStop_data()
{
    QTest::addColumn<bool>("tradingFirst");
    QTest::newRow("Market Replay, then trading on") << false;
    QTest::newRow("trading on, then Market Replay") << true;
}

// A chart switched to Market Replay after a replay's Stop shows the replay account as the
// Stop left it (its size, no fee, no closed P/L), not the figures of the live account it
// traded before.
void tst_ChartTradingView::replayAccountAfterStop()
{
    QFETCH(bool, tradingFirst);
    GatewayPeer gw;
    Chart *win = openTrading(gw);
    QVERIFY(win);
    MarketReplay *replay = hub->replay;
    QVERIFY(replay);
    SymbolInfoItem *es = details(Future);
    QVERIFY(es);
    // The live account's fee and closed P/L in the contract, as the engine reports them.
    hub->trading->accountMoney[Account].feeBroker = 10.5;
    TradePosItem closed;
    closed.accId = Account;
    closed.symId = Contract;
    closed.symBaseId = Future;
    closed.symbol = es;
    closed.tradeBalance = -250;
    hub->trading->positions.append(closed);
    emit hub->trading->updateAccPos(Account, Contract, TnTrading::Changed);
    const auto text = [win](const char *name) {
        QObject *o = win->findCtrl(QLatin1String(name));
        return o ? o->property("text").toString() : QStringLiteral("<none>");
    };
    QCOMPARE(text("txtClosePL"), hub->cashToStr(es, false, -250));
    QCOMPARE(text("txtAccFee"), TnData::moneyToStr(win->account.currFrm, win->account.currName,
                                                   false, 10.5));
    // The replay stopped: its account is reset.
    replay->reset();

    if (!tradingFirst)
        QVERIFY(QMetaObject::invokeMethod(win->qmlWin, "setTrading", Q_ARG(QVariant, false)));
    win->setupMenuProc(QStringLiteral("simulator"), QString(), 0);
    QVERIFY(win->simulator);
    if (!tradingFirst)
        QVERIFY(QMetaObject::invokeMethod(win->qmlWin, "setTrading", Q_ARG(QVariant, true)));
    QVERIFY(win->qmlWin->property("trading").toBool());
    QCOMPARE(win->doc.idAcc, 1);
    QVERIFY(win->findCtrl(QStringLiteral("rectReplayAcc"))->property("visible").toBool());
    const AccountItem &acc = replay->account();
    const auto money = [&acc](double v) { return TnData::moneyToStr(acc.currFrm, acc.currName, false, v); };
    QCOMPARE(text("txtAccFee"), money(0));
    QCOMPARE(text("txtAccBalance"), money(acc.cash));
    QCOMPARE(text("txtClosePL"), QString());
    QVERIFY(!win->findCtrl(QStringLiteral("txtClosePL"))->property("visible").toBool());

    win->setupMenuProc(QStringLiteral("simulator"), QString(), 0);
    QVERIFY(!win->simulator);
    hub->trading->positions.removeLast();
    hub->trading->accountMoney.remove(Account);
}

void tst_ChartTradingView::listsOverThePlot()
{
    QTest::failOnWarning(QRegularExpression(QStringLiteral("No such file|Chart(Orders|Trades|Pos)List")));
    GatewayPeer gw;
    // The gateway names a contract's base instrument, as the program's gateways do.
    gw.baseOfInstrument = [](int id) { return id == Contract ? Future : id; };
    Chart *win = openTrading(gw);
    QVERIFY(win);
    SymbolInfoItem *es = hub->getSymbolInfo(Future, nullptr);
    QVERIFY(es);
    win->setCtrlValue(QStringLiteral("spLots"), 3);
    QVERIFY(clickButton(win, "btnMktBuy"));
    QTRY_COMPARE(win->doc.deals.rowCount(), 1);
    QVERIFY(livePrint(hub.get(), stream, es, 100));
    const auto send = [&](int side, double price, int size) {
        const OrderTicket t = dayOrder(Account, Contract, 3, side, size, price);
        unpace();
        hub->trading->sendOrder(win, t, es, win->account.displayName, false);
    };
    send(1, 99.5, 2);
    send(-1, 101.25, 1);
    QTRY_VERIFY(win->chartOrders.size() == 2 && win->chartOrders.at(0).order.pendingMark == 0
                && win->chartOrders.at(1).order.pendingMark == 0);

    // Working orders, in the order they were placed.
    QTRY_VERIFY(overlayList(win, "loaderOrdersList"));
    QQuickItem *orders = overlayList(win, "loaderOrdersList");
    QTRY_COMPARE(titleText(orders), QStringLiteral("Working Orders (2)"));
    const QColor buy = win->qmlWin->property("lOrderBuy").value<QColor>();
    const QColor sell = win->qmlWin->property("lOrderSell").value<QColor>();
    QVERIFY(buy != sell);
    struct OrderRow { const char *type; double price; const char *size; QColor color; };
    const OrderRow want[] = {{"LIMIT", 99.5, "2", buy}, {"LIMIT", 101.25, "1", sell}};
    for (int i = 0; i < 2; ++i) {
        // The gateway's report can restamp the order's time after the row first shows.
        QTRY_COMPARE(cellText(listRow(orders, "listOrders", i), "cellDate"),
                     win->doc.orders.data(win->doc.orders.index(i, 0), OrderModel::DateRole).toString());
        // The view makes a row's item again when a layout pass releases it: the item is
        // taken after the last wait.
        QQuickItem *row = listRow(orders, "listOrders", i);
        QVERIFY(row);
        QCOMPARE(cellText(row, "cellType"), QLatin1String(want[i].type));
        QCOMPARE(cellText(row, "cellPrice"), TnData::priceToStr(es, want[i].price, 0));
        QVERIFY2(cellText(row, "cellSize").startsWith(QLatin1String(want[i].size)),
                 qPrintable(cellText(row, "cellSize")));
        QCOMPARE(cellColor(row, "cellPrice"), want[i].color);
        QCOMPARE(cellColor(row, "cellDate"), want[i].color);
    }
    // Three rows and the title; no more than the plot's limit.
    QQuickItem *firstRow = listRow(orders, "listOrders", 0);
    QObject *title = orders->findChild<QObject *>(QStringLiteral("txtTitle"));
    QCOMPARE(orders->height(), 2 * firstRow->height() + 2 + title->property("contentHeight").toReal());
    QVERIFY(orders->height() <= win->findCtrl(QStringLiteral("plot"))->property("lMaxHeight").toInt());

    // The trade, newest first: side and type in the buy colour, the rest in the long colour.
    QTRY_VERIFY(overlayList(win, "loaderTradesList"));
    QQuickItem *trades = overlayList(win, "loaderTradesList");
    QCOMPARE(titleText(trades), QStringLiteral("Trades"));
    QTRY_VERIFY(listRow(trades, "listTrades", 0));
    QQuickItem *deal = listRow(trades, "listTrades", 0);
    QCOMPARE(cellText(deal, "cellSide"), QStringLiteral("BUY"));
    QCOMPARE(cellText(deal, "cellType"), QStringLiteral("MARKET"));
    QCOMPARE(cellText(deal, "cellPrice"), TnData::priceToStr(es, 100, 0));
    QVERIFY2(cellText(deal, "cellSize").startsWith(QLatin1Char('3')),
             qPrintable(cellText(deal, "cellSize")));
    QCOMPARE(cellColor(deal, "cellSide"), buy);
    // Price, size and time take the colour of the position after the trade.
    const int posSide = win->doc.deals.data(win->doc.deals.index(0, 0), DealModel::PosSideRole).toInt();
    const char *posColor = posSide == 1 ? "lPositionBuy" : posSide == -1 ? "lPositionSell" : "lPositionFlat";
    for (const char *cell : {"cellPrice", "cellSize", "cellDate"})
        QCOMPARE(cellColor(deal, cell), win->qmlWin->property(posColor).value<QColor>());
    QCOMPARE(cellColor(deal, "cellType"), buy);

    // The open position of the demo account.
    QTRY_VERIFY(overlayList(win, "loaderPosList"));
    QQuickItem *pos = overlayList(win, "loaderPosList");
    AccPosModel *posModel = &hub->trading->posModel;
    const auto demoRow = [posModel] {
        for (int i = 0; i < posModel->rowCount(); ++i) {
            const QModelIndex at = posModel->index(i, 0);
            if (posModel->data(at, AccPosModel::AccIdRole).toInt() == Account
                && posModel->data(at, AccPosModel::SymIdRole).toInt() == Contract)
                return i;
        }
        return -1;
    };
    QTRY_VERIFY(demoRow() >= 0);
    const int mine = demoRow();
    QTRY_COMPARE(titleText(pos), QStringLiteral("Open Positions (%1)").arg(posModel->rowCount()));
    QTRY_VERIFY(listRow(pos, "listPos", mine));
    QQuickItem *posRow = listRow(pos, "listPos", mine);
    QCOMPARE(cellText(posRow, "cellAcc"), win->account.displayName);
    QCOMPARE(cellText(posRow, "cellSym"),
             posModel->data(posModel->index(mine, 0), AccPosModel::SymNameRole).toString());
    QVERIFY(!cellText(posRow, "cellSym").isEmpty());
    QVERIFY2(cellText(posRow, "cellSize").startsWith(QLatin1Char('3')),
             qPrintable(cellText(posRow, "cellSize")));
    QCOMPARE(cellColor(posRow, "cellSize"), win->qmlWin->property("lPositionBuy").value<QColor>());

    // The lists stand over the plot: orders at the top, trades and positions at the bottom.
    QObject *plot = win->findCtrl(QStringLiteral("plot"));
    QQuickItem *plotItem = qobject_cast<QQuickItem *>(plot);
    QVERIFY(plotItem);
    QVERIFY(orders->mapToItem(plotItem, QPointF(0, 0)).y() < plotItem->height() / 2);
    QVERIFY(trades->mapToItem(plotItem, QPointF(0, 0)).y() > plotItem->height() / 2);
    QVERIFY(pos->mapToItem(plotItem, QPointF(0, 0)).x()
            >= trades->mapToItem(plotItem, QPointF(trades->width(), 0)).x());
}

// A click on an order row asks "Cancel Order"; Yes sends the cancellation and the row goes.
void tst_ChartTradingView::orderRowClickCancels()
{
    GatewayPeer gw;
    Chart *win = openTrading(gw);
    QVERIFY(win);
    SymbolInfoItem *es = hub->getSymbolInfo(Future, nullptr);
    QVERIFY(livePrint(hub.get(), stream, es, 100));
    const OrderTicket t = dayOrder(Account, Contract, 3, 1, 2, 99.5);
    hub->trading->sendOrder(win, t, es, win->account.displayName, false);
    QTRY_VERIFY(win->chartOrders.size() == 1 && win->chartOrders.at(0).order.pendingMark == 0);
    const auto shownRow = [win] {
        QQuickItem *row = listRow(overlayList(win, "loaderOrdersList"), "listOrders", 0);
        return row && row->isVisible() && row->width() > 0 ? row : nullptr;
    };
    QTRY_VERIFY(shownRow());
    QQuickItem *row = shownRow();
    const qsizetype before = actions(gw).size();
    const QPoint p = row->mapToScene(QPointF(row->width() / 2, row->height() / 2)).toPoint();
    QTest::mouseClick(win->qmlWin, Qt::LeftButton, Qt::NoModifier, p);
    QTRY_VERIFY(lastDialog(win, "QuestionDialog"));
    QQuickWindow *q = lastDialog(win, "QuestionDialog");
    QCOMPARE(q->property("captionText").toString(), QStringLiteral("Cancel Order"));
    QVERIFY(QMetaObject::invokeMethod(q, "answer", Q_ARG(QVariant, true)));
    QTRY_COMPARE(actions(gw).size(), before + 1);
    QCOMPARE(actions(gw).constLast().type, int(TnMessage::odaCancelSingle));
    QTRY_COMPARE(win->doc.orders.rowCount(), 0);
    QTRY_VERIFY(!overlayList(win, "loaderOrdersList"));
}

// The setup menu as the view reports a choice: Settings > Hotkey opens the chart hotkey
// dialog; Trading Panels > Working Orders hides the orders list and untick its entry.
void tst_ChartTradingView::setupMenuHotkeyAndPanels()
{
    GatewayPeer gw;
    Chart *win = openTrading(gw);
    QVERIFY(win);
    const int at = win->setupMenu.indexOfAction(QStringLiteral("settings_menu"));
    QVERIFY(at >= 0);
    TnSetupModel *settings = win->setupMenu.items.at(at).submenu;
    QVERIFY(settings);
    const int hotkey = settings->indexOfAction(QStringLiteral("module_hotkey"));
    QVERIFY(hotkey >= 0);
    QCOMPARE(settings->items.at(hotkey).name, QStringLiteral("Hotkey"));
    QVERIFY(QMetaObject::invokeMethod(win, "setupMenuProc", Q_ARG(QString, QStringLiteral("module_hotkey")),
                                      Q_ARG(QString, QStringLiteral("settings_menu")), Q_ARG(int, 0)));
    QQuickWindow *dialog = nullptr;
    QTRY_VERIFY((dialog = lastDialog(win, "PropertyDialog")));
    QCOMPARE(dialog->property("propType").toString(), QStringLiteral("module_hotkey"));
    QCOMPARE(dialog->property("model").value<QObject *>(), &hub->hotkeyChart);
    dialog->close();

    // A working order, then its panel switched off and on from the menu.
    SymbolInfoItem *es = hub->getSymbolInfo(Future, nullptr);
    QVERIFY(livePrint(hub.get(), stream, es, 100));
    const OrderTicket t = dayOrder(Account, Contract, 3, 1, 1, 99.5);
    hub->trading->sendOrder(win, t, es, win->account.displayName, false);
    QTRY_VERIFY(overlayList(win, "loaderOrdersList"));
    const int panelsAt = win->setupMenu.indexOfAction(QStringLiteral("trading_panels"));
    QVERIFY(panelsAt >= 0);
    QVERIFY(win->setupMenu.items.at(panelsAt).visible);
    TnSetupModel *panels = win->setupMenu.items.at(panelsAt).submenu;
    const int orders = panels->indexOfAction(QStringLiteral("working_orders"));
    QVERIFY(panels->items.at(orders).checked);
    QVERIFY(QMetaObject::invokeMethod(win, "setupMenuProc", Q_ARG(QString, QStringLiteral("working_orders")),
                                      Q_ARG(QString, QStringLiteral("trading_panels")), Q_ARG(int, 0)));
    QVERIFY(!win->property("p_view_orders").toBool());
    QVERIFY(!panels->items.at(orders).checked);
    QVERIFY(!overlayList(win, "loaderOrdersList"));
    // Show/Hide All with some panels on hides all; again shows all.
    QVERIFY(QMetaObject::invokeMethod(win, "setupMenuProc", Q_ARG(QString, QStringLiteral("sh_all")),
                                      Q_ARG(QString, QStringLiteral("trading_panels")), Q_ARG(int, 0)));
    QVERIFY(!win->property("p_view_trades").toBool());
    QVERIFY(QMetaObject::invokeMethod(win, "setupMenuProc", Q_ARG(QString, QStringLiteral("sh_all")),
                                      Q_ARG(QString, QStringLiteral("trading_panels")), Q_ARG(int, 0)));
    QVERIFY(win->property("p_view_orders").toBool());
    QVERIFY(panels->items.at(orders).checked);
    QVERIFY(overlayList(win, "loaderOrdersList"));
}

void tst_ChartTradingView::tradeRowsTakeThePositionSide()
{
    GatewayPeer gw;
    gw.baseOfInstrument = [](int id) { return id == Contract ? Future : id; };
    Chart *win = openTrading(gw);
    QVERIFY(win);
    QAbstractItemModelTester tester(&win->doc.deals, QAbstractItemModelTester::FailureReportingMode::QtTest);
    // Buy 3 (long 3), then sell 5 (short 2).
    win->setCtrlValue(QStringLiteral("spLots"), 3);
    QVERIFY(clickButton(win, "btnMktBuy"));
    QTRY_COMPARE(win->doc.deals.rowCount(), 1);
    QTRY_COMPARE(win->position, 3);
    unpace();
    win->setCtrlValue(QStringLiteral("spLots"), 5);
    QVERIFY(clickButton(win, "btnMktSell"));
    QTRY_COMPARE(win->doc.deals.rowCount(), 2);
    QTRY_COMPARE(win->position, -2);

    DealModel &deals = win->doc.deals;
    const auto posSide = [&deals](int row) { return deals.data(deals.index(row, 0), DealModel::PosSideRole).toInt(); };
    // Newest first: the sell leaves the account short, the buy had left it long.
    QCOMPARE(deals.data(deals.index(0, 0), DealModel::SideStrRole).toString(), QStringLiteral("SELL"));
    QCOMPARE(posSide(0), -1);
    QCOMPARE(deals.data(deals.index(1, 0), DealModel::SideStrRole).toString(), QStringLiteral("BUY"));
    QCOMPARE(posSide(1), 1);

    QTRY_VERIFY(overlayList(win, "loaderTradesList"));
    QQuickItem *trades = overlayList(win, "loaderTradesList");
    const QColor longColor = win->qmlWin->property("lPositionBuy").value<QColor>();
    const QColor shortColor = win->qmlWin->property("lPositionSell").value<QColor>();
    QVERIFY(longColor != shortColor);
    const QColor want[] = {shortColor, longColor};
    const char *side[] = {"SELL", "BUY"};
    for (int i = 0; i < 2; ++i) {
        // The view lays the inserted row out on its next polish.
        QTRY_COMPARE(cellText(listRow(trades, "listTrades", i), "cellSide"), QLatin1String(side[i]));
        QQuickItem *row = listRow(trades, "listTrades", i);
        for (const char *cell : {"cellPrice", "cellSize", "cellDate"})
            QCOMPARE(cellColor(row, cell), want[i]);
    }

    // Reloaded from the session's trades, the rows keep their sides.
    win->doc.isTodayTo = win->doc.isTodayFrom = true;
    win->loadAccountTrades();
    QTRY_COMPARE(deals.rowCount(), 2);
    QCOMPARE(posSide(0), -1);
    QCOMPARE(posSide(1), 1);
}

// The bracket dialog as the user works it on the chart: a click on the panel's bracket
// area opens it; Apply stores the order bracket for the instrument and account, the panel
// shows it and a second chart of the pair reads it; "Add Bracket" on an open position
// sends the dialog's values, and the paper gateway's two orders become the chart's orders.
void tst_ChartTradingView::bracketDialogFromThePanel()
{
    GatewayPeer gw;
    gw.paperTick = [](int) { return 0.25; };
    gw.paperPrice = [](int) { return 100.0; };
    Chart *win = openTrading(gw);
    QVERIFY(win);
    const auto dialog = [this, win] { return lastDialog(win, "BracketDialog"); };
    // Searched through the visual tree: the dialog's fields are not QObject children.
    const std::function<QQuickItem *(QQuickItem *, const QString &)> find =
            [&find](QQuickItem *it, const QString &name) -> QQuickItem * {
        if (!it || it->objectName() == name)
            return it;
        for (QQuickItem *child : it->childItems()) {
            if (QQuickItem *found = find(child, name))
                return found;
        }
        return nullptr;
    };
    const auto item = [&find](QQuickWindow *dlg, const char *name) {
        return find(dlg->contentItem(), QLatin1String(name));
    };
    const auto enter = [&item](QQuickWindow *dlg, const char *name, int value) {
        QQuickItem *f = item(dlg, name);
        QVERIFY2(f, name);
        f->setProperty("value", value);
        QMetaObject::invokeMethod(f, "valueModified");
    };
    const auto apply = [&item](QQuickWindow *dlg) {
        QQuickItem *btn = item(dlg, "btnApply");
        QVERIFY(btn);
        const QPointF p = btn->mapToScene(QPointF(btn->width() / 2, btn->height() / 2));
        QTest::mouseClick(dlg, Qt::LeftButton, Qt::NoModifier, p.toPoint());
    };

    // The order bracket.
    QVERIFY(clickButton(win, "bracketArea"));
    QTRY_VERIFY(dialog());
    QQuickWindow *dlg = dialog();
    QCOMPARE(dlg->property("bracketType").toInt(), 1);
    QCOMPARE(dlg->title(), QStringLiteral("Bracket Orders"));
    QVERIFY(item(dlg, "chkEnabled"));
    item(dlg, "chkEnabled")->setProperty("isEnabled", true);
    enter(dlg, "spTP1", 8);
    enter(dlg, "spSL1", 4);
    apply(dlg);
    QTRY_VERIFY(!dialog());
    QCOMPARE(win->orderBracket.getParam().take_profit, 8);
    QCOMPARE(win->orderBracket.getParam().stop_loss, 4);
    QCOMPARE(win->orderBracket.getParam().state, 1);
    QCOMPARE(win->findCtrl(QStringLiteral("bntBracketState"))->property("text").toString(),
             QStringLiteral("On"));
    QString stored;
    QVERIFY(hub->propSaver->getData(stored, QStringLiteral("orderBracket"), QStringLiteral("Chart"),
                                    Future, Account, QString()));
    QVERIFY2(stored.contains(QLatin1String("\"take_profit\":8")), qPrintable(stored));

    // A second chart that takes the same account and instrument shows it.
    TnBaseWin *page = nullptr;
    hub->runComponent(QStringLiteral("Chart"), &page, false);
    auto *second = qobject_cast<Chart *>(page);
    QVERIFY(second);
    QTRY_VERIFY(second->qmlWin != nullptr && second->hasPlot());
    second->symbol = details(Future);
    second->doc.instrument = second->symbol;
    second->doc.idBaseSymbol = Future;
    second->doc.idSymbol = Contract;
    second->doc.trading = true;
    second->onSelectAccount(Account);
    QCOMPARE(second->orderBracket.getParam().take_profit, 8);
    QCOMPARE(second->orderBracket.getParam().stop_loss, 4);
    second->qmlWin->close();

    // One lot long at 100, then "Add Bracket" from the chart's button.
    win->setCtrlValue(QStringLiteral("spLots"), 1);
    QVERIFY(clickButton(win, "btnMktBuy"));
    QTRY_COMPARE(win->position, 1);
    QTRY_COMPARE(win->doc.positionMarks.qty, 1);
    // count orders at the price, each the take profit (3) or stop (2) of one lot.
    const auto working = [win](double price, int type, int count) {
        int found = 0;
        for (const ChartOrder &o : std::as_const(win->chartOrders)) {
            if (!qFuzzyCompare(o.order.price, price))
                continue;
            if (o.order.type != type || o.order.side != -1 || o.order.size != 1 || o.order.id <= 0)
                return false;
            ++found;
        }
        return found == count;
    };
    // The market order's own bracket (Bracket On, 8 and 4 ticks) works at once.
    QTRY_VERIFY(working(102.0, 3, 1));
    QTRY_VERIFY(working(99.0, 2, 1));
    const qsizetype before = orderActions(gw).size();
    unpace();
    QQuickItem *add = find(win->qmlWin->contentItem(), QStringLiteral("btnAddBracket"));
    QVERIFY(add && add->isVisible());
    const QPoint at = add->mapToScene(QPointF(add->width() / 2, add->height() / 2)).toPoint();
    QTest::mouseClick(win->qmlWin, Qt::LeftButton, Qt::NoModifier, at);
    QTRY_VERIFY(dialog());
    dlg = dialog();
    QCOMPARE(dlg->property("bracketType").toInt(), 2);
    enter(dlg, "spTP1", 8);
    enter(dlg, "spSL1", 4);
    apply(dlg);
    QTRY_COMPARE(orderActions(gw).size(), before + 1);
    const QString added = orderActions(gw).last();
    QCOMPARE(actionType(added), int(TnMessage::odaAddBrackets));
    QCOMPARE(actionField(added, TnMessage::odfIdAcc).toInt(), Account);
    QCOMPARE(actionField(added, TnMessage::odfTakeProfit).toInt(), 8);
    QCOMPARE(actionField(added, TnMessage::odfStopLoss).toInt(), 4);
    // The take profit two points above, the stop one point below, each one lot, on the chart
    // beside the entry's own.
    QTRY_VERIFY(working(102.0, 3, 2));
    QTRY_VERIFY(working(99.0, 2, 2));
    QCOMPARE(win->doc.orders.rowCount(), 4);
}

QTEST_MAIN(tst_ChartTradingView)
#include "tst_charttradingview.moc"
