#include "app/tnkeys.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QSettings>

#include <mutex>
#include <shared_mutex>

Q_LOGGING_CATEGORY(lcKeys, "tarnex.keys")

namespace {

struct Shared
{
    // The standard lock, so that the thread sanitizer sees it.
    std::shared_mutex lock;
    bool loaded = false;
    TnKeys keys;
};

Shared &shared()
{
    static Shared s;
    return s;
}

quint64 keyFromText(const QString &text, quint64 fallback, const char *name)
{
    bool ok = false;
    const quint64 v = text.trimmed().toULongLong(&ok, 0);
    if (!ok) {
        qCWarning(lcKeys, "Keys/%s is not a 64-bit number", name);
        return fallback;
    }
    return v;
}

void readText(QSettings &s, const char *name, QString &value, int length)
{
    value = s.value(QLatin1String(name), value).toString();
    if (length > 0 && value.size() != length)
        qCWarning(lcKeys, "Keys/%s has %lld characters, %d expected", name,
                  qint64(value.size()), length);
}

void readNumber(QSettings &s, const char *name, quint64 &value)
{
    const QVariant v = s.value(QLatin1String(name));
    if (v.isValid())
        value = keyFromText(v.toString(), value, name);
}

} // namespace

TnKeys TnKeys::defaults()
{
    TnKeys k;
    k.builtInKey = keyFromText(QStringLiteral(TN_KEY_BUILTIN), 0, "BuiltInKey");
    k.cacheKey = keyFromText(QStringLiteral(TN_KEY_CACHE), 0, "CacheKey");
    k.logonKeyHead = QStringLiteral(TN_KEY_LOGON_HEAD);
    k.logonKeyTail = QStringLiteral(TN_KEY_LOGON_TAIL);
    k.clientHashTexts = {QStringLiteral(TN_KEY_CLIENT_HASH1), QStringLiteral(TN_KEY_CLIENT_HASH2),
                         QStringLiteral(TN_KEY_CLIENT_HASH3)};
    k.logWatchText = QStringLiteral(TN_KEY_LOG_WATCH);
    k.streamChallengeHead = QStringLiteral(TN_KEY_STREAM_HEAD);
    k.streamChallengeTail = QStringLiteral(TN_KEY_STREAM_TAIL);
    k.gatewaySalts = {QStringLiteral(TN_KEY_GATEWAY_SALT1), QStringLiteral(TN_KEY_GATEWAY_SALT2),
                      QStringLiteral(TN_KEY_GATEWAY_SALT3)};
    k.orderLogHead = QStringLiteral(TN_KEY_ORDER_LOG_HEAD);
    k.orderLogTail = QStringLiteral(TN_KEY_ORDER_LOG_TAIL);
    k.loginKeyText = QStringLiteral(TN_KEY_LOGIN_TEXT);
    k.passwordKeyText = QStringLiteral(TN_KEY_PASSWORD_TEXT);
    k.updaterUser = QStringLiteral(TN_KEY_UPDATER_USER);
    k.updaterPassword = QStringLiteral(TN_KEY_UPDATER_PASSWORD);
    k.testLogin = QStringLiteral(TN_KEY_TEST_LOGIN);
    return k;
}

TnKeys TnKeys::fromSettings(QSettings &store)
{
    TnKeys k = defaults();
    store.beginGroup(QStringLiteral("Keys"));
    readNumber(store, "BuiltInKey", k.builtInKey);
    readNumber(store, "CacheKey", k.cacheKey);
    readText(store, "LogonKeyHead", k.logonKeyHead, 12);
    readText(store, "LogonKeyTail", k.logonKeyTail, 14);
    readText(store, "ClientHash1", k.clientHashTexts[0], 0);
    readText(store, "ClientHash2", k.clientHashTexts[1], 0);
    readText(store, "ClientHash3", k.clientHashTexts[2], 0);
    readText(store, "LogWatchText", k.logWatchText, 0);
    readText(store, "StreamChallengeHead", k.streamChallengeHead, 16);
    readText(store, "StreamChallengeTail", k.streamChallengeTail, 13);
    readText(store, "GatewaySalt1", k.gatewaySalts[0], 10);
    readText(store, "GatewaySalt2", k.gatewaySalts[1], 11);
    readText(store, "GatewaySalt3", k.gatewaySalts[2], 11);
    readText(store, "OrderLogHead", k.orderLogHead, 10);
    readText(store, "OrderLogTail", k.orderLogTail, 11);
    readText(store, "LoginKeyText", k.loginKeyText, 20);
    readText(store, "PasswordKeyText", k.passwordKeyText, 20);
    readText(store, "UpdaterUser", k.updaterUser, 10);
    readText(store, "UpdaterPassword", k.updaterPassword, 13);
    readText(store, "TestLogin", k.testLogin, 0);
    store.endGroup();
    return k;
}

TnKeys TnKeys::get()
{
    Shared &s = shared();
    {
        std::shared_lock<std::shared_mutex> r(s.lock);
        if (s.loaded)
            return s.keys;
    }
    std::unique_lock<std::shared_mutex> w(s.lock);
    if (!s.loaded) {
        QSettings store(QSettings::IniFormat, QSettings::UserScope,
                        QCoreApplication::organizationName(), QCoreApplication::applicationName());
        s.keys = fromSettings(store);
        s.loaded = true;
    }
    return s.keys;
}

void TnKeys::set(const TnKeys &keys)
{
    Shared &s = shared();
    std::unique_lock<std::shared_mutex> w(s.lock);
    s.keys = keys;
    s.loaded = true;
}

void TnKeys::reload()
{
    Shared &s = shared();
    std::unique_lock<std::shared_mutex> w(s.lock);
    s.loaded = false;
}
