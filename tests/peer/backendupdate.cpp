#include "backendupdate.h"

#include "app/tnutils.h"
#include "backendpeer.h"
#include "peerlink.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <memory>

namespace {

QHash<BackendPeer *, std::shared_ptr<BackendUpdate>> &states()
{
    static QHash<BackendPeer *, std::shared_ptr<BackendUpdate>> all;
    return all;
}

} // namespace

BackendUpdate &installUpdateOffer(BackendPeer &peer)
{
    auto &all = states();
    if (all.contains(&peer))
        return *all.value(&peer);
    auto state = std::make_shared<BackendUpdate>();
    all.insert(&peer, state);
    QObject::connect(&peer, &QObject::destroyed, [p = &peer] { states().remove(p); });
    peer.setResponder(TnMessage::ocaPlatformVerReq,
                      [state, p = &peer](PeerLink *link, const TnMessage &message) {
                          QString hash;
                          message.getString(TnMessage::ocfText, hash);
                          state->requestHashOk.append(
                                  hash == TnUtils::clientHash(p->authCode, QString(), QString()));
                          if (!state->answer)
                              return true;
                          TnMessage reply;
                          reply.setType(TnMessage::ocaPlatformVerRep);
                          reply.addString(TnMessage::ocfText, state->offer);
                          link->send(reply);
                          return true;
                      });
    return *state;
}

QString platformOffer(const QString &ver, const QString &minVer, const QString &updateFrom,
                      const QString &qtVer, const QString &corePath, const QString &distPath)
{
    const QJsonObject entry{{QStringLiteral("platform"), QStringLiteral(TARNEX_PLATFORM)},
                            {QStringLiteral("ver"), ver},
                            {QStringLiteral("min_ver"), minVer},
                            {QStringLiteral("update_from"), updateFrom},
                            {QStringLiteral("qt_ver"), qtVer},
                            {QStringLiteral("core_path"), corePath},
                            {QStringLiteral("dist_path"), distPath}};
    // Another platform's entry comes first: only the build's own is read.
    QJsonObject other = entry;
    other.insert(QStringLiteral("platform"), QStringLiteral("MAC"));
    if (QLatin1String(TARNEX_PLATFORM) == QLatin1String("MAC"))
        other.insert(QStringLiteral("platform"), QStringLiteral("WIN"));
    other.insert(QStringLiteral("ver"), QStringLiteral("9.9.9"));
    return QString::fromUtf8(QJsonDocument(QJsonArray{other, entry}).toJson(QJsonDocument::Compact));
}
