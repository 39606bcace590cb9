#pragma once

#include "tnbaseutils.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QSslSocket;
class TnMessage;

// One frame as it arrived: the header values, the payload bytes and the decoded text.
struct PeerFrame
{
    quint32 length = 0;
    quint8 flag = 0;
    QByteArray payload;
    QString text;
};

// One accepted connection of the loopback peer. Reads frames with the program's own reader,
// records every frame and message in order and lets a test send anything back.
class PeerLink : public QObject
{
    Q_OBJECT
public:
    // Called for each received message, after it has been recorded.
    using Handler = std::function<void(PeerLink *link, const TnMessage &message)>;

    explicit PeerLink(QSslSocket *socket, QObject *parent = nullptr);
    ~PeerLink() override;

    QSslSocket *socket() const;
    bool isConnected() const;

    void setHandler(Handler handler) { m_handler = std::move(handler); }
    // Source of the current UTC second for the read state; empty means the system clock.
    void setClock(std::function<qint64()> clock) { m_state.clock = std::move(clock); }

    const QList<PeerFrame> &frames() const { return m_frames; }
    int messageCount() const { return int(m_messages.size()); }
    const TnMessage &message(int index) const { return *m_messages.at(size_t(index)); }
    // Reader and parse errors, in order.
    const QStringList &errors() const { return m_errors; }

    bool send(const TnMessage &message);
    // Several messages in one frame.
    bool send(const QList<const TnMessage *> &messages);
    // One frame with any payload through the program's writer.
    bool sendFrame(const QByteArray &payload);
    // Bytes as they stand: broken headers, corrupt payloads, partial frames.
    bool sendRaw(const QByteArray &bytes);
    static QByteArray frameHeader(quint32 length, quint8 flag);

    void drop();   // abort at once
    void close();  // flush, then close

signals:
    void frameReceived(int index);
    void messageReceived(int index);
    void errorOccurred(const QString &errorText);
    void disconnected();

private:
    void readFrames();
    void handleFrame(PeerFrame &&frame);

    QPointer<QSslSocket> m_socket;
    FrameReadState m_state;
    Handler m_handler;
    PeerFrame m_pending;
    QList<PeerFrame> m_frames;
    std::vector<std::unique_ptr<TnMessage>> m_messages;
    QStringList m_errors;
};
