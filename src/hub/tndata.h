#ifndef TNDATA_H
#define TNDATA_H

#include "models/alertlogitem.h"
#include "chart/overlays/lineitem.h"
#include "app/fuzzyround.h"
#include "limits/limittypes.h"
#include "market/priceserveralertmodel.h"
#include "market/symbolhistmodel.h"
#include "settings/tnbaseprop.h"
#include "tnbaseutils.h"
#include "models/tnidnamemodel.h"
#include "models/invoicemodel.h"
#include "app/tnsoundplayer.h"
#include "market/tnsymbollist.h"
#include "module/chart/chartjobrunner.h"

#include <QAbstractSocket>
#include <QByteArray>
#include <QDateTime>
#include <QFuture>
#include <QHash>
#include <QImage>
#include <QList>
#include <QObject>
#include <QSet>
#include <QSslError>
#include <QString>
#include <QTimer>
#include <QUrl>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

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
class SymbolInfoItem;
class TnSymbolItem;

// A tracked backend request (field 511) in the pending or held list.
struct PendingRequest
{
    int reqId = 0;
    // Held list: the sender's keep flag. Pending list: always true.
    bool resend = true;
    QByteArray data;
    // Last write on the current link; invalid while it is not on that link's wire.
    QDateTime sentTime;
};

// A flag or count the GUI thread writes and the log handler's status lines read on any
// thread; copies and assignments go through the atomic.
template<typename T>
class SharedValue
{
public:
    constexpr SharedValue(T value = T()) noexcept : m_value(value) {}
    SharedValue(const SharedValue &other) noexcept : m_value(T(other)) {}
    SharedValue &operator=(const SharedValue &other) noexcept { return *this = T(other); }
    SharedValue &operator=(T value) noexcept
    {
        m_value.store(value, std::memory_order_relaxed);
        return *this;
    }
    operator T() const noexcept { return m_value.load(std::memory_order_relaxed); }

private:
    std::atomic<T> m_value;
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
    SharedValue<bool> completed = false;
    SharedValue<bool> wasCompleted = false;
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
    SharedValue<bool> loadAllGlobal = false;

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
    Q_PROPERTY(TnBaseProp *p_globalProp READ globalPropObject CONSTANT)
    Q_PROPERTY(TnBaseProp *p_globalHotkey READ globalHotkeyObject CONSTANT)
    Q_PROPERTY(TnBaseProp *p_hotkey_dom READ hotkeyDomObject CONSTANT)
    Q_PROPERTY(TnBaseProp *p_hotkey_chart READ hotkeyChartObject CONSTANT)
    Q_MOC_INCLUDE("app/tnqmltype.h")
    Q_PROPERTY(TnQmlType *p_qmlType READ qmlTypeObject CONSTANT)
    Q_PROPERTY(QString p_Login READ loginText NOTIFY sig_LoginChanged)
    Q_PROPERTY(bool p_SecretStoreAvailable READ secretStoreAvailable
                       NOTIFY sig_SecretStoreAvailableChanged)
public:
    TnData(QObject *app, QQmlApplicationEngine *engine, bool updateMode);
    ~TnData() override;

    static TnData *instance() { return s_instance; }
    // The application is closing or was ended by the backend: nothing reconnects any more.
    static std::atomic<bool> appClosing;
    // Hubs made while this is set never probe the hosts (a harness that feeds replies).
    static bool serverProbeOff;

    // QML surface of the start-up documents.
    Q_INVOKABLE void loadSplashCompl();
    Q_INVOKABLE void loadLogonCompl();
    Q_INVOKABLE void clickLogin(const QString &login, const QString &pwd, bool savePwd,
                                bool autoLogin, int forceLogon);
    Q_INVOKABLE void closeProc(bool hardClose = false);
    Q_INVOKABLE void setReconnectWin(QObject *win);
    Q_INVOKABLE void startReconnect();
    // Asks the backend, over a short link of its own, to mail reset instructions for the
    // login; true when the request was written. Blocks under the wait cursor.
    Q_INVOKABLE bool clickRestorePwd(const QString &login);

    bool secretStoreAvailable() const;
    TnBaseProp *globalPropObject() { return &globalProp; }
    TnBaseProp *globalHotkeyObject() { return &globalHotkey; }
    TnBaseProp *hotkeyDomObject() { return &hotkeyDom; }
    TnBaseProp *hotkeyChartObject() { return &hotkeyChart; }
    TnQmlType *qmlTypeObject() const { return qmlType; }
    QString loginText() const;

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
    // After a repeated logon: the unsent messages, then every pending or expired request
    // not yet written on the current link.
    void resendQueued();
    // Current UTC time of the link's watchdog, pings and time-outs.
    QDateTime nowUtc() const;
    // Server-corrected current time.
    Q_INVOKABLE QDateTime utcDateTime() const;
    void startServerProbe();
    // A probe started by the hub is not over: its task runs, or its queued report has not
    // reached the hub yet (the report resets the host list position).
    bool isProbeRunning() const { return probeJob.running() > 0 || probeReportQueued; }

    // Chart-data cache bound for a physical memory size in MB (below 1: not known).
    static qint64 cacheLimitForMemory(int memoryMb);
    // Pool size for an ideal thread count: one core stays free when there are 3 or more.
    static int poolThreadsFor(int idealThreads, int current);

    // ==== Area sections: each is written by its own source file. A section may open
    // signals: or slots: blocks but ends in public:. ====

    // ---- Logon follow-up, dialog bridge, request path, catalogue and reference lists
    //      (tndatalogon.cpp, tndatarequests.cpp, tndatacatalog.cpp) ----
    Q_PROPERTY(QObject *p_ExchList READ exchListObject CONSTANT)
    Q_PROPERTY(QObject *p_symbolsHist READ symbolsHistObject CONSTANT)
    Q_PROPERTY(bool p_PropAdmin READ getPropAdmin NOTIFY sig_PropAdminChanged)
    Q_PROPERTY(bool p_connIB READ getConnIB NOTIFY sig_ConnKindsChanged)
    Q_PROPERTY(bool p_connMOEX READ getConnMOEX NOTIFY sig_ConnKindsChanged)
    Q_PROPERTY(bool p_connCrypto READ getConnCrypto NOTIFY sig_ConnKindsChanged)
    Q_PROPERTY(bool p_connCQG READ getConnCQG NOTIFY sig_ConnKindsChanged)
public:
    // One exchange of the full exchange list (336).
    struct ExchangeItem
    {
        int id = 0;
        QString name;     // shown name, rewritten by buildTickerList
        QString origName; // as the list gave it
        int sessStart = 0;
        int sessEnd = 0;
        int idSource = 0;
        int utcOffset = 0; // minutes
        bool connFeed = false;
        bool connDom = true;
    };
    // One sub-market (339), keyed by the instruments' sm.
    struct SubMarketItem
    {
        int eid = 0;
        QString name;
        QString fn;
        bool avail = false;
    };
    struct CurrencyItem
    {
        int format = 0;
        QString name;
        double coeff = 0;
    };
    // A window's symbol selection waiting for the instrument's details.
    struct PendingSymbolSelect
    {
        int symbolId = 0;
        int reqId = 0;
        QString objectName;
        int param = 0;
    };
    // The logged-on user (307).
    struct UserInfo
    {
        int id = 0;
        QString email;
        QString nick;
        QString country;
        int idLang = 0;
        bool isSetAddr = false;
        int isRefId = 0;
        int mobAlert = 0;
        int mobAlertTrade = 0;
        int instrSeqSys = 0;
        QString refIdTarnex;
        QString refIdZem;
        QString promocode;
    };

    void MsgUserInfoProc(const TnMessage &message);
    // The post-logon start: run by the user information handler and by every initial-list
    // handler after it set its flag.
    void startAfterLogon();
    // An initial list the start waits for could not be read: the logon cannot complete,
    // so the run ends with a message instead of waiting for ever.
    void failLogon(const QString &what);
    // Where logon messages go: the logon window, else the main Market Watch, else the
    // main window (after a reconnect the logon window is gone).
    QObject *logonDialogWin() const;
    // The main window's answer "Yes" to the force-logon question of a repeated logon.
    Q_INVOKABLE void forceRelogon();
    void loadCachedLists();
    void buildTickerList();
    void MsgTickerListProc(const TnMessage &message);
    void MsgTickerInfoProc(const TnMessage &message);
    void MsgUserPrivsProc(const TnMessage &message);
    void MsgFullExchListProc(const TnMessage &message);
    void MsgUserMarketProc(const TnMessage &message);
    void MsgUserInstrProc(const TnMessage &message);
    void MsgSubMarketListProc(const TnMessage &message);
    void MsgCurrencyListProc(const TnMessage &message);

    // Dialog bridge, every value of the QML functions.
    void infoDialogShow(QObject *win, const QString &text, const QString &caption,
                        const QString &button, int autoCloseSec, int modality, bool closeApp,
                        bool hardClose, bool ownLinks = false);
    void questionDialogShow(QObject *win, const QString &dialogCode, const QString &text,
                            const QString &caption, int defChoice, const QString &yesText,
                            const QString &noText, int autoCloseSec, bool staysOnTop,
                            int modality, int reqId);
    void inputDialogShow(QObject *win, const QString &dialogCode, const QString &text,
                         const QString &caption, int modality, bool isPwd);

    // Request path: ids 1, 2, 3 ... shared by every kind of request.
    int sendRequest(TnMessage *message, bool tracked = true);
    void cancelRequest(int reqId);
    // A plain send without a request id.
    bool sendMessage(const TnMessage &message);
    // The details item of an instrument (created and asked for on first use), or null.
    SymbolInfoItem *getSymbolInfo(int id, int *reqId);
    TnSymbolItem *getSymbolItem(int id) const;
    void requestSymbolsInfo(const QList<int> &ids, int *reqId);
    void refreshSymbolInfoCache();

    QObject *exchListObject() { return &exchListModel; }
    QObject *symbolsHistObject() { return &symbolHistModel; }
    bool getPropAdmin() const { return propAdmin; }
    bool getConnIB() const { return connIB; }
    bool getConnMOEX() const { return connMOEX; }
    bool getConnCrypto() const { return connCrypto; }
    bool getConnCQG() const { return connCQG; }

    UserInfo userInfo;
    TnSymbolList symbolList;
    QHash<int, SymbolInfoItem *> symbolInfoCache;
    // Owner of every details item ever made: windows keep pointers to them for the run.
    QList<std::shared_ptr<SymbolInfoItem>> symbolInfoStore;
    SymbolHistModel symbolHistModel;
    QList<PendingSymbolSelect> pendingSymbolSelects;
    QHash<int, ExchangeItem> exchangeHash;
    QHash<int, SubMarketItem> subMarketHash;
    QHash<int, CurrencyItem> currencyHash;
    QHash<int, int> userMarkets;
    QHash<int, int> userInstruments;
    TnIdNameModel exchListModel;
    bool propAdmin = false;
    bool connIB = false;
    bool connMOEX = false;
    bool connCrypto = false;
    bool connCQG = false;

signals:
    void sig_SymbolInfoUpdated(int pSymbolId);
    void sig_SymbolContrChanged(int symbol_id, int new_contr_id);
    void sig_TickerInfoReady(int reqId);
    void sig_ExchConnChanged();
    void sig_PropAdminChanged();
    void sig_ConnKindsChanged();
    // The post-logon start finished the first time: the main window is open.
    void sig_LogonCompleted();

public:
    // ---- end of logon follow-up ----

    // ---- Accounts, connections, copy trading, market availability
    //      (tndataaccounts.cpp) ----
    Q_PROPERTY(ExchConnModel *p_ExchConnList READ exchConnList CONSTANT)
    Q_MOC_INCLUDE("tradingmodels/exchconnmodel.h")
public:
    void MsgExchConnListProc(const TnMessage &message);
    void MsgAccountListProc(const TnMessage &message);
    void MsgMasterSlaveListProc(const TnMessage &message);
    // Creates the account and connection models and publishes them to QML (constructor).
    void initAccounts();
    // Row (0, "All"), then every account in row order.
    void updateAccListWithAll();
    // Market name of an exchange group id; "-" for one without a name.
    static QString exchGroupName(int id);
    class ExchConnModel *exchConnList() const { return exchConnModel; }

    class AccountListModel *accountModel = nullptr;
    // Lookups in the account list, first match in list order; the pointer is valid until
    // the list changes.
    struct AccountItem *getAccount(int id);
    int accountIndex(int id) const;
    // Id 1, the market-replay account, is always present.
    bool hasAccount(int id) const;
    TnIdNameModel *accountModelWithAll = nullptr;
    class ExchConnModel *exchConnModel = nullptr;
    // Flags of the latest account list (partner-firm "T" and "F" accounts, data-only type).
    bool propAccount = false;
    bool propAccountFunded = false;
    bool accType38Present = false;

signals:
    void sig_AccountListChanged();

public:
    // ---- end of accounts ----

    // ---- Trade-gateway connections of the user (tndataconnections.cpp) ----
    // Display name of a connection type code; empty for an unknown code.
    Q_INVOKABLE static QString connectionToString(const QString &val);
    Q_INVOKABLE static QString connectionSystemName(const QString &conn, const QString &system);
    // A crypto login is kept as "<user>_<exchange login>": the exchange login is shown.
    Q_INVOKABLE QString connectionLoginName(const QString &conn, const QString &elogin) const;
    // 0 when another connection of the type may be added, else the type's limit.
    Q_INVOKABLE int isAllowNewConn(const QString &conn_type) const;
    // Most connections of a type the backend keeps for a user.
    static int connectionLimit(const QString &conn_type);
    // True when the logged-in user is the configured test login (Keys/TestLogin), which
    // is offered the gateways' test systems.
    Q_INVOKABLE bool isTestLogin() const;
    // Creates (id 0) or changes a connection; state 1 on, 0 off. A change with an empty
    // password or key leaves that secret as the backend keeps it. The backend answers with
    // a set-up result and a new connection list.
    Q_INVOKABLE void connectionSetup(int id, const QString &conn_type, const QString &conn_system,
                                     const QString &login, const QString &pwd,
                                     const QString &key1, int state);
    Q_INVOKABLE void reconnectGate(int id);
    Q_INVOKABLE void deleteGate(int id);
    // The set-up text of one connection as sent in field 500; a change (`edit`) leaves
    // out "p" and "key" when they are empty.
    QString connectionSetupJson(const QString &conn_type, const QString &conn_system,
                                const QString &login, const QString &pwd, const QString &key1,
                                int state, bool edit = false) const;
    // A copy of the row; an empty item for a row out of range. Not for QML: the item
    // holds the connection's password.
    static struct ExchConnItem exchConnAt(const class ExchConnModel *model, int row);
    // ---- end of trade-gateway connections ----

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

    // One chart-data or profile request in flight.
    struct ChartRequest
    {
        int sid = 0;
        int baseId = 0;
        int tf = 0;
        int reqId = 0;
        int dataKind = 0;
        QDate day;
        // Invalid for profiles: any day may be cached.
        QDate sessionDay;
        double ts = 0;
    };
    // One instrument day of parsed ticks shared by the windows showing it (tndatachart.cpp).
    struct ChartCacheEntry;
    // Windows ask for one trading day; reqId receives the id the answer comes under.
    void requestChartData(const SymbolInfoItem *symbol, int sid, const QDate &day, int dataKind,
                          int tf, double ts, int contMode, int *reqId, const QString &mod,
                          const QString &owner);
    // Registers owner as a user of the in-memory tick day; true when it is ready.
    bool findChartDataCache(int sid, const QDate &day, QList<class Tick1secItem> *ticksOut,
                            bool *foundOut, const QString &owner, int *reqId);
    bool isChartDataCacheReady(int sid, const QDate &day);
    void releaseChartDataCache(const QString &owner);
    // Pool job: parses a tick day into its in-memory entry and reports reqId on the GUI
    // thread (sig_ChartDataReady comes from hub's event queue). The record
    // is a copy: the job reads its splits off the GUI thread.
    // False when the text does not parse.
    static bool parseTickDataJob(TnData *hub, const QString &json,
                                 std::shared_ptr<const SymbolInfoItem> symbol, int sid,
                                 const QDate &day, int reqId);
    void requestSnapshot(const SymbolInfoItem *symbol, int sid, const QDate &from,
                         const QDate &to, int tf, double ts, bool save, int *reqId,
                         int contMode);
    // Drops tick days unused for a while and keeps the rest within chartCacheLimit.
    void applyOptimizeTag();
    // Waits for the parse jobs and frees the in-memory cache (destructor).
    void finishChartData();
    // A failed request's unfinished tick entry: later asks must not join its id.
    void dropChartCacheEntry(int reqId);
    void addChartCacheUser(int reqId, const QString &owner);
    // A reply to store is cached only once it parsed, so a damaged day is asked again.
    void startTickParse(const QString &json, const SymbolInfoItem *symbol, int sid,
                        const QDate &day, int reqId, const ChartRequest *store = nullptr);

    QList<ChartRequest> chartRequests;
    QList<ChartCacheEntry *> chartDataCache;
    std::mutex chartCacheMutex;
    QDateTime lastCacheOptimize;
    ChartJobRunner chartParseJobs;

    // A group parameter the backend or this client holds: (group, name, instrId) is its key.
    struct GroupParamEntry
    {
        QString group;
        QString name;
        int seq = 0;
        int instrId = 0;
    };
    // Named user parameters: packed values with sequence numbers, cached per user.
    void saveUserSelfParam(const QString &name, const TnBaseJSON *value, bool send);
    bool loadUserSelfParam(const QString &name, int *reqId, TnBaseJSON *value);
    void saveUserGroupParam(const QString &group, const QString &name, int instrId,
                            const TnBaseJSON *value);
    bool loadUserGroupParam(const QString &group, const QString &name, int instrId, int *reqId,
                            TnBaseJSON *value);
    int findUserGroupParam(const QString &group, const QString &name, int instrId) const;

    QHash<QString, int> selfParamSeq;
    QList<GroupParamEntry> groupParams;
    // Saves of this run not written to the backend: their cache rows keep the backend's
    // number, yet they are newer than the backend's copy.
    QSet<QString> unsentSelfParams;
    QSet<QString> unsentGroupParams;
    // A queued message has been written: a parameter save clears its unsent mark unless a
    // later save of the same parameter still waits.
    void queuedSaveWritten(const QByteArray &data);

    // The twelve application-wide objects (tndatauserdata.cpp), in load order. A store
    // whose class is not built yet has no object: its value stays in the cache.
    struct UserDataStore
    {
        QString name;
        TnBaseJSON *object = nullptr;
        bool LogonProcState::*loaded = nullptr;
        // Set by the object's own operations; the save tick clears it.
        bool *changed = nullptr;
    };
    void initUserData();
    // Deletes the stores below (destructor).
    void finishUserData();
    void loadUserData();
    void saveUserData(bool force);
    QList<UserDataStore> userDataStores;
    // Made by initUserData, never null afterwards.
    class TnLimitFactory *limitFactory = nullptr;
    class TnLimitTemplate *limitTemplates = nullptr;
    class TnPropSaver *propSaver = nullptr;
    class TnLines *lines = nullptr;
    class TnUserDraws *userDraws = nullptr;
    TnBaseProp domProp;
    // Colour and gray scales of the DoM heat map: 120 x 10 RGB, every row alike.
    QImage heatmapColorImage;
    QImage heatmapGrayImage;
    TnBaseProp hotkeyChart;
    // The chart hotkey dialog ended (the set already holds its result): Apply saves and
    // sends the set, Restore Default an empty parameter; both re-bind every chart. Close
    // does nothing.
    void hotkeyChartDialogRes(TnBaseProp::DialogRes res);
    // The DoM hotkey dialog's result: saved, then every DoM window binds them again.
    void hotkeyDomDialogRes(TnBaseProp::DialogRes res);

    // ---- Template files (tndatatemplates.cpp) ----
    // The export and import dialog's list, and the named Tarnex level and Fibonacci
    // templates (kept inside the property saver). Made by initUserData, owned by the hub.
    Q_PROPERTY(QObject *p_expTemplate READ expTemplateObject CONSTANT)
    Q_PROPERTY(QObject *p_TarnexTemplate READ tarnexTemplateObject CONSTANT)
    Q_PROPERTY(QObject *p_FiboTemplate READ fiboTemplateObject CONSTANT)
    QObject *expTemplateObject() const;
    QObject *tarnexTemplateObject() const;
    QObject *fiboTemplateObject() const;
    // ttype "l" (chart limit templates of data type ltype), "s" (chart snapshots) or "tn".
    Q_INVOKABLE void setupExpTemplate(const QString &ttype, int ltype);
    // A snapshot row: asks the backend for it when the cache is not current.
    Q_INVOKABLE void prepareTemplate(int idx);
    Q_INVOKABLE bool expTemplateProc(const QString &ttype, int ltype, int idx,
                                     const QUrl &fileName);
    // The name stored in a template file; empty when it is not one.
    Q_INVOKABLE QString prepareImpTemplate(const QUrl &fileName);
    // The outcome text; empty on failure.
    Q_INVOKABLE QString impTemplateProc(const QUrl &fileName, const QString &name);
    Q_INVOKABLE void deleteSnapshot(int idx);
    // Reads and checks a template file (a local file of sane size, a known kind).
    bool readTemplateFile(const QUrl &fileName, class TnTemplateSave &rec) const;
    class TnSetupModel *expTemplateModel = nullptr;
    class TemplateStrSave *tarnexTemplate = nullptr;
    class TemplateStrSave *fiboTemplate = nullptr;

signals:
    // msgType is a TnMessage::MessageType.
    void sig_UserDataRep(int reqId, const QString &data, int msgType, int resCode);
    void sig_ChartDataReady(int reqId, const QString &data, int resultCode);
    void sig_ChartOCHLNow(int reqId, int resCode, const QString &data, const QDateTime &loadDate,
                          qint64 loadTradeId);
    void sig_UserSelfParamReady(const QString &name, int reqId, const QString &data);
    void sig_UpdateGroupPraramList(const QString &group);
    void sig_UserGroupParamReady(const QString &group, const QString &name, int instr_id,
                                 int reqId, const QString &data);
public:
    // ---- end of chart data and parameters ----

    // ---- Data sources, fees, stream registration and queries (tndatastreams.cpp) ----
    // One streaming data server of the source list (332).
    struct DataSourceItem
    {
        quint16 port = 0;
        QList<QString> hosts;
        // Data-source ids carried by this server (an exchange's idSource).
        QSet<int> sourceIds;
    };

    void MsgSourceListProc(const TnMessage &message);
    void MsgSymbolFeeListProc(const TnMessage &message);
    // Hosts of the first source on the port; empty when none.
    QList<QString> getSourceById(int port) const;
    // Hooks the stream links up to the hub: hosts, gates, clock, CA file and signals.
    void initStreams();

    // Window registration for live data; the subscriptions are shared and outlive the
    // last window for a while (see releaseIdleStreams).
    void RezEdoruStream(int id, const QString &winName, bool withTodayChart,
                        const class SymbolInfoItem *symbol, bool withDoM);
    void RegDoMStream(int id, const QString &winName);
    void UnRezEdoruStream(int id, const QString &winName);
    void UnRegDoMStream(int id, const QString &winName);
    quint16 streamPortOfExchange(int exchId) const;
    void releaseIdleStreams();

    // Live state of an instrument; simulation asks the replay engine instead.
    void enableDoMHistory(int symbolId);
    bool isStreamConnected(int symbolId) const;
    // New record owned by the caller, or null.
    struct TradeInfo *getLastTrade(int symbolId, bool *linkReady, bool simulation) const;
    void initStreamOpen(int symbolId, const QDateTime &time, double price);
    struct DoMBook *getDoMLevel(int symbolId, QDateTime *time, bool simulation, double step);
    struct PriceStatTable *getPriceStat(int symbolId, bool simulation, double step);
    void getPriceStatValues(int symbolId, qint64 *first, qint64 *second, qint64 *total,
                            bool simulation, double step, double price);
    void reloadMarketData(int id);

    QList<DataSourceItem> sourceList;
    // The trading engine's fee model (p_SymbolFee), set by the engine; the fee list (344)
    // refills it.
    class FeeSymbolModel *symbolFeeModel = nullptr;
    // Hosts of port 6094 when the list does not give four: the first pair goes with the
    // backend host dataHostMain, the second with every other backend host.
    QString dataHostMain;
    QList<QString> dataHostsMain;
    QList<QString> dataHostsOther;
    static constexpr int DomSubsLimit = 30;

signals:
    void sig_NewTradeData(const struct TradeInfo &trade);
    void sig_NewDoM(int id);
    void sig_TradeStreamConnectState();
    void sig_ReloadMarketData(int id);

public slots:
    // Stream watchdog and release of idle subscriptions, on the 5-second check.
    void on_streamCheck();

private:
    // The QML window of an open window by object name, for the DoM limit warning.
    QObject *streamWinQml(const QString &winName) const;
    // Today's chart keeper holds an item of the instrument (a longer keep time).
    bool todayChartHolds(int id) const;

public:
    // ---- end of streams ----

    // ---- Today's chart replies (tndatatoday.cpp) ----
    // Types 368 and 371 for today's chart keeper.
    void MsgTodayChartProc(const TnMessage &message);
    // Creates todayChart (run by the constructor); deletes it before the cache goes.
    void initTodayChart();
    void finishTodayChart();
signals:
    // A today's chart record is complete; windows read todayChart->items.value(id)->data.
    void sig_TodayChartReady(int id);
    // A new trading session began for the instrument (isSim: replayed data).
    void sig_NewSession(int id, bool isSim);
public:
    // ---- end of today's chart ----

    // ---- Invoices (tndatainvoices.cpp) ----
    Q_PROPERTY(InvoiceModel *p_Invoice READ invoiceObject CONSTANT)
public:
    InvoiceModel *invoiceObject() { return &invoiceModel; }
    // Empties the list; a reply to an earlier request no longer fills it.
    Q_INVOKABLE void clearInvoice();
    // Asks for the payments of a firm ("TK" the program's maker, any other code the
    // partner firm) between two dates; the reply to the latest request fills the list.
    Q_INVOKABLE void loadInvoice(const QString &pFirm, const QDate &pFrom, const QDate &pTo);
    // Date, Amount and the full link address of every row, through saveToFile.
    Q_INVOKABLE void invoiceExportCSV(QQuickWindow *pQml, const QUrl &fileName,
                                      const QString &pFirm);
    // The firm's web site followed by the row's link; empty for a row outside the list or
    // a firm without an https site.
    Q_INVOKABLE QString invoiceUrl(int row, const QString &pFirm) const;
    // Opens invoiceUrl in the system browser; false (nothing opened) when it is not https.
    Q_INVOKABLE bool openInvoice(int row, const QString &pFirm);
    // The configured site of the firm without a trailing slash; empty unless it is https.
    QString invoiceSite(const QString &pFirm) const;
    // The invoice reply (field 500) replaces the rows inside one reset.
    void fillInvoices(const QString &json);
    // No rows for a text that is not a JSON array; entries that are not objects are skipped.
    static QList<InvoiceItem> parseInvoices(const QString &json);
    // Path and query of an invoice document, the server texts encoded as query values.
    static QString invoiceLink(const QString &crc, const QString &ornm);

    InvoiceModel invoiceModel;
    // Id of the latest invoice request; -1 when none is awaited.
    int invoiceReqId = -1;
public:
    // ---- end of invoices ----

    // ---- Password changes of the account and of trading connections
    //      (tndatapassword.cpp) ----
    // The change password dialog's old-password check: the typed text, blanks at both ends
    // removed, against the logon password (connId -1) or the connection's password.
    Q_INVOKABLE bool isCurrentPwd(int connId, const QString &typed) const;
    // connId -1: the user's backend password (355), which also becomes the logon password
    // (and the saved one when saving is on); refused while not logged on. Any other id:
    // that trading connection's password (378).
    Q_INVOKABLE void changePwd(int connId, const QString &pwd);
    // ---- end of password changes ----

    // ---- Window factory, window list, root-window lookups, dialog and window services
    //      (tndatawindows.cpp) ----
    // A snapshot the hub holds for a window class.
    struct WinSnapshot
    {
        QString className;
        QString name;
        int param = 0;
        int instrId = 0;
    };
    // Makes a module window controller: hub, object name, layout flag.
    using WinCreator = std::function<class TnBaseWin *(TnData *, const QString &, bool)>;
    struct WinClass
    {
        bool singleInstance = false;
        WinCreator create;
    };
    // Creates the window list and publishes it as "modelWinList" (constructor).
    void initWindows();
    // Deletes the controllers and the list (destructor).
    void finishWindows();
    // Adds a module window class to the factory; its document is
    // "qrc:/qml/module/<className>.qml".
    void registerWinClass(const QString &className, bool singleInstance, WinCreator create);
    Q_INVOKABLE void runComponent(const QString &className);
    void runComponent(const QString &className, class TnBaseWin **pPage, bool isLayout = false);
    void closeAllWins(bool exceptMain);
    class TnBaseWin *findWinByUuid(const class QUuid &uuid) const;
    void applyWindowsOrder();
    QQuickWindow *splashWin() const;
    QQuickWindow *logonWin() const;
    Q_INVOKABLE QObject *winCtrlByObjName(const QString &name) const;
    Q_INVOKABLE int winCtrlIdxByObjName(const QString &name) const;
    Q_INVOKABLE QObject *winQmlByObjName(const QString &name) const;
    int winIdxByPrefix(const QString &prefix) const;
    Q_INVOKABLE void requestActivateWin(const QString &name);
    Q_INVOKABLE void setActiveWin(const QString &val);
    // Window close protocol: a request asks (or closes at once), the reply closes.
    Q_INVOKABLE void closeRequest(QObject *page);
    Q_INVOKABLE void closeRequestReplay(QObject *page);
    Q_INVOKABLE void closeRequestByName(const QString &name);
    Q_INVOKABLE void destroyPage(const QString &objectName);
    void tableForceLayout(QObject *window, const QString &table);
    void startUpdate(bool isFull);
    void setUpdateProgress(double value);
    void setLastDialog(const QString &name);
    void setLastClosedWin(const QString &name);
    void setLastSoundTime();
    void adjustColumnWidth(class TnColSize *sizes, const QString &column, QObject *window,
                           TnBaseProp *visible, const QString &header, const QString &table);
    // Writes a filled table to the URL's local file; an existing file is replaced only
    // by a complete new one. Failures are told on window ("File blocked", "Save file error").
    void saveToFile(QObject *window, const QUrl &fileName, class ExportCSV &table);
    // The symbol lookup's export: Symbol, Exchange, Security Type, Description per row.
    Q_INVOKABLE void symbolExportCSV(QQuickWindow *pQml, const QUrl &fileName,
                                     const QList<QList<QString>> &data);
    Q_INVOKABLE static int timeStrToMinId(const QString &val);
    Q_INVOKABLE static QString getUrlLocalPath(const QUrl &url);
    Q_INVOKABLE static QString getUrlLocalFile(const QUrl &url);

    class TnWinModel *winModel = nullptr;
    int winCounter = 0;
    QHash<QString, WinClass> winClasses;
    // Set while a layout is restored: the window list is not re-sorted.
    bool layoutLoading = false;
    // Set while the record of the current layout is built.
    bool layoutCollecting = false;
    QList<WinSnapshot> snapshotList;
    QString activeWinName;
    // Notes for the diagnostic report.
    QString lastQml;
    QDateTime lastQmlTime;
    QString lastClosedWin;
    QDateTime lastClosedWinTime;
    QDateTime lastSoundTime;
    // ---- end of windows ----

    // ---- Trade servers and trading engine hooks (tndatatrading.cpp) ----
    void MsgAccConnProc(const TnMessage &message);
    // Wires the trading engine to the hub's accounts, instruments, streams, windows and
    // dialogs; run once by the constructor after the other inits.
    void initTrading();
    // The trade sound on the hub's player; an empty address only stops what plays.
    void playTradeSound(const QUrl &url);
    // ---- end of trading ----

    // ---- Global settings, sounds and colour palette (tndataglobal.cpp) ----
    // fromMachine true after logon (machine values in, then apply); false after the
    // settings dialog (values out to this machine, then apply).
    Q_INVOKABLE void applyGlobalProp(bool fromMachine);
    Q_INVOKABLE void applyGlobalHotkey();
    // toDialog true after logon; false after the alert dialog (values out, 304 sent).
    Q_INVOKABLE void soundPropToJson(bool toDialog);
    Q_INVOKABLE void defaultColorPalette();
    // The colour dialog's rows: 48 fixed colours, then the user's 32.
    class TnIdNameModel *colorDialogModel = nullptr;
    // Phone alerts of the user (1 on), from the user information at logon.
    int mobileAlertsOn = 0;
    int mobileTradeAlertsOn = 0;

    // ---- Alert log and phone alerts (tndataalerts.cpp) ----
    // Appends to alertLog and announces it (sig_NewAlertLog).
    void addAlertLog(const AlertLogItem &item);
    // Queues for the phone when mobileAlertsOn, at most 31 a minute and 301 an hour.
    void addMobileAlert(const AlertLogItem &item);
    // The shared player of local alert sounds (made on first use; a test may set its own
    // into alertPlayer first).
    TnSoundPlayer *alertSoundPlayer();
    // False (and sounds off) when the machine has no audio output device.
    bool audioOutputPresent();
    // -1 not asked yet, 0 no output device, 1 present.
    int audioOutputState = -1;
    QList<AlertLogItem> alertLog;
    QList<AlertLogItem> mobileAlertQueue;
    QDateTime mobileMinuteStart;
    QDateTime mobileHourStart;
    int mobileMinuteCount = 0;
    int mobileHourCount = 0;
    // "Disable All Alerts": limit and POC alerts are not raised; colours still apply.
    bool alertsDisabled = false;
    QDateTime alertsDisabledTime;
    // Switches "Disable All Alerts" off after the alert setting's minutes (0: never).
    void checkAlertsDisabled(const QDateTime &now);
    // The queued phone alerts in one 364 (field 500 a JSON array); the queue is emptied.
    void sendMobileAlerts();
    TnSoundPlayer *alertPlayer = nullptr;
    // ---- end of alerts ----
    // Makes the diagnostic record as a child of the hub (constructor).
    void initDiagInfo();
    class DiagInfo *diagInfo = nullptr;
signals:
    void sig_NewAlertLog(const AlertLogItem &item);
    void sig_ApplyGlobalHotkey();
    // Every window stops its alert sounds.
    void sig_StopAllAlerts();
    // The DoM settings changed in their dialog.
    void sig_DoMPropChanged();
    // Every chart that shows a saved snapshot saves it again.
    void sig_SaveAllSnap();
    // The chart hotkeys changed: every chart binds them again.
    void sig_hotkey_chart();
public:
    // ---- end of global settings ----

    // ---- Symbol selection and contract details (tndatasymbols.cpp) ----
    Q_MOC_INCLUDE(<QUuid>)
    Q_PROPERTY(QList<QObject *> symbols READ getSymbols CONSTANT)
public:
    // The instruments in list order (TnSymbolItem objects); a new list at every read.
    QList<QObject *> getSymbols() const;
    // The selector's type-ahead pass over the same list, in its order: the allowed
    // instruments whose upper-case symbol begins with key and that pass the filters (an
    // empty exchIds restricts nothing), as rows {symbolName, symbolId, exchName}.
    Q_INVOKABLE QVariantList searchSymbols(const QString &key, const QList<int> &exchIds,
                                           bool allowIndex, bool allowAndOfDay,
                                           bool onlyFut) const;
    // The Symbol Lookup search over the same list, in its order: accId -1 finds nothing,
    // > 0 leaves out index instruments and keeps to the account's exchanges (none held: no
    // limit); desc and symbol are matched as trimmed upper-case substrings; exchId and secType
    // 0 take any. Rows {sid, sname, exch, sectype, desc, avl}.
    Q_INVOKABLE QVariantList lookupSymbols(int accId, const QString &desc, const QString &symbol,
                                           int exchId, int secType, bool onlyAvailable,
                                           bool allowIndex, bool allowAndOfDay) const;
    // The symbol of an instrument id; empty for an id the list does not hold.
    Q_INVOKABLE QString symbolText(int id) const;
    // A selector's choice: recorded in the recent list, then handed to the window once
    // the instrument's details are known. pParam tells which selector of the window chose.
    Q_INVOKABLE void onSelectSymbol(int symbolId, int accId, const QString &objectName,
                                    int pParam);
    Q_INVOKABLE void onSelectSymbol(int symbolId, int accId, const QString &objectName);
    // Ends a selection that waited for details: the window selects or reports the miss.
    void completeSymbolSelect(const PendingSymbolSelect &select);
    // The exchange ids of a trading account; empty for an unknown account.
    Q_INVOKABLE QList<int> getAccountExch(int id) const;
    // Answered by sig_UserDataRep (reqId, json, 387, 1); at once when cached.
    void requestContrSpec(int id, int *reqId);
    void parseContrSpec(class TnBaseWin *window, const QString &json,
                        class ContrSpecModel *model, const SymbolInfoItem *symbol,
                        int contractId);

    // Contract details JSON by instrument id, for the run.
    QHash<int, QString> contrSpecCache;
    // Open contract-details requests: request id to instrument id.
    QHash<int, int> contrSpecRequests;

signals:
    void sig_LinkedWinSelectSID(int base_id, int contr_id, QSet<class QUuid> pWinList);

public:
    // ---- end of symbol selection and contract details ----

    // ---- Layouts, close and exit (tndatalayout.cpp, tndataclose.cpp) ----
    // Creates the desktop list and the layout-wait timer (constructor).
    void initLayouts();
    // The record of one open window (defaults for a window without its QML window).
    struct TnLayoutData getWinLayoutData(class TnBaseWin *win);
    void currentLayout(struct TnLayout &layout);
    void saveLayout(const QString &name);
    void loadLayout(const struct TnLayout &layout);
    // The autosave of the save tick: true when the layout was written.
    bool autoSaveLayout();
    // The placements of every open window become the selected desktop's; nothing without
    // a selection.
    Q_INVOKABLE void saveDesktop();
    // Puts the open windows that the selected desktop names where it holds them; the other
    // windows stay as they are.
    Q_INVOKABLE void loadDesktop();
    Q_INVOKABLE void hideApp();
    Q_INVOKABLE void unHideApp();
    Q_INVOKABLE void restoreWinVisibility() {}
    // The close-question text for the main Market Watch (notes on positions and orders).
    QString appCloseText() const;
    class TnDesktop *desktopModel = nullptr;
    QString layoutName;
    QByteArray layoutHash;
    QTimer layoutWaitTimer;
    // Ends the application: hard true ends the process at once, false leaves the event
    // loop. Empty: the real calls; tests set their own.
    std::function<void(bool hard)> exitHook;
signals:
    void sig_LayoutLoadWait();
public slots:
    void slot_LayoutCreateCurrentHash();
public:
    // ---- end of layouts, close and exit ----

    // ---- Global hotkeys and the hub's remaining QML entries (tndatahotkeys.cpp) ----
    Q_PROPERTY(TnIdNameModel *p_SecurityList READ securityListObject CONSTANT)
public:
    TnIdNameModel *securityListObject() { return &securityTypeModel; }
    // Runs the application-wide action bound to a key text in the portable form; false
    // when no global hotkey has that text. An empty text never matches.
    bool globalHotkeyProc(const QString &keyText);
    // The row a desktop switch moves to from row current among count desktops (count > 0).
    static int desktopSwitchRow(int current, int count, bool up);
    Q_INVOKABLE bool havePropAcc() const;
    Q_INVOKABLE static QString limitTypeToHumanStr(LimitTypes::DataType val);
    // Rows of the symbol lookup's security filter: (0, "-"), then the four types.
    TnIdNameModel securityTypeModel;
signals:
    // The DoM hotkeys changed: every DoM window binds them again.
    void sig_hotkey_dom();
public:
    // ---- end of global hotkeys ----

    // ---- Shared chart crosshair and plot services (tndataplot.cpp) ----
    // Server price alert bound to an alert line: moved to the line's price and side after a
    // drag, deleted before the line is deleted. Nothing for other lines.
    void moveServerAlert(const class LineItem &line, const class SymbolInfoItem *symbol);
    void updateServerAlert(const class LineItem &line);
    // Drops the first server alert row of that instrument and alert id, telling nobody
    // (the alert fired here); nothing when there is none.
    void removeServerAlertRow(int sid, qint64 aid);
    Q_PROPERTY(QObject *p_PriceServeAlert READ priceServeAlertObject CONSTANT)
    QObject *priceServeAlertObject() { return &priceAlertModel; }
    PriceServerAlertModel priceAlertModel;
signals:
    // A chart's crosshair for every chart of the instrument; an invalid moment clears it.
    void sig_GlobalCrosshair(QObject *sender, int idSym, QDateTime moment, double price);
public:
    // ---- end of chart crosshair and plot services ----

    // ---- Server price alerts and backend notices (tndatapricealerts.cpp) ----
    // 346: news, contract and data reloads, connection and custom notices.
    void MsgUserAlertProc(const TnMessage &message);
    // 369: "UpdateAlertPrice" with "t" (fired) or "d" (deleted), instrument and alert id.
    void MsgSysAlertTxtProc(const TnMessage &message);
    // 372 (the whole list) and 373 (changed or new rows).
    void MsgPriceAlertProc(const TnMessage &message);
    // Compact JSON of a row as the backend reads it in 374 and 375.
    static QString serverAlertToJson(const PriceAlertItem &item);
    // Cancels the alert at the backend (375 with side 0) and drops its row.
    void setServerAlertRow(int sid, qint64 aid);
    // Instrument names and price texts of rows that lack them and whose details are here.
    void refreshPriceAlertTexts();
    // After the line dialog: creates (374) or cancels the line's server alert by its
    // switch; window gets the limit warning.
    void addServerAlert(QObject *window, LineItem &line, int symbolId, SymbolInfoItem *symbol);
    static constexpr int kServerAlertLimit = 100;
    // The last alert id given out: ids stay unique within one millisecond.
    qint64 lastServerAlertId = 0;
    // ---- end of server price alerts ----

    // ---- User line clipboard (tndatalineclip.cpp) ----
    void newUserLine(int symbolId, const QString &symbol, const QString &text, double price);
    void copyLine(int symbolId, const QString &symbol, const LineItem &line);
    void copyAllLines(const class ChartDataContainer *container);
    // True when the clipboard fits a window of the instrument; a misfit is told on window.
    bool checkPasteLines(QObject *window, int symbolId);
    QList<LineItem> lineClipboard;
    int lineClipboardSymbolId = 0;
    QString lineClipboardSymbol;
    // ---- end of user line clipboard ----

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
    // Money in the instrument's currency (none when its currency is not known).
    QString cashToStr(const class SymbolInfoItem *sym, bool showPlus, double value) const;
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
    // sessionDay(a) == sessionDay(b), without building either.
    static bool sameSessionDay(const QDateTime &a, const QDateTime &b,
                               const class SymbolInfoItem *sym);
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
    // The market replay engine, published to QML as "tnreplay".
    class MarketReplay *replay = nullptr;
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
    // Unanswered within the time-out: out of the window, written again after the next
    // repeated logon.
    QList<PendingRequest> expiredRequests;
    QList<QByteArray> unsentMessages;
    QSet<int> preLogonTypes;
    int nextReqId = 0;
    qint64 serverTimeOffsetMs = 0;
    bool splashLoaded = false;
    bool splashTimerDone = false;
    bool updaterDone = false;
    bool logonLoaded = false;
    bool updateCheckStarted = false;
    // Shown in the log's status lines.
    SharedValue<bool> waitLogon = false;
    SharedValue<bool> isSocketConnecting = false;
    SharedValue<bool> mustLogon = false;
    SharedValue<bool> wasConnected = false;
    SharedValue<bool> isAuth = false;
    SharedValue<bool> reconnecting = false;
    SharedValue<bool> reconnectingStart = false;
    SharedValue<int> forceLogon = 0;
    LogonProcState logonProcState;
    QString authCode;
    QString sessionId;

    bool updateMode = false;
    // The running program's file; the updater works beside it. Tests name their own.
    QString executablePath;
    // Where a failed update left the old program, shown on the logon window; else empty.
    QString updateOldCopy;
    bool suspended = false;
    bool closing = false;
    // Cleared by the first audio-device failure: no alert or trade sound plays after it.
    std::atomic<bool> soundAvailable{true};
    // State of the backend socket for the log's status lines (read on any thread).
    std::atomic<int> linkState{0};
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
    // Repaint and refresh cadence of every window ("ChartUpdateInterval").
    QTimer updateTimer;
    // Window clocks and today's-chart requests, once per server-clock second.
    QTimer timeTimer;
    // User data and layout autosave, every 15 minutes.
    QTimer savePropTimer;
    // Server-clock second of the last time tick.
    int lastTickSecond = -1;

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
    void sig_LoginChanged();
    void signal_5secTimer();
    // Window clocks: once per server-clock second.
    void sig_UpdateTime();
    // Repaint and refresh cadence of every window.
    void sig_UpdateData();

public slots:
    void on_checkTimer();
    void on_savePropTimer();
    // Every 200 ms once started; acts once per server-clock second.
    void on_timeTimer();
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

public:
    // The TLS set-up of every link to our servers: Qt's checks plus the settings' CA file.
    class QSslConfiguration backendSslConfiguration() const;

private:
    void buildFixedTables();
    void linkWatchdog(const QDateTime &now);
    void readBackend();
    void expireRequests(const QDateTime &now);
    void writeHeldRequests();
    void abortLink(const QString &reason);
    QObject *mainMarketWatchQml() const;

    static TnData *s_instance;
    ChartJobRunner probeJob;
    bool probeReportQueued = false;
};


#endif // TNDATA_H
