# Loopback test peer: linked by tests, wrapped by the tarnexpeer executable for local runs.
add_library(tarnexpeer_lib STATIC
  tests/peer/testca.h tests/peer/testca.cpp
  tests/peer/peerlink.h tests/peer/peerlink.cpp
  tests/peer/peerserver.h tests/peer/peerserver.cpp
  tests/peer/backendpeer.h tests/peer/backendpeer.cpp
  tests/peer/backendalerts.h tests/peer/backendalerts.cpp
  tests/peer/supportpeer.h tests/peer/supportpeer.cpp
  tests/peer/filepeer.h tests/peer/filepeer.cpp
  tests/peer/backendupdate.h tests/peer/backendupdate.cpp)
target_include_directories(tarnexpeer_lib PUBLIC ${CMAKE_SOURCE_DIR}/tests/peer)
target_compile_definitions(tarnexpeer_lib PUBLIC
  TARNEX_PEER_CERT_DIR="${CMAKE_SOURCE_DIR}/tests/peer/certs")
target_link_libraries(tarnexpeer_lib PUBLIC tarnexcore)

add_executable(tarnexpeer tests/peer/main.cpp)
target_link_libraries(tarnexpeer PRIVATE tarnexpeer_lib tarnexprobepeer tarnexgatewaypeer)
set_target_properties(tarnexpeer PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})

tn_add_test(tst_framelink SOURCES tests/peer/tst_framelink.cpp LIBS tarnexpeer_lib)
# Runs the tarnexpeer executable itself.
tn_add_test(tst_peerstore SOURCES tests/peer/tst_peerstore.cpp)
target_compile_definitions(tst_peerstore PRIVATE TARNEX_PEER_EXE="$<TARGET_FILE:tarnexpeer>")
add_dependencies(tst_peerstore tarnexpeer)
