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

#include <vector>

class ClusterChart;

class CellSpans
{
public:
    enum Flag : quint8 {
        // High and low are numbers: the bar draws.
        Valid = 1,
        HasCells = 2,
        // Open and close are numbers: bodyHigh and bodyLow hold.
        HasBody = 4,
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
    // added since are read.
    qsizetype update(const ClusterChart &chart, int clusterType, int deltaType);
    const Span *spans() const { return mSpans.data(); }
    const Cell *cells() const { return mCellCopies.data(); }
    const Maxima *maxima() const { return mMaxima.data(); }
    // Block k holds bars [k * kBlock, (k + 1) * kBlock), for the blocks within update()'s count.
    const Block *blocks() const { return mBlocks.data(); }
    // Whether the footprint painter reads the copies; off, it reads every bar's record (the
    // tests paint both ways).
    static bool &enabled();

private:
    const void *mData = nullptr;
    quint64 mRevision = 0;
    int mType = -1;
    int mDeltaType = -1;
    qsizetype mCount = 0;
    std::vector<Span> mSpans;
    std::vector<Cell> mCellCopies;
    std::vector<Maxima> mMaxima;
    std::vector<Block> mBlocks;
};

#endif // CELLSPANS_H
