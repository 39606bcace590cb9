# Symbol selection, recent instruments and contract details
target_sources(tarnexcore PRIVATE src/hub/tndatasymbols.cpp)

tn_add_test(tst_symbolselect SOURCES tests/market/tst_symbolselect.cpp)
qt_add_resources(tst_symbolselect tst_symbolselect_module PREFIX "/qml/module"
  BASE ${CMAKE_SOURCE_DIR}/tests/app/qml/module
  FILES ${CMAKE_SOURCE_DIR}/tests/app/qml/module/TestWin.qml)

tn_add_bench(bench_symbols bench/bench_symbols.cpp)
