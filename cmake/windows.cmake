# Window base, window list and the hub's window factory and window services
target_sources(tarnexcore PRIVATE
  src/layout/tnlayoutdata.h
  src/windows/tnwinmodel.h src/windows/tnwinmodel.cpp
  src/windows/tnbasewin.h src/windows/tnbasewin.cpp src/windows/tnbasewinlimits.cpp
  src/windows/tnbasewinpricealert.cpp
  src/models/exportcsv.h src/models/exportcsv.cpp)

# Tests: the module window of the tests is a resource at the place of the real ones.
tn_add_test(tst_windows SOURCES tests/windows/tst_windows.cpp)
qt_add_resources(tst_windows tst_windows_module PREFIX "/qml/module"
  BASE ${CMAKE_SOURCE_DIR}/tests/app/qml/module
  FILES ${CMAKE_SOURCE_DIR}/tests/app/qml/module/TestWin.qml
        ${CMAKE_SOURCE_DIR}/tests/app/qml/module/TestSingle.qml
        ${CMAKE_SOURCE_DIR}/tests/app/qml/module/TestClone.qml)

# CSV files; the decimal point of the doubles comes from a locale that writes a comma.
tn_add_test(tst_exportcsv SOURCES tests/windows/tst_exportcsv.cpp ENV LC_ALL=de_DE.UTF-8)
# Writes doubles under a locale given by the test.
add_executable(exportcsv_helper tests/windows/exportcsv_helper.cpp)
target_link_libraries(exportcsv_helper PRIVATE tarnexcore)
target_compile_definitions(tst_exportcsv PRIVATE
  EXPORTCSV_HELPER="$<TARGET_FILE:exportcsv_helper>")
add_dependencies(tst_exportcsv exportcsv_helper)
tn_add_test(tst_windowlimits SOURCES tests/windows/tst_windowlimits.cpp LIBS tarnexpeer_lib tarnexprobepeer)
tn_add_bench(bench_windowlimits bench/bench_windowlimits.cpp)
