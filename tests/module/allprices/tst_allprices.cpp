// The All Prices window: its load rules on their own, then the window as the program
// opens it, the real hub logged on to the loopback peer, whose chart data and contract
// levels come from its market model.
#include "module/allprices/allprices.h"
#include "module/allprices/allpricesmodeltypes.h"
#include "backendchart.h"
#include "backendchartdata.h"
#include "marketmodel.h"
#include "peerlink.h"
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
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QSignalSpy>
#include <QTest>

#include <cmath>

#include <memory>

using Cols = AllPricesModelTypes;

namespace {

// Upper bound of a wait for a pool job: each wait ends as soon as its event comes.
constexpr int kJobBoundMs = 180000;

// The id of the base symbol, not of a contract. Requests for chart days carry win->rec.idSymbol,
// while base_id, the saved layout and the line clipboard carry this id.
constexpr int kEs = 100;      // ES, a future, tick 0.25
constexpr int kStock = 10000; // a US stock

// The defaults let a test give just the fields it checks. cash is not set here and keeps the
// default of AllPricesRow.
AllPricesRow level(double price, qint64 volume, qint32 trades = 1, qint64 dt = 0, qint64 da = 0)
{
    AllPricesRow r;
    r.price = price;
    r.volume = volume;
    r.trades = trades;
    r.deltaTickDirect = dt;
    r.deltaAggressor = da;
    return r;
}

// Reads through data() as a view does, so it returns the formatted text and not the stored number.
// The AllPricesModelTypes values serve directly as column indexes.
QString cell(const AllPricesModel &m, int row, int col)
{
    return m.data(m.index(row, col), Qt::DisplayRole).toString();
}

// Builds the text form in which a day's levels reach the parsers: one compact JSON array with an
// object per level.
QString dayLevels(const QList<QJsonObject> &items)
{
    QJsonArray arr;
    for (const QJsonObject &o : items)
        arr.append(o);
    return QString::fromUtf8(QJsonDocument(arr).toJson(QJsonDocument::Compact));
}

// Each value goes in as a JSON string, because the parser reads a value of another type as 0;
// dayLevelsRead covers that case on purpose.
QJsonObject dayItem(qint64 m, const char *p, const char *v, const char *cnt, const char *dt,
                    const char *da)
{
    return {{QStringLiteral("m"), QString::number(m)}, {QStringLiteral("p"), QLatin1String(p)},
            {QStringLiteral("v"), QLatin1String(v)},   {QStringLiteral("trcnt"), QLatin1String(cnt)},
            {QStringLiteral("dt"), QLatin1String(dt)}, {QStringLiteral("da"), QLatin1String(da)}};
}

} // namespace

// Each test starts from a new backend, stream, hub and window built in init(), so no test may lean
// on what another one loaded. Only the application and the temporary directory last for the whole
// run.
class tst_AllPrices : public QObject, public TestTrading
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    // Load rules.
    void mergeLevel_data();
    void mergeLevel();
    void cap_data();
    void cap();
    void timeWindow_data();
    void timeWindow();
    void stepText_data();
    void stepText();
    void roundToStep_data();
    void roundToStep();
    void splitAdjusts_data();
    void splitAdjusts();
    void dayLevelsRead();

    // The window against the peer.
    void periodDescendingWithProgress();
    void customTimeUsesMinutes();
    void rangeToTodayAddsToday();
    void applyChecks_data();
    void applyChecks();
    void wholeContractReplyOrder();
    void wholeContractRefusedForStock();
    void wholeContractReplyAfterCancel();
    void hiddenColumnWidths();
    void failedReply_data();
    void failedReply();
    void unreadableDayNamed();
    void sortHeaderAndLimits();
    void copyLineAndCsv();
    void layoutRestoreReapplies();
    void closeDuringJob_data();
    void closeDuringJob();
    void narrowWindowShowsTheRowWhole_data();
    void narrowWindowShowsTheRowWhole();

private:
    AllPrices *open();
    // Picks a symbol in the window. It has to come before tradingDaysBack() and before any apply,
    // since both work on win->symbol.
    bool choose(int id);
    // Sets the controls and applies; waits for the load's end.
    bool applyRange(const QDate &from, const QDate &to, const QString &timeFrom = "00:00",
                    const QString &timeTo = "23:59");
    // All three parts are needed. applied turns true as soon as the checks pass, while the reply
    // is still awaited, and a window that has not been applied yet is neither waiting nor busy. A
    // load that fails or is cancelled leaves applied false, so this stays false.
    bool loaded() const { return win->applied && !win->waitsForData() && !win->busy; }
    QQuickWindow *lastDialog() const;
    QDate today() const { return win->symbolDate(); }
    // The trading day n trading days before today.
    QDate tradingDaysBack(int n) const;

    // Not deleted through this pointer. closeDuringJob sets it to null when it closes the window
    // itself, cleanup() does so for the other tests.
    AllPrices *win = nullptr;
    // Watches win->model, so it has to be reset before the window goes.
    std::unique_ptr<QAbstractItemModelTester> tester;
    QTemporaryDir dir;
};

// When a check fails here, Qt Test skips the test functions, so none of them needs to test for a
// missing application or directory.
void tst_AllPrices::initTestCase()
{
    QmlErrorGuard::install();
    QVERIFY(initApp("tst_allprices"));
    QVERIFY(dir.isValid());
}

// Runs before each test function and again before each of its data rows. The order matters: the
// chart and today handlers go on the peer that startBackend() made, and they are in place before
// the hub logs on and can ask for anything.
void tst_AllPrices::init()
{
    resetStore();
    clearAppData();
    QVERIFY(startBackend());
    installChart(*peer);
    installToday(*peer);
    QVERIFY(startStream());
    // With the feed stopped the volumes do not move during a test. A test that needs trades for
    // today puts them in itself with tradeToday().
    stream->stopFeed();
    QVERIFY(startHub(true));
    QVERIFY(logOn());
    // The log on also opens the main market watch. Waiting for its QML window keeps that start-up
    // work from running into the test's own window.
    QTRY_VERIFY_WITH_TIMEOUT(hub->mainMarketWatch && qobject_cast<TnBaseWin *>(hub->mainMarketWatch)->qmlWin, 10000);
    win = open();
    QVERIFY(win);
    // The QtTest mode turns a breach of the model rules, such as a wrong index or a row count that
    // does not fit the signals, into a failure of the running test. Each load, sort and cancel
    // below is thereby checked as well.
    tester = std::make_unique<QAbstractItemModelTester>(
            &win->model, QAbstractItemModelTester::FailureReportingMode::QtTest);
}

// Also runs after a failed test. The tester goes first because it points into the window's model,
// which ends with the rest in stopAll(). Resetting it a second time after closeDuringJob does no
// harm.
void tst_AllPrices::cleanup()
{
    tester.reset();
    win = nullptr;
    stopAll();
}

// Opens the window by its component name, the way the hub does, and waits until its QML side
// exists and the first work is over. Returns null when the component is of another type or the
// wait runs out, which makes init() fail.
AllPrices *tst_AllPrices::open()
{
    TnBaseWin *page = nullptr;
    hub->runComponent(QStringLiteral("AllPrices"), &page, false);
    auto *ap = qobject_cast<AllPrices *>(page);
    if (ap && !QTest::qWaitFor([ap] { return ap->qmlWin != nullptr && !ap->busy; }, 5000))
        return nullptr;
    return ap;
}

bool tst_AllPrices::choose(int id)
{
    SymbolInfoItem *sym = details(id);
    if (!sym)
        return false;
    win->selectSymbol(sym, 0);
    // The second condition makes sure that a contract was settled as well; with rec.idSymbol at 0
    // the chart requests would have no instrument to ask for.
    return win->symbol == sym && win->rec.idSymbol != 0;
}

// Returns false when the load does not end in 20 seconds, which includes a load that was refused,
// failed or cancelled.
bool tst_AllPrices::applyRange(const QDate &from, const QDate &to, const QString &timeFrom,
                               const QString &timeTo)
{
    win->setCtrlDate(QStringLiteral("deTo"), to);
    win->setCtrlDate(QStringLiteral("deFrom"), from);
    win->setCtrlText(QStringLiteral("timeFrom"), timeFrom);
    win->setCtrlText(QStringLiteral("timeTo"), timeTo);
    // The request state is set before this call returns, as applyChecks verifies. A second
    // applyRange() on the same window therefore does not take the earlier load for its own.
    win->onApplyClick();
    return QTest::qWaitFor([this] { return loaded(); }, 20000);
}

// Looks the dialogs up by object name below the window and returns null when there is none, so
// callers can wait on it with QTRY_VERIFY.
QQuickWindow *tst_AllPrices::lastDialog() const
{
    const auto dialogs = win->qmlWin->findChildren<QQuickWindow *>(QStringLiteral("InfoDialog"));
    return dialogs.isEmpty() ? nullptr : dialogs.last();
}

// Steps back one calendar day at a time and lets prevTradingDay() move on over closed days. With
// the weekend closed, one step from a Monday tries Sunday and ends on Friday. n = 0 returns
// today() as it is, without a check that it is a trading day.
QDate tst_AllPrices::tradingDaysBack(int n) const
{
    QDate d = today();
    for (int i = 0; i < n; ++i)
        d = TnData::prevTradingDay(d.addDays(-1), win->symbol);
    return d;
}

// ---- Load rules ----

void tst_AllPrices::mergeLevel_data()
{
    QTest::addColumn<double>("a");
    QTest::addColumn<double>("b");
    QTest::addColumn<int>("rows");
    QTest::newRow("a hair apart merge") << 4150.25 << 4150.25 + 1e-13 << 1;
    QTest::newRow("one tick apart") << 4150.25 << 4150.5 << 2;
    QTest::newRow("zero and zero") << 0.0 << 0.0 << 1;
    // The two stay apart, so nearness cannot be judged by a fixed distance: any usual tolerance
    // would join 0 and 1e-300.
    QTest::newRow("zero and a tiny price") << 0.0 << 1e-300 << 2;
}

// Puts levels into the list at the end, the front and in between, and checks that it stays sorted
// by price with one row for each price. Joined levels add up field by field.
void tst_AllPrices::mergeLevel()
{
    QFETCH(double, a);
    QFETCH(double, b);
    QFETCH(int, rows);
    QList<AllPricesRow> list;
    AllPricesModel::mergeLevel(list, level(4200, 1));
    AllPricesModel::mergeLevel(list, level(a, 10, 2, 3, -4));
    AllPricesModel::mergeLevel(list, level(b, 5, 1, -1, 1));
    AllPricesModel::mergeLevel(list, level(-1, 1));
    // The two extra rows are the prices 4200 and -1, which surround a and b and never merge with
    // them.
    QCOMPARE(list.size(), rows + 2);
    for (int i = 1; i < list.size(); ++i)
        QVERIFY(list.at(i - 1).price < list.at(i).price);
    if (rows == 1) {
        // Index 1, because -1 sorts before it. The sums are 10 + 5 = 15 for the volume, 2 + 1 = 3
        // trades, 3 - 1 = 2 and -4 + 1 = -3 for the deltas.
        const AllPricesRow &m = list.at(1);
        QCOMPARE(m.volume, 15);
        QCOMPARE(m.trades, 3);
        QCOMPARE(m.deltaTickDirect, 2);
        QCOMPARE(m.deltaAggressor, -3);
    }
    // A day's batch in any order joins the same way.
    QList<AllPricesRow> batch;
    // Here b comes before a, and the second batch meets a list that already has rows, so both the
    // merge inside the list and the insert at its front are used.
    AllPricesModel::mergeLevels(batch, {level(b, 5, 1, -1, 1), level(4200, 1)});
    AllPricesModel::mergeLevels(batch, {level(-1, 1), level(a, 10, 2, 3, -4)});
    QCOMPARE(batch.size(), list.size());
    for (int i = 0; i < list.size(); ++i) {
        QCOMPARE(batch.at(i).price, list.at(i).price);
        QCOMPARE(batch.at(i).volume, list.at(i).volume);
        QCOMPARE(batch.at(i).deltaAggressor, list.at(i).deltaAggressor);
    }
}

// The two rows sit on either side of the limit: a list of exactly the cap must be left alone and
// reported as not capped.
void tst_AllPrices::cap_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("capped");
    QTest::newRow("20,001 prices") << 20001 << true;
    QTest::newRow("exactly 20,000") << 20000 << false;
}

void tst_AllPrices::cap()
{
    QFETCH(int, count);
    QFETCH(bool, capped);
    // 7919 shares no factor with 20,001 or 20,000, so each volume from 1 to count comes up exactly
    // once. For 20,001 rows, i = 1 gets 7,920, i = 2 gets 15,839 and i = 3 wraps round to 3,757.
    QList<AllPricesRow> list;
    // Volumes 1..count spread over the prices; the smallest (1) sits in the middle.
    for (int i = 0; i < count; ++i)
        list.append(level(1000 + i * 0.25, ((i * 7919) % count) + 1));
    QCOMPARE(AllPricesModel::capRows(list), capped);
    QCOMPARE(list.size(), qMin(count, AllPricesModel::kRowCap));
    if (!capped)
        return;
    // A cut list comes back in falling volume order, no longer in the price order it was built in.
    for (int i = 1; i < list.size(); ++i)
        QVERIFY(list.at(i - 1).volume >= list.at(i).volume);
    QCOMPARE(list.first().volume, count);
    // Of the volumes 1 to 20,001 one has to go. A last value of 2 shows that it was the smallest
    // and that nothing else was lost.
    QCOMPARE(list.last().volume, 2);
}

// The end minute belongs to the window up to its last second, so 16:00 lets 16:00:59 through and
// stops at 16:01:00. A start later than the end means a window over midnight, open from 22:00 to
// the end of the 02:00 minute.
void tst_AllPrices::timeWindow_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("time");
    QTest::addColumn<bool>("passes");
    QTest::newRow("day: last second of the end minute") << "09:30" << "16:00" << "16:00:59" << true;
    QTest::newRow("day: the minute after") << "09:30" << "16:00" << "16:01:00" << false;
    QTest::newRow("day: the start") << "09:30" << "16:00" << "09:30:00" << true;
    QTest::newRow("day: before the start") << "09:30" << "16:00" << "09:29:59" << false;
    QTest::newRow("night: late evening") << "22:00" << "02:00" << "23:00:00" << true;
    QTest::newRow("night: inside the end minute") << "22:00" << "02:00" << "02:00:30" << true;
    QTest::newRow("night: noon") << "22:00" << "02:00" << "12:00:00" << false;
    // 23:59 is the edge case of the end rule: one minute later is 00:00 in QTime, so a plain
    // comparison with the next minute would let nothing through.
    QTest::newRow("end 23:59 keeps the rest") << "10:00" << "23:59" << "23:59:59" << true;
    QTest::newRow("end 23:59, before the start") << "10:00" << "23:59" << "09:00:00" << false;
}

void tst_AllPrices::timeWindow()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QString, time);
    QFETCH(bool, passes);
    // The time under test is the first argument, then the start and the end of the window.
    QCOMPARE(AllPrices::inTimeWindow(QTime::fromString(time, "hh:mm:ss"),
                                     QTime::fromString(from, "hh:mm"), QTime::fromString(to, "hh:mm")),
             passes);
}

// The text carries no trailing zeros or needless decimal point. It has the same form as the ts
// value which wholeContractReplyOrder expects in the request, 0.25 for ES.
void tst_AllPrices::stepText_data()
{
    QTest::addColumn<double>("step");
    QTest::addColumn<QString>("text");
    QTest::newRow("a quarter") << 0.25 << "0.25";
    QTest::newRow("one") << 1.0 << "1";
    QTest::newRow("a cent") << 0.01 << "0.01";
    QTest::newRow("not a number") << qQNaN() << "nan";
}

void tst_AllPrices::stepText()
{
    QFETCH(double, step);
    QFETCH(QString, text);
    QCOMPARE(AllPrices::stepText(step), text);
}

void tst_AllPrices::roundToStep_data()
{
    QTest::addColumn<double>("price");
    QTest::addColumn<double>("step");
    QTest::addColumn<double>("rounded");
    QTest::newRow("down to the step") << 4150.37 << 0.25 << 4150.25;
    QTest::newRow("up to the step") << 4150.38 << 0.25 << 4150.5;
    QTest::newRow("step 0: unrounded") << 100.1234 << 0.0 << 100.1234;
}

void tst_AllPrices::roundToStep()
{
    QFETCH(double, price);
    QFETCH(double, step);
    QFETCH(double, rounded);
    QCOMPARE(AllPrices::roundToStep(price, step), rounded);
    // A missing price stays missing.
    QVERIFY(std::isnan(AllPrices::roundToStep(qQNaN(), step)));
}

// The kind decides about the price alone: 100.25 times 2 is 200.5 for kind 1, and kind 2 keeps
// 100.25. Volume and deltas are expected to be the same for both.
void tst_AllPrices::splitAdjusts_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<double>("price");
    QTest::newRow("kind 1: price times the coefficient") << 1 << 200.5;
    QTest::newRow("kind 2: price kept") << 2 << 100.25;
}

// A day before the split date is brought to the level of the days after it. With a coefficient of
// 2 the volume and both deltas are halved and rounded to whole numbers, halves away from zero,
// while the number of trades does not depend on the split.
void tst_AllPrices::splitAdjusts()
{
    QFETCH(int, kind);
    QFETCH(double, price);
    SymbolInfoItem sym;
    sym.id = 7;
    sym.md = 0.01;
    SplitItem split;
    // The first day read, 20 May, lies before this date and is adjusted; the second, 3 June, lies
    // after it.
    split.date = QDate(2024, 6, 1);
    split.coeff = 2;
    split.kind = kind;
    sym.splits.append(split);
    AllPrices::JobParam param;
    // At this time frame the levels are not filtered by time: the item's m is 0 and param has no
    // timeFrom or timeTo, yet the level is expected in the result.
    param.timeFrame = 86460;
    param.day = QDate(2024, 5, 20);
    param.priceStep = 0.01;
    QList<AllPricesRow> rows;
    QVERIFY(AllPrices::parseTimedLevels(
            param, dayLevels({dayItem(0, "100.25", "7", "3", "-5", "9")}), sym, rows));
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows.at(0).price, price);
    QCOMPARE(rows.at(0).volume, 4);          // 3.5 rounded
    QCOMPARE(rows.at(0).trades, 3);          // unchanged
    QCOMPARE(rows.at(0).deltaTickDirect, -3); // -2.5 rounded away from zero
    // 9 / 2 is 4.5, which rounds up to 5, the counterpart of -2.5 going to -3 above.
    QCOMPARE(rows.at(0).deltaAggressor, 5);
    // A day after the split is taken as it is.
    param.day = QDate(2024, 6, 3);
    rows.clear();
    QVERIFY(AllPrices::parseTimedLevels(
            param, dayLevels({dayItem(0, "100.25", "7", "3", "-5", "9")}), sym, rows));
    QCOMPARE(rows.at(0).volume, 7);
}

// At time frame 60 each item carries its own minute, so the parser filters by time, rounds to the
// price step and merges, all in one pass. The items are chosen so that a slip in any of these
// changes the row count or the volume.
void tst_AllPrices::dayLevelsRead()
{
    SymbolInfoItem sym;
    sym.md = 0.25;
    AllPrices::JobParam param;
    param.timeFrame = 60;
    param.timeFrom = QTime(10, 0);
    param.timeTo = QTime(11, 0);
    param.priceStep = 0.5;
    // The items' m values are seconds since the epoch, with the time of day read in UTC. A local
    // midnight here would shift each item against the 10:00 to 11:00 window.
    const qint64 day = QDateTime(QDate(2024, 5, 20), QTime(0, 0), Qt::UTC).toSecsSinceEpoch();
    // In order: 09:59 is too early, 10:00 and 11:00 are the first and last minutes that count,
    // 11:01 is too late. The two outside carry volume 100 at price 10.0, a step of its own, so
    // letting one in would show as a second row.
    QList<QJsonObject> items = {dayItem(day + 9 * 3600 + 59 * 60, "10.0", "100", "1", "0", "0"),
                                dayItem(day + 10 * 3600, "10.25", "1", "1", "1", "1"),
                                dayItem(day + 11 * 3600, "10.5", "2", "5000000000", "0", "0"),
                                dayItem(day + 11 * 3600 + 60, "10.0", "100", "1", "0", "0")};
    // Keys missing or not strings read as 0.
    items.append(QJsonObject{{"m", QString::number(day + 10 * 3600 + 60)}, {"p", "10.5"}, {"v", 3}});
    QList<AllPricesRow> rows;
    QVERIFY(AllPrices::parseTimedLevels(param, dayLevels(items), sym, rows));
    // 10.25 rounds to the half step 10.5 and merges with the other two there.
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows.at(0).price, 10.5);
    // 1 from 10:00 and 2 from 11:00. The item at 10:01 adds 0, because its v is a JSON number and
    // not a string.
    QCOMPARE(rows.at(0).volume, 3);
    // A trade count beyond 32 bits reads as 0.
    QCOMPARE(rows.at(0).trades, 1);
    // Not a JSON array: nothing added, reported.
    QVERIFY(!AllPrices::parseTimedLevels(param, QStringLiteral("{\"p\":1}"), sym, rows));
    // The other parser gets an array that breaks off, so both kinds of bad text are covered: valid
    // JSON of the wrong shape and JSON that cannot be read.
    QVERIFY(!AllPrices::parseLevels(QStringLiteral("[1,"), sym, rows));
    // The list still held one level from the good read above, so a failed read does not leave
    // earlier rows standing.
    QVERIFY(rows.isEmpty());
}

// ---- The window ----

void tst_AllPrices::periodDescendingWithProgress()
{
    QVERIFY(choose(kEs));
    BackendChart *chart = backendChart(*peer);
    QObject *progress = win->findCtrl(QStringLiteral("busyProgress"));
    QVERIFY(progress);
    // The test answers each day, so every step of the progress is seen.
    chart->answerCharts = false;
    // Choosing the symbol may already have asked for charts, so the requests are counted from
    // here.
    const int before = int(chart->chartRequests.size());
    const QDate from = tradingDaysBack(5);
    const QDate to = tradingDaysBack(1);
    win->setCtrlDate(QStringLiteral("deTo"), to);
    win->setCtrlDate(QStringLiteral("deFrom"), from);
    win->onApplyClick();
    QVERIFY(win->busy);
    QStringList seen;
    // The window asks for the next day only after the reply to the one before: the count must
    // reach exactly before + i + 1 while that request is still open. The progress text is read
    // before the answer goes out, so seen gets the state with i days done.
    for (int i = 0; i < 5; ++i) {
        QTRY_COMPARE_WITH_TIMEOUT(int(chart->chartRequests.size()), before + i + 1, 10000);
        seen << progress->property("text").toString();
        const QJsonObject asked = chart->chartRequests.last();
        const QDate day = QDate::fromString(asked.value("date").toString(), "dd/MM/yyyy");
        QVERIFY2(day.isValid(), qPrintable(asked.value("date").toString()));
        // dataReqId is read anew on each pass, since it names the request that is open now. The
        // reply repeats the instrument and day from the request itself.
        QVERIFY(chart->answerChart(win->dataReqId, 1,
                                   QString::fromLatin1(peermarket::recordedChartJson(
                                           asked.value("sid").toInt(), day, 1, 86460))));
    }
    QTRY_VERIFY_WITH_TIMEOUT(loaded(), 20000);
    seen << progress->property("text").toString();
    QCOMPARE(seen.first(), QStringLiteral("0%"));
    QVERIFY(seen.at(1) != seen.first());
    QCOMPARE(seen.last(), QStringLiteral("100%"));
    // chopped(1) takes off the percent sign. Equal neighbours are allowed, a step back is not.
    for (int i = 1; i < seen.size(); ++i) {
        QVERIFY(seen.at(i).chopped(1).toInt() >= seen.at(i - 1).chopped(1).toInt());
    }
    // One session request per trading day, at the step of one tick.
    const QList<QJsonObject> asked = chart->chartRequests.mid(before);
    QCOMPARE(asked.size(), 5);
    for (int i = 0; i < asked.size(); ++i) {
        QCOMPARE(chart->chartRequestKinds.at(before + i), 1);
        QCOMPARE(asked.at(i).value("tf").toInt(), 86460);
        QCOMPARE(asked.at(i).value("sid").toInt(), win->rec.idSymbol);
    }
    // Without a click on a header the table comes in falling volume order, and "#" counts the rows
    // as shown, starting at 1.
    const int n = win->model.rowCount();
    QVERIFY(n > 10);
    for (int r = 1; r < n; ++r)
        QVERIFY(win->model.rowList().at(r - 1).volume >= win->model.rowList().at(r).volume);
    QCOMPARE(cell(win->model, 0, Cols::RowNumRole), QStringLiteral("1"));
    QCOMPARE(cell(win->model, n - 1, Cols::RowNumRole), QString::number(n));
    QVERIFY(!cell(win->model, 0, Cols::PriceRole).isEmpty());
    // A future has no cash: empty cells, no column.
    QVERIFY(cell(win->model, 0, Cols::CashRole).isEmpty());
    QCOMPARE(win->getColSize(Cols::CashRole), 0);
    QVERIFY(!win->qmlWin->findChild<QObject *>(QStringLiteral("txtCut"))->property("visible").toBool());
}

// Loads the same day twice, whole and from 09:30 to 16:00, and compares the volume sums. The
// second load must ask again at time frame 60, because data for the whole session cannot be cut
// down by time.
void tst_AllPrices::customTimeUsesMinutes()
{
    QVERIFY(choose(kEs));
    BackendChart *chart = backendChart(*peer);
    const QDate day = tradingDaysBack(1);
    QVERIFY(applyRange(day, day));
    qint64 wholeDay = 0;
    for (const AllPricesRow &r : win->model.rowList())
        wholeDay += r.volume;
    const int before = int(chart->chartRequests.size());
    QVERIFY(applyRange(day, day, "09:30", "16:00"));
    QCOMPARE(chart->chartRequests.size(), before + 1);
    QCOMPARE(chart->chartRequests.last().value("tf").toInt(), 60);
    qint64 window = 0;
    for (const AllPricesRow &r : win->model.rowList())
        window += r.volume;
    // The upper bound proves that the filter works: minute data taken without it would add up to
    // the whole day again.
    QVERIFY(window > 0);
    QVERIFY(window < wholeDay);
}

// Compares three loads by their volume sums: two past days, the same two days with today, and
// today alone. Today's share is the difference between the first two.
void tst_AllPrices::rangeToTodayAddsToday()
{
    QVERIFY(choose(kEs));
    tradeToday(win->rec.idSymbol);
    const QDate from = tradingDaysBack(2);
    QVERIFY(applyRange(from, tradingDaysBack(1)));
    qint64 history = 0;
    for (const AllPricesRow &r : win->model.rowList())
        history += r.volume;
    // A range that ends before today needs no live data, so the window is not registered for the
    // contract.
    QCOMPARE(win->streamId, 0);
    QVERIFY(applyRange(from, today()));
    qint64 withToday = 0;
    for (const AllPricesRow &r : win->model.rowList())
        withToday += r.volume;
    // The hub's today chart is kept by contract id. Its records serve here as the independent sum
    // against which the window's figures are held.
    TodayChartItem *item = hub->todayChart->items.value(win->rec.idSymbol);
    QVERIFY(item && item->ready);
    // Today's records only grow after the load took them.
    qint64 todays = 0;
    // Records with hidden set to 1 are left out of the sum, as the table is not expected to count
    // them.
    for (const Tick1secItem &t : item->data)
        if (t.hidden != 1)
            todays += t.volume;
    QVERIFY(todays > 0);
    QVERIFY(withToday > history);
    // An upper bound and not an equality, since the records are added up later than the window
    // read them and may have grown in between.
    QVERIFY(withToday <= history + todays);
    // Registered for the contract's trades and today's chart while the range ends today.
    QCOMPARE(win->streamId, win->rec.idSymbol);
    // Today alone.
    QVERIFY(applyRange(today(), today()));
    qint64 alone = 0;
    for (const AllPricesRow &r : win->model.rowList())
        alone += r.volume;
    QVERIFY(alone > 0);
    // This load is later than the one with the history, so it can hold more of today but not less.
    QVERIFY(alone >= withToday - history);
}

// days is the calendar distance between the two dates. fromBack tells what the start date becomes
// after a refusal: 0 leaves it, 1 sets it to one year before the end, 2 to one month before the
// end.
void tst_AllPrices::applyChecks_data()
{
    QTest::addColumn<int>("days");
    QTest::addColumn<QString>("timeFrom");
    QTest::addColumn<bool>("endOfDay");
    QTest::addColumn<bool>("allowed");
    QTest::addColumn<bool>("toToday");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("fromBack");
    const QString year = QStringLiteral("Too long period. The maximum period is 1 year.");
    const QString month =
            QStringLiteral("Too long period for Custom Day mode. The maximum period is 1 month.");
    // The limit behind the one-year message is 370 days, and 371 is the first length refused. With
    // a time window the limit is 31 days, and 32 is refused.
    QTest::newRow("370 days load") << 370 << "00:00" << false << true << false << QString() << 0;
    QTest::newRow("371 days") << 371 << "00:00" << false << true << false << year << 1;
    QTest::newRow("31 days with a time window") << 31 << "09:30" << false << true << false
                                                << QString() << 0;
    QTest::newRow("32 days with a time window") << 32 << "09:30" << false << true << false
                                                << month << 2;
    // An end-of-day symbol is refused only when the range takes in today; the same symbol with a
    // past range loads, as a row below shows. A symbol that is not allowed is refused for a past
    // range too.
    QTest::newRow("end of day, range to today")
            << 3 << "00:00" << true << true << true << "Symbol(ES) unavailable for today" << 0;
    QTest::newRow("end of day, not allowed, past range")
            << 3 << "00:00" << true << false << false << "Symbol(ES) unavailable" << 0;
    QTest::newRow("end of day, past range loads") << 3 << "00:00" << true << true << false
                                                  << QString() << 0;
    QTest::newRow("not allowed") << 3 << "00:00" << false << false << false
                                 << "Symbol(ES) unavailable" << 0;
}

// Sets up one case, applies, and looks at the state straight after: either a request is open, or a
// dialog with the expected text is up and the table is empty.
void tst_AllPrices::applyChecks()
{
    QFETCH(int, days);
    QFETCH(QString, timeFrom);
    QFETCH(bool, endOfDay);
    QFETCH(bool, allowed);
    QFETCH(bool, toToday);
    QFETCH(QString, message);
    QFETCH(int, fromBack);
    QVERIFY(choose(kEs));
    // Set after choose(), so the symbol is picked in the normal way and only the checks of the
    // apply see the changed flags.
    win->symbol->endOfDay = endOfDay;
    win->symbol->isAllow = allowed;
    const QDate to = toToday ? today() : tradingDaysBack(1);
    const QDate from = to.addDays(-days);
    win->setCtrlDate(QStringLiteral("deTo"), to);
    win->setCtrlDate(QStringLiteral("deFrom"), from);
    win->setCtrlText(QStringLiteral("timeFrom"), timeFrom);
    // The peer is not asked: the checks alone.
    backendChart(*peer)->answerCharts = false;
    win->onApplyClick();
    if (message.isEmpty()) {
        QVERIFY(win->applied);
        // No wait is needed, as a load that passes the checks has its first request open when
        // onApplyClick() returns.
        QVERIFY(win->dataReqId != 0);
        QCOMPARE(win->timeFrame, timeFrom == QLatin1String("00:00") ? 86460 : 60);
        QVERIFY(!lastDialog());
        return;
    }
    QTRY_VERIFY(lastDialog());
    QCOMPARE(lastDialog()->property("msgText").toString(), message);
    QVERIFY(!win->applied);
    QCOMPARE(win->model.rowCount(), 0);
    // A period that is too long is shortened for the user, so the next click on apply can go
    // through. The other refusals do not concern the dates and leave them.
    if (fromBack == 1)
        QCOMPARE(win->getCtrlDate(QStringLiteral("deFrom"), false), to.addYears(-1));
    else if (fromBack == 2)
        QCOMPARE(win->getCtrlDate(QStringLiteral("deFrom"), false), to.addMonths(-1));
    else
        QCOMPARE(win->getCtrlDate(QStringLiteral("deFrom"), false), from);
}

// A whole-contract load is one request whose reply fills the table as it stands. With 25,000
// levels it lies above kRowCap, which shows that neither the cap nor the volume sort of a period
// load is used here.
void tst_AllPrices::wholeContractReplyOrder()
{
    QVERIFY(choose(kEs));
    BackendChartData *data = backendChartData(*peer);
    // 25,000 levels in falling price order: kept whole, in reply order.
    QString text = QStringLiteral("[");
    // Prices fall from 9000 by 0.25 to 9000 - 24999 * 0.25 = 2750.25. Volumes run from 1 to 50
    // over and over, so a sort by volume would move the rows and the checks below would see it.
    for (int i = 0; i < 25000; ++i) {
        if (i > 0)
            text += QLatin1Char(',');
        text += QStringLiteral("{\"p\":\"%1\",\"v\":\"%2\",\"cnt\":\"1\",\"dt\":\"-1\",\"da\":\"2\"}")
                        .arg(QString::number(9000 - i * 0.25, 'f', 2))
                        .arg(i % 50 + 1);
    }
    text += QLatin1Char(']');
    // Scripted before the apply, because the peer answers the request as soon as it comes.
    data->scripted.insert(TnMessage::ocaAllPricesReq, text);
    // Setting the button from code does not stand for a click, so the handler is called as well.
    // The other tests use the same pair.
    win->setCtrlChecked(QStringLiteral("btnFullContract"), true);
    win->setFullContract(true);
    QVERIFY(win->rec.isFullContr);
    // The period controls hide.
    QVERIFY(!win->findCtrl(QStringLiteral("deFrom"))->property("visible").toBool());
    win->onApplyClick();
    QTRY_VERIFY_WITH_TIMEOUT(loaded(), 20000);
    // The request names the base symbol, the current contract and the exchange, and carries the
    // tick as text.
    const QJsonObject asked = data->requests.value(TnMessage::ocaAllPricesReq).last();
    QCOMPARE(asked.value("base_id").toInt(), kEs);
    QCOMPARE(asked.value("sid").toInt(), win->symbol->currInstr);
    QCOMPARE(asked.value("eid").toInt(), win->symbol->idExch);
    QCOMPARE(asked.value("ts").toString(), QStringLiteral("0.25"));
    QCOMPARE(win->model.rowCount(), 25000);
    QCOMPARE(cell(win->model, 0, Cols::PriceRole), TnData::priceToStr(win->symbol, 9000, 0));
    QCOMPARE(cell(win->model, 24999, Cols::PriceRole), TnData::priceToStr(win->symbol, 2750.25, 0));
    // The stored price is checked next to the displayed one, so a fault in the formatting can be
    // told from a fault in the reading.
    QCOMPARE(win->model.rowList().at(24999).price, 2750.25);
    QCOMPARE(cell(win->model, 1, Cols::VolumeRole), QStringLiteral("2"));
    QCOMPARE(cell(win->model, 1, Cols::DeltaTickDirectRole), QStringLiteral("-1"));
    // Nothing was asked of the chart data.
    QCOMPARE(win->streamId, 0);
}

// Refuses the mode in two ways: by changing to a stock while the mode is on, and by switching it
// on with the stock already chosen. In both cases the record and the button must agree afterwards.
void tst_AllPrices::wholeContractRefusedForStock()
{
    QVERIFY(choose(kEs));
    win->setCtrlChecked(QStringLiteral("btnFullContract"), true);
    win->setFullContract(true);
    // A stock turns the button off and shows the period controls again.
    QVERIFY(choose(kStock));
    QVERIFY(!win->rec.isFullContr);
    QVERIFY(!win->getCtrlChecked(QStringLiteral("btnFullContract")));
    QTRY_VERIFY(win->findCtrl(QStringLiteral("deFrom"))->property("visible").toBool());
    win->setCtrlChecked(QStringLiteral("btnFullContract"), true);
    win->setFullContract(true);
    QVERIFY(!win->rec.isFullContr);
    QVERIFY(!win->getCtrlChecked(QStringLiteral("btnFullContract")));
    // A stock has cash.
    const QDate day = tradingDaysBack(1);
    // The window has to be usable in period mode after the refusal; this load also fills the cash
    // column, which a future leaves empty.
    QVERIFY(applyRange(day, day));
    QVERIFY(win->model.rowCount() > 0);
    QVERIFY(!cell(win->model, 0, Cols::CashRole).isEmpty());
    QVERIFY(win->model.rowList().at(0).cash > 0);
    QVERIFY(win->getColSize(Cols::CashRole) > 0);
}

// Holds the reply back, cancels, and then sends a good reply by hand under the old request id.
void tst_AllPrices::wholeContractReplyAfterCancel()
{
    QVERIFY(choose(kEs));
    BackendChartData *data = backendChartData(*peer);
    data->answer = false;
    win->setCtrlChecked(QStringLiteral("btnFullContract"), true);
    win->setFullContract(true);
    win->onApplyClick();
    QTRY_VERIFY(!data->requests.value(TnMessage::ocaAllPricesReq).isEmpty());
    // The id is taken from the message the peer received. The loop runs through all messages of
    // the link, so the last request of this type counts.
    int reqId = 0;
    PeerLink *link = peer->lastLink();
    for (int i = 0; i < link->messageCount(); ++i) {
        if (link->message(i).type() == TnMessage::ocaAllPricesReq)
            link->message(i).getInt(TnMessage::ocfReqId, reqId);
    }
    QVERIFY(reqId > 0);
    win->loadingCancel();
    QVERIFY(!win->busy);
    // The reply arrives after the cancel: dropped, the table stays empty.
    TnMessage reply;
    reply.setType(TnMessage::ocaAllPricesRep);
    reply.addInt(TnMessage::ocfReqId, reqId);
    reply.addInt(TnMessage::ocfResultCode, 1);
    // A valid level with a result code of 1. If the window accepted the reply it would show one
    // row, so an empty table means that it was dropped.
    reply.addString(TnMessage::ocfText,
                    QStringLiteral(R"([{"p":"4000","v":"5","cnt":"1","dt":"1","da":"1"}])"));
    // Created before the send so that the signal cannot be missed. Without it the empty table
    // could simply mean that the reply had not arrived yet.
    QSignalSpy answered(hub.get(), &TnData::sig_UserDataRep);
    link->send(reply);
    // The signal also comes for other requests, so its first argument is compared with the id in
    // question.
    const auto arrived = [&answered, reqId] {
        for (const QList<QVariant> &args : std::as_const(answered)) {
            if (args.at(0).toInt() == reqId)
                return true;
        }
        return false;
    };
    QTRY_VERIFY(arrived());
    // No job was started for the dropped reply either, so nothing can fill the table later.
    QCOMPARE(win->runner.running(), 0);
    QCOMPARE(win->model.rowCount(), 0);
    QVERIFY(!win->applied);
}

// The width follows the visibility flag at once; no apply or load lies between the switch and the
// reading.
void tst_AllPrices::hiddenColumnWidths()
{
    QVERIFY(choose(kEs));
    // "#" switched off keeps a one-pixel sliver; another column goes.
    win->colVisible.setBool(win->columnKey(Cols::RowNumRole), false);
    win->colVisible.setBool(win->columnKey(Cols::TradesRole), false);
    QCOMPARE(win->getColSize(Cols::RowNumRole), 1);
    QCOMPARE(win->getColSize(Cols::TradesRole), 0);
    QVERIFY(win->getColSize(Cols::VolumeRole) > 1);
}

void tst_AllPrices::failedReply_data()
{
    QTest::addColumn<bool>("wholeContract");
    QTest::newRow("a day of the period") << false;
    QTest::newRow("the whole contract") << true;
}

// A failed request ends the load: one dialog, an empty table and no request left open. Both ways
// of loading must end the same.
void tst_AllPrices::failedReply()
{
    QFETCH(bool, wholeContract);
    QVERIFY(choose(kEs));
    // Both replies are set to fail in either row, as the mode decides which of the two is asked
    // for.
    backendChart(*peer)->chartResult = 0;
    backendChartData(*peer)->results.insert(TnMessage::ocaAllPricesReq, 0);
    win->setCtrlChecked(QStringLiteral("btnFullContract"), wholeContract);
    win->setFullContract(wholeContract);
    const QDate day = tradingDaysBack(1);
    win->setCtrlDate(QStringLiteral("deTo"), day);
    win->setCtrlDate(QStringLiteral("deFrom"), day);
    win->onApplyClick();
    QTRY_VERIFY_WITH_TIMEOUT(lastDialog(), 10000);
    QCOMPARE(lastDialog()->property("msgText").toString(), QStringLiteral("No data received"));
    QCOMPARE(win->model.rowCount(), 0);
    QVERIFY(!win->busy);
    // applied was true while the reply was awaited and is taken back on failure, so a failed load
    // does not pass for a loaded table.
    QVERIFY(!win->applied);
    QCOMPARE(win->dataReqId, 0);
}

// A day that arrives but cannot be read does not stop the load, unlike a failed reply. The other
// days are kept and the dialog names the bad one.
void tst_AllPrices::unreadableDayNamed()
{
    QVERIFY(choose(kEs));
    BackendChart *chart = backendChart(*peer);
    const QDate bad = tradingDaysBack(2);
    // The peer hands out this broken text in place of its own data for the middle one of the three
    // days. The key ends in 1, the request kind that periodDescendingWithProgress finds in the day
    // requests.
    chart->chartDays.insert(BackendChart::dayKey(win->rec.idSymbol, bad, 1), QStringLiteral("[{"));
    QVERIFY(applyRange(tradingDaysBack(3), tradingDaysBack(1)));
    // The other days loaded.
    QVERIFY(win->model.rowCount() > 0);
    QTRY_VERIFY(lastDialog());
    QVERIFY2(lastDialog()->property("msgText").toString().contains(bad.toString("dd/MM/yyyy")),
             qPrintable(lastDialog()->property("msgText").toString()));
}

// Goes through the header clicks first, then puts a volume rule on the sorted table. The rule part
// relies on the rows keeping the order of the last sort.
void tst_AllPrices::sortHeaderAndLimits()
{
    QVERIFY(choose(kEs));
    // Before an apply a click does nothing.
    win->setSort(Cols::PriceRole);
    QCOMPARE(win->sortCol, 0);
    const QDate day = tradingDaysBack(1);
    QVERIFY(applyRange(day, day));
    const int n = win->model.rowCount();
    QVERIFY(n > 2);
    // The row number follows the display order, so it cannot be a sort key and the click is
    // ignored.
    win->setSort(Cols::RowNumRole);
    QCOMPARE(win->sortCol, 0);
    QObject *header = win->findCtrl(QStringLiteral("tvHeader"));
    // The first click on a column sorts falling, a second click on the same one turns it to
    // rising, and a new column starts falling again, as the Trades click below shows.
    win->setSort(Cols::PriceRole);
    QCOMPARE(win->sortDir, -1);
    QCOMPARE(header->property("sortCol").toInt(), int(Cols::PriceRole));
    QCOMPARE(header->property("sortDir").toInt(), -1);
    // Strict comparison is right for prices, since each price has one row. Trades can be equal and
    // are compared with >=.
    for (int r = 1; r < n; ++r)
        QVERIFY(win->model.rowList().at(r - 1).price > win->model.rowList().at(r).price);
    win->setSort(Cols::PriceRole);
    QCOMPARE(win->sortDir, 1);
    for (int r = 1; r < n; ++r)
        QVERIFY(win->model.rowList().at(r - 1).price < win->model.rowList().at(r).price);
    win->setSort(Cols::TradesRole);
    for (int r = 1; r < n; ++r)
        QVERIFY(win->model.rowList().at(r - 1).trades >= win->model.rowList().at(r).trades);

    // A volume rule colours the cells at or above its threshold; "#" never takes it.
    QVERIFY(win->limitSets[0]);
    LimitList *list = win->limitSets[0]->getLimitList(LimitTypes::vol, true);
    QVERIFY(list);
    // The table is sorted by trades now, so this is the volume of the row with the most trades and
    // need not be the largest. Other rows may reach it too, which is why coloured is only known to
    // be at least 1.
    const qint64 threshold = win->model.rowList().at(0).volume;
    list->addRow();
    list->set(0, int(threshold), LimitTypes::ValueRole);
    list->set(0, QStringLiteral("#ff0000"), LimitTypes::BackRole);
    list->emitChanged();
    // The change may reach the model later than this call, so the first cell is waited for before
    // the rest are read.
    QTRY_VERIFY(win->model.data(win->model.index(0, Cols::VolumeRole), AllPricesModel::DataColorRole)
                        .value<LimitApplyG>()
                        .isApply);
    int coloured = 0;
    for (int r = 0; r < n; ++r) {
        const auto g = win->model.data(win->model.index(r, Cols::VolumeRole),
                                       AllPricesModel::DataColorRole)
                               .value<LimitApplyG>();
        QCOMPARE(g.isApply, win->model.rowList().at(r).volume >= threshold);
        coloured += g.isApply ? 1 : 0;
        QVERIFY(!win->model.data(win->model.index(r, Cols::RowNumRole), AllPricesModel::DataColorRole)
                         .value<LimitApplyG>()
                         .isApply);
    }
    QVERIFY(coloured >= 1);
    QCOMPARE(win->model.data(win->model.index(0, Cols::VolumeRole), AllPricesModel::DataColorRole)
                     .value<LimitApplyG>()
                     .back,
             QColor("#ff0000"));
    // The cash limit of a future is hidden: a change of it changes nothing.
    QVERIFY(!win->limitMenu.items.at(win->limitMenu.indexOfAction(LimitList::DataTypeToStr(LimitTypes::cash))).visible);
}

// Checks the two ways out of the table. The copied line pairs the raw price with the displayed
// volume, while the CSV file holds plain numbers throughout.
void tst_AllPrices::copyLineAndCsv()
{
    QVERIFY(choose(kEs));
    const QDate day = tradingDaysBack(1);
    QVERIFY(applyRange(day, day));
    // Without a current row nothing is copied.
    hub->lineClipboard.clear();
    win->contextMenuProc(QStringLiteral("copy_line"), QString());
    QVERIFY(hub->lineClipboard.isEmpty());
    win->setCurrentRow(1);
    // Triggers the QML action itself, so the path from the menu to the window is tested and not
    // just the handler.
    QMetaObject::invokeMethod(win->qmlWin->findChild<QObject *>(QStringLiteral("actCopyLine")),
                              "trigger");
    QCOMPARE(hub->lineClipboard.size(), 1);
    QCOMPARE(hub->lineClipboard.first().price, win->model.rowList().at(1).price);
    QCOMPARE(hub->lineClipboard.first().text, cell(win->model, 1, Cols::VolumeRole));
    QCOMPARE(hub->lineClipboardSymbolId, kEs);

    const QString file = dir.filePath(QStringLiteral("es.csv"));
    win->exportCSV(win->qmlWin, QUrl::fromLocalFile(file));
    QFile f(file);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = f.readAll().trimmed().split('\n');
    // One line for each row and one for the header. The outer trimmed() removes the last line
    // break, which would otherwise count as an empty line.
    QCOMPARE(lines.size(), win->model.rowCount() + 1);
    // "#" is not exported, and Cash is missing because a future has no such column.
    QCOMPARE(lines.at(0).trimmed(),
             QByteArray("\"Price\",\"Volume\",\"Trades\",\"Delta T/D\",\"Delta Aggressor\""));
    const AllPricesRow &top = win->model.rowList().at(0);
    const auto q = [](const QString &t) { return QLatin1Char('"') + t + QLatin1Char('"'); };
    // FloatingPointShortest gives the shortest text that reads back as the same double, so 4150.25
    // is written as 4150.25 and not in the display format of the symbol.
    const QStringList cells = {q(QString::number(top.price, 'g', QLocale::FloatingPointShortest)),
                               q(QString::number(top.volume)), q(QString::number(top.trades)),
                               q(QString::number(top.deltaTickDirect)),
                               q(QString::number(top.deltaAggressor))};
    QCOMPARE(QString::fromUtf8(lines.at(1).trimmed()), cells.join(QLatin1Char(',')));
}

// Saves a window with a loaded range, builds a second one from the record and expects the same
// controls and the same number of rows. The range ends today, so the counts can be compared only
// because init() stopped the feed.
void tst_AllPrices::layoutRestoreReapplies()
{
    QVERIFY(choose(kEs));
    const QDate from = tradingDaysBack(2);
    QVERIFY(applyRange(from, today(), "08:00", "15:00"));
    const int rows = win->model.rowCount();
    QVERIFY(rows > 0);
    TnLayoutData saved;
    win->saveLayout(&saved);
    const QJsonObject prop = QJsonDocument::fromJson(saved.prop.toUtf8()).object();
    QCOMPARE(prop.value("idBaseSymbol").toInt(), kEs);
    // The length of the range is saved as calendar days between its two dates.
    QCOMPARE(prop.value("layoutDays").toInt(), int(from.daysTo(today())));

    // A window made from the record: restored controls, then a load once the layout is in.
    TnBaseWin *page = nullptr;
    hub->runComponent(QStringLiteral("AllPrices"), &page, true);
    auto *restored = qobject_cast<AllPrices *>(page);
    QVERIFY(restored);
    QTRY_VERIFY(restored->qmlWin);
    saved.objName = QStringLiteral("AllPrices");
    restored->setLayoutData(saved, 0);
    // The symbol and the controls are back but the load is held until the layout as a whole is in;
    // updatePending marks that state.
    QTRY_VERIFY_WITH_TIMEOUT(restored->symbol && restored->updatePending, 10000);
    QCOMPARE(restored->getCtrlDate(QStringLiteral("deFrom"), false), from);
    QCOMPARE(restored->getCtrlTime(QStringLiteral("timeFrom")), QTime(8, 0));
    // Stands for the end of the layout load and releases the held apply.
    restored->slot_LayoutLoadWait();
    QTRY_VERIFY_WITH_TIMEOUT(restored->applied && !restored->waitsForData() && !restored->busy,
                             20000);
    QCOMPARE(restored->model.rowCount(), rows);
    // The restored times 08:00 to 15:00 must lead to minute data again, so the time window was
    // really used and not merely shown.
    QCOMPARE(restored->timeFrame, 60);
}

void tst_AllPrices::closeDuringJob_data()
{
    QTest::addColumn<bool>("close");
    QTest::newRow("cancel") << false;
    QTest::newRow("close the window") << true;
}

// Stops a load while its job is at work in the pool, once by cancel and once by closing the
// window. In neither case may the job's late result reach the table or a window that is gone.
void tst_AllPrices::closeDuringJob()
{
    QFETCH(bool, close);
    QVERIFY(choose(kEs));
    // A long day: its job runs for a while.
    BackendChart *chart = backendChart(*peer);
    const QDate day = tradingDaysBack(1);
    // The 200,000 items cover just 4,000 prices, from 4000 to 4999.75, each 50 times. The time
    // goes into reading and merging, and the result would still be a table of normal size.
    QJsonArray arr;
    for (int i = 0; i < 200000; ++i)
        arr.append(dayItem(0, qPrintable(QString::number(4000 + (i % 4000) * 0.25, 'f', 2)), "1",
                           "1", "1", "-1"));
    chart->chartDays.insert(BackendChart::dayKey(win->rec.idSymbol, day, 1),
                            QString::fromUtf8(QJsonDocument(arr).toJson(QJsonDocument::Compact)));
    win->setCtrlDate(QStringLiteral("deTo"), day);
    win->setCtrlDate(QStringLiteral("deFrom"), day);
    win->onApplyClick();
    // Waits for the job itself. An earlier cancel would only drop the request, which is the case
    // of wholeContractReplyAfterCancel.
    QTRY_VERIFY_WITH_TIMEOUT(win->jobRunning, kJobBoundMs);
    if (close) {
        // As the user closes it: the view goes, then the controller.
        QPointer<AllPrices> gone(win);
        // The model dies with the window, so the tester must let go of it first.
        tester.reset();
        win->qmlWin->close();
        win = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT(gone.isNull(), 10000);
        return;
    }
    win->loadingCancel();
    // The cancel takes effect at once for the user, even though the job may still be running in
    // the pool.
    QCOMPARE(win->model.rowCount(), 0);
    QVERIFY(!win->busy);
    // The job's late completion is dropped.
    QTRY_COMPARE_WITH_TIMEOUT(win->runner.running(), 0, kJobBoundMs);
    // Checked a second time after the pool has run empty, as that is when the result would have
    // been delivered.
    QCOMPARE(win->model.rowCount(), 0);
    QVERIFY(!win->applied);
}

// The class is declared in a .cpp file, so its moc code has to be included here by hand. The
// functions defined below are not affected, as the declarations in the class are enough for it.
QTEST_MAIN(tst_AllPrices)
#include "tst_allprices.moc"

void tst_AllPrices::narrowWindowShowsTheRowWhole_data()
{
    // The widths differ because the controls do: in whole-contract mode the dates and times are
    // hidden, so that window is tried at a much smaller width.
    QTest::addColumn<int>("instrument");
    QTest::addColumn<bool>("wholeContract");
    QTest::addColumn<int>("width");
    QTest::newRow("future at 700 px") << kEs << false << 700;
    QTest::newRow("stock at 600 px") << kStock << false << 600;
    QTest::newRow("whole contract at 420 px") << kEs << true << 420;
}

// A trader narrows the window: the symbol, tick, dates and times stay whole inside it;
// the window stops at the width that holds them.
void tst_AllPrices::narrowWindowShowsTheRowWhole()
{
    QFETCH(int, instrument);
    QFETCH(bool, wholeContract);
    QFETCH(int, width);
    QVERIFY(choose(instrument));
    win->setCtrlChecked(QStringLiteral("btnFullContract"), wholeContract);
    win->setFullContract(wholeContract);
    win->qmlWin->show();
    QVERIFY(QTest::qWaitForWindowExposed(win->qmlWin));
    // A future's contract box is in the row before the window is narrowed.
    QTRY_COMPARE(win->findCtrl(QStringLiteral("symContract"))->property("visible").toBool(),
                 instrument == kEs);
    // Laid out and drawn, with the least width that follows the row, then narrowed.
    // Two frames: the row's layout, then the window's answer to it.
    const auto settle = [this] {
        for (int frame = 0; frame < 2; ++frame) {
            QSignalSpy swapped(win->qmlWin, &QQuickWindow::frameSwapped);
            win->qmlWin->contentItem()->update();
            if (!swapped.wait(5000))
                return false;
        }
        return true;
    };
    // The minimum width follows the layout of the row. Narrowing before it is up to date would
    // test the window against an old limit.
    QVERIFY(settle());
    win->qmlWin->setWidth(width);
    QVERIFY(settle());
    // The window may stay wider than asked. With a minimum of 760, for example, a width of 700 has
    // to end at 760 or more.
    QVERIFY2(win->qmlWin->width() >= std::max(width, win->qmlWin->minimumWidth()),
             qPrintable(QString::number(win->qmlWin->width())));

    const QRectF inside(0, 0, win->qmlWin->width(), win->qmlWin->height());
    QStringList names{QStringLiteral("symSelect"), QStringLiteral("tickSize"), QStringLiteral("cptTick")};
    if (!wholeContract)
        names << QStringLiteral("deFrom") << QStringLiteral("deTo") << QStringLiteral("timeFrom")
              << QStringLiteral("timeTo");
    for (const QString &name : std::as_const(names)) {
        auto *item = qobject_cast<QQuickItem *>(win->findCtrl(name));
        QVERIFY2(item && item->isVisible(), qPrintable(name));
        // The item's own rectangle is moved to scene coordinates, since its x and y count from its
        // parent and cannot be compared with the window.
        const QRectF r = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
        QVERIFY2(inside.contains(r), qPrintable(QStringLiteral("%1 at %2..%3 of %4")
                                                        .arg(name).arg(r.left()).arg(r.right()).arg(inside.width())));
        // The typed times and the tick text at their whole width.
        const QVariant content = item->property("contentWidth");
        // The two tick items are measured by implicitWidth, the others by contentWidth where they
        // have one. An item without it gets 0, so for that one only the position is tested.
        const double need = name == QLatin1String("tickSize") || name == QLatin1String("cptTick")
                ? item->implicitWidth() : content.isValid() ? content.toDouble() : 0;
        // Half a pixel is allowed for rounding in the layout.
        QVERIFY2(item->width() + 0.5 >= need,
                 qPrintable(QStringLiteral("%1: %2 of %3").arg(name).arg(item->width()).arg(need)));
    }
}
