// The twelve application-wide objects after logon (cache first, the backend when newer)
// and the save of the changed stores on the settings-save tick and at exit.
#include "backendchart.h"
#include "backendpeer.h"
#include "probepeer.h"
#include "tnbaseprop.h"
#include "tncache.h"
#include "symbolhistmodel.h"
#include "tndata.h"
#include "tnmessage.h"
#include "tnqmltype.h"
#include "tnsettings.h"
#include "tnutils.h"

#include <QCoreApplication>
#include <QFile>
#include <QMutexLocker>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QtTest>

#include <memory>

namespace {

// Deletes the database together with SQLite's write-ahead log and shared-memory file, so no rows
// of an earlier test survive in them. Run it only while no hub has the cache open; init calls it
// before creating one.
void removeCacheFiles()
{
    const QString path = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)
                         + QStringLiteral("/cache.db");
    for (const QString &suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
        QFile::remove(path + suffix);
}

// A hotkey set whose "MainWin" key holds the given text.
QByteArray hotkeys(const QString &mainWin)
{
    // createGlobalHotkey fills the set first, then one key is replaced. Tests recognise by that
    // text whether the cached or the backend copy was loaded.
    TnBaseProp prop;
    prop.createGlobalHotkey();
    prop.setString(QStringLiteral("MainWin"), mainWin);
    return TnBaseJSON::pack(prop);
}

QString fieldValue(const TnMessage &m, int id)
{
    QString value;
    m.getString(id, value);
    return value;
}

} // namespace

// Each test logs a fresh hub on to a fresh backend peer; only the probe peer serves the whole run.
// Tests prepare the cache and the backend before logon, then judge the hub by its state and by the
// messages the peer received.
class tst_UserData : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void allCurrentSendsNothing();
    void twoStaleSendTwo();
    void repeatedLogonLoadsNothing();
    void saveTable_data();
    void saveTable();

private:
    bool logon();
    QList<const TnMessage *> received(int type) const;
    // Every one of the twelve in the cache and listed by the backend at seq.
    void seedAll(int seq);

    ProbePeer probe;
    std::unique_ptr<BackendPeer> peer;
    std::unique_ptr<QQmlApplicationEngine> engine;
    // Declared after the engine and the peer, so it is also destroyed before them if cleanup has
    // not run.
    std::unique_ptr<TnData> hub;
    QDateTime fakeNow;
};

namespace {

// The names serve both as cache keys and as the backend's names, and their number is what
// allCurrentSendsNothing expects in groupReqIds.
const QStringList kTwelve = {"globalProp", "globalHotkey", "customColorProp", "alertProp",
                             "DoMProp", "globalLimit", "globalLimitTemplate", "propSaver",
                             "userLines", "userDraws", "Chart_hotkey", "TradingDoM_hotkey"};

} // namespace

void tst_UserData::initTestCase()
{
    // Test mode and both names come before anything else, since the paths of the settings and the
    // cache are built from them.
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setOrganizationName(QStringLiteral("TarnexTest"));
    QCoreApplication::setApplicationName(QStringLiteral("tst_userdata"));
    TnQmlType::registerStyleSingleton();
    QVERIFY(probe.listen());
}

void tst_UserData::init()
{
    QSettings store(QSettings::IniFormat, QSettings::UserScope,
                    QCoreApplication::organizationName(), QCoreApplication::applicationName());
    store.clear();
    store.setValue(QStringLiteral("BackendHosts"), QStringList{probe.hostEntry()});
    store.setValue(QStringLiteral("CaFile"), TestCa::caFile());
    // Writes the values out before the hub is created, so that it finds this probe host and CA
    // file.
    store.sync();
    removeCacheFiles();

    fakeNow = QDateTime(QDate(2026, 12, 15), QTime(12, 0), Qt::UTC);
    peer = std::make_unique<BackendPeer>();
    installChart(*peer);
    QVERIFY(peer->listen());
    engine = std::make_unique<QQmlApplicationEngine>();
    hub = std::make_unique<TnData>(nullptr, engine.get(), false);
    // Stops the periodic check, so a save happens when a test asks for it and not in the middle of
    // a step.
    hub->checkTimer.stop();
    hub->clock = [this] { return fakeNow; };
    engine->rootContext()->setContextProperty(QStringLiteral("tndata"), hub.get());
    // Lets the start-up probe finish first, because logon fills in the server list by hand.
    QTRY_VERIFY(!hub->isProbeRunning());
    hub->settings->linkPort = peer->port();
    hub->settings->login = QStringLiteral("alice");
    hub->settings->password = QStringLiteral("pw");
    // The same name as the login, set already here because seedAll writes to the cache before
    // logon.
    hub->cache->setUserName(QStringLiteral("alice"));
}

void tst_UserData::cleanup()
{
    // The hub holds a plain pointer to the engine and a link to the peer, so it has to go before
    // both.
    hub.reset();
    engine.reset();
    peer.reset();
}

bool tst_UserData::logon()
{
    {
        // The list is shared under this mutex. The inner block releases it before SocketConnect is
        // called.
        QMutexLocker lock(&hub->utils->serverMutex);
        ServerState host;
        host.host = QStringLiteral("127.0.0.1");
        host.latency = 2;
        host.isOk = true;
        hub->utils->serverStateList = {host};
    }
    hub->utils->serverStateReady = true;
    hub->hostIndex = -1;
    hub->SocketConnect();
    // True once the group parameters are ready, false after ten seconds. The list of sequence
    // numbers has a flag of its own, which tests wait for separately where they need it.
    return QTest::qWaitFor([this] { return hub->logonProcState.groupParamsReady; }, 10000);
}

// The pointers lead into the link's own messages, so use them at once and ask again after waiting.
// Without a link the list is empty.
QList<const TnMessage *> tst_UserData::received(int type) const
{
    QList<const TnMessage *> list;
    PeerLink *link = peer->lastLink();
    for (int i = 0; link && i < link->messageCount(); ++i) {
        if (link->message(i).type() == type)
            list.append(&link->message(i));
    }
    return list;
}

void tst_UserData::seedAll(int seq)
{
    for (const QString &name : kTwelve) {
        // All twelve get hotkey content whatever their name; what decides about a request is the
        // sequence number, which is equal on both sides here.
        const QByteArray value = hotkeys(QStringLiteral("Ctrl+C"));
        hub->cache->SaveUserSelfParam(name, value, seq);
        backendChart(*peer)->selfParams.insert(name, {seq, QString::fromLatin1(value)});
    }
}

void tst_UserData::allCurrentSendsNothing()
{
    seedAll(4);
    QVERIFY(logon());
    QTRY_VERIFY(hub->logonProcState.selfParamSeqReady);
    QVERIFY(hub->logonProcState.allGroupsLoaded());
    QCOMPARE(hub->logonProcState.groupReqIds.size(), 12);
    // Zero means that no request was needed. The fallback -1 makes a missing name fail instead of
    // passing as zero.
    for (const QString &name : kTwelve)
        QCOMPARE(hub->logonProcState.groupReqIds.value(name, -1), 0);
    // That nothing is sent cannot be waited for, so a wrong request gets 50 ms to arrive before
    // the check.
    QTest::qWait(50);
    QVERIFY(received(TnMessage::ocaGetUserSelfParam).isEmpty());
    QCOMPARE(hub->globalHotkey.getString(QStringLiteral("MainWin")), QStringLiteral("Ctrl+C"));
}

void tst_UserData::twoStaleSendTwo()
{
    seedAll(4);
    backendChart(*peer)->selfParams["globalHotkey"] = {5, QString::fromLatin1(hotkeys("Ctrl+N"))};
    // Newer than the cache, but with content that cannot be unpacked: loading must still come to
    // an end.
    backendChart(*peer)->selfParams["userDraws"] = {9, QStringLiteral("damaged!")};
    // Attached before logon so that a signal during start-up would be counted.
    QSignalSpy handedOn(hub.get(), &TnData::sig_UserSelfParamReady);
    QVERIFY(logon());
    QTRY_COMPARE(received(TnMessage::ocaGetUserSelfParam).size(), 2);
    QStringList names;
    for (const TnMessage *m : received(TnMessage::ocaGetUserSelfParam))
        names.append(fieldValue(*m, TnMessage::ocfName));
    QCOMPARE(names, (QStringList{"globalHotkey", "userDraws"}));
    QTRY_VERIFY(hub->logonProcState.allGroupsLoaded());
    QCOMPARE(hub->globalHotkey.getString(QStringLiteral("MainWin")), QStringLiteral("Ctrl+N"));
    // The start-up answers are not handed to the windows.
    QCOMPARE(handedOn.count(), 0);
    // The number 9 is taken over although the content was damaged, and the last check shows that
    // it is not requested again.
    QCOMPARE(hub->selfParamSeq.value(QStringLiteral("userDraws")), 9);
    int seq = 0;
    // With no object given, only the sequence number is read: the cache now holds the backend's 5
    // in place of 4.
    QVERIFY(hub->cache->LoadUserSelfParam(QStringLiteral("globalHotkey"), nullptr, seq));
    QCOMPARE(seq, 5);
    QTest::qWait(50);
    QCOMPARE(received(TnMessage::ocaGetUserSelfParam).size(), 2);
}

void tst_UserData::repeatedLogonLoadsNothing()
{
    seedAll(4);
    backendChart(*peer)->selfParams["alertProp"] = {6, QString::fromLatin1(hotkeys("Ctrl+N"))};
    QVERIFY(logon());
    QTRY_COMPARE(received(TnMessage::ocaGetUserSelfParam).size(), 1);
    QTRY_VERIFY(hub->logonProcState.allGroupsLoaded());
    // Marks the start-up as completed by hand, so the list sent below is handled as one that comes
    // later.
    hub->logonProcState.wasCompleted = true;
    backendChart(*peer)->selfParams["DoMProp"] = {7, QString::fromLatin1(hotkeys("Ctrl+N"))};
    TnMessage list;
    list.setType(TnMessage::ocaSelfParamSeqList);
    list.addString(TnMessage::ocfText, QStringLiteral("[{\"n\":\"DoMProp\",\"s\":7}]"));
    QVERIFY(peer->lastLink()->send(list));
    // Once the hub knows number 7 it has processed the list; only then does it mean something that
    // no second request follows.
    QTRY_COMPARE(hub->selfParamSeq.value(QStringLiteral("DoMProp")), 7);
    QTest::qWait(50);
    // The one request is still that for alertProp, from the logon.
    QCOMPARE(received(TnMessage::ocaGetUserSelfParam).size(), 1);
}

void tst_UserData::saveTable_data()
{
    QTest::addColumn<bool>("changed");
    QTest::addColumn<bool>("force");
    QTest::addColumn<bool>("hardExit");
    QTest::addColumn<int>("saves");
    QTest::addColumn<bool>("historyWritten");

    // The rows separate three effects. A change alone is sent to the backend, force alone writes
    // the symbol history, and a hard exit writes the history and caches the changed lines but
    // sends nothing.
    QTest::newRow("nothing changed") << false << false << false << 0 << false;
    QTest::newRow("lines changed") << true << false << false << 1 << false;
    QTest::newRow("forced exit save") << false << true << false << 0 << true;
    QTest::newRow("hard exit") << true << true << true << 0 << true;
}

void tst_UserData::saveTable()
{
    QFETCH(bool, changed);
    QFETCH(bool, force);
    QFETCH(bool, hardExit);
    QFETCH(int, saves);
    QFETCH(bool, historyWritten);

    QVERIFY(logon());
    // A stand-in object in the user-line row, which has no store class of its own yet.
    TnBaseProp lines;
    lines.createGlobalHotkey();
    lines.setString(QStringLiteral("MainWin"), QStringLiteral("Ctrl+L"));
    bool linesChanged = changed;
    // By reference, so that the hub's own row is pointed at the test object and not a copy of it.
    for (TnData::UserDataStore &store : hub->userDataStores) {
        if (store.name == QLatin1String("userLines")) {
            store.object = &lines;
            store.changed = &linesChanged;
        }
    }
    hub->symbolHistModel.addRow({7, QStringLiteral("ES"), 0, QStringLiteral("CME"), 3, false, true});
    // Adding a row may mark the model as changed; with the flag cleared, only force or the exit
    // can be the reason for writing the history.
    hub->symbolHistModel.changed = false;
    hub->exitRequested = hardExit;

    hub->saveUserData(force);
    // The flag has to be down after every kind of save, also on a hard exit, where only the cache
    // received the lines.
    QVERIFY(!linesChanged);
    QTest::qWait(100);
    const auto sent = received(TnMessage::ocaSaveUserSelfParam);
    QCOMPARE(sent.size(), saves);
    // The list is empty in the rows that expect no save, and first() needs an element.
    if (saves)
        QCOMPARE(fieldValue(*sent.first(), TnMessage::ocfName), QStringLiteral("userLines"));
    TnBaseProp cached;
    cached.createGlobalHotkey();
    int seq = 0;
    // Nothing was seeded in this test, so the entry exists only if this save wrote it: the result
    // must equal the changed column.
    QCOMPARE(hub->cache->LoadUserSelfParam(QStringLiteral("userLines"), &cached, seq), changed);
    if (changed)
        QCOMPARE(cached.getString(QStringLiteral("MainWin")), QStringLiteral("Ctrl+L"));
    SymbolHistModel history;
    QCOMPARE(hub->cache->valueJSON(QStringLiteral("SymbolHistCache"), &history), historyWritten);
    if (historyWritten)
        QCOMPARE(history.rows.size(), 1);
}

QTEST_MAIN(tst_UserData)
#include "tst_userdata.moc"
