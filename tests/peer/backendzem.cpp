#include "backendzem.h"

#include "backendpeer.h"
#include "peerlink.h"
#include "tnmessage.h"
#include "app/tnutils.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QTimeZone>

#include <memory>

Q_LOGGING_CATEGORY(lcPeerZem, "tarnex.peer.zem")

namespace {

QString secs(int daysFromNow, int hour = 12)
{
    const QDate day = QDateTime::currentDateTimeUtc().date().addDays(daysFromNow);
    return QString::number(QDateTime(day, QTime(hour, 0), QTimeZone::utc()).toSecsSinceEpoch());
}

QJsonObject account(int id, const char *name, const char *type, const char *package)
{
    return QJsonObject{{QStringLiteral("id"), QString::number(id)},
                       {QStringLiteral("acc_name"), QString::fromLatin1(name)},
                       {QStringLiteral("prop_type"), QString::fromLatin1(type)},
                       {QStringLiteral("prop_name"), QString::fromLatin1(package)},
                       {QStringLiteral("start_bal"), QStringLiteral("150000")},
                       {QStringLiteral("begin_date"), secs(-20)},
                       {QStringLiteral("end_date"), secs(10)},
                       {QStringLiteral("is_active"), QStringLiteral("1")},
                       {QStringLiteral("rms_lock"), QStringLiteral("0")},
                       {QStringLiteral("comleated"), QStringLiteral("0")},
                       {QStringLiteral("max_lots"), QStringLiteral("15")},
                       {QStringLiteral("trade_symbols"), QStringLiteral("4:1,1169:1,1:1")}};
}

void set(QJsonObject &o, const char *key, const QString &value)
{
    o.insert(QLatin1String(key), value);
}

bool answer(PeerLink *link, int reqId, int result, const QString &text)
{
    TnMessage m;
    m.setType(TnMessage::ocaCustomReplay);
    m.addInt(TnMessage::ocfReqId, reqId);
    m.addInt(TnMessage::ocfResultCode, result);
    m.addString(TnMessage::ocfText, text);
    return link->send(m);
}

QString secsOf(const QDate &day)
{
    return QString::number(QDateTime(day, QTime(12, 0), QTimeZone::utc()).toSecsSinceEpoch());
}

// One day of the report: closed P/L, best and worst trade, contracts, fees, trades, and
// the winning and losing trades' count, sum and seconds.
QJsonObject day(const QDate &d, double net, double high, double low, int lots, double fee,
                int trades, int winCnt, double winPl, int winTime, int lossCnt, double lossPl,
                int lossTime, const char *tickers)
{
    const auto num = [](double v) { return QString::number(v, 'f', 2); };
    return QJsonObject{{QStringLiteral("cdate"), secsOf(d)},
                       {QStringLiteral("tickers"), QString::fromLatin1(tickers)},
                       {QStringLiteral("net_pl"), num(net)},
                       {QStringLiteral("high_pl"), num(high)},
                       {QStringLiteral("low_pl"), num(low)},
                       {QStringLiteral("total_lot"), QString::number(lots)},
                       {QStringLiteral("fee"), num(fee)},
                       {QStringLiteral("trades"), QString::number(trades)},
                       {QStringLiteral("winn_cnt"), QString::number(winCnt)},
                       {QStringLiteral("winn_pl"), num(winPl)},
                       {QStringLiteral("winn_time"), QString::number(winTime)},
                       {QStringLiteral("loss_cnt"), QString::number(lossCnt)},
                       {QStringLiteral("loss_pl"), num(lossPl)},
                       {QStringLiteral("loss_time"), QString::number(lossTime)}};
}

// The weekday before d.
QDate prevWeekday(QDate d)
{
    do {
        d = d.addDays(-1);
    } while (d.dayOfWeek() > 5);
    return d;
}

QString compact(const QJsonArray &arr)
{
    return QString::fromUtf8(QJsonDocument(arr).toJson(QJsonDocument::Compact));
}

} // namespace

namespace peerzem {

QJsonArray ownAccounts()
{
    // Open, with a best day too large for its target: the target is raised, consistency
    // is in danger.
    QJsonObject practice = account(kPracticeId, "ZP-1001", "PRACTICE", "Standard");
    set(practice, "consistency", QStringLiteral("30"));
    set(practice, "target", QStringLiteral("9000"));
    set(practice, "amount", QStringLiteral("152480.50"));
    set(practice, "high_amount", QStringLiteral("153120.25"));
    set(practice, "low_amount", QStringLiteral("148760.75"));
    set(practice, "days", QStringLiteral("6"));
    set(practice, "trading_day", QStringLiteral("5"));
    set(practice, "best_day", QStringLiteral("3000"));
    set(practice, "max_drawdown", QStringLiteral("4500"));
    set(practice, "drawdown", QStringLiteral("145500"));
    set(practice, "day_loss", QStringLiteral("3300"));

    // Locked for its daily loss: red rules, a restart on offer.
    QJsonObject qualifying = account(kQualifyingId, "ZQ-2002", "QUALIFYING", "Standard");
    set(qualifying, "rms_lock", QStringLiteral("3"));
    set(qualifying, "lock_date", secs(-1, 19));
    set(qualifying, "lock_reason", QStringLiteral("Daily Loss Limit reached"));
    set(qualifying, "consistency", QStringLiteral("0"));
    set(qualifying, "target", QStringLiteral("9000"));
    set(qualifying, "amount", QStringLiteral("146250"));
    set(qualifying, "high_amount", QStringLiteral("150900"));
    set(qualifying, "low_amount", QStringLiteral("146250"));
    set(qualifying, "days", QStringLiteral("3"));
    set(qualifying, "trading_day", QStringLiteral("5"));
    set(qualifying, "best_day", QStringLiteral("900"));
    set(qualifying, "max_drawdown", QStringLiteral("4500"));
    set(qualifying, "drawdown", QStringLiteral("145500"));
    set(qualifying, "day_loss", QStringLiteral("3300"));
    set(qualifying, "trade_symbols", QStringLiteral("4:1,5:1"));

    // Funded after a payout at 150,000: 40 % of the gain on one day.
    QJsonObject funded = account(kFundedId, "ZF-3003", "FUNDED", "Standard");
    set(funded, "begin_date", secs(-60));
    set(funded, "end_date", secs(300));
    set(funded, "consistency", QStringLiteral("30"));
    set(funded, "bal_last_payout", QStringLiteral("150000"));
    set(funded, "target", QStringLiteral("3000"));
    set(funded, "amount", QStringLiteral("155000"));
    set(funded, "high_amount", QStringLiteral("155600"));
    set(funded, "low_amount", QStringLiteral("149200"));
    set(funded, "days", QStringLiteral("24"));
    set(funded, "best_day", QStringLiteral("2000"));
    set(funded, "max_drawdown", QStringLiteral("4500"));
    set(funded, "drawdown", QStringLiteral("150100"));
    set(funded, "day_loss", QStringLiteral("3300"));
    set(funded, "max_lots", QStringLiteral("10"));
    return {practice, qualifying, funded};
}

QJsonArray foundAccounts(const QString &search)
{
    QJsonObject o = account(kAlienId, "ZF-7007", "FUNDED", "Standard");
    set(o, "acc_name", QStringLiteral("ZF-7007 ") + search);
    set(o, "consistency", QStringLiteral("30"));
    set(o, "bal_last_payout", QStringLiteral("150000"));
    set(o, "target", QStringLiteral("3000"));
    set(o, "amount", QStringLiteral("151200"));
    set(o, "high_amount", QStringLiteral("152000"));
    set(o, "low_amount", QStringLiteral("149800"));
    set(o, "days", QStringLiteral("31"));
    set(o, "best_day", QStringLiteral("700"));
    set(o, "max_drawdown", QStringLiteral("4500"));
    set(o, "drawdown", QStringLiteral("147000"));
    set(o, "last_wd", secs(-14));
    set(o, "total_wd", QStringLiteral("4200"));
    return {o};
}

QDate tradingDate()
{
    // Chicago (UTC - 6 h) plus 7 hours.
    return QDateTime::currentDateTimeUtc().addSecs(60 * 60).date();
}

QJsonArray reportDays(int accId)
{
    const QDate today = tradingDate();
    QJsonArray days;
    if (accId == kPracticeId) {
        QDate d = today;
        days.append(day(d, 350.25, 412.5, -130, 6, 12.6, 5, 3, 820.5, 1260, 2, 457.65, 540,
                        "4:1,1:1"));
        d = prevWeekday(d);
        days.append(day(d, -420.5, 180, -360.25, 8, 16.8, 6, 2, 310, 900, 4, 714.7, 2280, "4:1"));
        // Two scratch trades: neither winning nor losing.
        d = prevWeekday(d);
        days.append(day(d, 0, 0, 0, 2, 4.2, 2, 0, 0, 0, 0, 0, 0, "1169:1"));
        d = prevWeekday(d);
        days.append(day(d, 180.75, 240, -59.25, 4, 8.4, 3, 2, 300, 720, 1, 119.25, 300, "4:1"));
        d = prevWeekday(d);
        days.append(day(d, 612, 520, -48, 10, 21, 7, 5, 760, 2100, 2, 148, 420, "4:1,1169:1"));
        // The account's best day ("best_day"), the first of its six.
        d = prevWeekday(d);
        days.append(day(d, 3000, 1450, -210, 12, 25.2, 8, 6, 3420, 2400, 2, 420, 600, "4:1"));
    } else if (accId == kFundedId) {
        QDate d = prevWeekday(today);
        for (int i = 0; i < 32; ++i) {
            if (i == 7) {
                days.append(day(d, -640, 120, -410, 6, 12.6, 5, 1, 120, 600, 4, 760, 1500, "4:1"));
            } else if (i == 18) {
                days.append(day(d, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, ""));
            } else {
                // Day 3 is the account's best day ("best_day").
                const double net = i == 3 ? 2000 : 200 + (i * 137) % 460;
                days.append(day(d, net, net * 0.6, -net * 0.2, 4 + i % 5, 8.4 + i % 3, 3 + i % 4,
                                2 + i % 3, net * 1.3, 600 + 60 * i, 1, net * 0.3, 240 + 20 * i,
                                "4:1,1:1"));
            }
            d = prevWeekday(d);
        }
    } else if (accId == kQualifyingId) {
        QDate d = prevWeekday(today);
        days.append(day(d, -3450, 150, -1800, 12, 25.2, 8, 2, 260, 480, 6, 3710, 3600, "4:1"));
        d = prevWeekday(d);
        days.append(day(d, -1200, 400, -900, 8, 16.8, 6, 2, 520, 840, 4, 1720, 1800, "5:1"));
        d = prevWeekday(d);
        days.append(day(d, 900, 700, -100, 6, 12.6, 4, 3, 1000, 1500, 1, 100, 120, "4:1"));
    } else {
        QDate d = prevWeekday(today);
        for (int i = 0; i < 4; ++i) {
            const double net = i == 2 ? -310 : 150 + 90 * i;
            days.append(day(d, net, 200, -120, 3, 6.3, 3, i == 2 ? 1 : 2, 260, 600,
                            i == 2 ? 2 : 1, i == 2 ? 570 : 110, 300, "4:1"));
            d = prevWeekday(d);
        }
    }
    return days;
}

QJsonArray delayedOrders()
{
    const QDate today = QDateTime::currentDateTimeUtc().date();
    const auto order = [](const char *id, const char *name, const QDate &begin,
                          const QDate &placed) {
        return QJsonObject{{QStringLiteral("id"), QString::fromLatin1(id)},
                           {QStringLiteral("name"), QString::fromLatin1(name)},
                           {QStringLiteral("begin_date"), secsOf(begin)},
                           {QStringLiteral("cdate"), secsOf(placed)}};
    };
    return {order("5001", "Standard $50K", today.addDays(5), today.addDays(-2)),
            order("5002", "Standard $100K", today.addDays(12), today.addDays(-1)),
            order("5003", "Standard $150K", today.addDays(20), today)};
}

} // namespace peerzem

void installZemReport(BackendPeer &peer, const ZemPeerOptions &options)
{
    peer.setResponder(TnMessage::ocaGetPropAccountReq, [options](PeerLink *link, const TnMessage &m) {
        int reqId = 0;
        m.getInt(TnMessage::ocfReqId, reqId);
        QString search;
        const bool searching = m.getString(TnMessage::ocfLogin, search) && !search.isEmpty();
        if (searching && !options.admin) {
            qCInfo(lcPeerZem) << "Account search refused: no PROP_ADMIN privilege";
            return answer(link, reqId, -1, QString());
        }
        QJsonObject reply;
        reply[QStringLiteral("f")] = searching ? 0 : 12;
        reply[QStringLiteral("b")] = searching ? QStringLiteral("0") : QStringLiteral("345.50");
        reply[QStringLiteral("acc")] =
                compact(searching ? peerzem::foundAccounts(search) : peerzem::ownAccounts());
        return answer(link, reqId, 1, QString::fromUtf8(TnUtils::ObjectToJson(reply)));
    });
    peer.setResponder(TnMessage::ocaGetPropReport, [](PeerLink *link, const TnMessage &m) {
        int reqId = 0;
        m.getInt(TnMessage::ocfReqId, reqId);
        int accId = 0;
        m.getInt(TnMessage::orfAccId, accId);
        return answer(link, reqId, 1, compact(peerzem::reportDays(accId)));
    });
    auto delayed = std::make_shared<QJsonArray>(peerzem::delayedOrders());
    peer.setResponder(TnMessage::ocaGetPropDelayOrder, [delayed](PeerLink *link, const TnMessage &m) {
        int reqId = 0;
        m.getInt(TnMessage::ocfReqId, reqId);
        return answer(link, reqId, 1, compact(*delayed));
    });
    // The order messages: the scripted refusal, else result 1 and the peer's own book.
    const auto orderAnswer = [options, delayed](PeerLink *link, const TnMessage &m) {
        int reqId = 0;
        m.getInt(TnMessage::ocfReqId, reqId);
        if (!options.refusal.isEmpty()) {
            qCInfo(lcPeerZem) << "Refused message" << m.type() << options.refusal;
            return answer(link, reqId, -1, options.refusal);
        }
        QString text;
        m.getString(TnMessage::ocfText, text);
        const QJsonObject o = QJsonDocument::fromJson(text.toUtf8()).object();
        const QDate today = QDateTime::currentDateTimeUtc().date();
        if (m.type() == TnMessage::ocaPlaceZemOrder && o.value(QLatin1String("act")).toString() == QLatin1String("ADD")) {
            const QDate begin = QDate::fromString(o.value(QLatin1String("sdate")).toString(),
                                                  QStringLiteral("dd/MM/yyyy"));
            if (begin.isValid() && begin > today) {
                const int pack = o.value(QLatin1String("aid")).toInt();
                delayed->append(QJsonObject{
                        {QStringLiteral("id"), QString::number(6000 + delayed->size())},
                        {QStringLiteral("name"), QStringLiteral("Standard $%1K").arg(50 * pack)},
                        {QStringLiteral("begin_date"), secsOf(begin)},
                        {QStringLiteral("cdate"), secsOf(today)}});
            }
        } else if (m.type() == TnMessage::ocaPropDelayOrderSetDate) {
            const QString oid = QString::number(qint64(o.value(QLatin1String("oid")).toDouble()));
            const QDate date = QDate::fromString(o.value(QLatin1String("sdate")).toString(),
                                                 QStringLiteral("dd/MM/yyyy"));
            for (int i = 0; i < delayed->size(); ++i) {
                QJsonObject order = delayed->at(i).toObject();
                if (order.value(QLatin1String("id")).toString() != oid)
                    continue;
                if (date.isValid()) {
                    order.insert(QStringLiteral("begin_date"), secsOf(date));
                    delayed->replace(i, order);
                } else {
                    delayed->removeAt(i);
                }
                break;
            }
        }
        return answer(link, reqId, 1, QString());
    };
    for (int type : {int(TnMessage::ocaPlaceZemOrder), int(TnMessage::ocaSetUserAddr),
                     int(TnMessage::ocaPropReQualifying), int(TnMessage::ocaPropDelayOrderSetDate)})
        peer.setResponder(type, orderAnswer);
    peer.setResponder(TnMessage::ocaGetPropPracticeList, [](PeerLink *link, const TnMessage &m) {
        int reqId = 0;
        m.getInt(TnMessage::ocfReqId, reqId);
        const QJsonArray packages{
                QJsonObject{{QStringLiteral("id"), QStringLiteral("1")},
                            {QStringLiteral("name"), QStringLiteral("Standard $50K")}},
                QJsonObject{{QStringLiteral("id"), QStringLiteral("2")},
                            {QStringLiteral("name"), QStringLiteral("Standard $100K")}},
                QJsonObject{{QStringLiteral("id"), QStringLiteral("3")},
                            {QStringLiteral("name"), QStringLiteral("Standard $150K")}}};
        return answer(link, reqId, 1, compact(packages));
    });
}
