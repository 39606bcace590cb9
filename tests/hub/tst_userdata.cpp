// The twelve application-wide objects after logon (cache first, the backend when newer)
// and the save of the changed stores on the settings-save tick and at exit.
#include "backendchart.h"
#include "backendpeer.h"
#include "chart/draw/drawlist.h"
#include "chart/overlays/tnlines.h"
#include "probepeer.h"
#include "settings/tnbaseprop.h"
#include "cache/tncache.h"
#include "market/symbolhistmodel.h"
#include "hub/tndata.h"
#include "limits/tnlimit.h"
#include "limits/tnlimitfactory.h"
#include "models/tnidnamemodel.h"
#include "limits/tnlimittemplate.h"
#include "tnmessage.h"
#include "settings/tnpropsaver.h"
#include "app/tnqmltype.h"
#include "settings/tnsettings.h"
#include "trading/tntrading.h"
#include "records/tnuserdraws.h"
#include "app/tnutils.h"
#include "qmlerrorguard.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutexLocker>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QSignalSpy>
#include <QTest>

#include <cmath>
#include <memory>

namespace {

// The -wal and -shm files are SQLite's write-ahead log and its index. They go together with the
// database, because a log left behind could otherwise meet a new database of the same name. The
// empty first suffix stands for cache.db itself. The result of remove is ignored, so a first run
// with no files passes. The path depends on the test mode and the application names set in
// initTestCase.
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
    // The set is created before the key is written, the same order the tests use before they
    // unpack into a set.
    prop.createGlobalHotkey();
    prop.setString(QStringLiteral("MainWin"), mainWin);
    return TnBaseJSON::pack(prop);
}

// The JSON text each store keeps, as its class saves it.
struct RawJson : TnBaseJSON
{
    QByteArray text;
    QByteArray toJson() const override { return text; }
    // Takes any bytes and reports success, so unpacking into a RawJson does not judge the content
    // and a test can compare the text byte for byte.
    bool fromJson(const QByteArray &json) override
    {
        text = json;
        return true;
    }
};

// Wraps a hand-written text the way TnBaseJSON::pack wraps a real store, so the tests can seed
// content without building the store object.
QByteArray packed(const QByteArray &json)
{
    RawJson raw;
    raw.text = json;
    return TnBaseJSON::pack(raw);
}

// A stored value each of the twelve reads: the settings sets get hotkeys, the stores a
// text of their own form.
QByteArray storedValue(const QString &name, const QString &mainWin)
{
    // The keys and values below are looked up again by the tests: the limit set under Chart,
    // symbol 7, tf 60 and "cluster", the template as "big" with delta, the tick size 4 under
    // Chart, symbol 7, tf 0. A change here has to be followed there.
    if (name == QLatin1String("globalLimit"))
        return packed(R"([{"addParam":"cluster","idSymbol":7,"list":"[]","objType":"Chart","tf":60}])");
    if (name == QLatin1String("globalLimitTemplate"))
        return packed("[{\"data\":\"{\\\"list\\\":[]}\",\"dataType\":\"delta\",\"name\":\"big\","
                      "\"objType\":\"Chart\"}]");
    if (name == QLatin1String("propSaver"))
        return packed(R"([{"addParam":"","data":"4","idSymbol":7,"objType":"Chart","propType":"TickSize","tf":0}])");
    if (name == QLatin1String("userLines"))
        return packed("[]");
    if (name == QLatin1String("userDraws"))
        return packed(R"({"fiboColorDef":"#ff0000","list":[],"future":1})");
    // The other seven names end here, so even a set such as DoMProp is seeded with a hotkey text.
    // The tests that need a set's real content replace the backend's entry after seedAll.
    return hotkeys(mainWin);
}

// Gives the field by value, which lets the tests compare it inline and inside the retrying macros.
QString fieldValue(const TnMessage &m, int id)
{
    QString value;
    m.getString(id, value);
    return value;
}

} // namespace

// Qt Test runs init before and cleanup after each test function and each data row, so the peer,
// the engine, the hub and the cache file start anew every time. The probe peer is the one object
// shared by the whole run.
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
    void storedDoMSettingsAfterLogon();
    void tradingStoresLoadFromSaver();
    void saveTable_data();
    void saveTable();
    void changedStoreSavedOnTick_data();
    void changedStoreSavedOnTick();
    void malformedRowKeepsContent();
    void propSaverTexts();
    void propSaverRead_data();
    void propSaverRead();
    void propSaverTickSize_data();
    void propSaverTickSize();
    void oversizedSaverFromTheBackend();
    void drawingsRoundTrip();
    void demoDrawingsAfterLogon();
    void chartHotkeysSavedAndRestored();
    void domHotkeysSavedAndRebound();
    void emptyStartupParameterKeepsDefaults();
    void damagedStartupSetKeepsItsValues();

private:
    bool logon();
    // The pointers refer to messages held by the peer's link, so they must not be used after that
    // link is gone. Callers ask again after each wait instead of keeping a list.
    QList<const TnMessage *> received(int type) const;
    // Every one of the twelve in the cache and listed by the backend at seq.
    void seedAll(int seq);

    ProbePeer probe;
    std::unique_ptr<BackendPeer> peer;
    // Declared before the hub, which is given a raw pointer to it. Members are destroyed in
    // reverse order, so the hub goes first here as well as in cleanup.
    std::unique_ptr<QQmlApplicationEngine> engine;
    std::unique_ptr<TnData> hub;
    // The hub's clock reads this member at each call, so setting it moves the hub's time without
    // waiting.
    QDateTime fakeNow;
};

namespace {

// Both seedAll and the check of the request ids walk this list, and the number of names must agree
// with the 12 ids expected after a logon. A name without a branch of its own in storedValue gets a
// hotkey set.
const QStringList kTwelve = {"globalProp", "globalHotkey", "customColorProp", "alertProp",
                             "DoMProp", "globalLimit", "globalLimitTemplate", "propSaver",
                             "userLines", "userDraws", "Chart_hotkey", "TradingDoM_hotkey"};

} // namespace

void tst_UserData::initTestCase()
{
    QmlErrorGuard::install();
    // Test mode moves the standard paths to a test location. It has to be on before the first
    // cache file is removed or created, or the tests would work on the user's real data.
    QStandardPaths::setTestModeEnabled(true);
    // These two names select the ini file that init clears and are part of the path
    // removeCacheFiles builds, so they are set once before either is used.
    QCoreApplication::setOrganizationName(QStringLiteral("TarnexTest"));
    QCoreApplication::setApplicationName(QStringLiteral("tst_userdata"));
    TnQmlType::registerStyleSingleton();
    // The probe must listen before the first init, which writes its host entry into the settings.
    QVERIFY(probe.listen());
}

void tst_UserData::init()
{
    QSettings store(QSettings::IniFormat, QSettings::UserScope,
                    QCoreApplication::organizationName(), QCoreApplication::applicationName());
    // Drops what the test before left in the ini file, then writes the few values the hub needs.
    // All of this happens before the hub is built.
    store.clear();
    store.setValue(QStringLiteral("BackendHosts"), QStringList{probe.hostEntry()});
    store.setValue(QStringLiteral("CaFile"), TestCa::caFile());
    store.sync();
    // Done while no hub exists, since cleanup has already destroyed the last one and its cache
    // with it.
    removeCacheFiles();

    fakeNow = QDateTime(QDate(2026, 12, 15), QTime(12, 0), Qt::UTC);
    peer = std::make_unique<BackendPeer>();
    installChart(*peer);
    QVERIFY(peer->listen());
    engine = std::make_unique<QQmlApplicationEngine>();
    hub = std::make_unique<TnData>(nullptr, engine.get(), false);
    // With the timer stopped, its periodic check cannot run in the middle of a test. The tests
    // call the slots they need themselves.
    hub->checkTimer.stop();
    hub->clock = [this] { return fakeNow; };
    engine->rootContext()->setContextProperty(QStringLiteral("tndata"), hub.get());
    // The start-up probe has to be finished first, because logon replaces the server states by
    // hand and a running probe could still be working on them.
    QTRY_VERIFY(!hub->isProbeRunning());
    // The port is read from the peer after listen has succeeded, so each test connects to its own
    // peer.
    hub->settings->linkPort = peer->port();
    hub->settings->login = QStringLiteral("alice");
    hub->settings->password = QStringLiteral("pw");
    // The name is given to the cache here, not left to the logon, because seedAll writes its rows
    // before any logon takes place. It is the same name as the login above.
    hub->cache->setUserName(QStringLiteral("alice"));
}

void tst_UserData::cleanup()
{
    // The hub goes first: it holds the engine's pointer and a connection to the peer, so both must
    // outlive it.
    hub.reset();
    engine.reset();
    peer.reset();
}

// Leaves the peer as the one host to connect to, starts the connection and runs the event loop for
// up to 10 seconds until groupParamsReady is set. Some loads may still be under way when it
// returns true, which is why the tests go on to wait for allGroupsLoaded or a more specific flag.
bool tst_UserData::logon()
{
    {
        // The lock covers just the exchange of the list. The inner block releases it before
        // SocketConnect, which could otherwise meet a mutex this thread already holds.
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
    return QTest::qWaitFor([this] { return hub->logonProcState.groupParamsReady; }, 10000);
}

QList<const TnMessage *> tst_UserData::received(int type) const
{
    QList<const TnMessage *> list;
    // Looks at the newest link alone, so messages of an earlier connection are not counted. With
    // no link yet the loop condition fails at once and the list is empty.
    PeerLink *link = peer->lastLink();
    for (int i = 0; link && i < link->messageCount(); ++i) {
        if (link->message(i).type() == type)
            list.append(&link->message(i));
    }
    return list;
}

// Call it before logon, as the cache is read during the logon. Value and number are the same on
// both sides, so nothing is newer at the backend. A test makes one object stale by overwriting its
// entry in selfParams with a higher number afterwards.
void tst_UserData::seedAll(int seq)
{
    for (const QString &name : kTwelve) {
        const QByteArray value = storedValue(name, QStringLiteral("Ctrl+C"));
        hub->cache->SaveUserSelfParam(name, value, seq);
        // Latin-1 maps each byte to one character, so the packed text keeps its bytes. The tests
        // go back the same way with toLatin1.
        backendChart(*peer)->selfParams.insert(name, {seq, QString::fromLatin1(value)});
    }
}

void tst_UserData::allCurrentSendsNothing()
{
    seedAll(4);
    QVERIFY(logon());
    // The backend's list of numbers must have been handled before the absence of requests says
    // anything.
    QTRY_VERIFY(hub->logonProcState.selfParamSeqReady);
    QVERIFY(hub->logonProcState.allGroupsLoaded());
    QCOMPARE(hub->logonProcState.groupReqIds.size(), 12);
    // The default of -1 tells a name that is missing from the map apart from a name whose id is 0,
    // meaning no request was sent for it.
    for (const QString &name : kTwelve)
        QCOMPARE(hub->logonProcState.groupReqIds.value(name, -1), 0);
    // An event loop run of 50 ms gives an unwanted request the time to reach the peer. Without it
    // the empty list would prove nothing.
    QTest::qWait(50);
    QVERIFY(received(TnMessage::ocaGetUserSelfParam).isEmpty());
    QCOMPARE(hub->globalHotkey.getString(QStringLiteral("MainWin")), QStringLiteral("Ctrl+C"));
    // The stores hold what was cached.
    QVERIFY(hub->limitFactory->getLimit(QStringLiteral("Chart"), 7, 60, QStringLiteral("cluster"),
                                        false));
    QCOMPARE(hub->limitTemplates->indexOf(QStringLiteral("Chart"), QStringLiteral("big"),
                                          LimitTypes::delta),
             0);
    // Starts at 1, a value other than the stored 4, so a lookup that finds nothing would show.
    int tick = 1;
    hub->propSaver->getTickSize(tick, QStringLiteral("Chart"), 7, 0);
    QCOMPARE(tick, 4);
    QCOMPARE(hub->userDraws->fiboColorDef, QColor(QStringLiteral("#ff0000")));

    // Nothing changed: the tick sends nothing.
    hub->on_savePropTimer();
    QTest::qWait(50);
    QVERIFY(received(TnMessage::ocaSaveUserSelfParam).isEmpty());
}

void tst_UserData::twoStaleSendTwo()
{
    seedAll(4);
    // Numbers 5 and 9 are higher than the 4 in the cache, so these two are asked for and the other
    // ten come from the cache.
    backendChart(*peer)->selfParams["globalHotkey"] = {5, QString::fromLatin1(hotkeys("Ctrl+N"))};
    backendChart(*peer)->selfParams["userDraws"] = {
            9, QString::fromLatin1(packed(R"({"fiboColorDef":"#00ff00","list":[]})"))};
    // The spy is in place before the logon, so a signal sent at any time during it would be
    // counted.
    QSignalSpy handedOn(hub.get(), &TnData::sig_UserSelfParamReady);
    QVERIFY(logon());
    QTRY_COMPARE(received(TnMessage::ocaGetUserSelfParam).size(), 2);
    QStringList names;
    for (const TnMessage *m : received(TnMessage::ocaGetUserSelfParam))
        names.append(fieldValue(*m, TnMessage::ocfName));
    // The order counts too: the requests leave in the order of the hub's own list, not in the
    // order of their numbers.
    QCOMPARE(names, (QStringList{"globalHotkey", "userDraws"}));
    QTRY_VERIFY(hub->logonProcState.allGroupsLoaded());
    QCOMPARE(hub->globalHotkey.getString(QStringLiteral("MainWin")), QStringLiteral("Ctrl+N"));
    QCOMPARE(QJsonDocument::fromJson(hub->userDraws->toJson())
                     .object()
                     .value("fiboColorDef")
                     .toString(),
             QStringLiteral("#00ff00"));
    // The start-up answers are not handed to the windows.
    QCOMPARE(handedOn.count(), 0);
    QCOMPARE(hub->selfParamSeq.value(QStringLiteral("userDraws")), 9);
    int seq = 0;
    // A null object asks for the number alone. It is 5 now, so the backend's answer has replaced
    // the cached row of number 4.
    QVERIFY(hub->cache->LoadUserSelfParam(QStringLiteral("globalHotkey"), nullptr, seq));
    QCOMPARE(seq, 5);
    QTest::qWait(50);
    QCOMPARE(received(TnMessage::ocaGetUserSelfParam).size(), 2);
}

void tst_UserData::repeatedLogonLoadsNothing()
{
    seedAll(4);
    // Number 6 against the cached 4 makes the first logon send one request, the count that must
    // not grow later.
    backendChart(*peer)->selfParams["alertProp"] = {6, QString::fromLatin1(hotkeys("Ctrl+N"))};
    QVERIFY(logon());
    QTRY_COMPARE(received(TnMessage::ocaGetUserSelfParam).size(), 1);
    QTRY_VERIFY(hub->logonProcState.allGroupsLoaded());
    // Set by hand to put the hub in the state of a client that has been through its first logon.
    // The list sent below then plays the part of the one a later logon brings.
    hub->logonProcState.wasCompleted = true;
    backendChart(*peer)->selfParams["DoMProp"] = {7, QString::fromLatin1(hotkeys("Ctrl+N"))};
    TnMessage list;
    list.setType(TnMessage::ocaSelfParamSeqList);
    list.addString(TnMessage::ocfText, QStringLiteral("[{\"n\":\"DoMProp\",\"s\":7}]"));
    QVERIFY(peer->lastLink()->send(list));
    // The hub takes over the number 7, which also shows that the list has been handled, so the
    // count checked after it is meaningful. The object itself is not asked for, although 7 is
    // higher than the 4 it was loaded with.
    QTRY_COMPARE(hub->selfParamSeq.value(QStringLiteral("DoMProp")), 7);
    QTest::qWait(50);
    QCOMPARE(received(TnMessage::ocaGetUserSelfParam).size(), 1);
}

void tst_UserData::storedDoMSettingsAfterLogon()
{
    seedAll(4);
    TnBaseProp dom;
    dom.createDoMProp();
    dom.setInt(QStringLiteral("ChartMargin"), 25);
    dom.setString(QStringLiteral("TotalVolPos"), QStringLiteral("BA"));
    backendChart(*peer)->selfParams["DoMProp"] = {8, QString::fromLatin1(TnBaseJSON::pack(dom))};
    // The value before the logon is 10. This shows that the 25 expected later comes from the
    // stored set.
    QCOMPARE(hub->domProp.getInt(QStringLiteral("ChartMargin")), 10);
    QVERIFY(logon());
    QTRY_COMPARE(hub->domProp.getInt(QStringLiteral("ChartMargin")), 25);
    QCOMPARE(hub->domProp.getString(QStringLiteral("TotalVolPos")), QStringLiteral("BA"));
    // The cache held a hotkey set under this name and the backend a DoM set. After the logon the
    // model still has its 33 rows, so the key "MainWin" from the cached text has added none.
    QCOMPARE(hub->domProp.rowCount(), 33);
}

void tst_UserData::tradingStoresLoadFromSaver()
{
    seedAll(4);
    TnIdNameModel sizes;
    sizes.setRows({IdNameItem {3, QStringLiteral("3")}, IdNameItem {10, QStringLiteral("10")}});
    TnPropSaver saver;
    // The size list is kept as a text inside the saver under the type "OrderSizeHist". The trading
    // store therefore depends on propSaver having been loaded first.
    saver.save(&sizes, QStringLiteral("OrderSizeHist"), QString(), 0, 0, QString());
    const QByteArray value = packed(saver.toJson());
    // Overwrites the row from seedAll in the cache and at the backend with the same number 4, so
    // the value is read from the cache and no request is needed.
    hub->cache->SaveUserSelfParam(QStringLiteral("propSaver"), value, 4);
    backendChart(*peer)->selfParams.insert(QStringLiteral("propSaver"), {4, QString::fromLatin1(value)});

    QVERIFY(logon());
    // Waits for the later flag loadAllGlobal, since the trading lists are filled from the saver
    // after it has been read.
    QTRY_VERIFY(hub->logonProcState.loadAllGlobal);
    QCOMPARE(hub->trading->sizeHist.rows.size(), 2);
    QCOMPARE(hub->trading->sizeHist.rows.at(1).name, QStringLiteral("10"));
    // Loaded, not changed: the tick sends nothing.
    hub->on_savePropTimer();
    QTest::qWait(50);
    QVERIFY(received(TnMessage::ocaSaveUserSelfParam).isEmpty());
}

void tst_UserData::saveTable_data()
{
    QTest::addColumn<bool>("changed");
    QTest::addColumn<bool>("force");
    QTest::addColumn<bool>("hardExit");
    QTest::addColumn<int>("saves");
    QTest::addColumn<bool>("historyWritten");

    // Columns: whether the lines store is marked changed, the force argument, the hub's
    // exitRequested, the number of saves the peer must receive, and whether the symbol history
    // must be in the cache.
    QTest::newRow("nothing changed") << false << false << false << 0 << false;
    QTest::newRow("lines changed") << true << false << false << 1 << false;
    // Force writes the symbol history even though its own flag is off, but sends no store, because
    // none is marked changed.
    QTest::newRow("forced exit save") << false << true << false << 0 << true;
    // With exitRequested set, the changed store still goes to the cache but nothing is sent to the
    // backend.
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
    // The row's pointers are turned to the two locals, so saveUserData reads this set and clears
    // this flag. Both have to stay alive while the save runs.
    for (TnData::UserDataStore &store : hub->userDataStores) {
        if (store.name == QLatin1String("userLines")) {
            store.object = &lines;
            store.changed = &linesChanged;
        }
    }
    hub->symbolHistModel.addRow({7, QStringLiteral("ES"), 0, QStringLiteral("CME"), 3, false, true});
    // Cleared after the row is added, so that in the forced rows the history is written on account
    // of force alone.
    hub->symbolHistModel.changed = false;
    hub->exitRequested = hardExit;

    hub->saveUserData(force);
    // Holds for all four rows: a set flag is cleared on a hard exit as well, where the cache is
    // the one place the value went.
    QVERIFY(!linesChanged);
    QTest::qWait(100);
    const auto sent = received(TnMessage::ocaSaveUserSelfParam);
    QCOMPARE(sent.size(), saves);
    if (saves)
        QCOMPARE(fieldValue(*sent.first(), TnMessage::ocfName), QStringLiteral("userLines"));
    TnBaseProp cached;
    cached.createGlobalHotkey();
    int seq = 0;
    // The result of the load is itself the check. This test does not call seedAll and init removed
    // the cache file, so a "userLines" row exists just when the save has written one.
    QCOMPARE(hub->cache->LoadUserSelfParam(QStringLiteral("userLines"), &cached, seq), changed);
    if (changed)
        QCOMPARE(cached.getString(QStringLiteral("MainWin")), QStringLiteral("Ctrl+L"));
    SymbolHistModel history;
    QCOMPARE(hub->cache->valueJSON(QStringLiteral("SymbolHistCache"), &history), historyWritten);
    if (historyWritten)
        QCOMPARE(history.rows.size(), 1);
}

void tst_UserData::changedStoreSavedOnTick_data()
{
    QTest::addColumn<QString>("store");
    QTest::addColumn<QString>("name");

    QTest::newRow("limit set edited") << "limit" << "globalLimit";
    QTest::newRow("drawing changed") << "draws" << "userDraws";
    QTest::newRow("line added") << "lines" << "userLines";
    // This row and the next both end in "propSaver": one writes an entry directly, the other
    // changes a list of the trading store that is saved through the saver.
    QTest::newRow("tick size stored") << "saver" << "propSaver";
    QTest::newRow("order size history") << "sizes" << "propSaver";
}

void tst_UserData::changedStoreSavedOnTick()
{
    QFETCH(QString, store);
    QFETCH(QString, name);

    seedAll(4);
    QVERIFY(logon());
    QTRY_VERIFY(hub->logonProcState.allGroupsLoaded());
    // Saving to the backend needs an authenticated connection, so the test waits for that as well
    // as for the loads. A change made earlier could be overwritten by a value still arriving.
    QTRY_VERIFY(hub->isAuth);

    if (store == QLatin1String("limit")) {
        TnLimit *set = hub->limitFactory->getLimit(QStringLiteral("Chart"), 7, 60,
                                                   QStringLiteral("cluster"), false);
        QVERIFY(set);
        // Emits the signal by hand, as an edit of the set would. The mark that makes the tick save
        // the factory has to come from whoever listens to it.
        emit set->onChanged(LimitTypes::delta);
    } else if (store == QLatin1String("draws")) {
        // The flag alone decides: the content is the same as loaded, yet the store is sent.
        hub->userDraws->changed = true;
    } else if (store == QLatin1String("lines")) {
        hub->lines->getLineList(7, true);
        hub->lines->changed = true;
    } else if (store == QLatin1String("saver")) {
        // The value 8 differs from the default 1 passed with it, so the entry stays and replaces
        // the seeded 4. A value equal to the default at tf 0 would remove it.
        hub->propSaver->setTickSize(8, QStringLiteral("Chart"), 7, 1, 0);
    } else {
        hub->trading->sizeHist.addItem({0, QStringLiteral("5")});
        hub->trading->sizeHist.changed = true;
    }
    // Taken before the tick, so the text sent can be compared with the state at the moment of the
    // change. The lambda runs at once and picks the store by its name.
    const QByteArray expected = [&]() -> QByteArray {
        for (const TnData::UserDataStore &s : std::as_const(hub->userDataStores)) {
            if (s.name == name)
                return s.object->toJson();
        }
        return {};
    }();

    hub->on_savePropTimer();
    QTRY_COMPARE(received(TnMessage::ocaSaveUserSelfParam).size(), 1);
    const TnMessage *sent = received(TnMessage::ocaSaveUserSelfParam).first();
    QCOMPARE(fieldValue(*sent, TnMessage::ocfName), name);
    RawJson wire;
    QVERIFY(TnBaseJSON::unpack(wire, fieldValue(*sent, TnMessage::ocfText).toLatin1()));
    // The order sizes enter the saver during the save, so the text taken beforehand does not
    // contain them. Instead the sent saver is read back and its "OrderSizeHist" entry compared
    // with the list's own JSON.
    if (store == QLatin1String("sizes")) {
        TnPropSaver saver;
        QVERIFY(saver.fromJson(wire.text));
        QString sizes;
        QVERIFY(saver.getData(sizes, QStringLiteral("OrderSizeHist"), QString(), 0, 0, QString()));
        QCOMPARE(sizes.toUtf8(), hub->trading->sizeHist.toJson());
    } else {
        QCOMPARE(wire.text, expected);
    }
    // The sent text, not an older one, is in the cache.
    RawJson cached;
    int seq = 0;
    QVERIFY(hub->cache->LoadUserSelfParam(name, &cached, seq));
    QCOMPARE(cached.text, wire.text);

    // Saved once: the next tick sends nothing more.
    hub->on_savePropTimer();
    QTest::qWait(50);
    QCOMPARE(received(TnMessage::ocaSaveUserSelfParam).size(), 1);
}

void tst_UserData::malformedRowKeepsContent()
{
    seedAll(4);
    // Damaged in the cache and in the backend's answer alike.
    hub->cache->SaveUserSelfParam(QStringLiteral("propSaver"), "not-packed!", 4);
    backendChart(*peer)->selfParams["propSaver"] = {4, QStringLiteral("damaged!")};
    // This entry is in memory before the logon. It is the content that must survive both refused
    // texts.
    hub->propSaver->setData(QStringLiteral("12"), QStringLiteral("orderSize"), QString(), 7, 3,
                            QString());
    const QByteArray before = hub->propSaver->toJson();

    // The row of the cache and the backend's answer each refused once, by the saver itself.
    const QRegularExpression refused(QStringLiteral("Stored settings texts do not parse"));
    // Each ignoreMessage takes one matching warning and fails the test if it never comes. The
    // three lines thus ask for two refusals and one deleted row, while the failOnWarning after
    // them forbids a report by the hub on top.
    QTest::ignoreMessage(QtWarningMsg, refused);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("unreadable row deleted")));
    QTest::ignoreMessage(QtWarningMsg, refused);
    QTest::failOnWarning(QRegularExpression(QStringLiteral("does not read")));
    QVERIFY(logon());
    QTRY_VERIFY(hub->logonProcState.allGroupsLoaded());
    // Both sides carry number 4, so an intact row would need no request. The row was deleted as
    // unreadable, so the backend is asked once.
    QCOMPARE(received(TnMessage::ocaGetUserSelfParam).size(), 1);
    QCOMPARE(hub->propSaver->toJson(), before);
    QString size;
    QVERIFY(hub->propSaver->getData(size, QStringLiteral("orderSize"), QString(), 7, 3, QString()));
    QCOMPARE(size, QStringLiteral("12"));
}

void tst_UserData::propSaverTexts()
{
    TnPropSaver saver;
    const QString chart = QStringLiteral("Chart");
    // An empty text under a new key makes no entry and leaves the changed flag off.
    saver.setData(QString(), QStringLiteral("tarnex"), QString(), 5, 0, QString());
    QVERIFY(saver.items.isEmpty());
    QVERIFY(!saver.changed);

    saver.setData(QStringLiteral("[1]"), QStringLiteral("tarnex"), QString(), 5, 0, QString());
    QVERIFY(saver.changed);
    saver.changed = false;
    // Writing the same text again is not a change, so it causes no save.
    saver.setData(QStringLiteral("[1]"), QStringLiteral("tarnex"), QString(), 5, 0, QString());
    QVERIFY(!saver.changed);

    // Equal to the default: removed at tf 0, kept at 3600.
    saver.setTickSize(4, chart, 5, 4, 3600);
    // At tf 0 the 6 is stored because it differs from the default 4. The next line sets 4, equal
    // to the default, and the entry goes. The lookup at tf 0 then leaves 99 untouched, while the
    // one at 3600 gives 4.
    saver.setTickSize(6, chart, 5, 4, 0);
    saver.setTickSize(4, chart, 5, 4, 0);
    int tick = 99;
    saver.getTickSize(tick, chart, 5, 0);
    QCOMPARE(tick, 99);
    saver.getTickSize(tick, chart, 5, 3600);
    QCOMPARE(tick, 4);
    // Letter case makes another key.
    QCOMPARE(saver.find(QStringLiteral("ticksize"), chart, 5, 3600, QString()), -1);

    // The saved form: sorted keys, compact, entries without data left out.
    saver.items.append({QString(), QStringLiteral("orderSize"), QString(), 1, 1, QString()});
    QCOMPARE(saver.toJson(),
             QByteArray(R"([{"addParam":"","data":"[1]","idSymbol":5,"objType":"","propType":"tarnex","tf":0},)"
                        R"({"addParam":"","data":"4","idSymbol":5,"objType":"Chart","propType":"TickSize","tf":3600}])"));
}

void tst_UserData::propSaverRead_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("entries");
    QTest::addColumn<int>("tf");
    QTest::addColumn<QString>("warning");

    // An empty array is a valid text: it replaces the entry held before, leaving none.
    QTest::newRow("empty array") << QByteArray("[]") << true << 0 << 0 << QString();
    QTest::newRow("fractional tf reads 0")
            << QByteArray(R"([{"propType":"TickSize","data":"3","tf":2.5}])") << true << 1 << 0 << QString();
    // 4294967296 is 2 to the power of 32, one more than the largest unsigned 32-bit number. It
    // reads as 0, like the fraction above, and the entry itself is kept.
    QTest::newRow("tf beyond 32 bits reads 0")
            << QByteArray(R"([{"propType":"TickSize","data":"3","tf":4294967296}])") << true << 1 << 0 << QString();
    QTest::newRow("duplicates stay")
            << QByteArray(R"([{"propType":"A","data":"1","tf":9},{"propType":"A","data":"2","tf":9}])")
            << true << 2 << 9 << QString();
    // In the refused rows, the 1 entry with tf 77 is the one propSaverRead put in before reading.
    QTest::newRow("empty text keeps the entries")
            << QByteArray() << false << 1 << 77 << QStringLiteral("do not parse");
    QTest::newRow("broken text keeps the entries")
            << QByteArray("[{") << false << 1 << 77 << QStringLiteral("do not parse");
    // Every lookup walks the list: a list past 16 MiB or 200000 entries is refused.
    const QByteArray entry(R"({"propType":"A","data":"1","tf":9})");
    QByteArray big = "[" + entry + ",{\"propType\":\"B\",\"data\":\"";
    // The padding is 16 MiB less what is there already and less the three closing characters, so
    // the text ends at exactly 16777216 bytes, the largest size taken.
    big += QByteArray(16 * 1024 * 1024 - big.size() - 3, 'x') + "\"}]";
    QCOMPARE(big.size(), 16 * 1024 * 1024);
    QTest::newRow("16 MiB is read") << big << true << 2 << 9 << QString();
    // One more x goes in before the three closing characters. The text stays valid JSON, so its
    // 16777217 bytes are the one reason to refuse it.
    big.insert(big.size() - 3, 'x');
    QTest::newRow("beyond 16 MiB is refused")
            << big << false << 1 << 77 << QStringLiteral("refused: 16777217 bytes");
    QByteArray many = "[" + entry;
    // Counting from 1 adds 199999 empty objects to the first entry, 200000 in all. An empty object
    // counts as an entry, and the last row adds one more.
    for (int i = 1; i < 200000; ++i)
        many += ",{}";
    QTest::newRow("200000 entries are read") << many + "]" << true << 200000 << 9 << QString();
    QTest::newRow("200001 entries are refused")
            << many + ",{}]" << false << 1 << 77 << QStringLiteral("refused: 200001 entries");
}

void tst_UserData::propSaverRead()
{
    QFETCH(QByteArray, json);
    QFETCH(bool, ok);
    QFETCH(int, entries);
    QFETCH(int, tf);
    QFETCH(QString, warning);

    TnPropSaver saver;
    // Besides giving a refused read something to keep, this sets the changed flag that is checked
    // below.
    saver.setData(QStringLiteral("old"), QStringLiteral("orderSize"), QString(), 1, 77, QString());
    if (!warning.isEmpty())
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QRegularExpression::escape(warning)));
    // An ignored message is taken before this rule applies. So the one expected warning passes,
    // while a second one, or one in a row that expects none, fails the test.
    QTest::failOnWarning(QRegularExpression(QStringLiteral("Stored settings texts")));
    QCOMPARE(saver.fromJson(json), ok);
    QCOMPARE(saver.items.size(), entries);
    if (entries)
        QCOMPARE(saver.items.first().tf, tf);
    // A good read clears the flag set by setData. A refused read leaves it set, so the entries
    // held are still due for saving.
    QCOMPARE(saver.changed, !ok);
    // The first of two equal keys answers.
    QString data;
    // Key A with tf 9 is absent in the rows without such an entry, and the check is skipped there.
    // In the duplicates row the texts are 1 and 2, and 1 must answer.
    if (saver.getData(data, QStringLiteral("A"), QString(), 0, 9, QString()))
        QCOMPARE(data, QStringLiteral("1"));
}

void tst_UserData::propSaverTickSize_data()
{
    QTest::addColumn<QString>("objType");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("result");
    QTest::addColumn<bool>("logged");

    const QString chart = QStringLiteral("Chart");
    const QString filter = QStringLiteral("TimeSales_volFilter");
    QTest::newRow("3") << chart << QStringLiteral("3") << 3 << false;
    // The results of 7 are the value propSaverTickSize starts with, left as it was. The last
    // column tells whether the refused text must be logged.
    QTest::newRow("0") << chart << QStringLiteral("0") << 7 << true;
    QTest::newRow("-2") << chart << QStringLiteral("-2") << 7 << true;
    QTest::newRow("abc") << chart << QStringLiteral("abc") << 7 << true;
    QTest::newRow("2.5") << chart << QStringLiteral("2.5") << 7 << true;
    // 99999999999 is above 2147483647, the largest 32-bit int, so it is refused rather than cut
    // down to fit.
    QTest::newRow("beyond 32 bits") << chart << QStringLiteral("99999999999") << 7 << true;
    // The empty text makes setData store nothing. The lookup finds no entry, which is an ordinary
    // case and not logged.
    QTest::newRow("no entry") << chart << QString() << 7 << false;
    // The volume filter goes through the same lookup with another object type, and the same rule
    // of at least 1 applies to it.
    QTest::newRow("volume filter 25") << filter << QStringLiteral("25") << 25 << false;
    QTest::newRow("volume filter abc") << filter << QStringLiteral("abc") << 7 << true;
    QTest::newRow("volume filter 0") << filter << QStringLiteral("0") << 7 << true;
}

// A stored size that is no whole number of at least 1 leaves the caller's value.
void tst_UserData::propSaverTickSize()
{
    QFETCH(QString, objType);
    QFETCH(QString, stored);
    QFETCH(int, result);
    QFETCH(bool, logged);

    TnPropSaver saver;
    saver.setData(stored, QStringLiteral("TickSize"), objType, 100, 0, QString());
    if (logged)
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("Stored tick size")));
    // Covers the rows that expect no warning and also a second warning in those that expect one.
    QTest::failOnWarning(QRegularExpression(QStringLiteral("Stored tick size")));
    int tick = 7;
    saver.getTickSize(tick, objType, 100, 0);
    QCOMPARE(tick, result);
}

// A stored list the program does not take: refused with one line of its own, the entries
// held before stay.
void tst_UserData::oversizedSaverFromTheBackend()
{
    // The cache holds an older "propSaver", read first; the backend's newer one is oversized.
    seedAll(4);
    backendChart(*peer)->serveOversizedPropSaver();
    // One refusal is expected, with the entry count in it. The two rules below turn a repeated or
    // a second kind of report into a failure.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("refused: 200001 entries")));
    QTest::failOnWarning(QRegularExpression(QStringLiteral("Stored settings texts")));
    QTest::failOnWarning(QRegularExpression(QStringLiteral("does not read")));
    QVERIFY(logon());
    QTRY_VERIFY(hub->logonProcState.propSaverLoaded);
    QTRY_VERIFY(hub->logonProcState.loadAllGlobal);
    // The backend's number 5 is taken over although its text was refused. The one entry left, with
    // tick size 4, is the one read from the cache.
    QTRY_COMPARE(hub->selfParamSeq.value(QStringLiteral("propSaver")), 5);
    QCOMPARE(hub->propSaver->items.size(), 1);
    int tick = 1;
    hub->propSaver->getTickSize(tick, QStringLiteral("Chart"), 7, 0);
    QCOMPARE(tick, 4);
}

void tst_UserData::drawingsRoundTrip()
{
    TnUserDraws draws;
    // The text of a store never touched gives the defaults. It is also the base for the expected
    // text further down.
    const QJsonObject fresh = QJsonDocument::fromJson(draws.toJson()).object();
    QCOMPARE(fresh.value("list").toArray().size(), 0);
    QCOMPARE(fresh.value("fiboListDef").toArray(),
             (QJsonArray{"23.6", "38.2", "50", "61.8", "76.4", "-100"}));
    QCOMPARE(fresh.value("fiboColorDef").toString(), QStringLiteral("#c0c0c0"));
    QCOMPARE(fresh.value("fiboFontSizeDef").toInt(), 14);

    // Keys the store does not know are not kept; a list left empty is held, not written.
    const QByteArray stored =
            "{\"fiboRay\":1,\"list\":[{\"idSymbol\":7,\"list\":\"{\\\"idSymbol\\\":7,"
            "\\\"list\\\":[]}\"}],\"x\":[1]}";
    // Set on purpose, to show that a successful read clears it.
    draws.changed = true;
    QVERIFY(draws.fromJson(stored));
    QVERIFY(!draws.changed);
    // The list of symbol 7 is held although it has no drawings.
    QVERIFY(draws.getDrawList(7, false));
    QJsonObject expected = fresh;
    // Of the stored text, only fiboRay shows up as a difference from the defaults: the key x and
    // the empty list of symbol 7 are gone.
    expected.insert(QStringLiteral("fiboRay"), 1);
    const QByteArray written = draws.toJson();
    QCOMPARE(QJsonDocument::fromJson(written).object(), expected);

    draws.changed = true;
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("do not parse")));
    // An array where an object is expected is refused. The flag stays set and the text written
    // afterwards equals the one before, so the failed read has changed nothing.
    QVERIFY(!draws.fromJson("[1,2]"));
    QVERIFY(draws.changed);
    QCOMPARE(draws.toJson(), written);
}

// The peer's demo drawings after logon: the ES list without the line past its age, which
// the next save no longer carries.
void tst_UserData::demoDrawingsAfterLogon()
{
    seedAll(4);
    // Replaces the userDraws entry that seedAll made. The waits below let the demo set arrive
    // before it is looked at.
    backendChart(*peer)->serveDemoDraws();
    QVERIFY(logon());
    QTRY_VERIFY(hub->logonProcState.allGroupsLoaded());
    QTRY_VERIFY(hub->isAuth);
    DrawList *es = hub->userDraws->getDrawList(100, false);
    QVERIFY(es);
    QList<int> kinds;
    for (const DrawItem &d : std::as_const(es->list)) {
        kinds.append(d.drawType);
        QCOMPARE(d.tf, 300);
        QCOMPARE(d.chartTypeStr, 0);
        QVERIFY(d.moment1.isValid());
        QVERIFY(!std::isnan(d.price1));
    }
    // One drawing of each kind from 0 to 7, in this order: eight in all, the number that must come
    // back from the saved text.
    QCOMPARE(kinds, (QList<int>{0, 1, 2, 3, 4, 5, 6, 7}));
    const QByteArray peerText = BackendChart::demoDraws(QDateTime::currentDateTimeUtc());
    const QString oldLine = QStringLiteral("{7e2a0b11-4d5c-4e6f-8a9b-000000000009}");
    // Shows that the peer's text does contain the old line. Its absence from the saved text below
    // is then due to the hub.
    QVERIFY(peerText.contains(oldLine.toUtf8()));

    // Reports a change of the first drawing by hand. The list's signal has to reach the store and
    // mark it changed, or the tick would send nothing.
    emit es->onChanged(es->list.first(), UkChanged);
    QVERIFY(hub->userDraws->changed);
    hub->on_savePropTimer();
    QTRY_COMPARE(received(TnMessage::ocaSaveUserSelfParam).size(), 1);
    const TnMessage *sent = received(TnMessage::ocaSaveUserSelfParam).first();
    QCOMPARE(fieldValue(*sent, TnMessage::ocfName), QStringLiteral("userDraws"));
    RawJson wire;
    QVERIFY(TnBaseJSON::unpack(wire, fieldValue(*sent, TnMessage::ocfText).toLatin1()));
    QVERIFY(!wire.text.contains(oldLine.toUtf8()));
    // Reading the sent text into a new store shows that it is complete: the eight drawings are
    // there without help from the hub's memory.
    TnUserDraws back;
    QVERIFY(back.fromJson(wire.text));
    QCOMPARE(back.getDrawList(100, false)->list.size(), 8);
}

// The chart hotkeys: the backend's newer copy after logon, then the dialog's Apply, Close
// and Restore Default as the backend receives them.
void tst_UserData::chartHotkeysSavedAndRestored()
{
    seedAll(4);
    TnBaseProp saved;
    saved.createHotkeyChart();
    saved.setString(QStringLiteral("TradingMode"), QStringLiteral("Ctrl+Alt+T"));
    saved.setString(QStringLiteral("Heatmap"), QStringLiteral("Alt+H"));
    // Number 6 beats the cached 4, so this copy is fetched at the logon. The saves later count on
    // from it.
    backendChart(*peer)->selfParams["Chart_hotkey"] = {6, QString::fromLatin1(TnBaseJSON::pack(saved))};
    QCOMPARE(hub->hotkeyChart.getString(QStringLiteral("TradingMode")), QStringLiteral("Ctrl+T"));
    QSignalSpy rebind(hub.get(), &TnData::sig_hotkey_chart);
    QVERIFY(logon());
    QTRY_VERIFY(hub->logonProcState.allGroupsLoaded());
    QCOMPARE(hub->hotkeyChart.getString(QStringLiteral("TradingMode")), QStringLiteral("Ctrl+Alt+T"));
    QCOMPARE(hub->hotkeyChart.getString(QStringLiteral("Heatmap")), QStringLiteral("Alt+H"));
    // AutoBuy was not changed in the saved set, so it shows its default beside the two changed
    // keys.
    QCOMPARE(hub->hotkeyChart.getString(QStringLiteral("AutoBuy")), QStringLiteral("Alt+B"));
    // One signal for the whole logon, although a cached and a newer backend value were there for
    // this name. The counts below go on from this 1.
    QCOMPARE(rebind.count(), 1);

    // Collects the list anew at each call, which the retrying comparisons need, and leaves out
    // saves of other parameters.
    const auto saves = [this] {
        QList<const TnMessage *> list;
        for (const TnMessage *m : received(TnMessage::ocaSaveUserSelfParam)) {
            if (fieldValue(*m, TnMessage::ocfName) == QLatin1String("Chart_hotkey"))
                list.append(m);
        }
        return list;
    };
    // Close saves nothing and re-binds nothing.
    hub->hotkeyChartDialogRes(TnBaseProp::CloseRes);
    QCOMPARE(rebind.count(), 1);
    // Apply sends the set as it stands.
    hub->hotkeyChart.setString(QStringLiteral("VWAP"), QStringLiteral("Alt+V"));
    hub->hotkeyChartDialogRes(TnBaseProp::ApplyRes);
    QCOMPARE(rebind.count(), 2);
    QTRY_COMPARE(saves().size(), 1);
    TnBaseProp sent;
    sent.createHotkeyChart();
    QVERIFY(TnBaseJSON::unpack(sent, fieldValue(*saves().at(0), TnMessage::ocfText).toLatin1()));
    // Compares all the texts of the set, since Apply sends the whole set and not just the key that
    // was edited.
    QCOMPARE(sent.strings, hub->hotkeyChart.strings);
    QCOMPARE(sent.getString(QStringLiteral("VWAP")), QStringLiteral("Alt+V"));
    int seq = 0;
    saves().at(0)->getInt(TnMessage::ocfSeq, seq);
    // The set was loaded with number 6, so the first save carries 7. The Restore Default after it
    // is the second save and is found in the cache with 8.
    QCOMPARE(seq, 7);
    // Restore Default (the set already holds its defaults) saves an empty parameter.
    hub->hotkeyChart.restoreDefault();
    hub->hotkeyChartDialogRes(TnBaseProp::RestoreDefaultRes);
    QCOMPARE(rebind.count(), 3);
    QTRY_COMPARE(saves().size(), 2);
    QVERIFY(fieldValue(*saves().at(1), TnMessage::ocfText).isEmpty());
    // The next logon reads the empty row: the set keeps its defaults.
    TnBaseProp next;
    next.createHotkeyChart();
    // An empty row still counts as found. It carries the number 8 and leaves the new set marked as
    // default, with the VWAP key from the earlier Apply gone.
    QVERIFY(hub->cache->LoadUserSelfParam(QStringLiteral("Chart_hotkey"), &next, seq));
    QCOMPARE(seq, 8);
    QVERIFY(next.isDefault);
    QCOMPARE(next.getString(QStringLiteral("TradingMode")), QStringLiteral("Ctrl+T"));
    QCOMPARE(next.getString(QStringLiteral("VWAP")), QString());
}

// The DoM hotkeys: read at the logon and bound once, then saved by the dialog's Apply and
// Restore Default, each time bound again by every DoM window.
void tst_UserData::domHotkeysSavedAndRebound()
{
    seedAll(4);
    TnBaseProp saved;
    saved.createHotkeyDom();
    saved.setString(QStringLiteral("ContrSpec"), QStringLiteral("Alt+K"));
    // Number 6 is above the seeded 4, so the logon asks for this set and the change to ContrSpec
    // arrives from the backend.
    backendChart(*peer)->selfParams["TradingDoM_hotkey"] = {6, QString::fromLatin1(TnBaseJSON::pack(saved))};
    QSignalSpy rebind(hub.get(), &TnData::sig_hotkey_dom);
    QVERIFY(logon());
    QTRY_VERIFY(hub->logonProcState.allGroupsLoaded());
    QCOMPARE(hub->hotkeyDom.getString(QStringLiteral("ContrSpec")), QStringLiteral("Alt+K"));
    QCOMPARE(rebind.count(), 1);
    const auto saves = [this] {
        QList<const TnMessage *> list;
        for (const TnMessage *m : received(TnMessage::ocaSaveUserSelfParam)) {
            if (fieldValue(*m, TnMessage::ocfName) == QLatin1String("TradingDoM_hotkey"))
                list.append(m);
        }
        return list;
    };
    // Close must leave the count at 1 from the logon. Apply and Restore Default then add one each.
    hub->hotkeyDomDialogRes(TnBaseProp::CloseRes);
    QCOMPARE(rebind.count(), 1);
    hub->hotkeyDom.setString(QStringLiteral("TradeOut"), QStringLiteral("Alt+Q"));
    hub->hotkeyDomDialogRes(TnBaseProp::ApplyRes);
    QCOMPARE(rebind.count(), 2);
    QTRY_COMPARE(saves().size(), 1);
    TnBaseProp sent;
    sent.createHotkeyDom();
    QVERIFY(TnBaseJSON::unpack(sent, fieldValue(*saves().at(0), TnMessage::ocfText).toLatin1()));
    QCOMPARE(sent.getString(QStringLiteral("TradeOut")), QStringLiteral("Alt+Q"));
    // The set is put back before the dialog's result is handed over, the same order as for the
    // chart hotkeys. What reaches the backend is an empty text, not a list of the defaults.
    hub->hotkeyDom.restoreDefault();
    hub->hotkeyDomDialogRes(TnBaseProp::RestoreDefaultRes);
    QCOMPARE(rebind.count(), 3);
    QTRY_COMPARE(saves().size(), 2);
    QVERIFY(fieldValue(*saves().at(1), TnMessage::ocfText).isEmpty());
}

// What Restore Default saved comes back empty at the next logon: defaults, no warning.
void tst_UserData::emptyStartupParameterKeepsDefaults()
{
    seedAll(4);
    // The higher number makes the hub ask for this parameter, and the answer is empty. This is the
    // state a Restore Default leaves at the backend.
    backendChart(*peer)->selfParams["Chart_hotkey"] = {6, QString()};
    QTest::failOnWarning(QRegularExpression(QStringLiteral("does not read")));
    QSignalSpy rebind(hub.get(), &TnData::sig_hotkey_chart);
    QVERIFY(logon());
    QTRY_VERIFY(hub->logonProcState.allGroupsLoaded());
    QVERIFY(hub->logonProcState.chartHotkeyLoaded);
    QCOMPARE(hub->hotkeyChart.getString(QStringLiteral("TradingMode")), QStringLiteral("Ctrl+T"));
    // The windows are told to bind their keys once even though the answer brought no set.
    QCOMPARE(rebind.count(), 1);
}

// A settings set from the backend that does not read: one line that says so, and the set
// keeps the values it read from the cache.
void tst_UserData::damagedStartupSetKeepsItsValues()
{
    seedAll(4);
    // The text is not a packed set, and its number 6 makes sure it is fetched after the cached
    // value has been read.
    backendChart(*peer)->selfParams["globalHotkey"] = {6, QStringLiteral("bm90IGEgemlw")};
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression(QStringLiteral(
                                 "globalHotkey.*does not read; the values it held stay")));
    // The first such line is taken by the ignoreMessage above. A second one, for this or another
    // set, fails the test.
    QTest::failOnWarning(QRegularExpression(QStringLiteral("does not read")));
    QVERIFY(logon());
    QTRY_VERIFY(hub->logonProcState.allGroupsLoaded());
    // The number of the unreadable answer is taken over, while the key keeps the Ctrl+C that
    // seedAll put in the cache.
    QCOMPARE(hub->selfParamSeq.value(QStringLiteral("globalHotkey")), 6);
    QCOMPARE(hub->globalHotkey.getString(QStringLiteral("MainWin")), QStringLiteral("Ctrl+C"));
}

// Supplies main with the application object the event loop waits need. The moc include after it is
// required because the Q_OBJECT class is defined in a source file, not in a header.
QTEST_MAIN(tst_UserData)
#include "tst_userdata.moc"
