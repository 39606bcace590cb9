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
    // The rows of the view's half ticks and the limits of its rows, for a paint's loop to
    // hold: high[j - from] is py() of a bar's high at half tick j, low[j - from] of a low,
    // for j from `from` on, `size` of them; highLimit[r - rowFrom] is the largest j whose
    // high row is at or below row r, lowLimit[r - rowFrom] the smallest j whose low row is
    // at or above r, kUnknown where that lies beyond the half ticks held. A column holding
    // rows top..bottom covers a bar exactly where its high's j is at most the high limit
    // of top and its low's at least the low limit of bottom.
    struct Table
    {
        const int *high;
        const int *low;
        qint32 from;
        quint32 size;
        const qint32 *highLimit;
        const qint32 *lowLimit;
        int rowFrom;
        quint32 rows;
        // Half ticks from..to (inclusive, none where to is under from) whose high rows lie
        // in highLimit with their limits known, and the same of the lows.
        qint32 safeHighFrom;
        qint32 safeHighTo;
        qint32 safeLowFrom;
        qint32 safeLowTo;
    };
    static constexpr qint32 kUnknown = INT_MIN;
    Table table() const
    {
        return {mHigh.data(),      mLow.data(),      mFrom,         mSize,
                mHighLimits.data(), mLowLimits.data(), mRowFrom,      mRowSize,
                mSafeHigh[0],      mSafeHigh[1],     mSafeLow[0],   mSafeLow[1]};
    }
    // The limits of the rows of the table's high and low half ticks (the same `size` from
    // `from`), so that a column walk finds its next limit one look-up after the bar instead
    // of two: kUnknown where the row lies beyond the limits held or its limit is unknown.
    // Filled on the first asking after the rows change, as only walks read them.
    struct Next
    {
        const qint32 *high;
        const qint32 *low;
    };
    Next next();
    // The same for any half tick and row (from a j near the limit), mapped or searched.
    int highRow(qint32 j) const;
    int lowRow(qint32 j) const;
    qint32 highLimit(int top, qint32 near) const;
    qint32 lowLimit(int bottom, qint32 near) const;
    // A bar lies wholly below the view where its high's tick is under firstIn(), wholly
    // above where its low's tick is over lastIn().
    qint32 firstIn() const { return mFirstIn; }
    qint32 lastIn() const { return mLastIn; }
    // Whether the painter uses them; off, it maps the copies' prices (the tests paint both).
    static bool &enabled();

private:
    void fill();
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
    // The prices of the half ticks' rows, kept for the next fill.
    std::vector<double> mPrices;
    // Limits by row, from row mRowFrom.
    int mRowFrom = 0;
    quint32 mRowSize = 0;
    std::vector<qint32> mHighLimits;
    std::vector<qint32> mLowLimits;
    std::vector<qint32> mHighNext;
    std::vector<qint32> mLowNext;
    bool mNextFilled = false;
    qint32 mSafeHigh[2] = {0, -1};
    qint32 mSafeLow[2] = {0, -1};
    qint32 mFirstIn = 0;
    qint32 mLastIn = 0;
};

#endif // TICKROWS_H
