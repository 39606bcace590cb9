// Market replay of the peer model's busy futures day (about 1M records with DoM), one
// symbol, a consumer that builds 1-minute footprint bars and reads the DoM.
// Goals: at least 100x real time (the busiest 10 s in under 100 ms), no slice over 50 ms,
// the day held once (not in the hub cache and the row both); the same with 50 working
// orders and their brackets on the replay account.
#include "marketmodel.h"
#include "replay/marketreplay.h"
#include "market/symbolinfoitem.h"
#include "cache/tncache.h"
#include "hub/tndata.h"
#include "app/tnqmltype.h"
#include "trading/tntrading.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QHash>
#include <QMap>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <unistd.h>

namespace {

// The hub's clock is pinned to noon UTC of kToday in fixture(), five days after the played day
// kDay, so kDay is a past day to the hub whatever the real date of the run is.
const QDate kToday(2026, 12, 15);
const QDate kDay(2026, 12, 10);
constexpr int kContract = 1001;

// The second field of statm is the resident set in pages, so it is multiplied by the page size:
// 25,600 pages of 4,096 bytes give 104,857,600 bytes. The result is 0 when the file can't be
// opened or has no second field, as on systems without /proc.
qint64 residentBytes()
{
    QFile f(QStringLiteral("/proc/self/statm"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> parts = f.readAll().split(' ');
    return parts.size() > 1 ? parts.at(1).toLongLong() * sysconf(_SC_PAGESIZE) : 0;
}

// What a footprint chart and a DoM window do with the played market.
class Consumer : public QObject
{
public:
    Consumer(MarketReplay *replay) : replay(replay)
    {
        // Passing this as the context object ends both connections when the Consumer goes. The
        // replay outlives it, since every benchmark here plays on the same one, and the lambdas
        // would otherwise write into a dead object.
        connect(replay, &MarketReplay::sig_NewTradeData, this, [this](const TradeInfo &t) {
            ++trades;
            // Epoch seconds divided by 60 number the bar: seconds 120 to 179 all land in bar 2.
            // operator[] creates a missing bar or price with zero volumes. A positive
            // aggressorSide adds to first, anything else, 0 included, to second.
            QPair<qint64, qint64> &cell = bars[t.time.toSecsSinceEpoch() / 60][t.price];
            (t.aggressorSide > 0 ? cell.first : cell.second) += t.volume;
        });
        // The book is read inside the signal, so the cost of getting it is part of the measured
        // step. A null book adds nothing.
        connect(replay, &MarketReplay::sig_NewDoM, this, [this](int id) {
            QDateTime time;
            if (const DoMBook *book = this->replay->getDoMLevel(id, &time, 0.25))
                domLevels += book->bids.size() + book->asks.size();
        });
    }
    MarketReplay *replay;
    qint64 trades = 0;
    qint64 domLevels = 0;
    QHash<qint64, QMap<double, QPair<qint64, qint64>>> bars;
};

// State shared by all benchmarks. The hub's symbol cache holds a plain pointer to es, and es is
// declared after hub, so it would be destroyed first; main therefore resets hub before it deletes
// the fixture.
struct Fixture
{
    QTemporaryDir home;
    std::unique_ptr<TnData> hub;
    SymbolInfoItem es;
    QByteArray trades;
    QByteArray dom;
    double loadSeconds = 0;
    qint64 loadBytes = 0;
    qint64 records = 0;
};

Fixture &fixture()
{
    static Fixture *f = [] {
        auto *made = new Fixture;
        // HOME moves to the temporary directory before the settings store and the hub are created,
        // so paths derived from it stay out of the user's own home. The organization and
        // application names must also be set first, as the store is opened by them.
        qputenv("HOME", made->home.path().toUtf8());
        QStandardPaths::setTestModeEnabled(true);
        QCoreApplication::setOrganizationName(QStringLiteral("TarnexBench"));
        QCoreApplication::setApplicationName(QStringLiteral("bench_replay"));
        QSettings store(QSettings::IniFormat, QSettings::UserScope,
                        QCoreApplication::organizationName(), QCoreApplication::applicationName());
        store.clear();
        // A closed loopback port: the start-up probe ends at once.
        store.setValue(QStringLiteral("BackendHosts"), QStringList{QStringLiteral("127.0.0.1:1")});
        // Writes the values out before the hub is constructed on the next line, so that a settings
        // object opened from there on finds the closed port.
        store.sync();
        made->hub = std::make_unique<TnData>(nullptr, nullptr, false);
        // A running check timer could fire inside the processEvents calls of the benchmarks and be
        // counted as replay work.
        made->hub->checkTimer.stop();
        made->hub->clock = [] { return QDateTime(kToday, QTime(12, 0), Qt::UTC); };
        made->hub->cache->setUserName(QStringLiteral("bench"));
        SymbolInfoItem &es = made->es;
        es.id = 100;
        es.symbol = QStringLiteral("ES");
        es.idSecType = 3;
        es.idExch = 3;
        es.md = 0.25;
        es.utcOffset = -360;
        es.sessStart = -420;
        es.sessEnd = 960;
        es.withDom = true;
        made->hub->symbolInfoCache.insert(es.id, &es);
        // Both texts are made for the same contract, day and record count. The DoM goes into the
        // hub's cache once, here; the trades stay as JSON and are parsed anew by each loadDay. The
        // copy of dom kept in the fixture serves for its size in loadBytes.
        made->trades = peermarket::recordedTradesJson(kContract, kDay, peermarket::kBusyRecords);
        made->dom = peermarket::recordedDoMJson(kContract, kDay, peermarket::kBusyRecords);
        made->hub->cache->SaveChartData(kContract, kDay, 5, 0, QString::fromLatin1(made->dom), 0,
                                        kToday);
        return made;
    }();
    return *f;
}

// Loads the day into the engine: the tick day parsed into the hub's cache, then the
// replay's own load (copy of the day, DoM parse on the pool).
MarketReplay *loadDay(Fixture &f)
{
    MarketReplay *replay = f.hub->replay;
    replay->stop();
    // Steps come from the benchmarks, which call onTimer themselves, so the callback that switches
    // ticking does nothing.
    replay->tickControl = [](bool) {};
    replay->symbolList()->clear();
    ReplaySymbolItem row;
    row.id = f.es.id;
    row.contrId = kContract;
    row.symbol = &f.es;
    row.symbolId = kContract;
    row.name = QStringLiteral("ES");
    replay->symbolList()->addSymbol(row);
    replay->prop.date = kDay;
    replay->prop.days = 1;
    replay->prop.replayDoM = true;

    QElapsedTimer load;
    load.start();
    int reqId = 1 << 20;
    // The request id is passed by address, and its value after this call goes to the parse job, so
    // this line must come before the parse. The name "Bench" is the one given up again by
    // releaseChartDataCache below.
    f.hub->findChartDataCache(kContract, kDay, nullptr, nullptr, QStringLiteral("Bench"), &reqId);
    // Called directly, so the parse runs on this thread and inside the measured load time. The job
    // gets its own shared copy of the symbol instead of a pointer into the fixture.
    TnData::parseTickDataJob(f.hub.get(), QString::fromLatin1(f.trades),
                             std::make_shared<const SymbolInfoItem>(f.es), kContract, kDay, reqId);
    bool finished = false;
    // The lambda writes to a local variable. guard is its context object and dies on return, which
    // cuts the connection; without it the loadFinish of a later loadDay would write to a stack
    // frame that is gone. The connection is made before start() so that an early finish isn't
    // missed.
    QObject guard;
    QObject::connect(replay, &MarketReplay::loadFinish, &guard, [&] { finished = true; });
    replay->start(nullptr);
    while (!finished)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    f.loadSeconds = load.nsecsElapsed() / 1e9;
    f.loadBytes = f.trades.size() + f.dom.size();
    f.records = replay->symbolList()->items.first().ticks.size();
    // Released only after loadFinish, when the replay has taken its copy of the day. BM_Load then
    // reports how many days the hub still holds, which shows whether the day is kept twice.
    f.hub->releaseChartDataCache(QStringLiteral("Bench"));
    return replay;
}

// onTimer can return with its step unfinished; the rest runs in event-loop turns. Spinning here
// until isStepping() is false makes the measured time cover the whole step.
void settle(MarketReplay *replay)
{
    while (replay->isStepping())
        QCoreApplication::processEvents();
}

void BM_Load(benchmark::State &state)
{
    Fixture &f = fixture();
    for (auto _ : state) {
        // The fixture, with its JSON texts, exists by now and isn't counted. Growth of 80,000,000
        // bytes over 1,000,000 records would show as 80 bytes per record.
        const qint64 before = residentBytes();
        MarketReplay *replay = loadDay(f);
        const qint64 after = residentBytes();
        const ReplaySymbolItem &row = replay->symbolList()->items.first();
        state.counters["records"] = double(f.records);
        state.counters["chunks"] = double(row.domChunks.size());
        state.counters["MB/s"] = f.loadBytes / 1e6 / f.loadSeconds;
        state.counters["bytes/record"] = double(after - before) / double(qMax<qint64>(1, f.records));
        state.counters["sizeof(tick)"] = double(sizeof(Tick1secItem));
        state.counters["hub cache days"] = double(f.hub->chartDataCache.size());
    }
}
// One iteration only: a second load could reuse memory freed from the first, and the resident
// growth would then say little about the size of a day.
BENCHMARK(BM_Load)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_ChunkDecode(benchmark::State &state)
{
    Fixture &f = fixture();
    MarketReplay *replay = loadDay(f);
    ReplaySymbolItem &row = replay->symbolList()->items.first();
    qint64 decoded = 0;
    for (auto _ : state) {
        for (qsizetype i = 0; i < row.domChunks.size() && i < 20000; ++i) {
            // Selecting the chunk and clearing domDecoded makes getDoMLevel decode it again, even
            // if the row had it decoded before. At most 20,000 chunks are visited. The load above
            // lies outside the timed loop and so outside the rate.
            row.domIndex = i;
            row.domDecoded = false;
            QDateTime t;
            benchmark::DoNotOptimize(replay->getDoMLevel(kContract, &t, 0.25));
            ++decoded;
        }
    }
    state.counters["chunks/s"] = benchmark::Counter(double(decoded), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ChunkDecode)->Unit(benchmark::kMillisecond)->Iterations(1);

// The whole day at a speed: step times and trades per second of playing.
void BM_Play(benchmark::State &state)
{
    Fixture &f = fixture();
    for (auto _ : state) {
        MarketReplay *replay = loadDay(f);
        Consumer consumer(replay);
        replay->setSpeed(int(state.range(0)));
        QList<qint64> steps;
        QElapsedTimer total;
        qint64 playing = 0;
        while (!replay->isPause()) {
            // Restarted for each step, so only onTimer and its remaining slices count, not the
            // bookkeeping of this loop.
            total.start();
            replay->onTimer();
            settle(replay);
            const qint64 ns = total.nsecsElapsed();
            playing += ns;
            steps.append(ns);
        }
        std::sort(steps.begin(), steps.end());
        // Needs sorted, non-empty steps. The index is cut to a whole number: with 864 steps, 0.99
        // * 863 = 854.37 reads step 854.
        const auto at = [&](double q) { return steps.at(qsizetype(q * double(steps.size() - 1))) / 1e6; };
        state.counters["trades"] = double(consumer.trades);
        state.counters["trades/s"] = double(consumer.trades) / (playing / 1e9);
        state.counters["ns/record"] = double(playing) / double(qMax<qint64>(1, f.records));
        state.counters["step p50 ms"] = at(0.5);
        state.counters["step p99 ms"] = at(0.99);
        state.counters["step max ms"] = steps.last() / 1e6;
        // Replay time played per second of work.
        state.counters["x real time"] =
                double(steps.size()) * double(state.range(0)) * 0.1 / (playing / 1e9);
    }
}
BENCHMARK(BM_Play)->Arg(100)->Arg(500)->Unit(benchmark::kMillisecond)->Iterations(1);

// Keeps 50 working orders of the replay account near the market, sent through the trading
// engine: limits on both sides, each with a target, a stop and a trailing stop.
void topUpOrders(TnData *hub, MarketReplay *replay, int *sent)
{
    const ReplaySymbolItem &row = replay->symbolList()->items.first();
    // Before the first played trade there is no price to place orders around.
    if (std::isnan(row.lastPrice))
        return;
    OrderParam b;
    b.state = 1;
    b.take_profit = 8;
    b.take_profit2 = 16;
    b.take_profit_size2 = 50;
    b.stop_loss = 12;
    b.tralling_stop = 6;
    b.tralling_stop_start = 2;
    // The number of working orders is read once, before the first send: with 47 working, three are
    // sent, with 50 or more none.
    for (int k = int(replay->orders.size()); k < 50; ++k) {
        TradeAction a;
        a.kind = NewOrder;
        a.account = 1;
        a.instrument = kContract;
        a.type = 3;
        // sent runs on across calls and so varies the orders. With a last price of 4500 and sent
        // at 3, side is 1, size 1 and the price 4500 - 0.25 * 4 = 4499. Side 1 lies 2, 4, 6 or 8
        // ticks below the last price, side -1 lies 1, 3, 5 or 7 above, so no order starts at the
        // last price itself.
        a.side = *sent % 2 ? 1 : -1;
        a.size = 1 + *sent % 3;
        a.tif = 2;
        a.price = row.lastPrice - a.side * 0.25 * (1 + *sent % 8);
        a.brackets = b;
        a.title = QStringLiteral("Send Order");
        hub->trading->doSendOrder(a);
        ++*sent;
    }
}

// The day at 500x with the order book busy: fills, brackets, trailing stops on every tick.
void BM_PlayWithOrders(benchmark::State &state)
{
    Fixture &f = fixture();
    for (auto _ : state) {
        // Set before the load. prop belongs to the shared replay, so the last line of the loop
        // sets it to 100,000 for the benchmarks that follow.
        f.hub->replay->prop.accSize = 100000000;
        MarketReplay *replay = loadDay(f);
        Consumer consumer(replay);
        replay->setSpeed(int(state.range(0)));
        QList<qint64> steps;
        QElapsedTimer total;
        qint64 playing = 0;
        qint64 working = 0;
        int sent = 0;
        qint64 longest = 0;
        QElapsedTimer slice;
        while (!replay->isPause()) {
            // Orders are sent before the timers start, so the step times hold their matching but
            // not their sending.
            topUpOrders(f.hub.get(), replay, &sent);
            total.start();
            slice.start();
            replay->onTimer();
            // onTimer is the first slice of a step and each processEvents turn is another. The
            // longest of them is how long the GUI thread was held in one go, which the step total
            // can't show.
            longest = qMax(longest, slice.nsecsElapsed());
            while (replay->isStepping()) {
                slice.start();
                QCoreApplication::processEvents();
                longest = qMax(longest, slice.nsecsElapsed());
            }
            const qint64 ns = total.nsecsElapsed();
            playing += ns;
            steps.append(ns);
            working += replay->orders.size();
        }
        std::sort(steps.begin(), steps.end());
        const auto at = [&](double q) { return steps.at(qsizetype(q * double(steps.size() - 1))) / 1e6; };
        state.counters["trades"] = double(consumer.trades);
        state.counters["trades/s"] = double(consumer.trades) / (playing / 1e9);
        state.counters["fills"] = double(replay->statementTrade()->rowCount());
        state.counters["round trips"] = double(replay->statementPos()->rowCount());
        state.counters["orders sent"] = sent;
        state.counters["working avg"] = double(working) / double(qMax<qsizetype>(1, steps.size()));
        state.counters["ns/record"] = double(playing) / double(qMax<qint64>(1, f.records));
        state.counters["step p99 ms"] = at(0.99);
        state.counters["step max ms"] = steps.last() / 1e6;
        state.counters["longest slice ms"] = longest / 1e6;
        state.counters["x real time"] =
                double(steps.size()) * double(state.range(0)) * 0.1 / (playing / 1e9);
        f.hub->replay->prop.accSize = 100000;
    }
}
BENCHMARK(BM_PlayWithOrders)->Arg(500)->Unit(benchmark::kMillisecond)->Iterations(1);

// A jump of 12 hours from the start: the longest stretch without an event-loop turn.
void BM_JumpH12(benchmark::State &state)
{
    Fixture &f = fixture();
    for (auto _ : state) {
        MarketReplay *replay = loadDay(f);
        Consumer consumer(replay);
        replay->setSpeed(1);
        QElapsedTimer slice;
        slice.start();
        replay->forward(12 * 3600);
        // forward() does its first part before it returns, so it counts as the first slice and
        // slices starts at 1.
        qint64 longest = slice.nsecsElapsed();
        int slices = 1;
        while (replay->isStepping()) {
            slice.start();
            QCoreApplication::processEvents();
            longest = qMax(longest, slice.nsecsElapsed());
            ++slices;
        }
        state.counters["trades"] = double(consumer.trades);
        state.counters["slices"] = slices;
        state.counters["longest slice ms"] = longest / 1e6;
    }
}
BENCHMARK(BM_JumpH12)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Fixture *f = &fixture();
    // Torn down while the application object still exists, and the hub first, because it points at
    // the fixture's es.
    f->hub.reset();
    delete f;
    return 0;
}
