#include "gatewaypeer.h"

#include "backendaccounts.h"
#include "backendcatalog.h"
#include "backendchart.h"

#include "app/tnkeys.h"
#include "replay/marketreplay.h"
#include "tnmessage.h"
#include "trading/tntrading.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLoggingCategory>
#include <QSslConfiguration>
#include <QSslServer>
#include <QSslSocket>
#include <QSet>
#include <QTimeZone>
#include <QTimer>

#include <algorithm>
#include <cmath>

Q_LOGGING_CATEGORY(lcGatewayPeer, "tarnex.peer.gateway")

GatewayPeer::GatewayPeer(QObject *parent) : QObject(parent) {}

namespace {

// The type of the first message of an entry; 0 when unreadable.
int firstType(const QByteArray &entry)
{
    const QStringList parts = TnMessage::splitFrameText(QString::fromUtf8(entry));
    TnMessage m;
    QString error;
    return !parts.isEmpty() && m.parse(parts.first(), error) ? m.type() : 0;
}

} // namespace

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
    server->setHandshakeTimeout(TestCa::HandshakeTimeoutMs);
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
        c->login = f.value(1);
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
    m_paperMoney[account] = {cash, blocked, fee,
                             paperClock ? paperClock() : QDateTime::currentDateTimeUtc()};
}

void GatewayPeer::setPaperAccountSize(int account, double amount, bool clear)
{
    const QDateTime now = paperClock ? paperClock() : QDateTime::currentDateTimeUtc();
    const bool known = m_paperMoney.contains(account);
    PaperMoney &money = m_paperMoney[account];
    money.cash = amount;
    if (clear || !known || !money.opened.isValid())
        money.opened = now;
    sendToAll({paperAccountState(account)});
    notePaperChange();
}

void GatewayPeer::openPaperAccount(int account, double cash)
{
    if (m_paperMoney.contains(account))
        return;
    QDateTime opened = paperClock ? paperClock() : QDateTime::currentDateTimeUtc();
    for (const PaperDeal &d : std::as_const(m_paperDeals)) {
        if (d.account == account && d.time < opened)
            opened = d.time;
    }
    m_paperMoney[account] = {cash, 0, 0, opened};
    notePaperChange();
}

void openPaperAccounts(GatewayPeer &peer, const QString &accountListJson)
{
    const QJsonArray list = QJsonDocument::fromJson(accountListJson.toUtf8()).array();
    for (const QJsonValue &v : list) {
        const QJsonObject a = v.toObject();
        bool ok = false;
        const double cash = a.value(QLatin1String("start_bal")).toString().toDouble(&ok);
        if (ok && a.value(QLatin1String("acc_type")).toString() == QLatin1String("PAPER")
            && a.value(QLatin1String("is_prop")).toInt() == 0)
            peer.openPaperAccount(a.value(QLatin1String("id")).toInt(), cash);
    }
}

void followAccountSizes(GatewayPeer &peer, BackendPeer &backend)
{
    onAccountSized(backend, [&peer](int account, double amount, bool clear) {
        peer.setPaperAccountSize(account, amount, clear);
    });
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
    // The order's own creation time; a book written without one sends none.
    if (o.created.isValid())
        m.addDateTime(TnMessage::odfCDate, o.created);
    if (!o.comment.isEmpty())
        m.addString(TnMessage::odfComment, o.comment);
    addPaperOrderExtras(m, o);
    return m.toByteArray();
}

QByteArray GatewayPeer::paperFill(int account, int instrument, int side, int size, int type,
                                  double price, qint64 orderId, const PaperOrder *bracketOrder,
                                  int *opened)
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
    const QDateTime now = paperClock ? paperClock() : QDateTime::currentDateTimeUtc();
    deal.addDateTime(TnMessage::odfDate, now);
    deal.addInt(TnMessage::odfSize, size);
    deal.addDouble(TnMessage::odfPrice, price);
    deal.addInt(TnMessage::odfODirect, side);
    const qsizetype dealRow = m_paperDeals.size();
    recordPaperDeal(account, instrument, deal);
    const double fee = chargePaperFee(account, instrument, size, price);

    PaperPos &p = m_paperPositions[qMakePair(account, instrument)];
    p.fee += fee;
    const double closedBefore = p.closed;
    const int signedSize = side == 1 ? size : -size;
    const int sizeBefore = p.size;
    const int newSize = p.size + signedSize;
    const double priceBefore = p.price;
    const QDateTime openedBefore = p.openTime;
    const qint64 openOrderBefore = p.openOrder;
    const int closedLots = sizeBefore != 0 && (sizeBefore > 0) != (signedSize > 0)
                                   ? std::min(std::abs(sizeBefore), size)
                                   : 0;
    // The closed lots carry their share of this fill's fee and of the fees they opened with.
    const double closingFee = size > 0 ? fee * closedLots / size : 0;
    const double heldFee = closedLots > 0 ? p.openFee * closedLots / std::abs(sizeBefore) : 0;
    p.openFee -= heldFee;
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
    if (newSize != 0 && (sizeBefore == 0 || (sizeBefore > 0) != (newSize > 0))) {
        p.openTime = now;
        p.openOrder = orderId;
        p.openFee = 0;
    }
    p.openFee += fee - closingFee;
    if (dealRow < m_paperDeals.size()) {
        PaperDeal &row = m_paperDeals[dealRow];
        row.result = p.closed - closedBefore;
        row.fee = fee;
        row.closed = closedLots;
        row.openPrice = priceBefore;
        row.openTime = openedBefore;
        row.openOrder = openOrderBefore;
        row.closedFee = closingFee + heldFee;
    }
    QByteArray out = deal.toByteArray()
                     + positionMessage(account, instrument, p.size, p.size ? p.price : 0, p.closed,
                                       p.fee);
    // The cash stays the session's opening amount: the program adds the positions' results
    // (field 67) and takes off the fees (72) itself.
    out += paperAccountState(account);
    // A flat position with a result stays for the session, as a gateway reports it.
    if (p.size == 0 && p.closed == 0)
        m_paperPositions.remove(qMakePair(account, instrument));
    if (opened) {
        const bool closing = sizeBefore != 0 && (sizeBefore > 0) != (signedSize > 0);
        *opened = closing ? std::max(size - std::abs(sizeBefore), 0) : size;
    }
    out += settlePaperBrackets(account, instrument, sizeBefore, newSize,
                               bracketOrder ? bracketOrder->parent : 0,
                               bracketOrder ? bracketOrder->kind : 0);
    return out;
}

QByteArray GatewayPeer::settlePaperBrackets(int account, int instrument, int before, int after,
                                            qint64 parent, int kind)
{
    bool cancelAll = false;
    if (kind != 0 && m_paperBracketSets.contains(parent)) {
        const int rule = m_paperBracketSets.value(parent).cancelOut;
        cancelAll = kind == TakeProfit ? rule == 2 || rule == 3 : rule == 1 || rule == 3;
    }
    // Brackets whose orders are all gone (filled or cancelled) close nothing any more.
    QSet<qint64> working;
    for (const PaperOrder &o : std::as_const(m_paperOrders))
        working.insert(o.parent);
    for (auto it = m_paperBracketSets.begin(); it != m_paperBracketSets.end();)
        it = working.contains(it.key()) ? std::next(it) : m_paperBracketSets.erase(it);

    QList<qint64> keys;
    int covered = 0;
    for (auto it = m_paperBracketSets.cbegin(); it != m_paperBracketSets.cend(); ++it) {
        if (it->account != account || it->instrument != instrument)
            continue;
        keys << it.key();
        if (before != 0 && it->side == (before > 0 ? 1 : -1))
            covered += it->remaining;
    }
    if (keys.isEmpty() && !cancelAll)
        return QByteArray();
    QHash<qint64, int> left;
    for (const qint64 key : std::as_const(keys))
        left.insert(key, m_paperBracketSets.value(key).remaining);
    // The lots this fill closed: the filled order's own bracket gives them first, then the
    // lots no bracket holds, then the other brackets, oldest first.
    const bool closing = before != 0 && (after == 0 || (after > 0) != (before > 0)
                                         || std::abs(after) < std::abs(before));
    int closed = closing ? std::min(std::abs(before), std::abs(before - after)) : 0;
    const auto take = [&left, &closed](qint64 key) {
        const int k = std::min(closed, left.value(key));
        left[key] -= k;
        closed -= k;
    };
    if (left.contains(parent))
        take(parent);
    closed -= std::min(closed, std::max(std::abs(before) - covered, 0));
    for (const qint64 key : std::as_const(keys)) {
        if (key != parent)
            take(key);
    }
    // A bracket never closes more than the position holds on its side.
    for (const qint64 key : std::as_const(keys)) {
        const int side = m_paperBracketSets.value(key).side;
        const int room = after != 0 && side == (after > 0 ? 1 : -1) ? std::abs(after) : 0;
        left[key] = std::min(left.value(key), room);
    }

    QByteArray out;
    for (const qint64 key : std::as_const(keys)) {
        PaperBracket &b = m_paperBracketSets[key];
        const int own = key == parent ? kind : 0;
        const int lots = left.value(key);
        if (lots == b.remaining && own == 0)
            continue;
        b.remaining = lots;
        // The side that filled keeps its other levels; on the other side the newest level
        // closes what is left and the rest are cancelled.
        QList<qint64> ids;
        for (auto it = m_paperOrders.cbegin(); it != m_paperOrders.cend(); ++it) {
            if (it->parent == key)
                ids.prepend(it.key());
        }
        bool takeProfitMet = false, stopMet = false, kept = false;
        for (const qint64 id : std::as_const(ids)) {
            PaperOrder &o = m_paperOrders[id];
            int size = lots;
            if (o.kind == TakeProfit || o.kind == StopLoss) {
                if (o.kind == own && lots > 0) {
                    kept = true;
                    continue;
                }
                bool &met = o.kind == TakeProfit ? takeProfitMet : stopMet;
                size = met ? 0 : lots;
                met = true;
            }
            if (size < 1) {
                out += paperCancel(id);
                continue;
            }
            kept = true;
            if (size != o.size) {
                o.size = size;
                out += paperOrderInfo(o, true);
            }
        }
        if (!kept || lots < 1)
            m_paperBracketSets.remove(key);
    }
    // The bracket's cancel rule: its fill takes the other working orders of the instrument.
    if (cancelAll) {
        for (const qint64 id : m_paperOrders.keys()) {
            const PaperOrder &o = m_paperOrders[id];
            if (o.account == account && o.instrument == instrument && o.parent == 0)
                out += paperCancel(id);
        }
    }
    return out;
}

QByteArray GatewayPeer::paperCancel(qint64 id)
{
    const PaperOrder o = m_paperOrders.take(id);
    return paperOrderInfo(o, false);
}

void GatewayPeer::keepFilledOrder(PaperOrder o, double price)
{
    o.finished = paperClock ? paperClock() : QDateTime::currentDateTimeUtc();
    o.fillPrice = price;
    m_paperFilled.insert(o.id, o);
}

QString GatewayPeer::paperBracketRefusal(const OrderParam &p, int instrument) const
{
    if (p.take_profit < 1 && p.stop_loss < 1)
        return QStringLiteral("No bracket distance");
    const double tick = paperTick ? paperTick(instrument) : 0;
    if (p.unit != 1 || !(tick > 0))
        return QStringLiteral("Bracket unit not supported");
    return QString();
}

QList<QByteArray> GatewayPeer::placePaperBrackets(int account, int instrument, int side, int size,
                                                  double price, const OrderParam &p, qint64 parent)
{
    QList<QByteArray> out;
    if (size <= 0 || !paperBracketRefusal(p, instrument).isEmpty())
        return out;
    const double tick = paperTick(instrument);
    int decimals = 0;
    while (decimals < 8 && std::fabs(tick * std::pow(10, decimals)
                                     - std::round(tick * std::pow(10, decimals))) > 1e-9)
        ++decimals;
    const auto place = [&](int type, int lots, int ticks, double at, const char *tag) {
        if (lots <= 0 || ticks <= 0)
            return;
        PaperOrder o;
        o.id = ++m_nextOrderId;
        if (parent == 0)
            parent = o.id;
        o.parent = parent;
        o.kind = type == 3 ? TakeProfit : StopLoss;
        o.account = account;
        o.instrument = instrument;
        o.type = type;
        o.side = -side;
        o.size = lots;
        o.tif = 2;
        o.created = paperClock ? paperClock() : QDateTime::currentDateTimeUtc();
        o.price = std::round(at / tick) * tick;
        o.comment = QLatin1String(tag) + QString::number(o.price, 'f', decimals);
        m_paperOrders.insert(o.id, o);
        out << paperOrderInfo(o, true);
    };
    // Sizes of the later levels are whole percent of the lots; the first level takes the rest.
    if (p.take_profit > 0) {
        const QList<int> lots = MarketReplay::takeProfitSizes(size, p);
        const int ticks[] = {p.take_profit, p.take_profit2, p.take_profit3};
        for (int i = 0; i < 3; ++i)
            place(3, lots.value(i), ticks[i], price + side * ticks[i] * tick, "T/P=");
    }
    if (p.stop_loss > 0) {
        const QList<int> lots = MarketReplay::stopLossSizes(size, p);
        const int ticks[] = {p.stop_loss, p.stop_loss2};
        for (int i = 0; i < 2; ++i)
            place(2, lots.value(i), ticks[i], price - side * ticks[i] * tick, "S/L=");
    }
    if (parent != 0 && !out.isEmpty())
        m_paperBracketSets.insert(parent, {account, instrument, side, size, p.cancel_out});
    return out;
}

QList<QByteArray> GatewayPeer::paperBrackets(const TnMessage &message, int sendId, int account,
                                             int instrument)
{
    const auto pos = m_paperPositions.constFind(qMakePair(account, instrument));
    if (pos == m_paperPositions.constEnd() || pos->size == 0)
        return {cmdResponse(sendId, false, 0, QStringLiteral("No open position"))};
    OrderParam p;
    TnTrading::readBracketBlock(message, p);
    const QString refusal = paperBracketRefusal(p, instrument);
    if (!refusal.isEmpty())
        return {cmdResponse(sendId, false, 0, refusal)};
    QList<QByteArray> out{cmdResponse(sendId, true)};
    out << placePaperBrackets(account, instrument, pos->size > 0 ? 1 : -1, std::abs(pos->size),
                              pos->price, p);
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
        o.created = paperClock ? paperClock() : QDateTime::currentDateTimeUtc();
        // The order's bracket block: take-profit and stop-loss orders on each of its fills.
        TnTrading::readBracketBlock(message, o.brackets);
        if (o.brackets.take_profit > 0 || o.brackets.stop_loss > 0) {
            const QString refusal = paperBracketRefusal(o.brackets, instrument);
            if (!refusal.isEmpty()) {
                out << cmdResponse(sendId, false, 0, refusal);
                break;
            }
        }
        if (o.type == 1) {
            const double price = paperPrice ? paperPrice(instrument) : std::nan("");
            if (std::isnan(price) || o.size <= 0) {
                out << cmdResponse(sendId, false, 0, QStringLiteral("No market price"));
                break;
            }
            int opened = 0;
            out << cmdResponse(sendId, true, o.id) << paperOrderInfo(o, false)
                << paperFill(account, instrument, o.side, o.size, 1, price, o.id, nullptr, &opened)
                << placePaperBrackets(account, instrument, o.side, opened, price, o.brackets,
                                      o.id);
            keepFilledOrder(o, price);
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
    if (message.type() != TnMessage::odaReqData && message.type() != TnMessage::odaReloadAccData)
        notePaperChange();
    if (out.isEmpty())
        return true;
    sendFrame(index, rebased(out));
    // The order, deal, position and account messages reach the other links of the login
    // too; the command answers and request replies stay with the asking link.
    if (message.type() == TnMessage::odaReqData || message.type() == TnMessage::odaReloadAccData)
        return true;
    QList<QByteArray> shared;
    for (const QByteArray &entry : std::as_const(out)) {
        if (firstType(entry) != TnMessage::odaCmdResponse)
            shared << entry;
    }
    if (shared.isEmpty())
        return true;
    const QString login = m_conns.at(index)->login;
    for (int i = 0; i < int(m_conns.size()); ++i) {
        if (i != index && m_conns.at(i)->authenticated && m_conns.at(i)->login == login)
            sendFrame(i, rebased(shared));
    }
    return true;
}

void GatewayPeer::seedPaperPosition(int account, int instrument, int size, double price)
{
    PaperPos &p = m_paperPositions[qMakePair(account, instrument)];
    p.size = size;
    p.price = price;
    p.openTime = paperClock ? paperClock() : QDateTime::currentDateTimeUtc();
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
    o.created = paperClock ? paperClock() : QDateTime::currentDateTimeUtc();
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
                                                   bool allInstruments, bool closePositions,
                                                   const PaperOrder *tradeOut)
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
        double price = paperPrice ? paperPrice(key.second) : std::nan("");
        if (std::isnan(price))
            price = p.price;
        // The trade-out is an order of its own, filled whole at once.
        PaperOrder o;
        if (tradeOut) {
            o = *tradeOut;
        } else {
            o.id = ++m_nextOrderId;
            o.account = account;
            o.instrument = key.second;
            o.type = 7;
            o.tif = 1;
            o.created = paperClock ? paperClock() : QDateTime::currentDateTimeUtc();
        }
        o.side = p.size > 0 ? -1 : 1;
        o.size = std::abs(p.size);
        out << paperFill(account, key.second, o.side, o.size, 1, price, o.id);
        keepFilledOrder(o, price);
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
    if (!out.isEmpty())
        notePaperChange();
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
        // An earlier trade-out of the instrument took it already.
        if (!m_paperOrders.contains(o.id))
            continue;
        // The timed order ends with the working orders it cancels; the position it closes
        // is its fill.
        out << paperCancel(o.id) << paperCancelAndClose(o.account, o.instrument, false, true, &o);
    }
    sendToAll(out);
    if (!due.isEmpty())
        notePaperChange();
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
    PaperDeal d;
    d.account = account;
    d.instrument = instrument;
    d.time = time;
    d.message = old.toByteArray();
    m_paperDeals.append(d);
}

double GatewayPeer::chargePaperFee(int account, int instrument, int size, double price)
{
    const double fee = paperFee ? paperFee(account, instrument, size, price) : paperFeePerLot * size;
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
        // An earlier fill may have resized or cancelled it.
        if (!m_paperOrders.contains(id))
            continue;
        const PaperOrder o = m_paperOrders.value(id);
        if (!paperOrderCrossed(o, paperPrice(o.instrument)))
            continue;
        m_paperOrders.remove(id);
        // A limit fills at its price; a stop the market reached or jumped past fills at the
        // market's price, as a market order would.
        const double price = o.type == 3 ? o.price : paperPrice(o.instrument);
        int opened = 0;
        out << paperOrderInfo(o, false)
            << paperFill(o.account, o.instrument, o.side, o.size, o.type, price, o.id, &o,
                         &opened)
            << placePaperBrackets(o.account, o.instrument, o.side, opened, price, o.brackets,
                                  o.id);
        keepFilledOrder(o, price);
        ++filled;
    }
    if (out.isEmpty())
        return 0;
    notePaperChange();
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

// ---- The paper book in the store file ----

namespace {

QString utcText(const QDateTime &t)
{
    return t.isValid() ? t.toUTC().toString(Qt::ISODateWithMs) : QString();
}

// A stored UTC text ("...Z"); invalid for an empty text, false for any other.
bool readUtc(const QJsonValue &v, QDateTime *out)
{
    const QString text = v.toString();
    if (text.isEmpty()) {
        *out = QDateTime();
        return true;
    }
    if (!text.endsWith(QLatin1Char('Z')))
        return false;
    // Date and time read apart and joined as UTC: no machine zone takes part.
    const qsizetype t = text.indexOf(QLatin1Char('T'));
    if (t < 0)
        return false;
    const QDate date = QDate::fromString(text.left(t), Qt::ISODate);
    const QTime time = QTime::fromString(text.mid(t + 1, text.size() - t - 2), Qt::ISODateWithMs);
    if (!date.isValid() || !time.isValid())
        return false;
    *out = QDateTime(date, time, QTimeZone::utc());
    return true;
}

double numberOr(const QJsonValue &v, double fallback)
{
    return v.isDouble() ? v.toDouble() : fallback;
}

QJsonObject bracketsJson(const OrderParam &p)
{
    return QJsonObject{{QStringLiteral("unit"), p.unit},
                       {QStringLiteral("ca"), p.cancel_out},
                       {QStringLiteral("tp"), p.take_profit},
                       {QStringLiteral("tp2"), p.take_profit2},
                       {QStringLiteral("tp3"), p.take_profit3},
                       {QStringLiteral("tps2"), p.take_profit_size2},
                       {QStringLiteral("tps3"), p.take_profit_size3},
                       {QStringLiteral("sl"), p.stop_loss},
                       {QStringLiteral("sl2"), p.stop_loss2},
                       {QStringLiteral("sls2"), p.stop_loss_size2}};
}

OrderParam bracketsOf(const QJsonObject &o)
{
    OrderParam p;
    p.unit = o.value(QLatin1String("unit")).toInt(1);
    p.cancel_out = o.value(QLatin1String("ca")).toInt();
    p.take_profit = o.value(QLatin1String("tp")).toInt();
    p.take_profit2 = o.value(QLatin1String("tp2")).toInt();
    p.take_profit3 = o.value(QLatin1String("tp3")).toInt();
    p.take_profit_size2 = o.value(QLatin1String("tps2")).toInt();
    p.take_profit_size3 = o.value(QLatin1String("tps3")).toInt();
    p.stop_loss = o.value(QLatin1String("sl")).toInt();
    p.stop_loss2 = o.value(QLatin1String("sl2")).toInt();
    p.stop_loss_size2 = o.value(QLatin1String("sls2")).toInt();
    p.state = p.take_profit > 0 || p.stop_loss > 0 ? 1 : 0;
    return p;
}

bool isInt(const QJsonObject &o, const char *key)
{
    const QJsonValue v = o.value(QLatin1String(key));
    return v.isDouble() && v.toDouble() == std::floor(v.toDouble());
}

} // namespace

QJsonObject GatewayPeer::paperOrderJson(const PaperOrder &o)
{
    QJsonObject j{{QStringLiteral("id"), double(o.id)},
                  {QStringLiteral("acc"), o.account},
                  {QStringLiteral("instr"), o.instrument},
                  {QStringLiteral("type"), o.type},
                  {QStringLiteral("side"), o.side},
                  {QStringLiteral("size"), o.size},
                  {QStringLiteral("tif"), o.tif},
                  {QStringLiteral("price"), o.price},
                  {QStringLiteral("comment"), o.comment},
                  {QStringLiteral("tifTime"), utcText(o.tifTime)},
                  {QStringLiteral("created"), utcText(o.created)}};
    if (!std::isnan(o.trigger))
        j.insert(QStringLiteral("trigger"), o.trigger);
    if (!std::isnan(o.placedAt))
        j.insert(QStringLiteral("placedAt"), o.placedAt);
    if (o.brackets.take_profit > 0 || o.brackets.stop_loss > 0)
        j.insert(QStringLiteral("brackets"), bracketsJson(o.brackets));
    if (o.parent != 0) {
        j.insert(QStringLiteral("parent"), double(o.parent));
        j.insert(QStringLiteral("kind"), o.kind);
    }
    if (o.finished.isValid()) {
        j.insert(QStringLiteral("finished"), utcText(o.finished));
        j.insert(QStringLiteral("fillPrice"), o.fillPrice);
    }
    return j;
}

bool GatewayPeer::readPaperOrder(const QJsonObject &j, PaperOrder *out, QString *error)
{
    PaperOrder o;
    if (!isInt(j, "id") || !isInt(j, "acc") || !isInt(j, "instr") || !isInt(j, "type")
        || !isInt(j, "side") || !isInt(j, "size") || !j.value(QLatin1String("price")).isDouble()
        || !readUtc(j.value(QLatin1String("tifTime")), &o.tifTime)
        || !readUtc(j.value(QLatin1String("created")), &o.created)
        || !readUtc(j.value(QLatin1String("finished")), &o.finished)) {
        *error = QStringLiteral("an order without id, account, instrument, type, side, size, "
                                "price or a UTC time");
        return false;
    }
    o.id = qint64(j.value(QLatin1String("id")).toDouble());
    o.account = j.value(QLatin1String("acc")).toInt();
    o.instrument = j.value(QLatin1String("instr")).toInt();
    o.type = j.value(QLatin1String("type")).toInt();
    o.side = j.value(QLatin1String("side")).toInt();
    o.size = j.value(QLatin1String("size")).toInt();
    o.tif = j.value(QLatin1String("tif")).toInt(1);
    o.price = j.value(QLatin1String("price")).toDouble();
    o.comment = j.value(QLatin1String("comment")).toString();
    o.trigger = numberOr(j.value(QLatin1String("trigger")), std::nan(""));
    o.placedAt = numberOr(j.value(QLatin1String("placedAt")), std::nan(""));
    o.fillPrice = numberOr(j.value(QLatin1String("fillPrice")), std::nan(""));
    o.brackets = bracketsOf(j.value(QLatin1String("brackets")).toObject());
    if (j.contains(QLatin1String("parent"))) {
        const int kind = j.value(QLatin1String("kind")).toInt();
        if (!isInt(j, "parent") || (kind != TakeProfit && kind != StopLoss)) {
            *error = QStringLiteral("a bracket order without its bracket or kind");
            return false;
        }
        o.parent = qint64(j.value(QLatin1String("parent")).toDouble());
        o.kind = kind;
    }
    *out = o;
    return true;
}

QJsonObject GatewayPeer::paperBook() const
{
    QJsonArray money;
    for (auto it = m_paperMoney.cbegin(); it != m_paperMoney.cend(); ++it)
        money.append(QJsonObject{{QStringLiteral("acc"), it.key()},
                                 {QStringLiteral("cash"), it->cash},
                                 {QStringLiteral("blocked"), it->blocked},
                                 {QStringLiteral("fee"), it->fee},
                                 {QStringLiteral("opened"), utcText(it->opened)}});
    QJsonArray positions;
    for (auto it = m_paperPositions.cbegin(); it != m_paperPositions.cend(); ++it)
        positions.append(QJsonObject{{QStringLiteral("acc"), it.key().first},
                                     {QStringLiteral("instr"), it.key().second},
                                     {QStringLiteral("size"), it->size},
                                     {QStringLiteral("price"), it->price},
                                     {QStringLiteral("closed"), it->closed},
                                     {QStringLiteral("fee"), it->fee},
                                     {QStringLiteral("opened"), utcText(it->openTime)},
                                     {QStringLiteral("openOrder"), double(it->openOrder)},
                                     {QStringLiteral("openFee"), it->openFee}});
    QJsonArray orders;
    for (const PaperOrder &o : m_paperOrders)
        orders.append(paperOrderJson(o));
    QJsonArray filled;
    for (const PaperOrder &o : m_paperFilled)
        filled.append(paperOrderJson(o));
    QJsonArray bracketSets;
    for (auto it = m_paperBracketSets.cbegin(); it != m_paperBracketSets.cend(); ++it)
        bracketSets.append(QJsonObject{{QStringLiteral("parent"), double(it.key())},
                                       {QStringLiteral("acc"), it->account},
                                       {QStringLiteral("instr"), it->instrument},
                                       {QStringLiteral("side"), it->side},
                                       {QStringLiteral("remaining"), it->remaining},
                                       {QStringLiteral("ca"), it->cancelOut}});
    QJsonArray deals;
    for (const PaperDeal &d : m_paperDeals) {
        QJsonObject j{{QStringLiteral("acc"), d.account},
                      {QStringLiteral("instr"), d.instrument},
                      {QStringLiteral("time"), utcText(d.time)},
                      {QStringLiteral("message"), QString::fromUtf8(d.message)},
                      {QStringLiteral("result"), d.result},
                      {QStringLiteral("fee"), d.fee}};
        if (d.closed >= 0)
            j.insert(QStringLiteral("closed"), d.closed);
        if (d.closed > 0) {
            j.insert(QStringLiteral("openPrice"), d.openPrice);
            j.insert(QStringLiteral("opened"), utcText(d.openTime));
            j.insert(QStringLiteral("openOrder"), double(d.openOrder));
            j.insert(QStringLiteral("closedFee"), d.closedFee);
        }
        deals.append(j);
    }
    return QJsonObject{{QStringLiteral("money"), money},
                       {QStringLiteral("positions"), positions},
                       {QStringLiteral("orders"), orders},
                       {QStringLiteral("filled"), filled},
                       {QStringLiteral("deals"), deals},
                       {QStringLiteral("bracketSets"), bracketSets},
                       {QStringLiteral("nextOrderId"), double(m_nextOrderId)},
                       {QStringLiteral("nextTradeId"), double(m_nextTradeId)}};
}

bool GatewayPeer::setPaperBook(const QJsonObject &book, QString *error)
{
    for (const char *key : {"money", "positions", "orders", "deals"}) {
        if (!book.value(QLatin1String(key)).isArray()) {
            *error = QStringLiteral("no \"%1\" list").arg(QLatin1String(key));
            return false;
        }
    }
    if (!isInt(book, "nextOrderId") || !isInt(book, "nextTradeId")) {
        *error = QStringLiteral("no next order and trade ids");
        return false;
    }
    QMap<int, PaperMoney> money;
    for (const QJsonValue &v : book.value(QLatin1String("money")).toArray()) {
        const QJsonObject o = v.toObject();
        QDateTime opened;
        if (!isInt(o, "acc") || !o.value(QLatin1String("cash")).isDouble()
            || !readUtc(o.value(QLatin1String("opened")), &opened)) {
            *error = QStringLiteral("an account without id, cash or a UTC time");
            return false;
        }
        money.insert(o.value(QLatin1String("acc")).toInt(),
                     {o.value(QLatin1String("cash")).toDouble(),
                      numberOr(o.value(QLatin1String("blocked")), 0),
                      numberOr(o.value(QLatin1String("fee")), 0), opened});
    }
    QMap<QPair<int, int>, PaperPos> positions;
    for (const QJsonValue &v : book.value(QLatin1String("positions")).toArray()) {
        const QJsonObject o = v.toObject();
        if (!isInt(o, "acc") || !isInt(o, "instr") || !isInt(o, "size")
            || !o.value(QLatin1String("price")).isDouble()) {
            *error = QStringLiteral("a position without account, instrument, size or price");
            return false;
        }
        PaperPos p;
        p.size = o.value(QLatin1String("size")).toInt();
        p.price = o.value(QLatin1String("price")).toDouble();
        p.closed = numberOr(o.value(QLatin1String("closed")), 0);
        p.fee = numberOr(o.value(QLatin1String("fee")), 0);
        p.openOrder = qint64(numberOr(o.value(QLatin1String("openOrder")), 0));
        p.openFee = numberOr(o.value(QLatin1String("openFee")), 0);
        if (!readUtc(o.value(QLatin1String("opened")), &p.openTime)) {
            *error = QStringLiteral("a position opened at no UTC time");
            return false;
        }
        positions.insert(qMakePair(o.value(QLatin1String("acc")).toInt(),
                                   o.value(QLatin1String("instr")).toInt()), p);
    }
    QMap<qint64, PaperOrder> orders;
    for (const QJsonValue &v : book.value(QLatin1String("orders")).toArray()) {
        PaperOrder o;
        if (!readPaperOrder(v.toObject(), &o, error))
            return false;
        orders.insert(o.id, o);
    }
    // Books written before filled orders were kept have none.
    const QJsonValue filledList = book.value(QLatin1String("filled"));
    if (!filledList.isUndefined() && !filledList.isArray()) {
        *error = QStringLiteral("no \"filled\" list");
        return false;
    }
    QMap<qint64, PaperOrder> filled;
    for (const QJsonValue &v : filledList.toArray()) {
        PaperOrder o;
        if (!readPaperOrder(v.toObject(), &o, error))
            return false;
        if (!o.finished.isValid() || std::isnan(o.fillPrice)) {
            *error = QStringLiteral("a filled order without its fill time or price");
            return false;
        }
        filled.insert(o.id, o);
    }
    // Books written before brackets were kept have none.
    QMap<qint64, PaperBracket> bracketSets;
    const QJsonValue sets = book.value(QLatin1String("bracketSets"));
    if (!sets.isUndefined() && !sets.isArray()) {
        *error = QStringLiteral("no \"bracketSets\" list");
        return false;
    }
    for (const QJsonValue &v : sets.toArray()) {
        const QJsonObject o = v.toObject();
        if (!isInt(o, "parent") || !isInt(o, "acc") || !isInt(o, "instr") || !isInt(o, "side")
            || !isInt(o, "remaining")) {
            *error = QStringLiteral("a bracket without key, account, instrument, side or lots");
            return false;
        }
        bracketSets.insert(qint64(o.value(QLatin1String("parent")).toDouble()),
                           {o.value(QLatin1String("acc")).toInt(),
                            o.value(QLatin1String("instr")).toInt(),
                            o.value(QLatin1String("side")).toInt(),
                            o.value(QLatin1String("remaining")).toInt(),
                            o.value(QLatin1String("ca")).toInt()});
    }
    QList<PaperDeal> deals;
    for (const QJsonValue &v : book.value(QLatin1String("deals")).toArray()) {
        const QJsonObject o = v.toObject();
        PaperDeal d;
        TnMessage m;
        QString parseError;
        QString text = o.value(QLatin1String("message")).toString();
        if (text.endsWith(TnMessage::MessageTerminator))
            text.chop(1);
        if (!isInt(o, "acc") || !isInt(o, "instr") || !readUtc(o.value(QLatin1String("time")), &d.time)
            || !d.time.isValid() || !m.parse(text, parseError)
            || m.type() != TnMessage::odaTradeInfo) {
            *error = QStringLiteral("a fill without account, instrument, UTC time or message");
            return false;
        }
        d.account = o.value(QLatin1String("acc")).toInt();
        d.instrument = o.value(QLatin1String("instr")).toInt();
        d.message = m.toByteArray();
        d.result = numberOr(o.value(QLatin1String("result")), 0);
        d.fee = numberOr(o.value(QLatin1String("fee")), 0);
        // Fills of a book written before the closed lots were kept: not known.
        d.closed = isInt(o, "closed") ? o.value(QLatin1String("closed")).toInt() : -1;
        d.openPrice = numberOr(o.value(QLatin1String("openPrice")), std::nan(""));
        d.openOrder = qint64(numberOr(o.value(QLatin1String("openOrder")), 0));
        d.closedFee = numberOr(o.value(QLatin1String("closedFee")), 0);
        if (!readUtc(o.value(QLatin1String("opened")), &d.openTime)) {
            *error = QStringLiteral("a fill of a position opened at no UTC time");
            return false;
        }
        deals.append(d);
    }
    m_paperMoney = money;
    m_paperPositions = positions;
    m_paperOrders = orders;
    m_paperFilled = filled;
    m_paperBracketSets = bracketSets;
    m_paperDeals = deals;
    m_nextOrderId = qint64(book.value(QLatin1String("nextOrderId")).toDouble());
    m_nextTradeId = qint64(book.value(QLatin1String("nextTradeId")).toDouble());
    for (const PaperOrder &o : std::as_const(m_paperOrders))
        m_nextOrderId = std::max(m_nextOrderId, o.id);
    if (!m_paperFilled.isEmpty())
        m_nextOrderId = std::max(m_nextOrderId, m_paperFilled.lastKey());
    return true;
}

void GatewayPeer::notePaperChange()
{
    if (paperBookChanged)
        paperBookChanged();
}

void keepPaperBook(GatewayPeer &peer, BackendChart &store, const std::function<void()> &seed)
{
    const QLatin1String key("paper");
    if (store.storeFile().isEmpty()) {
        if (seed)
            seed();
        return;
    }
    const QJsonValue stored = store.storedSection(key);
    QString error;
    if (stored.isObject() && peer.setPaperBook(stored.toObject(), &error)) {
        qCInfo(lcGatewayPeer).noquote()
                << QStringLiteral("Paper book read from %1").arg(store.storeFile());
    } else {
        if (!stored.isUndefined()) {
            // Kept beside for a look.
            store.keepSection(QStringLiteral("paperUnreadable"), stored);
            qCWarning(lcGatewayPeer).noquote()
                    << QStringLiteral("Paper book in %1 unreadable (%2): it starts empty, the "
                                      "old one kept as \"paperUnreadable\"")
                               .arg(store.storeFile(),
                                    stored.isObject() ? error : QStringLiteral("no object"));
        } else if (seed) {
            seed();
        }
    }
    store.keepSection(key, peer.paperBook());
    peer.paperBookChanged = [&peer, &store, key] { store.keepSection(key, peer.paperBook()); };
}

// ---- The statement of a paper account ----

bool GatewayPeer::paperStatement(const QString &type, int account, int symbol, int ordersAll,
                                 const QDate &from, const QDate &to, QJsonArray *rows) const
{
    bool known = m_paperMoney.contains(account);
    for (auto it = m_paperPositions.cbegin(); !known && it != m_paperPositions.cend(); ++it)
        known = it.key().first == account;
    for (auto it = m_paperOrders.cbegin(); !known && it != m_paperOrders.cend(); ++it)
        known = it->account == account;
    for (qsizetype i = 0; !known && i < m_paperDeals.size(); ++i)
        known = m_paperDeals.at(i).account == account;
    if (!known)
        return false;
    *rows = QJsonArray();
    if (!from.isValid() || !to.isValid())
        return true;
    const QDate end = to < from ? from : to;
    const auto secs = [](const QDateTime &t) { return QString::number(t.toSecsSinceEpoch()); };
    const auto inPeriod = [&](const QDateTime &t) {
        const QDate d = t.toUTC().date();
        return d >= from && d <= end;
    };
    const auto base = [this](int id) { return baseOfInstrument ? baseOfInstrument(id) : id; };
    const auto ofSymbol = [&](int id) { return symbol <= 0 || base(id) == symbol; };
    const auto number = [](double v) { return QString::number(v, 'g', 15); };
    struct Fill
    {
        int instrument = 0;
        int side = 0;
        int type = 0;
        int size = 0;
        double price = 0;
        qint64 orderId = 0;
        qint64 tradeId = 0;
        QDateTime time;
        double result = 0;
        double fee = 0;
        int closed = 0;
        double openPrice = 0;
        QDateTime openTime;
        qint64 openOrder = 0;
        double closedFee = 0;
    };
    QList<Fill> fills;
    for (const PaperDeal &d : m_paperDeals) {
        if (d.account != account)
            continue;
        TnMessage m;
        QString error;
        QString text = QString::fromUtf8(d.message);
        if (text.endsWith(TnMessage::MessageTerminator))
            text.chop(1);
        if (!m.parse(text, error))
            continue;
        Fill f;
        f.instrument = d.instrument;
        m.getInt(TnMessage::odfODirect, f.side);
        m.getInt(TnMessage::odfOType, f.type);
        m.getInt(TnMessage::odfSize, f.size);
        m.getDouble(TnMessage::odfPrice, f.price);
        m.getInt64(TnMessage::odfIdOrder, f.orderId);
        m.getInt64(TnMessage::odfIdTrade, f.tradeId);
        f.time = d.time;
        f.result = d.result;
        f.fee = d.fee;
        f.closed = d.closed;
        f.openPrice = d.openPrice;
        f.openTime = d.openTime;
        f.openOrder = d.openOrder;
        f.closedFee = d.closedFee;
        if (f.closed < 0) {
            // An older book: a fill with a result closed all its lots, at the price the result
            // tells.
            f.closed = f.result != 0 && f.size > 0 ? f.size : 0;
            f.closedFee = f.closed ? f.fee : 0;
            const double value = paperPointValue ? paperPointValue(f.instrument) : 1.0;
            f.openPrice = f.closed && value != 0
                                  ? f.price + f.result / (f.closed * value * (f.side == 1 ? 1 : -1))
                                  : f.price;
        }
        fills.append(f);
    }
    const auto instr = [&](int id) {
        return QJsonObject{{QStringLiteral("id_instr"), QString::number(id)},
                           {QStringLiteral("id_base"), QString::number(base(id))}};
    };
    if (type == QLatin1String("order")) {
        // The filled orders as they were placed, then the working ones. Fills of a book
        // written before filled orders were kept give their orders' rows as well as they can.
        if (ordersAll != 0) {
            for (const PaperOrder &w : m_paperFilled) {
                const QDateTime sent = w.created.isValid() ? w.created : w.finished;
                if (w.account != account || !ofSymbol(w.instrument) || !inPeriod(sent))
                    continue;
                QJsonObject o = instr(w.instrument);
                o.insert(QStringLiteral("odirect"), QString::number(w.side));
                o.insert(QStringLiteral("cdate"), secs(sent));
                o.insert(QStringLiteral("otype"), QString::number(w.type));
                o.insert(QStringLiteral("exp_type"), QString::number(w.tif));
                o.insert(QStringLiteral("lots"), QString::number(w.size));
                o.insert(QStringLiteral("lots_rest"), QStringLiteral("0"));
                // Active and completed: filled (an inactive order reads as cancelled).
                o.insert(QStringLiteral("is_active"), QStringLiteral("1"));
                o.insert(QStringLiteral("is_compleated"), QStringLiteral("1"));
                o.insert(QStringLiteral("id"), QString::number(w.id));
                if (w.type != 1 && w.type != 7)
                    o.insert(QStringLiteral("price"), number(w.price));
                o.insert(QStringLiteral("fill_price"), number(w.fillPrice));
                o.insert(QStringLiteral("completed"), secs(w.finished));
                if (!w.comment.isEmpty())
                    o.insert(QStringLiteral("add_info"), w.comment);
                rows->append(o);
            }
            QMap<qint64, QList<Fill>> byOrder;
            for (const Fill &f : std::as_const(fills)) {
                if (f.orderId > 0 && !m_paperFilled.contains(f.orderId))
                    byOrder[f.orderId].append(f);
            }
            for (auto it = byOrder.cbegin(); it != byOrder.cend(); ++it) {
                const Fill &first = it->first();
                if (!inPeriod(first.time) || !ofSymbol(first.instrument))
                    continue;
                int lots = 0;
                double value = 0;
                for (const Fill &f : *it) {
                    lots += f.size;
                    value += f.price * f.size;
                }
                QJsonObject o = instr(first.instrument);
                o.insert(QStringLiteral("odirect"), QString::number(first.side));
                o.insert(QStringLiteral("cdate"), secs(first.time));
                o.insert(QStringLiteral("otype"), QString::number(first.type));
                o.insert(QStringLiteral("exp_type"), QStringLiteral("1"));
                o.insert(QStringLiteral("lots"), QString::number(lots));
                o.insert(QStringLiteral("lots_rest"), QStringLiteral("0"));
                o.insert(QStringLiteral("is_active"), QStringLiteral("1"));
                o.insert(QStringLiteral("is_compleated"), QStringLiteral("1"));
                o.insert(QStringLiteral("id"), QString::number(it.key()));
                o.insert(QStringLiteral("price"), number(first.price));
                o.insert(QStringLiteral("fill_price"), number(lots ? value / lots : first.price));
                o.insert(QStringLiteral("completed"), secs(it->last().time));
                rows->append(o);
            }
        }
        for (const PaperOrder &w : m_paperOrders) {
            if (w.account != account || !ofSymbol(w.instrument)
                || (w.created.isValid() && !inPeriod(w.created)))
                continue;
            QJsonObject o = instr(w.instrument);
            o.insert(QStringLiteral("odirect"), QString::number(w.side));
            if (w.created.isValid())
                o.insert(QStringLiteral("cdate"), secs(w.created));
            o.insert(QStringLiteral("otype"), QString::number(w.type));
            o.insert(QStringLiteral("exp_type"), QString::number(w.tif));
            o.insert(QStringLiteral("lots"), QString::number(w.size));
            o.insert(QStringLiteral("lots_rest"), QString::number(w.size));
            o.insert(QStringLiteral("is_active"), QStringLiteral("1"));
            o.insert(QStringLiteral("is_compleated"), QStringLiteral("0"));
            o.insert(QStringLiteral("id"), QString::number(w.id));
            o.insert(QStringLiteral("price"), number(w.price));
            if (!w.comment.isEmpty())
                o.insert(QStringLiteral("add_info"), w.comment);
            rows->append(o);
        }
    } else if (type == QLatin1String("trade")) {
        for (const Fill &f : std::as_const(fills)) {
            if (!inPeriod(f.time) || !ofSymbol(f.instrument))
                continue;
            QJsonObject o = instr(f.instrument);
            o.insert(QStringLiteral("odirect"), QString::number(f.side));
            o.insert(QStringLiteral("cdate"), secs(f.time));
            o.insert(QStringLiteral("otype"), QString::number(f.type));
            o.insert(QStringLiteral("lots"), QString::number(f.size));
            o.insert(QStringLiteral("price"), number(f.price));
            o.insert(QStringLiteral("fee"), number(f.fee));
            o.insert(QStringLiteral("order_id"), QString::number(f.orderId));
            o.insert(QStringLiteral("tick_id"), QStringLiteral("T") + QString::number(f.tradeId));
            if (f.result != 0)
                o.insert(QStringLiteral("bal_cash"), number(f.result));
            rows->append(o);
        }
    } else if (type == QLatin1String("pos")) {
        // The lots each fill closed: one closed position, with the result the fill realised.
        for (const Fill &f : std::as_const(fills)) {
            if (f.closed <= 0 || !inPeriod(f.time) || !ofSymbol(f.instrument))
                continue;
            QJsonObject o = instr(f.instrument);
            o.insert(QStringLiteral("lots"), QString::number(f.closed));
            o.insert(QStringLiteral("side"), QString::number(f.side == 1 ? -1 : 1));
            o.insert(QStringLiteral("open_price"), number(f.openPrice));
            o.insert(QStringLiteral("close_price"), number(f.price));
            o.insert(QStringLiteral("bal_cash"), number(f.result));
            o.insert(QStringLiteral("fee"), number(f.closedFee));
            o.insert(QStringLiteral("drawdown"), QStringLiteral("0"));
            o.insert(QStringLiteral("open_date"),
                     secs(f.openTime.isValid() ? f.openTime : f.time));
            o.insert(QStringLiteral("close_date"), secs(f.time));
            o.insert(QStringLiteral("open_order"), QString::number(f.openOrder));
            o.insert(QStringLiteral("close_order"), QString::number(f.orderId));
            rows->append(o);
        }
    } else if (type == QLatin1String("equity")) {
        const PaperMoney money = m_paperMoney.value(account);
        const QDate today = (paperClock ? paperClock() : QDateTime::currentDateTimeUtc()).date();
        QList<QJsonObject> days;
        for (QDate d = from; d <= end && d <= today; d = d.addDays(1)) {
            if (d.dayOfWeek() > 5 || (money.opened.isValid() && d < money.opened.date()))
                continue;
            const QDateTime dayEnd(d.addDays(1), QTime(0, 0), Qt::UTC);
            double amount = money.cash;
            for (const Fill &f : std::as_const(fills)) {
                // A cleared equity leaves out what came before.
                if (f.time < dayEnd && (!money.opened.isValid() || f.time >= money.opened))
                    amount += f.result - f.fee;
            }
            days.prepend(QJsonObject{
                    {QStringLiteral("rdate"), secs(QDateTime(d, QTime(0, 0), Qt::UTC))},
                    {QStringLiteral("amount"), number(amount)}});
        }
        for (const QJsonObject &o : std::as_const(days))
            rows->append(o);
    } else if (type == QLatin1String("cash_flow")) {
        const PaperMoney money = m_paperMoney.value(account);
        if (m_paperMoney.contains(account) && money.opened.isValid() && inPeriod(money.opened))
            rows->append(QJsonObject{{QStringLiteral("cdate"), secs(money.opened)},
                                     {QStringLiteral("amount"), number(money.cash)},
                                     {QStringLiteral("reason"), QStringLiteral("Initial deposit")}});
    }
    return true;
}

bool GatewayPeer::holdsPaperPosition(int instrument) const
{
    for (auto it = m_paperPositions.cbegin(); it != m_paperPositions.cend(); ++it) {
        if (it.key().second == instrument && it->size != 0)
            return true;
    }
    return false;
}
