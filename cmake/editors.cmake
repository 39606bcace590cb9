# Date, time, colour, sound and on/off editors: QML controls (resources), tested in the
# Quick test binary (cmake/qmlshell.cmake) and with the window base here.
tn_add_test(tst_dateedit SOURCES tests/windows/tst_dateedit.cpp)
qt_add_resources(tst_dateedit tst_dateedit_module PREFIX "/qml/module"
  BASE ${CMAKE_SOURCE_DIR}/tests/app/qml/module
  FILES ${CMAKE_SOURCE_DIR}/tests/app/qml/module/TestDates.qml)

# Calendar days must not shift by one away from UTC: the same tests in two other zones.
foreach(zone IN ITEMS America/New_York Asia/Tokyo)
  string(REGEX REPLACE "[^A-Za-z]" "_" tag "${zone}")
  add_test(NAME tst_qmlshell_calendar_${tag}
    COMMAND ${TN_ISOLATED} $<TARGET_FILE:tst_qmlshell> -input ${CMAKE_SOURCE_DIR}/tests/app/qml/tst_calendar.qml)
  set_tests_properties(tst_qmlshell_calendar_${tag} PROPERTIES
    ENVIRONMENT "${TN_TEST_ENV};TZ=${zone};TARNEX_TEST_SOURCE_DIR=${CMAKE_SOURCE_DIR}"
    TIMEOUT 300)
  add_test(NAME tst_dateedit_${tag}
    COMMAND ${TN_ISOLATED} $<TARGET_FILE:tst_dateedit>)
  set_tests_properties(tst_dateedit_${tag} PROPERTIES
    ENVIRONMENT "${TN_TEST_ENV};TZ=${zone};TARNEX_TEST_SOURCE_DIR=${CMAKE_SOURCE_DIR}"
    TIMEOUT 300)
endforeach()
