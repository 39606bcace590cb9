# Partner report window: accounts, rules and progress, its table models and types
target_sources(tarnexcore PRIVATE
  src/module/zemreport/zemreportmodeltypes.h
  src/module/zemreport/zemaccount.h src/module/zemreport/zemaccount.cpp
  src/module/zemreport/zemreportheader.h src/module/zemreport/zemreportheader.cpp
  src/module/zemreport/zemreportmodel.h src/module/zemreport/zemreportmodel.cpp
  src/module/zemreport/zemdailyreport.h src/module/zemreport/zemdailyreport.cpp
  src/module/zemreport/zemdelayordermodel.h src/module/zemreport/zemdelayordermodel.cpp
  src/module/zemreport/zemreport.h src/module/zemreport/zemreport.cpp src/module/zemreport/zemreportorders.cpp)

# The rules on tables; the window against the peer's partner accounts.
tn_add_test(tst_zemreport SOURCES tests/module/zemreport/tst_zemreport.cpp LIBS tarnexpeer_lib tarnexprobepeer tarnexgatewaypeer)

# The view under Qt Quick Test with a recording controller.
add_executable(tst_zemreportview tests/module/zemreport/qml/tst_zemreportview.cpp tests/httpprobe.h)
target_include_directories(tst_zemreportview PRIVATE ${CMAKE_SOURCE_DIR}/tests)
target_link_libraries(tst_zemreportview PRIVATE tarnexcore Qt6::QuickTest tnqmlerrorguard)
target_compile_definitions(tst_zemreportview PRIVATE
  QUICK_TEST_SOURCE_DIR="${CMAKE_SOURCE_DIR}/tests/module/zemreport/qml")
add_test(NAME tst_zemreportview
    COMMAND ${TN_ISOLATED} $<TARGET_FILE:tst_zemreportview>)
set_tests_properties(tst_zemreportview PROPERTIES
  ENVIRONMENT "${TN_TEST_ENV};TARNEX_TEST_SOURCE_DIR=${CMAKE_SOURCE_DIR}" TIMEOUT 300)

# The peer's partner-firm answers.
target_sources(tarnexpeer_lib PRIVATE tests/peer/backendzem.h tests/peer/backendzem.cpp)
