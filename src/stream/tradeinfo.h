#ifndef TRADEINFO_H
#define TRADEINFO_H

#include <QDateTime>
#include <QMetaType>

#include <limits>

// One trade print, shared by the whole program and passed by value.
struct TradeInfo
{
    int id = 0;
    double price = 0;
    double bid = std::numeric_limits<double>::quiet_NaN();
    double ask = std::numeric_limits<double>::quiet_NaN();
    int bidSize = 0;
    int askSize = 0;
    bool isHistory = false;
    QDateTime time;
    qint64 volume = 0;
    qint64 tradeId = 0;
    qint64 refTradeId = -1;
    // Non-zero: a hidden tick, not a regular print.
    int hidden = 0;
    qint64 tickSide = 0;
    qint64 aggressorSide = 0;
    qint64 openInterest = -1;
    int marketCenter = 0;
    qint64 totalVolume = -1;
    int tradeCount = 1;
    // Sequence number of a recorded tick (replay), 0 otherwise.
    qint32 group = 0;
};

Q_DECLARE_METATYPE(TradeInfo)

#endif // TRADEINFO_H
