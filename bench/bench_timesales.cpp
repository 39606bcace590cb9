// The Time & Sales window with its real document shown offscreen (software backend, every
// column shown) under the generated feed at 5,000 trades a second, in real time, in tick and
// in aggregate mode (the run ends when ten seconds of feed are made, 50,000 trades): the
// longest stall of the GUI thread, as the lateness of a 5 ms probe timer, the GUI thread's
// CPU time per second of feed, and every trade in exactly one row.
#include "module/timesales/timesales.h"
#include "probepeer.h"
#include "streampeer.h"
#include "market/symbolinfoitem.h"
#include "stream/symbolstream.h"
#include "testca.h"
#include "hub/tndata.h"
#include "app/tnkeys.h"
#include "app/tnqmltype.h"
#include "settings/tnbaseprop.h"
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

namespace {

constexpr int Instrument = 4242;
constexpr double Tick = 0.25;
constexpr int FeedSeconds = 10;
constexpr int FeedRate = 5000;
constexpr int ProbeMs = 5;
constexpr int RefreshMs = 100;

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
        QCoreApplication::setApplicationName(QStringLiteral("bench_timesales"));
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


// Trades the window takes, and the tape's rows that left it, summed: each trade is in
// exactly one row, so the sums meet when no trade is lost or doubled.
struct Ledger
{
    qint64 volume = 0;
    qint64 trades = 0;
    // A tick row is one trade; a bucket counts its trades.
    void add(const TimeSalesRow &row, bool aggregate)
    {
        volume += row.volume;
        trades += aggregate ? row.trades : 1;
    }
};

void timeSales(benchmark::State &state)
{
    const bool aggregate = state.range(0) != 0;
    Hub &h = theHub();
    TnData *hub = h.hub.get();

    SymbolInfoItem sym;
    sym.id = Instrument;
    sym.symbol = sym.symbolUpper = QStringLiteral("ES");
    sym.md = Tick;
    sym.idSecType = 3;
    sym.idExch = 3;
    QDateTime now = QDateTime::currentDateTimeUtc();
    auto *symStream = new SymbolStream(true, 7000, 3, Tick);
    delete hub->tradeStream->symbols.take(Instrument);
    hub->tradeStream->symbols.insert(Instrument, symStream);

    StreamPeer peer;
    StreamPeer::FeedInstrument spec;
    spec.price = 4000;
    spec.tick = Tick;
    spec.tradesPerSecond = FeedRate;
    spec.domLevels = 0;
    spec.domPerSecond = 0;
    peer.setFeedInstrument(Instrument, spec);
    peer.subscribe(Instrument, false);

    TnBaseWin *page = nullptr;
    hub->runComponent(QStringLiteral("TimeSales"), &page, true);
    auto *win = qobject_cast<TimeSales *>(page);
    if (!win) {
        state.SkipWithError("no Time & Sales controller");
        return;
    }
    QQmlComponent component(h.engine.get(), QUrl(QStringLiteral("qrc:/qml/module/TimeSales.qml")));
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
    win->priceStep = Tick;
    for (const QString &key : TnBaseProp::timeSalesColumnKeys())
        win->colVisible.setBool(key, true);
    win->setAgregate(aggregate);
    win->rec.idSymbol = Instrument;
    win->rec.idBaseSymbol = Instrument;
    win->rec.isToday = true;
    win->rec.date = now.date();
    win->rec.timeFrom = QTime(0, 0);
    win->rec.timeTo = QTime(23, 59, 59);
    win->applied = true;
    win->live = true;
    win->waitingToday = false;
    // The venue and open-interest columns shown as well.
    win->venueColumn = win->openInterest = true;
    win->adjustColSize(QString());

    Ledger fed, left;
    TimeSalesModel &model = win->model;
    // Rows cut off the bottom: announced, so at the model's own indexes.
    QObject::connect(&model, &QAbstractItemModel::rowsAboutToBeRemoved,
                     [&](const QModelIndex &, int first, int last) {
                         for (int r = first; r <= last; ++r)
                             left.add(model.shownRow(r), aggregate);
                     });
    int resets = 0;
    QObject::connect(&model, &QAbstractItemModel::modelReset, [&] { ++resets; });

    TradeStream::Hooks hooks;
    hooks.newTrade = [&](const TradeInfo &trade) {
        if (!trade.hidden || win->showsHidden()) {
            fed.volume += trade.volume;
            fed.trades += 1;
        }
        win->slot_NewTrade(trade);
    };
    hub->tradeStream->setHooks(hooks);

    double worstMs = 0, updateMs = 0, updateMax = 0, feedMs = 0, cpu = 0;
    // The span of feed time the trades were made for, in seconds.
    double fedSeconds = 0;
    int frames = 0;
    QObject::connect(view, &QQuickWindow::afterRendering, [&] { ++frames; });
    for (auto _ : state) {
        frames = 0;
        QElapsedTimer clock;
        clock.start();
        qint64 fed0 = 0;
        QEventLoop loop;
        QTimer feed;
        feed.setTimerType(Qt::PreciseTimer);
        // The run ends when the feed has made its seconds of trades, however late its
        // timer came.
        QObject::connect(&feed, &QTimer::timeout, [&] {
            const qint64 t = std::min<qint64>(clock.elapsed(), qint64(FeedSeconds) * 1000);
            if (t >= qint64(FeedSeconds) * 1000)
                loop.quit();
            const int step = int(t - fed0);
            if (step <= 0)
                return;
            fed0 = t;
            now = now.addMSecs(step);
            QElapsedTimer f;
            f.start();
            for (const QString &line : peer.feedLines(step, now))
                hub->tradeStream->TradeProc(line);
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
            if (t > 1000)
                worstMs = std::max(worstMs, double(t - last - ProbeMs));
            last = t;
        });
        feed.start(ProbeMs);
        tick.start(RefreshMs);
        probe.start(ProbeMs);
        const double cpu0 = cpuSeconds();
        // A stop in case the feed's timer never comes.
        QTimer::singleShot(3 * FeedSeconds * 1000, &loop, &QEventLoop::quit);
        loop.exec();
        cpu = cpuSeconds() - cpu0;
        fedSeconds = double(fed0) / 1000;
    }
    // The last trades announced, then the tape and the cut rows against the feed.
    win->slot_UpdateData();
    Ledger shown;
    for (int r = 0; r < model.rowCount(); ++r)
        shown.add(model.shownRow(r), aggregate);
    const bool pending = model.rowCount() != model.tapeCount();
    const qint64 lostTrades = fed.trades - shown.trades - left.trades;
    const qint64 lostVolume = fed.volume - shown.volume - left.volume;
    state.counters["stall_ms"] = worstMs;
    state.counters["cpu_ms/s"] = cpu * 1000 / FeedSeconds;
    state.counters["trades/s"] = fedSeconds > 0 ? double(fed.trades) / fedSeconds : 0;
    std::printf("\n--- Time & Sales, %s mode, 5000 trades/s, all columns ---\n",
                aggregate ? "aggregate" : "tick");
    std::printf("longest GUI stall: %.1f ms (goal <= 50); GUI thread CPU %.0f ms per second of "
                "feed (goal <= 250); %d resets\n",
                worstMs, cpu * 1000 / FeedSeconds, resets);
    std::printf("feed and controller slots: %.0f ms/s; refresh ticks with the view's updates: "
                "%.0f ms/s, longest %.1f ms\n",
                feedMs / FeedSeconds, updateMs / FeedSeconds, updateMax);
    std::printf("trades fed %lld, %.0f a second (feed %d a second); volume %lld; in the tape "
                "%lld, cut off %lld: %s\n",
                qint64(fed.trades), fedSeconds > 0 ? double(fed.trades) / fedSeconds : 0.0, FeedRate,
                qint64(fed.volume), qint64(shown.trades), qint64(left.trades),
                lostTrades == 0 && lostVolume == 0 && !pending
                        ? "none lost or doubled"
                        : qPrintable(QStringLiteral("MISMATCH: %1 trades, %2 volume%3")
                                             .arg(lostTrades)
                                             .arg(lostVolume)
                                             .arg(pending ? QStringLiteral(", rows unannounced")
                                                          : QString())));
    std::printf("frames rendered: %.0f per second; window busy: %s\n", double(frames) / FeedSeconds,
                win->busy ? "yes" : "no");
    std::fflush(stdout);
    if (lostTrades != 0 || lostVolume != 0 || pending)
        state.SkipWithError("rows lost or doubled");

    hub->tradeStream->setHooks({});
    delete hub->tradeStream->symbols.take(Instrument);
    win->applied = false;
    win->symbol = nullptr;
    doc.reset();
}

} // namespace

BENCHMARK(timeSales)
        ->ArgNames({"aggregate"})
        ->Arg(0)
        ->Arg(1)
        ->Iterations(1)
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
