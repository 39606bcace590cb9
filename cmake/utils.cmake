# Host probe, shared utilities, platform glue
# (src/tnutils.* is listed with the settings sources.)
target_sources(tarnexcore PRIVATE
  src/powernotifier.h src/powernotifier.cpp
  src/platformglue.h src/platformglue.cpp)

# Probe port of the loopback peer.
add_library(tarnexprobepeer STATIC tests/peer/probepeer.h tests/peer/probepeer.cpp)
target_include_directories(tarnexprobepeer PUBLIC ${CMAKE_SOURCE_DIR}/tests/peer)
target_link_libraries(tarnexprobepeer PUBLIC Qt6::Core Qt6::Network)

tn_add_test(tst_hostprobe SOURCES tests/tst_hostprobe.cpp LIBS tarnexprobepeer)
tn_add_test(tst_tnutils SOURCES tests/tst_tnutils.cpp LIBS tarnexpeer_lib)
tn_add_test(tst_platformglue SOURCES tests/tst_platformglue.cpp)
