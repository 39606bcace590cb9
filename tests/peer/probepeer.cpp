#include "probepeer.h"

#include <QHostAddress>
#include <QLoggingCategory>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

Q_LOGGING_CATEGORY(lcProbePeer, "tarnex.peer.probe")

ProbePeer::ProbePeer(QObject *parent)
    : QObject(parent), m_server(new QTcpServer(this))
{
    connect(m_server, &QTcpServer::newConnection, this, &ProbePeer::acceptConnections);
}

ProbePeer::~ProbePeer() = default;

bool ProbePeer::listen(quint16 port)
{
    if (!m_server->listen(QHostAddress::LocalHost, port)) {
        qCWarning(lcProbePeer) << "Cannot listen on port" << port << m_server->errorString();
        return false;
    }
    return true;
}

quint16 ProbePeer::port() const
{
    return m_server->serverPort();
}

QString ProbePeer::hostEntry() const
{
    return QStringLiteral("127.0.0.1:%1").arg(port());
}

void ProbePeer::acceptConnections()
{
    while (QTcpSocket *socket = m_server->nextPendingConnection()) {
        ++m_connections;
        socket->setParent(this);
        socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readRequests(socket); });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        sendGreeting(socket, 0);
        emit accepted();
    }
}

void ProbePeer::sendGreeting(QTcpSocket *socket, int part)
{
    if (part >= m_script.greeting.size())
        return;
    socket->write(m_script.greeting.at(part));
    socket->flush();
    if (part + 1 < m_script.greeting.size()) {
        QPointer<QTcpSocket> guard(socket);
        QTimer::singleShot(m_script.greetingGapMs, this, [this, guard, part] {
            if (guard)
                sendGreeting(guard, part + 1);
        });
    }
}

void ProbePeer::readRequests(QTcpSocket *socket)
{
    while (socket->canReadLine()) {
        const QByteArray line = socket->readLine().trimmed();
        m_requests.append(line);
        if (line != "REQ" || m_script.reply.isEmpty())
            continue;
        const QByteArray reply = m_script.reply;
        const std::function<void()> before = m_script.beforeReply;
        QPointer<QTcpSocket> guard(socket);
        const auto answer = [guard, reply, before] {
            if (!guard)
                return;
            if (before)
                before();
            guard->write(reply);
            guard->flush();
        };
        if (m_script.replyDelayMs > 0)
            QTimer::singleShot(m_script.replyDelayMs, this, answer);
        else
            answer();
    }
}
