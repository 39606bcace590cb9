// The DoM controller and its ladder model under a busy feed, without a view: the peer's
// generator makes the trade and "D" lines, the stream's own line parsing reads them, and
// the controller's slots and refresh tick run on simulated time.
#include "module/tradingdom/tradingdom.h"
#include "probepeer.h"
#include "streampeer.h"
#include "market/symbolinfoitem.h"
#include "stream/symbolstream.h"
#include "testca.h"
#include "hub/tndata.h"
#include "app/tnkeys.h"
#include "app/tnqmltype.h"
#include "stream/todaychart.h"
#include "stream/tradestream.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>

namespace {

constexpr int Instrument = 4242;
constexpr double Tick = 0.25;
// Seconds of simulated feed. In steps of 5 ms that makes 2000 steps per run, and the 20 and 100 ms
// refresh ticks fall exactly on a step.
constexpr int FeedSeconds = 10;
constexpr int StepMs = 5;

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point t0)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

// The durations of one kind of call in milliseconds, kept one by one so that percentiles can be
// read afterwards.
struct Calls
{
    std::vector<double> ms;
    double total() const
    {
        double sum = 0;
        for (double v : ms)
            sum += v;
        return sum;
    }
    // The value at share q of the sorted samples. With 5 samples, 0.5 gives index 2, the middle
    // one; q = 1 would give 5 and is held to the last index, 4. With no samples it returns 0.
    double at(double q) const
    {
        if (ms.empty())
            return 0;
        // Sorts a copy, so the samples stay in call order.
        std::vector<double> sorted = ms;
        std::sort(sorted.begin(), sorted.end());
        return sorted.at(std::min(sorted.size() - 1, size_t(q * double(sorted.size()))));
    }
    double max() const { return ms.empty() ? 0 : *std::max_element(ms.begin(), ms.end()); }
};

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
    // Created on first use, when main has already made the application object. The plain pointer
    // is never deleted, so no Qt object here is destroyed after the application has gone.
    static Hub *h = [] {
        auto *made = new Hub;
        // Set before any settings are opened, so the benchmark works in a temporary home and not
        // in the user's files.
        qputenv("HOME", made->home.path().toUtf8());
        QStandardPaths::setTestModeEnabled(true);
        // QSettings below builds its file path from these two names, so they come first.
        QCoreApplication::setOrganizationName(QStringLiteral("TarnexBench"));
        QCoreApplication::setApplicationName(QStringLiteral("bench_dom"));
        TnQmlType::registerQmlTypes();
        TnKeys::set(TnKeys::defaults());
        // Listening comes before hostEntry(), whose result goes into the settings the hub is to
        // start with.
        made->probe.listen();
        QSettings store(QSettings::IniFormat, QSettings::UserScope,
                        QCoreApplication::organizationName(), QCoreApplication::applicationName());
        store.clear();
        store.setValue(QStringLiteral("BackendHosts"), QStringList{made->probe.hostEntry()});
        store.setValue(QStringLiteral("CaFile"), TestCa::caFile());
        store.setValue(QStringLiteral("auto_run"), false);
        // Written to disk before the hub is made, so that another QSettings object finds the
        // values there.
        store.sync();
        made->engine = std::make_unique<QQmlApplicationEngine>();
        made->hub = std::make_unique<TnData>(nullptr, made->engine.get(), false);
        // The hub's own periodic work would otherwise be able to fall among the measurements.
        made->hub->checkTimer.stop();
        made->hub->updateTimer.stop();
        made->hub->soundAvailable = false;
        return made;
    }();
    return *h;
}

// One run for one combination of refresh interval, ladder size and price behaviour. Feed lines go
// into the stream's parser, which calls the hooks, which call the window's slots; the refresh slot
// is called directly whenever simulated time reaches the next tick.
void domFeed(benchmark::State &state)
{
    const int tickMs = int(state.range(0));
    const int ladderRows = int(state.range(1));
    const bool trending = state.range(2) != 0;
    TnData *hub = theHub().hub.get();

    SymbolInfoItem sym;
    sym.id = Instrument;
    sym.symbol = sym.symbolUpper = QStringLiteral("ES");
    sym.md = Tick;
    sym.idSecType = 3;
    sym.idExch = 3;
    sym.withDom = true;
    QDateTime now(QDate(2024, 3, 5), QTime(15, 0), Qt::UTC);
    // Stream and window both read this local clock, so time passes only when the loop moves it.
    // The lambda holds a reference to it and is taken out of the hub again at the end.
    hub->tradeStream->setClock([&now] { return now; });
    auto *symStream = new SymbolStream(true, 7000, 3, Tick);
    symStream->domSubscribed = true;
    // The hub is shared between runs. take gives null when there is no entry, and deleting null
    // does nothing.
    delete hub->tradeStream->symbols.take(Instrument);
    hub->tradeStream->symbols.insert(Instrument, symStream);

    StreamPeer peer;
    StreamPeer::FeedInstrument spec;
    spec.price = 4000;
    spec.tick = Tick;
    // In a step of 5 ms this asks for 25 trades, and the 600 a second below for 3 book snapshots.
    spec.tradesPerSecond = 5000;
    spec.domLevels = 50;
    spec.domPerSecond = 600;
    spec.trendHold = trending ? 25 : 0;
    peer.setFeedInstrument(Instrument, spec);
    peer.subscribe(Instrument, true);

    auto win = std::make_unique<TradingDoM>(hub, QStringLiteral("bench_dom"), true);
    QQuickWindow view;
    win->qmlWin = &view;
    win->symbol = &sym;
    win->prop.idAcc = 5;
    win->prop.idBaseSymbol = Instrument;
    win->prop.autoCenter = false;
    win->symbolId = Instrument;
    win->priceStep = Tick;
    win->applied = true;
    win->domWanted = true;
    win->clock = [&now] { return now; };
    // Every column is switched on, so that the refresh has the full set to fill. The window takes
    // the flags over in readColumnVisibility.
    for (const QString &key : TnBaseProp::tradingDoMColumnKeys())
        win->columnVisible.setBool(key, true);
    win->readColumnVisibility();

    int rowSignals = 0;
    int resets = 0;
    QObject::connect(&win->p_DataModel, &QAbstractItemModel::dataChanged, [&] { ++rowSignals; });
    QObject::connect(&win->p_DataModel, &QAbstractItemModel::modelReset, [&] { ++resets; });

    Calls trades, books, ticks;
    // Time spent in the slots that the parser reaches through the hooks. It is kept apart so that
    // it can be taken off the parsing time.
    double innerMs = 0;
    double streamMs = 0;
    TradeStream::Hooks hooks;
    hooks.newTrade = [&](const TradeInfo &trade) {
        const auto t0 = Clock::now();
        win->slot_NewTrade(trade);
        trades.ms.push_back(msSince(t0));
        innerMs += trades.ms.back();
        // Holds only until the ladder has grown, so the growth happens once. It comes after the
        // sample is stored, so no slot_NewTrade figure includes it. With a LadderRows of 1000, a
        // 6000-row run reaches 4900 steps, or 1225 points, past the first row's price.
        if (ladderRows > TradingDoM::LadderRows && win->p_DataModel.rowCount() == TradingDoM::LadderRows) {
            // The long ladder: grown once to its limit around the first price.
            win->extendLadder(win->p_DataModel.rows.first().price
                              + (ladderRows - TradingDoM::LadderRows - 100) * Tick);
            win->fullRefresh = true;
        }
    };
    hooks.newDoM = [&](int id) {
        const auto t0 = Clock::now();
        win->slot_NewDoM(id);
        books.ms.push_back(msSince(t0));
        innerMs += books.ms.back();
    };
    hub->tradeStream->setHooks(hooks);

    int tickSignals = 0, tickResets = 0, tickCount = 0, maxSignals = 0;
    qint64 nextTick = tickMs;
    for (auto _ : state) {
        for (qint64 ms = StepMs; ms <= qint64(FeedSeconds) * 1000; ms += StepMs) {
            // Time moves on before the lines are made, so they carry the time at the end of the
            // step.
            now = now.addMSecs(StepMs);
            const QStringList lines = peer.feedLines(StepMs, now);
            const double before = innerMs;
            const auto t0 = Clock::now();
            for (const QString &line : lines) {
                if (line.startsWith(QLatin1Char('D')))
                    hub->tradeStream->DoMProc(line);
                else
                    hub->tradeStream->TradeProc(line);
            }
            // The slots run inside the parser's calls, so their share is subtracted: 3 ms in all,
            // with innerMs going from 10 to 11.2, leaves 1.8 ms of parsing.
            streamMs += msSince(t0) - (innerMs - before);
            if (ms >= nextTick) {
                nextTick += tickMs;
                // Cleared just before the refresh, so that signals sent by the trade and book
                // slots since the last tick are not charged to it.
                rowSignals = resets = 0;
                const auto t1 = Clock::now();
                win->slot_UpdateData();
                ticks.ms.push_back(msSince(t1));
                ++tickCount;
                tickSignals += rowSignals;
                tickResets += resets;
                maxSignals = std::max(maxSignals, rowSignals);
            }
        }
    }
    const double controllerMs = trades.total() + books.total() + ticks.total();
    // All slot time over the simulated seconds, not over the time the run took.
    const double perSecond = controllerMs / FeedSeconds;
    state.counters["ms/s"] = perSecond;
    // 1000 ms per second would be a full core, so 50 ms per second is 5 percent.
    state.counters["cpu%"] = perSecond / 10;
    state.counters["rows"] = win->p_DataModel.rowCount();
    std::printf("\n--- tick %d ms, ladder %d rows%s ---\n", tickMs, ladderRows,
                trending ? ", trending" : "");
    std::printf("feed: %zu prints, %zu snapshots in %d s; final ladder %d rows\n",
                trades.ms.size(), books.ms.size(), FeedSeconds, win->p_DataModel.rowCount());
    std::printf("controller: %.1f ms per second of feed = %.2f%% of a core (goal < 50 ms, < 5%%)\n",
                perSecond, perSecond / 10);
    std::printf("%-14s %8s %8s %8s %8s   (ms; goal max < 50)\n", "call", "count", "p50", "p99",
                "max");
    for (const auto &row : {std::pair<const char *, const Calls *>{"slot_NewTrade", &trades},
                            {"slot_NewDoM", &books},
                            {"slot_UpdateData", &ticks}})
        std::printf("%-14s %8zu %8.4f %8.4f %8.3f\n", row.first, row.second->ms.size(),
                    row.second->at(0.5), row.second->at(0.99), row.second->max());
    std::printf("per tick: %.2f rowSignals (max %d), %.3f resets\n",
                tickCount ? double(tickSignals) / tickCount : 0.0, maxSignals,
                tickCount ? double(tickResets) / tickCount : 0.0);
    std::printf("stream line parsing: %.1f ms per second of feed\n", streamMs / FeedSeconds);
    std::fflush(stdout);

    // Hooks and clock refer to locals of this run while the hub lives on, so they must go before
    // the function returns.
    hub->tradeStream->setHooks({});
    hub->tradeStream->setClock({});
    delete hub->tradeStream->symbols.take(Instrument);
    // view is declared after win and so is destroyed first. Without this line the window would
    // hold a dangling pointer during its own destruction.
    win->qmlWin = nullptr;
    win->symbol = nullptr;
}

// The Orders column refill that runs on every order update: 200 working orders of the
// window's account spread over a 6000-row ladder.
void orderLabels(benchmark::State &state)
{
    TnData *hub = theHub().hub.get();
    // The hub may have been made without a trading engine; the benchmark then reports an error and
    // does not crash.
    if (!hub->trading) {
        state.SkipWithError("no trading engine");
        return;
    }
    SymbolInfoItem sym;
    sym.id = Instrument;
    sym.symbol = sym.symbolUpper = QStringLiteral("ES");
    sym.md = Tick;
    sym.idSecType = 3;
    auto win = std::make_unique<TradingDoM>(hub, QStringLiteral("bench_dom_orders"), true);
    win->symbol = &sym;
    win->prop.idAcc = 5;
    win->symbolId = Instrument;
    win->priceStep = Tick;
    // The price is set before reloadLadder, which is given none of its own.
    win->lastPrice = 4000;
    win->reloadLadder();
    win->extendLadder(win->p_DataModel.rows.first().price + 4900 * Tick);
    // The order list belongs to the shared hub, so it is put back after the loop.
    const QList<TradeOrderItem> saved = hub->trading->orders;
    hub->trading->orders.clear();
    for (int i = 0; i < 200; ++i) {
        TradeOrderItem o;
        o.id = 1000 + i;
        o.accId = 5;
        o.symId = Instrument;
        o.type = i % 7 == 0 ? 2 : 3;
        o.side = i % 2 ? 1 : 2;
        o.size = 1 + i % 5;
        // Spreads the orders from 1500 steps below 4000 to 1499 above. Order 0 lies at 3625, and
        // order 100 at 3800 (3700 % 3000 = 700, less 1500 is -800 steps). No two of the 200 share
        // a price.
        o.price = 4000 + Tick * ((i * 37) % 3000 - 1500);
        if (i % 10 == 0)
            o.comment = QStringLiteral("S/L=3990");
        hub->trading->orders.append(o);
    }
    Calls calls;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        win->updateOrderLabels();
        calls.ms.push_back(msSince(t0));
    }
    state.counters["rows"] = win->p_DataModel.rowCount();
    std::printf("\nupdateOrderLabels, 200 orders over %d rows: p50 %.3f ms, max %.3f ms "
                "(goal < 1 ms a call)\n",
                win->p_DataModel.rowCount(), calls.at(0.5), calls.max());
    std::fflush(stdout);
    hub->trading->orders = saved;
    win->symbol = nullptr;
}

// The history load on a 6000-row ladder: today's 86,400 one-second ticks from the keeper,
// then one chart-data reply of 5,000 prices for L.Day, both on the GUI thread.
void historyLoad(benchmark::State &state)
{
    TnData *hub = theHub().hub.get();
    if (!hub->todayChart) {
        state.SkipWithError("no today-chart keeper");
        return;
    }
    SymbolInfoItem sym;
    sym.id = Instrument;
    sym.symbol = sym.symbolUpper = QStringLiteral("ES");
    sym.md = Tick;
    sym.idSecType = 3;
    // Handed to the keeper's map below and deleted from there at the end.
    auto *item = new TodayChartItem;
    item->id = Instrument;
    item->symbol = &sym;
    item->ready = true;
    const QDateTime open(QDate(2024, 3, 5), QTime(0, 0), Qt::UTC);
    item->data.reserve(86400);
    // One tick for each second of a day. Second 1 gives 7919 % 4001 = 3918, halved to 1959, less
    // 1000 is 959 steps, so the price is 4239.75. The range is 3750 to 4250.
    for (int i = 0; i < 86400; ++i) {
        Tick1secItem t;
        t.time = open.addSecs(i);
        // A walk over about 2000 price steps around 4000.
        t.price = 4000 + Tick * (((i * 7919) % 4001) / 2 - 1000);
        t.volume = 1 + i % 9;
        // The sign alternates from second to second, so both sides get volume.
        t.deltaTick = i % 2 ? t.volume : -t.volume;
        t.deltaAggr = t.deltaTick;
        t.trades = 1 + i % 3;
        item->data.append(t);
    }
    delete hub->todayChart->items.take(Instrument);
    hub->todayChart->items.insert(Instrument, item);
    QString reply;
    // The longest element with its comma takes 26 characters, so 32 for each avoids reallocation.
    reply.reserve(5000 * 32);
    reply += QLatin1Char('[');
    // Prices rise one step at a time from 3375.00 to 4624.75, sent as quoted text with two
    // decimals.
    for (int i = 0; i < 5000; ++i) {
        if (i > 0)
            reply += QLatin1Char(',');
        reply += QStringLiteral("{\"p\":\"%1\",\"v\":\"%2\"}")
                         .arg(4000 + Tick * (i - 2500), 0, 'f', 2)
                         .arg(1 + (i * 31) % 500);
    }
    reply += QLatin1Char(']');

    Calls today, history;
    for (auto _ : state) {
        // A new window each pass, so no pass adds to the volumes of the one before. Its set-up
        // counts in the framework's time, but the two stopwatches below cover only the loading
        // calls.
        auto win = std::make_unique<TradingDoM>(hub, QStringLiteral("bench_dom_history"), true);
        win->symbol = &sym;
        win->prop.idAcc = 5;
        win->symbolId = Instrument;
        win->priceStep = Tick;
        win->lastPrice = 4000;
        win->applied = true;
        for (const QString &key : TnBaseProp::tradingDoMColumnKeys())
            win->columnVisible.setBool(key, true);
        win->readColumnVisibility();
        win->reloadLadder();
        // Grown at both ends by 2400 steps, or 600 points, so that the ladder stays centred and
        // covers the prices of both loads.
        win->extendLadder(win->p_DataModel.rows.first().price + 2400 * Tick);
        win->extendLadder(win->p_DataModel.rows.last().price - 2400 * Tick);
        win->todayLoading = true;
        auto t0 = Clock::now();
        win->loadTodayTicks();
        today.ms.push_back(msSince(t0));
        // No request is really sent. The id is entered by hand to match the 1 that the reply below
        // carries.
        win->historyReqIds[TradingDoM::HistLastDay] = 1;
        win->lastDayDate = QDate(2024, 3, 4);
        t0 = Clock::now();
        win->slot_ChartDataReady(1, reply, 1);
        history.ms.push_back(msSince(t0));
        state.counters["rows"] = win->p_DataModel.rowCount();
        win->symbol = nullptr;
    }
    std::printf("\nhistory on %d rows: today's 86400 ticks p50 %.1f ms, max %.1f ms; "
                "5000-element L.Day reply p50 %.1f ms, max %.1f ms (goal < 50 ms each)\n",
                int(state.counters["rows"]), today.at(0.5), today.max(), history.at(0.5),
                history.max());
    std::fflush(stdout);
    // The item points to the local sym, so it must not stay in the shared keeper.
    delete hub->todayChart->items.take(Instrument);
}

} // namespace

// Five passes give five samples per call, so the printed p50 is the third fastest.
BENCHMARK(historyLoad)->Iterations(5)->Unit(benchmark::kMillisecond);
// With no fixed iteration count the framework may call the function several times to find one, and
// the summary is printed each time.
BENCHMARK(orderLabels)->Unit(benchmark::kMicrosecond);

// One iteration is required: the figures are divided by the seconds of a single feed, and nextTick
// is not set back for a second pass.
BENCHMARK(domFeed)
        ->ArgNames({"tickMs", "rows", "trend"})
        ->Args({100, 1000, 0})
        ->Args({20, 1000, 0})
        ->Args({100, 6000, 0})
        ->Args({20, 6000, 0})
        ->Args({100, 1000, 1})
        ->Args({20, 1000, 1})
        ->Args({20, 6000, 1})
        ->Iterations(1)
        ->Unit(benchmark::kSecond);

int main(int argc, char **argv)
{
    // Both defaults leave a value from the environment alone. They are set before QGuiApplication,
    // which picks its platform plugin when constructed, so the benchmark also runs without a
    // display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND"))
        qputenv("QT_QUICK_BACKEND", "software");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
