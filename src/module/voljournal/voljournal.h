#ifndef VOLJOURNAL_H
#define VOLJOURNAL_H

#include "module/tntablewin.h"
#include "module/voljournal/voljournalheader.h"
#include "module/voljournal/voljournalmodel.h"
#include "records/voljournalprop.h"

#include <QDateTime>

class QQuickWindow;
class SymbolInfoItem;

// The Volume Journal window: the backend's journal of large volumes of one futures
// contract for a day, week, month or the whole contract, with the volume and deltas traded
// at each price now. While the period is the current one it asks every minute or two for
// the entries that arrived since its newest row.
class VolJournal : public TnTableWin
{
    Q_OBJECT
    Q_PROPERTY(VolJournalModel *p_DataModel READ dataModel CONSTANT)
    Q_PROPERTY(VolJournalHeader *p_HeaderModel READ headerModel CONSTANT)
public:
    // Seconds between refreshes: a day, and the longer periods.
    static constexpr int kDayRefreshSec = 55;
    static constexpr int kPeriodRefreshSec = 115;

    VolJournal(TnData *hub, const QString &objName, bool isLayout);
    ~VolJournal() override;

    VolJournalModel *dataModel() { return &model; }
    VolJournalHeader *headerModel() { return &header; }

    // The first day of the period of tf that holds the day ("W" the Sunday, "M" the 1st).
    static QDate periodStart(const QString &tf, const QDate &day);
    // The 360 request text; a null begin time asks for the whole period.
    static QString requestText(const VolJournalProp &rec, int exchId, const QDateTime &begin);
    // One reply element as a row, texts made; no limits.
    static VolJournalRow parseRow(const QJsonObject &o, const SymbolInfoItem *sym);

    // TnTableWin
    QString columnKey(int col) const override;
    void createColumnSchema(TnBaseProp &set) const override { set.createVolJournalColumns(); }
    void setDefaultWidths() override { colSize.setDefaultVolJournal(); }
    QString defaultFillColumn() const override { return QStringLiteral("Volume"); }

    Q_INVOKABLE void BusyCheckStop() { busyCheckStop(); }
    Q_INVOKABLE void onSelectContract(int id);
    Q_INVOKABLE void onSelectTF(const QString &tf);
    Q_INVOKABLE void setSort(int col);
    Q_INVOKABLE void exportCSV(QQuickWindow *pQml, const QUrl &fileName);

    // TnBaseWin
    void saveLayout(TnLayoutData *rec) override;
    void clearData() override;
    QString setTickSize(int) override { return QString(); }
    void contextMenuProc(QString pAction, QString pBaseAction) override;
    void onApplyClick() override;
    void questionDialogResult(QString, bool) override {}
    void inputDialogResult(QString, bool, QString) override {}
    void qmlInit() override;
    void selectSymbol(SymbolInfoItem *sym, int param) override;
    void fillSetupMenu() override;
    void onSetupMenu(const QString &action, const QString &baseAction,
                     const int paramInt) override;
    void scaleFactorChanged() override { TnTableWin::scaleFactorChanged(); }
    int timeShift() override;
    void onQmlDestroyed() override;
    void selectContract(int contrId) override;
    void applyProperties() override;
    void limitCreated(TnLimit *&limit, const QString &addParam) override;

    void readControls();
    void restoreControls();
    void reqJournal(const QDateTime &begin);
    void updateWinTitle();
    void initLimits();
    // Not end-of-day, and real time or its feed connected.
    bool hasLiveData() const;
    void checkRowLimits(VolJournalRow &row, bool alerts);

    VolJournalProp rec;
    VolJournalModel model;
    VolJournalHeader header;
    TnSetupModel limitMenu;
    bool fullLoad = false;
    bool refreshing = false;
    qint64 lastRefresh = 0;
    QDateTime latestTime;

public slots:
    void slot_5secTimer();
    void slot_SystemResume() override;
    void slot_NewTrade(TradeInfo) override {}
    void slot_UserDataRep(int pReqId, QString data, int msgType, int resCode) override;
    void slot_ExchConnChanged() override;
    void slot_UpdateData() override {}
    void slot_UpdateGroupParamList(QString) override {}
    void slot_UserGroupParamReady(QString, QString, int, int, QString) override {}
    void slot_SymbolContrChanged(int, int) override {}
    void slot_LimitChanged(LimitTypes::DataType pType) override;
    void loadingCancel() override { clearData(); }

private:
    void setContract(int id);
    qint64 nowSecs() const;
};

#endif // VOLJOURNAL_H
