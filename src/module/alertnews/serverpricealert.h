#ifndef SERVERPRICEALERT_H
#define SERVERPRICEALERT_H

#include "module/alertnews/serverpricealertheader.h"
#include "module/tntablewin.h"

// The Server Price Alert window: the hub's list of the alerts the backend watches for the
// user, with its own widths, look and the deletion of one alert.
class ServerPriceAlert : public TnTableWin
{
    Q_OBJECT
    Q_PROPERTY(ServerPriceAlertHeader *p_HeaderModel READ headerModel CONSTANT)
public:
    ServerPriceAlert(TnData *hub, const QString &objName, bool isLayout);

    ServerPriceAlertHeader *headerModel() { return &header; }

    // Keeps the alert of that row as the one the delete question names; false (and nothing
    // kept) for a row outside the hub's list.
    Q_INVOKABLE bool keepDeleteRow(int row);
    // Deletes the kept alert wherever it now stands, or nothing when it is gone; without a
    // kept alert, the alert of that row (nothing for a row outside the list).
    Q_INVOKABLE void onDeleteRow(int row);
    // 100 for a column beyond the last, whose key is empty.
    Q_INVOKABLE int getColSize(int col, const QString &table = QString()) const;

    // TnTableWin
    QString columnKey(int col) const override;
    void createColumnSchema(TnBaseProp &set) const override { Q_UNUSED(set) }
    void setDefaultWidths() override { colSize.setDefaultServerPriceAlert(); }
    QString defaultFillColumn() const override { return QStringLiteral("Symbol"); }

    // TnBaseWin
    void saveLayout(TnLayoutData *rec) override;
    void clearData() override {}
    QString setTickSize(int) override { return QString(); }
    void contextMenuProc(QString, QString) override {}
    void onApplyClick() override {}
    void questionDialogResult(QString, bool) override {}
    void inputDialogResult(QString, bool, QString) override {}
    void qmlInit() override {}
    void selectSymbol(SymbolInfoItem *, int) override {}
    void fillSetupMenu() override;
    void onSetupMenu(const QString &action, const QString &baseAction,
                     const int paramInt) override;
    int timeShift() override { return 0; }
    void onQmlDestroyed() override {}
    void selectContract(int) override {}
    void applyProperties() override;
    void adjustColSize(QString pName = QString()) override;
    void setSymbolId(int) override {}

    ServerPriceAlertHeader header;
    // The alert the open delete question names.
    bool deleteKept = false;
    int keptSid = 0;
    qint64 keptAid = 0;

public slots:
    void slot_SystemResume() override {}
    void slot_NewTrade(TradeInfo) override {}
    void slot_UserDataRep(int, QString, int, int) override {}
    void slot_ExchConnChanged() override {}
    void slot_UpdateData() override {}
    void slot_UpdateGroupParamList(QString) override {}
    void slot_UserGroupParamReady(QString, QString, int, int, QString) override {}
    void slot_SymbolContrChanged(int, int) override {}
    void loadingCancel() override {}
};

#endif // SERVERPRICEALERT_H
