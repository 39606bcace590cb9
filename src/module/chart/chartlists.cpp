// The chart's setup menu: its entries and submenus, and the commands they send (limit and
// overlay dialogs, trading panels, line clipboard, account dialogs, switches).
#include "chart.h"

#include "hub/tndata.h"
#include "chart/overlays/linelist.h"
#include "limits/limitlist.h"

#include <QLoggingCategory>
#include <QHash>
#include <QQuickWindow>

#include <algorithm>
#include <iterator>

// Builds a tree of setup entries keyed by text ids, then turns a chosen id back into a dialog or a
// change of chart state. fillSetupMenu fills the submenu models, links them into setupMenu by
// pointer and copies the document's flags into the ticks. onSetupMenu gets the chosen id with the
// id of its parent submenu, and needs both because ids such as "vol" and "slave_accounts" occur in
// more than one menu. The panel, hide and mini contract handlers write the new state to doc, which
// is where the next build reads the panel and hide ticks from. An id therefore has to be spelled
// the same where it is added and where it is handled.
Q_DECLARE_LOGGING_CATEGORY(lcChart)

namespace {

// Fields not named here keep the defaults of SetupItem. Callers that need a submenu, shortcut or
// colour set it on the returned item before adding it.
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
    // A separator has no text but still carries an id, so it can be looked up and shown or hidden
    // like an entry; sep_trading follows the trading mode this way.
    const auto sep = [this](const char *action, bool visible = true) {
        setupMenu.addItem(menuItem(QString(), QLatin1String(action), TnSetupModel::SeparatorType,
                                   visible));
    };
    // The entry holds the address of a model owned by the chart, so a submenu can be refilled
    // later without rebuilding the entry that opens it.
    const auto sub = [this](const QString &name, const char *action, TnSetupModel *model,
                            bool visible = true) {
        SetupItem item = menuItem(name, QLatin1String(action), TnSetupModel::SubMenuType, visible);
        item.submenu = model;
        setupMenu.addItem(item);
    };
    // visible comes before type, so a switch entry has to spell out its visibility even when it is
    // shown.
    const auto action = [this](const QString &name, const char *id, bool visible = true,
                               int type = TnSetupModel::ActionType) {
        setupMenu.addItem(menuItem(name, QLatin1String(id), type, visible));
    };
    // Read once for this build. The Hide Trading Panel switch, sep_trading, the Trading Panels
    // submenu and Trading Settings take their visibility from it.
    const bool trading = doc.trading;

    // Added hidden rather than left out, so the entry has an index and can be shown later.
    // onSetupMenu checks the account and symbol again before it opens the dialog.
    action(tr("TradeOut by Time"), "tradeout_by_time", false);
    sep("sep_tradeout_time");
    fillClusterLimitMenu();
    sub(tr("Limit"), "limit_cluster", &clusterLimitMenu);
    fillHorzHistLimitMenu();
    sub(tr("Horizontal Hist. Limit"), "limit_hhist", &hhistLimitMenu);
    fillVertHistLimitMenu();
    sub(tr("Vertical Hist. Limit"), "limit_vhist", &vhistLimitMenu);
    fillOtherLimitMenu();
    sub(tr("Others Limit"), "limit_other", &otherLimitMenu);
    sep("sep_limit");

    // Cleared first so that a second fill does not double the entries.
    settingsSubMenu.clear();
    const std::pair<const char *, QString> settings[] = {
            {"module_settings_bar_tick", tr("Bar/Tick")},
            {"module_stClassicProfile", tr("Classic Profile")},
            {"module_ClassicSymbol", tr("Classic Symbol")},
            {"module_settings_cluster_box", tr("Cluster/Box")},
            {"module_hotkey", tr("Hotkey")},
            {"module_settings", tr("Miscellaneous")},
            {"module_settings_last_price", tr("Price Label")}};
    for (const auto &[id, name] : settings) {
        // The two classic entries are added hidden. The ids are plain char pointers, so qstrcmp
        // compares the text where == would compare addresses.
        const bool classic = qstrcmp(id, "module_stClassicProfile") == 0
                             || qstrcmp(id, "module_ClassicSymbol") == 0;
        settingsSubMenu.addItem(
                menuItem(name, QLatin1String(id), TnSetupModel::ActionType, !classic));
    }
    sub(tr("Settings"), "settings_menu", &settingsSubMenu);
    fillStudiesMenu();
    sub(tr("Studies"), "studies", &studiesMenu);
    sub(tr("T/A Studies"), "ta_studies", &taStudiesMenu);
    sep("sep_studies");

    addMenuCloneWindow();
    // Built by hand because the action helper takes no shortcut. Without a hub the entry is still
    // added, just with no hotkey text.
    SetupItem contr = menuItem(tr("Contract Spec"), QStringLiteral("contr_spec"),
                               TnSetupModel::ActionType);
    if (hub)
        contr.shortcut = hub->hotkeyChart.getHotkeyString(QStringLiteral("ContrSpec"));
    setupMenu.addItem(contr);
    action(tr("Delta Type"), "delta_type");
    addMenuDesktop();
    addMenuUserLine();
    addMenuSymbolLookup();
    sep("sep_settings");
    sep("sep_hide_obj");
    addMenuHideCtrlPanel();
    // Shown in trading mode only; the base writes its hotkey text.
    action(tr("Hide Trading Panel"), "hide_trading_panel", trading, TnSetupModel::SwitchType);

    hideMenu.clear();
    const std::pair<const char *, QString> hides[] = {{"hide_all_lines", tr("All Lines")},
                                                      {"hide_big_trade", tr("Big Trade")},
                                                      {"hide_global_draw", tr("Global Draw")},
                                                      {"hide_global_lines", tr("Global Line")},
                                                      {"hide_poc", tr("POC")}};
    for (const auto &[id, name] : hides)
        hideMenu.addItem(menuItem(name, QLatin1String(id), TnSetupModel::SwitchType));
    // Has to follow the loop above: the sync finds entries by id, and one that is not in the menu
    // yet would be skipped and keep its default tick.
    syncHideTicks();
    sub(tr("Hide"), "hide_menu", &hideMenu);
    addMenuStopLocalAlerts();
    action(tr("Show Mini Contract Lines"), "show_mini_contr_line", false,
           TnSetupModel::SwitchType);
    action(tr("Show Mini Contract Draws"), "show_mini_contr_draw", false,
           TnSetupModel::SwitchType);
    sep("sep_trading", trading);
    // This entry and the next start hidden; the command handler tests the account again for both.
    action(tr("Risk Management"), "rms_setup", false);
    action(tr("Slave Accounts"), "slave_accounts", false);

    tradingPanelsMenu.clear();
    // Runs parallel to kPanelEntries: index 1 pairs "Slave Accounts" with slave_accounts.
    // Reordering one array without the other would put captions on the wrong switches.
    const QString captions[] = {tr("Open Position"), tr("Slave Accounts"), tr("Trades"),
                                tr("Working Orders")};
    for (int i = 0; i < 4; ++i)
        tradingPanelsMenu.addItem(menuItem(captions[i], QLatin1String(kPanelEntries[i]),
                                           TnSetupModel::SwitchType));
    // sh_all is kept out of kPanelEntries, so the loops over single panels pass it by and
    // switchTradingPanel handles it by its id.
    SetupItem all = menuItem(tr("Show/Hide All"), QStringLiteral("sh_all"),
                             TnSetupModel::SwitchType);
    if (hub)
        all.shortcut = hub->hotkeyChart.getHotkeyString(QStringLiteral("TradingPanelAllSH"));
    tradingPanelsMenu.addItem(all);
    sub(tr("Trading Panels"), "trading_panels", &tradingPanelsMenu, trading);
    action(tr("Trading Settings"), "module_trading_settings", trading);
    sep("sep_snapshot");
    SetupItem del = menuItem(tr("Delete Snapshot"), QStringLiteral("delete_snapshot"),
                             TnSetupModel::ActionType, false);
    del.color = QColor(Qt::red);
    setupMenu.addItem(del);
    loadSnapshotMenu.clear();
    sub(tr("Load Snapshot"), "load_snapshot", &loadSnapshotMenu, false);
    action(tr("Save Snapshot"), "save_snapshot");
    fillSnapshotMenu();
    if (!snapshotName.isEmpty())
        setCurrentSnapshot(snapshotName);

    // Sets the ticks from the current flags, since the connection below only covers later changes.
    // UniqueConnection keeps a repeated fill from connecting the slot twice.
    syncTradingPanelTicks();
    // A restored window state sets the flags and announces them.
    connect(this, &Chart::viewPanelChanged, this, &Chart::syncTradingPanelTicks,
            Qt::UniqueConnection);
    // A state set before the view (a chosen instrument, a restored trading mode) reaches
    // the entries that follow it; a bare chart keeps the entries as built.
    if (doc.trading)
        updateTradingMenu();
    // The limit and study entries are adjusted only when an instrument is set, and only after all
    // the menus they belong to have been filled.
    if (symbol) {
        updateClusterLimitMenu();
        updateOtherLimitMenu();
        updateVertHistLimitMenu();
        updateHorzHistLimitMenu();
        updateStudyMenus();
    }
}

// Each key is turned into a data type by StrToDataType. Only maxTrade brings its own caption and
// hotkey text; the other keys pass empty strings for both.
void Chart::fillClusterLimitMenu()
{
    clusterLimitMenu.clear();
    const QString bigTrade = hub ? hub->hotkeyChart.getHotkeyString(QStringLiteral("BizEdoru"))
                                 : QString();
    for (const char *key : {"vol", "hideVol", "delta", "deltaPers", "trades", "ticks",
                            "maxTrade", "totalVol", "chart2Vol", "chart2Delta", "volBuy",
                            "volSell", "maxTick", "imbalanceBuySell"}) {
        const bool big = qstrcmp(key, "maxTrade") == 0;
        clusterLimitMenu.addLimitItem(LimitList::StrToDataType(QLatin1String(key)),
                                      big ? tr("Big Trade") : QString(),
                                      big ? bigTrade : QString());
    }
}

// "vol" is captioned Today Volume here, which sets it apart from the day, week, month and contract
// volumes in the same menu.
void Chart::fillHorzHistLimitMenu()
{
    hhistLimitMenu.clear();
    for (const char *key : {"totalVol", "vol", "lastDayVol", "delta", "trades", "ticks",
                            "weekVol", "lastWeekVol", "monthVol", "lastMonthVol",
                            "contractVol", "lastMinVol", "hideVol"})
        hhistLimitMenu.addLimitItem(LimitList::StrToDataType(QLatin1String(key)),
                                    qstrcmp(key, "vol") == 0 ? tr("Today Volume") : QString(),
                                    QString());
}

void Chart::fillVertHistLimitMenu()
{
    vhistLimitMenu.clear();
    for (const char *key : {"vol", "hideVol", "delta", "deltaPers", "trades", "maxTrade",
                            "maxTick", "ticks", "avgVol", "weisWave", "OIdelta", "revInitVol",
                            "cash", "barSize", "chart2PriceDelta", "deltaMaxMin"})
        vhistLimitMenu.addLimitItem(LimitList::StrToDataType(QLatin1String(key)), QString(),
                                    QString());
}

// The shared keys "vol" and "delta" get TF2 captions here, because the same keys also stand in the
// cluster and histogram menus. Keys without a caption pass an empty string.
void Chart::fillOtherLimitMenu()
{
    otherLimitMenu.clear();
    const std::pair<const char *, QString> entries[] = {
            {"buy", tr("DoM Bid")},       {"sell", tr("DoM Ask")}, {"DoMdelta", QString()},
            {"flowBuySell", QString()},   {"vol", tr("TF2 Volume")}, {"delta", tr("TF2 Delta")},
            {"barSize", QString()},       {"cotHigh", QString()},  {"cotLow", QString()}};
    for (const auto &[key, caption] : entries)
        otherLimitMenu.addLimitItem(LimitList::StrToDataType(QLatin1String(key)), caption,
                                    QString());
}

// Fills both study menus in one call, so fillSetupMenu runs it once before linking the two. The
// ids grid, hhist, vhist, tarnex and module_vwap must match the overlay table in onSetupMenu; the
// other ids here fall through to propertyDialogShow.
void Chart::fillStudiesMenu()
{
    studiesMenu.clear();
    const std::pair<const char *, QString> studies[] = {
            {"module_stBarComplete", tr("Bar Complete")},
            {"module_stBarSize", tr("Bar Size")},
            {"module_stCot", tr("COT High/Low")},
            {"grid", tr("Grid")},
            {"module_stHeatmap", tr("Heatmap DoM")},
            {"hhist", tr("Horizontal Histogram")},
            {"module_tf2_settings", tr("TF2 Settings")},
            {"module_stTpoVol", tr("TPO Cluster")},
            {"module_stUnfinishedAuction", tr("Unfinished Auction")},
            {"vhist", tr("Vertical Histogram")},
            {"tarnex", tr("Tarnexing")},
            {"module_vwap", tr("VWAP")}};
    for (const auto &[id, name] : studies) {
        SetupItem item = menuItem(name, QLatin1String(id), TnSetupModel::ActionType);
        if (hub && qstrcmp(id, "module_vwap") == 0)
            item.shortcut = hub->hotkeyChart.getHotkeyString(QStringLiteral("VWAP"));
        studiesMenu.addItem(item);
    }
    taStudiesMenu.clear();
    const std::pair<const char *, QString> ta[] = {
            {"module_stATR", tr("ATR")},
            {"module_stMovingAverage", tr("Moving Average")},
            {"module_stPivotPoints", tr("Pivot Points")},
            {"module_stRCI", tr("RSI")},
            {"module_stSupertrend", tr("SuperTrend")},
            {"module_stTDSequential", tr("TD Sequential")},
            {"module_stTWap", tr("TWAP")},
            {"module_stWilliamsFractals", tr("Williams Fractals")}};
    for (const auto &[id, name] : ta)
        taStudiesMenu.addItem(menuItem(name, QLatin1String(id), TnSetupModel::ActionType));
}

// Copies one way, from doc to the ticks. The two line flags are compared with 0, so any non-zero
// value shows as ticked, while hideSwitch writes back just 1 or 0.
void Chart::syncHideTicks()
{
    const std::pair<const char *, bool> ticks[] = {
            {"hide_all_lines", doc.hideAllLines != 0},
            {"hide_big_trade", doc.hideBizEdoru},
            {"hide_global_draw", doc.hideGlobalDraw},
            {"hide_global_lines", doc.hideGlobalLines != 0},
            {"hide_poc", doc.hidePoc}};
    for (const auto &[id, on] : ticks) {
        const int at = hideMenu.indexOfAction(QLatin1String(id));
        // A missing id gives a negative index, which must not reach items.
        if (at >= 0)
            hideMenu.items[at].checked = on;
    }
    hideMenu.refresh();
}

// The flags stand in the order of kPanelEntries, so on[2] is view_trades and goes to the "trades"
// entry. A new panel needs its place in both arrays, in the captions and in the flags of
// switchTradingPanel, and the loop bounds of 4 raised.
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

// Changes the flags in doc and leaves the ticks to the signal at the end. For sh_all with only
// Trades on, none_of is false and all four go off; choosing it again finds all off and turns all
// four on. An id that matches no panel changes no flag, but the signal is still sent.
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
    // Leads to syncTradingPanelTicks, which copies the new flags into the ticks and refreshes the
    // panel submenu.
    emit viewPanelChanged();
}

// The tests run from parent submenu to plain id, and the first match ends the call. Moving a plain
// id test above the parent tests would send entries with shared ids to the wrong command. param is
// used by the snapshot commands only.
void Chart::onSetupMenu(const QString &action, const QString &baseAction, const int param)
{
    if (!qmlWin)
        return;
    if (baseAction == QLatin1String("load_snapshot") || action == QLatin1String("save_snapshot")
        || action == QLatin1String("delete_snapshot")) {
        snapshotCommand(action, baseAction, param);
        return;
    }
    // The numbers index both the menus array in openLimitDialog and limitSets, so they follow that
    // order and not the order in which the menu shows the submenus.
    static const QHash<QString, int> limitBases = {{QStringLiteral("limit_cluster"), 0},
                                                   {QStringLiteral("limit_vhist"), 1},
                                                   {QStringLiteral("limit_other"), 2},
                                                   {QStringLiteral("limit_hhist"), 3}};
    // The parent decides here, since "vol" alone could mean any of the four limit menus. The call
    // ends even when openLimitDialog declines to open anything.
    if (const auto limit = limitBases.constFind(baseAction); limit != limitBases.constEnd()) {
        openLimitDialog(action, *limit);
        return;
    }
    static const QHash<QString, QString> overlays = {
            {QStringLiteral("grid"), QStringLiteral("GridDialog")},
            {QStringLiteral("vhist"), QStringLiteral("VHistDialog")},
            {QStringLiteral("hhist"), QStringLiteral("HHistDialog")},
            {QStringLiteral("module_vwap"), QStringLiteral("VWapDialog")},
            {QStringLiteral("tarnex"), QStringLiteral("TarnexDialog")}};
    // One of these ids arriving under another parent is dropped here, so it does not go on to
    // propertyDialogShow.
    if (const auto overlay = overlays.constFind(action); overlay != overlays.constEnd()) {
        // Only the Studies entries open them.
        if (baseAction == QLatin1String("studies"))
            runDialog(*overlay);
        return;
    }
    // Must stay ahead of the slave_accounts test further down: under trading_panels that id flips
    // a panel flag, while at the top level it opens the accounts dialog.
    if (baseAction == QLatin1String("trading_panels")) {
        switchTradingPanel(action);
        return;
    }
    if (baseAction == QLatin1String("user_line")) {
        userLineCommand(action);
        return;
    }
    // Stricter than the check for tradeout_by_time: with idAcc 1 this is false, yet the time
    // dialog can still open, as it asks only for idAcc of at least 1.
    const bool ownAccount = doc.trading && doc.idAcc > 1 && !simulator;
    if (action == QLatin1String("delta_type")) {
        runDialog(QStringLiteral("DeltaTypeDialog"));
    } else if (action == QLatin1String("rms_setup")) {
        if (ownAccount && account.idType != 38)
            runDialog(QStringLiteral("RmsSetupDialog"));
    } else if (action == QLatin1String("slave_accounts")) {
        if (ownAccount && account.depRights == 1) {
            // The accounts are asked for before the dialog runs. Without a hub or its trading part
            // the dialog still opens.
            if (hub && hub->trading)
                hub->trading->fillSlaveAccounts();
            runDialog(QStringLiteral("SlaveAccountsDialog"));
        }
    } else if (action == QLatin1String("tradeout_by_time")) {
        if (doc.trading && doc.idAcc >= 1 && doc.idSymbol >= 1 && symbol)
            runDialog(QStringLiteral("TradeOutByTime"));
    } else if (action == QLatin1String("contr_spec")) {
        if (symbol && doc.idSymbol > 0)
            requestContrSpec();
    } else if (action == QLatin1String("hide_trading_panel")) {
        const int at = setupMenu.indexOfAction(action);
        if (at < 0)
            return;
        SetupItem &item = setupMenu.items[at];
        // The state is kept in the menu entry and passed to the window as a property; unlike the
        // hide switches, no flag in doc is written here.
        item.checked = !item.checked;
        qmlWin->setProperty("hideTradingPanel", item.checked);
        setupMenu.refresh();
    } else if (action == QLatin1String("show_mini_contr_line")
               || action == QLatin1String("show_mini_contr_draw")) {
        miniContractSwitch(action);
    } else if (hideMenu.indexOfAction(action) >= 0) {
        hideSwitch(action);
    } else {
        // Whatever was not claimed above goes on by its id, such as the entries of the Settings
        // submenu.
        propertyDialogShow(action);
    }
}

// set must be 0 to 3, as it indexes two arrays without a range check; onSetupMenu takes it from
// its own table. Nothing opens if the id is not in that menu, the limit set is missing or no
// symbol is chosen.
void Chart::openLimitDialog(const QString &action, int set)
{
    TnSetupModel *menus[] = {&clusterLimitMenu, &vhistLimitMenu, &otherLimitMenu,
                             &hhistLimitMenu};
    TnSetupModel *menu = menus[set];
    const int idx = menu->indexOfAction(action);
    if (idx < 0 || !limitSets[set] || !symbol)
        return;
    const SetupItem &item = menu->items.at(idx);
    // Being in the menu is not enough, because the entry may be hidden for the current state. A
    // hidden cluster entry also leaves a warning in the log; the other three menus return
    // silently.
    if (!item.visible) {
        if (set == 0)
            qCWarning(lcChart).noquote()
                    << QStringLiteral("Chart::onSetupMenu:limit_cluster:visible: pAction=%1, idx=%2")
                               .arg(action)
                               .arg(idx);
        return;
    }
    // The leading space belongs to the translated text, so an item named "Delta" gives "Delta
    // Limit" in an untranslated program.
    showLimitDialog(limitSets[set], action, item.name + tr(" Limit"));
}

// Checks the line list, the plot and the hub once for all the line commands. pasteLines relies on
// this and uses hub and doc.lineList without testing them again.
void Chart::userLineCommand(const QString &action)
{
    if (!doc.lineList || !applied || !hasPlot() || !hub)
        return;
    if (action == QLatin1String("paste")) {
        pasteLines();
    } else if (action == QLatin1String("copy_all_price")) {
        hub->copyAllLines(&doc);
    } else if (action == QLatin1String("del_price") || action == QLatin1String("del_time")
               || action == QLatin1String("del_unlock") || action == QLatin1String("del_all")) {
        doc.deleteUserLines(action);
        repaint();
    }
}

// Call only through userLineCommand or after the same checks. Each clipboard line becomes a new
// line of this chart, is announced and can be undone on its own.
void Chart::pasteLines()
{
    // The test for an empty clipboard comes first, so checkPasteLines is asked only when there is
    // something to paste.
    if (hub->lineClipboard.isEmpty() || !hub->checkPasteLines(qmlWin, doc.idBaseSymbol))
        return;
    const QColor text = p_Settings.getColor(QStringLiteral("UserLineText"));
    const QColor back = p_Settings.getColor(QStringLiteral("UserLineBack"));
    // A copy of the list, so the loop and the size test at the end do not depend on the clipboard
    // staying unchanged while signals are handled.
    const QList<LineItem> clip = hub->lineClipboard;
    // Taken by value: the changes below stay out of the clipboard, which can be pasted again.
    for (LineItem line : clip) {
        // A fresh id per paste keeps two pastes of the same line apart, and the date, chart type
        // and timeframe are replaced by those of this chart.
        line.uuid = QUuid::createUuid();
        line.cdate = symbolDate();
        line.chartType = doc.chartType;
        line.tf = doc.timeFrame;
        // Only the text colour is tested. A line that has one keeps its label colour too;
        // otherwise both come from the settings.
        if (!line.textColor.isValid()) {
            line.textColor = text;
            line.labelColor = back;
        }
        // The line is in the list before onChanged is sent, so a receiver that looks there finds
        // it. The undo entry carries the same UkAdded mark.
        doc.lineList->lines.append(line);
        doc.lineList->changed = true;
        emit doc.lineList->onChanged(line, UkAdded);
        doc.undoStack.push(line, int(UkAdded));
        // Moves the price axis so that the line sits in the middle, keeping the visible height.
        // With a range of 90 to 110 and a price of 130, the centre is 100, the shift is 30 and the
        // new range is 120 to 140. When several such lines are pasted, the last one decides the
        // view.
        if (line.lineType == TnQmlType::LtLine && rightAxis) {
            plotItem->followLastBar = false;
            const QCPRange range = rightAxis->range();
            const double shift = line.price - range.center();
            rightAxis->setRange(QCPRange(range.lower + shift, range.upper + shift));
        }
    }
    // One repaint after the loop covers all the pasted lines and the moved axis.
    repaint();
    // One line goes on into its dialog.
    if (clip.size() == 1)
        runDialog(QStringLiteral("UserLineDialog"));
}

// Here the tick leads and doc follows: the entry is flipped first and its new state is then stored
// as 1 or 0.
void Chart::miniContractSwitch(const QString &action)
{
    const int at = setupMenu.indexOfAction(action);
    if (at < 0)
        return;
    SetupItem &item = setupMenu.items[at];
    item.checked = !item.checked;
    const bool lines = action == QLatin1String("show_mini_contr_line");
    (lines ? doc.miniContrLine : doc.miniContrDraws) = item.checked ? 1 : 0;
    // Called after the flag is stored, with 0 for lines and 1 for draws, and also when the switch
    // goes off.
    linkMiniContract(lines ? 0 : 1);
    setupMenu.refresh();
    if (applied)
        repaint();
}

// Flips the tick and copies it into the matching doc flag, the reverse direction of syncHideTicks.
void Chart::hideSwitch(const QString &action)
{
    const int at = hideMenu.indexOfAction(action);
    if (at < 0)
        return;
    SetupItem &item = hideMenu.items[at];
    item.checked = !item.checked;
    const bool on = item.checked;
    // These ids must match the entries added in fillSetupMenu. An entry without a branch here
    // would change its tick while doc stayed the same, and the next syncHideTicks could not
    // restore it.
    if (action == QLatin1String("hide_all_lines"))
        doc.hideAllLines = on ? 1 : 0;
    else if (action == QLatin1String("hide_big_trade"))
        doc.hideBizEdoru = on;
    else if (action == QLatin1String("hide_global_draw"))
        doc.hideGlobalDraw = on;
    else if (action == QLatin1String("hide_global_lines"))
        doc.hideGlobalLines = on ? 1 : 0;
    else if (action == QLatin1String("hide_poc"))
        doc.hidePoc = on;
    hideMenu.refresh();
    // Until applied is set, the new flag is just stored and no repaint is asked for.
    if (applied)
        repaint();
}
