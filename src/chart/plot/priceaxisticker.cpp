/*
 * Chooses the price levels that get a tick and writes their texts for the main and the second
 * instrument. The room two labels need is measured in price steps, stepCount rounds it up to a
 * readable number, and createTickVector lays ticks at multiples of it. Ticks and both text lists
 * are cached: createTickVector has to run before the label methods, because emptying their lists
 * is what makes them format new texts.
 */
#include "chart/plot/priceaxisticker.h"

#include "chart/data/chartdatacontainer.h"
#include "chart/data/chartdataitem.h"
#include "chart/plot/tnaxis.h"
#include "hub/tndata.h"

#include <QFontMetrics>

#include <cmath>

namespace {
// The quotient becomes a whole number before it is multiplied back, so the result sits on the grid
// of m.
double roundToMultiple(double x, double m)
{
    return double(fuzzyRoundWide(x / m)) * m;
}

qint64 ceilTo(qint64 n, qint64 unit)
{
    return fuzzyRoundWide(std::ceil(double(n) / double(unit)) * double(unit));
}
} // namespace

PriceAxisTicker::PriceAxisTicker(TnAxis *axis)
    : mAxis(axis)
{
}

PriceAxisTicker::~PriceAxisTicker() = default;

// Height 0 makes the next createTickVector measure the font again; without this call a changed
// tick font keeps the old height.
void PriceAxisTicker::resetCache()
{
    mLabelHeight = 0;
    mTicks.clear();
    mLabels.clear();
    mSecondLabels.clear();
}

// The result is never below n: 5 gives 8, 12 gives 20, 23 gives 40, 137 gives 200 and 620 gives
// 1000. The tests run from large to small, so each relies on those above it having failed.
qint64 PriceAxisTicker::stepCount(qint64 n)
{
    if (n >= 10000001)
        return ceilTo(n, 10000000);
    if (n >= 1000001)
        return ceilTo(n, 1000000);
    if (n >= 100001)
        return ceilTo(n, 100000);
    if (n >= 10001)
        return ceilTo(n, 10000);
    if (n >= 1001)
        return ceilTo(n, 1000);
    if (n >= 501)
        return 1000;
    if (n >= 101)
        return ceilTo(n, 100);
    if (n >= 51)
        return 100;
    if (n >= 21)
        return ceilTo(n, 20);
    if (n >= 11)
        return 20;
    if (n >= 6)
        return 10;
    if (n == 5)
        return 8;
    if (n >= 3)
        return 4;
    return n;
}

// Not the final spacing: createTickVector ignores the step passed to it and works out its own.
double PriceAxisTicker::getTickStep(const QCPRange &)
{
    const ChartDataContainer *cd = mAxis->chartData();
    return cd ? cd->priceStep : 0;
}

QVector<double> PriceAxisTicker::createTickVector(double, const QCPRange &range)
{
    if (mLabelHeight == 0)
        mLabelHeight = QFontMetrics(mAxis->tickLabelFont())
                           .boundingRect(QStringLiteral("3127,'904568"))
                           .height();
    const ChartDataContainer *cd = mAxis->chartData();
    const double tick = cd ? cd->priceStep : 0;
    mTicks.clear();
    mLabels.clear();
    mSecondLabels.clear();
    if (!cd || !cd->instrument || mLabelHeight < 1 || !usableTick(tick))
        return {};

    // Price steps between the top of the range and pixel row 2 * mLabelHeight, rounded up.
    const double span = std::ceil((range.upper - mAxis->pixelToCoord(2 * mLabelHeight)) / tick);
    // A collapsed axis rect maps pixels to no finite value: no ticks rather than a runaway loop.
    if (!std::isfinite(span) || !std::isfinite(range.lower) || !std::isfinite(range.upper))
        return {};
    qint64 n = fuzzyRoundWide(span);
    if (n < 2)
        n = 1;
    double step = roundToMultiple(double(stepCount(n)) * tick, tick);
    if (step < tick)
        step = tick;

    // Ticks run from one step below the range to one above it: for step 20 and a lower bound of
    // 107, 100 less 20 starts them at 80.
    const double start = roundToMultiple(roundToMultiple(range.lower, step) - step, step);
    const double end = roundToMultiple(roundToMultiple(range.upper, step) + step, step);
    // Each value is put back on the grid so that errors do not add up; the fuzzy test keeps a last
    // tick that lands a hair off end.
    for (double v = start; v < end || qcpFuzzyEqual(v, end); v = roundToMultiple(v + step, step))
        mTicks.append(v);
    return mTicks;
}

QList<QString> PriceAxisTicker::createLabelVector(const QVector<double> &ticks, const QLocale &,
                                                  QChar, int)
{
    // The counts differ after createTickVector has emptied the list; a repeated call for the same
    // ticks returns the cached texts.
    if (ticks.size() != mLabels.size() && !mTicks.isEmpty() && !ticks.isEmpty()) {
        const ChartDataContainer *cd = mAxis->chartData();
        mLabels.clear();
        mLabels.reserve(ticks.size());
        for (double t : ticks)
            mLabels.append(cd && cd->instrument ? TnData::priceToStr(cd->instrument, t, 0) : QString());
    }
    return mLabels;
}

QList<QString> PriceAxisTicker::createSecondLabelVector(const QVector<double> &ticks,
                                                        const QLocale &, QChar, int)
{
    if (ticks.size() != mSecondLabels.size() && !mTicks.isEmpty() && !ticks.isEmpty()) {
        const ChartDataContainer *cd = mAxis->chartData();
        // Without a second instrument or its reference price each tick still gets an empty text,
        // so both lists keep matching indexes.
        const bool usable = cd && cd->instrument2 && !std::isnan(cd->refPrice2);
        mSecondLabels.clear();
        mSecondLabels.reserve(ticks.size());
        for (double t : ticks)
            mSecondLabels.append(usable ? TnData::priceToStr(cd->instrument2, cd->toSecondScale(t), 0)
                                        : QString());
    }
    return mSecondLabels;
}
