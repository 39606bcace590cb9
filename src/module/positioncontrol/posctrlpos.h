#ifndef POSCTRLPOS_H
#define POSCTRLPOS_H

#include "module/positioncontrol/posctrlrows.h"
#include "trading/tradepositem.h"


// The positions table of the Position Control window: copies of the trading engine's
// positions.
class PosCtrlPos : public PosCtrlRows<TradePosItem, 7>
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

    void addRow(const TradePosItem &item) { appendRow(item); }
    int rowOf(int accId, int symId) const;
};

#endif // POSCTRLPOS_H
