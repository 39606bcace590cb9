#ifndef REPLAYORDERBOOK_H
#define REPLAYORDERBOOK_H

#include <QList>
#include <QtGlobal>

class OrderParam;
struct TradeAction;
struct TradeOrderItem;

// The exchange of the replay account (id 1): the trading engine hands it every action of
// that account instead of sending it to a gateway. The replay engine implements it.
class ReplayOrderBook
{
public:
    virtual ~ReplayOrderBook() = default;

    virtual void sendOrder(const TradeAction &action) = 0;
    virtual void moveOrder(const TradeAction &action) = 0;
    virtual void cancelOrder(const TradeAction &action) = 0;
    virtual void cancelAll(const TradeAction &action) = 0;
    virtual void tradeOut(const TradeAction &action) = 0;
    virtual void tradeOutAll() = 0;
    virtual void addBrackets(int symbolId, const OrderParam &brackets) = 0;
    // Index of the working order in workingOrders(), -1 when none.
    virtual int findOrder(qint64 orderId) const = 0;
    virtual const QList<TradeOrderItem> &workingOrders() const = 0;
};

#endif // REPLAYORDERBOOK_H
