/*
 * Runs the Market Watch window, a list of instruments whose rows start from a quote snapshot and
 * are kept current by live or replayed trades. resolveSymbols finds the instruments' details,
 * asking the hub for what is lacking; subscribeRows then opens streams and requests quotes, and
 * slot_UserDataRep and slot_NewTrade write the results into the rows. Several rows may share a sid
 * and with it one stream. The main window also carries the application's menu, settings and
 * layouts. Lists and layouts may load at once or later, matched by request id.
 */
#include "module/marketwatch/marketwatch.h"

#include "module/mwchart/mwchart.h"

#include "chart/overlays/linelist.h"
#include "chart/overlays/tnlines.h"
#include "limits/limittypes.h"
#include "market/symbolinfoitem.h"
#include "cache/tncache.h"
#include "app/tnqmltype.h"
#include "hub/tndata.h"
#include "layout/tnlayout.h"
#include "trading/tntrading.h"
#include "windows/tnwinmodel.h"
#include "tnmessage.h"
#include "market/tnsymbolitem.h"
#include "app/tnutils.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QMetaMethod>
#include <QQuickWindow>
#include <QTimeZone>

#include <cmath>

Q_LOGGING_CATEGORY(lcMarketWatch, "tarnex.marketwatch")

namespace {

// A caption and the instruments under it in display order. fillExchangeGroups turns it into one
// separator row followed by a row for each id.
struct ExchangeGroup
{
    const char *caption;
    QList<int> ids;
};

// The lists a new main window starts with, by backend instrument id.
const QList<ExchangeGroup> &exchangeGroups()
{
    static const QList<ExchangeGroup> groups = {
        {"GLOBEX", {4, 1169, 1, 5, 90, 45, 88, 1050, 1052, 1168}},
        {"EUREX", {2624, 2623, 2551}},
        {"Crypto", {18301802, 18634802}},
        {"US Stocks", {41, 1008, 346, 2657, 354, 2518, 2698}},
    };
    return groups;
}

// Connects a signal to a slot by signature when both exist (the chart's class may not).
void connectByName(QObject *sender, const char *signal, QObject *receiver, const char *slot)
{
    // An unknown signature gives index -1 and the connection is silently left out. Signatures are
    // compared as text, so callers must pass Qt's normalized form, "f(int,QDateTime)" without
    // spaces or const references.
    const int s = sender->metaObject()->indexOfSignal(signal);
    const int r = receiver->metaObject()->indexOfSlot(slot);
    if (s >= 0 && r >= 0)
        QObject::connect(sender, sender->metaObject()->method(s), receiver,
                         receiver->metaObject()->method(r));
}

} // namespace

MarketWatch::MarketWatch(TnData *hub, const QString &objName, bool isLayout)
    : TnTableWin(hub, objName, QStringLiteral("Market Watch"), QStringLiteral("MW"), isLayout,
                 QStringLiteral("MarketWatch"))
{
    // A window built while the hub has no main Market Watch becomes the main one. The flag decides
    // about the application menu, the default layout and the starting instrument groups.
    isMain = hub && !hub->mainMarketWatch;
    menuStopLocalAlerts = true;
    menuMarketReplay = true;
    settingsDialog = QStringLiteral("mw_property");
    columnsDialog = QStringLiteral("mw_col_visible");
    if (hub)
        connect(hub, &TnData::sig_TickerInfoReady, this, &MarketWatch::on_TickerInfoReady);
    // Bounds the wait for a layout from the hub: loadLayoutNamed starts it, and the reply stops
    // it.
    layoutLoadTimer.setSingleShot(true);
    connect(&layoutLoadTimer, &QTimer::timeout, this, &MarketWatch::layoutLoadFailed);
    // The defaults come first and loadSettings last; in the other order they would overwrite what
    // was loaded.
    prop.createMarketWatchProp();
    colVisible.createMarketWatchColumns();
    colSize.setDefaultMarketWatch();
    loadSettings();
}

MarketWatch::~MarketWatch()
{
    // Closing a secondary window must leave the main one registered, so the pointer is cleared
    // only when it names this window.
    if (hub && hub->mainMarketWatch == this)
        hub->mainMarketWatch = nullptr;
}

QString MarketWatch::columnKey(int col) const
{
    return TnBaseProp::marketWatchColumnKeys().value(col);
}

// An item can sit in the cache while its details are still on the way. Its detailReqId is not 0
// then, and it counts as unknown.
SymbolInfoItem *MarketWatch::knownDetails(int id) const
{
    SymbolInfoItem *item = hub->symbolInfoCache.value(id, nullptr);
    return item && item->detailReqId == 0 ? item : nullptr;
}

// Keeps the selection on its instrument. With currentRow 5, removing row 3 makes it 4, removing
// row 5 clears it and removing row 7 changes nothing. The stream is left to the caller, which
// needs the row's sid for that.
void MarketWatch::removeRow(int idx)
{
    list.removeRows(idx, 1);
    if (currentRow == idx) {
        currentRow = -1;
        current = nullptr;
        currentSid = 0;
    } else if (currentRow > idx) {
        --currentRow;
    }
}

// ---- Rows ----

void MarketWatch::addSymbol(SymbolInfoItem *sym, int contrId)
{
    if (!sym || !qmlWin || !sym->isAllow)
        return;
    adjustColSize(QString());
    if (list.count() >= kMaxRows) {
        hub->infoDialogShow(qmlWin, tr("Limit 300 symbols"), tr("WARNING"), tr("Close"), 3,
                            Qt::WindowModal, false, false);
        return;
    }
    // Id and contract together make a duplicate, so one future may stand in the list as its
    // current contract (0) and also under fixed contracts.
    for (const MWSymbolRow &row : std::as_const(list.rows)) {
        if (row.id == sym->id && row.contr_id == contrId)
            return;
    }
    MWSymbolRow row;
    row.id = sym->id;
    row.contr_id = contrId;
    row.info = sym;
    prepareRow(list.appendRow(row), true);
    // The list no longer equals the one saved under its name, so the name is dropped and Delete
    // List disappears from the menu.
    setCurrentListName(QString());
}

// Works out a row's sid, name and stream. With requestNow it also asks for the quote of this one
// row; subscribeRows passes false, so that it can flush and request many rows together.
void MarketWatch::prepareRow(int idx, bool requestNow)
{
    if (idx < 0 || idx >= list.count())
        return;
    MWSymbolRow &row = list.rows[idx];
    const SymbolInfoItem *s = row.info;
    if (!s)
        return;
    QString name = s->symbol;
    bool active = true;
    if (s->idSecType == 3) {
        // A contr_id of 0 follows the current contract and shows the bare symbol. A fixed contract
        // is its own sid, and its code is added to the name.
        if (row.contr_id <= 0) {
            row.sid = s->currInstr;
        } else {
            row.sid = row.contr_id;
            // A contract not found in the list gives no code for the name and still counts as
            // active, so it gets a stream.
            const int c = s->indexOfContr(row.contr_id);
            if (c >= 0) {
                name += s->contracts.at(c).code;
                active = s->contracts.at(c).active != 0;
            }
        }
    } else {
        row.sid = s->id;
    }
    row.name = name;
    row.noLiveStream = hasNoLiveStream(s);
    // No stream is opened for an inactive contract, nor during a replay. The quote request does
    // not depend on that.
    if (!row.noLiveStream && active && !simulator)
        hub->RezEdoruStream(row.sid, objName, false, s, false);
    if (requestNow) {
        list.refreshRow(idx);
        ReqMWData({{row.sid, s->idExch}});
    } else {
        list.markRowChanged(idx);
    }
}

void MarketWatch::ReqMWData(const QList<QPair<int, int>> &pairs)
{
    if (pairs.isEmpty())
        return;
    if (simulator) {
        // Replayed trades fill the rows.
        for (const auto &pair : pairs) {
            for (int i = 0; i < list.count(); ++i) {
                if (list.rows.at(i).sid == pair.first) {
                    list.rows[i].clearQuotes();
                    list.markRowChanged(i);
                    break;
                }
            }
        }
        list.flushChangedRows();
        return;
    }
    QJsonArray arr;
    // Rows that share a sid bring the same pair several times. One entry is enough, because
    // slot_UserDataRep hands the quote to all rows of the sid.
    QSet<int> asked;
    for (const auto &pair : pairs) {
        if (pair.first == 0) {
            qCWarning(lcMarketWatch).noquote()
                    << QStringLiteral("ReqMWData:: Zero sid. eid=%1").arg(pair.second);
            continue;
        }
        if (asked.contains(pair.first))
            continue;
        asked.insert(pair.first);
        arr.append(QJsonObject{{QStringLiteral("sid"), pair.first}, {QStringLiteral("eid"), pair.second}});
    }
    if (arr.isEmpty())
        return;
    TnMessage request;
    request.setType(TnMessage::ocaMarketWatchReq);
    request.addString(TnMessage::ocfText, QString::fromUtf8(TnUtils::ArrayToJson(arr)));
    const int reqId = hub->sendRequest(&request);
    // Requests may overlap, so their ids are kept in a set. An id leaves it with its reply or when
    // the view is destroyed.
    if (reqId != 0)
        quoteReqs.insert(reqId);
}

// Gives up the stream of a sid unless a row still uses it. exceptRow names a row that holds the
// sid but does not count, for instance one about to be deleted; callers pass -1 when the row is
// already gone or has changed its sid.
void MarketWatch::releaseSid(int sid, int exceptRow)
{
    if (sid <= 0)
        return;
    // Rows of a future's current contract and of that contract chosen share the sid.
    for (int i = 0; i < list.count(); ++i) {
        if (i != exceptRow && list.rows.at(i).sid == sid)
            return;
    }
    hub->UnRezEdoruStream(sid, objName);
}

void MarketWatch::fillExchangeGroups()
{
    for (const ExchangeGroup &group : exchangeGroups()) {
        // Rows get ids only at this point; resolveSymbols below supplies details, names and
        // streams.
        list.appendSymbolRow(0, 0, QString::fromLatin1(group.caption));
        for (int id : group.ids)
            list.appendSymbolRow(id, 0, QString());
    }
    resolveSymbols();
}

void MarketWatch::resolveSymbols()
{
    QList<int> missing;
    // The loop runs backwards because rows are removed on the way: taking out row i shifts only
    // rows that have already been visited.
    for (int i = list.count() - 1; i >= 0; --i) {
        MWSymbolRow &row = list.rows[i];
        if (row.isSeparator())
            continue;
        // Rows of instruments the hub no longer lists or allows go, details or not.
        const TnSymbolItem *sym = hub->getSymbolItem(row.id);
        if (!sym || !sym->isAllow) {
            // Copied first, because removeRow ends the life of the row that the reference names.
            // Once the row is gone, -1 is right for releaseSid.
            const int sid = row.sid;
            removeRow(i);
            releaseSid(sid, -1);
            continue;
        }
        if (row.info)
            continue;
        if (SymbolInfoItem *details = knownDetails(row.id)) {
            row.info = details;
            continue;
        }
        // Prepending in a backward loop puts the ids into list order again.
        if (!missing.contains(row.id))
            missing.prepend(row.id);
    }
    // With the details at hand the rows are subscribed right away; otherwise on_TickerInfoReady
    // does it when the reply arrives.
    if (missing.isEmpty()) {
        subscribeRows();
        return;
    }
    StartBusy(false, 100);
    hub->requestSymbolsInfo(missing, &detailsReqId);
}

void MarketWatch::on_TickerInfoReady(int reqId)
{
    // Only the latest request counts. A reply to an earlier one is ignored, and so is id 0, which
    // stands for none.
    if (reqId == 0 || reqId != detailsReqId)
        return;
    detailsReqId = 0;
    subscribeRows();
}

void MarketWatch::subscribeRows()
{
    // Collects the rows' quotes into one request instead of sending one per row.
    QList<QPair<int, int>> pairs;
    for (int i = list.count() - 1; i >= 0; --i) {
        MWSymbolRow &row = list.rows[i];
        if (row.isSeparator())
            continue;
        if (!row.info) {
            // Details that did not come keep the row for the next resolve.
            if (!hub->getSymbolItem(row.id))
                continue;
            row.info = knownDetails(row.id);
            if (!row.info)
                continue;
        }
        prepareRow(i, false);
        pairs.prepend({row.sid, row.info->idExch});
    }
    list.flushChangedRows();
    ReqMWData(pairs);
    // The busy sign stays up while details or other requests are still open.
    if (detailsReqId == 0 && pendingRequests.isEmpty())
        StopBusy();
}

// ---- Selection and commands ----

void MarketWatch::selectSymbol(SymbolInfoItem *sym, int param)
{
    Q_UNUSED(param)
    if (!qmlWin || !sym)
        return;
    // The window's instrument: its alerts take this instrument's clock.
    symbol = sym;
    // Kept for onSelectContract, which receives only a contract id and needs the instrument to go
    // with it.
    picked = sym;
    // A future is added through the contract box, which picks "-" by itself.
    sym->fillContrModel(&contracts, qmlWin, true, true, 0, QStringLiteral("setContractVisible"));
    if (sym->idSecType != 3)
        addSymbol(sym, 0);
}

void MarketWatch::onSelectContract(int id)
{
    if (picked)
        addSymbol(picked, id);
}

void MarketWatch::setCurrentRow(int idx)
{
    currentRow = idx;
    // Cleared before the checks, so that a separator, a row without details or an invalid index
    // leaves no instrument selected.
    current = nullptr;
    currentSid = 0;
    if (currentRowValid()) {
        const MWSymbolRow &row = list.rows.at(idx);
        if (!row.isSeparator() && row.info) {
            current = row.info;
            currentSid = row.sid;
            // The chart gets the resolved sid, whereas linked windows get contr_id, where 0 means
            // the future's current contract.
            if (chartShown)
                emit sig_SetMWCharSymbol(current->id, row.sid, row.time);
            if (linkMode)
                emit hub->sig_LinkedWinSelectSID(current->id, row.contr_id, linkedWins.wins);
        }
    }
    slot_UpdateTime();
}

void MarketWatch::selectedRowColor(const QString &pColor)
{
    if (!currentRowValid())
        return;
    list.rows[currentRow].color = TnUtils::StrToColor(pColor);
    list.refreshRow(currentRow);
}

void MarketWatch::setLinkedWinMode(bool val)
{
    linkMode = val;
}

void MarketWatch::contextMenuProc(QString pAction, QString pBaseAction)
{
    Q_UNUSED(pBaseAction)
    if (!qmlWin)
        return;
    const bool valid = currentRowValid();
    if (pAction == QLatin1String("move_up") || pAction == QLatin1String("move_down")) {
        // A move past either end is refused: from row 0 move_up gives -1, and in a list of 5 rows
        // move_down from row 4 gives 5, which equals the count.
        const int to = currentRow + (pAction == QLatin1String("move_up") ? -1 : 1);
        if (!valid || to < 0 || to >= list.count())
            return;
        list.swapRows(currentRow, to);
        // The selection travels with its row. current and currentSid may stay, since the
        // instrument is the same.
        currentRow = to;
        callQml("setCurrentRow", {currentRow});
    } else if (pAction == QLatin1String("delete_row")) {
        if (!valid)
            return;
        // Nothing is deleted yet: the action doubles as the dialog code, and questionDialogResult
        // does the work when the answer comes back under it.
        hub->questionDialogShow(qmlWin, pAction,
                                tr("Are you sure you want to delete %1?").arg(list.rows.at(currentRow).name),
                                tr("confirmation"), 0, TnData::tr("Yes"), TnData::tr("No"), 0,
                                false, Qt::WindowModal, 0);
    } else if (pAction == QLatin1String("delete_all_rows")) {
        hub->questionDialogShow(qmlWin, pAction, tr("Are you sure you want to delete ALL rows?"),
                                tr("confirmation"), 0, TnData::tr("Yes"), TnData::tr("No"), 0,
                                false, Qt::WindowModal, 0);
    } else if (pAction == QLatin1String("set_color")) {
        if (!valid)
            return;
        const MWSymbolRow &row = list.rows.at(currentRow);
        // A row without a colour of its own offers the default for its kind, either separator or
        // text, as the starting colour.
        const QString color = row.color.isValid()
                ? TnUtils::ColorToStr(row.color)
                : prop.getColorStr(row.isSeparator() ? QStringLiteral("SeparatorRowColor")
                                                     : QStringLiteral("TextColor"));
        callQml("selectRowColor", {color});
    } else if (pAction == QLatin1String("add_separator")) {
        hub->inputDialogShow(qmlWin, pAction, QString(), tr("EMPTY LINE CAPTION"),
                             Qt::WindowModal, false);
    }
}

void MarketWatch::questionDialogResult(QString code, bool res)
{
    if (!res)
        return;
    if (code == QLatin1String("delete_row")) {
        // The list may have changed while the question was open, so the row is checked again.
        if (!currentRowValid())
            return;
        // The row is still in the list and is therefore named as the exception; otherwise
        // releaseSid would find this very row using the sid and keep the stream.
        releaseSid(list.rows.at(currentRow).sid, currentRow);
        list.removeRows(currentRow, 1);
        currentRow = -1;
        current = nullptr;
        currentSid = 0;
        slot_UpdateTime();
        callQml("setCurrentRow", {-1});
        setCurrentListName(QString());
    } else if (code == QLatin1String("delete_all_rows")) {
        currentRow = -1;
        current = nullptr;
        currentSid = 0;
        slot_UpdateTime();
        // A set, so that a stream shared by several rows is released once.
        QSet<int> sids;
        for (const MWSymbolRow &row : std::as_const(list.rows)) {
            if (row.sid > 0)
                sids.insert(row.sid);
        }
        for (int sid : std::as_const(sids))
            hub->UnRezEdoruStream(sid, objName);
        list.clearRows();
        callQml("setCurrentRow", {-1});
        setCurrentListName(QString());
    } else if (code == QLatin1String("clear_symbol_list")) {
        hub->symbolHistModel.clearAll();
    } else if (code == QLatin1String("delete_profile")) {
        if (listName.isEmpty())
            return;
        hub->saveUserGroupParam(typeName, listName, 0, nullptr);
        setCurrentListName(QString());
    } else if (code == QLatin1String("delete_layout")) {
        if (hub->layoutName.isEmpty())
            return;
        hub->saveUserGroupParam(QStringLiteral("layout"), hub->layoutName, 0, nullptr);
        // Emptied before the menu is rebuilt, so that fillLayoutMenu leaves out the Delete entry.
        hub->layoutName.clear();
        fillLayoutMenu();
    }
}

void MarketWatch::inputDialogResult(QString code, bool res, QString text)
{
    if (!res)
        return;
    if (code == QLatin1String("save_profile")) {
        if (text.isEmpty() || list.count() == 0)
            return;
        hub->saveUserGroupParam(typeName, text, 0, &list);
        setCurrentListName(text);
        return;
    }
    if (code == QLatin1String("save_layout")) {
        // "-" is reserved: it is the first entry of the layout list, and setDefaultLayout takes it
        // to mean no default.
        if (text.isEmpty() || text == QLatin1String("-"))
            return;
        hub->saveLayout(text);
        hub->layoutName = text;
        fillLayoutMenu();
        return;
    }
    if (code != QLatin1String("add_separator"))
        return;
    // An empty line carries only its caption. It goes below the current row, or to the end when no
    // row is chosen or the last one is.
    MWSymbolRow row;
    row.name = text;
    if (currentRowValid() && currentRow < list.count() - 1)
        list.insertRow(currentRow + 1, row);
    else
        list.appendRow(row);
}

// ---- Window hooks ----

void MarketWatch::qmlInit()
{
    // Only a main window that is not part of a layout fills itself. A default layout that the hub
    // still lists is loaded after a delay; a name it no longer lists is forgotten, and the
    // starting groups are used instead.
    if (isMain && !isLayout) {
        const QString name = defaultLayout();
        if (!name.isEmpty() && hub->findUserGroupParam(QStringLiteral("layout"), name, 0) >= 0) {
            StartBusy(false, 100);
            QTimer::singleShot(kDefaultLayoutDelayMs, this, &MarketWatch::slot_LoadDefLayout);
        } else {
            if (!name.isEmpty())
                setDefaultLayout(QString());
            fillExchangeGroups();
        }
    }
    startSettingsBusy();
}

void MarketWatch::fillSetupMenu()
{
    const auto item = [](const QString &name, const QString &action, int type,
                         const QString &shortcut = QString(), const QColor &color = QColor()) {
        SetupItem it;
        it.name = name;
        it.action = action;
        it.type = type;
        it.shortcut = shortcut;
        it.color = color;
        return it;
    };
    const int action = TnSetupModel::ActionType;
    const int separator = TnSetupModel::SeparatorType;
    if (isMain) {
        fillLayoutMenu();
        const QList<SetupItem> app = {
            item(tr("Connections"), QStringLiteral("connections"), action),
            item(tr("Global Settings"), QStringLiteral("global_options"), action),
            item(tr("Global Hotkey"), QStringLiteral("global_hotkey"), action),
            item(tr("Alert Settings"), QStringLiteral("alerts_options"), action),
            item(tr("DoM Settings"), QStringLiteral("dom_options"), action),
            item(tr("Trading Fee"), QStringLiteral("trading_fee"), action),
            item(tr("Color Dialog"), QStringLiteral("color_dialog"), action),
            item(tr("Change Password"), QStringLiteral("change_password"), action),
            item(tr("Exp/Imp Template"), QStringLiteral("exp_imp_template"), action),
            item(tr("Invoices"), QStringLiteral("invoices"), action),
            item(QString(), QString(), separator),
            item(tr("Clear Symbol List"), QStringLiteral("clear_symbol_list"), action),
            item(tr("Stop All Alerts"), QStringLiteral("stop_all_alerts"), action,
                 hub->globalHotkey.getHotkeyString(QStringLiteral("StopAllAlerts"))),
            item(tr("Disable All Alerts"), QStringLiteral("disable_all_alerts"),
                 TnSetupModel::SwitchType,
                 hub->globalHotkey.getHotkeyString(QStringLiteral("DisableAllAlerts"))),
            item(QString(), QString(), separator),
        };
        // Inserting at 0, 1, 2 and so on puts the application's entries ahead of what the menu
        // already holds, in the order written above.
        for (int i = 0; i < app.size(); ++i)
            setupMenu.insertItem(i, app.at(i));
    }
    addTableMenuItems(tr("M/W Settings"));
    setupMenu.addItem(item(QString(), QString(), separator));
    SetupItem del = item(tr("Delete List"), QStringLiteral("delete_profile"), action, QString(),
                         QColor(Qt::red));
    // Hidden until setCurrentListName gets a name; the load entry below waits for fillListMenu to
    // find a saved list.
    del.visible = false;
    setupMenu.addItem(del);
    SetupItem load = item(tr("Load Symbol List"), QStringLiteral("load_profile"),
                          TnSetupModel::SubMenuType);
    load.submenu = &listMenu;
    load.visible = false;
    setupMenu.addItem(load);
    setupMenu.addItem(item(tr("Save Symbol List"), QStringLiteral("save_profile"), action));
    // Both calls find entries by action name, so they must follow the addItem calls above.
    fillListMenu();
    setCurrentListName(listName);

    const auto add = [this, &item](const QString &name, const QString &action,
                                   const QString &shortcut, const QColor &color) {
        contextMenu.addItem(item(name, action, TnSetupModel::ActionType, shortcut, color));
    };
    add(tr("Add Empty Line"), QStringLiteral("add_separator"), QString(), QColor());
    add(tr("Delete All Rows"), QStringLiteral("delete_all_rows"), QString(), QColor(Qt::red));
    add(tr("Move Up"), QStringLiteral("move_up"), TnData::getHotkeyString(QStringLiteral("Ctrl+Up")),
        QColor());
    add(tr("Move Down"), QStringLiteral("move_down"),
        TnData::getHotkeyString(QStringLiteral("Ctrl+Down")), QColor());
    add(tr("Remove Row"), QStringLiteral("delete_row"),
        TnData::getHotkeyString(QStringLiteral("Alt+R")), QColor());
    add(tr("Set Color"), QStringLiteral("set_color"),
        TnData::getHotkeyString(QStringLiteral("Alt+S")), QColor());
}

namespace {

// The application's settings sets by menu command: dialog code, caption, hotkey editor.
struct AppDialog
{
    const char *command;
    const char *code;
    const char *caption;
};

// QT_TRANSLATE_NOOP only marks the captions for translation; tr() looks them up when the dialog
// opens. The context has to stay the class name, or that lookup would miss them.
const AppDialog kAppDialogs[] = {
    {"global_options", "globalProp", QT_TRANSLATE_NOOP("MarketWatch", "GLOBAL SETTINGS")},
    {"global_hotkey", "globalHotkey", QT_TRANSLATE_NOOP("MarketWatch", "GLOBAL HOTKEY")},
    {"alerts_options", "alertProp", QT_TRANSLATE_NOOP("MarketWatch", "ALERT SETTINGS")},
    {"dom_options", "DoMProp", QT_TRANSLATE_NOOP("MarketWatch", "DoM SETTINGS")},
    {"color_dialog", "customColorProp", QT_TRANSLATE_NOOP("MarketWatch", "COLOR DIALOG")},
};

} // namespace

// Null means that the code belongs to none of the application's settings sets; propDialogRes then
// passes the dialog on to the table window. The returned sets are members of the hub, so a caller
// must not delete them.
TnBaseProp *MarketWatch::appSettings(const QString &code) const
{
    if (code == QLatin1String("globalProp"))
        return &hub->globalProp;
    if (code == QLatin1String("globalHotkey"))
        return &hub->globalHotkey;
    if (code == QLatin1String("alertProp"))
        return &hub->alertProp;
    if (code == QLatin1String("DoMProp"))
        return &hub->domProp;
    if (code == QLatin1String("customColorProp"))
        return &hub->customColorProp;
    return nullptr;
}

void MarketWatch::onSetupMenu(const QString &action, const QString &baseAction, const int paramInt)
{
    Q_UNUSED(paramInt)
    if (!qmlWin)
        return;
    // Tested first, because entries of this submenu carry a list name as their action, and that
    // name could equal one of the commands below.
    if (baseAction == QLatin1String("load_profile")) {
        loadList(action);
    } else if (action == QLatin1String("save_profile")) {
        if (list.count() > 0)
            hub->inputDialogShow(qmlWin, action, listName, tr("LIST NAME"), Qt::WindowModal,
                                 false);
    } else if (action == QLatin1String("delete_profile")) {
        if (!listName.isEmpty())
            hub->questionDialogShow(qmlWin, action,
                                    tr("Are you sure you want to delete list %1?").arg(listName),
                                    tr("confirmation"), 0, TnData::tr("Yes"), TnData::tr("No"),
                                    0, false, Qt::WindowModal, 0);
    } else if (action == QLatin1String("connections")) {
        runDialog(QStringLiteral("ConnectionDialog"));
    } else if (action == QLatin1String("trading_fee")) {
        if (hub->trading)
            hub->trading->updateSymbolFeeNames();
        runDialog(QStringLiteral("SymbolFeeDialog"));
    } else if (action == QLatin1String("exp_imp_template")) {
        runDialog(QStringLiteral("ExpImpTemplateDialog"));
    } else if (action == QLatin1String("invoices")) {
        runDialog(QStringLiteral("InvoiceDialog"));
    } else if (action == QLatin1String("change_password")) {
        // The user's own account; the core checks the old password itself.
        callQml("dialogChangePassword", {-1});
    } else if (action == QLatin1String("clear_symbol_list")) {
        hub->questionDialogShow(qmlWin, action,
                                tr("Are you sure you want to clear symbol history list?"),
                                tr("confirmation"), 0, TnData::tr("Yes"), TnData::tr("No"), 0,
                                false, Qt::WindowModal, 0);
    } else if (action == QLatin1String("stop_all_alerts")) {
        emit hub->sig_StopAllAlerts();
    } else if (action == QLatin1String("disable_all_alerts")) {
        hub->alertsDisabled = !hub->alertsDisabled;
        const int idx = setupMenu.indexOfAction(action);
        if (idx >= 0) {
            // The check mark does not follow the flag by itself: it is set here, and the refresh
            // makes it visible.
            setupMenu.items[idx].checked = hub->alertsDisabled;
            setupMenu.refresh();
        }
        // Disabling also stops the alerts already running and notes the time; enabling again does
        // neither.
        if (hub->alertsDisabled) {
            hub->alertsDisabledTime = hub->nowUtc();
            emit hub->sig_StopAllAlerts();
        }
    } else {
        // Settings dialogs are looked up in the table, so a new one needs a row there and a branch
        // in appSettings. An action found in neither place goes on to the table window's own
        // dialogs.
        for (const AppDialog &d : kAppDialogs) {
            if (action == QLatin1String(d.command)) {
                callQml("propertyDialogShow",
                        {QString::fromLatin1(d.code), tr(d.caption),
                         QVariant::fromValue<QObject *>(appSettings(QString::fromLatin1(d.code))),
                         action == QLatin1String("global_hotkey")});
                return;
            }
        }
        showTableDialog(action);
    }
}

void MarketWatch::propDialogRes(QString pDialog, TnBaseProp::DialogRes pRes)
{
    TnBaseProp *set = appSettings(pDialog);
    if (!set) {
        TnTableWin::propDialogRes(pDialog, pRes);
        return;
    }
    // Closing the dialog ends here, before anything is stored or applied.
    if (pRes == TnBaseProp::CloseRes || !qmlWin)
        return;
    // Restore Default stores an empty parameter, so later loads keep the defaults.
    hub->saveUserSelfParam(pDialog, pRes == TnBaseProp::RestoreDefaultRes ? nullptr : set, true);
    // After the save the new values take effect in a way that depends on the set: the DoM settings
    // are announced by a signal, the others are applied through the hub.
    if (pDialog == QLatin1String("DoMProp"))
        emit hub->sig_DoMPropChanged();
    else if (pDialog == QLatin1String("alertProp"))
        hub->soundPropToJson(false);
    else if (pDialog == QLatin1String("globalProp"))
        hub->applyGlobalProp(false);
    else if (pDialog == QLatin1String("globalHotkey"))
        hub->applyGlobalHotkey();
    else if (pDialog == QLatin1String("customColorProp"))
        hub->defaultColorPalette();
}

// ---- Layouts ----

QString MarketWatch::defaultLayout() const
{
    return hub && hub->cache ? QString::fromUtf8(hub->cache->value(QStringLiteral("DefaultLayout")))
                             : QString();
}

void MarketWatch::setDefaultLayout(const QString &val)
{
    if (!hub || !hub->cache)
        return;
    // "-" is stored as an empty value, which qmlInit reads back as having no default layout.
    hub->cache->setValue(QStringLiteral("DefaultLayout"),
                         val == QLatin1String("-") ? QByteArray() : val.toUtf8());
}

void MarketWatch::fillLayoutMenu()
{
    layoutMenu.clear();
    // Starts with "-", the choice for no layout, so this list holds one entry more than the menu
    // has layouts.
    QList<IdNameItem> names{{0, QStringLiteral("-")}};
    bool any = false;
    bool current = false;
    for (const TnData::GroupParamEntry &entry : std::as_const(hub->groupParams)) {
        if (entry.group != QLatin1String("layout"))
            continue;
        SetupItem it;
        it.name = entry.name;
        // The layout entries share one action; layoutMenuProc tells them apart by the name passed
        // along.
        it.action = QStringLiteral("load");
        it.type = TnSetupModel::ActionType;
        layoutMenu.addItem(it);
        names.append({0, entry.name});
        any = true;
        current = current || entry.name == hub->layoutName;
    }
    layoutList.setRows(names);
    const auto add = [this](const QString &name, const QString &action, int type,
                            const QColor &color = QColor()) {
        SetupItem it;
        it.name = name;
        it.action = action;
        it.type = type;
        it.color = color;
        layoutMenu.addItem(it);
    };
    if (any)
        add(QString(), QString(), TnSetupModel::SeparatorType);
    add(tr("Save Layout"), QStringLiteral("save"), TnSetupModel::ActionType);
    // Delete is offered only while the current layout is still among the hub's entries, not merely
    // while a name is set.
    if (current)
        add(tr("Delete") + QLatin1Char(' ') + hub->layoutName, QStringLiteral("delete"),
            TnSetupModel::ActionType, QColor(Qt::red));
    if (any)
        add(tr("Set Default"), QStringLiteral("set_default"), TnSetupModel::ActionType);
    add(tr("Save All Snapshots"), QStringLiteral("save_all_snap"), TnSetupModel::ActionType);
}

void MarketWatch::layoutMenuProc(const QString &pAction, const QString &pName)
{
    if (!qmlWin)
        return;
    if (pAction == QLatin1String("save")) {
        hub->inputDialogShow(qmlWin, QStringLiteral("save_layout"), hub->layoutName,
                             tr("LAYOUT NAME"), Qt::WindowModal, false);
    } else if (pAction == QLatin1String("save_all_snap")) {
        emit hub->sig_SaveAllSnap();
    } else if (pAction == QLatin1String("delete")) {
        if (!hub->layoutName.isEmpty())
            hub->questionDialogShow(
                    qmlWin, QStringLiteral("delete_layout"),
                    tr("Are you sure you want to delete layout %1?").arg(hub->layoutName),
                    tr("confirmation"), 0, TnData::tr("Yes"), TnData::tr("No"), 0, false,
                    Qt::WindowModal, 0);
    } else if (pAction == QLatin1String("load")) {
        loadLayoutNamed(pName);
    } else if (pAction == QLatin1String("set_default")) {
        runDialog(QStringLiteral("DefaultLayoutDialog"));
    }
}

void MarketWatch::loadLayoutNamed(const QString &name)
{
    StartBusy(false, 100);
    hub->layoutName = name;
    fillLayoutMenu();
    TnLayout layout;
    layoutLoadName = name;
    // False means that the layout is not at hand. The id in layoutLoadReqId then links the reply
    // to this load, and slot_UserGroupParamReady finishes it, unless the timer ends the wait
    // first.
    const bool now = hub->loadUserGroupParam(QStringLiteral("layout"), name, 0, &layoutLoadReqId,
                                             &layout);
    if (now) {
        layoutLoadReqId = 0;
        // The timer may still be running for an earlier load and would otherwise report this one
        // as failed.
        layoutLoadTimer.stop();
        // The windows close only once the new arrangement is at hand.
        if (!layout.list.isEmpty())
            hub->closeAllWins(true);
        hub->loadLayout(layout);
        // An empty layout leaves the windows open, so the busy sign has to be taken down here.
        if (layout.list.isEmpty())
            StopBusy();
        return;
    }
    layoutLoadTimer.start(kLayoutLoadTimeoutMs);
}

// Serves both the timeout and a reply that does not unpack. With the id back at 0, a reply that
// arrives after the timeout finds no match and is ignored.
void MarketWatch::layoutLoadFailed()
{
    qCWarning(lcMarketWatch).noquote() << "Layout" << layoutLoadName << "could not be loaded";
    layoutLoadReqId = 0;
    layoutLoadTimer.stop();
    StopBusy();
    if (qmlWin)
        hub->infoDialogShow(qmlWin, tr("Layout %1 could not be loaded").arg(layoutLoadName),
                            tr("WARNING"), tr("Close"), 0, Qt::WindowModal, false, false);
}

void MarketWatch::slot_LoadDefLayout()
{
    layoutMenuProc(QStringLiteral("load"), defaultLayout());
}

// ---- Named symbol lists ----

void MarketWatch::setCurrentListName(const QString &name)
{
    // An empty name means that the rows are no saved list; it hides the delete entry.
    listName = name;
    setupMenu.setVisible(QStringLiteral("delete_profile"), !name.isEmpty(),
                         tr("Delete List") + QLatin1Char(' ') + name);
}

void MarketWatch::fillListMenu()
{
    listMenu.clear();
    for (const TnData::GroupParamEntry &entry : std::as_const(hub->groupParams)) {
        if (entry.group != typeName)
            continue;
        SetupItem it;
        it.name = entry.name;
        // The list name is the action itself, and onSetupMenu passes it straight to loadList.
        it.action = entry.name;
        it.type = TnSetupModel::ActionType;
        listMenu.addItem(it);
    }
    setupMenu.setVisible(QStringLiteral("load_profile"), listMenu.items.size() > 0);
}

void MarketWatch::loadList(const QString &name)
{
    MWSymbolList loaded;
    listLoadName = name;
    // The same two ways as for a layout: a list at hand is taken at once, otherwise
    // slot_UserGroupParamReady completes the load under listLoadReqId.
    if (hub->loadUserGroupParam(typeName, name, 0, &listLoadReqId, &loaded)) {
        listLoadReqId = 0;
        if (takeLoadedList(loaded, name))
            listLoaded(name);
        return;
    }
    StartBusy(false, 100);
}

// Takes the loaded rows only if there are some. On false the old rows, their streams, the
// selection and the list name are all left as they were, and the caller must not go on to
// listLoaded.
bool MarketWatch::takeLoadedList(MWSymbolList &loaded, const QString &name)
{
    if (loaded.count() == 0) {
        qCWarning(lcMarketWatch).noquote() << "Symbol list" << name
                                           << "holds no rows or does not read; the rows stay";
        return false;
    }
    // The old streams are released while their sids are still in the list. The new rows get theirs
    // from resolveSymbols, called by listLoaded.
    QSet<int> sids;
    for (const MWSymbolRow &row : std::as_const(list.rows)) {
        if (row.sid > 0)
            sids.insert(row.sid);
    }
    for (int sid : std::as_const(sids))
        hub->UnRezEdoruStream(sid, objName);
    list.fromJson(loaded.toJson());
    return true;
}

void MarketWatch::listLoaded(const QString &name)
{
    if (!qmlWin)
        return;
    resolveSymbols();
    setCurrentListName(name);
    // The old index would now point at an unrelated row of the new list.
    currentRow = -1;
    current = nullptr;
    currentSid = 0;
    slot_UpdateTime();
    callQml("setCurrentRow", {-1});
}

void MarketWatch::slot_UpdateGroupParamList(QString group)
{
    if (group == typeName)
        fillListMenu();
    else if (isMain && group == QLatin1String("layout"))
        fillLayoutMenu();
}

void MarketWatch::slot_UserGroupParamReady(QString group, QString name, int instr_id, int reqId,
                                           QString data)
{
    Q_UNUSED(name)
    Q_UNUSED(instr_id)
    if (reqId == 0)
        return;
    // Id and group must both match, so an answer to a superseded load falls through both branches.
    // The name comes from the request, not from the reply.
    if (reqId == listLoadReqId && group == typeName) {
        listLoadReqId = 0;
        MWSymbolList loaded;
        TnBaseJSON::unpack(loaded, data.toLatin1());
        // Done before the list is taken over, because resolveSymbols may raise the busy sign again
        // for details it has to request.
        if (detailsReqId == 0 && pendingRequests.isEmpty())
            StopBusy();
        if (takeLoadedList(loaded, listLoadName))
            listLoaded(listLoadName);
    } else if (reqId == layoutLoadReqId && group == QLatin1String("layout")) {
        layoutLoadReqId = 0;
        layoutLoadTimer.stop();
        TnLayout layout;
        // An empty or unreadable reply ends like a timeout, before any window has been closed.
        if (data.isEmpty() || !TnBaseJSON::unpack(layout, data.toLatin1())) {
            layoutLoadFailed();
            return;
        }
        if (!layout.list.isEmpty())
            hub->closeAllWins(true);
        hub->loadLayout(layout);
    }
}

// ---- Linked windows ----

void MarketWatch::selectLinkedWin(const QString &val)
{
    const QUuid id(val);
    if (id.isNull())
        return;
    // A toggle: remove() returns false when the window was not linked, and then it is added.
    if (!linkedWins.wins.remove(id))
        linkedWins.wins.insert(id);
    if (hub->winModel)
        hub->winModel->refresh();
}

bool MarketWatch::isSelectedLinkedWin(const QString &val) const
{
    return linkedWins.wins.contains(QUuid(val));
}

int MarketWatch::timeShift()
{
    // Minutes from UTC, the unit in which slot_UserDataRep applies utcOffset. Without a selected
    // instrument the shift is 0.
    return current ? current->utcOffset : 0;
}

void MarketWatch::onQmlDestroyed()
{
    // Replies would have no view to fill, so open quote requests are cancelled; after that one
    // release per distinct sid gives up the streams.
    for (int reqId : std::as_const(quoteReqs))
        hub->cancelRequest(reqId);
    quoteReqs.clear();
    QSet<int> sids;
    for (const MWSymbolRow &row : std::as_const(list.rows)) {
        if (row.sid > 0)
            sids.insert(row.sid);
    }
    for (int sid : std::as_const(sids))
        hub->UnRezEdoruStream(sid, objName);
}

void MarketWatch::applyHotkeys()
{
    bool changed = false;
    for (SetupItem &item : setupMenu.items) {
        if (item.action == QLatin1String("stop_all_alerts")) {
            item.shortcut = hub->globalHotkey.getHotkeyString(QStringLiteral("StopAllAlerts"));
            changed = true;
        }
    }
    if (changed)
        setupMenu.refresh();
}

void MarketWatch::simulatorModeChanged()
{
    // Quotes are cleared in both directions, so that replayed and live prices never mix in a row.
    for (MWSymbolRow &row : list.rows)
        row.clearQuotes();
    list.resetView();
    // Replay and live streams exclude each other. Entering the simulator releases the streams;
    // leaving it lets subscribeRows open them again and request fresh quotes. The flag must
    // already hold the new mode when this runs.
    if (simulator) {
        QSet<int> sids;
        for (const MWSymbolRow &row : std::as_const(list.rows)) {
            if (row.sid > 0)
                sids.insert(row.sid);
        }
        for (int sid : std::as_const(sids))
            hub->UnRezEdoruStream(sid, objName);
    } else {
        subscribeRows();
    }
}

// ---- Quotes and live trades ----

QList<int> MarketWatch::rowsOfSid(int sid) const
{
    QList<int> out;
    // A reply entry without a sid reads as 0, and that must not match a row.
    if (sid == 0)
        return out;
    for (int i = 0; i < list.count(); ++i) {
        if (list.rows.at(i).sid == sid && !list.rows.at(i).isSeparator())
            out.append(i);
    }
    return out;
}

// Rounds to hundredths of a percent; NaN passes through. The correction for values just below a
// half applies above zero, while for negative values std::round alone decides.
double MarketWatch::roundPercent(double percent)
{
    if (std::isnan(percent))
        return percent;
    const double x = percent / 0.01;
    double r = std::round(x);
    if (x > 0) {
        // A value a hair below a half hundredth (1.005 held as 1.00499...) still rounds up.
        const double next = std::ceil(x + 0.5);
        // For 1.005, x is 100.49999999999999 and r is 100. x + 0.5 lies about 1e-14 below 101,
        // well within the tolerance, so r becomes 101 and the result 1.01. For 1.004 the gap to
        // 101 is 0.1 and r stays 100.
        if (next > r && std::fabs(next - (x + 0.5)) <= 1e-12 * next)
            r = next;
    }
    return r * 0.01;
}

// End-of-day instruments count as not streaming, and so do delayed ones unless connFeed is set. A
// null pointer gives false.
bool MarketWatch::hasNoLiveStream(const SymbolInfoItem *s)
{
    return s && (s->endOfDay || (s->delayed && !s->connFeed));
}

// Tests a new price against the instrument's Market Watch alert lines that have not fired yet. The
// lines are found by instrument id, not by sid, so a future's contracts look into the same list.
void MarketWatch::checkPriceAlerts(int idx, double price)
{
    LineList *lines = hub->lines ? hub->lines->getLineList(list.rows.at(idx).id, false) : nullptr;
    if (!lines)
        return;
    constexpr int kLtAlert = 1;
    for (int i = 0; i < lines->lines.size(); ++i) {
        LineItem &line = lines->lines[i];
        if (line.lineType != kLtAlert || line.chartType != TnQmlType::MarketWatch || line.alertFired)
            continue;
        // Fetched again for each line: a fired alert's handling may change the list, and a
        // reference held across it could dangle. The index is checked after a hit for the same
        // reason.
        const MWSymbolRow &row = list.rows.at(idx);
        if (checkPriceAlertLine(line, price, row.info, row.sid) && idx >= list.count())
            return;
    }
}

// Recomputes the change figures from price and refPrice. With 81 against 80 the net change is 1,
// the percentage 1.25 and chgSide 1. While either price is unknown, both changes stay 0.
void MarketWatch::updateChanges(int idx)
{
    MWSymbolRow &row = list.rows[idx];
    row.setNetChange(0);
    row.setPercentChange(0);
    if (!std::isnan(row.price) && !std::isnan(row.refPrice)) {
        const double net = row.price - row.refPrice;
        row.setNetChange(net);
        // A reference of 0 would divide by zero; it goes through NaN to a percentage of 0, while
        // the net change is kept.
        const double percent = row.refPrice == 0 ? qQNaN() : net * 100 / row.refPrice;
        row.setPercentChange(std::isnan(percent) ? 0 : roundPercent(percent));
        row.chgSide = net == 0 ? 0 : (net > 0 ? 1 : -1);
    }
    // An unchanged price, or one without a predecessor, leaves priceSide alone, so the row goes on
    // showing the direction of its last move.
    if (!std::isnan(row.price) && !std::isnan(row.prevPrice) && !qFuzzyCompare(row.price, row.prevPrice))
        row.priceSide = row.price > row.prevPrice ? 1 : -1;
}

namespace {

// Reads a number sent either as a JSON number or as text such as "12.5". A missing, unreadable or
// infinite value becomes 0, not NaN.
double decimalOf(const QJsonObject &o, const char *key)
{
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isDouble())
        return v.toDouble();
    bool ok = false;
    const double d = v.toString().toDouble(&ok);
    return ok && std::isfinite(d) ? d : 0;
}

// The same for whole numbers. A JSON number 12.7 is cut to 12, whereas the text "12.7" is not an
// integer and gives 0.
qint64 integerOf(const QJsonObject &o, const char *key)
{
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isDouble())
        return qint64(v.toDouble());
    bool ok = false;
    const qint64 n = v.toString().toLongLong(&ok);
    return ok ? n : 0;
}

} // namespace

void MarketWatch::slot_UserDataRep(int reqId, QString data, int msgType,
                                   int resCode)
{
    Q_UNUSED(resCode)
    if (msgType != TnMessage::ocaMarketWatchRep || !quoteReqs.contains(reqId))
        return;
    // Dropped before the parsing, so a reply that cannot be read does not leave its id waiting.
    quoteReqs.remove(reqId);
    QJsonArray arr;
    if (!TnUtils::JsonToArray(data.toUtf8(), &arr))
        return;
    // The clock is shifted by serverTimeOffsetMs, since the session test below compares it with
    // times sent by the server.
    const QDateTime now = (hub->clock ? hub->clock() : QDateTime::currentDateTimeUtc())
                                  .addMSecs(-hub->serverTimeOffsetMs);
    for (const QJsonValue &v : std::as_const(arr)) {
        const QJsonObject o = v.toObject();
        // Every row of the sid takes the quote, not only the first.
        for (int idx : rowsOfSid(o.value(QLatin1String("sid")).toInt())) {
            MWSymbolRow &row = list.rows[idx];
            const SymbolInfoItem *s = row.info;
            if (!s)
                continue;
            // A snapshot is no price move. The marks are cleared, and the NaN in prevPrice makes
            // updateChanges leave priceSide at 0.
            row.priceSide = 0;
            row.newHigh = false;
            row.newLow = false;
            row.prevPrice = MWSymbolRow::kNaN;
            row.setPrice(decimalOf(o, "price"));
            row.setVolume(integerOf(o, "tvol"));
            QDateTime time = QDateTime::fromString(o.value(QLatin1String("cdate")).toString(),
                                                   QStringLiteral("dd/MM/yyyy hh:mm:ss"));
            // The text names no zone and is parsed as local time. setTimeZone keeps the clock
            // reading and declares it UTC, so the computer's own zone has no effect.
            time.setTimeZone(QTimeZone::utc());
            row.setLow(decimalOf(o, "low"));
            row.setHigh(decimalOf(o, "high"));
            row.refPrice = decimalOf(o, "oprice");
            if (s->idSecType != 3)
                row.setCash(integerOf(o, "cash"));
            const QDateTime local = now.addSecs(qint64(s->utcOffset) * 60);
            // The row counts as closed when its last time falls in an earlier session day than now
            // at the instrument. With utcOffset 120, a now of 22:30 UTC becomes 00:30 of the next
            // day before sessionDay is asked.
            row.closed = time.isValid()
                    && TnData::sessionDay(time, s) < TnData::sessionDay(local, s);
            // Comes after the closed test, which needs the time as sent. An end-of-day row then
            // shows its session day; a delayed one goes back 900 seconds, so 15:00 becomes 14:45.
            if (row.noLiveStream && time.isValid())
                time = s->endOfDay ? TnData::sessionDay(time, s) : time.addSecs(-900);
            row.setTime(time);
            updateChanges(idx);
            list.markRowChanged(idx);
        }
    }
    list.flushChangedRows();
}

void MarketWatch::slot_NewTrade(TradeInfo trade)
{
    if (trade.hidden != 0 || list.count() == 0 || trade.id == 0)
        return;
    // Every row of the sid; the cells whose text or colour changed wait for the next tick.
    for (int idx = 0; idx < list.count(); ++idx) {
        MWSymbolRow &row = list.rows[idx];
        if (row.sid != trade.id || row.isSeparator())
            continue;
        const SymbolInfoItem *s = row.info;
        if (!s || (row.noLiveStream && !simulator))
            continue;
        // Taken before any setter runs, so that markFlagsSince at the end can tell what this trade
        // changed.
        const MWSymbolRow::Flags before = row.flags();
        // The row's time is the latest seen: a late print of the previous session
        // neither starts a session nor moves the time back.
        const bool newSession = !row.time.isValid()
                ? simulator
                : TnData::sessionDay(row.time, s) < TnData::sessionDay(trade.time, s);
        // The row's price is still the last one of the old session here and becomes the reference
        // for the day's change. This has to happen before setPrice overwrites it.
        if (newSession) {
            row.setLow(MWSymbolRow::kNaN);
            row.setHigh(MWSymbolRow::kNaN);
            row.setVolume(0);
            row.refPrice = row.price;
        }
        row.prevPrice = row.price;
        row.setPrice(trade.price);
        // Trades add to the volume of the snapshot, which is why a new session sets it to 0 first.
        row.setVolume(row.volume + trade.volume);
        if (s->idSecType != 3)
            row.setCash(row.cash + TnData::calcCash(trade.volume, s, trade.price));
        row.setTime(row.time.isValid() && trade.time < row.time ? row.time : trade.time);
        row.closed = false;
        // The fuzzy comparison keeps rounding noise from counting as a move, which would test the
        // alerts again.
        const bool moved = std::isnan(row.prevPrice) || !qFuzzyCompare(row.prevPrice, row.price);
        // A session that opens at the last price still needs its range.
        if (moved || std::isnan(row.high) || std::isnan(row.low)) {
            // newHigh marks a price standing at a fresh high. With a high of 10, a trade at 11
            // sets it, a second trade at 11 is no move and leaves it, and one at 10.5 clears it.
            // The low works the same way.
            if (std::isnan(row.high) || row.price > row.high) {
                row.setHigh(row.price);
                row.newHigh = true;
            } else if (row.high > row.price) {
                row.newHigh = false;
            }
            if (std::isnan(row.low) || row.low > row.price) {
                row.setLow(row.price);
                row.newLow = true;
            } else if (row.low < row.price) {
                row.newLow = false;
            }
        }
        if (moved) {
            checkPriceAlerts(idx, row.price);
            // An alert's handling may change the list.
            if (idx >= list.count())
                return;
        }
        updateChanges(idx);
        // Reached by index and not through the reference above, which an alert's handling may have
        // invalidated.
        list.rows[idx].markFlagsSince(before);
    }
}

void MarketWatch::slot_UpdateData()
{
    if (!qmlWin)
        return;
    list.flushChangedRows();
    if (!reload)
        return;
    // Reload marks set since the last call are spent together in one request, so a burst of
    // contract changes or reload notices does not send one request each.
    reload = false;
    QList<QPair<int, int>> pairs;
    for (MWSymbolRow &row : list.rows) {
        if (!row.reloadPending)
            continue;
        row.reloadPending = false;
        if (row.info)
            pairs.append({row.sid, row.info->idExch});
    }
    ReqMWData(pairs);
}

void MarketWatch::slot_ReloadMarketData(int id)
{
    // Only marks the rows; slot_UpdateData sends the request.
    for (int idx : rowsOfSid(id)) {
        list.rows[idx].reloadPending = true;
        reload = true;
    }
}

void MarketWatch::slot_SymbolContrChanged(int symbol_id, int new_contr_id)
{
    // Concerns rows that follow the current contract, with contr_id 0. Rows with a fixed contract
    // stay, as do rows already on the new one.
    for (int i = 0; i < list.count(); ++i) {
        MWSymbolRow &row = list.rows[i];
        if (row.id != symbol_id || row.contr_id != 0 || row.sid == new_contr_id || !row.info)
            continue;
        // The live trades follow the new contract; the old one is kept while another row
        // still shows it.
        const int old = row.sid;
        // The sid changes before the release, so this row no longer counts as a user of the old
        // stream and no exception has to be named.
        row.sid = new_contr_id;
        releaseSid(old, -1);
        if (!row.noLiveStream && !simulator)
            hub->RezEdoruStream(new_contr_id, objName, false, row.info, false);
        row.reloadPending = true;
        reload = true;
    }
}

void MarketWatch::slot_ExchConnChanged()
{
    QList<QPair<int, int>> pairs;
    for (int i = 0; i < list.count(); ++i) {
        MWSymbolRow &row = list.rows[i];
        if (row.isSeparator() || !row.info)
            continue;
        const bool noStream = hasNoLiveStream(row.info);
        // Only rows whose state has flipped go on, so an unaffected row neither opens its stream
        // again nor asks for another quote.
        if (noStream == row.noLiveStream)
            continue;
        row.noLiveStream = noStream;
        if (!noStream) {
            if (!simulator)
                hub->RezEdoruStream(row.sid, objName, false, row.info, false);
            pairs.append({row.sid, row.info->idExch});
        } else {
            // The row keeps its sid and last quote and is named as the exception, or it would hold
            // the stream open itself.
            releaseSid(row.sid, i);
        }
    }
    ReqMWData(pairs);
}

void MarketWatch::slot_SystemResume()
{
    // Volumes are summed trade by trade, so trades missed during the pause would stay missing. A
    // new snapshot replaces the sums.
    QList<QPair<int, int>> pairs;
    for (const MWSymbolRow &row : std::as_const(list.rows)) {
        if (!row.isSeparator() && row.info)
            pairs.append({row.sid, row.info->idExch});
    }
    ReqMWData(pairs);
}

// ---- Window record ----

void MarketWatch::saveLayout(TnLayoutData *rec)
{
    rec->isMainWin = isMain;
    rec->bool1 = linkMode;
    rec->bool2 = chartShown;
    saveTableTexts(rec);
    // An empty list leaves obj4 unset, and applyProperties then keeps the rows it has.
    if (list.count() > 0)
        rec->obj4 = QString::fromUtf8(list.toJson());
    // Links to windows that no longer exist are dropped before saving. erase() returns the next
    // position, so the iterator advances only in the other branch.
    for (auto it = linkedWins.wins.begin(); it != linkedWins.wins.end();) {
        if (!hub->findWinByUuid(*it))
            it = linkedWins.wins.erase(it);
        else
            ++it;
    }
    rec->obj5 = QString::fromUtf8(linkedWins.toJson());
    // An open chart is recorded as it stands now; for a closed one the record kept in chartRecord
    // is saved.
    if (chartShown) {
        if (auto *chart = qobject_cast<TnBaseWin *>(hub->winCtrlByObjName(chartName)))
            chartRecord = hub->getWinLayoutData(chart);
    }
    rec->obj6 = QString::fromUtf8(chartRecord.toJson());
}

void MarketWatch::applyProperties()
{
    // A reply still on its way for the former rows finds no match after this and cannot end the
    // wait for the new ones.
    detailsReqId = 0;
    applyTableTexts(layoutData);
    linkMode = layoutData.bool1;
    if (qmlWin) {
        setCtrlChecked(QStringLiteral("btnLinkMode"), linkMode);
        callQml("updateListProperty");
    }
    if (!layoutData.obj4.isEmpty()) {
        // fromJson replaces the rows, so a copy is needed to know which streams to release. That
        // happens only after a successful read, which lets an unreadable list keep its rows and
        // their streams.
        const QList<MWSymbolRow> old = list.rows;
        if (list.fromJson(layoutData.obj4.toUtf8())) {
            QSet<int> sids;
            for (const MWSymbolRow &row : old) {
                if (row.sid > 0)
                    sids.insert(row.sid);
            }
            for (int sid : std::as_const(sids))
                hub->UnRezEdoruStream(sid, objName);
            currentRow = -1;
            current = nullptr;
            currentSid = 0;
            resolveSymbols();
        } else {
            qCWarning(lcMarketWatch) << "Unreadable symbol list in the layout; the rows stay";
        }
    }
    // A main window does not stay empty: without any rows it takes the starting groups.
    if (list.count() == 0 && isMain)
        fillExchangeGroups();
    if (!layoutData.obj5.isEmpty())
        linkedWins.fromJson(layoutData.obj5.toUtf8());
    // Must be read before viewChart below, which passes this record to the chart it opens.
    if (!layoutData.obj6.isEmpty())
        chartRecord.fromJson(layoutData.obj6.toUtf8());
    if (layoutData.bool2 != chartShown) {
        viewChart(layoutData.bool2, true);
        setCtrlChecked(QStringLiteral("btnChart"), chartShown);
    }
    // Comes last, since the steps above still read the stored objects.
    layoutData.clearObjects();
    if (detailsReqId == 0 && pendingRequests.isEmpty())
        StopBusy();
}

// ---- M/W chart ----

void MarketWatch::viewChart(bool val, bool pIsLayout)
{
    if (!val) {
        // The state is cleared before the signal, so slot_ClosedMWChart, when the closing chart
        // calls it, returns at its first test.
        chartShown = false;
        chartName.clear();
        emit sig_CloseMWChart();
        return;
    }
    TnBaseWin *chart = nullptr;
    hub->runComponent(QStringLiteral("MWChart"), &chart, false);
    if (!chart) {
        // No chart window (none built, or the window limit): the button goes back off.
        setCtrlChecked(QStringLiteral("btnChart"), false);
        return;
    }
    chart->setProperty("ownerName", objName);
    // Set before setCurrentRow is called at the end, because that method sends the instrument only
    // while chartShown is true.
    chartShown = true;
    chartName = chart->objName;
    connectByName(this, "sig_CloseMWChart()", chart, "slot_CloseMWChart()");
    connectByName(this, "sig_SetMWCharSymbol(int,int,QDateTime)", chart,
                  "slot_SetSymbol(int,int,QDateTime)");
    connectByName(chart, "sig_ClosedChart()", this, "slot_ClosedMWChart()");
    // Applied when the chart's view completes, instead of waiting in the event loop here.
    if (pIsLayout) {
        chart->setLayoutData(chartRecord, 0);
    } else if (!chartRecord.prop.isEmpty()) {
        // A reopened chart stands where the last one was closed.
        if (chartRecord.width > 0 && chartRecord.height > 0)
            chart->setWinGeometry(chartRecord.x, chartRecord.y, chartRecord.height,
                                  chartRecord.width);
        if (auto *mw = qobject_cast<MWChart *>(chart)) {
            if (mw->prop.fromJson(chartRecord.prop.toUtf8()))
                mw->restoreControls();
        }
    }
    // The menu command switches the mode over, so it is sent only when the chart's mode differs
    // from this window's.
    if (chart->simulator != simulator)
        chart->setupMenuProc(QStringLiteral("simulator"), QString());
    // Selecting the same row again sends its instrument to the new chart, which is connected by
    // now.
    if (currentRowValid())
        setCurrentRow(currentRow);
}

void MarketWatch::saveMWChartLayout(TnBaseWin *chart)
{
    // Keeps the chart's last record, from which viewChart restores position and settings on
    // reopening and which saveLayout stores for a closed chart.
    if (chart)
        chartRecord = hub->getWinLayoutData(chart);
}

void MarketWatch::slot_ClosedMWChart()
{
    // A chart closed by viewChart has already cleared the flag, so only one closed from its own
    // side needs the button switched off.
    if (!chartShown)
        return;
    chartShown = false;
    chartName.clear();
    setCtrlChecked(QStringLiteral("btnChart"), false);
}
