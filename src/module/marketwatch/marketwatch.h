#ifndef MARKETWATCH_H
#define MARKETWATCH_H

#include "module/marketwatch/marketwatchheader.h"
#include "module/marketwatch/mwlinkedwin.h"
#include "module/marketwatch/mwsymbollist.h"
#include "module/tntablewin.h"
#include "layout/tnlayoutdata.h"

#include <QDateTime>
#include <QPair>
#include <QTimer>

// The Market Watch window: the user's list of instruments and separator rows with their
// quotes. The first one of a run is the main window of the application.
class MarketWatch : public TnTableWin
{
    Q_OBJECT
    Q_PROPERTY(MWSymbolList *p_SymbolList READ symbolListModel CONSTANT)
    Q_PROPERTY(MarketWatchHeader *p_HeaderModel READ headerModel CONSTANT)
    Q_PROPERTY(TnSetupModel *p_layoutMenu READ layoutMenuModel CONSTANT)
    Q_PROPERTY(TnIdNameModel *p_layoutList READ layoutListModel CONSTANT)
    Q_PROPERTY(QString p_DefaulLayout READ defaultLayout CONSTANT)
public:
    // Without an answer in this time a layout load gives up and keeps the windows.
    static constexpr int kLayoutLoadTimeoutMs = 60000;
    static constexpr int kDefaultLayoutDelayMs = 500;
    static constexpr int kMaxRows = 300;

    MarketWatch(TnData *hub, const QString &objName, bool isLayout);
    ~MarketWatch() override;

    MWSymbolList *symbolListModel() { return &list; }
    MarketWatchHeader *headerModel() { return &header; }
    TnSetupModel *layoutMenuModel() { return &layoutMenu; }
    TnIdNameModel *layoutListModel() { return &layoutList; }

    // TnTableWin
    QString columnKey(int col) const override;
    void createColumnSchema(TnBaseProp &set) const override { set.createMarketWatchColumns(); }
    void setDefaultWidths() override { colSize.setDefaultMarketWatch(); }
    QString defaultFillColumn() const override { return QStringLiteral("Symbol"); }
    bool waitsForData() const override { return detailsReqId != 0; }

    Q_INVOKABLE bool getIsMain() const { return isMain; }
    Q_INVOKABLE void setCurrentRow(int idx) override;
    // Adds the instrument last picked in the selector with that contract (0: follow).
    Q_INVOKABLE void onSelectContract(int id);
    Q_INVOKABLE void selectedRowColor(const QString &pColor);
    Q_INVOKABLE void viewChart(bool val, bool pIsLayout);
    // The closing chart's window record, for the next chart this window opens.
    void saveMWChartLayout(TnBaseWin *chart);
    Q_INVOKABLE void setLinkedWinMode(bool val);
    Q_INVOKABLE void selectLinkedWin(const QString &val);
    Q_INVOKABLE bool isSelectedLinkedWin(const QString &val) const;

    // Layouts: the menu of the main window, the default layout of this computer.
    Q_INVOKABLE void layoutMenuProc(const QString &pAction, const QString &pName);
    void fillLayoutMenu();
    Q_INVOKABLE void setDefaultLayout(const QString &val);
    QString defaultLayout() const;
    void slot_LoadDefLayout();
    void loadLayoutNamed(const QString &name);
    void layoutLoadFailed();

    // Named symbol lists, kept as user group parameters of the window type.
    void setCurrentListName(const QString &name);
    void fillListMenu();
    void loadList(const QString &name);
    // Replaces the rows with a loaded list; false (rows kept) when it holds none.
    bool takeLoadedList(MWSymbolList &loaded, const QString &name);
    void listLoaded(const QString &name);

    // Adds one instrument row (nothing when not allowed, listed already or at 300 rows).
    void addSymbol(SymbolInfoItem *sym, int contrId);
    // The four exchange groups of a new main window, then resolved.
    void fillExchangeGroups();
    // Attaches instrument details to the rows, asking the hub for those it lacks.
    void resolveSymbols();
    // Sets every resolved row up for quotes and asks for all of them at once.
    void subscribeRows();
    // Name, sid and live stream of a row; requestNow shows it and asks its quote at once.
    void prepareRow(int idx, bool requestNow);
    // The quote request for (sid, exchange id) pairs.
    void ReqMWData(const QList<QPair<int, int>> &pairs);
    // Gives up the live trades of a sid unless another row (not exceptRow) shows it.
    void releaseSid(int sid, int exceptRow);
    bool currentRowValid() const { return currentRow >= 0 && currentRow < list.count(); }
    // Net and percent change and the price side of a row after its price moved.
    void updateChanges(int idx);
    // Every row that shows a sid (a future's current contract may also be chosen).
    QList<int> rowsOfSid(int sid) const;
    // Percent rounded to two decimals, halves away from zero.
    static double roundPercent(double percent);
    // No live trades: end-of-day, or it needs an exchange connection that is not live.
    static bool hasNoLiveStream(const SymbolInfoItem *s);
    // The Market Watch alert lines of the row's instrument that the trade price crosses:
    // each fires once (triggered, its server alert row dropped), shown unless all alerts
    // are disabled.
    void checkPriceAlerts(int idx, double price);

    // TnBaseWin
    void saveLayout(TnLayoutData *rec) override;
    void clearData() override {}
    QString setTickSize(int) override { return QString(); }
    void contextMenuProc(QString pAction, QString pBaseAction) override;
    void onApplyClick() override {}
    void questionDialogResult(QString code, bool res) override;
    void inputDialogResult(QString code, bool res, QString text) override;
    void qmlInit() override;
    void selectSymbol(SymbolInfoItem *sym, int param) override;
    void fillSetupMenu() override;
    void onSetupMenu(const QString &action, const QString &baseAction,
                     const int paramInt) override;
    int timeShift() override;
    void onQmlDestroyed() override;
    void applyHotkeys() override;
    void selectContract(int) override {}
    void simulatorModeChanged() override;
    void applyProperties() override;
    void propDialogRes(QString pDialog, TnBaseProp::DialogRes pRes) override;

    bool isMain = false;
    MWSymbolList list;
    MarketWatchHeader header;
    TnSetupModel layoutMenu;
    TnIdNameModel layoutList;
    TnSetupModel listMenu;
    int listLoadReqId = 0;
    int layoutLoadReqId = 0;
    QString listLoadName;
    QString layoutLoadName;
    QTimer layoutLoadTimer;
    SymbolInfoItem *picked = nullptr;
    SymbolInfoItem *current = nullptr;
    int currentSid = 0;
    bool reload = false;
    int detailsReqId = 0;
    QSet<int> quoteReqs;
    MWLinkedWin linkedWins;
    bool linkMode = false;
    QString listName;
    bool chartShown = false;
    QString chartName;
    TnLayoutData chartRecord;

public slots:
    void slot_SystemResume() override;
    void slot_NewTrade(TradeInfo trade) override;
    void slot_UserDataRep(int reqId, QString data, int msgType,
                          int resCode) override;
    void slot_ExchConnChanged() override;
    void slot_UpdateData() override;
    void slot_ReloadMarketData(int id) override;
    void slot_UpdateGroupParamList(QString group) override;
    void slot_UserGroupParamReady(QString group, QString name, int instr_id, int reqId,
                                  QString data) override;
    void slot_SymbolContrChanged(int symbol_id, int new_contr_id) override;
    void loadingCancel() override {}
    void on_TickerInfoReady(int reqId);
    void slot_ClosedMWChart();

signals:
    void sig_CloseMWChart();
    void sig_SetMWCharSymbol(int id_base, int id_symbol, QDateTime date);

private:
    // The application's settings set of a dialog code; null for other codes.
    TnBaseProp *appSettings(const QString &code) const;
    // Details of an instrument the hub has; null while they are still to come.
    SymbolInfoItem *knownDetails(int id) const;
    void removeRow(int idx);
};

#endif // MARKETWATCH_H
