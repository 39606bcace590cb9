// The user's invoices: the request for a firm and date range, the reply that fills the
// list, the addresses of the invoice documents and the CSV export.
#include "hub/tndata.h"

#include "models/exportcsv.h"
#include "settings/tnsettings.h"
#include "app/tnutils.h"
#include "tnmessage.h"

#include <QDesktopServices>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QLoggingCategory>
#include <QQuickWindow>
#include <QTimeZone>
#include <QUrl>
#include <QUrlQuery>

Q_LOGGING_CATEGORY(lcInvoices, "tarnex.invoices")

namespace {

const QString kOwnFirm = QStringLiteral("TK");
// Kept on the list model: the firm of the request awaited, and the firm of the request
// whose reply the rows are (the base of their links, whatever firm is chosen later).
const char *const kAskedFirm = "askedFirm";
const char *const kRowsFirm = "rowsFirm";

// A JSON text, or a number written as text; empty for anything else.
QString jsonText(const QJsonValue &value)
{
    if (value.isString())
        return value.toString();
    if (value.isDouble())
        return QLocale::c().toString(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    return {};
}

// Percent-encoded for a query value; an empty text stays a value ("c1=").
QString queryValue(const QString &text)
{
    const QString value = QString::fromLatin1(QUrl::toPercentEncoding(text));
    return value.isEmpty() ? QStringLiteral("") : value;
}

// The firm whose reply the rows are; the caller's firm for rows that came otherwise.
QString rowsFirm(const InvoiceModel &model, const QString &fallback)
{
    const QString firm = model.property(kRowsFirm).toString();
    return firm.isEmpty() ? fallback : firm;
}

bool isHttps(const QUrl &url)
{
    return url.isValid() && url.scheme() == QLatin1String("https") && !url.host().isEmpty()
           && url.userInfo().isEmpty();
}

} // namespace

void TnData::clearInvoice()
{
    // A reply still on its way belongs to the choice just left.
    invoiceReqId = -1;
    invoiceModel.setProperty(kAskedFirm, QString());
    invoiceModel.setProperty(kRowsFirm, QString());
    invoiceModel.clear();
}

void TnData::loadInvoice(const QString &pFirm, const QDate &pFrom, const QDate &pTo)
{
    if (!pFrom.isValid() || !pTo.isValid()) {
        qCWarning(lcInvoices) << "Invoice request without a valid date range:" << pFrom << pTo;
        return;
    }
    const QString format = QStringLiteral("dd/MM/yyyy");
    const QJsonObject ask{{QStringLiteral("pt"), pFirm},
                          {QStringLiteral("df"), pFrom.toString(format)},
                          {QStringLiteral("dt"), pTo.toString(format)}};
    TnMessage message;
    message.setType(TnMessage::ocaGetUserPay);
    message.addString(TnMessage::ocfText,
                      QString::fromUtf8(TnUtils::ObjectToJson(ask)));
    invoiceReqId = sendRequest(&message);
    invoiceModel.setProperty(kAskedFirm, pFirm);
}

void TnData::fillInvoices(const QString &json)
{
    // The firm asked, not the one chosen when a link is opened or the list exported.
    invoiceModel.setProperty(kRowsFirm, invoiceModel.property(kAskedFirm).toString());
    invoiceModel.setItems(parseInvoices(json));
}

QList<InvoiceItem> TnData::parseInvoices(const QString &json)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(json.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isArray()) {
        qCWarning(lcInvoices) << "Invoice list is not a JSON array:"
                              << (error.error != QJsonParseError::NoError ? error.errorString()
                                                                          : QStringLiteral("other type"));
        return {};
    }
    QList<InvoiceItem> items;
    const QJsonArray list = doc.array();
    items.reserve(list.size());
    for (const QJsonValue &value : list) {
        if (!value.isObject()) {
            qCWarning(lcInvoices) << "Invoice list entry is not an object; skipped";
            continue;
        }
        const QJsonObject o = value.toObject();
        InvoiceItem item;
        bool ok = false;
        const qint64 secs = jsonText(o.value(QLatin1String("pd"))).toLongLong(&ok);
        if (ok) {
            const QDate day = QDateTime::fromSecsSinceEpoch(secs, QTimeZone::utc()).date();
            item.date = QLocale::system().toString(day, QLocale::ShortFormat);
        } else {
            qCWarning(lcInvoices) << "Invoice without a readable payment date";
        }
        item.price = jsonText(o.value(QLatin1String("curr"))) + QLatin1Char(' ')
                     + jsonText(o.value(QLatin1String("amt")));
        item.link = invoiceLink(jsonText(o.value(QLatin1String("crc"))),
                                jsonText(o.value(QLatin1String("ornm"))));
        items.append(item);
    }
    return items;
}

QString TnData::invoiceLink(const QString &crc, const QString &ornm)
{
    // Server texts are values of the query, never a part of its syntax.
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("c1"), queryValue(crc));
    query.addQueryItem(QStringLiteral("c2"), queryValue(ornm));
    return QStringLiteral("/cgi-bin/invcrt.pl?") + query.query(QUrl::FullyEncoded);
}

QString TnData::invoiceSite(const QString &pFirm) const
{
    if (!settings)
        return {};
    QString base = pFirm == kOwnFirm ? settings->ownSite : settings->partnerSite;
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    const QUrl url(base, QUrl::StrictMode);
    if (!isHttps(url) || url.hasQuery() || url.hasFragment()) {
        qCWarning(lcInvoices).noquote()
                << "Web site of firm" << pFirm << "is not an https address:" << base;
        return {};
    }
    return base;
}

QString TnData::invoiceUrl(int row, const QString &pFirm) const
{
    const QList<InvoiceItem> &items = invoiceModel.items();
    if (row < 0 || row >= items.size())
        return {};
    const QString base = invoiceSite(rowsFirm(invoiceModel, pFirm));
    return base.isEmpty() ? QString() : base + items.at(row).link;
}

bool TnData::openInvoice(int row, const QString &pFirm)
{
    const QString text = invoiceUrl(row, pFirm);
    const QUrl url(text, QUrl::StrictMode);
    if (text.isEmpty() || !isHttps(url)) {
        qCWarning(lcInvoices) << "Invoice" << row << "of firm" << pFirm << "has no https address";
        return false;
    }
    return QDesktopServices::openUrl(url);
}

void TnData::invoiceExportCSV(QQuickWindow *pQml, const QUrl &fileName, const QString &pFirm)
{
    ExportCSV table;
    for (const char *title : {"Date", "Amount", "Link"})
        table.addColumn(QLatin1String(title), QMetaType::QString);
    const QString base = invoiceSite(rowsFirm(invoiceModel, pFirm));
    for (const InvoiceItem &item : invoiceModel.items())
        table.rows.append(QList<QVariant>{item.date, item.price, base + item.link});
    saveToFile(pQml, fileName, table);
}
