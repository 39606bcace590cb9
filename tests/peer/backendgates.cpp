/*
 * Keeps the user's trading connections as rows of a JSON array and answers the requests that
 * change them. The constructor loads the rows and registers three responders on the peer. Each one
 * records its request, finds the row by id, edits the rows and sends the whole list again; a
 * rejected set-up sends only its result code. All three return true, so BackendPeer::handle adds
 * no automatic reply.
 */
#include "backendgates.h"

#include "backendaccounts.h"
#include "backendpeer.h"
#include "peerlink.h"
#include "tnmessage.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcPeerGates, "tarnex.peer.gates")

namespace {

QString nowText()
{
    return QDateTime::currentDateTimeUtc().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
}

void sendSetupResult(PeerLink *link, int result)
{
    TnMessage m;
    m.setType(TnMessage::ocaSetupGateRep);
    m.addInt(TnMessage::ocfId, result);
    link->send(m);
}

void sendGatewayAlert(PeerLink *link, const QString &text)
{
    TnMessage m;
    m.setType(TnMessage::ocaUserAlert);
    m.addString(TnMessage::ocfAlert, QStringLiteral("RithmicAlert"));
    m.addString(TnMessage::ocfText, text);
    link->send(m);
}

int idOf(const TnMessage &request)
{
    int id = 0;
    request.getInt(TnMessage::ocfId, id);
    return id;
}

} // namespace

BackendGates::BackendGates(BackendPeer &peer)
    : QObject(&peer)
{
    setObjectName(QStringLiteral("BackendGates"));
    rows = QJsonDocument::fromJson(peerConnectionsJson().toUtf8()).array();
    peer.setResponder(TnMessage::ocaSetupGate, [this](PeerLink *link, const TnMessage &m) {
        return answerSetup(link, m);
    });
    peer.setResponder(TnMessage::ocaReconnGate, [this](PeerLink *link, const TnMessage &m) {
        return answerReconnect(link, m);
    });
    peer.setResponder(TnMessage::ocaDeleteGate, [this](PeerLink *link, const TnMessage &m) {
        return answerDelete(link, m);
    });
}

QString BackendGates::listJson() const
{
    return QString::fromUtf8(QJsonDocument(rows).toJson(QJsonDocument::Compact));
}

void BackendGates::sendList(PeerLink *link) const
{
    TnMessage m;
    m.setType(TnMessage::ocaExchConnList);
    m.addString(TnMessage::ocfText, listJson());
    link->send(m);
}

void BackendGates::record(const TnMessage &request)
{
    Request r;
    r.type = request.type();
    r.id = idOf(request);
    request.getInt(TnMessage::ocfReqId, r.reqId);
    requests.append(r);
}

// Ids are matched by linear search and give an array index, which holds only until a row is
// removed; handlers look it up afresh for each request.
int BackendGates::rowOf(int id) const
{
    for (int i = 0; i < rows.size(); ++i) {
        if (rows.at(i).toObject().value(QLatin1String("id")).toInt() == id)
            return i;
    }
    return -1;
}

bool BackendGates::answerSetup(PeerLink *link, const TnMessage &request)
{
    // Recorded before any check, so a rejected set-up still appears in requests and setupTexts.
    record(request);
    QString text;
    request.getString(TnMessage::ocfText, text);
    setupTexts.append(text);
    const int id = idOf(request);
    const QJsonObject setup = QJsonDocument::fromJson(text.toUtf8()).object();
    const QString type = setup.value(QLatin1String("type")).toString();
    const QString login = setup.value(QLatin1String("l")).toString();
    const int row = rowOf(id);
    // Id 0 asks for a new connection; any other id must name an existing row. Text that is not a
    // JSON object parses to an empty one and is refused here as well.
    if (failSetups > 0 || setup.isEmpty() || type.isEmpty() || login.isEmpty()
        || (id != 0 && row < 0)) {
        // Each refusal uses up one scripted failure, even when the request was bad in itself. With
        // failSetups at 2 and two set-ups refused, the third is judged on its content. qMax keeps
        // the count at 0 when a bad request arrives with none scripted.
        failSetups = qMax(0, failSetups - 1);
        sendSetupResult(link, 0);
        return true;
    }
    // The row being changed is skipped by its id, so it can be saved again with its own type and
    // login. The same pair in another row gives -1 and leaves rows untouched.
    for (const QJsonValue &v : std::as_const(rows)) {
        const QJsonObject o = v.toObject();
        if (o.value(QLatin1String("id")).toInt() != id
            && o.value(QLatin1String("code")).toString() == type
            && o.value(QLatin1String("elogin")).toString() == login) {
            sendSetupResult(link, -1);
            return true;
        }
    }
    // This is a copy that reaches rows only at the append or assignment below. On a change, fields
    // not set here, such as state and last_conn, keep their stored values.
    QJsonObject c = row < 0 ? QJsonObject() : rows.at(row).toObject();
    if (row < 0) {
        // From the default nextId, the first new row gets 502 and the second 503. Deleting a row
        // does not move the counter back.
        c[QStringLiteral("id")] = nextId++;
        c[QStringLiteral("state")] = 0;
        c[QStringLiteral("last_conn")] = QString();
        c[QStringLiteral("avl_exch")] = QString();
    }
    c[QStringLiteral("elogin")] = login;
    // A change without a password or key keeps the stored one.
    if (row < 0 || setup.contains(QLatin1String("p")))
        c[QStringLiteral("pwd")] = setup.value(QLatin1String("p")).toString();
    if (row < 0 || setup.contains(QLatin1String("key")))
        c[QStringLiteral("key1")] = setup.value(QLatin1String("key")).toString();
    c[QStringLiteral("code")] = type;
    c[QStringLiteral("ctype")] = setup.value(QLatin1String("sys")).toString();
    c[QStringLiteral("active")] = setup.value(QLatin1String("state")).toInt();
    if (row < 0)
        rows.append(c);
    else
        rows[row] = c;
    qCInfo(lcPeerGates) << "Connection" << c.value(QLatin1String("id")).toInt() << "set up";
    sendSetupResult(link, 1);
    sendList(link);
    // A connection switched on logs in to its gateway, which reports how that went.
    if (c.value(QLatin1String("active")).toInt() == 1)
        sendGatewayAlert(link, gatewayAnswer);
    return true;
}

bool BackendGates::answerReconnect(PeerLink *link, const TnMessage &request)
{
    record(request);
    const int row = rowOf(idOf(request));
    // An unknown id changes nothing, but the list is still sent, as it is the only answer to this
    // request.
    if (row >= 0) {
        // The gateway login is opened again: the connection is up from now.
        QJsonObject c = rows.at(row).toObject();
        c[QStringLiteral("state")] = 1;
        c[QStringLiteral("last_conn")] = nowText();
        rows[row] = c;
    }
    sendList(link);
    return true;
}

bool BackendGates::answerDelete(PeerLink *link, const TnMessage &request)
{
    record(request);
    const int row = rowOf(idOf(request));
    if (row >= 0)
        rows.removeAt(row);
    sendList(link);
    return true;
}

void installGates(BackendPeer &peer)
{
    // The new object is owned by the peer through QObject parenthood, so it is not deleted here.
    if (!backendGates(peer))
        new BackendGates(peer);
}

BackendGates *backendGates(BackendPeer &peer)
{
    // The lookup relies on the object name set in the constructor; without it installGates would
    // add a second instance on each call.
    return peer.findChild<BackendGates *>(QStringLiteral("BackendGates"),
                                          Qt::FindDirectChildrenOnly);
}
