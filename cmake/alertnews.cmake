# Server Price Alert and System News windows: their controllers and the alert table's header
target_sources(tarnexcore PRIVATE
  src/module/alertnews/serverpricealertheader.h src/module/alertnews/serverpricealertheader.cpp
  src/module/alertnews/serverpricealert.h src/module/alertnews/serverpricealert.cpp
  src/module/alertnews/systemnews.h src/module/alertnews/systemnews.cpp)

target_sources(tarnexpeer_lib PRIVATE tests/peer/backendnews.h tests/peer/backendnews.cpp)

# The windows on the real hub logged on to the peer, their documents loaded.
tn_add_test(tst_serveralertwin SOURCES tests/module/alertnews/tst_serveralertwin.cpp LIBS tarnexpeer_lib tarnexprobepeer)
tn_add_test(tst_systemnews SOURCES tests/module/alertnews/tst_systemnews.cpp LIBS tarnexpeer_lib tarnexprobepeer)
tn_add_bench(bench_news bench/bench_news.cpp)
