# Window property records: the saved control-panel state of the non-chart windows
target_sources(tarnexcore PRIVATE
  src/records/recordjson.h src/records/recordjson.cpp                   # shared date, time, today and contract rules
  src/records/timesalesprop.h src/records/timesalesprop.cpp
  src/records/alertlogprop.h src/records/alertlogprop.cpp
  src/records/voljournalprop.h src/records/voljournalprop.cpp
  src/records/allpricesprop.h src/records/allpricesprop.cpp
  src/records/clustersearchprop.h src/records/clustersearchprop.cpp
  src/records/tradingdomprop.h src/records/tradingdomprop.cpp
  src/records/positioncontrolprop.h src/records/positioncontrolprop.cpp
  src/records/simulatorprop.h src/records/simulatorprop.cpp
  src/records/statementprop.h src/records/statementprop.cpp
  src/records/tradersratingprop.h src/records/tradersratingprop.cpp
  src/records/mwchartprop.h src/records/mwchartprop.cpp)

tn_add_test(tst_records SOURCES tests/records/tst_records.cpp)
tn_add_test(tst_recordlayout SOURCES tests/records/tst_recordlayout.cpp LIBS tarnexpeer_lib tarnexprobepeer)
qt_add_resources(tst_recordlayout tst_recordlayout_module PREFIX "/qml/module"
  BASE ${CMAKE_SOURCE_DIR}/tests/app/qml/module
  FILES ${CMAKE_SOURCE_DIR}/tests/app/qml/module/TestWin.qml)
