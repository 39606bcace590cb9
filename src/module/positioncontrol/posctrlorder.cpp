/*
 * Turns copies of working orders into cell texts and raw values for the orders table. data()
 * formats by column for the display role and returns ids, side and movability through the roles
 * above Qt::UserRole. The window finds a row with rowOf() before it replaces or removes it, and
 * calls updateNowPrice() after it has written a new last price into the row.
 */
#include "module/positioncontrol/posctrlorder.h"

#include "module/positioncontrol/posctrlmodeltypes.h"
#include "hub/tndata.h"
#include "trading/tntrading.h"

#include <cmath>

using T = PosCtrlModelTypes;

namespace {

// The two order types that show no price of their own and cannot be moved to another price;
// kTradeOut also shows no size.
constexpr int kMarket = 1;
constexpr int kTradeOut = 7;

} // namespace

QVariant PosCtrlOrder::data(const QModelIndex &index, int role) const
{
    if (!posCtrlServesRole(role))
        return QVariant();
    if (!index.isValid() || index.row() >= rows.size() || index.column() >= 9)
        return QString();
    const TradeOrderItem &o = rows.at(index.row());
    if (!o.symbol)
        return QString();
    switch (role) {
    case T::RoleDisplay:
        switch (index.column()) {
        case T::OrderSymRole:
            return o.symName;
        case T::OrderSideRole:
            return o.sideText;
        case T::OrderSizeRole:
            if (o.type == kTradeOut)
                return QString();
            // The size is shown without its sign, since the side has its own column.
            return TnTrading::getRealOrderSizeAbs(o.size, getPosSizeCoeff(o.symbol));
        case T::OrderTypeRole:
            return o.typeText;
        case T::OrderPriceRole:
            if (o.type == kMarket || o.type == kTradeOut)
                return QString();
            return TnData::priceToStr(o.symbol, o.price, 0);
        case T::OrderAccRole:
            return o.accName;
        case T::OrderSentRole:
            // Without an AM/PM mark in the pattern, "hh" counts from 00 to 23. A system pattern of
            // "M/d/yy" becomes "M/d/yy hh:mm".
            return o.date.toString(systemShortDateFormat() + QStringLiteral(" hh:mm"));
        case T::OrderTifRole:
            return o.tifText;
        case T::OrderNowRole:
            // NaN means that no last price is known yet, and the cell stays empty.
            return std::isnan(o.lastPrice) ? QString() : TnData::priceToStr(o.symbol, o.lastPrice, 0);
        }
        break;
    case T::RoleAccId:
        return o.accId;
    case T::RoleSymbolId:
        return o.symId;
    case T::RoleOrderId:
        return o.id;
    case T::RoleOrderSide:
        return o.side;
    case T::RoleOrderAllowMove:
        return o.type != kMarket && o.type != kTradeOut;
    }
    return QString();
}

QHash<int, QByteArray> PosCtrlOrder::roleNames() const
{
    return {{T::RoleDisplay, "display"},
            {T::RoleAccId, "role_acc_id"},
            {T::RoleSymbolId, "role_symbol_id"},
            {T::RoleOrderId, "role_order_id"},
            {T::RoleOrderSide, "role_order_side"}};
}

void PosCtrlOrder::updateNowPrice(int row)
{
    if (row < 0 || row >= rows.size())
        return;
    // Column 8 is OrderNowRole. The empty role list tells views that any role of this cell may
    // have changed.
    const QModelIndex i = index(row, 8);
    emit dataChanged(i, i, {});
}

int PosCtrlOrder::rowOf(qint64 orderId) const
{
    for (int i = 0; i < rows.size(); ++i) {
        if (rows.at(i).id == orderId)
            return i;
    }
    return -1;
}
