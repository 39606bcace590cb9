#include "backendalerts.h"

#include "backendcatalog.h"
#include "backendpeer.h"
#include "peerlink.h"
#include "tnbaseutils.h"
#include "tnmessage.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QLoggingCategory>

#include <cmath>

Q_LOGGING_CATEGORY(lcPeerAlerts, "tarnex.peer.alerts")

namespace {

constexpr int kBtcId = 18301802;
constexpr int kEthId = 18634802;
constexpr int kDemoTf = 60;
constexpr int kEsBase = 100;
constexpr int kEsFront = 1001;

QString compact(const QJsonArray &arr)
{
    return QString::fromUtf8(QJsonDocument(arr).toJson(QJsonDocument::Compact));
}

QJsonObject jsonOf(const TnMessage &message, QString *text)
{
    message.getString(TnMessage::ocfText, *text);
    return QJsonDocument::fromJson(text->toUtf8()).object();
}

} // namespace

BackendAlerts::BackendAlerts(BackendPeer &peer)
    : QObject(&peer), m_peer(peer)
{
    setObjectName(QStringLiteral("BackendAlerts"));
    peer.setResponder(TnMessage::ocaAddPriceAlert,
                      [this](PeerLink *, const TnMessage &m) { return onAdd(m); });
    peer.setResponder(TnMessage::ocaUpdatePriceAlert,
                      [this](PeerLink *, const TnMessage &m) { return onUpdate(m); });
    peer.addAfterLogon([this](PeerLink *link) { afterLogon(link); });
}

QJsonObject BackendAlerts::alertJson(int sid, int bid, qint64 aid, int side, double price, int tf,
                                     int vtf, qint64 secs)
{
    return QJsonObject{{QStringLiteral("sid"), QString::number(sid)},
                       {QStringLiteral("bid"), QString::number(bid)},
                       {QStringLiteral("aid"), QString::number(aid)},
                       {QStringLiteral("s"), side},
                       {QStringLiteral("p"), TnBaseUtils::doubleToString(12, price)},
                       {QStringLiteral("tf"), tf},
                       {QStringLiteral("vtf"), vtf},
                       {QStringLiteral("m"), QString::number(secs)}};
}

int BackendAlerts::indexOf(const QString &sid, const QString &aid) const
{
    for (int i = 0; i < alerts.size(); ++i) {
        if (alerts.at(i).value(QLatin1String("sid")).toString() == sid
            && alerts.at(i).value(QLatin1String("aid")).toString() == aid)
            return i;
    }
    return -1;
}

bool BackendAlerts::onAdd(const TnMessage &message)
{
    QString text;
    const QJsonObject o = jsonOf(message, &text);
    added.append(text);
    if (!o.isEmpty())
        alerts.append(o);
    return true;
}

bool BackendAlerts::onUpdate(const TnMessage &message)
{
    QString text;
    const QJsonObject o = jsonOf(message, &text);
    updated.append(text);
    const int i = indexOf(o.value(QLatin1String("sid")).toString(),
                          o.value(QLatin1String("aid")).toString());
    if (i < 0)
        return true;
    if (o.value(QLatin1String("s")).toInt() == 0)
        alerts.removeAt(i);
    else
        alerts[i] = o;
    return true;
}

void BackendAlerts::serveDemoAlerts(std::function<double(int id)> price)
{
    demoPrice = std::move(price);
}

void BackendAlerts::makeDemoAlerts()
{
    if (demoPrice && !demoMade) {
        demoMade = true;
        const QDateTime now = clock ? clock() : QDateTime::currentDateTimeUtc();
        const qint64 aid = now.toMSecsSinceEpoch();
        // The client writes an alert's time on its instrument's clock (UTC moved by the
        // exchange's offset) and reads it back unmoved; the demo alerts are written alike.
        const auto onClock = [](int id, qint64 utcSecs) {
            return utcSecs + qint64(peercatalog::instrumentInfo(id).utcOffset) * 60;
        };
        const qint64 secs = now.toSecsSinceEpoch();
        alerts.append(alertJson(kBtcId, kBtcId, aid, 1, demoPrice(kBtcId) + 0.01, kDemoTf, 0,
                                onClock(kBtcId, secs)));
        alerts.append(alertJson(kEthId, kEthId, aid + 1, -1,
                                std::floor(demoPrice(kEthId) * 0.9), kDemoTf, 0,
                                onClock(kEthId, secs)));
        // ES's front contract a good way above its price, on the five-minute charts, made an
        // hour ago.
        alerts.append(alertJson(kEsFront, kEsBase, aid + 2, 1,
                                std::round(demoPrice(kEsFront) * 1.02 * 4) / 4, 300, 1,
                                onClock(kEsFront, secs - 3600)));
    }
}

void BackendAlerts::afterLogon(PeerLink *link)
{
    makeDemoAlerts();
    if (!sendAfterLogon)
        return;
    QJsonArray arr;
    for (const QJsonObject &o : std::as_const(alerts))
        arr.append(o);
    TnMessage list;
    list.setType(TnMessage::ocaPriceAlert);
    list.addString(TnMessage::ocfText, compact(arr));
    link->send(list);
}

QHash<int, QJsonArray> BackendAlerts::demoLines()
{
    makeDemoAlerts();
    QHash<int, QJsonArray> out;
    if (!demoMade)
        return out;
    const QString day = QDateTime::currentDateTimeUtc().date().toString(QStringLiteral("dd/MM/yyyy"));
    for (const QJsonObject &a : alerts) {
        const int bid = a.value(QLatin1String("bid")).toString().toInt();
        if (bid != kBtcId && bid != kEthId)
            continue;
        const QString aid = a.value(QLatin1String("aid")).toString();
        const QJsonObject line{
                {QStringLiteral("uuid"),
                 QStringLiteral("{6d1f0c2a-4444-4c1e-9a51-%1}").arg(aid.right(12), 12, QLatin1Char('0'))},
                {QStringLiteral("cdate"), day},
                {QStringLiteral("lineType"), 1},
                {QStringLiteral("linePos"), 0},
                {QStringLiteral("textPos"), 1},
                {QStringLiteral("penType"), 1},
                {QStringLiteral("visType"), 0},
                {QStringLiteral("price"), a.value(QLatin1String("p")).toString()},
                {QStringLiteral("labelColor"), QStringLiteral("#ad1457")},
                {QStringLiteral("textColor"), QStringLiteral("#ffffff")},
                {QStringLiteral("areaSide"), 0},
                {QStringLiteral("areaSize"), 1},
                {QStringLiteral("areaTransp"), 60},
                {QStringLiteral("hide"), false},
                {QStringLiteral("lock"), false},
                {QStringLiteral("alertSide"), a.value(QLatin1String("s")).toInt()},
                {QStringLiteral("alertMsg"), true},
                {QStringLiteral("alertSend"), false},
                {QStringLiteral("alertRepeat"), false},
                {QStringLiteral("alertFocus"), false},
                {QStringLiteral("id_alert"), aid},
                {QStringLiteral("sid"), a.value(QLatin1String("sid")).toString().toInt()},
                {QStringLiteral("tf"), a.value(QLatin1String("tf")).toInt()},
                {QStringLiteral("chartTypeStr"), QStringLiteral("tf")}};
        out[bid].append(line);
    }
    return out;
}

bool BackendAlerts::sendUserAlert(const QString &kind, const QString &data)
{
    PeerLink *link = m_peer.lastLink();
    if (!link || !link->isConnected())
        return false;
    TnMessage message;
    message.setType(TnMessage::ocaUserAlert);
    message.addString(TnMessage::ocfAlert, kind);
    message.addString(TnMessage::ocfText, data);
    return link->send(message);
}

bool BackendAlerts::sendSysAlert(const QString &command, const QString &params)
{
    PeerLink *link = m_peer.lastLink();
    if (!link || !link->isConnected())
        return false;
    TnMessage message;
    message.setType(TnMessage::ocaSysAlertTxt);
    message.addString(TnMessage::ocfText, command);
    message.addString(TnMessage::orfComment, params);
    return link->send(message);
}

bool BackendAlerts::sendList(int type, const QString &text)
{
    PeerLink *link = m_peer.lastLink();
    if (!link || !link->isConnected())
        return false;
    TnMessage message;
    message.setType(type);
    message.addString(TnMessage::ocfText, text);
    return link->send(message);
}

int BackendAlerts::fireCrossed(const std::function<double(int id)> &price)
{
    int fired = 0;
    for (int i = int(alerts.size()) - 1; i >= 0; --i) {
        const QJsonObject &a = alerts.at(i);
        const int sid = a.value(QLatin1String("sid")).toString().toInt();
        const double level = a.value(QLatin1String("p")).toString().toDouble();
        const double now = price(sid);
        const QString key = a.value(QLatin1String("sid")).toString() + QLatin1Char('|')
                + a.value(QLatin1String("aid")).toString();
        const double before = lastSeen.value(key, now);
        lastSeen.insert(key, now);
        const bool above = a.value(QLatin1String("s")).toInt() == 1;
        // Only a move onto or over the level fires: a price already past it at the first
        // look does not.
        const bool crossed = above ? before < level && now >= level
                                   : before > level && now <= level;
        if (now != now || !crossed)
            continue;
        const QString params = QStringLiteral("t,%1,%2").arg(a.value(QLatin1String("sid")).toString(),
                                                            a.value(QLatin1String("aid")).toString());
        if (!sendSysAlert(QStringLiteral("UpdateAlertPrice"), params))
            return fired;
        qCInfo(lcPeerAlerts) << "Server alert fired:" << params << "at" << now;
        alerts.removeAt(i);
        ++fired;
    }
    return fired;
}

void installAlerts(BackendPeer &peer)
{
    if (!backendAlerts(peer))
        new BackendAlerts(peer);
}

BackendAlerts *backendAlerts(BackendPeer &peer)
{
    return peer.findChild<BackendAlerts *>(QStringLiteral("BackendAlerts"),
                                           Qt::FindDirectChildrenOnly);
}
