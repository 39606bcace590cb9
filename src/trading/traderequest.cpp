/*
 * Fills a request from an order action, keeping the whole action beside the fields it repeats.
 */
#include "trading/traderequest.h"

void TradeRequest::assign(const TradeAction &a, const QDateTime &nowUtc)
{
    sendTime = nowUtc;
    kind = a.kind;
    windowName = a.windowName;
    summary = a.summary;
    title = a.title;
    oldPrice = a.oldPrice;
    action = a;
}
