// Type-ahead over 50,000 instruments: one keystroke of the symbol selector for a search
// of 1 and of 3 letters. "selector" is the real control over the real hub (the hub's pass,
// the offer and its pop-up laid out and drawn: handler_ms is the part before the event
// loop); "scan" is the bare filter in C++ over the hub's list, the floor of the pass.
// Goal: under 16 ms per keystroke.
// Symbol Lookup over 100,000 instruments (the list topped up after the selector cases):
// "lookupDialog" a one-letter description search of the real dialog, from the call to the
// filled list; "lookupPass" the filter pass alone; "symbolTree" a window's createSymbolTree.
// Goal: each under 100 ms.
#include "../tests/testwinbase.h"
#include "hub/tndata.h"
#include "market/symbollookupmodel.h"
#include "app/tnqmltype.h"
#include "market/tnsymbolitem.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRandomGenerator>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int kInstruments = 50000;
constexpr int kLookupInstruments = 100000;

struct Fixture
{
    QTemporaryDir home;
    std::unique_ptr<QQmlApplicationEngine> engine;
    std::unique_ptr<TnData> hub;
    std::unique_ptr<QQuickWindow> window;
    std::unique_ptr<QObject> selector;
    QObject *field = nullptr;
    // The start of the first symbol of three letters or more.
    QString threeLetters;
    std::unique_ptr<QObject> lookup;
    std::unique_ptr<TestWinBase> win;
};

// Tickers of 1 to 5 letters over four exchanges; every tenth a future, every fiftieth an
// index, every hundredth end-of-day only; ids ascending as the hub keeps them.
void fillInstruments(TnData *hub, int count = kInstruments)
{
    QRandomGenerator rng(42 + quint32(hub->symbolList.items.size()));
    for (int i = int(hub->symbolList.items.size()); i < count; ++i) {
        auto *s = new TnSymbolItem;
        s->id = 1000 + i;
        const int len = 1 + int(rng.bounded(5));
        for (int c = 0; c < len; ++c)
            s->symbol += QChar(char16_t(u'A' + rng.bounded(26)));
        s->symbolUpper = s->symbol;
        s->fullName = QStringLiteral("Instrument ") + s->symbol;
        s->idExch = 1 + i % 4;
        s->idSecType = i % 50 == 0 ? 4 : (i % 10 == 0 ? 3 : 2);
        s->isAllow = i % 7 != 0;
        s->endOfDay = i % 100 == 0;
        s->fullExchName = QStringLiteral("EXCH%1").arg(s->idExch);
        hub->symbolList.items.append(s);
    }
}

Fixture &fixture()
{
    static Fixture *f = [] {
        auto *made = new Fixture;
        qputenv("HOME", made->home.path().toUtf8());
        QStandardPaths::setTestModeEnabled(true);
        QCoreApplication::setOrganizationName(QStringLiteral("TarnexBench"));
        QCoreApplication::setApplicationName(QStringLiteral("bench_symbols"));
        QSettings store(QSettings::IniFormat, QSettings::UserScope,
                        QCoreApplication::organizationName(),
                        QCoreApplication::applicationName());
        store.clear();
        // A closed loopback port: the start-up probe ends at once.
        store.setValue(QStringLiteral("BackendHosts"),
                       QStringList{QStringLiteral("127.0.0.1:1")});
        store.setValue(QStringLiteral("auto_run"), false);
        store.sync();
        TnQmlType::registerQmlTypes();
        made->engine = std::make_unique<QQmlApplicationEngine>();
        made->hub = std::make_unique<TnData>(nullptr, made->engine.get(), false);
        made->hub->checkTimer.stop();
        fillInstruments(made->hub.get());
        for (const TnSymbolItem *s : std::as_const(made->hub->symbolList.items)) {
            if (s->symbol.size() >= 3 && s->isAllow) {
                made->threeLetters = s->symbolUpper.left(3);
                break;
            }
        }
        QQmlContext *ctx = made->engine->rootContext();
        ctx->setContextProperty(QStringLiteral("tndata"), made->hub.get());
        ctx->setContextProperty(QStringLiteral("scale_factor"), 1.0);
        ctx->setContextProperty(QStringLiteral("scale_factor_ctrl_panel"), 1.0);
        QQmlComponent component(made->engine.get());
        component.setData("import QtQuick\nimport \"qrc:/qml/ctrl\"\nTnSymSelect { width: 160 }",
                          QUrl(QStringLiteral("qrc:/bench/selector.qml")));
        made->selector.reset(component.create());
        if (!made->selector) {
            qWarning() << component.errorString();
            return made;
        }
        made->window = std::make_unique<QQuickWindow>();
        made->window->resize(400, 600);
        qobject_cast<QQuickItem *>(made->selector.get())->setParentItem(made->window->contentItem());
        made->window->show();
        made->field = made->selector->findChild<QObject *>(QStringLiteral("symSelectField"));
        return made;
    }();
    return *f;
}

QString typed(int letters)
{
    return letters == 1 ? QStringLiteral("E") : fixture().threeLetters;
}

// One keystroke that starts a search, from an empty field, with the offer's size.
void selector(benchmark::State &state)
{
    Fixture &f = fixture();
    if (!f.field) {
        state.SkipWithError("selector not loaded");
        return;
    }
    const QString text = typed(int(state.range(0)));
    QElapsedTimer clock;
    qint64 handlerNs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        f.field->setProperty("text", QString());
        QCoreApplication::processEvents();
        // The closed list's pop-up goes now, not inside the next keystroke.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
        clock.start();
        f.field->setProperty("text", text);
        handlerNs += clock.nsecsElapsed();
        // The pop-up lays out and draws its rows before the next frame.
        QCoreApplication::processEvents();
    }
    state.counters["handler_ms"] = double(handlerNs) / 1e6 / double(state.iterations());
    int rows = 0;
    if (auto *popup = f.selector->property("selectPopup").value<QObject *>()) {
        if (auto *list = popup->findChild<QObject *>(QStringLiteral("symSelectList")))
            rows = list->property("count").toInt();
    }
    state.counters["offered"] = rows;
}

// The second letter after "E": the shown list closes (and goes) and the next one opens.
void selectorNextLetter(benchmark::State &state)
{
    Fixture &f = fixture();
    if (!f.field) {
        state.SkipWithError("selector not loaded");
        return;
    }
    const QString first = QStringLiteral("E");
    const QString second = f.threeLetters.startsWith(first) ? f.threeLetters.left(2)
                                                            : QStringLiteral("EA");
    for (auto _ : state) {
        state.PauseTiming();
        f.field->setProperty("text", QString());
        f.field->setProperty("text", first);
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
        f.field->setProperty("text", second);
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// The same filter in C++ over the hub's list (no account, every kind allowed).
void scan(benchmark::State &state)
{
    Fixture &f = fixture();
    const QString key = typed(int(state.range(0)));
    int matches = 0;
    for (auto _ : state) {
        QList<int> offer;
        for (const TnSymbolItem *s : std::as_const(f.hub->symbolList.items)) {
            if (s->isAllow && s->symbolUpper.startsWith(key))
                offer.append(s->id);
        }
        matches = int(offer.size());
        benchmark::DoNotOptimize(offer.data());
    }
    state.counters["offered"] = matches;
}

// Reading tndata.symbols once, as every keystroke does.
void symbolsRead(benchmark::State &state)
{
    Fixture &f = fixture();
    for (auto _ : state)
        benchmark::DoNotOptimize(f.hub->property("symbols").value<QList<QObject *>>().size());
}

// The lookup's list, its dialog and a window for its tree, made at the first lookup case.
Fixture &lookupFixture()
{
    Fixture &f = fixture();
    if (f.lookup)
        return f;
    fillInstruments(f.hub.get(), kLookupInstruments);
    f.hub->exchListModel.setRows({{0, QStringLiteral("-")}, {1, QStringLiteral("EXCH1")},
                                  {2, QStringLiteral("EXCH2")}, {3, QStringLiteral("EXCH3")},
                                  {4, QStringLiteral("EXCH4")}});
    f.win = std::make_unique<TestWinBase>(f.hub.get(), QStringLiteral("benchWin"),
                                          QStringLiteral("Bench"), QStringLiteral("B"), false);
    QQmlComponent component(f.engine.get(), QUrl(QStringLiteral("qrc:/qml/dialog/SymbolLookup.qml")));
    f.lookup.reset(component.create());
    if (!f.lookup)
        qWarning() << component.errorString();
    return f;
}

void lookupDialog(benchmark::State &state)
{
    Fixture &f = lookupFixture();
    if (!f.lookup) {
        state.SkipWithError("dialog not loaded");
        return;
    }
    QObject *field = f.lookup->findChild<QObject *>(QStringLiteral("txtDescription"));
    QObject *model = f.lookup->findChild<QObject *>(QStringLiteral("modelIn"));
    for (auto _ : state) {
        state.PauseTiming();
        field->setProperty("text", QString());
        field->setProperty("text", QStringLiteral("E"));
        QCoreApplication::processEvents();
        state.ResumeTiming();
        QMetaObject::invokeMethod(f.lookup.get(), "search");
        QCoreApplication::processEvents();
    }
    state.counters["rows"] = model->property("count").toInt();
}

void lookupPass(benchmark::State &state)
{
    Fixture &f = lookupFixture();
    int rows = 0;
    for (auto _ : state) {
        const QList<const TnSymbolItem *> found = SymbolLookupModel::find(
                *f.hub, 0, QStringLiteral("E"), QString(), 0, 0, true, true, true);
        rows = int(found.size());
        benchmark::DoNotOptimize(found.constData());
    }
    state.counters["rows"] = rows;
}

void symbolTree(benchmark::State &state)
{
    Fixture &f = lookupFixture();
    for (auto _ : state)
        f.win->createSymbolTree(0, true, true);
    state.counters["groups"] = f.win->symbolTreeModel()->rowCount();
}

} // namespace

BENCHMARK(selector)->Arg(1)->Arg(3)->Unit(benchmark::kMillisecond);
BENCHMARK(selectorNextLetter)->Unit(benchmark::kMillisecond);
BENCHMARK(scan)->Arg(1)->Arg(3)->Unit(benchmark::kMillisecond);
BENCHMARK(symbolsRead)->Unit(benchmark::kMillisecond);
BENCHMARK(lookupDialog)->Unit(benchmark::kMillisecond);
BENCHMARK(lookupPass)->Unit(benchmark::kMillisecond);
BENCHMARK(symbolTree)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND"))
        qputenv("QT_QUICK_BACKEND", "software");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Fixture *f = &fixture();
    f->lookup.reset();
    f->win.reset();
    f->selector.reset();
    f->window.reset();
    f->engine.reset();
    f->hub.reset();
    delete f;
    return 0;
}
