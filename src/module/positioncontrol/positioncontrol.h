/*
 * Binds three tables, for accounts, positions and orders, to a QML view. Each has a header model,
 * a data model and a set of column widths, all held by value in the window and shown to QML
 * through constant pointer properties. Trading updates arrive in slots as ids and update kinds
 * rather than as row objects. User actions come in through other slots, and account changes wait
 * in request hashes until they are answered. The saved state carries the account filter that
 * passesAccount tests.
 */
#ifndef POSITIONCONTROL_H
#define POSITIONCONTROL_H

#include "module/positioncontrol/posctrlacc.h"
#include "module/positioncontrol/posctrlheaders.h"
#include "module/positioncontrol/posctrlorder.h"
#include "module/positioncontrol/posctrlpos.h"
#include "records/positioncontrolprop.h"
#include "settings/tnbaseprop.h"
#include "windows/tnbasewin.h"
#include "windows/tncolsize.h"
#include "tradingmodels/tnpricelistmodel.h"
#include "trading/tntrading.h"

#include <QHash>

// The Position Control window: the live trading engine's positions and working orders and
// the user's accounts, with their actions.
class PositionControl : public TnBaseWin
{
    Q_OBJECT
    Q_PROPERTY(TnBaseProp *p_PropertyList READ propertyList CONSTANT)
    Q_PROPERTY(PosCtrlAccHeader *p_HeaderAcc READ headerAccModel CONSTANT)
    Q_PROPERTY(PosCtrlAcc *p_DataAcc READ dataAccModel CONSTANT)
    Q_PROPERTY(PosCtrlPosHeader *p_HeaderPos READ headerPosModel CONSTANT)
    Q_PROPERTY(PosCtrlPos *p_DataPos READ dataPosModel CONSTANT)
    Q_PROPERTY(PosCtrlOrderHeader *p_HeaderOrder READ headerOrderModel CONSTANT)
    Q_PROPERTY(PosCtrlOrder *p_DataOrder READ dataOrderModel CONSTANT)
    Q_PROPERTY(TnPriceListModel *p_PriceList READ priceListModel CONSTANT)
public:
    static constexpr int kPriceRows = 1000;
    static constexpr int kPriceSelected = 500;

    PositionControl(TnData *hub, const QString &objName, bool isLayout);

    // The getters behind the properties return addresses of members, so the pointers stay the same
    // for the window's whole life and need no notify signal. QML must not use them after the
    // window is destroyed, and reading them as properties gives it no ownership.
    TnBaseProp *propertyList() { return &prop; }
    PosCtrlAccHeader *headerAccModel() { return &headerAcc; }
    PosCtrlAcc *dataAccModel() { return &dataAcc; }
    PosCtrlPosHeader *headerPosModel() { return &headerPos; }
    PosCtrlPos *dataPosModel() { return &dataPos; }
    PosCtrlOrderHeader *headerOrderModel() { return &headerOrder; }
    PosCtrlOrder *dataOrderModel() { return &dataOrder; }
    TnPriceListModel *priceListModel() { return &priceList; }

    // The tick grid of the move prices: the nearest multiple of t (halves away from zero,
    // a value a hair below a half above zero counts as the half).
    static double toTickGrid(double p, double t);

    void loadAccounts();
    void loadPositions();
    void loadOrders();

    // TnBaseWin
    void saveLayout(TnLayoutData *rec) override;
    // The base callbacks with empty bodies, here and among the slots below, do nothing in this
    // window, so a call to them changes no state.
    void clearData() override {}
    // Gives a null string whatever the argument is.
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
    void scaleFactorChanged() override;
    int timeShift() override { return 0; }
    void onQmlDestroyed() override {}
    void selectContract(int) override {}
    void applyProperties() override;

    TnBaseProp prop;
    PosCtrlAccHeader headerAcc;
    PosCtrlAcc dataAcc;
    PosCtrlPosHeader headerPos;
    PosCtrlPos dataPos;
    PosCtrlOrderHeader headerOrder;
    PosCtrlOrder dataOrder;
    TnPriceListModel priceList;
    // One width set per table, kept apart so that resizing a column in one table leaves the other
    // two as they are.
    TnColSize colAcc;
    TnColSize colPos;
    TnColSize colOrder;
    // Its idAcc is the account filter, where 0 stands for no filter.
    PositionControlProp state;
    // Account requests awaiting the backend's answer, with the record before the change.
    QHash<int, AccountItem> accountReqs;
    // Money of the account size requests, by the same request id.
    QHash<int, AccountMoney> accountMoneyReqs;

public slots:
    // Public slots can be called by name from QML. Renaming one still compiles while a QML caller
    // keeps using the old name, and that call then fails at run time.
    void BusyCheckStop();
    void slot_AccountListChanged();
    void onUpdateOrder(qint64 order_id, int acc_id, int ticker_id, TnTrading::UpdateKind kind,
                       int otype);
    void onUpdateAccPos(int acc_id, int ticker_id, TnTrading::UpdateKind kind);
    void onUpdateAccState(int acc_id);
    int getColSize(int col, QString pName);
    void setColSize(int col, int size, QString pName);
    void onSelectAccount(int id);
    void onSelectType(QString val);
    void setShowPositionFlat(bool val);
    void tradeOutPos(int idx);
    void accountEdit(int pAccId, int pIsPub, int pIsPubTrade, int pRights, QString pAlias);
    void setAccountSize(int pAccId, int pAmount, int pClear);
    void closePosition(int acc_id, int symbol_id, int lots);
    void setupOrderPriceList(qint64 order_id);

    void slot_SystemResume() override {}
    void slot_NewTrade(TradeInfo trade) override;
    // The request id is what tells one answer from another, since several requests may be open at
    // once.
    void slot_UserDataRep(int reqId, QString data, int msgType, int resCode) override;
    void slot_ExchConnChanged() override {}
    void slot_UpdateData() override {}
    void slot_UserSelfParamReady(QString name, int reqId, QString data) override;
    void slot_UpdateGroupParamList(QString) override {}
    void slot_UserGroupParamReady(QString, QString, int, int, QString) override {}
    void slot_SymbolContrChanged(int, int) override {}
    void adjustColSize(QString pName = QString()) override;
    void propDialogRes(QString pDialog, TnBaseProp::DialogRes pRes) override;
    void loadingCancel() override {}
    void setSymbolId(int) override {}

private:
    // Returns a pointer and not a copy, so sizes set through it change the window's own widths.
    TnColSize *colSizeOf(const QString &table);
    QString settingsName() const;
    void setPageTitle();
    // With idAcc 0 every account passes. With idAcc 7, account 7 passes and account 8 does not.
    bool passesAccount(int accId) const { return state.idAcc == 0 || state.idAcc == accId; }
    // Returns a new row by value and is const, so building a row leaves the window's models
    // untouched.
    PosCtrlAccRow accountRow(const AccountItem &a) const;
    // After a local account change: the hub's list rows, "All" list and every window's row.
    void accountChanged(int accId);
};

#endif // POSITIONCONTROL_H
