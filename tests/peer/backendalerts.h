#pragma once

#include <QDateTime>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>

class BackendPeer;
class PeerLink;
class TnMessage;

// The backend peer's server price alerts: the user's list, sent whole (372) after every
// logon; 374 adds a row, 375 replaces it ("s" 0 removes it). Tests push any 346, 369 or
// 373 they need; the local run fires alerts its feed crosses (369 "t,<sid>,<aid>").
class BackendAlerts : public QObject
{
    Q_OBJECT
public:
    explicit BackendAlerts(BackendPeer &peer);

    // The rows as the client wrote them (keys "sid", "bid", "aid", "s", "p", "tf", "vtf",
    // "m"), in order.
    QList<QJsonObject> alerts;
    // The field 500 texts of every 374 and 375 received, in order.
    QStringList added;
    QStringList updated;
    bool sendAfterLogon = true;
    // The time the demo alerts are made at; the system's UTC clock when null.
    std::function<QDateTime()> clock;

    // The demo alerts, made at the first logon from the prices the function gives:
    // BTC-USD above, one tick over its price (soon crossed), ETH-USD far below, ES's front
    // contract 2% above. The chart lines of the first two come with the demo "userLines"
    // of the chart peer.
    void serveDemoAlerts(std::function<double(int id)> price);
    // The demo chart lines of the alerts by instrument, for the "userLines" store.
    QHash<int, QJsonArray> demoLines();

    // Messages to the last link; false without one.
    bool sendUserAlert(const QString &kind, const QString &data);
    bool sendSysAlert(const QString &command, const QString &params);
    bool sendList(int type, const QString &text);
    // Sends 369 "t,<sid>,<aid>" for every alert whose level the price of its instrument
    // reached since the last look, and drops it; the number fired.
    int fireCrossed(const std::function<double(int id)> &price);

    static QJsonObject alertJson(int sid, int bid, qint64 aid, int side, double price, int tf,
                                 int vtf, qint64 secs);

private:
    bool onAdd(const TnMessage &message);
    bool onUpdate(const TnMessage &message);
    void afterLogon(PeerLink *link);
    void makeDemoAlerts();
    int indexOf(const QString &sid, const QString &aid) const;

    BackendPeer &m_peer;
    std::function<double(int id)> demoPrice;
    bool demoMade = false;
    // The price each alert's instrument had at the last look, by "sid|aid".
    QHash<QString, double> lastSeen;
};

// Installs the alert answers on the peer (once per peer).
void installAlerts(BackendPeer &peer);
// The installed state; null before installAlerts.
BackendAlerts *backendAlerts(BackendPeer &peer);
