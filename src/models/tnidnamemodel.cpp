/*
 * Presents id and name pairs to views and converts them to and from a JSON array. Row edits are
 * wrapped in the matching model signals, while fromJson changes the rows without any.
 */
#include "models/tnidnamemodel.h"

#include "app/tnutils.h"

#include <QJsonArray>
#include <QJsonObject>

int TnIdNameModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid())
        return 0;
    return int(rows.size());
}

QVariant TnIdNameModel::data(const QModelIndex &index, int role) const
{
    // An invalid index has row -1, so the range test covers it too.
    const int r = index.row();
    if (r < 0 || r >= rows.size())
        return {};
    switch (role) {
    case NameRole:
        return rows.at(r).name;
    case IdRole:
        return rows.at(r).id;
    default:
        return {};
    }
}

QHash<int, QByteArray> TnIdNameModel::roleNames() const
{
    return {{NameRole, "rname"}, {IdRole, "rid"}};
}

bool TnIdNameModel::removeRows(int row, int count, const QModelIndex &parent)
{
    // Nothing to remove still counts as success.
    if (row < 0 || count < 1 || row >= rows.size())
        return true;
    // Clamped to the end: with 5 rows, row 3 and count 10, last is 4 and two rows go. The sum is
    // taken in qsizetype so that a huge count cannot overflow int.
    const int last = int(std::min<qsizetype>(rows.size(), qsizetype(row) + count)) - 1;
    beginRemoveRows(parent, row, last);
    rows.remove(row, last - row + 1);
    endRemoveRows();
    return true;
}

void TnIdNameModel::addItem(const IdNameItem &item)
{
    const int n = int(rows.size());
    beginInsertRows(QModelIndex(), n, n);
    rows.append(item);
    endInsertRows();
}

void TnIdNameModel::insertItem(int position, const IdNameItem &item)
{
    // A position equal to the size appends.
    position = qBound(0, position, int(rows.size()));
    beginInsertRows(QModelIndex(), position, position);
    rows.insert(position, item);
    endInsertRows();
}

void TnIdNameModel::updateRow(int row)
{
    if (row < 0 || row >= rows.size())
        return;
    const QModelIndex i = index(row);
    // An empty role list tells views that every role may have changed.
    emit dataChanged(i, i, {});
}

void TnIdNameModel::clear()
{
    beginResetModel();
    rows.clear();
    endResetModel();
}

void TnIdNameModel::refresh()
{
    // Changes no data; the reset makes views read all rows again.
    beginResetModel();
    endResetModel();
}

void TnIdNameModel::setRows(const QList<IdNameItem> &newRows)
{
    beginResetModel();
    rows = newRows;
    endResetModel();
}

QByteArray TnIdNameModel::toJson() const
{
    QJsonArray arr;
    for (const IdNameItem &it : rows)
        arr.append(QJsonObject{{QStringLiteral("i"), it.id}, {QStringLiteral("n"), it.name}});
    return TnUtils::ArrayToJson(arr);
}

bool TnIdNameModel::fromJson(const QByteArray &json)
{
    // Cleared before parsing, so the former rows are gone even if the text does not parse.
    rows.clear();
    QJsonArray arr;
    const bool ok = TnUtils::JsonToArray(json, &arr);
    for (const QJsonValue &v : std::as_const(arr)) {
        const QJsonObject o = v.toObject();
        // A missing id reads as 0 and a missing name as an empty string.
        rows.append({o.value(QLatin1String("i")).toInt(), o.value(QLatin1String("n")).toString()});
    }
    // Cleared whether or not parsing succeeded; the result tells the two apart.
    changed = false;
    return ok;
}
