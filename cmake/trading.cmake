# Trading engine: gateway links, orders and positions, order actions, copy trading
target_sources(tarnexcore PRIVATE
  src/replayorderbook.h
  src/tntrading.h src/tntrading.cpp src/tntradingcore.cpp src/tntradingactions.cpp
  src/tntradingcopy.cpp src/tntradingmessages.cpp src/tntradingbrackets.cpp
  src/tradeaction.h src/traderequest.h src/traderequest.cpp
  src/tradeorderitem.h src/tradepositem.h src/tradinghooks.h
  src/tradeconnitem.h src/tradeconnitem.cpp
  src/orderwords.h src/orderwords.cpp
  src/orderlog.h src/orderlog.cpp)

# Loopback trade gateway of the test peer.
add_library(tarnexgatewaypeer STATIC
  tests/peer/gatewaypeer.h tests/peer/gatewaypeer.cpp)
target_link_libraries(tarnexgatewaypeer PUBLIC tarnexpeer_lib)

tn_add_test(tst_tradeconn SOURCES tests/tst_tradeconn.cpp LIBS tarnexgatewaypeer)
tn_add_test(tst_orderwords SOURCES tests/tst_orderwords.cpp)
tn_add_test(tst_orderlog SOURCES tests/tst_orderlog.cpp)
tn_add_test(tst_trading SOURCES tests/tst_trading.cpp tests/tst_tradingfixture.h
  LIBS tarnexgatewaypeer)
tn_add_test(tst_orderactions SOURCES tests/tst_orderactions.cpp tests/tst_tradingfixture.h
  LIBS tarnexgatewaypeer)
tn_add_bench(bench_trading bench/bench_trading.cpp)
