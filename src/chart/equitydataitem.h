#ifndef EQUITYDATAITEM_H
#define EQUITYDATAITEM_H

#include "chart/chartdataitem.h"

// One point of the statement's equity curve.
class EquityDataItem : public ChartDataItem
{
public:
    QCPRange valueRange() const override { return QCPRange(value, value); }
    double openPrice(double) const override { return value; }
    double closePrice(double) const override { return value; }

    double value = 0;
};

#endif // EQUITYDATAITEM_H
