#pragma once

#include "peerserver.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

// The support service of the loopback peer: a TLS listener that records every diagnostic
// report (326) it receives and answers nothing.
class SupportPeer : public QObject
{
    Q_OBJECT
public:
    explicit SupportPeer(QObject *parent = nullptr);

    bool listen(quint16 port = 0, TestCa::Identity identity = TestCa::Server);
    quint16 port() const { return m_server.port(); }
    // Links accepted so far (a report with no service named opens none).
    int linkCount() const { return int(m_server.links().size()); }

    struct Report
    {
        QString name;      // field 512
        QByteArray zip;    // field 528, decoded from base64
        int fieldCount = 0;
    };
    QList<Report> reports;

signals:
    void reportReceived();

private:
    PeerServer m_server;
};
