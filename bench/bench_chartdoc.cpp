// Live update of a footprint chart: 5,000 one-minute bars of history, then live trades
// at 5,000 a second into the last bars. Prints the time per trade and the memory a bar
// takes (heap in use after building, divided by the bar count).
#include "chart/data/barbuilders.h"
#include "chart/data/clusterchart.h"
#include "market/symbolinfoitem.h"
#include "stream/tradeinfo.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QRandomGenerator>

#include <malloc.h>

#include <optional>

namespace {

constexpr int kBars = 5000;
constexpr int kHistoryPerBar = 200;
constexpr int kLiveTrades = 5000 * 60;   // one minute at 5,000 a second

SymbolInfoItem future()
{
    SymbolInfoItem s;
    s.id = 7;
    s.idSecType = 3;
    s.md = 0.25;
    return s;
}

// A random walk of steps up to 2 ticks: about 40 price levels per bar.
QList<TradeInfo> makeTrades(const QDateTime &start, int count, qint64 spacingUs, double &price,
                            QRandomGenerator &rng)
{
    QList<TradeInfo> out;
    out.reserve(count);
    for (int i = 0; i < count; ++i) {
        TradeInfo t;
        t.id = 7;
        t.time = start.addMSecs(qint64(i) * spacingUs / 1000);
        price += 0.25 * (int(rng.bounded(5)) - 2);
        t.price = price;
        t.volume = 1 + rng.bounded(10);
        t.tickSide = t.aggressorSide = rng.bounded(2) ? 1 : -1;
        out.append(t);
    }
    return out;
}

size_t heapInUse()
{
    const struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
}

void BM_LiveFootprintTrade(benchmark::State &state)
{
    const SymbolInfoItem sym = future();
    QRandomGenerator rng(11);
    double price = 4000;
    const QDateTime t0(QDate(2026, 3, 2), QTime(0, 0), Qt::UTC);
    const QList<TradeInfo> history =
            makeTrades(t0, kBars * kHistoryPerBar, 60000000 / kHistoryPerBar, price, rng);
    const QDateTime liveStart = t0.addSecs(qint64(kBars) * 60);
    const QList<TradeInfo> live = makeTrades(liveStart, kLiveTrades, 200, price, rng);

    double bytesPerBar = 0;
    double cellsPerBar = 0;
    qint64 liveNs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        malloc_trim(0);
        const size_t before = heapInUse();
        std::optional<ClusterChart> doc;
        doc.emplace();
        ClusterChart *chart = &*doc;
        chart->instrument = &sym;
        chart->priceStep = 0.25;
        for (const TradeInfo &t : history)
            addTickToChart(chart, t, &sym, 0, 60, 0.25);
        chart->bars.squeeze();
        const size_t after = heapInUse();
        state.counters["sizeof bar"] = double(sizeof(ClusterChartItem));
        bytesPerBar = double(after - before) / double(chart->bars.size());
        qint64 cells = 0;
        for (const ClusterChartItem &b : std::as_const(chart->bars))
            cells += b.cells.size();
        cellsPerBar = double(cells) / double(chart->bars.size());
        state.ResumeTiming();

        QElapsedTimer clock;
        clock.start();
        for (const TradeInfo &t : live)
            addTickToChart(chart, t, &sym, 0, 60, 0.25);
        liveNs += clock.nsecsElapsed();
        benchmark::DoNotOptimize(chart->bars.constLast().volume);

        state.PauseTiming();
        doc.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * live.size());
    // The live trades alone, in microseconds.
    state.counters["us/trade"] =
            double(liveNs) / 1e3 / (double(live.size()) * double(state.iterations()));
    state.counters["bytes/bar"] = bytesPerBar;
    state.counters["cells/bar"] = cellsPerBar;
}
BENCHMARK(BM_LiveFootprintTrade)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
