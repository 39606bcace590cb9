#ifndef TRADEREQUEST_H
#define TRADEREQUEST_H

#include "trading/tradeaction.h"

// An order action sent to a gateway and waiting for its command result.
struct TradeRequest
{
    int sendId = 0;
    QString windowName;
    QString summary;
    QString title;
    QDateTime sendTime;
    int kind = TradeOutAll;
    double oldPrice = std::numeric_limits<double>::quiet_NaN();
    int oldType = 0;
    TradeAction action;

    // Everything but the send id and the old type, which the sender sets.
    void assign(const TradeAction &a, const QDateTime &nowUtc);
};

#endif // TRADEREQUEST_H
