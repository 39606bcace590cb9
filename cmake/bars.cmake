# Chart bar records, per-bar computations, trade-to-bar builders and compact parsers.
target_sources(tarnexcore PRIVATE
  src/stream/tradeinfo.h
  src/chart/chartdataitem.h src/chart/chartdataitem.cpp
  src/chart/tick1secitem.h
  src/chart/linetickitem.h src/chart/linetickitem.cpp
  src/chart/tradingdataitem.h src/chart/tradingdataitem.cpp
  src/chart/equitydataitem.h
  src/chart/tradingdatacontainer.h src/chart/tradingdatacontainer.cpp
  src/chart/clusterchartitem.h src/chart/clusterchartitem.cpp src/chart/valuearea.h
  src/chart/periodprofile.h src/chart/periodprofile.cpp
  src/chart/chartdatacontainer.h src/chart/chartdatacontainer.cpp
  src/chart/classicsymsave.h src/chart/classicsymsave.cpp
  src/chart/clusterchart.h src/chart/clusterchart.cpp src/chart/clusterchartsettings.cpp
  src/chart/barbuilders.h src/chart/barbuilders.cpp
  src/stream/todaychart.h src/stream/todaychart.cpp)

tn_add_test(tst_chartbars SOURCES tests/chart/tst_chartbars.cpp)
tn_add_test(tst_barbuilders SOURCES tests/chart/tst_barbuilders.cpp)
tn_add_test(tst_compactparsers SOURCES tests/chart/tst_compactparsers.cpp)
tn_add_test(tst_clustercells SOURCES tests/chart/tst_clustercells.cpp)
tn_add_bench(bench_bars bench/bench_bars.cpp)
