// Today's chart keeper against the loopback backend: cached day, tail request, gap fill,
// live trades and the session rollover, on a fake clock.
#include "backendpeer.h"
#include "backendtoday.h"
#include "hubpeertest.h"
#include "probepeer.h"
#include "market/symbolinfoitem.h"
#include "cache/tncache.h"
#include "hub/tndata.h"
#include "tnmessage.h"
#include "app/tnqmltype.h"
#include "settings/tnsettings.h"
#include "app/tnutils.h"
#include "stream/todaychart.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QMutexLocker>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QSignalSpy>
#include <QTest>

#include <climits>
#include <limits>
#include <memory>

namespace {

// All expected times and request strings are built on this fixed day, so the results do not depend
// on the date of the run.
const QDate kToday(2026, 12, 15);
constexpr int kId = 101;

// UTC keeps wall time, epoch seconds and the symbol's session minutes in step: minute 1440 is
// midnight UTC whatever the time zone of the machine.
QDateTime at(const QTime &t, const QDate &d = kToday)
{
    return QDateTime(d, t, Qt::UTC);
}

// One-second records, one per given time, at price 100 + i ticks.
QByteArray records(const QList<QTime> &times, qint64 volume = 1)
{
    QJsonArray arr;
    for (int i = 0; i < times.size(); ++i) {
        QJsonObject o;
        o.insert(QStringLiteral("m"), QString::number(at(times.at(i)).toSecsSinceEpoch()));
        o.insert(QStringLiteral("ms"), 0);
        // The price rises one tick per record, 100, 100.25, 100.5, so neighbouring records differ
        // in price as well as in time.
        o.insert(QStringLiteral("p"), QString::number(100 + i * 0.25));
        o.insert(QStringLiteral("v"), QString::number(volume));
        o.insert(QStringLiteral("t"), QStringLiteral("1"));
        o.insert(QStringLiteral("dt"), QStringLiteral("1"));
        o.insert(QStringLiteral("da"), QStringLiteral("1"));
        arr.append(o);
    }
    return TnUtils::ArrayToJson(arr);
}

// The gap-fill form of a trade: whole seconds go into "m" and the rest into "ms", and unlike
// records() it carries a trade id, which is what lets a fill overlap the live queue without
// counting a trade twice.
QJsonObject tradeRecord(const QDateTime &t, double price, qint64 volume, qint64 id)
{
    QJsonObject o;
    o.insert(QStringLiteral("m"), QString::number(t.toSecsSinceEpoch()));
    o.insert(QStringLiteral("ms"), t.time().msec());
    o.insert(QStringLiteral("p"), QString::number(price));
    o.insert(QStringLiteral("v"), QString::number(volume));
    o.insert(QStringLiteral("dt"), 1);
    o.insert(QStringLiteral("da"), 1);
    o.insert(QStringLiteral("id"), QString::number(id));
    return o;
}

// Builds a live trade as the hub would emit it. Both sides are 1, so a second's deltas equal its
// volume unless a test changes them. ref is the id that the gap rules compare with the backend's
// last trade id.
TradeInfo trade(const QDateTime &t, double price, qint64 volume, qint64 id, qint64 ref = -1)
{
    TradeInfo tr;
    tr.id = kId;
    tr.time = t;
    tr.price = price;
    tr.volume = volume;
    tr.tradeId = id;
    tr.refTradeId = ref;
    tr.tickSide = 1;
    tr.aggressorSide = 1;
    return tr;
}

// The -wal and -shm files belong to the SQLite database: a log left behind could bring old rows
// back or not match a new database, so all three go together. Must run while no hub has the cache
// open, which holds in init() because cleanup() has destroyed the previous one.
void removeCacheFiles()
{
    const QString path = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)
                         + QStringLiteral("/cache.db");
    for (const QString &suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
        QFile::remove(path + suffix);
}

} // namespace

// Most tests follow one pattern: register a chart, wait until the peer has logged the request,
// fill in the backend's script, release the reply with answerToday() and wait for the ready
// signal. A few call AddTrade() or SaveCache() on a local item and need no reply at all.
class tst_TodayChart : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs initTestCase() once, but init() and cleanup() around each test function and
    // each of its data rows, so a row never sees the hub, cache or request log of another.
    void initTestCase();
    void init();
    void cleanup();

    void cacheTailGapFillLiveAndRollover();
    void gapRules_data();
    void gapRules();
    void refusedRepliesDropTheRecord_data();
    void refusedRepliesDropTheRecord();
    void unreadablePayloadKeepsTheCachedDay();
    void unreadableCacheAsksForTheWholeDay();
    void droppedWhileBusyIsDeletedWithoutTail();
    void gapFillDiesWithItsRecord_data();
    void gapFillDiesWithItsRecord();
    void tradesMergeIntoSeconds();
    void secondAtTheRangeEnd();
    void printsAfterTheSessionEnd_data();
    void printsAfterTheSessionEnd();
    void hiddenVolumeFromDayTotal();
    void lastSecondIsNotCached();
    void unusedRecordsAndPendingTrades();

private:
    bool logon();
    TodayChart *keeper() const { return hub->todayChart; }
    // Looks the record up afresh on each call and gives nullptr once the keeper has dropped it, so
    // tests can wait for the removal without holding a dangling pointer.
    TodayChartItem *record() const { return keeper()->items.value(kId, nullptr); }
    // Counts over the whole log since init(), so a second day request in one test shows as 2, not
    // 1.
    int requestsOfType(int type) const;
    BackendToday::Request lastRequest(int type) const;
    void advance(int seconds);

    ProbePeer probe;
    // Declared before the hub, so the hub is destroyed first even if cleanup() did not run.
    std::unique_ptr<BackendPeer> peer;
    std::unique_ptr<TnData> hub;
    // The hub's clock reads this member through the captured this, so an assignment takes effect
    // at the next clock call without telling the hub.
    QDateTime fakeNow;
    // Records are given the address of this object, so it must outlive them, and a change to its
    // session minutes has to come before the registration that should use it.
    SymbolInfoItem symbol;
};

void tst_TodayChart::initTestCase()
{
    // Test mode and the two names decide where QStandardPaths and QSettings put their files, so
    // they are set before any path is asked for; otherwise removeCacheFiles() and the cleared
    // store could hit a real user's data.
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setOrganizationName(QStringLiteral("TarnexTest"));
    QCoreApplication::setApplicationName(QStringLiteral("tst_todaychart"));
    TnQmlType::registerStyleSingleton();
    QVERIFY(probe.listen());
    // Differs from kId (101) so that the tail request can show which id goes into "bid" and which
    // into "sid".
    symbol.id = 100;
    symbol.symbol = QStringLiteral("ES");
    symbol.idSecType = 3;
    symbol.idExch = 3;
    symbol.md = 0.25;
    symbol.isAllow = true;
    symbol.connFeed = true;
    // Minutes from midnight of the session day: 0 to 1440 makes the session the whole calendar
    // day. A start before midnight is negative.
    symbol.sessStart = 0;
    symbol.sessEnd = 1440;
}

// The order matters: settings and cache files are put into a known state first, then the peer
// listens, and only then is the hub built and logged on to the peer's port.
void tst_TodayChart::init()
{
    QSettings store(QSettings::IniFormat, QSettings::UserScope,
                    QCoreApplication::organizationName(), QCoreApplication::applicationName());
    store.clear();
    store.setValue(QStringLiteral("BackendHosts"), QStringList{probe.hostEntry()});
    store.setValue(QStringLiteral("CaFile"), TestCa::caFile());
    store.sync();
    removeCacheFiles();
    // printsAfterTheSessionEnd() changes these two, and the symbol outlives the single test, so
    // they are put back here.
    symbol.sessStart = 0;
    symbol.sessEnd = 1440;
    // The script and the request log are shared by all tests; a fresh object starts the request
    // counts at zero again.
    backendToday() = BackendToday();
    // Replies wait for answerToday(), which lets a test look at the state between request and
    // reply and put trades in between.
    backendToday().autoAnswer = false;

    fakeNow = at(QTime(14, 5));
    peer = std::make_unique<BackendPeer>();
    installToday(*peer);
    QVERIFY(peer->listen());
    hub = std::make_unique<TnData>(nullptr, nullptr, false);
    // The tests move the fake clock and then call ProcReqQueue() or ClearUnused() themselves; a
    // real timer running alongside would make the moment of these passes unpredictable.
    hub->checkTimer.stop();
    hub->clock = [this] { return fakeNow; };
    // The probe is waited out before the link settings are filled in and the logon starts, so the
    // two do not overlap.
    QTRY_VERIFY(!hub->isProbeRunning());
    hub->settings->linkPort = peer->port();
    hub->settings->login = QStringLiteral("alice");
    hub->settings->password = QStringLiteral("pw");
    hub->cache->setUserName(QStringLiteral("alice"));
    QVERIFY(keeper());
    QVERIFY(logon());
}

// The hub goes while the peer still exists, so its connection is closed from the client side
// first.
void tst_TodayChart::cleanup()
{
    hub.reset();
    peer.reset();
}

// Used by init() and again after a simulated wake, since the hub then needs a new connection.
// Returns false if the hub is not authorised within 10 s of real time; the fake clock plays no
// part in this wait.
bool tst_TodayChart::logon()
{
    connectToLoopbackPeer(*hub);
    if (!QTest::qWaitFor([this] { return hub->isAuth; }, 10000))
        return false;
    // The peer's clock is not the fake one.
    hub->serverTimeOffsetMs = 0;
    return true;
}

int tst_TodayChart::requestsOfType(int type) const
{
    int n = 0;
    for (const BackendToday::Request &r : backendToday().requests)
        n += r.type == type;
    return n;
}

// Searches from the end, so the newest request wins. Without a match it returns an empty Request,
// whose json would also lack "df"; callers therefore check requestsOfType() first.
BackendToday::Request tst_TodayChart::lastRequest(int type) const
{
    const QList<BackendToday::Request> &reqs = backendToday().requests;
    for (qsizetype i = reqs.size() - 1; i >= 0; --i) {
        if (reqs.at(i).type == type)
            return reqs.at(i);
    }
    return BackendToday::Request();
}

// The clock moves before the queue is processed, so an entry due exactly at the new time goes out
// in this pass: one due at 14:05:10 stays after advance(9) from 14:05 and leaves after a further
// advance(1).
void tst_TodayChart::advance(int seconds)
{
    fakeNow = fakeNow.addSecs(seconds);
    keeper()->ProcReqQueue();
}

void tst_TodayChart::cacheTailGapFillLiveAndRollover()
{
    const QByteArray cached = records({QTime(14, 0), QTime(14, 1), QTime(14, 3, 6)});
    // The load time is one second after the last cached record (14:03:06), and it is this time,
    // not the record's, that must come back as "df" in the tail request.
    hub->cache->SaveTodayChart(kId, kToday, at(QTime(14, 3, 7)), QString::fromUtf8(cached));
    QSignalSpy ready(hub.get(), &TnData::sig_TodayChartReady);
    QSignalSpy newSession(hub.get(), &TnData::sig_NewSession);

    keeper()->RegChart(kId, QStringLiteral("Chart_1"), &symbol);
    QVERIFY(record());
    QVERIFY(record()->busy);
    // The cached day is parsed first; then only its tail is asked for.
    QTRY_COMPARE(requestsOfType(TnMessage::ocaTick1secReq), 1);
    const QJsonObject tail = lastRequest(TnMessage::ocaTick1secReq).json;
    QCOMPARE(tail.value(QStringLiteral("df")).toString(), QStringLiteral("15/12/2026 14:03:07"));
    QCOMPARE(tail.value(QStringLiteral("bid")).toInt(), 100);
    QCOMPARE(tail.value(QStringLiteral("sid")).toInt(), kId);
    QCOMPARE(tail.value(QStringLiteral("eid")).toInt(), 3);
    QCOMPARE(record()->data.size(), 3);

    // Live trades wait while the day is not complete; the first one is 120 s after the
    // backend's last trade.
    emit hub->sig_NewTradeData(trade(at(QTime(14, 7)), 101, 2, 620, 600));
    emit hub->sig_NewTradeData(trade(at(QTime(14, 7, 1)), 101, 1, 621, 601));
    // Checked right after the emits without waiting: the keeper handles the signal within the
    // emit.
    QCOMPARE(record()->queue.size(), 2);

    BackendToday &script = backendToday();
    script.dayText = records({QTime(14, 3, 7), QTime(14, 4, 10)});
    // The reply says that the backend's last trade was 500 at 14:05:00. The first queued trade is
    // 120 s later and refers to 600, so trades between them are missing and a gap fill is due.
    script.nowDate = at(QTime(14, 5));
    script.nowTradeId = 500;
    QVERIFY(answerToday(*peer, TnMessage::ocaTick1secReq));
    QTRY_COMPARE(keeper()->gapRequests.size(), 1);
    // The day has arrived, but the chart is not announced as ready until the gap is filled.
    QCOMPARE(ready.size(), 0);
    QCOMPARE(record()->data.size(), 5);
    // The day was saved without its last second, which may still grow.
    QDateTime loadTime;
    QString text;
    QVERIFY(hub->cache->LoadTodayChart(kId, kToday, loadTime, text));
    // The load time is the start of the second left out, so the next tail request would fetch
    // 14:04:10 again in full. Of the five records in memory four are saved.
    QCOMPARE(loadTime, at(QTime(14, 4, 10)));
    QJsonArray saved;
    QVERIFY(TnUtils::JsonToArray(text.toUtf8(), &saved));
    QCOMPARE(saved.size(), 4);

    // The gap fill goes out 10 s later, once.
    advance(9);
    QCOMPARE(requestsOfType(TnMessage::ocaTradesReq), 0);
    advance(1);
    QTRY_COMPARE(requestsOfType(TnMessage::ocaTradesReq), 1);
    // Another pass after the request has left: the entry is no longer queued, so there is nothing
    // to send a second time.
    advance(1);
    const QJsonObject gap = lastRequest(TnMessage::ocaTradesReq).json;
    // The fill runs from the backend's last trade (14:05:00, id 500) to the first queued trade
    // itself (14:07:00, id 620), not to the id 600 it refers to. The upper end is included in the
    // reply below, which creates the overlap.
    QCOMPARE(gap.value(QStringLiteral("df")).toString(), QStringLiteral("15/12/2026 14:05:00"));
    QCOMPARE(gap.value(QStringLiteral("dt")).toString(), QStringLiteral("15/12/2026 14:07:00"));
    QCOMPARE(gap.value(QStringLiteral("tf")).toInteger(), 500);
    QCOMPARE(gap.value(QStringLiteral("tt")).toInteger(), 620);
    QVERIFY(keeper()->gapRequests.isEmpty());

    // The fill ends with the first queued trade: it is counted once.
    script.tradesText = TnUtils::ArrayToJson(
            {tradeRecord(at(QTime(14, 6)), 100.5, 3, 550), tradeRecord(at(QTime(14, 7)), 101, 2, 620)});
    QVERIFY(answerToday(*peer, TnMessage::ocaTradesReq));
    QTRY_COMPARE(ready.size(), 1);
    QCOMPARE(ready.first().first().toInt(), kId);
    QVERIFY(record()->ready);
    QVERIFY(record()->queue.isEmpty());
    const QList<Tick1secItem> &data = record()->data;
    // Five records of the day, one for 14:06 from the fill, one for 14:07 found in both fill and
    // queue, and one for 14:07:01 from the queue alone make eight.
    QCOMPARE(data.size(), 8);
    QCOMPARE(data.at(5).time, at(QTime(14, 6)));
    QCOMPARE(data.at(5).volume, 3);
    QCOMPARE(data.at(6).time, at(QTime(14, 7)));
    // Applying trade 620 from both sources would give volume 4 and two trades here.
    QCOMPARE(data.at(6).volume, 2);
    QCOMPARE(data.at(6).trades, 1);
    QCOMPARE(data.at(7).time, at(QTime(14, 7, 1)));

    // Live trades now go straight in.
    emit hub->sig_NewTradeData(trade(at(QTime(14, 8)), 101.25, 4, 622));
    QCOMPARE(record()->data.size(), 9);
    QCOMPARE(record()->data.last().volume, 4);

    // A trade after the session end starts the next session.
    fakeNow = at(QTime(0, 0, 5), kToday.addDays(1));
    emit hub->sig_NewTradeData(trade(fakeNow, 101, 1, 700));
    QCOMPARE(newSession.size(), 1);
    QCOMPARE(newSession.first().at(0).toInt(), kId);
    QCOMPARE(newSession.first().at(1).toBool(), false);
    // The nine seconds of the old session are gone and the trade that caused the change is the
    // first of the new one.
    QCOMPARE(record()->data.size(), 1);
    // The new session is that of 16 December, which ends at the midnight that begins the 17th,
    // hence two days after kToday.
    QCOMPARE(record()->sessionEnd, at(QTime(0, 0), kToday.addDays(2)));
    emit hub->sig_NewTradeData(trade(fakeNow.addSecs(1), 101, 1, 701));
    QCOMPARE(newSession.size(), 1);
    QCOMPARE(record()->data.size(), 2);
}

void tst_TodayChart::gapRules_data()
{
    QTest::addColumn<int>("afterSec");
    QTest::addColumn<qint64>("ref");
    QTest::addColumn<int>("dueSec");

    // The backend's last trade is 500 at 14:05:00; dueSec -1: applied without a fill.
    QTest::newRow("120 s later, newer reference") << 120 << qint64(600) << 10;
    QTest::newRow("5 s later, newer reference") << 5 << qint64(600) << 5;
    // A newer reference alone is not enough: with the queued trade this far away (15:11:40) no
    // fill is asked for and the trade is applied directly.
    QTest::newRow("4000 s later") << 4000 << qint64(600) << -1;
    QTest::newRow("same reference") << 120 << qint64(500) << -1;
    // With no time between the two trades and a reference below 500, the queued trade has no gap
    // before it.
    QTest::newRow("older reference, not earlier") << 0 << qint64(499) << -1;
}

// The queued trade is emitted before the day reply, because the gap is judged when the reply
// arrives with a trade already waiting.
void tst_TodayChart::gapRules()
{
    QFETCH(int, afterSec);
    QFETCH(qint64, ref);
    QFETCH(int, dueSec);

    QSignalSpy ready(hub.get(), &TnData::sig_TodayChartReady);
    keeper()->RegChart(kId, QStringLiteral("Chart_1"), &symbol);
    QTRY_COMPARE(requestsOfType(TnMessage::ocaTick1secReq), 1);
    // Nothing is cached, so the request has no start time and covers the whole day.
    QVERIFY(!lastRequest(TnMessage::ocaTick1secReq).json.contains(QStringLiteral("df")));
    const QDateTime q0 = at(QTime(14, 5)).addSecs(afterSec);
    emit hub->sig_NewTradeData(trade(q0, 101, 1, 900, ref));

    BackendToday &script = backendToday();
    script.dayText = records({QTime(14, 0), QTime(14, 4, 59)});
    script.nowDate = at(QTime(14, 5));
    script.nowTradeId = 500;
    QVERIFY(answerToday(*peer, TnMessage::ocaTick1secReq));
    if (dueSec < 0) {
        QTRY_COMPARE(ready.size(), 1);
        QVERIFY(keeper()->gapRequests.isEmpty());
        // Two records of the day plus the queued trade, which went in without a fill.
        QCOMPARE(record()->data.size(), 3);
        QCOMPARE(record()->data.last().time, q0);
    } else {
        QTRY_COMPARE(keeper()->gapRequests.size(), 1);
        // The delay counts from the clock at the reply, not from the trade: the first row is due
        // at 14:05:10 although its trade is at 14:07.
        QCOMPARE(keeper()->gapRequests.first().due, fakeNow.addSecs(dueSec));
        QCOMPARE(ready.size(), 0);
        QCOMPARE(record()->queue.size(), 1);
    }
}

void tst_TodayChart::refusedRepliesDropTheRecord_data()
{
    QTest::addColumn<bool>("atGapFill");
    QTest::newRow("day request") << false;
    QTest::newRow("gap fill") << true;
}

// A refusal at either stage removes the whole record instead of leaving one that can never become
// ready. In the gap-fill case this also discards a day that had already loaded.
void tst_TodayChart::refusedRepliesDropTheRecord()
{
    QFETCH(bool, atGapFill);

    QSignalSpy ready(hub.get(), &TnData::sig_TodayChartReady);
    keeper()->RegChart(kId, QStringLiteral("Chart_1"), &symbol);
    QTRY_COMPARE(requestsOfType(TnMessage::ocaTick1secReq), 1);
    BackendToday &script = backendToday();
    if (atGapFill) {
        // A trade 60 s after the backend's last one with a newer reference, there to bring about
        // the gap fill that is refused below.
        emit hub->sig_NewTradeData(trade(at(QTime(14, 6)), 101, 1, 900, 600));
        script.dayText = records({QTime(14, 0)});
        script.nowDate = at(QTime(14, 5));
        script.nowTradeId = 500;
        QVERIFY(answerToday(*peer, TnMessage::ocaTick1secReq));
        QTRY_COMPARE(keeper()->gapRequests.size(), 1);
        advance(10);
        QTRY_COMPARE(requestsOfType(TnMessage::ocaTradesReq), 1);
        script.result = 3;
        QVERIFY(answerToday(*peer, TnMessage::ocaTradesReq));
    } else {
        script.result = 2;
        QVERIFY(answerToday(*peer, TnMessage::ocaTick1secReq));
    }
    QTRY_VERIFY(!record());
    // Delivers events still queued after the removal, so that a late ready signal would be seen by
    // the check that follows.
    QCoreApplication::processEvents();
    QCOMPARE(ready.size(), 0);
    // A late answer to the cancelled request is ignored.
    script.result = 1;
    QVERIFY(answerToday(*peer, atGapFill ? TnMessage::ocaTradesReq : TnMessage::ocaTick1secReq));
    // An event that must not happen cannot be waited for, so the reply gets a short real time to
    // arrive and be ignored.
    QTest::qWait(50);
    QVERIFY(!record());
}

void tst_TodayChart::unreadablePayloadKeepsTheCachedDay()
{
    const QString cached = QString::fromUtf8(records({QTime(14, 0), QTime(14, 1), QTime(14, 2)}));
    hub->cache->SaveTodayChart(kId, kToday, at(QTime(14, 2, 30)), cached);
    QSignalSpy ready(hub.get(), &TnData::sig_TodayChartReady);
    keeper()->RegChart(kId, QStringLiteral("Chart_1"), &symbol);
    QTRY_COMPARE(requestsOfType(TnMessage::ocaTick1secReq), 1);

    BackendToday &script = backendToday();
    // JSON cut off in the middle of a value, so the reply succeeds but its text cannot be parsed.
    script.dayText = "[{\"m\":\"17";
    script.nowDate = at(QTime(14, 5));
    QVERIFY(answerToday(*peer, TnMessage::ocaTick1secReq));
    QTRY_COMPARE(ready.size(), 1);
    // The chart still becomes ready, with the three cached records and nothing from the broken
    // tail.
    QCOMPARE(record()->data.size(), 3);
    QDateTime loadTime;
    QString text;
    QVERIFY(hub->cache->LoadTodayChart(kId, kToday, loadTime, text));
    // Load time and text are both unchanged; a later load time would make the next tail request
    // skip the part that was never read.
    QCOMPARE(loadTime, at(QTime(14, 2, 30)));
    QCOMPARE(text, cached);
}

void tst_TodayChart::unreadableCacheAsksForTheWholeDay()
{
    hub->cache->SaveTodayChart(kId, kToday, at(QTime(14, 2, 30)), QStringLiteral("[{oops"));
    keeper()->RegChart(kId, QStringLiteral("Chart_1"), &symbol);
    QTRY_COMPARE(requestsOfType(TnMessage::ocaTick1secReq), 1);
    // No "df" although a load time of 14:02:30 was stored: a tail would be useless without the
    // records before it.
    QVERIFY(!lastRequest(TnMessage::ocaTick1secReq).json.contains(QStringLiteral("df")));
}

// Drops a record while its cached day is being parsed. The parse finishes later, and its
// completion must neither bring the record back nor send a tail request.
void tst_TodayChart::droppedWhileBusyIsDeletedWithoutTail()
{
    hub->cache->SaveTodayChart(kId, kToday, at(QTime(14, 1)), QString::fromUtf8(records({QTime(14, 0)})));
    keeper()->RegChart(kId, QStringLiteral("Chart_1"), &symbol);
    TodayChartItem *item = record();
    // Checked while the record exists; item is not touched again after the drop below, since it
    // may then point to freed memory.
    QVERIFY(item && item->busy);
    // The parse's completion can only arrive once control returns to the event loop.
    keeper()->UnRegChart(kId, QString(), true);
    QVERIFY(!record());
    QTest::qWait(100);
    QCOMPARE(requestsOfType(TnMessage::ocaTick1secReq), 0);
    QVERIFY(keeper()->items.isEmpty());
}

void tst_TodayChart::gapFillDiesWithItsRecord_data()
{
    QTest::addColumn<QString>("how");
    // The windows re-register at once; the new record parses the cached day, asks for the
    // whole day (the reload alert deleted the cached one) or starts over after a wake.
    QTest::newRow("stream reload, cached day parsing") << QStringLiteral("reload");
    QTest::newRow("reload alert, day requested") << QStringLiteral("alert");
    QTest::newRow("wake") << QStringLiteral("wake");
}

// Brings a record to the point where a gap fill is queued, drops it in one of three ways and
// registers the same id again. The id alone does not tell the two records apart, so the queued
// fill must go with the old one or it would act on the new.
void tst_TodayChart::gapFillDiesWithItsRecord()
{
    QFETCH(QString, how);

    keeper()->RegChart(kId, QStringLiteral("Chart_1"), &symbol);
    QTRY_COMPARE(requestsOfType(TnMessage::ocaTick1secReq), 1);
    emit hub->sig_NewTradeData(trade(at(QTime(14, 7)), 101, 2, 620, 600));
    BackendToday &script = backendToday();
    script.dayText = records({QTime(14, 0), QTime(14, 4, 59)});
    script.nowDate = at(QTime(14, 5));
    script.nowTradeId = 500;
    QVERIFY(answerToday(*peer, TnMessage::ocaTick1secReq));
    QTRY_COMPARE(keeper()->gapRequests.size(), 1);

    if (how == QLatin1String("wake")) {
        QSignalSpy resumed(hub.get(), &TnData::sig_SystemResume);
        hub->on_SystemResume();
        // The wake removes the record at once, while sig_SystemResume comes later through the
        // event loop; the logon follows that signal.
        QVERIFY(!record());
        QTRY_COMPARE(resumed.size(), 1);
        QVERIFY(logon());
    } else {
        // Without the cached day the new record has nothing to parse and sends its request
        // immediately, which is why it is not busy in this row.
        if (how == QLatin1String("alert"))
            hub->cache->DeleteTodayChart(kId);
        hub->reloadMarketData(kId);
    }
    QVERIFY(keeper()->gapRequests.isEmpty());
    QSignalSpy ready(hub.get(), &TnData::sig_TodayChartReady);
    keeper()->RegChart(kId, QStringLiteral("Chart_1"), &symbol);
    // Read directly after registering, before the event loop can deliver the end of the parse.
    const bool parsing = record()->busy;
    QCOMPARE(parsing, how != QLatin1String("alert"));
    // The old record's gap comes due while the new one may still be parsing.
    advance(10);
    QCOMPARE(record()->busy, parsing);
    // A parsing record has no request yet, so reqId is still 0; otherwise its own day request must
    // survive the pass.
    QCOMPARE(record()->reqId == 0, parsing);

    // The old record's day request and the new record's day or tail request.
    QTRY_COMPARE(requestsOfType(TnMessage::ocaTick1secReq), 2);
    QCOMPARE(requestsOfType(TnMessage::ocaTradesReq), 0);
    script.dayText = records({QTime(14, 5, 30)});
    script.nowDate = at(QTime(14, 5, 30));
    script.nowTradeId = 510;
    QVERIFY(answerToday(*peer, TnMessage::ocaTick1secReq));
    // No trades are queued for the new record, so the day reply alone makes it ready.
    QTRY_COMPARE(ready.size(), 1);
    QVERIFY(record()->ready);
    QCOMPARE(record()->data.last().time, at(QTime(14, 5, 30)));
    QCOMPARE(requestsOfType(TnMessage::ocaTradesReq), 0);
}

void tst_TodayChart::tradesMergeIntoSeconds()
{
    TodayChartItem item;
    item.id = kId;
    item.symbol = &symbol;
    // 100.01 is rounded to the 0.25 tick, 100, so this trade joins the next one. The third is in
    // the same second but at 100.25 and gets an item of its own: items are split by second and by
    // price.
    keeper()->AddTrade(&item, trade(at(QTime(10, 0, 0, 100)), 100.01, 2, 1));
    keeper()->AddTrade(&item, trade(at(QTime(10, 0, 0, 500)), 100, 3, 2));
    keeper()->AddTrade(&item, trade(at(QTime(10, 0, 0, 900)), 100.25, 1, 3));
    QCOMPARE(item.data.size(), 2);
    const Tick1secItem &first = item.data.first();
    QCOMPARE(first.time, at(QTime(10, 0)));
    // The precise time stays that of the first trade, while volume (2 + 3) and the largest trade
    // (3) take in both.
    QCOMPARE(first.preciseTime, at(QTime(10, 0, 0, 100)));
    QCOMPARE(first.price, 100.0);
    QCOMPARE(first.volume, 5);
    QCOMPARE(first.trades, 2);
    QCOMPARE(first.maxTrade, 3);
    QCOMPARE(first.deltaAggr, 5);
    QCOMPARE(item.data.last().price, 100.25);
}

// Trades of one second whose deltas pass the range (a live frame's sides are 32-bit): the
// second holds the range's ends.
void tst_TodayChart::secondAtTheRangeEnd()
{
    TodayChartItem item;
    item.id = kId;
    item.symbol = &symbol;
    // Each trade adds INT_MAX * INT_MAX, about 4.61e18, to a delta. Two still fit into 64 bits
    // (limit about 9.22e18) and the third does not, so fewer trades would not reach the end of the
    // range.
    for (int i = 0; i < 3; ++i) {
        TradeInfo t = trade(at(QTime(10, 0, 0, 100 + i)), 100, INT_MAX, i + 1);
        t.tickSide = INT_MAX;
        t.aggressorSide = -INT_MAX;
        keeper()->AddTrade(&item, t);
    }
    QCOMPARE(item.data.size(), 1);
    const Tick1secItem &second = item.data.first();
    // The volume is far from the 64-bit limit and stays exact; the deltas alone are held at the
    // ends.
    QCOMPARE(second.volume, 3 * qint64(INT_MAX));
    QCOMPARE(second.trades, 3);
    QCOMPARE(second.deltaTick, std::numeric_limits<qint64>::max());
    QCOMPARE(second.deltaAggr, std::numeric_limits<qint64>::min());
    // The largest trade carries the sign of the aggressor side, and the product of a single trade
    // fits without being cut.
    QCOMPARE(second.maxTrade, -qint64(INT_MAX) * INT_MAX);
}

void tst_TodayChart::printsAfterTheSessionEnd_data()
{
    // Milliseconds after the session end (16:00 of a 17:00-16:00 session) of each print.
    QTest::addColumn<QList<int>>("prints");
    QTest::addColumn<int>("newSessions");

    QTest::newRow("at the end") << QList<int>{0} << 0;
    // Even five minutes after the end a print stays with the old session: the time past the end
    // alone does not start a new one.
    QTest::newRow("just after the end, and more") << QList<int>{500, 30000, 59000, 300000} << 0;
    // The end is 16:00, so 3601000 ms is 17:00:01, the first second after the session's start. The
    // 500 ms print still joins the old session and disappears with it.
    QTest::newRow("next session's first print") << QList<int>{500, 3601000, 3602000} << 1;
}

void tst_TodayChart::printsAfterTheSessionEnd()
{
    QFETCH(QList<int>, prints);
    QFETCH(int, newSessions);

    // 420 minutes before midnight is 17:00 of the previous day, and 960 is 16:00 of the session
    // day itself.
    symbol.sessStart = -420;
    symbol.sessEnd = 960;
    QSignalSpy ready(hub.get(), &TnData::sig_TodayChartReady);
    QSignalSpy newSession(hub.get(), &TnData::sig_NewSession);
    keeper()->RegChart(kId, QStringLiteral("Chart_1"), &symbol);
    QCOMPARE(record()->sessionDay, kToday);
    QCOMPARE(record()->sessionEnd, at(QTime(16, 0)));
    QTRY_COMPARE(requestsOfType(TnMessage::ocaTick1secReq), 1);
    backendToday().dayText = records({QTime(14, 0), QTime(14, 4)});
    backendToday().nowDate = at(QTime(14, 5));
    QVERIFY(answerToday(*peer, TnMessage::ocaTick1secReq));
    QTRY_COMPARE(ready.size(), 1);

    const QDateTime end = at(QTime(16, 0));
    for (int i = 0; i < prints.size(); ++i) {
        // The clock follows each print, so the keeper sees it as arriving live rather than from
        // the future.
        fakeNow = end.addMSecs(prints.at(i));
        emit hub->sig_NewTradeData(trade(fakeNow, 100.5, 1, 700 + i));
    }
    QCOMPARE(newSession.size(), newSessions);
    const QList<Tick1secItem> &data = record()->data;
    QCOMPARE(data.last().preciseTime, end.addMSecs(prints.last()));
    if (newSessions == 0) {
        // The two records of the day are still there, and each print falls into a second of its
        // own.
        QCOMPARE(data.size(), 2 + prints.size());
        QCOMPARE(data.first().time, at(QTime(14, 0)));
        QCOMPARE(record()->sessionDay, kToday);
    } else {
        // Only the new session's prints are left.
        QCOMPARE(data.size(), 2);
        QCOMPARE(data.first().time, at(QTime(17, 0, 1)));
        // A session is named after the day it ends on, so 17:00:01 on the 15th already belongs to
        // the 16th.
        QCOMPARE(record()->sessionDay, kToday.addDays(1));
        QCOMPARE(record()->sessionEnd, at(QTime(16, 0), kToday.addDays(1)));
    }
}

void tst_TodayChart::hiddenVolumeFromDayTotal()
{
    TodayChartItem item;
    item.symbol = &symbol;
    TradeInfo a = trade(at(QTime(10, 0)), 100, 10, 1);
    a.totalVolume = 990;
    keeper()->AddTrade(&item, a);
    TradeInfo b = trade(at(QTime(10, 0, 0, 300)), 100, 5, 2);
    b.totalVolume = 1005;
    keeper()->AddTrade(&item, b);
    QCOMPARE(item.data.size(), 1);
    // The day total grew by 15 (990 to 1005) but the second trade accounts for 5, leaving 10
    // hidden. The first trade has no earlier total to compare with, so its 990 adds nothing.
    QCOMPARE(item.data.first().hiddenVolume, 10);
    QCOMPARE(item.data.first().totalVolume, 1005);
}

// The cut is by second, not by item: 14:03:07 holds two items, at 100 and 100.25, and both are
// left out, so one item is saved and the load time is 14:03:07.
void tst_TodayChart::lastSecondIsNotCached()
{
    TodayChartItem item;
    item.id = kId;
    item.symbol = &symbol;
    item.sessionDay = kToday;
    keeper()->AddTrade(&item, trade(at(QTime(14, 3, 6)), 100, 1, 1));
    keeper()->AddTrade(&item, trade(at(QTime(14, 3, 7)), 100, 1, 2));
    keeper()->AddTrade(&item, trade(at(QTime(14, 3, 7, 500)), 100.25, 1, 3));
    keeper()->SaveCache(&item);
    QDateTime loadTime;
    QString text;
    QVERIFY(hub->cache->LoadTodayChart(kId, kToday, loadTime, text));
    QCOMPARE(loadTime, at(QTime(14, 3, 7)));
    QJsonArray arr;
    QVERIFY(TnUtils::JsonToArray(text.toUtf8(), &arr));
    QCOMPARE(arr.size(), 1);

    // Only the growing second: nothing is stored.
    TodayChartItem single;
    // A different id, so that the row saved above cannot be found by the last check.
    single.id = kId + 1;
    single.symbol = &symbol;
    single.sessionDay = kToday;
    keeper()->AddTrade(&single, trade(at(QTime(14, 3, 7)), 100, 1, 1));
    keeper()->SaveCache(&single);
    QVERIFY(!hub->cache->LoadTodayChart(kId + 1, kToday, loadTime, text));
}

void tst_TodayChart::unusedRecordsAndPendingTrades()
{
    // Trades of an instrument without a record wait for it.
    emit hub->sig_NewTradeData(trade(at(QTime(14, 4)), 100, 7, 1));
    QCOMPARE(keeper()->pendinzEdorus.size(), 1);
    keeper()->RegChart(kId, QStringLiteral("Chart_1"), &symbol);
    QVERIFY(keeper()->pendinzEdorus.isEmpty());
    // Registration moves the waiting trade into the record's own queue, where it stays until the
    // day has loaded.
    QCOMPARE(record()->queue.size(), 1);
    backendToday().dayText = records({QTime(14, 0)});
    // The same time as the waiting trade, so there is no gap to fill and the trade is applied with
    // the day reply.
    backendToday().nowDate = at(QTime(14, 4));
    QTRY_COMPARE(requestsOfType(TnMessage::ocaTick1secReq), 1);
    QSignalSpy ready(hub.get(), &TnData::sig_TodayChartReady);
    QVERIFY(answerToday(*peer, TnMessage::ocaTick1secReq));
    QTRY_COMPARE(ready.size(), 1);
    QCOMPARE(record()->data.last().volume, 7);

    // A window closing keeps the record 1800 s; one reopening finds it ready.
    keeper()->UnRegChart(kId, QStringLiteral("Chart_1"), false);
    fakeNow = fakeNow.addSecs(1799);
    keeper()->ClearUnused();
    QVERIFY(record());
    keeper()->RegChart(kId, QStringLiteral("Chart_2"), &symbol);
    QVERIFY(record()->ready);
    // The second window is served from the kept record, so no further day request is sent.
    QCOMPARE(requestsOfType(TnMessage::ocaTick1secReq), 1);
    keeper()->UnRegChart(kId, QStringLiteral("Chart_2"), false);
    // The time runs from the closing of the second window; the 1799 s that passed after the first
    // one no longer count.
    fakeNow = fakeNow.addSecs(1801);
    keeper()->ClearUnused();
    QVERIFY(!record());

    // Pending trades go at the first clearing 20 s after the previous one.
    keeper()->lastPendingClear = fakeNow;
    TradeInfo other = trade(fakeNow, 5, 1, 1);
    // An id without a record, so the trade has to go to the pending list.
    other.id = 202;
    emit hub->sig_NewTradeData(other);
    fakeNow = fakeNow.addSecs(19);
    keeper()->ClearUnused();
    QCOMPARE(keeper()->pendinzEdorus.size(), 1);
    fakeNow = fakeNow.addSecs(1);
    keeper()->ClearUnused();
    QVERIFY(keeper()->pendinzEdorus.isEmpty());
}

// The moc output is included below because the Q_OBJECT class is declared in this source file and
// not in a header.
QTEST_MAIN(tst_TodayChart)
#include "tst_todaychart.moc"
