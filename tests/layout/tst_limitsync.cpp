// Limit rules as user data: the demo user's sets and templates served by the backend peer
// after logon, the save of an edited list on the settings-save tick, and a second load
// that keeps the objects windows and an open limit dialog hold.
#include "backendchart.h"
#include "backendpeer.h"
#include "hubpeertest.h"
#include "limits/limitlist.h"
#include "probepeer.h"
#include "testwinbase.h"
#include "cache/tncache.h"
#include "hub/tndata.h"
#include "limits/tnlimit.h"
#include "limits/tnlimitfactory.h"
#include "limits/tnlimittemplate.h"
#include "tnmessage.h"
#include "app/tnqmltype.h"
#include "settings/tnsettings.h"
#include "qmlerrorguard.h"

#include <QAbstractItemModelTester>
#include <QFile>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

// Deletes the database together with its SQLite side files, since a leftover -wal could carry old
// pages into the next test. The empty suffix stands for cache.db itself. A file that does not
// exist is no error here: the result of QFile::remove is dropped. The path depends on test mode
// and the application names, so initTestCase() has to run first.
void removeCacheFiles()
{
    const QString path = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)
                         + QStringLiteral("/cache.db");
    for (const QString &suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
        QFile::remove(path + suffix);
}

// Takes the unpacked text as it is, without parsing, so editSavedOnTick() can hand the exact saved
// JSON to a fresh TnLimitFactory.
struct RawJson : TnBaseJSON
{
    QByteArray text;
    QByteArray toJson() const override { return text; }
    bool fromJson(const QByteArray &json) override
    {
        text = json;
        return true;
    }
};

QString fieldValue(const TnMessage &m, int id)
{
    QString value;
    m.getString(id, value);
    return value;
}

const QString kChart = QStringLiteral("Chart");
const QString kCluster = QStringLiteral("cluster");

// A chart window on the served keys that notes which kinds it re-applies.
class LimitWin : public TestWinBase
{
public:
    LimitWin(TnData *hub, const QString &name)
        : TestWinBase(hub, name, QStringLiteral("Limit Window"), QStringLiteral("LW"), false)
    {
        className = kChart;
    }
    // Appends each notice, repeats included, so a test can check both which kinds arrived and how
    // often.
    void slot_LimitChanged(LimitTypes::DataType pType) override { changedTypes.append(pType); }
    QList<LimitTypes::DataType> changedTypes;
};

} // namespace

// Qt Test runs init() and cleanup() around each test slot, so each test has its own peer, engine
// and hub. Only the probe peer, started in initTestCase(), is shared between them.
class tst_LimitSync : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void servedAfterLogon();
    void editSavedOnTick();
    void secondLoadKeepsObjects();

private:
    bool logon();
    QList<const TnMessage *> received(int type) const;
    // Looks up the key that the tests also pass to initLimit(), which is why a window's
    // limitSets[0] can be compared with this pointer.
    TnLimit *servedSet() const
    {
        return hub->limitFactory->getLimit(kChart, 100, 60, kCluster, false);
    }

    ProbePeer probe;
    std::unique_ptr<BackendPeer> peer;
    std::unique_ptr<QQmlApplicationEngine> engine;
    std::unique_ptr<TnData> hub;
};

void tst_LimitSync::initTestCase()
{
    QmlErrorGuard::install();
    // Test mode and the names come before anything that builds a path from them; otherwise
    // removeCacheFiles() would delete from a different data directory.
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setOrganizationName(QStringLiteral("TarnexTest"));
    QCoreApplication::setApplicationName(QStringLiteral("tst_limitsync"));
    TnQmlType::registerStyleSingleton();
    QVERIFY(probe.listen());
}

void tst_LimitSync::init()
{
    QSettings store(QSettings::IniFormat, QSettings::UserScope,
                    QCoreApplication::organizationName(), QCoreApplication::applicationName());
    // Drops what the previous test stored, then writes and flushes the new values before TnData is
    // constructed.
    store.clear();
    store.setValue(QStringLiteral("BackendHosts"), QStringList{probe.hostEntry()});
    store.setValue(QStringLiteral("CaFile"), TestCa::caFile());
    store.sync();
    removeCacheFiles();

    peer = std::make_unique<BackendPeer>();
    installChart(*peer);
    backendChart(*peer)->serveDemoLimits();
    QVERIFY(peer->listen());
    engine = std::make_unique<QQmlApplicationEngine>();
    hub = std::make_unique<TnData>(nullptr, engine.get(), false);
    // With this timer stopped it cannot fire in the middle of a test; the save step runs when a
    // test calls on_savePropTimer() directly.
    hub->checkTimer.stop();
    engine->rootContext()->setContextProperty(QStringLiteral("tndata"), hub.get());
    // The port and logon data are set after probing has ended, so nothing the probe does can come
    // after these assignments.
    QTRY_VERIFY(!hub->isProbeRunning());
    hub->settings->linkPort = peer->port();
    hub->settings->login = QStringLiteral("demo");
    hub->settings->password = QStringLiteral("tarnex-demo");
    hub->cache->setUserName(QStringLiteral("demo"));
}

void tst_LimitSync::cleanup()
{
    // The hub goes first because it was given a raw pointer to the engine and talks to the peer.
    hub.reset();
    engine.reset();
    peer.reset();
}

// Spins the event loop until the groups are loaded and returns false after 10 seconds. The callers
// wrap it in QVERIFY, which ends the test itself; inside a helper it would only leave the helper.
bool tst_LimitSync::logon()
{
    connectToLoopbackPeer(*hub);
    return QTest::qWaitFor([this] { return hub->logonProcState.allGroupsLoaded(); }, 10000);
}

// The pointers refer to messages held by the peer's latest link, so use them only while that link
// and its messages exist. With no link the loop does not run and the list is empty.
QList<const TnMessage *> tst_LimitSync::received(int type) const
{
    QList<const TnMessage *> list;
    PeerLink *link = peer->lastLink();
    for (int i = 0; link && i < link->messageCount(); ++i) {
        if (link->message(i).type() == type)
            list.append(&link->message(i));
    }
    return list;
}

void tst_LimitSync::servedAfterLogon()
{
    QVERIFY(logon());
    TnLimit *set = servedSet();
    QVERIFY(set);
    QCOMPARE(set->lists().size(), 2);
    LimitList *vol = set->getLimitList(LimitTypes::vol, false);
    LimitList *delta = set->getLimitList(LimitTypes::delta, false);
    QVERIFY(vol && delta);
    // Checks the model's contract now and on later model signals, and reports a violation as a
    // test failure.
    QAbstractItemModelTester tester(vol, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QCOMPARE(vol->uuid, QUuid::fromString(QStringLiteral("{6d1f0c2a-0000-4c1e-9a51-0000000000a1}")));
    QCOMPARE(vol->rowCount(), 2);
    QCOMPARE(vol->data(vol->index(0), LimitTypes::ValueRole).toInt(), 500);
    QCOMPARE(vol->data(vol->index(0), LimitTypes::BackRole).toString(), QStringLiteral("#c62828"));
    QCOMPARE(vol->data(vol->index(0), LimitTypes::AlertRole).toBool(), true);
    QCOMPARE(vol->data(vol->index(1), LimitTypes::FontRole).toString(), QStringLiteral("#ffeb3b"));
    QCOMPARE(vol->data(vol->index(1), LimitTypes::TimeFromRole).toString(), QStringLiteral("08:00"));
    QCOMPARE(vol->data(vol->index(1), LimitTypes::TimeToRole).toString(), QStringLiteral("22:00"));
    QVERIFY(vol->pocAlert());
    QCOMPARE(vol->pocAlertPips(), 4);
    QVERIFY(!vol->pocAlertFocus());
    QCOMPARE(delta->rowCount(), 1);
    QCOMPARE(delta->data(delta->index(0), LimitTypes::FontRole).toString(), QStringLiteral("#1565c0"));

    const int at = hub->limitTemplates->indexOf(kChart, QStringLiteral("Big volume"), LimitTypes::vol);
    // A failed comparison returns from the test, so items.at() is not reached with an index other
    // than 0.
    QCOMPARE(at, 0);
    QCOMPARE(hub->limitTemplates->items.at(at)->list.rowCount(), 2);

    // Untouched: the tick sends nothing.
    hub->on_savePropTimer();
    // Sending and receiving need the event loop; without this wait the list would be empty even if
    // a save had been sent.
    QTest::qWait(50);
    QVERIFY(received(TnMessage::ocaSaveUserSelfParam).isEmpty());
}

void tst_LimitSync::editSavedOnTick()
{
    QVERIFY(logon());
    // logon() waits for the loaded groups only, so authentication is awaited separately.
    QTRY_VERIFY(hub->isAuth);
    LimitWin win(hub.get(), QStringLiteral("w1"));
    win.initLimit(win.limitSets[0], kChart, 100, 60, kCluster);
    // The window holds the factory's own object, not a copy, so edits made through servedSet() are
    // edits to the window's set.
    QCOMPARE(win.limitSets[0], servedSet());
    LimitList *vol = servedSet()->getLimitList(LimitTypes::vol, false);

    vol->set(1, 250, LimitTypes::ValueRole);
    vol->set(1, "#00ff00", LimitTypes::BorderRole);
    // Two set() calls give no notice; the single emitChanged() then gives exactly one, for vol.
    QVERIFY(win.changedTypes.isEmpty());
    vol->emitChanged();
    QCOMPARE(win.changedTypes, QList<LimitTypes::DataType>{LimitTypes::vol});

    hub->on_savePropTimer();
    QTRY_COMPARE(received(TnMessage::ocaSaveUserSelfParam).size(), 1);
    const TnMessage *sent = received(TnMessage::ocaSaveUserSelfParam).first();
    QCOMPARE(fieldValue(*sent, TnMessage::ocfName), QStringLiteral("globalLimit"));
    RawJson wire;
    // The field carries packed text; unpacking leaves plain JSON in wire.text, which a separate
    // factory then reads, so the comparison below covers the whole round trip.
    QVERIFY(TnBaseJSON::unpack(wire, fieldValue(*sent, TnMessage::ocfText).toLatin1()));
    TnLimitFactory readBack;
    QVERIFY(readBack.fromJson(wire.text));
    TnLimit *set = readBack.getLimit(kChart, 100, 60, kCluster, false);
    QVERIFY(set);
    for (LimitList *list : servedSet()->lists()) {
        LimitList *back = set->getLimitList(list->dataType(), false);
        QVERIFY(back);
        QCOMPARE(back->uuid, list->uuid);
        QCOMPARE(back->rowCount(), list->rowCount());
        for (int row = 0; row < list->rowCount(); ++row) {
            // Walks the role numbers from StateRole to AlertSoundRole, so a new role is compared
            // only if its value lies in that range.
            for (int role = LimitTypes::StateRole; role <= LimitTypes::AlertSoundRole; ++role)
                QCOMPARE(back->data(back->index(row), role), list->data(list->index(row), role));
        }
    }
    QCOMPARE(set->getLimitList(LimitTypes::vol, false)->data(vol->index(1), LimitTypes::ValueRole),
             QVariant(250));

    // Saved once: the next tick sends nothing more.
    hub->on_savePropTimer();
    QTest::qWait(50);
    // The count covers the whole link, so 1 means that the second tick added nothing.
    QCOMPARE(received(TnMessage::ocaSaveUserSelfParam).size(), 1);
}

// The backend has a newer "globalLimit" (another session saved it): the reload refills the
// set and list a window and the dialog hold, and tells the window.
void tst_LimitSync::secondLoadKeepsObjects()
{
    QVERIFY(logon());
    QTRY_VERIFY(hub->isAuth);
    LimitWin win(hub.get(), QStringLiteral("w1"));
    win.initLimit(win.limitSets[0], kChart, 100, 60, kCluster);
    TnLimit *set = win.limitSets[0];
    LimitList *dialogList = set->getLimitList(LimitTypes::vol, false);
    QVERIFY(dialogList);
    QAbstractItemModelTester tester(dialogList, QAbstractItemModelTester::FailureReportingMode::QtTest);

    TnLimitFactory newer;
    // Copying through JSON gives separate objects, so the edits below leave the hub's lists alone.
    QVERIFY(newer.fromJson(hub->limitFactory->toJson()));
    LimitList *edited = newer.getLimit(kChart, 100, 60, kCluster, false)->getLimitList(LimitTypes::vol, false);
    // The two served rows plus this one make 3, the count awaited below as the sign that the
    // reload has arrived.
    edited->addRow();
    edited->set(0, 900, LimitTypes::ValueRole);
    backendChart(*peer)->selfParams.insert(QStringLiteral("globalLimit"),
                                           {2, QString::fromLatin1(TnBaseJSON::pack(newer))});
    // The hub gets the same number, 2, that the peer now holds for this parameter.
    hub->selfParamSeq.insert(QStringLiteral("globalLimit"), 2);
    int reqId = 0;
    QVERIFY(!hub->loadUserSelfParam(QStringLiteral("globalLimit"), &reqId, hub->limitFactory));
    // The event loop does not run between the request and this line, so the id is recorded before
    // an answer can be handled.
    hub->logonProcState.groupReqIds.insert(QStringLiteral("globalLimit"), reqId);
    QTRY_COMPARE(dialogList->rowCount(), 3);

    // These compare pointers: the reload has to refill the existing objects, because the window
    // and dialogList still point to them.
    QCOMPARE(servedSet(), set);
    QCOMPARE(set->getLimitList(LimitTypes::vol, false), dialogList);
    QCOMPARE(dialogList->data(dialogList->index(0), LimitTypes::ValueRole).toInt(), 900);
    QVERIFY(win.changedTypes.contains(LimitTypes::vol));
    // Only vol was edited, yet delta is expected too: the reload gives notice for both kinds.
    QVERIFY(win.changedTypes.contains(LimitTypes::delta));
    // Loaded data must not count as a user edit, so the flag stays clear.
    QVERIFY(!hub->limitFactory->changed);
}

// Creates the application object before the test slots run. The moc file is included below because
// the Q_OBJECT class is defined in this source file.
QTEST_MAIN(tst_LimitSync)
#include "tst_limitsync.moc"
