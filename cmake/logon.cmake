# Logon follow-up, request path, instrument catalogue and reference lists: the hub's own
# files are listed with the hub; this adds the peer's catalogue script, the tests and the
# benchmark.
target_sources(tarnexpeer_lib PRIVATE
  tests/peer/backendcatalog.h tests/peer/backendcatalog.cpp)

tn_add_test(tst_catalog SOURCES tests/hub/tst_catalog.cpp LIBS tarnexpeer_lib tarnexprobepeer)
tn_add_test(tst_requestpath SOURCES tests/hub/tst_requestpath.cpp LIBS tarnexpeer_lib tarnexprobepeer)
tn_add_test(tst_endtoend SOURCES tests/hub/tst_endtoend.cpp LIBS tarnexpeer_lib tarnexprobepeer)
tn_add_bench(bench_catalog bench/bench_catalog.cpp)
