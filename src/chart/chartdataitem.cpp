/*
 * Rounds prices to tick multiples through a saturating integer rounding that turns NaN into 0.
 */
#include "chart/chartdataitem.h"

#include <cmath>
#include <limits>

qint64 fuzzyRoundWide(double x)
{
    if (std::isnan(x))
        return 0;
    const double q = x < 0 ? x - 0.5 : x + 0.5;
    double r = std::trunc(q);
    // A sum just under the next integer, such as 2.9999999999, still goes up.
    if (x > 0 && priceEqual(r + 1, q))
        r += 1;
    if (r >= 9.2e18)
        return std::numeric_limits<qint64>::max();
    if (r <= -9.2e18)
        return std::numeric_limits<qint64>::min();
    return qint64(r);
}

double roundToTick(double price, double tick)
{
    // A zero tick means no grid and would divide by zero.
    if (tick == 0 || std::isnan(price))
        return price;
    return double(fuzzyRoundWide(price / tick)) * tick;
}

double tickRoundedMiddle(double high, double low, double tick)
{
    const double mid = (high + low) * 0.5;
    if (tick == 0 || std::isnan(mid))
        return mid;
    return roundToTick(mid, tick);
}
