/*
 * Measures how many trade lines and order book snapshots per second the stream code takes in. Each
 * benchmark first builds its input as text with a fixed random seed, outside the timed loop, so
 * runs are comparable and the making of strings isn't counted. Trade lines go one by one through a
 * TradeStream with a single registered symbol, while snapshots update one book together with its
 * steps and history. No application object or event loop is used.
 */
#include "stream/dombook.h"
#include "stream/symbolstream.h"
#include "stream/tradestream.h"

#include <QRandomGenerator>
#include <QString>
#include <QStringList>

#include <benchmark/benchmark.h>

namespace {

// F joins the fields of a trade line, V the alternating prices and sizes of one side of a
// snapshot.
const QChar F(0x0001);
const QChar V(0x0002);

// Live trade lines of 16 fields around 100.00 with tick 0.25, ids rising.
QStringList makeTradeLines(int count)
{
    QRandomGenerator rng(7);
    QStringList lines;
    lines.reserve(count);
    double price = 4000;
    for (int i = 0; i < count; ++i) {
        price = qMax(3000.0, price + 0.25 * (int(rng.bounded(5)) - 2));
        const int side = rng.bounded(2) ? 1 : -1;
        lines.append(QStringList {QStringLiteral("123"), QString::number(price, 'f', 2),
                                  QStringLiteral("01/02/2024 10:11:%1.%2")
                                          .arg(i / 1000 % 60, 2, 10, QLatin1Char('0'))
                                          .arg(i % 1000, 3, 10, QLatin1Char('0')),
                                  QString::number(1 + rng.bounded(20)),
                                  QString::number(1000 + i), QStringLiteral("0"),
                                  QString::number(side), QString::number(side),
                                  QStringLiteral("-1"), QString::number(price - 0.25, 'f', 2),
                                  QString::number(price, 'f', 2), QStringLiteral("150000"),
                                  QStringLiteral("3"), QStringLiteral("12"), QStringLiteral("9"),
                                  QString::number(100000 + i)}
                             .join(F));
    }
    return lines;
}

void BM_TradeLines(benchmark::State &state)
{
    const QStringList lines = makeTradeLines(1000000);
    qint64 processed = 0;
    for (auto _ : state) {
        TradeStream stream(nullptr, nullptr);
        // The key must equal the first field of the lines, 123.
        stream.symbols.insert(123, new SymbolStream(true, 7000, 1, 0.25));
        for (const QString &line : lines)
            stream.TradeProc(line);
        processed += lines.size();
        benchmark::DoNotOptimize(stream.symbols.value(123)->prices.rows.size());
    }
    state.counters["lines/s"] = benchmark::Counter(double(processed), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_TradeLines)->Unit(benchmark::kMillisecond)->Iterations(1);

// 600 snapshots of 50 bids and 50 asks, as one second of a busy DoM.
void BM_DoMSnapshots(benchmark::State &state)
{
    QRandomGenerator rng(11);
    QList<QPair<QString, QString>> snapshots;
    for (int s = 0; s < 600; ++s) {
        // Bids run down from best and asks start one tick above it, so the sides don't cross.
        const double best = 4000 + 0.25 * (int(rng.bounded(9)) - 4);
        QStringList bids, asks;
        for (int l = 0; l < 50; ++l) {
            bids << QString::number(best - 0.25 * l, 'f', 2) << QString::number(1 + rng.bounded(400));
            asks << QString::number(best + 0.25 * (l + 1), 'f', 2) << QString::number(1 + rng.bounded(400));
        }
        snapshots.append({bids.join(V), asks.join(V)});
    }
    DoMBook book;
    QList<DoMBook> steps;
    QList<DoMHistoryEntry> history;
    const QDateTime t = QDateTime::fromSecsSinceEpoch(1704190000, Qt::UTC);
    qint64 done = 0;
    for (auto _ : state) {
        // Spreads the 600 snapshots over one second: the last one, s = 599, is at 998 ms.
        for (int s = 0; s < snapshots.size(); ++s)
            updateDoMBook(snapshots.at(s).first, snapshots.at(s).second, 0.25, book, steps,
                          &history, t.addMSecs(s * 1000 / 600), 1704190000000 + s);
        done += snapshots.size();
    }
    state.counters["snapshots/s"] = benchmark::Counter(double(done), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DoMSnapshots)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
