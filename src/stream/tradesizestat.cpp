/*
 * Counts absolute trade sizes in logarithmic buckets and turns a size into a bar length ratio.
 * addTrade leaves the limit alone, so calcLimit has to run after new trades before sizeRatio can
 * use them. While the limit is 0, sizeRatio scales against the largest size.
 */
#include "stream/tradesizestat.h"

#include <algorithm>
#include <cmath>
#include <limits>

int TradeSizeStat::sizeClass(qint64 size)
{
    // Zero has no logarithm; its key sorts below the others. Size 100 gives 25 * 8 = 200.
    if (size == 0)
        return std::numeric_limits<int>::min();
    return 25 * int(std::round(4 * std::log10(double(qAbs(size)))));
}

void TradeSizeStat::clear()
{
    maxSize = 0;
    limit = 0;
    total = 0;
    buckets.clear();
}

void TradeSizeStat::addTrade(qint64 size)
{
    const qint64 s = qAbs(size);
    maxSize = qMax(maxSize, s);
    ++total;
    const int key = sizeClass(s);
    for (Bucket &bucket : buckets) {
        if (bucket.key == key) {
            ++bucket.count;
            bucket.maxSize = qMax(bucket.maxSize, s);
            return;
        }
    }
    buckets.append({key, s, 1});
}

void TradeSizeStat::calcLimit()
{
    limit = 0;
    if (buckets.isEmpty())
        return;
    std::sort(buckets.begin(), buckets.end(),
              [](const Bucket &a, const Bucket &b) { return a.key < b.key; });
    // Truncated: 100 trades give 5, fewer than 20 give 0, which the top bucket meets at once.
    const int threshold = int(double(total) * 0.05);
    qint64 sum = 0;
    int i = int(buckets.size()) - 1;
    for (; i >= 0; --i) {
        sum += buckets.at(i).count;
        if (sum >= threshold)
            break;
    }
    limit = buckets.at(qMax(i, 0)).maxSize;
}

double TradeSizeStat::sizeRatio(qint64 size) const
{
    if (maxSize == 0)
        return 0;
    double r;
    if (limit > 0 && size <= limit)
        r = 0.8 * double(size) / double(limit);
    else if (limit <= 0)
        r = double(size) / double(maxSize);
    else
        r = 0.8 + (1.0 - 0.8) * double(size) / double(maxSize);
    return qMax(r, 0.05);
}
