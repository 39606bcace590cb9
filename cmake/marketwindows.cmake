# Market table windows: their shared frame, the Market Watch list model and window
target_sources(tarnexcore PRIVATE
  src/module/tntablewin.h src/module/tntablewin.cpp
  src/module/marketwatch/mwsymbolrow.h src/module/marketwatch/mwsymbolrow.cpp
  src/module/marketwatch/mwsymbollist.h src/module/marketwatch/mwsymbollist.cpp
  src/module/marketwatch/marketwatchheader.h src/module/marketwatch/marketwatchheader.cpp
  src/module/marketwatch/mwlinkedwin.h src/module/marketwatch/mwlinkedwin.cpp
  src/module/marketwatch/marketwatch.h src/module/marketwatch/marketwatch.cpp
  src/module/alertlog/alertlogmodel.h src/module/alertlog/alertlogmodel.cpp
  src/module/alertlog/alertlogheader.h src/module/alertlog/alertlogheader.cpp
  src/module/alertlog/alertlog.h src/module/alertlog/alertlog.cpp)

# The list model and the shared frame on a fixture window; the window against the peer.
tn_add_test(tst_mwsymbollist SOURCES tests/module/marketwatch/tst_mwsymbollist.cpp)
tn_add_test(tst_marketwatch SOURCES tests/module/marketwatch/tst_marketwatch.cpp LIBS tarnexpeer_lib tarnexprobepeer
  Qt6::QuickTest)
# The main window's table on screen under live trades, against the peer.
tn_add_test(tst_mwliveview SOURCES tests/module/marketwatch/tst_mwliveview.cpp LIBS tarnexpeer_lib tarnexprobepeer)
tn_add_test(tst_tablewin SOURCES tests/module/tst_tablewin.cpp)
# The main window under a live load, against the peer.
tn_add_bench(bench_marketwatch bench/bench_marketwatch.cpp)
if(TARGET bench_marketwatch)
  target_link_libraries(bench_marketwatch PRIVATE tarnexpeer_lib tarnexprobepeer)
  target_include_directories(bench_marketwatch PRIVATE ${CMAKE_SOURCE_DIR}/tests)
endif()
qt_add_resources(tst_tablewin tst_tablewin_module PREFIX "/qml/module"
  BASE ${CMAKE_SOURCE_DIR}/tests/app/qml/module
  FILES ${CMAKE_SOURCE_DIR}/tests/app/qml/module/TestTable.qml)

# Market window views under Qt Quick Test with a recording controller.
add_executable(tst_marketviews tests/module/marketwatch/qml/tst_marketviews.cpp tests/httpprobe.h)
target_include_directories(tst_marketviews PRIVATE ${CMAKE_SOURCE_DIR}/tests)
target_link_libraries(tst_marketviews PRIVATE tarnexcore Qt6::QuickTest tnqmlerrorguard)
target_compile_definitions(tst_marketviews PRIVATE
  QUICK_TEST_SOURCE_DIR="${CMAKE_SOURCE_DIR}/tests/module/marketwatch/qml")
add_test(NAME tst_marketviews
    COMMAND ${TN_ISOLATED} $<TARGET_FILE:tst_marketviews>)
set_tests_properties(tst_marketviews PROPERTIES
  ENVIRONMENT "${TN_TEST_ENV};TARNEX_TEST_SOURCE_DIR=${CMAKE_SOURCE_DIR}" TIMEOUT 300)

# The main Market Watch's trading fee and invoice dialogs against the backend peer.
tn_add_test(tst_feedialogs SOURCES tests/module/marketwatch/tst_feedialogs.cpp
  LIBS tarnexpeer_lib tarnexprobepeer tarnexgatewaypeer)
