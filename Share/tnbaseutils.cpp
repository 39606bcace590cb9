/*
 * Moves messages over a TCP socket as frames of a 5-byte header and a payload, packing large
 * payloads with zlib data and unpacking them under a size cap, and holds small text and month
 * helpers. Sending runs from sendDataToSocket through makeFrame to compress. Reading runs through
 * readFrameFromSocket, which is called again as bytes arrive and keeps its progress in the
 * caller's FrameReadState, then decodePayloadBytes, and utf8Text where text is wanted. Inflating
 * tries libdeflate in one pass when the stated length is plausible, and falls back to zlib's
 * growing loop. Compressors, the decompressor and the kept big buffers belong to the calling
 * thread, so these paths take no lock.
 */
#include "tnbaseutils.h"

#include "tnbigbuffer.h"
#include "tndeflate.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QLoggingCategory>
#include <QTcpSocket>
#include <QThread>
#include <QtEndian>

#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <cmath>

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

Q_LOGGING_CATEGORY(lcProtocol, "tarnex.protocol")

libdeflate_compressor *TnDeflate::compressor(int level)
{
    // One slot for each libdeflate level from 0 to 12, filled on demand and freed when the thread
    // ends. The level passed in indexes the array directly, so it must lie in that range; compress
    // guarantees this by mapping its level to 0..9 first.
    struct Compressors
    {
        libdeflate_compressor *byLevel[13] = {};
        ~Compressors()
        {
            for (libdeflate_compressor *c : byLevel)
                if (c)
                    libdeflate_free_compressor(c);
        }
    };
    // A libdeflate compressor holds working state and cannot serve two threads at once, hence one
    // set per thread.
    thread_local Compressors all;
    libdeflate_compressor *&c = all.byLevel[level];
    if (!c)
        c = libdeflate_alloc_compressor(level);
    // Null when the allocation failed; the slot then stays null and the next call tries again.
    return c;
}

libdeflate_decompressor *TnDeflate::decompressor()
{
    struct Holder
    {
        libdeflate_decompressor *d = libdeflate_alloc_decompressor();
        ~Holder() { libdeflate_free_decompressor(d); }
    };
    // Built on the thread's first call and freed at its end. Callers borrow the pointer and must
    // not free it or hand it to another thread.
    thread_local Holder holder;
    return holder.d;
}

namespace {

// Four bytes of payload length and one byte of compression flag.
constexpr int HeaderSize = 5;

// The caller's clock wins when one is set, which lets the read timeout run on supplied time.
qint64 nowSecond(const FrameReadState &state)
{
    return state.clock ? state.clock() : QDateTime::currentSecsSinceEpoch();
}

// Records the error and drops the frame in progress, so the next call would look for a new header.
// It returns false so that callers can fail in one statement. Bytes still in the socket are not
// skipped.
bool fail(FrameReadState &state, const QString &text)
{
    state.errorText = text;
    state.errorFlag = true;
    state.size = 0;
    state.start = 0;
    return false;
}

// Inflates a zlib stream, never producing more than `cap` bytes.
bool inflateCapped(const char *data, qsizetype length, qsizetype sizeHint, qsizetype cap,
                   QByteArray &out)
{
    z_stream zs{};
    // From here on each way out must pass inflateEnd, which frees what zlib allocated; this is why
    // the loop breaks instead of returning.
    if (inflateInit(&zs) != Z_OK)
        return false;

    // zlib cannot expand by more than about 1032:1, so a larger hint is a lie.
    const qsizetype plausible = length * 1032 + 1024;
    // The first guess at the output size. With 100 input bytes and a hint of 1000000, plausible is
    // 100 * 1032 + 1024 = 104224, and that is reserved. A small hint is raised to 4096, and cap
    // must be at least that, since std::clamp needs its bounds in order.
    qsizetype capacity = std::clamp<qsizetype>(std::min(sizeHint, plausible), 4096, cap);
    out.resize(capacity);

    qsizetype inPos = 0;
    qsizetype outPos = 0;
    int rc = Z_OK;
    while (true) {
        // The buffer is full but the stream has not reported its end, so either make more room or,
        // at the cap, find out whether any output is left.
        if (outPos == capacity) {
            if (capacity >= cap) {
                // Exactly at the cap is fine only if the stream ends without more output.
                char probe;
                // Offers a single spare byte. Only an end of stream with that byte unused shows
                // that the output was exactly cap bytes long; any other answer is turned into an
                // error.
                zs.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data + inPos));
                zs.avail_in = uInt(std::min<qsizetype>(length - inPos, 1 << 30));
                zs.next_out = reinterpret_cast<Bytef *>(&probe);
                zs.avail_out = 1;
                rc = inflate(&zs, Z_NO_FLUSH);
                if (rc != Z_STREAM_END || zs.avail_out != 1)
                    rc = Z_BUF_ERROR;
                break;
            }
            // Doubling keeps the number of reallocations low, and the minimum with cap stops the
            // last step from passing the limit.
            capacity = std::min(cap, capacity * 2);
            out.resize(capacity);
        }
        // zlib counts in 32-bit uInt, so longer buffers are fed in pieces of at most 1 GiB.
        const uInt inChunk = uInt(std::min<qsizetype>(length - inPos, 1 << 30));
        const uInt outChunk = uInt(std::min<qsizetype>(capacity - outPos, 1 << 30));
        zs.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data + inPos));
        zs.avail_in = inChunk;
        // Taken afresh on each round, because the resize above may have moved the buffer.
        zs.next_out = reinterpret_cast<Bytef *>(out.data() + outPos);
        zs.avail_out = outChunk;
        rc = inflate(&zs, Z_NO_FLUSH);
        // What zlib left over is subtracted from what it was offered, giving the bytes used and
        // produced in this round.
        inPos += inChunk - zs.avail_in;
        outPos += outChunk - zs.avail_out;
        if (rc == Z_STREAM_END)
            break;
        // Z_BUF_ERROR only says that this call could make no progress. It is not fatal to the
        // stream, so the checks on room and input decide whether to go on.
        if (rc != Z_OK && rc != Z_BUF_ERROR)
            break;
        // No progress possible: input used up with the stream unfinished.
        if (zs.avail_out != 0 && inPos == length)
            break;
    }
    inflateEnd(&zs);
    if (rc != Z_STREAM_END) {
        out.clear();
        return false;
    }
    // Trims the unused tail of the guessed capacity.
    out.resize(outPos);
    return true;
}


// The qCompress form into `out`, reusing its room when it is not shared; empty on failure.
bool uncompressInto(const QByteArray &data, QByteArray &out, qsizetype cap)
{
    // Too short for the length prefix. Here resize(0) is used where clear() would give the
    // buffer's room away.
    if (data.size() < 4) {
        out.resize(0);
        return false;
    }
    const quint32 expected = qFromBigEndian<quint32>(data.constData());
    const qsizetype length = data.size() - 4;
    // A stated length above the cap is refused before anything is allocated. Four zero bytes alone
    // are the form of an empty input and count as success with an empty result.
    if (expected > cap || length == 0) {
        out.resize(0);
        return length == 0 && expected == 0;
    }
    if (expected > 0 && qsizetype(expected) <= length * 1032 + 1024) {
        // The caller's last result is let go first, so its room can serve again.
        out.clear();
        // Results from 4 MiB to 64 MiB go through the thread's kept buffer; smaller and larger
        // ones are written straight into out.
        const bool kept = expected >= BigBufferMinBytes && expected <= BigBufferMaxKeptBytes;
        // The buffer can be reused only if nobody else shares it, so out must have been cleared
        // before this call.
        QByteArray &room = kept ? keptBigBuffer<QByteArray>(expected) : out;
        if (!kept) {
            out.resize(qsizetype(expected));
            adviseHugePages(out.data(), expected);
        }
        size_t produced = 0;
        const libdeflate_result rc = libdeflate_zlib_decompress(
                TnDeflate::decompressor(), data.constData() + 4, size_t(length), room.data(), expected,
                &produced);
        // libdeflate also reports success when the stream ends early, so the produced count has to
        // be compared as well. A mismatch means the prefix is wrong, and the zlib loop below then
        // decides by the stream itself.
        if (rc == LIBDEFLATE_SUCCESS && produced == expected) {
            // Shares the kept buffer with the caller instead of copying up to 64 MiB.
            if (kept)
                out = room;
            return true;
        }
    }
    return inflateCapped(data.constData() + 4, length, expected, cap, out);
}

// As QString::fromUtf8, large texts written into huge pages or the kept buffer.
QString utf8Text(const QByteArray &bytes)
{
    if (bytes.size() < BigBufferMinBytes)
        return QString::fromUtf8(bytes);
    // bigUtf8Text keeps byte-order marks, so the leading one is cut here to give the same text as
    // the short path.
    QByteArrayView view(bytes);
    if (view.startsWith("\xEF\xBB\xBF"))
        view = view.sliced(3);
    return bigUtf8Text(view);
}

} // namespace

QByteArray TnBaseUtils::compress(QByteArrayView data, int level)
{
    // This also turns -1 into level 6, and keeps the index into the compressor table in range.
    if (level < 0 || level > 9)
        level = 6;
    QByteArray out;
    const qsizetype n = data.size();
    // As qCompress: an empty input is the four length bytes alone.
    if (n == 0)
        return QByteArray(4, '\0');
    // zlib's level 0 stores; libdeflate's 0 does the same.
    libdeflate_compressor *c = TnDeflate::compressor(level);
    // The length prefix is 32 bits wide, so 4294967295 bytes is the most it can state. Larger
    // input, or a missing compressor, is left to Qt.
    if (!c || n > qsizetype(0xffffffffu))
        return qCompress(reinterpret_cast<const uchar *>(data.data()), n, level);
    // The bound is libdeflate's worst case for n bytes, so even data that does not shrink fits;
    // the 4 extra bytes hold the prefix.
    const size_t bound = libdeflate_zlib_compress_bound(c, size_t(n));
    out.resize(qsizetype(4 + bound));
    // The prefix states the uncompressed size in big-endian order, unlike the frame header, which
    // is little-endian and counts the payload bytes sent.
    qToBigEndian<quint32>(quint32(n), out.data());
    const size_t written = libdeflate_zlib_compress(c, data.data(), size_t(n), out.data() + 4, bound);
    // Zero is libdeflate's sign that the output did not fit.
    if (written == 0)
        return qCompress(reinterpret_cast<const uchar *>(data.data()), n, level);
    out.resize(qsizetype(4 + written));
    return out;
}

QByteArray TnBaseUtils::makeFrame(const QByteArray &data, bool compressOnlyHuge)
{
    if (data.isEmpty())
        return {};
    // Normally 1024 bytes and more are compressed; with compressOnlyHuge, only data above 256 MiB.
    // Data above that size gets level 8, the rest passes -1, which compress reads as 6.
    const bool compress = data.size() > (compressOnlyHuge ? HugeSize : qsizetype(1023));
    const QByteArray payload = compress ? TnBaseUtils::compress(data, data.size() > HugeSize ? 8 : -1)
                                        : data;
    // The limit applies after compression, so larger data can still be sent if it shrinks to 512
    // MiB or less.
    if (payload.size() > MaxSendSize) {
        qCWarning(lcProtocol) << "Too big message size=" << payload.size();
        return {};
    }
    QByteArray frame;
    frame.reserve(HeaderSize + payload.size());
    char header[HeaderSize];
    qToLittleEndian<quint32>(quint32(payload.size()), header);
    // The receiver chooses its decoder by this byte alone: 2 for the qCompress form, 0 for bytes
    // as they stand.
    header[4] = compress ? 2 : 0;
    frame.append(header, HeaderSize);
    frame.append(payload);
    return frame;
}

bool TnBaseUtils::sendDataToSocket(QTcpSocket *socket, const QByteArray &data, bool compressOnlyHuge)
{
    // Empty data needs no frame and counts as sent, even without a socket. It has to be handled
    // before makeFrame, whose empty result means failure below.
    if (data.isEmpty())
        return true;
    if (!socket || !socket->isValid() || socket->state() != QAbstractSocket::ConnectedState)
        return false;
    const QByteArray frame = makeFrame(data, compressOnlyHuge);
    if (frame.isEmpty())
        return false;
    // A short write leaves the peer mid-frame: the link must be treated as failed.
    const qint64 written = socket->write(frame);
    if (written != frame.size()) {
        qCWarning(lcProtocol) << "Frame write failed, written" << written << "of" << frame.size();
        return false;
    }
    return true;
}

bool TnBaseUtils::uncompress(const QByteArray &data, QByteArray &out, qsizetype cap)
{
    // Follows the same steps as uncompressInto but writes into the caller's own array, without the
    // thread's kept buffer.
    out.clear();
    if (data.size() < 4)
        return false;
    const quint32 expected = qFromBigEndian<quint32>(data.constData());
    if (expected > cap)
        return false;
    // qCompress writes an empty input as the four length bytes alone.
    if (data.size() == 4)
        return expected == 0;
    // The stated length, when plausible, lets the stream inflate in one pass; a stream that
    // does not end exactly there takes the careful path, which trusts no length.
    const qsizetype length = data.size() - 4;
    if (expected > 0 && qsizetype(expected) <= length * 1032 + 1024) {
        // Sized exactly as stated, so a stream that holds more than the prefix says fails here and
        // goes to the zlib loop, which may grow up to cap.
        out.resize(qsizetype(expected));
        size_t produced = 0;
        const libdeflate_result rc = libdeflate_zlib_decompress(
                TnDeflate::decompressor(), data.constData() + 4, size_t(length), out.data(), expected,
                &produced);
        if (rc == LIBDEFLATE_SUCCESS && produced == expected)
            return true;
        out.clear();
    }
    return inflateCapped(data.constData() + 4, length, expected, cap, out);
}

bool TnBaseUtils::decodePayloadBytes(quint8 flag, const QByteArray &payload, QByteArray &raw,
                                     QString &errorText)
{
    if (flag == 0) {
        // Shares the payload's bytes; QByteArray copies them only if one side is changed later.
        raw = payload;
        return true;
    }
    bool ok = false;
    if (flag == 2) {
        ok = uncompressInto(payload, raw, MaxFrameSize);
    } else if (flag == 1) {
        // Bare zlib states no length, so four times the input serves as a first guess and the
        // buffer grows from there.
        ok = inflateCapped(payload.constData(), payload.size(), payload.size() * 4, MaxFrameSize, raw);
    }
    // An unknown flag ends here too, since ok is still false. A compressed payload that unpacks to
    // nothing is treated as an error, although uncompressInto accepts it.
    if (!ok || raw.isEmpty()) {
        raw.resize(0);
        errorText = QStringLiteral("Error Uncompress");
        return false;
    }
    return true;
}

bool TnBaseUtils::decodePayload(quint8 flag, const QByteArray &payload, QString &text,
                                QString &errorText)
{
    QByteArray raw;
    if (!decodePayloadBytes(flag, payload, raw, errorText))
        return false;
    text = utf8Text(raw);
    return true;
}

bool TnBaseUtils::readDataFromSocket(QTcpSocket *socket, FrameReadState &state, QString &text)
{
    QByteArray raw;
    if (!readFrameFromSocket(socket, state, raw))
        return false;
    text = utf8Text(raw);
    return true;
}

bool TnBaseUtils::readFrameFromSocket(QTcpSocket *socket, FrameReadState &state, QByteArray &raw)
{
    // Cleared on each call so that a false result can be told apart: with errorFlag unset the
    // frame is still incomplete and the call should be repeated, with it set the read has failed.
    state.errorFlag = false;
    if (!socket)
        return fail(state, QStringLiteral("socket state=%1").arg(int(QAbstractSocket::UnconnectedState)));
    // A peer may close right after sending, so a disconnected socket is still read while its
    // buffer holds the awaited payload. Before a header is known, size is 0 and the byte
    // comparison cannot fail.
    if (!socket->isValid()
        || (socket->state() != QAbstractSocket::ConnectedState
            && socket->bytesAvailable() < qint64(state.size)))
        return fail(state, QStringLiteral("socket state=%1").arg(int(socket->state())));

    // Size 0 means that no header has been read yet. Once it is set, later calls skip this block
    // and only wait for the payload.
    if (state.size == 0) {
        const qint64 available = socket->bytesAvailable();
        // The timeout counts from the first byte seen of a frame, so even a header that stays
        // incomplete runs out of time.
        if (available > 0 && state.start == 0)
            state.start = nowSecond(state);
        // A partial header is left in the socket's buffer until all five bytes are there.
        if (available >= HeaderSize) {
            char header[HeaderSize];
            if (socket->read(header, HeaderSize) != HeaderSize)
                return fail(state, QStringLiteral("socket state=%1").arg(int(socket->state())));
            // Bytes 00 04 00 00 02 give size 1024 and flag 2. Zero is refused because it marks the
            // idle state, and the upper limit keeps a wrong header from asking for a huge buffer.
            const quint32 size = qFromLittleEndian<quint32>(header);
            if (size == 0 || size > MaxFrameSize)
                return fail(state, QStringLiteral("Error size=%1").arg(size));
            state.size = size;
            state.flag = quint8(header[4]);
        }
    }

    if (state.size == 0 || socket->bytesAvailable() < qint64(state.size)) {
        // Idle between frames: no byte has arrived, so no timeout applies.
        if (state.start == 0)
            return false;
        // 5 s per MiB, at least 30 s; 64-bit so sizes near 1 GiB do not wrap.
        const qint64 allowed = std::max<qint64>(30, (qint64(state.size) * 5) >> 20);
        const qint64 now = nowSecond(state);
        if (now > state.start + allowed)
            return fail(state, QStringLiteral("Long wait data. iSize=%1; dStart=%2, now=%3")
                                   .arg(state.size).arg(state.start).arg(now));
        return false;
    }

    // Takes exactly one payload; bytes of a following frame stay in the socket for the next call.
    const QByteArray payload = socket->read(state.size);
    if (payload.size() != qsizetype(state.size))
        return fail(state, QStringLiteral("socket state=%1").arg(int(socket->state())));
    QString errorText;
    if (!decodePayloadBytes(state.flag, payload, raw, errorText))
        return fail(state, errorText);
    // Back to idle only after decoding succeeded; the failing paths reset the same fields through
    // fail.
    state.size = 0;
    state.start = 0;
    return true;
}

void TnBaseUtils::waitForWritten(QTcpSocket *socket, int ms)
{
    if (!socket)
        return;
    QElapsedTimer timer;
    timer.start();
    // ms limits a single wait, and the whole loop is held to about ten times that: with ms = 100,
    // no new wait starts after 1000 ms.
    while (socket->bytesToWrite() > 0 && timer.elapsed() < qint64(ms) * 10) {
        // A wait that merely times out on a live connection is tried again; a lost connection ends
        // the loop, as the rest can no longer be written.
        if (!socket->waitForBytesWritten(ms) && socket->state() != QAbstractSocket::ConnectedState)
            break;
    }
    socket->flush();
}

void TnBaseUtils::setSocketKeepAlive(QTcpSocket *socket)
{
    if (!socket)
        return;
    socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    // The descriptor is -1 until the socket has a native handle, so the options below take effect
    // only when this is called after that.
    const qintptr fd = socket->socketDescriptor();
    if (fd < 0)
        return;
    // Probing starts after 10 s of silence and repeats every 2 s up to 5 times, so a dead peer is
    // noticed after about 10 + 5 * 2 = 20 s.
    int on = 1;
    int idle = 10;
    int count = 5;
    int interval = 2;
    setsockopt(int(fd), SOL_SOCKET, SO_KEEPALIVE, &on, sizeof(on));
#ifdef TCP_KEEPIDLE
    setsockopt(int(fd), IPPROTO_TCP, TCP_KEEPIDLE, &idle, sizeof(idle));
#elif defined(TCP_KEEPALIVE)
    setsockopt(int(fd), IPPROTO_TCP, TCP_KEEPALIVE, &idle, sizeof(idle));
#endif
    setsockopt(int(fd), IPPROTO_TCP, TCP_KEEPCNT, &count, sizeof(count));
    setsockopt(int(fd), IPPROTO_TCP, TCP_KEEPINTVL, &interval, sizeof(interval));
}

void TnBaseUtils::msleep(int ms)
{
    // A negative value would become a huge unsigned one, so it is raised to 0.
    QThread::msleep(ulong(std::max(0, ms)));
}

QString TnBaseUtils::doubleToString(int decimals, double value)
{
    if (std::isnan(value))
        return QStringLiteral("nan");
    QString text = QString::number(value, 'f', decimals);
    const qsizetype point = text.indexOf(QLatin1Char('.'));
    // Without a point the zeros belong to the whole number and must stay: 100 with 0 decimals
    // remains "100".
    if (point < 0)
        return text;
    qsizetype end = text.size();
    // With 3 decimals, 1.5 is first "1.500" and is cut to "1.5". For 2 the loop stops just after
    // the point, and the next step removes the point as well.
    while (end > point + 1 && text.at(end - 1) == QLatin1Char('0'))
        --end;
    if (end == point + 1)
        end = point;
    text.truncate(end);
    return text;
}

QString TnBaseUtils::timeSpanToString(const QDateTime &from, const QDateTime &to)
{
    qint64 secs = from.secsTo(to);
    QString text;
    // Each unit appears only if it is not zero, and the remainder passes down: 90061 s gives "1d
    // 1h 1m". Seconds are dropped, so a span under a minute, or a negative one, yields empty text.
    if (secs >= 86400) {
        text += QString::number(secs / 86400) + QLatin1String("d ");
        secs %= 86400;
    }
    if (secs >= 3600) {
        text += QString::number(secs / 3600) + QLatin1String("h ");
        secs %= 3600;
    }
    if (secs >= 60)
        text += QString::number(secs / 60) + QLatin1Char('m');
    return text;
}

QString TnBaseUtils::cutAfterColon(const QString &text)
{
    const qsizetype colon = text.indexOf(QLatin1Char(':'));
    // A colon in first place does not count, so such text comes back whole rather than empty.
    return colon > 0 ? text.left(colon) : text;
}

QString TnBaseUtils::hostAddressToString(const QHostAddress &address)
{
    const QString text = address.toString();
    // An IPv4 address mapped into IPv6 is shown in its plain dotted form by cutting the
    // seven-character prefix. The test for a dot leaves alone addresses that share the prefix but
    // are written in hexadecimal.
    if (text.startsWith(QLatin1String("::ffff:")) && text.contains(QLatin1Char('.')))
        return text.mid(7);
    return text;
}

QChar TnBaseUtils::monthCode(int month)
{
    // Indexed by month - 1, so month 1 gives F and month 12 gives Z; a month outside 1..12 gives a
    // space.
    static const char codes[] = "FGHJKMNQUVXZ";
    return month >= 1 && month <= 12 ? QChar::fromLatin1(codes[month - 1]) : QChar(u' ');
}

// Serves both directions of the month lookup, so the order must remain that of the calendar.
static const char *const monthNames[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                         "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};

QString TnBaseUtils::monthName(int month)
{
    return month >= 1 && month <= 12 ? QString::fromLatin1(monthNames[month - 1]) : QString();
}

int TnBaseUtils::monthFromName(const QString &text)
{
    for (int i = 0; i < 12; ++i) {
        // The match is exact and case-sensitive: "MAR" at index 2 gives 3, while "Mar" gives 0,
        // the answer for no match.
        if (text == QLatin1String(monthNames[i]))
            return i + 1;
    }
    return 0;
}

int TnBaseUtils::textCrc(const QString &text)
{
    // Adds UTF-16 units, not UTF-8 bytes, and keeps the low 8 bits: "AB" gives 65 + 66 = 131.
    // Wrapping at 32 bits does not alter those low bits.
    quint32 sum = 0;
    for (const QChar c : text)
        sum += c.unicode();
    return int(sum & 0xff);
}
