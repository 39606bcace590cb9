#include "gatewaypeer.h"

#include "backendcatalog.h"

#include "app/tnkeys.h"
#include "tnmessage.h"

#include <QCryptographicHash>
#include <QLoggingCategory>
#include <QSslConfiguration>
#include <QSslServer>
#include <QSslSocket>
#include <QSet>
#include <QTimer>

#include <algorithm>
#include <cmath>

Q_LOGGING_CATEGORY(lcGatewayPeer, "tarnex.peer.gateway")

GatewayPeer::GatewayPeer(QObject *parent) : QObject(parent) {}

GatewayPeer::~GatewayPeer()
{
    for (Conn *c : std::as_const(m_conns)) {
        if (c->socket)
            c->socket->disconnect(this);
        delete c;
    }
}

bool GatewayPeer::listen(const QHostAddress &address, quint16 port, TestCa::Identity identity)
{
    auto *server = new QSslServer(this);
    server->setSslConfiguration(TestCa::serverConfiguration(identity));
    connect(server, &QSslServer::pendingConnectionAvailable, this, [this, server] { accept(server); });
    if (!server->listen(address, port)) {
        qCWarning(lcGatewayPeer) << "Cannot listen on" << address << port << server->errorString();
        delete server;
        return false;
    }
    m_servers.append(server);
    return true;
}

void GatewayPeer::close()
{
    for (QSslServer *server : std::as_const(m_servers))
        server->close();
}

quint16 GatewayPeer::port() const
{
    return m_servers.isEmpty() ? 0 : m_servers.first()->serverPort();
}

void GatewayPeer::setCredentials(const QString &login, const QString &password)
{
    m_login = login;
    m_password = password;
}

void GatewayPeer::setReply(const QString &reqType, const QList<QByteArray> &messages)
{
    m_replies.insert(reqType, messages);
}

int GatewayPeer::pingCount(int index) const
{
    return int(m_conns.at(index)->types.count(TnMessage::oraPing));
}

bool GatewayPeer::sendFrame(int index, const QList<QByteArray> &messages)
{
    Conn *c = m_conns.value(index);
    return c && c->socket && TnBaseUtils::sendDataToSocket(c->socket, messages.join(), false);
}

void GatewayPeer::drop(int index)
{
    if (Conn *c = m_conns.value(index); c && c->socket)
        c->socket->abort();
}

void GatewayPeer::accept(QSslServer *server)
{
    while (server->hasPendingConnections()) {
        auto *socket = qobject_cast<QSslSocket *>(server->nextPendingConnection());
        if (!socket)
            continue;
        auto *c = new Conn;
        c->socket = socket;
        socket->setParent(this);
        const int index = int(m_conns.size());
        m_conns.append(c);
        connect(socket, &QSslSocket::readyRead, this, [this, index] { readFrames(index); });
        QMetaObject::invokeMethod(this, [this, index] { readFrames(index); }, Qt::QueuedConnection);
    }
}

void GatewayPeer::readFrames(int index)
{
    Conn *c = m_conns.value(index);
    while (c && c->socket && c->socket->bytesAvailable() > 0) {
        QString text;
        if (!TnBaseUtils::readDataFromSocket(c->socket, c->state, text)) {
            if (c->state.errorFlag) {
                qCWarning(lcGatewayPeer) << "Read error:" << c->state.errorText;
                c->socket->abort();
            }
            return;
        }
        c->frames.append(text);
        handleText(index, text);
    }
}

void GatewayPeer::handleText(int index, const QString &text)
{
    Conn *c = m_conns.at(index);
    if (c->frames.size() == 1) {
        // The auth line: auth, login, password, "", platform, hash.
        const QStringList f = text.chopped(text.endsWith(TnMessage::MessageTerminator) ? 1 : 0)
                                  .split(TnMessage::FieldSeparator);
        const QStringList salts = TnKeys::get().gatewaySalts;
        QByteArray input = salts.value(0).toLatin1() + f.value(1).toUtf8()
                           + salts.value(1).toLatin1() + f.value(2).toUtf8()
                           + salts.value(2).toLatin1();
        const QString hash = QString::fromLatin1(
            QCryptographicHash::hash(input, QCryptographicHash::Sha1).toHex().toUpper());
        const bool wellFormed = f.size() == 6 && f.at(0) == QLatin1String("auth") && f.at(5) == hash;
        const bool known = f.value(1) == m_login && f.value(2) == m_password;
        if (m_authMode == Silent)
            return;
        const bool ok = wellFormed
                        && (m_authMode == AcceptAny || (m_authMode == Accept && known));
        c->authenticated = ok;
        emit authChecked(index, ok);
        if (ok) {
            QByteArray states;
            if (m_paper) {
                for (auto it = m_paperMoney.cbegin(); it != m_paperMoney.cend(); ++it)
                    states += paperAccountState(it.key());
            }
            TnBaseUtils::sendDataToSocket(c->socket, "AuthOk\x02" + m_authOkExtra.join() + states,
                                          false);
        }
        else
            TnBaseUtils::sendDataToSocket(c->socket, "AuthFalse\x02", false);
        return;
    }
    for (const QString &part : TnMessage::splitFrameText(text)) {
        TnMessage message;
        QString errorText;
        if (!message.parse(part, errorText)) {
            qCWarning(lcGatewayPeer) << "Parse error:" << errorText;
            continue;
        }
        int sendId = 0;
        message.getInt(TnMessage::odfSendId, sendId);
        c->types.append(message.type());
        c->sendIds.append(sendId);
        QString reqType;
        if (message.type() == TnMessage::odaReqData && message.getString(TnMessage::odfReqType, reqType))
            c->requests.append(reqType);
        emit messageReceived(index, message.type());
        if (m_silent || !c->socket)
            continue;
        if (m_paper && (reqType.isEmpty() || !m_replies.contains(reqType))
            && handlePaper(index, message))
            continue;
        if (message.type() == TnMessage::oraPing && m_answerPings) {
            TnMessage ping;
            ping.setType(TnMessage::oraPing);
            TnBaseUtils::sendDataToSocket(c->socket, ping.toByteArray(), false);
        } else if (!reqType.isEmpty() && m_replies.contains(reqType)) {
            sendFrame(index, m_replies.value(reqType));
        }
    }
}

QByteArray GatewayPeer::orderMessage(int account, qint64 orderId, int instrument, int side,
                                     int type, int size, double price)
{
    TnMessage m;
    m.setType(TnMessage::odaOrderInfo);
    m.addInt(TnMessage::odfIdAcc, account);
    m.addInt64(TnMessage::odfIdOrder, orderId);
    m.addInt(TnMessage::odfIdInstr, instrument);
    m.addInt(TnMessage::odfIdBaseInstr, instrument);
    m.addInt(TnMessage::odfODirect, side);
    m.addInt(TnMessage::odfOType, type);
    m.addInt(TnMessage::odfSize, size);
    m.addInt(TnMessage::odfSizeRest, size);
    m.addInt(TnMessage::odfExpType, 1);
    m.addDouble(TnMessage::odfPrice, price);
    return m.toByteArray();
}

void GatewayPeer::seedPaperAccount(int account, double cash, double blocked, double fee)
{
    m_paperMoney[account] = {cash, blocked, fee};
}

QByteArray GatewayPeer::accountStateMessage(int account, double cash, double blocked, double fee)
{
    TnMessage m;
    m.setType(TnMessage::odaAccState);
    m.addInt(TnMessage::odfIdAcc, account);
    m.addDouble(TnMessage::odfCash, cash);
    m.addDouble(TnMessage::odfLockAcc, blocked);
    m.addDouble(TnMessage::odfFeeBroker, fee);
    return m.toByteArray();
}

QByteArray GatewayPeer::paperAccountState(int account) const
{
    const PaperMoney money = m_paperMoney.value(account);
    return accountStateMessage(account, money.cash, money.blocked, money.fee);
}

QByteArray GatewayPeer::positionMessage(int account, int instrument, int size, double price,
                                        double closed, double fee)
{
    TnMessage m;
    m.setType(TnMessage::odaAccPos);
    m.addInt(TnMessage::odfIdAcc, account);
    m.addInt(TnMessage::odfIdInstr, instrument);
    m.addInt(TnMessage::odfIdBaseInstr, instrument);
    m.addInt(TnMessage::odfSize, size);
    m.addDouble(TnMessage::odfPrice, price);
    if (closed != 0)
        m.addDouble(TnMessage::odfTradeBalance, closed);
    if (fee != 0)
        m.addDouble(TnMessage::odfFeeBroker, fee);
    return m.toByteArray();
}

QByteArray GatewayPeer::dealMessage(int account, qint64 tradeId, int instrument, int side,
                                    int size, double price)
{
    TnMessage m;
    m.setType(TnMessage::odaTradeInfo);
    m.addInt(TnMessage::odfIsNew, 1);
    m.addInt(TnMessage::odfIdAcc, account);
    m.addInt64(TnMessage::odfIdTrade, tradeId);
    m.addInt(TnMessage::odfIdInstr, instrument);
    m.addInt(TnMessage::odfIdBaseInstr, instrument);
    m.addInt64(TnMessage::odfIdOrder, 0);
    m.addInt(TnMessage::odfOType, 1);
    m.addInt(TnMessage::odfODirect, side);
    m.addInt(TnMessage::odfSize, size);
    m.addDouble(TnMessage::odfPrice, price);
    return m.toByteArray();
}

QByteArray GatewayPeer::cmdResponse(int sendId, bool ok, qint64 orderId, const QString &reason)
{
    TnMessage m;
    m.setType(TnMessage::odaCmdResponse);
    m.addInt(TnMessage::odfCmdResult, ok ? 1 : 0);
    m.addInt(TnMessage::odfSendId, sendId);
    if (orderId > 0)
        m.addInt64(TnMessage::odfIdOrder, orderId);
    if (!reason.isEmpty())
        m.addString(TnMessage::odfComment, reason);
    return m.toByteArray();
}

QByteArray GatewayPeer::paperOrderInfo(const PaperOrder &o, bool working)
{
    TnMessage m;
    m.setType(TnMessage::odaOrderInfo);
    m.addInt64(TnMessage::odfIdOrder, o.id);
    m.addInt(TnMessage::odfIdAcc, o.account);
    m.addInt(TnMessage::odfIdInstr, o.instrument);
    m.addInt(TnMessage::odfIdBaseInstr, o.instrument);
    m.addInt(TnMessage::odfOType, o.type);
    m.addInt(TnMessage::odfODirect, o.side);
    m.addInt(TnMessage::odfSize, o.size);
    m.addInt(TnMessage::odfExpType, o.tif);
    m.addInt(TnMessage::odfSizeRest, working ? o.size : 0);
    m.addInt(TnMessage::odfIsActive, working ? 1 : 0);
    m.addInt(TnMessage::odfIsCompleated, working ? 0 : 1);
    if (o.type != 1)
        m.addDouble(TnMessage::odfPrice, o.price);
    m.addDateTime(TnMessage::odfCDate, QDateTime::currentDateTimeUtc());
    if (!o.comment.isEmpty())
        m.addString(TnMessage::odfComment, o.comment);
    addPaperOrderExtras(m, o);
    return m.toByteArray();
}

QByteArray GatewayPeer::paperFill(int account, int instrument, int side, int size, int type,
                                  double price, qint64 orderId)
{
    TnMessage deal;
    deal.setType(TnMessage::odaTradeInfo);
    deal.addInt(TnMessage::odfIsNew, 1);
    deal.addInt64(TnMessage::odfIdTrade, ++m_nextTradeId);
    deal.addInt(TnMessage::odfIdAcc, account);
    deal.addInt(TnMessage::odfIdBaseInstr, instrument);
    deal.addInt(TnMessage::odfIdInstr, instrument);
    deal.addInt64(TnMessage::odfIdOrder, orderId);
    deal.addInt(TnMessage::odfOType, type);
    deal.addDateTime(TnMessage::odfDate,
                     paperClock ? paperClock() : QDateTime::currentDateTimeUtc());
    deal.addInt(TnMessage::odfSize, size);
    deal.addDouble(TnMessage::odfPrice, price);
    deal.addInt(TnMessage::odfODirect, side);
    recordPaperDeal(account, instrument, deal);
    const double fee = chargePaperFee(account, size);

    PaperPos &p = m_paperPositions[qMakePair(account, instrument)];
    p.fee += fee;
    const int signedSize = side == 1 ? size : -size;
    const int newSize = p.size + signedSize;
    // The part that closes the open size realises its profit or loss.
    if (p.size != 0 && (p.size > 0) != (signedSize > 0)) {
        const int closing = std::min(std::abs(p.size), size);
        const double value = paperPointValue ? paperPointValue(instrument) : 1.0;
        p.closed += (price - p.price) * closing * (p.size > 0 ? 1 : -1) * value;
    }
    if (newSize == 0)
        p.price = 0;
    else if (p.size == 0 || (p.size > 0) != (newSize > 0))
        p.price = price;
    else if ((p.size > 0) == (signedSize > 0))
        p.price = (p.price * std::abs(p.size) + price * size) / std::abs(newSize);
    p.size = newSize;
    QByteArray out = deal.toByteArray()
                     + positionMessage(account, instrument, p.size, p.size ? p.price : 0, p.closed,
                                       p.fee);
    // The cash stays the session's opening amount: the program adds the positions' results
    // (field 67) and takes off the fees (72) itself.
    out += paperAccountState(account);
    // A flat position with a result stays for the session, as a gateway reports it.
    if (p.size == 0 && p.closed == 0)
        m_paperPositions.remove(qMakePair(account, instrument));
    return out;
}

QByteArray GatewayPeer::paperCancel(qint64 id)
{
    const PaperOrder o = m_paperOrders.take(id);
    return paperOrderInfo(o, false);
}

QList<QByteArray> GatewayPeer::paperBrackets(const TnMessage &message, int sendId, int account,
                                             int instrument)
{
    const auto pos = m_paperPositions.constFind(qMakePair(account, instrument));
    if (pos == m_paperPositions.constEnd() || pos->size == 0)
        return {cmdResponse(sendId, false, 0, QStringLiteral("No open position"))};
    int unit = 0;
    message.getInt(TnMessage::odfOrderParamUnit, unit);
    const double tick = paperTick ? paperTick(instrument) : 0;
    if (unit != 1 || !(tick > 0))
        return {cmdResponse(sendId, false, 0, QStringLiteral("Bracket unit not supported"))};
    const int total = std::abs(pos->size);
    const int sign = pos->size > 0 ? 1 : -1;
    int decimals = 0;
    while (decimals < 8 && std::fabs(tick * std::pow(10, decimals)
                                     - std::round(tick * std::pow(10, decimals))) > 1e-9)
        ++decimals;
    // Levels of one kind: the first takes what the later ones leave of the position.
    struct Level
    {
        int ticks = 0;
        int size = 0;
    };
    const auto levels = [&](int first, int second, int secondSize, int third, int thirdSize) {
        int f = 0, s2 = 0, s3 = 0, z2 = 0, z3 = 0;
        message.getInt(first, f);
        message.getInt(second, s2);
        message.getInt(secondSize, z2);
        message.getInt(third, s3);
        message.getInt(thirdSize, z3);
        QList<Level> out;
        if (f <= 0)
            return out;
        int rest = total;
        if (s2 > 0 && z2 > 0 && z2 < rest) {
            rest -= z2;
            out.append({s2, z2});
        }
        if (s3 > 0 && z3 > 0 && z3 < rest) {
            rest -= z3;
            out.append({s3, z3});
        }
        out.prepend({f, rest});
        return out;
    };
    const QList<Level> profits = levels(TnMessage::odfTakeProfit, TnMessage::odfTakeProfit2,
                                        TnMessage::odfTakeProfitSize2, TnMessage::odfTakeProfit3,
                                        TnMessage::odfTakeProfitSize3);
    const QList<Level> stops = levels(TnMessage::odfStopLoss, TnMessage::odfStopLoss2,
                                      TnMessage::odfStopLossSize2, -1, -1);
    if (profits.isEmpty() && stops.isEmpty())
        return {cmdResponse(sendId, false, 0, QStringLiteral("No bracket distance"))};
    QList<QByteArray> out{cmdResponse(sendId, true)};
    const auto place = [&](int type, const Level &level, double price, const char *tag) {
        PaperOrder o;
        o.id = ++m_nextOrderId;
        o.account = account;
        o.instrument = instrument;
        o.type = type;
        o.side = -sign;
        o.size = level.size;
        o.tif = 2;
        o.price = std::round(price / tick) * tick;
        o.comment = QLatin1String(tag) + QString::number(o.price, 'f', decimals);
        m_paperOrders.insert(o.id, o);
        out << paperOrderInfo(o, true);
    };
    for (const Level &l : profits)
        place(3, l, pos->price + sign * l.ticks * tick, "T/P=");
    for (const Level &l : stops)
        place(2, l, pos->price - sign * l.ticks * tick, "S/L=");
    return out;
}

bool GatewayPeer::handlePaper(int index, const TnMessage &message)
{
    int sendId = 0, account = 0, instrument = 0;
    message.getInt(TnMessage::odfSendId, sendId);
    message.getInt(TnMessage::odfIdAcc, account);
    message.getInt(TnMessage::odfIdInstr, instrument);
    QList<QByteArray> out;
    switch (message.type()) {
    case TnMessage::odaNewOrder:
    case TnMessage::odaTradeOutByTime: {
        PaperOrder o;
        o.id = ++m_nextOrderId;
        o.account = account;
        o.instrument = instrument;
        message.getInt(TnMessage::odfOType, o.type);
        message.getInt(TnMessage::odfODirect, o.side);
        message.getInt(TnMessage::odfSize, o.size);
        message.getInt(TnMessage::odfExpType, o.tif);
        message.getDouble(TnMessage::odfPrice, o.price);
        readPaperOrderExtras(message, o);
        if (o.type == 1) {
            const double price = paperPrice ? paperPrice(instrument) : std::nan("");
            if (std::isnan(price) || o.size <= 0) {
                out << cmdResponse(sendId, false, 0, QStringLiteral("No market price"));
                break;
            }
            out << cmdResponse(sendId, true, o.id) << paperOrderInfo(o, false)
                << paperFill(account, instrument, o.side, o.size, 1, price, o.id);
        } else {
            m_paperOrders.insert(o.id, o);
            out << cmdResponse(sendId, true, o.id) << paperOrderInfo(o, true);
        }
        break;
    }
    case TnMessage::odaCancelSingle: {
        qint64 id = 0;
        message.getInt64(TnMessage::odfIdOrder, id);
        if (!m_paperOrders.contains(id)) {
            out << cmdResponse(sendId, false, 0, QStringLiteral("ORDER ALREADY COMPLETED"));
            break;
        }
        out << cmdResponse(sendId, true) << paperCancel(id);
        break;
    }
    case TnMessage::odaMove:
    case TnMessage::odaMoveAlert: {
        qint64 id = 0;
        message.getInt64(TnMessage::odfIdOrder, id);
        auto it = m_paperOrders.find(id);
        if (it == m_paperOrders.end()) {
            out << cmdResponse(sendId, false, 0, QStringLiteral("Order not found"));
            break;
        }
        message.getInt(TnMessage::odfOType, it->type);
        // A trigger order's alert move takes its trigger price.
        if (message.type() == TnMessage::odaMoveAlert && (it->type == 5 || it->type == 6))
            message.getDouble(TnMessage::odfPrice, it->trigger);
        else
            message.getDouble(TnMessage::odfPrice, it->price);
        out << cmdResponse(sendId, true, id) << paperOrderInfo(*it, true);
        break;
    }
    case TnMessage::odaCancelAll:
    case TnMessage::odaTradeOut:
    case TnMessage::odaTradeOutAll:
        out << cmdResponse(sendId, true)
            << paperCancelAndClose(account, instrument,
                                   message.type() == TnMessage::odaTradeOutAll,
                                   message.type() != TnMessage::odaCancelAll);
        break;
    case TnMessage::odaAddBrackets:
        out << paperBrackets(message, sendId, account, instrument);
        break;
    case TnMessage::odaReloadAccData: {
        RiskReload r;
        r.account = account;
        message.getInt(TnMessage::odfRMStatus, r.status);
        message.getInt(TnMessage::odfRMAutoClose, r.autoClose);
        message.getInt(TnMessage::odfRMAccLimit, r.accLimit);
        message.getInt(TnMessage::odfRMTickerLimit, r.tickerLimit);
        message.getInt(TnMessage::odfRMIncFee, r.incFee);
        message.getInt(TnMessage::odfRMUpLimit, r.upLimit);
        riskReloads.append(r);
        out << cmdResponse(sendId, true);
        break;
    }
    case TnMessage::odaReqData: {
        QString reqType;
        message.getString(TnMessage::odfReqType, reqType);
        if (reqType == QLatin1String("order")) {
            for (const PaperOrder &o : std::as_const(m_paperOrders))
                out << paperOrderInfo(o, true);
        } else if (reqType == QLatin1String("trade2")) {
            out << paperSessionTrades(message);
        } else if (reqType == QLatin1String("pos")) {
            for (auto it = m_paperPositions.cbegin(); it != m_paperPositions.cend(); ++it)
                out << positionMessage(it.key().first, it.key().second, it->size, it->price,
                                       it->closed, it->fee);
        } else {
            return false;
        }
        break;
    }
    default:
        return false;
    }
    if (!out.isEmpty())
        sendFrame(index, rebased(out));
    return true;
}

void GatewayPeer::seedPaperPosition(int account, int instrument, int size, double price)
{
    PaperPos &p = m_paperPositions[qMakePair(account, instrument)];
    p.size = size;
    p.price = price;
}

qint64 GatewayPeer::seedPaperOrder(int account, int instrument, int type, int side, int size,
                                   double price)
{
    PaperOrder o;
    o.id = ++m_nextOrderId;
    o.account = account;
    o.instrument = instrument;
    o.type = type;
    o.side = side;
    o.size = size;
    o.tif = 1;
    o.price = price;
    m_paperOrders.insert(o.id, o);
    return o.id;
}

bool startPaperGateway(GatewayPeer &peer, quint16 port, std::function<double(int)> price)
{
    peer.setAuthMode(GatewayPeer::AcceptAny);
    peer.setPaper(true);
    peer.paperPrice = std::move(price);
    // The catalogue's base instruments and point values; an id it does not list counts
    // 1 a point.
    if (!peer.baseOfInstrument)
        peer.baseOfInstrument = [](int id) { return peercatalog::baseInstrument(id); };
    if (!peer.paperTick)
        peer.paperTick = [](int id) { return peercatalog::instrumentInfo(id).tick; };
    if (!peer.paperPointValue) {
        peer.paperPointValue = [](int id) {
            const peercatalog::InstrumentInfo info = peercatalog::instrumentInfo(id);
            return info.type != 0 && info.pointValue > 0 ? info.pointValue : 1.0;
        };
    }
    return peer.listen(QHostAddress::LocalHost, port);
}

// ---- Paper trigger orders, timed trade-outs and breakeven stops ----

void GatewayPeer::readPaperOrderExtras(const TnMessage &message, PaperOrder &o) const
{
    if (o.type == 5 || o.type == 6) {
        message.getDouble(TnMessage::odfAlertPrice, o.trigger);
        o.placedAt = paperPrice ? paperPrice(o.instrument) : std::nan("");
    } else if (o.type == 7) {
        message.getDateTime(TnMessage::odfTIFTime, o.tifTime);
    }
}

void GatewayPeer::addPaperOrderExtras(TnMessage &m, const PaperOrder &o)
{
    if ((o.type == 5 || o.type == 6) && !std::isnan(o.trigger))
        m.addDouble(TnMessage::odfAlertPrice, o.trigger);
    else if (o.type == 7 && o.tifTime.isValid())
        m.addDateTime(TnMessage::odfExpDate, o.tifTime);
}

void GatewayPeer::sendToAll(const QList<QByteArray> &messages)
{
    if (messages.isEmpty())
        return;
    for (int i = 0; i < int(m_conns.size()); ++i) {
        if (m_conns.at(i)->authenticated)
            sendFrame(i, rebased(messages));
    }
}

QList<QByteArray> GatewayPeer::paperCancelAndClose(int account, int instrument,
                                                   bool allInstruments, bool closePositions)
{
    QList<QByteArray> out;
    for (const qint64 id : m_paperOrders.keys()) {
        const PaperOrder &o = m_paperOrders[id];
        if (o.account == account && (allInstruments || o.instrument == instrument))
            out << paperCancel(id);
    }
    if (!closePositions)
        return out;
    for (const auto &key : m_paperPositions.keys()) {
        if (key.first != account || (!allInstruments && key.second != instrument))
            continue;
        const PaperPos p = m_paperPositions.value(key);
        if (p.size == 0)
            continue;
        const double price = paperPrice ? paperPrice(key.second) : std::nan("");
        out << paperFill(account, key.second, p.size > 0 ? -1 : 1, std::abs(p.size), 1,
                         std::isnan(price) ? p.price : price, 0);
    }
    return out;
}

int GatewayPeer::activatePaperTriggers(int instrument, double price)
{
    if (std::isnan(price))
        return 0;
    QList<QByteArray> out;
    for (PaperOrder &o : m_paperOrders) {
        if (o.instrument != instrument || (o.type != 5 && o.type != 6) || std::isnan(o.trigger))
            continue;
        // Reached from the side the market stood on when the order came; without that
        // price, touched.
        bool reached = std::fabs(price - o.trigger) <= 1e-9 * std::max(1.0, std::fabs(price));
        if (!reached && !std::isnan(o.placedAt))
            reached = o.placedAt < o.trigger ? price >= o.trigger : price <= o.trigger;
        if (!reached)
            continue;
        o.type = o.type == 6 ? 3 : 2;
        o.trigger = std::nan("");
        out << paperOrderInfo(o, true);
    }
    sendToAll(out);
    return int(out.size());
}

int GatewayPeer::runPaperTradeOuts(const QDateTime &now)
{
    QList<PaperOrder> due;
    for (const PaperOrder &o : std::as_const(m_paperOrders)) {
        if (o.type == 7 && o.tifTime.isValid() && o.tifTime <= now)
            due << o;
    }
    QList<QByteArray> out;
    for (const PaperOrder &o : std::as_const(due)) {
        // The timed order goes with the working orders it cancels.
        out << paperCancelAndClose(o.account, o.instrument, false, true);
    }
    sendToAll(out);
    return int(due.size());
}

void GatewayPeer::startPaperClock(int intervalMs)
{
    if (!m_paperClock) {
        m_paperClock = new QTimer(this);
        connect(m_paperClock, &QTimer::timeout, this, [this] {
            QSet<int> instruments;
            for (const PaperOrder &o : std::as_const(m_paperOrders)) {
                if (o.type == 5 || o.type == 6)
                    instruments.insert(o.instrument);
            }
            for (int id : std::as_const(instruments))
                activatePaperTriggers(id, paperPrice ? paperPrice(id) : std::nan(""));
            runPaperTradeOuts(paperClock ? paperClock() : QDateTime::currentDateTimeUtc());
        });
    }
    m_paperClock->start(intervalMs);
}

qint64 GatewayPeer::seedPaperStop(int account, int instrument, int side, int size, double price)
{
    const qint64 id = seedPaperOrder(account, instrument, 2, side, size, price);
    m_paperOrders[id].comment = QStringLiteral("S/L=") + QString::number(price, 'f', 2);
    return id;
}

bool GatewayPeer::paperOrder(qint64 id, int *type, double *price, double *trigger) const
{
    const auto it = m_paperOrders.constFind(id);
    if (it == m_paperOrders.constEnd())
        return false;
    if (type)
        *type = it->type;
    if (price)
        *price = it->price;
    if (trigger)
        *trigger = it->trigger;
    return true;
}

// ---- Session trades and working orders of the paper gateway ----

void GatewayPeer::recordPaperDeal(int account, int instrument, const TnMessage &deal)
{
    // The same deal as an earlier one of the session.
    TnMessage old;
    QString error;
    QString text = QString::fromUtf8(deal.toByteArray());
    if (text.endsWith(TnMessage::MessageTerminator))
        text.chop(1);
    if (!old.parse(text, error))
        return;
    old.setString(TnMessage::odfIsNew, QStringLiteral("0"));
    QDateTime time;
    deal.getDateTime(TnMessage::odfDate, time);
    m_paperDeals.append(PaperDeal{account, instrument, time, old.toByteArray()});
}

double GatewayPeer::chargePaperFee(int account, int size)
{
    const double fee = paperFeePerLot * size;
    if (fee != 0)
        m_paperMoney[account].fee += fee;
    return fee;
}

QList<QByteArray> GatewayPeer::paperSessionTrades(const TnMessage &request) const
{
    int account = 0, instrument = 0;
    request.getInt(TnMessage::odfIdAcc, account);
    request.getInt(TnMessage::odfIdInstr, instrument);
    QDateTime from, to;
    request.getDateTime(TnMessage::odfDate, from);
    request.getDateTime(TnMessage::odfExpDate, to);
    QList<QByteArray> out;
    for (const PaperDeal &d : m_paperDeals) {
        if (d.account != account || d.instrument != instrument)
            continue;
        if ((from.isValid() && d.time < from) || (to.isValid() && d.time > to))
            continue;
        out << d.message;
    }
    return out;
}

bool GatewayPeer::paperOrderCrossed(const PaperOrder &o, double price)
{
    if (std::isnan(price))
        return false;
    const bool buy = o.side == 1;
    if (o.type == 3)
        return buy ? price <= o.price : price >= o.price;
    if (o.type == 2)
        return buy ? price >= o.price : price <= o.price;
    return false;
}

int GatewayPeer::fillCrossedOrders()
{
    if (!paperPrice)
        return 0;
    QList<QByteArray> out;
    int filled = 0;
    for (const qint64 id : m_paperOrders.keys()) {
        const PaperOrder o = m_paperOrders.value(id);
        if (!paperOrderCrossed(o, paperPrice(o.instrument)))
            continue;
        m_paperOrders.remove(id);
        out << paperOrderInfo(o, false)
            << paperFill(o.account, o.instrument, o.side, o.size, o.type, o.price, o.id);
        ++filled;
    }
    if (out.isEmpty())
        return 0;
    for (int i = 0; i < connectionCount(); ++i) {
        if (m_conns.at(i)->authenticated)
            sendFrame(i, rebased(out));
    }
    return filled;
}

QList<QByteArray> GatewayPeer::rebased(const QList<QByteArray> &messages) const
{
    if (!baseOfInstrument)
        return messages;
    QList<QByteArray> out;
    for (const QByteArray &bytes : messages) {
        // An entry may carry several messages (a fill with its position and account state).
        const QStringList parts = QString::fromUtf8(bytes).split(TnMessage::MessageTerminator);
        QByteArray entry;
        for (qsizetype i = 0; i < parts.size(); ++i) {
            const QString &text = parts.at(i);
            const bool last = i == parts.size() - 1;
            if (text.isEmpty() && last)
                break;
            TnMessage m;
            QString error;
            int instrument = 0;
            if (!m.parse(text, error) || !m.getInt(TnMessage::odfIdInstr, instrument)
                || !m.hasField(TnMessage::odfIdBaseInstr)) {
                entry += text.toUtf8();
                if (!last)
                    entry += QString(TnMessage::MessageTerminator).toUtf8();
                continue;
            }
            m.setString(TnMessage::odfIdBaseInstr, QString::number(baseOfInstrument(instrument)));
            entry += m.toByteArray();
        }
        out << entry;
    }
    return out;
}
