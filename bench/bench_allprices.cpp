// All Prices loads: one day's pool job (30,000 minute levels of ES merged into the month's
// rows, 22 days), a crypto pair at a step of 0.01 (about 100,000 prices, then cut to
// 20,000), the end of a load in the pool (cut, texts, order) and the GUI thread's swap of
// 20,000 rows into the model. Goal: no GUI-thread step over 50 ms. Prints the peak memory.
#include "market/symbolinfoitem.h"
#include "module/allprices/allprices.h"
#include "module/allprices/allpricesmodel.h"
#include "module/allprices/allpricesmodeltypes.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <benchmark/benchmark.h>

#include <sys/resource.h>

namespace {

constexpr int kDays = 22;
constexpr int kDayLevels = 30000;

// A day of minute levels around base: minutes over the session, prices spread by tick.
QString dayText(int day, double base, double tick, int levels, int spread)
{
    QJsonArray arr;
    const qint64 start = QDateTime(QDate(2026, 11, 2).addDays(day), QTime(13, 30), Qt::UTC)
                                 .toSecsSinceEpoch();
    for (int i = 0; i < levels; ++i) {
        const int offset = int((quint64(i) * 2654435761u + quint64(day) * 40503u) % quint64(spread));
        arr.append(QJsonObject{{QStringLiteral("m"), QString::number(start + (i % 390) * 60)},
                               {QStringLiteral("p"), QString::number(base + offset * tick, 'f', 2)},
                               {QStringLiteral("v"), QString::number(1 + i % 37)},
                               {QStringLiteral("trcnt"), QString::number(1 + i % 5)},
                               {QStringLiteral("dt"), QString::number(i % 7 - 3)},
                               {QStringLiteral("da"), QString::number(i % 9 - 4)}});
    }
    return QString::fromUtf8(QJsonDocument(arr).toJson(QJsonDocument::Compact));
}

SymbolInfoItem instrument(double tick, int secType)
{
    SymbolInfoItem s;
    s.id = 100;
    s.symbol = QStringLiteral("ES");
    s.md = tick;
    s.ls = secType == 3 ? 50 : 1;
    s.idSecType = secType;
    return s;
}

AllPrices::JobParam param(double step, int day)
{
    AllPrices::JobParam p;
    p.timeFrame = 60;
    p.timeFrom = QTime(9, 30);
    p.timeTo = QTime(16, 0);
    p.priceStep = step;
    p.day = QDate(2026, 11, 2).addDays(day);
    return p;
}

double peakMb()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_maxrss) / 1024.0;
}

// One day's job into the rows of the days before it (ES, a month).
void BM_esDayJob(benchmark::State &state)
{
    const SymbolInfoItem es = instrument(0.25, 3);
    QStringList days;
    for (int d = 0; d < kDays; ++d)
        days << dayText(d, 5000, 0.25, kDayLevels, 1600);
    qint64 slowest = 0;
    for (auto _ : state) {
        QList<AllPricesRow> rows;
        for (int d = 0; d < kDays; ++d) {
            QElapsedTimer t;
            t.start();
            AllPrices::parseTimedLevels(param(0.25, d), days.at(d), es, rows);
            slowest = qMax(slowest, t.nsecsElapsed());
        }
        benchmark::DoNotOptimize(rows.size());
        state.counters["prices"] = double(rows.size());
    }
    state.counters["slowest_day_ms"] = double(slowest) / 1e6;
    state.counters["peak_MB"] = peakMb();
}
BENCHMARK(BM_esDayJob)->Unit(benchmark::kMillisecond);

// A crypto pair at 0.01: the days spread over about 100,000 prices.
void BM_cryptoDayJob(benchmark::State &state)
{
    const SymbolInfoItem pair = instrument(0.01, 5);
    QStringList days;
    for (int d = 0; d < 8; ++d)
        days << dayText(d, 30000, 0.01, kDayLevels, 100000);
    for (auto _ : state) {
        QList<AllPricesRow> rows;
        for (int d = 0; d < days.size(); ++d)
            AllPrices::parseTimedLevels(param(0.01, d), days.at(d), pair, rows);
        benchmark::DoNotOptimize(rows.size());
        state.counters["prices"] = double(rows.size());
    }
    state.counters["peak_MB"] = peakMb();
}
BENCHMARK(BM_cryptoDayJob)->Unit(benchmark::kMillisecond);

// The end of a load off the GUI thread: about 100,000 merged prices cut to 20,000, their
// texts and cash and the order by volume.
void BM_finishJob(benchmark::State &state)
{
    const SymbolInfoItem pair = instrument(0.01, 5);
    QList<AllPricesRow> merged;
    for (int d = 0; d < 8; ++d)
        AllPrices::parseTimedLevels(param(0.01, d), dayText(d, 30000, 0.01, kDayLevels, 100000),
                                    pair, merged);
    int rows = 0;
    for (auto _ : state) {
        state.PauseTiming();
        AllPrices::JobResult result;
        result.rows = merged;
        state.ResumeTiming();
        AllPrices::finishList(result, &pair, 0, 0);
        rows = int(result.rows.size());
        benchmark::DoNotOptimize(rows);
    }
    state.counters["rows"] = double(rows);
    state.counters["peak_MB"] = peakMb();
}
BENCHMARK(BM_finishJob)->Unit(benchmark::kMillisecond);

// The GUI thread's part: 20,000 finished rows swapped into the model (one reset).
void BM_swapRows(benchmark::State &state)
{
    const SymbolInfoItem pair = instrument(0.01, 5);
    AllPrices::JobResult finished;
    for (int d = 0; d < 8; ++d)
        AllPrices::parseTimedLevels(param(0.01, d), dayText(d, 30000, 0.01, kDayLevels, 100000),
                                    pair, finished.rows);
    AllPrices::finishList(finished, &pair, 0, 0);
    AllPricesModel model;
    for (auto _ : state) {
        state.PauseTiming();
        QList<AllPricesRow> rows = finished.rows;
        state.ResumeTiming();
        model.setRows(std::move(rows));
        benchmark::DoNotOptimize(model.rowCount());
    }
    state.counters["rows"] = double(model.rowCount());
    state.counters["peak_MB"] = peakMb();
}
BENCHMARK(BM_swapRows)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
