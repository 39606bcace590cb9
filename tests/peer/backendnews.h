#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

class BackendPeer;
class PeerLink;

// The backend peer's system news: each request (356) is answered with 357 and the same
// request id, carrying the news list; tests script the text or hold the answers.
class BackendNews : public QObject
{
    Q_OBJECT
public:
    explicit BackendNews(BackendPeer &peer);

    // The list sent: the demo's items unless a test sets its own text.
    QString text;
    // When set, requests wait until answer() sends them.
    bool hold = false;
    struct Held
    {
        QPointer<PeerLink> link;
        int reqId = 0;
    };
    QList<Held> held;
    // Request ids received, in order.
    QList<int> requests;

    // Sends the held request at that index the given list; false when it is gone.
    bool answer(int index, const QString &list);

    // Three dated items of today and the days before: a link to a web page, a plain text,
    // and a link the program must not follow.
    static QString demoText();

private:
    bool send(PeerLink *link, int reqId, const QString &list);
};

// Installs the news answer on the peer (once per peer).
void installNews(BackendPeer &peer);
// The installed state; null before installNews.
BackendNews *backendNews(BackendPeer &peer);
