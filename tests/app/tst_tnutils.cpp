/*
 * Checks the TnUtils helpers for JSON, colours, sounds, hashing, encryption, platform queries and
 * the socket login. Most tests are tables: a function ending in _data fills the rows, and the test
 * of the same name fetches one row and compares. The socket tests start a PeerServer inside the
 * test and connect a real QSslSocket to it through connectSocketWait. For waitAuthCode, each row
 * holds a small script which runScript plays on the accepted link, so the peer's behaviour is data
 * and not code. The sound tests share one temporary folder, and the hash test swaps the keys held
 * by TnKeys and puts them back.
 */
#include "peerserver.h"
#include "testca.h"
#include "app/tnkeys.h"
#include "tnmessage.h"
#include "app/tnutils.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QSslSocket>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTimer>
#include <QSignalSpy>
#include <QTest>
#include <QtEndian>
#include <QJsonValue>

#include <cmath>
#include <limits>
#include <memory>

#include <unistd.h>

namespace {

std::unique_ptr<TnMessage> makeMessage(int type, const QString &text = QString())
{
    auto m = std::make_unique<TnMessage>();
    m->setType(type);
    // With empty text the field is left out altogether, not added as an empty string.
    if (!text.isEmpty())
        m->addString(TnMessage::ocfText, text);
    return m;
}

// What the peer does right after the handshake, step by step:
// "send:T1,T2"   one frame with messages of these types (300 carries the code "A1B2")
// "later:MS:T"   one frame with a message of type T, MS ms later
// "raw:TEXT"     one frame with this payload, then a 300
// "header0"      a frame header of length 0
// "drop"         abort the connection
void runScript(PeerLink *link, const QStringList &steps)
{
    // The steps run in order without waiting: a "later" step only starts its timer, so the steps
    // after it run before its message goes out.
    for (const QString &step : steps) {
        const QStringList parts = step.split(QLatin1Char(':'));
        const QString kind = parts.at(0);
        if (kind == QLatin1String("send")) {
            // The list given to send holds bare pointers, so owned keeps the messages alive until
            // that call has returned.
            std::vector<std::unique_ptr<TnMessage>> owned;
            QList<const TnMessage *> messages;
            for (const QString &t : parts.at(1).split(QLatin1Char(','))) {
                // Types other than 300 carry "other", so a reader that ignored the type would
                // return "other" and not "A1B2", and the row would fail.
                owned.push_back(makeMessage(t.toInt(), t == QLatin1String("300") ? QStringLiteral("A1B2")
                                                                                 : QStringLiteral("other")));
                messages.append(owned.back().get());
            }
            link->send(messages);
        } else if (kind == QLatin1String("later")) {
            const int type = parts.at(2).toInt();
            // With link as the context object, Qt drops the timer call if the link is destroyed
            // first, so the lambda never runs on a dead link. For "later:150:300", parts 1 and 2
            // are the delay 150 and the type 300.
            QTimer::singleShot(parts.at(1).toInt(), link, [link, type] {
                link->send(*makeMessage(type, QStringLiteral("A1B2")));
            });
        } else if (kind == QLatin1String("raw")) {
            // The byte 0x02 stands between the text and the 300 message, and both go out in one
            // frame. Since steps are split at colons, the text itself cannot contain one.
            const QByteArray payload = parts.at(1).toUtf8() + QByteArray("\x02")
                                       + makeMessage(300, QStringLiteral("A1B2"))->toByteArray();
            link->sendFrame(payload);
        } else if (kind == QLatin1String("header0")) {
            link->sendRaw(PeerLink::frameHeader(0, 0));
        } else if (kind == QLatin1String("drop")) {
            link->drop();
        }
    }
}

} // namespace

// Qt Test runs the private slots as tests in the order they are declared, with initTestCase ahead
// of them all. A _data slot is not a test of its own; it is called before the test it is named
// after.
class TstTnUtils : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void json_data();
    void json();
    void jsonDouble_data();
    void jsonDouble();
    void mixColors_data();
    void mixColors();
    void soundUrl_data();
    void soundUrl();
    void builtInToneIsAWave();
    void clientHash();
    void cipherRoundTrip();
    void platform();
    void connectSocketWait_data();
    void connectSocketWait();
    void waitAuthCode_data();
    void waitAuthCode();

private:
    // Filled by soundUrl and removed with its contents when the test object is destroyed.
    QTemporaryDir m_dir;
};

void TstTnUtils::initTestCase()
{
    // Standard paths now lead to test locations, away from the user's own settings and data.
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(m_dir.isValid());
}

void TstTnUtils::json_data()
{
    // For a row with ok set, text is also the expected output, so it must be written in the
    // compact form the conversion back produces, without spaces.
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("asArray");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<bool>("logged");

    QTest::newRow("empty array") << QByteArray("[]") << true << true << false;
    // Valid JSON of the wrong kind is refused without a warning, unlike the parse errors in the
    // unterminated and bad UTF-8 rows.
    QTest::newRow("object asked as array") << QByteArray("{}") << true << false << false;
    QTest::newRow("unterminated array") << QByteArray("[1,") << true << false << true;
    QTest::newRow("single byte") << QByteArray("x") << false << false << false;
    QTest::newRow("object") << QByteArray(R"({"a":1})") << false << true << false;
    QTest::newRow("array asked as object") << QByteArray("[1]") << false << false << false;
    QTest::newRow("bad UTF-8") << QByteArray("[\"\xff\"]") << true << false << true;
}

void TstTnUtils::json()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, asArray);
    QFETCH(bool, ok);
    QFETCH(bool, logged);

    // The expected warning must be announced before the call. It covers one message, and the test
    // fails if that message never comes; any further warning fails through failOnWarning.
    if (logged)
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(".+"));
    QTest::failOnWarning(QRegularExpression(".*"));
    if (asArray) {
        // The target starts with content so that a failed conversion can be seen to leave it
        // untouched.
        QJsonArray out {"kept"};
        QCOMPARE(TnUtils::JsonToArray(text, &out), ok);
        QCOMPARE(TnUtils::ArrayToJson(out), ok ? text : QByteArray(R"(["kept"])"));
    } else {
        QJsonObject out {{"kept", 1}};
        QCOMPARE(TnUtils::JsonToObject(text, &out), ok);
        QCOMPARE(TnUtils::ObjectToJson(out), ok ? text : QByteArray(R"({"kept":1})"));
    }
}

void TstTnUtils::jsonDouble_data()
{
    QTest::addColumn<QJsonValue>("value");
    QTest::addColumn<double>("expected");
    // Stands for "no number" in the expected column, so unusable input cannot be mistaken for a
    // real 0.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    QTest::newRow("number") << QJsonValue(2.25) << 2.25;
    QTest::newRow("text") << QJsonValue(QStringLiteral("1.5")) << 1.5;
    QTest::newRow("text with comma") << QJsonValue(QStringLiteral("0,75")) << 0.75;
    QTest::newRow("negative text") << QJsonValue(QStringLiteral(" -3 ")) << -3.0;
    QTest::newRow("empty text") << QJsonValue(QString()) << nan;
    QTest::newRow("word") << QJsonValue(QStringLiteral("lots")) << nan;
    QTest::newRow("missing") << QJsonValue(QJsonValue::Undefined) << nan;
    QTest::newRow("bool") << QJsonValue(true) << nan;
}

void TstTnUtils::jsonDouble()
{
    QFETCH(QJsonValue, value);
    QFETCH(double, expected);
    const double x = TnUtils::JsonToDouble(value);
    // NaN is unequal even to itself under ==, so these rows are tested with isnan.
    if (std::isnan(expected))
        QVERIFY(std::isnan(x));
    else
        QCOMPARE(x, expected);
}

void TstTnUtils::mixColors_data()
{
    QTest::addColumn<double>("k");
    QTest::addColumn<QString>("mixed");

    // a = #c86432 half transparent, b = #0a1405
    QTest::newRow("k above 1 gives a") << 1.5 << "#c86432";
    QTest::newRow("k 1 gives a") << 1.0 << "#c86432";
    // Red is (200 + 10) / 2 = 105 = 0x69 and green (100 + 20) / 2 = 60 = 0x3c. Blue is 27.5, cut
    // to 27 = 0x1b; rounding would give 0x1c.
    QTest::newRow("k 0.5 middle, fractions cut") << 0.5 << "#693c1b";
    QTest::newRow("k 0 gives b") << 0.0 << "#0a1405";
    // Below 0 the mix carries on past b: red is -20 + 11 = -9, held at 0, green is -10 + 22 = 12 =
    // 0x0c, and blue 0.5 is cut to 0. Above 1 it stops at a: for k 1.5 the same formula would give
    // green 140, but the row expects 100.
    QTest::newRow("negative k, channels kept in range") << -0.1 << "#000c00";
}

void TstTnUtils::mixColors()
{
    QFETCH(double, k);
    QFETCH(QString, mixed);
    const QColor c = TnUtils::mixColors(QColor(200, 100, 50, 128), QColor(10, 20, 5), k);
    QCOMPARE(TnUtils::ColorToStr(c), mixed);
    // The first colour goes in with alpha 128, yet the result has to be opaque.
    QCOMPARE(c.alpha(), 255);
}

void TstTnUtils::soundUrl_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<QString>("url");

    // Only names are built here. The files do not exist until soundUrl creates them, which happens
    // after this function has run.
    const QString existing = QUrl::fromLocalFile(m_dir.filePath("ding.wav")).toString();
    const QString missing = QUrl::fromLocalFile(m_dir.filePath("missing.wav")).toString();
    const QString builtIn = QStringLiteral("qrc:/img/notify.wav");
    QTest::newRow("first exists") << existing << QString() << existing;
    QTest::newRow("first missing, second exists") << missing << existing << existing;
    QTest::newRow("both empty") << QString() << QString() << builtIn;
    QTest::newRow("resource URL passed over") << QStringLiteral("qrc:/img/other.wav") << QString() << builtIn;
    QTest::newRow("web URL passed over") << QStringLiteral("https://example.com/a.wav") << existing << existing;
    // Only a regular local audio file reaches the media back end.
    const auto url = [this](const char *name) {
        return QUrl::fromLocalFile(m_dir.filePath(QLatin1String(name))).toString();
    };
    QTest::newRow("resource URL, then an existing wav")
            << QStringLiteral("qrc:/img/notify.wav") << existing << existing;
    QTest::newRow("existing txt passed over") << url("notes.txt") << existing << existing;
    QTest::newRow("device passed over") << QStringLiteral("file:///dev/zero") << existing << existing;
    QTest::newRow("device behind a wav name") << url("zero.wav") << existing << existing;
    QTest::newRow("folder named x.wav") << url("x.wav") << existing << existing;
    QTest::newRow("missing file, web URL: the tone")
            << missing << QStringLiteral("https://example.com/a.wav") << builtIn;
    QTest::newRow("both refused: the tone") << url("notes.txt") << url("x.wav") << builtIn;
}

void TstTnUtils::soundUrl()
{
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(QString, url);
    // This setup is repeated for every row, so it has to cope with files already there: opening
    // for writing truncates them. Both files get the same bytes, so notes.txt can be refused only
    // for its name.
    for (const char *name : {"ding.wav", "notes.txt"}) {
        QFile f(m_dir.filePath(QLatin1String(name)));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("RIFF");
    }
    QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("x.wav")));
    // From the second row on the link already exists and this call fails, so its result is not
    // checked. The exists() test below follows the link and proves that the target is there.
    QFile::link(QStringLiteral("/dev/zero"), m_dir.filePath(QStringLiteral("zero.wav")));
    QVERIFY(QFileInfo(m_dir.filePath(QStringLiteral("zero.wav"))).exists());
    QCOMPARE(TnUtils::getSoundUrl(first, second).toString(), url);
}

// The fallback of every alert and trade sound is carried in the resources.
void TstTnUtils::builtInToneIsAWave()
{
    const QUrl tone = TnUtils::getSoundUrl(QString(), QString());
    // QFile wants resource paths as ":/img/notify.wav", while the URL reads "qrc:/img/notify.wav";
    // its path with a colon in front is the file name.
    QFile f(QLatin1Char(':') + tone.path());
    QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(f.fileName()));
    // 44 bytes are the plain PCM wave header. Its numbers are little-endian, hence the explicit
    // conversion: format at offset 20, channels at 22, bits per sample at 34.
    const QByteArray head = f.read(44);
    QCOMPARE(head.left(4), QByteArray("RIFF"));
    QCOMPARE(head.mid(8, 8), QByteArray("WAVEfmt "));
    // PCM, one channel, 16 bits, and some samples.
    QCOMPARE(qFromLittleEndian<quint16>(head.constData() + 20), quint16(1));
    QCOMPARE(qFromLittleEndian<quint16>(head.constData() + 22), quint16(1));
    QCOMPARE(qFromLittleEndian<quint16>(head.constData() + 34), quint16(16));
    QVERIFY(f.size() > 4000);
}

void TstTnUtils::clientHash()
{
    // The keys are shared by the whole process. Fixed texts make the digests below predictable,
    // and the saved keys go back at the end for the tests that follow.
    const TnKeys saved = TnKeys::get();
    TnKeys keys = saved;
    keys.clientHashTexts = {"F-ONE", "F-TWO", "F-THREE"};
    TnKeys::set(keys);
    // sha256("F-ONE" + c + "F-TWO" + b + "F-THREE" + a)
    QCOMPARE(TnUtils::clientHash("aaa", "bbb", "ccc"),
             QStringLiteral("45c0aab6b94c11e53489d9e184ec1a021ef253c2db2618bef5cba847efb49b88"));
    // Empty arguments are not an error: the three fixed texts are still hashed.
    QCOMPARE(TnUtils::clientHash({}, {}, {}),
             QStringLiteral("bbaf0a0004a82af68e7b89b3260455d0f4a56c6397927ba4cdeaa22e679d4e35"));
    TnKeys::set(saved);
}

void TstTnUtils::cipherRoundTrip()
{
    const QString cipher = TnUtils::encryptStr(QStringLiteral("trader 7"), QStringLiteral("key text"));
    QVERIFY(!cipher.isEmpty());
    QVERIFY(cipher != QLatin1String("trader 7"));
    QCOMPARE(TnUtils::decryptStr(cipher, QStringLiteral("key text")), QStringLiteral("trader 7"));
    // Only the original text is ruled out; what a wrong key does return is left open.
    QVERIFY(TnUtils::decryptStr(cipher, QStringLiteral("other key")) != QLatin1String("trader 7"));
}

void TstTnUtils::platform()
{
    bool ok = false;
    // toUInt gives 0 for text that is no number, which would match the id of root, so ok must hold
    // too. It is read after the conversion because && evaluates its left side first.
    QVERIFY(TnUtils::getUserId().toUInt(&ok) == uint(::getuid()) && ok);
    QVERIFY(TnUtils::physicalMemoryMB() > 0);
}

void TstTnUtils::connectSocketWait_data()
{
    QTest::addColumn<int>("identity");   // -1: nothing listens
    QTest::addColumn<bool>("ok");

    QTest::newRow("trusted peer") << int(TestCa::Server) << true;
    QTest::newRow("self-signed certificate") << int(TestCa::Untrusted) << false;
    QTest::newRow("certificate for another host") << int(TestCa::WrongHost) << false;
    QTest::newRow("port refused") << -1 << false;
}

void TstTnUtils::connectSocketWait()
{
    QFETCH(int, identity);
    QFETCH(bool, ok);

    PeerServer server;
    quint16 port = 0;
    if (identity >= 0) {
        QVERIFY(server.listen(0, TestCa::Identity(identity)));
        port = server.port();
    } else {
        // The listener lives only in this block. It obtains a free port from the system and closes
        // at the brace, so the connection below meets a port where it no longer listens.
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost, 0));
        port = closed.serverPort();
    }

    QSslSocket socket;
    socket.setSslConfiguration(TestCa::clientConfiguration());
    int callerSignals = 0;   // the caller's own connections survive the wait
    connect(&socket, &QSslSocket::disconnected, this, [&callerSignals] { ++callerSignals; });
    QElapsedTimer t;
    t.start();
    QCOMPARE(TnUtils::connectSocketWait(&socket, QStringLiteral("127.0.0.1"), port), ok);
    // Holds for the failing rows too: a refused port or certificate has to be reported within this
    // time.
    QVERIFY(t.elapsed() < 4000);
    QCOMPARE(socket.isEncrypted(), ok);
    if (ok) {
        QTRY_COMPARE(server.links().size(), 1);
        // The counter must reach 1 only now, which shows that the connection made before the wait
        // is still in place.
        socket.disconnectFromHost();
        QTRY_COMPARE(callerSignals, 1);
    }
}

void TstTnUtils::waitAuthCode_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<bool>("fastClock");   // the deadline clock runs 1 s per step
    QTest::addColumn<QString>("code");

    QTest::newRow("auth code alone") << QStringList {"send:300"} << false << "A1B2";
    QTest::newRow("other type first, same frame") << QStringList {"send:302,300"} << false << "A1B2";
    QTest::newRow("auth code in a later frame")
        << QStringList {"send:302", "later:150:300"} << false << "A1B2";
    QTest::newRow("unparseable part skipped") << QStringList {"raw:garbage"} << false << "A1B2";
    // Rows in which no code arrives in time use the fast clock, so that they need not sit out the
    // real deadline.
    QTest::newRow("other types only") << QStringList {"send:302", "later:50:303"} << true << "";
    QTest::newRow("silence") << QStringList {} << true << "";
    QTest::newRow("auth code after the deadline") << QStringList {"later:1500:300"} << true << "";
    // A good 300 follows 150 ms after the bad header, yet the expected code is empty: the wait has
    // to end at the error and not recover.
    QTest::newRow("broken frame header") << QStringList {"header0", "later:150:300"} << false << "";
    QTest::newRow("peer drops") << QStringList {"drop"} << false << "";
}

void TstTnUtils::waitAuthCode()
{
    QFETCH(QStringList, steps);
    QFETCH(bool, fastClock);
    QFETCH(QString, code);

    PeerServer server;
    QVERIFY(server.listen());
    // Connected before the socket is, since the link can be accepted while connectSocketWait is
    // still running. The steps are captured by value.
    connect(&server, &PeerServer::linkAccepted, this, [steps](PeerLink *link) { runScript(link, steps); });

    QSslSocket socket;
    socket.setSslConfiguration(TestCa::clientConfiguration());
    QVERIFY(TnUtils::connectSocketWait(&socket, QStringLiteral("127.0.0.1"), server.port()));

    qint64 fake = 0;
    // Stays empty in the rows without a fast clock, so waitAuthCode is also called with no clock
    // supplied. Otherwise each reading moves time on by 1000 ms: 1000, 2000, 3000 and so on,
    // however little real time has passed.
    std::function<qint64()> clock;
    if (fastClock)
        clock = [&fake] { return fake += 1000; };
    QElapsedTimer t;
    t.start();
    QCOMPARE(TnUtils::waitAuthCode(&socket, clock), code);
    // A fast clock, a reader error and a drop all end the wait well before 5 s.
    if (fastClock || steps.contains("header0") || steps.contains("drop"))
        QVERIFY2(t.elapsed() < 1500, qPrintable(QString::number(t.elapsed())));
}

QTEST_GUILESS_MAIN(TstTnUtils)
#include "tst_tnutils.moc"
