// The trading viewer as the program opens it: the real hub logged on to the loopback peer,
// the window's document loaded, a trader handed over as an opener does, bars from the
// peer's history and today's minute bars, the trader's deals and results from the peer.
#include "module/tradingviewer/tradingviewer.h"

#include "backendaccounts.h"
#include "backendchart.h"
#include "backendtraders.h"
#include "chart/plot/priceaxis.h"
#include "chart/plot/tnaxis.h"
#include "chart/plot/tradingviewerplot.h"
#include "qcustomplot/qcaxis.h"
#include "qcustomplot/qllineplotitem.h"
#include "stream/todaychart.h"
#include "testtrading.h"
#include "qmlerrorguard.h"

#include <QAbstractItemModelTester>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>
#include <QJsonObject>

#include <memory>

namespace {

constexpr int kEs = 100;
// Gives 1001, the contract half of handOver()'s default "100:1001".
constexpr int kEsContract = kEs * 10 + 1;
constexpr int kOther = 770001;
constexpr int kOwn = 1001;

using Pairs = QList<QPair<int, int>>;

// Builds a single fill. The order id equals the deal id, so two deals belong to different orders
// unless a test overrides it; symbol and account stay unset, which foreignDealsIgnored() fills in
// itself.
DealItem deal(qint64 id, int side, int size, const QDateTime &t, double price = 100, int pos = 0)
{
    DealItem d;
    d.id = id;
    d.side = side;
    d.size = size;
    d.date = t;
    d.price = price;
    d.posSide = pos;
    d.count = 1;
    d.orderId = id;
    return d;
}

// Counts what has reached the peer, not what the window has sent, so tests compare it with
// QTRY_COMPARE after a fresh request or wait a moment before expecting no change.
int countType(int type)
{
    int n = 0;
    for (const BackendTraders::Request &r : std::as_const(backendTraders().requests))
        n += r.type == type ? 1 : 0;
    return n;
}

} // namespace

// Needed for Pairs to be a test data column and to be read back with QFETCH.
Q_DECLARE_METATYPE(Pairs)

class tst_TradingViewer : public QObject, public TestTrading
{
    Q_OBJECT

private slots:
    // initTestCase() runs once, but init() and cleanup() surround every test and every data row.
    // The pure rules therefore also get a fresh peer, hub and window, though they call just static
    // functions.
    void initTestCase();
    void init();
    void cleanup();

    // Pure rules.
    void symbolList_data();
    void symbolList();
    void progress_data();
    void progress();
    void slotPixels_data();
    void slotPixels();
    void recentre_data();
    void recentre();
    void openResultMoney_data();
    void openResultMoney();
    void dealWalk();
    void barTable();
    void merge_data();
    void merge();

    // The window against the peer.
    void handOverOtherObjectChangesNothing();
    void handOverPeriod_data();
    void handOverPeriod();
    void timeFramePushedOnce();
    void pendingDetailsSelectRowZero();
    void liveLoadWithDealsAndResults();
    void todayFromLocalChart();
    void failedDayClearsTheWindow();
    void failedTodayKeepsHistory();
    void bufferedTradesAfterTodaysBars();
    void bufferDropsOldest();
    void normalSizeOneBar();
    void normalSizeShowsBarsAndDeals_data();
    void normalSizeShowsBarsAndDeals();
    void liveFollowKeepsTheBarsInView();
    void moveToTrade();
    void pollOnFakeClock();
    void silentRequestDropped();
    void ownAccountRequests();
    void foreignDealsIgnored();
    void dealListView();
    void singleMode();
    void layoutLoadKeepsTheWindow();
    void unavailableSymbolLoadsNothing();
    void settingsDefaultsAndScale();

private:
    TradingViewer *open();
    // The trader handed over: ES's contract, other trader unless own.
    void handOver(const QDate &from, const QDate &to, int account, bool hist,
                  const QString &sym = QStringLiteral("100:1001"));
    // Returns false when the time runs out, so callers wrap it in QVERIFY.
    bool loaded(int ms = 20000);
    // Today's chart of the contract kept by the hub (the Market Watch's) set aside, so the
    // window asks the backend for today's bars.
    void setTodayChartAside();

    // Not owned here: the hub creates the window, and cleanup() forgets the pointer before
    // everything is stopped.
    TradingViewer *win = nullptr;
    // Both testers watch models inside the window, so they have to be released before it goes.
    std::unique_ptr<QAbstractItemModelTester> dealTester;
    std::unique_ptr<QAbstractItemModelTester> symTester;
    QDateTime fakeNow;
};

void tst_TradingViewer::initTestCase()
{
    // Comes first so that QML errors during application start are caught as well.
    QmlErrorGuard::install();
    QVERIFY(initApp("tst_tradingviewer"));
}

// Builds the whole environment anew. The order counts: the peer gets its handlers before the
// stream and hub connect, the log-on needs the hub, and the window needs both the log-on and ES's
// details.
void tst_TradingViewer::init()
{
    resetStore();
    clearAppData();
    QVERIFY(startBackend());
    installAccounts(*peer, true);
    installChart(*peer);
    // The fakes' state is global and tests change it, for example autoAnswer or barsResult, so
    // each test starts from the defaults.
    backendToday() = BackendToday();
    installToday(*peer);
    backendTraders().requests.clear();
    installTraders(*peer);
    QVERIFY(startStream());
    QVERIFY(startHub(true));
    // Makes account 1001 the user's own. Handing over kOwn then takes the own-account path, while
    // kOther is treated as a foreign trader.
    QVERIFY(logOn(kOwn));
    QTRY_VERIFY_WITH_TIMEOUT(hub->mainMarketWatch && qobject_cast<TnBaseWin *>(hub->mainMarketWatch)->qmlWin, 10000);
    // With ES's details known in advance, handOver() selects the instrument and starts the load
    // within the same call; several tests check this without waiting.
    QVERIFY(details(kEs));
    win = open();
    QVERIFY(win);
    // Attached before any data arrives, so every insert and reset of the test is checked; in
    // QtTest mode a broken model contract fails the running test.
    dealTester = std::make_unique<QAbstractItemModelTester>(
            &win->deals, QAbstractItemModelTester::FailureReportingMode::QtTest);
    symTester = std::make_unique<QAbstractItemModelTester>(
            &win->tradeSym, QAbstractItemModelTester::FailureReportingMode::QtTest);
}

void tst_TradingViewer::cleanup()
{
    // The testers go while the window still exists, since they hold its models.
    dealTester.reset();
    symTester.reset();
    win = nullptr;
    // A test's own clock may read its locals.
    if (hub)
        hub->clock = nullptr;
    // Stopped before the fakes are put back, so the peer runs on the test's own settings until its
    // end.
    stopAll();
    backendTraders() = BackendTraders();
    backendToday() = BackendToday();
}

// Opens the page through the hub, as the program does. Null comes back if the page is of another
// type or its QML window isn't ready and idle within 5 seconds.
TradingViewer *tst_TradingViewer::open()
{
    TnBaseWin *page = nullptr;
    hub->runComponent(QStringLiteral("TradingViewer"), &page, false);
    auto *tv = qobject_cast<TradingViewer *>(page);
    if (tv && !QTest::qWaitFor([tv] { return tv->qmlWin != nullptr && !tv->busy; }, 5000))
        return nullptr;
    // A known size, as the deal list's visibility and the number of bars in view depend on it;
    // dealListView() returns to the same 1000 x 600.
    if (tv)
        tv->qmlWin->resize(1000, 600);
    return tv;
}

void tst_TradingViewer::handOver(const QDate &from, const QDate &to, int account, bool hist,
                                 const QString &sym)
{
    // The first argument addresses the window: it takes the hand-over because the name is its own.
    // handOverOtherObjectChangesNothing() checks the opposite.
    win->slot_SetData(win->objName, from, to, sym, account, QStringLiteral("Trader"), hist, false);
}

// Waits until history days, today's bars, deals and results have all come to an end. A load that
// clears `applied` never satisfies it and runs into the timeout, while a failed request for
// today's bars does satisfy it.
bool tst_TradingViewer::loaded(int ms)
{
    return QTest::qWaitFor([this] {
        return win->applied && !win->moreDays && !win->todayPending && win->chartReqId == 0
                && win->dealsReqId == 0
                && win->resultsReqId == 0 && !win->busy;
    }, ms);
}

void tst_TradingViewer::setTodayChartAside()
{
    // Without a chart store or an entry for the contract there is nothing to set aside. Clearing
    // `ready` keeps the entry but makes the window treat it as incomplete.
    if (TodayChartItem *item = hub->todayChart ? hub->todayChart->items.value(kEsContract) : nullptr)
        item->ready = false;
}

// ---- Pure rules ----

void tst_TradingViewer::symbolList_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<Pairs>("pairs");
    QTest::newRow("empty, non-numeric and colon-less parts") << "12:345,,x:7,13" << Pairs{{12, 345}};
    // Order is kept: the first pair becomes row 0 of the instrument list.
    QTest::newRow("two pairs") << "100:1001,101:1011" << Pairs{{100, 1001}, {101, 1011}};
    // Two rejections in one row: 99999999999 exceeds 2147483647, the largest int, and "1:2:3" has
    // one colon too many. Neither may spoil the list or be cut down to a wrong id.
    QTest::newRow("beyond 32 bits") << "99999999999:1,1:2:3" << Pairs{};
    QTest::newRow("nothing") << "" << Pairs{};
}

void tst_TradingViewer::symbolList()
{
    QFETCH(QString, text);
    QFETCH(Pairs, pairs);
    // A bad part is dropped on its own: of "12:345,,x:7,13" just 12:345 remains, and the parts
    // around it don't matter.
    QCOMPARE(TradingViewer::parseSymbolList(text), pairs);
}

void tst_TradingViewer::progress_data()
{
    QTest::addColumn<int>("dayCount");
    QTest::addColumn<int>("left");
    QTest::addColumn<int>("percent");
    // Five history days and today: after the first day four days and today remain.
    QTest::newRow("first of 5 + today") << 6 << 5 << 0;
    // The expected values match (dayCount - 1 - left) * 100 / dayCount, rounded down: with 6 days
    // and 3 left, 2 are done, 200 / 6 = 33.
    QTest::newRow("third of 5 + today") << 6 << 3 << 33;
    QTest::newRow("last history day, today to come") << 6 << 1 << 66;
    // Without today the count runs down to -1 after the last history day: (3 - 1 + 1) * 100 / 3 =
    // 100.
    QTest::newRow("last of 3, history only") << 3 << -1 << 100;
}

void tst_TradingViewer::progress()
{
    QFETCH(int, dayCount);
    QFETCH(int, left);
    QFETCH(int, percent);
    QCOMPARE(TradingViewer::loadProgress(dayCount, left), percent);
}

void tst_TradingViewer::slotPixels_data()
{
    QTest::addColumn<int>("barWidth");
    QTest::addColumn<int>("pixels");
    // Both rows agree with 2 * width + 1. The 3 pixels of width 1 return in normalSizeOneBar(),
    // where the plot's width is divided by 3.
    QTest::newRow("1") << 1 << 3;
    QTest::newRow("10") << 10 << 21;
}

void tst_TradingViewer::slotPixels()
{
    QFETCH(int, barWidth);
    QFETCH(int, pixels);
    QCOMPARE(TradingViewer::slotWidth(barWidth), pixels);
}

void tst_TradingViewer::recentre_data()
{
    QTest::addColumn<double>("last");
    QTest::addColumn<bool>("recentre");
    // Range 100 .. 103: thirds at 101 and 102.
    QTest::newRow("at lo + third") << 101.0 << true;
    // One cent above the lower third already counts as the middle, while 101.0 and 102.0
    // themselves ask for a recentre: the borders belong to the outer thirds.
    QTest::newRow("just inside the middle") << 101.01 << false;
    QTest::newRow("middle") << 101.5 << false;
    QTest::newRow("at hi - third") << 102.0 << true;
    QTest::newRow("above the range") << 104.0 << true;
}

void tst_TradingViewer::recentre()
{
    QFETCH(double, last);
    QFETCH(bool, recentre);
    // A price outside the range is handled like one in an outer third, so 104 against 100 .. 103
    // also moves the view.
    QCOMPARE(TradingViewer::needsRecentre(QCPRange(100, 103), last), recentre);
}

void tst_TradingViewer::openResultMoney_data()
{
    QTest::addColumn<int>("exchange");
    QTest::addColumn<double>("pointValue");
    QTest::addColumn<double>("money");
    // Two lots long from 100 at 101.5: 3 points.
    QTest::newRow("future: price distance times the point value") << 3 << 50.0 << 150.0;
    // The 3 points are multiplied by 10 a single time; applying it both as size coefficient and as
    // point value would give 300.
    QTest::newRow("exchange 12: the size coefficient is the point value, once") << 12 << 10.0 << 30.0;
    QTest::newRow("point value 1") << 2 << 1.0 << 3.0;
}

void tst_TradingViewer::openResultMoney()
{
    QFETCH(int, exchange);
    QFETCH(double, pointValue);
    QFETCH(double, money);
    // Exchange and point value are all this calculation is given; the rest of the instrument stays
    // at its defaults.
    SymbolInfoItem sym;
    sym.idExch = exchange;
    sym.ls = pointValue;
    QCOMPARE(TradingViewer::openResult(101.5, 100, 2, &sym), money);
}

// The walk starts from the current position at the newest deal and undoes deals backwards, giving
// each the sign of the position it left behind. The lists are oldest first, so index 0 is reached
// last.
void tst_TradingViewer::dealWalk()
{
    SymbolInfoItem sym;
    sym.md = 0.25;
    const QDate today(2026, 3, 10);
    const QDateTime t(today, QTime(10, 0), Qt::UTC);
    // Current position 2 after buy 1, buy 1 (oldest first): +1, +1.
    QList<DealItem> up{deal(1, 1, 1, t), deal(2, 1, 1, t.addSecs(60))};
    // Deal 2 leaves 2, sign +1; undoing its one lot leaves 1 after deal 1, again +1.
    TradingViewer::walkDealSigns(up, 2, today, &sym);
    QCOMPARE(up.at(0).posSide, 1);
    QCOMPARE(up.at(1).posSide, 1);
    // The walk also fills the display texts, so callers needn't do that separately.
    QVERIFY(!up.at(0).sideText.isEmpty());
    // Flat after buy 1 then sell 1: the sell 0, the buy +1.
    QList<DealItem> flat{deal(1, 1, 1, t), deal(2, -1, 1, t.addSecs(60))};
    // The sell leaves 0. Undoing it gives 0 + 1 = 1, the position after the buy.
    TradingViewer::walkDealSigns(flat, 0, today, &sym);
    QCOMPARE(flat.at(1).posSide, 0);
    QCOMPARE(flat.at(0).posSide, 1);
    // A signed deal of an earlier day ends the walk: it and older ones keep their signs.
    const QDateTime yesterday = t.addDays(-1);
    QList<DealItem> stop{deal(1, 1, 1, yesterday, 100, -1), deal(2, -1, 3, yesterday.addSecs(60), 100, -1),
                         deal(3, 1, 1, t)};
    // Deal 3 leaves 5, so +1. Undoing it would give 4 and turn deal 2 into +1, but that deal is
    // from yesterday and already signed, so the walk ends there.
    TradingViewer::walkDealSigns(stop, 5, today, &sym);
    QCOMPARE(stop.at(2).posSide, 1);
    QCOMPARE(stop.at(1).posSide, -1);
    QCOMPARE(stop.at(0).posSide, -1);
}

// The bar walk also runs backwards from the current position. Bars without deals take the position
// held through them; a bar with deals takes the side held before them or, if that was flat, the
// side held after.
void tst_TradingViewer::barTable()
{
    const QDateTime t0(QDate(2026, 3, 10), QTime(10, 0), Qt::UTC);
    // Minute bars from 10:00:00. The deals of the cases lie 70 seconds in, hence in bar 1, which
    // covers seconds 60 to 119.
    const auto bars = [&t0](int n) {
        QList<TradingDataItem> out;
        for (int i = 0; i < n; ++i) {
            TradingDataItem b;
            b.time = t0.addSecs(60 * i);
            out.append(b);
        }
        return out;
    };
    struct Case
    {
        const char *name;
        QList<DealItem> deals;
        int position;
        QList<int> signs;
    };
    const QList<Case> cases{
            // Bar 1: a flat trader goes long; bars 0 flat, 2 long.
            {"flat to long", {deal(1, 1, 1, t0.addSecs(70))}, 1, {0, 1, 1}},
            // Bar 1: a long is closed: long; then flat.
            {"long closed", {deal(1, -1, 1, t0.addSecs(70))}, 0, {1, 1, 0}},
            // Bar 1: long 1 reversed to short 1: long; then short.
            {"long to short", {deal(1, -1, 2, t0.addSecs(70))}, -1, {1, 1, -1}},
            {"no deals", {}, -2, {-1, -1, -1}},
    };
    // QVERIFY2 leaves the function at the first wrong case, so the name in its message is what
    // tells the cases apart. Reversal traced: bar 2 is -1; undoing the sell of 2 gives +1, which
    // bars 1 and 0 take.
    for (const Case &c : cases) {
        QList<TradingDataItem> list = bars(3);
        TradingViewer::walkBarSigns(list, c.deals, c.position);
        QList<int> got;
        for (const TradingDataItem &b : list)
            got.append(b.positionSide);
        QVERIFY2(got == c.signs, c.name);
    }
}

void tst_TradingViewer::merge_data()
{
    QTest::addColumn<qint64>("secondOrder");
    QTest::addColumn<double>("secondPrice");
    QTest::addColumn<int>("seconds");
    QTest::addColumn<bool>("merged");
    QTest::addColumn<double>("price");
    // 1 lot at 100 then 2 lots at 100.5: (100 + 201) / 3 = 100.333 -> 100.25 on the tick.
    QTest::newRow("same order, same minute") << qint64(1) << 100.5 << 20 << true << 100.25;
    // Another order id merges as well if side and price agree. The average of equal prices stays
    // 100.
    QTest::newRow("same side and price, same minute") << qint64(9) << 100.0 << 20 << true << 100.0;
    // The first deal is at 10:00:30, so 50 seconds later is 10:01:20. The calendar minute decides,
    // not the distance, and the shared order doesn't help.
    QTest::newRow("same order, next minute") << qint64(1) << 100.5 << 50 << false << 100.0;
    QTest::newRow("other order and price") << qint64(9) << 100.5 << 10 << false << 100.0;
}

void tst_TradingViewer::merge()
{
    QFETCH(qint64, secondOrder);
    QFETCH(double, secondPrice);
    QFETCH(int, seconds);
    QFETCH(bool, merged);
    QFETCH(double, price);
    SymbolInfoItem sym;
    sym.md = 0.25;
    const QDateTime t(QDate(2026, 3, 10), QTime(10, 0, 30), Qt::UTC);
    DealItem first = deal(1, 1, 1, t, 100);
    DealItem second = deal(2, 1, 2, t.addSecs(seconds), secondPrice);
    second.orderId = secondOrder;
    // The first deal absorbs the second: 1 + 2 = 3 lots from two fills. On a refusal it has to
    // stay untouched, which is why price, size and count are compared in both cases.
    QCOMPARE(TradingViewer::mergeDeal(first, second, &sym), merged);
    QCOMPARE(first.price, price);
    QCOMPARE(first.size, merged ? 3 : 1);
    QCOMPARE(first.count, merged ? 2 : 1);
}

// ---- Window ----

void tst_TradingViewer::handOverOtherObjectChangesNothing()
{
    win->slot_SetData(QStringLiteral("TradingViewer_999"), QDate::currentDate().addDays(-3),
                      QDate::currentDate(), QStringLiteral("100:1001"), kOther,
                      QStringLiteral("Trader"), false, false);
    // Neither the list, the account nor the load may react, because several viewers can get the
    // same signal and just the named one may take it.
    QCOMPARE(win->tradeSym.rowCount(), 0);
    QCOMPARE(win->accId, 0);
    QVERIFY(!win->applied);
}

void tst_TradingViewer::handOverPeriod_data()
{
    QTest::addColumn<int>("days");
    QTest::addColumn<int>("cutDays");
    QTest::addColumn<int>("tf");
    const QDate to(2026, 6, 30);
    QTest::newRow("10 days") << 10 << 10 << 60;
    // 31 days is the longest period still shown in 60-second bars; one day more switches to 600.
    QTest::newRow("31 days") << 31 << 31 << 60;
    QTest::newRow("32 days") << 32 << 32 << 600;
    QTest::newRow("45 days") << 45 << 45 << 600;
    // 93 days is the longest period kept whole.
    QTest::newRow("93 days") << 93 << 93 << 600;
    // Cutting goes by calendar months: 30 June less three months is 30 March, 92 days. A period of
    // 94 days thus ends up shorter than the uncut one of 93.
    QTest::newRow("94 days: three months") << 94 << int(to.addMonths(-3).daysTo(to)) << 600;
}

void tst_TradingViewer::handOverPeriod()
{
    QFETCH(int, days);
    QFETCH(int, cutDays);
    QFETCH(int, tf);
    const QDate to(2026, 6, 30);
    handOver(to.addDays(-days), to, kOther, true);
    // The end date is kept and the start moves forward. The time frame is chosen both in the
    // window and in the view's list, and the two have to agree.
    QCOMPARE(win->fromDate, to.addDays(-cutDays));
    QCOMPARE(win->timeFrame, tf);
    QCOMPARE(win->getCtrlCurrentId(QStringLiteral("cbTF")), tf);
    // The instrument row and its selection started the load.
    QCOMPARE(win->tradeSym.rowCount(), 1);
    QVERIFY(win->symbol);
    QCOMPARE(win->symbolId, kEsContract);
}

// The view's list pushes the time frame only when it changes.
void tst_TradingViewer::timeFramePushedOnce()
{
    QObject *cb = win->findCtrl(QStringLiteral("cbTF"));
    QVERIFY(cb);
    // The signal is declared in QML and has no C++ member pointer, so the spy needs the string
    // form.
    QSignalSpy pushed(cb, SIGNAL(selected(int, QString)));
    const QDate to = QDate::currentDate().addDays(-20);
    // 45 days need 600-second bars, 10 days need 60. The third hand-over repeats the second, so
    // the list already stands at 60 and must stay silent; another push would select the time frame
    // again.
    handOver(to.addDays(-45), to, kOther, true);
    QCOMPARE(pushed.size(), 1);
    QCOMPARE(pushed.last().first().toInt(), 600);
    handOver(to.addDays(-10), to, kOther, true);
    QCOMPARE(pushed.size(), 2);
    QCOMPARE(pushed.last().first().toInt(), 60);
    handOver(to.addDays(-10), to, kOther, true);
    QCOMPARE(pushed.size(), 2);
    QCOMPARE(win->timeFrame, 60);
}

// Instruments whose details are still asked for: no row until the last answer, then row 0.
void tst_TradingViewer::pendingDetailsSelectRowZero()
{
    int reqId = 0;
    // Asks for the details and gets the item at once; a non-zero detailReqId means the answer is
    // still on its way. No event loop runs up to the checks below, so no answer can slip in
    // between.
    SymbolInfoItem *nq = hub->getSymbolInfo(101, &reqId);
    SymbolInfoItem *aapl = hub->getSymbolInfo(10000, &reqId);
    QVERIFY(nq && aapl);
    // With both details already known there is no pending state to observe, and the checks on an
    // empty selection would fail.
    if (nq->detailReqId == 0 && aapl->detailReqId == 0)
        QSKIP("details already known");
    handOver(QDate::currentDate().addDays(-3), QDate::currentDate(), kOther, false,
             QStringLiteral("101:1011,10000:10000"));
    // Both rows are listed straight away, but nothing is selected: -1 in the view and no
    // instrument in the window.
    QCOMPARE(win->tradeSym.rowCount(), 2);
    QVERIFY(!win->symbol);
    QCOMPARE(win->getCtrlCurrentId(QStringLiteral("cbSymbol")), -1);
    QTRY_VERIFY_WITH_TIMEOUT(win->symbol != nullptr, 5000);
    QVERIFY(win->pendingDetails.isEmpty());
    // Row 0 is the first pair of the text, whichever answer arrived last.
    QCOMPARE(win->symbolId, 1011);
    QCOMPARE(win->getCtrlCurrentId(QStringLiteral("cbSymbol")), 0);
}

void tst_TradingViewer::liveLoadWithDealsAndResults()
{
    setTodayChartAside();
    // The window's clock stands still: a load slower than the poll period must not poll
    // (a changed position asks the deals again).
    const QDateTime frozen = QDateTime::currentDateTimeUtc();
    // The lambda holds its own copy of the time, so it stays usable after the test returns, until
    // cleanup() removes it.
    hub->clock = [frozen] { return frozen; };
    const QDate today = QDate::currentDate();
    // Four past days and today, so history days and today's bars are both part of the load.
    handOver(today.addDays(-4), today, kOther, false);
    QVERIFY(loaded());
    QVERIFY(win->live);
    QVERIFY(win->pollOn);
    QVERIFY(win->data.count() > 0);
    // Today's bars were asked for the instrument.
    bool asked = false;
    // All recorded requests are searched, as others may be among them; a match needs the type,
    // contract 1001 in "sid" and 100 in "bid".
    for (const BackendToday::Request &r : std::as_const(backendToday().requests))
        asked = asked || (r.type == TnMessage::ocaChartOCHLNowReq
                          && r.json.value(QLatin1String("sid")).toInt() == kEsContract
                          && r.json.value(QLatin1String("bid")).toInt() == kEs);
    QVERIFY(asked);
    // The trader's deals and first results, with the moments of the range.
    QCOMPARE(countType(TnMessage::ocaAlienTradesReq), 1);
    // Exactly one each: a second results request would mean that a poll got in, a second deals
    // request that the load asked twice.
    QCOMPARE(countType(TnMessage::ocaAccSymbolTradeResReq), 1);
    // Read by position, so this also relies on the deals being asked before the results.
    const QJsonObject dealsReq = backendTraders().requests.first().json;
    QCOMPARE(dealsReq.value(QLatin1String("aid")).toInt(), kOther);
    QVERIFY(dealsReq.contains(QLatin1String("df")) && dealsReq.contains(QLatin1String("dt")));
    const QJsonObject resReq = backendTraders().requests.at(1).json;
    QVERIFY(resReq.contains(QLatin1String("df")));
    QVERIFY(win->deals.count() > 0);
    // Newest deal first, as the list shows it.
    const QList<DealItem> &list = win->deals.list();
    // The list is stored oldest first and the model turns it round: row 0 shows list.last(). Code
    // that goes from a row to a list index has to count from the end.
    QCOMPARE(win->deals.data(win->deals.index(0), DealModel::DateRole).toString(), list.last().dateText);
    // Deal prices sit on the tick.
    for (const DealItem &d : list)
        QCOMPARE(std::fmod(std::round(d.price * 4), 1.0), 0.0);
    QVERIFY(!win->getCtrlCurrentText(QStringLiteral("cbSymbol")).isEmpty());
    // "M10" reloads the bars without asking the deals again.
    win->setCtrlVal(QStringLiteral("cbTF"), 600);
    // The selection in the view reaches the window synchronously, so the reload is already under
    // way when loaded() starts to wait.
    QCOMPARE(win->timeFrame, 600);
    QVERIFY(loaded());
    // Deals don't depend on the bar length; they stay and are just placed anew on the new bars.
    QCOMPARE(countType(TnMessage::ocaAlienTradesReq), 1);
    QCOMPARE(win->data.timeFrame, 600);
}

void tst_TradingViewer::failedDayClearsTheWindow()
{
    // The peer produces bars for any day, so the period doesn't depend on stored data.
    backendChart(*peer)->generateDays = true;
    const QDate today = QDate::currentDate();
    handOver(today.addDays(-10), today.addDays(-1), kOther, true);
    QVERIFY(win->applied);
    // No event loop has run since the hand-over, so the first day's request is certain to be
    // outstanding when the failure is delivered.
    QVERIFY(win->chartReqId != 0);
    // Plays a failed answer to the awaited request by calling the slot with result 3. A gap in the
    // history would give wrong bars and positions, so one failed day gives up the whole load, the
    // deals request included.
    win->slot_ChartDataReady(win->chartReqId, QString(), 3);
    QVERIFY(!win->applied);
    QCOMPARE(win->deals.count(), 0);
    QCOMPARE(win->chartReqId, 0);
    QCOMPARE(win->dealsReqId, 0);
    QVERIFY(!win->busy);
}

void tst_TradingViewer::todayFromLocalChart()
{
    // The Market Watch's today's chart of the contract, complete.
    hub->RezEdoruStream(kEsContract, QStringLiteral("tst"), true, details(kEs), false);
    // The chart is complete only after its own request to the peer; handing over earlier would
    // make the window ask for today's bars itself.
    QTRY_VERIFY_WITH_TIMEOUT(hub->todayChart->items.value(kEsContract)
                                     && hub->todayChart->items.value(kEsContract)->ready, 10000);
    const QDate today = QDate::currentDate();
    handOver(today, today, kOther, false);
    QVERIFY(loaded());
    QVERIFY(win->live);
    // Today's bars count as settled without a request of the window's own, so nothing may be left
    // pending.
    QVERIFY(!win->todayPending);
    for (const BackendToday::Request &r : std::as_const(backendToday().requests))
        QVERIFY(r.type != TnMessage::ocaChartOCHLNowReq);
    // A complete chart may still be empty, for instance before the session's first trade; bars are
    // expected only if it has some.
    if (!hub->todayChart->items.value(kEsContract)->data.isEmpty())
        QVERIFY(win->data.count() > 0);
}

void tst_TradingViewer::failedTodayKeepsHistory()
{
    setTodayChartAside();
    // Makes the peer answer today's bars with a failure. Unlike a failed history day this leaves
    // what is loaded in place, but the window doesn't go live and doesn't poll.
    backendToday().barsResult = 5;
    const QDate today = QDate::currentDate();
    handOver(today.addDays(-4), today, kOther, false);
    QVERIFY(loaded());
    QVERIFY(win->applied);
    QVERIFY(!win->live);
    QVERIFY(!win->pollOn);
    QVERIFY(win->data.count() > 0);
}

void tst_TradingViewer::bufferedTradesAfterTodaysBars()
{
    setTodayChartAside();
    // The peer stays silent, so the test decides when the reply comes and which trades precede it.
    backendToday().autoAnswer = false;
    const QDate today = QDate::currentDate();
    handOver(today, today, kOther, false);
    // The trades must arrive while today's request is outstanding; that is when the window holds
    // them back instead of building bars.
    QTRY_VERIFY_WITH_TIMEOUT(win->todayPending && win->chartReqId != 0, 5000);
    const QDateTime at = win->symbolDateTime();
    // Feeds a trade through the same slot the live stream uses, at an offset in seconds from the
    // reply's moment.
    const auto trade = [this, &at](int secs, qint64 id, double price) {
        TradeInfo t;
        t.id = kEsContract;
        t.price = price;
        t.volume = 1;
        t.time = at.addSecs(secs);
        t.tradeId = id;
        win->slot_NewTrade(t);
    };
    trade(-10, 50, 6000.25);   // before the reply's moment
    trade(1, 40, 6000.5);      // covered by the reply's last trade id
    trade(2, 61, 6001.75);     // new
    // Nothing is sorted out on arrival: which trades the reply already covers is known only from
    // its time and last trade id.
    QCOMPARE(win->tradeBuffer.size(), 3);
    QCOMPARE(win->data.count(), 0);
    // An empty bar list with moment `at` and last trade id 60. Of the ids 50, 40 and 61 just 61 is
    // newer than both limits, so it alone is added.
    win->slot_ChartOCHLNow(win->chartReqId, 1, QStringLiteral("[]"), at, 60);
    QVERIFY(!win->todayPending);
    QCOMPARE(win->data.count(), 1);
    // High equal to low proves that neither 6000.25 nor 6000.5 got into the bar.
    QCOMPARE(win->data.bars.first().high, 6001.75);
    QCOMPARE(win->data.bars.first().low, 6001.75);
    QCOMPARE(win->data.lastPrice, 6001.75);
    QVERIFY(win->tradeBuffer.isEmpty());
    // Now trades go straight into the bars.
    trade(3, 62, 6002.0);
    // The last bar is looked at, not the first, because one second more may already begin a new
    // minute.
    QCOMPARE(win->data.bars.last().high, 6002.0);
}

void tst_TradingViewer::bufferDropsOldest()
{
    setTodayChartAside();
    backendToday().autoAnswer = false;
    const QDate today = QDate::currentDate();
    handOver(today, today, kOther, false);
    QTRY_VERIFY_WITH_TIMEOUT(win->todayPending && win->chartReqId != 0, 5000);
    TradeInfo t;
    t.id = kEsContract;
    t.price = 6000;
    t.time = win->symbolDateTime();
    // Fills the buffer past its limit directly, with ids 0 up to the maximum, so a single further
    // trade triggers the cut.
    for (int i = 0; i < TradingViewer::kMaxBufferedTrades + 1; ++i) {
        t.tradeId = i;
        win->tradeBuffer.append(t);
    }
    t.tradeId = 999999;
    win->slot_NewTrade(t);
    // The cut comes before the new trade is added. With a maximum of 10 and a drop of 3, 11
    // entries would become 8 and then 9, starting at id 3.
    QCOMPARE(win->tradeBuffer.size(), qsizetype(TradingViewer::kMaxBufferedTrades + 1 - TradingViewer::kDropTrades + 1));
    QCOMPARE(win->tradeBuffer.first().tradeId, qint64(TradingViewer::kDropTrades));
    QCOMPARE(win->tradeBuffer.last().tradeId, qint64(999999));
}

void tst_TradingViewer::normalSizeOneBar()
{
    setTodayChartAside();
    backendToday().autoAnswer = false;
    const QDate today = QDate::currentDate();
    handOver(today, today, kOther, false);
    QTRY_VERIFY_WITH_TIMEOUT(win->todayPending && win->chartReqId != 0, 5000);
    const QDateTime at = win->symbolDateTime();
    // Rounds down to the start of the minute, so 125 seconds would become 120; the bar is then the
    // one now running.
    const qint64 minute = at.toSecsSinceEpoch() - at.toSecsSinceEpoch() % 60;
    // Numbers travel as strings in the reply. The high of 6010 and low of 5990 set the span the
    // price axis has to fit.
    const QString bar = QStringLiteral("[{\"m\":\"%1\",\"po\":\"6000\",\"pc\":\"6004\",\"ph\":\"6010\","
                                       "\"pl\":\"5990\",\"sv\":\"5\",\"dtd\":\"1\",\"d\":\"1\"}]")
                                .arg(minute);
    win->slot_ChartOCHLNow(win->chartReqId, 1, bar, at, 0);
    QCOMPARE(win->data.count(), 1);
    win->slot_SetNormalSize();
    // 20 points of span plus 1 on either side give 22.
    const QCPRange prices = win->priceAxis->range();
    // 5990 .. 6010 widened by 5 % of 20 on each side (the follow step may move it, not size it).
    QCOMPARE(prices.size(), 22.0);
    const QCPRange keys = win->timeAxis->range();
    // With the narrowest bars a slot takes 3 pixels, so a plot 900 pixels wide would hold 300
    // slots and the key range would be 301.
    const double visible = double(win->plot->plotRect().width()) / 3;
    QCOMPARE(keys.size(), visible + 1);
    // Normal size also returns to the newest bar and keeps following it.
    QVERIFY(win->plotItem->followLastBar);
}

void tst_TradingViewer::normalSizeShowsBarsAndDeals_data()
{
    QTest::addColumn<bool>("atHigh");
    QTest::addColumn<int>("dealSide");
    QTest::newRow("last price at the high") << true << 0;
    QTest::newRow("last price at the low") << false << 0;
    // The deal is put at the end opposite the last price. Fitting around the price alone would
    // then push the deal's text out of the plot, which is the case to catch.
    QTest::newRow("a sell at the high") << false << 2;
    QTest::newRow("a buy at the low") << true << 1;
}

void tst_TradingViewer::normalSizeShowsBarsAndDeals()
{
    QFETCH(bool, atHigh);
    QFETCH(int, dealSide);
    const QDate today = QDate::currentDate();
    handOver(today.addDays(-4), today, kOther, false);
    QVERIFY(loaded());
    QVERIFY(win->deals.count() >= 1);
    // A first fit settles which bars are in view; the prices and the deal are then placed by those
    // bars.
    win->slot_SetNormalSize();
    // The bars in view, with the lowest low and highest high among them; the two at the left
    // edge left out, as live bars may move the view on by one.
    const auto inView = [this](qint64 &low, qint64 &high) {
        const QCPRange keys = win->timeAxis->range();
        low = high = -1;
        for (qint64 i = qMax<qint64>(0, qint64(std::ceil(keys.lower)) + 2);
             i < win->data.count() && double(i) <= keys.upper; ++i) {
            const TradingDataItem &b = win->data.bars.at(i);
            // Bars without a price hold NaN. Every comparison with NaN is false, so one taken as
            // the starting low would never be replaced.
            if (std::isnan(b.low))
                continue;
            // The strict comparison keeps the leftmost of equal bars.
            if (low < 0 || b.low < win->data.bars.at(low).low)
                low = i;
            if (high < 0 || b.high > win->data.bars.at(high).high)
                high = i;
        }
    };
    qint64 lowBar = -1;
    qint64 highBar = -1;
    inView(lowBar, highBar);
    QVERIFY(lowBar >= 0 && highBar >= 0);
    const double low = win->data.bars.at(lowBar).low;
    const double high = win->data.bars.at(highBar).high;
    // Requires more than 20 ticks between the extremes, as in a nearly flat view the edges would
    // say little about the fit.
    QVERIFY(high - low > 20 * win->symbol->md);
    // The price trades at the high (or low) in view just now.
    win->data.setLastPrice(atHigh ? high : low);
    // The newest deal: a sell written above the highest bar, or a buy under the lowest.
    if (dealSide != 0) {
        // Changes the newest deal in place instead of adding one, so the model's rows stay as they
        // are. chartX ties it to the bar whose extreme it touches.
        DealItem &deal = win->deals.dealAt(win->deals.count() - 1);
        deal.side = dealSide;
        deal.price = dealSide == 1 ? low : high;
        deal.chartX = double(dealSide == 1 ? lowBar : highBar);
    }
    // Fits again, now with the moved price and deal.
    win->slot_SetNormalSize();
    const QCPRange shown = win->priceAxis->range();
    // Strictly outside on both sides: bars touching the edge would count as cut off.
    QVERIFY2(shown.lower < low && shown.upper > high,
             qPrintable(QStringLiteral("%1..%2 shown for bars of %3..%4")
                                .arg(shown.lower).arg(shown.upper).arg(low).arg(high)));
    const QRect plot = win->plot->plotRect();
    // Pixel rows grow downwards, so the high has the smaller value. A sell's text needs room above
    // it, hence top - room; a buy's below, hence bottom + room.
    const double top = win->priceAxis->coordToPixel(high);
    const double bottom = win->priceAxis->coordToPixel(low);
    // A deal's size text lies inside the plot, beyond its triangle.
    const int room = dealSide == 0 ? 0 : win->plot->dealMarkRoom();
    // A room of a few pixels couldn't hold triangle and text, and the checks below would pass
    // without meaning anything.
    QVERIFY(room == 0 || room > 10);
    if (dealSide == 2)
        QVERIFY2(top - room >= plot.top(), qPrintable(QString::number(top - room)));
    else if (dealSide == 1)
        QVERIFY2(bottom + room <= plot.bottom(),
                 qPrintable(QStringLiteral("%1 + %2 below %3; %4..%5 shown, %6..%7 bars")
                                    .arg(bottom).arg(room).arg(plot.bottom()).arg(shown.lower)
                                    .arg(shown.upper).arg(low).arg(high)));
    else
        QVERIFY(top > plot.top() && bottom < plot.bottom());
}

void tst_TradingViewer::liveFollowKeepsTheBarsInView()
{
    const QDate today = QDate::currentDate();
    handOver(today.addDays(-4), today, kOther, false);
    QVERIFY(loaded());
    win->slot_SetNormalSize();
    const QCPRange fitted = win->priceAxis->range();
    // The price falls to the view's low: out of the middle third.
    const double low = fitted.lower + fitted.size() / 20;
    // For a view of 100 .. 122 the price would be 101.1, well under the lower third's end at
    // 107.3, so a recentre is due.
    win->data.setLastPrice(low);
    // Setting the price directly goes around slot_NewTrade(), so the marks that make the next
    // update act are set by hand.
    win->lastPriceChanged = true;
    win->repaint = true;
    win->plotItem->followLastBar = true;
    // One update is run directly instead of waiting for the timer.
    win->slot_UpdateData();
    const QCPRange shown = win->priceAxis->range();
    const QCPRange bars = win->plot->visibleBarsRange();
    QVERIFY(bars.size() > 0);
    // Centring on the price alone would lift the upper bars out of view. The range has to hold the
    // bars in view and the price together.
    QVERIFY2(shown.lower <= bars.lower && shown.upper >= bars.upper,
             qPrintable(QStringLiteral("%1..%2 shown for bars of %3..%4")
                                .arg(shown.lower).arg(shown.upper).arg(bars.lower).arg(bars.upper)));
    QVERIFY(shown.contains(low));
}

void tst_TradingViewer::moveToTrade()
{
    const QDate today = QDate::currentDate();
    handOver(today.addDays(-4), today, kOther, false);
    QVERIFY(loaded());
    QVERIFY(win->deals.count() >= 2);
    // The newest deal is the last in the list but row 0 in the view.
    const int newest = win->deals.count() - 1;
    // Pins the deal to the first bar, far from the newest, so that a centre of 0 can come only
    // from the jump.
    win->deals.dealAt(newest).chartX = 0;
    win->plotItem->followLastBar = true;
    const double size = win->priceAxis->range().size();
    win->moveToTrade(0);
    // Following has to stop, otherwise the next live update would pull the view back to the last
    // bar.
    QVERIFY(!win->plotItem->followLastBar);
    QCOMPARE(win->priceAxis->range().center(), win->deals.list().at(newest).price);
    // The jump shifts the price range without zooming.
    QCOMPARE(win->priceAxis->range().size(), size);
    QCOMPARE(win->timeAxis->range().center(), 0.0);
    // A deal not placed yet, and a negative row, leave the view.
    win->plotItem->followLastBar = true;
    win->deals.dealAt(newest - 1).chartX = -1;
    // Row 1 is the second newest deal, which has chartX -1 and so no place to go to. Following
    // still being on shows that both calls left early.
    win->moveToTrade(1);
    win->moveToTrade(-1);
    QVERIFY(win->plotItem->followLastBar);
}

void tst_TradingViewer::pollOnFakeClock()
{
    const QDate today = QDate::currentDate();
    // The clock stands still from before the load: no poll goes out before the test's own.
    QDateTime now = QDateTime::currentDateTimeUtc();
    // Captures by reference, so assigning to `now` moves the hub's clock.
    hub->clock = [&now] { return now; };
    handOver(today.addDays(-2), today, kOther, false);
    QVERIFY(loaded());
    // Everything is counted from the window's own last poll, which the load has set; its whole
    // seconds drop the fraction of the frozen time.
    const QDateTime start = QDateTime::fromSecsSinceEpoch(win->lastPoll, Qt::UTC);
    now = start;
    const int polls = countType(TnMessage::ocaAccSymbolTradeResReq);
    now = start.addSecs(14);
    // The timer slot is called by hand. 14 seconds after the last poll is too early, 15 is due.
    win->slot_5secTimer();
    QCOMPARE(countType(TnMessage::ocaAccSymbolTradeResReq), polls);
    // The peer keeps the next poll unanswered, so the test can deliver the replies itself.
    backendTraders().resultsSilent = true;
    now = start.addSecs(15);
    win->slot_5secTimer();
    QTRY_COMPARE(countType(TnMessage::ocaAccSymbolTradeResReq), polls + 1);
    QVERIFY(win->pollReqId != 0);
    // Only sid and aid.
    QCOMPARE(backendTraders().requests.last().json.size(), 2);
    // None while it is outstanding.
    now = start.addSecs(40);
    // 25 seconds after the poll a new one would be due, but the old one is still open and not yet
    // at its 60-second timeout.
    win->slot_5secTimer();
    // Gives a request sent by mistake time to reach the peer before the count is compared.
    QTest::qWait(200);
    QCOMPARE(countType(TnMessage::ocaAccSymbolTradeResReq), polls + 1);
    // An unchanged reply asks no deals.
    const int dealsAsked = countType(TnMessage::ocaAlienTradesReq);
    // Repeats the window's present fee, so that just the balance and lots passed in can differ
    // from what it knows.
    const auto reply = [this](double balance, int lots) {
        return QStringLiteral("[{\"close_pl\":\"0\",\"balance\":\"%1\",\"fee\":\"%2\","
                              "\"curr_lots\":\"%3\",\"curr_price\":\"6000\"}]")
                .arg(balance)
                .arg(win->plot->fee)
                .arg(lots);
    };
    // Same balance, same lots: the poll is finished, yet there is nothing new to fetch.
    win->slot_UserDataRep(win->pollReqId, reply(win->plot->balance, win->plot->positionLots), 389, 1);
    QCOMPARE(win->pollReqId, 0);
    QTest::qWait(200);
    QCOMPARE(countType(TnMessage::ocaAlienTradesReq), dealsAsked);
    // A changed position asks the deals from the newest listed deal on.
    now = start.addSecs(60);
    win->slot_5secTimer();
    QTRY_VERIFY(win->pollReqId != 0);
    // One lot more means that deals have happened which the list lacks.
    win->slot_UserDataRep(win->pollReqId, reply(win->plot->balance, win->plot->positionLots + 1), 389, 1);
    QTRY_COMPARE(countType(TnMessage::ocaAlienTradesReq), dealsAsked + 1);
    const QJsonObject asked = backendTraders().requests.last().json;
    QDateTime sessionStart, sessionEnd;
    // The request begins at the session's start or at the newest listed deal, whichever is later,
    // and ends with the session. The newest deal's own moment is included, as others may share it.
    TnData::sessionBounds(win->symbolDate(), win->symbol, sessionStart, sessionEnd);
    QDateTime from = sessionStart;
    if (win->deals.count() > 0 && win->deals.list().last().date > from)
        from = win->deals.list().last().date;
    QCOMPARE(asked.value(QLatin1String("df")).toString(), from.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")));
    QCOMPARE(asked.value(QLatin1String("dt")).toString(), sessionEnd.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")));
    hub->clock = nullptr;
}

// A poll never answered is dropped after the hub's request timeout; the bookkeeping goes on.
void tst_TradingViewer::silentRequestDropped()
{
    const QDate today = QDate::currentDate();
    // The clock stands still from before the load: no poll goes out before the test's own.
    QDateTime now = QDateTime::currentDateTimeUtc();
    hub->clock = [&now] { return now; };
    handOver(today.addDays(-2), today, kOther, false);
    QVERIFY(loaded());
    now = QDateTime::fromSecsSinceEpoch(win->lastPoll, Qt::UTC);
    backendTraders().resultsSilent = true;
    now = now.addSecs(15);
    const int before = countType(TnMessage::ocaAccSymbolTradeResReq);
    // Exactly 15 seconds after the last poll, so this tick sends the request that will stay open.
    win->slot_5secTimer();
    QVERIFY(win->pollReqId != 0);
    QTRY_COMPARE(countType(TnMessage::ocaAccSymbolTradeResReq), before + 1);
    const int polls = before + 1;
    now = now.addSecs(59);
    // 59 seconds after sending the request is still awaited; the next second reaches the limit of
    // 60.
    win->slot_5secTimer();
    QVERIFY(win->pollReqId != 0);
    now = now.addSecs(1);
    // Marks the position signs as outdated, to see that the tick which drops the request also
    // catches up on this work.
    win->dealsDirty = true;
    win->slot_5secTimer();
    // Dropped, and the walk and the next poll ran in the same tick.
    QVERIFY(!win->dealsDirty);
    // The dropped poll was sent 60 seconds ago, so the next is overdue and goes out at once.
    QTRY_COMPARE(countType(TnMessage::ocaAccSymbolTradeResReq), polls + 1);
    hub->clock = nullptr;
}

void tst_TradingViewer::ownAccountRequests()
{
    const QDate today = QDate::currentDate();
    // Today only: deals and position come from the trading engine.
    handOver(today, today, kOwn, false);
    QVERIFY(win->isSelf);
    QVERIFY(loaded());
    // Waiting for the load first matters: a request to the traders' service would have shown up by
    // now.
    QCOMPARE(countType(TnMessage::ocaAlienTradesReq), 0);
    QCOMPARE(countType(TnMessage::ocaAccSymbolTradeResReq), 0);
    QVERIFY(!win->pollOn);
    // One past day: the chart-data service's deals (type 6), and a results request whose
    // reply changes only the closed P&L.
    const QDate day = TnData::prevTradingDay(today.addDays(-1), win->symbol);
    handOver(day, day, kOwn, true);
    // A single past day. It is moved back to a trading day first, as a weekend or holiday would
    // have no deals to ask for.
    QCOMPARE(win->chartStart, win->chartEnd);
    QVERIFY(win->dealsReqId != 0);
    QVERIFY(loaded());
    QCOMPARE(countType(TnMessage::ocaAlienTradesReq), 0);
    QCOMPARE(countType(TnMessage::ocaAccSymbolTradeResReq), 1);
    QVERIFY(backendTraders().requests.last().json.contains(QLatin1String("df")));
    QVERIFY(backendChart(*peer)->chartRequestKinds.contains(6));
    // The account's position today has nothing to do with a past day, so position, balance and
    // entry price keep their empty values; NaN stands for no price.
    QCOMPARE(win->plot->positionLots, 0);
    QCOMPARE(win->plot->balance, 0.0);
    QVERIFY(std::isnan(win->plot->positionPrice));
}

void tst_TradingViewer::foreignDealsIgnored()
{
    const QDate today = QDate::currentDate();
    handOver(today, today, kOwn, false);
    QVERIFY(loaded());
    const int n = win->deals.count();
    // Starts from a deal that fits and spoils one condition at a time: first the account, then the
    // contract, then the live state. Each refusal thus has one cause.
    DealItem d = deal(77, 1, 1, win->symbolDateTime(), 6000);
    d.symId = kEsContract;
    d.accId = kOwn + 1;
    win->onNewDeal(1, d);
    d.accId = kOwn;
    d.symId = kEsContract + 1;
    win->onNewDeal(1, d);
    QCOMPARE(win->deals.count(), n);
    d.symId = kEsContract;
    win->live = false;
    win->onNewDeal(1, d);
    QCOMPARE(win->deals.count(), n);
    win->live = true;
    QSignalSpy inserted(&win->deals, &QAbstractItemModel::rowsInserted);
    // With every condition met the same deal is accepted, which shows that the refusals weren't
    // due to the deal itself.
    win->onNewDeal(1, d);
    QCOMPARE(win->deals.count(), n + 1);
    // A row insert, not a reset.
    QCOMPARE(inserted.size(), 1);
}

void tst_TradingViewer::dealListView()
{
    auto *rect = qobject_cast<QQuickItem *>(win->findCtrl(QStringLiteral("rectDeals")));
    auto *list = qobject_cast<QQuickItem *>(win->findCtrl(QStringLiteral("lvDeals")));
    QVERIFY(rect && list);
    const QDateTime t = QDateTime::currentDateTimeUtc();
    QList<DealItem> three{deal(1, 1, 1, t), deal(2, -1, 1, t.addSecs(1)), deal(3, 1, 2, t.addSecs(2))};
    for (DealItem &d : three)
        DealItem::updateText(d, win->symbol, QDate::currentDate());
    win->deals.resetDeals(three);
    // The QML list takes up the model and lays out its rows later, so its properties are polled.
    QTRY_COMPARE(list->property("count").toInt(), 3);
    QTRY_VERIFY(rect->isVisible());
    const double rows = list->property("contentHeight").toDouble();
    QVERIFY(rows > 0);
    // The frame needs 2 pixels beyond the rows; the same 2 are taken off below before rows are
    // counted.
    QCOMPARE(rect->height(), rows + 2);
    // Many deals: whole rows within 0.6 of the plot area, scrolling.
    const double row = rows / 3;
    QList<DealItem> many;
    for (int i = 0; i < 200; ++i)
        many.append(deal(i + 1, i % 2 ? 1 : -1, 1, t.addSecs(i)));
    win->deals.resetDeals(many);
    auto *plot = win->plotItem.data();
    const double cap = 0.6 * (plot->height() - plot->chartBottom());
    // As many whole rows as fit. With rows of 20 and a cap of 300, 14 rows make 282, and one more
    // would make 302.
    QTRY_VERIFY2(rect->height() <= cap + 0.5 && rect->height() + row > cap,
                 qPrintable(QStringLiteral("%1 for a cap of %2").arg(rect->height()).arg(cap)));
    const double shown = (rect->height() - 2) / row;
    QVERIFY2(qAbs(shown - qRound(shown)) < 0.01, qPrintable(QString::number(shown)));
    // Too low or too narrow a plot, or the switch off, hides it.
    win->qmlWin->resize(1000, 250);
    // The size goes back to 1000 x 600 between the checks, so each hides the list for its own
    // reason: first the height, then the width.
    QTRY_VERIFY(!rect->isVisible());
    win->qmlWin->resize(1000, 600);
    QTRY_VERIFY(rect->isVisible());
    win->qmlWin->resize(300, 600);
    QTRY_VERIFY(!rect->isVisible());
    win->qmlWin->resize(1000, 600);
    QTRY_VERIFY(rect->isVisible());
    win->prop.setBool(QStringLiteral("TradesList"), false);
    // The changed setting reaches the view through this call, as it does when the settings dialog
    // is applied.
    win->applyPlotSettings();
    QTRY_VERIFY(!rect->isVisible());
}

void tst_TradingViewer::singleMode()
{
    QSignalSpy cleared(win, &TradingViewer::sig_ClearTradingViewer);
    auto *btn = qobject_cast<QQuickItem *>(win->findCtrl(QStringLiteral("btnSingleMode")));
    QVERIFY(btn);
    QVERIFY(btn->property("isChecked").toBool());
    // Emits the button's QML signal directly, so no mouse position or window focus is involved.
    QVERIFY(QMetaObject::invokeMethod(btn, "clicked"));
    QCOMPARE(cleared.size(), 1);
    // The window passes its own name, so that receivers can tell which viewer to give up.
    QCOMPARE(cleared.first().first().toString(), win->objName);
    QVERIFY(!btn->isVisible());
    win->disableSingleMode();
    // Switching the mode off from outside, when it is already off, must not announce it a second
    // time.
    QCOMPARE(cleared.size(), 1);
}

void tst_TradingViewer::layoutLoadKeepsTheWindow()
{
    QVERIFY(win->notInLayout);
    hub->closeAllWins(true);
    // Windows may be closed through the event loop, so it gets a moment to run before the window
    // is looked for.
    QTest::qWait(100);
    QVERIFY(win->qmlWin);
    QVERIFY(win->qmlWin->isVisible());
}

void tst_TradingViewer::unavailableSymbolLoadsNothing()
{
    SymbolInfoItem *es = details(kEs);
    const bool allowed = es->isAllow;
    // The window reads this same item, so the change reaches its check on the hand-over; no new
    // details are needed.
    es->isAllow = false;
    const QDate today = QDate::currentDate();
    handOver(today.addDays(-4), today, kOther, false);
    // The instrument is still selected; it is the load that is refused, without a request or bars.
    QVERIFY(win->symbol);
    QVERIFY(!win->applied);
    QCOMPARE(win->chartReqId, 0);
    QCOMPARE(win->data.count(), 0);
    // Put back because the item is shared with the rest of the hub.
    es->isAllow = allowed;
}

void tst_TradingViewer::settingsDefaultsAndScale()
{
    // "Restore Default" stores the parameter without content.
    win->propDialogRes(QStringLiteral("module_settings"), TnBaseProp::RestoreDefaultRes);
    // The stored parameter travels to the peer, so its arrival is awaited; after that its content
    // can be compared directly.
    QTRY_VERIFY(backendChart(*peer)->selfParams.contains(QStringLiteral("TradingViewer_options")));
    QVERIFY(backendChart(*peer)->selfParams.value(QStringLiteral("TradingViewer_options")).content.isEmpty());
    // Defaults follow the scale...
    QCOMPARE(win->prop.getInt(QStringLiteral("AxisFontSize")), win->prop.scaledFontSize(16));
    win->setScaleFactor(1.5);
    // 16 * 1.5 = 24, and the P&L size of 30 corresponds to 20 at scale 1.
    QCOMPARE(win->prop.getInt(QStringLiteral("AxisFontSize")), 24);
    QCOMPARE(win->prop.getInt(QStringLiteral("PLFontSize")), 30);
    // ... customised sizes (saved settings read back) stay.
    QVERIFY(win->prop.fromJson(QByteArrayLiteral("{\"ints\":[[\"AxisFontSize\",11]]}")));
    // Reading saved settings ends the default state, and with it the following of the scale.
    QVERIFY(!win->prop.isDefault);
    win->setScaleFactor(2.0);
    // Scaling the default would have given 32; the user's 11 is taken as final and isn't
    // multiplied.
    QCOMPARE(win->prop.getInt(QStringLiteral("AxisFontSize")), 11);
}

QTEST_MAIN(tst_TradingViewer)
#include "tst_tradingviewer.moc"
