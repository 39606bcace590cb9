#ifndef EQUITYDATACONTAINER_H
#define EQUITYDATACONTAINER_H

#include "chart/data/chartdatacontainer.h"
#include "chart/data/equitydataitem.h"

#include <QList>

// The points of the statement's equity curve, one per day, oldest first.
class EquityDataContainer : public ChartDataContainer
{
public:
    qint64 count() const override { return points.size(); }
    bool isEmpty() const override { return points.isEmpty(); }
    ChartDataItem *item(qint64 i) override;
    void reset() override;
    qint64 firstValidIndex() const override { return 0; }
    qint64 lastValidIndex() const override { return count() - 1; }

    QList<EquityDataItem> points;
};

#endif // EQUITYDATACONTAINER_H
