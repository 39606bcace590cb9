/*
 * Simulates another trader by deriving deals from market records with a hash instead of storing
 * them. Both request handlers record the request, honour the script's silent flags and result
 * codes, then collect deals through dealsBetween, which rebuilds each session day with dealsOfDay
 * and keeps those inside the asked moments. One handler lists these deals, the other folds them
 * into profit, fee and open position. As both use the same deterministic generator, their answers
 * agree for the same account, instrument, period and records.
 */
#include "backendtraders.h"

#include "backendcatalog.h"
#include "backendpeer.h"
#include "peerlink.h"
#include "tnmessage.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLoggingCategory>

#include <cmath>
#include <limits>

Q_LOGGING_CATEGORY(lcPeerTraders, "tarnex.peer.traders")

namespace {

// Charged on opening and closing lots alike: buying 2 and selling 2 makes 4 lots, a fee of 6.00.
constexpr double kFeePerLot = 1.5;
const QString kMomentFormat = QStringLiteral("dd/MM/yyyy hh:mm:ss");

// A pure function of its inputs, with unsigned arithmetic that wraps by definition. The same
// account, instrument and bucket therefore give the same deal decision on each call, which keeps
// repeated requests consistent.
quint32 mix(quint64 a, quint64 b)
{
    quint64 h = a * 0x9E3779B97F4A7C15ull ^ (b + 0x632BE59BD9B4E019ull + (a << 6) + (a >> 2));
    h ^= h >> 31;
    h *= 0xBF58476D1CE4E5B9ull;
    h ^= h >> 27;
    return quint32(h);
}

QDateTime moment(const QJsonObject &q, const char *key)
{
    QDateTime t = QDateTime::fromString(q.value(QLatin1String(key)).toString(), kMomentFormat);
    // The parsed text has no zone and would count as local time. Setting the spec relabels the
    // same clock reading as UTC without shifting it, so the result does not depend on the
    // machine's zone.
    if (t.isValid())
        t.setTimeSpec(Qt::UTC);
    return t;
}

QDate todayOf(int sid)
{
    return peermarket::sessionDayOf(sid, peermarket::wallTime(sid, QDateTime::currentDateTimeUtc()));
}

QList<peermarket::Record> recordsOf(int sid, const QDate &day)
{
    if (day == todayOf(sid)) {
        BackendTraders &s = backendTraders();
        if (s.todayRecords)
            return s.todayRecords(sid);
        return peermarket::dayUntil(sid, peermarket::wallTime(sid, QDateTime::currentDateTimeUtc()))
                .records;
    }
    // A day after the instrument's current session day has no records, and so no deals.
    return day < todayOf(sid) ? peermarket::recordedDay(sid, day) : QList<peermarket::Record>();
}

// The deals of the session days that the moments span, inside them.
QList<BackendTraders::Deal> dealsBetween(int aid, int sid, const QDateTime &from, const QDateTime &to)
{
    QList<BackendTraders::Deal> out;
    const QDate today = todayOf(sid);
    // A session opening the evening before belongs to the next day.
    for (QDate d = from.date().addDays(-1); d <= to.date().addDays(1) && d <= today; d = d.addDays(1)) {
        // Deals are built for the whole day and filtered afterwards. Passing only the asked part
        // of the records would start the position walk elsewhere and change the deals. Only days
        // before today are closed out.
        for (const BackendTraders::Deal &deal :
             BackendTraders::dealsOfDay(aid, sid, recordsOf(sid, d), d < today)) {
            if (deal.second >= from.toSecsSinceEpoch() && deal.second <= to.toSecsSinceEpoch())
                out.append(deal);
        }
    }
    return out;
}

QString money(double v)
{
    return QString::number(v, 'f', 2);
}

bool reply(PeerLink *link, int reqId, int code, const QByteArray &json)
{
    TnMessage m;
    m.setType(TnMessage::ocaCustomReplay);
    m.addInt(TnMessage::ocfReqId, reqId);
    m.addInt(TnMessage::ocfResultCode, code);
    m.addString(TnMessage::ocfText, code == 1 ? QString::fromUtf8(json)
                                              : QStringLiteral("Not available"));
    return link->send(m);
}

BackendTraders::Request record(const TnMessage &m)
{
    BackendTraders::Request req;
    req.type = m.type();
    m.getInt(TnMessage::ocfReqId, req.reqId);
    QString text;
    m.getString(TnMessage::ocfText, text);
    req.json = QJsonDocument::fromJson(text.toUtf8()).object();
    backendTraders().requests.append(req);
    return req;
}

bool answerDeals(PeerLink *link, const TnMessage &m)
{
    BackendTraders &s = backendTraders();
    const BackendTraders::Request req = record(m);
    if (s.dealsSilent)
        return true;
    if (s.dealsResult != 1)
        return reply(link, req.reqId, s.dealsResult, {});
    const int sid = req.json.value(QLatin1String("sid")).toInt();
    const int aid = req.json.value(QLatin1String("aid")).toInt();
    const QDateTime from = moment(req.json, "df");
    const QDateTime to = moment(req.json, "dt");
    // Here both moments are required, and a missing or unparsable one gives result -1.
    // answerResults instead falls back to the current session.
    if (!from.isValid() || !to.isValid())
        return reply(link, req.reqId, -1, {});
    const double tick = peercatalog::instrumentInfo(sid).tick;
    QJsonArray arr;
    for (const BackendTraders::Deal &d : dealsBetween(aid, sid, from, to)) {
        arr.append(QJsonObject{{QStringLiteral("id"), QString::number(d.id)},
                               {QStringLiteral("s"), d.side},
                               {QStringLiteral("t"), d.type},
                               {QStringLiteral("cnt"), 1},
                               {QStringLiteral("dd"), QString::number(d.second)},
                               {QStringLiteral("l"), QString::number(d.lots)},
                               {QStringLiteral("p"), QString::number(d.priceTicks * tick, 'f', 8)},
                               {QStringLiteral("oid"), QString::number(d.orderId)}});
    }
    return reply(link, req.reqId, 1, QJsonDocument(arr).toJson(QJsonDocument::Compact));
}

bool answerResults(PeerLink *link, const TnMessage &m)
{
    BackendTraders &s = backendTraders();
    const BackendTraders::Request req = record(m);
    if (s.resultsSilent)
        return true;
    if (s.resultsResult != 1)
        return reply(link, req.reqId, s.resultsResult, {});
    const int sid = req.json.value(QLatin1String("sid")).toInt();
    const int aid = req.json.value(QLatin1String("aid")).toInt();
    QDateTime from = moment(req.json, "df");
    QDateTime to = moment(req.json, "dt");
    // Without moments: the current session so far.
    const bool period = from.isValid() && to.isValid();
    if (!period) {
        const QDate today = todayOf(sid);
        const peercatalog::InstrumentInfo info = peercatalog::instrumentInfo(sid);
        const QDateTime midnight(today, QTime(0, 0), Qt::UTC);
        // Session bounds are minutes counted from the session day's midnight, so 570 would mean
        // 09:30.
        from = midnight.addSecs(qint64(info.sessStart) * 60);
        to = midnight.addSecs(qint64(info.sessEnd) * 60);
    }
    const peercatalog::InstrumentInfo info = peercatalog::instrumentInfo(sid);
    qint64 position = 0;
    double avg = 0;
    double realised = 0;
    qint64 lots = 0;
    for (const BackendTraders::Deal &d : dealsBetween(aid, sid, from, to)) {
        const double price = d.priceTicks * info.tick;
        const qint64 signedLots = d.side * qint64(d.lots);
        lots += d.lots;
        // Opening or adding in the same direction only moves the average: 1 lot at 100 and 1 at
        // 102 give 101. The average needs the old position, so it is computed before the position
        // changes.
        if (position == 0 || (position > 0) == (signedLots > 0)) {
            avg = (avg * std::llabs(position) + price * d.lots) / double(std::llabs(position) + d.lots);
            position += signedLots;
            continue;
        }
        // A deal larger than the position closes only what is open. Long 2 at 100, then selling 3
        // at 101, realises 1 * 2 * pointValue and leaves a short of 1. The sign of the old
        // position makes falling prices a gain for shorts, so this must precede the position
        // update.
        const qint64 closed = std::min<qint64>(std::llabs(position), d.lots);
        realised += (price - avg) * double(closed) * (position > 0 ? 1 : -1) * info.pointValue;
        position += signedLots;
        // The new position has the deal's sign only after a reversal, and the remainder was then
        // opened at this deal's price. A partial close keeps the old average.
        if (position != 0 && (position > 0) == (signedLots > 0))
            avg = price;
        if (position == 0)
            avg = 0;
    }
    // The realised profit goes into close_pl for an asked period and into balance for the current
    // session; the other field is 0.00. curr_lots is signed, negative for a short.
    const QJsonObject o{{QStringLiteral("close_pl"), period ? money(realised) : money(0)},
                        {QStringLiteral("balance"), period ? money(0) : money(realised)},
                        {QStringLiteral("fee"), money(double(lots) * kFeePerLot)},
                        {QStringLiteral("curr_lots"), QString::number(position)},
                        {QStringLiteral("curr_price"),
                         position == 0 ? QStringLiteral("0") : QString::number(avg, 'f', 8)}};
    return reply(link, req.reqId, 1, QJsonDocument(QJsonArray{o}).toJson(QJsonDocument::Compact));
}

} // namespace

BackendTraders &backendTraders()
{
    static BackendTraders script;
    return script;
}

QList<BackendTraders::Deal> BackendTraders::dealsOfDay(int accountId, int sid,
                                                      const QList<peermarket::Record> &records,
                                                      bool closeAtEnd)
{
    const BackendTraders &s = backendTraders();
    QList<Deal> out;
    qint64 position = 0;
    // No real bucket has this value, so the first record is always considered.
    qint64 bucket = std::numeric_limits<qint64>::min();
    for (const peermarket::Record &r : records) {
        const qint64 b = r.second / std::max(1, s.bucketSeconds);
        // Only the first record of a bucket can become a deal. Records must come in time order;
        // later ones appended to a live day then leave the deals already made unchanged.
        if (b == bucket)
            continue;
        bucket = b;
        const quint32 h = mix(quint64(accountId) * 1000003u + quint64(sid), quint64(b));
        if (h % quint32(std::max(1, s.dealEvery)) != 0)
            continue;
        static const int targets[] = {-2, -1, 0, 1, 2};
        qint64 target = targets[(h >> 8) % 5];
        // A target equal to the position would give a deal of zero lots. Flat becomes long 1, and
        // any other position is reversed: from 2 to -2, a sale of 4 lots.
        if (target == position)
            target = position == 0 ? 1 : -position;
        Deal d;
        d.side = target > position ? 1 : -1;
        d.lots = int(std::llabs(target - position));
        d.second = r.second;
        d.priceTicks = r.priceTicks;
        // The second fills the upper digits and the hash the last one, so ids rise with time
        // across buckets.
        d.id = r.second * 10 + (h >> 16) % 10;
        d.orderId = d.id;
        d.type = (h >> 20) & 1 ? 1 : 3;
        out.append(d);
        position = target;
    }
    // A past day ends flat with one market deal at its last record; a running day keeps its
    // position open.
    if (closeAtEnd && position != 0 && !records.isEmpty()) {
        Deal d;
        d.side = position > 0 ? -1 : 1;
        d.lots = int(std::llabs(position));
        d.second = records.last().second;
        d.priceTicks = records.last().priceTicks;
        d.id = d.second * 10 + 9;
        d.orderId = d.id;
        d.type = 1;
        // Another deal of the same second gets the next id.
        if (!out.isEmpty() && out.last().id >= d.id)
            d.id = out.last().id + 1;
        out.append(d);
    }
    return out;
}

void installTraders(BackendPeer &peer)
{
    peer.setResponder(TnMessage::ocaAlienTradesReq, answerDeals);
    peer.setResponder(TnMessage::ocaAccSymbolTradeResReq, answerResults);
    qCDebug(lcPeerTraders) << "Trader deals and results answered";
}
