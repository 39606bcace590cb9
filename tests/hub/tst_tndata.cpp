// The data hub's construction, start-up sequence and root windows, with the real start
// documents loaded by a QML engine and the loopback backend peer behind the logon.
#include "backendpeer.h"
#include "backendupdate.h"
#include "filepeer.h"
#include "probepeer.h"
#include "app/tnkeys.h"
#include "app/tnupdater.h"
#include "hub/tndata.h"
#include "settings/tnsettings.h"
#include "app/tnqmltype.h"
#include "app/tnutils.h"
#include "qmlerrorguard.h"

#include <quazip.h>
#include <quazipfile.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QMutexLocker>
#include <QProcess>
#include <QtEndian>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QSignalSpy>
#include <QRegion>
#include <QTest>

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

    void updateCheckAtStart_data();
    void updateCheckAtStart();
    void offerReply_data();
    void offerReply();
    void checkVer_data();
    void checkVer();
    void downloadAddress_data();
    void downloadAddress();
    void redirectToAnotherHostIsNotFollowed();
    void fullInstallOpensTheDistributive();
    void coreInstall_data();
    void coreInstall();
    void progressOfTheDownload();
    void workFolderRemoval();
    void userTmpKept_data();
    void userTmpKept();
    void oldProgramNotPutBack_data();
    void oldProgramNotPutBack();

private:
    void openLogon();
    // The probe's answer: the loopback host only.
    void probedLoopback();
    // An updater of a program 2.81.0 on Qt 6.4.2 that downloads from the file server.
    std::unique_ptr<TnUpdater> updaterFor(FilePeer &files);
    QQuickWindow *loadSplash();
    QQuickWindow *fatalDialog() const;
    static QByteArray zipOf(const QList<QPair<QString, QByteArray>> &entries,
                            bool stored = false);
    // The archive with another uncompressed size written for its first entry.
    static QByteArray withSizeOfFirst(QByteArray archive, quint32 size);
    QObject *logonItem(const char *name) const;

    ProbePeer probe;
    std::unique_ptr<QQmlApplicationEngine> engine;
    std::unique_ptr<TnData> hub;
};

void tst_TnData::initTestCase()
{
    QmlErrorGuard::install();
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
    // The version check at start finds no backend unless a test starts one.
    QTcpServer probeClosed;
    QVERIFY(probeClosed.listen(QHostAddress::LocalHost));
    hub->settings->linkPort = probeClosed.serverPort();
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
    // Shown, yet without a compositor only one pixel of it reaches the screen.
    QVERIFY(hub->mainWin->isVisible());
    QCOMPARE(hub->mainWin->mask(), QRegion(0, 0, 1, 1));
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

// ---- Version check and update ----

void tst_TnData::probedLoopback()
{
    QMutexLocker lock(&hub->utils->serverMutex);
    ServerState host;
    host.host = QStringLiteral("127.0.0.1");
    host.latency = 3;
    host.isOk = true;
    hub->utils->serverStateList = {host};
}

std::unique_ptr<TnUpdater> tst_TnData::updaterFor(FilePeer &files)
{
    const TnKeys keys = TnKeys::get();
    files.user = keys.updaterUser;
    files.password = keys.updaterPassword;
    auto updater = std::make_unique<TnUpdater>(hub.get());
    updater->appVersion = QStringLiteral("2.81.0");
    updater->qtVersion = QStringLiteral("6.4.2");
    updater->downloadHost = QStringLiteral("127.0.0.1");
    updater->downloadPort = files.port();
    updater->startDetached = [](const QString &, const QStringList &) { return false; };
    updater->openFile = [](const QString &) { return false; };
    updater->exitNow = [] { QFAIL("the process would end"); };
    updater->quitApp = [] { QFAIL("the program would quit"); };
    return updater;
}

QQuickWindow *tst_TnData::loadSplash()
{
    engine->load(QUrl(QStringLiteral("qrc:/qml/SplashScreen.qml")));
    return hub->splashWin();
}

QQuickWindow *tst_TnData::fatalDialog() const
{
    QQuickWindow *splash = hub->splashWin();
    if (!splash)
        return nullptr;
    const auto dialogs = splash->findChildren<QQuickWindow *>(QStringLiteral("InfoDialog"));
    return dialogs.isEmpty() ? nullptr : dialogs.last();
}

QByteArray tst_TnData::zipOf(const QList<QPair<QString, QByteArray>> &entries, bool stored)
{
    QBuffer buffer;
    QuaZip zip(&buffer);
    if (!zip.open(QuaZip::mdCreate))
        return {};
    for (const auto &entry : entries) {
        QuaZipFile file(&zip);
        if (!file.open(QIODevice::WriteOnly, QuaZipNewInfo(entry.first), nullptr, 0,
                       stored ? 0 : Z_DEFLATED))
            return {};
        file.write(entry.second);
        file.close();
    }
    zip.close();
    return buffer.data();
}

QByteArray tst_TnData::withSizeOfFirst(QByteArray archive, quint32 size)
{
    // The uncompressed size in the local header (offset 22) and the central one (24).
    const int local = archive.indexOf(QByteArrayLiteral("PK\x03\x04"));
    const int central = archive.indexOf(QByteArrayLiteral("PK\x01\x02"));
    if (local < 0 || central < 0)
        return {};
    for (int at : {local + 22, central + 24})
        qToLittleEndian(size, archive.data() + at);
    return archive;
}

// At every normal start the backend is asked for its offer before the logon window; the
// version that was just installed (started with "update") does not ask.
void tst_TnData::updateCheckAtStart_data()
{
    QTest::addColumn<bool>("updateMode");
    QTest::addColumn<int>("requests");
    QTest::newRow("normal start") << false << 1;
    QTest::newRow("started with update") << true << 0;
}

void tst_TnData::updateCheckAtStart()
{
    QFETCH(bool, updateMode);
    QFETCH(int, requests);
    engine.reset();
    hub.reset();
    engine = std::make_unique<QQmlApplicationEngine>();
    hub = std::make_unique<TnData>(nullptr, engine.get(), updateMode);
    hub->checkTimer.stop();
    engine->rootContext()->setContextProperty(QStringLiteral("tndata"), hub.get());
    QTRY_VERIFY(!hub->isProbeRunning());
    QCoreApplication::processEvents();
    hub->utils->serverStateReady = false;

    BackendPeer peer;
    QVERIFY(peer.listen());
    BackendUpdate &update = installUpdateOffer(peer);
    update.offer = platformOffer(QStringLiteral("2.81.0"), QStringLiteral("2.80.0"),
                                 QStringLiteral("2.80.0"), QStringLiteral("6.4.0"),
                                 QStringLiteral("/u/core.zip"));
    hub->settings->linkPort = peer.port();
    probedLoopback();
    openLogon();
    QVERIFY2(hub->rootWin(QStringLiteral("TnLogon")), "logon window did not open");
    QVERIFY(hub->updaterDone);
    QCOMPARE(peer.countOfType(TnMessage::ocaPlatformVerReq), requests);
    QCOMPARE(update.requestHashOk, QList<bool>(requests, true));
    // The updater is gone once its check is over.
    QTRY_VERIFY(hub->findChildren<TnUpdater *>().isEmpty());
}

// Replies that offer nothing: the start goes on as if the version were current.
void tst_TnData::offerReply_data()
{
    QTest::addColumn<QString>("offer");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<QString>("download");
    QTest::newRow("no entry of this platform")
            << QStringLiteral(R"([{"platform":"MAC","ver":"9.0.0","min_ver":"1.0",)"
                              R"("update_from":"1.0","qt_ver":"6.0","core_path":"/u/c.zip"}])")
            << true << QString();
    QTest::newRow("no JSON") << QStringLiteral("version 9") << true << QString();
    QTest::newRow("no reply within 4999 ms") << QString() << false << QString();
    QTest::newRow("newer core") << platformOffer(QStringLiteral("2.82.0"), QStringLiteral("2.80.0"),
                                                 QStringLiteral("2.80.0"), QStringLiteral("6.4.0"),
                                                 QStringLiteral("/u/core.zip"))
                                << true << QStringLiteral("/u/core.zip");
}

void tst_TnData::offerReply()
{
    QFETCH(QString, offer);
    QFETCH(bool, answer);
    QFETCH(QString, download);
    BackendPeer peer;
    QVERIFY(peer.listen());
    BackendUpdate &update = installUpdateOffer(peer);
    update.offer = offer;
    update.answer = answer;
    FilePeer files;
    QVERIFY(files.listen());
    hub->settings->linkPort = peer.port();
    probedLoopback();
    std::unique_ptr<TnUpdater> updater = updaterFor(files);
    updater->downloadHost.clear();
    // The reply wait runs on a clock that jumps 6 s once the request reached the peer.
    QElapsedTimer steady;
    steady.start();
    qint64 jump = 0;
    connect(&peer, &BackendPeer::messageReceived, this, [&jump](int type, int) {
        if (type == TnMessage::ocaPlatformVerReq)
            jump += 6000;
    });
    updater->clock = [&steady, &jump] { return steady.elapsed() + jump; };
    QSignalSpy done(updater.get(), &TnUpdater::sig_Done);
    updater->checkPlatformVer();
    QCOMPARE(peer.countOfType(TnMessage::ocaPlatformVerReq), 1);
    if (download.isEmpty()) {
        QCOMPARE(done.count(), 1);
        QVERIFY(files.requests.isEmpty());
        return;
    }
    QCOMPARE(done.count(), 0);
    QCOMPARE(updater->downloadHost, QStringLiteral("127.0.0.1"));
    QTRY_VERIFY(!files.requests.isEmpty());
    QCOMPARE(files.requests.first().path, download);
    // The file is missing: the old version starts.
    QTRY_COMPARE(done.count(), 1);
}

// Running 2.81.0 on Qt 6.4.2: which download an offer starts, and what a failed one does.
void tst_TnData::checkVer_data()
{
    QTest::addColumn<QString>("ver");
    QTest::addColumn<QString>("minVer");
    QTest::addColumn<QString>("updateFrom");
    QTest::addColumn<QString>("qtVer");
    QTest::addColumn<QString>("download");
    QTest::addColumn<bool>("fatal");
    const QString core = QStringLiteral("/u/core.zip");
    const QString full = QStringLiteral("/update/Tarnex-setup.deb");
    QTest::newRow("current") << "2.81.0" << "2.80" << "2.80" << "6.4.0" << QString() << false;
    QTest::newRow("core") << "2.82" << "2.80" << "2.80" << "6.4.0" << core << false;
    QTest::newRow("newer Qt: full") << "2.82" << "2.80" << "2.80" << "6.5.0" << full << false;
    QTest::newRow("below update_from: full") << "2.95" << "2.80" << "2.90" << "6.4.0" << full
                                             << false;
    QTest::newRow("below min_ver, download fails") << "2.95" << "2.90" << "2.80" << "6.4.0"
                                                   << core << true;
}

void tst_TnData::checkVer()
{
    QFETCH(QString, ver);
    QFETCH(QString, minVer);
    QFETCH(QString, updateFrom);
    QFETCH(QString, qtVer);
    QFETCH(QString, download);
    QFETCH(bool, fatal);
    QQuickWindow *splash = loadSplash();
    QVERIFY(splash);
    FilePeer files;
    QVERIFY(files.listen());
    files.failing = {QStringLiteral("/u/core.zip"), QStringLiteral("/update/Tarnex-setup.deb")};
    std::unique_ptr<TnUpdater> updater = updaterFor(files);
    QSignalSpy done(updater.get(), &TnUpdater::sig_Done);
    updater->CheckVer(ver, minVer, updateFrom, qtVer, QStringLiteral("/u/core.zip"),
                      QStringLiteral("https://elsewhere.example/dist/Tarnex-setup.deb"));
    if (download.isEmpty()) {
        QCOMPARE(done.count(), 1);
        QVERIFY(files.requests.isEmpty());
        QVERIFY(!splash->findChild<QObject *>(QStringLiteral("splashProgress"))
                         ->property("visible").toBool());
        return;
    }
    const bool isFull = download.startsWith(QLatin1String("/update/"));
    QCOMPARE(updater->fullInstall, isFull);
    QObject *text = splash->findChild<QObject *>(QStringLiteral("loadingText"));
    QCOMPARE(text->property("text").toString(),
             isFull ? QStringLiteral("Reinstall required. Downloading distributive...")
                    : QStringLiteral("Updating..."));
    QVERIFY(splash->findChild<QObject *>(QStringLiteral("splashProgress"))
                    ->property("visible").toBool());
    // Asked for the account, then given the file's failure.
    QTRY_COMPARE(files.requests.size(), 2);
    QCOMPARE(files.requests.at(0).path, download);
    QVERIFY(!files.requests.at(0).withAuth);
    QVERIFY(files.requests.at(1).authorized);
    if (!fatal) {
        QTRY_COMPARE(done.count(), 1);
        QCOMPARE(fatalDialog(), nullptr);
        return;
    }
    QTRY_VERIFY(fatalDialog());
    QQuickWindow *dialog = fatalDialog();
    QCOMPARE(dialog->property("captionText").toString(), QStringLiteral("FATAL"));
    QCOMPARE(dialog->property("closeBtnText").toString(), QStringLiteral("Close"));
    QCOMPARE(dialog->property("autoCloseTime").toInt(), 30);
    QVERIFY(dialog->property("closeApp").toBool());
    QVERIFY(!dialog->property("hardClose").toBool());
    QVERIFY(dialog->property("msgText").toString().startsWith(
            QLatin1String("Update false. Deprecated version. Please update <a href=")));
    // The program's own text keeps its link.
    QCOMPARE(dialog->findChild<QObject *>(QStringLiteral("message"))->property("textFormat").toInt(),
             int(Qt::RichText));
    QCOMPARE(done.count(), 0);
    // The test closes no application.
    dialog->setProperty("closeApp", false);
}

// The archive's path joins the probed host; nothing in it can name another server.
void tst_TnData::downloadAddress_data()
{
    QTest::addColumn<QString>("corePath");
    QTest::addColumn<QString>("requested");
    QTest::newRow("path") << QStringLiteral("/u/core.zip") << QStringLiteral("/u/core.zip");
    // Sent as the path "/evil/x" to the probed host.
    QTest::newRow("two slashes stay a path") << QStringLiteral("//evil/x")
                                             << QStringLiteral("/evil/x");
    QTest::newRow("user part") << QStringLiteral("@evil.example/x") << QString();
    QTest::newRow("no leading slash") << QStringLiteral("core.zip") << QString();
}

void tst_TnData::downloadAddress()
{
    QFETCH(QString, corePath);
    QFETCH(QString, requested);
    FilePeer files;
    QVERIFY(files.listen());
    std::unique_ptr<TnUpdater> updater = updaterFor(files);
    QSignalSpy done(updater.get(), &TnUpdater::sig_Done);
    updater->CheckVer(QStringLiteral("2.82"), QStringLiteral("2.80"), QStringLiteral("2.80"),
                      QStringLiteral("6.4.0"), corePath, QStringLiteral("/d/setup.deb"));
    if (requested.isEmpty()) {
        // Refused: the update failed, the old version starts.
        QCOMPARE(done.count(), 1);
        QVERIFY(files.requests.isEmpty());
        return;
    }
    QTRY_VERIFY(!files.requests.isEmpty());
    QCOMPARE(files.requests.first().path, requested);
    QTRY_COMPARE(done.count(), 1);
}

void tst_TnData::redirectToAnotherHostIsNotFollowed()
{
    FilePeer other;
    QVERIFY(other.listen());
    other.files.insert(QStringLiteral("/u/core.zip"), zipOf({{QStringLiteral("Tarnex"), "new"}}));
    FilePeer files;
    QVERIFY(files.listen());
    files.redirects.insert(QStringLiteral("/u/core.zip"),
                           QStringLiteral("https://localhost:%1/u/core.zip").arg(other.port()));
    std::unique_ptr<TnUpdater> updater = updaterFor(files);
    other.user = files.user;
    other.password = files.password;
    QSignalSpy done(updater.get(), &TnUpdater::sig_Done);
    updater->CheckVer(QStringLiteral("2.82"), QStringLiteral("2.80"), QStringLiteral("2.80"),
                      QStringLiteral("6.4.0"), QStringLiteral("/u/core.zip"), QString());
    QTRY_COMPARE(done.count(), 1);
    QCOMPARE(files.requests.size(), 1);
    QVERIFY(!files.requests.at(0).withAuth);
    QVERIFY(other.requests.isEmpty());
}

// A newer Qt: the distributive (only its file name counts) goes to the system's opener from
// a fresh folder of its own in the temporary folder, and the program quits; a link placed
// at the file's name in the shared temporary folder is not written through.
void tst_TnData::fullInstallOpensTheDistributive()
{
    QTemporaryDir victim;
    QVERIFY(victim.isValid());
    const QString target = victim.filePath(QStringLiteral("precious"));
    {
        QFile precious(target);
        QVERIFY(precious.open(QIODevice::WriteOnly));
        precious.write("keep me");
    }
    const QString shared = QDir::tempPath() + QStringLiteral("/Tarnex-setup.deb");
    QFile::remove(shared);
    QVERIFY(QFile::link(target, shared));
    const auto unlink = qScopeGuard([shared] { QFile::remove(shared); });

    FilePeer files;
    QVERIFY(files.listen());
    files.files.insert(QStringLiteral("/update/Tarnex-setup.deb"), QByteArray("package bytes"));
    std::unique_ptr<TnUpdater> updater = updaterFor(files);
    QStringList opened;
    bool quit = false;
    updater->openFile = [&opened](const QString &path) {
        opened << path;
        return true;
    };
    updater->quitApp = [&quit] { quit = true; };
    QSignalSpy done(updater.get(), &TnUpdater::sig_Done);
    updater->CheckVer(QStringLiteral("2.82"), QStringLiteral("2.80"), QStringLiteral("2.80"),
                      QStringLiteral("6.5.0"), QStringLiteral("/u/core.zip"),
                      QStringLiteral("../../elsewhere/Tarnex-setup.deb"));
    QTRY_VERIFY(quit);
    QCOMPARE(done.count(), 0);
    QCOMPARE(opened.size(), 1);
    const QFileInfo info(opened.first());
    QCOMPARE(info.fileName(), QStringLiteral("Tarnex-setup.deb"));
    QVERIFY(!info.isSymLink());
    const QFileInfo folder(info.absolutePath());
    QCOMPARE(folder.absolutePath(), QFileInfo(QDir::tempPath()).absoluteFilePath());
    QVERIFY(folder.absoluteFilePath() != QFileInfo(QDir::tempPath()).absoluteFilePath());
    QCOMPARE(folder.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther
                                     | QFileDevice::WriteGroup | QFileDevice::WriteOther),
             QFileDevice::Permissions());
    QFile file(info.filePath());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("package bytes"));
    file.close();
    QVERIFY(QDir(folder.absoluteFilePath()).removeRecursively());
    QFile precious(target);
    QVERIFY(precious.open(QIODevice::ReadOnly));
    QCOMPARE(precious.readAll(), QByteArray("keep me"));
}

// The core archive's first entry replaces the executable, which is started with "update";
// a failed step, a damaged entry or a new one that does not start leaves the old executable
// where it was.
void tst_TnData::coreInstall_data()
{
    QTest::addColumn<QByteArray>("archive");
    QTest::addColumn<int>("failingRename");
    QTest::addColumn<bool>("installed");
    const QByteArray script("#!/bin/sh\necho \"$1\" > \"$0.ran\"\n");
    const QByteArray one = zipOf({{QStringLiteral("Tarnex"), script},
                                  {QStringLiteral("readme"), "ignored"}});
    QTest::newRow("replaced and started") << one << 0 << true;
    QTest::newRow("new one not renamed into place") << one << 2 << false;
    QTest::newRow("old one not renamed away") << one << 1 << false;
    QTest::newRow("zip without entries") << zipOf({}) << 0 << false;
    QTest::newRow("no zip") << QByteArray("not a zip at all") << 0 << false;

    // Stored entries, so that their bytes stand in the archive as they are.
    const QByteArray stored = zipOf({{QStringLiteral("Tarnex"), script}}, true);
    QByteArray damaged = stored;
    damaged[damaged.indexOf("echo")] = 'f';
    QTest::newRow("checksum of the entry wrong") << damaged << 0 << false;
    QTest::newRow("entry longer than its bytes") << withSizeOfFirst(stored, script.size() + 64)
                                                 << 0 << false;
    QTest::newRow("folder first") << zipOf({{QStringLiteral("Tarnex/"), QByteArray()},
                                            {QStringLiteral("Tarnex/Tarnex"), script}})
                                  << 0 << false;
    QTest::newRow("empty entry") << zipOf({{QStringLiteral("Tarnex"), QByteArray()}}) << 0
                                 << false;
    const QByteArray text = zipOf({{QStringLiteral("Tarnex"), QByteArray("no program, just text\n")}});
    QTest::newRow("new one does not start") << text << 0 << false;
    // The old one cannot be put back: its copy in the work folder outlives the clean-up.
    QTest::newRow("new one does not start, old one not put back") << text << 3 << false;
}

void tst_TnData::coreInstall()
{
    QFETCH(QByteArray, archive);
    QFETCH(int, failingRename);
    QFETCH(bool, installed);
    QVERIFY(!archive.isEmpty());
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString exe = dir.filePath(QStringLiteral("bin/Tarnex"));
    QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("bin"))));
    {
        QFile old(exe);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("old program");
    }
    FilePeer files;
    QVERIFY(files.listen());
    files.files.insert(QStringLiteral("/u/core.zip"), archive);
    std::unique_ptr<TnUpdater> updater = updaterFor(files);
    updater->executablePath = exe;
    QStringList started;
    bool exited = false;
    // A real start of what was installed.
    updater->startDetached = [&started](const QString &program, const QStringList &args) {
        started << program << args;
        return QProcess::startDetached(program, args);
    };
    updater->exitNow = [&exited] { exited = true; };
    int renames = 0;
    updater->renameFile = [&renames, failingRename](const QString &from, const QString &to) {
        return ++renames != failingRename && QFile::rename(from, to);
    };
    QSignalSpy done(updater.get(), &TnUpdater::sig_Done);
    // Everything the updater logs, for the archive without entries.
    QLoggingCategory::setFilterRules(QStringLiteral("tarnex.updater.debug=true"));
    static QStringList logged;
    logged.clear();
    static QtMessageHandler previous = nullptr;
    previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &context,
                                         const QString &text) {
        if (context.category && QByteArray(context.category) == "tarnex.updater")
            logged << text;
        previous(type, context, text);
    });
    const auto restore = qScopeGuard([] {
        qInstallMessageHandler(previous);
        QLoggingCategory::setFilterRules(QString());
    });
    updater->CheckVer(QStringLiteral("2.82"), QStringLiteral("2.80"), QStringLiteral("2.80"),
                      QStringLiteral("6.4.0"), QStringLiteral("/u/core.zip"), QString());
    QTRY_VERIFY(exited || done.count() == 1);
    QFile now(exe);
    QVERIFY(now.open(QIODevice::ReadOnly));
    if (installed) {
        QVERIFY(exited);
        QCOMPARE(started, (QStringList{exe, QStringLiteral("update")}));
        QCOMPARE(now.readAll(), QByteArray("#!/bin/sh\necho \"$1\" > \"$0.ran\"\n"));
        QVERIFY(QFileInfo(exe).permissions().testFlag(QFileDevice::ExeOwner));
        // The new version ran, told it was an update.
        QFile ran(exe + QStringLiteral(".ran"));
        QTRY_VERIFY(ran.size() == 7);
        QVERIFY(ran.open(QIODevice::ReadOnly));
        QCOMPARE(ran.readAll(), QByteArray("update\n"));
        return;
    }
    QCOMPARE(done.count(), 1);
    QVERIFY(!exited);
    QVERIFY(!QFileInfo::exists(exe + QStringLiteral(".ran")));
    const bool startFails = QByteArray(QTest::currentDataTag()).startsWith("new one does not start");
    QCOMPARE(started.isEmpty(), !startFails);
    if (startFails && failingRename == 3) {
        QCOMPARE(now.readAll(), QByteArray("no program, just text\n"));
        TnUpdater::removeWorkFolder(exe);
        QVERIFY(!updater->workFolder().isEmpty());
        QDir work(updater->workFolder());
        const QStringList kept = work.entryList(QDir::Files);
        QCOMPARE(kept.size(), 1);
        QFile old(work.filePath(kept.first()));
        QVERIFY(old.open(QIODevice::ReadOnly));
        QCOMPARE(old.readAll(), QByteArray("old program"));
        return;
    }
    QCOMPARE(now.readAll(), QByteArray("old program"));
    // Past the decision line ("U ..."), each failure says what failed, once; the archive
    // without entries fails silently.
    const QStringList lines = logged.filter(QRegularExpression(QStringLiteral("^\\S*error|Error")));
    const bool silent = QByteArray(QTest::currentDataTag()) == "zip without entries";
    QVERIFY2(lines.size() == (silent ? 0 : 1), qPrintable(logged.join(QLatin1Char('|'))));
    // The clean-up at the next start keeps the program.
    TnUpdater::removeWorkFolder(exe);
    QVERIFY(now.seek(0));
    QCOMPARE(now.readAll(), QByteArray("old program"));
}

// The splash bar shows the unfilled share; a download of unknown size shows motion only.
void tst_TnData::progressOfTheDownload()
{
    QQuickWindow *splash = loadSplash();
    QVERIFY(splash);
    FilePeer files;
    QVERIFY(files.listen());
    std::unique_ptr<TnUpdater> updater = updaterFor(files);
    updater->CheckVer(QStringLiteral("2.82"), QStringLiteral("2.80"), QStringLiteral("2.80"),
                      QStringLiteral("6.4.0"), QStringLiteral("/u/core.zip"), QString());
    updater->onDownloadProgress(250, 1000);
    QCOMPARE(splash->property("progressMargin").toDouble(), 0.75);
    QVERIFY(!splash->property("progressIndeterminate").toBool());
    for (qint64 total : {qint64(0), qint64(-1)}) {
        updater->onDownloadProgress(250, total);
        QVERIFY(splash->property("progressIndeterminate").toBool());
        QVERIFY(splash->findChild<QObject *>(QStringLiteral("splashProgressRunner"))
                        ->property("visible").toBool());
    }
}

void tst_TnData::workFolderRemoval()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString exe = dir.filePath(QStringLiteral("Tarnex"));
    // A folder of the work folders' name, but not made by an update: unmarked, it stays.
    const QString foreign = dir.filePath(QStringLiteral(".tarnex-update-abcdef"));
    QVERIFY(QDir().mkpath(foreign + QStringLiteral("/inner")));
    QFile own(foreign + QStringLiteral("/inner/data"));
    QVERIFY(own.open(QIODevice::WriteOnly));
    own.close();
    QVERIFY(TnUpdater::workFolders(exe).isEmpty());
    TnUpdater::removeWorkFolder(exe);
    QVERIFY(QFileInfo::exists(foreign + QStringLiteral("/inner/data")));
    QVERIFY(QDir(foreign).removeRecursively());

    // Made by an update (the old executable waits in it): marked, it goes at the next start.
    {
        QFile old(exe);
        QVERIFY(old.open(QIODevice::WriteOnly));
    }
    FilePeer files;
    QVERIFY(files.listen());
    files.files.insert(QStringLiteral("/u/core.zip"), zipOf({{QStringLiteral("Tarnex"), "x"}}));
    std::unique_ptr<TnUpdater> updater = updaterFor(files);
    updater->executablePath = exe;
    bool exited = false;
    updater->startDetached = [](const QString &, const QStringList &) { return true; };
    updater->exitNow = [&exited] { exited = true; };
    updater->CheckVer(QStringLiteral("2.82"), QStringLiteral("2.80"), QStringLiteral("2.80"),
                      QStringLiteral("6.4.0"), QStringLiteral("/u/core.zip"), QString());
    QTRY_VERIFY(exited);
    const QString folder = updater->workFolder();
    QCOMPARE(QFileInfo(folder).absolutePath(), QFileInfo(exe).absolutePath());
    QCOMPARE(TnUpdater::workFolders(exe), QStringList{folder});
    QCOMPARE(QDir(folder).entryList(QDir::Files).size(), 1);
    TnUpdater::removeWorkFolder(exe);
    QVERIFY(!QFileInfo::exists(folder));
}

// A "tmp" beside the program is the user's, a folder or a link to one: all it holds
// survives a failed update and the new version's first start, while the folder the
// updater made for itself goes.
void tst_TnData::userTmpKept_data()
{
    QTest::addColumn<bool>("linked");
    QTest::addColumn<bool>("installed");
    QTest::newRow("folder, update failed") << false << false;
    QTest::newRow("folder, new version started") << false << true;
    QTest::newRow("link, update failed") << true << false;
    QTest::newRow("link, new version started") << true << true;
}

void tst_TnData::userTmpKept()
{
    QFETCH(bool, linked);
    QFETCH(bool, installed);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString bin = dir.filePath(QStringLiteral("bin"));
    const QString exe = bin + QStringLiteral("/Tarnex");
    const QString userTmp = bin + QStringLiteral("/tmp");
    // The user's files: in the folder itself, or in the folder the link points to.
    const QString held = linked ? dir.filePath(QStringLiteral("elsewhere")) : userTmp;
    QVERIFY(QDir().mkpath(held + QStringLiteral("/inner")));
    QVERIFY(QDir().mkpath(bin));
    if (linked)
        QVERIFY(QFile::link(held, userTmp));
    const QList<QPair<QString, QByteArray>> userFiles{
            {QStringLiteral("notes.txt"), "my notes"},
            {QStringLiteral("inner/deep.txt"), "deep"}};
    for (const auto &f : userFiles) {
        QFile file(held + QLatin1Char('/') + f.first);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(f.second);
    }
    // A real program beside it.
    QVERIFY(QFile::copy(QStringLiteral("/bin/true"), exe));
    QFile original(QStringLiteral("/bin/true"));
    QVERIFY(original.open(QIODevice::ReadOnly));
    const QByteArray program = original.readAll();

    const QByteArray script("#!/bin/sh\necho \"$1\" > \"$0.ran\"\n");
    FilePeer files;
    QVERIFY(files.listen());
    files.files.insert(QStringLiteral("/u/core.zip"),
                       zipOf({{QStringLiteral("Tarnex"),
                               installed ? script : QByteArray("no program, just text\n")}}));
    hub->executablePath = exe;
    // Ends as the hub's own would: the hub cleans up when it is told the update is over.
    TnUpdater *updater = updaterFor(files).release();
    QCOMPARE(updater->executablePath, exe);
    // The hub deletes the updater once told: its folder is read before.
    QString work;
    connect(updater, &TnUpdater::sig_Done, this, [&work, updater] { work = updater->workFolder(); });
    connect(updater, &TnUpdater::sig_Done, hub.get(), &TnData::slot_UpdaterDone);
    bool exited = false;
    if (installed) {
        updater->startDetached = [](const QString &p, const QStringList &args) {
            return QProcess::startDetached(p, args);
        };
    }
    updater->exitNow = [&exited, &work, updater] {
        exited = true;
        work = updater->workFolder();
    };
    updater->CheckVer(QStringLiteral("2.82"), QStringLiteral("2.80"), QStringLiteral("2.80"),
                      QStringLiteral("6.4.0"), QStringLiteral("/u/core.zip"), QString());
    QTRY_VERIFY(exited || hub->updaterDone);
    QCOMPARE(exited, installed);
    QVERIFY(!work.isEmpty());

    if (installed) {
        // The new version ran, told it was an update; the old one waits in the work folder.
        QTRY_VERIFY(QFileInfo(exe + QStringLiteral(".ran")).size() == 7);
        QCOMPARE(QFileInfo(work).absolutePath(), bin);
        QCOMPARE(QDir(work).entryList(QDir::Files).size(), 1);
        // Its first start: no check, the work folder cleaned.
        engine.reset();
        hub.reset();
        engine = std::make_unique<QQmlApplicationEngine>();
        hub = std::make_unique<TnData>(nullptr, engine.get(), true);
        hub->executablePath = exe;
        hub->checkTimer.stop();
        engine->rootContext()->setContextProperty(QStringLiteral("tndata"), hub.get());
        QTRY_VERIFY(!hub->isProbeRunning());
        QCoreApplication::processEvents();
        hub->utils->serverStateReady = false;
        probedLoopback();
        openLogon();
        QVERIFY2(hub->rootWin(QStringLiteral("TnLogon")), "logon window did not open");
        QVERIFY(hub->updaterDone);
    } else {
        // The old program back in place.
        QFile now(exe);
        QVERIFY(now.open(QIODevice::ReadOnly));
        QCOMPARE(now.readAll(), program);
    }

    for (const auto &f : userFiles) {
        QFile file(held + QLatin1Char('/') + f.first);
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
        QCOMPARE(file.readAll(), f.second);
    }
    const QFileInfo tmpNow(userTmp);
    QCOMPARE(tmpNow.isSymLink(), linked);
    QVERIFY(tmpNow.isDir());
    QVERIFY(!QFileInfo::exists(held + QStringLiteral("/.tarnex-update")));
    // Nothing of the updater is left beside the program.
    QVERIFY(TnUpdater::workFolders(exe).isEmpty());
    QVERIFY(!QFileInfo::exists(work));
    QStringList expected{QStringLiteral("Tarnex"), QStringLiteral("tmp")};
    if (installed)
        expected << QStringLiteral("Tarnex.ran");
    expected.sort();
    QCOMPARE(QDir(bin).entryList(QDir::AllEntries | QDir::Hidden | QDir::System
                                 | QDir::NoDotAndDotDot, QDir::Name),
             expected);
}

// The program's path refuses renames into it from the given rename on (1: the program moved
// away, 2: the new one into place, 3 and 4: back again): a folder stands there. Where the old
// program cannot be put back, its copy outlives every clean-up and the user is told where.
void tst_TnData::oldProgramNotPutBack_data()
{
    QTest::addColumn<QList<int>>("refused");
    QTest::addColumn<bool>("starts");
    QTest::addColumn<bool>("deprecated");
    QTest::addColumn<bool>("putBack");
    QTest::newRow("new one not renamed into place, old one put back")
            << QList<int>{2} << true << false << true;
    QTest::newRow("new one not renamed into place, old one not put back")
            << QList<int>{2, 3} << true << false << false;
    QTest::newRow("new one does not start, old one not put back")
            << QList<int>{4} << false << false << false;
    QTest::newRow("deprecated, new one not renamed into place, old one not put back")
            << QList<int>{2, 3} << true << true << false;
}

void tst_TnData::oldProgramNotPutBack()
{
    QFETCH(QList<int>, refused);
    QFETCH(bool, starts);
    QFETCH(bool, deprecated);
    QFETCH(bool, putBack);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString bin = dir.filePath(QStringLiteral("bin"));
    const QString exe = bin + QStringLiteral("/Tarnex");
    QVERIFY(QDir().mkpath(bin));
    // A real program in its place.
    QVERIFY(QFile::copy(QStringLiteral("/bin/true"), exe));
    QFile original(QStringLiteral("/bin/true"));
    QVERIFY(original.open(QIODevice::ReadOnly));
    const QByteArray program = original.readAll();
    QCOMPARE(QProcess::execute(exe, {}), 0);

    const QByteArray script("#!/bin/sh\necho \"$1\" > \"$0.ran\"\n");
    FilePeer files;
    QVERIFY(files.listen());
    files.files.insert(QStringLiteral("/u/core.zip"),
                       zipOf({{QStringLiteral("Tarnex"),
                               starts ? script : QByteArray("no program, just text\n")}}));
    if (deprecated)
        QVERIFY(loadSplash());
    hub->executablePath = exe;
    TnUpdater *updater = updaterFor(files).release();
    QString work;
    connect(updater, &TnUpdater::sig_Done, this, [&work, updater] { work = updater->workFolder(); });
    connect(updater, &TnUpdater::sig_Done, hub.get(), &TnData::slot_UpdaterDone);
    updater->startDetached = [](const QString &p, const QStringList &args) {
        return QProcess::startDetached(p, args);
    };
    updater->exitNow = [] { QFAIL("the process would end"); };
    int renames = 0;
    updater->renameFile = [&renames, refused, exe](const QString &from, const QString &to) {
        ++renames;
        if (refused.contains(renames)) {
            if (!QFileInfo::exists(exe))
                QDir().mkdir(exe);
        } else if (QFileInfo(exe).isDir()) {
            QDir().rmdir(exe);
        }
        return QFile::rename(from, to);
    };
    updater->CheckVer(QStringLiteral("2.82"), deprecated ? QStringLiteral("2.82") : QStringLiteral("2.80"),
                      QStringLiteral("2.80"), QStringLiteral("6.4.0"),
                      QStringLiteral("/u/core.zip"), QString());
    if (deprecated) {
        QTRY_VERIFY(fatalDialog());
        work = updater->workFolder();
    } else {
        QTRY_VERIFY(hub->updaterDone);
    }
    QCOMPARE(renames, starts ? 3 : 4);
    QVERIFY(!work.isEmpty());

    if (putBack) {
        QFile now(exe);
        QVERIFY(now.open(QIODevice::ReadOnly));
        QCOMPARE(now.readAll(), program);
        QVERIFY(!QFileInfo::exists(work));
        openLogon();
        QQuickWindow *logon = hub->rootWin(QStringLiteral("TnLogon"));
        QVERIFY(logon);
        QVERIFY(logon->findChildren<QQuickWindow *>(QStringLiteral("InfoDialog")).isEmpty());
        return;
    }
    QVERIFY(!QFileInfo(exe).isFile());
    // The hub's clean-up and that of any later start keep the old program.
    TnUpdater::removeWorkFolder(exe);
    QString kept;
    for (const QString &name : QDir(work).entryList(QDir::Files)) {
        QFile file(QDir(work).filePath(name));
        if (file.open(QIODevice::ReadOnly) && file.readAll() == program)
            kept = file.fileName();
    }
    QVERIFY2(!kept.isEmpty(), qPrintable(work));
    QVERIFY(QFileInfo(kept).permissions().testFlag(QFileDevice::ExeOwner));
    QCOMPARE(QProcess::execute(kept, {}), 0);

    const QString words = QStringLiteral("The update failed and the program could not be put back "
                                         "in its place. It is now at:\n")
            + kept;
    QString shown;
    // The whole message shows: the dialog grows to hold it.
    const auto whole = [](QQuickWindow *dialog) {
        QObject *message = dialog->findChild<QObject *>(QStringLiteral("message"));
        return message && message->property("contentHeight").toReal() > 0
               && message->property("contentHeight").toReal()
                          <= message->property("height").toReal();
    };
    if (deprecated) {
        QQuickWindow *dialog = fatalDialog();
        QTRY_VERIFY(whole(dialog));
        shown = dialog->property("msgText").toString();
        QVERIFY(shown.startsWith(QLatin1String("Update false. Deprecated version. Please update ")));
        dialog->setProperty("closeApp", false);
    } else {
        openLogon();
        QQuickWindow *logon = hub->rootWin(QStringLiteral("TnLogon"));
        QVERIFY(logon);
        const auto dialogs = logon->findChildren<QQuickWindow *>(QStringLiteral("InfoDialog"));
        QCOMPARE(dialogs.size(), 1);
        QCOMPARE(dialogs.first()->property("captionText").toString(), QStringLiteral("WARNING"));
        QTRY_VERIFY(whole(dialogs.first()));
        shown = dialogs.first()->property("msgText").toString();
        QCOMPARE(shown, words);
    }
    QVERIFY2(shown == words
                     || shown.endsWith(words.toHtmlEscaped().replace(QLatin1Char('\n'),
                                                                     QStringLiteral("<br>"))),
             qPrintable(shown));
    QVERIFY(QFileInfo::exists(kept));
}

QTEST_MAIN(tst_TnData)
#include "tst_tndata.moc"
