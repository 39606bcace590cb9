# Chart settings record: the chart document's saved choices, TPO letters, second-symbol bars.
tn_add_test(tst_chartsettings SOURCES tests/tst_chartsettings.cpp)
