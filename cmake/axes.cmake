# Chart axes and tickers
target_sources(tarnexcore PRIVATE
  src/chart/tnaxis.h src/chart/tnaxis.cpp
  src/chart/dateaxisticker.h src/chart/dateaxisticker.cpp
  src/chart/priceaxisticker.h src/chart/priceaxisticker.cpp
  src/chart/leftaxisticker.h src/chart/leftaxisticker.cpp)

tn_add_test(tst_axes SOURCES tests/chart/tst_axes.cpp)
tn_add_test(tst_tickers SOURCES tests/chart/tst_tickers.cpp)

# Label passes of the time and price axes
target_sources(tarnexcore PRIVATE
  src/chart/userlinelabel.h
  src/chart/dateaxis.h src/chart/dateaxis.cpp
  src/chart/priceaxis.h src/chart/priceaxis.cpp)

tn_add_test(tst_dateaxis SOURCES tests/chart/tst_dateaxis.cpp)
tn_add_test(tst_priceaxis SOURCES tests/chart/tst_priceaxis.cpp)
