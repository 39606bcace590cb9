/*
 * Gives QML names for column numbers; it holds no state, and the enums have to follow the order of
 * the column arrays in the statement models.
 */
#ifndef STATEMENTMODELTYPES_H
#define STATEMENTMODELTYPES_H

#include <QObject>

// Column numbers of the statement and replay tables, for the views' colours and
// alignment. Published to QML as "StatementModelTypes" 1.0.
class StatementModelTypes : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // Despite the suffix these are columns, not item data roles. PosSideRole is 1, which as a role
    // would be Qt::DecorationRole, and StatementTable::data returns nothing for that.
    enum PosDataRoles {
        PosSymRole = 0,
        PosSideRole,
        PosPLRole,
        PosPipsPLRole,
        PosSizeRole,
        PosFeeRole,
        PosOpenPriceRole,
        PosClosePriceRole,
        PosOpenDateRole,
        PosCloseDateRole,
        PosDrawdownRole,
        PosDrawdownPersRole,
        PosOpenOrderIdRole,
        // Must stay last: a static_assert compares it with the column count less one.
        PosCloseOrderIdRole
    };
    // Q_ENUM puts the names into the meta-object, where QML can find them.
    Q_ENUM(PosDataRoles)

    enum TradeDataRoles {
        // Numbers are per table: 1 is the date here but the side among positions.
        TradeSymRole = 0,
        TradeDateRole,
        TradeSideRole,
        TradePriceRole,
        TradeSizeRole,
        TradePLRole,
        TradeOrderTypeRole,
        TradeFeeRole,
        TradeBracketTypeRole,
        TradeCommentRole,
        TradeIdRole,
        TradeOrderIdRole
    };
    Q_ENUM(TradeDataRoles)

    enum OrderDataRoles {
        OrderSymRole = 0,
        OrderSideRole,
        OrderSentRole,
        OrderTypeRole,
        OrderStateRole,
        OrderSizeRole,
        OrderFilledSizeRole,
        OrderPriceRole,
        OrderFillPriceRole,
        OrderCompletedRole,
        OrderTifRole,
        OrderBracketTypeRole,
        OrderCommentRole,
        OrderIdRole,
        OrderExtIdRole
    };
    Q_ENUM(OrderDataRoles)

    enum EquityDataRoles { EquityDateRole = 0, EquityAmountRole };
    Q_ENUM(EquityDataRoles)

    enum CFlowDataRoles { CFlowDateRole = 0, CFlowAmountRole, CFlowReasonRole };
    Q_ENUM(CFlowDataRoles)

    enum StatDataRoles { StatNameRole = 0, StatValueRole };
    Q_ENUM(StatDataRoles)
};

#endif // STATEMENTMODELTYPES_H
