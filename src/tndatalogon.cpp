// The data hub's logon exchange on the backend link and the message dispatcher.
#include "tndata.h"

#include "tnkeys.h"
#include "tnmessage.h"
#include "tnqmltype.h"
#include "tnsettings.h"
#include "tnutils.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QQuickWindow>
#include <QSslSocket>
#include <QSysInfo>
#include <QVariant>

Q_LOGGING_CATEGORY(lcLogon, "tarnex.logon")

namespace {

// Shared texts, so that a takeover reads alike whether it comes as logon reply code -6 or as a
// hard-close message.
const QString kFatal = QStringLiteral("FATAL");
const QString kClose = QStringLiteral("CLOSE");
const QString kYouConnectedElsewhere = QStringLiteral("You connected from another computer");

} // namespace

// Routes by message type alone. Most cases pass the whole message to one handler; the short ones
// read their single field here.
void TnData::dispatchMessage(const TnMessage &message)
{
    switch (message.type()) {
    case TnMessage::ocaAuthCode:
        // The read loop stored the code.
        SendLogon();
        break;
    case TnMessage::ocaSrvNotReady:
        qCInfo(lcLogon) << "Backend host not ready";
        // The disconnect path moves on to the next host.
        if (backendSocket)
            backendSocket->close();
        break;
    case TnMessage::ocaLogonRep:
        MsgLogonRepProc(message);
        break;
    case TnMessage::ocaTimeRep: {
        QDateTime serverTime;
        message.getDateTimeMs(TnMessage::ocfDateTime, serverTime);
        setServerTime(serverTime);
        break;
    }
    case TnMessage::ocaHardClose:
        MsgHardCloseProc();
        break;
    case TnMessage::ocaUserInfo:
        MsgUserInfoProc(message);
        break;
    case TnMessage::ocaTickerListRep:
        MsgTickerListProc(message);
        break;
    case TnMessage::ocaTickerInfoRep:
        MsgTickerInfoProc(message);
        break;
    case TnMessage::ocaExchConnList:
        MsgExchConnListProc(message);
        break;
    case TnMessage::ocaSelfParamSeqList:
        MsgSelfParamSeqListProc(message);
        break;
    case TnMessage::ocaGetUserSelfParamRep:
        MsgUserSelfParamProc(message);
        break;
    // These types share one handler, which gets the whole message and so can still tell them apart
    // by type.
    case TnMessage::ocaMarketWatchRep:
    case TnMessage::ocaSysNewsRep:
    case TnMessage::ocaVolJournalRep:
    case TnMessage::ocaAllPricesRep:
    case TnMessage::ocaCustomReplay:
    case TnMessage::ocaSetNickRep:
        MsgUserDataRepProc(message);
        break;
    case TnMessage::ocaAccountList:
        MsgAccountListProc(message);
        break;
    case TnMessage::ocaAccConn:
        MsgAccConnProc(message);
        break;
    case TnMessage::ocaChartDataRep:
        MsgChartDataProc(message);
        break;
    case TnMessage::ocaSourceList:
        MsgSourceListProc(message);
        break;
    case TnMessage::ocaUserPrivs:
        MsgUserPrivsProc(message);
        break;
    case TnMessage::ocaFullExchList:
        MsgFullExchListProc(message);
        break;
    case TnMessage::ocaUserMarket:
        MsgUserMarketProc(message);
        break;
    case TnMessage::ocaUserInstr:
        MsgUserInstrProc(message);
        break;
    case TnMessage::ocaSubMarketList:
        MsgSubMarketListProc(message);
        break;
    case TnMessage::ocaSymbolFeeList:
        MsgSymbolFeeListProc(message);
        break;
    case TnMessage::ocaGroupParamList:
        MsgGroupParamListProc(message);
        break;
    case TnMessage::ocaGetUserGroupParamRep:
        MsgUserGroupParamProc(message);
        break;
    case TnMessage::ocaSetupGateRep: {
        int res = 0;
        message.getInt(TnMessage::ocfId, res);
        // The result leaves as a signal of the QML holder, so the hub needs no pointer to the
        // dialog that waits for it. Without the holder the reply is dropped.
        if (qmlType)
            emit qmlType->setupGateRep(res);
        break;
    }
    case TnMessage::ocaTradesRep:
    case TnMessage::ocaTick1secRep:
        MsgTodayChartProc(message);
        break;
    case TnMessage::ocaCustomProfileRep:
        MsgCustomProfileProc(message);
        break;
    case TnMessage::ocaContrSpecRep:
        MsgContrSpecProc(message);
        break;
    case TnMessage::ocaCurrencyList:
        MsgCurrencyListProc(message);
        break;
    case TnMessage::ocaChartOCHLNowRep:
        MsgChartOCHLNowProc(message);
        break;
    case TnMessage::ocaMasterSlaveList:
        MsgMasterSlaveListProc(message);
        break;
    default:
        // Alerts (346, 369, 372, 373) arrive with their subsystem; other types are ignored.
        break;
    }
}

QString TnData::osVersion()
{
    return QSysInfo::productType() + QLatin1Char(' ') + QSysInfo::productVersion()
           + QLatin1Char(' ') + QSysInfo::kernelVersion();
}

// The server's authorisation code is the middle part of the key, so the same login gives a
// different text once the code changes. SendLogon turns back on an empty code before it gets here.
QString TnData::encryptLogonField(const QString &text) const
{
    const TnKeys keys = TnKeys::get();
    return TnUtils::encryptStr(text, keys.logonKeyHead + authCode + keys.logonKeyTail);
}

// Answers the server's authorisation code with the logon message. The session id sent along is the
// one MsgLogonRepProc stored from an accepted reply.
void TnData::SendLogon()
{
    // From here until a reply with code 1 the hub counts as not logged on, also when the checks
    // below end the attempt.
    isAuth = false;
    if (authCode.isEmpty() || !backendSocket) {
        qCWarning(lcLogon) << "Logon impossible:" << (backendSocket ? "no authorisation code"
                                                                     : "no socket");
        if (backendSocket)
            backendSocket->close();
        // Both closing flags are set, so with no active window infoDialogShow logs the text and
        // goes straight to closeProc.
        infoDialogShow(activeWinQml(),
                       QStringLiteral("Unknown error. Please restart Tarnex and try again(SL)"),
                       kFatal, kClose, 10, true, true);
        return;
    }
    TnMessage logon;
    logon.setType(TnMessage::ocaLogon);
    logon.addString(TnMessage::ocfLogin, encryptLogonField(settings->login));
    logon.addString(TnMessage::ocfPwd, encryptLogonField(settings->password));
    logon.addString(TnMessage::ocfProgramVer, QStringLiteral(TARNEX_VERSION));
    logon.addString(TnMessage::ocfOS, osVersion());
    logon.addInt(TnMessage::ocfForceLogon, forceLogon);
    logon.addString(TnMessage::ocfText, TnUtils::clientHash(authCode, QString(), settings->login));
    logon.addString(TnMessage::ocfSessionId, sessionId);
    logon.addString(TnMessage::ocfPlatform, QStringLiteral(TARNEX_PLATFORM));
    // The force flag serves one attempt. It is cleared only after it was put in the message; left
    // set, a later automatic logon would again ask to drop the other connection.
    forceLogon = 0;
    qCInfo(lcLogon).noquote() << "Logon" << logon.toLogString();
    // Neither kept when unsent nor tracked as a request: the fields are encrypted with the current
    // authCode and would not fit a later code.
    SocketSendData(backendSocket, logon, false, false);
}

// Works in three steps: the effects or dialog of the reply code, the end of the reconnect state,
// and then either the closing of the link or, for code 1 alone, the logged-on state and the queued
// messages.
void TnData::MsgLogonRepProc(const TnMessage &message)
{
    mustLogon = false;
    // No case takes 0, so a code left at this value ends in the unknown-error dialog.
    int code = 0;
    message.getInt(TnMessage::ocfLogonCode, code);
    qCInfo(lcLogon) << "Logon reply, code" << code;
    QObject *logon = rootWin(QStringLiteral("TnLogon"));
    // Used for code -4, and for -6 before the first accepted logon. Without a logon window the
    // question is only logged and no new attempt follows from it.
    const auto forceLogonQuestion = [this, logon] {
        questionDialogShow(
                logon, QStringLiteral("forceLogon"),
                QStringLiteral("You are already connected. Do you want to connect now and drop "
                               "other connection?"),
                QStringLiteral("WARNING"), 0, QStringLiteral("Yes"), QStringLiteral("No"));
    };

    switch (code) {
    case 1: {
        // SendLogon puts this id in the next logon message.
        message.getString(TnMessage::ocfSessionId, sessionId);
        QDateTime serverTime;
        if (message.getDateTimeMs(TnMessage::ocfDateTime, serverTime))
            setServerTime(serverTime);
        break;
    }
    case -1:
        if (logon)
            QMetaObject::invokeMethod(logon, "stopBusy");
        // Not written to the store: only the logon window forgets it.
        settings->password.clear();
        slot_loadLogonCompl();
        infoDialogShow(logon, QStringLiteral("Invalid username and(or) password"),
                       QStringLiteral("WARNING"), QStringLiteral("Close"), 0, false);
        break;
    case -2:
        // Codes -2 and -3 differ in the closeApp argument: a disabled user can stay in the logon
        // window, while for a blocked one the application is to close.
        settings->setAutoRun(false);
        infoDialogShow(logon, QStringLiteral("User is disabled"), kFatal, kClose, 10, false);
        break;
    case -3:
        settings->setAutoRun(false);
        infoDialogShow(logon, QStringLiteral("User is blocked"), kFatal, kClose, 10, true);
        break;
    case -4:
        forceLogonQuestion();
        break;
    case -6:
        // After an accepted logon in this run, -6 means that another computer took the session
        // over. appClosing is then set before the socket closes further down, so the disconnect
        // does not start a reconnect. Before any accepted logon, the user is asked as for -4.
        if (wasConnected) {
            appClosing = true;
            isAuth = false;
            infoDialogShow(logon, kYouConnectedElsewhere, kFatal, kClose, 10, true);
        } else {
            forceLogonQuestion();
        }
        break;
    case -7:
        infoDialogShow(logon,
                       QStringLiteral("Deprecated version. Please update <a href=\"%1/downloads/\">"
                                      "Tarnex</a>")
                               .arg(QStringLiteral(TN_WEB_SITE)),
                       kFatal, kClose, 30, true);
        break;
    case -10:
        infoDialogShow(logon, QStringLiteral("Too often login attempt"), kFatal, kClose, 10, true);
        break;
    default:
        infoDialogShow(logon,
                       QStringLiteral("Unknown error. Please restart Tarnex and try again(%1)")
                               .arg(code),
                       kFatal, kClose, 10, true);
        break;
    }

    // Runs for accepted and refused replies alike: either one ends the reconnect attempt and its
    // window.
    reconnecting = false;
    reconnectingStart = false;
    if (reconnectWin)
        QMetaObject::invokeMethod(reconnectWin, "close");

    if (code != 1) {
        // The next attempt starts from the first host.
        if (backendSocket)
            backendSocket->close();
        // Reset after the close, because closing can run the disconnect path at once and that path
        // moves on to the next host. A reset made earlier could be stepped past the first host.
        hostIndex = -1;
        return;
    }
    isAuth = true;
    mustLogon = false;
    if (wasConnected) {
        // A repeated logon after a lost link: the server sends the lists again.
        logonProcState.completed = false;
    } else {
        // First accepted logon of the run: progress starts from a blank record, and the login is
        // saved only now, so a refused one is not stored by this method. With wasConnected set,
        // later accepted replies take the branch above.
        logonProcState = LogonProcState();
        wasConnected = true;
        settings->saveLogin();
    }
    // Comes last, with isAuth and the start-up progress already set. The early return above keeps
    // queued messages back after a refused logon.
    resendQueued();
}

void TnData::MsgHardCloseProc()
{
    qCWarning(lcLogon) << "Logon taken over by another computer";
    // Set before the socket closes, so that the disconnect finds the application already closing
    // and does not reconnect.
    appClosing = true;
    isAuth = false;
    if (backendSocket)
        backendSocket->close();
    infoDialogShow(activeWinQml(), kYouConnectedElsewhere, kFatal, kClose, 10, true, true);
}

// Calls the QML function of the same name by its text name. The compiler cannot check that call,
// so a change to the function's name or argument list in QML shows up only at run time and has to
// be matched here.
void TnData::infoDialogShow(QObject *win, const QString &text, const QString &caption,
                            const QString &button, int autoCloseSec, bool closeApp, bool hardClose)
{
    // Without a window the text goes to the log, but closeApp still counts: a fatal message ends
    // the application even when nobody can see it.
    if (!win) {
        qCWarning(lcLogon).noquote() << caption + QLatin1String(": ") + text;
        if (closeApp)
            closeProc(hardClose);
        return;
    }
    QMetaObject::invokeMethod(win, "infoDialogShow", Q_ARG(QVariant, text),
                              Q_ARG(QVariant, caption), Q_ARG(QVariant, button),
                              Q_ARG(QVariant, autoCloseSec), Q_ARG(QVariant, int(Qt::WindowModal)),
                              Q_ARG(QVariant, closeApp), Q_ARG(QVariant, hardClose));
}

// Returns no answer to the caller; dialogCode travels with the question to identify it.
void TnData::questionDialogShow(QObject *win, const QString &dialogCode, const QString &text,
                                const QString &caption, int defChoice, const QString &yesText,
                                const QString &noText, int autoCloseSec)
{
    // Unlike infoDialogShow, nothing but the log entry happens here: defChoice is not taken as the
    // answer.
    if (!win) {
        qCWarning(lcLogon).noquote() << caption + QLatin1String(": ") + text;
        return;
    }
    QMetaObject::invokeMethod(win, "questionDialogShow", Q_ARG(QVariant, dialogCode),
                              Q_ARG(QVariant, text), Q_ARG(QVariant, caption),
                              Q_ARG(QVariant, defChoice), Q_ARG(QVariant, yesText),
                              Q_ARG(QVariant, noText), Q_ARG(QVariant, autoCloseSec),
                              Q_ARG(QVariant, false), Q_ARG(QVariant, int(Qt::WindowModal)),
                              Q_ARG(QVariant, 0));
}

// Empty: the user information message changes no state here, and startAfterLogon runs no step when
// called.
void TnData::MsgUserInfoProc(const TnMessage &) {}
void TnData::startAfterLogon() {}
