# Saved-object packing
target_sources(tarnexcore PRIVATE src/tnbasejson.h src/tnbasejson.cpp)
tn_add_test(tst_tnbasejson SOURCES tests/tst_tnbasejson.cpp)
