# Market replay engine: symbol list, loading and playback
target_sources(tarnexcore PRIVATE
  src/replaysymbolitem.h
  src/marketreplaymodeltypes.h
  src/marketreplaysymlist.h src/marketreplaysymlist.cpp
  src/marketreplaysymheader.h src/marketreplaysymheader.cpp
  src/statementmodeltypes.h
  src/statementtable.h src/statementtable.cpp
  src/statementmodels.h src/statementmodels.cpp
  src/marketreplay.h src/marketreplay.cpp src/marketreplayplay.cpp src/marketreplaybook.cpp)

# The peer's market model: recorded trades and DoM of a day.
target_sources(tarnexpeer_lib PRIVATE tests/peer/marketmodel.h tests/peer/marketmodel.cpp)

tn_add_test(tst_marketreplay SOURCES tests/tst_marketreplay.cpp LIBS tarnexpeer_lib tarnexprobepeer)
tn_add_bench(bench_replay bench/bench_replay.cpp)
if(TARGET bench_replay)
  target_link_libraries(bench_replay PRIVATE tarnexpeer_lib)
endif()

tn_add_test(tst_statementmodels SOURCES tests/tst_statementmodels.cpp)
