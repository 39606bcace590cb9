// Pictures of a module window in the program as it runs against the local peer: starts
// the program's hub and start documents like the program does (logged on with the saved
// demo login), opens the window by its class after the logon, as the component menu will,
// applies an instrument and saves PNGs of the window with its live data: Time & Sales,
// the Trading DoM on the paper account, then a chart of ES (chart-window.png) and a chart
// trading on the paper account (chart-trading.png).
// Usage: tarnexwinshot OUTPUT_FOLDER (TN_SHOT_CHART_ONLY set: the two charts alone)
#include "module/chart/chart.h"
#include "module/timesales.h"
#include "module/tradingdom.h"
#include "symbolinfoitem.h"
#include "tndata.h"
#include "tnqmltype.h"

#include <QDir>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTimer>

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
// range: today's bars load and the live feed extends them (chart-window.png). Trading, the
// paper account is chosen in the trading bar first and two lots are bought at market on
// the loaded chart: the bar with the account's figures, the trade panel with its bracket
// summary, and the position (chart-trading.png).
bool shootChart(TnData *hub, const QString &out, bool trading = false)
{
    TnBaseWin *page = nullptr;
    hub->runComponent(QStringLiteral("Chart"), &page, false);
    auto *chart = qobject_cast<Chart *>(page);
    if (!chart || !waitFor([chart] { return chart->qmlWin != nullptr; }, 10000)) {
        std::fprintf(stderr, "no chart window\n");
        return false;
    }
    chart->qmlWin->setPosition(40, 40);
    chart->qmlWin->resize(trading ? 1400 : 1280, trading ? 860 : 800);
    waitFor([chart] { return !chart->busy; }, 10000);
    if (trading) {
        QMetaObject::invokeMethod(chart->qmlWin, "setTrading", Q_ARG(QVariant, true));
        chart->setCtrlVal(QStringLiteral("cbAccount"), 1001);
    }
    chart->setSymbolId(100);
    if (!waitFor([chart] { return chart->symbol != nullptr; }, 10000)) {
        std::fprintf(stderr, "ES was not chosen for the chart\n");
        return false;
    }
    waitFor([chart] { return !chart->busy; }, 10000);
    chart->onApplyClick();
    const bool loaded = waitFor([chart] { return chart->applied && !chart->busy
                                                 && chart->doc.count() > 0; }, 30000);
    if (!loaded)
        std::fprintf(stderr, "the chart did not load\n");
    if (trading) {
        pause(3000);
        chart->p_TradingSettings.setBool(QStringLiteral("ConfirmSend"), false);
        chart->marketOrder(1, 2);
        if (!waitFor([chart] { return chart->position != 0; }, 10000))
            std::fprintf(stderr, "no position of the paper account on the chart\n");
    }
    pause(8000);
    const QString file = trading ? QStringLiteral("/chart-trading.png") : QStringLiteral("/chart-window.png");
    const bool ok = save(chart, out + file) && loaded;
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
        return finish(shootChart(hub, out) && shootChart(hub, out, true));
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
    bool ok = save(ts, out + QStringLiteral("/time_sales_tick.png"));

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
    ok = shootChart(hub, out, true) && ok;
    return finish(ok);
}
