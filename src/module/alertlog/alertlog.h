#ifndef ALERTLOG_H
#define ALERTLOG_H

#include "module/alertlog/alertlogheader.h"
#include "module/alertlog/alertlogmodel.h"
#include "module/tntablewin.h"
#include "records/alertlogprop.h"

#include <QUrl>

// The Alert Log window: every logged alert of the run, newest first, narrowed by
// instrument and type, with pause, CSV export and a jump to the raising window.
class AlertLog : public TnTableWin
{
    Q_OBJECT
    Q_PROPERTY(AlertLogModel *p_DataModel READ dataModel CONSTANT)
    Q_PROPERTY(AlertLogHeader *p_HeaderModel READ headerModel CONSTANT)
public:
    AlertLog(TnData *hub, const QString &objName, bool isLayout);

    AlertLogModel *dataModel() { return &model; }
    AlertLogHeader *headerModel() { return &header; }

    // The type combo's data types, in its order.
    static const QList<LimitTypes::DataType> &comboTypes();
    // Whether an alert passes the window's instrument and type filters.
    bool passes(const AlertLogItem &item) const;
    // The shown rows again from the hub's log, unless the refilter lock is set.
    void rebuild();

    Q_INVOKABLE void onSelectType(int type);
    Q_INVOKABLE void setPause(bool val);
    Q_INVOKABLE void activeWinByUuid(int row);
    Q_INVOKABLE void exportCSV(QObject *view, const QUrl &fileName);

    // TnTableWin
    QString columnKey(int col) const override;
    void createColumnSchema(TnBaseProp &set) const override { Q_UNUSED(set) }
    void setDefaultWidths() override { colSize.setDefaultAlertLog(); }
    QString defaultFillColumn() const override { return QStringLiteral("Text"); }
    QVariant csvValue(const QAbstractItemModel *m, int row, int col) const override;

    // TnBaseWin
    void saveLayout(TnLayoutData *rec) override;
    void clearData() override {}
    QString setTickSize(int) override { return QString(); }
    void contextMenuProc(QString, QString) override {}
    void onApplyClick() override {}
    void questionDialogResult(QString, bool) override {}
    void inputDialogResult(QString, bool, QString) override {}
    void qmlInit() override;
    void selectSymbol(SymbolInfoItem *sym, int param) override;
    void fillSetupMenu() override;
    void onSetupMenu(const QString &action, const QString &baseAction,
                     const int paramInt) override;
    int timeShift() override { return 0; }
    void onQmlDestroyed() override {}
    void selectContract(int) override {}
    void applyProperties() override;
    void adjustColSize(QString pName = QString()) override;

    AlertLogProp rec;
    AlertLogModel model;
    AlertLogHeader header;
    // Set until the view is set up and while a layout is applied: no rebuilds.
    bool refilterLock = true;
    bool paused = false;

public slots:
    void slot_NewAlertLog(const AlertLogItem &item);
    void slot_SystemResume() override {}
    void slot_NewTrade(TradeInfo) override {}
    void slot_UserDataRep(int, QString, int, int) override {}
    void slot_ExchConnChanged() override {}
    void slot_UpdateData() override {}
    void slot_UserSelfParamReady(QString name, int reqId, QString data) override;
    void slot_UpdateGroupParamList(QString) override {}
    void slot_UserGroupParamReady(QString, QString, int, int, QString) override {}
    void slot_SymbolContrChanged(int, int) override {}
    void loadingCancel() override {}
};

#endif // ALERTLOG_H
