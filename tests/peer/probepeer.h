#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>

#include <functional>

class QTcpServer;
class QTcpSocket;

// The host probe port of the loopback peer: plain TCP on 127.0.0.1. Greets each
// connection, answers the line "REQ" with one line; the script sets the faults.
class ProbePeer : public QObject
{
    Q_OBJECT
public:
    struct Script
    {
        // Sent in this order, the parts greetingGapMs apart; empty: silence.
        QList<QByteArray> greeting {QByteArrayLiteral("on\n")};
        int greetingGapMs = 20;
        QByteArray reply = QByteArrayLiteral("ok\n");   // empty: no reply
        int replyDelayMs = 0;
        // Runs just before the reply is written (tests move their clock here).
        std::function<void()> beforeReply;
    };

    explicit ProbePeer(QObject *parent = nullptr);
    ~ProbePeer() override;

    // Port 0 lets the system choose; port() tells which.
    bool listen(quint16 port = 0);
    quint16 port() const;
    // "127.0.0.1:<port>", an entry of the backend host list.
    QString hostEntry() const;

    void setScript(const Script &script) { m_script = script; }

    int connectionCount() const { return m_connections; }
    // Lines received from clients, trimmed, in order.
    const QList<QByteArray> &requests() const { return m_requests; }

signals:
    void accepted();

private:
    void acceptConnections();
    void sendGreeting(QTcpSocket *socket, int part);
    void readRequests(QTcpSocket *socket);

    QTcpServer *m_server = nullptr;
    Script m_script;
    int m_connections = 0;
    QList<QByteArray> m_requests;
};
