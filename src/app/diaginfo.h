#ifndef DIAGINFO_H
#define DIAGINFO_H

#include <QByteArray>
#include <QDateTime>
#include <QObject>
#include <QString>

class TnData;

// The process-wide record the diagnostic report describes. The hub makes it (as its
// child) and it lives until the hub's destruction. Warnings the log handler passes are
// collected here; at most once a minute a report is written to the "Reports" folder of
// the application data and, where the settings name a support service ("SupportHost"),
// sent to it as one 326 message over a verified TLS link of its own.
// The report holds only log entries, which are masked where they are formed, and the
// values below: never a password or key.
class DiagInfo : public QObject
{
    Q_OBJECT
public:
    explicit DiagInfo(TnData *hub);
    ~DiagInfo() override;

    // Null before the hub made it and once its destruction began.
    static DiagInfo *instance();

    // The log handler's report step, on any thread: collects the entry and, when the
    // last report attempt is 60 s old, hands a report to the hub's thread.
    static void collect(const QString &entry);

    // GUI thread.
    QString infoText(const QString &log) const;
    QString reportName() const;
    // Zip of "info.txt" and the image of the active window when there is one.
    QByteArray archive(const QString &log) const;
    // Writes the archive under the report name and hands it to the support service; the
    // path, or empty when the local copy failed.
    QString writeReport(const QString &log);
    // The report message on a new link to the support service, without blocking: connect,
    // write one frame, disconnect; given up after 5 s. False when no service is named.
    bool sendReport(const QString &name, const QByteArray &archive);

    // The login comes from the hub's settings, as the logon window stored it.
    QString osVersion;
    QString platform;
    QDateTime startTime;
    // Recorded by the logon click and the system wake.
    QDateTime logonTime;
    QDateTime resumeTime;
    int memSizeMB = 0;

    // Read and written under the record's lock (collect runs on any thread).
    QDateTime lastReportTime;
    QString pendingLog;

signals:
    void reportWritten(const QString &path);
    // The link of a report ended: whether the message was handed over.
    void reportSent(const QString &name, bool sent);

private:
    QDateTime now() const;

    TnData *hub;
};

#endif // DIAGINFO_H
