#ifndef ALERTLOGMODELTYPES_H
#define ALERTLOGMODELTYPES_H

#include <QObject>

// Column numbers of the Alert Log table. Published to QML as "AlertLogModelTypes" 1.0.
class AlertLogModelTypes : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    enum ColDataRoles {
        SymbolRole = 0,
        TimeRole = 1,
        ModuleRole = 2,
        TypeRole = 3,
        ValueRole = 4,
        TextRole = 5
    };
    Q_ENUM(ColDataRoles)
};

#endif // ALERTLOGMODELTYPES_H
