/*
 * Copies the study values asked for from a range of bars into one array per series, and turns a
 * series into pixel positions when they are first wanted. read() sets the range and fills the
 * arrays and flag bits; pixels() then maps a whole series and keeps the result until the axis
 * mapping changes or new values are read. Entries sit at the bar's index minus mFrom, so read()
 * has to come first.
 */
#include "chart/paint/studyrows.h"

#include "chart/data/clusterchartitem.h"

namespace ChartPaint {

bool &StudyRows::enabled()
{
    static bool on = true;
    return on;
}

void StudyRows::read(const QList<ClusterChartItem> &bars, int from, int to, const Fields &fields)
{
    // A repeat of the last request is answered from the arrays; after bars change in place,
    // reset() is needed to have them read again.
    if (mRead && mFrom == from && mTo == to && mFields == fields)
        return;
    mRead = true;
    for (bool &m : mMapped)
        m = false;
    mFrom = from;
    mTo = to;
    mFields = fields;
    const bool on = enabled();
    const size_t n = size_t(to - from + 1);
    bool wanted[SeriesCount] = {};
    if (on) {
        for (int k = 0; k < 5; ++k)
            wanted[Average0 + k] = fields.averages;
        wanted[Rsi] = wanted[RsiAverage] = fields.rsi;
        wanted[Atr] = fields.atr;
        wanted[SupertrendUpper] = wanted[SupertrendLower] = fields.supertrend;
        wanted[Twap] = fields.twap;
        for (int m = 0; m < 4; ++m)
            wanted[VwapValue0 + m] = wanted[VwapDeviation0 + m] = m < fields.vwapRows;
    }
    double *out[SeriesCount];
    for (int s = 0; s < SeriesCount; ++s) {
        // An unwanted series is emptied, since row() takes an empty array as NaN throughout and
        // old values would otherwise show.
        if (wanted[s])
            mSeries[s].resize(n);
        else
            mSeries[s].clear();
        out[s] = wanted[s] ? mSeries[s].data() : nullptr;
    }
    const bool anyFlags
            = on && (fields.twap || fields.supertrend || fields.unfinished || fields.vwapRows > 0);
    if (anyFlags)
        mFlags.assign(n, 0);
    else
        mFlags.clear();
    if (!on)
        return;

    const int vwapRows = qMin(fields.vwapRows, 4);
    const ClusterChartItem *b = bars.constData();
    constexpr int kAhead = 8;
    for (int i = from; i <= to; ++i) {
        const size_t k = size_t(i - from);
        // The fetch ahead stays within the range: with to = 20, bar 12 fetches bar 20 and bar 13
        // fetches nothing.
        if (i + kAhead <= to) {
            const ClusterChartItem &ahead = b[i + kAhead];
            __builtin_prefetch(&ahead.rci);
            __builtin_prefetch(&ahead.movingAverages[4]);
            __builtin_prefetch(&ahead.twap);
            __builtin_prefetch(&ahead.vwapPoints[1]);
            __builtin_prefetch(&ahead.vwapPoints[3]);
        }
        const ClusterChartItem &bar = b[i];
        quint8 f = 0;
        if (fields.averages) {
            for (int a = 0; a < 5; ++a)
                out[Average0 + a][k] = bar.movingAverages[a];
        }
        if (fields.rsi) {
            out[Rsi][k] = bar.rci;
            out[RsiAverage][k] = bar.rciAverage;
        }
        if (fields.atr)
            out[Atr][k] = bar.atr;
        if (fields.supertrend) {
            out[SupertrendUpper][k] = bar.supertrendUpper;
            out[SupertrendLower][k] = bar.supertrendLower;
            if (bar.supertrendDirection == -1)
                f |= SupertrendFalling;
        }
        if (fields.twap) {
            out[Twap][k] = bar.twap;
            if (bar.twapCount < 2)
                f |= TwapStart;
        }
        if (fields.unfinished && bar.unfinishedHigh < 0 && bar.unfinishedLow < 0)
            f |= NoUnfinished;
        for (int m = 0; m < vwapRows; ++m) {
            const VwapPoint &pt = bar.vwapPoints[m];
            out[VwapValue0 + m][k] = pt.vwapValue;
            out[VwapDeviation0 + m][k] = pt.deviation;
            // Rows 0 to 3 give 2, 4, 8 and 16; a fifth would land on SupertrendFalling's 32.
            if (pt.periodStart)
                f |= quint8(VwapStart0 << m);
        }
        if (anyFlags)
            mFlags[k] = f;
    }
}

StudyRows::Pixels StudyRows::pixels(int series, const AxisPixels &map)
{
    // Kept pixels belong to one mapping, so another one makes every series unmapped, not just this
    // one.
    if (!mMap || !mMap->sameAs(map)) {
        mMap.reset();
        mMap.emplace(map);
        for (bool &m : mMapped)
            m = false;
    }
    const std::vector<double> &values = mSeries[series];
    std::vector<int> &out = mPixels[series];
    if (!mMapped[series]) {
        mMapped[series] = true;
        out.resize(values.size());
        // NaN maps to a pixel no caller reads.
        map.map(values.data(), out.data(), values.size());
    }
    // Points into mPixels, so it holds until this series is mapped again. A series that was not
    // read has no entries to index.
    return Pixels(out.data(), mFrom);
}

} // namespace ChartPaint
