// The chart window controller as the program opens it: the real hub logs on to the loopback
// backend, which serves the catalogue, the saved settings and the chart days; the window
// runs on small test views (with and without a plot item).
#include "backendcatalog.h"
#include "backendchart.h"
#include "backendpeer.h"
#include "backendsources.h"
#include "chart/dateaxis.h"
#include "chart/priceaxis.h"
#include "hubpeertest.h"
#include "module/chart/chart.h"
#include "peerlink.h"
#include "qcustomplot/qcaxisrect.h"
#include "probepeer.h"
#include "streampeer.h"
#include "symbolinfoitem.h"
#include "testca.h"
#include "tnidnamemodel.h"
#include "tnkeys.h"
#include "tnmessage.h"
#include "tnqmltype.h"
#include "tnsettings.h"
#include "tnutils.h"

#include <QAbstractItemModelTester>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSemaphore>
#include <QSettings>
#include <QStandardPaths>
#include <QThreadPool>
#include <QtTest>

#include <atomic>
#include <memory>

namespace {

// Marks the start-up areas that these tests do not wait for as loaded, so that the logon can
// complete. The flag for the settings sequences is among them, so a completed logon does not prove
// that this list has arrived; open() waits for it separately.
void markOtherAreasReady(LogonProcState &st)
{
    st.sourcesReady = st.exchConnReady = st.accountsReady = true;
    st.selfParamSeqReady = st.groupParamsReady = true;
    st.globalPropLoaded = st.globalHotkeyLoaded = st.alertPropLoaded = st.domPropLoaded = true;
    st.customColorPropLoaded = st.chartHotkeyLoaded = st.tradingDomHotkeyLoaded = true;
    st.globalLimitTemplateLoaded = st.globalLimitLoaded = st.propSaverLoaded = true;
    st.userDrawsLoaded = st.userLinesLoaded = true;
}

// The result of getString is not looked at: if it writes nothing, the caller gets an empty string.
QString field(const TnMessage &m, int id)
{
    QString value;
    m.getString(id, value);
    return value;
}

// Gives a settings group in the text form in which the backend returns it, for use as the content
// of a reply.
QString packed(const TnBaseJSON &set)
{
    return QString::fromLatin1(TnBaseJSON::pack(set));
}

// Turns suffixes into the names used on the wire: "_options" becomes "Chart_options".
QStringList chartNames(const QStringList &suffixes)
{
    QStringList out;
    for (const QString &s : suffixes)
        out << QStringLiteral("Chart") + s;
    return out;
}

} // namespace

// init() builds a new backend, engine and hub for each test, while the probe peer and the growing
// sequence number last for the whole run. A test usually prepares the peer first, then calls
// open(), which logs on when needed, and then works on the controller's members directly.
class tst_ChartWin : public QObject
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
    void plotSetUp();
    void lastPriceLabelSide_data();
    void lastPriceLabelSide();
    void leftAxisFollowsOnlyWhenShown();
    void clearDataResetsThePlot();
    void clearDataWithoutPlot();
    void comboRowColours();
    void teardownWaitsForJobs();

private:
    // Stale names get a newer sequence on the peer than the cache holds.
    void serveStale(const QStringList &suffixes);
    // Returns null if the logon, the page or its window does not come in time, so the result has
    // to be checked first.
    Chart *open(const QString &view = QStringLiteral("TestChart"), bool layout = false);
    QObject *ctrl(Chart *win, const char *name) const { return win->findCtrl(QLatin1String(name)); }
    bool busyShown(Chart *win) const { return ctrl(win, "busyInd")->property("visible").toBool(); }
    bool cancelShown(Chart *win) const
    {
        auto *cancel = qobject_cast<QQuickItem *>(ctrl(win, "busyCancel"));
        return cancel && cancel->isVisible();
    }
    // The test view keeps the names of the functions called on it in its "calls" property, which
    // makes calls from the controller into QML countable.
    int callCount(Chart *win, const QString &name) const
    {
        return win->qmlWin->property("calls").toStringList().count(name);
    }

    ProbePeer probe;
    std::unique_ptr<BackendPeer> peer;
    StreamPeer *stream = nullptr;
    std::unique_ptr<QQmlApplicationEngine> engine;
    std::unique_ptr<TnData> hub;
    // The testers watch models that live inside the chart windows, so they must be dropped before
    // the windows go; cleanup() does this first.
    QList<std::shared_ptr<QAbstractItemModelTester>> testers;
    // 317s the peer holds: name, id, link.
    struct Asked
    {
        QString name;
        int reqId;
        PeerLink *link;
    };
    // Filled by the responder in the order in which the requests arrive. The links are borrowed
    // pointers, so an entry can be answered only while its connection lives.
    QList<Asked> asked;
    // Sequence of the stale names: above what earlier tests left in the cache.
    int seq = int(QDateTime::currentSecsSinceEpoch() % 1000000) * 100;
};

void tst_ChartWin::initTestCase()
{
    // Test mode and the names come before the first use of QSettings, since the place of the store
    // depends on them.
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setOrganizationName(QStringLiteral("TarnexTest"));
    QCoreApplication::setApplicationName(QStringLiteral("tst_chartwin"));
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    // The views use these types, so they must be registered before the first one is loaded.
    TnQmlType::registerQmlTypes();
    TnKeys keys = TnKeys::defaults();
    keys.logonKeyHead = QStringLiteral("head-12-char");
    keys.logonKeyTail = QStringLiteral("tail-14-chars!");
    TnKeys::set(keys);
    QVERIFY(probe.listen());
}

void tst_ChartWin::init()
{
    // Built from the same names as the application's, then cleared, so no value of an earlier test
    // reaches the next hub.
    QSettings store(QSettings::IniFormat, QSettings::UserScope,
                    QCoreApplication::organizationName(), QCoreApplication::applicationName());
    store.clear();
    // The host search is pointed at the probe peer. The logon goes elsewhere: to the backend peer,
    // whose port is put into linkPort below.
    store.setValue(QStringLiteral("BackendHosts"), QStringList{probe.hostEntry()});
    store.setValue(QStringLiteral("CaFile"), TestCa::caFile());
    store.setValue(QStringLiteral("auto_run"), false);
    store.sync();

    peer = std::make_unique<BackendPeer>();
    QVERIFY(peer->listen());
    CatalogOptions options;
    options.checkLogin = false;
    installCatalog(*peer, options);
    installChart(*peer);
    stream = startLocalMarketData(*peer);
    QVERIFY(stream);
    asked.clear();
    // Lifts the stale names above what the previous test left in the cache; otherwise they would
    // count as current and would not be asked for again. The start value grows by 100 for each
    // second between runs, apart from its wrap-around.
    seq += 10;

    engine = std::make_unique<QQmlApplicationEngine>();
    hub = std::make_unique<TnData>(nullptr, engine.get(), false);
    // The periodic check is stopped so that it cannot act in the middle of a test.
    hub->checkTimer.stop();
    // Must be set before a view is loaded, because the QML code reaches the hub under this name.
    engine->rootContext()->setContextProperty(QStringLiteral("tndata"), hub.get());
    // The link settings are written after the probe has ended and its queued events have run, so
    // none of these can follow the change.
    QTRY_VERIFY(!hub->isProbeRunning());
    QCoreApplication::processEvents();
    hub->settings->linkPort = peer->port();
    hub->settings->login = QStringLiteral("demo");
    hub->settings->password = QStringLiteral("pw");
    // The hub is the context object, so the connection ends with it. A refused logon leaves isAuth
    // false and the start-up is not continued.
    connect(hub.get(), &TnData::sig_BackendMessage, hub.get(), [this](const TnMessage &m) {
        if (m.type() == TnMessage::ocaLogonRep && hub->isAuth) {
            markOtherAreasReady(hub->logonProcState);
            hub->startAfterLogon();
        }
    });
    for (const char *view : {"TestChart", "TestChartBare"})
        hub->registerWinClass(QLatin1String(view), false,
                              [](TnData *h, const QString &name, bool layout) -> TnBaseWin * {
                                  // Both test views get the real Chart controller; just the QML
                                  // side differs. The hub keeps the page, and a test removes it
                                  // through destroyPage.
                                  return new Chart(h, name, layout);
                              });
}

void tst_ChartWin::cleanup()
{
    // Order matters: the testers go before the models they watch, the engine with its QML objects
    // before the hub they refer to, and the peer last, when nobody is connected to it any more.
    testers.clear();
    engine.reset();
    hub.reset();
    peer.reset();
    stream = nullptr;
}

void tst_ChartWin::serveStale(const QStringList &suffixes)
{
    BackendChart *chart = backendChart(*peer);
    // The empty text is a placeholder, because the sequence alone makes the window ask. The
    // content is chosen by the test when it replies.
    for (const QString &s : suffixes)
        chart->selfParams.insert(QStringLiteral("Chart") + s, {seq, QString()});
    // The peer holds the answers; the test gives them.
    peer->setResponder(TnMessage::ocaGetUserSelfParam, [this](PeerLink *link, const TnMessage &m) {
        int id = 0;
        m.getInt(TnMessage::ocfReqId, id);
        // Stores the request without a reply and returns true, which tells the peer that the
        // message has been dealt with. The window therefore stays busy until the test answers.
        asked.append({field(m, TnMessage::ocfName), id, link});
        return true;
    });
}

Chart *tst_ChartWin::open(const QString &view, bool layout)
{
    // The first window of a test logs on; further ones use the same session.
    if (!hub->isAuth) {
        connectToLoopbackPeer(*hub);
        if (!QTest::qWaitFor([this] { return hub->logonProcState.wasCompleted; }, 10000))
            return nullptr;
        // The window decides what to request by comparing sequences, so opening it before the list
        // is in would give too few requests. This name serves as the sign of arrival: once it
        // carries this test's number, the list is there. If the peer does not hold it, there is
        // nothing to wait for.
        const QString last = QStringLiteral("Chart_stClassicProfile");
        BackendChart *chart = backendChart(*peer);
        if (chart->selfParams.contains(last)
            && !QTest::qWaitFor([this, last] { return hub->selfParamSeq.value(last) == seq; }, 5000))
            return nullptr;
    }
    TnBaseWin *page = nullptr;
    hub->runComponent(view, &page, layout);
    auto *win = qobject_cast<Chart *>(page);
    if (!win || !QTest::qWaitFor([win] { return win->qmlWin != nullptr; }, 5000))
        return nullptr;
    // The testers check the three models for the whole life of the window and report a broken
    // model rule, such as a wrong insert signal, as a failure of the running test.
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
    Chart *win = open();
    QVERIFY(win);
    // The view was registered as "TestChart", but the controller keeps its own class name. The
    // names of its saved settings start with this one.
    QCOMPARE(win->className, QStringLiteral("Chart"));
    QCOMPARE(win->getViewName(), QStringLiteral("Chart"));
    QCOMPARE(win->getShortName(), QStringLiteral("Chart"));
    QVERIFY(win->menuIndependentMode && win->menuMarketReplay);
    QVERIFY(!win->menuCloneWindow && !win->menuDesktop && !win->menuSymbolLookup);
    // Pointer comparison: QML must get the controller's own object, because changes to a copy
    // would be lost.
    QCOMPARE(win->property("p_Settings").value<TnBaseProp *>(), &win->p_Settings);
    QCOMPARE(win->property("p_comboList").value<ComboBarListModel *>(), &win->doc.comboList);
    QCOMPARE(win->property("p_DeltaType").toInt(), 2);
    QSignalSpy changed(win, &Chart::deltaTypeChanged);
    // Setting the property from outside has to reach the document, as value 1, and to give exactly
    // one change signal.
    win->setProperty("p_DeltaType", QVariant::fromValue(TnQmlType::DtTickDirect));
    QCOMPARE(changed.count(), 1);
    QCOMPARE(win->doc.deltaType, 1);
}

void tst_ChartWin::settingsRequests_data()
{
    QTest::addColumn<QStringList>("stale");
    QTest::addColumn<bool>("layout");
    QTest::addColumn<QStringList>("expected");

    // Deliberately not in the window's order: the expected list below shows that the window's own
    // order decides, not the one in which the peer holds the names.
    const QStringList three = {QStringLiteral("_stClassicProfile"), QStringLiteral("_options"),
                               QStringLiteral("_stCot")};
    QTest::newRow("three stale, in window order")
            << three << false
            << chartNames({QStringLiteral("_options"), QStringLiteral("_stCot"),
                           QStringLiteral("_stClassicProfile")});
    QTest::newRow("all stale") << Chart::settingsSuffixes() << false
                               << chartNames(Chart::settingsSuffixes());
    QTest::newRow("all current") << QStringList() << false << QStringList();
    // Although every name is stale, a window opened from a layout asks for one group only.
    QTest::newRow("layout window") << Chart::settingsSuffixes() << true
                                   << chartNames({QStringLiteral("_stClassicProfile")});
}

void tst_ChartWin::settingsRequests()
{
    QFETCH(QStringList, stale);
    QFETCH(bool, layout);
    QFETCH(QStringList, expected);
    // The last name tells the test that the sequence list arrived.
    QStringList served = stale;
    if (!served.contains(QStringLiteral("_stClassicProfile")) && !stale.isEmpty())
        served << QStringLiteral("_stClassicProfile");
    serveStale(served);
    if (stale.isEmpty())
        serveStale({});
    Chart *win = open(QStringLiteral("TestChart"), layout);
    QVERIFY(win);
    // Every id the hub gave is awaited, also those its request pacing still holds back.
    QCOMPARE(win->pendingRequests.size(), expected.size());
    // The busy sign depends on there being something to wait for; with no stale name it must not
    // appear at all.
    QCOMPARE(busyShown(win), !expected.isEmpty());
    // Loading the settings can be neither cancelled nor measured, so the cancel button and the
    // progress stay hidden.
    QVERIFY(!cancelShown(win));
    QVERIFY(!ctrl(win, "busyProgress")->property("visible").toBool());
    // The pacing may have let just one request through so far, so one is enough here; with none
    // expected the minimum is 0.
    QTRY_VERIFY(asked.size() >= qMin<qsizetype>(1, expected.size()));
    for (const Asked &a : std::as_const(asked))
        QVERIFY(win->pendingRequests.contains(a.reqId));

    // From now on the peer answers; the held ones first.
    const auto answer = [seq = seq](const Asked &a) {
        TnMessage rep;
        rep.setType(TnMessage::ocaGetUserSelfParamRep);
        rep.addInt(TnMessage::ocfReqId, a.reqId);
        rep.addInt(TnMessage::ocfSeq, seq);
        rep.addString(TnMessage::ocfName, a.name);
        rep.addString(TnMessage::ocfText, QString());
        a.link->send(rep);
    };
    // The held requests are answered and the responder is replaced without a turn of the event
    // loop in between, so no request can slip through unanswered.
    for (const Asked &a : std::as_const(asked))
        answer(a);
    peer->setResponder(TnMessage::ocaGetUserSelfParam, [this, answer](PeerLink *link, const TnMessage &m) {
        int id = 0;
        m.getInt(TnMessage::ocfReqId, id);
        // Recorded before it is answered, so last() is this very request and the list keeps the
        // order of arrival.
        asked.append({field(m, TnMessage::ocfName), id, link});
        answer(asked.last());
        return true;
    });
    QTRY_COMPARE(asked.size(), expected.size());
    QStringList names;
    for (const Asked &a : std::as_const(asked))
        names << a.name;
    // Compares the order as well as the content, over the held requests and those the pacing
    // released later.
    QCOMPARE(names, expected);
    QTRY_VERIFY(win->pendingRequests.isEmpty());
    QVERIFY(!busyShown(win));
}

void tst_ChartWin::repliesInAnyOrderEndBusy()
{
    serveStale({QStringLiteral("_options"), QStringLiteral("_stCot"),
                QStringLiteral("_stClassicProfile")});
    Chart *win = open();
    QVERIFY(win);
    // All three must be out before a reply is given. They come in window order, so index 0 is the
    // options, 1 is "_stCot" and 2 is the classic profile.
    QTRY_COMPARE(asked.size(), 3);
    QVERIFY(busyShown(win));

    TnBaseProp options;
    options.createChartProp();
    options.setInt(QStringLiteral("BarWidth"), 9);
    TnBaseProp cot;
    cot.createStCot();
    // The opposite of the present value, so the check at the end cannot pass unless the reply was
    // really applied.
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
    // An empty reply counts as a reply: it takes its id off the list though it brings no settings,
    // and the sign stays on for the other two.
    QTRY_COMPARE(win->pendingRequests.size(), 2);
    QVERIFY(busyShown(win));
    answer(asked.at(0), packed(options));
    QTRY_COMPARE(win->pendingRequests.size(), 1);
    // The group is applied as soon as its own reply is in, without waiting for the rest.
    QCOMPARE(win->doc.barWidth, 9);
    QVERIFY(busyShown(win));
    // The same id again is no longer waited for and changes nothing.
    options.setInt(QStringLiteral("BarWidth"), 4);
    // Sent straight from the hub's signal with an id that has been answered already. The width of
    // 4 must be dropped, because replies are matched by id, not by name.
    emit hub->sig_UserSelfParamReady(asked.at(0).name, asked.at(0).reqId, packed(options));
    QCOMPARE(win->doc.barWidth, 9);
    answer(asked.at(1), packed(cot));
    QTRY_VERIFY(win->pendingRequests.isEmpty());
    QCOMPARE(win->doc.stCot.getBool(QStringLiteral("Show")), cot.getBool(QStringLiteral("Show")));
    QVERIFY(!busyShown(win));
}

// ---- Plot ----

void tst_ChartWin::plotSetUp()
{
    // Set before the window opens, since the lots box takes its first value from the first row of
    // this history: 7, not the smaller 3.
    hub->trading->sizeHist.rows = {{7, QStringLiteral("7")}, {3, QStringLiteral("3")}};
    Chart *win = open();
    QVERIFY(win);
    QVERIFY(win->plotItem);
    QVERIFY(win->plot);
    QCPAxisRect *rect = win->plotItem->axisRect(0);
    // Exactly three axes remain: right, bottom and left. The top one is gone, and the left one
    // exists but is hidden at first.
    QCOMPARE(rect->axes().size(), 3);
    QCOMPARE(rect->axis(QCPAxis::atRight), static_cast<QCPAxis *>(win->rightAxis));
    QCOMPARE(rect->axis(QCPAxis::atBottom), static_cast<QCPAxis *>(win->timeAxis));
    QCOMPARE(rect->axis(QCPAxis::atLeft), static_cast<QCPAxis *>(win->leftAxis));
    QVERIFY(rect->axes(QCPAxis::atTop).isEmpty());
    QVERIFY(!win->leftAxis->visible());
    QCOMPARE(rect->margins().left(), 0);
    QCOMPARE(rect->margins().top(), 0);
    QCOMPARE(rect->margins().right(), 0);
    // Only the bottom margin is worked out by the plot; the left, top and right ones are fixed at
    // 0.
    QCOMPARE(rect->autoMargins(), QCP::MarginSides(QCP::msBottom));
    QVERIFY(win->plotItem->showDrawTools);
    QCOMPARE(win->plot->owner, static_cast<TnBaseWin *>(win));
    QCOMPARE(ctrl(win, "spLots")->property("value").toInt(), 7);
    // At least one call is asked for, because further updates during opening are allowed.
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
    // From here the group counts as saved by the user, so the 13 must survive the change of scale.
    win->p_Settings.isDefault = false;
    win->p_Settings.setInt(QStringLiteral("BarWidth"), 13);
    win->setScaleFactor(1.5);
    QCOMPARE(win->p_Settings.getInt(QStringLiteral("BarWidth")), 13);
    QCOMPARE(win->doc.barWidth, 13);
    win->p_Settings.isDefault = true;
    // With the default mark set again, the new scale builds the defaults afresh and replaces the
    // 13. The document has to follow in both cases, or the plot would draw with the old width.
    win->setScaleFactor(2.0);
    QCOMPARE(win->p_Settings.scaleFactor, 2.0);
    QVERIFY(win->p_Settings.getInt(QStringLiteral("BarWidth")) != 13);
    QCOMPARE(win->doc.barWidth, win->p_Settings.getInt(QStringLiteral("BarWidth")));
}

void tst_ChartWin::lastPriceLabelSide_data()
{
    QTest::addColumn<QString>("pos");
    QTest::addColumn<bool>("side");
    // The match is exact: a capital "S" sets the side, while the small letter, an empty text and
    // another letter do not.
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
    win->p_Settings.setString(QStringLiteral("LastPriceLabelPos"), pos);
    // Changing the setting has no effect on the document by itself; this call carries it over.
    win->applyPlotStyle();
    QCOMPARE(bool(win->doc.lastPriceLabelSide), side);
}

void tst_ChartWin::leftAxisFollowsOnlyWhenShown()
{
    Chart *win = open();
    QVERIFY(win);
    const QCPRange before = win->leftAxis->range();
    win->rightAxis->setRange(QCPRange(4500, 4510));
    // A hidden left axis is not kept up to date.
    QCOMPARE(win->leftAxis->range(), before);
    win->leftAxis->setVisible(true);
    // Showing the axis does not catch up with the right one either. It follows from the next
    // change of range, as the last check shows.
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
    // An open request id. After the clearing it must be 0, so that a late reply no longer matches
    // the row.
    win->doc.comboList.rows[0].barsRequestId = 9999;
    win->timeAxis->setRange(QCPRange(10, 50));
    win->rightAxis->setRange(QCPRange(4500, 4510));
    win->plot->setCrosshair(true, 5, 4505);
    win->plotItem->drawToolsOn = true;
    // The clearing must also end a busy state that is under way, here one with a cancel button and
    // a progress of 40.
    win->StartBusy(true, 40);
    QSignalSpy drawTool(win, &Chart::viewDrawToolChanged);
    win->clearData();
    QVERIFY(win->doc.bars.isEmpty());
    QCOMPARE(win->doc.comboList.rows.at(0).barsRequestId, 0);
    // Both axes go back to 0 to 1, so the old view does not stay behind for the next data, and
    // viewPending is set.
    QCOMPARE(win->timeAxis->range(), QCPRange(0, 1));
    QCOMPARE(win->rightAxis->range(), QCPRange(0, 1));
    // Read through the left axis, where a key of -1 means that no crosshair is shown.
    QCOMPARE(win->leftAxis->crosshairKey(), -1.0);
    QVERIFY(win->plot->viewPending);
    QVERIFY(!win->plotItem->drawToolsOn);
    // The drawing mode is dropped with the data, and the view hears of it once.
    QCOMPARE(drawTool.count(), 1);
    QVERIFY(!busyShown(win));
    QVERIFY(!win->applied);
}

void tst_ChartWin::clearDataWithoutPlot()
{
    Chart *win = open(QStringLiteral("TestChartBare"));
    QVERIFY(win);
    QVERIFY(!win->plotItem);
    // Without a plot item there is no painter either, so clearData() and applyPlotStyle() must do
    // without both pointers.
    QVERIFY(!win->plot);
    win->doc.bars.append(ClusterChartItem());
    win->doc.ticks.append(Tick1secItem());
    win->doc.comboLoadsPending = 2;
    win->StartBusy(false, 100);
    QVERIFY(busyShown(win));
    win->clearData();
    QVERIFY(win->doc.bars.isEmpty());
    QVERIFY(win->doc.ticks.isEmpty());
    // The count of loads still open goes back to 0 along with the data, so nothing goes on waiting
    // for them.
    QCOMPARE(win->doc.comboLoadsPending, 0);
    QCOMPARE(win->doc.orders.rowCount(), 0);
    QVERIFY(!busyShown(win));
    // The style still reaches the document.
    win->p_Settings.setString(QStringLiteral("LastPriceLabelPos"), QStringLiteral("S"));
    win->applyPlotStyle();
    QVERIFY(win->doc.lastPriceLabelSide);
}

void tst_ChartWin::comboRowColours()
{
    Chart *win = open();
    QVERIFY(win);
    const QList<IdNameItem> &colours = hub->colorDialogModel->rows;
    // Row k takes colour k + 1, so the 11 rows use the entries 1 to 11 and the list needs at least
    // 12.
    QVERIFY(colours.size() >= 12);
    QCOMPARE(win->doc.comboList.rows.size(), 11);
    for (int k = 0; k < 11; ++k) {
        const ComboBarItem &row = win->doc.comboList.rows.at(k);
        QCOMPARE(row.color, TnUtils::StrToColor(colours.at(k + 1).name));
        QCOMPARE(row.state, 1);
        QVERIFY(!row.date.isValid());
    }
    // Entry 0 of the colour list is left out; a shift by one would show here.
    QVERIFY(win->doc.comboList.rows.at(0).color != TnUtils::StrToColor(colours.at(0).name));
}

// ---- Teardown ----

void tst_ChartWin::teardownWaitsForJobs()
{
    Chart *win = open();
    QVERIFY(win);
    // One worker: the second job waits in the queue while the first holds the mutex.
    QThreadPool pool;
    // With a single thread the second job cannot start while the first one runs, so it is certain
    // to be still queued when the teardown begins.
    pool.setMaxThreadCount(1);
    win->jobs.setPool(&pool);
    QSemaphore inside;
    std::atomic<int> touched{0};
    std::atomic<bool> sawMark{false};
    win->jobs.start([win, &inside, &sawMark] {
        // The job holds the mutex until it sees the closing mark. The teardown must therefore set
        // the mark before it waits for this mutex or for the job, otherwise neither side could go
        // on.
        QMutexLocker lock(&win->chartMutex);
        inside.release();
        while (!win->jobs.closing())
            QThread::yieldCurrentThread();
        sawMark = true;
    });
    // Queued behind the first job. If it were run during the teardown, it would write to the
    // document of a window that is going away.
    win->jobs.start([win, &touched] {
        QMutexLocker lock(&win->chartMutex);
        win->doc.bars.append(ClusterChartItem());
        ++touched;
    });
    // Blocks until the first job really holds the mutex, so the window is destroyed with a job in
    // flight and not before it began.
    inside.acquire();
    // The count includes the waiting job, not just the one on the thread.
    QCOMPARE(win->jobs.running(), 2);
    QSignalSpy destroyed(win, &QObject::destroyed);
    hub->destroyPage(win->objName);
    // The window is deleted through the event loop, so the test waits for the signal before it
    // reads the results.
    QTRY_COMPARE(destroyed.count(), 1);
    QVERIFY(sawMark);
    // The job that had begun was allowed to finish, while the body of the queued one did not run.
    QCOMPARE(touched.load(), 0);
    // The jobs refer to locals declared after the pool, which are destroyed before it. Waiting
    // here keeps a job from touching them after they are gone.
    pool.waitForDone();
}

QTEST_MAIN(tst_ChartWin)
#include "tst_chartwin.moc"
