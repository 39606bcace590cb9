/*
 * Implements arithmetic on an interval of two doubles: ordering, widening, fitting into bounds and
 * preparing for a linear or logarithmic scale. setBounds and expand change the range itself, while
 * the other operations work on a copy and return it. validRange is a separate test that corrects
 * nothing.
 */
#include "qcustomplot/qcprange.h"

#include <QDebug>
#include <QtMath>

#include <algorithm>
#include <cmath>

bool qcpFuzzyEqual(double a, double b)
{
    return std::abs(a - b) * 1e12 <= std::min(std::abs(a), std::abs(b));
}

void QCPRange::setBounds(double l, double u)
{
    lower = l;
    upper = u;
    if (lower > upper)
        std::swap(lower, upper);
}

void QCPRange::expand(const QCPRange &other)
{
    // NaN counts as unset. Comparisons with NaN are false, so without the isnan test such a bound
    // would not be replaced.
    if (lower > other.lower || std::isnan(lower))
        lower = other.lower;
    if (upper < other.upper || std::isnan(upper))
        upper = other.upper;
}

void QCPRange::expand(double value)
{
    if (value < lower || std::isnan(lower))
        lower = value;
    if (value > upper || std::isnan(upper))
        upper = value;
}

QCPRange QCPRange::expanded(const QCPRange &other) const
{
    QCPRange r = *this;
    r.expand(other);
    return r;
}

QCPRange QCPRange::expanded(double value) const
{
    QCPRange r = *this;
    r.expand(value);
    return r;
}

QCPRange QCPRange::bounded(double lowerBound, double upperBound) const
{
    if (lowerBound > upperBound)
        std::swap(lowerBound, upperBound);
    QCPRange r = *this;
    // The size is kept if it fits: 8 to 12 bounded by 0 and 10 is shifted to 6 to 10. A wider
    // range such as -5 to 20 ends as 0 to 10.
    const double sz = size();
    if (lower < lowerBound) {
        r.lower = lowerBound;
        r.upper = lowerBound + sz;
        if (r.upper > upperBound || qcpFuzzyEqual(sz, upperBound - lowerBound))
            r.upper = upperBound;
    } else if (upper > upperBound) {
        r.upper = upperBound;
        r.lower = upperBound - sz;
        if (r.lower < lowerBound || qcpFuzzyEqual(sz, upperBound - lowerBound))
            r.lower = lowerBound;
    }
    return r;
}

QCPRange QCPRange::sanitizedForLogScale() const
{
    QCPRange r = sanitizedForLinScale();
    const double rangeFac = 1e-3;
    // Takes a thousandth of the upper bound, but at most 0.001: upper 0.5 gives 0.0005, upper 50
    // gives 0.001.
    auto toPositive = [&] { r.lower = std::min(r.upper * rangeFac, rangeFac); };
    auto toNegative = [&] { r.upper = std::max(r.lower * rangeFac, -rangeFac); };
    if (r.lower == 0.0 && r.upper != 0.0)
        toPositive();
    else if (r.lower != 0.0 && r.upper == 0.0)
        toNegative();
    else if (r.lower < 0 && r.upper > 0) {
        // A logarithmic scale cannot cross zero, so the side reaching farther from it survives:
        // -10 to 2 becomes -10 to -0.001.
        if (-r.lower > r.upper)
            toNegative();
        else
            toPositive();
    }
    return r;
}

QCPRange QCPRange::sanitizedForLinScale() const
{
    QCPRange r = *this;
    if (r.lower > r.upper)
        std::swap(r.lower, r.upper);
    return r;
}

bool QCPRange::validRange(double l, double u)
{
    // NaN fails the comparisons and is invalid. The isinf tests reject bounds of equal sign whose
    // ratio overflows a double.
    return l > -maxRange && u < maxRange && std::abs(l - u) > minRange
        && std::abs(l - u) < maxRange && !(l > 0 && std::isinf(u / l))
        && !(u < 0 && std::isinf(l / u));
}

bool QCPRange::validRange(const QCPRange &range)
{
    return validRange(range.lower, range.upper);
}

QDebug operator<<(QDebug d, const QCPRange &range)
{
    QDebugStateSaver saver(d);
    d.nospace() << "QCPRange(" << range.lower << ", " << range.upper << ")";
    return d;
}
