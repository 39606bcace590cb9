# Chart overlay lists: grids, horizontal and vertical histograms, VWAP, Tarnex levels,
# the time-of-day texts they share, and the limit kinds the histograms highlight with.
target_sources(tarnexcore PRIVATE
  src/limits/limittypes.h
  src/chart/timetexts.h src/chart/timetexts.cpp
  src/chart/gridtypes.h src/chart/gridtypes.cpp
  src/chart/gridlist.h src/chart/gridlist.cpp
  src/chart/horzhisttypes.h src/chart/horzhisttypes.cpp
  src/chart/horzhistlist.h src/chart/horzhistlist.cpp
  src/chart/verthisttypes.h src/chart/verthisttypes.cpp
  src/chart/verthistlist.h src/chart/verthistlist.cpp
  src/chart/vwaptypes.h src/chart/vwaptypes.cpp
  src/chart/vwapdevlist.h src/chart/vwapdevlist.cpp
  src/chart/vwaplist.h src/chart/vwaplist.cpp
  src/chart/tarnexlist.h src/chart/tarnexlist.cpp)

tn_add_test(tst_overlaylists SOURCES tests/chart/tst_overlaylists.cpp)
