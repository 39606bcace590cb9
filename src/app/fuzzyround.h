#ifndef FUZZYROUND_H
#define FUZZYROUND_H

#include <QtGlobal>

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>

// Nearest whole number over the 64-bit range (volumes, cents, step counts), halves away
// from zero; a positive value a hair (1e-12 relative) below a half counts as the half.
// NaN gives 0; saturates at the 64-bit range. Inline: price and bar arithmetic call it
// several times per trade.
inline qint64 fuzzyRoundWide(double x)
{
    if (std::isnan(x))
        return 0;
    const double q = x < 0 ? x - 0.5 : x + 0.5;
    double r = std::trunc(q);
    if (x > 0) {
        const double p = r + 1;
        if (std::fabs(p - q) * 1e12 <= std::min(std::fabs(p), std::fabs(q)))
            r = p;
    }
    constexpr double lim = 9.2e18;
    if (r >= lim)
        return std::numeric_limits<qint64>::max();
    if (r <= -lim)
        return std::numeric_limits<qint64>::min();
    return qint64(r);
}

// The same, saturated at the int range.
inline int fuzzyRound(double x)
{
    return int(qBound(qint64(INT_MIN), fuzzyRoundWide(x), qint64(INT_MAX)));
}

#endif // FUZZYROUND_H
