// The trading viewer's deal bookkeeping at 10,000 listed deals and 13,000 bars: a new own
// deal (merge check, texts, row insert), the deal-sign walk after a change and the bar-sign
// walk. Goals: under 1 ms per deal, under 5 ms per walk.
#include "module/tradingviewer/tradingviewer.h"

#include "market/symbolinfoitem.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

namespace {

// Builds its deals and bars in memory, then times the viewer's static functions on them, with no
// viewer object created. Each benchmark makes its own lists before the timed loop, so building
// them is not counted. Inside the loop the lists live on from pass to pass, so a pass starts from
// what the one before it left.
constexpr int kDeals = 10000;
constexpr int kBars = 13000;

const QDateTime kT0(QDate(2026, 3, 2), QTime(0, 0), Qt::UTC);

SymbolInfoItem &es()
{
    static SymbolInfoItem sym;
    sym.md = 0.25;
    sym.idSecType = 3;
    return sym;
}

QList<DealItem> dealList()
{
    QList<DealItem> list;
    for (int i = 0; i < kDeals; ++i) {
        DealItem d;
        d.id = i + 1;
        d.side = i % 3 ? 1 : -1;
        d.size = 1 + i % 2;
        d.count = 1;
        d.orderId = d.id;
        // 70 s apart, the 10,000 deals reach 699,930 s past kT0, a little over eight days. The
        // 13,000 one-minute bars reach 780,000 s, so no deal lies beyond the last bar.
        d.date = kT0.addSecs(qint64(i) * 70);
        d.price = 6000 + 0.25 * (i % 40);
        DealItem::updateText(d, &es(), kT0.date());
        list.append(d);
    }
    return list;
}

QList<TradingDataItem> barList()
{
    QList<TradingDataItem> bars;
    for (int i = 0; i < kBars; ++i) {
        TradingDataItem b;
        b.time = kT0.addSecs(qint64(i) * 60);
        bars.append(b);
    }
    return bars;
}

void BM_NewOwnDeal(benchmark::State &state)
{
    DealModel model;
    model.resetDeals(dealList());
    // Carries on after the listed ids 1 to 10,000, so no id or order id repeats.
    qint64 id = kDeals + 1;
    const QDateTime last = model.list().last().date;
    for (auto _ : state) {
        DealItem d;
        d.id = id;
        d.side = id % 2 ? 1 : -1;
        d.size = 1;
        d.count = 1;
        d.orderId = id;
        d.date = last.addSecs(id * 70);
        d.price = 6001.25;
        // Fetched again in each pass, because the deal inserted by the pass before may now be the
        // newest.
        DealItem &newest = model.dealAt(model.count() - 1);
        // Texts and the insert are paid for only when the merge is refused; the model then grows
        // by one row, so later passes work on a longer list.
        if (!TradingViewer::mergeDeal(newest, d, &es())) {
            DealItem::updateText(d, &es(), d.date.date());
            model.insertDeal(d);
        }
        ++id;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_NewOwnDeal)->Unit(benchmark::kMicrosecond);

void BM_DealSignWalk(benchmark::State &state)
{
    QList<DealItem> list = dealList();
    for (auto _ : state) {
        // Every deal of "today": the walk runs through the whole list.
        TradingViewer::walkDealSigns(list, 1, kT0.date(), &es());
        benchmark::DoNotOptimize(list.first().posSide);
    }
}
BENCHMARK(BM_DealSignWalk)->Unit(benchmark::kMillisecond);

void BM_BarSignWalk(benchmark::State &state)
{
    const QList<DealItem> list = dealList();
    QList<TradingDataItem> bars = barList();
    for (auto _ : state) {
        TradingViewer::walkBarSigns(bars, list, 1);
        benchmark::DoNotOptimize(bars.first().positionSide);
    }
}
BENCHMARK(BM_BarSignWalk)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
