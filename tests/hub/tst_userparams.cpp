// Named user parameters against the loopback backend: sequence numbers on the wire, loads
// from the cache or the backend, group saves and deletes, the lists after logon and the
// answers to loads.
#include "backendchart.h"
#include "backendpeer.h"
#include "hubpeertest.h"
#include "probepeer.h"
#include "settings/tnbaseprop.h"
#include "cache/tncache.h"
#include "hub/tndata.h"
#include "tnmessage.h"
#include "app/tnqmltype.h"
#include "settings/tnsettings.h"
#include "app/tnutils.h"
#include "qmlerrorguard.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutexLocker>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

// SQLite keeps recent commits in the -wal file beside the database, so the side files have to go
// together with cache.db. The path follows from the test mode and the names set in initTestCase(),
// so this must run after them, and while no hub has the database open. A file that does not exist
// is no error here.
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
    TnBaseProp prop;
    // A fresh set reads "Ctrl+W" under "MainWin". The tests therefore write other letters, so that
    // the text read back tells where a value came from: untouched, cache, backend or a later save.
    prop.createGlobalHotkey();
    prop.setString(QStringLiteral("MainWin"), mainWin);
    return TnBaseJSON::pack(prop);
}

// Gives the text alone, numbers included, which is why sequence numbers are compared as strings.
// Tests that care whether a field is present at all ask hasField().
QString fieldValue(const TnMessage &m, int id)
{
    QString value;
    m.getString(id, value);
    return value;
}

} // namespace

// Qt Test calls init() and cleanup() around each test function and each of its data rows, so a row
// starts with a new peer, engine and hub, empty settings and no cache file. Tests fill the peer's
// BackendChart first and then call logon(), because the peer tells the hub its lists of sequence
// numbers after the logon.
class tst_UserParams : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void selfSaveSequence();
    void loadTable_data();
    void loadTable();
    void otherUsersRowsAreNotUsed();
    void unwrittenSaveKeepsTheBackendNumber_data();
    void unwrittenSaveKeepsTheBackendNumber();
    void resentSaveLetsNewerSavesIn_data();
    void resentSaveLetsNewerSavesIn();
    void groupSaveAndDelete();
    void groupReplyTable_data();
    void groupReplyTable();
    void listsAfterLogon();
    void damagedListsSetNoFlag();

    void savesSurviveAPeerRestart();
    void deletedDemoTemplateStaysDeleted();
    void unreadableStoreStartsEmpty_data();
    void unreadableStoreStartsEmpty();

private:
    // Separate from init() so that the restart tests can build a second hub. It reads the port of
    // the current peer, which must be listening by then.
    bool startHub();
    bool logon();
    // Messages of a type the peer received on its last link, in order.
    QList<const TnMessage *> received(int type) const;

    // Listens once for the whole run, while the peer, engine and hub are built anew for each row.
    ProbePeer probe;
    std::unique_ptr<BackendPeer> peer;
    std::unique_ptr<QQmlApplicationEngine> engine;
    // Declared after the engine and the peer, so it is destroyed before them even when cleanup()
    // did not run: the hub has a raw pointer to the engine and a link to the peer.
    std::unique_ptr<TnData> hub;
    // The hub's clock reads this through a lambda at each call, so a test can move the time by
    // assigning to it.
    QDateTime fakeNow;
};

void tst_UserParams::initTestCase()
{
    QmlErrorGuard::install();
    // Must come before the first path is asked for: cache.db then lies in Qt's test location and
    // not among the user's real data. The two names below are part of that path too.
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setOrganizationName(QStringLiteral("TarnexTest"));
    QCoreApplication::setApplicationName(QStringLiteral("tst_userparams"));
    TnQmlType::registerStyleSingleton();
    QVERIFY(probe.listen());
}

void tst_UserParams::init()
{
    QSettings store(QSettings::IniFormat, QSettings::UserScope,
                    QCoreApplication::organizationName(), QCoreApplication::applicationName());
    store.clear();
    // The settings have to be complete before startHub(), because the new hub starts probing its
    // hosts by itself and startHub() merely waits for that to end.
    store.setValue(QStringLiteral("BackendHosts"), QStringList{probe.hostEntry()});
    store.setValue(QStringLiteral("CaFile"), TestCa::caFile());
    store.sync();
    // Done while no hub exists, so that rows saved by the test before cannot decide a load in this
    // one.
    removeCacheFiles();

    fakeNow = QDateTime(QDate(2026, 12, 15), QTime(12, 0), Qt::UTC);
    peer = std::make_unique<BackendPeer>();
    // The chart goes in before listen(), so that the first link already finds it. The tests reach
    // it later through backendChart().
    installChart(*peer);
    QVERIFY(peer->listen());
    QVERIFY(startHub());
}

bool tst_UserParams::startHub()
{
    engine = std::make_unique<QQmlApplicationEngine>();
    hub = std::make_unique<TnData>(nullptr, engine.get(), false);
    // With the timer stopped, nothing it drives happens behind a test's back. A test that needs
    // such a step calls it directly, as resentSaveLetsNewerSavesIn() does with resendQueued().
    hub->checkTimer.stop();
    hub->clock = [this] { return fakeNow; };
    engine->rootContext()->setContextProperty(QStringLiteral("tndata"), hub.get());
    // Runs the event loop until the host probe is over. After five seconds it gives up, and the
    // caller's QVERIFY ends the test.
    if (!QTest::qWaitFor([this] { return !hub->isProbeRunning(); }, 5000))
        return false;
    hub->settings->linkPort = peer->port();
    hub->settings->login = QStringLiteral("alice");
    hub->settings->password = QStringLiteral("pw");
    // Cache rows belong to a user, and several tests write rows before the logon, so the name has
    // to be set here already.
    hub->cache->setUserName(QStringLiteral("alice"));
    return true;
}

// The hub goes first, since it uses the engine and is linked to the peer. The restart tests keep
// the same order.
void tst_UserParams::cleanup()
{
    hub.reset();
    engine.reset();
    peer.reset();
}

bool tst_UserParams::logon()
{
    connectToLoopbackPeer(*hub);
    // Waits for the list of group parameters, not just for the accepted logon. The list of own
    // parameters has a flag of its own, selfParamSeqReady. If the peer sends no lists, this
    // returns false after the full ten seconds.
    return QTest::qWaitFor([this] { return hub->logonProcState.groupParamsReady; }, 10000);
}

// Looks at the newest link, so the counts start again after a reconnect. The result is a snapshot:
// call it again to see later messages. Its pointers lead into the link and must not be used once
// the peer is gone. Without a link the list is empty.
QList<const TnMessage *> tst_UserParams::received(int type) const
{
    QList<const TnMessage *> list;
    PeerLink *link = peer->lastLink();
    for (int i = 0; link && i < link->messageCount(); ++i) {
        if (link->message(i).type() == type)
            list.append(&link->message(i));
    }
    return list;
}

void tst_UserParams::selfSaveSequence()
{
    QVERIFY(logon());
    TnBaseProp prop;
    prop.createGlobalHotkey();
    // The backend lists nothing under this name, so the numbers start at 1 and the second save
    // takes 2.
    hub->saveUserSelfParam(QStringLiteral("TimeSales_options"), &prop, true);
    prop.setString(QStringLiteral("MainWin"), QStringLiteral("Ctrl+M"));
    hub->saveUserSelfParam(QStringLiteral("TimeSales_options"), &prop, true);
    // Sending and receiving need the event loop, so the count is polled and not read once.
    QTRY_COMPARE(received(TnMessage::ocaSaveUserSelfParam).size(), 2);
    const auto saves = received(TnMessage::ocaSaveUserSelfParam);
    QCOMPARE(fieldValue(*saves.at(0), TnMessage::ocfName), QStringLiteral("TimeSales_options"));
    QCOMPARE(fieldValue(*saves.at(0), TnMessage::ocfSeq), QStringLiteral("1"));
    QCOMPARE(fieldValue(*saves.at(1), TnMessage::ocfSeq), QStringLiteral("2"));
    QCOMPARE(fieldValue(*saves.at(1), TnMessage::ocfText), QString::fromLatin1(TnBaseJSON::pack(prop)));
    // Saves are not tracked requests.
    QVERIFY(!saves.at(0)->hasField(TnMessage::ocfReqId));

    // Starts with "Ctrl+W", so the "Ctrl+M" found below can have come just from the cache row.
    TnBaseProp cached;
    cached.createGlobalHotkey();
    int seq = 0;
    QVERIFY(hub->cache->LoadUserSelfParam(QStringLiteral("TimeSales_options"), &cached, seq));
    QCOMPARE(seq, 2);
    QCOMPARE(cached.getString(QStringLiteral("MainWin")), QStringLiteral("Ctrl+M"));

    // A save without a value carries no field 500.
    hub->saveUserSelfParam(QStringLiteral("TimeSales_options"), nullptr, true);
    QTRY_COMPARE(received(TnMessage::ocaSaveUserSelfParam).size(), 3);
    QVERIFY(!received(TnMessage::ocaSaveUserSelfParam).last()->hasField(TnMessage::ocfText));
}

// The rows show one rule: a request goes out when the backend's number is higher than the cached
// one. With 4 against 3, or 4 against no row, the backend is asked; with 4 against 4 or 5 the
// cache answers. A name the backend does not list causes no request, even without a cache row, and
// the caller's value then stays at "Ctrl+W".
void tst_UserParams::loadTable_data()
{
    QTest::addColumn<int>("backendSeq");   // 0: not listed
    QTest::addColumn<int>("cachedSeq");    // 0: no row
    QTest::addColumn<bool>("current");
    QTest::addColumn<QString>("expected"); // "MainWin" after the load

    QTest::newRow("unlisted, cached") << 0 << 3 << true << "Ctrl+C";
    QTest::newRow("unlisted, not cached") << 0 << 0 << true << "Ctrl+W";
    QTest::newRow("cache older") << 4 << 3 << false << "Ctrl+B";
    QTest::newRow("cache current") << 4 << 4 << true << "Ctrl+C";
    QTest::newRow("cache newer") << 4 << 5 << true << "Ctrl+C";
    QTest::newRow("listed, not cached") << 4 << 0 << false << "Ctrl+B";
}

void tst_UserParams::loadTable()
{
    QFETCH(int, backendSeq);
    QFETCH(int, cachedSeq);
    QFETCH(bool, current);
    QFETCH(QString, expected);

    const QString name = QStringLiteral("Chart_options");
    // Put in before logon(), because the hub learns the number 4 from the list sent then.
    if (backendSeq > 0)
        backendChart(*peer)->selfParams.insert(
                name, {backendSeq, QString::fromLatin1(hotkeys(QStringLiteral("Ctrl+B")))});
    if (cachedSeq > 0)
        hub->cache->SaveUserSelfParam(name, hotkeys(QStringLiteral("Ctrl+C")), cachedSeq);
    QVERIFY(logon());

    QSignalSpy ready(hub.get(), &TnData::sig_UserSelfParamReady);
    TnBaseProp value;
    value.createGlobalHotkey();
    // Starts at -1 so that the check for 0 proves the call wrote it. An id of 0 means no request
    // was made, a positive one names the request that the answer will carry.
    int reqId = -1;
    QCOMPARE(hub->loadUserSelfParam(name, &reqId, &value), current);
    if (current) {
        QCOMPARE(reqId, 0);
        QCOMPARE(value.getString(QStringLiteral("MainWin")), expected);
        // Gives a wrongly sent request time to arrive, as an empty list checked at once would
        // prove nothing.
        QTest::qWait(50);
        QVERIFY(received(TnMessage::ocaGetUserSelfParam).isEmpty());
        return;
    }
    QVERIFY(reqId > 0);
    QTRY_COMPARE(ready.count(), 1);
    const auto loads = received(TnMessage::ocaGetUserSelfParam);
    QCOMPARE(loads.size(), 1);
    QCOMPARE(fieldValue(*loads.first(), TnMessage::ocfName), name);
    QCOMPARE(fieldValue(*loads.first(), TnMessage::ocfReqId), QString::number(reqId));
    QCOMPARE(ready.first().at(0).toString(), name);
    QCOMPARE(ready.first().at(1).toInt(), reqId);
    TnBaseProp answered;
    answered.createGlobalHotkey();
    // The signal carries the packed text, not a property set, so the receiver unpacks it into a
    // set of the same kind.
    QVERIFY(TnBaseJSON::unpack(answered, ready.first().at(2).toString().toLatin1()));
    QCOMPARE(answered.getString(QStringLiteral("MainWin")), expected);
    // The answer is cached at the backend's number: the next load needs no request.
    int seq = 0;
    // Without a property set to fill, the call just tells whether there is a row and its number.
    QVERIFY(hub->cache->LoadUserSelfParam(name, nullptr, seq));
    QCOMPARE(seq, backendSeq);
    QVERIFY(hub->loadUserSelfParam(name, &reqId, &value));
    QCOMPARE(value.getString(QStringLiteral("MainWin")), expected);
}

void tst_UserParams::otherUsersRowsAreNotUsed()
{
    const QString name = QStringLiteral("Chart_options");
    hub->cache->setUserName(QStringLiteral("bob"));
    // The number 9 is well above the backend's 2. If rows of another user counted, the cache would
    // look newer and both loads would return true with "Ctrl+O".
    hub->cache->SaveUserSelfParam(name, hotkeys(QStringLiteral("Ctrl+O")), 9);
    hub->cache->SaveUserGroupParam(QStringLiteral("layout"), QStringLiteral("day"), 0,
                                   hotkeys(QStringLiteral("Ctrl+O")), 9);
    hub->cache->setUserName(QStringLiteral("alice"));
    backendChart(*peer)->selfParams.insert(
            name, {2, QString::fromLatin1(hotkeys(QStringLiteral("Ctrl+B")))});
    backendChart(*peer)->groupParams.append({QStringLiteral("layout"), QStringLiteral("day"), 0, 2,
                                             QString::fromLatin1(hotkeys(QStringLiteral("Ctrl+B")))});
    QVERIFY(logon());

    TnBaseProp value;
    value.createGlobalHotkey();
    int reqId = 0;
    QVERIFY(!hub->loadUserSelfParam(name, &reqId, &value));
    // A load that has to ask the backend leaves the caller's set alone until the answer comes,
    // hence still "Ctrl+W".
    QCOMPARE(value.getString(QStringLiteral("MainWin")), QStringLiteral("Ctrl+W"));
    QVERIFY(!hub->loadUserGroupParam(QStringLiteral("layout"), QStringLiteral("day"), 0, &reqId,
                                     &value));
    QCOMPARE(value.getString(QStringLiteral("MainWin")), QStringLiteral("Ctrl+W"));
    QTRY_COMPARE(received(TnMessage::ocaGetUserGroupParam).size(), 1);
}

void tst_UserParams::unwrittenSaveKeepsTheBackendNumber_data()
{
    QTest::addColumn<bool>("hardExit");
    QTest::newRow("link down") << false;
    QTest::newRow("hard exit") << true;
}

void tst_UserParams::unwrittenSaveKeepsTheBackendNumber()
{
    QFETCH(bool, hardExit);
    const QString name = QStringLiteral("testHotkeys");
    backendChart(*peer)->selfParams.insert(
            name, {4, QString::fromLatin1(hotkeys(QStringLiteral("Ctrl+B")))});
    hub->cache->SaveUserSelfParam(name, hotkeys(QStringLiteral("Ctrl+B")), 4);
    QVERIFY(logon());
    if (hardExit) {
        // The link stays up in this row, so it is the flag alone that keeps the save from being
        // sent.
        hub->exitRequested = true;
    } else {
        // The spy is made before the links are dropped, so the signal cannot slip by unseen.
        QSignalSpy lost(hub->backendSocket, &QAbstractSocket::disconnected);
        peer->dropAll();
        QVERIFY(lost.wait());
        // The only host is gone: the hub stays unconnected.
        QCOMPARE(hub->backendSocket->state(), QAbstractSocket::UnconnectedState);
        // Set by hand so that the save below meets a logged-off hub for certain.
        hub->isAuth = false;
    }
    const int savesBefore = received(TnMessage::ocaSaveUserSelfParam).size();

    TnBaseProp prop;
    prop.createGlobalHotkey();
    prop.setString(QStringLiteral("MainWin"), QStringLiteral("Ctrl+L"));
    hub->saveUserSelfParam(name, &prop, true);
    // The run counts on to 5, but the cache row stays at 4 because the backend has not seen the
    // save. If another computer then makes its own save 5, a later start compares 5 with 4 and
    // asks for it. A row stored as 5 would look current and hide that save.
    QCOMPARE(hub->selfParamSeq.value(name), 5);

    // The content is kept, under the number the backend has.
    TnBaseProp cached;
    cached.createGlobalHotkey();
    int seq = 0;
    QVERIFY(hub->cache->LoadUserSelfParam(name, &cached, seq));
    QCOMPARE(seq, 4);
    QCOMPARE(cached.getString(QStringLiteral("MainWin")), QStringLiteral("Ctrl+L"));
    // Within the run the local copy is still the newest.
    TnBaseProp loaded;
    loaded.createGlobalHotkey();
    int reqId = -1;
    // By numbers alone, 5 known against 4 cached would mean a request. The unwritten save is the
    // exception: its cached content counts as the newest.
    QVERIFY(hub->loadUserSelfParam(name, &reqId, &loaded));
    QCOMPARE(loaded.getString(QStringLiteral("MainWin")), QStringLiteral("Ctrl+L"));
    if (hardExit) {
        // Time for a save that should not go out to show up at the peer. With the link down the
        // message waits in the queue instead.
        QTest::qWait(50);
        QCOMPARE(received(TnMessage::ocaSaveUserSelfParam).size(), savesBefore);
    } else {
        QCOMPARE(hub->unsentMessages.size(), 1);
    }
}

void tst_UserParams::resentSaveLetsNewerSavesIn_data()
{
    QTest::addColumn<bool>("group");
    QTest::newRow("own parameter") << false;
    QTest::newRow("group parameter") << true;
}

// Follows the number through a lost link: 4 at first, a save made offline and queued, 4 again from
// the new link's list, then the resend, then 6 from elsewhere. While the save is unwritten the
// local copy wins. Once it has been resent that must end, or the 6 would never be loaded.
void tst_UserParams::resentSaveLetsNewerSavesIn()
{
    QFETCH(bool, group);
    const QString groupName = QStringLiteral("layout");
    const QString name = QStringLiteral("testHotkeys");
    const QString older = QString::fromLatin1(hotkeys(QStringLiteral("Ctrl+B")));
    if (group) {
        backendChart(*peer)->groupParams.append({groupName, name, 0, 4, older});
        hub->cache->SaveUserGroupParam(groupName, name, 0, older.toLatin1(), 4);
    } else {
        backendChart(*peer)->selfParams.insert(name, {4, older});
        hub->cache->SaveUserSelfParam(name, older.toLatin1(), 4);
    }
    // Gives 0 for a name that is not known, in both variants, so one check serves the map and the
    // list.
    const auto knownSeq = [&] {
        if (!group)
            return hub->selfParamSeq.value(name);
        const int index = hub->findUserGroupParam(groupName, name, 0);
        return index < 0 ? 0 : hub->groupParams.at(index).seq;
    };
    QVERIFY(logon());
    peer->dropAll();
    // Here the hub has to notice the lost link itself. Saving before that would not test the
    // queue.
    QTRY_VERIFY(!hub->isAuth);

    // Saved while the link is down: queued.
    TnBaseProp prop;
    prop.createGlobalHotkey();
    prop.setString(QStringLiteral("MainWin"), QStringLiteral("Ctrl+L"));
    if (group)
        hub->saveUserGroupParam(groupName, name, 0, &prop);
    else
        hub->saveUserSelfParam(name, &prop, true);
    QCOMPARE(hub->unsentMessages.size(), 1);

    // The link is back; its lists still have the number from before the save.
    connectToLoopbackPeer(*hub);
    QTRY_VERIFY(hub->isAuth);
    // The save made offline had moved the number on, so seeing 4 again shows that the list of the
    // new link has arrived and replaced it.
    QTRY_COMPARE(knownSeq(), 4);
    const int saveType = group ? TnMessage::ocaSaveUserGroupParam : TnMessage::ocaSaveUserSelfParam;
    hub->resendQueued();
    // Exactly one, because received() looks at the new link and the queued save is the first one
    // on it.
    QTRY_COMPARE(received(saveType).size(), 1);

    // Another computer saves later; a later list tells its number.
    const QString newer = QString::fromLatin1(hotkeys(QStringLiteral("Ctrl+N")));
    if (group) {
        backendChart(*peer)->groupParams.first().seq = 6;
        backendChart(*peer)->groupParams.first().content = newer;
        // Stands in for the later list by writing the hub's number directly. The entry must exist,
        // as the index is used without a check; the wait for 4 above has made sure of that.
        hub->groupParams[hub->findUserGroupParam(groupName, name, 0)].seq = 6;
    } else {
        backendChart(*peer)->selfParams.insert(name, {6, newer});
        hub->selfParamSeq.insert(name, 6);
    }
    TnBaseProp loaded;
    loaded.createGlobalHotkey();
    int reqId = 0;
    const bool fromCache = group ? hub->loadUserGroupParam(groupName, name, 0, &reqId, &loaded)
                                 : hub->loadUserSelfParam(name, &reqId, &loaded);
    QVERIFY(!fromCache);
    QVERIFY(reqId > 0);
    if (group) {
        // Making the spy after the load is early enough: the answer needs the event loop, which
        // does not run before QTRY_COMPARE.
        QSignalSpy ready(hub.get(), &TnData::sig_UserGroupParamReady);
        QTRY_COMPARE(ready.count(), 1);
        QCOMPARE(ready.first().at(4).toString(), newer);
    } else {
        QSignalSpy ready(hub.get(), &TnData::sig_UserSelfParamReady);
        QTRY_COMPARE(ready.count(), 1);
        QCOMPARE(ready.first().at(2).toString(), newer);
    }
}

void tst_UserParams::groupSaveAndDelete()
{
    QVERIFY(logon());
    QSignalSpy lists(hub.get(), &TnData::sig_UpdateGroupPraramList);
    TnBaseProp prop;
    prop.createGlobalHotkey();
    const QString group = QStringLiteral("Chart");
    const QString name = QStringLiteral("snap1");
    hub->saveUserGroupParam(group, name, 100, &prop);
    hub->saveUserGroupParam(group, name, 100, &prop);
    // A null value deletes. It travels as a save with number 0 and no text field, also for a name
    // that was never saved, so the four calls give the numbers 1, 2, 0, 0.
    hub->saveUserGroupParam(group, name, 100, nullptr);
    hub->saveUserGroupParam(group, QStringLiteral("never saved"), 100, nullptr);
    QTRY_COMPARE(received(TnMessage::ocaSaveUserGroupParam).size(), 4);
    const auto saves = received(TnMessage::ocaSaveUserGroupParam);
    QStringList seqs;
    QList<bool> withValue;
    for (const TnMessage *m : saves) {
        seqs.append(fieldValue(*m, TnMessage::ocfSeq));
        withValue.append(m->hasField(TnMessage::ocfText));
        QCOMPARE(fieldValue(*m, TnMessage::ocfGroupName), group);
        QCOMPARE(fieldValue(*m, TnMessage::ocfId), QStringLiteral("100"));
    }
    QCOMPARE(seqs, (QStringList{"1", "2", "0", "0"}));
    QCOMPARE(withValue, (QList<bool>{true, true, false, false}));
    // One signal per call, deletes included, even the one for the unknown name.
    QCOMPARE(lists.count(), 4);
    QCOMPARE(lists.last().at(0).toString(), group);
    QCOMPARE(hub->findUserGroupParam(group, name, 100), -1);
    int seq = 0;
    QVERIFY(!hub->cache->LoadUserGroupParam(group, name, 100, nullptr, seq));
    QVERIFY(backendChart(*peer)->groupParams.isEmpty());
}

// The list signal is for entries that come or go: an empty value removes a known entry, a value
// adds a new one. A new value for a known entry changes its number from 3 to 7 but not the list,
// so no signal is expected.
void tst_UserParams::groupReplyTable_data()
{
    QTest::addColumn<bool>("known");
    QTest::addColumn<bool>("withValue");
    QTest::addColumn<int>("listSignals");
    QTest::addColumn<int>("entrySeq"); // -1: no entry afterwards

    QTest::newRow("empty value for a known entry") << true << false << 1 << -1;
    QTest::newRow("value for a new entry") << false << true << 1 << 7;
    QTest::newRow("new value for a known entry") << true << true << 0 << 7;
    QTest::newRow("empty value for an unknown entry") << false << false << 0 << -1;
}

void tst_UserParams::groupReplyTable()
{
    QFETCH(bool, known);
    QFETCH(bool, withValue);
    QFETCH(int, listSignals);
    QFETCH(int, entrySeq);

    const QString group = QStringLiteral("layout");
    const QString name = QStringLiteral("Morning");
    if (known) {
        backendChart(*peer)->groupParams.append(
                {group, name, 0, 3, QString::fromLatin1(hotkeys(QStringLiteral("Ctrl+O")))});
        hub->cache->SaveUserGroupParam(group, name, 0, hotkeys(QStringLiteral("Ctrl+O")), 3);
    }
    QVERIFY(logon());
    QCOMPARE(hub->findUserGroupParam(group, name, 0) >= 0, known);

    QSignalSpy lists(hub.get(), &TnData::sig_UpdateGroupPraramList);
    QSignalSpy ready(hub.get(), &TnData::sig_UserGroupParamReady);
    const QString value = withValue ? QString::fromLatin1(hotkeys(QStringLiteral("Ctrl+N")))
                                    : QString();
    // The peer sends this answer without a request. The hub has to work from the fields alone and
    // hand request id 55 through to the signal.
    TnMessage m;
    m.setType(TnMessage::ocaGetUserGroupParamRep);
    m.addInt(TnMessage::ocfReqId, 55);
    m.addInt(TnMessage::ocfSeq, 7);
    m.addString(TnMessage::ocfGroupName, group);
    m.addString(TnMessage::ocfName, name);
    m.addInt(TnMessage::ocfId, 0);
    m.addString(TnMessage::ocfText, value);
    QVERIFY(peer->lastLink()->send(m));
    QTRY_COMPARE(ready.count(), 1);
    QCOMPARE(ready.first(), (QList<QVariant>{group, name, 0, 55, value}));
    QCOMPARE(lists.count(), listSignals);
    const int index = hub->findUserGroupParam(group, name, 0);
    QCOMPARE(index >= 0 ? hub->groupParams.at(index).seq : -1, entrySeq);
    // The cache follows the answer, an empty value included.
    TnBaseProp cached;
    cached.createGlobalHotkey();
    int seq = 0;
    // There is a row exactly when the answer had a value. For the known entry with an empty value,
    // the row saved above under number 3 must be gone.
    QCOMPARE(hub->cache->LoadUserGroupParam(group, name, 0, &cached, seq), withValue);
    if (withValue) {
        QCOMPARE(seq, 7);
        QCOMPARE(cached.getString(QStringLiteral("MainWin")), QStringLiteral("Ctrl+N"));
    }
}

void tst_UserParams::listsAfterLogon()
{
    backendChart(*peer)->selfParams.insert(QStringLiteral("a"), {3, QString()});
    backendChart(*peer)->selfParams.insert(QStringLiteral("b"), {8, QString()});
    backendChart(*peer)->groupParams.append({QStringLiteral("Chart"), QStringLiteral("t1"), 100, 2,
                                             QStringLiteral("x")});
    backendChart(*peer)->groupParams.append({QStringLiteral("layout"), QStringLiteral("l"), 0, 5,
                                             QStringLiteral("y")});
    QVERIFY(logon());
    // logon() has waited for the group list alone, so the list of own parameters needs its own
    // wait.
    QTRY_VERIFY(hub->logonProcState.selfParamSeqReady);
    QCOMPARE(hub->selfParamSeq.value(QStringLiteral("a")), 3);
    QCOMPARE(hub->selfParamSeq.value(QStringLiteral("b")), 8);
    QCOMPARE(hub->groupParams.size(), 2);
    QCOMPARE(hub->groupParams.at(0).group, QStringLiteral("Chart"));
    QCOMPARE(hub->groupParams.at(0).instrId, 100);
    QCOMPARE(hub->groupParams.at(1).seq, 5);
}

void tst_UserParams::damagedListsSetNoFlag()
{
    backendChart(*peer)->sendLists = false;
    // Fails on purpose after the full timeout, as no list comes. The next line shows that the
    // logon itself went through.
    QVERIFY(!logon());
    QTRY_VERIFY(hub->isAuth);
    // Old entries put in by hand, so that the empty containers below prove a damaged list clears
    // what was there before.
    hub->selfParamSeq.insert(QStringLiteral("old"), 1);
    hub->groupParams.append({QStringLiteral("g"), QStringLiteral("n"), 1, 0});
    for (int type : {int(TnMessage::ocaSelfParamSeqList), int(TnMessage::ocaGroupParamList)}) {
        TnMessage m;
        m.setType(type);
        m.addString(TnMessage::ocfText, QStringLiteral("[{\"n\":"));
        QVERIFY(peer->lastLink()->send(m));
    }
    // A damaged list raises no flag that could be waited for, so a fixed time has to do.
    QTest::qWait(200);
    QVERIFY(hub->selfParamSeq.isEmpty());
    QVERIFY(hub->groupParams.isEmpty());
    QVERIFY(!hub->logonProcState.selfParamSeqReady);
    QVERIFY(!hub->logonProcState.groupParamsReady);
}

void tst_UserParams::savesSurviveAPeerRestart()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("peer/userparams.json"));
    // Must be announced before keepInFile() prints it. Qt Test also fails the test if the message
    // does not come, so this checks the text as well.
    QTest::ignoreMessage(QtInfoMsg, qPrintable(QStringLiteral("No saved user parameters in %1 yet: "
                                                              "the store starts empty")
                                                       .arg(path)));
    backendChart(*peer)->keepInFile(path);
    QVERIFY(logon());
    TnBaseProp prop;
    prop.createGlobalHotkey();
    prop.setString(QStringLiteral("MainWin"), QStringLiteral("Ctrl+S"));
    hub->saveUserSelfParam(QStringLiteral("Chart_options"), &prop, true);
    prop.setString(QStringLiteral("MainWin"), QStringLiteral("Ctrl+L"));
    hub->saveUserGroupParam(QStringLiteral("layout"), QStringLiteral("trader1"), 0, &prop);
    hub->saveUserGroupParam(QStringLiteral("Chart"), QStringLiteral("gone"), 100, &prop);
    // Saved and deleted again, so that the file must end up with one group entry; the message
    // expected at the restart counts on it.
    hub->saveUserGroupParam(QStringLiteral("Chart"), QStringLiteral("gone"), 100, nullptr);
    // The own save went out first on the same link, so once the third group message is here the
    // peer has received that one too.
    QTRY_COMPARE(received(TnMessage::ocaSaveUserGroupParam).size(), 3);
    QVERIFY(QFileInfo::exists(path));

    // The peer starts again from its file; the program has no cache of the saves.
    hub.reset();
    engine.reset();
    peer.reset();
    // After the hub is gone, so the database is closed. Without its rows the new hub has to get
    // the values from the peer, which is what the loads below rely on.
    removeCacheFiles();
    peer = std::make_unique<BackendPeer>();
    installChart(*peer);
    QTest::ignoreMessage(QtInfoMsg, qPrintable(QStringLiteral("User parameters read from %1: "
                                                              "1 named, 1 in groups")
                                                       .arg(path)));
    backendChart(*peer)->keepInFile(path);
    QVERIFY(peer->listen());
    QVERIFY(startHub());
    QVERIFY(logon());
    QCOMPARE(hub->selfParamSeq.value(QStringLiteral("Chart_options")), 1);
    QCOMPARE(hub->groupParams.size(), 1);
    QVERIFY(hub->findUserGroupParam(QStringLiteral("layout"), QStringLiteral("trader1"), 0) >= 0);
    QCOMPARE(hub->findUserGroupParam(QStringLiteral("Chart"), QStringLiteral("gone"), 100), -1);

    QSignalSpy selfReady(hub.get(), &TnData::sig_UserSelfParamReady);
    TnBaseProp value;
    value.createGlobalHotkey();
    int reqId = 0;
    // The backend lists number 1 and the cache has no row, so a request is due and the value
    // arrives by signal.
    QVERIFY(!hub->loadUserSelfParam(QStringLiteral("Chart_options"), &reqId, &value));
    QTRY_COMPARE(selfReady.count(), 1);
    TnBaseProp self;
    self.createGlobalHotkey();
    QVERIFY(TnBaseJSON::unpack(self, selfReady.first().at(2).toString().toLatin1()));
    QCOMPARE(self.getString(QStringLiteral("MainWin")), QStringLiteral("Ctrl+S"));

    QSignalSpy groupReady(hub.get(), &TnData::sig_UserGroupParamReady);
    QVERIFY(!hub->loadUserGroupParam(QStringLiteral("layout"), QStringLiteral("trader1"), 0, &reqId,
                                     &value));
    QTRY_COMPARE(groupReady.count(), 1);
    TnBaseProp layout;
    layout.createGlobalHotkey();
    QVERIFY(TnBaseJSON::unpack(layout, groupReady.first().last().toString().toLatin1()));
    QCOMPARE(layout.getString(QStringLiteral("MainWin")), QStringLiteral("Ctrl+L"));
}

// The demo's templates go into an empty store once: one the user deleted does not come back
// with the next start of the peer.
void tst_UserParams::deletedDemoTemplateStaysDeleted()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("peer/userparams.json"));
    backendChart(*peer)->serveDemoTemplates();
    backendChart(*peer)->keepInFile(path);
    QVERIFY(logon());
    QVERIFY(hub->findUserGroupParam(QStringLiteral("Chart"), QStringLiteral("Morning range"), 100) >= 0);
    hub->saveUserGroupParam(QStringLiteral("Chart"), QStringLiteral("Morning range"), 100, nullptr);
    // The delete must have reached the peer before the peer is taken down, or the file would still
    // hold the template.
    QTRY_COMPARE(received(TnMessage::ocaSaveUserGroupParam).size(), 1);

    hub.reset();
    engine.reset();
    peer.reset();
    removeCacheFiles();
    peer = std::make_unique<BackendPeer>();
    installChart(*peer);
    backendChart(*peer)->serveDemoTemplates();
    backendChart(*peer)->keepInFile(path);
    QVERIFY(peer->listen());
    QVERIFY(startHub());
    QVERIFY(logon());
    QCOMPARE(hub->findUserGroupParam(QStringLiteral("Chart"), QStringLiteral("Morning range"), 100), -1);
    // A missing "Morning range" would also fit an empty store. This second template shows that the
    // others were kept.
    QVERIFY(hub->findUserGroupParam(QStringLiteral("Chart"), QStringLiteral("Close auction"), 101) >= 0);
}

void tst_UserParams::unreadableStoreStartsEmpty_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("reason");
    // The text breaks off inside a key. The reason repeats the wording and offset of Qt's JSON
    // parser, so this row depends on them.
    QTest::newRow("cut short") << QByteArray(R"({"self":[{"name":"Chart_options","se)")
                               << "unterminated string at offset 37";
    QTest::newRow("not an object") << QByteArray("[1,2]") << R"(no "self" and "group" lists)";
    // The next two rows are valid JSON with one incomplete entry. Such an entry rejects the whole
    // file; it is not skipped.
    QTest::newRow("entry without a value")
            << QByteArray(R"({"self":[{"name":"Chart_options","seq":4}],"group":[]})")
            << "a named entry without name, sequence or value";
    QTest::newRow("group entry without an instrument")
            << QByteArray(R"({"self":[],"group":[{"group":"layout","name":"x","seq":1,)"
                          R"("value":""}]})")
            << "a group entry without group, name, instrument, sequence or value";
}

void tst_UserParams::unreadableStoreStartsEmpty()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("userparams.json"));
    {
        // The inner block closes the file, so its bytes are on disk before keepInFile() reads
        // them.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
    QTest::ignoreMessage(QtWarningMsg,
                         qPrintable(QStringLiteral("User parameter store %1 unreadable (%2): the "
                                                   "store starts empty, the file kept as %1.bad")
                                            .arg(path, reason)));
    BackendChart *store = backendChart(*peer);
    store->keepInFile(path);
    QVERIFY(store->selfParams.isEmpty());
    QVERIFY(store->groupParams.isEmpty());
    QFile bad(path + QStringLiteral(".bad"));
    // The unreadable file is moved aside byte for byte, so its content can still be looked at
    // after a new store is written.
    QVERIFY(bad.open(QIODevice::ReadOnly));
    QCOMPARE(bad.readAll(), text);

    // The program logs on to an empty store; its next save makes a new file.
    QVERIFY(logon());
    QVERIFY(hub->selfParamSeq.isEmpty());
    TnBaseProp prop;
    prop.createGlobalHotkey();
    hub->saveUserSelfParam(QStringLiteral("Chart_options"), &prop, true);
    QTRY_COMPARE(received(TnMessage::ocaSaveUserSelfParam).size(), 1);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QJsonArray self =
            QJsonDocument::fromJson(file.readAll()).object().value("self").toArray();
    QCOMPARE(self.size(), 1);
    QCOMPARE(self.at(0).toObject().value("name").toString(), QStringLiteral("Chart_options"));
    // Counting starts again at 1: nothing from the rejected file is used, not even the number 4
    // that one of the rows contains.
    QCOMPARE(self.at(0).toObject().value("seq").toInt(), 1);
    QCOMPARE(self.at(0).toObject().value("value").toString(),
             QString::fromLatin1(TnBaseJSON::pack(prop)));
}

// Supplies main() with the application object whose event loop the sockets, timers and QML engine
// need. The moc file is included below because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(tst_UserParams)
#include "tst_userparams.moc"
