// The market replay engine against the loopback backend: recorded days loaded day by day
// (trades, then DoM), played on a stepped clock into a window in replay mode, the split of
// a recorded tick into trades, the date rules, the guards, and the replay symbol list.
#include "backendchart.h"
#include "backendpeer.h"
#include "hubpeertest.h"
#include "marketmodel.h"
#include "marketreplay.h"
#include "marketreplaysymheader.h"
#include "marketreplaysymlist.h"
#include "probepeer.h"
#include "symbolinfoitem.h"
#include "testwinbase.h"
#include "tncache.h"
#include "tndata.h"
#include "tnqmltype.h"
#include "tnsettings.h"
#include "tnutils.h"
#include "todaychart.h"

#include <QAbstractItemModelTester>
#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQuickWindow>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QtTest>

#include <memory>

// One expected trade of the split table. The fields are filled by position in the braces of the
// table rows, so their order is part of the tests. totalVolume is the running day total after this
// trade, so the last trade of a tick ends on the tick's own tv.
struct TradeRow
{
    qint64 volume;
    int aggressor;
    int count;
    qint64 totalVolume;
};
Q_DECLARE_METATYPE(TradeRow)

namespace {

// The dates are fixed so that weekday rules can be tested: the 12th and 13th fall on the weekend
// between kFriday and today.
const QDate kToday(2026, 12, 15); // a Tuesday
const QDate kThursday(2026, 12, 10);
const QDate kFriday(2026, 12, 11);
constexpr int kEs = 100;
constexpr int kNq = 101;
constexpr int kEsContract = 1001;
constexpr int kNqContract = 1011;
// Minutes from UTC to the symbols' wall time: 23:00 UTC is 17:00 wall time.
constexpr int kOffset = -360;

// Called by init before the hub is created, so no test starts on the database of the one before.
// The -wal and -shm files are SQLite's side files and have to go together with the database they
// belong to.
void removeCacheFiles()
{
    const QString path = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)
                         + QStringLiteral("/cache.db");
    for (const QString &suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
        QFile::remove(path + suffix);
}

// A window in the tests' shape that records what replay mode hands it.
class ReplayWin : public TestWinBase
{
    Q_OBJECT
public:
    ReplayWin(TnData *hub) : TestWinBase(hub, QStringLiteral("ReplayWin_1"), QStringLiteral("Replay"), {}, false)
    {
        menuMarketReplay = true;
    }
    // Appends in arrival order. The tests compare this sequence, so it must not be sorted or
    // filtered here.
    void slot_NewTrade(TradeInfo trade) override { trades.append(trade); }
    void slot_SimilatorStart() override { ++starts; }
    void slot_SimilatorStop() override { ++stops; }

    QList<TradeInfo> trades;
    int starts = 0;
    int stops = 0;
};

// Stands in for a window view: records the info dialogs.
class DialogView : public QObject
{
    Q_OBJECT
public:
    // One entry per dialog, as caption|text|button|autoClose|modality.
    QStringList shown;
    // Invokable with QVariant parameters, like a function of a QML object, so it can be called by
    // name through the meta-object. Name and parameter count have to match the call. The last two
    // arguments are not recorded.
    Q_INVOKABLE void infoDialogShow(const QVariant &text, const QVariant &caption,
                                    const QVariant &button, const QVariant &autoClose,
                                    const QVariant &modality, const QVariant &, const QVariant &)
    {
        shown << QStringList{caption.toString(), text.toString(), button.toString(),
                             autoClose.toString(), modality.toString()}
                         .join(QLatin1Char('|'));
    }
};

// Puts the fields that must not depend on the playing speed into one text, so that whole sequences
// compare as string lists and a failure shows the differing trade. Bid, ask and group are not part
// of the key.
QString tradeKey(const TradeInfo &t)
{
    return QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8")
            .arg(t.id)
            .arg(t.time.toMSecsSinceEpoch())
            .arg(t.price, 0, 'f', 4)
            .arg(t.volume)
            .arg(t.aggressorSide)
            .arg(t.tradeCount)
            .arg(t.totalVolume)
            .arg(t.hidden);
}

// Lists the levels in book order, for example "b4000:5 b3999.75:7 a4000.25:3". A null book gives
// "none" and an empty book an empty string, so the two cases stay apart.
QString bookKey(const DoMBook *book)
{
    if (!book)
        return QStringLiteral("none");
    QStringList out;
    for (const DoMLevel &l : book->bids)
        out << QStringLiteral("b%1:%2").arg(l.price).arg(l.size);
    for (const DoMLevel &l : book->asks)
        out << QStringLiteral("a%1:%2").arg(l.price).arg(l.size);
    return out.join(QLatin1Char(' '));
}

// Builds one DoM record of a day: m is the second, in wall time written as if it were UTC, d the
// packed book as text, g a number. m and g go out as JSON strings, not as JSON numbers.
QString chunkJson(qint64 m, const QByteArray &d, int g)
{
    return QStringLiteral(R"({"m":"%1","d":"%2","g":"%3"})").arg(m).arg(QString::fromLatin1(d)).arg(g);
}

} // namespace

// Each test gets a new peer, engine and hub from init and drives the replay by hand: load() runs
// the real requests against the loopback peer, then onTimer() and forward() move the clock. No
// timer of its own plays the days, because init takes over tickControl.
class tst_MarketReplay : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void splitTable_data();
    void splitTable();
    void symbolList();
    void symbolListRemoveRows_data();
    void symbolListRemoveRows();
    void publishedToQml();

    void playsTwoFuturesWithDoMIntoWindow();
    void progress_data();
    void progress();
    void dateTable_data();
    void dateTable();
    void failedDayReturnsToIdle_data();
    void failedDayReturnsToIdle();
    void controlsWaitWhileLoading();
    void clockRules();
    void historyTickMakesNoStatistics();
    void domChunkDecodedOnce();
    void sameMarketAtEverySpeed();

private:
    bool logon();
    BackendChart *chart() const { return backendChart(*peer); }
    void addRow(SymbolInfoItem &sym, int contract, const QString &name);
    // Starts and waits until loading ends; false when it did not.
    bool load();
    // Steps the fake clock until the replay pauses at its end.
    void playToEnd();
    // Recorded ticks carry wall time in a QDateTime labelled UTC, while the replay clock is true
    // UTC. Compare the two only after this shift: 23:00 UTC becomes 17:00, the start of the
    // session.
    QDateTime wall(const QDateTime &utc) const { return utc.addSecs(qint64(kOffset) * 60); }

    // Listens from initTestCase on and serves all tests; the peer below is made anew for each one.
    ProbePeer probe;
    std::unique_ptr<BackendPeer> peer;
    std::unique_ptr<QQmlApplicationEngine> engine;
    std::unique_ptr<TnData> hub;
    // Belongs to the hub and is valid only between init and cleanup.
    MarketReplay *replay = nullptr;
    // Read through hub->clock on each call. It stands still during a test, so "today" cannot
    // change under the date rules.
    QDateTime fakeNow;
    // The hub's symbol cache and the replay rows are given pointers to these two, so they live in
    // the fixture and not on the stack of a test.
    SymbolInfoItem es;
    SymbolInfoItem nq;
    // The last value the engine passed to tickControl: true while it wants the playing tick to
    // run, false once it is paused or at its end.
    bool ticking = false;
};

void tst_MarketReplay::initTestCase()
{
    // Test mode has to be on before any path is asked for: removeCacheFiles deletes under
    // AppDataLocation, which would otherwise be the user's real data folder. The two names below
    // are part of that path and of the settings file.
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setOrganizationName(QStringLiteral("TarnexTest"));
    QCoreApplication::setApplicationName(QStringLiteral("tst_marketreplay"));
    TnQmlType::registerQmlTypes();
    QVERIFY(probe.listen());

    // Both futures get the same session, in minutes from midnight of the trading day in wall time:
    // -420 is 17:00 the evening before, 960 is 16:00. A recorded day therefore spans 23 hours and
    // begins on the previous date.
    const auto future = [](SymbolInfoItem &s, int id, const char *symbol, int contract) {
        s.id = id;
        s.symbol = QString::fromLatin1(symbol);
        s.idSecType = 3;
        s.idExch = 3;
        s.md = 0.25;
        s.utcOffset = kOffset;
        s.sessStart = -420;
        s.sessEnd = 960;
        s.withDom = true;
        s.currInstr = contract;
    };
    future(es, kEs, "ES", kEsContract);
    future(nq, kNq, "NQ", kNqContract);
}

// The order matters. Settings are written and the old database removed before the hub is
// constructed. The peer must be listening before its port is copied, and the logon comes last,
// when clock, credentials and replay properties are in place.
void tst_MarketReplay::init()
{
    QSettings store(QSettings::IniFormat, QSettings::UserScope,
                    QCoreApplication::organizationName(), QCoreApplication::applicationName());
    store.clear();
    store.setValue(QStringLiteral("BackendHosts"), QStringList{probe.hostEntry()});
    store.setValue(QStringLiteral("CaFile"), TestCa::caFile());
    store.sync();
    removeCacheFiles();

    // Noon UTC is 06:00 wall time, so today is the 15th in both.
    fakeNow = QDateTime(kToday, QTime(12, 0), Qt::UTC);
    peer = std::make_unique<BackendPeer>();
    installChart(*peer);
    QVERIFY(peer->listen());
    engine = std::make_unique<QQmlApplicationEngine>();
    hub = std::make_unique<TnData>(nullptr, engine.get(), false);
    // Keeps the hub's own periodic check from running in the middle of a test.
    hub->checkTimer.stop();
    hub->clock = [this] { return fakeNow; };
    // The host probe starts with the hub. It is waited out before the link is pointed at the
    // loopback peer.
    QTRY_VERIFY(!hub->isProbeRunning());
    hub->settings->linkPort = peer->port();
    hub->settings->login = QStringLiteral("alice");
    hub->settings->password = QStringLiteral("pw");
    hub->cache->setUserName(QStringLiteral("alice"));
    hub->symbolInfoCache.insert(es.id, &es);
    hub->symbolInfoCache.insert(nq.id, &nq);
    replay = hub->replay;
    QVERIFY(replay);
    ticking = false;
    // Records the request instead of running a timer. Playback then moves only when a test calls
    // onTimer() or forward(), which makes every step repeatable.
    replay->tickControl = [this](bool run) { ticking = run; };
    // Defaults for the tests: Thursday and Friday with DoM at speed 1. A test that needs something
    // else changes prop before load().
    replay->prop.date = kThursday;
    replay->prop.days = 2;
    replay->prop.replayDoM = true;
    replay->prop.speed = 1;
    QVERIFY(logon());
}

// The hub goes first, as it holds the engine's pointer and the connection to the peer. The replay
// pointer is cleared before that because the hub owns its target.
void tst_MarketReplay::cleanup()
{
    replay = nullptr;
    hub.reset();
    engine.reset();
    peer.reset();
}

bool tst_MarketReplay::logon()
{
    connectToLoopbackPeer(*hub);
    if (!QTest::qWaitFor([this] { return hub->isAuth; }, 10000))
        return false;
    // Set after the logon, so an offset taken from the peer's time is dropped and the hub's time
    // equals fakeNow.
    hub->serverTimeOffsetMs = 0;
    return true;
}

void tst_MarketReplay::addRow(SymbolInfoItem &sym, int contract, const QString &name)
{
    // Two ids meet here: id is the symbol (100 for ES), contrId and symbolId are the contract
    // (1001). findRow() and the market queries go by the contract.
    ReplaySymbolItem row;
    row.id = sym.id;
    row.contrId = contract;
    row.symbol = &sym;
    row.symbolId = contract;
    row.name = name;
    replay->symbolList()->addSymbol(row);
}

bool tst_MarketReplay::load()
{
    // The spy must exist before start(), which can emit loadFinish before it returns, as it does
    // when the start date is refused.
    QSignalSpy finished(replay, &MarketReplay::loadFinish);
    replay->start(nullptr);
    // loadFinish alone does not mean success: a failed or refused load emits it too and leaves the
    // replay idle. isStart() tells the two apart.
    return QTest::qWaitFor([&] { return finished.count() > 0; }, 30000) && replay->isStart()
           && !replay->isLoading();
}

void tst_MarketReplay::playToEnd()
{
    for (int i = 0; i < 2000000 && !replay->isPause(); ++i) {
        replay->onTimer();
        QTRY_VERIFY(!replay->isStepping());
    }
}

// ---- Trade split ----

void tst_MarketReplay::splitTable_data()
{
    QTest::addColumn<QString>("record");
    QTest::addColumn<QList<TradeRow>>("trades");

    // Sells come first: (10 + 4) / 2 = 7, which leaves 3 buys. The 7 is cut into 3 and 4, the rest
    // going into the last piece, one trade each. The total starts at 100 - 10 = 90 and runs 93,
    // 97, 100. The buy side fits one piece and keeps its count of 3.
    QTest::newRow("both sides, the sell cut once")
            << R"({"t":"5","v":"10","da":"-4","mt":"3","h":0,"tv":"100"})"
            << QList<TradeRow>{{3, -1, 1, 93}, {4, -1, 1, 97}, {3, 1, 3, 100}};
    // With h set the tick stays whole, with no aggressor, although da and mt are the same as in
    // the row above.
    QTest::newRow("history tick: one trade")
            << R"({"t":"5","v":"10","da":"-4","mt":"3","h":1,"tv":"100"})"
            << QList<TradeRow>{{10, 0, 5, 100}};
    // The count is shared out between the sides: of 5 trades 2 go to the sells and 3 to the buys.
    QTest::newRow("mt 0 leaves each side whole")
            << R"({"t":"5","v":"10","da":"-4","mt":"0","h":0,"tv":"100"})"
            << QList<TradeRow>{{7, -1, 2, 97}, {3, 1, 3, 100}};
    // da equals v, so the sell side is (10 - 10) / 2 = 0 and no empty trade is made for it.
    QTest::newRow("one side, mt 0: the tick whole")
            << R"({"t":"4","v":"10","da":"10","mt":"0","h":0,"tv":"100"})"
            << QList<TradeRow>{{10, 1, 4, 100}};
    // Pieces of 2, 2 and 3: the odd contract joins the last piece and does not become a fourth
    // trade. The total runs from 43 over 45 and 47 to 50.
    QTest::newRow("one side cut by mt")
            << R"({"t":"3","v":"7","da":"-7","mt":"2","h":0,"tv":"50"})"
            << QList<TradeRow>{{2, -1, 1, 45}, {2, -1, 1, 47}, {3, -1, 1, 50}};
    // (5 - 0) / 2 is 2.5. The sells take 3 and the buys the remaining 2, so no contract is lost or
    // counted twice.
    QTest::newRow("sell half rounds up")
            << R"({"t":"2","v":"5","da":"0","mt":"0","h":0,"tv":"20"})"
            << QList<TradeRow>{{3, -1, 1, 18}, {2, 1, 1, 20}};
    // By volume this would be 2 sells and 3 buys, but a single trade has one side. The sign of da
    // gives it, here buy.
    QTest::newRow("one trade is not split into sides")
            << R"({"t":"1","v":"5","da":"1","mt":"0","h":0,"tv":"20"})"
            << QList<TradeRow>{{5, 1, 1, 20}};
    // A size of 4 cuts 6 into 4 and 2. Unlike with a positive mt, the rest is a trade of its own.
    QTest::newRow("negative mt counts by size")
            << R"({"t":"2","v":"6","da":"6","mt":"-4","h":0,"tv":"30"})"
            << QList<TradeRow>{{4, 1, 1, 28}, {2, 1, 1, 30}};
}

void tst_MarketReplay::splitTable()
{
    QFETCH(QString, record);
    QFETCH(QList<TradeRow>, trades);

    // The table rows hold only the fields that steer the split. The others are the same for all
    // rows and are added here, and the record goes through the real parser, so the meaning of the
    // JSON keys is tested along with the split.
    QJsonObject o = QJsonDocument::fromJson(record.toUtf8()).object();
    o.insert(QStringLiteral("m"), QStringLiteral("1765800000"));
    o.insert(QStringLiteral("ms"), 250);
    o.insert(QStringLiteral("p"), QStringLiteral("4000.25"));
    o.insert(QStringLiteral("b"), QStringLiteral("4000"));
    o.insert(QStringLiteral("a"), QStringLiteral("4000.25"));
    o.insert(QStringLiteral("dt"), QStringLiteral("3"));
    o.insert(QStringLiteral("g"), QStringLiteral("17"));
    o.insert(QStringLiteral("oi"), QStringLiteral("5000"));
    Tick1secItem tick;
    qint64 prevOi = -1, prevTv = -1;
    TodayChart::parseTradesJson(QJsonArray{o}, 0, tick, prevOi, prevTv);

    const QList<TradeInfo> out = MarketReplay::getStepTrades(tick, kEsContract);
    QCOMPARE(out.size(), trades.size());
    for (int i = 0; i < out.size(); ++i) {
        const TradeInfo &t = out.at(i);
        // These four differ from piece to piece. The checks after them cover what each piece takes
        // over unchanged from its tick, or gets as a fixed value, such as tradeId -1.
        QCOMPARE(t.volume, trades.at(i).volume);
        QCOMPARE(int(t.aggressorSide), trades.at(i).aggressor);
        QCOMPARE(t.tradeCount, trades.at(i).count);
        QCOMPARE(t.totalVolume, trades.at(i).totalVolume);
        QCOMPARE(t.id, kEsContract);
        QCOMPARE(t.price, 4000.25);
        QCOMPARE(t.bid, 4000.0);
        QCOMPARE(t.ask, 4000.25);
        // m counts seconds and ms the milliseconds within it: 1765800000 and 250 give
        // 1765800000250.
        QCOMPARE(t.time, QDateTime::fromMSecsSinceEpoch(1765800000250LL, Qt::UTC));
        QCOMPARE(t.tradeId, qint64(-1));
        QCOMPARE(t.group, 17);
        QCOMPARE(t.openInterest, qint64(5000));
        QCOMPARE(int(t.tickSide), tick.hidden ? 0 : 1);
        QCOMPARE(t.hidden, tick.hidden);
    }
}

// ---- Symbol list ----

void tst_MarketReplay::symbolList()
{
    MarketReplaySymList list;
    // Watches the model's signals during the whole test and turns a breach of the item model
    // rules, such as rows changing without their begin and end calls, into a test failure.
    QAbstractItemModelTester tester(&list, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QCOMPARE(list.toJson(), QByteArray("[]"));
    QVERIFY(list.fromJson("[]"));
    QCOMPARE(list.rowCount(), 0);

    QSignalSpy inserted(&list, &QAbstractItemModel::rowsInserted);
    ReplaySymbolItem a;
    a.id = kEs;
    a.contrId = kEsContract;
    a.name = QStringLiteral("ES H27");
    a.priceText = QStringLiteral("4000.25");
    a.timeText = QStringLiteral("12/10/26 09:30:00");
    list.addSymbol(a);
    ReplaySymbolItem b;
    b.id = 41;
    b.name = QStringLiteral("AAPL");
    list.addSymbol(b);
    QCOMPARE(inserted.count(), 2);
    // The arguments of rowsInserted are parent, first and last: the second symbol went in at row
    // 1, after the first.
    QCOMPARE(inserted.at(1).at(1).toInt(), 1);
    QCOMPARE(list.columnCount(), 3);
    QCOMPARE(list.data(list.index(0, 0), 0).toString(), QStringLiteral("ES H27"));
    QCOMPARE(list.data(list.index(0, 1), 0).toString(), QStringLiteral("4000.25"));
    QCOMPARE(list.data(list.index(0, 2), 0).toString(), QStringLiteral("12/10/26 09:30:00"));
    // Only role 0 is answered; any other role must give an invalid QVariant and not the text.
    QCOMPARE(list.data(list.index(0, 0), Qt::UserRole), QVariant());
    QCOMPARE(list.roleNames(), (QHash<int, QByteArray>{{0, "display"}}));

    QSignalSpy changed(&list, &QAbstractItemModel::dataChanged);
    list.refreshAll();
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.first().at(0).toModelIndex(), list.index(0, 0));
    // One signal spans the whole table, from row 0, column 0 to the last row and column.
    QCOMPARE(changed.first().at(1).toModelIndex(), list.index(1, 2));

    const QByteArray json = list.toJson();
    // Only the two ids are saved; name, price and time are not and are empty after reading back.
    // QJsonObject writes its keys in sorted order, which puts contr_id before id. AAPL was added
    // without a contract and is saved with 0.
    QCOMPARE(json, QByteArray(R"([{"contr_id":1001,"id":100},{"contr_id":0,"id":41}])"));
    MarketReplaySymList back;
    QAbstractItemModelTester backTester(&back, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QVERIFY(back.fromJson(json));
    QCOMPARE(back.rowCount(), 2);
    QCOMPARE(back.items.at(0).id, kEs);
    QCOMPARE(back.items.at(0).contrId, kEsContract);
    QCOMPARE(back.items.at(0).name, QString());
    // -1 means that no tick has been played. 0 would already be the first tick.
    QCOMPARE(back.items.at(0).position, qsizetype(-1));
    QCOMPARE(back.toJson(), json);

    // An entry without contr_id is accepted and read as contract 0.
    QVERIFY(back.fromJson(R"([{"id":7}])"));
    QCOMPARE(back.items.at(0).contrId, 0);
    // The top level must be an array. A failed read leaves the list empty; it does not keep the
    // former rows.
    QVERIFY(!back.fromJson(R"({"id":7})"));
    QCOMPARE(back.rowCount(), 0);
    QVERIFY(!back.fromJson("not json"));

    QSignalSpy reset(&list, &QAbstractItemModel::modelReset);
    list.clear();
    QCOMPARE(reset.count(), 1);
    QCOMPARE(list.rowCount(), 0);

    MarketReplaySymHeader header;
    QAbstractItemModelTester headerTester(&header, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QCOMPARE(header.columnCount(), 3);
    QCOMPARE(header.headerData(0, Qt::Horizontal, 0).toString(), QStringLiteral("Symbol"));
    QCOMPARE(header.headerData(1, Qt::Horizontal, 0).toString(), QStringLiteral("Price"));
    QCOMPARE(header.headerData(2, Qt::Horizontal, 0).toString(), QStringLiteral("Time"));
    QCOMPARE(header.headerData(3, Qt::Horizontal, 0).toString(), QString());
}

void tst_MarketReplay::symbolListRemoveRows_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("count");
    QTest::addColumn<QList<int>>("left");
    // The list starts with ids 1 to 4 in rows 0 to 3.
    QTest::addColumn<QList<int>>("removed"); // first, last; empty: no removal

    QTest::newRow("middle one") << 1 << 1 << QList<int>{1, 3, 4} << QList<int>{1, 1};
    // Row 2 with count 9 reaches past row 3, so only rows 2 and 3 go and the signal reports 2 to
    // 3, not 2 to 10.
    QTest::newRow("past the end is cut") << 2 << 9 << QList<int>{1, 2} << QList<int>{2, 3};
    QTest::newRow("negative row") << -1 << 1 << QList<int>{1, 2, 3, 4} << QList<int>{};
    QTest::newRow("count 0") << 0 << 0 << QList<int>{1, 2, 3, 4} << QList<int>{};
    QTest::newRow("row at the end") << 4 << 1 << QList<int>{1, 2, 3, 4} << QList<int>{};
}

void tst_MarketReplay::symbolListRemoveRows()
{
    QFETCH(int, row);
    QFETCH(int, count);
    QFETCH(QList<int>, left);
    QFETCH(QList<int>, removed);

    MarketReplaySymList list;
    QAbstractItemModelTester tester(&list, QAbstractItemModelTester::FailureReportingMode::QtTest);
    for (int id = 1; id <= 4; ++id) {
        ReplaySymbolItem item;
        item.id = id;
        list.addSymbol(item);
    }
    QSignalSpy spy(&list, &QAbstractItemModel::rowsRemoved);
    // True is expected in every case of the table, also when nothing is removed. Whether rows went
    // shows only in the list and in the signal.
    QVERIFY(list.removeRows(row, count));
    QList<int> ids;
    for (const ReplaySymbolItem &item : std::as_const(list.items))
        ids << item.id;
    QCOMPARE(ids, left);
    // With nothing to remove there must be no rowsRemoved at all, since an empty removal would
    // tell views about rows that never went.
    QCOMPARE(spy.count(), removed.isEmpty() ? 0 : 1);
    if (!removed.isEmpty()) {
        QCOMPARE(spy.first().at(1).toInt(), removed.at(0));
        QCOMPARE(spy.first().at(2).toInt(), removed.at(1));
    }
}

void tst_MarketReplay::publishedToQml()
{
    QCOMPARE(engine->rootContext()->contextProperty(QStringLiteral("tnreplay")).value<QObject *>(),
             replay);
    QQmlComponent component(engine.get());
    // Reads the property, the enum and the list the way a QML view does. The three roles are
    // packed into one number by decimal place: 0 * 100 + 1 * 10 + 2 = 12.
    component.setData(R"(import QtQml
import MarketReplayModelTypes 1.0
QtObject {
    property int roles: MarketReplayModelTypes.SymbolRole * 100 + MarketReplayModelTypes.SymPriceRole * 10
                        + MarketReplayModelTypes.SymDateRole
    property int display: MarketReplayModelTypes.RoleDisplay
    property bool started: tnreplay.p_IsStart
    property int rows: tnreplay.p_SymbolList.rowCount()
})",
                      QUrl());
    std::unique_ptr<QObject> obj(component.create());
    // A type or import that is not registered makes create() return null; the error string then
    // says which one.
    QVERIFY2(obj, qPrintable(component.errorString()));
    QCOMPARE(obj->property("roles").toInt(), 12);
    QCOMPARE(obj->property("display").toInt(), 0);
    QCOMPARE(obj->property("started").toBool(), false);
    QCOMPARE(obj->property("rows").toInt(), 0);
}

// ---- Loading and playback against the peer ----

void tst_MarketReplay::playsTwoFuturesWithDoMIntoWindow()
{
    addRow(es, kEsContract, QStringLiteral("ES H27"));
    addRow(nq, kNqContract, QStringLiteral("NQ H27"));
    ReplayWin win(hub.get());
    QQuickWindow view;
    win.qmlCompleated(&view);
    // The menu entry is a toggle: this call puts the window into replay mode, the same call near
    // the end of the test takes it out. It comes before load() so that the window sees the start.
    win.setupMenuProc(QStringLiteral("simulator"), QString());
    QVERIFY(win.simulator);

    QSignalSpy progress(replay, &MarketReplay::loadingPropress);
    QSignalSpy doms(replay, &MarketReplay::sig_NewDoM);
    QSignalSpy sessions(hub.get(), &TnData::sig_NewSession);
    QVERIFY(load());
    QCOMPARE(win.starts, 1);
    QVERIFY(ticking);
    QCOMPARE(progress.count(), 2);
    // The steps are thirds, rounded: 33 and 67. Two days give the same numbers as one day does in
    // progress(), so days are not steps. The end is told by loadFinish and not by a 100.
    QCOMPARE(progress.at(0).at(0).toInt(), 33);
    QCOMPARE(progress.at(1).at(0).toInt(), 67);

    // One request per symbol and day: trades of both, then the DoM of both.
    QStringList asked;
    // Trades and DoM are asked for with the same contract, date and mod, so the second half of the
    // list repeats the first. What is checked is the order: by symbol, then by day, within each
    // half.
    for (const QJsonObject &r : std::as_const(chart()->chartRequests))
        asked << QStringLiteral("%1 %2 %3").arg(r.value("sid").toInt()).arg(r.value("date").toString(),
                                                                          r.value("mod").toString());
    QCOMPARE(asked, (QStringList{"1001 10/12/2026 MR", "1001 11/12/2026 MR", "1011 10/12/2026 MR",
                                 "1011 11/12/2026 MR", "1001 10/12/2026 MR", "1001 11/12/2026 MR",
                                 "1011 10/12/2026 MR", "1011 11/12/2026 MR"}));

    // The replayed days are the peer's history of those days.
    for (const ReplaySymbolItem &row : std::as_const(replay->symbolList()->items)) {
        // recordedDay gives the peer's own records of a day, so the sizes prove that both days
        // were joined without a lost or doubled tick.
        const QList<peermarket::Record> thu = peermarket::recordedDay(row.symbolId, kThursday);
        const QList<peermarket::Record> fri = peermarket::recordedDay(row.symbolId, kFriday);
        QCOMPARE(row.ticks.size(), thu.size() + fri.size());
        QVERIFY(row.ticks.size() > 1000);
        const peermarket::Record &first = thu.first();
        QCOMPARE(row.ticks.first().time.toSecsSinceEpoch(), first.second);
        QCOMPARE(row.ticks.first().price, double(first.priceTicks) * 0.25);
        QCOMPARE(row.ticks.last().group, fri.last().group);
        QVERIFY(row.replayDoM);
        QVERIFY(row.domChunks.size() > 1000);
        // Inside the session: from 17:00 the evening before to 16:00, wall time.
        QCOMPARE(row.ticks.first().time.date(), kThursday.addDays(-1));
        QVERIFY(row.ticks.first().time.time() >= QTime(17, 0));
        QVERIFY(row.ticks.last().time < QDateTime(kFriday, QTime(16, 0), Qt::UTC));
    }
    // 17:00 wall time on Wednesday and 16:00 on Friday, both in true UTC with the six hours added.
    QCOMPARE(replay->replayClock(), QDateTime(kThursday.addDays(-1), QTime(23, 0), Qt::UTC));
    QCOMPARE(replay->replayEnd(), QDateTime(kFriday, QTime(22, 0), Qt::UTC));
    // The window's clock runs on the replay's.
    QCOMPARE(win.shiftedNow(kOffset), wall(replay->replayClock()));

    // Nothing played yet: the queries have nothing to answer.
    QVERIFY(!hub->getLastTrade(kEsContract, nullptr, true));
    QVERIFY(!hub->getPriceStat(kEsContract, true, 0.25));

    // A tick moves the clock by 100 ms times the speed, here 50 s. The 47 hours of the range come
    // to 3384 ticks at that rate.
    replay->setSpeed(500);
    int checks = 0;
    while (!replay->isPause()) {
        replay->onTimer();
        QTRY_VERIFY(!replay->isStepping());
        const ReplaySymbolItem *row = replay->findRow(kEsContract);
        // position is -1 until the first tick of the row is due. The detailed checks stop after 51
        // steps; the rest of the range is only played.
        if (row->position < 0 || checks > 50)
            continue;
        ++checks;
        // What a window asks of the hub in replay mode comes from the engine.
        bool ready = false;
        // The trade is a new object that the caller must delete, hence the unique_ptr. The
        // statistics and the book below are plain pointers that stay with the engine.
        std::unique_ptr<TradeInfo> last(hub->getLastTrade(kEsContract, &ready, true));
        QVERIFY(last);
        QVERIFY(ready);
        QCOMPARE(last->price, row->ticks.at(row->position).price);
        QCOMPARE(last->time, row->ticks.at(row->position).time);
        const PriceStatTable *stat = hub->getPriceStat(kEsContract, true, 0.25);
        QVERIFY(stat);
        QVERIFY(!stat->rows.isEmpty());
        // domIndex is the current DoM chunk and stays negative until the first one is due, which
        // need not be at the first trade.
        if (row->domIndex >= 0) {
            QDateTime domTime;
            const DoMBook *book = hub->getDoMLevel(kEsContract, &domTime, true, 0.25);
            QVERIFY(book);
            QCOMPARE(book->bids.size(), 10);
            QCOMPARE(book->asks.size(), 10);
            QCOMPARE(domTime, row->domChunks.at(row->domIndex).time);
        }
        QCOMPARE(replay->symbolList()->data(replay->symbolList()->index(0, 1), 0).toString(),
                 TnData::priceToStr(&es, row->ticks.at(row->position).price, 0));
    }
    // Guards against a loop that never got as far as the checks.
    QVERIFY(checks > 50);
    QVERIFY(!ticking);
    QCOMPARE(replay->replayClock(), replay->replayEnd());

    // Every tick of both symbols was played, as its trades, in time order per symbol.
    int expected = 0;
    for (const ReplaySymbolItem &row : std::as_const(replay->symbolList()->items)) {
        QCOMPARE(row.position, row.ticks.size() - 1);
        // The expected count comes from splitting each loaded tick again, as the window receives
        // trades and not ticks.
        for (const Tick1secItem &tick : row.ticks)
            expected += MarketReplay::getStepTrades(tick, row.symbolId).size();
    }
    QCOMPARE(win.trades.size(), expected);
    QDateTime lastEs;
    for (const TradeInfo &t : std::as_const(win.trades)) {
        QVERIFY(t.id == kEsContract || t.id == kNqContract);
        if (t.id != kEsContract)
            continue;
        // Equal times are allowed, since all pieces of a split tick share one time.
        QVERIFY(!(t.time < lastEs));
        lastEs = t.time;
    }
    QVERIFY(doms.count() > 100);
    // Friday's session is the second one of each symbol.
    QCOMPARE(sessions.count(), 2);
    QCOMPARE(sessions.first(), (QList<QVariant>{kEsContract, true}));

    // Stop: idle, every row cleared, the window told.
    replay->stop();
    QVERIFY(!replay->isStart());
    QVERIFY(!replay->isPause());
    QCOMPARE(win.stops, 1);
    for (const ReplaySymbolItem &row : std::as_const(replay->symbolList()->items)) {
        QVERIFY(row.ticks.isEmpty());
        QVERIFY(row.domChunks.isEmpty());
        QCOMPARE(row.position, qsizetype(-1));
        // The row itself survives a stop with its name and ids; only what was loaded or played is
        // cleared, so the same list can be started again.
        QCOMPARE(row.priceText, QString());
        QCOMPARE(row.name.isEmpty(), false);
    }
    QCOMPARE(replay->symbolList()->data(replay->symbolList()->index(1, 2), 0).toString(), QString());
    QVERIFY(!hub->getLastTrade(kEsContract, nullptr, true));

    // Back to live: the hub's trades reach the window again, the replay's do not.
    win.setupMenuProc(QStringLiteral("simulator"), QString());
    QVERIFY(!win.simulator);
    win.trades.clear();
    TradeInfo live;
    live.id = kEsContract;
    live.price = 4100;
    // Both sources emit the same trade. Exactly one may arrive, which shows that the window was
    // reconnected and not merely connected a second time.
    emit hub->sig_NewTradeData(live);
    emit replay->sig_NewTradeData(live);
    QCOMPARE(win.trades.size(), 1);
    QCOMPARE(win.shiftedNow(0), fakeNow);
}

void tst_MarketReplay::progress_data()
{
    QTest::addColumn<bool>("withDoM");
    QTest::addColumn<QList<int>>("steps");

    QTest::newRow("with DoM") << true << QList<int>{33, 67};
    // Without DoM there is one step per symbol, so one report at the half. With DoM the steps
    // become three.
    QTest::newRow("without DoM") << false << QList<int>{50};
}

void tst_MarketReplay::progress()
{
    QFETCH(bool, withDoM);
    QFETCH(QList<int>, steps);

    addRow(es, kEsContract, QStringLiteral("ES H27"));
    addRow(nq, kNqContract, QStringLiteral("NQ H27"));
    replay->prop.days = 1;
    replay->prop.replayDoM = withDoM;
    QSignalSpy progress(replay, &MarketReplay::loadingPropress);
    QVERIFY(load());
    QList<int> got;
    for (const QList<QVariant> &args : std::as_const(progress))
        got << args.at(0).toInt();
    QCOMPARE(got, steps);
    // Two symbols for one day: two requests for trades, and two more when the DoM is replayed.
    QCOMPARE(chart()->chartRequests.size(), withDoM ? 4 : 2);
    QCOMPARE(replay->findRow(kNqContract)->replayDoM, withDoM);
}

void tst_MarketReplay::dateTable_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<int>("days");
    QTest::addColumn<QStringList>("loaded");

    // An empty list in a row means that the start is refused.
    QTest::newRow("Saturday starts on Monday") << QDate(2026, 12, 12) << 1 << QStringList{"14/12/2026"};
    // Days are calendar days: Thursday, Friday and Saturday. Saturday is dropped and not made up
    // for by Monday.
    QTest::newRow("3 days from Thursday") << kThursday << 3
                                          << QStringList{"10/12/2026", "11/12/2026"};
    // The 10th to the 14th: the weekend drops out and three of the five days are loaded.
    QTest::newRow("5 days from Thursday")
            << kThursday << 5 << QStringList{"10/12/2026", "11/12/2026", "14/12/2026"};
    // The range would run to the 23rd. It is cut to the 14th, since today's recording is not
    // replayed.
    QTest::newRow("an end after today ends the day before")
            << QDate(2026, 12, 14) << 10 << QStringList{"14/12/2026"};
    QTest::newRow("start today") << kToday << 1 << QStringList{};
    QTest::newRow("start after today") << kToday.addDays(3) << 1 << QStringList{};
}

void tst_MarketReplay::dateTable()
{
    QFETCH(QDate, date);
    QFETCH(int, days);
    QFETCH(QStringList, loaded);

    addRow(es, kEsContract, QStringLiteral("ES H27"));
    replay->prop.date = date;
    replay->prop.days = days;
    replay->prop.replayDoM = false;
    DialogView view;
    QSignalSpy finished(replay, &MarketReplay::loadFinish);
    QSignalSpy started(replay, &MarketReplay::sig_started);
    replay->start(&view);
    if (loaded.isEmpty()) {
        // The refusal happens inside start(), so there is nothing to wait for. loadFinish is still
        // emitted, so a view that waits for it is released, but sig_started is not.
        QCOMPARE(finished.count(), 1);
        QVERIFY(!replay->isStart());
        QCOMPARE(started.count(), 0);
        QCOMPARE(view.shown, QStringList{"WARNING|Start date must be earlier than today (ES H27)|Close|5|1"});
        // Gives a request sent by mistake the time to reach the peer; without the wait the check
        // could pass too early.
        QTest::qWait(50);
        QVERIFY(chart()->chartRequests.isEmpty());
        return;
    }
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 20000);
    QVERIFY(replay->isStart());
    QVERIFY(view.shown.isEmpty());
    QStringList asked;
    for (const QJsonObject &r : std::as_const(chart()->chartRequests))
        asked << r.value("date").toString();
    QCOMPARE(asked, loaded);
    const ReplaySymbolItem *row = replay->findRow(kEsContract);
    // The row keeps the corrected range, not the one entered: with 3 days from Thursday, endDay is
    // Friday.
    QCOMPARE(row->startDay.toString(QStringLiteral("dd/MM/yyyy")), loaded.first());
    QCOMPARE(row->endDay.toString(QStringLiteral("dd/MM/yyyy")), loaded.last());
}

void tst_MarketReplay::failedDayReturnsToIdle_data()
{
    QTest::addColumn<int>("result");
    QTest::addColumn<bool>("missingDay");

    QTest::newRow("result 0") << 0 << false;
    QTest::newRow("result -1") << -1 << false;
    QTest::newRow("result 1, the day not cached") << 1 << true;
}

void tst_MarketReplay::failedDayReturnsToIdle()
{
    QFETCH(int, result);
    QFETCH(bool, missingDay);

    addRow(es, kEsContract, QStringLiteral("ES H27"));
    QSignalSpy stopped(replay, &MarketReplay::sig_stop);
    QSignalSpy finished(replay, &MarketReplay::loadFinish);
    // The peer keeps the request open, so that the test decides how it is answered.
    chart()->answerCharts = false;
    replay->start(nullptr);
    // The replay counts as started while it is still loading; this is why load() also asks
    // isLoading().
    QVERIFY(replay->isStart());
    QTRY_COMPARE(chart()->chartRequests.size(), 1);
    const int reqId = peer->requestIds().last();
    // Must be registered before the reply goes out. QtTest fails the test if the warning does not
    // come, so this also checks that the message names symbol, day, kind of data and result.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral(
            "Replay stopped: .*symbol 1001 \\(ES H27\\), day 2026-12-10, trades, result %1").arg(result)));
    // Success is reported on the hub directly, with nothing delivered for the day. The engine must
    // notice that the day is not there and not trust the result 1. The other rows go the whole way
    // through the peer.
    if (missingDay)
        emit hub->sig_ChartDataReady(reqId, QString(), 1);
    else
        QVERIFY(chart()->answerChart(reqId, result, QString()));
    QTRY_COMPARE(stopped.count(), 1);
    QVERIFY(!replay->isStart());
    QVERIFY(!replay->isLoading());
    QCOMPARE(finished.count(), 1);
    QVERIFY(replay->findRow(kEsContract)->ticks.isEmpty());
    QVERIFY(!ticking);
}

void tst_MarketReplay::controlsWaitWhileLoading()
{
    addRow(es, kEsContract, QStringLiteral("ES H27"));
    replay->prop.days = 1;
    replay->prop.replayDoM = false;
    int seen = 0;
    // Connected after the engine: runs while the reply is being loaded.
    connect(hub.get(), &TnData::sig_ChartDataReady, this, [&](int, const QString &, int) {
        // The signal may also come when loading is already over, and then the controls are allowed
        // to work.
        if (!replay->isLoading())
            return;
        ++seen;
        const QDateTime clock = replay->replayClock();
        // The three controls must be ignored while loading. The checks after them show that state
        // and clock did not move.
        replay->stop();
        replay->pause();
        replay->forward(3600);
        QVERIFY(replay->isStart());
        QVERIFY(!replay->isPause());
        QCOMPARE(replay->replayClock(), clock);
        QVERIFY(!replay->getLastTrade(kEsContract));
        QVERIFY(!replay->getPriceStat(kEsContract, 0.25));
        QDateTime t;
        QVERIFY(!replay->getDoMLevel(kEsContract, &t, 0.25));
        // 77 is a marker no call would produce. While loading, the count must stay untouched;
        // after loading, with nothing played, it must become 0 although the result is null both
        // times.
        qsizetype count = 77;
        QVERIFY(!replay->getPlayedTicks(kEsContract, &count));
        QCOMPARE(count, qsizetype(77));
    });
    QVERIFY(load());
    QCOMPARE(seen, 1);
    qsizetype count = 77;
    QVERIFY(!replay->getPlayedTicks(kEsContract, &count));
    QCOMPARE(count, qsizetype(0));
    // Started again while started: nothing happens.
    QSignalSpy started(replay, &MarketReplay::sig_started);
    replay->start(nullptr);
    QCOMPARE(started.count(), 0);
}

void tst_MarketReplay::clockRules()
{
    addRow(es, kEsContract, QStringLiteral("ES H27"));
    replay->prop.days = 1;
    replay->prop.replayDoM = false;
    QVERIFY(load());
    QSignalSpy dates(replay, &MarketReplay::newDate);

    // Speed 60: 6 s a tick, the displayed time in wall time.
    replay->setSpeed(60);
    const QDateTime c0 = replay->replayClock();
    replay->onTimer();
    QCOMPARE(c0.msecsTo(replay->replayClock()), qint64(6000));
    QCOMPARE(dates.count(), 1);
    QCOMPARE(dates.first().at(0).toDateTime(), wall(replay->replayClock()));

    // Forward by an hour plays the hour in one step.
    replay->setSpeed(1);
    const ReplaySymbolItem *row = replay->findRow(kEsContract);
    // forward() adds its seconds on top of one normal tick, which is 100 ms at speed 1. The target
    // is shifted to wall time because the ticks are stored in it.
    const QDateTime target = wall(replay->replayClock().addMSecs(3600 * 1000 + 100));
    int due = 0;
    // A tick exactly at the target is due as well, so the comparison leaves out only later ones.
    for (const Tick1secItem &t : row->ticks)
        due += !(target < t.time);
    QVERIFY(due > 0);
    replay->forward(3600);
    QTRY_VERIFY(!replay->isStepping());
    qsizetype played = 0;
    QVERIFY(replay->getPlayedTicks(kEsContract, &played));
    QCOMPARE(played, qsizetype(due));
    QVERIFY(played < row->ticks.size());

    // Pause toggles and halts the tick.
    replay->pause();
    QVERIFY(replay->isPause());
    QVERIFY(!ticking);
    replay->pause();
    QVERIFY(!replay->isPause());
    QVERIFY(ticking);

    // The end of the range pauses the replay with the clock at the end.
    QSignalSpy paused(replay, &MarketReplay::isPauseChanged);
    // 48 hours go well past the 23 hours of the day: the clock must stop at the end and not run
    // beyond it, and the pause must be signalled once.
    replay->forward(48 * 3600);
    QTRY_VERIFY(!replay->isStepping());
    QCOMPARE(paused.count(), 1);
    QVERIFY(replay->isPause());
    QVERIFY(!ticking);
    QCOMPARE(replay->replayClock(), replay->replayEnd());
    QVERIFY(replay->getPlayedTicks(kEsContract, &played));
    // The ticks before the end are all played before the replay pauses; the jump does not skip
    // them.
    QCOMPARE(played, row->ticks.size());
}

void tst_MarketReplay::historyTickMakesNoStatistics()
{
    // 09:00 wall time, written as UTC like the recorded data.
    const qint64 m = QDateTime(kThursday, QTime(9, 0), Qt::UTC).toSecsSinceEpoch();
    // Replaces the peer's recording of this day with two trades: 10 at 4000 and, a second later, 5
    // at 4001 with h set. The key ends in 4 for trades; the next test uses 5 for the DoM.
    chart()->chartDays.insert(
            BackendChart::dayKey(kEsContract, kThursday, 4),
            QStringLiteral(R"([{"m":"%1","ms":0,"p":"4000","v":"10","mt":"10","t":"1","g":"1","da":"10","dt":"10","h":0,"tv":"10"},)"
                           R"({"m":"%2","ms":0,"p":"4001","v":"5","mt":"5","t":"2","g":"2","da":"5","dt":"5","h":1,"tv":"15"}])")
                    .arg(m)
                    .arg(m + 1));
    addRow(es, kEsContract, QStringLiteral("ES H27"));
    replay->prop.days = 1;
    replay->prop.replayDoM = false;
    ReplayWin win(hub.get());
    QQuickWindow view;
    win.qmlCompleated(&view);
    win.setupMenuProc(QStringLiteral("simulator"), QString());
    QVERIFY(load());
    // The day starts at 17:00 the evening before, so 20 hours lead to 13:00, past both trades and
    // before the end at 16:00.
    replay->forward(20 * 3600);
    QTRY_VERIFY(!replay->isStepping());
    QCOMPARE(win.trades.size(), 2);
    QCOMPARE(win.trades.at(1).hidden, 1);
    QCOMPARE(win.trades.at(1).volume, qint64(5));
    const PriceStatTable *stat = replay->getPriceStat(kEsContract, 0.25);
    QVERIFY(stat);
    // Both trades reached the window, but only the one at 4000 is in the statistics. The last
    // price still comes from the history tick.
    QCOMPARE(stat->rows.size(), 1);
    QCOMPARE(stat->rows.first().price, 4000.0);
    QCOMPARE(stat->rows.first().buyVolume, qint64(10));
    std::unique_ptr<TradeInfo> last(replay->getLastTrade(kEsContract));
    QCOMPARE(last->price, 4001.0);
}

void tst_MarketReplay::domChunkDecodedOnce()
{
    const qint64 m = QDateTime(kThursday, QTime(9, 0), Qt::UTC).toSecsSinceEpoch();
    QString trades = QStringLiteral("[");
    for (int i = 0; i < 3; ++i)
        trades += QStringLiteral(R"(%1{"m":"%2","ms":0,"p":"4000","v":"1","mt":"1","t":"1","g":"%3","da":"1","dt":"1","h":0,"tv":"%3"})")
                          .arg(i ? "," : "")
                          .arg(m + i * 60)
                          .arg(i + 1);
    trades += QLatin1Char(']');
    chart()->chartDays.insert(BackendChart::dayKey(kEsContract, kThursday, 4), trades);
    const QByteArray book1 = peermarket::packDoM({{4000, 5}, {3999.75, 7}}, {{4000.25, 3}});
    const QByteArray book2 = peermarket::packDoM({{3990, 1}}, {{3990.25, 1}});
    // A valid compressed text with bids only. The literal is written in two pieces because a hex
    // escape takes every hex digit that follows: in one piece the 5 would become part of the
    // escape.
    const QByteArray onePart = qCompress(QByteArray("4000\x02" "5")).toBase64();
    chart()->chartDays.insert(BackendChart::dayKey(kEsContract, kThursday, 5),
                              QLatin1Char('[') + chunkJson(m, book1, 1) + QLatin1Char(',')
                                      + chunkJson(m + 60, onePart, 2) + QLatin1Char(',')
                                      + chunkJson(m + 120, QByteArray(), 3) + QLatin1Char(']'));
    addRow(es, kEsContract, QStringLiteral("ES H27"));
    replay->prop.days = 1;
    QSignalSpy doms(replay, &MarketReplay::sig_NewDoM);
    QVERIFY(load());
    ReplaySymbolItem *row = replay->findRow(kEsContract);
    QCOMPARE(row->domChunks.size(), 3);

    // Jumps to a wall time. forward() takes whole seconds, so the distance is rounded up: after
    // the first jump the clock is 100 ms late, 59900 ms are left to the next minute, and (59900 +
    // 999) / 1000 gives 60. Rounding down would stop before the chunk.
    const auto playTo = [&](qint64 wallSecs) {
        const QDateTime target = QDateTime::fromSecsSinceEpoch(wallSecs, Qt::UTC).addSecs(-qint64(kOffset) * 60);
        replay->forward(int((replay->replayClock().msecsTo(target) + 999) / 1000));
        QTRY_VERIFY(!replay->isStepping());
    };
    playTo(m);
    QCOMPARE(doms.count(), 1);
    QCOMPARE(doms.first().at(0).toInt(), kEsContract);
    // Current, but not decoded until a window looks.
    QVERIFY(row->book.bids.isEmpty());
    QDateTime time;
    QCOMPARE(bookKey(replay->getDoMLevel(kEsContract, &time, 0.25)), QStringLiteral("b4000:5 b3999.75:7 a4000.25:3"));
    QCOMPARE(time, QDateTime::fromSecsSinceEpoch(m, Qt::UTC));
    // The stored chunk is swapped after the first look. If the second look decoded it again, the
    // book at 3990 would appear.
    row->domChunks[0].data = QString::fromLatin1(book2);
    QCOMPARE(bookKey(replay->getDoMLevel(kEsContract, &time, 0.25)), QStringLiteral("b4000:5 b3999.75:7 a4000.25:3"));

    // A snapshot that is not in two parts leaves the (new, empty) book.
    playTo(m + 60);
    QCOMPARE(doms.count(), 2);
    // Not null, but without levels: the old book must not stay visible under the new chunk's time.
    const DoMBook *book = replay->getDoMLevel(kEsContract, &time, 0.25);
    QVERIFY(book);
    QVERIFY(book->bids.isEmpty());
    QVERIFY(book->asks.isEmpty());

    // An empty snapshot gives no DoM.
    playTo(m + 120);
    QCOMPARE(doms.count(), 3);
    QVERIFY(!replay->getDoMLevel(kEsContract, &time, 0.25));
}

void tst_MarketReplay::sameMarketAtEverySpeed()
{
    addRow(es, kEsContract, QStringLiteral("ES H27"));
    addRow(nq, kNqContract, QStringLiteral("NQ H27"));
    replay->prop.days = 1;
    ReplayWin win(hub.get());
    QQuickWindow view;
    win.qmlCompleated(&view);
    win.setupMenuProc(QStringLiteral("simulator"), QString());

    // The busy open: from a minute before 08:30 wall time, half an hour.
    const QDateTime from = QDateTime(kThursday, QTime(8, 29), Qt::UTC).addSecs(-qint64(kOffset) * 60);
    // Plays the same half hour in one of three ways and returns what the window saw. The window's
    // list also holds the trades from the session's start up to the open, played by the first
    // jump, so they are compared too.
    const auto run = [&](int mode, QStringList &trades, QStringList &doms) {
        win.trades.clear();
        if (!load())
            return false;
        replay->setSpeed(1);
        // The jump is made at speed 1 in all runs, so each one begins at the same instant, 100 ms
        // after 08:29 wall time.
        replay->forward(int(replay->replayClock().secsTo(from)));
        if (!QTest::qWaitFor([&] { return !replay->isStepping(); }))
            return false;
        const QDateTime to = replay->replayClock().addSecs(1800);
        if (mode == 0) {
            // At speed 1 this takes 18000 ticks of 100 ms, at speed 500 below 36 ticks of 50 s.
            // Both end exactly on the target.
            while (replay->replayClock() < to)
                replay->onTimer();
        } else if (mode == 1) {
            replay->setSpeed(500);
            while (replay->replayClock() < to)
                replay->onTimer();
        } else {
            // One jump, played in slices of one tick each.
            replay->sliceMs = 0;
            replay->setSpeed(10);
            // At speed 10 the tick itself adds one second, so 1799 gives the 1800 of the other
            // runs.
            replay->forward(1799);
        }
        // A sliced step goes on from the event loop, so events must be processed until it is done.
        // The limit lets a step that never ends fail the test and not hang it.
        for (int i = 0; i < 1000000 && replay->isStepping(); ++i)
            QCoreApplication::processEvents();
        if (replay->isStepping())
            return false;
        // The engine is kept for the next run, so the slice length is put back.
        replay->sliceMs = 20;
        // Only runs that end at the same instant can be compared.
        if (replay->replayClock() != to)
            return false;
        // Rows play one after the other within a step: compare each symbol's sequence.
        QList<TradeInfo> played = win.trades;
        // Sorts by symbol only. It has to be a stable sort: the order of arrival within a symbol
        // is what the test is about.
        std::stable_sort(played.begin(), played.end(),
                         [](const TradeInfo &a, const TradeInfo &b) { return a.id < b.id; });
        for (const TradeInfo &t : std::as_const(played))
            trades << tradeKey(t);
        for (int sid : {kEsContract, kNqContract}) {
            QDateTime t;
            doms << bookKey(replay->getDoMLevel(sid, &t, 0.25)) + t.toString(Qt::ISODate);
        }
        // Back to idle, because start() does nothing while a replay is started and the next run
        // has to load again.
        replay->stop();
        return true;
    };
    QStringList trades1x, doms1x, trades500x, doms500x, tradesJump, domsJump;
    QVERIFY(run(0, trades1x, doms1x));
    QVERIFY(run(1, trades500x, doms500x));
    QVERIFY(run(2, tradesJump, domsJump));
    // Shows that there was a market to compare; three empty lists would be equal as well. The
    // check for "none" below does the same for the DoM.
    QVERIFY(trades1x.size() > 200);
    QCOMPARE(trades500x, trades1x);
    QCOMPARE(tradesJump, trades1x);
    QVERIFY(!doms1x.first().startsWith(QLatin1String("none")));
    QCOMPARE(doms500x, doms1x);
    QCOMPARE(domsJump, doms1x);
}

// The tests create QQuickWindow objects, so they need the GUI application object that this macro
// provides. The classes with Q_OBJECT are declared in a .cpp, which is why the moc output is
// included after it.
QTEST_MAIN(tst_MarketReplay)
#include "tst_marketreplay.moc"
