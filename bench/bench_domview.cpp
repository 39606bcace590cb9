// The DoM window with its real document shown offscreen (software backend, about 40 rows
// by 21 columns in view) under the busy generated feed, in real time: the longest stall of
// the GUI thread, as the lateness of a 5 ms probe timer, and the CPU time per second of feed.
// The growth case grows the ladder to 6,000 rows at once after the view stands, five times in
// windows of their own; goal: drawn within 16 ms every time.
#include "module/tradingdom/tradingdom.h"
#include "probepeer.h"
#include "streampeer.h"
#include "market/symbolinfoitem.h"
#include "stream/symbolstream.h"
#include "testca.h"
#include "hub/tndata.h"
#include "app/tnkeys.h"
#include "app/tnqmltype.h"
#include "stream/tradestream.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQuickWindow>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

constexpr int Instrument = 4242;
constexpr double Tick = 0.25;
constexpr int FeedSeconds = 10;
constexpr int ProbeMs = 5;
// The probe leaves out the first second, which builds the ladder and the view.
constexpr int ProbeFromMs = 1000;
constexpr int GrowAfterMs = 1500;
constexpr double GrowGoalMs = 16;

// The grown ladder's times to be drawn, over the repetitions of the growth case.
std::vector<double> &grownDrawnMs()
{
    static std::vector<double> all;
    return all;
}

// CPU time of the calling (GUI) thread.
double cpuSeconds()
{
    rusage u {};
    getrusage(RUSAGE_THREAD, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec)
            + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// The hub made once: its probe goes to a local peer, it logs on nowhere.
struct Hub
{
    QTemporaryDir home;
    ProbePeer probe;
    std::unique_ptr<QQmlApplicationEngine> engine;
    std::unique_ptr<TnData> hub;
};

Hub &theHub()
{
    static Hub *h = [] {
        auto *made = new Hub;
        qputenv("HOME", made->home.path().toUtf8());
        QStandardPaths::setTestModeEnabled(true);
        QCoreApplication::setOrganizationName(QStringLiteral("TarnexBench"));
        QCoreApplication::setApplicationName(QStringLiteral("bench_domview"));
        TnQmlType::registerQmlTypes();
        TnKeys::set(TnKeys::defaults());
        made->probe.listen();
        QSettings store(QSettings::IniFormat, QSettings::UserScope,
                        QCoreApplication::organizationName(), QCoreApplication::applicationName());
        store.clear();
        store.setValue(QStringLiteral("BackendHosts"), QStringList{made->probe.hostEntry()});
        store.setValue(QStringLiteral("CaFile"), TestCa::caFile());
        store.setValue(QStringLiteral("auto_run"), false);
        store.sync();
        made->engine = std::make_unique<QQmlApplicationEngine>();
        made->hub = std::make_unique<TnData>(nullptr, made->engine.get(), false);
        made->hub->checkTimer.stop();
        made->hub->updateTimer.stop();
        made->hub->soundAvailable = false;
        if (!made->hub->exchConnModel)
            made->hub->initAccounts();
        made->engine->rootContext()->setContextProperty(QStringLiteral("tndata"), made->hub.get());
        return made;
    }();
    return *h;
}

void domView(benchmark::State &state)
{
    const int tickMs = int(state.range(0));
    const int ladderRows = int(state.range(1));
    Hub &h = theHub();
    TnData *hub = h.hub.get();

    SymbolInfoItem sym;
    sym.id = Instrument;
    sym.symbol = sym.symbolUpper = QStringLiteral("ES");
    sym.md = Tick;
    sym.idSecType = 3;
    sym.idExch = 3;
    sym.withDom = true;
    QDateTime now = QDateTime::currentDateTimeUtc();
    auto *symStream = new SymbolStream(true, 7000, 3, Tick);
    symStream->domSubscribed = true;
    delete hub->tradeStream->symbols.take(Instrument);
    hub->tradeStream->symbols.insert(Instrument, symStream);

    StreamPeer peer;
    StreamPeer::FeedInstrument spec;
    spec.price = 4000;
    spec.tick = Tick;
    spec.tradesPerSecond = 5000;
    spec.domLevels = 50;
    spec.domPerSecond = 600;
    peer.setFeedInstrument(Instrument, spec);
    peer.subscribe(Instrument, true);

    // The controller as the hub makes it, its document created here (no main window).
    TnBaseWin *page = nullptr;
    hub->runComponent(QStringLiteral("TradingDoM"), &page, true);
    auto *win = qobject_cast<TradingDoM *>(page);
    if (!win) {
        state.SkipWithError("no DoM controller");
        return;
    }
    QQmlComponent component(h.engine.get(), QUrl(QStringLiteral("qrc:/qml/module/TradingDoM.qml")));
    std::unique_ptr<QObject> doc(component.createWithInitialProperties(
            {{QStringLiteral("objectName"), win->objName}}));
    auto *view = qobject_cast<QQuickWindow *>(doc.get());
    if (!view || win->qmlWin != view) {
        state.SkipWithError(qPrintable(component.errorString()));
        return;
    }
    view->resize(1700, 1060);
    view->show();
    win->symbol = &sym;
    win->prop.idAcc = 5;
    win->prop.idBaseSymbol = Instrument;
    win->prop.autoCenter = true;
    win->symbolId = Instrument;
    win->priceStep = Tick;
    win->applied = true;
    win->domWanted = true;
    for (const QString &key : TnBaseProp::tradingDoMColumnKeys())
        win->columnVisible.setBool(key, true);
    win->readColumnVisibility();
    win->adjustColSize(QString());

    // The history columns filled once the ladder stands: one reply of 801 prices around the
    // first trade for each of them.
    bool historyFilled = false;
    const auto fillHistory = [&] {
        historyFilled = true;
        QString text = QStringLiteral("[");
        for (int i = -400; i <= 400; ++i) {
            if (i > -400)
                text += QLatin1Char(',');
            text += QStringLiteral("{\"p\":\"%1\",\"v\":\"%2\"}")
                            .arg(win->lastPrice + i * Tick, 0, 'f', 2)
                            .arg(1 + std::abs(i * 37) % 300);
        }
        text += QLatin1Char(']');
        const QDate day = now.date().addDays(-1);
        win->symbolDate = now.date();
        win->lastDayDate = win->weekFrom = win->lastWeekFrom = win->lastWeekTo = day;
        int id = 900000;
        for (auto period : {TradingDoM::HistLastDay, TradingDoM::HistWeek, TradingDoM::HistLastWeek}) {
            win->historyReqIds[period] = ++id;
            win->slot_ChartDataReady(id, text, 1);
        }
        for (auto period : {TradingDoM::HistMonth, TradingDoM::HistLastMonth, TradingDoM::HistContract}) {
            win->historyReqIds[period] = ++id;
            win->slot_UserDataRep(id, text, 0, 1);
        }
    };

    // The growth of the ladder by thousands of rows at once: its own time, and the time until
    // the grown ladder was first drawn. It waits for the view to stand (GrowAfterMs), so that
    // the stall probe, which leaves out the start, sees it.
    double growMs = -1;
    double growShownMs = -1;
    qint64 grownAtMs = -1;
    QElapsedTimer growClock;
    QElapsedTimer runClock;
    TradeStream::Hooks hooks;
    hooks.newTrade = [&](const TradeInfo &trade) {
        win->slot_NewTrade(trade);
        if (ladderRows > TradingDoM::LadderRows && win->p_DataModel.rowCount() == TradingDoM::LadderRows
            && runClock.isValid() && runClock.elapsed() > GrowAfterMs) {
            grownAtMs = runClock.elapsed();
            growClock.start();
            win->extendLadder(win->p_DataModel.rows.first().price
                              + (ladderRows - TradingDoM::LadderRows - 100) * Tick);
            growMs = growClock.nsecsElapsed() / 1e6;
            win->fullRefresh = true;
        }
        if (!historyFilled && win->ladderReady)
            fillHistory();
    };
    hooks.newDoM = [&](int id) { win->slot_NewDoM(id); };
    hub->tradeStream->setHooks(hooks);

    double worstMs = 0;
    double updateMs = 0, updateMax = 0, feedMs = 0;
    double cpu = 0;
    int resets = 0;
    QObject::connect(&win->p_DataModel, &QAbstractItemModel::modelReset, [&] { ++resets; });
    int frames = 0;
    QObject::connect(view, &QQuickWindow::afterRendering, [&] {
        ++frames;
        if (growMs >= 0 && growShownMs < 0)
            growShownMs = growClock.nsecsElapsed() / 1e6;
    });
    for (auto _ : state) {
        frames = 0;
        QElapsedTimer clock;
        clock.start();
        runClock.start();
        qint64 fed = 0;
        QTimer feed;
        feed.setTimerType(Qt::PreciseTimer);
        QObject::connect(&feed, &QTimer::timeout, [&] {
            const qint64 t = clock.elapsed();
            const int step = int(t - fed);
            if (step <= 0)
                return;
            fed = t;
            now = now.addMSecs(step);
            QElapsedTimer f;
            f.start();
            for (const QString &line : peer.feedLines(step, now)) {
                if (line.startsWith(QLatin1Char('D')))
                    hub->tradeStream->DoMProc(line);
                else
                    hub->tradeStream->TradeProc(line);
            }
            feedMs += f.nsecsElapsed() / 1e6;
        });
        QTimer tick;
        QObject::connect(&tick, &QTimer::timeout, [&] {
            QElapsedTimer t;
            t.start();
            win->slot_UpdateData();
            updateMs += t.nsecsElapsed() / 1e6;
            updateMax = std::max(updateMax, t.nsecsElapsed() / 1e6);
        });
        QTimer probe;
        probe.setTimerType(Qt::PreciseTimer);
        qint64 last = 0;
        QObject::connect(&probe, &QTimer::timeout, [&] {
            const qint64 t = clock.elapsed();
            if (t > ProbeFromMs)
                worstMs = std::max(worstMs, double(t - last - ProbeMs));
            last = t;
        });
        feed.start(ProbeMs);
        tick.start(tickMs);
        probe.start(ProbeMs);
        const double cpu0 = cpuSeconds();
        // A real event loop, which sleeps between events: its CPU time is the view's cost.
        QEventLoop loop;
        QTimer::singleShot(FeedSeconds * 1000, &loop, &QEventLoop::quit);
        loop.exec();
        cpu = cpuSeconds() - cpu0;
    }
    state.counters["stall_ms"] = worstMs;
    state.counters["cpu_ms/s"] = cpu * 1000 / FeedSeconds;
    std::printf("\n--- view, tick %d ms, ladder %d rows ---\n", tickMs, ladderRows);
    std::printf("longest GUI stall: %.1f ms (goal <= 50); GUI thread CPU %.0f ms per second of feed (goal <= 300); "
                "final ladder %d rows, %d resets\n",
                worstMs, cpu * 1000 / FeedSeconds, win->p_DataModel.rowCount(), resets);
    std::printf("feed and controller slots: %.0f ms/s; refresh ticks with the view's updates: "
                "%.0f ms/s, longest %.1f ms\n",
                feedMs / FeedSeconds, updateMs / FeedSeconds, updateMax);
    std::printf("frames rendered: %.0f per second; window busy: %s\n", double(frames) / FeedSeconds,
                win->busy ? "yes" : "no");
    if (growMs >= 0) {
        std::vector<double> &all = grownDrawnMs();
        all.push_back(growShownMs);
        state.counters["grow_drawn_ms"] = growShownMs;
        std::printf("ladder grown to %d rows at once, %lld ms into the run (stall probe from %d ms%s): "
                    "%.1f ms in the controller and model\n",
                    ladderRows, static_cast<long long>(grownAtMs), ProbeFromMs,
                    grownAtMs > ProbeFromMs ? "" : ", NOT PROBED", growMs);
        std::printf("grown ladder drawn: %.1f ms after the growth began (goal <= %.0f); worst of %d so far: "
                    "%.1f ms (goal <= %.0f)\n",
                    growShownMs, GrowGoalMs, int(all.size()), *std::max_element(all.begin(), all.end()),
                    GrowGoalMs);
    } else if (ladderRows > TradingDoM::LadderRows) {
        std::printf("the ladder did not grow\n");
    }
    std::fflush(stdout);

    hub->tradeStream->setHooks({});
    delete hub->tradeStream->symbols.take(Instrument);
    win->symbol = nullptr;
    doc.reset();
}

} // namespace

BENCHMARK(domView)
        ->ArgNames({"tickMs", "rows"})
        ->Args({100, 1000})
        ->Args({20, 1000})
        ->Iterations(1)
        ->Unit(benchmark::kSecond);
// The growth by 6,000 rows five times over, each in a window of its own: the worst counts.
BENCHMARK(domView)
        ->ArgNames({"tickMs", "rows"})
        ->Args({100, 6000})
        ->Iterations(1)
        ->Repetitions(5)
        ->Unit(benchmark::kSecond);

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND"))
        qputenv("QT_QUICK_BACKEND", "software");
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
