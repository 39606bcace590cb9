#include "chart/paint/tickrows.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {
// Half ticks searched from the base either way; the copies' ticks lie well within.
constexpr qint64 kReach = qint64(1) << 22;
// Half ticks kept per paint at most; beyond them rows are mapped each time.
constexpr qint64 kMaxRows = qint64(1) << 19;
constexpr int kTopRow = -1000000;
constexpr int kBottomRow = 1000000;

// The largest j in [-kReach, kReach] where in(j) holds, from a j near it, for an in() that
// holds up to some j and not above it; -kReach - 1 where it holds nowhere.
template<typename In>
qint64 lastWhere(qint64 j, In in)
{
    j = qBound(-kReach, j, kReach);
    qint64 yes;
    qint64 no;
    if (in(j)) {
        yes = j;
        for (qint64 step = 1;; step *= 2) {
            if (yes == kReach)
                return kReach;
            const qint64 next = qMin(yes + step, kReach);
            if (!in(next)) {
                no = next;
                break;
            }
            yes = next;
        }
    } else {
        no = j;
        for (qint64 step = 1;; step *= 2) {
            if (no == -kReach)
                return -kReach - 1;
            const qint64 next = qMax(no - step, -kReach);
            if (in(next)) {
                yes = next;
                break;
            }
            no = next;
        }
    }
    while (no - yes > 1) {
        const qint64 mid = yes + (no - yes) / 2;
        if (in(mid))
            yes = mid;
        else
            no = mid;
    }
    return yes;
}
} // namespace

bool &TickRows::enabled()
{
    static bool on = true;
    return on;
}

bool TickRows::prepare(const BarSpans &spans, const QCPAxis *valueAxis,
                       const ChartPaint::AxisPixels &py, const QCPRange &values)
{
    if (!enabled() || !spans.hasTicks() || valueAxis->scaleType() != QCPAxis::stLinear
        || valueAxis->rangeReversed() || valueAxis->orientation() != Qt::Vertical)
        return false;
    const double tick = spans.tick();
    const qint64 base = spans.base();
    if (!(values.lower > 0) || !(values.upper >= values.lower) || !(values.upper < 1e300))
        return false;
    const double lo = std::floor(values.lower / tick) - double(base);
    const double up = std::ceil(values.upper / tick) - double(base);
    if (!(lo > -double(kReach / 4) && up < double(kReach / 4)))
        return false;
    if (mSpans != &spans || !mPy || !mPy->sameAs(py) || mGeneration != spans.tickGeneration()
        || mBase != base || std::memcmp(&mTick, &tick, sizeof tick) != 0) {
        mSpans = &spans;
        mPy.reset();
        mPy.emplace(py);
        mGeneration = spans.tickGeneration();
        mBase = base;
        mTick = tick;
        mHalf = tick / 2;
        const qint64 from = 2 * qint64(lo) - 8;
        const qint64 size = 2 * (qint64(up) - qint64(lo)) + 16;
        mFrom = qint32(from);
        mSize = size <= kMaxRows ? quint32(size) : 0;
        // The view's rows and a few beyond.
        const int top = py(values.upper);
        const int bottom = py(values.lower);
        mRowFrom = qMin(top, bottom) - 8;
        const qint64 rows = qint64(qMax(top, bottom)) + 9 - mRowFrom;
        mRowSize = mSize > 0 && rows <= kMaxRows ? quint32(rows) : 0;
        fill();
    }
    // As the painter finds a bar outside: its high under the range and not equal to its
    // bound, or its low over it. Both rise with the tick.
    const auto below = [&](qint64 k) {
        const double p = spans.tickPrice(k);
        return p < values.lower && !priceEqual(p, values.lower);
    };
    const auto notAbove = [&](qint64 k) {
        const double p = spans.tickPrice(k);
        return !(p > values.upper && !priceEqual(p, values.upper));
    };
    mFirstIn = qint32(lastWhere(qint64(lo), below) + 1);
    mLastIn = qint32(lastWhere(qint64(up), notAbove));
    return true;
}

int TickRows::highRow(qint32 j) const
{
    const qint64 k = j >> 1;
    const double p = mSpans->tickPrice(k);
    return (*mPy)(j & 1 ? p + mHalf : p);
}

int TickRows::lowRow(qint32 j) const
{
    const qint64 k = (qint64(j) + 1) >> 1;
    const double p = mSpans->tickPrice(k);
    return (*mPy)(j & 1 ? p - mHalf : p);
}

void TickRows::fill()
{
    mSafeHigh[0] = mSafeLow[0] = 0;
    mSafeHigh[1] = mSafeLow[1] = -1;
    mHigh.resize(mSize);
    mLow.resize(mSize);
    // The prices highRow() and lowRow() map, then mapped in one pass: a tick's own price is
    // the high's and the low's both.
    mPrices.resize(2 * size_t(mSize));
    double *const highs = mPrices.data();
    double *const lows = highs + mSize;
    // Each tick's price read once: p is that of tick k, the one below half tick j or on it.
    qint64 k = qint64(mFrom) >> 1;
    double p = mSpans->tickPrice(k);
    for (quint32 a = 0; a < mSize; ++a) {
        if ((mFrom + qint32(a)) & 1) {
            const double next = mSpans->tickPrice(++k);
            highs[a] = p + mHalf;
            lows[a] = next - mHalf;
            p = next;
        } else {
            highs[a] = p;
            lows[a] = p;
        }
    }
    mPy->map(highs, mHigh.data(), mSize);
    mPy->map(lows, mLow.data(), mSize);
    mHighLimits.assign(mRowSize, kUnknown);
    mLowLimits.assign(mRowSize, kUnknown);
    mNextFilled = false;
    if (mSize == 0)
        return;
    const qint64 last = qint64(mSize) - 1;
    // Rows rise down the image, the limits fall with them; known only where they lie
    // within the half ticks held.
    qint64 j = last;
    for (quint32 r = 0; r < mRowSize; ++r) {
        const int row = mRowFrom + int(r);
        while (j >= 0 && mHigh[size_t(j)] < row)
            --j;
        if (j >= 0 && j < last)
            mHighLimits[r] = mFrom + qint32(j);
    }
    j = last;
    for (quint32 r = 0; r < mRowSize; ++r) {
        const int row = mRowFrom + int(r);
        while (j > 0 && mLow[size_t(j - 1)] <= row)
            --j;
        if (j > 0 && mLow[size_t(j)] <= row)
            mLowLimits[r] = mFrom + qint32(j);
    }
    // The half ticks whose rows lie in the first run of rows with known limits: as rows
    // fall while the half ticks rise, a run of them, found by halving.
    const auto safe = [&](const std::vector<int> &rows, const std::vector<qint32> &limits,
                          qint32 *range) {
        range[0] = 0;
        range[1] = -1;
        quint32 from = 0;
        while (from < mRowSize && limits[from] == kUnknown)
            ++from;
        if (from == mRowSize)
            return;
        quint32 to = from;
        while (to + 1 < mRowSize && limits[to + 1] != kUnknown)
            ++to;
        const int top = mRowFrom + int(from);
        const int bottom = mRowFrom + int(to);
        const auto first = std::partition_point(rows.begin(), rows.end(),
                                                [&](int row) { return row > bottom; });
        const auto end =
                std::partition_point(first, rows.end(), [&](int row) { return row >= top; });
        if (first == end)
            return;
        range[0] = mFrom + qint32(first - rows.begin());
        range[1] = mFrom + qint32(end - rows.begin()) - 1;
    };
    safe(mHigh, mHighLimits, mSafeHigh);
    safe(mLow, mLowLimits, mSafeLow);
}

TickRows::Next TickRows::next()
{
    if (!mNextFilled) {
        mNextFilled = true;
        const auto fillNext = [&](const std::vector<int> &rows, const std::vector<qint32> &limits,
                                  std::vector<qint32> &out) {
            out.assign(qMax<quint32>(mSize, 1), kUnknown);
            for (quint32 a = 0; a < mSize; ++a) {
                const quint32 at = quint32(rows[a] - mRowFrom);
                if (at < mRowSize)
                    out[a] = limits[at];
            }
        };
        fillNext(mHigh, mHighLimits, mHighNext);
        fillNext(mLow, mLowLimits, mLowNext);
    }
    return {mHighNext.data(), mLowNext.data()};
}

qint32 TickRows::highLimit(int top, qint32 near) const
{
    if (top <= kTopRow)
        return qint32(kReach);
    const quint32 at = quint32(top - mRowFrom);
    if (at < mRowSize && mHighLimits[at] != kUnknown)
        return mHighLimits[at];
    return qint32(lastWhere(near, [&](qint64 j) { return highRow(qint32(j)) >= top; }));
}

qint32 TickRows::lowLimit(int bottom, qint32 near) const
{
    if (bottom >= kBottomRow)
        return qint32(-kReach);
    const quint32 at = quint32(bottom - mRowFrom);
    if (at < mRowSize && mLowLimits[at] != kUnknown)
        return mLowLimits[at];
    // The smallest j where the low's row is at or above bottom: one past the last where
    // it is below.
    return qint32(lastWhere(near, [&](qint64 j) { return lowRow(qint32(j)) > bottom; }) + 1);
}
