#ifndef STUDYROWS_H
#define STUDYROWS_H

#include "chart/paint/chartpaintutil.h"

#include <QList>
#include <QtGlobal>

#include <limits>
#include <optional>
#include <vector>

class ClusterChartItem;

namespace ChartPaint {

// The study values of a run of bars, read in one pass for every study line of a paint. A
// bar is large and each line read only a few of its bytes, so a pass per line fetched the
// bars' memory again and again. An entry is NaN where the bar's value was NaN when read (or
// where the rows are off or the field was not asked for): the painter then reads the bar,
// and computes the value there as before, so the lines are the same either way.
class StudyRows
{
public:
    enum Series {
        Average0 = 0, // .. Average0 + 4
        Rsi = 5,
        RsiAverage,
        Atr,
        SupertrendUpper,
        SupertrendLower,
        Twap,
        VwapValue0, // .. VwapValue0 + 3
        VwapDeviation0 = VwapValue0 + 4, // .. VwapDeviation0 + 3
        SeriesCount = VwapDeviation0 + 4
    };
    // Bits of flags(): a TWAP period's first bar, a VWAP row's (VwapStart0 << row), a
    // falling SuperTrend, a bar without unfinished auction lines.
    enum Flag : quint8 { TwapStart = 1, VwapStart0 = 2, SupertrendFalling = 32, NoUnfinished = 64 };

    // What a paint reads.
    struct Fields
    {
        int vwapRows = 0;
        bool twap = false;
        bool averages = false;
        bool rsi = false;
        bool atr = false;
        bool supertrend = false;
        bool unfinished = false;
        bool operator==(const Fields &o) const
        {
            return vwapRows == o.vwapRows && twap == o.twap && averages == o.averages
                    && rsi == o.rsi && atr == o.atr && supertrend == o.supertrend
                    && unfinished == o.unfinished;
        }
    };

    class Row
    {
    public:
        Row() = default;
        double operator[](int i) const
        {
            return mBase ? mBase[i - mFrom] : std::numeric_limits<double>::quiet_NaN();
        }

    private:
        friend class StudyRows;
        Row(const double *base, int from) : mBase(base), mFrom(from) {}
        const double *mBase = nullptr;
        int mFrom = 0;
    };

    class Pixels
    {
    public:
        Pixels() = default;
        int operator[](int i) const { return mBase[i - mFrom]; }

    private:
        friend class StudyRows;
        Pixels(const int *base, int from) : mBase(base), mFrom(from) {}
        const int *mBase = nullptr;
        int mFrom = 0;
    };

    // Forgets what was read: the next read() reads the bars again. Called at every paint.
    void reset() { mRead = false; }
    // Reads fields of bars from..to (from <= to, both within bars) unless this paint read
    // them already.
    void read(const QList<ClusterChartItem> &bars, int from, int to, const Fields &fields);
    // Valid for from..to of the last read().
    Row row(int series) const
    {
        const std::vector<double> &v = mSeries[series];
        return Row(v.empty() ? nullptr : v.data(), mFrom);
    }
    // map(v) of each value row(series) reads, mapped in one run (the same pixels as map;
    // read only where the row's value is not NaN). Kept for the paint while map maps the
    // same.
    Pixels pixels(int series, const AxisPixels &map);
    // The Flag bits of bar i; 0 where not read.
    quint8 flags(int i) const { return mFlags.empty() ? 0 : mFlags[size_t(i - mFrom)]; }

    // Off, nothing is read and every painter reads the bars: the plain path the rows are
    // compared with.
    static bool &enabled();

private:
    bool mRead = false;
    int mFrom = 0;
    int mTo = -1;
    Fields mFields;
    std::vector<double> mSeries[SeriesCount];
    std::vector<quint8> mFlags;
    std::optional<AxisPixels> mMap;
    std::vector<int> mPixels[SeriesCount];
    bool mMapped[SeriesCount] = {};
};

} // namespace ChartPaint

#endif // STUDYROWS_H
