#ifndef LINETICKITEM_H
#define LINETICKITEM_H

#include "chart/data/tick1secitem.h"

#include <QList>

// One point of the line-tick chart: the ticks gathered at their distinct prices.
// The creator sets high and low to the first tick's price, then adds that tick.
class LineTickItem : public ChartDataItem
{
public:
    QCPRange valueRange() const override { return QCPRange(low, high); }
    double openPrice(double tick) const override { return tickRoundedMiddle(high, low, tick); }
    double closePrice(double tick) const override { return tickRoundedMiddle(high, low, tick); }

    void addTick(const Tick1secItem &tick);

    double high = std::numeric_limits<double>::quiet_NaN();
    double low = std::numeric_limits<double>::quiet_NaN();
    qint32 tickCount = 0;
    qint64 maxTick = 0;
    QList<Tick1secItem> ticks;
};

#endif // LINETICKITEM_H
