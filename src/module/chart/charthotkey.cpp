// The chart hotkeys: the shared set's dialog, the menu texts and actions they bind, and
// the small hotkey handlers.
#include "chart.h"

#include "hub/tndata.h"
#include "market/symbolinfoitem.h"

void Chart::hotkeyDialogShow()
{
    if (!hub)
        return;
    callQml("propertyDialogShow", {QStringLiteral("module_hotkey"), tr("HOTKEY"),
                                   QVariant::fromValue<QObject *>(&hub->hotkeyChart), true});
}

void Chart::SetupHotkey()
{
    // Sent before the hub test, so the QML side is told to update even when there is no hub and
    // the menus stay as they were.
    callQml("updateHotkey");
    if (!hub)
        return;
    const auto text = [this](const char *key) {
        return hub->hotkeyChart.getHotkeyString(QLatin1String(key));
    };
    const auto set = [](TnSetupModel &menu, const char *action, const QString &shortcut) {
        // The action is looked up by name in its menu. One that is absent gives a negative index
        // and is passed over, since items[at] needs a valid position.
        const int at = menu.indexOfAction(QLatin1String(action));
        if (at < 0)
            return;
        menu.items[at].shortcut = shortcut;
        menu.refresh();
    };
    set(setupMenu, "contr_spec", text("ContrSpec"));
    set(hideMenu, "hide_poc", text("HidePOC"));
    set(contextMenu, "buy_best_bid", text("BuyBestBid"));
    set(contextMenu, "sell_best_ask", text("SellBestAsk"));
    set(contextMenu, "trade_out", text("TradeOut"));
    set(contextMenu, "breakeven", text("MoveStopBreakeven"));
    set(studiesMenu, "module_vwap", text("VWAP"));
    set(tradingPanelsMenu, "sh_all", text("TradingPanelAllSH"));
    set(clusterLimitMenu, "maxTrade", text("BizEdoru"));
}

void Chart::applyHotkeys()
{
    if (!qmlWin || !hub)
        return;
    // Actions are found by name in the QML window and left alone when absent. Their texts come
    // from globalHotkey, while SetupHotkey() reads hotkeyChart.
    if (QObject *action = findCtrl(QStringLiteral("actDrawTool")))
        action->setProperty("shortcut", hub->globalHotkey.getString(QStringLiteral("DrawTool")));
    if (QObject *action = findCtrl(QStringLiteral("actUserLineAlert")))
        action->setProperty("shortcut",
                            hub->globalHotkey.getString(QStringLiteral("UserLineAlert")));
}

void Chart::hotkeyCrosshair()
{
    if (!hasPlot())
        return;
    plot->slot_ChartCtrl(CcCrosshair);
    plotItem->update();
}

void Chart::heatmapSwich()
{
    // The switch does nothing without a plot item, applied settings and a symbol with withDom set,
    // on tick and reverse charts, or from a timeFrame of 3600 up: 3599 passes, 3600 returns.
    if (!plotItem || !applied || !symbol || doc.chartType == TnQmlType::TickChart
        || doc.chartType == TnQmlType::ReverseChart || doc.timeFrame >= 3600
        || !symbol->withDom)
        return;
    const QString show = QStringLiteral("Show");
    doc.stHeatmap.setBool(show, !doc.stHeatmap.getBool(show));
    // Applied as its dialog would: a layout then keeps it.
    doc.stHeatmap.isDefault = false;
    // The flipped value must be in doc.stHeatmap before this call, which passes only a name and an
    // action.
    propDialogRes(QStringLiteral("module_stHeatmap"), TnBaseProp::ApplyRes);
}
