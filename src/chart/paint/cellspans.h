#ifndef CELLSPANS_H
#define CELLSPANS_H

// Compact copies of what a zoomed-out footprint bar draws with: the prices of its lowest
// and highest cells and of its bar and body lines, and its cells' prices and values (cell
// keys and hidden levels are not kept: the painter reads them from the bar). With tens of
// bars per pixel column most bars draw nothing that earlier bars of the column did not: the
// painter passes over them reading these few bytes, or a block of them at once, instead of
// their records and cells; those that add a few cells to their column read them here, 16
// bytes a cell.
#include <QtGlobal>

#include <cmath>
#include <vector>

class ClusterChart;

// The rows a footprint cell of a whole tick covers, mapped once per paint for the ticks of
// a view: py(p), py(p - step / 2) and its top row, for p = tick * step, with the arithmetic of
// the painter's loop, so the same rows as mapping the price. next holds the first tick above
// whose centre row lies above this one's.
class TickRows
{
public:
    struct Row
    {
        int center;
        int bottom;
        int top;
        qint32 next;
    };
    // The ticks of prices lower..upper and two more each side. False, with nothing held,
    // past maxTicks of them or unless rowsFall: rows fall as prices rise (a linear,
    // unreversed vertical axis).
    template<typename Map>
    bool build(const Map &py, bool rowsFall, double step, double lower, double upper,
               bool rowsUnderPixel, qint64 maxTicks)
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
            r.top = rowsUnderPixel ? r.bottom : qMin(py(p + step / 2) + 2, r.bottom);
        }
        qint32 next = mTo + 1;
        for (qint32 t = mTo; t >= mFrom; --t) {
            Row &r = mRows[size_t(t - mFrom)];
            if (t < mTo && mRows[size_t(t + 1 - mFrom)].center != r.center)
                next = t + 1;
            r.next = next;
        }
        return true;
    }
    // Whether ticks lo..hi are held.
    bool holds(qint32 lo, qint32 hi) const { return lo >= mFrom && hi <= mTo; }
    const Row &operator[](qint32 t) const { return mRows[size_t(t - mFrom)]; }

private:
    std::vector<Row> mRows;
    qint32 mFrom = 1;
    qint32 mTo = 0;
};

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
    // A bar's largest value and the magnitude of its most negative one, of that type.
    struct Maxima
    {
        qint64 barMax;
        qint64 negMax;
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
    // added since are read. The ticks are of the chart's priceStep, also a key.
    qsizetype update(const ClusterChart &chart, int clusterType, int deltaType);
    const Span *spans() const { return mSpans.data(); }
    const Cell *cells() const { return mCellCopies.data(); }
    // Each cell's price in whole steps, beside cells(); read only of a bar with OnTicks.
    const qint32 *ticks() const { return mTicks.data(); }
    const Maxima *maxima() const { return mMaxima.data(); }
    // Block k holds bars [k * kBlock, (k + 1) * kBlock), for the blocks within update()'s count.
    const Block *blocks() const { return mBlocks.data(); }
    // Whether the footprint painter reads the copies; off, it reads every bar's record (the
    // tests paint both ways).
    static bool &enabled();
    // The rows of the ticks in view, built by the painter for each paint.
    TickRows &rows() { return mRows; }

private:
    const void *mData = nullptr;
    quint64 mRevision = 0;
    int mType = -1;
    int mDeltaType = -1;
    double mStep = 0;
    qsizetype mCount = 0;
    std::vector<Span> mSpans;
    std::vector<Cell> mCellCopies;
    std::vector<qint32> mTicks;
    std::vector<Maxima> mMaxima;
    std::vector<Block> mBlocks;
    TickRows mRows;
};

#endif // CELLSPANS_H
