#ifndef POSCTRLPOS_H
#define POSCTRLPOS_H

#include "tradepositem.h"

#include <QAbstractTableModel>
#include <QList>

// The positions table of the Position Control window: copies of the trading engine's
// positions.
class PosCtrlPos : public QAbstractTableModel
{
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    // A row without its instrument record gives "" for every role.
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    // Out-of-range rows or a count below 1 change nothing; true in every case.
    bool removeRows(int row, int count, const QModelIndex &parent = QModelIndex()) override;

    void setRows(const QList<TradePosItem> &newRows);
    void addRow(const TradePosItem &item);
    void updateRow(int row);
    int rowOf(int accId, int symId) const;

    QList<TradePosItem> rows;
};

#endif // POSCTRLPOS_H
