#include "gatewaypeer.h"

#include "tnkeys.h"
#include "tnmessage.h"

#include <QCryptographicHash>
#include <QLoggingCategory>
#include <QSslConfiguration>
#include <QSslServer>
#include <QSslSocket>

Q_LOGGING_CATEGORY(lcGatewayPeer, "tarnex.peer.gateway")

GatewayPeer::GatewayPeer(QObject *parent) : QObject(parent) {}

GatewayPeer::~GatewayPeer()
{
    for (Conn *c : std::as_const(m_conns)) {
        if (c->socket)
            c->socket->disconnect(this);
        delete c;
    }
}

bool GatewayPeer::listen(const QHostAddress &address, quint16 port, TestCa::Identity identity)
{
    auto *server = new QSslServer(this);
    server->setSslConfiguration(TestCa::serverConfiguration(identity));
    connect(server, &QSslServer::pendingConnectionAvailable, this, [this, server] { accept(server); });
    if (!server->listen(address, port)) {
        qCWarning(lcGatewayPeer) << "Cannot listen on" << address << port << server->errorString();
        delete server;
        return false;
    }
    m_servers.append(server);
    return true;
}

void GatewayPeer::close()
{
    for (QSslServer *server : std::as_const(m_servers))
        server->close();
}

quint16 GatewayPeer::port() const
{
    return m_servers.isEmpty() ? 0 : m_servers.first()->serverPort();
}

void GatewayPeer::setCredentials(const QString &login, const QString &password)
{
    m_login = login;
    m_password = password;
}

void GatewayPeer::setReply(const QString &reqType, const QList<QByteArray> &messages)
{
    m_replies.insert(reqType, messages);
}

int GatewayPeer::pingCount(int index) const
{
    return int(m_conns.at(index)->types.count(TnMessage::oraPing));
}

bool GatewayPeer::sendFrame(int index, const QList<QByteArray> &messages)
{
    Conn *c = m_conns.value(index);
    return c && c->socket && TnBaseUtils::sendDataToSocket(c->socket, messages.join(), false);
}

void GatewayPeer::drop(int index)
{
    if (Conn *c = m_conns.value(index); c && c->socket)
        c->socket->abort();
}

void GatewayPeer::accept(QSslServer *server)
{
    while (server->hasPendingConnections()) {
        auto *socket = qobject_cast<QSslSocket *>(server->nextPendingConnection());
        if (!socket)
            continue;
        auto *c = new Conn;
        c->socket = socket;
        socket->setParent(this);
        const int index = int(m_conns.size());
        m_conns.append(c);
        connect(socket, &QSslSocket::readyRead, this, [this, index] { readFrames(index); });
        QMetaObject::invokeMethod(this, [this, index] { readFrames(index); }, Qt::QueuedConnection);
    }
}

void GatewayPeer::readFrames(int index)
{
    Conn *c = m_conns.value(index);
    while (c && c->socket && c->socket->bytesAvailable() > 0) {
        QString text;
        if (!TnBaseUtils::readDataFromSocket(c->socket, c->state, text)) {
            if (c->state.errorFlag) {
                qCWarning(lcGatewayPeer) << "Read error:" << c->state.errorText;
                c->socket->abort();
            }
            return;
        }
        c->frames.append(text);
        handleText(index, text);
    }
}

void GatewayPeer::handleText(int index, const QString &text)
{
    Conn *c = m_conns.at(index);
    if (c->frames.size() == 1) {
        // The auth line: auth, login, password, "", platform, hash.
        const QStringList f = text.chopped(text.endsWith(TnMessage::MessageTerminator) ? 1 : 0)
                                  .split(TnMessage::FieldSeparator);
        const QStringList salts = TnKeys::get().gatewaySalts;
        QByteArray input = salts.value(0).toLatin1() + f.value(1).toUtf8()
                           + salts.value(1).toLatin1() + f.value(2).toUtf8()
                           + salts.value(2).toLatin1();
        const QString hash = QString::fromLatin1(
            QCryptographicHash::hash(input, QCryptographicHash::Sha1).toHex().toUpper());
        const bool valid = f.size() == 6 && f.at(0) == QLatin1String("auth")
                           && f.at(1) == m_login && f.at(2) == m_password && f.at(5) == hash;
        if (m_authMode == Silent)
            return;
        const bool ok = valid && m_authMode == Accept;
        c->authenticated = ok;
        emit authChecked(index, ok);
        if (ok)
            TnBaseUtils::sendDataToSocket(c->socket, "AuthOk\x02" + m_authOkExtra.join(), false);
        else
            TnBaseUtils::sendDataToSocket(c->socket, "AuthFalse\x02", false);
        return;
    }
    for (const QString &part : TnMessage::splitFrameText(text)) {
        TnMessage message;
        QString errorText;
        if (!message.parse(part, errorText)) {
            qCWarning(lcGatewayPeer) << "Parse error:" << errorText;
            continue;
        }
        int sendId = 0;
        message.getInt(TnMessage::odfSendId, sendId);
        c->types.append(message.type());
        c->sendIds.append(sendId);
        QString reqType;
        if (message.type() == TnMessage::odaReqData && message.getString(TnMessage::odfReqType, reqType))
            c->requests.append(reqType);
        emit messageReceived(index, message.type());
        if (m_silent || !c->socket)
            continue;
        if (message.type() == TnMessage::oraPing && m_answerPings) {
            TnMessage ping;
            ping.setType(TnMessage::oraPing);
            TnBaseUtils::sendDataToSocket(c->socket, ping.toByteArray(), false);
        } else if (!reqType.isEmpty() && m_replies.contains(reqType)) {
            sendFrame(index, m_replies.value(reqType));
        }
    }
}

QByteArray GatewayPeer::orderMessage(int account, qint64 orderId, int instrument, int side,
                                     int type, int size, double price)
{
    TnMessage m;
    m.setType(TnMessage::odaOrderInfo);
    m.addInt(TnMessage::odfIdAcc, account);
    m.addInt64(TnMessage::odfIdOrder, orderId);
    m.addInt(TnMessage::odfIdInstr, instrument);
    m.addInt(TnMessage::odfODirect, side);
    m.addInt(TnMessage::odfOType, type);
    m.addInt(TnMessage::odfSize, size);
    m.addDouble(TnMessage::odfPrice, price);
    return m.toByteArray();
}

QByteArray GatewayPeer::positionMessage(int account, int instrument, int size, double price)
{
    TnMessage m;
    m.setType(TnMessage::odaAccPos);
    m.addInt(TnMessage::odfIdAcc, account);
    m.addInt(TnMessage::odfIdInstr, instrument);
    m.addInt(TnMessage::odfSize, size);
    m.addDouble(TnMessage::odfPrice, price);
    return m.toByteArray();
}

QByteArray GatewayPeer::dealMessage(int account, qint64 tradeId, int instrument, int side,
                                    int size, double price)
{
    TnMessage m;
    m.setType(TnMessage::odaTradeInfo);
    m.addInt(TnMessage::odfIdAcc, account);
    m.addInt64(TnMessage::odfIdTrade, tradeId);
    m.addInt(TnMessage::odfIdInstr, instrument);
    m.addInt(TnMessage::odfODirect, side);
    m.addInt(TnMessage::odfSize, size);
    m.addDouble(TnMessage::odfPrice, price);
    return m.toByteArray();
}
