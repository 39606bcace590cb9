# Chart plottable base, draw pass and user-line editing
target_sources(tarnexcore PRIVATE
  src/chart/plot/tnplottable.h src/chart/plot/tnplottable.cpp
  src/chart/plot/tnplottableedit.cpp
  src/chart/plot/tnplottabledraw.cpp
  src/hub/tndataplot.cpp)

tn_add_test(tst_plottable SOURCES tests/chart/plot/tst_plottable.cpp)
