// The data hub's TLS link to the backend: host choice, connect, watchdog, send path with
// the request window, read loop and the sleep/wake handling.
#include "hub/tndata.h"
#include "app/diaginfo.h"
#include "stream/todaychart.h"
#include "trading/tntrading.h"
#include "stream/tradestream.h"

#include "tnmessage.h"
#include "settings/tnsettings.h"
#include "app/tnutils.h"

#include <QGuiApplication>
#include <QLoggingCategory>
#include <QMetaEnum>
#include <QMutexLocker>
#include <QPointer>
#include <QQuickWindow>
#include <QSslConfiguration>
#include <QSslSocket>

#include <algorithm>

Q_LOGGING_CATEGORY(lcLink, "tarnex.link")

namespace {

// Tracked requests that may await an answer at once. With five pending, the sixth goes to
// heldRequests until an answer or an expiry frees a slot.
constexpr int MaxPendingRequests = 5;
// Covers the TCP connect and the TLS handshake together, since isSocketConnecting falls on success
// just when the encrypted signal arrives.
constexpr qint64 ConnectTimeoutSec = 10;
constexpr qint64 SilenceLimitSec = 90;
constexpr qint64 PingIdleSec = 10;

// TooBig leaves the link usable and concerns one message; after Failed the stream can no longer be
// relied on.
enum class WriteResult { Written, TooBig, Failed };

WriteResult writeFrame(QSslSocket *socket, const QByteArray &data)
{
    if (!socket || !socket->isValid() || socket->state() != QAbstractSocket::ConnectedState)
        return WriteResult::Failed;
    const QByteArray frame = TnBaseUtils::makeFrame(data, false);
    // Nothing was written for an oversized message, so the stream is still in step.
    if (frame.isEmpty())
        return WriteResult::TooBig;
    // A short write counts as a failure too, because the peer would read the next frame as the
    // rest of this one.
    return socket->write(frame) == frame.size() ? WriteResult::Written : WriteResult::Failed;
}

QString shortHostName(const QString &host)
{
    const QString domain = QStringLiteral(TN_BACKEND_DOMAIN);
    if (!domain.isEmpty() && host.endsWith(domain, Qt::CaseInsensitive))
        return host.left(host.size() - domain.size());
    return host;
}

} // namespace

// Each call that gets past the guards tries the next host, so repeated failures walk through the
// list. From -1 with three entries it tries 0, 1 and 2; the fourth call runs off the end and gives
// up through the reconnect window or showCheckInternet.
void TnData::SocketConnect()
{
    if (appClosing || closing || suspended)
        return;
    mustLogon = true;
    // A socket still connecting or in use is left alone, and the host index does not advance.
    if (backendSocket && backendSocket->state() != QAbstractSocket::UnconnectedState)
        return;

    QString host;
    {
        QMutexLocker lock(&utils->serverMutex);
        if (utils->serverStateList.isEmpty()) {
            // The mutex is released first, so it is not held while the dialog code runs.
            lock.unlock();
            showCheckInternet();
            return;
        }
        hostIndex = hostIndex < 0 ? 0 : hostIndex + 1;
        if (hostIndex >= utils->serverStateList.size()) {
            lock.unlock();
            if (reconnecting) {
                reconnectingStart = false;
                if (reconnectWin)
                    QMetaObject::invokeMethod(reconnectWin, "restart");
            } else {
                showCheckInternet();
            }
            return;
        }
        const ServerState &entry = utils->serverStateList.at(hostIndex);
        host = entry.host;
        hostLatencyHalfMs = entry.latency / 2;
    }

    if (backendSocket) {
        // deleteLater keeps the old socket alive until the event loop gets to it, so its signals
        // are cut off here; otherwise a late one could still reach the handlers.
        backendSocket->disconnect(this);
        backendSocket->deleteLater();
    }
    backendSocket = new QSslSocket(this);
    connect(backendSocket, &QAbstractSocket::stateChanged, this,
            [this](QAbstractSocket::SocketState state) { linkState = int(state); });
    backendSocket->setSslConfiguration(backendSslConfiguration());
    // The handler waits for encrypted, not connected, so the link counts as up only after the TLS
    // handshake.
    connect(backendSocket, &QSslSocket::encrypted, this, &TnData::on_SocketConnected);
    connect(backendSocket, &QSslSocket::disconnected, this, &TnData::on_SocketDisconnected);
    connect(backendSocket, &QSslSocket::readyRead, this, &TnData::on_SocketReadyRead);
    connect(backendSocket, &QSslSocket::errorOccurred, this, &TnData::on_SocketError);
    connect(backendSocket, &QSslSocket::sslErrors, this, &TnData::on_SocketSSLErrors);

    // Both are set before the connect starts, since linkWatchdog measures the time-out from them.
    connectStartTime = nowUtc();
    isSocketConnecting = true;
    globalProp.setString(QStringLiteral("BackendSrv"), shortHostName(host));
    qCInfo(lcLink) << "Connecting to" << host << "port" << settings->linkPort;
    backendSocket->connectToHostEncrypted(host, quint16(settings->linkPort), QIODevice::ReadWrite,
                                          QAbstractSocket::AnyIPProtocol);
}

// After an earlier connection the reconnect window is told to start over; before one, the logon
// window is freed and the user gets a message. Both reset the host index and discard the probe
// result.
void TnData::showCheckInternet()
{
    if (wasConnected) {
        hostIndex = -1;
        // The probe result is stale: the next reconnect probes again.
        utils->serverStateReady = false;
        reconnectingStart = false;
        if (reconnectWin)
            QMetaObject::invokeMethod(reconnectWin, "restart");
        return;
    }
    // With this off, linkWatchdog may probe the hosts again but does not connect by itself; the
    // next SocketConnect turns it back on.
    mustLogon = false;
    hostIndex = -1;
    utils->serverStateReady = false;
    qCWarning(lcLink) << "No backend host could be reached";
    QQuickWindow *logon = rootWin(QStringLiteral("TnLogon"));
    if (logon)
        QMetaObject::invokeMethod(logon, "stopBusy");
    // The user stays on the logon window and may try again; without one the bridge logs it.
    infoDialogShow(logon, QStringLiteral("Please check the Internet and try again"),
                   QStringLiteral("FATAL"), QStringLiteral("Close"), 0, int(Qt::WindowModal),
                   false, false);
}

void TnData::on_SocketConnected()
{
    auto *socket = qobject_cast<QSslSocket *>(sender());
    if (!socket) {
        qCWarning(lcLink) << "Socket is NULL";
        return;
    }
    // A signal from a socket that has since been replaced must not touch the state of the current
    // link.
    if (socket != backendSocket)
        return;
    TnBaseUtils::setSocketKeepAlive(socket);
    // A half-read frame of the previous link must not be joined to the first bytes of this one.
    readState.reset();
    const QDateTime now = nowUtc();
    // Without a fresh time the watchdog would count the silence from before the connect and could
    // abort the new link on its first pass.
    lastReceiveTime = now;
    // The first watchdog pass pings.
    lastSendTime = now.addSecs(-PingIdleSec);
    isSocketConnecting = false;
    // A new link: nothing is on its wire yet, so the repeated logon writes every entry again.
    for (PendingRequest &request : pendingRequests)
        request.sentTime = QDateTime();
    qCInfo(lcLink) << "Connected to" << socket->peerName();
    // Nothing is sent: the server speaks first with its authorisation code.
}

void TnData::on_SocketDisconnected()
{
    if (sender() && sender() != backendSocket)
        return;
    // Must be cleared first: reconnectDialogShow does nothing while a connect is marked as
    // running.
    isSocketConnecting = false;
    reconnectDialogShow();
}

// One broken link may report both an error and a disconnect. The second report does no harm: by
// then a new connect is running or the reconnect dialog has taken over, and reconnectDialogShow
// returns.
void TnData::on_SocketError(QAbstractSocket::SocketError error)
{
    if (sender() && sender() != backendSocket)
        return;
    isSocketConnecting = false;
    qCDebug(lcLink) << QMetaEnum::fromType<QAbstractSocket::SocketError>().valueToKey(error)
                    << (backendSocket ? backendSocket->errorString() : QString());
    reconnectDialogShow();
}

void TnData::on_SocketSSLErrors(const QList<QSslError> &errors)
{
    // Never ignored: the handshake fails and the error path follows.
    const QString host = backendSocket ? backendSocket->peerName() : QString();
    for (const QSslError &error : errors)
        qCWarning(lcLink).noquote() << "TLS error, connection to" << host
                                    << "refused:" << error.errorString();
}

// The meeting point of all link losses. It drops the authorisation in every case, then does
// nothing, tries the next host, opens the reconnect dialog, or connects at once if the first logon
// was not finished.
void TnData::reconnectDialogShow()
{
    isAuth = false;
    if (appClosing || closing || suspended || isSocketConnecting)
        return;
    // During a reconnect each failed attempt moves on to the next host, but just after
    // startReconnect has set reconnectingStart.
    if (reconnecting) {
        if (reconnectingStart)
            SocketConnect();
        return;
    }
    if (!wasConnected && !mustLogon)
        return;
    if (logonProcState.wasCompleted && mainMarketWatch && mainWin) {
        reconnecting = true;
        reconnectingStart = false;
        QMetaObject::invokeMethod(mainWin, "runReconectDialog");
        return;
    }
    // Cleared so that running out of hosts leads to the message on the logon window and not to a
    // restart of the reconnect window.
    wasConnected = false;
    SocketConnect();
}

// Forces a new probe before the next attempt; a probe already running is used instead of starting
// a second one.
void TnData::startReconnect()
{
    utils->serverStateReady = false;
    waitLogon = true;
    reconnectingStart = true;
    if (!utils->serverStateBusy)
        startServerProbe();
}

// Uses its own short-lived socket and blocks until done, leaving backendSocket alone. True means
// the request was handed to the socket, not that the server accepted it.
bool TnData::clickRestorePwd(const QString &login)
{
    QString host;
    {
        QMutexLocker lock(&utils->serverMutex);
        if (utils->serverStateList.isEmpty())
            return false;
        // Copied out under the lock, so the mutex is free during the blocking exchange.
        host = utils->serverStateList.first().host;
    }
    // The wait cursor for the whole blocking exchange (a GUI application has one).
    const bool gui = qobject_cast<QGuiApplication *>(QCoreApplication::instance()) != nullptr;
    if (gui)
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    auto *socket = new QSslSocket(this);
    socket->setSslConfiguration(backendSslConfiguration());
    connect(socket, &QSslSocket::sslErrors, this, [host](const QList<QSslError> &errors) {
        for (const QSslError &error : errors)
            qCWarning(lcLink).noquote() << "TLS error, password reset link to" << host
                                        << "refused:" << error.errorString();
    });
    bool sent = false;
    const bool connected = TnUtils::connectSocketWait(socket, host, settings->linkPort);
    if (connected) {
        const QString code = TnUtils::waitAuthCode(socket);
        if (code.isEmpty()) {
            qCWarning(lcLink) << "Password reset: no authorisation code from" << host;
        } else {
            // The hash covers the login as the field carries it, without separators.
            const QString cleanLogin = safeString(login);
            TnMessage request;
            request.setType(TnMessage::ocaRestorePwd);
            request.addString(TnMessage::ocfLogin, cleanLogin);
            request.addString(TnMessage::ocfText,
                              TnUtils::clientHash(code, QString(), cleanLogin));
            // Neither kept nor tracked, so a failed request leaves nothing to be sent after a
            // later logon. It passes SocketSendData before logon just if its type is in
            // preLogonTypes.
            sent = SocketSendData(socket, request, false, false);
            // write only fills a buffer; up to ten waits of 50 ms, about half a second, let it
            // drain before the disconnect.
            for (int i = 0; sent && i < 10 && socket->bytesToWrite() > 0; ++i)
                socket->waitForBytesWritten(50);
        }
        socket->disconnectFromHost();
    }
    qCInfo(lcLink) << "Password reset request" << (sent ? "sent" : "not sent");
    socket->disconnect();
    socket->deleteLater();
    if (gui)
        QGuiApplication::restoreOverrideCursor();
    return sent;
}

QSslConfiguration TnData::backendSslConfiguration() const
{
    // Qt's default verification (chain and host name); the settings may add a CA.
    QSslConfiguration config = QSslConfiguration::defaultConfiguration();
    // The file adds to the default certificates and does not replace them. If nothing can be read
    // from it, the defaults still apply.
    if (!settings->caFile.isEmpty() && !config.addCaCertificates(settings->caFile))
        qCWarning(lcLink) << "No CA certificate read from" << settings->caFile;
    return config;
}

// Depends on being called regularly with the current time. It handles one state per pass: a
// connect in progress, a reconnect led by the dialog, a live link, or no link at all.
void TnData::linkWatchdog(const QDateTime &now)
{
    if (isSocketConnecting) {
        if (connectStartTime.secsTo(now) >= ConnectTimeoutSec) {
            isSocketConnecting = false;
            qCWarning(lcLink) << "Connect time-out";
            if (backendSocket)
                backendSocket->abort();
            // If the abort's own signals have already started a new connect, isSocketConnecting is
            // true again and this call returns at once.
            reconnectDialogShow();
        }
        return;
    }
    if (reconnecting)
        return;
    if (backendSocket && backendSocket->isValid()
        && backendSocket->state() != QAbstractSocket::UnconnectedState) {
        // Reading can end in an abort that puts a new socket in backendSocket, so the old pointer
        // is kept for the comparison below.
        QSslSocket *socket = backendSocket;
        // A partial frame followed by silence brings no readyRead; its wait limit is
        // checked here.
        if (readState.start != 0)
            readBackend();
        if (socket != backendSocket || !socket->isValid())
            return;
        if (lastReceiveTime.secsTo(now) >= SilenceLimitSec) {
            abortLink(QStringLiteral("nothing received for %1 s").arg(SilenceLimitSec));
            return;
        }
        if (lastSendTime.secsTo(now) >= PingIdleSec) {
            // Set before sending, so a ping that cannot go out is tried again after another 10
            // seconds and not on every pass.
            lastSendTime = now;
            TnMessage ping;
            ping.setType(TnMessage::oraPing);
            SocketSendData(socket, ping, false, false);
        }
        if (isAuth)
            expireRequests(now);
        return;
    }
    // Keeps the silence count from growing while there is no link.
    lastReceiveTime = now;
    if (utils->serverStateReady) {
        if (mustLogon)
            SocketConnect();
    } else if (!utils->serverStateBusy) {
        startServerProbe();
    }
}

// abort closes at once and discards unsent bytes, which suits a stream that is out of step.
void TnData::abortLink(const QString &reason)
{
    qCWarning(lcLink).noquote() << "Backend link aborted:" << reason;
    if (backendSocket)
        backendSocket->abort();
    reconnectDialogShow();
}

// True means written or held for a free slot; false covers both dropped and queued, so a caller
// must not send again on false without knowing which. Before logon just the types in preLogonTypes
// are written, and the rest go to queueSendData.
bool TnData::SocketSendData(QSslSocket *socket, const TnMessage &message, bool keepIfUnsent,
                            bool isRequest)
{
    const QByteArray data = message.toByteArray();
    int reqId = 0;
    if (isRequest)
        message.getInt(TnMessage::ocfReqId, reqId);
    // Without a positive id an answer could not be matched, so such a message takes no slot.
    const bool tracked = isRequest && reqId > 0;

    if (socket && (isAuth || preLogonTypes.contains(message.type())) && socket->isValid()
        && socket->state() == QAbstractSocket::ConnectedState) {
        // Held in order of arrival. A held request reports success here, although an oversized one
        // is found and dropped only when its turn comes.
        if (tracked && pendingRequests.size() >= MaxPendingRequests) {
            heldRequests.append({reqId, keepIfUnsent, data, QDateTime()});
            return true;
        }
        switch (writeFrame(socket, data)) {
        case WriteResult::Written: {
            const QDateTime now = nowUtc();
            lastSendTime = now;
            if (tracked)
                pendingRequests.append({reqId, true, data, now});
            return true;
        }
        // Not queued, since it would be too big the next time as well.
        case WriteResult::TooBig:
            qCWarning(lcLink) << "Message of type" << message.type() << "dropped: too big";
            return false;
        case WriteResult::Failed:
            qCWarning(lcLink).noquote() << "SocketSendData" << socket->errorString();
            // Part of a frame may be on the wire: the stream is out of step.
            queueSendData(reqId, keepIfUnsent, isRequest, data);
            // The message is queued before the abort, which may already begin the next link. A
            // failure on another socket, such as that of the password reset, leaves the backend
            // link alone.
            if (socket == backendSocket)
                abortLink(QStringLiteral("write failed"));
            return false;
        }
    }
    queueSendData(reqId, keepIfUnsent, isRequest, data);
    return false;
}

void TnData::queueSendData(int reqId, bool keep, bool isRequest, const QByteArray &data)
{
    // A tracked request waits only in the pending list, which is written again after the
    // next logon; in the unsent list too it would go out twice.
    if (isRequest && reqId > 0) {
        // The limit of five is not applied here, so the list can grow beyond it while the link is
        // down.
        pendingRequests.append({reqId, true, data, QDateTime()});
        return;
    }
    // Without keep the message is simply dropped.
    if (keep)
        unsentMessages.append(data);
}

void TnData::drainRequests(int reqId)
{
    const auto matches = [reqId](const PendingRequest &r) { return r.reqId == reqId; };
    // A late answer to an expired request: it is not written again.
    const auto expired = std::find_if(expiredRequests.begin(), expiredRequests.end(), matches);
    if (expired != expiredRequests.end()) {
        // Its slot was freed when it expired, so no held request is started for it.
        expiredRequests.erase(expired);
        return;
    }
    const auto it = std::find_if(pendingRequests.begin(), pendingRequests.end(), matches);
    if (it == pendingRequests.end())
        return;
    // The first answer with this id frees the slot and lets a held request go out; later messages
    // with the same id find no entry and change nothing.
    pendingRequests.erase(it);
    writeHeldRequests();
}

void TnData::writeHeldRequests()
{
    while (pendingRequests.size() < MaxPendingRequests && !heldRequests.isEmpty()) {
        PendingRequest request = heldRequests.takeFirst();
        const WriteResult result = writeFrame(backendSocket, request.data);
        if (result == WriteResult::TooBig) {
            qCWarning(lcLink) << "Request" << request.reqId << "dropped: too big";
            // A dropped request takes no slot, so the loop goes on to the next one held.
            continue;
        }
        request.resend = true;
        if (result == WriteResult::Written) {
            request.sentTime = nowUtc();
            lastSendTime = request.sentTime;
            pendingRequests.append(request);
            continue;
        }
        qCWarning(lcLink).noquote() << "SocketSendData"
                                    << (backendSocket ? backendSocket->errorString() : QString());
        // Kept in the pending list without a sent time, which makes resendQueued write it after
        // the next logon.
        pendingRequests.append(request);
        if (backendSocket && backendSocket->state() == QAbstractSocket::ConnectedState)
            abortLink(QStringLiteral("write failed"));
        return;
    }
}

void TnData::expireRequests(const QDateTime &now)
{
    // Between a repeated logon's reply and its completion the re-sends have not gone out.
    if (logonProcState.wasCompleted && !logonProcState.completed)
        return;
    bool freed = false;
    for (auto it = pendingRequests.begin(); it != pendingRequests.end();) {
        // Entries without a sent time have not been written on this link and do not expire.
        if (it->sentTime.isValid() && it->sentTime.secsTo(now) >= requestTimeoutSec) {
            qCWarning(lcLink) << "No reply to request" << it->reqId << "within"
                              << requestTimeoutSec << "s; its slot is freed";
            PendingRequest request = *it;
            // Clearing the time marks it as unwritten, so resendQueued sends it again if no late
            // answer arrives before the next logon.
            request.sentTime = QDateTime();
            expiredRequests.append(request);
            it = pendingRequests.erase(it);
            freed = true;
        } else {
            ++it;
        }
    }
    // Called after the loop, because it appends to pendingRequests and would invalidate the
    // iterator.
    if (freed)
        writeHeldRequests();
}

// Empties the queues over a fresh link: first the kept messages, then the expired requests, then
// the pending ones.
void TnData::resendQueued()
{
    const QDateTime now = nowUtc();
    while (!unsentMessages.isEmpty()) {
        // The message is only looked at here and taken off after the write, so on a failure it
        // stays first in line for the next link.
        const WriteResult result = writeFrame(backendSocket, unsentMessages.first());
        if (result == WriteResult::Failed) {
            if (backendSocket && backendSocket->state() == QAbstractSocket::ConnectedState)
                abortLink(QStringLiteral("write failed"));
            return;
        }
        const QByteArray data = unsentMessages.takeFirst();
        if (result == WriteResult::Written) {
            lastSendTime = now;
            queuedSaveWritten(data);
        }
    }
    // Expired requests were written before any still pending one.
    if (!expiredRequests.isEmpty()) {
        // The total may exceed five: two expired and five pending make seven, all written. Held
        // requests then wait until three answers have brought the count down to four.
        pendingRequests = expiredRequests + pendingRequests;
        expiredRequests.clear();
    }
    for (int i = 0; i < pendingRequests.size(); ++i) {
        // Written since the link came up (between the logon reply and now): once is enough.
        if (pendingRequests.at(i).sentTime.isValid())
            continue;
        const WriteResult result = writeFrame(backendSocket, pendingRequests.at(i).data);
        if (result == WriteResult::Failed) {
            if (backendSocket && backendSocket->state() == QAbstractSocket::ConnectedState)
                abortLink(QStringLiteral("write failed"));
            return;
        }
        if (result == WriteResult::Written) {
            pendingRequests[i].sentTime = now;
            lastSendTime = now;
        }
    }
}

void TnData::on_SocketReadyRead()
{
    if (sender() != backendSocket)
        return;
    readBackend();
}

void TnData::readBackend()
{
    const QPointer<QSslSocket> socket(backendSocket);
    // Goes on until the buffer is empty, because Qt does not signal again for bytes that have
    // already arrived.
    do {
        QByteArray bytes;
        // False without an error means the frame is incomplete; what was read so far stays in
        // readState for the next call. With an error the stream cannot be followed any further and
        // the link is dropped.
        if (!TnBaseUtils::readFrameFromSocket(socket, readState, bytes)) {
            if (readState.errorFlag)
                abortLink(readState.errorText);
            return;
        }
        const QList<QByteArrayView> parts = TnMessage::splitFrameBytes(bytes);
        for (const QByteArrayView part : parts) {
            TnMessage message;
            QString errorText;
            // One frame can carry several messages; a part that does not parse is skipped and the
            // others are still handled.
            if (!message.parseUtf8(part, errorText)) {
                qCWarning(lcLink).noquote() << "Error Parse: " + errorText + QLatin1Char(' ')
                                                   + TnMessage::partText(part).left(200);
                continue;
            }
            // Just parsed messages count as a sign of life, pings included.
            lastReceiveTime = nowUtc();
            if (message.type() != TnMessage::oraPing)
                MessageProc(message);
            // A slot run by MessageProc may have aborted or replaced the link; the remaining parts
            // belong to the old one and are left. The QPointer turns null if the socket was
            // deleted.
            if (!socket || socket != backendSocket)
                return;
        }
    } while (socket && socket == backendSocket && socket->bytesAvailable() > 0);
}

void TnData::MessageProc(const TnMessage &message)
{
    int reqId = 0;
    // Done before the signals, so the slot is free and the next held request is written before the
    // receivers handle the answer.
    if (message.getInt(TnMessage::ocfReqId, reqId) && reqId > 0)
        drainRequests(reqId);
    if (message.type() == TnMessage::ocaAuthCode) {
        // Cleared first, so a message without the text field leaves an empty code and not the one
        // from an earlier link.
        authCode.clear();
        message.getString(TnMessage::ocfText, authCode);
        emit sig_AuthCodeReceived(authCode);
    }
    emit sig_BackendMessage(message);
}

void TnData::setServerTime(const QDateTime &serverTime)
{
    // Takes the date and time fields as UTC, whatever time zone the value itself carries.
    const QDateTime utc = QDateTime(serverTime.date(), serverTime.time(), Qt::UTC)
                                  .addMSecs(-hostLatencyHalfMs);
    serverTimeOffsetMs = utc.msecsTo(nowUtc());
}

void TnData::on_SystemSuspend()
{
    // Blocks SocketConnect and reconnectDialogShow until on_SystemResumeProc clears it.
    suspended = true;
}

void TnData::on_SystemResume()
{
    // Until the wake settles nothing reconnects, also after a wake without a sleep report:
    // the aborted link's disconnect must not open a link that the settle step then drops.
    suspended = true;
    if (diagInfo)
        diagInfo->resumeTime = nowUtc();
    if (logonProcState.wasCompleted) {
        if (tradeStream)
            tradeStream->AbortAll();
        if (trading)
            trading->abortConnections();
    }
    // The resulting disconnect still drops the authorisation in reconnectDialogShow, which then
    // stops at the suspended flag.
    if (backendSocket)
        backendSocket->abort();
    hostIndex = -1;
    if (todayChart) {
        // Works on a copy of the keys, so unregistering may change the map during the loop.
        const QList<qint32> ids = todayChart->items.keys();
        for (qint32 id : ids)
            todayChart->UnRegChart(id, QString(), true);
    }
    QTimer::singleShot(200, this, &TnData::on_SystemResumeProc);
}

void TnData::on_SystemResumeProc()
{
    // Must come first, or the call below would return without reconnecting. Receivers of
    // sig_SystemResume therefore run after the reconnect has been set going.
    suspended = false;
    reconnectDialogShow();
    emit sig_SystemResume();
}
