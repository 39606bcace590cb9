#ifndef POSCTRLORDER_H
#define POSCTRLORDER_H

#include "module/positioncontrol/posctrlrows.h"
#include "trading/tradeorderitem.h"


// The working orders table of the Position Control window: copies of the trading engine's
// orders.
class PosCtrlOrder : public PosCtrlRows<TradeOrderItem, 9>
{
    Q_OBJECT
public:
    using PosCtrlRows::PosCtrlRows;

    // A row without its instrument record gives "" for every role.
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    // Out-of-range rows or a count below 1 change nothing; true in every case.
    bool removeRows(int row, int count, const QModelIndex &parent = QModelIndex()) override
    {
        return dropRows(row, count, parent);
    }

    void addRow(const TradeOrderItem &item) { appendRow(item); }
    // Only the "Now Price" cell of the row changed.
    void updateNowPrice(int row);
    int rowOf(qint64 orderId) const;
};

#endif // POSCTRLORDER_H
