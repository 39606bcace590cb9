/*
 * Holds the plain records that carry an order action: a ticket with the values for sending, and a
 * wider action that adds the kind, the texts and the instrument pointer. Unset prices are NaN, so
 * they stay distinct from a real price of 0; NaN compares unequal even to itself, so they have to
 * be tested with an isnan check and not with ==.
 */
#ifndef TRADEACTION_H
#define TRADEACTION_H

#include "trading/orderparam.h"

#include <QDateTime>
#include <QString>

#include <limits>

class SymbolInfoItem;

enum TradeActionKind {
    TradeOutAll = 0,
    TradeOut = 1,
    CancelOrder = 2,
    NewOrder = 3,
    MoveOrder = 4,
    MoveAlert = 5,
    CancelAll = 6
};

// What a window hands to TnTrading::sendOrder.
struct OrderTicket
{
    int account = 0;
    int instrument = 0;
    int type = 0;
    int side = 0;
    int size = 0;
    int tif = 0;
    double price = std::numeric_limits<double>::quiet_NaN();
    double alertPrice = std::numeric_limits<double>::quiet_NaN();
    qint64 cmdOrderId = 0;
    QDateTime tifTime;
    OrderParam brackets;
};

// One order action, from the question to the send; copied whole into its request.
struct TradeAction
{
    int kind = TradeOutAll;
    QString windowName;
    int requestId = 0;
    qint64 orderId = 0;
    double tickSize = 0;
    int account = 0;
    int instrument = 0;
    int type = 0;
    int side = 0;
    int size = 0;
    int tif = 0;
    double price = std::numeric_limits<double>::quiet_NaN();
    double alertPrice = std::numeric_limits<double>::quiet_NaN();
    qint64 cmdOrderId = 0;
    QDateTime tifTime;
    OrderParam brackets;
    QString summary;
    QString title;
    QString accountName;
    QString logText;
    double oldPrice = std::numeric_limits<double>::quiet_NaN();
    // Not owned: copying the action copies only this pointer, so the instrument must outlive every
    // copy that still reads it.
    const SymbolInfoItem *symbol = nullptr;
};

#endif // TRADEACTION_H
