# Chart painter's crosshair box, studies, VWAP, TWAP and unfinished-auction lines.
target_sources(tarnexcore PRIVATE
  src/chart/paint/linebatch.h
  src/chart/paint/textimages.h src/chart/paint/textimages.cpp
  src/chart/paint/chartplotcrosshair.cpp
  src/chart/paint/chartplotstudies.cpp
  src/chart/paint/chartplotvwap.cpp)

tn_add_test(tst_chartpaintstudies SOURCES tests/chart/paint/tst_chartpaintstudies.cpp tests/chartpaintrig.h)

# The picture run's saved studies of the demo user.
target_sources(tarnexpeer_lib PRIVATE tests/peer/backendchartstudies.cpp)
