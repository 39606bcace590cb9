// The market-watch chart on a month of one-minute ES bars (about 30,000): live trades at
// 5,000 a second through the window (goal under 2 us a trade), and one repaint of the
// 600x500 chart with the volume-delta histogram (goal 8 ms).
#include "chart/plot/mwchartplot.h"
#include "qcustomplot/qcaxis.h"
#include "hub/tndata.h"
#include "market/symbolinfoitem.h"
#include "module/mwchart/mwchart.h"
#include "qcustomplot/qllineplotitem.h"
#include "stream/tradeinfo.h"

#include <QGuiApplication>
#include <QQuickWindow>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

const QDateTime kNow(QDate(2026, 12, 16), QTime(17, 0), Qt::UTC);
constexpr int kEs = 100;
constexpr int kMinutes = 30000;
constexpr double kTick = 0.25;

// The hub's symbol cache holds the address of es, so the hub has to be destroyed first. Member
// order alone would do the opposite, hence the explicit reset in main.
struct Fixture
{
    QTemporaryDir home;
    std::unique_ptr<TnData> hub;
    SymbolInfoItem es;
};

Fixture &fixture()
{
    static Fixture *f = [] {
        auto *made = new Fixture;
        qputenv("HOME", made->home.path().toUtf8());
        QStandardPaths::setTestModeEnabled(true);
        QCoreApplication::setOrganizationName(QStringLiteral("TarnexBench"));
        QCoreApplication::setApplicationName(QStringLiteral("bench_mwchart"));
        QSettings store(QSettings::IniFormat, QSettings::UserScope,
                        QCoreApplication::organizationName(), QCoreApplication::applicationName());
        store.clear();
        store.setValue(QStringLiteral("BackendHosts"), QStringList{QStringLiteral("127.0.0.1:1")});
        store.sync();
        made->hub = std::make_unique<TnData>(nullptr, nullptr, false);
        made->hub->checkTimer.stop();
        // A fixed clock makes the hub's time match the generated bars whatever the day of the run.
        made->hub->clock = [] { return kNow; };
        SymbolInfoItem &es = made->es;
        es.id = kEs;
        es.symbol = QStringLiteral("ES");
        es.idSecType = 3;
        es.idExch = 3;
        es.md = kTick;
        es.utcOffset = -360;
        es.sessStart = -420;
        es.sessEnd = 960;
        es.isAllow = true;
        made->hub->symbolInfoCache.insert(es.id, &es);
        return made;
    }();
    return *f;
}

TradeInfo makeTrade(qint64 id, const QDateTime &t, double price, qint64 volume, int side)
{
    TradeInfo tr;
    tr.id = kEs;
    tr.tradeId = id;
    tr.price = price;
    tr.time = t;
    tr.volume = volume;
    tr.tickSide = side;
    tr.aggressorSide = side;
    return tr;
}

// A shown, live chart of the month's bars; the view and plot when given.
void fill(MWChart &win, Fixture &f)
{
    win.symbol = &f.es;
    win.idSymbol = kEs;
    win.data.instrument = &f.es;
    win.data.priceStep = kTick;
    const QDateTime start = kNow.addSecs(-qint64(kMinutes) * 60);
    // Covers the 30,000 minutes up to kNow with four trades each, at seconds 0, 10, 20 and 30. The
    // first minute trades at 5000, 5000.25, 5000.50 and 5000 with volumes 1 to 4; the sides
    // alternate from -1, so its volume delta is 2 + 4 - 1 - 3 = 2.
    for (int m = 0; m < kMinutes; ++m) {
        const double base = 5000 + (m % 97) * kTick;
        for (int k = 0; k < 4; ++k)
            win.data.addTrade(makeTrade(m * 4 + k, start.addSecs(m * 60 + k * 10),
                                        base + (k % 3) * kTick, 1 + k, k % 2 ? 1 : -1),
                              60, &f.es, kTick);
    }
    // The flags are set by hand because no history request fills this chart.
    win.applied = true;
    win.live = true;
    win.todayIncluded = false;
}

// The 120,000 trades of fill are added before the timed loop and are not part of the result.
void BM_LiveTrade(benchmark::State &state)
{
    Fixture &f = fixture();
    MWChart win(f.hub.get(), QStringLiteral("BenchMWChart"), true);
    fill(win, f);
    qint64 n = 0;
    for (auto _ : state) {
        // 5,000 trades a second: five to a millisecond.
        ++n;
        // Ids start above the largest one used by fill, 119,999, and times go on from kNow, so
        // each trade is newer than the bars. A new minute begins only every 300,000 trades, so
        // nearly all of them update the last bar.
        win.slot_NewTrade(makeTrade(1000000 + n, kNow.addMSecs(n / 5), 5000 + (n % 7) * kTick, 1,
                                    n % 2 ? 1 : -1));
    }
    state.counters["bars"] = double(win.data.bars.size());
}
BENCHMARK(BM_LiveTrade)->Unit(benchmark::kMicrosecond);

void BM_Repaint(benchmark::State &state)
{
    Fixture &f = fixture();
    // Declared before win, so it outlives it.
    QQuickWindow view;
    view.resize(600, 500);
    auto *item = new QlLinePlotItem(view.contentItem());
    // The item gets its name and size before qmlInit, which sets the window up on this view.
    item->setObjectName(QStringLiteral("plot"));
    item->setSize(QSizeF(600, 500));
    MWChart win(f.hub.get(), QStringLiteral("BenchMWChartView"), true);
    win.qmlWin = &view;
    win.qmlInit();
    fill(win, f);
    win.setVHist(QStringLiteral("VD"));
    win.slot_SetNormalSize();
    for (auto _ : state) {
        // Renders into an image within the call, so the time measured needs no event loop and no
        // frame on screen.
        QImage img = item->toImage();
        benchmark::DoNotOptimize(img);
    }
    // The view is a local object that the chart does not own, so the pointer is cleared before the
    // chart is destroyed.
    win.qmlWin = nullptr;
}
BENCHMARK(BM_Repaint)->Unit(benchmark::kMillisecond);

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
    // Goes before delete f, while es is still alive and the application object exists.
    f->hub.reset();
    delete f;
    return 0;
}
