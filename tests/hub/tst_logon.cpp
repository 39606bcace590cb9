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

#include <QCoreApplication>
#include <QGuiApplication>
#include <QMutexLocker>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQuickWindow>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSettings>
#include <QSslSocket>
#include <QStandardPaths>
#include <QtTest>

#include <memory>

namespace {

QStringList g_log;
QtMessageHandler g_previousHandler = nullptr;

void recordMessage(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    g_log.append(text);
    if (g_previousHandler)
        g_previousHandler(type, context, text);
}

bool logContains(const QString &part)
{
    return std::any_of(g_log.begin(), g_log.end(),
                       [&part](const QString &line) { return line.contains(part); });
}

QString fieldValue(const QList<MessageField> &fields, int id)
{
    for (const MessageField &f : fields) {
        if (f.id == id)
            return f.value;
    }
    return QString();
}

QString decipher(const QString &value, const QString &authCode)
{
    const TnKeys keys = TnKeys::get();
    return TnUtils::decryptStr(value, keys.logonKeyHead + authCode + keys.logonKeyTail);
}

} // namespace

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

private:
    bool connectToPeer();
    // No logon of its own while the test runs (the logon window starts one on auto-run).
    void stayOnLogonWindow() { hub->settings->autoRun = false; }
    QQuickWindow *logonWin() const { return hub->rootWin(QStringLiteral("TnLogon")); }
    QQuickWindow *dialog(const QString &objectName) const;

    ProbePeer probe;
    std::unique_ptr<BackendPeer> peer;
    std::unique_ptr<QQmlApplicationEngine> engine;
    std::unique_ptr<TnData> hub;
    QDateTime fakeNow;
};

void tst_Logon::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setOrganizationName(QStringLiteral("TarnexTest"));
    QCoreApplication::setApplicationName(QStringLiteral("tst_logon"));
    TnQmlType::registerStyleSingleton();
    g_previousHandler = qInstallMessageHandler(recordMessage);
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
    store.setValue(QStringLiteral("BackendHosts"), QStringList{probe.hostEntry()});
    store.setValue(QStringLiteral("CaFile"), TestCa::caFile());
    store.sync();

    fakeNow = QDateTime(QDate(2026, 12, 15), QTime(5, 0), Qt::UTC);
    peer = std::make_unique<BackendPeer>();
    QVERIFY(peer->listen());
    engine = std::make_unique<QQmlApplicationEngine>();
    hub = std::make_unique<TnData>(nullptr, engine.get(), false);
    hub->checkTimer.stop();
    // The account models until the hub's constructor makes them.
    if (!hub->exchConnModel)
        hub->initAccounts();
    hub->clock = [this] { return fakeNow; };
    engine->rootContext()->setContextProperty(QStringLiteral("tndata"), hub.get());
    QTRY_VERIFY(!hub->isProbeRunning());
    QCoreApplication::processEvents();
    hub->settings->linkPort = peer->port();

    hub->settings->login = QStringLiteral("alice");
    hub->settings->password = QStringLiteral("s3cret-pw");
    hub->settings->autoRun = true;
    engine->load(QUrl(QStringLiteral("qrc:/qml/TnLogon.qml")));
    QVERIFY(logonWin());
    hub->logonLoaded = true;
}

void tst_Logon::cleanup()
{
    // Dialogs going away with the documents must not end the test run.
    if (QQuickWindow *logon = logonWin()) {
        for (QQuickWindow *info : logon->findChildren<QQuickWindow *>(QStringLiteral("InfoDialog")))
            info->setProperty("closeApp", false);
    }
    engine.reset();
    hub.reset();
    peer.reset();
}

bool tst_Logon::connectToPeer()
{
    const int logons = peer->logons.size();
    connectToLoopbackPeer(*hub);
    return QTest::qWaitFor([&] { return peer->logons.size() > logons; }, 10000);
}

QQuickWindow *tst_Logon::dialog(const QString &objectName) const
{
    QQuickWindow *logon = logonWin();
    if (!logon)
        return nullptr;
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
    QCOMPARE(fieldValue(fields, TnMessage::ocfText),
             TnUtils::clientHash(code, QString(), QStringLiteral("alice")));
    QCOMPARE(fieldValue(fields, TnMessage::ocfSessionId), QString());
    QCOMPARE(fieldValue(fields, TnMessage::ocfPlatform), QStringLiteral("LINUX"));

    // The logon was logged, the password neither in clear nor enciphered.
    QVERIFY(logContains(QStringLiteral("Logon")));
    QVERIFY(!logContains(QStringLiteral("s3cret-pw")));
    QVERIFY(!logContains(fieldValue(fields, TnMessage::ocfPwd)));

    QTRY_VERIFY(hub->isAuth);
    QVERIFY(hub->wasConnected);
    QCOMPARE(hub->sessionId, peer->sessionId);
    {
        QSettings store(QSettings::IniFormat, QSettings::UserScope,
                        QCoreApplication::organizationName(),
                        QCoreApplication::applicationName());
        QVERIFY(store.contains(QStringLiteral("auto_run")));
    }

    // The next logon of the run carries the session and a cipher of the new code.
    peer->authCode = QStringLiteral("SECOND-AUTH-CODE");
    peer->sessionId = QStringLiteral("PEER-SESSION-2");
    peer->dropAll();
    QTRY_COMPARE(hub->backendSocket->state(), QAbstractSocket::UnconnectedState);
    QVERIFY(connectToPeer());
    const QList<MessageField> second = peer->logons.at(1);
    QCOMPARE(fieldValue(second, TnMessage::ocfSessionId), QStringLiteral("PEER-SESSION-1"));
    QVERIFY(fieldValue(second, TnMessage::ocfLogin) != fieldValue(fields, TnMessage::ocfLogin));
    QCOMPARE(decipher(fieldValue(second, TnMessage::ocfLogin), peer->authCode),
             QStringLiteral("alice"));
    QTRY_COMPARE(hub->sessionId, QStringLiteral("PEER-SESSION-2"));
}

void tst_Logon::gatesInAnyOrderOpenTheMainWindowOnce_data()
{
    QTest::addColumn<quint32>("seed");
    for (quint32 seed : {1u, 2u, 3u, 17u, 4242u})
        QTest::newRow(qPrintable(QStringLiteral("seed %1").arg(seed))) << seed;
}

void tst_Logon::gatesInAnyOrderOpenTheMainWindowOnce()
{
    QFETCH(quint32, seed);
    CatalogOptions options;
    options.checkLogin = false;
    options.pushAfterLogon = false;
    installCatalog(*peer, options);
    // The list arrives below, in its turn.
    peer->setResponder(TnMessage::ocaTickerListReq, [](PeerLink *, const TnMessage &) {
        return true;
    });
    QVERIFY(connectToPeer());
    QTRY_VERIFY(hub->isAuth);
    QSignalSpy completed(hub.get(), &TnData::sig_LogonCompleted);

    // Every gate: the lists of this part as messages, the others' flags set directly.
    QList<std::function<void()>> gates;
    const QList<peercatalog::ListMessage> lists = peercatalog::afterLogon(options);
    for (const peercatalog::ListMessage &m : lists) {
        if (m.type == TnMessage::ocaUserInfo || m.type == TnMessage::ocaFullExchList
            || m.type == TnMessage::ocaUserMarket || m.type == TnMessage::ocaUserInstr
            || m.type == TnMessage::ocaSubMarketList)
            gates.append([this, m] { hub->dispatchMessage(*peercatalog::message(m.type, m.json)); });
    }
    gates.append([this] {
        hub->userInfo.instrSeqSys = 7;
        hub->dispatchMessage(*peercatalog::tickerList());
    });
    LogonProcState &st = hub->logonProcState;
    gates.append([&] { st.sourcesReady = true; hub->startAfterLogon(); });
    gates.append([&] { st.exchConnReady = true; hub->startAfterLogon(); });
    gates.append([&] { st.accountsReady = true; hub->startAfterLogon(); });
    gates.append([&] { st.selfParamSeqReady = true; hub->startAfterLogon(); });
    gates.append([&] { st.groupParamsReady = true; hub->startAfterLogon(); });
    gates.append([&] {
        st.globalPropLoaded = st.globalHotkeyLoaded = st.alertPropLoaded = true;
        st.domPropLoaded = st.customColorPropLoaded = st.chartHotkeyLoaded = true;
        st.tradingDomHotkeyLoaded = st.globalLimitTemplateLoaded = st.globalLimitLoaded = true;
        st.propSaverLoaded = st.userDrawsLoaded = st.userLinesLoaded = true;
        hub->startAfterLogon();
    });
    QRandomGenerator rnd(seed);
    for (int i = int(gates.size()) - 1; i > 0; --i)
        gates.swapItemsAt(i, int(rnd.bounded(i + 1)));

    for (int i = 0; i < gates.size(); ++i) {
        gates.at(i)();
        if (i + 1 < gates.size()) {
            QVERIFY2(!hub->rootWin(QStringLiteral("MainWin")), qPrintable(QString::number(i)));
            QVERIFY(!st.completed);
        }
    }
    QCOMPARE(completed.count(), 1);
    QVERIFY(st.completed && st.wasCompleted);
    QVERIFY(hub->rootWin(QStringLiteral("MainWin")));
    QTRY_VERIFY(!hub->rootWin(QStringLiteral("TnLogon")));
    QVERIFY(logContains(QStringLiteral("Logon complete")));

    // Lists that come again change the data, not the windows.
    for (const peercatalog::ListMessage &m : lists)
        hub->dispatchMessage(*peercatalog::message(m.type, m.json));
    QCOMPARE(completed.count(), 1);
    QTRY_COMPARE(engine->rootObjects().size(), 1);
    QCOMPARE(engine->rootObjects().first()->objectName(), QStringLiteral("MainWin"));
}

void tst_Logon::refusalAfterReconnectShowsOnTheMainWindow()
{
    CatalogOptions options;
    options.checkLogin = false;
    installCatalog(*peer, options);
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
    QTRY_VERIFY(!main->findChildren<QQuickWindow *>(QStringLiteral("InfoDialog")).isEmpty());
    QQuickWindow *info = main->findChildren<QQuickWindow *>(QStringLiteral("InfoDialog")).last();
    QCOMPARE(info->property("msgText").toString(), QStringLiteral("User is disabled"));
    QCOMPARE(info->property("captionText").toString(), QStringLiteral("FATAL"));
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
    time.addDateTimeMs(TnMessage::ocfDateTime, fakeNow.addSecs(-60));
    QVERIFY(peer->lastLink()->send(time));
    QTRY_VERIFY(hub->serverTimeOffsetMs > 50 * 1000);
    const qint64 offset = hub->serverTimeOffsetMs;

    TnMessage empty;
    empty.setType(TnMessage::ocaTimeRep);
    QVERIFY(peer->lastLink()->send(empty));
    QTRY_VERIFY(logContains(QStringLiteral("Time reply without a time")));
    QCOMPARE(hub->serverTimeOffsetMs, offset);
}

void tst_Logon::refusalShowsItsText_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("autoClose");
    QTest::addColumn<bool>("closesApp");
    QTest::addColumn<bool>("autoRun");

    QTest::newRow("bad password") << -1 << "^Invalid username and\\(or\\) password$"
                                  << "WARNING" << "Close" << 0 << false << true;
    QTest::newRow("disabled") << -2 << "^User is disabled$" << "FATAL" << "CLOSE" << 10 << false
                              << false;
    QTest::newRow("blocked") << -3 << "^User is blocked$" << "FATAL" << "CLOSE" << 10 << true
                             << false;
    QTest::newRow("old version")
            << -7 << "^Deprecated version\\. Please update <a href=\"https?://[^\"]+/downloads/\">"
                     "Tarnex</a>$"
            << "FATAL" << "CLOSE" << 30 << true << true;
    QTest::newRow("too often") << -10 << "^Too often login attempt$" << "FATAL" << "CLOSE" << 10
                               << true << true;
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
    QCOMPARE(hub->hostIndex, -1);
    QTRY_COMPARE(hub->backendSocket->state(), QAbstractSocket::UnconnectedState);
    QCOMPARE(hub->settings->autoRun, autoRun);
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

void tst_Logon::forceLogonQuestionRound_data()
{
    QTest::addColumn<int>("code");
    QTest::newRow("already connected") << -4;
    QTest::newRow("connected elsewhere, first logon") << -6;
}

void tst_Logon::forceLogonQuestionRound()
{
    QFETCH(int, code);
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
    QCOMPARE(hub->alertProp.getBool(QStringLiteral("MobileLocal")), mobAlert == 1);
    QVERIFY(hub->alertProp.getBool(QStringLiteral("MobileTrades")));

    hub->soundPropToJson(false);
    QTRY_COMPARE(peer->countOfType(TnMessage::ocaSaveAlertSendProp), 1);
    PeerLink *link = peer->lastLink();
    QString choice;
    for (int i = 0; i < link->messageCount(); ++i) {
        if (link->message(i).type() == TnMessage::ocaSaveAlertSendProp)
            link->message(i).getString(TnMessage::ocfText, choice);
    }
    QCOMPARE(choice, QStringLiteral(R"({"mob_alert":%1,"mob_alert_trade":1})").arg(mobAlert));
}

void tst_Logon::checkTickSendsPhoneAlerts_data()
{
    QTest::addColumn<bool>("logOn");
    QTest::addColumn<int>("queued");
    QTest::addColumn<QString>("sent");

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
    if (!logOn)
        peer->setMode(BackendPeer::Silent);
    connectToLoopbackPeer(*hub);
    if (logOn) {
        QTRY_VERIFY_WITH_TIMEOUT(hub->isAuth && hub->logonProcState.userInfoReady, 10000);
        QCOMPARE(hub->mobileAlertsOn, 1);
    } else {
        QTRY_VERIFY_WITH_TIMEOUT(peer->lastLink(), 10000);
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

    hub->on_checkTimer();
    if (!logOn) {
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
        if (r.type == TnMessage::ocaUserMobileAlert)
            QVERIFY(r.reqId > 0);
    }
    // A second tick has nothing left to send.
    hub->on_checkTimer();
    QVERIFY(hub->sendMessage(ping));
    QTRY_COMPARE(peer->countOfType(TnMessage::oraPing), pings + 2);
    QCOMPARE(peer->countOfType(TnMessage::ocaUserMobileAlert), sent.isEmpty() ? 0 : 1);
void tst_Logon::restoreWithoutProbedHostFailsAtOnce()
{
    stayOnLogonWindow();
    {
        QMutexLocker lock(&hub->utils->serverMutex);
        hub->utils->serverStateList.clear();
    }
    QVERIFY(!hub->clickRestorePwd(QStringLiteral("alice")));
    QCoreApplication::processEvents();
    QVERIFY(peer->server().links().isEmpty());
    QVERIFY(!QGuiApplication::overrideCursor());
}

void tst_Logon::restoreSendsOneRequest_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("login");

    QTest::newRow("known login") << "alice" << "alice";
    QTest::newRow("login the backend does not know") << "nobody" << "nobody";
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
    QVERIFY(!hub->backendSocket);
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
        peer.reset();
    } else if (fault == QLatin1String("silent")) {
        peer->setMode(BackendPeer::Silent);
    } else {
        QVERIFY(other.listen(fault == QLatin1String("untrusted") ? TestCa::Untrusted
                                                                : TestCa::WrongHost));
        hub->settings->linkPort = other.port();
    }
    QVERIFY(!hub->clickRestorePwd(QStringLiteral("alice")));
    QVERIFY(!QGuiApplication::overrideCursor());
    QCoreApplication::processEvents();
    if (peer)
        QVERIFY(peer->restoreRequests.isEmpty());
    QVERIFY(other.restoreRequests.isEmpty());
    QCOMPARE(other.countOfType(TnMessage::ocaRestorePwd), 0);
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

QTEST_MAIN(tst_Logon)
#include "tst_logon.moc"
