#pragma once

#include "peerlink.h"
#include "testca.h"

#include <QList>
#include <QObject>
#include <QString>

#include <functional>

class QSslServer;

// TLS server of the loopback peer on 127.0.0.1, presenting a test certificate.
// Each accepted connection becomes a PeerLink; the handler scripts the replies.
class PeerServer : public QObject
{
    Q_OBJECT
public:
    explicit PeerServer(QObject *parent = nullptr);
    ~PeerServer() override;

    // Port 0 lets the system choose; port() tells which.
    bool listen(quint16 port = 0, TestCa::Identity identity = TestCa::Server);
    void close();
    bool isListening() const;
    quint16 port() const;
    QString errorString() const;

    // Applied to links accepted from now on.
    void setHandler(PeerLink::Handler handler) { m_handler = std::move(handler); }
    void setClock(std::function<qint64()> clock) { m_clock = std::move(clock); }

    const QList<PeerLink *> &links() const { return m_links; }
    PeerLink *lastLink() const { return m_links.isEmpty() ? nullptr : m_links.last(); }
    // Handshakes that failed on the peer's side, as error texts.
    const QStringList &handshakeErrors() const { return m_handshakeErrors; }

signals:
    void linkAccepted(PeerLink *link);
    void messageReceived(PeerLink *link, int index);

private:
    void acceptLinks();

    QSslServer *m_server = nullptr;
    PeerLink::Handler m_handler;
    std::function<qint64()> m_clock;
    QList<PeerLink *> m_links;
    QStringList m_handshakeErrors;
};
