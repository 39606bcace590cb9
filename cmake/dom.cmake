# DoM trading window: ladder model and column titles
target_sources(tarnexcore PRIVATE
  src/module/domrow.h
  src/module/tradingdommodel.h src/module/tradingdommodel.cpp
  src/module/tradingdomheader.h src/module/tradingdomheader.cpp)

tn_add_test(tst_domladder SOURCES tests/tst_domladder.cpp)
