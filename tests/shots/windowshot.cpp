// Pictures of a module window in the program as it runs against the local peer: starts
// the program's hub and start documents like the program does (logged on with the saved
// demo login), opens the window by its class after the logon, as the component menu will,
// applies an instrument and saves PNGs of the window with its live data: Time & Sales,
// the Trading DoM on the paper account, a chart of ES (chart-window.png), a trading chart
// of it with the paper account's position and order (chart-trading.png), then a playing
// market replay of ES's two nearest contracts and a stock with trades on the replay account
// (market_replay.png, market_replay_trades.png).
// Usage: tarnexwinshot OUTPUT_FOLDER (TN_SHOT_CHART_ONLY: the two charts alone;
// TN_SHOT_REPLAY_ONLY: the replay alone)
#include "replay/marketreplay.h"
#include "module/chart/chart.h"
#include "module/marketwatch.h"
#include "module/simulator.h"
#include "module/timesales.h"
#include "module/tradingdom.h"
#include "market/symbolinfoitem.h"
#include "hub/tndata.h"
#include "app/tnqmltype.h"
#include "trading/tntrading.h"

#include <QDir>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQuickStyle>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>

#include <cmath>
#include <cstdio>
#include <functional>

namespace {

// Runs the event loop until done() holds or the time is up.
bool waitFor(const std::function<bool()> &done, int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    return true;
}

void pause(int ms)
{
    waitFor([] { return false; }, ms);
}

bool save(TnBaseWin *win, const QString &file)
{
    // The X server's picture of the window, as the user sees it.
    QProcess import;
    import.start(QStringLiteral("import"),
                 {QStringLiteral("-window"), QString::number(win->qmlWin->winId()), file});
    while (import.state() != QProcess::NotRunning)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    if (import.exitStatus() == QProcess::NormalExit && import.exitCode() == 0) {
        std::printf("%s\n", qPrintable(file));
        return true;
    }
    const QImage image = win->qmlWin->grabWindow();
    if (image.isNull() || !image.save(file)) {
        std::fprintf(stderr, "could not save %s\n", qPrintable(file));
        return false;
    }
    std::printf("%s\n", qPrintable(file));
    return true;
}

// The template export and import dialog, opened from the main Market Watch's setup menu,
// on "Snapshot" with the first snapshot selected.
bool shootTemplateDialog(TnData *hub, const QString &out)
{
    auto *mw = qobject_cast<MarketWatch *>(hub->mainMarketWatch);
    if (!mw || !mw->qmlWin)
        return false;
    mw->onSetupMenu(QStringLiteral("exp_imp_template"), QString(), 0);
    QQuickWindow *dlg = nullptr;
    waitFor([mw, &dlg] {
        dlg = mw->qmlWin->findChild<QQuickWindow *>(QStringLiteral("ExpImpTemplateDialog"));
        return dlg && dlg->isExposed();
    }, 10000);
    if (!dlg) {
        std::fprintf(stderr, "no template dialog\n");
        return false;
    }
    const std::function<QQuickItem *(QQuickItem *, const QString &)> find =
            [&find](QQuickItem *item, const QString &name) -> QQuickItem * {
        if (item->objectName() == name)
            return item;
        for (QQuickItem *child : item->childItems()) {
            if (QQuickItem *found = find(child, name))
                return found;
        }
        return nullptr;
    };
    QQuickItem *type = find(dlg->contentItem(), QStringLiteral("cbType"));
    QQuickItem *list = find(dlg->contentItem(), QStringLiteral("templateList"));
    if (!type || !list)
        return false;
    QMetaObject::invokeMethod(type, "setIndex", Q_ARG(QVariant, 1));
    list->setProperty("currentIndex", 0);
    pause(1000);
    const QString file = out + QStringLiteral("/exp_imp_template.png");
    QProcess import;
    import.start(QStringLiteral("import"), {QStringLiteral("-window"), QString::number(dlg->winId()), file});
    import.waitForFinished(20000);
    const bool ok = import.exitStatus() == QProcess::NormalExit && import.exitCode() == 0;
    if (ok)
        std::printf("%s\n", qPrintable(file));
    dlg->close();
    return ok;
}

// The Symbol Lookup dialog of the main Market Watch, opened as Ctrl+L does, after a search
// for "es" with the first exchange of its tree opened.
bool shootSymbolLookup(TnData *hub, const QString &out)
{
    auto *mw = qobject_cast<MarketWatch *>(hub->mainMarketWatch);
    if (!mw || !mw->qmlWin)
        return false;
    mw->setupMenuProc(QStringLiteral("symbol_lookup"), QString(), 0);
    QQuickWindow *dlg = nullptr;
    waitFor([mw, &dlg] {
        dlg = qobject_cast<QQuickWindow *>(mw->qmlWin->property("winSymbolLookup").value<QObject *>());
        return dlg && dlg->isExposed();
    }, 10000);
    if (!dlg) {
        std::fprintf(stderr, "no symbol lookup dialog\n");
        return false;
    }
    QObject *symbol = dlg->findChild<QObject *>(QStringLiteral("txtSymbol"));
    QObject *tree = dlg->findChild<QObject *>(QStringLiteral("trView"));
    if (!symbol || !tree)
        return false;
    symbol->setProperty("text", QStringLiteral("es"));
    QMetaObject::invokeMethod(dlg, "search");
    QMetaObject::invokeMethod(tree, "expand", Q_ARG(int, 0));
    pause(1000);
    const QString file = out + QStringLiteral("/symbol_lookup.png");
    QProcess import;
    import.start(QStringLiteral("import"), {QStringLiteral("-window"), QString::number(dlg->winId()), file});
    import.waitForFinished(20000);
    const bool ok = import.exitStatus() == QProcess::NormalExit && import.exitCode() == 0;
    if (ok)
        std::printf("%s\n", qPrintable(file));
    dlg->close();
    return ok;
}

// The DoM window on the paper account and ES's current contract, opened as the component
// menu does, chosen in its control panel and applied; the ladder fills from the live feed,
// with a position and a working order of the paper account.
bool shootDoM(TnData *hub, const QString &out)
{
    TnBaseWin *page = nullptr;
    hub->runComponent(QStringLiteral("TradingDoM"), &page, false);
    auto *dom = qobject_cast<TradingDoM *>(page);
    if (!dom || !waitFor([dom] { return dom->qmlWin != nullptr; }, 10000)) {
        std::fprintf(stderr, "no Trading DoM window\n");
        return false;
    }
    dom->qmlWin->setPosition(1000, 40);
    waitFor([dom] { return dom->pendingRequests.isEmpty(); }, 10000);
    dom->setCtrlVal(QStringLiteral("cbAccount"), 1001);
    if (dom->prop.idAcc != 1001) {
        std::fprintf(stderr, "the paper account was not chosen\n");
        return false;
    }
    dom->setSymbolId(100);
    if (!waitFor([dom] { return dom->symbolId != 0 || dom->p_Contracts.rowCount() > 0; }, 10000)) {
        std::fprintf(stderr, "ES was not chosen\n");
        return false;
    }
    if (dom->symbolId == 0)
        dom->setCtrlVal(QStringLiteral("symContract"),
                        dom->p_Contracts.data(dom->p_Contracts.index(0, 0), TnQmlType::IdRole).toInt());
    waitFor([dom] { return !dom->busy; }, 10000);
    QMetaObject::invokeMethod(dom->qmlWin, "applyClick");
    const bool loaded = waitFor([dom] { return dom->ladderReady && !dom->busy; }, 30000);
    if (!loaded)
        std::fprintf(stderr, "the DoM ladder did not load\n");
    pause(3000);
    // A position of two lots bought at market, and a buy limit four ticks below the market.
    dom->p_TradingSettings.setBool(QStringLiteral("ConfirmSend"), false);
    dom->marketOrder(1, 2);
    if (!waitFor([dom] { return dom->positionSize != 0; }, 10000))
        std::fprintf(stderr, "no position on the paper account\n");
    pause(1000);
    const int row = dom->p_DataModel.rowOfPrice(dom->lastPrice - 4 * dom->priceStep);
    if (row >= 0)
        dom->workingOrder(1, row);
    pause(5000);
    return save(dom, out + QStringLiteral("/trading_dom.png")) && loaded;
}

// The chart window on ES, opened as the component menu does, chosen and applied on today's
// range as a five-minute footprint: today's bars load and the live feed extends them.
bool shootChart(TnData *hub, const QString &out)
{
    TnBaseWin *page = nullptr;
    hub->runComponent(QStringLiteral("Chart"), &page, false);
    auto *chart = qobject_cast<Chart *>(page);
    if (!chart || !waitFor([chart] { return chart->qmlWin != nullptr; }, 10000)) {
        std::fprintf(stderr, "no chart window\n");
        return false;
    }
    chart->qmlWin->setPosition(40, 40);
    chart->qmlWin->resize(1280, 800);
    waitFor([chart] { return !chart->busy; }, 10000);
    chart->setSymbolId(100);
    if (!waitFor([chart] { return chart->symbol != nullptr; }, 10000)) {
        std::fprintf(stderr, "ES was not chosen for the chart\n");
        return false;
    }
    waitFor([chart] { return !chart->busy; }, 10000);
    // A footprint of five-minute bars from the trading day before, chosen in the control
    // panel.
    chart->setCtrlDate(QStringLiteral("deFrom"),
                       TnData::prevTradingDay(chart->symbolDate().addDays(-1), chart->symbol));
    chart->setCtrlVal(QStringLiteral("cbTF"), 300);
    // Two ticks a row, as ES footprints are often read.
    chart->setCtrlTickSize(2, QStringLiteral("tickSize"));
    chart->setCtrlVal(QStringLiteral("cbChartKind"), TnQmlType::CkSingleCluster);
    if (chart->doc.chartKind != TnQmlType::CkSingleCluster)
        chart->doc.chartKind = TnQmlType::CkSingleCluster;
    chart->onApplyClick();
    const bool loaded = waitFor([chart] { return chart->applied && !chart->busy
                                                 && chart->doc.count() > 0; }, 30000);
    if (!loaded)
        std::fprintf(stderr, "the chart did not load\n");
    pause(8000);
    const bool ok = save(chart, out + QStringLiteral("/chart-window.png")) && loaded;
    chart->qmlWin->close();
    return ok;
}

// A market order of the replay account, sent as a trading window sends it.
void replayOrder(TnData *hub, TnBaseWin *from, SymbolInfoItem *sym, int sid, int side, int size)
{
    OrderTicket t;
    t.account = 1;
    t.instrument = sid;
    t.type = 1;
    t.side = side;
    t.size = size;
    t.tif = 1;
    hub->trading->sendOrder(from, t, sym, QStringLiteral("Replay"), false);
}

// The market replay window, opened as the component menu does: ES with its two nearest
// contracts and a stock, a week back with the DoM, played at 60x; orders of the replay
// account fill against the played trades, so the pages show positions and trades.
bool shootReplay(TnData *hub, const QString &out)
{
    TnBaseWin *page = nullptr;
    hub->runComponent(QStringLiteral("Simulator"), &page, false);
    auto *sim = qobject_cast<Simulator *>(page);
    MarketReplay *replay = hub->replay;
    if (!sim || !replay || !waitFor([sim] { return sim->qmlWin != nullptr; }, 10000)) {
        std::fprintf(stderr, "no market replay window\n");
        return false;
    }
    sim->qmlWin->setPosition(80, 60);
    sim->qmlWin->resize(1180, 760);
    waitFor([sim] { return !sim->busy; }, 10000);
    MarketReplaySymList *list = replay->symbolList();
    const auto chosen = [list](int rows) { return list->rowCount() >= rows; };
    sim->setSymbolId(100);
    if (!waitFor([&] { return chosen(1) && sim->p_Contracts.rowCount() > 1; }, 10000)) {
        std::fprintf(stderr, "ES was not chosen for the replay\n");
        return false;
    }
    sim->setCtrlVal(QStringLiteral("symContract"),
                    sim->p_Contracts.data(sim->p_Contracts.index(1, 0), TnQmlType::IdRole).toInt());
    sim->setSymbolId(10000);
    if (!waitFor([&] { return chosen(3); }, 10000)) {
        std::fprintf(stderr, "the replay list is incomplete\n");
        return false;
    }
    QDate day = QDate::currentDate().addDays(-7);
    while (day.dayOfWeek() > 5)
        day = day.addDays(-1);
    sim->setCtrlDate(QStringLiteral("dateStart"), day);
    sim->setCtrlChecked(QStringLiteral("btnDoM"), true);
    sim->setCtrlVal(QStringLiteral("cbSpeed"), 60);
    sim->start();
    if (!waitFor([replay, sim] { return replay->isStart() && !replay->isLoading() && !sim->busy; },
                 60000)) {
        std::fprintf(stderr, "the replay did not load\n");
        return false;
    }
    // From the future's evening start to the next morning, when the stock trades too.
    sim->forward(17 * 3600);
    waitFor([replay] { return !replay->isStepping(); }, 30000);
    pause(1500);
    const ReplaySymbolItem es = list->items.at(0);
    const ReplaySymbolItem stock = list->items.at(2);
    const int trades = [replay] { return replay->statementTrade()->rowCount(); }();
    const auto filled = [replay](int n) {
        return [replay, n] { return replay->statementTrade()->rowCount() >= n; };
    };
    replayOrder(hub, sim, es.symbol, es.symbolId, 1, 2);
    waitFor(filled(trades + 1), 10000);
    pause(2500);
    replayOrder(hub, sim, es.symbol, es.symbolId, -1, 1);
    waitFor(filled(trades + 2), 10000);
    replayOrder(hub, sim, stock.symbol, stock.symbolId, -1, 20);
    waitFor(filled(trades + 3), 10000);
    pause(3000);
    replayOrder(hub, sim, stock.symbol, stock.symbolId, 1, 20);
    waitFor(filled(trades + 4), 10000);
    pause(2000);
    replayOrder(hub, sim, es.symbol, es.symbolId, -1, 1);
    waitFor(filled(trades + 5), 10000);
    replayOrder(hub, sim, es.symbol, es.symbolId, 1, 3);
    waitFor(filled(trades + 6), 10000);
    pause(3000);
    const bool traded = replay->statementPos()->rowCount() > 0;
    if (!traded)
        std::fprintf(stderr, "no replay positions\n");
    bool ok = save(sim, out + QStringLiteral("/market_replay.png")) && traded;
    sim->setCtrlValStr(QStringLiteral("cbTradePage"), QStringLiteral("t"));
    pause(1500);
    ok = save(sim, out + QStringLiteral("/market_replay_trades.png")) && ok;
    return ok;
}

// A trading chart of ES's current contract on the paper account: the account's position
// (its average-price line and texts) and its working order on the price axis.
bool shootTradingChart(TnData *hub, const QString &out)
{
    TnBaseWin *page = nullptr;
    hub->runComponent(QStringLiteral("Chart"), &page, false);
    auto *chart = qobject_cast<Chart *>(page);
    if (!chart || !waitFor([chart] { return chart->qmlWin != nullptr; }, 10000)) {
        std::fprintf(stderr, "no chart window\n");
        return false;
    }
    chart->qmlWin->setPosition(60, 60);
    chart->qmlWin->resize(1280, 800);
    waitFor([chart] { return !chart->busy; }, 10000);
    // Trading on as the view's button does it: the bar, the trade panel and the controller.
    QMetaObject::invokeMethod(chart->qmlWin, "setTrading", Q_ARG(QVariant, true));
    chart->onSelectAccount(1001);
    chart->setSymbolId(100);
    if (!waitFor([chart] { return chart->symbol != nullptr; }, 10000)) {
        std::fprintf(stderr, "ES was not chosen for the trading chart\n");
        return false;
    }
    if (chart->doc.idSymbol == 0)
        chart->onSelectContract(chart->symbol->currInstr);
    waitFor([chart] { return !chart->busy; }, 10000);
    // Five-minute bars from the trading day before: its session and today's so far.
    chart->setCtrlDate(QStringLiteral("deFrom"),
                       TnData::prevTradingDay(chart->symbolDate().addDays(-1), chart->symbol));
    chart->setCtrlVal(QStringLiteral("cbTF"), 300);
    chart->onApplyClick();
    const bool loaded = waitFor([chart] { return chart->applied && !chart->busy
                                                 && chart->doc.count() > 0; }, 60000);
    if (!loaded)
        std::fprintf(stderr, "the trading chart did not load\n");
    // The feed may have filled the account's working orders by now: one buy limit below the
    // market then, as the user would place it.
    if (waitFor([chart] { return chart->doc.positionMarks.qty != 0; }, 10000)
        && chart->chartOrders.isEmpty() && std::isfinite(chart->doc.lastPrice)) {
        OrderTicket t;
        t.account = 1001;
        t.instrument = chart->doc.idSymbol;
        t.type = 3;
        t.side = 1;
        t.size = 1;
        t.tif = 1;
        t.price = chart->doc.lastPrice - 40 * chart->doc.priceStep;
        hub->trading->sendOrder(chart, t, chart->symbol, chart->account.displayName, false);
    }
    const bool marks = waitFor([chart] { return chart->doc.positionMarks.qty != 0
                                                && !chart->chartOrders.isEmpty(); }, 10000);
    if (!marks)
        std::fprintf(stderr, "no position or working order on the trading chart\n");
    pause(8000);
    const bool ok = save(chart, out + QStringLiteral("/chart-trading.png")) && loaded && marks;
    chart->qmlWin->close();
    return ok;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    qputenv("QT_QUICK_BACKEND", "software");
    QGuiApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral(TARNEX_ORG_NAME));
    QCoreApplication::setOrganizationDomain(QStringLiteral(TARNEX_ORG_DOMAIN));
    QCoreApplication::setApplicationName(QStringLiteral("Tarnex"));
    QQuickStyle::setStyle(QStringLiteral("Basic"));
    QFontDatabase::addApplicationFont(QStringLiteral(":/font/Roboto-Regular.ttf"));
    QFontDatabase::addApplicationFont(QStringLiteral(":/font/OCRAEXTK.TTF"));
    QGuiApplication::setFont(QFont(QStringLiteral("Roboto"), 12));
    const QStringList args = app.arguments();
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_FOLDER\n", qPrintable(args.value(0)));
        return 2;
    }
    const QString out = args.at(1);
    QDir().mkpath(out);
    TnQmlType::registerQmlTypes();

    QQmlApplicationEngine engine;
    auto *hub = new TnData(&app, &engine, false);
    engine.rootContext()->setContextProperty(QStringLiteral("tndata"), hub);
    engine.load(QUrl(QStringLiteral("qrc:/qml/SplashScreen.qml")));

    if (!waitFor([hub] { return hub->mainMarketWatch && qobject_cast<TnBaseWin *>(hub->mainMarketWatch)->qmlWin; }, 60000)) {
        std::fprintf(stderr, "no logon\n");
        return 1;
    }
    const auto finish = [&app, hub](bool ok) {
        // exit, not quit: quit asks every window to close, and the main one may refuse.
        QTimer::singleShot(0, &app, [] { QCoreApplication::exit(0); });
        app.exec();
        delete hub;
        return ok ? 0 : 1;
    };
    if (qEnvironmentVariableIsSet("TN_SHOT_CHART_ONLY"))
        return finish(shootChart(hub, out) && shootTradingChart(hub, out));
    if (qEnvironmentVariableIsSet("TN_SHOT_REPLAY_ONLY"))
        return finish(shootReplay(hub, out));
    bool ok = shootTemplateDialog(hub, out);
    ok = shootSymbolLookup(hub, out) && ok;
    TnBaseWin *page = nullptr;
    hub->runComponent(QStringLiteral("TimeSales"), &page, false);
    auto *ts = qobject_cast<TimeSales *>(page);
    if (!ts || !waitFor([ts] { return ts->qmlWin != nullptr; }, 10000)) {
        std::fprintf(stderr, "no Time & Sales window\n");
        return 1;
    }
    ts->qmlWin->setPosition(60, 60);
    // ES, picked in the selector as a user does.
    ts->setSymbolId(100);
    if (!waitFor([ts] { return ts->symbol != nullptr; }, 10000)) {
        std::fprintf(stderr, "ES was not chosen\n");
        return 1;
    }
    ts->colVisible.setBool(QStringLiteral("Bid"), true);
    ts->colVisible.setBool(QStringLiteral("Ask"), true);
    ts->adjustColSize(QString());
    waitFor([ts] { return !ts->busy; }, 10000);
    QMetaObject::invokeMethod(ts->qmlWin, "applyClick");
    waitFor([ts] { return ts->applied && !ts->waitingToday; }, 20000);
    pause(6000);
    ok = save(ts, out + QStringLiteral("/time_sales_tick.png")) && ok;

    // Aggregate mode on today, merged by price, two ticks a step, volume filter 5.
    ts->setCtrlChecked(QStringLiteral("btnAggregate"), true);
    ts->setAgregate(true);
    ts->setCtrlTickSize(2, QStringLiteral("tickSize"));
    ts->setCtrlValue(QStringLiteral("volFilter"), 5);
    QMetaObject::invokeMethod(ts->qmlWin, "applyClick");
    waitFor([ts] { return ts->applied && !ts->waitingToday; }, 20000);
    pause(6000);
    ok = save(ts, out + QStringLiteral("/time_sales_aggregate.png")) && ok;
    ok = shootDoM(hub, out) && ok;
    ok = shootChart(hub, out) && ok;
    ok = shootTradingChart(hub, out) && ok;
    ok = shootReplay(hub, out) && ok;
    return finish(ok);
}
