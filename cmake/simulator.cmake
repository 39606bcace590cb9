# Market replay window: settings schema and controller of the replay engine
target_sources(tarnexcore PRIVATE
  src/settings/schemas/tnsimulatorprop.cpp
  src/module/simulator/simulator.h src/module/simulator/simulator.cpp)

# The window against the loopback backend: instruments, replay days, saved settings.
tn_add_test(tst_simulator SOURCES tests/module/simulator/tst_simulator.cpp LIBS tarnexpeer_lib tarnexprobepeer)

# The view under Qt Quick Test with a recording controller and engine.
add_executable(tst_simulatorview tests/module/simulator/qml/tst_simulatorview.cpp)
target_link_libraries(tst_simulatorview PRIVATE tarnexcore Qt6::QuickTest tnqmlerrorguard)
target_compile_definitions(tst_simulatorview PRIVATE
  QUICK_TEST_SOURCE_DIR="${CMAKE_SOURCE_DIR}/tests/module/simulator/qml")
add_test(NAME tst_simulatorview
    COMMAND ${TN_ISOLATED} $<TARGET_FILE:tst_simulatorview>)
set_tests_properties(tst_simulatorview PROPERTIES
  ENVIRONMENT "${TN_TEST_ENV};TARNEX_TEST_SOURCE_DIR=${CMAKE_SOURCE_DIR}" TIMEOUT 300)
