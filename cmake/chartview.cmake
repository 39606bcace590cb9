# Chart window view under Qt Quick Test with a recording controller; the panels loaded into
# the window are the program's own and, for the combo list, a stand-in of a fixed size from
# tests/data.
add_executable(tst_chartview tests/chart/qml/tst_chartview.cpp)
target_link_libraries(tst_chartview PRIVATE tarnexcore Qt6::QuickTest)
target_compile_definitions(tst_chartview PRIVATE
  QUICK_TEST_SOURCE_DIR="${CMAKE_SOURCE_DIR}/tests/chart/qml")
qt_add_resources(tst_chartview tst_chartview_loaders PREFIX "/qml/loader"
  BASE ${CMAKE_SOURCE_DIR}/tests/data/chartloader
  FILES
    ${CMAKE_SOURCE_DIR}/tests/data/chartloader/ChartComboList.qml)
add_test(NAME tst_chartview
    COMMAND ${TN_ISOLATED} $<TARGET_FILE:tst_chartview>)
set_tests_properties(tst_chartview PROPERTIES
  ENVIRONMENT "${TN_TEST_ENV};TARNEX_TEST_SOURCE_DIR=${CMAKE_SOURCE_DIR}" TIMEOUT 300)

# The document with its real controller, against the backend and stream peers.
tn_add_test(tst_chartwinview SOURCES tests/chart/tst_chartwinview.cpp LIBS tarnexpeer_lib tarnexprobepeer)

# The Tarnex levels dialog under Qt Quick Test: a real Tarnex list and template store, a
# recording chart controller.
add_executable(tst_tarnexdialog tests/chart/qmltarnex/tst_tarnexdialog.cpp)
target_link_libraries(tst_tarnexdialog PRIVATE tarnexcore Qt6::QuickTest)
target_compile_definitions(tst_tarnexdialog PRIVATE
  QUICK_TEST_SOURCE_DIR="${CMAKE_SOURCE_DIR}/tests/chart/qmltarnex")
add_test(NAME tst_tarnexdialog
    COMMAND ${TN_ISOLATED} $<TARGET_FILE:tst_tarnexdialog>)
set_tests_properties(tst_tarnexdialog PROPERTIES
  ENVIRONMENT "${TN_TEST_ENV};TARNEX_TEST_SOURCE_DIR=${CMAKE_SOURCE_DIR}" TIMEOUT 300)
