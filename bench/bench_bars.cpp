#include "chart/data/barbuilders.h"
#include "chart/data/clusterchart.h"
#include "market/fastjson.h"
#include "market/symbolinfoitem.h"
#include "stream/todaychart.h"
#include "app/tnutils.h"
#include "stream/tradeinfo.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QRandomGenerator>

#include <memory>
#include <utility>
#include <vector>

#include <sys/resource.h>

namespace {

// Page faults of the process so far: first touches of fresh memory, one trap each.
qint64 pageFaults()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return qint64(u.ru_minflt) + qint64(u.ru_majflt);
}

// The one-minute load average, printed beside the figures of a shared machine.
double loadAverage()
{
    QFile f(QStringLiteral("/proc/loadavg"));
    return f.open(QIODevice::ReadOnly) ? f.readLine().split(' ').value(0).toDouble() : -1;
}

// Milliseconds of four million dependent loads over a shuffled megabyte, timed before and
// after a fold. Its time moves with what other tenants of a shared host do to its caches,
// which this machine's load average does not show: a fold timed beside a slow probe ran on
// a busy host.
double hostProbeMs()
{
    static std::vector<quint32> next;
    const quint32 n = 1u << 18; // 1 MB of links
    if (next.empty()) {
        next.resize(n);
        std::vector<quint32> order(n);
        for (quint32 i = 0; i < n; ++i)
            order[i] = i;
        QRandomGenerator rng(5);
        for (quint32 i = n - 1; i > 0; --i)
            std::swap(order[i], order[rng.bounded(i + 1)]);
        for (quint32 i = 0; i < n; ++i)
            next[order[i]] = order[(i + 1) % n];
    }
    QElapsedTimer t;
    t.start();
    quint32 at = 0;
    for (int i = 0; i < 4000000; ++i)
        at = next[at];
    benchmark::DoNotOptimize(at);
    return double(t.nsecsElapsed()) / 1e6;
}

SymbolInfoItem future()
{
    SymbolInfoItem s;
    s.id = 7;
    s.idSecType = 3;
    s.md = 0.25;
    return s;
}

// 1,000,000 trades. Walk: 8,000 a minute, steps of up to 5 ticks, so that each of the
// 125 one-minute bars spans about 500 price levels, new levels mostly at the edges.
// Uniform: 2,000 a minute drawn anywhere in a 500-tick window (500 bars of about 490
// cells, every new level inserted inside the bar: the worst case for ordered cells).
QList<TradeInfo> makeTrades(bool walk)
{
    QList<TradeInfo> out;
    out.reserve(1000000);
    QRandomGenerator rng(42);
    const QDateTime t0(QDate(2026, 3, 2), QTime(0, 0), Qt::UTC);
    double price = 4000;
    double centre = 4000;
    for (int i = 0; i < 1000000; ++i) {
        TradeInfo tr;
        tr.id = 7;
        if (walk) {
            tr.time = t0.addMSecs(qint64(i) * 60000 / 8000);
            price += 0.25 * (int(rng.bounded(11)) - 5);
            tr.price = price;
        } else {
            tr.time = t0.addMSecs(qint64(i) * 30);
            if (i % 2000 == 0)
                centre += 0.25 * (int(rng.bounded(21)) - 10);
            tr.price = centre + 0.25 * (int(rng.bounded(500)) - 250);
        }
        tr.volume = 1 + rng.bounded(10);
        tr.tickSide = tr.aggressorSide = rng.bounded(2) ? 1 : -1;
        out.append(tr);
    }
    return out;
}

const QList<TradeInfo> &trades(bool walk)
{
    static const QList<TradeInfo> w = makeTrades(true);
    static const QList<TradeInfo> u = makeTrades(false);
    return walk ? w : u;
}

// One day of 300,000 one-second records in the compact cache form, about 30 MB.
const QByteArray &dayPayload()
{
    static const QByteArray payload = [] {
        QByteArray out = "[";
        QRandomGenerator rng(7);
        const QDateTime day(QDate(2026, 3, 2), QTime(0, 0), Qt::UTC);
        for (int i = 0; i < 300000; ++i) {
            Tick1secItem r;
            r.time = day.addSecs(i / 4);
            r.preciseTime = r.time.addMSecs(rng.bounded(1000));
            r.price = 4000 + 0.25 * rng.bounded(400);
            r.volume = 1 + rng.bounded(500);
            r.maxTrade = -qint64(rng.bounded(50));
            r.trades = 1 + rng.bounded(30);
            r.deltaTick = qint64(rng.bounded(1000)) - 500;
            r.deltaAggr = qint64(rng.bounded(1000)) - 500;
            // Open interest, day volume and the book on one record in ten.
            if (i % 10 == 0) {
                r.openInterest = 2500000 + i;
                r.totalVolume = 1000000 + qint64(i) * 40;
                r.bid = r.price - 0.25;
                r.ask = r.price;
            }
            if (i)
                out += ',';
            out += TodayChart::tick1secToJson(r);
        }
        out += ']';
        return out;
    }();
    return payload;
}

void BM_TradesToFootprintBars(benchmark::State &state)
{
    const QList<TradeInfo> &list = trades(state.range(0) == 0);
    const SymbolInfoItem sym = future();
    qint64 cells = 0;
    qint64 bars = 0;
    const qint64 faultsBefore = pageFaults();
    // The charts built are freed after the timed loop: freeing them is no part of the fold.
    std::vector<std::unique_ptr<ClusterChart>> built;
    const double probeBefore = hostProbeMs();
    for (auto _ : state) {
        built.push_back(std::make_unique<ClusterChart>());
        ClusterChart &chart = *built.back();
        chart.instrument = &sym;
        for (const TradeInfo &t : list)
            addTickToChart(&chart, t, &sym, 0, 60, 0.25);
        bars = chart.bars.size();
        cells = 0;
        for (const ClusterChartItem &b : qAsConst(chart.bars))
            cells += b.cells.size();
        benchmark::DoNotOptimize(chart.bars.constLast().volume);
    }
    const qint64 faults = pageFaults() - faultsBefore;
    const double probeAfter = hostProbeMs();
    built.clear();
    state.SetItemsProcessed(state.iterations() * list.size());
    state.counters["faults"] = double(faults) / double(state.iterations());
    state.counters["load"] = loadAverage();
    state.counters["host_probe_ms"] = (probeBefore + probeAfter) / 2;
    state.counters["bars"] = double(bars);
    state.counters["cells/bar"] = bars ? double(cells) / double(bars) : 0;
    // Trades per second over the 5 M/s aimed at: 1 or more meets it.
    state.counters["x_goal"] = benchmark::Counter(double(state.iterations() * list.size()) / 5e6,
                                                  benchmark::Counter::kIsRate);
}
BENCHMARK(BM_TradesToFootprintBars)
        ->ArgName("uniform")->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_ParseOneSecondDay(benchmark::State &state)
{
    const QByteArray &payload = dayPayload();
    qint64 records = 0;
    for (auto _ : state) {
        QJsonArray arr;
        if (!TnUtils::JsonToArray(payload, &arr))
            state.SkipWithError("payload did not parse");
        qint64 prevOi = -1;
        qint64 prevTv = -1;
        Tick1secItem rec;
        qint64 volume = 0;
        for (int i = 0; i < arr.size(); ++i) {
            TodayChart::parseTradesJson(arr, i, rec, prevOi, prevTv);
            volume += rec.volume;
        }
        records = arr.size();
        benchmark::DoNotOptimize(volume);
    }
    state.SetBytesProcessed(state.iterations() * payload.size());
    state.counters["records"] = double(records);
    state.counters["MB"] = double(payload.size()) / 1e6;
}
BENCHMARK(BM_ParseOneSecondDay)->Iterations(1)->Unit(benchmark::kMillisecond);

// The same day through the reader the chart loads use: bytes to records (goal 200 MB/s),
// beside QJsonDocument's parse alone of the same bytes in the same run.
void BM_ParseOneSecondDayFast(benchmark::State &state)
{
    const QByteArray &payload = dayPayload();
    qint64 records = 0;
    qint64 fastNs = 0;
    qint64 firstNs = 0; // in the first repetition the process's first read of a day
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        {
            QList<Tick1secItem> out;
            if (!FastJson::readTickSeconds(payload, out))
                state.SkipWithError("payload refused");
            records = out.size();
            benchmark::DoNotOptimize(out.constLast().volume);
        }
        const qint64 ns = clock.nsecsElapsed();
        if (fastNs == 0)
            firstNs = ns;
        fastNs += ns;
    }
    QElapsedTimer clock;
    clock.start();
    QJsonArray arr;
    TnUtils::JsonToArray(payload, &arr);
    const double qjsonMBs = double(payload.size()) * 1e3 / double(clock.nsecsElapsed());
    const double fastMBs =
            double(payload.size()) * 1e3 * double(state.iterations()) / double(qMax<qint64>(fastNs, 1));
    state.SetBytesProcessed(state.iterations() * payload.size());
    state.counters["records"] = double(records);
    state.counters["MB/s"] = fastMBs;
    state.counters["qjson_MB/s"] = qjsonMBs;
    state.counters["x_qjson"] = fastMBs / qjsonMBs;
    state.counters["x_goal200"] = fastMBs / 200;
    state.counters["first_ms"] = double(firstNs) / 1e6;
}
BENCHMARK(BM_ParseOneSecondDayFast)->Iterations(5)->Unit(benchmark::kMillisecond);

} // namespace


namespace {
void BM_JsonOnly(benchmark::State &state)
{
    const QByteArray &payload = dayPayload();
    for (auto _ : state) {
        QJsonArray arr;
        TnUtils::JsonToArray(payload, &arr);
        benchmark::DoNotOptimize(arr.size());
    }
    state.SetBytesProcessed(state.iterations() * payload.size());
}
BENCHMARK(BM_JsonOnly)->Iterations(1)->Unit(benchmark::kMillisecond);
}
BENCHMARK_MAIN();
