# Chart painter: the paint pass, cell drawing, the footprint cluster and the drawing tools.
target_sources(tarnexcore PRIVATE
  src/chart/paint/chartplot.h src/chart/paint/chartplot.cpp
  src/chart/paint/chartplotcells.cpp
  src/chart/paint/chartplotcluster.cpp
  src/chart/data/footprintcells.h src/chart/data/footprintcells.cpp
  src/chart/paint/chartplotdouble.cpp   # double footprint
  src/chart/paint/chartplotbox.cpp      # box charts
  src/chart/paint/chartpaintutil.h
  src/chart/paint/textcontrast.h src/chart/paint/textcontrast.cpp # numbers readable on their cells' fills
  src/chart/paint/studyrows.h src/chart/paint/studyrows.cpp # study values read once per paint
  src/chart/paint/pixelruns.h src/chart/paint/pixelruns.cpp
  src/chart/paint/barspans.h src/chart/paint/barspans.cpp # compact bar prices for zoomed-out bar charts
  src/chart/paint/tickrows.h src/chart/paint/tickrows.cpp # the rows of the bars' ticks for a paint
  src/chart/paint/cellspans.h src/chart/paint/cellspans.cpp # compact cell spans for zoomed-out footprints
  src/chart/paint/chartplotbars.cpp     # bars, candles, line charts, combo rows, second symbol
  src/chart/paint/chartplottick.cpp     # tick charts
  src/chart/paint/chartplotedge.cpp     # right-edge DoM and flow columns, last price
  src/chart/paint/chartplothists.cpp    # contract lines, histogram rows, zones, horizontal histograms
  src/chart/paint/chartplotprofiles.cpp # second time-frame period profiles and histogram
  src/chart/paint/chartplotgrid.cpp     # the user's time, zone and price grids
  src/chart/paint/gridperiods.h
  src/chart/paint/chartplotheatmap.cpp  # the DoM heat map behind the bars
  src/chart/draw/drawcoords.h src/chart/draw/tndrawtool.h src/chart/draw/tndrawtool.cpp
  src/chart/draw/pixelpen.h src/chart/draw/pixelpen.cpp
  src/chart/plot/tradingviewerplot.h src/chart/plot/tradingviewerplot.cpp
  src/chart/plot/mwchartplot.h src/chart/plot/mwchartplot.cpp
  src/chart/draw/userprofiledata.h src/chart/draw/userprofiledata.cpp
  src/chart/draw/tndrawtoolprofile.cpp) # user-drawn profiles

tn_add_test(tst_chartpaint SOURCES tests/chart/paint/tst_chartpaint.cpp tests/chartpaintrig.h)
tn_add_test(tst_chartpaintbars SOURCES tests/chart/paint/tst_chartpaintbars.cpp tests/chartpaintrig.h)
tn_add_test(tst_chartpaintedge SOURCES tests/chart/paint/tst_chartpaintedge.cpp tests/chartpaintrig.h)
tn_add_test(tst_chartpainthists SOURCES tests/chart/paint/tst_chartpainthists.cpp tests/chartpaintrig.h)
tn_add_test(tst_chartpaintprofiles SOURCES tests/chart/paint/tst_chartpaintprofiles.cpp tests/chartpaintrig.h)
tn_add_test(tst_chartpaintgrid SOURCES tests/chart/paint/tst_chartpaintgrid.cpp tests/chartpaintrig.h)
tn_add_test(tst_chartpaintcluster SOURCES tests/chart/paint/tst_chartpaintcluster.cpp tests/chartpaintrig.h)
tn_add_test(tst_smallplots SOURCES tests/chart/plot/tst_smallplots.cpp tests/chartpaintrig.h)
tn_add_test(tst_drawtool SOURCES tests/chart/draw/tst_drawtool.cpp tests/chartpaintrig.h)
tn_add_bench(bench_chartpaint bench/bench_chartpaint.cpp)
tn_add_bench(bench_drawtool bench/bench_drawtool.cpp)
# The trading viewer's paints over 50,000 bars and 5,000 deals; 30 days of bar history.
tn_add_bench(bench_smallcharts bench/bench_smallcharts.cpp)
