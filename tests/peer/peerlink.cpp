#include "peerlink.h"

#include "tnmessage.h"

#include <QLoggingCategory>
#include <QSslSocket>
#include <QtEndian>

#include <utility>

Q_LOGGING_CATEGORY(lcPeerLink, "tarnex.peer.link")

namespace {
constexpr qint64 HeaderSize = 5;
}

PeerLink::PeerLink(QSslSocket *socket, QObject *parent)
    : QObject(parent), m_socket(socket)
{
    socket->setParent(this);
    connect(socket, &QSslSocket::readyRead, this, &PeerLink::readFrames);
    connect(socket, &QSslSocket::disconnected, this, &PeerLink::disconnected);
    // Bytes may have arrived between the handshake and this link taking the socket.
    QMetaObject::invokeMethod(this, &PeerLink::readFrames, Qt::QueuedConnection);
}

PeerLink::~PeerLink() = default;

QSslSocket *PeerLink::socket() const
{
    return m_socket;
}

bool PeerLink::isConnected() const
{
    return m_socket && m_socket->state() == QAbstractSocket::ConnectedState;
}

bool PeerLink::send(const TnMessage &message)
{
    return sendFrame(message.toByteArray());
}

bool PeerLink::send(const QList<const TnMessage *> &messages)
{
    QByteArray payload;
    for (const TnMessage *message : messages)
        payload += message->toByteArray();
    return sendFrame(payload);
}

bool PeerLink::sendFrame(const QByteArray &payload)
{
    return TnBaseUtils::sendDataToSocket(m_socket, payload, false);
}

bool PeerLink::sendRaw(const QByteArray &bytes)
{
    return isConnected() && m_socket->write(bytes) == bytes.size();
}

QByteArray PeerLink::frameHeader(quint32 length, quint8 flag)
{
    QByteArray header(HeaderSize, Qt::Uninitialized);
    qToLittleEndian<quint32>(length, header.data());
    header[4] = char(flag);
    return header;
}

void PeerLink::drop()
{
    if (m_socket)
        m_socket->abort();
}

void PeerLink::close()
{
    if (m_socket)
        m_socket->disconnectFromHost();
}

void PeerLink::readFrames()
{
    const QPointer<PeerLink> self(this);
    while (self && m_socket && m_socket->bytesAvailable() > 0) {
        // Keep the header and payload as sent; the reader consumes them.
        const qint64 available = m_socket->bytesAvailable();
        if (m_state.size == 0 && available >= HeaderSize) {
            const QByteArray header = m_socket->peek(HeaderSize);
            m_pending = PeerFrame();
            m_pending.length = qFromLittleEndian<quint32>(header.constData());
            m_pending.flag = quint8(header.at(4));
            if (m_pending.length > 0 && available >= HeaderSize + qint64(m_pending.length))
                m_pending.payload = m_socket->peek(HeaderSize + m_pending.length).mid(HeaderSize);
        } else if (m_state.size > 0 && m_pending.payload.isEmpty() && available >= qint64(m_state.size)) {
            m_pending.payload = m_socket->peek(m_state.size);
        }

        QString text;
        const bool complete = TnBaseUtils::readDataFromSocket(m_socket, m_state, text);
        if (m_state.errorFlag) {
            qCWarning(lcPeerLink) << "Read error:" << m_state.errorText;
            m_errors.append(m_state.errorText);
            m_socket->abort();
            emit errorOccurred(m_state.errorText);
            return;
        }
        if (!complete)
            return;
        m_pending.text = text;
        handleFrame(std::exchange(m_pending, PeerFrame()));
    }
}

void PeerLink::handleFrame(PeerFrame &&frame)
{
    const QStringList texts = TnMessage::splitFrameText(frame.text);
    m_frames.append(std::move(frame));
    const QPointer<PeerLink> self(this);
    emit frameReceived(int(m_frames.size()) - 1);
    for (const QString &text : texts) {
        if (!self)
            return;
        auto message = std::make_unique<TnMessage>();
        QString errorText;
        if (!message->parse(text, errorText)) {
            qCWarning(lcPeerLink) << "Parse error:" << errorText;
            m_errors.append(errorText);
            emit errorOccurred(errorText);
            continue;
        }
        qCDebug(lcPeerLink) << "Received" << message->toLogString();
        m_messages.push_back(std::move(message));
        const int index = int(m_messages.size()) - 1;
        emit messageReceived(index);
        if (self && m_handler)
            m_handler(this, *m_messages.at(size_t(index)));
    }
}
