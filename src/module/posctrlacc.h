#ifndef POSCTRLACC_H
#define POSCTRLACC_H

#include "accountitem.h"
#include "tntrading.h"

#include <QAbstractTableModel>
#include <QList>

// One account row: the hub's record and the money the trading engine keeps beside it.
struct PosCtrlAccRow
{
    AccountItem acc;
    AccountMoney money;
};

// The accounts table of the Position Control window.
class PosCtrlAcc : public QAbstractTableModel
{
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    // Role numbers are PosCtrlModelTypes::ColRoles; an unserved role gives "".
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    void setRows(const QList<PosCtrlAccRow> &newRows);
    // Every column and role of the row changed.
    void updateRow(int row);
    int rowOfAccount(int accId) const;

    QList<PosCtrlAccRow> rows;
};

#endif // POSCTRLACC_H
