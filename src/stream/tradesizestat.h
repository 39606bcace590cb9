#ifndef TRADESIZESTAT_H
#define TRADESIZESTAT_H

#include <QList>
#include <QtGlobal>

// Size statistics of one DoM book: counts per quarter decade, and the large-size limit
// that decides how long the size bars are drawn.
class TradeSizeStat
{
public:
    struct Bucket
    {
        int key = 0;
        qint64 maxSize = 0;
        int count = 0;
    };

    qint64 maxSize = 0;
    qint64 limit = 0;
    qint64 total = 0;
    QList<Bucket> buckets;

    static int sizeClass(qint64 size);

    void clear();
    void addTrade(qint64 size);
    void calcLimit();
    double sizeRatio(qint64 size) const;
};

#endif // TRADESIZESTAT_H
