#ifndef ORDERITEM_H
#define ORDERITEM_H

#include <QDateTime>
#include <QString>

#include <limits>

class SymbolInfoItem;

// One working order (the trading engine's record); the fields the order list reads.
struct OrderItem
{
    int type = 0;       // 1 market, 2 stop, 3 limit, 5 and 6 trigger, 7 trade-out
    int side = 0;
    int size = 0;
    int rest = 0;       // part of the size still working
    double price = std::numeric_limits<double>::quiet_NaN();
    QDateTime date;
    QDateTime tradeOutTime;
    const SymbolInfoItem *symbol = nullptr;
    QString typeText;
    // Text caches the trading engine may fill.
    QString priceText;
    QString sizeText;
    QString dateText;
};

#endif // ORDERITEM_H
