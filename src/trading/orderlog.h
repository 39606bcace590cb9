#ifndef ORDERLOG_H
#define ORDERLOG_H

#include <QDateTime>
#include <QString>

struct TnKeys;

// The order log "order_log.txt": one line per order action sent to a gateway, each line
// carrying the hash of its own text between the two order-log key texts.
class OrderLog
{
public:
    // Application data folder + "/order_log.txt".
    static QString filePath();

    // "dd/MM/yyyy hh:mm:ss UTC: <text>: <HASH>\n".
    static QString makeLine(const QDateTime &utc, const QString &text, const TnKeys &keys);
    // The hash of the line part before its last ": ", as makeLine writes it.
    static QString lineHash(const QString &linePart, const TnKeys &keys);

    // Appends one line, the time taken from `utc` (invalid: now). A failed write is logged
    // once, until a write succeeds again; the caller's action is not affected.
    static bool write(const QString &text, const QDateTime &utc = QDateTime());
    static bool writeTo(const QString &path, const QString &text, const QDateTime &utc);
};

#endif // ORDERLOG_H
