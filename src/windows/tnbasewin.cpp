/*
 * Runs the C++ side of a QML window: hub broadcasts, saved layout, setup menu, named controls, and
 * the line and limit objects it watches. The constructor connects the hub; qmlCompleated then
 * takes the window, fills the menu and only afterwards applies a waiting layout, because restoring
 * state means running menu commands. Commands pass through setupMenuProc, answers to its questions
 * through questionDialogResultBase, and what neither handles goes on to onSetupMenu or
 * questionDialogResult. Methods that touch QML test qmlWin first, since qmlDestroyed sets it to
 * null while this object lives on.
 */
#include "windows/tnbasewin.h"

#include "chart/overlays/linelist.h"
#include "chart/overlays/tnlines.h"
#include "replay/marketreplay.h"
#include "market/symbolinfoitem.h"
#include "hub/tndata.h"
#include "limits/tnlimit.h"
#include "limits/tnlimitfactory.h"
#include "market/symboltreeitem.h"
#include "market/tnsymbolitem.h"
#include "trading/tntrading.h"
#include "windows/tnwinmodel.h"

#include <QFile>
#include <QStandardItem>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QMediaPlayer>
#include <QMetaMethod>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QScreen>
#include <QTimeZone>

#include <algorithm>
#include <limits>

Q_LOGGING_CATEGORY(lcWin, "tarnex.win")

namespace {

// Hub broadcasts and the slots that take them, with the hub's own argument types.
const char *const kHubConnections[][2] = {
    {"sig_SystemResume()", "slot_SystemResume()"},
    {"sig_UserDataRep(int,QString,int,int)", "slot_UserDataRep(int,QString,int,int)"},
    {"sig_ExchConnChanged()", "slot_ExchConnChanged()"},
    {"sig_UpdateData()", "slot_UpdateData()"},
    {"sig_ApplyGlobalHotkey()", "slot_ApplyGlobalHotkey()"},
    {"sig_UpdateTime()", "slot_UpdateTime()"},
    {"sig_UserSelfParamReady(QString,int,QString)", "slot_UserSelfParamReady(QString,int,QString)"},
    {"sig_UpdateGroupPraramList(QString)", "slot_UpdateGroupParamList(QString)"},
    {"sig_UserGroupParamReady(QString,QString,int,int,QString)",
     "slot_UserGroupParamReady(QString,QString,int,int,QString)"},
    {"sig_ReloadMarketData(int)", "slot_ReloadMarketData(int)"},
    {"sig_SymbolContrChanged(int,int)", "slot_SymbolContrChanged(int,int)"},
    {"sig_LayoutLoadWait()", "slot_LayoutLoadWait()"},
    {"sig_ChartDataReady(int,QString,int)", "slot_ChartDataReady(int,QString,int)"},
    {"sig_LinkedWinSelectSID(int,int,QSet<QUuid>)", "slot_LinkedWinSelectSID(int,int,QSet<QUuid>)"},
    {"sig_StopAllAlerts()", "slot_StopLocalAlerts()"},
    {"sig_TodayChartReady(int)", "slot_TodayChartReady(int)"},
};

// QML actions bound to global hotkeys, in binding order.
const char *const kActionHotkeys[][2] = {
    {"btnApplyAct", "Apply"},
    {"btnSetupAct", "SetupMenu"},
    {"actCloneWindow", "CloneWindow"},
    {"actHideControlPanel", "HideControlPanel"},
    {"actHideGlobalLines", "HideGlobalLines"},
    {"actHideTradingPanel", "HideTradingPanel"},
    {"actHideBizEdoru", "HideBizEdoru"},
    {"actStayOnTop", "StayOnTop"},
    {"actDesktop", "Desktop"},
    {"actSymbolLookup", "SymbolLookup"},
    {"actStopLocalAlerts", "StopLocalAlerts"},
    {"actCrosshair", "Crosshair"},
    {"actDeltaTickDirect", "DeltaTickDirect"},
    {"actDeltaAggressor", "DeltaAggressor"},
    {"actCopyLine", "LineCopy"},
    {"actLinePaste", "LinePaste"},
};

// Setup-menu items whose shortcut text follows a global hotkey.
const char *const kMenuHotkeys[][2] = {
    {"hide_ctrl_panel", "HideControlPanel"}, {"symbol_lookup", "SymbolLookup"},
    {"desktop", "Desktop"},                  {"stay_on_top", "StayOnTop"},
    {"stop_local_alerts", "StopLocalAlerts"}, {"hide_trading_panel", "HideTradingPanel"},
};

// The value of Qt::WindowStaysOnTopHint, handed to QML as a plain number.
constexpr int kStayOnTopHint = 0x40000;

} // namespace

TnBaseWin::TnBaseWin(TnData *hub, const QString &objName, const QString &viewName,
                     const QString &shortName, bool isLayout)
    : QObject(hub),
      hub(hub),
      objName(objName),
      viewName(viewName),
      shortName(shortName.isEmpty() ? viewName : shortName),
      winUuid(QUuid::createUuid()),
      isLayout(isLayout)
{
    // The trading engine finds the asking window's dialogs by this name.
    setObjectName(objName);
    // Inside this constructor metaObject() still answers for TnBaseWin, so the slots named in the
    // table have to be declared in this class; those a subclass adds are not found.
    connectHub();
}

TnBaseWin::~TnBaseWin()
{
    // The window is the hub's child and may be deleted from the hub's QObject destructor, when the
    // TnData members are already gone; the hub is therefore not called while the application
    // closes.
    if (hub && !TnData::appClosing) {
        hub->setLastClosedWin(objName);
        hub->releaseChartDataCache(objName);
    }
}

void TnBaseWin::connectHub()
{
    if (!hub)
        return;
    const QMetaObject *hubMeta = hub->metaObject();
    const QMetaObject *winMeta = metaObject();
    for (const auto &pair : kHubConnections) {
        // The texts are matched at run time, so renaming a signal or changing an argument type
        // breaks the link without a compile error; the index is then -1 and the warning below is
        // the only sign.
        const int sig = hubMeta->indexOfSignal(pair[0]);
        const int slot = winMeta->indexOfSlot(pair[1]);
        if (sig >= 0 && slot >= 0 && connect(hub, hubMeta->method(sig), this, winMeta->method(slot)))
            continue;
        // A window that misses a broadcast waits for ever: never quietly.
        static QSet<QByteArray> reported;
        // The set is static: a broken link is reported once per process, not once per window.
        if (!reported.contains(pair[0])) {
            reported.insert(pair[0]);
            qCWarning(lcWin) << "Hub signal" << pair[0] << "does not reach" << pair[1];
        }
    }
    // Live prints move to the replay and back (switchTradeSource): one member pointer for
    // both, whatever meta-object the finished window has.
    connect(hub, &TnData::sig_NewTradeData, this, &TnBaseWin::slot_NewTrade);
}

// Lists the table only; sig_NewTradeData is connected apart from it and does not appear.
QList<QPair<QByteArray, QByteArray>> TnBaseWin::hubConnections()
{
    QList<QPair<QByteArray, QByteArray>> list;
    for (const auto &pair : kHubConnections)
        list.append({QByteArray(pair[0]), QByteArray(pair[1])});
    return list;
}

void TnBaseWin::callQml(const char *function, const QVariantList &args)
{
    if (!qmlWin)
        return;
    // invokeMethod takes at most ten arguments, so further ones are dropped, and entries left
    // default count as not given. The filled ones refer to the elements of args, which outlive the
    // call.
    QGenericArgument a[10];
    for (int i = 0; i < args.size() && i < 10; ++i)
        a[i] = Q_ARG(QVariant, args.at(i));
    QMetaObject::invokeMethod(qmlWin, function, Qt::AutoConnection, a[0], a[1], a[2], a[3],
                              a[4], a[5], a[6], a[7], a[8], a[9]);
}

// ---- QML window ----

void TnBaseWin::qmlCompleated(QQuickWindow *pQml)
{
    qmlWin = pQml;
    qmlReady = true;
    // The order matters: applyWinState works through setupMenuProc, which ignores a switch whose
    // menu item does not exist yet, so the menu is filled first. Hotkeys come last, when both the
    // menu items and the QML actions can be found.
    qmlInit();
    fillCommonMenu();
    if (statePending)
        applyWinState();
    adjustColSize(QString());
    slot_ApplyGlobalHotkey();
}

void TnBaseWin::qmlDestroyed()
{
    if (!qmlWin)
        return;
    // Requests still under way are cancelled before the window is let go. onQmlDestroyed runs
    // while qmlWin is still set, so a subclass can read its controls there; a second call ends at
    // the test above.
    for (int reqId : std::as_const(pendingRequests))
        hub->cancelRequest(reqId);
    pendingRequests.clear();
    onQmlDestroyed();
    qmlWin = nullptr;
}

// May come before or after the QML window is complete; in the first case statePending makes
// qmlCompleated apply the record. Kind 0 takes over the record's winUuid and may load its
// snapshot, other kinds do neither, and kind 2 also leaves place, visibility, control panel and
// stay-on-top alone.
void TnBaseWin::setLayoutData(const TnLayoutData &rec, int kind)
{
    layoutData = rec;
    loadKind = kind;
    statePending = true;
    if (qmlWin)
        applyWinState();
}

void TnBaseWin::cloneWindow()
{
    const TnLayoutData rec = hub->getWinLayoutData(this);
    TnBaseWin *clone = nullptr;
    hub->runComponent(rec.objName, &clone, true);
    // Load kind 1 keeps the clone's own identity.
    if (clone)
        clone->setLayoutData(rec, 1);
}

void TnBaseWin::applyWinState()
{
    statePending = false;
    if (!qmlWin)
        return;
    // A copy, so the values stay the same whatever the menu commands below do to layoutData.
    const TnLayoutData rec = layoutData;
    if (loadKind == 0)
        winUuid = rec.winUuid;
    bool matched = false;
    int matchedInstr = 0;
    if (loadKind == 0 && rec.independentMode && !rec.snapshot.isEmpty()) {
        // The snapshots are the hub's group parameters named by the window type.
        for (const TnData::GroupParamEntry &snap : std::as_const(hub->groupParams)) {
            // A snapshot_instr_id of 0 accepts the first snapshot with the right name, whatever
            // its instrument; that instrument is then passed on with the load.
            if (snap.group == className && snap.name == rec.snapshot
                && (rec.snapshot_instr_id == 0 || snap.instrId == rec.snapshot_instr_id)) {
                matched = true;
                matchedInstr = snap.instrId;
                break;
            }
        }
    }
    // The menu commands toggle, so they run only where record and window differ; an unconditional
    // call would switch off a mode that is already right. With a snapshot found, both modes are
    // left to its loading.
    if (!matched) {
        if (rec.independentMode != independentMode)
            setupMenuProc(QStringLiteral("independent_mode"), QString());
        if (rec.simulator != simulator)
            setupMenuProc(QStringLiteral("simulator"), QString());
    }
    if (loadKind != 2) {
        // Also toggles: run only for a record that has the panel hidden, on the footing that the
        // window still shows it.
        if (rec.hideCtrlPanel)
            setupMenuProc(QStringLiteral("hide_ctrl_panel"), QString());
        setWinGeometry(rec.x, rec.y, rec.height, rec.width);
        if (rec.stayOnTop)
            setupMenuProc(QStringLiteral("stay_on_top"), QString());
        // 2 is the ordinary state, to which a new window needs no switch. The property is set
        // after the call, because setWinVisibility compares with the former value.
        if (rec.userVisibility != 2)
            callQml("setWinVisibility", {rec.userVisibility});
        qmlWin->setProperty("userVisibility", rec.userVisibility);
        qmlWin->setProperty("userVisibilityAll", rec.userVisibilityAll);
        if (rec.userVisibilityAll == 3) {
            qmlWin->setFlags(Qt::CustomizeWindowHint | Qt::WindowMinimizeButtonHint);
            qmlWin->setVisibility(QWindow::Minimized);
        }
    }
    // The snapshot takes the place of applyProperties; both would bring settings into the window.
    if (matched) {
        onSetupMenu(rec.snapshot, QStringLiteral("load_snapshot"), matchedInstr);
    } else {
        applyProperties();
        adjustColSize(QString());
    }
}

void TnBaseWin::setWinGeometry(int x, int y, int height, int width)
{
    if (!qmlWin)
        return;
    // Read by the views that size and centre a new window at their completion.
    qmlWin->setProperty("geometryRestored", true);
    // Saved places may hold anything: the far corner is found without overflow.
    height = qMax(height, 0);
    width = qMax(width, 0);
    // The sum is made in 64 bits and capped: 2147483000 + 1000 gives 2147483647 instead of a
    // negative corner.
    const auto farEdge = [](int from, int size) {
        return int(qMin<qint64>(qint64(from) + size, std::numeric_limits<int>::max()));
    };
    QScreen *screen = QGuiApplication::screenAt(QPoint(x, y));
    // A window whose top left corner is off every screen keeps its place as long as the opposite
    // corner is on one.
    if (!screen)
        screen = QGuiApplication::screenAt(QPoint(farEdge(x, width), farEdge(y, height)));
    const bool onScreen = screen != nullptr;
    if (onScreen) {
        qmlWin->setPosition(x, y);
    } else {
        qCInfo(lcWin) << "Saved place" << x << y << width << height
                      << "is on no screen; the window is centred";
        screen = QGuiApplication::primaryScreen();
    }
    if (screen) {
        // Without any screen the size stays as saved. The limit is the full screen area, not the
        // part left free by a taskbar.
        const QRect full = screen->geometry();
        height = qMin(height, full.height());
        width = qMin(width, full.width());
    }
    qmlWin->setHeight(height);
    qmlWin->setWidth(width);
    if (!onScreen) {
        // Centred on the primary screen: the window may still stand on another one.
        if (screen && qmlWin->screen() != screen)
            qmlWin->setScreen(screen);
        callQml("setWinCenter");
    }
}

void TnBaseWin::setScaleFactor(double val)
{
    scaleFactor = val;
    // Refreshed before scaleFactorChanged(), so whatever that call triggers sees both new values;
    // without a screen the former ratio stays.
    if (qmlWin && qmlWin->screen())
        devicePixelRatio = qmlWin->screen()->devicePixelRatio();
    scaleFactorChanged();
    adjustColSize(QString());
}

int TnBaseWin::winMoving(bool isX) const
{
    Q_UNUSED(isX)
    return -1;
}

void TnBaseWin::setWinVisibility(int val)
{
    if (!qmlWin)
        return;
    if (val == 4) {
        // The userVisibility property must still hold the former state here. A repeated 4 then
        // leaves normalGeometry alone; otherwise the enlarged frame would be stored and a later 2
        // could not return to the ordinary size.
        if (qmlWin->property("userVisibility").toInt() != 4)
            normalGeometry = qmlWin->geometry();
        // One pixel is left free on each side: an available area of 1920 by 1040 gives a window of
        // 1918 by 1038.
        if (QScreen *screen = qmlWin->screen())
            qmlWin->setGeometry(screen->availableGeometry().adjusted(1, 1, -1, -1));
    } else if (val == 2) {
        // Before the first 4 there is no stored geometry, and the window keeps its present one.
        if (normalGeometry.width() > 0 && normalGeometry.height() > 0)
            qmlWin->setGeometry(normalGeometry);
    }
}

void TnBaseWin::winActivate()
{
    // The user has seen the alert: its sound stops, also for a window outside the list.
    if (hub->alertPlayer && hub->alertPlayer->playbackState() == QMediaPlayer::PlayingState)
        hub->alertPlayer->stop();
    // A window missing from the hub's list has no alert mark to clear, hence the early return only
    // after the sound was stopped.
    const int row = hub->winCtrlIdxByObjName(objName);
    if (row < 0)
        return;
    WinListItem &item = hub->winModel->rows[row];
    if (item.alert) {
        item.alert = false;
        hub->winModel->updateRow(row);
    }
}

void TnBaseWin::runDialog(QString pQml)
{
    if (!qmlWin)
        return;
    // Only a plain document name: no path, no scheme.
    static const QRegularExpression plainName(QStringLiteral("^[A-Za-z][A-Za-z0-9_]*$"));
    if (!plainName.match(pQml).hasMatch()) {
        qCWarning(lcWin) << "Refused dialog name" << pQml;
        return;
    }
    const QString url = QStringLiteral("qrc:/qml/dialog/") + pQml + QStringLiteral(".qml");
    // QFile needs the ":/" form of a resource path and the QML side the "qrc:/" form, so the same
    // name is put together twice.
    if (!QFile::exists(QStringLiteral(":/qml/dialog/") + pQml + QStringLiteral(".qml"))) {
        qCWarning(lcWin) << "No dialog document" << url;
        return;
    }
    hub->setLastDialog(url);
    callQml("runDialog", {url});
}

void TnBaseWin::updateTitle(const QString &symbolText, const QString &suffix, int sortNo)
{
    // Stored even when nothing is shown, so the suffix is known while the window is missing or
    // layouts are being collected.
    titleText = suffix;
    if (!qmlWin || hub->layoutCollecting)
        return;
    // The window frame gets the short name, the hub's window list the full one.
    QString title = shortName + suffix;
    QString caption = viewName + suffix;
    if (!symbolText.isEmpty()) {
        title += QStringLiteral(" - ") + symbolText;
        caption += QStringLiteral(" - ") + symbolText;
    }
    qmlWin->setProperty("title", title);
    const int row = hub->winCtrlIdxByObjName(objName);
    if (row < 0)
        return;
    WinListItem &item = hub->winModel->rows[row];
    // Compared before the fields are overwritten. The list is sorted again only for a new symbol
    // text or sort number, and last, because a sort may move the rows and leave item referring to
    // another window.
    const bool reorder = item.symbolText != symbolText || item.tf != sortNo;
    item.symbolText = symbolText;
    item.tf = sortNo;
    item.viewName = caption;
    hub->winModel->updateRow(row);
    if (reorder)
        hub->applyWindowsOrder();
}

// ---- Busy overlay ----

void TnBaseWin::StartBusy(bool allowCancel, int progress)
{
    if (!qmlWin)
        return;
    busy = true;
    callQml("startBusy", {allowCancel, progress});
}

void TnBaseWin::StopBusy()
{
    if (!qmlWin)
        return;
    busy = false;
    callQml("stopBusy");
}

void TnBaseWin::SetBusyPropress(int progress)
{
    callQml("setBusyPropress", {progress});
}

void TnBaseWin::DisableBusyCancel()
{
    callQml("disableBusyCancel");
}

void TnBaseWin::EnableBusyCancel()
{
    callQml("enableBusyCancel");
}

// ---- Clock and deferred update ----

void TnBaseWin::slot_UpdateTime()
{
    if (!qmlWin)
        return;
    // An update postponed while the window was minimized runs at the first tick that finds it
    // visible. The flag is cleared first, so that onApplyClick can postpone again without losing
    // its mark.
    if (updateOnShow && updatePending && qmlWin->visibility() != QWindow::Minimized) {
        updatePending = false;
        onApplyClick();
    }
    onTimeTick();
    // Tested again, because onApplyClick or onTimeTick may have led to the window being closed.
    if (qmlWin)
        qmlWin->setProperty("txtTime", shiftedNow(timeShift()).toString(QStringLiteral("hh:mm:ss")));
}

// Runs the postponed update at once, without the visibility test of slot_UpdateTime.
void TnBaseWin::slot_LayoutLoadWait()
{
    if (!updatePending)
        return;
    updatePending = false;
    onApplyClick();
}

// Drops the postponed update without running it and marks the settings as not applied.
void TnBaseWin::clearPendingUpdate()
{
    updatePending = false;
    applied = false;
}

QDateTime TnBaseWin::shiftedNow(int minutes) const
{
    // In the simulator time comes from the replay clock, and the server offset plays no part.
    if (simulator && hub->replay)
        return hub->replay->replayClock().addSecs(qint64(minutes) * 60);
    const QDateTime now = hub->clock ? hub->clock() : QDateTime::currentDateTimeUtc();
    // The offset is how far the local clock is ahead of the server: at 12:00:02 with 2000 ms and a
    // shift of 60 minutes the result is 13:00:00.
    return now.addMSecs(-hub->serverTimeOffsetMs).addSecs(qint64(minutes) * 60);
}

void TnBaseWin::switchTradeSource(bool replay)
{
    MarketReplay *engine = hub ? hub->replay : nullptr;
    if (!engine)
        return;
    // One trade source at a time, made and broken through the same member pointer.
    if (replay) {
        // The old source is cut before the new one is joined, so a print is not taken from both.
        // UniqueConnection keeps a repeated switch from delivering prints twice; Qt supports it
        // for member functions, not for lambdas.
        disconnect(hub, &TnData::sig_NewTradeData, this, &TnBaseWin::slot_NewTrade);
        connect(engine, &MarketReplay::sig_NewTradeData, this, &TnBaseWin::slot_NewTrade,
                Qt::UniqueConnection);
        connect(engine, &MarketReplay::sig_started, this, &TnBaseWin::slot_SimilatorStart,
                Qt::UniqueConnection);
        connect(engine, &MarketReplay::sig_stop, this, &TnBaseWin::slot_SimilatorStop,
                Qt::UniqueConnection);
    } else {
        disconnect(engine, &MarketReplay::sig_NewTradeData, this, &TnBaseWin::slot_NewTrade);
        disconnect(engine, &MarketReplay::sig_started, this, &TnBaseWin::slot_SimilatorStart);
        disconnect(engine, &MarketReplay::sig_stop, this, &TnBaseWin::slot_SimilatorStop);
        connect(hub, &TnData::sig_NewTradeData, this, &TnBaseWin::slot_NewTrade,
                Qt::UniqueConnection);
    }
}

// The list belongs to the replay or the trading engine, and which one depends on the mode, so the
// pointer should be fetched anew after a switch. It is null when live trading is absent.
QList<TradeOrderItem> *TnBaseWin::orderList() const
{
    if (simulator && hub->replay)
        return &hub->replay->orders;
    return hub->trading ? &hub->trading->orders : nullptr;
}

// symbol->utcOffset is passed as minutes. Without a symbol the result is an invalid date-time,
// which also makes getSymbolDate invalid.
QDateTime TnBaseWin::symbolDateTime() const
{
    if (!symbol)
        return {};
    return shiftedNow(symbol->utcOffset);
}

QDate TnBaseWin::getSymbolDate() const
{
    return symbolDateTime().date();
}

// The session day, as TnData::sessionDay derives it, where getSymbolDate gives the plain calendar
// date of the same moment; the two can differ. getCtrlDate limits by this one.
QDate TnBaseWin::symbolDate() const
{
    if (!symbol)
        return {};
    return TnData::sessionDay(symbolDateTime(), symbol).date();
}

bool TnBaseWin::checkTickDataDate(const QDate &date, int exchangeId, int timeFrame)
{
    // Time frames of 60 and above are not checked. Below that, a date in 2018 passes for an
    // exchange in tickDataGroups (from 2016) but not for another one (from 2023). An invalid date
    // has year 0 and is refused with the same message.
    if (timeFrame > 59)
        return true;
    const int firstYear = hub->tickDataGroups.contains(exchangeId) ? 2016 : 2023;
    if (date.year() >= firstYear)
        return true;
    hub->infoDialogShow(qmlWin,
                        tr("Tick data not available before") + QLatin1Char(' ')
                                + QString::number(firstYear) + QLatin1Char('.'),
                        tr("WARNING"), tr("Close"), 5, false);
    return false;
}

// ---- Menus and hotkeys ----

void TnBaseWin::addMenuItem(TnSetupModel *model, const QString &name, const QString &action,
                            int type, const char *hotkey)
{
    SetupItem item;
    item.name = name;
    item.action = action;
    item.type = type;
    // The text is that of the present moment; slot_ApplyGlobalHotkey renews it later for the
    // actions in kMenuHotkeys and for "paste". A null hotkey leaves the shortcut empty.
    if (hotkey)
        item.shortcut = hub->globalHotkey.getHotkeyString(QLatin1String(hotkey));
    model->addItem(item);
}

void TnBaseWin::addMenuCloneWindow()
{
    addMenuItem(&setupMenu, tr("Clone Window"), QStringLiteral("clone_window"),
                TnSetupModel::ActionType, "CloneWindow");
}

void TnBaseWin::addMenuDesktop()
{
    addMenuItem(&setupMenu, tr("Desktop"), QStringLiteral("desktop"), TnSetupModel::ActionType,
                "Desktop");
}

void TnBaseWin::addMenuUserLine()
{
    // Emptied first, because this submenu is a member of its own and a second call would double
    // its entries.
    userLineMenu.clear();
    addMenuItem(&userLineMenu, tr("Paste"), QStringLiteral("paste"), TnSetupModel::ActionType,
                "LinePaste");
    addMenuItem(&userLineMenu, tr("Copy All Price"), QStringLiteral("copy_all_price"),
                TnSetupModel::ActionType, nullptr);
    addMenuItem(&userLineMenu, tr("Delete All Price"), QStringLiteral("del_price"),
                TnSetupModel::ActionType, nullptr);
    addMenuItem(&userLineMenu, tr("Delete All Time"), QStringLiteral("del_time"),
                TnSetupModel::ActionType, nullptr);
    addMenuItem(&userLineMenu, tr("Delete All Unlocked"), QStringLiteral("del_unlock"),
                TnSetupModel::ActionType, nullptr);
    addMenuItem(&userLineMenu, tr("Delete All"), QStringLiteral("del_all"),
                TnSetupModel::ActionType, nullptr);
    // The entry only points to userLineMenu, so changes made there show without touching
    // setupMenu. Its action "user_line" is the base action under which setupMenuProc recognises
    // the commands of the submenu.
    SetupItem lines;
    lines.name = tr("Lines");
    lines.action = QStringLiteral("user_line");
    lines.type = TnSetupModel::SubMenuType;
    lines.submenu = &userLineMenu;
    setupMenu.addItem(lines);
}

void TnBaseWin::addMenuSymbolLookup()
{
    addMenuItem(&setupMenu, tr("Symbol Lookup"), QStringLiteral("symbol_lookup"),
                TnSetupModel::ActionType, "SymbolLookup");
}

void TnBaseWin::addMenuHideCtrlPanel()
{
    addMenuItem(&setupMenu, tr("Hide Control Panel"), QStringLiteral("hide_ctrl_panel"),
                TnSetupModel::SwitchType, "HideControlPanel");
}

void TnBaseWin::addMenuStopLocalAlerts()
{
    addMenuItem(&setupMenu, tr("Stop Local Alerts"), QStringLiteral("stop_local_alerts"),
                TnSetupModel::ActionType, "StopLocalAlerts");
}

void TnBaseWin::fillCommonMenu()
{
    if (menuCloneWindow)
        addMenuCloneWindow();
    if (menuDesktop)
        addMenuDesktop();
    if (menuUserLine)
        addMenuUserLine();
    if (menuStopLocalAlerts)
        addMenuStopLocalAlerts();
    if (menuSymbolLookup)
        addMenuSymbolLookup();
    // The subclass's items go between the common actions and the separator. A switch left out by
    // its flag is also out of reach for setupMenuProc, which looks items up by action.
    fillSetupMenu();
    addMenuItem(&setupMenu, QString(), QString(), TnSetupModel::SeparatorType, nullptr);
    if (menuHideCtrlPanel)
        addMenuHideCtrlPanel();
    if (menuIndependentMode)
        addMenuItem(&setupMenu, tr("Independent Mode"), QStringLiteral("independent_mode"),
                    TnSetupModel::SwitchType, nullptr);
    if (menuMarketReplay)
        addMenuItem(&setupMenu, tr("Market Replay"), QStringLiteral("simulator"),
                    TnSetupModel::SwitchType, nullptr);
    addMenuItem(&setupMenu, tr("Stay on Top"), QStringLiteral("stay_on_top"),
                TnSetupModel::SwitchType, "StayOnTop");
}

void TnBaseWin::setupMenuProc(QString pAction, QString pBaseAction, int pParamInt)
{
    if (!qmlWin)
        return;
    // A snapshot entry carries the user's name as its command: never a base command.
    if (pBaseAction == QLatin1String("load_snapshot")) {
        onSetupMenu(pAction, pBaseAction, pParamInt);
        return;
    }
    if (pAction == QLatin1String("stay_on_top") || pAction == QLatin1String("hide_ctrl_panel")
        || pAction == QLatin1String("independent_mode") || pAction == QLatin1String("simulator")) {
        // The menu item holds the switch's state; a window without the item ignores the command.
        const int idx = setupMenu.indexOfAction(pAction);
        if (idx < 0)
            return;
        SetupItem &item = setupMenu.items[idx];
        if (pAction == QLatin1String("independent_mode")) {
            // Switching on, or off with a snapshot name set, goes straight to the result handler.
            // Otherwise the user is asked, and the item stays unchanged until the answer is yes.
            if (!item.checked || !snapshotName.isEmpty())
                questionDialogResultBase(pAction, true);
            else
                hub->questionDialogShow(
                        qmlWin, pAction,
                        tr("Are you sure you want to disable Independent Mode? All settings will be lost!"),
                        tr("confirmation"), 0, TnData::tr("Yes"), TnData::tr("No"), 0,
                                    false, Qt::WindowModal, 0);
            return;
        }
        item.checked = !item.checked;
        // Copied before refresh(), so the steps below do not depend on the item any more.
        const bool on = item.checked;
        setupMenu.refresh();
        if (pAction == QLatin1String("stay_on_top")) {
            stayOnTop = on;
            qmlWin->setProperty("stayOnTop", on ? kStayOnTopHint : 0);
        } else if (pAction == QLatin1String("hide_ctrl_panel")) {
            hideCtrlPanel = on;
            qmlWin->setProperty("hideCtrlPanel", on);
        } else {
            simulator = on;
            // The trade source is changed before simulatorModeChanged(), so whatever reacts to the
            // mode already finds prints coming from the right engine.
            switchTradeSource(on);
            qmlWin->setProperty("simulator", on);
            simulatorModeChanged();
        }
        return;
    }
    if (pAction == QLatin1String("desktop")) {
        if (hub->mainWin)
            QMetaObject::invokeMethod(hub->mainWin, "desktopShow",
                                      Q_ARG(QVariant, QVariant::fromValue<QObject *>(qmlWin)));
        return;
    }
    if (pAction == QLatin1String("clone_window")) {
        cloneWindow();
        return;
    }
    if (pAction == QLatin1String("stop_local_alerts")) {
        slot_StopLocalAlerts();
        return;
    }
    if (pAction == QLatin1String("symbol_lookup")) {
        callQml("symbolLookupShow");
        return;
    }
    if (pBaseAction == QLatin1String("user_line")) {
        // QT_TR_NOOP only marks the texts for translation; tr() is applied when the question is
        // asked, so the static table does not freeze a language.
        static const QHash<QString, const char *> questions = {
            {QStringLiteral("del_price"), QT_TR_NOOP("Are you sure you want to delete All Price Lines?")},
            {QStringLiteral("del_time"), QT_TR_NOOP("Are you sure you want to delete All Time Lines?")},
            {QStringLiteral("del_unlock"), QT_TR_NOOP("Are you sure you want to delete All Unlocked Lines?")},
            {QStringLiteral("del_all"), QT_TR_NOOP("Are you sure you want to delete All Lines?")},
        };
        // "paste" and "copy_all_price" are not in the table: value() gives null and they go on to
        // onSetupMenu unasked.
        if (const char *question = questions.value(pAction)) {
            hub->questionDialogShow(qmlWin, QStringLiteral("user_line_") + pAction, tr(question),
                                    tr("confirmation"), 0, TnData::tr("Yes"), TnData::tr("No"), 0,
                                    false, Qt::WindowModal, 0);
            return;
        }
    }
    onSetupMenu(pAction, pBaseAction, pParamInt);
}

// Reached with a dialog's answer, and directly from setupMenuProc with true when no question is
// needed. A refused "independent_mode" changes nothing here and goes on to questionDialogResult
// with false.
void TnBaseWin::questionDialogResultBase(QString pAction, bool bRes)
{
    if (pAction == QLatin1String("independent_mode") && bRes) {
        const int idx = setupMenu.indexOfAction(pAction);
        if (idx < 0)
            return;
        SetupItem &item = setupMenu.items[idx];
        item.checked = !item.checked;
        // Member, menu and QML property agree before independentModeChanged() runs; initLineList
        // and initLimit choose between private and shared objects by this member.
        independentMode = item.checked;
        setupMenu.refresh();
        if (qmlWin)
            qmlWin->setProperty("independentMode", independentMode);
        independentModeChanged();
        return;
    }
    if (pAction.startsWith(QLatin1String("user_line_"))) {
        // 10 is the length of "user_line_": "user_line_del_all" becomes "del_all", the name the
        // menu command had before the question.
        const QString action = pAction.mid(10);
        if (action == QLatin1String("del_price") || action == QLatin1String("del_time")
            || action == QLatin1String("del_unlock") || action == QLatin1String("del_all")) {
            if (bRes)
                onSetupMenu(action, QStringLiteral("user_line"), 0);
            // A refused deletion ends here and is not passed on as an unknown question.
            return;
        }
    }
    questionDialogResult(pAction, bRes);
}

void TnBaseWin::inputDialogResultBase(QString pAction, bool bRes, QString pText)
{
    inputDialogResult(pAction, bRes, pText);
}

void TnBaseWin::slot_ApplyGlobalHotkey()
{
    for (SetupItem &item : setupMenu.items) {
        for (const auto &pair : kMenuHotkeys) {
            if (item.action == QLatin1String(pair[0]))
                item.shortcut = hub->globalHotkey.getHotkeyString(QLatin1String(pair[1]));
        }
    }
    setupMenu.refresh();
    // This item lives in the submenu, which the loop above does not visit. Without a lines menu
    // the index is below 0.
    const int paste = userLineMenu.indexOfAction(QStringLiteral("paste"));
    if (paste >= 0) {
        userLineMenu.items[paste].shortcut =
                hub->globalHotkey.getHotkeyString(QStringLiteral("LinePaste"));
        userLineMenu.refresh();
    }
    if (qmlWin) {
        for (const auto &pair : kActionHotkeys) {
            // An action that this window's QML lacks is passed over, so one table serves different
            // windows.
            if (QObject *action = findCtrl(QLatin1String(pair[0])))
                action->setProperty("shortcut", hub->globalHotkey.getString(QLatin1String(pair[1])));
        }
    }
    applyHotkeys();
}

void TnBaseWin::slot_LinkedWinSelectSID(int base_id, int contr_id, QSet<QUuid> pWinList)
{
    // The signal reaches every connected window; only those named by winUuid respond, which is why
    // a clone must not share the identity of its original.
    if (pWinList.isEmpty() || !pWinList.contains(winUuid))
        return;
    // The symbol goes before the contract, so that a contract is chosen for the new instrument; an
    // id of 0 or less leaves the contract as setSymbolId set it. The settings are applied once,
    // after both.
    setSymbolId(base_id);
    if (contr_id > 0)
        selectContract(contr_id);
    onApplyClick();
}

// ---- Symbol selection ----

void TnBaseWin::onSelectSymbol(int symbolId, const int param)
{
    // The hub may have started the busy overlay while the details came.
    if (qmlWin) {
        busy = false;
        callQml("stopBusy");
    }
    // -1 clears the selection.
    if (symbolId == -1) {
        selectSymbol(nullptr, param);
        return;
    }
    int reqId = 0;
    SymbolInfoItem *sym = hub->getSymbolInfo(symbolId, &reqId);
    // Both a symbol and a reqId still at 0 are needed; otherwise the former selection stays and
    // only the warning is written.
    if (sym && reqId == 0) {
        selectSymbol(sym, param);
        return;
    }
    qCWarning(lcWin).noquote() << "onSelectTicker:: Symbol not found. Id=" + QString::number(symbolId);
}

void TnBaseWin::setSymSelectVal(const QString &name, int val)
{
    if (QObject *ctrl = findCtrl(name))
        QMetaObject::invokeMethod(ctrl, "setVal", Q_ARG(QVariant, QVariant(val)));
}

void TnBaseWin::createSymbolTree(int pIdAcc, bool pAllowIndex, bool pAllowAndOfDay)
{
    // With pIdAcc = -1 the tree stays empty; a positive id limits it to that account, and other
    // values show the exchanges without an account limit.
    symbolTree.clear();
    if (pIdAcc == -1)
        return;
    QSet<int> accExch;
    if (pIdAcc > 0) {
        const QList<int> ids = hub->getAccountExch(pIdAcc);
        accExch = QSet<int>(ids.cbegin(), ids.cend());
    }
    const QList<TnSymbolItem *> &symbols = hub->symbolList.items;
    QSet<int> indexExch;
    if (pAllowIndex) {
        for (const TnSymbolItem *s : symbols) {
            if (s->idSecType == 4)
                indexExch.insert(s->idExch);
        }
    }
    // The tree is built apart from the model and handed over in one insertion. A group
    // name taken twice names its first group, which gets the instruments of both.
    struct Group
    {
        QStandardItem *item = nullptr;
        QList<QStandardItem *> rows;
        // The group's first "Index" child and the instruments gathered under it.
        QStandardItem *index = nullptr;
        QList<QStandardItem *> indexRows;
    };
    struct Counter
    {
        int group = 0;
        int count = 0;
        int allowed = 0;
    };
    QList<Group> groups;
    QHash<QString, int> groupByName;
    QHash<int, Counter> counters;
    QList<int> order;
    const QList<IdNameItem> &exchanges = hub->exchListModel.rows;
    // Starts at 1: the first entry of the exchange list gets no group.
    for (int r = 1; r < exchanges.size(); ++r) {
        const IdNameItem &ex = exchanges.at(r);
        // An account for which the hub returned no exchanges is not limited: all of them are
        // shown.
        if (pIdAcc > 0 && !accExch.isEmpty() && !accExch.contains(ex.id))
            continue;
        Group g;
        g.item = new QStandardItem(ex.name);
        g.item->setData(false, SymbolTreeModel::AllowRole);
        g.item->setData(0, SymbolTreeModel::CountRole);
        groups.append(g);
        // For the names A, B, A the third exchange makes group 2, but its counter points to group
        // 0, so its instruments appear under the first A.
        const int first = groupByName.value(ex.name, int(groups.size() - 1));
        groupByName.insert(ex.name, first);
        if (!counters.contains(ex.id))
            order.append(ex.id);
        counters.insert(ex.id, {first, 0, 0});
        if (indexExch.contains(ex.id)) {
            auto *sub = new QStandardItem(QStringLiteral("Index"));
            sub->setData(false, SymbolTreeModel::AllowRole);
            sub->setData(0, SymbolTreeModel::CountRole);
            // The list holds a copy of g, so the child has to be recorded in the stored group.
            // Being added before the instruments, "Index" stands first.
            Group &own = groups.last();
            own.rows.append(sub);
            own.index = sub;
        }
    }
    for (const TnSymbolItem *s : symbols) {
        const bool isIndex = s->idSecType == 4;
        // For an account, indices and end-of-day instruments are left out; without one, indices
        // are left out unless pAllowIndex is set.
        if (pIdAcc > 0 ? (isIndex || s->endOfDay) : (isIndex && !pAllowIndex))
            continue;
        const auto it = counters.find(s->idExch);
        if (it == counters.end())
            continue;
        // End-of-day instruments are listed even without pAllowAndOfDay, but marked as not
        // allowed.
        const bool allowed = s->isAllow && (!s->endOfDay || pAllowAndOfDay);
        ++it->count;
        if (allowed)
            ++it->allowed;
        auto *item = new SymbolTreeItem(s->symbol, s->fullName, s->id, allowed);
        // This reference stays valid through the loop body, because groups does not grow any more.
        Group &g = groups[it->group];
        if (!isIndex) {
            g.rows.append(item);
            continue;
        }
        // Happens when an exchange with indices was sent to an earlier group of the same name that
        // got no "Index" child of its own.
        if (!g.index) {
            g.index = new QStandardItem(QStringLiteral("Index"));
            g.index->setData(false, SymbolTreeModel::AllowRole);
            g.index->setData(0, SymbolTreeModel::CountRole);
            g.rows.append(g.index);
        }
        g.indexRows.append(item);
    }
    for (int id : std::as_const(order)) {
        const Counter &c = counters[id];
        QStandardItem *group = groups.at(c.group).item;
        group->setData(c.count, SymbolTreeModel::CountRole);
        // One allowed instrument makes the group allowed; the false set at its creation stands
        // otherwise.
        if (c.allowed >= 1)
            group->setData(true, SymbolTreeModel::AllowRole);
    }
    QList<QStandardItem *> top;
    top.reserve(groups.size());
    // Children are attached while the groups are still outside the model, so no view is told of
    // them one by one. Each group item enters top with its rows under it, and the model thus takes
    // ownership of the whole tree.
    for (Group &g : groups) {
        if (g.index && !g.indexRows.isEmpty())
            g.index->appendRows(g.indexRows);
        if (!g.rows.isEmpty())
            g.item->appendRows(g.rows);
        top.append(g.item);
    }
    if (top.isEmpty())
        return;
    // The column first: an insertion into a model without one would announce it inside
    // the rows' announcement.
    symbolTree.setColumnCount(1);
    symbolTree.invisibleRootItem()->appendRows(top);
}

void TnBaseWin::slot_StopLocalAlerts()
{
    // The player is shared: this silences any window's alert sound.
    if (hub->alertPlayer && hub->alertPlayer->playbackState() == QMediaPlayer::PlayingState)
        hub->alertPlayer->stop();
    const int row = hub->winCtrlIdxByObjName(objName);
    if (row >= 0 && hub->winModel->rows.at(row).alert) {
        hub->winModel->rows[row].alert = false;
        hub->winModel->updateRow(row);
    }
    // NaN stands for no alert price; the price and text are dropped even when no alert was marked
    // in the window list.
    alertPrice = std::numeric_limits<double>::quiet_NaN();
    alertText.clear();
    callQml("alertDialogClose");
}

// ---- Control accessors ----

QObject *TnBaseWin::findCtrl(const QString &name) const
{
    if (!qmlWin || name.isEmpty())
        return nullptr;
    if (QObject *found = qmlWin->findChild<QObject *>(name))
        return found;
    return qmlWin->contentItem() ? qmlWin->contentItem()->findChild<QObject *>(name) : nullptr;
}

void TnBaseWin::setCtrlDate(const QString &name, const QDate &date)
{
    // Midnight UTC expressed in local time; getCtrlDate turns it back. At UTC-5, 10 May is stored
    // as 9 May 19:00 and still reads as 10 May, while skipping either conversion could shift the
    // day.
    if (QObject *ctrl = findCtrl(name))
        ctrl->setProperty("selectedDate", QDateTime(date, QTime(0, 0), QTimeZone::utc()).toLocalTime());
}

QDate TnBaseWin::getCtrlDate(const QString &name, bool clamp)
{
    QObject *ctrl = findCtrl(name);
    if (!ctrl)
        return {};
    QDate date = ctrl->property("selectedDate").toDateTime().toUTC().date();
    // A date after the session day is cut back and also written to the control, so that the window
    // shows what is used: with a limit of 10 May, 12 May becomes 10 May in both places.
    if (clamp && symbol) {
        const QDate limit = symbolDate();
        if (limit.isValid() && date > limit) {
            date = limit;
            setCtrlDate(name, date);
        }
    }
    return date;
}

void TnBaseWin::setCtrlTickSize(int tickSize, const QString &name)
{
    if (QObject *ctrl = findCtrl(name)) {
        // Set before valueModified is invoked, so its handlers read the new size.
        ctrl->setProperty("tickSize", tickSize);
        QMetaObject::invokeMethod(ctrl, "valueModified");
    }
}

void TnBaseWin::setCtrlChecked(const QString &name, bool val)
{
    if (QObject *ctrl = findCtrl(name))
        ctrl->setProperty("isChecked", val);
}

bool TnBaseWin::getCtrlChecked(const QString &name) const
{
    QObject *ctrl = findCtrl(name);
    return ctrl ? ctrl->property("isChecked").toBool() : false;
}

void TnBaseWin::setCtrlValue(const QString &name, int val)
{
    if (QObject *ctrl = findCtrl(name))
        ctrl->setProperty("value", val);
}

int TnBaseWin::getCtrlValue(const QString &name) const
{
    QObject *ctrl = findCtrl(name);
    return ctrl ? ctrl->property("value").toInt() : 0;
}

void TnBaseWin::setCtrlText(const QString &name, const QString &val)
{
    if (QObject *ctrl = findCtrl(name))
        ctrl->setProperty("text", val);
}

void TnBaseWin::setCtrlTime(const QString &name, const QTime &val)
{
    if (QObject *ctrl = findCtrl(name))
        ctrl->setProperty("text", val.toString(QStringLiteral("hh:mm")));
}

QTime TnBaseWin::getCtrlTime(const QString &name) const
{
    QObject *ctrl = findCtrl(name);
    if (!ctrl)
        return {};
    const QString text = ctrl->property("text").toString().trimmed();
    // The second format takes an hour without a leading zero, as in 9:30. A text that fits neither
    // gives an invalid time, which callers have to test.
    QTime t = QTime::fromString(text, QStringLiteral("hh:mm"));
    if (!t.isValid())
        t = QTime::fromString(text, QStringLiteral("h:mm"));
    return t;
}

void TnBaseWin::setSymbolText(const QString &val)
{
    setCtrlText(QStringLiteral("txtSymbol"), val);
}

void TnBaseWin::setCtrlVisible(const QString &name, bool val)
{
    if (QObject *ctrl = findCtrl(name))
        ctrl->setProperty("visible", val);
}

void TnBaseWin::setCtrlShortcut(const QString &name, const QString &val)
{
    if (QObject *ctrl = findCtrl(name))
        ctrl->setProperty("shortcut", val);
}

int TnBaseWin::getCtrlCurrentId(const QString &name) const
{
    QObject *ctrl = findCtrl(name);
    return ctrl ? ctrl->property("currentId").toInt() : 0;
}

QString TnBaseWin::getCtrlCurrentIdStr(const QString &name) const
{
    QObject *ctrl = findCtrl(name);
    return ctrl ? ctrl->property("currentIdStr").toString() : QString();
}

QString TnBaseWin::getCtrlCurrentText(const QString &name) const
{
    QObject *ctrl = findCtrl(name);
    return ctrl ? ctrl->property("currentText").toString() : QString();
}

void TnBaseWin::setCtrlVal(const QString &name, int val)
{
    if (QObject *ctrl = findCtrl(name))
        QMetaObject::invokeMethod(ctrl, "setVal", Q_ARG(QVariant, val));
}

void TnBaseWin::setCtrlValStr(const QString &name, const QString &val)
{
    if (QObject *ctrl = findCtrl(name))
        QMetaObject::invokeMethod(ctrl, "setValStr", Q_ARG(QVariant, val));
}

void TnBaseWin::resetCtrlSelect(const QString &name)
{
    if (QObject *ctrl = findCtrl(name))
        QMetaObject::invokeMethod(ctrl, "resetSelect");
}

// ---- User lines and limit sets ----

namespace {

// The window's own copies are its children; shared objects belong to the hub's stores.
template<typename T>
bool releaseSlot(TnBaseWin *win, T *&slot, bool keepOwn)
{
    // True means the slot holds an object worth keeping and the caller must not fill it; after
    // false the slot is null.
    if (!slot)
        return false;
    if (keepOwn)
        return true;
    // A shared object lives on in its store and would go on signalling this window, so all its
    // connections to the window are cut. Only a child of the window is deleted.
    QObject::disconnect(slot, nullptr, win, nullptr);
    if (slot->parent() == win)
        delete slot;
    slot = nullptr;
    return false;
}

// Independent Mode keeps the window's private line list across a change of instrument;
// only the switch out of the mode drops it.
bool ownCopyOf(const TnBaseWin *win, const LineList *slot)
{
    return slot && slot->parent() == win;
}

// A private limit set is kept only while it is for the same keys; another instrument or key
// gets a fresh copy of the shared object.
bool ownCopyOf(const TnBaseWin *win, const TnLimit *slot, const QString &objType, int idSymbol,
               int tf, const QString &addParam)
{
    return slot && slot->parent() == win && slot->idSymbol == idSymbol && slot->tf == tf
           && slot->objType == objType && slot->addParam == addParam;
}

} // namespace

void TnBaseWin::initLineList(LineList *&slot, int symbolId)
{
    // A kept list is still connected, so returning here also avoids a second connection that would
    // run slot_LineChanged twice for each change.
    if (releaseSlot(this, slot, independentMode && ownCopyOf(this, slot)))
        return;
    if (independentMode) {
        slot = new LineList(symbolId, this);
        // The shared list serves only as the starting content; without one the private list begins
        // empty, and later changes on either side do not reach the other.
        if (LineList *shared = hub->lines ? hub->lines->getLineList(symbolId, false) : nullptr)
            slot->fromJson(shared->toJson());
    } else if (hub->lines) {
        slot = hub->lines->getLineList(symbolId, true);
    }
    // The slot stays null when the hub has no line store in shared mode.
    if (slot)
        connect(slot, &LineList::onChanged, this, &TnBaseWin::slot_LineChanged);
}

void TnBaseWin::initLimit(TnLimit *&slot, const QString &objType, int idSymbol, int tf,
                          const QString &addParam)
{
    if (releaseSlot(this, slot,
                    independentMode && ownCopyOf(this, slot, objType, idSymbol, tf, addParam))) {
        // Called for a kept set as well, so limitCreated has to bear being run again for the same
        // object.
        limitCreated(slot, addParam);
        return;
    }
    TnLimitFactory *factory = hub->limitFactory;
    if (independentMode) {
        slot = new TnLimit(objType, idSymbol, tf, addParam, this);
        // The factory's set is copied through JSON into the private one; without a factory or a
        // shared set, the private one keeps the state its constructor gave it.
        if (TnLimit *shared = factory ? factory->getLimit(objType, idSymbol, tf, addParam, false)
                                      : nullptr)
            slot->fromJson(shared->toJson());
    } else if (factory) {
        slot = factory->getLimit(objType, idSymbol, tf, addParam, true);
    }
    if (slot)
        connect(slot, &TnLimit::onChanged, this, &TnBaseWin::slot_LimitChanged);
    // The slot may be null here, when there is no factory in shared mode, so an implementation of
    // limitCreated has to test it.
    limitCreated(slot, addParam);
}
