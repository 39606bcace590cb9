# Number and price texts, session arithmetic, instrument records, shared list models,
# enumerations published to QML and the QML type registration.

# Instrument records and the symbol list
target_sources(tarnexcore PRIVATE
  src/market/tnsymbolitem.h src/market/tnsymbolitem.cpp
  src/market/symbolinfoitem.h src/market/symbolinfoitem.cpp
  src/market/tnsymbollist.h src/market/tnsymbollist.cpp src/market/fastjson.h src/market/fastjson.cpp
  src/market/minicontract.h src/market/minicontract.cpp)

# Hub texts and session arithmetic (declared in tndata.h), and price texts in runs
target_sources(tarnexcore PRIVATE src/hub/tndatatexts.cpp src/hub/pricetexts.h src/hub/pricetexts.cpp)

# Shared list models and the table header base
target_sources(tarnexcore PRIVATE
  src/models/tnidnamemodel.h src/models/tnidnamemodel.cpp
  src/market/symbolhistmodel.h src/market/symbolhistmodel.cpp
  src/settings/tnsetupmodel.h src/settings/tnsetupmodel.cpp
  src/windows/headermodel.h src/windows/headermodel.cpp)

# Enumerations published to QML and the registration of the QML types
target_sources(tarnexcore PRIVATE
  src/app/tnqmltype.h src/app/tnqmltype.cpp
  src/module/marketwatch/mwmodeltypes.h src/module/alertlog/alertlogmodeltypes.h
  src/module/timesales/timesalesmodeltypes.h src/module/voljournal/voljournalmodeltypes.h
  src/module/allprices/allpricesmodeltypes.h src/module/clustersearch/clustersearchmodeltypes.h
  src/module/tradingdom/tradingdommodeltypes.h)

# Tests and benchmarks
tn_add_test(tst_texts SOURCES tests/models/tst_texts.cpp)
tn_add_test(tst_session SOURCES tests/models/tst_session.cpp)
tn_add_test(tst_listmodels SOURCES tests/models/tst_listmodels.cpp)
tn_add_test(tst_qmltypes SOURCES tests/models/tst_qmltypes.cpp)
tn_add_bench(bench_texts bench/bench_texts.cpp)
tn_add_test(tst_fastjson SOURCES tests/models/tst_fastjson.cpp)
