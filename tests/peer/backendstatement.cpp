/*
 * Answers statement requests with scripted account rows laid into the period asked for. The
 * responder parses the request and calls rows(), which first offers it to the paperRows hook and
 * otherwise picks the builder for the row type. The builders place their rows relative to the
 * first and last day of the period and keep no state, so equal arguments give equal rows. The
 * lists refer to each other by order id: order 5002 is filled by trade 9001 and opens the position
 * that order 5004 closes, so a change to one list has to be carried into the others.
 */
#include "backendstatement.h"

#include "backendpeer.h"
#include "peerlink.h"
#include "tnmessage.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QTimeZone>

Q_LOGGING_CATEGORY(lcPeerStatement, "tarnex.peer.statement")

namespace {

constexpr int kDemoAccount = 1001;
constexpr int kPropAccount = 1006;

QString secs(const QDate &day, int hour, int minute = 0)
{
    return QString::number(QDateTime(day, QTime(hour, minute), QTimeZone::utc()).toSecsSinceEpoch());
}

QString num(qint64 v)
{
    return QString::number(v);
}

QString dbl(double v)
{
    return QString::number(v, 'g', 15);
}

// A day of the period: the start plus n days, kept within it.
QDate dayOf(const QDate &from, const QDate &to, int n)
{
    // In a period of two days n = 2 would fall on the third day and is pulled back to the second,
    // so in short periods rows of different steps share a day.
    const QDate d = from.addDays(n);
    return d > to ? to : d;
}

// A contract carries its future's id as base, while a stock or pair passes its own id twice. The
// symbol filter reads only "id_base".
QJsonObject instr(int contract, int base)
{
    return QJsonObject{{QStringLiteral("id_instr"), num(contract)},
                       {QStringLiteral("id_base"), num(base)}};
}

// rest counts the lots not filled. Among the rows built here, completed 1 means the order is
// finished and completed 0 that it still works; active is 0 only on the one cancelled without a
// fill. The numbers go out as text, as in the other row builders.
QJsonObject order(int contract, int base, int side, const QDate &day, int hour, int type,
                  int lots, int rest, int active, int completed, qint64 id)
{
    QJsonObject o = instr(contract, base);
    o.insert(QStringLiteral("odirect"), num(side));
    o.insert(QStringLiteral("cdate"), secs(day, hour));
    o.insert(QStringLiteral("otype"), num(type));
    o.insert(QStringLiteral("exp_type"), QStringLiteral("1"));
    o.insert(QStringLiteral("lots"), num(lots));
    o.insert(QStringLiteral("lots_rest"), num(rest));
    o.insert(QStringLiteral("is_active"), num(active));
    o.insert(QStringLiteral("is_compleated"), num(completed));
    o.insert(QStringLiteral("id"), num(id));
    o.insert(QStringLiteral("ext_id"), QStringLiteral("X") + num(id));
    return o;
}

QJsonArray orders(const QDate &from, const QDate &to, bool all)
{
    using namespace peerstatement;
    QJsonArray out;
    // Canceled, filled, partly filled then cancelled, partly filled, open.
    QJsonObject canceled = order(kEsContract, kEsFuture, 1, from, 14, 3, 2, 2, 0, 1, 5001);
    canceled.insert(QStringLiteral("price"), QStringLiteral("5990.25"));
    QJsonObject filled = order(kEsContract, kEsFuture, 1, from, 15, 1, 2, 0, 1, 1, 5002);
    filled.insert(QStringLiteral("price"), QStringLiteral("6000.25"));
    filled.insert(QStringLiteral("fill_price"), QStringLiteral("6000.25"));
    filled.insert(QStringLiteral("completed"), secs(from, 15, 1));
    filled.insert(QStringLiteral("add_info"), QStringLiteral("entry"));
    // 100 lots with 40 left over means that 60 were filled, the size of trade 9003.
    QJsonObject partCancel = order(kAaplStock, kAaplStock, -1, dayOf(from, to, 1), 16, 3, 100, 40, 1, 1, 5003);
    partCancel.insert(QStringLiteral("price"), QStringLiteral("251.5"));
    partCancel.insert(QStringLiteral("fill_price"), QStringLiteral("251.5"));
    partCancel.insert(QStringLiteral("completed"), secs(dayOf(from, to, 1), 17));
    QJsonObject tradeOut = order(kEsContract, kEsFuture, -1, dayOf(from, to, 1), 18, 7, 2, 0, 1, 1, 5004);
    tradeOut.insert(QStringLiteral("price"), QStringLiteral("6001"));
    tradeOut.insert(QStringLiteral("fill_price"), QStringLiteral("6000.5"));
    tradeOut.insert(QStringLiteral("completed"), secs(dayOf(from, to, 1), 18, 1));
    tradeOut.insert(QStringLiteral("auto_type"), QStringLiteral("TP"));
    QJsonObject partFill = order(kEsContract, kEsFuture, 1, to, 14, 3, 3, 1, 1, 0, 5005);
    partFill.insert(QStringLiteral("price"), QStringLiteral("5995"));
    partFill.insert(QStringLiteral("fill_price"), QStringLiteral("5995"));
    QJsonObject open = order(kAaplStock, kAaplStock, 1, to, 15, 3, 50, 50, 1, 0, 5006);
    open.insert(QStringLiteral("price"), QStringLiteral("245"));
    open.insert(QStringLiteral("exp_type"), QStringLiteral("2"));
    if (all)
        out << canceled << filled << partCancel << tradeOut;
    // The four finished orders go out only when all is set; the two working ones and the row of
    // the unknown instrument are listed either way.
    out << partFill << open;
    out << order(kUnknownInstrument, kUnknownInstrument, 1, from, 12, 3, 1, 1, 1, 0, 5099);
    return out;
}

QJsonObject trade(int contract, int base, int side, const QDate &day, int hour, int minute,
                  int type, int lots, const char *price, const char *fee, qint64 orderId,
                  qint64 tickId)
{
    QJsonObject o = instr(contract, base);
    o.insert(QStringLiteral("odirect"), num(side));
    o.insert(QStringLiteral("cdate"), secs(day, hour, minute));
    o.insert(QStringLiteral("otype"), num(type));
    o.insert(QStringLiteral("lots"), num(lots));
    o.insert(QStringLiteral("price"), QString::fromLatin1(price));
    o.insert(QStringLiteral("fee"), QString::fromLatin1(fee));
    o.insert(QStringLiteral("order_id"), num(orderId));
    o.insert(QStringLiteral("tick_id"), QStringLiteral("T") + num(tickId));
    return o;
}

QJsonArray trades(const QDate &from, const QDate &to, int extra)
{
    using namespace peerstatement;
    QJsonArray out;
    out << trade(kEsContract, kEsFuture, 1, from, 15, 1, 1, 2, "6000.25", "4.5", 5002, 9001);
    // Bought at 6000.25 and sold at 6000.5, 2 lots earn 0.25 * 2 = 0.5 points; a result of 25
    // means 50 per point, before the two fees of 4.5.
    QJsonObject close = trade(kEsContract, kEsFuture, -1, dayOf(from, to, 1), 18, 1, 7, 2, "6000.5",
                              "4.5", 5004, 9002);
    close.insert(QStringLiteral("bal_cash"), QStringLiteral("25"));
    close.insert(QStringLiteral("auto_type"), QStringLiteral("TP"));
    out << close;
    QJsonObject sell = trade(kAaplStock, kAaplStock, -1, dayOf(from, to, 1), 17, 0, 3, 60,
                             "251.5", "1.2", 5003, 9003);
    sell.insert(QStringLiteral("bal_cash"), QStringLiteral("-120.6"));
    sell.insert(QStringLiteral("add_info"), QStringLiteral("scale out"));
    out << sell;
    QJsonObject even = trade(kAaplStock, kAaplStock, 1, dayOf(from, to, 2), 15, 30, 1, 60,
                             "249.5", "1.2", 5007, 9004);
    // A result of 0 is written out. Trades without "bal_cash" carry no result at all, so a reader
    // can tell the two apart.
    even.insert(QStringLiteral("bal_cash"), QStringLiteral("0"));
    out << even;
    out << trade(kBtcPair, kBtcPair, 1, dayOf(from, to, 2), 20, 0, 1, 5000, "97000", "0.5", 5008, 9005);
    out << trade(kUnknownInstrument, kUnknownInstrument, 1, from, 12, 0, 1, 1, "1", "0", 5098, 9098);
    // Extra trades cycle through the days, the hours 14 to 21, both sides and 1 to 3 lots. In a
    // period of four days or more, i = 3 is a sell of 1 lot at 17:03 on the fourth day, order
    // 100003, with 12.5 * 3 - 25 = 12.5 as its result; a period of one day puts all of them on
    // that day. Their ids start far above the scripted ones, so the two do not clash.
    for (int i = 0; i < extra; ++i) {
        QJsonObject t = trade(kEsContract, kEsFuture, i % 2 == 0 ? 1 : -1,
                              dayOf(from, to, i % qMax(1, int(from.daysTo(to)) + 1)), 14 + i % 8,
                              i % 60, 1, 1 + i % 3, "6000.25", "2.25", 100000 + i, 200000 + i);
        if (i % 2 == 1)
            t.insert(QStringLiteral("bal_cash"), dbl(12.5 * (i % 5) - 25));
        out << t;
    }
    return out;
}

// The open and close times are fixed at 15:01 and 18:01, the minutes of trades 9001 and 9002. Five
// neighbouring parameters are plain text, so a swapped pair still compiles.
QJsonObject position(int contract, int base, int lots, int side, const char *open,
                     const char *close, const char *pl, const char *fee, const char *drawdown,
                     const QDate &openDay, const QDate &closeDay, qint64 openOrder, qint64 closeOrder)
{
    QJsonObject o = instr(contract, base);
    o.insert(QStringLiteral("lots"), num(lots));
    o.insert(QStringLiteral("side"), num(side));
    o.insert(QStringLiteral("open_price"), QString::fromLatin1(open));
    o.insert(QStringLiteral("close_price"), QString::fromLatin1(close));
    o.insert(QStringLiteral("bal_cash"), QString::fromLatin1(pl));
    o.insert(QStringLiteral("fee"), QString::fromLatin1(fee));
    o.insert(QStringLiteral("drawdown"), QString::fromLatin1(drawdown));
    o.insert(QStringLiteral("open_date"), secs(openDay, 15, 1));
    o.insert(QStringLiteral("close_date"), secs(closeDay, 18, 1));
    o.insert(QStringLiteral("open_order"), num(openOrder));
    o.insert(QStringLiteral("close_order"), num(closeOrder));
    return o;
}

QJsonArray positions(const QDate &from, const QDate &to, int extra, bool prop)
{
    using namespace peerstatement;
    QJsonArray out;
    // The partner-firm account also traded a future quoted in the second currency.
    if (prop)
        out << position(kFdaxContract, kFdaxFuture, 1, 1, "20000", "20010", "250", "3.5", "4",
                        dayOf(from, to, 2), dayOf(from, to, 3), 5011, 5012);
    out << position(kEsContract, kEsFuture, 2, 1, "6000.25", "6000.5", "25", "9", "1.5", from,
                    dayOf(from, to, 1), 5002, 5004);
    out << position(kAaplStock, kAaplStock, 60, -1, "249.5", "251.5", "-120.6", "2.4", "2.25",
                    dayOf(from, to, 1), dayOf(from, to, 2), 5003, 5007);
    out << position(kUnknownInstrument, kUnknownInstrument, 1, 1, "1", "2", "1", "0", "0", from,
                    from, 5097, 5098);
    for (int i = 0; i < extra; ++i) {
        out << position(kEsContract, kEsFuture, 1 + i % 3, i % 2 == 0 ? 1 : -1, "6000.25",
                        i % 2 == 0 ? "6001" : "5999.5", i % 2 == 0 ? "37.5" : "-37.5", "4.5",
                        "0.75", from, to, 300000 + i, 400000 + i);
    }
    return out;
}

QJsonArray equity(const QDate &from, const QDate &to, bool prop)
{
    QJsonArray out;
    double amount = 100000;
    int n = 0;
    // Newest first, as the backend lists them.
    QList<QJsonObject> days;
    for (QDate d = from; d <= to; d = d.addDays(1)) {
        // Weekends give no row and do not move n, so the pattern runs over working days; a period
        // that covers only a weekend gives an empty list.
        if (d.dayOfWeek() > 5)
            continue;
        // The first three working days add 240, 255 and -150, which makes 100240, 100495 and
        // 100345.
        amount += (n % 3 == 2 ? -180.0 : 240.0) + 15.0 * (n % 4);
        ++n;
        // n is already raised here. For the partner-firm account the level of the first day is
        // 100240 - 2500 - 40 = 97700, while the second day has n = 2 and goes without one.
        QJsonObject day{{QStringLiteral("rdate"), secs(d, 0)},
                        {QStringLiteral("amount"), dbl(amount)}};
        // The partner firm's trailing drawdown level, not given on every day.
        if (prop && n % 3 != 2)
            day.insert(QStringLiteral("drawdown"), dbl(amount - 2500 - 40.0 * n));
        days.prepend(day);
    }
    for (const QJsonObject &o : days)
        out << o;
    return out;
}

QJsonArray cashFlow(const QDate &from, const QDate &to)
{
    // The deposit equals the amount that equity() starts from, so the two have to change together.
    // The rows run oldest first, unlike those of equity().
    QJsonArray out;
    out << QJsonObject{{QStringLiteral("cdate"), secs(from, 9)},
                       {QStringLiteral("amount"), QStringLiteral("100000")},
                       {QStringLiteral("reason"), QStringLiteral("Initial deposit")}};
    out << QJsonObject{{QStringLiteral("cdate"), secs(dayOf(from, to, 1), 21)},
                       {QStringLiteral("amount"), QStringLiteral("-12.5")},
                       {QStringLiteral("reason"), QStringLiteral("Market data fee")}};
    out << QJsonObject{{QStringLiteral("cdate"), secs(to, 21)},
                       {QStringLiteral("amount"), QStringLiteral("-20.45")},
                       {QStringLiteral("reason"), QStringLiteral("Commissions")}};
    return out;
}

bool matchesSymbol(const QJsonValue &v, int symbolId)
{
    // Zero or less selects every row. The id is stored as text, and toInt() on the JSON value
    // itself would give 0.
    return symbolId <= 0 || v.toObject().value(QLatin1String("id_base")).toString().toInt() == symbolId;
}

} // namespace

namespace peerstatement {

QJsonArray rows(const QString &type, int accountId, int symbolId, int ordersAll,
                const QDate &from, const QDate &to, const StatementPeerOptions &options)
{
    QJsonArray paper;
    // A hook that returns true has answered, even with no rows; what it delivers is not filtered
    // by symbol here.
    if (options.paperRows
        && options.paperRows(type, accountId, symbolId, ordersAll, from, to, &paper))
        return paper;
    // An unknown account or an unreadable date gives no rows, which the client sees as a
    // successful empty statement.
    if ((accountId != kDemoAccount && accountId != kPropAccount) || !from.isValid() || !to.isValid())
        return {};
    const bool prop = accountId == kPropAccount;
    // A period that ends before it starts shrinks to its first day, which keeps the day arithmetic
    // of the builders from going negative.
    const QDate end = to < from ? from : to;
    // The equity and cash_flow branches return at once because their rows have no "id_base": a
    // chosen symbol would filter out all of them. An unknown type leaves the list empty.
    QJsonArray all;
    if (type == QLatin1String("order"))
        all = orders(from, end, ordersAll != 0);
    else if (type == QLatin1String("trade"))
        all = trades(from, end, options.extraTrades);
    else if (type == QLatin1String("pos"))
        all = positions(from, end, options.extraPositions, prop);
    else if (type == QLatin1String("equity"))
        return equity(from, end, prop);
    else if (type == QLatin1String("cash_flow"))
        return cashFlow(from, end);
    QJsonArray out;
    for (const QJsonValue &v : all) {
        if (matchesSymbol(v, symbolId))
            out << v;
    }
    return out;
}

} // namespace peerstatement

void installStatement(BackendPeer &peer, const StatementPeerOptions &options)
{
    peer.setResponder(TnMessage::ocaStatementReq, [options](PeerLink *link, const TnMessage &m) {
        int reqId = 0;
        m.getInt(TnMessage::ocfReqId, reqId);
        QString text;
        m.getString(TnMessage::ocfText, text);
        const QJsonObject q = QJsonDocument::fromJson(text.toUtf8()).object();
        const QString type = q.value(QLatin1String("type")).toString();
        TnMessage reply;
        reply.setType(TnMessage::ocaCustomReplay);
        reply.addInt(TnMessage::ocfReqId, reqId);
        // The test for an empty failType matters: without it a request with no type would match
        // and fail.
        if (!options.failType.isEmpty() && type == options.failType) {
            qCInfo(lcPeerStatement) << "Statement of" << type << "fails as scripted";
            reply.addInt(TnMessage::ocfResultCode, -1);
            reply.addString(TnMessage::ocfText, QStringLiteral("Statement is not available"));
            return link->send(reply);
        }
        const QDate from = QDate::fromString(q.value(QLatin1String("df")).toString(),
                                             QStringLiteral("dd/MM/yyyy"));
        const QDate to = QDate::fromString(q.value(QLatin1String("dt")).toString(),
                                           QStringLiteral("dd/MM/yyyy"));
        // "aid" and "sid" are expected as text and read as 0 otherwise; "owc" is expected as a
        // number, and when it is missing the default of 1 asks for all orders.
        const QJsonArray arr = peerstatement::rows(
                type, q.value(QLatin1String("aid")).toString().toInt(),
                q.value(QLatin1String("sid")).toString().toInt(),
                q.value(QLatin1String("owc")).toInt(1), from, to, options);
        reply.addInt(TnMessage::ocfResultCode, 1);
        reply.addString(TnMessage::ocfText,
                        QString::fromUtf8(QJsonDocument(arr).toJson(QJsonDocument::Compact)));
        return link->send(reply);
    });
}
