/*
 * Turns copies of positions into cell texts and raw values for the positions table. Money cells
 * use the currency stored in the position, and sizes are shown through the instrument's size
 * coefficient. A row is identified by account and instrument together, which is how the window
 * finds it through rowOf() when the engine reports a change.
 */
#include "module/positioncontrol/posctrlpos.h"

#include "module/positioncontrol/posctrlmodeltypes.h"
#include "hub/tndata.h"
#include "trading/tntrading.h"

using T = PosCtrlModelTypes;

QVariant PosCtrlPos::data(const QModelIndex &index, int role) const
{
    if (!posCtrlServesRole(role))
        return QVariant();
    if (!index.isValid() || index.row() >= rows.size() || index.column() >= 7)
        return QString();
    const TradePosItem &p = rows.at(index.row());
    if (!p.symbol)
        return QString();
    auto money = [&p](double v) { return TnData::moneyToStr(p.currFrm, p.currName, false, v); };
    switch (role) {
    case T::RoleDisplay:
        switch (index.column()) {
        case T::PosSymRole:
            return p.symName;
        case T::PosSideRole:
            return p.sideText;
        case T::PosSizeRole:
            // The text drops the sign because the side has its own column. RolePosSize below
            // returns the size as stored, negative for a short position.
            return TnTrading::getRealOrderSizeAbs(p.size, getPosSizeCoeff(p.symbol));
        case T::PosOpenPLRole:
            return money(p.openPL);
        case T::PosClosePLRole:
            // The closed P&L of a position is held in tradeBalance.
            return money(p.tradeBalance);
        case T::PosFeeRole:
            return money(p.feeBroker);
        case T::PosAccRole:
            return p.accName;
        }
        break;
    case T::RoleAccId:
        return p.accId;
    case T::RoleSymbolId:
        return p.symId;
    case T::RoleAccOpen:
        return p.openPL;
    case T::RoleAccClose:
        return p.tradeBalance;
    case T::RoleAccFee:
        return p.feeBroker;
    case T::RolePosSize:
        return p.size;
    case T::RolePosSizeCoeff:
        return getPosSizeCoeff(p.symbol);
    }
    return QString();
}

QHash<int, QByteArray> PosCtrlPos::roleNames() const
{
    // The P&L and fee roles share their numbers with the accounts table but have other names here,
    // "role_open" instead of "role_acc_open", so delegates of the two tables are not
    // interchangeable.
    return {{T::RoleDisplay, "display"},     {T::RoleAccId, "role_acc_id"},
            {T::RoleSymbolId, "role_symbol_id"}, {T::RoleAccOpen, "role_open"},
            {T::RoleAccClose, "role_close"}, {T::RoleAccFee, "role_fee"},
            {T::RolePosSize, "role_pos_size"}};
}

int PosCtrlPos::rowOf(int accId, int symId) const
{
    // Both ids must match, as several accounts can hold the same instrument. The result is -1 if
    // the table does not show the position, for example because it is filtered out.
    for (int i = 0; i < rows.size(); ++i) {
        if (rows.at(i).accId == accId && rows.at(i).symId == symId)
            return i;
    }
    return -1;
}
