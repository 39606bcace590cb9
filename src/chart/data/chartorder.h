#ifndef CHARTORDER_H
#define CHARTORDER_H

#include "chart/overlays/userlinelabel.h"
#include "trading/tradeorderitem.h"

#include <QRect>
#include <QString>

// A working order on the chart: the engine's record and the label texts and rectangles
// the price axis caches in it, which the chart hit-tests.
struct ChartOrder
{
    TradeOrderItem order;
    QString priceText;
    QString triggerText;
    QRect labelRect = UserLineLabel::noRect();
    QRect triggerRect = UserLineLabel::noRect();
    // The bar of the order's time as the chart painter looked it up; -1 until then.
    int barIndex = -1;
};

#endif // CHARTORDER_H
