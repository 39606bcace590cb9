# tn_add_test(NAME SOURCES src... [LIBS lib...] [ENV VAR=value...])
# One Qt Test executable per behaviour area, run by CTest in the house test environment.
set(TN_TEST_ENV
  QT_QPA_PLATFORM=offscreen QT_QUICK_BACKEND=software QT_QUICK_CONTROLS_STYLE=Basic
  TZ=UTC LC_ALL=C.UTF-8)
# Every test command runs through this launcher: a fresh home and XDG folders per run.
set(TN_ISOLATED bash ${CMAKE_SOURCE_DIR}/tests/isolated.sh)

# The guard that fails a test on a QML runtime error; the tests that load QML install it.
add_library(tnqmlerrorguard STATIC tests/qmlerrorguard.cpp tests/qmlerrorguard.h)
target_link_libraries(tnqmlerrorguard PUBLIC Qt6::Core Qt6::Qml Qt6::Test)
target_include_directories(tnqmlerrorguard PUBLIC ${CMAKE_SOURCE_DIR}/tests)

option(TARNEX_SKIP_MISSING_TESTS "Skip tests whose sources are not written yet" OFF)

function(tn_add_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS;ENV" ${ARGN})
  if(TARNEX_SKIP_MISSING_TESTS)
    foreach(src IN LISTS T_SOURCES)
      if(NOT EXISTS ${CMAKE_SOURCE_DIR}/${src} AND NOT EXISTS ${src})
        message(WARNING "${name} skipped: ${src} is missing")
        return()
      endif()
    endforeach()
  endif()
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE tarnexcore Qt6::Test tnqmlerrorguard ${T_LIBS})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  add_test(NAME ${name}
    COMMAND ${TN_ISOLATED} $<TARGET_FILE:${name}>)
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "${TN_TEST_ENV};${T_ENV};TARNEX_TEST_SOURCE_DIR=${CMAKE_SOURCE_DIR}"
    TIMEOUT 300)
endfunction()

# tn_add_bench(NAME SOURCES src...): a Google Benchmark binary, built but never run by CTest.
function(tn_add_bench name)
  if(NOT TARNEX_BENCH)
    return()
  endif()
  find_package(benchmark QUIET)
  if(NOT benchmark_FOUND)
    return()
  endif()
  add_executable(${name} ${ARGN})
  target_link_libraries(${name} PRIVATE tarnexcore benchmark::benchmark)
endfunction()

# Test code without optimisation: a test source's big test functions cost the optimiser
# twice what parsing does (measured 44 s at -O2 against 19 s at -O0 for the largest),
# while the tests spend their time in the core, which keeps its level. Without linked
# debug info the links strip it anyway, so test objects carry none.
option(TARNEX_TEST_O0 "Compile the executables of tests/ without optimisation" ON)
function(tn_test_code_flags)
  if(NOT TARNEX_TEST_O0)
    return()
  endif()
  set(opts -O0)
  if(NOT TARNEX_LINKED_DEBUG_INFO)
    list(APPEND opts -g0)
  endif()
  get_property(targets DIRECTORY ${CMAKE_SOURCE_DIR} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(t IN LISTS targets)
    get_target_property(type ${t} TYPE)
    if(NOT type STREQUAL "EXECUTABLE")
      continue()
    endif()
    # Executables built from tests/ only: the tests, their helpers and the picture tools.
    get_target_property(srcs ${t} SOURCES)
    set(test_code ON)
    foreach(src IN LISTS srcs)
      # Generated sources (resources) go with their target.
      if(src MATCHES "^\\$<" OR src MATCHES "^${CMAKE_BINARY_DIR}/")
        continue()
      endif()
      set(rel ${src})
      if(IS_ABSOLUTE "${src}")
        file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${src})
      endif()
      if(NOT rel MATCHES "^tests/")
        set(test_code OFF)
      endif()
    endforeach()
    if(test_code)
      target_compile_options(${t} PRIVATE "$<$<CONFIG:RelWithDebInfo,Release,MinSizeRel>:${opts}>")
      list(APPEND covered ${t})
    endif()
  endforeach()
  if(TN_TEST_CODE_LIST)
    message(STATUS "Test code without optimisation: ${covered}")
  endif()
endfunction()

# The thread-sanitizer run's check of its suppressions: races on purpose, so it is a tool
# of scripts/tsan.sh and no test.
if(TARNEX_TSAN)
  add_executable(tsan_canary tests/tsan/tsancanary.cpp)
  target_link_libraries(tsan_canary PRIVATE tarnexcore)
endif()

# The guard's own test: what it takes for a QML runtime error and that it fails the test.
tn_add_test(tst_qmlerrorguard SOURCES tests/tst_qmlerrorguard.cpp)
