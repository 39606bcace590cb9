# Time & Sales window: the tape model, the window and its trade flow (the trade split of
# one-second records is the replay engine's)
target_sources(tarnexcore PRIVATE
  src/module/timesales/timesalesmodel.h src/module/timesales/timesalesmodel.cpp
  src/module/timesales/timesalesheader.h src/module/timesales/timesalesheader.cpp
  src/module/timesales/timesalestape.h src/module/timesales/timesalestape.cpp
  src/module/timesales/timesales.h src/module/timesales/timesales.cpp src/module/timesales/timesalesflow.cpp)

# The tape model alone; the window against the peer's today's chart and live feed.
tn_add_test(tst_timesalesmodel SOURCES tests/module/timesales/tst_timesalesmodel.cpp)
# The painted tape over the model, in a window of its own.
tn_add_test(tst_timesalestape SOURCES tests/module/timesales/tst_timesalestape.cpp)
tn_add_test(tst_timesales SOURCES tests/module/timesales/tst_timesales.cpp LIBS tarnexpeer_lib tarnexprobepeer)

# Pictures of the window in the running program against the local peer (screenshots.sh).
add_executable(tarnexwinshot tests/shots/windowshot.cpp)
target_link_libraries(tarnexwinshot PRIVATE tarnexcore)

# The window under a fast feed, by hand: stalls, GUI CPU and no trade lost or doubled.
tn_add_bench(bench_timesales bench/bench_timesales.cpp)
if(TARGET bench_timesales)
  target_link_libraries(bench_timesales PRIVATE tarnexpeer_lib tarnexprobepeer)
  target_include_directories(bench_timesales PRIVATE ${CMAKE_SOURCE_DIR}/tests)
endif()
