# Template files: named text templates, the template file record and the hub's export and
# import of limit templates, chart snapshots and Tarnex level templates
target_sources(tarnexcore PRIVATE
  src/models/templatestrsave.h src/models/templatestrsave.cpp
  src/records/tntemplatesave.h src/records/tntemplatesave.cpp
  src/hub/tndatatemplates.cpp)

tn_add_test(tst_templates SOURCES tests/hub/tst_templates.cpp LIBS tarnexpeer_lib tarnexprobepeer)
