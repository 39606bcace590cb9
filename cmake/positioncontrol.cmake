# Position Control window: account, position and order tables, their titles, the controller
target_sources(tarnexcore PRIVATE
  src/settings/schemas/tnposctrlprop.cpp
  src/module/positioncontrol/posctrlmodeltypes.h src/module/positioncontrol/posctrlrows.h
  src/module/positioncontrol/posctrlheaders.h src/module/positioncontrol/posctrlheaders.cpp
  src/module/positioncontrol/posctrlacc.h src/module/positioncontrol/posctrlacc.cpp
  src/module/positioncontrol/posctrlpos.h src/module/positioncontrol/posctrlpos.cpp
  src/module/positioncontrol/posctrlorder.h src/module/positioncontrol/posctrlorder.cpp
  src/module/positioncontrol/positioncontrol.h src/module/positioncontrol/positioncontrol.cpp)

# The window against the loopback backend and paper gateway, its document loaded.
tn_add_test(tst_positioncontrol SOURCES tests/module/positioncontrol/tst_positioncontrol.cpp
  LIBS tarnexpeer_lib tarnexprobepeer tarnexgatewaypeer)
tn_add_bench(bench_positioncontrol bench/bench_positioncontrol.cpp)

# Its account size, account edit and risk management dialogs against the loopback peers.
tn_add_test(tst_accountdialogs SOURCES tests/module/positioncontrol/tst_accountdialogs.cpp
  LIBS tarnexpeer_lib tarnexprobepeer tarnexgatewaypeer)
