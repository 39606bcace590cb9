/*
 * Numbers the tape's columns for C++ and QML alike; the values double as positions in the header's
 * titles and in the model's columns, so renumbering one means changing those as well.
 */
#ifndef TIMESALESMODELTYPES_H
#define TIMESALESMODELTYPES_H

#include <QObject>

// Column numbers of the Time & Sales tape. Published to QML as "TimeSalesModelTypes" 1.0.
class TimeSalesModelTypes : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    enum ColDataRoles {
        PriceRole = 0,
        VolumeRole = 1,
        TickDirectRole = 2,
        AggressorRole = 3,
        BidRole = 4,
        AskRole = 5,
        BidAskSizeRole = 6,
        SpreadRole = 7,
        MktCenterRole = 8,
        DeltaTickDirectRole = 9,
        DeltaAggressorRole = 10,
        MaxTradeRole = 11,
        TradesRole = 12,
        AverageTradeRole = 13,
        HideVolRole = 14,
        OIRole = 15,
        TimeRole = 16,
        SpeedRole = 17,
        // Has a title but no data: the model's columns end at 17.
        BalanceRole = 18
    };
    Q_ENUM(ColDataRoles)
};

#endif // TIMESALESMODELTYPES_H
