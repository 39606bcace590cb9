#ifndef MARKETREPLAY_H
#define MARKETREPLAY_H

#include "chart/tick1secitem.h"
#include "tradeinfo.h"

#include <QList>
#include <QObject>

// The market replay engine. Built so far: the split of a one-second record into trades,
// which the Time & Sales window also uses to rebuild today's tape.
class MarketReplay : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // The trades of one record: a two-sided record gives its sell part first, then its buy
    // part; each part is cut into trades of the record's largest trade size.
    static void getStepTrades(QList<TradeInfo> &out, const Tick1secItem &tick, int symbolId);
};

#endif // MARKETREPLAY_H
