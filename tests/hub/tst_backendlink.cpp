// The data hub's TLS link against the loopback backend peer: host choice and fail-over,
// certificate checks, pings, the silence limit, the request window and the frame reader.
// Time-outs run on a fake clock; the check tick is driven by hand.
#include "backendpeer.h"
#include "app/powernotifier.h"
#include "probepeer.h"
#include "hub/tndata.h"
#include "tnmessage.h"
#include "settings/tnsettings.h"
#include "app/tnutils.h"

#include <QCoreApplication>
#include <QMutexLocker>
#include <QSettings>
#include <QSignalSpy>
#include <QSslSocket>
#include <QStandardPaths>
#include <QTcpServer>
#include <QThreadPool>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

// Message texts logged since the current test's init(). At file scope because Qt's message handler
// is a plain function that can carry no object.
QStringList g_log;
// The handler in place before initTestCase(); recordMessage() passes everything on to it, so
// recording takes nothing away from the normal test output.
QtMessageHandler g_previousHandler = nullptr;

void recordMessage(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    g_log.append(text);
    if (g_previousHandler)
        g_previousHandler(type, context, text);
}

// Counts messages, not occurrences: a line that holds the part twice counts once. The match is
// case-sensitive and may lie anywhere in the text.
int logCount(const QString &part)
{
    return int(std::count_if(g_log.begin(), g_log.end(),
                             [&part](const QString &line) { return line.contains(part); }));
}

// A tracked request (field 511) through the hub's send path.
bool sendTracked(TnData *hub, int type, int reqId, bool keep)
{
    // The last argument of SocketSendData marks the message as tracked. Unsent and with keep set,
    // a tracked one waits in pendingRequests and an untracked one in unsentMessages, as
    // unsentTrackedRequestGoesOutOnce() checks.
    TnMessage m;
    m.setType(type);
    m.addInt(TnMessage::ocfReqId, reqId);
    return hub->SocketSendData(hub->backendSocket, m, keep, true);
}

// The other direction, from peer to hub, with the same id field. It writes straight to the link,
// so the id may be one the hub never asked for.
bool peerSend(PeerLink *link, int type, int reqId)
{
    TnMessage m;
    m.setType(type);
    m.addInt(TnMessage::ocfReqId, reqId);
    return link->send(m);
}

} // namespace

// Qt Test calls init() and cleanup() round every test and every data row, so each gets a new hub
// and a new peer; only the probe peer and the settings file last for the whole run. Two clocks are
// at work: the hub's limits are measured on fakeNow, while QTRY_ macros and QSignalSpy::wait()
// spend real time running the event loop for the sockets.
class tst_BackendLink : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void connectsToTheProbedHost();
    void connectsToFastestHost();
    void failsOverToTheAnsweringHost();
    void exhaustedHostListIsReportedOnce();
    void probeEndsWhenTheHubHasItsReport();
    void hangingConnectIsAbortedAfterTenSeconds();
    void untrustedCertificateGivesNoConnection_data();
    void untrustedCertificateGivesNoConnection();
    void pingsAfterTenSecondsOfSilence();
    void dropsLinkSilentForNinetySeconds();
    void requestWindowKeepsFiveOutstanding();
    void unansweredRequestFreesItsSlot();
    void unsentTrackedRequestGoesOutOnce();
    void pendingRequestAfterReconnect_data();
    void pendingRequestAfterReconnect();
    void readerErrorsAbortTheLink_data();
    void readerErrorsAbortTheLink();
    void malformedMessageDropsOnlyItself();
    void sleepingSystemStopsTheWatchdog();
    void systemSleepAndWakeReachTheHub();
    void wakeReconnectsOnlyAfterItsDelay_data();
    void wakeReconnectsOnlyAfterItsDelay();
    void reconnectPressedTwiceProbesOnce();

private:
    void seedHosts(const QList<QPair<QString, qint64>> &hosts);
    // The logon state after the first logon of the run has completed.
    void markLogonCompleted();
    bool connectToPeer();
    void tick(int seconds);

    // Lives as long as the test object, because the stored host entry points every new hub at it.
    // Its connection count therefore grows from test to test.
    ProbePeer probe;
    // Declared before the hub, so that even without cleanup() the hub would be destroyed first.
    std::unique_ptr<BackendPeer> peer;
    std::unique_ptr<TnData> hub;
    // The hub's time, read through the clock function set in init(). It moves only where a test
    // moves it.
    QDateTime fakeNow;
    // Types of the messages the hub signalled, in order of arrival; the means to see what got
    // through, as the hub's own dispatch is cut off.
    QList<int> dispatched;
};

void tst_BackendLink::initTestCase()
{
    // The organization and application names must be set before the QSettings below is made, since
    // its file is chosen by them.
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setOrganizationName(QStringLiteral("TarnexTest"));
    QCoreApplication::setApplicationName(QStringLiteral("tst_backendlink"));
    g_previousHandler = qInstallMessageHandler(recordMessage);
    QVERIFY(probe.listen());
    QSettings store(QSettings::IniFormat, QSettings::UserScope,
                    QCoreApplication::organizationName(), QCoreApplication::applicationName());
    store.setValue(QStringLiteral("BackendHosts"), QStringList{probe.hostEntry()});
    store.setValue(QStringLiteral("CaFile"), TestCa::caFile());
    // The values must be in place before init() builds the first hub, whose constructor already
    // probes the host listed here. The last check of init() fails if CaFile did not reach it.
    store.sync();
}

void tst_BackendLink::init()
{
    // Cleared before the hub is built, so messages from its constructor belong to the new test's
    // counts.
    g_log.clear();
    dispatched.clear();
    fakeNow = QDateTime(QDate(2026, 12, 15), QTime(5, 0), Qt::UTC);
    // Not listening yet: each test picks the moment and the certificate, or leaves the peer off to
    // have a port that does not answer.
    peer = std::make_unique<BackendPeer>();

    hub = std::make_unique<TnData>(nullptr, nullptr, false);
    // These tests drive the link beneath the logon: no message reaches the handlers.
    QObject::disconnect(hub.get(), &TnData::sig_BackendMessage, hub.get(), &TnData::dispatchMessage);
    // From here on_checkTimer() runs only through tick(). A real timer firing between two steps
    // would make the time-out checks depend on the speed of the machine.
    hub->checkTimer.stop();
    hub->clock = [this] { return fakeNow; };
    connect(hub.get(), &TnData::sig_BackendMessage, this,
            [this](const TnMessage &m) { dispatched.append(m.type()); });
    // The constructor's probe of the loopback probe port.
    QTRY_VERIFY(!hub->isProbeRunning());
    QVERIFY(hub->utils->serverStateReady);
    // Its queued report.
    QCoreApplication::processEvents();
    QCOMPARE(hub->settings->caFile, TestCa::caFile());
}

void tst_BackendLink::cleanup()
{
    // The hub goes first. Were the peer destroyed before it, a live hub would see its link drop
    // and could react to that in the middle of the clean-up.
    hub.reset();
    peer.reset();
}

// Puts a made-up probe result in place of the real one. The order is kept as given and nothing
// sorts it here, so callers list the hosts fastest first.
void tst_BackendLink::seedHosts(const QList<QPair<QString, qint64>> &hosts)
{
    // The probe works on a thread-pool thread, so the host list is touched only under its mutex.
    QMutexLocker lock(&hub->utils->serverMutex);
    hub->utils->serverStateList.clear();
    for (const auto &host : hosts) {
        ServerState state;
        state.host = host.first;
        state.latency = host.second;
        state.isOk = true;
        hub->utils->serverStateList.append(state);
    }
    hub->utils->serverStateReady = true;
    // -1 stands for "before the first host": the next connect takes index 0, and each host that
    // fails moves it on by one.
    hub->hostIndex = -1;
}

// Returns true once the peer's auth code has arrived, so TLS is up but the hub is not logged on:
// tests that need other than pre-logon types to leave set isAuth themselves. May be called again
// after a loss; a peer that is still listening keeps its port.
bool tst_BackendLink::connectToPeer()
{
    if (!peer->server().isListening() && !peer->listen())
        return false;
    hub->settings->linkPort = peer->port();
    seedHosts({{QStringLiteral("127.0.0.1"), 4}});
    // Made before SocketConnect(), so the signal cannot come and go unseen.
    QSignalSpy auth(hub.get(), &TnData::sig_AuthCodeReceived);
    hub->SocketConnect();
    return auth.wait(10000);
}

// Sets the flags directly instead of playing the whole logon exchange. wasCompleted and
// wasConnected make the next logon count as a restored one, which pendingRequestAfterReconnect()
// relies on.
void tst_BackendLink::markLogonCompleted()
{
    LogonProcState &st = hub->logonProcState;
    st.userInfoReady = st.userMarketsReady = st.userInstrReady = st.userPrivsReady = true;
    st.selfParamSeqReady = st.groupParamsReady = st.exchangesReady = st.subMarketsReady = true;
    st.tickerListReady = st.sourcesReady = st.catalogueBuilt = st.exchConnReady = true;
    st.accountsReady = st.histInfoReady = true;
    st.globalPropLoaded = st.globalHotkeyLoaded = st.alertPropLoaded = st.domPropLoaded = true;
    st.customColorPropLoaded = st.chartHotkeyLoaded = st.tradingDomHotkeyLoaded = true;
    st.globalLimitTemplateLoaded = st.globalLimitLoaded = st.propSaverLoaded = true;
    st.userDrawsLoaded = st.userLinesLoaded = st.loadAllGlobal = true;
    st.completed = st.wasCompleted = true;
    hub->isAuth = true;
    hub->wasConnected = true;
}

// Moves the clock first, then runs exactly one check, however large the step: tick(59) is a single
// check at 59 s, and tick(0) a check with no time passed. It does not run the event loop, so what
// the peer sees has to be awaited afterwards.
void tst_BackendLink::tick(int seconds)
{
    fakeNow = fakeNow.addSecs(seconds);
    hub->on_checkTimer();
}

// The one connect test that uses the list left by the real probe rather than seedHosts(). The
// latency is therefore a measured value and has to be read before it can be compared.
void tst_BackendLink::connectsToTheProbedHost()
{
    // The constructor's probe of the loopback probe port listed 127.0.0.1.
    qint64 latency = -1;
    {
        // Held for this block only, so the mutex is free again when SocketConnect() picks its
        // host.
        QMutexLocker lock(&hub->utils->serverMutex);
        QCOMPARE(hub->utils->serverStateList.size(), 1);
        QCOMPARE(hub->utils->serverStateList.first().host, QStringLiteral("127.0.0.1"));
        latency = hub->utils->serverStateList.first().latency;
    }
    QVERIFY(peer->listen());
    hub->settings->linkPort = peer->port();
    QSignalSpy auth(hub.get(), &TnData::sig_AuthCodeReceived);
    hub->SocketConnect();
    QVERIFY(auth.wait(10000));
    QCOMPARE(hub->hostLatencyHalfMs, latency / 2);
    QCOMPARE(peer->server().links().size(), 1);
}

void tst_BackendLink::connectsToFastestHost()
{
    QVERIFY(peer->listen());
    hub->settings->linkPort = peer->port();
    // The probe lists the answering hosts fastest first.
    seedHosts({{QStringLiteral("127.0.0.1"), 5}, {QStringLiteral("127.0.0.2"), 30}});
    QSignalSpy auth(hub.get(), &TnData::sig_AuthCodeReceived);
    hub->SocketConnect();
    // Connecting is asynchronous: the call returns with the flag set, and it falls once the link
    // is up.
    QVERIFY(hub->isSocketConnecting);
    QVERIFY(auth.wait(10000));

    QCOMPARE(auth.first().first().toString(), peer->authCode);
    QCOMPARE(hub->authCode, peer->authCode);
    QCOMPARE(peer->server().links().size(), 1);
    QCOMPARE(hub->hostIndex, 0);
    // Half of 5 ms in whole numbers: 5 / 2 = 2.
    QCOMPARE(hub->hostLatencyHalfMs, 2);
    QVERIFY(!hub->isSocketConnecting);
    QVERIFY(hub->backendSocket->isEncrypted());
    QCOMPARE(hub->globalProp.getString(QStringLiteral("BackendSrv")), QStringLiteral("127.0.0.1"));
    QCOMPARE(dispatched, QList<int>{TnMessage::ocaAuthCode});
    // The client says nothing before the server's code is answered by the logon.
    QCOMPARE(peer->received().size(), 0);
}

void tst_BackendLink::failsOverToTheAnsweringHost()
{
    QVERIFY(peer->listen());
    hub->settings->linkPort = peer->port();
    // Nothing listens on the other loopback addresses: both refuse at once.
    seedHosts({{QStringLiteral("127.0.0.2"), 1},
               {QStringLiteral("127.0.0.3"), 2},
               {QStringLiteral("127.0.0.1"), 3}});
    QSignalSpy auth(hub.get(), &TnData::sig_AuthCodeReceived);
    hub->SocketConnect();
    QVERIFY(auth.wait(10000));
    // The index went from -1 over 0 and 1, both refused, to 2.
    QCOMPARE(hub->hostIndex, 2);
    QCOMPARE(peer->server().links().size(), 1);
    // Still set, because it falls only when the list is used up; the two refusals on the way are
    // not reported to the user either.
    QVERIFY(hub->mustLogon);
    QCOMPARE(logCount(QStringLiteral("Please check the Internet")), 0);
}

void tst_BackendLink::exhaustedHostListIsReportedOnce()
{
    hub->settings->linkPort = 7553;
    seedHosts({{QStringLiteral("127.0.0.2"), 1}, {QStringLiteral("127.0.0.3"), 2}});
    hub->SocketConnect();
    // The fall of mustLogon is the sign that the hub has given up on the list.
    QTRY_VERIFY(!hub->mustLogon);
    // Lets queued calls run, so that a second report would be in the log before the count.
    QCoreApplication::processEvents();
    QCOMPARE(logCount(QStringLiteral("Please check the Internet and try again")), 1);
    // Back before the first host and with the list marked as not ready: an exhausted list is not
    // tried again as it stands.
    QCOMPARE(hub->hostIndex, -1);
    QVERIFY(!hub->utils->serverStateReady);
    QVERIFY(!hub->isSocketConnecting);

    // The next attempt starts again from the first host.
    QVERIFY(connectToPeer());
    QCOMPARE(hub->hostIndex, 0);
}

void tst_BackendLink::probeEndsWhenTheHubHasItsReport()
{
    // The probe's task returns while its report still waits in the hub's queue.
    hub->startServerProbe();
    // Blocks this thread without running its event loop, so the task can end but its report cannot
    // be delivered yet. The QTRY below then runs the loop. If the probe counted as done before
    // that, the late report would fall into the link made next.
    QVERIFY(QThreadPool::globalInstance()->waitForDone(10000));
    QTRY_VERIFY(!hub->isProbeRunning());

    // A link made once the probe counts as done keeps its place in the host list: when
    // the only host drops it, that is reported and no new connect starts.
    QVERIFY(connectToPeer());
    QSignalSpy lost(hub->backendSocket, &QAbstractSocket::disconnected);
    peer->dropAll();
    QVERIFY(lost.wait(10000));
    QCOMPARE(logCount(QStringLiteral("No backend host could be reached")), 1);
    // The single attempt is the one made by connectToPeer().
    QCOMPARE(logCount(QStringLiteral("Connecting to")), 1);
    QCOMPARE(hub->backendSocket->state(), QAbstractSocket::UnconnectedState);
}

void tst_BackendLink::hangingConnectIsAbortedAfterTenSeconds()
{
    // Accepts TCP and never answers the TLS handshake.
    QTcpServer silent;
    QVERIFY(silent.listen(QHostAddress::LocalHost));
    hub->settings->linkPort = silent.serverPort();
    seedHosts({{QStringLiteral("127.0.0.1"), 1}});
    hub->SocketConnect();
    // Once TCP is accepted the hub is waiting in the TLS handshake, which is the state to be timed
    // out.
    QTRY_VERIFY(silent.hasPendingConnections());
    // Owned by the server object, so it needs no delete.
    QTcpSocket *accepted = silent.nextPendingConnection();

    tick(9);
    QVERIFY(hub->isSocketConnecting);
    QVERIFY(hub->mustLogon);
    tick(1);
    QVERIFY(!hub->isSocketConnecting);
    QCOMPARE(logCount(QStringLiteral("Connect time-out")), 1);
    // The only host is used up.
    QVERIFY(!hub->mustLogon);
    // The abort seen from the far end; it takes the event loop to get there.
    QTRY_COMPARE(accepted->state(), QAbstractSocket::UnconnectedState);
}

void tst_BackendLink::untrustedCertificateGivesNoConnection_data()
{
    QTest::addColumn<int>("identity");
    QTest::newRow("self-signed") << int(TestCa::Untrusted);
    QTest::newRow("other host name") << int(TestCa::WrongHost);
}

// The failed handshake uses up the only host, so mustLogon falls, and neither the auth code nor
// any message may have come through.
void tst_BackendLink::untrustedCertificateGivesNoConnection()
{
    QFETCH(int, identity);
    QVERIFY(peer->listen(TestCa::Identity(identity)));
    hub->settings->linkPort = peer->port();
    seedHosts({{QStringLiteral("127.0.0.1"), 1}});
    QSignalSpy auth(hub.get(), &TnData::sig_AuthCodeReceived);
    hub->SocketConnect();
    QTRY_VERIFY_WITH_TIMEOUT(!hub->mustLogon, 10000);
    QCOMPARE(auth.size(), 0);
    QVERIFY(dispatched.isEmpty());
    // At least one, since a single handshake can raise several TLS errors.
    QVERIFY(logCount(QStringLiteral("TLS error, connection to")) >= 1);
    QVERIFY(!hub->isSocketConnecting);
}

void tst_BackendLink::pingsAfterTenSecondsOfSilence()
{
    QVERIFY(connectToPeer());
    // Before the logon reply the first tick's ping is held back by the pre-logon filter.
    tick(0);
    // The logon exchange is not part of the link; its successful reply sets this.
    hub->isAuth = true;
    // The check at 9 s and the one at 10 s, counted from the connect; one ping has to come out of
    // the two.
    tick(9);
    tick(1);
    QTRY_COMPARE(peer->countOfType(TnMessage::oraPing), 1);
    QCOMPARE(peer->received().size(), 1);
    // The ping carries its type and nothing else.
    QCOMPARE(peer->received().first().fieldCount, 1);
    // The peer's answer counts as traffic but is not dispatched.
    QTRY_COMPARE(hub->lastReceiveTime, fakeNow);
    QCOMPARE(dispatched, QList<int>{TnMessage::ocaAuthCode});
}

void tst_BackendLink::dropsLinkSilentForNinetySeconds()
{
    QVERIFY(connectToPeer());
    hub->isAuth = true;
    // The peer still records what it receives but answers nothing, so pings can be counted while
    // the hub hears no reply.
    peer->setMode(BackendPeer::Silent);
    // 17 x 5 = 85 s, then 4 more make 89. Small steps are needed because a tick makes one check.
    // Nine pings at least 10 s apart span 80 s, so the first falls on the first tick: 5, 15, ...
    // 85.
    for (int i = 0; i < 17; ++i)
        tick(5);
    tick(4);
    // 89 s: pinged every 10 s, still up.
    QTRY_COMPARE(peer->countOfType(TnMessage::oraPing), 9);
    QVERIFY(peer->lastLink()->isConnected());
    tick(1);
    QCOMPARE(logCount(QStringLiteral("Backend link aborted: nothing received for 90 s")), 1);
    QTRY_VERIFY(!peer->lastLink()->isConnected());
    // The logon ends with the link; the next link needs its own.
    QVERIFY(!hub->isAuth);
}

void tst_BackendLink::requestWindowKeepsFiveOutstanding()
{
    QVERIFY(connectToPeer());
    hub->isAuth = true;
    // Without replies every sent request keeps its slot, so the window fills up.
    peer->setAutoReply(false);
    for (int id = 1; id <= 6; ++id)
        QVERIFY(sendTracked(hub.get(), TnMessage::ocaTickerInfoReq, id, true));
    QTRY_COMPARE(peer->requestIds(), (QList<int>{1, 2, 3, 4, 5}));
    // A request is in one list or the other: pendingRequests once written to the link,
    // heldRequests while it waits for a slot.
    QCOMPARE(hub->pendingRequests.size(), 5);
    QCOMPARE(hub->heldRequests.size(), 1);

    // A reply that matches no pending request frees nothing.
    const qsizetype before = dispatched.size();
    // Waiting for the dispatch shows that the hub has handled the reply, so the unchanged held
    // count is a result and not just too early a look.
    QVERIFY(peerSend(peer->lastLink(), TnMessage::ocaTickerInfoRep, 99));
    QTRY_COMPARE(dispatched.size(), before + 1);
    QCOMPARE(hub->heldRequests.size(), 1);

    QVERIFY(peer->reply(3));
    QTRY_COMPARE(peer->requestIds(), (QList<int>{1, 2, 3, 4, 5, 6}));
    QCOMPARE(hub->heldRequests.size(), 0);
    QList<int> pending;
    for (const PendingRequest &r : qAsConst(hub->pendingRequests))
        pending.append(r.reqId);
    // 3 is gone and 6, sent in its place, stands at the end: the list is in order of sending.
    QCOMPARE(pending, (QList<int>{1, 2, 4, 5, 6}));
}

void tst_BackendLink::unansweredRequestFreesItsSlot()
{
    QVERIFY(connectToPeer());
    hub->isAuth = true;
    peer->setAutoReply(false);
    for (int id = 1; id <= 6; ++id)
        QVERIFY(sendTracked(hub.get(), TnMessage::ocaUserMobileAlert, id, false));
    QTRY_COMPARE(peer->requestIds().size(), 5);

    // One second short of the limit nothing expires and the sixth request still waits. At 60 s the
    // five expire together, each with its own log line, and the sixth leaves with its own time to
    // run.
    tick(59);
    QCOMPARE(hub->heldRequests.size(), 1);
    QCOMPARE(logCount(QStringLiteral("No reply to request")), 0);
    tick(1);
    QCOMPARE(logCount(QStringLiteral("No reply to request")), 5);
    QTRY_COMPARE(peer->requestIds(), (QList<int>{1, 2, 3, 4, 5, 6}));
    QCOMPARE(hub->pendingRequests.size(), 1);
    QCOMPARE(hub->pendingRequests.first().reqId, 6);
    // Missing replies cost the slot, not the link.
    QVERIFY(peer->lastLink()->isConnected());
}

void tst_BackendLink::unsentTrackedRequestGoesOutOnce()
{
    QVERIFY(connectToPeer());
    // Not logged on: only the pre-logon types may leave.
    QVERIFY(!sendTracked(hub.get(), TnMessage::ocaTickerInfoReq, 7, true));
    TnMessage save;
    save.setType(TnMessage::ocaSaveUserSelfParam);
    save.addString(TnMessage::ocfName, QStringLiteral("globalProp"));
    QVERIFY(!hub->SocketSendData(hub->backendSocket, save, true, false));
    // One message in each list. A tracked request stored in both would be written twice by
    // resendQueued().
    QCOMPARE(hub->pendingRequests.size(), 1);
    QCOMPARE(hub->unsentMessages.size(), 1);

    hub->isAuth = true;
    hub->resendQueued();
    QVERIFY(hub->unsentMessages.isEmpty());
    // A marker after the resend: everything before it has arrived when it has.
    QVERIFY(sendTracked(hub.get(), TnMessage::ocaMarketWatchReq, 8, false));
    // TCP keeps the order, so once the marker is in, the counts below can no longer grow.
    QTRY_COMPARE(peer->countOfType(TnMessage::ocaMarketWatchReq), 1);
    QCOMPARE(peer->countOfType(TnMessage::ocaSaveUserSelfParam), 1);
    QCOMPARE(peer->countOfType(TnMessage::ocaTickerInfoReq), 1);
    QCOMPARE(peer->requestIds(), (QList<int>{7, 8}));
}

void tst_BackendLink::pendingRequestAfterReconnect_data()
{
    // peerCount is how often the peer sees the request over both links: 2 when it went out on the
    // old link and again after the logon, 1 when it was first written on the new link and
    // completion must not repeat it.
    QTest::addColumn<QString>("written");
    QTest::addColumn<int>("peerCount");
    // Two minutes pass before the link is back.
    QTest::newRow("before the loss") << "before loss" << 2;
    QTest::newRow("between the logon reply and its completion") << "after reply" << 1;
    QTest::newRow("before a silent expiry") << "before expiry" << 2;
}

void tst_BackendLink::pendingRequestAfterReconnect()
{
    QFETCH(QString, written);
    QFETCH(int, peerCount);
    const int id = 101;
    QVERIFY(connectToPeer());
    markLogonCompleted();
    peer->setAutoReply(false);
    if (written != QLatin1String("after reply")) {
        QVERIFY(sendTracked(hub.get(), TnMessage::ocaTickerInfoReq, id, true));
        QTRY_COMPARE(peer->requestIds().count(id), 1);
    }
    if (written == QLatin1String("before expiry")) {
        // No reply, then nothing at all: the request expires at 60 s, the link at 90 s.
        peer->setMode(BackendPeer::Silent);
        // 9 x 10 = 90 s: the sixth tick expires the request and the ninth drops the link. Because
        // it was sent with keep set, the expired request must still be sent again later.
        for (int i = 0; i < 9; ++i)
            tick(10);
        QCOMPARE(logCount(QStringLiteral("No reply to request")), 1);
        QCOMPARE(logCount(QStringLiteral("nothing received for 90 s")), 1);
        // For the next link; auto-reply stays off, so the request remains unanswered.
        peer->setMode(BackendPeer::Normal);
    } else {
        peer->dropAll();
        QTRY_COMPARE(hub->backendSocket->state(), QAbstractSocket::UnconnectedState);
        // Only the clock moves; no check runs while the link is down.
        fakeNow = fakeNow.addSecs(120);
    }

    QVERIFY(connectToPeer());
    TnMessage logonReply;
    logonReply.setType(TnMessage::ocaLogonRep);
    logonReply.addInt(TnMessage::ocfLogonCode, 1);
    // Called directly, as init() cut the path from received messages to the handlers.
    hub->MsgLogonRepProc(logonReply);
    QVERIFY(hub->isAuth);
    // The reply alone does not complete the logon: the lists have to come in again, and kept
    // requests wait for that.
    QVERIFY(!hub->logonProcState.completed);
    if (written == QLatin1String("after reply")) {
        // A window's request while the lists come again.
        QVERIFY(sendTracked(hub.get(), TnMessage::ocaTickerInfoReq, id, true));
        QTRY_COMPARE(peer->requestIds().count(id), 1);
    }
    // A check between reply and completion. In the first row the request is now 130 s old by the
    // hub's clock, well past the 60 s limit, and must still be sent again.
    tick(10);
    // The lists are in: the logon completes and re-sends.
    hub->logonProcState.userInfoReady = hub->logonProcState.userMarketsReady = true;
    hub->logonProcState.userInstrReady = hub->logonProcState.userPrivsReady = true;
    hub->logonProcState.tickerListReady = hub->logonProcState.exchConnReady = true;
    hub->logonProcState.accountsReady = true;
    hub->startAfterLogon();
    QVERIFY(hub->logonProcState.completed);
    QCOMPARE(logCount(QStringLiteral("Logon restored")), 1);

    // A marker: everything written before it has arrived when it has.
    QVERIFY(sendTracked(hub.get(), TnMessage::ocaMarketWatchReq, 200, false));
    QTRY_COMPARE(peer->requestIds().count(200), 1);
    QCOMPARE(peer->requestIds().count(id), peerCount);
}

void tst_BackendLink::readerErrorsAbortTheLink_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("waitSec");
    QTest::addColumn<QString>("logText");
    QTest::newRow("zero length") << PeerLink::frameHeader(0, 0) << 0
                                 << QStringLiteral("Backend link aborted: Error size=0");
    // One byte more than 2^30 = 1073741824.
    QTest::newRow("over 1 GiB") << PeerLink::frameHeader(1073741825u, 0) << 0
                                << QStringLiteral("Backend link aborted: Error size=1073741825");
    QTest::newRow("partial frame, then silence")
            << PeerLink::frameHeader(100, 0) + QByteArray(10, 'x') << 31
            << QStringLiteral("Backend link aborted: Long wait data. iSize=100");
    // The length 6 has to be given, because the literal starts with a zero byte and would
    // otherwise be taken as empty. The bytes are a four-byte size of 16 and two that are no valid
    // compressed data.
    QTest::newRow("bad compressed payload")
            << PeerLink::frameHeader(6, 2) + QByteArray("\0\0\0\x10zz", 6) << 0
            << QStringLiteral("Backend link aborted: Error Uncompress");
}

void tst_BackendLink::readerErrorsAbortTheLink()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, waitSec);
    QFETCH(QString, logText);
    QVERIFY(connectToPeer());
    QVERIFY(peer->lastLink()->sendRaw(bytes));
    if (waitSec > 0) {
        // The header must have been read before the clock moves, or the wait would not yet be
        // running when the check looks.
        QTRY_VERIFY(hub->readState.size > 0);
        // No more bytes come, so only the check tick can notice.
        tick(waitSec - 1);
        // 30 s after the header the link must still be up; the check at 31 s drops it.
        QVERIFY(peer->lastLink()->isConnected());
        QCOMPARE(logCount(QStringLiteral("Backend link aborted")), 0);
        tick(1);
    }
    QTRY_COMPARE(logCount(logText), 1);
    QTRY_VERIFY(!peer->lastLink()->isConnected());
}

void tst_BackendLink::malformedMessageDropsOnlyItself()
{
    QVERIFY(connectToPeer());
    TnMessage first;
    first.setType(TnMessage::ocaTimeRep);
    first.addString(TnMessage::ocfDateTime, QStringLiteral("15/12/2026 05:00:00"));
    TnMessage last;
    last.setType(TnMessage::ocaSysAlertTxt);
    last.addString(TnMessage::ocfText, QStringLiteral("hello"));
    // One frame with three messages. The \x02 byte ends the broken one, so the reader can find the
    // start of the message after it.
    const QByteArray payload = first.toByteArray() + QByteArray("no field here")
            + QByteArray(1, '\x02') + last.toByteArray();
    QVERIFY(peer->lastLink()->sendFrame(payload));
    QTRY_COMPARE(dispatched, (QList<int>{TnMessage::ocaAuthCode, TnMessage::ocaTimeRep,
                                         TnMessage::ocaSysAlertTxt}));
    QCOMPARE(logCount(QStringLiteral("Error Parse: ")), 1);
    QVERIFY(peer->lastLink()->isConnected());
}

void tst_BackendLink::sleepingSystemStopsTheWatchdog()
{
    QVERIFY(connectToPeer());
    hub->isAuth = true;
    peer->setMode(BackendPeer::Silent);
    // Taken after the connect and compared at the end: a single ping would change it.
    const QDateTime lastSend = hub->lastSendTime;
    hub->on_SystemSuspend();
    // 30 x 5 = 150 s, past both the 10 s for a ping and the 90 s of the silence limit.
    for (int i = 0; i < 30; ++i)
        tick(5);
    // Neither pinged nor dropped for silence.
    QCOMPARE(hub->lastSendTime, lastSend);
    QCOMPARE(hub->backendSocket->state(), QAbstractSocket::ConnectedState);
    QVERIFY(peer->lastLink()->isConnected());
}

// A connect by name that finds no slot still compiles and only warns at run time, so the real
// signals are emitted here instead of calling the slots.
void tst_BackendLink::systemSleepAndWakeReachTheHub()
{
    // The hub's handlers are connected by name.
    emit PowerNotifier::instance()->SystemSleep();
    QVERIFY(hub->suspended);
    QSignalSpy resumed(hub.get(), &TnData::sig_SystemResume);
    emit PowerNotifier::instance()->SystemWake();
    // The resume signal follows the wake after a delay in real time, which the fake clock does not
    // shorten.
    QVERIFY(resumed.wait(5000));
    QVERIFY(!hub->suspended);
}

void tst_BackendLink::wakeReconnectsOnlyAfterItsDelay_data()
{
    // A wake with no sleep reported before it has to take the same course.
    QTest::addColumn<bool>("sleepReported");
    QTest::newRow("after a sleep") << true;
    QTest::newRow("wake alone") << false;
}

void tst_BackendLink::wakeReconnectsOnlyAfterItsDelay()
{
    QFETCH(bool, sleepReported);
    QVERIFY(connectToPeer());
    if (sleepReported)
        hub->on_SystemSuspend();
    // Only drops the old link and puts off the rest; the reconnect itself is
    // on_SystemResumeProc(), called by hand below rather than waited for.
    hub->on_SystemResume();
    QVERIFY(!hub->isSocketConnecting);
    // The old link is dropped at once; nothing reconnects while the wake settles.
    QTRY_VERIFY(!peer->lastLink()->isConnected());
    tick(5);
    QVERIFY(!hub->isSocketConnecting);
    QCOMPARE(peer->server().links().size(), 1);

    QSignalSpy resumed(hub.get(), &TnData::sig_SystemResume);
    QSignalSpy auth(hub.get(), &TnData::sig_AuthCodeReceived);
    hub->on_SystemResumeProc();
    QCOMPARE(resumed.size(), 1);
    QVERIFY(auth.wait(10000));
    // The peer's list keeps dropped links, so 2 means the old one and exactly one new.
    QCOMPARE(peer->server().links().size(), 2);
    QCOMPARE(hub->hostIndex, 0);
}

void tst_BackendLink::reconnectPressedTwiceProbesOnce()
{
    QVERIFY(peer->listen());
    hub->settings->linkPort = peer->port();
    // The reconnect dialog is shown after a logon only.
    hub->logonLoaded = true;
    // A baseline is needed: the probe peer serves the whole run, and the constructor of each hub
    // has already connected to it.
    const int probes = probe.connectionCount();
    hub->startReconnect();
    QVERIFY(hub->isProbeRunning());
    hub->startReconnect();
    QVERIFY(hub->waitLogon);
    QVERIFY(hub->reconnectingStart);
    QTRY_VERIFY(!hub->isProbeRunning());
    // Its end connects the link.
    QTRY_COMPARE(peer->server().links().size(), 1);
    // Exactly one more, so the second call joined the running probe and did not start its own.
    QCOMPARE(probe.connectionCount(), probes + 1);
}

QTEST_MAIN(tst_BackendLink)
#include "tst_backendlink.moc"
