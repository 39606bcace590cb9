/*
 * Answers three kinds of chart request on the test peer from one shared script object. The
 * installed responder parses and stores a request, then answers it at once if autoAnswer is on;
 * otherwise a test triggers the answer later through answerToday. Both paths read the script at
 * send time, so changes made between request and answer take effect. Scripted text wins over a
 * live callback where there is one, and a built-in default comes last.
 */
#include "backendtoday.h"

#include "backendpeer.h"
#include "peerlink.h"
#include "tnmessage.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {

bool sendBars(PeerLink *link, const BackendToday::Request &req)
{
    BackendToday &s = backendToday();
    TnMessage reply;
    reply.setType(TnMessage::ocaChartOCHLNowRep);
    reply.addInt(TnMessage::ocfReqId, req.reqId);
    reply.addInt(TnMessage::ocfResultCode, s.barsResult);
    if (s.barsResult == 1) {
        QByteArray text = s.barsText;
        QDateTime now = QDateTime::currentDateTimeUtc();
        qint64 tradeId = 0;
        // The callback runs only when no text is scripted, and may set now and tradeId too. With
        // scripted bars the reply carries the current time and trade id 0.
        if (text.isEmpty() && !(s.liveBars && s.liveBars(req.json, text, now, tradeId)))
            text = "[]";
        reply.addString(TnMessage::ocfText, QString::fromUtf8(text));
        reply.addDateTimeMs(TnMessage::ocfNowDate, now);
        reply.addInt64(TnMessage::ocfNowTradeId, tradeId);
    }
    return link->send(reply);
}

bool sendAnswer(PeerLink *link, const BackendToday::Request &req)
{
    BackendToday &s = backendToday();
    if (req.type == TnMessage::ocaChartOCHLNowReq)
        return sendBars(link, req);
    TnMessage reply;
    reply.setType(req.type == TnMessage::ocaTick1secReq ? TnMessage::ocaTick1secRep
                                                        : TnMessage::ocaTradesRep);
    reply.addInt(TnMessage::ocfReqId, req.reqId);
    reply.addInt(TnMessage::ocfResultCode, s.result);
    if (s.result == 1) {
        if (req.type == TnMessage::ocaTick1secReq) {
            QDateTime now = s.nowDate.isValid() ? s.nowDate : QDateTime::currentDateTimeUtc();
            QByteArray text = s.dayText;
            qint64 tradeId = s.nowTradeId;
            QDateTime liveNow;
            qint64 liveTradeId = 0;
            if (text.isEmpty() && s.liveDay && s.liveDay(req.json, text, liveNow, liveTradeId)) {
                // Scripted values outrank the live ones field by field: a valid nowDate and a
                // non-zero nowTradeId are kept even when the text comes from the callback.
                if (!s.nowDate.isValid())
                    now = liveNow;
                if (tradeId == 0)
                    tradeId = liveTradeId;
            } else if (text.isEmpty()) {
                // The day is generated up to the same now that the reply carries, so a scripted
                // nowDate also sets its length.
                text = BackendToday::generatedDay(now, 100);
            }
            reply.addString(TnMessage::ocfText, QString::fromUtf8(text));
            reply.addDateTimeMs(TnMessage::ocfNowDate, now);
            reply.addInt64(TnMessage::ocfNowTradeId, tradeId);
        } else {
            reply.addString(TnMessage::ocfText,
                            QString::fromUtf8(s.tradesText.isEmpty() ? "[]" : s.tradesText));
        }
    }
    return link->send(reply);
}

bool record(PeerLink *link, const TnMessage &message)
{
    BackendToday &s = backendToday();
    BackendToday::Request req;
    req.type = message.type();
    message.getInt(TnMessage::ocfReqId, req.reqId);
    QString text;
    message.getString(TnMessage::ocfText, text);
    req.json = QJsonDocument::fromJson(text.toUtf8()).object();
    s.requests.append(req);
    if (s.autoAnswer)
        sendAnswer(link, req);
    return true;
}

} // namespace

BackendToday &backendToday()
{
    static BackendToday script;
    return script;
}

QByteArray BackendToday::generatedDay(const QDateTime &now, double price)
{
    QJsonArray arr;
    const QDateTime midnight(now.date(), QTime(0, 0), Qt::UTC);
    // The bound is exclusive: a now of 00:02:30 gives records for 00:00, 00:01 and 00:02, and
    // exactly midnight gives an empty array.
    for (QDateTime t = midnight; t < now; t = t.addSecs(60)) {
        const qint64 minute = midnight.secsTo(t) / 60;
        QJsonObject o;
        o.insert(QStringLiteral("m"), QString::number(t.toSecsSinceEpoch()));
        o.insert(QStringLiteral("ms"), 0);
        // A sawtooth that repeats every 20 minutes: with price 100, minute 25 gives 100 + 5 * 0.25
        // = 101.25.
        o.insert(QStringLiteral("p"), QString::number(price + double(minute % 20) * 0.25));
        o.insert(QStringLiteral("v"), QString::number(1 + minute % 7));
        o.insert(QStringLiteral("mt"), QString::number(1));
        o.insert(QStringLiteral("t"), QStringLiteral("1"));
        o.insert(QStringLiteral("dt"), QString::number(minute % 2 ? 1 : -1));
        o.insert(QStringLiteral("da"), QString::number(minute % 3 ? 1 : -1));
        arr.append(o);
    }
    return QJsonDocument(arr).toJson(QJsonDocument::Compact);
}

void installToday(BackendPeer &peer)
{
    peer.setResponder(TnMessage::ocaTick1secReq, record);
    peer.setResponder(TnMessage::ocaTradesReq, record);
    peer.setResponder(TnMessage::ocaChartOCHLNowReq, record);
}

// Searches from the newest request back and stops at the first match. Nothing is removed, so a
// repeated call answers the same request again. False means no match, no link or a failed send.
bool answerToday(BackendPeer &peer, int type, int sid)
{
    const QList<BackendToday::Request> &reqs = backendToday().requests;
    for (qsizetype i = reqs.size() - 1; i >= 0; --i) {
        if (reqs.at(i).type == type
            && (sid == 0 || reqs.at(i).json.value(QLatin1String("sid")).toInt() == sid))
            return peer.lastLink() && sendAnswer(peer.lastLink(), reqs.at(i));
    }
    return false;
}
