#ifndef MWMODELTYPES_H
#define MWMODELTYPES_H

#include <QObject>

// Column numbers of the Market Watch table. Published to QML as "MWModelTypes" 1.0.
class MWModelTypes : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    enum ColDataRoles {
        SymbolRole = 0,
        PriceRole = 1,
        VolumeRole = 2,
        CashRole = 3,
        ChgNetRole = 4,
        ChgPersRole = 5,
        LowRole = 6,
        HighRole = 7,
        TimeRole = 8
    };
    Q_ENUM(ColDataRoles)
};

#endif // MWMODELTYPES_H
