#pragma once

#include <QJsonArray>
#include <QList>
#include <QObject>
#include <QString>

class BackendPeer;
class PeerLink;
class TnMessage;

// The peer's trading connections of the user: the list sent as 314 after logon, changed by
// the set-up (379, answered with 359 and a new 314), reconnect (329) and delete (358)
// requests. Set-up results: 1 done, -1 the login is in use for that type, 0 failed; a
// connection set up On is followed by the gateway's login report.
class BackendGates : public QObject
{
    Q_OBJECT
public:
    explicit BackendGates(BackendPeer &peer);

    // The connection list as the backend sends it (field 500 of 314).
    QString listJson() const;
    void sendList(PeerLink *link) const;

    QJsonArray rows;
    int nextId = 502;
    // What the gateway says after a connection is switched on (346 "RithmicAlert").
    QString gatewayAnswer = QStringLiteral("ok");
    // The next set-ups answer 0 and change nothing.
    int failSetups = 0;
    // Field 500 of every set-up received, in order.
    QStringList setupTexts;
    // Every set-up, reconnect and delete received: its type, field 519 and field 511.
    struct Request
    {
        int type = 0;
        int id = 0;
        int reqId = 0;
    };
    QList<Request> requests;

private:
    bool answerSetup(PeerLink *link, const TnMessage &request);
    bool answerReconnect(PeerLink *link, const TnMessage &request);
    bool answerDelete(PeerLink *link, const TnMessage &request);
    int rowOf(int id) const;
    void record(const TnMessage &request);
};

// Made once per peer (installAccounts does it); null before.
void installGates(BackendPeer &peer);
BackendGates *backendGates(BackendPeer &peer);
