// Open profit/loss upkeep of the trading engine: TnTrading::on_NewTrade with 200
// positions and 2,000 orders, trades spread over 50 instruments (about 5,000 trades a
// second in a busy session). Prints the time per trade.
#include "market/symbolinfoitem.h"
#include "trading/tntrading.h"
#include "stream/tradeinfo.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <vector>

static void BM_OnNewTrade(benchmark::State &state)
{
    int argc = 1;
    char name[] = "bench_trading";
    char *argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    TnTrading engine;
    std::vector<SymbolInfoItem> symbols(50);
    for (int i = 0; i < 50; ++i) {
        symbols[i].id = 100 + i;
        symbols[i].ls = 50;
    }
    for (int p = 0; p < 200; ++p) {
        TradePosItem pos;
        pos.accId = 1 + p / 50;
        pos.symId = pos.symBaseId = 100 + p % 50;
        pos.size = p % 2 ? 3 : -2;
        pos.avgPrice = 100.0;
        pos.symbol = &symbols[p % 50];
        engine.positions.append(pos);
        engine.posModel.items.append(pos);
    }
    for (int o = 0; o < 2000; ++o) {
        TradeOrderItem order;
        order.id = o + 1;
        order.symId = 100 + o % 50;
        engine.orders.append(order);
    }
    TradeInfo trade;
    qint64 n = 0;
    for (auto _ : state) {
        trade.id = 100 + int(n % 50);
        trade.price = 100.0 + double(n % 7) * 0.25;
        engine.on_NewTrade(trade);
        ++n;
    }
    state.SetItemsProcessed(n);
}
BENCHMARK(BM_OnNewTrade);

BENCHMARK_MAIN();
