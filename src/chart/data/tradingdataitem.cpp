/*
 * Gives a bar's open and close, or the rounded high-low middle while they are missing.
 */
#include "chart/data/tradingdataitem.h"

double TradingDataItem::openPrice(double tick) const
{
    // Only NaN differs from itself.
    return open == open ? open : tickRoundedMiddle(high, low, tick);
}

double TradingDataItem::closePrice(double tick) const
{
    return close == close ? close : tickRoundedMiddle(high, low, tick);
}
