#ifndef TNLOG_H
#define TNLOG_H

#include <QtGlobal>

class QMessageLogContext;
class QString;

// Pattern every log line is formatted with (set before the handler is installed).
extern const char *const tnLogPattern;

// Qt message handler: writes each message, with the UTC time in front, to "Tarnex.log"
// in the application data folder; a fixed list of harmless platform messages is dropped.
void messageHandler(QtMsgType type, const QMessageLogContext &context, const QString &msg);

// Deletes the log and the order log when they have grown beyond 10 MiB.
void removeBigLogFiles();

QString logFilePath();

#endif // TNLOG_H
