#pragma once

#include "testca.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

class QSslServer;
class QSslSocket;

// A small HTTPS file server of the loopback peer on 127.0.0.1 with the test certificate:
// GET of a listed path answers 401 with a Basic challenge until the request carries the
// account, then the file. Redirects, failures and a download that stops part way are
// scripted by path. Every response closes its connection.
class FilePeer : public QObject
{
    Q_OBJECT
public:
    explicit FilePeer(QObject *parent = nullptr);

    bool listen(quint16 port = 0);
    quint16 port() const;

    // Files by path; an empty user asks for no account.
    QHash<QString, QByteArray> files;
    QString user;
    QString password;
    // Path -> Location of a 302.
    QHash<QString, QString> redirects;
    // Paths answered with 500.
    QSet<QString> failing;
    // Off: the length is not announced; the body ends with the connection.
    bool announceLength = true;
    // Above 0: only this many bytes of each body are sent, then the link stays open.
    qint64 stopAfter = 0;

    struct Request
    {
        QString path;
        bool withAuth = false;   // an Authorization header came
        bool authorized = false; // it held the account
    };
    QList<Request> requests;

signals:
    void requestServed();

private:
    void serve(QSslSocket *socket);

    QSslServer *m_server = nullptr;
    QHash<QSslSocket *, QByteArray> m_pending;
};
