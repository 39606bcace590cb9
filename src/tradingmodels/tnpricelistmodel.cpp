/*
 * Lists price choices, replaced as a whole by setRows or emptied by clear, each inside one model
 * reset. Views get the text and the row number by name, while the price is reached only through
 * its role.
 */
#include "tradingmodels/tnpricelistmodel.h"

int TnPriceListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(rows.size());
}

QVariant TnPriceListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= rows.size())
        return QVariant();
    switch (role) {
    case TextRole:
        return rows.at(index.row()).text;
    case RowRole:
        // The row number itself, so a delegate can report which choice was taken.
        return index.row();
    case PriceRole:
        return rows.at(index.row()).price;
    default:
        return QVariant();
    }
}

QHash<int, QByteArray> TnPriceListModel::roleNames() const
{
    // The price has no name: C++ reads it by role number.
    return {{TextRole, "rname"}, {RowRole, "rid"}};
}

void TnPriceListModel::clear()
{
    beginResetModel();
    rows.clear();
    endResetModel();
}

void TnPriceListModel::setRows(const QList<PriceListItem> &newRows)
{
    beginResetModel();
    rows = newRows;
    endResetModel();
}
