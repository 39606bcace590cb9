# Layouts, desktops, close and exit of the hub
target_sources(tarnexcore PRIVATE
  src/tnlayoutdata.cpp
  src/tnlayout.h src/tnlayout.cpp
  src/tndesktop.h src/tndesktop.cpp
  src/tndatalayout.cpp
  src/tndataclose.cpp)

# Limit sets and templates, the property saver and the drawing store of the user data
target_sources(tarnexcore PRIVATE
  src/limititem.h
  src/limitlist.h src/limitlist.cpp
  src/tnlimit.h src/tnlimit.cpp
  src/tnlimitfactory.h src/tnlimitfactory.cpp
  src/tnlimittemplate.h src/tnlimittemplate.cpp
  src/tnpropsaver.h src/tnpropsaver.cpp
  src/tnuserdraws.h src/tnuserdraws.cpp)

# Diagnostic report of the log handler
target_sources(tarnexcore PRIVATE src/diaginfo.h src/diaginfo.cpp)

tn_add_test(tst_layouts SOURCES tests/tst_layouts.cpp)
qt_add_resources(tst_layouts tst_layouts_module PREFIX "/qml/module"
  BASE ${CMAKE_SOURCE_DIR}/tests/qml/module
  FILES ${CMAKE_SOURCE_DIR}/tests/qml/module/TestWin.qml)
# Desktops on two offscreen screens, the second at an offset.
tn_add_test(tst_desktops SOURCES tests/tst_desktops.cpp
  ENV "QT_QPA_PLATFORM=offscreen:configfile=${CMAKE_SOURCE_DIR}/tests/qml/screens.json")
qt_add_resources(tst_desktops tst_desktops_module PREFIX "/qml/module"
  BASE ${CMAKE_SOURCE_DIR}/tests/qml/module
  FILES ${CMAKE_SOURCE_DIR}/tests/qml/module/TestWin.qml)
tn_add_test(tst_close SOURCES tests/tst_close.cpp)
qt_add_resources(tst_close tst_close_module PREFIX "/qml/module"
  BASE ${CMAKE_SOURCE_DIR}/tests/qml/module
  FILES ${CMAKE_SOURCE_DIR}/tests/qml/module/TestWin.qml)

tn_add_test(tst_limits SOURCES tests/tst_limits.cpp)
tn_add_test(tst_limitsync SOURCES tests/tst_limitsync.cpp LIBS tarnexpeer_lib tarnexprobepeer)
