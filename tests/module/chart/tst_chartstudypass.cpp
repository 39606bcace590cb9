// The chart window's own studies on the real controller: the pass after a load, VWAP and
// TWAP, relative volume, unfinished auctions, the vertical-row activation, the VWAP slot,
// the live steps, the limit sets with the limit checks of cells, bars, ticks and histogram
// and profile levels, and the live chart's alerts (price lines, TD Sequential, Tarnex
// levels), against the backend and stream peers.
#include "backendchart.h"
#include "layout/tnlayoutdata.h"
#include "limits/limitapplyg.h"
#include "limits/limitlist.h"
#include "limits/tnlimit.h"
#include "limits/tnlimitfactory.h"
#include "windows/tnwinmodel.h"
#include "demostudies.h"
#include "chart/data/barbuilders.h"
#include "chart/overlays/linelist.h"
#include "chart/overlays/tnlines.h"
#include "models/templatestrsave.h"
#include "settings/tnpropsaver.h"
#include "module/chart/chart.h"
#include "market/symbolinfoitem.h"
#include "stream/symbolstream.h"
#include "stream/tradeinfo.h"
#include "stream/tradestream.h"
#include "streampeer.h"
#include "testtrading.h"
#include "app/tnqmltype.h"
#include "qmlerrorguard.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>
#include <QAbstractItemModelTester>

#include <cmath>
#include <limits>

namespace {

// Hub clock and trade times both hang on this moment. It sits on a minute, five-minute and hour
// boundary and, for the future used here, on the 17:00 session start, so a trade at minus 60
// seconds falls into the period before and one at plus 300 opens the next five minutes. Expected
// indexes and minute keys such as 17 * 60 + 1 rest on it; moving it shifts them.
const QDateTime kNow(QDate(2026, 12, 16), QTime(17, 0), Qt::UTC);
// Two instruments that differ in what the studies allow: the tests expect the cash row to be
// inactive on the first and active on the second, and their sessions to start at 17:00 and 09:30.
// Both ids have to be ones that details() can resolve, or liveChart() returns null.
constexpr int kEs = 100;
constexpr int kStock = 10000;

// The side (1 buyer, -1 seller) goes into both the tick side and the aggressor side, so a test
// gets the same delta whichever of the two the chart is set to read. A sell of 150 thus counts as
// -150 either way.
TradeInfo trade(int id, double price, qint64 volume, const QDateTime &time, int side = 1)
{
    TradeInfo t;
    t.id = id;
    t.price = price;
    t.volume = volume;
    t.time = time;
    t.tickSide = side;
    t.aggressorSide = side;
    return t;
}

// The tf values used here are periods in seconds plus codes: 0 runs over the whole chart, -1 is a
// custom day beginning at the given start time, 3600 the hour and 86460 the session. The row is
// heap allocated because the document's list holds pointers; hand it to setRows() rather than
// keeping it.
VwapItem *vwapRow(bool state, int tf, const QTime &start = QTime(0, 0))
{
    auto *row = new VwapItem;
    row->state = state;
    row->tf = tf;
    row->timeStart = start;
    return row;
}

// One rule: coloured red at value and above, all day; alerting when asked.
QByteArray ruleJson(int value, bool maxVal = false, bool alert = false)
{
    // Each call makes a fresh uuid, so two rules are never taken for the same one. The log flag
    // follows the alert flag, because the tests count alerts by the size of the hub's alert log: a
    // rule that alerted without logging would look as if it had stayed silent. The hours span the
    // day, so trades at 17:00 fall within the rule.
    const QJsonObject row{{QStringLiteral("uuid"), QUuid::createUuid().toString()},
                          {QStringLiteral("state"), true},
                          {QStringLiteral("val"), value},
                          {QStringLiteral("maxVal"), maxVal},
                          {QStringLiteral("back"), QStringLiteral("#ff0000")},
                          {QStringLiteral("tFrom"), QStringLiteral("00:00")},
                          {QStringLiteral("tTo"), QStringLiteral("23:59")},
                          {QStringLiteral("alert"), alert},
                          {QStringLiteral("a_log"), alert}};
    // The same shape with an empty array, {"list":[]}, is what a test loads to take all rules out
    // of a list again.
    return QJsonDocument(QJsonObject{{QStringLiteral("list"), QJsonArray{row}}})
            .toJson(QJsonDocument::Compact);
}

// The rule into the set's list of that type, quietly (no change signal).
void setRule(TnLimit *set, LimitTypes::DataType type, int value, bool maxVal = false,
             bool alert = false)
{
    // Passing true makes the list when the set does not have it yet; lookups elsewhere pass false
    // and get null for an absent list. fromJson() replaces the rules instead of adding to them.
    // Since nothing is signalled, a test has to call emitChanged() or run a check itself before
    // any highlight can change.
    set->getLimitList(type, true)->fromJson(ruleJson(value, maxVal, alert));
}

QStringList words(const QString &text)
{
    // Skipping empty parts makes an empty string an empty list, so a data row with "" simply has
    // nothing to check. Without it the loop would run once with an empty name.
    return text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

} // namespace

// Needed for a TarnexItem to travel through addColumn() and QFETCH, which keep their values by
// metatype. It has to stand at global scope, ahead of the first such use.
Q_DECLARE_METATYPE(TarnexItem)

class tst_ChartStudyPass : public QObject, public TestTrading
{
    Q_OBJECT

private slots:
    // Qt Test runs every private slot as a test, apart from these three and the ones ending in
    // _data, which fill the rows of the test of the same name. init() and cleanup() run around
    // each data row, so every row gets its own store, peers and hub. Helpers belong in the plain
    // private section below; declared here they would be run as tests.
    void initTestCase();
    void init();
    void cleanup();

    void vwapIsTheWeightedCellPrice_data();
    void vwapIsTheWeightedCellPrice();
    void vwapRowActivation_data();
    void vwapRowActivation();
    void vwapCustomDayStart_data();
    void vwapCustomDayStart();
    void vwapPeriods();
    void twap_data();
    void twap();
    void relativeVolume();
    void unfinishedAuctions();
    void unfinishedAuctionAtTheRangeEnd();
    void vHistActivation_data();
    void vHistActivation();
    void passWaitsForComboRows();
    void passTurnsTicksIntoLineTicks();
    void passSeedsTheStreamOnce();
    void passDropsDrawingAndLineCaches();
    void liveTradesExtendFromTheLastBar();
    void reversalRecomputesVwapAndTwap();
    void sessionStudiesFollowTheFirstTrade_data();
    void sessionStudiesFollowTheFirstTrade();
    void vwapChangedSavesAndRecomputes();
    void appliedFootprintCarriesEveryStudy();

    void limitCreatedShapesTheLists_data();
    void limitCreatedShapesTheLists();
    void imbalance_data();
    void imbalance();
    void clusterIsMaximum_data();
    void clusterIsMaximum();
    void clusterCellChecksByKind_data();
    void clusterCellChecksByKind();
    void alertsFlagClearsSlots();
    void limitChangedRouting_data();
    void limitChangedRouting();
    void reloadedSetAppliesOnce();
    void horzHistRowsOfTheChangedType();
    void lineChartStudyLimits();
    void vertHistLimitMenu_data();
    void vertHistLimitMenu();
    void vertHistRowsSevenAndEight();
    void liveMatchAlertsOnce();
    void tf2NewPocAlerts();
    void independentModeSavesPrivateSets();
    void priceAlertLines_data();
    void priceAlertLines();
    void priceAlertServerRowAndPhone_data();
    void priceAlertServerRowAndPhone();
    void priceAlertSkipsTheHeldLine();
    void peerDemoChartLineFiresOnce();
    void tdSequential_data();
    void tdSequential();
    void tdSequentialRebuildAlertsNothing();
    void tarnexRows_data();
    void tarnexRows();
    void tarnexRebuildThenFirstLiveTrade();
    void tarnexChangedStoresUnderTheBase_data();
    void tarnexChangedStoresUnderTheBase();
    void tarnexTemplatesLeaveTheLevels();
    void peerDemoTarnexRowIsReadOnSelection();

private:
    // The limit highlight under key colours the item.
    static bool lit(Chart *win, qint64 key);
    Chart *open();
    // A chart on the instrument: applied, live, not loading, 1-minute footprint.
    Chart *liveChart(int id = kEs, int type = TnQmlType::TimeFrame, int tf = 60);
    // Builds the trade into the bars as a load would.
    void add(Chart *win, double price, qint64 volume, const QDateTime &time, int side = 1);
    static void setRows(Chart *win, const QList<VwapItem *> &rows);
    // An alert line of the chart's 1-minute time-frame charts, in the window's line list.
    QUuid addAlertLine(Chart *win, double price, int side, qint64 idAlert = 0, int sid = 0,
                       bool send = false);
    // One Tarnex row of the chart (alerting, logged).
    static TarnexItem tarnexRow(int type, int val, int tf = 300, int side = 0, bool maxVal = false);
    // Alerts off the machine's devices: no sound, the log and phone queue empty.
    void quietAlerts();
};

void tst_ChartStudyPass::initTestCase()
{
    QmlErrorGuard::install();
    QVERIFY(initApp("tst_chartstudypass"));
}

void tst_ChartStudyPass::init()
{
    resetStore();
    // No user parameters an earlier test saved: every test loads the peer's.
    clearAppData();
    QVERIFY(startBackend());
    // The peer exists only once startBackend() has succeeded, so the chart and today services go
    // in after it. They are in place before the hub, their client, starts, so that its first
    // requests already find an answer.
    installChart(*peer);
    installToday(*peer);
    QVERIFY(startStream());
    QVERIFY(startHub(false));
    // open() creates the window by this same name; the two strings have to match.
    registerWin<Chart>(QStringLiteral("TestChart"));
}

void tst_ChartStudyPass::cleanup()
{
    stopAll();
}

// Logs the hub on if it is not yet authorised, creates the registered window and waits until its
// QML part exists. Failure comes back as null after 10 or 5 seconds at most, because QVERIFY
// contains a bare return and cannot stand in a function that returns a value. The caller has to
// check the pointer with its own QVERIFY.
Chart *tst_ChartStudyPass::open()
{
    if (!hub->isAuth) {
        connectToLoopbackPeer(*hub);
        if (!QTest::qWaitFor([this] { return hub->logonProcState.wasCompleted; }, 10000))
            return nullptr;
    }
    TnBaseWin *page = nullptr;
    hub->runComponent(QStringLiteral("TestChart"), &page, false);
    // The page stays null when no component was made, and the cast then gives null as well, so one
    // test covers both a missing page and one of another type.
    auto *win = qobject_cast<Chart *>(page);
    if (!win || !QTest::qWaitFor([win] { return win->qmlWin != nullptr; }, 5000))
        return nullptr;
    return win;
}

// Puts the window by hand into the state that a finished selection and load would leave, without
// requesting any data: the bars are empty and the test adds what it needs. Type and time frame are
// set here because add() and the studies read them from the document when trades arrive. Returns
// null if the window or the instrument is missing.
Chart *tst_ChartStudyPass::liveChart(int id, int type, int tf)
{
    Chart *win = open();
    if (!win)
        return nullptr;
    // With the clock fixed, trades stamped around kNow belong to the hub's present day whatever
    // the machine's date, and results that depend on the date stay the same from run to run.
    hub->clock = [] { return kNow; };
    SymbolInfoItem *item = details(id);
    if (!item)
        return nullptr;
    win->symbol = item;
    win->doc.idBaseSymbol = win->doc.idSymbol = id;
    win->doc.continuousContr = 1;
    win->doc.instrument = item;
    win->doc.tickSize = 1;
    // The price step is the instrument's own and the tests move prices by it, so p and p + t
    // always land in neighbouring cells. The base symbol is set to the same id, since alert lines
    // and Tarnex rows are looked up under it.
    win->doc.priceStep = item->md;
    win->doc.chartType = type;
    win->doc.chartKind = TnQmlType::CkSingleCluster;
    win->doc.timeFrame = tf;
    // The live path needs all of these: the chart is applied, live, no longer loading and not
    // waiting for today's data. Tests of the pass after a load change single flags again, such as
    // loading = 1 or live = false.
    win->applied = true;
    win->live = true;
    win->doc.loading = 0;
    win->todayPending = false;
    return win;
}

// Works on the document alone, past the window's slot for live trades, so no study, limit check or
// alert runs. A test that adds bars this way has to call the calculation it wants to see
// afterwards. The bar size and type are read from the document on each call, so set them first.
void tst_ChartStudyPass::add(Chart *win, double price, qint64 volume, const QDateTime &time,
                             int side)
{
    addTickToChart(&win->doc, trade(win->doc.idSymbol, price, volume, time, side),
                   win->doc.instrument, win->doc.chartType, win->doc.barSizeValue(),
                   win->doc.priceStep);
}

void tst_ChartStudyPass::setRows(Chart *win, const QList<VwapItem *> &rows)
{
    // The old rows are cleared through the list before the pointers are replaced, so they are not
    // just overwritten. The position in the new list is also the slot in each bar's vwapPoints:
    // row 0 writes vwapPoints[0].
    win->doc.vwap.clearRows();
    win->doc.vwap.rows = rows;
}

// ---- VWAP ----

void tst_ChartStudyPass::vwapIsTheWeightedCellPrice_data()
{
    QTest::addColumn<int>("id");
    QTest::newRow("future") << kEs;
    QTest::newRow("stock") << kStock;
}

void tst_ChartStudyPass::vwapIsTheWeightedCellPrice()
{
    QFETCH(int, id);
    Chart *win = liveChart(id);
    QVERIFY(win);
    const double t = win->doc.priceStep;
    // Rounded to the step so that the prices made from it are exact cell prices; an unrounded
    // start could put p + t and p + 2 * t into cells other than the ones the sums below assume.
    const double p = roundToTick(100, t);
    struct Print
    {
        double price;
        qint64 volume;
        int sec;
    };
    // Three one-minute bars of two prints each. In steps from p the weighted sum is 0 + 5 + 4 + 7
    // + 3 - 4 = 15 over a volume of 22, so the last bar's VWAP must come to p + 15/22 t. Prices
    // repeat across bars and one lies below the start, so a result taken from closes or from one
    // bar alone would differ.
    const QList<Print> prints = {{p, 3, 0},       {p + t, 5, 10},      {p + 2 * t, 2, 60},
                                 {p + t, 7, 70},  {p + 3 * t, 1, 120}, {p - t, 4, 130}};
    double pv = 0;
    double v = 0;
    for (const Print &x : prints) {
        add(win, x.price, x.volume, kNow.addSecs(x.sec));
        // Volumes are converted by the instrument first, because an instrument may count them in
        // fractions; the VWAP point holds the converted volume, which is what the comparison below
        // expects.
        pv += x.price * TnData::volumeToDouble(x.volume, win->doc.instrument);
        v += TnData::volumeToDouble(x.volume, win->doc.instrument);
    }
    QCOMPARE(win->doc.bars.size(), 3);
    setRows(win, {vwapRow(true, 0)});
    win->calcVwap(0);
    const VwapPoint &last = win->doc.bars.at(2).vwapPoints[0];
    QVERIFY2(priceEqual(last.vwapValue, pv / v), qPrintable(QString::number(last.vwapValue)));
    QCOMPARE(last.volume, v);
    QVERIFY(last.deviation >= 0);
    // The first bar alone: its own weighted price.
    const VwapPoint &first = win->doc.bars.at(0).vwapPoints[0];
    // 3 at p and 5 at p + t give p + 0.625 t. The first bar has nothing before it, so this also
    // shows that the accumulator starts from zero.
    QVERIFY(priceEqual(first.vwapValue, (p * 3 + (p + t) * 5) / 8));
    // The deviation: opens against the running VWAP, weighted by volume.
    double dev = 0;
    // Each bar is measured against the VWAP as it stood at that bar, not against the final one. In
    // steps: bar 0 gives -0.625 with volume 8, bar 1 about 1.059 with 9, bar 2 about 2.318 with 5.
    // The weighted squares add up to about 40.1, and the root of 40.1 / 22 is about 1.35 steps.
    for (int i = 0; i < 3; ++i) {
        const ClusterChartItem &b = win->doc.bars.at(i);
        const double d = b.open - b.vwapPoints[0].vwapValue;
        dev += d * d * TnData::volumeToDouble(b.volume, win->doc.instrument);
    }
    QVERIFY(qAbs(last.deviation - std::sqrt(dev / v)) < 1e-9);
}

void tst_ChartStudyPass::vwapRowActivation_data()
{
    QTest::addColumn<int>("tf");
    QTest::addColumn<int>("rowTf");
    QTest::addColumn<bool>("state");
    QTest::addColumn<bool>("active");
    // A row takes part when it is switched on and its period is longer than a bar: 3600 works on
    // 60-second bars, but on 3600-second bars each bar would be a period of its own. Session bars
    // refuse a custom day for the same reason, while tf 0 has no period to compare and is active
    // on them too.
    QTest::newRow("hour on 1-minute bars") << 60 << 3600 << true << true;
    QTest::newRow("hour on 60-minute bars") << 3600 << 3600 << true << false;
    QTest::newRow("session on 1-minute bars") << 60 << 86460 << true << true;
    QTest::newRow("custom day on session bars") << 86460 << -1 << true << false;
    QTest::newRow("all on session bars") << 86460 << 0 << true << true;
    QTest::newRow("off") << 60 << 0 << false << false;
}

void tst_ChartStudyPass::vwapRowActivation()
{
    QFETCH(int, tf);
    QFETCH(int, rowTf);
    QFETCH(bool, state);
    QFETCH(bool, active);
    Chart *win = liveChart(kEs, TnQmlType::TimeFrame, tf);
    QVERIFY(win);
    add(win, 5000, 2, kNow);
    setRows(win, {vwapRow(state, rowTf)});
    win->calcVwap(0);
    QCOMPARE(win->doc.vwap.rows.at(0)->hasData, active);
    // An inactive row leaves NaN in its slot, not 0, so that a drawn line has no value instead of
    // falling to zero.
    QCOMPARE(std::isnan(win->doc.bars.at(0).vwapPoints[0].vwapValue), !active);
}

void tst_ChartStudyPass::vwapCustomDayStart_data()
{
    QTest::addColumn<QDateTime>("time");
    QTest::addColumn<QTime>("start");
    QTest::addColumn<QDateTime>("period");
    // The result names the period by midnight of the date on which it began, not by the start time
    // itself. With a 17:00 start, 16:59 on the 15th still belongs to the period of the 14th and
    // gives the 14th at 00:00; one minute later the answer is the 15th at 00:00. An invalid start
    // time counts as midnight.
    const QDate d(2026, 12, 15);
    QTest::newRow("before 17:00") << QDateTime(d, QTime(16, 59), Qt::UTC) << QTime(17, 0)
                                  << QDateTime(d.addDays(-1), QTime(0, 0), Qt::UTC);
    QTest::newRow("at 17:00") << QDateTime(d, QTime(17, 0), Qt::UTC) << QTime(17, 0)
                              << QDateTime(d, QTime(0, 0), Qt::UTC);
    QTest::newRow("invalid start: midnight")
            << QDateTime(d, QTime(0, 30), Qt::UTC) << QTime() << QDateTime(d, QTime(0, 0), Qt::UTC);
    QTest::newRow("midnight start") << QDateTime(d, QTime(23, 59), Qt::UTC) << QTime(0, 0)
                                    << QDateTime(d, QTime(0, 0), Qt::UTC);
}

void tst_ChartStudyPass::vwapCustomDayStart()
{
    QFETCH(QDateTime, time);
    QFETCH(QTime, start);
    QFETCH(QDateTime, period);
    QCOMPARE(Chart::vwapCustomDayStart(time, start), period);
}

void tst_ChartStudyPass::vwapPeriods()
{
    Chart *win = liveChart();
    QVERIFY(win);
    // Bars 0 to 3 are the first day's minutes 16:58, 16:59, 17:00 and 17:01 with volumes 1 to 4,
    // bars 4 to 7 the same minutes a day later. The 17:00 boundary falls in the middle of each
    // group and midnight between the groups, so every kind of period restarts at a bar of its own.
    const QDateTime base(QDate(2026, 12, 15), QTime(16, 58), Qt::UTC);
    // Minutes 16:58 .. 17:01 of two days.
    for (int day = 0; day < 2; ++day)
        for (int m = 0; m < 4; ++m)
            add(win, 5000 + m, 1 + m, base.addDays(day).addSecs(60 * m));
    QCOMPARE(win->doc.bars.size(), 8);
    // The order decides the slots checked below: 0 the custom day from 17:00, 1 the whole chart, 2
    // the custom day with an invalid start, 3 the hour. The fifth row repeats the whole-chart
    // period, whose total of 20 would show at once if it were written over another slot.
    setRows(win, {vwapRow(true, -1, QTime(17, 0)), vwapRow(true, 0), vwapRow(true, -1, QTime()),
                  vwapRow(true, 3600), vwapRow(true, 0)});
    win->calcVwap(0);
    const auto &bars = win->doc.bars;
    // "Custom Day" 17:00: the 17:00 bar starts with its own volume.
    QCOMPARE(bars.at(1).vwapPoints[0].volume, 1.0 + 2.0);
    QCOMPARE(bars.at(2).vwapPoints[0].volume, 3.0);
    QCOMPARE(bars.at(5).vwapPoints[0].volume, 3.0 + 4.0 + 1.0 + 2.0);
    QCOMPARE(bars.at(6).vwapPoints[0].volume, 3.0);
    // "All" never restarts.
    QCOMPARE(bars.at(7).vwapPoints[1].volume, 2 * (1.0 + 2 + 3 + 4));
    // Invalid start: the day begins at midnight.
    QCOMPARE(bars.at(3).vwapPoints[2].volume, 1.0 + 2 + 3 + 4);
    QCOMPARE(bars.at(4).vwapPoints[2].volume, 1.0);
    // The hour row restarts at 17:00 too.
    QCOMPARE(bars.at(2).vwapPoints[3].volume, 3.0);
    // A fifth row is active but never computed: four slots, the fourth keeps its row.
    QVERIFY(win->doc.vwap.rows.at(4)->hasData);
    // 7 is the hour since 17:00 on the second day. Had the fifth row spilled into the last slot,
    // 20 would stand here.
    QCOMPARE(bars.at(7).vwapPoints[3].volume, 3.0 + 4.0);

    // From a later bar the accumulators come from the bar before it, in its period.
    const VwapPoint before = bars.at(7).vwapPoints[0];
    win->calcVwap(7);
    QCOMPARE(win->doc.bars.at(7).vwapPoints[0].volume, before.volume);
    QCOMPARE(win->doc.bars.at(7).vwapPoints[0].vwapValue, before.vwapValue);
    QCOMPARE(win->doc.bars.at(7).vwapPoints[1].volume, 2 * (1.0 + 2 + 3 + 4));
}

// ---- TWAP ----

void tst_ChartStudyPass::twap_data()
{
    QTest::addColumn<QString>("frame");
    QTest::addColumn<int>("tf");
    QTest::addColumn<bool>("computed");
    QTest::addColumn<int>("lastCount");
    // The frame is text, as the study's settings store it. The count is how many bars went into
    // the last value: four traded bars for the whole chart, two for the hour that began at 17:00,
    // and none where the frame is no longer than a bar.
    QTest::newRow("0: the whole chart") << QStringLiteral("0") << 60 << true << 4;
    QTest::newRow("hour, restarts at 17:00") << QStringLiteral("3600") << 60 << true << 2;
    QTest::newRow("hour on hour bars: nothing") << QStringLiteral("3600") << 3600 << false << 0;
}

void tst_ChartStudyPass::twap()
{
    QFETCH(QString, frame);
    QFETCH(int, tf);
    QFETCH(bool, computed);
    QFETCH(int, lastCount);
    Chart *win = liveChart(kEs, TnQmlType::TimeFrame, tf);
    QVERIFY(win);
    const QDateTime base(QDate(2026, 12, 15), QTime(16, 58), Qt::UTC);
    const int step = tf == 3600 ? 3600 : 60;
    const double t = win->doc.priceStep;
    // Bars at 16:58, 16:59, an empty one, 17:01, 17:02 (hour bars: one each hour).
    for (int k : {0, 1, 3, 4}) {
        add(win, 5000 + k * t, 1, base.addSecs(step * k));
        add(win, 5000 + (k + 2) * t, 1, base.addSecs(step * k + 5));
    }
    ClusterChartItem empty;
    empty.time = base.addSecs(step * 2);
    win->doc.bars.insert(2, empty);
    win->doc.stTWap.setBool(QStringLiteral("Show"), true);
    win->doc.stTWap.setString(QStringLiteral("TimeFrame"), frame);
    win->calcTwap(0);
    const auto &bars = win->doc.bars;
    if (!computed) {
        for (const ClusterChartItem &b : bars)
            QVERIFY(std::isnan(b.twap));
        return;
    }
    // A bar without trades gets no value and a count of 0, yet the run does not break there: the
    // bar after it goes on from the last traded one. That is why the whole chart ends at 4 with
    // five bars in the list.
    QVERIFY(std::isnan(bars.at(2).twap));
    QCOMPARE(bars.at(2).twapCount, 0);
    QCOMPARE(bars.last().twapCount, lastCount);
    double sum = 0;
    // Starts at the first bar for the whole chart and at the second from last for the hour, whose
    // bars are the ones at 17:01 and 17:02.
    for (qsizetype i = lastCount == 4 ? 0 : bars.size() - 2; i < bars.size(); ++i) {
        const ClusterChartItem &b = bars.at(i);
        if (!std::isnan(b.high))
            sum += (b.high + b.low + b.open + b.close) / 4;
    }
    QVERIFY(qAbs(bars.last().twap - sum / lastCount) < 1e-9);
    // From the last bar: the same value.
    const double whole = bars.last().twap;
    // Live updates restart at the last bar, so this call must take up sum and count from the bar
    // before and reach exactly the same number, not add the last bar a second time.
    win->calcTwap(bars.size() - 1);
    QCOMPARE(win->doc.bars.last().twap, whole);
}

// ---- Relative volume ----

void tst_ChartStudyPass::relativeVolume()
{
    Chart *win = liveChart();
    QVERIFY(win);
    const QDateTime base(QDate(2026, 12, 14), QTime(15, 0), Qt::UTC);
    // 15:00 on three days with 10, 30 and (forming) 40; 15:01 with 20 and 60.
    add(win, 5000, 10, base);
    add(win, 5000, 20, base.addSecs(60));
    add(win, 5000, 30, base.addDays(1));
    add(win, 5000, 60, base.addDays(1).addSecs(60));
    // A minute whose only bar is empty.
    ClusterChartItem empty;
    empty.time = base.addDays(1).addSecs(120);
    win->doc.bars.append(empty);
    add(win, 5000, 40, base.addDays(2));
    QCOMPARE(win->doc.bars.size(), 6);
    win->calcRelativeVolume();
    const auto &bars = win->doc.bars;
    // Averages are kept by minute of the day, 900 for 15:00. The closed bars give (10 + 30) / 2 =
    // 20 and (20 + 60) / 2 = 40. A bar's value is its volume in percent of its minute's average:
    // 10 of 20 is 50, 30 of 20 is 150, 60 of 40 is 150, and the forming 40 of 20 is 200.
    QCOMPARE(win->relVolumeAverages.value(15 * 60), 20);
    QCOMPARE(win->relVolumeAverages.value(15 * 60 + 1), 40);
    QCOMPARE(bars.at(0).relativeVolume, 50);
    QCOMPARE(bars.at(2).relativeVolume, 150);
    QCOMPARE(bars.at(3).relativeVolume, 150);
    // The forming bar: out of the average, in the values.
    QCOMPARE(bars.at(5).relativeVolume, 200);
    QCOMPARE(win->relVolumeMax, 200);
    // Average 0: the bar keeps its value.
    QCOMPARE(bars.at(4).relativeVolume, -1);
    // A chart that is not live takes the last bar into the averages.
    win->live = false;
    win->calcRelativeVolume();
    QCOMPARE(win->relVolumeAverages.value(15 * 60), (10 + 30 + 40) / 3);
}

// ---- Unfinished auctions ----

void tst_ChartStudyPass::unfinishedAuctions()
{
    Chart *win = liveChart();
    QVERIFY(win);
    const double t = win->doc.priceStep;
    const double p = roundToTick(5000, t);
    // Bar 0: both sides trade at its high and low (2 each way).
    for (double price : {p, p + 4 * t}) {
        add(win, price, 2, kNow, 1);
        add(win, price, 2, kNow.addSecs(1), -1);
    }
    // Bar 1: above; its high one-sided (volume 3, delta 3: v - d = 0), its low two-sided.
    add(win, p + 6 * t, 3, kNow.addSecs(60), 1);
    add(win, p + 5 * t, 2, kNow.addSecs(61), 1);
    add(win, p + 5 * t, 2, kNow.addSecs(62), -1);
    // Bar 2: reaches bar 0's high.
    add(win, p + 4 * t, 1, kNow.addSecs(120));
    add(win, p + 4 * t, 1, kNow.addSecs(121), -1);
    add(win, p + 3 * t, 1, kNow.addSecs(122));
    add(win, p + 3 * t, 1, kNow.addSecs(123), -1);
    // Bar 3, the last: two-sided everywhere but never examined; it reaches bar 1's low.
    add(win, p + 5 * t, 2, kNow.addSecs(180), 1);
    add(win, p + 5 * t, 2, kNow.addSecs(181), -1);
    add(win, p + 7 * t, 2, kNow.addSecs(182), 1);
    add(win, p + 7 * t, 2, kNow.addSecs(183), -1);
    QCOMPARE(win->doc.bars.size(), 4);
    win->calcUnfinishedAuctions();
    const auto &bars = win->doc.bars;
    // Bar 0's high is touched by bar 2, while nothing trades down to its low. Bar 1 lies wholly
    // above bar 0's high and leaves it alone. Bar 2 stays below bar 1's low, so that mark waits
    // for bar 3, and both of bar 2's own marks stay open because bar 3 begins above them.
    QCOMPARE(bars.at(0).unfinishedHigh, 2);
    QCOMPARE(bars.at(0).unfinishedLow, 0);
    QCOMPARE(bars.at(1).unfinishedHigh, -1);
    QCOMPARE(bars.at(1).unfinishedLow, 3);
    QCOMPARE(bars.at(2).unfinishedHigh, 0);
    QCOMPARE(bars.at(2).unfinishedLow, 0);
    QCOMPARE(bars.at(3).unfinishedHigh, -1);
    QCOMPARE(bars.at(3).unfinishedLow, -1);
}

// Cells whose volume reached the range's end and traded both ways: still two-sided.
void tst_ChartStudyPass::unfinishedAuctionAtTheRangeEnd()
{
    Chart *win = liveChart();
    QVERIFY(win);
    const double t = win->doc.priceStep;
    const double p = roundToTick(5000, t);
    // Each cell ends with volume at the type's maximum and a delta 20 below it. Two-sidedness then
    // has to come from the difference, 20, which fits; adding volume and delta would leave the
    // range of qint64.
    const qint64 top = std::numeric_limits<qint64>::max();
    // Bar 0: at its high and low a buy of all but 10 and a sell of 10, volume at the top.
    for (double price : {p, p + 4 * t}) {
        add(win, price, top - 10, kNow, 1);
        add(win, price, 10, kNow.addSecs(1), -1);
    }
    // Bar 1, the last, far above: it never reaches bar 0.
    add(win, p + 20 * t, 1, kNow.addSecs(60), 1);
    QCOMPARE(win->doc.bars.size(), 2);
    // Confirms the premise: the cell really stands at the maximum. A smaller volume would pass the
    // checks below without touching the edge.
    QCOMPARE(win->doc.bars.at(0).cells.constLast().volume, top);
    win->calcUnfinishedAuctions();
    QCOMPARE(win->doc.bars.at(0).unfinishedHigh, 0);
    QCOMPARE(win->doc.bars.at(0).unfinishedLow, 0);
}

// ---- Vertical-histogram rows ----

void tst_ChartStudyPass::vHistActivation_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("tf");
    QTest::addColumn<bool>("lineTime");
    QTest::addColumn<int>("hType");
    QTest::addColumn<bool>("active");
    QTest::addColumn<bool>("twoColour");
    QTest::addColumn<bool>("relVolume");
    const int tfc = TnQmlType::TimeFrame;
    const int tick = TnQmlType::TickChart;
    // Each row names a reason why a histogram type is refused or allowed: the chart type, the kind
    // of instrument, the length of the bars, line ticks, or a second instrument. lineTime tells
    // the line-tick form of a tick chart from the plain one: tick numbers are active on it for the
    // future, though not on the stock's minute bars.
    QTest::newRow("OI delta on an intraday tick-fed chart")
            << kEs << tfc << 60 << false << int(VertHistTypes::TnOIDelta) << false << false << false;
    QTest::newRow("tick numbers without the data")
            << kStock << tfc << 60 << false << int(VertHistTypes::VtTickNum) << false << false << false;
    QTest::newRow("tick numbers on line ticks")
            << kEs << tick << 60 << true << int(VertHistTypes::VtTickNum) << true << false << false;
    QTest::newRow("cash on a future")
            << kEs << tfc << 60 << false << int(VertHistTypes::TnCash) << false << false << false;
    QTest::newRow("cash on a stock")
            << kStock << tfc << 60 << false << int(VertHistTypes::TnCash) << true << false << false;
    QTest::newRow("relative volume on 1-minute")
            << kEs << tfc << 60 << false << int(VertHistTypes::TnRelativeVolume) << true << false << true;
    QTest::newRow("relative volume on session bars")
            << kEs << tfc << 86460 << false << int(VertHistTypes::TnRelativeVolume) << false << false << false;
    QTest::newRow("delta % on a tick chart")
            << kEs << tick << 60 << false << int(VertHistTypes::VtDeltaPers) << false << false << false;
    QTest::newRow("second delta without a second instrument")
            << kEs << tfc << 60 << false << int(VertHistTypes::TnChart2Delta) << false << false << false;
    // The types for which vHistChanged() has to switch the two-colour flag on; for every other
    // active type it has to switch it off. The loop below makes one row for each type that can be
    // active on the simple charts here, and leaves out types 11, 13, 15, 16 and 19.
    const QList<int> twoColours = {1, 2, 4, 5, 7, 8, 10, 11, 15, 17, 18, 19};
    for (int h = 0; h <= 19; ++h) {
        // Rows of every type where each can be active: a second instrument on a daily-fed
        // line-tick chart is not needed, the tick chart row takes line ticks.
        const bool onTick = h == 5 || h == 6;
        const bool daily = h == 11 || h == 19;
        if (daily || h == 15 || h == 13 || h == 16)
            continue;
        QTest::addRow("two-colour flag of type %d", h)
                << kEs << (onTick ? tick : tfc) << 60 << onTick << h << true
                << twoColours.contains(h) << false;
    }
}

void tst_ChartStudyPass::vHistActivation()
{
    QFETCH(int, id);
    QFETCH(int, type);
    QFETCH(int, tf);
    QFETCH(bool, lineTime);
    QFETCH(int, hType);
    QFETCH(bool, active);
    QFETCH(bool, twoColour);
    QFETCH(bool, relVolume);
    Chart *win = liveChart(id, type, tf);
    QVERIFY(win);
    win->doc.lineTime = lineTime;
    VertHistItem row;
    row.state = true;
    row.hType = hType;
    // Set to values the call must overwrite: an old scale of 7 has to go back to -1, and the flag
    // starts as the opposite of what is expected. Left at their defaults, these fields would pass
    // even if vHistChanged() never wrote them.
    row.scaleFrom = row.scaleTo = 7;
    row.twoColour = !twoColour;
    VertHistItem off;
    off.hType = VertHistTypes::VtVol;
    win->doc.vhist2.rows = {row, off};
    if (relVolume) {
        add(win, 5000, 4, kNow);
        // A live chart keeps its forming bar out of the averages, and here that is the only bar,
        // so it would have no average at all. Not live, its 4 is measured against an average of 4
        // and gives 100.
        win->live = false;
    }
    win->vHistChanged();
    const VertHistItem &r = win->doc.vhist2.rows.at(0);
    QCOMPARE(r.active, active);
    QCOMPARE(win->relVolumeOn, relVolume);
    QVERIFY(!win->doc.vhist2.rows.at(1).active);
    QCOMPARE(r.scaleFrom, -1);
    QCOMPARE(r.scaleTo, -1);
    if (active)
        QCOMPARE(r.twoColour, twoColour);
    if (relVolume)
        QCOMPARE(win->doc.bars.at(0).relativeVolume, 100);
}

// ---- The pass ----

void tst_ChartStudyPass::passWaitsForComboRows()
{
    Chart *win = liveChart();
    QVERIFY(win);
    add(win, 5000, 3, kNow);
    win->doc.stTWap.setBool(QStringLiteral("Show"), true);
    win->doc.stTWap.setString(QStringLiteral("TimeFrame"), QStringLiteral("0"));
    // A load is still open and one combined row has yet to arrive. The pass must then return
    // without computing anything and leave loading at 1; had it run early, the studies would rest
    // on incomplete bars. The second call, with nothing pending, computes and clears the flag.
    win->doc.loading = 1;
    win->doc.comboActive = true;
    win->doc.comboLoadsPending = 1;
    win->buildStudies();
    QCOMPARE(win->doc.loading, 1);
    QVERIFY(std::isnan(win->doc.bars.at(0).twap));
    win->doc.comboLoadsPending = 0;
    win->buildStudies();
    QCOMPARE(win->doc.loading, 0);
    // One trade makes open, high, low and close all 5000, so the average price of the bar is 5000
    // as well.
    QCOMPARE(win->doc.bars.at(0).twap, 5000.0);
}

void tst_ChartStudyPass::passTurnsTicksIntoLineTicks()
{
    Chart *win = liveChart(kEs, TnQmlType::TickChart);
    QVERIFY(win);
    win->doc.lineTime = 1;
    win->live = false;
    const double t = win->doc.priceStep;
    // Two ticks share a second and differ in price, the third comes a second later. With lineTime
    // at 1 they become two line ticks: the first holds both prices and volume 2 + 3 = 5, the
    // second volume 4. The last price is that of the third tick, 5000, not the higher one before
    // it.
    Tick1secItem a;
    a.time = kNow;
    a.price = 5000;
    a.volume = 2;
    Tick1secItem b = a;
    b.price = 5000 + t;
    b.volume = 3;
    Tick1secItem c = a;
    c.time = kNow.addSecs(1);
    c.volume = 4;
    win->doc.ticks = {a, b, c};
    win->buildStudies();
    QVERIFY(win->doc.ticks.isEmpty());
    // Capacity 0 shows that the raw ticks' memory has been given back; a list merely cleared may
    // keep its buffer.
    QCOMPARE(win->doc.ticks.capacity(), 0);
    QCOMPARE(win->doc.lineTicks.size(), 2);
    QCOMPARE(win->doc.lineTicks.at(0).ticks.size(), 2);
    QCOMPARE(win->doc.lineTicks.at(0).volume, 5);
    QCOMPARE(win->doc.lineTicks.at(1).volume, 4);
    QVERIFY(!win->doc.lineTicks.at(0).label.isEmpty());
    QCOMPARE(win->doc.lastLineTick.volume, 4);
    QCOMPARE(win->doc.lastPrice, 5000.0);
}

void tst_ChartStudyPass::passSeedsTheStreamOnce()
{
    // With the feed stopped no trade can reach the stream record, so any price that appears in it
    // has come from the pass.
    stream->stopFeed();
    Chart *win = liveChart();
    QVERIFY(win);
    const SymbolInfoItem *sym = win->doc.instrument;
    hub->RezEdoruStream(kEs, win->objName, false, sym, false);
    // The subscription's record may appear only after the event loop has run, hence the waiting
    // check before the pointer is taken.
    QTRY_VERIFY(hub->tradeStream && hub->tradeStream->symbols.value(kEs));
    SymbolStream *rec = hub->tradeStream->symbols.value(kEs);
    QVERIFY(std::isnan(rec->lastPrice));
    add(win, 5000, 3, kNow.addSecs(-30));
    // Without trading the stream is left alone.
    win->buildStudies();
    QVERIFY(std::isnan(rec->lastPrice));
    win->doc.trading = true;
    // Emptied so that the pass has to find the price again from the bars: 5000, from the one trade
    // added.
    win->doc.lastPrice = Chart::NaN;
    win->buildStudies();
    QCOMPARE(rec->lastPrice, 5000.0);
    QCOMPARE(rec->lastTime, win->doc.lastPriceTime);
    // The hub knows a last trade now: the next pass does not seed again.
    const QDateTime seeded = rec->lastTime;
    // A different price and time on the chart make a second seeding visible: the record would then
    // jump to 5001. It must keep what it had, or an older chart value could overwrite a real last
    // trade.
    win->doc.setLastPrice(5001, Chart::NaN);
    win->doc.lastPriceTime = kNow;
    win->buildStudies();
    QCOMPARE(rec->lastPrice, 5000.0);
    QCOMPARE(rec->lastTime, seeded);
    // Released under the same window name it was requested with.
    hub->UnRezEdoruStream(kEs, win->objName);
}

void tst_ChartStudyPass::passDropsDrawingAndLineCaches()
{
    Chart *win = liveChart();
    QVERIFY(win && win->hasPlot());
    const double t = win->doc.priceStep;
    const double p = roundToTick(5000, t);
    add(win, p, 3, kNow);
    add(win, p + t, 5, kNow.addSecs(60));
    // The area spans both bars and three steps either way, so the profile covers 3 + 5 = 8. The
    // cached coordinates name the bars by index, 0 and 1, which is what makes them fragile when
    // bars are put in front.
    DrawItem d;
    d.uuid = QUuid::createUuid();
    d.drawType = TnQmlType::DtProfile;
    d.tf = 60;
    d.price1 = p + 3 * t;
    d.price2 = p - 3 * t;
    d.moment1 = kNow;
    d.moment2 = kNow.addSecs(60);
    DrawCoords e;
    e.uuid = d.uuid;
    e.drawType = d.drawType;
    e.index1 = 0;
    e.index2 = 1;
    TnDrawTool &tool = win->plot->drawTool;
    // The coordinates go into the cache by hand, since nothing is drawn here; computeProfile()
    // then fills the profile cache from the same pair.
    tool.coordsCache.insert(d.uuid, e);
    tool.computeProfile(d, e);
    QCOMPARE(tool.profileCache.value(d.uuid).totalVolume, 8);
    const QUuid line = QUuid::createUuid();
    UserLineLabel label;
    label.barIndex = 0;
    label.endBarIndex = 1;
    win->doc.userLineLabels.insert(line, label);

    // A longer load puts an earlier bar in front: the cached indexes no longer hold.
    ClusterChartItem earlier;
    earlier.time = kNow.addSecs(-60);
    earlier.open = earlier.close = earlier.low = earlier.high = p;
    earlier.volume = 7;
    win->doc.bars.prepend(earlier);
    win->buildStudies();
    QVERIFY(!tool.profileCache.contains(d.uuid));
    QVERIFY(!tool.coordsCache.contains(d.uuid));
    QVERIFY(!win->doc.userLineLabels.contains(line));
}

// ---- Live and the VWAP slot ----

void tst_ChartStudyPass::liveTradesExtendFromTheLastBar()
{
    Chart *win = liveChart();
    QVERIFY(win);
    win->doc.stTWap.setBool(QStringLiteral("Show"), true);
    win->doc.stTWap.setString(QStringLiteral("TimeFrame"), QStringLiteral("0"));
    setRows(win, {vwapRow(true, 0)});
    VertHistItem rel;
    rel.state = true;
    rel.hType = VertHistTypes::TnRelativeVolume;
    win->doc.vhist2.rows = {rel};
    const double t = win->doc.priceStep;
    const double p = roundToTick(5000, t);
    // These trades take the live path, which builds the bars and keeps VWAP and TWAP up to date in
    // one step; no calculation is called by hand.
    win->slot_NewTrade(trade(kEs, p, 2, kNow));
    win->slot_NewTrade(trade(kEs, p + t, 4, kNow.addSecs(60)));
    QCOMPARE(win->doc.bars.size(), 2);
    win->vHistChanged();
    QVERIFY(win->relVolumeOn);
    // A mark in the first bar's values shows that later trades leave it alone.
    win->doc.bars[0].vwapPoints[0].volume = 99;
    win->doc.bars[0].twapSum = 1;
    win->slot_NewTrade(trade(kEs, p + 2 * t, 6, kNow.addSecs(70)));
    const ClusterChartItem &last = win->doc.bars.at(1);
    QCOMPARE(last.vwapPoints[0].volume, 99.0 + 10);
    QCOMPARE(last.twapCount, 2);
    QCOMPARE(last.twapSum, 1 + (last.high + last.low + last.open + last.close) / 4);
    QCOMPARE(win->doc.bars.at(0).vwapPoints[0].volume, 99.0);
    // The live bar's relative volume against the minute's average (none for 17:01).
    QCOMPARE(win->doc.bars.at(0).relativeVolume, 100);
    // An average of 5 is planted for minute 1021, 17:01. The next trade brings the bar to 4 + 6 +
    // 5 = 15, three times that average, so both the bar's value and the maximum must follow to 300
    // without another full calculation.
    win->relVolumeAverages.insert(17 * 60 + 1, 5);
    win->slot_NewTrade(trade(kEs, p, 5, kNow.addSecs(80)));
    QCOMPARE(win->doc.bars.at(1).relativeVolume, 300);
    QCOMPARE(win->relVolumeMax, 300);
}

void tst_ChartStudyPass::reversalRecomputesVwapAndTwap()
{
    Chart *win = liveChart(kEs, TnQmlType::ReverseChart);
    QVERIFY(win);
    win->doc.reverseVolat = 5;
    win->doc.reverseModel = 5;
    win->doc.stTWap.setBool(QStringLiteral("Show"), true);
    win->doc.stTWap.setString(QStringLiteral("TimeFrame"), QStringLiteral("0"));
    setRows(win, {vwapRow(true, 0)});
    const double t = win->doc.priceStep;
    const double p = roundToTick(5000, t);
    // Today's ticks: a rising swing of ten ticks.
    for (int i = 0; i <= 10; ++i) {
        Tick1secItem k;
        k.time = kNow.addSecs(i - 60);
        k.preciseTime = k.time;
        k.price = p + i * t;
        k.volume = 1;
        k.trades = 1;
        win->doc.ticks.append(k);
    }
    addTickListToChart(&win->doc, win->doc.instrument, 5, 5, t);
    const qsizetype before = win->doc.bars.size();
    const double high = win->doc.bars.constLast().high;
    // Inside the swing: the last bar's values follow the trade.
    win->slot_NewTrade(trade(kEs, high - 4 * t, 2, kNow));
    QCOMPARE(win->doc.bars.constLast().vwapPoints[0].volume, 11.0 + 2);
    // A reversal builds the bars again; the studies follow them.
    win->slot_NewTrade(trade(kEs, high - 5 * t, 1, kNow.addSecs(1)));
    QCOMPARE(win->doc.bars.size(), before + 1);
    const ClusterChartItem &last = win->doc.bars.constLast();
    QCOMPARE(last.vwapPoints[0].volume, 11.0 + 2 + 1);
    // With the whole chart as frame and a trade in every bar, each bar counts once.
    QCOMPARE(last.twapCount, int(win->doc.bars.size()));
    QVERIFY(!std::isnan(last.twap));
}

void tst_ChartStudyPass::sessionStudiesFollowTheFirstTrade_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("tf");
    QTest::addColumn<QList<QDateTime>>("times");
    QTest::addColumn<QList<int>>("volumes");
    // The first trade of the last session, and the volumes of the session profiles.
    QTest::addColumn<int>("sessionFirst");
    QTest::addColumn<QList<int>>("profiles");

    // Days before the hub's clock, so that live trades are of the past.
    const QDate d = kNow.date().addDays(-1);
    const auto at = [](const QDate &day, int h, int m) { return QDateTime(day, QTime(h, m), Qt::UTC); };
    const int tfChart = TnQmlType::TimeFrame;
    // Stock session 09:30: the 09:00 bar trades from 09:45 and opens the new session.
    const QList<QDateTime> stock = {at(d.addDays(-1), 15, 10), at(d, 9, 45), at(d, 10, 15)};
    // ES session 17:00: the 16:00 bar trades from 17:30.
    const QList<QDateTime> es = {at(d, 13, 0), at(d, 17, 30), at(d, 20, 30)};
    // A 16:00 bar that trades on both sides of 17:00 stays in the session of its first trade.
    const QList<QDateTime> across = {at(d, 16, 10), at(d, 16, 30), at(d, 17, 30), at(d, 20, 30)};
    const QList<QDateTime> reverse = {at(d, 16, 30), at(d, 17, 30)};
    // Every case runs both ways and must end in the same numbers. The ending of the row's name is
    // what selects the way, so the test depends on these two texts.
    for (bool live : {false, true}) {
        const char *how = live ? ", live" : ", rebuilt";
        QTest::addRow("stock hourly bars%s", how)
                << kStock << tfChart << 3600 << stock << QList<int>{19, 3, 1} << 1
                << QList<int>{19, 4};
        QTest::addRow("ES 4-hour bars%s", how)
                << kEs << tfChart << 14400 << es << QList<int>{19, 3, 1} << 1 << QList<int>{19, 4};
        QTest::addRow("ES 4-hour bar across the start%s", how)
                << kEs << tfChart << 14400 << across << QList<int>{19, 600, 180, 1} << 3
                << QList<int>{799, 1};
        QTest::addRow("ES reverse chart%s", how)
                << kEs << int(TnQmlType::ReverseChart) << 60 << reverse << QList<int>{600, 180}
                << 0 << QList<int>{780};
    }
}

// Session VWAP, session TWAP, the day's cumulative delta, pivots and session profiles take
// a bar into the session of its first trade, live and after a rebuild alike.
void tst_ChartStudyPass::sessionStudiesFollowTheFirstTrade()
{
    QFETCH(int, id);
    QFETCH(int, type);
    QFETCH(int, tf);
    QFETCH(QList<QDateTime>, times);
    QFETCH(QList<int>, volumes);
    QFETCH(int, sessionFirst);
    QFETCH(QList<int>, profiles);
    // The mode is read from the row's name and not from a column: a renamed row would silently run
    // the other path.
    const bool live = QString::fromLatin1(QTest::currentDataTag()).endsWith(QLatin1String("live"));
    constexpr int kSession = 86460;
    Chart *win = liveChart(id, type, tf);
    QVERIFY(win);
    if (type == TnQmlType::ReverseChart) {
        win->doc.reverseVolat = 5;
        win->doc.reverseModel = 5;
    }
    setRows(win, {vwapRow(true, kSession)});
    win->doc.stTWap.setBool(QStringLiteral("Show"), true);
    win->doc.stTWap.setString(QStringLiteral("TimeFrame"), QString::number(kSession));
    win->doc.stPivotPoints.setBool(QStringLiteral("Show"), true);
    win->doc.stPivotPoints.setString(QStringLiteral("Period"), QString::number(kSession));
    win->doc.tf2Settings.setString(QStringLiteral("DataType"), QStringLiteral("V"));
    win->doc.tf2 = kSession;

    const double t = win->doc.priceStep;
    QList<double> prices;
    QList<int> sides;
    // Prices climb one step per trade, the first sold and the rest bought. On the reverse chart
    // such small rises never reach the reversal of 5, so its trades stay in one swing.
    for (int i = 0; i < times.size(); ++i) {
        prices << roundToTick(100 + i * t, t);
        sides << (i == 0 ? -1 : 1);
    }
    const bool reverseChart = type == TnQmlType::ReverseChart;
    for (int i = 0; i < times.size(); ++i) {
        // Three ways into the chart: the live slot, which has to keep the studies up to date by
        // itself; raw ticks, collected here and built in one go after the loop; and single trades
        // added to the bars without any study.
        if (live) {
            win->slot_NewTrade(trade(id, prices.at(i), volumes.at(i), times.at(i), sides.at(i)));
        } else if (reverseChart) {
            Tick1secItem k;
            k.time = k.preciseTime = times.at(i);
            k.price = prices.at(i);
            k.volume = volumes.at(i);
            k.trades = 1;
            k.deltaTick = k.deltaAggr = qint64(sides.at(i)) * volumes.at(i);
            win->doc.ticks.append(k);
        } else {
            add(win, prices.at(i), volumes.at(i), times.at(i), sides.at(i));
        }
    }
    if (!live && reverseChart)
        addTickListToChart(&win->doc, win->doc.instrument, 5, 5, t);
    // Only the rebuilt case calls the calculations. Calling them after live trades as well would
    // hide a live step that had put a bar into the wrong session.
    if (!live) {
        win->calcVwap(0);
        win->calcTwap(0);
        win->buildTf2Profiles();
    }
    win->doc.calcPivotPoints();
    const auto &bars = win->doc.bars;
    QVERIFY(!bars.isEmpty());

    // The bar of the session's first trade starts every session study.
    qsizetype first = -1;
    // Ends at the last bar that opened no later than the session's first trade, which is the bar
    // holding that trade. In the case across 17:00 that trade comes at 20:30, so the bar that
    // opened at 16:10 is passed over for the next one.
    for (qsizetype b = 0; b < bars.size(); ++b) {
        if (!bars.at(b).openTime.isValid() || bars.at(b).openTime <= times.at(sessionFirst))
            first = b;
    }
    QVERIFY(first >= 0);
    double volume = 0;
    double priceVolume = 0;
    qint64 delta = 0;
    // The expected values come straight from the trades, independent of any bar. For the stock
    // they are volume 4, delta 4 and a price of (3 (100 + t) + (100 + 2 t)) / 4 = 100 + 1.25 t.
    for (int i = sessionFirst; i < times.size(); ++i) {
        volume += volumes.at(i);
        priceVolume += prices.at(i) * volumes.at(i);
        delta += qint64(sides.at(i)) * volumes.at(i);
    }
    const ClusterChartItem &last = bars.constLast();
    // The reverse chart builds one swing here and is compared by its session profiles alone.
    if (type == TnQmlType::TimeFrame) {
        QCOMPARE(last.vwapPoints[0].volume, TnData::volumeToDouble(qint64(volume), win->doc.instrument));
        QVERIFY2(qAbs(last.vwapPoints[0].vwapValue - priceVolume / volume) < 1e-9,
                 qPrintable(QString::number(last.vwapPoints[0].vwapValue, 'f', 6)));
        // Just the first bar of a period carries the start flag; it must not reappear on the bars
        // that follow.
        QVERIFY(bars.at(first).vwapPoints[0].periodStart);
        if (first + 1 < bars.size())
            QVERIFY(!last.vwapPoints[0].periodStart);
        QCOMPARE(last.twapCount, int(bars.size() - first));
        QCOMPARE(bars.at(first).twapCount, 1);
        QCOMPARE(last.dayCumDeltaTick, delta);
        QCOMPARE(last.dayCumDeltaAggr, delta);
        QVERIFY(!win->doc.pivotPeriods.isEmpty());
        QCOMPARE(win->doc.pivotPeriods.constLast().firstBar, qint32(first));
    }
    QList<int> got;
    for (const PeriodProfile &pp : std::as_const(win->doc.periodProfiles))
        got << int(pp.volume);
    QCOMPARE(got, profiles);
    // A rebuild of the live profiles gives the same.
    win->buildTf2Profiles();
    got.clear();
    for (const PeriodProfile &pp : std::as_const(win->doc.periodProfiles))
        got << int(pp.volume);
    QCOMPARE(got, profiles);
}

void tst_ChartStudyPass::vwapChangedSavesAndRecomputes()
{
    Chart *win = liveChart();
    QVERIFY(win);
    add(win, 5000, 2, kNow);
    add(win, 5001, 2, kNow.addSecs(60));
    setRows(win, {vwapRow(true, 0)});
    win->doc.vwap.rows.at(0)->lineWidth = 3;
    BackendChart *chart = backendChart(*peer);
    const QString name = QStringLiteral("Chart_stVWap");
    // The save reaches the peer some time after the call. A changed sequence number is the sign
    // that it has arrived; until then the stored text may still be an older one. The recalculation
    // is immediate, so it is compared before the wait: 2 + 2 = 4.
    const int seqBefore = chart->selfParams.value(name).seq;
    win->vwapChanged();
    QCOMPARE(win->doc.bars.at(1).vwapPoints[0].volume, 4.0);
    QTRY_VERIFY(chart->selfParams.value(name).seq != seqBefore);
    VwapList saved;
    QVERIFY(TnBaseJSON::unpack(
            saved, chart->selfParams.value(QStringLiteral("Chart_stVWap")).content.toLatin1()));
    QVERIFY(saved.rows.at(0)->state);
    QCOMPARE(saved.rows.at(0)->lineWidth, 3);
}

// ---- A load through the window ----

void tst_ChartStudyPass::appliedFootprintCarriesEveryStudy()
{
    BackendChart *chart = backendChart(*peer);
    serveDemoStudies(*chart);
    // Newer than what earlier tests saved in the hub's cache.
    for (auto it = chart->selfParams.begin(); it != chart->selfParams.end(); ++it)
        it->seq += 1000;
    Chart *win = open();
    QVERIFY(win);
    // All parameter answers must be in before the settings are read or changed, since a late one
    // could still replace them.
    QTRY_VERIFY(win->pendingRequests.isEmpty());
    QVERIFY(win->doc.stTWap.getBool(QStringLiteral("Show")));
    QVERIFY(win->doc.stTpoVol.getBool(QStringLiteral("Show")));
    QVERIFY(win->doc.stUnfinishedAuction.getBool(QStringLiteral("Show")));
    QCOMPARE(win->doc.vwap.rows.size(), 4);
    QVERIFY(details(kEs));
    hub->clock = [] { return kNow; };
    win->onSelectSymbol(kEs, 0);
    QTRY_VERIFY(win->symbol && win->symbol->id == kEs);
    // Studies of the chart record.
    win->doc.stATR.setBool(QStringLiteral("Show"), true);
    win->doc.stRCI.setBool(QStringLiteral("Show"), true);
    win->doc.stSupertrend.setBool(QStringLiteral("Show"), true);
    win->doc.stPivotPoints.setBool(QStringLiteral("Show"), true);
    win->doc.stPivotPoints.setString(QStringLiteral("Period"), QStringLiteral("86460"));
    win->doc.stMovingAverage.setInt(QStringLiteral("Period1"), 9);
    for (VertHistItem &row : win->doc.vhist2.rows)
        if (row.hType == VertHistTypes::TnRelativeVolume)
            row.state = true;
    win->setCtrlVal(QStringLiteral("cbType"), int(TnQmlType::TimeFrame));
    win->setCtrlVal(QStringLiteral("cbTF"), 60);
    win->setCtrlDate(QStringLiteral("deFrom"), QDate(2026, 12, 11));
    win->setCtrlDate(QStringLiteral("deTo"), QDate(2026, 12, 15));
    win->doc.chartKind = TnQmlType::CkSingleCluster;
    win->onApplyClick();
    QVERIFY(win->applied);
    // Two conditions, because the requests end before the studies do: loading goes back to 0 only
    // when the pass over the bars is through.
    QTRY_VERIFY_WITH_TIMEOUT(!win->loadRunning() && win->doc.loading == 0, 30000);

    const auto &bars = win->doc.bars;
    QVERIFY(bars.size() > 1000);
    // Both dates are accepted because the futures session of the 11th already opens at 17:00 on
    // the evening before.
    QVERIFY(bars.first().time.date() == QDate(2026, 12, 10)
            || bars.first().time.date() == QDate(2026, 12, 11));
    QVERIFY(win->relVolumeOn);
    QVERIFY(win->relVolumeMax > 0);
    QVERIFY(win->doc.vhist2.rows.at(0).active && win->doc.vhist2.rows.at(1).active);
    int marks = 0;
    for (qsizetype i = 0; i < bars.size(); ++i) {
        const ClusterChartItem &b = bars.at(i);
        // A minute without trades has no high and carries no study values, so it is not checked.
        if (std::isnan(b.high))
            continue;
        const QByteArray where = "bar " + QByteArray::number(i);
        for (int j = 0; j < 4; ++j) {
            QVERIFY2(!std::isnan(b.vwapPoints[j].vwapValue), where.constData());
            QVERIFY2(!std::isnan(b.vwapPoints[j].deviation), where.constData());
        }
        QVERIFY2(!std::isnan(b.twap), where.constData());
        QVERIFY2(!std::isnan(b.valueAreaHigh) && !std::isnan(b.valueAreaLow), where.constData());
        QVERIFY2(b.relativeVolume >= 0, where.constData());
        if (b.unfinishedHigh != -1 || b.unfinishedLow != -1)
            ++marks;
        // The averaging studies need a run of bars before they have a value; the first thirty are
        // left to fill them.
        if (i >= 30) {
            QVERIFY2(!std::isnan(b.atr), where.constData());
            QVERIFY2(!std::isnan(b.rci), where.constData());
            QVERIFY2(!std::isnan(b.supertrendAtr), where.constData());
            QVERIFY2(!std::isnan(b.movingAverages[0]), where.constData());
        }
    }
    QVERIFY(marks > 0);
    QVERIFY(!win->doc.pivotPeriods.isEmpty());
    // The last bar is never examined by the full scan.
    QCOMPARE(bars.last().unfinishedHigh, -1);
    QCOMPARE(bars.last().unfinishedLow, -1);
}

// ---- Limit sets and limit checks ----

bool tst_ChartStudyPass::lit(Chart *win, qint64 key)
{
    // Key 0 means that the item has never been given a highlight. Other keys point into the
    // document's table, where an entry may remain with isApply off after its rule stopped
    // matching; such an item counts as dark, exactly like one without an entry.
    if (key == 0)
        return false;
    const auto it = win->doc.limitHighlights.constFind(key);
    return it != win->doc.limitHighlights.cend() && it->isApply;
}

void tst_ChartStudyPass::limitCreatedShapesTheLists_data()
{
    // The slot is the position in limitSets: 0 cluster, 1 vertical histogram, 2 other studies, 3
    // horizontal histogram. The text columns hold names separated by spaces: lists that must
    // exist, lists that must not, the one list to look at closely, and its properties, where a
    // leading minus means that the property must be off.
    QTest::addColumn<int>("slot");
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("chart2");
    QTest::addColumn<QString>("made");
    QTest::addColumn<QString>("notMade");
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("flags");
    const int tf = TnQmlType::TimeFrame;
    const int tick = TnQmlType::TickChart;
    QTest::newRow("cluster set, bar chart")
            << 0 << tf << int(TnQmlType::CkBar) << false
            << "vol delta deltaPers trades totalVol ticks"
            << "chart2Vol chart2Delta hideVol maxTrade volBuy" << "vol"
            << "visualSize barSide alert alertLog -colorFont -maxVal -colorBorder";
    QTest::newRow("cluster set, bar chart with a second instrument")
            << 0 << tf << int(TnQmlType::CkBar) << true << "totalVol chart2Vol chart2Delta"
            << "hideVol" << "chart2Vol" << "-barSide alert";
    QTest::newRow("cluster set, tick chart")
            << 0 << tick << int(TnQmlType::CkSingleCluster) << false << "vol hideVol maxTrade"
            << "ticks totalVol imbalanceBuySell volBuy" << "maxTrade"
            << "-colorFont colorBorder visualSize -maxVal -barSide";
    QTest::newRow("cluster set, footprint")
            << 0 << tf << int(TnQmlType::CkSingleCluster) << false
            << "ticks hideVol maxTrade volBuy volSell maxTick imbalanceBuySell" << "totalVol"
            << "imbalanceBuySell" << "addVal -maxVal barSide visualSize";
    QTest::newRow("other set, bar size")
            << 2 << tf << int(TnQmlType::CkSingleCluster) << false
            << "buy sell DoMdelta flowBuySell vol delta barSize cotHigh cotLow" << ""
            << "barSize"
            << "barSide alert alertLog alertSend alertFocus alertMsg -colorBack -colorBorder";
    QTest::newRow("other set, profile volume")
            << 2 << tf << int(TnQmlType::CkSingleCluster) << false << "vol" << "" << "vol"
            << "maxVal alertNewPOC alert -colorFont -colorBorder colorBack";
    QTest::newRow("other set, DoM buy")
            << 2 << tf << int(TnQmlType::CkSingleCluster) << false << "buy" << "" << "buy"
            << "colorFont colorBack colorBorder time -alert -barSide";
    QTest::newRow("vertical set, tick chart")
            << 1 << tick << int(TnQmlType::CkSingleCluster) << false
            << "vol hideVol delta trades maxTrade OIdelta" << "deltaPers cash barSize ticks"
            << "vol" << "-barSide alert";
    QTest::newRow("vertical set, footprint")
            << 1 << tf << int(TnQmlType::CkSingleCluster) << false
            << "deltaPers avgVol weisWave cash revInitVol deltaMaxMin maxTick ticks barSize"
            << "chart2PriceDelta" << "deltaPers" << "addVal barSide alert";
    QTest::newRow("vertical set, second instrument")
            << 1 << tf << int(TnQmlType::CkBar) << true << "chart2PriceDelta" << ""
            << "chart2PriceDelta" << "-alert -barSide alertLog";
    QTest::newRow("horizontal set")
            << 3 << tf << int(TnQmlType::CkSingleCluster) << false
            << "totalVol vol lastDayVol delta trades ticks weekVol lastWeekVol monthVol "
               "lastMonthVol contractVol lastMinVol hideVol"
            << "" << "vol" << "alertNewPOC colorBack -alert -time -colorFont";
    QTest::newRow("horizontal set, delta")
            << 3 << tf << int(TnQmlType::CkSingleCluster) << false << "delta" << "" << "delta"
            << "-alertNewPOC -alert";
}

void tst_ChartStudyPass::limitCreatedShapesTheLists()
{
    QFETCH(int, slot);
    QFETCH(int, type);
    QFETCH(int, kind);
    QFETCH(bool, chart2);
    QFETCH(QString, made);
    QFETCH(QString, notMade);
    QFETCH(QString, list);
    QFETCH(QString, flags);
    Chart *win = liveChart(kEs, type);
    QVERIFY(win);
    win->doc.chartKind = kind;
    win->doc.chart2Allowed = chart2 ? 1 : 0;
    // Each update call makes or refreshes its own set for the chart as configured just above, so
    // type, kind and second instrument have to be set before it.
    switch (slot) {
    case 0: win->updateClusterLimitMenu(); break;
    case 1: win->updateVertHistLimitMenu(); break;
    case 2: win->updateOtherLimitMenu(); break;
    default: win->updateHorzHistLimitMenu(); break;
    }
    TnLimit *set = win->limitSets[slot];
    QVERIFY(set);
    // Shared through the hub's factory.
    QVERIFY(hub->limitFactory->limits().contains(set));
    // Looked up with false: passing true would create the missing list and the check could not
    // fail.
    for (const QString &key : words(made))
        QVERIFY2(set->getLimitList(LimitList::StrToDataType(key), false), qPrintable(key));
    for (const QString &key : words(notMade))
        QVERIFY2(!set->getLimitList(LimitList::StrToDataType(key), false), qPrintable(key));
    LimitList *shaped = set->getLimitList(LimitList::StrToDataType(list), false);
    QVERIFY(shaped);
    // The word is taken by value because the minus is cut off before the name is used.
    for (QString flag : words(flags)) {
        const bool on = !flag.startsWith(QLatin1Char('-'));
        if (!on)
            flag.remove(0, 1);
        const QVariant value = shaped->property(qPrintable(QStringLiteral("p_") + flag));
        // Reading a property that does not exist gives an invalid value that converts to false.
        // Without this check a misspelt name would pass as "off".
        QVERIFY2(value.isValid(), qPrintable(flag));
        QVERIFY2(value.toBool() == on, qPrintable(flag));
        if (flag == QLatin1String("addVal"))
            QCOMPARE(shaped->p_addValName, QStringLiteral("Volume"));
    }
}

void tst_ChartStudyPass::imbalance_data()
{
    QTest::addColumn<qint64>("buyAbove");
    QTest::addColumn<qint64>("sellBelow");
    QTest::addColumn<int>("rule");
    QTest::addColumn<bool>("buySlot");
    QTest::addColumn<bool>("sellSlot");
    // Buying in a cell is set against selling in the cell one step below, in percent: 30 * 100 /
    // 10 = 300, which meets a rule of 300 and misses 301. With nothing bought above, the lower
    // cell's selling meets any rule, even 1000000. Equal amounts are no imbalance and light
    // nothing, although a rule of 1 would be exceeded.
    QTest::newRow("30 over 10 is 300") << qint64(30) << qint64(10) << 300 << true << false;
    QTest::newRow("30 over 10 is not 301") << qint64(30) << qint64(10) << 301 << false << false;
    QTest::newRow("no buying above") << qint64(0) << qint64(10) << 1000000 << false << true;
    QTest::newRow("balanced") << qint64(10) << qint64(10) << 1 << false << false;
}

void tst_ChartStudyPass::imbalance()
{
    QFETCH(qint64, buyAbove);
    QFETCH(qint64, sellBelow);
    QFETCH(int, rule);
    QFETCH(bool, buySlot);
    QFETCH(bool, sellSlot);
    Chart *win = liveChart();
    QVERIFY(win);
    win->doc.clusterType1 = TnQmlType::CctDelta;
    win->updateClusterLimitMenu();
    QVERIFY(win->limitSets[0]);
    setRule(win->limitSets[0], LimitTypes::imbalanceBuySell, rule);
    const double t = win->doc.priceStep;
    const double p = roundToTick(5000, t);
    add(win, p, sellBelow, kNow, -1);
    // Selling above keeps the upper cell without buyers.
    add(win, p + t, buyAbove > 0 ? buyAbove : 5, kNow.addSecs(1), buyAbove > 0 ? 1 : -1);
    QCOMPARE(win->doc.bars.at(0).cells.size(), 2);
    win->applyItemLimits();
    const QList<ClusterCell> &cells = win->doc.bars.at(0).cells;
    // Cells run upwards in price, so index 1 is the upper one. The buy mark belongs to it and the
    // sell mark to the lower cell; the two other slots must stay dark, which rules out a
    // comparison made the wrong way round.
    QCOMPARE(lit(win, cells.at(1).highlightKeys[CellBuyKey]), buySlot);
    QCOMPARE(lit(win, cells.at(0).highlightKeys[CellSellKey]), sellSlot);
    QVERIFY(!lit(win, cells.at(0).highlightKeys[CellBuyKey]));
    QVERIFY(!lit(win, cells.at(1).highlightKeys[CellSellKey]));
}

void tst_ChartStudyPass::clusterIsMaximum_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("clusterType");
    QTest::addColumn<int>("clusterType2");
    QTest::addColumn<int>("dataType");
    // Cells from the lowest price up: signed volume (the sign is the aggressor side).
    QTest::addColumn<QList<qint64>>("cells");
    // Either half of the cell coloured.
    QTest::addColumn<QList<bool>>("coloured");
    const int single = TnQmlType::CkSingleCluster;
    // All cells pass the rule's 100 in size, so just the maximum option separates them. For volume
    // that leaves 200. For delta there is one extreme each way: with -150, -200 and 120 the marks
    // go to -200 and 120, and -150 stays dark although it is larger in size than 120.
    QTest::newRow("volume: only the largest")
            << single << int(TnQmlType::CctVol) << int(TnQmlType::CctVol)
            << int(LimitTypes::vol) << QList<qint64>{150, 200, 120}
            << QList<bool>{false, true, false};
    QTest::newRow("delta: the largest and the smallest")
            << single << int(TnQmlType::CctDelta) << int(TnQmlType::CctVol)
            << int(LimitTypes::delta) << QList<qint64>{-150, -200, 120}
            << QList<bool>{false, true, true};
    QTest::newRow("buy/sell double cluster: the delta against the bar's extremes")
            << int(TnQmlType::CkDoubleCluster) << int(TnQmlType::CctBuy)
            << int(TnQmlType::CctSell) << int(LimitTypes::delta)
            << QList<qint64>{150, 200, -120, -180} << QList<bool>{false, true, false, true};
}

void tst_ChartStudyPass::clusterIsMaximum()
{
    QFETCH(int, kind);
    QFETCH(int, clusterType);
    QFETCH(int, clusterType2);
    QFETCH(int, dataType);
    QFETCH(QList<qint64>, cells);
    QFETCH(QList<bool>, coloured);
    Chart *win = liveChart();
    QVERIFY(win);
    win->doc.chartKind = kind;
    win->doc.clusterType1 = clusterType;
    win->doc.clusterType2 = clusterType2;
    win->doc.deltaType = TnQmlType::DtAggressor;
    win->updateClusterLimitMenu();
    setRule(win->limitSets[0], LimitTypes::DataType(dataType), 100, true);
    const double t = win->doc.priceStep;
    const double p = roundToTick(5000, t);
    // The sign selects the side and the magnitude is the volume. One print per cell makes the
    // cell's delta equal to the number in the list.
    for (int i = 0; i < cells.size(); ++i)
        add(win, p + i * t, qAbs(cells.at(i)), kNow.addSecs(i), cells.at(i) < 0 ? -1 : 1);
    win->applyItemLimits();
    const ClusterChartItem &bar = win->doc.bars.at(0);
    QCOMPARE(bar.cells.size(), cells.size());
    for (int i = 0; i < cells.size(); ++i) {
        const qint64 *keys = bar.cells.at(i).highlightKeys;
        // A mark in either half counts, since in a double cluster it may sit on the left or the
        // right.
        QVERIFY2((lit(win, keys[CellLimitKey]) || lit(win, keys[CellRightKey])) == coloured.at(i),
                 qPrintable(QString::number(i)));
    }
}

void tst_ChartStudyPass::clusterCellChecksByKind_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("type1");
    QTest::addColumn<int>("type2");
    QTest::addColumn<bool>("realtime");
    QTest::addColumn<bool>("left");
    QTest::addColumn<bool>("right");
    QTest::addColumn<bool>("hidden");
    const int single = TnQmlType::CkSingleCluster;
    const int dbl = TnQmlType::CkDoubleCluster;
    // The volume of 150 and the hidden level of 300 both pass the rules of 100 set by the test, so
    // only kind, cluster types and exchange decide what lights up. A classic single cluster checks
    // neither, even with real-time data. In a double cluster the volume half is the right one, so
    // the left half stays dark: its trades or classic content has no matching rule.
    QTest::newRow("single volume") << single << int(TnQmlType::CctVol)
                                   << int(TnQmlType::CctDelta) << false << true << false << false;
    QTest::newRow("classic single runs no cell check")
            << single << int(TnQmlType::CctClassic) << int(TnQmlType::CctVol) << true << false
            << false << false;
    QTest::newRow("hidden levels on a real-time exchange")
            << single << int(TnQmlType::CctVol) << int(TnQmlType::CctDelta) << true << true
            << false << true;
    QTest::newRow("double cluster: the second type on the right")
            << dbl << int(TnQmlType::CctTrades) << int(TnQmlType::CctVol) << false << false
            << true << false;
    QTest::newRow("double cluster with a classic left half")
            << dbl << int(TnQmlType::CctClassic) << int(TnQmlType::CctVol) << false << false
            << true << false;
}

void tst_ChartStudyPass::clusterCellChecksByKind()
{
    QFETCH(int, kind);
    QFETCH(int, type1);
    QFETCH(int, type2);
    QFETCH(bool, realtime);
    QFETCH(bool, left);
    QFETCH(bool, right);
    QFETCH(bool, hidden);
    Chart *win = liveChart();
    QVERIFY(win);
    win->doc.chartKind = kind;
    win->doc.clusterType1 = type1;
    win->doc.clusterType2 = type2;
    // Set directly on the window: hidden levels are checked only for an exchange with real-time
    // data.
    win->exchRealtime = realtime;
    win->updateClusterLimitMenu();
    setRule(win->limitSets[0], LimitTypes::vol, 100);
    setRule(win->limitSets[0], LimitTypes::hideVol, 100);
    const double p = roundToTick(5000, win->doc.priceStep);
    add(win, p, 150, kNow);
    HiddenLevel level;
    level.price = p;
    level.volume = 300;
    win->doc.bars[0].hiddenLevels.append(level);
    win->applyItemLimits();
    const ClusterChartItem &bar = win->doc.bars.at(0);
    QCOMPARE(lit(win, bar.cells.at(0).highlightKeys[CellLimitKey]), left);
    QCOMPARE(lit(win, bar.cells.at(0).highlightKeys[CellRightKey]), right);
    QCOMPARE(lit(win, bar.hiddenLevels.at(0).highlightKey), hidden);
}

void tst_ChartStudyPass::alertsFlagClearsSlots()
{
    Chart *win = liveChart();
    QVERIFY(win);
    win->doc.clusterType1 = TnQmlType::CctDelta;
    win->doc.deltaType = TnQmlType::DtAggressor;
    win->updateClusterLimitMenu();
    TnLimit *set = win->limitSets[0];
    setRule(set, LimitTypes::delta, 100);
    const double p = roundToTick(5000, win->doc.priceStep);
    add(win, p, 150, kNow);
    win->checkClusterLimits(0, true, false);
    // The key is kept by value so that later checks can look both at the cell's current slot and
    // at the old entry. Clearing just one of the two could leave a highlight behind.
    qint64 key = win->doc.bars.at(0).cells.at(0).highlightKeys[CellLimitKey];
    QVERIFY(lit(win, key));

    // Alerts on, no rule matched any more: the delta slot is cleared after the check.
    ClusterCell &cell = win->doc.bars[0].cells[0];
    // The aggressor delta is the one the chart is set to read. 50 is below the rule's 100, so the
    // mark has to disappear.
    cell.deltaAggr = 50;
    win->checkClusterLimits(0, true, false);
    QVERIFY(!lit(win, win->doc.bars.at(0).cells.at(0).highlightKeys[CellLimitKey]));
    QVERIFY(!lit(win, key));

    // Alerts off: the slots go first, so a removed rule leaves nothing behind.
    win->doc.bars[0].cells[0].deltaAggr = 150;
    win->checkClusterLimits(0, false, false);
    key = win->doc.bars.at(0).cells.at(0).highlightKeys[CellLimitKey];
    QVERIFY(lit(win, key));
    set->getLimitList(LimitTypes::delta, false)->fromJson(QByteArrayLiteral("{\"list\":[]}"));
    win->checkClusterLimits(0, false, false);
    QVERIFY(!lit(win, win->doc.bars.at(0).cells.at(0).highlightKeys[CellLimitKey]));
    QVERIFY(!lit(win, key));
}

void tst_ChartStudyPass::limitChangedRouting_data()
{
    QTest::addColumn<int>("slot");
    QTest::addColumn<int>("dataType");
    // Lit afterwards: the cell, the vertical row, the COT high mark, the profile level.
    QTest::addColumn<QList<bool>>("coloured");
    QTest::newRow("cluster set") << 0 << int(LimitTypes::vol)
                                 << QList<bool>{true, false, false, false};
    QTest::newRow("vertical set") << 1 << int(LimitTypes::vol)
                                  << QList<bool>{false, true, false, false};
    QTest::newRow("other set, COT high") << 2 << int(LimitTypes::cotHigh)
                                         << QList<bool>{false, false, true, false};
    QTest::newRow("other set, profile volume")
            << 2 << int(LimitTypes::vol) << QList<bool>{false, false, false, true};
    QTest::newRow("other set, trades") << 2 << int(LimitTypes::trades)
                                       << QList<bool>{false, false, false, false};
    QTest::newRow("no set") << -1 << int(LimitTypes::vol)
                            << QList<bool>{false, false, false, false};
}

void tst_ChartStudyPass::limitChangedRouting()
{
    QFETCH(int, slot);
    QFETCH(int, dataType);
    QFETCH(QList<bool>, coloured);
    Chart *win = liveChart();
    QVERIFY(win);
    VertHistItem vol;
    vol.state = true;
    vol.hType = VertHistTypes::VtVol;
    win->doc.vhist2.rows = {vol};
    win->doc.stCot.setBool(QStringLiteral("Show"), true);
    win->doc.tf2Settings.setString(QStringLiteral("DataType"), QStringLiteral("V"));
    const double p = roundToTick(5000, win->doc.priceStep);
    add(win, p, 150, kNow);
    // Every place a rule can colour holds 150: the cell, the vertical row's volume, the COT value
    // at the high and the profile level. All would match a rule of 100, so what lights up shows
    // solely which check the change was routed to.
    win->doc.bars[0].deltaSinceHigh = 150;
    PeriodProfile profile;
    profile.start = kNow;
    ProfileLevel level;
    level.price = p;
    level.volume = 150;
    profile.levels.append(level);
    profile.maxLevelVolume = 150;
    win->doc.periodProfiles.append(profile);
    // This call also makes the vertical histogram's limit set, which is why no menu update for it
    // follows here.
    win->vHistChanged();
    win->updateClusterLimitMenu();
    win->updateOtherLimitMenu();
    QVERIFY(win->limitSets[0] && win->limitSets[1] && win->limitSets[2]);
    // All rules are loaded quietly. Nothing may be lit until one list reports its change below,
    // and then only the items belonging to that list.
    for (TnLimit *set : {win->limitSets[0], win->limitSets[1]})
        setRule(set, LimitTypes::vol, 100);
    for (LimitTypes::DataType t : {LimitTypes::vol, LimitTypes::cotHigh, LimitTypes::trades})
        setRule(win->limitSets[2], t, 100);

    if (slot >= 0)
        win->limitSets[slot]->getLimitList(LimitTypes::DataType(dataType), true)->emitChanged();
    else
        win->slot_LimitChanged(LimitTypes::DataType(dataType));
    const ClusterChartItem &bar = win->doc.bars.at(0);
    QCOMPARE(lit(win, bar.cells.at(0).highlightKeys[CellLimitKey]), coloured.at(0));
    QCOMPARE(lit(win, bar.vhistKeys[0]), coloured.at(1));
    QCOMPARE(lit(win, bar.highlightKeys[BarKeyCotHigh]), coloured.at(2));
    QCOMPARE(lit(win, win->doc.periodProfiles.at(0).levels.at(0).volumeKey), coloured.at(3));
}

// Another session saved the shared sets: the reload refills the chart's cluster set, whose
// cells are then checked once for the whole set, not once for each of its lists.
void tst_ChartStudyPass::reloadedSetAppliesOnce()
{
    Chart *win = liveChart();
    QVERIFY(win);
    win->doc.clusterType1 = TnQmlType::CctVol;
    win->updateClusterLimitMenu();
    TnLimit *set = win->limitSets[0];
    QVERIFY(set);
    QVERIFY(set->lists().size() > 5);
    const double p = roundToTick(5000, win->doc.priceStep);
    add(win, p, 150, kNow);
    const auto coloured = [win] {
        return lit(win, win->doc.bars.at(0).cells.at(0).highlightKeys[CellLimitKey]);
    };
    // Stands in for what another session stored: a full copy of the hub's sets through JSON, with
    // one rule added. The set is found in it by the same four key fields that identify the chart's
    // own.
    TnLimitFactory newer;
    QVERIFY(newer.fromJson(hub->limitFactory->toJson()));
    TnLimit *saved = newer.getLimit(set->objType, set->idSymbol, set->tf, set->addParam, false);
    QVERIFY(saved);
    setRule(saved, LimitTypes::vol, 100);
    const int before = win->itemLimitPasses;
    QVERIFY(hub->limitFactory->fromJson(newer.toJson()));
    // The pass counter makes repeated work visible. The set holds more than five lists, and a
    // check for each of them would give the same colours but a higher count. The chart's pointer
    // to the set stays in use across the reload, so the set must be refilled in place and not
    // replaced.
    QCOMPARE(win->itemLimitPasses - before, 1);
    QVERIFY(coloured());
    QCOMPARE(set->getLimitList(LimitTypes::vol, false)->items().size(), 1);

    // One list changed on its own (the limit dialog's way) applies at once.
    setRule(set, LimitTypes::vol, 200);
    set->getLimitList(LimitTypes::vol, false)->emitChanged();
    QCOMPARE(win->itemLimitPasses - before, 2);
    QVERIFY(!coloured());
}

void tst_ChartStudyPass::horzHistRowsOfTheChangedType()
{
    Chart *win = liveChart();
    QVERIFY(win);
    HorzHistList &list = win->doc.hhist;
    for (int n = 0; n < 2; ++n) {
        list.rows[n].state = list.rows[n].active = list.rows[n].loaded = true;
        list.rows[n].tf = HorzHistTypes::VtfAll;
    }
    list.rows[0].vType = HorzHistTypes::VtVol;
    list.rows[1].vType = HorzHistTypes::VtDelta;
    // A volume row drawn as its maximum only offers no limit.
    list.rows[2] = list.rows[0];
    list.rows[2].mvOnly = true;
    const double p = roundToTick(5000, win->doc.priceStep);
    HorzHistLevel &level = list.levels[list.findOrAddLevel(p)];
    level.values[0] = level.values[1] = level.values[2] = 500;
    win->updateHorzHistLimitMenu();
    TnLimit *set = win->limitSets[3];
    QVERIFY(set);
    // A volume row over the whole chart answers to totalVol, not to vol. Both rules are in place
    // before either list reports, and all three rows hold 500. Reporting delta must therefore
    // colour row 1 alone, although row 0 would match as well; row 0 follows when its own list
    // reports.
    setRule(set, LimitTypes::totalVol, 100);
    setRule(set, LimitTypes::delta, 100);
    set->getLimitList(LimitTypes::delta, false)->emitChanged();
    // The level is looked up by price each time instead of relying on the earlier reference, which
    // is only good as long as the list does not move its elements.
    const HorzHistLevel &after = list.levels.at(list.findLevel(p));
    QVERIFY(after.cells[1].isApply);
    QVERIFY(!after.cells[0].isApply);
    set->getLimitList(LimitTypes::totalVol, false)->emitChanged();
    QVERIFY(list.levels.at(list.findLevel(p)).cells[0].isApply);
    QVERIFY(!list.levels.at(list.findLevel(p)).cells[2].isApply);
    // Even when asked for directly, the maximum-only row stays uncoloured.
    win->checkHorzHistLimits(2);
    QVERIFY(!list.levels.at(list.findLevel(p)).cells[2].isApply);
}

void tst_ChartStudyPass::lineChartStudyLimits()
{
    Chart *win = liveChart();
    QVERIFY(win);
    win->doc.chartKind = TnQmlType::CkLine;
    win->doc.stBarSize.setBool(QStringLiteral("Show"), true);
    win->doc.stCot.setBool(QStringLiteral("Show"), true);
    const double t = win->doc.priceStep;
    const double p = roundToTick(5000, t);
    add(win, p, 10, kNow);
    add(win, p + 4 * t, 10, kNow.addSecs(1));
    // Planted, because two trades do not give a COT value this large. Both rules would match: a
    // range of at least 4 against 2, and 150 against 100. On a line chart only the bar size may be
    // marked; the same bars shown as a footprint get both.
    win->doc.bars[0].deltaSinceHigh = 150;
    QVERIFY(win->doc.bars.at(0).rangeTicks >= 4);
    win->updateOtherLimitMenu();
    setRule(win->limitSets[2], LimitTypes::barSize, 2);
    setRule(win->limitSets[2], LimitTypes::cotHigh, 100);
    win->checkStudyLimits();
    QVERIFY(lit(win, win->doc.bars.at(0).highlightKeys[BarKeySize]));
    QVERIFY(!lit(win, win->doc.bars.at(0).highlightKeys[BarKeyCotHigh]));
    // The same bars as a footprint carry the COT mark too.
    win->doc.chartKind = TnQmlType::CkSingleCluster;
    win->checkStudyLimits();
    QVERIFY(lit(win, win->doc.bars.at(0).highlightKeys[BarKeyCotHigh]));
}

void tst_ChartStudyPass::vertHistLimitMenu_data()
{
    QTest::addColumn<QList<int>>("rows");
    QTest::addColumn<bool>("entry");
    QTest::addColumn<QString>("shown");
    // The columns separate two effects: whether the setup menu shows the limits entry at all, and
    // which items the submenu then offers. Open interest alone hides the entry, while cumulative
    // delta keeps it but offers nothing.
    QTest::newRow("open interest only") << QList<int>{VertHistTypes::VtOI} << false << "";
    QTest::newRow("open interest and volume")
            << QList<int>{VertHistTypes::VtOI, VertHistTypes::VtVol} << true << "vol";
    QTest::newRow("cumulative delta offers nothing")
            << QList<int>{VertHistTypes::VtDayCumDelta} << true << "";
    QTest::newRow("bar size and max delta")
            << QList<int>{VertHistTypes::TnClusterSize, VertHistTypes::VtMaxDelta} << true
            << "barSize deltaMaxMin";
}

void tst_ChartStudyPass::vertHistLimitMenu()
{
    QFETCH(QList<int>, rows);
    QFETCH(bool, entry);
    QFETCH(QString, shown);
    Chart *win = liveChart();
    QVERIFY(win);
    // The menu rows as the setup menu makes them, where the view has not built them.
    if (win->vhistLimitMenu.items.isEmpty()) {
        // Runs over the data types by number, so it covers just the ones declared from vol up to
        // deltaMaxMin.
        for (int t = LimitTypes::vol; t <= LimitTypes::deltaMaxMin; ++t)
            win->vhistLimitMenu.addLimitItem(t, QString(), QString());
    }
    if (win->setupMenu.indexOfAction(QStringLiteral("limit_vhist")) < 0) {
        SetupItem item;
        item.action = QStringLiteral("limit_vhist");
        item.name = item.action;
        win->setupMenu.addItem(item);
    }
    const double p = roundToTick(5000, win->doc.priceStep);
    add(win, p, 150, kNow);
    QList<VertHistItem> list;
    for (int type : rows) {
        VertHistItem row;
        // Marked active by hand, since vHistChanged(), which normally decides this, is not called
        // here.
        row.state = row.active = true;
        row.hType = type;
        list.append(row);
    }
    win->doc.vhist2.rows = list;
    win->updateVertHistLimitMenu();
    QStringList visible;
    for (int r = 0; r < win->vhistLimitMenu.rowCount(); ++r)
        visible << win->vhistLimitMenu.data(win->vhistLimitMenu.index(r), TnSetupModel::ActionRole)
                           .toString();
    // Both lists are sorted before comparing: the test is about which items are offered, not about
    // their order.
    visible.sort();
    QStringList expected = words(shown);
    expected.sort();
    QCOMPARE(visible, expected);
    const int at = win->setupMenu.indexOfAction(QStringLiteral("limit_vhist"));
    QCOMPARE(win->setupMenu.items.at(at).visible, entry);
    QVERIFY(win->limitSets[1]);
    QCOMPARE(win->limitSets[1]->objType, QStringLiteral("Chartvhist"));
}

void tst_ChartStudyPass::vertHistRowsSevenAndEight()
{
    Chart *win = liveChart();
    QVERIFY(win);
    const double p = roundToTick(5000, win->doc.priceStep);
    add(win, p, 150, kNow);
    QList<VertHistItem> list;
    for (int i = 0; i < 8; ++i) {
        VertHistItem row;
        row.state = true;
        row.hType = VertHistTypes::VtVol;
        list.append(row);
    }
    win->doc.vhist2.rows = list;
    win->vHistChanged();
    setRule(win->limitSets[1], LimitTypes::vol, 100);
    win->limitSets[1]->getLimitList(LimitTypes::vol, false)->emitChanged();
    const ClusterChartItem &bar = win->doc.bars.at(0);
    QSet<qint64> keys;
    // The first six rows keep their keys in a fixed array of the bar, and rows seven and eight go
    // on in extraVhistKeys at 0 and 1. All eight must be lit under eight different keys: with a
    // shared key one row's check would overwrite the colour of another. A ninth position must stay
    // dark.
    for (int r = 0; r < 6; ++r) {
        QVERIFY(lit(win, bar.vhistKeys[r]));
        keys.insert(bar.vhistKeys[r]);
    }
    QVERIFY(lit(win, bar.extraVhistKeys[0]));
    QVERIFY(lit(win, bar.extraVhistKeys[1]));
    keys.insert(bar.extraVhistKeys[0]);
    keys.insert(bar.extraVhistKeys[1]);
    QCOMPARE(keys.size(), 8);
    QVERIFY(!lit(win, bar.extraVhistKeys[2]));
}

void tst_ChartStudyPass::liveMatchAlertsOnce()
{
    // The peer's demo set for ES 1-minute footprints: volume 500 red with an alert.
    backendChart(*peer)->serveDemoLimits();
    Chart *win = liveChart();
    QVERIFY(win);
    // The served set comes in after the logon, so the test waits until the list holds a rule. The
    // lookup passes false, otherwise it would create an empty set itself.
    QVERIFY(QTest::qWaitFor(
            [this] {
                TnLimit *set = hub->limitFactory->getLimit(QStringLiteral("Chart"), kEs, 60,
                                                           QStringLiteral("cluster"), false);
                return set && set->getLimitList(LimitTypes::vol, false)
                       && !set->getLimitList(LimitTypes::vol, false)->items().isEmpty();
            },
            10000));
    win->doc.clusterType1 = TnQmlType::CctVol;
    win->updateClusterLimitMenu();
    hub->alertsDisabled = false;
    hub->alertLog.clear();
    const int row = hub->winCtrlIdxByObjName(win->objName);
    QVERIFY(row >= 0);
    // Cleared first, so that a set flag later can only come from the trades below.
    hub->winModel->rows[row].alert = false;
    const double t = win->doc.priceStep;
    const double p = roundToTick(5000, t);
    win->slot_NewTrade(trade(kEs, p, 1, kNow));
    QCOMPARE(hub->alertLog.size(), 0);
    // 600 reaches the rule's 500 and logs one alert. The next 10 bring the same cell to 610, which
    // still matches but is no new event. 700 in another cell of the same bar is one, so the log
    // grows to 2.
    win->slot_NewTrade(trade(kEs, p + t, 600, kNow.addSecs(5)));
    QCOMPARE(hub->alertLog.size(), 1);
    QCOMPARE(hub->alertLog.at(0).dataType, int(LimitTypes::vol));
    QVERIFY(hub->winModel->rows.at(row).alert);
    const ClusterChartItem &bar = win->doc.bars.at(0);
    const int at = bar.cellIndex(p + t);
    QVERIFY(at >= 0);
    QVERIFY(lit(win, bar.cells.at(at).highlightKeys[CellLimitKey]));
    // A second trade in that cell does not alert again; another cell reaching it does.
    win->slot_NewTrade(trade(kEs, p + t, 10, kNow.addSecs(6)));
    QCOMPARE(hub->alertLog.size(), 1);
    win->slot_NewTrade(trade(kEs, p - t, 700, kNow.addSecs(7)));
    QCOMPARE(hub->alertLog.size(), 2);
}

// A second time-frame level that became its profile's POC alerts "New POC" when the POC
// moved by the asked ticks; a shorter move only colours the level.
void tst_ChartStudyPass::tf2NewPocAlerts()
{
    Chart *win = liveChart();
    QVERIFY(win);
    win->doc.tf2Settings.setString(QStringLiteral("DataType"), QStringLiteral("V"));
    const double p = roundToTick(5000, win->doc.priceStep);
    PeriodProfile profile;
    profile.start = kNow;
    ProfileLevel level;
    level.price = p;
    level.volume = 150;
    // This level holds the profile's largest volume, which makes it the POC; the last part of the
    // test takes that away by raising the maximum to 200.
    profile.levels.append(level);
    profile.maxLevelVolume = 150;
    win->doc.periodProfiles.append(profile);
    win->updateOtherLimitMenu();
    QVERIFY(win->limitSets[2]);
    LimitList *list = win->limitSets[2]->getLimitList(LimitTypes::vol, true);
    QVERIFY(list->alertNewPOC());
    list->fromJson(ruleJson(100));
    // The POC settings are applied after the rule has been loaded, so that loading cannot replace
    // them. With 2 ticks asked for, a move of 1 colours the level silently and a move of 3 also
    // alerts. Message and focus are off, so the log alone shows the alert.
    list->setPocAlert(true);
    list->setPocAlertPips(2);
    list->setPocAlertLog(true);
    list->setPocAlertMsg(false);
    list->setPocAlertFocus(false);
    hub->alertsDisabled = false;
    hub->alertLog.clear();

    win->checkTf2LevelLimit(0, 0, 1);
    QCOMPARE(hub->alertLog.size(), 0);
    QVERIFY(lit(win, win->doc.periodProfiles.at(0).levels.at(0).volumeKey));
    win->checkTf2LevelLimit(0, 0, 3);
    QCOMPARE(hub->alertLog.size(), 1);
    QVERIFY2(hub->alertLog.at(0).message.startsWith(QStringLiteral("New POC at ")),
             qPrintable(hub->alertLog.at(0).message));
    QCOMPARE(hub->alertLog.at(0).dataType, int(LimitTypes::vol));
    QVERIFY(lit(win, win->doc.periodProfiles.at(0).levels.at(0).volumeKey));
    // Not the POC any more: no alert, whatever the move.
    win->doc.periodProfiles[0].maxLevelVolume = 200;
    win->checkTf2LevelLimit(0, 0, 3);
    QCOMPARE(hub->alertLog.size(), 1);
}

void tst_ChartStudyPass::independentModeSavesPrivateSets()
{
    Chart *win = liveChart();
    QVERIFY(win);
    // Has to be set before the menus make their sets: in this mode each set belongs to the window
    // and is not registered in the hub's factory, so a change does not reach other charts.
    win->independentMode = true;
    win->updateClusterLimitMenu();
    win->updateVertHistLimitMenu();
    win->updateOtherLimitMenu();
    win->updateHorzHistLimitMenu();
    const LimitTypes::DataType types[] = {LimitTypes::vol, LimitTypes::vol, LimitTypes::barSize,
                                          LimitTypes::totalVol};
    for (int i = 0; i < 4; ++i) {
        QVERIFY(win->limitSets[i]);
        QVERIFY(!hub->limitFactory->limits().contains(win->limitSets[i]));
        // A different value in every set, 321 to 324, so that two sets written into each other's
        // field of the record would be noticed.
        setRule(win->limitSets[i], types[i], 321 + i);
    }
    TnLayoutData rec;
    win->saveLayout(&rec);
    // Record order: cluster, vertical histogram, other, horizontal histogram.
    const QString *texts[] = {&rec.limit1, &rec.limit2, &rec.limit3, &rec.limit4};
    for (int i = 0; i < 4; ++i) {
        // The sets are read back into a fresh object, so the values come from the saved text and
        // not from the window.
        TnLimit read(QStringLiteral("Chart"), kEs, 60, QString());
        QVERIFY(read.fromJson(texts[i]->toUtf8()));
        const LimitList *list = read.getLimitList(types[i], false);
        QVERIFY2(list && list->items().size() == 1, qPrintable(*texts[i]));
        QCOMPARE(list->items().at(0).value, 321 + i);
    }
}

// ---- Alerts ----

QUuid tst_ChartStudyPass::addAlertLine(Chart *win, double price, int side, qint64 idAlert,
                                       int sid, bool send)
{
    // The list is fetched on the first call only; further calls append to the same one. Chart type
    // and time frame must agree with the chart, or the line is not one of its own and takes no
    // part. An idAlert above 0 marks a line backed by a server alert, and sid then names its
    // instrument. The uuid is returned rather than a reference, because later appends may move the
    // lines.
    if (!win->doc.lineList)
        win->initLineList(win->doc.lineList, win->doc.idBaseSymbol);
    LineItem line;
    line.uuid = QUuid::createUuid();
    line.cdate = kNow.date();
    line.lineType = 1;
    line.linePos = LineTypes::LpPrice;
    line.price = price;
    line.alertSide = side;
    line.chartType = TnQmlType::TimeFrame;
    line.tf = 60;
    line.idAlert = idAlert;
    line.sid = sid;
    line.alertMsg = false;
    line.alertSend = send;
    line.alertRepeat = false;
    line.alertFocus = false;
    win->doc.lineList->lines.append(line);
    return line.uuid;
}

TarnexItem tst_ChartStudyPass::tarnexRow(int type, int val, int tf, int side, bool maxVal)
{
    TarnexItem row;
    row.uuid = QUuid::createUuid();
    row.type = type;
    row.val = val;
    row.tf = tf;
    row.side = side;
    row.maxVal = maxVal;
    // One price step per level, so a mark is one step high. The uuid made above is what a logged
    // alert later carries as its rule id.
    row.tickSize = 1;
    row.alert = true;
    row.a_log = true;
    return row;
}

// Despite the word, alerts stay switched on and are logged; only the sound is kept out. Call it
// before the first trade, as it also empties the log and the phone queue whose sizes the tests
// compare.
void tst_ChartStudyPass::quietAlerts()
{
    // This machine's media backend cannot make a player.
    hub->soundAvailable = false;
    hub->alertsDisabled = false;
    hub->alertLog.clear();
    hub->mobileAlertQueue.clear();
}

void tst_ChartStudyPass::priceAlertLines_data()
{
    QTest::addColumn<int>("side");
    QTest::addColumn<double>("price");
    QTest::addColumn<bool>("fires");
    // Reaching the line is enough: with the line at 100, a trade at exactly 100.00 fires on both
    // sides.
    QTest::newRow("above: 99.75 no") << 1 << 99.75 << false;
    QTest::newRow("above: 100.00") << 1 << 100.0 << true;
    QTest::newRow("above: 100.25") << 1 << 100.25 << true;
    QTest::newRow("below: 99.75") << -1 << 99.75 << true;
    QTest::newRow("below: 100.00") << -1 << 100.0 << true;
    QTest::newRow("below: 100.25 no") << -1 << 100.25 << false;
}

void tst_ChartStudyPass::priceAlertLines()
{
    QFETCH(int, side);
    QFETCH(double, price);
    QFETCH(bool, fires);
    Chart *win = liveChart();
    QVERIFY(win);
    quietAlerts();
    const QUuid id = addAlertLine(win, 100, side);
    // Lines of other charts and plain lines take no part.
    addAlertLine(win, 100, side);
    win->doc.lineList->lines.last().tf = 300;
    addAlertLine(win, 100, side);
    win->doc.lineList->lines.last().lineType = 0;
    // Reset so that a change can only come from the firing: an alert alters the line, and the hub
    // then has to know that its lines have changed.
    hub->lines->changed = false;
    LineList *lines = win->doc.lineList;
    const auto fired = [lines, id] { return lines->lines.at(lines->indexOf(id)).alertFired; };

    win->slot_NewTrade(trade(kEs, price, 1, kNow));
    QCOMPARE(fired(), fires);
    QCOMPARE(hub->alertLog.size(), fires ? 1 : 0);
    QCOMPARE(hub->lines->changed, fires);
    QVERIFY(!lines->lines.at(1).alertFired && !lines->lines.at(2).alertFired);
    if (fires) {
        const AlertLogItem &logged = hub->alertLog.first();
        // The message names the line's own price, 100, while the value is the price of the trade
        // that fired it.
        QCOMPARE(logged.message, (side == 1 ? QStringLiteral("Price Above ")
                                            : QStringLiteral("Price Below "))
                                         + TnData::priceToStr(win->symbol, 100, 0));
        QCOMPARE(logged.valueText, TnData::priceToStr(win->symbol, price, 0));
        QCOMPARE(logged.ruleId, id);
        QCOMPARE(logged.dataType, int(LimitTypes::price));
        QCOMPARE(logged.className, QStringLiteral("Chart"));
    }
    // Through the line: a triggered line stays quiet, an armed one fires now, once.
    win->slot_NewTrade(trade(kEs, 100 + side * 0.5, 1, kNow.addSecs(1)));
    win->slot_NewTrade(trade(kEs, 100 + side * 0.75, 1, kNow.addSecs(2)));
    QVERIFY(fired());
    QCOMPARE(hub->alertLog.size(), 1);
    lines->lines.clear();
}

void tst_ChartStudyPass::priceAlertServerRowAndPhone_data()
{
    QTest::addColumn<qint64>("idAlert");
    QTest::addColumn<bool>("disabled");
    QTest::addColumn<int>("logged");
    QTest::addColumn<int>("phone");
    // Every line here asks for the phone. A server alert loses its row and is logged but not
    // queued, and a local line leaves the row alone and is queued. With alerts disabled the line
    // still counts as fired and the server row still goes, just without log or phone.
    QTest::newRow("server alert: its row goes, no phone") << qint64(1700000000321) << false << 1 << 0;
    QTest::newRow("local line sent to the phone") << qint64(0) << false << 1 << 1;
    QTest::newRow("all alerts disabled: silent") << qint64(1700000000321) << true << 0 << 0;
}

void tst_ChartStudyPass::priceAlertServerRowAndPhone()
{
    QFETCH(qint64, idAlert);
    QFETCH(bool, disabled);
    QFETCH(int, logged);
    QFETCH(int, phone);
    Chart *win = liveChart();
    QVERIFY(win);
    quietAlerts();
    hub->mobileAlertsOn = 1;
    hub->mobileMinuteStart = QDateTime();
    while (hub->priceAlertModel.rowCount() > 0)
        hub->priceAlertModel.removeRows(0, 1);
    PriceAlertItem row;
    row.sid = kEs;
    row.aid = 1700000000321;
    row.side = 1;
    hub->priceAlertModel.addRow(row);
    // Attached once the model is filled, so it watches the removal during the trade: a row taken
    // out without the proper model signals fails the test.
    QAbstractItemModelTester tester(&hub->priceAlertModel,
                                    QAbstractItemModelTester::FailureReportingMode::QtTest);
    const QUuid id = addAlertLine(win, 100, 1, idAlert, idAlert > 0 ? kEs : 0, true);
    hub->alertsDisabled = disabled;
    win->slot_NewTrade(trade(kEs, 100.25, 1, kNow));
    LineList *lines = win->doc.lineList;
    QVERIFY(lines->lines.at(lines->indexOf(id)).alertFired);
    QCOMPARE(hub->priceAlertModel.rowCount(), idAlert > 0 ? 0 : 1);
    QCOMPARE(hub->alertLog.size(), logged);
    QCOMPARE(hub->mobileAlertQueue.size(), phone);
    if (phone > 0)
        QCOMPARE(hub->mobileAlertQueue.first().ruleId, id);
    hub->alertsDisabled = false;
    lines->lines.clear();
}

void tst_ChartStudyPass::priceAlertSkipsTheHeldLine()
{
    Chart *win = liveChart();
    QVERIFY(win);
    quietAlerts();
    const QUuid id = addAlertLine(win, 100, 1);
    LineList *lines = win->doc.lineList;
    // The pointer holds the line (it is being moved).
    win->doc.editedLine = lines->lines.first();
    win->slot_NewTrade(trade(kEs, 100.25, 1, kNow));
    QVERIFY(!lines->lines.first().alertFired);
    QVERIFY(hub->alertLog.isEmpty());
    // A trade at the same price runs no check; the next move does, once the line is let go.
    win->doc.editedLine.uuid = QUuid();
    win->slot_NewTrade(trade(kEs, 100.25, 1, kNow.addSecs(1)));
    QVERIFY(!lines->lines.first().alertFired);
    win->slot_NewTrade(trade(kEs, 100.5, 1, kNow.addSecs(2)));
    QVERIFY(lines->lines.at(lines->indexOf(id)).alertFired);
    QCOMPARE(hub->alertLog.size(), 1);
    lines->lines.clear();
}

void tst_ChartStudyPass::peerDemoChartLineFiresOnce()
{
    Chart *win = liveChart();
    QVERIFY(win);
    quietAlerts();
    // Stopped so that the quote read here and the one the peer uses for its demo line are the
    // same; with a running feed the price could move between the two.
    stream->stopFeed();
    const double start = stream->feedQuote(1001).price;
    BackendChart *chart = backendChart(*peer);
    chart->serveDemoAlertLine(18301802, [this] { return stream->feedQuote(18301802).price; }, 0.02);
    chart->serveDemoChartAlertLine(kEs, [this] { return stream->feedQuote(1001).price; }, 0.5);
    // The user lines the peer serves, read as the hub reads them.
    const QString packed = chart->selfParams.value(QStringLiteral("userLines")).content;
    QVERIFY(TnBaseJSON::unpack(*hub->lines, packed.toLatin1()));
    QVERIFY(hub->lines->getLineList(18301802, false));
    // The unpack has filled the hub's lines anew, so the window's pointer is dropped and the list
    // looked up again.
    win->doc.lineList = nullptr;
    win->initLineList(win->doc.lineList, kEs);
    LineList *lines = win->doc.lineList;
    QCOMPARE(lines->lines.size(), 1);
    // A copy, so it stays usable after the lines are unpacked a second time at the end.
    const LineItem demo = lines->lines.first();
    QCOMPARE(demo.lineType, 1);
    QCOMPARE(demo.chartType, int(TnQmlType::TimeFrame));
    QCOMPARE(demo.tf, 60);
    QCOMPARE(demo.alertSide, 1);
    QVERIFY(demo.alertMsg && demo.alertSend);
    QCOMPARE(demo.idAlert, 0);
    QVERIFY(priceEqual(demo.price, start + 0.5));
    QVERIFY(win->doc.isLineForThisChart(demo));

    // Below the line nothing; through it one alert, then the triggered line blinks.
    win->slot_NewTrade(trade(kEs, demo.price - 0.25, 1, kNow));
    QVERIFY(hub->alertLog.isEmpty());
    win->slot_NewTrade(trade(kEs, demo.price + 0.25, 1, kNow.addSecs(1)));
    QCOMPARE(hub->alertLog.size(), 1);
    QVERIFY(lines->lines.first().alertFired);
    win->slot_NewTrade(trade(kEs, demo.price - 0.25, 1, kNow.addSecs(2)));
    win->slot_NewTrade(trade(kEs, demo.price + 0.5, 1, kNow.addSecs(3)));
    QCOMPARE(hub->alertLog.size(), 1);
    // A 5-minute chart does not show it.
    win->doc.timeFrame = 300;
    QVERIFY(!win->doc.isLineForThisChart(demo));
    // Loaded again, the line is armed again.
    QVERIFY(TnBaseJSON::unpack(*hub->lines, packed.toLatin1()));
    QVERIFY(!hub->lines->getLineList(kEs, false)->lines.first().alertFired);
    hub->lines->getLineList(kEs, false)->lines.clear();
}

void tst_ChartStudyPass::tdSequential_data()
{
    QTest::addColumn<QList<int>>("closes");
    QTest::addColumn<QList<int>>("marks");
    // The trade after which the alert is logged (it opens the bar after the ninth); -1 none.
    QTest::addColumn<int>("alertAt");
    QTest::addColumn<QString>("message");
    // Each close is compared with the one four bars earlier, so the first four bars have no count.
    // Bar 4 closes at 1 against 0 and counts 1, bar 12 closes at 9 against 5 and completes the
    // nine. Bar 13 is higher too, but gets 0, since a count does not run past nine.
    QTest::newRow("nine higher closes, then a tenth")
            << QList<int>{0, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}
            << QList<int>{0, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 0} << 13
            << QStringLiteral("TD Sequential Up");
    QTest::newRow("nine lower closes")
            << QList<int>{20, 20, 20, 20, 19, 18, 17, 16, 15, 14, 13, 12, 11}
            << QList<int>{0, 0, 0, 0, -1, -2, -3, -4, -5, -6, -7, -8, -9} << 13
            << QStringLiteral("TD Sequential Down");
    // Bar 7 closes at 0, equal to bar 3, which ends the count at 0. Bar 8 closes at 5 against 1
    // and starts over at 1.
    QTest::newRow("an equal close resets the up count")
            << QList<int>{0, 0, 0, 0, 1, 2, 3, 0, 5} << QList<int>{0, 0, 0, 0, 1, 2, 3, 0, 1}
            << -1 << QString();
    QTest::newRow("a lower close counts down on its own")
            << QList<int>{0, 0, 0, 0, 1, 2, 3, -1, 4} << QList<int>{0, 0, 0, 0, 1, 2, 3, -1, 1}
            << -1 << QString();
    QTest::newRow("fewer than five bars") << QList<int>{0, 1, 2, 3} << QList<int>{0, 0, 0, 0}
                                          << -1 << QString();
}

void tst_ChartStudyPass::tdSequential()
{
    QFETCH(QList<int>, closes);
    QFETCH(QList<int>, marks);
    QFETCH(int, alertAt);
    QFETCH(QString, message);
    Chart *win = liveChart();
    QVERIFY(win);
    quietAlerts();
    win->doc.stTDSequential.setBool(QStringLiteral("Show"), true);
    win->doc.stTDSequential.setBool(QStringLiteral("Alert"), true);
    win->doc.stTDSequential.setBool(QStringLiteral("AlertMessage"), false);
    // A sound named by the saved settings that is no audio file is not taken.
    win->doc.stTDSequential.setString(QStringLiteral("AlertSound"), QStringLiteral("file:///etc/passwd"));
    const double t = win->doc.priceStep;
    int loggedAt = -1;
    // One trade a bar at its close; a trade inside a bar never checks.
    for (int k = 0; k <= closes.size(); ++k) {
        const double close = 5000 + (k < closes.size() ? closes.at(k) : closes.last()) * t;
        // The first trade of a bar lies a step above its close and the second sets the close.
        // Counting on the first would use a wrong price and would show up as a wrong mark or an
        // alert in the wrong place.
        win->slot_NewTrade(trade(kEs, close + t, 1, kNow.addSecs(60 * k)));
        win->slot_NewTrade(trade(kEs, close, 1, kNow.addSecs(60 * k + 30)));
        if (loggedAt < 0 && !hub->alertLog.isEmpty())
            loggedAt = k;
    }
    QCOMPARE(win->doc.bars.size(), closes.size() + 1);
    QList<int> got;
    for (int k = 0; k < closes.size(); ++k)
        got << win->doc.bars.at(k).tdSequential;
    QCOMPARE(got, marks);
    QCOMPARE(loggedAt, alertAt);
    QCOMPARE(hub->alertLog.size(), alertAt >= 0 ? 1 : 0);
    if (alertAt < 0)
        return;
    const AlertLogItem &logged = hub->alertLog.first();
    QCOMPARE(logged.message, message);
    QCOMPARE(logged.valueText, QStringLiteral("9"));
    QCOMPARE(logged.dataType, int(LimitTypes::price));
    QVERIFY(logged.ruleId.isNull());
    // The finished count is stored as the index of its ninth bar, with the sign giving the
    // direction: 12 for up, -12 for down.
    QCOMPARE(win->doc.tdValues, QList<qint64>{message.endsWith(QLatin1String("Up")) ? 12 : -12});
}

void tst_ChartStudyPass::tdSequentialRebuildAlertsNothing()
{
    Chart *win = liveChart();
    QVERIFY(win);
    quietAlerts();
    win->doc.stTDSequential.setBool(QStringLiteral("Show"), true);
    win->doc.stTDSequential.setBool(QStringLiteral("Alert"), true);
    const double t = win->doc.priceStep;
    const QList<int> closes{0, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    // The bars lie an hour back, from 16:00 to 16:13. The live trade at 17:00 below therefore
    // opens a new bar and closes the last loaded one.
    for (int k = 0; k < closes.size(); ++k)
        add(win, 5000 + closes.at(k) * t, 1, kNow.addSecs(60 * k - 3600));
    // A mark of an earlier count goes with the rebuild.
    win->doc.bars[1].tdSequential = 5;
    win->buildStudies();
    QList<int> got;
    for (const ClusterChartItem &bar : std::as_const(win->doc.bars))
        got << bar.tdSequential;
    // The live chart's last bar is still forming: not counted.
    QCOMPARE(got, (QList<int>{0, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 0}));
    QCOMPARE(win->doc.tdValues, QList<qint64>{12});
    QVERIFY(hub->alertLog.isEmpty());
    // It closes: the tenth higher close marks and alerts nothing.
    win->slot_NewTrade(trade(kEs, 5000 + 11 * t, 1, kNow));
    QCOMPARE(win->doc.bars.at(13).tdSequential, 0);
    QVERIFY(hub->alertLog.isEmpty());
    // Off: the rebuild leaves no marks.
    win->doc.stTDSequential.setBool(QStringLiteral("Show"), false);
    win->rebuildTdSequential();
    QCOMPARE(win->doc.bars.at(12).tdSequential, 0);
    QVERIFY(win->doc.tdValues.isEmpty());
}

void tst_ChartStudyPass::tarnexRows_data()
{
    QTest::addColumn<bool>("thousandths");
    QTest::addColumn<TarnexItem>("row");
    // Trades: seconds after 17:00, ticks above 5000, volume, side.
    QTest::addColumn<QList<QList<int>>>("trades");
    QTest::addColumn<int>("marks");
    QTest::addColumn<int>("alerts");
    // A row adds up each price level within its own period, here 300 seconds from 17:00. The two
    // prints at one price reach 300 + 200 = 500, which marks and alerts; the 600 four steps up is
    // marked too but does not alert, because a row alerts once in a period.
    QTest::newRow("500: the first level that reaches it")
            << false << tarnexRow(TnQmlType::CctVol, 500)
            << QList<QList<int>>{{0, 0, 300, 1}, {10, 0, 200, 1}, {20, 4, 600, 1}} << 2 << 1;
    QTest::newRow("500: not reached") << false << tarnexRow(TnQmlType::CctVol, 500)
                                      << QList<QList<int>>{{0, 0, 499, 1}, {10, 1, 499, 1}} << 0 << 0;
    // The trades at 0 and 200 seconds share a period, and the one at 300 opens the next. That
    // makes three marks and two alerts.
    QTest::newRow("500: again in a period starting on a later bar")
            << false << tarnexRow(TnQmlType::CctVol, 500)
            << QList<QList<int>>{{0, 0, 500, 1}, {200, 1, 500, 1}, {300, 0, 500, 1}} << 3 << 2;
    QTest::newRow("side -1 ignores positive deltas")
            << false << tarnexRow(TnQmlType::CctDelta, 100, 300, -1)
            << QList<QList<int>>{{0, 0, 200, 1}, {5, 2, 150, -1}} << 1 << 1;
    QTest::newRow("side 1 ignores negative deltas")
            << false << tarnexRow(TnQmlType::CctDelta, 100, 300, 1)
            << QList<QList<int>>{{0, 0, 200, -1}, {5, 2, 50, 1}} << 0 << 0;
    QTest::newRow("maxVal on volume: only the largest")
            << false << tarnexRow(TnQmlType::CctVol, 100, 300, 0, true)
            << QList<QList<int>>{{0, 0, 300, 1}, {5, 2, 200, 1}} << 1 << 1;
    // All four deltas pass 100 in size, but only the largest each way, 300 and -250, are marked.
    // They lie in the same period, so one alert is logged.
    QTest::newRow("maxVal on delta: the largest each way")
            << false << tarnexRow(TnQmlType::CctDelta, 100, 300, 0, true)
            << QList<QList<int>>{{0, 0, 300, 1}, {1, 1, 200, 1}, {2, 3, 250, -1}, {3, 4, 150, -1}}
            << 2 << 1;
    QTest::newRow("trades: three prints") << false << tarnexRow(TnQmlType::CctTrades, 3)
                                          << QList<QList<int>>{{0, 0, 9, 1}, {1, 0, 1, -1}, {2, 0, 1, 1}}
                                          << 1 << 1;
    // The rule is in whole units and the trades in thousandths: 5 stands for 5000, reached by 4999
    // + 1 and missed by 4999 alone.
    QTest::newRow("thousandths: 5 matches 5000")
            << true << tarnexRow(TnQmlType::CctVol, 5)
            << QList<QList<int>>{{0, 0, 4999, 1}, {1, 0, 1, 1}} << 1 << 1;
    QTest::newRow("thousandths: 4999 is below 5")
            << true << tarnexRow(TnQmlType::CctVol, 5) << QList<QList<int>>{{0, 0, 4999, 1}}
            << 0 << 0;
}

void tst_ChartStudyPass::tarnexRows()
{
    QFETCH(bool, thousandths);
    QFETCH(TarnexItem, row);
    QFETCH(QList<QList<int>>, trades);
    QFETCH(int, marks);
    QFETCH(int, alerts);
    Chart *win = liveChart();
    QVERIFY(win);
    quietAlerts();
    // Volume counted in thousandths, as crypto instruments count it.
    details(kEs)->trt = thousandths ? 3 : 0;
    const double t = win->doc.priceStep;
    // A loaded bar ten minutes before: the live trades extend the chart.
    add(win, 5000 - 20 * t, 1, kNow.addSecs(-600));
    // A row of a period no longer than the chart's bars takes no part.
    win->doc.tarnex.rows = {row, tarnexRow(TnQmlType::CctVol, 1, 60)};
    win->rebuildTarnexLevels();
    QCOMPARE(win->doc.tarnexLevels.size(), 1);
    for (const QList<int> &x : trades)
        win->slot_NewTrade(trade(kEs, 5000 + x.at(1) * t, x.at(2), kNow.addSecs(x.at(0)), x.at(3)));
    QCOMPARE(win->doc.tarnexMarks.size(), marks);
    QCOMPARE(hub->alertLog.size(), alerts);
    for (const TarnexMark &mark : std::as_const(win->doc.tarnexMarks)) {
        QCOMPARE(mark.row, 0);
        QVERIFY(priceEqual(mark.high - mark.low, t));
        // Bar 0 is the one loaded ten minutes earlier. Marks belong to the live trades, so none
        // may begin there.
        QVERIFY(mark.firstBar >= 1);
    }
    for (const AlertLogItem &logged : std::as_const(hub->alertLog)) {
        QCOMPARE(logged.ruleId, row.uuid);
        QVERIFY(logged.message.startsWith(QStringLiteral("TK Above ")
                                          + TnData::volumeToShortStrStatic(row.val)
                                          + QStringLiteral(" Price ")));
    }
    details(kEs)->trt = 0;
}

void tst_ChartStudyPass::tarnexRebuildThenFirstLiveTrade()
{
    Chart *win = liveChart();
    QVERIFY(win);
    quietAlerts();
    const double t = win->doc.priceStep;
    // Loaded: 600 at 5000 in the current five minutes, 700 two ticks up in the one before.
    add(win, 5000 + 2 * t, 700, kNow.addSecs(-120));
    add(win, 5000, 600, kNow);
    TarnexItem row = tarnexRow(TnQmlType::CctVol, 500);
    TarnexItem wide = tarnexRow(TnQmlType::CctVol, 500);
    wide.tickSize = 4;
    wide.alert = false;
    win->doc.tarnex.rows = {row, wide};
    win->rebuildTarnexLevels();
    QVERIFY(hub->alertLog.isEmpty());
    QCOMPARE(win->doc.tarnexLevels.size(), 2);
    // Both periods marked by both rows; a wider row covers its cells and half a step more.
    QCOMPARE(win->doc.tarnexMarks.size(), 4);
    for (const TarnexMark &mark : std::as_const(win->doc.tarnexMarks))
        QVERIFY(priceEqual(mark.high - mark.low, mark.row == 0 ? t : 5 * t));
    // The rebuild marks old levels without alerting. The row still at -1 is what leaves the alert
    // to the first live trade, even for a level that qualified long before.
    QCOMPARE(win->doc.tarnex.rows.at(0).workValue, -1);
    // The first live trade: one alert for the level that already qualifies.
    win->slot_NewTrade(trade(kEs, 5000 + t, 1, kNow.addSecs(5)));
    QCOMPARE(hub->alertLog.size(), 1);
    const AlertLogItem &logged = hub->alertLog.first();
    QCOMPARE(logged.message, QStringLiteral("TK Above ") + TnData::volumeToShortStrStatic(500)
                                     + QStringLiteral(" Price ")
                                     + TnData::priceToStr(win->symbol, 5000, 0));
    QCOMPARE(logged.dataType, int(LimitTypes::vol));
    QCOMPARE(logged.typeName, LimitList::DataTypeToHumanStr(LimitTypes::vol));
    QCOMPARE(logged.valueText, hub->volumeToStr(600, win->symbol));
    // This takes the level at 5000 + t to 601, which adds one more mark, but the row has already
    // alerted in this period.
    win->slot_NewTrade(trade(kEs, 5000 + t, 600, kNow.addSecs(6)));
    QCOMPARE(hub->alertLog.size(), 1);
    QCOMPARE(win->doc.tarnexMarks.size(), 5);
}

void tst_ChartStudyPass::tarnexChangedStoresUnderTheBase_data()
{
    QTest::addColumn<int>("base");
    QTest::newRow("base instrument") << kEs;
    QTest::newRow("no base instrument") << 0;
}

void tst_ChartStudyPass::tarnexChangedStoresUnderTheBase()
{
    QFETCH(int, base);
    Chart *win = liveChart();
    QVERIFY(win);
    QVERIFY(win->hasPlot());
    quietAlerts();
    add(win, 5000, 600, kNow);
    win->doc.idBaseSymbol = base;
    const TarnexItem row = tarnexRow(TnQmlType::CctVol, 500);
    // Given with the shorter period first, so that the sorting has something to change. The
    // 60-second row is stored with the other but gets no accumulator on one-minute bars.
    win->doc.tarnex.rows = {tarnexRow(TnQmlType::CctVol, 100, 60), row};
    win->tarnexChanged();
    // Sorted: the longer period first.
    QCOMPARE(win->doc.tarnex.rows.first().uuid, row.uuid);
    QString stored;
    // Rows are stored under the base instrument's id. With no base there is no key to store them
    // under, and the lookup has to fail, while the rebuild below must still happen.
    QCOMPARE(hub->propSaver->getData(stored, QStringLiteral("tarnex"), QString(), base, 0, QString()),
             base > 0);
    if (base > 0) {
        TarnexList read;
        QVERIFY(read.fromJson(stored.toUtf8()));
        QCOMPARE(read.rows.size(), 2);
        QCOMPARE(read.rows.first().uuid, row.uuid);
    }
    // Rebuilt either way: one accumulator, its level marked, nothing alerted.
    QCOMPARE(win->doc.tarnexLevels.size(), 1);
    QCOMPARE(win->doc.tarnexMarks.size(), 1);
    QVERIFY(hub->alertLog.isEmpty());
}

void tst_ChartStudyPass::tarnexTemplatesLeaveTheLevels()
{
    Chart *win = liveChart();
    QVERIFY(win);
    quietAlerts();
    add(win, 5000, 600, kNow);
    const TarnexItem row = tarnexRow(TnQmlType::CctVol, 500);
    win->doc.tarnex.rows = {row};
    // A template carries the rows, uuids included, and nothing else. Loading one neither stores
    // the rows for the instrument nor rebuilds levels or marks; tarnexChanged() is the step that
    // does both.
    win->saveTarnexTemplate(QStringLiteral("Five hundred"));
    win->doc.tarnex.rows.clear();
    win->loadTarnexTemplate(QStringLiteral("Five hundred"));
    QCOMPARE(win->doc.tarnex.rows.size(), 1);
    QCOMPARE(win->doc.tarnex.rows.first().uuid, row.uuid);
    QString stored;
    QVERIFY(!hub->propSaver->getData(stored, QStringLiteral("tarnex"), QString(), kEs, 0, QString()));
    QVERIFY(win->doc.tarnexLevels.isEmpty());
    QVERIFY(win->doc.tarnexMarks.isEmpty());
}

void tst_ChartStudyPass::peerDemoTarnexRowIsReadOnSelection()
{
    backendChart(*peer)->serveDemoTarnex(kEs);
    Chart *win = open();
    QVERIFY(win);
    hub->clock = [] { return kNow; };
    SymbolInfoItem *es = details(kEs);
    QVERIFY(es);
    // The property saver the peer serves, read as the hub reads it at the logon.
    const QString packed = backendChart(*peer)->selfParams.value(QStringLiteral("propSaver")).content;
    QVERIFY(TnBaseJSON::unpack(*hub->propSaver, packed.toLatin1()));
    // Checked before the selection, so that a missing row further down can be laid to the
    // selection and not to the data served.
    QVERIFY(hub->propSaver->find(QStringLiteral("tarnex"), QString(), kEs, 0, QString()) >= 0);
    win->selectSymbol(es, 0);
    QCOMPARE(win->doc.tarnex.rows.size(), 1);
    const TarnexItem &row = win->doc.tarnex.rows.first();
    QCOMPARE(row.val, 500);
    QCOMPARE(row.tf, 300);
    QCOMPARE(row.type, int(TnQmlType::CctVol));
    QVERIFY(row.alert && row.state);
}

// Supplies main() with the application object the windows need. The class with Q_OBJECT lives in a
// source file rather than a header, so its generated moc code has to be included after it, or the
// test would not link.
QTEST_MAIN(tst_ChartStudyPass)
#include "tst_chartstudypass.moc"
