// The chart's setup menu: the Settings submenu, the trading panels over the plot and the
// trade panel switch.
#include "chart.h"

#include "hub/tndata.h"

#include <QHash>
#include <QQuickWindow>

#include <algorithm>
#include <iterator>

namespace {

SetupItem menuItem(const QString &name, const QString &action, int type, bool visible = true)
{
    SetupItem item;
    item.name = name;
    item.action = action;
    item.type = type;
    item.visible = visible;
    return item;
}

// The trading-panel entries and the flags they switch.
const char *const kPanelEntries[] = {"open_position", "slave_accounts", "trades",
                                     "working_orders"};

} // namespace

void Chart::fillSetupMenu()
{
    settingsSubMenu.clear();
    settingsSubMenu.addItem(menuItem(tr("Hotkey"), QStringLiteral("module_hotkey"),
                                     TnSetupModel::ActionType));
    SetupItem settings = menuItem(tr("Settings"), QStringLiteral("settings_menu"),
                                  TnSetupModel::SubMenuType);
    settings.submenu = &settingsSubMenu;
    setupMenu.addItem(settings);
    setupMenu.addItem(menuItem(QString(), QStringLiteral("sep_settings"),
                               TnSetupModel::SeparatorType));
    // Shown in trading mode only; the base writes its hotkey text.
    setupMenu.addItem(menuItem(tr("Hide Trading Panel"), QStringLiteral("hide_trading_panel"),
                               TnSetupModel::SwitchType, doc.trading));
    setupMenu.addItem(menuItem(QString(), QStringLiteral("sep_trading"),
                               TnSetupModel::SeparatorType, doc.trading));

    tradingPanelsMenu.clear();
    const QString captions[] = {tr("Open Position"), tr("Slave Accounts"), tr("Trades"),
                                tr("Working Orders")};
    for (int i = 0; i < 4; ++i)
        tradingPanelsMenu.addItem(menuItem(captions[i], QLatin1String(kPanelEntries[i]),
                                           TnSetupModel::SwitchType));
    SetupItem all = menuItem(tr("Show/Hide All"), QStringLiteral("sh_all"),
                             TnSetupModel::SwitchType);
    if (hub)
        all.shortcut = hub->hotkeyChart.getHotkeyString(QStringLiteral("TradingPanelAllSH"));
    tradingPanelsMenu.addItem(all);
    SetupItem panels = menuItem(tr("Trading Panels"), QStringLiteral("trading_panels"),
                                TnSetupModel::SubMenuType, doc.trading);
    panels.submenu = &tradingPanelsMenu;
    setupMenu.addItem(panels);
    syncTradingPanelTicks();
    // A restored window state sets the flags and announces them.
    connect(this, &Chart::viewPanelChanged, this, &Chart::syncTradingPanelTicks,
            Qt::UniqueConnection);
}

void Chart::syncTradingPanelTicks()
{
    const bool on[] = {doc.view_open_pos, doc.view_slave_acc, doc.view_trades, doc.view_orders};
    for (int i = 0; i < 4; ++i) {
        const int at = tradingPanelsMenu.indexOfAction(QLatin1String(kPanelEntries[i]));
        if (at >= 0)
            tradingPanelsMenu.items[at].checked = on[i];
    }
    tradingPanelsMenu.refresh();
}

void Chart::switchTradingPanel(const QString &action)
{
    bool *flags[] = {&doc.view_open_pos, &doc.view_slave_acc, &doc.view_trades,
                     &doc.view_orders};
    if (action == QLatin1String("sh_all")) {
        // All on only when all were off.
        const bool on = std::none_of(std::begin(flags), std::end(flags),
                                     [](const bool *flag) { return *flag; });
        for (bool *flag : flags)
            *flag = on;
    } else {
        for (int i = 0; i < 4; ++i) {
            if (action == QLatin1String(kPanelEntries[i]))
                *flags[i] = !*flags[i];
        }
    }
    setupMenu.refresh();
    emit viewPanelChanged();
}

void Chart::onSetupMenu(const QString &action, const QString &baseAction, const int param)
{
    Q_UNUSED(param)
    if (!qmlWin)
        return;
    if (baseAction == QLatin1String("trading_panels")) {
        switchTradingPanel(action);
        return;
    }
    if (action == QLatin1String("hide_trading_panel")) {
        const int at = setupMenu.indexOfAction(action);
        if (at < 0)
            return;
        SetupItem &item = setupMenu.items[at];
        item.checked = !item.checked;
        qmlWin->setProperty("hideTradingPanel", item.checked);
        setupMenu.refresh();
        return;
    }
    if (action == QLatin1String("module_hotkey")) {
        hotkeyDialogShow();
        return;
    }
    if (baseAction == QLatin1String("studies")) {
        static const QHash<QString, QString> dialogs = {
                {QStringLiteral("hhist"), QStringLiteral("HHistDialog")},
                {QStringLiteral("module_vwap"), QStringLiteral("VWapDialog")},
                {QStringLiteral("grid"), QStringLiteral("GridDialog")},
                {QStringLiteral("vhist"), QStringLiteral("VHistDialog")}};
        const QString dialog = dialogs.value(action);
        if (!dialog.isEmpty())
            runDialog(dialog);
    }
}
