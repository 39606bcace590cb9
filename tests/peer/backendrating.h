#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

class BackendPeer;

// The peer's traders rating: the groups (395, answered by 389 with [{"id","name"}]), the
// rating (396 with the request object in field 500, answered by 389 with a generated
// ranking whose values are all JSON strings) and the nickname (397, nickname in field 501,
// answered by 398 with field 525: 1 set, -2 taken, -1 refused). Other users' e-mail,
// language and real nickname go only to a user with the "PROP_ADMIN" privilege.
struct RatingPeerOptions
{
    bool admin = false;
    int traders = 50;
};

struct BackendRating
{
    RatingPeerOptions options;
    // The request objects of every 396 received, in order.
    QList<QJsonObject> requests;
    // The nicknames of every 397 received, in order.
    QStringList nickRequests;
    // Taken by other users (compared without case).
    QStringList takenNicks{QStringLiteral("BullRunner"), QStringLiteral("TickHunter")};
    // Script: the next rating replies carry these texts instead of the ranking.
    QStringList scriptedRatingTexts;
};

BackendRating &installTradersRating(BackendPeer &peer,
                                    const RatingPeerOptions &options = RatingPeerOptions());

namespace peerrating {

// The two backend groups.
QJsonArray groups();
// The ranking of a request object: count traders, seeded by the request; "open_pl" only
// for a current period ("hist" 0); the private keys only for an administrator.
QJsonArray ranking(const QJsonObject &request, int count, bool admin);

} // namespace peerrating
