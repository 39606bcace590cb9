#include "streampeer.h"

#include "backendcatalog.h"
#include "testca.h"
#include "app/tnkeys.h"
#include "stream/tradestream.h"

#include <QHostAddress>
#include <QLoggingCategory>
#include <QSslConfiguration>
#include <QSslServer>
#include <QSslSocket>
#include <QTimer>

#include <algorithm>
#include <cmath>

Q_LOGGING_CATEGORY(lcStreamPeer, "tarnex.peer.stream")

namespace {
constexpr QChar FieldSep(0x0001);
constexpr QChar ValueSep(0x0002);
}

StreamPeer::StreamPeer(QObject *parent)
    : QObject(parent), m_server(new QSslServer(this))
{
    m_server->setHandshakeTimeout(TestCa::HandshakeTimeoutMs);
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

// ---- Generated feed ----

namespace {

int decimalsOf(double tick)
{
    int d = 0;
    double scaled = tick;
    while (d < 8 && std::fabs(scaled - std::round(scaled)) > 1e-9) {
        scaled *= 10;
        ++d;
    }
    return d;
}

} // namespace

void StreamPeer::setFeedInstrument(int id, const FeedInstrument &instrument)
{
    m_feedSpecs.insert(id, instrument);
    m_feed.remove(id);
}

StreamPeer::FeedState &StreamPeer::feedState(int id)
{
    auto it = m_feed.find(id);
    if (it != m_feed.end())
        return it.value();
    FeedState state;
    if (m_feedSpecs.contains(id)) {
        state.spec = m_feedSpecs.value(id);
    } else {
        // Spread over price ranges, steps and activity, one instrument in five busy.
        state.spec.tick = id % 2 == 0 ? 0.25 : 0.01;
        state.spec.price = 20 + (id % 97) * 10;
        state.spec.tradesPerSecond = id % 5 == 0 ? 300 : 10 + (id % 7) * 10;
        if (feedExtras)
            feedExtras(id, state.spec);
    }
    if (tradesPerSecond > 0)
        state.spec.tradesPerSecond = tradesPerSecond;
    state.fullSize = peercatalog::fullSizeOf(id);
    state.openInterest = 150000 + qint64(id % 101) * 1000;
    state.price = std::round(state.spec.price / state.spec.tick);
    // A morning before the run, made from the id: the open, the range and the volume.
    const double range = std::max(8.0, std::round(state.price * 0.004));
    state.open = state.price + std::round(range * ((id % 7) - 3) / 3.0);
    state.low = std::min(state.open, state.price) - std::round(range * (1 + id % 3) / 4.0);
    state.high = std::max(state.open, state.price) + std::round(range * (1 + id % 5) / 6.0);
    state.totalVolume = 2000 + qint64(id % 89) * 517;
    state.cash = qint64(double(state.totalVolume) * state.price * state.spec.tick);
    state.lastTime = QDateTime::currentDateTimeUtc().addSecs(-1 - id % 40);
    FeedStart start;
    const QDateTime utcNow = QDateTime::currentDateTimeUtc();
    if (!m_feedSpecs.contains(id) && feedModel && feedModel(id, utcNow, start)) {
        // The model's day so far is the morning; the walk goes on from its last trade.
        state.model = true;
        state.utcOffset = start.utcOffset;
        state.stepTicks = std::max<qint64>(1, start.stepTicks);
        state.spec.tick = start.tick;
        state.price = double(start.priceTicks);
        state.open = double(start.openTicks);
        state.low = double(start.lowTicks);
        state.high = double(start.highTicks);
        state.totalVolume = start.volume;
        state.cash = qint64(double(start.volume) * state.price * start.tick);
        state.openInterest = start.openInterest;
        state.tradeId = start.tradeId;
        state.lastTime = utcNow.addSecs(qint64(start.utcOffset) * 60);
        state.sent = start.morning;
        state.secondFrom = state.sent.size();
    }
    return m_feed.insert(id, state).value();
}

void StreamPeer::logTrade(FeedState &st, const QDateTime &time, qint64 size, int side,
                          int tickSide, bool hidden)
{
    const qint64 second = time.toSecsSinceEpoch();
    const qint64 priceTicks = qint64(std::llround(st.price));
    // A day back holds every session day; older records go.
    qsizetype old = 0;
    while (old < st.sent.size() && st.sent.at(old).second < second - 86400)
        ++old;
    if (old > 0) {
        st.sent.remove(0, old);
        st.secondFrom = std::max<qsizetype>(0, st.secondFrom - old);
    }
    if (st.sent.isEmpty() || st.sent.last().second != second)
        st.secondFrom = st.sent.size();
    // One record per price within a second; the one just traded moves to the end, so the
    // last record of a second holds its last price.
    qsizetype at = -1;
    for (qsizetype i = st.secondFrom; i < st.sent.size(); ++i) {
        if (st.sent.at(i).priceTicks == priceTicks && st.sent.at(i).history == int(hidden))
            at = i;
    }
    peermarket::Record r;
    if (at >= 0)
        r = st.sent.takeAt(at);
    r.second = second;
    r.ms = int(time.toMSecsSinceEpoch() - second * 1000);
    r.priceTicks = priceTicks;
    r.volume += size;
    r.maxTrade = std::max(r.maxTrade, size);
    r.trades = at >= 0 ? r.trades + 1 : 1;
    r.history = hidden ? 1 : 0;
    if (!hidden) {
        r.deltaAggr += side * size;
        r.deltaTick += tickSide * size;
    }
    r.group = int(st.tradeId);
    r.openInterest = std::max<qint64>(0, st.openInterest);
    r.totalVolume = st.totalVolume;
    st.sent.append(r);
}

QList<peermarket::Record> StreamPeer::feedRecords(int id)
{
    return feedState(id).sent;
}

bool StreamPeer::modelFeed(int id)
{
    return feedState(id).model;
}

qint64 StreamPeer::feedTradeId(int id)
{
    return feedState(id).tradeId;
}

QDateTime StreamPeer::feedTime(int id, const QDateTime &utc)
{
    const FeedState &st = feedState(id);
    return st.model ? utc.addSecs(qint64(st.utcOffset) * 60) : utc;
}

QStringList StreamPeer::feedLines(qint64 elapsedMs, const QDateTime &now)
{
    QStringList lines;
    std::uniform_real_distribution<double> unit(0, 1);
    std::exponential_distribution<double> sizes(1.0 / 3);
    QList<int> ids(m_trades.cbegin(), m_trades.cend());
    std::sort(ids.begin(), ids.end());
    for (int id : std::as_const(ids)) {
        if (id <= 0)
            continue;
        // A micro future trades where its full-size future trades, when both are streamed
        // (the full-size id comes first).
        FeedState &st = feedState(id);
        double leadPrice = std::nan("");
        if (const int lead = st.fullSize;
            lead > 0 && m_trades.contains(lead) && m_feed.contains(lead))
            leadPrice = m_feed.value(lead).price;
        const QDateTime lineTime = st.model ? now.addSecs(qint64(st.utcOffset) * 60) : now;
        const QString time = timeText(lineTime);
        const double tick = st.spec.tick;
        const int decimals = decimalsOf(tick);
        const auto price = [&](double ticks) { return QString::number(ticks * tick, 'f', decimals); };
        double rate = st.model && modelRecords >= 0 && tradesPerSecond <= 0
                ? peermarket::recordsPerSecond(id, lineTime, modelRecords)
                : st.spec.tradesPerSecond;
        if (rate <= 0 && keepsTrading && keepsTrading(id))
            rate = 0.2;
        st.due += rate * double(elapsedMs) / 1000;
        const int count = int(st.due);
        st.due -= count;
        for (int k = 0; k < count; ++k) {
            const double r = unit(m_random);
            int move = r < 0.2 ? -1 : r < 0.4 ? 1 : 0;
            if (st.model && !std::isnan(leadPrice) && k == count - 1)
                move = int(std::llround(leadPrice - st.price));
            else if (st.model && !std::isnan(leadPrice))
                move = 0;
            else if (st.spec.trendHold > 0)
                move = st.trendLeft-- <= 0 ? 1 : 0;
            else if (move != 0 && st.stepTicks > 1)
                move *= 1 + int(m_random() % quint32(2 * st.stepTicks - 1));
            if (const auto cross = m_crossings.find(id); cross != m_crossings.end()) {
                const double target = std::round(cross->price / tick);
                if (cross->side == 0)
                    cross->side = target >= st.price ? 1 : -1;
                if (!cross->reached.isValid()) {
                    move = cross->side * std::max(1, std::abs(move));
                    if ((st.price + move - target) * cross->side >= 0)
                        cross->reached = lineTime;
                } else if (cross->reached.secsTo(lineTime) < cross->holdSecs) {
                    if ((st.price + move - target) * cross->side < 0)
                        move = int(std::llround(target - st.price));
                } else {
                    m_crossings.erase(cross);
                }
            }
            if (st.price + move < 10)
                move = 1;
            st.price += move;
            const int dir = move > 0 ? 1 : move < 0 ? -1 : 0;
            int side = dir != 0 ? dir : (unit(m_random) < 0.5 ? -1 : 1);
            int tickSide = dir != 0 ? dir : st.lastTick;
            qint64 size = 1 + qint64(sizes(m_random));
            if (unit(m_random) < 0.02)
                size = 20 + qint64(unit(m_random) * 80);
            if (st.spec.trendHold > 0) {
                side = tickSide = 1;
                if (move != 0) {
                    st.trendLeft = st.spec.trendHold - 1;
                    size = st.trendTopVolume + 1;
                    st.trendStepVolume = 0;
                }
                st.trendStepVolume += size;
                st.trendTopVolume = std::max(st.trendTopVolume, st.trendStepVolume);
            }
            st.lastTick = tickSide;
            st.totalVolume += size;
            st.cash += qint64(double(size) * st.price * tick);
            st.low = std::min(st.low, st.price);
            st.high = std::max(st.high, st.price);
            st.lastTime = lineTime;
            const double bid = side > 0 ? st.price - 1 : st.price;
            const double ask = side > 0 ? st.price : st.price + 1;
            // One print in twelve is hidden where the exchange reports hidden trades.
            const bool hidden = st.spec.hiddenTrades && unit(m_random) < 1.0 / 12;
            QString oi = QStringLiteral("-1");
            if (st.spec.openInterest) {
                // Opening and closing trades move the open interest by up to their size.
                const double r2 = unit(m_random);
                st.openInterest += r2 < 0.35 ? size : r2 < 0.7 ? -size : 0;
                oi = QString::number(st.openInterest);
            }
            const QString venue = st.spec.venue ? QString::number(1 + int(unit(m_random) * 12))
                                                : QStringLiteral("0");
            ++st.tradeId;
            if (st.model)
                logTrade(st, lineTime, size, side, tickSide, hidden);
            lines.append(tradeLine({QString::number(id), price(st.price), time,
                                    QString::number(size), QString::number(st.tradeId),
                                    QLatin1String(hidden ? "1" : "0"), QString::number(tickSide),
                                    QString::number(side), QStringLiteral("-1"), price(bid),
                                    price(ask), oi, venue,
                                    QString::number(1 + int(unit(m_random) * 60)),
                                    QString::number(1 + int(unit(m_random) * 60)),
                                    QString::number(st.totalVolume)}));
        }
        if (!m_doms.contains(id))
            continue;
        int snapshots = 0;
        if (st.spec.domPerSecond > 0) {
            st.domDue += st.spec.domPerSecond * double(elapsedMs) / 1000;
            snapshots = int(st.domDue);
            st.domDue -= snapshots;
        } else if (now.toMSecsSinceEpoch() >= st.domDueMs) {
            st.domDueMs = now.toMSecsSinceEpoch() + 200;
            snapshots = 1;
        }
        for (int n = 0; n < snapshots; ++n) {
            QList<QPair<double, qint64>> bids;
            QList<QPair<double, qint64>> asks;
            const double bestBid = st.lastTick > 0 ? st.price - 1 : st.price;
            for (int level = 0; level < st.spec.domLevels; ++level) {
                bids.append({(bestBid - level) * tick,
                             1 + qint64(unit(m_random) * (20 + 15 * level))});
                asks.append({(bestBid + 1 + level) * tick,
                             1 + qint64(unit(m_random) * (20 + 15 * level))});
            }
            lines.append(domLine(id, lineTime, bids, asks));
        }
    }
    return lines;
}

void StreamPeer::crossPrice(int id, double price, int holdSecs)
{
    m_crossings.insert(id, Crossing{price, holdSecs, 0, QDateTime()});
}

void StreamPeer::subscribe(int id, bool withDom)
{
    m_trades.insert(id);
    if (withDom)
        m_doms.insert(id);
}

void StreamPeer::startFeed(int intervalMs, quint32 seed)
{
    m_random.seed(seed);
    if (!m_feedTimer) {
        m_feedTimer = new QTimer(this);
        connect(m_feedTimer, &QTimer::timeout, this, &StreamPeer::feedStep);
    }
    m_feedLastMs = QDateTime::currentMSecsSinceEpoch();
    m_feedTimer->start(intervalMs);
}

void StreamPeer::stopFeed()
{
    if (m_feedTimer)
        m_feedTimer->stop();
}

void StreamPeer::feedStep()
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const qint64 elapsed = now.toMSecsSinceEpoch() - m_feedLastMs;
    m_feedLastMs = now.toMSecsSinceEpoch();
    if (silent)
        return;
    const QStringList lines = feedLines(std::clamp<qint64>(elapsed, 0, 1000), now);
    if (lines.isEmpty())
        return;
    for (Connection *c : std::as_const(m_connections)) {
        if (c->answered)
            sendTo(c, lines);
    }
}

StreamPeer::FeedQuote StreamPeer::feedQuote(int id)
{
    const FeedState &st = feedState(id);
    const double tick = st.spec.tick;
    FeedQuote q;
    q.price = st.price * tick;
    q.low = st.low * tick;
    q.high = st.high * tick;
    q.open = st.open * tick;
    q.volume = st.totalVolume;
    q.cash = st.cash;
    q.time = st.lastTime;
    return q;
}

double StreamPeer::feedPrice(int id)
{
    FeedState &state = feedState(id);
    // The feed keeps its price in ticks.
    return state.price > 0 ? state.price * state.spec.tick : state.spec.price;
}
