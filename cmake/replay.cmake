# Market replay engine: symbol list, loading and playback
target_sources(tarnexcore PRIVATE
  src/replay/replaysymbolitem.h
  src/replay/marketreplaymodeltypes.h
  src/replay/marketreplaysymlist.h src/replay/marketreplaysymlist.cpp
  src/replay/marketreplaysymheader.h src/replay/marketreplaysymheader.cpp
  src/models/statementmodeltypes.h
  src/models/statementtable.h src/models/statementtable.cpp
  src/models/statementmodels.h src/models/statementmodels.cpp
  src/replay/marketreplay.h src/replay/marketreplay.cpp src/replay/marketreplayplay.cpp src/replay/marketreplaybook.cpp)

# The peer's market model: recorded trades and DoM of a day.
target_sources(tarnexpeer_lib PRIVATE tests/peer/marketmodel.h tests/peer/marketmodel.cpp)

tn_add_test(tst_marketreplay SOURCES tests/replay/tst_marketreplay.cpp LIBS tarnexpeer_lib tarnexprobepeer)
tn_add_bench(bench_replay bench/bench_replay.cpp)
if(TARGET bench_replay)
  target_link_libraries(bench_replay PRIVATE tarnexpeer_lib)
endif()

tn_add_test(tst_statementmodels SOURCES tests/replay/tst_statementmodels.cpp)
