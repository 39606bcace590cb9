#include "app/diaginfo.h"

#include "windows/tnbasewin.h"
#include "hub/tndata.h"
#include "app/tnutils.h"
#include "windows/tnwinmodel.h"

#include <quazip.h>
#include <quazipfile.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QMutex>
#include <mutex>
#include <QQuickWindow>
#include <QPointer>
#include <QScreen>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QStandardPaths>
#include <QSysInfo>
#include <QTimer>
#include <QUrl>

#include "settings/tnsettings.h"
#include "tnbaseutils.h"
#include "tnmessage.h"

Q_LOGGING_CATEGORY(lcDiag, "tarnex.diag")

namespace {

// Guards the instance pointer and the collected lines: the log handler runs on any thread.
std::mutex diagLock;
constexpr int kKeptReports = 20;
constexpr int kSupportPort = 7553;
constexpr int kSupportWaitMs = 5000;
DiagInfo *diagInstance = nullptr;

QString timeText(const QDateTime &t)
{
    return t.isValid() ? t.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss.zzz")) : QString();
}

bool addEntry(QuaZip &zip, const QString &name, const QByteArray &data)
{
    QuaZipFile file(&zip);
    QuaZipNewInfo info(name);
    info.dateTime = QDateTime::currentDateTime();
    if (!file.open(QIODevice::WriteOnly, info, nullptr, 0, Z_DEFLATED, 9))
        return false;
    const bool ok = file.write(data) == data.size();
    file.close();
    return ok && file.getZipError() == UNZ_OK;
}

} // namespace

DiagInfo::DiagInfo(TnData *hub)
    : QObject(hub)
    , hub(hub)
{
    osVersion = TnData::osVersion();
    platform = QStringLiteral(TARNEX_PLATFORM);
    startTime = now();
    // A day back, so that the first report may go at once.
    lastReportTime = startTime.addDays(-1);
    memSizeMB = TnUtils::physicalMemoryMB();
    QMutexLocker locker(&diagLock);
    diagInstance = this;
}

DiagInfo::~DiagInfo()
{
    QMutexLocker locker(&diagLock);
    if (diagInstance == this)
        diagInstance = nullptr;
}

DiagInfo *DiagInfo::instance()
{
    QMutexLocker locker(&diagLock);
    return diagInstance;
}

QDateTime DiagInfo::now() const
{
    return hub ? hub->nowUtc() : QDateTime::currentDateTimeUtc();
}

void DiagInfo::collect(const QString &entry)
{
    QMutexLocker locker(&diagLock);
    DiagInfo *diag = diagInstance;
    if (!diag)
        return;
    diag->pendingLog += entry;
    const QDateTime now = diag->now();
    if (diag->lastReportTime.msecsTo(now) < 60000)
        return;
    diag->lastReportTime = now;
    const QString log = std::exchange(diag->pendingLog, QString());
    // Screens and the window image are GUI work; queued also on the GUI thread, so the
    // report is never built inside the log handler.
    QMetaObject::invokeMethod(
            diag, [diag, log] { diag->writeReport(log); }, Qt::QueuedConnection);
}

QString DiagInfo::infoText(const QString &log) const
{
    const QString user = hub ? hub->loginText() : QString();
    const QString arch = QSysInfo::currentCpuArchitecture() == QLatin1String("x86_64")
                                 ? QStringLiteral(" [Intel]")
                                 : QStringLiteral(" [Apple]");
    QString text = QStringLiteral("login=%1\nStart Time=%2\nLogon Time=%3\nNow Time=%4\n"
                                  "Last Load Qml=%5 at %6\nOS Ver=%7\nPlatform=%8\n"
                                  "Local Time=%9\nMem Size=%10\n\n")
                           .arg(user, timeText(startTime), timeText(logonTime),
                                timeText(now()), hub ? hub->lastQml : QString(),
                                timeText(hub && hub->lastQmlTime.isValid() ? hub->lastQmlTime
                                                                            : startTime),
                                osVersion + arch, platform,
                                timeText(QDateTime::currentDateTime()))
                           .arg(memSizeMB);
    if (resumeTime.isValid())
        text += QStringLiteral("Resume Time=") + timeText(resumeTime) + QLatin1Char('\n');
    if (hub && !hub->lastClosedWin.isEmpty())
        text += QStringLiteral("Last Close Win=") + hub->lastClosedWin + QStringLiteral(" at ")
                + timeText(hub->lastClosedWinTime) + QLatin1Char('\n');
    if (hub && hub->lastSoundTime.isValid())
        text += QStringLiteral("Last Play Sound=") + timeText(hub->lastSoundTime)
                + QLatin1Char('\n');
    text += QLatin1Char('\n');
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        for (const QScreen *screen : QGuiApplication::screens()) {
            text += QStringLiteral("Size=%1x%2, Pixel Ratio=%3, X/Y=%4x%5\n")
                            .arg(screen->size().width())
                            .arg(screen->size().height())
                            .arg(screen->devicePixelRatio(), 0, 'g')
                            .arg(screen->geometry().left())
                            .arg(screen->geometry().top());
        }
    }
    text += QLatin1Char('\n') + log;
    QStringList names;
    if (hub && hub->winModel) {
        const QList<WinListItem> &rows = hub->winModel->rows;
        for (int i = 0; i + 1 < rows.size(); ++i)
            names.append(rows.at(i).viewName);
    }
    text += QStringLiteral("\n\nWindows List (%1):\n").arg(names.size());
    for (const QString &name : std::as_const(names))
        text += name + QLatin1Char('\n');
    return text;
}

// The login as part of a file name: letters, digits, "@", "_" and "-" stay, every other
// character (path separators, dots, blanks) becomes "_", so the report stays in its folder
// and is never a hidden file that the pruning would miss; a long login is cut so the
// name stays within the file system's limit.
static QString fileNameLogin(const QString &login)
{
    QString name = login.left(64);
    for (QChar &c : name) {
        const char16_t u = c.unicode();
        const bool safe = (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z')
                          || (u >= u'0' && u <= u'9') || u == u'@' || u == u'_' || u == u'-';
        if (!safe)
            c = QLatin1Char('_');
    }
    return name;
}

QString DiagInfo::reportName() const
{
    const QString user = hub ? fileNameLogin(hub->loginText()) : QString();
    return QStringLiteral("%1-%2-%3-%4")
            .arg(user.isEmpty() ? QStringLiteral("UNSET") : user,
                 now().toString(QStringLiteral("dd_MM_yyyy_hh_mm_ss")),
                 QStringLiteral(TARNEX_VERSION).replace(QLatin1Char('.'), QLatin1Char('_')),
                 platform);
}

QByteArray DiagInfo::archive(const QString &log) const
{
    QImage image;
    QString imageName;
    if (hub && !hub->activeWinName.isEmpty()) {
        auto *win = qobject_cast<TnBaseWin *>(hub->winCtrlByObjName(hub->activeWinName));
        if (win && win->qmlWin) {
            image = win->qmlWin->grabWindow();
            imageName = hub->activeWinName + QStringLiteral(".png");
        }
    }

    QBuffer buffer;
    QuaZip zip(&buffer);
    if (!zip.open(QuaZip::mdCreate))
        return {};
    bool ok = addEntry(zip, QStringLiteral("info.txt"), infoText(log).toUtf8());
    if (ok && !image.isNull()) {
        QByteArray png;
        QBuffer pngBuffer(&png);
        pngBuffer.open(QIODevice::WriteOnly);
        image.save(&pngBuffer, "PNG");
        ok = addEntry(zip, imageName, png);
    }
    zip.close();
    return ok && zip.getZipError() == UNZ_OK ? buffer.data() : QByteArray();
}

QString DiagInfo::writeReport(const QString &log)
{
    const QByteArray data = archive(log);
    const QString name = reportName();
    if (!data.isEmpty())
        sendReport(name, data);
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)
                           + QStringLiteral("/Reports");
    const QString path = folder + QLatin1Char('/') + name + QStringLiteral(".zip");
    QFile file(path);
    if (data.isEmpty() || !QDir().mkpath(folder) || !file.open(QIODevice::WriteOnly)
        || file.write(data) != data.size()) {
        // Info, not a warning: a warning would be collected for the next report.
        qCInfo(lcDiag) << "Diagnostic report could not be written:" << path;
        return QString();
    }
    file.close();
    // Only the newest local copies are kept.
    const QFileInfoList old = QDir(folder).entryInfoList({QStringLiteral("*.zip")}, QDir::Files,
                                                         QDir::Time);
    for (int i = kKeptReports; i < old.size(); ++i)
        QFile::remove(old.at(i).filePath());
    qCInfo(lcDiag) << "Diagnostic report written:" << path;
    emit reportWritten(path);
    return path;
}

// Every line here is info: a warning would be collected for the next report.
bool DiagInfo::sendReport(const QString &name, const QByteArray &archive)
{
    const QString entry = hub && hub->settings ? hub->settings->supportHost : QString();
    if (entry.trimmed().isEmpty())
        return false;
    // "host", "host:port" or "[v6]:port", read as the authority of a URL.
    const QUrl url(QStringLiteral("tls://") + entry.trimmed(), QUrl::StrictMode);
    const QString host = url.host();
    const int port = url.port(kSupportPort);
    if (!url.isValid() || host.isEmpty() || !url.path().isEmpty() || !url.userInfo().isEmpty()
        || url.hasQuery() || url.hasFragment() || port < 1) {
        qCInfo(lcDiag) << "Support service entry is no host or host:port:" << entry;
        return false;
    }
    TnMessage message;
    message.setType(TnMessage::ocaDebugMsg);
    message.addString(TnMessage::ocfName, name);
    message.addString(TnMessage::ocfImage, QString::fromLatin1(archive.toBase64()));
    const QByteArray frame = message.toByteArray();

    auto *socket = new QSslSocket(this);
    socket->setSslConfiguration(hub->backendSslConfiguration());
    auto *timer = new QTimer(socket);
    timer->setSingleShot(true);
    auto done = std::make_shared<bool>(false);
    const auto finish = [this, socket, name, done](bool sent) {
        if (*done)
            return;
        *done = true;
        qCInfo(lcDiag) << "Diagnostic report" << name << (sent ? "sent" : "not sent");
        socket->disconnect(this);
        emit reportSent(name, sent);
    };
    connect(socket, &QSslSocket::encrypted, this, [socket, frame, finish] {
        const bool sent = TnBaseUtils::sendDataToSocket(socket, frame, false);
        finish(sent);
        // Closes once the frame is written; nothing is read from the service.
        socket->disconnectFromHost();
    });
    connect(socket, &QSslSocket::sslErrors, this, [host](const QList<QSslError> &errors) {
        for (const QSslError &error : errors)
            qCInfo(lcDiag).noquote() << "TLS error, support link to" << host
                                     << "refused:" << error.errorString();
    });
    connect(socket, &QSslSocket::errorOccurred, this, [socket, finish] {
        qCInfo(lcDiag) << "Support link:" << socket->errorString();
        finish(false);
        socket->abort();
        socket->deleteLater();
    });
    connect(timer, &QTimer::timeout, this, [socket, finish] {
        finish(false);
        socket->abort();
        socket->deleteLater();
    });
    connect(socket, &QSslSocket::disconnected, socket, &QObject::deleteLater);
    timer->start(kSupportWaitMs);
    socket->connectToHostEncrypted(host, quint16(port));
    return true;
}
