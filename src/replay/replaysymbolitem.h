#ifndef REPLAYSYMBOLITEM_H
#define REPLAYSYMBOLITEM_H

#include "chart/data/tick1secitem.h"
#include "stream/dombook.h"
#include "stream/pricestattable.h"
#include "stream/todaychart.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

#include <limits>

class SymbolInfoItem;

// One recorded DoM snapshot: time, packed sides, sequence number.
using ReplayDoMChunk = ReplayChunk;

// One symbol of a market replay: what is chosen, what is loaded and how far it is played.
struct ReplaySymbolItem
{
    int id = 0;
    int contrId = 0;
    // The hub's record; not owned.
    SymbolInfoItem *symbol = nullptr;
    // Requested and played: the contract for futures, else the instrument.
    int symbolId = 0;
    QString name;
    QString priceText;
    QString timeText;
    QDate startDay;
    QDate endDay;
    // Every loaded day, in time order.
    QList<Tick1secItem> ticks;
    // Index of the last played tick, -1 before the first.
    qsizetype position = -1;
    QDateTime sessionEnd;
    // Volume by price of the played trades, as the live stream keeps it.
    PriceStatTable prices;
    QList<PriceStatTable> stepPrices;
    double lastPrice = std::numeric_limits<double>::quiet_NaN();
    // Bid and ask of the last played tick that is not history; not a number when missing.
    double lastBid = std::numeric_limits<double>::quiet_NaN();
    double lastAsk = std::numeric_limits<double>::quiet_NaN();
    QList<ReplayDoMChunk> domChunks;
    bool replayDoM = false;
    qsizetype domIndex = -1;
    // The current chunk has been applied to the book.
    bool domDecoded = false;
    DoMBook book;
    QList<DoMBook> stepBooks;

    // Drops what a replay loaded and played; the choice (ids, record, name) stays.
    void clearReplayData()
    {
        replayDoM = false;
        ticks.clear();
        ticks.squeeze();
        position = -1;
        domIndex = -1;
        priceText.clear();
        timeText.clear();
        prices = PriceStatTable();
        stepPrices.clear();
        lastPrice = std::numeric_limits<double>::quiet_NaN();
        lastBid = std::numeric_limits<double>::quiet_NaN();
        lastAsk = std::numeric_limits<double>::quiet_NaN();
        domChunks.clear();
        domChunks.squeeze();
        book = DoMBook();
        stepBooks.clear();
        sessionEnd = QDateTime();
        domDecoded = false;
    }
};

#endif // REPLAYSYMBOLITEM_H
