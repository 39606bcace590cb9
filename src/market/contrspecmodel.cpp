/*
 * Serves a flat list of name/value pairs to item views through two custom roles, and swaps the
 * whole list between the reset calls so that attached views drop their old indexes.
 */
#include "market/contrspecmodel.h"

int ContrSpecModel::rowCount(const QModelIndex &parent) const
{
    // A valid parent is a row, and rows have no children.
    return parent.isValid() ? 0 : int(rows.size());
}

QVariant ContrSpecModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= rows.size())
        return QVariant();
    const ContrSpecItem &r = rows.at(index.row());
    switch (role) {
    case NameRole:
        return r.name;
    case ValueRole:
        return r.value;
    default:
        return QVariant();
    }
}

QHash<int, QByteArray> ContrSpecModel::roleNames() const
{
    return {{NameRole, "name_role"}, {ValueRole, "value_role"}};
}

void ContrSpecModel::setRows(const QList<ContrSpecItem> &newRows)
{
    beginResetModel();
    rows = newRows;
    endResetModel();
}
