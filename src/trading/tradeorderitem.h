#ifndef TRADEORDERITEM_H
#define TRADEORDERITEM_H

#include "tradingmodels/orderitem.h"
#include "trading/orderparam.h"

#include <limits>

// The trading engine's order: the window model's record plus what the gateway reports.
// OrderItem::date is the creation date, OrderItem::tradeOutTime the expiry date.
struct TradeOrderItem : OrderItem
{
    qint64 id = 0;
    int accId = 0;
    int linkId = 0;
    int symId = 0;
    int symBaseId = 0;
    QString symbolText;
    int tif = 0;
    int flag = 0;
    int active = 1;
    int completed = 0;
    double alertPrice = std::numeric_limits<double>::quiet_NaN();
    QDateTime workDate;
    QString extId;
    QString inId;
    QString comment;
    qint64 cmdOrderId = 0;
    OrderParam brackets;
    QString sideText;
    QString symName;
    QString accName;
    QString tifText;
    double lastPrice = std::numeric_limits<double>::quiet_NaN();
    // 0 none, 1 new order sent (placeholder), 2 move sent, 3 cancel sent.
    int pendingMark = 0;
    int pendingSendId = 0;
    // A replay stop reached by a tick; it fills at a later one.
    bool triggered = false;
    // The replay order that closes a traded-out position: no expiry ends it, so that the
    // position closes at the next played tick whenever that comes.
    bool closing = false;
};

#endif // TRADEORDERITEM_H
