// The chart window's document with its real controller, as the program opens it: the real
// hub logs on to the loopback backend, which serves the catalogue, the saved settings, the
// chart days and the live trades.
#include "backendchart.h"
#include "backendchartdata.h"
#include "marketmodel.h"
#include "module/chart/chart.h"
#include "streampeer.h"
#include "market/symbolinfoitem.h"
#include "testtrading.h"
#include "tnmessage.h"
#include "app/tnqmltype.h"
#include "settings/tnsettings.h"
#include "app/tnutils.h"
#include "chart/paint/chartplot.h"
#include "chart/draw/drawitemsetup.h"
#include "chart/draw/drawlist.h"
#include "chart/overlays/linelist.h"
#include "chart/draw/tndrawtool.h"
#include "models/templatestrsave.h"
#include "settings/tnpropsaver.h"
#include "chart/plot/priceaxis.h"
#include "limits/limitlist.h"
#include "limits/tnlimit.h"
#include "qcustomplot/qcaxisrect.h"
#include "layout/tnlayoutdata.h"
#include "layout/tnlayout.h"
#include "windows/tnwinmodel.h"
#include "records/tnuserdraws.h"
#include "qmlerrorguard.h"

#include <QDir>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSettings>
#include <QStandardPaths>
#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>
#include <QJsonObject>

#include <memory>

namespace {

} // namespace

// Drives real chart windows through Qt Test: a test opens one or more charts on a freshly started
// backend and logged-on hub, acts through the document's controls, the setup-menu commands or
// direct controller calls, and compares the results. Three sides are read back: the controller's
// document, the properties of the QML view and what the peer received. The helpers open, choose,
// pick and applyEs bring a window to its starting state, in that order of use. A message handler
// installed once for the run fills two string lists, from which tests tell QML warnings and
// refused dialogs.
class tst_ChartWinView : public QObject, public TestTrading
{
    Q_OBJECT

private slots:
    // Qt Test calls this once before the first test; a failed check in it keeps the tests from
    // running, since they need the application set up by initApp().
    void initTestCase();
    // Called before every test function and again before every data row, so a row never meets the
    // backend, the hub or the windows of the row before it.
    void init();
    void cleanup();

    void opensAsTheMenuDoes();
    void appliesWhatThePanelShows();
    void dateChosenDuringALoad();
    // Qt Test pairs a slot ending in _data with the slot of the same name without it; the pair
    // must be renamed together, or the test runs without its rows and its QFETCH stops the run.
    void followRangeKeepsTheBarsInView_data();
    void followRangeKeepsTheBarsInView();
    void footprintThroughTheSelector();
    void footprintCellsOfEveryBar_data();
    void footprintCellsOfEveryBar();
    void savedRecordRestoresAndAppliesOnce();
    void layoutKeepsHeatmapAndBackground_data();
    void layoutKeepsHeatmapAndBackground();
    void tradingRowsOnTheController();
    void hotkeysFromTheSharedSet();
    void bracketDialogOverTheChart();
    void studyDialogsOverTheChart_data();
    void studyDialogsOverTheChart();

    // Setup menu and property dialogs.
    void setupMenuTree();
    void setupCommands_data();
    void setupCommands();
    void bigTradeHotkeyWhileHidden();
    void limitEntriesOpenTheDialog();
    void hotkeysReachTheMenuCommands();
    void pasteLines_data();
    void pasteLines();
    void contractSpecNeedsAContract();
    void hideSwitches_data();
    void hideSwitches();
    void settingsSubsets_data();
    void settingsSubsets();
    void dialogResultsStore_data();
    void dialogResultsStore();
    void classicSymbols();
    void heatmapSwitch_data();
    void heatmapSwitch();
    void hotkeyTexts();
    void barSizeOfOneOfTwoCharts();
    void drawingDialogsOverTheChart();

    // Drawing tools.
    void drawingDialogAppliesToTheDrawing();
    void deleteAllDrawingsAsksFirst();

private:
    // The layout flag is handed on to the hub's runComponent(). With the default false the window
    // opens as from the menu; the restore test passes true and then gives the window its record
    // with setLayoutData().
    Chart *open(bool layout = false);
    // The instrument as the controller's selection takes it; the rest goes through the view.
    SymbolInfoItem *choose(Chart *win, int id);
    // A row of a list control chosen as the user does: its selection goes to the handlers.
    void pick(Chart *win, const char *name, int id);
    // Controls are looked up by name through the controller, so the names used in the tests must
    // match those in the document. The result can be null, and the callers check it or go through
    // prop().
    QObject *ctrl(Chart *win, const char *name) const { return win->findCtrl(QLatin1String(name)); }
    // Takes the control's name and the property's name, and looks the control up anew on each
    // call. A value read before an action is therefore no cache and has to be read again after it.
    QVariant prop(Chart *win, const char *name, const char *property) const
    {
        // A control that is not found gives an invalid QVariant, which converts to 0, false, an
        // empty string or a null pointer. A lookup that fails thus shows as a wrong value in the
        // comparison instead of a crash.
        QObject *o = ctrl(win, name);
        return o ? o->property(property) : QVariant();
    }

    // Applies the chart on ES minute bars of two days, as the user does.
    bool applyEs(Chart *win);
    // The command's dialog was asked for: opened, or refused for want of its document.
    bool dialogAsked(const QString &name) const;
    // Goes before a command whose effect dialogAsked() is to judge, because that function looks at
    // traces which stay until they are cleared.
    void resetDialogs();

    // Warnings that mention Chart.qml, collected since the last init(). Tests join the list into
    // the failure text, so a failing run names the QML line that complained.
    QStringList warnings;
    // Warnings from every source, those in the other list included. init() leaves this list alone,
    // so it grows over the rows until resetDialogs() or a test empties it.
    QStringList log;
};

namespace {
// The Qt message handler is a plain function and cannot carry the test object, so it reaches the
// two lists through these pointers. They are null until initTestCase() sets them, which is why the
// handler tests them first.
QStringList *gWarnings = nullptr;
QStringList *gLog = nullptr;
// What qInstallMessageHandler() returned: the handler that was active before, to which each
// message is passed on.
QtMessageHandler gPrevious = nullptr;

// QML warnings of the document are collected; the rest goes on as before.
void collectWarnings(QtMsgType type, const QMessageLogContext &ctx, const QString &msg)
{
    // Filtering on the document's file name keeps unrelated warnings, for example of a dialog
    // document or of the network, from failing a test that asks for an empty list.
    if (gWarnings && type == QtWarningMsg && msg.contains(QLatin1String("Chart.qml")))
        gWarnings->append(msg);
    // No filter on the text here: the controller's own warnings, such as the refusal of a dialog
    // without a document, are evidence that some tests look for.
    if (gLog && type == QtWarningMsg)
        gLog->append(msg);
    // Without this call the earlier handler would see nothing for the rest of the run, and the
    // messages would be missing from the test output.
    if (gPrevious)
        gPrevious(type, ctx, msg);
}
} // namespace

void tst_ChartWinView::initTestCase()
{
    // Comes before this class installs its own handler, so that whatever is active by then ends up
    // in gPrevious and still gets the messages.
    QmlErrorGuard::install();
    QVERIFY(initApp("tst_chartwinview"));
    // Both list pointers are set before the handler is installed, so its first message already has
    // a place to go.
    gWarnings = &warnings;
    gLog = &log;
    gPrevious = qInstallMessageHandler(collectWarnings);
}

void tst_ChartWinView::init()
{
    // The steps build on each other: stored state goes first, then the peer starts, then the chart
    // services and the stream are added to it, and the hub starts and logs on last, when there is
    // something to answer it.
    resetStore();
    // Every test asks the peer: no chart days from an earlier run's cache.
    clearAppData();

    QVERIFY(startBackend());
    // Dereferences the peer, which exists once startBackend() has succeeded; a failed check above
    // leaves init() before this line.
    installChart(*peer);
    QVERIFY(startStream());
    // Messages of an earlier row's shutdown may have come in after its last check. They are
    // dropped here, while those of the logon below already count for this row.
    warnings.clear();

    QVERIFY(startHub(false));
    // Opening a chart needs the logged-on hub, so the tests start from this point and none of them
    // logs on by itself.
    QVERIFY(logOn());
}

void tst_ChartWinView::cleanup()
{
    // Runs after a failed test too, since a failed QVERIFY merely returns from the test function.
    // Tests can therefore leave their windows open and need no clean-up on their early returns.
    stopAll();
}

Chart *tst_ChartWinView::open(bool layout)
{
    // Filled in by runComponent(). It stays null if the hub opens nothing, and the cast below
    // turns that into a null result as well.
    TnBaseWin *page = nullptr;
    hub->runComponent(QStringLiteral("Chart"), &page, layout);
    auto *win = qobject_cast<Chart *>(page);
    // The cast gives null both for no window and for a window of another class. The QML window may
    // come later than the controller, so up to five seconds are allowed for it. Its settings may
    // still be loading when this returns; tests that depend on them wait for busy or
    // pendingRequests as well.
    if (!win || !QTest::qWaitFor([win] { return win->qmlWin != nullptr; }, 5000))
        return nullptr;
    return win;
}

namespace {
// A Wednesday at 17:00 UTC, put in place of the hub's clock. The days the tests load, 14 and 15
// December, are then the Monday and Tuesday before it, whatever the date on the machine that runs
// the test.
const QDateTime kNow(QDate(2026, 12, 16), QTime(17, 0), Qt::UTC);
// Also used to tell instruments apart: the paste test takes this id plus one for an instrument
// that is not the chart's, and the contract request is checked for exactly this id.
constexpr int kEs = 100;
} // namespace

SymbolInfoItem *tst_ChartWinView::choose(Chart *win, int id)
{
    // Replaced before the selection is written, so that nothing which follows in the test works
    // from the machine's own date.
    hub->clock = [] { return kNow; };
    // Gives null for an id without details; choose() then returns null as well, and the callers'
    // QVERIFY stops their test.
    SymbolInfoItem *item = details(id);
    if (!item)
        return nullptr;
    // The fields are written directly, without the selector and its round trip to the backend.
    // Tests of menu rules use this short way; those that follow the user's path pick the
    // instrument in symSelect and wait for it.
    win->symbol = item;
    win->doc.idBaseSymbol = id;
    win->doc.idSymbol = id;
    win->doc.continuousContr = 1;
    win->doc.instrument = item;
    // One tick per price row. It belongs together with priceStep below, which is tickSize times
    // the instrument's md: 1 * md here, while the restore test sets a tick size of 2 and expects 2
    // * md.
    win->doc.tickSize = 1;
    win->doc.priceStep = item->md;
    return item;
}

void tst_ChartWinView::pick(Chart *win, const char *name, int id)
{
    // The checks below return from this helper alone. After a failure the calling test goes on for
    // a while, but it is already marked as failed.
    QObject *o = ctrl(win, name);
    QVERIFY(o);
    // The argument is passed as a QVariant because that is the type of an untyped parameter of a
    // QML function; with an int the method would not be found.
    QVERIFY(QMetaObject::invokeMethod(o, "setVal", Q_ARG(QVariant, id)));
    // Reading the id back shows that the control really took it, so a list without that entry
    // fails here and not in a later comparison that is harder to trace.
    QCOMPARE(o->property("currentId").toInt(), id);
}

void tst_ChartWinView::opensAsTheMenuDoes()
{
    // Nothing is chosen or applied in this test: it checks the state in which a window stands
    // right after opening, which the other tests take as given.
    Chart *win = open();
    QVERIFY(win);
    QQuickWindow *view = win->qmlWin;
    // Only the beginning is compared, as the window's object name goes on after the prefix.
    QVERIFY(view->objectName().startsWith(QStringLiteral("Chart_")));
    QCOMPARE(view->property("captionText").toString(), QStringLiteral("chart"));
    // The controller found the document's chart item and built its axes and painter on it.
    QVERIFY(win->hasPlot());
    // Compares the pointers: the controller has to draw on the very item the document shows under
    // the name plot, not on another of the same type.
    QCOMPARE(win->plotItem.data(), ctrl(win, "plot"));
    // Its settings reached the view's copies.
    QCOMPARE(view->property("lChartBorderColor").value<QColor>(),
             QColor(win->p_Settings.getColorStr(QStringLiteral("ChartBorderColor"))));
    // The lists offered for the contract are the controller's own members, again compared by
    // address, so a change the controller makes to them is what the user sees.
    QCOMPARE(prop(win, "symContract", "model").value<QObject *>(), &win->contracts);
    QCOMPARE(prop(win, "sym2Contract", "model").value<QObject *>(), &win->contracts2);
    // The selection a new chart starts with: time-frame bars of one minute. Tests that need
    // something else pick it, as 300 for M5.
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
    // Time frames are given in seconds, so 300 stands for five minutes and the label of that entry
    // is M5.
    pick(win, "cbTF", 300);
    win->setCtrlDate(QStringLiteral("deFrom"), QDate(2026, 12, 14));
    win->setCtrlDate(QStringLiteral("deTo"), QDate(2026, 12, 15));
    // Forgets what opening and choosing may have asked for, so that the list afterwards holds the
    // requests made by Apply.
    chart->chartRequests.clear();
    QVERIFY(QMetaObject::invokeMethod(win->qmlWin, "applyClick"));
    // This flag is set by the time the click returns, whereas the days arrive over the network;
    // hence the plain check here and the wait on the next line.
    QVERIFY(win->applied);
    QTRY_VERIFY_WITH_TIMEOUT(!win->loadRunning(), 20000);
    QVERIFY(!chart->chartRequests.isEmpty());
    QCOMPARE(win->doc.timeFrame, 300);
    // The loop below passes over an empty list without a single check, so the bars must be there
    // first. It asks for at least 300 seconds between neighbours, not exactly 300, which leaves
    // room for minutes without a bar.
    QVERIFY(!win->doc.bars.isEmpty());
    // Five-minute bars.
    for (int i = 1; i < win->doc.bars.size(); ++i)
        QVERIFY(win->doc.bars.at(i - 1).time.secsTo(win->doc.bars.at(i).time) >= 300);
    // The indicator has to be gone once the load is over; it is read from the view because the
    // controller's state alone does not show what the user sees.
    QVERIFY(!prop(win, "busyInd", "visible").toBool());
}

void tst_ChartWinView::dateChosenDuringALoad()
{
    BackendChart *chart = backendChart(*peer);
    // The peer still records the requests but does not answer them, which holds the load open for
    // as long as the test needs. The one answer is sent by hand further down.
    chart->answerCharts = false;
    Chart *win = open();
    QVERIFY(win);
    QVERIFY(choose(win, kEs));
    pick(win, "cbTF", 300);
    win->setCtrlDate(QStringLiteral("deFrom"), QDate(2026, 12, 14));
    win->setCtrlDate(QStringLiteral("deTo"), QDate(2026, 12, 15));
    QVERIFY(QMetaObject::invokeMethod(win->qmlWin, "applyClick"));
    // The load covers two days but has one request on its way at this point. The same count is
    // compared again at the end, to show that nothing else was sent.
    QTRY_COMPARE(chart->chartRequests.size(), 1);
    // Kept in a local because the controller resets its own copy to 0 when the load is dropped,
    // and the late answer has to carry the old id.
    const int reqId = win->histReqId;
    QVERIFY(reqId != 0);
    // The user picks another first day in the calendar while the day is on its way.
    QObject *deFrom = ctrl(win, "deFrom");
    const QDate other(2026, 12, 11);
    // The calendar's choice has two parts: the property holds the new day, and selectDate is
    // called with it, which is what sets off the handling. Both get the same date at midnight UTC.
    deFrom->setProperty("selectedDate", QDateTime(other, QTime(0, 0), Qt::UTC));
    QVERIFY(QMetaObject::invokeMethod(deFrom, "selectDate",
                                      Q_ARG(QDateTime, QDateTime(other, QTime(0, 0), Qt::UTC))));
    // An id of 0 means that no request is awaited, so an answer with the old number no longer
    // matches. Changing the date drops the running load instead of letting it finish.
    QTRY_COMPARE(win->histReqId, 0);
    QVERIFY(win->doc.bars.isEmpty());
    QVERIFY(!win->loadRunning());
    // The answer of the old day comes late: it is no longer the window's.
    QVERIFY(chart->answerChart(reqId, 1,
                               QString::fromLatin1(peermarket::recordedChartJson(kEs, QDate(2026, 12, 14), 1, 300))));
    // There is no event to wait for when the expected effect is that nothing happens. The fixed
    // time lets the late answer pass through the socket and the event loop before the bars are
    // checked again.
    QTest::qWait(200);
    QVERIFY(win->doc.bars.isEmpty());
    // Still the one request: choosing another day ends the load but starts no new one, which is
    // left to the next Apply.
    QCOMPARE(chart->chartRequests.size(), 1);
    QVERIFY(!prop(win, "busyInd", "visible").toBool());
}

void tst_ChartWinView::followRangeKeepsTheBarsInView_data()
{
    // The columns are the range in view, the live price, the fixed size of the range and the range
    // wanted. A size of 0 means that the range may grow; above 0 it may just move.
    QTest::addColumn<double>("lower");
    QTest::addColumn<double>("upper");
    QTest::addColumn<double>("price");
    QTest::addColumn<double>("size");
    QTest::addColumn<double>("wantLower");
    QTest::addColumn<double>("wantUpper");
    // Widened: the bars stay, the price reaches the middle third's edge.
    QTest::newRow("price in the middle") << 100.0 << 109.0 << 104.0 << 0.0 << 100.0 << 109.0;
    // Worked out: 95.5 to 109 has a size of 13.5 and a third of 4.5, so the price of 100 stands
    // exactly at 95.5 + 4.5. The upper end stays at 109, since the bars there must remain in view.
    QTest::newRow("price at the low") << 100.0 << 109.0 << 100.0 << 0.0 << 95.5 << 109.0;
    // The mirror image of the row before: the range grows upwards to 113.5, and 113.5 - 4.5 gives
    // the price of 109.
    QTest::newRow("price at the high") << 100.0 << 109.0 << 109.0 << 0.0 << 100.0 << 113.5;
    // NaN stands for a price that is not known yet. The range then comes back as it was given.
    QTest::newRow("no price") << 100.0 << 109.0 << qQNaN() << 0.0 << 100.0 << 109.0;
    // A footprint's fixed rows: the range moves, its size stays.
    QTest::newRow("rows hold the bars") << 100.0 << 106.0 << 103.0 << 9.0 << 98.5 << 107.5;
    // Bars over 10 points do not fit into 9, so the price decides: a third of 9 is 3, and 101 - 3
    // gives the lower end of 98. In the row before, 6 points do fit, and the 9 are laid evenly
    // around them, 98.5 to 107.5.
    QTest::newRow("rows, price low") << 100.0 << 110.0 << 101.0 << 9.0 << 98.0 << 107.0;
    // The same from the other side: 109 + 3 gives the upper end of 112, and 112 - 9 the lower end
    // of 103.
    QTest::newRow("rows, price high") << 100.0 << 110.0 << 109.0 << 9.0 << 103.0 << 112.0;
}

void tst_ChartWinView::followRangeKeepsTheBarsInView()
{
    QFETCH(double, lower);
    QFETCH(double, upper);
    QFETCH(double, price);
    QFETCH(double, size);
    QFETCH(double, wantLower);
    QFETCH(double, wantUpper);
    // A static function of plain numbers, so no window is opened here, and a failing row points at
    // the arithmetic alone.
    const QCPRange r = Chart::followRange(QCPRange(lower, upper), price, size);
    QCOMPARE(r.lower, wantLower);
    QCOMPARE(r.upper, wantUpper);
    // Comparisons with NaN are false, so both checks below would fail for the row without a price.
    if (!std::isnan(price)) {
        // Where the live view leaves the range alone.
        QVERIFY(price >= r.lower + r.size() / 3 - 1e-9);
        // The small tolerance covers the rounding when the size is divided by three: in several
        // rows the price stands exactly on the edge of the middle third.
        QVERIFY(price <= r.upper - r.size() / 3 + 1e-9);
    }
}

void tst_ChartWinView::footprintThroughTheSelector()
{
    // Set before the window opens, because here the instrument comes through the selector and
    // choose(), which otherwise sets the clock, is not used.
    hub->clock = [] { return kNow; };
    Chart *win = open();
    QVERIFY(win);
    BackendChart *chart = backendChart(*peer);
    // The instrument typed into the selector, as the user picks it.
    pick(win, "symSelect", kEs);
    // The details of the instrument come from the backend after the pick, so the controller's
    // symbol may be null or another for a while. The id is tested behind the null check.
    QTRY_VERIFY_WITH_TIMEOUT(win->symbol && win->symbol->id == kEs, 10000);
    // The symbol can be there while the window is still busy with what follows from it. Picking
    // the chart kind and the time frame waits until that is over, so that it cannot overwrite
    // them.
    QTRY_VERIFY_WITH_TIMEOUT(!win->busy, 10000);
    pick(win, "cbChartKind", TnQmlType::CkSingleCluster);
    pick(win, "cbTF", 300);
    win->setCtrlDate(QStringLiteral("deFrom"), QDate(2026, 12, 14));
    win->setCtrlDate(QStringLiteral("deTo"), QDate(2026, 12, 15));
    // The requests caused by the selector are left out, so the loop below judges just those of
    // Apply.
    chart->chartRequests.clear();
    QVERIFY(QMetaObject::invokeMethod(win->qmlWin, "applyClick"));
    // Three conditions together: the click was accepted, the days have arrived, and the window has
    // finished its work on them. With fewer of them the bars could be read half built.
    QTRY_VERIFY_WITH_TIMEOUT(win->applied && !win->loadRunning() && !win->busy, 20000);
    // A five-minute chart asks for each day's minute data and builds five-minute bars.
    QVERIFY(!chart->chartRequests.isEmpty());
    // The const view keeps the loop from detaching the list, which would copy it as the
    // range-based loop asks for non-const iterators.
    for (const QJsonObject &req : std::as_const(chart->chartRequests)) {
        // The request says 60 although the chart shows 300: the footprint is put together from
        // minute data, five minutes to a bar at most.
        QCOMPARE(req.value(QLatin1String("tf")).toInt(), 60);
        QCOMPARE(req.value(QLatin1String("sid")).toInt(), win->dataSymbolId(false));
    }
    QCOMPARE(win->doc.timeFrame, 300);
    // At least two bars are needed for the loop below to compare a pair.
    QVERIFY(win->doc.bars.size() > 1);
    for (int i = 1; i < win->doc.bars.size(); ++i)
        QVERIFY(win->doc.bars.at(i - 1).time.secsTo(win->doc.bars.at(i).time) >= 300);
    QCOMPARE(prop(win, "cbChartKind", "currentText").toString(), QStringLiteral("Cluster"));
    // The footer names the instrument and the chart.
    const QString symbolText = prop(win, "txtSymbol", "text").toString();
    // The beginning is compared with the name the instrument itself gives, with or without the
    // continuous-contract form according to the document, so the test holds no copy of that text.
    QVERIFY2(symbolText.startsWith(win->symbol->getFullName(win->doc.idSymbol,
                                                            win->doc.continuousContr == 1)),
             qPrintable(symbolText));
    QVERIFY2(symbolText.contains(QLatin1String("(M5)")), qPrintable(symbolText));
    // The price scale has room for its labels, and the last bar stands inside the range
    // with the last price in its middle third.
    QVERIFY(win->plotItem->axisRect(0)->margins().right()
            >= win->rightAxis->priceLabelWidth(win->symbol, false, win->doc.lastPrice,
                                               win->symbol->md));
    const QCPRange values = win->rightAxis->range();
    // The prices covered by the newest bar. They must lie wholly inside the axis range, which the
    // check below reports with all four numbers.
    const QCPRange last = win->doc.item(win->doc.count() - 1)->valueRange();
    QVERIFY2(last.lower >= values.lower && last.upper <= values.upper,
             qPrintable(QStringLiteral("%1..%2 in %3..%4")
                                .arg(last.lower).arg(last.upper).arg(values.lower).arg(values.upper)));
    // The same rule as in the test of followRange(), here on the finished chart. For a range of
    // 4990 to 5020 a third is 10, so the last price would have to lie between 5000 and 5010.
    const double third = values.size() / 3;
    QVERIFY(win->doc.lastPrice >= values.lower + third - 1e-9);
    QVERIFY(win->doc.lastPrice <= values.upper - third + 1e-9);
    QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(QLatin1Char('\n'))));
}

void tst_ChartWinView::footprintCellsOfEveryBar_data()
{
    QTest::addColumn<int>("tf");
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    // At 300 seconds the cells of several minutes are merged into one bar, at 60 the bar has those
    // of its single minute. Running both shows whether a loss lies in the merging or in the data
    // itself.
    QTest::newRow("M5, history days") << 300 << QDate(2026, 12, 14) << QDate(2026, 12, 15);
    QTest::newRow("M1, history days") << 60 << QDate(2026, 12, 14) << QDate(2026, 12, 15);
}

// The history days of a footprint give every bar its cells, which hold the bar's volume.
void tst_ChartWinView::footprintCellsOfEveryBar()
{
    QFETCH(int, tf);
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    hub->clock = [] { return kNow; };
    Chart *win = open();
    QVERIFY(win);
    // The real selector is used here too, so the chart is loaded for a fully resolved instrument
    // as in the program.
    pick(win, "symSelect", kEs);
    QTRY_VERIFY_WITH_TIMEOUT(win->symbol && win->symbol->id == kEs, 10000);
    QTRY_VERIFY_WITH_TIMEOUT(!win->busy, 10000);
    pick(win, "cbChartKind", TnQmlType::CkSingleCluster);
    pick(win, "cbTF", tf);
    win->setCtrlDate(QStringLiteral("deFrom"), from);
    win->setCtrlDate(QStringLiteral("deTo"), to);
    QVERIFY(QMetaObject::invokeMethod(win->qmlWin, "applyClick"));
    // Waits for the end of the load and of the work on it, since the bars are walked directly
    // below and must not change meanwhile.
    QTRY_VERIFY_WITH_TIMEOUT(win->applied && !win->loadRunning() && !win->busy, 20000);
    QVERIFY(win->doc.bars.size() > 1);
    // The bars are counted and compared with 0 after the loop, so a failure tells how many of them
    // are affected and not just that the first one was.
    int empty = 0;
    int wrongVolume = 0;
    for (const ClusterChartItem &bar : std::as_const(win->doc.bars)) {
        // Summed in 64 bits and started again for each bar; the sum over the cells has to give the
        // bar's own volume, for example cells of 3, 5 and 2 for a volume of 10.
        qint64 cells = 0;
        for (const ClusterCell &c : bar.cells)
            cells += c.volume;
        // A bar without cells goes into the first counter alone. Its sum of 0 would otherwise
        // count as a wrong volume as well and blur the two cases.
        if (bar.cells.isEmpty())
            ++empty;
        else if (cells != bar.volume)
            ++wrongVolume;
    }
    QCOMPARE(empty, 0);
    QCOMPARE(wrongVolume, 0);
}

void tst_ChartWinView::savedRecordRestoresAndAppliesOnce()
{
    hub->clock = [] { return kNow; };
    BackendChart *chart = backendChart(*peer);
    // A window set up in its panel, not applied, written as a layout writes it.
    Chart *first = open();
    QVERIFY(first);
    pick(first, "symSelect", kEs);
    QTRY_VERIFY_WITH_TIMEOUT(first->symbol && first->symbol->id == kEs, 10000);
    QTRY_VERIFY_WITH_TIMEOUT(!first->busy, 10000);
    pick(first, "cbChartKind", TnQmlType::CkSingleCluster);
    pick(first, "cbTF", 300);
    // Two ticks per price row, a value other than the one used elsewhere in these tests, so that
    // it shows after the restore whether the record really brought it back.
    first->setCtrlTickSize(2, QStringLiteral("tickSize"));
    first->setCtrlDate(QStringLiteral("deFrom"), QDate(2026, 12, 14));
    first->setCtrlDate(QStringLiteral("deTo"), QDate(2026, 12, 15));
    // Taken while the window is still open and before any Apply: the record describes what the
    // panel shows, not a loaded chart.
    const TnLayoutData rec = hub->getWinLayoutData(first);
    QVERIFY(!rec.prop.isEmpty());
    // The record carries the name of the component, without the running suffix that the window's
    // own object name has.
    QCOMPARE(rec.objName, QStringLiteral("Chart"));
    // Remembered now because the first window is closed below and its document must not be read
    // afterwards.
    const int kind = first->doc.chartKind;
    // Closing takes effect through the event loop, hence the processEvents() after it. Otherwise
    // the first window could still be there beside the restored one.
    first->qmlWin->close();
    QCoreApplication::processEvents();

    chart->chartRequests.clear();
    // Emptied together with the requests, since the two lists are read side by side by index
    // further down; clearing one alone would shift the pairs.
    chart->chartRequestKinds.clear();
    // Opened as part of a layout, which means that the window gets its state from the record given
    // next and not from the user.
    Chart *win = open(true);
    QVERIFY(win);
    win->setLayoutData(rec, 0);
    // No click is sent here: the restored window has to apply by itself. The bars are part of the
    // condition, as a window without a started load would also look finished.
    QTRY_VERIFY_WITH_TIMEOUT(win->applied && !win->loadRunning() && !win->busy
                                     && win->doc.count() > 0, 20000);
    // A few more frames: the restored state is applied at one of them only.
    QTest::qWait(500);
    // The mark for an Apply still to come must be taken back once it has run, or a later frame
    // would load the chart a second time.
    QVERIFY(!win->qmlWin->property("waitApplyClick").toBool());
    QCOMPARE(win->symbol->id, kEs);
    QCOMPARE(prop(win, "cbType", "currentId").toInt(), int(TnQmlType::TimeFrame));
    QCOMPARE(prop(win, "cbTF", "currentId").toInt(), 300);
    QCOMPARE(prop(win, "cbTF", "currentText").toString(), QStringLiteral("M5"));
    QCOMPARE(prop(win, "cbChartKind", "currentId").toInt(), kind);
    QCOMPARE(prop(win, "tickSize", "tickSize").toInt(), 2);
    QCOMPARE(win->getCtrlDate(QStringLiteral("deFrom"), false), QDate(2026, 12, 14));
    QCOMPARE(win->getCtrlDate(QStringLiteral("deTo"), false), QDate(2026, 12, 15));
    // Follows from the restored tick size of 2. With the step of a single tick the restore would
    // have filled the control but not the document.
    QCOMPARE(win->doc.priceStep, 2 * win->symbol->md);
    QCOMPARE(win->doc.timeFrame, 300);
    // One load: each day and data kind asked for once.
    QVERIFY(!chart->chartRequests.isEmpty());
    // Counts the requests by day and data kind. The same day may be asked for more than once as
    // long as the kinds differ.
    QHash<QString, int> asked;
    for (int i = 0; i < chart->chartRequests.size(); ++i) {
        const QJsonObject &req = chart->chartRequests.at(i);
        QCOMPARE(req.value(QLatin1String("tf")).toInt(), 60);
        // The kind comes from the second list at the same index. value() is used there, which
        // gives a default for an index out of range where at() would stop the run.
        const QString key = req.value(QLatin1String("date")).toString() + QLatin1Char('/')
                            + QString::number(chart->chartRequestKinds.value(i));
        // A key met for the first time starts at 0 and becomes 1. A second request for it gives 2,
        // and the failure text names the day and kind.
        QVERIFY2(++asked[key] == 1, qPrintable(key));
    }
    QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(QLatin1Char('\n'))));
}

void tst_ChartWinView::layoutKeepsHeatmapAndBackground_data()
{
    // Whether the user's stored settings have the heat map on before the chart opens, how often
    // its key is pressed in the chart, and whether blue is set through the settings dialog's path.
    QTest::addColumn<bool>("userHeatmap");
    QTest::addColumn<int>("keyPresses");
    QTest::addColumn<bool>("blueSet");
    QTest::newRow("settings never changed") << false << 0 << false;
    // Two presses lead back to the start, but after the switch has been changed and stored twice.
    // This row differs in that from the untouched chart above it.
    QTest::newRow("heat map on and off by its key") << false << 2 << false;
    QTest::newRow("heat map on by its key") << false << 1 << false;
    QTest::newRow("the user's heat map on, off here by its key") << true << 1 << false;
    QTest::newRow("the user's heat map on, off here, blue set") << true << 1 << true;
    // No key press at all: the heat map comes from the stored settings and must still be in the
    // layout, although nothing was changed in this chart.
    QTest::newRow("the user's heat map on, kept") << true << 0 << false;
}

void tst_ChartWinView::layoutKeepsHeatmapAndBackground()
{
    // A chart left with its heat map on or off and its background, saved into a layout and
    // restored into a new window: the same switches; the blue painted while the heat map is
    // off, the plain black while it is on.
    QFETCH(bool, userHeatmap);
    QFETCH(int, keyPresses);
    QFETCH(bool, blueSet);
    const QColor blue(QStringLiteral("#000084"));
    // Stored before the first chart opens, since a chart reads the user's groups at opening and an
    // open one keeps its own.
    if (userHeatmap) {
        // What another chart left as the user's settings: the heat map on, all black.
        TnBaseProp heat;
        heat.createStHeatmap();
        heat.setBool(QStringLiteral("Show"), true);
        // The parameter names are those under which the chart's groups are kept, so this has the
        // same effect as an Apply in another chart's dialog.
        hub->saveUserSelfParam(QStringLiteral("Chart_stHeatmap"), &heat, true);
        TnBaseProp options;
        options.createChartProp();
        options.setColor(QStringLiteral("Background2Color"), QColor(Qt::black));
        hub->saveUserSelfParam(QStringLiteral("Chart_options"), &options, true);
    }
    Chart *first = open();
    QVERIFY(first);
    // The stored groups arrive while the window is busy. Read earlier, the switch could still show
    // the default and the comparison below would fail for the wrong reason.
    QTRY_VERIFY_WITH_TIMEOUT(!first->busy, 10000);
    QCOMPARE(first->doc.stHeatmap.getBool(QStringLiteral("Show")), userHeatmap);
    // The heat-map key works on an applied chart of short time-frame bars alone, as the
    // heatmapSwitch rows show, so the key presses below need this load.
    QVERIFY(applyEs(first));
    QObject *action = ctrl(first, "actHeatmap");
    QVERIFY(action);
    // Each trigger flips the switch, so the number of presses, not the last one, decides the
    // result.
    for (int k = 0; k < keyPresses; ++k)
        QVERIFY(QMetaObject::invokeMethod(action, "trigger"));
    // The dialog's way: the colour waits in pendingColors, applyChange() takes it into the group,
    // and propDialogRes() with Apply makes the chart use and store it.
    if (blueSet) {
        first->p_Settings.pendingColors.insert(QStringLiteral("Background2Color"), blue.name());
        first->p_Settings.applyChange();
        first->propDialogRes(QStringLiteral("module_settings"), TnBaseProp::ApplyRes);
    } else if (userHeatmap) {
        // First shows that the black from the stored settings arrived. Then blue is set in this
        // chart's group without propDialogRes(), the call that stores a group elsewhere in these
        // tests, so the layout has to carry a colour that differs from the user's black.
        QCOMPARE(first->p_Settings.getColor(QStringLiteral("Background2Color")), QColor(Qt::black));
        first->p_Settings.setColor(QStringLiteral("Background2Color"), blue);
        first->applyPlotStyle();
    }
    // The switch is on after an odd number of changes from off. User setting on and one press
    // gives 1 + 1 = 2, so off; off and one press gives 1, so on; off and two presses gives 2, so
    // off.
    const bool heat = (userHeatmap ? 1 : 0) + keyPresses == 1;
    QCOMPARE(first->doc.stHeatmap.getBool(QStringLiteral("Show")), heat);
    // The painter's own flag is compared beside the setting, because the two could part if a
    // change reached the group but not the plot.
    QCOMPARE(bool(first->doc.heatmapOn), heat);
    if (!heat)
        QCOMPARE(first->p_Settings.getColor(QStringLiteral("Background2Color")), blue);
    // Taken from the first chart before it closes; the restored one is compared with this value,
    // whichever of the ways above it came from.
    const QColor background = first->p_Settings.getColor(QStringLiteral("Background2Color"));
    // The layout's text as it is stored, read back as after a restart.
    TnLayout saved;
    // Describes every open window, not just the chart, which is why the list is cut down to one
    // record below.
    hub->currentLayout(saved);
    TnLayout layout;
    // Packing and unpacking sends the state through the stored text, so a field that is missing
    // from the written form is lost here and noticed later.
    QVERIFY(TnBaseJSON::unpack(layout, TnBaseJSON::pack(saved)));
    // The chart's record alone; the other windows stay as they are.
    layout.list.erase(std::remove_if(layout.list.begin(), layout.list.end(),
                                     [first](const TnLayoutData &r) {
                                         return r.winUuid != first->winUuid;
                                     }),
                      layout.list.end());
    // Shows that the chart was in the layout at all and that it was there once; with an empty list
    // nothing would be restored and the search for the new window would fail less clearly.
    QCOMPARE(layout.list.size(), 1);
    // Kept as text, since the object it comes from may be gone when the rows are searched.
    const QString firstName = first->objName;
    first->qmlWin->close();
    QCoreApplication::processEvents();

    hub->loadLayout(layout);
    Chart *win = nullptr;
    // The hub gives no pointer to the restored window, so it is found among its rows as the chart
    // whose name is not that of the first. The closed chart is skipped even if its row were still
    // there.
    for (const WinListItem &row : std::as_const(hub->winModel->rows)) {
        if (auto *c = qobject_cast<Chart *>(row.win); c && c->objName != firstName)
            win = c;
    }
    QVERIFY(win);
    // qmlWin is tested first because the controller can exist before its view; the later
    // conditions then concern a window that is complete.
    QTRY_VERIFY_WITH_TIMEOUT(win->qmlWin && win->applied && !win->loadRunning() && !win->busy
                                     && win->doc.count() > 0, 20000);
    QCOMPARE(win->doc.stHeatmap.getBool(QStringLiteral("Show")), heat);
    QCOMPARE(bool(win->doc.heatmapOn), heat);
    // Compared in every row: the heat map hides the blue on the screen, but the colour in the
    // settings must survive it.
    QCOMPARE(win->p_Settings.getColor(QStringLiteral("Background2Color")), background);
    // The gradient's blue at the plot's top, or the plain black under the heat map.
    const QImage img = win->plotItem->toImage().convertToFormat(QImage::Format_RGB32);
    // The plot area within the item, without the axes. The point read below lies two pixels in
    // from its left side and one below its top, where the gradient starts.
    const QRect r = win->plot->plotRect();
    const QColor top = img.pixel(r.left() + 2, r.top() + 1);
    // The limits leave room for the gradient and for colour rounding. The blue #000084 has a blue
    // part of 0x84, well above 0x60, while black stays below 0x20 in all three parts.
    if (heat)
        QVERIFY2(top.blue() < 0x20 && top.red() < 0x20 && top.green() < 0x20,
                 qPrintable(top.name()));
    else
        QVERIFY2(top.blue() > 0x60 && top.red() < 0x20 && top.green() < 0x20,
                 qPrintable(top.name()));
}

void tst_ChartWinView::tradingRowsOnTheController()
{
    Chart *win = open();
    QVERIFY(win);
    QQuickWindow *view = win->qmlWin;
    // Switches trading through the view's own function, the way the window does it, so that the
    // rows and the loaded panel follow.
    QVERIFY(QMetaObject::invokeMethod(view, "setTrading", Q_ARG(QVariant, true)));
    QVERIFY(view->property("trading").toBool());
    QVERIFY(prop(win, "accPanelItem", "visible").toBool());
    QVERIFY(prop(win, "itemAccData", "visible").toBool());
    // The time in force offered first is the day order; a trader who changes nothing sends that
    // one.
    QCOMPARE(prop(win, "cbTIF", "currentId").toInt(), int(TnQmlType::otifDay));
    // The trade panel and the bracket switch show the controller's order bracket.
    OrderParam bracket;
    bracket.state = 1;
    bracket.take_profit = 20;
    bracket.stop_loss = 8;
    bracket.cancel_out = 3;
    // The bracket is given to the controller and the view is then told to read it with
    // updateBracket(), so the texts checked below come from the controller's data and not from
    // input in the view.
    win->orderBracket.setParam(bracket);
    QVERIFY(QMetaObject::invokeMethod(view, "updateBracket"));
    QVERIFY(view->property("bracketState").toBool());
    QCOMPARE(prop(win, "bntBracketState", "text").toString(), QStringLiteral("On"));
    // The panel sits behind a loader and exists while trading is on. It is taken from the loader's
    // item property, since the loader itself has none of the labels.
    auto *panel = prop(win, "loaderTradePanel", "item").value<QObject *>();
    QVERIFY(panel);
    // A label that is missing gives an empty string, which differs from each expected text, so the
    // comparison fails instead of the call crashing.
    const auto value = [panel](const char *name) {
        QObject *o = panel->findChild<QObject *>(QLatin1String(name));
        return o ? o->property("text").toString() : QString();
    };
    QCOMPARE(value("valBracket0"), QStringLiteral("20"));
    QCOMPARE(value("valBracket1"), QStringLiteral("8"));
    // The text for cancel_out 3: both the stop loss and the take profit take part.
    QCOMPARE(value("valBracket4"), QStringLiteral("S/L+T/P"));
    // A change of the chart hotkeys reaches the view.
    emit hub->sig_hotkey_chart();
    // Off again: the rows go, the panel is unloaded.
    QVERIFY(QMetaObject::invokeMethod(view, "setTrading", Q_ARG(QVariant, false)));
    QVERIFY(!prop(win, "accPanelItem", "visible").toBool());
    // Unloading destroys the panel, so the pointer taken above and the lambda that uses it must
    // not be used from here on.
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
    // Two actions with a default key and two without, so both kinds of entry in the set are seen
    // to reach the view.
    QCOMPARE(shortcutOf(ctrl(win, "actTradingMode")), QStringLiteral("Ctrl+T"));
    QCOMPARE(shortcutOf(ctrl(win, "actMktBuy")), QStringLiteral("Ctrl+B"));
    QCOMPARE(shortcutOf(ctrl(win, "actSellBestAsk")), QString());
    QCOMPARE(shortcutOf(ctrl(win, "actVWAP")), QString());

    // The setup menu's dialog edits the hub's set.
    win->hotkeyDialogShow();
    QQuickWindow *dialog = nullptr;
    // The dialog is created after the call returns, so it is looked for repeatedly. The assignment
    // inside the condition keeps the pointer of the successful try.
    QTRY_VERIFY((dialog = view->findChild<QQuickWindow *>(QStringLiteral("PropertyDialog"))));
    // The dialog works on the hub's set itself and not on a copy belonging to this chart. That is
    // how a change made over one chart can reach the others.
    QCOMPARE(dialog->property("model").value<QObject *>(), &hub->hotkeyChart);
    QCOMPARE(dialog->property("propType").toString(), QStringLiteral("module_hotkey"));
    QVERIFY(dialog->property("isHotkey").toBool());
    // Writes through the model as an edited row does: the key name gives the row, and value_role
    // marks the text as the entry's value.
    QVERIFY(hub->hotkeyChart.setData(
            hub->hotkeyChart.index(hub->hotkeyChart.indexOfKey(QStringLiteral("TradingMode"))),
            QStringLiteral("Ctrl+Alt+M"), TnBaseProp::value_role));
    // Ends the dialog with Apply without pressing its button. The result code travels as a
    // QVariant to the QML side.
    QVERIFY(QMetaObject::invokeMethod(dialog, "result", Q_ARG(QVariant, int(TnBaseProp::ApplyRes))));
    // Checked without waiting, so the actions are bound again before the result handler returns.
    QCOMPARE(shortcutOf(ctrl(win, "actTradingMode")), QStringLiteral("Ctrl+Alt+M"));
    QCOMPARE(hub->hotkeyChart.getString(QStringLiteral("TradingMode")), QStringLiteral("Ctrl+Alt+M"));

    // The new key switches trading on.
    view->requestActivate();
    // Shortcuts are handled in the active window; without this wait the key press below could be
    // lost on a slow desktop.
    QVERIFY(QTest::qWaitForWindowActive(view));
    QVERIFY(!view->property("trading").toBool());
    // A real key event, in contrast to the trigger calls elsewhere: it shows that the new key is
    // bound and that no other action of the window takes it.
    QTest::keyClick(view, Qt::Key_M, Qt::ControlModifier | Qt::AltModifier);
    QTRY_VERIFY(view->property("trading").toBool());
    // The order size steps follow the set as well.
    hub->hotkeyChart.setString(QStringLiteral("IncSize"), QStringLiteral("Ctrl+Up"));
    // Sends the result straight to the hub, without a dialog. The value was written into the set
    // just before, and this call is what announces it to the charts.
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
    // A unit other than the default, so the dialog must show both the value and the unit's text
    // from the controller's bracket.
    bracket.unit = 2;
    bracket.take_profit = 250;
    win->orderBracket.setParam(bracket);
    // The argument says from where in the panel the dialog is opened; the test cares about the
    // fields it shows and not about the position.
    QVERIFY(QMetaObject::invokeMethod(view, "bracketDialogShow", Q_ARG(QVariant, 1)));
    QQuickWindow *dialog = view->findChild<QQuickWindow *>(QStringLiteral("BracketDialog"));
    QVERIFY(dialog);
    // The view counts its open dialogs here: 1 while this one is up and 0 again after it has
    // closed, which is the sign the tests wait for.
    QCOMPARE(view->property("dialogRunCount").toInt(), 1);
    QObject *tp1 = dialog->findChild<QObject *>(QStringLiteral("spTP1"));
    QVERIFY(tp1);
    QCOMPARE(tp1->property("value").toInt(), 3);
    QCOMPARE(dialog->findChild<QObject *>(QStringLiteral("cbUnit"))->property("currentText").toString(),
             QStringLiteral("Price,%"));
    // Closing is not applying: the comparison of the whole bracket two lines on fails if the
    // dialog wrote even one field back.
    QVERIFY(QMetaObject::invokeMethod(dialog, "bntCloseClick"));
    QTRY_COMPARE(view->property("dialogRunCount").toInt(), 0);
    // Compared as a whole, so the fields that the dialog does not show are covered as well.
    QCOMPARE(win->orderBracket.param, bracket);
    QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(QLatin1Char('\n'))));
}

// ---- Setup menu and property dialogs ----

bool tst_ChartWinView::applyEs(Chart *win)
{
    // Part of the helper, so that a test using it need not set the clock itself; the two days
    // loaded below depend on it.
    hub->clock = [] { return kNow; };
    pick(win, "symSelect", kEs);
    // Returns false on a timeout instead of using a check macro, which would leave just this
    // helper. The callers wrap the call in QVERIFY and so stop their own test.
    if (!QTest::qWaitFor([win] { return win->symbol && win->symbol->id == kEs && !win->busy; },
                         10000))
        return false;
    pick(win, "cbTF", 300);
    win->setCtrlDate(QStringLiteral("deFrom"), QDate(2026, 12, 14));
    win->setCtrlDate(QStringLiteral("deTo"), QDate(2026, 12, 15));
    if (!QMetaObject::invokeMethod(win->qmlWin, "applyClick"))
        return false;
    // The bars are tested last and once: when the load is over without any, waiting longer would
    // not help, and the caller gets false.
    return QTest::qWaitFor([win] { return win->applied && !win->loadRunning() && !win->busy; },
                           20000)
           && !win->doc.bars.isEmpty();
}

bool tst_ChartWinView::dialogAsked(const QString &name) const
{
    const QString file = name + QStringLiteral(".qml");
    // The hub keeps the address of the last dialog document it was asked to open. That is enough
    // for a dialog that opened, and the window itself need not be searched for.
    if (hub->lastQml == QStringLiteral("qrc:/qml/dialog/") + file)
        return true;
    // The other trace: for a dialog without a document the hub logs a warning with the file name.
    // Both parts must be in one line, so a refusal of another dialog does not count.
    for (const QString &line : log) {
        if (line.contains(QLatin1String("No dialog document")) && line.contains(file))
            return true;
    }
    return false;
}

void tst_ChartWinView::resetDialogs()
{
    // Both traces are emptied together, because dialogAsked() accepts either one; a leftover in
    // one of them would answer for an earlier command.
    hub->lastQml.clear();
    log.clear();
}

namespace {

// One expected entry of a setup menu, in plain types so that the tables can be written as
// constants. expect() turns it into the same text that rowText() makes of the real entry.
struct MenuRow
{
    // The id a menu entry sends to setupMenuProc(). It is unique within a menu but not across
    // menus, which is why a command also names its base.
    const char *action;
    const char *caption;
    int type;
    // "g:Key" a global hotkey, "c:Key" a chart hotkey, empty none.
    const char *shortcut;
    // Hidden entries stand in the tables too, with false here: they are in the model from the
    // start and appear when the chart's state calls for them.
    bool visible;
    bool checked;
};

// Short names to keep the tables readable. They are the model's own type values, so a table
// follows if the numbers behind them change.
constexpr int A = TnSetupModel::ActionType;
constexpr int W = TnSetupModel::SwitchType;
constexpr int S = TnSetupModel::SeparatorType;
constexpr int M = TnSetupModel::SubMenuType;

// The order counts, as the whole list is compared at once. The state is that of a new chart: no
// trading, no instrument and no snapshot, so the entries for these are hidden. The one separator
// without an id is entered as the model has it.
const MenuRow kTopMenu[] = {
        {"tradeout_by_time", "TradeOut by Time", A, "", false, false},
        {"sep_tradeout_time", "", S, "", true, false},
        {"limit_cluster", "Limit", M, "", true, false},
        {"limit_hhist", "Horizontal Hist. Limit", M, "", true, false},
        {"limit_vhist", "Vertical Hist. Limit", M, "", true, false},
        {"limit_other", "Others Limit", M, "", true, false},
        {"sep_limit", "", S, "", true, false},
        {"settings_menu", "Settings", M, "", true, false},
        {"studies", "Studies", M, "", true, false},
        {"ta_studies", "T/A Studies", M, "", true, false},
        {"sep_studies", "", S, "", true, false},
        {"clone_window", "Clone Window", A, "g:CloneWindow", true, false},
        {"contr_spec", "Contract Spec", A, "c:ContrSpec", true, false},
        {"delta_type", "Delta Type", A, "", true, false},
        {"desktop", "Desktop", A, "g:Desktop", true, false},
        {"user_line", "Lines", M, "", true, false},
        {"symbol_lookup", "Symbol Lookup", A, "g:SymbolLookup", true, false},
        {"sep_settings", "", S, "", true, false},
        {"sep_hide_obj", "", S, "", true, false},
        {"hide_ctrl_panel", "Hide Control Panel", W, "g:HideControlPanel", true, false},
        {"hide_trading_panel", "Hide Trading Panel", W, "g:HideTradingPanel", false, false},
        {"hide_menu", "Hide", M, "", true, false},
        {"stop_local_alerts", "Stop Local Alerts", A, "g:StopLocalAlerts", true, false},
        {"show_mini_contr_line", "Show Mini Contract Lines", W, "", false, false},
        {"show_mini_contr_draw", "Show Mini Contract Draws", W, "", false, false},
        {"sep_trading", "", S, "", false, false},
        {"rms_setup", "Risk Management", A, "", false, false},
        {"slave_accounts", "Slave Accounts", A, "", false, false},
        {"trading_panels", "Trading Panels", M, "", false, false},
        {"module_trading_settings", "Trading Settings", A, "", false, false},
        {"sep_snapshot", "", S, "", true, false},
        {"delete_snapshot", "Delete Snapshot", A, "", false, false},
        {"load_snapshot", "Load Snapshot", M, "", false, false},
        {"save_snapshot", "Save Snapshot", A, "", true, false},
        {"", "", S, "", true, false},
        {"independent_mode", "Independent Mode", W, "", true, false},
        {"simulator", "Market Replay", W, "", true, false},
        {"stay_on_top", "Stay on Top", W, "g:StayOnTop", true, false}};

// The two classic entries are hidden until the chart uses classic letters. The id before each
// caption is also the name under which the closed dialog reports its result.
const MenuRow kSettingsMenu[] = {
        {"module_settings_bar_tick", "Bar/Tick", A, "", true, false},
        {"module_stClassicProfile", "Classic Profile", A, "", false, false},
        {"module_ClassicSymbol", "Classic Symbol", A, "", false, false},
        {"module_settings_cluster_box", "Cluster/Box", A, "", true, false},
        {"module_hotkey", "Hotkey", A, "", true, false},
        {"module_settings", "Miscellaneous", A, "", true, false},
        {"module_settings_last_price", "Price Label", A, "", true, false}};

// Twelve entries, of which a tick chart shows five; setupMenuTree() counts them after changing the
// chart type.
const MenuRow kStudiesMenu[] = {
        {"module_stBarComplete", "Bar Complete", A, "", true, false},
        {"module_stBarSize", "Bar Size", A, "", true, false},
        {"module_stCot", "COT High/Low", A, "", true, false},
        {"grid", "Grid", A, "", true, false},
        {"module_stHeatmap", "Heatmap DoM", A, "", true, false},
        {"hhist", "Horizontal Histogram", A, "", true, false},
        {"module_tf2_settings", "TF2 Settings", A, "", true, false},
        {"module_stTpoVol", "TPO Cluster", A, "", true, false},
        {"module_stUnfinishedAuction", "Unfinished Auction", A, "", true, false},
        {"vhist", "Vertical Histogram", A, "", true, false},
        {"tarnex", "Tarnexing", A, "", true, false},
        {"module_vwap", "VWAP", A, "c:VWAP", true, false}};

// These eight disappear together on a tick chart, so that the visible row count of this menu falls
// to 0.
const MenuRow kTaMenu[] = {
        {"module_stATR", "ATR", A, "", true, false},
        {"module_stMovingAverage", "Moving Average", A, "", true, false},
        {"module_stPivotPoints", "Pivot Points", A, "", true, false},
        {"module_stRCI", "RSI", A, "", true, false},
        {"module_stSupertrend", "SuperTrend", A, "", true, false},
        {"module_stTDSequential", "TD Sequential", A, "", true, false},
        {"module_stTWap", "TWAP", A, "", true, false},
        {"module_stWilliamsFractals", "Williams Fractals", A, "", true, false}};

// Switches that start unticked. hideSwitches() turns each of them on and off again by these ids.
const MenuRow kHideMenu[] = {{"hide_all_lines", "All Lines", W, "", true, false},
                             {"hide_big_trade", "Big Trade", W, "", true, false},
                             {"hide_global_draw", "Global Draw", W, "", true, false},
                             {"hide_global_lines", "Global Line", W, "", true, false},
                             {"hide_poc", "POC", W, "c:HidePOC", true, false}};

// Here slave_accounts is a switch for a panel, while the entry of the same id in the top menu
// opens a dialog. The base trading_panels in the command tells them apart.
const MenuRow kPanelsMenu[] = {{"open_position", "Open Position", W, "", true, true},
                               {"slave_accounts", "Slave Accounts", W, "", true, true},
                               {"trades", "Trades", W, "", true, true},
                               {"working_orders", "Working Orders", W, "", true, true},
                               {"sh_all", "Show/Hide All", W, "c:TradingPanelAllSH", true, false}};

// The paste entry shows the application-wide key, not a chart key, since lines are copied between
// windows.
const MenuRow kLinesMenu[] = {{"paste", "Paste", A, "g:LinePaste", true, false},
                              {"copy_all_price", "Copy All Price", A, "", true, false},
                              {"del_price", "Delete All Price", A, "", true, false},
                              {"del_time", "Delete All Time", A, "", true, false},
                              {"del_unlock", "Delete All Unlocked", A, "", true, false},
                              {"del_all", "Delete All", A, "", true, false}};

// Limit entries: key and caption override; every one an action, shown as built.
struct LimitRow
{
    // The same key is used in more than one Limit menu, vol even in all four, so it names a rule
    // within a set and not across the sets.
    const char *key;
    // Null takes the general text of the data type from LimitList; a text here is for an entry
    // whose caption differs in its menu, as "Today Volume" for vol.
    const char *caption;
};
// The position of maxTrade, seventh and so index 6, appears again in the log line that
// bigTradeHotkeyWhileHidden() expects. An entry added before it moves that number.
const LimitRow kClusterLimits[] = {{"vol", nullptr},      {"hideVol", nullptr},
                                   {"delta", nullptr},    {"deltaPers", nullptr},
                                   {"trades", nullptr},   {"ticks", nullptr},
                                   {"maxTrade", "Big Trade"}, {"totalVol", nullptr},
                                   {"chart2Vol", nullptr}, {"chart2Delta", nullptr},
                                   {"volBuy", nullptr},   {"volSell", nullptr},
                                   {"maxTick", nullptr},  {"imbalanceBuySell", nullptr}};
// The periods stand side by side here, from the last minutes up to the contract, so plain vol is
// given the caption of the day it means.
const LimitRow kHorzLimits[] = {{"totalVol", nullptr},   {"vol", "Today Volume"},
                                {"lastDayVol", nullptr}, {"delta", nullptr},
                                {"trades", nullptr},     {"ticks", nullptr},
                                {"weekVol", nullptr},    {"lastWeekVol", nullptr},
                                {"monthVol", nullptr},   {"lastMonthVol", nullptr},
                                {"contractVol", nullptr}, {"lastMinVol", nullptr},
                                {"hideVol", nullptr}};
// No caption of its own in this menu: maxTrade takes the general text here but reads "Big Trade"
// in the cluster menu.
const LimitRow kVertLimits[] = {{"vol", nullptr},        {"hideVol", nullptr},
                                {"delta", nullptr},      {"deltaPers", nullptr},
                                {"trades", nullptr},     {"maxTrade", nullptr},
                                {"maxTick", nullptr},    {"ticks", nullptr},
                                {"avgVol", nullptr},     {"weisWave", nullptr},
                                {"OIdelta", nullptr},    {"revInitVol", nullptr},
                                {"cash", nullptr},       {"barSize", nullptr},
                                {"chart2PriceDelta", nullptr}, {"deltaMaxMin", nullptr}};
// This menu mixes rules of several sources under short keys, so buy, sell, vol and delta get
// captions that name the source.
const LimitRow kOtherLimits[] = {{"buy", "DoM Bid"},     {"sell", "DoM Ask"},
                                 {"DoMdelta", nullptr},  {"flowBuySell", nullptr},
                                 {"vol", "TF2 Volume"},  {"delta", "TF2 Delta"},
                                 {"barSize", nullptr},   {"cotHigh", nullptr},
                                 {"cotLow", nullptr}};

// One line per entry, as the test compares it.
QString rowText(const SetupItem &item)
{
    // The two texts go in with one arg() call, so a percent sign in the id cannot be taken for a
    // later place. The flags are written as 1 and 0, so a shown, unticked entry ends in "|1|0".
    return QStringLiteral("%1|%2|%3|%4|%5|%6")
            .arg(item.action, item.name)
            .arg(item.type)
            .arg(item.shortcut)
            .arg(item.visible)
            .arg(item.checked);
}

QStringList menuText(const TnSetupModel &menu)
{
    // Goes over items, which holds the hidden entries as well. The model's rowCount() and data()
    // give just the visible ones, and the two must not be mixed in one comparison.
    QStringList out;
    for (const SetupItem &item : menu.items)
        out << rowText(item);
    return out;
}


} // namespace

// The menu tree a new chart shows, entry by entry, with the submenus each entry opens.
void tst_ChartWinView::setupMenuTree()
{
    Chart *win = open();
    QVERIFY(win);
    // Turns a table into the list of lines that menuText() gives, so a difference is reported with
    // its index and both texts.
    const auto expect = [this](const MenuRow *rows, size_t n) {
        QStringList out;
        for (size_t i = 0; i < n; ++i) {
            const MenuRow &r = rows[i];
            SetupItem item;
            item.action = QLatin1String(r.action);
            item.name = QLatin1String(r.caption);
            item.type = r.type;
            // A plain entry has no prefix and keeps the empty shortcut. For the others the text is
            // asked from the hub at run time, so the tables name the key's role and need no change
            // when a default key does.
            const QString key = QLatin1String(r.shortcut);
            if (key.startsWith(QLatin1String("g:")))
                item.shortcut = hub->globalHotkey.getHotkeyString(key.mid(2));
            else if (key.startsWith(QLatin1String("c:")))
                item.shortcut = hub->hotkeyChart.getHotkeyString(key.mid(2));
            item.visible = r.visible;
            item.checked = r.checked;
            out << rowText(item);
        }
        return out;
    };
    // The counterpart for the Limit menus. Visibility and tick are left as a new SetupItem has
    // them, since these entries are compared as built.
    const auto limits = [](const LimitRow *rows, size_t n, const QString &bigTrade) {
        QStringList out;
        for (size_t i = 0; i < n; ++i) {
            SetupItem item;
            item.action = QLatin1String(rows[i].key);
            // With no caption of its own the key is turned into the data type and that into its
            // text, the general wording of LimitList.
            item.name = rows[i].caption ? QString::fromLatin1(rows[i].caption)
                                        : LimitList::DataTypeToHumanStr(
                                                  LimitList::StrToDataType(item.action));
            item.type = A;
            if (item.action == QLatin1String("maxTrade"))
                item.shortcut = bigTrade;
            out << rowText(item);
        }
        return out;
    };
// Gives the table and its length as two arguments. It works on arrays alone: for a pointer
// std::size does not compile, so a wrong length cannot slip in.
#define ROWS(x) x, std::size(x)
    QCOMPARE(menuText(win->setupMenu), expect(ROWS(kTopMenu)));
    // Each submenu entry opens its own model.
    const std::pair<const char *, TnSetupModel *> subs[] = {
            {"limit_cluster", &win->clusterLimitMenu}, {"limit_hhist", &win->hhistLimitMenu},
            {"limit_vhist", &win->vhistLimitMenu},     {"limit_other", &win->otherLimitMenu},
            {"settings_menu", &win->settingsSubMenu},  {"studies", &win->studiesMenu},
            {"ta_studies", &win->taStudiesMenu},       {"user_line", &win->userLineMenu},
            {"hide_menu", &win->hideMenu},             {"load_snapshot", &win->loadSnapshotMenu}};
    for (const auto &[action, model] : subs) {
        // Gives -1 for an unknown id, which is checked before items.at() uses it; the failure text
        // is the id itself.
        const int at = win->setupMenu.indexOfAction(QLatin1String(action));
        QVERIFY2(at >= 0, action);
        QCOMPARE(win->setupMenu.items.at(at).submenu, model);
    }
    QCOMPARE(menuText(win->settingsSubMenu), expect(ROWS(kSettingsMenu)));
    QCOMPARE(menuText(win->studiesMenu), expect(ROWS(kStudiesMenu)));
    QCOMPARE(menuText(win->taStudiesMenu), expect(ROWS(kTaMenu)));
    QCOMPARE(menuText(win->hideMenu), expect(ROWS(kHideMenu)));
    QCOMPARE(menuText(win->userLineMenu), expect(ROWS(kLinesMenu)));
    const int panels = win->setupMenu.indexOfAction(QStringLiteral("trading_panels"));
    // This submenu is reached through its entry in the top menu, as the test has no member of the
    // window for it.
    QCOMPARE(menuText(*win->setupMenu.items.at(panels).submenu), expect(ROWS(kPanelsMenu)));
    // Passed for the cluster menu alone. The vertical menu has a maxTrade entry too, but it is
    // expected without a shortcut.
    const QString bigTrade = hub->hotkeyChart.getHotkeyString(QStringLiteral("BizEdoru"));
    QCOMPARE(menuText(win->clusterLimitMenu), limits(ROWS(kClusterLimits), bigTrade));
    QCOMPARE(menuText(win->hhistLimitMenu), limits(ROWS(kHorzLimits), QString()));
    QCOMPARE(menuText(win->vhistLimitMenu), limits(ROWS(kVertLimits), QString()));
    QCOMPARE(menuText(win->otherLimitMenu), limits(ROWS(kOtherLimits), QString()));
    QVERIFY(win->loadSnapshotMenu.items.isEmpty());
#undef ROWS
    // Red caption of the snapshot removal; the rest in the menu's colour.
    const int del = win->setupMenu.indexOfAction(QStringLiteral("delete_snapshot"));
    QCOMPARE(win->setupMenu.items.at(del).color, QColor(Qt::red));

    // Every model stays consistent while the chart's state moves its entries.
    std::vector<std::unique_ptr<QAbstractItemModelTester>> testers;
    // From here on each change of a model is followed by a tester that fails the test on a wrong
    // row signal or index. The testers live in the vector to the end of the function, so they see
    // all the changes below.
    for (TnSetupModel *m : {&win->setupMenu, &win->clusterLimitMenu, &win->hhistLimitMenu,
                            &win->vhistLimitMenu, &win->otherLimitMenu, &win->settingsSubMenu,
                            &win->studiesMenu, &win->taStudiesMenu, &win->userLineMenu,
                            &win->hideMenu, &win->loadSnapshotMenu})
        testers.push_back(std::make_unique<QAbstractItemModelTester>(
                m, QAbstractItemModelTester::FailureReportingMode::QtTest));
    // Trading shows its entries; a tick chart hides the studies.
    QVERIFY(QMetaObject::invokeMethod(win->qmlWin, "setTrading", Q_ARG(QVariant, true)));
    // Read through the model's interface, as the view does, because this part asks what the user
    // sees and not which entries exist.
    QStringList shownTop;
    for (int r = 0; r < win->setupMenu.rowCount(); ++r)
        shownTop << win->setupMenu.data(win->setupMenu.index(r), TnSetupModel::ActionRole)
                            .toString();
    for (const char *entry : {"tradeout_by_time", "hide_trading_panel", "sep_trading",
                              "trading_panels", "module_trading_settings"})
        QVERIFY2(shownTop.contains(QLatin1String(entry)), entry);
    // Trading alone is not enough for this entry: it also needs an account with slaves, which is
    // set at the end of the test.
    QVERIFY(!shownTop.contains(QStringLiteral("slave_accounts")));
    QVERIFY(choose(win, kEs));
    // Changes the type in the controller without loading anything; the menus follow from the
    // document's state, not from the bars.
    win->setChartType(TnQmlType::TickChart);
    // Twelve studies less the seven that a tick chart does not offer.
    QCOMPARE(win->studiesMenu.rowCount(), 5);
    QCOMPARE(win->taStudiesMenu.rowCount(), 0);
    // A master account shows its slave accounts.
    win->account.depRights = 1;
    win->doc.idAcc = 1002;
    // The two account fields are written directly, so the menu is told to look at them again. In
    // the program the call follows a change of the account.
    win->updateTradingMenu();
    QCOMPARE(win->setupMenu.items.at(win->setupMenu.indexOfAction(QStringLiteral("slave_accounts")))
                     .visible,
             true);
    QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(QLatin1Char('\n'))));
}

// The columns after the base are the state the rules look at: trading, account number, rights,
// account type and replay. An empty dialog name means that the command must open nothing.
void tst_ChartWinView::setupCommands_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("base");
    QTest::addColumn<bool>("trading");
    QTest::addColumn<int>("account");
    QTest::addColumn<int>("rights");
    QTest::addColumn<int>("accountType");
    QTest::addColumn<bool>("replay");
    QTest::addColumn<QString>("dialog");

    // The overlay dialogs: under Studies only (the row's other bases open nothing).
    const QString studies = QStringLiteral("studies");
    QTest::newRow("grid") << "grid" << studies << false << 0 << 0 << 0 << false << "GridDialog";
    QTest::newRow("vhist") << "vhist" << studies << false << 0 << 0 << 0 << false
                           << "VHistDialog";
    QTest::newRow("hhist") << "hhist" << studies << false << 0 << 0 << 0 << false
                           << "HHistDialog";
    QTest::newRow("VWAP") << "module_vwap" << studies << false << 0 << 0 << 0 << false
                          << "VWapDialog";
    QTest::newRow("tarnex") << "tarnex" << studies << false << 0 << 0 << 0 << false
                            << "TarnexDialog";
    QTest::newRow("delta type") << "delta_type" << "" << false << 0 << 0 << 0 << false
                                << "DeltaTypeDialog";
    // The row that opens the dialog; each of the next four changes one condition of it. Rights of
    // 1 mark the master, and -1, account 1, replay or trading switched off is enough to refuse the
    // command.
    QTest::newRow("slave accounts of a master") << "slave_accounts" << "" << true << 1002 << 1
                                                << 0 << false << "SlaveAccountsDialog";
    QTest::newRow("slave accounts of a slave") << "slave_accounts" << "" << true << 1002 << -1
                                               << 0 << false << "";
    QTest::newRow("slave accounts of account 1") << "slave_accounts" << "" << true << 1 << 1
                                                 << 0 << false << "";
    QTest::newRow("slave accounts in replay") << "slave_accounts" << "" << true << 1002 << 1
                                              << 0 << true << "";
    QTest::newRow("slave accounts without trading") << "slave_accounts" << "" << false << 1002
                                                    << 1 << 0 << false << "";
    // The conditions of a master are all met here, yet no dialog is wanted: under this base the id
    // switches the panel.
    QTest::newRow("slave panel switch") << "slave_accounts" << "trading_panels" << true << 1002
                                        << 1 << 0 << false << "";
    // The working case for risk management. The three rows after it fail by the account number, by
    // replay and by the account type.
    QTest::newRow("risk management") << "rms_setup" << "" << true << 1002 << 0 << 0 << false
                                     << "RmsSetupDialog";
    QTest::newRow("risk management of account 1") << "rms_setup" << "" << true << 1 << 0 << 0
                                                  << false << "";
    QTest::newRow("risk management in replay") << "rms_setup" << "" << true << 1002 << 0 << 0
                                               << true << "";
    // The account number is fine here, so the refusal comes from the account type of 38 alone.
    QTest::newRow("risk management, data account") << "rms_setup" << "" << true << 1004 << 0
                                                   << 38 << false << "";
    QTest::newRow("trade out by time") << "tradeout_by_time" << "" << true << 1002 << 0 << 0
                                       << false << "TradeOutByTime";
    QTest::newRow("trade out by time, no trading") << "tradeout_by_time" << "" << false << 1002
                                                   << 0 << 0 << false << "";
}

// Each command opens its dialog only where and when its rule allows.
void tst_ChartWinView::setupCommands()
{
    QFETCH(QString, action);
    QFETCH(QString, base);
    QFETCH(bool, trading);
    QFETCH(int, account);
    QFETCH(int, rights);
    QFETCH(int, accountType);
    QFETCH(bool, replay);
    QFETCH(QString, dialog);
    Chart *win = open();
    QVERIFY(win);
    QVERIFY(choose(win, kEs));
    // The state is written straight into the document and the account, which reaches combinations
    // that the peer's accounts do not offer.
    win->doc.trading = trading ? 1 : 0;
    win->doc.idAcc = account;
    // The account number is kept in two places, and they are set alike so that the result does not
    // depend on which of them a rule reads.
    win->account.id = account;
    win->account.depRights = rights;
    win->account.idType = accountType;
    win->simulator = replay;
    // The start value is remembered instead of assumed, so the comparison at the end is about the
    // change and not about the default.
    const bool slavePanel = win->doc.view_slave_acc;
    if (base == QLatin1String("studies")) {
        // The base is part of the command: the same id from the top menu or another submenu must
        // not open the study's dialog.
        for (const char *other : {"", "hide_menu", "ta_studies", "settings_menu"}) {
            resetDialogs();
            QVERIFY(QMetaObject::invokeMethod(win, "setupMenuProc", Q_ARG(QString, action),
                                              Q_ARG(QString, QLatin1String(other)),
                                              Q_ARG(int, 0)));
            // Looks for this row's dialog alone, and the failure text is the base from which it
            // opened.
            QVERIFY2(!dialogAsked(dialog), other);
        }
    }
    // Clears the traces of the loop above before the command that counts.
    resetDialogs();
    QVERIFY(QMetaObject::invokeMethod(win, "setupMenuProc", Q_ARG(QString, action),
                                      Q_ARG(QString, base), Q_ARG(int, 0)));
    if (dialog.isEmpty()) {
        // For a refusal both traces have to be missing. An opened dialog would be seen in lastQml,
        // one without a document in the log, and either would mean that the rule let the command
        // through.
        QVERIFY2(hub->lastQml.isEmpty(), qPrintable(hub->lastQml));
        for (const QString &line : std::as_const(log))
            QVERIFY2(!line.contains(QLatin1String("No dialog document")), qPrintable(line));
    } else {
        // The collected warnings serve as the failure text, since a refused dialog leaves its
        // reason there.
        QVERIFY2(dialogAsked(dialog), qPrintable(log.join(QLatin1Char('\n'))));
    }
    // In the Trading Panels submenu the same id switches the panel.
    QCOMPARE(win->doc.view_slave_acc, base == QLatin1String("trading_panels") ? !slavePanel
                                                                              : slavePanel);
}

// The Big Trade hotkey reaches the Limit submenu's entry; hidden, it only logs.
void tst_ChartWinView::bigTradeHotkeyWhileHidden()
{
    Chart *win = open();
    QVERIFY(win);
    QVERIFY(choose(win, kEs));
    // Builds the entries for the chosen instrument first. Hiding the entry before it would be
    // undone by the update.
    win->updateClusterLimitMenu();
    QVERIFY(win->limitSets[0]);
    // An entry the chart does not offer at the moment. The hotkey stays bound all the same, so the
    // command arrives and has to be stopped by the menu.
    win->clusterLimitMenu.setVisible(QStringLiteral("maxTrade"), false);
    log.clear();
    QObject *action = ctrl(win, "actBizEdoru");
    QVERIFY(action);
    QVERIFY(QMetaObject::invokeMethod(action, "trigger"));
    // On a string list contains() asks for a whole line, unlike the search for parts of a line in
    // dialogAsked(). The text must match to the letter, and idx counts from 0 over the cluster
    // entries.
    QVERIFY2(log.contains(QStringLiteral(
                     "Chart::onSetupMenu:limit_cluster:visible: pAction=maxTrade, idx=6")),
             qPrintable(log.join(QLatin1Char('\n'))));
    QVERIFY(!win->qmlWin->findChild<QQuickWindow *>(QStringLiteral("LimitDialog")));
}

// The cluster and vertical-histogram Limit entries open the rules dialog on the set of
// that entry, with the entry's caption.
void tst_ChartWinView::limitEntriesOpenTheDialog()
{
    Chart *win = open();
    QVERIFY(win);
    QVERIFY(choose(win, kEs));
    // A volume footprint is what makes the vol rule apply to the chart, so both fields are set
    // before the menu update that shows or hides the entries.
    win->doc.chartKind = TnQmlType::CkSingleCluster;
    win->doc.clusterType1 = TnQmlType::CctVol;
    win->updateClusterLimitMenu();
    QVERIFY(win->limitSets[0]);
    const int at = win->clusterLimitMenu.indexOfAction(QStringLiteral("vol"));
    // The index is checked first, so items.at() is not reached with -1. The entry must be visible,
    // as a hidden one would log and open nothing.
    QVERIFY(at >= 0 && win->clusterLimitMenu.items.at(at).visible);
    // The base picks the set of rules: the key vol exists in all four Limit menus, and here the
    // first set is meant.
    QVERIFY(QMetaObject::invokeMethod(win, "setupMenuProc", Q_ARG(QString, QStringLiteral("vol")),
                                      Q_ARG(QString, QStringLiteral("limit_cluster")),
                                      Q_ARG(int, 0)));
    QQuickWindow *dlg = nullptr;
    QTRY_VERIFY((dlg = win->qmlWin->findChild<QQuickWindow *>(QStringLiteral("LimitDialog"))));
    // Built from the entry's own name, so the caption follows the menu where a key has a special
    // text.
    QCOMPARE(dlg->property("captionText").toString(),
             win->clusterLimitMenu.items.at(at).name + QStringLiteral(" Limit"));
    // The dialog gets two objects: the list of this one rule as its model, and below the whole set
    // it belongs to.
    QCOMPARE(dlg->property("model").value<QObject *>(),
             win->limitSets[0]->getLimitList(LimitTypes::vol, false));
    QCOMPARE(dlg->property("limitList").value<QObject *>(), win->limitSets[0]);
    QVERIFY(QMetaObject::invokeMethod(dlg, "bntCloseClick"));
    // Waits until the window is really gone. The search by name further down could otherwise find
    // this dialog again instead of the second one.
    QTRY_VERIFY(!win->qmlWin->findChild<QQuickWindow *>(QStringLiteral("LimitDialog")));

    // The second half needs the rules of the vertical histogram; where the chart has no such set
    // or no vol list in it, the test ends here.
    if (!win->limitSets[1] || !win->limitSets[1]->getLimitList(LimitTypes::vol, false))
        return;
    QVERIFY(QMetaObject::invokeMethod(win, "setupMenuProc", Q_ARG(QString, QStringLiteral("vol")),
                                      Q_ARG(QString, QStringLiteral("limit_vhist")),
                                      Q_ARG(int, 0)));
    QTRY_VERIFY((dlg = win->qmlWin->findChild<QQuickWindow *>(QStringLiteral("LimitDialog"))));
    // The same key from the other menu, and now the other set: this shows that the base and not
    // the key alone decides.
    QCOMPARE(dlg->property("limitList").value<QObject *>(), win->limitSets[1]);
    QVERIFY(QMetaObject::invokeMethod(dlg, "bntCloseClick"));
}

// The POC and VWAP hotkeys run the Hide and Studies entries' commands.
void tst_ChartWinView::hotkeysReachTheMenuCommands()
{
    Chart *win = open();
    QVERIFY(win);
    // False for an action that does not exist as well as for one that cannot be triggered, so the
    // QVERIFY around it covers both.
    const auto trigger = [this, win](const char *name) {
        QObject *action = ctrl(win, name);
        return action && QMetaObject::invokeMethod(action, "trigger");
    };
    QVERIFY(trigger("actHidePOC"));
    QVERIFY(win->doc.hidePoc);
    // The tick in the menu is a second copy of the state beside the document's flag, and a hotkey
    // has to keep both in step.
    QVERIFY(win->hideMenu.items.at(win->hideMenu.indexOfAction(QStringLiteral("hide_poc"))).checked);
    resetDialogs();
    // The action has no key by default, but triggering it does not need one; this checks the way
    // from the action to the command.
    QVERIFY(trigger("actVWAP"));
    QVERIFY2(dialogAsked(QStringLiteral("VWapDialog")), qPrintable(log.join(QLatin1Char('\n'))));
}

void tst_ChartWinView::pasteLines_data()
{
    QTest::addColumn<int>("lines");
    QTest::addColumn<bool>("otherInstrument");
    QTest::newRow("three lines") << 3 << false;
    QTest::newRow("one line") << 1 << false;
    QTest::newRow("another instrument") << 1 << true;
}

// Pasted lines join the chart's lines as new lines of this chart; one goes on into its
// dialog, lines of another instrument are refused with the hub's warning.
void tst_ChartWinView::pasteLines()
{
    QFETCH(int, lines);
    QFETCH(bool, otherInstrument);
    Chart *win = open();
    QVERIFY(win);
    // A loaded chart is needed: the lines take the last price, the time frame and the list from
    // it, and the price scale must exist to be centred.
    QVERIFY(applyEs(win));
    QVERIFY(win->doc.lineList);
    // The list may already hold lines, so what follows counts from here and does not assume an
    // empty chart.
    const qsizetype before = win->doc.lineList->lines.size();
    const double base = win->doc.lastPrice;
    hub->lineClipboard.clear();
    for (int i = 0; i < lines; ++i) {
        LineItem line;
        line.uuid = QUuid::createUuid();
        line.lineType = TnQmlType::LtLine;
        // One price step apart: three lines stand at the last price, one step and two steps above
        // it. The distinct prices show afterwards whether the order was kept.
        line.price = base + i * win->doc.priceStep;
        hub->lineClipboard.append(line);
    }
    // The clipboard knows the instrument it was filled from; an id one higher than the chart's
    // makes the lines foreign.
    hub->lineClipboardSymbolId = otherInstrument ? kEs + 1 : kEs;
    // Set in all rows but shown in the refusal alone, where the message has to name the instrument
    // the lines came from.
    hub->lineClipboardSymbol = QStringLiteral("OTHER");
    resetDialogs();
    QVERIFY(QMetaObject::invokeMethod(win, "setupMenuProc", Q_ARG(QString, QStringLiteral("paste")),
                                      Q_ARG(QString, QStringLiteral("user_line")), Q_ARG(int, 1)));
    if (otherInstrument) {
        QQuickWindow *info = nullptr;
        QTRY_VERIFY((info = win->qmlWin->findChild<QQuickWindow *>(QStringLiteral("InfoDialog"))));
        QVERIFY(info->property("msgText").toString().contains(QLatin1String("OTHER")));
        // Refused as a whole: no line was added before the instrument was compared.
        QCOMPARE(win->doc.lineList->lines.size(), before);
        return;
    }
    QCOMPARE(win->doc.lineList->lines.size(), before + lines);
    for (int i = 0; i < lines; ++i) {
        // New lines are appended, so the pasted ones start at the old size and lie in the
        // clipboard's order.
        const LineItem &pasted = win->doc.lineList->lines.at(before + i);
        // A pasted line needs an id of its own. With the clipboard's id a second paste, or the
        // chart the line was copied from, would hold two lines that count as one.
        QVERIFY(pasted.uuid != hub->lineClipboard.at(i).uuid);
        QCOMPARE(pasted.price, hub->lineClipboard.at(i).price);
        QCOMPARE(pasted.cdate, win->symbolDate());
        QCOMPARE(pasted.chartType, win->doc.chartType);
        // The time frame comes from this chart, 300 as applyEs() set it, because the clipboard's
        // lines were made without one.
        QCOMPARE(pasted.tf, 300);
        QCOMPARE(pasted.textColor, win->p_Settings.getColor(QStringLiteral("UserLineText")));
    }
    // The price scale is centred on the last pasted line.
    QCOMPARE(win->rightAxis->range().center(), hub->lineClipboard.constLast().price);
    // With a single line the user goes on to edit it at once; with three there is no one line to
    // edit, so no dialog may be asked for.
    QCOMPARE(dialogAsked(QStringLiteral("UserLineDialog")), lines == 1);
}

void tst_ChartWinView::contractSpecNeedsAContract()
{
    Chart *win = open();
    QVERIFY(win);
    BackendChartData *data = backendChartData(*peer);
    QVERIFY(data);
    // Keeps the request open, so that the id and the busy state can still be seen after the
    // command. With an answer they could be cleared before the checks.
    data->answer = false;
    // No instrument is chosen yet, so there is no contract to ask about, and the window must not
    // become busy over it.
    QVERIFY(QMetaObject::invokeMethod(win, "setupMenuProc",
                                      Q_ARG(QString, QStringLiteral("contr_spec")),
                                      Q_ARG(QString, QString()), Q_ARG(int, 0)));
    QCOMPARE(win->contrSpecReqId, 0);
    QVERIFY(!win->busy);
    QVERIFY(choose(win, kEs));
    // The hotkey sends the same command.
    QObject *action = ctrl(win, "actContrSpec");
    QVERIFY(action);
    QVERIFY(QMetaObject::invokeMethod(action, "trigger"));
    // An id other than 0 is the sign of a request on its way; the answer is withheld, so it stays
    // set.
    QVERIFY(win->contrSpecReqId != 0);
    QVERIFY(win->busy);
    // Requests are kept by message type. The count of one also shows that the first command, sent
    // without an instrument, never reached the peer.
    QTRY_COMPARE(data->requests.value(TnMessage::ocaContrSpecReq).size(), 1);
    QCOMPARE(data->requests.value(TnMessage::ocaContrSpecReq)
                     .first()
                     .value(QLatin1String("id"))
                     .toInt(),
             kEs);
}

void tst_ChartWinView::hideSwitches_data()
{
    // The base is empty for a hotkey and hide_menu for a menu entry. Both have to end in the same
    // flag and the same tick.
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("base");
    QTest::newRow("all lines") << "hide_all_lines" << "hide_menu";
    QTest::newRow("big trade") << "hide_big_trade" << "hide_menu";
    QTest::newRow("global draw") << "hide_global_draw" << "hide_menu";
    QTest::newRow("global lines") << "hide_global_lines" << "hide_menu";
    QTest::newRow("POC") << "hide_poc" << "hide_menu";
    // The base's hotkeys send them without a base.
    QTest::newRow("global lines hotkey") << "hide_global_lines" << "";
    QTest::newRow("big trade hotkey") << "hide_big_trade" << "";
}

void tst_ChartWinView::hideSwitches()
{
    QFETCH(QString, action);
    QFETCH(QString, base);
    Chart *win = open();
    QVERIFY(win);
    // Maps the command to the document's field it stands for. Some of these are numbers and some
    // are booleans, hence the comparison with 0 in places; the last line serves hide_poc.
    const auto flag = [win, &action]() -> bool {
        if (action == QLatin1String("hide_all_lines"))
            return win->doc.hideAllLines != 0;
        if (action == QLatin1String("hide_big_trade"))
            return win->doc.hideBizEdoru;
        if (action == QLatin1String("hide_global_draw"))
            return win->doc.hideGlobalDraw;
        if (action == QLatin1String("hide_global_lines"))
            return win->doc.hideGlobalLines != 0;
        return win->doc.hidePoc;
    };
    const auto tick = [win, &action] {
        return win->hideMenu.items.at(win->hideMenu.indexOfAction(action)).checked;
    };
    // Both start off. Otherwise the first round of the loop, which expects on, would pass or fail
    // by the default alone.
    QVERIFY(!flag());
    QVERIFY(!tick());
    // The same command is sent twice and carries no wanted state, so the first call has to turn
    // the switch on and the second one off.
    for (bool on : {true, false}) {
        QVERIFY(QMetaObject::invokeMethod(win, "setupMenuProc", Q_ARG(QString, action),
                                          Q_ARG(QString, base), Q_ARG(int, 0)));
        QCOMPARE(flag(), on);
        QCOMPARE(tick(), on);
    }
}

void tst_ChartWinView::settingsSubsets_data()
{
    QTest::addColumn<QString>("command");
    // Index into the three key sets of the test; 3 stands for what is left when those are taken
    // away.
    QTest::addColumn<int>("subset");
    QTest::newRow("price label") << "module_settings_last_price" << 0;
    QTest::newRow("cluster/box") << "module_settings_cluster_box" << 1;
    QTest::newRow("bar/tick") << "module_settings_bar_tick" << 2;
    QTest::newRow("miscellaneous") << "module_settings" << 3;
}

// Each settings entry opens "SETTINGS" over the chart settings with just its keys; the
// previous entry's subset does not stay.
void tst_ChartWinView::settingsSubsets()
{
    QFETCH(QString, command);
    QFETCH(int, subset);
    Chart *win = open();
    QVERIFY(win);
    // In the order of the subset column. The functions are the ones the program offers, so a key
    // moved to another set is followed here without a change.
    const QSet<QString> sets[] = {chartLastPriceKeys(), chartClusterKeys(), chartBarTickKeys()};
    QSet<QString> all;
    for (const TnBaseProp::PropEntry &e : std::as_const(win->p_Settings.items))
        all.insert(e.key);
    QSet<QString> shown;
    // Cut down to the keys that the group really has, since a set may name one that is not in it;
    // such a key can never be listed.
    if (subset < 3) {
        shown = sets[subset] & all;
    } else {
        // The last entry has no list of its own. A setting that belongs to none of the three sets
        // must turn up here, or the user could not reach it.
        shown = all - sets[0] - sets[1] - sets[2];
    }
    QVERIFY(!shown.isEmpty());
    // Another subset first.
    const char *before = subset == 0 ? "module_settings_bar_tick" : "module_settings_last_price";
    QVERIFY(QMetaObject::invokeMethod(win, "setupMenuProc", Q_ARG(QString, QLatin1String(before)),
                                      Q_ARG(QString, QStringLiteral("settings_menu")),
                                      Q_ARG(int, 0)));
    QTRY_VERIFY(win->qmlWin->findChild<QQuickWindow *>(QStringLiteral("PropertyDialog")));
    QVERIFY(QMetaObject::invokeMethod(win, "setupMenuProc", Q_ARG(QString, command),
                                      Q_ARG(QString, QStringLiteral("settings_menu")),
                                      Q_ARG(int, 0)));
    QList<QQuickWindow *> dialogs;
    // The first dialog stays open, so two are expected. The newest child comes last, which makes
    // constLast() the dialog of the second command.
    QTRY_COMPARE((dialogs = win->qmlWin->findChildren<QQuickWindow *>(QStringLiteral("PropertyDialog"))).size(), 2);
    QQuickWindow *dialog = dialogs.constLast();
    QCOMPARE(dialog->property("propType").toString(), QStringLiteral("module_settings"));
    QCOMPARE(dialog->property("captionText").toString(), QStringLiteral("SETTINGS"));
    QCOMPARE(dialog->property("model").value<QObject *>(), &win->p_Settings);
    QVERIFY(!dialog->property("isHotkey").toBool());
    // What the dialog lists: the rows it does not hide.
    QSet<QString> listed;
    // The filter hides rows and does not remove them: the model keeps its rows and marks those the
    // dialog leaves out.
    for (int r = 0; r < win->p_Settings.rowCount(); ++r) {
        const QModelIndex i = win->p_Settings.index(r);
        if (!win->p_Settings.data(i, TnBaseProp::hide_row_role).toBool())
            listed.insert(win->p_Settings.items.at(r).key);
    }
    // Left out on both sides, as a set holds this key once however many rows carry it and could
    // not say which of them are shown.
    listed.remove(QStringLiteral("sep"));
    shown.remove(QStringLiteral("sep"));
    QCOMPARE(listed, shown);
}

void tst_ChartWinView::dialogResultsStore_data()
{
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<QString>("name");
    // Whether a result of this dialog is sent to the backend as a user parameter. The name is
    // given in the other rows too, so that the absence can be checked.
    QTest::addColumn<bool>("stores");

    // The dialog's id and the parameter it is stored under. The two do not follow one rule, as
    // module_settings and Chart_options show, so both are written out.
    const char *groups[][2] = {{"module_settings", "Chart_options"},
                               {"module_trading_settings", "Chart_optionsTrading"},
                               {"module_tf2_settings", "Chart_tf2Settings"},
                               {"module_stTpoVol", "Chart_stTpoVol"},
                               {"module_stBarComplete", "Chart_stBarComplete"},
                               {"module_stBarSize", "Chart_stBarSize"},
                               {"module_stCot", "Chart_stCot"},
                               {"module_stTDSequential", "Chart_stTDSequential"},
                               {"module_stWilliamsFractals", "Chart_stWilliamsFractals"},
                               {"module_stTWap", "Chart_stTWap"},
                               {"module_stHeatmap", "Chart_stHeatmap"},
                               {"module_stUnfinishedAuction", "Chart_stUnfinishedAuction"},
                               {"module_stClassicProfile", "Chart_stClassicProfile"},
                               {"module_stMovingAverage", "Chart_stMovingAverage"}};
    for (const auto &g : groups)
        QTest::newRow(g[0]) << QString::fromLatin1(g[0]) << QString::fromLatin1(g[1]) << true;
    // Saved with the document's own state, never as a parameter.
    for (const char *d : {"module_stATR", "module_stRCI", "module_stSupertrend",
                          "module_stPivotPoints"})
        QTest::newRow(d) << QString::fromLatin1(d)
                         << QStringLiteral("Chart_") + QLatin1String(d).mid(7) << false;
}

// What a closed property dialog sends to the backend: Close nothing, Apply and Save as
// Default the group, Restore Default an empty text.
void tst_ChartWinView::dialogResultsStore()
{
    QFETCH(QString, dialog);
    QFETCH(QString, name);
    QFETCH(bool, stores);
    Chart *win = open();
    QVERIFY(win);
    // Loaded bars are needed because an applied setting is carried out on them; on an empty chart
    // that part would have nothing to do.
    QVERIFY(applyEs(win));
    BackendChart *chart = backendChart(*peer);
    const qsizetype bars = win->doc.bars.size();

    // The hub counts what it sends for each parameter. An unchanged number therefore means that
    // nothing was sent, without waiting for the peer.
    int seq = hub->selfParamSeq.value(name, 0);
    win->propDialogRes(dialog, TnBaseProp::CloseRes);
    QCOMPARE(hub->selfParamSeq.value(name, 0), seq);
    // Cuts off "Chart" and keeps the underscore, so Chart_stCot becomes _stCot. The result is used
    // for the storing dialogs alone and is checked there.
    TnBaseJSON *group = win->settingsTarget(name.mid(5));
    for (const auto result : {TnBaseProp::ApplyRes, TnBaseProp::SetAsDefault,
                              TnBaseProp::RestoreDefaultRes}) {
        // Taken again in each round, because the results before it have moved the numbers on.
        seq = hub->selfParamSeq.value(name, 0);
        const int peerSeq = chart->selfParams.value(name).seq;
        win->propDialogRes(dialog, result);
        if (!stores) {
            // The hub's own number is enough here: it would have changed during the call, so there
            // is no need to wait for something that should not come.
            QCOMPARE(hub->selfParamSeq.value(name, 0), seq);
            continue;
        }
        // The number must go up, not just the text differ: Apply and Save as Default can send the
        // same text twice, and that would look like no answer at all.
        QTRY_VERIFY(chart->selfParams.value(name).seq > peerSeq);
        const QString content = chart->selfParams.value(name).content;
        if (result == TnBaseProp::RestoreDefaultRes) {
            // An empty text stands for having no stored value, so a chart opened later takes its
            // defaults.
            QVERIFY(content.isEmpty());
        } else {
            QVERIFY(group);
            // Packed from the chart's group now, after the dialog's result was handled, and
            // compared with the full text the peer received.
            QCOMPARE(content, QString::fromLatin1(TnBaseJSON::pack(*group)));
        }
    }
    // The follow-ups ran over the chart's bars and left them in place.
    QCOMPARE(win->doc.bars.size(), bars);
    QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(QLatin1Char('\n'))));
}

// The classic letter colours: one row per period of the day, restored in the open chart
// only, stored on Apply.
void tst_ChartWinView::classicSymbols()
{
    Chart *win = open();
    QVERIFY(win);
    // Without classic letters the dialog is refused.
    QVERIFY(!win->fillClassicSymbolProp());
    QVERIFY(choose(win, kEs));
    win->doc.classicProfile = true;
    // Half an hour in seconds. A day of 86400 seconds then has 48 periods, which is the number of
    // rows expected below.
    win->doc.classicTf = 1800;
    QVERIFY(win->fillClassicSymbolProp());
    TnBaseProp &group = win->classicSymbolProp;
    QCOMPARE(group.items.size(), 48);
    // The caption is the letter, two spaces and the start of its period. Row 19, for example,
    // starts after 19 * 1800 = 34200 seconds, which is 09:30.
    for (int i = 0; i < 48; ++i) {
        const TnBaseProp::PropEntry &e = group.items.at(i);
        QCOMPARE(e.type, int(TnBaseProp::ColorType));
        QCOMPARE(e.caption, e.key + QStringLiteral("  ")
                                    + QTime(0, 0).addSecs(i * 1800).toString(QStringLiteral("hh:mm")));
    }
    // The letter of the first period in a new colour, applied and stored.
    const QString first = group.items.first().key;
    // Green occurs nowhere among the default colours, so finding it in the document later proves
    // that Apply carried it over.
    group.setColor(first, QColor(Qt::green));
    BackendChart *chart = backendChart(*peer);
    // The number before Apply, to tell the new text from one that may have been there; 0 if
    // nothing was stored yet.
    const int peerSeq = chart->selfParams.value(QStringLiteral("Chart_classicSym")).seq;
    win->propDialogRes(QStringLiteral("module_ClassicSymbol"), TnBaseProp::ApplyRes);
    QTRY_VERIFY(chart->selfParams.value(QStringLiteral("Chart_classicSym")).seq > peerSeq);
    // Looks in the document, not in the dialog's group, because the chart paints from there. An
    // unknown letter gives an invalid colour, which equals none of those compared.
    const auto colourOf = [win](const QString &letter) {
        for (const TpoLetter &l : std::as_const(win->doc.classicSym.letters)) {
            if (QString(l.symbol) == letter)
                return l.color;
        }
        return QColor();
    };
    QCOMPARE(colourOf(first), QColor(Qt::green));
    // Marks the letters as the user's own; Restore Default has to take it back.
    QVERIFY(win->doc.classicSym.changed);
    // Kept for the end, where the text on the backend must still be this one.
    const QString storedText = chart->selfParams.value(QStringLiteral("Chart_classicSym")).content;
    QVERIFY(!storedText.isEmpty());
    // Restore Default: the letters return in this chart, nothing is sent.
    const int seq = hub->selfParamSeq.value(QStringLiteral("Chart_classicSym"));
    win->propDialogRes(QStringLiteral("module_ClassicSymbol"), TnBaseProp::RestoreDefaultRes);
    // Different from the other groups, where Restore Default sends an empty text: here the reset
    // stays within this chart.
    QCOMPARE(hub->selfParamSeq.value(QStringLiteral("Chart_classicSym")), seq);
    QVERIFY(!win->doc.classicSym.changed);
    // The letters are gathered in their order, one for each period: 17 from A to Q, 26 small ones
    // and 5 from R to V make the 48.
    QString letters;
    for (const TpoLetter &l : std::as_const(win->doc.classicSym.letters)) {
        letters += l.symbol;
        QCOMPARE(l.color, QColor(QStringLiteral("#C0C0C0")));
    }
    QCOMPARE(letters, QStringLiteral("ABCDEFGHIJKLMNOPQabcdefghijklmnopqrstuvwxyzRSTUV"));
    QCOMPARE(chart->selfParams.value(QStringLiteral("Chart_classicSym")).content, storedText);
    // The menu command opens the dialog over the group.
    QVERIFY(QMetaObject::invokeMethod(win, "setupMenuProc",
                                      Q_ARG(QString, QStringLiteral("module_ClassicSymbol")),
                                      Q_ARG(QString, QStringLiteral("settings_menu")),
                                      Q_ARG(int, 0)));
    // With the conditions set above the command is now accepted, whereas fillClassicSymbolProp()
    // refused it at the start of the test.
    QQuickWindow *dialog = nullptr;
    QTRY_VERIFY((dialog = win->qmlWin->findChild<QQuickWindow *>(QStringLiteral("PropertyDialog"))));
    QCOMPARE(dialog->property("model").value<QObject *>(), &win->classicSymbolProp);
    QCOMPARE(dialog->property("captionText").toString(), QStringLiteral("Classic Symbol"));
}

void tst_ChartWinView::heatmapSwitch_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("tf");
    QTest::addColumn<bool>("dom");
    QTest::addColumn<bool>("applied");
    QTest::addColumn<bool>("flips");
    // The one row that flips. Each of the others changes a single condition of it, so a failing
    // row names the rule that is broken.
    QTest::newRow("minute chart") << int(TnQmlType::TimeFrame) << 300 << true << true << true;
    QTest::newRow("tick chart") << int(TnQmlType::TickChart) << 300 << true << true << false;
    QTest::newRow("reverse chart") << int(TnQmlType::ReverseChart) << 300 << true << true
                                   << false;
    // Time-frame bars are not enough: at an hour a bar the switch has no effect, while at five
    // minutes it has.
    QTest::newRow("hourly chart") << int(TnQmlType::TimeFrame) << 3600 << true << true << false;
    QTest::newRow("no DoM") << int(TnQmlType::TimeFrame) << 300 << false << true << false;
    QTest::newRow("not applied") << int(TnQmlType::TimeFrame) << 300 << true << false << false;
}

// The heat-map hotkey flips and stores the study's "Show" only where the heat map shows.
void tst_ChartWinView::heatmapSwitch()
{
    QFETCH(int, type);
    QFETCH(int, tf);
    QFETCH(bool, dom);
    QFETCH(bool, applied);
    QFETCH(bool, flips);
    Chart *win = open();
    QVERIFY(win);
    SymbolInfoItem *sym = choose(win, kEs);
    QVERIFY(sym);
    // The details belong to the catalogue and not to this window, so the changed field is put back
    // later.
    const bool withDom = sym->withDom;
    sym->withDom = dom;
    // Type, time frame and the applied flag are set without loading a chart; the switch looks at
    // these fields and needs no bars.
    win->doc.chartType = type;
    win->doc.timeFrame = tf;
    win->applied = applied;
    const bool show = win->doc.stHeatmap.getBool(QStringLiteral("Show"));
    const int seq = hub->selfParamSeq.value(QStringLiteral("Chart_stHeatmap"), 0);
    QObject *action = ctrl(win, "actHeatmap");
    QVERIFY(action);
    QVERIFY(QMetaObject::invokeMethod(action, "trigger"));
    // Put back before the comparisons, since a failed one leaves the function and the lines after
    // it would not run.
    sym->withDom = withDom;
    QCOMPARE(win->doc.stHeatmap.getBool(QStringLiteral("Show")), flips ? !show : show);
    // One more, not just more: a flip is stored exactly once, and a refused one sends nothing.
    QCOMPARE(hub->selfParamSeq.value(QStringLiteral("Chart_stHeatmap"), 0), flips ? seq + 1 : seq);
}

// The chart hotkeys' texts in the menus, and the application hotkeys of the chart's own
// actions.
void tst_ChartWinView::hotkeyTexts()
{
    Chart *win = open();
    QVERIFY(win);
    // Two charts, because the set is shared: a change has to reach each open window and not just
    // the one it was made from.
    Chart *second = open();
    QVERIFY(second);
    // Each text is used once, so an entry that shows another entry's key is noticed.
    const std::pair<const char *, const char *> keys[] = {
            {"ContrSpec", "Ctrl+Alt+S"},       {"HidePOC", "Alt+P"},
            {"BuyBestBid", "Ctrl+1"},          {"SellBestAsk", "Ctrl+2"},
            {"TradeOut", "Alt+O"},             {"MoveStopBreakeven", "Ctrl+Alt+B"},
            {"VWAP", "Alt+V"},                 {"TradingPanelAllSH", "Ctrl+Alt+T"},
            {"BizEdoru", "Alt+G"}};
    for (const auto &[key, text] : keys)
        hub->hotkeyChart.setString(QLatin1String(key), QLatin1String(text));
    // The context menu's trading entries are looked up below, so they are filled in both windows
    // before the hotkeys are announced.
    for (Chart *w : {win, second})
        w->fillTradingMenu();
    // One call to the hub for both windows; neither chart is told directly.
    hub->hotkeyChartDialogRes(TnBaseProp::ApplyRes);
    for (Chart *w : {win, second}) {
        const auto shortcut = [](TnSetupModel &m, const char *action) {
            const int at = m.indexOfAction(QLatin1String(action));
            return at < 0 ? QStringLiteral("<none>") : m.items.at(at).shortcut;
        };
        QCOMPARE(shortcut(w->setupMenu, "contr_spec"), QStringLiteral("Ctrl+Alt+S"));
        QCOMPARE(shortcut(w->hideMenu, "hide_poc"), QStringLiteral("Alt+P"));
        QCOMPARE(shortcut(w->contextMenu, "buy_best_bid"), QStringLiteral("Ctrl+1"));
        QCOMPARE(shortcut(w->contextMenu, "sell_best_ask"), QStringLiteral("Ctrl+2"));
        QCOMPARE(shortcut(w->contextMenu, "trade_out"), QStringLiteral("Alt+O"));
        QCOMPARE(shortcut(w->contextMenu, "breakeven"), QStringLiteral("Ctrl+Alt+B"));
        QCOMPARE(shortcut(w->studiesMenu, "module_vwap"), QStringLiteral("Alt+V"));
        const int panels = w->setupMenu.indexOfAction(QStringLiteral("trading_panels"));
        QCOMPARE(shortcut(*w->setupMenu.items.at(panels).submenu, "sh_all"),
                 QStringLiteral("Ctrl+Alt+T"));
        QCOMPARE(shortcut(w->clusterLimitMenu, "maxTrade"), QStringLiteral("Alt+G"));
        // The view's actions follow the set as well.
        QCOMPARE(shortcutOf(ctrl(w, "actVWAP")), QStringLiteral("Alt+V"));
    }
    // Draw mode: the application's DrawTool key (Ctrl+D) toggles it.
    QCOMPARE(shortcutOf(ctrl(win, "actDrawTool")), QStringLiteral("Ctrl+D"));
    // Belongs to the application's set, not the chart's, and is announced by its own signal; the
    // call for the chart hotkeys above would not cover it.
    hub->globalHotkey.setString(QStringLiteral("UserLineAlert"), QStringLiteral("Alt+U"));
    emit hub->sig_ApplyGlobalHotkey();
    QCOMPARE(shortcutOf(ctrl(win, "actUserLineAlert")), QStringLiteral("Alt+U"));
    // Starts off, so the trigger below turns draw mode on and the last check is not met by the
    // default.
    QVERIFY(!win->viewDrawTool());
    QVERIFY(QMetaObject::invokeMethod(ctrl(win, "actDrawTool"), "trigger"));
    QVERIFY(win->viewDrawTool());
}

// A study group stored by one chart reaches charts opened later; an open one keeps its own.
void tst_ChartWinView::barSizeOfOneOfTwoCharts()
{
    Chart *first = open();
    QVERIFY(first);
    Chart *second = open();
    QVERIFY(second);
    // Both charts must have received their settings first. An answer arriving later could
    // overwrite the switch changed below.
    QTRY_VERIFY(first->pendingRequests.isEmpty() && second->pendingRequests.isEmpty());
    const QString show = QStringLiteral("Show");
    const bool was = first->doc.stBarSize.getBool(show);
    // The opposite of whatever it was, so the test works with either default.
    first->doc.stBarSize.setBool(show, !was);
    BackendChart *chart = backendChart(*peer);
    const int peerSeq = chart->selfParams.value(QStringLiteral("Chart_stBarSize")).seq;
    first->propDialogRes(QStringLiteral("module_stBarSize"), TnBaseProp::ApplyRes);
    // Waits until the peer has the new group before another chart opens; otherwise that chart
    // could still be given the old one.
    QTRY_VERIFY(chart->selfParams.value(QStringLiteral("Chart_stBarSize")).seq > peerSeq);
    // An open chart is not changed behind the user's back: what one window stores is for windows
    // opened afterwards.
    QCOMPARE(second->doc.stBarSize.getBool(show), was);
    Chart *third = open();
    QVERIFY(third);
    QTRY_VERIFY(third->pendingRequests.isEmpty());
    QCOMPARE(third->doc.stBarSize.getBool(show), !was);
    // Restore Default: the next chart shows the defaults.
    first->propDialogRes(QStringLiteral("module_stBarSize"), TnBaseProp::RestoreDefaultRes);
    Chart *fourth = open();
    QVERIFY(fourth);
    QTRY_VERIFY(fourth->pendingRequests.isEmpty());
    // A fresh group built the way the program does it. The test compares with that and needs no
    // copy of the default value.
    TnBaseProp defaults;
    defaults.createStBarSize();
    QCOMPARE(fourth->doc.stBarSize.getBool(show), defaults.getBool(show));
}

void tst_ChartWinView::studyDialogsOverTheChart_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<QString>("modelProperty");
    // The names of the chart's own list and of the dialog's property that must hold it. The VWAP
    // dialog calls its property modelList where the others have model.
    QTest::addColumn<QString>("listProperty");
    QTest::newRow("horizontal histogram") << "hhist" << "HHistDialog" << "model" << "p_hhist";
    QTest::newRow("VWAP") << "module_vwap" << "VWapDialog" << "modelList" << "p_vwap";
    // An empty action stands for the hotkey: the view's action is triggered instead of the menu
    // command, with the same dialog expected.
    QTest::newRow("VWAP hotkey") << "" << "VWapDialog" << "modelList" << "p_vwap";
    QTest::newRow("grid") << "grid" << "GridDialog" << "model" << "p_grid";
    QTest::newRow("vertical histogram") << "vhist" << "VHistDialog" << "model" << "p_vhist";
}

// The study commands of the setup menu open their dialogs over the chart's own lists; an
// edited State box reaches the list, and the VWAP lines are saved on the backend when their
// dialog closes.
void tst_ChartWinView::studyDialogsOverTheChart()
{
    QFETCH(QString, action);
    QFETCH(QString, dialog);
    QFETCH(QString, modelProperty);
    QFETCH(QString, listProperty);
    Chart *win = open();
    QVERIFY(win);
    QQuickWindow *view = win->qmlWin;
    BackendChart *chart = backendChart(*peer);
    // Emptied first, so that a parameter found at the end was sent by this dialog and not while
    // the chart opened.
    chart->selfParams.clear();
    if (action.isEmpty())
        QVERIFY(QMetaObject::invokeMethod(ctrl(win, "actVWAP"), "trigger"));
    else
        win->setupMenuProc(action, QStringLiteral("studies"), 0);
    QQuickWindow *dlg = nullptr;
    QTRY_VERIFY((dlg = view->findChild<QQuickWindow *>(dialog)));
    QCOMPARE(view->property("dialogRunCount").toInt(), 1);
    // Blocks the chart beneath it but not the other windows of the program.
    QCOMPARE(dlg->modality(), Qt::WindowModal);
    // The lists are read by property name because their types differ; the test needs just the
    // common model interface.
    auto *list = qobject_cast<QAbstractItemModel *>(
            win->property(qPrintable(listProperty)).value<QObject *>());
    QVERIFY(list);
    // The same object, not equal content: an edit in the dialog must land in the list the chart
    // draws from.
    QCOMPARE(dlg->property(qPrintable(modelProperty)).value<QObject *>(), list);
    QObject *state = dlg->findChild<QObject *>(QStringLiteral("beState"));
    QVERIFY(state);
    // The first role after Qt::UserRole, which is 256. The lists compared here share it for their
    // on/off state.
    const int stateRole = 257;
    const bool was = list->data(list->index(0, 0), stateRole).toBool();
    QObject *rows = dlg->findChild<QObject *>(QStringLiteral("list"));
    QVERIFY(rows);
    if (dialog == QLatin1String("GridDialog")) {
        // The grid writes its form on New only, as a new row on top.
        const int before = list->rowCount();
        QVERIFY(QMetaObject::invokeMethod(dlg->findChild<QObject *>(QStringLiteral("bNew")),
                                          "clicked"));
        QCOMPARE(list->rowCount(), before + 1);
        QCOMPARE(rows->property("currentIndex").toInt(), 0);
    } else {
        // The dialog selects its first row after opening. An edit made before that would belong to
        // no row, so the test waits for the index.
        QTRY_COMPARE(rows->property("currentIndex").toInt(), 0);
        // Changing the property alone is not the user's click: the selected signal after it makes
        // the dialog write the value to the current row.
        state->setProperty("isEnabled", !was);
        QVERIFY(QMetaObject::invokeMethod(state, "selected"));
        QCOMPARE(list->data(list->index(0, 0), stateRole).toBool(), !was);
    }
    QVERIFY(QMetaObject::invokeMethod(dlg, "bntCloseClick"));
    QTRY_COMPARE(view->property("dialogRunCount").toInt(), 0);
    // The VWAP list is stored when its dialog closes, which takes a moment to reach the peer. For
    // the other dialogs the same parameter must be missing, or a wrong list was saved.
    if (listProperty == QLatin1String("p_vwap"))
        QTRY_VERIFY(chart->selfParams.contains(QStringLiteral("Chart_stVWap")));
    else
        QVERIFY(!chart->selfParams.contains(QStringLiteral("Chart_stVWap")));
    QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(QLatin1Char('\n'))));
}

// ---- Drawing tools ----

namespace {

// A drawing of ES as kept in the store, made on a time-frame chart of tf seconds.
DrawItem esDrawing(int type, int tf, int minute)
{
    DrawItem d;
    // The tests look a drawing up by this id, since positions in the list change when drawings are
    // removed.
    d.uuid = QUuid::createUuid();
    d.cdate = QDate(2026, 12, 15);
    d.tf = tf;
    d.chartTypeStr = TnQmlType::TimeFrame;
    d.drawType = type;
    d.color = QColor(0x20, 0x90, 0xF0);
    // A plain band of 20 points; the tests compare these values to see that a dialog leaves the
    // position alone.
    d.price1 = 4990;
    d.price2 = 5010;
    // Fourteen hundred hours plus the given minute, and one hour long: minute 10 gives 14:10 to
    // 15:10. Different minutes keep the drawings of one test apart.
    d.moment1 = QDateTime(QDate(2026, 12, 15), QTime(14, minute), Qt::UTC);
    d.moment2 = d.moment1.addSecs(3600);
    return d;
}

const DrawItem *drawingOf(const DrawList *list, const QUuid &id)
{
    // Covers a missing list and an unknown id with the same null. The pointer leads into the list
    // and holds just until the list changes, so the tests ask again after each step.
    const int i = list ? list->indexOf(id) : -1;
    return i < 0 ? nullptr : &list->list.at(i);
}

} // namespace

// The property command opens the dialog of the selected rectangle; Apply restyles that
// drawing and the store reaches the backend; closing without Apply, or a drawing deselected
// meanwhile, leaves it as it was.
void tst_ChartWinView::drawingDialogAppliesToTheDrawing()
{
    Chart *win = open();
    QVERIFY(win);
    QVERIFY(applyEs(win));
    QQuickWindow *view = win->qmlWin;
    DrawList *list = win->doc.drawList;
    QVERIFY(list);
    // Two drawings, so that each step can also show that the one not selected was left alone.
    const DrawItem rect = esDrawing(TnQmlType::DtRect, 300, 10);
    const DrawItem line = esDrawing(TnQmlType::DtLine, 300, 20);
    list->list << rect << line;
    win->setViewDrawTool(true);
    TnDrawTool &tool = win->plot->drawTool;
    // Selects the drawing first, because the property command takes its target from the tool. Null
    // after five seconds makes the caller's check fail.
    const auto openFor = [&](const QUuid &id) -> QQuickWindow * {
        tool.selected = id;
        win->drawToolSetup(TnQmlType::DtcProperty);
        QQuickWindow *dlg = nullptr;
        // Existing is not enough: the dialog must be visible before its fields are set, as opening
        // fills them from the drawing.
        if (!QTest::qWaitFor([&] { return (dlg = view->findChild<QQuickWindow *>(
                                                   QStringLiteral("DtLineRectProp")))
                                          && dlg->isVisible(); }, 5000))
            return nullptr;
        return dlg;
    };
    const auto find = [](QQuickWindow *dlg, const char *name) {
        return dlg->findChild<QObject *>(QLatin1String(name));
    };

    QQuickWindow *dlg = openFor(rect.uuid);
    QVERIFY(dlg);
    QCOMPARE(view->property("dialogRunCount").toInt(), 1);
    QCOMPARE(dlg->modality(), Qt::WindowModal);
    // Rectangles and lines share one dialog document, which shows in its caption what is being
    // edited; the line further down must read "LINE".
    QCOMPARE(find(dlg, "caption")->property("text").toString(), QStringLiteral("RECTANGLE"));
    QCOMPARE(find(dlg, "sbTransp")->property("value").toInt(), 0);
    find(dlg, "sbTransp")->setProperty("value", 30);
    // The button's own signal is sent, so the way from the button to the drawing is part of the
    // test.
    QVERIFY(QMetaObject::invokeMethod(find(dlg, "bApply"), "clicked"));
    QTRY_COMPARE(view->property("dialogRunCount").toInt(), 0);
    QCOMPARE(drawingOf(list, rect.uuid)->transparency, 30);
    // Apply writes the look and must leave the anchors, or a restyled drawing would jump.
    QCOMPARE(drawingOf(list, rect.uuid)->price1, rect.price1);
    QCOMPARE(drawingOf(list, rect.uuid)->moment2, rect.moment2);
    QCOMPARE(drawingOf(list, line.uuid)->transparency, 0);
    QCOMPARE(tool.selected, rect.uuid);

    // The store goes to the backend as the user parameter "userDraws".
    BackendChart *chart = backendChart(*peer);
    // Removed, so that its return proves a new save.
    chart->selfParams.remove(QStringLiteral("userDraws"));
    // Set by Apply. It is the mark that the store differs from what the backend has.
    QVERIFY(hub->userDraws->changed);
    hub->saveUserData(false);
    QTRY_VERIFY(chart->selfParams.contains(QStringLiteral("userDraws")));
    TnUserDraws saved;
    // The copy gets the fixed clock before it is unpacked, so that nothing it does with dates
    // depends on the day the test runs.
    saved.clock = [] { return kNow; };
    QVERIFY(TnBaseJSON::unpack(
            saved, chart->selfParams.value(QStringLiteral("userDraws")).content.toLatin1()));
    // The second argument keeps the lookup from being a request for a new list; drawingOf() turns
    // a missing one into null for the check below.
    const DrawItem *stored = drawingOf(saved.getDrawList(kEs, false), rect.uuid);
    QVERIFY(stored);
    QCOMPARE(stored->transparency, 30);

    // Esc after a colour change: nothing written.
    dlg = openFor(rect.uuid);
    QVERIFY(dlg);
    // Changed in the form alone. Esc has to throw it away, which the comparison with the original
    // colour shows.
    find(dlg, "csPen")->setProperty("color", QColor(Qt::green));
    QVERIFY(QMetaObject::invokeMethod(dlg, "bntCloseClick"));
    QTRY_COMPARE(view->property("dialogRunCount").toInt(), 0);
    QCOMPARE(drawingOf(list, rect.uuid)->color, rect.color);

    // Deselected before Apply: the dialog closes, the drawing stays.
    dlg = openFor(line.uuid);
    QVERIFY(dlg);
    QCOMPARE(find(dlg, "caption")->property("text").toString(), QStringLiteral("LINE"));
    find(dlg, "sbWidth")->setProperty("value", 6);
    // Takes the target away while the dialog is open, as when the drawing is deselected meanwhile.
    // Apply then has nothing to write to and must not fall back on another drawing.
    tool.selected = QUuid();
    QVERIFY(QMetaObject::invokeMethod(find(dlg, "bApply"), "clicked"));
    QTRY_COMPARE(view->property("dialogRunCount").toInt(), 0);
    // Still the width the line was made with, not the 6 set in the form.
    QCOMPARE(drawingOf(list, line.uuid)->penWidth, 1);
    QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(QLatin1Char('\n'))));
}

// Delete All asks first; "No" keeps every drawing, "Yes" removes those of the chart's kind
// and time frame and keeps those made on another time frame.
void tst_ChartWinView::deleteAllDrawingsAsksFirst()
{
    Chart *win = open();
    QVERIFY(win);
    QVERIFY(applyEs(win));
    QQuickWindow *view = win->qmlWin;
    DrawList *list = win->doc.drawList;
    QVERIFY(list);
    const DrawItem own1 = esDrawing(TnQmlType::DtRect, 300, 10);
    const DrawItem own2 = esDrawing(TnQmlType::DtArrow, 300, 20);
    // A drawing of minute bars on a five-minute chart. It is shown on every time frame and so is
    // visible here, but Delete All goes by where it was made.
    DrawItem other = esDrawing(TnQmlType::DtLine, 60, 30);
    other.visType = TnQmlType::VtAllTf;
    // The foreign drawing is placed between the two to be deleted, so a removal that skips or
    // shifts an index after erasing is noticed.
    list->list << own1 << other << own2;
    win->setViewDrawTool(true);
    const auto questions = [view] {
        return view->findChildren<QQuickWindow *>(QStringLiteral("QuestionDialog"));
    };
    // Asks, presses the named button and returns the question's text. Each way of failing gives an
    // empty string, which then differs from the expected text.
    const auto ask = [&](const char *button) {
        // An answered dialog may still be among the window's children, merely hidden. Counting
        // first makes sure that the second round takes its own question and not the old one.
        const qsizetype before = questions().size();
        win->drawToolSetup(TnQmlType::DtcDeleteAll);
        QQuickWindow *dlg = nullptr;
        if (!QTest::qWaitFor([&] {
                const auto all = questions();
                dlg = all.size() > before ? all.last() : nullptr;
                return dlg && dlg->isVisible();
            }, 5000))
            return QString();
        // Read before the click, since the dialog may be destroyed once it has been answered.
        const QString text = dlg->property("msgText").toString();
        QObject *btn = dlg->findChild<QObject *>(QLatin1String(button));
        if (!btn || !QMetaObject::invokeMethod(btn, "clicked"))
            return QString();
        // Waits for the dialog to disappear, by which time the answer has been handled and the
        // list can be counted.
        return QTest::qWaitFor([dlg] { return !dlg->isVisible(); }, 5000) ? text : QString();
    };

    QCOMPARE(ask("btnNo"), QStringLiteral("Are you sure you want to delete All?"));
    // The two drawings of the chart and the foreign one: "No" removed nothing.
    QCOMPARE(list->list.size(), 3);
    QCOMPARE(ask("btnYes"), QStringLiteral("Are you sure you want to delete All?"));
    QCOMPARE(list->list.size(), 1);
    QCOMPARE(list->list.first().uuid, other.uuid);
    QVERIFY(hub->userDraws->changed);
    QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(QLatin1Char('\n'))));
}

namespace {
// The first dialog of that name over the chart window, once it shows.
QQuickWindow *waitDialog(QQuickWindow *view, const char *name)
{
    QQuickWindow *dlg = nullptr;
    // Searches again on each try, since the dialog is created after the command. Visibility is
    // part of the condition, so its fields are filled when the caller gets it.
    const bool shown = QTest::qWaitFor([&] {
        dlg = view->findChild<QQuickWindow *>(QLatin1String(name));
        return dlg && dlg->isVisible();
    }, 5000);
    return shown ? dlg : nullptr;
}

QObject *child(QQuickWindow *dlg, const char *name)
{
    // A null dialog gives a null child, so a test can look a field up without a check of its own
    // in between.
    return dlg ? dlg->findChild<QObject *>(QLatin1String(name)) : nullptr;
}
} // namespace

// The drawing dialogs on the real controller and drawing tool: "Object Property" on a
// Fibonacci drawing with a template saved, damaged and loaded, the panel's pen, and a new
// text drawing kept by Ctrl+Return or dropped by Esc.
void tst_ChartWinView::drawingDialogsOverTheChart()
{
    Chart *win = open();
    QVERIFY(win);
    QVERIFY(applyEs(win));
    QVERIFY(win->hasPlot());
    win->setViewDrawTool(true);
    QQuickWindow *view = win->qmlWin;
    TnDrawTool &tool = win->plot->drawTool;
    DrawList *list = win->doc.drawList;
    QVERIFY(list);
    // Counted before anything is added; the comparisons below are made relative to it.
    const int before = int(list->list.size());

    DrawItem fibo;
    fibo.uuid = QUuid::createUuid();
    fibo.drawType = TnQmlType::DtFibo;
    fibo.tf = win->doc.timeFrame;
    fibo.fiboList = {23.6, 61.8};
    fibo.fiboColor = QColor(Qt::green);
    fibo.color = QColor(Qt::yellow);
    // Stretched over the loaded bars, from the low of the first to the high of the last, so it
    // lies within the chart's data.
    fibo.price1 = win->doc.bars.first().low;
    fibo.price2 = win->doc.bars.last().high;
    fibo.moment1 = win->doc.bars.first().time;
    fibo.moment2 = win->doc.bars.last().time;
    list->list.append(fibo);
    // The list is filled directly, which tells nobody; the signal makes the chart take the drawing
    // in as if it had been drawn.
    emit list->onChanged(fibo, UkAdded);
    tool.selected = fibo.uuid;
    // Returns a fresh copy on each call, so the value is the current one. It relies on the drawing
    // being in the list, as indexOf() would otherwise give -1.
    const auto stored = [list, &fibo]() { return list->list.at(list->indexOf(fibo.uuid)); };

    win->drawToolSetup(TnQmlType::DtcProperty);
    QQuickWindow *dlg = waitDialog(view, "DtFiboProp");
    QVERIFY(dlg);
    QCOMPARE(dlg->modality(), Qt::WindowModal);
    QVERIFY(child(dlg, "sbWidth"));
    child(dlg, "sbWidth")->setProperty("value", 4);
    QVERIFY(QMetaObject::invokeMethod(child(dlg, "bApply"), "clicked"));
    QTRY_VERIFY(!view->findChild<QQuickWindow *>(QStringLiteral("DtFiboProp")));
    QCOMPARE(stored().penWidth, 4);
    // The levels were not touched in the form and must come through Apply in the same order.
    QCOMPARE(stored().fiboList, (QList<double>{23.6, 61.8}));

    // A template saved from the dialog, then the drawing changed, then the template loaded.
    TemplateStrSave *templates = hub->fiboTemplate;
    // Text that breaks off after the comma, so it is no complete JSON. It stays among the
    // templates and is loaded further down.
    templates->setValue(QStringLiteral("Bad"), QStringLiteral("{\"drawType\": 7,"));
    win->drawToolSetup(TnQmlType::DtcProperty);
    QVERIFY((dlg = waitDialog(view, "DtFiboProp")));
    child(dlg, "sbTextSize")->setProperty("value", 30);
    // Calls what the name dialog would call on OK: the purpose of the question, accepted, and the
    // name typed in. The name dialog itself is not opened here.
    QVERIFY(QMetaObject::invokeMethod(dlg, "inputDialogResult", Q_ARG(QString, QStringLiteral("newTemplateName")),
                                      Q_ARG(bool, true), Q_ARG(QString, QStringLiteral("Wide"))));
    QVERIFY(dlg->isVisible());
    // Saving a template also applies the form to the drawing, while the dialog stays open.
    QCOMPARE(stored().fontSize, 30);
    QJsonObject look;
    QVERIFY(TnUtils::JsonToObject(templates->getValue(QStringLiteral("Wide")).toUtf8(), &look));
    QCOMPARE(look.value(QStringLiteral("fontSize")).toInt(), 30);
    // Not set in this dialog: the 4 comes from the first Apply, which shows that a template takes
    // in the whole look and not just the changed field.
    QCOMPARE(look.value(QStringLiteral("penWidth")).toInt(), 4);
    QCOMPARE(child(dlg, "cbTemplate")->property("currentIdStr").toString(), QStringLiteral("Wide"));
    // Kept with the user's data on the backend, for the next logon.
    hub->saveUserData(false);
    TnPropSaver sent;
    // The order of the conditions matters: the text must unpack first, then the entry be found,
    // and only then is it read by its index. The search is done twice because a condition cannot
    // keep the index.
    QTRY_VERIFY(TnBaseJSON::unpack(sent, backendChart(*peer)->selfParams.value(QStringLiteral("propSaver"))
                                                 .content.toLatin1())
                && sent.find(QStringLiteral("fiboTemplate"), QString(), 0, 0, QString()) >= 0
                && sent.items.at(sent.find(QStringLiteral("fiboTemplate"), QString(), 0, 0, QString()))
                           .data.contains(QStringLiteral("Wide")));
    QVERIFY(QMetaObject::invokeMethod(dlg, "bntCloseClick"));
    QTRY_VERIFY(!view->findChild<QQuickWindow *>(QStringLiteral("DtFiboProp")));
    // Closing does not take back what saving the template had already applied.
    QCOMPARE(stored().fontSize, 30);
    // Makes the drawing differ from the template in both fields, 12 against 30 and 1 against 4, so
    // that a load can be told from what was there.
    DrawItem narrow = stored();
    narrow.fontSize = 12;
    narrow.penWidth = 1;
    list->list[list->indexOf(fibo.uuid)] = narrow;

    win->drawToolSetup(TnQmlType::DtcProperty);
    QVERIFY((dlg = waitDialog(view, "DtFiboProp")));
    QObject *box = child(dlg, "cbTemplate");
    QVERIFY(QMetaObject::invokeMethod(box, "setValStr", Q_ARG(QVariant, QStringLiteral("Bad"))));
    // Stands for "Yes" to the question whether to load the template; without it choosing a name
    // changes nothing yet.
    QVERIFY(QMetaObject::invokeMethod(dlg, "questionDialogResult",
                                      Q_ARG(QString, QStringLiteral("loadFiboTemplate")), Q_ARG(bool, true)));
    // The damaged text is refused as a whole, and the form keeps the drawing's size of 12.
    QCOMPARE(child(dlg, "sbTextSize")->property("value").toInt(), 12);
    QVERIFY(log.join(QLatin1Char('\n')).contains(QLatin1String("not a Fibonacci look; not loaded")));
    QVERIFY(QMetaObject::invokeMethod(box, "setValStr", Q_ARG(QVariant, QStringLiteral("Wide"))));
    QVERIFY(QMetaObject::invokeMethod(dlg, "questionDialogResult",
                                      Q_ARG(QString, QStringLiteral("loadFiboTemplate")), Q_ARG(bool, true)));
    QCOMPARE(child(dlg, "sbTextSize")->property("value").toInt(), 30);
    // Width and text size both come from the template, although the drawing in the chart still has
    // 1 and 12.
    QCOMPARE(child(dlg, "sbWidth")->property("value").toInt(), 4);
    // Loading alone leaves the chart's drawing; Esc keeps it so.
    QCOMPARE(stored().fontSize, 12);
    QVERIFY(QMetaObject::invokeMethod(dlg, "bntCloseClick"));
    QTRY_VERIFY(!view->findChild<QQuickWindow *>(QStringLiteral("DtFiboProp")));
    QCOMPARE(stored().fontSize, 12);

    // The panel's pen: the tool's pen and the selected drawing's.
    win->drawToolSetup(TnQmlType::DtcPenStyle);
    QVERIFY((dlg = waitDialog(view, "DtPenStyle")));
    // The form starts from the selected drawing's pen, which was set back to a width of 1 above.
    QCOMPARE(child(dlg, "cbStyle")->property("currentText").toString(), QStringLiteral("Solid"));
    QCOMPARE(child(dlg, "sbWidth")->property("value").toInt(), 1);
    QVERIFY(QMetaObject::invokeMethod(child(dlg, "cbStyle"), "setVal", Q_ARG(QVariant, 3)));
    child(dlg, "sbWidth")->setProperty("value", 3);
    QVERIFY(QMetaObject::invokeMethod(dlg, "applyClick"));
    QTRY_VERIFY(!view->findChild<QQuickWindow *>(QStringLiteral("DtPenStyle")));
    // The pen has to arrive in each place that holds it: the tool, for the next drawing, the
    // controller's property, which the view reads, and the drawing that is selected.
    QCOMPARE(tool.penWidth, 3);
    QCOMPARE(tool.penStyle, 3);
    QCOMPARE(win->property("p_DrawPenStyle").toInt(), 3);
    QCOMPARE(stored().penStyle, 3);

    // A new text drawing opens its dialog; Ctrl+Return keeps the typed text.
    const QRect area = win->plot->plotRect();
    // Draws by drag: press, move and release go out as the plot item's own signals, at a point a
    // third into the plot and 40 by 20 pixels further on. The shift dx sets a second drawing
    // beside the first.
    const auto place = [win, &area](int dx) {
        QlLinePlotItem *item = win->plotItem;
        const QPoint a(area.left() + area.width() / 3 + dx, area.top() + area.height() / 3);
        const QPoint b = a + QPoint(40, 20);
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(a), QPointF(a), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        emit item->sig_mousePressEvent(&press, a, CePlot);
        QMouseEvent move(QEvent::MouseMove, QPointF(b), QPointF(b), Qt::LeftButton,
                         Qt::LeftButton, Qt::NoModifier);
        emit item->sig_mouseMoveEvent(&move, b, CePlot);
        // On release the left button is the one that changed but is no longer held, hence NoButton
        // for the buttons still down.
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(b), QPointF(b), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        emit item->sig_mouseReleaseEvent(&release, b, CePlot);
    };
    win->setDrawTypeValue(TnQmlType::DtText);
    place(0);
    QVERIFY((dlg = waitDialog(view, "DtText")));
    // The Fibonacci drawing and the new text. The text is already in the list while its dialog is
    // open, so closing the dialog without Apply has to remove it.
    QCOMPARE(int(list->list.size()), before + 2);
    QCOMPARE(child(dlg, "txtNote")->property("text").toString(), QString());
    child(dlg, "txtNote")->setProperty("text", QStringLiteral("Support"));
    child(dlg, "sbSize")->setProperty("value", 26);
    QVERIFY(QMetaObject::invokeMethod(dlg, "applyClick"));
    QTRY_VERIFY(!view->findChild<QQuickWindow *>(QStringLiteral("DtText")));
    QCOMPARE(list->list.last().text, QStringLiteral("Support"));
    QCOMPARE(list->list.last().fontSize, 26);
    // The size is also kept in the tool, so the next text starts with it.
    QCOMPARE(tool.fontSize, 26);
    // Another one closed at once is gone again.
    place(120);
    QVERIFY((dlg = waitDialog(view, "DtText")));
    QCOMPARE(int(list->list.size()), before + 3);
    QVERIFY(QMetaObject::invokeMethod(dlg, "bntCloseClick"));
    QTRY_VERIFY(!view->findChild<QQuickWindow *>(QStringLiteral("DtText")));
    // Back to two: the dropped text is gone, and the check after it shows that the right one was
    // removed.
    QCOMPARE(int(list->list.size()), before + 2);
    QCOMPARE(list->list.last().text, QStringLiteral("Support"));
    // Each dialog opened in this long sequence has been counted out again; one left over would
    // keep the window in its state with a dialog open.
    QCOMPARE(view->property("dialogRunCount").toInt(), 0);
    QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(QLatin1Char('\n'))));
    // The other list takes in Chart.qml alone, so warnings from the drawing dialogs' own documents
    // are looked for here.
    for (const QString &line : std::as_const(log))
        QVERIFY2(!line.contains(QLatin1String("/qml/dialog/Dt")), qPrintable(line));
}

// Provides main() with the application object and runs the slots. The moc file is included after
// it because the class with Q_OBJECT is declared in this source file and not in a header.
QTEST_MAIN(tst_ChartWinView)
#include "tst_chartwinview.moc"
