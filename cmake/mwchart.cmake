# Market-watch chart window: controller, loading, menus and style
target_sources(tarnexcore PRIVATE
  src/module/mwchart/mwchart.h src/module/mwchart/mwchart.cpp
  src/module/mwchart/mwchartload.cpp
  src/module/mwchart/mwchartmenu.cpp)

# The window against the loopback backend and stream: periods, days, live trades, lines.
tn_add_test(tst_mwchart SOURCES tests/module/mwchart/tst_mwchart.cpp LIBS tarnexpeer_lib tarnexprobepeer)

# The view under Qt Quick Test with a recording controller.
add_executable(tst_mwchartview tests/module/mwchart/qml/tst_mwchartview.cpp)
target_link_libraries(tst_mwchartview PRIVATE tarnexcore Qt6::QuickTest tnqmlerrorguard)
target_compile_definitions(tst_mwchartview PRIVATE
  QUICK_TEST_SOURCE_DIR="${CMAKE_SOURCE_DIR}/tests/module/mwchart/qml")
add_test(NAME tst_mwchartview
    COMMAND ${TN_ISOLATED} $<TARGET_FILE:tst_mwchartview>)
set_tests_properties(tst_mwchartview PROPERTIES
  ENVIRONMENT "${TN_TEST_ENV};TARNEX_TEST_SOURCE_DIR=${CMAKE_SOURCE_DIR}" TIMEOUT 300)
tn_add_bench(bench_mwchart bench/bench_mwchart.cpp)
