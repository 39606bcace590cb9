// CSV export of 100,000 rows of 10 cells of mixed types (texts, some of them formula-like,
// ints, 64-bit ids, doubles, dates and date-times) to a temporary file. Goal: under 1 s
// for the table; prints rows per second.
#include "models/exportcsv.h"

#include <QDateTime>
#include <QTemporaryDir>
#include <QTimeZone>
#include <QUrl>
#include <benchmark/benchmark.h>

namespace {

constexpr int Rows = 100000;

// Each row must list its ten values in the order of these addColumn() calls, since a row carries
// no column names of its own.
ExportCSV mixedTable()
{
    ExportCSV table;
    table.addColumn(QStringLiteral("Symbol"), QMetaType::QString);
    table.addColumn(QStringLiteral("Side"), QMetaType::QString);
    table.addColumn(QStringLiteral("Price"), QMetaType::Double);
    table.addColumn(QStringLiteral("Size"), QMetaType::Int);
    table.addColumn(QStringLiteral("P&L"), QMetaType::Double);
    table.addColumn(QStringLiteral("Pips"), QMetaType::QString);
    table.addColumn(QStringLiteral("Date"), QMetaType::QDateTime);
    table.addColumn(QStringLiteral("Day"), QMetaType::QDate);
    table.addColumn(QStringLiteral("Id"), QMetaType::LongLong);
    table.addColumn(QStringLiteral("Comment"), QMetaType::QString);
    const QDateTime start(QDate(2026, 12, 10), QTime(9, 30), QTimeZone::utc());
    table.rows.reserve(Rows);
    for (int i = 0; i < Rows; ++i) {
        // One second per row from 09:30, so midnight falls at row 52,200 and the Day column holds
        // two different dates.
        const QDateTime t = start.addSecs(i);
        // The ids start at 2^53 + 1, which a double cannot hold exactly, so passing them through
        // one would alter them. A leading minus occurs both in words (every seventh symbol) and in
        // number texts (Pips, -4 to 4).
        table.rows.append(QList<QVariant>{
                i % 7 == 0 ? QStringLiteral("-ES \"H27\"") : QStringLiteral("ES H27"),
                i % 2 ? QStringLiteral("BUY") : QStringLiteral("SELL"), 15234.25 + i * 0.25,
                i % 50 - 25, (i % 1000 - 500) * 12.5 + 0.01, QString::number(i % 9 - 4), t,
                t.date(), 9007199254740993LL + i,
                i % 5 == 0 ? QStringLiteral("=HYPERLINK(\"x\")") : QStringLiteral("T/P=4000.25")});
    }
    return table;
}

// The table is built once, outside the timing. All iterations write to the same path, so from the
// second one on the file already exists.
void BM_exportCsv(benchmark::State &state)
{
    QTemporaryDir dir;
    ExportCSV table = mixedTable();
    const QUrl file = QUrl::fromLocalFile(dir.filePath(QStringLiteral("table.csv")));
    for (auto _ : state) {
        if (!table.Export(file))
            state.SkipWithError("export failed");
    }
    state.SetItemsProcessed(state.iterations() * Rows);
    state.counters["rows_per_s"] =
            benchmark::Counter(double(Rows), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_exportCsv)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
