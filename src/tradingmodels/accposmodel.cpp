/*
 * Presents position records as list rows, turning sizes and money into text through TradeTexts and
 * reducing directions to a sign. Changes in the number of rows are passed on as rowCountChanged,
 * which keeps bindings to the rowCount property current.
 */
#include "tradingmodels/accposmodel.h"

#include "trading/tradetexts.h"

namespace {
template <class T>
int signOf(T v)
{
    return v > 0 ? 1 : v < 0 ? -1 : 0;
}
} // namespace

AccPosModel::AccPosModel(QObject *parent)
    : ItemListModel(parent)
{
    connect(this, &QAbstractItemModel::rowsInserted, this, &AccPosModel::rowCountChanged);
    connect(this, &QAbstractItemModel::rowsRemoved, this, &AccPosModel::rowCountChanged);
    // A model reset emits no row signals, so it needs its own connection.
    connect(this, &QAbstractItemModel::modelReset, this, &AccPosModel::rowCountChanged);
}

QVariant AccPosModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= items.size())
        return QVariant();
    const AccPosItem &p = items.at(index.row());
    // The roles start at 0 and so share numbers with Qt's own: DisplayRole returns the account
    // name. This check also keeps unknown roles out of the switch's default.
    if (role < AccNameRole || role > SideOpenPLRole)
        return QVariant();
    if (!p.symbol)
        return QString();
    switch (role) {
    case AccNameRole:
        return p.accName;
    case SymNameRole:
        return p.symName;
    case SideRole:
        // The size text is absolute, so the direction shows only here: a size of -5 gives -1.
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
        // Only SideOpenPLRole can get here after the range check; a result of -12.5 gives -1, and
        // exactly 0 gives 0.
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
