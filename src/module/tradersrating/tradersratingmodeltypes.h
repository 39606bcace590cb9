#ifndef TRADERSRATINGMODELTYPES_H
#define TRADERSRATINGMODELTYPES_H

#include <QObject>

// Column numbers of the traders rating table. Published to QML as
// "TradersRatingModelTypes" 1.0.
class TradersRatingModelTypes : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    enum ColDataRoles {
        RowNumRole = 0,
        NickRole = 1,
        AccountRole = 2,
        TradesRole = 3,
        WinTradesRole = 4,
        LossTradesRole = 5,
        ClosedPLRole = 6,
        OpenPLRole = 7,
        TotalPLRole = 8,
        PLpersRole = 9,
        DaysRole = 10
    };
    Q_ENUM(ColDataRoles)
};

#endif // TRADERSRATINGMODELTYPES_H
