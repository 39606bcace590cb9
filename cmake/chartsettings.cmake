# Chart settings record: the chart document's saved choices, TPO letters, second-symbol bars.
tn_add_test(tst_chartsettings SOURCES tests/tst_chartsettings.cpp)

# Chart settings schemas: the chart window's settings, element and study sets.
target_sources(tarnexcore PRIVATE
  src/tnchartprop.cpp          # chart window settings, key sets, table-schema helpers
  src/tnchartstudyprop.cpp     # element and study sets
  src/tnchartdomprop.cpp       # the charts' right-edge DoM histograms
  src/tncharttradingprop.cpp   # chart trading settings
  src/tnhotkeychart.cpp)       # chart window hotkeys
tn_add_test(tst_chartschemas SOURCES tests/tst_chartschemas.cpp tests/schemacheck.h)
