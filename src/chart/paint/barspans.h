#ifndef BARSPANS_H
#define BARSPANS_H

// Compact copies of the bar prices a zoomed-out bar chart draws with. With tens of bars per
// pixel column most bars draw nothing that earlier bars of the column did not: the painter
// reads their few bytes here, or passes over a block of them at once, instead of reading
// their records.
#include "chart/data/chartdataitem.h"

#include <climits>
#include <memory>
#include <vector>

class ClusterChart;
class TickRows;

// A one-price bar spans one tick.
inline void widenBar(double &high, double &low, double tick)
{
    if (priceEqual(high, low)) {
        high += tick / 2;
        low -= tick / 2;
    }
}

class BarSpans
{
public:
    enum Kind { Prices, HeikinAshi };
    BarSpans();
    ~BarSpans();
    BarSpans(const BarSpans &) = delete;
    BarSpans &operator=(const BarSpans &) = delete;
    // High, low, open, close and the body's direction, or with HeikinAshi the
    // Heikin-Ashi ones.
    struct Price
    {
        double high;
        double low;
        double open;
        double close;
        qint8 direction;
    };
    // A bar's high and low widened as the painter widens a one-price bar.
    struct Span
    {
        double high;
        double low;
    };
    // A bar's high and low as the painter widens them, in half ticks from base(): the high
    // and the low negated, so that a bar adds to a column exactly where either is above the
    // column's own limit. kNever in both for a bar missing a price (it draws nothing),
    // kOffGrid in both for a bar whose prices are not whole ticks (read its copy).
    struct TickSpan
    {
        qint32 high;
        qint32 negLow;
    };
    // Its open and close in ticks from base(), kNever where missing, and its direction.
    struct TickBody
    {
        qint32 open;
        qint32 close;
        qint32 direction;
    };
    // What a column that walks its bars reads of one, in one record: its tick span, how
    // many bars on the next ones of its chains lie (kFar for that many or more, or none),
    // its direction as 0 falling, 1 flat, 2 rising and, with kBodyHere, its open and close
    // in ticks from its high's tick; kNoBody where either is missing, neither flag where
    // they are too far off (read its TickBody); with kBodyWithin too both lie within its
    // tick span.
    struct TickStep
    {
        qint32 high;
        qint32 negLow;
        quint8 higher;
        quint8 lower;
        quint8 direction;
        quint8 flags;
        qint16 open;
        qint16 close;
    };
    static constexpr int kFar = 255;
    // Of each kStepBlock bars from the first, the least and the greatest of their tick
    // spans' highs and of their lows (half ticks, the lows not negated), and whether any
    // is off the grid or misses a price; those bars left out of the rest.
    struct StepBlock
    {
        qint32 lowestHigh;
        qint32 highestHigh;
        qint32 lowestLow;
        qint32 highestLow;
        bool offGrid;
        bool missing;
    };
    static constexpr int kStepBlock = 64;
    static constexpr quint8 kBodyHere = 1;
    static constexpr quint8 kNoBody = 2;
    static constexpr quint8 kBodyWithin = 4;
    static constexpr qint32 kNever = INT_MIN;
    static constexpr qint32 kOffGrid = INT_MAX;
    // Bars per block.
    static constexpr int kBlock = 8;
    // The highest high and the lowest low of a block's bars, widened as the painter widens
    // a one-price bar; -inf and +inf when no bar of the block has both prices.
    struct Block
    {
        double high;
        double low;
    };

    // Brings the copies up to the chart's bars and returns how many bars from the first
    // they hold: all but the last, which live trades change in place. Built anew when the
    // list, its barPricesRevision, the kind or the tick changed, else only the bars added
    // since are read.
    qsizetype update(const ClusterChart &chart, Kind kind, double tick);
    const Price *prices() const { return mPrices.data(); }
    // The same bars' spans.
    const Span *spans() const { return mSpans.data(); }
    // Block k holds bars [k * kBlock, (k + 1) * kBlock), for the blocks within update()'s count.
    const Block *blocks() const { return mBlocks.data(); }
    // The same bars in ticks, for the bars update() counted; empty for a tick that is not
    // positive.
    const TickSpan *tickSpans() const { return mTickSpans.data(); }
    const TickBody *tickBodies() const { return mTickBodies.data(); }
    // For each of the same bars the next one whose tick span's high is above its own, and
    // the next whose negated low is: a column steps from the bar that holds its top (or
    // bottom) straight to the next that could move it. kNone where no such bar is held yet.
    const qint32 *higherNext() const { return mHigherNext.data(); }
    const qint32 *lowerNext() const { return mLowerNext.data(); }
    // The walked bars' records, one a bar.
    const TickStep *tickSteps() const { return mTickSteps.data(); }
    // Block k holds bars [k * kStepBlock, (k + 1) * kStepBlock), the last of them in part.
    const StepBlock *stepBlocks() const { return mStepBlocks.data(); }
    static constexpr qint32 kNone = INT_MAX;
    bool hasTicks() const { return mTicks; }
    // The price of tick k from base(): the very double every bar on that tick holds, or
    // k whole ticks where no bar holds it.
    double tickPrice(qint64 k) const
    {
        const qint64 at = k + mBase - mFrom;
        if (at >= 0 && at < qint64(mTickPrices.size())) {
            const double p = mTickPrices[size_t(at)];
            if (p == p)
                return p;
        }
        return double(k + mBase) * mTick;
    }
    qint64 base() const { return mBase; }
    double tick() const { return mTick; }
    // The rows of the ticks, kept from paint to paint.
    TickRows &tickRows() { return *mRows; }
    // Changes whenever a tick gets its price.
    quint64 tickGeneration() const { return mTickGeneration; }
    // Whether the painters read the copies; off, they read every bar's record (the tests
    // paint both ways).
    static bool &enabled();
    // Whether the painters step along higherNext() and lowerNext(); off, they pass over the
    // bars in turn (the tests paint both ways).
    static bool &chained();

private:
    const void *mData = nullptr;
    quint64 mRevision = 0;
    Kind mKind = Prices;
    double mTick = 0;
    qsizetype mCount = 0;
    std::vector<Price> mPrices;
    std::vector<Span> mSpans;
    std::vector<Block> mBlocks;
    // Whether price is a whole number of ticks that every bar on its tick holds to the bit;
    // then k is its tick from mBase.
    bool onGrid(double price, qint32 &k);
    void addTicks(const Price &p);
    std::vector<TickSpan> mTickSpans;
    std::vector<TickBody> mTickBodies;
    std::vector<qint32> mHigherNext;
    std::vector<qint32> mLowerNext;
    std::vector<TickStep> mTickSteps;
    std::vector<StepBlock> mStepBlocks;
    void addStep();
    // The bars still without a next one, their spans falling from the bottom up.
    std::vector<qint32> mHighWaiting;
    std::vector<qint32> mLowWaiting;
    void addNext(qint32 i);
    // The prices of ticks mFrom.., NaN where no bar holds one.
    std::vector<double> mTickPrices;
    qint64 mFrom = 0;
    qint64 mBase = 0;
    bool mBased = false;
    bool mTicks = false;
    double mPerTick = 0;
    // How near its tick a price lies to be on it.
    double mNear = 0;
    quint64 mTickGeneration = 0;
    std::unique_ptr<TickRows> mRows;
};

#endif // BARSPANS_H
