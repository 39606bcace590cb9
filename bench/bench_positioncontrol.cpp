// Position Control upkeep: the "Now Price" of 200 working orders on 20 instruments as
// trades arrive (goal under 2 microseconds a trade, about 5,000 trades a second), and the
// 1,000-row move price list rebuilt on an order update (goal under 1 ms).
#include "module/positioncontrol/positioncontrol.h"
#include "market/symbolinfoitem.h"
#include "stream/tradeinfo.h"

#include <QGuiApplication>

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

struct Fixture
{
    std::vector<SymbolInfoItem> symbols = std::vector<SymbolInfoItem>(20);
    std::unique_ptr<PositionControl> win;

    Fixture()
    {
        win = std::make_unique<PositionControl>(nullptr, QStringLiteral("PositionControl_1"), false);
        QList<TradeOrderItem> rows;
        for (int i = 0; i < 20; ++i) {
            symbols[i].id = 100 + i;
            symbols[i].md = 0.25;
        }
        for (int o = 0; o < 200; ++o) {
            TradeOrderItem order;
            order.id = o + 1;
            order.type = 3;
            order.price = 100.0 + o % 9;
            order.symId = order.symBaseId = 100 + o % 20;
            order.symbol = &symbols[o % 20];
            rows.append(order);
        }
        win->dataOrder.setRows(rows);
    }
};

int argc = 1;
char name[] = "bench_positioncontrol";
char *argv[] = {name, nullptr};

} // namespace

static void BM_NewTradeNowPrice(benchmark::State &state)
{
    QGuiApplication app(argc, argv);
    Fixture f;
    TradeInfo trade;
    qint64 n = 0;
    for (auto _ : state) {
        trade.id = 100 + int(n % 20);
        trade.price = 100.0 + double(n % 7) * 0.25;
        f.win->slot_NewTrade(trade);
        ++n;
    }
    state.SetItemsProcessed(n);
}
BENCHMARK(BM_NewTradeNowPrice);

static void BM_OrderPriceList(benchmark::State &state)
{
    QGuiApplication app(argc, argv);
    Fixture f;
    qint64 n = 0;
    for (auto _ : state) {
        f.win->setupOrderPriceList(1 + n % 200);
        ++n;
    }
    state.SetItemsProcessed(n);
}
BENCHMARK(BM_OrderPriceList)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
