#ifndef SINGLEAPPLICATION_P_H
#define SINGLEAPPLICATION_P_H

#include "SingleApplication/singleapplication.h"

#include <QHash>
#include <QObject>

class QLocalServer;
class QLocalSocket;
class QSharedMemory;
struct InstanceBlock;

class SingleApplicationPrivate : public QObject
{
    Q_OBJECT
public:
    enum GreetingKind : quint8 {
        InvalidGreeting = 0,
        NewInstanceGreeting = 1,
        SecondaryGreeting = 2,
        ReconnectGreeting = 3,
    };

    struct PeerState
    {
        quint64 bodyLength = 0;
        quint32 instanceId = 0;
        quint8 stage = 0;
    };
    enum Stage : quint8 { AwaitHeader = 0, AwaitBody = 1, Connected = 2 };

    explicit SingleApplicationPrivate(SingleApplication *q);
    ~SingleApplicationPrivate() override;

    // Returns only in a primary or a secondary instance; ends the process otherwise.
    void decide(bool allowSecondary, int timeout);

    QString makeBlockName() const;
    InstanceBlock *block() const;
    void resetBlock();
    void becomePrimary();
    void becomeSecondary();
    bool linkToPrimary(int timeout, GreetingKind kind);
    [[noreturn]] void abortSafely();
    static void randomPause();

    void readGreetingHeader(QLocalSocket *sock, PeerState &peer);
    void readGreetingBody(QLocalSocket *sock, PeerState &peer);

    SingleApplication *q;
    QSharedMemory *memory = nullptr;
    QLocalSocket *socket = nullptr;
    QLocalServer *server = nullptr;
    quint32 instanceNumber = 0;
    QString blockName;
    SingleApplication::Options options;
    QHash<QLocalSocket *, PeerState> peers;
    QStringList keyData;

public slots:
    void slotConnectionEstablished();
    void slotDataAvailable(QLocalSocket *sock, quint32 instanceId);
    void slotClientConnectionClosed(QLocalSocket *sock, quint32 instanceId);
};

#endif // SINGLEAPPLICATION_P_H
