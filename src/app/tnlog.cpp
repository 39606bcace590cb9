#include "app/tnlog.h"

#include "app/diaginfo.h"
#include "hub/tndata.h"

#include <QAbstractSocket>
#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QMetaObject>
#include <QMutex>
#include <mutex>
#include <QQuickWindow>
#include <QSslSocket>
#include <QStandardPaths>
#include <QString>
#include <QThread>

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

// Audio back-end messages: the first one while the hub exists switches sounds off.
const char *const audioTexts[] = {
    "QAudioDevice: Unable to find",
    "Failed to activate audio device",
    "Failed to initialize audio client",
    "Failed to get audio client buffer size",
    "No audio device detected",
    "audio device has unrecognized channel",
    "QAudioOutput: Unable to use configured device",
};

// Written, never reported.
const char *const decompressTexts[] = {
    "qUncompress: Z_DATA_ERROR: Input data is corrupted",
    "qUncompress: Input data is corrupted",
};

// Written, then the application closes.
const char *const storageTexts[] = {
    "database disk image is malformed",
    "database or disk is full",
    "disk I/O error",
};

template<size_t N>
bool containsAny(const QString &msg, const char *const (&texts)[N])
{
    for (const char *t : texts) {
        if (msg.contains(QLatin1String(t)))
            return true;
    }
    return false;
}

// Writes of several threads are serialised; a message logged while writing (by the
// file layer itself) is dropped instead of dead-locking.
std::recursive_mutex logMutex;
thread_local bool inHandler = false;

QString statusLines(const TnData *hub)
{
    const int socketState = hub->linkState.load();
    return QStringLiteral("initAppState: waitLogon=%1, isSocketConnecting=%2, mustLogon=%3, "
                          "wasConnected=%4, isAuth=%5, forceLogon=%6\n")
                   .arg(int(hub->waitLogon)).arg(int(hub->isSocketConnecting))
                   .arg(int(hub->mustLogon)).arg(int(hub->wasConnected)).arg(int(hub->isAuth))
                   .arg(int(hub->forceLogon))
           + QStringLiteral("logonProcState: completed=%1, wasCompleted=%2, loadAllGlobal=%3\n")
                   .arg(int(hub->logonProcState.completed))
                   .arg(int(hub->logonProcState.wasCompleted))
                   .arg(int(hub->logonProcState.loadAllGlobal))
           + QStringLiteral("reconnecting=%1, reconnectingStart=%2, socketState=%3\n")
                   .arg(int(hub->reconnecting)).arg(int(hub->reconnectingStart)).arg(socketState);
}

// Storage failure: the FATAL dialog on the main or logon window closes the application;
// without a window the application quits and the entry goes to the report. GUI work, so
// it runs on the hub's thread.
void storageFailure(TnData *hub, const QString &entry)
{
    auto show = [hub, entry] {
        if (TnData::instance() != hub || TnData::appClosing)
            return;
        QObject *win = hub->mainWin ? static_cast<QObject *>(hub->mainWin) : hub->activeWinQml();
        if (!win) {
            QCoreApplication::quit();
            DiagInfo::collect(entry);
            return;
        }
        hub->infoDialogShow(win, TnData::tr("Critical disk error. Tarnex will be closed."),
                            TnData::tr("FATAL"), TnData::tr("CLOSE"), 20, true, false);
    };
    if (QThread::currentThread() == hub->thread())
        show();
    else
        QMetaObject::invokeMethod(hub, show, Qt::QueuedConnection);
}

bool isDropped(const QString &msg)
{
    for (const DroppedText &d : droppedTexts) {
        if (msg.contains(QLatin1String(d.text))
            && (!d.also || msg.contains(QLatin1String(d.also))))
            return true;
    }
    return false;
}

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
    if (inHandler)
        return;
    QString line = qFormatLogMessage(type, context, msg);
    if (line.isEmpty())
        return;
    line += QLatin1Char('\n');

    if (isDropped(msg))
        return;

    QMutexLocker lock(&logMutex);
    inHandler = true;
    TnData *hub = TnData::appClosing ? nullptr : TnData::instance();

    const bool audio = containsAny(msg, audioTexts);
    if (audio && hub) {
        if (!hub->soundAvailable.exchange(false)) {
            inHandler = false;
            return;
        }
    }

    if (hub && !msg.contains(QLatin1String("Start.")) && !msg.contains(QLatin1String("Finish."))
        && !msg.contains(QLatin1String("TNL:")))
        line += statusLines(hub);
    QFile file(logFilePath());
    if (file.open(QIODevice::WriteOnly | QIODevice::Append)) {
        // One write per entry, so that entries never interleave.
        const QString entry =
                QDateTime::currentDateTimeUtc().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss.zzz"))
                + QStringLiteral(": ") + line;
        file.write(entry.toUtf8());
        file.close();
    }
    inHandler = false;
    lock.unlock();

    if (type == QtDebugMsg || type == QtInfoMsg || audio || !hub)
        return;
    if (containsAny(msg, decompressTexts))
        return;
    if (containsAny(msg, storageTexts)) {
        storageFailure(hub, line);
        return;
    }
    // No text in a message ends the program: any server text could then end it.
    // Guarded: a message logged while collecting must not re-enter the record's lock.
    inHandler = true;
    DiagInfo::collect(line);
    inHandler = false;
}

void removeBigLogFiles()
{
    const QString folder = appDataPath();
    for (const char *name : { "/order_log.txt", "/Tarnex.log" }) {
        QFile file(folder + QLatin1String(name));
        if (file.exists() && file.size() > 0xA00000)
            file.remove();
    }
}
