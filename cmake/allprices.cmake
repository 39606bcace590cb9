# All Prices window: the price rows, the header and the window with its pool-job loads
target_sources(tarnexcore PRIVATE
  src/module/allprices/allpricesmodel.h src/module/allprices/allpricesmodel.cpp
  src/module/allprices/allpricesheader.h src/module/allprices/allpricesheader.cpp
  src/module/allprices/allprices.h src/module/allprices/allprices.cpp)

# The load rules and the window against the peer's chart data and contract levels.
tn_add_test(tst_allprices SOURCES tests/module/allprices/tst_allprices.cpp LIBS tarnexpeer_lib tarnexprobepeer)
tn_add_bench(bench_allprices bench/bench_allprices.cpp)
