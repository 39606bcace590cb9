#ifndef HTTPPROBE_H
#define HTTPPROBE_H

// A plain HTTP listener on 127.0.0.1 for the QML tests: it records the path of every
// request and answers 404, so a test sees whether a view fetched anything from a host
// that a server's text named.
#include <QHostAddress>
#include <QObject>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>

class HttpProbe : public QObject
{
    Q_OBJECT
    // "http://127.0.0.1:<port>/"
    Q_PROPERTY(QString url READ url CONSTANT)
    Q_PROPERTY(QStringList paths READ paths NOTIFY pathsChanged)

public:
    // Once the application exists: a test's set-up object is made before it.
    void start()
    {
        connect(&m_server, &QTcpServer::newConnection, this, &HttpProbe::accept);
        m_server.listen(QHostAddress::LocalHost, 0);
    }

    QString url() const
    {
        return QStringLiteral("http://127.0.0.1:%1/").arg(m_server.serverPort());
    }
    QStringList paths() const { return m_paths; }

    Q_INVOKABLE void reset()
    {
        m_paths.clear();
        emit pathsChanged();
    }

signals:
    void pathsChanged();

private:
    void accept()
    {
        while (QTcpSocket *socket = m_server.nextPendingConnection()) {
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { answer(socket); });
        }
    }

    // The request line is enough: "GET /path HTTP/1.1".
    void answer(QTcpSocket *socket)
    {
        if (!socket->canReadLine() || socket->property("answered").toBool())
            return;
        const QList<QByteArray> words = socket->readLine().trimmed().split(' ');
        socket->setProperty("answered", true);
        m_paths << QString::fromLatin1(words.value(1));
        emit pathsChanged();
        socket->write("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        socket->disconnectFromHost();
    }

    QTcpServer m_server;
    QStringList m_paths;
};

#endif // HTTPPROBE_H
