# Chart painter: the paint pass, cell drawing, the footprint cluster and the drawing tools.
target_sources(tarnexcore PRIVATE
  src/chart/chartplot.h src/chart/chartplot.cpp
  src/chart/chartplotcells.cpp
  src/chart/chartplotcluster.cpp
  src/chart/tndrawtool.h src/chart/tndrawtool.cpp)

tn_add_test(tst_chartpaint SOURCES tests/tst_chartpaint.cpp tests/chartpaintrig.h)
tn_add_bench(bench_chartpaint bench/bench_chartpaint.cpp)
