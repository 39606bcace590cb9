# Chart painter's trading marks: working orders, brackets, position, own trades, P/L texts.
target_sources(tarnexcore PRIVATE src/chart/paint/chartplottrading.cpp)

tn_add_test(tst_charttrading SOURCES tests/module/chart/tst_charttrading.cpp tests/chartpaintrig.h)
