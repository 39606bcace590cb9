/*
 * Names the ladder's column numbers for C++ and, through Q_ENUM, for QML.
 */
#ifndef TRADINGDOMMODELTYPES_H
#define TRADINGDOMMODELTYPES_H

#include <QObject>

// Column numbers of the DoM ladder. Published to QML as "TradingDoMModelTypes" 1.0.
class TradingDoMModelTypes : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // Despite the name these are columns, not item roles. They run from 0 without a gap, and
    // TradingDoMModel::ColumnCount must stay one above the last.
    enum ColDataRoles {
        TotalPLRole = 0,
        OrdersRole = 1,
        TodayVolRole = 2,
        LastTradeRole = 3,
        PriceRole = 4,
        BidRole = 5,
        LastSellRole = 6,
        SellFlowRole = 7,
        BuyFlowRole = 8,
        LastBuyRole = 9,
        AskRole = 10,
        SelfDeltaRole = 11,
        LastDayRole = 12,
        WeekRole = 13,
        LastWeekRole = 14,
        MonthRole = 15,
        LastMonthRole = 16,
        ContractRole = 17,
        TodayDeltaRole = 18,
        TodayTradesRole = 19,
        LabelRole = 20
    };
    Q_ENUM(ColDataRoles)
};

#endif // TRADINGDOMMODELTYPES_H
