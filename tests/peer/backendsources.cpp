#include "backendsources.h"

#include "backendpeer.h"
#include "peerlink.h"
#include "streampeer.h"
#include "tnmessage.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

namespace {

// Data-source ids the peer's servers carry: every id an exchange of the generated
// catalogue may name (0 included, the id of an exchange without one).
QList<int> peerSourceIds()
{
    QList<int> ids;
    for (int id = 0; id < 100; ++id)
        ids.append(id);
    return ids;
}

} // namespace

void sourceListMessage(TnMessage &message, quint16 streamPort, const QList<int> &sourceIds)
{
    QStringList ids;
    for (int id : sourceIds)
        ids.append(QString::number(id));
    QJsonObject source;
    source.insert(QStringLiteral("port"), int(streamPort));
    source.insert(QStringLiteral("host"), QJsonArray {QStringLiteral("127.0.0.1")});
    source.insert(QStringLiteral("id"), ids.join(QLatin1Char(',')));
    message.setType(TnMessage::ocaSourceList);
    message.addString(TnMessage::ocfText,
                      QString::fromUtf8(QJsonDocument(QJsonArray {source})
                                                .toJson(QJsonDocument::Compact)));
}

void symbolFeeListMessage(TnMessage &message)
{
    const QJsonArray fees {
        QJsonObject {{QStringLiteral("id"), 1}, {QStringLiteral("type"), 1},
                     {QStringLiteral("fee"), QStringLiteral("2.25")}},
        QJsonObject {{QStringLiteral("id"), 2}, {QStringLiteral("type"), 2},
                     {QStringLiteral("fee"), QStringLiteral("0.05")}}};
    message.setType(TnMessage::ocaSymbolFeeList);
    message.addString(TnMessage::ocfText,
                      QString::fromUtf8(QJsonDocument(fees).toJson(QJsonDocument::Compact)));
}

void installSources(BackendPeer &peer, quint16 streamPort)
{
    peer.addAfterLogon([streamPort](PeerLink *link) {
        TnMessage sources;
        sourceListMessage(sources, streamPort, peerSourceIds());
        link->send(sources);
        TnMessage fees;
        symbolFeeListMessage(fees);
        link->send(fees);
    });
}

StreamPeer *startLocalMarketData(BackendPeer &peer, quint16 streamPort)
{
    auto *stream = new StreamPeer(&peer);
    if (!stream->listen(streamPort)) {
        delete stream;
        return nullptr;
    }
    stream->answerPings = true;
    stream->startFeed();
    installSources(peer, stream->port());
    return stream;
}
