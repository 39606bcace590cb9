# Volume Journal window: the journal rows, the header and the window with its refresh
target_sources(tarnexcore PRIVATE
  src/module/voljournal/voljournalmodel.h src/module/voljournal/voljournalmodel.cpp
  src/module/voljournal/voljournalheader.h src/module/voljournal/voljournalheader.cpp
  src/module/voljournal/voljournal.h src/module/voljournal/voljournal.cpp)

# The request and reply rules and the window against the peer's journal.
tn_add_test(tst_voljournal SOURCES tests/module/voljournal/tst_voljournal.cpp LIBS tarnexpeer_lib tarnexprobepeer)
