// The Cluster Search window: its search rules and row building on their own, then the
// window as the program opens it, the real hub logged on to the loopback peer, whose chart
// data come from its market model and whose group parameters keep the profiles.
#include "module/clustersearch/clustersearch.h"
#include "module/clustersearch/clustersearchmodeltypes.h"
#include "backendchart.h"
#include "marketmodel.h"
#include "chart/data/clusterchart.h"
#include "hub/tndata.h"
#include "limits/limitlist.h"
#include "limits/tnlimit.h"
#include "market/symbolinfoitem.h"
#include "streampeer.h"
#include "testtrading.h"
#include "stream/todaychart.h"
#include "qmlerrorguard.h"

#include <QAbstractItemModelTester>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using Cols = ClusterSearchModelTypes;

namespace {

// Upper bound of a wait for a load or a job: each wait ends as soon as its event comes.
constexpr int kLoadBoundMs = 180000;

// Ids of instruments. The contract a window follows has an id of its own, kept in rec.idSymbol,
// and the tests below use each where it belongs.
constexpr int kEs = 100;      // ES, a future on CME (not a real-time exchange), tick 0.25
constexpr int kNq = 101;      // NQ
constexpr int kStock = 10000; // a US stock: a real-time exchange

// Reads through data(), the way a view does, so it gives the shown text. Raw values are compared
// through rowList() instead.
QString cell(const ClusterSearchModel &m, int row, int col)
{
    return m.data(m.index(row, col), Qt::DisplayRole).toString();
}

// A bar of the chart: open time, high/low in ticks of 0.25 from 5000, cells of (price,
// volume, delta tick, delta aggressor).
ClusterChartItem bar(const QDateTime &time, int ticks,
                     const QList<std::tuple<double, qint64, qint64, qint64>> &cells = {})
{
    ClusterChartItem b;
    b.time = time;
    b.low = 5000;
    // The size counts price levels, not steps: 4 ticks are 5000, 5000.25, 5000.50 and 5000.75, so
    // the high is three steps above the low.
    b.high = 5000 + (ticks - 1) * 0.25;
    b.open = b.low;
    b.close = b.high;
    b.rangeTicks = ticks;
    b.volume = 0;
    for (const auto &[price, volume, dt, da] : cells) {
        ClusterCell c;
        c.price = price;
        c.volume = volume;
        c.deltaTick = dt;
        c.deltaAggr = da;
        c.trades = 1;
        b.cells.append(c);
        // The bar's volume is the sum of its cells. Cells of 10, 40, 5 and 1 give 56, with 40 as
        // the largest cell; a bar without cells keeps 0.
        b.volume += volume;
        // The strict comparison leaves the point of control at the first of several cells with
        // equal volume.
        if (volume > b.maxCellVolume) {
            b.maxCellVolume = volume;
            b.pocPrice = price;
        }
    }
    return b;
}

SymbolInfoItem future()
{
    SymbolInfoItem s;
    s.id = kEs;
    s.symbol = QStringLiteral("ES");
    s.md = 0.25;
    s.idSecType = 3;
    return s;
}

QDateTime at(int h, int m, int s = 0, int ms = 0)
{
    // A fixed day in UTC, so expected dates depend neither on the day of the run nor on the
    // machine's time zone.
    return QDateTime(QDate(2026, 12, 14), QTime(h, m, s, ms), Qt::UTC);
}

} // namespace

// Qt Test calls the private slots by name: initTestCase once, then init and cleanup around every
// test and every data row. Each case therefore gets a fresh backend, hub and window, the pure rule
// tests included. The peer, stream, hub and engine come from TestTrading.
class tst_ClusterSearch : public QObject, public TestTrading
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    // Search rules.
    void maxPeriod_data();
    void maxPeriod();
    void passPlan_data();
    void passPlan();
    void barSizeFilter_data();
    void barSizeFilter();
    void timeFilter_data();
    void timeFilter();
    void maxDelta_data();
    void maxDelta();
    void rowValues_data();
    void rowValues();
    void rowCut();

    // The window against the peer.
    void hourSearchPasses_data();
    void hourSearchPasses();
    void rangeVolumeTickDays();
    void filtersNarrow();
    void cutNamedInFooter();
    void applyChecks_data();
    void applyChecks();
    void weekWidensRange();
    void failedDayClears();
    void sortLimitsCopyCsv();
    void csvColumns_data();
    void csvColumns();
    void profilesSaveListDelete();
    void profileOfOtherInstrument();
    void profileDaysWindow();
    void profilesSurviveLogon();
    void layoutEndingTodaySearches();
    void contractRollReapplies();
    void clearDuringJob_data();
    void clearDuringJob();

private:
    ClusterSearch *open();
    bool choose(int id);
    // Sets the controls and applies; waits for the search's end.
    bool search(const QDate &from, const QDate &to, int type = 0, int tf = 3600, int range = 0);
    // All three conditions are needed. applied turns true as soon as a search is accepted, before
    // any data has come, so it does not show by itself that the rows are in.
    bool loaded() const { return win->applied && !win->waitsForData() && !win->busy; }
    QQuickWindow *lastDialog() const;
    QString dialogText() const;
    QDate today() const { return win->symbolDate(); }
    QDate tradingDaysBack(int n) const;
    QList<int> kindsSince(int before) const;

    // Not owned here: cleanup only forgets the pointer, and stopAll takes the program down.
    ClusterSearch *win = nullptr;
    std::unique_ptr<QAbstractItemModelTester> tester;
    std::unique_ptr<QAbstractItemModelTester> headerTester;
    QTemporaryDir dir;
};

// The guard is in place before initApp, so QML messages from the start of the application reach it
// as well.
void tst_ClusterSearch::initTestCase()
{
    QmlErrorGuard::install();
    QVERIFY(initApp("tst_clustersearch"));
    QVERIFY(dir.isValid());
}

// The order counts. Stored data are cleared before anything can read them, the peer must run
// before the chart handlers can be installed on it, and both servers must be up before the hub
// starts and logs on.
void tst_ClusterSearch::init()
{
    resetStore();
    clearAppData();
    QVERIFY(startBackend());
    installChart(*peer);
    installToday(*peer);
    QVERIFY(startStream());
    stream->stopFeed();
    QVERIFY(startHub(true));
    QVERIFY(logOn());
    // Logging on does not mean the windows are there: the main market watch still has to load its
    // QML before a further window is opened.
    QTRY_VERIFY_WITH_TIMEOUT(hub->mainMarketWatch
                                     && qobject_cast<TnBaseWin *>(hub->mainMarketWatch)->qmlWin,
                             10000);
    win = open();
    QVERIFY(win);
    // The tester listens to the model's signals and checks its consistency on every change, so a
    // wrong reset or row count in any test below fails that test.
    tester = std::make_unique<QAbstractItemModelTester>(
            &win->model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    headerTester = std::make_unique<QAbstractItemModelTester>(
            &win->header, QAbstractItemModelTester::FailureReportingMode::QtTest);
}

void tst_ClusterSearch::cleanup()
{
    // The testers refer to models inside the window, so they go before stopAll ends the program.
    tester.reset();
    headerTester.reset();
    win = nullptr;
    stopAll();
}

ClusterSearch *tst_ClusterSearch::open()
{
    TnBaseWin *page = nullptr;
    // The controller comes back through the out-parameter before its QML has loaded, hence the
    // wait below for qmlWin. With false the window opens as a user would open it; the layout test
    // passes true.
    hub->runComponent(QStringLiteral("ClusterSearch"), &page, false);
    auto *cs = qobject_cast<ClusterSearch *>(page);
    // A page of another class leaves cs null and skips the wait. The caller gets null in that case
    // and also when the window has not settled within five seconds.
    if (cs && !QTest::qWaitFor([cs] { return cs->qmlWin != nullptr && !cs->busy; }, 5000))
        return nullptr;
    return cs;
}

bool tst_ClusterSearch::choose(int id)
{
    SymbolInfoItem *sym = details(id);
    if (!sym)
        return false;
    win->selectSymbol(sym, 0);
    // Both parts count: the window must hold this very symbol object, and it must have found a
    // contract, since an idSymbol of 0 leaves nothing to ask data for.
    return win->symbol == sym && win->rec.idSymbol != 0;
}

// For searches that are expected to succeed. One that is refused or fails never reaches loaded(),
// so this would wait for the whole bound and return false; the tests of such cases call
// onApplyClick themselves.
bool tst_ClusterSearch::search(const QDate &from, const QDate &to, int type, int tf, int range)
{
    win->setCtrlVal(QStringLiteral("cbType"), type);
    // The time frame matters only for type 0. For the other types the tf argument is ignored and
    // the control keeps its value.
    if (type == 0)
        win->setCtrlVal(QStringLiteral("cbTF"), tf);
    win->setCtrlValue(QStringLiteral("rangeValue"), range);
    win->setCtrlDate(QStringLiteral("deTo"), to);
    win->setCtrlDate(QStringLiteral("deFrom"), from);
    win->onApplyClick();
    // Ends when the search has loaded; the bound only stops a hung one (a sanitizer build on
    // a loaded machine needs minutes for a long range).
    return QTest::qWaitFor([this] { return loaded(); }, kLoadBoundMs);
}

QQuickWindow *tst_ClusterSearch::lastDialog() const
{
    // Dialogs stay children of the window, so several may be found; the last in child order is
    // taken.
    const auto dialogs = win->qmlWin->findChildren<QQuickWindow *>(QStringLiteral("InfoDialog"));
    return dialogs.isEmpty() ? nullptr : dialogs.last();
}

QString tst_ClusterSearch::dialogText() const
{
    QQuickWindow *d = lastDialog();
    // Without a dialog the text is empty, so a comparison with an expected message fails instead
    // of reading through null.
    return d ? d->property("msgText").toString() : QString();
}

// Steps back n trading days from the window's own date. If that is a Monday, n = 1 tries Sunday
// and lands on Friday, holidays aside. The calendar is the symbol's, so choose() must come first;
// n = 0 returns today unchanged.
QDate tst_ClusterSearch::tradingDaysBack(int n) const
{
    QDate d = today();
    for (int i = 0; i < n; ++i)
        d = TnData::prevTradingDay(d.addDays(-1), win->symbol);
    return d;
}

QList<int> tst_ClusterSearch::kindsSince(int before) const
{
    // The callers take the count from chartRequests, so this relies on the peer adding one kind
    // for every request it logs.
    return backendChart(*peer)->chartRequestKinds.mid(before);
}

// ---- Search rules ----

void tst_ClusterSearch::maxPeriod_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("tf");
    QTest::addColumn<int>("days");
    QTest::addColumn<QString>("text");
    // The rows sit on both sides of each step: 59 s allows 31 days and 60 s 93; 3599 s still 93
    // and 3600 s 185; 86459 s still 185 and 86460 s 1830.
    QTest::newRow("S59") << 0 << 59 << 31 << "1 month";
    QTest::newRow("M1") << 0 << 60 << 93 << "3 months";
    QTest::newRow("M59:59") << 0 << 3599 << 93 << "3 months";
    QTest::newRow("H1") << 0 << 3600 << 185 << "6 months";
    QTest::newRow("86459 s") << 0 << 86459 << 185 << "6 months";
    QTest::newRow("Day") << 0 << 86460 << 1830 << "5 years";
    QTest::newRow("Month") << 0 << 2592000 << 1830 << "5 years";
    // Any type other than 0 has one limit, whatever the time frame: 3600 and 86460 both give 93
    // days.
    QTest::newRow("Range Volume") << 1 << 3600 << 93 << "3 months";
    QTest::newRow("Reverse Chart") << 8 << 86460 << 93 << "3 months";
}

void tst_ClusterSearch::maxPeriod()
{
    QFETCH(int, type);
    QFETCH(int, tf);
    QFETCH(int, days);
    QFETCH(QString, text);
    QString got;
    // Days and wording come from the same call, so the limit that is checked and the limit named
    // in the message cannot drift apart.
    QCOMPARE(ClusterSearch::maxPeriodDays(type, tf, &got), days);
    QCOMPARE(got, text);
}

void tst_ClusterSearch::passPlan_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("tf");
    QTest::addColumn<bool>("wholeDay");
    QTest::addColumn<bool>("realtime");
    QTest::addColumn<QList<int>>("kinds");
    // The kinds are listed in the order of the passes. Time frames of a minute or more take kinds
    // 1 and 2, with 3 added on a real-time exchange.
    QTest::newRow("M5 real-time") << 0 << 300 << true << true << QList<int>{1, 2, 3};
    QTest::newRow("M5") << 0 << 300 << true << false << QList<int>{1, 2};
    // Below one minute, and for every type other than a time frame, a single pass of kind 4 does
    // the work, real-time exchange or not.
    QTest::newRow("S30") << 0 << 30 << true << true << QList<int>{4};
    QTest::newRow("Range Volume") << 1 << 3600 << true << true << QList<int>{4};
    QTest::newRow("Reverse Chart") << 8 << 3600 << true << false << QList<int>{4};
    QTest::newRow("Day, custom window") << 0 << 86460 << false << false << QList<int>{1, 2};
}

void tst_ClusterSearch::passPlan()
{
    QFETCH(int, type);
    QFETCH(int, tf);
    QFETCH(bool, wholeDay);
    QFETCH(bool, realtime);
    QFETCH(QList<int>, kinds);
    QCOMPARE(ClusterSearch::passKinds(type, tf, wholeDay, realtime), kinds);
    // Starts at -1, which is no time frame, so a value the function failed to set would show.
    int pass1 = -1;
    int pass2 = -1;
    ClusterSearch::passTimeFrames(0, 86460, true, pass1, pass2);
    QCOMPARE(pass1, 86460);
    QCOMPARE(pass2, 60);
    // Bars of a whole day cannot be cut to a window of hours. With custom times the first pass
    // therefore asks for minutes, 60, where the whole day could take 86460 directly.
    ClusterSearch::passTimeFrames(0, 86460, false, pass1, pass2);
    QCOMPARE(pass1, 60);
}

void tst_ClusterSearch::barSizeFilter_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<QList<int>>("kept");
    const QList<int> sizes = {1, 4, 5, 7, 8, 30};
    QTest::newRow("5 and up") << 5 << 0 << QList<int>{5, 7, 8, 30};
    QTest::newRow("only 7") << 7 << 7 << QList<int>{7};
    // A bound of 0 means no bound on that side; a bound that is set includes its own value, so 7
    // to 7 keeps exactly size 7.
    QTest::newRow("no bounds") << 0 << 0 << sizes;
    QTest::newRow("up to 5") << 0 << 5 << QList<int>{1, 4, 5};
}

void tst_ClusterSearch::barSizeFilter()
{
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(QList<int>, kept);
    QList<int> got;
    for (int size : {1, 4, 5, 7, 8, 30}) {
        if (ClusterSearch::passesBarSize(size, from, to))
            got << size;
    }
    QCOMPARE(got, kept);
}

void tst_ClusterSearch::timeFilter_data()
{
    QTest::addColumn<QTime>("from");
    QTest::addColumn<QTime>("to");
    QTest::addColumn<QTime>("open");
    QTest::addColumn<bool>("passes");
    // The end counts to the last moment of its minute: with 10:00 as the end, 10:00:30 is in and
    // 10:01 is out. The start is exact, so 09:29:59 is out.
    QTest::newRow("10:00:30 in 09:30-10:00") << QTime(9, 30) << QTime(10, 0) << QTime(10, 0, 30) << true;
    QTest::newRow("10:01 out of 09:30-10:00") << QTime(9, 30) << QTime(10, 0) << QTime(10, 1) << false;
    QTest::newRow("09:29:59 out") << QTime(9, 30) << QTime(10, 0) << QTime(9, 29, 59) << false;
    // For the same reason 00:00 to 23:59 covers the whole day, down to the last milliseconds.
    QTest::newRow("23:59:59.5 to 23:59") << QTime(0, 0) << QTime(23, 59) << QTime(23, 59, 59, 500) << true;
    // A start later than the end runs over midnight: 23:00 passes as it is after 22:00, 01:30
    // passes as it is before 02:00, and 03:00 meets neither condition.
    QTest::newRow("23:00 in 22:00-02:00") << QTime(22, 0) << QTime(2, 0) << QTime(23, 0) << true;
    QTest::newRow("01:30 in 22:00-02:00") << QTime(22, 0) << QTime(2, 0) << QTime(1, 30) << true;
    QTest::newRow("03:00 out of 22:00-02:00") << QTime(22, 0) << QTime(2, 0) << QTime(3, 0) << false;
}

void tst_ClusterSearch::timeFilter()
{
    QFETCH(QTime, from);
    QFETCH(QTime, to);
    QFETCH(QTime, open);
    QFETCH(bool, passes);
    QCOMPARE(ClusterSearch::passesTime(open, from, to), passes);
}

void tst_ClusterSearch::maxDelta_data()
{
    QTest::addColumn<qint64>("positive");
    QTest::addColumn<qint64>("negative");
    QTest::addColumn<qint64>("shown");
    // Both arguments are magnitudes, the negative one without its sign. The larger wins and gets
    // its sign back; on a tie the positive one is shown, so 300 and 300 give 300, while 300 and
    // 301 give -301.
    QTest::newRow("+300/-300") << qint64(300) << qint64(300) << qint64(300);
    QTest::newRow("+300/-301") << qint64(300) << qint64(301) << qint64(-301);
    QTest::newRow("none negative") << qint64(12) << qint64(0) << qint64(12);
    QTest::newRow("none positive") << qint64(0) << qint64(5) << qint64(-5);
}

void tst_ClusterSearch::maxDelta()
{
    QFETCH(qint64, positive);
    QFETCH(qint64, negative);
    QFETCH(qint64, shown);
    QCOMPARE(ClusterSearch::maxDelta(positive, negative), shown);
}

void tst_ClusterSearch::rowValues_data()
{
    QTest::addColumn<qint64>("oiChange");
    QTest::addColumn<qint64>("openInterest");
    QTest::addColumn<int>("dayBarMode");
    QTest::addColumn<QString>("oiText");
    // A change of 0 shows as an empty cell, except in day-bar mode 2, where it is written as "0".
    QTest::newRow("change 0") << qint64(0) << qint64(1000) << 0 << QString();
    QTest::newRow("change 0, day-bar mode 2") << qint64(0) << qint64(1000) << 2 << "0";
    QTest::newRow("change -40") << qint64(-40) << qint64(1000) << 0 << "-40";
    // An open interest of -1 means there is none: the cell stays empty even though the change is
    // -40 and the mode is 2.
    QTest::newRow("no open interest") << qint64(-40) << qint64(-1) << 2 << QString();
}

void tst_ClusterSearch::rowValues()
{
    QFETCH(qint64, oiChange);
    QFETCH(qint64, openInterest);
    QFETCH(int, dayBarMode);
    QFETCH(QString, oiText);
    const SymbolInfoItem sym = future();
    ClusterChart chart;
    // The older bar: largest positive level delta 300, most negative -301.
    chart.bars.append(bar(at(9, 0), 4,
                          {{5000, 10, 300, 300}, {5000.25, 40, -301, -300}, {5000.5, 5, 0, 0},
                           {5000.75, 1, 0, 1}}));
    chart.bars.append(bar(at(10, 0), 3, {{5000, 7, 5, -2}, {5000.25, 3, -1, 1}, {5000.5, 1, 0, 0}}));
    chart.bars.last().openInterest = openInterest;
    chart.bars.last().oiChange = oiChange;
    // More than a 32-bit integer can hold, so a narrowing anywhere on the way to the row would
    // change the number checked below.
    chart.bars.last().maxTrade = qint64(5000000000);
    ClusterSearch::RowParam param;
    param.tf = 3600;
    param.future = true;
    param.dailySource = true;
    param.dayBarMode = dayBarMode;
    param.timeFrom = QTime(0, 0);
    param.timeTo = QTime(23, 59);
    ClusterSearch::RowResult result;
    // Works from the chart, the parameters and the symbol alone, with no window involved. Bars go
    // in oldest first and rows come out newest first, so row 0 is the 10:00 bar.
    ClusterSearch::buildRows(chart, param, sym, result);
    QCOMPARE(result.rows.size(), 2);
    QCOMPARE(result.total, 2);
    // Newest first.
    const ClusterSearchRow &newest = result.rows.at(0);
    const ClusterSearchRow &older = result.rows.at(1);
    QCOMPARE(newest.date, at(10, 0));
    QCOMPARE(newest.text[Cols::OIDeltaRole], oiText);
    // The level deltas by tick are 300, -301, 0 and 0, so -301 has the larger magnitude. By
    // aggressor they are 300, -300, 0 and 1, and the tie goes to 300.
    QCOMPARE(older.v[Cols::MaxDeltaTDRole], qint64(-301));
    QCOMPARE(older.v[Cols::MaxDeltaAggressorRole], qint64(300));
    QCOMPARE(older.text[Cols::MaxDeltaTDRole], QStringLiteral("-301"));
    // The point of control and its level.
    QCOMPARE(older.text[Cols::MaxVolumeRole], QStringLiteral("40"));
    // Of the volumes 10, 40, 5 and 1 the largest is at 5000.25, and the tick delta of that same
    // level is -301.
    QCOMPARE(older.d[Cols::MaxVolumePriceRole], 5000.25);
    QCOMPARE(older.v[Cols::MVDeltaTDRole], qint64(-301));
    QCOMPARE(older.text[Cols::BarSizeRole], QStringLiteral("4"));
    // The bar opens at 5000 and closes at 5000.75, and still both sides read Flat. bar() sets no
    // side, so the row does not work one out from the prices.
    QCOMPARE(older.text[Cols::HLSideRole], QStringLiteral("Flat"));
    QCOMPARE(older.text[Cols::OCSideRole], QStringLiteral("Flat"));
    // A future has no cash; a time frame no reverse columns; 64-bit largest trade.
    QVERIFY(newest.text[Cols::CashRole].isEmpty());
    QVERIFY(newest.text[Cols::ReverseSideRole].isEmpty());
    QCOMPARE(newest.v[Cols::MaxTradeRole], qint64(5000000000));
    // The value area of 70 %.
    QVERIFY(!older.text[Cols::TPOHighRole].isEmpty());
    // Only the order of the two edges is checked; the exact prices of the area are not pinned
    // here.
    QVERIFY(older.d[Cols::TPOHighRole] >= older.d[Cols::TPOLowRole]);
    // H1 shows hours and minutes.
    QVERIFY2(newest.text[Cols::DateRole].endsWith(QStringLiteral(" 10:00")),
             qPrintable(newest.text[Cols::DateRole]));
}

void tst_ClusterSearch::rowCut()
{
    const SymbolInfoItem sym = future();
    ClusterChart chart;
    // One bar a minute for a little over 17 days. Sizes run from 1 to 9 and volumes from 1 to 7 in
    // turn, so sorting by volume meets thousands of ties.
    for (int i = 0; i < 25000; ++i)
        chart.bars.append(bar(at(0, 0).addSecs(i * 60), 1 + i % 9, {{5000, 1 + i % 7, 0, 0}}));
    ClusterSearch::RowParam param;
    param.tf = 60;
    param.timeFrom = QTime(0, 0);
    param.timeTo = QTime(23, 59);
    param.future = true;
    ClusterSearch::RowResult result;
    ClusterSearch::buildRows(chart, param, sym, result);
    QCOMPARE(result.rows.size(), ClusterSearchModel::kRowCap);
    // total counts the bars before the cut, which is what lets the footer name both numbers.
    QCOMPARE(result.total, 25000);
    QCOMPARE(result.rows.first().date, at(0, 0).addSecs(24999 * 60));
    // The cut drops the oldest: bars 24999 down to 5000 are kept, which makes 20,000 rows.
    QCOMPARE(result.rows.last().date, at(0, 0).addSecs(5000 * 60));
    // Sorting afterwards sorts only those.
    ClusterSearchModel::sortList(result.rows, Cols::DateRole, 1);
    QCOMPARE(result.rows.first().date, at(0, 0).addSecs(5000 * 60));
    ClusterSearchModel::sortList(result.rows, Cols::VolumeRole, -1);
    QCOMPARE(result.rows.first().v[Cols::VolumeRole], qint64(7));
    // Neighbours may be equal, as there are only seven different volumes, so the check is for "not
    // smaller".
    for (int r = 1; r < result.rows.size(); ++r)
        QVERIFY(result.rows.at(r - 1).v[Cols::VolumeRole] >= result.rows.at(r).v[Cols::VolumeRole]);
    // The texts moved with their rows.
    QCOMPARE(result.rows.first().text[Cols::VolumeRole], QStringLiteral("7"));

    ClusterSearchHeader header;
    QAbstractItemModelTester tester(&header, QAbstractItemModelTester::FailureReportingMode::QtTest);
    // Valid sections are 0 to 32. Section 33, asked for below, must give an empty text. The names
    // also come back for the vertical orientation and for EditRole.
    QCOMPARE(header.columnCount(), 33);
    QCOMPARE(header.headerData(10, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Delta T/D"));
    QCOMPARE(header.headerData(30, Qt::Vertical, Qt::EditRole).toString(), QStringLiteral("Reverse Init Vol"));
    QCOMPARE(header.headerData(33, Qt::Horizontal, Qt::DisplayRole).toString(), QString());
}

// ---- The window ----

void tst_ClusterSearch::hourSearchPasses_data()
{
    QTest::addColumn<int>("instrument");
    QTest::addColumn<QList<int>>("kinds");
    QTest::newRow("ES: two passes") << kEs << QList<int>{1, 2};
    QTest::newRow("a stock on a real-time exchange: three") << kStock << QList<int>{1, 2, 3};
}

void tst_ClusterSearch::hourSearchPasses()
{
    QFETCH(int, instrument);
    QFETCH(QList<int>, kinds);
    QVERIFY(choose(instrument));
    BackendChart *chart = backendChart(*peer);
    // Choosing the instrument may already have caused requests, so only those logged from here on
    // belong to the search.
    const int before = int(chart->chartRequests.size());
    // Both ends are included: from five trading days back to one back makes five days.
    const QDate from = tradingDaysBack(5);
    const QDate to = tradingDaysBack(1);
    QObject *progress = win->findCtrl(QStringLiteral("busyProgress"));
    QVERIFY(progress);
    QVERIFY(search(from, to));
    // Each pass walks every trading day, kind by kind.
    const QList<int> asked = kindsSince(before);
    QList<int> expected;
    // The pass is the outer loop and the day the inner one: ES gives 1,1,1,1,1,2,2,2,2,2, and the
    // stock adds five requests of kind 3.
    for (int kind : kinds)
        for (int d = 0; d < 5; ++d)
            expected << kind;
    QCOMPARE(asked, expected);
    const QJsonObject first = chart->chartRequests.at(before);
    // The window shows H1, but the peer is asked for one-minute bars; the hours are put together
    // on this side.
    QCOMPARE(first.value("tf").toInt(), 60);
    QCOMPARE(first.value("mod").toString(), QStringLiteral("CS"));
    QCOMPARE(progress->property("text").toString(), QStringLiteral("100%"));
    // Newest bar first; H1 bars of five days.
    const int n = win->model.rowCount();
    QVERIFY2(n >= 5, qPrintable(QString::number(n)));
    // The strict comparison also rules out two rows with the same opening time.
    for (int r = 1; r < n; ++r)
        QVERIFY(win->model.rowList().at(r - 1).date > win->model.rowList().at(r).date);
    QCOMPARE(cell(win->model, 0, Cols::RowNumRole), QStringLiteral("1"));
    QVERIFY(!cell(win->model, 0, Cols::VolumeRole).isEmpty());
    QVERIFY(!cell(win->model, 0, Cols::MaxVolumePriceRole).isEmpty());
    QCOMPARE(win->model.rowList().first().date.date(), to);
    // A session may open the evening before its day.
    QVERIFY(win->model.rowList().last().date.date() <= from);
    // Three days leave room for a weekend between a session's opening and the day it belongs to.
    QVERIFY(win->model.rowList().last().date.date() >= from.addDays(-3));
    QVERIFY(win->titleText.contains(QStringLiteral("(H1)")));
    // Cash only for the stock; the tick columns only on the tick exchanges.
    QCOMPARE(win->getColSize(Cols::CashRole) > 0, instrument == kStock);
    QCOMPARE(cell(win->model, 0, Cols::CashRole).isEmpty(), instrument == kEs);
    // A width of 0 is how a hidden column looks to the view; a time-frame search has no use for
    // the reverse columns.
    QCOMPARE(win->getColSize(Cols::ReverseSideRole), 0);
}

void tst_ClusterSearch::rangeVolumeTickDays()
{
    QVERIFY(choose(kEs));
    const int before = int(backendChart(*peer)->chartRequests.size());
    const QDate from = tradingDaysBack(2);
    const QDate to = tradingDaysBack(1);
    QVERIFY(search(from, to, TnQmlType::RangeVolume, 3600, 500));
    // One pass over two days, so two requests, both of kind 4.
    QCOMPARE(kindsSince(before), (QList<int>{4, 4}));
    const int n = win->model.rowCount();
    QVERIFY2(n > 10, qPrintable(QString::number(n)));
    // Range bars of 500 lots: all but the last bar of a day reach the range.
    int full = 0;
    for (const ClusterSearchRow &r : win->model.rowList())
        full += r.v[Cols::VolumeRole] >= 500 ? 1 : 0;
    // Each of the two days may end with a bar that has not filled up, so at most two rows can stay
    // below 500.
    QVERIFY(full >= n - 2);
    QVERIFY(win->titleText.contains(QStringLiteral("(RV 500)")));
    // Seconds in the date.
    QCOMPARE(cell(win->model, 0, Cols::DateRole).count(QLatin1Char(':')), 2);

    // Reverse Chart: the reverse columns appear.
    QVERIFY(search(from, to, TnQmlType::ReverseChart, 3600, 0));
    // A range value of 0, which applyChecks shows refused for Range Volume, loads for this type.
    QVERIFY(win->model.rowCount() > 0);
    QVERIFY(win->getColSize(Cols::ReverseSideRole) > 0);
    bool sided = false;
    for (const ClusterSearchRow &r : win->model.rowList())
        sided = sided || r.revSide != 0;
    QVERIFY(sided);
    QVERIFY(win->titleText.contains(QStringLiteral("(rev 2)")));
}

void tst_ClusterSearch::filtersNarrow()
{
    QVERIFY(choose(kEs));
    const QDate day = tradingDaysBack(1);
    QVERIFY(search(day, day, 0, 300));
    // The unfiltered count, against which both filters below are measured.
    const int all = win->model.rowCount();
    QVERIFY(all > 20);
    int sizeAtLeast = 0;
    int minSize = 1000;
    for (const ClusterSearchRow &r : win->model.rowList()) {
        minSize = qMin<int>(minSize, int(r.v[Cols::BarSizeRole]));
    }
    // Three above the smallest size found, so the filter has at least that smallest bar to drop: a
    // minimum of 4 gives a bound of 7.
    const int bound = minSize + 3;
    // The expected count is taken from the unfiltered rows, before the next search replaces them.
    for (const ClusterSearchRow &r : win->model.rowList())
        sizeAtLeast += r.v[Cols::BarSizeRole] >= bound ? 1 : 0;
    win->setCtrlValue(QStringLiteral("barSizeFrom"), bound);
    QVERIFY(search(day, day, 0, 300));
    QCOMPARE(win->model.rowCount(), sizeAtLeast);
    for (const ClusterSearchRow &r : win->model.rowList())
        QVERIFY(r.v[Cols::BarSizeRole] >= bound);
    // A time window narrows the rows to the bars opening inside it.
    win->setCtrlValue(QStringLiteral("barSizeFrom"), 0);
    win->setCtrlText(QStringLiteral("timeFrom"), QStringLiteral("10:00"));
    win->setCtrlText(QStringLiteral("timeTo"), QStringLiteral("11:00"));
    QVERIFY(search(day, day, 0, 300));
    QVERIFY(win->model.rowCount() > 0);
    QVERIFY(win->model.rowCount() < all);
    for (const ClusterSearchRow &r : win->model.rowList()) {
        QVERIFY(r.date.time() >= QTime(10, 0));
        // The end minute counts in full, so a bar opening at 11:00 belongs to the window; the
        // first time outside is 11:01.
        QVERIFY(r.date.time() < QTime(11, 1));
    }
}

void tst_ClusterSearch::cutNamedInFooter()
{
    QVERIFY(choose(kEs));
    // M1 over 24 trading days: more than 20,000 one-minute bars.
    QVERIFY(search(tradingDaysBack(24), tradingDaysBack(1), 0, 60));
    // The cap is passed once the 24 days hold on average 834 one-minute bars each.
    QCOMPARE(win->model.rowCount(), ClusterSearchModel::kRowCap);
    QObject *cut = win->findCtrl(QStringLiteral("txtCut"));
    QVERIFY(cut);
    const QString text = cut->property("text").toString();
    // Only the fixed parts of the note are compared; the total between them depends on the
    // generated days.
    QVERIFY2(text.startsWith(QStringLiteral("20,000 newest of ")) && text.endsWith(QStringLiteral(" bars")),
             qPrintable(text));
    QVERIFY(cut->property("visible").toBool());
    // The newest are kept.
    QCOMPARE(win->model.rowList().first().date.date(), tradingDaysBack(1));
    // A new search without a cut clears the note.
    const QDate day = tradingDaysBack(1);
    QVERIFY(search(day, day, 0, 3600));
    QVERIFY(cut->property("text").toString().isEmpty());
}

void tst_ClusterSearch::applyChecks_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("tf");
    QTest::addColumn<int>("days");
    QTest::addColumn<QString>("timeFrom");
    QTest::addColumn<int>("range");
    QTest::addColumn<QString>("message");
    // How many months before the end date a refused search puts the start date; 0 where the date
    // is not moved.
    QTest::addColumn<int>("fromMonthsBack");
    const QString tooLong = QStringLiteral("Too long period. The maximum period is %1.");
    // 100 days exceed the 93 of one-minute bars. In the next row 32 days exceed the 31 of bars
    // below a minute.
    QTest::newRow("M1 over 100 days") << 0 << 60 << 100 << "00:00" << 0 << tooLong.arg("3 months") << 3;
    QTest::newRow("S30 over 32 days") << 0 << 30 << 32 << "00:00" << 0 << tooLong.arg("1 month") << 1;
    // The same 94 days are refused with a custom window and accepted for the whole day two lines
    // down. Custom hours need minute bars, so their shorter limit applies instead of the 1830
    // days.
    QTest::newRow("Day 94 days 09:30-16:00")
            << 0 << 86460 << 94 << "09:30" << 0
            << "Too long period for Custom Day mode. The maximum period is 3 months." << 3;
    QTest::newRow("Day 94 days 00:00-23:59 loads") << 0 << 86460 << 94 << "00:00" << 0 << QString() << 0;
    QTest::newRow("Range Volume 0") << 1 << 3600 << 1 << "00:00" << 0
                                    << "Too low range value. The minimum value is 10." << 0;
    QTest::newRow("Range Trades 1") << 5 << 3600 << 1 << "00:00" << 1
                                    << "Too low range value. The minimum value is 2." << 0;
}

void tst_ClusterSearch::applyChecks()
{
    QFETCH(int, type);
    QFETCH(int, tf);
    QFETCH(int, days);
    QFETCH(QString, timeFrom);
    QFETCH(int, range);
    QFETCH(QString, message);
    QFETCH(int, fromMonthsBack);
    QVERIFY(choose(kEs));
    BackendChart *chart = backendChart(*peer);
    // Only the first request matters here.
    chart->answerCharts = false;
    // Later compared with the count after the click, to show that a refused search sends nothing.
    const int before = int(chart->chartRequests.size());
    const QDate to = tradingDaysBack(1);
    const QDate from = to.addDays(-days);
    win->setCtrlVal(QStringLiteral("cbType"), type);
    win->setCtrlVal(QStringLiteral("cbTF"), tf);
    win->setCtrlValue(QStringLiteral("rangeValue"), range);
    win->setCtrlText(QStringLiteral("timeFrom"), timeFrom);
    // 00:00 to 23:59 is the whole day; any other pair makes the search one with custom hours.
    win->setCtrlText(QStringLiteral("timeTo"), timeFrom == "00:00" ? "23:59" : "16:00");
    win->setCtrlDate(QStringLiteral("deTo"), to);
    win->setCtrlDate(QStringLiteral("deFrom"), from);
    win->onApplyClick();
    if (message.isEmpty()) {
        // Accepted at once, though the peer answers no chart in this test. clearData below ends
        // the search that would otherwise go on waiting.
        QVERIFY(win->applied);
        QTRY_VERIFY(chart->chartRequests.size() > before);
        QVERIFY(!lastDialog());
        win->clearData();
        return;
    }
    QTRY_VERIFY(lastDialog());
    QCOMPARE(dialogText(), message);
    // A refusal leaves nothing behind: not applied, not busy and no request sent.
    QVERIFY(!win->applied);
    QVERIFY(!win->busy);
    QCOMPARE(int(chart->chartRequests.size()), before);
    // The offending control is corrected, so a second click would pass. Three calendar months are
    // at most 92 days, within the 93 allowed, and one month is at most 31, which is just the
    // limit. A range value that is too low is raised to the minimum of its type.
    if (fromMonthsBack > 0)
        QCOMPARE(win->getCtrlDate(QStringLiteral("deFrom"), false), to.addMonths(-fromMonthsBack));
    else if (range >= 0 && type != 0)
        QCOMPARE(win->getCtrlValue(QStringLiteral("rangeValue")),
                 ClusterSearch::minRangeValue(type));
}

void tst_ClusterSearch::weekWidensRange()
{
    QVERIFY(choose(kEs));
    BackendChart *chart = backendChart(*peer);
    chart->answerCharts = false;
    // A Wednesday some weeks back and a Wednesday one week later.
    QDate wed = today().addDays(-28);
    while (wed.dayOfWeek() != 3)
        wed = wed.addDays(-1);
    // 604800 seconds are 7 * 86400, one week.
    win->setCtrlVal(QStringLiteral("cbTF"), 604800);
    win->setCtrlDate(QStringLiteral("deTo"), wed.addDays(7));
    win->setCtrlDate(QStringLiteral("deFrom"), wed);
    win->onApplyClick();
    QVERIFY(win->applied);
    // The range grows to whole weeks, Sunday to Saturday, so the first and last bars are complete.
    // Three days before the Wednesday is a Sunday (7), and three days after the later Wednesday is
    // a Saturday (6).
    QCOMPARE(win->getCtrlDate(QStringLiteral("deFrom"), false), wed.addDays(-3));
    QCOMPARE(win->getCtrlDate(QStringLiteral("deFrom"), false).dayOfWeek(), 7);
    QCOMPARE(win->getCtrlDate(QStringLiteral("deTo"), false), wed.addDays(10));
    QCOMPARE(win->getCtrlDate(QStringLiteral("deTo"), false).dayOfWeek(), 6);
    // The time fields hide for a week.
    QVERIFY(!win->findCtrl(QStringLiteral("timeFrom"))->property("visible").toBool());
    win->clearData();
}

void tst_ClusterSearch::failedDayClears()
{
    QVERIFY(choose(kEs));
    BackendChart *chart = backendChart(*peer);
    // The middle one of the three days, so days before and after it load normally.
    const QDate bad = tradingDaysBack(2);
    // A followed future is asked for by its instrument id.
    chart->dayResults.insert(BackendChart::dayKey(kEs, bad, 2), 0);
    // The failure is set for both ids the day could be requested by. It is for kind 2, so the
    // first pass succeeds and the search fails with part of its data already in.
    chart->dayResults.insert(BackendChart::dayKey(win->rec.idSymbol, bad, 2), 0);
    win->setCtrlDate(QStringLiteral("deTo"), tradingDaysBack(1));
    win->setCtrlDate(QStringLiteral("deFrom"), tradingDaysBack(3));
    win->onApplyClick();
    QTRY_VERIFY_WITH_TIMEOUT(lastDialog(), 20000);
    QCOMPARE(dialogText(), QStringLiteral("No data received"));
    // Nothing of the days that did arrive is shown: one failed day voids the whole search, and the
    // request id returns to 0.
    QCOMPARE(win->model.rowCount(), 0);
    QVERIFY(!win->busy);
    QVERIFY(!win->applied);
    QCOMPARE(win->dataReqId, 0);
}

void tst_ClusterSearch::sortLimitsCopyCsv()
{
    QVERIFY(choose(kEs));
    // Before a search a click does nothing.
    win->setSort(Cols::VolumeRole);
    QCOMPARE(win->sortCol, 0);
    QObject *header = win->findCtrl(QStringLiteral("tvHeader"));
    const QDate day = tradingDaysBack(1);
    QVERIFY(search(day, day, 0, 300));
    const int n = win->model.rowCount();
    QVERIFY(n > 5);
    // The "#" column is no sort key, even with rows present.
    win->setSort(Cols::RowNumRole);
    QCOMPARE(win->sortCol, 0);
    win->setSort(Cols::VolumeRole);
    // The first click on a column sorts descending, the second ascending. The header in the view
    // must carry the same direction as the controller.
    QCOMPARE(win->sortDir, -1);
    QCOMPARE(header->property("sortDir").toInt(), -1);
    for (int r = 1; r < n; ++r)
        QVERIFY(win->model.rowList().at(r - 1).v[Cols::VolumeRole]
                >= win->model.rowList().at(r).v[Cols::VolumeRole]);
    win->setSort(Cols::VolumeRole);
    QCOMPARE(win->sortDir, 1);
    for (int r = 1; r < n; ++r)
        QVERIFY(win->model.rowList().at(r - 1).v[Cols::VolumeRole]
                <= win->model.rowList().at(r).v[Cols::VolumeRole]);
    // Another column starts descending again, whatever the last direction was. Prices are compared
    // through d, whole numbers through v.
    win->setSort(Cols::HighRole);
    for (int r = 1; r < n; ++r)
        QVERIFY(win->model.rowList().at(r - 1).d[Cols::HighRole]
                >= win->model.rowList().at(r).d[Cols::HighRole]);

    // A delta rule colours both delta columns.
    QVERIFY(win->limitSets[0]);
    LimitList *list = win->limitSets[0]->getLimitList(LimitTypes::delta, true);
    QVERIFY(list);
    list->addRow();
    list->set(0, 1, LimitTypes::ValueRole);
    list->set(0, QStringLiteral("#ff0000"), LimitTypes::BackRole);
    // Announced only after value and colour are both set, so the window never tests a half-filled
    // rule.
    list->emitChanged();
    // Asks for the state through the role the view uses, so it also covers the way from row key to
    // stored cell.
    const auto applied = [this](int r, int c) {
        return win->model.data(win->model.index(r, c), ClusterSearchModel::DataColorRole)
                .value<LimitApplyG>()
                .isApply;
    };
    bool tick = false;
    bool aggr = false;
    // The window tests the rows at a time of its own, so the whole scan is repeated until each of
    // the two delta columns has had a coloured cell.
    QTRY_VERIFY([&] {
        for (int r = 0; r < n; ++r) {
            tick = tick || applied(r, Cols::DeltaTickDirectRole);
            aggr = aggr || applied(r, Cols::DeltaAggressorRole);
        }
        return tick && aggr;
    }());
    for (int r = 0; r < n; ++r)
        QVERIFY(!applied(r, Cols::RowNumRole));
    // A new search keeps the sort and tests the rule at once.
    QVERIFY(search(day, day, 0, 300));
    QCOMPARE(win->sortCol, int(Cols::HighRole));
    bool again = false;
    // No waiting here: once the search has loaded, the rule must already be applied to its rows.
    for (int r = 0; r < win->model.rowCount(); ++r)
        again = again || applied(r, Cols::DeltaAggressorRole);
    QVERIFY(again);

    // Copy Line: the bar's point of control.
    hub->lineClipboard.clear();
    // No row has been made current yet, so there is no bar to take a line from and the clipboard
    // stays empty.
    win->contextMenuProc(QStringLiteral("copy_line"), QString());
    QVERIFY(hub->lineClipboard.isEmpty());
    win->setCurrentRow(2);
    // Goes through the QML action instead of calling the controller, so the menu entry's own
    // connection is covered too.
    QMetaObject::invokeMethod(win->qmlWin->findChild<QObject *>(QStringLiteral("actCopyLine")),
                              "trigger");
    QCOMPARE(hub->lineClipboard.size(), 1);
    // Row 2 is the third row in the current sort order, by High, not by time.
    QCOMPARE(hub->lineClipboard.first().price,
             win->model.rowList().at(2).d[Cols::MaxVolumePriceRole]);
    QCOMPARE(hub->lineClipboard.first().text, cell(win->model, 2, Cols::MaxVolumeRole));
    // The line is filed under the instrument's id and not under that of the contract.
    QCOMPARE(hub->lineClipboardSymbolId, kEs);
}

void tst_ClusterSearch::csvColumns_data()
{
    QTest::addColumn<int>("instrument");
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("cash");
    QTest::addColumn<bool>("reverse");
    QTest::newRow("ES time frame") << kEs << 0 << false << false;
    QTest::newRow("stock time frame") << kStock << 0 << true << false;
    QTest::newRow("ES reverse chart") << kEs << 8 << false << true;
}

void tst_ClusterSearch::csvColumns()
{
    QFETCH(int, instrument);
    QFETCH(int, type);
    QFETCH(bool, cash);
    QFETCH(bool, reverse);
    QVERIFY(choose(instrument));
    // The user's column switches do not matter.
    win->colVisible.setBool(QStringLiteral("RevSide"), true);
    // Trades is switched off and still expected in the file, while the reverse column switched on
    // above appears only for the reverse chart. Instrument and type decide the columns.
    win->colVisible.setBool(QStringLiteral("Trades"), false);
    const QDate day = tradingDaysBack(1);
    QVERIFY(search(day, day, type, 3600, 0));
    QVERIFY(win->model.rowCount() > 0);
    // The data tag is part of the name because the directory is shared by all rows of the test.
    const QString file = dir.filePath(QStringLiteral("cs%1.csv").arg(QTest::currentDataTag()));
    win->exportCSV(win->qmlWin, QUrl::fromLocalFile(file));
    QFile f(file);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = f.readAll().trimmed().split('\n');
    // One heading and one line per row; trimmed() takes off the final line break, which would
    // otherwise count as a line.
    QCOMPARE(lines.size(), win->model.rowCount() + 1);
    const QByteArray head = lines.at(0).trimmed();
    QVERIFY(head.startsWith("\"Date\",\"Volume\","));
    QCOMPARE(head.contains("\"Cash\""), cash);
    QCOMPARE(head.contains("\"Reverse Side\""), reverse);
    QCOMPARE(head.contains("\"Reverse Init Vol\""), reverse);
    QVERIFY(head.contains("\"Trades\""));
    QVERIFY(!head.contains("\"#\""));
    // Raw values, not texts: the volume of the first row.
    const QList<QByteArray> first = lines.at(1).trimmed().split(',');
    // Each value is quoted, and Volume is the second field, as in the heading. Splitting at commas
    // is enough as long as the date before it holds none.
    QCOMPARE(first.at(1), '"' + QByteArray::number(win->model.rowList().at(0).v[Cols::VolumeRole]) + '"');
}

void tst_ClusterSearch::profilesSaveListDelete()
{
    QVERIFY(choose(kEs));
    win->fillSetupMenu();
    win->setCtrlVal(QStringLiteral("cbTF"), 1800);
    // Hands in the answer the name dialog would give: the action it was opened for, accepted, and
    // the typed text.
    win->inputDialogResult(QStringLiteral("save_profile"), true, QStringLiteral("Open30"));
    QCOMPARE(win->currentProfile, QStringLiteral("Open30"));
    const int del = win->setupMenu.indexOfAction(QStringLiteral("delete_profile"));
    // The index is used again after the deletion, so the entry is hidden and shown but keeps its
    // place in the menu.
    QVERIFY(del >= 0);
    QVERIFY(win->setupMenu.items.at(del).visible);
    QCOMPARE(win->setupMenu.items.at(del).name, QStringLiteral("Delete Profile Open30"));
    QCOMPARE(win->setupMenu.items.at(del).color, QColor(Qt::red));
    // The list is filled with a delay, unlike the current profile name, which is set at once.
    QTRY_COMPARE(win->profileMenu.items.size(), 1);
    QCOMPARE(win->profileMenu.items.at(0).name, QStringLiteral("ES Open30"));
    QVERIFY(win->setupMenu.items.at(win->setupMenu.indexOfAction(QStringLiteral("load_profile"))).visible);
    // At the peer: the packed record.
    BackendChart *chart = backendChart(*peer);
    QTRY_VERIFY(chart->findGroup(QStringLiteral("ClusterSearch"), QStringLiteral("Open30"), kEs) >= 0);

    // Two more, on instruments named zz... and aa... in effect: sorted by caption,
    // case-insensitively.
    QVERIFY(choose(kNq));
    // Captions start with the instrument, so this becomes "NQ a" and sorts behind both ES profiles
    // in spite of its name.
    win->inputDialogResult(QStringLiteral("save_profile"), true, QStringLiteral("a"));
    QVERIFY(choose(kEs));
    win->inputDialogResult(QStringLiteral("save_profile"), true, QStringLiteral("B"));
    QTRY_COMPARE(win->profileMenu.items.size(), 3);
    QStringList captions;
    for (const SetupItem &it : win->profileMenu.items)
        captions << it.name;
    QCOMPARE(captions, (QStringList{"ES B", "ES Open30", "NQ a"}));

    // Delete asks, then removes.
    win->onSetupMenu(QStringLiteral("delete_profile"), QString(), 0);
    // Saving makes a profile the current one, so deletion aims at B. Until the question is
    // answered nothing is removed.
    QCOMPARE(win->currentProfile, QStringLiteral("B"));
    win->questionDialogResult(QStringLiteral("delete_profile"), true);
    QVERIFY(win->currentProfile.isEmpty());
    QVERIFY(!win->setupMenu.items.at(del).visible);
    QTRY_COMPARE(win->profileMenu.items.size(), 2);
    // The entry leaves the local menu and the peer's store separately, hence the two waits.
    QTRY_VERIFY(chart->findGroup(QStringLiteral("ClusterSearch"), QStringLiteral("B"), kEs) < 0);
    // A name of blanks saves nothing.
    win->inputDialogResult(QStringLiteral("save_profile"), true, QStringLiteral("  "));
    QCOMPARE(win->profileMenu.items.size(), 2);
}

void tst_ClusterSearch::profileOfOtherInstrument()
{
    QVERIFY(choose(kNq));
    win->setCtrlVal(QStringLiteral("cbType"), TnQmlType::RangeVolume);
    win->setCtrlValue(QStringLiteral("rangeValue"), 700);
    win->setCtrlValue(QStringLiteral("barSizeFrom"), 6);
    win->setCtrlText(QStringLiteral("timeFrom"), QStringLiteral("09:30"));
    win->setCtrlText(QStringLiteral("timeTo"), QStringLiteral("10:00"));
    const QDate from = tradingDaysBack(4);
    const QDate to = tradingDaysBack(2);
    win->setCtrlDate(QStringLiteral("deTo"), to);
    win->setCtrlDate(QStringLiteral("deFrom"), from);
    win->inputDialogResult(QStringLiteral("save_profile"), true, QStringLiteral("nq range"));

    // Another window on ES loads it: NQ and the controls, no search.
    QVERIFY(choose(kEs));
    // Moved away from the saved type, so finding Range Volume afterwards proves that loading set
    // it.
    win->setCtrlVal(QStringLiteral("cbType"), TnQmlType::TimeFrame);
    const int before = int(backendChart(*peer)->chartRequests.size());
    win->fillSetupMenu();
    // The entry carries the profile name as its action, the menu it sits in as base and the
    // instrument as number. The instrument is needed because a profile belongs to its own
    // instrument, not to the one now shown.
    win->onSetupMenu(QStringLiteral("nq range"), QStringLiteral("load_profile"), kNq);
    // Waits for the symbol and the type together, as the instrument alone does not show that the
    // controls have been filled.
    QTRY_VERIFY_WITH_TIMEOUT(win->symbol && win->symbol->id == kNq
                                     && win->getCtrlCurrentId(QStringLiteral("cbType")) == TnQmlType::RangeVolume,
                             10000);
    QCOMPARE(win->getCtrlValue(QStringLiteral("rangeValue")), 700);
    QCOMPARE(win->getCtrlValue(QStringLiteral("barSizeFrom")), 6);
    QCOMPARE(win->getCtrlTime(QStringLiteral("timeFrom")), QTime(9, 30));
    QCOMPARE(win->getCtrlDate(QStringLiteral("deFrom"), false), from);
    QCOMPARE(win->getCtrlDate(QStringLiteral("deTo"), false), to);
    QCOMPARE(win->currentProfile, QStringLiteral("nq range"));
    QCOMPARE(win->model.rowCount(), 0);
    // Loading only fills the controls: the table stays empty and no chart is requested until the
    // user applies.
    QVERIFY(!win->applied);
    QCOMPARE(int(backendChart(*peer)->chartRequests.size()), before);
}

void tst_ClusterSearch::profileDaysWindow()
{
    QVERIFY(choose(kEs));
    // Saved on an earlier day with a range ending that day, 5 days long.
    ClusterSearchProp saved;
    saved.idBaseSymbol = kEs;
    saved.isTodayTo = true;
    saved.isTodayFrom = false;
    saved.dateFrom = QDate(2026, 1, 5);
    saved.dateTo = QDate(2026, 1, 10);
    saved.layoutDays = 5;
    saved.tf = 900;
    win->currentProfile = QStringLiteral("last5");
    // An empty profile goes in first; it must not keep the next one from taking effect.
    win->applyProfile(ClusterSearchProp());
    win->applyProfile(saved);
    // With isTodayTo the saved dates are not used. The end becomes today and the start lies
    // layoutDays before it, so the window of 5 to 10 January turns into the last five days.
    QCOMPARE(win->getCtrlDate(QStringLiteral("deTo"), false), today());
    QCOMPARE(win->getCtrlDate(QStringLiteral("deFrom"), false), today().addDays(-5));
    QCOMPARE(win->getCtrlCurrentId(QStringLiteral("cbTF")), 900);
    // A fixed past range gives the saved dates.
    saved.isTodayTo = false;
    saved.layoutDays = 0;
    win->applyProfile(saved);
    QCOMPARE(win->getCtrlDate(QStringLiteral("deTo"), false), QDate(2026, 1, 10));
    QCOMPARE(win->getCtrlDate(QStringLiteral("deFrom"), false), QDate(2026, 1, 5));
    QCOMPARE(win->model.rowCount(), 0);
}

void tst_ClusterSearch::profilesSurviveLogon()
{
    QVERIFY(choose(kEs));
    win->inputDialogResult(QStringLiteral("save_profile"), true, QStringLiteral("Open30"));
    BackendChart *chart = backendChart(*peer);
    // The profile must have reached the peer before the program is taken down, as the new run can
    // get it from nowhere else.
    QTRY_VERIFY(chart->findGroup(QStringLiteral("ClusterSearch"), QStringLiteral("Open30"), kEs) >= 0);
    // A new run of the program against the same backend.
    tester.reset();
    headerTester.reset();
    win = nullptr;
    // The engine goes before the hub, since the QML objects it holds still refer to the hub.
    engine.reset();
    hub.reset();
    // The local data are wiped as well, which leaves the backend as the only source of the
    // profile.
    clearAppData();
    QVERIFY(startHub(true));
    QVERIFY(logOn());
    QTRY_VERIFY_WITH_TIMEOUT(hub->mainMarketWatch
                                     && qobject_cast<TnBaseWin *>(hub->mainMarketWatch)->qmlWin,
                             10000);
    win = open();
    QVERIFY(win);
    win->fillSetupMenu();
    QTRY_COMPARE(win->profileMenu.items.size(), 1);
    QCOMPARE(win->profileMenu.items.at(0).name, QStringLiteral("ES Open30"));
    // Loading it asks the backend: the busy indicator until the content arrives.
    win->onSetupMenu(QStringLiteral("Open30"), QStringLiteral("load_profile"), kEs);
    // profileReqId is 0 when no profile request is open, so this waits for the content and not
    // only for the instrument.
    QTRY_VERIFY_WITH_TIMEOUT(win->symbol && win->symbol->id == kEs && win->profileReqId == 0, 10000);
    QCOMPARE(win->currentProfile, QStringLiteral("Open30"));
    QTRY_VERIFY(!win->busy);
}

void tst_ClusterSearch::layoutEndingTodaySearches()
{
    QVERIFY(choose(kEs));
    // Today's trades are made for the contract, whose id differs from the instrument's.
    tradeToday(win->rec.idSymbol);
    win->setCtrlVal(QStringLiteral("cbTF"), 1800);
    win->setCtrlDate(QStringLiteral("deTo"), today());
    win->setCtrlDate(QStringLiteral("deFrom"), tradingDaysBack(2));
    TnLayoutData saved;
    win->saveLayout(&saved);
    const QJsonObject prop = QJsonDocument::fromJson(saved.prop.toUtf8()).object();
    QCOMPARE(prop.value("idBaseSymbol").toInt(), kEs);
    QCOMPARE(prop.value("tf").toInt(), 1800);
    // The layout stores that the range ends today, not just the date, so a layout opened on a
    // later day can move along.
    QVERIFY(prop.value("isTodayTo").toBool());

    TnBaseWin *page = nullptr;
    hub->runComponent(QStringLiteral("ClusterSearch"), &page, true);
    auto *restored = qobject_cast<ClusterSearch *>(page);
    QVERIFY(restored);
    QTRY_VERIFY(restored->qmlWin);
    saved.objName = QStringLiteral("ClusterSearch");
    restored->setLayoutData(saved, 0);
    // A restored window first fills its controls and only marks the search as pending. It starts
    // when slot_LayoutLoadWait is called, so applied is still false here.
    QTRY_VERIFY_WITH_TIMEOUT(restored->symbol && restored->updatePending, 10000);
    QCOMPARE(restored->getCtrlCurrentId(QStringLiteral("cbTF")), 1800);
    QCOMPARE(restored->getCtrlDate(QStringLiteral("deFrom"), false), tradingDaysBack(2));
    QVERIFY(!restored->applied);
    restored->slot_LayoutLoadWait();
    QTRY_VERIFY_WITH_TIMEOUT(restored->applied && !restored->waitsForData() && !restored->busy,
                             30000);
    QVERIFY(restored->model.rowCount() > 0);
    // Today's chart is in: the newest bar is later than the close of yesterday's session.
    QVERIFY(restored->model.rowList().first().date
            > QDateTime(tradingDaysBack(1), QTime(16, 0), Qt::UTC));
    // A range that includes today also needs live data, so the window is subscribed to its
    // contract.
    QCOMPARE(restored->streamId, restored->rec.idSymbol);
}

void tst_ClusterSearch::contractRollReapplies()
{
    QVERIFY(choose(kEs));
    // The window must follow the current contract; otherwise the change below would not concern
    // it.
    QVERIFY(win->rec.continuousContr == 1);
    const int current = win->rec.idSymbol;
    const QDate day = tradingDaysBack(1);
    // A cleared window only switches the contract.
    SymbolInfoItem *sym = win->symbol;
    // Takes the second contract of the list, or an id that differs from the current one when there
    // is only one.
    const int next = sym->contracts.size() > 1 ? sym->contracts.at(1).id : current + 1;
    sym->currInstr = next;
    win->slot_SymbolContrChanged(kEs, next);
    QCOMPARE(win->rec.idSymbol, next);
    QVERIFY(!win->applied);
    // Back to the first contract, so the search below runs on it and the change after it is a real
    // one.
    sym->currInstr = current;
    win->slot_SymbolContrChanged(kEs, current);
    QVERIFY(search(day, day));
    const int rows = win->model.rowCount();
    QVERIFY(rows > 0);
    // The applied search runs again (its days now come from the hub's cache).
    QSignalSpy resets(&win->model, &QAbstractItemModel::modelReset);
    sym->currInstr = next;
    win->slot_SymbolContrChanged(kEs, next);
    // The first reset comes within the call and empties the table. The second, checked after the
    // wait, brings the new rows.
    QVERIFY(resets.count() >= 1);
    QTRY_VERIFY_WITH_TIMEOUT(loaded(), 30000);
    QVERIFY(resets.count() >= 2);
    QCOMPARE(win->model.rowCount(), rows);
    QCOMPARE(win->rec.idSymbol, next);
    // The title names the instrument, which stays ES whichever contract is followed.
    QVERIFY(win->qmlWin->property("title").toString().endsWith(QStringLiteral(" - ES")));
}

void tst_ClusterSearch::clearDuringJob_data()
{
    QTest::addColumn<bool>("close");
    QTest::newRow("cancel") << false;
    QTest::newRow("close the window") << true;
}

void tst_ClusterSearch::clearDuringJob()
{
    QFETCH(bool, close);
    QVERIFY(choose(kEs));
    BackendChart *chart = backendChart(*peer);
    // A busy day: its ticks take a while to build.
    chart->generatedRecords = peermarket::kBusyRecords;
    const QDate day = tradingDaysBack(1);
    win->setCtrlVal(QStringLiteral("cbType"), TnQmlType::RangeVolume);
    win->setCtrlValue(QStringLiteral("rangeValue"), 100);
    win->setCtrlDate(QStringLiteral("deTo"), day);
    win->setCtrlDate(QStringLiteral("deFrom"), day);
    win->onApplyClick();
    // Only from here on does a worker hold the data. Cancelling earlier would test an open
    // request, not a running job.
    QTRY_VERIFY_WITH_TIMEOUT(win->jobRunning, kLoadBoundMs);
    if (close) {
        // QPointer turns null when the object is deleted, which shows that the window is really
        // gone although its job was still running.
        QPointer<ClusterSearch> gone(win);
        tester.reset();
        headerTester.reset();
        win->qmlWin->close();
        // Forgotten at once, as the window deletes itself after closing and the pointer would
        // dangle.
        win = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT(gone.isNull(), 10000);
        return;
    }
    win->loadingCancel();
    // Cleared at once, the job still running: its chart is dropped when it reports.
    QCOMPARE(win->model.rowCount(), 0);
    QVERIFY(!win->busy);
    // Nothing is awaited any more, so a later busy check closes the indicator.
    QVERIFY(!win->waitsForData());
    // The finished job may still have its report in the event queue. Processing events delivers
    // it, and the checks after that show that it brings no rows back.
    QTRY_COMPARE_WITH_TIMEOUT(win->runner.running(), 0, kLoadBoundMs);
    QCoreApplication::processEvents();
    QCOMPARE(win->model.rowCount(), 0);
    QVERIFY(!win->applied);
}

QTEST_MAIN(tst_ClusterSearch)
#include "tst_clustersearch.moc"
