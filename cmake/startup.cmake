# Start-up: main, single-instance guard, log handler, QML start documents

# Single-instance guard
target_sources(tarnexcore PRIVATE
  Ext/SingleApplication/instanceblock.h Ext/SingleApplication/instanceblock.cpp
  Ext/SingleApplication/singleapplication.h Ext/SingleApplication/singleapplication.cpp
  Ext/SingleApplication/singleapplication_p.h Ext/SingleApplication/singleapplication_p.cpp)

# Log handler and start-up sequence. Log lines carry function, line and file, also in
# release builds.
target_compile_definitions(tarnexcore PUBLIC QT_MESSAGELOGCONTEXT)
target_sources(tarnexcore PRIVATE
  src/app/tnlog.h src/app/tnlog.cpp
  src/app/tnstartup.h src/app/tnstartup.cpp)

# Version check and update at start
target_sources(tarnexcore PRIVATE src/app/tnupdater.h src/app/tnupdater.cpp)

# Resources: every QML document, image and font, under "qml/", "img/" and "font/".
# Kept in the core library so that the program and the tests see the same documents.
file(GLOB_RECURSE TARNEX_RESOURCE_FILES CONFIGURE_DEPENDS
  RELATIVE ${CMAKE_SOURCE_DIR}
  ${CMAKE_SOURCE_DIR}/qml/*.qml ${CMAKE_SOURCE_DIR}/qml/*.js ${CMAKE_SOURCE_DIR}/qml/qmldir
  ${CMAKE_SOURCE_DIR}/img/* ${CMAKE_SOURCE_DIR}/font/*)
qt_add_resources(tarnexcore tarnex_resources PREFIX "/" BASE ${CMAKE_SOURCE_DIR}
  FILES ${TARNEX_RESOURCE_FILES})

# The program
add_executable(Tarnex src/main.cpp)
target_link_libraries(Tarnex PRIVATE tarnexcore)
set_target_properties(Tarnex PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})

# Tests
add_executable(singleapp_helper tests/app/singleapp_helper.cpp)
target_link_libraries(singleapp_helper PRIVATE tarnexcore)
tn_add_test(tst_singleapp SOURCES tests/app/tst_singleapp.cpp)
target_compile_definitions(tst_singleapp PRIVATE
  SINGLEAPP_HELPER="$<TARGET_FILE:singleapp_helper>")
add_dependencies(tst_singleapp singleapp_helper)

tn_add_test(tst_startup SOURCES tests/app/tst_startup.cpp)
tn_add_test(tst_loghandler SOURCES tests/app/tst_loghandler.cpp LIBS tarnexpeer_lib)
target_compile_definitions(tst_startup PRIVATE TARNEX_BINARY="$<TARGET_FILE:Tarnex>")
add_dependencies(tst_startup Tarnex)
