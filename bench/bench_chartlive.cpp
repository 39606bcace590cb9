// Live trades into a 5-day 1-minute footprint chart of ES (about 200 price cells a bar) at
// 10,000 trades a second, with the periodic refresh every 1,000 trades (a 100 ms tick).
// Goals: under 20 us per trade; the worst refresh under 4 ms (the one-off refresh that
// computes the value area of every loaded bar is printed apart).
// The study pass after a load on 100,000 trending one-minute bars of about 30 cells (four
// VWAP rows, TWAP, value areas, unfinished auctions): under 500 ms; the auction scan on
// 50,000 trending bars printed. A trade that opens a bar at 100,000 bars (VWAP and TWAP
// from the last bar, relative volume, pivots, the auction mark): at most 50 us, the same
// at 1,000, 10,000 and 100,000 bars.
// Horizontal histograms: one whole-chart row over 28,000 one-minute bars of 30 cells under
// 100 ms; ten active rows extended by 10,000 trades a second under 5 us a trade.
// Second time frame: hourly profiles over the same 28,000 bars under 100 ms. Heat map:
// 10,000 snapshots of 20 levels over 5,000 bars under 20 ms.
// Alerts: the footprint case again with 50 armed alert lines out of reach, still under
// 20 us a trade; Tarnex levels with three accumulators at 10,000 trades a second under
// 2 us a trade.
#include "chart/data/barbuilders.h"
#include "chart/overlays/linelist.h"
#include "chart/overlays/tnlines.h"
#include "module/chart/chart.h"
#include "qcustomplot/qllineplotitem.h"
#include "market/symbolinfoitem.h"
#include "hub/tndata.h"
#include "stream/symbolstream.h"
#include "stream/tradeinfo.h"
#include "stream/tradestream.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQuickWindow>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <random>

namespace {

const QDateTime kNow(QDate(2026, 12, 16), QTime(17, 0), Qt::UTC);
constexpr int kEs = 100;
constexpr int kMinutes = 5 * 1380;
constexpr int kCells = 200;
constexpr double kTick = 0.25;

struct Fixture
{
    QTemporaryDir home;
    std::unique_ptr<TnData> hub;
    SymbolInfoItem es;
};

Fixture &fixture()
{
    static Fixture *f = [] {
        auto *made = new Fixture;
        qputenv("HOME", made->home.path().toUtf8());
        QStandardPaths::setTestModeEnabled(true);
        QCoreApplication::setOrganizationName(QStringLiteral("TarnexBench"));
        QCoreApplication::setApplicationName(QStringLiteral("bench_chartlive"));
        QSettings store(QSettings::IniFormat, QSettings::UserScope,
                        QCoreApplication::organizationName(), QCoreApplication::applicationName());
        store.clear();
        store.setValue(QStringLiteral("BackendHosts"), QStringList{QStringLiteral("127.0.0.1:1")});
        store.sync();
        made->hub = std::make_unique<TnData>(nullptr, nullptr, false);
        made->hub->checkTimer.stop();
        made->hub->clock = [] { return kNow; };
        SymbolInfoItem &es = made->es;
        es.id = kEs;
        es.symbol = QStringLiteral("ES");
        es.idSecType = 3;
        es.idExch = 3;
        es.md = kTick;
        es.utcOffset = -360;
        es.sessStart = -420;
        es.sessEnd = 960;
        es.isAllow = true;
        made->hub->symbolInfoCache.insert(es.id, &es);
        return made;
    }();
    return *f;
}

TradeInfo makeTrade(const QDateTime &t, double price, qint64 volume, int side)
{
    TradeInfo tr;
    tr.id = kEs;
    tr.price = price;
    tr.time = t;
    tr.volume = volume;
    tr.tickSide = side;
    tr.aggressorSide = side;
    return tr;
}

void BM_NewTradeFootprint(benchmark::State &state)
{
    Fixture &f = fixture();
    QQuickWindow view;
    QlLinePlotItem plotItem(view.contentItem());
    Chart win(f.hub.get(), QStringLiteral("BenchChart"), true);
    win.qmlWin = &view;
    win.plotItem = &plotItem;
    win.symbol = &f.es;
    win.doc.idBaseSymbol = win.doc.idSymbol = kEs;
    win.doc.instrument = &f.es;
    win.doc.priceStep = kTick;
    win.doc.chartKind = TnQmlType::CkSingleCluster;
    win.doc.chartType = TnQmlType::TimeFrame;
    win.doc.timeFrame = 60;
    win.doc.stTpoVol.setBool(QStringLiteral("Show"), true);
    if (win.doc.stTpoVol.getInt(QStringLiteral("Size")) <= 0)
        win.doc.stTpoVol.setInt(QStringLiteral("Size"), 70);
    win.doc.stUnfinishedAuction.setBool(QStringLiteral("Show"), true);
    // Alert lines far from the prices: each trade that moves the price tests every one.
    LineList lines(kEs);
    for (int k = 0; k < state.range(0); ++k) {
        LineItem line;
        line.uuid = QUuid::createUuid();
        line.lineType = 1;
        line.price = k % 2 ? 100000 + k : 1 + k;
        line.alertSide = k % 2 ? 1 : -1;
        line.chartType = TnQmlType::TimeFrame;
        line.tf = 60;
        lines.lines.append(line);
    }
    win.doc.lineList = &lines;
    // History: every minute of five days with kCells prices.
    const QDateTime start = kNow.addSecs(-qint64(kMinutes) * 60);
    for (int m = 0; m < kMinutes; ++m) {
        const double base = 5000 + (m % 97) * kTick;
        for (int c = 0; c < kCells; ++c)
            addTickToChart(&win.doc, makeTrade(start.addSecs(m * 60 + c % 60), base + c * kTick,
                                               1 + c % 5, c % 2 ? 1 : -1),
                           &f.es, TnQmlType::TimeFrame, 60, kTick);
    }
    win.applied = true;
    win.live = true;
    win.doc.loading = 0;
    // The load ends with the value areas of every bar; the first refresh here does the same.
    QElapsedTimer first;
    first.start();
    win.repaintPending = win.lastPriceChanged = true;
    win.slot_UpdateData();
    const double firstRefresh = first.nsecsElapsed() / 1e6;

    std::mt19937 rng(7);
    std::uniform_int_distribution<int> step(-2, 2);
    double price = 5000 + kCells / 2 * kTick;
    QDateTime t = kNow;
    qint64 trades = 0;
    double worstRefresh = 0;
    QElapsedTimer clock;
    for (auto _ : state) {
        qint64 inTrades = 0;
        for (int i = 0; i < 10000; ++i) {
            price += step(rng) * kTick;
            t = t.addMSecs(i % 10 == 0 ? 1 : 0);
            const TradeInfo tr = makeTrade(t, price, 1 + i % 3, i % 2 ? 1 : -1);
            clock.start();
            win.slot_NewTrade(tr);
            inTrades += clock.nsecsElapsed();
            if (i % 1000 == 999) {
                clock.start();
                win.slot_UpdateData();
                worstRefresh = qMax(worstRefresh, clock.nsecsElapsed() / 1e6);
            }
        }
        trades += 10000;
        state.SetIterationTime(inTrades / 1e9);
        state.counters["us per trade"] = inTrades / 1e3 / 10000;
    }
    state.counters["worst refresh ms"] = worstRefresh;
    state.counters["all value areas ms"] = firstRefresh;
    state.counters["bars"] = double(win.doc.bars.size());
    state.counters["alert lines"] = double(lines.lines.size());
    win.doc.lineList = nullptr;
    win.plotItem = nullptr;
    win.qmlWin = nullptr;
}
BENCHMARK(BM_NewTradeFootprint)
        ->Arg(0)
        ->Arg(50)
        ->Unit(benchmark::kMillisecond)
        ->UseManualTime()
        ->Iterations(5);

// ---- The study pass and the steps of a new bar ----

constexpr int kPassBars = 100000;
constexpr int kPassCells = 30;

// A chart window over trending one-minute bars: each bar 30 cells wide, one tick above the
// one before, both sides traded at its high and its low.
std::unique_ptr<Chart> trendingChart(int bars)
{
    Fixture &f = fixture();
    auto win = std::make_unique<Chart>(f.hub.get(), QStringLiteral("BenchStudies"), true);
    win->symbol = &f.es;
    win->doc.idBaseSymbol = win->doc.idSymbol = kEs;
    win->doc.instrument = &f.es;
    win->doc.priceStep = kTick;
    win->doc.chartKind = TnQmlType::CkSingleCluster;
    win->doc.chartType = TnQmlType::TimeFrame;
    win->doc.timeFrame = 60;
    win->doc.stTpoVol.setBool(QStringLiteral("Show"), true);
    if (win->doc.stTpoVol.getInt(QStringLiteral("Size")) <= 0)
        win->doc.stTpoVol.setInt(QStringLiteral("Size"), 70);
    win->doc.stUnfinishedAuction.setBool(QStringLiteral("Show"), true);
    win->doc.stTWap.setBool(QStringLiteral("Show"), true);
    win->doc.stTWap.setString(QStringLiteral("TimeFrame"), QStringLiteral("86460"));
    win->doc.vwap.clearRows();
    for (int tf : {0, 86460, 3600, -1}) {
        auto *row = new VwapItem;
        row->state = true;
        row->tf = tf;
        row->timeStart = QTime(17, 0);
        win->doc.vwap.rows.append(row);
    }
    VertHistItem rel;
    rel.state = true;
    rel.hType = VertHistTypes::TnRelativeVolume;
    win->doc.vhist2.rows = {rel};
    const QDateTime start = kNow.addSecs(-qint64(bars) * 60);
    for (int m = 0; m < bars; ++m) {
        const double base = 1000 + m * kTick;
        const QDateTime t = start.addSecs(qint64(m) * 60);
        for (int c = 0; c < kPassCells; ++c) {
            const bool edge = c == 0 || c == kPassCells - 1;
            addTickToChart(&win->doc, makeTrade(t.addSecs(c), base + c * kTick, 2, 1), &f.es,
                           TnQmlType::TimeFrame, 60, kTick);
            if (edge)
                addTickToChart(&win->doc, makeTrade(t.addSecs(c), base + c * kTick, 2, -1),
                               &f.es, TnQmlType::TimeFrame, 60, kTick);
        }
    }
    win->applied = true;
    win->live = true;
    win->doc.loading = 0;
    win->vHistChanged();
    return win;
}

void BM_StudyPass(benchmark::State &state)
{
    std::unique_ptr<Chart> win = trendingChart(kPassBars);
    for (auto _ : state)
        win->buildStudies();
    state.counters["bars"] = double(win->doc.bars.size());
    state.counters["open auction lows"] = double(std::count_if(
            win->doc.bars.cbegin(), win->doc.bars.cend(),
            [](const ClusterChartItem &b) { return b.unfinishedLow == 0; }));
}
BENCHMARK(BM_StudyPass)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_AuctionScan(benchmark::State &state)
{
    std::unique_ptr<Chart> win = trendingChart(50000);
    for (auto _ : state)
        win->calcUnfinishedAuctions();
    state.counters["bars"] = double(win->doc.bars.size());
}
BENCHMARK(BM_AuctionScan)->Unit(benchmark::kMillisecond)->Iterations(5);

// The trades that open a bar, apart from the ones inside it; flat in the bar count. Each
// iteration's time is the time of its own 100 bar openings.
constexpr double kNewBarGoalUs = 50;

void BM_NewBarStudies(benchmark::State &state)
{
    const int bars = int(state.range(0));
    std::unique_ptr<Chart> win = trendingChart(bars);
    win->doc.stPivotPoints.setBool(QStringLiteral("Show"), true);
    win->buildStudies();
    QDateTime t = kNow;
    double price = 1000 + bars * kTick;
    qint64 opening = 0;
    qint64 inside = 0;
    qint64 openings = 0;
    qint64 insides = 0;
    QElapsedTimer clock;
    for (auto _ : state) {
        qint64 openingNow = 0;
        for (int bar = 0; bar < 100; ++bar) {
            clock.start();
            win->slot_NewTrade(makeTrade(t, price, 2, 1));
            openingNow += clock.nsecsElapsed();
            ++openings;
            for (int i = 1; i < 30; ++i) {
                clock.start();
                win->slot_NewTrade(makeTrade(t.addSecs(i), price + (i % 7) * kTick, 1, i % 2 ? 1 : -1));
                inside += clock.nsecsElapsed();
                ++insides;
            }
            t = t.addSecs(60);
            price += kTick;
        }
        opening += openingNow;
        state.SetIterationTime(openingNow / 1e9);
    }
    const double perBar = opening / 1e3 / qMax<qint64>(1, openings);
    state.counters["us per new bar"] = perBar;
    state.counters["goal us"] = kNewBarGoalUs;
    state.counters["us per trade"] = inside / 1e3 / qMax<qint64>(1, insides);
    state.counters["bars"] = double(win->doc.bars.size());
    std::printf("new bar at %d bars: %.1f us (goal <= %.0f us, flat in the bar count): %s\n",
                bars, perBar, kNewBarGoalUs, perBar <= kNewBarGoalUs ? "met" : "NOT met");
    std::fflush(stdout);
}
BENCHMARK(BM_NewBarStudies)
        ->ArgName("bars")
        ->Arg(1000)
        ->Arg(10000)
        ->Arg(kPassBars)
        ->Unit(benchmark::kMillisecond)
        ->UseManualTime()
        ->Iterations(5);
// A chart of the given one-minute bars of kRowCells prices each, ending at kNow.
constexpr int kRowBars = 28000;
constexpr int kRowCells = 30;

void fillBars(Chart &win, Fixture &f, int bars, int cells)
{
    win.symbol = &f.es;
    win.doc.idBaseSymbol = win.doc.idSymbol = kEs;
    win.doc.instrument = &f.es;
    win.doc.priceStep = kTick;
    win.doc.chartType = TnQmlType::TimeFrame;
    win.doc.timeFrame = 60;
    const QDateTime start = kNow.addSecs(-qint64(bars) * 60);
    for (int m = 0; m < bars; ++m) {
        const double base = 5000 + (m % 211) * kTick;
        for (int c = 0; c < cells; ++c)
            addTickToChart(&win.doc, makeTrade(start.addSecs(m * 60 + c % 60), base + c * kTick,
                                               1 + c % 5, c % 2 ? 1 : -1),
                           &f.es, TnQmlType::TimeFrame, 60, kTick);
    }
}

// Tarnex levels: three accumulators (5 minutes, 15 minutes by 2 ticks, an hour by 4 ticks)
// fed trade by trade with alerts on, as the live path does.
void BM_TarnexTrades(benchmark::State &state)
{
    Fixture &f = fixture();
    Chart win(f.hub.get(), QStringLiteral("BenchTarnex"), true);
    fillBars(win, f, 1380, 30);
    win.live = true;
    win.applied = true;
    const int periods[3][2] = {{300, 1}, {900, 2}, {3600, 4}};
    for (const auto &p : periods) {
        TarnexItem row;
        row.uuid = QUuid::createUuid();
        row.type = TnQmlType::CctVol;
        row.val = 400;
        row.tf = p[0];
        row.tickSize = p[1];
        row.alert = true;
        row.a_log = false;
        win.doc.tarnex.rows.append(row);
    }
    // No audio device: the alerts go without sound.
    f.hub->soundAvailable = false;
    win.rebuildTarnexLevels();
    std::mt19937 rng(13);
    std::uniform_int_distribution<int> step(-2, 2);
    double price = 5000 + 15 * kTick;
    QDateTime t = kNow;
    qint64 n = win.doc.bars.size();
    QElapsedTimer clock;
    for (auto _ : state) {
        qint64 spent = 0;
        for (int i = 0; i < 10000; ++i) {
            price += step(rng) * kTick;
            t = t.addMSecs(i % 10 == 0 ? 1 : 0);
            Tick1secItem record;
            record.time = t;
            record.price = price;
            record.volume = 1 + i % 3;
            record.trades = 1;
            record.deltaTick = record.deltaAggr = i % 2 ? record.volume : -record.volume;
            clock.start();
            win.addTarnexTrade(record, n - 1, true);
            spent += clock.nsecsElapsed();
        }
        state.SetIterationTime(spent / 1e9);
        state.counters["us per trade"] = spent / 1e3 / 10000;
    }
    state.counters["accumulators"] = double(win.doc.tarnexLevels.size());
    state.counters["marks"] = double(win.doc.tarnexMarks.size());
}

BENCHMARK(BM_TarnexTrades)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

void BM_HorzHistRowAllBars(benchmark::State &state)
{
    Fixture &f = fixture();
    Chart win(f.hub.get(), QStringLiteral("BenchHorzHist"), true);
    fillBars(win, f, kRowBars, kRowCells);
    HorzHistItem &row = win.doc.hhist.rows[0];
    row.state = row.active = row.loaded = true;
    row.vType = HorzHistTypes::VtVol;
    row.tf = HorzHistTypes::VtfAll;
    row.tpoSize = 70;
    row.pocLevel = 5;
    for (auto _ : state) {
        win.doc.hhist.clearRowData(0);
        win.calcHorzHistRow(0, QDateTime(), QDateTime());
        benchmark::DoNotOptimize(row.maxValue);
    }
    state.counters["bars"] = double(win.doc.bars.size());
    state.counters["levels"] = double(win.doc.hhist.levels.size());
}
BENCHMARK(BM_HorzHistRowAllBars)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_HorzHistLiveTenRows(benchmark::State &state)
{
    Fixture &f = fixture();
    Chart win(f.hub.get(), QStringLiteral("BenchHorzHistLive"), true);
    fillBars(win, f, 5 * 1380, kRowCells);
    win.applied = true;
    win.doc.dateFrom = kNow.date().addDays(-7);
    win.doc.dateTo = kNow.date();
    win.doc.lastPriceTime = kNow;
    const int rows[HorzHistList::Slots][3] = {
            {HorzHistTypes::VtVol, HorzHistTypes::VtfAll, 0},
            {HorzHistTypes::VtDelta, HorzHistTypes::VtfAll, 0},
            {HorzHistTypes::VtVol, HorzHistTypes::VtfToday, 0},
            {HorzHistTypes::VtTrades, HorzHistTypes::VtfToday, 0},
            {HorzHistTypes::VtTickNum, HorzHistTypes::VtfAll, 0},
            {HorzHistTypes::VtVol, HorzHistTypes::VtfWeek, 0},
            {HorzHistTypes::VtDelta, HorzHistTypes::VtfToday, 0},
            {HorzHistTypes::VtVol, HorzHistTypes::VtfLastMin, 30},
            {HorzHistTypes::VtTrades, HorzHistTypes::VtfAll, 0},
            {HorzHistTypes::VtVol, HorzHistTypes::VtfAll, 0}};
    for (int n = 0; n < HorzHistList::Slots; ++n) {
        HorzHistItem &row = win.doc.hhist.rows[n];
        row.state = true;
        row.vType = rows[n][0];
        row.tf = rows[n][1];
        row.tfLastMin = rows[n][2];
    }
    win.hHistChanged();
    std::mt19937 rng(11);
    std::uniform_int_distribution<int> step(-2, 2);
    double price = 5000 + kRowCells / 2 * kTick;
    QDateTime t = kNow;
    QElapsedTimer clock;
    for (auto _ : state) {
        qint64 spent = 0;
        for (int i = 0; i < 10000; ++i) {
            price += step(rng) * kTick;
            // 10,000 trades a second.
            t = t.addMSecs(i % 10 == 0 ? 1 : 0);
            const TradeInfo tr = makeTrade(t, price, 1 + i % 3, i % 2 ? 1 : -1);
            clock.start();
            win.updateHorzHistLive(tr);
            spent += clock.nsecsElapsed();
        }
        state.SetIterationTime(spent / 1e9);
        state.counters["us per trade"] = spent / 1e3 / 10000;
    }
}
BENCHMARK(BM_HorzHistLiveTenRows)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

void BM_Tf2ProfilesAllBars(benchmark::State &state)
{
    Fixture &f = fixture();
    Chart win(f.hub.get(), QStringLiteral("BenchTf2"), true);
    fillBars(win, f, kRowBars, kRowCells);
    win.doc.tf2 = 3600;
    for (auto _ : state) {
        win.buildTf2Profiles();
        benchmark::DoNotOptimize(win.doc.profileMax[0]);
    }
    state.counters["profiles"] = double(win.doc.periodProfiles.size());
}
BENCHMARK(BM_Tf2ProfilesAllBars)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_HeatmapBuild(benchmark::State &state)
{
    Fixture &f = fixture();
    Chart win(f.hub.get(), QStringLiteral("BenchHeatmap"), true);
    fillBars(win, f, 5000, 4);
    // The stream record the chart's history comes from, as the stream links keep it.
    if (!f.hub->tradeStream)
        f.hub->initStreams();
    auto *rec = new SymbolStream(true, 0, 3, kTick);
    rec->domHistoryRequested = true;
    const QDateTime first = win.doc.bars.first().time;
    for (int i = 0; i < 10000; ++i) {
        DoMHistoryEntry e;
        e.time = first.addSecs(i * 30);
        for (int k = 0; k < 20; ++k) {
            e.bids.append({5000 - k * kTick, 10 + k});
            e.asks.append({5000.25 + k * kTick, 10 + k});
        }
        rec->domHistory.append(e);
    }
    delete f.hub->tradeStream->symbols.value(kEs, nullptr);
    f.hub->tradeStream->symbols.insert(kEs, rec);
    win.doc.stHeatmap.setInt(QStringLiteral("DoMSize"), 20);
    for (auto _ : state)
        win.buildHeatmap();
    f.hub->tradeStream->symbols.remove(kEs);
    delete rec;
}
BENCHMARK(BM_HeatmapBuild)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Fixture *f = &fixture();
    f->hub.reset();
    delete f;
    return 0;
}
