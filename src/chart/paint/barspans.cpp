/*
 * Caches the prices of every chart bar but the last, in forms that are quick to compare: raw
 * prices, widened spans, extremes per block and, for a usable tick size, whole tick numbers.
 * update appends only the new bars and starts over when the bar data, revision, kind or tick has
 * changed. Each bar passes through addTicks, addStep and addNext in that order, as each step uses
 * what the one before it stored. The per-bar vectors stay parallel, one entry for each bar.
 */
#include "chart/paint/barspans.h"

#include "chart/data/clusterchart.h"
#include "chart/paint/tickrows.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

BarSpans::BarSpans() : mRows(std::make_unique<TickRows>()) {}

BarSpans::~BarSpans() = default;

// One switch shared by all instances; the returned reference lets callers change it.
bool &BarSpans::enabled()
{
    static bool on = true;
    return on;
}

bool &BarSpans::chained()
{
    static bool on = true;
    return on;
}

namespace {
// Ticks of the price table at most: beyond them a bar reads its copy.
constexpr qint64 kMaxTicks = qint64(1) << 20;
} // namespace

bool BarSpans::onGrid(double price, qint32 &k)
{
    // The nearest tick found by a product; whether the price lies near it is checked.
    const double q = price * mPerTick;
    // Written as a negation so that NaN fails too; the limit also keeps the conversion to qint64
    // in range.
    if (!(qAbs(q) < 1e15))
        return false;
    const qint64 whole = qint64(q < 0 ? q - 0.5 : q + 0.5);
    // Near its tick: the ticks' prices then rise with the ticks, half ticks between them.
    if (!(qAbs(price - double(whole) * mTick) <= mNear))
        return false;
    // The first price fixes the base, which stays until update starts over. The table always
    // contains the base and is capped, so tick numbers stay below 2^20 in size and can be doubled
    // within qint32.
    if (!mBased) {
        mBased = true;
        mBase = whole;
        mFrom = whole - 1024;
        mTickPrices.assign(2048, std::numeric_limits<double>::quiet_NaN());
    }
    qint64 at = whole - mFrom;
    if (at < 0 || at >= qint64(mTickPrices.size())) {
        // Grown to twice what it must hold, within the cap, the old prices kept.
        const qint64 from = qMin(mFrom, whole);
        const qint64 to = qMax(mFrom + qint64(mTickPrices.size()), whole + 1);
        if (to - from > kMaxTicks)
            return false;
        const qint64 size = qMin(kMaxTicks, 2 * (to - from));
        // The spare room is split between both ends. With slots for -1024 to 1023 around the base,
        // tick 1500 needs 2525 slots, so the table grows to 5050 and starts at -2286.
        const qint64 newFrom = from - (size - (to - from)) / 2;
        std::vector<double> grown(size_t(size), std::numeric_limits<double>::quiet_NaN());
        std::copy(mTickPrices.begin(), mTickPrices.end(), grown.begin() + (mFrom - newFrom));
        mTickPrices.swap(grown);
        mFrom = newFrom;
        at = whole - mFrom;
    }
    double &slot = mTickPrices[size_t(at)];
    // NaN marks a free slot. The first price on a tick claims it, and a later price with other
    // bits is refused, so equal tick numbers mean identical doubles.
    if (slot != slot) {
        slot = price;
        ++mTickGeneration;
    } else if (std::memcmp(&slot, &price, sizeof price) != 0) {
        return false;
    }
    k = qint32(whole - mBase);
    return true;
}

void BarSpans::addTicks(const Price &p)
{
    // Each way out of this method adds one span and one body, which keeps both vectors in step
    // with the bars.
    if (std::isnan(p.high) || std::isnan(p.low)) {
        mTickSpans.push_back({kNever, kNever});
        mTickBodies.push_back({kNever, kNever, p.direction});
        return;
    }
    qint32 high = 0;
    qint32 low = 0;
    qint32 open = kNever;
    qint32 close = kNever;
    const bool one = priceEqual(p.high, p.low);
    // An open or close the very double of the high or low is on its tick.
    const auto same = [](double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; };
    const auto onBodyGrid = [&](double price, qint32 &k) {
        // A missing open or close keeps kNever but does not push the bar off the grid.
        if (std::isnan(price))
            return true;
        if (same(price, p.high)) {
            k = high;
            return true;
        }
        if (same(price, p.low)) {
            k = low;
            return true;
        }
        return onGrid(price, k);
    };
    // The order matters: the body check reuses the high and low ticks, so these must be found
    // first.
    const bool grid = onGrid(p.high, high) && onGrid(p.low, low) && (!one || high == low)
            && onBodyGrid(p.open, open) && onBodyGrid(p.close, close);
    if (!grid) {
        mTickSpans.push_back({kOffGrid, kOffGrid});
        mTickBodies.push_back({kNever, kNever, p.direction});
        return;
    }
    // Spans count half ticks, and a bar of one price is widened by half a tick each way. Ticks 12
    // and 9 give 24 and -18; a flat bar on 7 gives 15 and -13. The low is negated so that a larger
    // number means a wider span on both sides.
    mTickSpans.push_back({2 * high + (one ? 1 : 0), -(2 * low - (one ? 1 : 0))});
    mTickBodies.push_back({open, close, p.direction});
}

// Four to a cache line.
static_assert(sizeof(BarSpans::TickStep) == 16);

void BarSpans::addStep()
{
    const TickSpan t = mTickSpans.back();
    const TickBody b = mTickBodies.back();
    const quint8 direction = b.direction == 1 ? 2 : b.direction == 0 ? 1 : 0;
    // Both distances start at kFar; addNext lowers them once a bar that goes further arrives.
    TickStep step{t.high, t.negLow, quint8(kFar), quint8(kFar), direction, 0, 0, 0};
    if (b.open == kNever || b.close == kNever) {
        step.flags = kNoBody;
    } else if (t.high != kNever && t.high != kOffGrid) {
        // Halving gives back the high's tick, for flat bars too: 24 gives 12 and 15 gives 7. Open
        // and close are stored relative to it, so with a high of 12 an open of 10 becomes -2.
        const qint64 from = t.high >> 1;
        const qint64 open = qint64(b.open) - from;
        const qint64 close = qint64(b.close) - from;
        constexpr qint64 lowest = std::numeric_limits<qint16>::min();
        constexpr qint64 highest = std::numeric_limits<qint16>::max();
        // A body too far from the high for 16 bits leaves the flags at 0; its ticks are then found
        // only in mTickBodies.
        if (open >= lowest && open <= highest && close >= lowest && close <= highest) {
            step.open = qint16(open);
            step.close = qint16(close);
            step.flags = kBodyHere;
            const auto within = [&](qint32 k) { return 2 * k <= t.high && 2 * k >= -t.negLow; };
            if (within(b.open) && within(b.close))
                step.flags |= kBodyWithin;
        }
    }
    mTickSteps.push_back(step);
    // The extremes start inverted, so the first usable bar sets them. Missing and off-grid bars
    // raise a flag instead, which keeps their marker values out of the extremes.
    if ((mTickSteps.size() - 1) % kStepBlock == 0)
        mStepBlocks.push_back({INT_MAX, INT_MIN, INT_MAX, INT_MIN, false, false});
    StepBlock &block = mStepBlocks.back();
    if (t.high == kOffGrid) {
        block.offGrid = true;
    } else if (t.high == kNever) {
        block.missing = true;
    } else {
        block.lowestHigh = qMin(block.lowestHigh, t.high);
        block.highestHigh = qMax(block.highestHigh, t.high);
        block.lowestLow = qMin(block.lowestLow, -t.negLow);
        block.highestLow = qMax(block.highestLow, -t.negLow);
    }
}

void BarSpans::addNext(qint32 i)
{
    const TickSpan t = mTickSpans[size_t(i)];
    mHigherNext.push_back(kNone);
    mLowerNext.push_back(kNone);
    const auto gap = [i](qint32 from) { return quint8(qMin<qint32>(i - from, kFar)); };
    // Bars wait here until a strictly higher high arrives; equal highs keep waiting. For highs 24,
    // 20, 22, 26, bar 1 is answered by bar 2, and bars 2 and 0 by bar 3. Each bar is pushed once
    // and popped at most once, so the cost per bar stays constant on average.
    while (!mHighWaiting.empty() && mTickSpans[size_t(mHighWaiting.back())].high < t.high) {
        mHigherNext[size_t(mHighWaiting.back())] = i;
        mTickSteps[size_t(mHighWaiting.back())].higher = gap(mHighWaiting.back());
        mHighWaiting.pop_back();
    }
    mHighWaiting.push_back(i);
    // The same search for lows: a larger negLow is a lower low.
    while (!mLowWaiting.empty() && mTickSpans[size_t(mLowWaiting.back())].negLow < t.negLow) {
        mLowerNext[size_t(mLowWaiting.back())] = i;
        mTickSteps[size_t(mLowWaiting.back())].lower = gap(mLowWaiting.back());
        mLowWaiting.pop_back();
    }
    mLowWaiting.push_back(i);
}

qsizetype BarSpans::update(const ClusterChart &chart, Kind kind, double tick)
{
    const QList<ClusterChartItem> &bars = chart.bars;
    // The last bar is left out, so it must be read from the chart itself.
    const qsizetype n = qMax<qsizetype>(0, bars.size() - 1);
    // The tick's bits, as a NaN tick compares unequal to itself.
    if (mData != bars.constData() || mRevision != chart.barPricesRevision || mKind != kind
        || std::memcmp(&mTick, &tick, sizeof tick) != 0 || n < mCount) {
        mPrices.clear();
        mSpans.clear();
        mBlocks.clear();
        mTickSpans.clear();
        mTickBodies.clear();
        mHigherNext.clear();
        mLowerNext.clear();
        mTickSteps.clear();
        mStepBlocks.clear();
        mHighWaiting.clear();
        mLowWaiting.clear();
        mTickPrices.clear();
        mBased = false;
        ++mTickGeneration;
        mCount = 0;
        mData = bars.constData();
        mRevision = chart.barPricesRevision;
        mKind = kind;
        mTick = tick;
        // A zero, negative, NaN or huge tick turns the tick tables off; prices, spans and blocks
        // are still built.
        mTicks = tick > 0 && tick < 1e300;
        mPerTick = mTicks ? 1 / tick : 0;
        mNear = tick * 1e-6;
    }
    if (n <= mCount)
        return mCount;
    // Reserving the bar list's own capacity spares the vectors from growing again while that list
    // still has room.
    mPrices.reserve(size_t(bars.capacity()));
    mSpans.reserve(size_t(bars.capacity()));
    mBlocks.reserve(size_t(bars.capacity() / kBlock + 1));
    if (mTicks) {
        mTickSpans.reserve(size_t(bars.capacity()));
        mTickBodies.reserve(size_t(bars.capacity()));
        mHigherNext.reserve(size_t(bars.capacity()));
        mLowerNext.reserve(size_t(bars.capacity()));
        mTickSteps.reserve(size_t(bars.capacity()));
    }
    const bool ha = kind == HeikinAshi;
    const ClusterChartItem *b = bars.constData();
    for (qsizetype i = mCount; i < n; ++i) {
        const ClusterChartItem &bar = b[i];
        mPrices.push_back(ha ? Price{bar.haHigh, bar.haLow, bar.haOpen, bar.haClose, bar.haDirection}
                             : Price{bar.high, bar.low, bar.open, bar.close, bar.bodyDirection});
        Span span{mPrices.back().high, mPrices.back().low};
        widenBar(span.high, span.low, tick);
        mSpans.push_back(span);
        if (mTicks) {
            addTicks(mPrices.back());
            addStep();
            addNext(qint32(i));
        }
    }
    mCount = n;
    constexpr double inf = std::numeric_limits<double>::infinity();
    // Only full blocks are stored; the bars after the last one have no block until enough have
    // arrived.
    for (qsizetype k = qsizetype(mBlocks.size()); (k + 1) * kBlock <= n; ++k) {
        // A block whose bars all lack prices keeps these inverted infinities.
        Block block{-inf, inf};
        for (qsizetype i = k * kBlock; i < (k + 1) * kBlock; ++i) {
            double high = mPrices[size_t(i)].high;
            double low = mPrices[size_t(i)].low;
            if (std::isnan(high) || std::isnan(low))
                continue;
            widenBar(high, low, tick);
            block.high = qMax(block.high, high);
            block.low = qMin(block.low, low);
        }
        mBlocks.push_back(block);
    }
    return mCount;
}
