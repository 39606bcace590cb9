# Trading lists: accounts, positions, copy trading, orders, deals; brackets; price lists;
# connections, contract details, price choices, symbol trees; market availability
target_sources(tarnexcore PRIVATE
  src/models/pricelevellist.h src/models/pricelevellist.cpp
  src/stream/tradesizestat.h src/stream/tradesizestat.cpp
  src/limits/limitapplyg.h src/limits/limitapplyg.cpp
  src/limits/limithighlighttable.h src/limits/limithighlighttable.cpp
  src/limits/limitrulecheck.h src/limits/limitrulecheck.cpp
  src/trading/tradetexts.h src/trading/tradetexts.cpp
  src/trading/orderparam.h src/trading/orderparam.cpp
  src/trading/orderparamsave.h src/trading/orderparamsave.cpp
  src/trading/brackettemplate.h src/trading/brackettemplate.cpp
  src/tradingmodels/accountitem.h src/tradingmodels/itemlistmodel.h
  src/tradingmodels/accountlistmodel.h src/tradingmodels/accountlistmodel.cpp
  src/tradingmodels/accpositem.h
  src/tradingmodels/accposmodel.h src/tradingmodels/accposmodel.cpp
  src/tradingmodels/masterslavemodel.h src/tradingmodels/masterslavemodel.cpp
  src/tradingmodels/orderitem.h
  src/tradingmodels/ordermodel.h src/tradingmodels/ordermodel.cpp
  src/tradingmodels/dealitem.h src/tradingmodels/dealitem.cpp
  src/tradingmodels/dealmodel.h src/tradingmodels/dealmodel.cpp
  src/tradingmodels/exchconnmodel.h src/tradingmodels/exchconnmodel.cpp
  src/market/contrspecmodel.h src/market/contrspecmodel.cpp
  src/tradingmodels/tnpricelistmodel.h src/tradingmodels/tnpricelistmodel.cpp
  src/market/symboltreemodel.h src/market/symboltreemodel.cpp
  src/market/symboltreeitem.h src/market/symboltreeitem.cpp
  src/market/symbollookupmodel.h src/market/symbollookupmodel.cpp
  src/market/marketavailability.h src/market/marketavailability.cpp)

# The peer library is made by a later fragment.
cmake_language(DEFER CALL target_sources tarnexpeer_lib PRIVATE
  tests/peer/backendaccounts.h tests/peer/backendaccounts.cpp)

tn_add_test(tst_pricelists SOURCES tests/tradingmodels/tst_pricelists.cpp)
tn_add_test(tst_tradingmodels SOURCES tests/tradingmodels/tst_tradingmodels.cpp)
tn_add_test(tst_accounts SOURCES tests/tradingmodels/tst_accounts.cpp LIBS tarnexpeer_lib tarnexprobepeer tarnexgatewaypeer)
tn_add_bench(bench_pricelists bench/bench_pricelists.cpp)
