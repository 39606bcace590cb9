#ifndef GRIDPERIODS_H
#define GRIDPERIODS_H

#include <QDateTime>
#include <QList>
#include <QtGlobal>

class SymbolInfoItem;

// The periods of one time grid over the bars, kept by the chart painter between paints and
// extended as bars arrive: per bar whether it starts a period and whether that period's
// band is filled. Rebuilt when the bars it was made from are gone.
struct GridPeriods
{
    enum Flag : quint8 { Starts = 1, Filled = 2 };
    qint32 val = 0;
    qint32 chartType = -1;
    qint32 timeFrame = 0;
    quint8 lineTime = 0;
    const SymbolInfoItem *instrument = nullptr;
    QDateTime firstTime;
    QDateTime lastTime;
    QDateTime lastPeriod;
    QList<quint8> flags;
    // The bars that start a period, rising: zoomed out, a paint visits these, not every bar.
    QList<int> starts;
};

#endif // GRIDPERIODS_H
