// Chart-data requests of the windows against the loopback backend: one request per day in
// flight, the SQLite cache of past days, the shared in-memory tick days, the replies that
// are handed on by request id and the trimming of the in-memory cache.
#include "backendchart.h"
#include "backendpeer.h"
#include "chart/data/tick1secitem.h"
#include "hubpeertest.h"
#include "probepeer.h"
#include "market/symbolinfoitem.h"
#include "cache/tncache.h"
#include "hub/tndata.h"
#include "tnmessage.h"
#include "app/tnqmltype.h"
#include "settings/tnsettings.h"
#include "app/tnutils.h"
#include "qmlerrorguard.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QMutexLocker>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include <memory>

namespace {

// The fixed "now" of the suite is built from this date, so the weekdays the tests rely on hold on
// whatever day they run: the 14th is a Monday, the 12th a Saturday and the 10th a Thursday.
const QDate kToday(2026, 12, 15); // a Tuesday
const QDate kYesterday(2026, 12, 14);

// Builds a tick day in the backend's text form: one tick per second from 09:00 UTC of kYesterday,
// with the numbers sent as strings. Tick i costs 100 + i * 0.25 and has volume 1 + i % 5, so tick
// 3 is 09:00:03 with volume 4 and tick 499 costs 224.75. Tests check parsed ticks against this
// formula, so a change here has to be carried over to them.
QString ticksJson(int count)
{
    QJsonArray ticks;
    const qint64 start = QDateTime(kYesterday, QTime(9, 0), Qt::UTC).toSecsSinceEpoch();
    for (int i = 0; i < count; ++i)
        ticks.append(QJsonObject{{QStringLiteral("m"), QString::number(start + i)},
                                 {QStringLiteral("p"), QString::number(100 + i * 0.25)},
                                 {QStringLiteral("v"), QString::number(1 + i % 5)}});
    return QString::fromUtf8(TnUtils::ArrayToJson(ticks));
}

// The path follows from the test mode and the organization and application names, so
// initTestCase() must have set them. It also has to run while no hub has the database open, which
// is why init() calls it before building one.
void removeCacheFiles()
{
    const QString path = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)
                         + QStringLiteral("/cache.db");
    // SQLite keeps recent writes in the -wal file and its index in -shm. They go together with the
    // database, so that no rows of an earlier test survive beside a new file. A file that does not
    // exist is simply skipped.
    for (const QString &suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
        QFile::remove(path + suffix);
}

} // namespace

// Drives a real TnData against a BackendPeer in the same process. init() gives a test its own
// peer, engine and logged-on hub with an empty cache. A test then puts day texts into the peer's
// BackendChart, calls requestChartData() or requestSnapshot(), and compares three views: the
// requests the peer received, the signals the hub emitted, and what the memory and SQLite caches
// hold afterwards. Time comes from fakeNow, so the rules about today, recent days and unused
// entries do not depend on the real clock.
class tst_ChartReq : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void requestJsonCarriesEveryKey_data();
    void requestJsonCarriesEveryKey();
    void joinTable_data();
    void joinTable();
    void tickDayIsSharedAndCached();
    void todayIsAlwaysAsked();
    void replyCaching_data();
    void replyCaching();
    void tickReplyWithoutRecordFails();
    void unparsableTicksAreAskedAgain();
    void tickResultsArriveOnGuiThread_data();
    void tickResultsArriveOnGuiThread();
    void profileIsCachedWhenSaved();
    void repliesReachWindowsById_data();
    void repliesReachWindowsById();
    void releaseKeepsSharedEntries();
    void trimming_data();
    void trimming();

private:
    bool logon();
    // Counts what has arrived at the peer, not what the hub has in flight; hub->chartRequests is
    // the latter. A request that was just sent shows up here only after the event loop has run,
    // hence the QTRY_ macros around it.
    int chartRequestCount() const { return chart()->chartRequests.size(); }
    // Looked up through the current peer on each call, because init() replaces the peer and a
    // stored pointer would be left dangling.
    BackendChart *chart() const { return backendChart(*peer); }

    // Listens once for the whole run, unlike the members below, which are rebuilt for each test
    // and data row.
    ProbePeer probe;
    std::unique_ptr<BackendPeer> peer;
    std::unique_ptr<QQmlApplicationEngine> engine;
    std::unique_ptr<TnData> hub;
    // The hub's clock reads this member at each call, so assigning to it moves the hub's time at
    // once.
    QDateTime fakeNow;
    // The hub's symbolInfoCache is given the address of this object, so it has to outlive the hub;
    // as a member of the test class it does.
    SymbolInfoItem symbol;
};

void tst_ChartReq::initTestCase()
{
    QmlErrorGuard::install();
    // Has to come before the first path lookup: it sends the standard locations to test
    // directories, so removeCacheFiles() cannot touch a real user's data.
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setOrganizationName(QStringLiteral("TarnexTest"));
    QCoreApplication::setApplicationName(QStringLiteral("tst_chartreq"));
    TnQmlType::registerStyleSingleton();
    QVERIFY(probe.listen());

    symbol.id = 100;
    symbol.symbol = QStringLiteral("ES");
    symbol.idSecType = 3;
    symbol.idExch = 3;
    symbol.md = 0.25;
}

// Runs before each test function and each data row. The order matters: settings and cache files
// are reset while no hub exists, the peer listens before its port is handed to the hub, and the
// logon comes last because the tests send requests right away.
void tst_ChartReq::init()
{
    // The same format, scope and names as the application's own store. It is cleared first, so
    // nothing carries over from the previous test, and synced to disk before the hub is built.
    QSettings store(QSettings::IniFormat, QSettings::UserScope,
                    QCoreApplication::organizationName(), QCoreApplication::applicationName());
    store.clear();
    store.setValue(QStringLiteral("BackendHosts"), QStringList{probe.hostEntry()});
    store.setValue(QStringLiteral("CaFile"), TestCa::caFile());
    store.sync();
    removeCacheFiles();

    // Back to noon for each test, since trimming() moves it forward.
    fakeNow = QDateTime(kToday, QTime(12, 0), Qt::UTC);
    peer = std::make_unique<BackendPeer>();
    installChart(*peer);
    chart()->generateDays = false;
    QVERIFY(peer->listen());
    engine = std::make_unique<QQmlApplicationEngine>();
    hub = std::make_unique<TnData>(nullptr, engine.get(), false);
    // With the timer stopped, nothing it drives can run between two steps of a test; trimming()
    // calls applyOptimizeTag() itself at the moments it has chosen.
    hub->checkTimer.stop();
    hub->clock = [this] { return fakeNow; };
    engine->rootContext()->setContextProperty(QStringLiteral("tndata"), hub.get());
    // The host probe is left to finish before the port and the login are set by hand.
    QTRY_VERIFY(!hub->isProbeRunning());
    hub->settings->linkPort = peer->port();
    hub->settings->login = QStringLiteral("alice");
    hub->settings->password = QStringLiteral("pw");
    // The same name as the login above, so that the tests and the hub look at one user's cached
    // days.
    hub->cache->setUserName(QStringLiteral("alice"));
    // Replies carry no symbol record; a tick day is matched to its record through this map.
    // tickReplyWithoutRecordFails() takes the entry out again.
    hub->symbolInfoCache.insert(symbol.id, &symbol);
    QVERIFY(logon());
}

// The hub was given a plain pointer to the engine, so it goes before the engine. The peer goes
// last, so the hub closes its link while the other end still exists.
void tst_ChartReq::cleanup()
{
    hub.reset();
    engine.reset();
    peer.reset();
}

// Returns a bool instead of using QVERIFY, which would leave just this function; the caller wraps
// the call, so that a failed logon ends init() itself.
bool tst_ChartReq::logon()
{
    connectToLoopbackPeer(*hub);
    if (!QTest::qWaitFor([this] { return hub->isAuth; }, 10000))
        return false;
    // The peer's clock is not the fake one.
    hub->serverTimeOffsetMs = 0;
    return true;
}

// The tick of the symbol is 0.25. A step of 0.5 is above it and is sent as "0.5"; 0.25 and 0.1 are
// not, so the key is left out, and bars drop the step even when it is 0.5. The last row passes 101
// as the symbol like the others, but in continuous mode the base id 100 is expected as "sid".
void tst_ChartReq::requestJsonCarriesEveryKey_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<double>("ts");
    QTest::addColumn<int>("contMode");
    QTest::addColumn<int>("sid");
    QTest::addColumn<QString>("tsText");
    QTest::addColumn<int>("cont");

    QTest::newRow("profile step") << 1 << 0.5 << 0 << 101 << "0.5" << 0;
    QTest::newRow("profile step equal to the tick") << 1 << 0.25 << 0 << 101 << "" << 0;
    QTest::newRow("profile step below the tick") << 1 << 0.1 << 0 << 101 << "" << 0;
    QTest::newRow("bars carry no step") << 2 << 0.5 << 0 << 101 << "" << 0;
    QTest::newRow("continuous future") << 2 << 0.0 << 1 << 100 << "" << 1;
}

void tst_ChartReq::requestJsonCarriesEveryKey()
{
    QFETCH(int, kind);
    QFETCH(double, ts);
    QFETCH(int, contMode);
    QFETCH(int, sid);
    QFETCH(QString, tsText);
    QFETCH(int, cont);

    // The peer takes the request but does not answer, so nothing but the request itself is under
    // test.
    chart()->answerCharts = false;
    int reqId = 0;
    hub->requestChartData(&symbol, 101, kYesterday, kind, 60, ts, contMode, &reqId,
                          QStringLiteral("C"), QStringLiteral("Chart_1"));
    QTRY_COMPARE(chartRequestCount(), 1);
    QVERIFY(reqId > 0);
    // The request id travels in the message, not in the JSON, whose complete key list is compared
    // below.
    QCOMPARE(peer->requestIds().last(), reqId);
    const QJsonObject json = chart()->chartRequests.first();
    // QJsonObject::keys() returns its keys sorted. The list is compared as a whole, so an extra
    // key fails the test just as a missing one does.
    QStringList keys = {"bid", "cont", "date", "eid", "ldt", "mod", "sid", "tf"};
    if (!tsText.isEmpty())
        keys.append(QStringLiteral("ts"));
    keys.sort();
    QCOMPARE(json.keys(), keys);
    QCOMPARE(json.value("bid").toInt(), 100);
    QCOMPARE(json.value("sid").toInt(), sid);
    QCOMPARE(json.value("eid").toInt(), 3);
    QCOMPARE(json.value("tf").toInt(), 60);
    QCOMPARE(json.value("date").toString(), QStringLiteral("14/12/2026"));
    QCOMPARE(json.value("cont").toInt(), cont);
    QCOMPARE(json.value("mod").toString(), QStringLiteral("C"));
    // The time is the hub's fake clock, not the machine's: noon of kToday.
    QCOMPARE(json.value("ldt").toString(), QStringLiteral("15/12/2026 12:00:00"));
    // A missing key reads as an empty string, so this one comparison also covers the rows without
    // a step.
    QCOMPARE(json.value("ts").toString(), tsText);
}

// "requests" is the number the peer has seen in the end. The first request is for kind 4 on
// kYesterday, so only the same kind one day back joins it. In the retry row the kind and the day
// are equal too, but the first request has already failed.
void tst_ChartReq::joinTable_data()
{
    QTest::addColumn<int>("secondKind");
    QTest::addColumn<int>("secondDayBack");
    QTest::addColumn<bool>("failFirst");
    QTest::addColumn<int>("requests");

    QTest::newRow("same day joins") << 4 << 1 << false << 1;
    QTest::newRow("other kind") << 2 << 1 << false << 2;
    QTest::newRow("other day") << 4 << 2 << false << 2;
    QTest::newRow("today joins too") << 4 << 0 << false << 2;
    QTest::newRow("a failure, then a retry") << 4 << 1 << true << 2;
}

void tst_ChartReq::joinTable()
{
    QFETCH(int, secondKind);
    QFETCH(int, secondDayBack);
    QFETCH(bool, failFirst);
    QFETCH(int, requests);

    // Unanswered, the first request is still in flight when the second is made; an early answer
    // would turn the join into a cache hit.
    chart()->answerCharts = false;
    QSignalSpy ready(hub.get(), &TnData::sig_ChartDataReady);
    int first = 0;
    hub->requestChartData(&symbol, 100, kYesterday, 4, 0, 0, 0, &first, QStringLiteral("C"),
                          QStringLiteral("Chart_1"));
    QTRY_COMPARE(chartRequestCount(), 1);
    if (failFirst) {
        // Code 0 is a failure. The hub has to drop the request from its table as well as report
        // it, or the second window would join a request that is already over.
        QVERIFY(chart()->answerChart(first, 0, QString()));
        QTRY_COMPARE(ready.count(), 1);
        QCOMPARE(ready.first(), (QList<QVariant>{first, QString(), 0}));
        QVERIFY(hub->chartRequests.isEmpty());
        QVERIFY(!hub->isChartDataCacheReady(100, kYesterday));
    }
    int second = 0;
    hub->requestChartData(&symbol, 100, kToday.addDays(-secondDayBack), secondKind, 0, 0, 0,
                          &second, QStringLiteral("C"), QStringLiteral("Chart_2"));
    // "today joins too": a today request is a new one because its day differs.
    QTRY_COMPARE(chartRequestCount(), requests);
    // With one expected request, the wait above succeeds at once, even if a second one is still on
    // its way. The pause gives such a request time to arrive before the count is checked again.
    QTest::qWait(50);
    QCOMPARE(chartRequestCount(), requests);
    // Joining means getting the id of the request in flight; the ids are equal exactly in the row
    // that expects a single request.
    QCOMPARE(second == first, requests == 1);
    // Counts what is still open: after a failure just the retry is, although the peer has seen two
    // requests.
    QCOMPARE(hub->chartRequests.size(), failFirst ? 1 : requests);
}

// Follows one tick day through its stages: one request shared by two windows, then a hit in memory
// for a third, then, with the memory entry gone, a reload from SQLite. The peer's count stays at 1
// throughout.
void tst_ChartReq::tickDayIsSharedAndCached()
{
    chart()->chartDays.insert(BackendChart::dayKey(100, kYesterday, 4), ticksJson(500));
    QSignalSpy ready(hub.get(), &TnData::sig_ChartDataReady);
    int a = 0;
    int b = 0;
    hub->requestChartData(&symbol, 100, kYesterday, 4, 0, 0, 0, &a, QStringLiteral("C"),
                          QStringLiteral("Chart_1"));
    // A window of another module joins as well: the "TS" in place of "C" does not make it a
    // different request.
    hub->requestChartData(&symbol, 100, kYesterday, 4, 0, 0, 0, &b, QStringLiteral("TS"),
                          QStringLiteral("TimeSales_1"));
    QCOMPARE(a, b);
    QTRY_COMPARE(ready.count(), 1);
    // For ticks the text of the signal is empty. The windows fetch the parsed items through
    // findChartDataCache(), where the text of a bar day would come in the signal itself.
    QCOMPARE(ready.first(), (QList<QVariant>{a, QString(), 1}));
    QCOMPARE(chartRequestCount(), 1);

    QList<Tick1secItem> ticksA;
    QList<Tick1secItem> ticksB;
    QVERIFY(hub->findChartDataCache(100, kYesterday, &ticksA, nullptr, QStringLiteral("Chart_1"),
                                    nullptr));
    QVERIFY(hub->findChartDataCache(100, kYesterday, &ticksB, nullptr,
                                    QStringLiteral("TimeSales_1"), nullptr));
    QCOMPARE(ticksA.size(), 500);
    QCOMPARE(ticksB.size(), 500);
    // 224.75; the last tick shows that the day arrived whole, tick 3 below that its fields are in
    // the right places.
    QCOMPARE(ticksA.at(499).price, 100 + 499 * 0.25);
    QCOMPARE(ticksA.at(3).volume, qint64(4));
    QCOMPARE(ticksA.at(3).time, QDateTime(kYesterday, QTime(9, 0, 3), Qt::UTC));

    // A third window gets the parsed day at once, without a request.
    int c = 0;
    hub->requestChartData(&symbol, 100, kYesterday, 4, 0, 0, 0, &c, QStringLiteral("C"),
                          QStringLiteral("Chart_3"));
    // Compared without waiting: on a hit in memory the signal is emitted before requestChartData()
    // returns, so a window must be ready for the answer inside its own call.
    QCOMPARE(ready.count(), 2);
    QCOMPARE(ready.last(), (QList<QVariant>{c, QString(), 1}));

    // Once every window is gone, the day comes from SQLite: parsed again, not asked for.
    bool stored = false;
    // The row may be written after the ready signal, so it is polled for before the memory entry
    // goes. The comma expression loads first and then tests the flag; the inner parentheses keep
    // the macro from taking it as two arguments.
    QTRY_VERIFY((hub->cache->LoadChartData(100, kYesterday, 4, 0, stored, 0), stored));
    hub->releaseChartDataCache(QStringLiteral("Chart_1"));
    hub->releaseChartDataCache(QStringLiteral("TimeSales_1"));
    hub->releaseChartDataCache(QStringLiteral("Chart_3"));
    QVERIFY(hub->chartDataCache.isEmpty());
    int d = 0;
    hub->requestChartData(&symbol, 100, kYesterday, 4, 0, 0, 0, &d, QStringLiteral("C"),
                          QStringLiteral("Chart_4"));
    // Here a wait is needed again, since a day from SQLite is parsed anew and its signal comes
    // later.
    QTRY_COMPARE(ready.count(), 3);
    QCOMPARE(ready.last(), (QList<QVariant>{d, QString(), 1}));
    QList<Tick1secItem> ticksD;
    QVERIFY(hub->findChartDataCache(100, kYesterday, &ticksD, nullptr, QString(), nullptr));
    QCOMPARE(ticksD.size(), 500);
    QTest::qWait(50);
    QCOMPARE(chartRequestCount(), 1);
}

void tst_ChartReq::todayIsAlwaysAsked()
{
    // Bars (kind 2) are passed on as text, so a short made-up array is enough.
    chart()->chartDays.insert(BackendChart::dayKey(100, kToday, 2), QStringLiteral("[[1,2,3]]"));
    QSignalSpy ready(hub.get(), &TnData::sig_ChartDataReady);
    for (int i = 1; i <= 2; ++i) {
        int reqId = 0;
        hub->requestChartData(&symbol, 100, kToday, 2, 60, 0, 0, &reqId, QStringLiteral("C"),
                              QStringLiteral("Chart_1"));
        QTRY_COMPARE(ready.count(), i);
        QCOMPARE(ready.last(), (QList<QVariant>{reqId, QStringLiteral("[[1,2,3]]"), 1}));
        QCOMPARE(chartRequestCount(), i);
    }
    // Starts as true, so the check below passes only if the load really reports a miss.
    bool found = true;
    hub->cache->LoadChartData(100, kToday, 2, 60, found, 0);
    QVERIFY2(!found, "a growing day was cached");
}

// Noon of 15 December decides the rows. An empty Thursday five days back is not stored, so it is
// asked for again; an empty Saturday, or a Tuesday 21 days back, is accepted as final and stored.
// A day with data is stored unless it is today.
void tst_ChartReq::replyCaching_data()
{
    QTest::addColumn<QDate>("day");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("cached");

    QTest::newRow("empty, recent weekday") << QDate(2026, 12, 10) << "[]" << false;
    QTest::newRow("empty, Saturday") << QDate(2026, 12, 12) << "[]" << true;
    QTest::newRow("empty, three weeks back") << QDate(2026, 11, 24) << "[]" << true;
    QTest::newRow("data, yesterday") << kYesterday << "[[1,2]]" << true;
    QTest::newRow("data, today") << kToday << "[[1,2]]" << false;
}

void tst_ChartReq::replyCaching()
{
    QFETCH(QDate, day);
    QFETCH(QString, text);
    QFETCH(bool, cached);

    chart()->chartDays.insert(BackendChart::dayKey(100, day, 2), text);
    QSignalSpy ready(hub.get(), &TnData::sig_ChartDataReady);
    int reqId = 0;
    hub->requestChartData(&symbol, 100, day, 2, 60, 0, 0, &reqId, QStringLiteral("C"),
                          QStringLiteral("Chart_1"));
    QTRY_COMPARE(ready.count(), 1);
    QCOMPARE(ready.first(), (QList<QVariant>{reqId, text, 1}));
    QVERIFY(hub->chartRequests.isEmpty());
    // Read once without waiting: by the time the signal for a bar day has arrived, its row is
    // already readable.
    bool found = false;
    const QString stored = hub->cache->LoadChartData(100, day, 2, 60, found, 0);
    QCOMPARE(found, cached);
    if (cached)
        QCOMPARE(stored, text);
}

// The ticks are valid and the request is given the symbol itself; just the entry in
// symbolInfoCache is missing. The reply must still end the request with code 0, so that the window
// does not wait for ever.
void tst_ChartReq::tickReplyWithoutRecordFails()
{
    hub->symbolInfoCache.remove(symbol.id);
    chart()->chartDays.insert(BackendChart::dayKey(100, kYesterday, 4), ticksJson(3));
    QSignalSpy ready(hub.get(), &TnData::sig_ChartDataReady);
    int reqId = 0;
    hub->requestChartData(&symbol, 100, kYesterday, 4, 0, 0, 0, &reqId, QStringLiteral("C"),
                          QStringLiteral("Chart_1"));
    QTRY_COMPARE(ready.count(), 1);
    QCOMPARE(ready.first(), (QList<QVariant>{reqId, QString(), 0}));
}

void tst_ChartReq::unparsableTicksAreAskedAgain()
{
    // Valid as a reply but not as JSON, so the failure arises in the hub's parsing and not in the
    // peer's result code.
    chart()->chartDays.insert(BackendChart::dayKey(100, kYesterday, 4), QStringLiteral("{oops"));
    QSignalSpy ready(hub.get(), &TnData::sig_ChartDataReady);
    int first = 0;
    hub->requestChartData(&symbol, 100, kYesterday, 4, 0, 0, 0, &first, QStringLiteral("C"),
                          QStringLiteral("Chart_1"));
    QTRY_COMPARE(ready.count(), 1);
    QCOMPARE(ready.first(), (QList<QVariant>{first, QString(), 0}));
    QVERIFY(!hub->isChartDataCacheReady(100, kYesterday));

    // The damaged day is not kept: the next ask goes to the backend again.
    bool found = true;
    hub->cache->LoadChartData(100, kYesterday, 4, 0, found, 0);
    QVERIFY(!found);
    // Replaces the damaged text under the same key; the second request can succeed only if the hub
    // really goes back to the backend.
    chart()->chartDays.insert(BackendChart::dayKey(100, kYesterday, 4), ticksJson(2));
    int second = 0;
    hub->requestChartData(&symbol, 100, kYesterday, 4, 0, 0, 0, &second, QStringLiteral("C"),
                          QStringLiteral("Chart_1"));
    QTRY_COMPARE(chartRequestCount(), 2);
    // A fresh id shows that this is a new request and not a late join to the failed one.
    QVERIFY(second != first);
    QTRY_COMPARE(ready.count(), 2);
    QCOMPARE(ready.last(), (QList<QVariant>{second, QString(), 1}));
    QTRY_VERIFY((hub->cache->LoadChartData(100, kYesterday, 4, 0, found, 0), found));
}

// Both outcomes are covered, because success and failure could be emitted from different places.
void tst_ChartReq::tickResultsArriveOnGuiThread_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("code");
    QTest::newRow("parsed") << ticksJson(3) << 1;
    QTest::newRow("unparsable") << QStringLiteral("{oops") << 0;
}

// The tick day is parsed on the pool; a receiver connected directly still runs on the GUI
// thread, as with every other reply.
void tst_ChartReq::tickResultsArriveOnGuiThread()
{
    QFETCH(QString, text);
    QFETCH(int, code);
    chart()->chartDays.insert(BackendChart::dayKey(100, kYesterday, 4), text);
    QList<QThread *> threads;
    QList<int> codes;
    // Declared after the two lists that the lambda refers to, so it is destroyed first and the
    // connection ends before they do.
    QObject receiver;
    // A direct connection runs the lambda in the thread that emits, so currentThread() names the
    // emitter. A queued one would move the call to the receiver's thread and the check would pass
    // regardless.
    connect(
            hub.get(), &TnData::sig_ChartDataReady, &receiver,
            [&threads, &codes](int, const QString &, int result) {
                threads << QThread::currentThread();
                codes << result;
            },
            Qt::DirectConnection);
    int reqId = 0;
    hub->requestChartData(&symbol, 100, kYesterday, 4, 0, 0, 0, &reqId, QStringLiteral("C"),
                          QStringLiteral("Chart_1"));
    QTRY_COMPARE(codes.size(), 1);
    QCOMPARE(codes.first(), code);
    QCOMPARE(threads.first(), QCoreApplication::instance()->thread());
}

// A saved profile goes through three cases: asked for and answered, repeated from the cache, and
// failed. Its answers come by sig_UserDataRep with id, text, message type and code, not by the
// chart signal.
void tst_ChartReq::profileIsCachedWhenSaved()
{
    const QDate from(2026, 12, 1);
    const QDate to(2026, 12, 11);
    chart()->profiles.insert(BackendChart::profileKey(100, from, to), QStringLiteral("[[5]]"));
    QSignalSpy replies(hub.get(), &TnData::sig_UserDataRep);
    int reqId = 0;
    hub->requestSnapshot(&symbol, 100, from, to, 0, 0.25, true, &reqId, 0);
    QTRY_COMPARE(replies.count(), 1);
    QCOMPARE(replies.first(), (QList<QVariant>{reqId, QStringLiteral("[[5]]"),
                                               int(TnMessage::ocaCustomProfileRep), 1}));
    const QJsonObject json = chart()->profileRequests.first();
    QCOMPARE(json.keys(), (QStringList{"base_id", "cont", "eid", "from", "save", "sid", "to", "ts"}));
    // The step is sent although it equals the tick, unlike in a chart request, where a step of
    // 0.25 is left out.
    QCOMPARE(json.value("ts").toString(), QStringLiteral("0.25"));
    QCOMPARE(json.value("from").toString(), QStringLiteral("01/12/2026"));
    QCOMPARE(json.value("save").toBool(), true);

    // The same profile again: from the cache, before the call returns.
    int again = 0;
    hub->requestSnapshot(&symbol, 100, from, to, 0, 0.25, true, &again, 0);
    // The count is right without a wait, as with a tick day that is already in memory.
    QCOMPARE(replies.count(), 2);
    QCOMPARE(replies.last(), (QList<QVariant>{again, QStringLiteral("[[5]]"),
                                              int(TnMessage::ocaCustomProfileRep), 1}));
    QCOMPARE(chart()->profileRequests.size(), 1);

    // A failed profile is forgotten.
    chart()->chartResult = 0;
    int failed = 0;
    hub->requestSnapshot(&symbol, 100, from.addDays(1), to, 0, 0.25, true, &failed, 0);
    QTRY_COMPARE(replies.count(), 3);
    QCOMPARE(replies.last(), (QList<QVariant>{failed, QString(),
                                              int(TnMessage::ocaCustomProfileRep), 0}));
    QVERIFY(hub->chartRequests.isEmpty());
}

// The code handed to the window is the number in the result field, or -1 if the message has no
// such field. A window can so tell "no result given" from a failure, which is 0.
void tst_ChartReq::repliesReachWindowsById_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("resultField");
    QTest::addColumn<int>("resCode");

    QTest::newRow("320 without a result") << int(TnMessage::ocaMarketWatchRep) << "" << -1;
    QTest::newRow("357 with a result") << int(TnMessage::ocaSysNewsRep) << "2" << 2;
    // A failed contract-details reply is passed on as failed, not as success.
    QTest::newRow("387 with result 0") << int(TnMessage::ocaContrSpecRep) << "0" << 0;
    // Option interest and DoM history come back under the request's own type.
    QTest::newRow("403 option interest") << int(TnMessage::ocaOptOiReq) << "1" << 1;
    QTest::newRow("404 DoM history") << int(TnMessage::ocaTodayDoMReq) << "1" << 1;
}

void tst_ChartReq::repliesReachWindowsById()
{
    QFETCH(int, type);
    QFETCH(QString, resultField);
    QFETCH(int, resCode);

    // The peer sends the message unasked and no request with id 77 was made: the hub passes it on
    // with its id, and it is for the windows to recognise their own.
    QSignalSpy replies(hub.get(), &TnData::sig_UserDataRep);
    TnMessage m;
    m.setType(type);
    m.addInt(TnMessage::ocfReqId, 77);
    m.addString(TnMessage::ocfText, QStringLiteral("{\"a\":1}"));
    if (!resultField.isEmpty())
        m.addString(TnMessage::ocfResultCode, resultField);
    QVERIFY(peer->lastLink()->send(m));
    QTRY_COMPARE(replies.count(), 1);
    QCOMPARE(replies.first(), (QList<QVariant>{77, QStringLiteral("{\"a\":1}"), type, resCode}));
}

// Two checks in one test: first the argument order of sig_ChartOCHLNow, then that a shared tick
// day stays in memory until the last of its windows has released it.
void tst_ChartReq::releaseKeepsSharedEntries()
{
    QSignalSpy bars(hub.get(), &TnData::sig_ChartOCHLNow);
    TnMessage now;
    now.setType(TnMessage::ocaChartOCHLNowRep);
    now.addInt(TnMessage::ocfReqId, 9);
    now.addInt(TnMessage::ocfResultCode, 1);
    now.addDateTime(TnMessage::ocfNowDate, QDateTime(kToday, QTime(11, 59, 58), Qt::UTC));
    // Larger than 32 bits can hold (4294967295 at most), so an id cut short on the way would be
    // noticed.
    now.addInt64(TnMessage::ocfNowTradeId, 1234567890123LL);
    now.addString(TnMessage::ocfText, QStringLiteral("[1]"));
    QVERIFY(peer->lastLink()->send(now));
    QTRY_COMPARE(bars.count(), 1);
    QCOMPARE(bars.first().at(0).toInt(), 9);
    QCOMPARE(bars.first().at(1).toInt(), 1);
    QCOMPARE(bars.first().at(2).toString(), QStringLiteral("[1]"));
    QCOMPARE(bars.first().at(3).toDateTime(), QDateTime(kToday, QTime(11, 59, 58), Qt::UTC));
    QCOMPARE(bars.first().at(4).toLongLong(), 1234567890123LL);

    chart()->chartDays.insert(BackendChart::dayKey(100, kYesterday, 4), ticksJson(10));
    QSignalSpy ready(hub.get(), &TnData::sig_ChartDataReady);
    int a = 0;
    int b = 0;
    hub->requestChartData(&symbol, 100, kYesterday, 4, 0, 0, 0, &a, QStringLiteral("C"),
                          QStringLiteral("Chart_1"));
    hub->requestChartData(&symbol, 100, kYesterday, 4, 0, 0, 0, &b, QStringLiteral("C"),
                          QStringLiteral("Chart_2"));
    QCOMPARE(a, b);
    QTRY_COMPARE(ready.count(), 1);
    // The joining window is a user of the day too.
    hub->releaseChartDataCache(QStringLiteral("Chart_1"));
    QVERIFY(hub->isChartDataCacheReady(100, kYesterday));
    hub->releaseChartDataCache(QStringLiteral("Chart_2"));
    // Looks at memory alone; the day may well be in SQLite by now, which does not make it ready
    // for a window.
    QVERIFY(!hub->isChartDataCacheReady(100, kYesterday));
    QVERIFY(hub->chartDataCache.isEmpty());
}

// The rows lie on both sides of the time limits: for "m" it is between 2 and 4 minutes unused, for
// "p" between 4 and 31.
void tst_ChartReq::trimming_data()
{
    QTest::addColumn<QString>("optimizeTag");
    QTest::addColumn<int>("minutesUnused");
    QTest::addColumn<bool>("kept");

    QTest::newRow("m, 4 minutes unused") << "m" << 4 << false;
    QTest::newRow("m, 2 minutes unused") << "m" << 2 << true;
    QTest::newRow("p, 4 minutes unused") << "p" << 4 << true;
    QTest::newRow("p, 31 minutes unused") << "p" << 31 << false;
}

// Chart_1 is not released here, so a day is dropped by its time unused or by the budget even while
// a window is registered for it.
void tst_ChartReq::trimming()
{
    QFETCH(QString, optimizeTag);
    QFETCH(int, minutesUnused);
    QFETCH(bool, kept);

    hub->globalProp.setString(QStringLiteral("OptimizeTag"), optimizeTag);
    chart()->chartDays.insert(BackendChart::dayKey(100, kYesterday, 4), ticksJson(10));
    QSignalSpy ready(hub.get(), &TnData::sig_ChartDataReady);
    int reqId = 0;
    hub->requestChartData(&symbol, 100, kYesterday, 4, 0, 0, 0, &reqId, QStringLiteral("C"),
                          QStringLiteral("Chart_1"));
    QTRY_COMPARE(ready.count(), 1);

    // The day was last used at noon; with 4 minutes the trimming sees 12:04.
    fakeNow = fakeNow.addSecs(minutesUnused * 60);
    hub->applyOptimizeTag();
    QCOMPARE(hub->isChartDataCacheReady(100, kYesterday), kept);

    // Within 11 s of the last trimming nothing is dropped, even over the budget.
    if (kept) {
        // With a limit of 0 the one cached day is over the budget, so from here on just the pause
        // between two trimmings can keep it.
        hub->chartCacheLimit = 0;
        fakeNow = fakeNow.addSecs(5);
        hub->applyOptimizeTag();
        QVERIFY(hub->isChartDataCacheReady(100, kYesterday));
        // 5 + 7 = 12 seconds after the first trimming, just past the 11, so the budget applies
        // now.
        fakeNow = fakeNow.addSecs(7);
        hub->applyOptimizeTag();
        QVERIFY2(!hub->isChartDataCacheReady(100, kYesterday), "over the budget, yet kept");
    }
}

QTEST_MAIN(tst_ChartReq)
#include "tst_chartreq.moc"
