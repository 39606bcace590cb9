# The core compiled in batches of sources: a batch parses the Qt and hub headers once
# instead of once per file. Sources listed below keep file-local names (constants, helpers
# in unnamed namespaces) that a neighbour in the batch also defines, so they compile alone.
option(TARNEX_UNITY "Compile the core's sources in batches" ON)
set(TN_UNITY_ALONE
  src/module/chart/chartpanel.cpp
  src/settings/schemas/tncharttf2prop.cpp
  src/module/tradingviewer/tradingviewer.cpp
  src/chart/paint/chartplottrading.cpp
  src/module/voljournal/voljournal.cpp
  src/module/tradingviewer/tradingviewerdeals.cpp
  src/module/tradersrating/tradersratingheader.cpp
  src/module/simulator/simulator.cpp
  src/module/chart/chartjobrunner.cpp
  src/app/tnhandover.cpp
  src/chart/data/barbuilders.cpp
  src/stream/tradestream.cpp
  src/stream/todaychart.cpp
  src/settings/schemas/tnuserprofileprop.cpp
  src/settings/schemas/tntradingviewerprop.cpp
  src/settings/schemas/tnhotkeychart.cpp
  src/settings/schemas/tncharttradingprop.cpp
  src/settings/schemas/tnchartstudyprop.cpp
  src/settings/schemas/tnchartdomprop.cpp
  src/replay/marketreplaysymlist.cpp
  src/module/zemreport/zemreport.cpp
  src/module/zemreport/zemdelayordermodel.cpp
  src/module/voljournal/voljournalmodel.cpp
  src/module/tradingdom/tradingdomtrading.cpp
  src/module/tradingdom/tradingdommenus.cpp
  src/module/statement/statement.cpp
  src/module/clustersearch/clustersearchmodel.cpp
  src/module/clustersearch/clustersearch.cpp
  src/module/chart/chartuserdata.cpp
  src/module/chart/charttrading.cpp
  src/module/chart/charttf2.cpp
  src/module/chart/chartstudies.cpp
  src/module/chart/chartselect.cpp
  src/module/chart/chartprops.cpp
  src/module/chart/chartorders.cpp
  src/module/chart/chartload.cpp
  src/module/chart/chartlimits.cpp
  src/module/chart/charthorzhist.cpp
  src/module/chart/chartcombo.cpp
  src/module/chart/chart.cpp
  src/module/allprices/allpricesmodel.cpp
  src/module/allprices/allprices.cpp
  src/models/combobarlistmodel.cpp
  src/hub/tndatareplies.cpp
  src/hub/tndataaccounts.cpp
  src/chart/plot/tnplottableedit.cpp
  src/chart/plot/tnplottabledraw.cpp
  src/chart/plot/mwchartplot.cpp
  src/chart/paint/chartplotvwap.cpp
  src/chart/paint/chartplottick.cpp
  src/chart/paint/chartplotstudies.cpp
  src/chart/paint/chartplotprofiles.cpp
  src/chart/paint/chartplothists.cpp
  src/chart/paint/chartplotgrid.cpp
  src/chart/paint/chartplotedge.cpp
  src/chart/paint/chartplotdouble.cpp
  src/chart/paint/chartplotcrosshair.cpp
  src/chart/paint/chartplotcluster.cpp
  src/chart/paint/chartplotbox.cpp
  src/chart/paint/chartplotbars.cpp
  src/chart/paint/chartplot.cpp
  src/chart/overlays/vwaplist.cpp
  src/chart/overlays/verthistlist.cpp
  src/chart/overlays/linelist.cpp
  src/chart/overlays/horzhistlist.cpp
  src/chart/data/footprintcells.cpp
  src/chart/data/clusterchart.cpp
  # Alone so that the batches keep the files they had before it came.
  src/limits/limitrulecheck.cpp
  src/chart/data/cellkeys.cpp
  src/chart/data/tpoletters.cpp
  src/chart/paint/textcontrast.cpp
)
if(TARNEX_UNITY)
  set_target_properties(tarnexcore PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 12)
  set_source_files_properties(${TN_UNITY_ALONE} TARGET_DIRECTORY tarnexcore
    PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
endif()
