/*
 * Keeps a list of instruments, each with an account, serves it to a view by role and converts it
 * to and from JSON. Only the name, instrument id and account id are written, so after a load the
 * other fields hold their defaults. The row methods pair each list change with its model signals
 * and set changed; a successful load clears that flag, while toJson leaves it alone.
 */
#include "market/symbolhistmodel.h"

#include "market/tnsymbollist.h"
#include "app/tnutils.h"

#include <QJsonArray>
#include <QJsonObject>

SymbolHistModel::SymbolHistModel(QObject *parent) : QAbstractListModel(parent)
{
    // Holds all nine roles, while roleNames gives four. A role added to the enum needs an entry
    // here before getRoleByName can find it.
    roleByName = {{"symbolName", SymbolNameRole}, {"symbolId", SymbolIdRole},
                  {"accId", AccIdRole},           {"exchName", ExchNameRole},
                  {"idSecType", IdSecTypeRole},   {"endOfDay", EndOfDayRole},
                  {"isIndex", IsIndexRole},       {"isAllow", IsAllowRole},
                  {"isFut", IsFutRole}};
}

int SymbolHistModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid())
        return 0;
    return int(rows.size());
}

QVariant SymbolHistModel::data(const QModelIndex &index, int role) const
{
    const int r = index.row();
    if (r < 0 || r >= rows.size())
        return {};
    const SymbolHistItem &it = rows.at(r);
    switch (role) {
    case SymbolNameRole:
        return it.symbolName;
    case SymbolIdRole:
        return it.symbolId;
    case AccIdRole:
        return it.accId;
    case ExchNameRole:
        return it.exchName;
    case IdSecTypeRole:
        return it.idSecType;
    case EndOfDayRole:
        return it.endOfDay;
    case IsIndexRole:
        // Derived from the type code, as is the future flag below, so neither can disagree with
        // idSecType.
        return it.idSecType == 4;
    case IsAllowRole:
        return it.isAllow;
    case IsFutRole:
        return it.idSecType == 3;
    default:
        return {};
    }
}

QHash<int, QByteArray> SymbolHistModel::roleNames() const
{
    return {{SymbolNameRole, "symbolName"},
            {SymbolIdRole, "symbolId"},
            {AccIdRole, "accId"},
            {ExchNameRole, "exchName"}};
}

int SymbolHistModel::getRoleByName(const QByteArray &name) const
{
    // 0 stands for an unknown name. It cannot clash with an own role, since those start above
    // Qt::UserRole, and data answers it with an invalid value.
    return roleByName.value(name, 0);
}

void SymbolHistModel::addRow(const SymbolHistItem &item)
{
    const int n = int(rows.size());
    beginInsertRows(QModelIndex(), n, n);
    rows.append(item);
    endInsertRows();
    changed = true;
}

void SymbolHistModel::removeUnknown(const TnSymbolList &symbols)
{
    // Runs backwards so that removing row i does not shift the rows still to be visited.
    for (int i = int(rows.size()) - 1; i >= 0; --i) {
        if (symbols.indexOfId(rows.at(i).symbolId) >= 0)
            continue;
        beginRemoveRows(QModelIndex(), i, i);
        rows.removeAt(i);
        endRemoveRows();
        changed = true;
    }
}

void SymbolHistModel::clearAll()
{
    beginResetModel();
    rows.clear();
    endResetModel();
    // Set even if the list was empty before.
    changed = true;
}

void SymbolHistModel::prependRow(const SymbolHistItem &item)
{
    // Neither this method nor addRow looks for an existing entry or limits the length; that is
    // left to the caller.
    beginInsertRows(QModelIndex(), 0, 0);
    rows.prepend(item);
    endInsertRows();
    changed = true;
}

void SymbolHistModel::removeRowAt(int row)
{
    if (row < 0 || row >= rows.size())
        return;
    beginRemoveRows(QModelIndex(), row, row);
    rows.removeAt(row);
    endRemoveRows();
    changed = true;
}

void SymbolHistModel::refresh()
{
    beginResetModel();
    endResetModel();
}

QByteArray SymbolHistModel::toJson() const
{
    QJsonArray arr;
    for (const SymbolHistItem &it : rows) {
        arr.append(QJsonObject{{QStringLiteral("sym"), it.symbolName},
                               {QStringLiteral("sid"), it.symbolId},
                               {QStringLiteral("aid"), it.accId}});
    }
    return TnUtils::ArrayToJson(arr);
}

bool SymbolHistModel::fromJson(const QByteArray &json)
{
    // A text that does not read leaves the rows as they were.
    QJsonArray arr;
    if (!TnUtils::JsonToArray(json, &arr))
        return false;
    QList<SymbolHistItem> parsed;
    for (const QJsonValue &v : std::as_const(arr)) {
        // A missing or mistyped value becomes 0 or an empty text and the entry still makes a row.
        // removeUnknown is what drops rows whose id the symbol list does not hold.
        const QJsonObject o = v.toObject();
        SymbolHistItem it;
        it.symbolId = o.value(QLatin1String("sid")).toInt();
        it.symbolName = o.value(QLatin1String("sym")).toString();
        it.accId = o.value(QLatin1String("aid")).toInt();
        parsed.append(it);
    }
    // The new rows are complete before the reset begins, so views go from the old list straight to
    // the new one.
    beginResetModel();
    rows = std::move(parsed);
    endResetModel();
    changed = false;
    return true;
}
