/*
 * Shows a list of invoices to QML as a read-only model with one role per text. The content changes
 * only as a whole: setItems swaps all rows inside a model reset, and clear goes the same way with
 * an empty list.
 */
#include "models/invoicemodel.h"

InvoiceModel::InvoiceModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

int InvoiceModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(rows.size());
}

QVariant InvoiceModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= rows.size())
        return {};
    const InvoiceItem &item = rows.at(index.row());
    switch (role) {
    case DateRole:
        return item.date;
    case PriceRole:
        return item.price;
    case LinkRole:
        return item.link;
    default:
        return {};
    }
}

QHash<int, QByteArray> InvoiceModel::roleNames() const
{
    return {{DateRole, "date_role"}, {PriceRole, "price_role"}, {LinkRole, "link_role"}};
}

void InvoiceModel::setItems(const QList<InvoiceItem> &items)
{
    // Views drop their indexes and delegates at the reset, so the swap has to stay between the two
    // calls.
    beginResetModel();
    rows = items;
    endResetModel();
}

void InvoiceModel::clear()
{
    setItems({});
}
