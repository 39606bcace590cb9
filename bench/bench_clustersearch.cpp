// Cluster Search loads: one month of H1 on a real-time exchange (22 days, three passes:
// each day's job parses the day's minute data, bars and clusters into the search's chart),
// Range Volume 500 over 22 tick days, the row build of 20,000 passing bars (value areas,
// texts and limit tests, in the pool) and the GUI thread's steps on those rows: the swap
// into the model, a sort and a limit recolouring. Goal: no GUI-thread step over 50 ms.
#include "chart/data/clusterchart.h"
#include "limits/limitlist.h"
#include "marketmodel.h"
#include "market/symbolinfoitem.h"
#include "module/clustersearch/clustersearch.h"
#include "module/clustersearch/clustersearchmodel.h"
#include "module/clustersearch/clustersearchmodeltypes.h"
#include "stream/todaychart.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <benchmark/benchmark.h>

#include <sys/resource.h>

namespace {

using Cols = ClusterSearchModelTypes;

constexpr int kDays = 22;
constexpr int kStock = 10000;
// A busier day than the model's ordinary one.
constexpr int kRecords = 40000;

// Linux gives ru_maxrss in kilobytes, so 204800 becomes 200 MB. It is the high-water mark of the
// whole process and never falls, so it also holds the memory of benchmarks that ran earlier.
double peakMb()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_maxrss) / 1024.0;
}

// The 0.01 here must agree with priceStep in job() and with the factor tickDay uses to turn price
// steps into prices.
SymbolInfoItem stock()
{
    SymbolInfoItem s;
    s.id = kStock;
    s.symbol = QStringLiteral("AAPL");
    s.md = 0.01;
    s.idSecType = 2;
    s.idExch = 2;
    return s;
}

QList<QDate> tradingDays()
{
    QList<QDate> days;
    // The start is a Monday, so 22 days make four full weeks and two days more. Only weekends are
    // skipped, not holidays.
    for (QDate d(2026, 11, 2); days.size() < kDays; d = d.addDays(1)) {
        if (d.dayOfWeek() <= 5)
            days << d;
    }
    return days;
}

// Kinds 1 to 3 are the minute-data passes and take a recorded JSON text. Kind 4 takes ticks
// instead, with a timeframe of 0. The session times span the day from 00:00 to 23:59.
ClusterSearch::JobParam job(int kind, int tf, const QDate &day, int type, int barSize)
{
    ClusterSearch::JobParam p;
    p.passType = kind;
    p.reqTf = tf;
    p.day = day;
    p.clusterType = type;
    p.barSize = barSize;
    p.sessFrom = QTime(0, 0);
    p.sessTo = QTime(23, 59);
    p.priceStep = 0.01;
    return p;
}

// One H1 search of a month: the three passes day by day into one chart.
void BM_hourMonthThreePasses(benchmark::State &state)
{
    const SymbolInfoItem sym = stock();
    const QList<QDate> days = tradingDays();
    // Texts by pass, each list in the order of days, so index i means the same day in both. They
    // are made before the loop to keep the generator out of the timing.
    QHash<int, QStringList> texts;
    for (int kind = 1; kind <= 3; ++kind) {
        for (const QDate &d : days)
            texts[kind] << QString::fromLatin1(peermarket::recordedChartJson(kStock, d, kind, 60, 0, kRecords));
    }
    qint64 slowest = 0;
    qint64 bars = 0;
    for (auto _ : state) {
        // A fresh chart for each iteration, because the 66 day jobs (3 passes of 22 days) all add
        // to the same one.
        ClusterChart chart;
        // One pass goes through all its days before the next begins, so passes 2 and 3 meet a
        // chart that already holds the whole month.
        for (int kind = 1; kind <= 3; ++kind) {
            for (int i = 0; i < days.size(); ++i) {
                QElapsedTimer t;
                t.start();
                ClusterSearch::loadDay(chart, job(kind, 60, days.at(i), 0, 3600), texts[kind].at(i),
                                       {}, sym);
                // The worst single job over all iterations, since one slow day matters more here
                // than the average.
                slowest = qMax(slowest, t.nsecsElapsed());
            }
        }
        bars = chart.bars.size();
        benchmark::DoNotOptimize(chart.bars.data());
    }
    state.counters["slowest_day_job_ms"] = double(slowest) / 1e6;
    state.counters["bars"] = double(bars);
    state.counters["peak_MB"] = peakMb();
}
BENCHMARK(BM_hourMonthThreePasses)->Unit(benchmark::kMillisecond);

QList<Tick1secItem> tickDay(const QDate &day)
{
    QList<Tick1secItem> ticks;
    const QList<peermarket::Record> records = peermarket::recordedDay(kStock, day, kRecords);
    ticks.reserve(records.size());
    for (const peermarket::Record &r : records) {
        Tick1secItem t;
        t.time = QDateTime::fromSecsSinceEpoch(r.second, Qt::UTC);
        // The record keeps whole seconds and milliseconds apart; preciseTime joins them while time
        // stays on the second.
        t.preciseTime = t.time.addMSecs(r.ms);
        // Prices are recorded in whole steps: 20015 becomes 200.15.
        t.price = double(r.priceTicks) * 0.01;
        t.volume = r.volume;
        t.deltaTick = r.deltaTick;
        t.deltaAggr = r.deltaAggr;
        t.trades = r.trades;
        t.maxTrade = r.maxTrade;
        t.maxTick = r.deltaTick;
        ticks.append(t);
    }
    return ticks;
}

// Range Volume 500 over 22 tick days.
void BM_rangeVolumeTickDays(benchmark::State &state)
{
    const SymbolInfoItem sym = stock();
    const QList<QDate> days = tradingDays();
    // Converted up front, so the loop times only the loading of ticks into bars.
    QList<QList<Tick1secItem>> ticks;
    for (const QDate &d : days)
        ticks << tickDay(d);
    qint64 slowest = 0;
    qint64 bars = 0;
    for (auto _ : state) {
        ClusterChart chart;
        for (int i = 0; i < days.size(); ++i) {
            QElapsedTimer t;
            t.start();
            // Here the text is empty and the ticks are filled, the reverse of the minute passes.
            // 500 is the bar size in volume, where the hour search passes 3600.
            ClusterSearch::loadDay(chart, job(4, 0, days.at(i), 1, 500), QString(), ticks.at(i), sym);
            slowest = qMax(slowest, t.nsecsElapsed());
        }
        bars = chart.bars.size();
    }
    state.counters["slowest_day_job_ms"] = double(slowest) / 1e6;
    state.counters["bars"] = double(bars);
}
BENCHMARK(BM_rangeVolumeTickDays)->Unit(benchmark::kMillisecond);

// A chart of 25,000 one-minute bars of 20 levels each.
void fillChart(ClusterChart &chart)
{
    const QDateTime start(QDate(2026, 11, 2), QTime(0, 0), Qt::UTC);
    chart.bars.reserve(25000);
    for (int i = 0; i < 25000; ++i) {
        ClusterChartItem b;
        b.time = start.addSecs(qint64(i) * 60);
        // Lows cycle through 200.00 to 200.49. The high lies 0.19 above, which is 19 steps and so
        // 20 levels.
        b.low = 200 + (i % 50) * 0.01;
        b.high = b.low + 0.19;
        b.open = b.low;
        b.close = b.high;
        b.rangeTicks = 20;
        for (int k = 0; k < 20; ++k) {
            ClusterCell c;
            c.price = b.low + k * 0.01;
            // Gives 10 to 99. Bar 7, level 3: 7 * 7 + 3 * 13 = 88, plus 10 is 98. No two levels of
            // a bar share a volume, so its largest cell is unique.
            c.volume = 10 + (i * 7 + k * 13) % 90;
            c.deltaTick = (k % 5) - 2;
            c.deltaAggr = (k % 7) - 3;
            c.trades = 1 + k % 4;
            // The bar's volume and deltas are summed from its cells so that the two agree.
            b.volume += c.volume;
            b.deltaTick += c.deltaTick;
            b.deltaAggr += c.deltaAggr;
            // Keeps the largest cell so far and its price, so both are final once the last level
            // is done.
            if (c.volume > b.maxCellVolume) {
                b.maxCellVolume = c.volume;
                b.pocPrice = c.price;
            }
            b.cells.append(c);
        }
        b.trades = 40;
        chart.bars.append(b);
    }
}

ClusterSearch::RowParam rowParam(const QList<LimitList *> &lists)
{
    ClusterSearch::RowParam p;
    p.tf = 60;
    p.timeFrom = QTime(0, 0);
    p.timeTo = QTime(23, 59);
    p.tickColumns = true;
    // Rules are filed under the number of their data type, one entry per list.
    for (LimitList *l : lists)
        p.limits.insert(int(l->dataType()), l->rules());
    return p;
}

QList<LimitList *> limitLists(QObject *owner)
{
    QList<LimitList *> lists;
    for (LimitTypes::DataType type : {LimitTypes::totalVol, LimitTypes::vol, LimitTypes::delta}) {
        // The owner is the parent and deletes the lists, so it must outlive every use of them.
        auto *l = new LimitList(type, owner);
        l->addRow();
        // Row 0 exists only after addRow. 1100 lies close to the average bar total of 1090 in
        // fillChart, and 60 lies inside the 10 to 99 range of its cell volumes, so the limits have
        // varied rows to test.
        l->set(0, type == LimitTypes::totalVol ? 1100 : 60, LimitTypes::ValueRole);
        l->set(0, QStringLiteral("#ff0000"), LimitTypes::BackRole);
        lists << l;
    }
    return lists;
}

// The pool's row build: 20,000 of 25,000 passing bars.
void BM_buildRows(benchmark::State &state)
{
    const SymbolInfoItem sym = stock();
    QObject owner;
    const ClusterSearch::RowParam param = rowParam(limitLists(&owner));
    for (auto _ : state) {
        // Filling the chart is preparation and stays outside the framework's timing.
        state.PauseTiming();
        ClusterChart chart;
        fillChart(chart);
        state.ResumeTiming();
        ClusterSearch::RowResult result;
        ClusterSearch::buildRows(chart, param, sym, result);
        benchmark::DoNotOptimize(result.rows.size());
    }
}
BENCHMARK(BM_buildRows)->Unit(benchmark::kMillisecond);

// The GUI thread's steps on 20,000 rows: swap, sort, recolouring of one limit type.
void BM_guiSteps(benchmark::State &state)
{
    const SymbolInfoItem sym = stock();
    QObject owner;
    const QList<LimitList *> lists = limitLists(&owner);
    const ClusterSearch::RowParam param = rowParam(lists);
    ClusterChart chart;
    fillChart(chart);
    // Built once before the loop. Each iteration works on its own copy of these rows.
    ClusterSearch::RowResult built;
    ClusterSearch::buildRows(chart, param, sym, built);
    qint64 swap = 0, sort = 0, recolour = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // The window's rows are its own, never shared with another list.
        ClusterSearch::RowResult copy = built;
        // A QList copy shares its data until someone writes. Without the detach, the first write
        // in the model would copy every row inside a timed step.
        copy.rows.detach();
        ClusterSearchModel model;
        state.ResumeTiming();
        QElapsedTimer t;
        t.start();
        // Moved, not copied, so the swap hands over the rows as they are.
        model.setRows(std::move(copy.rows), std::move(copy.store));
        swap = qMax(swap, t.nsecsElapsed());
        t.restart();
        model.sortRows(Cols::VolumeRole, -1);
        sort = qMax(sort, t.nsecsElapsed());
        // A recolouring as the window does it: each row's cell state reset and tested again.
        t.restart();
        // Index 1 is the vol list, by the order in limitLists. Its limit is tested below against
        // each row's largest cell volume.
        const LimitRules rules = lists.at(1)->rules();
        // The whole recolouring sits between one beginReset and one endReset, and both belong to
        // the measured step.
        model.beginReset();
        for (ClusterSearchRow &row : model.rowList()) {
            LimitCellState s;
            LimitApplyG::reset(s);
            TnBaseWin::applyLimitRules(rules, 0, row.v[Cols::MaxVolumeRole], 0, row.date.time(), s,
                                       false, false, false, row.hlSide, row.ocSide, false);
            // Only rows that meet a rule get a stored state. A row without a key gets the next
            // counter value, raised before use so that 0 can go on meaning no state; a row that
            // has one keeps it, and insert replaces its old state.
            if (s.isApply) {
                if (row.key[Cols::MaxVolumeRole] == 0)
                    row.key[Cols::MaxVolumeRole] = ++model.cells.counter;
                model.cells.cells.insert(row.key[Cols::MaxVolumeRole], s);
            }
        }
        model.endReset();
        recolour = qMax(recolour, t.nsecsElapsed());
        state.PauseTiming();
        // Emptied with the timing paused, so that freeing the rows is not counted.
        model.clearRows();
        state.ResumeTiming();
    }
    state.counters["swap_ms"] = double(swap) / 1e6;
    state.counters["sort_ms"] = double(sort) / 1e6;
    state.counters["recolour_ms"] = double(recolour) / 1e6;
    // Each of the three is already the worst over all iterations. The goal is only shown beside
    // the result; passing 50 ms fails nothing.
    const qint64 slowest = qMax(swap, qMax(sort, recolour));
    state.counters["slowest_gui_step_ms"] = double(slowest) / 1e6;
    state.counters["goal_ms"] = 50;
}
BENCHMARK(BM_guiSteps)->Unit(benchmark::kMillisecond);

} // namespace

// Written out instead of BENCHMARK_MAIN because the application object has to exist before the
// benchmarks run.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
