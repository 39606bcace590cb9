# Plot engine: value range, layers, layouts, tickers, axes, plottables, plot root, chart item
target_sources(tarnexcore PRIVATE
  Ext/qcustomplot/qcp.h Ext/qcustomplot/qcp.cpp
  Ext/qcustomplot/qcprange.h Ext/qcustomplot/qcprange.cpp
  Ext/qcustomplot/qcplayer.h Ext/qcustomplot/qcplayer.cpp
  Ext/qcustomplot/qcplayoutelement.h Ext/qcustomplot/qcplayoutelement.cpp
  Ext/qcustomplot/qcpmargingroup.h Ext/qcustomplot/qcpmargingroup.cpp
  Ext/qcustomplot/qcplayout.h Ext/qcustomplot/qcplayout.cpp
  Ext/qcustomplot/qcplayoutgrid.h Ext/qcustomplot/qcplayoutgrid.cpp
  Ext/qcustomplot/qcplayoutinset.h Ext/qcustomplot/qcplayoutinset.cpp
  Ext/qcustomplot/qcaxisticker.h Ext/qcustomplot/qcaxisticker.cpp
  Ext/qcustomplot/qcaxispainter.h Ext/qcustomplot/qcaxispainter.cpp
  Ext/qcustomplot/qcaxis.h Ext/qcustomplot/qcaxis.cpp
  Ext/qcustomplot/qcaxisrect.h Ext/qcustomplot/qcaxisrect.cpp
  Ext/qcustomplot/qcpabstractplottable.h Ext/qcustomplot/qcpabstractplottable.cpp
  Ext/qcustomplot/qcustomplot.h Ext/qcustomplot/qcustomplot.cpp
  Ext/qcustomplot/qllineplotitem.h Ext/qcustomplot/qllineplotitem.cpp)

tn_add_test(tst_qcprange SOURCES tests/plot/tst_qcprange.cpp)
tn_add_test(tst_qcplayout SOURCES tests/plot/tst_qcplayout.cpp)
tn_add_test(tst_qcpaxis SOURCES tests/plot/tst_qcpaxis.cpp)
tn_add_test(tst_qcplot SOURCES tests/plot/tst_qcplot.cpp)
tn_add_test(tst_qllineplotitem SOURCES tests/plot/tst_qllineplotitem.cpp)
target_compile_definitions(tst_qllineplotitem PRIVATE SRCDIR_FALLBACK="${CMAKE_SOURCE_DIR}")

tn_add_bench(bench_plot bench/bench_plot.cpp)
