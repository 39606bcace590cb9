# Data hub: construction, start-up sequence, root windows and the backend link
set(TARNEX_BACKEND_DOMAIN ".tarnex.invalid" CACHE STRING
    "Domain suffix cut from backend host names for the \"BackendSrv\" display")

target_sources(tarnexcore PRIVATE
  src/hub/tndata.h src/hub/tndata.cpp src/app/fuzzyround.h
  src/hub/tndatalink.cpp)
set_source_files_properties(src/hub/tndatalink.cpp PROPERTIES COMPILE_DEFINITIONS
  "TN_BACKEND_DOMAIN=\"${TARNEX_BACKEND_DOMAIN}\"")

# Logon exchange and message dispatcher
set(TARNEX_WEB_SITE "https://www.tarnex.invalid" CACHE STRING
    "Product web site; the download page is its \"/downloads/\"")
target_sources(tarnexcore PRIVATE src/hub/tndatalogon.cpp)

# Hub areas, one source file each
target_sources(tarnexcore PRIVATE
  src/hub/tndatarequests.cpp src/hub/tndatacatalog.cpp
  src/hub/tndataaccounts.cpp
  src/hub/tndataconnections.cpp
  src/hub/tndatachart.cpp src/hub/tndatareplies.cpp src/hub/tndataparams.cpp
  src/hub/tndatastreams.cpp
  src/hub/tndatatoday.cpp
  src/hub/tndatawindows.cpp
  src/hub/tndatatrading.cpp
  src/hub/tndatapassword.cpp
  src/hub/tndataglobal.cpp
  src/models/colorpalette.h src/models/colorpalette.cpp
  src/models/alertlogitem.h src/hub/tndataalerts.cpp
  src/app/tnsoundplayer.h src/app/tnsoundplayer.cpp
  src/market/priceserveralertmodel.h src/market/priceserveralertmodel.cpp
  src/hub/tndatapricealerts.cpp src/hub/tndatalineclip.cpp)
set_source_files_properties(src/hub/tndatalogon.cpp PROPERTIES COMPILE_DEFINITIONS
  "TN_WEB_SITE=\"${TARNEX_WEB_SITE}\"")

tn_add_test(tst_backendlink SOURCES tests/hub/tst_backendlink.cpp LIBS tarnexpeer_lib tarnexprobepeer)
tn_add_test(tst_tndata SOURCES tests/hub/tst_tndata.cpp LIBS tarnexpeer_lib tarnexprobepeer)
tn_add_test(tst_logon SOURCES tests/hub/tst_logon.cpp LIBS tarnexpeer_lib tarnexprobepeer)
tn_add_test(tst_globalprop SOURCES tests/hub/tst_globalprop.cpp)
tn_add_test(tst_priceserveralerts SOURCES tests/hub/tst_priceserveralerts.cpp LIBS tarnexpeer_lib tarnexprobepeer)
tn_add_test(tst_lineclipboard SOURCES tests/hub/tst_lineclipboard.cpp)

# Trade-gateway connections: the peer's connection list and the hub's requests, in C++ and
# from QML.
# The peer library is made by a later fragment.
cmake_language(DEFER CALL target_sources tarnexpeer_lib PRIVATE
  tests/peer/backendgates.h tests/peer/backendgates.cpp)
tn_add_test(tst_gateconnections SOURCES tests/hub/tst_gateconnections.cpp
  LIBS tarnexpeer_lib tarnexprobepeer)
add_executable(tst_gateconnectionsqml tests/hub/qmlconn/tst_gateconnectionsqml.cpp)
target_include_directories(tst_gateconnectionsqml PRIVATE ${CMAKE_SOURCE_DIR}/tests)
target_link_libraries(tst_gateconnectionsqml PRIVATE
  tarnexcore tarnexpeer_lib tarnexprobepeer tarnexgatewaypeer Qt6::QuickTest tnqmlerrorguard)
target_compile_definitions(tst_gateconnectionsqml PRIVATE
  QUICK_TEST_SOURCE_DIR="${CMAKE_SOURCE_DIR}/tests/hub/qmlconn")
add_test(NAME tst_gateconnectionsqml
    COMMAND ${TN_ISOLATED} $<TARGET_FILE:tst_gateconnectionsqml>)
set_tests_properties(tst_gateconnectionsqml PROPERTIES
  ENVIRONMENT "${TN_TEST_ENV};TARNEX_TEST_SOURCE_DIR=${CMAKE_SOURCE_DIR}" TIMEOUT 300)
