# Chart window: the controller, its job runner and its history loading
target_sources(tarnexcore PRIVATE
  src/module/chart/chartjobrunner.h src/module/chart/chartjobrunner.cpp
  src/module/chart/chart.h src/module/chart/chart.cpp src/module/chart/chartload.cpp)
target_sources(tarnexcore PRIVATE src/module/chart/chartlive.cpp)
# The window's own studies: the pass after a load, VWAP, TWAP, relative volume, auctions.
target_sources(tarnexcore PRIVATE src/module/chart/chartstudies.cpp)
# Limit sets and the limit checks of the chart's items.
target_sources(tarnexcore PRIVATE src/module/chart/chartlimits.cpp
  src/module/chart/clusterlimitmemo.h src/module/chart/clusterlimitmemo.cpp)
target_sources(tarnexpeer_lib PRIVATE tests/peer/demostudies.h tests/peer/demostudies.cpp)
tn_add_test(tst_chartstudypass SOURCES tests/module/chart/tst_chartstudypass.cpp
  LIBS tarnexpeer_lib tarnexprobepeer)
qt_add_resources(tst_chartstudypass tst_chartstudypass_module PREFIX "/qml/module"
  BASE ${CMAKE_SOURCE_DIR}/tests/app/qml/module
  FILES ${CMAKE_SOURCE_DIR}/tests/app/qml/module/TestChart.qml)
# The live cell checks of the last bar against whole-bar checks.
tn_add_test(tst_chartlivelimits SOURCES tests/module/chart/tst_chartlivelimits.cpp)
# Horizontal histograms, and the replies of the window's own data requests.
target_sources(tarnexcore PRIVATE src/module/chart/charthorzhist.cpp
  src/module/chart/chartreplyvalues.h src/module/chart/chartuserdata.cpp)
# Second time-frame profiles and the DoM heat map.
target_sources(tarnexcore PRIVATE src/module/chart/charttf2.cpp src/module/chart/chartheatmap.cpp)
tn_add_test(tst_charttf2heatmap SOURCES tests/module/chart/tst_charttf2heatmap.cpp
  LIBS tarnexpeer_lib tarnexprobepeer)
qt_add_resources(tst_charttf2heatmap tst_charttf2heatmap_module PREFIX "/qml/module"
  BASE ${CMAKE_SOURCE_DIR}/tests/app/qml/module
  FILES ${CMAKE_SOURCE_DIR}/tests/app/qml/module/TestChart.qml)
tn_add_test(tst_charthorzhist SOURCES tests/module/chart/tst_charthorzhist.cpp
  LIBS tarnexpeer_lib tarnexprobepeer)
qt_add_resources(tst_charthorzhist tst_charthorzhist_module PREFIX "/qml/module"
  BASE ${CMAKE_SOURCE_DIR}/tests/app/qml/module
  FILES ${CMAKE_SOURCE_DIR}/tests/app/qml/module/TestChart.qml)

# The controller against the backend and stream peers, on small test views.
tn_add_test(tst_chartwin SOURCES tests/module/chart/tst_chartwin.cpp LIBS tarnexpeer_lib tarnexprobepeer)
# Close to five minutes on a loaded machine: room above the default.
set_tests_properties(tst_chartwin PROPERTIES TIMEOUT 600)
qt_add_resources(tst_chartwin tst_chartwin_module PREFIX "/qml/module"
  BASE ${CMAKE_SOURCE_DIR}/tests/app/qml/module
  FILES ${CMAKE_SOURCE_DIR}/tests/app/qml/module/TestChart.qml
        ${CMAKE_SOURCE_DIR}/tests/app/qml/module/TestChartBare.qml)

# Apply to loaded of a 20-day footprint chart from the local cache (run by hand).
tn_add_bench(bench_chartload bench/bench_chartload.cpp)
if(TARGET bench_chartload)
  target_link_libraries(bench_chartload PRIVATE tarnexpeer_lib)
endif()

# Instrument and contract selection, control-panel restore.
target_sources(tarnexcore PRIVATE src/module/chart/chartselect.cpp)
# The drawing panel's properties and commands.
target_sources(tarnexcore PRIVATE src/module/chart/chartdrawtool.cpp)
# Snapshots: the chart's record saved, listed, loaded and deleted as group parameters.
target_sources(tarnexcore PRIVATE src/module/chart/chartsnapshot.cpp)
# Copy trading: the slave accounts of a master's chart.
target_sources(tarnexcore PRIVATE src/module/chart/chartslaves.cpp)
# Live trades into a 5-day footprint chart and the periodic refresh (run by hand).
tn_add_bench(bench_chartlive bench/bench_chartlive.cpp)
# The trades and positions lists over the chart under fills and P&L changes (run by hand).
tn_add_bench(bench_chartlists bench/bench_chartlists.cpp)
if(TARGET bench_chartlists)
  target_link_libraries(bench_chartlists PRIVATE tarnexpeer_lib tarnexprobepeer)
  target_include_directories(bench_chartlists PRIVATE ${CMAKE_SOURCE_DIR}/tests)
endif()

# Control panel setters, the view rules and menus they recompute, the combo period list.
target_sources(tarnexcore PRIVATE src/module/chart/chartpanel.cpp)
# Combo rows: other periods' bars over the chart, loaded day by day in worker jobs.
target_sources(tarnexcore PRIVATE src/module/chart/chartcombo.cpp)
# The control panel against the backend peer, on small test views and the program's view.
tn_add_test(tst_chartpanel SOURCES tests/module/chart/tst_chartpanel.cpp LIBS tarnexpeer_lib tarnexprobepeer)
# With the record and snapshot tests on the program's view: room above the default.
set_tests_properties(tst_chartpanel PROPERTIES TIMEOUT 600)
qt_add_resources(tst_chartpanel tst_chartpanel_module PREFIX "/qml/module"
  BASE ${CMAKE_SOURCE_DIR}/tests/app/qml/module
  FILES ${CMAKE_SOURCE_DIR}/tests/app/qml/module/TestChart.qml)
# Order entry from the chart: trade panel, context menu, brackets, price-axis clicks.
target_sources(tarnexcore PRIVATE src/chart/data/chartorder.h src/module/chart/chartorders.cpp)
tn_add_test(tst_chartorders SOURCES tests/module/chart/tst_chartorders.cpp
  LIBS tarnexpeer_lib tarnexprobepeer tarnexgatewaypeer)
qt_add_resources(tst_chartorders tst_chartorders_module PREFIX "/qml/module"
  BASE ${CMAKE_SOURCE_DIR}/tests/app/qml/module
  FILES ${CMAKE_SOURCE_DIR}/tests/app/qml/module/TestChartOrders.qml)
# The chart view's plot fitting.
target_sources(tarnexcore PRIVATE src/module/chart/chartview.cpp)
# Trading mode: account, position, working orders and trades.
target_sources(tarnexcore PRIVATE src/module/chart/charttrading.cpp)
# Trading mode against the backend and paper gateway peers, on a recording test view.
tn_add_test(tst_charttradingmode SOURCES tests/module/chart/tst_charttradingmode.cpp
  LIBS tarnexpeer_lib tarnexprobepeer tarnexgatewaypeer)
qt_add_resources(tst_charttradingmode tst_charttradingmode_module PREFIX "/qml/module"
  BASE ${CMAKE_SOURCE_DIR}/tests/app/qml/module
  FILES ${CMAKE_SOURCE_DIR}/tests/app/qml/module/TestChartTrading.qml)
# The chart hotkey set's dialog.
target_sources(tarnexcore PRIVATE src/module/chart/charthotkey.cpp)
# Property dialogs: the groups the setup-menu commands edit, what a closed dialog stores.
target_sources(tarnexcore PRIVATE src/module/chart/chartprops.cpp)
# The chart's setup menu: its entries, submenus and commands.
target_sources(tarnexcore PRIVATE src/module/chart/chartlists.cpp)
# The chart in market replay: the load against the replay engine.
target_sources(tarnexcore PRIVATE src/module/chart/chartreplay.cpp)
# The program's chart document and its controller trading against the paper gateway.
tn_add_test(tst_charttradingview SOURCES tests/module/chart/tst_charttradingview.cpp
  LIBS tarnexpeer_lib tarnexprobepeer tarnexgatewaypeer)
# The account box following the chart's account.
target_sources(tarnexcore PRIVATE src/module/chart/chartaccountbox.cpp)
# Trades list: position side after each trade.
target_sources(tarnexcore PRIVATE src/module/chart/chartdealsides.cpp)
# The Tarnex levels dialog's slots: the edited list applied, its named templates.
target_sources(tarnexcore PRIVATE src/module/chart/charttarnex.cpp)
# The live chart's alerts: price lines, TD Sequential, Tarnex levels.
target_sources(tarnexcore PRIVATE src/module/chart/chartalerts.cpp)
# The line dialog's side: opening, applying with undo, stepping, order and copies of lines.
target_sources(tarnexcore PRIVATE src/module/chart/chartuserlines.cpp)
tn_add_test(tst_chartlines SOURCES tests/chart/overlays/tst_chartlines.cpp LIBS tarnexpeer_lib tarnexprobepeer)
qt_add_resources(tst_chartlines tst_chartlines_module PREFIX "/qml/module"
  BASE ${CMAKE_SOURCE_DIR}/tests/app/qml/module
  FILES ${CMAKE_SOURCE_DIR}/tests/app/qml/module/TestChart.qml)
# The slave accounts dialog of a master's chart against the backend peer's copy pairs.
tn_add_test(tst_slavedialog SOURCES tests/module/chart/tst_slavedialog.cpp
  LIBS tarnexpeer_lib tarnexprobepeer tarnexgatewaypeer)
