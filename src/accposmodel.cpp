/*
 * Presents position records as list rows, with ready-made texts for size and profit and plain
 * signs for their direction. Structural changes go through the begin/end calls, whose signals also
 * drive the rowCount property. Values changed directly in the public list stay unseen by views
 * until updateRow is called.
 */
#include "accposmodel.h"

#include "tradetexts.h"

namespace {
template <class T>
int signOf(T v)
{
    // Yields 1, -1 or 0, so a size of -3 becomes -1 and a flat position 0.
    return v > 0 ? 1 : v < 0 ? -1 : 0;
}
} // namespace

AccPosModel::AccPosModel(QObject *parent)
    : QAbstractListModel(parent)
{
    // These three signals fire once the list has its new size, so a binding that rereads count()
    // gets the new number. A reset notifies even when the count is unchanged.
    connect(this, &QAbstractItemModel::rowsInserted, this, &AccPosModel::rowCountChanged);
    connect(this, &QAbstractItemModel::rowsRemoved, this, &AccPosModel::rowCountChanged);
    connect(this, &QAbstractItemModel::modelReset, this, &AccPosModel::rowCountChanged);
}

int AccPosModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(items.size());
}

QVariant AccPosModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= items.size())
        return QVariant();
    const AccPosItem &p = items.at(index.row());
    // Tested before the symbol, so a role outside 0 to 8 gives an invalid value rather than an
    // empty text. It also leaves SideOpenPLRole as the only role that reaches the default case
    // below.
    if (role < AccNameRole || role > SideOpenPLRole)
        return QVariant();
    // Returning here keeps a null symbol from reaching sizeText.
    if (!p.symbol)
        return QString();
    switch (role) {
    case AccNameRole:
        return p.accName;
    case SymNameRole:
        return p.symName;
    case SideRole:
        return signOf(p.size);
    case SizeRole:
        return TradeTexts::sizeText(p.size, p.symbol, true);
    case OpenPLRole:
        return TradeTexts::moneyText(p.currFrm, p.currName, p.openPL);
    case AccIdRole:
        return p.accId;
    case SymIdRole:
        return p.symId;
    case SymBaseIdRole:
        return p.symBaseId;
    default:
        return signOf(p.openPL);
    }
}

QHash<int, QByteArray> AccPosModel::roleNames() const
{
    return {{AccNameRole, "acc_name_role"},       {SymNameRole, "sym_name_role"},
            {SideRole, "side_role"},              {SizeRole, "size_role"},
            {OpenPLRole, "open_pl_role"},         {AccIdRole, "acc_id_role"},
            {SymIdRole, "sym_id_role"},           {SymBaseIdRole, "sym_base_id_role"},
            {SideOpenPLRole, "side_pl_role"}};
}

bool AccPosModel::removeRows(int row, int count, const QModelIndex &parent)
{
    if (parent.isValid() || row < 0 || count <= 0 || row >= items.size())
        return true;
    // A count past the end is cut to the final row, since beginRemoveRows must announce exactly
    // the rows that are removed.
    const int last = qMin(row + count - 1, int(items.size()) - 1);
    beginRemoveRows(QModelIndex(), row, last);
    items.remove(row, last - row + 1);
    endRemoveRows();
    return true;
}

void AccPosModel::addRow(const AccPosItem &item)
{
    // The size before the append is the new row's index, and it must be announced before the list
    // grows.
    const int n = int(items.size());
    beginInsertRows(QModelIndex(), n, n);
    items.append(item);
    endInsertRows();
}

void AccPosModel::updateRow(int row)
{
    if (row < 0 || row >= items.size())
        return;
    const QModelIndex i = index(row, 0);
    emit dataChanged(i, i, {});
}

void AccPosModel::reset(const QList<AccPosItem> &list)
{
    // A reset drops views' selections and persistent indexes; updateRow keeps them when only
    // values changed.
    beginResetModel();
    items = list;
    endResetModel();
}
