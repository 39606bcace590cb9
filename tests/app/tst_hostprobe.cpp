/*
 * Probes scripted local peers by running TnUtils::checkServerState on the global thread pool, then
 * checks which hosts answered, in what order, and how the ready and busy flags end up. The
 * table-driven probe test replaces the stopwatch with a fake clock that peers push forward before
 * replying, so latencies are chosen numbers and not machine speed. Hosts, timings and clocks are
 * set on TnUtils before the probe starts, because the pool thread reads them while it runs. The
 * result lists are shared with that thread and are read under serverMutex once it has finished.
 * Further tests cover host entry parsing, stored settings, expiry of a result and sleep notices.
 */
#include "app/powernotifier.h"
#include "probepeer.h"
#include "settings/tnsettings.h"
#include "app/tnutils.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFutureWatcher>
#include <QSettings>
#include <QStandardPaths>
#include <QTcpServer>
#include <QtConcurrentRun>
#include <QSignalSpy>
#include <QTest>
#include <QFuture>
#include <QMutexLocker>
#include <QTimer>

#include <atomic>
#include <memory>
#include <vector>

namespace {

// Short line bound so silent rows end quickly; the other bounds are the product's.
constexpr int kLineMs = 300;
// Upper limit for one whole probe in real time, so a probe that hangs ends as a failed check and
// not as a hung test.
constexpr int kProbeWaitMs = 15000;

// Stands in for the data hub: the parent whose handlers the utilities connect.
class HubStandIn : public QObject
{
    Q_OBJECT
public:
    // Counters, not flags, so that two sleep notices in a row can be told from one.
    int suspended = 0;
    int resumed = 0;
public slots:
    // TnUtils cannot know this local type, so it can reach these slots only by name through the
    // meta-object. A renamed slot would leave its counter at zero.
    void on_SystemSuspend() { ++suspended; }
    void on_SystemResume() { ++resumed; }
};

// Port 0 lets the system pick a free port. Closing the listener again leaves a port number where
// nobody listens, so a connection to it is refused.
quint16 refusedPort()
{
    QTcpServer server;
    server.listen(QHostAddress::LocalHost, 0);
    const quint16 port = server.serverPort();
    server.close();
    return port;
}

// The probe's stopwatch on a fake clock: it moves only when a peer adds its scripted
// latency just before replying, or when a ticking row lets time run for the deadlines.
struct ProbeClock
{
    // Atomic because the ticker adds to it on the test's thread while the probe reads it from a
    // pool thread.
    std::atomic<qint64> offset {0};
    qint64 now() const { return offset.load(); }
};

// "answer:N" (answers N ms late on the probe clock), "spaces:N" (greeting "on \r"),
// "wrongcase", "wrong", "split:N", "nonewline", "replynonewline", "silent", "noreply", "refused".
ProbePeer::Script scriptFor(const QString &row, ProbeClock *clock)
{
    // "answer:40" gives the kind "answer" and the latency 40. "wrong" has no second section, and
    // toInt() on the empty text gives 0.
    const QString kind = row.section(QLatin1Char(':'), 0, 0);
    const int latency = row.section(QLatin1Char(':'), 1, 1).toInt();
    ProbePeer::Script s;
    // Each branch changes one half of the exchange. A kind without a branch, such as "answer",
    // keeps the default greeting and reply of the script.
    if (kind == QLatin1String("spaces"))
        s.greeting = {QByteArrayLiteral("on  \r\n")};
    else if (kind == QLatin1String("wrongcase"))
        s.greeting = {QByteArrayLiteral("ON\n")};
    else if (kind == QLatin1String("wrong"))
        s.greeting = {QByteArrayLiteral("off\n")};
    else if (kind == QLatin1String("split"))
        s.greeting = {QByteArrayLiteral("o"), QByteArrayLiteral("n\n")};
    else if (kind == QLatin1String("nonewline"))
        s.greeting = {QByteArrayLiteral("on")};
    else if (kind == QLatin1String("replynonewline"))
        s.reply = QByteArrayLiteral("ok");
    else if (kind == QLatin1String("silent"))
        s.greeting.clear();
    else if (kind == QLatin1String("noreply"))
        s.reply.clear();
    // The hook keeps the clock pointer, so the clock has to outlive the peer. Latency 0 needs no
    // hook and leaves the time unchanged.
    if (latency > 0)
        s.beforeReply = [clock, latency] { clock->offset += latency; };
    return s;
}

// Tells whether a row is expected to end up among the answering hosts. It compares beginnings
// because a latency may follow, as in "split:30". "noreply" and "replynonewline" greet properly
// but yield no result, so they give false here.
bool answers(const QString &row)
{
    return row.startsWith(QLatin1String("answer")) || row.startsWith(QLatin1String("spaces"))
           || row.startsWith(QLatin1String("split"));
}

// Runs one probe on the global pool and counts the signal on this thread.
// ticking: the fake clock runs 50 ms per 10 ms, so deadlines pass.
struct ProbeRun
{
    int signalCount = 0;
    bool finished = false;

    explicit ProbeRun(TnUtils *utils, ProbeClock *clock = nullptr, bool ticking = false)
    {
        // As receiver, this object makes the signal from the pool thread arrive queued on this
        // thread, so the counter needs no lock. Its destruction ends the connection together with
        // the constructor.
        QObject context;
        QObject::connect(utils, &TnUtils::sig_CheckServerStateReady, &context, [this] { ++signalCount; });
        QTimer ticker;
        if (clock && ticking) {
            // At 50 ms per tick, a line deadline of 300 ms passes after about six ticks, some 60
            // ms of real time.
            QObject::connect(&ticker, &QTimer::timeout, &context, [clock] { clock->offset += 50; });
            ticker.start(10);
        }
        // A real event loop, not qWait: that sleeps between passes and would delay the peers.
        QFutureWatcher<void> watcher;
        QEventLoop loop;
        // Connected before setFuture(), so even a probe that ends at once cannot finish unnoticed.
        QObject::connect(&watcher, &QFutureWatcher<void>::finished, &loop, &QEventLoop::quit);
        QTimer::singleShot(kProbeWaitMs, &loop, &QEventLoop::quit);
        watcher.setFuture(QtConcurrent::run(&TnUtils::checkServerState, utils));
        if (!watcher.isFinished())
            loop.exec();
        // The loop ends either by the watcher or by the timeout, and this tells which of the two
        // it was.
        finished = watcher.isFinished();
        if (!finished && clock) {
            clock->offset += 1000000000;   // let a stuck probe end before the test does
            // The pool thread still uses the caller's utilities and clock, so it has to end before
            // the caller destroys them.
            watcher.waitForFinished();
        }
        // The wait also gives a wrongly repeated signal time to show up in the count.
        QTest::qWait(20);   // lets the queued signal arrive
    }
};

// Translates the sorted result list into positions in entries by rebuilding "host:port", so a test
// can state the expected order as plain indices. If the third host came first and the first host
// second, the result is {2, 0}. A host that was never configured would show as -1.
QList<int> answeringOrder(TnUtils &utils, const QStringList &entries)
{
    // The lock is held until the copy is complete. The tests that lock serverMutex themselves do
    // so only after this call has returned.
    QMutexLocker lock(&utils.serverMutex);
    QList<int> order;
    for (const ServerState &s : qAsConst(utils.serverStateList))
        order.append(entries.indexOf(QStringLiteral("%1:%2").arg(s.host).arg(s.probePort)));
    return order;
}

} // namespace

// Qt Test runs the private slots in the order declared, after initTestCase(). A slot ending in
// _data fills the rows for the slot of the same name.
class TstHostProbe : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void probe_data();
    void probe();
    void realDelaysSortByLatency();
    void noAnswerStillEndsReady();
    void reservedNamesNotLookedUp();
    void expireServerState();
    void hostEntries_data();
    void hostEntries();
    void hostsFromSettings();
    void sleepAndWakeReachTheHub();
};

void TstHostProbe::initTestCase()
{
    // Keeps the standard paths away from the user's real files. The two names below also decide
    // which settings file hostsFromSettings() writes.
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setOrganizationName(QStringLiteral("TarnexTest"));
    QCoreApplication::setApplicationName(QStringLiteral("tst_hostprobe"));
}

void TstHostProbe::probe_data()
{
    QTest::addColumn<QStringList>("hosts");
    QTest::addColumn<int>("bound");
    QTest::addColumn<bool>("ticking");
    QTest::addColumn<QList<int>>("order");      // indices of the answering hosts, fastest first
    QTest::addColumn<int>("contacted");         // hosts that saw a connection

    // The good enough bound in ms. The rows sit on both sides of it: 12 ms is within, 16 ms is
    // just over.
    const int b = 15;
    // Index 1 took 20 ms, index 3 took 30 ms and index 0 took 40 ms, hence {1, 3, 0}. The wrong
    // greeting still counts as a contact, so all 4 were seen.
    QTest::newRow("answers sorted by latency")
        << QStringList {"answer:40", "answer:20", "wrong", "answer:30"} << b << false << QList<int> {1, 3, 0} << 4;
    QTest::newRow("greeting trimmed, case kept")
        << QStringList {"spaces:20", "wrongcase", "answer:30", "refused"} << b << false << QList<int> {0, 2} << 3;
    QTest::newRow("split greeting waited for")
        << QStringList {"split:30", "answer:20", "wrong", "split:25"} << b << false << QList<int> {1, 3, 0} << 4;
    // Two answers within the bound are enough. The last two hosts would be faster at 1 ms, but
    // they are not contacted at all.
    QTest::newRow("3 ms and 9 ms stop the probe")
        << QStringList {"answer:3", "answer:9", "answer:1", "answer:1"} << b << false << QList<int> {0, 1} << 2;
    QTest::newRow("0 ms then 12 ms stop the probe")
        << QStringList {"answer:0", "answer:12", "answer:1", "answer:1"} << b << false << QList<int> {0, 1} << 2;
    // Two answers of 0 ms do not end the probe, since no best time is set yet. The 7 ms answer
    // sets one and ends it, so the host with 5 ms is not contacted. The two zeros tie and keep
    // their configured order.
    QTest::newRow("0 ms counts as no best time")
        << QStringList {"answer:0", "answer:0", "answer:7", "answer:5"} << b << false << QList<int> {0, 1, 2} << 3;
    QTest::newRow("slow answers do not stop")
        << QStringList {"answer:20", "answer:16", "answer:30", "wrong"} << b << false << QList<int> {1, 0, 2} << 4;
    // The refused port has no listening peer to count it, so 3 contacts here still mean that every
    // host was tried.
    QTest::newRow("one fast answer does not stop")
        << QStringList {"answer:3", "wrong", "refused", "answer:40"} << b << false << QList<int> {0, 3} << 3;
    // The latencies 3 and 9 stop the probe under the bound 15. With 0 all four hosts are tried.
    QTest::newRow("bound 0 never stops")
        << QStringList {"answer:3", "answer:9", "answer:6", "wrongcase"} << 0 << false << QList<int> {0, 2, 1} << 4;
    // None of these peers completes the exchange, so only the deadline ends each attempt. Without
    // the ticking clock the fake time would stand still.
    QTest::newRow("no line end, no reply, silence")
        << QStringList {"nonewline", "replynonewline", "silent", "noreply"} << b << true << QList<int> {} << 4;
    // Ticks add to measured latencies too. The gap between 100 and 200 ms is wide enough that one
    // extra tick of 50 does not change the order.
    QTest::newRow("answers around silent hosts")
        << QStringList {"silent", "answer:200", "nonewline", "answer:100"} << b << true << QList<int> {3, 1} << 4;
}

void TstHostProbe::probe()
{
    QFETCH(QStringList, hosts);
    QFETCH(int, bound);
    QFETCH(bool, ticking);
    QFETCH(QList<int>, order);
    QFETCH(int, contacted);

    // Declared before the peers and the utilities, which refer to it, so it is destroyed after
    // them.
    ProbeClock clock;
    std::vector<std::unique_ptr<ProbePeer>> peers;
    QStringList entries;
    for (const QString &row : hosts) {
        auto peer = std::make_unique<ProbePeer>();
        if (row == QLatin1String("refused")) {
            entries.append(QStringLiteral("127.0.0.1:%1").arg(refusedPort()));
        } else {
            QVERIFY(peer->listen());
            peer->setScript(scriptFor(row, &clock));
            entries.append(peer->hostEntry());
        }
        // A refused row stores its idle peer as well, so that peers, hosts and entries share the
        // same index.
        peers.push_back(std::move(peer));
    }

    TnUtils utils;
    utils.setServerHosts(entries, 8183);
    utils.probeTimings.lineMs = kLineMs;
    utils.probeTimings.goodEnoughMs = bound;
    utils.probeClock = [&clock] { return clock.now(); };

    ProbeRun run(&utils, &clock, ticking);
    QVERIFY(run.finished);
    QCOMPARE(run.signalCount, 1);
    QVERIFY(utils.serverStateReady);
    QVERIFY(!utils.serverStateBusy);
    QCOMPARE(answeringOrder(utils, entries), order);

    int seen = 0;
    for (int i = 0; i < hosts.size(); ++i) {
        const ProbePeer &peer = *peers[size_t(i)];
        // A host gets one attempt per probe, with no second try after a failure.
        QVERIFY2(peer.connectionCount() <= 1, qPrintable(hosts.at(i)));
        seen += peer.connectionCount();
        // "REQ" goes only to a host that greeted with "on".
        const bool greeted = peer.connectionCount() == 1
                             && (answers(hosts.at(i)) || hosts.at(i) == QLatin1String("noreply")
                                 || hosts.at(i) == QLatin1String("replynonewline"));
        QCOMPARE(peer.requests(), greeted ? QList<QByteArray> {"REQ"} : QList<QByteArray> {});
    }
    QCOMPARE(seen, contacted);

    // Every configured host keeps its own last measurement.
    QMutexLocker lock(&utils.serverMutex);
    // serverList keeps the configured order, so i means the same host in both lists. Hosts skipped
    // by an early stop must read false, such as 2 and 3 in the row with 3 ms and 9 ms.
    for (int i = 0; i < utils.serverList.size(); ++i)
        QCOMPARE(utils.serverList.at(i).isOk, order.contains(i));
}

void TstHostProbe::realDelaysSortByLatency()
{
    // Real waiting times on the default clock and timings. Sorted they are 50, 120 and 200 ms,
    // which gives the indices 1, 3, 0.
    const QList<int> delays {200, 50, -1, 120};   // -1: wrong greeting
    std::vector<std::unique_ptr<ProbePeer>> peers;
    QStringList entries;
    for (int delay : delays) {
        auto peer = std::make_unique<ProbePeer>();
        QVERIFY(peer->listen());
        ProbePeer::Script s;
        if (delay < 0)
            s.greeting = {QByteArrayLiteral("nope\n")};
        else
            s.replyDelayMs = delay;
        peer->setScript(s);
        entries.append(peer->hostEntry());
        peers.push_back(std::move(peer));
    }
    TnUtils utils;
    utils.setServerHosts(entries, 8183);

    ProbeRun run(&utils);
    QVERIFY(run.finished);
    QCOMPARE(run.signalCount, 1);
    QCOMPARE(answeringOrder(utils, entries), (QList<int> {1, 3, 0}));
    QMutexLocker lock(&utils.serverMutex);
    // Only lower limits are checked, because a busy machine can lengthen a measurement but not
    // shorten it.
    QVERIFY(utils.serverStateList.at(0).latency >= 50);
    QVERIFY(utils.serverStateList.at(2).latency >= 200);
}

void TstHostProbe::noAnswerStillEndsReady()
{
    std::vector<std::unique_ptr<ProbePeer>> peers;
    QStringList entries;
    ProbePeer::Script silent;
    silent.greeting.clear();
    for (int i = 0; i < 4; ++i) {
        auto peer = std::make_unique<ProbePeer>();
        QVERIFY(peer->listen());
        peer->setScript(silent);
        entries.append(peer->hostEntry());
        peers.push_back(std::move(peer));
    }
    TnUtils utils;
    utils.setServerHosts(entries, 8183);
    utils.probeTimings.lineMs = kLineMs;
    QVERIFY(!utils.serverStateTime.isValid());

    int signalCount = 0;
    connect(&utils, &TnUtils::sig_CheckServerStateReady, this, [&signalCount] { ++signalCount; });
    // Started by hand and not through ProbeRun, because the flags have to be looked at while the
    // probe is still running.
    QFuture<void> future = QtConcurrent::run(&TnUtils::checkServerState, &utils);
    // The first peer stays silent, so after its connection the probe is waiting for a line and the
    // busy flag can be seen.
    QTRY_VERIFY(peers[0]->connectionCount() == 1);
    QVERIFY(utils.serverStateBusy);
    QVERIFY(!utils.serverStateReady);
    QTRY_VERIFY_WITH_TIMEOUT(future.isFinished(), kProbeWaitMs);
    QTRY_COMPARE(signalCount, 1);
    QTest::qWait(20);
    QCOMPARE(signalCount, 1);

    QVERIFY(utils.serverStateReady);
    QVERIFY(!utils.serverStateBusy);
    QVERIFY(utils.serverStateTime.isValid());
    QMutexLocker lock(&utils.serverMutex);
    // Ready means that the probe has ended, not that a host was found. The time stamp is set in
    // this case too.
    QVERIFY(utils.serverStateList.isEmpty());
    for (const auto &peer : peers)
        QCOMPARE(peer->connectionCount(), 1);
}

void TstHostProbe::reservedNamesNotLookedUp()
{
    // The build's placeholder hosts: never sent to a resolver, so a probe of them ends at
    // once, and a real host beside them is still probed.
    auto peer = std::make_unique<ProbePeer>();
    QVERIFY(peer->listen());
    TnUtils utils;
    // The name in capitals shows that the reserved ending is matched without regard to case.
    utils.setServerHosts({QStringLiteral("a.invalid"), QStringLiteral("B.Example.INVALID"),
                          peer->hostEntry()},
                         8183);
    utils.probeTimings.lineMs = kLineMs;
    // An announced message that never arrives fails the test, so these lines also prove that both
    // names were skipped.
    QTest::ignoreMessage(QtInfoMsg, "Not probed, a reserved name that never resolves: a.invalid");
    QTest::ignoreMessage(QtInfoMsg,
                         "Not probed, a reserved name that never resolves: B.Example.INVALID");
    QFuture<void> future = QtConcurrent::run(&TnUtils::checkServerState, &utils);
    QTRY_VERIFY_WITH_TIMEOUT(future.isFinished(), kProbeWaitMs);
    QCOMPARE(peer->connectionCount(), 1);
    QVERIFY(utils.serverStateReady);
    QMutexLocker lock(&utils.serverMutex);
    QCOMPARE(utils.serverStateList.size(), 1);
    QCOMPARE(utils.serverStateList.at(0).host, QStringLiteral("127.0.0.1"));
}

void TstHostProbe::expireServerState()
{
    QDateTime now = QDateTime(QDate(2026, 3, 2), QTime(10, 0), Qt::UTC);
    TnUtils utils;
    // Held by reference, so each change of now below takes effect at the next call.
    utils.utcClock = [&now] { return now; };

    utils.expireServerState();   // nothing probed yet
    QVERIFY(!utils.serverStateReady);

    ProbeRun run(&utils);       // no hosts: ends at once
    QCOMPARE(run.signalCount, 1);
    QCOMPARE(utils.serverStateTime, now);
    QVERIFY(utils.serverStateReady);

    // Exactly 300 s is still fresh, and 300.999 s counts as 300 whole seconds. The last
    // millisecond makes it 301 s, and the result expires.
    now = now.addSecs(300);
    utils.expireServerState();
    QVERIFY(utils.serverStateReady);
    now = now.addMSecs(999);    // whole seconds count
    utils.expireServerState();
    QVERIFY(utils.serverStateReady);
    now = now.addMSecs(1);
    utils.expireServerState();
    QVERIFY(!utils.serverStateReady);
}

void TstHostProbe::hostEntries_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("host");   // empty: the entry is left out
    QTest::addColumn<int>("port");

    QTest::newRow("name") << "backend1.example" << "backend1.example" << 8183;
    QTest::newRow("name and port") << " 127.0.0.1:9001 " << "127.0.0.1" << 9001;
    QTest::newRow("bracketed v6 and port") << "[::1]:9002" << "::1" << 9002;
    // The colons of an unbracketed IPv6 address are not read as a port separator, so the default
    // port applies.
    QTest::newRow("bare v6") << "::1" << "::1" << 8183;
    // An unusable port drops the whole entry and does not fall back to the default port. 70000
    // lies above the highest port, 65535.
    QTest::newRow("port not a number") << "host:http" << "" << 0;
    QTest::newRow("port out of range") << "host:70000" << "" << 0;
    QTest::newRow("empty") << "  " << "" << 0;
}

void TstHostProbe::hostEntries()
{
    QFETCH(QString, entry);
    QFETCH(QString, host);
    QFETCH(int, port);

    TnUtils utils;
    // A blank entry is skipped silently, so a warning is expected only for text that was refused.
    if (host.isEmpty() && !entry.trimmed().isEmpty())
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Backend host entry left out"));
    utils.setServerHosts({entry}, 8183);
    if (host.isEmpty()) {
        QVERIFY(utils.serverList.isEmpty());
        return;
    }
    QCOMPARE(utils.serverList.size(), 1);
    QCOMPARE(utils.serverList.at(0).host, host);
    QCOMPARE(utils.serverList.at(0).probePort, port);
    QVERIFY(!utils.serverList.at(0).isOk);
}

void TstHostProbe::hostsFromSettings()
{
    {
        // The inner scope destroys the store before TnSettings is created, which writes the values
        // out to the file.
        QSettings store(QSettings::IniFormat, QSettings::UserScope, QCoreApplication::organizationName(),
                        QCoreApplication::applicationName());
        store.setValue(QStringLiteral("BackendHosts"),
                       QStringList {"127.0.0.1:9101", "127.0.0.1", "b.example:9103", "c.example"});
        store.setValue(QStringLiteral("ProbePort"), 9100);
    }
    HubStandIn hub;
    // Created before TnUtils, whose constructor already fills serverList from the stored hosts.
    new TnSettings(&hub);
    auto *utils = new TnUtils(&hub);
    QStringList seen;
    for (const ServerState &s : qAsConst(utils->serverList))
        seen.append(QStringLiteral("%1 %2").arg(s.host).arg(s.probePort));
    // Entries without a port take 9100 from ProbePort. The same address appears twice with
    // different ports, and both entries stay.
    QCOMPARE(seen, (QStringList {"127.0.0.1 9101", "127.0.0.1 9100", "b.example 9103", "c.example 9100"}));
    QVERIFY(!utils->serverStateReady);
    QVERIFY(!utils->serverStateBusy);
    QVERIFY(utils->serverStateList.isEmpty());
}

void TstHostProbe::sleepAndWakeReachTheHub()
{
    HubStandIn hub;
    new TnUtils(&hub);
    // Taken after TnUtils was built, so the connections to the hub exist before the first notice.
    // Caller and object share a thread, so the slot has run when invokeMethod() returns.
    PowerNotifier *power = PowerNotifier::instance();
    QCOMPARE(PowerNotifier::instance(), power);

    // What logind's PrepareForSleep delivers.
    QMetaObject::invokeMethod(power, "prepareForSleep", Q_ARG(bool, true));
    // A repeated notice is passed on again and not folded into the first.
    QMetaObject::invokeMethod(power, "prepareForSleep", Q_ARG(bool, true));
    QCOMPARE(hub.suspended, 2);
    QCOMPARE(hub.resumed, 0);
    QMetaObject::invokeMethod(power, "prepareForSleep", Q_ARG(bool, false));
    QCOMPARE(hub.resumed, 1);
}

// Needs no GUI application, so the tests run without a display.
QTEST_GUILESS_MAIN(TstHostProbe)
#include "tst_hostprobe.moc"
