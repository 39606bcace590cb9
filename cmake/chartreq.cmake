# Chart-data requests, replies to windows, user parameters and the user data store
target_sources(tarnexcore PRIVATE src/hub/tndatauserdata.cpp)

# The chart-data and parameter side of the backend peer.
target_sources(tarnexpeer_lib PRIVATE tests/peer/backendchart.h tests/peer/backendchart.cpp
  tests/peer/backendchartdata.h tests/peer/backendchartdata.cpp
  tests/peer/backenddraws.cpp)

tn_add_test(tst_chartreq SOURCES tests/hub/tst_chartreq.cpp LIBS tarnexpeer_lib tarnexprobepeer)
tn_add_test(tst_userparams SOURCES tests/hub/tst_userparams.cpp LIBS tarnexpeer_lib tarnexprobepeer)
tn_add_test(tst_userdata SOURCES tests/hub/tst_userdata.cpp LIBS tarnexpeer_lib tarnexprobepeer)
