#ifndef TICKROWS_H
#define TICKROWS_H

// The pixel rows of the bars' ticks for one paint, so that zoomed-out bars map their prices
// with a look-up and find their column covered by comparing whole numbers. Half tick j is
// tick j / 2 where j is even; where it is odd it is a one-price bar's widened end: the
// high's j = 2k + 1 is tick k's price plus half a tick, the low's j = 2k - 1 tick k's price
// minus half a tick, each the very double the painter maps.
#include "chart/paint/barspans.h"
#include "chart/paint/chartpaintutil.h"

#include <optional>
#include <vector>

class TickRows
{
public:
    // Ready for a paint of the value range with py; false where rows do not fall with the
    // prices (a log, reversed or horizontal axis), for a range not above zero or without
    // ticks in the copies. The rows of the last paint are kept while py maps the same.
    bool prepare(const BarSpans &spans, const QCPAxis *valueAxis, const ChartPaint::AxisPixels &py,
                 const QCPRange &values);
    // py() of a bar's high at half tick j, and of a low.
    int high(qint32 j) __attribute__((always_inline))
    {
        const quint32 at = quint32(j - mFrom);
        if (at < mSize) {
            int &row = mHigh[at];
            if (row == kUnknown)
                row = highRow(j);
            return row;
        }
        return highRow(j);
    }
    int low(qint32 j) __attribute__((always_inline))
    {
        const quint32 at = quint32(j - mFrom);
        if (at < mSize) {
            int &row = mLow[at];
            if (row == kUnknown)
                row = lowRow(j);
            return row;
        }
        return lowRow(j);
    }
    // The largest j whose high row is at or below row top (from a j near it), and the
    // smallest j whose low row is at or above row bottom: a column holding rows top..bottom
    // covers a bar exactly where its high's j is at most the first and its low's at least
    // the second.
    qint32 highLimit(int top, qint32 near) __attribute__((always_inline))
    {
        const quint32 at = quint32(top - mRowFrom);
        if (at < mRowSize) {
            qint32 &limit = mHighLimits[at];
            if (limit == kUnknown)
                limit = searchHighLimit(top, near);
            return limit;
        }
        return searchHighLimit(top, near);
    }
    qint32 lowLimit(int bottom, qint32 near) __attribute__((always_inline))
    {
        const quint32 at = quint32(bottom - mRowFrom);
        if (at < mRowSize) {
            qint32 &limit = mLowLimits[at];
            if (limit == kUnknown)
                limit = searchLowLimit(bottom, near);
            return limit;
        }
        return searchLowLimit(bottom, near);
    }
    // A bar lies wholly below the view where its high's tick is under firstIn(), wholly
    // above where its low's tick is over lastIn().
    qint32 firstIn() const { return mFirstIn; }
    qint32 lastIn() const { return mLastIn; }
    // Whether the painter uses them; off, it maps the copies' prices (the tests paint both).
    static bool &enabled();

private:
    static constexpr int kUnknown = INT_MIN;
    int highRow(qint32 j) const;
    int lowRow(qint32 j) const;
    qint32 searchHighLimit(int top, qint32 near);
    qint32 searchLowLimit(int bottom, qint32 near);
    const BarSpans *mSpans = nullptr;
    std::optional<ChartPaint::AxisPixels> mPy;
    quint64 mGeneration = 0;
    qint64 mBase = 0;
    double mTick = 0;
    double mHalf = 0;
    qint32 mFrom = 0;
    quint32 mSize = 0;
    std::vector<int> mHigh;
    std::vector<int> mLow;
    // Limits by row, from row mRowFrom.
    int mRowFrom = 0;
    quint32 mRowSize = 0;
    std::vector<qint32> mHighLimits;
    std::vector<qint32> mLowLimits;
    qint32 mFirstIn = 0;
    qint32 mLastIn = 0;
};

#endif // TICKROWS_H
