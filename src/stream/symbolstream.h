#ifndef SYMBOLSTREAM_H
#define SYMBOLSTREAM_H

#include "stream/dombook.h"
#include "stream/pricestattable.h"

#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>

struct TradeInfo;

// The live record of one instrument the stream links follow: subscriptions, the last
// regular trade, volume by price and the DoM book.
class SymbolStream
{
public:
    SymbolStream(bool withDom, quint16 port, int exchId, double tickSize);

    // The last regular trade: its prices always, its id and time only when they move on.
    void setLastTrade(const TradeInfo &trade);
    // Every accepted print, hidden ones too, raises the high-water mark.
    void markSeen(const TradeInfo &trade);

    quint16 port = 0;
    int exchId = 0;
    double tickSize = 0;
    bool withDom = false;
    QSet<QString> users;
    QDateTime unsubscribeAfter;
    bool domSubscribed = false;
    QSet<QString> domUsers;
    QDateTime domUnsubscribeAfter;
    PriceStatTable prices;
    QList<PriceStatTable> stepPrices;
    QDateTime lastTime;
    qint64 lastTradeId = -1;
    // The highest trade id over every accepted print and its time: the history rule and
    // the replay after a short drop start from here.
    QDateTime seenTime;
    qint64 seenTradeId = -1;
    double lastPrice;
    double lastBid;
    double lastAsk;
    int lastBidSize = 0;
    int lastAskSize = 0;
    QDateTime domTime;
    DoMBook book;
    QList<DoMBook> stepBooks;
    QList<DoMHistoryEntry> domHistory;
    bool keepDomHistory = false;
    // A chart window asked the backend for the day's DoM history: each stream asks once.
    bool domHistoryRequested = false;
};

#endif // SYMBOLSTREAM_H
