/*
 * Appends time-stamped, hashed lines to a text file. write picks the default path, writeTo opens
 * the file and reports failures, and makeLine builds the line with lineHash.
 */
#include "trading/orderlog.h"

#include "app/tnkeys.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QStandardPaths>
#include <QTextStream>

#include <atomic>

Q_LOGGING_CATEGORY(lcOrderLog, "tarnex.trading.orderlog")

namespace {
// Set after a failed write so that an unwritable folder warns once, not per order.
std::atomic<bool> failureReported {false};
}

QString OrderLog::filePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)
           + QStringLiteral("/order_log.txt");
}

QString OrderLog::lineHash(const QString &linePart, const TnKeys &keys)
{
    // The key texts go in as Latin-1 and the line part as UTF-8. Changing either encoding, the
    // order or the upper-case hex would make new hashes differ from those already stored.
    QByteArray input = keys.orderLogHead.toLatin1();
    input += linePart.toUtf8();
    input += keys.orderLogTail.toLatin1();
    return QString::fromLatin1(
        QCryptographicHash::hash(input, QCryptographicHash::Sha1).toHex().toUpper());
}

QString OrderLog::makeLine(const QDateTime &utc, const QString &text, const TnKeys &keys)
{
    const QString line = utc.toUTC().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"))
                         + QStringLiteral(" UTC: ") + text;
    // The hash covers the time stamp and the text, but not the separator before it or the newline.
    return line + QStringLiteral(": ") + lineHash(line, keys) + QLatin1Char('\n');
}

bool OrderLog::write(const QString &text, const QDateTime &utc)
{
    return writeTo(filePath(), text, utc);
}

bool OrderLog::writeTo(const QString &path, const QString &text, const QDateTime &utc)
{
    const QDateTime now = utc.isValid() ? utc : QDateTime::currentDateTimeUtc();
    // The result is not checked because a missing folder makes the open below fail.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    bool ok = file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text);
    if (ok) {
        QTextStream out(&file);
        out.setEncoding(QStringConverter::Utf8);
        out << makeLine(now, text, TnKeys::get());
        // Flushing before the status check brings out errors of buffered text. The file's own
        // error is read after close, which may still write.
        out.flush();
        ok = out.status() == QTextStream::Ok;
        file.close();
        ok = ok && file.error() == QFileDevice::NoError;
    }
    if (!ok) {
        // exchange returns the previous value, so only the first failure warns, even with several
        // threads.
        if (!failureReported.exchange(true))
            qCWarning(lcOrderLog) << "Cannot write the order log" << path << file.errorString();
        return false;
    }
    failureReported = false;
    return true;
}
