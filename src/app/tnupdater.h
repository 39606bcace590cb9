#ifndef TNUPDATER_H
#define TNUPDATER_H

#include <QNetworkReply>
#include <QObject>
#include <QSslConfiguration>
#include <QString>
#include <QStringList>

#include <functional>

class QAuthenticator;
class QNetworkAccessManager;
class TnData;

// The version check at start: the backend's offer for this platform (347/348 on a link of
// its own to the best probed host), then the core archive or the full distributive over
// HTTPS from that host. A core update replaces the executable and starts it with "update";
// a full one hands the distributive to the system and quits. Ends in sig_Done whenever the
// program is to start as it is.
class TnUpdater : public QObject
{
    Q_OBJECT
public:
    explicit TnUpdater(TnData *hub);
    ~TnUpdater() override;

    // Blocks (local event loops) while it holds the probe's host list.
    void checkPlatformVer();
    void CheckVer(const QString &ver, const QString &minVer, const QString &updateFrom,
                  const QString &qtVer, const QString &corePath, const QString &distPath);

    // The six texts of this build's platform entry of a 348 text, in CheckVer's order;
    // false when the text is no JSON array or has no such entry.
    static bool readOffer(const QString &text, QStringList *offer);
    // The folders an updater made for itself beside an executable, each under a fresh name
    // and marked when made, and their removal. Nothing else there is touched: not a "tmp"
    // folder, not a link, not a folder of that name without the mark.
    static QStringList workFolders(const QString &executable);
    static void removeWorkFolder(const QString &executable);
    // The folder this updater made for its copies; empty until it needs one.
    QString workFolder() const { return ownFolder; }
    // Where the old program is when a failed install could not put it back; else empty.
    QString oldCopy() const { return keptCopy; }
    // The words that tell the user so.
    static QString keptCopyText(const QString &path);
    // Installs the program of a downloaded core archive (its first entry) in place of
    // executablePath and starts it; any other body fails the update.
    void installCore(const QByteArray &body);

    // The probed host the downloads come from, and its HTTPS port (setting "UpdatePort").
    QString downloadHost;
    int downloadPort = 443;
    bool deprecated = false;
    bool fullInstall = false;
    QNetworkReply *currentReply = nullptr;

    // What runs; tests name their own.
    QString appVersion;
    QString qtVersion;
    QString executablePath;
    // Monotonic ms of the waits; empty: the steady clock.
    std::function<qint64()> clock;
    // Starts a program detached; opens a downloaded distributive with the system; ends the
    // process at once after the new executable started.
    std::function<bool(const QString &program, const QStringList &args)> startDetached;
    std::function<bool(const QString &path)> openFile;
    std::function<void()> exitNow;
    std::function<bool(const QString &from, const QString &to)> renameFile;
    // Ends the program after the distributive was handed over.
    std::function<void()> quitApp;

signals:
    void sig_Done();

public slots:
    void onAuthenticationRequest(QNetworkReply *reply, QAuthenticator *authenticator);
    void onFinished(QNetworkReply *reply);
    void onNetError(QNetworkReply::NetworkError code);
    void onDownloadProgress(qint64 received, qint64 total);

private:
    void showUpdate(bool isFull);
    void downloadCore(const QString &corePath);
    void downloadFull(const QString &distPath);
    void startDownload(const QString &path, int timeoutMs);
    void installFull(QNetworkReply *reply);
    // A new path inside this updater's own folder (made on first use); empty on failure.
    QString uniqueTmpPath();
    void updateFailed();
    // The old program stays in the work folder, which is unmarked for it.
    void keepOldCopy(const QString &oldPath);

    QSslConfiguration sslConfiguration() const;

    TnData *hub;
    QNetworkAccessManager *manager = nullptr;
    QString downloadUser;
    QString downloadPassword;
    QString ownFolder;
    QString keptCopy;
};

#endif // TNUPDATER_H
