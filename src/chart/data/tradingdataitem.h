/*
 * Holds the prices of one bar together with the times its open and close were taken from.
 */
#ifndef TRADINGDATAITEM_H
#define TRADINGDATAITEM_H

#include "chart/data/chartdataitem.h"

#include <limits>

// One bar of the small charts (market-watch chart, trading viewer).
class TradingDataItem : public ChartDataItem
{
public:
    // Both ends are NaN until the bar has prices.
    QCPRange valueRange() const override { return QCPRange(low, high); }
    double openPrice(double tick) const override;
    double closePrice(double tick) const override;

    double high = std::numeric_limits<double>::quiet_NaN();
    double low = std::numeric_limits<double>::quiet_NaN();
    double open = std::numeric_limits<double>::quiet_NaN();
    double close = std::numeric_limits<double>::quiet_NaN();
    // loadBars compares these times before it replaces open or close.
    QDateTime openTime;
    QDateTime closeTime;
};

#endif // TRADINGDATAITEM_H
