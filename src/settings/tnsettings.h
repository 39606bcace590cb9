#ifndef TNSETTINGS_H
#define TNSETTINGS_H

#include <QObject>
#include <QString>
#include <QStringList>

class QSettings;
class QVariant;
namespace QKeychain { class Job; }

// Values of this computer and system user: the saved login, the chart update
// interval, six sound files, and where the backend is. The saved password lives
// only in the system secret store, under a key that holds the user id; the
// settings file never holds it.
class TnSettings : public QObject
{
    Q_OBJECT
public:
    // userId empty: the real user id of the process.
    explicit TnSettings(QObject *parent = nullptr, const QString &userId = QString());
    ~TnSettings() override;

    QString login;
    QString password;
    bool savePwd = false;
    bool autoRun = true;
    int chartUpdateInterval = 0;
    QString alertSound;
    QString priceAlertSound;
    QString replayAlertSound;
    QString marketTradeSound;
    QString limitTradeSound;
    QString stopTradeSound;

    QStringList backendHosts;
    int probePort = 8183;
    int linkPort = 7553;
    QString caFile;
    // The HTTPS port of the update downloads.
    int updatePort = 443;
    QString supportHost;
    // The program's own web site (invoice documents of firm "TK").
    QString ownSite;
    // The partner firm's web site (the partner report's footer, its invoice documents)
    // and its referral page.
    QString partnerSite;
    QString partnerReferralSite;

    QString userId;

    // The secret store's read, started by the constructor, has answered.
    bool passwordLoaded = false;
    // False once the secret store did not answer; a password is then not saved.
    bool secretStoreAvailable = true;

    void saveLogin();

    void setAutoRun(bool value);
    void setChartUpdateInterval(int value);
    void setAlertSound(const QString &value);
    void setPriceAlertSound(const QString &value);
    void setReplayAlertSound(const QString &value);
    void setMarketTradeSound(const QString &value);
    void setLimitTradeSound(const QString &value);
    void setStopTradeSound(const QString &value);

    // Secret store service and entry name of the saved password.
    static QString secretService();
    QString secretKey() const;

signals:
    // `password` holds the saved password when one was found (and none was set meanwhile).
    void sig_PasswordLoaded();
    // Answer to the write or removal asked by saveLogin; false: no secret store answered.
    void sig_PasswordSaved(bool ok);
    void sig_SecretStoreAvailableChanged(bool available);

private:
    void writeValue(const QString &key, const QVariant &value);
    void setText(QString &member, const char *key, const QString &value);
    void startRead();
    void startWrite(const QString &pwd);
    void startDelete();
    void jobFinished(QKeychain::Job *job, bool isRead, bool isDelete);
    void setStoreAvailable(bool available);

    QSettings *store = nullptr;
    int pendingWrites = 0;
};

#endif // TNSETTINGS_H
