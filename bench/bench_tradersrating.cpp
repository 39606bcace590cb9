// A traders rating reply of 10,000 traders on the GUI thread: the JSON parse, the rows with
// their texts and one sort by Total P&L (and the same through the plain QJsonDocument
// reader), then a sort by P&L,% alone. Goal: under 50 ms.
#include "app/tnutils.h"
#include "module/tradersrating/tradersratingmodel.h"
#include "module/tradersrating/tradersratingmodeltypes.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <benchmark/benchmark.h>

namespace {

constexpr int kTraders = 10000;

// Builds the same bytes on every call, so the cases work on identical data and their times can be
// compared. Numbers are written as JSON strings, which makes the text-to-number conversion part of
// the measured fill.
QByteArray replyText()
{
    QJsonArray arr;
    for (int i = 0; i < kTraders; ++i) {
        // The unsigned product wraps modulo 2^32, which scatters neighbouring indexes without a
        // random generator. For i = 1, r is 2654435761: r % 180 is 61, so trades is 66, split 33
        // and 33, and hist_pl is 172 - 6000 = -5828. Index 0 gives r = 0 and so the low end of
        // each range.
        const quint32 r = quint32(i) * 2654435761u;
        const int trades = 5 + int(r % 180u);
        QJsonObject o{{QStringLiteral("id"), QString::number(50000 + i)},
                      {QStringLiteral("nick"), QStringLiteral("Trader%1").arg(i)},
                      {QStringLiteral("name"), QStringLiteral("TX-%1").arg(50000 + i)},
                      {QStringLiteral("trades"), QString::number(trades)},
                      {QStringLiteral("win_trades"), QString::number(trades / 2)},
                      {QStringLiteral("loss_trades"), QString::number(trades - trades / 2)},
                      {QStringLiteral("hist_pl"), QString::number(int(r % 14001u) - 6000)},
                      {QStringLiteral("open_pl"), QString::number(int((r >> 8) % 1601u) - 800)},
                      {QStringLiteral("close_pl"), QString::number(int(r % 3000u))},
                      {QStringLiteral("amount"), QStringLiteral("100000")},
                      {QStringLiteral("start_bal"), i % 3 ? QStringLiteral("0") : QStringLiteral("50000")},
                      {QStringLiteral("symbols"), QStringLiteral("100:1001,18301802:18301802")}};
        // One trader in three carries the zem fields, and start_bal is "0" for all of these, since
        // it is non-zero only when i % 3 is 0. Odd indexes get lock 3: i = 1 has 2 days and lock
        // 3, i = 4 has 5 days and lock 0.
        if (i % 3 == 1) {
            o.insert(QStringLiteral("zem_days"), QString::number(1 + i % 30));
            o.insert(QStringLiteral("zem_comleated"), QStringLiteral("0"));
            o.insert(QStringLiteral("zem_lock"), i % 2 ? QStringLiteral("3") : QStringLiteral("0"));
        }
        arr.append(o);
    }
    return QJsonDocument(arr).toJson(QJsonDocument::Compact);
}

void BM_RatingReply(benchmark::State &state)
{
    // The text is made before the loop, so building it is not timed. The model outlives the
    // iterations, so every pass after the first fills one that was filled before.
    const QByteArray text = replyText();
    TradersRatingModel model;
    for (auto _ : state) {
        model.fillText(text, false, false);
        model.sortRows(TradersRatingModelTypes::TotalPLRole, -1);
        benchmark::DoNotOptimize(model.rowCount());
    }
    state.SetItemsProcessed(state.iterations() * kTraders);
}
BENCHMARK(BM_RatingReply)->Unit(benchmark::kMillisecond);

// The plain reader's way, taken for a text the fast reader refuses.
void BM_RatingReplyPlainReader(benchmark::State &state)
{
    // Same text and sort as BM_RatingReply, but the array is parsed anew inside the loop, so the
    // two times differ by the way of reading and filling.
    const QByteArray text = replyText();
    TradersRatingModel model;
    for (auto _ : state) {
        QJsonArray traders;
        TnUtils::JsonToArray(text, &traders);
        model.fill(traders, false, false);
        model.sortRows(TradersRatingModelTypes::TotalPLRole, -1);
    }
}
BENCHMARK(BM_RatingReplyPlainReader)->Unit(benchmark::kMillisecond);

void BM_RatingSortPercent(benchmark::State &state)
{
    const QByteArray text = replyText();
    QJsonArray traders;
    TnUtils::JsonToArray(text, &traders);
    TradersRatingModel model;
    model.fill(traders, false, false);
    // The sign flips after each pass; with a fixed order, every sort after the first would get
    // rows already arranged and measure little.
    int order = 1;
    for (auto _ : state) {
        model.sortRows(TradersRatingModelTypes::PLpersRole, order);
        order = -order;
    }
}
BENCHMARK(BM_RatingSortPercent)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Set before any case runs, so number texts that use the default locale do not vary with the
    // machine's settings.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
