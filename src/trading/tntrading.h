#ifndef TNTRADING_H
#define TNTRADING_H

#include "tradingmodels/accposmodel.h"
#include "trading/brackettemplate.h"
#include "tradingmodels/dealitem.h"
#include "tradingmodels/feesymbolmodel.h"
#include "trading/orderparamsave.h"
#include "models/tnidnamemodel.h"
#include "trading/tradeaction.h"
#include "stream/tradeinfo.h"
#include "replay/replayorderbook.h"
#include "trading/tradeorderitem.h"
#include "trading/tradepositem.h"
#include "trading/traderequest.h"
#include "trading/tradinghooks.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QSslConfiguration>
#include <QString>
#include <QUrl>

#include <functional>

class QJsonArray;
class TnBaseProp;
class TnMessage;
class TradeConnItem;
class TradeStream;


// One trade server of the user, from the backend's server list.
struct TradeServer
{
    int id = 0;
    QString ip;
    QString rip;
    quint16 port = 0;
};

// One copy-trading pair; the names are the backend's JSON keys.
struct CopyTradingPair
{
    int id_master_acc = 0;
    int id_slave_acc = 0;
    int id_instr = 0; // 0: every instrument
    int state = 0;    // 1 active
    double lots = 0;
};

// Session trades of an account in an instrument requested on a link's connection.
struct SessionTradesMark
{
    int account = 0;
    int link = 0;
    int instrument = 0;
    QDate sessionDay;
};

// A backend question about the copies of a master order.
struct SlaveOrderQuery
{
    int requestId = 0;
    TradeAction action;
    QList<qint64> knownCopies;
};

// Money fields of an account that its record has no place for.
struct AccountMoney
{
    double lockAcc = 0;
    double avlAcc = 0;
    double feeBroker = 0;
};

// The trading engine: gateway links, orders, positions, deals, order actions and their
// requests, copy trading, brackets and breakeven.
class TnTrading : public QObject
{
    Q_OBJECT
    Q_PROPERTY(TnIdNameModel *p_SizeHist READ sizeHistModel CONSTANT)
    Q_PROPERTY(FeeSymbolModel *p_SymbolFee READ symbolFeeModel CONSTANT)
    Q_PROPERTY(BracketTemplate *p_BracketTemplate READ bracketTemplatesModel CONSTANT)
    Q_PROPERTY(AccPosModel *p_PosModel READ posModelPtr CONSTANT)
    Q_PROPERTY(TnIdNameModel *p_SlaveAccount READ slaveAccountsModel CONSTANT)
    Q_PROPERTY(OrderParamSave *p_calcBracketRatio READ bracketRatio CONSTANT)
public:
    enum UpdateKind { Added = 0, Deleted = 1, Changed = 2 };
    Q_ENUM(UpdateKind)

    explicit TnTrading(QObject *parent = nullptr);
    ~TnTrading() override;

    TnIdNameModel *sizeHistModel() { return &sizeHist; }
    FeeSymbolModel *symbolFeeModel() { return &symbolFee; }
    // Names fee rows that have none from the hub's instrument list ("ES (CME)").
    void updateSymbolFeeNames();
    BracketTemplate *bracketTemplatesModel() { return &bracketTemplates; }
    AccPosModel *posModelPtr() { return &posModel; }
    TnIdNameModel *slaveAccountsModel() { return &slaveAccounts; }
    OrderParamSave *bracketRatio() { return &bracketRatioParams; }

    // The backend logon's texts (U+0001/U+0002 removed); a changed password lets links
    // whose login was refused connect again.
    void setCredentials(const QString &login, const QString &password);
    QString login() const { return m_login; }
    QString password() const { return m_password; }
    // Extra CA certificates trusted by the links (settings "CaFile"); empty: system CAs only.
    void setCaFile(const QString &path);
    const QSslConfiguration &sslConfiguration() const { return m_sslConfig; }

    // Current UTC time; empty: the system clock. Tests set a fake clock.
    std::function<QDateTime()> clock;
    QDateTime now() const;

    // ---- links (tntrading.cpp) ----
    void updateTradeConnections();
    void reloadConnection(int id);
    void abortConnections();
    // The user asked to log in to the refusing gateways again.
    void retryRefusedLogins();
    TradeConnItem *findLink(int id) const;
    void MessageProc(TnMessage *message, int linkId);
    void clearLinkOrders(int linkId);
    void clearLinkPositions(int linkId);
    // Link upkeep and request expiry of the periodic check.
    void on_checkTimer();
    void revertPendingOrder(const TradeRequest &request, const QString &reply);

    // ---- engine core (tntradingcore.cpp) ----
    // Pacing of new orders; false refuses the order (the 61st counted one in a minute
    // with a message for the window).
    bool checkOrderRate(QObject *window, bool counted);
    // True for an account carrying market data only (id_type 38); the action stops and,
    // when a window name is given, that window gets a message.
    bool checkDataOnlyAcc(int accountId, const QString &windowName);
    // The account's authenticated link or null (with the reason shown when asked).
    TradeConnItem *getAccConnection(int accountId, bool showMessages, const QString &windowName);
    void calcAccOpenPL(int accountId);
    void requestAccPositions(int accountId);
    void requestSessionTrades(int accountId, int instrument, const SymbolInfoItem *symbol,
                              QList<DealItem> *out);
    void fillSlaveAccounts();
    int orderIndex(qint64 orderId) const;
    int positionIndex(int accountId, int instrument) const;
    // Live trades stay subscribed while an order or a non-flat position needs them.
    void unsubscribeIfUnused(int instrument);

    // ---- order words (tntradingcore.cpp) ----
    static QString SideToStr(int side);
    static QString PosSideToStr(int size);
    static QString OrderTypeToStr(int type);
    static QString TifToStr(int tif);
    static QString bracketValueText(int value, int unit, const SymbolInfoItem *symbol);
    static QString bracketText(const OrderParam &p, const SymbolInfoItem *symbol);
    Q_INVOKABLE QString getRealOrderSize(int vol, double pSizeCoeff) const;
    static QString getRealOrderSizeAbs(int size, double coeff);
    static QString getRealOrderSizeBySymbol(int size, const SymbolInfoItem *symbol);
    static int OrderTypeByPrice(int side, double price, double reference);
    int orderTypeForMove(int side, int currentType, int instrument, bool &output,
                         const QString &comment, double newPrice, double tickSize) const;
    qint64 getQueueSize(int instrument, int side, double price, double tickSize) const;
    void addSizeHist(int size);
    Q_INVOKABLE QString getBracketRatio() const;
    // Appends the action's line to the order log; a failure warns once, trading goes on.
    void writeOrderLog(const QString &text);

    // ---- order actions (tntradingactions.cpp) ----
    Q_INVOKABLE void tradeOutAll(QObject *page, int acc_id, const QString &acc_name, bool confirm);
    void tradeOut(QObject *page, int account, int instrument, const SymbolInfoItem *symbol,
                  const QString &accountName, const QString &instrumentName, bool confirm);
    void cancelAll(QObject *page, int account, int instrument, const SymbolInfoItem *symbol,
                   const QString &accountName, const QString &instrumentName, bool confirm);
    Q_INVOKABLE void cancelOrder(QObject *page, int acc_id, qint64 order_id, bool confirm);
    Q_INVOKABLE void moveOrder(QObject *page, int acc_id, qint64 order_id, double pNewPrice,
                               bool confirm, bool isAlert);
    void sendOrder(QObject *page, const OrderTicket &order, const SymbolInfoItem *symbol,
                   const QString &accountName, bool confirm);
    Q_INVOKABLE void questionDialogRes(bool pRes, int pReqId);
    void doTradeOutAll(const TradeAction &action);
    void doTradeOut(const TradeAction &action);
    void doCancelAll(const TradeAction &action);
    void doCancelOrder(const TradeAction &action);
    void doMoveOrder(const TradeAction &action);
    void doSendOrder(const TradeAction &action);
    // A cancel or move of a new order the gateway has not answered yet: shown, true.
    bool refuseUnnamedOrder(const TradeAction &action);
    void askConfirmation(QObject *window, int requestId, const QString &title,
                         const QString &question);
    static void addBracketBlock(TnMessage &message, const OrderParam &p);

    // ---- copy trading (tntradingcopy.cpp) ----
    QSet<int> getSlaveAccounts(int instrumentFilter, int masterAccount) const;
    // The pair that copies an instrument from master to slave: the instrument's own pair,
    // else one for every instrument (0); inactive pairs and lots <= 0 never. Null: none.
    const CopyTradingPair *copyPairFor(int masterAccount, int slaveAccount, int instrument) const;
    bool checkSlaveOrders(const TradeAction &action, QList<qint64> &copies);
    void mirrorToSlaveOrders(const TradeAction &action, const QList<qint64> &copies);
    // Refills copyPairs from the backend's rows; emits sig_MasterSlave.
    void setCopyPairs(const QJsonArray &rows);

    // ---- gateway messages (tntradingmessages.cpp) ----
    void MsgCmdResponseProc(TnMessage *message);
    void MsgOrderInfoProc(TnMessage *message, int linkId);
    void MszEdoruInfoProc(TnMessage *message, int linkId);
    void MsgAccPosProc(TnMessage *message, int linkId);
    void MsgAccStateProc(TnMessage *message);
    static void readBracketBlock(const TnMessage &message, OrderParam &p);

    // ---- risk control and instrument fees (tntradinglimits.cpp) ----
    // New risk limits of an account: to the backend (384) and, when the account has an
    // authenticated link, to its gateway (23); a known account takes them at once. page: the
    // window that shows a refusal and a missing gateway link.
    Q_INVOKABLE void setupRms(int idAcc, int risk_ctrl, int rc_day_lm, int rc_day_tr_st,
                              int rc_day_tr, int rc_cash_instr_st, int rc_cash_instr,
                              int rc_unlock_time, int rc_auto_close, int rc_fee,
                              int rc_up_limit, int rc_all_trade_st, int rc_all_trade,
                              QObject *page = nullptr);
    // The risk-control lock password (trimmed; empty removes it), sent as its hash (385).
    Q_INVOKABLE void setRmsPwd(int idAcc, const QString &pwd, QObject *page = nullptr);
    // True when the typed text matches the account's stored lock password; the hash
    // stays here, never in QML.
    Q_INVOKABLE bool checkRmsPwd(int idAcc, const QString &enter_pwd) const;
    // The backend's form of a lock password: upper-case hex SHA-1 of the trimmed text.
    static QString rmsPwdHash(const QString &pwd);
    // Adds or changes an instrument's fee (fee text in the user's locale) and saves the
    // list; the row index, -1 when refused.
    Q_INVOKABLE int symbolFeeEdit(int id, int fee_type, const QString &feeStr);
    Q_INVOKABLE void symbolFeeDel(int id);
    // The whole fee list to the backend (345).
    void saveSymbolFees();
    // A risk-control request awaiting the backend's answer (389): the account's values
    // before it, put back when the backend refuses.
    struct RmsRequest
    {
        int account = 0;
        bool password = false;
        QString windowName;
        QString rcPwd;
        QList<int> limits;
    };
    QHash<int, RmsRequest> rmsRequests;
    // True when the answer belonged to a risk-control request.
    bool rmsAnswer(int reqId, const QString &data, int resCode);
    // The account's gateway gets these limits (argument order of setupRms); false: no link.
    bool sendRmsToGateway(int idAcc, const QList<int> &limits);

    // ---- brackets and breakeven (tntradingbrackets.cpp) ----
    void addBrackets(QObject *page, int account, int instrument, const QString &accountName,
                     const SymbolInfoItem *symbol, const OrderParam &brackets);
    void moveStopToBreakeven(QObject *page, int account, int instrument, int ticks);

    TradingHooks hooks;
    // The exchange of the replay account (id 1); null: its actions are refused.
    ReplayOrderBook *replayBook = nullptr;
    // The application settings ("CalcOpenPL") and the alert settings ("NewTradeBeep" and
    // the trade sounds); either may be null.
    const TnBaseProp *appSettings = nullptr;
    const TnBaseProp *soundSettings = nullptr;
    TradeStream *stream = nullptr;
    // Cleared when no audio device can be found: no trade sound is asked for.
    bool soundAvailable = true;
    // Order log file; empty: the application data folder's "order_log.txt".
    QString orderLogPath;

    QList<TradeServer> servers;
    QList<TradePosItem> positions;
    QList<TradeOrderItem> orders;
    QList<DealItem> deals;
    // Link id of each deal, parallel to deals.
    QList<int> dealLinks;
    AccPosModel posModel;
    TnIdNameModel sizeHist;
    // Per-instrument fees of the user (344).
    FeeSymbolModel symbolFee;
    BracketTemplate bracketTemplates;
    QList<CopyTradingPair> copyPairs;
    QList<TradeAction> actions;
    QList<TradeRequest> requests;
    // Sent brackets, kept only to show a refusal; dropped after the request timeout.
    QList<TradeRequest> bracketRequests;
    QList<SessionTradesMark> sessionMarks;
    QList<SlaveOrderQuery> slaveQueries;
    QHash<int, AccountMoney> accountMoney;
    QList<TradeConnItem *> links;
    int sendCounter = 0;
    QByteArray pingText;
    const QString streamUser = QStringLiteral("TnTrading");
    TnIdNameModel slaveAccounts;
    OrderParamSave bracketRatioParams;
    QDateTime lastMassActionTime;
    QDateTime lastOrderTime;
    // The last order that counted towards the per-minute limit; its clock minute is the
    // one minuteOrderCount counts.
    QDateTime lastCountedOrderTime;
    int minuteOrderCount = 0;

signals:
    void sig_Connected(int id);
    void updateAccPos(int acc_id, int ticker_id, TnTrading::UpdateKind kind);
    void updateOrder(qint64 order_id, int acc_id, int ticker_id, TnTrading::UpdateKind kind,
                     int otype);
    void updateAccState(int acc_id);
    void newDeal(int is_new, const DealItem &deal);
    void sig_MasterSlave();
    void sig_LoginRefused(int id);
    // Every routed gateway message before its handler; valid only during the emission.
    void sig_GatewayMessage(TnMessage *message, int linkId);
    // For the info dialog of a QML window (caption, text, auto-close seconds; 0: none).
    void sig_InfoDialog(QObject *window, const QString &caption, const QString &text,
                        int autoClose);
    // A trade sound to play on the hub's media player (it stops what plays first).
    void sig_PlaySound(const QUrl &url);

public slots:
    void on_Connected(int id);
    void on_NewTrade(const TradeInfo &trade);
    void on_SymbolInfoUpdated(int pSymbolId);
    // The account's shown name (alias, type) changed: every order and position row of it
    // takes the new name, announced as changed.
    void accountNameChanged(int accountId);
    void slot_UserDataRep(int reqId, const QString &data, int msgType, int resCode);

private:
    // The instrument's last trade as the account trades it: the replay's for account 1.
    bool lastTradeFor(int account, int instrument, TradeInfo &trade, bool &online) const;
    void showInfo(const QString &windowName, const QString &caption, const QString &text,
                  int autoClose = 0);
    QDateTime exchangeNow(const SymbolInfoItem *symbol) const;
    bool massActionGap();
    // Sends; a failed send is shown and leaves no record. The request goes to `into`
    // (default: requests).
    bool sendAndRecord(TradeConnItem *link, TnMessage &message, const TradeAction &action,
                       int *sendId, int oldType = 0, QList<TradeRequest> *into = nullptr);
    void copyNewOrder(const TradeRequest &request, const TradeOrderItem &master);
    void repeatForSlaves(const TradeAction &action, int instrumentFilter,
                         void (TnTrading::*op)(const TradeAction &));
    // Trade out, trade out all and cancel all: one message per account (and instrument),
    // logged and repeated for the slave accounts.
    void sendMassAction(const TradeAction &action, int type, bool perInstrument,
                        void (TnTrading::*op)(const TradeAction &));
    // An action of the replay account goes to the replay's order book (true).
    bool routeToReplay(const TradeAction &action);
    // The working order of an account for a cancel or move; null (shown) when none.
    const TradeOrderItem *orderForAction(int account, qint64 orderId, const QString &windowName);

    QString m_login;
    QString m_password;
    QSslConfiguration m_sslConfig;
};

#endif // TNTRADING_H
