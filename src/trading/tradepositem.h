#ifndef TRADEPOSITEM_H
#define TRADEPOSITEM_H

#include "tradingmodels/accpositem.h"

#include <limits>

// The trading engine's position: the model's record plus what the gateway reports.
struct TradePosItem : AccPosItem
{
    int linkId = 0;
    QString symbolText;
    QString accText;
    double currCoeff = 1.0;
    double avgPrice = std::numeric_limits<double>::quiet_NaN();
    double lastPrice = std::numeric_limits<double>::quiet_NaN();
    double tradeBalance = 0;
    double feeBroker = 0;
    double lockAcc = 0;
    double avlAcc = 0;
    QString sideText;
};

#endif // TRADEPOSITEM_H
