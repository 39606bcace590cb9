# Data hub: construction, start-up sequence, root windows and the backend link
set(TARNEX_BACKEND_DOMAIN ".tarnex.invalid" CACHE STRING
    "Domain suffix cut from backend host names for the \"BackendSrv\" display")

target_sources(tarnexcore PRIVATE
  src/tndata.h src/tndata.cpp src/fuzzyround.h
  src/tndatalink.cpp)
set_source_files_properties(src/tndatalink.cpp PROPERTIES COMPILE_DEFINITIONS
  "TN_BACKEND_DOMAIN=\"${TARNEX_BACKEND_DOMAIN}\"")

# Logon exchange and message dispatcher
set(TARNEX_WEB_SITE "https://www.tarnex.invalid" CACHE STRING
    "Product web site; the download page is its \"/downloads/\"")
target_sources(tarnexcore PRIVATE src/tndatalogon.cpp)

# Hub areas, one source file each
target_sources(tarnexcore PRIVATE
  src/tndatarequests.cpp src/tndatacatalog.cpp
  src/tndataaccounts.cpp
  src/tndatachart.cpp src/tndatareplies.cpp src/tndataparams.cpp
  src/tndatastreams.cpp
  src/tndatatoday.cpp
  src/tndatawindows.cpp
  src/tndatatrading.cpp
  src/tndataglobal.cpp
  src/colorpalette.h src/colorpalette.cpp
  src/alertlogitem.h src/tndataalerts.cpp
  src/tnsoundplayer.h src/tnsoundplayer.cpp
  src/priceserveralertmodel.h src/priceserveralertmodel.cpp)
set_source_files_properties(src/tndatalogon.cpp PROPERTIES COMPILE_DEFINITIONS
  "TN_WEB_SITE=\"${TARNEX_WEB_SITE}\"")

tn_add_test(tst_backendlink SOURCES tests/tst_backendlink.cpp LIBS tarnexpeer_lib tarnexprobepeer)
tn_add_test(tst_tndata SOURCES tests/tst_tndata.cpp LIBS tarnexpeer_lib tarnexprobepeer)
tn_add_test(tst_logon SOURCES tests/tst_logon.cpp LIBS tarnexpeer_lib tarnexprobepeer)
tn_add_test(tst_globalprop SOURCES tests/tst_globalprop.cpp)
tn_add_test(tst_priceserveralerts SOURCES tests/tst_priceserveralerts.cpp)
