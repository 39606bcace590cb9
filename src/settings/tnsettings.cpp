/*
 * Loads this user's settings from an INI file when constructed and writes them back as they
 * change. The password takes another path: asynchronous jobs read, write or delete it in the
 * system secret store, and all of them end in jobFinished, which updates the state and emits the
 * signals. The setters store a value at once if it differs, while login, password and savePwd are
 * plain members that reach storage through saveLogin. The count of pending writes and deletions
 * keeps a late read from overwriting a newer choice.
 */
#include "settings/tnsettings.h"

#include "cache/qaesencryption.h"
#include "app/tnkeys.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QSettings>

#include <qt6keychain/keychain.h>

#include <unistd.h>

Q_LOGGING_CATEGORY(lcLocal, "tarnex.local")

namespace {

const QString kLogin = QStringLiteral("data1");
const QString kOldPassword = QStringLiteral("data2");

// Splits the built-in comma-separated list; empty parts are dropped, so "a,,b" gives two hosts.
QStringList defaultHosts()
{
    return QString::fromUtf8(TN_BACKEND_HOSTS).split(QLatin1Char(','), Qt::SkipEmptyParts);
}

} // namespace

TnSettings::TnSettings(QObject *parent, const QString &uid)
    : QObject(parent)
    , store(new QSettings(QSettings::IniFormat, QSettings::UserScope,
                          QCoreApplication::organizationName(), QCoreApplication::applicationName()))
{
    // Must be set before the login is deciphered and before any secret store job starts, because
    // both the cipher key and the entry name are built from it.
    userId = uid.isEmpty() ? QString::number(::getuid()) : uid;
    const TnKeys keys = TnKeys::get();

    const QString storedLogin = store->value(kLogin).toString();
    if (!storedLogin.isEmpty())
        login = decryptText(storedLogin, keys.loginKeyText + userId);

    savePwd = store->value(QStringLiteral("save_pwd"), false).toBool();
    autoRun = store->value(QStringLiteral("auto_run"), true).toBool();
    chartUpdateInterval = store->value(QStringLiteral("ChartUpdateInterval"), 0).toInt();
    alertSound = store->value(QStringLiteral("AlertSound")).toString();
    priceAlertSound = store->value(QStringLiteral("PriceAlertSound")).toString();
    replayAlertSound = store->value(QStringLiteral("ReplayAlertSound")).toString();
    marketTradeSound = store->value(QStringLiteral("MarketTradeSound")).toString();
    limitTradeSound = store->value(QStringLiteral("LimitTradeSound")).toString();
    stopTradeSound = store->value(QStringLiteral("StopTradeSound")).toString();

    // The built-in values apply only where the file has no such key. These addresses and ports are
    // read here and not written back by this class.
    backendHosts = store->value(QStringLiteral("BackendHosts"), defaultHosts()).toStringList();
    probePort = store->value(QStringLiteral("ProbePort"), TN_PROBE_PORT).toInt();
    linkPort = store->value(QStringLiteral("LinkPort"), TN_LINK_PORT).toInt();
    caFile = store->value(QStringLiteral("CaFile"), QStringLiteral(TN_CA_FILE)).toString();
    updatePort = store->value(QStringLiteral("UpdatePort"), 443).toInt();
    supportHost = store->value(QStringLiteral("SupportHost"), QStringLiteral(TN_SUPPORT_HOST)).toString();
    ownSite = store->value(QStringLiteral("OwnSite"), QStringLiteral(TN_OWN_SITE)).toString();
    partnerSite = store->value(QStringLiteral("PartnerSite"),
                               QStringLiteral(TN_PARTNER_SITE)).toString();
    partnerReferralSite = store->value(QStringLiteral("PartnerReferralSite"),
                                       QStringLiteral("https://zemoratrading.com/register"))
                                  .toString();

    // A password an older build kept enciphered in the file moves to the secret store.
    const QString oldPassword = store->value(kOldPassword).toString();
    // Tests for the key rather than for a text, so an empty value is removed as well, and so is
    // one left behind while savePwd is off. The value was read beforehand because it is gone after
    // this.
    if (store->contains(kOldPassword)) {
        store->remove(kOldPassword);
        store->sync();
        qCInfo(lcLocal) << "Removed the saved password from the settings file";
    }
    // On this path no read is started and sig_PasswordLoaded is not emitted, so a user of this
    // class has to look at passwordLoaded before waiting for the signal.
    if (savePwd && !oldPassword.isEmpty()) {
        password = decryptText(oldPassword, keys.passwordKeyText + userId);
        passwordLoaded = true;
        if (!password.isEmpty())
            startWrite(password);
    } else {
        startRead();
    }
}

TnSettings::~TnSettings()
{
    // The settings object was created without a parent, so it has to be deleted here; its
    // destructor also writes out unsaved changes.
    delete store;
}

// Read, write and delete jobs must name the same service, so the application name has to be set
// before construction and stay unchanged.
QString TnSettings::secretService()
{
    const QString app = QCoreApplication::applicationName();
    return app.isEmpty() ? QStringLiteral("Tarnex") : app;
}

// For user id 1000 the entry is "password/1000", which keeps the system users apart.
QString TnSettings::secretKey() const
{
    return QStringLiteral("password/") + userId;
}

void TnSettings::saveLogin()
{
    // An empty login leaves the one stored earlier in place.
    const TnKeys keys = TnKeys::get();
    if (!login.isEmpty())
        store->setValue(kLogin, encryptText(login, keys.loginKeyText + userId));
    store->setValue(QStringLiteral("save_pwd"), savePwd);
    store->setValue(QStringLiteral("auto_run"), autoRun);
    store->remove(kOldPassword);
    // With savePwd on and an empty password neither job starts, so no sig_PasswordSaved follows.
    if (!savePwd)
        startDelete();
    else if (!password.isEmpty())
        startWrite(password);
    store->sync();
}

void TnSettings::startRead()
{
    auto *job = new QKeychain::ReadPasswordJob(secretService());
    // The job deletes itself after it has finished, so nobody else may keep or delete the pointer.
    job->setAutoDelete(true);
    // Without a usable secret store the job then ends in an error instead of falling back to plain
    // text storage.
    job->setInsecureFallback(false);
    job->setKey(secretKey());
    // Naming this object as context drops the connection when it is destroyed, so a late answer
    // cannot reach a dead object.
    connect(job, &QKeychain::Job::finished, this,
            [this](QKeychain::Job *j) { jobFinished(j, true, false); });
    job->start();
}

void TnSettings::startWrite(const QString &pwd)
{
    // Counted before the job starts and counted down in jobFinished. A read that answers in
    // between then leaves the password alone.
    ++pendingWrites;
    auto *job = new QKeychain::WritePasswordJob(secretService());
    job->setAutoDelete(true);
    job->setInsecureFallback(false);
    job->setKey(secretKey());
    job->setTextData(pwd);
    connect(job, &QKeychain::Job::finished, this,
            [this](QKeychain::Job *j) { jobFinished(j, false, false); });
    job->start();
}

void TnSettings::startDelete()
{
    // A deletion counts as a pending write too; otherwise a read still under way could bring back
    // the password the user chose to forget.
    ++pendingWrites;
    auto *job = new QKeychain::DeletePasswordJob(secretService());
    job->setAutoDelete(true);
    job->setInsecureFallback(false);
    job->setKey(secretKey());
    connect(job, &QKeychain::Job::finished, this,
            [this](QKeychain::Job *j) { jobFinished(j, false, true); });
    job->start();
}

void TnSettings::jobFinished(QKeychain::Job *job, bool isRead, bool isDelete)
{
    const QKeychain::Error err = job->error();
    // A missing entry is an answer of a working store.
    const bool answered = err == QKeychain::NoError || err == QKeychain::EntryNotFound;
    if (!answered)
        qCWarning(lcLocal) << "Secret store did not answer:" << job->errorString();
    // Done before the signals below, so their receivers already see the current availability.
    setStoreAvailable(answered);

    if (isRead) {
        // A password set by the logon meanwhile wins over the stored one.
        if (err == QKeychain::NoError && password.isEmpty() && pendingWrites == 0)
            password = static_cast<QKeychain::ReadPasswordJob *>(job)->textData();
        // Set after a failed or empty read as well: it means the question is settled, not that a
        // password was found.
        passwordLoaded = true;
        emit sig_PasswordLoaded();
        return;
    }
    --pendingWrites;
    // Deleting an entry that does not exist counts as success, but a write succeeds only without
    // any error.
    emit sig_PasswordSaved(isDelete ? answered : err == QKeychain::NoError);
}

void TnSettings::setStoreAvailable(bool available)
{
    // Availability starts as true, so a first good answer emits nothing and only a real change is
    // announced.
    if (secretStoreAvailable == available)
        return;
    secretStoreAvailable = available;
    emit sig_SecretStoreAvailableChanged(available);
}

void TnSettings::writeValue(const QString &key, const QVariant &value)
{
    store->setValue(key, value);
    // Writes the file at once, so the change does not wait for Qt's own delayed write.
    store->sync();
}

// Shared by the sound setters. The key must be spelled as in the constructor, or the value would
// be stored but not found at the next start.
void TnSettings::setText(QString &member, const char *key, const QString &value)
{
    if (member == value)
        return;
    member = value;
    writeValue(QLatin1String(key), value);
}

void TnSettings::setAutoRun(bool value)
{
    if (autoRun == value)
        return;
    autoRun = value;
    writeValue(QStringLiteral("auto_run"), value);
}

void TnSettings::setChartUpdateInterval(int value)
{
    // An unchanged value skips the file write.
    if (chartUpdateInterval == value)
        return;
    chartUpdateInterval = value;
    writeValue(QStringLiteral("ChartUpdateInterval"), value);
}

void TnSettings::setAlertSound(const QString &value) { setText(alertSound, "AlertSound", value); }
void TnSettings::setPriceAlertSound(const QString &value) { setText(priceAlertSound, "PriceAlertSound", value); }
void TnSettings::setReplayAlertSound(const QString &value) { setText(replayAlertSound, "ReplayAlertSound", value); }
void TnSettings::setMarketTradeSound(const QString &value) { setText(marketTradeSound, "MarketTradeSound", value); }
void TnSettings::setLimitTradeSound(const QString &value) { setText(limitTradeSound, "LimitTradeSound", value); }
void TnSettings::setStopTradeSound(const QString &value) { setText(stopTradeSound, "StopTradeSound", value); }
