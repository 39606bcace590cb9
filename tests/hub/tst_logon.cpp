// The logon exchange against the loopback backend peer, with the real logon document:
// the logon message's fields, success, refusals and the force-logon question, the
// takeover, and the dispatcher's routing by type.
#include "backendcatalog.h"
#include "backendpeer.h"
#include "hubpeertest.h"
#include "peerlink.h"
#include "probepeer.h"
#include "hub/tndata.h"
#include "app/tnkeys.h"
#include "tnmessage.h"
#include "app/tnqmltype.h"
#include "settings/tnsettings.h"
#include "app/tnutils.h"
#include "backendaccounts.h"
#include "tradingmodels/accountitem.h"
#include "tradingmodels/accountlistmodel.h"
#include "tradingmodels/exchconnmodel.h"
#include "trading/tntrading.h"
#include "market/tnsymbolitem.h"
#include "qmlerrorguard.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QAbstractItemModelTester>
#include <QQmlComponent>
#include <QQuickItem>
#include <QSignalSpy>
#include <QMutexLocker>
#include <QPointer>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQuickWindow>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSettings>
#include <QSslSocket>
#include <QStandardPaths>
#include <QSignalSpy>
#include <QTest>
#include <QJsonValue>
#include <QVariantList>

#include <algorithm>
#include <memory>

namespace {

// Message texts since init() last cleared the list. logContains() and logCount() search it, so a
// check in one test cannot be met by a line that an earlier test logged.
QStringList g_log;
// The handler in place before recordMessage(). It stays null until initTestCase() installs the
// recorder, and from then on messages are handed on to it, so that recording does not swallow the
// normal test output.
QtMessageHandler g_previousHandler = nullptr;

// Keeps the bare text, without type or category, so the searches match on wording alone. The type
// and context are still passed on unchanged to the earlier handler.
void recordMessage(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    g_log.append(text);
    if (g_previousHandler)
        g_previousHandler(type, context, text);
}

// True when some recorded line holds the part, with case respected. An empty part is contained in
// any line, so a negative check with an empty string fails as soon as something was logged.
bool logContains(const QString &part)
{
    return std::any_of(g_log.begin(), g_log.end(),
                       [&part](const QString &line) { return line.contains(part); });
}

// Takes the first field with the id. A field that is absent and one that is present but empty both
// give an empty string, so a test that must tell them apart has to look at the ids themselves.
QString fieldValue(const QList<MessageField> &fields, int id)
{
    for (const MessageField &f : fields) {
        if (f.id == id)
            return f.value;
    }
    return QString();
}

// Undoes the logon cipher. The key is head, authentication code and tail joined in that order, so
// a value can be read only with the code of the link it was sent on; after a reconnect under a new
// code the old code no longer fits.
QString decipher(const QString &value, const QString &authCode)
{
    const TnKeys keys = TnKeys::get();
    return TnUtils::decryptStr(value, keys.logonKeyHead + authCode + keys.logonKeyTail);
}


// The item of that object name in the visual tree under root, or null.
QQuickItem *itemNamed(QQuickItem *root, const QString &name)
{
    if (!root)
        return nullptr;
    if (root->objectName() == name)
        return root;
    // Depth first through the visual children, not the QObject children, so items that QML has
    // placed under another visual parent are found as well. The first match wins if a name occurs
    // twice.
    for (QQuickItem *child : root->childItems()) {
        if (QQuickItem *found = itemNamed(child, name))
            return found;
    }
    return nullptr;
}

// Counts lines, not occurrences within a line. Taking the count before and after an action shows
// whether the action logged anything more, which logContains() cannot show once a first line is
// there.
int logCount(const QString &part)
{
    return int(std::count_if(g_log.begin(), g_log.end(),
                             [&part](const QString &line) { return line.contains(part); }));
}

// A left click in the middle of the named item of the window, as a user gives it.
bool clickItem(QQuickWindow *win, const QString &name)
{
    // A null window and an unknown item both end in false. True means just that the click was
    // delivered to the window; whether the item reacted is for the caller to check, as the test of
    // the modal dialog does.
    QQuickItem *item = win ? itemNamed(win->contentItem(), name) : nullptr;
    if (!item)
        return false;
    // The mouse event needs window coordinates, so the item's own centre is mapped to the scene.
    // An unscaled item of 80 by 30 whose corner is at (100, 200) is clicked at (140, 215).
    const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    QTest::mouseClick(win, Qt::LeftButton, Qt::NoModifier, centre.toPoint());
    return true;
}

} // namespace

// Drives a real hub and the real logon document against a local peer. Qt Test calls init() and
// cleanup() around each test and each data row, so peer, engine and hub are new every time and
// only the probe peer is shared. Most tests script the peer first, then connect, then compare what
// the peer received with the hub's state and the dialogs shown.
class tst_Logon : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void logonMessageCarriesEveryField();
    void gatesInAnyOrderOpenTheMainWindowOnce_data();
    void gatesInAnyOrderOpenTheMainWindowOnce();
    void refusalAfterReconnectShowsOnTheMainWindow();
    void timeReplyWithoutTimeKeepsTheOffset();
    void refusalShowsItsText_data();
    void refusalShowsItsText();
    void noHostShowsCheckInternet_data();
    void noHostShowsCheckInternet();
    void forceLogonQuestionRound_data();
    void forceLogonQuestionRound();
    void takeoverEndsTheRun_data();
    void takeoverEndsTheRun();
    void typesWithoutHandlerAreDropped();
    void userInfoKeepsPhoneAlertsOn_data();
    void userInfoKeepsPhoneAlertsOn();
    void checkTickSendsPhoneAlerts_data();
    void checkTickSendsPhoneAlerts();
    void restoreWithoutProbedHostFailsAtOnce();
    void restoreSendsOneRequest_data();
    void restoreSendsOneRequest();
    void restoreFails_data();
    void restoreFails();
    void forgotPasswordShowsTheResult_data();
    void forgotPasswordShowsTheResult();
    void ownPasswordChange_data();
    void ownPasswordChange();
    void ownPasswordChangeRefusedWhileLoggedOff();
    void connectionPasswordChange();
    void riskAndFeeMessagesReachTheBackend();
    void changePasswordDialog_data();
    void changePasswordDialog();
    void changePasswordDialogEscSendsNothing();
    void changePasswordDotsFit_data();
    void changePasswordDotsFit();

private:
    // Logged on to the peer within 10 s.
    bool logOnToPeer();
    // The fields of each message of the type that the peer received on its last link.
    QList<QList<MessageField>> received(int type) const;
    // Everything the hub wrote before has reached the peer: a ping travels behind it.
    bool settle();
    QQuickWindow *openPwdDialog(QObject *host, int connId);
    bool connectToPeer();
    // No logon of its own while the test runs (the logon window starts one on auto-run).
    void stayOnLogonWindow() { hub->settings->autoRun = false; }
    // Null once the main window has replaced the logon window, so tests can poll it for both the
    // presence and the departure of that window.
    QQuickWindow *logonWin() const { return hub->rootWin(QStringLiteral("TnLogon")); }
    QQuickWindow *dialog(const QString &objectName) const;

    // Listens from initTestCase() on for the whole run. init() writes its host entry into the
    // settings as the hub's single backend host.
    ProbePeer probe;
    std::unique_ptr<BackendPeer> peer;
    std::unique_ptr<QQmlApplicationEngine> engine;
    // Holds a plain pointer to the engine and is in turn visible to the engine's documents as
    // "tndata". cleanup() settles the order in which the two go.
    std::unique_ptr<TnData> hub;
    // What the hub's clock returns. It stands still during a test, so time offsets and time texts
    // can be compared with values worked out beforehand.
    QDateTime fakeNow;
};

void tst_Logon::initTestCase()
{
    QmlErrorGuard::install();
    QStandardPaths::setTestModeEnabled(true);
    // The two names select the settings file that init() clears before each test. They must be set
    // before that, or the clearing would hit a file of another name.
    QCoreApplication::setOrganizationName(QStringLiteral("TarnexTest"));
    QCoreApplication::setApplicationName(QStringLiteral("tst_logon"));
    TnQmlType::registerStyleSingleton();
    g_previousHandler = qInstallMessageHandler(recordMessage);
    // Starts from the defaults and replaces the parts the tests need to know. decipher() reads the
    // same head and tail back through TnKeys::get(), so the keys have to be in place before the
    // first logon.
    TnKeys keys = TnKeys::defaults();
    keys.logonKeyHead = QStringLiteral("head-12-char");
    keys.logonKeyTail = QStringLiteral("tail-14-chars!");
    keys.clientHashTexts = {QStringLiteral("F1"), QStringLiteral("F2"), QStringLiteral("F3")};
    TnKeys::set(keys);
    QVERIFY(probe.listen());
}

void tst_Logon::init()
{
    g_log.clear();
    QSettings store(QSettings::IniFormat, QSettings::UserScope,
                    QCoreApplication::organizationName(), QCoreApplication::applicationName());
    store.clear();
    // Host list and CA file are written and synced before the hub is constructed further down, so
    // that what it reads at its start is the probe peer and the test's own CA.
    store.setValue(QStringLiteral("BackendHosts"), QStringList{probe.hostEntry()});
    store.setValue(QStringLiteral("CaFile"), TestCa::caFile());
    store.sync();

    // A fixed moment in UTC. The expected time text of the first phone alert is this value, so
    // changing it here means changing that data row too.
    fakeNow = QDateTime(QDate(2026, 12, 15), QTime(5, 0), Qt::UTC);
    peer = std::make_unique<BackendPeer>();
    QVERIFY(peer->listen());
    engine = std::make_unique<QQmlApplicationEngine>();
    hub = std::make_unique<TnData>(nullptr, engine.get(), false);
    // Stops the periodic check, so that on_checkTimer() runs just when a test calls it. Otherwise
    // a tick could empty the alert queue or send messages in the middle of a count.
    hub->checkTimer.stop();
    // The account models until the hub's constructor makes them.
    if (!hub->exchConnModel)
        hub->initAccounts();
    hub->clock = [this] { return fakeNow; };
    engine->rootContext()->setContextProperty(QStringLiteral("tndata"), hub.get());
    // The host probe begun by the hub has to be over before the port changes below and the test
    // starts; a test would otherwise race with the list of probed hosts.
    QTRY_VERIFY(!hub->isProbeRunning());
    QCoreApplication::processEvents();
    // The probe peer answers for the host, but the backend link goes to this test's own peer,
    // whose port is known only after listen().
    hub->settings->linkPort = peer->port();

    // The credentials that the tests later look for, deciphered, in the logon message. The
    // password is also the one that must never turn up in the log.
    hub->settings->login = QStringLiteral("alice");
    hub->settings->password = QStringLiteral("s3cret-pw");
    // With auto-run on, the logon document may start a logon by itself. Tests that must press the
    // button themselves or stay logged off call stayOnLogonWindow() first.
    hub->settings->autoRun = true;
    engine->load(QUrl(QStringLiteral("qrc:/qml/TnLogon.qml")));
    QVERIFY(logonWin());
    // The document was loaded here and not by the hub, so the flag that says so is set by hand.
    hub->logonLoaded = true;
}

void tst_Logon::cleanup()
{
    // Dialogs going away with the documents must not end the test run.
    if (QQuickWindow *logon = logonWin()) {
        for (QQuickWindow *info : logon->findChildren<QQuickWindow *>(QStringLiteral("InfoDialog")))
            info->setProperty("closeApp", false);
    }
    // The engine goes first: its documents are bound to the hub through "tndata" and must not
    // outlive it. The peer goes last, so that the hub still has its other end while it is being
    // destroyed. Some tests have reset the peer already, which makes the last reset a no-op.
    engine.reset();
    hub.reset();
    peer.reset();
}

bool tst_Logon::connectToPeer()
{
    // The count is taken before connecting, so the wait is for one more logon and not for any
    // logon. On a second connect with one logon recorded it ends when the peer has two.
    const int logons = peer->logons.size();
    connectToLoopbackPeer(*hub);
    // True means that the logon message has reached the peer. The reply may still be on its way,
    // so callers that need the hub logged on must wait for isAuth as well.
    return QTest::qWaitFor([&] { return peer->logons.size() > logons; }, 10000);
}

QQuickWindow *tst_Logon::dialog(const QString &objectName) const
{
    QQuickWindow *logon = logonWin();
    if (!logon)
        return nullptr;
    // Searches below the logon window only; dialogs of the main window have to be looked up there.
    // Of several with the same name the last in child order is taken. Null covers both a missing
    // window and a missing dialog, so the result can be polled.
    const auto wins = logon->findChildren<QQuickWindow *>(objectName);
    return wins.isEmpty() ? nullptr : wins.last();
}

void tst_Logon::logonMessageCarriesEveryField()
{
    QVERIFY(connectToPeer());
    const QList<MessageField> fields = peer->logons.first();
    QList<int> ids;
    for (const MessageField &f : fields)
        ids.append(f.id);
    // Compares the whole sequence, so an extra, missing or moved field fails here. The value
    // checks below could not notice a missing session id, since fieldValue() gives an empty string
    // for that too.
    QCOMPARE(ids, (QList<int>{1, TnMessage::ocfLogin, TnMessage::ocfPwd, TnMessage::ocfProgramVer,
                              TnMessage::ocfOS, TnMessage::ocfForceLogon, TnMessage::ocfText,
                              TnMessage::ocfSessionId, TnMessage::ocfPlatform}));
    const QString code = peer->authCode;
    QCOMPARE(decipher(fieldValue(fields, TnMessage::ocfLogin), code), QStringLiteral("alice"));
    QCOMPARE(decipher(fieldValue(fields, TnMessage::ocfPwd), code), QStringLiteral("s3cret-pw"));
    QVERIFY(fieldValue(fields, TnMessage::ocfPwd) != QLatin1String("s3cret-pw"));
    QCOMPARE(fieldValue(fields, TnMessage::ocfProgramVer), QStringLiteral("2.81.0"));
    QCOMPARE(fieldValue(fields, TnMessage::ocfOS), TnData::osVersion());
    QCOMPARE(fieldValue(fields, TnMessage::ocfForceLogon), QStringLiteral("0"));
    // The hash is computed again on the test's side from this link's code and the login, with an
    // empty string as the middle argument.
    QCOMPARE(fieldValue(fields, TnMessage::ocfText),
             TnUtils::clientHash(code, QString(), QStringLiteral("alice")));
    // Empty because this is the hub's first logon. The second logon below must carry the session
    // received in answer to this one.
    QCOMPARE(fieldValue(fields, TnMessage::ocfSessionId), QString());
    // The expected platform is fixed, so this check holds only where the hub reports itself as
    // LINUX.
    QCOMPARE(fieldValue(fields, TnMessage::ocfPlatform), QStringLiteral("LINUX"));

    // The logon was logged, the password neither in clear nor enciphered.
    QVERIFY(logContains(QStringLiteral("Logon")));
    QVERIFY(!logContains(QStringLiteral("s3cret-pw")));
    // If the password field were missing, the value would be empty and would match any logged
    // line, so the check fails instead of passing by accident.
    QVERIFY(!logContains(fieldValue(fields, TnMessage::ocfPwd)));

    QTRY_VERIFY(hub->isAuth);
    QVERIFY(hub->wasConnected);
    QCOMPARE(hub->sessionId, peer->sessionId);
    {
        // A separate settings object reads the store as the hub left it. The presence of the key
        // shows that a successful logon saves the settings, whereas a refusal must leave the login
        // out.
        QSettings store(QSettings::IniFormat, QSettings::UserScope,
                        QCoreApplication::organizationName(),
                        QCoreApplication::applicationName());
        QVERIFY(store.contains(QStringLiteral("auto_run")));
    }

    // The next logon of the run carries the session and a cipher of the new code.
    peer->authCode = QStringLiteral("SECOND-AUTH-CODE");
    peer->sessionId = QStringLiteral("PEER-SESSION-2");
    peer->dropAll();
    // Waits until the hub has noticed the loss. Connecting earlier would meet a socket that is
    // still closing.
    QTRY_COMPARE(hub->backendSocket->state(), QAbstractSocket::UnconnectedState);
    QVERIFY(connectToPeer());
    const QList<MessageField> second = peer->logons.at(1);
    // The logon carries the session of the previous link although the peer already holds a new
    // one; the hub takes over the new session only with the reply, which the last line waits for.
    QCOMPARE(fieldValue(second, TnMessage::ocfSessionId), QStringLiteral("PEER-SESSION-1"));
    // The login is the same, but the code is part of the key, so the cipher has to differ from
    // that of the first logon.
    QVERIFY(fieldValue(second, TnMessage::ocfLogin) != fieldValue(fields, TnMessage::ocfLogin));
    QCOMPARE(decipher(fieldValue(second, TnMessage::ocfLogin), peer->authCode),
             QStringLiteral("alice"));
    QTRY_COMPARE(hub->sessionId, QStringLiteral("PEER-SESSION-2"));
}

void tst_Logon::gatesInAnyOrderOpenTheMainWindowOnce_data()
{
    QTest::addColumn<quint32>("seed");
    // Fixed seeds make each shuffled order repeatable, and the row name carries the seed, so a
    // failing order can be run again by itself.
    for (quint32 seed : {1u, 2u, 3u, 17u, 4242u})
        QTest::newRow(qPrintable(QStringLiteral("seed %1").arg(seed))) << seed;
}

void tst_Logon::gatesInAnyOrderOpenTheMainWindowOnce()
{
    QFETCH(quint32, seed);
    CatalogOptions options;
    options.checkLogin = false;
    // The peer must not push its lists after the logon. The test hands them to the hub one at a
    // time, and a pushed list would open a gate out of turn.
    options.pushAfterLogon = false;
    installCatalog(*peer, options);
    // The list arrives below, in its turn.
    peer->setResponder(TnMessage::ocaTickerListReq, [](PeerLink *, const TnMessage &) {
        return true;
    });
    QVERIFY(connectToPeer());
    QTRY_VERIFY(hub->isAuth);
    // Attached before the first gate runs, so the signal is counted no matter which gate turns out
    // to be the last.
    QSignalSpy completed(hub.get(), &TnData::sig_LogonCompleted);

    // Every gate: the lists of this part as messages, the others' flags set directly.
    QList<std::function<void()>> gates;
    const QList<peercatalog::ListMessage> lists = peercatalog::afterLogon(options);
    for (const peercatalog::ListMessage &m : lists) {
        // Just these list types become gates. The other lists are dispatched at the end, when
        // everything is sent a second time.
        if (m.type == TnMessage::ocaUserInfo || m.type == TnMessage::ocaFullExchList
            || m.type == TnMessage::ocaUserMarket || m.type == TnMessage::ocaUserInstr
            || m.type == TnMessage::ocaSubMarketList)
            gates.append([this, m] { hub->dispatchMessage(*peercatalog::message(m.type, m.json)); });
    }
    gates.append([this] {
        hub->userInfo.instrSeqSys = 7;
        hub->dispatchMessage(*peercatalog::tickerList());
    });
    // A reference to the hub's own state, not a copy. The gates below set its flags directly and
    // must then call startAfterLogon() themselves, because no message arrives that would lead to
    // it.
    LogonProcState &st = hub->logonProcState;
    gates.append([&] { st.sourcesReady = true; hub->startAfterLogon(); });
    gates.append([&] { st.exchConnReady = true; hub->startAfterLogon(); });
    gates.append([&] { st.accountsReady = true; hub->startAfterLogon(); });
    gates.append([&] { st.selfParamSeqReady = true; hub->startAfterLogon(); });
    gates.append([&] { st.groupParamsReady = true; hub->startAfterLogon(); });
    // Twelve flags in one gate: for the order test they count as a single step, which is complete
    // only after the last of them is set.
    gates.append([&] {
        st.globalPropLoaded = st.globalHotkeyLoaded = st.alertPropLoaded = true;
        st.domPropLoaded = st.customColorPropLoaded = st.chartHotkeyLoaded = true;
        st.tradingDomHotkeyLoaded = st.globalLimitTemplateLoaded = st.globalLimitLoaded = true;
        st.propSaverLoaded = st.userDrawsLoaded = st.userLinesLoaded = true;
        hub->startAfterLogon();
    });
    QRandomGenerator rnd(seed);
    // A Fisher-Yates shuffle. bounded(i + 1) yields 0 to i, so an entry may also stay in place.
    // With four gates, i runs 3, 2, 1, and the first swap partner is one of 0 to 3.
    for (int i = int(gates.size()) - 1; i > 0; --i)
        gates.swapItemsAt(i, int(rnd.bounded(i + 1)));

    for (int i = 0; i < gates.size(); ++i) {
        gates.at(i)();
        // After each gate but the last, the main window must not exist and the state must not be
        // complete. A gate that the hub fails to wait for shows up here for those orders in which
        // it comes last, and the message gives the index reached.
        if (i + 1 < gates.size()) {
            QVERIFY2(!hub->rootWin(QStringLiteral("MainWin")), qPrintable(QString::number(i)));
            QVERIFY(!st.completed);
        }
    }
    QCOMPARE(completed.count(), 1);
    QVERIFY(st.completed && st.wasCompleted);
    QVERIFY(hub->rootWin(QStringLiteral("MainWin")));
    // The logon window may go later than the main window appears, so its departure is waited for
    // and not checked at once.
    QTRY_VERIFY(!hub->rootWin(QStringLiteral("TnLogon")));
    QVERIFY(logContains(QStringLiteral("Logon complete")));

    // Lists that come again change the data, not the windows.
    for (const peercatalog::ListMessage &m : lists)
        hub->dispatchMessage(*peercatalog::message(m.type, m.json));
    QCOMPARE(completed.count(), 1);
    // One root object left means that neither a second main window nor the old logon window is
    // still there after the lists were repeated.
    QTRY_COMPARE(engine->rootObjects().size(), 1);
    QCOMPARE(engine->rootObjects().first()->objectName(), QStringLiteral("MainWin"));
}

void tst_Logon::refusalAfterReconnectShowsOnTheMainWindow()
{
    CatalogOptions options;
    options.checkLogin = false;
    installCatalog(*peer, options);
    // Stands in for the areas this test does not load. The isAuth condition limits it to an
    // accepted logon, so the refusal later in the test does not start the main window again. With
    // the hub as context the connection ends together with the hub.
    connect(hub.get(), &TnData::sig_BackendMessage, hub.get(), [this](const TnMessage &m) {
        if (m.type() == TnMessage::ocaLogonRep && hub->isAuth) {
            markOtherAreasReady(hub->logonProcState);
            hub->startAfterLogon();
        }
    });
    QVERIFY(connectToPeer());
    QTRY_VERIFY_WITH_TIMEOUT(hub->rootWin(QStringLiteral("MainWin")), 10000);
    QTRY_VERIFY(!logonWin());

    // The link drops; the next logon is refused.
    peer->logonCodes = {-2};
    peer->dropAll();
    QTRY_VERIFY(!hub->isAuth);
    QVERIFY(connectToPeer());
    QQuickWindow *main = hub->rootWin(QStringLiteral("MainWin"));
    // The dialog now belongs to the main window. dialog() searches below the logon window, which
    // is gone, hence the direct lookup.
    QTRY_VERIFY(!main->findChildren<QQuickWindow *>(QStringLiteral("InfoDialog")).isEmpty());
    QQuickWindow *info = main->findChildren<QQuickWindow *>(QStringLiteral("InfoDialog")).last();
    QCOMPARE(info->property("msgText").toString(), QStringLiteral("User is disabled"));
    QCOMPARE(info->property("captionText").toString(), QStringLiteral("FATAL"));
    // This refusal must not end the program; the user keeps the open main window and gets the
    // message on top of it.
    QVERIFY(!info->property("closeApp").toBool());
    QVERIFY(info->isVisible());
    // Still the one main window.
    QTRY_COMPARE(engine->rootObjects().size(), 1);
    QCOMPARE(engine->rootObjects().first(), main);
}

void tst_Logon::timeReplyWithoutTimeKeepsTheOffset()
{
    QVERIFY(connectToPeer());
    QTRY_VERIFY(hub->isAuth);
    TnMessage time;
    time.setType(TnMessage::ocaTimeRep);
    // The peer reports a time 60 s behind the hub's fixed clock. The offset is the hub's time
    // minus the server's, about 60000 ms, and the bound of 50000 leaves room for a correction.
    time.addDateTimeMs(TnMessage::ocfDateTime, fakeNow.addSecs(-60));
    QVERIFY(peer->lastLink()->send(time));
    QTRY_VERIFY(hub->serverTimeOffsetMs > 50 * 1000);
    const qint64 offset = hub->serverTimeOffsetMs;

    TnMessage empty;
    empty.setType(TnMessage::ocaTimeRep);
    QVERIFY(peer->lastLink()->send(empty));
    // The log line proves that the empty reply was handled. Without this wait the comparison below
    // could pass simply because the message had not arrived yet.
    QTRY_VERIFY(logContains(QStringLiteral("Time reply without a time")));
    QCOMPARE(hub->serverTimeOffsetMs, offset);
}

void tst_Logon::refusalShowsItsText_data()
{
    // The text column is a regular expression with both ends anchored, so brackets and dots in it
    // are escaped. The autoRun column is the setting expected after the refusal; it starts out
    // true in init().
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("autoClose");
    QTest::addColumn<bool>("closesApp");
    QTest::addColumn<bool>("autoRun");

    // The one row with a plain warning and no automatic closing: the user is expected to type
    // again. The test also requires that the password is emptied for this code and for no other.
    QTest::newRow("bad password") << -1 << "^Invalid username and\\(or\\) password$"
                                  << "WARNING" << "Close" << 0 << false << true;
    QTest::newRow("disabled") << -2 << "^User is disabled$" << "FATAL" << "CLOSE" << 10 << false
                              << false;
    QTest::newRow("blocked") << -3 << "^User is blocked$" << "FATAL" << "CLOSE" << 10 << true
                             << false;
    // Checks the form of the link and its ending but leaves the host open, so the row does not
    // depend on where the download page lives.
    QTest::newRow("old version")
            << -7 << "^Deprecated version\\. Please update <a href=\"https?://[^\"]+/downloads/\">"
                     "Tarnex</a>$"
            << "FATAL" << "CLOSE" << 30 << true << true;
    QTest::newRow("too often") << -10 << "^Too often login attempt$" << "FATAL" << "CLOSE" << 10
                               << true << true;
    // A code without a text of its own. The number must appear in the message, so code -5 ends it
    // with "(-5)".
    QTest::newRow("unknown code")
            << -5 << "^Unknown error\\. Please restart Tarnex and try again\\(-5\\)$" << "FATAL"
            << "CLOSE" << 10 << true << true;
}

void tst_Logon::refusalShowsItsText()
{
    QFETCH(int, code);
    QFETCH(QString, text);
    QFETCH(QString, caption);
    QFETCH(QString, button);
    QFETCH(int, autoClose);
    QFETCH(bool, closesApp);
    QFETCH(bool, autoRun);

    peer->logonCodes = {code};
    QVERIFY(connectToPeer());
    QTRY_VERIFY(dialog(QStringLiteral("InfoDialog")));
    QQuickWindow *info = dialog(QStringLiteral("InfoDialog"));
    QVERIFY2(QRegularExpression(text).match(info->property("msgText").toString()).hasMatch(),
             qPrintable(info->property("msgText").toString()));
    QCOMPARE(info->property("captionText").toString(), caption);
    QCOMPARE(info->property("closeBtnText").toString(), button);
    QCOMPARE(info->property("autoCloseTime").toInt(), autoClose);
    QCOMPARE(info->property("closeApp").toBool(), closesApp);
    QCOMPARE(info->property("hardClose").toBool(), false);
    QCOMPARE(info->property("modality").toInt(), int(Qt::WindowModal));

    // The logon window stays; the link is closed and the next try starts from the first host.
    QVERIFY(logonWin());
    QVERIFY(!hub->isAuth);
    QVERIFY(!hub->wasConnected);
    // Minus one stands before the first host, so the next attempt moves on to index 0, as the test
    // of the unreachable host confirms after its successful logon.
    QCOMPARE(hub->hostIndex, -1);
    QTRY_COMPARE(hub->backendSocket->state(), QAbstractSocket::UnconnectedState);
    QCOMPARE(hub->settings->autoRun, autoRun);
    // Only a bad username or password makes the hub forget the password. For the other codes the
    // credentials themselves may be right, so they are kept.
    if (code == -1)
        QCOMPARE(hub->settings->password, QString());
    else
        QCOMPARE(hub->settings->password, QStringLiteral("s3cret-pw"));
    {
        QSettings store(QSettings::IniFormat, QSettings::UserScope,
                        QCoreApplication::organizationName(),
                        QCoreApplication::applicationName());
        QVERIFY2(!store.contains(QStringLiteral("data1")), "login saved after a refusal");
    }
}

void tst_Logon::noHostShowsCheckInternet_data()
{
    QTest::addColumn<bool>("listening");
    QTest::addColumn<int>("identity");
    // For the stopped peer the identity plays no part, since its server is closed before the hub
    // connects. The other two rows listen, but with a certificate the hub must not accept.
    QTest::newRow("stopped peer") << false << int(TestCa::Server);
    QTest::newRow("untrusted certificate") << true << int(TestCa::Untrusted);
    QTest::newRow("certificate of another host") << true << int(TestCa::WrongHost);
}

void tst_Logon::noHostShowsCheckInternet()
{
    QFETCH(bool, listening);
    QFETCH(int, identity);
    stayOnLogonWindow();
    // The probe's only host is a peer that cannot be used.
    BackendPeer faulty;
    // Even the stopped peer listens first: that is how a port of its own is obtained. Closing the
    // server afterwards leaves a port where the connection is refused.
    QVERIFY(faulty.listen(TestCa::Identity(identity)));
    hub->settings->linkPort = faulty.port();
    if (!listening)
        faulty.server().close();

    QQuickWindow *logon = logonWin();
    QVERIFY(QTest::qWaitForWindowExposed(logon));
    QObject *busy = logon->findChild<QObject *>(QStringLiteral("busyInd"));
    QVERIFY(busy);
    // The login box must be filled and the busy indicator off before the press; otherwise the
    // button would act on a form that is not ready.
    QTRY_VERIFY(!logon->findChild<QObject *>(QStringLiteral("textLogin"))
                         ->property("text").toString().isEmpty());
    QTRY_VERIFY(!busy->property("visible").toBool());
    // A refused port fails within the press itself.
    QVERIFY(clickItem(logon, QStringLiteral("bLogIn")));
    QTRY_VERIFY(dialog(QStringLiteral("InfoDialog")));
    // Guarded, because closing may delete the dialog. The check after the press on "Close" accepts
    // a deleted dialog as well as a hidden one.
    QPointer<QQuickWindow> info = dialog(QStringLiteral("InfoDialog"));
    QCOMPARE(info->property("msgText").toString(),
             QStringLiteral("Please check the Internet and try again"));
    QCOMPARE(info->property("captionText").toString(), QStringLiteral("FATAL"));
    QCOMPARE(info->property("closeBtnText").toString(), QStringLiteral("Close"));
    QCOMPARE(info->property("autoCloseTime").toInt(), 0);
    QCOMPARE(info->property("closeApp").toBool(), false);
    QCOMPARE(info->property("hardClose").toBool(), false);
    QCOMPARE(info->modality(), Qt::WindowModal);
    QCOMPARE(info->transientParent(), logon);
    QVERIFY(info->isVisible());
    QObject *timer = info->findChild<QObject *>(QStringLiteral("autoCloseTimer"));
    QVERIFY(timer);
    // An auto-close time of 0 means no countdown at all, not one that fires at once; the dialog
    // waits for the user.
    QVERIFY(!timer->property("running").toBool());
    QVERIFY(!busy->property("visible").toBool());
    QVERIFY(!hub->mustLogon);
    QCOMPARE(hub->hostIndex, -1);
    // Nothing was logged on to: the certificate faults end the handshake.
    QTRY_COMPARE(hub->backendSocket->state(), QAbstractSocket::UnconnectedState);
    // Gives a late logon or a second dialog the chance to show itself before their absence is
    // checked.
    QCoreApplication::processEvents();
    QVERIFY(faulty.logons.isEmpty());
    QCOMPARE(logon->findChildren<QQuickWindow *>(QStringLiteral("InfoDialog")).size(), 1);
    QVERIFY(!TnData::appClosing);
    QVERIFY(!hub->closing);

    // Modal: a press on "Log In" behind it does nothing.
    const int attempts = logCount(QStringLiteral("Connecting to"));
    QVERIFY(clickItem(logon, QStringLiteral("bLogIn")));
    QCoreApplication::processEvents();
    QVERIFY(!busy->property("visible").toBool());
    QCOMPARE(logCount(QStringLiteral("Connecting to")), attempts);

    // "Close" leaves the program on the logon window.
    QVERIFY(clickItem(info, QStringLiteral("closeButton")));
    QTRY_VERIFY(!info || !info->isVisible());
    QVERIFY(!hub->closing);
    QVERIFY(!TnData::appClosing);
    QCOMPARE(logonWin(), logon);
    QVERIFY(logon->isVisible());

    // The next "Log In" starts again from the first host and logs on.
    hub->settings->linkPort = peer->port();
    // Same window, same hub, only the port differs: the failed attempt must leave nothing behind
    // that stops a new one. The index then goes from -1 to 0, the first host.
    QVERIFY(clickItem(logon, QStringLiteral("bLogIn")));
    QVERIFY(busy->property("visible").toBool());
    QTRY_COMPARE_WITH_TIMEOUT(peer->logons.size(), 1, 10000);
    QTRY_VERIFY(hub->isAuth);
    QCOMPARE(hub->hostIndex, 0);
    QVERIFY(faulty.logons.isEmpty());
}

void tst_Logon::forceLogonQuestionRound_data()
{
    QTest::addColumn<int>("code");
    // Both codes lead to the question here. Code -6 does so only for a hub that has not been
    // logged on yet; after a success the same code means a takeover, which has its own test.
    QTest::newRow("already connected") << -4;
    QTest::newRow("connected elsewhere, first logon") << -6;
}

void tst_Logon::forceLogonQuestionRound()
{
    QFETCH(int, code);
    // One code for one logon: the first is refused with it, and the second, after "Yes", is
    // accepted.
    peer->logonCodes = {code};
    QVERIFY(connectToPeer());
    QTRY_VERIFY(dialog(QStringLiteral("QuestionDialog")));
    QQuickWindow *question = dialog(QStringLiteral("QuestionDialog"));
    QCOMPARE(question->property("dialog_code").toString(), QStringLiteral("forceLogon"));
    QCOMPARE(question->property("msgText").toString(),
             QStringLiteral("You are already connected. Do you want to connect now and drop "
                            "other connection?"));
    QCOMPARE(question->property("captionText").toString(), QStringLiteral("WARNING"));
    QCOMPARE(question->property("yesBtnText").toString(), QStringLiteral("Yes"));
    QCOMPARE(question->property("noBtnText").toString(), QStringLiteral("No"));
    QCOMPARE(question->property("defaultChoise").toInt(), 0);
    QVERIFY(!dialog(QStringLiteral("InfoDialog")));
    QVERIFY(!hub->isAuth);
    QVERIFY(!TnData::appClosing);

    // "Yes": the logon document logs on again with force-logon 1.
    QTRY_VERIFY(!logonWin()->findChild<QObject *>(QStringLiteral("textLogin"))
                         ->property("text").toString().isEmpty());
    // Calls the QML function directly instead of clicking. The argument is passed as a QVariant
    // because that is how an untyped QML parameter appears to C++.
    QVERIFY(QMetaObject::invokeMethod(question, "answer", Q_ARG(QVariant, true)));
    QTRY_COMPARE_WITH_TIMEOUT(peer->logons.size(), 2, 10000);
    const QList<MessageField> second = peer->logons.at(1);
    QCOMPARE(fieldValue(second, TnMessage::ocfForceLogon), QStringLiteral("1"));
    QCOMPARE(decipher(fieldValue(second, TnMessage::ocfLogin), peer->authCode),
             QStringLiteral("alice"));
    QTRY_VERIFY(hub->isAuth);
    // Only that one logon forces.
    QCOMPARE(hub->forceLogon, 0);
}

void tst_Logon::takeoverEndsTheRun_data()
{
    QTest::addColumn<bool>("hardCloseMessage");
    QTest::newRow("code -6 after a success") << false;
    QTest::newRow("takeover message") << true;
}

void tst_Logon::takeoverEndsTheRun()
{
    QFETCH(bool, hardCloseMessage);
    QVERIFY(connectToPeer());
    QTRY_VERIFY(hub->isAuth);
    TnMessage m;
    if (hardCloseMessage) {
        m.setType(TnMessage::ocaHardClose);
    } else {
        // A logon reply that the hub did not ask for, sent while it is logged on. It must have the
        // same effect as the takeover message, apart from the hardClose property checked below.
        m.setType(TnMessage::ocaLogonRep);
        m.addInt(TnMessage::ocfLogonCode, -6);
    }
    QVERIFY(peer->lastLink()->send(m));
    QTRY_VERIFY(dialog(QStringLiteral("InfoDialog")));
    QQuickWindow *info = dialog(QStringLiteral("InfoDialog"));
    QCOMPARE(info->property("msgText").toString(),
             QStringLiteral("You connected from another computer"));
    QCOMPARE(info->property("captionText").toString(), QStringLiteral("FATAL"));
    QCOMPARE(info->property("autoCloseTime").toInt(), 10);
    QVERIFY(info->property("closeApp").toBool());
    QCOMPARE(info->property("hardClose").toBool(), hardCloseMessage);
    QVERIFY(!dialog(QStringLiteral("QuestionDialog")));
    QVERIFY(TnData::appClosing);
    QVERIFY(!hub->isAuth);
    QTRY_COMPARE(hub->backendSocket->state(), QAbstractSocket::UnconnectedState);
    // Nothing reconnects.
    hub->reconnectDialogShow();
    QCOMPARE(hub->backendSocket->state(), QAbstractSocket::UnconnectedState);
    QCOMPARE(peer->logons.size(), 1);
}

void tst_Logon::typesWithoutHandlerAreDropped()
{
    QVERIFY(connectToPeer());
    QTRY_VERIFY(hub->isAuth);
    // One type that has a name but travels from hub to backend, and one number that has no name in
    // this test. Neither may disturb the link.
    for (int type : {int(TnMessage::ocaLogon), 999}) {
        TnMessage m;
        m.setType(type);
        QVERIFY(peer->lastLink()->send(m));
    }
    // A time reply after them shows they were read and passed over.
    TnMessage time;
    time.setType(TnMessage::ocaTimeRep);
    time.addDateTimeMs(TnMessage::ocfDateTime,
                       fakeNow.addSecs(-3600));
    QVERIFY(peer->lastLink()->send(time));
    // Messages on one link arrive in order, so a changed offset proves that both earlier ones were
    // read. An hour's difference is 3600000 ms, well above the bound of 3000000.
    QTRY_VERIFY(hub->serverTimeOffsetMs > 3000 * 1000);
    QVERIFY(hub->isAuth);
    QCOMPARE(hub->backendSocket->state(), QAbstractSocket::ConnectedState);
    QCOMPARE(peer->logons.size(), 1);

    // Not ready: the hub closes the link.
    TnMessage notReady;
    notReady.setType(TnMessage::ocaSrvNotReady);
    QVERIFY(peer->lastLink()->send(notReady));
    QTRY_COMPARE(hub->backendSocket->state(), QAbstractSocket::UnconnectedState);
}

void tst_Logon::userInfoKeepsPhoneAlertsOn_data()
{
    QTest::addColumn<int>("mobAlert");
    QTest::newRow("phone alerts on") << 1;
    QTest::newRow("phone alerts off") << 0;
}

// The user's phone-alert choice survives the settings taken in after the logon, and the
// alert dialog applied afterwards sends it back unchanged.
void tst_Logon::userInfoKeepsPhoneAlertsOn()
{
    QFETCH(int, mobAlert);
    CatalogOptions options;
    options.checkLogin = false;
    options.mobAlert = mobAlert;
    installCatalog(*peer, options);
    // The saved settings groups arrive after the user information, as from the backend.
    connect(hub.get(), &TnData::sig_BackendMessage, hub.get(), [this](const TnMessage &m) {
        if (m.type() == TnMessage::ocaUserInfo) {
            markOtherAreasReady(hub->logonProcState);
            hub->startAfterLogon();
        }
    });
    QVERIFY(connectToPeer());
    QTRY_VERIFY_WITH_TIMEOUT(hub->logonProcState.completed, 10000);
    QCOMPARE(hub->mobileAlertsOn, mobAlert);
    QCOMPARE(hub->mobileTradeAlertsOn, 1);
    // The number from the user information has to reach the alert settings as a boolean: 1 gives
    // true, 0 gives false. The trade alerts are on in both rows, which shows that the two choices
    // are not mixed up.
    QCOMPARE(hub->alertProp.getBool(QStringLiteral("MobileLocal")), mobAlert == 1);
    QVERIFY(hub->alertProp.getBool(QStringLiteral("MobileTrades")));

    hub->soundPropToJson(false);
    QTRY_COMPARE(peer->countOfType(TnMessage::ocaSaveAlertSendProp), 1);
    PeerLink *link = peer->lastLink();
    QString choice;
    // Walks the messages of the last link and keeps the text of the matching one. If the field
    // were missing, the choice would stay empty and the comparison below would fail.
    for (int i = 0; i < link->messageCount(); ++i) {
        if (link->message(i).type() == TnMessage::ocaSaveAlertSendProp)
            link->message(i).getString(TnMessage::ocfText, choice);
    }
    // With phone alerts off the expected text is {"mob_alert":0,"mob_alert_trade":1}: the choice
    // goes out as a number, and an off value is written and not left out.
    QCOMPARE(choice, QStringLiteral(R"({"mob_alert":%1,"mob_alert_trade":1})").arg(mobAlert));
}

void tst_Logon::checkTickSendsPhoneAlerts_data()
{
    QTest::addColumn<bool>("logOn");
    QTest::addColumn<int>("queued");
    QTest::addColumn<QString>("sent");

    // The keys are in alphabetical order, and the quote and backslash in the symbol arrive
    // escaped: BTC"X\Y becomes BTC\"X\\Y. The second alert has no time set, so its "d" is an empty
    // string.
    QTest::newRow("two queued")
            << true << 2
            << QStringLiteral(R"([{"at":"Price","av":"101.75","b":"Price Above 101.5",)"
                              R"("d":"15/12/2026 05:00:00","m":"MW","s":"BTC\"X\\Y"},)"
                              R"({"at":"Volume","av":"50","b":"Above 50","d":"","m":"TS",)"
                              R"("s":"ES"}])");
    QTest::newRow("empty queue") << true << 0 << QString();
    QTest::newRow("not logged on") << false << 2 << QString();
}

// The check tick sends the queued phone alerts in one 364 and empties the queue.
void tst_Logon::checkTickSendsPhoneAlerts()
{
    QFETCH(bool, logOn);
    QFETCH(int, queued);
    QFETCH(QString, sent);

    CatalogOptions options;
    options.checkLogin = false;
    options.mobAlert = 1;
    installCatalog(*peer, options);
    // A silent peer accepts the link but does not answer, so the hub is connected without being
    // logged on. That is why this row waits for the link alone and not for a logon.
    if (!logOn)
        peer->setMode(BackendPeer::Silent);
    connectToLoopbackPeer(*hub);
    if (logOn) {
        // Waiting for isAuth is not enough: the phone-alert choice arrives with the user
        // information, and until then the alerts might not be queued.
        QTRY_VERIFY_WITH_TIMEOUT(hub->isAuth && hub->logonProcState.userInfoReady, 10000);
        QCOMPARE(hub->mobileAlertsOn, 1);
    } else {
        QTRY_VERIFY_WITH_TIMEOUT(peer->lastLink(), 10000);
        // No user information arrives in this row, so the choice is set by hand. It leaves the
        // missing logon as the reason why nothing is sent.
        hub->mobileAlertsOn = 1;
    }

    AlertLogItem first;
    first.message = QStringLiteral("Price Above 101.5");
    first.winName = QStringLiteral("MW");
    first.symbolName = QStringLiteral(R"(BTC"X\Y)");
    first.typeName = QStringLiteral("Price");
    first.valueText = QStringLiteral("101.75");
    first.time = fakeNow;
    AlertLogItem second;
    second.message = QStringLiteral("Above 50");
    second.winName = QStringLiteral("TS");
    second.symbolName = QStringLiteral("ES");
    second.typeName = QStringLiteral("Volume");
    second.valueText = QStringLiteral("50");
    const AlertLogItem items[] = {first, second};
    for (int i = 0; i < queued; ++i)
        hub->addMobileAlert(items[i]);
    QCOMPARE(hub->mobileAlertQueue.size(), queued);

    // Called directly, since init() stopped the timer.
    hub->on_checkTimer();
    if (!logOn) {
        // Without a logon the alerts stay queued for a later tick. They must not move to the
        // unsent messages either, or they could go out twice after the logon.
        QCOMPARE(hub->mobileAlertQueue.size(), queued);
        QVERIFY(hub->unsentMessages.isEmpty());
        QVERIFY(hub->pendingRequests.isEmpty());
        QVERIFY(peer->received().isEmpty());
        return;
    }
    QVERIFY(hub->mobileAlertQueue.isEmpty());
    // A ping after the tick: when its answer is back, the peer has read all before it.
    const int pings = peer->countOfType(TnMessage::oraPing);
    TnMessage ping;
    ping.setType(TnMessage::oraPing);
    QVERIFY(hub->sendMessage(ping));
    QTRY_COMPARE(peer->countOfType(TnMessage::oraPing), pings + 1);
    QCOMPARE(peer->mobileAlerts, sent.isEmpty() ? QStringList() : QStringList{sent});
    QCOMPARE(peer->countOfType(TnMessage::ocaUserMobileAlert), sent.isEmpty() ? 0 : 1);
    for (const BackendPeer::Received &r : peer->received()) {
        // The alert message goes out as a numbered request, so its request id must be set and
        // positive.
        if (r.type == TnMessage::ocaUserMobileAlert)
            QVERIFY(r.reqId > 0);
    }
    // A second tick has nothing left to send.
    hub->on_checkTimer();
    QVERIFY(hub->sendMessage(ping));
    QTRY_COMPARE(peer->countOfType(TnMessage::oraPing), pings + 2);
    QCOMPARE(peer->countOfType(TnMessage::ocaUserMobileAlert), sent.isEmpty() ? 0 : 1);
}

void tst_Logon::restoreWithoutProbedHostFailsAtOnce()
{
    stayOnLogonWindow();
    {
        QMutexLocker lock(&hub->utils->serverMutex);
        // Emptying the list leaves the hub without a host to ask. The lock ends with this block,
        // so it is not held while clickRestorePwd() runs.
        hub->utils->serverStateList.clear();
    }
    QVERIFY(!hub->clickRestorePwd(QStringLiteral("alice")));
    QCoreApplication::processEvents();
    QVERIFY(peer->server().links().isEmpty());
    // No wait cursor may remain after the early return; it would otherwise stay over the whole
    // application.
    QVERIFY(!QGuiApplication::overrideCursor());
}

void tst_Logon::restoreSendsOneRequest_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("login");

    QTest::newRow("known login") << "alice" << "alice";
    // The hub cannot know whether the login exists, so the request goes out and counts as sent in
    // the same way.
    QTest::newRow("login the backend does not know") << "nobody" << "nobody";
    // The characters U+0001 and U+0002 within the typed login are removed before sending: "al",
    // U+0001, "ic", U+0002, "e" arrives as "alice".
    QTest::newRow("separators stripped")
            << QStringLiteral("al") + QChar(0x0001) + QStringLiteral("ic") + QChar(0x0002)
                       + QStringLiteral("e")
            << "alice";
}

void tst_Logon::restoreSendsOneRequest()
{
    stayOnLogonWindow();
    QFETCH(QString, typed);
    QFETCH(QString, login);
    QVERIFY(hub->clickRestorePwd(typed));
    QVERIFY(!QGuiApplication::overrideCursor());
    QTRY_COMPARE(peer->restoreRequests.size(), 1);
    QCOMPARE(peer->restoreRequests.first().login, login);
    QVERIFY(peer->restoreRequests.first().hashOk);
    // On a link of its own, which it closes; the backend link is not opened.
    QCOMPARE(peer->countOfType(TnMessage::ocaRestorePwd), 1);
    QCOMPARE(peer->received().size(), 1);
    // The backend socket does not even exist yet: the reset request must not create it.
    QVERIFY(!hub->backendSocket);
    // The link may be closed or already gone from the peer's list, depending on how far the peer
    // has got; either shows that the hub has ended it.
    QTRY_VERIFY(!peer->lastLink() || !peer->lastLink()->isConnected());
}

void tst_Logon::restoreFails_data()
{
    QTest::addColumn<QString>("fault");

    QTest::newRow("peer stopped") << "stopped";
    QTest::newRow("silent peer") << "silent";
    QTest::newRow("untrusted certificate") << "untrusted";
    QTest::newRow("certificate of another host") << "wronghost";
}

void tst_Logon::restoreFails()
{
    stayOnLogonWindow();
    QFETCH(QString, fault);
    BackendPeer other;
    if (fault == QLatin1String("stopped")) {
        // Destroying the peer closes its port, while the hub's settings still point to it. From
        // here on the pointer is null, which is why the check below asks for it first.
        peer.reset();
    } else if (fault == QLatin1String("silent")) {
        peer->setMode(BackendPeer::Silent);
    } else {
        QVERIFY(other.listen(fault == QLatin1String("untrusted") ? TestCa::Untrusted
                                                                : TestCa::WrongHost));
        hub->settings->linkPort = other.port();
    }
    // The failure is known when the call returns, in the silent case as well, so no waiting is
    // needed before the cursor is checked.
    QVERIFY(!hub->clickRestorePwd(QStringLiteral("alice")));
    QVERIFY(!QGuiApplication::overrideCursor());
    QCoreApplication::processEvents();
    if (peer)
        QVERIFY(peer->restoreRequests.isEmpty());
    QVERIFY(other.restoreRequests.isEmpty());
    QCOMPARE(other.countOfType(TnMessage::ocaRestorePwd), 0);
    // The certificate rows must also name TLS as the cause in the log. The other two fail without
    // a certificate being at fault, so the line is not expected there.
    if (fault == QLatin1String("untrusted") || fault == QLatin1String("wronghost"))
        QVERIFY(logContains(QStringLiteral("TLS error, password reset link")));
}

void tst_Logon::forgotPasswordShowsTheResult_data()
{
    QTest::addColumn<bool>("peerUp");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("caption");

    QTest::newRow("sent") << true
                          << "We sent email instructions on how to reset your password."
                          << "INFO";
    QTest::newRow("peer stopped") << false << "Request error. Please try again." << "WARNING";
}

void tst_Logon::forgotPasswordShowsTheResult()
{
    stayOnLogonWindow();
    QFETCH(bool, peerUp);
    QFETCH(QString, text);
    QFETCH(QString, caption);
    if (!peerUp)
        peer.reset();
    // The login typed into the logon window's reset input.
    QVERIFY(QMetaObject::invokeMethod(logonWin(), "inputDialogResult",
                                      Q_ARG(QString, QStringLiteral("restorePwd")),
                                      Q_ARG(bool, true), Q_ARG(QString, QStringLiteral(" bob "))));
    QTRY_VERIFY(dialog(QStringLiteral("InfoDialog")));
    QQuickWindow *info = dialog(QStringLiteral("InfoDialog"));
    QCOMPARE(info->property("msgText").toString(), text);
    QCOMPARE(info->property("captionText").toString(), caption);
    if (peerUp) {
        QTRY_COMPARE(peer->restoreRequests.size(), 1);
        QCOMPARE(peer->restoreRequests.first().login, QStringLiteral("bob"));
        QVERIFY(peer->restoreRequests.first().hashOk);
    }
}

bool tst_Logon::logOnToPeer()
{
    // Two steps: the logon message arrives at the peer, then the hub takes in the reply. If the
    // first fails, the second is not waited for.
    return connectToPeer() && QTest::qWaitFor([this] { return bool(hub->isAuth); }, 10000);
}

QList<QList<MessageField>> tst_Logon::received(int type) const
{
    QList<QList<MessageField>> out;
    // Looks at the newest link only, so messages sent before a reconnect are not included. With no
    // link at all the result is an empty list.
    if (PeerLink *link = peer->lastLink()) {
        for (int i = 0; i < link->messageCount(); ++i) {
            if (link->message(i).type() == type)
                out.append(link->message(i).fields());
        }
    }
    return out;
}

bool tst_Logon::settle()
{
    const int pings = peer->countOfType(TnMessage::oraPing);
    TnMessage ping;
    ping.setType(TnMessage::oraPing);
    hub->sendMessage(ping);
    // Tests use this before checking that something was not sent. False after 5 s means that the
    // ping did not arrive, and then the absence of a message proves nothing, so callers verify the
    // result.
    return QTest::qWaitFor([&] { return peer->countOfType(TnMessage::oraPing) > pings; }, 5000);
}

void tst_Logon::ownPasswordChange_data()
{
    QTest::addColumn<bool>("savePwd");
    QTest::newRow("saving on") << true;
    QTest::newRow("saving off") << false;
}

void tst_Logon::ownPasswordChange()
{
    QFETCH(bool, savePwd);
    const QString newPwd = QStringLiteral("n3w-Passw0rd");
    hub->settings->savePwd = savePwd;
    // Attached before the logon, because the logon itself leads to a save. That one is waited for
    // below, so that the next increase of the count belongs to what follows the password change.
    QSignalSpy saved(hub->settings, &TnSettings::sig_PasswordSaved);
    QVERIFY(logOnToPeer());
    // The logon's own save of the login.
    QTRY_COMPARE_WITH_TIMEOUT(saved.count(), 1, 15000);

    // Minus one selects the user's own logon password; any other number is taken as the id of an
    // exchange connection.
    hub->changePwd(-1, newPwd);
    QTRY_COMPARE(received(TnMessage::ocaChangeUserPassword).size(), 1);
    const QList<MessageField> sent = received(TnMessage::ocaChangeUserPassword).first();
    QCOMPARE(fieldValue(sent, TnMessage::ocfText), newPwd);
    QVERIFY(fieldValue(sent, TnMessage::ocfReqId).toInt() > 0);
    QCOMPARE(hub->settings->password, newPwd);
    // Blanks around the typed text are ignored in the comparison, and the old password stops being
    // valid as soon as the change has been sent.
    QVERIFY(hub->isCurrentPwd(-1, QStringLiteral(" n3w-Passw0rd ")));
    QVERIFY(!hub->isCurrentPwd(-1, QStringLiteral("s3cret-pw")));
    // Logged with the password masked.
    QVERIFY(logContains(QStringLiteral("Password change")));
    QVERIFY(logContains(QStringLiteral("500=*****")));
    QVERIFY(!logContains(newPwd));

    // The next logon carries the new password.
    peer->dropAll();
    QTRY_VERIFY(!hub->isAuth);
    QVERIFY(connectToPeer());
    QCOMPARE(decipher(fieldValue(peer->logons.last(), TnMessage::ocfPwd), peer->authCode), newPwd);

    QTRY_COMPARE_WITH_TIMEOUT(saved.count(), 2, 15000);
    // Reading back needs the desktop's secret store, which is reached over the session bus. The
    // checks above have run by now, so skipping loses just the part about the store.
    if (!qEnvironmentVariableIsSet("DBUS_SESSION_BUS_ADDRESS"))
        QSKIP("No session bus: the secret store is not there to read back");
    TnSettings again(nullptr, hub->settings->userId);
    QSignalSpy loaded(&again, &TnSettings::sig_PasswordLoaded);
    // Loading may be finished before the spy is attached, in which case the signal would never be
    // seen. The flag is therefore asked first.
    QVERIFY(again.passwordLoaded || loaded.wait(15000));
    QVERIFY(again.secretStoreAvailable);
    // With saving off, a fresh settings object must find no password, even though the running hub
    // still uses the new one.
    QCOMPARE(again.password, savePwd ? newPwd : QString());
}

void tst_Logon::ownPasswordChangeRefusedWhileLoggedOff()
{
    const int reqId = hub->nextReqId;
    hub->changePwd(-1, QStringLiteral("n3w-Passw0rd"));
    QCOMPARE(hub->settings->password, QStringLiteral("s3cret-pw"));
    // The request counter has not moved, so no request was even prepared. Together with the two
    // empty lists this shows that the change was refused and not put off until the logon.
    QCOMPARE(hub->nextReqId, reqId);
    QVERIFY(hub->unsentMessages.isEmpty());
    QVERIFY(hub->pendingRequests.isEmpty());
    QTRY_VERIFY(dialog(QStringLiteral("InfoDialog")));
    QCOMPARE(dialog(QStringLiteral("InfoDialog"))->property("msgText").toString(),
             QStringLiteral("Request error. Please try again."));

    // Once logged on nothing of it follows: the first logon carries the old password.
    QVERIFY(logOnToPeer());
    QCOMPARE(decipher(fieldValue(peer->logons.first(), TnMessage::ocfPwd), peer->authCode),
             QStringLiteral("s3cret-pw"));
    // Once the ping has arrived, anything held back since before the logon would have arrived too,
    // so the empty result below is conclusive.
    QVERIFY(settle());
    QVERIFY(received(TnMessage::ocaChangeUserPassword).isEmpty());
}

void tst_Logon::connectionPasswordChange()
{
    ExchConnItem conn;
    conn.id = 501;
    conn.pwd = QStringLiteral("gate-old");
    hub->exchConnModel->addRow(conn);
    // Outer white space is ignored, a tab included, while upper and lower case count.
    QVERIFY(hub->isCurrentPwd(501, QStringLiteral(" gate-old\t")));
    QVERIFY(!hub->isCurrentPwd(501, QStringLiteral("GATE-OLD")));
    // An unknown connection matches nothing, not even the empty password; its missing entry must
    // not pass for a connection with an empty one.
    QVERIFY(!hub->isCurrentPwd(502, QString()));
    QVERIFY(logOnToPeer());

    hub->changePwd(501, QStringLiteral("gate-new-1"));
    QTRY_COMPARE(received(TnMessage::ocaChangePwdGate).size(), 1);
    const QList<MessageField> sent = received(TnMessage::ocaChangePwdGate).first();
    QCOMPARE(fieldValue(sent, TnMessage::ocfId), QStringLiteral("501"));
    QCOMPARE(fieldValue(sent, TnMessage::ocfPwd), QStringLiteral("gate-new-1"));
    QVERIFY(fieldValue(sent, TnMessage::ocfReqId).toInt() > 0);
    // The connection's row takes the new password at once, while the user's logon password in the
    // next line stays as it was.
    QVERIFY(hub->isCurrentPwd(501, QStringLiteral("gate-new-1")));
    QCOMPARE(hub->settings->password, QStringLiteral("s3cret-pw"));
    QVERIFY(logContains(QStringLiteral("502=*****")));
    QVERIFY(!logContains(QStringLiteral("gate-new-1")));
    QVERIFY(received(TnMessage::ocaChangeUserPassword).isEmpty());
}

void tst_Logon::riskAndFeeMessagesReachTheBackend()
{
    installAccounts(*peer);
    QVERIFY(logOnToPeer());
    QTRY_VERIFY(hub->getAccount(1001));
    QSignalSpy rowChanged(hub->accountModel, &QAbstractItemModel::dataChanged);
    TnTrading *t = hub->trading;

    // The fourth-from-start limit values are easy to mix up in this long list, so two of them are
    // followed to their keys: 500 must arrive as rc_day_lm and 300 as rc_cash_instr. Both travel
    // as JSON strings, not as numbers.
    t->setupRms(1001, 1, 500, 0, 0, 1, 300, 15, 1, 0, 0, 0, 0);
    QTRY_COMPARE(received(TnMessage::ocaRmsSetup).size(), 1);
    const QJsonObject limits = QJsonDocument::fromJson(
            fieldValue(received(TnMessage::ocaRmsSetup).first(), TnMessage::ocfText).toUtf8())
                                       .object();
    QCOMPARE(limits.value(QLatin1String("aid")), QJsonValue(QStringLiteral("1001")));
    QCOMPARE(limits.value(QLatin1String("rc_day_lm")), QJsonValue(QStringLiteral("500")));
    QCOMPARE(limits.value(QLatin1String("rc_cash_instr")), QJsonValue(QStringLiteral("300")));
    // The hub's own account is changed along with the message, and the model announces exactly one
    // changed row, the one of this account.
    QCOMPARE(hub->getAccount(1001)->rcCashInstr, 300);
    QCOMPARE(rowChanged.count(), 1);
    QCOMPARE(rowChanged.first().at(0).toModelIndex().row(), hub->accountIndex(1001));

    t->setRmsPwd(1001, QStringLiteral(" lock "));
    QTRY_COMPARE(received(TnMessage::ocaRmsSetPwd).size(), 1);
    // The blanks around " lock " are dropped before hashing, so the hash of "lock" is what has to
    // arrive.
    const QString hash = TnTrading::rmsPwdHash(QStringLiteral("lock"));
    QCOMPARE(fieldValue(received(TnMessage::ocaRmsSetPwd).first(), TnMessage::ocfText),
             QStringLiteral("{\"aid\":\"1001\",\"pwd\":\"%1\"}").arg(hash));
    QVERIFY(t->checkRmsPwd(1001, QStringLiteral("lock")));
    QCOMPARE(rowChanged.count(), 2);
    // The view learns only that a password is set.
    const QModelIndex row = hub->accountModel->index(hub->accountIndex(1001), 0);
    // The role gives true and not the hash, so a view cannot show or pass on the password's hash.
    QCOMPARE(hub->accountModel->data(row, Qt::UserRole + 3), QVariant(true));
    QVERIFY(!logContains(hash));

    // Fee rows take their names from the instrument list when it knows the instrument.
    const auto instrument = [this](int id, const char *symbol) {
        auto *s = new TnSymbolItem;
        s->id = id;
        s->symbol = QLatin1String(symbol);
        s->exchName = QStringLiteral("CME");
        QList<TnSymbolItem *> &items = hub->symbolList.items;
        items.append(s);
        std::sort(items.begin(), items.end(),
                  [](const TnSymbolItem *a, const TnSymbolItem *b) { return a->id < b->id; });
    };
    instrument(900002, "ESZ6");
    FeeSymbolModel &fees = t->symbolFee;
    QAbstractItemModelTester tester(&fees, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QSignalSpy named(&fees, &QAbstractItemModel::dataChanged);
    QVERIFY(!hub->getSymbolItem(900001));
    // The hub does not know this instrument yet. The fee is accepted all the same; its row stays
    // without a name, and no change of a name is announced.
    QCOMPARE(t->symbolFeeEdit(900001, 1, QStringLiteral("2.5")), 0);
    QCOMPARE(named.count(), 0);
    // The newer fee goes to the front: 900002 takes row 0 and the earlier, nameless 900001 moves
    // to row 1, as the next two lines show.
    QCOMPARE(t->symbolFeeEdit(900002, 2, QStringLiteral("3")), 0);
    QCOMPARE(fees.data(fees.index(0), Qt::DisplayRole).toString(), QStringLiteral("ESZ6 (CME)"));
    QCOMPARE(fees.data(fees.index(1), Qt::DisplayRole).toString(), QString());
    QCOMPARE(named.count(), 1);
    QCOMPARE(named.first().at(0).toModelIndex().row(), 0);
    // There is no fee for 77, so nothing may be sent. After settle() the peer must have exactly
    // two saves, one for each edit.
    t->symbolFeeDel(77);
    QVERIFY(settle());
    const QList<QList<MessageField>> saved = received(TnMessage::ocaSaveSymbolFee);
    QCOMPARE(saved.size(), 2);
    // Each save carries the whole list, not just the edited row, with the newest entry first. The
    // fees are strings, the ids and types numbers.
    QCOMPARE(fieldValue(saved.last(), TnMessage::ocfText),
             QStringLiteral(R"([{"fee":"3","id":900002,"type":2},{"fee":"2.5","id":900001,"type":1}])"));

    // The list learns the other instrument: only that row is announced.
    instrument(900001, "NQZ6");
    named.clear();
    t->updateSymbolFeeNames();
    QCOMPARE(fees.data(fees.index(1), Qt::DisplayRole).toString(), QStringLiteral("NQZ6 (CME)"));
    QCOMPARE(named.count(), 1);
    QCOMPARE(named.first().at(0).toModelIndex().row(), 1);
    QCOMPARE(named.first().at(2).value<QList<int>>(), QList<int>{Qt::DisplayRole});
    // Running the update again with nothing new must not announce anything, so views are not
    // redrawn for names that did not change.
    t->updateSymbolFeeNames();
    QCOMPARE(named.count(), 1);
}

void tst_Logon::changePasswordDialog_data()
{
    QTest::addColumn<int>("connId");
    QTest::addColumn<QString>("oldPwd");
    QTest::addColumn<QString>("newPwd");
    QTest::addColumn<QString>("repPwd");
    QTest::addColumn<QString>("wrong");   // "incorrect password" shown: "x"
    QTest::addColumn<QString>("bad");     // the text under the new entries, when shown
    QTest::addColumn<QString>("sent");    // the password sent; empty: nothing

    QTest::newRow("incorrect password")
        << -1 << "s3cret-PW" << "abcdef" << "abcdef" << "x" << "" << "";
    QTest::newRow("old password with blanks around")
        << -1 << "  s3cret-pw " << "abcdef" << "abcdef" << "" << "" << "abcdef";
    QTest::newRow("password mismatch")
        << -1 << "s3cret-pw" << "abcdef" << "abcdeg" << "" << "password mismatch" << "";
    // "abc" and "abd" are both too short and also different. Only the mismatch may be shown, so
    // the comparison comes before the length check.
    QTest::newRow("mismatch before length")
        << -1 << "s3cret-pw" << "abc" << "abd" << "" << "password mismatch" << "";
    QTest::newRow("five characters")
        << -1 << "s3cret-pw" << "abcde" << "abcde" << "" << "password is too short" << "";
    // The length counts after trimming: "   abcde  " has ten characters but only five remain, one
    // fewer than the minimum of six shown by the next row.
    QTest::newRow("five characters inside blanks")
        << -1 << "s3cret-pw" << "   abcde  " << " abcde " << "" << "password is too short" << "";
    QTest::newRow("six characters")
        << -1 << "s3cret-pw" << "a1b2c3" << "a1b2c3" << "" << "" << "a1b2c3";
    QTest::newRow("only outer blanks differ")
        << -1 << "s3cret-pw" << " new-pass" << "new-pass  " << "" << "" << "new-pass";
    QTest::newRow("connection")
        << 501 << "gate-old" << "gate-new-1" << "gate-new-1" << "" << "" << "gate-new-1";
    // For a connection the old password is that connection's own. The logon password, right for
    // the user, must be refused here.
    QTest::newRow("connection, logon password typed")
        << 501 << "s3cret-pw" << "gate-new-1" << "gate-new-1" << "x" << "" << "";
}

QQuickWindow *tst_Logon::openPwdDialog(QObject *host, int connId)
{
    QVariant dlg;
    // openDialog is a QML function, so argument and result travel as QVariant. Null is returned
    // when the call fails and also when the result is not a window.
    if (!QMetaObject::invokeMethod(host, "openDialog", Q_RETURN_ARG(QVariant, dlg),
                                   Q_ARG(QVariant, connId)))
        return nullptr;
    return qobject_cast<QQuickWindow *>(dlg.value<QObject *>());
}

void tst_Logon::changePasswordDialog()
{
    QFETCH(int, connId);
    QFETCH(QString, oldPwd);
    QFETCH(QString, newPwd);
    QFETCH(QString, repPwd);
    QFETCH(QString, wrong);
    QFETCH(QString, bad);
    QFETCH(QString, sent);
    ExchConnItem conn;
    conn.id = 501;
    conn.pwd = QStringLiteral("gate-old");
    hub->exchConnModel->addRow(conn);
    QVERIFY(logOnToPeer());

    QQmlComponent component(engine.get(), QUrl::fromLocalFile(QFINDTESTDATA("../data/changepwdhost.qml")));
    std::unique_ptr<QObject> host(component.create());
    QVERIFY2(host, qPrintable(component.errorString()));
    // The dialog deletes itself after a successful change, so it is held by a guarded pointer that
    // turns null and can be waited for.
    QPointer<QQuickWindow> dlg = openPwdDialog(host.get(), connId);
    QVERIFY(dlg);
    QCOMPARE(dlg->property("captionText").toString(), QStringLiteral("CHANGE PASSWORD"));
    QCOMPARE(dlg->title(), QStringLiteral("Change Password"));
    QCOMPARE(dlg->property("connId").toInt(), connId);
    // Looks the item up afresh at each call and uses the dialog's pointer, so it may be called
    // only while the dialog exists.
    const auto item = [&dlg](const char *name) {
        return itemNamed(dlg->contentItem(), QLatin1String(name));
    };
    for (const char *name : {"txtCurr", "txtNew", "txtRep", "txtWrongPwd", "txtBadPwd", "bApply"})
        QVERIFY2(item(name), name);
    QTRY_VERIFY(item("txtCurr")->hasActiveFocus());
    for (const char *name : {"txtCurr", "txtNew", "txtRep"}) {
        QCOMPARE(item(name)->property("maximumLength").toInt(), 100);
        QCOMPARE(item(name)->property("echoMode").toInt(), 2); // TextInput.Password
        // The limit has to hold for text set from code as well: of 120 characters, 100 remain.
        item(name)->setProperty("text", QString(120, QLatin1Char('p')));
        QCOMPARE(item(name)->property("text").toString().size(), 100);
    }
    QVERIFY(!item("txtWrongPwd")->isVisible());
    QVERIFY(!item("txtBadPwd")->isVisible());

    item("txtCurr")->setProperty("text", oldPwd);
    item("txtNew")->setProperty("text", newPwd);
    item("txtRep")->setProperty("text", repPwd);
    QQuickItem *apply = item("bApply");
    QTest::mouseClick(dlg, Qt::LeftButton, Qt::NoModifier,
                      apply->mapToScene(QPointF(apply->width() / 2, apply->height() / 2)).toPoint());
    // The press has been handled and anything it sent has arrived, so the number of messages below
    // is final for the rejected rows too.
    QVERIFY(settle());

    const int type = connId == -1 ? TnMessage::ocaChangeUserPassword : TnMessage::ocaChangePwdGate;
    const int field = connId == -1 ? TnMessage::ocfText : TnMessage::ocfPwd;
    const QList<QList<MessageField>> got = received(type);
    const QVariantList results = host->property("results").toList();
    if (!sent.isEmpty()) {
        QCOMPARE(got.size(), 1);
        QCOMPARE(fieldValue(got.first(), field), sent);
        QTRY_VERIFY(!dlg);
        // The host is told of the result only for a connection; changing the user's own password
        // leaves its list empty.
        QCOMPARE(results, connId == -1 ? QVariantList() : QVariantList{1});
        return;
    }
    QVERIFY(got.isEmpty());
    QVERIFY(results.isEmpty());
    QVERIFY(dlg && dlg->isVisible());
    QCOMPARE(item("txtWrongPwd")->isVisible(), !wrong.isEmpty());
    QCOMPARE(item("txtBadPwd")->isVisible(), !bad.isEmpty());
    if (!bad.isEmpty())
        QCOMPARE(item("txtBadPwd")->property("text").toString(), bad);
    // A wrong old password empties only its field; a bad new one only the new entries.
    QCOMPARE(item("txtCurr")->property("text").toString(), wrong.isEmpty() ? oldPwd : QString());
    QCOMPARE(item("txtNew")->property("text").toString(), bad.isEmpty() ? newPwd : QString());
    QCOMPARE(item("txtRep")->property("text").toString(), bad.isEmpty() ? repPwd : QString());

    // The next press hides the old message first: only the new fault shows.
    item("txtCurr")->setProperty("text", connId == -1 ? "s3cret-pw" : "gate-old");
    item("txtNew")->setProperty("text", "abcdef");
    item("txtRep")->setProperty("text", "abcdeX");
    QTest::mouseClick(dlg, Qt::LeftButton, Qt::NoModifier,
                      apply->mapToScene(QPointF(apply->width() / 2, apply->height() / 2)).toPoint());
    QVERIFY(!item("txtWrongPwd")->isVisible());
    QCOMPARE(item("txtBadPwd")->property("text").toString(), QStringLiteral("password mismatch"));
}

void tst_Logon::changePasswordDialogEscSendsNothing()
{
    QVERIFY(logOnToPeer());
    QQmlComponent component(engine.get(), QUrl::fromLocalFile(QFINDTESTDATA("../data/changepwdhost.qml")));
    std::unique_ptr<QObject> host(component.create());
    QVERIFY2(host, qPrintable(component.errorString()));
    for (int connId : {-1, 501}) {
        QPointer<QQuickWindow> dlg = openPwdDialog(host.get(), connId);
        QVERIFY(dlg);
        QVERIFY(QTest::qWaitForWindowExposed(dlg));
        dlg->requestActivate();
        // Key events go to the active window, so Escape is pressed only after the dialog has
        // become active.
        QVERIFY(QTest::qWaitForWindowActive(dlg));
        QQuickItem *txtCurr = itemNamed(dlg->contentItem(), QStringLiteral("txtCurr"));
        QVERIFY(txtCurr);
        txtCurr->setProperty("text", "s3cret-pw");
        QTest::keyClick(dlg, Qt::Key_Escape);
        QTRY_VERIFY(!dlg);
    }
    // One ping after both dialogs is enough, since it travels behind anything that either of them
    // might have sent.
    QVERIFY(settle());
    QVERIFY(received(TnMessage::ocaChangeUserPassword).isEmpty());
    QVERIFY(received(TnMessage::ocaChangePwdGate).isEmpty());
    QVERIFY(host->property("results").toList().isEmpty());
}

void tst_Logon::changePasswordDotsFit_data()
{
    QTest::addColumn<QString>("pwd");
    QTest::newRow("demo password") << QStringLiteral("tarnex-demo");
    QTest::newRow("fourteen characters") << QStringLiteral("0123456789abcd");
}

// Every dot of a password of usual length shows whole inside its field.
void tst_Logon::changePasswordDotsFit()
{
    QFETCH(QString, pwd);
    QQmlComponent component(engine.get(), QUrl::fromLocalFile(QFINDTESTDATA("../data/changepwdhost.qml")));
    std::unique_ptr<QObject> host(component.create());
    QVERIFY2(host, qPrintable(component.errorString()));
    QPointer<QQuickWindow> dlg = openPwdDialog(host.get(), -1);
    QVERIFY(dlg);
    QVERIFY(QTest::qWaitForWindowExposed(dlg));
    for (const char *name : {"txtCurr", "txtNew", "txtRep"}) {
        QQuickItem *field = itemNamed(dlg->contentItem(), QLatin1String(name));
        QVERIFY2(field, name);
        field->setProperty("text", pwd);
        // The width left for the dots once both paddings are taken off: a field 160 wide with 8 on
        // each side has room for 144. Content wider than that would cut a dot at the edge.
        const qreal room = field->width() - field->property("leftPadding").toReal()
                           - field->property("rightPadding").toReal();
        const qreal used = field->property("contentWidth").toReal();
        QVERIFY2(used <= room, qPrintable(QStringLiteral("%1: %2 of %3")
                                              .arg(QLatin1String(name))
                                              .arg(used)
                                              .arg(room)));
    }
    dlg->close();
}

// Creates the application object and runs the private slots in the order of their declaration. The
// class is declared in a source file, so the moc output has to be included after it.
QTEST_MAIN(tst_Logon)
#include "tst_logon.moc"
