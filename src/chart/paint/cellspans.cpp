/*
 * Copies each finished bar's prices, cells, ticks and flags into flat parallel arrays, appending
 * the bars added since the last call and rebuilding when a key differs. update() drives it: it
 * fills one record per bar and one entry per cell, lets markKeys() set the key flags and call
 * addWalk() for the two small loop records, then closes the full blocks. The order matters, since
 * addWalk() reads the flags and ticks stored before it. A price counts as a tick only if tick
 * times step gives back the same double.
 */
#include "chart/paint/cellspans.h"

#include "chart/data/clusterchart.h"
#include "chart/data/footprintcells.h"
#include "chart/paint/chartpaintutil.h"

#include <cmath>
#include <limits>
#include <utility>

// One switch shared by all instances: the caller changes it by assigning through the returned
// reference.
bool &CellSpans::enabled()
{
    static bool on = true;
    return on;
}

namespace {
// x rounded to a whole number, halves away from zero, within +-1e9 (else any number that
// is not within): a guess of a price's tick, which the caller checks.
double nearestWhole(double x)
{
    // Negated so that NaN also leaves here, before a cast that is undefined for it.
    if (!(std::fabs(x) < 1e9))
        return x;
    // The cast truncates toward zero, so half is added away from zero first: 402.4 gives 402, -2.5
    // gives -3.
    return double(qint64(x + (x < 0 ? -0.5 : 0.5)));
}

// Equal, NaN to NaN too: a step that is not a number keeps the copies as well.
bool sameStep(double a, double b)
{
    return a == b || (std::isnan(a) && std::isnan(b));
}
} // namespace

bool &CellSpans::ticksEnabled()
{
    static bool on = true;
    return on;
}

bool &CellSpans::tickLoopEnabled()
{
    static bool on = true;
    return on;
}

bool &CellSpans::keyMarksEnabled()
{
    static bool on = true;
    return on;
}

// Gives kOff if either price is off its tick or low is above high. With a step of 0.25, 100.5 is
// tick 402, while 100.6 also rounds to 402 but 402 * 0.25 is 100.5, so it is off.
CellSpans::Ticks CellSpans::ticksOf(double low, double high) const
{
    auto tickOf = [this](double p, qint32 &t) {
        if (!(mStep > 0) || !std::isfinite(mStep))
            return false;
        const double q = nearestWhole(p / mStep);
        // Tested again after rounding, which can reach 1e9 from just below it; within the limit
        // the cast to qint32 cannot overflow.
        if (!(std::fabs(q) < 1e9) || q * mStep != p)
            return false;
        t = qint32(q);
        return true;
    };
    Ticks t{0, 0};
    if (!tickOf(low, t.lo) || !tickOf(high, t.hi) || t.lo > t.hi)
        return Ticks{kOff, -kOff};
    return t;
}

// Four and eight to a cache line.
static_assert(sizeof(CellSpans::PassBar) == 16);
static_assert(sizeof(CellSpans::WalkBar) == 8);

// Derives the bar's PassBars and WalkBar from its TickBar alone, so it must run again whenever the
// flags there change.
void CellSpans::addWalk(qsizetype i)
{
    const TickBar &b = mTickBars[size_t(i)];
    using Pair = std::pair<qint32, qint32>;
    const qint32 lowest = std::numeric_limits<qint32>::min();
    auto pass = [](const Ticks &t) {
        const qint32 highest = std::numeric_limits<qint32>::max();
        // The complement falls as hi rises, so both halves are tested with the same "at least".
        // Cells 400..410 become 400, -411 and column bounds 398..412 become 398, -413: both are at
        // least the bounds, so the bar is covered.
        return t.lo == kNone ? Pair{highest, highest} : Pair{t.lo, ~t.hi};
    };
    const bool marked = b.flags & (Keyed | Hidden);
    const Ticks &cells = b.parts[CellTicks];
    const Pair c = marked ? Pair{lowest, lowest} : pass(cells);
    const Part parts[2] = {LineTicks, BodyTicks};
    for (int k = 0; k < 2; ++k) {
        const Pair part = pass(b.parts[parts[k]]);
        mPassBars[k][size_t(i)] = PassBar{c.first, c.second, part.first, part.second};
    }
    // HasBody is needed besides LinesWithin, which a bar without a body can also have.
    constexpr quint8 need = Valid | HasCells | HasBody | OnTicks | EveryTick | LinesWithin;
    WalkBar w{b.first, {0, 0}, quint8(b.direction == 1 ? 2 : b.direction == -1 ? 0 : 1), false};
    // Cells whose kinds lie past 2^32 hold kOff, and are not walked.
    if (!marked && (b.flags & need) == need && qint64(cells.hi) - cells.lo <= 255) {
        const Ticks &body = b.parts[BodyTicks];
        w.body[0] = quint8(body.lo - cells.lo);
        w.body[1] = quint8(body.hi - cells.lo);
        w.walked = true;
    }
    mWalkBars[size_t(i)] = w;
}

void CellSpans::markKeys(QList<ClusterChartItem> &bars, qsizetype from)
{
    constexpr quint8 marks = Keyed | Hidden;
    for (qsizetype i = from; i < mCount; ++i) {
        ClusterChartItem &bar = bars[i];
        TickBar &b = mTickBars[size_t(i)];
        // Both marks are cleared first, so a bar whose keys or hidden levels are gone loses its
        // flag; the other flags stay.
        b.flags = quint8((b.flags & ~marks) | (ChartPaint::hasCellKeys(bar) ? Keyed : 0)
                         | (bar.hiddenLevels.isEmpty() ? 0 : Hidden));
        addWalk(i);
    }
}

qsizetype CellSpans::update(ClusterChart &chart, int clusterType, int deltaType)
{
    QList<ClusterChartItem> &bars = chart.bars;
    // An empty list gives 0, not -1.
    const qsizetype n = qMax<qsizetype>(0, bars.size() - 1);
    // Fewer bars than are held also forces a rebuild, as the copies past the end would be stale.
    if (mData != bars.constData() || mRevision != chart.barPricesRevision
        || mType != clusterType || mDeltaType != deltaType || !sameStep(mStep, chart.priceStep)
        || n < mCount) {
        mSpans.clear();
        mCellCopies.clear();
        mTicks.clear();
        mKinds.clear();
        mTickBars.clear();
        mPassBars[0].clear();
        mPassBars[1].clear();
        mWalkBars.clear();
        mMaxima.clear();
        mBlocks.clear();
        mCount = 0;
        mData = bars.constData();
        mRevision = chart.barPricesRevision;
        mType = clusterType;
        mDeltaType = deltaType;
        mStep = chart.priceStep;
    }
    // Keys written since the marks: all marked again (the count taken first, so a write
    // after it counts next time).
    const quint64 keyWrites = ChartDataItem::CellKeysField::writes();
    if (keyWrites != mKeyWrites) {
        mKeyWrites = keyWrites;
        markKeys(bars, 0);
    }
    // Tested after the marking above, so key writes to held bars are picked up even when no bar
    // was added.
    if (n <= mCount)
        return mCount;
    const qsizetype from = mCount;
    size_t adding = 0;
    for (qsizetype i = mCount; i < n; ++i)
        adding += size_t(bars.at(i).cells.size());
    // Grown as push_back() grows them, in one step.
    auto room = [adding](auto &list) {
        // Reserving only what is needed would copy the whole list again for nearly every added
        // bar; doubling avoids that.
        const size_t need = list.size() + adding;
        if (list.capacity() < need)
            list.reserve(qMax(need, 2 * list.capacity()));
    };
    room(mCellCopies);
    room(mTicks);
    room(mKinds);
    // Lists with one entry a bar follow the capacity of the bar list, which is never less than n.
    mSpans.reserve(size_t(bars.capacity()));
    mTickBars.reserve(size_t(bars.capacity()));
    mPassBars[0].reserve(size_t(bars.capacity()));
    mPassBars[1].reserve(size_t(bars.capacity()));
    mWalkBars.reserve(size_t(bars.capacity()));
    mMaxima.reserve(size_t(bars.capacity()));
    mBlocks.reserve(size_t(bars.capacity() / kBlock + 1));
    for (qsizetype i = mCount; i < n; ++i) {
        const ClusterChartItem &bar = bars.at(i);
        const QList<ClusterCell> &cells = bar.cells;
        const int m = int(cells.size());
        // The zeros mean nothing until the matching flag is set; high and low may be NaN without
        // Valid. The first index is taken before this bar's cells are appended.
        Span s{0, 0, bar.high, bar.low, 0, 0, qint64(mCellCopies.size()), m, 0, bar.bodyDirection,
               0, 0};
        if (!std::isnan(bar.high) && !std::isnan(bar.low))
            s.flags |= Valid;
        if (!bar.cells.isEmpty()) {
            s.flags |= HasCells;
            // Relies on the cells being in rising price order.
            s.lowest = bar.cells.constFirst().price;
            s.highest = bar.cells.constLast().price;
        }
        if (!std::isnan(bar.open) && !std::isnan(bar.close)) {
            s.flags |= HasBody;
            s.bodyHigh = qMax(bar.open, bar.close);
            s.bodyLow = qMin(bar.open, bar.close);
        }
        Maxima x{0, 0};
        // Needed before the cell loop, where each value is compared with both maxima.
        x.barMax = bar.maxClusterValue(clusterType, deltaType, x.negMax);
        mMaxima.push_back(x);
        bool onTicks = m > 0 && mStep > 0 && std::isfinite(mStep);
        bool everyTick = onTicks;
        for (int k = 0; k < m; ++k) {
            const ClusterCell &cell = cells.at(k);
            const qint64 v = clusterCellValue(cell, clusterType, deltaType);
            mCellCopies.push_back(Cell{cell.price, v});
            mKinds.push_back(quint8((FootprintCells::reachesMax(clusterType, v, x.barMax, x.negMax)
                                     ? ReachesMax : 0)
                                    | (v < 0 ? Negative : 0)));
            qint32 t = 0;
            // Once one cell fails, the rest get tick 0, still pushed so that mTicks stays index
            // for index with mCellCopies.
            if (onTicks) {
                const double q = nearestWhole(cell.price / mStep);
                // Only a price that is its tick times the step exactly maps as that tick.
                onTicks = std::fabs(q) < 1e9 && q * mStep == cell.price;
                t = onTicks ? qint32(q) : 0;
                if (onTicks && k > 0) {
                    // Ticks must rise strictly: 400, 401, 403 stays OnTicks but loses EveryTick,
                    // and a repeated 400 loses both.
                    onTicks = t > mTicks.back();
                    everyTick = everyTick && t == mTicks.back() + 1;
                }
            }
            mTicks.push_back(t);
        }
        // False for a bar without cells, so the first and last ticks read here exist.
        if (onTicks) {
            s.flags |= OnTicks;
            if (everyTick && onTicks)
                s.flags |= EveryTick;
            s.lowTick = mTicks[size_t(s.first)];
            s.highTick = mTicks.back();
        }
        mSpans.push_back(s);
        // The bar's kinds must be reachable through the 32-bit first of TickBar and WalkBar.
        const bool valid = s.flags & Valid;
        // Kinds past 2^32 are not told from here.
        const bool near = s.first <= std::numeric_limits<quint32>::max() - m;
        TickBar b{{}, quint32(near ? s.first : 0), s.flags, s.direction};
        // kNone says there is nothing to cover, kOff that there is something the ticks cannot
        // describe.
        b.parts[CellTicks] = !valid || !(s.flags & HasCells) ? Ticks{kNone, kNone}
                : onTicks && near                            ? Ticks{s.lowTick, s.highTick}
                                                             : Ticks{kOff, -kOff};
        b.parts[LineTicks] = !valid ? Ticks{kNone, kNone} : ticksOf(bar.low, bar.high);
        b.parts[BodyTicks] = !valid || !(s.flags & HasBody) ? Ticks{kNone, kNone}
                                                            : ticksOf(s.bodyLow, s.bodyHigh);
        const Ticks &cellPart = b.parts[CellTicks];
        auto within = [&cellPart](const Ticks &t) {
            // A missing part counts as within.
            return t.lo == kNone || (t.lo >= cellPart.lo && t.hi <= cellPart.hi);
        };
        if (cellPart.lo != kNone && cellPart.lo != kOff && within(b.parts[LineTicks])
            && within(b.parts[BodyTicks]))
            b.flags |= LinesWithin;
        mTickBars.push_back(b);
        // Written with the marks by markKeys().
        mPassBars[0].emplace_back();
        mPassBars[1].emplace_back();
        mWalkBars.emplace_back();
    }
    // Set before markKeys(), whose loop ends at mCount.
    mCount = n;
    markKeys(bars, from);
    constexpr double inf = std::numeric_limits<double>::infinity();
    // Only full blocks are stored: with 20 bars, blocks 0 and 1 hold 16, and the last four wait
    // until there are 24.
    for (qsizetype k = qsizetype(mBlocks.size()); (k + 1) * kBlock <= n; ++k) {
        Block block{-inf, inf, -inf, inf, -inf, inf};
        for (qsizetype i = k * kBlock; i < (k + 1) * kBlock; ++i) {
            const Span &s = mSpans[size_t(i)];
            // Skipped so that NaN prices never enter the block's limits.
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
