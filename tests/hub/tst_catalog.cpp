// The instrument catalogue and the market reference lists: filled from the backend peer
// after a logon or from the local cache when the list is current, details with contracts
// and splits, and what a list that cannot be read does.
#include "backendcatalog.h"
#include "backendpeer.h"
#include "tradingmodels/exchconnmodel.h"
#include "hubpeertest.h"
#include "peerlink.h"
#include "probepeer.h"
#include "market/symbolinfoitem.h"
#include "cache/tncache.h"
#include "hub/tndata.h"
#include "app/tnkeys.h"
#include "tnmessage.h"
#include "app/tnqmltype.h"
#include "settings/tnsettings.h"
#include "market/tnsymbolitem.h"
#include "app/tnutils.h"
#include "qmlerrorguard.h"

#include <QAbstractItemModelTester>
#include <QJsonArray>
#include <QJsonObject>
#include <QMutexLocker>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQuickWindow>
#include <QSettings>
#include <QStandardPaths>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

// Messages logged since the last clear. init() empties it for each test, and a test that looks for
// one late message clears it again first, so an earlier match cannot satisfy logContains().
QStringList g_log;
// The handler that was in place before recordMessage. It is kept so that messages still reach it
// and recording takes nothing away from the normal test output.
QtMessageHandler g_previousHandler = nullptr;

void recordMessage(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    g_log.append(text);
    if (g_previousHandler)
        g_previousHandler(type, context, text);
}

// Matches a part of a line, so a test can name the fixed words of a message and leave out the
// values printed with them.
bool logContains(const QString &part)
{
    return std::any_of(g_log.begin(), g_log.end(),
                       [&part](const QString &line) { return line.contains(part); });
}

// Builds the message with the same helper the peer uses for what it sends, so a message given
// straight to dispatchMessage() has the form of one that came over the link. The caller owns it;
// as a temporary in the call it lives until the dispatch returns.
std::unique_ptr<TnMessage> textMessage(int type, const QString &json)
{
    return peercatalog::message(type, json.toUtf8());
}

// Returns the list's own pointer to the first item with exactly this name, or null. The caller
// must not delete it.
const TnSymbolItem *symbolNamed(const TnSymbolList &list, const QString &name)
{
    for (const TnSymbolItem *s : list.items) {
        if (s->symbol == name)
            return s;
    }
    return nullptr;
}

} // namespace

// Tests drive the hub in two ways. The logon tests install a catalogue on the peer, call logOn()
// and wait for logonProcState.completed. The others hand messages to dispatchMessage() with no
// connection at all. Hub, engine and peer are new for each test and each data row, but the cache
// file is removed once per run, so a list cached by one test can be found by a later one with the
// same login.
class tst_Catalog : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void catalogueArrivesAfterLogon();
    void currentCacheAsksForNoList_data();
    void currentCacheAsksForNoList();
    void unreadableGatingListFailsTheLogon_data();
    void unreadableGatingListFailsTheLogon();
    void unreadableListReplyKeepsListAndCache();
    void detailsReply_data();
    void detailsReply();
    void detailsBookkeeping();
    void referenceLists_data();
    void referenceLists();
    void currencies();
    void availability_data();
    void availability();

private:
    void makeHub();
    bool logOn();
    void loadSmallList();
    QQuickWindow *infoDialog() const;

    // A plain member, unlike the peer: it listens from initTestCase() to the end of the run, and
    // init() puts its host entry in the settings for each new hub.
    ProbePeer probe;
    std::unique_ptr<BackendPeer> peer;
    std::unique_ptr<QQmlApplicationEngine> engine;
    std::unique_ptr<TnData> hub;
    // Shared by both ends: makeHub() takes the login and password from it and the peer's catalogue
    // is installed from it. A test therefore changes it before installCatalog() and, for the
    // login, before makeHub() or together with hub->settings.
    CatalogOptions options;
};

// Order matters here. Test mode and the application names decide what writableLocation() returns,
// so they come before the removal of the cache file; otherwise the path would be a different one
// and an old cache would survive into the run.
void tst_Catalog::initTestCase()
{
    QmlErrorGuard::install();
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setOrganizationName(QStringLiteral("TarnexTest"));
    QCoreApplication::setApplicationName(QStringLiteral("tst_catalog"));
    TnQmlType::registerStyleSingleton();
    g_previousHandler = qInstallMessageHandler(recordMessage);
    // The keys are set for the whole process before init() makes the first hub.
    TnKeys keys = TnKeys::defaults();
    keys.logonKeyHead = QStringLiteral("head-12-char");
    keys.logonKeyTail = QStringLiteral("tail-14-chars!");
    keys.clientHashTexts = {QStringLiteral("F1"), QStringLiteral("F2"), QStringLiteral("F3")};
    TnKeys::set(keys);
    // Must listen before the first init(), which asks it for its host entry. If this check fails,
    // QTest runs none of the test functions.
    QVERIFY(probe.listen());
    // A fresh cache file for the run.
    QFile::remove(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)
                  + QStringLiteral("/cache.db"));
}

void tst_Catalog::init()
{
    g_log.clear();
    // The store is cleared and filled before makeHub(), because the new hub may start its host
    // probe at once and needs the entry of the local probe peer by then. sync() writes the values
    // out instead of leaving them to a later event loop pass.
    QSettings store(QSettings::IniFormat, QSettings::UserScope,
                    QCoreApplication::organizationName(), QCoreApplication::applicationName());
    store.clear();
    store.setValue(QStringLiteral("BackendHosts"), QStringList{probe.hostEntry()});
    store.setValue(QStringLiteral("CaFile"), TestCa::caFile());
    store.sync();
    options = CatalogOptions();
    // A new peer starts with no recorded logons or requests, so the counts a test compares are its
    // own. It must listen before makeHub(), which reads its port.
    peer = std::make_unique<BackendPeer>();
    QVERIFY(peer->listen());
    makeHub();
}

// Builds the program side of a test up to the loaded logon window, without connecting. It needs a
// listening peer and the current options. init() calls it for each test, and
// currentCacheAsksForNoList() calls it again to play a second start of the program.
void tst_Catalog::makeHub()
{
    engine = std::make_unique<QQmlApplicationEngine>();
    hub = std::make_unique<TnData>(nullptr, engine.get(), false);
    // Stopped so that its timeouts cannot act on the hub in the middle of a test.
    hub->checkTimer.stop();
    // The account models until the hub's constructor makes them.
    if (!hub->exchConnModel)
        hub->initAccounts();
    // Set before the document is loaded, so that bindings to tndata find the hub when they are
    // first evaluated.
    engine->rootContext()->setContextProperty(QStringLiteral("tndata"), hub.get());
    // Lets the probe finish and handles the events it leaves queued before the settings are
    // changed below, so the early work of the hub is over when the test's values go in.
    QTRY_VERIFY(!hub->isProbeRunning());
    QCoreApplication::processEvents();
    // The port belongs to the peer of this test and changes whenever a new peer is made, so it is
    // copied after each listen().
    hub->settings->linkPort = peer->port();
    hub->settings->login = options.login;
    hub->settings->password = options.password;
    hub->settings->autoRun = false;
    // After the hub's own handling of a successful logon reply.
    connect(hub.get(), &TnData::sig_BackendMessage, hub.get(), [this](const TnMessage &m) {
        // Runs for an accepted logon and does nothing otherwise. The gates outside the catalogue
        // are marked ready first and startAfterLogon() is called after that, so whether the
        // start-up completes depends on the lists these tests send. With the hub as context object
        // the connection ends with the hub.
        if (m.type() == TnMessage::ocaLogonRep && hub->isAuth) {
            markOtherAreasReady(hub->logonProcState);
            hub->startAfterLogon();
        }
    });
    engine->load(QUrl(QStringLiteral("qrc:/qml/TnLogon.qml")));
    QVERIFY(hub->rootWin(QStringLiteral("TnLogon")));
    // Set by hand because the logon document was loaded here through the engine.
    hub->logonLoaded = true;
}

// QTest calls this after each test, and currentCacheAsksForNoList() also calls it midway to end
// its first run. It leaves the settings and the cache file on disk, which is what lets the second
// run find them.
void tst_Catalog::cleanup()
{
    // Dialogs going away with the documents must not end the test run.
    for (const QString &name : {QStringLiteral("TnLogon"), QStringLiteral("MainWin")}) {
        // The hub may be missing if the set-up stopped early, and either window may be absent, so
        // both cases give null and are skipped.
        if (QQuickWindow *win = hub ? hub->rootWin(name) : nullptr) {
            for (QQuickWindow *info : win->findChildren<QQuickWindow *>(QStringLiteral("InfoDialog")))
                info->setProperty("closeApp", false);
        }
    }
    // The documents go first, while the hub their bindings read still exists; the hub goes next,
    // while its peer still exists. Another order would leave QML bindings with a deleted context
    // object.
    engine.reset();
    hub.reset();
    peer.reset();
}

// Connects and waits up to ten seconds for the peer to record one logon more than before. True
// means that the logon reached the peer, not that the lists have arrived, so callers go on to wait
// for the completed flag or for a dialog.
bool tst_Catalog::logOn()
{
    const int logons = peer->logons.size();
    connectToLoopbackPeer(*hub);
    return QTest::qWaitFor([&] { return peer->logons.size() > logons; }, 10000);
}

// Looks in the logon window first and then in the main window, and returns the last dialog of the
// first window that has one. Null means no dialog, which some tests check for. The hub must exist.
QQuickWindow *tst_Catalog::infoDialog() const
{
    for (const QString &name : {QStringLiteral("TnLogon"), QStringLiteral("MainWin")}) {
        if (QQuickWindow *win = hub->rootWin(name)) {
            const auto dialogs = win->findChildren<QQuickWindow *>(QStringLiteral("InfoDialog"));
            if (!dialogs.isEmpty())
                return dialogs.last();
        }
    }
    return nullptr;
}

// Gives the hub three instruments without a logon: 4 and 9 with type 3, which the details tests
// use as futures, and 8 with type 2, their stock. Rows of detailsReply_data() rely on these ids.
void tst_Catalog::loadSmallList()
{
    // The list message carries no sequence number; the hub takes it from the user information, so
    // it is set before the dispatch.
    hub->userInfo.instrSeqSys = 3;
    hub->dispatchMessage(*textMessage(
            TnMessage::ocaTickerListRep,
            QStringLiteral(R"([{"id":4,"n":"ES","tid":3,"eid":3,"md":"0.25","ls":"1"},)"
                           R"({"id":8,"n":"AAPL","tid":2,"eid":2,"md":"0.01","ls":"1"},)"
                           R"({"id":9,"n":"CL","tid":3,"eid":5,"md":"0.01","ls":"1"}])")));
    QCOMPARE(hub->symbolList.items.size(), 3);
}

void tst_Catalog::catalogueArrivesAfterLogon()
{
    installCatalog(*peer, options);
    // The testers are attached before the logon, so the model signals are checked while the lists
    // are being filled and not just in the final state.
    QAbstractItemModelTester exchTester(&hub->exchListModel);
    QAbstractItemModelTester histTester(&hub->symbolHistModel);
    QVERIFY(logOn());
    QTRY_VERIFY_WITH_TIMEOUT(hub->logonProcState.completed, 10000);

    // One request is expected because this test runs first, right after initTestCase() removed the
    // cache. With a current list in the cache the count would be 0, as the next test shows.
    QCOMPARE(peer->countOfType(TnMessage::ocaTickerListReq), 1);
    QCOMPARE(hub->symbolList.items.size(), peercatalog::instrumentCount());
    QCOMPARE(hub->symbolList.tickerSeq, options.instrSeq);
    QVERIFY(hub->logonProcState.catalogueBuilt);

    // The exchange list model as a QML list shows it.
    QStringList rows;
    // Each row becomes "id:name", so one comparison covers ids, names and order. The leading "0:-"
    // is a row the hub adds itself, as the exchange rows of referenceLists_data() show.
    for (const IdNameItem &r : hub->exchListModel.rows)
        rows.append(QStringLiteral("%1:%2").arg(r.id).arg(r.name));
    QCOMPARE(rows, (QStringList{"0:-", "2:US STOCK", "3:CME", "5:NYMEX", "6:COMEX", "9:CBOT",
                                "12:CRYPTO", "16:EUREX"}));
    QCOMPARE(hub->subMarketHash.size(), 3);
    QCOMPARE(hub->currencyHash.size(), 2);
    // Read by property name, as QML does, so the true values also prove that the properties exist
    // under these names.
    QVERIFY(hub->property("p_connCQG").toBool());
    QVERIFY(hub->property("p_connIB").toBool());
    QVERIFY(hub->property("p_connCrypto").toBool());
    QVERIFY(!hub->property("p_connMOEX").toBool());
    QVERIFY(!hub->property("p_PropAdmin").toBool());
    // The user information: referral shown when given, hidden when empty.
    QCOMPARE(hub->globalProp.getString(QStringLiteral("RefTK")), QStringLiteral("TK-1001"));
    QVERIFY(hub->globalProp.hiddenKeys.contains(QStringLiteral("RefZem")));
    QVERIFY(!hub->globalProp.hiddenKeys.contains(QStringLiteral("RefTK")));
    QVERIFY(hub->alertProp.getBool(QStringLiteral("MobileTrades")));
    QVERIFY(!hub->alertProp.getBool(QStringLiteral("MobileLocal")));

    // The instrument texts and availability the windows read.
    const TnSymbolItem *es = symbolNamed(hub->symbolList, QStringLiteral("ES"));
    QVERIFY(es);
    QCOMPARE(es->property("p_fullExchName").toString(), QStringLiteral("CME"));
    QVERIFY(es->property("p_isAllow").toBool());
    QVERIFY(!es->property("p_endOfDay").toBool());
    // FDAX and FGBL are both on EUREX but get different texts: FDAX is end-of-day with the CFD
    // prefix, FGBL is neither. The text is thus settled for the instrument, not copied from its
    // exchange.
    const TnSymbolItem *fdax = symbolNamed(hub->symbolList, QStringLiteral("FDAX"));
    QCOMPARE(fdax->fullExchName, QStringLiteral("CFD EUREX"));
    QVERIFY(fdax->isAllow && fdax->endOfDay);
    const TnSymbolItem *fgbl = symbolNamed(hub->symbolList, QStringLiteral("FGBL"));
    QCOMPARE(fgbl->fullExchName, QStringLiteral("EUREX"));
    QVERIFY(fgbl->isAllow && !fgbl->endOfDay && !fgbl->delayed);
    const TnSymbolItem *aapl = symbolNamed(hub->symbolList, QStringLiteral("AAPL"));
    QCOMPARE(aapl->fullExchName, QStringLiteral("NASDAQ"));
    QVERIFY(aapl->isAllow && aapl->delayed);
    const TnSymbolItem *btc = symbolNamed(hub->symbolList, QStringLiteral("BTC-USD"));
    QCOMPARE(btc->fullExchName, QStringLiteral("COINBASE"));

    // Opened once, after the last gate; the logon window has gone.
    QTRY_VERIFY(hub->rootWin(QStringLiteral("MainWin")));
    // The windows change after the completed flag is set, not necessarily in the same step, hence
    // the waiting form of the check.
    QTRY_VERIFY(!hub->rootWin(QStringLiteral("TnLogon")));
    QVERIFY(logContains(QStringLiteral("Logon complete")));
}

void tst_Catalog::currentCacheAsksForNoList_data()
{
    QTest::addColumn<int>("nextSeq");
    QTest::addColumn<int>("listRequests");
    // The first run leaves its list in the cache with the sequence of the default options. 7
    // repeats that number, so no request is expected; 8 differs and costs one.
    QTest::newRow("same sequence: the cached list") << 7 << 0;
    QTest::newRow("new sequence: a new list") << 8 << 1;
}

// Plays two starts of the program within one test. The first fills the cache, cleanup() ends it,
// and the second logs on to a new peer with the sequence of the data row.
void tst_Catalog::currentCacheAsksForNoList()
{
    QFETCH(int, nextSeq);
    QFETCH(int, listRequests);

    // A first run fills the cache, with a recent-symbol list of a known and an unknown id.
    installCatalog(*peer, options);
    QVERIFY(logOn());
    QTRY_VERIFY_WITH_TIMEOUT(hub->logonProcState.completed, 10000);
    {
        // Neither row has an exchange text. The "CME" found after the second start must therefore
        // come from the instrument list and not from this cached entry.
        SymbolHistModel hist;
        hist.addRow({100, QStringLiteral("ES"), 0, {}, 0, false, false});
        hist.addRow({99999, QStringLiteral("GONE"), 0, {}, 0, false, false});
        // Written while the first hub and its cache object still exist; cleanup() below destroys
        // both and the file keeps the entry.
        hub->cache->setValueJSON(QStringLiteral("SymbolHistCache"), &hist);
    }
    cleanup();

    // The next run of the program.
    options.instrSeq = nextSeq;
    // A new peer and not the old one, so that the requests of the first run are not counted in the
    // second.
    peer = std::make_unique<BackendPeer>();
    QVERIFY(peer->listen());
    installCatalog(*peer, options);
    // After the new peer listens, since the hub is given its port here.
    makeHub();
    QAbstractItemModelTester histTester(&hub->symbolHistModel);
    QVERIFY(logOn());
    QTRY_VERIFY_WITH_TIMEOUT(hub->logonProcState.completed, 10000);
    QCOMPARE(peer->countOfType(TnMessage::ocaTickerListReq), listRequests);
    QCOMPARE(hub->symbolList.items.size(), peercatalog::instrumentCount());
    QCOMPARE(hub->symbolList.tickerSeq, nextSeq);

    // The recent symbols: the unknown one dropped, the details of the other asked once.
    QCOMPARE(hub->symbolHistModel.rowCount(), 1);
    QCOMPARE(hub->symbolHistModel.rows.at(0).exchName, QStringLiteral("CME"));
    // One request for the one symbol that is left. Id 99999 is dropped before it can cause a
    // second.
    QCOMPARE(peer->countOfType(TnMessage::ocaTickerInfoReq), 1);
    QVERIFY(hub->logonProcState.histInfoReady);
    QCOMPARE(hub->logonProcState.histInfoReqId, 0);
    // Starts at -1 so that the 0 checked below must have been written by getSymbolInfo(). 0 means
    // the details are at hand and no request is under way.
    int reqId = -1;
    SymbolInfoItem *es = hub->getSymbolInfo(100, &reqId);
    QVERIFY(es);
    QCOMPARE(reqId, 0);
    QCOMPARE(es->contracts.size(), 6);
    QVERIFY(hub->rootWin(QStringLiteral("MainWin")));
}

void tst_Catalog::unreadableGatingListFailsTheLogon_data()
{
    // The type picks the list to break; the text is what the dialog must put into its sentence for
    // that list.
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("text");
    QTest::newRow("user information") << int(TnMessage::ocaUserInfo) << "user information";
    QTest::newRow("exchanges") << int(TnMessage::ocaFullExchList) << "exchange list";
    QTest::newRow("user markets") << int(TnMessage::ocaUserMarket)
                                  << "market subscription list";
    QTest::newRow("user instruments") << int(TnMessage::ocaUserInstr)
                                      << "instrument subscription list";
    QTest::newRow("sub-markets") << int(TnMessage::ocaSubMarketList) << "sub-market list";
    QTest::newRow("instrument list, none cached") << int(TnMessage::ocaTickerListRep)
                                                  << "instrument list";
}

// Sends one broken list among good ones and expects the start-up to stop: a fatal dialog that
// names the list, no main window and a closed connection. Compare the next test, where a broken
// list after a complete start changes nothing.
void tst_Catalog::unreadableGatingListFailsTheLogon()
{
    QFETCH(int, type);
    QFETCH(QString, text);
    // A user without a cached list.
    options.login = QStringLiteral("user %1").arg(QTest::currentDataTag());
    // The hub was made in init() with the default login, so the new one is set here as well as in
    // the options. The data tag makes it different for each row, which keeps lists cached by other
    // tests or rows out of play.
    hub->settings->login = options.login;
    // The catalogue must not push its own intact lists, because this test sends them itself below
    // with one replaced.
    options.pushAfterLogon = false;
    installCatalog(*peer, options);
    // Answers the list request with JSON that breaks off after a key. This is what the instrument
    // list row depends on, as with no cached list there is nothing to fall back on.
    peer->setResponder(TnMessage::ocaTickerListReq, [](PeerLink *link, const TnMessage &) {
        return link->send(*peercatalog::message(TnMessage::ocaTickerListRep, "[{\"id\":"));
    });
    peer->addAfterLogon([this, type](PeerLink *link) {
        // Each message is taken by value, so its text can be replaced before sending. The other
        // lists go out intact, which ties the failure to the chosen type.
        for (peercatalog::ListMessage m : peercatalog::afterLogon(options)) {
            if (m.type == type)
                m.json = "{not json";
            link->send(*peercatalog::message(m.type, m.json));
        }
    });
    QVERIFY(logOn());
    QTRY_VERIFY(infoDialog());
    QQuickWindow *info = infoDialog();
    QCOMPARE(info->property("msgText").toString(),
             QStringLiteral("The server sent an unreadable %1. Please restart Tarnex and try "
                            "again")
                     .arg(text));
    QCOMPARE(info->property("captionText").toString(), QStringLiteral("FATAL"));
    // cleanup() sets this property to false before the window is destroyed, so that this dialog
    // does not end the test run.
    QVERIFY(info->property("closeApp").toBool());
    QVERIFY(TnData::appClosing);
    QVERIFY(!hub->logonProcState.completed);
    QVERIFY(!hub->rootWin(QStringLiteral("MainWin")));
    // The socket closes through the event loop, so the state is waited for.
    QTRY_COMPARE(hub->backendSocket->state(), QAbstractSocket::UnconnectedState);
}

// Once the program is running, a broken list must leave the list in memory, the cached list and
// the cached sequence as they were, with no dialog. A good list afterwards must replace all three.
void tst_Catalog::unreadableListReplyKeepsListAndCache()
{
    installCatalog(*peer, options);
    QVERIFY(logOn());
    QTRY_VERIFY_WITH_TIMEOUT(hub->logonProcState.completed, 10000);
    const int count = peercatalog::instrumentCount();
    QSignalSpy exchChanged(hub.get(), &TnData::sig_ExchConnChanged);

    // Emptied here so that the message found below can come only from the reply sent next.
    g_log.clear();
    QVERIFY(peer->lastLink()->send(
            *peercatalog::message(TnMessage::ocaTickerListRep, "[{\"id\": 1, oops")));
    QTRY_VERIFY(logContains(QStringLiteral("Unreadable instrument list")));
    QCOMPARE(hub->symbolList.items.size(), count);
    // Read back from the cache into a separate list, since the hub's own list being intact says
    // nothing about what was stored.
    TnSymbolList cached;
    QVERIFY(hub->cache->valueJSON(QStringLiteral("SymbolListCache"), &cached));
    QCOMPARE(cached.items.size(), count);
    // The sequence must stay with the list it belongs to. Had it moved on alone, the next logon
    // would find it current, ask for nothing and go on using the old list.
    QCOMPARE(hub->cache->valueInt(QStringLiteral("ticker_seq_sys"), 0), options.instrSeq);
    QVERIFY(!infoDialog());
    QVERIFY(!TnData::appClosing);

    // A good list replaces it, is cached and the availability is computed again.
    const int changes = exchChanged.count();
    // Stored with the next good list; the check of ticker_seq_sys at the end expects this 9.
    hub->userInfo.instrSeqSys = 9;
    QVERIFY(peer->lastLink()->send(*peercatalog::message(
            TnMessage::ocaTickerListRep,
            R"([{"id":100,"n":"ES","tid":3,"eid":3,"md":"0.25","ls":"1"}])")));
    QTRY_COMPARE(hub->symbolList.items.size(), 1);
    // Exactly one signal more than before the good list: the availability was worked out again
    // once.
    QCOMPARE(exchChanged.count(), changes + 1);
    QCOMPARE(hub->symbolList.items.at(0)->fullExchName, QStringLiteral("CME"));
    // The same object is read into a second time. It ends with 1 item and not with the old count
    // plus 1, so reading replaces what it held.
    QVERIFY(hub->cache->valueJSON(QStringLiteral("SymbolListCache"), &cached));
    QCOMPARE(cached.items.size(), 1);
    QCOMPARE(hub->cache->valueInt(QStringLiteral("ticker_seq_sys"), 0), 9);
}

// The replies of a row are sent in order and the remaining columns describe the state after the
// last one, so rows with two replies show what a second reply keeps, replaces or signals.
void tst_Catalog::detailsReply_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<QStringList>("replies");
    QTest::addColumn<QStringList>("contracts"); // name/code/expiration
    QTest::addColumn<QList<double>>("splits");
    QTest::addColumn<QList<int>>("splitKinds");
    QTest::addColumn<int>("contrChanges");
    QTest::addColumn<int>("tickSizeCoeff");

    // The contracts are a JSON text inside a JSON string, hence the escaped quotes. Contract 41
    // has a day-first date and 42 an ISO date. Only the day-first form is read, so 42 is expected
    // without an expiration.
    const QString march = QStringLiteral(
            R"({"id":4,"curr_instr":41,"tick_size_coeff":"2","contracts":"[{\"id\":41,\"active\":1,\"year\":2024,\"month\":3,\"expiration\":\"15/03/2024\"},{\"id\":42,\"active\":0,\"year\":2024,\"month\":6,\"expiration\":\"2024-06-21\"}]"})");
    // Name and code come from month and year: month 3 of 2024 gives MAR24 and H24, month 6 gives
    // JUN24 and M24.
    QTest::newRow("future contracts")
            << 4 << QStringList{march} << QStringList{"MAR24/H24/2024-03-15", "JUN24/M24/"}
            << QList<double>{} << QList<int>{} << 0 << 2;
    QTest::newRow("no contracts key keeps the old ones")
            << 4 << QStringList{march, R"({"id":4,"curr_instr":41,"tick_size_coeff":"2"})"}
            << QStringList{"MAR24/H24/2024-03-15", "JUN24/M24/"} << QList<double>{}
            << QList<int>{} << 0 << 2;
    // The second reply has no tick_size_coeff and the result is 0, not the 2 of the first reply. A
    // missing coefficient is reset, while missing or unreadable contracts are kept.
    QTest::newRow("unreadable contracts keep the old ones")
            << 4 << QStringList{march, R"({"id":4,"curr_instr":41,"contracts":"[{oops"})"}
            << QStringList{"MAR24/H24/2024-03-15", "JUN24/M24/"} << QList<double>{}
            << QList<int>{} << 0 << 0;
    // The current contract goes from 41 to 42 on a type 3 instrument: one roll signal. The
    // contracts stay, as the second reply has none.
    QTest::newRow("roll of a future")
            << 4 << QStringList{march, R"({"id":4,"curr_instr":42})"}
            << QStringList{"MAR24/H24/2024-03-15", "JUN24/M24/"} << QList<double>{}
            << QList<int>{} << 1 << 0;
    // With no earlier contract to compare, 91 is a first value and not a change.
    QTest::newRow("first contract of a future is no roll")
            << 9 << QStringList{R"({"id":9,"curr_instr":91})"} << QStringList{}
            << QList<double>{} << QList<int>{} << 0 << 0;
    // The same kind of change as the roll, 1 to 2, but on the type 2 instrument, so no signal.
    QTest::newRow("stock changing its instrument is no roll")
            << 8 << QStringList{R"({"id":8,"curr_instr":1})", R"({"id":8,"curr_instr":2})"}
            << QStringList{} << QList<double>{} << QList<int>{} << 0 << 0;
    // Coefficients are running products: 0.5, then 0.5 * 2 = 1.0. The optional third element is
    // the kind; the first split leaves it out and gets 1.
    QTest::newRow("split products")
            << 8 << QStringList{R"({"id":8,"split":"[[\"01/02/2020\",\"0.5\"],[\"01/03/2021\",\"2\",2]]"})"}
            << QStringList{} << QList<double>{0.5, 1.0} << QList<int>{1, 2} << 0 << 0;
    // The second reply starts the product anew: 0.5, then 0.5 * 3 = 1.5, with two entries.
    // Carrying on from the first reply would give 0.75 and 2.25 and four entries.
    QTest::newRow("the same splits twice")
            << 8
            << QStringList{R"({"id":8,"split":"[[\"01/02/2020\",\"0.5\"],[\"01/03/2021\",\"3\"]]"})",
                           R"({"id":8,"split":"[[\"01/02/2020\",\"0.5\"],[\"01/03/2021\",\"3\"]]"})"}
            << QStringList{} << QList<double>{0.5, 1.5} << QList<int>{1, 1} << 0 << 0;
    // 99999999999 is above 2147483647, the largest 32-bit int; the result must be 0 and not a
    // cut-off number.
    QTest::newRow("tick coefficient too big for an int")
            << 8 << QStringList{R"({"id":8,"tick_size_coeff":"99999999999"})"} << QStringList{}
            << QList<double>{} << QList<int>{} << 0 << 0;
}

void tst_Catalog::detailsReply()
{
    QFETCH(int, id);
    QFETCH(QStringList, replies);
    QFETCH(QStringList, contracts);
    QFETCH(QList<double>, splits);
    QFETCH(QList<int>, splitKinds);
    QFETCH(int, contrChanges);
    QFETCH(int, tickSizeCoeff);

    loadSmallList();
    QSignalSpy updated(hub.get(), &TnData::sig_SymbolInfoUpdated);
    QSignalSpy rolled(hub.get(), &TnData::sig_SymbolContrChanged);
    int reqId = 0;
    for (const QString &reply : replies) {
        // A reply is an array of instruments, so the single object of the data row is put in
        // brackets.
        auto m = textMessage(TnMessage::ocaTickerInfoRep, QLatin1Char('[') + reply + QLatin1Char(']'));
        m->addInt(TnMessage::ocfReqId, ++reqId);
        hub->dispatchMessage(*m);
    }
    // One update signal for each reply, including the one whose contracts cannot be read: the rest
    // of that reply still counts.
    QCOMPARE(updated.count(), replies.size());
    QCOMPARE(updated.at(0).at(0).toInt(), id);
    QCOMPARE(rolled.count(), contrChanges);

    // Starts at -1, so the 0 below shows that getSymbolInfo() wrote it and has no request waiting.
    int pending = -1;
    const SymbolInfoItem *item = hub->getSymbolInfo(id, &pending);
    QVERIFY(item);
    QCOMPARE(pending, 0);
    QStringList shown;
    // An expiration that was not read is an invalid date and prints as an empty text, which is why
    // "JUN24/M24/" ends with the slash.
    for (const ContractItem &c : item->contracts)
        shown.append(c.name + QLatin1Char('/') + c.code + QLatin1Char('/')
                     + c.expiration.toString(Qt::ISODate));
    QCOMPARE(shown, contracts);
    QList<double> coeffs;
    QList<int> kinds;
    for (const SplitItem &s : item->splits) {
        coeffs.append(s.coeff);
        kinds.append(s.kind);
    }
    QCOMPARE(coeffs, splits);
    QCOMPARE(kinds, splitKinds);
    QCOMPARE(item->tickSizeCoeff, tickSizeCoeff);
}

// Follows the request ids: who is told when a reply arrives, depending on whether it is usable and
// who waits for it.
void tst_Catalog::detailsBookkeeping()
{
    loadSmallList();
    QSignalSpy ready(hub.get(), &TnData::sig_TickerInfoReady);
    QSignalSpy updated(hub.get(), &TnData::sig_SymbolInfoUpdated);

    // An instrument in neither the cache nor the list is passed over.
    auto unknown = textMessage(TnMessage::ocaTickerInfoRep, R"([{"id":777}])");
    unknown->addInt(TnMessage::ocfReqId, 5);
    hub->dispatchMessage(*unknown);
    QCOMPARE(updated.count(), 0);
    // The ready signal carries the request id even though no instrument was updated, so whoever
    // asked with id 5 is not left waiting.
    QCOMPARE(ready.count(), 1);
    QCOMPARE(ready.at(0).at(0).toInt(), 5);

    // An unreadable reply still releases the start-up that waits for it, without a signal.
    hub->logonProcState.histInfoReqId = 6;
    auto broken = textMessage(TnMessage::ocaTickerInfoRep, QStringLiteral("[{"));
    broken->addInt(TnMessage::ocfReqId, 6);
    hub->dispatchMessage(*broken);
    QVERIFY(hub->logonProcState.histInfoReady);
    QCOMPARE(hub->logonProcState.histInfoReqId, 0);
    QCOMPARE(ready.count(), 1);

    // A waiting selection of a window is removed by its reply; no ready signal then.
    hub->pendingSymbolSelects.append({4, 7, QStringLiteral("Chart_3"), 0});
    hub->pendingSymbolSelects.append({9, 8, QStringLiteral("Chart_4"), 0});
    auto answer = textMessage(TnMessage::ocaTickerInfoRep, R"([{"id":4}])");
    answer->addInt(TnMessage::ocfReqId, 7);
    hub->dispatchMessage(*answer);
    QCOMPARE(hub->pendingSymbolSelects.size(), 1);
    QCOMPARE(hub->pendingSymbolSelects.at(0).reqId, 8);
    QCOMPARE(ready.count(), 1);
}

// Each row is a series of messages of one type, given as the type number, a bar and the JSON,
// followed by the state expected after the last of them.
void tst_Catalog::referenceLists_data()
{
    QTest::addColumn<QStringList>("messages"); // "type|json"
    QTest::addColumn<QStringList>("exchRows");
    QTest::addColumn<QString>("connKinds");
    QTest::addColumn<bool>("propAdmin");

    const QString noRows;
    QTest::newRow("two exchanges")
            << QStringList{R"(336|[{"id":3,"name":"CME","utc_offset":-360},{"id":5,"name":"NYMEX"}])"}
            << QStringList{"0:-", "3:CME", "5:NYMEX"} << "" << false;
    QTest::newRow("unreadable exchanges keep the old ones")
            << QStringList{R"(336|[{"id":3,"name":"CME"}])", "336|[{"}
            << QStringList{"0:-", "3:CME"} << "" << false;
    // A market can switch on several connection kinds: 5 gives both IB and CQG, 12 only Crypto, 24
    // only MOEX and 2 only IB. The expected text has the fixed order of the loop in
    // referenceLists(), not the order of arrival.
    QTest::newRow("market 5") << QStringList{R"(337|[{"id":5,"f":0}])"} << QStringList{}
                              << "IB CQG" << false;
    QTest::newRow("market 12") << QStringList{R"(337|[{"id":12,"f":0}])"} << QStringList{}
                               << "Crypto" << false;
    QTest::newRow("market 24") << QStringList{R"(337|[{"id":24,"f":1}])"} << QStringList{}
                               << "MOEX" << false;
    QTest::newRow("market 2") << QStringList{R"(337|[{"id":2,"f":1}])"} << QStringList{} << "IB"
                              << false;
    // Kinds add up over the lists: market 5 gives IB and CQG, the second list adds Crypto, and
    // nothing is taken back although 5 is missing from it.
    QTest::newRow("a later list without market 5 keeps CQG")
            << QStringList{R"(337|[{"id":5,"f":0}])", R"(337|[{"id":12,"f":0}])"}
            << QStringList{} << "IB Crypto CQG" << false;
    QTest::newRow("admin privilege") << QStringList{R"(335|["CHART","PROP_ADMIN"])"}
                                     << QStringList{} << "" << true;
    // The privilege name is compared with its case, so the lower-case form grants nothing.
    QTest::newRow("privilege in lower case") << QStringList{R"(335|["prop_admin"])"}
                                             << QStringList{} << "" << false;
}

void tst_Catalog::referenceLists()
{
    QFETCH(QStringList, messages);
    QFETCH(QStringList, exchRows);
    QFETCH(QString, connKinds);
    QFETCH(bool, propAdmin);

    QAbstractItemModelTester tester(&hub->exchListModel);
    QSignalSpy kindsChanged(hub.get(), &TnData::sig_ConnKindsChanged);
    for (const QString &entry : messages) {
        // Split at the first bar: "336|[{" gives type 336 and the text "[{", which stays
        // unreadable on purpose.
        const int bar = entry.indexOf(QLatin1Char('|'));
        hub->dispatchMessage(*textMessage(entry.left(bar).toInt(), entry.mid(bar + 1)));
    }
    QStringList rows;
    for (const IdNameItem &r : hub->exchListModel.rows)
        rows.append(QStringLiteral("%1:%2").arg(r.id).arg(r.name));
    QCOMPARE(rows, exchRows);
    QStringList kinds;
    // The property names are put together from the kind, "p_conn" and "IB" giving p_connIB, and
    // read as QML reads them.
    for (const char *name : {"IB", "MOEX", "Crypto", "CQG"}) {
        if (hub->property(QByteArray("p_conn") + name).toBool())
            kinds.append(QString::fromLatin1(name));
    }
    QCOMPARE(kinds.join(QLatin1Char(' ')), connKinds);
    // The signal must come when some kind was switched on and stay away when none was; the two
    // sides are empty together or not at all.
    QCOMPARE(kindsChanged.isEmpty(), connKinds.isEmpty());
    QCOMPARE(hub->property("p_PropAdmin").toBool(), propAdmin);
    // The type of the first message stands for the row, as no row mixes types. The ready flag must
    // be set even in the row whose second list is unreadable.
    const int type = messages.first().left(3).toInt();
    if (type == TnMessage::ocaFullExchList)
        QVERIFY(hub->logonProcState.exchangesReady);
    if (type == TnMessage::ocaUserMarket)
        QVERIFY(hub->logonProcState.userMarketsReady);
    if (type == TnMessage::ocaUserPrivs)
        QVERIFY(hub->logonProcState.userPrivsReady);
}

void tst_Catalog::currencies()
{
    hub->dispatchMessage(*textMessage(
            TnMessage::ocaCurrencyList,
            R"([{"id":1,"name":"USD","format":0,"coeff":"1"},{"id":2,"name":"EUR","format":1,"coeff":"1.08"},{"id":3,"name":"XXX"}])"));
    QCOMPARE(hub->currencyHash.size(), 3);
    QCOMPARE(hub->currencyHash.value(2).name, QStringLiteral("EUR"));
    QCOMPARE(hub->currencyHash.value(2).coeff, 1.08);
    QCOMPARE(hub->currencyHash.value(2).format, 1);
    // The entry without a coefficient is still stored. The size of 3 checked above shows that this
    // 0.0 comes from a stored entry and not from the default that value() returns for a missing
    // key.
    QCOMPARE(hub->currencyHash.value(3).coeff, 0.0);
    // No start-up flag waits for it; an unreadable list changes nothing.
    hub->dispatchMessage(*textMessage(TnMessage::ocaCurrencyList, QStringLiteral("nope")));
    QCOMPARE(hub->currencyHash.size(), 3);
    QVERIFY(!infoDialog());
}

void tst_Catalog::availability_data()
{
    // conns: "code,active,state,minutes since the last login,avl_exch" joined by ";";
    // markets and instrs: "id:flag,..."; acc: 1 partner-firm, 2 funded, 4 type 38.
    QTest::addColumn<QString>("conns");
    QTest::addColumn<QString>("markets");
    QTest::addColumn<QString>("instrs");
    QTest::addColumn<int>("acc");
    QTest::addColumn<int>("exch");
    QTest::addColumn<QString>("exchName");
    QTest::addColumn<bool>("feed");
    QTest::addColumn<bool>("dom");
    QTest::addColumn<int>("instr");
    QTest::addColumn<QString>("instrState"); // "allow eod feed" flags as 0/1
    QTest::addColumn<bool>("cqg");

    // The base case for the rows below: with no subscription and no connection the exchange has
    // the CFD prefix, and its instrument is allowed but end-of-day and without a feed.
    QTest::newRow("CME, nothing") << "" << "" << "" << 0 << 3 << "CFD CME" << false << false
                                  << 4 << "1 1 0" << false;
    // A market subscription alone removes the prefix and the end-of-day limit. It brings no feed,
    // which takes a connection.
    QTest::newRow("CME subscribed") << "" << "3:0" << "" << 0 << 3 << "CME" << false << false
                                    << 4 << "1 0 0" << false;
    // For CQG the plain exchange name in the list gives the feed but not the depth; the next row
    // adds DOM_CME for that. IB gives both from the plain name.
    QTest::newRow("CQG lists CME and NYMEX")
            << "CQG,1,1,0,CME:NYMEX:" << "" << "" << 0 << 5 << "NYMEX" << true << false << 9
            << "1 1 1" << false;
    QTest::newRow("CQG lists the DoM of CME")
            << "CQG,1,1,0,CME:DOM_CME:" << "" << "" << 0 << 3 << "CME" << true << true << 4
            << "1 1 1" << false;
    QTest::newRow("IB lists CME") << "IB,1,1,0,CME:" << "" << "" << 0 << 3 << "CME" << true
                                  << true << 4 << "1 1 1" << false;
    QTest::newRow("inactive connection") << "IB,0,1,0,CME:" << "" << "" << 0 << 3 << "CFD CME"
                                         << false << false << 4 << "1 1 0" << false;
    // A CQG connection that is down still counts for a while after its last login. This row and
    // the next put the limit between 9 and 11 minutes.
    QTest::newRow("CQG down 9 minutes counts") << "CQG,1,0,9,CME:" << "" << "" << 0 << 3
                                               << "CME" << true << false << 4 << "1 1 1"
                                               << false;
    QTest::newRow("CQG down 11 minutes does not")
            << "CQG,1,0,11,CME:" << "" << "" << 0 << 3 << "CFD CME" << false << false << 4
            << "1 1 0" << false;
    // TQ has a longer limit, between 29 and 31 minutes. When it has passed the feed goes but the
    // depth stays. Instrument 40 is not allowed in either case.
    QTest::newRow("TQ down 29 minutes counts") << "TQ,1,0,29," << "" << "" << 0 << 1 << "MOEX"
                                               << true << true << 40 << "0 0 0" << false;
    QTest::newRow("TQ down 31 minutes does not") << "TQ,1,0,31," << "" << "" << 0 << 1
                                                 << "MOEX" << false << true << 40 << "0 0 0"
                                                 << false;
    QTest::newRow("QUIK counts however old") << "QUIK,1,0,100000," << "" << "" << 0 << 15
                                             << "MOEX" << true << true << 40 << "0 0 0"
                                             << false;
    // An empty exchange list on this connection still gives CME a feed and depth; the next row
    // shows that EUREX gets neither.
    QTest::newRow("DCQG without the key, CME") << "DCQG,1,1,0," << "" << "" << 0 << 3 << "CME"
                                               << true << true << 4 << "1 1 1" << false;
    QTest::newRow("DCQG without the key, EUREX") << "DCQG,1,1,0," << "" << "" << 0 << 16
                                                 << "CFD EUREX" << false << false << 20
                                                 << "1 1 0" << false;
    QTest::newRow("type 38 account, CME") << "" << "" << "" << 4 << 3 << "CME" << true << false
                                          << 4 << "1 1 1" << false;
    QTest::newRow("type 38 account, EUREX") << "" << "" << "" << 4 << 16 << "CFD EUREX"
                                            << false << false << 20 << "1 1 0" << false;
    // The connection names a sub-market as exchange and sub-market joined, "ICE" and "Brent". The
    // exchange counts as fed in both rows, but of its instruments 30 (Brent) has the feed and 31
    // (WTI) does not.
    QTest::newRow("ICE sub-market listed") << "CQG,1,1,0,ICEBrent:" << "22:0" << "" << 0 << 22
                                           << "ICE" << true << false << 30 << "1 0 1" << false;
    QTest::newRow("ICE sub-market not listed") << "CQG,1,1,0,ICEBrent:" << "22:0" << "" << 0
                                               << 22 << "ICE" << true << false << 31 << "1 0 0"
                                               << false;
    QTest::newRow("US stock in a sub-market") << "" << "2:1" << "" << 0 << 2 << "US STOCK"
                                              << false << true << 8 << "1 0 0" << false;
    // Subscribing to one instrument lifts its end-of-day limit and leaves the exchange with its
    // CFD prefix. ES also switches on CQG; instrument 11 on the same exchange, in the next row,
    // does not.
    QTest::newRow("single CME instrument sets CQG") << "" << "" << "4:0" << 0 << 3 << "CFD CME"
                                                    << false << false << 4 << "1 0 0" << true;
    QTest::newRow("single MBT does not") << "" << "" << "11:0" << 0 << 3 << "CFD CME" << false
                                         << false << 11 << "1 0 0" << false;
    // Instrument 1 is allowed through the partner-firm account. Without it, in the next row, it is
    // not even allowed as end-of-day, unlike ES in the first row.
    QTest::newRow("partner-firm instrument") << "" << "" << "" << 1 << 22 << "CFD ICE" << false
                                             << false << 1 << "1 0 0" << false;
    QTest::newRow("no partner firm, no subscription") << "" << "" << "" << 0 << 22 << "CFD ICE"
                                                      << false << false << 1 << "0 0 0"
                                                      << false;
}

// Loads a fixed set of reference lists, sets connections and account flags straight on the hub,
// then runs buildTickerList() and checks one exchange and one instrument.
void tst_Catalog::availability()
{
    QFETCH(QString, conns);
    QFETCH(QString, markets);
    QFETCH(QString, instrs);
    QFETCH(int, acc);
    QFETCH(int, exch);
    QFETCH(QString, exchName);
    QFETCH(bool, feed);
    QFETCH(bool, dom);
    QFETCH(int, instr);
    QFETCH(QString, instrState);
    QFETCH(bool, cqg);

    const QDateTime now(QDate(2026, 12, 15), QTime(12, 0), Qt::UTC);
    // A fixed time makes the age of a login exact, so the rows close to a limit cannot tip over
    // while the test runs.
    hub->clock = [now] { return now; };
    hub->dispatchMessage(*textMessage(
            TnMessage::ocaFullExchList,
            R"([{"id":1,"name":"MOEX"},{"id":2,"name":"US STOCK"},{"id":3,"name":"CME"},)"
            R"({"id":5,"name":"NYMEX"},{"id":15,"name":"MOEX"},{"id":16,"name":"EUREX"},)"
            R"({"id":22,"name":"ICE"}])"));
    hub->dispatchMessage(*textMessage(
            TnMessage::ocaSubMarketList,
            R"([{"id":7,"eid":2,"name":"NASDAQ"},{"id":30,"eid":22,"name":"Brent"},)"
            R"({"id":31,"eid":22,"name":"WTI"}])"));
    hub->dispatchMessage(*textMessage(
            TnMessage::ocaTickerListRep,
            R"([{"id":1,"n":"PRP","tid":3,"eid":22},{"id":4,"n":"ES","tid":3,"eid":3},)"
            R"({"id":8,"n":"AAPL","tid":2,"eid":2,"sm":7},{"id":9,"n":"CL","tid":3,"eid":5},)"
            R"({"id":11,"n":"MBT","tid":3,"eid":3},{"id":20,"n":"FDAX","tid":3,"eid":16},)"
            R"({"id":30,"n":"BRN","tid":3,"eid":22,"sm":30},{"id":31,"n":"WTI","tid":3,"eid":22,"sm":31},)"
            R"({"id":40,"n":"SBER","tid":2,"eid":1}])"));
    // Turns "3:0" into [{"id":3,"f":0}] and an empty text into an empty array, so a row without
    // subscriptions still sends a readable list.
    const auto flags = [](const QString &text) {
        QJsonArray arr;
        for (const QString &pair : text.split(QLatin1Char(','), Qt::SkipEmptyParts))
            arr.append(QJsonObject{{QStringLiteral("id"), pair.section(QLatin1Char(':'), 0, 0).toInt()},
                                   {QStringLiteral("f"), pair.section(QLatin1Char(':'), 1).toInt()}});
        return QString::fromUtf8(TnUtils::ArrayToJson(arr));
    };
    hub->dispatchMessage(*textMessage(TnMessage::ocaUserMarket, flags(markets)));
    hub->dispatchMessage(*textMessage(TnMessage::ocaUserInstr, flags(instrs)));
    // Drops connections the account models may already hold, so that just those of the data row
    // count.
    hub->exchConnModel->clear();
    for (const QString &c : conns.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        // Empty parts are kept: "TQ,1,0,29," gives five parts, the last one empty. Without the
        // closing comma in the data, at(4) below would be out of range.
        const QStringList v = c.split(QLatin1Char(','));
        ExchConnItem item;
        item.code = v.at(0);
        item.active = v.at(1).toInt();
        item.state = v.at(2).toInt();
        // The age is taken off the fixed clock: 9 minutes gives 11:51 for the noon used here.
        item.lastConn = now.addSecs(-60 * v.at(3).toInt());
        item.avlExch = v.at(4);
        hub->exchConnModel->addRow(item);
    }
    hub->propAccount = acc & 1;
    hub->propAccountFunded = acc & 2;
    hub->accType38Present = acc & 4;
    // The lists sent above may already have switched this on. Reset here, it shows at the end what
    // buildTickerList() itself decides.
    hub->connCQG = false;

    // Called directly because the connections and account flags were set without a message that
    // would start the calculation.
    hub->buildTickerList();
    const TnData::ExchangeItem e = hub->exchangeHash.value(exch);
    QCOMPARE(e.name, exchName);
    QCOMPARE(e.connFeed, feed);
    QCOMPARE(e.connDom, dom);
    const TnSymbolItem *s = hub->getSymbolItem(instr);
    QVERIFY(s);
    QCOMPARE(QStringLiteral("%1 %2 %3").arg(int(s->isAllow)).arg(int(s->endOfDay)).arg(int(s->connFeed)),
             instrState);
    QCOMPARE(hub->property("p_connCQG").toBool(), cqg);
    // A sub-market shows in the text in two ways: for the US stock its name replaces that of the
    // exchange, for ICE it is added after it.
    if (instr == 8)
        QCOMPARE(s->fullExchName, QStringLiteral("NASDAQ"));
    if (instr == 30)
        QCOMPARE(s->fullExchName, QStringLiteral("ICE Brent"));
}

// Supplies main() with the application object the tests need. The moc include after it belongs
// here because the Q_OBJECT class is declared in a .cpp file, and it must follow the class.
QTEST_MAIN(tst_Catalog)
#include "tst_catalog.moc"
