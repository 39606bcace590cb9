#ifndef VWAPTYPES_H
#define VWAPTYPES_H

#include <QObject>

// Enumerations of the VWAP lists, published to QML as VwapTypes.
class VwapTypes : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    enum ColRoles {
        StateRole = 257,
        TfRole,
        ColorRole,
        LineWidthRole,
        TimeRole
    };
    Q_ENUM(ColRoles)

    enum ColDevRoles {
        SizeDevRole = 257,
        TypeDevRole,
        ColorDevRole,
        LineWidthDevRole
    };
    Q_ENUM(ColDevRoles)

    enum DevType { DtPers = 0, DtPips = 1 };
    Q_ENUM(DevType)

    // Meta types of the enums, then the creatable QML type (URI "VwapTypes" 1.0).
    static void registerQmlType();
};

#endif // VWAPTYPES_H
