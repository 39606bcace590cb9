# Market-data stream links: the line protocol, instrument stream records and DoM books.
target_sources(tarnexcore PRIVATE
  src/pricestattable.h src/pricestattable.cpp
  src/dombook.h src/dombook.cpp
  src/symbolstream.h src/symbolstream.cpp
  src/tradestream.h src/tradestream.cpp)

# The data-server side of the loopback peer.
add_library(tarnexstreampeer STATIC tests/peer/streampeer.h tests/peer/streampeer.cpp)
target_link_libraries(tarnexstreampeer PUBLIC tarnexpeer_lib)

tn_add_test(tst_streamlines SOURCES tests/tst_streamlines.cpp)
tn_add_test(tst_tradestream SOURCES tests/tst_tradestream.cpp LIBS tarnexstreampeer)
tn_add_bench(bench_streams bench/bench_streams.cpp)
