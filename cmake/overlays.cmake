# Chart overlay lists: grids, horizontal and vertical histograms, VWAP, Tarnex levels,
# the time-of-day texts they share, and the limit kinds the histograms highlight with.
target_sources(tarnexcore PRIVATE
  src/limits/limittypes.h
  src/chart/overlays/timetexts.h src/chart/overlays/timetexts.cpp
  src/chart/overlays/gridtypes.h src/chart/overlays/gridtypes.cpp
  src/chart/overlays/gridlist.h src/chart/overlays/gridlist.cpp
  src/chart/overlays/horzhisttypes.h src/chart/overlays/horzhisttypes.cpp
  src/chart/overlays/horzhistlist.h src/chart/overlays/horzhistlist.cpp
  src/chart/overlays/verthisttypes.h src/chart/overlays/verthisttypes.cpp
  src/chart/overlays/verthistlist.h src/chart/overlays/verthistlist.cpp
  src/chart/overlays/vwaptypes.h src/chart/overlays/vwaptypes.cpp
  src/chart/overlays/vwapdevlist.h src/chart/overlays/vwapdevlist.cpp
  src/chart/overlays/vwaplist.h src/chart/overlays/vwaplist.cpp
  src/chart/overlays/tarnexlist.h src/chart/overlays/tarnexlist.cpp)

tn_add_test(tst_overlaylists SOURCES tests/chart/overlays/tst_overlaylists.cpp)
