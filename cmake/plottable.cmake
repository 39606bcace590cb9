# Chart plottable base, draw pass and user-line editing
target_sources(tarnexcore PRIVATE
  src/chart/tnplottable.h src/chart/tnplottable.cpp
  src/chart/tnplottableedit.cpp
  src/chart/tnplottabledraw.cpp
  src/hub/tndataplot.cpp)

tn_add_test(tst_plottable SOURCES tests/chart/tst_plottable.cpp)
