#include "filepeer.h"

#include <QHostAddress>
#include <QLoggingCategory>
#include <QSslConfiguration>
#include <QSslServer>
#include <QSslSocket>

Q_LOGGING_CATEGORY(lcFilePeer, "tarnex.peer.files")

FilePeer::FilePeer(QObject *parent)
    : QObject(parent)
    , m_server(new QSslServer(this))
{
    m_server->setHandshakeTimeout(TestCa::HandshakeTimeoutMs);
    connect(m_server, &QSslServer::pendingConnectionAvailable, this, [this] {
        while (m_server->hasPendingConnections()) {
            auto *socket = qobject_cast<QSslSocket *>(m_server->nextPendingConnection());
            if (!socket)
                continue;
            connect(socket, &QSslSocket::readyRead, this, [this, socket] { serve(socket); });
            connect(socket, &QSslSocket::disconnected, this, [this, socket] {
                m_pending.remove(socket);
                socket->deleteLater();
            });
            serve(socket);
        }
    });
}

bool FilePeer::listen(quint16 port)
{
    m_server->setSslConfiguration(TestCa::serverConfiguration(TestCa::Server));
    if (!m_server->listen(QHostAddress::LocalHost, port)) {
        qCWarning(lcFilePeer) << "Cannot listen on port" << port << m_server->errorString();
        return false;
    }
    qCInfo(lcFilePeer) << "HTTPS files on 127.0.0.1 port" << m_server->serverPort();
    return true;
}

quint16 FilePeer::port() const
{
    return m_server->serverPort();
}

void FilePeer::serve(QSslSocket *socket)
{
    QByteArray &buffer = m_pending[socket];
    buffer += socket->readAll();
    const int end = buffer.indexOf("\r\n\r\n");
    if (end < 0) {
        // A request head is small; anything else is dropped.
        if (buffer.size() > 65536)
            socket->abort();
        return;
    }
    const QList<QByteArray> lines = buffer.left(end).split('\n');
    buffer.clear();
    const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
    Request request;
    request.path = QString::fromUtf8(first.value(1));
    const QByteArray expected =
            "Basic " + (user + QLatin1Char(':') + password).toUtf8().toBase64();
    for (const QByteArray &line : lines.mid(1)) {
        const int colon = line.indexOf(':');
        if (colon < 0 || line.left(colon).trimmed().toLower() != "authorization")
            continue;
        request.withAuth = true;
        request.authorized = line.mid(colon + 1).trimmed() == expected;
    }
    requests.append(request);
    qCInfo(lcFilePeer) << "GET" << request.path << (request.withAuth ? "with account" : "");

    QByteArray head;
    QByteArray body;
    if (first.value(0) != "GET") {
        head = "HTTP/1.1 405 Method Not Allowed\r\nContent-Length: 0\r\n";
    } else if (redirects.contains(request.path)) {
        head = "HTTP/1.1 302 Found\r\nLocation: " + redirects.value(request.path).toUtf8()
                + "\r\nContent-Length: 0\r\n";
    } else if (!user.isEmpty() && !request.authorized) {
        head = "HTTP/1.1 401 Unauthorized\r\nWWW-Authenticate: Basic realm=\"updates\"\r\n"
               "Content-Length: 0\r\n";
    } else if (failing.contains(request.path)) {
        head = "HTTP/1.1 500 Internal Server Error\r\nContent-Length: 0\r\n";
    } else if (!files.contains(request.path)) {
        head = "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n";
    } else {
        body = files.value(request.path);
        head = "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\n";
        if (announceLength)
            head += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
    }
    head += "Connection: close\r\n\r\n";
    socket->write(head);
    if (stopAfter > 0 && body.size() > stopAfter) {
        // The download hangs part way; the link stays open.
        socket->write(body.left(stopAfter));
        emit requestServed();
        return;
    }
    socket->write(body);
    socket->disconnectFromHost();
    emit requestServed();
}
