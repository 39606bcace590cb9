#include "app/tnupdater.h"

#include "app/tnkeys.h"
#include "app/tnutils.h"
#include "hub/tndata.h"
#include "settings/tnsettings.h"
#include "tnmessage.h"

#include <quazip.h>
#include <quazipfile.h>

#include <QAuthenticator>
#include <QBuffer>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QMutexLocker>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QProcess>
#include <QQuickWindow>
#include <QRandomGenerator>
#include <QSettings>
#include <QSslSocket>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTimer>
#include <QUrl>
#include <QVersionNumber>

#include <cstdlib>

Q_LOGGING_CATEGORY(lcUpdater, "tarnex.updater")

namespace {

constexpr int kCoreTimeoutMs = 180000;
constexpr int kFullTimeoutMs = 300000;
// Marks a work folder as the updater's own; written only into a folder it has just made.
const char kMarkName[] = ".tarnex-update";
// The work folders beside the program: this name and a random tail.
const char kFolderPrefix[] = ".tarnex-update-";

QVersionNumber version(const QString &text)
{
    return QVersionNumber::fromString(text);
}

} // namespace

TnUpdater::TnUpdater(TnData *hub)
    : QObject(hub)
    , hub(hub)
    , manager(new QNetworkAccessManager(this))
{
    appVersion = QStringLiteral(TARNEX_VERSION);
    qtVersion = QString::fromLatin1(qVersion());
    executablePath = hub->executablePath;
    startDetached = [](const QString &program, const QStringList &args) {
        return QProcess::startDetached(program, args);
    };
    openFile = [](const QString &path) {
        return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
    };
    exitNow = [] { std::_Exit(0); };
    renameFile = [](const QString &from, const QString &to) { return QFile::rename(from, to); };
    quitApp = [] { QCoreApplication::quit(); };
    const TnKeys keys = TnKeys::get();
    downloadUser = keys.updaterUser;
    downloadPassword = keys.updaterPassword;
    if (hub->settings)
        downloadPort = hub->settings->updatePort;
    connect(manager, &QNetworkAccessManager::authenticationRequired, this,
            &TnUpdater::onAuthenticationRequest);
    connect(manager, &QNetworkAccessManager::finished, this, &TnUpdater::onFinished);
}

TnUpdater::~TnUpdater()
{
    manager->disconnect(this);
    if (currentReply) {
        currentReply->disconnect(this);
        currentReply->abort();
        currentReply->deleteLater();
        currentReply = nullptr;
    }
}

bool TnUpdater::readOffer(const QString &text, QStringList *offer)
{
    QJsonArray list;
    if (!TnUtils::JsonToArray(text.toUtf8(), &list))
        return false;
    for (const QJsonValue &v : std::as_const(list)) {
        const QJsonObject o = v.toObject();
        if (o.value(QLatin1String("platform")).toString() != QLatin1String(TARNEX_PLATFORM))
            continue;
        offer->clear();
        for (const char *key : {"ver", "min_ver", "update_from", "qt_ver", "core_path", "dist_path"})
            offer->append(o.value(QLatin1String(key)).toString());
        return true;
    }
    return false;
}

void TnUpdater::checkPlatformVer()
{
    QStringList offer;
    bool found = false;
    {
        QMutexLocker lock(&hub->utils->serverMutex);
        const QList<ServerState> hosts = hub->utils->serverStateList;
        // Downloads come from the best probed host.
        if (downloadHost.isEmpty() && !hosts.isEmpty())
            downloadHost = hosts.first().host;
        for (const ServerState &host : hosts) {
            QSslSocket socket;
            socket.setSslConfiguration(sslConfiguration());
            if (!TnUtils::connectSocketWait(&socket, host.host, hub->settings->linkPort))
                continue;
            const QString code = TnUtils::waitAuthCode(&socket, clock);
            if (!code.isEmpty()) {
                TnMessage request;
                request.setType(TnMessage::ocaPlatformVerReq);
                request.addString(TnMessage::ocfLogin,
                                  QString::number(QRandomGenerator::global()->generate64()));
                request.addString(TnMessage::ocfText, TnUtils::clientHash(code, QString(), QString()));
                TnMessage reply;
                if (hub->SocketSendData(&socket, request, false, false)) {
                    socket.flush();
                    if (TnUtils::waitMessage(&socket, TnMessage::ocaPlatformVerRep, &reply, clock)) {
                        QString text;
                        reply.getString(TnMessage::ocfText, text);
                        found = readOffer(text, &offer);
                        if (!found)
                            qCInfo(lcUpdater) << "No offer for" << TARNEX_PLATFORM << "in the reply";
                    }
                }
            }
            socket.disconnect();
            socket.abort();
            // The first host that connects answers for all.
            break;
        }
    }
    if (!found) {
        emit sig_Done();
        return;
    }
    CheckVer(offer.at(0), offer.at(1), offer.at(2), offer.at(3), offer.at(4), offer.at(5));
}

void TnUpdater::CheckVer(const QString &ver, const QString &minVer, const QString &updateFrom,
                         const QString &qtVer, const QString &corePath, const QString &distPath)
{
    const QVersionNumber running = version(appVersion);
    if (downloadHost.isEmpty()) {
        QMutexLocker lock(&hub->utils->serverMutex);
        if (!hub->utils->serverStateList.isEmpty())
            downloadHost = hub->utils->serverStateList.first().host;
    }
    if (version(qtVer) <= version(qtVersion) && running >= version(updateFrom)) {
        deprecated = running < version(minVer);
        if (version(ver) <= running) {
            emit sig_Done();
            return;
        }
        // The executable is replaced in its folder: only where the user may write there.
        const QFileInfo folder(QFileInfo(executablePath).absolutePath());
        if (!folder.isWritable()) {
            qCInfo(lcUpdater) << "Version" << ver << "offered, but" << folder.filePath()
                              << "is not writable; this version starts";
            emit sig_Done();
            return;
        }
        qCDebug(lcUpdater) << "U" << appVersion << ver << downloadHost;
        downloadCore(corePath);
        return;
    }
    qCDebug(lcUpdater) << "F" << appVersion << ver << downloadHost;
    fullInstall = true;
    downloadFull(distPath);
}

void TnUpdater::showUpdate(bool isFull)
{
    // The check may run from the splash document's completion, before the engine reported
    // the splash window: then it is told once the event loop runs.
    if (hub->splashWin()) {
        hub->startUpdate(isFull);
        return;
    }
    QTimer::singleShot(0, this, [this, isFull] { hub->startUpdate(isFull); });
}

void TnUpdater::downloadCore(const QString &corePath)
{
    showUpdate(false);
    // The path is joined to the probed host, never read as a URL: "@host/..." or a path
    // without its "/" could name another server.
    if (!corePath.startsWith(QLatin1Char('/'))) {
        qCInfo(lcUpdater) << "Core path refused:" << corePath;
        updateFailed();
        return;
    }
    startDownload(corePath, kCoreTimeoutMs);
}

void TnUpdater::downloadFull(const QString &distPath)
{
    showUpdate(true);
    const QString name = QFileInfo(distPath).fileName();
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")) {
        qCInfo(lcUpdater) << "Distributive path refused:" << distPath;
        updateFailed();
        return;
    }
    startDownload(QStringLiteral("/update/") + name, kFullTimeoutMs);
}

void TnUpdater::startDownload(const QString &path, int timeoutMs)
{
    QUrl url;
    url.setScheme(QStringLiteral("https"));
    url.setHost(downloadHost);
    if (downloadPort != 443)
        url.setPort(downloadPort);
    url.setPath(path);
    if (downloadHost.isEmpty() || !url.isValid() || url.host() != downloadHost) {
        qCInfo(lcUpdater) << "No download address from" << downloadHost << path;
        updateFailed();
        return;
    }
    QNetworkRequest request(url);
    request.setTransferTimeout(timeoutMs);
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::SameOriginRedirectPolicy);
    request.setSslConfiguration(sslConfiguration());
    currentReply = manager->get(request);
    connect(currentReply, &QNetworkReply::errorOccurred, this, &TnUpdater::onNetError);
    connect(currentReply, &QNetworkReply::downloadProgress, this, &TnUpdater::onDownloadProgress);
}

void TnUpdater::onAuthenticationRequest(QNetworkReply *reply, QAuthenticator *authenticator)
{
    // The account goes only to the probed host over HTTPS.
    const QUrl url = reply->url();
    if (url.scheme() != QLatin1String("https") || url.host() != downloadHost
        || url.port(443) != downloadPort) {
        qCInfo(lcUpdater) << "No credentials for" << url.host();
        return;
    }
    authenticator->setUser(downloadUser);
    authenticator->setPassword(downloadPassword);
}

void TnUpdater::onDownloadProgress(qint64 received, qint64 total)
{
    // The unfilled share of the bar; a size not announced shows motion only.
    if (total <= 0) {
        hub->setUpdateProgress(-1);
        return;
    }
    hub->setUpdateProgress(1.0 - double(received) / double(total));
}

void TnUpdater::onNetError(QNetworkReply::NetworkError code)
{
    qCDebug(lcUpdater) << QStringLiteral("Error code=%1").arg(int(code));
    if (currentReply) {
        currentReply->disconnect(this);
        currentReply->deleteLater();
        currentReply = nullptr;
    }
    updateFailed();
}

void TnUpdater::onFinished(QNetworkReply *reply)
{
    if (!reply)
        return;
    reply->deleteLater();
    if (reply != currentReply)
        return;
    currentReply = nullptr;
    reply->disconnect(this);
    if (reply->error() != QNetworkReply::NoError) {
        onNetError(reply->error());
        return;
    }
    if (fullInstall)
        installFull(reply);
    else
        installCore(reply->readAll());
}

void TnUpdater::installFull(QNetworkReply *reply)
{
    const QString name = QFileInfo(reply->url().path()).fileName();
    const QByteArray body = reply->readAll();
    const QVariant announced = reply->header(QNetworkRequest::ContentLengthHeader);
    if (announced.isValid() && announced.toLongLong() != body.size()) {
        qCDebug(lcUpdater) << "error size" << body.size() << "of" << announced.toLongLong();
        updateFailed();
        return;
    }
    // A folder of its own with a fresh name: nothing placed in the shared temporary
    // folder beforehand is written through. It stays for the system's opener.
    QTemporaryDir folder(QDir::tempPath() + QStringLiteral("/tarnex-update-XXXXXX"));
    if (!folder.isValid()) {
        qCDebug(lcUpdater) << "error open" << folder.path() << folder.errorString();
        updateFailed();
        return;
    }
    const QString path = folder.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        qCDebug(lcUpdater) << "error open" << path << file.errorString();
        updateFailed();
        return;
    }
    const bool written = file.write(body) == body.size() && file.flush();
    file.close();
    if (!written || file.error() != QFileDevice::NoError) {
        qCDebug(lcUpdater) << "error write" << path << file.errorString();
        updateFailed();
        return;
    }
    if (!openFile(path)) {
        qCDebug(lcUpdater) << "error start" << path;
        updateFailed();
        return;
    }
    folder.setAutoRemove(false);
    quitApp();
}

void TnUpdater::installCore(const QByteArray &body)
{
    // An archive that starts with its end record holds no entries (the zip library does
    // not open it): failed, nothing to say.
    if (body.startsWith(QByteArrayLiteral("PK\x05\x06"))) {
        updateFailed();
        return;
    }
    QByteArray data = body;
    QBuffer buffer(&data);
    QuaZip zip(&buffer);
    if (!zip.open(QuaZip::mdUnzip)) {
        qCDebug(lcUpdater) << "error zip open. size=" << body.size();
        updateFailed();
        return;
    }
    if (!zip.goToFirstFile()) {
        updateFailed();
        return;
    }
    QuaZipFileInfo64 info;
    if (!zip.getCurrentFileInfo(&info)) {
        qCDebug(lcUpdater) << "error getCurrentFileInfo";
        updateFailed();
        return;
    }
    // A folder or an empty entry is no program.
    if (info.name.endsWith(QLatin1Char('/')) || info.uncompressedSize == 0) {
        qCDebug(lcUpdater) << "error entry" << info.name << info.uncompressedSize;
        updateFailed();
        return;
    }
    QuaZipFile entry(&zip);
    if (!entry.open(QIODevice::ReadOnly) || zip.getZipError() != UNZ_OK) {
        qCDebug(lcUpdater) << "error inFile.open";
        updateFailed();
        return;
    }
    const QByteArray program = entry.readAll();
    // The entry's checksum is checked only by the close.
    entry.close();
    if (entry.getZipError() != UNZ_OK || quint64(program.size()) != info.uncompressedSize) {
        qCDebug(lcUpdater) << "error entry read" << entry.getZipError() << program.size()
                           << info.uncompressedSize;
        updateFailed();
        return;
    }

    const QString newPath = uniqueTmpPath();
    QFile file(newPath);
    if (newPath.isEmpty() || !file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        qCDebug(lcUpdater) << "error open" << newPath << file.errorString();
        updateFailed();
        return;
    }
    const bool written = file.write(program) == program.size();
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    file.close();
    if (!written) {
        qCDebug(lcUpdater) << "error open" << newPath << file.errorString();
        updateFailed();
        return;
    }
    const QString oldPath = uniqueTmpPath();
    if (oldPath.isEmpty() || !renameFile(executablePath, oldPath)) {
        qCDebug(lcUpdater) << "error rename old" << executablePath << oldPath;
        updateFailed();
        return;
    }
    if (!renameFile(newPath, executablePath)) {
        qCDebug(lcUpdater) << "error rename new" << newPath << executablePath;
        // The running version stays where it was.
        if (!renameFile(oldPath, executablePath)) {
            qCDebug(lcUpdater) << "error rename back" << oldPath << executablePath;
            keepOldCopy(oldPath);
        }
        updateFailed();
        return;
    }
    if (!startDetached(executablePath, {QStringLiteral("update")})) {
        qCDebug(lcUpdater) << "error start" << executablePath;
        // The old version goes back in place before the work folder may be cleaned.
        if (!renameFile(executablePath, newPath) || !renameFile(oldPath, executablePath)) {
            qCDebug(lcUpdater) << "error rename back" << oldPath << executablePath;
            keepOldCopy(oldPath);
        }
        updateFailed();
        return;
    }
    exitNow();
}

QSslConfiguration TnUpdater::sslConfiguration() const
{
    return hub->backendSslConfiguration();
}

QStringList TnUpdater::workFolders(const QString &executable)
{
    const QDir beside = QFileInfo(executable).absoluteDir();
    const QFileInfoList found = beside.entryInfoList(
            {QLatin1String(kFolderPrefix) + QLatin1Char('*')},
            QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot | QDir::NoSymLinks);
    QStringList out;
    for (const QFileInfo &info : found) {
        if (info.isSymLink() || !info.isDir())
            continue;
        const QFileInfo mark(info.absoluteFilePath() + QLatin1Char('/') + QLatin1String(kMarkName));
        if (mark.isFile() && !mark.isSymLink())
            out << info.absoluteFilePath();
    }
    return out;
}

void TnUpdater::removeWorkFolder(const QString &executable)
{
    // Links inside are removed, never followed.
    for (const QString &folder : workFolders(executable))
        QDir(folder).removeRecursively();
}

QString TnUpdater::uniqueTmpPath()
{
    const QFileInfo made(ownFolder);
    if (ownFolder.isEmpty() || !made.isDir() || made.isSymLink()) {
        ownFolder.clear();
        // Made here under a fresh name, so the mark never lands in a folder of anyone else.
        QTemporaryDir folder(QFileInfo(executablePath).absolutePath() + QLatin1Char('/')
                             + QLatin1String(kFolderPrefix) + QStringLiteral("XXXXXX"));
        if (!folder.isValid())
            return QString();
        QFile mark(folder.filePath(QLatin1String(kMarkName)));
        if (!mark.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return QString();
        mark.close();
        folder.setAutoRemove(false);
        ownFolder = folder.path();
    }
    QString name;
    {
        QTemporaryFile probe;
        if (!probe.open())
            return QString();
        name = QFileInfo(probe.fileName()).fileName();
    }
    return ownFolder + QLatin1Char('/') + name;
}

void TnUpdater::keepOldCopy(const QString &oldPath)
{
    // Unmarked, the folder with the old copy outlives every clean-up.
    const QString mark = ownFolder + QLatin1Char('/') + QLatin1String(kMarkName);
    if (QFileInfo::exists(mark) && !QFile::remove(mark))
        qCWarning(lcUpdater) << "Work folder mark not removed" << mark;
    keptCopy = oldPath;
    qCWarning(lcUpdater) << "The program could not be put back; it is now at" << oldPath;
}

QString TnUpdater::keptCopyText(const QString &path)
{
    return tr("The update failed and the program could not be put back in its place. "
              "It is now at:\n%1")
            .arg(QDir::toNativeSeparators(path));
}

void TnUpdater::updateFailed()
{
    if (!deprecated) {
        emit sig_Done();
        return;
    }
    const QString page = hub->settings ? hub->settings->ownSite + QStringLiteral("/downloads/")
                                       : QString();
    QString text = tr("Update false. Deprecated version. Please update ")
            + QStringLiteral("<a href=\"%1\">%2</a>").arg(page.toHtmlEscaped(), tr("Tarnex"));
    if (!keptCopy.isEmpty())
        text += QStringLiteral("<br><br>")
                + keptCopyText(keptCopy).toHtmlEscaped().replace(QLatin1Char('\n'),
                                                                 QStringLiteral("<br>"));
    QQuickWindow *splash = hub->splashWin();
    hub->infoDialogShow(splash, text, tr("FATAL"), tr("Close"), 30, int(Qt::WindowModal), true,
                        splash == nullptr, true);
}
