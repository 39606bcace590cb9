// Settings reads by key, as a chart repaint does them.
#include <benchmark/benchmark.h>

#include <QStringList>

#include "settings/tnbaseprop.h"

// Keys come from lists built before the timing, so no string is constructed in the loop and the
// result is the cost of the lookups.
static void BM_PropReadsByKey(benchmark::State &state)
{
    TnBaseProp alerts;
    alerts.createAlertProp();
    TnBaseProp global;
    global.createGlobalProp();
    const QStringList colorKeys = {"PriceAboveColor", "PriceBelowColor", "PriceAlertMarkTextColor",
                                   "PriceAlertMarkTextBack"};
    const QStringList intKeys = {"ChartUpdateInterval", "UserLineTransparency"};
    constexpr int kCalls = 100000;
    for (auto _ : state) {
        // Summing the results and passing on the sum keeps the compiler from dropping the reads.
        qsizetype sink = 0;
        for (int i = 0; i < kCalls / 2; ++i) {
            // The masks walk through the lists and only work because these have four and two
            // entries; a list of another length needs another index. Each round makes two reads,
            // so 50,000 rounds give kCalls.
            sink += alerts.getColorStr(colorKeys.at(i & 3)).size();
            sink += global.getInt(intKeys.at(i & 1));
        }
        benchmark::DoNotOptimize(sink);
    }
    state.counters["calls/s"] =
        benchmark::Counter(double(state.iterations()) * kCalls, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PropReadsByKey)->Unit(benchmark::kMillisecond);

// The same with the keys written at the call site, as painting code reads them.
static void BM_PropReadsByLiteral(benchmark::State &state)
{
    TnBaseProp alerts;
    alerts.createAlertProp();
    TnBaseProp global;
    global.createGlobalProp();
    constexpr int kCalls = 100000;
    for (auto _ : state) {
        qsizetype sink = 0;
        // Four reads a round, so 25,000 rounds make the same 100,000 calls and both rates can be
        // compared.
        for (int i = 0; i < kCalls / 4; ++i) {
            // QStringLiteral builds its data at compile time, so naming the key here allocates
            // nothing.
            sink += alerts.getColorStr(QStringLiteral("PriceAboveColor")).size();
            sink += alerts.getColorStr(QStringLiteral("PriceAlertMarkTextBack")).size();
            sink += global.getInt(QStringLiteral("ChartUpdateInterval"));
            sink += global.getInt(QStringLiteral("UserLineTransparency"));
        }
        benchmark::DoNotOptimize(sink);
    }
    state.counters["calls/s"] =
        benchmark::Counter(double(state.iterations()) * kCalls, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PropReadsByLiteral)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
