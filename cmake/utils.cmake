# Host probe, shared utilities, platform glue
# (src/tnutils.* is listed with the settings sources.)
target_sources(tarnexcore PRIVATE
  src/app/powernotifier.h src/app/powernotifier.cpp
  src/app/platformglue.h src/app/platformglue.cpp
  src/app/tnhandover.h src/app/tnhandover.cpp)    # thread hand-overs the sanitizer sees

# Probe port of the loopback peer.
add_library(tarnexprobepeer STATIC tests/peer/probepeer.h tests/peer/probepeer.cpp)
target_include_directories(tarnexprobepeer PUBLIC ${CMAKE_SOURCE_DIR}/tests/peer)
target_link_libraries(tarnexprobepeer PUBLIC Qt6::Core Qt6::Network)

tn_add_test(tst_hostprobe SOURCES tests/app/tst_hostprobe.cpp LIBS tarnexprobepeer)
tn_add_test(tst_tnutils SOURCES tests/app/tst_tnutils.cpp LIBS tarnexpeer_lib)
tn_add_test(tst_platformglue SOURCES tests/app/tst_platformglue.cpp)
