# Partner report window: accounts, rules and progress, its table models and types
target_sources(tarnexcore PRIVATE
  src/module/zemreportmodeltypes.h
  src/module/zemaccount.h src/module/zemaccount.cpp
  src/module/zemreportheader.h src/module/zemreportheader.cpp
  src/module/zemreportmodel.h src/module/zemreportmodel.cpp
  src/module/zemdailyreport.h src/module/zemdailyreport.cpp
  src/module/zemdelayordermodel.h src/module/zemdelayordermodel.cpp
  src/module/zemreport.h src/module/zemreport.cpp src/module/zemreportorders.cpp)

# The rules on tables; the window against the peer's partner accounts.
tn_add_test(tst_zemreport SOURCES tests/module/tst_zemreport.cpp LIBS tarnexpeer_lib tarnexprobepeer tarnexgatewaypeer)

# The view under Qt Quick Test with a recording controller.
add_executable(tst_zemreportview tests/module/qmlzem/tst_zemreportview.cpp tests/httpprobe.h)
target_include_directories(tst_zemreportview PRIVATE ${CMAKE_SOURCE_DIR}/tests)
target_link_libraries(tst_zemreportview PRIVATE tarnexcore Qt6::QuickTest)
target_compile_definitions(tst_zemreportview PRIVATE
  QUICK_TEST_SOURCE_DIR="${CMAKE_SOURCE_DIR}/tests/module/qmlzem")
add_test(NAME tst_zemreportview
    COMMAND ${TN_ISOLATED} $<TARGET_FILE:tst_zemreportview>)
set_tests_properties(tst_zemreportview PROPERTIES
  ENVIRONMENT "${TN_TEST_ENV};TARNEX_TEST_SOURCE_DIR=${CMAKE_SOURCE_DIR}" TIMEOUT 300)

# The peer's partner-firm answers.
target_sources(tarnexpeer_lib PRIVATE tests/peer/backendzem.h tests/peer/backendzem.cpp)
