#ifndef TICK1SECITEM_H
#define TICK1SECITEM_H

#include "chart/data/chartdataitem.h"

#include <limits>

// One trade, or trades merged at one price within one second or one order.
// `time` is the begin time (cut to the second), `preciseTime` the exact end time.
class Tick1secItem : public ChartDataItem
{
public:
    QCPRange valueRange() const override { return QCPRange(price, price); }
    double openPrice(double) const override { return price; }
    double closePrice(double) const override { return price; }

    double price = std::numeric_limits<double>::quiet_NaN();
    double bid = std::numeric_limits<double>::quiet_NaN();
    double ask = std::numeric_limits<double>::quiet_NaN();
    qint32 hidden = 0;
    qint64 totalVolume = -1;
    qint32 group = 0;
    qint32 tickCount = 1;
    qint64 maxTick = 0;
    // Reverse chart: the bar's side (1 up, 255 down), its second side, and 1 while the
    // trade lies inside the reversal distance from the bar's open.
    quint8 reverseDirection = 0;
    quint8 reverseFlag = 0;
    quint8 reverseCounter = 0;
    qint64 highlightKeys[2] = {};
};

// A signed side (-1, 0, 1) in the byte form of the reverse fields.
inline quint8 sideByte(int side)
{
    return side > 0 ? 1 : side < 0 ? 255 : 0;
}

#endif // TICK1SECITEM_H
