#ifndef POSCTRLACC_H
#define POSCTRLACC_H

#include "tradingmodels/accountitem.h"
#include "module/positioncontrol/posctrlrows.h"
#include "trading/tntrading.h"


// One account row: the hub's record and the money the trading engine keeps beside it.
struct PosCtrlAccRow
{
    AccountItem acc;
    AccountMoney money;
};

// The accounts table of the Position Control window.
class PosCtrlAcc : public PosCtrlRows<PosCtrlAccRow, 12>
{
    Q_OBJECT
public:
    using PosCtrlRows::PosCtrlRows;

    // Role numbers are PosCtrlModelTypes::ColRoles; an unserved role gives "".
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int rowOfAccount(int accId) const;
};

#endif // POSCTRLACC_H
