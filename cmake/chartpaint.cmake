# Chart painter: the paint pass, cell drawing, the footprint cluster and the drawing tools.
target_sources(tarnexcore PRIVATE
  src/chart/chartplot.h src/chart/chartplot.cpp
  src/chart/chartplotcells.cpp
  src/chart/chartplotcluster.cpp
  src/chart/footprintcells.h src/chart/footprintcells.cpp
  src/chart/chartplotdouble.cpp   # double footprint
  src/chart/chartplotbox.cpp      # box charts
  src/chart/chartpaintutil.h
  src/chart/chartplotbars.cpp     # bars, candles, line charts, combo rows, second symbol
  src/chart/chartplottick.cpp     # tick charts
  src/chart/chartplotedge.cpp     # right-edge DoM and flow columns, last price
  src/chart/chartplothists.cpp    # contract lines, histogram rows, zones, horizontal histograms
  src/chart/chartplotprofiles.cpp # second time-frame period profiles and histogram
  src/chart/chartplotgrid.cpp     # the user's time, zone and price grids
  src/chart/gridperiods.h
  src/chart/chartplotheatmap.cpp  # the DoM heat map behind the bars
  src/chart/drawcoords.h src/chart/tndrawtool.h src/chart/tndrawtool.cpp
  src/chart/tradingviewerplot.h src/chart/tradingviewerplot.cpp
  src/chart/mwchartplot.h src/chart/mwchartplot.cpp
  src/chart/userprofiledata.h src/chart/userprofiledata.cpp
  src/chart/tndrawtoolprofile.cpp) # user-drawn profiles

tn_add_test(tst_chartpaint SOURCES tests/chart/tst_chartpaint.cpp tests/chartpaintrig.h)
tn_add_test(tst_chartpaintbars SOURCES tests/chart/tst_chartpaintbars.cpp tests/chartpaintrig.h)
tn_add_test(tst_chartpaintedge SOURCES tests/chart/tst_chartpaintedge.cpp tests/chartpaintrig.h)
tn_add_test(tst_chartpainthists SOURCES tests/chart/tst_chartpainthists.cpp tests/chartpaintrig.h)
tn_add_test(tst_chartpaintprofiles SOURCES tests/chart/tst_chartpaintprofiles.cpp tests/chartpaintrig.h)
tn_add_test(tst_chartpaintgrid SOURCES tests/chart/tst_chartpaintgrid.cpp tests/chartpaintrig.h)
tn_add_test(tst_chartpaintcluster SOURCES tests/chart/tst_chartpaintcluster.cpp tests/chartpaintrig.h)
tn_add_test(tst_smallplots SOURCES tests/chart/tst_smallplots.cpp tests/chartpaintrig.h)
tn_add_test(tst_drawtool SOURCES tests/chart/tst_drawtool.cpp tests/chartpaintrig.h)
tn_add_bench(bench_chartpaint bench/bench_chartpaint.cpp)
tn_add_bench(bench_drawtool bench/bench_drawtool.cpp)
