# Trading lists: accounts, positions, copy trading, orders, deals; brackets; price lists
target_sources(tarnexcore PRIVATE
  src/pricelevellist.h src/pricelevellist.cpp
  src/tradesizestat.h src/tradesizestat.cpp
  src/limitapplyg.h src/limitapplyg.cpp
  src/tradetexts.h src/tradetexts.cpp
  src/orderparam.h src/orderparam.cpp
  src/orderparamsave.h src/orderparamsave.cpp
  src/brackettemplate.h src/brackettemplate.cpp
  src/accountitem.h
  src/accountlistmodel.h src/accountlistmodel.cpp
  src/accpositem.h
  src/accposmodel.h src/accposmodel.cpp
  src/masterslavemodel.h src/masterslavemodel.cpp
  src/orderitem.h
  src/ordermodel.h src/ordermodel.cpp
  src/dealitem.h src/dealitem.cpp
  src/dealmodel.h src/dealmodel.cpp)

tn_add_test(tst_pricelists SOURCES tests/tst_pricelists.cpp)
tn_add_test(tst_tradingmodels SOURCES tests/tst_tradingmodels.cpp)
tn_add_bench(bench_pricelists bench/bench_pricelists.cpp)
