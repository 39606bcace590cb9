#ifndef TNUTILS_H
#define TNUTILS_H

#include <QByteArray>
#include <QColor>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>

class QJsonValue;

#include <atomic>
#include <functional>
#include <mutex>

class QJsonArray;
class QJsonObject;
class QSslSocket;
class QTcpSocket;
class TnMessage;

// One backend host and its last probe result.
struct ServerState
{
    QString host;
    int probePort = 0;      // port of the probe exchange for this host
    qint64 latency = 0;     // ms from "REQ" to the reply line of the last probe
    bool isOk = false;      // answered the last probe
};

// The program's toolbox: the backend host probe, the one place where JSON payloads are
// parsed and written, the colour text form ("#rrggbb", "transparent", "invalid"), the
// blocking exchanges with the backend and a few platform queries.
class TnUtils : public QObject
{
    Q_OBJECT
public:
    // Bounds of the probe in ms; tests shorten them.
    struct ProbeTimings
    {
        int connectMs = 4000;
        int lineMs = 4999;
        int stepMs = 10;
        int goodEnoughMs = 15;
    };

    // Takes the host list and probe port from a TnSettings child of the parent (the hub
    // builds its settings first) and connects the sleep/wake report to the parent's
    // on_SystemSuspend/on_SystemResume where it has them.
    explicit TnUtils(QObject *parent = nullptr);

    // Entries "host", "host:port" or "[v6]:port"; without a port the entry uses `port`.
    // Not while a probe runs.
    void setServerHosts(const QStringList &entries, int port);

    // The probe; runs on a pool thread (blocks for seconds per host), never on the GUI thread.
    void checkServerState();
    // GUI thread: drops a result older than 300 s.
    void expireServerState();

    QList<ServerState> serverStateList;   // answering hosts, fastest first
    QList<ServerState> serverList;        // configured hosts, in probe order
    std::mutex serverMutex;               // guards both lists
    QDateTime serverStateTime;            // end of the last probe (UTC)
    std::atomic<bool> serverStateReady {false};
    std::atomic<bool> serverStateBusy {false};

    ProbeTimings probeTimings;
    // Monotonic ms for the probe's stopwatch; empty: the steady clock.
    std::function<qint64()> probeClock;
    // Current UTC time; empty: the system clock.
    std::function<QDateTime()> utcClock;

    // False for texts shorter than two bytes, for invalid JSON (parser error logged)
    // and for a document of the other kind; *out is left unchanged then.
    static bool JsonToArray(const QByteArray &text, QJsonArray *out);
    static bool JsonToObject(const QByteArray &text, QJsonObject *out);
    static QByteArray ObjectToJson(const QJsonObject &obj);
    static QByteArray ArrayToJson(const QJsonArray &arr);
    // A JSON number, or a decimal text ("." or "," as separator); NaN for anything else.
    static double JsonToDouble(const QJsonValue &v);

    static QString ColorToStr(const QColor &c);
    static QColor StrToColor(const QString &s);
    // k limited to at most 1; each channel trunc(a*k + b*(1-k)) within 0..255; opaque.
    static QColor mixColors(const QColor &a, const QColor &b, double k);

    // Blocking exchanges on the GUI thread; timers and sockets go on, user input waits.
    // The socket belongs to the caller, who sets its TLS configuration.
    static bool connectSocketWait(QSslSocket *socket, const QString &host, int port);
    // Reads frames until a message of the type arrives or about 5 s pass.
    // clock: monotonic ms for the deadline; empty: the steady clock.
    static bool waitMessage(QTcpSocket *socket, int type, TnMessage *out,
                            const std::function<qint64()> &clock = {});
    // The authorisation code the backend sends first on a new connection; empty if none came.
    static QString waitAuthCode(QTcpSocket *socket, const std::function<qint64()> &clock = {});

    // The first of the two texts that localSoundUrl takes, else the built-in
    // notification sound.
    static QUrl getSoundUrl(const QString &first, const QString &second);
    // The text as a URL when it names a regular local audio file that acceptedSound
    // takes; else the empty URL.
    static QUrl localSoundUrl(const QString &text);
    // An alert sound as kept by the rule lists: empty, a qrc: URL or a local absolute
    // audio file URL; anything else is logged and gives the empty text.
    static QString acceptedSound(const QString &text);
    // SHA-256 (lower-case hex) of F1 + c + F2 + b + F3 + a in the local 8-bit encoding.
    static QString clientHash(const QString &a, const QString &b, const QString &c);
    static QString encryptStr(const QString &text, const QString &key);
    static QString decryptStr(const QString &text, const QString &key);
    static QString getUserId();
    static int physicalMemoryMB();

signals:
    // Once at the end of every probe, from the pool thread.
    void sig_CheckServerStateReady();

private:
    void probeHosts(int goodEnoughMs);
    bool probeHost(ServerState &entry);
    qint64 nowMs() const;
};

#endif // TNUTILS_H
