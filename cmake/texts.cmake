# Number and price texts, session arithmetic, instrument records, shared list models,
# enumerations published to QML and the QML type registration.

# Instrument records and the symbol list
target_sources(tarnexcore PRIVATE
  src/tnsymbolitem.h src/tnsymbolitem.cpp
  src/symbolinfoitem.h src/symbolinfoitem.cpp
  src/tnsymbollist.h src/tnsymbollist.cpp src/fastjson.h src/fastjson.cpp)

# Hub texts and session arithmetic (declared in tndata.h)
target_sources(tarnexcore PRIVATE src/tndatatexts.cpp)

# Shared list models and the table header base
target_sources(tarnexcore PRIVATE
  src/tnidnamemodel.h src/tnidnamemodel.cpp
  src/symbolhistmodel.h src/symbolhistmodel.cpp
  src/tnsetupmodel.h src/tnsetupmodel.cpp
  src/headermodel.h src/headermodel.cpp)

# Enumerations published to QML and the registration of the QML types
target_sources(tarnexcore PRIVATE
  src/tnqmltype.h src/tnqmltype.cpp
  src/module/mwmodeltypes.h src/module/alertlogmodeltypes.h
  src/module/timesalesmodeltypes.h src/module/voljournalmodeltypes.h
  src/module/allpricesmodeltypes.h src/module/clustersearchmodeltypes.h
  src/module/tradingdommodeltypes.h)

# Tests and benchmarks
tn_add_test(tst_texts SOURCES tests/tst_texts.cpp)
tn_add_test(tst_session SOURCES tests/tst_session.cpp)
tn_add_test(tst_listmodels SOURCES tests/tst_listmodels.cpp)
tn_add_test(tst_qmltypes SOURCES tests/tst_qmltypes.cpp)
tn_add_bench(bench_texts bench/bench_texts.cpp)
tn_add_test(tst_fastjson SOURCES tests/tst_fastjson.cpp)
