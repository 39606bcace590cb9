#include "peerserver.h"
#include "tnmessage.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcPeerMain, "tarnex.peer")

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
    parser.addOption(portOption);
    parser.process(app);

    bool ok = false;
    const uint port = parser.value(portOption).toUInt(&ok);
    if (!ok || port > 65535) {
        qCCritical(lcPeerMain) << "Invalid port" << parser.value(portOption);
        return 2;
    }

    PeerServer server;
    server.setHandler([](PeerLink *, const TnMessage &message) {
        qCInfo(lcPeerMain).noquote() << "Received" << message.toLogString();
    });
    if (!server.listen(quint16(port)))
        return 1;
    qCInfo(lcPeerMain) << "CA file for the client:" << TestCa::caFile();
    return app.exec();
}
