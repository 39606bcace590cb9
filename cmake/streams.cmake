# Market-data stream links: the line protocol, instrument stream records and DoM books.
target_sources(tarnexcore PRIVATE
  src/stream/pricestattable.h src/stream/pricestattable.cpp
  src/stream/dombook.h src/stream/dombook.cpp
  src/stream/symbolstream.h src/stream/symbolstream.cpp
  src/stream/tradestream.h src/stream/tradestream.cpp
  src/stream/wirenumbers.h
  src/tradingmodels/feesymbolmodel.h src/tradingmodels/feesymbolmodel.cpp)

# Data-server hosts of port 6094 when the source list does not name four: the first pair
# goes with the backend host TARNEX_DATA_HOST_MAIN, the second with every other one.
set(TARNEX_DATA_HOST_MAIN "backend1.tarnex.invalid" CACHE STRING
  "Backend host whose data servers are TARNEX_DATA_HOSTS_MAIN")
set(TARNEX_DATA_HOSTS_MAIN "data1.tarnex.invalid,data2.tarnex.invalid" CACHE STRING
  "Data-server hosts used with the main backend host")
set(TARNEX_DATA_HOSTS_OTHER "data3.tarnex.invalid,data4.tarnex.invalid" CACHE STRING
  "Data-server hosts used with every other backend host")
set_property(SOURCE src/hub/tndatastreams.cpp APPEND PROPERTY COMPILE_DEFINITIONS
  "TN_DATA_HOST_MAIN=\"${TARNEX_DATA_HOST_MAIN}\""
  "TN_DATA_HOSTS_MAIN=\"${TARNEX_DATA_HOSTS_MAIN}\""
  "TN_DATA_HOSTS_OTHER=\"${TARNEX_DATA_HOSTS_OTHER}\"")

# The data-server side of the loopback peer and the backend's source and fee lists; part
# of the peer library, so the run command's peer serves market data too.
target_sources(tarnexpeer_lib PRIVATE
  tests/peer/streampeer.h tests/peer/streampeer.cpp
  tests/peer/backendsources.h tests/peer/backendsources.cpp)
add_library(tarnexstreampeer INTERFACE)
target_link_libraries(tarnexstreampeer INTERFACE tarnexpeer_lib)

tn_add_test(tst_streamlines SOURCES tests/stream/tst_streamlines.cpp)
tn_add_test(tst_tradestream SOURCES tests/stream/tst_tradestream.cpp LIBS tarnexstreampeer)
tn_add_test(tst_streamreg SOURCES tests/stream/tst_streamreg.cpp LIBS tarnexstreampeer tarnexprobepeer)
tn_add_bench(bench_streams bench/bench_streams.cpp)
