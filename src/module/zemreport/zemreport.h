#ifndef ZEMREPORT_H
#define ZEMREPORT_H

#include "module/tntablewin.h"
#include "module/zemreport/zemaccount.h"
#include "module/zemreport/zemdelayordermodel.h"
#include "module/zemreport/zemreportheader.h"
#include "module/zemreport/zemreportmodel.h"
#include "models/tnidnamemodel.h"

#include <QDate>
#include <QJsonArray>
#include <QHash>
#include <QPointer>
#include <QSet>
#include <QTimer>

class TnMessage;
struct ZemDailyReport;

// The partner report window: the user's evaluation and funded accounts at the partner
// firm, the chosen account's state, figures and rules, live from his own trading. A
// partner-firm administrator searches other users' accounts (search mode), in which
// nothing comes from the user's own trading.
class ZemReport : public TnTableWin
{
    Q_OBJECT
    Q_PROPERTY(TnIdNameModel *p_Accounts READ accountsModel CONSTANT)
    Q_PROPERTY(TnIdNameModel *p_Rules READ rulesModel CONSTANT)
    Q_PROPERTY(TnIdNameModel *p_PracticeList READ practiceModel CONSTANT)
    Q_PROPERTY(ZemReportHeader *p_HeaderModel READ headerModel CONSTANT)
    Q_PROPERTY(ZemReportModel *p_DataModel READ dataModel CONSTANT)
    Q_PROPERTY(ZemDelayOrderModel *p_DelayOrderModel READ delayOrderModel CONSTANT)
    Q_PROPERTY(bool p_IsSetAddr READ isSetAddr NOTIFY isSetAddrChanged)
    Q_PROPERTY(QString p_Country READ country CONSTANT)
    Q_PROPERTY(QString p_RulesUrl READ rulesUrl CONSTANT)
    Q_PROPERTY(QString p_TermsUrl READ termsUrl CONSTANT)
public:
    // The partner referral id of the logon user that shows the affiliation.
    static const QString kGtcReferral;

    ZemReport(TnData *hub, const QString &objName, bool isLayout);

    TnIdNameModel *accountsModel() { return &accountsList; }
    TnIdNameModel *rulesModel() { return &rules; }
    TnIdNameModel *practiceModel() { return &practiceList; }
    ZemReportHeader *headerModel() { return &header; }
    ZemReportModel *dataModel() { return &table; }
    ZemDelayOrderModel *delayOrderModel() { return &delayOrders; }
    bool isSetAddr() const;
    QString country() const;
    // The partner firm's evaluation rules and terms pages on its web site (setting
    // "PartnerSite"); empty unless that is an http(s) address.
    QString rulesUrl() const { return partnerPage(QStringLiteral("evaluation-rules")); }
    QString termsUrl() const { return partnerPage(QStringLiteral("terms-of-use")); }
    QString partnerPage(const QString &path) const;

    Q_INVOKABLE void loadAccList(QString pSearch = QString());
    Q_INVOKABLE void onSelectAccount(int id);
    // The referral link of a promo code: the partner site with "?refid=" and the code.
    Q_INVOKABLE QString referralLink(const QString &code) const;
    // Opens the partner firm's site in the system browser (only an http(s) address).
    Q_INVOKABLE bool openPartnerSite();

    // The partner firm's orders; each answer is routed back by its request id.
    Q_INVOKABLE void placeOrder(QString act, QString promo, int pPackId, QDate pStart);
    Q_INVOKABLE void setUserAddr(QString city, QString country_state, QString address,
                                 QString postal_code);
    Q_INVOKABLE void reQualifying();
    // Without a date the order starts now.
    Q_INVOKABLE void delayOrderSetDate(int id, QDate pDate = QDate());
    // The table row in the linked Trading Viewer: row 0 the whole period, a day row that day.
    Q_INVOKABLE void chart(int row);

    // The live values of the shown account from the user's trading account of that id.
    void updateRules();
    QDate tradingDate() const;

    // TnTableWin
    QString columnKey(int col) const override;
    void createColumnSchema(TnBaseProp &set) const override { set.createZemReportColumns(); }
    void setDefaultWidths() override { colSize.setDefaultZemReport(); }
    QString defaultFillColumn() const override { return QStringLiteral("ClosedPL"); }
    bool waitsForData() const override { return accListReqId != 0 || reportReqId != 0; }

    // TnBaseWin
    void saveLayout(TnLayoutData *rec) override;
    void clearData() override {}
    QString setTickSize(int) override { return QString(); }
    void contextMenuProc(QString, QString) override {}
    void onApplyClick() override {}
    void questionDialogResult(QString, bool) override {}
    void inputDialogResult(QString, bool, QString) override {}
    void qmlInit() override;
    void selectSymbol(SymbolInfoItem *, int) override {}
    void fillSetupMenu() override;
    void onSetupMenu(const QString &action, const QString &baseAction,
                     const int paramInt) override;
    int timeShift() override { return exchangeOffset; }
    void onQmlDestroyed() override;
    void selectContract(int) override {}
    void applyProperties() override;

    int accListReqId = 0;
    int reportReqId = 0;
    int packageReqId = 0;
    int delayReqId = 0;
    // Outstanding order, address, re-qualifying and delayed-date requests by id.
    enum OrderKind { PlaceOrder, SetAddress, ReQualify, DelayDate };
    QHash<int, OrderKind> orderReqs;
    int exchangeOffset = 0;
    int currentAccId = 0;
    bool searchMode = false;
    QJsonArray accountArray;
    // The shown account; startBal is 0 for a funded account once its name is built.
    ZemAccount acc;
    double currentProfit = 0;
    double bestDay = 0;
    double tradeBalance = 0;
    QString tradedSymbols;
    // The account's begin and end dates, then the first and last day of its report.
    QDate periodFrom;
    QDate periodTo;
    // Object name of the linked Trading Viewer; empty when none.
    QString viewerName;
    QPointer<QObject> viewer;
    // Reloads the delayed orders a second after a change.
    QTimer delayReload;
    TnIdNameModel accountsList;
    TnIdNameModel rules;
    TnIdNameModel practiceList;
    ZemReportHeader header;
    ZemReportModel table;
    ZemDelayOrderModel delayOrders;

signals:
    void isSetAddrChanged();
    void sig_CloseTradingViewer();
    void sig_SetData(QString pObj, QDate from, QDate to, QString pSym, int accId,
                     QString accName, bool isHist, bool isSelf);

public slots:
    void BusyCheckStop() { busyCheckStop(); }
    void slot_AccountListChanged();
    void slot_CustomAlert(QString alert, QString msg);
    void onUpdateAccState(int acc_id);
    void slot_ClearTradingViewer(QString name);
    void loadDelayOrders();
    void slot_SystemResume() override { loadAccList(QString()); }
    void slot_NewTrade(TradeInfo) override {}
    void slot_UserDataRep(int reqId, QString data, int msgType, int resCode) override;
    void slot_ExchConnChanged() override {}
    void slot_UpdateData() override {}
    void slot_UpdateGroupParamList(QString) override {}
    void slot_UserGroupParamReady(QString, QString, int, int, QString) override {}
    void slot_SymbolContrChanged(int, int) override {}
    void loadingCancel() override {}
    void setSymbolId(int) override {}

private:
    void accountListReply(const QString &data);
    void packageListReply(const QString &data);
    void reportReply(const QString &data);
    void delayOrdersReply(const QString &data);
    void orderReply(OrderKind kind, const QString &data, int resCode);
    int sendOrderRequest(TnMessage &message, OrderKind kind);
    void requestReport();
    // The panel's day statistics of a report with days.
    void showDayStats(const ZemDailyReport &report);
    // Open profit/loss, trade balance and broker fees of the trading account; 0 without it.
    void liveValues(double *position, double *trade, double *fees) const;
    // The shown account's rows; the live update reuses them.
    void fillRules(double todayResult);
    QString money(double value) const;
    void setRuleRow(int row, int state, const QString &text);
};

#endif // ZEMREPORT_H
