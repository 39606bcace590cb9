/*
 * Answers invoice requests with a list computed afresh from the firm and the date range, so
 * nothing is stored between requests. The responder parses the request's JSON, checks both dates
 * and passes the generated array to answer(), whose send result also tells BackendPeer::handle
 * whether the request was dealt with.
 */
#include "backendinvoices.h"

#include "backendpeer.h"
#include "peerlink.h"
#include "tnmessage.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QTimeZone>

Q_LOGGING_CATEGORY(lcPeerInvoices, "tarnex.peer.invoices")

namespace {

constexpr int kMaxInvoices = 60;

// A false from send makes the responder return false, and the peer then falls through to its
// automatic reply if that is on.
bool answer(PeerLink *link, int reqId, int result, const QJsonArray &list)
{
    TnMessage m;
    m.setType(TnMessage::ocaMarketWatchRep);
    m.addInt(TnMessage::ocfReqId, reqId);
    m.addInt(TnMessage::ocfResultCode, result);
    m.addString(TnMessage::ocfText,
                QString::fromUtf8(QJsonDocument(list).toJson(QJsonDocument::Compact)));
    return link->send(m);
}

} // namespace

namespace peerinvoices {

QJsonArray invoices(const QString &firm, const QDate &from, const QDate &to)
{
    QJsonArray list;
    if (firm != QLatin1String("TK") && firm != QLatin1String("Zem"))
        return list;
    int n = 0;
    // From 1 to 20 January the days are 1, 8 and 15, with amounts 10, 15 and 20; a fourth would be
    // 10 again. A start after the end gives an empty list.
    for (QDate day = from; day.isValid() && day <= to && n < kMaxInvoices; day = day.addDays(7)) {
        const QDateTime paid(day, QTime(12, 0), QTimeZone::utc());
        // The hash depends on firm and day alone, so an invoice date keeps its code across
        // requests, while the amount and order number follow the position in the range.
        const QByteArray crc = QCryptographicHash::hash((firm + day.toString(Qt::ISODate)).toUtf8(),
                                                        QCryptographicHash::Sha1)
                                       .toHex()
                                       .left(12);
        list.append(QJsonObject{
                {QStringLiteral("pd"), QString::number(paid.toSecsSinceEpoch())},
                {QStringLiteral("curr"), QStringLiteral("USD")},
                {QStringLiteral("amt"), QString::number(10 + 5 * (n % 3)) + QStringLiteral(".00")},
                {QStringLiteral("crc"), QString::fromLatin1(crc)},
                {QStringLiteral("ornm"), firm + QStringLiteral(" order %1").arg(n + 1)}});
        ++n;
    }
    return list;
}

} // namespace peerinvoices

void installInvoices(BackendPeer &peer)
{
    peer.setResponder(TnMessage::ocaGetUserPay, [](PeerLink *link, const TnMessage &message) {
        int reqId = 0;
        message.getInt(TnMessage::ocfReqId, reqId);
        QString text;
        message.getString(TnMessage::ocfText, text);
        const QJsonObject ask = QJsonDocument::fromJson(text.toUtf8()).object();
        const QString format = QStringLiteral("dd/MM/yyyy");
        const QDate from = QDate::fromString(ask.value(QLatin1String("df")).toString(), format);
        const QDate to = QDate::fromString(ask.value(QLatin1String("dt")).toString(), format);
        // Unreadable JSON or a missing date ends here too, since an empty string parses to an
        // invalid QDate. An unknown firm with good dates still gets result 1, with an empty list.
        if (!from.isValid() || !to.isValid()) {
            qCWarning(lcPeerInvoices) << "Invoice request" << reqId << "without a date range";
            return answer(link, reqId, 0, {});
        }
        return answer(link, reqId, 1,
                      peerinvoices::invoices(ask.value(QLatin1String("pt")).toString(), from, to));
    });
}
