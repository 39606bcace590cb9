#include "backendchartdata.h"

#include "backendcatalog.h"
#include "backendpeer.h"
#include "marketmodel.h"
#include "peerlink.h"
#include "tnmessage.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {

constexpr int kDoMPeriod = 10;
// The hub's contract-profile answers reach back this many days.
constexpr int kContractDays = 91;

QString exchangeName(int id)
{
    for (const QJsonValue &v : peercatalog::exchanges()) {
        const QJsonObject x = v.toObject();
        if (x.value(QLatin1String("id")).toInt() == id)
            return x.value(QLatin1String("name")).toString();
    }
    return QString();
}

QString minutesText(int minutes)
{
    const int m = ((minutes % 1440) + 1440) % 1440;
    return QStringLiteral("%1:%2").arg(m / 60, 2, 10, QLatin1Char('0')).arg(m % 60, 2, 10,
                                                                             QLatin1Char('0'));
}

} // namespace

BackendChartData::BackendChartData(BackendPeer &peer)
    : QObject(&peer)
{
    setObjectName(QStringLiteral("BackendChartData"));
    for (int type : {int(TnMessage::ocaContrSpecReq), int(TnMessage::ocaAllPricesReq),
                     int(TnMessage::ocaOptOiReq), int(TnMessage::ocaTodayDoMReq)})
        peer.setResponder(type, [this](PeerLink *link, const TnMessage &m) {
            return onRequest(link, m);
        });
}

QDate BackendChartData::currentDay(int sid) const
{
    return peermarket::sessionDayOf(sid, peermarket::wallTime(sid, now()));
}

QByteArray BackendChartData::domHistory(int sid) const
{
    const QDateTime wall = peermarket::wallTime(sid, now());
    const QDate day = peermarket::sessionDayOf(sid, wall);
    const QJsonArray all =
            QJsonDocument::fromJson(peermarket::recordedDoMJson(sid, day)).array();
    const qint64 until = wall.toSecsSinceEpoch();
    QJsonArray out;
    qint64 lastPeriod = -1;
    for (const QJsonValue &v : all) {
        const QJsonObject o = v.toObject();
        const qint64 m = o.value(QLatin1String("m")).toString().toLongLong();
        if (m > until)
            break;
        if (m / kDoMPeriod == lastPeriod)
            continue;
        lastPeriod = m / kDoMPeriod;
        out.append(QJsonObject{{QStringLiteral("m"), o.value(QLatin1String("m"))},
                               {QStringLiteral("d"), o.value(QLatin1String("d"))}});
    }
    return QJsonDocument(out).toJson(QJsonDocument::Compact);
}

QByteArray BackendChartData::contractRows(int id)
{
    const peercatalog::InstrumentInfo info = peercatalog::instrumentInfo(id);
    if (info.type == 0)
        return QByteArrayLiteral("[]");
    const auto row = [](const char *code, const char *name, const QString &value) {
        return QJsonObject{{QStringLiteral("c"), QLatin1String(code)},
                           {QStringLiteral("n"), QLatin1String(name)},
                           {QStringLiteral("v"), value}};
    };
    QJsonArray rows{row("Exchange", "Exchange", exchangeName(info.exchange)),
                    row("PointValue", "Point Value", QString::number(info.pointValue, 'g', 12)),
                    row("TradingHours", "Trading Hours",
                        minutesText(info.sessStart) + QLatin1Char('-') + minutesText(info.sessEnd))};
    if (info.type == 3)
        rows.append(row("InitMargin", "Initial Margin", QStringLiteral("12000")));
    return QJsonDocument(rows).toJson(QJsonDocument::Compact);
}

QString BackendChartData::answerText(int type, const QJsonObject &json) const
{
    if (scripted.contains(type))
        return scripted.value(type);
    const int sid = json.value(QLatin1String("sid")).toInt();
    switch (type) {
    case TnMessage::ocaContrSpecReq:
        return QString::fromUtf8(contractRows(json.value(QLatin1String("id")).toInt()));
    case TnMessage::ocaAllPricesReq: {
        // Every day of the contract before today, prices merged to the asked step.
        const QDate today = currentDay(sid);
        return QString::fromLatin1(peermarket::recordedProfileJson(
                sid, today.addDays(-kContractDays), today.addDays(-1),
                json.value(QLatin1String("ts")).toString().toDouble()));
    }
    case TnMessage::ocaOptOiReq:
        return QString::fromLatin1(
                peermarket::optionInterestJson(peercatalog::baseInstrument(sid), currentDay(sid)));
    case TnMessage::ocaTodayDoMReq:
        return QString::fromLatin1(domHistory(sid));
    default:
        return QStringLiteral("[]");
    }
}

bool BackendChartData::onRequest(PeerLink *link, const TnMessage &message)
{
    const int type = message.type();
    QJsonObject json;
    if (type == TnMessage::ocaContrSpecReq) {
        int id = 0;
        message.getInt(TnMessage::ocfId, id);
        json.insert(QStringLiteral("id"), id);
    } else {
        QString text;
        message.getString(TnMessage::ocfText, text);
        json = QJsonDocument::fromJson(text.toUtf8()).object();
    }
    requests[type].append(json);
    if (!answer)
        return true;
    int reqId = 0;
    message.getInt(TnMessage::ocfReqId, reqId);
    TnMessage reply;
    reply.setType(type == TnMessage::ocaContrSpecReq   ? int(TnMessage::ocaContrSpecRep)
                  : type == TnMessage::ocaAllPricesReq ? int(TnMessage::ocaAllPricesRep)
                                                       : type);
    reply.addInt(TnMessage::ocfReqId, reqId);
    reply.addInt(TnMessage::ocfResultCode, scriptedCode.value(type, 1));
    reply.addString(TnMessage::ocfText, answerText(type, json));
    link->send(reply);
    return true;
}

void installChartData(BackendPeer &peer)
{
    if (!backendChartData(peer))
        new BackendChartData(peer);
}

BackendChartData *backendChartData(BackendPeer &peer)
{
    return peer.findChild<BackendChartData *>(QStringLiteral("BackendChartData"),
                                              Qt::FindDirectChildrenOnly);
}
