// The trading viewer's deal list with its real document shown offscreen (software backend,
// the list over the plot's lower left): a whole deal list replaced with one model reset,
// timed from the reset to the next rendered frame. Goal: under 50 ms at 5,000 deals, the
// time following the visible rows, not the deal count.
#include "app/tnqmltype.h"
#include "hub/tndata.h"
#include "models/tnidnamemodel.h"
#include "settings/schemas/tntradingviewerprop.h"
#include "tradingmodels/dealmodel.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStandardPaths>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>

namespace {

// The controller as the document reads it: the deal model, instruments and settings.
class BenchViewer : public QObject
{
    Q_OBJECT
    Q_PROPERTY(TnIdNameModel *p_TradeSym READ tradeSym CONSTANT)
    Q_PROPERTY(TnBaseProp *p_PropertyList READ prop CONSTANT)
    Q_PROPERTY(DealModel *p_DealModel READ dealModel CONSTANT)

public:
    BenchViewer()
    {
        // Filled in the constructor because p_PropertyList is CONSTANT: the document gets no
        // change signal, so the settings must stand before it first reads them.
        m_prop.createTradingViewerProp();
        m_sym.addItem({0, QStringLiteral("ESM6")});
    }
    TnIdNameModel *tradeSym() { return &m_sym; }
    TnBaseProp *prop() { return &m_prop; }
    DealModel *dealModel() { return &m_deals; }

    // QML finds these methods by name at run time, so renaming one still compiles here and fails
    // only when the document calls it. The empty ones just let such calls succeed.
    Q_INVOKABLE QString getShortName() const { return QStringLiteral("TV"); }
    Q_INVOKABLE QString getViewName() const { return QStringLiteral("Trading Viewer"); }
    Q_INVOKABLE void qmlCompleated(QObject *) {}
    Q_INVOKABLE void qmlDestroyed() {}
    Q_INVOKABLE void setScaleFactor(double) {}
    Q_INVOKABLE void winActivate() {}
    Q_INVOKABLE void setWinVisibility(int) {}
    Q_INVOKABLE void setTF(int) {}
    Q_INVOKABLE void setSymbol(int) {}
    Q_INVOKABLE void moveToTrade(int) {}

    DealModel m_deals;

private:
    TnIdNameModel m_sym;
    TnTradingViewerProp m_prop;
};

class BenchHub : public QObject
{
    Q_OBJECT
public:
    // The name is ignored: whatever window is asked for, the caller gets the one viewer whose
    // m_deals the benchmark resets.
    Q_INVOKABLE QObject *winCtrlByObjName(const QString &) { return &viewer; }
    Q_INVOKABLE void setActiveWin(const QString &) {}
    Q_INVOKABLE void destroyPage(const QString &) {}
    Q_INVOKABLE void closeRequest(QObject *) {}
    // Both dates are fixed, so what the document derives from them does not change with the day of
    // the run.
    Q_INVOKABLE QDate utcDate() const { return QDate(2026, 6, 30); }
    Q_INVOKABLE QDate localDate() const { return QDate(2026, 6, 30); }
    Q_INVOKABLE QString getHotkeyString(const QString &val) const
    {
        return TnData::getHotkeyString(val);
    }

    BenchViewer viewer;
};

QList<DealItem> dealList(int n, int salt)
{
    QList<DealItem> list;
    list.reserve(n);
    const QDateTime t0(QDate(2026, 6, 1), QTime(0, 0), Qt::UTC);
    for (int i = 0; i < n; ++i) {
        DealItem d;
        d.id = i + 1;
        d.side = (i + salt) % 3 ? 1 : -1;
        d.size = 1 + i % 2;
        d.count = 1;
        d.date = t0.addSecs(qint64(i) * 70);
        d.price = 6000 + 0.25 * ((i + salt) % 40);
        d.posSide = (i + salt) % 3 - 1;
        d.sideText = d.side == 1 ? QStringLiteral("B") : QStringLiteral("S");
        d.sizeText = QString::number(d.size);
        d.typeText = QStringLiteral("Limit");
        d.priceText = QString::number(d.price, 'f', 2);
        d.dateText = d.date.toString(QStringLiteral("MM/dd HH:mm"));
        list.append(d);
    }
    return list;
}

// doc owns the document; window is the same object seen as a window, and list is an item inside
// it, so neither may be deleted separately. A null window or list tells the benchmark that loading
// failed.
struct View
{
    QQmlApplicationEngine engine;
    BenchHub hub;
    std::unique_ptr<QObject> doc;
    QQuickWindow *window = nullptr;
    QQuickItem *list = nullptr;
};

// Waits for the window's next rendered frame; false after five seconds.
bool nextFrame(QQuickWindow *w)
{
    QEventLoop loop;
    bool swapped = false;
    // Connected before the update is requested, so the frame it causes is not missed. The flag is
    // needed because the timeout ends the loop too, and only a real frame sets it.
    auto c = QObject::connect(w, &QQuickWindow::frameSwapped, &loop, [&] {
        swapped = true;
        loop.quit();
    });
    // Bound to the loop, so a timer still pending when the frame arrives dies with the loop and
    // cannot fire into a later wait.
    QTimer::singleShot(5000, &loop, &QEventLoop::quit);
    w->update();
    loop.exec();
    QObject::disconnect(c);
    return swapped;
}

View &theView()
{
    // Built on the first call and shared by all runs, so the document is loaded once. It needs the
    // QGuiApplication to exist and is not deleted at exit.
    static View *v = [] {
        // Switches the standard paths to test locations before the document loads, which keeps the
        // run away from the user's own files there.
        QStandardPaths::setTestModeEnabled(true);
        TnQmlType::registerQmlTypes();
        auto *made = new View;
        // The context properties and the registered types must be in place before the component is
        // created, because the document's bindings look them up while it is being built.
        made->engine.rootContext()->setContextProperty(QStringLiteral("tndata"), &made->hub);
        made->engine.rootContext()->setContextProperty(QStringLiteral("invalidDate"),
                                                       QVariant(QDateTime()));
        QQmlComponent component(&made->engine,
                                QUrl(QStringLiteral("qrc:/qml/module/TradingViewer.qml")));
        made->doc.reset(component.createWithInitialProperties(
                {{QStringLiteral("objectName"), QStringLiteral("TradingViewer_1")}}));
        made->window = qobject_cast<QQuickWindow *>(made->doc.get());
        // Also catches a document that failed to load, since the cast of null is null. The
        // half-filled View is still returned, and the benchmark skips on its null window.
        if (!made->window) {
            std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
            return made;
        }
        made->window->resize(1000, 700);
        made->window->show();
        auto *plot = made->window->findChild<QQuickItem *>(QStringLiteral("plot"));
        plot->setProperty("chartBottom", 24);
        plot->setProperty("chartRight", 70);
        made->list = made->window->findChild<QQuickItem *>(QStringLiteral("lvDeals"));
        // Takes the cost of the first showing here, outside the timed runs.
        nextFrame(made->window);
        return made;
    }();
    return *v;
}

// Mean time in ms by deal count, for the closing line that main prints.
std::map<int, double> g_ms;

void BM_ResetToFrame(benchmark::State &state)
{
    const int n = int(state.range(0));
    View &v = theView();
    if (!v.window || !v.list) {
        state.SkipWithError("no document");
        return;
    }
    // Resized before the untimed reset and frame below, so the new layout is not charged to the
    // first measured run.
    v.window->resize(1000, int(state.range(1)));
    DealModel &model = v.hub.viewer.m_deals;
    // Two lists take turns, so each reset brings rows that differ from those shown. The warm-up
    // loads lists[1] because the timed loop starts with lists[0].
    const QList<DealItem> lists[2] = {dealList(n, 0), dealList(n, 1)};
    int k = 0;
    model.resetDeals(lists[1]);
    nextFrame(v.window);
    // inModel: the reset call itself, which includes the list's synchronous delegate rebuild.
    double total = 0, worst = 0, inModel = 0;
    qint64 runs = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        model.resetDeals(lists[k]);
        inModel += double(t.nsecsElapsed()) / 1e6;
        // Leaving here also skips the averages below, which would divide by zero runs if the very
        // first frame failed to come.
        if (!nextFrame(v.window)) {
            state.SkipWithError("no frame");
            return;
        }
        const double ms = double(t.nsecsElapsed()) / 1e6;
        // The benchmark runs on manual time, which is given in seconds: a frame after 20 ms is
        // reported as 0.02.
        state.SetIterationTime(ms / 1000.0);
        total += ms;
        worst = std::max(worst, ms);
        ++runs;
        k ^= 1;
    }
    const QObject *rect = v.window->findChild<QObject *>(QStringLiteral("rectDeals"));
    state.counters["ms"] = total / double(runs);
    state.counters["worst_ms"] = worst;
    state.counters["reset_call_ms"] = inModel / double(runs);
    state.counters["rows"] = v.list->property("count").toInt();
    // Delegates standing: the rows in view and the list's cache margin.
    auto *content = v.list->property("contentItem").value<QQuickItem *>();
    state.counters["delegates"] = content ? int(content->childItems().size()) : 0;
    state.counters["shown"] = rect && rect->property("visible").toBool();
    // Only the 700-high runs are kept. Otherwise the 5,000-deal runs at heights 400 and 1100,
    // which come later, would overwrite the figure that is compared with 500 deals.
    if (state.range(1) == 700)
        g_ms[n] = total / double(runs);
}

// (deals, window height): the list is 0.6 of the plot's height, so a taller window shows
// more rows.
BENCHMARK(BM_ResetToFrame)->Args({50, 700})->Args({500, 700})->Args({5000, 700})
        ->Args({50000, 700})->Args({5000, 400})->Args({5000, 1100})->UseManualTime()
        ->Unit(benchmark::kMillisecond)->Iterations(30);

} // namespace

int main(int argc, char **argv)
{
    // Qt reads these variables while the application and its first window are set up, so they must
    // be set before QGuiApplication. A value already in the environment wins, which lets the same
    // benchmark run on another platform or backend.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND"))
        qputenv("QT_QUICK_BACKEND", "software");
    if (qEnvironmentVariableIsEmpty("QT_QUICK_CONTROLS_STYLE"))
        qputenv("QT_QUICK_CONTROLS_STYLE", "Basic");
    // Set regardless of the environment, so that the window sizes mean the same number of pixels
    // on every screen.
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // A benchmark filter can leave out either run. Testing with count avoids printing a 0.00 that
    // operator[] would insert for the missing one.
    if (g_ms.count(500) && g_ms.count(5000))
        std::printf("reset to next frame: 500 deals %.2f ms, 5,000 deals %.2f ms (goal < 50 ms)\n",
                    g_ms[500], g_ms[5000]);
    return 0;
}

#include "bench_viewerdeals.moc"
