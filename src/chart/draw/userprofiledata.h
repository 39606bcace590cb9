#ifndef USERPROFILEDATA_H
#define USERPROFILEDATA_H

#include <QList>
#include <QtGlobal>

#include <limits>

// One price of a drawn profile.
struct ProfileRow
{
    double price = 0;
    qint64 volume = 0;
    qint64 deltaTick = 0;
    qint64 deltaAggr = 0;
    qint32 trades = 0;
};
Q_DECLARE_TYPEINFO(ProfileRow, Q_PRIMITIVE_TYPE);

// Running sums of a drawn profile from its first bar up to and including barIndex.
struct ProfileBar
{
    static constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
    qint32 barIndex = 0;
    qint64 volume = 0;
    qint64 deltaTick = 0;
    qint64 deltaAggr = 0;
    double sumPriceVolume = 0;
    double vwap = NaN;
    double sumSquares = 0;
    double sigma = NaN;
};
Q_DECLARE_TYPEINFO(ProfileBar, Q_PRIMITIVE_TYPE);

// One record fed into a profile: a footprint cell, a hidden-tick level, a tick or a trade.
struct ProfileInput
{
    double price = std::numeric_limits<double>::quiet_NaN();
    qint64 volume = 0;
    qint64 hiddenVolume = 0;
    qint64 deltaTick = 0;
    qint64 deltaAggr = 0;
    qint32 trades = 0;
    bool hidden = false;
};

// The volume profile of one drawn profile on one chart.
struct UserProfileData
{
    static constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

    // Position in bars of the entry of barIndex; inserted tells whether a new entry was
    // made there (the first entry of an empty list counts as found).
    int barEntryIndex(qint64 barIndex, bool &inserted);

    QList<ProfileRow> rows;   // ascending price, no two equal
    QList<ProfileBar> bars;   // ascending bar index
    bool dirty = false;
    double high = NaN;
    double low = NaN;
    double valueAreaHigh = NaN;
    double valueAreaLow = NaN;
    qint64 totalVolume = 0;
    qint64 hiddenVolume = 0;
    qint64 totalTrades = 0;
    qint64 deltaTick = 0;
    qint64 deltaAggr = 0;
    qint64 maxRowVolume = 0;
    double poc = NaN;
    // Bar where the point-of-control ray ends; 0 while none is found.
    qint32 rayEnd = 0;
    qint64 maxRowTrades = 0;
    qint64 maxRowDeltaTick = 0;
    qint64 maxRowDeltaAggr = 0;
    qint64 maxCumDeltaTick = 0;
    qint64 maxCumDeltaAggr = 0;
};

#endif // USERPROFILEDATA_H
