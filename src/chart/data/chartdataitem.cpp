#include "chart/data/chartdataitem.h"

#include <cmath>
#include <limits>

double roundToTick(double price, double tick)
{
    // A step within 1e-12 of zero counts as no step.
    if (std::fabs(tick) <= 1e-12 || std::isnan(price) || std::isnan(tick))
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
