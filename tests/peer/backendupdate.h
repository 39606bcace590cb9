#pragma once

#include <QList>
#include <QString>

class BackendPeer;

// The version offer of the backend peer: answers each version request (347) with a 348
// holding the offer text (a JSON array of platform entries; "[]": nothing offered).
struct BackendUpdate
{
    QString offer = QStringLiteral("[]");
    // Off: requests are recorded but never answered.
    bool answer = true;
    // Per request: whether field 500 is the client hash over the link's authorisation code.
    QList<bool> requestHashOk;
};

// Installs the answer on the peer (once per peer); the state stays with the peer.
BackendUpdate &installUpdateOffer(BackendPeer &peer);
// The offer of this build's platform: a version, its lower bounds and the two paths.
QString platformOffer(const QString &ver, const QString &minVer, const QString &updateFrom,
                      const QString &qtVer, const QString &corePath,
                      const QString &distPath = QStringLiteral("/files/Tarnex-setup.deb"));
