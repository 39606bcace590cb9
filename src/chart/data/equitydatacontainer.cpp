/*
 * Hands out pointers to the equity points, null outside the list, and clears them.
 */
#include "chart/data/equitydatacontainer.h"

ChartDataItem *EquityDataContainer::item(qint64 i)
{
    if (i < 0 || i >= points.size())
        return nullptr;
    points.detach();
    return &points[i];
}

void EquityDataContainer::reset()
{
    ChartDataContainer::reset();
    points.clear();
}
