# Trading viewer window: settings schema, controller (bars, deals and results, chart)
target_sources(tarnexcore PRIVATE
  src/settings/schemas/tntradingviewerprop.h src/settings/schemas/tntradingviewerprop.cpp
  src/module/tradingviewer.h src/module/tradingviewer.cpp
  src/module/tradingviewerview.cpp src/module/tradingviewerdeals.cpp)

# The peer's deals (401) and results (402) of another trader.
target_sources(tarnexpeer_lib PRIVATE tests/peer/backendtraders.h tests/peer/backendtraders.cpp)

# The window against the peer: hand-over, loading, live trades, deals and results.
tn_add_test(tst_tradingviewer SOURCES tests/module/tst_tradingviewer.cpp
  LIBS tarnexpeer_lib tarnexprobepeer tarnexgatewaypeer)
tn_add_test(tst_peertraders SOURCES tests/peer/tst_peertraders.cpp LIBS tarnexpeer_lib tarnexprobepeer)

# Deal bookkeeping at 10,000 deals and 13,000 bars.
tn_add_bench(bench_tradingviewer bench/bench_tradingviewer.cpp)
