# Window settings schemas (DoM, Market Watch, Time & Sales) and column widths
target_sources(tarnexcore PRIVATE
  src/settings/tnpropshared.cpp         # style colours, font size, stretch column, confirmations
  src/settings/schemas/tntradingdomprop.cpp     # DoM window settings and columns
  src/settings/schemas/tndomtradingsettings.cpp # DoM trading settings
  src/settings/schemas/tnmwprop.cpp             # Market Watch settings and columns
  src/settings/schemas/tntimesalesprop.cpp      # Time & Sales settings and columns
  src/settings/schemas/tnallpricesprop.cpp      # All Prices settings and columns
  src/settings/schemas/tnclustersearchprop.cpp  # Cluster Search settings and columns
  src/settings/schemas/tnvoljournalprop.cpp     # Volume Journal settings and columns
  src/settings/schemas/tnzemreportprop.cpp      # partner report settings and columns
  src/settings/schemas/tntradersratingprop.cpp  # Traders Rating settings and columns
  src/settings/schemas/tnalertlogprop.cpp       # Alert Log settings
  src/settings/schemas/tnmwchartprop.cpp        # market-watch chart style
  src/settings/schemas/tnserverpricealertprop.cpp # Server Price Alert settings
  src/windows/tncolsize.h src/windows/tncolsize.cpp)

tn_add_test(tst_windowschemas SOURCES tests/settings/tst_windowschemas.cpp tests/schemacheck.h)
tn_add_test(tst_tncolsize SOURCES tests/settings/tst_tncolsize.cpp)
