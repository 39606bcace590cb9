#include "app/tnutils.h"

#include "app/powernotifier.h"
#include "cache/qaesencryption.h"
#include "tnbaseutils.h"
#include "app/tnkeys.h"
#include "tnmessage.h"
#include "settings/tnsettings.h"

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QMutexLocker>
#include <QSslSocket>
#include <QThread>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <limits>
#include <memory>

#include <unistd.h>

Q_LOGGING_CATEGORY(lcUtils, "tarnex.utils")
Q_LOGGING_CATEGORY(lcProbe, "tarnex.probe")

namespace {

constexpr qint64 kExpireSeconds = 300;
constexpr int kConnectWaitMs = 5000;
constexpr qint64 kMessageWaitMs = 4999;
constexpr int kMessageStepMs = 50;

// False for a text too short to be JSON and for a parse error (error text in *error).
bool parseDoc(const QByteArray &text, QJsonDocument *doc, QString *error)
{
    if (text.size() < 2)
        return false;
    QJsonParseError err;
    *doc = QJsonDocument::fromJson(text, &err);
    if (err.error != QJsonParseError::NoError) {
        *error = err.errorString();
        return false;
    }
    return true;
}

qint64 steadyMs()
{
    static QElapsedTimer timer;
    static const bool started = (timer.start(), true);
    Q_UNUSED(started)
    return timer.elapsed();
}

// "host", "host:port", "[v6]" or "[v6]:port"; a bare IPv6 address has no port.
bool parseHostEntry(const QString &entry, int defaultPort, ServerState *out)
{
    QString host = entry;
    QString portText;
    if (entry.startsWith(QLatin1Char('['))) {
        const int close = entry.indexOf(QLatin1Char(']'));
        if (close < 0)
            return false;
        host = entry.mid(1, close - 1);
        const QString rest = entry.mid(close + 1);
        if (!rest.isEmpty()) {
            if (!rest.startsWith(QLatin1Char(':')))
                return false;
            portText = rest.mid(1);
        }
    } else if (entry.count(QLatin1Char(':')) == 1) {
        const int colon = entry.indexOf(QLatin1Char(':'));
        host = entry.left(colon);
        portText = entry.mid(colon + 1);
    }
    int port = defaultPort;
    if (!portText.isNull()) {
        bool ok = false;
        port = portText.toInt(&ok);
        if (!ok || port < 1 || port > 65535)
            return false;
    }
    if (host.isEmpty())
        return false;
    out->host = host;
    out->probePort = port;
    return true;
}

} // namespace

TnUtils::TnUtils(QObject *parent)
    : QObject(parent)
{
    if (parent) {
        if (auto *settings = parent->findChild<TnSettings *>(QString(), Qt::FindDirectChildrenOnly))
            setServerHosts(settings->backendHosts, settings->probePort);

        // By name: the hub's handlers live with the backend link.
        PowerNotifier *power = PowerNotifier::instance();
        const QMetaObject *meta = parent->metaObject();
        if (meta->indexOfSlot("on_SystemSuspend()") >= 0)
            connect(power, SIGNAL(SystemSleep()), parent, SLOT(on_SystemSuspend()));
        if (meta->indexOfSlot("on_SystemResume()") >= 0)
            connect(power, SIGNAL(SystemWake()), parent, SLOT(on_SystemResume()));
    }
}

void TnUtils::setServerHosts(const QStringList &entries, int port)
{
    QMutexLocker lock(&serverMutex);
    serverList.clear();
    for (const QString &raw : entries) {
        const QString entry = raw.trimmed();
        if (entry.isEmpty())
            continue;
        ServerState state;
        if (!parseHostEntry(entry, port, &state)) {
            qCWarning(lcProbe) << "Backend host entry left out, not host or host:port:" << entry;
            continue;
        }
        serverList.append(state);
    }
}

qint64 TnUtils::nowMs() const
{
    return probeClock ? probeClock() : steadyMs();
}

void TnUtils::checkServerState()
{
    QMutexLocker lock(&serverMutex);
    serverStateReady = false;
    serverStateBusy = true;
    QThread *thread = QThread::currentThread();
    thread->setPriority(QThread::TimeCriticalPriority);
    probeHosts(probeTimings.goodEnoughMs);
    thread->setPriority(QThread::NormalPriority);
    serverStateTime = utcClock ? utcClock() : QDateTime::currentDateTimeUtc();
    serverStateReady = true;
    serverStateBusy = false;
    qCInfo(lcProbe) << "Probe done," << serverStateList.size() << "of" << serverList.size()
                    << "hosts answered";
    emit sig_CheckServerStateReady();
}

void TnUtils::probeHosts(int goodEnoughMs)
{
    serverStateList.clear();
    for (ServerState &entry : serverList) {
        entry.isOk = false;
        entry.latency = 0;
    }

    qint64 best = 0;
    int answered = 0;
    for (ServerState &entry : serverList) {
        if (probeHost(entry)) {
            ++answered;
            if (best == 0 || entry.latency < best)
                best = entry.latency;
        }
        if (goodEnoughMs != 0 && answered >= 2 && best >= 1 && best <= goodEnoughMs)
            break;
    }

    for (const ServerState &entry : qAsConst(serverList)) {
        if (entry.isOk)
            serverStateList.append(entry);
    }
    std::stable_sort(serverStateList.begin(), serverStateList.end(),
                     [](const ServerState &a, const ServerState &b) { return a.latency < b.latency; });
}

// One host: connect, expect the line "on", send "REQ", time the reply line.
// The socket, timer and loops live on this pool thread and end with this call.
bool TnUtils::probeHost(ServerState &entry)
{
    // A name under "invalid" never resolves (a reserved domain): no lookup is sent out,
    // which on a slow resolver would hold the probe for its whole connect time.
    const QString host = entry.host.toLower();
    if (host == QLatin1String("invalid") || host.endsWith(QLatin1String(".invalid"))
        || host.endsWith(QLatin1String(".invalid."))) {
        qCInfo(lcProbe).noquote() << "Not probed, a reserved name that never resolves:"
                                  << entry.host;
        return false;
    }
    QTcpSocket socket;
    QTimer timer;
    timer.setSingleShot(true);
    socket.setSocketOption(QAbstractSocket::LowDelayOption, 1);

    {
        QEventLoop loop;
        connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
        connect(&socket, &QTcpSocket::connected, &loop, &QEventLoop::quit);
        connect(&socket, &QTcpSocket::errorOccurred, &loop, &QEventLoop::quit);
        timer.setInterval(probeTimings.connectMs);
        socket.connectToHost(entry.host, quint16(entry.probePort));
        timer.start();
        loop.exec();
        timer.stop();
    }
    if (!socket.isValid() || socket.state() != QAbstractSocket::ConnectedState)
        return false;

    QEventLoop loop;
    connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    connect(&socket, &QTcpSocket::readyRead, &loop, &QEventLoop::quit);
    timer.setInterval(probeTimings.stepMs);
    const auto waitLine = [&](qint64 start) {
        while (!socket.canReadLine() && nowMs() - start <= probeTimings.lineMs) {
            timer.start();
            loop.exec();
        }
        return socket.canReadLine();
    };

    bool ok = false;
    if (waitLine(nowMs())) {
        const QString greeting = QString::fromUtf8(socket.readLine()).trimmed();
        if (greeting == QLatin1String("on")) {
            // The stopwatch starts before the write, so the reply can never precede it.
            const qint64 start = nowMs();
            socket.write(QByteArrayLiteral("REQ\n"));
            socket.flush();
            if (waitLine(start)) {
                entry.latency = nowMs() - start;
                entry.isOk = true;
                ok = true;
            }
        }
    }
    timer.stop();
    socket.disconnect();
    if (socket.isValid())
        socket.close();
    return ok;
}

void TnUtils::expireServerState()
{
    if (!serverStateReady || !serverStateTime.isValid())
        return;
    const QDateTime now = utcClock ? utcClock() : QDateTime::currentDateTimeUtc();
    if (serverStateTime.secsTo(now) > kExpireSeconds)
        serverStateReady = false;
}

bool TnUtils::JsonToArray(const QByteArray &text, QJsonArray *out)
{
    QJsonDocument doc;
    QString error;
    if (!parseDoc(text, &doc, &error)) {
        if (!error.isEmpty())
            qCWarning(lcUtils).noquote() << error;
        return false;
    }
    if (!doc.isArray())
        return false;
    *out = doc.array();
    return true;
}

double TnUtils::JsonToDouble(const QJsonValue &v)
{
    if (v.isDouble())
        return v.toDouble();
    if (v.isString()) {
        QString text = v.toString().trimmed();
        text.replace(QLatin1Char(','), QLatin1Char('.'));
        bool ok = false;
        const double x = text.toDouble(&ok);
        if (ok)
            return x;
    }
    return std::numeric_limits<double>::quiet_NaN();
}

bool TnUtils::JsonToObject(const QByteArray &text, QJsonObject *out)
{
    QJsonDocument doc;
    QString error;
    if (!parseDoc(text, &doc, &error)) {
        if (!error.isEmpty())
            qCWarning(lcUtils).noquote() << error;
        return false;
    }
    if (!doc.isObject())
        return false;
    *out = doc.object();
    return true;
}

QByteArray TnUtils::ObjectToJson(const QJsonObject &obj)
{
    return QJsonDocument(obj).toJson(QJsonDocument::Compact);
}

QByteArray TnUtils::ArrayToJson(const QJsonArray &arr)
{
    return QJsonDocument(arr).toJson(QJsonDocument::Compact);
}

QString TnUtils::ColorToStr(const QColor &c)
{
    if (!c.isValid())
        return QStringLiteral("invalid");
    if (c == QColor(Qt::transparent))
        return QStringLiteral("transparent");
    return c.name(QColor::HexRgb);
}

QColor TnUtils::StrToColor(const QString &s)
{
    if (s.isEmpty() || s == QLatin1String("invalid"))
        return QColor();
    if (s == QLatin1String("transparent"))
        return QColor(Qt::transparent);
    QColor c;
    c.setNamedColor(s);
    return c;
}

QColor TnUtils::mixColors(const QColor &a, const QColor &b, double k)
{
    k = std::min(k, 1.0);
    // Without a lower limit on k a channel can leave 0..255; it is kept in range.
    const auto mix = [k](int x, int y) { return std::clamp(int(x * k + y * (1.0 - k)), 0, 255); };
    return QColor(mix(a.red(), b.red()), mix(a.green(), b.green()), mix(a.blue(), b.blue()), 255);
}

bool TnUtils::connectSocketWait(QSslSocket *socket, const QString &host, int port)
{
    if (!socket)
        return false;
    socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    {
        // The loop is the context of every connection below, so they end with it and
        // the caller's own connections to the socket stay.
        QEventLoop loop;
        QTimer timer;
        timer.setSingleShot(true);
        connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
        connect(socket, &QSslSocket::encrypted, &loop, &QEventLoop::quit);
        connect(socket, &QSslSocket::errorOccurred, &loop, &QEventLoop::quit);
        socket->connectToHostEncrypted(host, quint16(port));
        timer.start(kConnectWaitMs);
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    const bool ok = socket->isValid() && socket->state() == QAbstractSocket::ConnectedState
                    && socket->isEncrypted();
    if (!ok)
        qCInfo(lcUtils) << "No TLS connection to" << host << port << socket->errorString();
    return ok;
}

bool TnUtils::waitMessage(QTcpSocket *socket, int type, TnMessage *out,
                          const std::function<qint64()> &clock)
{
    if (!socket || !out)
        return false;
    const auto now = [&clock] { return clock ? clock() : steadyMs(); };
    const qint64 start = now();

    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    connect(socket, &QIODevice::readyRead, &loop, &QEventLoop::quit);

    FrameReadState state;
    // Every whole frame is examined: the wanted message may follow others in later frames.
    while (true) {
        QString text;
        while (TnBaseUtils::readDataFromSocket(socket, state, text)) {
            for (const QString &part : TnMessage::splitFrameText(text)) {
                QString error;
                if (out->parse(part, error) && out->type() == type)
                    return true;
            }
            text.clear();
        }
        if (state.errorFlag) {
            qCInfo(lcUtils) << "Waiting for message" << type << "ended:" << state.errorText;
            return false;
        }
        // Nothing more can arrive on a closed socket.
        if (now() - start > kMessageWaitMs
            || (socket->state() != QAbstractSocket::ConnectedState && socket->bytesAvailable() == 0))
            break;
        timer.start(kMessageStepMs);
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    qCInfo(lcUtils) << "No message" << type << "within" << kMessageWaitMs << "ms";
    return false;
}

QString TnUtils::waitAuthCode(QTcpSocket *socket, const std::function<qint64()> &clock)
{
    TnMessage message;
    QString code;
    if (waitMessage(socket, TnMessage::ocaAuthCode, &message, clock))
        message.getString(TnMessage::ocfText, code);
    return code;
}

QUrl TnUtils::getSoundUrl(const QString &first, const QString &second)
{
    for (const QString &text : {first, second}) {
        const QUrl url = localSoundUrl(text);
        if (!url.isEmpty())
            return url;
    }
    return QUrl(QStringLiteral("qrc:/img/notify.wav"));
}

QUrl TnUtils::localSoundUrl(const QString &text)
{
    if (text.isEmpty())
        return QUrl();
    const QUrl url(text);
    // Sounds come from rules, templates and backend parameters: a device, a folder or a
    // non-audio file must not reach the media back end.
    if (!url.isLocalFile() || acceptedSound(text).isEmpty())
        return QUrl();
    const QFileInfo info(url.toLocalFile());
    if (!info.isFile()) {
        qCWarning(lcUtils) << "Alert sound missing or not a regular file:" << text;
        return QUrl();
    }
    return url;
}

QString TnUtils::acceptedSound(const QString &text)
{
    if (text.isEmpty())
        return text;
    static const QStringList audio = {QStringLiteral("wav"), QStringLiteral("mp3"),
                                      QStringLiteral("ogg"), QStringLiteral("oga"),
                                      QStringLiteral("opus"), QStringLiteral("flac"),
                                      QStringLiteral("aif"), QStringLiteral("aiff"),
                                      QStringLiteral("m4a"), QStringLiteral("aac")};
    const QUrl url(text, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (url.isValid() && scheme == QLatin1String("qrc") && !url.path().isEmpty())
        return text;
    // Rules arrive with imported templates and saved sets: a bare path, a remote file or
    // a non-audio file is not taken.
    if (url.isValid() && scheme == QLatin1String("file") && url.host().isEmpty()
        && !url.hasQuery() && !url.hasFragment()) {
        const QString path = url.toLocalFile();
        if (QFileInfo(path).isAbsolute()
            && audio.contains(QFileInfo(path).suffix().toLower()))
            return text;
    }
    qCWarning(lcUtils) << "Alert sound not taken:" << text;
    return QString();
}

QString TnUtils::clientHash(const QString &a, const QString &b, const QString &c)
{
    const QStringList f = TnKeys::get().clientHashTexts;
    const auto text = [&f](int i) { return i < f.size() ? f.at(i) : QString(); };
    const QString plain = text(0) + c + text(1) + b + text(2) + a;
    return QString::fromLatin1(
        QCryptographicHash::hash(plain.toLocal8Bit(), QCryptographicHash::Sha256).toHex());
}

QString TnUtils::encryptStr(const QString &text, const QString &key)
{
    return encryptText(text, key);
}

QString TnUtils::decryptStr(const QString &text, const QString &key)
{
    return decryptText(text, key);
}

QString TnUtils::getUserId()
{
    return QString::number(::getuid());
}

int TnUtils::physicalMemoryMB()
{
    const long pages = ::sysconf(_SC_PHYS_PAGES);
    const long pageSize = ::sysconf(_SC_PAGESIZE);
    if (pages <= 0 || pageSize <= 0)
        return 0;
    return int((qint64(pages) * qint64(pageSize)) >> 20);
}
