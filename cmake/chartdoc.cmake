# Chart document: user lines with their undo stack and the chart data container's user-line
# side; the drawing records and lists.
target_sources(tarnexcore PRIVATE
  src/chart/drawitem.h src/chart/drawitem.cpp
  src/chart/drawitemsetup.h src/chart/drawitemsetup.cpp
  src/chart/drawlist.h src/chart/drawlist.cpp
  src/chart/lineitem.h src/chart/lineitem.cpp
  src/chart/lineundostack.h src/chart/lineundostack.cpp
  src/chart/linelist.h src/chart/linelist.cpp
  src/chart/tnlines.h src/chart/tnlines.cpp)

tn_add_test(tst_userlines SOURCES tests/chart/tst_userlines.cpp)

# Today's chart on the backend peer.
target_sources(tarnexpeer_lib PRIVATE tests/peer/backendtoday.h tests/peer/backendtoday.cpp)
tn_add_test(tst_todaychart SOURCES tests/chart/tst_todaychart.cpp LIBS tarnexpeer_lib tarnexprobepeer)
tn_add_test(tst_peertodaybars SOURCES tests/peer/tst_peertodaybars.cpp LIBS tarnexpeer_lib tarnexprobepeer)
tn_add_test(tst_peermarket SOURCES tests/peer/tst_peermarket.cpp LIBS tarnexpeer_lib tarnexprobepeer)
tn_add_test(tst_chartdoc SOURCES tests/chart/tst_chartdoc.cpp)

# Chart document: study groups, studies, combo rows and the chart's trading records.
target_sources(tarnexcore PRIVATE
  src/models/combobarlistmodel.h src/models/combobarlistmodel.cpp
  src/chart/clusterchartrecords.h
  src/chart/clusterchartstudies.cpp)
tn_add_test(tst_chartstudies SOURCES tests/chart/tst_chartstudies.cpp)
tn_add_bench(bench_chartdoc bench/bench_chartdoc.cpp)
