#include "backendaccounts.h"
#include "backendcatalog.h"
#include "backendchart.h"
#include "backendpeer.h"
#include "backendsources.h"
#include "backendtoday.h"
#include "gatewaypeer.h"
#include "streampeer.h"
#include "peerlink.h"
#include "probepeer.h"
#include "tnmessage.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcPeerMain, "tarnex.peer")

namespace {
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
    parser.addOption(portOption);
    parser.addOption(probeOption);
    parser.process(app);

    quint16 port = 0;
    quint16 probePort = 0;
    if (!portValue(parser, portOption, &port) || !portValue(parser, probeOption, &probePort))
        return 2;

    BackendPeer backend;
    QObject::connect(&backend, &BackendPeer::messageReceived, [](int type, int reqId) {
        qCInfo(lcPeerMain) << "Received type" << type << "request" << reqId;
    });
    // The scripted backend: catalogue, accounts, parameters and chart data, today's charts.
    installCatalog(backend);
    installAccounts(backend);
    installChart(backend);
    backendChart(backend)->serveDemoLimits();
    installToday(backend);
    if (!backend.listen(TestCa::Server, port))
        return 1;
    // A data server with a live feed for every instrument, announced by the source list.
    StreamPeer *market = startLocalMarketData(backend);
    if (!market)
        return 1;
    // A Market Watch alert line on BTC-USD (live, in the default list) two ticks above its
    // price at the logon, so the feed soon crosses it.
    backendChart(backend)->serveDemoAlertLine(
            18301802, [market] { return market->feedQuote(18301802).price; }, 0.5);
    // A paper gateway filling market orders at the feed's price, announced as server 1.
    GatewayPeer gateway;
    if (!startPaperGateway(gateway, 0, [market](int id) { return market->feedPrice(id); }))
        return 1;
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
