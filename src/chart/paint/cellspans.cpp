#include "chart/paint/cellspans.h"

#include "chart/data/clusterchart.h"

#include <cmath>
#include <limits>

bool &CellSpans::enabled()
{
    static bool on = true;
    return on;
}

qsizetype CellSpans::update(const ClusterChart &chart, int clusterType, int deltaType)
{
    const QList<ClusterChartItem> &bars = chart.bars;
    const qsizetype n = qMax<qsizetype>(0, bars.size() - 1);
    if (mData != bars.constData() || mRevision != chart.barPricesRevision
        || mType != clusterType || mDeltaType != deltaType
        || n < mCount) {
        mSpans.clear();
        mCellCopies.clear();
        mMaxima.clear();
        mBlocks.clear();
        mCount = 0;
        mData = bars.constData();
        mRevision = chart.barPricesRevision;
        mType = clusterType;
        mDeltaType = deltaType;
    }
    if (n <= mCount)
        return mCount;
    mSpans.reserve(size_t(bars.capacity()));
    mMaxima.reserve(size_t(bars.capacity()));
    mBlocks.reserve(size_t(bars.capacity() / kBlock + 1));
    for (qsizetype i = mCount; i < n; ++i) {
        const ClusterChartItem &bar = bars.at(i);
        const QList<ClusterCell> &cells = bar.cells;
        const int m = int(cells.size());
        Span s{0, 0, bar.high, bar.low, 0, 0, qint64(mCellCopies.size()), m, 0, bar.bodyDirection};
        if (!std::isnan(bar.high) && !std::isnan(bar.low))
            s.flags |= Valid;
        if (!bar.cells.isEmpty()) {
            s.flags |= HasCells;
            s.lowest = bar.cells.constFirst().price;
            s.highest = bar.cells.constLast().price;
        }
        if (!std::isnan(bar.open) && !std::isnan(bar.close)) {
            s.flags |= HasBody;
            s.bodyHigh = qMax(bar.open, bar.close);
            s.bodyLow = qMin(bar.open, bar.close);
        }
        mSpans.push_back(s);
        for (const ClusterCell &cell : cells)
            mCellCopies.push_back(Cell{cell.price, clusterCellValue(cell, clusterType, deltaType)});
        Maxima x{0, 0};
        x.barMax = bar.maxClusterValue(clusterType, deltaType, x.negMax);
        mMaxima.push_back(x);
    }
    mCount = n;
    constexpr double inf = std::numeric_limits<double>::infinity();
    for (qsizetype k = qsizetype(mBlocks.size()); (k + 1) * kBlock <= n; ++k) {
        Block block{-inf, inf, -inf, inf, -inf, inf};
        for (qsizetype i = k * kBlock; i < (k + 1) * kBlock; ++i) {
            const Span &s = mSpans[size_t(i)];
            if (!(s.flags & Valid))
                continue;
            block.high = qMax(block.high, s.high);
            block.low = qMin(block.low, s.low);
            if (s.flags & HasCells) {
                block.highest = qMax(block.highest, s.highest);
                block.lowest = qMin(block.lowest, s.lowest);
            }
            if (s.flags & HasBody) {
                block.bodyHigh = qMax(block.bodyHigh, s.bodyHigh);
                block.bodyLow = qMin(block.bodyLow, s.bodyLow);
            }
        }
        mBlocks.push_back(block);
    }
    return mCount;
}
