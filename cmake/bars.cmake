# Chart bar records, per-bar computations, trade-to-bar builders and compact parsers.
target_sources(tarnexcore PRIVATE
  src/stream/tradeinfo.h
  src/chart/data/chartdataitem.h src/chart/data/chartdataitem.cpp
  src/chart/data/tick1secitem.h
  src/chart/data/linetickitem.h src/chart/data/linetickitem.cpp
  src/chart/data/tradingdataitem.h src/chart/data/tradingdataitem.cpp
  src/chart/data/equitydataitem.h
  src/chart/data/tradingdatacontainer.h src/chart/data/tradingdatacontainer.cpp
  src/chart/data/cellkeys.h src/chart/data/cellkeys.cpp
  src/chart/data/tpoletters.h src/chart/data/tpoletters.cpp
  src/chart/data/clusterchartitem.h src/chart/data/clusterchartitem.cpp src/chart/data/valuearea.h
  src/chart/data/tickmath.h
  src/chart/data/periodprofile.h src/chart/data/periodprofile.cpp
  src/chart/data/chartdatacontainer.h src/chart/data/chartdatacontainer.cpp
  src/chart/data/classicsymsave.h src/chart/data/classicsymsave.cpp
  src/chart/data/clusterchart.h src/chart/data/clusterchart.cpp src/chart/data/clusterchartsettings.cpp
  src/chart/data/barbuilders.h src/chart/data/barbuilders.cpp
  src/stream/todaychart.h src/stream/todaychart.cpp)

tn_add_test(tst_chartbars SOURCES tests/chart/data/tst_chartbars.cpp)
tn_add_test(tst_barbuilders SOURCES tests/chart/data/tst_barbuilders.cpp)
tn_add_test(tst_compactparsers SOURCES tests/chart/data/tst_compactparsers.cpp)
tn_add_test(tst_clustercells SOURCES tests/chart/data/tst_clustercells.cpp)
tn_add_test(tst_cellkeys SOURCES tests/chart/data/tst_cellkeys.cpp)
tn_add_test(tst_tpoletters SOURCES tests/chart/data/tst_tpoletters.cpp)
tn_add_bench(bench_bars bench/bench_bars.cpp)
