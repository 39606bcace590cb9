/*
 * Formats Qt log messages, drops known noise and appends the rest to the log file.
 * messageHandler() has the signature Qt expects of a message handler; it formats the entry, asks
 * isDropped() and then opens, writes and closes the file for each message, so no file handle is
 * shared between calls. removeBigLogFiles() keeps the files from growing without limit by deleting
 * them whole.
 */
#include "tnlog.h"

#include <QDateTime>
#include <QFile>
#include <QStandardPaths>
#include <QString>

// Takes effect only once it is passed to qSetMessagePattern(), which qFormatLogMessage() relies
// on. The time in it is local, while messageHandler() puts a UTC time in front of the line.
const char *const tnLogPattern =
        "[%{pid}:%{time dd/MM/yyyy hh:mm:ss.zzz} %{type}] %{function}:%{line} - %{message} "
        "(%{file}). %{time process}.";

namespace {

struct DroppedText
{
    const char *text;
    const char *also; // second text that must occur too, or null
};

// Harmless messages of the platform, Qt and the media back-ends.
const DroppedText droppedTexts[] = {
    { "QWindowsWindow::setGeometry: Unable to set geometry", nullptr },
    { "Ignoring XDG_SESSION_TYPE=wayland", nullptr },
    { "Unable to obtain clipboard", nullptr },
    { "TSMSendMessageToUIServer: CFMessagePortSendRequest FAILED", nullptr },
    { "Retrying to obtain clipboard", nullptr },
    { "outside any known screen, using primary screen", nullptr },
    { "TnMenuSetup.qml", "QML ListView: Binding loop detected for property \"implicitHeight\"" },
    { "QProcess: Destroyed while process (\"wmic\") is still running", nullptr },
    { "QUnifiedTimer::stopAnimationDriver: driver is not running", nullptr },
    { "QPainter::begin: Paint device returned engine", nullptr },
    { "session close time out!", nullptr },
    { "handleSessionEvent: serious error", nullptr },
    { "DelegateModel::cancel: index out range", nullptr },
    { "Resampling failed", nullptr },
    { "Unable to read property prefferedPhysicalFormat", nullptr },
    { "Unable to read property Device Description for object", nullptr },
    { "Unable to read property prefferedChannelLayout for object", nullptr },
    { "Format unsupported", nullptr },
    { "AVStream duration", "is invalid. Taking it from the metadata" },
    { "Unexpected synchronization", nullptr },
    { "Unable to read property Audio Devices for object", nullptr },
    { "Failed to obtain audio client rendering service", nullptr },
    { "QQuickSinglePointHandler", "is missing from current event, but was neither canceled nor released" },
    { "QQuickTableViewTapHandler", "is missing from current event, but was neither canceled nor released" },
    { "skipping QEventPoint", "no target window" },
    { "Invalid version or not a cyphertext", nullptr },
    { "Binding loop detected for property \"scale_factor\"", nullptr },
    { "Unable to open monitor interface to", nullptr },
    { "Unable to get device information for", nullptr },
    { "Unable to obtain handle for monitor", nullptr },
    { "NSApplicationDelegate.applicationSupportsSecureRestorableState", nullptr },
    { "QWaitCondition: Destroyed while threads are still waiting", nullptr },
};

// Matches case-sensitive substrings anywhere in the message. "AVStream duration 5 is invalid.
// Taking it from the metadata" is dropped because both texts of its entry occur; "AVStream
// duration 5" alone is kept.
bool isDropped(const QString &msg)
{
    for (const DroppedText &d : droppedTexts) {
        if (msg.contains(QLatin1String(d.text))
            && (!d.also || msg.contains(QLatin1String(d.also))))
            return true;
    }
    return false;
}

// The path depends on the organization and application names, so these must be set before the
// first message is logged. The folder is not created here.
QString appDataPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

} // namespace

QString logFilePath()
{
    return appDataPath() + QStringLiteral("/Tarnex.log");
}

void messageHandler(QtMsgType type, const QMessageLogContext &context, const QString &msg)
{
    QString line = qFormatLogMessage(type, context, msg);
    // qFormatLogMessage() can return an empty text when the pattern yields nothing for this
    // message.
    if (line.isEmpty())
        return;
    line += QLatin1Char('\n');

    // Tests the bare message and not the formatted line, so a file or function name added by the
    // pattern cannot cause a match.
    if (isDropped(msg))
        return;

    QFile file(logFilePath());
    if (file.open(QIODevice::WriteOnly | QIODevice::Append)) {
        // One write per entry, so that lines of several threads do not interleave.
        const QString entry =
                QDateTime::currentDateTimeUtc().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss.zzz"))
                + QStringLiteral(": ") + line;
        file.write(entry.toUtf8());
        file.close();
    }
}

void removeBigLogFiles()
{
    const QString folder = appDataPath();
    for (const char *name : { "/order_log.txt", "/Tarnex.log" }) {
        QFile file(folder + QLatin1String(name));
        // The limit is 10 * 1024 * 1024 = 10485760 bytes; a file of exactly that size stays.
        if (file.exists() && file.size() > 0xA00000)
            file.remove();
    }
}
