/*
 * Puts instrument, prices and second-scale shift back to unset; view settings stay.
 */
#include "chart/chartdatacontainer.h"

#include <cmath>

void ChartDataContainer::reset()
{
    instrument = nullptr;
    lastPrice = NAN;
    marketDataOffline = 0;
    chart2TimeShift = 0;
    refPrice = refPrice2 = lastPrice2 = NAN;
}
