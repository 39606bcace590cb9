# Local cache: key values, user parameters, chart data of past days, today's charts
target_sources(tarnexcore PRIVATE
  src/tncache.h src/tncache.cpp)

tn_add_test(tst_tncache SOURCES tests/tst_tncache.cpp)
tn_add_bench(bench_cache bench/bench_cache.cpp)
