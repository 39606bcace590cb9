#ifndef BARSPANS_H
#define BARSPANS_H

// Compact copies of the bar prices a zoomed-out bar chart draws with. With tens of bars per
// pixel column most bars draw nothing that earlier bars of the column did not: the painter
// reads their few bytes here, or passes over a block of them at once, instead of reading
// their records.
#include "chart/data/chartdataitem.h"

#include <vector>

class ClusterChart;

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
    // Whether the painters read the copies; off, they read every bar's record (the tests
    // paint both ways).
    static bool &enabled();

private:
    const void *mData = nullptr;
    quint64 mRevision = 0;
    Kind mKind = Prices;
    double mTick = 0;
    qsizetype mCount = 0;
    std::vector<Price> mPrices;
    std::vector<Span> mSpans;
    std::vector<Block> mBlocks;
};

#endif // BARSPANS_H
