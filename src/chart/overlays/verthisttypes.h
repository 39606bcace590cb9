#ifndef VERTHISTTYPES_H
#define VERTHISTTYPES_H

#include <QObject>

// Enumerations of the vertical histogram list, published to QML as VertHistTypes.
class VertHistTypes : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    enum ColRoles {
        StateRole = 257,
        TypeRole,
        IsLineRole,
        PenStyleRole,
        ColorRole,
        ColorBuyRole,
        ColorSellRole,
        SizeRole,
        SizeTypeRole,
        ScaleAreaRole,
        LineWidthRole,
        ColorTextRole
    };
    Q_ENUM(ColRoles)

    enum VHistType {
        VtVol = 0,
        VtDelta,
        VtDeltaPers,
        VtTrades,
        VtMaxTrade,
        VtMaxTick,
        VtTickNum,
        VtDayCumDelta,
        VtAllCumDelta,
        TnAvgVol,
        TnWeisWave,
        TnOIDelta,
        TnRevInitVol,
        TnCash,
        TnClusterSize,
        TnChart2Delta,
        TnRelativeVolume,
        VtMaxDelta,
        VtMinDelta,
        VtOI
    };
    Q_ENUM(VHistType)

    enum SizeType { StPers = 0, StPx = 1 };
    Q_ENUM(SizeType)

    // Meta types of the enums, then the creatable QML type (URI "VertHistTypes" 1.0).
    static void registerQmlType();
};

#endif // VERTHISTTYPES_H
