/*
 * Serves the list of open windows to QML as a flat list model, with the application's closing
 * entry put in by the constructor. insertRow and removeRows wrap their change to rows in the begin
 * and end calls that views rely on, while updateRow and refresh only announce a change. sortList
 * reorders the rows but leaves the last one in place.
 */
#include "windows/tnwinmodel.h"

#include "windows/tnbasewin.h"

#include <algorithm>
#include <tuple>

TnWinModel::TnWinModel(QObject *parent) : QAbstractListModel(parent)
{
    // These signals fire after rows has changed, so a binding on the rowCount property reads the
    // new count.
    connect(this, &QAbstractItemModel::rowsInserted, this, &TnWinModel::rowCountChanged);
    connect(this, &QAbstractItemModel::rowsRemoved, this, &TnWinModel::rowCountChanged);
    connect(this, &QAbstractItemModel::modelReset, this, &TnWinModel::rowCountChanged);
    WinListItem closeEntry;
    closeEntry.objectName = QStringLiteral("tnclose");
    closeEntry.viewName = QStringLiteral("Close Tarnex");
    rows.append(closeEntry);
}

int TnWinModel::rowCount(const QModelIndex &parent) const
{
    // A valid parent means the children of a row, and rows of a flat list have none.
    return parent.isValid() ? 0 : int(rows.size());
}

QVariant TnWinModel::data(const QModelIndex &index, int role) const
{
    if (index.row() < 0 || index.row() >= rows.size())
        return {};
    const WinListItem &it = rows.at(index.row());
    switch (role) {
    case ViewNameRole:
        return it.viewName;
    case ObjectNameRole:
        return it.objectName;
    case ShortcutRole:
        return it.shortcut;
    case AllowLinkedWinRole:
        // win is read at the moment of the call, so it must be null or point to a living window.
        // The closing entry has none and yields false here and an empty uuid below.
        return it.win != nullptr && it.win->allowLinkedWin;
    case WinUuidRole:
        return it.win ? it.win->winUuid.toString() : QString();
    case AlertRole:
        return it.alert;
    default:
        return {};
    }
}

QHash<int, QByteArray> TnWinModel::roleNames() const
{
    return {{ViewNameRole, "viewNameRole"},
            {ObjectNameRole, "objectNameRole"},
            {ShortcutRole, "shortcutRole"},
            {AllowLinkedWinRole, "allow_linked_win_role"},
            {WinUuidRole, "win_uuid_role"},
            {AlertRole, "alert_role"}};
}

bool TnWinModel::removeRows(int row, int count, const QModelIndex &parent)
{
    Q_UNUSED(parent)
    if (row < 0 || count < 1 || row >= rows.size())
        return true;
    // With 5 rows, row 3 and count 10, last is 4 and two rows go. A request outside the list has
    // already returned true without a signal.
    const int last = int(std::min<qsizetype>(row + count, rows.size())) - 1;
    beginRemoveRows(QModelIndex(), row, last);
    rows.remove(row, last - row + 1);
    endRemoveRows();
    return true;
}

void TnWinModel::insertRow(int position, const WinListItem &item)
{
    // Position -1 becomes 0, and 9 in a list of three rows becomes 3, which appends.
    position = std::clamp(position, 0, int(rows.size()));
    beginInsertRows(QModelIndex(), position, position);
    rows.insert(position, item);
    endInsertRows();
}

void TnWinModel::addRow(const WinListItem &item)
{
    insertRow(int(rows.size()), item);
}

void TnWinModel::updateRow(int row)
{
    if (row < 0 || row >= rows.size())
        return;
    const QModelIndex idx = index(row);
    // An empty role list tells views that all roles may have changed.
    emit dataChanged(idx, idx, {});
}

void TnWinModel::refresh()
{
    beginResetModel();
    endResetModel();
}

void TnWinModel::sortList(const QString &key)
{
    // With fewer than three rows there is at most one window beside the last row, so there is
    // nothing to sort.
    if (rows.size() < 3)
        return;
    beginResetModel();
    // Ties on the first text fall to the second and then to tf, so the same symbol and name sort 5
    // before 15. Lower case makes "es" and "ES" equal.
    const auto keys = [&key](const WinListItem &it) {
        const QString sym = it.symbolText.toLower();
        const QString name = it.sortName.toLower();
        return key == QLatin1String("symbol") ? std::make_tuple(sym, name, it.tf)
                                              : std::make_tuple(name, sym, it.tf);
    };
    // The range stops before the last row, which keeps the closing entry at the bottom.
    if (key == QLatin1String("symbol") || key == QLatin1String("name"))
        std::sort(rows.begin(), rows.end() - 1,
                  [&keys](const WinListItem &a, const WinListItem &b) { return keys(a) < keys(b); });
    endResetModel();
}
