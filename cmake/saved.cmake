# Saved-object packing
target_sources(tarnexcore PRIVATE src/records/tnbasejson.h src/records/tnbasejson.cpp)
tn_add_test(tst_tnbasejson SOURCES tests/records/tst_tnbasejson.cpp)
