#pragma once

#include <QDate>
#include <QJsonArray>
#include <QString>

class BackendPeer;

// The peer's invoice list: a request 365 ({"pt": firm, "df", "dt": "dd/MM/yyyy"}) is
// answered by a 320 with its field 511, the result 1 and the firm's generated invoices
// between the two dates; a request it cannot read gets "[]" and the result 0.
void installInvoices(BackendPeer &peer);

namespace peerinvoices {

// One invoice every 7 days from `from` through `to` (at most 60), paid at 12:00 UTC:
// "pd" seconds as text, "curr" USD, "amt" 10.00, 15.00 or 20.00 in turn, "crc" a hash
// text and "ornm" an order name with a blank. Firms other than "TK" and "Zem" have none.
QJsonArray invoices(const QString &firm, const QDate &from, const QDate &to);

} // namespace peerinvoices
