# Data hub
target_sources(tarnexcore PRIVATE src/tndata.h src/tndata.cpp)
