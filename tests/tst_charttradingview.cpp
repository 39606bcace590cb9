// The chart window's program document with its real controller in trading mode: the real
// hub logged on to the loopback backend, the stream peer's prints and the paper gateway,
// whose received messages are what the tests read. The trade panel's buttons and the
// window's actions are used as the user uses them.
#include "backendaccounts.h"
#include "backendcatalog.h"
#include "backendchart.h"
#include "backendpeer.h"
#include "backendsources.h"
#include "backendtoday.h"
#include "gatewaypeer.h"
#include "hubpeertest.h"
#include "module/chart/chart.h"
#include "probepeer.h"
#include "streampeer.h"
#include "symbolinfoitem.h"
#include "testca.h"
#include "tndata.h"
#include "tnkeys.h"
#include "tnmessage.h"
#include "tnqmltype.h"
#include "tnsettings.h"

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
constexpr int Contract = 1001;  // its first contract

void markOtherAreasReady(LogonProcState &st)
{
    st.sourcesReady = st.exchConnReady = st.accountsReady = true;
    st.selfParamSeqReady = st.groupParamsReady = true;
    st.globalPropLoaded = st.globalHotkeyLoaded = st.alertPropLoaded = st.domPropLoaded = true;
    st.customColorPropLoaded = st.chartHotkeyLoaded = st.tradingDomHotkeyLoaded = true;
    st.globalLimitTemplateLoaded = st.globalLimitLoaded = st.propSaverLoaded = true;
    st.userDrawsLoaded = st.userLinesLoaded = true;
}

// One gateway message: its type and its fields by id.
struct Sent
{
    int type = -1;
    QString text;
    QString field(int id) const
    {
        TnMessage m;
        QString error, v;
        if (m.parse(text, error))
            m.getString(id, v);
        return v;
    }
    bool has(int id) const { return !field(id).isEmpty(); }
    int integer(int id) const { return field(id).toInt(); }
};

} // namespace

class tst_ChartTradingView : public QObject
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

private:
    bool connectGateway(GatewayPeer &gw);
    // The program's chart, applied, trading on the demo account and ES's first contract,
    // the trade panel loaded; confirmations as given.
    Chart *openTrading(GatewayPeer &gw, bool confirm = false);
    QList<Sent> actions(const GatewayPeer &gw) const;
    // Waits until everything the engine sent before has reached the gateway.
    bool settle(GatewayPeer &gw);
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

    ProbePeer probe;
    std::unique_ptr<BackendPeer> peer;
    StreamPeer *stream = nullptr;
    std::unique_ptr<QQmlApplicationEngine> engine;
    std::unique_ptr<TnData> hub;
};

void tst_ChartTradingView::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setOrganizationName(QStringLiteral("TarnexTest"));
    QCoreApplication::setApplicationName(QStringLiteral("tst_charttradingview"));
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    TnQmlType::registerQmlTypes();
    TnKeys keys = TnKeys::defaults();
    keys.logonKeyHead = QStringLiteral("head-12-char");
    keys.logonKeyTail = QStringLiteral("tail-14-chars!");
    TnKeys::set(keys);
    QVERIFY(probe.listen());
}

void tst_ChartTradingView::init()
{
    QSettings store(QSettings::IniFormat, QSettings::UserScope,
                    QCoreApplication::organizationName(), QCoreApplication::applicationName());
    store.clear();
    store.setValue(QStringLiteral("BackendHosts"), QStringList{probe.hostEntry()});
    store.setValue(QStringLiteral("CaFile"), TestCa::caFile());
    store.setValue(QStringLiteral("auto_run"), false);
    store.sync();
    QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).removeRecursively();

    peer = std::make_unique<BackendPeer>();
    QVERIFY(peer->listen());
    CatalogOptions options;
    options.checkLogin = false;
    installCatalog(*peer, options);
    installAccounts(*peer);
    installChart(*peer);
    backendChart(*peer)->generateDays = false;
    backendToday() = BackendToday();
    backendToday().dayText = "[]";
    installToday(*peer);
    stream = startLocalMarketData(*peer);
    QVERIFY(stream);

    engine = std::make_unique<QQmlApplicationEngine>();
    hub = std::make_unique<TnData>(nullptr, engine.get(), false);
    hub->checkTimer.stop();
    if (!hub->exchConnModel)
        hub->initAccounts();
    engine->rootContext()->setContextProperty(QStringLiteral("tndata"), hub.get());
    QTRY_VERIFY(!hub->isProbeRunning());
    QCoreApplication::processEvents();
    hub->settings->linkPort = peer->port();
    hub->settings->login = QStringLiteral("demo");
    hub->settings->password = QStringLiteral("pw");
    connect(hub.get(), &TnData::sig_BackendMessage, hub.get(), [this](const TnMessage &m) {
        if (m.type() == TnMessage::ocaLogonRep && hub->isAuth) {
            markOtherAreasReady(hub->logonProcState);
            hub->startAfterLogon();
        }
    });
    connectToLoopbackPeer(*hub);
    QTRY_VERIFY_WITH_TIMEOUT(hub->logonProcState.wasCompleted, 10000);
    QTRY_VERIFY_WITH_TIMEOUT(hub->getAccount(Account) != nullptr, 10000);
}

void tst_ChartTradingView::cleanup()
{
    engine.reset();
    hub.reset();
    peer.reset();
    stream = nullptr;
}

bool tst_ChartTradingView::connectGateway(GatewayPeer &gw)
{
    gw.setAuthMode(GatewayPeer::AcceptAny);
    gw.setPaper(true);
    gw.paperPrice = [](int) { return 100.0; };
    if (!gw.listen())
        return false;
    TnTrading *t = hub->trading;
    t->setCaFile(TestCa::caFile());
    if (AccountItem *acc = hub->getAccount(Account))
        acc->idClientConn = 1;
    QSignalSpy connected(t, &TnTrading::sig_Connected);
    t->servers = {TradeServer {1, QStringLiteral("127.0.0.1"), QStringLiteral("127.0.0.1"), gw.port()}};
    t->updateTradeConnections();
    return connected.wait(5000) && gw.connectionCount() == 1;
}

Chart *tst_ChartTradingView::openTrading(GatewayPeer &gw, bool confirm)
{
    int reqId = 0;
    SymbolInfoItem *item = hub->getSymbolInfo(Future, &reqId);
    if (!item || (reqId != 0 && !QTest::qWaitFor([item] { return item->detailReqId == 0; }, 5000)))
        return nullptr;
    TnBaseWin *page = nullptr;
    hub->runComponent(QStringLiteral("Chart"), &page, false);
    auto *win = qobject_cast<Chart *>(page);
    if (!win || !QTest::qWaitFor([win] { return win->qmlWin != nullptr && win->hasPlot(); }, 5000))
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
    if (!connectGateway(gw))
        return nullptr;
    if (!QTest::qWaitFor([this, win] { return button(win, "btnMktBuy") != nullptr; }, 5000))
        return nullptr;
    unpace();
    return win;
}

QList<Sent> tst_ChartTradingView::actions(const GatewayPeer &gw) const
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

bool tst_ChartTradingView::settle(GatewayPeer &gw)
{
    const qsizetype before = gw.conn(gw.connectionCount() - 1).requests.size();
    hub->trading->requestAccPositions(Account);
    return QTest::qWaitFor([&gw, before] {
        return gw.conn(gw.connectionCount() - 1).requests.size() > before;
    }, 5000);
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
    QVERIFY(settle(gw));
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
    QVERIFY(settle(gw));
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
    QVERIFY(settle(gw));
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
    QVERIFY(settle(gw));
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
        if (!win || !QTest::qWaitFor([win] { return win->qmlWin != nullptr && win->hasPlot(); }, 5000))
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

QTEST_MAIN(tst_ChartTradingView)
#include "tst_charttradingview.moc"
