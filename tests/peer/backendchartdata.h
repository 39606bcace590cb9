#pragma once

#include <QDateTime>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>

class BackendPeer;
class PeerLink;
class TnMessage;

// The chart window's own data answers of the backend peer, all from the market model:
// contract details (386 -> 387), a contract's whole profile (362 -> 363), the volume
// journal (360 -> 361), option open interest (403) and the day's DoM history (404), the
// last two answered with the request's own type.
class BackendChartData : public QObject
{
    Q_OBJECT
public:
    explicit BackendChartData(BackendPeer &peer);

    // The JSON of each request received (for 386 {"id": field 519}), by message type.
    QHash<int, QList<QJsonObject>> requests;
    // A text given here answers its type instead of the model.
    QHash<int, QString> scripted;
    // A result code given here answers its type instead of 1 (the text then goes out empty).
    QHash<int, int> results;
    // Off: requests are only recorded.
    bool answer = true;
    // Records of a generated day (0: an ordinary day); the journal follows the same walk.
    int records = 0;
    // The peer's clock (the DoM history and today's journal reach up to it).
    std::function<QDateTime()> clock;
    QDateTime now() const { return clock ? clock() : QDateTime::currentDateTimeUtc(); }

    // The session day the instrument trades at the peer's clock.
    QDate currentDay(int sid) const;
    // The DoM history of the current day up to the clock, one snapshot every ten seconds,
    // oldest first: [{"m","d"}].
    QByteArray domHistory(int sid) const;
    static QByteArray contractRows(int id);
    // The volume journal of a 360 request: every record of the period up to the clock whose
    // volume reaches the period's size (day 20, week 40, month 60, contract 80), with the
    // volume and deltas of its price over the period so far. Newest first; with "beginDate"
    // only the entries strictly after it, oldest first.
    QByteArray volumeJournal(const QJsonObject &request) const;

private:
    bool onRequest(PeerLink *link, const TnMessage &message);
    QString answerText(int type, const QJsonObject &json) const;
};

// Installs the answers on the peer (once per peer); installChart does it too.
void installChartData(BackendPeer &peer);
BackendChartData *backendChartData(BackendPeer &peer);
