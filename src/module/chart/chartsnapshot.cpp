// Chart snapshots: named copies of a chart's window record kept as the user's group
// parameters, saved, listed, loaded into any chart and deleted from the setup menu.
#include "module/chart/chart.h"

#include "hub/tndata.h"
#include "layout/tnlayoutdata.h"
#include "market/tnsymbolitem.h"

#include <QLoggingCategory>
#include <QQuickWindow>

#include <algorithm>

Q_DECLARE_LOGGING_CATEGORY(lcChart)

namespace {

// Counted in QString characters and applied when a snapshot is saved.
constexpr int kSnapshotNameMax = 90;

} // namespace

// Ignores case, so "alpha" comes before "Beta". Names that differ in case alone compare as equal.
bool Chart::snapshotNameLess(const QString &a, const QString &b)
{
    return a.toLower() < b.toLower();
}

// Lists the entries whose group is this window's class. The row shows the instrument before the
// name, for example "ABC Morning", while action and paramInt keep the bare name and the instrument
// id that loadSnapshot needs to find the entry.
void Chart::fillSnapshotMenu()
{
    QList<SetupItem> rows;
    if (hub) {
        for (const TnData::GroupParamEntry &e : std::as_const(hub->groupParams)) {
            if (e.group != className)
                continue;
            SetupItem row;
            row.type = TnSetupModel::ActionType;
            row.action = e.name;
            row.paramInt = e.instrId;
            const TnSymbolItem *sym = e.instrId > 0 ? hub->getSymbolItem(e.instrId) : nullptr;
            row.name = sym ? sym->symbol + QLatin1Char(' ') + e.name : e.name;
            rows.append(row);
        }
    }
    std::sort(rows.begin(), rows.end(), [](const SetupItem &a, const SetupItem &b) {
        return snapshotNameLess(a.name, b.name);
    });
    loadSnapshotMenu.setItems(rows);
    setupMenu.setVisible(QStringLiteral("load_snapshot"), !rows.isEmpty());
}

// The one place that sets the name, so that the delete entry and the label in the window agree
// with it. An empty name hides the entry and blanks the label.
void Chart::setCurrentSnapshot(const QString &name)
{
    snapshotName = name;
    const QString del = tr("Delete Snapshot");
    setupMenu.setVisible(QStringLiteral("delete_snapshot"), !name.isEmpty(),
                         name.isEmpty() ? del : del + QLatin1Char(' ') + name);
    setupMenu.refresh();
    if (QObject *text = findCtrl(QStringLiteral("txtSnapshot")))
        text->setProperty("text", name.isEmpty() ? QString() : QStringLiteral("S: ") + name);
}

void Chart::snapshotCommand(const QString &action, const QString &baseAction, int param)
{
    // Rows of the load menu carry the snapshot's name as their action, so the base action is
    // tested first; a snapshot that happens to be called "save_snapshot" is still loaded.
    if (baseAction == QLatin1String("load_snapshot")) {
        loadSnapshot(action, param);
    } else if (action == QLatin1String("save_snapshot")) {
        if (!symbol || !hub)
            return;
        // The dialogs get the action as their code, and it comes back with the answer in
        // inputDialogResult or questionDialogResult, where the work is done.
        hub->inputDialogShow(qmlWin, action, snapshotName, tr("SNAPSHOT NAME"), Qt::WindowModal,
                             false);
    } else if (action == QLatin1String("delete_snapshot")) {
        if (snapshotName.isEmpty() || !hub)
            return;
        hub->questionDialogShow(qmlWin, action,
                                tr("Are you sure you want to delete snapshot %1?").arg(snapshotName),
                                tr("confirmation"), 0, tr("Yes"), tr("No"), 0, false,
                                int(Qt::WindowModal), 0);
    }
}

// A record at hand is applied at once. Otherwise the request's id is remembered and
// slot_UserGroupParamReady goes on when the data arrives.
void Chart::loadSnapshot(const QString &name, int instrId)
{
    if (!hub || name.isEmpty())
        return;
    // An entry gone meanwhile would only reset the chart.
    if (hub->findUserGroupParam(className, name, instrId) < 0) {
        qCWarning(lcChart) << objName << "snapshot" << name << "is no longer stored";
        return;
    }
    // Forgets a request still under way, so a late reply to it cannot replace the snapshot chosen
    // now.
    snapshotReqId = 0;
    TnLayoutData rec;
    int reqId = 0;
    if (hub->loadUserGroupParam(className, name, instrId, &reqId, &rec)) {
        applySnapshotRecord(rec, name, instrId);
        return;
    }
    snapshotReqId = reqId;
    StartBusy(false, 100);
}

// The shared end of both ways of loading. The record has to be in layoutData before applyWinState
// runs.
void Chart::applySnapshotRecord(const TnLayoutData &rec, const QString &name, int instrId)
{
    // A record that did not read would reset the chart yet name the snapshot.
    if (rec.objName.isEmpty()) {
        qCWarning(lcChart) << objName << "snapshot" << name << "for instrument" << instrId
                           << "does not read; the chart keeps its state";
        return;
    }
    clearData();
    loadKind = 2;
    layoutData = rec;
    statePending = true;
    applyWinState();
    // Set after the state is applied, because a change of instrument or mode on the way may clear
    // the name.
    setCurrentSnapshot(name);
    snapshotInstrId = instrId;
}

void Chart::slot_UpdateGroupParamList(QString group)
{
    if (group == className)
        fillSnapshotMenu();
}

void Chart::slot_UserGroupParamReady(QString group, QString name, int instr_id, int reqId,
                                     QString data)
{
    // Every chart may hear of the reply, so it must carry the id this one waits for. Id 0 stands
    // for no request and is refused.
    if (reqId == 0 || reqId != snapshotReqId || group != className)
        return;
    snapshotReqId = 0;
    TnLayoutData rec;
    // Data that does not unpack becomes an empty record, which applySnapshotRecord refuses for its
    // empty objName. The busy state ends in either case.
    if (!TnBaseJSON::unpack(rec, data.toLatin1()))
        rec = TnLayoutData();
    BusyCheckStop();
    applySnapshotRecord(rec, name, instr_id);
}

// Saves under the current name as if the dialog had been accepted; a chart without a snapshot is
// skipped.
void Chart::slot_SaveAllSnap()
{
    if (!snapshotName.isEmpty())
        inputDialogResult(QStringLiteral("save_snapshot"), true, snapshotName);
}

void Chart::inputDialogResult(QString code, bool accepted, QString text)
{
    if (code != QLatin1String("save_snapshot") || !accepted || !symbol || !hub || !qmlWin)
        return;
    // Trimmed again after the cut, which may leave a space at the end: if the 90th character is a
    // space, 89 remain.
    const QString name = TnData::safeString(text).trimmed().left(kSnapshotNameMax).trimmed();
    if (name.isEmpty())
        return;
    // Comes before the record is taken. fillControlPanel reads limits, lines and drawings back
    // only in independent mode, so the record has to be made in it.
    if (!independentMode)
        setupMenuProc(QStringLiteral("independent_mode"), QString(), 0);
    TnLayoutData rec = hub->getWinLayoutData(this);
    // The record must not name a snapshot itself, or it would carry the one the chart was showing
    // before.
    rec.snapshot.clear();
    rec.snapshot_instr_id = 0;
    const int instrId = doc.idBaseSymbol;
    hub->saveUserGroupParam(className, name, instrId, &rec);
    setCurrentSnapshot(name);
    snapshotInstrId = instrId;
}

void Chart::questionDialogResult(QString pAction, bool bRes)
{
    if (!bRes)
        return;
    if (pAction == QLatin1String("dt_del_all")) {
        if (hasPlot())
            plot->drawTool.deleteAll();
    } else if (pAction == QLatin1String("delete_snapshot")) {
        if (snapshotName.isEmpty() || !hub)
            return;
        // Saving a null record is the deletion. It uses the instrument the snapshot was stored
        // under, since the chart may show another by now.
        hub->saveUserGroupParam(className, snapshotName, snapshotInstrId, nullptr);
        setCurrentSnapshot(QString());
    }
}
