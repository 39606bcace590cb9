/*
 * Fixes the column numbers of the Cluster Search table for C++ and QML alike. The values 0 to 32
 * index the arrays of ClusterSearchRow, and the model's sorting and price-column test go by them,
 * so a column added, removed or moved here needs kColumns and those tests to follow.
 */
#ifndef CLUSTERSEARCHMODELTYPES_H
#define CLUSTERSEARCHMODELTYPES_H

#include <QObject>

// Column numbers of the Cluster Search table. Published to QML as "ClusterSearchModelTypes" 1.0.
class ClusterSearchModelTypes : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    enum ColDataRoles {
        RowNumRole = 0,
        DateRole = 1,
        VolumeRole = 2,
        CashRole = 3,
        TradesRole = 4,
        BarSizeRole = 5,
        HighRole = 6,
        LowRole = 7,
        OpenRole = 8,
        CloseRole = 9,
        DeltaTickDirectRole = 10,
        DeltaAggressorRole = 11,
        HLSideRole = 12,
        OCSideRole = 13,
        OCsizeRole = 14,
        MaxVolumeRole = 15,
        MaxVolumePriceRole = 16,
        MaxVolumeTradesRole = 17,
        MVDeltaTDRole = 18,
        MVDeltaAggressorRole = 19,
        MaxTradeRole = 20,
        MaxTickRole = 21,
        TicksNumberRole = 22,
        OIDeltaRole = 23,
        HideVolRole = 24,
        TPOHighRole = 25,
        TPOLowRole = 26,
        COTHighRole = 27,
        COTLowRole = 28,
        ReverseSideRole = 29,
        ReverseInitVolRole = 30,
        MaxDeltaTDRole = 31,
        MaxDeltaAggressorRole = 32
    };
    // Q_ENUM puts the names into the meta-object, which makes them readable by name outside C++.
    Q_ENUM(ColDataRoles)
};

#endif // CLUSTERSEARCHMODELTYPES_H
