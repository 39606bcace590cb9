// Statement replies of 50,000 trades and of 10,000 positions from the peer's history: the
// time from the reply to the filled table, and the longest block of the GUI thread meanwhile.
// Goal: under 50 ms of GUI-thread time for either.
#include "backendaccounts.h"
#include "backendstatement.h"
#include "module/statement/statement.h"
#include "testtrading.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>

namespace {

// Brings up the peer, the hub and the logon in that order. An early return leaves ready false, and
// runReply then skips the benchmark with an error instead of measuring a window without data.
struct Fixture : TestTrading
{
    bool ready = false;

    Fixture()
    {
        if (!initApp("bench_statement"))
            return;
        resetStore();
        if (!startBackend())
            return;
        installAccounts(*peer, true);
        if (!startHub(true))
            return;
        connectToLoopbackPeer(*hub);
        // Waits up to 20 s for both the logon and account 1001, the account runReply selects.
        ready = QTest::qWaitFor([this] { return hub->logonProcState.wasCompleted
                                                && hub->getAccount(1001); }, 20000);
        int reqId = 0;
        hub->requestSymbolsInfo({peerstatement::kEsFuture}, &reqId);
        // Keeps the event loop turning for half a second, so the answer to the symbol request can
        // arrive before a benchmark starts.
        QTest::qWait(500);
    }
};

Fixture &fixture()
{
    static Fixture f;
    return f;
}

void runReply(benchmark::State &state, const char *type, int trades, int positions)
{
    Fixture &f = fixture();
    if (!f.ready) {
        state.SkipWithError("no logon to the peer");
        return;
    }
    StatementPeerOptions options;
    options.extraTrades = trades;
    options.extraPositions = positions;
    // The reply text is made once, outside the loop, so building the JSON doesn't count.
    const QString text = QString::fromUtf8(
            QJsonDocument(peerstatement::rows(QLatin1String(type), 1001, -1, 1, QDate(2026, 3, 2),
                                              QDate(2026, 8, 28), options))
                    .toJson(QJsonDocument::Compact));
    Statement win(f.hub.get(), QStringLiteral("Statement_bench"), true);
    win.onSelectAccount(1001);
    int reqId = 1000;
    double longest = 0;
    for (auto _ : state) {
        win.clearData();
        // Puts the window in the state of one that has just sent a request. The id is new for each
        // pass and must match the one given to slot_UserDataRep below. loadedPos is false only for
        // the "pos" reply.
        win.requestedType = QLatin1String(type);
        win.loadedPos = QLatin1String(type) != QLatin1String("pos");
        win.pendingReq = ++reqId;
        // The longest gap between two ticks of a 1 ms timer is the longest block.
        QElapsedTimer gap;
        double worst = 0;
        QTimer tick;
        tick.setInterval(1);
        QObject::connect(&tick, &QTimer::timeout, [&] {
            worst = std::max(worst, gap.nsecsElapsed() / 1e6);
            gap.restart();
        });
        tick.start();
        gap.start();
        QElapsedTimer total;
        total.start();
        win.slot_UserDataRep(reqId, text, 0, 1);
        // No timer tick can fire while the slot runs, so its block is taken by hand here. The gap
        // then restarts for the part done in event-loop turns.
        worst = std::max(worst, gap.nsecsElapsed() / 1e6);
        gap.restart();
        // pendingReq back at 0 is the sign that the reply has been worked off.
        while (win.pendingReq != 0)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        // Covers the stretch since the last tick, which no further tick would report. As the timer
        // runs at 1 ms, an idle loop already shows gaps of about that length.
        worst = std::max(worst, gap.nsecsElapsed() / 1e6);
        state.SetIterationTime(total.nsecsElapsed() / 1e9);
        longest = std::max(longest, worst);
    }
    state.counters["rows"] = QLatin1String(type) == QLatin1String("trade") ? win.dataTrade.rowCount()
                                                                          : win.dataPos.rowCount();
    state.counters["gui_block_ms"] = longest;
}

void BM_Trades50k(benchmark::State &state)
{
    runReply(state, "trade", 50000, 0);
}
BENCHMARK(BM_Trades50k)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Positions10k(benchmark::State &state)
{
    runReply(state, "pos", 0, 10000);
}
BENCHMARK(BM_Positions10k)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    // The fixture is a function static and is destroyed only after main returns, so it is stopped
    // here while the application object still exists.
    fixture().stopAll();
    return 0;
}
