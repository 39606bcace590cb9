/*
 * Keeps one gateway link per listed trade server and routes what those links receive to the
 * message handlers. updateTradeConnections matches the links to the server list, and on_checkTimer
 * then reconnects, pings or aborts them. The same check expires unanswered requests, and
 * revertPendingOrder takes back what an order shows ahead of its answer. The clear methods drop
 * what one link brought in and announce its orders and positions as deleted.
 */
#include "trading/tntrading.h"

#include "hub/tndata.h"
#include "tnmessage.h"
#include "trading/tradeconnitem.h"

#include <QLoggingCategory>
#include <QSslSocket>

Q_LOGGING_CATEGORY(lcTrading, "tarnex.trading")

TnTrading::TnTrading(QObject *parent)
    : QObject(parent), m_sslConfig(QSslConfiguration::defaultConfiguration())
{
    bracketRatioParams.param.state = 0;
    bracketRatioParams.param.unit = 1;
    // The gap and rate times start at construction, so massActionGap refuses a mass action within
    // 300 ms of it.
    lastMassActionTime = now();
    lastOrderTime = lastMassActionTime;
    lastCountedOrderTime = lastMassActionTime;
    TnMessage ping;
    ping.setType(TnMessage::oraPing);
    pingText = ping.toByteArray();
}

TnTrading::~TnTrading()
{
    for (TradeConnItem *link : std::as_const(links))
        link->deleteLater();
    links.clear();
}

QDateTime TnTrading::now() const
{
    return clock ? clock() : QDateTime::currentDateTimeUtc();
}

void TnTrading::setCredentials(const QString &login, const QString &password)
{
    // Compared before the members are overwritten; the same texts again leave refused links
    // refused.
    const bool changed = login != m_login || password != m_password;
    m_login = login;
    m_password = password;
    if (changed)
        retryRefusedLogins();
}

void TnTrading::setCaFile(const QString &path)
{
    // Starting from the defaults keeps certificates of an earlier path out, and an empty path goes
    // back to the defaults alone.
    m_sslConfig = QSslConfiguration::defaultConfiguration();
    if (!path.isEmpty() && !m_sslConfig.addCaCertificates(path))
        qCWarning(lcTrading) << "No CA certificate read from" << path;
}

void TnTrading::retryRefusedLogins()
{
    for (TradeConnItem *link : std::as_const(links))
        link->clearLoginRefused();
}

TradeConnItem *TnTrading::findLink(int id) const
{
    for (TradeConnItem *link : links) {
        if (link->id == id)
            return link;
    }
    return nullptr;
}

void TnTrading::updateTradeConnections()
{
    // Links not marked again by the server loop are dropped at the end. With links 1, 2, 3 and
    // servers 2, 3, 4, link 1 goes, 2 and 3 are kept with fresh addresses and 4 is created.
    for (TradeConnItem *link : std::as_const(links))
        link->listed = false;
    for (const TradeServer &server : std::as_const(servers)) {
        TradeConnItem *link = findLink(server.id);
        if (!link) {
            link = new TradeConnItem(this, server.id);
            connect(link, &TradeConnItem::sig_Connected, this, &TnTrading::on_Connected);
            connect(link, &TradeConnItem::sig_LoginRefused, this, &TnTrading::sig_LoginRefused);
            links.append(link);
        }
        link->listed = true;
        link->host = server.ip;
        link->reserveHost = server.rip;
        link->port = server.port;
        link->connectToHost();
    }
    // Runs backwards so that taking an entry out does not shift the indexes still to be visited.
    for (qsizetype i = links.size() - 1; i >= 0; --i) {
        if (!links.at(i)->listed)
            links.takeAt(i)->deleteLater();
    }
}

void TnTrading::reloadConnection(int id)
{
    if (TradeConnItem *link = findLink(id))
        link->requestOrdersAndPositions();
}

void TnTrading::abortConnections()
{
    // The links stay in the list, so the next on_checkTimer reconnects them unless the application
    // is closing.
    for (TradeConnItem *link : std::as_const(links)) {
        if (link->socket)
            link->socket->abort();
    }
}

void TnTrading::on_Connected(int id)
{
    emit sig_Connected(id);
}

void TnTrading::MessageProc(TnMessage *message, int linkId)
{
    // The signal goes out before the handler, so its receivers still see the orders and positions
    // as they were before the message. Other message types are dropped without a signal.
    switch (message->type()) {
    case TnMessage::odaCmdResponse:
        emit sig_GatewayMessage(message, linkId);
        MsgCmdResponseProc(message);
        break;
    case TnMessage::odaOrderInfo:
        emit sig_GatewayMessage(message, linkId);
        MsgOrderInfoProc(message, linkId);
        break;
    case TnMessage::odaTradeInfo:
        emit sig_GatewayMessage(message, linkId);
        MszEdoruInfoProc(message, linkId);
        break;
    case TnMessage::odaAccPos:
        emit sig_GatewayMessage(message, linkId);
        MsgAccPosProc(message, linkId);
        break;
    case TnMessage::odaAccState:
        emit sig_GatewayMessage(message, linkId);
        MsgAccStateProc(message);
        break;
    default:
        break;
    }
}

void TnTrading::clearLinkOrders(int linkId)
{
    for (qsizetype i = orders.size() - 1; i >= 0; --i) {
        if (orders.at(i).linkId != linkId)
            continue;
        // A copy, because the entry is gone from the list when the signal reports it.
        const TradeOrderItem o = orders.takeAt(i);
        emit updateOrder(o.id, o.accId, o.symId, Deleted, o.type);
    }
    // deals and dealLinks are parallel, so both lose the same index; removing from one alone would
    // assign the later deals to wrong links. Deals go without a signal.
    for (qsizetype i = deals.size() - 1; i >= 0; --i) {
        if (dealLinks.value(i) == linkId) {
            deals.removeAt(i);
            dealLinks.removeAt(i);
        }
    }
    sessionMarks.removeIf([linkId](const SessionTradesMark &m) { return m.link == linkId; });
}

void TnTrading::clearLinkPositions(int linkId)
{
    for (qsizetype i = positions.size() - 1; i >= 0; --i) {
        if (positions.at(i).linkId != linkId)
            continue;
        const TradePosItem p = positions.takeAt(i);
        // The gateway's answer leaves a position closed meanwhile out, so its row would
        // never go otherwise; the answer adds the open ones again.
        for (qsizetype r = posModel.items.size() - 1; r >= 0; --r) {
            const AccPosItem &row = posModel.items.at(r);
            if (row.accId == p.accId && row.symId == p.symId)
                posModel.removeRows(int(r), 1);
        }
        emit updateAccPos(p.accId, p.symId, Deleted);
    }
}

// Undoes the local effect of a request that was refused or timed out. Order and request are
// matched by send id, so an order already marked by a later action is left alone.
void TnTrading::revertPendingOrder(const TradeRequest &request, const QString &reply)
{
    switch (request.kind) {
    case NewOrder:
    case MoveOrder:
    case MoveAlert:
        break;
    case CancelOrder:
        // The order is finished at the gateway, so its cancel mark is not taken off as if it were
        // still working.
        if (reply.contains(QLatin1String("ORDER ALREADY COMPLETED")))
            return;
        break;
    default:
        return;
    }
    for (qsizetype i = 0; i < orders.size(); ++i) {
        TradeOrderItem &o = orders[i];
        if (o.pendingSendId != request.sendId)
            continue;
        // Mark 1 is a new order without an answer: it exists only locally and is removed whole.
        if (o.pendingMark == 1) {
            const TradeOrderItem gone = orders.takeAt(i);
            emit updateOrder(gone.id, gone.accId, gone.symId, Deleted, gone.type);
            return;
        }
        // Mark 2 is a move already shown with its new type and price, so the old values come back.
        // A pending cancel, mark 3, changed neither and only loses its mark below.
        if (o.pendingMark == 2) {
            o.type = request.oldType;
            if (request.kind == MoveOrder)
                o.price = request.oldPrice;
            else
                o.alertPrice = request.oldPrice;
        }
        o.pendingMark = 0;
        o.pendingSendId = 0;
        emit updateOrder(o.id, o.accId, o.symId, Changed, o.type);
        return;
    }
}

void TnTrading::on_checkTimer()
{
    if (TnData::appClosing)
        return;
    const QDateTime t = now();
    for (TradeConnItem *link : std::as_const(links)) {
        QSslSocket *s = link->socket;
        if (!s || !s->isValid() || s->state() == QAbstractSocket::UnconnectedState) {
            link->connectToHost();
            continue;
        }
        // secsTo counts whole seconds: a link silent for 90 s is aborted and reconnected by a
        // later check, while a ping goes out once 10 s have passed since the last send.
        if (link->lastReceive.secsTo(t) < 90) {
            // Only a link past its handshake and auth line: a ping must not go first.
            if (link->lastSend.secsTo(t) > 9 && s->state() == QAbstractSocket::ConnectedState
                && s->isEncrypted() && link->authSent) {
                link->lastSend = t;
                TnBaseUtils::sendDataToSocket(s, pingText, false);
            }
        } else {
            qCDebug(lcTrading).noquote() << "Disconnect by ping dead time. Host=" + link->currentHost;
            s->abort();
        }
    }
    for (qsizetype i = requests.size() - 1; i >= 0; --i) {
        // The signals and messages below can run code that shortens the list, hence the second
        // range check. A request expires at 9 whole seconds.
        if (i >= requests.size() || requests.at(i).sendTime.secsTo(t) < 9)
            continue;
        const TradeRequest r = requests.takeAt(i);
        revertPendingOrder(r, QString());
        QString text = tr("Perhaps Fail") + QLatin1Char(' ') + r.title + QLatin1Char('\n')
                       + r.summary;
        if (!r.summary.isEmpty())
            text += QLatin1Char('\n');
        text += tr("Request timeout");
        showInfo(r.windowName, tr("WARNING"), text);
    }
    // Expired bracket requests go silently, since they are kept only to explain a refusal.
    bracketRequests.removeIf([&t](const TradeRequest &r) { return r.sendTime.secsTo(t) >= 9; });
}
