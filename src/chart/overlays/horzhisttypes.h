/*
 * Supplies the numbers that histogram rows, the list model and QML share, and carries no state of
 * its own. A row holds its choices as plain integers that default to enumerators here.
 */
#ifndef HORZHISTTYPES_H
#define HORZHISTTYPES_H

#include <QObject>

// Enumerations of the horizontal histogram list, published to QML as HorzHistTypes.
class HorzHistTypes : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // A row keeps this number in vType; its loadedType uses -1 for "nothing built", so no
    // enumerator may be -1.
    enum HistType {
        VtVol = 0,
        VtDelta = 1,
        VtTrades = 2,
        VtTickNum = 3,
        VtOptOI = 4,
        VtHiddenTicks = 5,
        TnClassic = 6
    };
    Q_ENUM(HistType)

    enum HistTf {
        VtfAll = 0,
        VtfToday = 1,
        VtfLastDay = 2,
        VtfWeek = 3,
        VtfLastWeek = 4,
        VtfMonth = 5,
        VtfLastMonth = 6,
        VtfContract = 7,
        VtfLastMin = 8,
        VtfLastLastWeek = 9,
        VtfLastContract = 10
    };
    Q_ENUM(HistTf)

    enum SizeType { StPers = 0, StPx = 1 };
    Q_ENUM(SizeType)

    enum ColRoles {
        // 257 is Qt::UserRole + 1, clear of Qt's own roles. The rest count up from it to PocLevel
        // = 280, so an insertion in the middle renumbers all that follow.
        StateRole = 257,
        TypeRole,
        TfRole,
        TfLastMinRole,
        ColorRole,
        ColorBuyRole,
        ColorSellRole,
        MaxVolColorRole,
        MaxVolRayRole,
        MaxVolOnlyRole,
        SizeRole,
        SizeTypeRole,
        SelfAreaRole,
        ColorTextRole,
        TpoSizeRole,
        TpoColorRole,
        TpoOutColorRole,
        Tpo2SizeRole,
        Tpo2ColorRole,
        TpoRayRole,
        HighLowLineRole,
        MaxVolLabel,
        MaxVolWidth,
        PocLevel
    };
    Q_ENUM(ColRoles)

    // Meta types of the enums, then the creatable QML type (URI "HorzHistTypes" 1.0).
    static void registerQmlType();
};

#endif // HORZHISTTYPES_H
