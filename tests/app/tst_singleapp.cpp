/*
 * Runs real helper processes against each other to check which start becomes the primary, what
 * later starts report, and how the primary treats greetings sent over its local socket. An
 * Instance wraps one process: its constructor passes key and options, nextLine reads the reports
 * printed on standard output, and the destructor ends it. The first line of a primary carries the
 * block name, which is also the name of the socket that hand-made greetings are sent to. The last
 * test needs no process and checks the shared block's layout and checksum in memory.
 */
#include "SingleApplication/instanceblock.h"
#include "SingleApplication/singleapplication.h"

#include <QDataStream>
#include <QLocalSocket>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <QUuid>

#include <memory>

namespace {

// One real instance of the helper program.
class Instance
{
public:
    Instance(const QString &key, int options, bool allowSecondary)
    {
        proc.setProgram(QStringLiteral(SINGLEAPP_HELPER));
        proc.setArguments({ key, QString::number(options), allowSecondary ? "1" : "0" });
        // Standard error bypasses this object, so stdout holds just the report lines that nextLine
        // parses and a stray warning can't be taken for one.
        proc.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        proc.start();
    }
    ~Instance()
    {
        // Asks politely first, because a normal end and a kill leave different states behind. The
        // last wait lets a killed process be reaped before the QProcess is destroyed; it returns
        // at once if the helper has already ended.
        if (proc.state() != QProcess::NotRunning) {
            proc.write("quit\n");
            proc.closeWriteChannel();
            if (!proc.waitForFinished(5000))
                proc.kill();
            proc.waitForFinished(2000);
        }
    }

    // The next line the instance printed, or an empty text after the time-out.
    QByteArray nextLine(int timeout = 10000)
    {
        // One deadline covers all waits, so output arriving in fragments can't extend the
        // time-out. With a time-out of 0 the loop is skipped and only a line that is already
        // buffered is returned.
        QDeadlineTimer deadline(timeout);
        while (!proc.canReadLine() && !deadline.hasExpired()) {
            // At least 1 ms is waited even if the deadline runs out between the two checks. A
            // failed wait alone doesn't end the loop; it does so only when the process is gone too
            // and no more output can come.
            if (!proc.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime())))
                && proc.state() == QProcess::NotRunning)
                break;
        }
        return proc.canReadLine() ? proc.readLine().trimmed() : QByteArray();
    }

    QProcess proc;
};

QString uniqueKey()
{
    // A fresh key for each test keeps blocks left by an earlier or parallel run out of the way.
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

QByteArray greeting(const QByteArray &name, quint8 kind, quint32 id, int checksumDelta = 0)
{
    // Builds a body of name, kind, id and checksum behind an 8-byte length. QDataStream puts 4
    // length bytes before the name, so a 44-character name gives 4 + 44 + 1 + 4 + 2 = 55 body
    // bytes and 63 in total. The length counts the checksum but not itself.
    QByteArray body;
    QDataStream out(&body, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_5_6);
    out << name << kind << id;
    // The checksum is taken before it is appended, so it covers name, kind and id. A delta other
    // than 0 spoils just this field and leaves the length right.
    out << quint16(qChecksum(body) + checksumDelta);
    QByteArray header;
    QDataStream h(&header, QIODevice::WriteOnly);
    h.setVersion(QDataStream::Qt_5_6);
    h << quint64(body.size());
    return header + body;
}

QByteArray header(quint64 length)
{
    // Gives the length field alone, so a test can announce a body that it never sends.
    QByteArray header;
    QDataStream h(&header, QIODevice::WriteOnly);
    h.setVersion(QDataStream::Qt_5_6);
    h << length;
    return header;
}

} // namespace

class TestSingleApp : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void laterInstances_data();
    void laterInstances();
    void nextStartAfterNormalEnd();
    void greetingOnTheWire_data();
    void greetingOnTheWire();
    void staleBlockAfterKill();
    void userNameIsCut_data();
    void userNameIsCut();
};

void TestSingleApp::laterInstances_data()
{
    QTest::addColumn<int>("primaryOptions");
    QTest::addColumn<int>("laterOptions");
    QTest::addColumn<bool>("allowSecondary");
    QTest::addColumn<int>("startedPerInstance");

    // Options 29 and 25 differ only in the bit worth 4. A later start is reported as "started"
    // only if both sides have that bit, and this holds even when it may not run as a secondary.
    QTest::newRow("secondaries notify (29)") << 29 << 29 << true << 1;
    QTest::newRow("update mode secondaries (25)") << 29 << 25 << true << 0;
    QTest::newRow("primary without notify") << 25 << 29 << true << 0;
    QTest::newRow("secondary not allowed") << 29 << 29 << false << 1;
}

void TestSingleApp::laterInstances()
{
    QFETCH(int, primaryOptions);
    QFETCH(int, laterOptions);
    QFETCH(bool, allowSecondary);
    QFETCH(int, startedPerInstance);

    const QString key = uniqueKey();
    Instance primary(key, primaryOptions, true);
    const QList<QByteArray> first = primary.nextLine().split(' ');
    QCOMPARE(first.value(0), QByteArray("primary"));
    QCOMPARE(first.value(1), QByteArray("0"));
    const QString blockName = QString::fromLatin1(first.value(2));
    // The name must hold no slash because it also serves as a local socket name, where a slash
    // would be read as part of a path on Unix.
    QCOMPARE(blockName.size(), 44);
    QVERIFY(!blockName.contains('/'));

    // Each later instance has ended before the next one starts, yet the second must get number 2:
    // the count doesn't fall when a secondary leaves.
    for (int n = 1; n <= 2; ++n) {
        Instance later(key, laterOptions, allowSecondary);
        QVERIFY(later.proc.waitForFinished(10000));
        QCOMPARE(later.proc.exitStatus(), QProcess::NormalExit);
        QCOMPARE(later.proc.exitCode(), 0);
        // The process has finished, so its output is already buffered and no waiting is needed. A
        // refused instance prints nothing but still exits with 0.
        const QByteArray line = later.nextLine(0);
        if (allowSecondary) {
            const QByteArray expected = "secondary " + QByteArray::number(n) + ' '
                    + QByteArray::number(primary.proc.processId()) + ' '
                    + SingleApplication::currentUserName().toUtf8();
            QCOMPARE(line, expected);
        } else {
            QVERIFY2(line.isEmpty(), line.constData());
        }
    }

    // A greeting of our own marks the end of what the later instances caused.
    QLocalSocket marker;
    marker.connectToServer(blockName);
    QVERIFY(marker.waitForConnected(5000));
    // Kind 1 is reported even by a primary with options 25, so the marker works in all rows. Its
    // id 99 comes back in the message line below.
    marker.write(greeting(blockName.toLatin1(), 1, 99));
    QVERIFY(marker.waitForBytesWritten(5000));

    int started = 0;
    for (;;) {
        const QByteArray line = primary.nextLine();
        QCOMPARE(line, QByteArray("started"));
        // Two later instances plus the marker give 2 * 1 + 1 = 3 lines, or 1 if they are silent. A
        // missing line fails above as an empty text; a surplus one turns up below in place of the
        // message.
        if (++started == 2 * startedPerInstance + 1)
            break;
    }
    marker.write("after-marker");
    QVERIFY(marker.waitForBytesWritten(5000));
    QCOMPARE(primary.nextLine(), QByteArray("message 99 after-marker"));
}

void TestSingleApp::nextStartAfterNormalEnd()
{
    const QString key = uniqueKey();
    {
        // The secondary is still running when the primary quits. The inner scope then ends it too,
        // so the last start finds no living instance and must be primary 0 again.
        Instance primary(key, 29, true);
        QVERIFY(primary.nextLine().startsWith("primary 0 "));
        Instance secondary(key, 29, true);
        QVERIFY(secondary.nextLine().startsWith("secondary 1 "));
        primary.proc.write("quit\n");
        QVERIFY(primary.proc.waitForFinished(5000));
        QCOMPARE(primary.proc.exitCode(), 0);
    }
    Instance next(key, 29, true);
    QVERIFY(next.nextLine().startsWith("primary 0 "));
}

void TestSingleApp::greetingOnTheWire_data()
{
    QTest::addColumn<QByteArray>("nameSuffix");
    QTest::addColumn<int>("checksumDelta");
    QTest::addColumn<bool>("inPieces");
    QTest::addColumn<bool>("accepted");

    QTest::newRow("valid") << QByteArray() << 0 << false << true;
    QTest::newRow("valid, in pieces") << QByteArray() << 0 << true << true;
    QTest::newRow("bad checksum") << QByteArray() << 1 << false << false;
    // The two name rows carry a correct length and checksum, so only the comparison of the name
    // can refuse them. One name is too long, the other has the right length but a different first
    // character.
    QTest::newRow("longer name") << QByteArray("x") << 0 << false << false;
    QTest::newRow("foreign name") << QByteArray("!") << 0 << false << false;
    QTest::newRow("oversized length") << QByteArray("huge") << 0 << false << false;
}

void TestSingleApp::greetingOnTheWire()
{
    QFETCH(QByteArray, nameSuffix);
    QFETCH(int, checksumDelta);
    QFETCH(bool, inPieces);
    QFETCH(bool, accepted);

    Instance primary(uniqueKey(), 29, true);
    const QByteArray blockName = primary.nextLine().split(' ').value(2);
    QVERIFY(!blockName.isEmpty());

    QByteArray name = blockName;
    if (nameSuffix == "huge")
        ;
    else if (nameSuffix == "!")
        name[0] = name[0] == 'A' ? 'B' : 'A';
    else
        name += nameSuffix;
    // Announces 2^40 bytes and sends two. The primary has to refuse on the length alone, as the
    // rest of the body never comes.
    const QByteArray bytes = nameSuffix == "huge" ? header(quint64(1) << 40) + "xx"
                                                  : greeting(name, 2, 5, checksumDelta);

    QLocalSocket peer;
    QSignalSpy closed(&peer, &QLocalSocket::disconnected);
    peer.connectToServer(QString::fromLatin1(blockName));
    QVERIFY(peer.waitForConnected(5000));
    if (inPieces) {
        // Single bytes with short pauses make the primary see an incomplete length and an
        // incomplete body, which it must keep until the rest arrives.
        for (char c : bytes) {
            peer.write(&c, 1);
            QVERIFY(peer.waitForBytesWritten(5000));
            QTest::qWait(2);
        }
    } else {
        peer.write(bytes);
        QVERIFY(peer.waitForBytesWritten(5000));
    }

    if (accepted) {
        QCOMPARE(primary.nextLine(), QByteArray("started"));
        peer.write("hello");
        QVERIFY(peer.waitForBytesWritten(5000));
        QCOMPARE(primary.nextLine(), QByteArray("message 5 hello"));
        QCOMPARE(peer.state(), QLocalSocket::ConnectedState);
    } else {
        // A refused peer is cut off by the primary; this side never closes the socket itself.
        QTRY_COMPARE_WITH_TIMEOUT(closed.count(), 1, 5000);
        // The next good greeting is the first thing the primary reports.
        QLocalSocket good;
        good.connectToServer(QString::fromLatin1(blockName));
        QVERIFY(good.waitForConnected(5000));
        good.write(greeting(blockName, 1, 6));
        QVERIFY(good.waitForBytesWritten(5000));
        QCOMPARE(primary.nextLine(), QByteArray("started"));
    }
}

void TestSingleApp::staleBlockAfterKill()
{
    const QString key = uniqueKey();
    {
        Instance crashed(key, 29, true);
        QVERIFY(crashed.nextLine().startsWith("primary 0 "));
        // The kill gives the helper no chance to clean up. The next start must still take over as
        // primary, and numbering begins again at 1.
        crashed.proc.kill();
        QVERIFY(crashed.proc.waitForFinished(5000));
        QCOMPARE(crashed.proc.exitStatus(), QProcess::CrashExit);
    }
    Instance next(key, 29, true);
    QVERIFY(next.nextLine().startsWith("primary 0 "));
    Instance secondary(key, 29, true);
    QVERIFY(secondary.nextLine().startsWith("secondary 1 "));
}

void TestSingleApp::userNameIsCut_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QByteArray>("stored");

    const QByteArray longName(200, 'u');
    QTest::newRow("short") << QByteArray("trader") << QByteArray("trader");
    QTest::newRow("127 bytes") << longName.left(127) << longName.left(127);
    QTest::newRow("128 bytes") << longName.left(128) << longName.left(127);
    QTest::newRow("200 bytes") << longName << longName.left(127);
    QTest::newRow("empty") << QByteArray() << QByteArray();
}

void TestSingleApp::userNameIsCut()
{
    QFETCH(QByteArray, name);
    QFETCH(QByteArray, stored);

    InstanceBlock block;
    // The fill pattern stands for old memory contents, so a byte that reset or the setter fails to
    // clear shows up in the checks below.
    std::memset(&block, 0x5a, sizeof(block));
    block.reset();
    block.setPrimaryUserName(name);
    block.seal();

    QVERIFY(block.isConsistent());
    QCOMPARE(block.userName(), stored);
    const auto *raw = reinterpret_cast<const char *>(&block);
    // Reads raw bytes to pin the layout: the name starts at offset 16 and takes at most 127 bytes
    // plus a zero. For the 200-byte name that zero is at 16 + 127 = 143.
    QCOMPARE(QByteArray(raw + 16, stored.size()), stored);
    QCOMPARE(raw[16 + stored.size()], '\0');

    // One changed bit after sealing must be noticed, also in the empty row, where it turns a zero
    // byte into 1.
    block.primaryUserName[0] ^= 1;
    QVERIFY(!block.isConsistent());
}

QTEST_GUILESS_MAIN(TestSingleApp)
#include "tst_singleapp.moc"
