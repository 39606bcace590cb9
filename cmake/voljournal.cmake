# Volume Journal window: the journal rows, the header and the window with its refresh
target_sources(tarnexcore PRIVATE
  src/module/voljournalmodel.h src/module/voljournalmodel.cpp
  src/module/voljournalheader.h src/module/voljournalheader.cpp
  src/module/voljournal.h src/module/voljournal.cpp)

# The request and reply rules and the window against the peer's journal.
tn_add_test(tst_voljournal SOURCES tests/module/tst_voljournal.cpp LIBS tarnexpeer_lib tarnexprobepeer)
