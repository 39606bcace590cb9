// The main Market Watch under a live load: the real hub logged on to the loopback peer,
// the window's view offscreen (software rendering, about 40 rows in sight), lists of 150
// and 300 rows, 5,000 trades a second spread Zipf-like over the rows through
// TnData::sig_NewTradeData, the update tick at the default interval.
// Measured: time per trade (p50/p99), flush and frame time per tick, the longest GUI-thread
// stall (lateness of a 5 ms probe timer) and the GUI thread's own CPU time within it, which
// other processes on a loaded machine do not inflate. Goals: under 5 us per trade; no stall over 16 ms
// at 300 rows. TARNEX_BENCH_SECONDS shortens the 60 s run.
#include "backendcatalog.h"
#include "backendpeer.h"
#include "backendsources.h"
#include "hubpeertest.h"
#include "module/marketwatch/marketwatch.h"
#include "probepeer.h"
#include "streampeer.h"
#include "market/symbolinfoitem.h"
#include "testca.h"
#include "hub/tndata.h"
#include "app/tnkeys.h"
#include "tnmessage.h"
#include "app/tnqmltype.h"
#include "settings/tnsettings.h"
#include "market/tnsymbolitem.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQuickWindow>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <random>
#include <vector>

#include <time.h>

namespace {

using Clock = std::chrono::steady_clock;

// Returns a double so that callers can scale it without losing the fraction: dividing by 1e6 gives
// milliseconds, by 1000 microseconds.
double nsSince(Clock::time_point t0)
{
    return double(std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - t0).count());
}

// CPU time of the calling thread.
double threadCpuMs()
{
    // Counts only the time this thread ran on a processor, so a difference of two readings leaves
    // out the time it waited or was preempted. Both readings must come from the same thread.
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

// Picks the nearest rank and does not interpolate. With five values, p = 0.5 gives index 0.5 * 4 +
// 0.5 = 2.5, cut to 2, the middle one; p = 0.99 gives 4.46, cut to 4, the largest. The vector is
// taken by value, so sorting leaves the caller's samples in order of arrival. No samples give 0.
double percentile(std::vector<double> v, double p)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v.at(std::min(v.size() - 1, size_t(p * double(v.size() - 1) + 0.5)));
}

// Keeps the event loop turning until done() holds or ms have passed. processEvents does not sleep
// when nothing is pending, so this is a polling loop, and its own CPU time counts in whatever
// threadCpuMs measures around it. The condition is tested before the time limit, so success in the
// last pass still returns true.
bool waitFor(const std::function<bool()> &done, int ms)
{
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

struct Fixture
{
    // Declared first and so destroyed last: the directory stays until the other members are gone.
    QTemporaryDir home;
    ProbePeer probe;
    std::unique_ptr<BackendPeer> peer;
    std::unique_ptr<QQmlApplicationEngine> engine;
    std::unique_ptr<TnData> hub;
    // Borrowed from the hub's mainMarketWatch and not deleted here; null until the logon has
    // produced a window with a view and rows.
    MarketWatch *mw = nullptr;
    // Instruments with details, then (id, contract) pairs of futures for more rows.
    QList<QPair<int, int>> rowKeys;
    // Set as the very last step of the set-up. Every early return leaves it false, and liveLoad
    // then skips with an error.
    bool ready = false;
};

// Builds the fixture on the first call and hands the same one to later calls, so the runs for 150
// and 300 rows share one logon. It lives on the heap because main has to take it apart while the
// application object still exists; a static object would be destroyed only after main.
Fixture &fixture()
{
    static Fixture *f = [] {
        auto *made = new Fixture;
        // HOME, test mode and the application names decide where settings are stored, so they come
        // before the first QSettings and before the hub.
        qputenv("HOME", made->home.path().toUtf8());
        QStandardPaths::setTestModeEnabled(true);
        QCoreApplication::setOrganizationName(QStringLiteral("TarnexBench"));
        QCoreApplication::setApplicationName(QStringLiteral("bench_marketwatch"));
        TnQmlType::registerQmlTypes();
        TnKeys keys = TnKeys::defaults();
        keys.logonKeyHead = QStringLiteral("head-12-char");
        keys.logonKeyTail = QStringLiteral("tail-14-chars!");
        TnKeys::set(keys);
        if (!made->probe.listen())
            return made;
        QSettings store(QSettings::IniFormat, QSettings::UserScope,
                        QCoreApplication::organizationName(),
                        QCoreApplication::applicationName());
        store.clear();
        store.setValue(QStringLiteral("BackendHosts"), QStringList{made->probe.hostEntry()});
        store.setValue(QStringLiteral("CaFile"), TestCa::caFile());
        store.setValue(QStringLiteral("auto_run"), false);
        // Writes the values out now instead of at some later turn of the event loop, so they are
        // in place when the hub is made.
        store.sync();

        made->peer = std::make_unique<BackendPeer>();
        if (!made->peer->listen())
            return made;
        CatalogOptions options;
        options.checkLogin = false;
        installCatalog(*made->peer, options);
        StreamPeer *stream = startLocalMarketData(*made->peer);
        if (!stream)
            return made;
        // Only the benchmark's own trades reach the window.
        stream->stopFeed();
        made->engine = std::make_unique<QQmlApplicationEngine>();
        made->hub = std::make_unique<TnData>(nullptr, made->engine.get(), false);
        TnData *hub = made->hub.get();
        // Stopped before the waitFor calls below start turning the event loop.
        hub->checkTimer.stop();
        hub->soundAvailable = false;
        if (!hub->exchConnModel)
            hub->initAccounts();
        made->engine->rootContext()->setContextProperty(QStringLiteral("tndata"), hub);
        // The result is not checked: after 10 s the set-up goes on regardless, and the wait for
        // the window further down decides whether the fixture becomes usable.
        waitFor([hub] { return !hub->isProbeRunning(); }, 10000);
        hub->settings->linkPort = made->peer->port();
        hub->settings->login = QStringLiteral("demo");
        hub->settings->password = QStringLiteral("pw");
        // Stands in for the many separate loads that follow a logon: once the reply has come and
        // the hub is authorised, all parts are marked as loaded and the start is triggered by
        // hand. It has to be connected before connectToLoopbackPeer, or the reply could arrive
        // with nobody listening.
        QObject::connect(hub, &TnData::sig_BackendMessage, hub, [hub](const TnMessage &m) {
            if (m.type() != TnMessage::ocaLogonRep || !hub->isAuth)
                return;
            LogonProcState &st = hub->logonProcState;
            st.sourcesReady = st.exchConnReady = st.accountsReady = true;
            st.selfParamSeqReady = st.groupParamsReady = true;
            st.globalPropLoaded = st.globalHotkeyLoaded = st.alertPropLoaded = true;
            st.domPropLoaded = st.customColorPropLoaded = st.chartHotkeyLoaded = true;
            st.tradingDomHotkeyLoaded = st.globalLimitTemplateLoaded = true;
            st.globalLimitLoaded = st.propSaverLoaded = st.userDrawsLoaded = true;
            st.userLinesLoaded = true;
            hub->startAfterLogon();
        });
        connectToLoopbackPeer(*hub);
        // The window counts as up only when it has its view, no details request is open and at
        // least one row is in the list.
        if (!waitFor([hub] {
                auto *mw = qobject_cast<MarketWatch *>(hub->mainMarketWatch);
                return mw && mw->qmlWin && mw->detailsReqId == 0 && mw->list.count() > 0;
            }, 20000))
            return made;
        made->mw = qobject_cast<MarketWatch *>(hub->mainMarketWatch);

        // Details of every allowed instrument of the catalogue.
        QList<int> ids;
        const QJsonArray all = peercatalog::instruments();
        for (const QJsonValue &v : all) {
            const int id = v.toObject().value(QStringLiteral("id")).toInt();
            const TnSymbolItem *sym = hub->getSymbolItem(id);
            if (sym && sym->isAllow)
                ids.append(id);
        }
        int reqId = 0;
        hub->requestSymbolsInfo(ids, &reqId);
        // Waits until each instrument has a cache entry with no details request open. A timeout is
        // not fatal: the loop below passes over instruments that are still incomplete.
        waitFor([hub, ids] {
            for (int id : ids) {
                SymbolInfoItem *s = hub->symbolInfoCache.value(id, nullptr);
                if (!s || s->detailReqId != 0)
                    return false;
            }
            return true;
        }, 20000);
        // Contracts are collected apart and appended after all the instruments, so short lists
        // consist of plain instruments as far as these go. Three instruments, one of them a future
        // with four contracts including the current one, give 3 + 3 = 6 keys.
        QList<QPair<int, int>> contracts;
        for (int id : std::as_const(ids)) {
            SymbolInfoItem *s = hub->symbolInfoCache.value(id, nullptr);
            if (!s || s->detailReqId != 0)
                continue;
            made->rowKeys.append({id, 0});
            if (s->idSecType == 3) {
                for (const ContractItem &c : std::as_const(s->contracts)) {
                    if (c.id != s->currInstr)
                        contracts.append({id, c.id});
                }
            }
        }
        made->rowKeys += contracts;
        // About 40 rows in sight.
        made->mw->qmlWin->resize(1100, 40 * 22 + 120);
        made->ready = true;
        return made;
    }();
    return *f;
}

// Fills the list with rows instrument rows and waits for their quotes.
bool fillRows(Fixture &f, int rows)
{
    MarketWatch *mw = f.mw;
    // A set, because several rows can share a sid and each sid is to be released once. It must be
    // gathered before clearRows, which takes the rows away.
    QSet<int> sids;
    for (const MWSymbolRow &row : std::as_const(mw->list.rows))
        sids.insert(row.sid);
    for (int sid : std::as_const(sids))
        f.hub->UnRezEdoruStream(sid, mw->objName);
    mw->list.clearRows();
    for (int i = 0; i < rows && i < f.rowKeys.size(); ++i)
        mw->list.appendSymbolRow(f.rowKeys.at(i).first, f.rowKeys.at(i).second, QString());
    mw->resolveSymbols();
    // Both conditions are needed: the details request may be finished while quotes are still
    // awaited. False means that 20 s were not enough.
    return waitFor([mw] { return mw->detailsReqId == 0 && mw->quoteReqs.isEmpty(); }, 20000);
}

// Runs on four timers in the GUI thread: feed sends trades, tick flushes them to the view, probe
// measures lateness, and waitFor keeps the loop turning for the set time. The handlers only append
// to local vectors and maxima; percentiles are worked out after the run.
void liveLoad(benchmark::State &state)
{
    Fixture &f = fixture();
    const int rows = int(state.range(0));
    if (!f.ready || f.rowKeys.size() < rows) {
        state.SkipWithError("the peer's catalogue gives too few rows");
        return;
    }
    if (!fillRows(f, rows)) {
        state.SkipWithError("the rows got no quotes");
        return;
    }
    MarketWatch *mw = f.mw;
    TnData *hub = f.hub.get();
    // A value that is not a number reads as 0 and is raised to 1 second.
    const int seconds = qEnvironmentVariableIsSet("TARNEX_BENCH_SECONDS")
            ? qMax(1, qEnvironmentVariableIntValue("TARNEX_BENCH_SECONDS"))
            : 60;

    struct Target
    {
        int sid = 0;
        double price = 100;
        double tick = 0.01;
    };
    std::vector<Target> targets;
    // Separators and rows without instrument details get no trades. A missing or non-positive
    // price starts at 100 and a missing price step becomes 0.01, so that the random walk below
    // always has a positive start and step.
    for (const MWSymbolRow &row : std::as_const(mw->list.rows)) {
        if (row.isSeparator() || !row.info)
            continue;
        Target t;
        t.sid = row.sid;
        t.price = std::isnan(row.price) || row.price <= 0 ? 100 : row.price;
        t.tick = row.info->md > 0 ? row.info->md : 0.01;
        targets.push_back(t);
    }
    // Zipf-like: the k-th row gets a weight of 1/k.
    std::vector<double> weights;
    // With 150 targets the weights add up to about 5.59, so the first row gets some 18% of the
    // trades, near 900 a second, while the last gets about 6 a second.
    for (size_t k = 0; k < targets.size(); ++k)
        weights.push_back(1.0 / double(k + 1));
    // The fixed seed repeats the same sequence of rows and price steps in each run, which keeps
    // results comparable.
    std::mt19937 random(20240102);
    std::discrete_distribution<size_t> pick(weights.begin(), weights.end());
    std::uniform_int_distribution<int> step(-1, 1);

    std::vector<double> tradeNs;
    std::vector<double> flushMs;
    std::vector<double> frameMs;
    double maxStallMs = 0;
    // The GUI thread's CPU time in the probe gap that was busiest.
    double maxBusyMs = 0;
    // Room for all expected trades, 300,000 in 60 s, so that growing the vector does not cause
    // stalls of its own.
    tradeNs.reserve(size_t(seconds) * 5000);

    // The hub's own tick is replaced by one of the same interval that is timed.
    const int interval = hub->updateTimer.interval() > 0 ? hub->updateTimer.interval() : 100;
    hub->updateTimer.stop();
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    // Per tick: the GUI thread's CPU time in the flush, and the role updates the signalled
    // cells in view ask of their delegates (eight roles for a signal that names none), beside
    // what the same marks gave when more than a quarter of the rows changed meant one signal
    // for the whole table.
    std::vector<double> flushCpuMs;
    std::vector<double> cellUpdates;
    std::vector<double> wholeTableUpdates;
    double ticked = 0;
    // Counts the rows of from..to that are in sight. With rows 0 to 39 in view, 30..50 gives 10
    // and 45..50 gives 0. A negative first row means the view has named no range, and the whole
    // list then counts as visible.
    const auto inView = [mw](int from, int to) {
        const int first = mw->list.firstRowInView() >= 0 ? mw->list.firstRowInView() : 0;
        const int last = mw->list.firstRowInView() >= 0 ? mw->list.lastRowInView()
                                                        : mw->list.count() - 1;
        return std::max(0, std::min(to, last) - std::max(from, first) + 1);
    };
    // Runs inside the emit of the tick handler, as sender and receiver share a thread. Two columns
    // and two roles changed on three visible rows add 3 * 2 * 2 = 12.
    const auto c0 = QObject::connect(&mw->list, &QAbstractItemModel::dataChanged, &mw->list,
                                     [&](const QModelIndex &a, const QModelIndex &b,
                                         const QList<int> &roles) {
        ticked += double(inView(a.row(), b.row()) * (b.column() - a.column() + 1)
                         * (roles.isEmpty() ? 8 : int(roles.size())));
    });
    // Marks are counted before the flush and outside the timed part, so the count does not add to
    // the flush time.
    QObject::connect(&tick, &QTimer::timeout, [&] {
        int marked = 0;
        int markedInView = 0;
        for (int r = 0; r < mw->list.count(); ++r) {
            if (mw->list.rows.at(r).hasMarks()) {
                ++marked;
                markedInView += inView(r, r);
            }
        }
        const int n = mw->list.count();
        // The comparison figure: with 150 rows the limit is 150 / 4 = 37, so 38 marked rows count
        // as all visible rows, and 37 as just the marked ones in view.
        wholeTableUpdates.push_back(double((marked > n / 4 ? inView(0, n - 1) : markedInView)
                                           * MWSymbolList::kColumns * 8));
        // Cleared right before the emit, so that changes signalled between two ticks are not put
        // down to this flush.
        ticked = 0;
        const double cpu0 = threadCpuMs();
        const auto t0 = Clock::now();
        // Directly connected slots have run when emit returns, so the time covers their work;
        // anything they queue or repaint comes later and shows up in the frame times or the probe.
        emit hub->sig_UpdateData();
        flushMs.push_back(nsSince(t0) / 1e6);
        flushCpuMs.push_back(threadCpuMs() - cpu0);
        cellUpdates.push_back(ticked);
    });
    Clock::time_point frameStart;
    QQuickWindow *view = mw->qmlWin;
    // A frame is timed from the start of synchronising to the swap. Direct connections read the
    // clock at the moment of the signal, whichever thread the render loop emits it from.
    const auto c1 = QObject::connect(view, &QQuickWindow::beforeSynchronizing, view,
                                     [&] { frameStart = Clock::now(); }, Qt::DirectConnection);
    const auto c2 = QObject::connect(view, &QQuickWindow::frameSwapped, view, [&] {
        frameMs.push_back(nsSince(frameStart) / 1e6);
    }, Qt::DirectConnection);

    QTimer probe;
    probe.setTimerType(Qt::PreciseTimer);
    auto last = Clock::now();
    double lastCpu = threadCpuMs();
    QObject::connect(&probe, &QTimer::timeout, [&] {
        const auto now = Clock::now();
        const double cpu = threadCpuMs();
        // The two maxima are kept independently, so the busiest gap need not be the one with the
        // longest stall.
        maxBusyMs = std::max(maxBusyMs, cpu - lastCpu);
        lastCpu = cpu;
        // The gap since the last probe less the 5 ms it should take: a gap of 21.4 ms is a stall
        // of 16.4 ms.
        const double late =
                double(std::chrono::duration_cast<std::chrono::microseconds>(now - last).count())
                        / 1000.0
                - 5.0;
        maxStallMs = std::max(maxStallMs, late);
        last = now;
    });

    // 5,000 trades a second: due trades are sent every millisecond or so.
    QTimer feed;
    feed.setTimerType(Qt::PreciseTimer);
    QElapsedTimer run;
    qint64 sent = 0;
    QObject::connect(&feed, &QTimer::timeout, [&] {
        // The number due follows from the time elapsed, not from the count of timeouts. After 1 ms
        // five trades are due; if the thread was blocked for 16 ms, the next timeout sends 80 at
        // once, so the average rate holds.
        const qint64 due = run.nsecsElapsed() * 5000 / 1000000000;
        for (; sent < due; ++sent) {
            Target &t = targets.at(pick(random));
            // A walk of at most one step per trade that never falls below one step.
            t.price = std::max(t.tick, t.price + step(random) * t.tick);
            TradeInfo trade;
            trade.id = t.sid;
            trade.price = t.price;
            trade.volume = 1 + sent % 7;
            trade.time = QDateTime::currentDateTimeUtc();
            // The clock starts after the trade is filled in, so that reading the current time for
            // it is not charged to the window.
            const auto t0 = Clock::now();
            emit hub->sig_NewTradeData(trade);
            tradeNs.push_back(nsSince(t0));
        }
    });

    // The body must run just once, as Iterations(1) ensures: sent is not reset, while run restarts
    // from zero.
    for (auto _ : state) {
        run.start();
        // Taken afresh here so that the set-up above does not count as the first stall.
        last = Clock::now();
        lastCpu = threadCpuMs();
        tick.start(interval);
        probe.start(5);
        feed.start(1);
        waitFor([&] { return run.elapsed() >= qint64(seconds) * 1000; }, seconds * 1000 + 5000);
        feed.stop();
        probe.stop();
        tick.stop();
    }
    // These handlers refer to local variables but hang on the list and the view, which outlive
    // this function. The handlers of the local timers go away with the timers.
    QObject::disconnect(c0);
    QObject::disconnect(c1);
    QObject::disconnect(c2);
    // The hub is used again for the next row count, so it gets its own tick back.
    hub->updateTimer.start(interval);

    state.counters["trades"] = double(tradeNs.size());
    state.counters["trade_p50_us"] = percentile(tradeNs, 0.5) / 1000;
    state.counters["trade_p99_us"] = percentile(tradeNs, 0.99) / 1000;
    state.counters["flush_p50_ms"] = percentile(flushMs, 0.5);
    state.counters["flush_p99_ms"] = percentile(flushMs, 0.99);
    state.counters["frame_p50_ms"] = percentile(frameMs, 0.5);
    state.counters["frame_p99_ms"] = percentile(frameMs, 0.99);
    state.counters["flush_cpu_p50_ms"] = percentile(flushCpuMs, 0.5);
    state.counters["cell_updates_p50"] = percentile(cellUpdates, 0.5);
    state.counters["max_stall_ms"] = maxStallMs;
    state.counters["max_busy_ms"] = maxBusyMs;
    state.counters["flush_max_ms"] = flushMs.empty() ? 0 : *std::max_element(flushMs.begin(), flushMs.end());
    std::printf("rows %d: %zu trades, per trade p50 %.2f us p99 %.2f us (goal < 5 us); "
                "per tick (%d ms) flush p50 %.2f ms p99 %.2f ms max %.2f ms, frame p50 %.2f ms "
                "p99 %.2f ms (%zu frames); longest stall %.1f ms, GUI thread CPU in it at most "
                "%.1f ms (goal <= 16 ms at 300 rows, one frame)\n",
                rows, tradeNs.size(), percentile(tradeNs, 0.5) / 1000,
                percentile(tradeNs, 0.99) / 1000, interval, percentile(flushMs, 0.5),
                percentile(flushMs, 0.99),
                flushMs.empty() ? 0 : *std::max_element(flushMs.begin(), flushMs.end()),
                percentile(frameMs, 0.5), percentile(frameMs, 0.99), frameMs.size(), maxStallMs,
                maxBusyMs);
    std::printf("rows %d: flush CPU p50 %.2f ms p99 %.2f ms; role updates of cells in view per "
                "tick p50 %.0f p99 %.0f (one signal for the whole table past a quarter of the "
                "rows: p50 %.0f p99 %.0f)\n",
                rows, percentile(flushCpuMs, 0.5), percentile(flushCpuMs, 0.99),
                percentile(cellUpdates, 0.5), percentile(cellUpdates, 0.99),
                percentile(wholeTableUpdates, 0.5), percentile(wholeTableUpdates, 0.99));
    std::fflush(stdout);
}

} // namespace

// One iteration fixes the length of the run; otherwise the library would choose a repeat count
// itself.
BENCHMARK(liveLoad)->Arg(150)->Arg(300)->ArgName("rows")->Iterations(1)->Unit(benchmark::kSecond);

int main(int argc, char **argv)
{
    // The platform is chosen when QGuiApplication is constructed, so these must be set before it.
    // Values already in the environment win, which allows a run on a real display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND"))
        qputenv("QT_QUICK_BACKEND", "software");
    if (qEnvironmentVariableIsEmpty("QT_QUICK_CONTROLS_STYLE"))
        qputenv("QT_QUICK_CONTROLS_STYLE", "Basic");
    // Set in any case, so that the window's size is in real pixels: 1100 by 40 * 22 + 120 = 1000.
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Builds the fixture even if a filter let no benchmark run. The engine goes before the hub
    // because its context refers to the hub as tndata, and all of it must be gone before app is
    // destroyed.
    Fixture *f = &fixture();
    f->engine.reset();
    f->hub.reset();
    f->peer.reset();
    delete f;
    return 0;
}
