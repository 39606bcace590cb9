#ifndef POSCTRLORDER_H
#define POSCTRLORDER_H

#include "tradeorderitem.h"

#include <QAbstractTableModel>
#include <QList>

// The working orders table of the Position Control window: copies of the trading engine's
// orders.
class PosCtrlOrder : public QAbstractTableModel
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

    void setRows(const QList<TradeOrderItem> &newRows);
    void addRow(const TradeOrderItem &item);
    void updateRow(int row);
    // Only the "Now Price" cell of the row changed.
    void updateNowPrice(int row);
    int rowOf(qint64 orderId) const;

    QList<TradeOrderItem> rows;
};

#endif // POSCTRLORDER_H
