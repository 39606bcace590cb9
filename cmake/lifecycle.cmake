# Layouts, desktops, close and exit of the hub
target_sources(tarnexcore PRIVATE
  src/layout/tnlayoutdata.cpp
  src/layout/tnlayout.h src/layout/tnlayout.cpp
  src/layout/tndesktop.h src/layout/tndesktop.cpp
  src/hub/tndatalayout.cpp
  src/hub/tndatahotkeys.cpp
  src/hub/tndataclose.cpp)

# Limit sets and templates, the property saver and the drawing store of the user data
target_sources(tarnexcore PRIVATE
  src/limits/limititem.h
  src/limits/limitlist.h src/limits/limitlist.cpp
  src/limits/tnlimit.h src/limits/tnlimit.cpp
  src/limits/tnlimitfactory.h src/limits/tnlimitfactory.cpp
  src/limits/tnlimittemplate.h src/limits/tnlimittemplate.cpp
  src/settings/tnpropsaver.h src/settings/tnpropsaver.cpp
  src/records/tnuserdraws.h src/records/tnuserdraws.cpp)

# Diagnostic report of the log handler
target_sources(tarnexcore PRIVATE src/app/diaginfo.h src/app/diaginfo.cpp)

tn_add_test(tst_layouts SOURCES tests/layout/tst_layouts.cpp)
qt_add_resources(tst_layouts tst_layouts_module PREFIX "/qml/module"
  BASE ${CMAKE_SOURCE_DIR}/tests/app/qml/module
  FILES ${CMAKE_SOURCE_DIR}/tests/app/qml/module/TestWin.qml)
# Desktops on two offscreen screens, the second at an offset.
tn_add_test(tst_desktops SOURCES tests/layout/tst_desktops.cpp
  ENV "QT_QPA_PLATFORM=offscreen:configfile=${CMAKE_SOURCE_DIR}/tests/app/qml/screens.json")
qt_add_resources(tst_desktops tst_desktops_module PREFIX "/qml/module"
  BASE ${CMAKE_SOURCE_DIR}/tests/app/qml/module
  FILES ${CMAKE_SOURCE_DIR}/tests/app/qml/module/TestWin.qml)
# Global hotkeys over module windows on the desktop test's screens; a Volume Journal is the
# test window under that class's document name.
tn_add_test(tst_hotkeys SOURCES tests/hub/tst_hotkeys.cpp
  ENV "QT_QPA_PLATFORM=offscreen:configfile=${CMAKE_SOURCE_DIR}/tests/app/qml/screens.json")
configure_file(${CMAKE_SOURCE_DIR}/tests/app/qml/module/TestWin.qml
  ${CMAKE_CURRENT_BINARY_DIR}/tst_hotkeys_module/VolJournal.qml COPYONLY)
qt_add_resources(tst_hotkeys tst_hotkeys_module PREFIX "/qml/module"
  BASE ${CMAKE_SOURCE_DIR}/tests/app/qml/module
  FILES ${CMAKE_SOURCE_DIR}/tests/app/qml/module/TestWin.qml)
qt_add_resources(tst_hotkeys tst_hotkeys_journal PREFIX "/qml/module"
  BASE ${CMAKE_CURRENT_BINARY_DIR}/tst_hotkeys_module
  FILES ${CMAKE_CURRENT_BINARY_DIR}/tst_hotkeys_module/VolJournal.qml)
tn_add_test(tst_close SOURCES tests/layout/tst_close.cpp)
qt_add_resources(tst_close tst_close_module PREFIX "/qml/module"
  BASE ${CMAKE_SOURCE_DIR}/tests/app/qml/module
  FILES ${CMAKE_SOURCE_DIR}/tests/app/qml/module/TestWin.qml)

tn_add_test(tst_limits SOURCES tests/layout/tst_limits.cpp)
tn_add_test(tst_limitsync SOURCES tests/layout/tst_limitsync.cpp LIBS tarnexpeer_lib tarnexprobepeer)
