#ifndef TNDATA_H
#define TNDATA_H

#include "tnbaseprop.h"
#include "tnbaseutils.h"

#include <QAbstractSocket>
#include <QByteArray>
#include <QDateTime>
#include <QFuture>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QSslError>
#include <QString>
#include <QTimer>
#include <QUrl>

#include <atomic>
#include <functional>

class QQmlApplicationEngine;
class QQmlContext;
class QQuickWindow;
class QSslSocket;
class TnMessage;
class TnCache;
class TnQmlType;
class TnTrading;
class TodayChart;
class TradeStream;
class TnSettings;
class TnUtils;

// A tracked backend request (field 511) in the pending or held list.
struct PendingRequest
{
    int reqId = 0;
    // Held list: the sender's keep flag. Pending list: always true.
    bool resend = true;
    QByteArray data;
    // Last write to the socket; invalid while the request is not on the wire.
    QDateTime sentTime;
};

// Start-up progress of the current logon; each initial-list handler sets its flag and
// runs TnData::startAfterLogon.
struct LogonProcState
{
    bool userInfoReady = false;
    bool userMarketsReady = false;
    bool userInstrReady = false;
    bool userPrivsReady = false;
    bool selfParamSeqReady = false;
    bool groupParamsReady = false;
    bool exchangesReady = false;
    bool subMarketsReady = false;
    bool tickerListReady = false;
    bool sourcesReady = false;
    bool catalogueBuilt = false;
    bool exchConnReady = false;
    bool accountsReady = false;
    bool histInfoReady = false;
    int histInfoReqId = 0;
    bool completed = false;
    bool wasCompleted = false;
    // The twelve global parameter groups loaded by the user-data store.
    bool globalPropLoaded = false;
    bool globalHotkeyLoaded = false;
    bool alertPropLoaded = false;
    bool domPropLoaded = false;
    bool customColorPropLoaded = false;
    bool chartHotkeyLoaded = false;
    bool tradingDomHotkeyLoaded = false;
    bool globalLimitTemplateLoaded = false;
    bool globalLimitLoaded = false;
    bool propSaverLoaded = false;
    bool userDrawsLoaded = false;
    bool userLinesLoaded = false;
    // Request ids of the parameter groups, kept by the user-data store to match replies.
    QHash<QString, int> groupReqIds;
    bool loadAllGlobal = false;

    bool allGroupsLoaded() const
    {
        return globalPropLoaded && globalHotkeyLoaded && alertPropLoaded && domPropLoaded
               && customColorPropLoaded && chartHotkeyLoaded && tradingDomHotkeyLoaded
               && globalLimitTemplateLoaded && globalLimitLoaded && propSaverLoaded
               && userDrawsLoaded && userLinesLoaded;
    }
    // First logon of the run.
    void clear() { *this = LogonProcState(); }
    // A repeated logon after a lost link: the server sends these lists again.
    void clearReload()
    {
        userInfoReady = userMarketsReady = userInstrReady = userPrivsReady = false;
        tickerListReady = exchConnReady = accountsReady = completed = false;
    }
};

// The application's data hub: owns the application's state and services for the whole run
// and is published to QML as "tndata".
class TnData : public QObject
{
    Q_OBJECT
    // False once no secret store answered: the logon window says a password cannot be kept.
    Q_PROPERTY(bool p_SecretStoreAvailable READ secretStoreAvailable
                       NOTIFY sig_SecretStoreAvailableChanged)
public:
    TnData(QObject *app, QQmlApplicationEngine *engine, bool updateMode);
    ~TnData() override;

    static TnData *instance() { return s_instance; }
    // The application is closing or was ended by the backend: nothing reconnects any more.
    static std::atomic<bool> appClosing;

    // QML surface of the start-up documents.
    Q_INVOKABLE void loadSplashCompl();
    Q_INVOKABLE void loadLogonCompl();
    Q_INVOKABLE void clickLogin(const QString &login, const QString &pwd, bool savePwd,
                                bool autoLogin, int forceLogon);
    Q_INVOKABLE void closeProc(bool hardClose = false);
    Q_INVOKABLE void setReconnectWin(QObject *win);
    Q_INVOKABLE void startReconnect();

    bool secretStoreAvailable() const;

    // Start-up sequence: idempotent, re-run by every event of the sequence.
    void startupStep();
    void removeUpdateTmp();

    // Root windows loaded by the engine, by object name.
    bool closeRootWin(const QString &name);
    QObject *activeWinQml() const;
    QQuickWindow *rootWin(const QString &name) const;

    // Backend link.
    void SocketConnect();
    // True when written or held back by the request window; false when only queued.
    bool SocketSendData(QSslSocket *socket, const TnMessage &message, bool keepIfUnsent,
                        bool isRequest);
    void queueSendData(int reqId, bool keep, bool isRequest, const QByteArray &data);
    void reconnectDialogShow();
    void showCheckInternet();
    void setServerTime(const QDateTime &serverTime);
    // Dispatch of one parsed backend message; settles its request id first.
    void MessageProc(const TnMessage &message);
    // A reply with this id came: frees its slot and writes held requests.
    void drainRequests(int reqId);
    // Handler of a settled message by its type (bodies in tndatalogon.cpp).
    void dispatchMessage(const TnMessage &message);
    // Logon exchange: answers the authorisation code, handles the reply and the takeover.
    void SendLogon();
    QString encryptLogonField(const QString &text) const;
    void MsgLogonRepProc(const TnMessage &message);
    void MsgHardCloseProc();
    // Qt's product type, version and the kernel version.
    static QString osVersion();
    // Dialogs of a window's QML base (win null: nothing is shown; a closing one quits).
    void infoDialogShow(QObject *win, const QString &text, const QString &caption,
                        const QString &button, int autoCloseSec, bool closeApp,
                        bool hardClose = false);
    void questionDialogShow(QObject *win, const QString &dialogCode, const QString &text,
                            const QString &caption, int defChoice, const QString &yesText,
                            const QString &noText, int autoCloseSec = 0);
    // After a repeated logon: the unsent messages, then every pending request, once each.
    void resendQueued();
    // Current UTC time of the link's watchdog, pings and time-outs.
    QDateTime nowUtc() const;
    // Server-corrected current time.
    QDateTime utcDateTime() const;
    void startServerProbe();
    // A probe task started by the hub has not returned yet (its report may be queued).
    bool isProbeRunning() const { return probeFuture.isRunning(); }

    // Chart-data cache bound for a physical memory size in MB (below 1: not known).
    static qint64 cacheLimitForMemory(int memoryMb);
    // Pool size for an ideal thread count: one core stays free when there are 3 or more.
    static int poolThreadsFor(int idealThreads, int current);

    // ==== Area sections: each is written by its own source file. A section may open
    // signals: or slots: blocks but ends in public:. ====

    // ---- Logon follow-up, dialog bridge, request path, catalogue and reference lists
    //      (tndatalogon.cpp, tndatarequests.cpp, tndatacatalog.cpp) ----
    void MsgUserInfoProc(const TnMessage &message);
    // The post-logon start: run by the user information handler and by every initial-list
    // handler after it set its flag.
    void startAfterLogon();
    void MsgTickerListProc(const TnMessage &message);
    void MsgTickerInfoProc(const TnMessage &message);
    void MsgUserPrivsProc(const TnMessage &message);
    void MsgFullExchListProc(const TnMessage &message);
    void MsgUserMarketProc(const TnMessage &message);
    void MsgUserInstrProc(const TnMessage &message);
    void MsgSubMarketListProc(const TnMessage &message);
    void MsgCurrencyListProc(const TnMessage &message);
    // ---- end of logon follow-up ----

    // ---- Accounts, connections, copy trading, market availability
    //      (tndataaccounts.cpp) ----
    void MsgExchConnListProc(const TnMessage &message);
    void MsgAccountListProc(const TnMessage &message);
    void MsgMasterSlaveListProc(const TnMessage &message);
    // ---- end of accounts ----

    // ---- Chart-data requests, replies to windows, user parameters
    //      (tndatachart.cpp, tndatareplies.cpp, tndataparams.cpp) ----
    void MsgUserDataRepProc(const TnMessage &message);
    void MsgChartDataProc(const TnMessage &message);
    void MsgCustomProfileProc(const TnMessage &message);
    void MsgContrSpecProc(const TnMessage &message);
    void MsgChartOCHLNowProc(const TnMessage &message);
    void MsgSelfParamSeqListProc(const TnMessage &message);
    void MsgUserSelfParamProc(const TnMessage &message);
    void MsgGroupParamListProc(const TnMessage &message);
    void MsgUserGroupParamProc(const TnMessage &message);
    // ---- end of chart data and parameters ----

    // ---- Data sources, fees, stream registration and queries (tndatastreams.cpp) ----
    void MsgSourceListProc(const TnMessage &message);
    void MsgSymbolFeeListProc(const TnMessage &message);
    // ---- end of streams ----

    // ---- Today's chart replies (tndatatoday.cpp) ----
    // Types 368 and 371 for today's chart keeper.
    void MsgTodayChartProc(const TnMessage &message);
    // ---- end of today's chart ----

    // ---- Window factory, window list, root-window lookups, dialog and window services
    //      (tndatawindows.cpp) ----
    // ---- end of windows ----

    // ---- Trade servers and trading engine hooks (tndatatrading.cpp) ----
    void MsgAccConnProc(const TnMessage &message);
    // ---- end of trading ----

    // ---- Number and hotkey texts (static, no hub state) ----
    // x with 10 decimals in the locale's form, trailing zeros (and a bare separator) cut.
    static QString doubleToStr(double x);
    // Display text of a hotkey; this platform shows the modifier names as they stand.
    Q_INVOKABLE static QString getHotkeyString(const QString &val);
    // Bodies of the following in tndatatexts.cpp. Instrument arguments may be null.
    static QString intToStr(qint64 v);
    QString intToStrCached(qint64 v);
    // The cached form over a given cache: dropped whole once it holds 200001 texts.
    static QString intToStrCached(QHash<qint64, QString> &cache, qint64 v);
    QString volumeToShortStr(qint64 v);
    static QString volumeToShortStrStatic(qint64 v);
    QString volumeToStr(qint64 v, const class SymbolInfoItem *sym);
    static QString volumeToStrStatic(qint64 v, const class SymbolInfoItem *sym);
    static double volumeToDouble(qint64 v, const class SymbolInfoItem *sym);
    static qint64 volumeToInt(qint64 v, const class SymbolInfoItem *sym);
    // Widest text the volume column must fit.
    QString volumeWidthTemplate(qint64 v, const class SymbolInfoItem *sym);
    static qint64 calcCash(qint64 size, const class SymbolInfoItem *sym, double price);
    // currPos 0: currency text before the number, 1: after it, else none.
    static QString moneyToStr(int currPos, const QString &currText, bool showPlus,
                              double value);
    // tick 0: the instrument's step. Empty for NaN.
    static QString priceToStr(const class SymbolInfoItem *sym, double price, double tick);
    static QString upDownFlatText(int dir);
    // Without the message separators U+0001 and U+0002.
    Q_INVOKABLE static QString safeString(const QString &val);
    // US trading venue code by venue id; the id itself from 22 on, empty below 1.
    static QString getVenueName(int id);

    // Session and calendar arithmetic; weeks begin on Sunday.
    Q_INVOKABLE QDate utcDate() const;
    Q_INVOKABLE QDate localDate() const;
    static QDateTime sessionDay(const QDateTime &t, const class SymbolInfoItem *sym);
    static QDateTime sessionEnd(const QDateTime &day, const class SymbolInfoItem *sym);
    static void sessionBounds(const QDate &date, const class SymbolInfoItem *sym,
                              QDateTime &start, QDateTime &end);
    QDateTime currentSessionEnd(const class SymbolInfoItem *sym) const;
    static QDateTime sessionEndTime(const QDateTime &t, const QString &hhmm);
    static QDate weekStart(const QDate &d);
    static QDate weekEnd(const QDate &d);
    static QDate monthStart(const QDate &d);
    static QDate monthEnd(const QDate &d);
    // Open time of the bar of time frame tf (seconds or a special value) that holds t.
    static QDateTime barBeginTime(const QDateTime &t, int tf, const class SymbolInfoItem *sym,
                                  int hourShift = 0);
    static QDate prevTradingDay(const QDate &d, const class SymbolInfoItem *sym);
    static QDate nextTradingDay(const QDate &d, const class SymbolInfoItem *sym);
    static bool isDailySource(const class SymbolInfoItem *sym, int tf);
    // 0: today's data, 1: delayed data of the MOEX groups, 2: none for today.
    int todayDataMode(const class SymbolInfoItem *sym) const;
    bool isExchRealtime(const class SymbolInfoItem *sym) const;
    Q_INVOKABLE static QString timeFrameToStr(int val, bool withSession = false);
    Q_INVOKABLE static QString penStyleToStr(int val);
    Q_INVOKABLE static QString penStyleToShortStr(int val);

    // Localized integer texts of the hub's volume texts.
    QHash<qint64, QString> intTextCache;
    // ---- end of number and hotkey texts ----

    // Services (owned, deleted by the destructor). The updater, cache, trading engine,
    // replay, stream links and today's chart arrive with their subsystems.
    TnSettings *settings = nullptr;
    TnUtils *utils = nullptr;
    TnCache *cache = nullptr;
    // Today's chart keeper; created by its own subsystem's init.
    TodayChart *todayChart = nullptr;
    TnTrading *trading = nullptr;
    TradeStream *tradeStream = nullptr;
    // Enumeration holder published to QML; its signals carry backend replies to dialogs.
    TnQmlType *qmlType = nullptr;

    TnBaseProp globalProp;
    TnBaseProp globalHotkey;
    TnBaseProp alertProp;
    TnBaseProp customColorProp;
    TnBaseProp hotkeyDom;

    QQmlApplicationEngine *engine = nullptr;
    QQmlContext *rootContext = nullptr;
    QHash<QString, QQuickWindow *> rootObjects;
    QQuickWindow *mainWin = nullptr;
    QObject *reconnectWin = nullptr;
    QString mainWinObjName;
    // The first Market Watch controller; null until the window factory creates it.
    QObject *mainMarketWatch = nullptr;

    // Backend link and logon state.
    QSslSocket *backendSocket = nullptr;
    FrameReadState readState;
    int hostIndex = -1;
    qint64 hostLatencyHalfMs = 0;
    QDateTime lastReceiveTime;
    QDateTime lastSendTime;
    QDateTime connectStartTime;
    QList<PendingRequest> pendingRequests;
    QList<PendingRequest> heldRequests;
    QList<QByteArray> unsentMessages;
    QSet<int> preLogonTypes;
    int nextReqId = 0;
    qint64 serverTimeOffsetMs = 0;
    bool splashLoaded = false;
    bool splashTimerDone = false;
    bool updaterDone = false;
    bool logonLoaded = false;
    bool updateCheckStarted = false;
    bool waitLogon = false;
    bool isSocketConnecting = false;
    bool mustLogon = false;
    bool wasConnected = false;
    bool isAuth = false;
    bool reconnecting = false;
    bool reconnectingStart = false;
    int forceLogon = 0;
    LogonProcState logonProcState;
    QString authCode;
    QString sessionId;

    bool updateMode = false;
    bool suspended = false;
    bool closing = false;
    bool exitRequested = false;

    // Fixed tables.
    QSet<int> moexGroups;
    QSet<int> futuresGroups;
    QSet<int> tickerGroupsA;
    QSet<int> propTradeGroups;
    QSet<int> tickerGroupsB;
    QSet<int> cmeGroups;
    QSet<int> tickDataGroups;
    QSet<int> userMarketGroups;
    QSet<QString> moexConnCodes;
    QSet<int> propSymbols;
    QSet<int> chartSymbolGroups;
    QSet<int> realtimeGroups;
    QSet<int> barJsonGroups;
    QSet<int> timeSalesGroups;
    QSet<int> histSymbols;
    QList<QSet<int>> linkedSymbolPairs;
    QHash<int, int> linkedSymbolHash;

    qint64 chartCacheLimit = 0;
    qint64 cacheEntryOverhead = 64;
    qint64 cacheItemSize = 304;

    QTimer checkTimer;

    // Source of the current UTC time; empty: the system clock. Tests set a fake clock.
    std::function<QDateTime()> clock;
    // A tracked request whose reply has not come this long after its write frees its slot.
    int requestTimeoutSec = 60;

signals:
    // Every message the dispatcher takes; type 300 (the server's authorisation code,
    // kept in authCode) is what the logon answers.
    void sig_BackendMessage(const TnMessage &message);
    void sig_AuthCodeReceived(const QString &code);
    void sig_SystemResume();
    void sig_SecretStoreAvailableChanged();
    void signal_5secTimer();

public slots:
    void on_checkTimer();
    void slot_EngineObjectCreated(QObject *object, const QUrl &url);
    void slot_CheckServerStateReady();
    void slot_UpdaterDone();
    void slot_SplashInitTimer();
    void slot_loadLogonCompl();
    void on_SecondaryInstanceStarted();
    void on_PasswordLoaded();

    void on_SocketConnected();
    void on_SocketDisconnected();
    void on_SocketReadyRead();
    void on_SocketError(QAbstractSocket::SocketError error);
    void on_SocketSSLErrors(const QList<QSslError> &errors);

    void on_SystemSuspend();
    void on_SystemResume();
    void on_SystemResumeProc();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildFixedTables();
    void linkWatchdog(const QDateTime &now);
    void readBackend();
    void expireRequests(const QDateTime &now);
    void writeHeldRequests();
    void abortLink(const QString &reason);
    QObject *mainMarketWatchQml() const;

    static TnData *s_instance;
    QFuture<void> probeFuture;
};

// Nearest int, halves away from zero; a positive value a hair (1e-12 relative) below
// a half counts as the half. Saturates at the int range, NaN gives 0.
int fuzzyRound(double x);
// The same over the 64-bit range (volumes, cents, step counts); saturates there.
qint64 fuzzyRoundWide(double x);

#endif // TNDATA_H
