/*
 * Plays the backend's side of a connection: it greets each accepted link according to the mode,
 * records every message and answers it. A message passes through handle(), where ping and logon
 * are served first, then a responder registered for its type, and last the automatic reply. Hooks
 * in m_afterLogon run once a logon has been accepted. The received list and the map from request
 * id to type are shared with the counting methods and reply().
 */
#include "backendpeer.h"

#include "app/tnutils.h"
#include "tnmessage.h"

#include <QDateTime>
#include <QLoggingCategory>
#include <QTimer>

#include <algorithm>

Q_LOGGING_CATEGORY(lcBackendPeer, "tarnex.peer.backend")

BackendPeer::BackendPeer(QObject *parent)
    : QObject(parent)
{
    m_server.setHandler([this](PeerLink *link, const TnMessage &message) { handle(link, message); });
    connect(&m_server, &PeerServer::linkAccepted, this, &BackendPeer::greet);
    // Sends nothing back; returning true keeps the automatic reply away.
    setResponder(TnMessage::ocaRestorePwd, [this](PeerLink *, const TnMessage &message) {
        RestoreRequest request;
        QString hash;
        message.getString(TnMessage::ocfLogin, request.login);
        message.getString(TnMessage::ocfText, hash);
        // The expected hash is built from the same authCode that greet() sends, so changing
        // authCode between the two makes a correct client's hash count as wrong.
        request.hashOk = hash == TnUtils::clientHash(authCode, QString(), request.login);
        qCInfo(lcBackendPeer).noquote() << "Password reset asked for" << request.login
                                        << (request.hashOk ? "(hash good)" : "(hash wrong)");
        restoreRequests.append(request);
        return true;
    });
}

bool BackendPeer::listen(TestCa::Identity identity, quint16 port)
{
    return m_server.listen(port, identity);
}

void BackendPeer::greet(PeerLink *link)
{
    // Only Normal goes on to send the auth code; Silent leaves the link open without a word.
    switch (m_mode) {
    case Silent:
        return;
    case Refuse:
        // After the handshake has been answered, so the client sees a drop, not a refusal.
        QTimer::singleShot(0, link, &PeerLink::drop);
        return;
    case Normal:
        break;
    }
    TnMessage code;
    code.setType(TnMessage::ocaAuthCode);
    code.addString(TnMessage::ocfText, authCode);
    link->send(code);
}

void BackendPeer::handle(PeerLink *link, const TnMessage &message)
{
    int reqId = 0;
    message.getInt(TnMessage::ocfReqId, reqId);
    m_received.append({message.type(), reqId, int(message.fields().size())});
    if (message.type() == TnMessage::ocaUserMobileAlert) {
        QString text;
        message.getString(TnMessage::ocfText, text);
        mobileAlerts.append(text);
    }
    // Kept so that reply() can answer with the request's own type later. A repeated id overwrites
    // the earlier type.
    if (reqId > 0)
        m_requestTypes.insert(reqId, message.type());
    emit messageReceived(message.type(), reqId);
    // Checked after the recording and the signal, so Silent and Refuse still log what the client
    // sends but answer nothing.
    if (m_mode != Normal)
        return;
    if (message.type() == TnMessage::oraPing) {
        TnMessage pong;
        pong.setType(TnMessage::oraPing);
        link->send(pong);
    } else if (message.type() == TnMessage::ocaLogon) {
        logons.append(message.fields());
        // Scripted codes are used up one per logon: with {3, 1} the first logon gets 3 and the
        // second 1. Once the list is empty, each logon gets 1.
        const int code = logonCodes.isEmpty() ? 1 : logonCodes.takeFirst();
        TnMessage answer;
        answer.setType(TnMessage::ocaLogonRep);
        answer.addInt(TnMessage::ocfLogonCode, code);
        if (code == 1) {
            answer.addString(TnMessage::ocfSessionId, sessionId);
            answer.addDateTimeMs(TnMessage::ocfDateTime, QDateTime::currentDateTimeUtc());
        }
        link->send(answer);
        // The hooks run after the answer is sent, so whatever they send follows the logon reply on
        // the link.
        if (code == 1) {
            for (const LinkHook &hook : std::as_const(m_afterLogon))
                hook(link);
        }
    } else if (m_responders.contains(message.type())
               && m_responders.value(message.type())(link, message)) {
        // answered by the area's script
    } else if (reqId > 0 && m_autoReply) {
        // Reached when no responder exists for the type or the one called returned false.
        reply(reqId);
    }
}

bool BackendPeer::reply(int reqId)
{
    PeerLink *link = m_server.lastLink();
    if (!link || !link->isConnected())
        return false;
    TnMessage answer;
    // An id that was never received falls back to ocaMarketWatchRep. The reply carries only the
    // id, with no result or text.
    answer.setType(m_requestTypes.value(reqId, TnMessage::ocaMarketWatchRep));
    answer.addInt(TnMessage::ocfReqId, reqId);
    return link->send(answer);
}

void BackendPeer::dropAll()
{
    for (PeerLink *link : m_server.links())
        link->drop();
}

int BackendPeer::countOfType(int type) const
{
    return int(std::count_if(m_received.begin(), m_received.end(),
                             [type](const Received &r) { return r.type == type; }));
}

QList<int> BackendPeer::requestIds() const
{
    QList<int> ids;
    // Messages without a positive id are left out; the rest keep their order of arrival, repeats
    // included.
    for (const Received &r : m_received) {
        if (r.reqId > 0)
            ids.append(r.reqId);
    }
    return ids;
}
