/*
 * Runs a real TLS client against a PeerServer on the loopback address and checks what each end
 * reads. Each data row gets a new peer and client from init(); most tests then call
 * connectClient() and work with the peer's last link, while the certificate test listens by itself
 * because its handshake has to fail. Client data goes out through sendDataToSocket and is
 * inspected as the link's frames and messages; peer data comes back through readDataFromSocket in
 * FrameClient::poll(). Timeouts are tested by moving the client's own clock, not by waiting.
 */
#include "peerserver.h"
#include "testca.h"
#include "tnbaseutils.h"
#include "tnmessage.h"

#include <QSignalSpy>
#include <QSslConfiguration>
#include <QSslError>
#include <QSslKey>
#include <QSslSocket>
#include <QStandardPaths>
#include <QTest>
#include <QtEndian>

#include <memory>

namespace {

// Type 302 carries no CRC field, so the serialised size is exactly what the row asks for.
constexpr int PlainType = 302;
constexpr int TextField = 500;

void fillMessage(TnMessage &message, const QString &value)
{
    message.setType(PlainType);
    message.addString(TextField, value);
    message.addInt(507, -4);
}

// The value that makes the serialised message `bytes` long.
QString valueForSize(int bytes)
{
    // The probe with an empty value measures the fixed part, and ASCII filler then adds one byte
    // per character. With a fixed part of 20 bytes, for example, 1023 would give 1003 characters.
    TnMessage probe;
    fillMessage(probe, QString());
    return QString(bytes - probe.toByteArray().size(), QLatin1Char('x'));
}

QByteArray compressedPayloadOf(const QByteArray &data)
{
    // The first 5 bytes are the frame header: a 4-byte length and the flag. The result is
    // compressed only if data is long enough for the writer to compress it; shorter data would
    // come back plain.
    const QByteArray frame = TnBaseUtils::makeFrame(data, false);
    return frame.mid(5);
}

// The client side of a link: trusts only the test CA and reads with the program's reader.
class FrameClient : public QObject
{
public:
    FrameClient()
    {
        socket.setSslConfiguration(TestCa::clientConfiguration());
        // The reader takes its seconds from this member, which moves only when a test changes it.
        state.clock = [this] { return now; };
        connect(&socket, &QSslSocket::readyRead, this, &FrameClient::poll);
        // The errors are only recorded. Without a call to ignoreSslErrors() a refused certificate
        // still ends the handshake.
        connect(&socket, &QSslSocket::sslErrors, this,
                [this](const QList<QSslError> &errors) { sslErrors += errors; });
    }

    void connectTo(quint16 port, const QString &host = QStringLiteral("127.0.0.1"))
    {
        socket.connectToHostEncrypted(host, port);
    }

    bool send(const QByteArray &payload)
    {
        return TnBaseUtils::sendDataToSocket(&socket, payload, false);
    }

    // One pass of the reader, as the program's links do on readyRead or a timer.
    void poll()
    {
        // One readyRead can bring several frames, hence the loop. The state tests let a call
        // without new bytes reach the reader while a frame is pending, which is how its timeout is
        // noticed.
        while (socket.bytesAvailable() > 0 || state.size > 0 || state.start > 0) {
            QString text;
            const bool complete = TnBaseUtils::readDataFromSocket(&socket, state, text);
            // Tested before complete, so a failed frame never gets into frames. abort() closes the
            // socket at once, which lets malformedFrame() compare its state without waiting.
            if (state.errorFlag) {
                errorText = state.errorText;
                socket.abort();
                return;
            }
            if (!complete)
                return;
            // Both lists grow together, so flags.at(i) belongs to frames.at(i).
            frames.append(text);
            flags.append(state.flag);
        }
    }

    QSslSocket socket;
    FrameReadState state;
    // The expected texts in partialFrameThenSilence_data() contain this value; change them
    // together.
    qint64 now = 1700000000;
    QStringList frames;
    QList<quint8> flags;
    QString errorText;
    QList<QSslError> sslErrors;
};

using Fields = QList<QPair<int, QString>>;

Fields fieldsOf(const TnMessage &message)
{
    // An ordered list rather than a map, so comparisons also notice a changed field order or a
    // repeated id.
    Fields fields;
    for (const MessageField &field : message.fields())
        fields.append({field.id, field.value});
    return fields;
}

} // namespace

class TestFrameLink : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void messageRoundTrip_data();
    void messageRoundTrip();
    void severalMessagesInOneFrame();
    void peerDropsConnection();
    void malformedFrame_data();
    void malformedFrame();
    void partialFrameThenSilence_data();
    void partialFrameThenSilence();
    void refusedCertificate_data();
    void refusedCertificate();

private:
    // Connects the client to the peer and waits until both ends hold the link.
    bool connectClient();

    std::unique_ptr<PeerServer> m_peer;
    std::unique_ptr<FrameClient> m_client;
};

void TestFrameLink::initTestCase()
{
    // Moves the standard paths to test locations, away from the user's own settings and data.
    QStandardPaths::setTestModeEnabled(true);
    // A failure in this function keeps Qt Test from running the tests, so missing certificate
    // files show up here and not as handshake errors later.
    QVERIFY2(!TestCa::caCertificates().isEmpty(), qPrintable(TestCa::caFile()));
    QVERIFY(!TestCa::certificate(TestCa::Server).isNull());
    QVERIFY(!TestCa::privateKey(TestCa::Server).isNull());
}

void TestFrameLink::init()
{
    m_peer = std::make_unique<PeerServer>();
    m_client = std::make_unique<FrameClient>();
}

void TestFrameLink::cleanup()
{
    // The client goes first, while the peer it is connected to still exists. Qt Test also calls
    // this after a failed row.
    m_client.reset();
    m_peer.reset();
}

bool TestFrameLink::connectClient()
{
    // A peer that already listens is kept as it is.
    if (!m_peer->isListening() && !m_peer->listen())
        return false;
    // Both spies exist before the connection starts, so neither signal can be missed.
    QSignalSpy accepted(m_peer.get(), &PeerServer::linkAccepted);
    QSignalSpy encrypted(&m_client->socket, &QSslSocket::encrypted);
    m_client->connectTo(m_peer->port());
    // The two ends finish the handshake at different moments, and callers use lastLink() right
    // away, so both signals are needed. wait() returns true only for a new emission; without the
    // isEmpty() tests a signal that came during the first wait would cost a timeout and a false
    // failure.
    return (!encrypted.isEmpty() || encrypted.wait(5000))
        && (!accepted.isEmpty() || accepted.wait(5000));
}

void TestFrameLink::messageRoundTrip_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("bytes");  // serialised size, 0 where any
    QTest::addColumn<int>("flag");

    QTest::newRow("small") << QStringLiteral("2.81.0") << 0 << 0;
    // These two rows sit on either side of the size at which the writer begins to compress: flag 0
    // at 1023 bytes, flag 2 at 1024.
    QTest::newRow("1023 bytes, plain") << valueForSize(1023) << 1023 << 0;
    QTest::newRow("1024 bytes, compressed") << valueForSize(1024) << 1024 << 2;
    QTest::newRow("utf-8 text") << QStringLiteral("Grüße, Straße — 株価 ✓ €") << 0 << 0;
    // Only the first equals sign of a field separates id and value; the one inside the value has
    // to survive.
    QTest::newRow("equals in value") << QStringLiteral("{\"a\":\"b=c\"}") << 0 << 0;
}

void TestFrameLink::messageRoundTrip()
{
    QFETCH(QString, value);
    QFETCH(int, bytes);
    QFETCH(int, flag);

    m_peer->setHandler([](PeerLink *link, const TnMessage &message) { link->send(message); });
    QVERIFY(connectClient());

    TnMessage sent;
    fillMessage(sent, value);
    // Checks the row itself: if the fixed part changed, the boundary rows would no longer test the
    // boundary.
    if (bytes > 0)
        QCOMPARE(sent.toByteArray().size(), bytes);
    QVERIFY(m_client->send(sent.toByteArray()));

    PeerLink *link = m_peer->lastLink();
    QTRY_COMPARE(link->messageCount(), 1);
    const PeerFrame &frame = link->frames().at(0);
    QCOMPARE(int(frame.flag), flag);
    // The length in the header counts the payload as sent, so for a compressed frame it is the
    // compressed size.
    QCOMPARE(frame.length, quint32(frame.payload.size()));
    if (flag == 0)
        QCOMPARE(frame.payload, sent.toByteArray());
    else
        QCOMPARE(frame.payload, compressedPayloadOf(sent.toByteArray()));
    QCOMPARE(link->message(0).type(), PlainType);
    QCOMPARE(fieldsOf(link->message(0)), fieldsOf(sent));

    // The echo comes back through the peer's writer and the client's reader.
    QTRY_COMPARE(m_client->frames.size(), 1);
    QCOMPARE(int(m_client->flags.at(0)), flag);
    const QStringList texts = TnMessage::splitFrameText(m_client->frames.at(0));
    QCOMPARE(texts.size(), 1);
    TnMessage received;
    QString errorText;
    QVERIFY2(received.parse(texts.at(0), errorText), qPrintable(errorText));
    QCOMPARE(fieldsOf(received), fieldsOf(sent));
    QVERIFY(m_client->errorText.isEmpty());
}

void TestFrameLink::severalMessagesInOneFrame()
{
    QVERIFY(connectClient());
    PeerLink *link = m_peer->lastLink();

    TnMessage first, second, third;
    first.setType(PlainType);
    first.addString(501, QStringLiteral("a"));
    second.setType(303);
    second.addInt(507, -4);
    third.setType(PlainType);
    third.addString(TextField, QStringLiteral("third"));

    // Three serialised messages joined into one payload: the peer must count one frame but three
    // messages.
    QVERIFY(m_client->send(first.toByteArray() + second.toByteArray() + third.toByteArray()));
    QTRY_COMPARE(link->messageCount(), 3);
    QCOMPARE(link->frames().size(), 1);
    QCOMPARE(link->message(0).type(), PlainType);
    QCOMPARE(link->message(1).type(), 303);
    QVERIFY(link->message(1).hasField(22));  // a server-sent type carries the CRC field
    QCOMPARE(fieldsOf(link->message(2)), fieldsOf(third));

    // Sent in the reverse of their creation order, so the checks below show that the list's order
    // is kept.
    QVERIFY(link->send({&third, &first}));
    QTRY_COMPARE(m_client->frames.size(), 1);
    const QStringList texts = TnMessage::splitFrameText(m_client->frames.at(0));
    QCOMPARE(texts.size(), 2);
    TnMessage parsed;
    QString errorText;
    QVERIFY(parsed.parse(texts.at(0), errorText));
    QCOMPARE(fieldsOf(parsed), fieldsOf(third));
    // parsed is used again, so this also shows that parse() replaces the fields of the message
    // before.
    QVERIFY(parsed.parse(texts.at(1), errorText));
    QCOMPARE(fieldsOf(parsed), fieldsOf(first));
}

void TestFrameLink::peerDropsConnection()
{
    QVERIFY(connectClient());
    QSignalSpy disconnected(&m_client->socket, &QSslSocket::disconnected);
    m_peer->lastLink()->drop();
    // The client notices the drop only in the event loop, so the signal cannot have come before
    // this wait.
    QVERIFY(disconnected.wait(5000));
    QVERIFY(!m_peer->lastLink()->isConnected());
    QVERIFY(m_client->frames.isEmpty());
}

void TestFrameLink::malformedFrame_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("errorText");

    // The literal is split because a hex escape takes in every hex digit that follows, and 501
    // would become part of it.
    const QByteArray text("1=302\x01" "501=a\x02");
    QByteArray corrupt = compressedPayloadOf(QByteArray(2000, 'z'));
    // Eight bytes replace eight, so the payload keeps its size and the header built from it stays
    // correct; only the content is bad.
    corrupt.replace(4, 8, "garbage!");

    QTest::newRow("length 0") << PeerLink::frameHeader(0, 0) + text
                              << QStringLiteral("Error size=0");
    // No payload follows: the reader has to refuse the length from the header alone.
    QTest::newRow("length 2^30+1") << PeerLink::frameHeader(1073741825, 0)
                                   << QStringLiteral("Error size=1073741825");
    QTest::newRow("flag 3") << PeerLink::frameHeader(text.size(), 3) + text
                            << QStringLiteral("Error Uncompress");
    QTest::newRow("corrupt zlib") << PeerLink::frameHeader(corrupt.size(), 2) + corrupt
                                  << QStringLiteral("Error Uncompress");
    QTest::newRow("flag 1, not zlib") << PeerLink::frameHeader(text.size(), 1) + text
                                      << QStringLiteral("Error Uncompress");
}

void TestFrameLink::malformedFrame()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, errorText);

    QVERIFY(connectClient());
    PeerLink *link = m_peer->lastLink();
    QVERIFY(link->sendRaw(bytes));

    QTRY_COMPARE(m_client->errorText, errorText);
    QVERIFY(m_client->frames.isEmpty());
    QCOMPARE(m_client->socket.state(), QAbstractSocket::UnconnectedState);
    QTRY_VERIFY(!link->isConnected());
}

void TestFrameLink::partialFrameThenSilence_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("allowed");
    QTest::addColumn<QString>("errorText");

    QTest::newRow("four header bytes")
        << PeerLink::frameHeader(100, 0).left(4) << 30
        << QStringLiteral("Long wait data. iSize=0; dStart=1700000000, now=1700000031");
    QTest::newRow("half a payload")
        << PeerLink::frameHeader(100, 0) + QByteArray(50, 'x') << 30
        << QStringLiteral("Long wait data. iSize=100; dStart=1700000000, now=1700000031");
    // 5 s per MiB once the payload is larger than 6 MiB
    QTest::newRow("header of 100 MiB")
        << PeerLink::frameHeader(100 * 1024 * 1024, 0) << 500
        << QStringLiteral("Long wait data. iSize=104857600; dStart=1700000000, now=1700000501");
}

void TestFrameLink::partialFrameThenSilence()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, allowed);
    QFETCH(QString, errorText);

    QVERIFY(connectClient());
    QVERIFY(m_peer->lastLink()->sendRaw(bytes));
    // Waits until the reader has noted the start of the frame. Moving the clock earlier would move
    // the start too, and the timeout would not be reached.
    QTRY_COMPARE(m_client->state.start, m_client->now);

    // The allowance itself still waits; one second past it fails.
    m_client->now += allowed;
    // No more bytes arrive and so no readyRead; the reader has to be called by hand.
    m_client->poll();
    QVERIFY(m_client->errorText.isEmpty());
    QCOMPARE(m_client->socket.state(), QAbstractSocket::ConnectedState);

    m_client->now += 1;
    m_client->poll();
    QVERIFY(m_client->errorText.startsWith(QLatin1String("Long wait data")));
    QCOMPARE(m_client->errorText, errorText);
    QVERIFY(m_client->frames.isEmpty());
}

void TestFrameLink::refusedCertificate_data()
{
    QTest::addColumn<int>("identity");
    QTest::addColumn<QString>("host");
    QTest::addColumn<int>("sslError");

    QTest::newRow("self-signed") << int(TestCa::Untrusted) << QStringLiteral("127.0.0.1")
                                 << int(QSslError::SelfSignedCertificate);
    QTest::newRow("wrong host name") << int(TestCa::WrongHost) << QStringLiteral("127.0.0.1")
                                     << int(QSslError::HostNameMismatch);
}

void TestFrameLink::refusedCertificate()
{
    QFETCH(int, identity);
    QFETCH(QString, host);
    QFETCH(int, sslError);

    // connectClient() is not used here, since it waits for a handshake that must not succeed.
    QVERIFY(m_peer->listen(0, TestCa::Identity(identity)));
    QSignalSpy errors(&m_client->socket, &QSslSocket::errorOccurred);
    QSignalSpy encrypted(&m_client->socket, &QSslSocket::encrypted);
    m_client->connectTo(m_peer->port(), host);

    QTRY_VERIFY(!errors.isEmpty());
    QCOMPARE(errors.first().at(0).value<QAbstractSocket::SocketError>(),
             QAbstractSocket::SslHandshakeFailedError);
    bool seen = false;
    // One handshake can report several errors, so the expected one may be anywhere in the list.
    for (const QSslError &error : qAsConst(m_client->sslErrors))
        seen = seen || error.error() == QSslError::SslError(sslError);
    QVERIFY2(seen, qPrintable(m_client->socket.errorString()));
    QTRY_COMPARE(m_client->socket.state(), QAbstractSocket::UnconnectedState);
    // The refusal has to come before either end treats the link as open: no encrypted signal here,
    // no link at the peer.
    QVERIFY(encrypted.isEmpty());
    QVERIFY(m_peer->links().isEmpty());
}

// Sockets and timers need an event loop but no display, so a QCoreApplication is enough.
QTEST_GUILESS_MAIN(TestFrameLink)
#include "tst_framelink.moc"
