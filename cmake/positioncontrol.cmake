# Position Control window: account, position and order tables, their titles, the controller
target_sources(tarnexcore PRIVATE
  src/settings/schemas/tnposctrlprop.cpp
  src/module/posctrlmodeltypes.h src/module/posctrlrows.h
  src/module/posctrlheaders.h src/module/posctrlheaders.cpp
  src/module/posctrlacc.h src/module/posctrlacc.cpp
  src/module/posctrlpos.h src/module/posctrlpos.cpp
  src/module/posctrlorder.h src/module/posctrlorder.cpp
  src/module/positioncontrol.h src/module/positioncontrol.cpp)

# The window against the loopback backend and paper gateway, its document loaded.
tn_add_test(tst_positioncontrol SOURCES tests/module/tst_positioncontrol.cpp
  LIBS tarnexpeer_lib tarnexprobepeer tarnexgatewaypeer)
tn_add_bench(bench_positioncontrol bench/bench_positioncontrol.cpp)

# Its account size, account edit and risk management dialogs against the loopback peers.
tn_add_test(tst_accountdialogs SOURCES tests/module/tst_accountdialogs.cpp
  LIBS tarnexpeer_lib tarnexprobepeer tarnexgatewaypeer)
