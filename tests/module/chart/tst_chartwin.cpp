// The chart window controller as the program opens it: the real hub logs on to the loopback
// backend, which serves the catalogue, the saved settings and the chart days; the window
// runs on small test views (with and without a plot item).
#include "backendchart.h"
#include "backendcatalog.h"
#include "marketmodel.h"
#include "replay/marketreplay.h"
#include "replay/marketreplaysymlist.h"
#include "stream/tradestream.h"
#include "stream/todaychart.h"
#include "chart/data/barbuilders.h"
#include "chart/plot/dateaxis.h"
#include "chart/draw/drawlist.h"
#include "chart/overlays/linelist.h"
#include "chart/overlays/tarnexlist.h"
#include "models/templatestrsave.h"
#include "chart/plot/priceaxis.h"
#include "module/chart/chart.h"
#include "peerlink.h"
#include "qcustomplot/qcaxisrect.h"
#include "streampeer.h"
#include "market/symbolinfoitem.h"
#include "stream/symbolstream.h"
#include "testtrading.h"
#include "models/tnidnamemodel.h"
#include "layout/tnlayoutdata.h"
#include "settings/tnpropsaver.h"
#include "records/tnuserdraws.h"
#include "tnmessage.h"
#include "app/tnqmltype.h"
#include "settings/tnsettings.h"
#include "app/tnutils.h"
#include "qmlerrorguard.h"

#include <QAbstractItemModelTester>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQuickItem>
#include <QDeadlineTimer>
#include <QQuickWindow>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSemaphore>
#include <QScopeGuard>
#include <QSettings>
#include <QStandardPaths>
#include <QThreadPool>
#include <QSignalSpy>
#include <QTest>
#include <QJsonValue>
#include <QMutexLocker>
#include <QVariantList>

#include <algorithm>
#include <atomic>
#include <memory>

namespace {

// Reads one string field of a message the peer received. The result of getString is not looked at,
// so a field that cannot be read gives whatever the call left in the local, which starts as a null
// string.
QString field(const TnMessage &m, int id)
{
    QString value;
    m.getString(id, value);
    return value;
}

// Settings in the form a reply carries them in ocfText. The tests fill a TnBaseProp, pack it here
// and send the text, so the window goes through its normal unpacking of a saved group.
QString packed(const TnBaseJSON &set)
{
    return QString::fromLatin1(TnBaseJSON::pack(set));
}

// Turns suffixes into the names the peer sees: "_options" becomes "Chart_options". The order of
// the input is kept, because settingsRequests() compares the result with the order in which the
// requests arrived.
QStringList chartNames(const QStringList &suffixes)
{
    QStringList out;
    for (const QString &s : suffixes)
        out << QStringLiteral("Chart") + s;
    return out;
}

} // namespace

// Tests of the Chart controller against a loopback peer. Qt Test runs init() and cleanup() round
// each test row, so backend, stream and hub are new for each one; open() then logs the hub on and
// creates a window. The tests read and write the window's members directly and either let the peer
// answer or play its answers themselves. Members that outlive a test row are seq, which has to
// keep rising, and the lists that init() and cleanup() empty.
class tst_ChartWin : public QObject, public TestTrading
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void opensFromTheFactory();
    void settingsRequests_data();
    void settingsRequests();
    void repliesInAnyOrderEndBusy();
    void savedTf2SettingsLoad();
    void plotSetUp();
    void lastPriceLabelSide_data();
    void lastPriceLabelSide();
    void leftAxisFollowsOnlyWhenShown();
    void clearDataResetsThePlot();
    void clearDataWithoutPlot();
    void comboRowColours();
    void teardownWaitsForJobs();

    void selectionTable_data();
    void selectionTable();
    void tarnexDialogSlots();
    void damagedSavedTickSizeKeepsTheDefault();
    void contractRows_data();
    void contractRows();
    void contractChoiceAndSecondSymbol();
    void accountMemory_data();
    void accountMemory();
    void rollTable_data();
    void rollTable();
    void independentModeLinks();
    void drawingsSharedAndCarriedInTheRecord();
    void fillControlPanel_data();
    void fillControlPanel();
    void recordRestore_data();
    void recordRestore();
    void minimizedWindowAppliesWhenShown();

    void applyChecks_data();
    void applyChecks();
    void weekChartTakesWholeWeeks();
    void sessionEndAtApply();
    void phaseSequence_data();
    void phaseSequence();
    void failedReplyClearsTheChart();
    void damagedDayIsSkipped();
    void missingTickDayIsLogged();
    void staleJobSignalChangesNothing();
    void jobQueuedBeforeAClearLeavesTheNextLoad_data();
    void jobQueuedBeforeAClearLeavesTheNextLoad();
    void todayOnlyMergesWithoutHistory();
    void mainTradesTakenWhileTheSecondTodayLoads();
    void newDayMovesTheEndDate();
    void normalKeyRange_data();
    void normalKeyRange();
    void tickSizeText();
    void peerDaysJoin();
    void peerMarketLevels_data();
    void peerMarketLevels();
    void peerTradingHours_data();
    void peerTradingHours();

    void roundToTickTable_data();
    void roundToTickTable();
    void timeWindow_data();
    void timeWindow();
    void tickChartVolumeFilter();
    void reverseChartVolatility();
    void reversalKeepsThePastDays();
    void lastPriceFlag_data();
    void lastPriceFlag();
    void barComplete_data();
    void barComplete();
    void firstTradeRunsThePass();
    void drawnProfileGrowsWithLiveTrades();
    void drawnProfileDialog();
    void liveFollowKeepsTheBars_data();
    void liveFollowKeepsTheBars();
    void liveScaleStillInTheMiddleThird_data();
    void liveScaleStillInTheMiddleThird();
    void secondChartInTheScale_data();
    void secondChartInTheScale();
    void painterScrollRequest_data();
    void painterScrollRequest();
    void tradesDroppedWhileLoading_data();
    void tradesDroppedWhileLoading();
    void minimizedWindowDoesNotRepaint();
    void secondSymbolTrades();
    void boxMarks_data();
    void boxMarks();
    void boxesAfterApply();
    void peerFeedFollowsAndGoesOffline();
    void pocRay_data();
    void pocRay();
    void unfinishedAuction();
    void domUpdates();
    void lineTickChart();
    void peerTodayContinuesTheModel();
    void peerFeedKeepsTheModelPace_data();
    void peerFeedKeepsTheModelPace();
    void replayApplyNeedsARunningReplay();
    void replayLoadsUpToTheReplayDate();
    void replayChartTakesNoLivePrints();
    void replaySecondSymbolMergesItsPlayedTicks();

    // Combo rows.
    void comboApply_data();
    void comboApply();
    void comboRowsOffSendNothing();
    void comboRowsOverlayTheChart();
    void comboJobPrices_data();
    void comboJobPrices();
    void comboJobMergesBarValues();
    void comboMonthlyRowPastTheChartMonth();
    void comboUnparsableReplyMovesOn();
    void comboOffsets_data();
    void comboOffsets();
    void comboBarsStayWithTheirBars();
    void comboJobMergesOnTheGuiThread();
    void comboRowsLoadWhileThePlotPaints();

private:
    // Chooses an instrument through the window base, as "symSelect" (which 0) or
    // "sym2Select" (which 1) does, once its details are loaded.
    bool pick(Chart *win, int id, int which = 0);
    // Row ids as variants, so a test can compare a whole contract list with a QVariantList column
    // in one QCOMPARE.
    QVariantList rowIds(const TnIdNameModel &model) const;
    // The instrument chosen as the selection would: details loaded, ids, step, clock fixed.
    SymbolInfoItem *choose(Chart *win, int id);
    // Control panel: type, time frame, dates.
    void setPanel(Chart *win, int type, int tf, const QDate &from, const QDate &to,
                  int range = 10);
    QQuickWindow *lastDialog(Chart *win) const
    {
        // findChildren searches the whole tree below the window, and the last entry is taken as
        // the dialog opened last. With no dialog the result is null, which lets the tests wait
        // with QTRY_VERIFY(lastDialog(win)) or check that none was opened.
        const auto dialogs = win->qmlWin->findChildren<QQuickWindow *>(QStringLiteral("InfoDialog"));
        return dialogs.isEmpty() ? nullptr : dialogs.last();
    }
    // Stale names get a newer sequence on the peer than the cache holds.
    void serveStale(const QStringList &suffixes);
    Chart *open(const QString &view = QStringLiteral("TestChart"), bool layout = false);
    // A chart ready for live trades on ES: applied, live, not loading.
    Chart *liveChart(int type, int kind = TnQmlType::CkSingleCluster);
    // Builds a print as the stream would deliver it; side 1 is a buy and -1 a sell.
    static TradeInfo trade(int id, double price, qint64 volume, const QDateTime &time,
                           int side = 1);
    // Looks up a control of the QML view by name. The callers use the result directly, so the name
    // has to exist in the test view that was opened.
    QObject *ctrl(Chart *win, const char *name) const { return win->findCtrl(QLatin1String(name)); }
    bool busyShown(Chart *win) const { return ctrl(win, "busyInd")->property("visible").toBool(); }
    bool cancelShown(Chart *win) const
    {
        // Unlike busyShown() this copes with a view that has no such item: a missing or non-visual
        // object counts as not shown.
        auto *cancel = qobject_cast<QQuickItem *>(ctrl(win, "busyCancel"));
        return cancel && cancel->isVisible();
    }
    // The test views log calls made to them in a "calls" string list. This counts exact matches,
    // so entries with a prefix such as "set:cbType" are not counted under the bare control name.
    int callCount(Chart *win, const QString &name) const
    {
        return win->qmlWin->property("calls").toStringList().count(name);
    }

    // Model testers of the windows opened by the current test. They watch models that live inside
    // a window's document, so cleanup() drops them before stopAll() takes the windows down.
    QList<std::shared_ptr<QAbstractItemModelTester>> testers;
    // 317s the peer holds: name, id, link.
    struct Asked
    {
        QString name;
        int reqId;
        // Connection the request came in on. The delayed answer has to go back on it, since the
        // responder has long returned by then.
        PeerLink *link;
    };
    // Filled by the responder of serveStale() in order of arrival, which is what the order checks
    // rely on. init() empties it, so no entry keeps a link of an earlier peer.
    QList<Asked> asked;
    // Sequence of the stale names: above what earlier tests left in the cache.
    int seq = int(QDateTime::currentSecsSinceEpoch() % 1000000) * 100;
};

// The QML error guard goes in before the application is set up, so that messages of the first QML
// load already pass through it.
void tst_ChartWin::initTestCase()
{
    QmlErrorGuard::install();
    QVERIFY(initApp("tst_chartwin"));
}

// Builds the environment for one test row. The store and the application data are emptied before
// the hub starts, and the chart and today handlers are installed on the peer before the hub can
// send it anything.
void tst_ChartWin::init()
{
    resetStore();
    // No chart days cached by an earlier test or run: the peer sees every request.
    clearAppData();

    QVERIFY(startBackend());
    installChart(*peer);
    installToday(*peer);
    QVERIFY(startStream());
    asked.clear();
    // Moves past the sequence numbers of the test before, so names served by serveStale() count as
    // newer than a copy an earlier row left in the cache.
    seq += 10;

    QVERIFY(startHub(false));
    // Maps both view names to the Chart class. open() passes such a name to runComponent() and
    // expects a Chart back; "TestChartBare" is the view without a plot item.
    for (const char *view : {"TestChart", "TestChartBare"})
        registerWin<Chart>(QLatin1String(view));
}

// The order matters: the testers hold on to models owned by the windows, and stopAll() ends those
// windows together with the hub.
void tst_ChartWin::cleanup()
{
    testers.clear();
    stopAll();
}

// Makes the peer announce a newer sequence for the given names and keep silent when they are asked
// for. Called with an empty list it announces nothing and just installs the recording responder.
// The window then stays in its waiting state until the test sends the answers.
void tst_ChartWin::serveStale(const QStringList &suffixes)
{
    BackendChart *chart = backendChart(*peer);
    for (const QString &s : suffixes)
        chart->selfParams.insert(QStringLiteral("Chart") + s, {seq, QString()});
    // The peer holds the answers; the test gives them.
    peer->setResponder(TnMessage::ocaGetUserSelfParam, [this](PeerLink *link, const TnMessage &m) {
        // Name, id and link are kept because the test later needs all three to build a matching
        // reply. Returning true tells the peer that the request was dealt with, although nothing
        // has been sent.
        int id = 0;
        m.getInt(TnMessage::ocfReqId, id);
        asked.append({field(m, TnMessage::ocfName), id, link});
        return true;
    });
}

// Creates a chart window for a test. The first call in a test logs the hub on; later calls find
// isAuth set and go straight to the window, so one test can open several charts. It gives null
// when the logon, the sequence list, the cast or the QML view fails, hence the QVERIFY(win) after
// each call.
Chart *tst_ChartWin::open(const QString &view, bool layout)
{
    if (!hub->isAuth) {
        connectToLoopbackPeer(*hub);
        if (!QTest::qWaitFor([this] { return hub->logonProcState.wasCompleted; }, 10000))
            return nullptr;
        // The sequence list arrives after the logon, and the window compares it with the cache as
        // it opens. Waiting until this name carries the current seq makes sure the window sees the
        // stale names. If the test did not serve the name, there is nothing to wait for.
        const QString last = QStringLiteral("Chart_stClassicProfile");
        BackendChart *chart = backendChart(*peer);
        if (chart->selfParams.contains(last)
            && !QTest::qWaitFor([this, last] { return hub->selfParamSeq.value(last) == seq; }, 5000))
            return nullptr;
    }
    TnBaseWin *page = nullptr;
    hub->runComponent(view, &page, layout);
    // The page comes back as the base class. The cast yields null if the view name is not
    // registered for Chart, and the wait after it covers a QML view that is created later than the
    // controller.
    auto *win = qobject_cast<Chart *>(page);
    if (!win || !QTest::qWaitFor([win] { return win->qmlWin != nullptr; }, 5000))
        return nullptr;
    // Three list models of the document are watched for the rest of the test. In QtTest mode a row
    // signal that does not fit the model's content fails the running test.
    for (QAbstractItemModel *m : {static_cast<QAbstractItemModel *>(&win->doc.comboList),
                                  static_cast<QAbstractItemModel *>(&win->doc.orders),
                                  static_cast<QAbstractItemModel *>(&win->doc.deals)})
        testers.append(std::make_shared<QAbstractItemModelTester>(
                m, QAbstractItemModelTester::FailureReportingMode::QtTest));
    return win;
}

// ---- Identity and settings ----

void tst_ChartWin::opensFromTheFactory()
{
    // The program's own class name opens the program's chart view.
    QVERIFY(hub->winClasses.contains(QStringLiteral("Chart")));
    // The window is created from the test view, yet class name, view name and short name have to
    // be the program's own, since these are what saved records and menus go by.
    Chart *win = open();
    QVERIFY(win);
    QCOMPARE(win->className, QStringLiteral("Chart"));
    QCOMPARE(win->getViewName(), QStringLiteral("Chart"));
    QCOMPARE(win->getShortName(), QStringLiteral("Chart"));
    QVERIFY(win->menuIndependentMode && win->menuMarketReplay);
    QVERIFY(!win->menuCloneWindow && !win->menuDesktop && !win->menuSymbolLookup);
    QCOMPARE(win->property("p_Settings").value<TnBaseProp *>(), &win->p_Settings);
    QCOMPARE(win->property("p_comboList").value<ComboBarListModel *>(), &win->doc.comboList);
    // The property is a view on doc.deltaType: it starts at 2, writing DtTickDirect emits one
    // change signal and the document then holds 1.
    QCOMPARE(win->property("p_DeltaType").toInt(), 2);
    QSignalSpy changed(win, &Chart::deltaTypeChanged);
    win->setProperty("p_DeltaType", QVariant::fromValue(TnQmlType::DtTickDirect));
    QCOMPARE(changed.count(), 1);
    QCOMPARE(win->doc.deltaType, 1);
}

// Columns: the names the peer reports as newer, whether the window belongs to a layout, and the
// requests expected in their order.
void tst_ChartWin::settingsRequests_data()
{
    QTest::addColumn<QStringList>("stale");
    QTest::addColumn<bool>("layout");
    QTest::addColumn<QStringList>("expected");

    const QStringList three = {QStringLiteral("_stClassicProfile"), QStringLiteral("_options"),
                               QStringLiteral("_stCot")};
    // The names are served in another order than they are expected in. The requests follow the
    // order of the window's own settings list, not the order in which the peer names them.
    QTest::newRow("three stale, in window order")
            << three << false
            << chartNames({QStringLiteral("_options"), QStringLiteral("_stCot"),
                           QStringLiteral("_stClassicProfile")});
    QTest::newRow("all stale") << Chart::settingsSuffixes() << false
                               << chartNames(Chart::settingsSuffixes());
    QTest::newRow("all current") << QStringList() << false << QStringList();
    // A window of a layout asks for one group even though all are stale.
    QTest::newRow("layout window") << Chart::settingsSuffixes() << true
                                   << chartNames({QStringLiteral("_stClassicProfile")});
}

// Checks which settings a new window asks for, in what order, and that the busy display lasts
// until the last reply. The first requests are held back so the waiting state can be looked at,
// then the peer is switched to answering at once.
void tst_ChartWin::settingsRequests()
{
    QFETCH(QStringList, stale);
    QFETCH(bool, layout);
    QFETCH(QStringList, expected);
    // The last name tells the test that the sequence list arrived.
    QStringList served = stale;
    // open() waits for this name to know that the sequence list is in, so it is added to a
    // non-empty list that lacks it. With an empty list nothing is added, because the row expects
    // no request at all.
    if (!served.contains(QStringLiteral("_stClassicProfile")) && !stale.isEmpty())
        served << QStringLiteral("_stClassicProfile");
    serveStale(served);
    if (stale.isEmpty())
        serveStale({});
    Chart *win = open(QStringLiteral("TestChart"), layout);
    QVERIFY(win);
    // Every id the hub gave is awaited, also those its request pacing still holds back.
    QCOMPARE(win->pendingRequests.size(), expected.size());
    QCOMPARE(busyShown(win), !expected.isEmpty());
    QVERIFY(!cancelShown(win));
    QVERIFY(!ctrl(win, "busyProgress")->property("visible").toBool());
    // The hub paces its requests, so the peer may have seen fewer of them than the window awaits.
    // One is enough to go on; with nothing expected the bound is zero and the line passes at once.
    QTRY_VERIFY(asked.size() >= qMin<qsizetype>(1, expected.size()));
    for (const Asked &a : std::as_const(asked))
        QVERIFY(win->pendingRequests.contains(a.reqId));

    // From now on the peer answers; the held ones first.
    const auto answer = [seq = seq](const Asked &a) {
        // A reply is matched by its request id and also carries the name, the sequence and an
        // empty text. An empty text still ends the wait for that id.
        TnMessage rep;
        rep.setType(TnMessage::ocaGetUserSelfParamRep);
        rep.addInt(TnMessage::ocfReqId, a.reqId);
        rep.addInt(TnMessage::ocfSeq, seq);
        rep.addString(TnMessage::ocfName, a.name);
        rep.addString(TnMessage::ocfText, QString());
        a.link->send(rep);
    };
    for (const Asked &a : std::as_const(asked))
        answer(a);
    // Replaces the silent responder. Requests are still recorded before they are answered, so the
    // list ends up holding the held ones followed by the paced ones in order of arrival.
    peer->setResponder(TnMessage::ocaGetUserSelfParam, [this, answer](PeerLink *link, const TnMessage &m) {
        int id = 0;
        m.getInt(TnMessage::ocfReqId, id);
        asked.append({field(m, TnMessage::ocfName), id, link});
        answer(asked.last());
        return true;
    });
    QTRY_COMPARE(asked.size(), expected.size());
    QStringList names;
    for (const Asked &a : std::as_const(asked))
        names << a.name;
    // Comparing the lists as a whole proves both the set and the order of the names.
    QCOMPARE(names, expected);
    QTRY_VERIFY(win->pendingRequests.isEmpty());
    QVERIFY(!busyShown(win));
}

// Three replies are given in the order third, first, second. The number of awaited ids goes from 3
// to 2 to 1 to 0, and the busy display has to stay until it reaches 0, whichever reply comes last.
void tst_ChartWin::repliesInAnyOrderEndBusy()
{
    serveStale({QStringLiteral("_options"), QStringLiteral("_stCot"),
                QStringLiteral("_stClassicProfile")});
    Chart *win = open();
    QVERIFY(win);
    QTRY_COMPARE(asked.size(), 3);
    QVERIFY(busyShown(win));

    TnBaseProp options;
    options.createChartProp();
    options.setInt(QStringLiteral("BarWidth"), 9);
    TnBaseProp cot;
    cot.createStCot();
    // The value is the opposite of what the window holds, so the check at the end shows a change
    // whatever the default is.
    cot.setBool(QStringLiteral("Show"), !win->doc.stCot.getBool(QStringLiteral("Show")));
    const auto answer = [seq = seq](const Asked &a, const QString &content) {
        TnMessage rep;
        rep.setType(TnMessage::ocaGetUserSelfParamRep);
        rep.addInt(TnMessage::ocfReqId, a.reqId);
        rep.addInt(TnMessage::ocfSeq, seq);
        rep.addString(TnMessage::ocfName, a.name);
        rep.addString(TnMessage::ocfText, content);
        a.link->send(rep);
    };
    // Last asked first.
    answer(asked.at(2), QString());
    QTRY_COMPARE(win->pendingRequests.size(), 2);
    QVERIFY(busyShown(win));
    answer(asked.at(0), packed(options));
    QTRY_COMPARE(win->pendingRequests.size(), 1);
    QCOMPARE(win->doc.barWidth, 9);
    QVERIFY(busyShown(win));
    // The same id again is no longer waited for and changes nothing.
    options.setInt(QStringLiteral("BarWidth"), 4);
    // The hub's signal is emitted by hand with an id already answered, now with a bar width of 4.
    // The window has removed the id from its set, so the 9 of the real reply stays.
    emit hub->sig_UserSelfParamReady(asked.at(0).name, asked.at(0).reqId, packed(options));
    QCOMPARE(win->doc.barWidth, 9);
    answer(asked.at(1), packed(cot));
    QTRY_VERIFY(win->pendingRequests.isEmpty());
    QCOMPARE(win->doc.stCot.getBool(QStringLiteral("Show")), cot.getBool(QStringLiteral("Show")));
    QVERIFY(!busyShown(win));
}

// A saved "_tf2Settings" group has to reach doc.tf2Settings. Before the reply the document holds
// the 39 default rows with VolHist off; afterwards three kinds of value, a bool, a string and a
// negative number, are checked.
void tst_ChartWin::savedTf2SettingsLoad()
{
    serveStale({QStringLiteral("_tf2Settings"), QStringLiteral("_stClassicProfile")});
    Chart *win = open();
    QVERIFY(win);
    QTRY_COMPARE(asked.size(), 2);
    QCOMPARE(asked.at(0).name, QStringLiteral("Chart_tf2Settings"));
    QCOMPARE(win->doc.tf2Settings.rowCount(), 39);
    QVERIFY(!win->doc.tf2Settings.getBool(QStringLiteral("VolHist")));

    TnBaseProp tf2;
    tf2.createTf2Settings();
    tf2.setBool(QStringLiteral("VolHist"), true);
    tf2.setString(QStringLiteral("DataType"), QStringLiteral("VD"));
    tf2.setInt(QStringLiteral("TimeShift"), -5);
    // Both held requests have to be answered, or pendingRequests would not empty. The group under
    // test gets the packed settings, the other one an empty text.
    for (const Asked &a : std::as_const(asked)) {
        TnMessage rep;
        rep.setType(TnMessage::ocaGetUserSelfParamRep);
        rep.addInt(TnMessage::ocfReqId, a.reqId);
        rep.addInt(TnMessage::ocfSeq, seq);
        rep.addString(TnMessage::ocfName, a.name);
        rep.addString(TnMessage::ocfText, a.name.endsWith(QLatin1String("_tf2Settings"))
                                                  ? packed(tf2)
                                                  : QString());
        a.link->send(rep);
    }
    QTRY_VERIFY(win->pendingRequests.isEmpty());
    QVERIFY(win->doc.tf2Settings.getBool(QStringLiteral("VolHist")));
    QCOMPARE(win->doc.tf2Settings.getString(QStringLiteral("DataType")), QStringLiteral("VD"));
    QCOMPARE(win->doc.tf2Settings.getInt(QStringLiteral("TimeShift")), -5);
}

// ---- Plot ----

void tst_ChartWin::plotSetUp()
{
    // The size history is filled before the window opens, because the window takes the first row
    // as the starting lot size: the 7 shows up in "spLots" further down.
    hub->trading->sizeHist.rows = {{7, QStringLiteral("7")}, {3, QStringLiteral("3")}};
    Chart *win = open();
    QVERIFY(win);
    QVERIFY(win->plotItem);
    QVERIFY(win->plot);
    QCPAxisRect *rect = win->plotItem->axisRect(0);
    // Three axes are left on the rectangle: price on the right, time below and a hidden one on the
    // left. The casts are needed because the window keeps them as its own axis classes while
    // axis() returns QCPAxis.
    QCOMPARE(rect->axes().size(), 3);
    QCOMPARE(rect->axis(QCPAxis::atRight), static_cast<QCPAxis *>(win->rightAxis));
    QCOMPARE(rect->axis(QCPAxis::atBottom), static_cast<QCPAxis *>(win->timeAxis));
    QCOMPARE(rect->axis(QCPAxis::atLeft), static_cast<QCPAxis *>(win->leftAxis));
    QVERIFY(rect->axes(QCPAxis::atTop).isEmpty());
    QVERIFY(!win->leftAxis->visible());
    // Left, top and right margins are fixed at 0 so the plot fills the window up to its edges. The
    // bottom margin is the one computed automatically, as it depends on the time labels.
    QCOMPARE(rect->margins().left(), 0);
    QCOMPARE(rect->margins().top(), 0);
    QCOMPARE(rect->margins().right(), 0);
    QCOMPARE(rect->autoMargins(), QCP::MarginSides(QCP::msBottom));
    QVERIFY(win->plotItem->showDrawTools);
    QCOMPARE(win->plot->owner, static_cast<TnBaseWin *>(win));
    QCOMPARE(ctrl(win, "spLots")->property("value").toInt(), 7);
    QVERIFY(callCount(win, QStringLiteral("updateHotkey")) >= 1);
    QVERIFY(callCount(win, QStringLiteral("updateTradingProperty")) >= 1);
    // The painter carries the style of the settings.
    QCOMPARE(win->plot->borderColor(), win->p_Settings.getColor(QStringLiteral("ChartBorderColor")));
    QCOMPARE(win->rightAxis->tickLabelColor(),
             win->p_Settings.getColor(QStringLiteral("PriceAxisTextColor")));
    QCOMPARE(win->doc.barWidth, win->p_Settings.getInt(QStringLiteral("BarWidth")));

    // A scale change re-runs the defaults of a group that still holds them; saved values
    // stay.
    win->p_Settings.restoreDefault();
    // With isDefault false the group counts as edited. The scale change to 1.5 then has to leave
    // the 13 in place, and the document keeps the same width.
    win->p_Settings.isDefault = false;
    win->p_Settings.setInt(QStringLiteral("BarWidth"), 13);
    win->setScaleFactor(1.5);
    QCOMPARE(win->p_Settings.getInt(QStringLiteral("BarWidth")), 13);
    QCOMPARE(win->doc.barWidth, 13);
    // With isDefault true the same call builds the defaults anew for the new factor. The 13 is
    // overwritten and the document follows, so a group wrongly marked as default would lose its
    // values here.
    win->p_Settings.isDefault = true;
    win->setScaleFactor(2.0);
    QCOMPARE(win->p_Settings.scaleFactor, 2.0);
    QVERIFY(win->p_Settings.getInt(QStringLiteral("BarWidth")) != 13);
    QCOMPARE(win->doc.barWidth, win->p_Settings.getInt(QStringLiteral("BarWidth")));
}

// The setting is compared as written: a capital "S" puts the label at the side, while "s", an
// empty text and another letter do not.
void tst_ChartWin::lastPriceLabelSide_data()
{
    QTest::addColumn<QString>("pos");
    QTest::addColumn<bool>("side");
    QTest::newRow("S") << "S" << true;
    QTest::newRow("s") << "s" << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("R") << "R" << false;
}

void tst_ChartWin::lastPriceLabelSide()
{
    QFETCH(QString, pos);
    QFETCH(bool, side);
    Chart *win = open();
    QVERIFY(win);
    // The property alone changes nothing on screen; applyPlotStyle() carries it into the document,
    // which the painters read.
    win->p_Settings.setString(QStringLiteral("LastPriceLabelPos"), pos);
    win->applyPlotStyle();
    QCOMPARE(bool(win->doc.lastPriceLabelSide), side);
}

// The left axis copies the range of the right one while it is visible. Making it visible does not
// copy by itself: it keeps the old range until the right axis changes next, here to 4520..4530.
void tst_ChartWin::leftAxisFollowsOnlyWhenShown()
{
    Chart *win = open();
    QVERIFY(win);
    const QCPRange before = win->leftAxis->range();
    win->rightAxis->setRange(QCPRange(4500, 4510));
    QCOMPARE(win->leftAxis->range(), before);
    win->leftAxis->setVisible(true);
    QCOMPARE(win->leftAxis->range(), before);
    win->rightAxis->setRange(QCPRange(4520, 4530));
    QCOMPARE(win->leftAxis->range(), QCPRange(4520, 4530));
}

// ---- Clearing ----

void tst_ChartWin::clearDataResetsThePlot()
{
    Chart *win = open();
    QVERIFY(win);
    win->doc.bars.append(ClusterChartItem());
    // A combo row with an outstanding request. The clear has to reset the id to 0, or a late reply
    // would still be matched to the row.
    win->doc.comboList.rows[0].barsRequestId = 9999;
    win->timeAxis->setRange(QCPRange(10, 50));
    win->rightAxis->setRange(QCPRange(4500, 4510));
    // Crosshair, draw tools and the busy display are all switched on, so each reset checked below
    // starts from a state that differs from the cleared one.
    win->plot->setCrosshair(true, 5, 4505);
    win->plotItem->drawToolsOn = true;
    win->StartBusy(true, 40);
    QSignalSpy drawTool(win, &Chart::viewDrawToolChanged);
    win->clearData();
    QVERIFY(win->doc.bars.isEmpty());
    QCOMPARE(win->doc.comboList.rows.at(0).barsRequestId, 0);
    // Both axes go back to the range 0..1, which stands for "not fitted yet". Together with
    // viewPending it makes the next load choose the view itself instead of keeping that of the old
    // data.
    QCOMPARE(win->timeAxis->range(), QCPRange(0, 1));
    QCOMPARE(win->rightAxis->range(), QCPRange(0, 1));
    QCOMPARE(win->leftAxis->crosshairKey(), -1.0);
    QVERIFY(win->plot->viewPending);
    QVERIFY(!win->plotItem->drawToolsOn);
    // The signal comes once, for the change of drawToolsOn from true to false.
    QCOMPARE(drawTool.count(), 1);
    QVERIFY(!busyShown(win));
    QVERIFY(!win->applied);
}

// The view without a plot item leaves plotItem and plot null. Clearing and styling still have to
// do their work on the document, so the paths that touch the plot must be skipped without it.
void tst_ChartWin::clearDataWithoutPlot()
{
    Chart *win = open(QStringLiteral("TestChartBare"));
    QVERIFY(win);
    QVERIFY(!win->plotItem);
    QVERIFY(!win->plot);
    win->doc.bars.append(ClusterChartItem());
    win->doc.ticks.append(Tick1secItem());
    // Two combo rows counted as loading. The counter has to return to 0, since the end of a load
    // waits for it.
    win->doc.comboLoadsPending = 2;
    win->StartBusy(false, 100);
    QVERIFY(busyShown(win));
    win->clearData();
    QVERIFY(win->doc.bars.isEmpty());
    QVERIFY(win->doc.ticks.isEmpty());
    QCOMPARE(win->doc.comboLoadsPending, 0);
    QCOMPARE(win->doc.orders.rowCount(), 0);
    QVERIFY(!busyShown(win));
    // The style still reaches the document.
    win->p_Settings.setString(QStringLiteral("LastPriceLabelPos"), QStringLiteral("S"));
    win->applyPlotStyle();
    QVERIFY(win->doc.lastPriceLabelSide);
}

// Row k of the combo list takes colour k + 1 of the dialog's palette. Colour 0 is left out, so 11
// rows need at least 12 colours. The last check shows that the first row does not have the skipped
// colour.
void tst_ChartWin::comboRowColours()
{
    Chart *win = open();
    QVERIFY(win);
    const QList<IdNameItem> &colours = hub->colorDialogModel->rows;
    QVERIFY(colours.size() >= 12);
    QCOMPARE(win->doc.comboList.rows.size(), 11);
    for (int k = 0; k < 11; ++k) {
        const ComboBarItem &row = win->doc.comboList.rows.at(k);
        QCOMPARE(row.color, TnUtils::StrToColor(colours.at(k + 1).name));
        QCOMPARE(row.state, 1);
        QVERIFY(!row.date.isValid());
    }
    QVERIFY(win->doc.comboList.rows.at(0).color != TnUtils::StrToColor(colours.at(0).name));
}

// ---- Teardown ----

void tst_ChartWin::teardownWaitsForJobs()
{
    Chart *win = open();
    QVERIFY(win);
    // One worker: the second job waits in the queue while the first holds the mutex.
    QThreadPool pool;
    // A pool of one thread fixes the order of the jobs: the second cannot start before the first
    // has ended, which here happens after the window began to close.
    pool.setMaxThreadCount(1);
    win->jobs.setPool(&pool);
    QSemaphore inside;
    std::atomic<int> touched{0};
    std::atomic<bool> sawMark{false};
    // The first job keeps the chart mutex until the closing mark is set. If the teardown took the
    // mutex before setting the mark, the two would wait for each other and the test would hang.
    win->jobs.start([win, &inside, &sawMark] {
        QMutexLocker lock(&win->chartMutex);
        inside.release();
        while (!win->jobs.closing())
            QThread::yieldCurrentThread();
        sawMark = true;
    });
    // This job would write to the document of a window that is going away. It has to be dropped,
    // which touched staying at 0 proves.
    win->jobs.start([win, &touched] {
        QMutexLocker lock(&win->chartMutex);
        win->doc.bars.append(ClusterChartItem());
        ++touched;
    });
    // Waits until the first job is really running. Without this the window could be destroyed
    // before the job had started, and the test would not cover a held mutex.
    inside.acquire();
    // Queued jobs count as running too: one works and one waits in the pool.
    QCOMPARE(win->jobs.running(), 2);
    QSignalSpy destroyed(win, &QObject::destroyed);
    hub->destroyPage(win->objName);
    QTRY_COMPARE(destroyed.count(), 1);
    QVERIFY(sawMark);
    QCOMPARE(touched.load(), 0);
    // The jobs refer to locals declared after the pool, which are destroyed before it. The pool is
    // therefore drained while they still exist.
    pool.waitForDone();
}

// ---- History loading ----

namespace {

// Wednesday noon in New York.
const QDateTime kNow(QDate(2026, 12, 16), QTime(17, 0), Qt::UTC);
// Catalogue id of the future most tests use. Its contracts have the ids 1001 to 1006, see
// contractId().
constexpr int kEs = 100;
// An instrument without contracts. It gets no contract list and is shown under its own id.
constexpr int kStock = 10000;

// Lists the trading days from "from" to "to", both ends included. Stepping one calendar day before
// asking for the next trading day is what moves the loop on. From 10 to 15 December 2026 it gives
// the 10th, 11th, 14th and 15th; if no trading day lies in the range, the list is empty.
QList<QDate> tradingDays(const QDate &from, const QDate &to, const SymbolInfoItem *sym)
{
    QList<QDate> out;
    for (QDate d = TnData::nextTradingDay(from, sym); d <= TnData::prevTradingDay(to, sym);
         d = TnData::nextTradingDay(d.addDays(1), sym))
        out << d;
    return out;
}

} // namespace

// Sets the instrument straight into the window and its document, without the selector and what a
// selection brings along, such as saved tick sizes and contract rows. It also fixes the hub's
// clock to kNow, so tests that follow the real day have to set hub->clock back to null afterwards.
// Null means that the details did not load.
SymbolInfoItem *tst_ChartWin::choose(Chart *win, int id)
{
    hub->clock = [] { return kNow; };
    SymbolInfoItem *item = details(id);
    if (!item)
        return nullptr;
    win->symbol = item;
    win->doc.idBaseSymbol = id;
    win->doc.idSymbol = id;
    win->doc.continuousContr = 1;
    win->doc.instrument = item;
    // A tick size of 1 means one smallest step per price row, so the step is the instrument's own.
    // With ES that is 0.25.
    win->doc.tickSize = 1;
    win->doc.priceStep = item->md;
    return item;
}

// Writes the controls of the panel, not the document. The values reach the document when
// onApplyClick() reads the controls, so this call comes before each apply.
void tst_ChartWin::setPanel(Chart *win, int type, int tf, const QDate &from, const QDate &to,
                            int range)
{
    win->setCtrlVal(QStringLiteral("cbType"), type);
    win->setCtrlVal(QStringLiteral("cbTF"), tf);
    win->setCtrlDate(QStringLiteral("deFrom"), from);
    win->setCtrlDate(QStringLiteral("deTo"), to);
    win->setCtrlValue(QStringLiteral("rangeValue"), range);
}

// Pairs of rows stand on both sides of each limit. An invalid resetFrom or a resetRange of 0 means
// that the row does not look at that control.
void tst_ChartWin::applyChecks_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("tf");
    QTest::addColumn<int>("days");
    QTest::addColumn<int>("range");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QDate>("resetFrom");
    QTest::addColumn<int>("resetRange");

    const QDate to(2026, 12, 15);
    QTest::newRow("tick chart, 7 days") << 7 << 0 << 7 << 10 << "" << QDate() << 0;
    QTest::newRow("tick chart, 8 days")
            << 7 << 0 << 8 << 10 << "Too long period. The maximum period is 1 week." << to.addDays(-7)
            << 0;
    QTest::newRow("5 minutes, 124 days") << 0 << 300 << 124 << 10 << "" << QDate() << 0;
    // The refused start is moved to four months before the end, not to a number of days: from 15
    // December 2026 to 15 August, which is 122 days.
    QTest::newRow("5 minutes, 125 days")
            << 0 << 300 << 125 << 10 << "Too long period. The maximum period is 3 months."
            << to.addMonths(-4) << 0;
    QTest::newRow("range bar size 1")
            << 2 << 0 << 2 << 1 << "Too low range value. The minimum value is 2." << QDate() << 2;
    QTest::newRow("range bar size 2") << 2 << 0 << 2 << 2 << "" << QDate() << 0;
    // The lowest range depends on the chart type: 2 for the range bars above, 10 for range volume.
    // The control is set to that minimum.
    QTest::newRow("range volume 9")
            << 1 << 0 << 2 << 9 << "Too low range value. The minimum value is 10." << QDate() << 10;
}

// An accepted apply leaves a request outstanding; a refused one shows a message, corrects the
// control that was out of range and sends nothing.
void tst_ChartWin::applyChecks()
{
    QFETCH(int, type);
    QFETCH(int, tf);
    QFETCH(int, days);
    QFETCH(int, range);
    QFETCH(QString, message);
    QFETCH(QDate, resetFrom);
    QFETCH(int, resetRange);
    // The peer takes chart requests without answering, so histReqId keeps its value and can be
    // checked right after the click.
    backendChart(*peer)->answerCharts = false;
    Chart *win = open();
    QVERIFY(win);
    QVERIFY(choose(win, kEs));
    const QDate to(2026, 12, 15);
    setPanel(win, type, tf, to.addDays(-days), to, range);
    win->onApplyClick();
    if (message.isEmpty()) {
        QVERIFY(win->applied);
        QVERIFY(win->histReqId != 0);
        QVERIFY(!lastDialog(win));
        return;
    }
    // The dialog is created from QML and may appear later than the click returns.
    QTRY_VERIFY(lastDialog(win));
    QCOMPARE(lastDialog(win)->property("msgText").toString(), message);
    QVERIFY(!win->applied);
    QCOMPARE(win->histReqId, 0);
    if (resetFrom.isValid())
        QCOMPARE(win->getCtrlDate(QStringLiteral("deFrom"), false), resetFrom);
    if (resetRange > 0)
        QCOMPARE(win->getCtrlValue(QStringLiteral("rangeValue")), resetRange);
}

void tst_ChartWin::weekChartTakesWholeWeeks()
{
    backendChart(*peer)->answerCharts = false;
    Chart *win = open();
    QVERIFY(win);
    QVERIFY(choose(win, kEs));
    // From a Wednesday to the Wednesday after.
    setPanel(win, 0, 604800, QDate(2026, 11, 25), QDate(2026, 12, 2));
    // Weeks run from Sunday to Saturday. The start, Wednesday 25 November, moves back to Sunday
    // the 22nd, and the end, Wednesday 2 December, moves on to Saturday the 5th, in the controls
    // as well as in the document.
    win->onApplyClick();
    QVERIFY(win->applied);
    QCOMPARE(win->getCtrlDate(QStringLiteral("deFrom"), false), QDate(2026, 11, 22));
    QCOMPARE(win->getCtrlDate(QStringLiteral("deTo"), false), QDate(2026, 12, 5));
    QCOMPARE(win->doc.dateFrom.dayOfWeek(), int(Qt::Sunday));
    QCOMPARE(win->doc.dateTo.dayOfWeek(), int(Qt::Saturday));

    // An instrument without today's data refuses a range that reaches today.
    win->symbol->endOfDay = true;
    // The range ends on the clock's own date, the 16th. With endOfDay set there is no data of
    // today, so the apply is refused with a message instead of being shortened.
    setPanel(win, 0, 60, kNow.date().addDays(-2), kNow.date());
    win->onApplyClick();
    QTRY_VERIFY(lastDialog(win));
    QCOMPARE(lastDialog(win)->property("msgText").toString(),
             QStringLiteral("Symbol(ES) unavailable for today"));
    QVERIFY(!win->applied);
    // The item comes from the instrument details and not from the window, so the flag is put back.
    win->symbol->endOfDay = false;
}

// doc.sessionEnd is set by an apply whose range reaches today and emptied by one that does not.
// The second half guards against a value left over from the first apply.
void tst_ChartWin::sessionEndAtApply()
{
    backendChart(*peer)->answerCharts = false;
    Chart *win = open();
    QVERIFY(win);
    QVERIFY(choose(win, kEs));
    QVERIFY(!win->doc.sessionEnd.isValid());
    // A live minute chart: the painters get the end of today's session.
    setPanel(win, 0, 60, kNow.date().addDays(-2), kNow.date());
    win->onApplyClick();
    QVERIFY(win->applied);
    QDateTime start;
    QDateTime end;
    // The expected value is worked out from the same end date and instrument as the window uses,
    // so the check does not depend on the hours of the catalogue.
    TnData::sessionBounds(win->doc.dateTo, win->symbol, start, end);
    QVERIFY(end.isValid());
    QCOMPARE(win->doc.sessionEnd, end);
    // History only: no running session, nothing carried over from the last Apply.
    setPanel(win, 0, 60, kNow.date().addDays(-9), kNow.date().addDays(-7));
    win->onApplyClick();
    QVERIFY(win->applied);
    QVERIFY(!win->doc.sessionEnd.isValid());
}

// "phases" lists the data kinds in the order of the passes, one pass over the days for each kind.
// "bars" tells whether the result lies in doc.bars or in doc.ticks; "second" is the id of a second
// instrument, with 0 for none.
void tst_ChartWin::phaseSequence_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("tf");
    QTest::addColumn<QList<int>>("phases");
    QTest::addColumn<bool>("bars");
    QTest::addColumn<int>("second");
    QTest::addColumn<int>("secondPhase");

    // Minute charts load kinds 1 and 2, and a real-time stock a third pass. Charts below a minute,
    // range, tick and reverse charts load kind 4 alone.
    QTest::newRow("1-minute future") << kEs << 0 << 60 << QList<int>{1, 2} << true << 0 << 0;
    QTest::newRow("1-minute real-time stock")
            << kStock << 0 << 60 << QList<int>{1, 2, 3} << true << 0 << 0;
    QTest::newRow("30 seconds") << 101 << 0 << 30 << QList<int>{4} << true << 0 << 0;
    QTest::newRow("range") << 110 << 2 << 0 << QList<int>{4} << true << 0 << 0;
    QTest::newRow("tick") << 111 << 7 << 0 << QList<int>{4} << false << 0 << 0;
    QTest::newRow("reverse") << 113 << 8 << 0 << QList<int>{4} << true << 0 << 0;
    QTest::newRow("1-minute future, second symbol")
            << 114 << 0 << 60 << QList<int>{1, 2} << true << 116 << 2;
    QTest::newRow("30 seconds, second symbol")
            << 117 << 0 << 30 << QList<int>{4} << true << 118 << 4;
}

// Runs a load wholly in the past and compares the full list of requests the peer saw with one
// built from the data row. This proves the order of passes and days, and that nothing is asked
// twice.
void tst_ChartWin::phaseSequence()
{
    QFETCH(int, id);
    QFETCH(int, type);
    QFETCH(int, tf);
    QFETCH(QList<int>, phases);
    QFETCH(bool, bars);
    QFETCH(int, second);
    QFETCH(int, secondPhase);
    Chart *win = open();
    QVERIFY(win);
    SymbolInfoItem *sym = choose(win, id);
    QVERIFY(sym);
    // The second instrument is put into the document directly. Its details have to be there first,
    // since its price step is taken from them; detailReqId drops to 0 when they have arrived.
    if (second) {
        int reqId = 0;
        SymbolInfoItem *other = hub->getSymbolInfo(second, &reqId);
        QVERIFY(other);
        QTRY_COMPARE(other->detailReqId, 0);
        win->doc.instrument2 = other;
        win->doc.idBaseSym2 = win->doc.idSym2 = second;
        win->doc.contContr2 = 1;
        win->doc.priceStep2 = other->md;
        win->doc.chart2nd = 1;
    }
    const QDate from(2026, 12, 10);
    const QDate to(2026, 12, 15);
    setPanel(win, type, tf, from, to);
    BackendChart *chart = backendChart(*peer);
    chart->chartRequests.clear();
    chart->chartRequestKinds.clear();
    QList<int> progress;
    // The progress is sampled at each job signal. Since the window shows it while the load is
    // still going on, the values have to stay below 100.
    connect(win, &Chart::sig_LoadJob, this, [win, &progress] { progress << win->loadProgress(); });
    win->onApplyClick();
    QVERIFY(win->applied);
    QVERIFY(!win->live);
    QVERIFY(busyShown(win));
    QVERIFY(cancelShown(win));
    QTRY_VERIFY_WITH_TIMEOUT(!win->loadRunning(), 20000);

    const QList<QDate> days = tradingDays(from, to, sym);
    QCOMPARE(days.size(), 4); // Thursday, Friday, Monday, Tuesday
    QList<int> kinds;
    QList<QDate> dates;
    QList<int> sids;
    // Passes outside, days inside: the four days of one kind are finished before the next kind
    // starts. The 1-minute future thus gives eight requests, kinds 1,1,1,1,2,2,2,2.
    for (int phase : phases)
        for (const QDate &d : days) {
            kinds << phase;
            dates << d;
            sids << id;
        }
    // The second instrument: one pass more.
    if (second)
        for (const QDate &d : days) {
            kinds << secondPhase;
            dates << d;
            sids << second;
        }
    QCOMPARE(chart->chartRequestKinds, kinds);
    QList<QDate> seen;
    QList<int> seenSids;
    for (const QJsonObject &o : std::as_const(chart->chartRequests)) {
        seen << QDate::fromString(o.value(QLatin1String("date")).toString(), QStringLiteral("dd/MM/yyyy"));
        seenSids << o.value(QLatin1String("sid")).toInt();
        QCOMPARE(o.value(QLatin1String("mod")).toString(), QStringLiteral("C"));
    }
    QCOMPARE(seen, dates);
    QCOMPARE(seenSids, sids);
    // With a second instrument in use the left axis becomes visible, as it carries that
    // instrument's prices.
    if (second) {
        QVERIFY(win->secondInUse);
        QVERIFY(win->leftAxis->visible());
    }
    // A range wholly in the past takes no live trades.
    QVERIFY(!hub->tradeStream || !hub->tradeStream->symbols.contains(id));
    // A tick chart fills ticks and not bars, so the row says where to look.
    if (bars)
        QVERIFY(!win->doc.bars.isEmpty());
    else
        QVERIFY(!win->doc.ticks.isEmpty());
    QVERIFY(!busyShown(win));
    QVERIFY(!win->plot->viewPending);
    QVERIFY(!std::isnan(win->doc.lastPrice));
    for (int p : std::as_const(progress))
        QVERIFY(p >= 0 && p <= 99);
    // The bars lie in the sessions asked for (a futures session opens the evening before).
    for (const ClusterChartItem &b : std::as_const(win->doc.bars))
        QVERIFY(b.time.date() >= days.first().addDays(-1) && b.time.date() <= days.last());
}

// A failed reply ends the whole load: the chart is cleared, the busy display goes and the id is
// forgotten. The remaining days are not asked for.
void tst_ChartWin::failedReplyClearsTheChart()
{
    BackendChart *chart = backendChart(*peer);
    chart->answerCharts = false;
    Chart *win = open();
    QVERIFY(win);
    QVERIFY(choose(win, 10010));
    setPanel(win, 0, 60, QDate(2026, 12, 14), QDate(2026, 12, 15));
    win->onApplyClick();
    QTRY_COMPARE(chart->chartRequests.size(), 1);
    const int reqId = win->histReqId;
    QVERIFY(reqId != 0);
    QVERIFY(busyShown(win));
    // A status of 0 with no text is the failure; the recorded day sent later under the same id
    // uses status 1.
    QVERIFY(chart->answerChart(reqId, 0, QString()));
    QTRY_COMPARE(win->histReqId, 0);
    QVERIFY(!win->applied);
    QVERIFY(win->doc.bars.isEmpty());
    QVERIFY(!busyShown(win));
    // A late answer under that id is no longer the window's.
    QVERIFY(chart->answerChart(reqId, 1,
                               QString::fromLatin1(peermarket::recordedChartJson(10010, QDate(2026, 12, 14), 1, 60))));
    // Nothing is expected to happen, so there is no condition to wait for; the pause gives the
    // late reply time to arrive before the checks.
    QTest::qWait(100);
    QVERIFY(win->doc.bars.isEmpty());
    QCOMPARE(chart->chartRequests.size(), 1);
}

// Replies that arrive as successful but hold unreadable text have to cost that day alone. The load
// goes on through its remaining days and passes, and the chart stays applied.
void tst_ChartWin::damagedDayIsSkipped()
{
    constexpr int id = 10013;
    BackendChart *chart = backendChart(*peer);
    const QDate bad(2026, 12, 14);
    // Three different kinds of damage, one for each pass over the same day: a text cut off in the
    // middle, brackets that do not match, and control characters.
    chart->chartDays.insert(BackendChart::dayKey(id, bad, 1), QStringLiteral("{\"p\":"));
    chart->chartDays.insert(BackendChart::dayKey(id, bad, 2), QStringLiteral("[{\"m\":[1,2]}"));
    chart->chartDays.insert(BackendChart::dayKey(id, bad, 3), QStringLiteral("\x01\x02"));
    Chart *win = open();
    QVERIFY(win);
    QVERIFY(choose(win, id));
    setPanel(win, 0, 60, QDate(2026, 12, 11), QDate(2026, 12, 15));
    win->onApplyClick();
    QTRY_VERIFY_WITH_TIMEOUT(!win->loadRunning(), 20000);
    // A real-time stock: three phases over Friday, Monday and Tuesday.
    QCOMPARE(chart->chartRequests.size(), 9);
    // The other days are there; the damaged one adds nothing.
    QVERIFY(!win->doc.bars.isEmpty());
    // Bars before and after the damaged Monday are kept, while none may carry its date.
    bool onBadDay = false;
    for (const ClusterChartItem &b : std::as_const(win->doc.bars)) {
        onBadDay = onBadDay || b.time.date() == bad;
        QVERIFY2(b.time.date() >= QDate(2026, 12, 11), qPrintable(b.time.toString(Qt::ISODate)));
    }
    QVERIFY(!onBadDay);
    QVERIFY(win->applied);
    QVERIFY(!busyShown(win));
}

void tst_ChartWin::missingTickDayIsLogged()
{
    Chart *win = open();
    QVERIFY(win);
    QVERIFY(choose(win, 10011));
    setPanel(win, 7, 0, QDate(2026, 12, 14), QDate(2026, 12, 15));
    BackendChart *chart = backendChart(*peer);
    // The request stays open, so its id is still the one the window waits for when the signal is
    // emitted below.
    chart->answerCharts = false;
    win->onApplyClick();
    QTRY_COMPARE(chart->chartRequests.size(), 1);
    const int reqId = win->histReqId;
    // The hub reports the day as there, yet its cache holds none.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(
            QStringLiteral("tick data of 10011 2026-12-14 announced by request %1 is not in the cache").arg(reqId)));
    // The day is reported as there with an empty text, so the window looks in the cache and finds
    // nothing. It has to write the warning declared above, which Qt Test would otherwise count as
    // a failure, and give up the load. The checks follow at once because the signal is handled
    // within the emit.
    emit hub->sig_ChartDataReady(reqId, QString(), 1);
    QVERIFY(!win->applied);
    QCOMPARE(win->histReqId, 0);
    QVERIFY(!busyShown(win));
}

void tst_ChartWin::staleJobSignalChangesNothing()
{
    BackendChart *chart = backendChart(*peer);
    chart->answerCharts = false;
    Chart *win = open();
    QVERIFY(win);
    QVERIFY(choose(win, 10012));
    setPanel(win, 0, 60, QDate(2026, 12, 14), QDate(2026, 12, 15));
    win->onApplyClick();
    QTRY_COMPARE(chart->chartRequests.size(), 1);
    const int reqId = win->histReqId;
    const QDate day = win->currentDay;
    // An id the window does not hold must move nothing: the same request stays open, the current
    // day stays and the peer sees no new request.
    emit win->sig_LoadJob(reqId + 1000);
    QTest::qWait(20);
    QCOMPARE(win->histReqId, reqId);
    QCOMPARE(win->currentDay, day);
    QCOMPARE(chart->chartRequests.size(), 1);
    // A reply for an id the window never asked for is dropped.
    emit hub->sig_ChartDataReady(reqId + 1000, QStringLiteral("[]"), 1);
    QTest::qWait(20);
    QCOMPARE(win->histReqId, reqId);
    // Cancel clears the chart and forgets the request.
    win->loadingCancel();
    QCOMPARE(win->histReqId, 0);
    QVERIFY(!win->applied);
    QVERIFY(!busyShown(win));
    // The answer to a cancelled request. It must not restart the load, so the number of requests
    // stays at one.
    QVERIFY(chart->answerChart(reqId, 1, QStringLiteral("[]")));
    QTest::qWait(100);
    QCOMPARE(chart->chartRequests.size(), 1);
}

// Three ways to replace a load whose parse job has not run yet: applying again, cancelling first,
// and changing the tick size first.
void tst_ChartWin::jobQueuedBeforeAClearLeavesTheNextLoad_data()
{
    QTest::addColumn<QString>("clear");
    QTest::newRow("apply again") << "apply";
    QTest::newRow("cancel, then apply") << "cancel";
    QTest::newRow("tick size, then apply") << "tick";
}

// A job of the first load is still in the queue when the second load starts. When both finally
// run, the result of the first must not get into the bars of the second. Its range, 10 December,
// lies outside the second one, so a leak would show as a bar of the wrong session.
void tst_ChartWin::jobQueuedBeforeAClearLeavesTheNextLoad()
{
    QFETCH(QString, clear);
    Chart *win = open();
    QVERIFY(win);
    SymbolInfoItem *sym = choose(win, kEs);
    QVERIFY(sym);
    // One busy worker: every parse job waits in the queue until the gate opens.
    QThreadPool pool;
    pool.setMaxThreadCount(1);
    QSemaphore gate;
    // Also covers an early return from a failed check: the gate is opened, the pool drained and
    // the window taken off it before the local pool is destroyed. The guard is declared after the
    // pool and the gate, so it runs while both still exist.
    auto done = qScopeGuard([&] {
        gate.release();
        pool.waitForDone();
        win->jobs.setPool(nullptr);
    });
    win->jobs.setPool(&pool);
    // Occupies the single thread until the gate opens, which holds back the parse jobs behind it.
    win->jobs.start([&gate] { gate.acquire(); });

    setPanel(win, 0, 60, QDate(2026, 12, 10), QDate(2026, 12, 10));
    win->onApplyClick();
    // Two jobs: the one at the gate and the parse job of the first range. The wait makes sure that
    // job is queued before the load is replaced.
    QTRY_COMPARE(win->jobs.running(), 2);
    if (clear == QLatin1String("cancel"))
        win->loadingCancel();
    else if (clear == QLatin1String("tick"))
        win->setTickSize(1);
    setPanel(win, 0, 60, QDate(2026, 12, 14), QDate(2026, 12, 15));
    win->onApplyClick();
    // The old job still counts, so three are there once the second range has its own parse job.
    QTRY_COMPARE(win->jobs.running(), 3);
    gate.release();
    QTRY_VERIFY_WITH_TIMEOUT(!win->loadRunning(), 20000);

    // Only the sessions of the second range, Monday and Tuesday.
    QVERIFY(!win->doc.bars.isEmpty());
    // The session day is compared rather than the calendar date, as the evening before belongs to
    // a futures session. A bar of Sunday evening is therefore part of Monday.
    for (const ClusterChartItem &b : std::as_const(win->doc.bars)) {
        const QDate session = TnData::sessionDay(b.time, sym).date();
        QVERIFY2(session >= QDate(2026, 12, 14) && session <= QDate(2026, 12, 15),
                 qPrintable(b.time.toString(Qt::ISODate)));
    }
    QVERIFY(!busyShown(win));
}

void tst_ChartWin::todayOnlyMergesWithoutHistory()
{
    Chart *win = open();
    QVERIFY(win);
    QVERIFY(choose(win, kEs));
    // Real time: the peer's today's chart follows the wall clock.
    hub->clock = nullptr;
    const QDate today = win->symbolDate();
    // A range of today alone leaves no past day to ask for, so historyPending stays false and the
    // chart waits for today's part only.
    setPanel(win, 0, 60, today, today);
    BackendChart *chart = backendChart(*peer);
    chart->chartRequests.clear();
    win->onApplyClick();
    QVERIFY(win->applied);
    QVERIFY(win->live);
    QVERIFY(!win->historyPending);
    QVERIFY(hub->tradeStream && hub->tradeStream->symbols.contains(kEs));
    QTRY_VERIFY_WITH_TIMEOUT(!win->todayPending, 15000);
    QVERIFY(chart->chartRequests.isEmpty());
    QTRY_VERIFY(!busyShown(win));
    // The item is kept by the hub under the instrument, not by the window. Depending on the hour
    // today may hold no trades yet, so the test compares emptiness instead of demanding bars.
    TodayChartItem *item = hub->todayChart->items.value(kEs);
    QVERIFY(item && item->ready);
    QCOMPARE(win->doc.bars.isEmpty(), item->data.isEmpty());

    // A second apply finds today's chart ready and merges at once.
    win->onApplyClick();
    // No waiting here: the item is ready already, so the merge is done when the click returns.
    QVERIFY(!win->todayPending);
    QCOMPARE(win->doc.bars.isEmpty(), item->data.isEmpty());
    // Clearing releases the stream registration of the window.
    win->clearData();
    QVERIFY(!win->applied);
}

// The two instruments get today's part in separate replies. Once the main part is merged, trades
// of the main instrument count, even though the window is still busy with the second one.
void tst_ChartWin::mainTradesTakenWhileTheSecondTodayLoads()
{
    // Only the trades of the test reach the chart.
    stream->stopFeed();
    BackendToday &todayPeer = backendToday();
    todayPeer.requests.clear();
    // Today's requests are left unanswered, so the test can choose when each instrument gets its
    // reply. The guard after it turns the answers on again at any exit from the function.
    todayPeer.autoAnswer = false;
    auto answerAgain = qScopeGuard([&todayPeer] { todayPeer.autoAnswer = true; });
    constexpr int kNq = 101;
    Chart *win = open();
    QVERIFY(win);
    SymbolInfoItem *sym = choose(win, kEs);
    QVERIFY(sym);
    int reqId = 0;
    SymbolInfoItem *other = hub->getSymbolInfo(kNq, &reqId);
    QVERIFY(other);
    QTRY_COMPARE(other->detailReqId, 0);
    win->doc.instrument2 = other;
    win->doc.idBaseSym2 = win->doc.idSym2 = kNq;
    win->doc.contContr2 = 1;
    win->doc.priceStep2 = other->md;
    win->doc.chart2nd = 1;
    hub->clock = nullptr;
    const QDate today = win->symbolDate();
    setPanel(win, 0, 60, today, today);
    win->onApplyClick();
    QVERIFY(win->secondInUse);
    QVERIFY(win->secondTodayPending);

    // The main instrument's today arrives and is merged; the second one's is still on its way.
    QTRY_VERIFY(answerToday(*peer, TnMessage::ocaTick1secReq, kEs));
    // The state under test: the main part is in, the second is still pending, and the busy display
    // is still shown.
    QTRY_VERIFY_WITH_TIMEOUT(!win->todayPending, 15000);
    QVERIFY(win->secondTodayPending);
    QVERIFY(busyShown(win));
    const auto volume = [win] {
        qint64 v = 0;
        for (const ClusterChartItem &b : std::as_const(win->doc.bars))
            v += b.volume;
        return v;
    };
    const qint64 merged = volume();
    const TodayChartItem *item = hub->todayChart->items.value(kEs);
    QVERIFY(item && item->ready);
    // The trades have to follow the merged records. If there are none, the current time shifted by
    // the instrument's offset in minutes is used, as bar times are in the instrument's wall time.
    QDateTime at = item->data.isEmpty()
                           ? hub->utcDateTime().addSecs(qint64(sym->utcOffset) * 60)
                           : item->data.constLast().time;
    // On a day without trades there is no last price yet; 5000 then serves as a start. Rounding
    // puts it on the chart's step, so the last price can be compared exactly below.
    const double p = roundToTick(std::isnan(win->doc.lastPrice) ? 5000 : win->doc.lastPrice,
                                 win->doc.priceStep);
    const double step = win->doc.priceStep;
    // Three trades of the main instrument meanwhile, as the stream delivers them.
    emit hub->sig_NewTradeData(trade(kEs, p, 2, at.addMSecs(100)));
    emit hub->sig_NewTradeData(trade(kEs, p + step, 3, at.addMSecs(200), -1));
    emit hub->sig_NewTradeData(trade(kEs, p - step, 1, at.addMSecs(300)));

    // Now the second reply comes in. Its merge must not rebuild the main bars without the three
    // trades.
    QVERIFY(answerToday(*peer, TnMessage::ocaTick1secReq, kNq));
    QTRY_VERIFY_WITH_TIMEOUT(!win->secondTodayPending, 15000);
    QTRY_VERIFY(!busyShown(win));
    QVERIFY(!win->doc.secondBars.isEmpty());
    // None of them is lost: the chart holds the merged day and the three trades.
    QCOMPARE(volume(), merged + 6);
    // The sizes 2, 3 and 1 make the 6 added above, and the last of the trades, one step below p,
    // has to be the last price.
    QCOMPARE(win->doc.lastPrice, p - step);
}

// A chart that reaches today moves its end date along when the instrument's day changes, both in
// the document and in the control, and does so without asking for history.
void tst_ChartWin::newDayMovesTheEndDate()
{
    Chart *win = open();
    QVERIFY(win);
    QVERIFY(choose(win, kEs));
    QDateTime now = kNow;
    // The clock reads the local by reference, so changing "now" below is enough to move the hub to
    // the next day.
    hub->clock = [&now] { return now; };
    const QDate today = win->symbolDate();
    setPanel(win, 0, 60, today, today);
    win->onApplyClick();
    QVERIFY(win->applied);
    // The load is declared over by hand, so that the time signal finds a chart that is not
    // loading.
    win->doc.loading = 0;
    BackendChart *chart = backendChart(*peer);
    chart->chartRequests.clear();
    now = now.addDays(1);
    emit hub->sig_UpdateTime();
    QCOMPARE(win->doc.dateTo, today.addDays(1));
    QCOMPARE(win->getCtrlDate(QStringLiteral("deTo"), false), today.addDays(1));
    QTest::qWait(50);
    QVERIFY(chart->chartRequests.isEmpty());
    // The clock refers to a local of this function and has to be taken off before that local goes.
    hub->clock = nullptr;
}

void tst_ChartWin::normalKeyRange_data()
{
    QTest::addColumn<int>("current");
    QTest::addColumn<double>("width");
    QTest::addColumn<int>("bar");
    QTest::addColumn<double>("userX");
    QTest::addColumn<int>("viewX");
    QTest::addColumn<double>("lower");
    QTest::addColumn<double>("upper");
    // The upper end is the current bar plus one: 5 + 1 = 6. At 600 px and 10 px a bar, 60 bars
    // fit, which gives 6 - 60 = -54 as the lower end.
    QTest::newRow("bar 5, 600 px, 10 px bars") << 5 << 600.0 << 10 << 0.0 << 0 << -54.0 << 6.0;
    // A size of 30 bars chosen at the same plot width is taken as it is: 6 - 30 = -24.
    QTest::newRow("user size at the same width") << 5 << 600.0 << 10 << 30.0 << 600 << -24.0 << 6.0;
    // The size was chosen at 300 px and the plot now has 600, so it is scaled to 30 × 600 / 300 =
    // 60 bars and the lower end is -54 again.
    QTest::newRow("user size, plot twice as wide") << 5 << 600.0 << 10 << 30.0 << 300 << -54.0 << 6.0;
    // A saved width of 0 cannot be used as a divisor, so the user's size is taken without scaling.
    QTest::newRow("user size, no view size") << 5 << 600.0 << 10 << 30.0 << 0 << -24.0 << 6.0;
}

void tst_ChartWin::normalKeyRange()
{
    QFETCH(int, current);
    QFETCH(double, width);
    QFETCH(int, bar);
    QFETCH(double, userX);
    QFETCH(int, viewX);
    QFETCH(double, lower);
    QFETCH(double, upper);
    const QCPRange r = Chart::normalKeyRange(current, width, bar, userX, viewX);
    QCOMPARE(r.lower, lower);
    QCOMPARE(r.upper, upper);
}

// The tick size setter returns the resulting step as text for the view. Without an instrument it
// returns an empty text and leaves the size at 1; the setter for the second instrument does the
// same here, where none is chosen.
void tst_ChartWin::tickSizeText()
{
    backendChart(*peer)->answerCharts = false;
    Chart *win = open();
    QVERIFY(win);
    QCOMPARE(win->setTickSize(4), QString());
    QCOMPARE(win->doc.tickSize, 1);
    QVERIFY(choose(win, kEs));
    // Four smallest steps of 0.25 make a price step of 1.0, which is formatted with the
    // instrument's own step.
    QCOMPARE(win->setTickSize(4), TnData::priceToStr(win->symbol, 1.0, 0.25));
    QCOMPARE(win->doc.priceStep, 1.0);
    QCOMPARE(win->doc.tickSize, 4);
    QCOMPARE(win->setTick2Size(2), QString());
}

// A level of 0 marks a row without a fixed level; its prices are checked against a broad band
// instead. "tick" is the smallest price step of the instrument.
void tst_ChartWin::peerMarketLevels_data()
{
    QTest::addColumn<QString>("symbol");
    QTest::addColumn<double>("level");
    QTest::addColumn<double>("tick");
    QTest::newRow("ES") << "ES" << 6000.0 << 0.25;
    QTest::newRow("NQ") << "NQ" << 21000.0 << 0.25;
    QTest::newRow("YM") << "YM" << 44000.0 << 1.0;
    QTest::newRow("CL") << "CL" << 70.0 << 0.01;
    QTest::newRow("NG") << "NG" << 3.5 << 0.001;
    QTest::newRow("ZB") << "ZB" << 117.0 << 0.03125;
    QTest::newRow("6E") << "6E" << 1.05 << 0.00005;
    QTest::newRow("6J") << "6J" << 0.0065 << 0.0000005;
    QTest::newRow("FDAX") << "FDAX" << 20000.0 << 0.5;
    QTest::newRow("BTC-USD") << "BTC-USD" << 95000.0 << 0.01;
    QTest::newRow("AAPL") << "AAPL" << 250.0 << 0.01;
    QTest::newRow("generated stock") << "TX001" << 0.0 << 0.01;
}

// The local peer's days trade about each instrument's real level, in whole ticks, written
// without float noise, and a day spans about its usual range.
void tst_ChartWin::peerMarketLevels()
{
    QFETCH(QString, symbol);
    QFETCH(double, level);
    QFETCH(double, tick);
    // The id is looked up by the symbol text in the peer's catalogue, so the table does not depend
    // on the numbering. An id still 0 after the loop means that the symbol is missing.
    int id = 0;
    for (const QJsonValue &v : peercatalog::instruments()) {
        if (v.toObject().value(QLatin1String("n")).toString() == symbol)
            id = v.toObject().value(QLatin1String("id")).toInt();
    }
    QVERIFY(id != 0);
    const QDate day(2026, 12, 14);
    const QJsonArray trades = QJsonDocument::fromJson(peermarket::recordedTradesJson(id, day)).array();
    QVERIFY(trades.size() > 100);
    double low = 1e300, high = 0;
    for (const QJsonValue &v : trades) {
        const QString text = v.toObject().value(QLatin1String("p")).toString();
        const double p = text.toDouble();
        // A price divided by its tick has to be a whole number up to the error of the division,
        // which the 1e-6 allows for.
        const double ticks = p / tick;
        QVERIFY2(std::fabs(ticks - std::round(ticks)) < 1e-6, qPrintable(text));
        // No float noise: the text has at most the tick's decimals.
        const int dot = text.indexOf(QLatin1Char('.'));
        // The number of decimals is read off the tick written without its trailing zeros: 0.00005
        // becomes "0.00005" with five decimals, and 1.0 becomes "1." with none.
        const QString tickText = QString::number(tick, 'f', 10).remove(QRegularExpression(QStringLiteral("0+$")));
        const int tickDecimals = int(tickText.size() - tickText.indexOf(QLatin1Char('.')) - 1);
        QVERIFY2(dot < 0 || text.size() - dot - 1 <= tickDecimals, qPrintable(text));
        low = std::min(low, p);
        high = std::max(high, p);
    }
    const double mid = (low + high) / 2;
    // With a known level the middle of the day has to lie within ten percent of it.
    if (level > 0) {
        QVERIFY2(mid > level * 0.9 && mid < level * 1.1, qPrintable(QString::number(mid)));
    } else {
        QVERIFY(mid >= 10 && mid <= 400);
    }
    // The day's span relative to its middle price, so instruments at 0.0065 and at 95000 can share
    // one bound: more than 0.2 and less than 10 percent.
    const double range = (high - low) / mid;
    QVERIFY2(range > 0.002 && range < 0.1, qPrintable(QString::number(range)));
}

void tst_ChartWin::peerTradingHours_data()
{
    QTest::addColumn<int>("sid");
    QTest::addColumn<QTime>("wall");
    QTest::addColumn<bool>("trades");
    // Crypto pairs trade around the clock; a stock only in its session.
    QTest::newRow("BTC-USD just after midnight") << 18301802 << QTime(0, 5) << true;
    QTest::newRow("BTC-USD at noon") << 18301802 << QTime(12, 0) << true;
    QTest::newRow("BTC-USD in the evening") << 18301802 << QTime(20, 40) << true;
    QTest::newRow("BTC-USD before midnight") << 18301802 << QTime(23, 59, 30) << true;
    QTest::newRow("ETH-USD in the evening") << 18634802 << QTime(21, 0) << true;
    QTest::newRow("stock in its session") << 41 << QTime(12, 0) << true;
    QTest::newRow("stock in the evening") << 41 << QTime(20, 40) << false;
}

// The live feed's pace and the recorded day follow the instrument's trading hours.
void tst_ChartWin::peerTradingHours()
{
    QFETCH(int, sid);
    QFETCH(QTime, wall);
    QFETCH(bool, trades);
    // The date and the wall time are put into a UTC value merely to carry them. The model works in
    // the wall time of the instrument, so no conversion takes place.
    const QDate day(2026, 12, 16);
    QCOMPARE(peermarket::recordsPerSecond(sid, QDateTime(day, wall, Qt::UTC)) > 0, trades);
    const QList<peermarket::Record> records = peermarket::recordedDay(sid, day);
    QVERIFY(!records.isEmpty());
    const qint64 second = QDateTime(day, wall, Qt::UTC).toSecsSinceEpoch();
    // The moment lies inside the recorded day if it falls between the first and the last record,
    // with a minute of slack at both ends. The slack is needed for times close to midnight, where
    // the nearest record can be some seconds off.
    const bool inside = records.first().second <= second + 60 && records.last().second >= second - 60;
    QCOMPARE(inside, trades);
}

// Properties of the peer's market model that the chart tests lean on: days join up, days without
// trading are empty, results repeat, and the different forms of one day agree.
void tst_ChartWin::peerDaysJoin()
{
    // Friday's close is where Monday opens; the same request gives the same text.
    const QList<peermarket::Record> fri = peermarket::recordedDay(kEs, QDate(2026, 12, 11));
    const QList<peermarket::Record> mon = peermarket::recordedDay(kEs, QDate(2026, 12, 14));
    QVERIFY(!fri.isEmpty() && !mon.isEmpty());
    // The first trade of Monday may differ from Friday's last one by two ticks at most.
    QVERIFY(qAbs(mon.first().priceTicks - fri.last().priceTicks) <= 2);
    // A Saturday gives no records, and the Sunday asked for below gives an empty array, so a
    // client still gets valid text.
    QVERIFY(peermarket::recordedDay(kEs, QDate(2026, 12, 12)).isEmpty());
    QCOMPARE(peermarket::recordedChartJson(kEs, QDate(2026, 12, 14), 2, 60),
             peermarket::recordedChartJson(kEs, QDate(2026, 12, 14), 2, 60));
    QCOMPARE(peermarket::recordedChartJson(kEs, QDate(2026, 12, 13), 1, 60), QByteArray("[]"));
    // The minute bars and the price cells of a day carry the same volume.
    const auto volume = [](const QByteArray &json, const char *key) {
        // The figures are written as strings in the records, so they are converted one by one
        // before they are summed.
        qint64 sum = 0;
        for (const QJsonValue &v : QJsonDocument::fromJson(json).array())
            sum += v.toObject().value(QLatin1String(key)).toString().toLongLong();
        return sum;
    };
    const QDate day(2026, 12, 14);
    qint64 traded = 0;
    for (const peermarket::Record &r : mon)
        traded += r.volume;
    // Minute bars and the whole-day form carry the volume under "v", the price cells under "sv".
    // The three sums have to match the volume of the day's raw records.
    QCOMPARE(volume(peermarket::recordedChartJson(kEs, day, 1, 60), "v"), traded);
    QCOMPARE(volume(peermarket::recordedChartJson(kEs, day, 1, 86460), "v"), traded);
    QCOMPARE(volume(peermarket::recordedChartJson(kEs, day, 2, 60), "sv"), traded);
}

// ---- Instrument and contract selection ----

namespace {

// Time frame under which the saved tick size of the selection tests is stored and which the chart
// shows at the time.
constexpr int kSavedTf = 60;

// The catalogue's n-th contract of a future (1: the current one).
int contractId(int instrId, int n)
{
    // Contract 1 of ES is 1001, contract 3 is 1003.
    return instrId * 10 + n;
}

// The instruments for which a window is registered with the trade stream. The result is sorted, so
// it can be compared with a list whatever the order of the container, and it is empty while there
// is no stream.
QList<int> usersOf(TnData *hub, const QString &win)
{
    QList<int> ids;
    if (!hub->tradeStream)
        return ids;
    for (auto it = hub->tradeStream->symbols.cbegin(); it != hub->tradeStream->symbols.cend(); ++it)
        if (it.value() && it.value()->users.contains(win))
            ids << it.key();
    std::sort(ids.begin(), ids.end());
    return ids;
}

} // namespace

// Loads the details before selecting, so the selection runs to its end within the call and the
// test can check the outcome on the next line. False means that the details did not arrive.
bool tst_ChartWin::pick(Chart *win, int id, int which)
{
    SymbolInfoItem *item = details(id);
    if (!item)
        return false;
    win->onSelectSymbol(id, which);
    return true;
}

QVariantList tst_ChartWin::rowIds(const TnIdNameModel &model) const
{
    QVariantList ids;
    for (const IdNameItem &r : model.rows)
        ids << r.id;
    return ids;
}

// "first" is chosen before the test makes its changes, 0 meaning no first choice; "second" is the
// choice under test. "kept" says whether the user's tick size, snapshot name and emptied Tarnex
// rows survive it.
void tst_ChartWin::selectionTable_data()
{
    QTest::addColumn<bool>("trading");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("second");
    QTest::addColumn<int>("savedTf");
    QTest::addColumn<int>("chartType");
    QTest::addColumn<int>("tick");
    QTest::addColumn<bool>("kept");
    QTest::addColumn<int>("idSymbol");
    QTest::addColumn<bool>("contracts");

    // Before the second choice the user set the tick size to 9, a snapshot is named and
    // the Tarnex rows are emptied; ES has a saved size of 4 and two saved Tarnex rows.
    const int es = contractId(kEs, 1);
    // Choosing an instrument in trading mode without an account is refused: the window has no
    // symbol afterwards and the selector goes back to 0.
    QTest::newRow("trading without account") << true << 0 << kEs << kSavedTf << 0 << 9 << true
                                             << 0 << false;
    QTest::newRow("same base again") << false << kEs << kEs << kSavedTf << 0 << 9 << true << es
                                     << true;
    // Saved sizes are stored per time frame. The chart shows 60, so the size of 4 saved for 60 is
    // taken here, while the row with 300 falls back to 1.
    QTest::newRow("new base, saved for the time frame")
            << false << kStock << kEs << kSavedTf << 0 << 4 << false << es << true;
    // A tick chart has no time frame, so its size is looked up under 0 although the document still
    // holds 60.
    QTest::newRow("new base, tick chart reads tf 0")
            << false << kStock << kEs << 0 << 7 << 4 << false << es << true;
    QTest::newRow("new base, saved for another time frame")
            << false << kStock << kEs << 300 << 0 << 1 << false << es << true;
    QTest::newRow("stock") << false << kEs << kStock << kSavedTf << 0 << 1 << false << kStock
                           << false;
}

// A second choice of the same base has to leave the user's changes alone, and a choice of another
// base has to replace them with what is saved for that instrument.
void tst_ChartWin::selectionTable()
{
    QFETCH(bool, trading);
    QFETCH(int, first);
    QFETCH(int, second);
    QFETCH(int, savedTf);
    QFETCH(int, chartType);
    QFETCH(int, tick);
    QFETCH(bool, kept);
    QFETCH(int, idSymbol);
    QFETCH(bool, contracts);

    Chart *win = open();
    QVERIFY(win);
    QVERIFY(hub->propSaver);
    // Saved under the window's class name, so the size belongs to charts. The Tarnex rows below
    // are saved with an empty class name.
    hub->propSaver->setTickSize(4, QStringLiteral("Chart"), kEs, 1, savedTf);
    TarnexList levels;
    levels.addRow();
    levels.addRow();
    hub->propSaver->save(&levels, QStringLiteral("tarnex"), QString(), kEs, 0, QString());
    win->doc.chartType = chartType;
    win->doc.timeFrame = kSavedTf;
    if (first)
        QVERIFY(pick(win, first));
    // Trading is switched on after the first choice, so the refusal can only come from the second
    // one.
    win->doc.trading = trading;
    win->setCtrlTickSize(9, QStringLiteral("tickSize"));
    win->doc.tickSize = 9;
    win->snapshotName = QStringLiteral("Morning");
    // The rows are emptied in the window while two stay saved. A reload thus shows as 2 rows and a
    // kept list as 0.
    while (win->doc.tarnex.rowCount() > 0)
        win->doc.tarnex.delRow(0);
    // pick() calls the window and bypasses the selector. The control is therefore set by hand, as
    // a click would do, so that the refused choice has a value to reset.
    ctrl(win, "symSelect")->setProperty("value", second);

    QVERIFY(pick(win, second));
    QCOMPARE(ctrl(win, "tickSize")->property("tickSize").toInt(), tick);
    QCOMPARE(win->snapshotName.isEmpty(), !kept);
    // Two rows return when ES is loaded as a new base. The stock has none saved, and a kept list
    // stays empty.
    QCOMPARE(win->doc.tarnex.rowCount(), !kept && second == kEs ? 2 : 0);
    QCOMPARE(win->doc.idSymbol, idSymbol);
    // The step follows the size: with ES a size of 4 gives 4 × 0.25 = 1.0.
    if (!trading && !kept)
        QCOMPARE(win->doc.priceStep, tick * win->symbol->md);
    QCOMPARE(ctrl(win, "symContract")->property("visible").toBool(), contracts);
    if (trading) {
        QCOMPARE(ctrl(win, "symSelect")->property("value").toInt(), 0);
        QVERIFY(!win->symbol);
        QVERIFY(win->contracts.rows.isEmpty());
    } else {
        QCOMPARE(win->symbol->id, second);
        QCOMPARE(win->doc.idBaseSymbol, second);
        QVERIFY(win->doc.lineList);
        QCOMPARE(win->doc.lineList->idSymbol, second);
        // A future starts on its current contract and follows it; a stock has no contract to
        // follow.
        QCOMPARE(win->doc.continuousContr, second == kEs ? 1 : 0);
    }
}

// The Tarnex dialog's calls: the edited list sorted and stored for the base instrument, which
// a later selection of that instrument reads back; templates that another chart loads.
void tst_ChartWin::tarnexDialogSlots()
{
    Chart *win = open();
    QVERIFY(win);
    QVERIFY(hub->propSaver);
    TarnexList &list = win->doc.tarnex;
    // Without a base instrument nothing is stored.
    list.addRow();
    list.rows[0].tf = 60;
    // With idBaseSymbol at 0 the call must not store a list under instrument 0, which the failing
    // getData() confirms.
    win->tarnexChanged();
    QString saved;
    QVERIFY(!hub->propSaver->getData(saved, QStringLiteral("tarnex"), QString(), 0, 0, QString()));

    QVERIFY(pick(win, kEs));
    QCOMPARE(win->doc.idBaseSymbol, kEs);
    // Empties the list, so the three rows added next are the only ones, whatever the selection
    // loaded.
    list.fromJson("{\"list\":[]}");
    // The rows go in unsorted: 60, 3600, 300. Their values are the minutes, so 1, 60 and 5.
    for (int tf : {60, 3600, 300}) {
        const int row = list.addRow();
        list.set(row, tf, TarnexList::TfRole);
        list.set(row, tf / 60, TarnexList::ValueRole);
    }
    // Levels and marks are computed from the rows. After an edit they no longer belong to the
    // list, so tarnexChanged() has to drop them.
    win->doc.tarnexLevels.append(TarnexLevel{});
    win->doc.tarnexMarks.append(TarnexMark{});
    QSignalSpy reset(&list, &QAbstractItemModel::modelReset);
    win->tarnexChanged();
    // The sorting is announced as one model reset, and the rows then run from the longest time
    // frame to the shortest: 3600, 300, 60.
    QCOMPARE(reset.count(), 1);
    QCOMPARE(list.rows.size(), 3);
    QCOMPARE(list.rows.at(0).tf, 3600);
    QCOMPARE(list.rows.at(2).tf, 60);
    QVERIFY(win->doc.tarnexLevels.isEmpty());
    QVERIFY(win->doc.tarnexMarks.isEmpty());
    QVERIFY(hub->propSaver->getData(saved, QStringLiteral("tarnex"), QString(), kEs, 0, QString()));
    QCOMPARE(saved, QString::fromUtf8(list.toJson()));

    // A template saved here, replaced under the same name, loaded by another chart.
    win->saveTarnexTemplate(QStringLiteral("Three"));
    // Removes the 3600 row and saves the template again under the same name. This replaces the
    // entry instead of adding one, so the template model keeps a single row.
    list.delRow(0);
    win->saveTarnexTemplate(QStringLiteral("Three"));
    QCOMPARE(hub->tarnexTemplate->rowCount(), 1);
    Chart *other = open();
    QVERIFY(other);
    QVERIFY(other != win);
    // The template holds the two rows of the second save, with 300 first. A name that does not
    // exist leaves the list as it is.
    other->loadTarnexTemplate(QStringLiteral("Three"));
    QCOMPARE(other->doc.tarnex.rows.size(), 2);
    QCOMPARE(other->doc.tarnex.rows.at(0).tf, 300);
    other->loadTarnexTemplate(QStringLiteral("None"));
    QCOMPARE(other->doc.tarnex.rows.size(), 2);
    // The stored list comes back with the instrument.
    QVERIFY(pick(other, kEs));
    // The instrument's stored list still has three rows: removing a row in the first window was
    // not followed by tarnexChanged(), so it was not stored.
    QCOMPARE(other->doc.tarnex.rows.size(), 3);
    QCOMPARE(other->doc.tarnex.rows.at(0).tf, 3600);
}

// Saved tick sizes from the backend that are no numbers: the chart keeps the instrument's
// default, also when its time frame reads them again.
void tst_ChartWin::damagedSavedTickSizeKeepsTheDefault()
{
    // Earlier tests saved the property saver into the cache this binary keeps: the damaged
    // copy gets a sequence above theirs, as a newer save on the backend would.
    backendChart(*peer)->serveDamagedTickSizes(seq);
    // Has to be set before open(), so that the logon waits for the user data and the damaged saver
    // is in place when the instrument is chosen.
    waitForUserData = true;
    Chart *win = open();
    QVERIFY(win);
    QVERIFY(hub->logonProcState.propSaverLoaded);
    // Confirms that the hub took the peer's damaged copy and did not stay with a cached one;
    // otherwise the test would pass without testing anything.
    QCOMPARE(hub->selfParamSeq.value(QStringLiteral("propSaver")), seq);
    QString text;
    QVERIFY(hub->propSaver->getData(text, QStringLiteral("TickSize"), QStringLiteral("Chart"), kEs,
                                    60, QString()));
    QCOMPARE(text, QStringLiteral("abc"));
    win->doc.chartType = TnQmlType::TimeFrame;
    win->doc.timeFrame = 60;
    // The unreadable size is reported with a warning. Declaring it makes the test fail if it does
    // not come, and it is declared again for the second read below.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("Stored tick size .abc.")));
    QVERIFY(pick(win, kEs));
    // The instrument's own coefficient is the default, or 1 if it has none. A damaged text must
    // not become 0, as the price step would then be 0 too.
    const int def = win->symbol->tickSizeCoeff > 0 ? win->symbol->tickSizeCoeff : 1;
    QCOMPARE(win->doc.tickSize, def);
    QCOMPARE(ctrl(win, "tickSize")->property("tickSize").toInt(), def);
    QCOMPARE(win->doc.priceStep, def * win->symbol->md);
    QVERIFY(win->doc.priceStep > 0);
    // Going to another time frame and back makes the window look the size up again, which must end
    // at the same default.
    win->setTF(300, QStringLiteral("M5"));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("Stored tick size .abc.")));
    win->setTF(60, QStringLiteral("M1"));
    QCOMPARE(win->doc.tickSize, def);
    QCOMPARE(ctrl(win, "tickSize")->property("tickSize").toInt(), def);
}

// "rows" lists the ids in the contract box, where 0 is the "-" entry that follows the current
// contract. "selected" is the entry shown after the choice.
void tst_ChartWin::contractRows_data()
{
    QTest::addColumn<bool>("trading");
    QTest::addColumn<bool>("simulator");
    QTest::addColumn<QVariantList>("rows");
    QTest::addColumn<int>("selected");
    QTest::addColumn<int>("continuous");

    const int c1 = contractId(kEs, 1), c2 = contractId(kEs, 2), c3 = contractId(kEs, 3),
              c4 = contractId(kEs, 4), c5 = contractId(kEs, 5), c6 = contractId(kEs, 6);
    // The fourth contract is made inactive; the last two have expired.
    QTest::newRow("outside trading")
            << false << false << QVariantList{0, c1, c2, c3, c4, c5, c6} << 0 << 1;
    // Live trading needs a definite contract that can be traded: there is no "-" entry, and the
    // inactive and expired contracts are left out. The simulator has no "-" either but lists all
    // six.
    QTest::newRow("trading live") << true << false << QVariantList{c1, c2, c3} << c1 << 0;
    QTest::newRow("simulator") << false << true << QVariantList{c1, c2, c3, c4, c5, c6} << c1
                               << 0;
}

void tst_ChartWin::contractRows()
{
    QFETCH(bool, trading);
    QFETCH(bool, simulator);
    QFETCH(QVariantList, rows);
    QFETCH(int, selected);
    QFETCH(int, continuous);

    Chart *win = open();
    QVERIFY(win);
    auto tester = std::make_shared<QAbstractItemModelTester>(
            &win->contracts, QAbstractItemModelTester::FailureReportingMode::QtTest);
    // The details are fetched first, because the test changes a contract before the window builds
    // its list. Index 3 is the fourth contract.
    int reqId = 0;
    SymbolInfoItem *es = hub->getSymbolInfo(kEs, &reqId);
    QVERIFY(es);
    QTRY_COMPARE(es->detailReqId, 0);
    QCOMPARE(es->contracts.size(), 6);
    es->contracts[3].active = false;
    win->doc.trading = trading;
    win->doc.idAcc = trading ? 5 : 0;
    win->simulator = simulator;
    QVERIFY(pick(win, kEs));
    QCOMPARE(rowIds(win->contracts), rows);
    // The first row is the "-" entry outside trading and the first contract's name in the other
    // two modes.
    QCOMPARE(win->contracts.rows.first().name, trading || simulator ? es->contracts[0].name
                                                                    : QStringLiteral("-"));
    QObject *box = ctrl(win, "symContract");
    QVERIFY(box->property("visible").toBool());
    QCOMPARE(box->property("currentId").toInt(), selected);
    QCOMPARE(box->property("idCurrentContract").toInt(), es->currInstr);
    // The document shows the current contract in all three rows of the table, whether through "-"
    // or by its own id. The difference lies in continuousContr, which decides whether a roll is
    // followed.
    QCOMPARE(win->doc.idSymbol, es->currInstr);
    QCOMPARE(win->doc.continuousContr, continuous);
}

void tst_ChartWin::contractChoiceAndSecondSymbol()
{
    Chart *win = open();
    QVERIFY(win);
    QVERIFY(pick(win, kEs));
    QObject *box = ctrl(win, "symContract");
    const int c1 = contractId(kEs, 1), c3 = contractId(kEs, 3);
    // A chosen contract is shown as it stands; "-" follows the current one again.
    QMetaObject::invokeMethod(box, "setVal", Q_ARG(QVariant, c3));
    QCOMPARE(win->doc.idSymbol, c3);
    QCOMPARE(win->doc.continuousContr, 0);
    // The title carries the full name of the chosen contract, not that of the base instrument.
    QVERIFY(ctrl(win, "txtSymbol")->property("text").toString().startsWith(
            win->symbol->getFullName(c3, false)));
    QMetaObject::invokeMethod(box, "setVal", Q_ARG(QVariant, 0));
    QCOMPARE(win->doc.idSymbol, c1);
    QCOMPARE(win->doc.continuousContr, 1);
    // The contract switch of linked windows moves the control only for a real contract.
    win->selectContract(0);
    QCOMPARE(box->property("currentId").toInt(), 0);
    win->selectContract(c3);
    QCOMPARE(box->property("currentId").toInt(), c3);
    QCOMPARE(win->doc.idSymbol, c3);

    // Second symbol: the pending record values are used once.
    const int nq = kEs + 1;
    const int nq2 = contractId(nq, 2);
    // Values a restored record leaves for the second instrument. The next choice of it takes them
    // and sets both to 0, so a later choice by the user is not overruled by an old record.
    win->pendingContr2 = nq2;
    win->pendingTick2Size = 6;
    QVERIFY(pick(win, nq, 1));
    QObject *box2 = ctrl(win, "sym2Contract");
    QCOMPARE(rowIds(win->contracts2).first().toInt(), 0);
    // "-", the four current contracts and the two expired ones.
    QCOMPARE(rowIds(win->contracts2).size(), 7);
    QCOMPARE(box2->property("currentId").toInt(), nq2);
    QCOMPARE(win->doc.idBaseSym2, nq);
    QCOMPARE(win->doc.idSym2, nq2);
    QCOMPARE(win->doc.contContr2, 0);
    QCOMPARE(ctrl(win, "tick2Size")->property("tickSize").toInt(), 6);
    QCOMPARE(win->pendingContr2, 0);
    QCOMPARE(win->pendingTick2Size, 0);
    // Chosen again: the same base keeps the tick size; "-" follows the current contract.
    ctrl(win, "tick2Size")->setProperty("tickSize", 3);
    QVERIFY(pick(win, nq, 1));
    QCOMPARE(ctrl(win, "tick2Size")->property("tickSize").toInt(), 3);
    QCOMPARE(box2->property("currentId").toInt(), 0);
    QCOMPARE(win->doc.idSym2, contractId(nq, 1));
    QCOMPARE(win->doc.contContr2, 1);
    // A stock as second symbol: no contract list, its own id.
    QVERIFY(pick(win, kStock, 1));
    // Without contracts the box is hidden, and the second symbol's document fields hold the
    // stock's own id.
    QVERIFY(!box2->property("visible").toBool());
    QCOMPARE(win->doc.idSym2, kStock);
    QCOMPARE(win->doc.contContr2, 0);
    // The main symbol stays as it was.
    QCOMPARE(win->doc.idSymbol, c3);
    // Linked windows and the lookup dialog choose through the selector.
    win->setSymbolId(kStock);
    QCOMPARE(ctrl(win, "symSelect")->property("value").toInt(), kStock);
}

// Each row has an order size and a bracket saved for ES under account 5. "brackets" is the number
// of times the view is told to update its bracket.
void tst_ChartWin::accountMemory_data()
{
    QTest::addColumn<int>("account");
    QTest::addColumn<QString>("size");
    QTest::addColumn<int>("lots");
    QTest::addColumn<int>("brackets");

    // The saved entries are kept for account 5; "spLots" starts at 1.
    QTest::newRow("saved size and bracket") << 5 << "3" << 3 << 1;
    QTest::newRow("size 0 is not taken") << 5 << "0" << 1 << 1;
    QTest::newRow("size not a number") << 5 << "x3" << 1 << 1;
    QTest::newRow("another account") << 6 << "3" << 1 << 0;
    QTest::newRow("no account") << 0 << "3" << 1 << 0;
}

// What is saved for an account is taken over when the instrument is chosen under that account. An
// unusable size, 0 or "x3", leaves the control at 1 but does not keep the bracket from loading.
void tst_ChartWin::accountMemory()
{
    QFETCH(int, account);
    QFETCH(QString, size);
    QFETCH(int, lots);
    QFETCH(int, brackets);

    Chart *win = open();
    QVERIFY(win);
    QVERIFY(hub->propSaver);
    hub->propSaver->setData(size, QStringLiteral("orderSize"), QString(), kEs, 5, QString());
    OrderParamSave bracket;
    hub->propSaver->save(&bracket, QStringLiteral("orderBracket"), QStringLiteral("Chart"), kEs, 5,
                         QString());
    // The account has to be set before the choice, as the selection looks up the saved entries
    // with it.
    win->doc.idAcc = account;
    QVERIFY(pick(win, kEs));
    QCOMPARE(ctrl(win, "spLots")->property("value").toInt(), lots);
    QCOMPARE(callCount(win, QStringLiteral("updateBracket")), brackets);
}

// "contract" is a fixed contract to choose first, 0 for none; "registered" are the stream
// registrations expected after the roll.
void tst_ChartWin::rollTable_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<int>("contract");
    QTest::addColumn<bool>("apply");
    QTest::addColumn<int>("idSymbol");
    QTest::addColumn<QList<int>>("registered");

    const int c1 = contractId(kEs, 1), c2 = contractId(kEs, 2), c3 = contractId(kEs, 3);
    QTest::newRow("continuous, applied") << "" << 0 << true << c2 << QList<int>{c2};
    QTest::newRow("continuous, not applied") << "" << 0 << false << c2 << QList<int>{};
    QTest::newRow("fixed contract, applied") << "" << c3 << true << c3 << QList<int>{c3};
    QTest::newRow("trading") << "trading" << 0 << false << c1 << QList<int>{};
    QTest::newRow("simulator") << "simulator" << 0 << false << c1 << QList<int>{};
}

// A roll to the next contract moves a chart that follows the current one and leaves a fixed
// contract, a trading window and the simulator where they are. An applied chart also moves its
// stream registration and stays applied.
void tst_ChartWin::rollTable()
{
    QFETCH(QString, mode);
    QFETCH(int, contract);
    QFETCH(bool, apply);
    QFETCH(int, idSymbol);
    QFETCH(QList<int>, registered);

    Chart *win = open();
    QVERIFY(win);
    win->doc.trading = mode == QLatin1String("trading");
    win->doc.idAcc = win->doc.trading ? 5 : 0;
    win->simulator = mode == QLatin1String("simulator");
    QVERIFY(pick(win, kEs));
    if (contract)
        QMetaObject::invokeMethod(ctrl(win, "symContract"), "setVal", Q_ARG(QVariant, contract));
    if (apply) {
        const QDate today = win->symbolDate();
        setPanel(win, 0, 60, today, today);
        win->onApplyClick();
        QVERIFY(win->applied);
        // Before the roll the window is registered for the shown contract alone. The list after it
        // has to hold one id again, so the old registration must be given up.
        QCOMPARE(usersOf(hub.get(), win->objName), QList<int>{win->doc.idSymbol});
    }
    // The hub takes the new current contract from the details, then reports the roll.
    win->symbol->currInstr = contractId(kEs, 2);
    // The details are changed before the signal, as the window reads currInstr from them when the
    // roll is reported.
    emit hub->sig_SymbolContrChanged(kEs, contractId(kEs, 2));
    QCOMPARE(win->doc.idSymbol, idSymbol);
    QCOMPARE(usersOf(hub.get(), win->objName), registered);
    QCOMPARE(win->applied, apply);
}

// Outside independent mode lines and drawings are shared lists of the hub. Switching the mode on
// gives the window copies of its own; switching it off links the shared lists again and deletes
// the copies.
void tst_ChartWin::independentModeLinks()
{
    Chart *win = open();
    QVERIFY(win);
    QVERIFY(pick(win, kEs));
    LineList *shared = win->doc.lineList;
    DrawList *sharedDraws = win->doc.drawList;
    QVERIFY(shared && shared->parent() != win);
    QVERIFY(sharedDraws);
    QCOMPARE(sharedDraws, hub->userDraws->getDrawList(kEs, false));
    DrawItem draw;
    draw.uuid = QUuid::createUuid();
    draw.cdate = hub->utcDate();
    sharedDraws->list.append(draw);

    win->independentMode = true;
    win->independentModeChanged();
    // Guarded pointers turn null when the object is deleted, which the test uses later to see that
    // the private lists are gone.
    QPointer<LineList> own = win->doc.lineList;
    QPointer<DrawList> ownDraws = win->doc.drawList;
    QVERIFY(own && own != shared);
    // The window is the parent, so the private lists go with it if it closes in this mode.
    QCOMPARE(own->parent(), win);
    QVERIFY(ownDraws && ownDraws != sharedDraws);
    QCOMPARE(ownDraws->parent(), win);
    QCOMPARE(ownDraws->indexOf(draw.uuid), 0);
    // The private lists stay across instruments.
    constexpr int kNq = 101;
    for (int id : {kNq, kEs}) {
        QVERIFY(pick(win, id));
        QCOMPARE(win->doc.idBaseSymbol, id);
        QCOMPARE(win->doc.lineList, own.data());
        QCOMPARE(win->doc.drawList, ownDraws.data());
    }
    // A private change leaves the store alone.
    hub->userDraws->changed = false;
    // The change signal of a private list must not reach the hub's store, which would otherwise be
    // marked for saving.
    emit ownDraws->onChanged(draw, UkChanged);
    QVERIFY(!hub->userDraws->changed);

    win->independentMode = false;
    win->independentModeChanged();
    QCOMPARE(win->doc.lineList, shared);
    QCOMPARE(win->doc.drawList, sharedDraws);
    // The deletion may wait for the event loop, hence the retry.
    QTRY_VERIFY(own.isNull());
    QTRY_VERIFY(ownDraws.isNull());
    emit sharedDraws->onChanged(draw, UkChanged);
    QVERIFY(hub->userDraws->changed);
    // The list belongs to the hub's store, so the drawing made here is taken out again.
    sharedDraws->list.clear();
    // Without a symbol nothing is linked.
    Chart *bare = open();
    QVERIFY(bare);
    // The mode is switched on before an instrument is chosen: there is nothing to copy, and both
    // pointers stay null.
    bare->independentMode = true;
    bare->independentModeChanged();
    QVERIFY(!bare->doc.lineList);
    QVERIFY(!bare->doc.drawList);
}

void tst_ChartWin::drawingsSharedAndCarriedInTheRecord()
{
    Chart *first = open();
    Chart *second = open();
    QVERIFY(first && second);
    QVERIFY(pick(first, kEs));
    QVERIFY(pick(second, kEs));
    DrawList *shared = first->doc.drawList;
    QVERIFY(shared);
    // Two windows on the same instrument hold the same list object, so a drawing made in one is
    // there for the other without copying.
    QCOMPARE(second->doc.drawList, shared);
    hub->userDraws->changed = false;
    DrawItem draw;
    draw.uuid = QUuid::createUuid();
    draw.cdate = hub->utcDate();
    draw.drawType = TnQmlType::DtRect;
    shared->list.append(draw);
    // Appending to the list is silent. The signal is what marks the store as changed and lets it
    // be saved.
    emit shared->onChanged(draw, UkAdded);
    QVERIFY(hub->userDraws->changed);
    QVERIFY(hub->userDraws->toJson().contains(draw.uuid.toString().toUtf8()));

    // Outside independent mode the record carries no lines or drawings.
    TnLayoutData rec;
    first->saveLayout(&rec);
    QVERIFY(rec.drawTool.isEmpty());
    QVERIFY(rec.userLine.isEmpty());

    // The private list starts as a copy of the shared one, so the record holds both the rectangle
    // drawn before and the ellipse added now.
    first->independentMode = true;
    first->independentModeChanged();
    DrawItem own = draw;
    own.uuid = QUuid::createUuid();
    own.drawType = TnQmlType::DtEllipse;
    first->doc.drawList->list.append(own);
    first->saveLayout(&rec);
    QVERIFY(rec.drawTool.contains(own.uuid.toString()));
    QVERIFY(rec.drawTool.contains(draw.uuid.toString()));
    QVERIFY(!rec.userLine.isEmpty());

    // A window made from the record (a clone, a layout) reads them into its own copy.
    Chart *copy = open();
    QVERIFY(copy);
    // The mode is set directly and independentModeChanged() is not called: the choice of the
    // instrument with restorePending set has to build the private lists from the record by itself.
    copy->independentMode = true;
    copy->layoutData = rec;
    copy->restorePending = true;
    QVERIFY(pick(copy, kEs));
    DrawList *copied = copy->doc.drawList;
    QVERIFY(copied && copied->parent() == copy);
    QCOMPARE(copied->list.size(), 2);
    // Order, id and type of the drawings survive the way through the record, and nothing of them
    // gets into the shared list.
    QCOMPARE(copied->list.at(1).uuid, own.uuid);
    QCOMPARE(copied->list.at(1).drawType, int(TnQmlType::DtEllipse));
    QCOMPARE(shared->indexOf(own.uuid), -1);
    shared->list.clear();
}

// The saved dates are given as days before the instrument's day, next to flags that say "today"
// instead. loadKind 2 restores a window and 1 makes a clone; expContract -1 means that the
// contract box stays as it was.
void tst_ChartWin::fillControlPanel_data()
{
    QTest::addColumn<bool>("trading");
    QTest::addColumn<int>("contract");
    QTest::addColumn<bool>("isTodayFrom");
    QTest::addColumn<int>("fromDays");
    QTest::addColumn<bool>("isTodayTo");
    QTest::addColumn<int>("toDays");
    QTest::addColumn<int>("layoutDays");
    QTest::addColumn<int>("loadKind");
    QTest::addColumn<int>("expFrom");
    QTest::addColumn<int>("expTo");
    QTest::addColumn<int>("expContract");
    QTest::addColumn<bool>("waitApply");

    // Days before the symbol's date; the contract shown in "symContract" (0: "-").
    const int c3 = contractId(kEs, 3);
    QTest::newRow("today, continuous") << false << 0 << true << 0 << true << 0 << 0 << 2 << 0
                                       << 0 << 0 << true;
    QTest::newRow("future keeps its contract")
            << false << c3 << true << 0 << true << 0 << 0 << 2 << 0 << 0 << c3 << true;
    QTest::newRow("saved dates") << false << 0 << false << 9 << false << 5 << 0 << 2 << 9 << 5
                                 << 0 << true;
    // In trading mode the end stays on today even though the record says five days ago, while the
    // saved start of nine days ago is kept.
    QTest::newRow("trading keeps deTo today")
            << true << 0 << false << 9 << false << 5 << 0 << 2 << 9 << 0 << -1 << true;
    // A layoutDays above 0 replaces the saved start: the range begins three days back and not
    // nine.
    QTest::newRow("layoutDays 3") << false << 0 << false << 9 << true << 0 << 3 << 2 << 3 << 0
                                  << 0 << true;
    QTest::newRow("clone does not apply")
            << false << 0 << true << 0 << true << 0 << 0 << 1 << 0 << 0 << 0 << false;
}

// Fills the document as a restored record would and checks that the panel takes its values, in a
// fixed order and without the controls' change handlers writing back into the document.
void tst_ChartWin::fillControlPanel()
{
    QFETCH(bool, trading);
    QFETCH(int, contract);
    QFETCH(bool, isTodayFrom);
    QFETCH(int, fromDays);
    QFETCH(bool, isTodayTo);
    QFETCH(int, toDays);
    QFETCH(int, layoutDays);
    QFETCH(int, loadKind);
    QFETCH(int, expFrom);
    QFETCH(int, expTo);
    QFETCH(int, expContract);
    QFETCH(bool, waitApply);

    Chart *win = open();
    QVERIFY(win);
    hub->clock = [] { return kNow; };
    win->doc.trading = trading;
    win->doc.idAcc = trading ? 5 : 0;
    QVERIFY(pick(win, kEs));
    const QDate day = win->symbolDate();
    QObject *box = ctrl(win, "symContract");
    // The contract shown before the fill, needed for the row that expects no change.
    const int shown = box->property("currentId").toInt();
    // Opening and choosing have already logged calls; the log is emptied so the order check below
    // sees those of the fill alone.
    win->qmlWin->setProperty("calls", QStringList());
    ClusterChart &d = win->doc;
    d.continuousContr = contract ? 0 : (trading ? 0 : 1);
    if (contract)
        d.idSymbol = contract;
    d.isTodayFrom = isTodayFrom;
    d.dateFrom = day.addDays(-fromDays);
    d.isTodayTo = isTodayTo;
    d.dateTo = day.addDays(-toDays);
    d.layoutDays = layoutDays;
    d.chartType = 7;
    d.timeFrame = 300;
    d.rangeValue = 12;
    d.timeFrom = QTime(9, 30);
    d.userLines = 0;
    d.tickSize = 5;
    d.view_trades = false;
    // A size the user gave the bars by hand. Setting the controls could reset it through their
    // handlers, so it is checked again at the end.
    d.userSizeX = 1.5;
    win->loadKind = loadKind;

    win->fillControlPanel();
    QCOMPARE(win->getCtrlDate(QStringLiteral("deFrom"), false), day.addDays(-expFrom));
    QCOMPARE(win->getCtrlDate(QStringLiteral("deTo"), false), day.addDays(-expTo));
    QCOMPARE(box->property("currentId").toInt(), expContract < 0 ? shown : expContract);
    if (trading)
        QCOMPARE(d.continuousContr, 0);
    QCOMPARE(win->qmlWin->property("waitApplyClick").toBool(), waitApply);
    QCOMPARE(win->updatePending, waitApply);
    // The controls in the panel's order, each set with the saved value.
    QStringList order;
    // Entries that set a control start with "set:"; the prefix is cut off and other calls are
    // skipped.
    for (const QString &c : win->qmlWin->property("calls").toStringList())
        if (c.startsWith(QLatin1String("set:")))
            order << c.mid(4);
    QCOMPARE(order, QStringList({"cbLine", "cbType", "cbTF", "cbChartKind", "cbBarType",
                                 "cbClusterType1", "cbClusterType2", "cbBox1", "cbBox2", "cbTF2",
                                 "cbClassicTf", "cbComboTf"}));
    QCOMPARE(ctrl(win, "cbType")->property("currentId").toInt(), 7);
    QCOMPARE(ctrl(win, "cbTF")->property("currentId").toInt(), 300);
    QCOMPARE(ctrl(win, "rangeValue")->property("value").toInt(), 12);
    QCOMPARE(ctrl(win, "timeFrom")->property("text").toString(), QStringLiteral("09:30"));
    QCOMPARE(ctrl(win, "btnUserLines")->property("isChecked").toBool(), false);
    QCOMPARE(ctrl(win, "tickSize")->property("tickSize").toInt(), 5);
    // The flag that marks the fill as running has to be down again, or later clicks by the user
    // would be taken for part of it.
    QVERIFY(!win->restoring);
    QCOMPARE(d.userSizeX, 1.5);
    hub->clock = nullptr;
}

// savedContinuous and savedContract are what the record holds, idSymbol is the contract the window
// ends on.
void tst_ChartWin::recordRestore_data()
{
    QTest::addColumn<int>("symbolId");
    QTest::addColumn<bool>("trading");
    QTest::addColumn<int>("savedContinuous");
    QTest::addColumn<int>("savedContract");
    QTest::addColumn<int>("idSymbol");

    const int c1 = contractId(kEs, 1), c3 = contractId(kEs, 3), c4 = contractId(kEs, 4);
    // The fifth is the last expired one.
    const int expired = contractId(kEs, 5);
    QTest::newRow("future follows the current contract") << kEs << false << 1 << c4 << c1;
    QTest::newRow("future keeps its saved contract") << kEs << false << 0 << c3 << c3;
    QTest::newRow("trading future comes back on its contract") << kEs << true << 0 << c3 << c3;
    // An expired contract can no longer be traded, so the current one is taken in its place.
    QTest::newRow("trading future on an expired contract") << kEs << true << 0 << expired << c1;
    QTest::newRow("stock keeps the selection") << kStock << false << 0 << kStock + 1 << kStock;
}

// A record prepared in layoutData is applied when the instrument is chosen, and then used up: flag
// and texts are emptied, so the second choice of the same instrument restores nothing.
void tst_ChartWin::recordRestore()
{
    QFETCH(int, symbolId);
    QFETCH(bool, trading);
    QFETCH(int, savedContinuous);
    QFETCH(int, savedContract);
    QFETCH(int, idSymbol);

    Chart *win = open();
    QVERIFY(win);
    ClusterChart saved;
    saved.trading = trading;
    saved.idAcc = trading ? 5 : 0;
    saved.idBaseSymbol = symbolId;
    saved.idSymbol = savedContract;
    saved.continuousContr = savedContinuous;
    saved.chartType = 7;
    TnLayoutData rec;
    // The record is made by the document's own toJson(), so the test follows changes of the
    // format.
    rec.prop = QString::fromUtf8(saved.toJson());
    rec.userLine = QStringLiteral("[]");
    rec.limit1 = QStringLiteral("{}");
    win->layoutData = rec;
    win->restorePending = true;
    win->doc.trading = trading;
    win->doc.idAcc = saved.idAcc;
    QVERIFY(pick(win, symbolId));
    QCOMPARE(win->doc.idSymbol, idSymbol);
    QCOMPARE(win->doc.chartType, 7);
    QCOMPARE(ctrl(win, "cbType")->property("currentId").toInt(), 7);
    QVERIFY(!win->restorePending);
    QVERIFY(win->layoutData.prop.isEmpty());
    QVERIFY(win->layoutData.userLine.isEmpty());
    QVERIFY(win->layoutData.limit1.isEmpty());
    // Stands for the apply that follows a restore: the view is told to click it once the panel is
    // filled.
    QVERIFY(win->qmlWin->property("waitApplyClick").toBool());
    // The next choice is a plain one: nothing is restored again.
    win->qmlWin->setProperty("waitApplyClick", false);
    QVERIFY(pick(win, symbolId));
    QVERIFY(!win->qmlWin->property("waitApplyClick").toBool());
}

// Filling the panel of a minimized window does not start the load. It is noted in updatePending
// and done at the first time signal after the window is visible again.
void tst_ChartWin::minimizedWindowAppliesWhenShown()
{
    Chart *win = open();
    QVERIFY(win);
    QVERIFY(pick(win, kEs));
    const QDate today = win->symbolDate();
    setPanel(win, 0, 60, today, today);
    win->qmlWin->setVisibility(QWindow::Minimized);
    QTRY_COMPARE(win->qmlWin->visibility(), QWindow::Minimized);
    win->fillControlPanel();
    QVERIFY(!win->qmlWin->property("waitApplyClick").toBool());
    // With the window still minimized the time signal must not apply; the same signal after the
    // window is back does.
    emit hub->sig_UpdateTime();
    QVERIFY(!win->applied);
    win->qmlWin->setVisibility(QWindow::Windowed);
    QTRY_COMPARE(win->qmlWin->visibility(), QWindow::Windowed);
    emit hub->sig_UpdateTime();
    QVERIFY(win->applied);
    QVERIFY(!win->updatePending);
}

// ---- Live updates ----

Chart *tst_ChartWin::liveChart(int type, int kind)
{
    Chart *win = open();
    if (!win || !choose(win, kEs))
        return nullptr;
    // Puts the window into the state an apply on a range with today leaves, but without loading
    // anything: the chart is empty, and slot_NewTrade() accepts trades of ES at once. choose() has
    // fixed the clock, so bar times can be computed from kNow.
    win->doc.chartType = type;
    win->doc.chartKind = kind;
    win->doc.timeFrame = 60;
    win->applied = true;
    win->live = true;
    win->doc.loading = 0;
    win->todayPending = false;
    return win;
}

TradeInfo tst_ChartWin::trade(int id, double price, qint64 volume, const QDateTime &time, int side)
{
    TradeInfo t;
    t.id = id;
    t.price = price;
    t.volume = volume;
    t.time = time;
    // Both sides get the same value, so the deltas by tick and by aggressor come out equal. Fields
    // not set here, such as the hidden mark, keep their defaults.
    t.tickSide = side;
    t.aggressorSide = side;
    return t;
}

void tst_ChartWin::roundToTickTable_data()
{
    QTest::addColumn<double>("price");
    QTest::addColumn<double>("step");
    QTest::addColumn<double>("expected");

    const double nan = std::numeric_limits<double>::quiet_NaN();
    // 1.005 has no exact binary form and is stored slightly below, so plain rounding would give
    // 1.00. A small correction lifts such a price to 1.01, while 1.0049 is clearly below the half
    // and stays at 1.00.
    QTest::newRow("a hair below the half") << 1.005 << 0.01 << 1.01;
    QTest::newRow("below the half") << 1.0049 << 0.01 << 1.0;
    // The correction is for positive prices; a negative one is rounded as it is stored. An exact
    // half goes away from zero in both directions, see the next two rows.
    QTest::newRow("negative, no correction") << -1.005 << 0.01 << -1.0;
    QTest::newRow("half up") << 2.5 << 1.0 << 3.0;
    QTest::newRow("half down") << -2.5 << 1.0 << -3.0;
    // A step of 0, or one too small to divide by, returns the price unchanged.
    QTest::newRow("step 0") << 1.2345 << 0.0 << 1.2345;
    QTest::newRow("step 1e-13") << 1.2345 << 1e-13 << 1.2345;
    QTest::newRow("NaN") << nan << 0.25 << nan;
}

void tst_ChartWin::roundToTickTable()
{
    QFETCH(double, price);
    QFETCH(double, step);
    QFETCH(double, expected);
    const double r = roundToTick(price, step);
    // NaN is not equal to itself, so it needs a check of its own.
    if (std::isnan(expected))
        QVERIFY(std::isnan(r));
    else
        QVERIFY2(priceEqual(r, expected), qPrintable(QString::number(r, 'g', 17)));
}

void tst_ChartWin::timeWindow_data()
{
    QTest::addColumn<QTime>("t");
    QTest::addColumn<QTime>("from");
    QTest::addColumn<QTime>("to");
    QTest::addColumn<bool>("inside");

    // The end is given as a minute and covers it up to its 59th second: with 09:30 the time
    // 09:30:59.000 is inside and 09:30:59.500 is out.
    QTest::newRow("end minute, whole second") << QTime(9, 30, 59) << QTime(8, 0) << QTime(9, 30) << true;
    QTest::newRow("end minute, past it") << QTime(9, 30, 59, 500) << QTime(8, 0) << QTime(9, 30) << false;
    // An end of 23:59 stands for the end of the day, so the last fraction of a second counts as
    // well.
    QTest::newRow("day end") << QTime(23, 59, 59, 900) << QTime(22, 0) << QTime(23, 59) << true;
    // A start later than the end means a window over midnight: from 22:00 to 03:00 the time 02:00
    // is inside and 21:00 outside.
    QTest::newRow("over midnight, inside") << QTime(2, 0) << QTime(22, 0) << QTime(3, 0) << true;
    QTest::newRow("over midnight, outside") << QTime(21, 0) << QTime(22, 0) << QTime(3, 0) << false;
    QTest::newRow("before the start") << QTime(7, 59, 59) << QTime(8, 0) << QTime(9, 30) << false;
}

void tst_ChartWin::timeWindow()
{
    QFETCH(QTime, t);
    QFETCH(QTime, from);
    QFETCH(QTime, to);
    QFETCH(bool, inside);
    QCOMPARE(Chart::isInTimeWindow(t, from, to), inside);
}

void tst_ChartWin::tickChartVolumeFilter()
{
    Chart *win = liveChart(TnQmlType::TickChart);
    QVERIFY(win);
    // An item smaller than 10 is provisional: the next trade at another price takes its place.
    // Three single lots at three prices thus leave one item.
    win->doc.tickVolFilter = 10;
    const double t = win->doc.priceStep;
    const double p = roundToTick(5000, t);
    for (int i = 0; i < 3; ++i)
        win->slot_NewTrade(trade(kEs, p + i * t, 1, kNow.addMSecs(i * 300)));
    // Each new price replaces the small item before it.
    QCOMPARE(win->doc.ticks.size(), 1);
    QVERIFY(priceEqual(win->doc.ticks.at(0).price, p + 2 * t));
    QCOMPARE(win->doc.ticks.at(0).volume, 1);
    // The 10 lots replace the small item and reach the filter, so this one stays when the next
    // price comes. That makes two items: 10 lots at p + 3t and 1 lot at p + 4t.
    win->slot_NewTrade(trade(kEs, p + 3 * t, 10, kNow.addSecs(1)));
    win->slot_NewTrade(trade(kEs, p + 4 * t, 1, kNow.addSecs(2)));
    QCOMPARE(win->doc.ticks.size(), 2);
    QCOMPARE(win->doc.ticks.at(0).volume, 10);
    QVERIFY(priceEqual(win->doc.ticks.at(1).price, p + 4 * t));
    // The same price adds to the item.
    win->slot_NewTrade(trade(kEs, p + 4 * t, 3, kNow.addSecs(2), -1));
    QCOMPARE(win->doc.ticks.size(), 2);
    QCOMPARE(win->doc.ticks.at(1).volume, 4);
    // One bought and three sold lots: 1 - 3 = -2, in a volume of 4 made of two trades.
    QCOMPARE(win->doc.ticks.at(1).deltaAggr, -2);
    QCOMPARE(win->doc.ticks.at(1).trades, 2);
    QVERIFY(!win->doc.ticks.at(1).label.isEmpty());
}

void tst_ChartWin::reverseChartVolatility()
{
    Chart *win = liveChart(TnQmlType::ReverseChart);
    QVERIFY(win);
    // A reversal needs a move of five ticks against the bar's direction, counted from its extreme.
    win->doc.reverseVolat = 5;
    win->doc.reverseModel = 5;
    const double t = win->doc.priceStep;
    const double p = roundToTick(5000, t);
    // A loaded chart: a rising swing of ten ticks.
    for (int i = 0; i <= 10; ++i) {
        Tick1secItem k;
        k.time = kNow.addSecs(i - 60);
        k.preciseTime = k.time;
        k.price = p + i * t;
        k.volume = 1;
        k.trades = 1;
        win->doc.ticks.append(k);
    }
    // Builds the bars from the ticks the way a load does, so the live trades below continue a
    // chart that has its tick history.
    addTickListToChart(&win->doc, win->doc.instrument, 5, 5, t);
    QVERIFY(!win->doc.bars.isEmpty());
    QCOMPARE(int(win->doc.bars.constLast().reverseDirection), 1);
    const qsizetype bars = win->doc.bars.size();
    const qint64 volume = win->doc.bars.constLast().volume;
    const double high = win->doc.bars.constLast().high;

    // Four ticks below the high are one short of a reversal: the trade joins the last bar, and no
    // new marks are asked for.
    win->slot_NewTrade(trade(kEs, high - 4 * t, 2, kNow));
    QCOMPARE(win->doc.bars.size(), bars);
    QCOMPARE(win->doc.bars.constLast().volume, volume + 2);
    QVERIFY(!win->posMarksPending);

    // The fifth tick turns the direction, so a bar is added. Direction 1 is up and 255 is down.
    win->slot_NewTrade(trade(kEs, high - 5 * t, 1, kNow.addSecs(1)));
    QVERIFY(win->posMarksPending);
    QCOMPARE(win->doc.bars.size(), bars + 1);
    QCOMPARE(int(win->doc.bars.constLast().reverseDirection), 255);
    qint64 total = 0;
    for (const ClusterChartItem &b : std::as_const(win->doc.bars))
        total += b.volume;
    // Eleven loaded ticks of one lot plus the trades of 2 and 1: the rebuild of the bars at the
    // turn must neither lose nor double volume.
    QCOMPARE(total, 11 + 2 + 1);
}

// A reversal rebuilds today's bars from today's ticks. The bars of the past sessions have no live
// ticks to be rebuilt from, so they have to stay exactly as loaded.
void tst_ChartWin::reversalKeepsThePastDays()
{
    stream->stopFeed();
    Chart *win = open();
    QVERIFY(win);
    SymbolInfoItem *sym = choose(win, kEs);
    QVERIFY(sym);
    hub->clock = nullptr;
    const QDate today = win->symbolDate();
    // Today moves more than a reversal, so the last bar, reversed below, is today's own.
    tradeToday(kEs);
    // Three past days and today, so the chart has bars on both sides of the line between history
    // and today.
    setPanel(win, TnQmlType::ReverseChart, 0, today.addDays(-3), today);
    win->setCtrlValue(QStringLiteral("reverseVolat"), 5);
    win->setCtrlValue(QStringLiteral("reverseModel"), 5);
    win->onApplyClick();
    QVERIFY(win->live);
    QTRY_VERIFY_WITH_TIMEOUT(!win->loadRunning(), 30000);
    QTRY_VERIFY(!busyShown(win));
    const TodayChartItem *item = hub->todayChart->items.value(kEs);
    QVERIFY(item && item->ready);
    QVERIFY(!win->doc.bars.isEmpty());
    // The bars of the past sessions, and the volume of the whole chart.
    const QDate session = TnData::sessionDay(hub->utcDateTime().addSecs(qint64(sym->utcOffset) * 60),
                                             sym).date();
    const auto pastBars = [win, sym, session] {
        QList<QPair<QDateTime, qint64>> out;
        for (const ClusterChartItem &b : std::as_const(win->doc.bars))
            if (TnData::sessionDay(b.time, sym).date() < session)
                out.append({b.time, b.volume});
        return out;
    };
    const auto volume = [win] {
        qint64 v = 0;
        for (const ClusterChartItem &b : std::as_const(win->doc.bars))
            v += b.volume;
        return v;
    };
    // A copy of time and volume of each past bar, compared as a whole after the reversal.
    const QList<QPair<QDateTime, qint64>> past = pastBars();
    QVERIFY(!past.isEmpty());
    const qint64 before = volume();

    // One trade six ticks against the last bar reverses it.
    const ClusterChartItem &last = win->doc.bars.constLast();
    const double step = win->doc.priceStep;
    // Direction and price are worked out before the trade is sent: "last" refers into the list of
    // bars, which the trade rebuilds.
    const bool up = last.reverseDirection == 1;
    // Six ticks from the extreme are one more than the five needed, so the bar turns whichever way
    // it was going.
    const double p = up ? last.high - 6 * step : last.low + 6 * step;
    const QDateTime at = win->doc.lastPriceTime.addSecs(1);
    win->posMarksPending = false;
    const quint64 revision = win->doc.barPricesRevision;
    emit hub->sig_NewTradeData(trade(kEs, p, 4, at, up ? -1 : 1));
    QVERIFY(win->posMarksPending);
    QCOMPARE(int(win->doc.bars.constLast().reverseDirection), up ? 255 : 1);
    QCOMPARE(pastBars(), past);
    QCOMPARE(volume(), before + 4);
    // Today's bars were built again: the painter's copies of the bars' prices are stale.
    QVERIFY(win->doc.barPricesRevision != revision);
}

void tst_ChartWin::lastPriceFlag_data()
{
    QTest::addColumn<int>("multiple");
    QTest::addColumn<int>("moveTicks");
    QTest::addColumn<bool>("changed");
    QTest::addColumn<bool>("textChanged");

    // "multiple" is the number of ticks in one price row and "moveTicks" the distance of the
    // second trade. "changed" is about the rounded price, "textChanged" about the label.
    QTest::newRow("at the last price") << 1 << 0 << false << false;
    QTest::newRow("one tick away") << 1 << 1 << true << true;
    // One tick of 0.25 inside a row of 1.0 rounds back to the same last price, so the line need
    // not move, yet the label shows the traded price and does change.
    QTest::newRow("inside a step of 4 ticks") << 4 << 1 << false << true;
    QTest::newRow("a whole step of 4 ticks") << 4 << 4 << true << true;
}

void tst_ChartWin::lastPriceFlag()
{
    QFETCH(int, multiple);
    QFETCH(int, moveTicks);
    QFETCH(bool, changed);
    QFETCH(bool, textChanged);
    Chart *win = liveChart(TnQmlType::TimeFrame);
    QVERIFY(win);
    const double t = win->doc.priceStep;
    win->doc.priceStep = t * multiple;
    const double p = roundToTick(5000, t * multiple);
    win->slot_NewTrade(trade(kEs, p, 1, kNow));
    QVERIFY(win->lastPriceChanged);
    QVERIFY(priceEqual(win->doc.lastPrice, p));
    const QString text = win->doc.lastPriceText;
    QVERIFY(!text.isEmpty());
    // The first trade has set the flag. It is cleared by hand, because no refresh runs here, so
    // the second trade's effect can be seen alone.
    win->lastPriceChanged = false;
    win->slot_NewTrade(trade(kEs, p + moveTicks * t, 1, kNow.addSecs(1)));
    QCOMPARE(win->lastPriceChanged, changed);
    QCOMPARE(win->doc.lastPriceText != text, textChanged);
    // The last price stays on the chart's step.
    QVERIFY(priceEqual(roundToTick(win->doc.lastPrice, t * multiple), win->doc.lastPrice));
}

void tst_ChartWin::barComplete_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("range");
    QTest::addColumn<qint64>("volume");
    QTest::addColumn<int>("percent");

    QTest::newRow("30 s left of 60 s") << int(TnQmlType::TimeFrame) << 10 << qint64(5) << 50;
    // 20 of 10 lots would be 200 percent; an unfinished bar is shown with 99 at most. The other
    // range rows are 5 of 20 = 25 and 5 of 10 = 50.
    QTest::newRow("range volume at twice its range")
            << int(TnQmlType::RangeVolume) << 10 << qint64(20) << 99;
    QTest::newRow("range volume at a quarter") << int(TnQmlType::RangeVolume) << 20 << qint64(5) << 25;
    QTest::newRow("range trades at half") << int(TnQmlType::RangeTrades) << 10 << qint64(5) << 50;
}

void tst_ChartWin::barComplete()
{
    QFETCH(int, type);
    QFETCH(int, range);
    QFETCH(qint64, volume);
    QFETCH(int, percent);
    Chart *win = liveChart(type);
    QVERIFY(win);
    QVERIFY(win->hasPlot());
    win->doc.rangeValue = range;
    win->doc.stBarComplete.setBool(QStringLiteral("Show"), true);
    ClusterChartItem bar;
    // The bar started 30 seconds ago by the fixed clock, so a 60-second bar is exactly half done,
    // however long the test takes.
    bar.time = win->symbolDateTime().addSecs(-30);
    bar.open = bar.close = bar.low = bar.high = 5000;
    bar.volume = volume;
    bar.trades = qint32(volume);
    win->doc.bars.append(bar);
    // The range types take the percent only on a pass that repaints anyway.
    win->repaintPending = type != TnQmlType::TimeFrame;
    // The refresh computes the percentage and then uses up the repaint mark.
    win->slot_UpdateData();
    QCOMPARE(win->doc.barCompletePercent, percent);
    QVERIFY(!win->repaintPending);
}

// A profile drawn over the live chart's bars, extended to the right.
static DrawItem liveProfile(Chart *win, double top, double bottom)
{
    DrawItem d;
    d.uuid = QUuid::createUuid();
    d.cdate = kNow.date();
    d.drawType = TnQmlType::DtProfile;
    d.tf = 60;
    d.price1 = top;
    d.price2 = bottom;
    // Both ends lie on the first bar. Later bars come into the profile through ExtendRight alone,
    // which is what the live test is after.
    d.moment1 = win->doc.bars.first().time;
    d.moment2 = win->doc.bars.first().time;
    // The properties are handed over to the draw item, whose pointer deletes them.
    auto *prop = new TnBaseProp;
    prop->createUserProfileProp();
    prop->setBool(QStringLiteral("ExtendRight"), true);
    d.profProp.reset(prop);
    return d;
}

// A profile in the cache is brought up to date by live trades. The result has to equal one
// computed anew over the finished bars, in rows, totals, point of control, value area and the
// values per bar.
void tst_ChartWin::drawnProfileGrowsWithLiveTrades()
{
    Chart *win = liveChart(TnQmlType::TimeFrame);
    QVERIFY(win && win->hasPlot());
    win->doc.drawList = hub->userDraws->getDrawList(kEs, true);
    const double t = win->doc.priceStep;
    const double p = roundToTick(5000, t);
    win->slot_NewTrade(trade(kEs, p, 3, kNow));
    win->slot_NewTrade(trade(kEs, p + t, 5, kNow.addSecs(5), -1));
    QCOMPARE(win->doc.bars.size(), 1);
    DrawList *list = win->doc.drawList;
    // The edges lie half a tick outside the rows p - 2t and p + 5t. Both rows are then clearly in
    // the band, and no trade falls on an edge.
    list->list.append(liveProfile(win, p + 5 * t + t / 2, p - 2 * t - t / 2));
    const DrawItem &d = list->list.last();
    TnDrawTool &tool = win->plot->drawTool;
    DrawCoords e;
    e.uuid = d.uuid;
    e.drawType = d.drawType;
    // The painter normally works out the bar indices of a drawing. Nothing is painted here, so
    // they are put into the cache by hand: first bar to first bar.
    e.index1 = e.index2 = 0;
    tool.coordsCache.insert(d.uuid, e);
    tool.computeProfile(d, e);
    QCOMPARE(tool.profileCache.value(d.uuid).totalVolume, 8);

    // Live trades: in the band, above it, in later bars, one hidden.
    const struct
    {
        // Distance from p in ticks, size, seconds after kNow, side. The times fall into three
        // minutes and so into three bars; the 50 lots at nine ticks lie above the band.
        int ticks;
        qint64 volume;
        int secs;
        int side;
    } trades[] = {{1, 4, 10, 1}, {2, 7, 20, -1}, {9, 50, 30, 1}, {2, 2, 70, 1},
                  {-1, 6, 80, -1}, {5, 1, 130, 1}, {-2, 9, 140, -1}, {2, 3, 150, 1}};
    for (const auto &tr : trades)
        win->slot_NewTrade(trade(kEs, p + tr.ticks * t, tr.volume, kNow.addSecs(tr.secs), tr.side));
    TradeInfo hidden = trade(kEs, p, 11, kNow.addSecs(155));
    // A hidden trade is counted apart from the volume, so its 11 lots must not show in
    // totalVolume.
    hidden.hidden = 1;
    win->slot_NewTrade(hidden);
    QCOMPARE(win->doc.bars.size(), 3);
    // Live trades only mark the cached profile; the refresh that follows computes it.
    QVERIFY(tool.profileCache.value(d.uuid).dirty);
    win->slot_UpdateData();
    // A copy, because computeProfile() below writes its result into the same cache.
    const UserProfileData live = tool.profileCache.value(d.uuid);
    QVERIFY(!live.dirty);
    // The 8 from before and the trades in the band make 40. The 50 lots above it and the 11 hidden
    // ones are missing from the sum.
    QCOMPARE(live.totalVolume, 8 + 4 + 7 + 2 + 6 + 1 + 9 + 3);

    // The same as a fresh profile over the bars the trades built.
    const UserProfileData fresh = tool.computeProfile(d, e);
    QCOMPARE(live.rows.size(), fresh.rows.size());
    for (int i = 0; i < fresh.rows.size(); ++i) {
        QCOMPARE(live.rows.at(i).price, fresh.rows.at(i).price);
        QCOMPARE(live.rows.at(i).volume, fresh.rows.at(i).volume);
        QCOMPARE(live.rows.at(i).deltaAggr, fresh.rows.at(i).deltaAggr);
        QCOMPARE(live.rows.at(i).deltaTick, fresh.rows.at(i).deltaTick);
        QCOMPARE(live.rows.at(i).trades, fresh.rows.at(i).trades);
    }
    QCOMPARE(live.totalVolume, fresh.totalVolume);
    QCOMPARE(live.totalTrades, fresh.totalTrades);
    QCOMPARE(live.deltaAggr, fresh.deltaAggr);
    QCOMPARE(live.hiddenVolume, fresh.hiddenVolume);
    QCOMPARE(live.poc, fresh.poc);
    QCOMPARE(live.valueAreaLow, fresh.valueAreaLow);
    QCOMPARE(live.valueAreaHigh, fresh.valueAreaHigh);
    QCOMPARE(live.bars.size(), fresh.bars.size());
    for (int i = 0; i < fresh.bars.size(); ++i) {
        QCOMPARE(live.bars.at(i).barIndex, fresh.bars.at(i).barIndex);
        QCOMPARE(live.bars.at(i).volume, fresh.bars.at(i).volume);
        QCOMPARE(live.bars.at(i).deltaAggr, fresh.bars.at(i).deltaAggr);
        QCOMPARE(live.bars.at(i).vwap, fresh.bars.at(i).vwap);
    }
    // The list is the hub's for ES, so the drawing is removed again.
    list->list.clear();
}

void tst_ChartWin::drawnProfileDialog()
{
    Chart *win = liveChart(TnQmlType::TimeFrame);
    QVERIFY(win && win->hasPlot());
    win->doc.drawList = hub->userDraws->getDrawList(kEs, true);
    const double t = win->doc.priceStep;
    const double p = roundToTick(5000, t);
    win->slot_NewTrade(trade(kEs, p, 3, kNow));
    DrawList *list = win->doc.drawList;
    list->list.append(liveProfile(win, p + 2 * t, p - 2 * t));
    const QUuid id = list->list.last().uuid;
    TnBaseProp *prop = list->list.last().profProp.data();
    TnDrawTool &tool = win->plot->drawTool;
    // An entry to be thrown away: after an edit the cached profile no longer fits its settings and
    // has to leave the cache.
    tool.profileCache.insert(id, UserProfileData());
    // The dialog is opened for the selected drawing, so the selection has to be in place first.
    tool.selected = id;
    tool.showPropertyDialog();
    QQuickWindow *dlg = nullptr;
    QVERIFY(QTest::qWaitFor([win, &dlg] {
        dlg = win->qmlWin->findChild<QQuickWindow *>(QStringLiteral("PropertyDialog"));
        return dlg != nullptr;
    }, 5000));
    QCOMPARE(dlg->property("propType").toString(), QStringLiteral("dt_profile"));
    // The dialog edits the drawing's own property object and not a copy, which is why an edit
    // below shows in the drawing at once.
    QCOMPARE(dlg->property("model").value<QObject *>(), prop);
    QVERIFY(dlg->property("withRestoreDef").toBool());

    // An edit in the dialog's rows, then "Save as Default".
    const int row = prop->indexOfKey(QStringLiteral("DataType"));
    QVERIFY(row >= 0);
    QVERIFY(prop->setData(prop->index(row), QStringLiteral("VD"), TnBaseProp::value_role));
    hub->userDraws->changed = false;
    // Plays the dialog's answer for "Save as Default". The edited settings become the default for
    // new profiles, and the store is marked for saving.
    QMetaObject::invokeMethod(dlg, "result", Q_ARG(QVariant, int(TnBaseProp::SetAsDefault)));
    QCOMPARE(prop->getString(QStringLiteral("DataType")), QStringLiteral("VD"));
    QVERIFY(!tool.profileCache.contains(id));
    const TnBaseProp &def = hub->userDraws->profileDef;
    QCOMPARE(def.getString(QStringLiteral("DataType")), QStringLiteral("VD"));
    // ExtendRight belongs to this one drawing: it is set on the item but does not go into the
    // default.
    QVERIFY(!def.getBool(QStringLiteral("ExtendRight")));
    QVERIFY(hub->userDraws->changed);
    QVERIFY(hub->userDraws->toJson().contains("VD"));
    list->list.clear();
}

// The first trade of an empty chart runs the study pass and sets the view. A later trade in the
// same bar extends that bar, and one of the next minute opens a new bar and asks for a scroll.
void tst_ChartWin::firstTradeRunsThePass()
{
    Chart *win = liveChart(TnQmlType::TimeFrame);
    QVERIFY(win);
    QVERIFY(win->hasPlot());
    // The range an unfitted plot has after a clear; anything wider below shows that the normal
    // size was applied.
    win->timeAxis->setRange(QCPRange(0, 1));
    win->plotItem->followLastBar = true;
    const double p = roundToTick(5000, win->doc.priceStep);
    win->slot_NewTrade(trade(kEs, p, 3, kNow));
    QCOMPARE(win->doc.bars.size(), 1);
    QCOMPARE(win->doc.bars.at(0).volume, 3);
    QVERIFY(win->repaintPending);
    QVERIFY(win->scrollRequest);
    // The normal size of the study pass spreads the axis over the plot.
    QVERIFY(win->timeAxis->range().size() > 1);
    // One refresh uses up all three marks. They collect what happened since the last refresh, so a
    // burst of trades costs one repaint.
    win->slot_UpdateData();
    QVERIFY(!win->repaintPending && !win->scrollRequest && !win->lastPriceChanged);
    // A trade in the same bar only extends it.
    win->slot_NewTrade(trade(kEs, p + win->doc.priceStep, 2, kNow.addSecs(10)));
    QCOMPARE(win->doc.bars.size(), 1);
    QCOMPARE(win->doc.bars.at(0).volume, 5);
    QVERIFY(!win->scrollRequest);
    // A trade of the next minute opens a bar.
    win->slot_NewTrade(trade(kEs, p, 1, kNow.addSecs(61)));
    QCOMPARE(win->doc.bars.size(), 2);
    QVERIFY(win->scrollRequest);
}

void tst_ChartWin::liveFollowKeepsTheBars_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("cellHeight");
    QTest::addColumn<bool>("sizeKept");
    // cellHeight 0 means that the scale is fitted to the bars. With a fixed row height the scale
    // keeps its size and only moves.
    QTest::newRow("bar") << int(TnQmlType::CkBar) << 0 << false;
    QTest::newRow("line") << int(TnQmlType::CkLine) << 0 << false;
    QTest::newRow("footprint rows") << int(TnQmlType::CkSingleCluster) << 14 << true;
    QTest::newRow("double footprint rows") << int(TnQmlType::CkDoubleCluster) << 14 << true;
    QTest::newRow("box rows") << int(TnQmlType::CkBox) << 14 << true;
}

// When the last price enters an outer third, the scale moves. A chart of bars or a line must still
// show the bars in full afterwards, while a chart with fixed rows must keep the size of its scale.
void tst_ChartWin::liveFollowKeepsTheBars()
{
    QFETCH(int, kind);
    QFETCH(int, cellHeight);
    QFETCH(bool, sizeKept);
    Chart *win = liveChart(TnQmlType::TimeFrame, kind);
    QVERIFY(win);
    QVERIFY(win->hasPlot());
    win->doc.cellHeight = cellHeight;
    // Every bar spans 1081.75..1092.5 and closes in the middle.
    for (int m = 0; m < 8; ++m) {
        const QDateTime t = kNow.addSecs(60 * m);
        for (double p : {1081.75, 1092.5, 1087.0})
            win->slot_NewTrade(trade(kEs, p, 1, t));
    }
    // Uses up the marks of the opening trades, so the next refresh reacts to the one trade under
    // test.
    win->slot_UpdateData();
    // Fitted as the end of a load fits it.
    win->slot_SetNormalSize();
    QVERIFY(win->plotItem->followLastBar);
    const QCPRange before = win->rightAxis->range();
    if (!sizeKept) {
        QVERIFY(before.lower < 1081.75 && before.upper > 1092.5);
    }
    // The last price moves into the top third, inside the bars' span.
    win->slot_NewTrade(trade(kEs, 1092.0, 1, kNow.addSecs(7 * 60 + 30)));
    QVERIFY(win->lastPriceChanged);
    // Checks the starting point: the new price really lies in the top third of the scale as
    // fitted, or the scale would have no reason to move.
    QVERIFY(1092.0 >= before.upper - before.size() / 3);
    win->slot_UpdateData();
    const QCPRange after = win->rightAxis->range();
    QVERIFY2(after.lower != before.lower || after.upper != before.upper,
             qPrintable(QStringLiteral("%1..%2").arg(after.lower).arg(after.upper)));
    if (sizeKept) {
        QVERIFY(qAbs(after.size() - before.size()) < 1e-9);
    } else {
        QVERIFY2(after.lower <= 1081.75 && after.upper >= 1092.5,
                 qPrintable(QStringLiteral("%1..%2").arg(after.lower).arg(after.upper)));
    }
    // After the move the price is out of the top third, with a small allowance for rounding.
    QVERIFY(1092.0 <= after.upper - after.size() / 3 + 1e-9);
}

void tst_ChartWin::liveScaleStillInTheMiddleThird_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("cellHeight");
    QTest::addColumn<QList<double>>("walk");
    QTest::addColumn<int>("moves");
    // A straight walk of n prices. With 1088, 0.25 and 40 it ends at 1097.75.
    const auto steps = [](double from, double step, int n) {
        QList<double> out;
        for (int k = 0; k < n; ++k)
            out << from + step * k;
        return out;
    };
    // "moves" is how often the scale may change during the walk. This walk stays within 1086.5 to
    // 1087.5 and must leave it alone.
    const QList<double> middle = {1087.0, 1087.25, 1086.75, 1087.5, 1086.5, 1087.0};
    const QList<double> top = {1090.0, 1091.0, 1092.0, 1092.25, 1092.0, 1092.5,
                               1092.25, 1092.5, 1092.0, 1092.75};
    // A price that swings by one tick at the border of a third must not make the scale jump each
    // time: the first move centres it, and the swings after that stay in the middle.
    const QList<double> edge = {1092.0, 1092.25, 1092.0, 1092.25, 1092.0, 1092.25, 1092.0};
    QTest::newRow("bars, the middle third") << int(TnQmlType::CkBar) << 0 << middle << 0;
    QTest::newRow("bars, into the top third and round it")
            << int(TnQmlType::CkBar) << 0 << top << 1;
    QTest::newRow("bars, a tick back and forth") << int(TnQmlType::CkBar) << 0 << edge << 1;
    // Centred on the price while still holding the bars' low, the scale of a bar chart widens as
    // the price climbs, so three moves are enough. Fixed rows keep their size and need eight.
    QTest::newRow("bars, a climb of 40 ticks")
            << int(TnQmlType::CkBar) << 0 << steps(1088, 0.25, 40) << 3;
    QTest::newRow("bars, a fall of 40 ticks")
            << int(TnQmlType::CkBar) << 0 << steps(1086, -0.25, 40) << 3;
    QTest::newRow("footprint rows, the middle third")
            << int(TnQmlType::CkSingleCluster) << 14 << middle << 0;
    QTest::newRow("footprint rows, a climb of 40 ticks")
            << int(TnQmlType::CkSingleCluster) << 14 << steps(1088, 0.25, 40) << 8;
    QTest::newRow("footprint rows, a tick back and forth")
            << int(TnQmlType::CkSingleCluster) << 14 << edge << 1;
}

void tst_ChartWin::liveScaleStillInTheMiddleThird()
{
    // One refresh after every trade of the walk: the scale moves only when the last price
    // reached an outer third, and then puts it in the middle.
    QFETCH(int, kind);
    QFETCH(int, cellHeight);
    QFETCH(QList<double>, walk);
    QFETCH(int, moves);
    Chart *win = liveChart(TnQmlType::TimeFrame, kind);
    QVERIFY(win);
    QVERIFY(win->hasPlot());
    win->doc.cellHeight = cellHeight;
    for (int m = 0; m < 8; ++m) {
        const QDateTime t = kNow.addSecs(60 * m);
        for (double p : {1081.75, 1092.5, 1087.0})
            win->slot_NewTrade(trade(kEs, p, 1, t));
    }
    win->slot_UpdateData();
    win->slot_SetNormalSize();
    QVERIFY(win->plotItem->followLastBar);
    QCPRange shown = win->rightAxis->range();
    const double size = shown.size();
    int moved = 0;
    QStringList seen;
    for (int k = 0; k < walk.size(); ++k) {
        const double p = walk.at(k);
        // The seconds stay below 60 in these walks, so the trades all belong to the last of the
        // eight bars and no scroll to a new bar mixes in.
        win->slot_NewTrade(trade(kEs, p, 1, kNow.addSecs(7 * 60 + k)));
        win->slot_UpdateData();
        const QCPRange r = win->rightAxis->range();
        // No change of the scale is the normal case; the rest of the loop judges a move.
        if (r.lower == shown.lower && r.upper == shown.upper)
            continue;
        ++moved;
        seen << QStringLiteral("%1: %2..%3").arg(p).arg(r.lower).arg(r.upper);
        // A move puts the last price in the exact middle of the new scale.
        QVERIFY2(qAbs((r.lower + r.upper) / 2 - p) < 1e-9, qPrintable(seen.last()));
        if (cellHeight > 0) {
            QVERIFY(qAbs(r.size() - size) < 1e-9);
        } else {
            // The bars in view stay inside the scale.
            const QCPRange bars = win->visibleItemsRange();
            QVERIFY2(r.lower <= bars.lower && r.upper >= bars.upper, qPrintable(seen.last()));
        }
        shown = r;
    }
    // The text lists each move with its price and range, so a wrong count can be read without
    // running the test again.
    QVERIFY2(moved == moves, qPrintable(QStringLiteral("%1 moves: %2")
                                                .arg(moved)
                                                .arg(seen.join(QStringLiteral("; ")))));
}

void tst_ChartWin::secondChartInTheScale_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<double>("secondFrom");
    QTest::addColumn<double>("secondStep");
    QTest::addColumn<bool>("live");
    // ES at 0.25 with a second instrument at 0.01 that falls while ES holds.
    QTest::newRow("bars, normal size, second falls") << int(TnQmlType::CkBar) << 71.64 << -0.12 << false;
    QTest::newRow("bars, normal size, second climbs") << int(TnQmlType::CkBar) << 68.73 << 0.12 << false;
    QTest::newRow("line, normal size") << int(TnQmlType::CkLine) << 71.64 << -0.12 << false;
    QTest::newRow("bars, live, second falls") << int(TnQmlType::CkBar) << 71.64 << -0.12 << true;
}

void tst_ChartWin::secondChartInTheScale()
{
    // The 2nd Chart's series lies on the main scale a tick to a row from the first bar on:
    // the scale's fit holds it, and the left scale reads the prices it traded.
    QFETCH(int, kind);
    QFETCH(double, secondFrom);
    QFETCH(double, secondStep);
    QFETCH(bool, live);
    Chart *win = liveChart(TnQmlType::TimeFrame, kind);
    QVERIFY(win);
    QVERIFY(win->hasPlot());
    for (int m = 0; m < 25; ++m) {
        const QDateTime t = kNow.addSecs(60 * m);
        for (double p : {5000.0, 5002.0, 5001.0})
            win->slot_NewTrade(trade(kEs, p, 1, t));
    }
    ClusterChart &doc = win->doc;
    doc.chart2Active = 1;
    doc.priceStep2 = 0.01;
    // One entry for each bar of the main chart, so both lists share their indices.
    ClusterChart::resizeSecondBars(doc.secondBars, doc.bars.size());
    double low2 = qInf();
    double high2 = -qInf();
    for (qsizetype i = 0; i < doc.bars.size(); ++i) {
        SecondBar &e = doc.secondBars[i];
        // Rounded to cents, so the prices are whole ticks of 0.01 and carry no float noise.
        e.open = std::round((secondFrom + secondStep * double(i)) * 100) / 100;
        e.close = std::round((e.open + secondStep) * 100) / 100;
        e.high = qMax(e.open, e.close) + 0.02;
        e.low = qMin(e.open, e.close) - 0.02;
        // The extremes over all bars, wicks included; the scale has to hold both.
        low2 = qMin(low2, e.low);
        high2 = qMax(high2, e.high);
    }
    // Sets refPrice2, the reference the conversions between the two scales work from. Until it is
    // set there is no place for the second series on the main scale.
    doc.alignSecondSymbol();
    QVERIFY(!std::isnan(doc.refPrice2));
    win->slot_UpdateData();
    win->slot_SetNormalSize();
    if (live) {
        // Two more trades within the last bar. The refresh they cause must not shrink the scale to
        // the main instrument.
        win->slot_NewTrade(trade(kEs, 5002.0, 1, kNow.addSecs(24 * 60 + 30)));
        win->slot_NewTrade(trade(kEs, 5000.0, 1, kNow.addSecs(24 * 60 + 31)));
        win->slot_UpdateData();
    }
    const QCPRange r = win->rightAxis->range();
    const QString text = QStringLiteral("%1..%2, second %3..%4 on the scale")
                                 .arg(r.lower)
                                 .arg(r.upper)
                                 .arg(doc.fromSecondScale(low2))
                                 .arg(doc.fromSecondScale(high2));
    // The main bars still have to fit too; taking in the second series may only widen the scale.
    QVERIFY2(r.lower <= 5000 && r.upper >= 5002, qPrintable(text));
    QVERIFY2(r.lower <= doc.fromSecondScale(low2) + 1e-9
                     && r.upper >= doc.fromSecondScale(high2) - 1e-9,
             qPrintable(text));
    // The left scale's prices cover what the second instrument traded.
    QVERIFY(doc.toSecondScale(r.lower) <= low2 + 1e-9);
    QVERIFY(doc.toSecondScale(r.upper) >= high2 - 1e-9);
}

void tst_ChartWin::painterScrollRequest_data()
{
    QTest::addColumn<bool>("follow");
    QTest::newRow("following the last bar") << true;
    QTest::newRow("scrolled back") << false;
}

// The painter finds that its price label needs more room than is reserved. It must not move the
// axis while painting, so it leaves a mark in the document, and the next refresh does the
// scrolling.
void tst_ChartWin::painterScrollRequest()
{
    QFETCH(bool, follow);
    Chart *win = liveChart(TnQmlType::TimeFrame, TnQmlType::CkBar);
    QVERIFY(win);
    QVERIFY(win->hasPlot());
    int frames = 0;
    connect(win->qmlWin, &QQuickWindow::afterRendering, this, [&frames] { ++frames; });
    win->qmlWin->show();
    QTRY_VERIFY(win->qmlWin->isExposed());
    for (int m = 0; m < 5; ++m)
        win->slot_NewTrade(trade(kEs, 5000 + m * 0.25, 1, kNow.addSecs(60 * m)));
    win->slot_UpdateData();
    win->slot_SetNormalSize();
    win->plotItem->followLastBar = follow;
    // The last-price label on the chart, a width the painter has not reserved yet.
    win->doc.lastPriceLabel = 1;
    win->doc.lastPriceLabelSide = 0;
    win->doc.withDoM = 0;
    win->doc.showFlowBuySell = 0;
    // No room is reserved yet, so the next painting finds the label too wide and has to report it.
    win->plot->lastPriceLabelMargin = 0;
    win->doc.scrollPending = 0;
    const QCPRange keys = win->timeAxis->range();
    // Paints the plot into an image within the call, so the painter's effects can be checked right
    // after it.
    win->plotItem->toImage();
    QCOMPARE(int(win->doc.scrollPending), 1);
    QVERIFY(win->plot->lastPriceLabelMargin > 0);
    // The axis has not moved, although the room to reserve is known already.
    QCOMPARE(win->timeAxis->range().upper, keys.upper);
    QVERIFY(!win->repaintPending);
    // Frames still due from before are let through, so the counter sees what the refresh causes.
    QCoreApplication::processEvents();
    frames = 0;
    win->slot_UpdateData();
    QCOMPARE(int(win->doc.scrollPending), 0);
    QVERIFY(!win->scrollRequest);
    if (follow) {
        // The last bar stands left of the reserved room.
        QVERIFY(win->timeAxis->range().upper > keys.upper);
        const QCPRange scrolled = win->timeAxis->range();
        // Scrolling once more changes nothing: the first scroll already took the reserved room
        // into account, so the view does not creep with each refresh.
        win->plot->scrollToLastBar();
        QCOMPARE(win->timeAxis->range().upper, scrolled.upper);
        QTRY_VERIFY(frames > 0);
    } else {
        // A user who has scrolled back keeps the view; the mark is used up without effect.
        QCOMPARE(win->timeAxis->range().upper, keys.upper);
    }
}

void tst_ChartWin::tradesDroppedWhileLoading_data()
{
    QTest::addColumn<QString>("state");
    QTest::newRow("today pending") << "today";
    QTest::newRow("loading") << "loading";
    QTest::newRow("not applied") << "applied";
    QTest::newRow("not live") << "live";
    QTest::newRow("other instrument") << "other";
    QTest::newRow("outside the classic time window") << "window";
    QTest::newRow("no price") << "nan";
    QTest::newRow("no time") << "notime";
}

// Each row breaks one condition of a chart that would otherwise accept the trade. The bars, the
// last price and the repaint mark then have to stay as they were.
void tst_ChartWin::tradesDroppedWhileLoading()
{
    QFETCH(QString, state);
    Chart *win = liveChart(TnQmlType::TimeFrame);
    QVERIFY(win);
    int id = kEs;
    if (state == QLatin1String("today"))
        win->todayPending = true;
    else if (state == QLatin1String("loading"))
        win->doc.loading = 1;
    else if (state == QLatin1String("applied"))
        win->applied = false;
    else if (state == QLatin1String("live"))
        win->live = false;
    else if (state == QLatin1String("other"))
        id = kStock;
    else if (state == QLatin1String("window")) {
        // The time window applies to a chart with the classic profile. It opens an hour after the
        // trade and closes two hours after it.
        win->doc.classicProfile = true;
        win->doc.timeFrom = kNow.time().addSecs(3600);
        win->doc.timeTo = kNow.time().addSecs(7200);
    }
    const double price = state == QLatin1String("nan") ? std::numeric_limits<double>::quiet_NaN() : 5000;
    win->slot_NewTrade(trade(id, price, 1, state == QLatin1String("notime") ? QDateTime() : kNow));
    QVERIFY(win->doc.bars.isEmpty());
    QVERIFY(std::isnan(win->doc.lastPrice));
    QVERIFY(!win->repaintPending);
}

// A minimized window goes on taking trades but does not ask for frames. The refresh still uses up
// the marks, so they do not pile up.
void tst_ChartWin::minimizedWindowDoesNotRepaint()
{
    Chart *win = liveChart(TnQmlType::TimeFrame);
    QVERIFY(win);
    QVERIFY(win->hasPlot());
    int frames = 0;
    connect(win->qmlWin, &QQuickWindow::afterRendering, this, [&frames] { ++frames; });
    win->qmlWin->show();
    QTRY_VERIFY(win->qmlWin->isExposed());
    const double p = roundToTick(5000, win->doc.priceStep);
    win->slot_NewTrade(trade(kEs, p, 1, kNow));
    // Frames already asked for are let through before the counter starts.
    QCoreApplication::processEvents();
    frames = 0;
    win->slot_UpdateData();
    QTRY_VERIFY(frames > 0);

    win->qmlWin->showMinimized();
    QTRY_COMPARE(win->qmlWin->visibility(), QWindow::Minimized);
    // Frames that the state change itself asks for pass first.
    QTest::qWait(200);
    win->slot_NewTrade(trade(kEs, p + win->doc.priceStep, 1, kNow.addSecs(1)));
    // The trade has reached the chart in spite of the minimized window; what is left out is the
    // painting.
    QVERIFY(win->repaintPending && win->lastPriceChanged);
    frames = 0;
    win->slot_UpdateData();
    QVERIFY(!win->repaintPending && !win->lastPriceChanged && !win->scrollRequest);
    QTest::qWait(100);
    QCOMPARE(frames, 0);
    // Nothing changed: nothing to repaint.
    win->qmlWin->showNormal();
    QTRY_VERIFY(win->qmlWin->isExposed());
    win->slot_UpdateData();
    QVERIFY(!win->repaintPending);
}

void tst_ChartWin::secondSymbolTrades()
{
    Chart *win = liveChart(TnQmlType::TimeFrame);
    QVERIFY(win);
    // The details have to be loaded first, as the price step of the second instrument comes from
    // them.
    int reqId = 0;
    SymbolInfoItem *second = hub->getSymbolInfo(kStock, &reqId);
    QVERIFY(second);
    QTRY_VERIFY(second->detailReqId == 0);
    win->secondInUse = true;
    win->doc.idSym2 = kStock;
    win->doc.instrument2 = second;
    win->doc.priceStep2 = second->md;
    const double p = roundToTick(5000, win->doc.priceStep);
    win->slot_NewTrade(trade(kEs, p, 1, kNow));
    // The trade of the main instrument has set the mark; it is cleared so the next check belongs
    // to the second instrument.
    win->repaintPending = false;

    const double q = roundToTick(150, second->md);
    // Four tenths of a tick above q, so the price has to be rounded down to q before it is kept.
    win->slot_NewTrade(trade(kStock, q + second->md * 0.4, 5, kNow.addSecs(1)));
    QVERIFY(priceEqual(win->doc.lastPrice2, q));
    QVERIFY(!win->doc.lastPriceText2.isEmpty());
    // The first price of the second instrument becomes the reference that ties both scales
    // together. Moving it with later trades would shift the whole second series.
    QVERIFY(priceEqual(win->doc.refPrice2, q));
    QVERIFY(win->repaintPending);
    // The main chart is untouched.
    QCOMPARE(win->doc.bars.at(0).volume, 1);
    QVERIFY(priceEqual(win->doc.lastPrice, p));
    // Aligned once: a later trade keeps the reference.
    win->doc.refPrice2 = 42;
    // A trade ten ticks higher moves the last price but not the reference, which a made-up value
    // of 42 makes visible.
    win->slot_NewTrade(trade(kStock, q + 10 * second->md, 1, kNow.addSecs(2)));
    QCOMPARE(win->doc.refPrice2, 42.0);
    QVERIFY(priceEqual(win->doc.lastPrice2, q + 10 * second->md));

    // A hidden tick of the second symbol is no trade of the main one.
    TradeInfo hidden = trade(kStock, q, 7, kNow.addSecs(3));
    hidden.hidden = 1;
    win->slot_NewTrade(hidden);
    QCOMPARE(win->doc.bars.at(0).hiddenVolume, 0);
    QVERIFY(priceEqual(win->doc.lastPrice2, q + 10 * second->md));
    // With the same instrument on both sides it goes to the main path.
    win->doc.idSym2 = kEs;
    // The id now matches both instruments, and the main path takes the print: it counts as hidden
    // volume of the bar and leaves the traded volume at 1.
    hidden.id = kEs;
    hidden.price = p;
    win->slot_NewTrade(hidden);
    QCOMPARE(win->doc.bars.at(0).volume, 1);
    QCOMPARE(win->doc.bars.at(0).hiddenVolume, 7);
}

// The size of the box in seconds on a one-minute chart, the number of marks, and the first and
// last bar index as well as the extremes of the last mark.
void tst_ChartWin::boxMarks_data()
{
    QTest::addColumn<int>("box");
    QTest::addColumn<int>("marks");
    QTest::addColumn<int>("lastFirst");
    QTest::addColumn<int>("lastLast");
    QTest::addColumn<double>("high");
    QTest::addColumn<double>("low");

    QTest::newRow("no box") << 0 << 0 << -1 << -1 << 0.0 << 0.0;
    // A box of 30 seconds is shorter than a bar and cannot group any, so it gives no marks, just
    // like a box of 0.
    QTest::newRow("box shorter than a bar") << 30 << 0 << -1 << -1 << 0.0 << 0.0;
    QTest::newRow("box of one bar") << 60 << 4 << 3 << 3 << 5004.0 << 4996.0;
    // Bars at 15:00 to 15:03 all fall into the five minutes from 15:00: one mark over the bars 0
    // to 3, from 4996 to 5004.
    QTest::newRow("box of five minutes") << 300 << 1 << 0 << 3 << 5004.0 << 4996.0;
}

void tst_ChartWin::boxMarks()
{
    QFETCH(int, box);
    QFETCH(int, marks);
    QFETCH(int, lastFirst);
    QFETCH(int, lastLast);
    QFETCH(double, high);
    QFETCH(double, low);
    Chart *win = liveChart(TnQmlType::TimeFrame, TnQmlType::CkBox);
    QVERIFY(win);
    win->doc.tfBox1 = box;
    win->doc.tfBox2 = 0;
    const QDateTime start(QDate(2026, 12, 16), QTime(15, 0), Qt::UTC);
    // The fourth entry is not loaded but made by the two live trades at 5004 and 5000.
    const double highs[] = {5001, 5002, 5001, 5004};
    const double lows[] = {4999, 4996, 4998, 5000};
    for (int i = 0; i < 3; ++i) {
        ClusterChartItem b;
        b.time = start.addSecs(60 * i);
        b.high = highs[i];
        b.low = lows[i];
        b.open = b.close = lows[i];
        win->doc.bars.append(b);
    }
    // Builds the marks of list 1 for the three loaded bars. The fourth bar then has to extend or
    // add to them through the live path.
    win->updateBoxes(1, -1);
    // A live trade opens the fourth bar and the marks follow it.
    win->slot_NewTrade(trade(kEs, 5004, 1, start.addSecs(190)));
    win->slot_NewTrade(trade(kEs, 5000, 1, start.addSecs(195)));
    QCOMPARE(win->doc.bars.size(), 4);
    QCOMPARE(win->doc.boxPeriods1.size(), marks);
    QVERIFY(win->doc.boxPeriods2.isEmpty());
    if (marks == 0)
        return;
    const BoxPeriod &last = win->doc.boxPeriods1.constLast();
    QCOMPARE(last.firstBar, lastFirst);
    QCOMPARE(last.lastBar, lastLast);
    QCOMPARE(last.high, high);
    // The one-minute box holds the fourth bar alone, whose low is 5000; the low column is meant
    // for the longer box.
    QCOMPARE(last.low, box == 60 ? 5000.0 : low);
    // Other list numbers do nothing.
    win->updateBoxes(3, -1);
    QCOMPARE(win->doc.boxPeriods1.size(), marks);
}

// After a load both box lists have to cover the chart without gaps or overlaps: the first box
// starts at bar 0, each one starts right behind the one before, and the last ends at the last bar.
void tst_ChartWin::boxesAfterApply()
{
    Chart *win = open();
    QVERIFY(win);
    QVERIFY(choose(win, kEs));
    // The kind and the two box sizes are set through the window's own slots before the apply, so
    // the marks have to come from the load itself.
    win->setChartKind(TnQmlType::CkBox);
    win->setBox1(3600);
    win->setBox2(900);
    setPanel(win, 0, 60, QDate(2026, 12, 14), QDate(2026, 12, 15));
    win->onApplyClick();
    QVERIFY(win->applied && !win->live);
    QTRY_VERIFY_WITH_TIMEOUT(!win->loadRunning(), 20000);
    QTRY_VERIFY(!busyShown(win));
    const qint32 n = qint32(win->doc.bars.size());
    QVERIFY(n > 60);
    // Every bar in a box of each list, in order, as soon as the load is done.
    for (const QList<BoxPeriod> *boxes : {&win->doc.boxPeriods1, &win->doc.boxPeriods2}) {
        QVERIFY(!boxes->isEmpty());
        QCOMPARE(boxes->first().firstBar, 0);
        QCOMPARE(boxes->last().lastBar, n - 1);
        for (qsizetype k = 1; k < boxes->size(); ++k)
            QCOMPARE(boxes->at(k).firstBar, boxes->at(k - 1).lastBar + 1);
    }
    // Boxes of 15 minutes are more numerous than those of an hour over the same bars.
    QVERIFY(win->doc.boxPeriods2.size() > win->doc.boxPeriods1.size());
}

// Runs against the live feed in real time: trades extend the chart, a lost stream link sets the
// offline mark, and the restored link clears it when trades arrive again.
void tst_ChartWin::peerFeedFollowsAndGoesOffline()
{
    Chart *win = open();
    QVERIFY(win);
    QVERIFY(choose(win, kEs));
    hub->clock = nullptr;
    const QDate today = win->symbolDate();
    setPanel(win, 0, 60, today, today);
    win->onApplyClick();
    QVERIFY(win->applied && win->live);
    QTRY_VERIFY_WITH_TIMEOUT(!win->todayPending, 15000);
    QTRY_VERIFY(!win->doc.loading);
    const qint64 bars = win->doc.bars.size();
    // The volume at the end of the load. The condition below compares it with a sum that includes
    // hidden volume.
    qint64 volume = 0;
    for (const ClusterChartItem &b : std::as_const(win->doc.bars))
        volume += b.volume;
    // The feed's trades extend the chart and keep its last price on the tick.
    QTRY_VERIFY_WITH_TIMEOUT(win->doc.lastPriceTime.isValid() && [&] {
        qint64 v = 0;
        for (const ClusterChartItem &b : std::as_const(win->doc.bars))
            v += b.volume + b.hiddenVolume;
        return v > volume;
    }(), 10000);
    // The number of bars may grow during the wait, as the feed can reach the next minute.
    QVERIFY(win->doc.bars.size() >= bars);
    QVERIFY(!std::isnan(win->doc.lastPrice));
    QVERIFY(priceEqual(roundToTick(win->doc.lastPrice, win->doc.priceStep), win->doc.lastPrice));
    QVERIFY(!win->doc.lastPriceText.isEmpty());
    // The update timer consumes the flags.
    QTRY_VERIFY(!win->repaintPending);
    // The mark of the load (made before the link was up) goes with the first live trade;
    // the trades that extended the chart may all have come queued with today's records.
    QTRY_COMPARE_WITH_TIMEOUT(int(win->doc.marketDataOffline), 0, 10000);
    // Only a ready link clears it.
    QVERIFY(hub->isStreamConnected(win->doc.idSymbol));
    // A mark left over while the link was up (no change to announce) goes with the next trade.
    win->doc.marketDataOffline = 1;
    QTRY_COMPARE_WITH_TIMEOUT(int(win->doc.marketDataOffline), 0, 10000);

    // The stream link goes down: the chart shows the offline mark until it is back.
    stream->dropAll();
    QTRY_COMPARE_WITH_TIMEOUT(int(win->doc.marketDataOffline), 1, 10000);
    // The hub's check timer (stopped here) reconnects the link.
    hub->tradeStream->CheckConnections();
    QTRY_COMPARE_WITH_TIMEOUT(int(win->doc.marketDataOffline), 0, 10000);
    // Trades flow again into the chart.
    const QDateTime back = win->doc.lastPriceTime;
    // A later time than before shows that new trades arrive; a cleared mark alone would not prove
    // it.
    QTRY_VERIFY_WITH_TIMEOUT(win->doc.lastPriceTime > back, 10000);
}

void tst_ChartWin::pocRay_data()
{
    QTest::addColumn<int>("profile");
    QTest::addColumn<double>("poc");
    QTest::addColumn<int>("rayBefore");
    QTest::addColumn<int>("rayAfter");

    // Profiles cover the bars 0-1, 2-3 and 4-5. For a price of 5000 bar 4, from 5001 to 5005, does
    // not reach it; bar 5, from 4998 to 5002, does, so the ray ends at 5.
    QTest::newRow("revisited in a later bar of the profile") << 0 << 5000.0 << 0 << 5;
    // 5004 lies within bar 4, the first bar of the last profile, so the search must not skip the
    // start of a profile.
    QTest::newRow("revisited at the profile's first bar") << 0 << 5004.0 << 0 << 4;
    // 4900 is below all later bars: the state stays at 0 and the ray remains open.
    QTest::newRow("no later profile comes back") << 0 << 4900.0 << 0 << 0;
    QTest::newRow("the last profile has no ray") << 2 << 5000.0 << 0 << 0;
    // A state already set is not searched for again, even though the same price would give 5.
    QTest::newRow("a ray once set stays") << 0 << 5000.0 << 3 << 3;
}

void tst_ChartWin::pocRay()
{
    QFETCH(int, profile);
    QFETCH(double, poc);
    QFETCH(int, rayBefore);
    QFETCH(int, rayAfter);
    Chart *win = liveChart(TnQmlType::TimeFrame);
    QVERIFY(win);
    const double lows[] = {4990, 4995, 5010, 5012, 5001, 4998};
    const double highs[] = {5005, 5002, 5020, 5018, 5005, 5002};
    for (int i = 0; i < 6; ++i) {
        ClusterChartItem b;
        b.low = lows[i];
        b.high = highs[i];
        win->doc.bars.append(b);
    }
    for (int k = 0; k < 3; ++k) {
        PeriodProfile pp;
        // Two bars to a profile: the indices 2k and 2k + 1.
        pp.firstBar = 2 * k;
        pp.lastBar = 2 * k + 1;
        pp.low = qMin(lows[2 * k], lows[2 * k + 1]);
        pp.high = qMax(highs[2 * k], highs[2 * k + 1]);
        // A plain starting value; the profile under test gets its price from the data row below.
        pp.poc = pp.low;
        win->doc.periodProfiles.append(pp);
    }
    win->doc.periodProfiles[profile].poc = poc;
    win->doc.periodProfiles[profile].pocState = rayBefore;
    win->findPocRevisit(profile);
    QCOMPARE(win->doc.periodProfiles.at(profile).pocState, rayAfter);
    // Out-of-range profiles are ignored.
    win->findPocRevisit(-1);
    // There are three profiles, so 7 lies past the end as -1 lies before the start. Both calls
    // have to return without touching the list.
    win->findPocRevisit(7);
}

// An extreme with trades on both sides counts as unfinished. The state is -1 while the bar is
// still open, 0 once it has closed that way, and 1 after a later bar has traded back to it.
void tst_ChartWin::unfinishedAuction()
{
    Chart *win = liveChart(TnQmlType::TimeFrame);
    QVERIFY(win);
    QVERIFY(win->hasPlot());
    win->doc.stUnfinishedAuction.setBool(QStringLiteral("Show"), true);
    const double t = win->doc.priceStep;
    const double p = roundToTick(5000, t);
    // Two-sided trading at both extremes of the first bar.
    for (double price : {p, p + t}) {
        // A buy and a sell of the same size at both prices of the bar, so its high and its low are
        // both unfinished.
        win->slot_NewTrade(trade(kEs, price, 2, kNow, 1));
        win->slot_NewTrade(trade(kEs, price, 2, kNow.addSecs(1), -1));
    }
    QCOMPARE(win->doc.bars.at(0).unfinishedHigh, -1);
    // The next minute closes the first bar, which is when it is judged. The price lies well above,
    // so neither extreme is touched yet.
    win->slot_NewTrade(trade(kEs, p + 5 * t, 1, kNow.addSecs(60)));
    QCOMPARE(win->doc.bars.size(), 2);
    QCOMPARE(win->doc.bars.at(0).unfinishedHigh, 0);
    QCOMPARE(win->doc.bars.at(0).unfinishedLow, 0);
    win->slot_UpdateData();
    QCOMPARE(win->doc.bars.at(0).unfinishedHigh, 0);
    // The next bar trades back to the first bar's high, not to its low.
    win->slot_NewTrade(trade(kEs, p + t, 1, kNow.addSecs(70)));
    // The second bar now spans from p + t upwards. It reaches the first bar's high and stops one
    // tick short of its low.
    win->slot_UpdateData();
    QCOMPARE(win->doc.bars.at(0).unfinishedHigh, 1);
    QCOMPARE(win->doc.bars.at(0).unfinishedLow, 0);
}

// A change of the order book sets two marks, and the refresh uses them up. A book of another
// instrument, or one that arrives while the chart is not live, sets none.
void tst_ChartWin::domUpdates()
{
    Chart *win = liveChart(TnQmlType::TimeFrame);
    QVERIFY(win);
    QVERIFY(win->hasPlot());
    win->domShown = true;
    win->doc.heatmapOn = 1;
    win->slot_NewDoM(kStock);
    QVERIFY(!win->repaintPending && !win->domChanged);
    win->slot_NewDoM(kEs);
    QVERIFY(win->repaintPending && win->domChanged);
    // A bar and no book: the heat-map lists of the last bar are emptied.
    win->slot_NewTrade(trade(kEs, roundToTick(5000, win->doc.priceStep), 1, kNow));
    // A level left over from an earlier book. With no book at hand the refresh has to empty the
    // list and reset its maximum, or the old colours would stay in the last bar.
    HeatmapLevel old;
    old.price = 1;
    old.size = 9;
    win->doc.bars.last().heatLevelsA.append(old);
    win->doc.bars.last().heatMaxSize = 9;
    win->slot_UpdateData();
    QVERIFY(!win->domChanged && !win->repaintPending);
    QVERIFY(win->doc.bars.last().heatLevelsA.isEmpty());
    QCOMPARE(win->doc.bars.last().heatMaxSize, 0);
    win->live = false;
    win->slot_NewDoM(kEs);
    QVERIFY(!win->repaintPending && !win->domChanged);
}

// A line tick gathers the trades of one second, with one entry for each price. The same price
// again adds to its entry, and the next second starts a new line tick.
void tst_ChartWin::lineTickChart()
{
    Chart *win = liveChart(TnQmlType::TickChart);
    QVERIFY(win);
    win->doc.lineTime = 1;
    const double t = win->doc.priceStep;
    const double p = roundToTick(5000, t);
    const QDateTime s0 = kNow;
    // Three trades at 100, 200 and 300 ms give one line tick with two price entries.
    win->slot_NewTrade(trade(kEs, p, 2, s0.addMSecs(100)));
    win->slot_NewTrade(trade(kEs, p + t, 3, s0.addMSecs(200)));
    // Same price again in the same second: the entry grows, no second entry.
    win->slot_NewTrade(trade(kEs, p + t, 4, s0.addMSecs(300), -1));
    QCOMPARE(win->doc.lineTicks.size(), 1);
    const LineTickItem &lt = win->doc.lineTicks.at(0);
    QCOMPARE(lt.ticks.size(), 2);
    QCOMPARE(lt.volume, 2 + 3 + 4);
    QVERIFY(priceEqual(lt.low, p) && priceEqual(lt.high, p + t));
    qint64 atHigh = 0;
    // The entry is searched by price, as the test does not rely on the order of the entries. It
    // holds 3 + 4 = 7 lots.
    for (const Tick1secItem &e : lt.ticks)
        if (priceEqual(e.price, p + t))
            atHigh = e.volume;
    QCOMPARE(atHigh, 7);
    QVERIFY(!lt.label.isEmpty());
    // The next second opens the next line tick.
    win->slot_NewTrade(trade(kEs, p, 1, s0.addSecs(1)));
    QCOMPARE(win->doc.lineTicks.size(), 2);
    QCOMPARE(win->doc.lineTicks.at(1).volume, 1);
    // In this mode the document counts line ticks, so the two seconds make two items along the
    // axis.
    QCOMPARE(win->doc.count(), 2);
}

// The peer has three views of today: the model, the feed and the one-second day sent on request.
// They have to agree on the prices and on where they end, or a chart would show a jump between
// loaded and live data.
void tst_ChartWin::peerTodayContinuesTheModel()
{
    stream->stopFeed();
    constexpr int kEsContract = kEs * 10 + 1;
    // The current contract trades the future's walk, as the continuous history shows it.
    const QDate day(2026, 12, 14);
    const QList<peermarket::Record> future = peermarket::recordedDay(kEs, day);
    const QList<peermarket::Record> contract = peermarket::recordedDay(kEsContract, day);
    QCOMPARE(contract.size(), future.size());
    QCOMPARE(contract.last().priceTicks, future.last().priceTicks);

    // The feed starts where the model stands now, on the exchange's wall time (CME: UTC-6).
    const QDateTime utc = QDateTime::currentDateTimeUtc();
    const QDateTime wall = peermarket::wallTime(kEsContract, utc);
    QCOMPARE(utc.secsTo(wall), -6 * 3600);
    // The model's records up to this moment. The feed builds its morning from the same model a
    // little later, so it may hold more records at the end but must not differ before that.
    const peermarket::DayState model = peermarket::dayUntil(kEsContract, wall);
    const QList<peermarket::Record> morning = stream->feedRecords(kEsContract);
    QVERIFY(stream->modelFeed(kEsContract));
    QVERIFY(morning.size() >= model.records.size());
    const double tick = 0.25;
    const double start = stream->feedPrice(kEsContract);
    for (qsizetype i = 0; i < model.records.size(); ++i)
        QCOMPARE(morning.at(i).priceTicks, model.records.at(i).priceTicks);
    // The feed made its morning a moment after "utc": a record the model made in between is
    // the last of the morning, and the walk goes on from it.
    if (morning.size() == model.records.size())
        QCOMPARE(std::llround(start / tick), model.priceTicks);
    else
        QCOMPARE(std::llround(start / tick), morning.last().priceTicks);

    // One second of the feed: trades one move of the model apart at most, from the model's
    // last price.
    const qint64 widest = 2 * peermarket::stepTicks(kEsContract) - 1;
    stream->subscribe(kEsContract, false);
    // The time is taken once and used for the lines and for the tail below, so both speak of the
    // same second.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const QStringList lines = stream->feedLines(1000, now);
    QVERIFY(!lines.isEmpty());
    double previous = start;
    for (const QString &line : lines) {
        // The fields of a stream line are separated by the character 1: the instrument, the price
        // and the time come first.
        const QStringList f = line.split(QChar(0x0001));
        QCOMPARE(f.at(0).toInt(), kEsContract);
        QCOMPARE(f.at(2), StreamPeer::timeText(stream->feedTime(kEsContract, now)));
        const double price = f.at(1).toDouble();
        QVERIFY(std::llround(std::fabs(price - previous) / tick) <= widest);
        previous = price;
    }
    // The price the feed reports is that of the last line it made, so the next lines go on from
    // there.
    QCOMPARE(previous, stream->feedPrice(kEsContract));

    // Today's one-second day: the morning and the feed's trades, ending at the feed's price
    // and last trade id; "df" asks for the tail from that second on.
    BackendToday &today = backendToday();
    QVERIFY(today.liveDay);
    QByteArray text;
    QDateTime replyNow;
    qint64 tradeId = 0;
    // Without "df" the reply holds the whole day. Its last price and its trade id have to be those
    // of the feed, so live trades follow it without a gap.
    QVERIFY(today.liveDay(QJsonObject{{QStringLiteral("sid"), kEsContract}}, text, replyNow, tradeId));
    const QJsonArray all = QJsonDocument::fromJson(text).array();
    QVERIFY(!all.isEmpty());
    QCOMPARE(all.last().toObject().value(QLatin1String("p")).toString().toDouble(), previous);
    QCOMPARE(tradeId, stream->feedTradeId(kEsContract));
    QVERIFY(qAbs(replyNow.secsTo(stream->feedTime(kEsContract, QDateTime::currentDateTimeUtc()))) <= 1);
    const QDateTime tail = stream->feedTime(kEsContract, now);
    // "df" names the second to start from, in the instrument's wall time. A client that holds a
    // part of the day asks for the rest in this way.
    QVERIFY(today.liveDay(QJsonObject{{QStringLiteral("sid"), kEsContract},
                                      {QStringLiteral("df"),
                                       tail.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"))}},
                          text, replyNow, tradeId));
    const QJsonArray part = QJsonDocument::fromJson(text).array();
    QVERIFY(!part.isEmpty());
    // The tail is shorter than the day unless the model has no records before this moment, shortly
    // after the session opened.
    QVERIFY(part.size() < all.size() || model.records.isEmpty());
    for (const QJsonValue &v : part)
        QVERIFY(v.toObject().value(QLatin1String("m")).toString().toLongLong() >= tail.toSecsSinceEpoch());
    QCOMPARE(part.last(), all.last());
}

// The number of records the model makes for a day; 0 takes its normal number.
void tst_ChartWin::peerFeedKeepsTheModelPace_data()
{
    QTest::addColumn<int>("records");
    QTest::newRow("ordinary days") << 0;
    QTest::newRow("the local run's days") << 90000;
}

// A live minute of a model feed holds what a minute of the model's days holds, so the live
// bars of a footprint stand beside its loaded bars.
void tst_ChartWin::peerFeedKeepsTheModelPace()
{
    QFETCH(int, records);
    stream->stopFeed();
    constexpr int kEsContract = kEs * 10 + 1;
    // Has to be set before the feed is first used, as the feed builds its morning on first use and
    // keeps it.
    stream->modelRecords = records;
    // Taken before the feed makes its morning, so the model's day up to now is a prefix of it
    // however long the feed takes to build.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    QVERIFY(stream->modelFeed(kEsContract));
    stream->subscribe(kEsContract, false);
    const QDateTime wall = peermarket::wallTime(kEsContract, now);
    const QDate day = peermarket::sessionDayOf(kEsContract, wall);
    // The start of the running minute in the instrument's wall time.
    const qint64 minute = wall.toSecsSinceEpoch() - wall.toSecsSinceEpoch() % 60;
    qsizetype modelMinute = 0;
    // Counts the model's records of that minute in the full day, including those still to come at
    // this moment.
    for (const peermarket::Record &r : peermarket::recordedDay(kEsContract, day, records)) {
        if (r.second >= minute && r.second < minute + 60)
            ++modelMinute;
    }
    // One minute of the feed made in a single call. One record more or less is allowed, since the
    // minute asked for does not start on a whole minute.
    const qsizetype live = stream->feedLines(60000, now).size();
    QVERIFY2(qAbs(live - modelMinute) <= 1,
             qPrintable(QStringLiteral("%1 live, %2 in the model").arg(live).arg(modelMinute)));
    // The morning the feed starts from is the model's day of that many records.
    const peermarket::DayState model = peermarket::dayUntil(kEsContract, wall, records);
    const QList<peermarket::Record> morning = stream->feedRecords(kEsContract);
    QVERIFY(morning.size() >= model.records.size());
    for (qsizetype i = 0; i < model.records.size(); ++i)
        QCOMPARE(morning.at(i).priceTicks, model.records.at(i).priceTicks);
}

// ---- Market replay ----

void tst_ChartWin::replayApplyNeedsARunningReplay()
{
    // In replay mode with no replay running there is no date to load up to. The apply is refused
    // quietly: no request goes out and the busy display does not stay.
    Chart *win = open();
    QVERIFY(win);
    QVERIFY(choose(win, kEs));
    // The flag alone is not enough: switchTradeSource() is what moves the window from the live
    // stream to the replay.
    win->simulator = true;
    win->switchTradeSource(true);
    setPanel(win, 0, 60, QDate(2026, 12, 10), QDate(2026, 12, 15));
    BackendChart *chart = backendChart(*peer);
    chart->chartRequests.clear();
    win->onApplyClick();
    QVERIFY(!win->applied);
    QVERIFY(!busyShown(win));
    QTest::qWait(50);
    QVERIFY(chart->chartRequests.isEmpty());
}

// In replay the chart ends at the replay's clock. The history goes up to the day before the replay
// date, and what has been played so far is merged as today's part, whatever end date the panel
// shows.
void tst_ChartWin::replayLoadsUpToTheReplayDate()
{
    Chart *win = open();
    QVERIFY(win);
    SymbolInfoItem *sym = choose(win, kEs);
    QVERIFY(sym);
    // A replay of Monday, its clock stepped by the test.
    MarketReplay *replay = hub->replay;
    QVERIFY(replay);
    // Takes the replay's timer away: time passes when the test calls forward() and not otherwise.
    replay->tickControl = [](bool) {};
    ReplaySymbolItem row;
    row.id = kEs;
    row.contrId = kEs;
    row.symbol = sym;
    row.symbolId = kEs;
    row.name = QStringLiteral("ES");
    replay->symbolList()->addSymbol(row);
    const QDate monday(2026, 12, 14);
    replay->prop.date = monday;
    replay->prop.days = 1;
    replay->prop.replayDoM = false;
    replay->prop.speed = 1;
    // Created before the start, so a load that ends quickly is not missed.
    QSignalSpy finished(replay, &MarketReplay::loadFinish);
    replay->start(nullptr);
    QTRY_VERIFY_WITH_TIMEOUT(finished.count() > 0 && replay->isStart() && !replay->isLoading(),
                             30000);
    win->simulator = true;
    win->switchTradeSource(true);
    // The window's day is now the replay's date and no longer the hub's clock.
    QCOMPARE(win->symbolDate(), monday);

    // Nothing played yet: the history ends on the Friday before, even with "deTo" later,
    // and the load ends without today's part.
    BackendChart *chart = backendChart(*peer);
    chart->chartRequests.clear();
    // The range starts two trading days before the replay and ends two days after its date; the
    // days from Monday on must not be loaded.
    setPanel(win, 0, 60, QDate(2026, 12, 10), QDate(2026, 12, 16));
    win->onApplyClick();
    QVERIFY(win->applied);
    QVERIFY(win->live);
    QVERIFY(!win->todayPending);
    QTRY_VERIFY_WITH_TIMEOUT(!win->loadRunning(), 20000);
    // The days come from the peer or the hub's cache: the bars tell which were loaded.
    QSet<QDate> days;
    for (const ClusterChartItem &b : std::as_const(win->doc.bars))
        days.insert(TnData::sessionDay(b.time, sym).date());
    // Thursday and Friday alone. Comparing sets of session days counts the evening before a
    // session as part of it.
    QCOMPARE(days, QSet<QDate>({QDate(2026, 12, 10), QDate(2026, 12, 11)}));
    for (const QJsonObject &o : std::as_const(chart->chartRequests))
        QVERIFY(QDate::fromString(o.value(QLatin1String("date")).toString(),
                                  QStringLiteral("dd/MM/yyyy"))
                < monday);
    QVERIFY(!busyShown(win));
    // No stream registration in replay.
    QVERIFY(!hub->tradeStream || !hub->tradeStream->symbols.contains(kEs));
    const qsizetype historyBars = win->doc.bars.size();

    // Three hours played: a new apply merges the played ticks, up to the last one.
    replay->forward(3 * 3600);
    QTRY_VERIFY(!replay->isStepping());
    qsizetype played = 0;
    // The list holds the ticks of the whole day and "played" is how many of them have passed. The
    // check that fewer than all are played matters, because a merge of the full list would show
    // the future.
    const QList<Tick1secItem> *ticks = replay->getPlayedTicks(kEs, &played);
    QVERIFY(ticks && played > 0);
    QVERIFY(played < ticks->size());
    win->onApplyClick();
    QVERIFY(win->todayPending || !win->loadRunning());
    QTRY_VERIFY_WITH_TIMEOUT(!win->loadRunning(), 20000);
    QVERIFY(win->doc.bars.size() > historyBars);
    // The last price is that of the last played tick, index played - 1.
    QCOMPARE(win->doc.lastPrice, ticks->at(played - 1).price);
    qint64 mondayVolume = 0;
    for (const ClusterChartItem &b : std::as_const(win->doc.bars))
        if (TnData::sessionDay(b.time, sym).date() == monday)
            mondayVolume += b.volume + b.hiddenVolume;
    qint64 playedVolume = 0;
    for (qsizetype i = 0; i < played; ++i)
        playedVolume += ticks->at(i).volume;
    // Monday's bars hold exactly the played volume, hidden ticks included, so nothing is missing
    // and nothing comes twice.
    QCOMPARE(mondayVolume, playedVolume);
    QVERIFY(!busyShown(win));

    // A new session of the replay reaches only a chart in replay.
    win->slot_NewSession(kEs, false);
    // The session signal comes with the flag for the live stream, so a window in replay keeps its
    // end date.
    QCOMPARE(win->doc.dateTo, QDate(2026, 12, 16));

    // Stopping the replay clears the chart.
    replay->stop();
    QVERIFY(!win->applied);
    QVERIFY(win->doc.bars.isEmpty());
}

// While a chart is in replay, prints of the live stream for the same instrument must not reach it.
// The replay's own prints have to arrive once each, also after the window has been switched back
// and forth.
void tst_ChartWin::replayChartTakesNoLivePrints()
{
    Chart *win = open();
    QVERIFY(win);
    SymbolInfoItem *sym = choose(win, kEs);
    QVERIFY(sym);
    MarketReplay *replay = hub->replay;
    QVERIFY(replay);
    replay->tickControl = [](bool) {};
    ReplaySymbolItem row;
    row.id = kEs;
    row.contrId = kEs;
    row.symbol = sym;
    row.symbolId = kEs;
    row.name = QStringLiteral("ES");
    replay->symbolList()->addSymbol(row);
    const QDate monday(2026, 12, 14);
    replay->prop.date = monday;
    replay->prop.days = 1;
    replay->prop.replayDoM = false;
    replay->prop.speed = 1;
    QSignalSpy finished(replay, &MarketReplay::loadFinish);
    replay->start(nullptr);
    QTRY_VERIFY_WITH_TIMEOUT(finished.count() > 0 && replay->isStart() && !replay->isLoading(),
                             30000);
    // Live, to replay, back to live and to replay again, as the Market Replay switch goes.
    for (bool on : {true, false, true}) {
        // Ends in replay after three switches. A connection left over from an earlier switch would
        // show below as live prints taken or as doubled volume.
        win->simulator = on;
        win->switchTradeSource(on);
    }
    replay->forward(3 * 3600);
    QTRY_VERIFY(!replay->isStepping());
    setPanel(win, 0, 60, QDate(2026, 12, 10), QDate(2026, 12, 16));
    win->onApplyClick();
    QVERIFY(win->applied);
    QTRY_VERIFY_WITH_TIMEOUT(!win->loadRunning(), 20000);
    const auto mondayVolume = [win, sym, monday] {
        qint64 out = 0;
        for (const ClusterChartItem &b : std::as_const(win->doc.bars))
            if (TnData::sessionDay(b.time, sym).date() == monday)
                out += b.volume + b.hiddenVolume;
        return out;
    };
    const auto playedVolume = [replay] {
        qsizetype played = 0;
        const QList<Tick1secItem> *ticks = replay->getPlayedTicks(kEs, &played);
        qint64 out = 0;
        for (qsizetype i = 0; ticks && i < played; ++i)
            out += ticks->at(i).volume;
        return out;
    };
    const qint64 before = mondayVolume();
    // The starting point: the chart holds what was played, so a later difference comes from the
    // prints that follow.
    QCOMPARE(before, playedVolume());
    const double lastPrice = win->doc.lastPrice;
    const qsizetype bars = win->doc.bars.size();

    // A live print of the contract, far from the replayed price: the paused chart stays.
    TradeInfo live;
    live.id = kEs;
    // 250 points away from the replayed price, so a print that got through could not be overlooked
    // in the last price.
    live.price = lastPrice + 250;
    live.volume = 7;
    live.tradeId = 9000001;
    live.time = replay->replayClock().addSecs(30);
    emit hub->sig_NewTradeData(live);
    QCOMPARE(win->doc.lastPrice, lastPrice);
    QCOMPARE(win->doc.bars.size(), bars);
    QCOMPARE(mondayVolume(), before);

    // The replay's own prints go on arriving, each once.
    for (int i = 0; i < 120; ++i) {
        // Each call plays one step, and the wait lets it finish before the next one starts.
        replay->onTimer();
        QTRY_VERIFY(!replay->isStepping());
    }
    QVERIFY(playedVolume() > before);
    // If a connection had been made twice, the chart would now hold more than was played.
    QCOMPARE(mondayVolume(), playedVolume());
    qsizetype played = 0;
    const QList<Tick1secItem> *ticks = replay->getPlayedTicks(kEs, &played);
    QCOMPARE(win->doc.lastPrice, ticks->at(played - 1).price);
    replay->stop();
}

// The second instrument has its own played ticks in the replay. With a range of the replay day
// alone, both parts are merged at the apply and no request for today is left pending.
void tst_ChartWin::replaySecondSymbolMergesItsPlayedTicks()
{
    Chart *win = open();
    QVERIFY(win);
    SymbolInfoItem *sym = choose(win, kEs);
    QVERIFY(sym);
    constexpr int kNq = 101;
    int reqId = 0;
    SymbolInfoItem *other = hub->getSymbolInfo(kNq, &reqId);
    QVERIFY(other);
    QTRY_COMPARE(other->detailReqId, 0);
    win->doc.instrument2 = other;
    win->doc.idBaseSym2 = win->doc.idSym2 = kNq;
    win->doc.contContr2 = 1;
    win->doc.priceStep2 = other->md;
    win->doc.chart2nd = 1;
    MarketReplay *replay = hub->replay;
    QVERIFY(replay);
    replay->tickControl = [](bool) {};
    for (SymbolInfoItem *s : {sym, other}) {
        // Both instruments have to be in the replay's list before it starts, as the start loads
        // their days.
        ReplaySymbolItem row;
        row.id = row.contrId = row.symbolId = s->id;
        row.symbol = s;
        row.name = s->symbol;
        replay->symbolList()->addSymbol(row);
    }
    const QDate monday(2026, 12, 14);
    replay->prop.date = monday;
    replay->prop.days = 1;
    replay->prop.replayDoM = false;
    replay->prop.speed = 1;
    QSignalSpy finished(replay, &MarketReplay::loadFinish);
    replay->start(nullptr);
    QTRY_VERIFY_WITH_TIMEOUT(finished.count() > 0 && replay->isStart() && !replay->isLoading(),
                             30000);
    win->simulator = true;
    win->switchTradeSource(true);
    replay->forward(3 * 3600);
    QTRY_VERIFY(!replay->isStepping());
    qsizetype played = 0;
    const QList<Tick1secItem> *ticks = replay->getPlayedTicks(kNq, &played);
    QVERIFY(ticks && played > 0);
    double last = std::numeric_limits<double>::quiet_NaN();
    // The last price follows visible trades, so hidden ticks are passed over when the expected
    // value is looked up.
    for (qsizetype i = 0; i < played; ++i)
        if (!ticks->at(i).hidden)
            last = ticks->at(i).price;
    // A range of today alone: both instruments merge their own played ticks at the apply.
    setPanel(win, 0, 60, monday, monday);
    win->onApplyClick();
    QVERIFY(win->applied);
    QVERIFY(win->secondInUse);
    QTRY_VERIFY_WITH_TIMEOUT(!win->loadRunning(), 20000);
    QVERIFY(!win->secondTodayPending);
    QVERIFY(!win->doc.secondBars.isEmpty());
    QCOMPARE(win->doc.lastPrice2, last);
    QVERIFY(!win->doc.bars.isEmpty());
    QVERIFY(!busyShown(win));
}

// ---- Combo rows ----

namespace {

// The "CM" bar requests the peer saw, as dates.
QList<QDate> comboRequestDays(const BackendChart *chart)
{
    // The peer records the requests of the main chart and of the profiles too. The mode "CM" picks
    // out the bar requests of the combo rows, in the order they were made.
    QList<QDate> out;
    for (const QJsonObject &o : chart->chartRequests)
        if (o.value(QLatin1String("mod")).toString() == QLatin1String("CM"))
            out << QDate::fromString(o.value(QLatin1String("date")).toString(),
                                     QStringLiteral("dd/MM/yyyy"));
    return out;
}

// A bar record of a combo reply, prices as the backend sends them.
QJsonObject comboRecord(const QDateTime &t, const char *po, const char *pc, const char *ph,
                        const char *pl)
{
    // The time goes out as seconds in a string, like the prices. Prices are given as text, so a
    // test controls exactly what is parsed.
    return QJsonObject{{QStringLiteral("m"), QString::number(t.toSecsSinceEpoch())},
                       {QStringLiteral("po"), QLatin1String(po)},
                       {QStringLiteral("pc"), QLatin1String(pc)},
                       {QStringLiteral("ph"), QLatin1String(ph)},
                       {QStringLiteral("pl"), QLatin1String(pl)}};
}

// Packs records into the array text a bar reply consists of.
QString comboReply(const QList<QJsonObject> &records)
{
    QJsonArray arr;
    for (const QJsonObject &o : records)
        arr.append(o);
    return QString::fromUtf8(QJsonDocument(arr).toJson(QJsonDocument::Compact));
}

// A combo reply as the GUI thread merges it once its job has parsed it.
void mergeComboReply(Chart *win, const QString &data, qsizetype row,
                     const Chart::ComboJobParam &param)
{
    // The two halves of a combo load, run one after the other on the test's thread: parsing, which
    // the job does, and merging, which belongs to the window's thread. The merge gets the job's
    // parameters, as they hold the shift in days.
    QList<Chart::ComboRecord> records;
    QVERIFY(Chart::parseComboDay(data, &records));
    win->mergeComboDay(row, param, records);
}

} // namespace

// "dates" and "states" fill the first rows of the list. "kept" is what is left of the dates after
// the apply, with an invalid date where the row was emptied, and "asked" the days then requested.
void tst_ChartWin::comboApply_data()
{
    QTest::addColumn<int>("period");
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QList<QDate>>("dates");
    QTest::addColumn<QList<int>>("states");
    QTest::addColumn<QDate>("chartFrom");
    QTest::addColumn<QDate>("chartTo");
    QTest::addColumn<QList<QDate>>("kept");
    QTest::addColumn<QList<QDate>>("asked");

    // Today is Wednesday 16 December.
    QTest::newRow("day rows")
            << 86460 << QDate(2026, 12, 14)
            << QList<QDate>{QDate(2026, 12, 11), QDate(2026, 12, 14), QDate(2026, 12, 16),
                            QDate(2026, 12, 12), QDate(2026, 12, 10)}
            << QList<int>{1, 1, 1, 1, 0} << QDate(2026, 12, 14) << QDate(2026, 12, 14)
            << QList<QDate>{QDate(2026, 12, 11), QDate(), QDate(), QDate(), QDate(2026, 12, 10)}
            << QList<QDate>{QDate(2026, 12, 11)};
    QTest::newRow("week rows")
            << 604800 << QDate(2026, 12, 9)
            << QList<QDate>{QDate(2026, 11, 25), QDate(2026, 12, 15), QDate(2026, 12, 8)}
            << QList<int>{1, 1, 1} << QDate(2026, 12, 6) << QDate(2026, 12, 12)
            << QList<QDate>{QDate(2026, 11, 22), QDate(), QDate()}
            << QList<QDate>{QDate(2026, 11, 23), QDate(2026, 11, 24), QDate(2026, 11, 25),
                            QDate(2026, 11, 26), QDate(2026, 11, 27)};
    // November is the chart's month. 5 October becomes the first of its month, December is the
    // running month and is dropped, and 20 October falls into the same month as the first row and
    // is dropped as well.
    QTest::newRow("month rows")
            << 2592000 << QDate(2026, 11, 17)
            << QList<QDate>{QDate(2026, 10, 5), QDate(2026, 12, 3), QDate(2026, 10, 20)}
            << QList<int>{1, 1, 1} << QDate(2026, 11, 1) << QDate(2026, 11, 30)
            << QList<QDate>{QDate(2026, 10, 1), QDate(), QDate()} << QList<QDate>();
}

// An apply with the combo chart on adjusts the chart to one whole period and the rows to whole
// periods before it. It empties rows that cannot be used and loads the rest day by day.
void tst_ChartWin::comboApply()
{
    QFETCH(int, period);
    QFETCH(QDate, from);
    QFETCH(QList<QDate>, dates);
    QFETCH(QList<int>, states);
    QFETCH(QDate, chartFrom);
    QFETCH(QDate, chartTo);
    QFETCH(QList<QDate>, kept);
    QFETCH(QList<QDate>, asked);
    Chart *win = open();
    QVERIFY(win);
    SymbolInfoItem *sym = choose(win, kEs);
    QVERIFY(sym);
    // The chart's own end date is replaced by the period of its start.
    setPanel(win, TnQmlType::TimeFrame, 300, from, from.addDays(20));
    win->doc.chartKind = TnQmlType::CkBar;
    win->doc.comboChart = true;
    win->doc.comboTf = period;
    // Rows beyond the table get an invalid date and are switched off, so that no dates from
    // elsewhere take part.
    for (int i = 0; i < win->doc.comboList.rows.size(); ++i) {
        ComboBarItem &row = win->doc.comboList.rows[i];
        row.date = dates.value(i);
        row.state = states.value(i, 0);
    }
    BackendChart *chart = backendChart(*peer);
    chart->chartRequests.clear();
    // One bar request of a row outstanding at a time.
    int mostAsked = 0;
    connect(hub.get(), &TnData::sig_ChartDataReady, win, [this, &mostAsked, chartFrom] {
        // Looks at the hub's open requests at each reply. The rows lie before the chart's start,
        // so the date tells their bar requests from those of the main chart.
        int n = 0;
        for (const TnData::ChartRequest &r : std::as_const(hub->chartRequests))
            n += r.dataKind == 2 && r.tf == 60 && r.day < chartFrom ? 1 : 0;
        mostAsked = qMax(mostAsked, n);
    });
    QSignalSpy changed(&win->doc.comboList, &QAbstractItemModel::dataChanged);
    win->onApplyClick();
    QVERIFY(win->applied);
    QCOMPARE(win->doc.dateFrom, chartFrom);
    QCOMPARE(win->doc.dateTo, chartTo);
    QCOMPARE(win->getCtrlDate(QStringLiteral("deFrom"), false), chartFrom);
    // The period of the chart lies in the past, so its end no longer follows today.
    QVERIFY(!win->doc.isTodayTo);
    int loading = 0;
    for (int i = 0; i < kept.size(); ++i) {
        const ComboBarItem &row = win->doc.comboList.rows.at(i);
        QCOMPARE(row.date, kept.at(i));
        QCOMPARE(row.dateText.isEmpty(), !kept.at(i).isValid());
        if (!kept.at(i).isValid())
            QCOMPARE(win->doc.comboList.data(win->doc.comboList.index(i),
                                             ComboBarListModel::DateStrRole)
                             .toString(),
                     QStringLiteral("not set"));
        // A row loads if it still has a date and is switched on. In the day table the row of 10
        // December keeps its date but is off, so one row is left.
        loading += kept.at(i).isValid() && states.at(i) ? 1 : 0;
    }
    QVERIFY(changed.count() > 0);
    QCOMPARE(win->doc.comboLoadsPending, loading);
    QVERIFY(win->doc.comboActive);
    QVERIFY(busyShown(win));
    QTRY_VERIFY_WITH_TIMEOUT(win->doc.comboLoadsPending == 0 && !win->loadRunning(), 60000);
    QVERIFY(!busyShown(win));
    // Every trading day of the loading row, in order, each after the one before.
    const QList<QDate> expected =
            asked.isEmpty() ? tradingDays(kept.first(), TnData::monthEnd(kept.first()), sym)
                            : asked;
    QCOMPARE(comboRequestDays(chart), expected);
    // A row asks for its next day after the one before has been answered, so at no reply were two
    // of its requests open.
    QVERIFY(mostAsked <= 1);
    for (const ComboBarItem &row : std::as_const(win->doc.comboList.rows))
        QCOMPARE(row.barsRequestId, 0);
}

// A combo chart whose rows are all switched off loads as a plain chart: no row request, no combo
// bars, and the combo display stays inactive.
void tst_ChartWin::comboRowsOffSendNothing()
{
    Chart *win = open();
    QVERIFY(win);
    QVERIFY(choose(win, kEs));
    setPanel(win, TnQmlType::TimeFrame, 300, QDate(2026, 12, 14), QDate(2026, 12, 14));
    win->doc.chartKind = TnQmlType::CkBar;
    win->doc.comboChart = true;
    win->doc.comboTf = 86460;
    // Gives the rows their dates, so what keeps them from loading below is the state and not a
    // missing date.
    win->comboAutoRange();
    for (ComboBarItem &row : win->doc.comboList.rows)
        row.state = 0;
    BackendChart *chart = backendChart(*peer);
    chart->chartRequests.clear();
    win->onApplyClick();
    QVERIFY(!win->doc.comboActive);
    QCOMPARE(win->doc.comboLoadsPending, 0);
    QTRY_VERIFY_WITH_TIMEOUT(!win->loadRunning() && !busyShown(win), 20000);
    QVERIFY(!win->doc.bars.isEmpty());
    QVERIFY(comboRequestDays(chart).isEmpty());
    QVERIFY(win->doc.comboBars.isEmpty());
    for (const ComboBarItem &row : std::as_const(win->doc.comboList.rows))
        QVERIFY(row.barsRequestId == 0 && row.profileRequestId == 0);
}

// Three day rows laid over a chart of 15 December. Bars and profiles are requested per row, the
// bars are moved onto the chart's day, and an offset lines each row up with the chart's first
// open.
void tst_ChartWin::comboRowsOverlayTheChart()
{
    Chart *win = open();
    QVERIFY(win);
    SymbolInfoItem *sym = choose(win, kEs);
    QVERIFY(sym);
    const QDate day(2026, 12, 15);
    setPanel(win, TnQmlType::TimeFrame, 300, day, day);
    win->doc.chartKind = TnQmlType::CkBar;
    win->setComboChart(true);
    win->setComboMergePrice(true);
    win->doc.comboTf = 86460;
    win->comboAutoRange();
    for (int i = 3; i < win->doc.comboList.rows.size(); ++i)
        win->doc.comboList.rows[i].state = 0;
    // The trading days before the chart's day, counted backwards over the weekend: Monday, Friday,
    // Thursday.
    const QList<QDate> days{QDate(2026, 12, 14), QDate(2026, 12, 11), QDate(2026, 12, 10)};
    for (int i = 0; i < 3; ++i)
        QCOMPARE(win->doc.comboList.rows.at(i).date, days.at(i));
    BackendChart *chart = backendChart(*peer);
    chart->chartRequests.clear();
    chart->chartRequestKinds.clear();
    // The busy overlay stays while a row loads; the studies wait for the last row.
    bool busyWhileLoading = true;
    bool studiesEarly = false;
    connect(win, &Chart::sig_LoadComboJob, win, [win, &busyWhileLoading, &studiesEarly, this] {
        // Sampled while rows are still pending. The offset in "value" is a study result, so a
        // number there at this point would mean that the studies ran before the last row was in.
        if (win->doc.comboLoadsPending > 0) {
            busyWhileLoading = busyWhileLoading && busyShown(win) && win->doc.loading;
            studiesEarly = studiesEarly || !std::isnan(win->doc.comboList.rows.at(0).value);
        }
    });
    win->onApplyClick();
    QCOMPARE(win->doc.comboLoadsPending, 3);
    QTRY_VERIFY_WITH_TIMEOUT(win->doc.comboLoadsPending == 0 && !win->loadRunning(), 30000);
    QVERIFY(busyWhileLoading);
    QVERIFY(!studiesEarly);
    QVERIFY(!busyShown(win));
    QVERIFY(!win->doc.loading);
    // Each row asked its one day.
    QList<QDate> asked = comboRequestDays(chart);
    // The rows load side by side, so the order of the requests is not fixed and the lists are
    // sorted before comparing.
    std::sort(asked.begin(), asked.end());
    QCOMPARE(asked, (QList<QDate>{days.at(2), days.at(1), days.at(0)}));
    for (const QJsonObject &o : std::as_const(chart->chartRequests)) {
        if (o.value(QLatin1String("mod")).toString() != QLatin1String("CM"))
            continue;
        QCOMPARE(o.value(QLatin1String("tf")).toInt(), 60);
        QCOMPARE(o.value(QLatin1String("cont")).toInt(), 1);
    }
    // Every row's bars lie on the chart's day, each row on bars of its own, shifted onto the
    // main open.
    QVERIFY(win->doc.comboBars.size() <= win->doc.bars.size());
    // The first open of the main chart, to which each row is moved by its offset.
    const double mainOpen = win->doc.bars.first().open;
    QVERIFY(!std::isnan(mainOpen));
    for (int r = 0; r < 3; ++r) {
        const ComboBarItem &row = win->doc.comboList.rows.at(r);
        QVERIFY(row.done);
        int filled = 0;
        double first = std::numeric_limits<double>::quiet_NaN();
        for (qsizetype b = 0; b < win->doc.comboBars.size(); ++b) {
            const ComboBar &v = win->doc.comboBars.at(b).at(r);
            // Bars at which the row did not trade hold NaN and are skipped.
            if (std::isnan(v.open))
                continue;
            if (std::isnan(first))
                first = v.open;
            ++filled;
            QVERIFY(v.low <= v.open && v.open <= v.high);
            QVERIFY(v.low <= v.close && v.close <= v.high);
            const QDateTime t = win->doc.bars.at(b).time;
            // The evening before belongs to the session, so bars may carry the date of the 14th.
            QVERIFY2(t.date() == day || t.date() == day.addDays(-1), qPrintable(t.toString()));
        }
        QVERIFY(filled > 50);
        QVERIFY(!std::isnan(row.value));
        // The offset is the main open minus the row's first open. Adding it to the row's prices
        // makes both start at the same height.
        QCOMPARE(row.value, mainOpen - first);
    }
    // Their volume profiles: day profiles of each row's date on the shared price grid.
    QTRY_VERIFY_WITH_TIMEOUT(!win->doc.comboList.rows.at(2).levels.isEmpty()
                                     && !win->doc.comboList.rows.at(1).levels.isEmpty()
                                     && !win->doc.comboList.rows.at(0).levels.isEmpty(),
                             10000);
    QList<QDate> profiles;
    for (qsizetype k = 0; k < chart->chartRequests.size(); ++k) {
        const QJsonObject &o = chart->chartRequests.at(k);
        if (o.value(QLatin1String("mod")).toString() != QLatin1String("CMH"))
            continue;
        // The profiles come as a request of their own, with mode "CMH", kind 1 and the day time
        // frame, once for each row.
        QCOMPARE(chart->chartRequestKinds.at(k), 1);
        QCOMPARE(o.value(QLatin1String("tf")).toInt(), 86460);
        profiles << QDate::fromString(o.value(QLatin1String("date")).toString(),
                                      QStringLiteral("dd/MM/yyyy"));
    }
    std::sort(profiles.begin(), profiles.end());
    QCOMPARE(profiles, (QList<QDate>{days.at(2), days.at(1), days.at(0)}));
    // The largest volume of a single level over the three rows. The document keeps it, so the
    // profiles can be drawn to one common width.
    qint64 most = 0;
    for (int r = 0; r < 3; ++r) {
        for (const auto &level : win->doc.comboList.rows.at(r).levels) {
            // Each level has to be found among the levels of the chart's own histogram, which is
            // what the shared price grid means.
            QVERIFY(win->doc.hhist.findLevel(level.first) >= 0);
            most = qMax(most, level.second);
        }
    }
    QCOMPARE(win->doc.maxComboValue, most);
    QVERIFY(most > 0);
    QVERIFY(win->doc.comboList.rows.at(3).levels.isEmpty());
}

void tst_ChartWin::comboJobPrices_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<double>("coeff");
    QTest::addColumn<QList<double>>("values");

    // Open 10.1, close 10.6, high 10.9, low 9.9 on a 0.25 step: a coefficient of kind 1
    // multiplies before the rounding (10.1 × 2 = 20.2 gives 20.25, not 20).
    QTest::newRow("no split") << 0 << 1.0 << QList<double>{11, 10, 10, 10.5};
    // Doubled first and rounded afterwards: 21.8 to 21.75, 19.8 to 19.75, 20.2 to 20.25 and 21.2
    // to 21.25. Rounding first would give 22, 20, 20 and 21.
    QTest::newRow("split of kind 1") << 1 << 2.0 << QList<double>{21.75, 19.75, 20.25, 21.25};
    // A split of kind 2 does not change the prices here, so the values match the row without a
    // split.
    QTest::newRow("split of kind 2") << 2 << 2.0 << QList<double>{11, 10, 10, 10.5};
}

void tst_ChartWin::comboJobPrices()
{
    QFETCH(int, kind);
    QFETCH(double, coeff);
    QFETCH(QList<double>, values);
    Chart *win = open();
    QVERIFY(win);
    SymbolInfoItem *es = choose(win, kEs);
    QVERIFY(es);
    // A copy of the instrument, so the split does not stay on the item the hub hands out. The
    // split lies three days after the record's day, so it applies to its prices.
    SymbolInfoItem sym = *es;
    const QDate day(2026, 12, 10);
    if (kind != 0)
        sym.splits = {SplitItem{day.addDays(3), coeff, kind}};
    win->doc.instrument = &sym;
    win->doc.chartType = TnQmlType::TimeFrame;
    win->doc.timeFrame = 300;
    win->doc.priceStep = 0.25;
    // Parameters of the job: the request id, the day asked for, the shift of four days onto the
    // chart, whether the row is a monthly one, the length of the chart's month and the generation
    // of the load.
    const Chart::ComboJobParam param{0, day, 4, false, 31, win->loadGeneration};
    const QDateTime t(day, QTime(14, 32), Qt::UTC);
    // Merged into row 2 of an empty chart, so the merge has to create the bar. 14:32 falls into
    // the five minutes from 14:30.
    mergeComboReply(win, comboReply({comboRecord(t, "10.1", "10.6", "10.9", "9.9")}), 2, param);
    QCOMPARE(win->doc.bars.size(), 1);
    // Into the chart's five-minute bar four days on.
    QCOMPARE(win->doc.bars.at(0).time, QDateTime(day.addDays(4), QTime(14, 30), Qt::UTC));
    QVERIFY(!win->doc.bars.at(0).label.isEmpty());
    QCOMPARE(win->doc.comboBars.size(), 1);
    const ComboBar &b = win->doc.comboBars.at(0).at(2);
    QCOMPARE((QList<double>{b.high, b.low, b.open, b.close}), values);
    // An entry has room for all rows, and those without data hold NaN instead of 0, which would
    // pass for a price.
    QVERIFY(std::isnan(win->doc.comboBars.at(0).at(1).open));
    // The document points at the local copy, so the hub's item is put back before the copy goes.
    win->doc.instrument = es;
}

// Several minute records become one combo bar of the chart's time frame, with the Heikin-Ashi
// values worked out along the way.
void tst_ChartWin::comboJobMergesBarValues()
{
    Chart *win = open();
    QVERIFY(win);
    QVERIFY(choose(win, kEs));
    win->doc.chartType = TnQmlType::TimeFrame;
    win->doc.timeFrame = 300;
    win->doc.priceStep = 0.25;
    const QDate day(2026, 12, 10);
    const Chart::ComboJobParam param{0, day, 1, false, 31, win->loadGeneration};
    const auto at = [day](int h, int m) { return QDateTime(day, QTime(h, m), Qt::UTC); };
    // Two minutes of one five-minute bar, a minute without an open, then the next bar.
    mergeComboReply(win, comboReply({comboRecord(at(10, 0), "100", "101", "102", "99"),
                                  comboRecord(at(10, 1), "103", "104", "105", "100"),
                                  QJsonObject{{QStringLiteral("m"),
                                               QString::number(at(10, 2).toSecsSinceEpoch())},
                                              {QStringLiteral("pc"), QStringLiteral("98")},
                                              {QStringLiteral("pl"), QStringLiteral("97")}},
                                  comboRecord(at(10, 5), "98", "99", "100", "96")}),
                      0, param);
    QCOMPARE(win->doc.bars.size(), 2);
    const ComboBar &a = win->doc.comboBars.at(0).at(0);
    // High and low over every minute, the open of the first, the close of the last.
    QCOMPARE((QList<double>{a.high, a.low, a.open, a.close}), (QList<double>{105, 97, 100, 98}));
    // (105 + 97 + 100 + 98) / 4 = 100. The first bar has none before it, so its Heikin-Ashi open
    // is its plain open of 100.
    QCOMPARE(a.haClose, (105 + 97 + 100 + 98) / 4.0);
    QCOMPARE(a.haOpen, 100.0);
    QCOMPARE(a.haHigh, 105.0);
    QCOMPARE(a.haLow, 97.0);
    const ComboBar &b = win->doc.comboBars.at(1).at(0);
    QCOMPARE((QList<double>{b.high, b.low, b.open, b.close}), (QList<double>{100, 96, 98, 99}));
    // Heikin-Ashi open from the bar before.
    QCOMPARE(b.haOpen, (a.haOpen + a.haClose) / 2);
    QCOMPARE(b.haClose, (100 + 96 + 98 + 99) / 4.0);
    QCOMPARE(b.haHigh, qMax(100.0, qMax(b.haOpen, b.haClose)));
    QCOMPARE(b.haLow, qMin(96.0, qMin(b.haOpen, b.haClose)));
}

// A monthly row is shifted by the length of the chart's month so that equal days of the month
// meet. October has one day more than November, and its 31st must not be mixed into the bars of
// the 30th.
void tst_ChartWin::comboMonthlyRowPastTheChartMonth()
{
    Chart *win = open();
    QVERIFY(win);
    QVERIFY(choose(win, kEs));
    win->doc.chartType = TnQmlType::TimeFrame;
    win->doc.timeFrame = 3600;
    win->doc.priceStep = 0.25;
    // An October row over a November chart (30 days).
    const Chart::ComboJobParam param{0, QDate(2026, 10, 30), 1, true, 30, win->loadGeneration};
    mergeComboReply(win, 
            comboReply({comboRecord(QDateTime(QDate(2026, 10, 30), QTime(15, 10), Qt::UTC),
                                    "100", "101", "102", "99"),
                        comboRecord(QDateTime(QDate(2026, 10, 31), QTime(15, 10), Qt::UTC),
                                    "110", "111", "112", "109")}),
            0, param);
    QCOMPARE(win->doc.bars.size(), 2);
    // 30 October goes to 30 November, and 15:10 falls into the hour from 15:00.
    QCOMPARE(win->doc.bars.at(0).time, QDateTime(QDate(2026, 11, 30), QTime(15, 0), Qt::UTC));
    // The 31st does not join the chart's last day: it falls one day past the month.
    QCOMPARE(win->doc.bars.at(1).time, QDateTime(QDate(2026, 12, 1), QTime(15, 0), Qt::UTC));
    QCOMPARE(win->doc.comboBars.at(0).at(0).open, 100.0);
    QCOMPARE(win->doc.comboBars.at(1).at(0).open, 110.0);
}

// A reply that cannot be parsed costs the row one day. The row still signals, asks for its next
// day and finishes, as the whole chart would otherwise wait for it.
void tst_ChartWin::comboUnparsableReplyMovesOn()
{
    Chart *win = open();
    QVERIFY(win);
    SymbolInfoItem *sym = choose(win, kEs);
    QVERIFY(sym);
    win->applied = true;
    win->doc.chartType = TnQmlType::TimeFrame;
    win->doc.timeFrame = 300;
    win->doc.comboActive = true;
    win->doc.comboLoadsPending = 1;
    ComboBarItem &row = win->doc.comboList.rows[1];
    // The row stands on its first day of two, with a request open under the id 7777.
    row.date = row.currentDay = QDate(2026, 12, 10);
    row.lastDay = QDate(2026, 12, 11);
    row.barsRequestId = 7777;
    BackendChart *chart = backendChart(*peer);
    chart->chartRequests.clear();
    // The job signals from its pool thread: the rows are noted on this thread, queued, after
    // the window took the job's result; the next day may follow before the test looks.
    QObject spyContext;
    QList<qsizetype> done;
    bool emptyAfterFirst = false;
    // The state after the bad reply is noted in the slot, since the following day may already have
    // filled the chart by the time the test thread gets to look.
    connect(win, &Chart::sig_LoadComboJob, &spyContext, [&, win](qsizetype row) {
        if (done.isEmpty())
            emptyAfterFirst = win->doc.bars.isEmpty() && win->doc.comboBars.isEmpty();
        done.append(row);
    }, Qt::QueuedConnection);
    // The return value says that the id belongs to a combo row; the parsing itself goes to the
    // pool.
    QVERIFY(win->comboChartDataReply(7777, QStringLiteral("{\"no\":"), false));
    QTRY_VERIFY(!done.isEmpty());
    QCOMPARE(done.at(0), qsizetype(1));
    QVERIFY(emptyAfterFirst);
    // The row goes on with its next day, and ends after it.
    QTRY_COMPARE(comboRequestDays(chart), QList<QDate>{QDate(2026, 12, 11)});
    QTRY_VERIFY(win->doc.comboList.rows.at(1).done);
    // The count of loading rows drops when the row has passed its last day, not at each reply.
    QCOMPARE(win->doc.comboLoadsPending, 0);
    QVERIFY(!win->doc.comboBars.isEmpty());
    // A second signal for the same row, of no outstanding request, changes nothing.
    emit win->sig_LoadComboJob(1);
    QTest::qWait(50);
    // After Friday the 11th the row moved on to the next trading day, Monday the 14th, which is
    // past its end. The extra signal must not push it further.
    QCOMPARE(win->doc.comboList.rows.at(1).currentDay, QDate(2026, 12, 14));
    QCOMPARE(comboRequestDays(chart).size(), 1);
}

void tst_ChartWin::comboOffsets_data()
{
    QTest::addColumn<QList<double>>("mainOpens");
    QTest::addColumn<QList<double>>("rowOpens");
    QTest::addColumn<double>("offset");

    const double nan = std::numeric_limits<double>::quiet_NaN();
    QTest::newRow("first opens") << QList<double>{100, 101} << QList<double>{90, 95} << 10.0;
    // The first open that is a number is taken on each side on its own: 100.5 from bar 1 and 96
    // from bar 2, which gives 4.5. They need not belong to the same bar.
    QTest::newRow("NaN opens skipped")
            << QList<double>{nan, 100.5, 101} << QList<double>{nan, nan, 96} << 4.5;
    // If either side has no open at all there is no offset, and the value stays NaN.
    QTest::newRow("row without opens") << QList<double>{100} << QList<double>{nan} << nan;
    QTest::newRow("chart without opens") << QList<double>{nan, nan} << QList<double>{90, 91}
                                         << nan;
}

// Both rows get the same opens, but the second one is switched off. That it has no offset is thus
// due to its state and not to missing data.
void tst_ChartWin::comboOffsets()
{
    QFETCH(QList<double>, mainOpens);
    QFETCH(QList<double>, rowOpens);
    QFETCH(double, offset);
    Chart *win = open();
    QVERIFY(win);
    QList<ComboBarItem> &rows = win->doc.comboList.rows;
    rows[0].date = QDate(2026, 12, 10);
    rows[1].date = QDate(2026, 12, 9);
    rows[1].state = 0;
    // The shorter list is filled up with NaN, so the bars and the combo entries keep the same
    // length.
    for (qsizetype i = 0; i < qMax(mainOpens.size(), rowOpens.size()); ++i) {
        ClusterChartItem bar;
        bar.open = mainOpens.value(i, std::numeric_limits<double>::quiet_NaN());
        win->doc.bars.append(bar);
        QList<ComboBar> entry(ComboBarListModel::kMaxRows);
        entry[0].open = entry[1].open = rowOpens.value(i, std::numeric_limits<double>::quiet_NaN());
        win->doc.comboBars.append(entry);
    }
    win->calcComboOffsets();
    if (std::isnan(offset))
        QVERIFY(std::isnan(rows.at(0).value));
    else
        QCOMPARE(rows.at(0).value, offset);
    // A row switched off keeps no offset.
    QVERIFY(std::isnan(rows.at(1).value));
}

// Combo entries are matched to bars by index. When a bar is inserted in the middle or in front,
// the combo table has to get an empty entry at the same place, or the prices of the later bars
// would move to the wrong bar.
void tst_ChartWin::comboBarsStayWithTheirBars()
{
    Chart *win = open();
    QVERIFY(win);
    QVERIFY(choose(win, kEs));
    win->doc.chartType = TnQmlType::TimeFrame;
    win->doc.timeFrame = 300;
    win->doc.priceStep = 0.25;
    const QDate day(2026, 12, 15);
    const auto at = [day](int h, int m) { return QDateTime(day, QTime(h, m), Qt::UTC); };
    const Chart::ComboJobParam param{0, day.addDays(-1), 1, false, 31, win->loadGeneration};
    // Row 0 has bars at 10:00 and 10:10 (shifted a day on), row 3 one at 10:10.
    mergeComboReply(win, comboReply({comboRecord(at(10, 0).addDays(-1), "100", "100", "100", "100"),
                                  comboRecord(at(10, 10).addDays(-1), "110", "110", "110", "110")}),
                      0, param);
    mergeComboReply(win, comboReply({comboRecord(at(10, 10).addDays(-1), "300", "300", "300", "300")}),
                      3, param);
    QCOMPARE(win->doc.bars.size(), 2);
    // A main-history bar lands between them, and one before all.
    QCOMPARE(win->doc.findOrAddBar(at(10, 5)), 1);
    // Inserting in front moves everything on by one: the bars are now 9:55, 10:00, 10:05 and
    // 10:10, and the entries 0 and 2 are the new empty ones.
    QCOMPARE(win->doc.findOrAddBar(at(9, 55)), 0);
    QCOMPARE(win->doc.bars.size(), 4);
    QCOMPARE(win->doc.comboBars.size(), 4);
    const auto open = [win](int bar, int row) { return win->doc.comboBars.at(bar).at(row).open; };
    QVERIFY(std::isnan(open(0, 0)));
    QCOMPARE(open(1, 0), 100.0);
    QVERIFY(std::isnan(open(2, 0)));
    QVERIFY(std::isnan(open(2, 3)));
    QCOMPARE(open(3, 0), 110.0);
    QCOMPARE(open(3, 3), 300.0);
    // The inserted entry has its full number of rows, so painters can index it by row like the
    // others.
    QCOMPARE(win->doc.comboBars.at(2).size(), ComboBarListModel::kMaxRows);
    // A bar past the table's end leaves the table to grow there.
    QCOMPARE(win->doc.findOrAddBar(at(11, 0)), 4);
    // The chart now has five bars and the table four entries. A reader has to check the table's
    // size, as a missing entry at the end means no data.
    QCOMPARE(win->doc.comboBars.size(), 4);
}

// The job parses on its own thread and hands the records over with a queued signal; the merge
// happens on the window's thread. Until the event loop runs, neither the bars nor the combo table
// may have changed.
void tst_ChartWin::comboJobMergesOnTheGuiThread()
{
    Chart *win = open();
    QVERIFY(win);
    QVERIFY(choose(win, kEs));
    win->applied = true;
    win->doc.chartType = TnQmlType::TimeFrame;
    win->doc.timeFrame = 300;
    win->doc.priceStep = 0.25;
    win->doc.comboActive = true;
    win->doc.comboLoadsPending = 1;
    const QDate day(2026, 12, 10);
    ComboBarItem &row = win->doc.comboList.rows[2];
    // The row is on its last day, so one reply finishes it.
    row.date = row.currentDay = row.lastDay = day;
    row.barsRequestId = 7001;
    const QString reply = comboReply({comboRecord(QDateTime(day, QTime(14, 32), Qt::UTC), "100",
                                                  "101", "102", "99")});
    // Counts the job's signals directly, which separates the jobs that handed over a result from
    // the one that gave up.
    QSignalSpy queued(win, &Chart::sig_LoadComboJob);
    // A job of a cleared load hands nothing over.
    win->loadComboJob(reply, 2, {7001, day, 1, false, 31, win->loadGeneration - 1});
    QCOMPARE(queued.count(), 0);
    // One of a request the row no longer waits for is dropped by the window.
    win->loadComboJob(reply, 2, {6999, day, 1, false, 31, win->loadGeneration});
    // Run here as the pool runs it: the job leaves the bars to the window's thread.
    win->loadComboJob(reply, 2, {7001, day, 1, false, 31, win->loadGeneration});
    QCOMPARE(queued.count(), 2);
    QVERIFY(win->doc.bars.isEmpty());
    QVERIFY(win->doc.comboBars.isEmpty());
    // The event loop now delivers both signals. One bar is the proof that the first was dropped
    // and the second merged: 14:32 on the 10th became 14:30 on the 11th.
    QTRY_VERIFY(win->doc.comboList.rows.at(2).done);
    QCOMPARE(win->doc.comboLoadsPending, 0);
    QCOMPARE(win->doc.bars.size(), 1);
    QCOMPARE(win->doc.bars.at(0).time, QDateTime(day.addDays(1), QTime(14, 30), Qt::UTC));
    QCOMPARE(win->doc.comboBars.size(), 1);
    const ComboBar &b = win->doc.comboBars.at(0).at(2);
    QCOMPARE((QList<double>{b.high, b.low, b.open, b.close}), (QList<double>{102, 99, 100, 101}));
}

// The plot is painted as often as possible while the main load and the row jobs are running.
// Painting reads the same lists the loads fill, so changes made outside the window's thread would
// show up here.
void tst_ChartWin::comboRowsLoadWhileThePlotPaints()
{
    Chart *win = open();
    QVERIFY(win);
    QVERIFY(choose(win, kEs));
    const QDate day(2026, 12, 15);
    setPanel(win, TnQmlType::TimeFrame, 300, day, day);
    win->doc.chartKind = TnQmlType::CkBar;
    win->setComboChart(true);
    win->doc.comboTf = 86460;
    win->comboAutoRange();
    // Five rows stay on, which gives several row loads at the same time.
    for (int i = 5; i < win->doc.comboList.rows.size(); ++i)
        win->doc.comboList.rows[i].state = 0;
    QVERIFY(win->hasPlot());
    win->onApplyClick();
    QCOMPARE(win->doc.comboLoadsPending, 5);
    // The window renders frame after frame while the main load and every row's jobs run.
    int frames = 0;
    QDeadlineTimer deadline(60000);
    while ((win->doc.comboLoadsPending > 0 || win->loadRunning()) && !deadline.hasExpired()) {
        // Grabbing the window forces a full frame within the call, whether or not one was due. The
        // event loop is then run by hand, so queued results are merged between two frames.
        QVERIFY(!win->qmlWin->grabWindow().isNull());
        ++frames;
        QCoreApplication::processEvents();
    }
    QVERIFY(win->doc.comboLoadsPending == 0 && !win->loadRunning());
    QVERIFY(frames > 0);
    QVERIFY(!win->qmlWin->grabWindow().isNull());
    QVERIFY(!win->doc.bars.isEmpty());
    // The combo table may be shorter than the chart but not longer, as an entry without a bar
    // could not be placed.
    QVERIFY(win->doc.comboBars.size() <= win->doc.bars.size());
    for (int r = 0; r < win->doc.comboList.rows.size(); ++r) {
        const ComboBarItem &row = win->doc.comboList.rows.at(r);
        if (!row.date.isValid() || row.state == 0)
            continue;
        QVERIFY(row.done);
        int filled = 0;
        // Counts the bars at which the row has an open; the size check covers entries that are too
        // short for it.
        for (const QList<ComboBar> &entry : std::as_const(win->doc.comboBars))
            filled += r < entry.size() && !std::isnan(entry.at(r).open) ? 1 : 0;
        QVERIFY2(filled > 50, qPrintable(QString::number(r)));
    }
}

// The class with Q_OBJECT is defined in this source file and not in a header, so its generated moc
// file has to be included here, after the class.
QTEST_MAIN(tst_ChartWin)
#include "tst_chartwin.moc"
