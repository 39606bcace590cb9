/*
 * Times a million price-to-text conversions or bar-start computations per iteration, with a new
 * input for each call and its result kept alive so the compiler cannot drop the work.
 */
#include "market/symbolinfoitem.h"
#include "hub/tndata.h"

#include <QDateTime>
#include <QLocale>
#include <benchmark/benchmark.h>

namespace {

// At a million calls an iteration, the milliseconds reported read directly as nanoseconds per
// call.
constexpr int Values = 1000000;

void BM_priceToStr(benchmark::State &state)
{
    QLocale::setDefault(QLocale(QStringLiteral("en_US")));
    SymbolInfoItem sym;
    // Prices step by half of md, so every odd i falls midway between its multiples: i = 1 gives
    // 4000.125.
    sym.md = 0.25;
    sym.trt = int(state.range(0));
    for (auto _ : state) {
        for (int i = 0; i < Values; ++i)
            benchmark::DoNotOptimize(TnData::priceToStr(&sym, 4000.0 + i * 0.125, 0));
    }
    state.SetItemsProcessed(state.iterations() * Values);
}
BENCHMARK(BM_priceToStr)->Arg(0)->Arg(4)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_barBeginTime(benchmark::State &state)
{
    SymbolInfoItem sym;
    sym.sessStart = -420;
    sym.startHour = 17;
    const int tf = int(state.range(0));
    const QDateTime start(QDate(2024, 5, 13), QTime(0, 0), Qt::UTC);
    for (auto _ : state) {
        // Steps of 7 seconds cover about 81 days, so the calls cross many bar and day boundaries.
        for (int i = 0; i < Values; ++i)
            benchmark::DoNotOptimize(TnData::barBeginTime(start.addSecs(i * 7), tf, &sym, 0));
    }
    state.SetItemsProcessed(state.iterations() * Values);
}
BENCHMARK(BM_barBeginTime)->Arg(300)->Arg(14400)->Arg(86460)->Arg(-2)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
