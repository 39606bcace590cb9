// The Cluster Search window around its search: instrument and contract, menus, profiles,
// the saved record and the view's life.
#include "module/clustersearch/clustersearch.h"

#include "app/fuzzyround.h"
#include "app/tnqmltype.h"
#include "hub/tndata.h"
#include "limits/tnlimit.h"
#include "market/symbolinfoitem.h"
#include "market/tnsymbolitem.h"
#include "module/clustersearch/clustersearchmodeltypes.h"
#include "records/tnbasejson.h"

#include <QColor>
#include <QLoggingCategory>
#include <QQuickWindow>

#include <algorithm>
#include <cmath>

namespace {
// Group key of the profiles in the hub's parameters. Saving, loading, deleting and the menu filter
// share it, so another text would no longer match profiles already stored.
const QString kGroup = QStringLiteral("ClusterSearch");
} // namespace

// ---- Instrument and contract ----

void ClusterSearch::selectSymbol(SymbolInfoItem *sym, int param)
{
    Q_UNUSED(param)
    if (!qmlWin)
        return;
    clearData();
    // Read before symbol is replaced: the tests below use it to tell a change of instrument from
    // choosing the same one again, which keeps the profile name, tick size and dates.
    const int previous = symbol ? symbol->id : 0;
    symbol = sym;
    rec.idBaseSymbol = sym ? sym->id : 0;
    if (!sym)
        return;
    // A continuous contract goes in as 0, the same id that onSelectContract takes to mean
    // continuous.
    sym->fillContrModel(&contracts, qmlWin, false, true, rec.continuousContr ? 0 : rec.idSymbol,
                        QStringLiteral("setContractVisible"));
    tickColumns = hub->tickDataGroups.contains(sym->idExch);
    hiddenVolume = hub->isExchRealtime(sym);
    dailySource = TnData::isDailySource(sym, rec.clusterTypeStr != TnQmlType::TimeFrame ? 1 : rec.tf);
    // Type 3 is a future. Choosing the same future again while rec.idSymbol is set runs neither
    // branch, so its contract and the continuous flag survive.
    if (sym->idSecType != 3) {
        onSelectContract(0);
    } else if (rec.idSymbol == 0 || previous != sym->id) {
        onSelectContract(0);
    }
    initLimits();
    slot_UpdateTime();
    hub->tableForceLayout(qmlWin, QString());
    if (sym->id != previous) {
        // applyProfile sets the profile name before it gets here, so a pending restore must not
        // blank it.
        if (!restorePending)
            setCurrentProfile(QString());
        setCtrlTickSize(sym->tickSizeCoeff > 0 ? sym->tickSizeCoeff : 1, QStringLiteral("tickSize"));
        if (rec.isTodayTo)
            setCtrlDate(QStringLiteral("deTo"), symbolDate());
        if (rec.isTodayFrom)
            setCtrlDate(QStringLiteral("deFrom"), symbolDate());
    }
    // Second half of applyProfile and applyProperties. They park the record in layoutData.prop and
    // raise the flag; its values are taken over here, once the instrument that the contract, date
    // and tick controls depend on is in place. The flag drops first, so one record is restored
    // once.
    if (restorePending) {
        restorePending = false;
        if (!layoutData.prop.isEmpty()) {
            const int keepId = rec.idSymbol;
            const int keepCont = rec.continuousContr;
            ClusterSearchProp saved;
            saved.fromJson(layoutData.prop.toUtf8());
            // The saved contract wins only for a future stored with a fixed one, such as
            // continuousContr 0 and idSymbol 1234. Otherwise the contract chosen above stays,
            // because the stored id of a continuous record may be one that is no longer current.
            const bool keep = saved.continuousContr != 0 || saved.idSymbol == 0 || sym->idSecType != 3;
            rec.fromJson(layoutData.prop.toUtf8());
            if (keep) {
                rec.idSymbol = keepId;
                rec.continuousContr = keepCont;
            }
            rec.idBaseSymbol = sym->id;
            restoreControls();
        }
        layoutData.clearObjects();
    }
    adjustColSize(QString());
}

// Id 0 asks for a future's continuous contract: chooseContract turns it into a real id, and
// continuousContr records that later contract changes are to be followed. A non-zero id pins the
// contract and clears the flag.
void ClusterSearch::onSelectContract(int id)
{
    clearData();
    if (!symbol)
        return;
    rec.idSymbol = chooseContract(symbol->idSecType == 3 ? id : 0);
    rec.continuousContr = isFuture() && id == 0 ? 1 : 0;
    updateTitleText();
}

void ClusterSearch::selectContract(int contrId)
{
    if (qmlWin && isFuture() && contrId > 0)
        setCtrlVal(QStringLiteral("symContract"), contrId);
}

void ClusterSearch::slot_SymbolContrChanged(int symbol_id, int new_contr_id)
{
    if (!symbol || symbol->id != symbol_id || rec.continuousContr == 0)
        return;
    if (new_contr_id == rec.idSymbol)
        return;
    const int next = isFuture() ? symbol->currInstr : symbol->id;
    if (next == rec.idSymbol)
        return;
    // A stream held for another contract is given up before the record moves on to the new id.
    if (streamId != 0 && streamId != next)
        releaseStream();
    rec.idSymbol = next;
    contractId = next;
    updateTitleText();
    // A search already applied runs again for the new contract; otherwise the new ids simply wait
    // for the next Apply.
    if (applied)
        onApplyClick();
}

void ClusterSearch::slot_ExchConnChanged()
{
    if (!applied || !noTodayData())
        return;
    clearData();
    releaseStream();
}

// Turns a step counted in ticks into a price step and returns its text. With md 0.25 and pVal 4
// the product is 1.0, which divides back to 4 ticks and gives a step of 1.0 on the tick grid. A
// zero md skips the division and leaves the step at 0.
QString ClusterSearch::setTickSize(int pVal)
{
    if (!symbol)
        return QString();
    rec.tickSize = pVal;
    const double tick = symbol->md;
    double step = pVal * tick;
    if (tick != 0 && !std::isnan(step))
        step = tick * double(fuzzyRoundWide(step / tick));
    rec.priceStep = step;
    const QString text = TnData::priceToStr(symbol, step, 0);
    clearData();
    return text;
}

int ClusterSearch::timeShift()
{
    return symbol ? symbol->utcOffset : 0;
}

// ---- Menus ----

void ClusterSearch::fillSetupMenu()
{
    addTableMenuItems(tr("Settings"));
    SetupItem sep;
    sep.type = TnSetupModel::SeparatorType;
    setupMenu.addItem(sep);
    SetupItem del;
    del.name = tr("Delete Profile");
    del.action = QStringLiteral("delete_profile");
    del.type = TnSetupModel::ActionType;
    del.color = QColor(Qt::red);
    // Stays hidden until setCurrentProfile gets a non-empty name; the load entry below likewise
    // waits until fillProfileMenu finds a profile.
    del.visible = false;
    setupMenu.addItem(del);
    SetupItem load;
    load.name = tr("Load Profile");
    load.action = QStringLiteral("load_profile");
    load.type = TnSetupModel::SubMenuType;
    // The item points at the member model, so fillProfileMenu can refill the submenu without
    // touching this entry.
    load.submenu = &profileMenu;
    load.visible = false;
    setupMenu.addItem(load);
    SetupItem save;
    save.name = tr("Save Profile");
    save.action = QStringLiteral("save_profile");
    save.type = TnSetupModel::ActionType;
    setupMenu.addItem(save);
    addLimitSubmenu(&limitMenu);
    addCopyLineItem();
    // These two come after the entries exist, since they switch visibility and caption by action
    // name.
    fillProfileMenu();
    setCurrentProfile(currentProfile);
}

void ClusterSearch::onSetupMenu(const QString &action, const QString &baseAction, const int paramInt)
{
    if (!qmlWin)
        return;
    // Entries of the load submenu carry the profile name as action and its instrument as paramInt.
    // Testing baseAction first means that a profile named "save_profile" loads instead of opening
    // the save dialog.
    if (baseAction == QLatin1String("load_profile")) {
        loadProfile(action, paramInt);
        return;
    }
    if (action == QLatin1String("save_profile")) {
        if (symbol)
            hub->inputDialogShow(qmlWin, QStringLiteral("save_profile"), currentProfile,
                                 tr("PROFILE NAME"), int(Qt::WindowModal), false);
        return;
    }
    if (action == QLatin1String("delete_profile")) {
        if (!currentProfile.isEmpty())
            hub->questionDialogShow(qmlWin, QStringLiteral("delete_profile"),
                                    tr("Are you sure you want to delete profile %1?").arg(currentProfile),
                                    tr("confirmation"), 0, tr("Yes"), tr("No"), 0, false,
                                    int(Qt::WindowModal), 0);
        return;
    }
    tableSetupMenu(limitMenu, action, baseAction);
}

void ClusterSearch::contextMenuProc(QString pAction, QString pBaseAction)
{
    Q_UNUSED(pBaseAction)
    if (pAction != QLatin1String("copy_line") || !qmlWin || !symbol)
        return;
    // The list may have shrunk since the row was picked, so the index is checked against the
    // present row count.
    if (currentRow < 0 || currentRow >= model.rowCount())
        return;
    const ClusterSearchRow &row = model.rowList().at(currentRow);
    hub->newUserLine(rec.idBaseSymbol, symbol->symbol,
                     row.text[ClusterSearchModelTypes::MaxVolumeRole],
                     row.d[ClusterSearchModelTypes::MaxVolumePriceRole]);
}

// ---- Profiles ----

void ClusterSearch::setCurrentProfile(const QString &name)
{
    currentProfile = name;
    setupMenu.setVisible(QStringLiteral("delete_profile"), !name.isEmpty(),
                         name.isEmpty() ? tr("Delete Profile")
                                        : tr("Delete Profile") + QLatin1Char(' ') + name);
    setupMenu.refresh();
}

// Rebuilds the submenu from the hub's parameters. The caption may start with the instrument's
// symbol, but action keeps the bare name and paramInt the instrument id, because loadProfile finds
// the entry by these two.
void ClusterSearch::fillProfileMenu()
{
    QList<SetupItem> items;
    for (const TnData::GroupParamEntry &entry : std::as_const(hub->groupParams)) {
        if (entry.group != kGroup)
            continue;
        SetupItem it;
        it.name = entry.name;
        if (entry.instrId > 0) {
            if (const TnSymbolItem *s = hub->getSymbolItem(entry.instrId))
                it.name = s->getSymbol() + QLatin1Char(' ') + entry.name;
        }
        it.action = entry.name;
        it.type = TnSetupModel::ActionType;
        it.paramInt = entry.instrId;
        items.append(it);
    }
    // Case is ignored, so "abc" and "ABC" tie, and the stable sort leaves ties in the hub's order.
    std::stable_sort(items.begin(), items.end(), [](const SetupItem &a, const SetupItem &b) {
        return a.name.toLower() < b.name.toLower();
    });
    profileMenu.setItems(items);
    setupMenu.setVisible(QStringLiteral("load_profile"), !items.isEmpty());
}

void ClusterSearch::slot_UpdateGroupParamList(QString group)
{
    if (group == kGroup)
        fillProfileMenu();
}

void ClusterSearch::inputDialogResult(QString code, bool res, QString text)
{
    if (code != QLatin1String("save_profile") || !res)
        return;
    const QString name = text.trimmed();
    if (name.isEmpty() || !symbol)
        return;
    // Values entered in the view reach rec only through this call; without it the profile would
    // store older ones.
    if (qmlWin)
        readControls();
    hub->saveUserGroupParam(kGroup, name, symbol->id, &rec);
    // Half of the key that questionDialogResult needs to delete this profile, even after another
    // instrument is selected.
    profileInstr = symbol->id;
    setCurrentProfile(name);
}

void ClusterSearch::questionDialogResult(QString code, bool res)
{
    if (code != QLatin1String("delete_profile") || !res || currentProfile.isEmpty())
        return;
    hub->saveUserGroupParam(kGroup, currentProfile, profileInstr, nullptr);
    setCurrentProfile(QString());
}

// A profile at hand is applied at once. Otherwise the hub fills reqId, and
// slot_UserGroupParamReady finishes the load when that id comes back. A newer load overwrites
// profileReqId, so the late answer to an older one is ignored.
void ClusterSearch::loadProfile(const QString &name, int instrId)
{
    clearData();
    ClusterSearchProp profile;
    int reqId = 0;
    if (hub->loadUserGroupParam(kGroup, name, instrId, &reqId, &profile) && reqId == 0) {
        profileReqId = 0;
        currentProfile = name;
        applyProfile(profile);
        // Set after applyProfile, which writes profile.idBaseSymbol into it: deleting needs the
        // instrument id under which the profile was loaded.
        profileInstr = instrId;
        return;
    }
    profileReqId = reqId;
    currentProfile = name;
    StartBusy(false, 100);
}

void ClusterSearch::slot_UserGroupParamReady(QString group, QString name, int instr_id, int reqId,
                                             QString data)
{
    // 0 stands for no request. Without that test an answer with id 0 would match the idle value of
    // profileReqId.
    if (reqId == 0 || reqId != profileReqId || group != kGroup)
        return;
    profileReqId = 0;
    if (!waitsForData() && pendingRequests.isEmpty())
        StopBusy();
    ClusterSearchProp profile;
    // A profile that does not unpack stays at the defaults.
    TnBaseJSON::unpack(profile, data.toLatin1());
    currentProfile = name;
    applyProfile(profile);
    profileInstr = instr_id;
}

void ClusterSearch::applyProfile(const ClusterSearchProp &profile)
{
    // Any value but 1 lets restoreControls raise updatePending for a record whose period ends
    // today.
    loadKind = 2;
    restorePending = true;
    layoutData.prop = QString::fromUtf8(profile.toJson());
    setCurrentProfile(currentProfile);
    profileInstr = profile.idBaseSymbol;
    // With the instrument already selected, selectSymbol restores the parked record directly; for
    // another one the record stays parked until that instrument is selected.
    if (symbol && profile.idBaseSymbol == symbol->id) {
        selectSymbol(symbol, 0);
    } else if (profile.idBaseSymbol > 0) {
        setSymbolId(profile.idBaseSymbol);
    } else {
        // No instrument: only the controls that need none.
        restorePending = false;
        rec.fromJson(layoutData.prop.toUtf8());
        restoreControls();
        layoutData.clearObjects();
    }
}

// ---- Saved state ----

void ClusterSearch::restoreControls()
{
    setCtrlVal(QStringLiteral("cbType"), rec.clusterTypeStr);
    setCtrlVal(QStringLiteral("cbTF"), rec.tf);
    setCtrlValue(QStringLiteral("reverseVolat"), rec.reverseVolat);
    setCtrlValue(QStringLiteral("rangeValue"), rec.rangeValue);
    setCtrlValue(QStringLiteral("barSizeFrom"), rec.barSizeFrom);
    setCtrlValue(QStringLiteral("barSizeTo"), rec.barSizeTo);
    if (symbol && rec.idBaseSymbol > 0) {
        const QDate today = symbolDate();
        setCtrlDate(QStringLiteral("deFrom"), today);
        setCtrlDate(QStringLiteral("deTo"), today);
        // A continuous contract is not set in the box, since a non-zero id passed to
        // onSelectContract clears the continuous flag.
        if (isFuture() && rec.continuousContr == 0)
            selectContract(rec.idSymbol);
        setCtrlText(QStringLiteral("timeFrom"), rec.timeFrom.toString(QStringLiteral("hh:mm")));
        setCtrlText(QStringLiteral("timeTo"), rec.timeTo.toString(QStringLiteral("hh:mm")));
        restorePeriod(today, rec.dateFrom, rec.dateTo, rec.isTodayFrom, rec.isTodayTo, rec.layoutDays);
        setCtrlTickSize(rec.tickSize, QStringLiteral("tickSize"));
    }
    if (rec.isTodayTo && loadKind != 1)
        updatePending = true;
}

void ClusterSearch::applyProperties()
{
    applyTableTexts(layoutData);
    if (!layoutData.prop.isEmpty()) {
        rec.fromJson(layoutData.prop.toUtf8());
        if (rec.idBaseSymbol > 0) {
            restorePending = true;
            setSymbolId(rec.idBaseSymbol);
        } else {
            restoreControls();
            layoutData.clearObjects();
        }
    } else {
        layoutData.clearObjects();
    }
    callQml("updateListProperty");
}

void ClusterSearch::saveLayout(TnLayoutData *out)
{
    if (qmlWin)
        readControls();
    out->prop = QString::fromUtf8(rec.toJson());
    saveTableTexts(out);
}

// ---- View life ----

void ClusterSearch::qmlInit()
{
    startSettingsBusy();
}

void ClusterSearch::onQmlDestroyed()
{
    // A reply would have no view left to serve, so the request is cancelled and its id zeroed
    // before the stream goes.
    if (dataReqId != 0)
        hub->cancelRequest(dataReqId);
    dataReqId = 0;
    releaseStream();
}
