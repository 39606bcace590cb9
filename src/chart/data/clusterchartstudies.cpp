// Studies of the chart document: ATR, the RCI oscillator, SuperTrend, pivot points and
// moving averages. Values are cached in the bars; every chain over earlier bars is walked
// iteratively so that long charts cost no stack.
#include "chart/data/clusterchart.h"

#include "hub/tndata.h"

#include <cmath>

namespace {
// Computes the studies and stores most results in the bars, where NaN means not computed or not
// available. The calc methods read the settings, clear the old values and walk the bars upwards,
// so that each bar can build on the finished ones before it; the value methods work out a single
// bar. Average true range and SuperTrend share one smoothing routine. Pivot points are kept as a
// list of periods instead, which is extended when a new period opens and rebuilt when that is not
// possible.
constexpr qint32 kTickChart = 7;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Wilder's smoothing of the true range into field, from the nearest earlier bar that has
// a value (or from bar 0). Returns NaN, storing nothing, when a true range on the way is
// missing. onValue sees each value computed.
template<typename OnValue>
double smoothTrueRange(QList<ClusterChartItem> &bars, qint64 i, qint32 p,
                       double ClusterChartItem::*field, OnValue onValue)
{
    // Walks back over bars that lack a value but have a true range. It stops at a stored value, at
    // a gap or before bar 0. The true range of bar i itself is not looked at, so callers test it
    // first.
    qint64 k = i - 1;
    while (k >= 0 && std::isnan(bars.at(k).*field) && !std::isnan(bars.at(k).trueRange))
        --k;
    double a = kNaN;
    if (k >= 0) {
        // NaN here means the walk hit a bar with neither value nor true range. The average cannot
        // cross such a gap, so the bars after it get no value either.
        a = bars.at(k).*field;
        if (std::isnan(a))
            return kNaN;
    }
    // Early bars take the plain mean so far, later ones give the new range a weight of 1/p. With p
    // = 3 and ranges 2, 4, 6, 8 the values are 2, 3, 4 and (4 * 2 + 8) / 3 = 5.33.
    for (qint64 j = k + 1; j <= i; ++j) {
        const double tr = bars.at(j).trueRange;
        if (j == 0)
            a = tr;
        else if (j < p - 1)
            a = (a * double(j) + tr) / double(j + 1);
        else
            a = (a * double(p - 1) + tr) / double(p);
        bars[j].*field = a;
        onValue(a);
    }
    return a;
}
} // namespace

// Returns the stored value or computes it on demand, filling the earlier bars that lack one. NaN
// comes back for an index outside the bars, a missing true range or a period below 2.
double ClusterChart::atrValue(qint64 i)
{
    if (i < 0 || i >= bars.size())
        return kNaN;
    double v = bars.at(i).atr;
    if (std::isnan(v) && !std::isnan(bars.at(i).trueRange) && atrPeriod >= 2) {
        // The smoothing may fill several bars at once, so the callback lets each of them raise
        // atrMax, not just bar i.
        v = smoothTrueRange(bars, i, atrPeriod, &ClusterChartItem::atr, [this](double a) {
            if (a > atrMax)
                atrMax = a;
        });
    }
    if (!std::isnan(v) && v > atrMax)
        atrMax = v;
    return v;
}

void ClusterChart::calcAtr()
{
    if (!stATR.getBool(QStringLiteral("Show")))
        return;
    atrPeriod = stATR.getInt(QStringLiteral("Period"));
    // Clearing and computing can share one pass, because a value depends only on lower bars, which
    // are already renewed when bar i is reached.
    for (qint64 i = 0; i < bars.size(); ++i) {
        bars[i].atr = kNaN;
        atrValue(i);
    }
}

// Compares the mean rise with the mean fall of the closes over p bars, each mean taken over its
// own number of moves rather than over p. The result lies between 0 and 100 and is stored in the
// bar.
double ClusterChart::rciValue(qint64 e)
{
    if (e < 0 || e >= bars.size())
        return kNaN;
    const qint32 p = rciPeriod;
    double v = bars.at(e).rci;
    // The first p - 1 bars have too few closes before them and stay NaN.
    if (!std::isnan(v) || e < p - 1 || p < 2)
        return v;
    double gains = 0;
    double losses = 0;
    int up = 0;
    int down = 0;
    // p bars give p - 1 changes. For p = 4 and closes 10, 12, 11, 14 the rises 2 and 3 average 2.5
    // and the fall averages 1, so the result is 100 - 100 / 3.5 = 71.4.
    for (qint64 k = e - p + 2; k <= e; ++k) {
        const double d = bars.at(k).close - bars.at(k - 1).close;
        if (d == 0)
            continue;
        if (d > 0) {
            gains += d;
            ++up;
        } else {
            // A missing close makes d NaN, which also lands here. The sum turns NaN and so does
            // the result, which marks the bar as having no value.
            losses += -d;
            ++down;
        }
    }
    // No falls gives the top value and avoids dividing by zero; a window of equal closes ends here
    // too.
    if (down == 0) {
        v = 100;
    } else {
        const double meanLoss = losses / down;
        if (meanLoss == 0) {
            v = 100;
        } else {
            // Without rises the divisor 1 keeps 0 / 0 away, and the result becomes 0.
            const double meanGain = gains / (up > 0 ? up : 1);
            v = 100 - 100 / (1 + meanGain / meanLoss);
        }
    }
    bars[e].rci = v;
    return v;
}

void ClusterChart::calcRci()
{
    if (!stRCI.getBool(QStringLiteral("Show")))
        return;
    rciPeriod = stRCI.getInt(QStringLiteral("Period"));
    for (qint64 i = 0; i < bars.size(); ++i) {
        bars[i].rciAverage = kNaN;
        bars[i].rci = kNaN;
        rciValue(i);
    }
}

// Mean of the stored rci values of the n bars ending at e. It computes no missing ones, so
// calcRci() or rciValue() has to run first.
double ClusterChart::averageValue(qint64 e, qint64 n) const
{
    // NaN means the window would start before bar 0. An empty window, or one holding only NaN
    // values, gives 0 instead.
    if (e < 0 || e >= bars.size() || e + 1 < n)
        return kNaN;
    if (n <= 0)
        return 0;
    double sum = 0;
    int count = 0;
    for (qint64 k = e - n + 1; k <= e; ++k) {
        const double v = bars.at(k).rci;
        if (!std::isnan(v)) {
            sum += v;
            ++count;
        }
    }
    return count > 0 ? sum / count : 0;
}

// Same smoothing as atrValue() but with its own period and field, so the two studies do not
// disturb each other's values.
double ClusterChart::supertrendAtr(qint64 i)
{
    if (i < 0 || i >= bars.size())
        return kNaN;
    const double v = bars.at(i).supertrendAtr;
    if (!std::isnan(v) || std::isnan(bars.at(i).trueRange))
        return v;
    return smoothTrueRange(bars, i, supertrendPeriod, &ClusterChartItem::supertrendAtr,
                           [](double) {});
}

// Fills one bar from the bar before it, which must be done already; it does not go back to compute
// it. A bar that has an upper band is left alone.
void ClusterChart::supertrendValue(qint64 i)
{
    if (i < 0 || i >= bars.size() || !std::isnan(bars.at(i).supertrendUpper))
        return;
    const double a = supertrendAtr(i);
    if (std::isnan(a))
        return;
    // Taken only after supertrendAtr(), which writes to the list through operator[] and could
    // detach it from a shared copy.
    ClusterChartItem &bar = bars[i];
    const double mid = (bar.high + bar.low) / 2;
    bar.supertrendUpper = mid + a * supertrendMultiplier;
    bar.supertrendLower = mid - a * supertrendMultiplier;
    // Bar 0, like a bar after one without bands, keeps its raw bands and the direction it had.
    if (i == 0)
        return;
    const ClusterChartItem &prev = bars.at(i - 1);
    if (std::isnan(prev.supertrendUpper) || std::isnan(prev.supertrendLower))
        return;
    // The upper band may fall but not rise until a close breaks above it. With a previous band of
    // 110 and a new one of 112, a previous close of 108 keeps 110, while 111 lets 112 stand. The
    // lower band mirrors this.
    if (bar.supertrendUpper >= prev.supertrendUpper && prev.close <= prev.supertrendUpper)
        bar.supertrendUpper = prev.supertrendUpper;
    if (bar.supertrendLower <= prev.supertrendLower && prev.close >= prev.supertrendLower)
        bar.supertrendLower = prev.supertrendLower;
    // Compares with the bands as adjusted above, so this has to come last. An upward direction
    // ends on a close below the lower band, and it returns on a close above the upper one.
    if (prev.supertrendDirection == 1)
        bar.supertrendDirection = bar.close < bar.supertrendLower ? -1 : 1;
    else
        bar.supertrendDirection = bar.close > bar.supertrendUpper ? 1 : prev.supertrendDirection;
}

void ClusterChart::calcSupertrend()
{
    if (!stSupertrend.getBool(QStringLiteral("Show")))
        return;
    supertrendPeriod = stSupertrend.getInt(QStringLiteral("Period"));
    // The setting holds tenths: 30 means a multiplier of 3.0, and anything below 10 is refused by
    // the next test.
    supertrendMultiplier = stSupertrend.getInt(QStringLiteral("Multiplier2")) / 10.0;
    if (supertrendPeriod < 2 || supertrendMultiplier < 1.0 || bars.isEmpty())
        return;
    for (qint64 i = 0; i < bars.size(); ++i) {
        ClusterChartItem &bar = bars[i];
        bar.supertrendAtr = bar.supertrendLower = bar.supertrendUpper = kNaN;
        // The start direction is up, and bars for which supertrendValue() returns early keep it.
        bar.supertrendDirection = 1;
        supertrendValue(i);
    }
}

// A period opened at the last bars: its levels from the bars of the period before, which
// the last entry starts. The entries come out as the whole pass makes them; false where the
// bars do not lie so (that pass is then needed).
namespace {
// The caller guarantees a non-empty pivotPeriods whose last entry starts before last. Nothing is
// changed when it returns false.
bool appendPivotPeriod(ClusterChart &chart, qint32 period, const QDateTime &last)
{
    const QList<ClusterChartItem> &bars = chart.bars;
    QList<PivotPeriod> &pivotPeriods = chart.pivotPeriods;
    PivotPeriod &prev = pivotPeriods.last();
    const qint64 n = bars.size();
    const auto startOf = [&chart, &bars, period](qint64 k) {
        return TnData::barBeginTime(chart.periodTime(bars.at(k)), period, chart.instrument);
    };
    // The first bar of the new period; only a few bars back.
    qint64 open = n - 1;
    // Looks back over at most the last eight bars. If the new period began earlier, the test below
    // gives up and leaves the work to the full pass.
    while (open > prev.firstBar + 1 && open > n - 8 && startOf(open - 1) == last)
        --open;
    if (open <= prev.firstBar || prev.firstBar < 1 || startOf(open - 1) == last)
        return false;
    // The bar before the previous entry ends another period; every bar from its first on
    // lies in it.
    if (startOf(prev.firstBar - 1) == prev.start)
        return false;
    const ClusterChartItem &first = bars.at(prev.firstBar);
    double h = first.high;
    double l = first.low;
    double c = first.close;
    for (qint64 k = prev.firstBar; k < open; ++k) {
        const ClusterChartItem &bar = bars.at(k);
        // A bar of another period in between means that the last entry is not the direct
        // predecessor, so its range would be the wrong base.
        if (startOf(k) != prev.start)
            return false;
        if (k == prev.firstBar)
            continue;
        if (bar.high > h)
            h = bar.high;
        if (bar.low < l)
            l = bar.low;
        if (!std::isnan(bar.close))
            c = bar.close;
    }
    // Must happen before append(), which can move the list's storage and leave prev dangling.
    prev.lastBar = qint32(open - 1);
    // Without a full set of high, low and close there is no new entry, but the previous one is
    // still closed and the call counts as done.
    if (!std::isnan(h) && !std::isnan(l) && !std::isnan(c)) {
        PivotPeriod pv;
        pv.start = last;
        pv.firstBar = qint32(open);
        // With high 110, low 100 and close 108 the pivot is 106, the supports are 102, 96 and 92,
        // and the resistances 112, 116 and 122. calcPivotPoints() has the same formulas; change
        // both together.
        pv.pp = (h + l + c) / 3;
        pv.s1 = 2 * pv.pp - h;
        pv.r1 = 2 * pv.pp - l;
        pv.s2 = pv.pp - (h - l);
        pv.r2 = pv.pp + (h - l);
        pv.s3 = l - 2 * (h - pv.pp);
        pv.r3 = h + 2 * (pv.pp - l);
        pivotPeriods.append(pv);
    }
    return true;
}
} // namespace

// Does nothing more while the last bar stays in the last entry's period, so repeated calls are
// cheap. The entries do not record the period length they were built with; emptying pivotPeriods
// is what forces a rebuild.
void ClusterChart::calcPivotPoints()
{
    if (!stPivotPoints.getBool(QStringLiteral("Show")) || chartType == kTickChart
        || bars.isEmpty())
        return;
    bool ok = false;
    const qint32 p = stPivotPoints.getString(QStringLiteral("Period")).toInt(&ok, 10);
    const qint32 period = ok ? p : 0;
    // The pivot period must be longer than a bar. A setting that is not a number counts as 0 and
    // so ends here for any time frame of 0 or more.
    if (timeFrame >= period)
        return;
    const QDateTime last = TnData::barBeginTime(periodTime(bars.constLast()), period, instrument);
    if (!pivotPeriods.isEmpty() && pivotPeriods.constLast().start < last
        && !appendPivotPeriod(*this, period, last))
        pivotPeriods.clear();
    if (!pivotPeriods.isEmpty())
        return;
    QDateTime start = TnData::barBeginTime(periodTime(bars.constFirst()), period, instrument);
    // Levels come from a finished earlier period, so bars that all lie in one period give none.
    if (!(start < last) || bars.size() < 2)
        return;
    double h = bars.at(0).high;
    double l = bars.at(0).low;
    double c = bars.at(0).close;
    // Gathers high, low and last close until the period's start changes. The change turns them
    // into levels for the period that opens, so the first period gets no entry and the last one
    // keeps lastBar at -1.
    for (qint64 k = 1; k < bars.size(); ++k) {
        const ClusterChartItem &bar = bars.at(k);
        const QDateTime s = TnData::barBeginTime(periodTime(bar), period, instrument);
        if (s == start) {
            if (bar.high > h)
                h = bar.high;
            if (bar.low < l)
                l = bar.low;
            if (!std::isnan(bar.close))
                c = bar.close;
            continue;
        }
        if (!pivotPeriods.isEmpty())
            pivotPeriods.last().lastBar = qint32(k - 1);
        if (!std::isnan(h) && !std::isnan(l) && !std::isnan(c)) {
            PivotPeriod pv;
            pv.start = s;
            pv.firstBar = qint32(k);
            pv.pp = (h + l + c) / 3;
            pv.s1 = 2 * pv.pp - h;
            pv.r1 = 2 * pv.pp - l;
            pv.s2 = pv.pp - (h - l);
            pv.r2 = pv.pp + (h - l);
            pv.s3 = l - 2 * (h - pv.pp);
            pv.r3 = h + 2 * (pv.pp - l);
            pivotPeriods.append(pv);
        }
        start = s;
        // The bar that opened the new period is also the first of its range.
        h = bar.high;
        l = bar.low;
        c = bar.close;
    }
}

void ClusterChart::updateMovingAverageFlag()
{
    movingAverageOn = false;
    for (int n = 1; n <= 5; ++n) {
        // The same limit of 2 as in calcMovingAverages(), where a smaller period switches the line
        // off.
        if (stMovingAverage.getInt(QStringLiteral("Period") + QString::number(n)) >= 2) {
            movingAverageOn = true;
            return;
        }
    }
}

namespace {
// Mean of the closes of bars first..last, NaN closes skipped; 0 when all are NaN.
double meanClose(const QList<ClusterChartItem> &bars, qint64 first, qint64 last)
{
    double sum = 0;
    int count = 0;
    for (qint64 k = first; k <= last; ++k) {
        const double c = bars.at(k).close;
        if (!std::isnan(c)) {
            sum += c;
            ++count;
        }
    }
    return count > 0 ? sum / count : 0;
}
} // namespace

// Empty bars (NaN close) have no exponential value but do not end the average: it goes
// on from the last bar that has one.
double ClusterChart::movingAverageValue(qint64 e, int n, int period, int type) const
{
    if (e < 0 || e >= bars.size() || n < 0 || n > 4 || period < 1)
        return kNaN;
    // Type 1 is the simple mean, which has a value from bar period - 1 on. The exponential one
    // starts a bar later, since the first period closes only form its seed.
    if (type == 1)
        return e + 1 < period ? kNaN : meanClose(bars, e - period + 1, e);
    if (e < period || std::isnan(bars.at(e).close))
        return kNaN;
    const double alpha = 2.0 / (period + 1);
    qint64 k = e - 1;
    double v = kNaN;
    // Looks for the nearest stored value to continue from. It is taken as it is, so slot n must
    // hold values of the same period and type.
    while (k >= period) {
        v = bars.at(k).movingAverages[n];
        if (!std::isnan(v))
            break;
        --k;
    }
    // Nothing stored: start from the mean of the first closes. With period 3, alpha is 0.5; closes
    // 10, 11, 12 seed 11, and a close of 15 gives 0.5 * 15 + 0.5 * 11 = 13.
    if (std::isnan(v)) {
        v = meanClose(bars, 0, period - 1);
        k = period - 1;
    }
    // Carries the average over the bars between the starting point and e that have a close but no
    // stored value. Nothing is stored here, as the method is const.
    for (qint64 j = k + 1; j < e; ++j) {
        const double c = bars.at(j).close;
        if (!std::isnan(c))
            v = alpha * c + (1 - alpha) * v;
    }
    return alpha * bars.at(e).close + (1 - alpha) * v;
}

void ClusterChart::calcMovingAverages()
{
    int periods[5];
    int types[5];
    for (int n = 0; n < 5; ++n) {
        const QString digit = QString::number(n + 1);
        periods[n] = stMovingAverage.getInt(QStringLiteral("Period") + digit);
        types[n] = stMovingAverage.getString(QStringLiteral("Type") + digit)
                        == QLatin1String("S")
                ? 1
                : 2;
    }
    // Each bar finds the value of the bar before it stored, so the walk is linear; a
    // run of empty bars is passed by the running value.
    double running[5] = {kNaN, kNaN, kNaN, kNaN, kNaN};
    for (qint64 e = 0; e < bars.size(); ++e) {
        ClusterChartItem &bar = bars[e];
        for (int n = 0; n < 5; ++n) {
            bar.movingAverages[n] = kNaN;
            const int p = periods[n];
            // A line that is switched off keeps the NaN just written, which also wipes values from
            // an earlier setting.
            if (p < 2)
                continue;
            if (types[n] == 1) {
                bar.movingAverages[n] = movingAverageValue(e, n, p, 1);
                continue;
            }
            if (e < p)
                continue;
            // The seed is set before the test for an empty bar, so an empty bar p does not leave
            // the running value NaN for the rest of the chart.
            if (e == p)
                running[n] = meanClose(bars, 0, p - 1);
            const double c = bar.close;
            if (std::isnan(c))
                continue;
            const double alpha = 2.0 / (p + 1);
            // Has to stay in step with the formula and seed in movingAverageValue(), which
            // continues from the values stored here.
            running[n] = alpha * c + (1 - alpha) * running[n];
            bar.movingAverages[n] = running[n];
        }
    }
}
