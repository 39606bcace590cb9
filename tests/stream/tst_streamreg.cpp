// The data hub's side of live market data: the source list (332), window registration
// with shared and delayed-release subscriptions, the DoM limit and the stream queries, with
// a real hub, a stream peer on 127.0.0.1 and a fake clock.
#include "backendpeer.h"
#include "chartpaintrig.h"
#include "backendsources.h"
#include "stream/dombook.h"
#include "tradingmodels/feesymbolmodel.h"
#include "probepeer.h"
#include "streampeer.h"
#include "market/symbolinfoitem.h"
#include "stream/symbolstream.h"
#include "testca.h"
#include "hub/tndata.h"
#include "app/tnkeys.h"
#include "tnmessage.h"
#include "settings/tnsettings.h"
#include "app/tnutils.h"
#include "stream/todaychart.h"
#include "stream/tradeinfo.h"
#include "stream/tradestream.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutexLocker>
#include <QSettings>
#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <memory>

namespace {

// These three ids form the path from an instrument to a server: the instrument names exchange 10,
// exchangeHash gives that exchange source 5, and the source list gives source 5 the port of the
// stream peer. A break anywhere on the path leaves the instrument without a port.
constexpr int Sym = 123;
constexpr int Exch = 10;
constexpr int Source = 5;
// Separates the fields inside one line of the stream protocol, as in the subs_dom line checked
// below.
const QChar F(0x0001);

// fromString() yields local time, and setTimeSpec() then relabels it without moving the digits.
// 14:30 in the text is therefore 14:30 UTC in every time zone the test runs in.
QDateTime utc(const QString &text)
{
    QDateTime t = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz"));
    t.setTimeSpec(Qt::UTC);
    return t;
}

// Builds a backend message whose only content is the JSON text, so a test can hand it straight to
// a hub handler without a backend connection. Callers dereference the temporary in the call, which
// keeps the message alive until the handler returns.
std::unique_ptr<TnMessage> jsonMessage(int type, const QByteArray &json)
{
    auto m = std::make_unique<TnMessage>();
    m->setType(type);
    m->addString(TnMessage::ocfText, QString::fromUtf8(json));
    return m;
}

// Takes a copy, so the caller's list keeps its order. The hub shuffles hosts, and only a sorted
// copy can be compared with a fixed list.
QStringList sorted(QStringList list)
{
    std::sort(list.begin(), list.end());
    return list;
}

} // namespace

// Each test gets a new hub and a new stream peer from init(), both reading the time from the
// member now. Waiting periods of minutes are tested by moving now forward; only network traffic is
// waited for in real time.
class tst_StreamReg : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void sourceList_data();
    void sourceList();
    void sourceListThatDoesNotParse();
    void hostOrderIsShuffled();
    void symbolFeeList();

    void windowReceivesTradesAndDoM();
    void chartEdgeShowsTheStreamBook();
    void twoWindowsShareOneSubscription_data();
    void twoWindowsShareOneSubscription();
    void domKeptSixtySeconds();
    void domLimit();
    void exchangeWithoutDataServer();
    void historyStartWithTodayChart();
    void queriesWithoutRecord();
    void initStreamOpenSeedsOnce();
    void enableDoMHistory();
    void staleLinkReloadsMarketData();
    void generatedFeedReachesWindows();
    void localRunServesMarketData();

private:
    SymbolInfoItem symbol(int id, bool withDom = true) const;
    void announceSources();
    bool waitLinkUp();
    QStringList peerLines() const { return peer->allLines(); }
    void setBackendHost(const QString &host);

    // One probe serves the whole run, because its host entry is written to the settings once and
    // read by each new hub.
    ProbePeer probe;
    std::unique_ptr<StreamPeer> peer;
    std::unique_ptr<TnData> hub;
    // The fake time. The clock functions of hub and peer capture this object and read the member
    // at every call, so one assignment moves both sides together.
    QDateTime now;
};

void tst_StreamReg::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    // The names must be set before the QSettings object below is built, since it takes its file
    // location from them.
    QCoreApplication::setOrganizationName(QStringLiteral("TarnexTest"));
    QCoreApplication::setApplicationName(QStringLiteral("tst_streamreg"));
    TnKeys keys = TnKeys::defaults();
    // Just the two challenge strings differ from the default keys. They are set here so that they
    // are in place before init() creates the first hub.
    keys.streamChallengeHead = QStringLiteral("0123456789abcdef");
    keys.streamChallengeTail = QStringLiteral("tail-13-chars");
    TnKeys::set(keys);
    // The probe has to be listening before its host entry is stored below.
    QVERIFY(probe.listen());
    QSettings store(QSettings::IniFormat, QSettings::UserScope,
                    QCoreApplication::organizationName(), QCoreApplication::applicationName());
    // Drops whatever an earlier run left in the store, so the hubs start from these two values
    // alone.
    store.clear();
    store.setValue(QStringLiteral("BackendHosts"), QStringList {probe.hostEntry()});
    store.setValue(QStringLiteral("CaFile"), TestCa::caFile());
    // Writes the values out now instead of at some later point, since the first hub is built right
    // after this.
    store.sync();
}

void tst_StreamReg::init()
{
    now = utc(QStringLiteral("2026-12-15 14:30:00.000"));
    peer = std::make_unique<StreamPeer>();
    // The peer takes whole seconds and the hub a QDateTime, but both derive from the same member,
    // so they agree on the time.
    peer->clock = [this] { return now.toSecsSinceEpoch(); };
    QVERIFY(peer->listen());
    hub = std::make_unique<TnData>(nullptr, nullptr, false);
    // With the timer stopped, the periodic work does not start by itself. Tests move the clock and
    // then call releaseIdleStreams() or emit signal_5secTimer(), which makes the moment of each
    // check exact.
    hub->checkTimer.stop();
    hub->clock = [this] { return now; };
    // The host probe of the new hub has to end, and its queued events have to be delivered, before
    // the state below is set by hand. Otherwise a late result could still arrive in the middle of
    // a test.
    QTRY_VERIFY(!hub->isProbeRunning());
    QCoreApplication::processEvents();
    hub->settings->login = QStringLiteral("trader");
    // Puts the hub in the logged-on state without a logon. localRunServesMarketData() takes this
    // back and goes through a real connection.
    hub->isAuth = true;
    // The backend host name decides which data hosts apply: the main list when it equals
    // main.backend, the other list for any other name. sourceList() runs through both cases.
    hub->dataHostMain = QStringLiteral("main.backend");
    hub->dataHostsMain = {QStringLiteral("p1"), QStringLiteral("p2")};
    hub->dataHostsOther = {QStringLiteral("q1"), QStringLiteral("q2")};
    TnData::ExchangeItem exch;
    exch.id = Exch;
    exch.idSource = Source;
    hub->exchangeHash.insert(Exch, exch);
}

// The hub goes first, so its links are closed while the peer they lead to still exists.
void tst_StreamReg::cleanup()
{
    hub.reset();
    peer.reset();
}

// Makes an instrument on the exchange that init() registered. Its step of 0.25 is the same one the
// tests pass to the price and DoM queries.
SymbolInfoItem tst_StreamReg::symbol(int id, bool withDom) const
{
    SymbolInfoItem s;
    s.id = id;
    s.idExch = Exch;
    s.withDom = withDom;
    s.md = 0.25;
    return s;
}

// Delivers a source list with a single entry: the peer's port carrying source 5. It has to come
// before a registration, because without it the exchange resolves to port 0 and no record is made.
void tst_StreamReg::announceSources()
{
    TnMessage message;
    sourceListMessage(message, peer->port(), {Source});
    hub->MsgSourceListProc(message);
}

// Runs the event loop until both ends agree: the peer has answered the newest connection and the
// hub reports the link on that port as ready. last() is tested first because there is no
// connection at the beginning. The result must be checked, as the wait gives up after its default
// five seconds.
bool tst_StreamReg::waitLinkUp()
{
    return QTest::qWaitFor([&] {
        return peer->last() && peer->last()->answered && hub->tradeStream->isLinkReady(peer->port());
    });
}

void tst_StreamReg::setBackendHost(const QString &host)
{
    // The server list is changed under its mutex, as the hub's utilities guard it with that lock.
    QMutexLocker lock(&hub->utils->serverMutex);
    ServerState state;
    state.host = host;
    state.isOk = true;
    hub->utils->serverStateList = {state};
    // Selects the one entry just stored, so its host counts as the current backend.
    hub->hostIndex = 0;
}

// ---- Source list ----

void tst_StreamReg::sourceList_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("backendHost");
    QTest::addColumn<int>("port");
    QTest::addColumn<QStringList>("hosts");
    QTest::addColumn<QList<int>>("ids");

    // With four hosts on port 6094 the list is split: the main backend uses the first two (a, b)
    // and any other backend the last two (c, d). The expected hosts are written in sorted order,
    // because the test sorts what it gets.
    const QByteArray four = R"([{"port":6094,"host":["a","b","c","d"],"id":"1"}])";
    const QByteArray two = R"([{"port":6094,"host":["a","b"],"id":"1"}])";
    QTest::newRow("6094, four hosts, main backend")
            << four << "main.backend" << 6094 << QStringList {"a", "b"} << QList<int> {1};
    QTest::newRow("6094, four hosts, other backend")
            << four << "other.backend" << 6094 << QStringList {"c", "d"} << QList<int> {1};
    // With only two hosts on port 6094, the hosts in the message are not used. The lists set in
    // init() take their place: p1 and p2 for the main backend, q1 and q2 for another.
    QTest::newRow("6094, two hosts, main backend")
            << two << "main.backend" << 6094 << QStringList {"p1", "p2"} << QList<int> {1};
    QTest::newRow("6094, two hosts, other backend")
            << two << "other.backend" << 6094 << QStringList {"q1", "q2"} << QList<int> {1};
    // On ports other than 6094 the hosts are taken as sent, whatever their number and whichever
    // backend is in use.
    QTest::newRow("one host")
            << QByteArray(R"([{"port":7000,"host":["x.example"],"id":"4"}])") << "main.backend"
            << 7000 << QStringList {"x.example"} << QList<int> {4};
    QTest::newRow("three source ids")
            << QByteArray(R"([{"port":7000,"host":["a","b","c"],"id":"3,7,12"}])")
            << "other.backend" << 7000 << QStringList {"a", "b", "c"} << QList<int> {3, 7, 12};
    QTest::newRow("empty id text")
            << QByteArray(R"([{"port":7000,"host":["a"],"id":""}])") << "other.backend" << 7000
            << QStringList {"a"} << QList<int> {};
    // One bad part voids the whole id text: from "3,x" not even 3 is kept. The entry itself stays,
    // with its port and host but no source ids.
    QTest::newRow("id text that does not parse")
            << QByteArray(R"([{"port":7000,"host":["a"],"id":"3,x"}])") << "other.backend"
            << 7000 << QStringList {"a"} << QList<int> {};
}

void tst_StreamReg::sourceList()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, backendHost);
    QFETCH(int, port);
    QFETCH(QStringList, hosts);
    QFETCH(QList<int>, ids);

    setBackendHost(backendHost);
    // Checked before the call, so that the flag seen afterwards is known to come from this
    // message.
    QVERIFY(!hub->logonProcState.sourcesReady);
    hub->MsgSourceListProc(*jsonMessage(TnMessage::ocaSourceList, json));
    QVERIFY(hub->logonProcState.sourcesReady);
    QCOMPARE(hub->sourceList.size(), 1);
    const TnData::DataSourceItem &item = hub->sourceList.first();
    QCOMPARE(int(item.port), port);
    QCOMPARE(sorted(item.hosts), hosts);
    QCOMPARE(item.sourceIds, QSet<int>(ids.cbegin(), ids.cend()));
    // Compared without sorting: the shuffle happens when the list is read, and a lookup returns
    // the stored order unchanged.
    QCOMPARE(hub->getSourceById(port), item.hosts);
    QCOMPARE(hub->getSourceById(port + 1), QStringList());
    // The 16-bit port the stream links ask with.
    QCOMPARE(hub->getSourceById(port + 65536), item.hosts);
}

void tst_StreamReg::sourceListThatDoesNotParse()
{
    announceSources();
    // The good list before this set the flag. It is cleared by hand to show that the broken
    // message does not set it again.
    hub->logonProcState.sourcesReady = false;
    const QList<TnData::DataSourceItem> before = hub->sourceList;
    // The JSON breaks off after the key. The hub must keep the former list whole, so the peer's
    // port still resolves.
    hub->MsgSourceListProc(*jsonMessage(TnMessage::ocaSourceList, "[{\"port\":"));
    QVERIFY(!hub->logonProcState.sourcesReady);
    QCOMPARE(hub->sourceList.size(), before.size());
    QCOMPARE(hub->getSourceById(peer->port()), QStringList {QStringLiteral("127.0.0.1")});

    // A source whose port no link can use is left out, the others are kept.
    QTest::ignoreMessage(QtWarningMsg, "Data source with port 70000 skipped");
    // 70000 is above 65535, the highest port number. The message replaces the former list, so one
    // entry remains and not two.
    hub->MsgSourceListProc(*jsonMessage(TnMessage::ocaSourceList,
                                       R"([{"port":70000,"host":["a"],"id":"1"},
                                           {"port":7001,"host":["b"],"id":"2"}])"));
    QCOMPARE(hub->sourceList.size(), 1);
    QCOMPARE(hub->getSourceById(7001), QStringList {QStringLiteral("b")});
}

void tst_StreamReg::hostOrderIsShuffled()
{
    const QStringList hosts {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")};
    QSet<QString> firstHosts;
    // With an even shuffle, the chance that one of the three hosts never comes first in 100 rounds
    // is about 3 * (2/3)^100, far below one in a billion, so the test does not fail by chance.
    for (int i = 0; i < 100; ++i) {
        hub->MsgSourceListProc(*jsonMessage(TnMessage::ocaSourceList,
                                           R"([{"port":7000,"host":["a","b","c"],"id":"1"}])"));
        const QStringList got = hub->getSourceById(7000);
        QCOMPARE(sorted(got), hosts);
        firstHosts.insert(got.first());
    }
    QCOMPARE(firstHosts.size(), 3);
}

void tst_StreamReg::symbolFeeList()
{
    FeeSymbolModel model;
    // Watches the model's signals and indexes during the whole test and reports a broken model
    // contract as a test failure.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    TnMessage fees;
    symbolFeeListMessage(fees);
    // Without the engine's model the list is read and dropped.
    hub->MsgSymbolFeeListProc(fees);
    hub->symbolFeeModel = &model;

    // The second entry has no fee on purpose; its row must show "0" rather than an empty text. The
    // whole list arrives as one model reset, not as separate row inserts.
    hub->MsgSymbolFeeListProc(*jsonMessage(
            TnMessage::ocaSymbolFeeList,
            R"([{"id":7,"type":1,"fee":"2.5"},{"id":9,"type":2},{"id":11,"type":1,"fee":"3"}])"));
    QCOMPARE(resets.count(), 1);
    QCOMPARE(model.rowCount(), 3);
    const auto text = [&](int row, int role) { return model.data(model.index(row), role).toString(); };
    QCOMPARE(text(0, FeeSymbolModel::IdRole), QStringLiteral("7"));
    QCOMPARE(text(0, FeeSymbolModel::FeeStrRole), QStringLiteral("2.5"));
    QCOMPARE(text(1, FeeSymbolModel::FeeTypeRole), QStringLiteral("2"));
    QCOMPARE(text(1, FeeSymbolModel::FeeStrRole), QStringLiteral("0"));
    QCOMPARE(text(2, FeeSymbolModel::FeeStrRole), QStringLiteral("3"));
    // The model answers its own roles only, so a view that asks for the display text gets nothing.
    QCOMPARE(text(2, Qt::DisplayRole), QString());
    QCOMPARE(model.roleNames().value(FeeSymbolModel::FeeStrRole), QByteArray("fee_str_role"));

    // ignoreMessage() does more than silence the output: the test fails if the warning does not
    // come.
    QTest::ignoreMessage(QtWarningMsg, "Fee list does not parse; the fees are kept");
    // Valid JSON, but an object where an array is expected. It counts as not parsing, and the
    // reset count stays at 1 to show the model was not touched.
    hub->MsgSymbolFeeListProc(*jsonMessage(TnMessage::ocaSymbolFeeList, "{\"id\":1}"));
    QCOMPARE(resets.count(), 1);
    QCOMPARE(model.rowCount(), 3);

    // This list has four entries and replaces the three already there; were it appended, the model
    // would have seven rows.
    hub->MsgSymbolFeeListProc(fees);
    QCOMPARE(resets.count(), 2);
    QCOMPARE(model.rowCount(), 4);
}

// ---- Registration ----

void tst_StreamReg::windowReceivesTradesAndDoM()
{
    QSignalSpy trades(hub.get(), &TnData::sig_NewTradeData);
    QSignalSpy doms(hub.get(), &TnData::sig_NewDoM);
    QSignalSpy states(hub.get(), &TnData::sig_TradeStreamConnectState);
    announceSources();
    const SymbolInfoItem sym = symbol(Sym);
    hub->RezEdoruStream(Sym, QStringLiteral("Chart_1"), false, &sym, true);
    // Registration only starts the connection. Nothing is connected until the event loop runs, so
    // this must be checked before waitLinkUp().
    QVERIFY(!hub->isStreamConnected(Sym));
    QVERIFY(waitLinkUp());
    QVERIFY(hub->isStreamConnected(Sym));
    QVERIFY(states.count() >= 1);
    // Five lines are expected on the new link: the login, one line not compared here, then the
    // trade subscription and the two lines for the DoM. Their order is part of the check.
    QTRY_COMPARE(peer->last()->lines.size(), 5);
    const QStringList lines = peer->last()->lines;
    QCOMPARE(lines.at(0), QStringLiteral("L:trader"));
    QCOMPARE(lines.mid(2), (QStringList {QStringLiteral("123"), QStringLiteral("D123"),
                                         QStringLiteral("subs_dom") + F + QStringLiteral("123")}));

    const QDateTime t = now.addSecs(-1);
    // The checks below show where the values go: price 4500.25, volume 3, bid 4500, ask 4500.25,
    // bid size 12 and ask size 9.
    QVERIFY(peer->sendLines({StreamPeer::tradeLine(
            {QStringLiteral("123"), QStringLiteral("4500.25"), StreamPeer::timeText(t),
             QStringLiteral("3"), QStringLiteral("77"), QStringLiteral("0"), QStringLiteral("1"),
             QStringLiteral("1"), QStringLiteral("-1"), QStringLiteral("4500"),
             QStringLiteral("4500.25"), QStringLiteral("-1"), QStringLiteral("0"),
             QStringLiteral("12"), QStringLiteral("9"), QStringLiteral("1000")})}));
    QTRY_COMPARE(trades.count(), 1);
    // A spy keeps one argument list per signal, so this is the first argument of the first signal.
    const TradeInfo got = trades.first().first().value<TradeInfo>();
    QCOMPARE(got.id, Sym);
    QCOMPARE(got.price, 4500.25);
    QCOMPARE(got.volume, 3);

    bool ready = false;
    // The caller owns the returned trade, hence the unique_ptr. The second argument reports
    // whether the stream is online.
    std::unique_ptr<TradeInfo> last(hub->getLastTrade(Sym, &ready, false));
    QVERIFY(last);
    QVERIFY(ready);
    QCOMPARE(last->price, 4500.25);
    QCOMPARE(last->time, t);
    QCOMPARE(last->bid, 4500.0);
    QCOMPARE(last->ask, 4500.25);
    QCOMPARE(last->bidSize, 12);
    QCOMPARE(last->askSize, 9);
    QCOMPARE(last->tradeId, 0);   // only the listed fields are copied

    // The values start at -1, so a 0 read later was really written by the query. The trade's
    // volume of 3 falls on one of two sides; the test checks only their sum.
    qint64 first = -1, second = -1, total = -1;
    hub->getPriceStatValues(Sym, &first, &second, &total, false, 0.25, 4500.25);
    QCOMPARE(first + second, 3);
    QCOMPARE(total, 3);
    // Nothing traded at 4499.75, so both sides are 0, while the total still covers the
    // instrument's 3 at all prices.
    hub->getPriceStatValues(Sym, &first, &second, &total, false, 0.25, 4499.75);
    QCOMPARE(first + second, 0);
    QCOMPARE(total, 3);

    QVERIFY(peer->sendLines({StreamPeer::domLine(Sym, t, {{4500, 40}, {4499.75, 25}},
                                                 {{4500.25, 30}})}));
    QTRY_COMPARE(doms.count(), 1);
    QCOMPARE(doms.first().first().toInt(), Sym);
    QDateTime domTime;
    // Unlike the last trade, the book is not taken over by the caller; the pointer leads into data
    // the hub keeps.
    const DoMBook *book = hub->getDoMLevel(Sym, &domTime, false, 0.25);
    QVERIFY(book);
    QCOMPARE(domTime, t);
    QCOMPARE(book->bids.size(), 2);
    QCOMPARE(book->asks.size(), 1);
    QCOMPARE(book->bids.first().size, 40);
    // The flag asks for the replay's book instead of the live one, and the replay has none here.
    QVERIFY(!hub->getDoMLevel(Sym, &domTime, true, 0.25));
}

void tst_StreamReg::chartEdgeShowsTheStreamBook()
{
    QSignalSpy doms(hub.get(), &TnData::sig_NewDoM);
    announceSources();
    const SymbolInfoItem sym = symbol(Sym);
    hub->RezEdoruStream(Sym, QStringLiteral("Chart_1"), false, &sym, true);
    QVERIFY(waitLinkUp());
    QTRY_COMPARE(peer->last()->lines.size(), 5);
    const QDateTime t = now.addSecs(-1);
    // The four sizes all differ, so each text found in the drawing below belongs to exactly one
    // price.
    QVERIFY(peer->sendLines({StreamPeer::domLine(Sym, t, {{4500, 40}, {4499.75, 25}},
                                                 {{4500.25, 30}, {4500.5, 55}})}));
    QTRY_COMPARE(doms.count(), 1);

    // A bar chart of the instrument with its DoM shown right of the last bar.
    rig::PaintRig r(hub.get());
    r.sym = sym;
    r.settings.setInt("ValueFontSize", 9);
    hub->domProp.setBool("ShowHistAlways", false);
    r.doc.idSymbol = Sym;
    r.doc.chartKind = 0;
    r.doc.isTodayTo = true;
    r.doc.withDoM = true;
    ClusterChartItem bar;
    bar.time = t;
    bar.open = bar.low = 4499.75;
    bar.close = bar.high = 4500.25;
    r.doc.bars << bar;
    r.doc.setLastPrice(4500.25);
    r.doc.lastPriceTime = t;
    r.setView(0, 4495);
    // The chart is painted into a recorder and not an image, so the test can look up texts and
    // their positions instead of comparing pixels.
    rig::RecordingDevice dev(r.item.viewport().size());
    r.record(dev);
    const int halfRow = rig::PaintRig::kRowPx / 2;
    // Finds the vertical position of the first drawn text that matches exactly, or -1 if it was
    // not drawn.
    auto rowOf = [&](const QString &text) {
        for (const rig::Op &op : dev.texts())
            if (op.text == text)
                return op.at.y();
        return -1.0;
    };
    for (const auto &[text, price] : {std::pair<const char *, double>{"40", 4500},
                                      {"25", 4499.75}, {"30", 4500.25}, {"55", 4500.5}}) {
        // Each size must stand within half a row of its own price. The lower bound is exclusive
        // and the upper one inclusive, so a position on the border between two rows counts for one
        // of them only.
        const double y = rowOf(QLatin1String(text));
        QVERIFY2(y > r.yOf(price) - halfRow && y <= r.yOf(price) + halfRow, text);
    }
    hub->domProp.restoreDefault();
}

void tst_StreamReg::twoWindowsShareOneSubscription_data()
{
    // A record without windows is kept for 300 s, or for 1800 s if it holds today's chart. The
    // reopen row shows that a new window within that time takes the old record over.
    QTest::addColumn<bool>("withTodayChart");
    QTest::addColumn<bool>("reopen");
    QTest::addColumn<int>("keepSec");
    QTest::newRow("released after 300 s") << false << false << 300;
    QTest::newRow("reopened within 300 s") << false << true << 300;
    QTest::newRow("today's chart kept: released after 1800 s") << true << false << 1800;
}

void tst_StreamReg::twoWindowsShareOneSubscription()
{
    QFETCH(bool, withTodayChart);
    QFETCH(bool, reopen);
    QFETCH(int, keepSec);
    announceSources();
    SymbolInfoItem sym = symbol(Sym, false);
    sym.isAllow = true;
    hub->RezEdoruStream(Sym, QStringLiteral("Chart_1"), withTodayChart, &sym, false);
    QVERIFY(waitLinkUp());
    QTRY_COMPARE(peer->tradeSubscriptions(), QSet<int> {Sym});
    QCOMPARE(hub->todayChart->items.contains(Sym), withTodayChart);
    // The number of lines after subscribing is the baseline: whatever the later steps send shows
    // up as a difference from it.
    const int lines = peerLines().size();

    // The second window joins before the first one leaves, so the record has a user at every
    // moment up to the last UnRezEdoruStream().
    hub->RezEdoruStream(Sym, QStringLiteral("TimeSales_1"), false, &sym, false);
    hub->UnRezEdoruStream(Sym, QStringLiteral("Chart_1"));
    // A record with a window left is never released.
    now = now.addSecs(10);
    hub->releaseIdleStreams();
    QVERIFY(hub->tradeStream->symbols.contains(Sym));
    hub->UnRezEdoruStream(Sym, QStringLiteral("TimeSales_1"));
    // The idle time counts from the last window's leaving. For 300 s the first check comes at 299
    // s and finds the record; two more seconds make 301 s, and the next check releases it.
    now = now.addSecs(keepSec - 1);
    hub->releaseIdleStreams();
    QVERIFY(hub->tradeStream->symbols.contains(Sym));
    if (reopen)
        hub->RezEdoruStream(Sym, QStringLiteral("Chart_2"), false, &sym, false);
    now = now.addSecs(2);
    hub->releaseIdleStreams();
    // A line that must not come cannot be waited for, so the peer gets a short real time in which
    // an unsubscribe would arrive.
    QTest::qWait(100);
    if (reopen) {
        // Kept without a new subscribe line.
        QCOMPARE(peerLines().size(), lines);
        QVERIFY(hub->tradeStream->symbols.contains(Sym));
        return;
    }
    // Exactly one line more: the instrument is unsubscribed once, although two windows had used
    // it.
    QTRY_COMPARE(peerLines().size(), lines + 1);
    QCOMPARE(peerLines().last(), QStringLiteral("U123"));
    QVERIFY(!hub->tradeStream->symbols.contains(Sym));
    QVERIFY(!hub->isStreamConnected(Sym));
}

void tst_StreamReg::domKeptSixtySeconds()
{
    announceSources();
    const SymbolInfoItem sym = symbol(Sym);
    hub->RezEdoruStream(Sym, QStringLiteral("Chart_1"), false, &sym, false);
    QVERIFY(waitLinkUp());
    QTRY_COMPARE(peer->tradeSubscriptions(), QSet<int> {Sym});
    // Adds the DoM for a second window on a record that so far carries trades only. The record
    // already exists through the chart.
    hub->RegDoMStream(Sym, QStringLiteral("DoM_1"));
    QTRY_COMPARE(peer->domSubscriptions(), QSet<int> {Sym});
    QCOMPARE(hub->tradeStream->domSubsCount, 1);

    // Closed and another DoM window opened within 60 s: the subscription stays.
    hub->UnRegDoMStream(Sym, QStringLiteral("DoM_1"));
    now = now.addSecs(59);
    hub->releaseIdleStreams();
    hub->RegDoMStream(Sym, QStringLiteral("DoM_2"));
    // Closing the second window starts the 60 s anew. The next check comes 118 s after the first
    // window closed but only 59 s after this one, so the DoM stays; two seconds later, at 61 s, it
    // is released.
    hub->UnRegDoMStream(Sym, QStringLiteral("DoM_2"));
    now = now.addSecs(59);
    hub->releaseIdleStreams();
    QTest::qWait(100);
    QVERIFY(!peerLines().contains(QStringLiteral("DU123")));

    now = now.addSecs(2);
    hub->releaseIdleStreams();
    QTRY_VERIFY(peerLines().contains(QStringLiteral("DU123")));
    QCOMPARE(hub->tradeStream->domSubsCount, 0);
    // The trades stay with the chart.
    QVERIFY(hub->tradeStream->symbols.contains(Sym));
    QVERIFY(!peerLines().contains(QStringLiteral("U123")));
}

void tst_StreamReg::domLimit()
{
    announceSources();
    QList<SymbolInfoItem> syms;
    for (int id = 1; id <= 31; ++id)
        syms.append(symbol(id));
    for (int id = 1; id <= 30; ++id)
        hub->RezEdoruStream(id, QStringLiteral("DoM_%1").arg(id), false, &syms[id - 1], true);
    // The count rises at registration, before any link is up, so no wait is needed here.
    QCOMPARE(hub->tradeStream->domSubsCount, 30);

    // No open window of that name here: the refusal is logged (the window would get the
    // warning dialog).
    QTest::ignoreMessage(QtInfoMsg,
                         "DoM subscription false. Limit is 30 id 31 window DoM_31");
    // The limit refuses the DoM only. The record is still made and the window is entered for
    // trades, but not as a DoM user.
    hub->RezEdoruStream(31, QStringLiteral("DoM_31"), false, &syms[30], true);
    QCOMPARE(hub->tradeStream->domSubsCount, 30);
    const SymbolStream *rec = hub->tradeStream->symbols.value(31);
    QVERIFY(rec);
    QVERIFY(!rec->domSubscribed);
    QVERIFY(rec->domUsers.isEmpty());
    QVERIFY(rec->users.contains(QStringLiteral("DoM_31")));

    // An instrument whose DoM is already subscribed always takes one more window.
    hub->RezEdoruStream(5, QStringLiteral("DoM_31"), false, &syms[4], true);
    QVERIFY(hub->tradeStream->symbols.value(5)->domUsers.contains(QStringLiteral("DoM_31")));

    // A DoM released frees a place.
    hub->UnRezEdoruStream(1, QStringLiteral("DoM_1"));
    // 61 s is just past the 60 s for which an unused DoM is kept. The count drops to 29, and
    // instrument 31, refused before, takes the free place.
    now = now.addSecs(61);
    hub->releaseIdleStreams();
    QCOMPARE(hub->tradeStream->domSubsCount, 29);
    hub->RegDoMStream(31, QStringLiteral("DoM_31"));
    QVERIFY(hub->tradeStream->symbols.value(31)->domSubscribed);
    QCOMPARE(hub->tradeStream->domSubsCount, 30);
}

void tst_StreamReg::exchangeWithoutDataServer()
{
    announceSources();
    SymbolInfoItem sym = symbol(Sym);
    // Exchange 77 is not in exchangeHash, so the lookup fails at its first step. Exchange 78 below
    // is known, but no server carries its source 99. Both end in port 0, with neither a record nor
    // a link made.
    sym.idExch = 77;
    QTest::ignoreMessage(QtWarningMsg, "Source port=0. id=123, exch=77");
    hub->RezEdoruStream(Sym, QStringLiteral("Chart_1"), false, &sym, true);
    QVERIFY(hub->tradeStream->symbols.isEmpty());
    QVERIFY(hub->tradeStream->links.isEmpty());

    // An exchange whose data source no server carries.
    TnData::ExchangeItem exch;
    exch.id = 78;
    exch.idSource = 99;
    hub->exchangeHash.insert(78, exch);
    sym.idExch = 78;
    QTest::ignoreMessage(QtWarningMsg, "Source port=0. id=123, exch=78");
    hub->RezEdoruStream(Sym, QStringLiteral("Chart_1"), false, &sym, true);
    QVERIFY(hub->tradeStream->symbols.isEmpty());
    // The failed lookups must not disturb the exchange that does resolve.
    QCOMPARE(hub->streamPortOfExchange(Exch), peer->port());
}

void tst_StreamReg::historyStartWithTodayChart()
{
    announceSources();
    const SymbolInfoItem first = symbol(Sym);
    // The first instrument brings the link up, so the second one is registered on a link that
    // already works.
    hub->RezEdoruStream(Sym, QStringLiteral("Chart_1"), false, &first, false);
    QVERIFY(waitLinkUp());
    QTRY_COMPARE(peer->tradeSubscriptions(), QSet<int> {Sym});

    hub->serverTimeOffsetMs = 1500;
    SymbolInfoItem second = symbol(124);
    second.utcOffset = -300;
    hub->RezEdoruStream(124, QStringLiteral("Chart_2"), true, &second, false);
    QTRY_COMPARE(peer->historyRequests().size(), 1);
    // Worked through: 14:30:00.000 less the clock offset of 1.5 s is 14:29:58.500. The
    // instrument's offset of -300 minutes gives 09:29:58.500, and 20 s of margin give 09:29:38.500
    // as the start of the requested history.
    const QDateTime expected = now.addMSecs(-1500).addSecs(-300 * 60 - 20);
    QCOMPARE(peer->historyRequests().first(),
             QStringLiteral("124 ") + StreamPeer::timeText(expected));
}

// ---- Queries ----

void tst_StreamReg::queriesWithoutRecord()
{
    // Starts as true, so the check below proves that the query clears it when there is no record.
    bool ready = true;
    QVERIFY(!hub->isStreamConnected(Sym));
    QVERIFY(!hub->getLastTrade(Sym, &ready, false));
    QVERIFY(!ready);
    QVERIFY(!hub->getLastTrade(Sym, &ready, true));
    QVERIFY(ready);   // the replay is always online
    qint64 first = -1, second = -1, total = -1;
    hub->getPriceStatValues(Sym, &first, &second, &total, false, 0.25, 100);
    QCOMPARE(first, 0);
    QCOMPARE(second, 0);
    QCOMPARE(total, 0);
    QDateTime t;
    QVERIFY(!hub->getDoMLevel(Sym, &t, false, 0.25));
    QVERIFY(!hub->getPriceStat(Sym, false, 0.25));
}

void tst_StreamReg::initStreamOpenSeedsOnce()
{
    const SymbolInfoItem sym = symbol(Sym);
    // No source list: the record cannot be made.
    QTest::ignoreMessage(QtWarningMsg, "Source port=0. id=123, exch=10");
    // This call fails and must leave nothing behind, because the same call after announceSources()
    // has to create the record.
    hub->RezEdoruStream(Sym, QStringLiteral("Chart_1"), false, &sym, false);
    announceSources();
    hub->RezEdoruStream(Sym, QStringLiteral("Chart_1"), false, &sym, false);
    bool ready = true;
    // A record that has seen no trade yet returns null, just as a missing record does.
    QVERIFY(!hub->getLastTrade(Sym, &ready, false));

    const QDateTime t1 = now.addSecs(-60);
    hub->initStreamOpen(Sym, t1, 101.5);
    // The second seed is later in time but is ignored: once a record has a last trade, an opening
    // price no longer replaces it. The result stays 101.5 at the earlier time.
    hub->initStreamOpen(Sym, now, 99.25);
    std::unique_ptr<TradeInfo> last(hub->getLastTrade(Sym, &ready, false));
    QVERIFY(last);
    QCOMPARE(last->price, 101.5);
    QCOMPARE(last->time, t1);
}

void tst_StreamReg::enableDoMHistory()
{
    announceSources();
    const SymbolInfoItem sym = symbol(Sym);
    hub->RezEdoruStream(Sym, QStringLiteral("Chart_1"), false, &sym, false);
    SymbolStream *rec = hub->tradeStream->symbols.value(Sym);
    QVERIFY(rec);
    // No instrument has id 0, so the call must leave the existing record as it is.
    hub->enableDoMHistory(0);
    QVERIFY(!rec->keepDomHistory);
    // The flag is static and outlives this hub, so it has to be set back below or the following
    // tests would run as if the program were closing.
    TnData::appClosing = true;
    hub->enableDoMHistory(Sym);
    QVERIFY(!rec->keepDomHistory);
    // Nothing is registered or released while closing either.
    hub->UnRezEdoruStream(Sym, QStringLiteral("Chart_1"));
    QVERIFY(rec->users.contains(QStringLiteral("Chart_1")));
    TnData::appClosing = false;
    hub->enableDoMHistory(Sym);
    QVERIFY(rec->keepDomHistory);
}

void tst_StreamReg::staleLinkReloadsMarketData()
{
    QSignalSpy reloads(hub.get(), &TnData::sig_ReloadMarketData);
    QSignalSpy trades(hub.get(), &TnData::sig_NewTradeData);
    announceSources();
    const SymbolInfoItem sym = symbol(Sym);
    hub->RezEdoruStream(Sym, QStringLiteral("Chart_1"), false, &sym, false);
    QVERIFY(waitLinkUp());
    // Gives the stream a last trade at the current fake time, from which the gap after the drop
    // can be judged. Five fields are enough for a trade line.
    QVERIFY(peer->sendLines({StreamPeer::tradeLine(
            {QStringLiteral("123"), QStringLiteral("100"), StreamPeer::timeText(now),
             QStringLiteral("1"), QStringLiteral("5")})}));
    QTRY_COMPARE(trades.count(), 1);

    // The hub's 5-second check drives the stream watchdog: a ping after 10 s.
    now = now.addSecs(10);
    // Emitted by hand because init() stopped the timer.
    emit hub->signal_5secTimer();
    QTRY_COMPARE(peer->pingsReceived(), 1);

    // Dropped and back after more than 300 s: too old to resume, the windows reload.
    peer->dropAll();
    QTRY_VERIFY(!hub->isStreamConnected(Sym));
    // The last trade is now 410 s old by the fake clock, past the 300 s within which a stream is
    // resumed.
    now = now.addSecs(400);
    emit hub->signal_5secTimer();
    // The peer still lists the dropped connection, so two entries mean exactly one reconnect.
    QTRY_COMPARE(peer->connections().size(), 2);
    QVERIFY(waitLinkUp());
    QTRY_COMPARE(reloads.count(), 1);
    QCOMPARE(reloads.first().first().toInt(), Sym);
    QTRY_VERIFY(peer->last()->lines.contains(QStringLiteral("123")));
    // The instrument is subscribed again by its plain id, with no history requested to fill the
    // gap; the reload signal leaves that to the windows.
    QVERIFY(peer->historyRequests().isEmpty());
}

void tst_StreamReg::generatedFeedReachesWindows()
{
    // The local run's market data: the feed sends trades and DoM for what is subscribed.
    QSignalSpy trades(hub.get(), &TnData::sig_NewTradeData);
    QSignalSpy doms(hub.get(), &TnData::sig_NewDoM);
    StreamPeer::FeedInstrument spec;
    spec.price = 4500;
    spec.tick = 0.25;
    spec.tradesPerSecond = 300;
    peer->setFeedInstrument(Sym, spec);
    announceSources();
    const SymbolInfoItem sym = symbol(Sym);
    hub->RezEdoruStream(Sym, QStringLiteral("DoM_1"), false, &sym, true);
    QVERIFY(waitLinkUp());
    // The feed serves only what is subscribed, so both subscriptions must have reached the peer
    // before it starts.
    QTRY_COMPARE(peer->domSubscriptions(), QSet<int> {Sym});
    peer->startFeed(20);
    QTRY_VERIFY(trades.count() >= 10);
    QTRY_VERIFY(doms.count() >= 1);
    // Stopped before the results are read, so the trades and the book no longer change during the
    // checks.
    peer->stopFeed();
    // as_const keeps the loop from detaching the spy's list. The generated values vary, so only
    // bounds are checked: a price within 100 of the start and a bid below the ask.
    for (const QList<QVariant> &args : std::as_const(trades)) {
        const TradeInfo t = args.first().value<TradeInfo>();
        QCOMPARE(t.id, Sym);
        QVERIFY(t.volume >= 1);
        QVERIFY(qAbs(t.price - 4500) < 100);
        QVERIFY(t.bid < t.ask);
    }
    QDateTime domTime;
    const DoMBook *book = hub->getDoMLevel(Sym, &domTime, false, 0.25);
    QVERIFY(book);
    QCOMPARE(book->bids.size(), 10);
    QCOMPARE(book->asks.size(), 10);
    // The first level on each side is the best one, and the best bid must lie below the best ask.
    QVERIFY(book->bids.first().price < book->asks.first().price);
}

void tst_StreamReg::localRunServesMarketData()
{
    // The run command's peer: after the logon the backend names its stream peer (332),
    // whose feed reaches the registered window.
    BackendPeer backend;
    QVERIFY(backend.listen());
    StreamPeer *stream = startLocalMarketData(backend);
    QVERIFY(stream);
    setBackendHost(QStringLiteral("127.0.0.1"));
    // Takes back the choice setBackendHost() made, so that no host is current when SocketConnect()
    // begins; the list entry itself stays.
    hub->hostIndex = -1;
    // Marks the host list as ready by hand, since the entry did not come from a probe.
    hub->utils->serverStateReady = true;
    hub->settings->linkPort = backend.port();
    hub->settings->password = QStringLiteral("pw");
    // init() had set this flag; the logon here has to start from the logged-off state.
    hub->isAuth = false;
    hub->SocketConnect();
    // A connection, a logon and the source list lie behind this, so it gets 10 s instead of the
    // default 5.
    QTRY_VERIFY_WITH_TIMEOUT(!hub->sourceList.isEmpty(), 10000);
    QVERIFY(hub->logonProcState.sourcesReady);
    QCOMPARE(hub->getSourceById(stream->port()), QStringList {QStringLiteral("127.0.0.1")});

    QSignalSpy trades(hub.get(), &TnData::sig_NewTradeData);
    hub->isAuth = true;
    const SymbolInfoItem sym = symbol(Sym);
    hub->RezEdoruStream(Sym, QStringLiteral("TimeSales_1"), false, &sym, false);
    QTRY_VERIFY_WITH_TIMEOUT(trades.count() >= 3, 10000);
    QCOMPARE(trades.last().first().value<TradeInfo>().id, Sym);
}

// Provides main() and runs the private slots in order, with init() and cleanup() around each data
// row. The moc file is included below because the Q_OBJECT class is defined in this source and not
// in a header.
QTEST_MAIN(tst_StreamReg)
#include "tst_streamreg.moc"
