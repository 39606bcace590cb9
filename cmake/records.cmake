# Window property records: the saved control-panel state of the non-chart windows
target_sources(tarnexcore PRIVATE
  src/recordjson.h src/recordjson.cpp                   # shared date, time, today and contract rules
  src/timesalesprop.h src/timesalesprop.cpp
  src/alertlogprop.h src/alertlogprop.cpp
  src/voljournalprop.h src/voljournalprop.cpp
  src/allpricesprop.h src/allpricesprop.cpp
  src/clustersearchprop.h src/clustersearchprop.cpp
  src/tradingdomprop.h src/tradingdomprop.cpp
  src/positioncontrolprop.h src/positioncontrolprop.cpp
  src/simulatorprop.h src/simulatorprop.cpp
  src/statementprop.h src/statementprop.cpp
  src/tradersratingprop.h src/tradersratingprop.cpp
  src/mwchartprop.h src/mwchartprop.cpp)

tn_add_test(tst_records SOURCES tests/tst_records.cpp)
tn_add_test(tst_recordlayout SOURCES tests/tst_recordlayout.cpp LIBS tarnexpeer_lib tarnexprobepeer)
qt_add_resources(tst_recordlayout tst_recordlayout_module PREFIX "/qml/module"
  BASE ${CMAKE_SOURCE_DIR}/tests/qml/module
  FILES ${CMAKE_SOURCE_DIR}/tests/qml/module/TestWin.qml)
