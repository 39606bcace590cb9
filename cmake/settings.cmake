# Settings model and the application's settings sets
target_sources(tarnexcore PRIVATE
  src/tnbaseprop.h src/tnbaseprop.cpp
  src/tnglobalprop.cpp       # application settings
  src/tnglobalhotkey.cpp     # global hotkeys
  src/tnalertprop.cpp        # alert and sound settings, custom colours
  src/tnhotkeydom.cpp        # DoM hotkeys
  src/tnutils.h src/tnutils.cpp
  src/chart/lineitemsetup.h src/chart/lineitemsetup.cpp)

tn_add_test(tst_tnbaseprop SOURCES tests/tst_tnbaseprop.cpp tests/schemacheck.h)
tn_add_test(tst_appschemas SOURCES tests/tst_appschemas.cpp tests/schemacheck.h)
tn_add_bench(bench_prop bench/bench_prop.cpp)
