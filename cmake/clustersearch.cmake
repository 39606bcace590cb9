# Cluster Search window: the bar rows, the header and the window with its pool-job loads
target_sources(tarnexcore PRIVATE
  src/module/clustersearch/clustersearchmodel.h src/module/clustersearch/clustersearchmodel.cpp
  src/module/clustersearch/clustersearchheader.h src/module/clustersearch/clustersearchheader.cpp
  src/module/clustersearch/clustersearch.h src/module/clustersearch/clustersearch.cpp src/module/clustersearch/clustersearchwin.cpp)

# The search rules and the window against the peer's chart data and group parameters.
tn_add_test(tst_clustersearch SOURCES tests/module/clustersearch/tst_clustersearch.cpp LIBS tarnexpeer_lib tarnexprobepeer)
tn_add_bench(bench_clustersearch bench/bench_clustersearch.cpp)

# The view under Qt Quick Test with a recording controller.
add_executable(tst_clustersearchview tests/module/clustersearch/qml/tst_clustersearchview.cpp)
target_include_directories(tst_clustersearchview PRIVATE ${CMAKE_SOURCE_DIR}/tests)
target_link_libraries(tst_clustersearchview PRIVATE tarnexcore Qt6::QuickTest tnqmlerrorguard)
target_compile_definitions(tst_clustersearchview PRIVATE
  QUICK_TEST_SOURCE_DIR="${CMAKE_SOURCE_DIR}/tests/module/clustersearch/qml")
add_test(NAME tst_clustersearchview
    COMMAND ${TN_ISOLATED} $<TARGET_FILE:tst_clustersearchview>)
set_tests_properties(tst_clustersearchview PROPERTIES
  ENVIRONMENT "${TN_TEST_ENV};TARNEX_TEST_SOURCE_DIR=${CMAKE_SOURCE_DIR}" TIMEOUT 300)
if(TARGET bench_clustersearch)
  target_link_libraries(bench_clustersearch PRIVATE tarnexpeer_lib)
  target_include_directories(bench_clustersearch PRIVATE ${CMAKE_SOURCE_DIR}/tests ${CMAKE_SOURCE_DIR}/tests/peer)
endif()
