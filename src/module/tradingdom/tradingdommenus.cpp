// The DoM window's setup and context menus, hotkey texts, limit kinds and the contract
// details answer.
#include "module/tradingdom/tradingdom.h"

#include "hub/tndata.h"
#include "limits/limitlist.h"
#include "limits/tnlimit.h"
#include "market/symbolinfoitem.h"

#include <QLoggingCategory>
#include <QQuickWindow>

#include <cmath>

Q_DECLARE_LOGGING_CATEGORY(lcDoM)

namespace {

// The type text updateLimitKinds() hands to initLimit() for the first limit set.
const QString kType = QStringLiteral("TradingDoM");

// Context-menu command ids and the DoM hotkeys they show.
const char *const kContextHotkeys[][2] = {{"buy_best_bid", "BuyBestBid"},
                                          {"sell_best_ask", "SellBestAsk"},
                                          {"trade_out", "TradeOut"},
                                          {"breakeven", "MoveStopBreakeven"}};

// Sets just these three fields; callers add a shortcut, color or submenu to the returned item
// before they put it in a menu.
SetupItem menuItem(const QString &name, const char *action, int type)
{
    SetupItem item;
    item.name = name;
    item.action = QLatin1String(action);
    item.type = type;
    return item;
}

} // namespace

// Appends to what setupMenu already holds, such as the user_line entry looked up first, while
// limitMenuModel and contextMenu are emptied and built anew. The action ids given here are the
// texts onSetupMenu() and contextMenuProc() compare against, so an id must be changed in both
// places.
void TradingDoM::fillSetupMenu()
{
    // The hub and its hotkey object must exist by now, as the shortcut texts below are read
    // through this reference.
    const TnBaseProp &hotkeys = *hub->hotkeyDomObject();
    // The user_line entry may be absent; the index is then negative and its renaming and trimming
    // are skipped.
    const int lines = setupMenu.indexOfAction(QStringLiteral("user_line"));
    if (lines >= 0) {
        setupMenu.items[lines].name = tr("Labels");
        setupMenu.items[lines].visible = true;
        // Each id is looked up on its own, so one that is not in the submenu is passed over and
        // the others are still hidden.
        for (const char *hidden : {"del_price", "del_time", "copy_all_price"}) {
            const int at = userLineMenu.indexOfAction(QLatin1String(hidden));
            if (at >= 0)
                userLineMenu.items[at].visible = false;
        }
        userLineMenu.refresh();
    }
    const int action = TnSetupModel::ActionType;
    setupMenu.addItem(menuItem(tr("Change Columns"), "col_visible", action));
    setupMenu.addItem(menuItem(tr("Delta Type"), "delta_type", action));
    SetupItem spec = menuItem(tr("Contract Spec"), "contr_spec", action);
    // This is the text as it stands now; SetupHotkey() reads it again after the hotkeys change.
    spec.shortcut = hotkeys.getHotkeyString(QStringLiteral("ContrSpec"));
    setupMenu.addItem(spec);
    setupMenu.addItem(menuItem(tr("Hotkey"), "module_hotkey", action));
    setupMenu.addItem(menuItem(tr("Settings"), "module_settings", action));
    setupMenu.addItem(menuItem(tr("Trading Settings"), "module_trading_settings", action));
    // The two switch entries carry their own on/off state: onSetupMenu() flips the item's checked
    // flag and takes the new setting from it.
    setupMenu.addItem(
            menuItem(tr("Hide Trading Panel"), "hide_trading_panel", TnSetupModel::SwitchType));
    setupMenu.addItem(
            menuItem(tr("Hide Global Lines"), "hide_global_lines", TnSetupModel::SwitchType));
    setupMenu.addItem(menuItem(QString(), "", TnSetupModel::SeparatorType));
    setupMenu.addItem(menuItem(tr("Risk Management"), "rms_setup", action));

    // The kinds added below are the same sixteen that limitCreated() sets up and
    // updateLimitKinds() shows or hides. A new kind has to go into all three lists.
    limitMenuModel.clear();
    limitMenuModel.addLimitItem(LimitTypes::buy, tr("Bid"), QString());
    limitMenuModel.addLimitItem(LimitTypes::sell, tr("Ask"), QString());
    for (LimitTypes::DataType type : {LimitTypes::DoMdelta, LimitTypes::lastTrade,
                                      LimitTypes::lastBuySell, LimitTypes::flowBuySell})
        limitMenuModel.addLimitItem(type, QString(), QString());
    limitMenuModel.addItem(menuItem(QString(), "sep_today", TnSetupModel::SeparatorType));
    limitMenuModel.addLimitItem(LimitTypes::vol, tr("Today"), QString());
    for (LimitTypes::DataType type :
         {LimitTypes::delta, LimitTypes::deltaPers, LimitTypes::trades, LimitTypes::weekVol,
          LimitTypes::monthVol, LimitTypes::contractVol})
        limitMenuModel.addLimitItem(type, QString(), QString());
    // The id of this separator matters: updateLimitKinds() uses it to hide the line together with
    // the three kinds below it.
    limitMenuModel.addItem(menuItem(QString(), "sep_last", TnSetupModel::SeparatorType));
    for (LimitTypes::DataType type :
         {LimitTypes::lastDayVol, LimitTypes::lastWeekVol, LimitTypes::lastMonthVol})
        limitMenuModel.addLimitItem(type, QString(), QString());
    // Has to follow the additions above, since it sets the visibility of entries by kind. Without
    // a symbol it returns early and leaves them as added.
    updateLimitKinds();

    SetupItem limit = menuItem(tr("Limit"), "limit", TnSetupModel::SubMenuType);
    // The item holds the address of the member model, not a copy, so later visibility changes in
    // limitMenuModel concern this same submenu.
    limit.submenu = &limitMenuModel;
    // Goes in at the front and moves the other entries down by one, so an index found earlier,
    // such as lines, no longer fits after this.
    setupMenu.insertItem(0, limit);

    contextMenu.clear();
    // Matched by position with kContextHotkeys: caption 2, "Trade Out", belongs to row 2,
    // "trade_out". Both tables and the loop's count of 4 must change together.
    const QString captions[] = {tr("Buy Best Bid"), tr("Sell Best Ask"), tr("Trade Out"),
                                tr("S/L Breakeven")};
    for (int i = 0; i < 4; ++i) {
        SetupItem item = menuItem(captions[i], kContextHotkeys[i][0], action);
        if (i == 0)
            item.color = QColor(QStringLiteral("#00FF00"));
        else if (i == 1)
            item.color = QColor(QStringLiteral("red"));
        item.shortcut = hotkeys.getHotkeyString(QLatin1String(kContextHotkeys[i][1]));
        contextMenu.addItem(item);
    }
}

// baseAction is checked first. Choices from the user_line and limit submenus are dealt with and
// return, so their action ids cannot be mistaken for one of the top-level ids compared further
// down.
void TradingDoM::onSetupMenu(const QString &action, const QString &baseAction, const int paramInt)
{
    // The branches below open dialogs or set properties on the QML window, so nothing is done
    // until that window exists.
    Q_UNUSED(paramInt)
    if (!qmlWin)
        return;
    if (baseAction == QLatin1String("user_line")) {
        if (action == QLatin1String("paste"))
            pasteLines();
        else if (action == QLatin1String("del_unlock") || action == QLatin1String("del_all"))
            deleteLines(action == QLatin1String("del_all"));
        return;
    }
    // Here action is the id of a limit kind, not a command, and is looked up in the submenu
    // itself.
    if (baseAction == QLatin1String("limit")) {
        const int at = limitMenuModel.indexOfAction(action);
        // The visible check also refuses a kind whose column is switched off, should its action
        // still arrive.
        if (at < 0 || !limitSets[0] || !symbol || !limitMenuModel.items.at(at).visible)
            return;
        // The title is put together from the entry's name: "Bid" gives "Bid Limit" where no
        // translation is set.
        showLimitDialog(limitSets[0], action, limitMenuModel.items.at(at).name + tr(" Limit"));
        return;
    }
    if (action == QLatin1String("delta_type")) {
        runDialog(QStringLiteral("DeltaTypeDialog"));
    } else if (action == QLatin1String("rms_setup")) {
        // The risk dialog needs a real account: ids of 0 or less, id 1 and the simulator are
        // passed over without a message.
        if (prop.idAcc > 0 && !simulator && prop.idAcc != 1)
            runDialog(QStringLiteral("RmsSetupDialog"));
    } else if (action == QLatin1String("contr_spec")) {
        if (!symbol || symbolId <= 0)
            return;
        // The busy state begun here is ended by takeContrSpec(), which also sets contrSpecReqId
        // back to 0, whether the answer is good or failed.
        StartBusy(false, 100);
        hub->requestContrSpec(symbolId, &contrSpecReqId);
    } else if (action == QLatin1String("hide_trading_panel")
               || action == QLatin1String("hide_global_lines")) {
        const int at = setupMenu.indexOfAction(action);
        if (at < 0)
            return;
        // A reference, so that the flip lands in the menu's own item; a copy would lose the state
        // by the next click.
        SetupItem &item = setupMenu.items[at];
        item.checked = !item.checked;
        const bool on = item.checked;
        if (action == QLatin1String("hide_trading_panel")) {
            qmlWin->setProperty("hideTradingPanel", on);
            setupMenu.refresh();
        } else {
            // The flag is set before the labels are refreshed, and the refresh is left out as long
            // as applied is false.
            hideGlobalLines = on;
            setupMenu.refresh();
            if (applied)
                refreshLabels();
        }
    } else if (action == QLatin1String("module_settings")) {
        // The four property dialogs share one QML function. The action id goes along as first
        // argument, and the last argument is true for the hotkey dialog alone.
        callQml("propertyDialogShow", {action, tr("SETTINGS"),
                                       QVariant::fromValue<QObject *>(&p_PropertyList), false});
    } else if (action == QLatin1String("module_hotkey")) {
        callQml("propertyDialogShow",
                {action, tr("HOTKEY"), QVariant::fromValue<QObject *>(hub->hotkeyDomObject()),
                 true});
    } else if (action == QLatin1String("module_trading_settings")) {
        callQml("propertyDialogShow",
                {action, tr("TRADING SETTINGS"),
                 QVariant::fromValue<QObject *>(&p_TradingSettings), false});
    } else if (action == QLatin1String("col_visible")) {
        callQml("propertyDialogShow", {action, tr("CHANGE COLUMNS"),
                                       QVariant::fromValue<QObject *>(&columnVisible), false});
    }
}

// Carries out the commands fillSetupMenu() put in contextMenu. An unknown id falls through without
// effect.
void TradingDoM::contextMenuProc(QString pAction, QString pBaseAction)
{
    Q_UNUSED(pBaseAction)
    if (pAction == QLatin1String("trade_out")) {
        tradeOut();
    } else if (pAction == QLatin1String("buy_best_bid")) {
        // NaN stands for no bid at the moment; the command is then dropped, so no order goes out
        // without a price. The ask below is treated alike.
        if (!std::isnan(rawBid))
            placeWorkingOrder(1, 3, rawBid);
    } else if (pAction == QLatin1String("sell_best_ask")) {
        if (!std::isnan(rawAsk))
            placeWorkingOrder(-1, 3, rawAsk);
    } else if (pAction == QLatin1String("breakeven")) {
        // Moving the stop needs an account, a symbol and the trading object; if one is missing,
        // the command does nothing.
        if (prop.idAcc > 0 && symbol && hub->trading)
            hub->trading->moveStopToBreakeven(
                    this, prop.idAcc, symbolId,
                    p_TradingSettings.getInt(QStringLiteral("BreakevenSize")));
    }
}

// Brings the shortcut texts in both menus up to date after a hotkey change. The items are edited
// in place, so their order, visibility and checked state stay; before the menus are filled, the
// loops find nothing to do.
void TradingDoM::SetupHotkey()
{
    callQml("updateHotkey");
    const TnBaseProp &hotkeys = *hub->hotkeyDomObject();
    for (SetupItem &item : setupMenu.items) {
        if (item.action == QLatin1String("contr_spec"))
            item.shortcut = hotkeys.getHotkeyString(QStringLiteral("ContrSpec"));
    }
    setupMenu.refresh();
    for (SetupItem &item : contextMenu.items) {
        // Matched by action id and not by position, so the order of the items in contextMenu does
        // not matter here.
        for (const auto &pair : kContextHotkeys) {
            if (item.action == QLatin1String(pair[0]))
                item.shortcut = hotkeys.getHotkeyString(QLatin1String(pair[1]));
        }
    }
    contextMenu.refresh();
}

// ---- Limit kinds ----

void TradingDoM::limitCreated(TnLimit *&limit, const QString &addParam)
{
    Q_UNUSED(addParam)
    if (!limit)
        return;
    // Each kind's list is fetched from the new limit and given its options; setupLimitKind() skips
    // a kind for which no list comes back.
    for (LimitTypes::DataType type :
         {LimitTypes::vol, LimitTypes::trades, LimitTypes::delta, LimitTypes::deltaPers,
          LimitTypes::lastTrade, LimitTypes::flowBuySell, LimitTypes::lastBuySell,
          LimitTypes::lastDayVol, LimitTypes::weekVol, LimitTypes::lastWeekVol,
          LimitTypes::monthVol, LimitTypes::lastMonthVol, LimitTypes::contractVol,
          LimitTypes::buy, LimitTypes::sell, LimitTypes::DoMdelta})
        setupLimitKind(limit->getLimitList(type, true), type);
}

// Decides which options a limit kind offers. A common base is set first and the switch then adds
// to it, so the base must stay ahead of the switch. For buy, p_time goes false and then true,
// while p_maxVal stays false.
void TradingDoM::setupLimitKind(LimitList *list, LimitTypes::DataType type)
{
    if (!list)
        return;
    list->p_colorFont = list->p_colorBack = list->p_colorBorder = true;
    list->p_time = list->p_maxVal = list->p_barSide = list->p_visualSize = false;
    // The other alert options are not reset here: for vol, p_alertLog and p_alertFocus keep the
    // values the list came with.
    list->p_alert = false;
    switch (type) {
    case LimitTypes::vol:
    case LimitTypes::trades:
    case LimitTypes::weekVol:
        list->p_alertNewPOC = list->p_maxVal = true;
        break;
    case LimitTypes::delta:
    case LimitTypes::monthVol:
    case LimitTypes::contractVol:
        list->p_alertNewPOC = true;
        break;
    case LimitTypes::buy:
    case LimitTypes::sell:
        list->p_time = list->p_alert = list->p_alertFocus = true;
        list->p_alertLog = list->p_alertSend = list->p_alertMsg = false;
        break;
    case LimitTypes::lastBuySell:
        list->p_time = list->p_alert = list->p_alertLog = list->p_alertFocus = true;
        list->p_alertSend = list->p_alertMsg = false;
        break;
    // The one kind with a second value, shown under the name "Volume".
    case LimitTypes::deltaPers:
        list->p_addVal = true;
        list->p_addValName = tr("Volume");
        list->p_time = list->p_alert = list->p_alertLog = list->p_alertFocus = true;
        list->p_alertSend = list->p_alertMsg = false;
        break;
    case LimitTypes::lastDayVol:
    case LimitTypes::lastWeekVol:
        list->p_maxVal = true;
        break;
    // lastTrade, flowBuySell, DoMdelta and lastMonthVol end here with just the three color
    // options.
    default:
        break;
    }
}

// Makes the limit submenu follow the columns on show, so that a limit can be set only for a
// visible kind. It has to run again whenever one of the show flags, the symbol or the simulator
// state changes.
void TradingDoM::updateLimitKinds()
{
    // With no symbol or base symbol id, the submenu keeps its last visibility.
    if (!symbol || prop.idBaseSymbol <= 0)
        return;
    initLimit(limitSets[0], kType, prop.idBaseSymbol, 0, QString());
    // Security type 3 is taken as a future; contractVol is offered for no other type, and not in
    // the simulator.
    const bool future = symbol->idSecType == 3;
    // Some kinds share a column or span two: delta and deltaPers both follow showDelta, and
    // flowBuySell stays visible while either showFBuy or showFSell is on.
    const QList<std::pair<LimitTypes::DataType, bool>> kinds = {
            {LimitTypes::buy, showBid},
            {LimitTypes::sell, showAsk},
            {LimitTypes::DoMdelta, showSDelta},
            {LimitTypes::vol, showToday},
            {LimitTypes::delta, showDelta},
            {LimitTypes::deltaPers, showDelta},
            {LimitTypes::flowBuySell, showFBuy || showFSell},
            {LimitTypes::lastBuySell, showLBuy || showLSell},
            {LimitTypes::lastTrade, showLTrade},
            {LimitTypes::trades, showTrades},
            {LimitTypes::weekVol, showWeek},
            {LimitTypes::monthVol, showMonth},
            {LimitTypes::contractVol, showContract && future && !simulator},
            {LimitTypes::lastDayVol, showLDay},
            {LimitTypes::lastWeekVol, showLWeek},
            {LimitTypes::lastMonthVol, showLMonth}};
    for (const auto &kind : kinds)
        limitMenuModel.setLimitVisible(kind.first, kind.second);
    // With showLDay and showLMonth off and showLWeek on the line stays; once all three are off it
    // goes, so no separator is left at the end of the submenu.
    limitMenuModel.setVisible(QStringLiteral("sep_last"), showLDay || showLWeek || showLMonth);
}

// ---- Contract details ----

void TradingDoM::takeContrSpec(const QString &data, int resCode)
{
    // The request is closed and the busy state ended before the result is looked at, so a failed
    // answer cannot leave the window busy.
    contrSpecReqId = 0;
    StopBusy();
    // A failed answer carries nothing to show.
    if (resCode != 1) {
        qCWarning(lcDoM) << objName << "contract details not given, result" << resCode;
        return;
    }
    hub->parseContrSpec(this, data, &p_contrSpec, symbol, symbolId);
}
