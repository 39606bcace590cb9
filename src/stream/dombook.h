#ifndef DOMBOOK_H
#define DOMBOOK_H

#include "stream/tradesizestat.h"

#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>

struct DoMLevel
{
    double price = 0;
    qint64 size = 0;
    // How much this level's size exceeds the level as far from the best price on the other side.
    qint64 imbalance = 0;
    // Last size change shown for the level, and when it happened (ms since the epoch, 0 none).
    qint64 change = 0;
    qint64 changeTime = 0;
};

// One DoM snapshot at a price step: bids best (highest) first, asks best (lowest) first.
struct DoMBook
{
    double step = 0;
    qint64 maxSize = 0;
    QList<DoMLevel> bids;
    QList<DoMLevel> asks;
    qint64 maxChange = 0;
    qint64 maxImbalance = 0;
    TradeSizeStat sizeStat;

    int indexOfBid(double price) const;
    int indexOfAsk(double price) const;
    // Size statistics and maxima over both sides.
    void updateStat();
};

struct DoMHistoryEntry
{
    QDateTime time;   // start of its 10-second period
    QList<QPair<double, qint64>> bids;
    QList<QPair<double, qint64>> asks;
};

// Applies one snapshot (sides as price U+0002 size U+0002 ...). nowMs: the time of the size
// changes, -1 for the system clock.
void updateDoMBook(const QString &bidText, const QString &askText, double tickSize, DoMBook &book,
                   QList<DoMBook> &stepBooks, QList<DoMHistoryEntry> *history,
                   const QDateTime &time, qint64 nowMs = -1);

// The book for the step: the base book, a step book (folded on the first request after a
// snapshot), or null for a step not above the tick size.
DoMBook *findDoMLevel(DoMBook &book, QList<DoMBook> &stepBooks, double step, double tickSize);

#endif // DOMBOOK_H
