#include "backendaccounts.h"
#include "backendalerts.h"
#include "backendcatalog.h"
#include "backendchart.h"
#include "backendchartdata.h"
#include "backendinvoices.h"
#include "backendnews.h"
#include "backendpeer.h"
#include "backendsources.h"
#include "backendtoday.h"
#include "backendupdate.h"
#include "filepeer.h"
#include "app/tnkeys.h"
#include "backendstatement.h"
#include "backendtraders.h"
#include "backendzem.h"
#include "backendrating.h"
#include "demostudies.h"
#include "gatewaypeer.h"
#include "streampeer.h"
#include "peerlink.h"
#include "probepeer.h"
#include "tnmessage.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QLoggingCategory>
#include <QTimer>

Q_LOGGING_CATEGORY(lcPeerMain, "tarnex.peer")

namespace {

// Records of a demo session day: about one trade a second in the day session.
constexpr int kDemoRecords = 90000;
bool portValue(const QCommandLineParser &parser, const QCommandLineOption &option, quint16 *port)
{
    bool ok = false;
    const uint value = parser.value(option).toUInt(&ok);
    if (!ok || value > 65535) {
        qCCritical(lcPeerMain) << "Invalid port" << parser.value(option);
        return false;
    }
    *port = quint16(value);
    return true;
}

// The demo account's money, an ES position with a working order.
void seedDemoTrading(GatewayPeer &gateway, StreamPeer &market)
{
    constexpr int demo = 1001;
    constexpr int esContract = 1001;
    const double es = market.feedPrice(esContract);
    gateway.seedPaperAccount(demo, 100000, 0, 0);
    gateway.seedPaperPosition(demo, esContract, 1, es - 4 * 0.25);
    gateway.seedPaperOrder(demo, esContract, 3, 1, 1, es - 12 * 0.25);
}

// The fees of the user's list, and working orders filled as the feed crosses their prices.
void runDemoTrading(GatewayPeer &gateway, BackendPeer &backend)
{
    chargeUserFees(gateway, backend);
    auto *timer = new QTimer(&gateway);
    QObject::connect(timer, &QTimer::timeout, &gateway, [&gateway] { gateway.fillCrossedOrders(); });
    timer->start(250);
}

} // namespace

// The local peer of the run command: the backend (TLS) and its host probe (plain TCP),
// both on 127.0.0.1.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tarnexpeer"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Loopback test peer on 127.0.0.1"));
    parser.addHelpOption();
    const QCommandLineOption portOption(QStringLiteral("port"),
                                        QStringLiteral("Backend TLS port (default 7553)."),
                                        QStringLiteral("port"), QStringLiteral("7553"));
    const QCommandLineOption probeOption(QStringLiteral("probe-port"),
                                         QStringLiteral("Host probe port (default 8183)."),
                                         QStringLiteral("port"), QStringLiteral("8183"));
    const QCommandLineOption rateOption(
            QStringLiteral("trades-per-second"),
            QStringLiteral("Trades a second of every instrument's live feed (default: by instrument)."),
            QStringLiteral("rate"), QStringLiteral("0"));
    const QCommandLineOption storeOption(
            QStringLiteral("store"),
            QStringLiteral("File keeping what users save (layouts, parameters, lists, limits, "
                           "fees, account changes) and the paper book across runs; the demo's "
                           "seeds go into an empty store once (default: kept in memory only)."),
            QStringLiteral("file"));
    const QCommandLineOption damagedOption(
            QStringLiteral("damaged-tick-sizes"),
            QStringLiteral("Serve saved tick sizes of ES that are no numbers (\"abc\") for "
                           "the chart, the DoM window and Time & Sales."));
    const QCommandLineOption oversizedOption(
            QStringLiteral("oversized-prop-saver"),
            QStringLiteral("Serve a \"propSaver\" of more entries than the program takes."));
    const QCommandLineOption coreUpdateOption(
            QStringLiteral("core-update-port"),
            QStringLiteral("Offer a newer core and serve it over HTTPS on this port; the "
                           "download stops part way, so nothing is installed."),
            QStringLiteral("port"));
    parser.addOption(coreUpdateOption);
    parser.addOption(damagedOption);
    parser.addOption(oversizedOption);
    parser.addOption(portOption);
    parser.addOption(probeOption);
    parser.addOption(rateOption);
    const QCommandLineOption studiesOption(
            QStringLiteral("studies"),
            QStringLiteral("Serve the demo user saved chart studies (for the picture run)."));
    parser.addOption(studiesOption);
    parser.addOption(storeOption);
    parser.process(app);

    quint16 port = 0;
    quint16 probePort = 0;
    if (!portValue(parser, portOption, &port) || !portValue(parser, probeOption, &probePort))
        return 2;

    BackendPeer backend;
    QObject::connect(&backend, &BackendPeer::messageReceived, [&backend](int type, int reqId) {
        qCInfo(lcPeerMain) << "Received type" << type << "request" << reqId;
        if (type == TnMessage::ocaUserMobileAlert && !backend.mobileAlerts.isEmpty())
            qCInfo(lcPeerMain).noquote() << "Phone alerts:" << backend.mobileAlerts.last();
    });
    // The scripted backend: catalogue, accounts, parameters and chart data, today's charts.
    // The demo user has phone alerts on.
    CatalogOptions catalog;
    catalog.mobAlert = 1;
    installCatalog(backend, catalog);
    installAccounts(backend, true, true);
    installChart(backend);
    backendChart(backend)->serveDemoLimits();
    backendChart(backend)->serveDemoTemplates();
    backendChart(backend)->serveDemoDraws();
    // ES keeps one Tarnex level row: 500 lots at a price within five minutes.
    backendChart(backend)->serveDemoTarnex(100);
    // The demo user's studies: VWAP rows, TWAP, TPO Cluster and unfinished auctions, then
    // the picture run's own set over them.
    if (parser.isSet(studiesOption)) {
        serveDemoStudies(*backendChart(backend));
        backendChart(backend)->serveDemoStudies();
    }
    if (parser.isSet(damagedOption))
        backendChart(backend)->serveDamagedTickSizes();
    if (parser.isSet(oversizedOption))
        backendChart(backend)->serveOversizedPropSaver();
    // No newer version, unless the run shows a core update.
    BackendUpdate &update = installUpdateOffer(backend);
    FilePeer files;
    if (parser.isSet(coreUpdateOption)) {
        quint16 filePort = 0;
        if (!portValue(parser, coreUpdateOption, &filePort))
            return 2;
        update.offer = platformOffer(QStringLiteral("2.82.0"), QStringLiteral("2.80.0"),
                                     QStringLiteral("2.80.0"), QString::fromLatin1(qVersion()),
                                     QStringLiteral("/u/core.zip"));
        const TnKeys keys = TnKeys::get();
        files.user = keys.updaterUser;
        files.password = keys.updaterPassword;
        files.files.insert(QStringLiteral("/u/core.zip"), QByteArray(8 << 20, 'x'));
        files.stopAfter = 3 << 20;
        if (!files.listen(filePort))
            return 1;
    }
    installToday(backend);
    installInvoices(backend);
    installZemReport(backend);
    installTradersRating(backend);
    installTraders(backend);
    installNews(backend);
    // What users saved in earlier runs, over the demo's own limits and alert line.
    // A store another peer runs on is left to it.
    if (parser.isSet(storeOption) && !backendChart(backend)->keepInFile(parser.value(storeOption)))
        return 1;
    if (!backend.listen(TestCa::Server, port))
        return 1;
    // A data server with a live feed for every instrument, announced by the source list.
    StreamPeer *market = startLocalMarketData(backend);
    if (!market)
        return 1;
    // The user's fee list and account changes of earlier runs; a new store takes the demo's.
    keepUserFees(backend, *backendChart(backend));
    keepAccountChanges(backend, *backendChart(backend));
    bool rateOk = false;
    const double rate = parser.value(rateOption).toDouble(&rateOk);
    if (!rateOk || rate < 0 || rate > 100000) {
        qCCritical(lcPeerMain) << "Invalid trade rate" << parser.value(rateOption);
        return 2;
    }
    market->tradesPerSecond = rate;
    // History, today and the live feed are one walk at one pace: a chart's live bars hold
    // what its loaded bars hold (a rate given above overrides the pace).
    backendChart(backend)->generatedRecords = kDemoRecords;
    market->modelRecords = kDemoRecords;
    backendChartData(backend)->records = kDemoRecords;
    // A Market Watch alert line on BTC-USD (live, in the default list) two ticks above its
    // price at the logon; the feed walks up to it and stays there a while, so that the alert
    // fires however long the program takes to watch it.
    backendChart(backend)->demoAlertServed = [market](int id, double linePrice) {
        market->crossPrice(id, linePrice);
    };
    backendChart(backend)->serveDemoAlertLine(
            18301802, [market] { return market->feedQuote(18301802).price; },
            2 * peercatalog::instrumentInfo(18301802).tick);
    // And an alert line of the ES 1-minute charts two ticks above the front contract.
    backendChart(backend)->serveDemoChartAlertLine(
            100, [market] { return market->feedQuote(1001).price; },
            2 * peercatalog::instrumentInfo(1001).tick);
    // Three server price alerts, two with their chart lines; the backend fires one when the
    // feed crosses it, as it watches them for the user.
    installAlerts(backend);
    BackendAlerts *alerts = backendAlerts(backend);
    const auto feedNow = [market](int id) { return market->feedQuote(id).price; };
    alerts->serveDemoAlerts(feedNow);
    backendChart(backend)->demoExtraLines = [alerts] { return alerts->demoLines(); };
    auto *alertTimer = new QTimer(alerts);
    QObject::connect(alertTimer, &QTimer::timeout, alerts,
                     [alerts, feedNow] { alerts->fireCrossed(feedNow); });
    alertTimer->start(250);
    // A paper gateway filling market orders at the feed's price, announced as server 1.
    GatewayPeer gateway;
    if (!startPaperGateway(gateway, 0, [market](int id) { return market->feedPrice(id); }))
        return 1;
    // Trigger orders and timed trade-outs follow the feed and the clock.
    gateway.startPaperClock(250);
    // Open positions and working orders of a new store, at the feed's prices; a store that
    // holds a paper book goes on from it.
    keepPaperBook(gateway, *backendChart(backend), [&gateway, market] {
        const auto near = [market](int id, double ticks) {
            const double tick = id % 2 == 0 ? 0.25 : 0.01;
            return market->feedPrice(id) + ticks * tick;
        };
        gateway.seedPaperPosition(1001, 41, 300, near(41, -12));
        gateway.seedPaperPosition(1001, 346, -200, near(346, -30));
        gateway.seedPaperPosition(1002, 18301802, 4, near(18301802, -40));
        // The slave account copying MASTER1002 in ES, long in the front contract.
        gateway.seedPaperPosition(1005, 1001, 2, near(1001, -6));
        gateway.seedPaperOrder(1001, 41, 3, 1, 100, near(41, -25));
        gateway.seedPaperOrder(1001, 346, 2, 1, 200, near(346, 40));
        gateway.seedPaperOrder(1002, 18301802, 3, -1, 2, near(18301802, 60));
        seedDemoTrading(gateway, *market);
    });
    // The other paper accounts of the list trade from their start balances too.
    openPaperAccounts(gateway, peerAccountsWithPropJson());
    runDemoTrading(gateway, backend);
    followAccountSizes(gateway, backend);
    // Every instrument of an open position prints now and then, in its session or not, so
    // that its open result follows a price.
    market->keepsTrading = [&gateway](int id) { return gateway.holdsPaperPosition(id); };
    // The statement of a paper account is its own book; other accounts get a generated
    // history.
    StatementPeerOptions statement;
    statement.paperRows = [&gateway](const QString &type, int account, int symbol, int ordersAll,
                                     const QDate &from, const QDate &to, QJsonArray *rows) {
        return gateway.paperStatement(type, account, symbol, ordersAll, from, to, rows);
    };
    installStatement(backend, statement);
    const quint16 gatewayPort = gateway.port();
    backend.addAfterLogon([gatewayPort](PeerLink *link) {
        TnMessage servers;
        servers.setType(TnMessage::ocaAccConn);
        servers.addString(TnMessage::ocfText,
                          QStringLiteral("[{\"id\":1,\"ip\":\"127.0.0.1\",\"rip\":\"127.0.0.1\","
                                         "\"port\":%1}]").arg(gatewayPort));
        link->send(servers);
    });
    ProbePeer probe;
    if (!probe.listen(probePort))
        return 1;
    qCInfo(lcPeerMain) << "CA file for the client:" << TestCa::caFile();
    return app.exec();
}
