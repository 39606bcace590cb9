# Trading engine: gateway links, orders and positions, order actions, copy trading
target_sources(tarnexcore PRIVATE
  src/replay/replayorderbook.h
  src/trading/tntrading.h src/trading/tntrading.cpp src/trading/tntradingcore.cpp src/trading/tntradingactions.cpp
  src/trading/tntradingcopy.cpp src/trading/tntradingmessages.cpp src/trading/tntradingbrackets.cpp
  src/trading/tntradinglimits.cpp
  src/trading/tradeaction.h src/trading/traderequest.h src/trading/traderequest.cpp
  src/trading/tradeorderitem.h src/trading/tradepositem.h src/trading/tradinghooks.h
  src/trading/tradeconnitem.h src/trading/tradeconnitem.cpp
  src/trading/orderwords.h src/trading/orderwords.cpp
  src/trading/orderlog.h src/trading/orderlog.cpp)

# Loopback trade gateway of the test peer.
add_library(tarnexgatewaypeer STATIC
  tests/peer/gatewaypeer.h tests/peer/gatewaypeer.cpp)
target_link_libraries(tarnexgatewaypeer PUBLIC tarnexpeer_lib)

tn_add_test(tst_tradeconn SOURCES tests/trading/tst_tradeconn.cpp LIBS tarnexgatewaypeer)
tn_add_test(tst_orderwords SOURCES tests/trading/tst_orderwords.cpp)
tn_add_test(tst_orderlog SOURCES tests/trading/tst_orderlog.cpp)
tn_add_test(tst_trading SOURCES tests/trading/tst_trading.cpp tests/tst_tradingfixture.h
  LIBS tarnexgatewaypeer)
tn_add_test(tst_orderactions SOURCES tests/trading/tst_orderactions.cpp tests/tst_tradingfixture.h
  LIBS tarnexgatewaypeer)
tn_add_bench(bench_trading bench/bench_trading.cpp)
