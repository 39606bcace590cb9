#ifndef TICKMATH_H
#define TICKMATH_H

#include "app/fuzzyround.h"

#include <cmath>

// ticksIn's division, out of line so that the usual exact case inlines.
Q_NEVER_INLINE inline qint64 ticksDivided(double x, double tick)
{
    return fuzzyRoundWide(x / tick);
}

// fuzzyRoundWide(x / tick), without the division where x == k * tick (rounded) for a whole
// |k| < 2^31: the quotient then lies within 2^-21 of k, which fuzzyRoundWide returns.
// inverse is 1 / tick, or near it; any other value only costs the division.
inline qint64 ticksIn(double x, double tick, double inverse)
{
    const double g = x * inverse;
    if (std::fabs(g) < 2147483647.0) {
        const qint64 k = qint64(g < 0 ? g - 0.5 : g + 0.5);
        if (double(k) * tick == x)
            return k;
    }
    return ticksDivided(x, tick);
}

// 1 / tick, kept with the tick it was taken from.
inline double inverseOf(double tick, double &of, double &inverse)
{
    if (of != tick) {
        of = tick;
        inverse = 1 / tick;
    }
    return inverse;
}

#endif // TICKMATH_H
