#include "localmarket.h"

#include "backendcatalog.h"
#include "backendtoday.h"
#include "streampeer.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace localmarket {

namespace {

// The session holding the wall time (or the last one before it) and its records.
QDate sessionAt(int sid, const QDateTime &wall, QList<peermarket::Record> *records)
{
    const peercatalog::InstrumentInfo info = peercatalog::instrumentInfo(sid);
    if (info.type == 0 || info.sessEnd <= info.sessStart)
        return {};
    const qint64 now = wall.toSecsSinceEpoch();
    // The session of the next day may already run (futures open the evening before).
    for (QDate day = wall.date().addDays(1); day >= wall.date().addDays(-7); day = day.addDays(-1)) {
        const qint64 midnight = QDateTime(day, QTime(0, 0), Qt::UTC).toSecsSinceEpoch();
        if (midnight + qint64(info.sessStart) * 60 > now)
            continue;
        QList<peermarket::Record> all = peermarket::recordedDay(sid, day, kDayRecords);
        if (all.isEmpty())
            continue;
        if (records)
            *records = std::move(all);
        return day;
    }
    return {};
}

// The wall time at which an instrument's feed began: today's answers stop there, so the
// feed's trades follow them without a gap or an overlap.
QHash<int, QDateTime> &feedStarts()
{
    static QHash<int, QDateTime> starts;
    return starts;
}

QDateTime wallNow(int sid)
{
    return QDateTime::currentDateTimeUtc().addSecs(qint64(utcOffset(sid)) * 60);
}

} // namespace

int utcOffset(int sid)
{
    static QHash<int, int> offsets;
    if (offsets.isEmpty()) {
        for (const peercatalog::ListMessage &m : peercatalog::afterLogon(CatalogOptions())) {
            if (m.type != TnMessage::ocaFullExchList)
                continue;
            for (const QJsonValue &v : QJsonDocument::fromJson(m.json).array()) {
                const QJsonObject o = v.toObject();
                offsets.insert(o.value(QLatin1String("id")).toInt(),
                               o.value(QLatin1String("utc_offset")).toInt());
            }
        }
    }
    return offsets.value(peercatalog::instrumentInfo(sid).exchange, 0);
}

QDate sessionDayAt(int sid, const QDateTime &wall)
{
    return sessionAt(sid, wall, nullptr);
}

QList<peermarket::Record> dayUntil(int sid, const QDateTime &wall)
{
    QList<peermarket::Record> all;
    if (!sessionAt(sid, wall, &all).isValid())
        return {};
    const qint64 now = wall.toSecsSinceEpoch();
    qsizetype n = 0;
    while (n < all.size() && all.at(n).second <= now)
        ++n;
    all.resize(n);
    return all;
}

void follow(StreamPeer *market)
{
    market->feedTimeOffset = [](int id) { return utcOffset(id); };
    const auto previous = market->feedExtras;
    market->feedExtras = [previous](int id, StreamPeer::FeedInstrument &spec) {
        if (previous)
            previous(id, spec);
        const peercatalog::InstrumentInfo info = peercatalog::instrumentInfo(id);
        if (info.type == 0 || info.tick <= 0)
            return;
        const QDateTime wall = wallNow(id);
        const QList<peermarket::Record> day = dayUntil(id, wall);
        if (day.isEmpty())
            return;
        spec.tick = info.tick;
        spec.price = double(day.last().priceTicks) * info.tick;
        feedStarts().insert(id, wall);
    };
    backendToday().dayMaker = [](const QJsonObject &request, QDateTime *now) {
        const int sid = request.value(QLatin1String("sid")).toInt();
        QDateTime wall = wallNow(sid);
        const auto start = feedStarts().constFind(sid);
        if (start != feedStarts().constEnd() && start.value() < wall)
            wall = start.value();
        if (now)
            *now = wall;
        QList<peermarket::Record> day = dayUntil(sid, wall);
        // A cached day asks for its tail only: the records after "df".
        QDateTime from = QDateTime::fromString(request.value(QLatin1String("df")).toString(),
                                               QStringLiteral("dd/MM/yyyy hh:mm:ss"));
        if (from.isValid()) {
            from.setTimeSpec(Qt::UTC);
            const qint64 after = from.toSecsSinceEpoch();
            qsizetype first = 0;
            while (first < day.size() && day.at(first).second <= after)
                ++first;
            day = day.mid(first);
        }
        return peermarket::recordsJson(sid, day);
    };
}

} // namespace localmarket
