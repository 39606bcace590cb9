# Chart document: user lines with their undo stack and the chart data container's user-line
# side; the drawing records and lists.
target_sources(tarnexcore PRIVATE
  src/chart/draw/drawitem.h src/chart/draw/drawitem.cpp
  src/chart/draw/drawitemsetup.h src/chart/draw/drawitemsetup.cpp
  src/chart/draw/drawlist.h src/chart/draw/drawlist.cpp
  src/chart/overlays/lineitem.h src/chart/overlays/lineitem.cpp
  src/chart/overlays/lineundostack.h src/chart/overlays/lineundostack.cpp
  src/chart/overlays/linelist.h src/chart/overlays/linelist.cpp
  src/chart/overlays/tnlines.h src/chart/overlays/tnlines.cpp)

tn_add_test(tst_userlines SOURCES tests/chart/overlays/tst_userlines.cpp)

# Today's chart on the backend peer.
target_sources(tarnexpeer_lib PRIVATE tests/peer/backendtoday.h tests/peer/backendtoday.cpp)
tn_add_test(tst_todaychart SOURCES tests/stream/tst_todaychart.cpp LIBS tarnexpeer_lib tarnexprobepeer)
tn_add_test(tst_peertodaybars SOURCES tests/peer/tst_peertodaybars.cpp LIBS tarnexpeer_lib tarnexprobepeer)
tn_add_test(tst_peermarket SOURCES tests/peer/tst_peermarket.cpp LIBS tarnexpeer_lib tarnexprobepeer)
tn_add_test(tst_chartdoc SOURCES tests/chart/data/tst_chartdoc.cpp)

# Chart document: study groups, studies, combo rows and the chart's trading records.
target_sources(tarnexcore PRIVATE
  src/models/combobarlistmodel.h src/models/combobarlistmodel.cpp
  src/chart/data/clusterchartrecords.h
  src/chart/data/clusterchartstudies.cpp)
tn_add_test(tst_chartstudies SOURCES tests/chart/data/tst_chartstudies.cpp)
tn_add_bench(bench_chartdoc bench/bench_chartdoc.cpp)
