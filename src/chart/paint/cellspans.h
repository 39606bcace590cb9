#ifndef CELLSPANS_H
#define CELLSPANS_H

// Compact copies of what a zoomed-out footprint bar draws with: the prices of its lowest
// and highest cells and of its bar and body lines, and its cells' prices and values (cell
// keys, hidden levels and position sides are not kept: the painter reads them from the
// bar). With tens of bars per pixel column most bars draw nothing that earlier bars of the
// column did not: the painter passes over them reading these few bytes, or a block of them
// at once, instead of their records and cells; those that add a few cells to their column
// read them here, 16 bytes a cell.
#include <QtGlobal>

#include <cmath>
#include <limits>
#include <vector>

class ClusterChart;
class ClusterChartItem;
template<typename T>
class QList;

// The rows a footprint cell of a whole tick covers, mapped once per paint for the ticks of
// a view: py(p), py(p - step / 2) and its top row, for p = tick * step, with the arithmetic of
// the painter's loop, so the same rows as mapping the price. next holds the first tick above
// whose centre row lies above this one's.
class CellTickRows
{
public:
    struct Row
    {
        int center;
        int bottom;
        int top;
        // py(p + step / 2), where a bar line from the tick ends.
        int above;
        qint32 next;
    };
    // The ticks of prices lower..upper and two more each side. False, with nothing held,
    // past maxTicks of them or maxRows of their rows, or unless rowsFall: rows fall as prices rise (a linear,
    // unreversed vertical axis).
    template<typename Map>
    bool build(const Map &py, bool rowsFall, double step, double lower, double upper,
               bool rowsUnderPixel, qint64 maxTicks, qint64 maxRows)
    {
        mRows.clear();
        mFrom = 1;
        mTo = 0;
        if (!rowsFall || !(step > 0) || !std::isfinite(step))
            return false;
        const double lo = std::floor(lower / step) - 2;
        const double hi = std::ceil(upper / step) + 2;
        if (!(hi - lo < double(maxTicks)) || !(lo > -1e9) || !(hi < 1e9))
            return false;
        mFrom = qint32(lo);
        mTo = qint32(hi);
        mRows.resize(size_t(mTo - mFrom + 1));
        for (qint32 t = mFrom; t <= mTo; ++t) {
            const double p = double(t) * step;
            Row &r = mRows[size_t(t - mFrom)];
            r.center = py(p);
            r.bottom = py(p - step / 2);
            r.above = py(p + step / 2);
            r.top = rowsUnderPixel ? r.bottom : qMin(r.above + 2, r.bottom);
        }
        qint32 next = mTo + 1;
        for (qint32 t = mTo; t >= mFrom; --t) {
            Row &r = mRows[size_t(t - mFrom)];
            if (t < mTo && mRows[size_t(t + 1 - mFrom)].center != r.center)
                next = t + 1;
            r.next = next;
        }
        // Rows from the highest tick's to one below the lowest's.
        mRowFrom = mRows.back().center;
        const int rowTo = mRows.front().center + 1;
        if (qint64(rowTo) - mRowFrom >= maxRows) {
            mRows.clear();
            mFrom = 1;
            mTo = 0;
            return false;
        }
        mAbove.resize(size_t(rowTo - mRowFrom + 1));
        qint32 t = mTo + 1;
        for (int row = mRowFrom; row <= rowTo; ++row) {
            while (t > mFrom && mRows[size_t(t - 1 - mFrom)].center < row)
                --t;
            mAbove[size_t(row - mRowFrom)] = t;
        }
        return true;
    }
    // The lowest tick held whose centre row lies above row (one past the highest if none).
    qint32 firstAbove(int row) const
    {
        if (row <= mRowFrom)
            return mTo + 1;
        const qint64 k = qMin<qint64>(qint64(row) - mRowFrom, qint64(mAbove.size()) - 1);
        return mAbove[size_t(k)];
    }
    // firstAbove() of rows aboveFrom() + k, for k from 0 to one row below the lowest tick's:
    // for a loop over the rows of held ticks, a look-up each without the clamps.
    const qint32 *aboveRows() const { return mAbove.data(); }
    int aboveFrom() const { return mRowFrom; }
    // Whether ticks lo..hi are held.
    bool holds(qint32 lo, qint32 hi) const { return lo >= mFrom && hi <= mTo; }
    // The lowest and highest ticks held.
    qint32 from() const { return mFrom; }
    qint32 to() const { return mTo; }
    const Row &operator[](qint32 t) const { return mRows[size_t(t - mFrom)]; }

private:
    std::vector<Row> mRows;
    // firstAbove() of rows from mRowFrom.
    std::vector<qint32> mAbove;
    int mRowFrom = 0;
    qint32 mFrom = 1;
    qint32 mTo = 0;
};

// The ticks whose prices (tick times the step) lie within low..high, the prices a column
// holds, and within a clip: a span of ticks within them has its prices within them. Kept
// for one column's prices, and found again when they change.
class TickHull
{
public:
    TickHull(double step, qint32 clipLo, qint32 clipHi)
        : mStep(step), mClipLo(clipLo), mClipHi(clipHi)
    {
    }
    // Brought to the prices of a column (any: whether it holds prices).
    void follow(bool any, int column, double high, double low)
    {
        if (any == mAny && column == mColumn && high == mHigh && low == mLow)
            return;
        mAny = any;
        mColumn = column;
        mHigh = high;
        mLow = low;
        mLo = qMax(mClipLo, ceilTick(mStep, low));
        mHi = qMin(mClipHi, floorTick(mStep, high));
    }
    // follow() of the prices after prices lo..hi, those ticks times the step, were added to
    // column x, when the hull followed them before: found from the ticks.
    void add(int x, qint32 lo, qint32 hi, bool any, int column, double high, double low)
    {
        if (mAny && x == mColumn) {
            mLo = qMin(mLo, qMax(mClipLo, lo));
            mHi = qMax(mHi, qMin(mClipHi, hi));
        } else {
            mLo = qMax(mClipLo, lo);
            mHi = qMin(mClipHi, hi);
        }
        mAny = any;
        mColumn = column;
        mHigh = high;
        mLow = low;
    }
    // Whether it follows these prices.
    bool follows(bool any, int column, double high, double low) const
    {
        return any == mAny && column == mColumn && high == mHigh && low == mLow;
    }
    // add() of ticks drawn in column x without the prices it follows, for a loop that
    // settle()s them once after its last; the bounds in x.
    struct Bounds;
    Bounds grow(int x, qint32 lo, qint32 hi);
    // The ticks its bounds are clipped to.
    qint32 clipLo() const { return mClipLo; }
    qint32 clipHi() const { return mClipHi; }
    // The prices followed after grow()s: those add() would have recorded with the last.
    void settle(bool any, int column, double high, double low)
    {
        mAny = any;
        mColumn = column;
        mHigh = high;
        mLow = low;
    }
    // Whether t lies within, in column x; a span of kNone has nothing to lie within.
    bool covers(int x, qint32 lo, qint32 hi) const
    {
        return lo == std::numeric_limits<qint32>::max()
                || (mAny & (x == mColumn) & (lo >= mLo) & (hi <= mHi));
    }
    // The hull of column x, its tests taken once: lo..hi within, nothing (lo above any tick)
    // off the column.
    struct Bounds
    {
        qint32 lo;
        qint32 hi;
    };
    Bounds at(int x) const
    {
        if (mAny && x == mColumn)
            return Bounds{mLo, mHi};
        return Bounds{std::numeric_limits<qint32>::max(), std::numeric_limits<qint32>::min()};
    }
    // The lowest tick whose price is not below p, and the highest not above it, within
    // +-1e9 ticks.
    static qint32 ceilTick(double step, double p)
    {
        double t = std::ceil(qBound(-1e9, p / step, 1e9));
        while (t > -1e9 && (t - 1) * step >= p)
            --t;
        while (t < 1e9 && t * step < p)
            ++t;
        return qint32(t);
    }
    static qint32 floorTick(double step, double p)
    {
        double t = std::floor(qBound(-1e9, p / step, 1e9));
        while (t < 1e9 && (t + 1) * step <= p)
            ++t;
        while (t > -1e9 && t * step > p)
            --t;
        return qint32(t);
    }

private:
    double mStep;
    qint32 mClipLo;
    qint32 mClipHi;
    bool mAny = false;
    int mColumn = 0;
    double mHigh = 0;
    double mLow = 0;
    qint32 mLo = 1;
    qint32 mHi = 0;
};

inline TickHull::Bounds TickHull::grow(int x, qint32 lo, qint32 hi)
{
    if (mAny && x == mColumn) {
        mLo = qMin(mLo, qMax(mClipLo, lo));
        mHi = qMax(mHi, qMin(mClipHi, hi));
    } else {
        mLo = qMax(mClipLo, lo);
        mHi = qMin(mClipHi, hi);
    }
    mAny = true;
    mColumn = x;
    return Bounds{mLo, mHi};
}

class CellSpans
{
public:
    enum Flag : quint8 {
        // High and low are numbers: the bar draws.
        Valid = 1,
        HasCells = 2,
        // Open and close are numbers: bodyHigh and bodyLow hold.
        HasBody = 4,
        // Every cell's price is its tick times the step, so ticks() holds the cells' prices
        // exactly: lowTick and highTick hold.
        OnTicks = 8,
        // And the cells are the ticks lowTick to highTick, one each.
        EveryTick = 16,
        // Of tickBars() alone, kept through writes of any bar's cellKeys: a cell holds a
        // limit key, and the bar holds hidden levels.
        Keyed = 32,
        Hidden = 64,
        // Of tickBars() alone: its lines' and its body's ticks lie within its cells'.
        LinesWithin = 128,
    };
    struct Span
    {
        double lowest;
        double highest;
        double high;
        double low;
        double bodyHigh;
        double bodyLow;
        // The bar's cells in cells(), from first.
        qint64 first;
        qint32 count;
        quint8 flags;
        qint8 direction;
        qint32 lowTick;
        qint32 highTick;
    };
    // A cell's price and value, of the cluster and delta type update() was given.
    struct Cell
    {
        double price;
        qint64 value;
    };
    // What a cell's body colour depends on besides the settings: whether its value reaches
    // the bar's maximum of its sign, and its sign.
    enum Kind : quint8 {
        ReachesMax = 1,
        Negative = 2,
    };
    // A bar's largest value and the magnitude of its most negative one, of that type.
    struct Maxima
    {
        qint64 barMax;
        qint64 negMax;
    };
    // Ticks lo..hi of prices that are those ticks times the step exactly. A span without
    // prices to cover (no cells, no body, or not a valid bar) holds kNone, kNone; one whose
    // prices are off the ticks kOff, -kOff.
    struct Ticks
    {
        qint32 lo;
        qint32 hi;
    };
    static constexpr qint32 kNone = std::numeric_limits<qint32>::max();
    static constexpr qint32 kOff = std::numeric_limits<qint32>::min() + 1;
    enum Part { CellTicks, LineTicks, BodyTicks, Parts };
    // What the painter reads of a bar whose prices are on ticks, in 32 bytes: the Ticks of
    // its cells, of its low and high, and of its open and close (as bodyLow, bodyHigh), where
    // its cells' kinds begin, and the span's flags and direction.
    struct TickBar
    {
        Ticks parts[Parts];
        quint32 first;
        quint8 flags;
        qint8 direction;
    };
    // What the loop over zoomed-out bars tests of each, in 16 bytes: its cells' lowest tick
    // and the complement of their highest, and the same of one more part (its lines or its
    // body). A column's bounds, in the same form, cover the bar where each of these is at
    // least theirs. A part of kNone holds the highest numbers, within any bounds; the cells
    // of a bar with Keyed or Hidden the lowest, within none, so that the loop reads its flags.
    struct PassBar
    {
        qint32 lo;
        qint32 notHi;
        qint32 partLo;
        qint32 partNotHi;
    };
    // And what it draws a bar with when walked, in 8 bytes: where its cells' kinds begin, its
    // body's lowest and highest ticks from its cells' lowest, its direction as 0 falling, 1
    // flat, 2 rising. Walked: its cells are every tick from the lowest, no more than 256, its
    // lines and body lie within them, and it has no Keyed or Hidden; else it is drawn from its
    // TickBar.
    struct WalkBar
    {
        quint32 first;
        quint8 body[2];
        quint8 direction;
        bool walked;
    };
    // Bars per block.
    static constexpr int kBlock = 8;
    // The widest spans of a block's valid bars (cells, bar lines, body lines; each -inf and
    // +inf without any).
    struct Block
    {
        double highest;
        double lowest;
        double high;
        double low;
        double bodyHigh;
        double bodyLow;
    };

    // Brings the copies up to the chart's bars and returns how many bars from the first
    // they hold: all but the last, which live trades change in place. Built anew when the
    // list, its barPricesRevision, or the cluster or delta type changed, else only the bars
    // added since are read. The ticks are of the chart's priceStep, also a key. The bars'
    // keys are counted as the painter counts them.
    qsizetype update(ClusterChart &chart, int clusterType, int deltaType);
    const Span *spans() const { return mSpans.data(); }
    const Cell *cells() const { return mCellCopies.data(); }
    // Each cell's price in whole steps, beside cells(); read only of a bar with OnTicks.
    const qint32 *ticks() const { return mTicks.data(); }
    // Of each bar, the ticks of its lowest and highest cells, its low and high, or its open
    // and close.
    const TickBar *tickBars() const { return mTickBars.data(); }
    // Of each bar, beside tickBars(): with the ticks of its lines (LineTicks) or its body
    // (BodyTicks).
    const PassBar *passBars(Part part) const
    {
        return mPassBars[part == BodyTicks ? 1 : 0].data();
    }
    const WalkBar *walkBars() const { return mWalkBars.data(); }
    // Each cell's Kind flags, beside cells().
    const quint8 *kinds() const { return mKinds.data(); }
    const Maxima *maxima() const { return mMaxima.data(); }
    // Block k holds bars [k * kBlock, (k + 1) * kBlock), for the blocks within update()'s count.
    const Block *blocks() const { return mBlocks.data(); }
    // Whether the footprint painter reads the copies; off, it reads every bar's record (the
    // tests paint both ways).
    static bool &enabled();
    // Whether the painter reads the bars whose prices are on ticks from the ticks and a row
    // table; off, from their prices (the tests paint both ways).
    static bool &ticksEnabled();
    // Whether the painter passes over and draws those bars in a loop of its own; off, bar by
    // bar (the tests paint both ways).
    static bool &tickLoopEnabled();
    // Whether that loop tells the bars with keys or hidden levels from the Keyed and Hidden
    // flags; off, from their records (the tests paint both ways).
    static bool &keyMarksEnabled();
    // The rows of the ticks in view, built by the painter for each paint.
    CellTickRows &rows() { return mRows; }

private:
    Ticks ticksOf(double low, double high) const;
    // The Keyed and Hidden flags of bars from, from their records, and their PassBars and
    // WalkBars.
    void markKeys(QList<ClusterChartItem> &bars, qsizetype from);
    void addWalk(qsizetype i);
    const void *mData = nullptr;
    quint64 mKeyWrites = 0;
    quint64 mRevision = 0;
    int mType = -1;
    int mDeltaType = -1;
    double mStep = 0;
    qsizetype mCount = 0;
    std::vector<Span> mSpans;
    std::vector<Cell> mCellCopies;
    std::vector<qint32> mTicks;
    std::vector<quint8> mKinds;
    std::vector<TickBar> mTickBars;
    std::vector<PassBar> mPassBars[2];
    std::vector<WalkBar> mWalkBars;
    std::vector<Maxima> mMaxima;
    std::vector<Block> mBlocks;
    CellTickRows mRows;
};

#endif // CELLSPANS_H
