#ifndef VOLJOURNALMODELTYPES_H
#define VOLJOURNALMODELTYPES_H

#include <QObject>

// Column numbers of the Volume Journal table. Published to QML as "VolJournalModelTypes" 1.0.
class VolJournalModelTypes : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    enum ColDataRoles {
        DateRole = 0,
        PriceRole = 1,
        VolumeRole = 2,
        NowVolumeRole = 3,
        NowDeltaTickDirectRole = 4,
        NowDeltaAggressorRole = 5
    };
    Q_ENUM(ColDataRoles)
};

#endif // VOLJOURNALMODELTYPES_H
