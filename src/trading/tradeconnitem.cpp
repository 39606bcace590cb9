/*
 * Runs one TLS connection through connect, login and message exchange. connectToHost opens the
 * socket, the encrypted signal triggers the auth line, and the read handler waits for the
 * gateway's answer before it asks for orders and positions. Parsed messages then go to the engine,
 * while outgoing ones pass through SendData. The flags authSent, authenticated, keepHost and
 * loginRefused tie these steps together, so their order of change matters.
 */
#include "trading/tradeconnitem.h"

#include "hub/tndata.h"
#include "app/tnkeys.h"
#include "tnmessage.h"
#include "trading/tntrading.h"

#include <QCryptographicHash>
#include <QLoggingCategory>
#include <QPointer>
#include <QSslSocket>

Q_LOGGING_CATEGORY(lcTradeLink, "tarnex.trading.link")

TradeConnItem::TradeConnItem(TnTrading *engine, int id)
    : QObject(engine), id(id), engine(engine)
{
    const QDateTime now = engine->now();
    lastReceive = now;
    lastSend = now.addSecs(-10);
    readState.clock = [engine] { return engine->now().toSecsSinceEpoch(); };
}

TradeConnItem::~TradeConnItem()
{
    if (socket) {
        // The socket has no QObject parent, so it is deleted here. Its signals are cut first,
        // because closing it could otherwise call slots of this half-destroyed object.
        socket->disconnect(this);
        delete socket;
    }
}

QString TradeConnItem::credentialHash(const QString &login, const QString &password,
                                      const QStringList &salts)
{
    // value() gives an empty string for a missing salt, so a short list changes the hash instead
    // of failing. Salts are Latin-1 and credentials UTF-8; another encoding would change the hash
    // of non-ASCII text.
    QByteArray input = salts.value(0).toLatin1();
    input += login.toUtf8();
    input += salts.value(1).toLatin1();
    input += password.toUtf8();
    input += salts.value(2).toLatin1();
    return QString::fromLatin1(
        QCryptographicHash::hash(input, QCryptographicHash::Sha1).toHex().toUpper());
}

QByteArray TradeConnItem::authLine(const QString &login, const QString &password,
                                   const QStringList &salts)
{
    // Separators inside the credentials would shift the fields.
    const auto clean = [](QString text) {
        return text.remove(TnMessage::FieldSeparator).remove(TnMessage::MessageTerminator);
    };
    // The cleaned strings are both sent and hashed, so the hash matches the fields beside it: a
    // login "ab", U+0001, "c" goes out and is hashed as "abc".
    const QString l = clean(login), p = clean(password);
    const QStringList fields = {QStringLiteral("auth"), l, p, QString(),
                                QStringLiteral(TARNEX_PLATFORM " v" TARNEX_VERSION),
                                credentialHash(l, p, salts)};
    return (fields.join(TnMessage::FieldSeparator) + TnMessage::MessageTerminator).toUtf8();
}

void TradeConnItem::connectToHost()
{
    if (TnData::appClosing || loginRefused)
        return;
    if (socket) {
        if (socket->state() != QAbstractSocket::UnconnectedState)
            return;
        // A handler of the old socket may have led here, hence deleteLater instead of delete. With
        // its signals cut, a late disconnect cannot clear the flags of the new connection.
        socket->disconnect(this);
        socket->deleteLater();
        socket = nullptr;
    }
    socket = new QSslSocket();
    socket->setSslConfiguration(engine->sslConfiguration());
    connect(socket, &QSslSocket::encrypted, this, &TradeConnItem::on_SocketConnected);
    connect(socket, &QSslSocket::disconnected, this, &TradeConnItem::on_SocketDisconnected);
    connect(socket, &QSslSocket::readyRead, this, &TradeConnItem::on_SocketReadyRead);
    connect(socket, &QSslSocket::errorOccurred, this, &TradeConnItem::on_SocketError);
    connect(socket, &QSslSocket::sslErrors, this, &TradeConnItem::on_SocketSSLErrors);

    // After an attempt that never completed its handshake, try the other host.
    if (!keepHost)
        usePrimary = !usePrimary;
    // Cleared until a handshake completes. The first attempt uses host, as keepHost starts true;
    // if it fails, the second flips to reserveHost and the third back to host. After a completed
    // handshake the next attempt stays on the same host.
    keepHost = false;
    currentHost = usePrimary ? host : reserveHost;

    authenticated = false;
    authSent = false;
    lastReceive = engine->now();
    // A frame left half read by the old connection must not be continued with bytes of the new
    // one.
    readState.reset();
    socket->connectToHostEncrypted(currentHost, port, QIODevice::ReadWrite,
                                   QAbstractSocket::AnyIPProtocol);
}

int TradeConnItem::SendData(TnMessage *message)
{
    // Every call consumes a number, sent or not.
    const int sendId = ++engine->sendCounter;
    message->addInt(TnMessage::odfSendId, sendId);
    const QByteArray bytes = message->toByteArray();
    // This tests authSent, not authenticated, so a message may leave after the auth line but
    // before the gateway's answer.
    if (!socket || !socket->isValid() || socket->state() != QAbstractSocket::ConnectedState
        || !authSent || bytes.isEmpty())
        return 0;
    if (!TnBaseUtils::sendDataToSocket(socket, bytes, false)) {
        qCWarning(lcTradeLink) << "SendData" << socket->errorString();
        return 0;
    }
    lastSend = engine->now();
    return sendId;
}

bool TradeConnItem::sendRequest(const char *reqType)
{
    TnMessage message;
    message.setType(TnMessage::odaReqData);
    message.addString(TnMessage::odfReqType, QString::fromLatin1(reqType));
    if (SendData(&message) != 0)
        return true;
    qCWarning(lcTradeLink) << "Request" << reqType << "not sent, connId=" << id;
    return false;
}

// The two requests stand alone: if one cannot be sent, its old entries stay while the other kind
// is still refreshed.
void TradeConnItem::requestOrdersAndPositions()
{
    // What the link holds is dropped only when the gateway was asked to send it again.
    if (sendRequest("order"))
        engine->clearLinkOrders(id);
    if (sendRequest("pos"))
        engine->clearLinkPositions(id);
}

// Only lifts the block; it takes a later connectToHost call to make the attempt.
void TradeConnItem::clearLoginRefused()
{
    loginRefused = false;
}

// Bound to encrypted rather than connected, so the credentials are written only after the TLS
// handshake.
void TradeConnItem::on_SocketConnected()
{
    auto *s = qobject_cast<QSslSocket *>(sender());
    if (!s)
        return;
    TnBaseUtils::setSocketKeepAlive(s);
    readState.reset();
    const QDateTime now = engine->now();
    lastReceive = now;
    lastSend = now.addSecs(-10);
    authenticated = false;
    keepHost = true;
    qCDebug(lcTradeLink).noquote()
        << QStringLiteral("TNL: Host=%1, Port=%2").arg(currentHost).arg(port);
    // The line holds the password: only its masked form may reach the log.
    qCDebug(lcTradeLink).noquote() << QStringLiteral("Auth sent, login=%1, pwd=***").arg(engine->login());
    // If the write fails, authSent stays false and SendData keeps returning 0 on this connection.
    authSent = TnBaseUtils::sendDataToSocket(
            s, authLine(engine->login(), engine->password(), TnKeys::get().gatewaySalts), false);
}

void TradeConnItem::on_SocketDisconnected()
{
    authenticated = false;
    authSent = false;
    qCDebug(lcTradeLink).noquote()
        << QStringLiteral("TNL: Host=%1, Port=%2").arg(currentHost).arg(port);
}

void TradeConnItem::on_SocketReadyRead()
{
    auto *s = qobject_cast<QSslSocket *>(sender());
    if (!s)
        return;
    // Message handling and signal receivers may delete the link or its socket inside the loop;
    // these pointers turn null then, where plain ones would dangle.
    const QPointer<TradeConnItem> self(this);
    const QPointer<QSslSocket> guard(s);
    while (self && guard && s->bytesAvailable() > 0) {
        QByteArray bytes;
        // False without errorFlag just ends this pass; the next readyRead goes on with the same
        // readState.
        if (!TnBaseUtils::readFrameFromSocket(s, readState, bytes)) {
            if (readState.errorFlag) {
                qCDebug(lcTradeLink) << readState.errorText << "connId=" << id;
                s->abort();
            }
            return;
        }
        const QList<QByteArrayView> parts = TnMessage::splitFrameBytes(bytes);
        if (!parts.isEmpty())
            lastReceive = engine->now();
        // The parts are views into bytes, so they are valid only within this pass of the outer
        // loop.
        for (const QByteArrayView part : parts) {
            if (!self || !guard)
                return;
            // Before login, parts other than the two answers still fall through to the parser;
            // after it, these words get no special treatment.
            if (!authenticated) {
                if (part == QByteArrayView("AuthFalse")) {
                    qCWarning(lcTradeLink) << "Login refused by the gateway, connId=" << id;
                    // Set before abort(), which can emit disconnected at once: a reconnect started
                    // from there must already find the login refused.
                    loginRefused = true;
                    s->abort();
                    emit sig_LoginRefused(id);
                    return;
                }
                if (part == QByteArrayView("AuthOk")) {
                    authenticated = true;
                    // Requested before sig_Connected, so whatever a listener sends in response
                    // follows these requests on the link.
                    requestOrdersAndPositions();
                    emit sig_Connected(id);
                    continue;
                }
            }
            TnMessage message;
            QString errorText;
            if (!message.parseUtf8(part, errorText)) {
                qCWarning(lcTradeLink).noquote()
                    << QStringLiteral("Error Parse=%1, connId=%2, data=%3")
                           .arg(errorText).arg(id).arg(TnMessage::partText(part));
                // A part that cannot be parsed is dropped alone; the rest of the frame is still
                // handled.
                continue;
            }
            // The message lives on the stack for this pass only, so the engine must not keep the
            // pointer.
            engine->MessageProc(&message, id);
        }
    }
}

void TradeConnItem::on_SocketError(QAbstractSocket::SocketError)
{
    authenticated = false;
}

void TradeConnItem::on_SocketSSLErrors(const QList<QSslError> &error)
{
    // Logs only and does not call ignoreSslErrors, so the socket's verify mode decides whether the
    // handshake goes on.
    for (const QSslError &e : error)
        qCDebug(lcTradeLink) << e.errorString();
}
