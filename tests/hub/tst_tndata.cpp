// The data hub's construction, start-up sequence and root windows, with the real start
// documents loaded by a QML engine and the loopback backend peer behind the logon.
#include "backendpeer.h"
#include "probepeer.h"
#include "hub/tndata.h"
#include "settings/tnsettings.h"
#include "app/tnqmltype.h"
#include "app/tnutils.h"

#include <QCoreApplication>
#include <QMutexLocker>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QtTest>

#include <memory>

class tst_TnData : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void logonOpensOnceAfterAllStartEvents_data();
    void logonOpensOnceAfterAllStartEvents();
    void logonWindowGetsTheSavedLogin();
    void loginTextsLoseSeparators();
    void loginWaitsForTheProbeThenConnects();
    void rootWindowsAreKeptByName();
    void secondInstanceRaisesTheLogonWindow();
    void mainWindowIsKept();
    void cacheLimit_data();
    void cacheLimit();
    void poolThreads_data();
    void poolThreads();

private:
    void openLogon();
    QObject *logonItem(const char *name) const;

    ProbePeer probe;
    std::unique_ptr<QQmlApplicationEngine> engine;
    std::unique_ptr<TnData> hub;
};

void tst_TnData::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setOrganizationName(QStringLiteral("TarnexTest"));
    QCoreApplication::setApplicationName(QStringLiteral("tst_tndata"));
    TnQmlType::registerStyleSingleton();
    QVERIFY(probe.listen());
    QSettings store(QSettings::IniFormat, QSettings::UserScope,
                    QCoreApplication::organizationName(), QCoreApplication::applicationName());
    store.clear();
    store.setValue(QStringLiteral("BackendHosts"), QStringList{probe.hostEntry()});
    store.setValue(QStringLiteral("CaFile"), TestCa::caFile());
    store.setValue(QStringLiteral("auto_run"), false);
    store.sync();
}

void tst_TnData::init()
{
    engine = std::make_unique<QQmlApplicationEngine>();
    hub = std::make_unique<TnData>(nullptr, engine.get(), false);
    hub->checkTimer.stop();
    engine->rootContext()->setContextProperty(QStringLiteral("tndata"), hub.get());
    // Let the constructor's probe end, then treat the start as not yet probed.
    QTRY_VERIFY(!hub->isProbeRunning());
    QVERIFY(hub->utils->serverStateReady);
    // Its queued report.
    QCoreApplication::processEvents();
    hub->utils->serverStateReady = false;
}

void tst_TnData::cleanup()
{
    // The documents go first, so that no binding sees the hub gone.
    engine.reset();
    hub.reset();
}

void tst_TnData::openLogon()
{
    hub->loadSplashCompl();
    hub->slot_SplashInitTimer();
    hub->utils->serverStateReady = true;
    hub->slot_CheckServerStateReady();
}

QObject *tst_TnData::logonItem(const char *name) const
{
    QQuickWindow *logon = hub->rootWin(QStringLiteral("TnLogon"));
    return logon ? logon->findChild<QObject *>(QLatin1String(name)) : nullptr;
}

void tst_TnData::logonOpensOnceAfterAllStartEvents_data()
{
    // The splash document is always first: its report starts the 1000 ms splash time.
    QTest::addColumn<QStringList>("events");
    QTest::newRow("probe ready last")
            << QStringList{QStringLiteral("splash"), QStringLiteral("timer"), QStringLiteral("probe")};
    QTest::newRow("splash time last")
            << QStringList{QStringLiteral("splash"), QStringLiteral("probe"), QStringLiteral("timer")};
}

void tst_TnData::logonOpensOnceAfterAllStartEvents()
{
    QFETCH(QStringList, events);
    for (int i = 0; i < events.size(); ++i) {
        QVERIFY2(!hub->rootObjects.contains(QStringLiteral("TnLogon")), "logon opened early");
        const QString &event = events.at(i);
        if (event == QLatin1String("splash")) {
            // The splash document reports itself through loadSplashCompl.
            engine->load(QUrl(QStringLiteral("qrc:/qml/SplashScreen.qml")));
            QVERIFY(hub->splashLoaded);
        } else if (event == QLatin1String("probe")) {
            hub->utils->serverStateReady = true;
            hub->slot_CheckServerStateReady();
        } else {
            hub->slot_SplashInitTimer();
        }
    }
    QVERIFY(hub->logonLoaded);
    QVERIFY2(hub->rootWin(QStringLiteral("TnLogon")), "logon document did not load");
    QVERIFY(!hub->rootObjects.contains(QStringLiteral("SplashWin")));

    // Later events do not open it again (a second one would end the process).
    hub->slot_SplashInitTimer();
    hub->slot_CheckServerStateReady();
    hub->startupStep();
    QCOMPARE(hub->rootObjects.keys(), QStringList{QStringLiteral("TnLogon")});
}

void tst_TnData::logonWindowGetsTheSavedLogin()
{
    hub->settings->login = QStringLiteral("alice");
    hub->settings->password.clear();
    hub->settings->savePwd = true;
    hub->settings->autoRun = false;
    openLogon();
    QVERIFY(hub->rootWin(QStringLiteral("TnLogon")));
    QObject *login = logonItem("textLogin");
    QObject *pwd = logonItem("textPwd");
    QVERIFY(login && pwd);
    QTRY_COMPARE(login->property("text").toString(), QStringLiteral("alice"));
    QCOMPARE(pwd->property("text").toString(), QString());

    // The secret store answers later.
    hub->settings->password = QStringLiteral("from-store");
    emit hub->settings->sig_PasswordLoaded();
    QCOMPARE(pwd->property("text").toString(), QStringLiteral("from-store"));
    QCOMPARE(logonItem("bSavePwd")->property("checked").toBool(), true);
    QVERIFY(!hub->waitLogon);
}

void tst_TnData::loginTextsLoseSeparators()
{
    hub->clickLogin(QStringLiteral("al\u0001ice\u0002"), QStringLiteral("p\u0002w\u0001d"), true,
                    false, 2);
    QCOMPARE(hub->settings->login, QStringLiteral("alice"));
    QCOMPARE(hub->settings->password, QStringLiteral("pwd"));
    QVERIFY(hub->settings->savePwd);
    QVERIFY(!hub->settings->autoRun);
    QCOMPARE(hub->forceLogon, 2);
    // Without the logon document the request only waits.
    QVERIFY(hub->waitLogon);
    QVERIFY(!hub->backendSocket);
}

void tst_TnData::loginWaitsForTheProbeThenConnects()
{
    BackendPeer peer;
    QVERIFY(peer.listen());
    openLogon();
    hub->settings->linkPort = peer.port();
    {
        QMutexLocker lock(&hub->utils->serverMutex);
        ServerState host;
        host.host = QStringLiteral("127.0.0.1");
        host.latency = 3;
        host.isOk = true;
        hub->utils->serverStateList = {host};
    }
    // A probe is running: the logon waits for its end.
    hub->utils->serverStateReady = false;
    hub->utils->serverStateBusy = true;
    hub->clickLogin(QStringLiteral("alice"), QStringLiteral("pw"), false, false, 0);
    QVERIFY(hub->waitLogon);
    QVERIFY(!hub->backendSocket);

    QSignalSpy auth(hub.get(), &TnData::sig_AuthCodeReceived);
    hub->utils->serverStateBusy = false;
    hub->utils->serverStateReady = true;
    hub->slot_CheckServerStateReady();
    QVERIFY(!hub->waitLogon);
    QVERIFY(auth.wait(10000));
    QCOMPARE(hub->authCode, peer.authCode);
    QCOMPARE(peer.server().links().size(), 1);
}

void tst_TnData::rootWindowsAreKeptByName()
{
    QVERIFY(!hub->closeRootWin(QStringLiteral("Never")));

    QTest::ignoreMessage(QtWarningMsg,
                         "Wrong object class type. objectName=Plain. typeid=QQuickItem");
    engine->loadData("import QtQuick 2.15\nItem { objectName: \"Plain\" }");
    QVERIFY(hub->rootObjects.contains(QStringLiteral("Plain")));
    QCOMPARE(hub->rootWin(QStringLiteral("Plain")), nullptr);
    QVERIFY(hub->closeRootWin(QStringLiteral("Plain")));

    openLogon();
    QPointer<QQuickWindow> logon = hub->rootWin(QStringLiteral("TnLogon"));
    QVERIFY(logon);
    QVERIFY(hub->closeRootWin(QStringLiteral("TnLogon")));
    QVERIFY(!logon->isVisible());
    QVERIFY(!hub->closeRootWin(QStringLiteral("TnLogon")));
    QTRY_VERIFY(!logon);
    QCOMPARE(hub->activeWinQml(), nullptr);
}

void tst_TnData::secondInstanceRaisesTheLogonWindow()
{
    openLogon();
    QQuickWindow *logon = hub->rootWin(QStringLiteral("TnLogon"));
    QVERIFY(logon);
    logon->hide();
    hub->on_SecondaryInstanceStarted();
    QVERIFY(logon->isVisible());
    QCOMPARE(hub->activeWinQml(), logon);
}

void tst_TnData::mainWindowIsKept()
{
    engine->load(QUrl(QStringLiteral("qrc:/qml/TnMain.qml")));
    QVERIFY(hub->mainWin);
    QCOMPARE(hub->mainWin, hub->rootWin(QStringLiteral("MainWin")));
    QVERIFY(hub->closeRootWin(QStringLiteral("MainWin")));
    QCOMPARE(hub->mainWin, nullptr);
}

void tst_TnData::cacheLimit_data()
{
    QTest::addColumn<int>("memoryMb");
    QTest::addColumn<qint64>("limitMiB");
    QTest::newRow("16 GiB: a third") << 16384 << qint64(5461);
    QTest::newRow("32 GiB: capped") << 32768 << qint64(8192);
    QTest::newRow("unknown") << 0 << qint64(4096);
}

void tst_TnData::cacheLimit()
{
    QFETCH(int, memoryMb);
    QFETCH(qint64, limitMiB);
    QCOMPARE(TnData::cacheLimitForMemory(memoryMb), limitMiB * 1048576);
}

void tst_TnData::poolThreads_data()
{
    QTest::addColumn<int>("ideal");
    QTest::addColumn<int>("expected");
    QTest::newRow("2 cores: unchanged") << 2 << 2;
    QTest::newRow("8 cores: one left free") << 8 << 7;
}

void tst_TnData::poolThreads()
{
    QFETCH(int, ideal);
    QFETCH(int, expected);
    QCOMPARE(TnData::poolThreadsFor(ideal, ideal), expected);
}

QTEST_MAIN(tst_TnData)
#include "tst_tndata.moc"
