// The chart window's control panel against the real hub and the loopback backend: what each
// setter does to the chart on screen, the title, the second-symbol rule, the zoom sizes and
// the limit and study menus the view settings show. Small test views stand in for the
// panel; the program's own chart view is used where a control has to answer.
#include "backendchart.h"
#include "cache/tncache.h"
#include "chart/draw/drawlist.h"
#include "chart/overlays/linelist.h"
#include "chart/overlays/tnlines.h"
#include "chart/draw/tndrawtool.h"
#include "layout/tnlayout.h"
#include "layout/tnlayoutdata.h"
#include "windows/tnwinmodel.h"
#include "chart/plot/dateaxis.h"
#include "chart/plot/priceaxis.h"
#include "limits/limitlist.h"
#include "module/chart/chart.h"
#include "streampeer.h"
#include "market/symbolinfoitem.h"
#include "market/tnsymbolitem.h"
#include "market/tnsymbollist.h"
#include "testtrading.h"
#include "stream/symbolstream.h"
#include "stream/tradestream.h"
#include "limits/tnlimit.h"
#include "limits/tnlimitfactory.h"
#include "tnmessage.h"
#include "records/tnuserdraws.h"
#include "settings/tnpropsaver.h"
#include "app/tnqmltype.h"
#include "settings/tnsettings.h"
#include "qmlerrorguard.h"

#include <QAbstractItemModelTester>
#include <QDir>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSettings>
#include <QStandardPaths>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <memory>

namespace {

// Wednesday noon in New York.
const QDateTime kNow(QDate(2026, 12, 16), QTime(17, 0), Qt::UTC);
constexpr int kEs = 100;       // CME future: tick-number data, not a real-time exchange
// The pair covers both sides of the exchange rules: the stock rows expect a hideVol entry and the
// replacement of the two tick cluster types, the ES rows expect neither.
constexpr int kStock = 10000;  // US stock: real-time exchange, no tick-number data

// The entries of the chart's limit and study submenus, in menu order.
const char *const kClusterLimit[] = {"vol",        "hideVol",   "delta",     "deltaPers",
                                     "trades",     "ticks",     "maxTrade",  "totalVol",
                                     "chart2Vol",  "chart2Delta", "volBuy",  "volSell",
                                     "maxTick",    "imbalanceBuySell"};
// The names vol and delta appear here as well as in the cluster list. In this menu they stand for
// the levels of the second time frame, so a test has to say which menu it reads.
const char *const kOtherLimit[] = {"buy",   "sell",    "DoMdelta", "flowBuySell", "vol",
                                   "delta", "barSize", "cotHigh",  "cotLow"};
const char *const kStudies[] = {"module_stBarComplete", "module_stBarSize", "module_stCot",
                                "grid", "module_stHeatmap", "hhist", "module_tf2_settings",
                                "module_stTpoVol", "module_stUnfinishedAuction", "vhist",
                                "tarnex", "module_vwap"};
const char *const kTaStudies[] = {"module_stATR",        "module_stMovingAverage",
                                  "module_stPivotPoints", "module_stRCI",
                                  "module_stSupertrend", "module_stTDSequential",
                                  "module_stTWap",       "module_stWilliamsFractals"};
const char *const kSettings[] = {"module_settings_bar_tick", "module_stClassicProfile",
                                 "module_ClassicSymbol", "module_settings_cluster_box",
                                 "module_hotkey", "module_settings", "module_settings_last_price"};

// Builds a menu from a fixed action list; N is deduced from the array, so a list can grow without
// a length to keep in step. Limit entries go through the data type conversion and pass an empty
// name, apart from maxTrade with its own caption. Plain entries use the action as their name.
template<size_t N>
void fill(TnSetupModel &menu, const char *const (&actions)[N], bool limits)
{
    // Clearing first makes the result depend on the action list alone, also when the window has
    // already put entries of its own into the menu.
    menu.clear();
    for (const char *a : actions) {
        if (limits) {
            menu.addLimitItem(LimitList::StrToDataType(QLatin1String(a)),
                              QString::fromLatin1(a) == QLatin1String("maxTrade")
                                      ? QStringLiteral("Big Trade")
                                      : QString(),
                              QString());
        } else {
            SetupItem item;
            item.action = QLatin1String(a);
            item.name = item.action;
            menu.addItem(item);
        }
    }
}

// The actions a user sees in a menu, in order.
QStringList shown(const TnSetupModel &menu)
{
    QStringList out;
    for (int r = 0; r < menu.rowCount(); ++r)
        out << menu.data(menu.index(r), TnSetupModel::ActionRole).toString();
    return out;
}

// Lets a data row write its expected menu as one line of text. Blanks in a row count as one
// separator, so the joined string literals in the tables need no care at their seams.
QStringList words(const char *text)
{
    return QString::fromLatin1(text).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

} // namespace

// Qt Test runs the private slots in the order they are declared and calls a slot once for each row
// that its partner ending in _data adds. TestTrading brings the peer, the hub and the QML engine.
// Friend-like access is used throughout: tests write the window's document directly to set a
// starting state, then call one setter or menu update and compare the result.
class tst_ChartPanel : public QObject, public TestTrading
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void tickSizeX_data();
    void tickSizeX();
    void miniContractEntries_data();
    void miniContractEntries();
    void reactions_data();
    void reactions();
    void restoringRunsUnchangedValues_data();
    void restoringRunsUnchangedValues();
    void title_data();
    void title();
    void secondChartRule_data();
    void secondChartRule();
    void zoomRetention_data();
    void zoomRetention();
    void clusterLimitMenu_data();
    void clusterLimitMenu();
    void studyMenus_data();
    void studyMenus();
    void otherLimitMenu_data();
    void otherLimitMenu();
    void chartTypeRefusedDuringLoad();
    void tickClusterTypesReplaced();
    void viewAnchor_data();
    void viewAnchor();
    void comboState();
    void comboAutoRange();
    void comboSameDateCleared();

    void viewTimeFrameReloads();
    void viewChartKindRefits();
    void viewTickTypesThroughTheControl();
    void viewTickMultiplierReloads();
    void viewSavedTickSizePerTimeFrame();
    void viewSymbolWithoutTickNumbers();
    void viewDoMRegistration();
    void goToEndKeepsTheBarsInView_data();
    void goToEndKeepsTheBarsInView();

    // Window records and snapshots.
    void recordFields_data();
    void recordFields();
    void recordRoundTrip();
    void layoutRestoresAfterRestart();
    void snapshotMenuOrder();
    void snapshotSaveReachesEveryChart();
    void snapshotLoadKeepsThePlace();
    void snapshotDroppedClearsLabel_data();
    void snapshotDroppedClearsLabel();
    void snapshotReplyFromThePeer_data();
    void snapshotReplyFromThePeer();
    void snapshotDelete_data();
    void snapshotDelete();

private:
    // The program's view on an instrument chosen as the selector does.
    Chart *viewOn(int id);
    // The captions a user sees in the Load Snapshot submenu.
    static QStringList snapshotCaptions(Chart *win);
    static bool entryShown(Chart *win, const char *action);
    static QString snapshotText(Chart *win);
    // Saves the window as a snapshot through the name dialog's answer.
    static void saveSnapshot(Chart *win, const QString &name);
    // The peer's stored snapshot row, or null.
    const BackendChart::GroupParam *peerRow(const QString &name, int instrId) const;
    // TestChart is the small view registered in init(), which has controls but little behaviour.
    // Passing Chart opens the program's own view, where a control's change runs the window's
    // setter.
    Chart *open(const QString &view = QStringLiteral("TestChart"));
    SymbolInfoItem *choose(Chart *win, int id);
    void fillMenus(Chart *win);
    // An applied chart of ES with one bar and a history range: a reload asks for a day.
    Chart *appliedChart(int type = TnQmlType::TimeFrame, int kind = TnQmlType::CkBar,
                        int id = kEs);
    // The applied chart of the program's own view after a real load of two days.
    Chart *loadedView(int tf);
    // Returns the QML object behind a control, for reading properties such as text or tickSize
    // that the window's own setCtrlVal family does not cover.
    QObject *ctrl(Chart *win, const char *name) const { return win->findCtrl(QLatin1String(name)); }

    // A model tester checks its model only while it exists, so the list keeps those made by open()
    // alive until cleanup().
    QList<std::shared_ptr<QAbstractItemModelTester>> testers;
};

// Runs once before all tests. When a check fails here, Qt Test runs none of the test functions, so
// a missing application environment does not show up as a long list of unrelated failures.
void tst_ChartPanel::initTestCase()
{
    QmlErrorGuard::install();
    QVERIFY(initApp("tst_chartpanel"));
}

// Runs before each data row, so a row never sees windows, saved settings or peer data of the row
// before it. The order matters: storage is emptied first, the peer has its chart and today's data
// before the hub connects, and the small view is registered before any test opens it by name.
void tst_ChartPanel::init()
{
    resetStore();
    // Every test asks the peer: no chart days from an earlier run's cache.
    clearAppData();

    QVERIFY(startBackend());
    installChart(*peer);
    installToday(*peer);
    QVERIFY(startStream());

    QVERIFY(startHub(false));
    registerWin<Chart>(QStringLiteral("TestChart"));
    QVERIFY(logOn());
}

// The testers go before the program is stopped, so none of them watches a model while its window
// is being taken down.
void tst_ChartPanel::cleanup()
{
    testers.clear();
    stopAll();
}

// Opens a chart window and returns it once it can be used, or null when the page is no Chart, its
// QML window does not appear, or its first requests stay unanswered for five seconds. QVERIFY
// cannot be used here because it returns without a value, so callers check the pointer themselves.
Chart *tst_ChartPanel::open(const QString &view)
{
    TnBaseWin *page = nullptr;
    hub->runComponent(view, &page, false);
    auto *win = qobject_cast<Chart *>(page);
    if (!win || !QTest::qWaitFor([win] { return win->qmlWin != nullptr; }, 5000))
        return nullptr;
    // The settings replies end the busy overlay before the panel is used.
    if (!QTest::qWaitFor([win] { return win->pendingRequests.isEmpty(); }, 5000))
        return nullptr;
    // The menus are filled after the settings replies have arrived, and before the testers are
    // attached, so the testers see only the changes that the test itself causes.
    fillMenus(win);
    // The casts give the list one element type, since the menus and the combo list are different
    // model classes. With the QtTest reporting mode, a model that announces its rows wrongly fails
    // the running test instead of just writing to the log.
    for (QAbstractItemModel *m : {static_cast<QAbstractItemModel *>(&win->clusterLimitMenu),
                                  static_cast<QAbstractItemModel *>(&win->otherLimitMenu),
                                  static_cast<QAbstractItemModel *>(&win->studiesMenu),
                                  static_cast<QAbstractItemModel *>(&win->doc.comboList)})
        testers.append(std::make_shared<QAbstractItemModelTester>(
                m, QAbstractItemModelTester::FailureReportingMode::QtTest));
    return win;
}

// Gives each window the same full set of entries, whichever view it uses. The expected lists in
// the menu tests are then purely the result of what the window hides.
void tst_ChartPanel::fillMenus(Chart *win)
{
    fill(win->clusterLimitMenu, kClusterLimit, true);
    fill(win->otherLimitMenu, kOtherLimit, true);
    fill(win->studiesMenu, kStudies, false);
    fill(win->taStudiesMenu, kTaStudies, false);
    fill(win->settingsSubMenu, kSettings, false);
    // The entry is added only when the setup menu lacks it, since lookups go by action and a
    // second one with the same action would leave it unclear which is tested. The submenu pointer
    // refers to the window's own member, so the entry owns nothing.
    if (win->setupMenu.indexOfAction(QStringLiteral("limit_other")) < 0) {
        SetupItem item;
        item.action = QStringLiteral("limit_other");
        item.name = QStringLiteral("Others Limit");
        item.type = TnSetupModel::SubMenuType;
        item.submenu = &win->otherLimitMenu;
        win->setupMenu.addItem(item);
    }
}

// Puts an instrument into the window by writing the fields directly, without the selection path
// that viewOn() runs. Nothing is recalculated here: title, menus and limits stay as they were
// until a test calls a setter or an update method.
SymbolInfoItem *tst_ChartPanel::choose(Chart *win, int id)
{
    // Set before the details are asked for, so whatever depends on the current time already uses
    // the fixed moment.
    hub->clock = [] { return kNow; };
    SymbolInfoItem *item = details(id);
    if (!item)
        return nullptr;
    // The window and its document point at the same item that the hub handed out. A test that
    // changes the item, such as studyMenus() with withDom, changes what the window sees.
    win->symbol = item;
    win->doc.idBaseSymbol = id;
    win->doc.idSymbol = id;
    win->doc.continuousContr = 1;
    win->doc.instrument = item;
    // A multiplier of 1 makes the price step equal to the instrument's md. For ES that is 0.25,
    // which is why the tests further down expect 0.5 for a multiplier of 2 and 1.0 for 4.
    win->doc.tickSize = 1;
    win->doc.priceStep = item->md;
    // Worked out here because the selection path that would do it is not run. The hideVol entry
    // and the tick type rule depend on it.
    win->exchRealtime = hub->isExchRealtime(item);
    return item;
}

// Builds the starting state most setter tests need: an applied chart of past days that holds one
// bar. Controls and document get the same values, so a setter that compares the two, or reads a
// date from a control when it reloads, finds nothing out of step.
Chart *tst_ChartPanel::appliedChart(int type, int kind, int id)
{
    // The peer keeps quiet on chart requests, so a reload that a setter starts stays in progress.
    // Tests can then read a non-zero histReqId without racing the answer.
    backendChart(*peer)->answerCharts = false;
    Chart *win = open();
    if (!win || !choose(win, id))
        return nullptr;
    win->setCtrlVal(QStringLiteral("cbType"), type);
    win->setCtrlVal(QStringLiteral("cbTF"), 60);
    win->setCtrlDate(QStringLiteral("deFrom"), QDate(2026, 12, 14));
    win->setCtrlDate(QStringLiteral("deTo"), QDate(2026, 12, 15));
    win->setCtrlValue(QStringLiteral("rangeValue"), 50);
    // Written straight to the document rather than through setChartType() and its like, because
    // those would clear the chart or start a load themselves.
    win->doc.chartType = type;
    win->doc.chartKind = kind;
    win->doc.timeFrame = 60;
    win->tfText = QStringLiteral("M1");
    // One bar is enough to tell the outcomes apart: it survives a repaint and is gone after a
    // clear or a reload.
    win->doc.bars.append(ClusterChartItem());
    win->doc.bars.last().time = kNow.addSecs(-600);
    // As a load of those two days leaves it: not today's, so the clock changes nothing.
    win->doc.dateFrom = QDate(2026, 12, 14);
    win->doc.dateTo = QDate(2026, 12, 15);
    win->doc.isTodayFrom = win->doc.isTodayTo = false;
    win->today = kNow.date();
    // Set last, after the dates and the bar are in place. From here on a setter treats the chart
    // as one the user has applied, though no load took place and no live stream is attached.
    win->applied = true;
    win->live = false;
    return win;
}

// ---- Tick size multiplier ----

void tst_ChartPanel::tickSizeX_data()
{
    QTest::addColumn<int>("factor");
    QTest::addColumn<int>("tickSize");
    QTest::addColumn<QString>("state");
    QTest::addColumn<int>("expected"); // 0: nothing happens

    // Integer division gives 2 / 3 = 0, which is raised to 1. That differs from the old value 2,
    // so the chart reloads; in the next row the old value is already 1 and nothing happens.
    QTest::newRow("-3 of 2") << -3 << 2 << "applied" << 1;
    QTest::newRow("-3 of 1") << -3 << 1 << "applied" << 0;
    // 2000 * 10 = 20000 is cut to the upper bound of 10000. The row starting at 10000 checks the
    // other side: the cut value equals the old one, so no reload follows.
    QTest::newRow("10 of 2000") << 10 << 2000 << "applied" << 10000;
    QTest::newRow("2 of 3") << 2 << 3 << "applied" << 6;
    QTest::newRow("0") << 0 << 5 << "applied" << 0;
    // 25 / 10 = 2, the fraction being dropped rather than rounded.
    QTest::newRow("-10 of 25") << -10 << 25 << "applied" << 2;
    QTest::newRow("2 of 10000") << 2 << 10000 << "applied" << 0;
    QTest::newRow("not applied") << 2 << 3 << "cleared" << 0;
    QTest::newRow("today's data awaited") << 2 << 3 << "today" << 0;
    QTest::newRow("second symbol's today awaited") << 2 << 3 << "second" << 0;
}

void tst_ChartPanel::tickSizeX()
{
    QFETCH(int, factor);
    QFETCH(int, tickSize);
    QFETCH(QString, state);
    QFETCH(int, expected);
    Chart *win = appliedChart();
    QVERIFY(win);
    // Only one of the three conditions is changed in a row, so a refusal can be traced to that
    // condition alone.
    win->applied = state != QLatin1String("cleared");
    win->todayPending = state == QLatin1String("today");
    win->secondTodayPending = state == QLatin1String("second");
    // The document and the control start from the same number; otherwise the comparison below
    // could pass on a value that was never changed by the call.
    win->doc.tickSize = tickSize;
    ctrl(win, "tickSize")->setProperty("tickSize", tickSize);
    win->setTickSizeX(factor);
    QCOMPARE(ctrl(win, "tickSize")->property("tickSize").toInt(), expected ? expected : tickSize);
    // A new multiplier reloads at once; an unchanged one leaves the chart as it is.
    QCOMPARE(win->histReqId != 0, expected != 0);
    // The bar goes exactly when a reload starts, so an unchanged multiplier must not empty the
    // chart even for a moment.
    QCOMPARE(win->doc.bars.isEmpty(), expected != 0);
}

// ---- What each setter does to the chart ----

void tst_ChartPanel::reactions_data()
{
    QTest::addColumn<QString>("setter");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("symbolId");
    QTest::addColumn<bool>("wasApplied");
    QTest::addColumn<QString>("effect"); // store, repaint, clear, reload

    // One line per setter call: before and after name the expected effect on a chart not yet
    // applied and on an applied one. The tag tells apart rows that use the same setter, since the
    // setter's name alone would appear twice.
    struct Row
    {
        const char *setter;
        QVariant value;
        int type;
        int kind;
        int symbolId;
        const char *before;
        const char *after;
        const char *tag;
    };
    const int tf = TnQmlType::TimeFrame;
    const int bar = TnQmlType::CkBar;
    const int cl = TnQmlType::CkSingleCluster;
    // The outcome can depend on the value or the chart, not just on the setter. A change of the
    // left cluster type to delta only repaints, while the classic type 8 clears; setBox2 on a
    // single cluster chart is stored without a repaint; setHiddenTicks reloads on the stock's tick
    // chart but merely repaints a time-frame chart.
    const Row rows[] = {
            {"setTF", 300, tf, bar, kEs, "clear", "reload", ""},
            {"setTF2", 900, tf, bar, kEs, "store", "repaint", ""},
            {"setRange", 20, 1, bar, kEs, "clear", "clear", ""},
            {"setReverseVolat", 5, 8, bar, kEs, "clear", "reload", ""},
            {"setReverseModel", 5, 8, bar, kEs, "clear", "reload", ""},
            {"setChartType", 1, tf, bar, kEs, "clear", "clear", ""},
            // The second-chart rule repaints the plot's axes also before an Apply.
            {"setChartKind", cl, tf, bar, kEs, "repaint", "repaint", ""},
            {"setBarType", 2, tf, bar, kEs, "store", "repaint", ""},
            {"setClusterType1", 1, tf, cl, kEs, "store", "repaint", " delta"},
            {"setClusterType1", 8, tf, cl, kEs, "store", "clear", " classic"},
            {"setClusterType2", 8, tf, 2, kEs, "store", "clear", " classic"},
            {"setBox1", 300, tf, 3, kEs, "store", "repaint", " box chart"},
            {"setBox2", 300, tf, cl, kEs, "store", "store", " cluster chart"},
            {"setComboChart", true, tf, bar, kEs, "store", "clear", ""},
            {"setComboMergePrice", true, tf, bar, kEs, "store", "repaint", ""},
            {"setComboTf", 604800, tf, bar, kEs, "store", "clear", ""},
            {"setClassicTf", 1800, tf, bar, kEs, "store", "clear", ""},
            {"setViewDoM", true, tf, bar, kEs, "store", "repaint", ""},
            {"setHiddenTicks", true, tf, bar, kEs, "store", "repaint", " time frame"},
            {"setHiddenTicks", true, 7, bar, kStock, "store", "reload", " real-time tick chart"},
            {"setUserLines", false, tf, bar, kEs, "repaint", "repaint", ""},
            {"setLineTime", true, 7, bar, kEs, "store", "reload", ""},
            {"set2ndChart", true, tf, bar, kEs, "repaint", "clear", ""},
            {"setLineType", 1, tf, bar, kEs, "store", "store", ""},
            {"sortGrid", QVariant(), tf, bar, kEs, "repaint", "repaint", ""},
    };
    for (const Row &r : rows) {
        // Each table line becomes two test rows, for example "setClusterType1 delta before Apply"
        // and "setClusterType1 delta after Apply".
        for (const bool applied : {false, true}) {
            const QByteArray tag = QByteArray(r.setter) + r.tag
                                   + (applied ? " after Apply" : " before Apply");
            QTest::newRow(tag.constData())
                    << QString::fromLatin1(r.setter) << r.value << r.type << r.kind << r.symbolId
                    << applied << QString::fromLatin1(applied ? r.after : r.before);
        }
    }
}

// Calls one setter by name on a visible window and then checks the traces of its effect: the
// applied flag, the request number, the bar and the number of frames drawn.
void tst_ChartPanel::reactions()
{
    QFETCH(QString, setter);
    QFETCH(QVariant, value);
    QFETCH(int, type);
    QFETCH(int, kind);
    QFETCH(int, symbolId);
    QFETCH(bool, wasApplied);
    QFETCH(QString, effect);

    Chart *win = appliedChart(type, kind, symbolId);
    QVERIFY(win);
    // The demo user's markets leave US stocks out; this real-time instrument may load here.
    win->symbol->isAllow = true;
    // Overrides the applied state that appliedChart() leaves. The bar is still there in the rows
    // before Apply, so a clear can be seen in both halves of the table.
    win->applied = wasApplied;
    win->qmlWin->show();
    // A window that is not exposed paints nothing, so without this wait a missing repaint could
    // not be told from a window that is not on screen yet.
    QTRY_VERIFY(win->qmlWin->isExposed());
    // Frames that showing the window asks for pass first.
    QTest::qWait(100);
    // The plot lays itself out each time it paints.
    int frames = 0;
    connect(win->plotItem, &QCustomPlot::afterLayout, this, [&frames] { ++frames; });
    const QByteArray name = setter.toLatin1();
    // Stays false when no invokable method matches the name and argument types. That turns a
    // misspelled row or a changed signature into a failure that shows the setter's name.
    bool ok = false;
    if (setter == QLatin1String("setTF")) {
        // The control shows the new value, as it does when the user picks it.
        win->setCtrlVal(QStringLiteral("cbTF"), value.toInt());
        ok = QMetaObject::invokeMethod(win, name, Q_ARG(int, value.toInt()),
                                       Q_ARG(QString, QStringLiteral("M5")));
    } else if (!value.isValid()) {
        // An invalid QVariant in the table marks a method without arguments, as in the sortGrid
        // rows.
        ok = QMetaObject::invokeMethod(win, name);
    } else if (value.typeId() == QMetaType::Bool) {
        // The argument type has to match the method's parameter, so the stored variant's type
        // picks between the bool and the int call.
        ok = QMetaObject::invokeMethod(win, name, Q_ARG(bool, value.toBool()));
    } else {
        ok = QMetaObject::invokeMethod(win, name, Q_ARG(int, value.toInt()));
    }
    QVERIFY2(ok, name);

    if (effect == QLatin1String("reload")) {
        // A refused load tells the user why in an InfoDialog. Its text becomes the failure
        // message, so a row that expected a reload reports the reason and not only a false flag.
        const auto dialogs =
                win->qmlWin->findChildren<QQuickWindow *>(QStringLiteral("InfoDialog"));
        const QString refusal =
                dialogs.isEmpty() ? QString() : dialogs.last()->property("msgText").toString();
        QVERIFY2(win->applied, qPrintable(refusal));
        QVERIFY(win->histReqId != 0);
        QVERIFY(win->doc.bars.isEmpty());
    } else if (effect == QLatin1String("clear")) {
        QVERIFY(!win->applied);
        // No request may be on its way after a clear: the chart stays empty until the user applies
        // it.
        QCOMPARE(win->histReqId, 0);
        QVERIFY(win->doc.bars.isEmpty());
    } else {
        // Store and repaint must leave the flag as the row set it, in either state, and must not
        // touch the bar or ask the peer for anything.
        QCOMPARE(win->applied, wasApplied);
        QCOMPARE(win->histReqId, 0);
        QCOMPARE(win->doc.bars.size(), 1);
        if (effect == QLatin1String("repaint")) {
            QTRY_VERIFY(frames > 0);
        } else {
            // That no frame is drawn can only be checked by giving one time to appear, so the
            // store rows wait a fixed tenth of a second, while the repaint rows end as soon as a
            // frame comes.
            QTest::qWait(100);
            QCOMPARE(frames, 0);
        }
    }
}

// A setter normally ignores the value it already has. While a saved window is being restored, the
// time frame and chart type setters have to run all the same; the runs column tells whether the
// call took effect.
void tst_ChartPanel::restoringRunsUnchangedValues_data()
{
    QTest::addColumn<QString>("setter");
    QTest::addColumn<bool>("restoring");
    QTest::addColumn<bool>("runs");

    QTest::newRow("setTF") << "setTF" << false << false;
    QTest::newRow("setTF restoring") << "setTF" << true << true;
    QTest::newRow("setChartType restoring") << "setChartType" << true << true;
    QTest::newRow("setChartType") << "setChartType" << false << false;
    // These take only a change, restoring or not.
    QTest::newRow("setRange restoring") << "setRange" << true << false;
    QTest::newRow("setReverseVolat restoring") << "setReverseVolat" << true << false;
}

// Calls the chosen setter with the document's own current value, so the only thing that can make
// it act is the restoring flag. The vanished bar shows that it ran.
void tst_ChartPanel::restoringRunsUnchangedValues()
{
    QFETCH(QString, setter);
    QFETCH(bool, restoring);
    QFETCH(bool, runs);
    Chart *win = appliedChart();
    QVERIFY(win);
    win->restoring = restoring;
    if (setter == QLatin1String("setTF"))
        win->setTF(win->doc.timeFrame, win->tfText);
    else if (setter == QLatin1String("setChartType"))
        win->setChartType(win->doc.chartType);
    else if (setter == QLatin1String("setRange"))
        win->setRange(win->doc.rangeValue);
    else
        win->setReverseVolat(win->doc.reverseVolat);
    // Reset before the comparison, because a failing QCOMPARE leaves the function at once and
    // would otherwise leave the flag set for the window's shutdown.
    win->restoring = false;
    QCOMPARE(win->doc.bars.isEmpty(), runs);
}

// ---- Title ----

void tst_ChartPanel::title_data()
{
    QTest::addColumn<bool>("trading");
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("tf");
    QTest::addColumn<QString>("tfName");
    QTest::addColumn<int>("value"); // range value or reverse volatility
    QTest::addColumn<int>("left");
    QTest::addColumn<int>("right");
    QTest::addColumn<bool>("combo");
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<QString>("view");

    // Reverse charts show their own value in place of the time frame: the M1 passed in does not
    // appear, only (rev 5). The trading flag adds nothing in this row, while the next one expects
    // a leading (T).
    QTest::newRow("trading reverse chart") << true << 8 << 0 << 60 << "M1" << 5 << 0 << 1 << false
                                           << "(rev 5)" << "Bar";
    // A double cluster names both sides: types 0 and 1 give (VxD). The box row below has types 5
    // and 1 but shows only the left one as (Tr).
    QTest::newRow("trading 5-minute double cluster")
            << true << 0 << 2 << 300 << "M5" << 0 << 0 << 1 << false << "(T)(M5)(VxD)"
            << "Cluster";
    // The kind is a cluster, yet a tick chart reads Tick and carries no cluster type in its
    // suffix.
    QTest::newRow("tick chart") << false << 7 << 1 << 60 << "M1" << 0 << 0 << 1 << false
                                << "(tick)" << "Tick";
    QTest::newRow("range volume") << false << 1 << 0 << 60 << "M1" << 500 << 0 << 1 << false
                                  << "(RV 500)" << "Bar";
    QTest::newRow("bar multi") << false << 0 << 0 << 60 << "M1" << 0 << 0 << 1 << true << "(M1)"
                               << "Bar Multi";
    QTest::newRow("box of trades") << false << 5 << 3 << 60 << "M1" << 40 << 5 << 1 << false
                                   << "(RT 40)(Tr)" << "Box";
    QTest::newRow("line multi") << false << 0 << 4 << 900 << "M15" << 0 << 0 << 1 << true
                                << "(M15)" << "Line Multi";
}

// Runs the setters on a chart that has never been applied, so it also shows that the title follows
// the panel's choices and not the loaded data. The same suffix has to appear in the window title
// and behind the instrument's full name in the panel.
void tst_ChartPanel::title()
{
    QFETCH(bool, trading);
    QFETCH(int, type);
    QFETCH(int, kind);
    QFETCH(int, tf);
    QFETCH(QString, tfName);
    QFETCH(int, value);
    QFETCH(int, left);
    QFETCH(int, right);
    QFETCH(bool, combo);
    QFETCH(QString, suffix);
    QFETCH(QString, view);
    Chart *win = open();
    QVERIFY(win);
    SymbolInfoItem *es = choose(win, kEs);
    QVERIFY(es);
    win->doc.trading = trading;
    // The panel's order: type, time frame, values, kind, cluster types, combo.
    win->setChartType(type);
    win->setTF(tf, tfName);
    // The value column serves two setters: reverse charts take it as volatility, the others as
    // range. Zero means the row has no such value and the call is left out.
    if (type == TnQmlType::ReverseChart)
        win->setReverseVolat(value);
    else if (value > 0)
        win->setRange(value);
    win->setChartKind(kind);
    win->setClusterType1(left);
    win->setClusterType2(right);
    win->setComboChart(combo);
    QCOMPARE(win->titleText, suffix);
    QCOMPARE(win->qmlWin->property("title").toString(), view + suffix + QStringLiteral(" - ES"));
    QCOMPARE(win->getShortName(), view);
    const QString text = ctrl(win, "txtSymbol")->property("text").toString();
    // The panel uses the instrument's full name where the window title uses the short symbol, so
    // the expected text is taken from the item itself and not written out.
    QCOMPARE(text, es->getFullName(kEs, true) + suffix);
}

// ---- Second-symbol chart ----

void tst_ChartPanel::secondChartRule_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("tf");
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("trading");
    QTest::addColumn<bool>("allowed");

    const int bar = TnQmlType::CkBar;
    // The session frame of 86460 is still allowed although it is longer than a day's 86400
    // seconds, while the week at 604800 is not.
    QTest::newRow("session bars") << 0 << 86460 << bar << false << true;
    QTest::newRow("minute line") << 0 << 60 << int(TnQmlType::CkLine) << false << true;
    QTest::newRow("week") << 0 << 604800 << bar << false << false;
    QTest::newRow("range volume") << 1 << 60 << bar << false << false;
    QTest::newRow("renko") << 6 << 60 << bar << false << false;
    QTest::newRow("tick") << 7 << 60 << bar << false << false;
    QTest::newRow("reverse") << 8 << 60 << bar << false << false;
    QTest::newRow("cluster") << 0 << 60 << int(TnQmlType::CkSingleCluster) << false << false;
    QTest::newRow("double cluster") << 0 << 60 << int(TnQmlType::CkDoubleCluster) << false << false;
    QTest::newRow("box") << 0 << 60 << int(TnQmlType::CkBox) << false << false;
    QTest::newRow("trading") << 0 << 60 << bar << true << false;
}

// Gives the window a loaded second instrument, switches the second chart on and then off, and
// checks that document flags, left axis, title and limit menu all agree with the rule.
void tst_ChartPanel::secondChartRule()
{
    QFETCH(int, type);
    QFETCH(int, tf);
    QFETCH(int, kind);
    QFETCH(bool, trading);
    QFETCH(bool, allowed);
    Chart *win = open();
    QVERIFY(win);
    QVERIFY(choose(win, kEs));
    int reqId = 0;
    SymbolInfoItem *second = hub->getSymbolInfo(kStock, &reqId);
    QVERIFY(second);
    // The item can be handed out while its details are still being fetched; a detailReqId of zero
    // means they have arrived.
    QTRY_COMPARE(second->detailReqId, 0);
    win->doc.instrument2 = second;
    win->doc.idBaseSym2 = win->doc.idSym2 = kStock;
    win->doc.contContr2 = 0;
    win->doc.chartType = type;
    win->doc.timeFrame = tf;
    win->doc.chartKind = kind;
    win->doc.trading = trading;
    // A second symbol loaded by an earlier Apply.
    win->doc.chart2Active = 1;
    // Shown beforehand, so a refusal has something to hide. Starting from a hidden axis, the
    // refusing rows would pass without the rule doing anything.
    win->leftAxis->setVisible(true);
    win->set2ndChart(true);
    QCOMPARE(bool(win->doc.chart2Allowed), allowed);
    // A refusal has to withdraw the active state left by the earlier load too, not just prevent a
    // new one.
    QCOMPARE(bool(win->doc.chart2Active), allowed);
    // User lines keep the left axis while trading.
    QCOMPARE(win->leftAxis->visible(), allowed || trading);
    QCOMPARE(win->qmlWin->property("title").toString().endsWith(QStringLiteral(" - ES/AAPL")),
             allowed);
    // The chart2 entries of the limit menu follow the same switch, so the setter has to bring the
    // menu up to date as well.
    QCOMPARE(shown(win->clusterLimitMenu).contains(QStringLiteral("chart2Vol")),
             allowed);
    // Switching off holds in all rows, also where switching on was refused, and returns the title
    // to the first symbol alone.
    win->set2ndChart(false);
    QVERIFY(!win->doc.chart2Allowed);
    QVERIFY(win->qmlWin->property("title").toString().endsWith(QStringLiteral(" - ES")));
}

// ---- Zoom sizes ----

void tst_ChartPanel::zoomRetention_data()
{
    QTest::addColumn<bool>("byType");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<bool>("keepX");
    QTest::addColumn<bool>("keepY");

    const int bar = TnQmlType::CkBar, cl = TnQmlType::CkSingleCluster,
              dbl = TnQmlType::CkDoubleCluster, box = TnQmlType::CkBox, line = TnQmlType::CkLine;
    QTest::newRow("cluster to box") << false << cl << box << true << true;
    QTest::newRow("box to cluster") << false << box << cl << true << true;
    QTest::newRow("cluster to double") << false << cl << dbl << false << true;
    QTest::newRow("double to box") << false << dbl << box << false << true;
    QTest::newRow("bar to line") << false << bar << line << true << true;
    QTest::newRow("bar to cluster") << false << bar << cl << false << false;
    QTest::newRow("line to double") << false << line << dbl << false << false;
    QTest::newRow("time frame to tick") << true << 0 << 7 << false << false;
    QTest::newRow("tick to range") << true << 7 << 1 << false << false;
    QTest::newRow("time frame to range") << true << 0 << 1 << true << true;
    QTest::newRow("range to reverse") << true << 1 << 8 << true << true;
}

// The old kind or type is written to the document directly and only the new one goes through the
// setter, so exactly one change is measured. A dropped size is expected to read 0, and the
// starting sizes are therefore any two different non-zero numbers.
void tst_ChartPanel::zoomRetention()
{
    QFETCH(bool, byType);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(bool, keepX);
    QFETCH(bool, keepY);
    Chart *win = open();
    QVERIFY(win);
    QVERIFY(choose(win, kEs));
    if (byType)
        win->doc.chartType = from;
    else
        win->doc.chartKind = from;
    win->doc.userSizeX = 40;
    win->doc.userSizeY = 25;
    if (byType)
        win->setChartType(to);
    else
        win->setChartKind(to);
    QCOMPARE(win->doc.userSizeX, keepX ? 40.0 : 0.0);
    QCOMPARE(win->doc.userSizeY, keepY ? 25.0 : 0.0);
}

// ---- Menus ----

void tst_ChartPanel::clusterLimitMenu_data()
{
    QTest::addColumn<int>("symbolId");
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("left");
    QTest::addColumn<int>("right");
    QTest::addColumn<int>("barType");
    QTest::addColumn<bool>("second");
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("kindText");

    const int cl = TnQmlType::CkSingleCluster, dbl = TnQmlType::CkDoubleCluster;
    // The cluster kind and types in a row do not matter once the chart type is tick: the entries
    // are fixed, and only the exchange decides whether hideVol joins them.
    QTest::newRow("tick chart") << kEs << 7 << 0 << 0 << 1 << 0 << false
                                << words("vol delta trades maxTrade") << -7 << "tick";
    QTest::newRow("tick chart, real-time exchange")
            << kStock << 7 << 0 << 0 << 1 << 0 << false
            << words("vol hideVol delta trades maxTrade") << -7 << "tick";
    QTest::newRow("volume cluster") << kEs << 0 << cl << 0 << 1 << 0 << false
                                    << words("vol maxTrade") << 60 << "cluster";
    QTest::newRow("volume cluster, real-time exchange")
            << kStock << 0 << cl << 0 << 1 << 0 << false << words("vol hideVol maxTrade") << 60
            << "cluster";
    QTest::newRow("delta cluster") << kEs << 0 << cl << 1 << 1 << 0 << false
                                   << words("delta deltaPers maxTrade imbalanceBuySell") << 60
                                   << "cluster";
    // The classic profile offers no limit entries at all, not even maxTrade, which the other
    // cluster rows have. Paired with another type in a double cluster, only that other type
    // counts.
    QTest::newRow("classic cluster") << kEs << 0 << cl << 8 << 1 << 0 << false << QStringList()
                                     << 60 << "cluster";
    // Types 3 and 4 together bring in both volBuy and volSell, with the delta entries around them.
    // The order is that of the full menu, not the order of the two types.
    QTest::newRow("buy/sell double cluster")
            << kEs << 0 << dbl << 3 << 4 << 0 << false
            << words("delta deltaPers maxTrade volBuy volSell imbalanceBuySell") << 60 << "cluster";
    QTest::newRow("classic right of a double cluster")
            << kEs << 0 << dbl << 5 << 8 << 0 << false << words("trades maxTrade") << 60
            << "cluster";
    QTest::newRow("range box of ticks") << kEs << 1 << 3 << 7 << 1 << 0 << false
                                        << words("ticks maxTrade") << -1 << "cluster";
    QTest::newRow("max-tick cluster") << kEs << 8 << cl << 6 << 1 << 0 << false
                                      << words("maxTrade maxTick") << -8 << "cluster";
    QTest::newRow("OHLC bars") << kEs << 0 << 0 << 0 << 1 << 0 << false
                               << words("delta deltaPers trades ticks totalVol") << 60 << "bar";
    // Bar type 1 is the one bar style here that brings the vol entry back; it also changes that
    // entry's caption, which the test below checks.
    QTest::newRow("HLMV bars") << kEs << 0 << 0 << 0 << 1 << 1 << false
                               << words("vol delta deltaPers trades ticks totalVol") << 60 << "bar";
    QTest::newRow("line with a second symbol")
            << kEs << 0 << 4 << 0 << 1 << 0 << true
            << words("delta deltaPers trades ticks totalVol chart2Vol chart2Delta") << 60 << "bar";
    // Without an instrument there is nothing to share limits by, so the key is 0, the kind text is
    // empty and no entry may show.
    QTest::newRow("no symbol") << 0 << 0 << cl << 0 << 1 << 0 << false << QStringList() << 0 << "";
}

// Writes the chart's state into the document and calls only the menu update, so the rule is tested
// apart from the setters that normally trigger it.
void tst_ChartPanel::clusterLimitMenu()
{
    QFETCH(int, symbolId);
    QFETCH(int, type);
    QFETCH(int, kind);
    QFETCH(int, left);
    QFETCH(int, right);
    QFETCH(int, barType);
    QFETCH(bool, second);
    QFETCH(QStringList, entries);
    QFETCH(int, key);
    QFETCH(QString, kindText);
    Chart *win = open();
    QVERIFY(win);
    // Symbol 0 leaves the window as open() made it, without an instrument.
    if (symbolId != 0)
        QVERIFY(choose(win, symbolId));
    win->doc.chartType = type;
    win->doc.chartKind = kind;
    win->doc.clusterType1 = left;
    win->doc.clusterType2 = right;
    win->doc.chartBarType = barType;
    win->doc.chart2Allowed = second;
    // Entries are hidden and renamed together, so an attached view has to be told through a model
    // reset; a menu that changed silently would keep showing the old entries.
    QSignalSpy reset(&win->clusterLimitMenu, &QAbstractItemModel::modelReset);
    win->updateClusterLimitMenu();
    QVERIFY(reset.count() >= 1);
    QCOMPARE(shown(win->clusterLimitMenu), entries);
    // The lookup covers hidden entries too, so the index is valid in rows where vol is not shown,
    // such as the delta cluster.
    const int vol = win->clusterLimitMenu.indexOfAction(QStringLiteral("vol"));
    QCOMPARE(win->clusterLimitMenu.items.at(vol).name,
             barType == 1 && symbolId != 0 ? QStringLiteral("Max Volume")
                                           : LimitList::DataTypeToHumanStr(LimitTypes::vol));
    if (symbolId == 0) {
        // A set left over here would belong to no instrument, so the slot has to be empty. The
        // checks below need an instrument and are skipped.
        QVERIFY(!win->limitSets[0]);
        return;
    }
    // The shared set of the window type, instrument and key.
    TnLimit *set = win->limitSets[0];
    QVERIFY(set);
    QCOMPARE(set->objType, QStringLiteral("Chart"));
    QCOMPARE(set->idSymbol, symbolId);
    QCOMPARE(set->tf, key);
    QCOMPARE(set->addParam, kindText);
    // The comparison is by pointer: asking the factory with the same four values gives the very
    // object the window uses. Two charts with the same key therefore edit one set.
    QCOMPARE(hub->limitFactory->getLimit(QStringLiteral("Chart"), symbolId, key, kindText, false),
             set);
}

// Expected entries of the study, indicator and settings menus. The tables keep the order of the
// full lists above, because hiding an entry must not move the others.
void tst_ChartPanel::studyMenus_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("tf");
    QTest::addColumn<int>("left");
    QTest::addColumn<bool>("dom");
    QTest::addColumn<QStringList>("studies");
    QTest::addColumn<QStringList>("ta");
    QTest::addColumn<QStringList>("settings");

    // All eight indicators. The line list below leaves out module_stTDSequential and
    // module_stWilliamsFractals; the tick chart row expects none at all.
    const QStringList allTa = words("module_stATR module_stMovingAverage module_stPivotPoints "
                                    "module_stRCI module_stSupertrend module_stTDSequential "
                                    "module_stTWap module_stWilliamsFractals");
    const QStringList lineTa = words("module_stATR module_stMovingAverage module_stPivotPoints "
                                     "module_stRCI module_stSupertrend module_stTWap");
    const QStringList plainSettings = words("module_settings_bar_tick module_settings_cluster_box "
                                            "module_hotkey module_settings "
                                            "module_settings_last_price");
    // Two more entries than the plain list: the classic profile and its symbol settings, expected
    // only in the row where the left cluster type is 8.
    const QStringList classicSettings =
            words("module_settings_bar_tick module_stClassicProfile module_ClassicSymbol "
                  "module_settings_cluster_box module_hotkey module_settings "
                  "module_settings_last_price");
    const int cl = TnQmlType::CkSingleCluster;
    // The fullest case, against which the others can be read. The next two rows each change one
    // thing, the time frame to an hour or the missing DoM data, and lose only the heat map.
    QTest::newRow("minute clusters with DoM")
            << 0 << cl << 60 << 0 << true
            << words("module_stBarComplete module_stBarSize module_stCot grid module_stHeatmap "
                     "hhist module_tf2_settings module_stTpoVol module_stUnfinishedAuction vhist "
                     "tarnex module_vwap")
            << allTa << plainSettings;
    QTest::newRow("hourly clusters: no heat map")
            << 0 << cl << 3600 << 0 << true
            << words("module_stBarComplete module_stBarSize module_stCot grid hhist "
                     "module_tf2_settings module_stTpoVol module_stUnfinishedAuction vhist "
                     "tarnex module_vwap")
            << allTa << plainSettings;
    QTest::newRow("no DoM: no heat map")
            << 0 << cl << 60 << 0 << false
            << words("module_stBarComplete module_stBarSize module_stCot grid hhist "
                     "module_tf2_settings module_stTpoVol module_stUnfinishedAuction vhist "
                     "tarnex module_vwap")
            << allTa << plainSettings;
    // Below a minute the bar size, COT, TPO and unfinished auction studies go, while the heat map
    // stays. Range bars, which have no fixed length in time, expect the same list.
    QTest::newRow("30-second bars: no unfinished auction")
            << 0 << 0 << 30 << 0 << true
            << words("module_stBarComplete grid module_stHeatmap hhist module_tf2_settings vhist "
                     "tarnex module_vwap")
            << allTa << plainSettings;
    QTest::newRow("minute line")
            << 0 << 4 << 60 << 0 << true
            << words("module_stBarComplete module_stBarSize grid module_stHeatmap hhist "
                     "module_tf2_settings vhist tarnex module_vwap")
            << lineTa << plainSettings;
    QTest::newRow("range bars")
            << 1 << 0 << 60 << 0 << true
            << words("module_stBarComplete grid module_stHeatmap hhist module_tf2_settings vhist "
                     "tarnex module_vwap")
            << allTa << plainSettings;
    // A reverse chart on clusters keeps the bar size, COT and TPO studies but loses the bar
    // completion, heat map and unfinished auction entries, although DoM data is there.
    QTest::newRow("reverse chart")
            << 8 << cl << 60 << 0 << true
            << words("module_stBarSize module_stCot grid hhist module_tf2_settings "
                     "module_stTpoVol vhist tarnex module_vwap")
            << allTa << plainSettings;
    QTest::newRow("tick chart") << 7 << cl << 60 << 0 << true
                                << words("grid hhist module_tf2_settings vhist tarnex")
                                << QStringList() << plainSettings;
    QTest::newRow("session classic profile")
            << 0 << cl << 86460 << 8 << true
            << words("module_stBarComplete module_stBarSize module_stCot grid hhist "
                     "module_tf2_settings module_stTpoVol module_stUnfinishedAuction vhist "
                     "tarnex module_vwap")
            << allTa << classicSettings;
}

void tst_ChartPanel::studyMenus()
{
    QFETCH(int, type);
    QFETCH(int, kind);
    QFETCH(int, tf);
    QFETCH(int, left);
    QFETCH(bool, dom);
    QFETCH(QStringList, studies);
    QFETCH(QStringList, ta);
    QFETCH(QStringList, settings);
    Chart *win = open();
    QVERIFY(win);
    SymbolInfoItem *es = choose(win, kEs);
    QVERIFY(es);
    // The flag belongs to the instrument, not to the window, so it is set on the item that
    // choose() linked to the document.
    es->withDom = dom;
    win->doc.chartType = type;
    win->doc.chartKind = kind;
    win->doc.timeFrame = tf;
    win->doc.clusterType1 = left;
    win->updateStudyMenus();
    QCOMPARE(shown(win->studiesMenu), studies);
    QCOMPARE(shown(win->taStudiesMenu), ta);
    QCOMPARE(shown(win->settingsSubMenu), settings);
}

// Each entry of this menu depends on a switch set elsewhere: the DoM view, the flow setting, the
// second time frame, bar size and COT. The last column tells whether the menu has anything to
// offer and is shown at all.
void tst_ChartPanel::otherLimitMenu_data()
{
    QTest::addColumn<int>("symbolId");
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("domShown");
    QTest::addColumn<bool>("flow");
    QTest::addColumn<int>("tf2");
    QTest::addColumn<bool>("barSize");
    QTest::addColumn<bool>("cot");
    QTest::addColumn<QString>("tf2Type");
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<bool>("menuShown");

    const int cl = TnQmlType::CkSingleCluster, dbl = TnQmlType::CkDoubleCluster;
    QTest::newRow("nothing on") << kEs << 0 << cl << false << false << 0 << false << false
                                << "V" << QStringList() << false;
    QTest::newRow("DoM histogram") << kEs << 0 << cl << true << false << 0 << false << false
                                   << "V" << words("buy sell DoMdelta") << true;
    QTest::newRow("flow") << kEs << 0 << cl << false << true << 0 << false << false
                          << "V" << words("flowBuySell") << true;
    // The second time frame offers its levels by the data type of its profiles.
    QTest::newRow("second time frame, volume") << kEs << 0 << cl << false << false << 900
                                               << false << false << "V" << words("vol") << true;
    QTest::newRow("second time frame, volume and delta")
            << kEs << 0 << cl << false << false << 3600 << false << false << "VD"
            << words("vol delta") << true;
    QTest::newRow("second time frame, delta") << kEs << 0 << cl << false << false << 3600
                                              << false << false << "D" << words("delta") << true;
    // A session split as second time frame offers its volume level on the future, yet the same
    // setting on a stock leaves the menu empty.
    QTest::newRow("session split on a CME future") << kEs << 0 << cl << false << false << -2
                                                   << false << false << "V" << words("vol")
                                                   << true;
    QTest::newRow("session split on a stock") << kStock << 0 << cl << false << false << -2
                                              << false << false << "V" << QStringList()
                                              << false;
    QTest::newRow("bar size on clusters") << kEs << 0 << cl << false << false << 0 << true
                                          << false << "V" << words("barSize") << true;
    // The switch is on, but bar size levels need a cluster chart, so a stored switch alone must
    // not bring the entry up. The tick chart row checks the same for COT and bar size together.
    QTest::newRow("bar size on bars") << kEs << 0 << 0 << false << false << 0 << true
                                      << false << "V" << QStringList() << false;
    QTest::newRow("COT on a double cluster") << kEs << 0 << dbl << false << false << 0 << false
                                             << true << "V" << words("cotHigh cotLow") << true;
    QTest::newRow("COT and bar size on a tick chart")
            << kEs << 7 << cl << false << false << 0 << true << true << "V" << QStringList()
            << false;
    // Every switch is on here and the list still has to be empty: the missing instrument overrules
    // them all.
    QTest::newRow("no symbol") << 0 << 0 << cl << true << true << 900 << true << true
                               << "V" << QStringList() << false;
}

void tst_ChartPanel::otherLimitMenu()
{
    QFETCH(int, symbolId);
    QFETCH(int, type);
    QFETCH(int, kind);
    QFETCH(bool, domShown);
    QFETCH(bool, flow);
    QFETCH(int, tf2);
    QFETCH(bool, barSize);
    QFETCH(bool, cot);
    QFETCH(QString, tf2Type);
    QFETCH(QStringList, entries);
    QFETCH(bool, menuShown);
    Chart *win = open();
    QVERIFY(win);
    if (symbolId != 0)
        QVERIFY(choose(win, symbolId));
    win->doc.chartType = type;
    win->doc.chartKind = kind;
    // Written to the window's flags and settings directly, since going through setViewDoM() and
    // the study dialogs would also repaint or register with the stream.
    win->domShown = domShown;
    win->p_Settings.setBool(QStringLiteral("ShowFlowBuySell"), flow);
    win->doc.tf2 = tf2;
    win->doc.tf2Settings.setString(QStringLiteral("DataType"), tf2Type);
    win->doc.stBarSize.setBool(QStringLiteral("Show"), barSize);
    win->doc.stCot.setBool(QStringLiteral("Show"), cot);
    win->updateOtherLimitMenu();
    QCOMPARE(shown(win->otherLimitMenu), entries);
    // The entry in the setup menu that opens this submenu is looked up in the full list, because
    // in the empty rows it is expected to be there but hidden.
    const int at = win->setupMenu.indexOfAction(QStringLiteral("limit_other"));
    QCOMPARE(win->setupMenu.items.at(at).visible, menuShown);
    if (symbolId != 0) {
        // This menu has its own slot and its own type name, apart from the cluster limits in slot
        // 0. The kind text is cluster even in the row drawn as bars, where the cluster menu would
        // use bar. The 60 is the time frame the window has without the test setting one.
        TnLimit *set = win->limitSets[2];
        QVERIFY(set);
        QCOMPARE(set->objType, QStringLiteral("Chartothers"));
        QCOMPARE(set->tf, type == 7 ? -7 : 60);
        QCOMPARE(set->addParam, type == 7 ? QStringLiteral("tick") : QStringLiteral("cluster"));
    }
}

// ---- Refusals and replacements ----

void tst_ChartPanel::chartTypeRefusedDuringLoad()
{
    Chart *win = appliedChart();
    QVERIFY(win);
    win->onApplyClick();
    QVERIFY(win->loadRunning());
    // The user picks a tick chart while the day is on its way.
    win->setCtrlVal(QStringLiteral("cbType"), TnQmlType::TickChart);
    win->setChartType(TnQmlType::TickChart);
    QCOMPARE(win->doc.chartType, int(TnQmlType::TimeFrame));
    QVERIFY(win->loadRunning());
    // The control goes back to the type the chart uses.
    QTRY_COMPARE(win->getCtrlCurrentId(QStringLiteral("cbType")), int(TnQmlType::TimeFrame));
    QCOMPARE(win->titleText, QStringLiteral("(M1)"));
}

// Max tick and tick number need data that a real-time exchange does not deliver, so the setters
// fall back to volume and trades. The left side turns max tick into volume, the right side tick
// number into trades.
void tst_ChartPanel::tickClusterTypesReplaced()
{
    // Small view: the control takes the replacement but reports nothing back.
    Chart *win = open();
    QVERIFY(win);
    QVERIFY(choose(win, kStock));
    win->setTF(60, QStringLiteral("M1"));
    win->doc.chartKind = TnQmlType::CkDoubleCluster;
    win->setClusterType1(TnQmlType::CctMaxTick);
    QCOMPARE(win->getCtrlCurrentId(QStringLiteral("cbClusterType1")), int(TnQmlType::CctVol));
    QCOMPARE(win->doc.clusterType1, int(TnQmlType::CctVol));
    win->setClusterType2(TnQmlType::CctTickNum);
    QCOMPARE(win->getCtrlCurrentId(QStringLiteral("cbClusterType2")), int(TnQmlType::CctTrades));
    QCOMPARE(win->doc.clusterType2, int(TnQmlType::CctTrades));
    // Title and limit menu are already built from the replacements, so neither shows a type that
    // the chart cannot draw.
    QCOMPARE(win->titleText, QStringLiteral("(M1)(VxTr)"));
    QCOMPARE(shown(win->clusterLimitMenu), words("vol hideVol trades maxTrade"));
    // A second check finds nothing left to replace and reports false, so running it again is
    // harmless.
    QVERIFY(!win->checkTickClusterTypes());

    // An exchange with tick-number data keeps both.
    QVERIFY(choose(win, kEs));
    win->setClusterType1(TnQmlType::CctMaxTick);
    win->setClusterType2(TnQmlType::CctTickNum);
    QCOMPARE(win->doc.clusterType1, int(TnQmlType::CctMaxTick));
    QCOMPARE(win->doc.clusterType2, int(TnQmlType::CctTickNum));
    QCOMPARE(win->titleText, QStringLiteral("(M1)(MTxTN)"));
}

// ---- View anchor ----

void tst_ChartPanel::viewAnchor_data()
{
    QTest::addColumn<bool>("follow");
    QTest::addColumn<double>("centre");
    QTest::addColumn<bool>("taken");

    // Position 3 exists among the five line items but not among the three one-second items, so the
    // row fails if the index is checked against the wrong list. Position 3.6 rounds to 4, the last
    // valid one, and 4.6 rounds to 5, which is outside.
    QTest::newRow("inside the line list only") << false << 3.0 << true;
    QTest::newRow("rounded into the list") << false << 3.6 << true;
    QTest::newRow("past the list") << false << 4.6 << false;
    // A chart that follows the last bar goes to the end after the reload, so it must not keep a
    // place to return to.
    QTest::newRow("following the last bar") << true << 3.0 << false;
}

void tst_ChartPanel::viewAnchor()
{
    QFETCH(bool, follow);
    QFETCH(double, centre);
    QFETCH(bool, taken);
    Chart *win = appliedChart(TnQmlType::TickChart);
    QVERIFY(win);
    win->doc.bars.clear();
    // Three one-second items, five line items: the new value selects the line items.
    for (int i = 0; i < 3; ++i) {
        Tick1secItem t;
        t.time = kNow.addSecs(-100 + i);
        win->doc.ticks.append(t);
    }
    for (int i = 0; i < 5; ++i) {
        LineTickItem t;
        t.time = kNow.addSecs(-50 + i);
        // The precise time is a quarter of a second after the plain one, so the comparison at the
        // end can tell which of the two was used.
        t.preciseTime = t.time.addMSecs(250);
        win->doc.lineTicks.append(t);
    }
    win->plotItem->followLastBar = follow;
    // Two positions on either side put the wanted value exactly in the middle; likewise the price
    // range of 4990 to 5010 has its middle at 5000.
    win->timeAxis->setRange(QCPRange(centre - 2, centre + 2));
    win->rightAxis->setRange(QCPRange(4990, 5010));
    win->setLineTime(true);
    QVERIFY(win->doc.lineTime);
    // The reload started with the anchor it will return to.
    QVERIFY(win->histReqId != 0);
    // An anchor not taken is marked by a price that is not a number, so the test must not compare
    // it with a value; NaN is unequal even to itself.
    QCOMPARE(!std::isnan(win->centerPrice), taken);
    if (!taken)
        return;
    QCOMPARE(win->centerPrice, 5000.0);
    // The end time of the line item at the centre.
    QCOMPARE(win->centerTime, kNow.addSecs(-50 + qRound(centre)).addMSecs(250));
}

// ---- Combo list ----

void tst_ChartPanel::comboState()
{
    Chart *win = appliedChart();
    QVERIFY(win);
    QSignalSpy changed(&win->doc.comboList, &QAbstractItemModel::dataChanged);
    const QList<int> before = [win] {
        QList<int> s;
        for (const ComboBarItem &r : win->doc.comboList.rows)
            s << r.state;
        return s;
    }();
    // One index below the list and one just past its end. Both have to be ignored without a change
    // signal and without touching the chart.
    for (int idx : {-1, int(win->doc.comboList.rows.size())})
        win->changeComboState(idx);
    QCOMPARE(changed.count(), 0);
    QCOMPARE(win->doc.bars.size(), 1);

    // A dated row turned off repaints; turned on again without its bars, the chart waits.
    ComboBarItem &row = win->doc.comboList.rows[2];
    row.date = QDate(2026, 12, 10);
    win->changeComboState(2);
    // The rows start switched on, so the first call gives 0 and the second gives 1 again. The
    // signal has to name row 2 alone, so a view redraws just that row.
    QCOMPARE(row.state, 0);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(0).toModelIndex().row(), 2);
    QVERIFY(win->applied);
    QCOMPARE(win->doc.comboList.data(win->doc.comboList.index(2), ComboBarListModel::StateRole),
             QVariant(0));
    win->changeComboState(2);
    QCOMPARE(row.state, 1);
    QVERIFY(!win->applied);
    QVERIFY(win->doc.bars.isEmpty());
    QCOMPARE(before.size(), win->doc.comboList.rows.size());
}

// The automatic dates for a combo chart are counted back from the start date, which is first moved
// to the start of its period. Each part below sets a period and reads the resulting rows.
void tst_ChartPanel::comboAutoRange()
{
    Chart *win = open();
    QVERIFY(win);
    QVERIFY(choose(win, kEs));
    // Thursday the 10th; weeks go back from its Sunday.
    win->setCtrlDate(QStringLiteral("deFrom"), QDate(2026, 12, 10));
    win->doc.comboTf = 604800;
    win->comboAutoRange();
    // Thursday the 10th moves back to Sunday the 6th, in the control as well as in the document,
    // so an Apply afterwards reads the same date. The rows then lie 7 and 14 days before it: 29
    // and 22 November.
    QCOMPARE(win->getCtrlDate(QStringLiteral("deFrom"), false), QDate(2026, 12, 6));
    QCOMPARE(win->doc.dateFrom, QDate(2026, 12, 6));
    QCOMPARE(win->doc.comboList.rows.at(0).date, QDate(2026, 11, 29));
    QCOMPARE(win->doc.comboList.rows.at(1).date, QDate(2026, 11, 22));
    QCOMPARE(win->doc.comboList.rows.at(0).offset, 7);
    QVERIFY(!win->doc.comboList.rows.at(0).dateText.isEmpty());

    // Sessions: one trading day back each, the weekend skipped.
    win->setCtrlDate(QStringLiteral("deFrom"), QDate(2026, 12, 15));
    win->doc.comboTf = 86460;
    win->comboAutoRange();
    // Tuesday the 15th gives Monday the 14th, then Friday the 11th because the 12th and 13th are a
    // weekend, then Thursday the 10th. A session covers one day, so its last day equals its date.
    QCOMPARE(win->doc.comboList.rows.at(0).date, QDate(2026, 12, 14));
    QCOMPARE(win->doc.comboList.rows.at(1).date, QDate(2026, 12, 11));
    QCOMPARE(win->doc.comboList.rows.at(2).date, QDate(2026, 12, 10));
    QCOMPARE(win->doc.comboList.rows.at(1).lastDay, QDate(2026, 12, 11));

    // Months from the month's first day.
    win->doc.comboTf = 2592000;
    win->comboAutoRange();
    // The 15th moves to the 1st. Months differ in length, so the offset counts 1 month here where
    // weeks count 7 days, and the last day of the row is the real end of November.
    QCOMPARE(win->doc.dateFrom, QDate(2026, 12, 1));
    QCOMPARE(win->doc.comboList.rows.at(0).date, QDate(2026, 11, 1));
    QCOMPARE(win->doc.comboList.rows.at(0).offset, 1);
    QCOMPARE(win->doc.comboList.rows.at(0).lastDay, QDate(2026, 11, 30));
}

// Two rows with one date would draw the same bars twice, so a repeated date is cleared. The
// earlier row in the list keeps it.
void tst_ChartPanel::comboSameDateCleared()
{
    Chart *win = open();
    QVERIFY(win);
    QVERIFY(choose(win, kEs));
    win->setCtrlDate(QStringLiteral("deFrom"), QDate(2026, 12, 15));
    win->doc.comboTf = 86460;
    win->comboAutoRange();
    ComboBarListModel &list = win->doc.comboList;
    QCOMPARE(list.rows.at(1).date, QDate(2026, 12, 11));
    // The dialog gives row 3 the date of row 1, then closes after the edit.
    QVERIFY(list.setData(list.index(3), QDate(2026, 12, 11), ComboBarListModel::DateRole));
    // Runs after the edit as the closing dialog does. Row 1 has to keep its date and its text,
    // which ends in the weekday; row 3 loses the date and reads "not set".
    win->comboChangeDate(true, false);
    QCOMPARE(list.rows.at(1).date, QDate(2026, 12, 11));
    const QString kept = list.data(list.index(1), ComboBarListModel::DateStrRole).toString();
    QVERIFY2(kept.contains(QStringLiteral("11")) && kept.endsWith(QStringLiteral("Fri")),
             qPrintable(kept));
    QVERIFY(!list.rows.at(3).date.isValid());
    QCOMPARE(list.data(list.index(3), ComboBarListModel::DateStrRole).toString(),
             QStringLiteral("not set"));
    // A date cleared in the dialog reads "not set" before the rows are rebuilt.
    QSignalSpy changed(&list, &QAbstractItemModel::dataChanged);
    QVERIFY(list.setData(list.index(2), QDate(), ComboBarListModel::DateRole));
    QCOMPARE(list.data(list.index(2), ComboBarListModel::DateStrRole).toString(),
             QStringLiteral("not set"));
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(2).value<QList<int>>(),
             (QList<int>{ComboBarListModel::DateRole, ComboBarListModel::DateStrRole}));
}

// ---- The program's own view ----

Chart *tst_ChartPanel::loadedView(int tf)
{
    Chart *win = open(QStringLiteral("Chart"));
    if (!win || !choose(win, kEs))
        return nullptr;
    QObject *cb = ctrl(win, "cbTF");
    // Calling setVal on the control lets the view report the change to the window, so the time
    // frame setter runs by itself. The setCtrlVal calls in appliedChart() are followed by direct
    // writes to the document instead.
    QMetaObject::invokeMethod(cb, "setVal", Q_ARG(QVariant, tf));
    win->setCtrlDate(QStringLiteral("deFrom"), QDate(2026, 12, 14));
    win->setCtrlDate(QStringLiteral("deTo"), QDate(2026, 12, 15));
    QMetaObject::invokeMethod(win->qmlWin, "applyClick");
    // The applied flag is read first and at once: a refused Apply leaves it off, and waiting for a
    // load that never began would look like success.
    if (!win->applied || !QTest::qWaitFor([win] { return !win->loadRunning(); }, 20000))
        return nullptr;
    if (win->doc.bars.isEmpty())
        return nullptr;
    return win;
}

// Goes from 5 to 15 minutes through the control on a loaded chart. Staying applied is what sets
// this apart from changes such as the chart type, which wait for Apply.
void tst_ChartPanel::viewTimeFrameReloads()
{
    Chart *win = loadedView(300);
    QVERIFY(win);
    QCOMPARE(win->titleText, QStringLiteral("(M5)"));
    QVERIFY(QMetaObject::invokeMethod(ctrl(win, "cbTF"), "setVal", Q_ARG(QVariant, 900)));
    // The change reloads at once, with the new bars.
    QVERIFY(win->applied);
    QTRY_VERIFY_WITH_TIMEOUT(!win->loadRunning(), 20000);
    QCOMPARE(win->doc.timeFrame, 900);
    QVERIFY(win->doc.bars.size() > 2);
    // Neighbouring bars have to be at least 15 minutes apart. A larger distance is fine, as there
    // may be pauses between bars, but a smaller one would mean that 5-minute bars were left over.
    for (int i = 1; i < win->doc.bars.size(); ++i)
        QVERIFY(win->doc.bars.at(i - 1).time.secsTo(win->doc.bars.at(i).time) >= 900);
    QCOMPARE(win->titleText, QStringLiteral("(M15)"));
    QVERIFY(win->qmlWin->property("title").toString().startsWith(QStringLiteral("Bar(M15) - ES")));
    QVERIFY(ctrl(win, "txtSymbol")->property("text").toString().endsWith(QStringLiteral("(M15)")));
}

// A change of kind uses the bars already loaded, so no new load is expected. What has to change is
// the view, since the old zoom belongs to another way of drawing.
void tst_ChartPanel::viewChartKindRefits()
{
    Chart *win = loadedView(300);
    QVERIFY(win);
    // The user scrolls away and zooms out.
    win->plotItem->followLastBar = false;
    // Both ranges are put where they show hardly anything useful, the first bars and prices from 0
    // to 1, so the checks below can only pass when the view has really been fitted again.
    win->timeAxis->setRange(QCPRange(0, 3));
    win->rightAxis->setRange(QCPRange(0, 1));
    QVERIFY(QMetaObject::invokeMethod(ctrl(win, "cbChartKind"), "setVal",
                                      Q_ARG(QVariant, int(TnQmlType::CkSingleCluster))));
    QCOMPARE(win->doc.chartKind, int(TnQmlType::CkSingleCluster));
    // Still applied, the bars kept, the view fitted to the last bar again.
    QVERIFY(win->applied);
    QVERIFY(!win->doc.bars.isEmpty());
    QVERIFY(win->plotItem->followLastBar);
    const QCPRange keys = win->timeAxis->range();
    QVERIFY(keys.upper >= win->doc.bars.size() - 1);
    // The last valid bar is used rather than the last one in the list, and its open price must lie
    // inside the refitted price range.
    const double last = win->doc.bars.at(win->doc.lastValidIndex()).open;
    QVERIFY(win->rightAxis->range().contains(last));
    QCOMPARE(win->titleText, QStringLiteral("(M5)(V)"));
    QVERIFY(win->qmlWin->property("title").toString().startsWith(QStringLiteral("Cluster(M5)(V)")));
}

// The counterpart of tickClusterTypesReplaced() with the real control. Here a replacement written
// to the control comes back as a report and runs the setter a second time, which must settle on
// the replacement and not go round in circles.
void tst_ChartPanel::viewTickTypesThroughTheControl()
{
    Chart *win = open(QStringLiteral("Chart"));
    QVERIFY(win);
    QVERIFY(choose(win, kStock));
    QVERIFY(QMetaObject::invokeMethod(ctrl(win, "cbTF"), "setVal", Q_ARG(QVariant, 300)));
    QVERIFY(QMetaObject::invokeMethod(ctrl(win, "cbChartKind"), "setVal",
                                      Q_ARG(QVariant, int(TnQmlType::CkSingleCluster))));
    QCOMPARE(win->doc.chartKind, int(TnQmlType::CkSingleCluster));
    QVERIFY(QMetaObject::invokeMethod(ctrl(win, "cbClusterType1"), "setVal",
                                      Q_ARG(QVariant, int(TnQmlType::CctMaxTick))));
    // The control shows Volume, and its report ran the setter with it.
    QCOMPARE(win->getCtrlCurrentId(QStringLiteral("cbClusterType1")), int(TnQmlType::CctVol));
    QCOMPARE(ctrl(win, "cbClusterType1")->property("currentText").toString(),
             QStringLiteral("Volume"));
    QCOMPARE(win->doc.clusterType1, int(TnQmlType::CctVol));
    QCOMPARE(win->titleText, QStringLiteral("(M5)(V)"));
    QCOMPARE(shown(win->clusterLimitMenu), words("vol hideVol maxTrade"));
    // Without a double cluster both fallbacks apply to the left control: tick number becomes
    // trades there too.
    QVERIFY(QMetaObject::invokeMethod(ctrl(win, "cbClusterType1"), "setVal",
                                      Q_ARG(QVariant, int(TnQmlType::CctTickNum))));
    QCOMPARE(ctrl(win, "cbClusterType1")->property("currentText").toString(),
             QStringLiteral("Trades"));
    QCOMPARE(win->doc.clusterType1, int(TnQmlType::CctTrades));
    QCOMPARE(win->titleText, QStringLiteral("(M5)(Tr)"));
}

// Follows a multiplier change through a real load, where tickSizeX() only looks at the request.
// The step of 0.25 doubles to 0.5, in the document as well as in the text beside the control.
void tst_ChartPanel::viewTickMultiplierReloads()
{
    Chart *win = loadedView(300);
    QVERIFY(win);
    // The load job signals from its pool thread: each signal is counted on this thread, queued.
    QObject spyContext;
    int loads = 0;
    connect(win, &Chart::sig_LoadJob, &spyContext, [&loads] { ++loads; }, Qt::QueuedConnection);
    win->setTickSizeX(2);
    QCOMPARE(win->doc.tickSize, 2);
    QCOMPARE(win->doc.priceStep, 0.5);
    QCOMPARE(ctrl(win, "tickSize")->property("sizeTxt").toString(), QStringLiteral("0.5"));
    QVERIFY(win->applied);
    QTRY_VERIFY_WITH_TIMEOUT(!win->loadRunning(), 20000);
    QVERIFY(loads > 0);
    QVERIFY(!win->doc.bars.isEmpty());
    // Halving goes back; a quarter of 1 stays 1 and loads nothing.
    win->setTickSizeX(-2);
    QCOMPARE(win->doc.tickSize, 1);
    QTRY_VERIFY_WITH_TIMEOUT(!win->loadRunning(), 20000);
    const qsizetype bars = win->doc.bars.size();
    loads = 0;
    win->setTickSizeX(-10);
    // 1 / 10 is raised to 1 again, so the value does not change: the number of bars stays the same
    // and no load job reports.
    QCOMPARE(win->doc.tickSize, 1);
    QVERIFY(!win->loadRunning());
    QCOMPARE(win->doc.bars.size(), bars);
    QCOMPARE(loads, 0);
}

// A multiplier can be saved per window type, instrument and time frame. Choosing a time frame
// brings back the one saved for it, before any chart has been applied.
void tst_ChartPanel::viewSavedTickSizePerTimeFrame()
{
    Chart *win = open(QStringLiteral("Chart"));
    QVERIFY(win);
    SymbolInfoItem *es = choose(win, kEs);
    QVERIFY(es);
    QVERIFY(hub->propSaver);
    hub->propSaver->setTickSize(4, QStringLiteral("Chart"), kEs, 1, 900);
    // A damaged saved value leaves the multiplier as it is.
    hub->propSaver->setData(QStringLiteral("x"), QStringLiteral("TickSize"),
                            QStringLiteral("Chart"), kEs, 1800, QString());
    QVERIFY(QMetaObject::invokeMethod(ctrl(win, "cbTF"), "setVal", Q_ARG(QVariant, 900)));
    QCOMPARE(ctrl(win, "tickSize")->property("tickSize").toInt(), 4);
    QCOMPARE(win->doc.tickSize, 4);
    // 4 * 0.25 = 1.0: the price step has to move together with the multiplier.
    QCOMPARE(win->doc.priceStep, 1.0);
    QVERIFY(QMetaObject::invokeMethod(ctrl(win, "cbTF"), "setVal", Q_ARG(QVariant, 1800)));
    QCOMPARE(win->doc.tickSize, 4);
    QCOMPARE(win->titleText, QStringLiteral("(M30)"));
}

// Picks the tick types first and the instrument afterwards. With no instrument there is no
// exchange to rule them out, so they are accepted and the selection itself has to replace them.
void tst_ChartPanel::viewSymbolWithoutTickNumbers()
{
    Chart *win = open(QStringLiteral("Chart"));
    QVERIFY(win);
    QVERIFY(QMetaObject::invokeMethod(ctrl(win, "cbChartKind"), "setVal",
                                      Q_ARG(QVariant, int(TnQmlType::CkDoubleCluster))));
    QVERIFY(QMetaObject::invokeMethod(ctrl(win, "cbClusterType1"), "setVal",
                                      Q_ARG(QVariant, int(TnQmlType::CctMaxTick))));
    QVERIFY(QMetaObject::invokeMethod(ctrl(win, "cbClusterType2"), "setVal",
                                      Q_ARG(QVariant, int(TnQmlType::CctTickNum))));
    QCOMPARE(win->doc.clusterType1, int(TnQmlType::CctMaxTick));
    hub->clock = [] { return kNow; };
    int reqId = 0;
    SymbolInfoItem *stock = hub->getSymbolInfo(kStock, &reqId);
    QVERIFY(stock);
    // The details are in before the selection, so onSelectSymbol() can finish at once and the
    // checks right after it need no waiting.
    QTRY_COMPARE(stock->detailReqId, 0);
    win->onSelectSymbol(kStock, 0);
    QCOMPARE(win->symbol, stock);
    // The selection replaced both through their controls.
    QCOMPARE(ctrl(win, "cbClusterType1")->property("currentText").toString(),
             QStringLiteral("Volume"));
    QCOMPARE(ctrl(win, "cbClusterType2")->property("currentText").toString(),
             QStringLiteral("Trades"));
    QCOMPARE(win->doc.clusterType1, int(TnQmlType::CctVol));
    QCOMPARE(win->doc.clusterType2, int(TnQmlType::CctTrades));
    QCOMPARE(shown(win->clusterLimitMenu), words("vol hideVol trades maxTrade"));
    // Before any Apply the title names the time frame the control shows.
    QCOMPARE(win->titleText, QStringLiteral("(M1)(VxTr)"));
    QCOMPARE(win->qmlWin->property("title").toString(), QStringLiteral("Cluster(M1)(VxTr) - AAPL"));
    QVERIFY(ctrl(win, "txtSymbol")->property("text").toString().endsWith(QStringLiteral("(VxTr)")));
}

// The stream keeps a list of the windows that want DoM data for an instrument. The window has to
// enter itself when the view is switched on and leave when it is switched off, or data would go on
// flowing for nobody.
void tst_ChartPanel::viewDoMRegistration()
{
    Chart *win = open(QStringLiteral("Chart"));
    QVERIFY(win);
    QVERIFY(choose(win, kEs));
    QVERIFY(QMetaObject::invokeMethod(ctrl(win, "cbTF"), "setVal", Q_ARG(QVariant, 300)));
    // Today's chart: live.
    win->setCtrlDate(QStringLiteral("deFrom"), kNow.date());
    win->setCtrlDate(QStringLiteral("deTo"), kNow.date());
    QVERIFY(QMetaObject::invokeMethod(win->qmlWin, "applyClick"));
    QVERIFY(win->applied && win->live);
    QTRY_VERIFY_WITH_TIMEOUT(!win->loadRunning(), 20000);
    SymbolStream *rec = hub->tradeStream->symbols.value(win->doc.idSymbol);
    QVERIFY(rec);
    QVERIFY(!rec->domUsers.contains(win->objName));
    // The entries present before are kept for comparison, so the test does not depend on which
    // other studies the view's settings switch on.
    const QStringList before = shown(win->otherLimitMenu);
    QVERIFY(!before.contains(QStringLiteral("buy")));

    QObject *button = ctrl(win, "btnViewDoM");
    // The button is set along with the call, because the setter is called directly and no click
    // takes place that would change its state.
    button->setProperty("isChecked", true);
    win->setViewDoM(true);
    QVERIFY(win->domShown);
    // Switching on may reach the stream a little later, hence the wait; switching off is expected
    // to have taken effect by the time the setter returns.
    QTRY_VERIFY(rec->domUsers.contains(win->objName));
    // The three DoM entries come before the others, as in the full list, and the rest of the menu
    // is left unchanged.
    QCOMPARE(shown(win->otherLimitMenu), words("buy sell DoMdelta") + before);
    const int limitOther = win->setupMenu.indexOfAction(QStringLiteral("limit_other"));
    QVERIFY(win->setupMenu.items.at(limitOther).visible);
    QVERIFY(win->applied);

    button->setProperty("isChecked", false);
    win->setViewDoM(false);
    QVERIFY(!win->domShown);
    QVERIFY(!rec->domUsers.contains(win->objName));
    QCOMPARE(shown(win->otherLimitMenu), before);
}

// Two ways to cause a new layout of the plot, each with the price at either edge of the view. The
// edges matter most, because centring on the price there would push the opposite end of the bars
// out.
void tst_ChartPanel::goToEndKeepsTheBarsInView_data()
{
    QTest::addColumn<bool>("viewDoM");
    QTest::addColumn<bool>("atHigh");
    QTest::newRow("View DoM, price at the high") << true << true;
    QTest::newRow("View DoM, price at the low") << true << false;
    QTest::newRow("restyled, price at the high") << false << true;
    QTest::newRow("restyled, price at the low") << false << false;
}

// Fits the price range closely around the visible bars, puts the last price at one extreme and
// then checks that the layout change leaves all those bars in view.
void tst_ChartPanel::goToEndKeepsTheBarsInView()
{
    QFETCH(bool, viewDoM);
    QFETCH(bool, atHigh);
    Chart *win = open(QStringLiteral("Chart"));
    QVERIFY(win);
    QVERIFY(choose(win, kEs));
    QVERIFY(QMetaObject::invokeMethod(ctrl(win, "cbTF"), "setVal", Q_ARG(QVariant, 300)));
    // Today's chart: live, following the last bar.
    win->setCtrlDate(QStringLiteral("deFrom"), kNow.date().addDays(-1));
    win->setCtrlDate(QStringLiteral("deTo"), kNow.date());
    QVERIFY(QMetaObject::invokeMethod(win->qmlWin, "applyClick"));
    QVERIFY(win->applied && win->live);
    QTRY_VERIFY_WITH_TIMEOUT(!win->loadRunning(), 20000);
    QVERIFY(win->doc.bars.size() > 10);
    // Bars whose rows may take any height: the range is fitted to them.
    win->doc.chartKind = TnQmlType::CkBar;
    win->plotItem->followLastBar = true;
    win->plot->scrollToLastBar();
    const QCPRange keys = win->timeAxis->range();
    double low = qQNaN();
    double high = qQNaN();
    // Starts two bars inside the left edge, since bars at the very edge may be cut, and never
    // below index 0. With a lower bound of 40.3 the first bar looked at is 41 + 2 = 43.
    for (qint64 i = qMax<qint64>(0, qint64(std::ceil(keys.lower)) + 2);
         i < win->doc.bars.size() && double(i) <= keys.upper; ++i) {
        const QCPRange r = win->doc.item(i)->valueRange();
        // A bar without values has no price range and would spoil the minimum and maximum, as
        // comparisons with NaN are false.
        if (std::isnan(r.lower))
            continue;
        low = std::isnan(low) ? r.lower : qMin(low, r.lower);
        high = std::isnan(high) ? r.upper : qMax(high, r.upper);
    }
    // The bars must spread over more than 20 price steps, which is 5 points for ES, so that a
    // shifted view would clearly lose one side.
    QVERIFY(high - low > 20 * win->doc.priceStep);
    // Five percent above and below: bars from 6000 to 6020 give a range of 5999 to 6021. A view of
    // that height centred on 6020 would start at 6009 and lose the low.
    const double pad = (high - low) * 0.05;
    win->rightAxis->setRange(QCPRange(low - pad, high + pad));
    // The price trades at the high (or low) in view just now.
    win->doc.setLastPrice(atHigh ? high : low);
    if (viewDoM)
        win->setViewDoM(true);
    else
        win->applyPlotStyle();
    const QCPRange shown = win->rightAxis->range();
    // Strictly outside on both sides, so a bar that touches the border counts as a failure. The
    // message gives the range shown and the range of the bars.
    QVERIFY2(shown.lower < low && shown.upper > high,
             qPrintable(QStringLiteral("%1..%2 shown for bars of %3..%4")
                                .arg(shown.lower).arg(shown.upper).arg(low).arg(high)));
}

// ---- Window records and snapshots ----

namespace {

constexpr int kNq = 101;

// Dialogs are children of the chart's QML window and are found by object name. Null means none was
// opened, which some tests expect; with several of one name the last in the list is taken.
QQuickWindow *childDialog(Chart *win, const char *name)
{
    const auto dialogs = win->qmlWin->findChildren<QQuickWindow *>(QLatin1String(name));
    return dialogs.isEmpty() ? nullptr : dialogs.last();
}

} // namespace

// Unlike choose(), this runs the window's real selection, with limits, lines, drawings and title
// set up by it. The details are loaded beforehand, and the window is returned only when it really
// holds the instrument.
Chart *tst_ChartPanel::viewOn(int id)
{
    Chart *win = open(QStringLiteral("Chart"));
    if (!win || !details(id))
        return nullptr;
    win->onSelectSymbol(id, 0);
    if (!QTest::qWaitFor([win, id] { return win->symbol && win->doc.idBaseSymbol == id; }, 5000))
        return nullptr;
    return win;
}

// Uses the name and not the action, because the caption may carry the instrument in front, as in
// "ES Trend", while the action holds the bare snapshot name.
QStringList tst_ChartPanel::snapshotCaptions(Chart *win)
{
    QStringList out;
    const TnSetupModel &menu = win->loadSnapshotMenu;
    for (int r = 0; r < menu.rowCount(); ++r)
        out << menu.data(menu.index(r), TnSetupModel::NameRole).toString();
    return out;
}

// False both for an entry that is hidden and for one that does not exist, so a check that expects
// it shown also covers its presence.
bool tst_ChartPanel::entryShown(Chart *win, const char *action)
{
    const int at = win->setupMenu.indexOfAction(QLatin1String(action));
    return at >= 0 && win->setupMenu.items.at(at).visible;
}

// An empty label is a valid result in several tests. A view without the control therefore returns
// a marker text, so it cannot pass as an empty label.
QString tst_ChartPanel::snapshotText(Chart *win)
{
    QObject *text = win->findCtrl(QStringLiteral("txtSnapshot"));
    return text ? text->property("text").toString() : QStringLiteral("<no txtSnapshot>");
}

// Runs the menu entry and then hands over the answer that the dialog would send. The name is not
// typed, and the dialog code tells the window which question is being answered.
void tst_ChartPanel::saveSnapshot(Chart *win, const QString &name)
{
    win->setupMenuProc(QStringLiteral("save_snapshot"), QString());
    win->inputDialogResultBase(QStringLiteral("save_snapshot"), true, name);
}

// Looks for the row by name and instrument together, as one name can be stored for several
// instruments. The pointer leads into the backend's own list, so tests look it up anew after each
// change and do not keep it.
const BackendChart::GroupParam *tst_ChartPanel::peerRow(const QString &name, int instrId) const
{
    for (const BackendChart::GroupParam &p : backendChart(*peer)->groupParams) {
        if (p.group == QLatin1String("Chart") && p.name == name && p.instrId == instrId)
            return &p;
    }
    return nullptr;
}

// What a window record contains depends on two things: the drawing tool's text is written only
// after a change, and lines, drawings, limits and the snapshot's name only in independent mode. A
// shared chart leaves these to the common lists.
void tst_ChartPanel::recordFields_data()
{
    QTest::addColumn<bool>("independent");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("toolChanged");

    QTest::newRow("shared, drawing tool untouched") << false << QString() << false;
    QTest::newRow("shared, a name and a changed tool") << false << "Trend" << true;
    QTest::newRow("independent without a name") << true << QString() << false;
    QTest::newRow("independent with a name") << true << "Trend" << true;
}

void tst_ChartPanel::recordFields()
{
    QFETCH(bool, independent);
    QFETCH(QString, name);
    QFETCH(bool, toolChanged);

    Chart *win = viewOn(kEs);
    QVERIFY(win);
    QVERIFY(win->hasPlot());
    if (independent) {
        win->setupMenuProc(QStringLiteral("independent_mode"), QString());
        QVERIFY(win->independentMode);
    }
    win->snapshotName = name;
    // A pen width is set in each row, but only the changed flag decides whether it is written. The
    // untouched row would fail if the values were compared or always saved.
    win->plot->drawTool.penWidth = 4;
    win->plot->drawTool.changed = toolChanged;

    TnLayoutData rec;
    win->saveLayout(&rec);
    QCOMPARE(rec.obj10.isEmpty(), !toolChanged);
    if (toolChanged)
        QVERIFY(rec.obj10.contains(QLatin1String("4")));
    QCOMPARE(rec.snapshot, independent ? name : QString());
    // The instrument is stored only beside a snapshot name, so a record without a name has 0 here
    // and cannot point to a snapshot by accident.
    QCOMPARE(rec.snapshot_instr_id, independent && !name.isEmpty() ? kEs : 0);
    QCOMPARE(rec.userLine.isEmpty(), !independent);
    QCOMPARE(rec.drawTool.isEmpty(), !independent);
    QCOMPARE(rec.limit1.isEmpty(), !independent);
    QCOMPARE(rec.limit4.isEmpty(), !independent);
}

// Fills a window with a value of each kind, writes its record, makes a second window from it and
// compares the two. At the end the copy is written again, and the texts have to match the first
// record, so repeated saving does not change them.
void tst_ChartPanel::recordRoundTrip()
{
    Chart *win = viewOn(kEs);
    QVERIFY(win && win->hasPlot());
    win->setupMenuProc(QStringLiteral("independent_mode"), QString());
    QVERIFY(win->independentMode && win->doc.lineList && win->doc.drawList && win->limitSets[0]);
    LineItem line;
    line.uuid = QUuid::createUuid();
    line.price = 6001.25;
    line.cdate = win->symbolDate();
    win->doc.lineList->lines.append(line);
    DrawItem draw;
    draw.uuid = QUuid::createUuid();
    draw.cdate = win->symbolDate();
    draw.drawType = TnQmlType::DtRect;
    win->doc.drawList->list.append(draw);
    win->plot->drawTool.penWidth = 3;
    // Without this flag the pen width would not be part of the record, as recordFields() shows.
    win->plot->drawTool.changed = true;
    win->plotItem->crosshairOn = true;
    win->plotItem->globalCrosshairOn = true;
    win->p_Settings.setInt(QStringLiteral("AxisFontSize"), 13);
    win->p_Settings.isDefault = false;
    QVERIFY(win->doc.comboList.count() > 0);
    const QDate comboDay = TnData::prevTradingDay(win->symbolDate().addDays(-1), win->symbol);
    win->doc.comboList.rows[0].date = comboDay;
    // The date is kept but its text removed, so the copy has to make the text from the date and
    // cannot take it over.
    win->doc.comboList.rows[0].dateText.clear();
    // The trade panel hidden from its menu entry, as the user does it.
    win->setupMenuProc(QStringLiteral("hide_trading_panel"), QString());
    QVERIFY(win->qmlWin->property("hideTradingPanel").toBool());
    const TnLayoutData rec = hub->getWinLayoutData(win);
    QVERIFY(rec.bool1 && rec.bool2 && rec.bool3);

    // A window made from the record, as a clone or a layout makes it.
    TnBaseWin *page = nullptr;
    // Opened directly and not through open(), so the copy keeps the menus that the program builds;
    // the check mark of the trade panel entry is read from them.
    hub->runComponent(QStringLiteral("Chart"), &page, true);
    auto *copy = qobject_cast<Chart *>(page);
    QVERIFY(copy);
    QTRY_VERIFY(copy->qmlWin);
    copy->setLayoutData(rec, 1);
    // Restoring goes on after setLayoutData() returns, since the instrument may have to be
    // fetched. Only when restorePending is off are the fields below final.
    QTRY_VERIFY(copy->symbol && copy->doc.idBaseSymbol == kEs && !copy->restorePending);

    QVERIFY(copy->independentMode);
    QVERIFY(copy->qmlWin->property("hideTradingPanel").toBool());
    const int at = copy->setupMenu.indexOfAction(QStringLiteral("hide_trading_panel"));
    QVERIFY(at >= 0 && copy->setupMenu.items.at(at).checked);
    // The next click shows the panel again.
    copy->setupMenuProc(QStringLiteral("hide_trading_panel"), QString());
    QVERIFY(!copy->qmlWin->property("hideTradingPanel").toBool());
    copy->setupMenuProc(QStringLiteral("hide_trading_panel"), QString());
    QVERIFY(copy->plotItem->crosshairOn && copy->plotItem->globalCrosshairOn);
    QCOMPARE(copy->p_Settings.getInt(QStringLiteral("AxisFontSize")), 13);
    QCOMPARE(copy->plot->drawTool.penWidth, 3);
    // The contents are equal but the lists are two objects, so a line added in one independent
    // window does not appear in the other.
    QVERIFY(copy->doc.lineList != win->doc.lineList);
    QCOMPARE(copy->doc.lineList->toJson(), win->doc.lineList->toJson());
    QCOMPARE(copy->doc.drawList->toJson(), win->doc.drawList->toJson());
    for (int i = 0; i < 4; ++i) {
        QVERIFY(copy->limitSets[i]);
        QCOMPARE(copy->limitSets[i]->toJson(), win->limitSets[i]->toJson());
    }
    // The combo rows carry their date texts.
    QVERIFY(copy->doc.comboList.count() > 0);
    QCOMPARE(copy->doc.comboList.rows.at(0).date, comboDay);
    QVERIFY(!copy->doc.comboList.rows.at(0).dateText.isEmpty());
    // The applied texts are gone from the window's own record.
    for (const QString *text : {&copy->layoutData.prop, &copy->layoutData.obj1,
                                &copy->layoutData.obj10, &copy->layoutData.userLine,
                                &copy->layoutData.limit1})
        QVERIFY(text->isEmpty());
    // Written again, the copy gives the same document, lists and limits.
    const TnLayoutData again = hub->getWinLayoutData(copy);
    QCOMPARE(again.prop, rec.prop);
    QCOMPARE(again.userLine, rec.userLine);
    QCOMPARE(again.drawTool, rec.drawTool);
    QCOMPARE(again.limit1, rec.limit1);
    QCOMPARE(again.limit2, rec.limit2);
    QCOMPARE(again.limit3, rec.limit3);
    QCOMPARE(again.limit4, rec.limit4);
    QCOMPARE(again.obj1, rec.obj1);
    QCOMPARE(again.obj10, rec.obj10);
}

// Saves a desk of one independent and one shared chart, restarts the hub on the same stored files
// and loads the desk. Only the independent chart may come back with its line, crosshair and hidden
// panel.
void tst_ChartPanel::layoutRestoresAfterRestart()
{
    Chart *own = viewOn(kEs);
    Chart *shared = viewOn(kNq);
    QVERIFY(own && shared);
    own->setupMenuProc(QStringLiteral("independent_mode"), QString());
    LineItem line;
    line.uuid = QUuid::createUuid();
    line.price = 6010.5;
    line.cdate = own->symbolDate();
    own->doc.lineList->lines.append(line);
    own->plotItem->crosshairOn = true;
    own->setupMenuProc(QStringLiteral("hide_trading_panel"), QString());
    // Taken as bytes now, because the window and its list do not live through the restart.
    const QByteArray lines = own->doc.lineList->toJson();
    hub->saveLayout(QStringLiteral("Desk"));
    // The layout has to be at the peer before the hub goes, otherwise the request after the
    // restart could find nothing there.
    QTRY_VERIFY(std::any_of(backendChart(*peer)->groupParams.cbegin(),
                            backendChart(*peer)->groupParams.cend(),
                            [](const BackendChart::GroupParam &p) {
                                return p.group == QLatin1String("layout")
                                       && p.name == QLatin1String("Desk") && p.seq == 1;
                            }));

    // The program ends and starts again on the same files.
    engine.reset();
    hub.reset();
    QVERIFY(startHub(false));
    QVERIFY(logOn());
    TnLayout layout;
    int reqId = 0;
    // Made before the request, so a reply cannot slip through between asking and listening.
    QSignalSpy ready(hub.get(), &TnData::sig_UserGroupParamReady);
    // A true result means the layout was filled in from the local copy at once. Otherwise the
    // reply brings it as packed text in the fifth argument, which is unpacked here.
    if (!hub->loadUserGroupParam(QStringLiteral("layout"), QStringLiteral("Desk"), 0, &reqId,
                                 &layout)) {
        QTRY_VERIFY(!ready.isEmpty());
        QVERIFY(TnBaseJSON::unpack(layout, ready.last().at(4).toString().toLatin1()));
    }
    hub->loadLayout(layout);
    QList<Chart *> charts;
    for (const WinListItem &row : hub->winModel->rows) {
        if (auto *c = qobject_cast<Chart *>(row.win))
            charts << c;
    }
    QCOMPARE(charts.size(), 2);
    for (Chart *c : std::as_const(charts))
        QTRY_VERIFY(c->qmlWin && c->symbol && !c->restorePending);
    // The windows may come back in either order, so they are told apart by instrument. The other
    // one is then checked to be NQ.
    Chart *es = charts.at(0)->doc.idBaseSymbol == kEs ? charts.at(0) : charts.at(1);
    Chart *nq = es == charts.at(0) ? charts.at(1) : charts.at(0);
    QCOMPARE(es->doc.idBaseSymbol, kEs);
    QCOMPARE(nq->doc.idBaseSymbol, kNq);
    QVERIFY(es->independentMode);
    QVERIFY(!nq->independentMode);
    QCOMPARE(es->doc.lineList->toJson(), lines);
    QVERIFY(es->plotItem->crosshairOn);
    QVERIFY(!nq->plotItem->crosshairOn);
    QVERIFY(es->qmlWin->property("hideTradingPanel").toBool());
    QVERIFY(!nq->qmlWin->property("hideTradingPanel").toBool());
}

// The Load Snapshot submenu follows the hub's list of stored records: sorted without regard to
// case, limited to charts, and hidden while it is empty. Records are saved directly here, without
// a window taking a snapshot.
void tst_ChartPanel::snapshotMenuOrder()
{
    QVERIFY(Chart::snapshotNameLess(QStringLiteral("alpha"), QStringLiteral("Beta")));
    QVERIFY(Chart::snapshotNameLess(QStringLiteral("Beta"), QStringLiteral("gamma")));
    QVERIFY(!Chart::snapshotNameLess(QStringLiteral("beta"), QStringLiteral("Beta")));

    Chart *win = viewOn(kEs);
    QVERIFY(win);
    QVERIFY(!entryShown(win, "load_snapshot"));
    QVERIFY(snapshotCaptions(win).isEmpty());
    TnLayoutData rec;
    rec.objName = QStringLiteral("Chart");
    // Another window type's snapshots never show.
    hub->saveUserGroupParam(QStringLiteral("TimeSales"), QStringLiteral("aardvark"), 0, &rec);
    QVERIFY(!entryShown(win, "load_snapshot"));
    for (const char *name : {"gamma", "alpha", "Beta"})
        hub->saveUserGroupParam(QStringLiteral("Chart"), QLatin1String(name), 0, &rec);
    // Bound to an instrument, so its caption gets the symbol in front and is sorted as "ES Trend",
    // between delta and gamma.
    hub->saveUserGroupParam(QStringLiteral("Chart"), QStringLiteral("Trend"), kEs, &rec);
    // An instrument the hub does not know gives the bare name.
    hub->saveUserGroupParam(QStringLiteral("Chart"), QStringLiteral("delta"), 999999, &rec);
    QCOMPARE(snapshotCaptions(win),
             QStringList({"alpha", "Beta", "delta", "ES Trend", "gamma"}));
    QVERIFY(entryShown(win, "load_snapshot"));
    // The entries carry the name and the instrument.
    const int trend = snapshotCaptions(win).indexOf(QStringLiteral("ES Trend"));
    const QModelIndex at = win->loadSnapshotMenu.index(trend);
    QCOMPARE(at.data(TnSetupModel::ActionRole).toString(), QStringLiteral("Trend"));
    QCOMPARE(at.data(TnSetupModel::ParamIntRole).toInt(), kEs);

    // Saving a null record deletes the stored one. Name and instrument both have to match, so the
    // rows are removed with the values they were saved with.
    for (const char *name : {"gamma", "alpha", "Beta"})
        hub->saveUserGroupParam(QStringLiteral("Chart"), QLatin1String(name), 0, nullptr);
    hub->saveUserGroupParam(QStringLiteral("Chart"), QStringLiteral("Trend"), kEs, nullptr);
    hub->saveUserGroupParam(QStringLiteral("Chart"), QStringLiteral("delta"), 999999, nullptr);
    QVERIFY(snapshotCaptions(win).isEmpty());
    QVERIFY(!entryShown(win, "load_snapshot"));
    // A chart opened later builds its list from the hub.
    hub->saveUserGroupParam(QStringLiteral("Chart"), QStringLiteral("Late"), 0, &rec);
    Chart *later = open(QStringLiteral("Chart"));
    QVERIFY(later);
    QCOMPARE(snapshotCaptions(later), QStringList{"Late"});
    QVERIFY(entryShown(later, "load_snapshot"));
}

// Three windows show that the list is common to all charts: the one that saves, one on another
// instrument, and one without an instrument.
void tst_ChartPanel::snapshotSaveReachesEveryChart()
{
    Chart *es = viewOn(kEs);
    Chart *nq = viewOn(kNq);
    Chart *bare = open(QStringLiteral("Chart"));
    QVERIFY(es && nq && bare);
    QVERIFY(!es->independentMode);
    QVERIFY(!entryShown(es, "delete_snapshot"));

    es->setupMenuProc(QStringLiteral("save_snapshot"), QString());
    QQuickWindow *dialog = childDialog(es, "InputDialog");
    QVERIFY(dialog);
    QCOMPARE(dialog->property("captionText").toString(), QStringLiteral("SNAPSHOT NAME"));
    QCOMPARE(dialog->property("msgText").toString(), QString());
    QCOMPARE(dialog->property("dialog_code").toString(), QStringLiteral("save_snapshot"));
    // A cancelled dialog and an empty name do nothing.
    es->inputDialogResultBase(QStringLiteral("save_snapshot"), false, QStringLiteral("Trend"));
    // A name of blanks alone is empty once trimmed, so it is refused like no name at all and
    // leaves the chart in shared mode.
    es->inputDialogResultBase(QStringLiteral("save_snapshot"), true, QStringLiteral("  "));
    QVERIFY(!es->independentMode);
    QVERIFY(snapshotCaptions(es).isEmpty());
    // The name is kept clean of control marks and blanks at its ends.
    es->inputDialogResultBase(QStringLiteral("save_snapshot"), true,
                              QStringLiteral(" Tr\u0001end "));
    // Taking a snapshot switches the chart to independent mode, since its lines and limits must no
    // longer follow the shared lists.
    QVERIFY(es->independentMode);
    QCOMPARE(snapshotText(es), QStringLiteral("S: Trend"));
    QVERIFY(entryShown(es, "delete_snapshot"));
    const int del = es->setupMenu.indexOfAction(QStringLiteral("delete_snapshot"));
    QCOMPARE(es->setupMenu.items.at(del).name, QStringLiteral("Delete Snapshot Trend"));
    QTRY_VERIFY(peerRow(QStringLiteral("Trend"), kEs));
    // The sequence number starts at 1 and goes up with each save; it is how a newer copy is told
    // from an older one.
    QCOMPARE(peerRow(QStringLiteral("Trend"), kEs)->seq, 1);
    // The local copy: the window's record without a snapshot name.
    TnLayoutData stored;
    int seq = 0;
    QVERIFY(hub->cache->LoadUserGroupParam(QStringLiteral("Chart"), QStringLiteral("Trend"), kEs,
                                           &stored, seq));
    QCOMPARE(seq, 1);
    // A snapshot does not name itself in its own record. The window puts the name in when it loads
    // one, as snapshotLoadKeepsThePlace() checks.
    QVERIFY(stored.snapshot.isEmpty());
    QVERIFY(stored.independentMode);
    QVERIFY(stored.prop.contains(QLatin1String("100")));
    for (Chart *c : {es, nq, bare}) {
        QCOMPARE(snapshotCaptions(c), QStringList{"ES Trend"});
        QVERIFY(entryShown(c, "load_snapshot"));
    }

    // The same name on another instrument is a separate record: both captions have to appear, and
    // neither save may replace the other.
    saveSnapshot(nq, QStringLiteral("Trend"));
    QTRY_VERIFY(peerRow(QStringLiteral("Trend"), kNq));
    for (Chart *c : {es, nq, bare})
        QCOMPARE(snapshotCaptions(c), QStringList({"ES Trend", "NQ Trend"}));

    // No instrument: no dialog, nothing saved.
    bare->setupMenuProc(QStringLiteral("save_snapshot"), QString());
    QVERIFY(!childDialog(bare, "InputDialog"));
    // The answer is also sent without a dialog having been open, so the window itself has to
    // refuse it when it has no instrument.
    bare->inputDialogResultBase(QStringLiteral("save_snapshot"), true, QStringLiteral("Other"));
    QVERIFY(!bare->independentMode);

    // Save all: each chart showing a snapshot writes it anew, the list stays.
    emit hub->sig_SaveAllSnap();
    QTRY_COMPARE(peerRow(QStringLiteral("Trend"), kEs)->seq, 2);
    QTRY_COMPARE(peerRow(QStringLiteral("Trend"), kNq)->seq, 2);
    // Two rows and not four: saving all overwrites the stored records, raising their numbers to 2,
    // and the chart without a snapshot adds none.
    QCOMPARE(backendChart(*peer)->groupParams.size(), 2);
    QVERIFY(bare->snapshotName.isEmpty());
    for (Chart *c : {es, nq, bare})
        QCOMPARE(snapshotCaptions(c), QStringList({"ES Trend", "NQ Trend"}));
}

// A snapshot brings instrument, mode and content to the window it is loaded into, but not the
// position and size of the window it was taken from.
void tst_ChartPanel::snapshotLoadKeepsThePlace()
{
    Chart *es = viewOn(kEs);
    Chart *nq = viewOn(kNq);
    QVERIFY(es && nq);
    es->plotItem->crosshairOn = true;
    saveSnapshot(es, QStringLiteral("Trend"));
    // Moved away from the first window, so the place stored with the snapshot differs from this
    // one. Were both windows in the same spot, a wrongly restored position would go unnoticed.
    nq->qmlWin->setPosition(es->qmlWin->x() + 137, es->qmlWin->y() + 41);
    const QPoint place = nq->qmlWin->position();
    const int width = nq->qmlWin->width();

    // As the Load Snapshot entry sends it.
    nq->setupMenuProc(QStringLiteral("Trend"), QStringLiteral("load_snapshot"), kEs);
    // The instrument changes from NQ to ES, which may need its details first, hence the wait.
    // Position, mode and crosshair are checked after it.
    QTRY_COMPARE(nq->doc.idBaseSymbol, kEs);
    QCOMPARE(nq->qmlWin->position(), place);
    QCOMPARE(nq->qmlWin->width(), width);
    QVERIFY(nq->independentMode);
    QVERIFY(nq->plotItem->crosshairOn);
    QCOMPARE(nq->snapshotName, QStringLiteral("Trend"));
    QCOMPARE(nq->snapshotInstrId, kEs);
    QCOMPARE(snapshotText(nq), QStringLiteral("S: Trend"));
    QVERIFY(entryShown(nq, "delete_snapshot"));
    // An entry gone meanwhile changes nothing.
    nq->setupMenuProc(QStringLiteral("Gone"), QStringLiteral("load_snapshot"), kEs);
    QCOMPARE(nq->snapshotName, QStringLiteral("Trend"));
    QCOMPARE(nq->doc.idBaseSymbol, kEs);
}

void tst_ChartPanel::snapshotDroppedClearsLabel_data()
{
    QTest::addColumn<bool>("otherInstrument");
    QTest::newRow("another instrument chosen") << true;
    QTest::newRow("independent mode switched off") << false;
}

// A chart that leaves its snapshot shows no snapshot label nor a Delete entry for it.
void tst_ChartPanel::snapshotDroppedClearsLabel()
{
    QFETCH(bool, otherInstrument);
    Chart *es = viewOn(kEs);
    QVERIFY(es);
    saveSnapshot(es, QStringLiteral("Trend"));
    QCOMPARE(snapshotText(es), QStringLiteral("S: Trend"));
    QVERIFY(entryShown(es, "delete_snapshot"));

    if (otherInstrument) {
        // The details are loaded in advance, so the change of instrument is the only thing the
        // wait below depends on.
        QVERIFY(details(kNq));
        es->onSelectSymbol(kNq, 0);
        QTRY_COMPARE(es->doc.idBaseSymbol, kNq);
    } else {
        // With a snapshot shown the entry switches off without a question.
        es->setupMenuProc(QStringLiteral("independent_mode"), QString());
        QVERIFY(!es->independentMode);
    }
    QVERIFY(es->snapshotName.isEmpty());
    QCOMPARE(snapshotText(es), QString());
    QVERIFY(!entryShown(es, "delete_snapshot"));
    const int del = es->setupMenu.indexOfAction(QStringLiteral("delete_snapshot"));
    QCOMPARE(es->setupMenu.items.at(del).name, QStringLiteral("Delete Snapshot"));
}

void tst_ChartPanel::snapshotReplyFromThePeer_data()
{
    QTest::addColumn<bool>("readable");
    QTest::newRow("readable") << true;
    QTest::newRow("unreadable") << false;
}

// Loads a snapshot whose newest copy only the peer has. Until the reply comes the window is busy;
// a readable reply replaces the chart, and an unreadable one must leave everything as it was.
void tst_ChartPanel::snapshotReplyFromThePeer()
{
    QFETCH(bool, readable);

    Chart *es = viewOn(kEs);
    Chart *nq = viewOn(kNq);
    QVERIFY(es && nq);
    es->plotItem->crosshairOn = true;
    saveSnapshot(es, QStringLiteral("Range"));
    // A second snapshot is saved on the same window, so ES shows Keep while Range is the one being
    // loaded, and NQ shows Mine, which the unreadable case has to preserve.
    saveSnapshot(es, QStringLiteral("Keep"));
    saveSnapshot(nq, QStringLiteral("Mine"));
    QTRY_VERIFY(peerRow(QStringLiteral("Range"), kEs) && peerRow(QStringLiteral("Mine"), kNq));
    // The backend holds a newer copy than the local one: the load asks for it.
    for (BackendChart::GroupParam &p : backendChart(*peer)->groupParams) {
        if (p.name == QLatin1String("Range")) {
            p.seq = 9;
            if (!readable)
                p.content = QStringLiteral("%%not a packed record%%");
        }
    }
    const int at = hub->findUserGroupParam(QStringLiteral("Chart"), QStringLiteral("Range"), kEs);
    QVERIFY(at >= 0);
    // The hub's list now says 9 while the local copy is still at 1. That difference makes the load
    // ask the peer instead of using the local copy.
    hub->groupParams[at].seq = 9;

    nq->setupMenuProc(QStringLiteral("Range"), QStringLiteral("load_snapshot"), kEs);
    // Read straight after the call, before events are processed, so the reply cannot have arrived
    // and reset it yet.
    const int pending = nq->snapshotReqId;
    QVERIFY(pending > 0);
    QVERIFY(nq->busy);
    // Replies of another request or another group are dropped.
    const QString good = QString::fromLatin1(TnBaseJSON::pack(hub->getWinLayoutData(es)));
    emit hub->sig_UserGroupParamReady(QStringLiteral("Chart"), QStringLiteral("Range"), kEs,
                                      pending + 1000, good);
    emit hub->sig_UserGroupParamReady(QStringLiteral("layout"), QStringLiteral("Range"), kEs,
                                      pending, good);
    QCOMPARE(nq->snapshotReqId, pending);
    QCOMPARE(nq->doc.idBaseSymbol, kNq);

    // The request number is cleared and the busy state ends in both cases, so a damaged reply does
    // not leave the window locked.
    QTRY_COMPARE(nq->snapshotReqId, 0);
    QTRY_VERIFY(!nq->busy);
    if (readable) {
        QTRY_COMPARE(nq->doc.idBaseSymbol, kEs);
        QCOMPARE(snapshotText(nq), QStringLiteral("S: Range"));
        QVERIFY(nq->plotItem->crosshairOn);
    } else {
        // The chart and its snapshot stay as they were.
        QCOMPARE(nq->doc.idBaseSymbol, kNq);
        QCOMPARE(nq->snapshotName, QStringLiteral("Mine"));
        QCOMPARE(snapshotText(nq), QStringLiteral("S: Mine"));
        QVERIFY(nq->independentMode);
        QVERIFY(!nq->plotItem->crosshairOn);
    }
    // Loading, whether it works or not, leaves the common list of snapshots as it is.
    QCOMPARE(snapshotCaptions(nq), QStringList({"ES Keep", "ES Range", "NQ Mine"}));
}

void tst_ChartPanel::snapshotDelete_data()
{
    QTest::addColumn<bool>("gone");
    QTest::newRow("stored") << false;
    QTest::newRow("already gone from the list") << true;
}

// Deletes the snapshot a chart shows, once as stored and once after its entry has vanished from
// the hub's list. Both have to end alike, at the peer, in the local copy and in the open windows.
void tst_ChartPanel::snapshotDelete()
{
    QFETCH(bool, gone);

    Chart *es = viewOn(kEs);
    Chart *other = viewOn(kNq);
    QVERIFY(es && other);
    saveSnapshot(es, QStringLiteral("Trend"));
    QTRY_VERIFY(peerRow(QStringLiteral("Trend"), kEs));
    QVERIFY(entryShown(other, "load_snapshot"));
    if (gone) {
        // Takes the entry out of the hub's list only and tells the charts; the peer's row and the
        // local copy are still there, and the delete has to remove them all the same.
        hub->groupParams.removeAt(
                hub->findUserGroupParam(QStringLiteral("Chart"), QStringLiteral("Trend"), kEs));
        emit hub->sig_UpdateGroupPraramList(QStringLiteral("Chart"));
    }

    es->setupMenuProc(QStringLiteral("delete_snapshot"), QString());
    QQuickWindow *question = childDialog(es, "QuestionDialog");
    QVERIFY(question);
    QCOMPARE(question->property("msgText").toString(),
             QStringLiteral("Are you sure you want to delete snapshot Trend?"));
    // Answering no keeps the snapshot. The window still holds its name, so the second answer can
    // go on from the same question.
    es->questionDialogResultBase(QStringLiteral("delete_snapshot"), false);
    QCOMPARE(es->snapshotName, QStringLiteral("Trend"));
    es->questionDialogResultBase(QStringLiteral("delete_snapshot"), true);
    // The removal reaches the backend and the local copy.
    QTRY_VERIFY(!peerRow(QStringLiteral("Trend"), kEs));
    TnLayoutData stored;
    // Starts at -1 so that the 0 below is known to come from the lookup and is not just the
    // initial value.
    int seq = -1;
    hub->cache->LoadUserGroupParam(QStringLiteral("Chart"), QStringLiteral("Trend"), kEs, &stored,
                                   seq);
    QCOMPARE(seq, 0);
    QVERIFY(stored.prop.isEmpty());
    QVERIFY(es->snapshotName.isEmpty());
    QCOMPARE(snapshotText(es), QString());
    QVERIFY(!entryShown(es, "delete_snapshot"));
    // The chart keeps its own lines and limits after its snapshot is deleted; only the name and
    // the stored record go.
    QVERIFY(es->independentMode);
    for (Chart *c : {es, other}) {
        QVERIFY(snapshotCaptions(c).isEmpty());
        QVERIFY(!entryShown(c, "load_snapshot"));
    }
    // Nothing left to delete: no question.
    es->setupMenuProc(QStringLiteral("delete_snapshot"), QString());
    // The one dialog found is the earlier question. A second would mean that the entry still acts
    // without a snapshot.
    QCOMPARE(es->qmlWin->findChildren<QQuickWindow *>(QStringLiteral("QuestionDialog")).size(), 1);
}

// The catalogue's futures (ES, NQ and their micros on the same exchange): the related mini
// contract offers its lines and drawings to the chart.
void tst_ChartPanel::miniContractEntries_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("mini");
    QTest::newRow("ES has MES") << kEs << QStringLiteral("MES");
    QTest::newRow("NQ has MNQ") << 101 << QStringLiteral("MNQ");
    QTest::newRow("a micro has none") << 4 << QString();
    QTest::newRow("YM has no MYM in the catalogue") << 1 << QString();
    QTest::newRow("a stock has none") << kStock << QString();
}

// Checks when the two mini contract entries are offered, and that each links or releases its own
// list without touching the chart's.
void tst_ChartPanel::miniContractEntries()
{
    QFETCH(int, id);
    QFETCH(QString, mini);
    Chart *win = viewOn(id);
    QVERIFY(win);
    int miniId = 0;
    // The mini contract's id is looked up by symbol, so the table needs only the name. The check
    // after the loop makes sure that a named contract really was found and an empty name matched
    // nothing.
    for (const TnSymbolItem *s : hub->symbolList.items) {
        if (s->symbol == mini)
            miniId = s->id;
    }
    QCOMPARE(miniId > 0, !mini.isEmpty());
    QCOMPARE(win->doc.miniContrAvailable != 0, miniId > 0);
    QCOMPARE(entryShown(win, "show_mini_contr_line"), miniId > 0);
    QCOMPARE(entryShown(win, "show_mini_contr_draw"), miniId > 0);
    QVERIFY(!win->doc.miniLineList);
    QVERIFY(!win->doc.miniDrawList);
    if (!miniId)
        return;

    // The mini contract's own lines and drawings, as another chart of it saved them.
    LineList *lines = hub->lines->getLineList(miniId, true);
    LineItem line;
    line.uuid = QUuid::createUuid();
    line.price = 6000;
    lines->lines.append(line);
    DrawList *draws = hub->userDraws->getDrawList(miniId, true);
    DrawItem draw;
    draw.uuid = QUuid::createUuid();
    draws->list.append(draw);

    win->setupMenuProc(QStringLiteral("show_mini_contr_line"), QString());
    QCOMPARE(win->doc.miniContrLine, quint8(1));
    QVERIFY(win->doc.miniLineList);
    QCOMPARE(win->doc.miniLineList->idSymbol, miniId);
    QCOMPARE(win->doc.miniLineList->lines.size(), 1);
    QCOMPARE(win->doc.miniLineList->lines.first().uuid, line.uuid);
    // The two switches are independent: with the lines shown, the drawings have to stay unlinked
    // until their own entry is chosen.
    QVERIFY(!win->doc.miniDrawList);
    win->setupMenuProc(QStringLiteral("show_mini_contr_draw"), QString());
    QVERIFY(win->doc.miniDrawList);
    QCOMPARE(win->doc.miniDrawList->idSymbol, miniId);
    QCOMPARE(win->doc.miniDrawList->list.first().uuid, draw.uuid);

    // Switched off again: the slots are empty; the chart's own lists stay its own.
    win->setupMenuProc(QStringLiteral("show_mini_contr_line"), QString());
    win->setupMenuProc(QStringLiteral("show_mini_contr_draw"), QString());
    QVERIFY(!win->doc.miniLineList);
    QVERIFY(!win->doc.miniDrawList);
    QCOMPARE(win->doc.lineList->idSymbol, id);
    QCOMPARE(win->doc.drawList->idSymbol, id);

    // Chosen again with both switches on (as a restored chart): both are linked.
    win->doc.miniContrLine = 1;
    win->doc.miniContrDraws = 1;
    win->onSelectSymbol(id, 0);
    QVERIFY(win->doc.miniLineList && win->doc.miniDrawList);
    // Compared by pointer: the chart uses the shared list itself and not a copy, so later changes
    // to the mini contract's lines reach it.
    QCOMPARE(win->doc.miniLineList, lines);
    QCOMPARE(win->doc.miniDrawList, draws);
}

// Supplies main() with the application object and runs the class. The moc output is included after
// it because the class with its Q_OBJECT macro is defined in this source file and not in a header.
QTEST_MAIN(tst_ChartPanel)
#include "tst_chartpanel.moc"
