#ifndef EQUITYDATAITEM_H
#define EQUITYDATAITEM_H

#include "chart/data/chartdataitem.h"

#include <limits>

// One point of the statement's equity curve.
class EquityDataItem : public ChartDataItem
{
public:
    QCPRange valueRange() const override { return QCPRange(value, value); }
    double openPrice(double) const override { return value; }
    double closePrice(double) const override { return value; }

    double value = 0;
    // The partner-firm account's drawdown level of the day; NaN when there is none.
    double drawdown = std::numeric_limits<double>::quiet_NaN();
};

#endif // EQUITYDATAITEM_H
