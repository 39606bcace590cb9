// The chart window's document with its real controller, as the program opens it: the real
// hub logs on to the loopback backend, which serves the catalogue, the saved settings, the
// chart days and the live trades.
#include "backendchart.h"
#include "marketmodel.h"
#include "module/chart/chart.h"
#include "streampeer.h"
#include "market/symbolinfoitem.h"
#include "testtrading.h"
#include "tnmessage.h"
#include "app/tnqmltype.h"
#include "settings/tnsettings.h"
#include "app/tnutils.h"
#include "chart/priceaxis.h"
#include "qcustomplot/qcaxisrect.h"
#include "layout/tnlayoutdata.h"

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

} // namespace

// Each test, and each row of a data-driven one, runs against a fresh backend, stream and logged-on
// hub made by init(). A test opens a window with open(), sets it up through choose() or pick(),
// and then compares three sides: the controller's document, the properties of the view, and the
// requests the backend has noted.
class tst_ChartWinView : public QObject, public TestTrading
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void opensAsTheMenuDoes();
    void appliesWhatThePanelShows();
    void dateChosenDuringALoad();
    void followRangeKeepsTheBarsInView_data();
    void followRangeKeepsTheBarsInView();
    void footprintThroughTheSelector();
    void footprintCellsOfEveryBar_data();
    void footprintCellsOfEveryBar();
    void savedRecordRestoresAndAppliesOnce();
    void tradingRowsOnTheController();
    void hotkeysFromTheSharedSet();
    void bracketDialogOverTheChart();
    void studyDialogsOverTheChart_data();
    void studyDialogsOverTheChart();

private:
    // Gives null when the window does not come up, so the caller checks the result before using
    // it.
    Chart *open(bool layout = false);
    // The instrument as the controller's selection takes it; the rest goes through the view.
    SymbolInfoItem *choose(Chart *win, int id);
    // A row of a list control chosen as the user does: its selection goes to the handlers.
    void pick(Chart *win, const char *name, int id);
    QObject *ctrl(Chart *win, const char *name) const { return win->findCtrl(QLatin1String(name)); }
    // An absent control gives an invalid QVariant, which reads as false, 0 or an empty text.
    QVariant prop(Chart *win, const char *name, const char *property) const
    {
        QObject *o = ctrl(win, name);
        return o ? o->property(property) : QVariant();
    }

    // Filled by collectWarnings() through gWarnings. init() empties it before the hub starts, so a
    // test sees the warnings of its own run.
    QStringList warnings;
};

namespace {
// The message handler is a plain function without an object, so it reaches the test's list through
// this pointer; null means nothing is collected.
QStringList *gWarnings = nullptr;
QtMessageHandler gPrevious = nullptr;

// QML warnings of the document are collected; the rest goes on as before.
void collectWarnings(QtMsgType type, const QMessageLogContext &ctx, const QString &msg)
{
    // Only warnings whose text names the chart's document count; one that names just another QML
    // file does not fail a test here.
    if (gWarnings && type == QtWarningMsg && msg.contains(QLatin1String("Chart.qml")))
        gWarnings->append(msg);
    // Collected messages are passed on too, so they still appear in the test's output.
    if (gPrevious)
        gPrevious(type, ctx, msg);
}
} // namespace

void tst_ChartWinView::initTestCase()
{
    QVERIFY(initApp("tst_chartwinview"));
    // Set before the handler goes in, so the first message already finds its list.
    gWarnings = &warnings;
    gPrevious = qInstallMessageHandler(collectWarnings);
}

void tst_ChartWinView::init()
{
    // The order matters: stored state is emptied before anything can read it, the backend must be
    // running before its peer gets the chart data, and the hub comes last because logging on needs
    // the backend to answer. A failing step returns from init(), and QtTest then leaves out the
    // test function.
    resetStore();
    // Every test asks the peer: no chart days from an earlier run's cache.
    clearAppData();

    QVERIFY(startBackend());
    installChart(*peer);
    QVERIFY(startStream());
    warnings.clear();

    QVERIFY(startHub(false));
    QVERIFY(logOn());
}

void tst_ChartWinView::cleanup()
{
    // QtTest calls this after a failed test as well, so a check that returns early does not leave
    // the servers running for the next one.
    stopAll();
}

Chart *tst_ChartWinView::open(bool layout)
{
    TnBaseWin *page = nullptr;
    hub->runComponent(QStringLiteral("Chart"), &page, layout);
    auto *win = qobject_cast<Chart *>(page);
    // The cast gives null for a missing page and for one of another type. The view may be attached
    // after runComponent() has returned, so it is awaited for up to five seconds; callers then use
    // qmlWin without a check of their own.
    if (!win || !QTest::qWaitFor([win] { return win->qmlWin != nullptr; }, 5000))
        return nullptr;
    return win;
}

namespace {
// Late on the 16th, so the 14th and 15th that the tests load are finished days.
const QDateTime kNow(QDate(2026, 12, 16), QTime(17, 0), Qt::UTC);
constexpr int kEs = 100;
} // namespace

SymbolInfoItem *tst_ChartWinView::choose(Chart *win, int id)
{
    // Pins the hub's time. Tests that pick the instrument through the view instead of calling this
    // set the same clock themselves.
    hub->clock = [] { return kNow; };
    SymbolInfoItem *item = details(id);
    // Without details nothing is written to the window, and the caller sees null.
    if (!item)
        return nullptr;
    win->symbol = item;
    win->doc.idBaseSymbol = id;
    win->doc.idSymbol = id;
    win->doc.continuousContr = 1;
    win->doc.instrument = item;
    win->doc.tickSize = 1;
    // One tick per row, so the step equals the instrument's smallest move `md`; with a tick size
    // of 2 it would be 2 * md.
    win->doc.priceStep = item->md;
    return item;
}

void tst_ChartWinView::pick(Chart *win, const char *name, int id)
{
    QObject *o = ctrl(win, name);
    // A failed check returns from this helper only: the test is marked as failed, but its next
    // statements still run.
    QVERIFY(o);
    // An untyped parameter of a QML function is a QVariant to the meta-object system, hence the
    // argument type. The call fails if the control has no such function.
    QVERIFY(QMetaObject::invokeMethod(o, "setVal", Q_ARG(QVariant, id)));
    QCOMPARE(o->property("currentId").toInt(), id);
}

void tst_ChartWinView::opensAsTheMenuDoes()
{
    Chart *win = open();
    QVERIFY(win);
    QQuickWindow *view = win->qmlWin;
    // Only the start of the name is compared, because more may follow the prefix.
    QVERIFY(view->objectName().startsWith(QStringLiteral("Chart_")));
    QCOMPARE(view->property("captionText").toString(), QStringLiteral("chart"));
    // The controller found the document's chart item and built its axes and painter on it.
    QVERIFY(win->hasPlot());
    // Compares addresses: the controller must have taken this very item, not one like it. The
    // models below are compared in the same way.
    QCOMPARE(win->plotItem.data(), ctrl(win, "plot"));
    // Its settings reached the view's copies.
    QCOMPARE(view->property("lChartBorderColor").value<QColor>(),
             QColor(win->p_Settings.getColorStr(QStringLiteral("ChartBorderColor"))));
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
    // The ids of this control are seconds, so 300 is the M5 row.
    pick(win, "cbTF", 300);
    win->setCtrlDate(QStringLiteral("deFrom"), QDate(2026, 12, 14));
    win->setCtrlDate(QStringLiteral("deTo"), QDate(2026, 12, 15));
    // Emptied right before Apply, so what is found later was asked for by Apply and not by the
    // set-up.
    chart->chartRequests.clear();
    QVERIFY(QMetaObject::invokeMethod(win->qmlWin, "applyClick"));
    // Checked without waiting, so the flag has to be set before applyClick returns. The load
    // itself goes on afterwards and is polled.
    QVERIFY(win->applied);
    QTRY_VERIFY_WITH_TIMEOUT(!win->loadRunning(), 20000);
    QVERIFY(!chart->chartRequests.isEmpty());
    QCOMPARE(win->doc.timeFrame, 300);
    // Without bars the loop below would compare nothing and pass. It asks for at least 300 seconds
    // between neighbours, not exactly 300, because a stretch without trades may leave a gap.
    QVERIFY(!win->doc.bars.isEmpty());
    // Five-minute bars.
    for (int i = 1; i < win->doc.bars.size(); ++i)
        QVERIFY(win->doc.bars.at(i - 1).time.secsTo(win->doc.bars.at(i).time) >= 300);
    QVERIFY(!prop(win, "busyInd", "visible").toBool());
}

void tst_ChartWinView::dateChosenDuringALoad()
{
    BackendChart *chart = backendChart(*peer);
    // The backend notes requests but holds back the answers, which keeps the load under way while
    // the date is changed.
    chart->answerCharts = false;
    Chart *win = open();
    QVERIFY(win);
    QVERIFY(choose(win, kEs));
    pick(win, "cbTF", 300);
    win->setCtrlDate(QStringLiteral("deFrom"), QDate(2026, 12, 14));
    win->setCtrlDate(QStringLiteral("deTo"), QDate(2026, 12, 15));
    QVERIFY(QMetaObject::invokeMethod(win->qmlWin, "applyClick"));
    // Two days are wanted but one request is out: the next day is not asked for while the first is
    // unanswered.
    QTRY_COMPARE(chart->chartRequests.size(), 1);
    // Kept now, because the controller sets its own copy to 0 when the load is dropped, and the
    // late answer below has to carry the old id.
    const int reqId = win->histReqId;
    QVERIFY(reqId != 0);
    // The user picks another first day in the calendar while the day is on its way.
    QObject *deFrom = ctrl(win, "deFrom");
    const QDate other(2026, 12, 11);
    deFrom->setProperty("selectedDate", QDateTime(other, QTime(0, 0), Qt::UTC));
    QVERIFY(QMetaObject::invokeMethod(deFrom, "selectDate",
                                      Q_ARG(QDateTime, QDateTime(other, QTime(0, 0), Qt::UTC))));
    // Zero means that no answer is awaited. The new date ends the running load without starting
    // another.
    QTRY_COMPARE(win->histReqId, 0);
    QVERIFY(win->doc.bars.isEmpty());
    QVERIFY(!win->loadRunning());
    // The answer of the old day comes late: it is no longer the window's.
    QVERIFY(chart->answerChart(reqId, 1,
                               QString::fromLatin1(peermarket::recordedChartJson(kEs, QDate(2026, 12, 14), 1, 300))));
    // The expected outcome is that nothing changes, so there is no condition to poll for; the
    // pause gives the late answer time to arrive.
    QTest::qWait(200);
    QVERIFY(win->doc.bars.isEmpty());
    // Still the one request from before: a new date alone loads nothing until Apply.
    QCOMPARE(chart->chartRequests.size(), 1);
    QVERIFY(!prop(win, "busyInd", "visible").toBool());
}

void tst_ChartWinView::followRangeKeepsTheBarsInView_data()
{
    // A size of 0 leaves the range free to widen; any other size is the height the result must
    // have.
    QTest::addColumn<double>("lower");
    QTest::addColumn<double>("upper");
    QTest::addColumn<double>("price");
    QTest::addColumn<double>("size");
    QTest::addColumn<double>("wantLower");
    QTest::addColumn<double>("wantUpper");
    // Widened: the bars stay, the price reaches the middle third's edge.
    QTest::newRow("price in the middle") << 100.0 << 109.0 << 104.0 << 0.0 << 100.0 << 109.0;
    // The upper end stays at 109 and the price must sit a third above the lower end. The 9 points
    // from 100 to 109 are then two thirds of the new range, which is 13.5 high: 109 - 13.5 = 95.5.
    QTest::newRow("price at the low") << 100.0 << 109.0 << 100.0 << 0.0 << 95.5 << 109.0;
    // The mirror case: the lower end stays, and 100 + 13.5 = 113.5.
    QTest::newRow("price at the high") << 100.0 << 109.0 << 109.0 << 0.0 << 100.0 << 113.5;
    // NaN stands for no last price, and the bars' own range is returned unchanged.
    QTest::newRow("no price") << 100.0 << 109.0 << qQNaN() << 0.0 << 100.0 << 109.0;
    // A footprint's fixed rows: the range moves, its size stays.
    QTest::newRow("rows hold the bars") << 100.0 << 106.0 << 103.0 << 9.0 << 98.5 << 107.5;
    // The bars span 10 and cannot fit into 9, so the price decides: it sits a third, 3 points,
    // above the lower end, which gives 98 to 107.
    QTest::newRow("rows, price low") << 100.0 << 110.0 << 101.0 << 9.0 << 98.0 << 107.0;
    // Here the price is 3 points below the upper end: 109 + 3 = 112, and 112 - 9 = 103.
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
    const QCPRange r = Chart::followRange(QCPRange(lower, upper), price, size);
    QCOMPARE(r.lower, wantLower);
    QCOMPARE(r.upper, wantUpper);
    // Comparisons with NaN are false, so the row without a price has to skip these checks. The
    // 1e-9 absorbs the rounding of the division by three.
    if (!std::isnan(price)) {
        // Where the live view leaves the range alone.
        QVERIFY(price >= r.lower + r.size() / 3 - 1e-9);
        QVERIFY(price <= r.upper - r.size() / 3 + 1e-9);
    }
}

void tst_ChartWinView::footprintThroughTheSelector()
{
    hub->clock = [] { return kNow; };
    Chart *win = open();
    QVERIFY(win);
    BackendChart *chart = backendChart(*peer);
    // The instrument typed into the selector, as the user picks it.
    pick(win, "symSelect", kEs);
    // The selector works asynchronously. The id shows that the right instrument has arrived, and
    // the wait for `busy` that the window has finished with it, before the panel is changed
    // further.
    QTRY_VERIFY_WITH_TIMEOUT(win->symbol && win->symbol->id == kEs, 10000);
    QTRY_VERIFY_WITH_TIMEOUT(!win->busy, 10000);
    pick(win, "cbChartKind", TnQmlType::CkSingleCluster);
    pick(win, "cbTF", 300);
    win->setCtrlDate(QStringLiteral("deFrom"), QDate(2026, 12, 14));
    win->setCtrlDate(QStringLiteral("deTo"), QDate(2026, 12, 15));
    chart->chartRequests.clear();
    QVERIFY(QMetaObject::invokeMethod(win->qmlWin, "applyClick"));
    QTRY_VERIFY_WITH_TIMEOUT(win->applied && !win->loadRunning() && !win->busy, 20000);
    // A five-minute chart asks for each day's minute data and builds five-minute bars.
    QVERIFY(!chart->chartRequests.isEmpty());
    // as_const keeps the range loop from detaching the shared list.
    for (const QJsonObject &req : std::as_const(chart->chartRequests)) {
        // The request names 60 seconds although the panel says 300; the longer bars are put
        // together on this side.
        QCOMPARE(req.value(QLatin1String("tf")).toInt(), 60);
        QCOMPARE(req.value(QLatin1String("sid")).toInt(), win->dataSymbolId(false));
    }
    QCOMPARE(win->doc.timeFrame, 300);
    // At least two bars are needed, or the loop below would have no pair to compare.
    QVERIFY(win->doc.bars.size() > 1);
    for (int i = 1; i < win->doc.bars.size(); ++i)
        QVERIFY(win->doc.bars.at(i - 1).time.secsTo(win->doc.bars.at(i).time) >= 300);
    QCOMPARE(prop(win, "cbChartKind", "currentText").toString(), QStringLiteral("Cluster"));
    // The footer names the instrument and the chart.
    const QString symbolText = prop(win, "txtSymbol", "text").toString();
    // The expected name is built from the document's own symbol and contract mode, so the check
    // follows the instrument that was really loaded.
    QVERIFY2(symbolText.startsWith(win->symbol->getFullName(win->doc.idSymbol,
                                                            win->doc.continuousContr == 1)),
             qPrintable(symbolText));
    // 300 seconds are five minutes, hence M5.
    QVERIFY2(symbolText.contains(QLatin1String("(M5)")), qPrintable(symbolText));
    // The price scale has room for its labels, and the last bar stands inside the range
    // with the last price in its middle third.
    QVERIFY(win->plotItem->axisRect(0)->margins().right()
            >= win->rightAxis->priceLabelWidth(win->symbol, false, win->doc.lastPrice,
                                               win->symbol->md));
    const QCPRange values = win->rightAxis->range();
    const QCPRange last = win->doc.item(win->doc.count() - 1)->valueRange();
    // Both ends of the last bar must be visible, not just its closing price; on failure the four
    // numbers are printed.
    QVERIFY2(last.lower >= values.lower && last.upper <= values.upper,
             qPrintable(QStringLiteral("%1..%2 in %3..%4")
                                .arg(last.lower).arg(last.upper).arg(values.lower).arg(values.upper)));
    // In a range from 5000 to 5030 a third is 10, so the last price has to lie between 5010 and
    // 5020.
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
    // Five-minute bars are joined from minute data, so their cells have to be merged as well. The
    // M1 row covers the same days without joining.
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
    pick(win, "symSelect", kEs);
    QTRY_VERIFY_WITH_TIMEOUT(win->symbol && win->symbol->id == kEs, 10000);
    QTRY_VERIFY_WITH_TIMEOUT(!win->busy, 10000);
    pick(win, "cbChartKind", TnQmlType::CkSingleCluster);
    pick(win, "cbTF", tf);
    win->setCtrlDate(QStringLiteral("deFrom"), from);
    win->setCtrlDate(QStringLiteral("deTo"), to);
    QVERIFY(QMetaObject::invokeMethod(win->qmlWin, "applyClick"));
    QTRY_VERIFY_WITH_TIMEOUT(win->applied && !win->loadRunning() && !win->busy, 20000);
    QVERIFY(win->doc.bars.size() > 1);
    // Counted over all bars instead of stopping at the first, so a failure tells how many are
    // affected. A bar without cells is counted here only, not as a wrong volume too.
    int empty = 0;
    int wrongVolume = 0;
    for (const ClusterChartItem &bar : std::as_const(win->doc.bars)) {
        qint64 cells = 0;
        // The volumes of a bar's cells must add up to its own: cells of 3, 4 and 5 need a bar
        // volume of 12.
        for (const ClusterCell &c : bar.cells)
            cells += c.volume;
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
    // Differs from the single tick that choose() uses, so the restored price step shows whether
    // the value went through the record.
    first->setCtrlTickSize(2, QStringLiteral("tickSize"));
    first->setCtrlDate(QStringLiteral("deFrom"), QDate(2026, 12, 14));
    first->setCtrlDate(QStringLiteral("deTo"), QDate(2026, 12, 15));
    // Taken while the window is still open, and held by value, so it stays usable after the window
    // has closed.
    const TnLayoutData rec = hub->getWinLayoutData(first);
    QVERIFY(!rec.prop.isEmpty());
    QCOMPARE(rec.objName, QStringLiteral("Chart"));
    // Read before the close, because `first` must not be used once its window is gone.
    const int kind = first->doc.chartKind;
    first->qmlWin->close();
    // Lets the pending events of the close run before the second window opens.
    QCoreApplication::processEvents();

    // The two lists run in parallel, one kind for each request, so they are emptied together.
    chart->chartRequests.clear();
    chart->chartRequestKinds.clear();
    Chart *win = open(true);
    QVERIFY(win);
    // applyClick is not called in this test: the restored window has to apply by itself. The bar
    // count in the wait below makes sure that data has arrived too.
    win->setLayoutData(rec, 0);
    QTRY_VERIFY_WITH_TIMEOUT(win->applied && !win->loadRunning() && !win->busy
                                     && win->doc.count() > 0, 20000);
    // A few more frames: the restored state is applied at one of them only.
    QTest::qWait(500);
    // The flag must be down again; otherwise a later frame could apply once more.
    QVERIFY(!win->qmlWin->property("waitApplyClick").toBool());
    QCOMPARE(win->symbol->id, kEs);
    QCOMPARE(prop(win, "cbType", "currentId").toInt(), int(TnQmlType::TimeFrame));
    QCOMPARE(prop(win, "cbTF", "currentId").toInt(), 300);
    QCOMPARE(prop(win, "cbTF", "currentText").toString(), QStringLiteral("M5"));
    QCOMPARE(prop(win, "cbChartKind", "currentId").toInt(), kind);
    QCOMPARE(prop(win, "tickSize", "tickSize").toInt(), 2);
    QCOMPARE(win->getCtrlDate(QStringLiteral("deFrom"), false), QDate(2026, 12, 14));
    QCOMPARE(win->getCtrlDate(QStringLiteral("deTo"), false), QDate(2026, 12, 15));
    // Two ticks per row, as the first window had been set.
    QCOMPARE(win->doc.priceStep, 2 * win->symbol->md);
    QCOMPARE(win->doc.timeFrame, 300);
    // One load: each day and data kind asked for once.
    QVERIFY(!chart->chartRequests.isEmpty());
    QHash<QString, int> asked;
    // Goes by index because the kind of request i stands at the same place in the second list.
    for (int i = 0; i < chart->chartRequests.size(); ++i) {
        const QJsonObject &req = chart->chartRequests.at(i);
        QCOMPARE(req.value(QLatin1String("tf")).toInt(), 60);
        const QString key = req.value(QLatin1String("date")).toString() + QLatin1Char('/')
                            + QString::number(chart->chartRequestKinds.value(i));
        // A new key starts at 0, so its first request makes it 1 and passes. A second one for the
        // same day and kind makes it 2 and fails with the key as the message.
        QVERIFY2(++asked[key] == 1, qPrintable(key));
    }
    QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(QLatin1Char('\n'))));
}

void tst_ChartWinView::tradingRowsOnTheController()
{
    Chart *win = open();
    QVERIFY(win);
    QQuickWindow *view = win->qmlWin;
    // Switches trading on through the view's own function; the rows and the panel are expected at
    // once, without waiting.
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
    // The bracket is changed behind the view's back, so updateBracket is called next to make the
    // view read it.
    win->orderBracket.setParam(bracket);
    QVERIFY(QMetaObject::invokeMethod(view, "updateBracket"));
    QVERIFY(view->property("bracketState").toBool());
    QCOMPARE(prop(win, "bntBracketState", "text").toString(), QStringLiteral("On"));
    // The loader has an item only while trading is on, so the panel is looked up after the switch.
    auto *panel = prop(win, "loaderTradePanel", "item").value<QObject *>();
    QVERIFY(panel);
    // A missing label gives an empty text, so the comparisons below fail instead of following a
    // null pointer.
    const auto value = [panel](const char *name) {
        QObject *o = panel->findChild<QObject *>(QLatin1String(name));
        return o ? o->property("text").toString() : QString();
    };
    QCOMPARE(value("valBracket0"), QStringLiteral("20"));
    QCOMPARE(value("valBracket1"), QStringLiteral("8"));
    // The text that belongs to the cancel_out value of 3 set above.
    QCOMPARE(value("valBracket4"), QStringLiteral("S/L+T/P"));
    // A change of the chart hotkeys reaches the view.
    emit hub->sig_hotkey_chart();
    // Off again: the rows go, the panel is unloaded.
    QVERIFY(QMetaObject::invokeMethod(view, "setTrading", Q_ARG(QVariant, false)));
    QVERIFY(!prop(win, "accPanelItem", "visible").toBool());
    // The loader has let go of its item, so `panel` must not be used from here on.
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
    // The macro evaluates its condition repeatedly, so the assignment inside it searches again
    // each time and leaves the dialog in the variable on success. The extra parentheses mark the
    // assignment as intended.
    QTRY_VERIFY((dialog = view->findChild<QQuickWindow *>(QStringLiteral("PropertyDialog"))));
    // The dialog works on the hub's set itself, not on one of the window, which is why a change
    // reaches the other charts.
    QCOMPARE(dialog->property("model").value<QObject *>(), &hub->hotkeyChart);
    QCOMPARE(dialog->property("propType").toString(), QStringLiteral("module_hotkey"));
    QVERIFY(dialog->property("isHotkey").toBool());
    // Writes the row through the model's value role; the action is compared only after the dialog
    // has reported Apply.
    QVERIFY(hub->hotkeyChart.setData(
            hub->hotkeyChart.index(hub->hotkeyChart.indexOfKey(QStringLiteral("TradingMode"))),
            QStringLiteral("Ctrl+Alt+M"), TnBaseProp::value_role));
    QVERIFY(QMetaObject::invokeMethod(dialog, "result", Q_ARG(QVariant, int(TnBaseProp::ApplyRes))));
    QCOMPARE(shortcutOf(ctrl(win, "actTradingMode")), QStringLiteral("Ctrl+Alt+M"));
    QCOMPARE(hub->hotkeyChart.getString(QStringLiteral("TradingMode")), QStringLiteral("Ctrl+Alt+M"));

    // The new key switches trading on.
    view->requestActivate();
    // Shortcuts are handled in the active window, so the key is sent only once the view is active.
    QVERIFY(QTest::qWaitForWindowActive(view));
    // Trading must be off before the key press, or the check after it would prove nothing.
    QVERIFY(!view->property("trading").toBool());
    QTest::keyClick(view, Qt::Key_M, Qt::ControlModifier | Qt::AltModifier);
    QTRY_VERIFY(view->property("trading").toBool());
    // The order size steps follow the set as well.
    hub->hotkeyChart.setString(QStringLiteral("IncSize"), QStringLiteral("Ctrl+Up"));
    // Gives the result that the dialog would report, without opening it; setString() alone is
    // followed by this call before the view is checked.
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
    // Searched once without polling, so the dialog has to exist when bracketDialogShow returns.
    QQuickWindow *dialog = view->findChild<QQuickWindow *>(QStringLiteral("BracketDialog"));
    QVERIFY(dialog);
    QCOMPARE(view->property("dialogRunCount").toInt(), 1);
    QObject *tp1 = dialog->findChild<QObject *>(QStringLiteral("spTP1"));
    QVERIFY(tp1);
    // toInt() rounds a fractional value to the nearest whole number, so 2.5 would read as 3.
    QCOMPARE(tp1->property("value").toInt(), 3);
    QCOMPARE(dialog->findChild<QObject *>(QStringLiteral("cbUnit"))->property("currentText").toString(),
             QStringLiteral("Price,%"));
    // Closes without applying, so the controller's bracket must equal the one set at the start.
    QVERIFY(QMetaObject::invokeMethod(dialog, "bntCloseClick"));
    QTRY_COMPARE(view->property("dialogRunCount").toInt(), 0);
    QCOMPARE(win->orderBracket.param, bracket);
    QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(QLatin1Char('\n'))));
}

void tst_ChartWinView::studyDialogsOverTheChart_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<QString>("modelProperty");
    QTest::addColumn<QString>("listProperty");
    QTest::newRow("horizontal histogram") << "hhist" << "HHistDialog" << "model" << "p_hhist";
    QTest::newRow("VWAP") << "module_vwap" << "VWapDialog" << "modelList" << "p_vwap";
    // An empty action makes the test trigger the hotkey's action instead of the menu command; both
    // ways must lead to the same dialog and list.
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
    // Forgets what was saved during opening, so a key found at the end comes from this dialog.
    chart->selfParams.clear();
    if (action.isEmpty())
        QVERIFY(QMetaObject::invokeMethod(ctrl(win, "actVWAP"), "trigger"));
    else
        win->setupMenuProc(action, QStringLiteral("studies"), 0);
    QQuickWindow *dlg = nullptr;
    QTRY_VERIFY((dlg = view->findChild<QQuickWindow *>(dialog)));
    QCOMPARE(view->property("dialogRunCount").toInt(), 1);
    QCOMPARE(dlg->modality(), Qt::WindowModal);
    auto *list = qobject_cast<QAbstractItemModel *>(
            win->property(qPrintable(listProperty)).value<QObject *>());
    QVERIFY(list);
    // The same object, not a copy: an edit in the dialog is at once a change of the chart's list.
    QCOMPARE(dlg->property(qPrintable(modelProperty)).value<QObject *>(), list);
    QObject *state = dlg->findChild<QObject *>(QStringLiteral("beState"));
    QVERIFY(state);
    // Equal to Qt::UserRole + 1, and has to match the role under which the lists give their state.
    const int stateRole = 257;
    // Read before the edit, so the test can flip the value whatever the first row starts with.
    const bool was = list->data(list->index(0, 0), stateRole).toBool();
    QObject *rows = dlg->findChild<QObject *>(QStringLiteral("list"));
    QVERIFY(rows);
    if (dialog == QLatin1String("GridDialog")) {
        // The grid writes its form on New only, as a new row on top.
        const int before = list->rowCount();
        QVERIFY(QMetaObject::invokeMethod(dlg->findChild<QObject *>(QStringLiteral("bNew")),
                                          "clicked"));
        // Compared with the count from before, since the list may already hold rows. The new row
        // must be at index 0 and be the current one.
        QCOMPARE(list->rowCount(), before + 1);
        QCOMPARE(rows->property("currentIndex").toInt(), 0);
    } else {
        // The checks read row 0 of the list, so the dialog has to stand on that row before the box
        // is changed.
        QTRY_COMPARE(rows->property("currentIndex").toInt(), 0);
        state->setProperty("isEnabled", !was);
        // Setting the property does not count as a click, so the box's signal is emitted by hand;
        // the new value must be in the list when the call returns.
        QVERIFY(QMetaObject::invokeMethod(state, "selected"));
        QCOMPARE(list->data(list->index(0, 0), stateRole).toBool(), !was);
    }
    QVERIFY(QMetaObject::invokeMethod(dlg, "bntCloseClick"));
    QTRY_COMPARE(view->property("dialogRunCount").toInt(), 0);
    // The save travels to the backend after the dialog has closed, so it is polled for. The other
    // dialogs must not have written the VWAP record.
    if (listProperty == QLatin1String("p_vwap"))
        QTRY_VERIFY(chart->selfParams.contains(QStringLiteral("Chart_stVWap")));
    else
        QVERIFY(!chart->selfParams.contains(QStringLiteral("Chart_stVWap")));
    QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(QLatin1Char('\n'))));
}

// Makes the application object and runs the private slots in the order of their declaration,
// leaving out the _data ones and calling init() and cleanup() around each run.
QTEST_MAIN(tst_ChartWinView)
#include "tst_chartwinview.moc"
