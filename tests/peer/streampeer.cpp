#include "streampeer.h"

#include "testca.h"
#include "tnkeys.h"
#include "tradestream.h"

#include <QHostAddress>
#include <QLoggingCategory>
#include <QSslConfiguration>
#include <QSslServer>
#include <QSslSocket>

Q_LOGGING_CATEGORY(lcStreamPeer, "tarnex.peer.stream")

namespace {
constexpr QChar FieldSep(0x0001);
constexpr QChar ValueSep(0x0002);
}

StreamPeer::StreamPeer(QObject *parent)
    : QObject(parent), m_server(new QSslServer(this))
{
    connect(m_server, &QSslServer::pendingConnectionAvailable, this,
            &StreamPeer::acceptConnections);
}

StreamPeer::~StreamPeer()
{
    qDeleteAll(m_connections);
}

bool StreamPeer::listen(quint16 port)
{
    m_server->setSslConfiguration(TestCa::serverConfiguration(TestCa::Server));
    if (!m_server->listen(QHostAddress::LocalHost, port)) {
        qCWarning(lcStreamPeer) << "Cannot listen on port" << port << m_server->errorString();
        return false;
    }
    return true;
}

quint16 StreamPeer::port() const
{
    return m_server->serverPort();
}

void StreamPeer::addHistory(int id, const QDateTime &time, const QString &tradeLine)
{
    m_history[id].append({time, tradeLine});
}

QStringList StreamPeer::allLines() const
{
    QStringList lines;
    for (const Connection *c : m_connections)
        lines += c->lines;
    return lines;
}

void StreamPeer::acceptConnections()
{
    while (m_server->hasPendingConnections()) {
        auto *socket = qobject_cast<QSslSocket *>(m_server->nextPendingConnection());
        if (!socket)
            continue;
        auto *connection = new Connection;
        connection->socket = socket;
        socket->setParent(this);
        if (clock)
            connection->state.clock = clock;
        m_connections.append(connection);
        connect(socket, &QSslSocket::readyRead, this, [this, connection] { readFrames(connection); });
        QMetaObject::invokeMethod(this, [this, connection] { readFrames(connection); },
                                  Qt::QueuedConnection);
        emit accepted();
    }
}

void StreamPeer::readFrames(Connection *connection)
{
    QSslSocket *socket = connection->socket;
    while (socket && socket->bytesAvailable() > 0) {
        QString text;
        if (!TnBaseUtils::readDataFromSocket(socket, connection->state, text)) {
            if (connection->state.errorFlag) {
                qCWarning(lcStreamPeer) << "Read error:" << connection->state.errorText;
                socket->abort();
            }
            return;
        }
        const QStringList lines = text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        for (const QString &line : lines)
            handleLine(connection, line);
    }
}

void StreamPeer::handleLine(Connection *connection, const QString &line)
{
    connection->lines.append(line);
    emit lineReceived(line);
    if (line.startsWith(QLatin1String("L:"))) {
        connection->login = line.mid(2);
        if (sendChallenge && !silent) {
            connection->challenge = QStringLiteral("R%1-%2").arg(port()).arg(++m_challengeCounter);
            sendTo(connection, {connection->challenge});
        }
        return;
    }
    if (line.startsWith(QLatin1Char('R')) && !connection->answered) {
        const TnKeys keys = TnKeys::get();
        const QString expected = TradeStream::challengeAnswer(
                connection->challenge, keys.streamChallengeHead, keys.streamChallengeTail);
        if (connection->challenge.isEmpty() || line != expected) {
            qCWarning(lcStreamPeer) << "Wrong challenge answer; dropping the link";
            connection->socket->abort();
            return;
        }
        connection->answered = true;
        emit answered();
        return;
    }
    if (!connection->answered)
        return;
    if (line == QLatin1String("ping")) {
        ++m_pings;
        if (answerPings && !silent)
            sendTo(connection, {QStringLiteral("ping")});
    } else if (line.startsWith(QLatin1String("subs_dom"))) {
        m_doms.insert(line.section(FieldSep, 1, 1).toInt());
    } else if (line.startsWith(QLatin1String("DU"))) {
        m_doms.remove(line.mid(2).toInt());
    } else if (line.startsWith(QLatin1Char('D'))) {
        m_doms.insert(line.mid(1).toInt());
    } else if (line.startsWith(QLatin1Char('U'))) {
        m_trades.remove(line.mid(1).toInt());
    } else {
        const qsizetype rh = line.indexOf(QLatin1String("RH"));
        const int id = (rh < 0 ? line : line.left(rh)).toInt();
        m_trades.insert(id);
        if (rh < 0)
            return;
        const QString timeText = line.mid(rh + 2);
        m_historyRequests.append(QString::number(id) + QLatin1Char(' ') + timeText);
        QDateTime from = QDateTime::fromString(timeText, QStringLiteral("MM/dd/yyyy hh:mm:ss.zzz"));
        from.setTimeSpec(Qt::UTC);
        QStringList replay;
        for (const auto &entry : m_history.value(id)) {
            if (entry.first >= from)
                replay.append(QLatin1Char('H') + entry.second);
        }
        if (!replay.isEmpty() && !silent)
            sendTo(connection, replay);
    }
}

bool StreamPeer::sendTo(Connection *connection, const QStringList &lines)
{
    if (!connection->socket || connection->socket->state() != QAbstractSocket::ConnectedState)
        return false;
    QByteArray payload;
    for (const QString &line : lines)
        payload += line.toUtf8() + '\n';
    return TnBaseUtils::sendDataToSocket(connection->socket, payload, false);
}

bool StreamPeer::sendLines(const QStringList &lines)
{
    for (auto it = m_connections.crbegin(); it != m_connections.crend(); ++it) {
        if ((*it)->answered && (*it)->socket
            && (*it)->socket->state() == QAbstractSocket::ConnectedState)
            return sendTo(*it, lines);
    }
    return false;
}

bool StreamPeer::sendRaw(const QByteArray &bytes)
{
    Connection *c = last();
    return c && c->socket && c->socket->write(bytes) == bytes.size();
}

void StreamPeer::dropAll()
{
    for (Connection *c : std::as_const(m_connections)) {
        if (c->socket)
            c->socket->abort();
    }
}

QString StreamPeer::tradeLine(const QStringList &fields)
{
    return fields.join(FieldSep);
}

QString StreamPeer::timeText(const QDateTime &time)
{
    return time.toUTC().toString(QStringLiteral("MM/dd/yyyy hh:mm:ss.zzz"));
}

QString StreamPeer::domLine(int id, const QDateTime &time, const QList<QPair<double, qint64>> &bids,
                            const QList<QPair<double, qint64>> &asks)
{
    auto side = [](const QList<QPair<double, qint64>> &levels) {
        QStringList values;
        for (const auto &level : levels)
            values << QString::number(level.first, 'f', 8) << QString::number(level.second);
        return values.join(ValueSep);
    };
    return QStringList {QStringLiteral("D"), QString::number(id), timeText(time), side(bids),
                        side(asks)}
            .join(FieldSep);
}
