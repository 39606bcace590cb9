#ifndef ZEMREPORTMODELTYPES_H
#define ZEMREPORTMODELTYPES_H

#include <QObject>

// Column numbers of the partner report table and the roles of its delayed orders.
// Published to QML as "ZemReportModelTypes" 1.0.
class ZemReportModelTypes : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    enum ColDataRoles {
        DateRole = 0,
        ClosePlRole = 1,
        BestTradeRole = 2,
        WorstTradeRole = 3,
        ContractsRole = 4,
        FeeRole = 5,
        TradesRole = 6,
        AvgWinRole = 7,
        AvgLossRole = 8,
        WinPersRole = 9,
        WinDuratinonRole = 10,
        LossDuratinonRole = 11
    };
    Q_ENUM(ColDataRoles)

    enum ColOrderDelayRoles {
        IdDoRole = 257,
        OrderDateRole = 258,
        BeginDateRole = 259,
        BeginDateStrRole = 260,
        NameDoRole = 261
    };
    Q_ENUM(ColOrderDelayRoles)
};

#endif // ZEMREPORTMODELTYPES_H
