// The data hub's logon exchange on the backend link and the message dispatcher.
#include "hub/tndata.h"

#include "models/templatestrsave.h"

#include "cache/tncache.h"
#include "app/tnkeys.h"
#include "tnmessage.h"
#include "settings/tnpropsaver.h"
#include "app/tnqmltype.h"
#include "settings/tnsettings.h"
#include "trading/tntrading.h"
#include "app/tnutils.h"

#include <QCoreApplication>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QSslSocket>
#include <QSysInfo>
#include <QVariant>

Q_LOGGING_CATEGORY(lcLogon, "tarnex.logon")

namespace {

const QString kFatal = QStringLiteral("FATAL");
const QString kClose = QStringLiteral("CLOSE");
const QString kYouConnectedElsewhere = QStringLiteral("You connected from another computer");

} // namespace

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
        // Without a time the offset already known stays.
        QDateTime serverTime;
        if (message.getDateTimeMs(TnMessage::ocfDateTime, serverTime) && serverTime.isValid())
            setServerTime(serverTime);
        else
            qCWarning(lcLogon) << "Time reply without a time";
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
    case TnMessage::ocaMarketWatchRep:
    case TnMessage::ocaSysNewsRep:
    case TnMessage::ocaVolJournalRep:
    case TnMessage::ocaAllPricesRep:
    case TnMessage::ocaCustomReplay:
    case TnMessage::ocaSetNickRep:
    // The backend answers option interest and DoM history with the request's own type.
    case TnMessage::ocaOptOiReq:
    case TnMessage::ocaTodayDoMReq:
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
    case TnMessage::ocaUserAlert:
        MsgUserAlertProc(message);
        break;
    case TnMessage::ocaSysAlertTxt:
        MsgSysAlertTxtProc(message);
        break;
    case TnMessage::ocaPriceAlert:
    case TnMessage::ocaPriceAlertUpdate:
        MsgPriceAlertProc(message);
        break;
    default:
        break;
    }
}

QString TnData::osVersion()
{
    return QSysInfo::productType() + QLatin1Char(' ') + QSysInfo::productVersion()
           + QLatin1Char(' ') + QSysInfo::kernelVersion();
}

QString TnData::encryptLogonField(const QString &text) const
{
    const TnKeys keys = TnKeys::get();
    return TnUtils::encryptStr(text, keys.logonKeyHead + authCode + keys.logonKeyTail);
}

void TnData::SendLogon()
{
    isAuth = false;
    if (authCode.isEmpty() || !backendSocket) {
        qCWarning(lcLogon) << "Logon impossible:" << (backendSocket ? "no authorisation code"
                                                                     : "no socket");
        if (backendSocket)
            backendSocket->close();
        infoDialogShow(logonDialogWin(),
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
    forceLogon = 0;
    qCInfo(lcLogon).noquote() << "Logon" << logon.toLogString();
    SocketSendData(backendSocket, logon, false, false);
}

void TnData::MsgLogonRepProc(const TnMessage &message)
{
    mustLogon = false;
    int code = 0;
    message.getInt(TnMessage::ocfLogonCode, code);
    qCInfo(lcLogon) << "Logon reply, code" << code;
    QObject *logon = logonDialogWin();
    const auto forceLogonQuestion = [this, logon] {
        questionDialogShow(
                logon, QStringLiteral("forceLogon"),
                QStringLiteral("You are already connected. Do you want to connect now and drop "
                               "other connection?"),
                QStringLiteral("WARNING"), 0, QStringLiteral("Yes"), QStringLiteral("No"));
    };

    switch (code) {
    case 1: {
        cache->setUserName(settings->login);
        message.getString(TnMessage::ocfSessionId, sessionId);
        QDateTime serverTime;
        if (message.getDateTimeMs(TnMessage::ocfDateTime, serverTime))
            setServerTime(serverTime);
        break;
    }
    case -1:
        if (QObject *logonWin = rootWin(QStringLiteral("TnLogon")))
            QMetaObject::invokeMethod(logonWin, "stopBusy");
        // Not written to the store: only the logon window forgets it.
        settings->password.clear();
        slot_loadLogonCompl();
        infoDialogShow(logon, QStringLiteral("Invalid username and(or) password"),
                       QStringLiteral("WARNING"), QStringLiteral("Close"), 0, false);
        break;
    case -2:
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
        if (wasConnected || logonProcState.wasCompleted) {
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
                       kFatal, kClose, 30, int(Qt::WindowModal), true, false, true);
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

    reconnecting = false;
    reconnectingStart = false;
    if (reconnectWin)
        QMetaObject::invokeMethod(reconnectWin, "close");

    if (code != 1) {
        // The next attempt starts from the first host.
        if (backendSocket)
            backendSocket->close();
        hostIndex = -1;
        return;
    }
    isAuth = true;
    mustLogon = false;
    // The gateway links log on with the same user.
    if (trading)
        trading->setCredentials(settings->login, settings->password);
    // The link forgets wasConnected when it reconnects without a Market Watch window; the
    // main window may exist all the same, and a second one must not open.
    if (wasConnected || logonProcState.wasCompleted) {
        wasConnected = true;
        // A repeated logon after a lost link: the server sends the lists again and the
        // post-logon start re-sends the queues.
        logonProcState.clearReload();
        return;
    }
    logonProcState.clear();
    wasConnected = true;
    settings->saveLogin();
    loadCachedLists();
}

void TnData::MsgHardCloseProc()
{
    qCWarning(lcLogon) << "Logon taken over by another computer";
    appClosing = true;
    isAuth = false;
    if (backendSocket)
        backendSocket->close();
    infoDialogShow(logonDialogWin(), kYouConnectedElsewhere, kFatal, kClose, 10, true, true);
}

void TnData::infoDialogShow(QObject *win, const QString &text, const QString &caption,
                            const QString &button, int autoCloseSec, bool closeApp, bool hardClose)
{
    infoDialogShow(win, text, caption, button, autoCloseSec, int(Qt::WindowModal), closeApp,
                   hardClose);
}

void TnData::infoDialogShow(QObject *win, const QString &text, const QString &caption,
                            const QString &button, int autoCloseSec, int modality, bool closeApp,
                            bool hardClose, bool ownLinks)
{
    if (!win) {
        qCWarning(lcLogon).noquote() << caption + QLatin1String(": ") + text;
        if (closeApp)
            closeProc(true);
        return;
    }
    // Only the program's own texts may show their web links as links.
    QMetaObject::invokeMethod(win, ownLinks ? "linkDialogShow" : "infoDialogShow",
                              Q_ARG(QVariant, text),
                              Q_ARG(QVariant, caption), Q_ARG(QVariant, button),
                              Q_ARG(QVariant, autoCloseSec), Q_ARG(QVariant, modality),
                              Q_ARG(QVariant, closeApp), Q_ARG(QVariant, hardClose));
}

void TnData::questionDialogShow(QObject *win, const QString &dialogCode, const QString &text,
                                const QString &caption, int defChoice, const QString &yesText,
                                const QString &noText, int autoCloseSec)
{
    questionDialogShow(win, dialogCode, text, caption, defChoice, yesText, noText, autoCloseSec,
                       false, int(Qt::WindowModal), 0);
}

void TnData::questionDialogShow(QObject *win, const QString &dialogCode, const QString &text,
                                const QString &caption, int defChoice, const QString &yesText,
                                const QString &noText, int autoCloseSec, bool staysOnTop,
                                int modality, int reqId)
{
    if (!win) {
        qCWarning(lcLogon).noquote() << caption + QLatin1String(": ") + text;
        return;
    }
    QMetaObject::invokeMethod(win, "questionDialogShow", Q_ARG(QVariant, dialogCode),
                              Q_ARG(QVariant, text), Q_ARG(QVariant, caption),
                              Q_ARG(QVariant, defChoice), Q_ARG(QVariant, yesText),
                              Q_ARG(QVariant, noText), Q_ARG(QVariant, autoCloseSec),
                              Q_ARG(QVariant, staysOnTop), Q_ARG(QVariant, modality),
                              Q_ARG(QVariant, reqId));
}

void TnData::inputDialogShow(QObject *win, const QString &dialogCode, const QString &text,
                             const QString &caption, int modality, bool isPwd)
{
    if (!win) {
        qCWarning(lcLogon).noquote() << caption + QLatin1String(": ") + text;
        return;
    }
    QMetaObject::invokeMethod(win, "inputDialogShow", Q_ARG(QVariant, dialogCode),
                              Q_ARG(QVariant, text), Q_ARG(QVariant, caption),
                              Q_ARG(QVariant, modality), Q_ARG(QVariant, isPwd));
}

QObject *TnData::logonDialogWin() const
{
    if (QObject *win = activeWinQml())
        return win;
    return mainWin;
}

void TnData::forceRelogon()
{
    forceLogon = 1;
    hostIndex = -1;
    SocketConnect();
}

void TnData::failLogon(const QString &what)
{
    qCCritical(lcLogon).noquote() << "Logon cannot complete: unreadable" << what;
    // As after a takeover: nothing reconnects into the same fault.
    appClosing = true;
    isAuth = false;
    if (backendSocket)
        backendSocket->close();
    infoDialogShow(logonDialogWin(),
                   QStringLiteral("The server sent an unreadable %1. Please restart Tarnex and "
                                  "try again")
                           .arg(what),
                   kFatal, kClose, 10, true);
}

void TnData::MsgUserInfoProc(const TnMessage &message)
{
    QString text;
    message.getString(TnMessage::ocfText, text);
    QJsonObject o;
    if (!TnUtils::JsonToObject(text.toUtf8(), &o)) {
        failLogon(QStringLiteral("user information"));
        return;
    }
    const auto number = [&o](const char *key) { return o.value(QLatin1String(key)).toInt(); };
    const auto string = [&o](const char *key) {
        return o.value(QLatin1String(key)).toString();
    };
    userInfo.id = number("id");
    userInfo.email = string("email");
    userInfo.nick = string("nick");
    userInfo.country = string("country");
    userInfo.idLang = number("id_lang");
    userInfo.isSetAddr = number("is_set_addr") == 1;
    userInfo.isRefId = number("is_refid");
    userInfo.promocode = string("promocode");
    userInfo.mobAlert = number("mob_alert");
    userInfo.mobAlertTrade = number("mob_alert_trade");
    // The members too: the settings are written back from them after the logon.
    mobileAlertsOn = userInfo.mobAlert == 1 ? 1 : 0;
    mobileTradeAlertsOn = userInfo.mobAlertTrade == 1 ? 1 : 0;
    alertProp.setBool(QStringLiteral("MobileLocal"), userInfo.mobAlert == 1);
    alertProp.setBool(QStringLiteral("MobileTrades"), userInfo.mobAlertTrade == 1);
    const auto referral = [this](const QString &value, const QString &key, QString &stored) {
        stored = value;
        if (value.isEmpty()) {
            globalProp.hiddenKeys.insert(key);
        } else {
            globalProp.hiddenKeys.remove(key);
            globalProp.setString(key, value);
        }
    };
    referral(string("refid_tarnex"), QStringLiteral("RefTK"), userInfo.refIdTarnex);
    referral(string("refid_zem"), QStringLiteral("RefZem"), userInfo.refIdZem);
    userInfo.instrSeqSys = number("instr_seq_sys");
    qCInfo(lcLogon) << "User" << userInfo.id << "instrument list sequence"
                    << userInfo.instrSeqSys;

    logonProcState.userInfoReady = true;
    if (!symbolList.items.isEmpty() && userInfo.instrSeqSys == symbolList.tickerSeq) {
        logonProcState.tickerListReady = true;
    } else {
        TnMessage request;
        request.setType(TnMessage::ocaTickerListReq);
        SocketSendData(backendSocket, request, false, false);
    }
    startAfterLogon();
}

void TnData::startAfterLogon()
{
    LogonProcState &st = logonProcState;
    if (!st.catalogueBuilt && st.exchangesReady && st.userMarketsReady && st.userInstrReady
        && st.sourcesReady && st.subMarketsReady && st.tickerListReady && st.exchConnReady
        && st.accountsReady) {
        st.catalogueBuilt = true;
        buildTickerList();
        if (trading && !trading->servers.isEmpty())
            trading->updateTradeConnections();
    }

    if (!st.histInfoReady && st.catalogueBuilt && st.histInfoReqId == 0) {
        if (symbolHistModel.rows.isEmpty()) {
            st.histInfoReady = true;
        } else {
            symbolHistModel.removeUnknown(symbolList);
            QList<int> ids;
            for (const SymbolHistItem &row : std::as_const(symbolHistModel.rows))
                ids.append(row.symbolId);
            requestSymbolsInfo(ids, &st.histInfoReqId);
            if (st.histInfoReqId == 0)
                st.histInfoReady = true;
        }
    }

    const bool allGroups = st.allGroupsLoaded();
    if (allGroups != st.loadAllGlobal) {
        st.loadAllGlobal = allGroups;
        applyGlobalProp(true);
        soundPropToJson(true);
        emit sig_ApplyGlobalHotkey();
        defaultColorPalette();
        // The trading engine's stores travel inside the property saver.
        if (propSaver && trading) {
            propSaver->load(&trading->sizeHist, QStringLiteral("OrderSizeHist"), QString(), 0, 0,
                            QString());
            propSaver->load(&trading->bracketTemplates, QStringLiteral("BracketTemplate"),
                            QString(), 0, 0, QString());
            trading->sizeHist.changed = false;
            trading->bracketTemplates.changed = false;
        }
        if (propSaver) {
            propSaver->load(tarnexTemplate, QStringLiteral("tarnexTemplate"), QString(), 0, 0,
                            QString());
            propSaver->load(fiboTemplate, QStringLiteral("fiboTemplate"), QString(), 0, 0,
                            QString());
            tarnexTemplate->changed = false;
            fiboTemplate->changed = false;
        }
    }

    if (st.completed)
        return;
    if (!(st.histInfoReady && st.userInfoReady && st.selfParamSeqReady && st.groupParamsReady
          && st.loadAllGlobal))
        return;
    st.completed = true;
    if (st.wasCompleted) {
        qCInfo(lcLogon) << "Logon restored; re-sending" << unsentMessages.size()
                        << "messages and" << pendingRequests.size() << "requests";
        resendQueued();
        return;
    }
    st.wasCompleted = true;
    qCInfo(lcLogon) << "Logon complete: opening the main window";
    if (engine)
        engine->load(QUrl(QStringLiteral("qrc:/qml/TnMain.qml")));
    closeRootWin(QStringLiteral("TnLogon"));
    updateTimer.start(globalProp.getInt(QStringLiteral("ChartUpdateInterval")));
    timeTimer.start(200);
    emit sig_LogonCompleted();
}
