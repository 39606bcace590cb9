/*
 * Shows the hub's shared list of server price alerts and deletes one on request. The window holds
 * no alerts itself, only its look, its widths and the identity of the alert awaiting an answer. A
 * confirmed deletion takes two calls: keepDeleteRow notes the alert for the question, and
 * onDeleteRow acts on it after the answer.
 */
#include "module/alertnews/serverpricealert.h"

#include "hub/tndata.h"
#include "market/priceserveralertmodel.h"

#include <QQuickWindow>

ServerPriceAlert::ServerPriceAlert(TnData *hub, const QString &objName, bool isLayout)
    : TnTableWin(hub, objName, QStringLiteral("Server Price Alert"), QString(), isLayout,
                 QStringLiteral("ServerPriceAlert"))
{
    hasColumnSet = false;
    menuHideCtrlPanel = false;
    menuSymbolLookup = false;
    menuStopLocalAlerts = false;
    prop.createServerPriceAlertProp();
    colSize.setDefaultServerPriceAlert();
    colSize.allDefaults = true;
    loadSettings();
}

QString ServerPriceAlert::columnKey(int col) const
{
    // Fixed keys for the column widths, in the order of the header's titles; unlike those they are
    // not translated, and "TimeFrame" has no blank.
    static const QStringList keys = {QStringLiteral("Symbol"), QStringLiteral("Side"),
                                     QStringLiteral("Price"),  QStringLiteral("Date"),
                                     QStringLiteral("TimeFrame"), QStringLiteral("ViewTF")};
    return keys.value(col);
}

int ServerPriceAlert::getColSize(int col, const QString &table) const
{
    Q_UNUSED(table)
    return colSize.getSize(columnKey(col));
}

bool ServerPriceAlert::keepDeleteRow(int row)
{
    const PriceServerAlertModel &list = hub->priceAlertModel;
    // A row outside the list also drops an alert kept earlier.
    deleteKept = row >= 0 && row < list.rows.size();
    if (!deleteKept)
        return false;
    // The pair of ids outlasts row moves: if the alert kept at row 2 slides to row 1,
    // onDeleteRow(2) still names the same alert.
    keptSid = list.rows.at(row).sid;
    keptAid = list.rows.at(row).aid;
    return true;
}

void ServerPriceAlert::onDeleteRow(int row)
{
    // The list is shared and may have moved since the question: the named alert goes.
    if (deleteKept) {
        // Cleared first, so the kept alert serves one deletion and the next call goes by its row
        // number.
        deleteKept = false;
        hub->setServerAlertRow(keptSid, keptAid);
        return;
    }
    const PriceServerAlertModel &list = hub->priceAlertModel;
    if (row < 0 || row >= list.rows.size())
        return;
    const PriceAlertItem &alert = list.rows.at(row);
    hub->setServerAlertRow(alert.sid, alert.aid);
}

void ServerPriceAlert::fillSetupMenu()
{
    addTableMenuItems(tr("Settings"));
}

void ServerPriceAlert::onSetupMenu(const QString &action, const QString &baseAction,
                                   const int paramInt)
{
    Q_UNUSED(baseAction)
    Q_UNUSED(paramInt)
    if (qmlWin)
        showTableDialog(action);
}

void ServerPriceAlert::adjustColSize(QString pName)
{
    Q_UNUSED(pName)
    if (qmlWin)
        hub->adjustColumnWidth(&colSize, QStringLiteral("Symbol"), qmlWin, nullptr,
                               QStringLiteral("tvHeader"), QString());
}

void ServerPriceAlert::saveLayout(TnLayoutData *out)
{
    if (!prop.isDefault)
        out->obj1 = QString::fromUtf8(prop.toJson());
    // The widths in obj2: the window has no column set.
    if (!colSize.allDefaults)
        out->obj2 = QString::fromUtf8(colSize.toJson());
}

void ServerPriceAlert::applyProperties()
{
    pendingRequests.clear();
    if (!layoutData.obj1.isEmpty())
        prop.fromJson(layoutData.obj1.toUtf8());
    // saveLayout leaves obj2 unset for default widths, so an empty string keeps the current ones.
    if (!layoutData.obj2.isEmpty())
        colSize.fromJson(layoutData.obj2.toUtf8());
    layoutData.clearObjects();
    callQml("updateListProperty");
}
