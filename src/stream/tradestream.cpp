/*
 * Keeps one TLS socket per data-server port and turns the text lines it delivers into trade prints
 * and DoM books. A link is opened by the first SubsTrade for its port, sends the logon line once
 * encrypted, and counts as logged in after the server's challenge is answered; resubscribe then
 * requests what `symbols` holds for that port. Incoming lines go from on_ReadyRead through
 * lineProc to TradeProc or DoMProc, which update the SymbolStream and call the hub's hooks. Socket
 * failures merely mark the link as dropped, so CheckConnections has to be called regularly for
 * reconnects, pings and DoM refreshes to happen.
 */
#include "stream/tradestream.h"

#include "stream/dombook.h"
#include "stream/pricestattable.h"
#include "stream/symbolstream.h"
#include "app/tnkeys.h"
#include "stream/tradeinfo.h"
#include "stream/wirenumbers.h"

#include <QCryptographicHash>
#include <QLoggingCategory>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QVariant>

#include <limits>

Q_LOGGING_CATEGORY(lcStream, "tarnex.stream")

namespace {

constexpr QChar FieldSep(0x0001);
constexpr QChar ValueSep(0x0002);
// Dynamic socket property holding the port; findLink uses it to get from a signal's sender back to
// its link.
constexpr char PortProperty[] = "sport";
constexpr int ConnectTimeoutSec = 9;
constexpr int SilenceSec = 90;
constexpr int PingSec = 9;
constexpr int DomRefreshSec = 599;
// Longest pause since the last trade line or ping that resubscribe bridges with a history request;
// after a longer one it asks the hub to reload the instrument.
constexpr int RecentSec = 300;
constexpr int DuplicateWindowSec = 200;

// The fixed column positions read by parseDateTime follow this same layout.
const QString TimeFormat = QStringLiteral("MM/dd/yyyy hh:mm:ss.zzz");

// Both characters have a meaning inside a line, so text from the settings must not carry them into
// one.
QString removeSeparators(QString text)
{
    text.remove(FieldSep);
    text.remove(ValueSep);
    return text;
}

// A number outside the int range yields the fallback instead of wrapping: "3000000000" with
// fallback 0 gives 0.
int intOr(QStringView field, int fallback)
{
    qint64 v = 0;
    if (plainInt(field, v))
        return v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max()
                ? int(v) : fallback;
    bool ok = false;
    const int r = field.toInt(&ok);
    return ok ? r : fallback;
}

qint64 int64Or(QStringView field, qint64 fallback)
{
    qint64 v = 0;
    if (plainInt(field, v))
        return v;
    bool ok = false;
    const qint64 r = field.toLongLong(&ok);
    return ok ? r : fallback;
}

double doubleOr(QStringView field, double fallback)
{
    double v = 0;
    if (plainDouble(field, v))
        return v;
    bool ok = false;
    const double r = field.toDouble(&ok);
    return ok ? r : fallback;
}

// Digits at a fixed position; a missing or unreadable group counts as 0.
int digitsAt(QStringView text, qsizetype pos, qsizetype len)
{
    if (pos >= text.size())
        return 0;
    return intOr(text.mid(pos, len), 0);
}

// The instrument id of a line's id field: cut at a ":" that is not the first character.
int idOf(QStringView field)
{
    // "123:X" gives 123. With the colon in front, as in ":5", the field stays whole, is not a
    // number and gives 0.
    const qsizetype colon = field.indexOf(QLatin1Char(':'));
    if (colon > 0)
        field = field.left(colon);
    return intOr(field, 0);
}

} // namespace

TradeStream::TradeStream(QObject *parent, QObject *data)
    : QObject(parent), data(data)
{
    // Starts the DoM refresh interval now, so the first watchdog run does not refresh at once.
    domRefreshTime = nowUtc();
}

TradeStream::~TradeStream()
{
    // Sockets are created without a parent, so they are deleted here. Disconnecting first keeps a
    // signal raised during the deletion from reaching this half-destroyed object.
    for (StreamItem *link : std::as_const(links)) {
        if (link->socket) {
            link->socket->disconnect(this);
            delete link->socket;
        }
        delete link;
    }
    // The instruments in `symbols` are owned here too, although the hub registers them.
    qDeleteAll(symbols);
}

void TradeStream::setLogin(const QString &login)
{
    m_login = removeSeparators(login);
}

void TradeStream::setCaFile(const QString &path)
{
    // Each call replaces the earlier certificates, and an empty path removes them. Sockets already
    // open keep their configuration; the next Connect picks up the change.
    m_caCertificates.clear();
    if (path.isEmpty())
        return;
    m_caCertificates = QSslCertificate::fromPath(path);
    if (m_caCertificates.isEmpty())
        qCWarning(lcStream) << "No CA certificate read from" << path;
}

void TradeStream::setClock(std::function<QDateTime()> clock)
{
    m_clock = std::move(clock);
    // Restarted with the new clock, because a refresh time taken from the old one would give a
    // meaningless interval.
    domRefreshTime = nowUtc();
}

QDateTime TradeStream::nowUtc() const
{
    return m_clock ? m_clock() : QDateTime::currentDateTimeUtc();
}

bool TradeStream::isClosing() const
{
    return m_hooks.closing && m_hooks.closing();
}

bool TradeStream::isLoggedOn() const
{
    return !m_hooks.loggedOn || m_hooks.loggedOn();
}

StreamItem *TradeStream::findLink(QObject *socket) const
{
    if (!socket)
        return nullptr;
    const QVariant port = socket->property(PortProperty);
    if (!port.isValid())
        return nullptr;
    StreamItem *link = links.value(quint16(port.toUInt()), nullptr);
    // The port alone is not enough: after a reconnect, a late signal from the replaced socket
    // still carries the same port and must not change the new connection's state.
    return link && link->socket == socket ? link : nullptr;
}

// ---- Subscriptions ----

void TradeStream::SubsTrade(int id, quint16 port, const QDateTime &historyStart)
{
    if (StreamItem *link = links.value(port, nullptr)) {
        // Nothing is queued here. Once the challenge is answered, resubscribe requests the
        // instruments found in `symbols`, so the caller must have registered this one there.
        if (!link->loggedIn)
            return;
        QString line = QString::number(id);
        if (historyStart.isValid())
            line += QStringLiteral("RH") + historyStart.toUTC().toString(TimeFormat);
        SendData(line, link);
        return;
    }
    const QStringList hosts = m_hooks.hostsForPort ? m_hooks.hostsForPort(port) : QStringList();
    if (hosts.isEmpty()) {
        qCWarning(lcStream).noquote() << QStringLiteral("Sourcer not found. Port=%1, id=%2").arg(port).arg(id);
        return;
    }
    auto *link = new StreamItem;
    link->port = port;
    link->hosts = hosts;
    // Stored before connecting, so that if Connect returns early because of closing, the link is
    // still there for a later watchdog run.
    links.insert(port, link);
    Connect(link);
}

void TradeStream::UnSubsTrade(int id, quint16 port)
{
    StreamItem *link = links.value(port, nullptr);
    if (link && link->loggedIn)
        SendData(QStringLiteral("U") + QString::number(id), link);
}

void TradeStream::SubsDoM(int id, quint16 port)
{
    // Without a logged-in link the request is dropped; resubscribe sends it later if the symbol's
    // domSubscribed flag is set.
    StreamItem *link = links.value(port, nullptr);
    if (!link || !link->loggedIn)
        return;
    SendData(QStringLiteral("D") + QString::number(id), link);
    SendData(QStringLiteral("subs_dom") + FieldSep + QString::number(id), link);
}

void TradeStream::UnSubsDoM(int id, quint16 port)
{
    StreamItem *link = links.value(port, nullptr);
    if (link && link->loggedIn)
        SendData(QStringLiteral("DU") + QString::number(id), link);
}

bool TradeStream::isLinkReady(quint16 port) const
{
    const StreamItem *link = links.value(port, nullptr);
    return link && link->ready;
}

void TradeStream::AbortAll()
{
    for (StreamItem *link : std::as_const(links)) {
        if (link->socket)
            link->socket->abort();
        // Tells the next resubscribe to send plain subscriptions, with neither a history request
        // nor a reload. answerChallenge clears it after that one use.
        link->resumed = true;
    }
}

// ---- Link ----

void TradeStream::Connect(StreamItem *link)
{
    if (isClosing())
        return;
    if (link->socket) {
        // A socket still connecting, connected or closing is left alone; callers that want a new
        // one must abort it first.
        if (link->socket->state() != QAbstractSocket::UnconnectedState)
            return;
        // Cuts its signals before letting go of it. The deletion is deferred because this may run
        // while one of the socket's own signals is being handled.
        link->socket->disconnect();
        link->socket->deleteLater();
        link->socket = nullptr;
    }
    // After a successful logon the same host is tried once more; if that attempt brings no
    // challenge, the next one moves on. With three hosts, index 2 becomes 3 and wraps to 0.
    if (link->sameHostNext)
        link->sameHostNext = false;
    else
        ++link->hostIndex;
    if (link->hostIndex >= link->hosts.size())
        link->hostIndex = 0;

    auto *socket = new QSslSocket;
    // Qt's default verification of chain and host name; the settings may add a CA.
    QSslConfiguration config = QSslConfiguration::defaultConfiguration();
    if (!m_caCertificates.isEmpty())
        config.addCaCertificates(m_caCertificates);
    socket->setSslConfiguration(config);
    socket->setProperty(PortProperty, uint(link->port));
    // The encrypted signal, not connected, starts the logon, so the login name is not sent before
    // the TLS handshake is complete.
    connect(socket, &QSslSocket::encrypted, this, &TradeStream::on_Connected);
    connect(socket, &QSslSocket::disconnected, this, &TradeStream::on_Disconnected);
    connect(socket, &QSslSocket::readyRead, this, &TradeStream::on_ReadyRead);
    connect(socket, &QSslSocket::errorOccurred, this, &TradeStream::on_Error);
    connect(socket, &QSslSocket::sslErrors, this, &TradeStream::on_SocketSSLErrors);
    link->socket = socket;
    link->connectStart = nowUtc();
    // Stays set until the handshake ends or the link fails, so the watchdog's timeout covers both
    // the TCP connect and TLS.
    link->connectPending = true;
    link->dropped = false;
    link->loggedIn = false;
    // Goes through nowUtc, so a clock set with setClock also applies to the reading of frames.
    link->readState.clock = [this] { return nowUtc().toSecsSinceEpoch(); };
    socket->connectToHostEncrypted(link->hosts.at(link->hostIndex), link->port,
                                   QIODevice::ReadWrite, QAbstractSocket::AnyIPProtocol);
}

void TradeStream::on_Connected()
{
    auto *socket = qobject_cast<QSslSocket *>(sender());
    if (!socket)
        return;
    TnBaseUtils::setSocketKeepAlive(socket);
    StreamItem *link = findLink(socket);
    if (!link)
        return;
    qCDebug(lcStream).noquote() << QStringLiteral("TNL: Host=%1, Port=%2")
                                           .arg(link->hosts.value(link->hostIndex))
                                           .arg(link->port);
    const QDateTime now = nowUtc();
    link->connectPending = false;
    // Drops what an earlier connection left of an unfinished frame; otherwise the new stream would
    // be read from the wrong place.
    link->readState.reset();
    link->readState.errorText.clear();
    link->lastReceive = now;
    // Backdated so that the next watchdog run sends a ping.
    link->lastSend = now.addSecs(-10);
    link->loggedIn = false;
    SendData(QStringLiteral("L:") + m_login, link);
}

void TradeStream::SendData(const QString &text, StreamItem *link)
{
    // Lines for a link that is not connected are discarded, not kept. Callers rely on this and on
    // resubscribe, which rebuilds the requests after the next logon.
    if (!link || !link->socket || !link->socket->isValid()
        || link->socket->state() != QAbstractSocket::ConnectedState || text.isEmpty())
        return;
    QByteArray bytes = text.toUtf8();
    bytes.append('\n');
    if (TnBaseUtils::sendDataToSocket(link->socket, bytes, false))
        link->lastSend = nowUtc();
    else
        qCWarning(lcStream).noquote() << QStringLiteral("SocketSendData") << link->socket->errorString();
}

void TradeStream::on_ReadyRead()
{
    if (isClosing() || !isLoggedOn())
        return;
    auto *socket = qobject_cast<QSslSocket *>(sender());
    StreamItem *link = findLink(socket);
    if (!link)
        return;
    // One readyRead may stand for several frames, so reading goes on until the bytes run out, the
    // reader returns false or a handler replaces the socket.
    while (link->socket == socket && socket->bytesAvailable() > 0) {
        QString text;
        if (!TnBaseUtils::readDataFromSocket(socket, link->readState, text)) {
            // Without the error flag there is simply no text to deliver yet; the state kept in the
            // link carries over to the next readyRead. With it the stream can't be continued, so
            // the socket is aborted and the watchdog reconnects.
            if (link->readState.errorFlag) {
                qCDebug(lcStream) << link->readState.errorText;
                socket->abort();
            }
            return;
        }
        const QList<QStringView> lines = QStringView(text).split(QLatin1Char('\n'),
                                                                 Qt::SkipEmptyParts);
        if (lines.isEmpty())
            continue;
        link->lastReceive = nowUtc();
        // The lines are views into `text` and die with it at the end of this pass, so handlers
        // must copy what they want to keep.
        for (const QStringView &line : lines) {
            lineProc(link, line);
            // A handler may have aborted or replaced the socket.
            if (link->socket != socket)
                return;
        }
    }
}

void TradeStream::lineProc(StreamItem *link, QStringView line)
{
    if (line == QLatin1String("ping")) {
        // Pings and trade lines move lastData, DoM and challenge lines do not. resubscribe
        // measures from it how long the trade stream was interrupted.
        link->lastData = nowUtc();
        return;
    }
    // Needs a non-empty line, which SkipEmptyParts in on_ReadyRead provides.
    const QChar first = line.at(0);
    if (first == QLatin1Char('D')) {
        DoMProc(line);
    } else if (first == QLatin1Char('R')) {
        answerChallenge(link, line);
    } else {
        link->lastData = nowUtc();
        TradeProc(line);
    }
}

QString TradeStream::challengeAnswer(const QString &line, const QString &head, const QString &tail)
{
    // The hash covers the complete challenge line, its leading "R" included, between head and
    // tail. SHA-1 gives 20 bytes, hence 40 hex digits.
    QByteArray bytes = head.toLatin1();
    bytes += line.toUtf8();
    bytes += tail.toLatin1();
    return QStringLiteral("R")
            + QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex().toUpper());
}

void TradeStream::answerChallenge(StreamItem *link, QStringView line)
{
    const TnKeys keys = TnKeys::get();
    // The answer has to go out before the subscriptions that resubscribe sends on the same socket.
    SendData(challengeAnswer(line.toString(), keys.streamChallengeHead, keys.streamChallengeTail),
             link);
    link->ready = true;
    link->sameHostNext = true;
    link->loggedIn = true;
    resubscribe(link);
    // Cleared after resubscribe, which still reads it.
    link->resumed = false;
    if (m_hooks.connectState)
        m_hooks.connectState();
}

void TradeStream::resubscribe(StreamItem *link)
{
    const QDateTime now = nowUtc();
    // Three cases follow for an instrument with prints already seen: after a short gap its line
    // asks for history from the last seen time; after a long gap it is subscribed plainly and
    // reloaded by the hub; after AbortAll it is subscribed plainly and nothing more.
    const bool recent = link->lastData.isValid() && link->lastData.secsTo(now) <= RecentSec
            && !link->resumed;
    QString text;
    QList<int> reload;
    for (auto it = symbols.cbegin(); it != symbols.cend(); ++it) {
        const SymbolStream *sym = it.value();
        if (sym->port != link->port)
            continue;
        const QString id = QString::number(it.key());
        text += id;
        if (sym->seenTradeId > 0) {
            if (recent)
                text += QStringLiteral("RH") + sym->seenTime.toUTC().toString(TimeFormat);
            else if (!link->resumed)
                reload.append(it.key());
        }
        text += QLatin1Char('\n');
        if (sym->domSubscribed)
            text += QStringLiteral("D") + id + QLatin1Char('\n') + QStringLiteral("subs_dom")
                    + FieldSep + id + QLatin1Char('\n');
    }
    if (!text.isEmpty())
        SendData(text, link);
    if (m_hooks.reloadMarketData) {
        // Called after the loop over `symbols`, so a hook that adds or removes instruments does
        // not disturb the iteration.
        for (int id : std::as_const(reload))
            m_hooks.reloadMarketData(id);
    }
}

void TradeStream::CheckConnections()
{
    if (isClosing() || (m_hooks.suspended && m_hooks.suspended()))
        return;
    const QDateTime now = nowUtc();
    const bool domRefresh = domRefreshTime.secsTo(now) > DomRefreshSec;
    // Set once before the loop, so that one due refresh reaches all links in this run and not just
    // the first.
    if (domRefresh)
        domRefreshTime = now;
    for (StreamItem *link : std::as_const(links)) {
        // Whole seconds are compared with "greater than", so an attempt is given up from the tenth
        // second on. The flag is cleared first because Connect may return without starting a new
        // attempt.
        if (link->connectPending && link->connectStart.secsTo(now) > ConnectTimeoutSec) {
            link->connectPending = false;
            if (link->socket)
                link->socket->abort();
            Connect(link);
            continue;
        }
        QSslSocket *socket = link->socket;
        if (!socket || !socket->isValid() || socket->state() == QAbstractSocket::UnconnectedState
            || link->dropped) {
            // A dropped socket that is not closed yet goes now, so a new one can be made.
            if (socket && socket->state() != QAbstractSocket::UnconnectedState)
                socket->abort();
            // Gives the new connection a full silence period; the old receive time could otherwise
            // get it aborted before its first line.
            link->lastReceive = now;
            Connect(link);
        } else if (link->lastReceive.secsTo(now) < SilenceSec) {
            if (link->lastSend.secsTo(now) > PingSec) {
                // Set even if the send fails, so a failing link is pinged at the normal interval
                // and not on each run.
                link->lastSend = now;
                SendData(QStringLiteral("ping"), link);
            }
        } else {
            qCDebug(lcStream) << "No data for" << link->lastReceive.secsTo(now) << "s, port"
                              << link->port;
            // No reconnect here: the abort leaves the socket unconnected, and the next run takes
            // the branch above.
            socket->abort();
        }
        if (domRefresh) {
            QString text;
            for (auto it = symbols.cbegin(); it != symbols.cend(); ++it) {
                if (it.value()->port == link->port && it.value()->domSubscribed)
                    text += QStringLiteral("subs_dom") + FieldSep + QString::number(it.key())
                            + QLatin1Char('\n');
            }
            // A link that was just reconnected is not yet in the connected state, so SendData
            // discards this text; its logon subscribes the books anyway.
            if (!text.isEmpty())
                SendData(text, link);
        }
    }
}

void TradeStream::on_Disconnected()
{
    DisconnectedProc(sender());
}

void TradeStream::on_Error(QAbstractSocket::SocketError error)
{
    Q_UNUSED(error)
    DisconnectedProc(sender());
}

void TradeStream::DisconnectedProc(QObject *socket)
{
    // Runs for errors as well as for the close, so possibly twice for one failure; the flags end
    // up the same. Reconnecting is left to the watchdog, which keeps the socket from being
    // replaced inside its own signal.
    if (isClosing())
        return;
    StreamItem *link = findLink(socket);
    if (!link)
        return;
    qCDebug(lcStream).noquote() << QStringLiteral("TNL: Host=%1, Port=%2")
                                           .arg(link->hosts.value(link->hostIndex))
                                           .arg(link->port);
    link->ready = false;
    link->connectPending = false;
    link->dropped = true;
    if (m_hooks.connectState)
        m_hooks.connectState();
}

void TradeStream::on_SocketSSLErrors(const QList<QSslError> &error)
{
    // Logs and nothing else. As ignoreSslErrors is not called, Qt ends the handshake and the link
    // fails through the usual error path.
    for (const QSslError &e : error)
        qCDebug(lcStream) << e.errorString();
}

// ---- Lines ----

QDateTime TradeStream::parseDateTime(QStringView text)
{
    const int month = digitsAt(text, 0, 2);
    const int day = digitsAt(text, 3, 2);
    const int year = digitsAt(text, 6, 4);
    int hour = 0, minute = 0, second = 0, ms = 0;
    if (text.size() >= 17) {
        hour = digitsAt(text, 11, 2);
        minute = digitsAt(text, 14, 2);
        second = digitsAt(text, 17, 2);
    }
    if (text.size() > 21)
        ms = digitsAt(text, 20, 3);
    // Unreadable digits were read as 0, so a bad month or day is caught here and gives an invalid
    // QDateTime, while a bad hour or minute passes as 0.
    if (!QDate::isValid(year, month, day) || !QTime::isValid(hour, minute, second, ms))
        return QDateTime();
    // 2440588 is the Julian day of 1970-01-01, so this counts days since the epoch. "01/02/1970
    // 00:00:01.500" gives 1 day and 86401500 ms.
    const qint64 days = QDate(year, month, day).toJulianDay() - 2440588;
    const qint64 msecs = days * 86400000 + ((hour * 60 + minute) * 60 + second) * 1000LL + ms;
    return QDateTime::fromMSecsSinceEpoch(msecs, Qt::UTC);
}

void TradeStream::TradeProc(QStringView line)
{
    QStringView f[30];
    qsizetype count = 0;
    qsizetype start = 0;
    for (;;) {
        const qsizetype sep = line.indexOf(FieldSep, start);
        // Tested before storing, so the array is not overrun: exactly 30 fields pass, and a
        // separator after the 30th leads to this exit.
        if (count == 30) {
            qCInfo(lcStream) << "Trade line of more than 30 fields skipped";
            return;
        }
        if (sep < 0) {
            f[count++] = line.mid(start);
            break;
        }
        f[count++] = line.mid(start, sep - start);
        start = sep + 1;
    }
    if (count < 5) {
        qCInfo(lcStream) << "Trade line of" << count << "fields skipped";
        return;
    }

    TradeInfo trade;
    QStringView idField = f[0];
    if (idField.startsWith(QLatin1Char('H'))) {
        trade.isHistory = true;
        idField = idField.mid(1);
    }
    trade.id = idOf(idField);
    // Looked up before the other fields are parsed, so lines for unregistered instruments cost
    // little.
    SymbolStream *sym = symbols.value(trade.id, nullptr);
    if (!sym)
        return;
    trade.price = doubleOr(f[1], 0);
    trade.time = parseDateTime(f[2]);
    trade.volume = intOr(f[3], 0);
    trade.tradeId = int64Or(f[4], 0);
    if (count > 5)
        trade.hidden = intOr(f[5], 0);
    if (count > 6)
        trade.tickSide = intOr(f[6], 0);
    if (count > 7)
        trade.aggressorSide = intOr(f[7], 0);
    if (count > 8)
        trade.refTradeId = int64Or(f[8], -1);
    // Bid and ask are taken as a pair; in a shorter line both stay NaN, which marks them as
    // unknown.
    if (count >= 11) {
        const double nan = std::numeric_limits<double>::quiet_NaN();
        trade.bid = doubleOr(f[9], nan);
        trade.ask = doubleOr(f[10], nan);
    }
    if (count >= 12)
        trade.openInterest = intOr(f[11], -1);
    if (count >= 13)
        trade.marketCenter = intOr(f[12], -1);
    // Sizes are kept at 0 unless both quotes were readable, so a size does not appear without its
    // price.
    if (count >= 15 && !std::isnan(trade.bid) && !std::isnan(trade.ask)) {
        trade.bidSize = intOr(f[13], 0);
        trade.askSize = intOr(f[14], 0);
    }
    if (count >= 16)
        trade.totalVolume = int64Or(f[15], -1);

    bool becomesLast = true;
    // With print 100 at 10:00:05 as the last seen, history print 90 at 10:00:05 is dropped as
    // known, while print 90 at 10:00:01 passes as a gap filler.
    if (trade.isHistory) {
        // Measured against every print seen, hidden ones too: a replay brings them again.
        if (trade.tradeId <= sym->seenTradeId && !(trade.time < sym->seenTime))
            return;
        // An earlier history print fills a gap; it must not move the last trade back, or
        // the prints after it would pass the history rule again.
        becomesLast = trade.tradeId > sym->lastTradeId;
    } else if (sym->lastTradeId != 0 && trade.refTradeId != -1
               && trade.refTradeId != sym->lastTradeId && trade.refTradeId > 0
               && trade.refTradeId < sym->lastTradeId && trade.time <= sym->lastTime
               && qAbs(trade.time.secsTo(sym->lastTime)) < DuplicateWindowSec) {
        return;
    }

    // Hidden prints are marked as seen too, but they skip the last trade and the price statistics
    // below and still reach the hook.
    sym->markSeen(trade);
    if (!trade.hidden) {
        // Read before setLastTrade overwrites it; the statistics need the price that preceded this
        // print.
        const double prev = sym->lastPrice;
        if (becomesLast)
            sym->setLastTrade(trade);
        if (sym->withDom)
            addTradeToStream(trade, sym->prices, sym->stepPrices, sym->tickSize, prev);
    }
    if (m_hooks.newTrade)
        m_hooks.newTrade(trade);
}

void TradeStream::DoMProc(QStringView line)
{
    const QList<QStringView> f = line.split(FieldSep);
    if (f.size() != 5) {
        qCInfo(lcStream) << "DoM line of" << f.size() << "fields skipped";
        return;
    }
    SymbolStream *sym = symbols.value(idOf(f.at(1)), nullptr);
    // Lines may still arrive after an unsubscribe; they must not change a book that is no longer
    // wanted.
    if (!sym || !sym->domSubscribed)
        return;
    sym->domTime = parseDateTime(f.at(2));
    // The history pointer is null unless the symbol keeps one. The server's time and the local
    // clock are passed separately.
    updateDoMBook(f.at(3).toString(), f.at(4).toString(), sym->tickSize, sym->book,
                  sym->stepBooks, sym->keepDomHistory ? &sym->domHistory : nullptr, sym->domTime,
                  nowUtc().toMSecsSinceEpoch());
    // The hook gets just the id; the book and its time can be fetched with getDoMLevel.
    if (m_hooks.newDoM)
        m_hooks.newDoM(idOf(f.at(1)));
}

// ---- Statistics ----

PriceStatTable *TradeStream::getPriceStat(int id, double step)
{
    SymbolStream *sym = symbols.value(id, nullptr);
    // Callers must expect null for an instrument that is not registered.
    if (!sym)
        return nullptr;
    return findOrAddPriceLevel(sym->prices, sym->stepPrices, step, sym->tickSize);
}

DoMBook *TradeStream::getDoMLevel(int id, QDateTime &domTime, double step)
{
    SymbolStream *sym = symbols.value(id, nullptr);
    if (!sym)
        return nullptr;
    // Written only for a known instrument; on a null return the caller's value is unchanged.
    domTime = sym->domTime;
    return findDoMLevel(sym->book, sym->stepBooks, step, sym->tickSize);
}
