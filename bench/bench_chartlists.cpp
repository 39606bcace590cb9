// The chart window's trades and positions lists over the plot, its real document shown
// offscreen at 1920x1080 (software backend), in real time for 10 s: 10,000 deals in the
// window's DealModel growing by 200 fills a second, and 200 open positions whose open P&L
// changes at 50 Hz. Goals: under 2 ms of GUI time per update tick (the model change with
// the delegates it re-evaluates), 99th-percentile frame time under 16 ms.
#include "module/chart/chart.h"
#include "probepeer.h"
#include "market/symbolinfoitem.h"
#include "testca.h"
#include "hub/tndata.h"
#include "app/tnkeys.h"
#include "app/tnqmltype.h"
#include "trading/tntrading.h"

#include <QElapsedTimer>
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

#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

constexpr int kInstrument = 4343;
constexpr double kTick = 0.25;
constexpr int kSeconds = 10;
constexpr int kDeals = 10000;
constexpr int kFillsPerSecond = 200;
constexpr int kPositions = 200;
constexpr int kPnlHz = 50;

// The hub is given the engine's pointer, so it is declared after the engine: members are destroyed
// in reverse order, the hub first.
struct Hub
{
    QTemporaryDir home;
    ProbePeer probe;
    std::unique_ptr<QQmlApplicationEngine> engine;
    std::unique_ptr<TnData> hub;
};

// Builds the surroundings once. The order matters: paths and application names first, then the
// settings, then the hub that runs with them, and last the context properties for the QML.
Hub &theHub()
{
    static Hub *h = [] {
        auto *made = new Hub;
        qputenv("HOME", made->home.path().toUtf8());
        QStandardPaths::setTestModeEnabled(true);
        QCoreApplication::setOrganizationName(QStringLiteral("TarnexBench"));
        QCoreApplication::setApplicationName(QStringLiteral("bench_chartlists"));
        TnQmlType::registerQmlTypes();
        TnKeys::set(TnKeys::defaults());
        // The probe listens before its host entry is written to the settings below.
        made->probe.listen();
        QSettings store(QSettings::IniFormat, QSettings::UserScope,
                        QCoreApplication::organizationName(), QCoreApplication::applicationName());
        store.clear();
        store.setValue(QStringLiteral("BackendHosts"), QStringList{made->probe.hostEntry()});
        store.setValue(QStringLiteral("CaFile"), TestCa::caFile());
        store.setValue(QStringLiteral("auto_run"), false);
        // Puts the values in the file before the TnData is made.
        store.sync();
        made->engine = std::make_unique<QQmlApplicationEngine>();
        made->hub = std::make_unique<TnData>(nullptr, made->engine.get(), false);
        // With its two timers stopped, their periodic work cannot fire inside the event loop that
        // chartLists measures.
        made->hub->checkTimer.stop();
        made->hub->updateTimer.stop();
        made->hub->soundAvailable = false;
        if (!made->hub->exchConnModel)
            made->hub->initAccounts();
        QQmlContext *root = made->engine->rootContext();
        // These names must be known to the root context before chartLists creates the document,
        // whose bindings look them up there.
        root->setContextProperty(QStringLiteral("tndata"), made->hub.get());
        if (made->hub->trading)
            root->setContextProperty(QStringLiteral("tntrading"), made->hub->trading);
        return made;
    }();
    return *h;
}

// Searches depth first along the visual tree, the item itself before its children, and returns the
// first match or null. The item passed in must not be null.
QQuickItem *findItem(QQuickItem *item, const QString &name)
{
    if (item->objectName() == name)
        return item;
    for (QQuickItem *child : item->childItems()) {
        if (QQuickItem *found = findItem(child, name))
            return found;
    }
    return nullptr;
}

// The list is taken by value, so sorting leaves the caller's order alone. The index is p times the
// size, cut to a whole number: of 10 values, 0.5 picks index 5, and 1.0 would give 10, which qMin
// holds at 9. An empty list gives 0.
double percentile(QList<double> v, double p)
{
    if (v.isEmpty())
        return 0;
    std::sort(v.begin(), v.end());
    return v.at(qMin(v.size() - 1, qsizetype(p * double(v.size()))));
}

void chartLists(benchmark::State &state)
{
    Hub &h = theHub();
    TnData *hub = h.hub.get();
    if (!hub->trading) {
        state.SkipWithError("no trading engine");
        return;
    }

    SymbolInfoItem sym;
    sym.id = kInstrument;
    sym.symbol = sym.symbolUpper = QStringLiteral("ES");
    sym.md = kTick;
    sym.idSecType = 3;
    sym.idExch = 3;

    TnBaseWin *page = nullptr;
    hub->runComponent(QStringLiteral("Chart"), &page, true);
    // A page left null and a page of another type both end as a null win here.
    auto *win = qobject_cast<Chart *>(page);
    if (!win) {
        state.SkipWithError("no chart controller");
        return;
    }
    win->doc.view_trades = true;
    win->doc.view_open_pos = true;
    QQmlComponent component(h.engine.get(), QUrl(QStringLiteral("qrc:/qml/module/Chart.qml")));
    std::unique_ptr<QObject> doc(component.createWithInitialProperties(
            {{QStringLiteral("objectName"), win->objName}}));
    auto *view = qobject_cast<QQuickWindow *>(doc.get());
    // The objectName passed above carries the controller's name; this checks that the controller
    // now points to the very window just created, not merely that the document loaded.
    if (!view || win->qmlWin != view) {
        state.SkipWithError(qPrintable(component.errorString()));
        return;
    }
    view->resize(1920, 1080);
    view->show();
    // Called by name with a QVariant, the type an untyped parameter of a QML function has.
    QMetaObject::invokeMethod(view, "setTrading", Q_ARG(QVariant, true));

    // The account's deals of the day before, oldest first; then the positions.
    const QDateTime start = QDateTime::currentDateTimeUtc().addSecs(-6 * 3600);
    const QDate today = start.date();
    QList<DealItem> deals;
    deals.reserve(kDeals);
    for (int i = 0; i < kDeals; ++i) {
        DealItem d;
        d.id = i + 1;
        d.accId = 5;
        d.symId = d.symBaseId = kInstrument;
        d.side = i % 3 ? 1 : -1;
        d.size = 1 + i % 4;
        d.type = 1 + i % 3;
        d.count = 1;
        // Deals lie 2 s apart, so the last falls 19,998 s after start, about 27 minutes before
        // now, and the live fills come later than all of them.
        d.date = start.addMSecs(qint64(i) * 2000);
        d.price = 5000 + (i % 80) * kTick;
        d.posSide = d.side;
        // Runs once the other fields are set and before the append, which stores a copy.
        DealItem::updateText(d, &sym, today);
        deals.append(d);
    }
    win->doc.deals.resetDeals(deals);
    QList<AccPosItem> positions;
    for (int i = 0; i < kPositions; ++i) {
        AccPosItem p;
        p.accId = 100 + i;
        p.symId = p.symBaseId = kInstrument;
        // Even rows are negative and odd ones positive: i = 0 gives -1, i = 1 gives 2, i = 4 gives
        // -5.
        p.size = i % 2 ? 1 + i % 5 : -(1 + i % 5);
        p.openPL = (i % 7 - 3) * 12.5;
        // Points to the local sym, so the model must be emptied before this function returns.
        p.symbol = &sym;
        p.symName = QStringLiteral("ESZ6");
        p.accName = QStringLiteral("Acc %1").arg(100 + i);
        p.currName = QStringLiteral("USD");
        positions.append(p);
    }
    AccPosModel &pos = hub->trading->posModel;
    pos.reset(positions);

    QList<double> frames;
    QElapsedTimer frameClock;
    bool inFrame = false;
    // A frame is timed from the start of the scene graph's synchronizing to the end of its
    // rendering, without the wait between frames. The direct connection runs the lambda at the
    // moment of the signal, not at a later pass of the event loop.
    const auto begin = QObject::connect(view, &QQuickWindow::beforeSynchronizing, view, [&] {
        frameClock.start();
        inFrame = true;
    }, Qt::DirectConnection);
    const auto end = QObject::connect(view, &QQuickWindow::afterRendering, view, [&] {
        if (inFrame)
            frames.append(frameClock.nsecsElapsed() / 1e6);
        inFrame = false;
    }, Qt::DirectConnection);

    QList<double> fillTicks;
    QList<double> pnlTicks;
    qint64 nextId = kDeals + 1;
    for (auto _ : state) {
        // The view stands, both lists shown, before the clock runs.
        QElapsedTimer settle;
        settle.start();
        while (settle.elapsed() < 1000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        // Drops the frames of the settling second. The benchmark's own time still includes that
        // second, so the counters are the figures to read.
        frames.clear();
        QElapsedTimer clock;
        clock.start();
        QTimer fills;
        fills.setTimerType(Qt::PreciseTimer);
        QObject::connect(&fills, &QTimer::timeout, [&] {
            // The last deal of the history serves as the pattern. Id 10001 gets side 1 and price
            // 5000.25, since 10001 % 80 is 1.
            DealItem d = deals.constLast();
            d.id = nextId++;
            d.date = QDateTime::currentDateTimeUtc();
            d.side = d.id % 2 ? 1 : -1;
            d.price = 5000 + (d.id % 80) * kTick;
            DealItem::updateText(d, &sym, today);
            // Started after the text is made, so the tick covers the insertion and whatever runs
            // directly from it.
            QElapsedTimer t;
            t.start();
            win->doc.deals.insertDeal(d);
            fillTicks.append(t.nsecsElapsed() / 1e6);
        });
        QTimer pnl;
        pnl.setTimerType(Qt::PreciseTimer);
        int step = 0;
        QObject::connect(&pnl, &QTimer::timeout, [&] {
            ++step;
            QElapsedTimer t;
            t.start();
            for (int i = 0; i < pos.count(); ++i) {
                // Moves each row to another value on each tick, within -62.5 to 62.5: row 0 shows
                // -50 at step 1 and -37.5 at step 2. Writing to items notifies nobody, hence
                // updateRow.
                pos.items[i].openPL = ((i + step) % 11 - 5) * 12.5;
                pos.updateRow(i);
            }
            pnlTicks.append(t.nsecsElapsed() / 1e6);
        });
        // Whole milliseconds: 1000 / 200 is 5 and 1000 / 50 is 20. A rate that does not divide
        // 1000 is rounded up in effect: 300 would give 3 ms, or 333 a second.
        fills.start(1000 / kFillsPerSecond);
        pnl.start(1000 / kPnlHz);
        // The timers fire inside processEvents, on this thread. Qt drops timeouts it cannot
        // deliver in time, so the fills may number fewer than 2,000; the deal count printed at the
        // end shows it.
        while (clock.elapsed() < kSeconds * 1000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    // The window is destroyed after the frame list and clock, which were declared later, so the
    // lambdas must be cut off from it here.
    QObject::disconnect(begin);
    QObject::disconnect(end);

    const QQuickItem *trades = findItem(view->contentItem(), QStringLiteral("loaderTradesList"));
    const QQuickItem *posList = findItem(view->contentItem(), QStringLiteral("loaderPosList"));
    // A Loader's item stays null until its content exists. If either is missing, the tick figures
    // were taken without that list's delegates.
    const bool shown = trades && posList && trades->property("item").value<QObject *>()
            && posList->property("item").value<QObject *>();
    state.counters["fill_tick_ms"] = percentile(fillTicks, 0.5);
    state.counters["pnl_tick_ms"] = percentile(pnlTicks, 0.5);
    state.counters["frame_p99_ms"] = percentile(frames, 0.99);
    std::printf("\n--- trades and positions lists, %d deals + %d fills/s, %d positions at %d Hz ---\n",
                kDeals, kFillsPerSecond, kPositions, kPnlHz);
    std::printf("lists shown: %s; %d deals at the end\n", shown ? "yes" : "NO",
                win->doc.deals.count());
    std::printf("fill tick: median %.3f ms, p99 %.3f ms; P&L tick (200 rows): median %.3f ms, "
                "p99 %.3f ms (goal < 2)\n",
                percentile(fillTicks, 0.5), percentile(fillTicks, 0.99),
                percentile(pnlTicks, 0.5), percentile(pnlTicks, 0.99));
    std::printf("frames: %lld, median %.2f ms, p99 %.2f ms (goal < 16)\n",
                qint64(frames.size()), percentile(frames, 0.5), percentile(frames, 0.99));
    std::fflush(stdout);
    // Takes out the rows that point to sym while it still exists.
    pos.reset({});
    win->doc.deals.clear();
}

} // namespace

// One iteration is enough, as the function itself runs for kSeconds and gathers many ticks and
// frames.
BENCHMARK(chartLists)->Iterations(1)->Unit(benchmark::kSecond);

int main(int argc, char **argv)
{
    // The platform has to be chosen before QGuiApplication is constructed. Values already in the
    // environment win, so the run can also be made on a real screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND"))
        qputenv("QT_QUICK_BACKEND", "software");
    // Keeps the 1920x1080 window at that many pixels whatever the screen's scale.
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
