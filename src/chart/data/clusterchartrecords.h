#ifndef CLUSTERCHARTRECORDS_H
#define CLUSTERCHARTRECORDS_H

#include <QDateTime>
#include <QList>
#include <QRect>
#include <QString>
#include <QtGlobal>

#include <limits>

// Records that the chart window fills in the chart document and the painters read.

// One price level of a Tarnex accumulator.
struct TarnexLevelEntry
{
    double price = std::numeric_limits<double>::quiet_NaN();
    qint64 volume = 0;
    qint32 trades = 0;
    qint64 delta = 0;
};

// Tarnex accumulator: the levels of the current period of one (time frame, tick multiple).
struct TarnexLevel
{
    QList<TarnexLevelEntry> levels;   // ascending price
    qint32 tf = 0;
    qint32 tickMultiple = 1;
    double priceStep = 0;
    qint64 maxVolume = 0;
    qint32 maxTrades = 0;
    qint64 maxPosDelta = 0;
    qint64 maxNegDelta = 0;          // as a positive number
    QDateTime periodStart;
    // Every time from the start up to this one (excluded) lies in the period; null: unknown.
    QDateTime periodEnd;
    qint64 startBar = -1;
    qint64 firstBar = -1;
    qint64 lastBar = -1;
};

// One marked Tarnex level.
struct TarnexMark
{
    double high = std::numeric_limits<double>::quiet_NaN();
    double low = std::numeric_limits<double>::quiet_NaN();
    qint64 firstBar = -1;
    qint64 lastBar = -1;
    qint64 row = -1;
};

// Pivot levels of one period, computed from the period before it.
struct PivotPeriod
{
    static constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
    QDateTime start;
    qint32 firstBar = 0;
    qint32 lastBar = -1;   // -1 while it is the last period
    double pp = NaN;
    double s1 = NaN;
    double s2 = NaN;
    double s3 = NaN;
    double r1 = NaN;
    double r2 = NaN;
    double r3 = NaN;
};

// One combo row's values in one bar.
struct ComboBar
{
    static constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
    double high = NaN;
    double low = NaN;
    double open = NaN;
    double close = NaN;
    double haOpen = NaN;
    double haClose = NaN;
    double haHigh = NaN;
    double haLow = NaN;
};

// The account's position on the chart, as the chart window writes it: the average-price
// line and the position and open profit/loss texts of the top corners.
struct PositionMarks
{
    static constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
    double avgPrice = NaN;
    double profitPrice = NaN;
    // Signed size: above 0 long, below 0 short, 0 flat.
    qint32 qty = 0;
    // Size, " L " and "Bought" or "Sold".
    QString positionText;
    // Open result of a futures position in ticks per contract ("+1.5pips"), else empty.
    QString pipsText;
    // Two money texts of the open result; a minus sign marks a loss.
    QString openPLText;
    QString openPLText2;
};

#endif // CLUSTERCHARTRECORDS_H
