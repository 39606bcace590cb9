/*
 * Shows a filtered copy of the hub's alert log and keeps it current. The hub's log is the source,
 * so rows left out here can be fetched again. Rows arrive on two paths that share one filter test:
 * a full rebuild, as after a filter change, a pause or a loaded layout, and a single insert for a
 * new alert. Both put the newest alert at row 0. The refilter lock starts set and holds rebuilds
 * back until the view or the layout is ready.
 */
#include "module/alertlog/alertlog.h"

#include "hub/tndata.h"
#include "limits/limitlist.h"
#include "market/symbolinfoitem.h"
#include "models/exportcsv.h"
#include "module/alertlog/alertlogmodeltypes.h"

#include <QQuickWindow>

namespace {

const QString kType = QStringLiteral("AlertLog");

} // namespace

AlertLog::AlertLog(TnData *hub, const QString &objName, bool isLayout)
    : TnTableWin(hub, objName, QStringLiteral("Alert Log"), QString(), isLayout, kType)
{
    hasColumnSet = false;
    menuStopLocalAlerts = false;
    prop.createAlertLogProp();
    colSize.setDefaultAlertLog();
    colSize.allDefaults = true;
    rec.setDefault();
    rec.symbolText = tr("All");
    loadSettings();
    // A direct connection runs the slot inside the hub's emit, on the emitting thread; as the slot
    // changes the model and calls QML, that has to be the GUI thread.
    connect(hub, &TnData::sig_NewAlertLog, this, &AlertLog::slot_NewAlertLog, Qt::DirectConnection);
}

const QList<LimitTypes::DataType> &AlertLog::comboTypes()
{
    static const QList<LimitTypes::DataType> types = {
        LimitTypes::all,      LimitTypes::price,    LimitTypes::vol,     LimitTypes::buy,
        LimitTypes::sell,     LimitTypes::delta,    LimitTypes::OIdelta, LimitTypes::trades,
        LimitTypes::maxTrade, LimitTypes::avzEdoru, LimitTypes::spread,  LimitTypes::totalVol,
        LimitTypes::barSize,  LimitTypes::ticks,    LimitTypes::maxTick};
    return types;
}

QString AlertLog::columnKey(int col) const
{
    static const QStringList keys = {QStringLiteral("Symbol"), QStringLiteral("Time"),
                                     QStringLiteral("Module"), QStringLiteral("Type"),
                                     QStringLiteral("Value"),  QStringLiteral("Text")};
    return keys.value(col);
}

bool AlertLog::passes(const AlertLogItem &item) const
{
    // An id of -1 stands for every instrument. With idSymbol 7 and the type all, an alert of
    // symbol 7 passes whatever its type, and one of symbol 8 stops here.
    if (rec.idSymbol != -1 && rec.idSymbol != item.symbolId)
        return false;
    return rec.dataType == LimitTypes::all || int(rec.dataType) == item.dataType;
}

void AlertLog::rebuild()
{
    if (refilterLock)
        return;
    callQml("clearSelection");
    adjustColSize(QString());
    const QString mark = rec.dataType == LimitTypes::all
            ? QString()
            : QLatin1Char('(') + TnData::limitTypeToHumanStr(rec.dataType) + QLatin1Char(')');
    updateTitle(rec.symbolText, mark, 0);
    QList<AlertLogItem> shown;
    // Walked from the back because the newest alert sits at the end of the hub's log: A, B, C is
    // shown as C, B, A, the order insertTop continues.
    for (auto it = hub->alertLog.crbegin(); it != hub->alertLog.crend(); ++it) {
        if (passes(*it))
            shown.append(*it);
    }
    model.setRows(shown);
}

void AlertLog::slot_NewAlertLog(const AlertLogItem &item)
{
    // The hub keeps it: a release of the pause shows it in its place.
    if (paused || !passes(item))
        return;
    model.insertTop(item);
    callQml("addRow");
}

void AlertLog::onSelectType(int type)
{
    rec.dataType = LimitTypes::DataType(type);
    rebuild();
}

void AlertLog::setPause(bool val)
{
    // A pause stops live inserts only: a filter change meanwhile still rebuilds, and so shows the
    // alerts logged since.
    paused = val;
    if (!val)
        rebuild();
}

void AlertLog::activeWinByUuid(int row)
{
    if (row < 0 || row >= model.rowCount())
        return;
    // The raising window may have been closed since, or have no QML window; both cases end in the
    // dialog below.
    TnBaseWin *win = hub->findWinByUuid(model.items().at(row).winUuid);
    if (win && win->qmlWin) {
        QMetaObject::invokeMethod(win->qmlWin, "tnRequestActivate");
        win->winActivate();
        return;
    }
    hub->infoDialogShow(qmlWin, tr("Windows not found"), tr("WARNING"), tr("Close"), 3, false,
                        false);
}

QVariant AlertLog::csvValue(const QAbstractItemModel *m, int row, int col) const
{
    // Hands the time over as a QDateTime, matching the column type exportCSV declares, instead of
    // the cell's formatted text.
    if (col == AlertLogModelTypes::TimeRole)
        return model.items().at(row).time;
    return TnTableWin::csvValue(m, row, col);
}

void AlertLog::exportCSV(QObject *view, const QUrl &fileName)
{
    if (model.rowCount() == 0)
        return;
    ExportCSV table;
    QList<int> types;
    for (int col = 0; col < 6; ++col)
        types << (col == AlertLogModelTypes::TimeRole ? QMetaType::QDateTime : QMetaType::QString);
    fillCsvTable(table, &model, &header, {0, 1, 2, 3, 4, 5}, types);
    hub->saveToFile(view ? view : qmlWin, fileName, table);
}

void AlertLog::qmlInit()
{
    startSettingsBusy();
    // The controls report their choice back while the lock holds.
    setCtrlVal(QStringLiteral("cbType"), 0);
    setSymSelectVal(QStringLiteral("symSelect"), -1);
    // A layout window stays locked until applyProperties has put the saved filter in, so its first
    // fill already uses it.
    if (!isLayout) {
        refilterLock = false;
        rebuild();
    }
}

void AlertLog::selectSymbol(SymbolInfoItem *sym, int param)
{
    Q_UNUSED(param)
    if (sym) {
        rec.idSymbol = sym->id;
        rec.symbolText = sym->symbol;
        setSymbolText(sym->getFullName(sym->id, false) + QLatin1Char(' ') + sym->fullName);
    } else {
        rec.idSymbol = -1;
        rec.symbolText = tr("All");
        setSymbolText(rec.symbolText);
    }
    rebuild();
}

void AlertLog::fillSetupMenu()
{
    addTableMenuItems(tr("Settings"));
}

void AlertLog::onSetupMenu(const QString &action, const QString &baseAction, const int paramInt)
{
    Q_UNUSED(baseAction)
    Q_UNUSED(paramInt)
    if (qmlWin)
        showTableDialog(action);
}

void AlertLog::adjustColSize(QString pName)
{
    Q_UNUSED(pName)
    if (qmlWin)
        hub->adjustColumnWidth(&colSize, QStringLiteral("Text"), qmlWin, nullptr,
                               QStringLiteral("tvHeader"), QString());
}

void AlertLog::slot_UserSelfParamReady(QString name, int reqId, QString data)
{
    // Replies are matched by request id; applyProperties empties the pending set, so a late answer
    // to an earlier request can't overwrite the look a layout brought.
    if (!qmlWin || !pendingRequests.contains(reqId))
        return;
    pendingRequests.remove(reqId);
    if (name == kType + QStringLiteral("_options")) {
        TnBaseJSON::unpack(prop, data.toLatin1());
        callQml("updateListProperty");
    }
    StopBusy();
}

void AlertLog::saveLayout(TnLayoutData *out)
{
    out->prop = QString::fromUtf8(rec.toJson());
    // Defaults are left out, and applyProperties takes an empty obj1 or obj2 as nothing to load.
    if (!prop.isDefault)
        out->obj1 = QString::fromUtf8(prop.toJson());
    // This window keeps its widths in obj2: it has no column set.
    if (!colSize.allDefaults)
        out->obj2 = QString::fromUtf8(colSize.toJson());
}

void AlertLog::applyProperties()
{
    refilterLock = true;
    dataReqId = 0;
    pendingRequests.clear();
    if (!layoutData.obj1.isEmpty())
        prop.fromJson(layoutData.obj1.toUtf8());
    if (!layoutData.obj2.isEmpty())
        colSize.fromJson(layoutData.obj2.toUtf8());
    // A fresh record, so a layout without a saved filter falls back to the record's initial
    // values. Only the two filter values are copied from it.
    AlertLogProp saved;
    if (!layoutData.prop.isEmpty())
        saved.fromJson(layoutData.prop.toUtf8());
    rec.idSymbol = saved.idSymbol;
    rec.dataType = saved.dataType;
    setSymbolId(rec.idSymbol);
    setCtrlVal(QStringLiteral("cbType"), int(rec.dataType));
    layoutData.clearObjects();
    callQml("updateListProperty");
    // Released before the call, as rebuild returns at once under the lock.
    refilterLock = false;
    rebuild();
}
