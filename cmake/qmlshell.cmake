# QML application shell: the documents are resources (cmake/startup.cmake); this adds
# their Qt Quick Test binary. Test documents are read from tests/app/qml in the source tree.
add_executable(tst_qmlshell tests/app/qml/tst_qmlshell.cpp tests/httpprobe.h)
target_link_libraries(tst_qmlshell PRIVATE tarnexcore Qt6::QuickTest tnqmlerrorguard)
target_include_directories(tst_qmlshell PRIVATE ${CMAKE_SOURCE_DIR}/tests)
target_compile_definitions(tst_qmlshell PRIVATE
  QUICK_TEST_SOURCE_DIR="${CMAKE_SOURCE_DIR}/tests/app/qml")

add_test(NAME tst_qmlshell
    COMMAND ${TN_ISOLATED} $<TARGET_FILE:tst_qmlshell>)
set_tests_properties(tst_qmlshell PROPERTIES
  ENVIRONMENT "${TN_TEST_ENV};TARNEX_TEST_SOURCE_DIR=${CMAKE_SOURCE_DIR}"
  TIMEOUT 300)

# The same shell on two offscreen screens, the second at an offset and denser.
add_test(NAME tst_qmlshell_screens
  COMMAND ${TN_ISOLATED} $<TARGET_FILE:tst_qmlshell> -input ${CMAKE_SOURCE_DIR}/tests/app/qml/tst_screens.qml)
set_tests_properties(tst_qmlshell_screens PROPERTIES
  ENVIRONMENT "${TN_TEST_ENV};QT_QPA_PLATFORM=offscreen:configfile=${CMAKE_SOURCE_DIR}/tests/app/qml/screens.json"
  TIMEOUT 300)
