# DoM trading window: ladder model, column titles and the window controller
target_sources(tarnexcore PRIVATE
  src/module/tradingdom/domrow.h
  src/module/tradingdom/tradingdommodel.h src/module/tradingdom/tradingdommodel.cpp
  src/module/tradingdom/tradingdomheader.h src/module/tradingdom/tradingdomheader.cpp
  src/module/tradingdom/tradingdomrows.h src/module/tradingdom/tradingdomrows.cpp
  src/module/tradingdom/tradingdomladder.h src/module/tradingdom/tradingdomladder.cpp
  src/module/tradingdom/tradingdom.h src/module/tradingdom/tradingdom.cpp
  src/module/tradingdom/tradingdomfill.cpp src/module/tradingdom/tradingdomhistory.cpp
  src/module/tradingdom/tradingdomtrading.cpp src/module/tradingdom/tradingdommenus.cpp
  src/module/tradingdom/tradingdomlines.cpp)

tn_add_test(tst_domladder SOURCES tests/module/tradingdom/tst_domladder.cpp)

# The window controller against the backend and stream peers, on a small test document.
tn_add_test(tst_tradingdom SOURCES tests/module/tradingdom/tst_tradingdom.cpp LIBS tarnexpeer_lib tarnexprobepeer
  tarnexgatewaypeer)
# Many windows, each against the peers: more than the default time on a busy machine.
set_tests_properties(tst_tradingdom PROPERTIES TIMEOUT 600)
qt_add_resources(tst_tradingdom tst_tradingdom_module PREFIX "/qml/module"
  BASE ${CMAKE_SOURCE_DIR}/tests/app/qml/module
  FILES ${CMAKE_SOURCE_DIR}/tests/app/qml/module/TestDoM.qml)

# The window on its real document against the peers, worked by mouse and keys.
tn_add_test(tst_domwindow SOURCES tests/module/tradingdom/tst_domwindow.cpp LIBS tarnexpeer_lib tarnexprobepeer
  tarnexgatewaypeer)

# The window view under Qt Quick Test with a recording controller.
add_executable(tst_domview tests/module/tradingdom/qml/tst_domview.cpp)
target_link_libraries(tst_domview PRIVATE tarnexcore Qt6::QuickTest tnqmlerrorguard)
target_compile_definitions(tst_domview PRIVATE
  QUICK_TEST_SOURCE_DIR="${CMAKE_SOURCE_DIR}/tests/module/tradingdom/qml")
add_test(NAME tst_domview
    COMMAND ${TN_ISOLATED} $<TARGET_FILE:tst_domview>)
set_tests_properties(tst_domview PROPERTIES
  ENVIRONMENT "${TN_TEST_ENV};TARNEX_TEST_SOURCE_DIR=${CMAKE_SOURCE_DIR}" TIMEOUT 300)

# The controller and model under a busy generated feed, without a view.
tn_add_bench(bench_dom bench/bench_dom.cpp)
if(TARGET bench_dom)
  target_link_libraries(bench_dom PRIVATE tarnexpeer_lib tarnexprobepeer)
  target_include_directories(bench_dom PRIVATE ${CMAKE_SOURCE_DIR}/tests)
endif()

# The window with its document shown offscreen under the same feed, in real time.
tn_add_bench(bench_domview bench/bench_domview.cpp)
if(TARGET bench_domview)
  target_link_libraries(bench_domview PRIVATE tarnexpeer_lib tarnexprobepeer)
  target_include_directories(bench_domview PRIVATE ${CMAKE_SOURCE_DIR}/tests)
endif()

# The bracket dialog under Qt Quick Test with the real trading engine.
add_executable(tst_bracketdialog tests/module/tradingdom/qmlbracket/tst_bracketdialog.cpp)
target_link_libraries(tst_bracketdialog PRIVATE tarnexcore Qt6::QuickTest tnqmlerrorguard)
target_compile_definitions(tst_bracketdialog PRIVATE
  QUICK_TEST_SOURCE_DIR="${CMAKE_SOURCE_DIR}/tests/module/tradingdom/qmlbracket")
add_test(NAME tst_bracketdialog
    COMMAND ${TN_ISOLATED} $<TARGET_FILE:tst_bracketdialog>)
set_tests_properties(tst_bracketdialog PROPERTIES
  ENVIRONMENT "${TN_TEST_ENV};TARNEX_TEST_SOURCE_DIR=${CMAKE_SOURCE_DIR}" TIMEOUT 300)
