#pragma once

#include "peerserver.h"
#include "tnmessage.h"

#include <QHash>
#include <QList>
#include <QJsonArray>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

// The backend side of the loopback peer, on top of PeerServer: greets each link with the
// authorisation code (type 300), answers pings (134) and echoes field 511 of tracked
// requests, and answers the logon (302) with a scripted result. The script sets the
// faults: silence, refusal, drops, held replies.
class BackendPeer : public QObject
{
    Q_OBJECT
public:
    enum Mode {
        Normal,   // greets, answers pings and requests
        Silent,   // accepts and says nothing at all
        Refuse    // drops every link right after the handshake
    };

    explicit BackendPeer(QObject *parent = nullptr);

    bool listen(TestCa::Identity identity = TestCa::Server, quint16 port = 0);
    quint16 port() const { return m_server.port(); }
    PeerServer &server() { return m_server; }
    PeerLink *lastLink() const { return m_server.lastLink(); }

    void setMode(Mode mode) { m_mode = mode; }
    // Off: requests are recorded and answered only by reply().
    void setAutoReply(bool on) { m_autoReply = on; }
    QString authCode = QStringLiteral("PEER-AUTH-CODE");

    // Logon results (field 507) for the next logon messages, one each, in order; once
    // empty every logon succeeds (1) with sessionId.
    QList<int> logonCodes;
    QString sessionId = QStringLiteral("PEER-SESSION-1");
    // The fields of every logon message (302) received, in order.
    QList<QList<MessageField>> logons;

    // Password-reset requests (334), in order: the login and whether field 500 is the
    // client hash over the authorisation code and that login. Never answered.
    struct RestoreRequest
    {
        QString login;
        bool hashOk = false;
    };
    QList<RestoreRequest> restoreRequests;

    // Scripted answers by message type: a responder that returns true has answered (the
    // echo reply is not sent). Areas install theirs from their own files.
    using Responder = std::function<bool(PeerLink *link, const TnMessage &message)>;
    void setResponder(int type, Responder responder) { m_responders.insert(type, responder); }
    // Run on the link right after a successful logon answer, in order of installation.
    using LinkHook = std::function<void(PeerLink *link)>;
    void addAfterLogon(LinkHook hook) { m_afterLogon.append(hook); }

    // Sends the reply to a tracked request: its type with field 511 echoed.
    bool reply(int reqId);
    void dropAll();

    // Every message received, over all links, in order: type and request id (0 when none).
    struct Received
    {
        int type = 0;
        int reqId = 0;
        int fieldCount = 0;
    };
    const QList<Received> &received() const { return m_received; }
    // Field 500 of every phone-alert message (364) received, in order.
    QStringList mobileAlerts;
    // The user's trading fees as the backend keeps them (the array of 344 and 345).
    QJsonArray userFees;
    // Called after a saved list (345) replaced userFees.
    std::function<void()> userFeesSaved;
    int countOfType(int type) const;
    QList<int> requestIds() const;

signals:
    void messageReceived(int type, int reqId);

private:
    void greet(PeerLink *link);
    void handle(PeerLink *link, const TnMessage &message);

    PeerServer m_server;
    Mode m_mode = Normal;
    bool m_autoReply = true;
    QList<Received> m_received;
    QHash<int, int> m_requestTypes;
    QHash<int, Responder> m_responders;
    QList<LinkHook> m_afterLogon;
};
