#pragma once

#include <QByteArray>
#include <QChar>
#include <QString>
#include <QtGlobal>

#include <functional>

class QDateTime;
class QHostAddress;
class QTcpSocket;

// Read state of one framed socket; one per socket, owned by the socket's owner.
struct FrameReadState
{
    qint64 start = 0;      // UTC second of the first byte of the current frame, 0 when idle
    quint32 size = 0;      // payload length of the current frame, 0 before the header
    quint8 flag = 0;       // compression flag of the current frame
    QString errorText;
    bool errorFlag = false;
    // Source of the current UTC second; empty means the system clock.
    std::function<qint64()> clock;

    void reset()
    {
        start = 0;
        size = 0;
        errorFlag = false;
    }
};

class TnBaseUtils
{
public:
    using FrameReadState = ::FrameReadState;

    static constexpr quint32 MaxFrameSize = 1073741824;   // 1 GiB
    static constexpr qsizetype MaxSendSize = 536870912;   // 512 MiB
    static constexpr qsizetype HugeSize = 268435456;      // 256 MiB

    // Frames: 4-byte little-endian length, 1-byte flag (0 text, 2 qCompress, 1 bare zlib), payload.
    static bool sendDataToSocket(QTcpSocket *socket, const QByteArray &data, bool compressOnlyHuge);
    static bool readDataFromSocket(QTcpSocket *socket, FrameReadState &state, QString &text);
    static void waitForWritten(QTcpSocket *socket, int ms);
    static void setSocketKeepAlive(QTcpSocket *socket);
    static void msleep(int ms);

    // Socket-free halves of the frame routines.
    // Header and payload of one frame; empty for empty data or a payload above MaxSendSize.
    static QByteArray makeFrame(const QByteArray &data, bool compressOnlyHuge);
    // Decodes a whole payload by its flag; false with "Error Uncompress" in errorText on failure.
    static bool decodePayload(quint8 flag, const QByteArray &payload, QString &text,
                              QString &errorText);
    // The qCompress form (4-byte big-endian length, then a zlib stream) without trusting
    // the length: false and empty for a damaged stream or one of more than cap bytes.
    static bool uncompress(const QByteArray &data, QByteArray &out, qsizetype cap = MaxFrameSize);
    // The qCompress form (a 4-byte big-endian length, then a zlib stream) at a zlib level
    // (-1 the default), written by libdeflate; any zlib reader reads it.
    static QByteArray compress(QByteArrayView data, int level);

    // Value encodings and small text routines.
    static QString doubleToString(int decimals, double value);
    static QString timeSpanToString(const QDateTime &from, const QDateTime &to);
    static QString cutAfterColon(const QString &text);
    static QString hostAddressToString(const QHostAddress &address);
    static QChar monthCode(int month);
    static QString monthName(int month);
    static int monthFromName(const QString &text);
    static int textCrc(const QString &text);

    // Byte forms of the frame reader: the payload's UTF-8 bytes, not yet text. `raw` may be
    // a buffer kept between calls; its room is reused when it is not shared.
    static bool decodePayloadBytes(quint8 flag, const QByteArray &payload, QByteArray &raw,
                                   QString &errorText);
    static bool readFrameFromSocket(QTcpSocket *socket, FrameReadState &state, QByteArray &raw);
};
