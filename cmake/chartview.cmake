# Chart window view under Qt Quick Test with a recording controller; the panels loaded into
# the window are the program's own.
add_executable(tst_chartview tests/module/chart/qml/tst_chartview.cpp)
target_link_libraries(tst_chartview PRIVATE tarnexcore Qt6::QuickTest tnqmlerrorguard)
target_compile_definitions(tst_chartview PRIVATE
  QUICK_TEST_SOURCE_DIR="${CMAKE_SOURCE_DIR}/tests/module/chart/qml")
add_test(NAME tst_chartview
    COMMAND ${TN_ISOLATED} $<TARGET_FILE:tst_chartview>)
set_tests_properties(tst_chartview PROPERTIES
  ENVIRONMENT "${TN_TEST_ENV};TARNEX_TEST_SOURCE_DIR=${CMAKE_SOURCE_DIR}" TIMEOUT 300)

# The document with its real controller, against the backend and stream peers.
tn_add_test(tst_chartwinview SOURCES tests/module/chart/tst_chartwinview.cpp LIBS tarnexpeer_lib tarnexprobepeer)

# The Tarnex levels dialog under Qt Quick Test: a real Tarnex list and template store, a
# recording chart controller.
add_executable(tst_tarnexdialog tests/chart/overlays/qmltarnex/tst_tarnexdialog.cpp)
target_link_libraries(tst_tarnexdialog PRIVATE tarnexcore Qt6::QuickTest tnqmlerrorguard)
target_compile_definitions(tst_tarnexdialog PRIVATE
  QUICK_TEST_SOURCE_DIR="${CMAKE_SOURCE_DIR}/tests/chart/overlays/qmltarnex")
add_test(NAME tst_tarnexdialog
    COMMAND ${TN_ISOLATED} $<TARGET_FILE:tst_tarnexdialog>)
set_tests_properties(tst_tarnexdialog PROPERTIES
  ENVIRONMENT "${TN_TEST_ENV};TARNEX_TEST_SOURCE_DIR=${CMAKE_SOURCE_DIR}" TIMEOUT 300)

# The user line, delta type and trade-out dialogs under Qt Quick Test: a real LineItemSetup
# in a recording window controller.
add_executable(tst_linedialogs tests/chart/overlays/qmlline/tst_linedialogs.cpp)
target_link_libraries(tst_linedialogs PRIVATE tarnexcore Qt6::QuickTest tnqmlerrorguard)
target_compile_definitions(tst_linedialogs PRIVATE
  QUICK_TEST_SOURCE_DIR="${CMAKE_SOURCE_DIR}/tests/chart/overlays/qmlline")
add_test(NAME tst_linedialogs
    COMMAND ${TN_ISOLATED} $<TARGET_FILE:tst_linedialogs>)
set_tests_properties(tst_linedialogs PROPERTIES
  ENVIRONMENT "${TN_TEST_ENV};TARNEX_TEST_SOURCE_DIR=${CMAKE_SOURCE_DIR}" TIMEOUT 300)
# The study dialogs of the chart (horizontal and vertical histograms, VWAP, grid) under Qt
# Quick Test: the chart's real lists in a recording chart controller.
add_executable(tst_studydialogs tests/chart/overlays/qmlstudies/tst_studydialogs.cpp)
target_link_libraries(tst_studydialogs PRIVATE tarnexcore Qt6::QuickTest tnqmlerrorguard)
target_compile_definitions(tst_studydialogs PRIVATE
  QUICK_TEST_SOURCE_DIR="${CMAKE_SOURCE_DIR}/tests/chart/overlays/qmlstudies")
add_test(NAME tst_studydialogs
    COMMAND ${TN_ISOLATED} $<TARGET_FILE:tst_studydialogs>)
set_tests_properties(tst_studydialogs PROPERTIES
  ENVIRONMENT "${TN_TEST_ENV};TARNEX_TEST_SOURCE_DIR=${CMAKE_SOURCE_DIR}" TIMEOUT 300)
# The band sizes in a locale with a decimal comma.
add_test(NAME tst_studydialogs_de
    COMMAND ${TN_ISOLATED} $<TARGET_FILE:tst_studydialogs> -input
      ${CMAKE_SOURCE_DIR}/tests/chart/overlays/qmlstudies/tst_vwapdialog.qml VWapDialog::test_bandSizeText)
set_tests_properties(tst_studydialogs_de PROPERTIES
  ENVIRONMENT "${TN_TEST_ENV};TARNEX_TEST_SOURCE_DIR=${CMAKE_SOURCE_DIR};LC_ALL=de_DE.UTF-8" TIMEOUT 120)
# The text, Fibonacci and pen drawing dialogs under Qt Quick Test: a real DrawItemSetup and
# Fibonacci template store in a recording chart controller.
add_executable(tst_drawdialogs tests/chart/draw/qml/tst_drawdialogs.cpp)
target_link_libraries(tst_drawdialogs PRIVATE tarnexcore Qt6::QuickTest tnqmlerrorguard)
target_compile_definitions(tst_drawdialogs PRIVATE
  QUICK_TEST_SOURCE_DIR="${CMAKE_SOURCE_DIR}/tests/chart/draw/qml")
add_test(NAME tst_drawdialogs
    COMMAND ${TN_ISOLATED} $<TARGET_FILE:tst_drawdialogs>)
set_tests_properties(tst_drawdialogs PROPERTIES
  ENVIRONMENT "${TN_TEST_ENV};TARNEX_TEST_SOURCE_DIR=${CMAKE_SOURCE_DIR}" TIMEOUT 300)
# The level texts in a locale with a decimal comma.
add_test(NAME tst_drawdialogs_de
    COMMAND ${TN_ISOLATED} $<TARGET_FILE:tst_drawdialogs> -input
      ${CMAKE_SOURCE_DIR}/tests/chart/draw/qml/tst_dtfiboprop.qml DtFiboProp::test_levelTexts)
set_tests_properties(tst_drawdialogs_de PROPERTIES
  ENVIRONMENT "${TN_TEST_ENV};TARNEX_TEST_SOURCE_DIR=${CMAKE_SOURCE_DIR};LC_ALL=de_DE.UTF-8" TIMEOUT 120)
