# Account statement window: settings schema, equity points and curve, controller
target_sources(tarnexcore PRIVATE
  src/settings/schemas/tnstatementprop.h src/settings/schemas/tnstatementprop.cpp
  src/chart/data/equitydatacontainer.h src/chart/data/equitydatacontainer.cpp
  src/chart/plot/equityaxisticker.h src/chart/plot/equityaxisticker.cpp
  src/chart/plot/equityplot.h src/chart/plot/equityplot.cpp
  src/module/statement/statement.h src/module/statement/statement.cpp)

target_sources(tarnexpeer_lib PRIVATE tests/peer/backendstatement.h tests/peer/backendstatement.cpp)

# The window against the peer's statement of the demo account.
tn_add_test(tst_statement SOURCES tests/module/statement/tst_statement.cpp LIBS tarnexpeer_lib tarnexprobepeer
  tarnexgatewaypeer)

# Long statement replies: parse, model reset and the longest block of the GUI thread.
tn_add_bench(bench_statement bench/bench_statement.cpp)
if(TARGET bench_statement)
  target_include_directories(bench_statement PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  target_link_libraries(bench_statement PRIVATE tarnexpeer_lib tarnexprobepeer Qt6::Test)
endif()
