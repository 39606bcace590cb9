#include "chart/paint/barspans.h"

#include "chart/data/clusterchart.h"

#include <cmath>
#include <cstring>
#include <limits>

bool &BarSpans::enabled()
{
    static bool on = true;
    return on;
}

qsizetype BarSpans::update(const ClusterChart &chart, Kind kind, double tick)
{
    const QList<ClusterChartItem> &bars = chart.bars;
    const qsizetype n = qMax<qsizetype>(0, bars.size() - 1);
    // The tick's bits, as a NaN tick compares unequal to itself.
    if (mData != bars.constData() || mRevision != chart.barPricesRevision || mKind != kind
        || std::memcmp(&mTick, &tick, sizeof tick) != 0 || n < mCount) {
        mPrices.clear();
        mSpans.clear();
        mBlocks.clear();
        mCount = 0;
        mData = bars.constData();
        mRevision = chart.barPricesRevision;
        mKind = kind;
        mTick = tick;
    }
    if (n <= mCount)
        return mCount;
    mPrices.reserve(size_t(bars.capacity()));
    mSpans.reserve(size_t(bars.capacity()));
    mBlocks.reserve(size_t(bars.capacity() / kBlock + 1));
    const bool ha = kind == HeikinAshi;
    const ClusterChartItem *b = bars.constData();
    for (qsizetype i = mCount; i < n; ++i) {
        const ClusterChartItem &bar = b[i];
        mPrices.push_back(ha ? Price{bar.haHigh, bar.haLow, bar.haOpen, bar.haClose, bar.haDirection}
                             : Price{bar.high, bar.low, bar.open, bar.close, bar.bodyDirection});
        Span span{mPrices.back().high, mPrices.back().low};
        widenBar(span.high, span.low, tick);
        mSpans.push_back(span);
    }
    mCount = n;
    constexpr double inf = std::numeric_limits<double>::infinity();
    for (qsizetype k = qsizetype(mBlocks.size()); (k + 1) * kBlock <= n; ++k) {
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
