// The window base's limit test: checkLimitAlert against a list of 10 rows with alerts off
// and on (the cell has alerted already, so no alert is presented), recolouring a view of
// 2,000 bars by 100 levels after a rule change, and checkLimitAlertState over a store of
// 100,000 cells. Goals: under 100 ns a call; the recolouring under 50 ms.
// Chart: the limit pass over 5,000 one-minute footprint bars of 30 cells with five rules for
// each data type a footprint checks (under 50 ms), and the live cell checks of the last bar
// after a trade (under 5 us with the trade; the trade alone and a check with no trade
// before it for comparison).
#include "chart/data/barbuilders.h"
#include "limits/limitapplyg.h"
#include "limits/limitlist.h"
#include "market/symbolinfoitem.h"
#include "windows/tnbasewin.h"
#include "hub/tndata.h"
#include "limits/tnlimit.h"
#include "app/tnqmltype.h"
#include "module/chart/chart.h"
#include "stream/tradeinfo.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

// A module window with nothing of its own.
class BenchWin : public TnBaseWin
{
public:
    using TnBaseWin::TnBaseWin;
    void saveLayout(TnLayoutData *) override {}
    void clearData() override {}
    QString setTickSize(int) override { return {}; }
    void contextMenuProc(QString, QString) override {}
    void onApplyClick() override {}
    void questionDialogResult(QString, bool) override {}
    void inputDialogResult(QString, bool, QString) override {}
    void qmlInit() override {}
    void selectSymbol(SymbolInfoItem *, int) override {}
    void fillSetupMenu() override {}
    void onSetupMenu(const QString &, const QString &, const int) override {}
    void scaleFactorChanged() override {}
    int timeShift() override { return 0; }
    void onQmlDestroyed() override {}
    void selectContract(int) override {}
    void applyProperties() override {}
    void slot_SystemResume() override {}
    void slot_NewTrade(TradeInfo) override {}
    void slot_UserDataRep(int, QString, int, int) override {}
    void slot_ExchConnChanged() override {}
    void slot_UpdateData() override {}
    void slot_UserSelfParamReady(QString, int, QString) override {}
    void slot_UpdateGroupParamList(QString) override {}
    void slot_UserGroupParamReady(QString, QString, int, int, QString) override {}
    void slot_SymbolContrChanged(int, int) override {}
    void adjustColSize(QString) override {}
    void propDialogRes(QString, TnBaseProp::DialogRes) override {}
    void loadingCancel() override {}
    void setSymbolId(int) override {}
};

struct Fixture
{
    QTemporaryDir home;
    std::unique_ptr<QQmlApplicationEngine> engine;
    std::unique_ptr<TnData> hub;
    std::unique_ptr<BenchWin> win;
    std::unique_ptr<TnLimit> set;
    SymbolInfoItem instrument;
};

Fixture &fixture()
{
    static Fixture *f = [] {
        auto *made = new Fixture;
        qputenv("HOME", made->home.path().toUtf8());
        QStandardPaths::setTestModeEnabled(true);
        QCoreApplication::setOrganizationName(QStringLiteral("TarnexBench"));
        QCoreApplication::setApplicationName(QStringLiteral("bench_windowlimits"));
        QSettings store(QSettings::IniFormat, QSettings::UserScope,
                        QCoreApplication::organizationName(),
                        QCoreApplication::applicationName());
        store.clear();
        // A closed loopback port: the start-up probe ends at once.
        store.setValue(QStringLiteral("BackendHosts"), QStringList{QStringLiteral("127.0.0.1:1")});
        store.setValue(QStringLiteral("auto_run"), false);
        store.sync();
        TnQmlType::registerQmlTypes();
        made->engine = std::make_unique<QQmlApplicationEngine>();
        made->hub = std::make_unique<TnData>(nullptr, made->engine.get(), false);
        made->hub->checkTimer.stop();
        made->hub->soundAvailable = false;
        made->win = std::make_unique<BenchWin>(made->hub.get(), QStringLiteral("bench"),
                                               QStringLiteral("Bench"), QStringLiteral("B"),
                                               false);
        made->instrument.id = 1;
        made->win->symbol = &made->instrument;
        made->set = std::make_unique<TnLimit>(QStringLiteral("Chart"), 1, 60, QString());
        LimitList *list = made->set->getLimitList(LimitTypes::vol, true);
        // Rows 1000 down to 100 after the adds: thresholds 100, 200 ... 1000, all alerting.
        for (int i = 1; i <= 10; ++i) {
            list->addRow();
            list->set(0, 1100 - i * 100, LimitTypes::ValueRole);
            list->set(0, i % 2 ? "#ff0000" : "transparent", LimitTypes::BackRole);
            list->set(0, true, LimitTypes::AlertRole);
            list->set(0, false, LimitTypes::AlertLogRole);
        }
        return made;
    }();
    return *f;
}

const QDateTime kNoon(QDate(2026, 12, 15), QTime(12, 0), Qt::UTC);

void checkLimitAlert(benchmark::State &state)
{
    Fixture &f = fixture();
    const bool alerts = state.range(0) != 0;
    LimitCellState cell;
    LimitApplyG::reset(cell);
    // The first alerting call alerts for 1000; later ones find it alerted.
    f.win->checkLimitAlert(f.set.get(), 0, 1500, 0, kNoon, NAN, &cell, LimitTypes::vol, alerts,
                           false, QString(), nullptr, 0, 0, false, 0, nullptr, false);
    qint64 v = 0;
    for (auto _ : state) {
        f.win->checkLimitAlert(f.set.get(), 0, 550 + (v++ & 1023), 0, kNoon, NAN, &cell,
                               LimitTypes::vol, alerts, false, QString(), nullptr, 0, 0, false, 0,
                               nullptr, false);
        benchmark::DoNotOptimize(cell);
    }
    state.SetItemsProcessed(state.iterations());
}

// After a rule change a window re-tests every cell it shows, alerts off.
void recolour(benchmark::State &state)
{
    Fixture &f = fixture();
    std::vector<LimitCellState> cells(2000 * 100);
    for (auto _ : state) {
        qint64 v = 0;
        for (LimitCellState &c : cells)
            f.win->checkLimitAlert(f.set.get(), 0, (v++ * 37) % 1500, 0, kNoon, NAN, &c,
                                   LimitTypes::vol, false, false, QString(), nullptr, 0, 0,
                                   false, 0, nullptr, false);
        benchmark::DoNotOptimize(cells.data());
    }
    state.SetItemsProcessed(state.iterations() * qint64(cells.size()));
}

void checkLimitAlertState(benchmark::State &state)
{
    Fixture &f = fixture();
    LimitCellStore store;
    std::vector<quint64> keys(100000, 0);
    for (size_t i = 0; i < keys.size(); ++i)
        f.win->checkLimitAlertState(f.set.get(), 0, 100 + qint64(i % 1000), 0, kNoon, NAN,
                                    &keys[i], &store, LimitTypes::vol, false, false, QString(),
                                    nullptr, 0, 0, false, 0, nullptr, false);
    size_t i = 0;
    for (auto _ : state) {
        f.win->checkLimitAlertState(f.set.get(), 0, 300 + qint64(i % 700), 0, kNoon, NAN,
                                    &keys[i], &store, LimitTypes::vol, false, false, QString(),
                                    nullptr, 0, 0, false, 0, nullptr, false);
        i = (i + 7919) % keys.size();
    }
    state.counters["cells"] = double(store.cells.size());
    state.SetItemsProcessed(state.iterations());
}

// A 1-minute footprint of ES: 5,000 bars of 30 cells, delta clusters (so the imbalance
// check runs), five rules in each list the cell checks read.
struct ChartFixture
{
    SymbolInfoItem es;
    std::unique_ptr<Chart> win;
};

ChartFixture &chartFixture()
{
    static ChartFixture *c = [] {
        Fixture &f = fixture();
        auto *made = new ChartFixture;
        SymbolInfoItem &es = made->es;
        es.id = 100;
        es.symbol = QStringLiteral("ES");
        es.idSecType = 3;
        es.idExch = 3;
        es.md = 0.25;
        made->win = std::make_unique<Chart>(f.hub.get(), QStringLiteral("BenchChart"), true);
        Chart &win = *made->win;
        win.symbol = &es;
        win.doc.idBaseSymbol = win.doc.idSymbol = es.id;
        win.doc.instrument = &es;
        win.doc.priceStep = es.md;
        win.doc.chartType = TnQmlType::TimeFrame;
        win.doc.chartKind = TnQmlType::CkSingleCluster;
        win.doc.timeFrame = 60;
        win.doc.clusterType1 = TnQmlType::CctDelta;
        win.updateClusterLimitMenu();
        const QDateTime start(QDate(2026, 12, 1), QTime(9, 0), Qt::UTC);
        for (int m = 0; m < 5000; ++m) {
            const double base = 5000 + (m % 41) * es.md;
            for (int k = 0; k < 30; ++k) {
                TradeInfo t;
                t.id = es.id;
                t.price = base + k * es.md;
                t.time = start.addSecs(qint64(m) * 60 + k);
                t.volume = 1 + (m * 31 + k * 17) % 600;
                t.tickSide = t.aggressorSide = (m + k) % 3 ? 1 : -1;
                addTickToChart(&win.doc, t, &es, TnQmlType::TimeFrame, 60, es.md);
            }
        }
        for (LimitTypes::DataType type :
             {LimitTypes::vol, LimitTypes::delta, LimitTypes::deltaPers, LimitTypes::maxTrade,
              LimitTypes::imbalanceBuySell}) {
            LimitList *list = win.limitSets[0]->getLimitList(type, true);
            for (int i = 1; i <= 5; ++i) {
                list->addRow();
                list->set(0, 600 - i * 100, LimitTypes::ValueRole);
                list->set(0, i % 2 ? "#ff0000" : "#ffeb3b", LimitTypes::BackRole);
                list->set(0, "00:00", LimitTypes::TimeFromRole);
                list->set(0, "23:59", LimitTypes::TimeToRole);
                list->set(0, true, LimitTypes::AlertRole);
                list->set(0, false, LimitTypes::AlertLogRole);
            }
        }
        win.applied = true;
        return made;
    }();
    return *c;
}

void chartApplyItemLimits(benchmark::State &state)
{
    Chart &win = *chartFixture().win;
    for (auto _ : state) {
        win.applyItemLimits();
        benchmark::DoNotOptimize(win.doc.limitHighlights.size());
    }
    state.counters["highlights"] = double(win.doc.limitHighlights.size());
    state.SetItemsProcessed(state.iterations() * win.doc.bars.size() * 30);
}

// A trade into the last bar as the live path builds it: its 30 levels in turn, buying and
// selling by turns, so that deltas, imbalances and the bar's extremes move.
void liveTrade(Chart &win, qint64 n)
{
    SymbolInfoItem &es = chartFixture().es;
    static const QDateTime at = win.doc.bars.constLast().time.addSecs(40);
    const ClusterChartItem &bar = win.doc.bars.constLast();
    TradeInfo t;
    t.id = es.id;
    t.price = bar.cells.constFirst().price + ((n * 7) % 30) * es.md;
    t.time = at;
    t.volume = 1 + n % 5;
    t.tickSide = t.aggressorSide = n % 2 ? 1 : -1;
    addTickToChart(&win.doc, t, &es, TnQmlType::TimeFrame, 60, es.md);
}

// The live path after a trade: the trade into the last bar, then the cell checks of that
// bar, alerts on (the cells alerted already). Minus chartLiveTrade, the check.
void chartLiveClusterLimits(benchmark::State &state)
{
    Chart &win = *chartFixture().win;
    const qint64 last = win.doc.bars.size() - 1;
    const bool imbalance = win.imbalanceWanted();
    win.checkClusterLimits(last, true, imbalance);
    qint64 n = 0;
    for (auto _ : state) {
        liveTrade(win, n++);
        win.checkClusterLimits(last, true, imbalance);
        benchmark::DoNotOptimize(win.doc.limitHighlights.size());
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["goal_us"] = 5;
}

// The same trades alone.
void chartLiveTrade(benchmark::State &state)
{
    Chart &win = *chartFixture().win;
    qint64 n = 0;
    for (auto _ : state) {
        liveTrade(win, n++);
        benchmark::DoNotOptimize(win.doc.bars.constLast().volume);
    }
    state.SetItemsProcessed(state.iterations());
}

// The cell checks of the last bar again with no trade between.
void chartRecheckClusterLimits(benchmark::State &state)
{
    Chart &win = *chartFixture().win;
    const qint64 last = win.doc.bars.size() - 1;
    const bool imbalance = win.imbalanceWanted();
    win.checkClusterLimits(last, true, imbalance);
    for (auto _ : state) {
        win.checkClusterLimits(last, true, imbalance);
        benchmark::DoNotOptimize(win.doc.limitHighlights.size());
    }
    state.SetItemsProcessed(state.iterations());
}

} // namespace

BENCHMARK(checkLimitAlert)->Arg(0)->Arg(1)->ArgName("alerts");
BENCHMARK(recolour)->Unit(benchmark::kMillisecond);
BENCHMARK(checkLimitAlertState);
BENCHMARK(chartApplyItemLimits)->Unit(benchmark::kMillisecond);
BENCHMARK(chartLiveClusterLimits)->Unit(benchmark::kMicrosecond);
BENCHMARK(chartLiveTrade)->Unit(benchmark::kMicrosecond);
BENCHMARK(chartRecheckClusterLimits)->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    delete &chartFixture();
    Fixture *f = &fixture();
    f->set.reset();
    f->win.reset();
    f->hub.reset();
    f->engine.reset();
    delete f;
    return 0;
}
