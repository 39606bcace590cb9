#ifndef TNKEYS_H
#define TNKEYS_H

#include <QString>
#include <QStringList>

class QSettings;

// Every fixed text and key shared with the servers, read from the settings group
// "Keys" with the build's placeholder values as defaults. Values are plain texts
// (the settings file is the configuration); nothing here is ever logged.
struct TnKeys
{
    quint64 builtInKey = 0;        // string cipher key of builtInDecrypt
    quint64 cacheKey = 0;          // string cipher key of the chart cache content
    QString logonKeyHead;          // 12 chars, before the auth code in the logon field key
    QString logonKeyTail;          // 14 chars, after it
    QStringList clientHashTexts;   // F1, F2, F3 of the client hash
    QString logWatchText;          // the log handler quits on a message holding it
    QString streamChallengeHead;   // 16 ASCII chars
    QString streamChallengeTail;   // 13 ASCII chars
    QStringList gatewaySalts;      // 10, 11 and 11 printable ASCII chars
    QString orderLogHead;          // 10 ASCII chars
    QString orderLogTail;          // 11 ASCII chars
    QString loginKeyText;          // 20 chars, saved login cipher
    QString passwordKeyText;       // 20 chars, only reads a password an older build left in the file
    QString updaterUser;           // 10 chars
    QString updaterPassword;       // 13 chars
    QString testLogin;             // the login offered the test systems; empty: none

    // Build defaults overridden by the group "Keys" of the given store; a value of
    // the wrong length is used but logged (by key name only).
    static TnKeys fromSettings(QSettings &store);
    static TnKeys defaults();

    // The process-wide record: loaded from the application's settings at first use,
    // replaced by set() (tests, the test peer). Safe from any thread.
    static TnKeys get();
    static void set(const TnKeys &keys);
    static void reload();
};

#endif // TNKEYS_H
