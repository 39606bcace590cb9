# All Prices window: the price rows, the header and the window with its pool-job loads
target_sources(tarnexcore PRIVATE
  src/module/allpricesmodel.h src/module/allpricesmodel.cpp
  src/module/allpricesheader.h src/module/allpricesheader.cpp
  src/module/allprices.h src/module/allprices.cpp)

# The load rules and the window against the peer's chart data and contract levels.
tn_add_test(tst_allprices SOURCES tests/module/tst_allprices.cpp LIBS tarnexpeer_lib tarnexprobepeer)
tn_add_bench(bench_allprices bench/bench_allprices.cpp)
