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
        return answer(link, reqId, 1, QStringLiteral("[]"));
    });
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
