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
        PosCloseOrderIdRole
    };
    Q_ENUM(PosDataRoles)

    enum TradeDataRoles {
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
};

#endif // STATEMENTMODELTYPES_H
