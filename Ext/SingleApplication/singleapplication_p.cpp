#include "SingleApplication/singleapplication_p.h"

#include "SingleApplication/instanceblock.h"

#include <QDataStream>
#include <QElapsedTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLoggingCategory>
#include <QRandomGenerator>
#include <QSharedMemory>
#include <QThread>

#include <cstdlib>

Q_LOGGING_CATEGORY(lcSingleApp, "tarnex.singleapp")

namespace {
// A greeting body is a block name, a kind, a number and a checksum: a few dozen bytes.
// A peer announcing more than this is not one of ours.
constexpr quint64 MaxGreetingBody = 64 * 1024;

int timeLeft(int timeout, const QElapsedTimer &clock)
{
    return qMax<int>(1, timeout - int(clock.elapsed()));
}
} // namespace

SingleApplicationPrivate::SingleApplicationPrivate(SingleApplication *q) : q(q) { }

SingleApplicationPrivate::~SingleApplicationPrivate()
{
    if (socket) {
        socket->close();
        delete socket;
        socket = nullptr;
    }
    if (!memory)
        return;
    memory->lock();
    if (server) {
        server->close();
        delete server;
        server = nullptr;
        InstanceBlock *b = block();
        b->primaryRunning = 0;
        b->primaryProcessId = -1;
        b->primaryUserName[0] = '\0';
        b->seal();
    }
    memory->unlock();
    delete memory;
    memory = nullptr;
}

QString SingleApplicationPrivate::makeBlockName() const
{
    return SingleApplication::makeBlockName(
            QCoreApplication::applicationName(), QCoreApplication::organizationName(),
            QCoreApplication::organizationDomain(), keyData,
            QCoreApplication::applicationVersion(), QCoreApplication::applicationFilePath(),
            SingleApplication::currentUserName(), options);
}

InstanceBlock *SingleApplicationPrivate::block() const
{
    return static_cast<InstanceBlock *>(memory->data());
}

void SingleApplicationPrivate::resetBlock()
{
    block()->reset();
}

void SingleApplicationPrivate::randomPause()
{
    QThread::msleep(QRandomGenerator::global()->bounded(8, 18));
}

void SingleApplicationPrivate::decide(bool allowSecondary, int timeout)
{
    randomPause();

    // A System V block outlives a crashed owner; attaching and dropping a handle removes
    // it when no live process is attached any more.
    {
        QSharedMemory probe(blockName);
        probe.attach();
    }
    memory = new QSharedMemory(blockName);

    if (memory->create(sizeof(InstanceBlock))) {
        if (!memory->lock()) {
            qCCritical(lcSingleApp) << "SingleApplication: Unable to lock memory block after create.";
            abortSafely();
        }
        resetBlock();
    } else if (memory->error() == QSharedMemory::AlreadyExists) {
        if (!memory->attach()) {
            qCCritical(lcSingleApp) << "SingleApplication: Unable to attach to shared memory block.";
            abortSafely();
        }
        if (!memory->lock()) {
            qCCritical(lcSingleApp) << "SingleApplication: Unable to lock memory block after attach.";
            abortSafely();
        }
    } else {
        qCCritical(lcSingleApp) << "SingleApplication: Unable to create block.";
        abortSafely();
    }

    QElapsedTimer clock;
    clock.start();
    while (!block()->isConsistent()) {
        if (clock.elapsed() > 5000) {
            qCWarning(lcSingleApp) << "SingleApplication: Shared memory block has been in an "
                                      "inconsistent state from more than 5s. Assuming primary "
                                      "instance failure.";
            resetBlock();
        }
        if (!memory->unlock()) {
            qCDebug(lcSingleApp) << "SingleApplication: Unable to unlock memory for random wait.";
            qCDebug(lcSingleApp) << memory->errorString();
        }
        randomPause();
        if (!memory->lock()) {
            qCCritical(lcSingleApp) << "SingleApplication: Unable to lock memory after random wait.";
            abortSafely();
        }
    }

    if (block()->primaryRunning == 0) {
        becomePrimary();
        if (!memory->unlock()) {
            qCDebug(lcSingleApp) << "SingleApplication: Unable to unlock memory after primary start.";
            qCDebug(lcSingleApp) << memory->errorString();
        }
        return;
    }

    if (allowSecondary) {
        becomeSecondary();
        if (options.testFlag(SingleApplication::NotifyOnSecondary))
            linkToPrimary(timeout, SecondaryGreeting);
        if (!memory->unlock()) {
            qCDebug(lcSingleApp) << "SingleApplication: Unable to unlock memory after secondary start.";
            qCDebug(lcSingleApp) << memory->errorString();
        }
        return;
    }

    if (!memory->unlock()) {
        qCDebug(lcSingleApp) << "SingleApplication: Unable to unlock memory at end of execution.";
        qCDebug(lcSingleApp) << memory->errorString();
    }
    linkToPrimary(timeout, NewInstanceGreeting);
    q->d = nullptr;
    delete this;
    std::exit(0);
}

void SingleApplicationPrivate::becomePrimary()
{
    InstanceBlock *b = block();
    b->primaryRunning = 1;
    b->primaryProcessId = QCoreApplication::applicationPid();
    b->setPrimaryUserName(SingleApplication::currentUserName().toUtf8());
    b->seal();
    instanceNumber = 0;

    QLocalServer::removeServer(blockName);
    server = new QLocalServer();
    server->setSocketOptions(options.testFlag(SingleApplication::UserScope)
                                     ? QLocalServer::UserAccessOption
                                     : QLocalServer::WorldAccessOption);
    if (!server->listen(blockName))
        qCWarning(lcSingleApp) << "SingleApplication: Unable to listen:" << server->errorString();
    connect(server, &QLocalServer::newConnection, this,
            &SingleApplicationPrivate::slotConnectionEstablished);
}

void SingleApplicationPrivate::becomeSecondary()
{
    InstanceBlock *b = block();
    b->secondaryCount += 1;
    b->seal();
    instanceNumber = b->secondaryCount;
}

bool SingleApplicationPrivate::linkToPrimary(int timeout, GreetingKind kind)
{
    QElapsedTimer clock;
    clock.start();

    if (!socket)
        socket = new QLocalSocket(this);
    if (socket->state() == QLocalSocket::ConnectedState)
        return true;

    for (;;) {
        randomPause();
        if (socket->state() != QLocalSocket::ConnectingState)
            socket->connectToServer(blockName, QIODevice::ReadWrite);
        if (socket->state() == QLocalSocket::ConnectingState)
            socket->waitForConnected(timeLeft(timeout, clock));
        if (socket->state() == QLocalSocket::ConnectedState)
            break;
        if (clock.elapsed() >= timeout)
            return false;
    }

    QByteArray body;
    {
        QDataStream out(&body, QIODevice::WriteOnly);
        out.setVersion(QDataStream::Qt_5_6);
        out << blockName.toLatin1() << quint8(kind) << instanceNumber;
        out << quint16(qChecksum(body));
    }
    QByteArray header;
    {
        QDataStream out(&header, QIODevice::WriteOnly);
        out.setVersion(QDataStream::Qt_5_6);
        out << quint64(body.size());
    }
    socket->write(header);
    socket->write(body);
    const bool written = socket->waitForBytesWritten(timeLeft(timeout, clock));
    socket->flush();
    return written;
}

void SingleApplicationPrivate::abortSafely()
{
    qCCritical(lcSingleApp).noquote() << QStringLiteral("SingleApplication: %1 %2")
                                                 .arg(int(memory->error()))
                                                 .arg(memory->errorString());
    q->d = nullptr;
    delete this;
    std::exit(1);
}

void SingleApplicationPrivate::slotConnectionEstablished()
{
    QLocalSocket *sock = server->nextPendingConnection();
    if (!sock)
        return;
    peers.insert(sock, PeerState());

    connect(sock, &QLocalSocket::aboutToClose, this,
            [this, sock] { slotClientConnectionClosed(sock, peers[sock].instanceId); });
    connect(sock, &QLocalSocket::disconnected, sock, &QObject::deleteLater);
    connect(sock, &QObject::destroyed, this, [this, sock] { peers.remove(sock); });
    connect(sock, &QLocalSocket::readyRead, this, [this, sock] {
        auto it = peers.find(sock);
        if (it == peers.end())
            return;
        switch (it->stage) {
        case AwaitHeader:
            readGreetingHeader(sock, *it);
            break;
        case AwaitBody:
            readGreetingBody(sock, *it);
            break;
        case Connected:
            slotDataAvailable(sock, it->instanceId);
            break;
        }
    });
}

void SingleApplicationPrivate::readGreetingHeader(QLocalSocket *sock, PeerState &peer)
{
    if (sock->bytesAvailable() < qint64(sizeof(quint64)))
        return;
    QDataStream in(sock);
    in.setVersion(QDataStream::Qt_5_6);
    in >> peer.bodyLength;
    if (peer.bodyLength > MaxGreetingBody) {
        qCWarning(lcSingleApp) << "SingleApplication: greeting of" << peer.bodyLength
                               << "bytes refused";
        peers.remove(sock);
        sock->disconnect(this);
        sock->abort();
        sock->deleteLater();
        return;
    }
    peer.stage = AwaitBody;
    if (sock->bytesAvailable() >= qint64(peer.bodyLength))
        readGreetingBody(sock, peer);
}

void SingleApplicationPrivate::readGreetingBody(QLocalSocket *sock, PeerState &peer)
{
    if (sock->bytesAvailable() < qint64(peer.bodyLength))
        return;
    const QByteArray body = sock->read(qint64(peer.bodyLength));

    QDataStream in(body);
    in.setVersion(QDataStream::Qt_5_6);
    QByteArray name;
    quint8 kind = InvalidGreeting;
    quint32 id = 0;
    quint16 checksum = 0;
    in >> name >> kind >> id >> checksum;
    const quint16 expected = body.size() >= 2 ? qChecksum(QByteArrayView(body).chopped(2)) : 0;

    const bool valid = in.status() == QDataStream::Ok && name.size() == blockName.size()
            && QString::fromLatin1(name) == blockName && checksum == expected;
    if (!valid) {
        // Nothing of a foreign or broken greeting reaches the application.
        peers.remove(sock);
        sock->disconnect(this);
        sock->abort();
        sock->deleteLater();
        return;
    }

    peer.instanceId = id;
    peer.stage = Connected;
    if (kind == NewInstanceGreeting
        || (kind == SecondaryGreeting && options.testFlag(SingleApplication::NotifyOnSecondary)))
        emit q->instanceStarted();
    if (sock->bytesAvailable() > 0)
        emit q->receivedMessage(id, sock->readAll());
}

void SingleApplicationPrivate::slotDataAvailable(QLocalSocket *sock, quint32 instanceId)
{
    emit q->receivedMessage(instanceId, sock->readAll());
}

void SingleApplicationPrivate::slotClientConnectionClosed(QLocalSocket *sock, quint32 instanceId)
{
    // Only a peer that greeted properly may leave a message behind.
    const auto it = peers.constFind(sock);
    if (it == peers.constEnd() || it->stage != Connected)
        return;
    if (sock->bytesAvailable() > 0)
        emit q->receivedMessage(instanceId, sock->readAll());
}
