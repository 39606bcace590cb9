/*
 * Keeps one TradeConnItem per listed trade server and paces outgoing orders.
 * updateTradeConnections matches the links to the server list, and on_checkTimer then reconnects,
 * pings or aborts them. MessageProc passes selected gateway messages on as a signal. Link upkeep
 * and order pacing both read the time through now(), so a clock function that is set drives both.
 */
#include "tntrading.h"

#include "tndata.h"
#include "tnmessage.h"
#include "tradeconnitem.h"

#include <QLoggingCategory>
#include <QSslSocket>

Q_LOGGING_CATEGORY(lcTrading, "tarnex.trading")

TnTrading::TnTrading(QObject *parent)
    : QObject(parent), m_sslConfig(QSslConfiguration::defaultConfiguration())
{
    // The clock member is still empty here, so both stamps come from the system clock. A counted
    // order within 300 ms of construction is therefore refused.
    lastMassActionTime = now();
    lastOrderTime = lastMassActionTime;
    TnMessage ping;
    ping.setType(TnMessage::oraPing);
    // The ping is serialised once and on_checkTimer sends the same bytes on every link.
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
    // The comparison has to come before the assignments, which overwrite the old values. Unchanged
    // credentials leave a refused link refused, so the same login is not tried again.
    const bool changed = login != m_login || password != m_password;
    m_login = login;
    m_password = password;
    if (changed)
        retryRefusedLogins();
}

void TnTrading::setCaFile(const QString &path)
{
    // Starting again from the default drops the certificates of an earlier path instead of adding
    // to them.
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

// Mark and sweep over the links: with links 1 and 2 and servers 2 and 3, link 2 is kept, link 3 is
// created and link 1 is removed. Server entries with the same id share one link, and the later
// entry sets its address.
void TnTrading::updateTradeConnections()
{
    for (TradeConnItem *link : std::as_const(links))
        link->listed = false;
    for (const TradeServer &server : std::as_const(servers)) {
        TradeConnItem *link = findLink(server.id);
        if (!link) {
            link = new TradeConnItem(this, server.id);
            // The signals are connected only when a link is created. Connecting on each update
            // would deliver them several times.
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
    // Walking backwards keeps the indexes still to be visited valid when takeAt shortens the list.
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

// The links stay in the list, so the periodic check can connect them again unless the application
// is closing.
void TnTrading::abortConnections()
{
    for (TradeConnItem *link : std::as_const(links)) {
        if (link->socket)
            link->socket->abort();
    }
}

void TnTrading::on_Connected(int id)
{
    emit sig_Connected(id);
}

// The message goes out as a bare pointer, so a receiver needs a direct connection. Types not named
// here are dropped without a log entry.
void TnTrading::MessageProc(TnMessage *message, int linkId)
{
    switch (message->type()) {
    case TnMessage::odaCmdResponse:
    case TnMessage::odaOrderInfo:
    case TnMessage::odaTradeInfo:
    case TnMessage::odaAccPos:
    case TnMessage::odaAccState:
        emit sig_GatewayMessage(message, linkId);
        break;
    default:
        break;
    }
}

void TnTrading::clearLinkOrders(int linkId)
{
    // The order, deal and session-mark lists arrive with the gateway message handlers.
    Q_UNUSED(linkId)
}

void TnTrading::clearLinkPositions(int linkId)
{
    Q_UNUSED(linkId)
}

void TnTrading::on_checkTimer()
{
    // Without this exit the check would reopen links while the program shuts down.
    if (TnData::appClosing)
        return;
    const QDateTime t = now();
    for (TradeConnItem *link : std::as_const(links)) {
        QSslSocket *s = link->socket;
        if (!s || !s->isValid() || s->state() == QAbstractSocket::UnconnectedState) {
            link->connectToHost();
            continue;
        }
        // secsTo drops fractions, so a ping goes out from 10 full seconds of sending silence and a
        // link is cut from 90 full seconds without data. The 90 s limit also covers a socket that
        // is still connecting.
        if (link->lastReceive.secsTo(t) < 90) {
            if (link->lastSend.secsTo(t) > 9 && s->state() == QAbstractSocket::ConnectedState) {
                link->lastSend = t;
                TnBaseUtils::sendDataToSocket(s, pingText, false);
            }
        } else {
            qCDebug(lcTrading).noquote() << "Disconnect by ping dead time. Host=" + link->currentHost;
            // After the abort the socket is unconnected, so a later check can take the reconnect
            // branch above.
            s->abort();
        }
    }
}

// The minimum gap to the last accepted order is 300 ms for a counted order and 150 ms for others.
// A refusal returns before lastOrderTime is set, so repeated refused attempts do not lengthen the
// wait.
bool TnTrading::checkOrderRate(QObject *window, bool counted)
{
    const QDateTime t = now();
    const qint64 gap = lastOrderTime.msecsTo(t);
    if (counted) {
        if (gap < 300)
            return false;
        const QDateTime a = t.toUTC(), b = lastOrderTime.toUTC();
        // Calendar minutes are compared, not a sliding 60 s: 12:00:59.800 and 12:01:00.200 differ
        // although they are 400 ms apart.
        const bool sameMinute = a.date() == b.date() && a.time().hour() == b.time().hour()
                                && a.time().minute() == b.time().minute();
        if (sameMinute) {
            if (minuteOrderCount >= 60) {
                emit sig_InfoDialog(window, tr("FATAL"),
                                    tr("Order send Fail. Limit is 60 orders per minute."), 5);
                return false;
            }
            ++minuteOrderCount;
        } else {
            minuteOrderCount = 1;
        }
    } else if (gap < 150) {
        return false;
    }
    lastOrderTime = t;
    return true;
}

// The result has the opposite sense to checkOrderRate: here true means that the action must stop.
bool TnTrading::checkDataOnlyAcc(int accountIdType, QObject *window)
{
    if (accountIdType != 38)
        return false;
    if (window)
        emit sig_InfoDialog(window, tr("WARNING"),
                            tr("Trading is not available. Market data account only."), 0);
    return true;
}
