# Local cache: key values, user parameters, chart data of past days, today's charts
target_sources(tarnexcore PRIVATE
  src/cache/tncache.h src/cache/tncache.cpp)

tn_add_test(tst_tncache SOURCES tests/cache/tst_tncache.cpp)
tn_add_bench(bench_cache bench/bench_cache.cpp)

# Hard kills: a writer process killed at random moments, the cache read back after each.
add_executable(cachekill_helper tests/cache/cachekill_helper.cpp)
target_link_libraries(cachekill_helper PRIVATE tarnexcore)
target_include_directories(cachekill_helper PRIVATE ${CMAKE_SOURCE_DIR}/tests)
tn_add_test(tst_cachekill SOURCES tests/cache/tst_cachekill.cpp)
target_compile_definitions(tst_cachekill PRIVATE
  CACHEKILL_HELPER="$<TARGET_FILE:cachekill_helper>")
add_dependencies(tst_cachekill cachekill_helper)
