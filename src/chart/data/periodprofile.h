#ifndef PERIODPROFILE_H
#define PERIODPROFILE_H

#include <QDateTime>
#include <QList>

#include <limits>

// One price level of a period profile.
struct ProfileLevel
{
    double price = 0;
    qint64 volume = 0;
    qint64 deltaTick = 0;
    qint64 deltaAggr = 0;
    // Limit-highlight marks of the volume and the delta (0: none).
    qint64 volumeKey = 0;
    qint64 deltaKey = 0;
};

// The profile of one second-time-frame period.
class PeriodProfile
{
public:
    // Volume value area grown from the point of control; both NaN when there is none.
    void valueArea(int percent, double &high, double &low) const;

    static constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

    // Ascending by price.
    QList<ProfileLevel> levels;
    QDateTime start;
    qint64 firstBar = 0;
    qint64 lastBar = 0;
    double high = NaN;
    double low = NaN;
    qint64 volume = 0;
    qint64 deltaTick = 0;
    qint64 deltaAggr = 0;
    qint64 maxLevelVolume = 0;
    double poc = NaN;
    qint32 pocState = 0;
    double valueAreaHigh = NaN;
    double valueAreaLow = NaN;
    double valueAreaHigh2 = NaN;
    double valueAreaLow2 = NaN;
    bool changed = true;
};

#endif // PERIODPROFILE_H
