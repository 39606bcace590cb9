/*
 * Times finding or adding the price level for each trade in a list that starts empty in every
 * iteration.
 */
#include "models/pricelevellist.h"

#include <benchmark/benchmark.h>

#include <random>

// One million trades over 400 prices on a 0.25 grid, as a day's volume profile is built.
static void BM_priceLevelIndex(benchmark::State &state)
{
    const int kTrades = 1000000;
    std::mt19937 rng(42);
    std::normal_distribution<double> walk(0.0, 1.0);
    QList<double> prices;
    prices.reserve(kTrades);
    int step = 200;
    for (int i = 0; i < kTrades; ++i) {
        step = qBound(0, step + (walk(rng) > 0 ? 1 : -1), 399);
        // The addition of at most 6e-13 makes some equal prices differ in their last bits, as
        // computed prices do. The levels counter shows whether they were merged: then it is at
        // most 400.
        prices.append(4000.0 + step * 0.25 + (i % 7) * 1e-13);
    }
    for (auto _ : state) {
        PriceLevelList list;
        for (double p : prices)
            list[priceLevelIndex(list, p)].second += 1;
        benchmark::DoNotOptimize(list.data());
        state.counters["levels"] = double(list.size());
    }
    state.SetItemsProcessed(state.iterations() * kTrades);
}
BENCHMARK(BM_priceLevelIndex)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
