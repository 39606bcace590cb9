/*
 * Exercises TnSettings and TnKeys against a real INI file in a temporary directory and, where a
 * session bus exists, a real secret store. The usual path is to change one settings object, wait
 * for its asynchronous save signal, then build a second object with the same user id and compare
 * what it reads back. The tests share the settings file, the installed keys and the secret
 * entries, so init() clears the file and the entries before every run. The no-store case starts
 * this same executable again as a child process with the bus variables removed.
 */
#include "cache/qaesencryption.h"
#include "app/tnkeys.h"
#include "settings/tnsettings.h"

#include <QCoreApplication>
#include <QProcess>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QSignalSpy>
#include <QTest>
#include <QProcessEnvironment>

#include <qt6keychain/keychain.h>

#include <cstdio>

#include <unistd.h>

namespace {

const char kOrg[] = "TarnexTest";
const int kWaitMs = 15000;

// Starts from the defaults and replaces the two texts that encrypt the stored login and password.
// Both replacements keep the 20-character length that keysDefaultsHaveStatedLengths() expects.
// olderFilePasswordMoves() encrypts with these same texts, so they must match what initTestCase()
// installs.
TnKeys testKeys()
{
    TnKeys k = TnKeys::defaults();
    k.loginKeyText = QStringLiteral("TestLoginKeyText0001");
    k.passwordKeyText = QStringLiteral("TestPasswordKeyTx002");
    return k;
}

// Lets QSettings work out the path, so the result depends on the organization name set in main()
// and on the earlier setPath() call. Called before setPath(), it would point into the real user's
// configuration.
QString settingsFile()
{
    return QSettings(QSettings::IniFormat, QSettings::UserScope, QCoreApplication::organizationName(),
                     QCoreApplication::applicationName()).fileName();
}

QByteArray fileBytes()
{
    // A missing or unreadable file gives an empty array, the same as an empty file.
    QFile f(settingsFile());
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QStringList fileKeys()
{
    QSettings s(settingsFile(), QSettings::IniFormat);
    QStringList keys = s.allKeys();
    // Sorted so that callers can compare with a fixed list. Keys inside a group come back as
    // "Group/Key".
    keys.sort();
    return keys;
}

// The password a settings object found in the secret store (waits for the read).
bool waitLoaded(TnSettings &s)
{
    // Without this check a read that had already finished would leave the spy waiting for a signal
    // that is not coming again, and the call would fail after 15 seconds.
    if (s.passwordLoaded)
        return true;
    QSignalSpy spy(&s, &TnSettings::sig_PasswordLoaded);
    return spy.wait(kWaitMs);
}

bool waitSaved(TnSettings &s, bool *ok)
{
    // The spy is attached after saveLogin() has returned, so this relies on the signal arriving
    // later through the event loop. Do not run events between saveLogin() and this call, or the
    // signal could be missed.
    QSignalSpy spy(&s, &TnSettings::sig_PasswordSaved);
    // On a timeout *ok is left as the caller set it, so the return value has to be checked first.
    if (!spy.wait(kWaitMs))
        return false;
    *ok = spy.takeFirst().at(0).toBool();
    return true;
}

// Removes what an earlier run left in the secret store for these user ids.
void forgetSecrets()
{
    // These are the ids used by the tests that save passwords in the store. A new test that saves
    // under another id must add it here, or its entry outlives the run.
    for (const char *uid : {"5001", "5101", "5201", "5202", "5301"}) {
        auto *job = new QKeychain::DeletePasswordJob(TnSettings::secretService());
        // Entries are named by user id, for example "password/5001", which is what keeps two
        // users' passwords apart.
        job->setKey(QStringLiteral("password/") + QLatin1String(uid));
        // The spy is set up before start() so that a quick finish is still recorded. The job's
        // result is ignored because having no entry to delete is normal here. QtKeychain jobs
        // delete themselves after finishing by default, so there is no delete.
        QSignalSpy done(job, &QKeychain::Job::finished);
        job->start();
        done.wait(kWaitMs);
    }
}

// Runs with no session bus: tries to save a login and tells what happened.
int runNoStoreChild()
{
    // The child has its own settings directory, chosen by the parent, and must select it before
    // the TnSettings object below opens its file.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope,
                       qEnvironmentVariable("TN_CHILD_SETTINGS_DIR"));
    TnKeys::set(testKeys());
    TnSettings s(nullptr, QStringLiteral("7001"));
    // Loading has to report completion even with no store to ask; exit code 2 tells the parent
    // that it did not, and 3 below that the save gave no answer.
    if (!waitLoaded(s))
        return 2;
    s.login = QStringLiteral("nostore-user");
    s.password = QStringLiteral("nostore-Pa55");
    s.savePwd = true;
    s.saveLogin();
    // Starts as true so that "saved=0" in the output can only come from the signal carrying false.
    bool ok = true;
    if (!waitSaved(s, &ok))
        return 3;
    std::printf("available=%d saved=%d\n", int(s.secretStoreAvailable), int(ok));
    return 0;
}

} // namespace

class TestTnSettings : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void keysDefaultsHaveStatedLengths();
    void keysReadFromGroup();

    void freshStore();
    void valuesRoundTrip_data();
    void valuesRoundTrip();
    void backendPlaceFromFile();
    void sameValueWritesNothing();

    void savedLoginRoundTrip();
    void uncheckedSavePasswordForgets();
    void userIdChange();
    void olderFilePasswordMoves();
    void noSecretStore();

private:
    // Looks at the environment variable only; whether a secret store answers on that bus is found
    // out by the tests themselves.
    bool haveBus() const { return qEnvironmentVariableIsSet("DBUS_SESSION_BUS_ADDRESS"); }
    // Holds the settings file for the whole run and is removed from disk when the test object is
    // destroyed at the end of main().
    QTemporaryDir dir;
};

void TestTnSettings::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(dir.isValid());
    // Must come before any QSettings or TnSettings is created, as it redirects user-scope INI
    // files into the temporary directory.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir.path());
    TnKeys::set(testKeys());
}

void TestTnSettings::cleanupTestCase()
{
    // init() clears entries before a test, so the last test's entries would stay in the store
    // without this.
    if (haveBus())
        forgetSecrets();
}

// Qt Test calls this before each test function and each data row. The exact key lists checked in
// the tests depend on starting with no file.
void TestTnSettings::init()
{
    if (haveBus())
        forgetSecrets();
    QFile::remove(settingsFile());
}

void TestTnSettings::keysDefaultsHaveStatedLengths()
{
    const TnKeys k = TnKeys::defaults();
    // The lengths are part of the contract: fromSettings() compares configured texts with expected
    // lengths and warns on a difference, as the next test shows for the 11-character second salt.
    QCOMPARE(k.logonKeyHead.size(), 12);
    QCOMPARE(k.logonKeyTail.size(), 14);
    QCOMPARE(k.streamChallengeHead.size(), 16);
    QCOMPARE(k.streamChallengeTail.size(), 13);
    QCOMPARE(k.gatewaySalts.size(), 3);
    QCOMPARE(k.gatewaySalts[0].size(), 10);
    QCOMPARE(k.gatewaySalts[1].size(), 11);
    QCOMPARE(k.gatewaySalts[2].size(), 11);
    QVERIFY(k.gatewaySalts[1] != k.gatewaySalts[2]);
    QCOMPARE(k.orderLogHead.size(), 10);
    QCOMPARE(k.orderLogTail.size(), 11);
    QCOMPARE(k.loginKeyText.size(), 20);
    QCOMPARE(k.passwordKeyText.size(), 20);
    QVERIFY(k.loginKeyText != k.passwordKeyText);
    QCOMPARE(k.updaterUser.size(), 10);
    QCOMPARE(k.updaterPassword.size(), 13);
    QCOMPARE(k.clientHashTexts.size(), 3);
    QVERIFY(k.builtInKey != 0 && k.cacheKey != 0 && k.builtInKey != k.cacheKey);
}

void TestTnSettings::keysReadFromGroup()
{
    {
        QSettings s(settingsFile(), QSettings::IniFormat);
        // One number is written in hexadecimal with a 0x prefix and the next in decimal; both
        // notations must be accepted.
        s.setValue("Keys/BuiltInKey", "0x0102030405060708");
        s.setValue("Keys/CacheKey", "12345");
        s.setValue("Keys/LogonKeyHead", "head-of-12ch");
        // Names in the file count from 1 while the lists count from 0, so GatewaySalt2 is
        // gatewaySalts[1] and ClientHash3 is clientHashTexts[2].
        s.setValue("Keys/GatewaySalt2", "short");
        s.setValue("Keys/UpdaterPassword", "pw-of-13-char");
        s.setValue("Keys/ClientHash3", "third text");
    }
    QSettings s(settingsFile(), QSettings::IniFormat);
    // ignoreMessage() also makes the test fail if the warning never appears. The wrong length is
    // reported, yet the five-character value is still used, as the comparison below confirms.
    QTest::ignoreMessage(QtWarningMsg, "Keys/GatewaySalt2 has 5 characters, 11 expected");
    const TnKeys k = TnKeys::fromSettings(s);
    QCOMPARE(k.builtInKey, Q_UINT64_C(0x0102030405060708));
    QCOMPARE(k.cacheKey, Q_UINT64_C(12345));
    QCOMPARE(k.logonKeyHead, QStringLiteral("head-of-12ch"));
    QCOMPARE(k.gatewaySalts[1], QStringLiteral("short"));
    QCOMPARE(k.updaterPassword, QStringLiteral("pw-of-13-char"));
    QCOMPARE(k.clientHashTexts[2], QStringLiteral("third text"));
    // A key absent from the group keeps its default.
    QCOMPARE(k.logonKeyTail, TnKeys::defaults().logonKeyTail);

    QSettings bad(settingsFile(), QSettings::IniFormat);
    bad.setValue("Keys/CacheKey", "not a number");
    // The short salt is still in the file, so the second read repeats that warning before the one
    // about the number.
    QTest::ignoreMessage(QtWarningMsg, "Keys/GatewaySalt2 has 5 characters, 11 expected");
    QTest::ignoreMessage(QtWarningMsg, "Keys/CacheKey is not a 64-bit number");
    // Text that does not parse as a number falls back to the default instead of becoming zero.
    QCOMPARE(TnKeys::fromSettings(bad).cacheKey, TnKeys::defaults().cacheKey);
}

void TestTnSettings::freshStore()
{
    TnSettings s(nullptr, QStringLiteral("4000"));
    QVERIFY(s.login.isEmpty());
    QVERIFY(s.password.isEmpty());
    QCOMPARE(s.savePwd, false);
    QCOMPARE(s.autoRun, true);
    QCOMPARE(s.chartUpdateInterval, 0);
    QVERIFY(s.alertSound.isEmpty() && s.priceAlertSound.isEmpty() && s.replayAlertSound.isEmpty());
    QVERIFY(s.marketTradeSound.isEmpty() && s.limitTradeSound.isEmpty() && s.stopTradeSound.isEmpty());
    QCOMPARE(s.backendHosts.size(), 4);
    QCOMPARE(s.probePort, 8183);
    QCOMPARE(s.linkPort, 7553);
    QVERIFY(s.caFile.isEmpty());
    QCOMPARE(s.userId, QStringLiteral("4000"));
    // With no id passed in, the object takes the numeric id of the system user running the
    // process.
    QCOMPARE(TnSettings(nullptr).userId, QString::number(::getuid()));
}

void TestTnSettings::valuesRoundTrip_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("value");
    QTest::newRow("auto_run") << "auto_run" << QVariant(false);
    QTest::newRow("ChartUpdateInterval") << "ChartUpdateInterval" << QVariant(250);
    for (const char *k : {"AlertSound", "PriceAlertSound", "ReplayAlertSound", "MarketTradeSound",
                          "LimitTradeSound", "StopTradeSound"})
        QTest::newRow(k) << QString::fromLatin1(k)
                         << QVariant(QStringLiteral("file:///home/u/Звуки/%1.wav").arg(QLatin1String(k)));
}

void TestTnSettings::valuesRoundTrip()
{
    QFETCH(QString, key);
    QFETCH(QVariant, value);

    // Maps the row's key to the matching field. Anything not listed falls through to
    // stopTradeSound, so a new data row needs its own branch here and in the setter chain below.
    auto member = [&key](TnSettings &s) -> QVariant {
        if (key == QLatin1String("auto_run")) return s.autoRun;
        if (key == QLatin1String("ChartUpdateInterval")) return s.chartUpdateInterval;
        if (key == QLatin1String("AlertSound")) return s.alertSound;
        if (key == QLatin1String("PriceAlertSound")) return s.priceAlertSound;
        if (key == QLatin1String("ReplayAlertSound")) return s.replayAlertSound;
        if (key == QLatin1String("MarketTradeSound")) return s.marketTradeSound;
        if (key == QLatin1String("LimitTradeSound")) return s.limitTradeSound;
        return s.stopTradeSound;
    };
    {
        TnSettings s(nullptr, QStringLiteral("4000"));
        if (key == QLatin1String("auto_run")) s.setAutoRun(value.toBool());
        else if (key == QLatin1String("ChartUpdateInterval")) s.setChartUpdateInterval(value.toInt());
        else if (key == QLatin1String("AlertSound")) s.setAlertSound(value.toString());
        else if (key == QLatin1String("PriceAlertSound")) s.setPriceAlertSound(value.toString());
        else if (key == QLatin1String("ReplayAlertSound")) s.setReplayAlertSound(value.toString());
        else if (key == QLatin1String("MarketTradeSound")) s.setMarketTradeSound(value.toString());
        else if (key == QLatin1String("LimitTradeSound")) s.setLimitTradeSound(value.toString());
        else s.setStopTradeSound(value.toString());
        // Written at once, before the object goes away.
        QSettings file(settingsFile(), QSettings::IniFormat);
        // Compared as text because an INI file holds text: false becomes "false" and 250 becomes
        // "250", whatever type the variant has.
        QCOMPARE(file.value(key).toString(), value.toString());
        // Shows that the setter wrote its own key and that constructing the object added no
        // defaults to the file.
        QCOMPARE(fileKeys(), QStringList{key});
    }
    TnSettings again(nullptr, QStringLiteral("4000"));
    QCOMPARE(member(again).toString(), value.toString());
}

void TestTnSettings::backendPlaceFromFile()
{
    {
        QSettings s(settingsFile(), QSettings::IniFormat);
        s.setValue("BackendHosts", QStringList{"127.0.0.1", "localhost"});
        s.setValue("ProbePort", 40001);
        s.setValue("LinkPort", 40002);
        s.setValue("CaFile", dir.filePath("ca.pem"));
        s.setValue("SupportHost", "127.0.0.1");
    }
    TnSettings s(nullptr, QStringLiteral("4000"));
    // The configured list replaces the four default hosts rather than being added to them.
    QCOMPARE(s.backendHosts, (QStringList{"127.0.0.1", "localhost"}));
    QCOMPARE(s.probePort, 40001);
    QCOMPARE(s.linkPort, 40002);
    QCOMPARE(s.caFile, dir.filePath("ca.pem"));
    QCOMPARE(s.supportHost, QStringLiteral("127.0.0.1"));
}

void TestTnSettings::sameValueWritesNothing()
{
    TnSettings s(nullptr, QStringLiteral("4000"));
    s.setAlertSound(QStringLiteral("a.wav"));
    s.setChartUpdateInterval(100);
    {
        // Changes the file behind the object's back, so that a repeated write would be visible as
        // the old values returning.
        QSettings other(settingsFile(), QSettings::IniFormat);
        other.setValue("AlertSound", "changed elsewhere");
        other.setValue("ChartUpdateInterval", 7);
    }
    // The setters compare with the value held in memory. The object still holds "a.wav" and 100,
    // so these calls write nothing, and the file keeps "changed elsewhere" and 7.
    s.setAlertSound(QStringLiteral("a.wav"));
    s.setChartUpdateInterval(100);
    QSettings file(settingsFile(), QSettings::IniFormat);
    QCOMPARE(file.value("AlertSound").toString(), QStringLiteral("changed elsewhere"));
    QCOMPARE(file.value("ChartUpdateInterval").toInt(), 7);
}

void TestTnSettings::savedLoginRoundTrip()
{
    if (!haveBus())
        QSKIP("needs a session bus with a secret store (scripts/test.sh runs one)");
    const QString pwd = QStringLiteral("Pa55-ключ");
    {
        TnSettings s(nullptr, QStringLiteral("5001"));
        QVERIFY(waitLoaded(s));
        QVERIFY(s.secretStoreAvailable);
        s.login = QStringLiteral("trader42");
        s.password = pwd;
        s.savePwd = true;
        // Assigned to the field directly, without setAutoRun(), so the value reaches the file
        // through saveLogin().
        s.autoRun = false;
        s.saveLogin();
        bool ok = false;
        QVERIFY(waitSaved(s, &ok));
        QVERIFY(ok);
    }
    const QByteArray raw = fileBytes();
    QVERIFY(!raw.contains(pwd.toUtf8()));
    QVERIFY(!raw.contains("trader42"));
    // data1 carries the encrypted login. There is no data2, the key an older file used for the
    // password, because the password went to the secret store.
    QCOMPARE(fileKeys(), (QStringList{"auto_run", "data1", "save_pwd"}));

    TnSettings back(nullptr, QStringLiteral("5001"));
    QVERIFY(waitLoaded(back));
    QCOMPARE(back.login, QStringLiteral("trader42"));
    QCOMPARE(back.password, pwd);
    QCOMPARE(back.savePwd, true);
    QCOMPARE(back.autoRun, false);
}

void TestTnSettings::uncheckedSavePasswordForgets()
{
    if (!haveBus())
        QSKIP("needs a session bus with a secret store (scripts/test.sh runs one)");
    {
        TnSettings s(nullptr, QStringLiteral("5101"));
        QVERIFY(waitLoaded(s));
        s.login = QStringLiteral("keeper");
        s.password = QStringLiteral("to-be-forgotten");
        s.savePwd = true;
        s.saveLogin();
        bool ok = false;
        QVERIFY(waitSaved(s, &ok) && ok);
        s.savePwd = false;
        s.saveLogin();
        // Forgetting is asynchronous too and is reported through the same signal with true.
        // Without this wait the next object could read the entry before it is gone.
        QVERIFY(waitSaved(s, &ok) && ok);
    }
    TnSettings back(nullptr, QStringLiteral("5101"));
    // Loading completes even though nothing is stored for this user; an empty password is a normal
    // result.
    QVERIFY(waitLoaded(back));
    QCOMPARE(back.login, QStringLiteral("keeper"));
    QVERIFY(back.password.isEmpty());
    QCOMPARE(back.savePwd, false);
}

void TestTnSettings::userIdChange()
{
    if (!haveBus())
        QSKIP("needs a session bus with a secret store (scripts/test.sh runs one)");
    {
        TnSettings s(nullptr, QStringLiteral("5201"));
        QVERIFY(waitLoaded(s));
        s.login = QStringLiteral("first-user");
        s.password = QStringLiteral("first-pw");
        s.savePwd = true;
        s.saveLogin();
        bool ok = false;
        QVERIFY(waitSaved(s, &ok) && ok);
    }
    {
        // Same file, another system user: neither the login nor the password comes back.
        TnSettings other(nullptr, QStringLiteral("5202"));
        QVERIFY(waitLoaded(other));
        QVERIFY(other.login != QStringLiteral("first-user"));
        QVERIFY(other.password.isEmpty());
        other.login = QStringLiteral("second-user");
        other.password = QStringLiteral("second-pw");
        // savePwd is not set here: it was read as true from the save_pwd key the first user left
        // in the shared file, which is why second-pw is stored.
        other.saveLogin();
        bool ok = false;
        QVERIFY(waitSaved(other, &ok) && ok);
    }
    TnSettings second(nullptr, QStringLiteral("5202"));
    QVERIFY(waitLoaded(second));
    QCOMPARE(second.login, QStringLiteral("second-user"));
    QCOMPARE(second.password, QStringLiteral("second-pw"));

    // The first user's secret entry is untouched; its login was overwritten in the file.
    TnSettings first(nullptr, QStringLiteral("5201"));
    QVERIFY(waitLoaded(first));
    // The store has one entry per user id, while the file has a single data1 that the last saver
    // owns. User 5201 therefore gets the password back but not the login.
    QCOMPARE(first.password, QStringLiteral("first-pw"));
    QVERIFY(first.login != QStringLiteral("second-user"));
}

void TestTnSettings::olderFilePasswordMoves()
{
    if (!haveBus())
        QSKIP("needs a session bus with a secret store (scripts/test.sh runs one)");
    const TnKeys k = testKeys();
    {
        QSettings s(settingsFile(), QSettings::IniFormat);
        // Builds the older layout by hand, with login and password both in the file. The user id
        // is appended to the key text, so the key here ends in "5301" and another id could not
        // read the values.
        s.setValue("data1", encryptText(QStringLiteral("old-user"), k.loginKeyText + "5301"));
        s.setValue("data2", encryptText(QStringLiteral("old-pw"), k.passwordKeyText + "5301"));
        s.setValue("save_pwd", true);
    }
    {
        TnSettings s(nullptr, QStringLiteral("5301"));
        // No waitLoaded() before these checks: both values are decrypted, and data2 is removed,
        // while the object is being constructed.
        QCOMPARE(s.login, QStringLiteral("old-user"));
        QCOMPARE(s.password, QStringLiteral("old-pw"));
        QVERIFY(!fileKeys().contains("data2"));
        bool ok = false;
        // saveLogin() was not called, so this signal comes from the save that moving the password
        // started by itself.
        QVERIFY(waitSaved(s, &ok) && ok);
    }
    TnSettings back(nullptr, QStringLiteral("5301"));
    QVERIFY(waitLoaded(back));
    QCOMPARE(back.password, QStringLiteral("old-pw"));
}

void TestTnSettings::noSecretStore()
{
    QTemporaryDir childDir;
    QTemporaryDir runtimeDir;
    QVERIFY(childDir.isValid() && runtimeDir.isValid());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Clearing the address alone is not enough: D-Bus can also find a bus through the X display or
    // a socket in XDG_RUNTIME_DIR, so those are removed or pointed at an empty directory.
    env.remove("DBUS_SESSION_BUS_ADDRESS");
    env.remove("DISPLAY");
    env.remove("WAYLAND_DISPLAY");
    env.insert("XDG_RUNTIME_DIR", runtimeDir.path());
    env.insert("TN_NOSTORE_CHILD", "1");
    env.insert("TN_CHILD_SETTINGS_DIR", childDir.path());

    QProcess child;
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(), QStringList());
    QVERIFY(child.waitForFinished(40000));
    const QByteArray out = child.readAllStandardOutput();
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QVERIFY2(child.exitCode() == 0, child.readAllStandardError().constData());
    // Some systems may still offer a store without a bus. That is a skip, as the condition under
    // test could not be created.
    if (out.contains("available=1"))
        QSKIP("a secret store answered without a session bus; cannot show the no-store case here");
    QCOMPARE(out.trimmed(), QByteArray("available=0 saved=0"));

    // The child runs the same main(), so its organization and application names match and give
    // <childDir>/TarnexTest/<application>.ini.
    const QString file = childDir.filePath(QStringLiteral("%1/%2.ini").arg(QLatin1String(kOrg),
                                                                         QCoreApplication::applicationName()));
    QFile f(file);
    QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(file));
    const QByteArray raw = f.readAll();
    QVERIFY(!raw.contains("nostore-Pa55"));
    // The password must not fall back to the file in the older encrypted form either, which would
    // be the password key text plus the child's id 7001.
    QVERIFY(!raw.contains(encryptText(QStringLiteral("nostore-Pa55"),
                                      testKeys().passwordKeyText + "7001").toLatin1()));
    QSettings s(file, QSettings::IniFormat);
    QStringList keys = s.allKeys();
    keys.sort();
    // A failed password save does not stop the rest: the login, auto_run and save_pwd are still
    // written.
    QCOMPARE(keys, (QStringList{"auto_run", "data1", "save_pwd"}));
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QString::fromLatin1(kOrg));
    // Checked before any test runs, since the child would otherwise run the whole suite and start
    // children of its own. It comes after the names are set because the settings path is built
    // from them.
    if (qEnvironmentVariableIsSet("TN_NOSTORE_CHILD"))
        return runNoStoreChild();
    TestTnSettings tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_tnsettings.moc"
