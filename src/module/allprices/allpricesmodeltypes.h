#ifndef ALLPRICESMODELTYPES_H
#define ALLPRICESMODELTYPES_H

#include <QObject>

// Column numbers of the All Prices table. Published to QML as "AllPricesModelTypes" 1.0.
class AllPricesModelTypes : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    enum ColDataRoles {
        RowNumRole = 0,
        PriceRole = 1,
        VolumeRole = 2,
        CashRole = 3,
        TradesRole = 4,
        DeltaTickDirectRole = 5,
        DeltaAggressorRole = 6
    };
    Q_ENUM(ColDataRoles)
};

#endif // ALLPRICESMODELTYPES_H
