#ifndef GRIDTYPES_H
#define GRIDTYPES_H

#include <QObject>

// Enumerations of the grid list, published to QML as the type GridTypes.
class GridTypes : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    enum GridType { GtTime = 0, GtZoneTime = 1, GtPrice = 2 };
    Q_ENUM(GridType)

    enum ColRoles {
        StateRole = 257,
        TypeRole,
        ValueRole,
        IsLineRole,
        PenStyleRole,
        Color1Role,
        Color2Role,
        TimeFromRole,
        TimeToRole,
        TextValueRole,
        PriceStartRole
    };
    Q_ENUM(ColRoles)

    // Meta types of the enums, then the creatable QML type (URI "GridTypes" 1.0).
    static void registerQmlType();
};

#endif // GRIDTYPES_H
