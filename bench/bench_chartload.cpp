// A 1-minute footprint chart of 20 trading days of the peer model's ES, every day in the
// local cache: Apply to loaded, and the longest stretch the GUI thread spends in one pass
// of its event loop meanwhile.
// Goals: Apply to loaded under 2 s; no GUI-thread stall over 16 ms.
#include "marketmodel.h"
#include "module/chart/chart.h"
#include "market/symbolinfoitem.h"
#include "cache/tncache.h"
#include "hub/tndata.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQuickWindow>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimeZone>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// The hub's clock returns this constant, so which days count as past does not depend on the day
// the benchmark runs.
const QDateTime kNow(QDate(2026, 12, 16), QTime(17, 0), Qt::UTC);
constexpr int kEs = 100;
constexpr int kDays = 20;

struct Fixture
{
    QTemporaryDir home;
    std::unique_ptr<TnData> hub;
    SymbolInfoItem es;
    QDate first;
    QDate last;
};

// Built on the first call and shared by later ones. The object lives on the heap, so no static
// destructor runs for it; main() deletes it while the application object still exists.
Fixture &fixture()
{
    static Fixture *f = [] {
        auto *made = new Fixture;
        // Set before any settings or cache path is resolved, so that files under the home
        // directory land in the temporary one. The settings are likewise written before the hub is
        // constructed.
        qputenv("HOME", made->home.path().toUtf8());
        QStandardPaths::setTestModeEnabled(true);
        QCoreApplication::setOrganizationName(QStringLiteral("TarnexBench"));
        QCoreApplication::setApplicationName(QStringLiteral("bench_chartload"));
        QSettings store(QSettings::IniFormat, QSettings::UserScope,
                        QCoreApplication::organizationName(), QCoreApplication::applicationName());
        store.clear();
        // A closed loopback port: the start-up probe ends at once.
        store.setValue(QStringLiteral("BackendHosts"), QStringList{QStringLiteral("127.0.0.1:1")});
        store.sync();
        made->hub = std::make_unique<TnData>(nullptr, nullptr, false);
        // Stopped so that its ticks do not run inside the event loop passes timed below.
        made->hub->checkTimer.stop();
        made->hub->clock = [] { return kNow; };
        made->hub->cache->setUserName(QStringLiteral("bench"));
        SymbolInfoItem &es = made->es;
        es.id = kEs;
        es.symbol = QStringLiteral("ES");
        es.idSecType = 3;
        es.idExch = 3;
        es.md = 0.25;
        es.utcOffset = -360;
        es.sessStart = -420;
        es.sessEnd = 960;
        es.isAllow = true;
        made->hub->symbolInfoCache.insert(es.id, &es);
        // The days before today, phases 1 and 2, as the backend gave them.
        QDate d = TnData::prevTradingDay(kNow.date().addDays(-1), &es);
        made->last = d;
        // Walks back from the newest day, saving two entries a day, 40 in all. `first` is
        // overwritten each round and ends as the oldest day, while `last` keeps the newest.
        for (int i = 0; i < kDays; ++i) {
            for (int kind : {1, 2})
                made->hub->cache->SaveChartData(
                        kEs, d, kind, 60,
                        QString::fromLatin1(peermarket::recordedChartJson(kEs, d, kind, 60)), 0,
                        kNow.date());
            made->first = d;
            if (i + 1 < kDays)
                d = TnData::prevTradingDay(d.addDays(-1), &es);
        }
        return made;
    }();
    return *f;
}

// A plain QObject declares none of the properties the caller sets, so setProperty() adds them as
// dynamic ones. The window is the parent and deletes it.
QObject *control(QQuickWindow *win, const char *name)
{
    auto *c = new QObject(win);
    c->setObjectName(QLatin1String(name));
    return c;
}

void BM_ApplyToLoaded(benchmark::State &state)
{
    Fixture &f = fixture();
    QQuickWindow view;
    control(&view, "cbType")->setProperty("currentId", 0);
    QObject *tf = control(&view, "cbTF");
    tf->setProperty("currentId", 60);
    tf->setProperty("currentText", QStringLiteral("M1"));
    // Keeps the instant of UTC midnight but expresses it in local time. At UTC-6, 15 December
    // 00:00 UTC reads as 14 December 18:00, so the intended date comes back only after converting
    // to UTC.
    const auto midnight = [](const QDate &d) {
        return QDateTime(d, QTime(0, 0), QTimeZone::utc()).toLocalTime();
    };
    control(&view, "deFrom")->setProperty("selectedDate", midnight(f.first));
    control(&view, "deTo")->setProperty("selectedDate", midnight(f.last));
    Chart win(f.hub.get(), QStringLiteral("BenchChart"), true);
    win.qmlWin = &view;
    win.symbol = &f.es;
    win.doc.idBaseSymbol = win.doc.idSymbol = kEs;
    win.doc.instrument = &f.es;
    win.doc.priceStep = f.es.md;
    win.doc.chartKind = 1;
    qint64 bars = 0;
    qint64 requests = 0;
    for (auto _ : state) {
        QElapsedTimer total;
        total.start();
        QElapsedTimer pass;
        pass.start();
        // The click handler runs on the GUI thread too, so its duration is the first candidate for
        // the longest pass.
        win.onApplyClick();
        qint64 longest = pass.nsecsElapsed();
        while (win.loadRunning()) {
            pass.restart();
            QCoreApplication::processEvents(QEventLoop::AllEvents);
            longest = qMax(longest, pass.nsecsElapsed());
            // Leaves as soon as the timed pass has finished the load, so that no further event
            // processing adds to the total.
            if (!win.loadRunning())
                break;
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        }
        // Manual time is in seconds: 1,500,000,000 ns gives 1.5 here and 1500 in the counter
        // below. Each iteration overwrites the counters, so they report the last load only.
        state.SetIterationTime(total.nsecsElapsed() / 1e9);
        state.counters["apply to loaded ms"] = total.nsecsElapsed() / 1e6;
        state.counters["longest GUI pass ms"] = longest / 1e6;
        bars = win.doc.bars.size();
        requests = win.expectedReplies;
    }
    state.counters["bars"] = double(bars);
    state.counters["days x phases"] = double(requests);
    win.qmlWin = nullptr;
}
// The three iterations share one Chart, so the second and third apply over a chart that is already
// loaded.
BENCHMARK(BM_ApplyToLoaded)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    // Must precede the QGuiApplication constructor, which picks the platform plugin. A value set
    // by the caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Fixture *f = &fixture();
    // The hub's symbol cache points at `es`, a member declared after `hub` and so destroyed before
    // it. Resetting the hub first keeps that pointer valid for the hub's whole life.
    f->hub.reset();
    delete f;
    return 0;
}
