/*
 * Answers five kinds of chart-window request with JSON built from the instrument catalogue and the
 * market model. The constructor registers one handler for these types; it turns the message into a
 * JSON object, records it, then replies on the same link with a result code and the text
 * answerText picks. Days and cut-off times come from the object's own clock, so a test that sets
 * it moves "today" and the end of the running day together. The object hangs on the peer as a
 * named child, by which it is found again and with which it is deleted.
 */
#include "backendchartdata.h"

#include "backendcatalog.h"
#include "backendpeer.h"
#include "marketmodel.h"
#include "peerlink.h"
#include "tnmessage.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTimeZone>

#include <cmath>
#include <limits>
#include <map>

namespace {

// Seconds per slot when domHistory thins out the model's snapshots.
constexpr int kDoMPeriod = 10;
// The hub's contract-profile answers reach back this many days.
constexpr int kContractDays = 91;

// An unknown id gives an empty name, so the Full Name row then ends in " ()".
QString exchangeName(int id)
{
    for (const QJsonValue &v : peercatalog::exchanges()) {
        const QJsonObject x = v.toObject();
        if (x.value(QLatin1String("id")).toInt() == id)
            return x.value(QLatin1String("name")).toString();
    }
    return QString();
}

// Wraps the count into one day first: -30 becomes 1410 and prints 23:30, 1440 prints 00:00. The
// added 1440 is needed because % keeps the sign of a negative operand.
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
    // Must stay equal to the name backendChartData looks up; otherwise installChartData would not
    // find this object and would create another.
    setObjectName(QStringLiteral("BackendChartData"));
    // The types share one handler, so a type added here also needs a case in answerText, and one
    // in onRequest if its reply has a different type.
    for (int type : {int(TnMessage::ocaContrSpecReq), int(TnMessage::ocaAllPricesReq),
                     int(TnMessage::ocaVolJournalReq),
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
            QJsonDocument::fromJson(peermarket::recordedDoMJson(sid, day, records)).array();
    // Taken from the wall time because it is compared with the snapshots' "m", which goes out
    // unshifted, unlike the journal's times.
    const qint64 until = wall.toSecsSinceEpoch();
    QJsonArray out;
    qint64 lastPeriod = -1;
    for (const QJsonValue &v : all) {
        const QJsonObject o = v.toObject();
        const qint64 m = o.value(QLatin1String("m")).toString().toLongLong();
        // Stopping here relies on the snapshots being in ascending time order.
        if (m > until)
            break;
        // Keeps the first snapshot of each slot: of 1000, 1004 and 1010, the second falls in slot
        // 100 again and is dropped, the third opens slot 101.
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
    // Type 0 is treated as an unknown instrument and gives an empty list.
    if (info.type == 0)
        return QByteArrayLiteral("[]");
    const auto row = [](const char *code, const char *name, const QString &value) {
        return QJsonObject{{QStringLiteral("c"), QLatin1String(code)},
                           {QStringLiteral("n"), QLatin1String(name)},
                           {QStringLiteral("v"), value}};
    };
    QString fullName;
    for (const QJsonValue &v : peercatalog::instruments()) {
        if (v.toObject().value(QLatin1String("id")).toInt() == info.id)
            fullName = v.toObject().value(QLatin1String("fn")).toString();
    }
    // The exchange's own name of the instrument: the Name row of the dialog.
    QJsonArray rows{row("FullNameExch", "Full Name",
                        fullName + QStringLiteral(" (") + exchangeName(info.exchange)
                                + QLatin1Char(')')),
                    row("Exchange", "Exchange", exchangeName(info.exchange)),
                    row("PointValue", "Point Value", QString::number(info.pointValue, 'g', 12)),
                    row("TradingHours", "Trading Hours",
                        minutesText(info.sessStart) + QLatin1Char('-') + minutesText(info.sessEnd))};
    // A future's margin for both sides and for buys: the dialog shows the buy margin only.
    if (info.type == 3) {
        rows.append(row("InitMargin", "Initial Margin", QStringLiteral("12000")));
        rows.append(row("BuyInitMargin", "Buy Initial Margin", QStringLiteral("12500")));
        rows.append(row("SellInitMargin", "Sell Initial Margin", QStringLiteral("11500")));
    }
    return QJsonDocument(rows).toJson(QJsonDocument::Compact);
}

// Works in two passes: the first sums every record by price and collects the large ones, the
// second writes those out with the finished sums. Entries at the same price therefore carry the
// same totals, whatever their own time.
QByteArray BackendChartData::volumeJournal(const QJsonObject &request) const
{
    const int sid = request.value(QLatin1String("sid")).toInt();
    const peercatalog::InstrumentInfo info = peercatalog::instrumentInfo(sid);
    if (info.type == 0)
        return QByteArrayLiteral("[]");
    const QString tf = request.value(QLatin1String("tf")).toString();
    const QDate today = currentDay(sid);
    QDate from = QDate::fromString(request.value(QLatin1String("date")).toString(),
                                   QStringLiteral("dd/MM/yyyy"));
    QDate to = from;
    qint64 size = 20;
    if (tf == QLatin1String("W")) {
        to = from.addDays(6);
        size = 40;
    } else if (tf == QLatin1String("M")) {
        // Last day of the month of the given date: 10 February 2024 plus 29 - 10 = 19 days is the
        // 29th.
        to = from.addDays(from.daysInMonth() - from.day());
        size = 60;
    } else if (tf == QLatin1String("C")) {
        // The contract period is counted back from today and ignores the request's date.
        from = today.addDays(-kContractDays);
        to = today;
        size = 80;
    } else if (tf != QLatin1String("S")) {
        return QByteArrayLiteral("[]");
    }
    // A period running past today is cut there; one starting after today then has its end before
    // its start and gives an empty list.
    if (!from.isValid() || to > today)
        to = today;
    if (!from.isValid() || to < from)
        return QByteArrayLiteral("[]");
    qint64 after = std::numeric_limits<qint64>::min();
    const QString begin = request.value(QLatin1String("beginDate")).toString();
    if (!begin.isEmpty()) {
        QDateTime b = QDateTime::fromString(begin, QStringLiteral("dd/MM/yyyy hh:mm:ss"));
        // Reads the given clock time as UTC without shifting it, to match the entry times it is
        // compared with below.
        b.setTimeZone(QTimeZone::utc());
        if (!b.isValid())
            return QByteArrayLiteral("[]");
        after = b.toSecsSinceEpoch();
    }
    struct Level
    {
        qint64 volume = 0;
        qint64 deltaTick = 0;
        qint64 deltaAggr = 0;
    };
    // Keyed by whole ticks, so equal prices meet in one entry without floating-point rounding.
    std::map<qint64, Level> levels;
    QList<peermarket::Record> entries;
    const QDateTime wall = peermarket::wallTime(sid, now());
    for (QDate d = from; d <= to; d = d.addDays(1)) {
        const QList<peermarket::Record> day = d == today
                                                      ? peermarket::dayUntil(sid, wall, records).records
                                                      : peermarket::recordedDay(sid, d, records);
        // Records below the size still count towards their price's sums, and so do those before
        // "beginDate".
        for (const peermarket::Record &r : day) {
            Level &l = levels[r.priceTicks];
            l.volume += r.volume;
            l.deltaTick += r.deltaTick;
            l.deltaAggr += r.deltaAggr;
            if (r.volume >= size)
                entries.append(r);
        }
    }
    // Decimals needed to print the tick exactly, at most 10: 0.25 goes to 2.5, then 25, which is
    // whole, so 2.
    int decimals = 0;
    for (double t = info.tick; decimals < 10 && std::fabs(t - std::round(t)) > 1e-9; t *= 10)
        ++decimals;
    // The offset is in minutes; subtracting it turns the model's local seconds into UTC: with
    // -300, 18000 seconds are added.
    const qint64 offset = qint64(info.utcOffset) * 60;
    QJsonArray out;
    for (const peermarket::Record &r : std::as_const(entries)) {
        const qint64 m = r.second - offset;
        if (m <= after)
            continue;
        const Level &l = levels[r.priceTicks];
        const QJsonObject o{
                {QStringLiteral("m"), QString::number(m)},
                {QStringLiteral("ms"), r.ms},
                {QStringLiteral("p"), QString::number(double(r.priceTicks) * info.tick, 'f', decimals)},
                {QStringLiteral("v"), QString::number(r.volume)},
                {QStringLiteral("nv"), QString::number(l.volume)},
                {QStringLiteral("ndt"), QString::number(l.deltaTick)},
                {QStringLiteral("nda"), QString::number(l.deltaAggr)}};
        if (begin.isEmpty())
            out.prepend(o);
        else
            out.append(o);
    }
    return QJsonDocument(out).toJson(QJsonDocument::Compact);
}

// A scripted text wins over the model, even when it is empty.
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
        // The step arrives as a string; a missing or unreadable one becomes 0.
        return QString::fromLatin1(peermarket::recordedProfileJson(
                sid, today.addDays(-kContractDays), today.addDays(-1),
                json.value(QLatin1String("ts")).toString().toDouble()));
    }
    case TnMessage::ocaVolJournalReq:
        return QString::fromUtf8(volumeJournal(json));
    case TnMessage::ocaOptOiReq:
        // Open interest is looked up for the base instrument, but the day is that of the requested
        // one.
        return QString::fromLatin1(
                peermarket::optionInterestJson(peercatalog::baseInstrument(sid), currentDay(sid)));
    case TnMessage::ocaTodayDoMReq:
        return QString::fromLatin1(domHistory(sid));
    default:
        return QStringLiteral("[]");
    }
}

// Contract details carry their id in a message field, the other types a JSON object in the text
// field. Text that doesn't parse becomes an empty object, so sid reads as 0.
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
    // Recorded before the answer switch is checked, so a test that turns answers off still sees
    // the request.
    requests[type].append(json);
    if (!answer)
        return true;
    int reqId = 0;
    message.getInt(TnMessage::ocfReqId, reqId);
    TnMessage reply;
    reply.setType(type == TnMessage::ocaContrSpecReq   ? int(TnMessage::ocaContrSpecRep)
                  : type == TnMessage::ocaAllPricesReq  ? int(TnMessage::ocaAllPricesRep)
                  : type == TnMessage::ocaVolJournalReq ? int(TnMessage::ocaVolJournalRep)
                                                        : type);
    reply.addInt(TnMessage::ocfReqId, reqId);
    const int result = results.value(type, 1);
    reply.addInt(TnMessage::ocfResultCode, result);
    // With any result other than 1, answerText is not called, so a scripted text is not sent
    // either.
    reply.addString(TnMessage::ocfText, result == 1 ? answerText(type, json) : QString());
    link->send(reply);
    return true;
}

// Calling it again changes nothing. The peer owns the new object as its parent, so the pointer
// need not be kept.
void installChartData(BackendPeer &peer)
{
    if (!backendChartData(peer))
        new BackendChartData(peer);
}

// Null until installChartData has run on this peer; children of children are not searched.
BackendChartData *backendChartData(BackendPeer &peer)
{
    return peer.findChild<BackendChartData *>(QStringLiteral("BackendChartData"),
                                              Qt::FindDirectChildrenOnly);
}
