# Window settings schemas (DoM, Market Watch, Time & Sales) and column widths
target_sources(tarnexcore PRIVATE
  src/tnpropshared.cpp         # style colours, font size, stretch column, confirmations
  src/tntradingdomprop.cpp     # DoM window settings and columns
  src/tndomtradingsettings.cpp # DoM trading settings
  src/tnmwprop.cpp             # Market Watch settings and columns
  src/tntimesalesprop.cpp      # Time & Sales settings and columns
  src/tnzemreportprop.cpp      # partner report settings and columns
  src/tncolsize.h src/tncolsize.cpp)

tn_add_test(tst_windowschemas SOURCES tests/tst_windowschemas.cpp tests/schemacheck.h)
tn_add_test(tst_tncolsize SOURCES tests/tst_tncolsize.cpp)
