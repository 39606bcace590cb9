/*
 * Turns an axis range into tick positions and their labels. generate() drives the work: it derives
 * a step, lays out ticks that reach past both ends of the range, trims them and labels the rest.
 * The logarithmic ticker replaces just the layout stage and returns to the even layout when the
 * range spans too few powers of its base.
 */
#include "qcustomplot/qcaxisticker.h"

#include <QDebug>

#include <algorithm>
#include <cmath>

void QCPAxisTicker::setTickCount(int count)
{
    // A rejected count leaves the old one in place, so the divisor in getTickStep() stays
    // positive.
    if (count > 0)
        mTickCount = count;
    else
        qDebug() << "void QCPAxisTicker::setTickCount(int)"
                 << "tick count must be greater than zero:" << count;
}

void QCPAxisTicker::generate(const QCPRange &range, const QLocale &locale, QChar formatChar,
                             int precision, QVector<double> &ticks, QList<QString> *tickLabels)
{
    const double tickStep = getTickStep(range);
    ticks = createTickVector(tickStep, range);
    // The first pass may keep one neighbour beyond each end, and the second drops these too.
    // Labels are made after that, so label i belongs to tick i and no text is built for a dropped
    // tick.
    trimTicks(range, ticks, true);
    trimTicks(range, ticks, false);
    if (tickLabels)
        *tickLabels = createLabelVector(ticks, locale, formatChar, precision);
}

// With the range 0 to 10 and a count of 5, the quotient lies just under 2 and strategy 0 rounds it
// to a step of 2.
double QCPAxisTicker::getTickStep(const QCPRange &range)
{
    // The 1e-10 keeps exact quotients like 5/5 just below the next magnitude.
    return cleanMantissa(range.size() / (mTickCount + 1e-10));
}

QString QCPAxisTicker::getTickLabel(double tick, const QLocale &locale, QChar formatChar,
                                    int precision)
{
    return locale.toString(tick, formatChar.toLatin1(), precision);
}

// Rounds outwards at both ends so the ticks enclose the range. For 1 to 9 with step 2 and origin
// 0, the step numbers run from 0 to 5 and give 0, 2, 4, 6, 8, 10.
QVector<double> QCPAxisTicker::createTickVector(double tickStep, const QCPRange &range)
{
    QVector<double> result;
    const qint64 firstStep = qint64(std::floor((range.lower - mTickOrigin) / tickStep));
    const qint64 lastStep = qint64(std::ceil((range.upper - mTickOrigin) / tickStep));
    const int tickCount = int(lastStep - firstStep + 1);
    if (tickCount < 1)
        return result;
    result.resize(tickCount);
    // Each tick is computed from its step number rather than by adding to the last one, so
    // rounding errors don't pile up along the axis.
    for (int i = 0; i < tickCount; ++i)
        result[i] = mTickOrigin + double(firstStep + i) * tickStep;
    return result;
}

QList<QString> QCPAxisTicker::createLabelVector(const QVector<double> &ticks,
                                                const QLocale &locale, QChar formatChar,
                                                int precision)
{
    QList<QString> result;
    result.reserve(ticks.size());
    for (double tick : ticks)
        result.append(getTickLabel(tick, locale, formatChar, precision));
    return result;
}

// Expects ticks in ascending order. With ticks 0, 2, 4, 6, 8, 10 and the range 1 to 9, lowIndex is
// 1 and highIndex is 4. Keeping outliers then trims nothing, while dropping them leaves 2, 4, 6,
// 8.
void QCPAxisTicker::trimTicks(const QCPRange &range, QVector<double> &ticks,
                              bool keepOneOutlier) const
{
    int lowIndex = -1;
    for (int i = 0; i < ticks.size(); ++i) {
        if (ticks.at(i) >= range.lower) {
            lowIndex = i;
            break;
        }
    }
    int highIndex = -1;
    for (int i = ticks.size() - 1; i >= 0; --i) {
        if (ticks.at(i) <= range.upper) {
            highIndex = i;
            break;
        }
    }
    // An index is still -1 when the list is empty or all ticks lie on one side of the range, so
    // nothing is left to show.
    if (lowIndex < 0 || highIndex < 0) {
        ticks.clear();
        return;
    }
    const int size = ticks.size();
    const int trimFront = keepOneOutlier ? qMax(0, lowIndex - 1) : qMax(0, lowIndex);
    const int trimBack = keepOneOutlier ? qMax(0, size - 2 - highIndex) : qMax(0, size - 1 - highIndex);
    if (trimFront > 0 || trimBack > 0) {
        // When the range falls between two neighbouring ticks, highIndex is one below lowIndex.
        // Without outliers len is then 0 and the result is empty.
        const int len = size - trimFront - trimBack;
        ticks = len > 0 ? ticks.mid(trimFront, len) : QVector<double>();
    }
}

// Candidates must be sorted ascending for the binary search and must not be empty, since both ends
// are dereferenced. On a tie the larger one wins: 1.5 between 1 and 2 gives 2.
double QCPAxisTicker::pickClosest(double target, const QVector<double> &candidates) const
{
    if (candidates.size() == 1)
        return candidates.first();
    auto it = std::lower_bound(candidates.constBegin(), candidates.constEnd(), target);
    if (it == candidates.constEnd())
        return *(it - 1);
    if (it == candidates.constBegin())
        return *it;
    return target - *(it - 1) < *it - target ? *(it - 1) : *it;
}

// Splits a positive input into a factor and a power of ten: 250 gives a magnitude of 100 and
// returns 2.5. Zero or negative input has no finite logarithm and must not get here.
double QCPAxisTicker::getMantissa(double input, double *magnitude) const
{
    const double mag = std::pow(10.0, std::floor(std::log10(input)));
    if (magnitude)
        *magnitude = mag;
    return input / mag;
}

double QCPAxisTicker::cleanMantissa(double input) const
{
    double magnitude;
    const double mantissa = getMantissa(input, &magnitude);
    switch (mTickStepStrategy) {
    case 0: {
        // The 10 lets large mantissas move up to the next power of ten: 8 is closer to 10 than to
        // 5. An input of 37 has the mantissa 3.7, which is nearest to 2.5, and so becomes 25.
        static const QVector<double> candidates{1.0, 2.0, 2.5, 5.0, 10.0};
        return pickClosest(mantissa, candidates) * magnitude;
    }
    case 1:
        // Truncates to half steps up to 5 and to even numbers above it, so 37 becomes 35 and 73
        // becomes 60.
        if (mantissa <= 5.0)
            return int(mantissa * 2) * 0.5 * magnitude;
        return int(mantissa * 0.5) * 2.0 * magnitude;
    default:
        return input;
    }
}

void QCPAxisTickerLog::setLogBase(double base)
{
    if (base > 0) {
        // Both fields must change together, because createTickVector() multiplies natural
        // logarithms by the inverse to count powers of the base.
        mLogBase = base;
        mLogBaseLnInv = 1.0 / std::log(mLogBase);
    } else {
        qDebug() << "void QCPAxisTickerLog::setLogBase(double)"
                 << "log base has to be greater than zero:" << base;
    }
}

QVector<double> QCPAxisTickerLog::createTickVector(double tickStep, const QCPRange &range)
{
    QVector<double> result;
    if (range.lower > 0 && range.upper > 0) {
        const double decades = std::log(range.upper / range.lower) * mLogBaseLnInv;
        // Under 1.6 powers of the base, power ticks would be too sparse. The range 10 to 100 spans
        // one power of ten and so gets evenly spaced ticks.
        if (decades < 1.6)
            return QCPAxisTicker::createTickVector(tickStep, range);
        const double exactPowerStep = decades / (mTickCount + 1e-10);
        // Raises the base to a whole power so that wide ranges skip some powers. For 1 to 1e10
        // with a count of 5, the power step is 2 and the ticks are 1, 100, 1e4 and so on. For 1 to
        // 1000 the step truncates to 0, and qMax lifts it to 1.
        const double newLogBase = std::pow(mLogBase, qMax(int(cleanMantissa(exactPowerStep)), 1));
        // A base of 1 would never reach the upper bound; the loop stops at a sane count.
        if (!(newLogBase > 1))
            return result;
        double currentTick = std::pow(newLogBase,
                                      int(std::floor(std::log(range.lower) / std::log(newLogBase))));
        result.append(currentTick);
        // The test for a positive tick ends the loop if the starting power underflowed to zero,
        // which multiplying could never raise.
        while (currentTick > 0 && currentTick < range.upper) {
            currentTick *= newLogBase;
            result.append(currentTick);
        }
    } else if (range.lower < 0 && range.upper < 0) {
        // The quotient is turned round because lower has the larger magnitude here, which keeps
        // the logarithm positive.
        const double decades = std::log(range.lower / range.upper) * mLogBaseLnInv;
        if (decades < 1.6)
            return QCPAxisTicker::createTickVector(tickStep, range);
        const double exactPowerStep = decades / (mTickCount + 1e-10);
        const double newLogBase = std::pow(mLogBase, qMax(int(cleanMantissa(exactPowerStep)), 1));
        if (!(newLogBase > 1))
            return result;
        // Rounds the exponent up to start at or below the lower bound, then divides towards zero.
        // The range -500 to -0.5 gives -1000, -100, -10, -1, -0.1.
        double currentTick = -std::pow(newLogBase,
                                       int(std::ceil(std::log(-range.lower) / std::log(newLogBase))));
        result.append(currentTick);
        while (currentTick < range.upper && currentTick < 0) {
            currentTick /= newLogBase;
            result.append(currentTick);
        }
    } else {
        // A range that touches or crosses zero has no logarithm at one end, so the result stays
        // empty.
        qDebug() << "virtual QVector<double> QCPAxisTickerLog::createTickVector(double, const QCPRange &)"
                 << "Invalid range for logarithmic plot: " << range.lower << ".." << range.upper;
    }
    return result;
}
