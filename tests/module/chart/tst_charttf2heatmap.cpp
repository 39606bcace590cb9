// The chart window's second time-frame profiles and its DoM heat map, against the backend
// and stream peers: which second time frames fit, where periods start, how levels form,
// and which book each bar shows.
#include "backendchart.h"
#include "backendchartdata.h"
#include "backendtoday.h"
#include "chart/data/barbuilders.h"
#include "hub/tndata.h"
#include "market/symbolinfoitem.h"
#include "module/chart/chart.h"
#include "stream/symbolstream.h"
#include "stream/tradestream.h"
#include "testtrading.h"
#include "tnmessage.h"
#include "app/tnqmltype.h"
#include "qmlerrorguard.h"

#include <QSignalSpy>
#include <QTest>

namespace {

// The hub's clock returns this instant once chartOf has run, and the documents' date range is its
// day, so no result depends on the day the tests run.
const QDateTime kNow(QDate(2026, 12, 16), QTime(17, 0), Qt::UTC);
constexpr int kEs = 100;
constexpr int kStock = 10000;

using Side = QList<QPair<double, qint64>>;

} // namespace

// Each test, and each data row, gets a fresh backend, stream and hub from init. It takes a window
// from chartOf, puts trades, ticks or book snapshots straight into its document or stream record,
// calls one build or update method, and reads the result back from the document.
class tst_ChartTf2Heatmap : public QObject, public TestTrading
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void fitTable_data();
    void fitTable();
    void periodStarts_data();
    void periodStarts();
    void levelsAndMaxima();
    void hiddenTicksLeftOut();
    void pocRayResetAndRevisit();
    void liveTradeGrowsTheFormingProfile();
    void heatmapLevels();
    void heatmapOldBarsKeepTheirs();
    void heatmapStockNeverRequests();
    void heatmapState_data();
    void heatmapState();

private:
    Chart *chartOf(int id = kEs);
    // One side value fills both tickSide and aggressorSide; a test that needs them to differ sets
    // the fields itself, as levelsAndMaxima does with its deltas.
    static TradeInfo trade(int id, double price, qint64 volume, const QDateTime &time,
                           int side = 1)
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
    // Hands the trade to the bar builder directly, not through slot_NewTrade. The document's chart
    // type, bar size and price step are read at each call, so a test sets them before its first
    // trade.
    static void addTrade(Chart *win, double price, qint64 volume, const QDateTime &time)
    {
        addTickToChart(&win->doc, trade(win->doc.idSymbol, price, volume, time),
                       win->doc.instrument, win->doc.chartType, win->doc.barSizeValue(),
                       win->doc.priceStep);
    }
    // The record is looked up by symbol in the hub's trade stream, so two charts of one instrument
    // share it. It is null when the stream has none, which callers check before use.
    SymbolStream *streamRecord(Chart *win)
    {
        hub->RezEdoruStream(win->doc.idSymbol, win->objName, false, win->symbol, false);
        return hub->tradeStream->symbols.value(win->doc.idSymbol, nullptr);
    }
    static DoMHistoryEntry snapshot(const QDateTime &t, const Side &bids, const Side &asks)
    {
        DoMHistoryEntry e;
        e.time = t;
        e.bids = bids;
        e.asks = asks;
        return e;
    }
    // A copy of the instrument the test may change.
    SymbolInfoItem own;
};

void tst_ChartTf2Heatmap::initTestCase()
{
    QmlErrorGuard::install();
    QVERIFY(initApp("tst_charttf2heatmap"));
}

void tst_ChartTf2Heatmap::init()
{
    resetStore();
    clearAppData();
    QVERIFY(startBackend());
    // The peers are installed on the backend's peer object, so the backend has to be running
    // first; QVERIFY leaves init before the pointer is used if the start failed.
    installChart(*peer);
    installToday(*peer);
    QVERIFY(startStream());
    QVERIFY(startHub(false));
    registerWin<Chart>(QStringLiteral("TestChart"));
}

void tst_ChartTf2Heatmap::cleanup()
{
    stopAll();
}

// Returns null when the log-on, the window, its QML side or the instrument is not there, so each
// caller checks the result. A test may call it several times: the log-on is done only while the
// hub is not yet authorised.
Chart *tst_ChartTf2Heatmap::chartOf(int id)
{
    if (!hub->isAuth && !logOn())
        return nullptr;
    TnBaseWin *page = nullptr;
    hub->runComponent(QStringLiteral("TestChart"), &page, false);
    auto *win = qobject_cast<Chart *>(page);
    if (!win || !QTest::qWaitFor([win] { return win->qmlWin != nullptr; }, 5000))
        return nullptr;
    hub->clock = [] { return kNow; };
    SymbolInfoItem *item = details(id);
    if (!item)
        return nullptr;
    // The window and its document both point at this one copy, so a test can change the exchange
    // or start hour without touching the stored instrument. Each call overwrites it, so such
    // changes belong after chartOf, and windows made earlier in the same test see the new values
    // too.
    own = *item;
    win->symbol = &own;
    win->doc.idBaseSymbol = win->doc.idSymbol = id;
    win->doc.continuousContr = 1;
    win->doc.instrument = &own;
    win->doc.tickSize = 1;
    win->doc.priceStep = own.md;
    win->doc.chartType = TnQmlType::TimeFrame;
    // One-minute bars: trades 60 seconds apart land in successive bars, which the bar indexes
    // expected by the tests rely on.
    win->doc.timeFrame = 60;
    win->doc.dateFrom = win->doc.dateTo = kNow.date();
    win->doc.isTodayTo = true;
    // The state of an applied live chart with nothing loading is set by hand, as the tests supply
    // the data themselves. heatmapState changes applied again for its own rows.
    win->applied = true;
    win->live = true;
    win->doc.loading = 0;
    win->todayPending = false;
    return win;
}

// ---- Second time-frame profiles ----

void tst_ChartTf2Heatmap::fitTable_data()
{
    QTest::addColumn<int>("instrument");
    QTest::addColumn<int>("exchange");
    QTest::addColumn<int>("chartTf");
    QTest::addColumn<int>("tf2");
    QTest::addColumn<bool>("fits");

    // A second frame has to hold a whole number of bars: 3600 / 300 is 12, while 3600 / 420 in the
    // next row is about 8.6 and is refused.
    QTest::newRow("60 minutes on 5 minutes") << kEs << 3 << 300 << 3600 << true;
    QTest::newRow("60 minutes on 7 minutes") << kEs << 3 << 420 << 3600 << false;
    QTest::newRow("sessions on a stock") << kStock << 2 << 60 << -2 << false;
    QTest::newRow("sessions on exchange 22") << kEs << 22 << 60 << -2 << false;
    QTest::newRow("sessions on a CME future") << kEs << 3 << 300 << -2 << true;
    QTest::newRow("sessions on a daily chart") << kEs << 3 << 86400 << -2 << false;
    QTest::newRow("day session on a daily chart") << kEs << 3 << 86400 << 86460 << false;
    // A week is 7 daily bars, so it fits where the session frames above do not.
    QTest::newRow("week on a daily chart") << kEs << 3 << 86400 << 604800 << true;
    QTest::newRow("equal frames") << kEs << 3 << 3600 << 3600 << false;
}

void tst_ChartTf2Heatmap::fitTable()
{
    QFETCH(int, instrument);
    QFETCH(int, exchange);
    QFETCH(int, chartTf);
    QFETCH(int, tf2);
    QFETCH(bool, fits);
    Chart *win = chartOf(instrument);
    QVERIFY(win);
    // Reaches the chart through its pointers to the copy, so the exchange can vary while the
    // instrument id stays the same.
    own.idExch = exchange;
    win->doc.timeFrame = chartTf;
    // The control is given the frame as well, so that the reset to 0 of a refused frame can be
    // seen there and not only in the document.
    win->setCtrlVal(QStringLiteral("cbTF2"), tf2);
    // One trade is enough for a fitting frame to yield a profile; on an empty chart the last check
    // could not tell a fitting frame from a refused one.
    addTrade(win, 100, 5, QDateTime(kNow.date(), QTime(9, 0), Qt::UTC));
    win->doc.tf2 = tf2;
    win->buildTf2Profiles();
    QCOMPARE(win->doc.tf2, fits ? tf2 : 0);
    QCOMPARE(win->getCtrlCurrentId(QStringLiteral("cbTF2")), fits ? tf2 : 0);
    QCOMPARE(win->doc.periodProfiles.isEmpty(), !fits);
}

void tst_ChartTf2Heatmap::periodStarts_data()
{
    QTest::addColumn<int>("tf2");
    QTest::addColumn<int>("shift");
    QTest::addColumn<QList<int>>("hours");

    // With the shift, a trade at 06:00 opens a period of its own; without it, 06:00 would belong
    // to the period from 04:00 to 08:00.
    QTest::newRow("4 hours shifted by 2")
            << 14400 << 2 << QList<int>{2, 6, 10, 14, 18, 22};
    QTest::newRow("4 hours unshifted") << 14400 << 0 << QList<int>{0, 4, 8, 12, 16, 20};
    QTest::newRow("30 minutes ignore the shift")
            << 1800 << 2 << QList<int>{2, 6, 10, 14, 18, 22};
}

void tst_ChartTf2Heatmap::periodStarts()
{
    QFETCH(int, tf2);
    QFETCH(int, shift);
    QFETCH(QList<int>, hours);
    Chart *win = chartOf();
    QVERIFY(win);
    own.startHour = 0;
    // One trade at each expected start gives one profile per hour listed. The final comparison
    // therefore covers the number of periods and their time order as well as their hours.
    for (int h : hours)
        addTrade(win, 100, 1, QDateTime(kNow.date(), QTime(h, 0), Qt::UTC));
    win->doc.tf2Settings.setInt(QStringLiteral("TimeShift"), shift);
    win->doc.tf2 = tf2;
    win->buildTf2Profiles();
    QList<int> starts;
    for (const PeriodProfile &pp : std::as_const(win->doc.periodProfiles)) {
        QCOMPARE(pp.start.time().minute(), 0);
        starts << pp.start.time().hour();
    }
    QCOMPARE(starts, hours);
}

void tst_ChartTf2Heatmap::levelsAndMaxima()
{
    Chart *win = chartOf();
    QVERIFY(win);
    // With no price step there is no grid to round to, so the two prices below, which differ by
    // about 1e-13, can share a level only by a tolerant comparison. Their volumes then add up to 4
    // + 4 = 8.
    win->doc.priceStep = 0;
    win->doc.tf2 = 3600;
    win->buildTf2Profiles();
    win->doc.periodProfileStep = 0;
    Tick1secItem a;
    a.time = QDateTime(kNow.date(), QTime(9, 0), Qt::UTC);
    a.price = 100.0;
    a.volume = 4;
    a.deltaTick = 4;
    // Opposite in sign to deltaTick, so a mix-up of the two deltas would show in the -8 expected
    // below.
    a.deltaAggr = -4;
    win->addTf2ProfileItem(a, 0, false, 0);
    a.price = 100.0000000000001;
    win->addTf2ProfileItem(a, 0, false, 0);
    QCOMPARE(win->doc.periodProfiles.size(), 1);
    QCOMPARE(win->doc.periodProfiles.first().levels.size(), 1);
    QCOMPARE(win->doc.periodProfiles.first().levels.first().volume, 8);
    QCOMPARE(win->doc.periodProfiles.first().levels.first().deltaAggr, -8);

    // After a rebuild the four maxima are those of a full scan.
    win->doc.priceStep = own.md;
    // One trade a minute from 09:00 to 11:59 fills three hourly periods. The volumes cycle through
    // 1, 2, 3, 4, so each period totals 15 * 10 = 150.
    for (int m = 0; m < 180; ++m)
        addTrade(win, 100 + (m % 13) * 0.25, 1 + m % 4,
                 QDateTime(kNow.date(), QTime(9, 0), Qt::UTC).addSecs(m * 60));
    win->buildTf2Profiles();
    QCOMPARE(win->doc.periodProfiles.size(), 3);
    qint64 level = 0, total = 0, dt = 0, da = 0;
    for (const PeriodProfile &pp : std::as_const(win->doc.periodProfiles)) {
        QVERIFY(!pp.changed);
        total = qMax(total, pp.volume);
        // Deltas can be negative, so the maxima are taken over magnitudes.
        dt = qMax(dt, qAbs(pp.deltaTick));
        da = qMax(da, qAbs(pp.deltaAggr));
        for (const ProfileLevel &lv : pp.levels)
            level = qMax(level, lv.volume);
    }
    QCOMPARE(win->doc.profileMax[0], level);
    QCOMPARE(win->doc.profileMax[1], total);
    QCOMPARE(win->doc.profileMax[2], dt);
    QCOMPARE(win->doc.profileMax[3], da);
}

void tst_ChartTf2Heatmap::hiddenTicksLeftOut()
{
    Chart *win = chartOf();
    QVERIFY(win);
    // On a tick chart the profiles are built from the document's ticks instead of its bars, so the
    // ticks are appended directly.
    win->doc.chartType = TnQmlType::TickChart;
    const QDateTime t(kNow.date(), QTime(9, 0), Qt::UTC);
    for (int i = 0; i < 3; ++i) {
        Tick1secItem tick;
        tick.time = t.addSecs(i);
        tick.price = 100 + i;
        tick.volume = 5;
        tick.hidden = i == 1 ? 1 : 0;
        win->doc.ticks.append(tick);
    }
    win->doc.tf2 = 3600;
    win->buildTf2Profiles();
    QCOMPARE(win->doc.periodProfiles.size(), 1);
    const PeriodProfile &pp = win->doc.periodProfiles.first();
    // Ticks 0 and 2 give 5 + 5 at the prices 100 and 102. The hidden tick adds neither volume nor
    // a level but still takes up an index, so lastBar is 2 and not 1.
    QCOMPARE(pp.volume, 10);
    QCOMPARE(pp.levels.size(), 2);
    QCOMPARE(pp.lastBar, 2);
}

void tst_ChartTf2Heatmap::pocRayResetAndRevisit()
{
    Chart *win = chartOf();
    QVERIFY(win);
    const QDateTime t(kNow.date(), QTime(9, 0), Qt::UTC);
    // The first hour holds 9 at 100 and 2 at 101, so its point of control is 100. The four trades
    // make bars 0 to 3; bar 3, at 10:02, is the first later one to trade at 100 again, hence the 3
    // expected in pocState.
    addTrade(win, 100, 9, t);
    addTrade(win, 101, 2, t.addSecs(60));
    // The next hour trades away from 100 first, then back at it.
    addTrade(win, 103, 1, t.addSecs(3600));
    addTrade(win, 100, 1, t.addSecs(3720));
    win->doc.tf2Settings.setBool(QStringLiteral("MaxVolumeRay"), true);
    win->doc.tf2 = 3600;
    win->buildTf2Profiles();
    QCOMPARE(win->doc.periodProfiles.size(), 2);
    const PeriodProfile &first = win->doc.periodProfiles.first();
    QVERIFY(priceEqual(first.poc, 100));
    QCOMPARE(first.pocState, 3);
    // A new point of control resets the ray's end.
    Tick1secItem item;
    item.time = t.addSecs(120);
    item.price = 101;
    // Lifts 101 to 2 + 8 = 10, past the 9 at 100. The item's time, 09:02, lies in the first
    // period, so no profile is appended and the reference above still sees the change.
    item.volume = 8;
    win->addTf2ProfileItem(item, 1, false, 0);
    QVERIFY(priceEqual(first.poc, 101));
    QCOMPARE(first.pocState, 0);
    // From 100 to 101 is four steps of 0.25; a move up is reported as negative.
    QCOMPARE(win->lastTf2PocMove, -4);
}

void tst_ChartTf2Heatmap::liveTradeGrowsTheFormingProfile()
{
    Chart *win = chartOf();
    QVERIFY(win);
    win->doc.timeFrame = 300;
    const QDateTime t(kNow.date(), QTime(9, 0), Qt::UTC);
    addTrade(win, 100, 3, t);
    win->doc.tf2 = 3600;
    win->buildTf2Profiles();
    QCOMPARE(win->doc.periodProfiles.size(), 1);
    // 400 seconds after 09:00 is in the second five-minute bar, index 1, but still in the first
    // hour: the profile grows from 3 to 5 and is marked as changed, unlike after a rebuild.
    win->slot_NewTrade(trade(kEs, 100.25, 2, t.addSecs(400)));
    QCOMPARE(win->doc.periodProfiles.size(), 1);
    const PeriodProfile &pp = win->doc.periodProfiles.first();
    QCOMPARE(pp.volume, 5);
    QVERIFY(pp.changed);
    QCOMPARE(pp.lastBar, 1);
    // A trade exactly on the hour opens the next period. This appends to the list and may move its
    // storage, so pp is not read after this point.
    win->slot_NewTrade(trade(kEs, 100.5, 1, t.addSecs(3600)));
    QCOMPARE(win->doc.periodProfiles.size(), 2);
    // Hidden ticks stay out.
    TradeInfo hidden = trade(kEs, 100.5, 7, t.addSecs(3610));
    hidden.hidden = 1;
    win->slot_NewTrade(hidden);
    QCOMPARE(win->doc.periodProfiles.last().volume, 1);
}

// ---- Heat map ----

void tst_ChartTf2Heatmap::heatmapLevels()
{
    Chart *win = chartOf();
    QVERIFY(win);
    const QDateTime t(kNow.date(), QTime(9, 0), Qt::UTC);
    for (int m = 0; m < 4; ++m)
        addTrade(win, 100, 1, t.addSecs(m * 60));
    SymbolStream *rec = streamRecord(win);
    QVERIFY(rec);
    // Marks the history as already asked for, so the build works from the snapshots placed in the
    // record here.
    rec->domHistoryRequested = true;
    Side bids, asks;
    // Twenty levels a side, twice the DoMSize set below, so the cut to ten shows. The ten nearest
    // asks have sizes 20 to 29 and the bids 10 to 19, which makes 29 the bar's largest size; the
    // uncut book would give 39.
    for (int i = 0; i < 20; ++i) {
        bids.append({100 - i * 0.25, 10 + i});
        asks.append({100.25 + i * 0.25, 20 + i});
    }
    // Two levels that round to one chart price.
    Side merged{{99.9, 3}, {100.05, 4}, {99.5, 1}};
    // The snapshots fall in bars 0, 1 and 3, which begin at 0, 60 and 180 seconds.
    rec->domHistory = {snapshot(t.addSecs(10), merged, asks),
                       snapshot(t.addSecs(70), bids, asks),
                       snapshot(t.addSecs(200), bids, asks)};
    win->doc.stHeatmap.setInt(QStringLiteral("DoMSize"), 10);
    win->buildHeatmap();
    const QList<ClusterChartItem> &bars = win->doc.bars;
    // Bar 2 took no snapshot of its own: it shows the last one before bar 3 began.
    for (int b : {1, 2, 3}) {
        QCOMPARE(bars.at(b).heatLevelsA.size(), 10);
        QCOMPARE(bars.at(b).heatLevelsB.size(), 10);
        QCOMPARE(bars.at(b).heatLevelsA.first().size, 10);
    }
    QCOMPARE(bars.at(3).heatMaxSize, 29);
    QCOMPARE(bars.at(0).heatLevelsA.size(), 2);
    QVERIFY(priceEqual(bars.at(0).heatLevelsA.at(0).price, 100));
    // At a step of 0.25 both 99.9 and 100.05 round to 100, and their sizes are summed: 3 + 4 = 7.
    QCOMPARE(bars.at(0).heatLevelsA.at(0).size, 7);
    QVERIFY(priceEqual(bars.at(0).heatLevelsA.at(1).price, 99.5));
}

void tst_ChartTf2Heatmap::heatmapOldBarsKeepTheirs()
{
    Chart *win = chartOf();
    QVERIFY(win);
    const QDateTime t(kNow.date(), QTime(9, 0), Qt::UTC);
    for (int m = 0; m < 3; ++m)
        addTrade(win, 100, 1, t.addSecs(m * 60));
    HeatmapLevel kept;
    // A price far from the book, so a level that was kept cannot be mistaken for one built from
    // the snapshot.
    kept.price = 42;
    kept.size = 1;
    barAt(win->doc.bars, 0)->heatLevelsA = {kept};
    SymbolStream *rec = streamRecord(win);
    QVERIFY(rec);
    rec->domHistoryRequested = true;
    // 130 seconds is inside bar 2, the only bar this snapshot can fill.
    rec->domHistory = {snapshot(t.addSecs(130), {{100, 5}}, {{100.25, 6}})};
    win->doc.stHeatmap.setInt(QStringLiteral("DoMSize"), 10);
    win->buildHeatmap();
    QCOMPARE(win->doc.bars.at(2).heatLevelsA.size(), 1);
    // Bar 1 ended before the oldest snapshot: it and bar 0 are left alone.
    QVERIFY(win->doc.bars.at(1).heatLevelsA.isEmpty());
    QCOMPARE(win->doc.bars.at(0).heatLevelsA.size(), 1);
    QVERIFY(priceEqual(win->doc.bars.at(0).heatLevelsA.first().price, 42));
}

void tst_ChartTf2Heatmap::heatmapStockNeverRequests()
{
    // The stock goes first: both rounds use the same backend record of requests, and the future's
    // request would break the check that the stock sent none.
    for (int id : {kStock, kEs}) {
        Chart *win = chartOf(id);
        QVERIFY(win);
        addTrade(win, 100, 1, QDateTime(kNow.date(), QTime(9, 0), Qt::UTC));
        SymbolStream *rec = streamRecord(win);
        QVERIFY(rec);
        BackendChartData *data = backendChartData(*peer);
        data->answer = false;
        win->buildHeatmap();
        QCOMPARE(rec->domHistoryRequested, id == kEs);
        QCOMPARE(win->domHistReqId != 0, id == kEs);
        // A second chart of the instrument asks nothing more.
        Chart *other = chartOf(id);
        QVERIFY(other);
        addTrade(other, 100, 1, QDateTime(kNow.date(), QTime(9, 0), Qt::UTC));
        other->buildHeatmap();
        QCOMPARE(other->domHistReqId, 0);
        // The request reaches the backend through the event loop, so the check for the single one
        // waits for it.
        if (id == kEs)
            QTRY_COMPARE(data->requests.value(TnMessage::ocaTodayDoMReq).size(), 1);
        else
            QVERIFY(data->requests.value(TnMessage::ocaTodayDoMReq).isEmpty());
    }
}

void tst_ChartTf2Heatmap::heatmapState_data()
{
    QTest::addColumn<bool>("show");
    QTest::addColumn<int>("chartTf");
    QTest::addColumn<bool>("domShown");
    QTest::addColumn<bool>("applied");
    QTest::addColumn<bool>("replay");
    QTest::addColumn<bool>("heatmap");
    QTest::addColumn<bool>("registered");

    // The last two columns differ on purpose: a window can have its heat map on without being
    // registered for the book, before Apply or in replay, and can be registered for the DoM
    // histogram alone.
    QTest::newRow("heat map on") << true << 60 << false << true << false << true << true;
    QTest::newRow("an hour keeps it off") << true << 3600 << false << true << false << false
                                          << false;
    QTest::newRow("DoM histogram only") << false << 60 << true << true << false << false << true;
    QTest::newRow("neither") << false << 60 << false << true << false << false << false;
    QTest::newRow("not before Apply") << true << 60 << false << false << false << true << false;
    QTest::newRow("not in replay") << true << 60 << false << true << true << true << false;
}

void tst_ChartTf2Heatmap::heatmapState()
{
    QFETCH(bool, show);
    QFETCH(int, chartTf);
    QFETCH(bool, domShown);
    QFETCH(bool, applied);
    QFETCH(bool, replay);
    QFETCH(bool, heatmap);
    QFETCH(bool, registered);
    Chart *win = chartOf();
    QVERIFY(win);
    SymbolStream *rec = streamRecord(win);
    QVERIFY(rec && rec->withDom);
    win->doc.timeFrame = chartTf;
    win->doc.stHeatmap.setBool(QStringLiteral("Show"), show);
    win->domShown = domShown;
    win->applied = applied;
    win->simulator = replay;
    win->updateHeatmapState();
    QCOMPARE(bool(win->doc.heatmapOn), heatmap);
    QCOMPARE(rec->domUsers.contains(win->objName), registered);
    // History is kept only for a registered heat map; the histogram alone registers the window but
    // leaves this off.
    QCOMPARE(rec->keepDomHistory, registered && heatmap);
    if (registered) {
        // Off again: the registration goes.
        win->doc.stHeatmap.setBool(QStringLiteral("Show"), false);
        win->domShown = false;
        // Both users of the book are off now, so this second update has to remove what the first
        // one registered.
        win->updateHeatmapState();
        QVERIFY(!win->doc.heatmapOn);
        QVERIFY(!rec->domUsers.contains(win->objName));
    }
    win->simulator = false;
}

QTEST_MAIN(tst_ChartTf2Heatmap)
#include "tst_charttf2heatmap.moc"
