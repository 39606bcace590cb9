#ifndef TNBASEWIN_H
#define TNBASEWIN_H

#include "chart/overlays/lineitem.h"
#include "limits/limittypes.h"
#include "settings/tnbaseprop.h"
#include "models/tnidnamemodel.h"
#include "layout/tnlayoutdata.h"
#include "tnmessage.h"
#include "market/symboltreemodel.h"
#include "settings/tnsetupmodel.h"
#include "stream/tradeinfo.h"

#include <QDate>
#include <QDateTime>
#include <QObject>
#include <QRect>
#include <QSet>
#include <QString>
#include <QTime>
#include <QUrl>
#include <QUuid>

#include <limits>

class LineList;
struct LimitCellState;
struct LimitCellStore;
struct LimitItem;
struct LimitRules;
class QQuickWindow;
class SymbolInfoItem;
class TnData;
class TnLimit;
struct TradeOrderItem;

// Base of every module window controller: binds the controller to its QML window, keeps
// the window's identity, saved record, title, clock and busy overlay, and hands the hub's
// broadcasts to the window through its virtual operations.
class TnBaseWin : public QObject
{
    Q_OBJECT
    Q_PROPERTY(TnSetupModel *p_setupMenu READ setupMenuModel CONSTANT)
    Q_PROPERTY(TnSetupModel *p_contextMenu READ contextMenuModel CONSTANT)
    Q_PROPERTY(TnIdNameModel *p_LimitTemplateList READ limitTemplateModel CONSTANT)
    Q_PROPERTY(SymbolTreeModel *p_SymbolTree READ symbolTreeModel CONSTANT)
public:
    TnBaseWin(TnData *hub, const QString &objName, const QString &viewName,
              const QString &shortName, bool isLayout);
    ~TnBaseWin() override;

    virtual void saveLayout(TnLayoutData *rec) = 0;
    virtual void setDeltaType(int) {}
    Q_INVOKABLE virtual void userLineUndo(bool isUndo) { Q_UNUSED(isUndo) }
    Q_INVOKABLE virtual void clearData() = 0;
    Q_INVOKABLE virtual QString setTickSize(int pVal) = 0;
    Q_INVOKABLE virtual void hotkeyCrosshair() {}
    // The alert dialog's copy button: a line at the alerted price. Windows whose alerts
    // carry no price keep this one, which does nothing.
    Q_INVOKABLE virtual void copyPocLine() {}
    Q_INVOKABLE virtual void contextMenuProc(QString pAction, QString pBaseAction) = 0;
    Q_INVOKABLE virtual void onApplyClick() = 0;
    virtual void questionDialogResult(QString code, bool res) = 0;
    virtual void inputDialogResult(QString code, bool res, QString text) = 0;
    virtual void qmlInit() = 0;
    virtual void selectSymbol(SymbolInfoItem *sym, int param) = 0;
    virtual void fillSetupMenu() = 0;
    virtual void onSetupMenu(const QString &action, const QString &baseAction,
                             const int paramInt) = 0;
    virtual void scaleFactorChanged() = 0;
    virtual int timeShift() = 0;
    virtual void onQmlDestroyed() = 0;
    virtual void applyHotkeys() {}
    virtual void selectContract(int contrId) = 0;
    virtual void independentModeChanged() {}
    virtual void simulatorModeChanged() {}
    virtual void applyProperties() = 0;
    virtual void onTimeTick() {}
    // After initLimit attached a limit set: the window shapes the lists it uses.
    virtual void limitCreated(TnLimit *&limit, const QString &addParam)
    {
        Q_UNUSED(limit)
        Q_UNUSED(addParam)
    }

    // Operations for the windows.
    void applyWinState();
    void setWinGeometry(int x, int y, int height, int width);
    void StartBusy(bool allowCancel, int progress);
    void SetBusyPropress(int progress);
    void DisableBusyCancel();
    void EnableBusyCancel();
    void updateTitle(const QString &symbolText, const QString &suffix, int sortNo);
    bool checkTickDataDate(const QDate &date, int exchangeId, int timeFrame);
    QDateTime symbolDateTime() const;
    QDate symbolDate() const;
    QDateTime shiftedNow(int minutes) const;
    // Replay mode on: the replay engine's trades, start and stop reach the window instead
    // of the hub's trades; off: the reverse.
    void switchTradeSource(bool replay);
    // Working orders: the replay engine's in replay mode, the trading engine's otherwise.
    QList<TradeOrderItem> *orderList() const;
    void clearPendingUpdate();
    // Stores a record to apply; applied at once when the QML window exists.
    void setLayoutData(const TnLayoutData &rec, int kind);
    // Opens a window of this class with this window's record under a new identity.
    void cloneWindow();

    // User lines and limit sets: slot takes the hub's shared object, or in Independent
    // Mode a private copy (kept once made); its changes reach slot_LineChanged and
    // slot_LimitChanged.
    void initLineList(LineList *&slot, int symbolId);
    void initLimit(TnLimit *&slot, const QString &objType, int idSymbol, int tf,
                   const QString &addParam);

    // Hands (type key, caption, list, set) to the view's limitDialogShow; nothing when the
    // set has no list of that type or there is no view.
    void showLimitDialog(TnLimit *&slot, const QString &typeKey, const QString &caption);

    // The limit test of one value (GUI thread): colours the cell state by the rules of the
    // set's list of that type (made when missing) and raises the limit and new-POC alerts.
    // sym null: the window's instrument. Off the GUI thread it does nothing.
    void checkLimitAlert(TnLimit *limit, int contrId, qint64 value, qint64 value2,
                         const QDateTime &time, double price, LimitCellState *state,
                         LimitTypes::DataType type, bool alertAllowed, bool isMax,
                         const QString &valueText, SymbolInfoItem *sym, int hlSide, int ocSide,
                         bool newPoc, int pocShift, bool *matched, bool hidden);
    // The same for a cell kept in a store by key: a cell that matches gets a key.
    void checkLimitAlertState(TnLimit *limit, int contrId, qint64 value, qint64 value2,
                              const QDateTime &time, double price, quint64 *key,
                              LimitCellStore *store, LimitTypes::DataType type,
                              bool alertAllowed, bool isMax, const QString &valueText,
                              SymbolInfoItem *sym, int hlSide, int ocSide, bool newPoc,
                              int pocShift, bool *matched, bool hidden);
    // The row matching and colouring of the limit test, on any thread: worker jobs pass a
    // snapshot (LimitList::rules) taken on the GUI thread and alertAllowed false.
    // volumeKind is the tested instrument's (3: thousandths). Returns whether a row
    // matched; *alertRow (may be null) gets the row to alert for, if any.
    static bool applyLimitRules(const LimitRules &rules, int volumeKind, qint64 value,
                                qint64 value2, const QTime &time, LimitCellState &state,
                                bool alertAllowed, bool alertsOff, bool isMax, int hlSide,
                                int ocSide, bool hidden, const LimitItem **alertRow = nullptr);
    // One local alert: alert log, phone, focus, sound, message window or window mark.
    void showLocalAlert(SymbolInfoItem *sym, const QUuid &ruleId, const QString &valueText,
                        int dataType, bool log, bool send, const QString &message, bool beep,
                        const QUrl &sound, bool focus, bool repeat, bool showMsg,
                        const QString &fullText, int contrId, qint64 value, double price);
    // An alert line reached by a trade price: at the line, or beyond it on its side.
    static bool priceReachesLine(const LineItem &line, double price);
    // One armed alert line against a trade price: when reached, its server row goes, it is
    // marked triggered and, unless all alerts are off, alerted. Returns whether it fired.
    // The alert may run the event loop: callers look their line list up again.
    bool checkPriceAlertLine(LineItem &line, double price, SymbolInfoItem *sym, int contrId);

    // Limit templates of this window class, for the limit dialog.
    Q_INVOKABLE void saveLimitTemplate(QString pName, QString pType, TnLimit *pLimit);
    Q_INVOKABLE void loadLimitTemplate(QString pName, QString pType, TnLimit *pLimit);
    Q_INVOKABLE void deleteLimitTemplate(QString pName, QString pType);
    Q_INVOKABLE void createLimitTemplateList(QString pType);

    // QML control accessors: first descendant of that object name; nothing without one.
    QObject *findCtrl(const QString &name) const;
    void setCtrlDate(const QString &name, const QDate &date);
    QDate getCtrlDate(const QString &name, bool clamp);
    void setCtrlTickSize(int tickSize, const QString &name);
    void setCtrlChecked(const QString &name, bool val);
    bool getCtrlChecked(const QString &name) const;
    void setCtrlValue(const QString &name, int val);
    int getCtrlValue(const QString &name) const;
    void setCtrlText(const QString &name, const QString &val);
    void setCtrlTime(const QString &name, const QTime &val);
    QTime getCtrlTime(const QString &name) const;
    void setSymbolText(const QString &val);
    void setCtrlVisible(const QString &name, bool val);
    void setCtrlShortcut(const QString &name, const QString &val);
    int getCtrlCurrentId(const QString &name) const;
    QString getCtrlCurrentIdStr(const QString &name) const;
    QString getCtrlCurrentText(const QString &name) const;
    void setCtrlVal(const QString &name, int val);
    void setCtrlValStr(const QString &name, const QString &val);
    void resetCtrlSelect(const QString &name);

    TnSetupModel *setupMenuModel() { return &setupMenu; }
    TnSetupModel *contextMenuModel() { return &contextMenu; }
    TnIdNameModel *limitTemplateModel() { return &limitTemplates; }

    // Symbol selection: the hub hands over a chosen instrument (-1: none); param tells
    // which selector chose.
    void onSelectSymbol(int symbolId, const int param);
    // Sets the shown instrument of the selector of that object name.
    void setSymSelectVal(const QString &name, int val);
    // Fills p_SymbolTree: pIdAcc -1 leaves it empty, > 0 limits to the account.
    Q_INVOKABLE void createSymbolTree(int pIdAcc, bool pAllowIndex, bool pAllowAndOfDay);
    SymbolTreeModel *symbolTreeModel() { return &symbolTree; }
    SymbolTreeModel symbolTree;

    TnData *hub;
    QString className;
    QQuickWindow *qmlWin = nullptr;
    QString objName;
    QString viewName;
    QString shortName;
    QString titleText;
    QUuid winUuid;
    bool isLayout = false;
    bool allowLinkedWin = false;
    bool qmlReady = false;
    double scaleFactor = 1.0;
    double devicePixelRatio = 1.0;
    bool notInLayout = false;
    QSet<int> pendingRequests;
    TnLayoutData layoutData;
    int loadKind = 0;
    bool statePending = false;
    bool restorePending = false;
    bool updatePending = false;
    bool updateOnShow = true;
    bool simulator = false;
    bool busy = false;
    QString snapshotName;
    double alertPrice = std::numeric_limits<double>::quiet_NaN();
    QString alertText;
    SymbolInfoItem *symbol = nullptr;
    bool applied = false;
    bool live = true;
    TnSetupModel setupMenu;
    TnSetupModel contextMenu;
    TnSetupModel userLineMenu;
    bool menuHideCtrlPanel = true;
    bool menuSymbolLookup = true;
    bool menuStopLocalAlerts = true;
    bool menuIndependentMode = false;
    bool menuCloneWindow = false;
    bool menuMarketReplay = false;
    bool menuUserLine = false;
    bool menuDesktop = true;
    QRect normalGeometry;
    TnIdNameModel limitTemplates;
    bool independentMode = false;
    // The windows' line list and limit sets, shared or (Independent Mode) owned copies.
    LineList *lineList = nullptr;
    TnLimit *limitSets[4] = {nullptr, nullptr, nullptr, nullptr};
    // QML window flag of a stay-on-top window.
    bool stayOnTop = false;
    bool hideCtrlPanel = false;

public slots:
    void slot_LayoutLoadWait();
    virtual void slot_SystemResume() = 0;
    virtual void slot_NewTrade(TradeInfo trade) = 0;
    // msgType: a TnMessage::MessageType, passed as the hub's int.
    virtual void slot_UserDataRep(int reqId, QString data, int msgType, int resCode) = 0;
    virtual void slot_ExchConnChanged() = 0;
    virtual void slot_UpdateData() = 0;
    virtual void slot_UserSelfParamReady(QString name, int reqId, QString data) = 0;
    virtual void slot_UpdateGroupParamList(QString group) = 0;
    virtual void slot_UserGroupParamReady(QString group, QString name, int instr_id,
                                          int reqId, QString data) = 0;
    virtual void slot_ReloadMarketData(int) {}
    virtual void slot_SymbolContrChanged(int symbol_id, int new_contr_id) = 0;
    virtual void slot_ChartDataReady(int, QString, int) {}
    virtual void slot_LimitChanged(LimitTypes::DataType pType) { Q_UNUSED(pType) }
    virtual void slot_TodayChartReady(int) {}
    virtual void slot_SimilatorStart() {}
    virtual void slot_SimilatorStop() {}
    virtual void slot_LineChanged(const LineItem &pLine, UpdateKind kind)
    {
        Q_UNUSED(pLine)
        Q_UNUSED(kind)
    }
    virtual void adjustColSize(QString pName = QString()) = 0;
    virtual void propDialogRes(QString pDialog, TnBaseProp::DialogRes pRes) = 0;
    virtual void loadingCancel() = 0;
    virtual void setSymbolId(int val) = 0;
    void slot_ApplyGlobalHotkey();
    void slot_UpdateTime();
    void slot_LinkedWinSelectSID(int base_id, int contr_id, QSet<QUuid> pWinList);
    void slot_StopLocalAlerts();
    void StopBusy();

public:
    Q_INVOKABLE void qmlDestroyed();
    Q_INVOKABLE void qmlCompleated(QQuickWindow *pQml);
    Q_INVOKABLE QString getViewName() const { return viewName; }
    Q_INVOKABLE QString getShortName() const { return shortName; }
    Q_INVOKABLE void runDialog(QString pQml);
    Q_INVOKABLE void setScaleFactor(double val);
    Q_INVOKABLE int winMoving(bool isX) const;
    Q_INVOKABLE void setWinVisibility(int val);
    Q_INVOKABLE void winActivate();
    Q_INVOKABLE void setupMenuProc(QString pAction, QString pBaseAction, int pParamInt = 0);
    Q_INVOKABLE QDate getSymbolDate() const;
    Q_INVOKABLE void questionDialogResultBase(QString pAction, bool bRes);
    Q_INVOKABLE void inputDialogResultBase(QString pAction, bool bRes, QString pText);

    // Every hub signal the constructor connects by signature, with the slot it reaches.
    static QList<QPair<QByteArray, QByteArray>> hubConnections();

protected:
    // Calls a QML function of the window by name; nothing without a window.
    void callQml(const char *function, const QVariantList &args = {});
    // The common setup-menu items, then the window's own.
    void fillCommonMenu();
    // The base's optional setup-menu entries, each appended to the setup menu; a window
    // that places them itself calls them from its fillSetupMenu.
    void addMenuCloneWindow();
    void addMenuDesktop();
    void addMenuUserLine();
    void addMenuSymbolLookup();
    void addMenuHideCtrlPanel();
    void addMenuStopLocalAlerts();
    void addMenuItem(TnSetupModel *model, const QString &name, const QString &action, int type,
                     const char *hotkey);

private:
    void connectHub();
};

#endif // TNBASEWIN_H
