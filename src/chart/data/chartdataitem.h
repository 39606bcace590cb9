#ifndef CHARTDATAITEM_H
#define CHARTDATAITEM_H

#include "app/fuzzyround.h"
#include "qcustomplot/qcprange.h"

#include <QDateTime>
#include <QString>
#include <QtGlobal>

#include <atomic>
#include <cmath>

// Prices are equal when |a - b| * 1e12 <= min(|a|, |b|); exact when either is 0. The sizes
// are taken with fabs, not a branch on the sign (which comes at random).
inline bool priceEqual(double a, double b)
{
    return std::fabs(a - b) * 1000000000000. <= qMin(std::fabs(a), std::fabs(b));
}


// price rounded to a whole number of ticks; unchanged for a zero tick or a NaN price.
double roundToTick(double price, double tick);

// A tick size that price arithmetic can divide by: finite and not zero.
inline bool usableTick(double tick)
{
    return tick == tick && tick != 0 && qAbs(tick) < 1e300;
}

// Base of every chart item; its three value operations are the whole polymorphic surface.
class ChartDataItem
{
public:
    virtual ~ChartDataItem() = default;
    virtual QCPRange valueRange() const = 0;
    virtual double openPrice(double tick) const = 0;
    virtual double closePrice(double tick) const = 0;

    QDateTime time;
    QDateTime preciseTime;
    QString label;
    qint64 volume = 0;
    qint64 hiddenVolume = 0;
    qint64 deltaTick = 0;
    qint64 deltaAggr = 0;
    qint32 trades = 0;
    qint64 maxTrade = 0;
    qint64 openInterest = -1;
    qint64 oiChange = 0;
    qint32 relativeVolume = -1;
    qint64 dayCumDeltaTick = 0;
    qint64 dayCumDeltaAggr = 0;
    qint64 allCumDeltaTick = 0;
    qint64 allCumDeltaAggr = 0;
    double priceVolumeSum = 0;
    // Six vertical-histogram rows and the hidden volume; further rows key through
    // extraVhistKeys so that every row has a key of its own.
    qint64 vhistKeys[7] = {};
    qint64 extraVhistKeys[3] = {};
    // The side of the position held in the bar (1 long, -1 short, 0 none). Next to cellKeys:
    // the footprint painter reads both of every bar it draws, from one cache line.
    qint32 positionSide = 0;
    // Whether a cell of this bar holds a limit key: unknown until the footprint painter
    // counts them; whoever writes cell keys sets it back to unknown. Last, next to the
    // cells of a footprint bar, which the painter reads with it.
    enum CellKeys : quint8 { CellKeysUnknown = 0, CellKeysNone = 1, CellKeysSome = 2 };
    // A CellKeys whose writes are counted for every bar at once: the painter's copies of
    // which bars hold keys stand while writes() does.
    class CellKeysField
    {
    public:
        CellKeysField() = default;
        CellKeysField(const CellKeysField &) = default;
        CellKeysField &operator=(const CellKeysField &other)
        {
            mValue = other.mValue;
            noteWrite();
            return *this;
        }
        CellKeysField &operator=(CellKeys value)
        {
            mValue = value;
            noteWrite();
            return *this;
        }
        operator CellKeys() const { return CellKeys(mValue); }
        // A write no copy needs to hear of: the painter's count of unknown keys, which finds
        // what already was, or a write to the last bar, which the copies do not hold.
        void setQuietly(CellKeys value) { mValue = value; }
        static quint64 writes() { return sWrites.load(std::memory_order_relaxed); }
        // Counted as a write: what else the copies tell from cellKeys changed (a bar's first
        // hidden level).
        static void noteWrite() { sWrites.fetch_add(1, std::memory_order_relaxed); }

    private:
        quint8 mValue = CellKeysUnknown;
        static inline std::atomic<quint64> sWrites{0};
    };
    CellKeysField cellKeys;

protected:
    ChartDataItem() = default;
    ChartDataItem(const ChartDataItem &) = default;
    ChartDataItem(ChartDataItem &&) = default;
    ChartDataItem &operator=(const ChartDataItem &) = default;
    ChartDataItem &operator=(ChartDataItem &&) = default;
};

// Middle of high and low rounded to the tick; unrounded for tick 0 or a NaN middle.
double tickRoundedMiddle(double high, double low, double tick);

#endif // CHARTDATAITEM_H
