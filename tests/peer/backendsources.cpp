/*
 * Supplies the market-data side of the backend peer: the data server to connect to, trading fees,
 * quote snapshots and a locally generated feed. startLocalMarketData() ties it together: it starts
 * a stream peer, hooks the market model into it, lets the day and trader answers read from it,
 * then installs sources and quotes on the backend. The user's fee list lives in the backend peer;
 * the logon message, the paper gateway's fee callback and the store file all work on that one
 * list. installSources() fills it with the demo rows, so running it after keepUserFees() would
 * overwrite the stored list.
 */
#include "backendsources.h"

#include "backendcatalog.h"

#include "backendchart.h"
#include "backendpeer.h"
#include "backendtoday.h"
#include "backendtraders.h"
#include "gatewaypeer.h"
#include "marketmodel.h"
#include "peerlink.h"
#include "streampeer.h"
#include "tnmessage.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QPointer>
#include <QSet>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <memory>

Q_LOGGING_CATEGORY(lcPeerSources, "tarnex.peer.sources")

namespace {

// The exchange whose lots are counted in the pair's own size (crypto).
constexpr int kCryptoExchange = 12;

// Data-source ids the peer's servers carry: every id an exchange of the generated
// catalogue may name (0 included, the id of an exchange without one).
QList<int> peerSourceIds()
{
    QList<int> ids;
    for (int id = 0; id < 100; ++id)
        ids.append(id);
    return ids;
}

// Security type ("tid") of every instrument of the catalogue by id.
QHash<int, int> instrumentTypes()
{
    static const QHash<int, int> types = [] {
        QHash<int, int> out;
        for (const QJsonValue &v : peercatalog::instruments()) {
            const QJsonObject o = v.toObject();
            out.insert(o.value(QLatin1String("id")).toInt(), o.value(QLatin1String("tid")).toInt());
        }
        return out;
    }();
    return types;
}

int futureOfContract(int id)
{
    return peercatalog::futureOfContract(id);
}

// The live feed of a catalogue instrument goes on from where the market model stands.
bool followModel(int id, const QDateTime &utcNow, StreamPeer::FeedStart &start, int records)
{
    const peercatalog::InstrumentInfo info = peercatalog::instrumentInfo(id);
    if (info.type == 0)
        return false;
    const peermarket::DayState day =
            peermarket::dayUntil(id, peermarket::wallTime(id, utcNow), records);
    start.tick = info.tick;
    start.utcOffset = info.utcOffset;
    start.stepTicks = peermarket::stepTicks(id, records);
    start.priceTicks = day.priceTicks;
    start.openTicks = day.openTicks;
    // Low and high start at the current price and are widened by the records, so without records
    // both equal that price. With a price of 100 and records at 98 and 103 they end at 98 and 103.
    start.lowTicks = start.highTicks = day.priceTicks;
    for (const peermarket::Record &r : day.records) {
        start.lowTicks = std::min(start.lowTicks, r.priceTicks);
        start.highTicks = std::max(start.highTicks, r.priceTicks);
    }
    start.volume = day.records.isEmpty() ? 0 : day.records.last().totalVolume;
    start.openInterest = day.openInterest;
    // Trade ids count on from the records already there: after 500 of them the start id is 500.
    start.tradeId = day.records.size();
    start.morning = day.records;
    return true;
}

// Today's one-second day of a model feed's instrument: the records of the current session
// day, from "df" on when the request names it.
// Today's records of the feed as the one-second day, or with bars as minute bars.
bool todayOfFeed(StreamPeer &feed, const QJsonObject &request, QByteArray &text, QDateTime &now,
                 qint64 &tradeId, bool bars = false)
{
    // Until the feed is known to be a model feed none of the outputs is touched, so on false the
    // caller still holds its own values.
    const int sid = request.value(QLatin1String("sid")).toInt();
    if (!feed.modelFeed(sid))
        return false;
    now = feed.feedTime(sid, QDateTime::currentDateTimeUtc());
    const QDate day = peermarket::sessionDayOf(sid, now);
    qint64 from = 0;
    const QString df = request.value(QLatin1String("df")).toString();
    if (!df.isEmpty()) {
        // fromString() reads the text as local time. Setting the spec keeps the clock reading and
        // makes it UTC, the base in which dayStart is built; otherwise the cut would move by the
        // machine's zone offset. An unreadable "df" leaves from at 0, the same as none.
        QDateTime t = QDateTime::fromString(df, QStringLiteral("dd/MM/yyyy hh:mm:ss"));
        t.setTimeSpec(Qt::UTC);
        if (t.isValid())
            from = t.toSecsSinceEpoch();
    }
    // The session day's seconds: from its midnight shifted by the session start.
    const qint64 dayStart = QDateTime(day, QTime(0, 0), Qt::UTC).toSecsSinceEpoch()
            + qint64(peercatalog::instrumentInfo(sid).sessStart) * 60;
    // A start before the session day is raised to it. With sessStart at -360 minutes the day would
    // run from 18:00 of the evening before.
    from = std::max(from, dayStart);
    QList<peermarket::Record> records;
    for (const peermarket::Record &r : feed.feedRecords(sid)) {
        if (r.second >= from && r.second < dayStart + 86400)
            records.append(r);
    }
    text = bars ? peermarket::minuteBarsJson(sid, day, records)
                : peermarket::tradesJson(sid, records);
    tradeId = feed.feedTradeId(sid);
    return true;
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

namespace {

QJsonArray demoFees()
{
    return {
        QJsonObject {{QStringLiteral("id"), 1}, {QStringLiteral("type"), 1},
                     {QStringLiteral("fee"), QStringLiteral("2.25")}},
        QJsonObject {{QStringLiteral("id"), 2}, {QStringLiteral("type"), 2},
                     {QStringLiteral("fee"), QStringLiteral("0.05")}},
        // ES per lot, NQ in per cent of the price.
        QJsonObject {{QStringLiteral("id"), 100}, {QStringLiteral("type"), 1},
                     {QStringLiteral("fee"), QStringLiteral("1.5")}},
        QJsonObject {{QStringLiteral("id"), 101}, {QStringLiteral("type"), 2},
                     {QStringLiteral("fee"), QStringLiteral("0.01")}}};
}

void feeListMessage(TnMessage &message, const QJsonArray &fees)
{
    message.setType(TnMessage::ocaSymbolFeeList);
    message.addString(TnMessage::ocfText,
                      QString::fromUtf8(QJsonDocument(fees).toJson(QJsonDocument::Compact)));
}

// A fee list: objects with a numeric "id" and "type" and a text "fee".
bool isFeeList(const QJsonArray &list)
{
    // An empty list passes, so a user can save that no fees are charged. The fee text is not
    // tested for being a number here; feeOfFill() charges 0 for one it cannot read.
    for (const QJsonValue &v : list) {
        const QJsonObject o = v.toObject();
        if (!v.isObject() || !o.value(QLatin1String("id")).isDouble()
            || !o.value(QLatin1String("type")).isDouble()
            || !o.value(QLatin1String("fee")).isString())
            return false;
    }
    return true;
}

// A saved fee list (345); anything else is refused and the kept list stays.
bool readFees(const QString &text, QJsonArray *fees)
{
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8());
    if (!doc.isArray() || !isFeeList(doc.array()))
        return false;
    *fees = doc.array();
    return true;
}

} // namespace

void symbolFeeListMessage(TnMessage &message)
{
    feeListMessage(message, demoFees());
}

double feeOfFill(const QJsonArray &fees, int instrument, int lots, double price)
{
    const peercatalog::InstrumentInfo info = peercatalog::instrumentInfo(instrument);
    // Rows are keyed by the base instrument, so a contract is charged by the row of its base. The
    // first matching row decides, and later duplicates are not looked at.
    const int base = peercatalog::baseInstrument(instrument);
    for (const QJsonValue &v : fees) {
        const QJsonObject o = v.toObject();
        if (o.value(QLatin1String("id")).toInt() != base)
            continue;
        bool ok = false;
        const double fee = o.value(QLatin1String("fee")).toString().toDouble(&ok);
        if (!ok || !std::isfinite(fee) || !std::isfinite(price))
            return 0;
        const int type = o.value(QLatin1String("type")).toInt();
        // With the demo list and no crypto factor, 2 lots on base 100 cost 1.5 * 2 = 3, and 3 lots
        // on base 101 at 20000 cost 0.01 * 20000 / 100 * 3 = 6. A type other than 1 and 2 charges
        // nothing.
        const double perLot = type == 1 ? fee : type == 2 ? fee * price / 100.0 : 0;
        // Crypto lots are counted in the pair's own size.
        return perLot * lots * (info.exchange == kCryptoExchange ? info.pointValue : 1.0);
    }
    return 0;
}

void chargeUserFees(GatewayPeer &gateway, BackendPeer &backend)
{
    QPointer<BackendPeer> keeper(&backend);
    // The list is read at every call, so a newly saved one applies from the next fill on. The
    // pointer is guarded because the callback is held by the gateway, which may outlive the
    // backend; the fee is then 0.
    gateway.paperFee = [keeper](int, int instrument, int lots, double price) {
        return keeper ? feeOfFill(keeper->userFees, instrument, lots, price) : 0.0;
    };
}

// Call once per peer: a second call replaces the responder but adds another logon hook, and each
// logon would then send both messages twice.
void installSources(BackendPeer &peer, quint16 streamPort)
{
    // The user's fees: the demo list until a saved one (345) replaces it for later logons.
    peer.userFees = demoFees();
    QPointer<BackendPeer> keeper(&peer);
    peer.setResponder(TnMessage::ocaSaveSymbolFee, [keeper](PeerLink *, const TnMessage &m) {
        QString text;
        m.getString(TnMessage::ocfText, text);
        if (keeper && readFees(text, &keeper->userFees)) {
            qCInfo(lcPeerSources).noquote() << "345 fee list saved:" << text;
            if (keeper->userFeesSaved)
                keeper->userFeesSaved();
        } else {
            qCWarning(lcPeerSources).noquote() << "345 fee list refused:" << text;
        }
        // True in both cases, so the echo reply is suppressed and the client gets no answer; a
        // refused list shows only in the log.
        return true;
    });
    // The port is copied here, so it must be the one really in use and not a 0 that leaves the
    // choice to the system.
    peer.addAfterLogon([streamPort, keeper](PeerLink *link) {
        TnMessage sources;
        sourceListMessage(sources, streamPort, peerSourceIds());
        link->send(sources);
        if (!keeper)
            return;
        TnMessage list;
        feeListMessage(list, keeper->userFees);
        link->send(list);
    });
}

void keepUserFees(BackendPeer &peer, BackendChart &store)
{
    const QLatin1String key("fees");
    if (store.storeFile().isEmpty())
        return;
    const QJsonValue stored = store.storedSection(key);
    // An empty array is a valid stored list: it stays empty, and the demo fees do not come back.
    if (stored.isArray() && isFeeList(stored.toArray())) {
        peer.userFees = stored.toArray();
        qCInfo(lcPeerSources).noquote() << QStringLiteral("Fee list read from %1: %2 rows")
                                                   .arg(store.storeFile())
                                                   .arg(peer.userFees.size());
    } else if (!stored.isUndefined()) {
        // Kept beside for a look; no fees are charged until the user saves a list.
        store.keepSection(QStringLiteral("feesUnreadable"), stored);
        // The unreadable value must be set aside before this point, because the write after the
        // branches replaces "fees" with the list held here.
        peer.userFees = QJsonArray();
        qCWarning(lcPeerSources).noquote()
                << QStringLiteral("Fee list in %1 unreadable: it starts empty, the old one kept "
                                  "as \"feesUnreadable\"").arg(store.storeFile());
    }
    // A new store takes the demo list once.
    store.keepSection(key, peer.userFees);
    QPointer<BackendPeer> keeper(&peer);
    QPointer<BackendChart> file(&store);
    peer.userFeesSaved = [keeper, file, key] {
        if (keeper && file)
            file->keepSection(key, keeper->userFees);
    };
}

// stream is kept as a plain pointer: it must not be null and must live as long as the responder.
void installQuotes(BackendPeer &peer, StreamPeer *stream)
{
    peer.setResponder(TnMessage::ocaMarketWatchReq, [stream](PeerLink *link, const TnMessage &m) {
        int reqId = 0;
        m.getInt(TnMessage::ocfReqId, reqId);
        QString text;
        m.getString(TnMessage::ocfText, text);
        const QJsonArray asked = QJsonDocument::fromJson(text.toUtf8()).array();
        const QHash<int, int> types = instrumentTypes();
        QJsonArray quotes;
        // Rows follow the order asked, but unknown ids leave no gap, so a reader has to match by
        // "sid" and not by position.
        for (const QJsonValue &v : asked) {
            const int sid = v.toObject().value(QLatin1String("sid")).toInt();
            // A contract carries the type of its future; unknown ids are left out.
            const int type = types.value(sid, types.value(futureOfContract(sid), 0));
            if (type == 0)
                continue;
            const StreamPeer::FeedQuote q = stream->feedQuote(sid);
            QJsonObject o{{QStringLiteral("sid"), sid},
                          {QStringLiteral("price"), QString::number(q.price, 'f', 8)},
                          {QStringLiteral("tvol"), QString::number(q.volume)},
                          {QStringLiteral("cdate"), q.time.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"))},
                          {QStringLiteral("low"), QString::number(q.low, 'f', 8)},
                          {QStringLiteral("high"), QString::number(q.high, 'f', 8)},
                          {QStringLiteral("oprice"), QString::number(q.open, 'f', 8)}};
            if (type != 3)
                o.insert(QStringLiteral("cash"), QString::number(q.cash));
            quotes.append(o);
        }
        TnMessage reply;
        reply.setType(TnMessage::ocaMarketWatchRep);
        reply.addInt(TnMessage::ocfReqId, reqId);
        reply.addInt(TnMessage::ocfResultCode, 1);
        reply.addString(TnMessage::ocfText,
                        QString::fromUtf8(QJsonDocument(quotes).toJson(QJsonDocument::Compact)));
        return link->send(reply);
    });
}

// The order of steps counts. Listening comes first, so a failure leaves nothing hooked in. The
// hooks are set before startFeed(), so they are in place when the feed begins. The sources are
// installed after that with stream->port(), because the requested port may be 0.
StreamPeer *startLocalMarketData(BackendPeer &peer, quint16 streamPort)
{
    auto *stream = new StreamPeer(&peer);
    if (!stream->listen(streamPort)) {
        delete stream;
        return nullptr;
    }
    stream->answerPings = true;
    // Trade-line extras by the instrument's exchange: hidden prints on the real-time
    // exchanges, open interest on the futures exchanges, a venue on the US stock exchange.
    QHash<int, int> exchangeOf;
    QHash<int, double> tickOf;
    for (const QJsonValue &v : peercatalog::instruments()) {
        const QJsonObject o = v.toObject();
        const int id = o.value(QLatin1String("id")).toInt();
        exchangeOf.insert(id, o.value(QLatin1String("eid")).toInt());
        tickOf.insert(id, o.value(QLatin1String("md")).toString().toDouble());
    }
    stream->feedExtras = [exchangeOf, tickOf](int id, StreamPeer::FeedInstrument &spec) {
        // An id the catalogue does not list is taken for a contract and looked up through its
        // future. If that fails too, the exchange is 0, which is in neither set below, and all
        // three extras stay off.
        int instr = id;
        if (!exchangeOf.contains(instr))
            instr = peercatalog::futureOfContract(id);
        const int exch = exchangeOf.value(instr, 0);
        // A contract trades at its future's price step.
        const double tick = tickOf.value(instr, 0);
        if (tick > 0 && instr != id)
            spec.tick = tick;
        static const QSet<int> realtime = {2, 15, 22, 36};
        static const QSet<int> withOi = {3, 5, 6, 9, 16, 22, 36};
        spec.hiddenTrades = realtime.contains(exch);
        spec.openInterest = withOi.contains(exch);
        spec.venue = exch == 2;
    };
    // modelRecords is read at each call, so a change affects instruments started later; a negative
    // value counts as 0. The hook is a member of the stream, so it can hold a plain pointer to it.
    stream->feedModel = [stream](int id, const QDateTime &utcNow, StreamPeer::FeedStart &start) {
        return followModel(id, utcNow, start, std::max(0, stream->modelRecords));
    };
    // The hooks below are stored outside the stream and may be called after it is deleted; the
    // guarded pointer then makes them report no data.
    QPointer<StreamPeer> feed(stream);
    backendToday().liveDay = [feed](const QJsonObject &request, QByteArray &text, QDateTime &now,
                                    qint64 &tradeId) {
        return feed && todayOfFeed(*feed, request, text, now, tradeId);
    };
    backendToday().liveBars = [feed](const QJsonObject &request, QByteArray &text, QDateTime &now,
                                     qint64 &tradeId) {
        return feed && todayOfFeed(*feed, request, text, now, tradeId, true);
    };
    // Other traders trade what the feed has traded today.
    backendTraders().todayRecords = [feed](int sid) {
        if (!feed || !feed->modelFeed(sid))
            return QList<peermarket::Record>();
        return feed->feedRecords(sid);
    };
    stream->startFeed();
    installSources(peer, stream->port());
    installQuotes(peer, stream);
    return stream;
}
