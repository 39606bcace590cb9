/*
 * Turns the slave account records kept by ItemListModel into role values and keeps the rowCount
 * property notified. The coefficient is formatted at each read, but position and profit texts come
 * ready from the record, so code that changes openPos or openPL sets the matching text too and
 * then calls updateRow.
 */
#include "tradingmodels/masterslavemodel.h"

#include "hub/tndata.h"

MasterSlaveModel::MasterSlaveModel(QObject *parent)
    : ItemListModel(parent)
{
    // The template base cannot carry Q_OBJECT, so rowCountChanged is declared in this class and
    // tied here to the base's insertions, removals and resets.
    connect(this, &QAbstractItemModel::rowsInserted, this, &MasterSlaveModel::rowCountChanged);
    connect(this, &QAbstractItemModel::rowsRemoved, this, &MasterSlaveModel::rowCountChanged);
    connect(this, &QAbstractItemModel::modelReset, this, &MasterSlaveModel::rowCountChanged);
}

QVariant MasterSlaveModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= items.size())
        return QVariant();
    const MasterSlaveItem &m = items.at(index.row());
    switch (role) {
    case AccIdRole:
        return m.accId;
    case AccNameRole:
        return m.accName;
    case StateRole:
        return m.state;
    case CoeffStrRole:
        return TnData::doubleToStr(m.coeff);
    case OpenPosRole:
        return m.openPos;
    case OpenPosStrRole:
        return m.openPosText;
    case OpenPLStrRole:
        return m.openPLText;
    default:
        return QVariant();
    }
}

QHash<int, QByteArray> MasterSlaveModel::roleNames() const
{
    return {{AccIdRole, "acc_id_role"},         {AccNameRole, "acc_name_role"},
            {StateRole, "state_role"},          {CoeffStrRole, "coeff_str_role"},
            {OpenPosRole, "open_pos_role"},     {OpenPosStrRole, "open_pos_str_role"},
            {OpenPLStrRole, "open_pl_str_role"}};
}
