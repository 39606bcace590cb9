/*
 * Shared behaviour of the market table windows, built on hooks that each window fills in:
 * columnKey names its columns, and createColumnSchema and setDefaultWidths give the defaults.
 * Settings arrive either from the hub, where loadSettings sends requests and
 * slot_UserSelfParamReady unpacks the answers, or from a saved record through applyTableTexts.
 * pendingRequests ties the two ends together: an answer counts only while its id is in the set,
 * and the busy overlay stays until the set is empty and no data is awaited. Contract handling
 * keeps at most one live stream per window, remembered in streamId, where 0 means none.
 */
#include "module/tntablewin.h"

#include "models/exportcsv.h"
#include "market/symbolinfoitem.h"
#include "hub/tndata.h"

#include <QAbstractItemModel>
#include <QDateTime>
#include <QQuickWindow>

TnTableWin::TnTableWin(TnData *hub, const QString &objName, const QString &viewName,
                       const QString &shortName, bool isLayout, const QString &typeName)
    : TnBaseWin(hub, objName, viewName, shortName, isLayout), typeName(typeName)
{
    className = typeName;
}

// An unknown column never counts; without a column set every known one does. columnRuleHidden is
// not asked here, so a column hidden by a rule can still count for the fit.
bool TnTableWin::fitCountsVisible(int col) const
{
    const QString key = columnKey(col);
    return !key.isEmpty() && (!hasColumnSet || colVisible.getBool(key));
}

int TnTableWin::getColSize(int col, const QString &table) const
{
    Q_UNUSED(table)
    const QString key = columnKey(col);
    if (key.isEmpty())
        return 0;
    // The window's rule is checked before the user's switch, so a column hidden by rule gets 0 and
    // never the sliver that switchedOffWidth may return.
    if (columnRuleHidden(col))
        return 0;
    if (hasColumnSet && !colVisible.getBool(key))
        return switchedOffWidth(col);
    return colSize.getSize(key);
}

void TnTableWin::setColSize(int col, int size, const QString &table)
{
    Q_UNUSED(table)
    const QString key = columnKey(col);
    if (!key.isEmpty())
        colSize.setSize(key, size);
}

void TnTableWin::loadSettings()
{
    // A window made from a record gets its sets in applyTableTexts; an answer from the hub would
    // overwrite them.
    if (isLayout)
        return;
    int reqId = 0;
    hub->loadUserSelfParam(typeName + QStringLiteral("_options"), &reqId, &prop);
    if (reqId != 0)
        pendingRequests.insert(reqId);
    if (!hasColumnSet)
        return;
    // Reset so that the id of the options request cannot be taken for that of the column request.
    reqId = 0;
    hub->loadUserSelfParam(typeName + QStringLiteral("_columnVisible"), &reqId, &colVisible);
    if (reqId != 0)
        pendingRequests.insert(reqId);
}

void TnTableWin::startSettingsBusy()
{
    if (!pendingRequests.isEmpty())
        StartBusy(false, 100);
}

void TnTableWin::busyCheckStop()
{
    if (!waitsForData() && pendingRequests.isEmpty())
        StopBusy();
}

void TnTableWin::slot_UserSelfParamReady(QString name, int reqId, QString data)
{
    // Answers to requests that applyTableTexts has forgotten end here, as do those meant for other
    // windows, since their ids are not in the set.
    if (!qmlWin || pendingRequests.isEmpty() || !pendingRequests.contains(reqId))
        return;
    pendingRequests.remove(reqId);
    // A text that does not unpack leaves the set as it was.
    if (name == typeName + QStringLiteral("_options")) {
        TnBaseJSON::unpack(prop, data.toLatin1());
        callQml("updateListProperty");
    } else if (hasColumnSet && name == typeName + QStringLiteral("_columnVisible")) {
        TnBaseJSON::unpack(colVisible, data.toLatin1());
        hub->tableForceLayout(qmlWin, QString());
        // The fit has to follow the unpacking, because it reads the new switches through
        // fitCountsVisible.
        if (fitAfterColumns)
            adjustColSize(QString());
    }
    busyCheckStop();
}

void TnTableWin::propDialogRes(QString pDialog, TnBaseProp::DialogRes pRes)
{
    // Closing without a decision stores nothing; the other results save the set and refresh the
    // view.
    if (pRes == TnBaseProp::CloseRes || !qmlWin)
        return;
    // Restore Default stores an empty parameter, so later loads keep the schema defaults.
    const bool restored = pRes == TnBaseProp::RestoreDefaultRes;
    if (pDialog == settingsDialog) {
        hub->saveUserSelfParam(typeName + QStringLiteral("_options"), restored ? nullptr : &prop,
                               true);
        callQml("updateListProperty");
    } else if (hasColumnSet && pDialog == columnsDialog) {
        hub->saveUserSelfParam(typeName + QStringLiteral("_columnVisible"),
                               restored ? nullptr : &colVisible, true);
        hub->tableForceLayout(qmlWin, QString());
        adjustColSize(QString());
    }
}

void TnTableWin::saveTableTexts(TnLayoutData *rec) const
{
    // A text is written only for a set that differs from its defaults; otherwise the record's
    // field is left as it is, and applyTableTexts skips an empty one.
    if (!prop.isDefault)
        rec->obj1 = QString::fromUtf8(prop.toJson());
    if (hasColumnSet && !colVisible.isDefault)
        rec->obj2 = QString::fromUtf8(colVisible.toJson());
    if (!colSize.allDefaults)
        rec->obj3 = QString::fromUtf8(colSize.toJson());
}

void TnTableWin::restorePeriod(const QDate &today, const QDate &from, const QDate &to,
                               bool isTodayFrom, bool isTodayTo, int layoutDays)
{
    // A fixed end date restores the stored dates. With an end of today, deTo is left alone and a
    // positive layoutDays wins over the stored start: for today 15 March and layoutDays 7, deFrom
    // becomes 8 March. Only without a length is the stored start used.
    if (!isTodayTo) {
        if (to.isValid())
            setCtrlDate(QStringLiteral("deTo"), to);
        if (!isTodayFrom && from.isValid())
            setCtrlDate(QStringLiteral("deFrom"), from);
    } else if (layoutDays > 0) {
        setCtrlDate(QStringLiteral("deFrom"), today.addDays(-layoutDays));
    } else if (!isTodayFrom && from.isValid()) {
        setCtrlDate(QStringLiteral("deFrom"), from);
    }
}

void TnTableWin::applyTableTexts(const TnLayoutData &rec)
{
    dataReqId = 0;
    pendingRequests.clear();
    if (!rec.obj1.isEmpty())
        prop.fromJson(rec.obj1.toUtf8());
    if (hasColumnSet && !rec.obj2.isEmpty())
        colVisible.fromJson(rec.obj2.toUtf8());
    if (!rec.obj3.isEmpty())
        colSize.fromJson(rec.obj3.toUtf8());
}

void TnTableWin::addTableMenuItems(const QString &settingsCaption)
{
    SetupItem columns;
    columns.name = tr("Change Columns");
    columns.action = columnsDialog;
    columns.type = TnSetupModel::ActionType;
    // The entry is filled in either way but added only for windows with a column set, matching the
    // check in showTableDialog.
    if (hasColumnSet)
        setupMenu.addItem(columns);
    SetupItem settings;
    settings.name = settingsCaption;
    settings.action = settingsDialog;
    settings.type = TnSetupModel::ActionType;
    setupMenu.addItem(settings);
}

void TnTableWin::addLimitSubmenu(TnSetupModel *limits)
{
    SetupItem limit;
    limit.name = tr("Limit");
    limit.action = QStringLiteral("limit");
    limit.type = TnSetupModel::SubMenuType;
    limit.submenu = limits;
    setupMenu.insertItem(0, limit);
}

void TnTableWin::tableSetupMenu(const TnSetupModel &limits, const QString &action,
                                const QString &baseAction)
{
    if (!qmlWin)
        return;
    if (baseAction == QLatin1String("limit")) {
        // The entry must still exist and be visible, and both a first limit set and an instrument
        // are needed; otherwise the choice is dropped without a dialog.
        const int at = limits.indexOfAction(action);
        if (at < 0 || !limits.items.at(at).visible || !limitSets[0] || !symbol)
            return;
        showLimitDialog(limitSets[0], action, limits.items.at(at).name + tr(" Limit"));
        return;
    }
    showTableDialog(action);
}

void TnTableWin::addCopyLineItem()
{
    SetupItem copy;
    copy.name = tr("Copy Line");
    copy.action = QStringLiteral("copy_line");
    copy.type = TnSetupModel::ActionType;
    copy.shortcut = hub->globalHotkey.getHotkeyString(QStringLiteral("LineCopy"));
    contextMenu.addItem(copy);
}

bool TnTableWin::showTableDialog(const QString &action)
{
    if (action == settingsDialog) {
        const QString caption = settingsDialog == QLatin1String("mw_property") ? tr("M/W SETTINGS")
                                                                               : tr("SETTINGS");
        // The action goes along as the dialog's name; propDialogRes tells the two dialogs apart by
        // these same names.
        callQml("propertyDialogShow", {action, caption, QVariant::fromValue<QObject *>(&prop), false});
        return true;
    }
    if (hasColumnSet && action == columnsDialog) {
        callQml("propertyDialogShow", {action, tr("CHANGE COLUMNS"),
                                       QVariant::fromValue<QObject *>(&colVisible), false});
        return true;
    }
    return false;
}

void TnTableWin::adjustColSize(QString pName)
{
    Q_UNUSED(pName)
    if (!qmlWin)
        return;
    TnBaseProp visible;
    createColumnSchema(visible);
    QString fill;
    // Column numbers must run from 0 without gaps, since the first empty key ends the loop. The
    // fill column is the last one counted visible: with columns 0 to 4 and only 4 switched off,
    // column 3 takes the remaining width.
    for (int col = 0;; ++col) {
        const QString key = columnKey(col);
        if (key.isEmpty())
            break;
        const bool on = fitCountsVisible(col);
        visible.setBool(key, on);
        if (on)
            fill = key;
    }
    if (fill.isEmpty())
        fill = defaultFillColumn();
    hub->adjustColumnWidth(&colSize, fill, qmlWin, &visible, QStringLiteral("tvHeader"), QString());
}

void TnTableWin::scaleFactorChanged()
{
    if (!qmlWin)
        return;
    prop.scaleFactor = scaleFactor;
    colVisible.scaleFactor = scaleFactor;
    // Only an untouched set is rebuilt at the new scale; values the user changed stay as they are.
    if (prop.isDefault) {
        prop.restoreDefault();
        callQml("updateListProperty");
    }
    // The scale must be set before setDefaultWidths, which builds the widths from it.
    colSize.scale = scaleFactor;
    if (colSize.allDefaults)
        setDefaultWidths();
    hub->tableForceLayout(qmlWin, QString());
}

void TnTableWin::setSymbolId(int val)
{
    if (qmlWin)
        setSymSelectVal(QStringLiteral("symSelect"), val);
}

bool TnTableWin::toggleSort(int col)
{
    if (!applied)
        return false;
    // Repeated clicks on one column give -1, 1, -1; a direction of 0 also starts at -1. Only the
    // state and the header mark change here, so the caller has to sort the rows.
    sortDir = col == sortCol ? (sortDir == 0 ? -1 : -sortDir) : -1;
    sortCol = col;
    callQml("setSort", {sortCol, sortDir});
    return true;
}

void TnTableWin::fillCsvTable(ExportCSV &table, const QAbstractItemModel *model,
                              const QAbstractItemModel *header, const QList<int> &columns,
                              const QList<int> &types) const
{
    // A types list shorter than columns is allowed: the columns beyond its end are exported as
    // strings.
    for (int i = 0; i < columns.size(); ++i)
        table.addColumn(header->headerData(columns.at(i), Qt::Horizontal, Qt::DisplayRole).toString(),
                        types.value(i, QMetaType::QString));
    const int rows = model->rowCount();
    for (int r = 0; r < rows; ++r) {
        QList<QVariant> cells;
        for (int col : columns)
            cells.append(csvValue(model, r, col));
        table.rows.append(cells);
    }
}

QVariant TnTableWin::csvValue(const QAbstractItemModel *model, int row, int col) const
{
    return model->data(model->index(row, col), Qt::DisplayRole);
}

int TnTableWin::chooseContract(int contrId)
{
    if (!symbol)
        return 0;
    int chosen = symbol->id;
    followCurrent = false;
    // For idSecType 3, a contrId of 0 picks currInstr and sets followCurrent, while 77 picks 77
    // and stops following. For other types contrId is ignored and the instrument's own id is used.
    if (symbol->idSecType == 3) {
        followCurrent = contrId == 0;
        chosen = contrId == 0 ? symbol->currInstr : contrId;
    }
    // A stream already on the chosen contract is kept. A new one is not opened here; that takes a
    // call to registerStream.
    if (streamId != 0 && streamId != chosen)
        releaseStream();
    contractId = chosen;
    showSymbolText(chosen);
    return chosen;
}

void TnTableWin::registerStream(int id)
{
    // An id that cannot be registered, or is registered already, leaves the present stream
    // running.
    if (id <= 0 || id == streamId || !symbol)
        return;
    releaseStream();
    hub->RezEdoruStream(id, objName, false, symbol, false);
    streamId = id;
}

void TnTableWin::releaseStream()
{
    if (streamId != 0)
        hub->UnRezEdoruStream(streamId, objName);
    // With the id back at 0, a second call does nothing.
    streamId = 0;
}

void TnTableWin::showSymbolText(int contrId)
{
    if (!symbol)
        return;
    setSymbolText(symbol->getFullName(contrId, false) + QLatin1Char(' ') + symbol->fullName);
}
