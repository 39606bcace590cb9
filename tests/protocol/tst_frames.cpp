/*
 * Tests the framed socket protocol over real loopback connections. A frame is a 4-byte
 * little-endian payload length, one flag byte and the payload, which is plain for flag 0, a bare
 * zlib stream for flag 1 and the `qCompress` form for flag 2. Each test gets a fresh connected
 * pair, `m_client` and `m_peer`, and one end often writes hand-made bytes while the code under
 * test reads at the other. A `FrameReadState` carries a partly read frame from one call to the
 * next and holds any error. Compression is checked against both Qt and plain zlib.
 */
#include "tnbaseutils.h"

#include <QHostAddress>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QtEndian>

#include <zlib.h>

#include <memory>

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

namespace {

QByteArray header(quint32 length, quint8 flag)
{
    char h[5];
    // The byte order is fixed explicitly, so the bytes are the same on any host.
    qToLittleEndian<quint32>(length, h);
    h[4] = char(flag);
    return QByteArray(h, 5);
}

QByteArray frame(quint8 flag, const QByteArray &payload)
{
    // The length counts the payload only, not the five header bytes: "ab" gives a length of 2 and
    // 7 bytes on the wire.
    return header(quint32(payload.size()), flag) + payload;
}

// Text that is the same on every run: the number after "p" cycles through 4500 to 4596. The final
// cut makes the size exact, even in the middle of an entry.
QByteArray sampleText(int size)
{
    QByteArray text;
    text.reserve(size);
    int i = 0;
    while (text.size() < size)
        text += "{\"p\":" + QByteArray::number(4500 + (i++ % 97)) + ",\"v\":3},";
    text.truncate(size);
    return text;
}

// A stream that inflates to 2^30 + 1 zero bytes, built without holding the input in memory.
QByteArray bombStream()
{
    static QByteArray stream;
    // Built once and then reused, because compressing a gigabyte takes noticeable time.
    if (!stream.isEmpty())
        return stream;
    z_stream zs{};
    deflateInit(&zs, 1);
    QByteArray zeros(1 << 20, '\0');
    QByteArray out(1 << 16, Qt::Uninitialized);
    // One byte more than 2^30. It is fed as 1024 chunks of 1 MiB and a last chunk of 1 byte, each
    // taken from the same zero buffer.
    const qint64 total = (qint64(1) << 30) + 1;
    qint64 fed = 0;
    int flush = Z_NO_FLUSH;
    do {
        // New input is given only when zlib has used up the last chunk. `Z_FINISH` is set together
        // with the final chunk, and from then on nothing more is added.
        if (zs.avail_in == 0 && flush == Z_NO_FLUSH) {
            const qint64 chunk = qMin<qint64>(zeros.size(), total - fed);
            zs.next_in = reinterpret_cast<Bytef *>(zeros.data());
            zs.avail_in = uInt(chunk);
            fed += chunk;
            if (fed == total)
                flush = Z_FINISH;
        }
        zs.next_out = reinterpret_cast<Bytef *>(out.data());
        zs.avail_out = uInt(out.size());
        deflate(&zs, flush);
        // `avail_out` is what zlib left unused, so only the filled part is kept. Space left over
        // after `Z_FINISH` means that nothing is pending, and this ends the loop.
        stream.append(out.constData(), out.size() - zs.avail_out);
    } while (!(flush == Z_FINISH && zs.avail_out != 0));
    deflateEnd(&zs);
    return stream;
}

QByteArray bigEndian(quint32 value)
{
    // The byte order of the size prefix that `qCompress` puts before its zlib stream, unlike the
    // little-endian frame header.
    char b[4];
    qToBigEndian<quint32>(value, b);
    return QByteArray(b, 4);
}

// Writes half of each block: the socket stays connected but the frame cannot be complete.
class ShortWriteSocket : public QTcpSocket
{
protected:
    qint64 writeData(const char *data, qint64 len) override
    {
        // `QIODevice::write()` ends up here and returns this smaller count, which is how the
        // sender can notice the loss.
        return QTcpSocket::writeData(data, len / 2);
    }
};

} // namespace

class TstFrames : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void writer_data();
    void writer();
    void writerRefusesUnconnected();
    void writerReportsShortWrite();
    void roundTrip_data();
    void roundTrip();
    void reader_data();
    void reader();
    void longWait_data();
    void longWait();
    void keepAliveOptions();
    void waitForWrittenFlushes();
    void compressionForms_data();
    void compressionForms();
    void statedLengthIsNotTrusted_data();
    void statedLengthIsNotTrusted();
    void byteReader_data();
    void byteReader();
    void payloadBytesAgreeWithZlib_data();
    void payloadBytesAgreeWithZlib();
    void damagedPayloadBytesRefused_data();
    void damagedPayloadBytesRefused();
    void heldLargeResultIsNotReused();

private:
    // Connects `client` to the test server and stores the accepted end in `m_peer`.
    void connectPair(QTcpSocket *client);
    void waitForBytes(QTcpSocket *socket, qint64 count);
    QStringList readAll(FrameReadState &state);

    QTcpServer m_server;
    // The end that reads in most tests; the writer tests send from it instead.
    std::unique_ptr<QTcpSocket> m_client;
    // The accepted end. The server is its parent, but `cleanup()` deletes it after each test so
    // that connections do not pile up.
    QTcpSocket *m_peer = nullptr;
};

void TstFrames::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    // Port 0 lets the system choose a free port, so parallel runs do not collide.
    QVERIFY(m_server.listen(QHostAddress::LocalHost, 0));
}

void TstFrames::connectPair(QTcpSocket *client)
{
    client->connectToHost(QHostAddress::LocalHost, m_server.serverPort());
    // The `QTRY` macros run the event loop while waiting, which both ends need in order to
    // connect, as they live in the same thread.
    QTRY_VERIFY_WITH_TIMEOUT(m_server.hasPendingConnections(), 5000);
    m_peer = m_server.nextPendingConnection();
    QTRY_COMPARE_WITH_TIMEOUT(client->state(), QAbstractSocket::ConnectedState, 5000);
}

void TstFrames::init()
{
    m_client = std::make_unique<QTcpSocket>();
    connectPair(m_client.get());
}

void TstFrames::cleanup()
{
    m_client.reset();
    delete m_peer;
    m_peer = nullptr;
}

void TstFrames::waitForBytes(QTcpSocket *socket, qint64 count)
{
    // Waits for at least `count` unread bytes, so the reader under test never runs before the data
    // has arrived.
    QTRY_VERIFY_WITH_TIMEOUT(socket->bytesAvailable() >= count, 10000);
}

QStringList TstFrames::readAll(FrameReadState &state)
{
    QStringList texts;
    QString text;
    // One call returns at most one frame, so the loop continues until no whole frame is left or an
    // error is set. The caller owns `state`, which lets a later call continue a partial frame.
    while (TnBaseUtils::readDataFromSocket(m_client.get(), state, text))
        texts << text;
    return texts;
}

void TstFrames::writer_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("flag");

    QTest::newRow("1 byte, plain") << 1 << 0;
    // The border between the two forms: below 1024 bytes the payload goes out plain, from 1024 on
    // it is compressed.
    QTest::newRow("1023 bytes, plain") << 1023 << 0;
    QTest::newRow("1024 bytes, compressed") << 1024 << 2;
    QTest::newRow("1 MiB, compressed") << (1 << 20) << 2;
}

void TstFrames::writer()
{
    QFETCH(int, size);
    QFETCH(int, flag);
    const QByteArray data = sampleText(size);

    QVERIFY(TnBaseUtils::sendDataToSocket(m_client.get(), data, false));
    waitForBytes(m_peer, 5);
    // The header is taken apart by hand and not with the project's reader, so a mistake shared by
    // writer and reader would still show.
    const QByteArray head = m_peer->read(5);
    const quint32 length = qFromLittleEndian<quint32>(head.constData());
    QCOMPARE(int(quint8(head.at(4))), flag);
    waitForBytes(m_peer, length);
    const QByteArray payload = m_peer->read(length);
    QCOMPARE(payload.size(), qsizetype(length));
    QCOMPARE(flag == 2 ? qUncompress(payload) : payload, data);
    // Nothing may follow the payload, or the next frame would start at the wrong byte.
    QCOMPARE(m_peer->bytesAvailable(), 0);
}

void TstFrames::writerRefusesUnconnected()
{
    QTcpSocket idle;
    // Sockets that cannot send are refused at once, the null pointer included.
    QVERIFY(!TnBaseUtils::sendDataToSocket(&idle, "x", false));
    QVERIFY(!TnBaseUtils::sendDataToSocket(nullptr, "x", false));
    // Nothing to send is success, even with nowhere to send it.
    QVERIFY(TnBaseUtils::sendDataToSocket(&idle, QByteArray(), false));

    // An empty message puts nothing on the wire: the next frame is the first thing seen.
    QVERIFY(TnBaseUtils::sendDataToSocket(m_client.get(), QByteArray(), false));
    QVERIFY(TnBaseUtils::sendDataToSocket(m_client.get(), "ab", false));
    // 5 header bytes and 2 of payload.
    waitForBytes(m_peer, 7);
    QCOMPARE(m_peer->readAll(), frame(0, "ab"));
}

void TstFrames::writerReportsShortWrite()
{
    ShortWriteSocket socket;
    QTcpSocket *peer = nullptr;
    socket.connectToHost(QHostAddress::LocalHost, m_server.serverPort());
    // `init()` has already taken its own connection from the server, so the one pending here
    // belongs to this socket.
    QTRY_VERIFY_WITH_TIMEOUT(m_server.hasPendingConnections(), 5000);
    peer = m_server.nextPendingConnection();
    QTRY_COMPARE_WITH_TIMEOUT(socket.state(), QAbstractSocket::ConnectedState, 5000);
    QVERIFY(!TnBaseUtils::sendDataToSocket(&socket, "hello", false));
    delete peer;
}

void TstFrames::roundTrip_data()
{
    QTest::addColumn<QByteArray>("data");

    // The literal is split after \x01 because the hex escape would otherwise swallow the digits
    // that follow.
    QTest::newRow("ascii") << QByteArray("1=302\x01" "501=a\x02");
    QTest::newRow("utf-8") << QString::fromUtf8("Привет, €").toUtf8();
    QTest::newRow("1023 bytes") << sampleText(1023);
    QTest::newRow("1024 bytes") << sampleText(1024);
    QTest::newRow("4 MiB") << sampleText(4 << 20);
}

void TstFrames::roundTrip()
{
    QFETCH(QByteArray, data);
    QVERIFY(TnBaseUtils::sendDataToSocket(m_peer, data, false));
    FrameReadState state;
    QString text;
    bool done = false;
    QTRY_VERIFY_WITH_TIMEOUT(
        done || (done = TnBaseUtils::readDataFromSocket(m_client.get(), state, text))
            || state.errorFlag,
        10000);
    QVERIFY2(!state.errorFlag, qPrintable(state.errorText));
    QCOMPARE(text, QString::fromUtf8(data));
    // After a whole frame the state is back at zero, ready for the next header.
    QCOMPARE(state.size, 0u);
    QCOMPARE(state.start, 0);
}

void TstFrames::reader_data()
{
    QTest::addColumn<QByteArrayList>("chunks");
    QTest::addColumn<bool>("closeAfter");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QString>("error");

    const QByteArray text = sampleText(5000);
    const QByteArray packed = qCompress(text);
    const QByteArray one = frame(0, "first");
    const QByteArray two = frame(0, "second");
    const QByteArray big = frame(2, packed);
    QByteArray corrupt = packed;
    // Bytes 20 to 39 lie within the zlib stream, behind the 4-byte size prefix and the stream's
    // own header, so the damage is met while inflating.
    for (int i = 20; i < 40; ++i)
        corrupt[i] = char(~corrupt[i]);

    QTest::newRow("plain frame") << QByteArrayList{one} << false << QStringList{"first"} << QString();
    QTest::newRow("two frames in one write")
        << QByteArrayList{one + two} << false << QStringList{"first", "second"} << QString();
    QTest::newRow("frame split across reads")
        << QByteArrayList{big.left(big.size() / 2), big.mid(big.size() / 2)} << false << QStringList{text} << QString();
    // The header itself may arrive in pieces: four bytes hold the whole length but not the flag,
    // so nothing can be decided yet.
    QTest::newRow("4 header bytes, then the 5th")
        << QByteArrayList{one.left(4), one.mid(4, 1), one.mid(5)} << false << QStringList{"first"}
        << QString();
    QTest::newRow("length 0") << QByteArrayList{header(0, 0) + "x"} << false << QStringList()
                              << "Error size=0";
    // 1073741825 is 2^30 + 1. The length is refused from the header alone, with only one payload
    // byte sent.
    QTest::newRow("length 2^30+1") << QByteArrayList{header(1073741825, 0) + "x"} << false
                                   << QStringList() << "Error size=1073741825";
    QTest::newRow("flag 3") << QByteArrayList{frame(3, packed)} << false << QStringList()
                            << "Error Uncompress";
    // Without its first 4 bytes the `qCompress` form is a bare zlib stream, so both frames must
    // give the same text.
    QTest::newRow("flag 1 bare zlib equals flag 2")
        << QByteArrayList{frame(1, packed.mid(4)) + big} << false << QStringList{text, text}
        << QString();
    QTest::newRow("corrupt zlib") << QByteArrayList{frame(2, corrupt)} << false << QStringList()
                                  << "Error Uncompress";
    QTest::newRow("truncated zlib") << QByteArrayList{frame(2, packed.left(packed.size() / 2))}
                                    << false << QStringList() << "Error Uncompress";
    // A compressed payload that yields no text is an error, just as a length of 0 is.
    QTest::newRow("compressed empty text") << QByteArrayList{frame(2, qCompress(QByteArray()))}
                                           << false << QStringList() << "Error Uncompress";
    QTest::newRow("size prefix above 2^30")
        << QByteArrayList{frame(2, bigEndian(1073741825) + packed.mid(4))} << false << QStringList()
        << "Error Uncompress";
    // The prefix claims 100 bytes while the stream holds over 2^30, so the limit has to act on
    // what is really produced.
    QTest::newRow("bomb, flag 2") << QByteArrayList{frame(2, bigEndian(100) + bombStream())}
                                  << false << QStringList() << "Error Uncompress";
    // 0xff can never occur in UTF-8. Such a byte becomes a replacement character and the frame is
    // still delivered.
    QTest::newRow("bad utf-8 is replaced")
        << QByteArrayList{frame(0, "a\xff" "b")} << false << QStringList{QString::fromUtf8("a\xff" "b")}
        << QString();
    QTest::newRow("closed after a whole frame")
        << QByteArrayList{one} << true << QStringList{"first"} << QString();
    // Eight bytes are the header and "fir", 3 of 5 payload bytes. State 0 is `UnconnectedState`.
    QTest::newRow("closed inside a frame")
        << QByteArrayList{one.left(8)} << true << QStringList() << "socket state=0";
}

void TstFrames::reader()
{
    QFETCH(QByteArrayList, chunks);
    QFETCH(bool, closeAfter);
    QFETCH(QStringList, texts);
    QFETCH(QString, error);

    FrameReadState state;
    QStringList got;
    for (int i = 0; i < chunks.size(); ++i) {
        // Bytes that an earlier round left unread are still counted by the socket, so they are
        // added to the size to wait for.
        const qint64 before = m_client->bytesAvailable();
        m_peer->write(chunks.at(i));
        if (closeAfter && i == chunks.size() - 1) {
            m_peer->disconnectFromHost();
            // The close has to be seen before reading, since the reader is to find the last bytes
            // on a socket that is already unconnected.
            QTRY_COMPARE_WITH_TIMEOUT(m_client->state(), QAbstractSocket::UnconnectedState, 5000);
        }
        waitForBytes(m_client.get(), before + chunks.at(i).size());
        got += readAll(state);
        // A closed socket gives no further readiness; the owner reads once more.
        if (closeAfter && !state.errorFlag)
            got += readAll(state);
        if (state.errorFlag)
            break;
        // No row completes a frame before its last chunk, so any text that appears earlier was
        // returned too soon.
        if (i < chunks.size() - 1)
            QVERIFY2(got.isEmpty(), "a frame was returned before it was whole");
    }
    QCOMPARE(got, texts);
    QCOMPARE(state.errorFlag, !error.isEmpty());
    if (!error.isEmpty())
        QCOMPARE(state.errorText, error);
    // Error or success, the state is ready for a new frame.
    if (state.errorFlag || !texts.isEmpty()) {
        QCOMPARE(state.size, 0u);
        QCOMPARE(state.start, 0);
    }
}

void TstFrames::longWait_data()
{
    QTest::addColumn<quint32>("size");
    QTest::addColumn<qint64>("allowed");

    // With no length known yet, the minimum wait of 30 applies.
    QTest::newRow("header not complete") << 0u << qint64(30);
    QTest::newRow("1 KiB") << 1024u << qint64(30);
    // 5 for each MiB would give 5 here, so the minimum of 30 still holds; 100 MiB gives 500.
    QTest::newRow("1 MiB") << 1048576u << qint64(30);
    QTest::newRow("100 MiB") << 104857600u << qint64(500);
    // 5 x size exceeds 32 bits here.
    QTest::newRow("1000000000 bytes") << 1000000000u << qint64(4768);
    QTest::newRow("1 GiB") << 1073741824u << qint64(5120);
}

void TstFrames::longWait()
{
    QFETCH(quint32, size);
    QFETCH(qint64, allowed);

    qint64 now = 1700000000;
    FrameReadState state;
    // The state reads its time through this function, so the test moves `now` by hand and needs no
    // real waiting.
    state.clock = [&now] { return now; };

    // Size 0 stands for a header of which only 4 bytes have come; the other rows send a full
    // header and 7 payload bytes.
    const QByteArray bytes = size == 0 ? header(1, 0).left(4) : header(size, 0) + "partial";
    m_peer->write(bytes);
    waitForBytes(m_client.get(), bytes.size());

    const qint64 start = now;
    QCOMPARE(readAll(state), QStringList());
    // The wait is counted from the first read that found an unfinished frame.
    QCOMPARE(state.start, start);
    QCOMPARE(state.size, size);

    // Exactly the allowed time is still accepted; one more, below, is an error.
    now = start + allowed;
    QCOMPARE(readAll(state), QStringList());
    QVERIFY(!state.errorFlag);

    now = start + allowed + 1;
    QCOMPARE(readAll(state), QStringList());
    QVERIFY(state.errorFlag);
    QCOMPARE(state.errorText, QStringLiteral("Long wait data. iSize=%1; dStart=%2, now=%3")
                                  .arg(size).arg(start).arg(now));
    // The state is reset along with the error; the size and start time survive only in the error
    // text.
    QCOMPARE(state.size, 0u);
    QCOMPARE(state.start, 0);
}

void TstFrames::keepAliveOptions()
{
    TnBaseUtils::setSocketKeepAlive(m_client.get());
    QCOMPARE(m_client->socketOption(QAbstractSocket::LowDelayOption).toInt(), 1);
    const int fd = int(m_client->socketDescriptor());
    auto option = [fd](int level, int name) {
        // If `getsockopt` fails, the value stays -1 and matches none of the expected settings.
        int value = -1;
        socklen_t length = sizeof(value);
        getsockopt(fd, level, name, &value, &length);
        return value;
    };
    QCOMPARE(option(SOL_SOCKET, SO_KEEPALIVE), 1);
    // Keepalive probes start after 10 idle seconds; 5 probes at 2-second intervals then give up on
    // a silent peer after about 20 seconds.
    QCOMPARE(option(IPPROTO_TCP, TCP_KEEPIDLE), 10);
    QCOMPARE(option(IPPROTO_TCP, TCP_KEEPCNT), 5);
    QCOMPARE(option(IPPROTO_TCP, TCP_KEEPINTVL), 2);
}

void TstFrames::waitForWrittenFlushes()
{
    QVERIFY(TnBaseUtils::sendDataToSocket(m_client.get(), sampleText(1000), false));
    // The socket buffers what is written until the event loop runs or it is flushed, so there must
    // be something left for the call to send.
    QVERIFY(m_client->bytesToWrite() > 0);
    TnBaseUtils::waitForWritten(m_client.get(), 50);
    QCOMPARE(m_client->bytesToWrite(), 0);
    // 1000 bytes are below the compression border, so the wire carries them plain after 5 header
    // bytes.
    waitForBytes(m_peer, 1005);
}

void TstFrames::compressionForms_data()
{
    QTest::addColumn<QByteArray>("plain");
    QTest::addColumn<int>("level");
    QByteArray noise(100000, '\0');
    for (int i = 0; i < noise.size(); ++i)
        noise[i] = char((i * 2654435761u) >> 13);
    QTest::newRow("empty") << QByteArray() << 8;
    QTest::newRow("one byte") << QByteArray("x") << 8;
    // Level -1 selects zlib's default.
    QTest::newRow("1023 bytes, default level") << sampleText(1023) << -1;
    QTest::newRow("1024 bytes, level 6") << sampleText(1024) << 6;
    QTest::newRow("noise") << noise << 8;
    QTest::newRow("2 MB of text, level 1") << sampleText(2 * 1024 * 1024) << 1;
}

// What this build writes, qUncompress reads; what qCompress wrote, this build reads.
void TstFrames::compressionForms()
{
    QFETCH(QByteArray, plain);
    QFETCH(int, level);
    const QByteArray ours = TnBaseUtils::compress(plain, level);
    QCOMPARE(qUncompress(ours), plain);
    QByteArray back;
    QVERIFY(TnBaseUtils::uncompress(ours, back));
    // For empty input too: `uncompress()` succeeds with an empty result, although a frame holding
    // the same bytes is refused.
    QCOMPARE(back, plain);
    const QByteArray theirs = qCompress(plain, level);
    QVERIFY(TnBaseUtils::uncompress(theirs, back));
    QCOMPARE(back, plain);
    // Other inputs may compress to different bytes and still agree; only the empty form has to be
    // identical.
    if (plain.isEmpty())
        QCOMPARE(ours, theirs);
}

void TstFrames::statedLengthIsNotTrusted_data()
{
    QTest::addColumn<int>("statedDelta");
    QTest::addColumn<bool>("reads");
    QTest::newRow("exact") << 0 << true;
    QTest::newRow("one short") << -1 << true;
    QTest::newRow("one long") << 1 << true;
    // Has the same delta as the row above; the name of the row makes the test multiply the length
    // by 100.
    QTest::newRow("far too long") << 1 << true;
}

void TstFrames::statedLengthIsNotTrusted()
{
    QFETCH(int, statedDelta);
    QFETCH(bool, reads);
    const QByteArray plain = sampleText(50000);
    QByteArray packed = TnBaseUtils::compress(plain, 6);
    const quint32 stated = quint32(plain.size() + statedDelta)
            * (QTest::currentDataTag() == QByteArray("far too long") ? 100 : 1);
    // Overwrites only the size prefix; the zlib stream behind it stays intact. For 50000 bytes the
    // prefixes are 50000, 49999, 50001 and 5000100, and each must read back the same text.
    qToBigEndian<quint32>(stated, packed.data());
    QByteArray back;
    QCOMPARE(TnBaseUtils::uncompress(packed, back), reads);
    QCOMPARE(back, plain);
    // Above the cap nothing is made, whatever the stream holds.
    QVERIFY(!TnBaseUtils::uncompress(packed, back, plain.size() - 1));
    // `back` still held the text from the call before, so this shows that a failure clears the
    // output.
    QVERIFY(back.isEmpty());
    // A damaged stream reads as nothing.
    packed[packed.size() / 2] = char(~packed[packed.size() / 2]);
    QVERIFY(!TnBaseUtils::uncompress(packed, back));
    QVERIFY(back.isEmpty());
}

namespace {

// The qCompress form written by plain zlib at its default level.
QByteArray zlibCompressed(const QByteArray &plain)
{
    // `compressBound` gives the largest size the result can have. `compress2` then replaces
    // `length` with the real one, and the buffer is cut to it.
    uLongf length = compressBound(uLong(plain.size()));
    QByteArray out(qsizetype(4 + length), Qt::Uninitialized);
    qToBigEndian<quint32>(quint32(plain.size()), out.data());
    if (compress2(reinterpret_cast<Bytef *>(out.data() + 4), &length,
                  reinterpret_cast<const Bytef *>(plain.constData()), uLong(plain.size()),
                  Z_DEFAULT_COMPRESSION)
        != Z_OK)
        return {};
    out.resize(qsizetype(4 + length));
    return out;
}

// Plain zlib inflating a qCompress-form payload; empty when zlib refuses it.
QByteArray zlibInflated(const QByteArray &payload)
{
    if (payload.size() < 4)
        return {};
    // The prefix gives the size of the output buffer, so a prefix smaller than the real data makes
    // zlib refuse. That makes this a check of the prefix as well.
    uLongf length = qFromBigEndian<quint32>(payload.constData());
    QByteArray out(qsizetype(length), Qt::Uninitialized);
    if (uncompress(reinterpret_cast<Bytef *>(out.data()), &length,
                   reinterpret_cast<const Bytef *>(payload.constData() + 4), uLong(payload.size() - 4))
        != Z_OK)
        return {};
    out.resize(qsizetype(length));
    return out;
}

// Text with some multi-byte characters, so sizes are in bytes, not characters.
QByteArray utf8Sample(int size)
{
    QByteArray text = sampleText(size);
    // Three bytes are replaced by the three-byte euro sign, so the size stays exact. The condition
    // keeps the last replacement inside the text.
    for (int i = 100; i + 3 <= size; i += 4099)
        text.replace(i, 3, "\xe2\x82\xac");
    return text;
}

} // namespace

// The byte reader under the text reader: the same frames, the same refusals and log texts.
void TstFrames::byteReader_data()
{
    QTest::addColumn<QByteArray>("wire");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("error");

    const QByteArray big = utf8Sample(5 << 20);
    // An empty message makes an empty frame, so the reader finds nothing: it returns false, but
    // without an error.
    QTest::newRow("0 bytes: nothing written")
        << TnBaseUtils::makeFrame(QByteArray(), false) << QByteArray() << QString();
    QTest::newRow("length 0 refused") << header(0, 0) + "x" << QByteArray() << "Error size=0";
    QTest::newRow("1023 bytes, plain")
        << TnBaseUtils::makeFrame(utf8Sample(1023), false) << utf8Sample(1023) << QString();
    QTest::newRow("1024 bytes, compressed")
        << TnBaseUtils::makeFrame(utf8Sample(1024), false) << utf8Sample(1024) << QString();
    QTest::newRow("5 MiB, compressed") << TnBaseUtils::makeFrame(big, false) << big << QString();
    QTest::newRow("5 MiB from plain zlib") << frame(2, zlibCompressed(big)) << big << QString();
    QTest::newRow("length 2^30+1 refused")
        << header(1073741825, 0) + "x" << QByteArray() << "Error size=1073741825";
}

void TstFrames::byteReader()
{
    QFETCH(QByteArray, wire);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, error);

    m_peer->write(wire);
    waitForBytes(m_client.get(), wire.size());
    FrameReadState state;
    QByteArray got;
    const bool read = TnBaseUtils::readFrameFromSocket(m_client.get(), state, got);
    // False covers both no frame and a refused frame; the error flag below tells them apart.
    QCOMPARE(read, !bytes.isEmpty());
    QCOMPARE(got, bytes);
    QCOMPARE(state.errorFlag, !error.isEmpty());
    QCOMPARE(state.errorText, error);
    QCOMPARE(state.size, 0u);
    QCOMPARE(state.start, 0);
}

// What the writer sends, plain zlib inflates; what plain zlib wrote, the byte decoder reads.
void TstFrames::payloadBytesAgreeWithZlib_data()
{
    QTest::addColumn<QByteArray>("plain");
    QTest::newRow("1024 bytes") << utf8Sample(1024);
    QTest::newRow("1 MiB") << utf8Sample(1 << 20);
    QTest::newRow("4 MiB") << utf8Sample(4 << 20);
    QTest::newRow("20 MiB") << utf8Sample(20 << 20);
    // The byte decoder must keep marks and broken sequences untouched, since only the text decoder
    // interprets UTF-8.
    QTest::newRow("5 MiB, byte-order marks first") << "\xef\xbb\xbf\xef\xbb\xbf" + utf8Sample(5 << 20);
    QTest::newRow("5 MiB, bad utf-8 first and last") << "\xbf\xc3" + utf8Sample(5 << 20) + "\xe2\x82";
}

void TstFrames::payloadBytesAgreeWithZlib()
{
    QFETCH(QByteArray, plain);
    const QByteArray ours = TnBaseUtils::makeFrame(plain, false);
    QCOMPARE(int(ours.at(4)), 2);
    const QByteArray payload = ours.mid(5);
    // The header's length is that of the compressed payload, not of the plain data.
    QCOMPARE(qsizetype(qFromLittleEndian<quint32>(ours.constData())), payload.size());
    QCOMPARE(zlibInflated(payload), plain);

    QString error;
    QByteArray bytes;
    QVERIFY(TnBaseUtils::decodePayloadBytes(2, zlibCompressed(plain), bytes, error));
    QCOMPARE(bytes, plain);
    // Flag 1 has no size prefix, so the first 4 bytes are dropped and the decoder has to find the
    // size by itself.
    QVERIFY(TnBaseUtils::decodePayloadBytes(1, zlibCompressed(plain).mid(4), bytes, error));
    QCOMPARE(bytes, plain);
    QVERIFY(TnBaseUtils::decodePayloadBytes(2, payload, bytes, error));
    QCOMPARE(bytes, plain);
    QVERIFY(error.isEmpty());
    // The text decoder gives the same bytes as text.
    QString text;
    QVERIFY(TnBaseUtils::decodePayload(2, payload, text, error));
    // The expected text comes from one conversion of the whole input. Decoding in pieces must
    // therefore give the same result where a character crosses a border, and for the marks and
    // broken bytes at the ends.
    QCOMPARE(text, QString::fromUtf8(plain));
}

void TstFrames::damagedPayloadBytesRefused_data()
{
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<quint8>("flag");
    // One small and one large size, so that both a small and a large result are refused in the
    // same way.
    for (const int size : {5000, 6 << 20}) {
        const QByteArray packed = TnBaseUtils::compress(utf8Sample(size), 6);
        QByteArray corrupt = packed;
        for (int i = 20; i < 40; ++i)
            corrupt[i] = char(~corrupt[i]);
        QByteArray tail = packed;
        // A zlib stream ends with a 4-byte checksum. The changed byte lies within it, so all the
        // data inflates correctly and only the final check can fail.
        tail[tail.size() - 2] = char(~tail[tail.size() - 2]);
        const QByteArray tag = QByteArray::number(size) + " bytes, ";
        QTest::newRow(tag + "truncated") << packed.left(packed.size() / 2) << quint8(2);
        QTest::newRow(tag + "last byte missing") << packed.chopped(1) << quint8(2);
        QTest::newRow(tag + "corrupt") << corrupt << quint8(2);
        QTest::newRow(tag + "bad checksum") << tail << quint8(2);
        QTest::newRow(tag + "bare zlib, truncated") << packed.mid(4, packed.size() / 2) << quint8(1);
    }
}

// A damaged stream is refused with the log text of before, on the socket and off it.
void TstFrames::damagedPayloadBytesRefused()
{
    QFETCH(QByteArray, payload);
    QFETCH(quint8, flag);
    // Starts with content, so the check below shows that a refusal empties it.
    QByteArray bytes("left over");
    QString error;
    QVERIFY(!TnBaseUtils::decodePayloadBytes(flag, payload, bytes, error));
    QCOMPARE(error, QStringLiteral("Error Uncompress"));
    QVERIFY(bytes.isEmpty());

    const QByteArray wire = frame(flag, payload);
    m_peer->write(wire);
    waitForBytes(m_client.get(), wire.size());
    FrameReadState state;
    QVERIFY(!TnBaseUtils::readFrameFromSocket(m_client.get(), state, bytes));
    QVERIFY(state.errorFlag);
    QCOMPARE(state.errorText, QStringLiteral("Error Uncompress"));
}

// Large results share a buffer kept for the next frame; one still held must never change.
void TstFrames::heldLargeResultIsNotReused()
{
    const QByteArray first = utf8Sample(6 << 20);
    QByteArray second = first;
    // `second` has the same size as `first` and differs in its first 5 bytes, so reusing the
    // buffer while `held` still refers to it would show in the comparison.
    second.replace(0, 5, "other");
    QString error;
    QByteArray held;
    QVERIFY(TnBaseUtils::decodePayloadBytes(2, TnBaseUtils::compress(first, 6), held, error));
    QByteArray next;
    QVERIFY(TnBaseUtils::decodePayloadBytes(2, TnBaseUtils::compress(second, 6), next, error));
    QCOMPARE(held, first);
    QCOMPARE(next, second);
    // A refused frame leaves what is held alone too.
    QByteArray refused;
    // Only the last byte is missing, so the failure comes at the very end, after the output has
    // been produced.
    QVERIFY(!TnBaseUtils::decodePayloadBytes(2, TnBaseUtils::compress(first, 6).chopped(1), refused, error));
    QCOMPARE(held, first);
    QCOMPARE(next, second);
    // Once let go, the buffer serves again, and the caller's own last result is let go first.
    held = QByteArray();
    QVERIFY(TnBaseUtils::decodePayloadBytes(2, TnBaseUtils::compress(first, 6), next, error));
    QCOMPARE(next, first);
    // `next` still holds the last result when it is passed in as the output, and the new data must
    // replace it completely.
    QVERIFY(TnBaseUtils::decodePayloadBytes(2, TnBaseUtils::compress(second, 6), next, error));
    QCOMPARE(next, second);
}

// Sockets need only the core application and its event loop, so no display is required.
QTEST_GUILESS_MAIN(TstFrames)
#include "tst_frames.moc"
