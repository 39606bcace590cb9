#ifndef SIMULATOR_H
#define SIMULATOR_H

#include "replay/marketreplaysymheader.h"
#include "models/statementmodels.h"
#include "settings/tnbaseprop.h"
#include "windows/tnbasewin.h"
#include "windows/tncolsize.h"
#include "models/tnidnamemodel.h"

#include <QUrl>

class MarketReplay;
class QQuickWindow;

// The market replay window: the control panel of the hub's one replay engine. It fills
// the engine's settings and symbol list, starts, steers and stops the replay and shows the
// engine's positions and trades. Closing the window leaves a running replay alone.
class Simulator : public TnBaseWin
{
    Q_OBJECT
    Q_PROPERTY(TnBaseProp *p_PropertyList READ propertyList CONSTANT)
    Q_PROPERTY(TnIdNameModel *p_Contracts READ contractsModel CONSTANT)
    Q_PROPERTY(MarketReplaySymHeader *p_HeaderSym READ headerSymModel CONSTANT)
    Q_PROPERTY(StatementPosHeader *p_HeaderPos READ headerPosModel CONSTANT)
    Q_PROPERTY(StatementTradeHeader *p_HeaderTrade READ headerTradeModel CONSTANT)
public:
    static constexpr int kMaxSymbols = 5;

    Simulator(TnData *hub, const QString &objName, bool isLayout);
    ~Simulator() override;

    TnBaseProp *propertyList() { return &prop; }
    TnIdNameModel *contractsModel() { return &p_Contracts; }
    MarketReplaySymHeader *headerSymModel() { return &headerSym; }
    StatementPosHeader *headerPosModel() { return &headerPos; }
    StatementTradeHeader *headerTradeModel() { return &headerTrade; }

    // Width key of a symbol table column; empty outside the three columns.
    static QString symColumnKey(int col);

    // TnBaseWin
    void saveLayout(TnLayoutData *rec) override;
    void clearData() override {}
    QString setTickSize(int) override { return QString(); }
    void contextMenuProc(QString pAction, QString pBaseAction) override;
    void onApplyClick() override {}
    void questionDialogResult(QString code, bool res) override;
    void inputDialogResult(QString, bool, QString) override {}
    void qmlInit() override;
    void selectSymbol(SymbolInfoItem *sym, int param) override;
    void fillSetupMenu() override;
    void onSetupMenu(const QString &action, const QString &baseAction,
                     const int paramInt) override;
    void scaleFactorChanged() override;
    int timeShift() override { return 0; }
    void onQmlDestroyed() override {}
    void selectContract(int) override {}
    void applyProperties() override;

    MarketReplay *engine = nullptr;
    TnBaseProp prop;
    TnIdNameModel p_Contracts;
    TnColSize colSym;
    TnColSize colPos;
    TnColSize colTrade;
    MarketReplaySymHeader headerSym;
    StatementPosHeader headerPos;
    StatementTradeHeader headerTrade;
    int currentRow = -1;
    int detailsReqId = 0;

public slots:
    void start();
    void stop();
    void forward(int seconds);
    void setCurrentRow(int row);
    void onSelectContract(int id);
    void exportPosCSV(QQuickWindow *pQml, QUrl fileName);
    void exportTradeCSV(QQuickWindow *pQml, QUrl fileName);
    int getColSize(int col, QString pName = QString());
    void setColSize(int col, int size, QString pName = QString());

    void on_TickerInfoReady(int reqId);
    void onLoadFinish();
    void onNewDate(const QDateTime &val);
    void onLoadingPropress(int val);

    void slot_SystemResume() override {}
    void slot_NewTrade(TradeInfo) override {}
    void slot_UserDataRep(int, QString, int, int) override {}
    void slot_ExchConnChanged() override {}
    void slot_UpdateData() override {}
    void slot_UserSelfParamReady(QString name, int reqId, QString data) override;
    void slot_UpdateGroupParamList(QString) override {}
    void slot_UserGroupParamReady(QString, QString, int, int, QString) override {}
    void slot_SymbolContrChanged(int, int) override {}
    void adjustColSize(QString pName = QString()) override;
    void propDialogRes(QString pDialog, TnBaseProp::DialogRes pRes) override;
    void loadingCancel() override;
    void setSymbolId(int val) override;

private:
    QString settingsName() const;
    TnColSize *colSizeOf(const QString &table);
    QString columnKey(const QString &table, int col) const;
    // Controls into the engine's record, and back.
    void readControls();
    void showControls();
    void applySettings();
    void addSymbol(SymbolInfoItem *sym, int contrId);
    // A restored list: rows the hub does not know go, missing details are asked for.
    void resolveSymbols();
    void completeSymbols();
    void stopBusyIfIdle();
    // The start date as the view shows it after a stop.
    void showIdleClock();
    void setClockText(const char *name, const QString &text);

public:
    // "txtTime" or "txtDate" of the replay clock.
    QObject *clockText(const char *name) const;
};

#endif // SIMULATOR_H
