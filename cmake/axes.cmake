# Chart axes and tickers
target_sources(tarnexcore PRIVATE
  src/chart/plot/tnaxis.h src/chart/plot/tnaxis.cpp
  src/chart/plot/dateaxisticker.h src/chart/plot/dateaxisticker.cpp
  src/chart/plot/priceaxisticker.h src/chart/plot/priceaxisticker.cpp
  src/chart/plot/leftaxisticker.h src/chart/plot/leftaxisticker.cpp)

tn_add_test(tst_axes SOURCES tests/chart/plot/tst_axes.cpp)
tn_add_test(tst_tickers SOURCES tests/chart/plot/tst_tickers.cpp)

# Label passes of the time and price axes
target_sources(tarnexcore PRIVATE
  src/chart/overlays/userlinelabel.h
  src/chart/plot/dateaxis.h src/chart/plot/dateaxis.cpp
  src/chart/plot/priceaxis.h src/chart/plot/priceaxis.cpp)

tn_add_test(tst_dateaxis SOURCES tests/chart/plot/tst_dateaxis.cpp)
tn_add_test(tst_priceaxis SOURCES tests/chart/plot/tst_priceaxis.cpp)
