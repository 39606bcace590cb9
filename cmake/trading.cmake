# Trading engine: gateway links, order words, order log
target_sources(tarnexcore PRIVATE
  src/tntrading.h src/tntrading.cpp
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
