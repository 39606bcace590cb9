#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <functional>

#include "marketmodel.h"

class BackendPeer;

// Another trader's deals and results on the backend peer: 401 {"sid","aid","df","dt"} is
// answered with 389 and a JSON array of deals [{"id","s","t","cnt","dd","l","p","oid"}],
// 402 {"sid","aid"[,"df","dt"]} with 389 and one object {"close_pl","balance","fee",
// "curr_lots","curr_price"} (strings). The trader trades the market model's records: a
// seeded few of each session day's records become deals of one or two lots at the
// record's price and second (a few lots), starting each day flat and closing at a past day's end; so a
// live day's result and position change as the feed's records bring new deals.
struct BackendTraders
{
    struct Request
    {
        int type = 0;
        int reqId = 0;
        QJsonObject json;
    };

    // "s" 1 buy, -1 sell; "t" 1 market, 3 limit; "cnt" 1 (numbers, the rest strings).
    // Result code of the next replies of each type; with silent the request is only
    // recorded.
    int dealsResult = 1;
    int resultsResult = 1;
    bool dealsSilent = false;
    bool resultsSilent = false;
    // One deal at most per bucket of records, in one bucket of dealEvery (seeded).
    int bucketSeconds = 360;
    int dealEvery = 3;
    // Today's records of an instrument so far (the live feed's); unset: the model's day up
    // to now.
    std::function<QList<peermarket::Record>(int sid)> todayRecords;
    QList<Request> requests;

    // The trader's deals of an instrument's session day, oldest first.
    struct Deal
    {
        qint64 id = 0;
        int side = 0;
        int type = 1;
        qint64 second = 0;
        int lots = 0;
        qint64 priceTicks = 0;
        qint64 orderId = 0;
    };
    static QList<Deal> dealsOfDay(int accountId, int sid, const QList<peermarket::Record> &records,
                                  bool closeAtEnd);
};

BackendTraders &backendTraders();
void installTraders(BackendPeer &peer);
