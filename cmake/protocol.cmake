# Frames, message records and their vocabulary
target_sources(tarnexcore PRIVATE
  Share/tnbaseutils.h Share/tnbaseutils.cpp
  Share/tnmessage.h Share/tnmessage.cpp
  Share/tnbigbuffer.h Share/tndeflate.h)

tn_add_test(tst_frames SOURCES tests/protocol/tst_frames.cpp LIBS Qt6::Network ZLIB::ZLIB)
tn_add_test(tst_tnmessage SOURCES tests/protocol/tst_tnmessage.cpp)

tn_add_bench(bench_frames bench/bench_frames.cpp)
