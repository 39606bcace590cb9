# Precompiled Qt headers: nearly every source parses the same Qt headers, which is most of
# its compile time. The core has its own; every other target that links the core (tests,
# benchmarks, the peer, the program) reuses the core's, or one with the test library's
# headers too when it links that library.
set(TN_PCH_HEADERS
  <QObject> <QString> <QStringList> <QList> <QVector> <QHash> <QMap> <QSet> <QVariant>
  <QDateTime> <QTimer> <QJsonObject> <QJsonArray> <QJsonDocument> <QAbstractListModel>
  <QColor> <QFont> <QImage> <QPainter> <QQmlEngine> <QQuickItem> <QSslSocket>
  <memory> <functional> <algorithm>)
# Off by default: with g++ a precompiled form of these headers is ~150-250 MB, and loading
# it costs a test source nearly what parsing the headers does (measured 1.8-3.8 s against
# 5-7 s), while the core's batched sources parse them once per batch anyway.
option(TARNEX_PCH "Precompiled Qt headers" OFF)
if(TARNEX_PCH)
  target_precompile_headers(tarnexcore PRIVATE ${TN_PCH_HEADERS})
  add_library(tn_pch STATIC ${CMAKE_SOURCE_DIR}/cmake/pch.cpp)
  target_link_libraries(tn_pch PRIVATE tarnexcore Qt6::Test)
  target_precompile_headers(tn_pch PRIVATE ${TN_PCH_HEADERS} <QtTest>)
  function(tn_reuse_pch)
    get_property(targets DIRECTORY ${CMAKE_SOURCE_DIR} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(t IN LISTS targets)
      get_target_property(type ${t} TYPE)
      if(t STREQUAL "tn_pch" OR NOT (type STREQUAL "EXECUTABLE" OR type STREQUAL "STATIC_LIBRARY"))
        continue()
      endif()
      get_target_property(libs ${t} LINK_LIBRARIES)
      if(NOT libs OR NOT "tarnexcore" IN_LIST libs)
        continue()
      endif()
      # The test library's headers must be on the path for its precompiled form.
      if("Qt6::Test" IN_LIST libs OR "Qt6::QuickTest" IN_LIST libs)
        target_precompile_headers(${t} REUSE_FROM tn_pch)
      else()
        target_precompile_headers(${t} REUSE_FROM tarnexcore)
      endif()
    endforeach()
  endfunction()
endif()
