# Settings model and the application's settings sets
target_sources(tarnexcore PRIVATE
  src/settings/tnbaseprop.h src/settings/tnbaseprop.cpp
  src/settings/tnglobalprop.cpp       # application settings
  src/app/tnglobalhotkey.cpp     # global hotkeys
  src/settings/tnalertprop.cpp        # alert and sound settings, custom colours
  src/settings/schemas/tnhotkeydom.cpp        # DoM hotkeys
  src/app/tnutils.h src/app/tnutils.cpp
  src/chart/overlays/lineitemsetup.h src/chart/overlays/lineitemsetup.cpp)

tn_add_test(tst_tnbaseprop SOURCES tests/settings/tst_tnbaseprop.cpp tests/schemacheck.h)
tn_add_test(tst_appschemas SOURCES tests/settings/tst_appschemas.cpp tests/schemacheck.h)
tn_add_bench(bench_prop bench/bench_prop.cpp)
