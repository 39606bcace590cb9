#include "peerserver.h"

#include <QHostAddress>
#include <QLoggingCategory>
#include <QSslConfiguration>
#include <QSslServer>
#include <QSslSocket>

Q_LOGGING_CATEGORY(lcPeerServer, "tarnex.peer.server")

PeerServer::PeerServer(QObject *parent)
    : QObject(parent), m_server(new QSslServer(this))
{
    m_server->setHandshakeTimeout(TestCa::HandshakeTimeoutMs);
    connect(m_server, &QSslServer::pendingConnectionAvailable, this, &PeerServer::acceptLinks);
    connect(m_server, &QSslServer::errorOccurred, this,
            [this](QSslSocket *socket, QAbstractSocket::SocketError) {
                m_handshakeErrors.append(socket->errorString());
                qCInfo(lcPeerServer) << "Handshake failed:" << socket->errorString();
            });
}

PeerServer::~PeerServer() = default;

bool PeerServer::listen(quint16 port, TestCa::Identity identity)
{
    m_server->setSslConfiguration(TestCa::serverConfiguration(identity));
    if (!m_server->listen(QHostAddress::LocalHost, port)) {
        qCWarning(lcPeerServer) << "Cannot listen on port" << port << m_server->errorString();
        return false;
    }
    qCInfo(lcPeerServer) << "Listening on 127.0.0.1 port" << m_server->serverPort();
    return true;
}

void PeerServer::close()
{
    m_server->close();
}

bool PeerServer::isListening() const
{
    return m_server->isListening();
}

quint16 PeerServer::port() const
{
    return m_server->serverPort();
}

QString PeerServer::errorString() const
{
    return m_server->errorString();
}

void PeerServer::acceptLinks()
{
    while (m_server->hasPendingConnections()) {
        auto *socket = qobject_cast<QSslSocket *>(m_server->nextPendingConnection());
        if (!socket)
            continue;
        auto *link = new PeerLink(socket, this);
        link->setHandler(m_handler);
        if (m_clock)
            link->setClock(m_clock);
        connect(link, &PeerLink::messageReceived, this,
                [this, link](int index) { emit messageReceived(link, index); });
        m_links.append(link);
        qCInfo(lcPeerServer) << "Accepted" << socket->peerAddress().toString() << socket->peerPort();
        emit linkAccepted(link);
    }
}
