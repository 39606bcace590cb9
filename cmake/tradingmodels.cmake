# Trading lists: accounts, positions, copy trading, orders, deals; brackets; price lists;
# connections, contract details, price choices, symbol trees; market availability
target_sources(tarnexcore PRIVATE
  src/pricelevellist.h src/pricelevellist.cpp
  src/tradesizestat.h src/tradesizestat.cpp
  src/limitapplyg.h src/limitapplyg.cpp
  src/tradetexts.h src/tradetexts.cpp
  src/orderparam.h src/orderparam.cpp
  src/orderparamsave.h src/orderparamsave.cpp
  src/brackettemplate.h src/brackettemplate.cpp
  src/accountitem.h src/itemlistmodel.h
  src/accountlistmodel.h src/accountlistmodel.cpp
  src/accpositem.h
  src/accposmodel.h src/accposmodel.cpp
  src/masterslavemodel.h src/masterslavemodel.cpp
  src/orderitem.h
  src/ordermodel.h src/ordermodel.cpp
  src/dealitem.h src/dealitem.cpp
  src/dealmodel.h src/dealmodel.cpp
  src/exchconnmodel.h src/exchconnmodel.cpp
  src/contrspecmodel.h src/contrspecmodel.cpp
  src/tnpricelistmodel.h src/tnpricelistmodel.cpp
  src/symboltreemodel.h src/symboltreemodel.cpp
  src/marketavailability.h src/marketavailability.cpp)

# The peer library is made by a later fragment.
cmake_language(DEFER CALL target_sources tarnexpeer_lib PRIVATE
  tests/peer/backendaccounts.h tests/peer/backendaccounts.cpp)

tn_add_test(tst_pricelists SOURCES tests/tst_pricelists.cpp)
tn_add_test(tst_tradingmodels SOURCES tests/tst_tradingmodels.cpp)
tn_add_test(tst_accounts SOURCES tests/tst_accounts.cpp LIBS tarnexpeer_lib tarnexprobepeer tarnexgatewaypeer)
tn_add_bench(bench_pricelists bench/bench_pricelists.cpp)
