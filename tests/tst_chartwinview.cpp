// The chart window's document with its real controller, as the program opens it: the real
// hub logs on to the loopback backend, which serves the catalogue, the saved settings, the
// chart days and the live trades.
#include "backendcatalog.h"
#include "backendchart.h"
#include "backendpeer.h"
#include "backendsources.h"
#include "marketmodel.h"
#include "hubpeertest.h"
#include "module/chart/chart.h"
#include "probepeer.h"
#include "streampeer.h"
#include "symbolinfoitem.h"
#include "testca.h"
#include "tnkeys.h"
#include "tnmessage.h"
#include "tnqmltype.h"
#include "tnsettings.h"
#include "tnutils.h"

#include <QDir>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSettings>
#include <QStandardPaths>
#include <QtTest>

#include <memory>

namespace {

// Raises by hand the readiness flags of areas these tests don't drive, so the logon can count as
// complete without their data. The handler in init() calls it on the logon reply, just before
// startAfterLogon(). A further readiness flag that wasCompleted depends on has to be raised here
// too, or be earned by an answer from the peer, else init() runs into its timeout.
void markOtherAreasReady(LogonProcState &st)
{
    st.sourcesReady = st.exchConnReady = st.accountsReady = true;
    st.selfParamSeqReady = st.groupParamsReady = true;
    st.globalPropLoaded = st.globalHotkeyLoaded = st.alertPropLoaded = st.domPropLoaded = true;
    st.customColorPropLoaded = st.chartHotkeyLoaded = st.tradingDomHotkeyLoaded = true;
    st.globalLimitTemplateLoaded = st.globalLimitLoaded = st.propSaverLoaded = true;
    st.userDrawsLoaded = st.userLinesLoaded = true;
}

} // namespace

// The probe and the message handler live for the whole run, while the peer, engine and hub are
// built anew in init() and dropped in cleanup(). No test therefore sees the hotkeys, documents or
// requests of another.
class tst_ChartWinView : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void opensAsTheMenuDoes();
    void appliesWhatThePanelShows();
    void dateChosenDuringALoad();
    void tradingRowsOnTheController();
    void hotkeysFromTheSharedSet();
    void bracketDialogOverTheChart();

private:
    // Null when the page isn't a Chart or its window doesn't appear within five seconds, so
    // callers check it before use.
    Chart *open(bool layout = false);
    // The instrument as the controller's selection takes it; the rest goes through the view.
    SymbolInfoItem *choose(Chart *win, int id);
    // A row of a list control chosen as the user does: its selection goes to the handlers.
    void pick(Chart *win, const char *name, int id);
    QObject *ctrl(Chart *win, const char *name) const { return win->findCtrl(QLatin1String(name)); }
    // A control that isn't found gives an invalid QVariant, which converts to false, 0 or an empty
    // string, instead of a null pointer being dereferenced.
    QVariant prop(Chart *win, const char *name, const char *property) const
    {
        QObject *o = ctrl(win, name);
        return o ? o->property(property) : QVariant();
    }

    ProbePeer probe;
    std::unique_ptr<BackendPeer> peer;
    // Not owned here: startLocalMarketData() hands it out, and cleanup() only clears it once the
    // peer is gone.
    StreamPeer *stream = nullptr;
    std::unique_ptr<QQmlApplicationEngine> engine;
    std::unique_ptr<TnData> hub;
    QStringList warnings;
};

namespace {
// A Qt message handler is a plain function without captured state, so it reaches the running test
// object's list through this pointer.
QStringList *gWarnings = nullptr;
QtMessageHandler gPrevious = nullptr;

// QML warnings of the document are collected; the rest goes on as before.
void collectWarnings(QtMsgType type, const QMessageLogContext &ctx, const QString &msg)
{
    // The match is on the message text, not on the context's file, so only warnings that mention
    // Chart.qml count.
    if (gWarnings && type == QtWarningMsg && msg.contains(QLatin1String("Chart.qml")))
        gWarnings->append(msg);
    if (gPrevious)
        gPrevious(type, ctx, msg);
}
} // namespace

void tst_ChartWinView::initTestCase()
{
    // Has to come before the first path lookup: init() deletes the whole application data
    // directory, and test mode is what keeps that away from the user's real one.
    QStandardPaths::setTestModeEnabled(true);
    // Both names select the settings store that init() clears and fills, so they are set before it
    // runs.
    QCoreApplication::setOrganizationName(QStringLiteral("TarnexTest"));
    QCoreApplication::setApplicationName(QStringLiteral("tst_chartwinview"));
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    TnQmlType::registerQmlTypes();
    // Starting from the defaults leaves the other keys as they are; only the two logon parts are
    // replaced, before any hub exists.
    TnKeys keys = TnKeys::defaults();
    keys.logonKeyHead = QStringLiteral("head-12-char");
    keys.logonKeyTail = QStringLiteral("tail-14-chars!");
    TnKeys::set(keys);
    QVERIFY(probe.listen());
    // The list is set before the handler is installed, so the first warning already has somewhere
    // to go.
    gWarnings = &warnings;
    gPrevious = qInstallMessageHandler(collectWarnings);
}

void tst_ChartWinView::init()
{
    // The store is filled and synced before the hub is constructed below, so another QSettings
    // object on the same file finds these values.
    QSettings store(QSettings::IniFormat, QSettings::UserScope,
                    QCoreApplication::organizationName(), QCoreApplication::applicationName());
    store.clear();
    store.setValue(QStringLiteral("BackendHosts"), QStringList{probe.hostEntry()});
    store.setValue(QStringLiteral("CaFile"), TestCa::caFile());
    store.setValue(QStringLiteral("auto_run"), false);
    store.sync();
    // Every test asks the peer: no chart days from an earlier run's cache.
    QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).removeRecursively();

    peer = std::make_unique<BackendPeer>();
    QVERIFY(peer->listen());
    CatalogOptions options;
    options.checkLogin = false;
    installCatalog(*peer, options);
    installChart(*peer);
    stream = startLocalMarketData(*peer);
    QVERIFY(stream);
    // Cleared before the new engine exists, so a test's closing check on an empty list covers only
    // its own document.
    warnings.clear();

    // The hub takes a raw pointer to the engine, so the engine comes first. The tndata context
    // property must be in place before open() loads a document that refers to it.
    engine = std::make_unique<QQmlApplicationEngine>();
    hub = std::make_unique<TnData>(nullptr, engine.get(), false);
    hub->checkTimer.stop();
    engine->rootContext()->setContextProperty(QStringLiteral("tndata"), hub.get());
    // The peer's port and the login are written only after the start-up probe has ended and its
    // queued events were delivered.
    QTRY_VERIFY(!hub->isProbeRunning());
    QCoreApplication::processEvents();
    hub->settings->linkPort = peer->port();
    hub->settings->login = QStringLiteral("demo");
    hub->settings->password = QStringLiteral("pw");
    // Connected before the connection is started, so the logon reply can't be missed. Other
    // messages and a refused logon are ignored; in that case wasCompleted stays false and the wait
    // below fails the test. The hub as context object ends the connection along with it.
    connect(hub.get(), &TnData::sig_BackendMessage, hub.get(), [this](const TnMessage &m) {
        if (m.type() == TnMessage::ocaLogonRep && hub->isAuth) {
            markOtherAreasReady(hub->logonProcState);
            hub->startAfterLogon();
        }
    });
    connectToLoopbackPeer(*hub);
    QTRY_VERIFY_WITH_TIMEOUT(hub->logonProcState.wasCompleted, 10000);
}

void tst_ChartWinView::cleanup()
{
    // The order matters: the engine goes first, so its QML objects disappear while the hub behind
    // tndata still exists, then the hub, and last the peer it is connected to.
    engine.reset();
    hub.reset();
    peer.reset();
    stream = nullptr;
}

Chart *tst_ChartWinView::open(bool layout)
{
    TnBaseWin *page = nullptr;
    // The page comes back through the pointer argument. If it stays null the cast gives null as
    // well, so one check covers both a failed start and a wrong type.
    hub->runComponent(QStringLiteral("Chart"), &page, layout);
    auto *win = qobject_cast<Chart *>(page);
    if (!win || !QTest::qWaitFor([win] { return win->qmlWin != nullptr; }, 5000))
        return nullptr;
    return win;
}

namespace {
// A fixed present for the hub, on a Wednesday. The 14th and 15th used as the chart range are then
// full past days, whatever the date of the run.
const QDateTime kNow(QDate(2026, 12, 16), QTime(17, 0), Qt::UTC);
constexpr int kEs = 100;
} // namespace

SymbolInfoItem *tst_ChartWinView::choose(Chart *win, int id)
{
    // Replaces the hub's clock before anything is requested. The hub is rebuilt for each test, so
    // the change doesn't outlive it.
    hub->clock = [] { return kNow; };
    int reqId = 0;
    // A request id of 0 means there is nothing to wait for. Otherwise the details are on their
    // way, and the item's detailReqId returns to 0 once they are in.
    SymbolInfoItem *item = hub->getSymbolInfo(id, &reqId);
    if (!item || (reqId != 0 && !QTest::qWaitFor([item] { return item->detailReqId == 0; }, 5000)))
        return nullptr;
    // Filled only after the wait, because the price step is taken from the item's md field.
    win->symbol = item;
    win->doc.idBaseSymbol = id;
    win->doc.idSymbol = id;
    win->doc.continuousContr = 1;
    win->doc.instrument = item;
    win->doc.tickSize = 1;
    win->doc.priceStep = item->md;
    return item;
}

// A failed check in here returns from pick() alone: the calling test carries on, though it is
// already marked as failed.
void tst_ChartWinView::pick(Chart *win, const char *name, int id)
{
    QObject *o = ctrl(win, name);
    QVERIFY(o);
    // Untyped parameters of a QML function are QVariants to the meta-object system, so the id has
    // to be passed as one for the call to be found.
    QVERIFY(QMetaObject::invokeMethod(o, "setVal", Q_ARG(QVariant, id)));
    QCOMPARE(o->property("currentId").toInt(), id);
}

void tst_ChartWinView::opensAsTheMenuDoes()
{
    Chart *win = open();
    QVERIFY(win);
    QQuickWindow *view = win->qmlWin;
    // Only the prefix is compared; the rest of the name is left open.
    QVERIFY(view->objectName().startsWith(QStringLiteral("Chart_")));
    QCOMPARE(view->property("captionText").toString(), QStringLiteral("chart"));
    // The controller found the document's chart item and built its axes and painter on it.
    QVERIFY(win->hasPlot());
    // Compares identity: the controller must hold the very item in this document, not just some
    // plot.
    QCOMPARE(win->plotItem.data(), ctrl(win, "plot"));
    // Its settings reached the view's copies.
    QCOMPARE(view->property("lChartBorderColor").value<QColor>(),
             QColor(win->p_Settings.getColorStr(QStringLiteral("ChartBorderColor"))));
    // The two contract lists must be bound to two separate models of the controller, so the
    // addresses are compared rather than the contents.
    QCOMPARE(prop(win, "symContract", "model").value<QObject *>(), &win->contracts);
    QCOMPARE(prop(win, "sym2Contract", "model").value<QObject *>(), &win->contracts2);
    QCOMPARE(prop(win, "cbType", "currentId").toInt(), int(TnQmlType::TimeFrame));
    QCOMPARE(prop(win, "cbTF", "currentText").toString(), QStringLiteral("M1"));
    QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(QLatin1Char('\n'))));
}

void tst_ChartWinView::appliesWhatThePanelShows()
{
    Chart *win = open();
    QVERIFY(win);
    QVERIFY(choose(win, kEs));
    BackendChart *chart = backendChart(*peer);
    // The id of a time frame is its length in seconds here: 300 gives five-minute bars, and
    // neighbouring bars are later checked to be at least 300 seconds apart. A larger distance is
    // accepted, as a pause in trading leaves a gap.
    pick(win, "cbTF", 300);
    win->setCtrlDate(QStringLiteral("deFrom"), QDate(2026, 12, 14));
    win->setCtrlDate(QStringLiteral("deTo"), QDate(2026, 12, 15));
    // Drops whatever opening the window and choosing the symbol may have requested, so a non-empty
    // list afterwards is due to the apply click.
    chart->chartRequests.clear();
    QVERIFY(QMetaObject::invokeMethod(win->qmlWin, "applyClick"));
    // Checked without waiting: the click itself must set the flag, while the load goes on in the
    // event loop.
    QVERIFY(win->applied);
    QTRY_VERIFY_WITH_TIMEOUT(!win->loadRunning(), 20000);
    QVERIFY(!chart->chartRequests.isEmpty());
    QCOMPARE(win->doc.timeFrame, 300);
    QVERIFY(!win->doc.bars.isEmpty());
    // Five-minute bars.
    for (int i = 1; i < win->doc.bars.size(); ++i)
        QVERIFY(win->doc.bars.at(i - 1).time.secsTo(win->doc.bars.at(i).time) >= 300);
    QVERIFY(!prop(win, "busyInd", "visible").toBool());
}

void tst_ChartWinView::dateChosenDuringALoad()
{
    BackendChart *chart = backendChart(*peer);
    // The peer records requests but holds back the answers, which keeps the load in flight for as
    // long as the test needs.
    chart->answerCharts = false;
    Chart *win = open();
    QVERIFY(win);
    QVERIFY(choose(win, kEs));
    pick(win, "cbTF", 300);
    win->setCtrlDate(QStringLiteral("deFrom"), QDate(2026, 12, 14));
    win->setCtrlDate(QStringLiteral("deTo"), QDate(2026, 12, 15));
    QVERIFY(QMetaObject::invokeMethod(win->qmlWin, "applyClick"));
    // The range covers two days, yet one request is out while the first stays unanswered.
    QTRY_COMPARE(chart->chartRequests.size(), 1);
    // Kept aside because the change of date resets histReqId to 0, and the late answer has to
    // carry the old id.
    const int reqId = win->histReqId;
    QVERIFY(reqId != 0);
    // The user picks another first day in the calendar while the day is on its way.
    QObject *deFrom = ctrl(win, "deFrom");
    const QDate other(2026, 12, 11);
    deFrom->setProperty("selectedDate", QDateTime(other, QTime(0, 0), Qt::UTC));
    QVERIFY(QMetaObject::invokeMethod(deFrom, "selectDate",
                                      Q_ARG(QDateTime, QDateTime(other, QTime(0, 0), Qt::UTC))));
    // The new date abandons the load but starts no other; the request count is still 1 at the end.
    QTRY_COMPARE(win->histReqId, 0);
    QVERIFY(win->doc.bars.isEmpty());
    QVERIFY(!win->loadRunning());
    // The answer of the old day comes late: it is no longer the window's.
    QVERIFY(chart->answerChart(reqId, 1,
                               QString::fromLatin1(peermarket::recordedChartJson(kEs, QDate(2026, 12, 14), 1, 300))));
    // Nothing signals that an answer was ignored, so a fixed time is given for it to arrive before
    // the bars are checked again.
    QTest::qWait(200);
    QVERIFY(win->doc.bars.isEmpty());
    QCOMPARE(chart->chartRequests.size(), 1);
    QVERIFY(!prop(win, "busyInd", "visible").toBool());
}

void tst_ChartWinView::tradingRowsOnTheController()
{
    Chart *win = open();
    QVERIFY(win);
    QQuickWindow *view = win->qmlWin;
    QVERIFY(QMetaObject::invokeMethod(view, "setTrading", Q_ARG(QVariant, true)));
    QVERIFY(view->property("trading").toBool());
    QVERIFY(prop(win, "accPanelItem", "visible").toBool());
    QVERIFY(prop(win, "itemAccData", "visible").toBool());
    QCOMPARE(prop(win, "cbTIF", "currentId").toInt(), int(TnQmlType::otifDay));
    // The trade panel and the bracket switch show the controller's order bracket.
    OrderParam bracket;
    bracket.state = 1;
    bracket.take_profit = 20;
    bracket.stop_loss = 8;
    bracket.cancel_out = 3;
    win->orderBracket.setParam(bracket);
    // The view is told explicitly to take over the bracket after setParam().
    QVERIFY(QMetaObject::invokeMethod(view, "updateBracket"));
    QVERIFY(view->property("bracketState").toBool());
    QCOMPARE(prop(win, "bntBracketState", "text").toString(), QStringLiteral("On"));
    // The panel sits in a loader, so the item exists only while trading is on. Its fields are
    // looked up below that item.
    auto *panel = prop(win, "loaderTradePanel", "item").value<QObject *>();
    QVERIFY(panel);
    const auto value = [panel](const char *name) {
        QObject *o = panel->findChild<QObject *>(QLatin1String(name));
        return o ? o->property("text").toString() : QString();
    };
    // The bracket set above is read back as text: 20 and 8 appear as they are, while a cancel_out
    // of 3 appears as S/L+T/P.
    QCOMPARE(value("valBracket0"), QStringLiteral("20"));
    QCOMPARE(value("valBracket1"), QStringLiteral("8"));
    QCOMPARE(value("valBracket4"), QStringLiteral("S/L+T/P"));
    // A change of the chart hotkeys reaches the view.
    emit hub->sig_hotkey_chart();
    // Off again: the rows go, the panel is unloaded.
    QVERIFY(QMetaObject::invokeMethod(view, "setTrading", Q_ARG(QVariant, false)));
    QVERIFY(!prop(win, "accPanelItem", "visible").toBool());
    // From here on the earlier panel pointer, and the lambda that captured it, must not be used.
    QVERIFY(!prop(win, "loaderTradePanel", "item").value<QObject *>());
    QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(QLatin1Char('\n'))));
}

namespace {
QString shortcutOf(QObject *action)
{
    return action ? action->property("shortcut").value<QKeySequence>().toString(
                            QKeySequence::PortableText)
                  : QStringLiteral("<none>");
}
} // namespace

// The shared chart hotkeys bind the view's actions at opening, and a change applied in the
// hotkey dialog re-binds every open chart.
void tst_ChartWinView::hotkeysFromTheSharedSet()
{
    Chart *win = open();
    QVERIFY(win);
    QQuickWindow *view = win->qmlWin;
    QCOMPARE(shortcutOf(ctrl(win, "actTradingMode")), QStringLiteral("Ctrl+T"));
    QCOMPARE(shortcutOf(ctrl(win, "actMktBuy")), QStringLiteral("Ctrl+B"));
    QCOMPARE(shortcutOf(ctrl(win, "actSellBestAsk")), QString());
    QCOMPARE(shortcutOf(ctrl(win, "actVWAP")), QString());

    // The setup menu's dialog edits the hub's set.
    win->hotkeyDialogShow();
    QQuickWindow *dialog = nullptr;
    // The assignment is repeated on each try until the dialog turns up, and the inner parentheses
    // mark it as intended.
    QTRY_VERIFY((dialog = view->findChild<QQuickWindow *>(QStringLiteral("PropertyDialog"))));
    // The dialog works on the hub's own set, not on a copy, which is why the edit below goes
    // straight to that model.
    QCOMPARE(dialog->property("model").value<QObject *>(), &hub->hotkeyChart);
    QCOMPARE(dialog->property("propType").toString(), QStringLiteral("module_hotkey"));
    QVERIFY(dialog->property("isHotkey").toBool());
    QVERIFY(hub->hotkeyChart.setData(
            hub->hotkeyChart.index(hub->hotkeyChart.indexOfKey(QStringLiteral("TradingMode"))),
            QStringLiteral("Ctrl+Alt+M"), TnBaseProp::value_role));
    // Ends the dialog's edit with Apply; the action must carry the new key as soon as the call
    // returns, with no wait in between.
    QVERIFY(QMetaObject::invokeMethod(dialog, "result", Q_ARG(QVariant, int(TnBaseProp::ApplyRes))));
    QCOMPARE(shortcutOf(ctrl(win, "actTradingMode")), QStringLiteral("Ctrl+Alt+M"));
    QCOMPARE(hub->hotkeyChart.getString(QStringLiteral("TradingMode")), QStringLiteral("Ctrl+Alt+M"));

    // The new key switches trading on.
    view->requestActivate();
    // The key press is matched against window shortcuts, which need the chart to be the active
    // window; the dialog may have taken that place.
    QVERIFY(QTest::qWaitForWindowActive(view));
    QVERIFY(!view->property("trading").toBool());
    QTest::keyClick(view, Qt::Key_M, Qt::ControlModifier | Qt::AltModifier);
    QTRY_VERIFY(view->property("trading").toBool());
    // The order size steps follow the set as well.
    hub->hotkeyChart.setString(QStringLiteral("IncSize"), QStringLiteral("Ctrl+Up"));
    // Applies the set directly, without a dialog: the value is changed first, then the Apply
    // result passes it on to the open charts.
    hub->hotkeyChartDialogRes(TnBaseProp::ApplyRes);
    QCOMPARE(prop(win, "spLots", "incShortcut").value<QKeySequence>().toString(
                     QKeySequence::PortableText),
             QStringLiteral("Ctrl+Up"));
    QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(QLatin1Char('\n'))));
}

// The chart's trade panel opens the bracket dialog over itself.
void tst_ChartWinView::bracketDialogOverTheChart()
{
    Chart *win = open();
    QVERIFY(win);
    QQuickWindow *view = win->qmlWin;
    OrderParam bracket;
    bracket.state = 1;
    bracket.unit = 2;
    bracket.take_profit = 250;
    win->orderBracket.setParam(bracket);
    QVERIFY(QMetaObject::invokeMethod(view, "bracketDialogShow", Q_ARG(QVariant, 1)));
    // Looked up without a wait, so the call above must have created the dialog by the time it
    // returns.
    QQuickWindow *dialog = view->findChild<QQuickWindow *>(QStringLiteral("BracketDialog"));
    QVERIFY(dialog);
    QCOMPARE(view->property("dialogRunCount").toInt(), 1);
    QObject *tp1 = dialog->findChild<QObject *>(QStringLiteral("spTP1"));
    QVERIFY(tp1);
    // The stored 250 isn't shown as such in unit 2, whose label is Price,%. It reads as 3 here;
    // toInt() rounds a fractional value, so this check doesn't settle the decimals.
    QCOMPARE(tp1->property("value").toInt(), 3);
    QCOMPARE(dialog->findChild<QObject *>(QStringLiteral("cbUnit"))->property("currentText").toString(),
             QStringLiteral("Price,%"));
    QVERIFY(QMetaObject::invokeMethod(dialog, "bntCloseClick"));
    // The count may drop only after the close call has returned, hence the retry.
    QTRY_COMPARE(view->property("dialogRunCount").toInt(), 0);
    // The whole parameter set is compared, so closing the dialog must not write the displayed,
    // converted values back.
    QCOMPARE(win->orderBracket.param, bracket);
    QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(QLatin1Char('\n'))));
}

// Runs the private slots in the order of their declaration, with init() and cleanup() around each
// test. As the class is declared in this source, its moc output has to be included below.
QTEST_MAIN(tst_ChartWinView)
#include "tst_chartwinview.moc"
