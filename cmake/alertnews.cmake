# Server Price Alert and System News windows: their controllers and the alert table's header
target_sources(tarnexcore PRIVATE
  src/module/serverpricealertheader.h src/module/serverpricealertheader.cpp
  src/module/serverpricealert.h src/module/serverpricealert.cpp
  src/module/systemnews.h src/module/systemnews.cpp)

target_sources(tarnexpeer_lib PRIVATE tests/peer/backendnews.h tests/peer/backendnews.cpp)

# The windows on the real hub logged on to the peer, their documents loaded.
tn_add_test(tst_serveralertwin SOURCES tests/module/tst_serveralertwin.cpp LIBS tarnexpeer_lib tarnexprobepeer)
tn_add_test(tst_systemnews SOURCES tests/module/tst_systemnews.cpp LIBS tarnexpeer_lib tarnexprobepeer)
