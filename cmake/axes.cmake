# Chart axes and tickers
target_sources(tarnexcore PRIVATE
  src/chart/tnaxis.h src/chart/tnaxis.cpp
  src/chart/dateaxisticker.h src/chart/dateaxisticker.cpp
  src/chart/priceaxisticker.h src/chart/priceaxisticker.cpp
  src/chart/leftaxisticker.h src/chart/leftaxisticker.cpp)

tn_add_test(tst_axes SOURCES tests/tst_axes.cpp)
tn_add_test(tst_tickers SOURCES tests/tst_tickers.cpp)
