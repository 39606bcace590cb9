# Chart settings record: the chart document's saved choices, TPO letters, second-symbol bars.
tn_add_test(tst_chartsettings SOURCES tests/chart/data/tst_chartsettings.cpp)

# Chart settings schemas: the chart window's settings, element and study sets.
target_sources(tarnexcore PRIVATE
  src/settings/schemas/tnchartprop.cpp          # chart window settings, key sets, table-schema helpers
  src/settings/schemas/tnchartstudyprop.cpp     # element and study sets
  src/settings/schemas/tnchartdomprop.cpp       # the charts' right-edge DoM histograms
  src/settings/schemas/tncharttf2prop.cpp       # second time-frame profiles and histogram
  src/settings/schemas/tncharttradingprop.cpp   # chart trading settings
  src/settings/schemas/tnhotkeychart.cpp        # chart window hotkeys
  src/settings/schemas/tnuserprofileprop.cpp)   # profile drawings
tn_add_test(tst_chartschemas SOURCES tests/chart/data/tst_chartschemas.cpp tests/schemacheck.h)
