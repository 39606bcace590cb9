# Traders Rating window: its rows, table models and types, and the controller
target_sources(tarnexcore PRIVATE
  src/module/tradersrating/tradersratingmodeltypes.h
  src/module/tradersrating/tradersratingitem.h src/module/tradersrating/tradersratingitem.cpp
  src/module/tradersrating/tradersratingheader.h src/module/tradersrating/tradersratingheader.cpp
  src/module/tradersrating/tradersratingmodel.h src/module/tradersrating/tradersratingmodel.cpp
  src/module/tradersrating/tradersrating.h src/module/tradersrating/tradersrating.cpp)

# The peer's groups, ranking and nicknames.
target_sources(tarnexpeer_lib PRIVATE tests/peer/backendrating.h tests/peer/backendrating.cpp)

# Rows on tables; the window against the peer's ranking.
tn_add_test(tst_tradersrating SOURCES tests/module/tradersrating/tst_tradersrating.cpp LIBS tarnexpeer_lib tarnexprobepeer tarnexgatewaypeer)

# The view under Qt Quick Test with a recording controller.
add_executable(tst_tradersratingview tests/module/tradersrating/qml/tst_tradersratingview.cpp)
target_include_directories(tst_tradersratingview PRIVATE ${CMAKE_SOURCE_DIR}/tests)
target_link_libraries(tst_tradersratingview PRIVATE tarnexcore Qt6::QuickTest tnqmlerrorguard)
target_compile_definitions(tst_tradersratingview PRIVATE
  QUICK_TEST_SOURCE_DIR="${CMAKE_SOURCE_DIR}/tests/module/tradersrating/qml")
add_test(NAME tst_tradersratingview
    COMMAND ${TN_ISOLATED} $<TARGET_FILE:tst_tradersratingview>)
set_tests_properties(tst_tradersratingview PROPERTIES
  ENVIRONMENT "${TN_TEST_ENV};TARNEX_TEST_SOURCE_DIR=${CMAKE_SOURCE_DIR}" TIMEOUT 300)

tn_add_bench(bench_tradersrating bench/bench_tradersrating.cpp)
