# Trading viewer window: settings schema, controller (bars, deals and results, chart)
target_sources(tarnexcore PRIVATE
  src/settings/schemas/tntradingviewerprop.h src/settings/schemas/tntradingviewerprop.cpp
  src/module/tradingviewer/tradingviewer.h src/module/tradingviewer/tradingviewer.cpp
  src/module/tradingviewer/tradingviewerview.cpp src/module/tradingviewer/tradingviewerdeals.cpp)

# The peer's deals (401) and results (402) of another trader.
target_sources(tarnexpeer_lib PRIVATE tests/peer/backendtraders.h tests/peer/backendtraders.cpp)

# The window against the peer: hand-over, loading, live trades, deals and results.
tn_add_test(tst_tradingviewer SOURCES tests/module/tradingviewer/tst_tradingviewer.cpp
  LIBS tarnexpeer_lib tarnexprobepeer tarnexgatewaypeer)
tn_add_test(tst_peertraders SOURCES tests/peer/tst_peertraders.cpp LIBS tarnexpeer_lib tarnexprobepeer)

# Deal bookkeeping at 10,000 deals and 13,000 bars.
tn_add_bench(bench_tradingviewer bench/bench_tradingviewer.cpp)

# The view under Qt Quick Test with a recording controller.
add_executable(tst_tradingviewerview tests/module/tradingviewer/qml/tst_tradingviewerview.cpp)
target_link_libraries(tst_tradingviewerview PRIVATE tarnexcore Qt6::QuickTest tnqmlerrorguard)
target_compile_definitions(tst_tradingviewerview PRIVATE
  QUICK_TEST_SOURCE_DIR="${CMAKE_SOURCE_DIR}/tests/module/tradingviewer/qml")
add_test(NAME tst_tradingviewerview
    COMMAND ${TN_ISOLATED} $<TARGET_FILE:tst_tradingviewerview>)
set_tests_properties(tst_tradingviewerview PROPERTIES
  ENVIRONMENT "${TN_TEST_ENV};TARNEX_TEST_SOURCE_DIR=${CMAKE_SOURCE_DIR}" TIMEOUT 300)

# The deal list's reset to the next rendered frame at 500 and 5,000 deals.
tn_add_bench(bench_viewerdeals bench/bench_viewerdeals.cpp)
