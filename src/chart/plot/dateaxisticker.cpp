/*
 * Chooses which bar indexes get a tick on the time axis and what text stands under them.
 * createTickVector() measures a sample label once, turns the widths into bar steps and keeps the
 * ticks until the view, the pixel width or the bar count has changed enough. Each rebuild empties
 * mLabels, which makes createLabelVector() write the texts anew; otherwise it serves the kept
 * ones. The ticks therefore have to be made before the labels, and resetCache() is needed when the
 * font or the form of the labels changes, because the measured widths are otherwise kept.
 */
#include "chart/plot/dateaxisticker.h"

#include "chart/data/chartdatacontainer.h"
#include "chart/data/chartdataitem.h"
#include "chart/plot/tnaxis.h"
#include "qcustomplot/qcaxisrect.h"
#include "hub/tndata.h"
#include "app/tnqmltype.h"
#include "trading/tradetexts.h"

#include <QFontMetrics>

#include <algorithm>
#include <cmath>

bool rangeContainsFuzzy(const QCPRange &range, double value)
{
    return (range.lower < value || qcpFuzzyEqual(value, range.lower))
        && (value < range.upper || qcpFuzzyEqual(value, range.upper));
}

DateAxisTicker::DateAxisTicker(TnAxis *axis)
    : mAxis(axis)
    , mDateFormat(TradeTexts::shortDateFormat() + QStringLiteral(" ddd"))
{
}

DateAxisTicker::~DateAxisTicker() = default;

// A zero mBarLabelWidth is the sign to measure again, and the equal cached bounds give a cached
// size of 0, which forces a rebuild for any range that is not empty.
void DateAxisTicker::resetCache()
{
    mBarLabelWidth = 0;
    mDateLabelWidth = 0;
    mDateFormat.clear();
    mCachedLower = -1;
    mCachedUpper = -1;
    mCachedCount = 0;
    mTicks.clear();
    mLabels.clear();
}

// createTickVector() ignores this step and derives its own from the label widths, so the constant
// does not space the ticks.
double DateAxisTicker::getTickStep(const QCPRange &)
{
    return 1.0;
}

// Reads the container without a null test; both callers make sure of it first.
bool DateAxisTicker::isDailyTimeFrame() const
{
    const ChartDataContainer *cd = mAxis->chartData();
    return cd->chartType == TnQmlType::TimeFrame && cd->timeFrame >= 86400;
}

QVector<double> DateAxisTicker::createTickVector(double, const QCPRange &range)
{
    ChartDataContainer *cd = mAxis->chartData();
    // While a load runs, its jobs write the bars: the axis waits for the loaded chart.
    const bool empty = !cd || cd->loading || cd->isEmpty();
    // The first bar's label stands in for all the others' widths. A width of 40 gives a gap of 24.
    // A date format already set is kept; after resetCache() it is chosen here by time frame.
    if (mBarLabelWidth == 0 && !empty) {
        const ChartDataItem *first = cd->item(0);
        const QFontMetrics fm(mAxis->tickLabelFont());
        mBarLabelWidth = fm.boundingRect(first->label).width();
        mBarLabelGap = int(std::ceil(0.6 * mBarLabelWidth));
        if (mDateFormat.isEmpty())
            mDateFormat = isDailyTimeFrame() ? QStringLiteral("yyyy")
                                             : TradeTexts::shortDateFormat() + QStringLiteral(" ddd");
        mDateLabelWidth = fm.boundingRect(first->time.date().toString(mDateFormat)).width();
    }
    if (mBarLabelWidth < 1 || empty) {
        mTicks.clear();
        mLabels.clear();
        return {};
    }

    const qint64 n = cd->count();
    const QCPAxisRect *rect = mAxis->axisRect();
    const double size = range.upper - range.lower;
    const double cachedSize = mCachedUpper - mCachedLower;
    // Any loss of bars counts, but growth only above one percent: from 1000 bars, 1010 keeps the
    // ticks (0.99) and 1011 rebuilds them (1.09).
    const bool countChanged = n != mCachedCount
        && (n < mCachedCount || double(n - mCachedCount) * 100 / double(n) > 1);
    bool rebuild;
    // Kept apart because the percentages below divide by size. On a range 200 bars wide, a shift
    // of 2 is exactly one percent and keeps the ticks; a shift of 3 rebuilds them.
    if (size == 0)
        rebuild = countChanged;
    else
        rebuild = cachedSize == 0 || std::fabs(size - cachedSize) * 100 / size > 1 || countChanged
            || (size > 0 && std::fabs(range.upper - mCachedUpper) * 100 / size > 1);
    if (rect->width() != mCachedWidth)
        rebuild = true;
    if (!rebuild)
        return mTicks;

    mTicks.clear();
    mLabels.clear();
    double m = 0;
    // The small charts have no left axis: asking for one would log a warning per paint.
    const QCPAxis *left = rect->axisCount(QCPAxis::atLeft) > 0 ? rect->axis(QCPAxis::atLeft, 0)
                                                                : nullptr;
    if (left && left->visible())
        m = rect->left() - left->clipRect().left();
    double o = 1;
    const QCPAxis *right = rect->axisCount(QCPAxis::atRight) > 0
            ? rect->axis(QCPAxis::atRight, 0)
            : nullptr;
    if (right && right->visible())
        o = right->clipRect().right() - rect->right() + 1;

    // The room for a date, 1.6 of its widths, as a whole number of bars. createLabelVector() uses
    // it to keep dates apart.
    mDateStep = int(std::ceil(mAxis->pixelToCoord(m + std::ceil(1.6 * mDateLabelWidth)) - range.lower));
    const double firstPixel = std::max<double>(mBarLabelGap, std::ceil(0.6 * mDateLabelWidth)) - m;
    const double first = std::max({0.0, std::ceil(range.lower), std::ceil(mAxis->pixelToCoord(firstPixel))});
    double step = std::ceil(mAxis->pixelToCoord(m + mBarLabelWidth + mBarLabelGap) - range.lower);
    // Written as a negation so that NaN also ends up as 1; a step of zero or below would keep the
    // loop below from ending.
    if (!(step >= 2))
        step = 1;
    // The end is exclusive, so with 500 bars the last possible tick is 499.
    const double end = std::min({std::ceil(range.upper), double(n),
                                 std::floor(mAxis->pixelToCoord(rect->right() - rect->left() + o - mBarLabelGap))});
    for (double v = first; v < end; v += step)
        mTicks.append(v);
    // Leaves one tick in the middle of the view, so that the axis still has a place for a label.
    if (mTicks.isEmpty())
        mTicks.append((range.lower + range.upper) * 0.5);

    mCachedLower = range.lower;
    mCachedUpper = range.upper;
    mCachedCount = qint32(n);
    mCachedWidth = rect->width();
    return mTicks;
}

QList<QString> DateAxisTicker::createLabelVector(const QVector<double> &ticks, const QLocale &,
                                                 QChar, int)
{
    if (!mLabels.isEmpty()) {
        if (ticks.size() == mLabels.size())
            return mLabels;
        // The range moved less than the rebuild threshold and the engine trimmed a cached
        // tick: hand back the labels of the ticks that remain, so none lands on a neighbour.
        QList<QString> kept;
        kept.reserve(ticks.size());
        for (double t : ticks) {
            const int k = mTicks.indexOf(t);
            kept.append(k >= 0 && k < mLabels.size() ? mLabels.at(k) : QString());
        }
        return kept;
    }
    if (mTicks.isEmpty())
        return {};
    ChartDataContainer *cd = mAxis->chartData();
    const qint64 n = cd ? cd->count() : 0;
    const bool daily = cd && isDailyTimeFrame();
    QList<QString> labels;
    labels.reserve(ticks.size());
    QDate prev(1900, 1, 1);
    // Starting one date step below zero lets even bar 0 carry a date: with a step of 12, 0 - 12 >=
    // -12 holds. With 1900 as the previous date, the first tick on a bar gets its date, unless its
    // label already contains it.
    qint64 lastDated = -qint64(mDateStep);
    for (double tick : ticks) {
        const qint64 i = fuzzyRound(tick);
        if (i < 0 || i >= n) {
            labels.append(QString());
            continue;
        }
        const ChartDataItem *item = cd->item(i);
        QString label = item->label;
        const QDate d = item->time.date();
        const bool isNew = daily ? d.year() > prev.year() : d > prev;
        if (isNew && i - mDateStep >= lastDated) {
            // A label that carries its date already (a day's "9 Dec 2026") gets no second line.
            const QString date = d.toString(mDateFormat);
            if (!label.contains(date))
                label += QLatin1Char('\n') + date;
            lastDated = i;
        }
        prev = d;
        labels.append(label);
    }
    // A lone tick that falls on no bar shows this placeholder instead of an empty axis.
    if (labels.size() == 1 && labels.first().isEmpty())
        labels.first() = QStringLiteral("Time\nDate");
    mLabels = labels;
    return mLabels;
}
