// The market replay engine against the loopback backend: recorded days loaded day by day
// (trades, then DoM), played on a stepped clock into a window in replay mode, the split of
// a recorded tick into trades, the date rules, the guards, and the replay symbol list.
// Its order book: orders of the replay account sent through the trading engine fill
// against the played ticks, with round trips, fees, margin, brackets and expiry.
#include "backendcatalog.h"
#include "backendchart.h"
#include "backendpeer.h"
#include "backendsources.h"
#include "peerlink.h"
#include "hubpeertest.h"
#include "marketmodel.h"
#include "replay/marketreplay.h"
#include "replay/marketreplaysymheader.h"
#include "replay/marketreplaysymlist.h"
#include "probepeer.h"
#include "market/symbolinfoitem.h"
#include "module/chart/chart.h"
#include "module/marketwatch/marketwatch.h"
#include "module/mwchart/mwchart.h"
#include "module/positioncontrol/positioncontrol.h"
#include "module/timesales/timesales.h"
#include "module/tradingdom/tradingdom.h"
#include "module/tradingviewer/tradingviewer.h"
#include "testwinbase.h"
#include "cache/tncache.h"
#include "hub/tndata.h"
#include "app/tnqmltype.h"
#include "settings/tnsettings.h"
#include "app/tnutils.h"
#include "stream/symbolstream.h"
#include "stream/todaychart.h"
#include "stream/tradestream.h"
#include "trading/tntrading.h"
#include "windows/tnwinmodel.h"
#include "trading/tradetexts.h"
#include "qmlerrorguard.h"

#include <QAbstractItemModelTester>
#include <QCoreApplication>
#include <QEventLoop>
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
#include <QTemporaryDir>
#include <QSignalSpy>
#include <QTest>
#include <QJsonDocument>
#include <QRandomGenerator64>
#include <QScopeGuard>

#include <ctime>

#include <memory>

// One expected trade of a split tick: {3, -1, 1, 93} reads as 3 lots, sold, made of one trade,
// with the day's volume at 93 after it.
struct TradeRow
{
    qint64 volume;
    int aggressor;
    int count;
    // The running volume after this trade, so the last trade of a tick has to reach the tick's own
    // "tv".
    qint64 totalVolume;
};
// Makes the type usable in a test data column. The macro has to stand outside every namespace, so
// TradeRow does too.
Q_DECLARE_METATYPE(TradeRow)

namespace {

// The suite's fixed "now". The hub's clock is set to noon of this day, and a replay may start on
// earlier days only, so the two recorded days below lie in the week before.
const QDate kToday(2026, 12, 15); // a Tuesday
const QDate kThursday(2026, 12, 10);
const QDate kFriday(2026, 12, 11);
// Two kinds of number per future: kEs and kNq are the symbol ids that key the hub's
// symbolInfoCache, while the contract ids below are what orders, ticks and chart requests carry.
// Mixing them up finds no row.
constexpr int kEs = 100;
constexpr int kNq = 101;
constexpr int kEsContract = 1001;
constexpr int kNqContract = 1011;
// Minutes from UTC to the symbols' wall time: 09:00 on the wall is 15:00 UTC. Tick, order and fill
// times are wall times written as QDateTime with Qt::UTC, whereas replayClock() is real UTC, so a
// comparison of the two needs wall() or the reverse shift.
constexpr int kOffset = -360;

// Runs in init() before the hub exists, since an open database can't be swapped out underneath it.
// The path follows from the application names and the test mode set in initTestCase().
void removeCacheFiles()
{
    const QString path = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)
                         + QStringLiteral("/cache.db");
    // The write-ahead log and its index go with the database, so that no pages of the last test
    // can be read into a new one.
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
    // Doesn't call the base class: the prints are collected and nothing else is done with them.
    void slot_NewTrade(TradeInfo trade) override { trades.append(trade); }
    void slot_SimilatorStart() override { ++starts; }
    void slot_SimilatorStop() override { ++stops; }

    // Grows until a test clears it; sameMarketAtEverySpeed clears it before each run so that runs
    // don't add up.
    QList<TradeInfo> trades;
    int starts = 0;
    int stops = 0;
};

// A module window that counts the prints handed to it, then handles them as it does.
template <class W>
class CountingWin : public W
{
public:
    // The counter belongs to the test and is written through a plain pointer, so it has to be
    // declared before the window and live longer.
    CountingWin(TnData *hub, const QString &name, int *count) : W(hub, name, false), count(count) {}
    void slot_NewTrade(TradeInfo trade) override
    {
        ++*count;
        // The module's own handler still runs, so the count is taken on a window that works as in
        // the application.
        W::slot_NewTrade(trade);
    }

private:
    int *count;
};

// Maps a module name to its counting window, because the template needs the type at compile time.
// The caller owns the result; an unknown name gives null, which the test checks. A new module
// needs a branch here and a row in oneTradeSourcePerWindow_data().
TnBaseWin *countingWin(const QString &kind, TnData *hub, int *count)
{
    const QString name = kind + QStringLiteral("_1");
    if (kind == QLatin1String("Chart"))
        return new CountingWin<Chart>(hub, name, count);
    if (kind == QLatin1String("MWChart"))
        return new CountingWin<MWChart>(hub, name, count);
    if (kind == QLatin1String("MarketWatch"))
        return new CountingWin<MarketWatch>(hub, name, count);
    if (kind == QLatin1String("PositionControl"))
        return new CountingWin<PositionControl>(hub, name, count);
    if (kind == QLatin1String("TimeSales"))
        return new CountingWin<TimeSales>(hub, name, count);
    if (kind == QLatin1String("TradingDoM"))
        return new CountingWin<TradingDoM>(hub, name, count);
    if (kind == QLatin1String("TradingViewer"))
        return new CountingWin<TradingViewer>(hub, name, count);
    return nullptr;
}

// Stands in for a window view: records the info dialogs.
class DialogView : public QObject
{
    Q_OBJECT
public:
    QStringList shown;
    // Invokable, so that it can be called by name like a function of a QML view, with the same
    // seven arguments. The caption is written before the text although it comes second:
    // "WARNING|Start date must be...|Close|5|1". The last two arguments are not recorded.
    Q_INVOKABLE void infoDialogShow(const QVariant &text, const QVariant &caption,
                                    const QVariant &button, const QVariant &autoClose,
                                    const QVariant &modality, const QVariant &, const QVariant &)
    {
        shown << QStringList{caption.toString(), text.toString(), button.toString(),
                             autoClose.toString(), modality.toString()}
                         .join(QLatin1Char('|'));
    }
};

// A window view that records its info dialogs as "caption|text|button|autoClose|modality".
class DialogWindow : public QQuickWindow
{
    Q_OBJECT
public:
    // The same recording as in DialogView, but on a real QQuickWindow, which is what
    // qmlCompleated() is given. DialogView serves where any QObject will do, as for start().
    QStringList shown;
    Q_INVOKABLE void infoDialogShow(const QVariant &text, const QVariant &caption,
                                    const QVariant &button, const QVariant &autoClose,
                                    const QVariant &modality, const QVariant &, const QVariant &)
    {
        shown << QStringList{caption.toString(), text.toString(), button.toString(),
                             autoClose.toString(), modality.toString()}
                         .join(QLatin1Char('|'));
    }
};

// One scripted record: "price", or "price bid ask", or "price bid ask trades".
QString scriptRecord(qint64 second, int seq, const QString &values)
{
    const QStringList v = values.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // Every record is one lot, so the running volume equals the record's number and %4 fills both
    // "g" and "tv". Numbers therefore have to start at 1 and go up by one, or the volumes stop
    // adding up.
    QString o = QStringLiteral(R"({"m":"%1","ms":0,"p":"%2","v":"1","mt":"1","t":"%3","g":"%4","da":"1","dt":"1","h":0,"tv":"%4")")
                        .arg(second)
                        .arg(v.value(0))
                        .arg(v.value(3, QStringLiteral("1")))
                        .arg(seq);
    // Without quotes the keys "b" and "a" are left out rather than written as 0. Such a tick has
    // no bid or ask, and the account then uses the last price.
    if (v.size() >= 3)
        o += QStringLiteral(R"(,"b":"%1","a":"%2")").arg(v.at(1), v.at(2));
    return o + QLatin1Char('}');
}

// Texts of a working order: "type side size price", with its kind when a bracket.
QString orderText(const TradeOrderItem &o)
{
    // Prices are printed in their shortest form, so 4000.0 reads "4000". A market order has no
    // price and reads "MARKET SELL 2 nan".
    QString t = QStringLiteral("%1 %2 %3 %4").arg(o.typeText, o.sideText).arg(o.size).arg(o.price);
    // A flag of 0 is an order of the user. In the tests 21 and 22 are the first and second target,
    // 31 is the stop loss and 30 the trailing stop, as in "STOP SELL 10 3998 k31".
    if (o.flag != 0)
        t += QStringLiteral(" k%1").arg(o.flag);
    return t;
}

// A trade as text, so that whole runs compare as string lists and a difference is readable in the
// failure message. Time in milliseconds and a fixed four decimals make equal trades give equal
// text. Bid, ask and open interest are not part of the key.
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

// Tells no book ("none") from a book without levels (an empty text). Bids come before asks and
// each side keeps its order, so a wrongly sorted book fails as well: "b4000:5 b3999.75:7
// a4000.25:3".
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

// One recorded book snapshot: m in wall time seconds, d the packed book, g its number. An empty d
// is a snapshot without a book.
QString chunkJson(qint64 m, const QByteArray &d, int g)
{
    return QStringLiteral(R"({"m":"%1","d":"%2","g":"%3"})").arg(m).arg(QString::fromLatin1(d)).arg(g);
}

} // namespace

// Every test starts with a new peer, engine and hub from init(), logged on, with a replay of
// Thursday and Friday set up but not started. A test adds its symbols, or a scripted day through
// loadScript(), calls load(), and then moves the clock itself with onTimer() or forward(). A step
// may go on from the event loop, so the helpers wait until isStepping() is false before they look
// at results.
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
    void controlsWhileDaysAreRequested_data();
    void controlsWhileDaysAreRequested();
    void clockRules();
    void historyTickMakesNoStatistics();
    void domChunkDecodedOnce();
    void sameMarketAtEverySpeed();
    void oneTradeSourcePerWindow_data();
    void oneTradeSourcePerWindow();

    void fillTable_data();
    void fillTable();
    void touchDraw_data();
    void touchDraw();
    void firstInFirstOut();
    void bracketSizes_data();
    void bracketSizes();
    void bracketsResizedAndCancelled();
    void takeProfitCancelsAll();
    void trailingStopOnlyRises();
    void refusalsInTheWindow();
    void expiryBetweenTicks();
    void tradeOutOverTheBreak_data();
    void tradeOutOverTheBreak();
    void siblingBracketsOnOneTick_data();
    void siblingBracketsOnOneTick();
    void openProfitAtTheExitPrice_data();
    void openProfitAtTheExitPrice();
    void addBracketsToPosition();
    void massActionsAndTheOrderLog();
    void orderLogTakesTheReplaysLastTrade();
    void sameAccountAtEverySpeed();
    void ordersBetweenSlices_data();
    void ordersBetweenSlices();
    void controlsBetweenSlices_data();
    void controlsBetweenSlices();

private:
    bool logon();
    BackendChart *chart() const { return backendChart(*peer); }
    // The row keeps a pointer to sym, so sym has to outlive the replay; es and nq are members for
    // that reason.
    void addRow(SymbolInfoItem &sym, int contract, const QString &name);
    // Starts and waits until loading ends; false when it did not.
    bool load();
    // Steps the fake clock until the replay pauses at its end.
    void playToEnd();
    // From the replay's UTC clock to the digits that ticks carry: 15:00 UTC becomes 09:00, still
    // marked as Qt::UTC so that it compares directly with tick times.
    QDateTime wall(const QDateTime &utc) const { return utc.addSecs(qint64(kOffset) * 60); }
    // ES alone on Thursday: one scripted record a second from 09:00:00 wall time (or at the
    // given seconds after it; from 16:00 on in Friday's session), loaded and played to
    // 09:00:00.
    bool loadScript(const QStringList &records, const QList<int> &seconds = {});
    // Plays to the wall time of Thursday (or of the given date).
    void playToWall(const QTime &t, const QDate &day = kThursday);
    // Through the trading engine, as a window sends it, without a question.
    void send(int type, int side, int size, double price, double alert = std::nan(""),
              const OrderParam &brackets = OrderParam(), int sid = kEsContract, int tif = 2,
              const QDateTime &tifTime = QDateTime());
    // A window of the hub with a view that records dialogs.
    void openWindow();
    // Jumps to the wall time of Thursday in one step played a tick a slice; returns with
    // the first slice played and the step waiting for the event loop.
    bool jumpInSlices(const QTime &to);
    // The account's executions, newest first, so at(0) is the latest and last() the opening one.
    // This is the replay's live list, which changes while it plays and is emptied by stop().
    const QList<AccTradeRecord> &fills() const { return replay->statementTrade()->items; }
    // The closed round trips, newest first, from the same account and just as live.
    const QList<StatementPosItem> &trips() const { return replay->statementPos()->items; }
    QStringList working() const;

    // One probe server serves all tests; init() writes its address into the settings before the
    // hub is made.
    ProbePeer probe;
    std::unique_ptr<BackendPeer> peer;
    std::unique_ptr<QQmlApplicationEngine> engine;
    std::unique_ptr<TnData> hub;
    // Owned by the hub. cleanup() clears it before the hub goes.
    MarketReplay *replay = nullptr;
    // What the hub takes for the current time. It stands still unless a test moves it, so gaps
    // that the trading engine demands between actions are passed by adding to it.
    QDateTime fakeNow;
    // Filled once in initTestCase() and shared by all tests. The hub's cache and the replay rows
    // point to these two, so a test must not leave changes in them.
    SymbolInfoItem es;
    SymbolInfoItem nq;
    // The last wish the replay passed to tickControl: true while its clock should run. No timer
    // hangs on it, so a test sees whether playback would be running without any of it happening.
    bool ticking = false;
    // Deleted by the hub, whose window list holds it; the view goes after the hub.
    ReplayWin *window = nullptr;
    std::unique_ptr<DialogWindow> view;
};

void tst_MarketReplay::initTestCase()
{
    QmlErrorGuard::install();
    // The test mode and the two names decide where QStandardPaths and QSettings point, so they
    // come before anything opens the cache or the settings. The user's own files stay out of the
    // tests.
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setOrganizationName(QStringLiteral("TarnexTest"));
    QCoreApplication::setApplicationName(QStringLiteral("tst_marketreplay"));
    TnQmlType::registerQmlTypes();
    QVERIFY(probe.listen());

    // What both futures have in common; the money fields that differ are set after the two calls.
    const auto future = [](SymbolInfoItem &s, int id, const char *symbol, int contract) {
        s.id = id;
        s.symbol = QString::fromLatin1(symbol);
        s.idSecType = 3;
        s.idExch = 3;
        s.md = 0.25;
        s.utcOffset = kOffset;
        // Minutes from the session day's midnight: -420 is 17:00 the evening before and 960 is
        // 16:00. Between 16:00 and 17:00 there is a break, which the expiry and trade-out tests
        // play across.
        s.sessStart = -420;
        s.sessEnd = 960;
        s.withDom = true;
        s.currInstr = contract;
    };
    future(es, kEs, "ES", kEsContract);
    future(nq, kNq, "NQ", kNqContract);
    // ES: a fixed margin, in dollars; NQ: margin by price, in euros.
    es.ls = 50;
    es.im = 5000;
    es.cid = 1;
    nq.ls = 0.5;
    nq.cid = 2;
}

// Builds everything new for each test in a fixed order: settings and cache first, since the hub
// reads them, then the peer, which has to listen before its port is known, then the hub, and last
// the logon. A failed check returns here and the test itself is not run.
void tst_MarketReplay::init()
{
    QSettings store(QSettings::IniFormat, QSettings::UserScope,
                    QCoreApplication::organizationName(), QCoreApplication::applicationName());
    // Takes away what an earlier test or run has stored, so that each test starts from the two
    // entries set next.
    store.clear();
    store.setValue(QStringLiteral("BackendHosts"), QStringList{probe.hostEntry()});
    store.setValue(QStringLiteral("CaFile"), TestCa::caFile());
    store.sync();
    removeCacheFiles();

    fakeNow = QDateTime(kToday, QTime(12, 0), Qt::UTC);
    peer = std::make_unique<BackendPeer>();
    installChart(*peer);
    // The backend's currency (394) and fee (344) lists.
    peer->addAfterLogon([](PeerLink *link) {
        for (const peercatalog::ListMessage &m : peercatalog::afterLogon(CatalogOptions())) {
            // Of the catalog's lists just the currencies are passed on. They and the fees are what
            // logon() waits for, as margins, fees and profits in the tests rest on them.
            if (m.type == TnMessage::ocaCurrencyList)
                link->send(*peercatalog::message(m.type, m.json));
        }
        TnMessage fees;
        symbolFeeListMessage(fees);
        link->send(fees);
    });
    QVERIFY(peer->listen());
    engine = std::make_unique<QQmlApplicationEngine>();
    hub = std::make_unique<TnData>(nullptr, engine.get(), false);
    // Keeps the hub's periodic check from running in the middle of a test whose clock stands
    // still.
    hub->checkTimer.stop();
    // Reads the member at each call, so a change of fakeNow takes effect at once.
    hub->clock = [this] { return fakeNow; };
    // Waits out the host probe before the hub is pointed at the loopback peer.
    QTRY_VERIFY(!hub->isProbeRunning());
    hub->settings->linkPort = peer->port();
    hub->settings->login = QStringLiteral("alice");
    hub->settings->password = QStringLiteral("pw");
    hub->cache->setUserName(QStringLiteral("alice"));
    // Keyed by symbol id, not by contract.
    hub->symbolInfoCache.insert(es.id, &es);
    hub->symbolInfoCache.insert(nq.id, &nq);
    replay = hub->replay;
    QVERIFY(replay);
    ticking = false;
    // Takes the place of the running timer: the replay's wish to run or halt is just noted, and
    // the tests call onTimer() themselves. Playback then depends on the number of calls and not on
    // how fast the machine is.
    replay->tickControl = [this](bool run) { ticking = run; };
    // Two session days with books at normal speed. A test that needs something else changes prop
    // before load(), because start() works out the days from it.
    replay->prop.date = kThursday;
    replay->prop.days = 2;
    replay->prop.replayDoM = true;
    replay->prop.speed = 1;
    QVERIFY(logon());
}

// Runs after failed tests too. The pointers are cleared first, as the hub deletes the window and
// the replay. The view goes after the hub, whose window refers to it, then the engine the hub was
// built with, and last the peer it was connected to.
void tst_MarketReplay::cleanup()
{
    window = nullptr;
    replay = nullptr;
    hub.reset();
    view.reset();
    engine.reset();
    peer.reset();
}

// Returns a bool instead of checking, so that init() reports the failure. Being authorized is not
// enough: the lists arrive as separate messages afterwards.
bool tst_MarketReplay::logon()
{
    connectToLoopbackPeer(*hub);
    if (!QTest::qWaitFor([this] { return hub->isAuth; }, 10000))
        return false;
    // Without this the offset to the peer's real clock would be added to fakeNow, and exact
    // comparisons of the hub's time would fail.
    hub->serverTimeOffsetMs = 0;
    // Two currencies and four fee rows are all that the peer sends. Without them the first fill
    // could be booked without a fee, depending on timing.
    return QTest::qWaitFor([this] {
        return hub->currencyHash.size() == 2 && hub->trading->symbolFee.rows.size() == 4;
    }, 10000);
}

// Appends, so the rows play in the order of the calls. symbolId and contrId are both the contract
// here; requests and orders are matched by it.
void tst_MarketReplay::addRow(SymbolInfoItem &sym, int contract, const QString &name)
{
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
    // Loading ends with loadFinish, loaded or failed; days with books may load long (under
    // a sanitizer far beyond any fixed time), so this waits for the signal itself.
    QSignalSpy finished(replay, &MarketReplay::loadFinish);
    QEventLoop loop;
    // Queued, so the loop ends after all direct receivers of the signal have finished and the
    // replay has settled.
    connect(replay, &MarketReplay::loadFinish, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    replay->start(nullptr);
    // start() can end the loading at once, as it does when no day is left to load. The wait is
    // then skipped.
    if (finished.isEmpty())
        loop.exec();
    // A failed load sends the same signal but leaves the replay idle again, so the state decides
    // and not the signal.
    return !finished.isEmpty() && replay->isStart() && !replay->isLoading();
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
    // The fields that differ between the rows; splitTable() adds the time, the prices and the
    // rest.
    QTest::addColumn<QString>("record");
    QTest::addColumn<QList<TradeRow>>("trades");

    // v 10 and da -4 give (10 + 4) / 2 = 7 sold and 3 bought. Of the 5 trades 2 are sells, so the
    // 7 are cut at mt 3 into 3 and 4, while the 3 bought stay whole with their 3 trades. The
    // volume before the tick was 90, hence 93, 97 and 100.
    QTest::newRow("both sides, the sell cut once")
            << R"({"t":"5","v":"10","da":"-4","mt":"3","h":0,"tv":"100"})"
            << QList<TradeRow>{{3, -1, 1, 93}, {4, -1, 1, 97}, {3, 1, 3, 100}};
    // The same numbers with h 1: nothing is divided, and the trade has no aggressor since the
    // sides are not told.
    QTest::newRow("history tick: one trade")
            << R"({"t":"5","v":"10","da":"-4","mt":"3","h":1,"tv":"100"})"
            << QList<TradeRow>{{10, 0, 5, 100}};
    // The sides are divided as in the first row, but without a piece size the 7 sold keep both
    // their trades.
    QTest::newRow("mt 0 leaves each side whole")
            << R"({"t":"5","v":"10","da":"-4","mt":"0","h":0,"tv":"100"})"
            << QList<TradeRow>{{7, -1, 2, 97}, {3, 1, 3, 100}};
    // da equals v, so all of it was bought and there is no second side to split off.
    QTest::newRow("one side, mt 0: the tick whole")
            << R"({"t":"4","v":"10","da":"10","mt":"0","h":0,"tv":"100"})"
            << QList<TradeRow>{{10, 1, 4, 100}};
    // da is -v, so all of it was sold. 7 lots in 3 trades are cut into 2, 2 and the rest of 3;
    // from 43 before the tick the totals run 45, 47, 50.
    QTest::newRow("one side cut by mt")
            << R"({"t":"3","v":"7","da":"-7","mt":"2","h":0,"tv":"50"})"
            << QList<TradeRow>{{2, -1, 1, 45}, {2, -1, 1, 47}, {3, -1, 1, 50}};
    // v 5 with da 0 would be 2.5 a side. The sell side takes 3 and the buy side the remaining 2,
    // so no lot is lost or made up.
    QTest::newRow("sell half rounds up")
            << R"({"t":"2","v":"5","da":"0","mt":"0","h":0,"tv":"20"})"
            << QList<TradeRow>{{3, -1, 1, 18}, {2, 1, 1, 20}};
    // v 5 and da 1 would give 2 and 3, but a single trade has one side. The sign of da picks it,
    // here a buy.
    QTest::newRow("one trade is not split into sides")
            << R"({"t":"1","v":"5","da":"1","mt":"0","h":0,"tv":"20"})"
            << QList<TradeRow>{{5, 1, 1, 20}};
    // 6 lots in 2 trades with mt -4 are cut by 4, just as with +4: pieces of 4 and 2 on top of 24.
    QTest::newRow("negative mt counts by size")
            << R"({"t":"2","v":"6","da":"6","mt":"-4","h":0,"tv":"30"})"
            << QList<TradeRow>{{4, 1, 1, 28}, {2, 1, 1, 30}};
}

void tst_MarketReplay::splitTable()
{
    QFETCH(QString, record);
    QFETCH(QList<TradeRow>, trades);

    QJsonObject o = QJsonDocument::fromJson(record.toUtf8()).object();
    o.insert(QStringLiteral("m"), QStringLiteral("1765800000"));
    // Together with the 1765800000 seconds above this gives the 1765800000250 ms expected below.
    o.insert(QStringLiteral("ms"), 250);
    o.insert(QStringLiteral("p"), QStringLiteral("4000.25"));
    o.insert(QStringLiteral("b"), QStringLiteral("4000"));
    o.insert(QStringLiteral("a"), QStringLiteral("4000.25"));
    o.insert(QStringLiteral("dt"), QStringLiteral("3"));
    o.insert(QStringLiteral("g"), QStringLiteral("17"));
    o.insert(QStringLiteral("oi"), QStringLiteral("5000"));
    Tick1secItem tick;
    // -1 says that there was no tick before, so nothing is carried over from one.
    qint64 prevOi = -1, prevTv = -1;
    // The tick comes from the parser of recorded days rather than being filled by hand, so the
    // test also covers how the fields reach the split.
    TodayChart::parseTradesJson(QJsonArray{o}, 0, tick, prevOi, prevTv);

    const QList<TradeInfo> out = MarketReplay::getStepTrades(tick, kEsContract);
    QCOMPARE(out.size(), trades.size());
    for (int i = 0; i < out.size(); ++i) {
        const TradeInfo &t = out.at(i);
        QCOMPARE(t.volume, trades.at(i).volume);
        QCOMPARE(int(t.aggressorSide), trades.at(i).aggressor);
        QCOMPARE(t.tradeCount, trades.at(i).count);
        QCOMPARE(t.totalVolume, trades.at(i).totalVolume);
        QCOMPARE(t.id, kEsContract);
        QCOMPARE(t.price, 4000.25);
        QCOMPARE(t.bid, 4000.0);
        QCOMPARE(t.ask, 4000.25);
        QCOMPARE(t.time, QDateTime::fromMSecsSinceEpoch(1765800000250LL, Qt::UTC));
        // Replayed trades have no feed id; -1 marks that on every piece.
        QCOMPARE(t.tradeId, qint64(-1));
        QCOMPARE(t.group, 17);
        QCOMPARE(t.openInterest, qint64(5000));
        // A history tick gives no direction, so its tick side is 0; all other rows of the table
        // expect 1.
        QCOMPARE(int(t.tickSide), tick.hidden ? 0 : 1);
        QCOMPARE(t.hidden, tick.hidden);
    }
}

// ---- Symbol list ----

void tst_MarketReplay::symbolList()
{
    MarketReplaySymList list;
    // Checks the rules of the item model at each change and reports a breach as a test failure,
    // which a mere look at the rows would miss.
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
    // The second argument of rowsInserted is the first new row: b went in as row 1, after a.
    QCOMPARE(inserted.at(1).at(1).toInt(), 1);
    QCOMPARE(list.columnCount(), 3);
    QCOMPARE(list.data(list.index(0, 0), 0).toString(), QStringLiteral("ES H27"));
    QCOMPARE(list.data(list.index(0, 1), 0).toString(), QStringLiteral("4000.25"));
    QCOMPARE(list.data(list.index(0, 2), 0).toString(), QStringLiteral("12/10/26 09:30:00"));
    // Only role 0 is answered; other roles have to give an invalid value and not a stray text.
    QCOMPARE(list.data(list.index(0, 0), Qt::UserRole), QVariant());
    QCOMPARE(list.roleNames(), (QHash<int, QByteArray>{{0, "display"}}));

    QSignalSpy changed(&list, &QAbstractItemModel::dataChanged);
    list.refreshAll();
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.first().at(0).toModelIndex(), list.index(0, 0));
    // One signal spans the whole table, from the first cell to row 1, column 2.
    QCOMPARE(changed.first().at(1).toModelIndex(), list.index(1, 2));

    const QByteArray json = list.toJson();
    // Only the two ids are stored. Names and texts are not, so a list that was read back has empty
    // names until they are filled in again, as checked below. The AAPL row has no contract and is
    // written with 0.
    QCOMPARE(json, QByteArray(R"([{"contr_id":1001,"id":100},{"contr_id":0,"id":41}])"));
    MarketReplaySymList back;
    QAbstractItemModelTester backTester(&back, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QVERIFY(back.fromJson(json));
    QCOMPARE(back.rowCount(), 2);
    QCOMPARE(back.items.at(0).id, kEs);
    QCOMPARE(back.items.at(0).contrId, kEsContract);
    QCOMPARE(back.items.at(0).name, QString());
    // -1 means that nothing of the row has been played yet; 0 would already be the first tick.
    QCOMPARE(back.items.at(0).position, qsizetype(-1));
    QCOMPARE(back.toJson(), json);

    // Reading replaces the rows instead of adding to them, and a missing contract reads as 0.
    QVERIFY(back.fromJson(R"([{"id":7}])"));
    QCOMPARE(back.items.at(0).contrId, 0);
    QVERIFY(!back.fromJson(R"({"id":7})"));
    // A valid text that isn't an array empties the list as well: after a failed read the two old
    // rows or the last one must not look like the result.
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
    // A section past the last column has no title.
    QCOMPARE(header.headerData(3, Qt::Horizontal, 0).toString(), QString());
}

void tst_MarketReplay::symbolListRemoveRows_data()
{
    // Each row of data works on a list with the ids 1 to 4.
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("count");
    QTest::addColumn<QList<int>>("left");
    QTest::addColumn<QList<int>>("removed"); // first, last; empty: no removal

    QTest::newRow("middle one") << 1 << 1 << QList<int>{1, 3, 4} << QList<int>{1, 1};
    // Rows 2 and 3 exist, so asking for 9 from row 2 removes those two, and the signal names the
    // range really removed.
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
    // The call answers true for the rows of data that remove nothing as well. What happened is
    // therefore read from the ids and the signal.
    QVERIFY(list.removeRows(row, count));
    QList<int> ids;
    for (const ReplaySymbolItem &item : std::as_const(list.items))
        ids << item.id;
    QCOMPARE(ids, left);
    // A request that removes nothing must not send a signal, since a view would drop rows in
    // answer to it.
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
    QVERIFY2(obj, qPrintable(component.errorString()));
    // The three roles are put into one number: 0 x 100 + 1 x 10 + 2 is 12, so a changed value of
    // any of them shows.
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
    // This command switches the window to the replay, and the same command switches it back near
    // the end of the test.
    win.setupMenuProc(QStringLiteral("simulator"), QString());
    QVERIFY(win.simulator);

    QSignalSpy progress(replay, &MarketReplay::loadingPropress);
    QSignalSpy doms(replay, &MarketReplay::sig_NewDoM);
    QSignalSpy sessions(hub.get(), &TnData::sig_NewSession);
    QVERIFY(load());
    QCOMPARE(win.starts, 1);
    QVERIFY(ticking);
    QCOMPARE(progress.count(), 2);
    // The steps are the same as in progress() with one day, so the percentage doesn't depend on
    // how many days are loaded.
    QCOMPARE(progress.at(0).at(0).toInt(), 33);
    QCOMPARE(progress.at(1).at(0).toInt(), 67);

    // One request per symbol and day: trades of both, then the DoM of both.
    QStringList asked;
    // The list shows four texts twice, because a request for trades and one for books agree in
    // these three fields; they differ in the kind, which isn't listed.
    for (const QJsonObject &r : std::as_const(chart()->chartRequests))
        asked << QStringLiteral("%1 %2 %3").arg(r.value("sid").toInt()).arg(r.value("date").toString(),
                                                                          r.value("mod").toString());
    QCOMPARE(asked, (QStringList{"1001 10/12/2026 MR", "1001 11/12/2026 MR", "1011 10/12/2026 MR",
                                 "1011 11/12/2026 MR", "1001 10/12/2026 MR", "1001 11/12/2026 MR",
                                 "1011 10/12/2026 MR", "1011 11/12/2026 MR"}));

    // The replayed days are the peer's history of those days.
    for (const ReplaySymbolItem &row : std::as_const(replay->symbolList()->items)) {
        // The peer's generator gives the same records when asked again, so it serves as the
        // expected result.
        const QList<peermarket::Record> thu = peermarket::recordedDay(row.symbolId, kThursday);
        const QList<peermarket::Record> fri = peermarket::recordedDay(row.symbolId, kFriday);
        QCOMPARE(row.ticks.size(), thu.size() + fri.size());
        QVERIFY(row.ticks.size() > 1000);
        const peermarket::Record &first = thu.first();
        QCOMPARE(row.ticks.first().time.toSecsSinceEpoch(), first.second);
        // The generator counts prices in ticks of 0.25, the replay holds them in points.
        QCOMPARE(row.ticks.first().price, double(first.priceTicks) * 0.25);
        QCOMPARE(row.ticks.last().group, fri.last().group);
        QVERIFY(row.replayDoM);
        QVERIFY(row.domChunks.size() > 1000);
        // Inside the session: from 17:00 the evening before to 16:00, wall time.
        QCOMPARE(row.ticks.first().time.date(), kThursday.addDays(-1));
        QVERIFY(row.ticks.first().time.time() >= QTime(17, 0));
        QVERIFY(row.ticks.last().time < QDateTime(kFriday, QTime(16, 0), Qt::UTC));
    }
    QCOMPARE(replay->replayClock(), QDateTime(kThursday.addDays(-1), QTime(23, 0), Qt::UTC));
    // Session bounds in UTC: the start, 23:00 the evening before, is 17:00 on the wall, and 22:00
    // on Friday is 16:00.
    QCOMPARE(replay->replayEnd(), QDateTime(kFriday, QTime(22, 0), Qt::UTC));
    // The window's clock runs on the replay's.
    QCOMPARE(win.shiftedNow(kOffset), wall(replay->replayClock()));

    // Nothing played yet: the queries have nothing to answer.
    QVERIFY(!hub->getLastTrade(kEsContract, nullptr, true));
    QVERIFY(!hub->getPriceStat(kEsContract, true, 0.25));

    // A clock tick moves the replay by speed x 100 ms, so here by 50 s. At speed 1 two days would
    // take well over a million calls.
    replay->setSpeed(500);
    int checks = 0;
    while (!replay->isPause()) {
        replay->onTimer();
        QTRY_VERIFY(!replay->isStepping());
        const ReplaySymbolItem *row = replay->findRow(kEsContract);
        // After 51 rounds of checks the loop just goes on playing to the end. Rounds before the
        // first ES tick are skipped, as there is nothing to ask for yet.
        if (row->position < 0 || checks > 50)
            continue;
        ++checks;
        // What a window asks of the hub in replay mode comes from the engine.
        bool ready = false;
        // The trade is a new object that the caller has to delete, unlike the statistics and the
        // book below, which stay with the replay.
        std::unique_ptr<TradeInfo> last(hub->getLastTrade(kEsContract, &ready, true));
        QVERIFY(last);
        QVERIFY(ready);
        QCOMPARE(last->price, row->ticks.at(row->position).price);
        QCOMPARE(last->time, row->ticks.at(row->position).time);
        const PriceStatTable *stat = hub->getPriceStat(kEsContract, true, 0.25);
        QVERIFY(stat);
        QVERIFY(!stat->rows.isEmpty());
        // -1 until the first snapshot is due; only then is there a book to compare.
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
    // Makes sure that the checks in the loop really ran, since a loop that skipped them all would
    // pass without it.
    QVERIFY(checks > 50);
    QVERIFY(!ticking);
    QCOMPARE(replay->replayClock(), replay->replayEnd());

    // Every tick of both symbols was played, as its trades, in time order per symbol.
    int expected = 0;
    for (const ReplaySymbolItem &row : std::as_const(replay->symbolList()->items)) {
        QCOMPARE(row.position, row.ticks.size() - 1);
        // A tick may become several trades, so the expected number comes from the split and not
        // from the number of ticks.
        for (const Tick1secItem &tick : row.ticks)
            expected += MarketReplay::getStepTrades(tick, row.symbolId).size();
    }
    QCOMPARE(win.trades.size(), expected);
    QDateTime lastEs;
    for (const TradeInfo &t : std::as_const(win.trades)) {
        QVERIFY(t.id == kEsContract || t.id == kNqContract);
        if (t.id != kEsContract)
            continue;
        // Equal times are allowed: the pieces of one tick share its time.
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
    // Stopping drops the history and the texts but keeps the rows and their names, so that the
    // same list can be started again.
    for (const ReplaySymbolItem &row : std::as_const(replay->symbolList()->items)) {
        QVERIFY(row.ticks.isEmpty());
        QVERIFY(row.domChunks.isEmpty());
        QCOMPARE(row.position, qsizetype(-1));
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
    emit hub->sig_NewTradeData(live);
    // The same trade is sent by both sources; one arrival shows that the window listens to just
    // one of them.
    emit replay->sig_NewTradeData(live);
    QCOMPARE(win.trades.size(), 1);
    // The window's clock is back on the hub's, which stands at fakeNow.
    QCOMPARE(win.shiftedNow(0), fakeNow);
}

void tst_MarketReplay::progress_data()
{
    QTest::addColumn<bool>("withDoM");
    // The percentages announced on the way. 100 isn't among them; the end is told by loadFinish.
    QTest::addColumn<QList<int>>("steps");

    QTest::newRow("with DoM") << true << QList<int>{33, 67};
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
    // Two symbols for one day make two requests, and twice that when the books are asked for too.
    QCOMPARE(chart()->chartRequests.size(), withDoM ? 4 : 2);
    QCOMPARE(replay->findRow(kNqContract)->replayDoM, withDoM);
}

void tst_MarketReplay::dateTable_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<int>("days");
    // The days asked from the peer, in order. An empty list stands for a start that is refused.
    QTest::addColumn<QStringList>("loaded");

    QTest::newRow("Saturday starts on Monday") << QDate(2026, 12, 12) << 1 << QStringList{"14/12/2026"};
    // Days are counted on the calendar: Thursday, Friday and Saturday are three, and the Saturday
    // is left out.
    QTest::newRow("3 days from Thursday") << kThursday << 3
                                          << QStringList{"10/12/2026", "11/12/2026"};
    // Five calendar days reach Monday the 14th over the weekend, so three sessions are loaded.
    QTest::newRow("5 days from Thursday")
            << kThursday << 5 << QStringList{"10/12/2026", "11/12/2026", "14/12/2026"};
    // Ten days from Monday the 14th would run past today, the 15th. The last day becomes the 14th,
    // which leaves one.
    QTest::newRow("an end after today ends the day before")
            << QDate(2026, 12, 14) << 10 << QStringList{"14/12/2026"};
    // Today's session isn't over, so it can't be replayed; cutting the range to yesterday leaves
    // nothing.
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
    // The refusal comes inside start(): loadFinish has been sent once by the time it returns,
    // while sig_started has not.
    if (loaded.isEmpty()) {
        QCOMPARE(finished.count(), 1);
        QVERIFY(!replay->isStart());
        QCOMPARE(started.count(), 0);
        QCOMPARE(view.shown, QStringList{"WARNING|Start date must be earlier than today (ES H27)|Close|5|1"});
        // Gives a request that would be sent late the time to arrive; without the wait the next
        // check could pass too early.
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
    // The row holds the days really used, after the weekend was skipped and the end was cut, not
    // the ones configured.
    QCOMPARE(row->startDay.toString(QStringLiteral("dd/MM/yyyy")), loaded.first());
    QCOMPARE(row->endDay.toString(QStringLiteral("dd/MM/yyyy")), loaded.last());
}

void tst_MarketReplay::failedDayReturnsToIdle_data()
{
    QTest::addColumn<int>("result");
    // The reply reports success, but the day it speaks of was not stored.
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
    // The peer notes requests but stays silent, so the test decides when and how each one is
    // answered.
    chart()->answerCharts = false;
    replay->start(nullptr);
    QVERIFY(replay->isStart());
    QTRY_COMPARE(chart()->chartRequests.size(), 1);
    const int reqId = peer->requestIds().last();
    // Has to be set before the reply. The test fails when this warning doesn't come, so it also
    // checks that the message names the symbol, the day, the kind of data and the result.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral(
            "Replay stopped: .*symbol 1001 \\(ES H27\\), day 2026-12-10, trades, result %1").arg(result)));
    // Sent on the hub directly, past the peer, so the replay hears of a finished day that nobody
    // has put into the cache.
    if (missingDay)
        emit hub->sig_ChartDataReady(reqId, QString(), 1);
    else
        QVERIFY(chart()->answerChart(reqId, result, QString()));
    QTRY_COMPARE(stopped.count(), 1);
    QVERIFY(!replay->isStart());
    QVERIFY(!replay->isLoading());
    // loadFinish comes for a failed load as well, which load() relies on to stop waiting.
    QCOMPARE(finished.count(), 1);
    QVERIFY(replay->findRow(kEsContract)->ticks.isEmpty());
    QVERIFY(!ticking);
}

void tst_MarketReplay::controlsWaitWhileLoading()
{
    addRow(es, kEsContract, QStringLiteral("ES H27"));
    replay->prop.days = 1;
    replay->prop.replayDoM = false;
    // Counts the times the slot really ran during loading. Without it the checks inside could be
    // skipped unnoticed.
    int seen = 0;
    // Connected after the engine: runs while the reply is being loaded.
    connect(hub.get(), &TnData::sig_ChartDataReady, this, [&](int, const QString &, int) {
        if (!replay->isLoading())
            return;
        ++seen;
        const QDateTime clock = replay->replayClock();
        // All three are tried in the middle of loading, when the days are only partly in place.
        // They have to be ignored, not kept for later.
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
        // 77 is a marker: while loading, the call must not touch the count. After loading it is
        // set to 0, as the check at the end shows, so a caller can tell "not ready" from "nothing
        // played yet".
        qsizetype count = 77;
        QVERIFY(!replay->getPlayedTicks(kEsContract, &count));
        QCOMPARE(count, qsizetype(77));
    });
    QVERIFY(load());
    // One symbol, one day and no books make a single reply.
    QCOMPARE(seen, 1);
    qsizetype count = 77;
    QVERIFY(!replay->getPlayedTicks(kEsContract, &count));
    QCOMPARE(count, qsizetype(0));
    // Started again while started: nothing happens.
    QSignalSpy started(replay, &MarketReplay::sig_started);
    replay->start(nullptr);
    QCOMPARE(started.count(), 0);
}

void tst_MarketReplay::controlsWhileDaysAreRequested_data()
{
    QTest::addColumn<QString>("control");
    // The requests in order: trades of Thursday and Friday, then their books.
    QTest::addColumn<int>("atRequest");
    QTest::newRow("Pause, first day requested") << "pause" << 0;
    QTest::newRow("Pause, second day requested") << "pause" << 1;
    QTest::newRow("Pause, last book requested") << "pause" << 3;
    QTest::newRow("Jump Forward past the end, first day requested") << "forward" << 0;
}

// Until the days are loaded there is nothing to pause: playback begins when loading ends,
// and the paused state always tells whether the clock runs.
void tst_MarketReplay::controlsWhileDaysAreRequested()
{
    QFETCH(QString, control);
    // Index of the outstanding request during which the control is used, counted from 0.
    QFETCH(int, atRequest);
    addRow(es, kEsContract, QStringLiteral("ES H27"));
    chart()->answerCharts = false;
    QSignalSpy paused(replay, &MarketReplay::isPauseChanged);
    QSignalSpy finished(replay, &MarketReplay::loadFinish);
    replay->start(nullptr);
    QVERIFY(replay->isStart());
    const QDateTime clock = replay->replayClock();
    // Days are requested one after the other: the next request goes out after the last one has
    // been answered, so exactly i + 1 of them are seen in round i.
    for (int i = 0; finished.isEmpty(); ++i) {
        QVERIFY(i < 4);
        QTRY_COMPARE(chart()->chartRequests.size(), i + 1);
        // isLoading() is true only while a reply is worked on, not while one is awaited. The
        // controls need a different guard in this state, which is what this test is about.
        QVERIFY(!replay->isLoading());
        if (i == atRequest) {
            if (control == QLatin1String("pause"))
                replay->pause();
            else
                replay->forward(48 * 3600);
            // Not taken: nothing plays yet.
            QVERIFY(!replay->isPause());
            QVERIFY(!ticking);
            QCOMPARE(replay->replayClock(), clock);
        }
        const QJsonObject request = chart()->chartRequests.last();
        const int sid = request.value(QLatin1String("sid")).toInt();
        const QDate day = QDate::fromString(request.value(QLatin1String("date")).toString(),
                                            QStringLiteral("dd/MM/yyyy"));
        QCOMPARE(sid, kEsContract);
        // Kind 5 asks for books; the others here are trades. The answer has to match, or the load
        // would fail for another reason.
        const int kind = chart()->chartRequestKinds.last();
        const QString text = kind == 5
                ? QString::fromLatin1(peermarket::recordedDoMJson(sid, day, 0))
                : BackendChart::generateTickDay(sid, day);
        QVERIFY(chart()->answerChart(peer->requestIds().last(), 1, text));
        QTRY_VERIFY(chart()->chartRequests.size() > i + 1 || !finished.isEmpty());
    }
    QCOMPARE(chart()->chartRequests.size(), 4);
    QCOMPARE(finished.count(), 1);
    // Playing from the first day's start, not paused.
    QVERIFY(replay->isStart());
    QVERIFY(ticking);
    QVERIFY(!replay->isPause());
    // No change of the paused state was announced at any time, not even one that was taken back.
    QCOMPARE(paused.count(), 0);
    // The control isn't made up for after loading either: the clock still stands at the first
    // day's start.
    QCOMPARE(replay->replayClock(), clock);
    QVERIFY(replay->findRow(kEsContract)->ticks.size() > 0);
    // One press pauses, the next one plays on.
    replay->pause();
    QVERIFY(replay->isPause());
    QVERIFY(!ticking);
    replay->pause();
    QVERIFY(!replay->isPause());
    QVERIFY(ticking);
    QCOMPARE(paused.count(), 2);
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
    // 60 x 100 ms, whatever real time has passed between the calls.
    QCOMPARE(c0.msecsTo(replay->replayClock()), qint64(6000));
    QCOMPARE(dates.count(), 1);
    QCOMPARE(dates.first().at(0).toDateTime(), wall(replay->replayClock()));

    // Forward by an hour plays the hour in one step.
    replay->setSpeed(1);
    const ReplaySymbolItem *row = replay->findRow(kEsContract);
    // A jump moves by the time asked plus one clock tick, which at speed 1 is 100 ms. Tick times
    // are wall times, so the target is shifted to match them.
    const QDateTime target = wall(replay->replayClock().addMSecs(3600 * 1000 + 100));
    int due = 0;
    // Counts the ticks at or before the target: a tick exactly at the clock's time is played.
    for (const Tick1secItem &t : row->ticks)
        due += !(target < t.time);
    QVERIFY(due > 0);
    replay->forward(3600);
    QTRY_VERIFY(!replay->isStepping());
    qsizetype played = 0;
    QVERIFY(replay->getPlayedTicks(kEsContract, &played));
    QCOMPARE(played, qsizetype(due));
    // The jump has to stop inside the day, or the equal counts would prove little.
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
    // Far beyond the range: the clock is cut to its end instead of running past it, and the pause
    // is announced once.
    replay->forward(48 * 3600);
    QTRY_VERIFY(!replay->isStepping());
    QCOMPARE(paused.count(), 1);
    QVERIFY(replay->isPause());
    QVERIFY(!ticking);
    QCOMPARE(replay->replayClock(), replay->replayEnd());
    QVERIFY(replay->getPlayedTicks(kEsContract, &played));
    QCOMPARE(played, row->ticks.size());
}

void tst_MarketReplay::historyTickMakesNoStatistics()
{
    const qint64 m = QDateTime(kThursday, QTime(9, 0), Qt::UTC).toSecsSinceEpoch();
    // A day put here is served in place of the generated one. The key ends in the kind, 4 for
    // trades and 5 for books.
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
    // From 17:00 the evening before this leads to 13:00, well past the two ticks at 09:00.
    replay->forward(20 * 3600);
    QTRY_VERIFY(!replay->isStepping());
    QCOMPARE(win.trades.size(), 2);
    QCOMPARE(win.trades.at(1).hidden, 1);
    QCOMPARE(win.trades.at(1).volume, qint64(5));
    // Both ticks reached the window and the second one sets the last price, yet the table holds
    // just the 10 lots at 4000. The 5 lots of the history tick at 4001 must not add a row.
    const PriceStatTable *stat = replay->getPriceStat(kEsContract, 0.25);
    QVERIFY(stat);
    QCOMPARE(stat->rows.size(), 1);
    QCOMPARE(stat->rows.first().price, 4000.0);
    QCOMPARE(stat->rows.first().buyVolume, qint64(10));
    std::unique_ptr<TradeInfo> last(replay->getLastTrade(kEsContract));
    QCOMPARE(last->price, 4001.0);
}

void tst_MarketReplay::domChunkDecodedOnce()
{
    const qint64 m = QDateTime(kThursday, QTime(9, 0), Qt::UTC).toSecsSinceEpoch();
    // Three trades a minute apart, at the times of the three snapshots below.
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
    // Compresses and decodes without trouble but holds only one of the two parts of a book. The
    // literal is written in two pieces because "\x025" would be read as a single escape.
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

    // Takes wall time seconds, as the records have them, and shifts them to the replay's UTC
    // clock.
    const auto playTo = [&](qint64 wallSecs) {
        const QDateTime target = QDateTime::fromSecsSinceEpoch(wallSecs, Qt::UTC).addSecs(-qint64(kOffset) * 60);
        // forward() takes whole seconds, so the distance is rounded up. The clock may land up to
        // about a second late, but not before the snapshot and far from the next one a minute on.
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
    // The raw snapshot is exchanged after the first look. Getting the old book again shows that it
    // was kept and not decoded a second time.
    row->domChunks[0].data = QString::fromLatin1(book2);
    QCOMPARE(bookKey(replay->getDoMLevel(kEsContract, &time, 0.25)), QStringLiteral("b4000:5 b3999.75:7 a4000.25:3"));

    // A snapshot that is not in two parts leaves the (new, empty) book.
    playTo(m + 60);
    QCOMPARE(doms.count(), 2);
    // A broken snapshot still replaces the book before it: a book without levels is better than
    // old prices under a new time.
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
    // Plays the same half hour in one of three ways: mode 0 at normal speed, 1 at speed 500, 2 in
    // a single jump. It returns false instead of checking, because the QtTest macros can't be used
    // in a function with a result. The trades of the whole way from the session start are kept.
    const auto run = [&](int mode, QStringList &trades, QStringList &doms) {
        win.trades.clear();
        if (!load())
            return false;
        replay->setSpeed(1);
        replay->forward(int(replay->replayClock().secsTo(from)));
        if (!QTest::qWaitFor([&] { return !replay->isStepping(); }))
            return false;
        // Taken after the jump, which ends a clock tick later than asked, so the end is exactly
        // 1800 s away for every mode.
        const QDateTime to = replay->replayClock().addSecs(1800);
        // A step longer than its time slice goes on from the event loop.
        const auto playTo = [&] {
            // The limits turn a stuck replay into a failure instead of a hang. At normal speed
            // 18000 ticks of 0.1 s are needed, at speed 500 just 36.
            for (int i = 0; i < 100000 && replay->replayClock() < to; ++i) {
                replay->onTimer();
                for (int j = 0; j < 1000000 && replay->isStepping(); ++j)
                    QCoreApplication::processEvents();
            }
        };
        if (mode == 0) {
            playTo();
        } else if (mode == 1) {
            replay->setSpeed(500);
            playTo();
        } else {
            // One jump, played in slices of one tick each.
            replay->sliceMs = 0;
            // At speed 10 a jump adds 1 s to the 1799 asked for, which lands on the same 1800 s as
            // the other modes.
            replay->setSpeed(10);
            replay->forward(1799);
        }
        for (int i = 0; i < 1000000 && replay->isStepping(); ++i)
            QCoreApplication::processEvents();
        if (replay->isStepping())
            return false;
        // The next run uses the normal slice length again.
        replay->sliceMs = 20;
        if (replay->replayClock() != to)
            return false;
        // Rows play one after the other within a step: compare each symbol's sequence.
        QList<TradeInfo> played = win.trades;
        // Stable, so the order in time within each symbol stays; only the mixing of the two
        // symbols, which depends on the step length, is taken out.
        std::stable_sort(played.begin(), played.end(),
                         [](const TradeInfo &a, const TradeInfo &b) { return a.id < b.id; });
        for (const TradeInfo &t : std::as_const(played))
            trades << tradeKey(t);
        for (int sid : {kEsContract, kNqContract}) {
            QDateTime t;
            // The snapshot's time is part of the key, so an equal book taken from another moment
            // would still differ.
            doms << bookKey(replay->getDoMLevel(sid, &t, 0.25)) + t.toString(Qt::ISODate);
        }
        replay->stop();
        return true;
    };
    QStringList trades1x, doms1x, trades500x, doms500x, tradesJump, domsJump;
    QVERIFY(run(0, trades1x, doms1x));
    QVERIFY(run(1, trades500x, doms500x));
    QVERIFY(run(2, tradesJump, domsJump));
    // Guards against three runs that agree because they played next to nothing.
    QVERIFY(trades1x.size() > 200);
    QCOMPARE(trades500x, trades1x);
    QCOMPARE(tradesJump, trades1x);
    QVERIFY(!doms1x.first().startsWith(QLatin1String("none")));
    QCOMPARE(doms500x, doms1x);
    QCOMPARE(domsJump, doms1x);
}

void tst_MarketReplay::oneTradeSourcePerWindow_data()
{
    QTest::addColumn<QString>("kind");
    // The names have to match those in countingWin(); one it doesn't know makes the test fail on a
    // null window.
    for (const char *kind : {"Chart", "MWChart", "MarketWatch", "PositionControl", "TimeSales",
                             "TradingDoM", "TradingViewer"})
        QTest::newRow(kind) << QString::fromLatin1(kind);
}

void tst_MarketReplay::oneTradeSourcePerWindow()
{
    QFETCH(QString, kind);
    addRow(es, kEsContract, QStringLiteral("ES H27"));
    replay->prop.days = 1;
    replay->prop.replayDoM = false;
    QVERIFY(load());
    int prints = 0;
    // The window is made live: it starts on the hub's trades and is switched by hand below.
    std::unique_ptr<TnBaseWin> win(countingWin(kind, hub.get(), &prints));
    QVERIFY(win);

    TradeInfo live;
    live.id = kEsContract;
    live.price = 6031;
    live.volume = 7;
    live.tradeId = 9000001;
    live.time = fakeNow;
    QSignalSpy played(replay, &MarketReplay::sig_NewTradeData);
    const auto playMinute = [this] {
        replay->forward(60);
        QTRY_VERIFY(!replay->isStepping());
    };
    // Plays minute by minute until the replay has sent at least one trade and returns how many
    // came. A session of 23 hours has 1380 minutes, so 3000 tries cover the whole day; 0 means
    // that the replay ran dry.
    const auto playUntilAPrint = [&] {
        const qsizetype before = played.count();
        for (int i = 0; i < 3000 && played.count() == before; ++i)
            playMinute();
        return played.count() - before;
    };

    // Live: each live print once, none of the replay's.
    emit hub->sig_NewTradeData(live);
    QCOMPARE(prints, 1);
    // The result above 0 matters: it proves that there were replay trades for the live window to
    // ignore.
    QVERIFY(playUntilAPrint() > 0);
    QCOMPARE(prints, 1);

    // Twice to replay and back, as the Market Replay switch goes.
    for (int round = 0; round < 2; ++round) {
        // The flag is set before the switch, and cleared before the switch back, so that the
        // window's mode and its source agree.
        win->simulator = true;
        win->switchTradeSource(true);
        prints = 0;
        emit hub->sig_NewTradeData(live);
        QCOMPARE(prints, 0);
        const qsizetype fromReplay = playUntilAPrint();
        QVERIFY(fromReplay > 0);
        // Equal and not just above 0: each trade arrives once.
        QCOMPARE(prints, int(fromReplay));

        win->simulator = false;
        win->switchTradeSource(false);
        prints = 0;
        emit hub->sig_NewTradeData(live);
        QCOMPARE(prints, 1);
        QVERIFY(playUntilAPrint() > 0);
        QCOMPARE(prints, 1);
    }
}

// ---- Order book of the replay account ----

bool tst_MarketReplay::loadScript(const QStringList &records, const QList<int> &seconds)
{
    // Wall time written as UTC, the form in which records carry their seconds.
    const qint64 base = QDateTime(kThursday, QTime(9, 0), Qt::UTC).toSecsSinceEpoch();
    // From 16:00 on the records belong to Friday's session, which opens at 17:00.
    const qint64 sessionEnd = QDateTime(kThursday, QTime(16, 0), Qt::UTC).toSecsSinceEpoch();
    QStringList rows, nextRows;
    // The numbers run on over both sessions, since scriptRecord() derives the total volume from
    // them.
    for (int i = 0; i < records.size(); ++i) {
        const qint64 second = base + (seconds.isEmpty() ? i : seconds.at(i));
        (second < sessionEnd ? rows : nextRows) << scriptRecord(second, i + 1, records.at(i));
    }
    chart()->chartDays.insert(BackendChart::dayKey(kEsContract, kThursday, 4),
                              QLatin1Char('[') + rows.join(QLatin1Char(',')) + QLatin1Char(']'));
    if (!nextRows.isEmpty())
        chart()->chartDays.insert(BackendChart::dayKey(kEsContract, kFriday, 4),
                                  QLatin1Char('[') + nextRows.join(QLatin1Char(',')) + QLatin1Char(']'));
    addRow(es, kEsContract, QStringLiteral("ES H27"));
    // The second day is loaded only when the script reaches into it; otherwise the peer's
    // generated Friday would be played behind the scripted ticks.
    replay->prop.days = nextRows.isEmpty() ? 1 : 2;
    replay->prop.replayDoM = false;
    // The random draws of the account repeat from run to run. It is set before load(), as the
    // start of the replay takes it up.
    replay->randomSeed = 7;
    if (!load())
        return false;
    // The first record, at 09:00:00, has then been played. Orders sent next see its price as the
    // last one and can fill from the second record on.
    playToWall(QTime(9, 0));
    return true;
}

void tst_MarketReplay::playToWall(const QTime &t, const QDate &day)
{
    const QDateTime target = QDateTime(day, t, Qt::UTC).addSecs(-qint64(kOffset) * 60);
    // A jump to just before the target, then clock ticks up to it.
    const qint64 ms = replay->replayClock().msecsTo(target) - qint64(replay->prop.speed) * 100;
    // forward(n) moves n seconds plus one clock tick, so one tick is taken off first. With 30 s to
    // go at speed 1, 29900 ms remain and the jump is 29 s; it moves 29.1 s, and nine ticks of 0.1
    // s follow.
    if (ms >= 1000) {
        replay->forward(int(ms / 1000));
        QTRY_VERIFY(!replay->isStepping());
    }
    // Ends at the target when the tick length divides the rest, otherwise less than one tick past
    // it.
    while (replay->replayClock() < target) {
        replay->onTimer();
        QTRY_VERIFY(!replay->isStepping());
    }
}

// Types as the tests use them: 1 market, 2 stop, 3 limit, 5 and 6 orders that wait for a trigger,
// 7 a trade-out at a time. Side is 1 for buy and -1 for sell. Prices that don't apply are NaN. tif
// 1 is a DAY order; tif 3 goes with tifTime, in wall time.
void tst_MarketReplay::send(int type, int side, int size, double price, double alert,
                            const OrderParam &brackets, int sid, int tif, const QDateTime &tifTime)
{
    OrderTicket t;
    // Account 1 is the replay's own; the trading engine passes its orders to the replay's order
    // book.
    t.account = 1;
    t.instrument = sid;
    t.type = type;
    t.side = side;
    t.size = size;
    t.tif = tif;
    t.price = price;
    t.alertPrice = alert;
    t.brackets = brackets;
    t.tifTime = tifTime;
    // Works without a window too, but refusals are shown in one, so tests that look at dialogs
    // call openWindow() first.
    hub->trading->sendOrder(window, t, sid == kEsContract ? &es : &nq,
                            QStringLiteral("Replay"), false);
}

void tst_MarketReplay::openWindow()
{
    // Not deleted here: from the insertion below on it belongs to the hub's window list.
    window = new ReplayWin(hub.get());
    window->setObjectName(QStringLiteral("ReplayWin_1"));
    view = std::make_unique<DialogWindow>();
    window->qmlCompleated(view.get());
    WinListItem item;
    item.objectName = window->objectName();
    item.win = window;
    // The trading engine names windows by their object name, so the window has to be in this list
    // for a message to reach its view.
    hub->winModel->insertRow(0, item);
}

// The working orders in the order of the replay's list, older ones first. The expected lists rely
// on that.
QStringList tst_MarketReplay::working() const
{
    QStringList out;
    for (const TradeOrderItem &o : std::as_const(replay->orders))
        out << orderText(o);
    return out;
}

void tst_MarketReplay::fillTable_data()
{
    QTest::addColumn<QStringList>("ticks");
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("side");
    QTest::addColumn<double>("price");
    QTest::addColumn<double>("alert");
    QTest::addColumn<QStringList>("filled"); // "side price", newest first
    QTest::addColumn<QStringList>("left");

    const QString t0 = QStringLiteral("4000 3999.75 4000.25");
    // No price or no trigger given.
    const double none = std::nan("");
    // The order is sent after t0 has been played and fills at the next tick, not at the one it was
    // sent on. It takes the 4001.25 asked there, not the 4000.25 seen when sending.
    QTest::newRow("market buy at the next tick's ask")
            << QStringList{t0, "4001 4000.75 4001.25", "4002 4001.75 4002.25"} << 1 << 1 << none
            << none << QStringList{"BUY 4001.25"} << QStringList{};
    // A tick without quotes fills at its traded price.
    QTest::newRow("market buy at the price without an ask")
            << QStringList{t0, "4001", "4002"} << 1 << 1 << none << none
            << QStringList{"BUY 4001"} << QStringList{};
    QTest::newRow("market sell at the bid")
            << QStringList{t0, "4001 4000.75 4001.25"} << 1 << -1 << none << none
            << QStringList{"SELL 4000.75"} << QStringList{};
    // 3999 reaches the stop at 3999.5, which only turns it into an order for the next tick. It
    // then sells at that tick's bid, 4000.75, even though the market is back above the stop.
    QTest::newRow("reached sell stop fills at the next bid, back above the stop")
            << QStringList{t0, "3999 3998.75 3999.25", "4001 4000.75 4001.25", "4002 4001.75 4002.25"}
            << 2 << -1 << 3999.5 << none << QStringList{"SELL 4000.75"} << QStringList{};
    // Trading exactly at the stop price is enough to reach it; the fill is again the next bid,
    // 3999.5.
    QTest::newRow("sell stop touched exactly")
            << QStringList{t0, "3999.5 3999.25 3999.75", "3999.75 3999.5 4000"} << 2 << -1 << 3999.5
            << none << QStringList{"SELL 3999.5"} << QStringList{};
    QTest::newRow("stop not reached stays")
            << QStringList{t0, "3999 3998.75 3999.25"} << 2 << -1 << 3990.0 << none
            << QStringList{} << QStringList{"STOP SELL 1 3990"};
    // 4000.5 trades past the level of 4000.25, which releases an order at the second price. 4001
    // lies above the market, so for a buy this is a stop.
    QTest::newRow("buy trigger 5 reached above becomes a stop at its trigger price")
            << QStringList{t0, "4000.5 4000.25 4000.75", "4000.5 4000.25 4000.75"} << 5 << 1
            << 4000.25 << 4001.0 << QStringList{} << QStringList{"STOP BUY 1 4001"};
    // The same release, but 4000 lies below the market, so the buy becomes a limit.
    QTest::newRow("buy trigger 5 becomes a limit below the market")
            << QStringList{t0, "4000.5 4000.25 4000.75", "4000.5 4000.25 4000.75"} << 5 << 1
            << 4000.25 << 4000.0 << QStringList{} << QStringList{"LIMIT BUY 1 4000"};
    // Released by 4000.5 as a limit at 4000.75; the next tick trades at 4001, above it, and fills
    // it at the limit.
    QTest::newRow("sell trigger 6 reached above, then filled as a limit")
            << QStringList{t0, "4000.5 4000.25 4000.75", "4001 4000.75 4001.25"} << 6 << -1
            << 4000.25 << 4000.75 << QStringList{"SELL 4000.75"} << QStringList{};
    // 4000.25 leaves the order alone and 3999.5 trades through it. The fill is the limit itself,
    // not the better price.
    QTest::newRow("buy limit fills below it at the limit")
            << QStringList{t0, "4000.25 4000 4000.5", "3999.5 3999.25 3999.75"} << 3 << 1 << 3999.75
            << none << QStringList{"BUY 3999.75"} << QStringList{};
    QTest::newRow("sell limit fills above it at the limit")
            << QStringList{t0, "4000.5 4000.25 4000.75"} << 3 << -1 << 4000.25 << none
            << QStringList{"SELL 4000.25"} << QStringList{};
    // A limit beyond the market isn't changed into a market order: it fills on the next tick at
    // its own 4001, although 4000.25 is asked.
    QTest::newRow("buy limit above the traded prices fills at once")
            << QStringList{t0, "4000 3999.75 4000.25"} << 3 << 1 << 4001.0 << none
            << QStringList{"BUY 4001"} << QStringList{};
}

void tst_MarketReplay::fillTable()
{
    QFETCH(QStringList, ticks);
    QFETCH(int, type);
    QFETCH(int, side);
    QFETCH(double, price);
    QFETCH(double, alert);
    QFETCH(QStringList, filled);
    QFETCH(QStringList, left);

    openWindow();
    QVERIFY(loadScript(ticks));
    send(type, side, 1, price, alert);
    // Sending only places the order; nothing fills inside the call.
    QCOMPARE(replay->orders.size(), 1);
    // Well past the last record, as there is one a second, so what is left afterwards was not
    // reachable.
    playToWall(QTime(9, 0, 30));
    QStringList got;
    for (const AccTradeRecord &f : fills())
        got << QStringLiteral("%1 %2").arg(f.sideText).arg(f.price);
    QCOMPARE(got, filled);
    QCOMPARE(working(), left);
    // An accepted order is silent; a dialog here would mean that it was refused.
    QVERIFY(view->shown.isEmpty());
}

void tst_MarketReplay::touchDraw_data()
{
    QTest::addColumn<int>("trades");
    QTest::addColumn<int>("top");
    // The upper end is the square of the number of trades: 1 for one, 4 for two.
    QTest::newRow("one trade: 0 or 1") << 1 << 1;
    QTest::newRow("two trades: 0 to 4") << 2 << 4;
    QTest::newRow("no count: as one") << 0 << 1;
}

void tst_MarketReplay::touchDraw()
{
    QFETCH(int, trades);
    QFETCH(int, top);
    // Two generators with the same seed, one for the draws and one to repeat them.
    QRandomGenerator64 a(99), b(99);
    QSet<int> seen;
    // Enough draws for the five possible values to turn up, and with a fixed seed the outcome is
    // the same in every run.
    for (int i = 0; i < 4000; ++i) {
        const int r = MarketReplay::touchDraw(a, trades);
        QVERIFY(r >= 0 && r <= top);
        seen.insert(r);
        // The same seed gives the same draws.
        QCOMPARE(MarketReplay::touchDraw(b, trades), r);
    }
    // Every value from 0 to top has been drawn, both ends included.
    QCOMPARE(seen.size(), top + 1);
}

void tst_MarketReplay::firstInFirstOut()
{
    openWindow();
    // The spies start before the first order, because the numbers of signals are compared further
    // down.
    QSignalSpy orderSpy(hub->trading, &TnTrading::updateOrder);
    QSignalSpy posSpy(hub->trading, &TnTrading::updateAccPos);
    QSignalSpy stateSpy(hub->trading, &TnTrading::updateAccState);
    QSignalSpy dealSpy(hub->trading, &TnTrading::newDeal);
    QAbstractItemModelTester posTester(replay->posModel(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    QAbstractItemModelTester tripTester(replay->statementPos(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    QAbstractItemModelTester fillTester(replay->statementTrade(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    // The asks of the second and third tick equal the traded price, so the buys fill at a round
    // 4000 and 4001; the fourth has its bid at 4002 for the sell.
    QVERIFY(loadScript({"4000 3999.75 4000", "4000 3999.75 4000", "4001 4000.75 4001",
                        "4002 4002 4002.25", "4002 4001.75 4002.25"}));
    QCOMPARE(replay->equity(), 100000.0);
    send(1, 1, 1, std::nan(""));
    playToWall(QTime(9, 0, 1));
    send(1, 1, 1, std::nan(""));
    playToWall(QTime(9, 0, 2));
    // Sells 3 against a long of 2: two lots close the buys, oldest first, and the third opens a
    // short.
    send(1, -1, 3, std::nan(""));
    playToWall(QTime(9, 0, 4));

    // Trades newest first: the sell closed 2 of its 3 lots.
    QCOMPARE(fills().size(), 3);
    QCOMPARE(fills().at(0).sideText, QStringLiteral("SELL"));
    QCOMPARE(fills().at(0).price, 4002.0);
    QCOMPARE(fills().at(0).closedQty, 2);
    // (4002 - 4000) + (4002 - 4001) is 3 points, at 50 a point.
    QCOMPARE(fills().at(0).pl, 150.0);
    QCOMPARE(fills().at(1).price, 4001.0);
    QCOMPARE(fills().at(2).price, 4000.0);
    // A fill that closes nothing has no profit, marked by NaN rather than 0, and its cell in the
    // table stays empty.
    QVERIFY(std::isnan(fills().at(1).pl));
    const StatementTrade &table = *replay->statementTrade();
    QCOMPARE(table.data(table.index(0, 4), 0).toString(), QStringLiteral("3"));
    QCOMPARE(table.data(table.index(0, 6), 0).toString(), QStringLiteral("MARKET"));
    QCOMPARE(table.data(table.index(0, 10), 0).toString(), QString::number(fills().at(0).tradeNumber));
    QCOMPARE(table.data(table.index(0, 11), 0).toString(), QString::number(fills().at(0).orderId));
    QCOMPARE(table.data(table.index(1, 5), 0).toString(), QString());
    QCOMPARE(table.data(table.index(0, 1), 0).toString(),
             QDateTime(kThursday, QTime(9, 0, 3), Qt::UTC)
                     .toString(QLocale::system().dateFormat(QLocale::ShortFormat) + QStringLiteral(" hh:mm:ss")));
    // Trade numbers go up with time, which makes them usable to tie round trips to fills.
    QVERIFY(fills().at(0).tradeNumber > fills().at(1).tradeNumber);

    // Round trips: opened at 4000, then at 4001 (newest first).
    QCOMPARE(trips().size(), 2);
    QCOMPARE(trips().at(1).openPrice, 4000.0);
    QCOMPARE(trips().at(0).openPrice, 4001.0);
    QCOMPARE(trips().at(1).closePrice, 4002.0);
    QCOMPARE(trips().at(1).pl, 100.0);
    QCOMPARE(trips().at(0).pl, 50.0);
    // 2 points in ticks of 0.25.
    QCOMPARE(trips().at(1).pips, 8.0);
    // One lot costs 1.5 when it is opened and 1.5 when it is closed.
    QCOMPARE(trips().at(1).fee, 3.0);
    // Despite their names these two fields hold the trade numbers of the opening and the closing
    // fill, not order ids.
    QCOMPARE(trips().at(1).openOrderId, fills().at(2).tradeNumber);
    QCOMPARE(trips().at(1).closeOrderId, fills().at(0).tradeNumber);
    const StatementPos &tripTable = *replay->statementPos();
    QCOMPARE(tripTable.data(tripTable.index(1, 1), 0).toString(), QStringLiteral("BUY"));
    QCOMPARE(tripTable.data(tripTable.index(1, 3), 0).toString(), QStringLiteral("8"));
    QCOMPARE(tripTable.data(tripTable.index(1, 4), 0).toString(), QStringLiteral("1"));

    // Position -1 at the sell price, in the model; fees 1.5 a lot; 5000 blocked a lot.
    const TradePosItem *pos = replay->accPosition(kEsContract);
    QVERIFY(pos);
    QCOMPARE(pos->size, -1);
    QCOMPARE(pos->avgPrice, 4002.0);
    QCOMPARE(pos->tradeBalance, 150.0);
    // Five lots were traded, 1 + 1 + 3, at 1.5 each.
    QCOMPARE(pos->feeBroker, 7.5);
    QCOMPARE(replay->posModel()->rowCount(), 1);
    QCOMPARE(replay->posModel()->data(replay->posModel()->index(0), AccPosModel::SideRole).toInt(), -1);
    QCOMPARE(replay->posModel()->data(replay->posModel()->index(0), AccPosModel::AccNameRole).toString(),
             QStringLiteral("Replay"));
    QCOMPARE(replay->feeSum(), 7.5);
    // Only the one short lot that is left needs margin.
    QCOMPARE(replay->blockedMargin(), 5000.0);
    QCOMPARE(replay->closedSum(), 150.0);
    // The short is marked at the last ask, a tick above its price.
    QCOMPARE(replay->openSum(), -12.5);
    // 100130 in all. Fees are kept apart from the closed profit and taken off once here.
    QCOMPARE(replay->equity(), 100000.0 + 150.0 - 7.5 - 12.5);

    // Every change came through the trading engine's signals.
    QCOMPARE(dealSpy.count(), 3);
    const DealItem deal = dealSpy.last().at(1).value<DealItem>();
    // Built from the record by the same function that live executions use, so a replay deal can't
    // look different to a listener.
    DealItem expected;
    makeDealItem(expected, fills().at(0), 1);
    QCOMPARE(dealSpy.last().at(0).toInt(), 1);
    QCOMPARE(deal.id, expected.id);
    QCOMPARE(deal.orderId, expected.orderId);
    QCOMPARE(deal.side, -1);
    QCOMPARE(deal.size, 3);
    QCOMPARE(deal.price, 4002.0);
    QCOMPARE(deal.date, expected.date);
    QCOMPARE(deal.accId, 1);
    QStringList kinds;
    for (const QList<QVariant> &a : std::as_const(orderSpy))
        kinds << QString::number(a.at(3).value<TnTrading::UpdateKind>());
    // Each of the three orders is announced twice: with 0 when it is placed and with 1 when its
    // fill takes it away.
    QCOMPARE(kinds, (QStringList{"0", "1", "0", "1", "0", "1"}));
    QCOMPARE(orderSpy.first().at(1).toInt(), 1);
    QCOMPARE(orderSpy.first().at(2).toInt(), kEsContract);
    // A lower bound, as positions are also announced when a new price changes their open profit.
    QCOMPARE(posSpy.count() >= 3, true);
    QCOMPARE(posSpy.first(), (QList<QVariant>{1, kEsContract, QVariant::fromValue(TnTrading::Changed)}));
    QVERIFY(stateSpy.count() >= 3);
    QCOMPARE(stateSpy.last().at(0).toInt(), 1);

    // Stop: the order book is empty and the account has the configured size again.
    replay->prop.accSize = 250000;
    // The size was changed just before: stop() sets up the account anew from the settings and
    // doesn't go back to the 100000 of this run.
    replay->stop();
    QVERIFY(replay->orders.isEmpty());
    QVERIFY(fills().isEmpty());
    QVERIFY(trips().isEmpty());
    QCOMPARE(replay->posModel()->rowCount(), 0);
    QVERIFY(!replay->accPosition(kEsContract));
    QCOMPARE(replay->equity(), 250000.0);
    QCOMPARE(replay->account().cash, 250000.0);
    QCOMPARE(replay->account().startBal, 250000.0);
    QCOMPARE(replay->blockedMargin(), 0.0);
    QCOMPARE(replay->feeSum(), 0.0);
    QCOMPARE(replay->account().name, QStringLiteral("Replay"));
    QCOMPARE(replay->account().currName, QStringLiteral("USD"));
}

void tst_MarketReplay::bracketSizes_data()
{
    QTest::addColumn<int>("lots");
    // Each pair is a distance in ticks and a share of the lots in percent; a distance of 0 turns
    // that bracket off.
    QTest::addColumn<QList<int>>("takeProfit"); // tp2, size2, tp3, size3
    QTest::addColumn<QList<int>>("stopLoss");   // sl2, size2
    QTest::addColumn<QList<int>>("targets");
    QTest::addColumn<QList<int>>("stops");

    // 30 % of 10 is 3, and the first target takes the remaining 7. The stop stays whole, since
    // stops and targets are divided independently.
    QTest::newRow("10 lots, 30 % on the second target")
            << 10 << QList<int>{16, 30, 0, 0} << QList<int>{0, 0} << QList<int>{7, 3, 0}
            << QList<int>{10, 0};
    // Half of 5 isn't a whole number. The first target keeps 3 and the second gets the 2 that are
    // left, so the sum stays at 5.
    QTest::newRow("5 lots, 50 %: the second is cut to the rest")
            << 5 << QList<int>{16, 50, 0, 0} << QList<int>{0, 0} << QList<int>{3, 2, 0}
            << QList<int>{5, 0};
    // 3 and 2 go to the second and third target, the other 5 to the first.
    QTest::newRow("three targets")
            << 10 << QList<int>{16, 30, 24, 20} << QList<int>{0, 0} << QList<int>{5, 3, 2}
            << QList<int>{10, 0};
    // The place of the second target stays in the list with 0, so the position in the list still
    // tells which target is meant.
    QTest::newRow("third target only, cut to the rest")
            << 5 << QList<int>{0, 0, 24, 50} << QList<int>{0, 0} << QList<int>{3, 0, 2}
            << QList<int>{5, 0};
    // A share of a single lot would leave the first target empty, so it keeps the lot.
    QTest::newRow("one lot takes one target")
            << 1 << QList<int>{16, 30, 0, 0} << QList<int>{0, 0} << QList<int>{1, 0, 0}
            << QList<int>{1, 0};
    // 40 % of 10 go to the second stop and 6 lots stay with the first.
    QTest::newRow("second stop of 40 %")
            << 10 << QList<int>{0, 0, 0, 0} << QList<int>{12, 40} << QList<int>{10, 0, 0}
            << QList<int>{6, 4};
    QTest::newRow("one lot keeps one stop")
            << 1 << QList<int>{0, 0, 0, 0} << QList<int>{12, 50} << QList<int>{1, 0, 0}
            << QList<int>{1, 0};
}

void tst_MarketReplay::bracketSizes()
{
    QFETCH(int, lots);
    QFETCH(QList<int>, takeProfit);
    QFETCH(QList<int>, stopLoss);
    QFETCH(QList<int>, targets);
    QFETCH(QList<int>, stops);
    OrderParam p;
    p.state = 1;
    p.take_profit = 8;
    p.take_profit2 = takeProfit.at(0);
    p.take_profit_size2 = takeProfit.at(1);
    p.take_profit3 = takeProfit.at(2);
    p.take_profit_size3 = takeProfit.at(3);
    p.stop_loss = 8;
    p.stop_loss2 = stopLoss.at(0);
    p.stop_loss_size2 = stopLoss.at(1);
    const QList<int> t = MarketReplay::takeProfitSizes(lots, p);
    QCOMPARE(t, targets);
    // Targets for more lots than were opened would turn the position around when they all fill.
    QVERIFY(t.at(0) + t.at(1) + t.at(2) <= lots);
    QCOMPARE(MarketReplay::stopLossSizes(lots, p), stops);
}

void tst_MarketReplay::bracketsResizedAndCancelled()
{
    openWindow();
    QVERIFY(loadScript({"4000 3999.75 4000.25", "4000 3999.75 4000", "4001 4000.75 4001.25",
                        "4002.25 4002 4002.5", "3999 3998.75 3999.25", "3997 3996.75 3997.25",
                        "3997.5 3997.25 3997.75"}));
    // 8 and 16 ticks of 0.25 are 2 and 4 points. From a fill at 4000 the targets lie at 4002 and
    // 4004 and the stop at 3998.
    OrderParam p;
    p.state = 1;
    p.take_profit = 8;
    p.take_profit2 = 16;
    p.take_profit_size2 = 30;
    p.stop_loss = 8;
    send(1, 1, 10, std::nan(""), std::nan(""), p);
    playToWall(QTime(9, 0, 1));
    // A buy of 10 at 4000: targets 7 and 3 above, the stop of 10 below.
    QCOMPARE(working(), (QStringList{"LIMIT SELL 7 4002 k21", "LIMIT SELL 3 4004 k22",
                                     "STOP SELL 10 3998 k31"}));
    // The comment names the price of the fill that the bracket protects, not its own price.
    QCOMPARE(replay->orders.at(0).comment, QString("T/P=" + TnData::priceToStr(&es, 4000, 0)));
    QCOMPARE(replay->orders.at(2).comment, QString("S/L=" + TnData::priceToStr(&es, 4000, 0)));
    // Each bracket points back to the order whose fill created it, which is how it finds the lots
    // it still has to cover.
    QCOMPARE(replay->orders.at(0).cmdOrderId, fills().at(0).orderId);
    QCOMPARE(replay->orders.at(0).tifText, QStringLiteral("GTC"));
    // Closing orders block nothing beyond the position: 10 lots of 5000.
    QCOMPARE(replay->blockedMargin(), 50000.0);

    // The first target fills: the stop shrinks to the 3 lots left.
    playToWall(QTime(9, 0, 3));
    // The tick trades at 4002.25, through the first target, which fills at its limit. The second
    // at 4004 isn't reached.
    QCOMPARE(fills().at(0).price, 4002.0);
    QCOMPARE(fills().at(0).lots, 7);
    QCOMPARE(working(), (QStringList{"LIMIT SELL 3 4004 k22", "STOP SELL 3 3998 k31"}));
    QCOMPARE(replay->accPosition(kEsContract)->size, 3);

    // The stop fills at the next bid; the other target goes with nothing left.
    playToWall(QTime(9, 0, 6));
    // 3999 is still above the stop. 3997 reaches 3998, and the tick after it fills at its bid of
    // 3997.25, three quarters of a point below the stop.
    QCOMPARE(fills().at(0).price, 3997.25);
    QCOMPARE(fills().at(0).lots, 3);
    QCOMPARE(working(), QStringList{});
    // The position record stays, with size 0 and its sums, while the model shown to the user drops
    // the row. Code that looks for an open position has to check the size and not just the
    // pointer.
    QCOMPARE(replay->accPosition(kEsContract)->size, 0);
    QCOMPARE(replay->posModel()->rowCount(), 0);
    QCOMPARE(replay->blockedMargin(), 0.0);
    QCOMPARE(trips().size(), 2);
    // 7 x 2 points up, 3 x 2.75 points down, 50 a point.
    QCOMPARE(replay->closedSum(), 7 * 2 * 50.0 - 3 * 2.75 * 50.0);
    // Ten lots in and ten lots out at 1.5 each.
    QCOMPARE(replay->feeSum(), 20 * 1.5);
    QCOMPARE(replay->equity(), 100000.0 + replay->closedSum() - 30.0);
}

void tst_MarketReplay::takeProfitCancelsAll()
{
    openWindow();
    QVERIFY(loadScript({"4000 3999.75 4000.25", "4000 3999.75 4000", "4001.25 4001 4001.5",
                        "4001.5 4001.25 4001.75"}));
    // Far below all ticks, so it can't fill. It stands for an order of the user that has nothing
    // to do with the brackets.
    send(3, 1, 1, 3990.0);
    OrderParam p;
    p.state = 1;
    // This setting applies to the target alone: below, the target carries cancel_out 1 and the
    // stop 0.
    p.cancel_out = 2;
    p.take_profit = 4;
    p.stop_loss = 4;
    send(1, 1, 2, std::nan(""), std::nan(""), p);
    playToWall(QTime(9, 0, 1));
    QCOMPARE(working(), (QStringList{"LIMIT BUY 1 3990", "LIMIT SELL 2 4001 k21",
                                     "STOP SELL 2 3999 k31"}));
    QCOMPARE(replay->orders.at(1).comment, QString("T/P=" + TnData::priceToStr(&es, 4000, 0) + " C/A"));
    QCOMPARE(replay->orders.at(2).comment, QString("S/L=" + TnData::priceToStr(&es, 4000, 0)));
    QCOMPARE(replay->orders.at(1).brackets.cancel_out, 1);
    QCOMPARE(replay->orders.at(2).brackets.cancel_out, 0);
    // The C/A target fills: the user's order goes, the stop shrinks to 0 and goes.
    playToWall(QTime(9, 0, 3));
    // 4001.25 trades through the target at 4001, 4 ticks above the fill.
    QCOMPARE(fills().at(0).price, 4001.0);
    QCOMPARE(fills().at(0).comment, QString("T/P=" + TnData::priceToStr(&es, 4000, 0) + " C/A"));
    QCOMPARE(working(), QStringList{});
    QCOMPARE(replay->accPosition(kEsContract)->size, 0);
}

void tst_MarketReplay::trailingStopOnlyRises()
{
    openWindow();
    QVERIFY(loadScript({"4000 3999.75 4000.25", "4000 3999.75 4000", "4001 4000.75 4001.25",
                        "4002.5 4002.25 4002.75", "4003 4002.75 4003.25", "4004 4003.75 4004.25",
                        "4003.5 4003.25 4003.75", "4001 4000.75 4001.25", "4001 4000.75 4001.25"}));
    OrderParam p;
    p.state = 1;
    // 10 ticks are 2.5 points and 2 ticks are 0.5. With the fill at 4000 the stop is placed once
    // 4002.5 trades, at 4000.5, and from then on keeps 2.5 points below the highest price.
    p.tralling_stop = 10;
    p.tralling_stop_start = 2;
    send(1, 1, 1, std::nan(""), std::nan(""), p);
    playToWall(QTime(9, 0, 2));
    QCOMPARE(fills().first().price, 4000.0);
    QCOMPARE(working(), QStringList{});
    // The field has three states: 0 while the trailing stop waits for its level, the order's id
    // once it is placed, and -1 after it has filled.
    QCOMPARE(fills().first().trailingId, qint64(0));
    // 102.50 in the example's terms: placed 2 ticks above the fill.
    playToWall(QTime(9, 0, 3));
    QCOMPARE(working(), QStringList{"STOP SELL 1 4000.5 k30"});
    QCOMPARE(replay->orders.first().comment, QString("T/S=" + TnData::priceToStr(&es, 4000, 0)));
    QCOMPARE(fills().first().trailingId, replay->orders.first().id);
    // 4003 - 2.5 is 4000.5, the level it already has, so nothing moves.
    playToWall(QTime(9, 0, 4));
    QCOMPARE(working(), QStringList{"STOP SELL 1 4000.5 k30"});
    // 4004 - 2.5 is 4001.5.
    playToWall(QTime(9, 0, 5));
    QCOMPARE(working(), QStringList{"STOP SELL 1 4001.5 k30"});
    // 4003.5 would give 4001, which is lower, so the stop stays where it is. Following the price
    // down would give away the protection it had gained.
    playToWall(QTime(9, 0, 6));
    QCOMPARE(working(), QStringList{"STOP SELL 1 4001.5 k30"});
    // Reached at 4001, filled at the next bid; the fill has no trailing stop any more.
    playToWall(QTime(9, 0, 8));
    QCOMPARE(working(), QStringList{});
    QCOMPARE(fills().first().price, 4000.75);
    QCOMPARE(fills().last().trailingId, qint64(-1));
    QCOMPARE(replay->accPosition(kEsContract)->size, 0);
}

void tst_MarketReplay::refusalsInTheWindow()
{
    openWindow();
    // Set before the load, as the account takes its size at the start.
    replay->prop.accSize = 20000;
    QVERIFY(loadScript({"4000 3999.75 4000.25", "4000 3999.75 4000", "4001 4000.75 4001.25"}));
    // Made by hand and given to doSendOrder() directly, one level below the send() helper, to
    // bring a size of 0 as far as the order book's own check.
    TradeAction zero;
    zero.kind = NewOrder;
    zero.windowName = window->objectName();
    zero.account = 1;
    zero.instrument = kEsContract;
    zero.type = 1;
    zero.side = 1;
    zero.size = 0;
    zero.title = QStringLiteral("Send Order");
    zero.summary = QStringLiteral("ES H27 0 lots BUY MARKET");
    hub->trading->doSendOrder(zero);
    // The dialog joins the action's title, the reason and its summary. The 0 before the last field
    // means that it stays open until it is closed.
    QCOMPARE(view->shown, QStringList{"FATAL|Fail Send Order\nWrong size.\nES H27 0 lots BUY MARKET|Close|0|1"});

    // 5 lots of 5000 on 20000.
    view->setProperty("tradingAutoCloseFail", true);
    // 25000 would be needed. The property just set makes the dialog close by itself, which shows
    // as 3 in its fourth field.
    send(1, 1, 5, std::nan(""));
    QCOMPARE(view->shown.size(), 2);
    QVERIFY2(view->shown.at(1).startsWith(QLatin1String("FATAL|Fail Send Order\nInsufficient margin.\n")),
             qPrintable(view->shown.at(1)));
    QVERIFY(view->shown.at(1).endsWith(QLatin1String("|Close|3|1")));
    QVERIFY(replay->orders.isEmpty());

    // Exactly the 20000 available: margin equal to the free amount is enough.
    send(1, 1, 4, std::nan(""));
    playToWall(QTime(9, 0, 1));
    QCOMPARE(replay->accPosition(kEsContract)->size, 4);
    // The fees leave less than 4 lots' margin, but a stop that only closes passes.
    send(2, -1, 4, 3990.0);
    // No new dialog came, so the stop was accepted.
    QCOMPARE(view->shown.size(), 2);
    QCOMPARE(working(), QStringList{"STOP SELL 4 3990"});
    // A stop beyond the position, and a market order with everything blocked, do not.
    send(2, -1, 5, 3990.0);
    // The fifth lot of the stop above would open a short and needs margin of its own; this buy
    // adds a lot. Neither has any left.
    send(1, 1, 1, std::nan(""));
    QCOMPARE(view->shown.size(), 4);
    QVERIFY(view->shown.at(2).contains(QLatin1String("Insufficient margin.")));
    QVERIFY(view->shown.at(3).contains(QLatin1String("Insufficient margin.")));
    QCOMPARE(working(), QStringList{"STOP SELL 4 3990"});
    // A market order that closes the position needs nothing more.
    send(1, -1, 4, std::nan(""));
    // It passes although the stop for the same 4 lots is still working: each order is measured
    // against the position, as both would only close it.
    QCOMPARE(view->shown.size(), 4);
    // Ignored without a message: an instrument outside the replay.
    send(1, 1, 1, std::nan(""), std::nan(""), OrderParam(), kNqContract);
    QCOMPARE(view->shown.size(), 4);
    // The stop and the closing market order; none of the refused or ignored ones left a trace.
    QCOMPARE(replay->orders.size(), 2);

    // Cancel and move of unknown ids: "Order not found" from the trading engine.
    QSignalSpy info(hub->trading, &TnTrading::sig_InfoDialog);
    hub->trading->cancelOrder(window, 1, 999999, false);
    hub->trading->moveOrder(window, 1, 999999, 3995.0, false, false);
    QCOMPARE(info.count(), 2);
    QCOMPARE(info.at(0).at(2).toString(), QStringLiteral("Order not found"));
    // A move retypes by the last price and blocks the new margin; a cancel removes.
    const qint64 stopId = replay->orders.first().id;
    // A sell at 3990 was a stop below the market. At 4005 it lies above the last price, so it
    // becomes a limit.
    hub->trading->moveOrder(window, 1, stopId, 4005.0, false, false);
    QCOMPARE(working().first(), QStringLiteral("LIMIT SELL 4 4005"));
    hub->trading->cancelOrder(window, 1, stopId, false);
    // The market order is still waiting for the next tick, so the cancel took just the one it
    // named.
    QCOMPARE(working(), QStringList{"MARKET SELL 4 nan"});
    QCOMPARE(info.count(), 2);
}

void tst_MarketReplay::expiryBetweenTicks()
{
    openWindow();
    // 09:00:00, 09:59:58, 10:00:30, 10:01:10, 15:59:00.
    QVERIFY(loadScript({"4000 3999.75 4000.25", "4001 4000.75 4001.25", "4005 4004.75 4005.25",
                        "4010 4009.75 4010.25", "4020 4019.75 4020.25"},
                       {0, 3598, 3630, 3670, 25140}));
    send(1, 1, 1, std::nan(""));
    // A trade-out order has no side or size of its own; it closes what is open when its time,
    // 10:00 on the wall, has come.
    send(7, 0, 0, std::nan(""), std::nan(""), OrderParam(), kEsContract, 3,
         QDateTime(kThursday, QTime(10, 0), Qt::UTC));
    QCOMPARE(replay->orders.size(), 2);
    // One jump over the trade-out time: it closes at the first tick after its time.
    replay->forward(3900);
    // 3900 s lead from 09:00 to 10:05, over the ticks at 09:59:58, 10:00:30 and 10:01:10.
    QTRY_VERIFY(!replay->isStepping());
    QCOMPARE(fills().size(), 2);
    QCOMPARE(fills().at(1).price, 4001.25);
    // The close is due at 10:00:00 but needs a price, so it takes the bid of the tick at 10:00:30
    // and not the older one of 09:59:58.
    QCOMPARE(fills().at(0).price, 4004.75);
    QCOMPARE(fills().at(0).time, QDateTime(kThursday, QTime(10, 0, 30), Qt::UTC));
    QCOMPARE(working(), QStringList{});
    QCOMPARE(replay->accPosition(kEsContract)->size, 0);
    // Far below the market, so that it can end by expiry alone.
    send(3, 1, 1, 3900.0, std::nan(""), OrderParam(), kEsContract, 1);
    QCOMPARE(replay->orders.at(0).tradeOutTime, QDateTime(kThursday, QTime(16, 0), Qt::UTC));
    // The DAY order lives to the session end, then goes at that minute.
    playToWall(QTime(15, 59, 59));
    QCOMPARE(working(), QStringList{"LIMIT BUY 1 3900"});
    // The last tick was at 15:59. The order is taken away by the clock alone, without a tick to
    // bring it about.
    playToWall(QTime(16, 0));
    QCOMPARE(working(), QStringList{});
}

void tst_MarketReplay::tradeOutOverTheBreak_data()
{
    // True for an order that carries its time, false for the command given by hand during the
    // break.
    QTest::addColumn<bool>("timed");
    QTest::addColumn<bool>("jump");
    QTest::newRow("trade-out at 16:00, minute by minute") << true << false;
    QTest::newRow("trade-out at 16:00, one jump over the break") << true << true;
    QTest::newRow("Trade Out at 16:30, minute by minute") << false << false;
    QTest::newRow("Trade Out at 16:30, one jump") << false << true;
}

void tst_MarketReplay::tradeOutOverTheBreak()
{
    QFETCH(bool, timed);
    QFETCH(bool, jump);
    openWindow();
    // 09:00:00, 09:00:01, 15:59:00, then Friday's session from 17:00:00.
    QVERIFY(loadScript({"4000 3999.75 4000.25", "4000 3999.75 4000.25", "4001 4000.75 4001.25",
                        "4003 4002.75 4003.25", "4004 4003.75 4004.25"},
                       {0, 1, 25140, 28800, 28801}));
    OrderParam stop;
    stop.state = 1;
    stop.stop_loss = 8;
    // Bought at the ask of 4000.25, so a stop of 8 ticks lies at 3998.25. The trade-out has to
    // remove it, or it would work on against a closed position.
    send(1, 1, 1, std::nan(""), std::nan(""), stop);
    if (timed)
        send(7, 0, 0, std::nan(""), std::nan(""), OrderParam(), kEsContract, 3,
             QDateTime(kThursday, QTime(16, 0), Qt::UTC));
    playToWall(QTime(9, 0, 1));
    QCOMPARE(replay->accPosition(kEsContract)->size, 1);
    QCOMPARE(working().last(), QStringLiteral("STOP SELL 1 3998.25 k31"));

    // Either just before the trade-out time, with the last tick of the day already played, or in
    // the middle of the break between the sessions.
    playToWall(timed ? QTime(15, 59, 30) : QTime(16, 30));
    if (!timed) {
        // Mass actions have to keep a gap, measured on the hub's clock. Moving the last one back
        // by a second lets this one through.
        hub->trading->lastMassActionTime = hub->trading->now().addSecs(-1);
        hub->trading->tradeOut(window, 1, kEsContract, &es, QStringLiteral("Replay"),
                               QStringLiteral("ES H27"), false);
        // The stop is gone at once, while the close has to wait for a tick, which comes at 17:00.
        QCOMPARE(working(), QStringList{"MARKET SELL 1 nan"});
    }
    const QDateTime target =
            QDateTime(kThursday, QTime(17, 0, 5), Qt::UTC).addSecs(-qint64(kOffset) * 60);
    if (jump) {
        replay->forward(int(replay->replayClock().secsTo(target)));
        QTRY_VERIFY(!replay->isStepping());
    } else {
        // A minute a clock tick: every minute boundary of the break runs.
        replay->setSpeed(600);
        // At speed 600 a clock tick is 60 s. The loop may end up to a minute after the target,
        // which changes nothing, as both ticks of the new session are played by then.
        while (replay->replayClock() < target) {
            replay->onTimer();
            QTRY_VERIFY(!replay->isStepping());
        }
    }
    // Closed at the bid of the session's first tick, whatever the speed.
    QCOMPARE(fills().size(), 2);
    QCOMPARE(fills().at(0).sideText, QStringLiteral("SELL"));
    // The bid of the tick at 17:00:00. The day's last bid, 4000.75, would mean a trade while the
    // market was closed.
    QCOMPARE(fills().at(0).price, 4002.75);
    QCOMPARE(fills().at(0).time, QDateTime(kThursday, QTime(17, 0), Qt::UTC));
    QCOMPARE(replay->accPosition(kEsContract)->size, 0);
    QCOMPARE(working(), QStringList{});
}

void tst_MarketReplay::siblingBracketsOnOneTick_data()
{
    QTest::addColumn<QStringList>("ticks");
    QTest::addColumn<int>("lots");
    QTest::addColumn<bool>("ownClose");
    QTest::addColumn<QStringList>("filled"); // "side price lots", newest first
    const QString t0 = QStringLiteral("4000 3999.75 4000.25");
    // The ask equals the price, so the entry fills at 4000 and the one-tick brackets lie at
    // 4000.25 and 3999.75.
    const QString entry = QStringLiteral("4000 3999.75 4000");
    const QString through = QStringLiteral("4000.5 4000.25 4000.75");
    // 3999.75 reaches the stop. On the next tick the stop sells at the bid of 4000.25 and the
    // target at 4000.25 is traded through as well: both could fill, but there is just one lot to
    // sell.
    QTest::newRow("stop reached, the next tick through the target")
            << QStringList{t0, entry, "3999.75 3999.5 4000", through} << 1 << false
            << QStringList{"SELL 4000.25 1", "BUY 4000 1"};
    // One sell of 10 is expected. Had the target's 7 been sold too, 17 lots would have gone and a
    // short of 7 would be left.
    QTest::newRow("stop of 10 lots, the next tick through the first target of 7")
            << QStringList{t0, entry, "3999.75 3999.5 4000", through} << 10 << false
            << QStringList{"SELL 4000.25 10", "BUY 4000 10"};
    // The user's own market order takes the place of the stop: it closes the lot, and the target
    // has to go on the same tick.
    QTest::newRow("own close and the target on one tick")
            << QStringList{t0, entry, through} << 1 << true
            << QStringList{"SELL 4000.25 1", "BUY 4000 1"};
}

void tst_MarketReplay::siblingBracketsOnOneTick()
{
    QFETCH(QStringList, ticks);
    QFETCH(int, lots);
    QFETCH(bool, ownClose);
    QFETCH(QStringList, filled);
    openWindow();
    QVERIFY(loadScript(ticks));
    // One-tick brackets; 10 lots take targets of 7 and 3.
    OrderParam p;
    // The second target, at 2 ticks for 30 %, matters for the 10 lot row alone; a single lot gets
    // one target.
    p.state = 1;
    p.take_profit = 1;
    p.take_profit2 = 2;
    p.take_profit_size2 = 30;
    p.stop_loss = 1;
    send(1, 1, lots, std::nan(""), std::nan(""), p);
    playToWall(QTime(9, 0, 1));
    QCOMPARE(replay->accPosition(kEsContract)->size, lots);
    if (ownClose)
        send(1, -1, lots, std::nan(""));
    playToWall(QTime(9, 0, 30));
    QStringList got;
    for (const AccTradeRecord &f : fills())
        got << QStringLiteral("%1 %2 %3").arg(f.sideText).arg(f.price).arg(f.lots);
    QCOMPARE(got, filled);
    QCOMPARE(replay->accPosition(kEsContract)->size, 0);
    QCOMPARE(working(), QStringList{});
    // No margin may stay blocked for a bracket that was cancelled along with the position.
    QCOMPARE(replay->blockedMargin(), 0.0);
}

void tst_MarketReplay::openProfitAtTheExitPrice_data()
{
    QTest::addColumn<int>("side");
    QTest::addColumn<QString>("mark");
    QTest::addColumn<double>("openPL");
    // Opened at the ask 4000.25 or the bid 3999.75; 50 a point.
    QTest::newRow("long at the bid") << 1 << "4002 4001.75 4002.25" << 75.0;
    // Sold at 3999.75 and bought back at the ask of 4002.25: 2.5 points lost. The long in the row
    // above gains 1.5 points, from 4000.25 to the bid of 4001.75.
    QTest::newRow("short at the ask") << -1 << "4002 4001.75 4002.25" << -125.0;
    // Without a bid the last price counts: 4002 - 4000.25 is 1.75 points.
    QTest::newRow("long without quotes at the last price") << 1 << "4002" << 87.5;
    // 4002 - 3999.75 is 2.25 points against the short.
    QTest::newRow("short without quotes at the last price") << -1 << "4002" << -112.5;
}

void tst_MarketReplay::openProfitAtTheExitPrice()
{
    QFETCH(int, side);
    QFETCH(QString, mark);
    QFETCH(double, openPL);
    openWindow();
    QAbstractItemModelTester posTester(replay->posModel(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    QVERIFY(loadScript({"4000 3999.75 4000.25", "4000 3999.75 4000.25", mark,
                        "4002 4001.5 4002.5"}));
    send(1, side, 1, std::nan(""));
    playToWall(QTime(9, 0, 1));
    // Marked on the fill's own tick: it would close at once at the other side.
    QCOMPARE(replay->accPosition(kEsContract)->openPL, -25.0);
    // Now the tick from the data row is played.
    playToWall(QTime(9, 0, 2));
    QCOMPARE(replay->accPosition(kEsContract)->openPL, openPL);
    const TradePosItem *pos = replay->accPosition(kEsContract);
    QCOMPARE(replay->posModel()->data(replay->posModel()->index(0), AccPosModel::OpenPLRole).toString(),
             TradeTexts::moneyText(pos->currFrm, pos->currName, openPL));
    QCOMPARE(replay->openSum(), openPL);
    // Open profit counts at once, while of the fees only the 1.5 for opening have been paid.
    QCOMPARE(replay->equity(), 100000.0 + openPL - 1.5);
    // The quotes move under the same last price: marked again.
    playToWall(QTime(9, 0, 3));
    // The long is valued at the new bid, 4001.5 - 4000.25 = 1.25 points; the short at the new ask,
    // 4002.5 - 3999.75 = 2.75 points.
    QCOMPARE(replay->accPosition(kEsContract)->openPL, side == 1 ? 62.5 : -137.5);
}

void tst_MarketReplay::addBracketsToPosition()
{
    openWindow();
    QVERIFY(loadScript({"4000 3999.75 4000.25", "4000 3999.75 4000", "4001 4000.75 4001",
                        "4002 4001.75 4002.25", "4002.5 4002.25 4002.75"}));
    OrderParam p;
    p.state = 1;
    p.take_profit = 16;
    p.stop_loss = 8;
    // Nothing to attach to before a position.
    hub->trading->addBrackets(window, 1, kEsContract, QStringLiteral("Replay"), &es, p);
    QCOMPARE(working(), QStringList{});
    send(1, 1, 1, std::nan(""));
    playToWall(QTime(9, 0, 1));
    // A second buy at another price, so that brackets measured from the average would differ from
    // those measured from each fill.
    send(1, 1, 2, std::nan(""));
    playToWall(QTime(9, 0, 2));
    hub->trading->addBrackets(window, 1, kEsContract, QStringLiteral("Replay"), &es, p);
    // Each fill gets its own pair, oldest first: 4000 gives 4004 and 3998 for 1 lot, 4001 gives
    // 4005 and 3999 for 2 lots.
    QCOMPARE(working(), (QStringList{"LIMIT SELL 1 4004 k21", "STOP SELL 1 3998 k31",
                                     "LIMIT SELL 2 4005 k21", "STOP SELL 2 3999 k31"}));
    // Asked again: every fill has its brackets already.
    hub->trading->addBrackets(window, 1, kEsContract, QStringLiteral("Replay"), &es, p);
    QCOMPARE(replay->orders.size(), 4);
    // A trailing stop is armed on the fills and placed once its level trades.
    OrderParam trailing;
    trailing.state = 1;
    trailing.tralling_stop = 8;
    trailing.tralling_stop_start = 2;
    hub->trading->addBrackets(window, 1, kEsContract, QStringLiteral("Replay"), &es, trailing);
    // The newest fill comes first, so at(1) is the one at 4000. 0 means armed but not placed.
    QCOMPARE(fills().at(1).trailingId, qint64(0));
    // 4002 reaches the first fill's level: its stop gives way to the trailing stop.
    playToWall(QTime(9, 0, 3));
    // The level is 8 ticks above each fill: 4002 for the first and 4003 for the second. So only
    // the first fill changes its stop, now 2 ticks above its price. Both targets stay.
    QCOMPARE(working(), (QStringList{"LIMIT SELL 1 4004 k21", "LIMIT SELL 2 4005 k21",
                                     "STOP SELL 2 3999 k31", "STOP SELL 1 4000.5 k30"}));
    QCOMPARE(fills().at(1).price, 4000.0);
    QCOMPARE(fills().at(1).trailingId, replay->orders.last().id);
}

void tst_MarketReplay::massActionsAndTheOrderLog()
{
    openWindow();
    QTemporaryDir logDir;
    // Set before the first action, because the number of entries is compared at the end.
    hub->trading->orderLogPath = logDir.filePath(QStringLiteral("order_log.txt"));
    addRow(es, kEsContract, QStringLiteral("ES H27"));
    // Before the start the order book takes nothing.
    send(3, 1, 1, 3990.0);
    QVERIFY(replay->orders.isEmpty());
    // loadScript() adds the ES row itself; without this the symbol would be in the list twice.
    replay->symbolList()->clear();
    QVERIFY(loadScript({"4000 3999.75 4000.25", "4000 3999.75 4000", "4001 4000.75 4001.25",
                        "4002 4001.75 4002.25", "4003 4002.75 4003.25"}));
    send(1, 1, 2, std::nan(""));
    send(3, 1, 1, 3990.0);
    send(3, -1, 1, 4010.0);
    playToWall(QTime(9, 0, 1));
    // The engine started on the real clock; the test's runs earlier.
    hub->trading->lastMassActionTime = hub->trading->now().addSecs(-1);
    QCOMPARE(working(), (QStringList{"LIMIT BUY 1 3990", "LIMIT SELL 1 4010"}));
    hub->trading->cancelAll(window, 1, kEsContract, &es, QStringLiteral("Replay"),
                            QStringLiteral("ES H27"), false);
    // Cancel All takes the orders on both sides but leaves the position alone: its two lots still
    // block 10000.
    QCOMPARE(working(), QStringList{});
    QCOMPARE(replay->blockedMargin(), 10000.0);
    send(3, 1, 1, 3990.0);
    // The next mass action waits for the engine's gap.
    fakeNow = fakeNow.addSecs(1);
    hub->trading->tradeOutAll(window, 1, QStringLiteral("Replay"), false);
    // Trade Out All removes the new limit and puts in one market order for the whole position.
    QCOMPARE(working(), QStringList{"MARKET SELL 2 nan"});
    playToWall(QTime(9, 0, 2));
    QCOMPARE(fills().first().price, 4000.75);
    QCOMPARE(replay->accPosition(kEsContract)->size, 0);
    QCOMPARE(replay->posModel()->rowCount(), 0);
    QCOMPARE(replay->blockedMargin(), 0.0);

    // Every action of the replay account is in the order log, as a gateway's would be.
    QFile log(hub->trading->orderLogPath);
    QVERIFY(log.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(log.readAll());
    // One before the start, three after it and one after Cancel All. The first is logged although
    // the order book did not take it: the log records what was sent.
    QCOMPARE(text.count(QLatin1String("Send Order")), 5);
    QCOMPARE(text.count(QLatin1String("Cancel All")), 1);
    QCOMPARE(text.count(QLatin1String("Trade Out All")), 1);
    QVERIFY(text.contains(QLatin1String("acc=Replay")));
}

void tst_MarketReplay::orderLogTakesTheReplaysLastTrade()
{
    openWindow();
    QTemporaryDir logDir;
    hub->trading->orderLogPath = logDir.filePath(QStringLiteral("order_log.txt"));
    // The live market of the same contract trades far away from the replayed day.
    QVERIFY(hub->tradeStream);
    // Whatever stream the hub may already have for the contract is removed, so that the one made
    // here is the only source of a live price.
    delete hub->tradeStream->symbols.take(kEsContract);
    auto *live = new SymbolStream(false, 0, 3, 0.25);
    hub->tradeStream->symbols.insert(kEsContract, live);
    TradeInfo print;
    print.id = kEsContract;
    print.tradeId = 1;
    print.price = 6031;
    print.time = fakeNow;
    // 6031 is far from every price in the script, so it can't appear in the log by chance.
    live->setLastTrade(print);
    QVERIFY(loadScript({"4000 3999.75 4000.25", "4001.5 4001.25 4001.75", "4002 4001.75 4002.25"}));
    playToWall(QTime(9, 0, 1));
    const std::unique_ptr<TradeInfo> last(replay->getLastTrade(kEsContract));
    QVERIFY(last);
    QCOMPARE(last->price, 4001.5);
    // The wanted ending of each line: the last trade of the replay, with its wall time.
    const QString expected = QStringLiteral("; Last Trade=") + TnData::priceToStr(&es, 4001.5, 0)
                             + QStringLiteral(" at ") + last->time.toUTC().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));

    send(3, 1, 1, 3990.0);
    QCOMPARE(working(), QStringList{"LIMIT BUY 1 3990"});
    hub->trading->moveOrder(window, 1, replay->orders.first().id, 3991.0, false, false);
    QCOMPARE(working(), QStringList{"LIMIT BUY 1 3991"});

    QFile log(hub->trading->orderLogPath);
    QVERIFY(log.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(log.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // One line for sending and one for moving, so both ways of writing the price are checked.
    QCOMPARE(lines.size(), 2);
    QVERIFY2(lines.at(0).contains(QLatin1String("acc=Replay")) && lines.at(0).contains(QLatin1String("Send Order")),
             qPrintable(lines.at(0)));
    QVERIFY2(lines.at(1).contains(QLatin1String("Move Order")), qPrintable(lines.at(1)));
    for (const QString &line : lines) {
        QVERIFY2(line.contains(expected), qPrintable(line));
        QVERIFY2(!line.contains(TnData::priceToStr(&es, 6031, 0)), qPrintable(line));
    }
}

void tst_MarketReplay::sameAccountAtEverySpeed()
{
    addRow(es, kEsContract, QStringLiteral("ES H27"));
    addRow(nq, kNqContract, QStringLiteral("NQ H27"));
    // Unlike the scripted tests this one plays the peer's generated market, with two symbols and
    // their books.
    replay->prop.days = 1;
    openWindow();
    window->setupMenuProc(QStringLiteral("simulator"), QString());
    QSignalSpy deals(hub->trading, &TnTrading::newDeal);

    // The busy open, from a minute before 08:30 wall time: orders every 5 minutes.
    const QDateTime from = QDateTime(kThursday, QTime(8, 29), Qt::UTC).addSecs(-qint64(kOffset) * 60);
    // Looks the row up at each call, as the last price moves on while the replay plays.
    const auto last = [&](int sid) { return replay->findRow(sid)->lastPrice; };
    // The orders of round k. Their prices come from the market at that moment, so the runs send
    // the same orders only if they have played the same ticks up to then. A first difference
    // therefore grows and can't stay hidden.
    const auto script = [&](int k) {
        // One second a round keeps the gap that the trading engine wants between actions.
        fakeNow = fakeNow.addSecs(1);
        const double e = last(kEsContract), n = last(kNqContract);
        OrderParam b;
        b.state = 1;
        // Bracket distances in ticks, a few of the market's moves wide.
        b.take_profit = 32;
        b.take_profit2 = 64;
        b.take_profit_size2 = 50;
        b.stop_loss = 48;
        b.tralling_stop = 24;
        b.tralling_stop_start = 8;
        // Six rounds go through all four settings, 0 to 3, and then 0 and 1 again.
        b.cancel_out = k % 4;
        // Each of the three groups of orders comes twice in six rounds.
        switch (k % 3) {
        case 0:
            send(1, 1, 2, std::nan(""), std::nan(""), b);
            send(3, -1, 1, n + 0.5, std::nan(""), OrderParam(), kNqContract, 1);
            send(3, 1, 1, e - 0.25, std::nan(""), b);
            break;
        case 1:
            send(3, 1, 1, e, std::nan(""), OrderParam());
            send(1, -1, 1, std::nan(""), std::nan(""), b, kNqContract);
            // A stop below the market, next to a buy limit right at the last price, so that both
            // kinds get a chance to fill.
            send(2, -1, 1, e - 1.5);
            send(5, 1, 1, n + 1, n + 1.25, OrderParam(), kNqContract);
            break;
        default:
            hub->trading->lastMassActionTime = hub->trading->now().addSecs(-1);
            hub->trading->tradeOut(window, 1, kEsContract, &es, QStringLiteral("Replay"),
                                   QStringLiteral("ES H27"), false);
            send(6, -1, 1, e + 0.5, e + 0.25);
            break;
        }
    };
    // What a run leaves behind, in a form that can be compared field by field between the speeds.
    struct Outcome
    {
        QStringList fills, trips, left;
        double fees = 0, equity = 0, closed = 0, blocked = 0;
        int deals = 0;
        // ES market fills without a comment: sends and trade-outs, but no brackets, which carry
        // one.
        int tradeOuts = 0;
    };
    // Modes 0, 1 and 2 play at speed 1, 50 and 500, mode 3 in jumps. It returns false on any
    // failure, for the caller to check.
    const auto run = [&](int mode, Outcome &out) {
        deals.clear();
        // Set again before every load: the draws have to begin at the same point, or the limits
        // would fill differently from run to run.
        replay->randomSeed = 2026;
        if (!load())
            return false;
        replay->setSpeed(1);
        replay->forward(int(replay->replayClock().secsTo(from)));
        if (!QTest::qWaitFor([&] { return !replay->isStepping(); }))
            return false;
        for (int k = 0; k < 6; ++k) {
            script(k);
            const QDateTime to = replay->replayClock().addSecs(300);
            if (mode == 3) {
                // One jump, played in slices of one tick each.
                replay->sliceMs = 0;
                // At speed 10 a jump adds one second, so 299 makes the 300 s of a round.
                replay->setSpeed(10);
                replay->forward(299);
                for (int i = 0; i < 1000000 && replay->isStepping(); ++i)
                    QCoreApplication::processEvents();
                replay->sliceMs = 20;
            } else {
                // Clock ticks of 0.1, 5 and 50 s. Each divides 300 s evenly, so all runs give
                // their orders at the very same moments.
                replay->setSpeed(mode == 0 ? 1 : mode == 1 ? 50 : 500);
                // A step longer than its time slice goes on from the event loop.
                for (int i = 0; i < 100000 && replay->replayClock() < to; ++i) {
                    replay->onTimer();
                    for (int j = 0; j < 1000000 && replay->isStepping(); ++j)
                        QCoreApplication::processEvents();
                }
            }
            if (replay->isStepping() || replay->replayClock() != to)
                return false;
        }
        // Ids count on across replays: everything else is compared.
        for (const AccTradeRecord &f : std::as_const(fills()))
            out.fills << QStringList{f.symbol, f.timeText, f.sideText, f.priceText, f.sizeText,
                                     f.plText, f.orderTypeText, f.feeText, f.comment,
                                     QString::number(f.closedQty), QString::number(f.adverse)}
                                 .join(QLatin1Char(' '));
        // The times of opening and closing and the drawdown are included, as these are the first
        // to suffer if a long step skipped over prices.
        for (const StatementPosItem &t : std::as_const(trips()))
            out.trips << QStringList{t.symbol, t.sideText, t.plText, t.pipsText, t.sizeText, t.feeText,
                                     t.openPriceText, t.closePriceText, t.openTimeText,
                                     t.closeTimeText, t.drawdownText, t.drawdownPersText}
                                 .join(QLatin1Char(' '));
        for (const TradeOrderItem &o : std::as_const(replay->orders))
            out.left << orderText(o) + QLatin1Char(' ') + o.date.toString(Qt::ISODate);
        out.fees = replay->feeSum();
        out.equity = replay->equity();
        out.closed = replay->closedSum();
        out.blocked = replay->blockedMargin();
        out.deals = int(deals.count());
        for (const AccTradeRecord &f : std::as_const(fills()))
            out.tradeOuts += f.comment.isEmpty() && f.orderType == 1 && f.contractId == kEsContract;
        // What the account shows follows from its records.
        double closed = 0, open = 0;
        // Profits are kept in the symbol's currency. NQ is in euros, so each position is converted
        // before the sums are made.
        for (const TradePosItem &p : std::as_const(replay->accPositions)) {
            closed += p.currCoeff * p.tradeBalance;
            open += p.currCoeff * p.openPL;
        }
        // The 1.0 on both sides is there because qFuzzyCompare doesn't work for values at zero.
        if (!qFuzzyCompare(1.0 + replay->equity(), 1.0 + replay->account().cash + closed + open - out.fees))
            return false;
        // Each fill has to be announced exactly once, also when many of them happen within a
        // single step.
        if (out.deals != fills().size())
            return false;
        replay->stop();
        // Checked at the end of each run, so that the next one starts from an empty account.
        return replay->orders.isEmpty() && fills().isEmpty() && replay->equity() == 100000.0;
    };
    Outcome x1, x50, x500, jump;
    QVERIFY(run(0, x1));
    QVERIFY(run(1, x50));
    QVERIFY(run(2, x500));
    QVERIFY(run(3, jump));
    // A lower bound on what happened; equal but nearly empty runs would prove nothing.
    QVERIFY2(x1.fills.size() >= 10, qPrintable(x1.fills.join(QLatin1Char('\n'))));
    QVERIFY(x1.trips.size() >= 4);
    QVERIFY(x1.fees > 0);
    // ES market fills: the two scripted buys and at least one trade-out.
    QVERIFY2(x1.tradeOuts >= 3, qPrintable(x1.fills.join(QLatin1Char('\n'))));
    // The run at normal speed is the reference for the other three.
    for (const Outcome *o : {&x50, &x500, &jump}) {
        QCOMPARE(o->fills, x1.fills);
        QCOMPARE(o->trips, x1.trips);
        QCOMPARE(o->left, x1.left);
        QCOMPARE(o->fees, x1.fees);
        QCOMPARE(o->closed, x1.closed);
        QCOMPARE(o->equity, x1.equity);
        QCOMPARE(o->blocked, x1.blocked);
        QCOMPARE(o->deals, x1.deals);
    }
}

bool tst_MarketReplay::jumpInSlices(const QTime &to)
{
    const QDateTime target = QDateTime(kThursday, to, Qt::UTC).addSecs(-qint64(kOffset) * 60);
    // Stays at 0 so that the rest of the step is sliced too; the callers set it back to 20.
    replay->sliceMs = 0;
    replay->forward(int(replay->replayClock().secsTo(target)));
    // False when the whole step fitted into the first slice, in which case there is nothing to act
    // between.
    return replay->isStepping();
}

void tst_MarketReplay::ordersBetweenSlices_data()
{
    QTest::addColumn<QStringList>("ticks");
    QTest::addColumn<QList<int>>("seconds");
    QTest::addColumn<QString>("action");
    QTest::addColumn<QTime>("jumpTo");
    QTest::addColumn<QTime>("placed");   // wall time of the order sent between the slices
    QTest::addColumn<QStringList>("filled"); // "side price time", newest first
    QTest::addColumn<QStringList>("left");
    QTest::addColumn<QByteArray>("zone"); // the machine's, empty: the suite's UTC

    const QStringList minutes{"4000 3999.75 4000.25", "4001 4000.75 4001.25",
                              "4002 4001.75 4002.25", "4003 4002.75 4003.25"};
    // The clock's target is 09:03:20 from the start, but the first slice has played just the tick
    // of 09:01. The order is dated 09:01 and fills at the ask of 09:02. Dated by the target, it
    // would miss every tick of the step.
    QTest::newRow("market order fills at the tick after it")
            << minutes << QList<int>{0, 60, 120, 180} << "market" << QTime(9, 3, 20)
            << QTime(9, 1) << QStringList{"BUY 4002.25 09:02:00"} << QStringList{} << QByteArray();
    // The times are the replay's UTC texts whatever the machine's zone.
    QTest::newRow("market order, machine in Europe/Berlin")
            << minutes << QList<int>{0, 60, 120, 180} << "market" << QTime(9, 3, 20)
            << QTime(9, 1) << QStringList{"BUY 4002.25 09:02:00"} << QStringList{}
            << QByteArray("Europe/Berlin");
    // The first slice plays the tick of 15:59, while the jump leads into the next session. The
    // order has to end at 16:00; counted from the target it would belong to Friday and live on.
    QTest::newRow("DAY order placed before the session end expires at it")
            << QStringList{"4000 3999.75 4000.25", "4001 4000.75 4001.25", "4003 4002.75 4003.25",
                           "4004 4003.75 4004.25"}
            << QList<int>{0, 25140, 28800, 28801} << "day" << QTime(17, 0, 5) << QTime(15, 59)
            << QStringList{} << QStringList{} << QByteArray();
    QTest::newRow("DAY order over the session end, machine in Europe/Berlin")
            << QStringList{"4000 3999.75 4000.25", "4001 4000.75 4001.25", "4003 4002.75 4003.25",
                           "4004 4003.75 4004.25"}
            << QList<int>{0, 25140, 28800, 28801} << "day" << QTime(17, 0, 5) << QTime(15, 59)
            << QStringList{} << QStringList{} << QByteArray("Europe/Berlin");
    // The lot is bought at 09:00:01, before the jump. The command comes after the tick of 09:01
    // and sells at the bid of 09:02, 4001.75.
    QTest::newRow("trade-out closes at the tick after it")
            << QStringList{"4000 3999.75 4000.25", "4000.5 4000.25 4000.75", "4001 4000.75 4001.25",
                           "4002 4001.75 4002.25", "4003 4002.75 4003.25"}
            << QList<int>{0, 1, 60, 120, 180} << "tradeout" << QTime(9, 3, 20) << QTime(9, 1)
            << QStringList{"SELL 4001.75 09:02:00", "BUY 4000.75 09:00:01"} << QStringList{}
            << QByteArray();
}

// A long step is played in slices with the event loop running between them; an order sent
// then takes the time of the market the window shows, not the clock's target.
void tst_MarketReplay::ordersBetweenSlices()
{
    QFETCH(QStringList, ticks);
    QFETCH(QList<int>, seconds);
    QFETCH(QString, action);
    QFETCH(QTime, jumpTo);
    QFETCH(QTime, placed);
    QFETCH(QStringList, filled);
    QFETCH(QStringList, left);
    QFETCH(QByteArray, zone);
    const QByteArray oldZone = qgetenv("TZ");
    if (!zone.isEmpty()) {
        // The C library reads the variable again only at tzset(), so both calls are needed, here
        // and when it is put back.
        qputenv("TZ", zone);
        tzset();
    }
    // Runs on every way out, including a failed check that returns early, so that later tests
    // don't inherit the zone.
    const auto restore = qScopeGuard([oldZone] {
        qputenv("TZ", oldZone);
        tzset();
    });

    openWindow();
    QVERIFY(loadScript(ticks, seconds));
    if (action == QLatin1String("tradeout")) {
        send(1, 1, 1, std::nan(""));
        playToWall(QTime(9, 0, 1));
        QCOMPARE(replay->accPosition(kEsContract)->size, 1);
    }
    // From here until the wait below the step is unfinished; the order goes in before the event
    // loop can play another slice.
    QVERIFY(jumpInSlices(jumpTo));
    if (action == QLatin1String("market")) {
        send(1, 1, 1, std::nan(""));
    } else if (action == QLatin1String("day")) {
        send(3, 1, 1, 3900.0, std::nan(""), OrderParam(), kEsContract, 1);
    } else {
        hub->trading->lastMassActionTime = hub->trading->now().addSecs(-1);
        hub->trading->tradeOut(window, 1, kEsContract, &es, QStringLiteral("Replay"),
                               QStringLiteral("ES H27"), false);
    }
    QVERIFY(replay->isStepping());
    QVERIFY(!replay->orders.isEmpty());
    // The time of the last tick played, which is what the window shows.
    QCOMPARE(replay->orders.last().date, QDateTime(kThursday, placed, Qt::UTC));
    if (action == QLatin1String("day"))
        QCOMPARE(replay->orders.last().tradeOutTime, QDateTime(kThursday, QTime(16, 0), Qt::UTC));
    // Lets the event loop play the remaining slices, in which the order fills or expires.
    QTRY_VERIFY(!replay->isStepping());
    replay->sliceMs = 20;
    QStringList got;
    for (const AccTradeRecord &f : fills())
        got << QStringLiteral("%1 %2 %3").arg(f.sideText).arg(f.price).arg(f.time.toString(QStringLiteral("hh:mm:ss")));
    QCOMPARE(got, filled);
    QCOMPARE(working(), left);
    QVERIFY(view->shown.isEmpty());
}

void tst_MarketReplay::controlsBetweenSlices_data()
{
    QTest::addColumn<QString>("control");
    QTest::newRow("Pause") << "pause";
    QTest::newRow("Stop") << "stop";
    QTest::newRow("Jump Forward") << "forward";
}

// Pause, Stop and Jump Forward given between the slices of a step are not dropped: Pause
// halts the clock and lets the step end, Stop ends it and the replay, the jump follows it.
void tst_MarketReplay::controlsBetweenSlices()
{
    QFETCH(QString, control);
    openWindow();
    QVERIFY(loadScript({"4000 3999.75 4000.25", "4000 3999.75 4000.25", "4001 4000.75 4001.25",
                        "4002 4001.75 4002.25", "4003 4002.75 4003.25", "4004 4003.75 4004.25"},
                       {0, 1, 60, 120, 180, 240}));
    // Gives stop() something to clear: a fill and an open position.
    send(1, 1, 1, std::nan(""));
    playToWall(QTime(9, 0, 30));
    QCOMPARE(fills().size(), 1);
    QVERIFY(ticking);
    // The spies start after the first fill, so the trades counted below are those of the jump
    // alone.
    QSignalSpy paused(replay, &MarketReplay::isPauseChanged);
    QSignalSpy stopped(replay, &MarketReplay::sig_stop);
    QSignalSpy played(replay, &MarketReplay::sig_NewTradeData);
    QVERIFY(jumpInSlices(QTime(9, 3, 20)));
    // The clock already stands at the step's end, 09:03:20.1, although only the tick of 09:01 has
    // been played.
    const QDateTime target = replay->replayClock();
    QCOMPARE(played.count(), 1);

    if (control == QLatin1String("pause")) {
        replay->pause();
        QVERIFY(replay->isPause());
        QCOMPARE(paused.count(), 1);
        QVERIFY(!ticking);
        // The step plays what it took on, then the replay stays paused at its clock.
        QTRY_VERIFY(!replay->isStepping());
        // The ticks of 09:01, 09:02 and 09:03. If the pause cut the step short, the clock would
        // stand past ticks that were never played.
        QCOMPARE(played.count(), 3);
        QVERIFY(replay->isPause());
        QCOMPARE(replay->replayClock(), target);
        replay->pause();
        QVERIFY(!replay->isPause());
        QVERIFY(ticking);
    } else if (control == QLatin1String("stop")) {
        // Unlike the pause this doesn't let the step end: the rest of it is dropped within the
        // call.
        replay->stop();
        QVERIFY(!replay->isStart());
        QVERIFY(!replay->isStepping());
        QCOMPARE(stopped.count(), 1);
        QVERIFY(!ticking);
        // The slice that was queued plays nothing, and the history is gone.
        for (int i = 0; i < 10; ++i)
            QCoreApplication::processEvents();
        // Still the one trade from before: a slice already queued must find nothing to play on the
        // emptied rows.
        QCOMPARE(played.count(), 1);
        QCOMPARE(fills().size(), 0);
        QVERIFY(replay->orders.isEmpty());
        QVERIFY(replay->findRow(kEsContract)->ticks.isEmpty());
        QCOMPARE(replay->equity(), 100000.0);
    } else {
        // Given while the step is unfinished, so it has to wait its turn and not replace the
        // target or be lost.
        replay->forward(60);
        QTRY_VERIFY(!replay->isStepping());
        // The jump runs from the step's end: every tick up to a minute later is played.
        QCOMPARE(replay->replayClock(), target.addMSecs(60 * 1000 + 100));
        // The three ticks of the first jump and the one of 09:04.
        QCOMPARE(played.count(), 4);
    }
    replay->sliceMs = 20;
}

// Starts a full GUI application, which the QQuickWindow views of these tests need.
QTEST_MAIN(tst_MarketReplay)
#include "tst_marketreplay.moc"
