# Chart painter's crosshair box, studies, VWAP, TWAP and unfinished-auction lines.
target_sources(tarnexcore PRIVATE
  src/chart/linebatch.h
  src/chart/chartplotcrosshair.cpp
  src/chart/chartplotstudies.cpp
  src/chart/chartplotvwap.cpp)

tn_add_test(tst_chartpaintstudies SOURCES tests/chart/tst_chartpaintstudies.cpp tests/chartpaintrig.h)

# The picture run's saved studies of the demo user.
target_sources(tarnexpeer_lib PRIVATE tests/peer/backendchartstudies.cpp)
