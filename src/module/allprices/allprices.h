#ifndef ALLPRICES_H
#define ALLPRICES_H

#include "module/allprices/allpricesheader.h"
#include "module/allprices/allpricesmodel.h"
#include "module/chart/chartjobrunner.h"
#include "module/tntablewin.h"
#include "records/allpricesprop.h"

#include <QDate>
#include <QStringList>
#include <QTime>

#include <functional>
#include <memory>

class QQuickWindow;

// The All Prices window: for one instrument the volume, cash, trades and both deltas
// traded at every price, over a range of days with a time-of-day window (the hub's chart
// data, one day per request, then today's chart) or over a future's whole contract (one
// backend request). Day and contract replies are parsed by pool jobs into lists of their
// own; the GUI thread takes a job's list back only while its request is still awaited.
class AllPrices : public TnTableWin
{
    Q_OBJECT
    Q_PROPERTY(AllPricesModel *p_DataModel READ dataModel CONSTANT)
    Q_PROPERTY(AllPricesHeader *p_HeaderModel READ headerModel CONSTANT)
public:
    // One day's job.
    struct JobParam
    {
        int reqId = 0;
        int timeFrame = 0;
        QTime timeFrom;
        QTime timeTo;
        double priceStep = 0;
        QDate day;
    };
    // A job's own list and what it found.
    struct JobResult
    {
        QList<AllPricesRow> rows;
        bool parsed = true;
        int total = 0;
        bool capped = false;
    };
    using StopCheck = std::function<bool()>;

    AllPrices(TnData *hub, const QString &objName, bool isLayout);
    ~AllPrices() override;

    AllPricesModel *dataModel() { return &model; }
    AllPricesHeader *headerModel() { return &header; }

    // Load rules, free of window state.
    // The time-of-day window: from..to with the whole "to" minute, across midnight when to <
    // from; a "to" of 23:59 keeps everything after from.
    static bool inTimeWindow(const QTime &t, const QTime &from, const QTime &to);
    static double roundToStep(double price, double step);
    // The step as the request's "ts" text: up to 12 decimals, no trailing zeros.
    static QString stepText(double step);
    // Whole-contract levels in reply order, texts and cash made; false when the text is
    // not a JSON array.
    static bool parseLevels(const QString &data, const SymbolInfoItem &sym,
                            QList<AllPricesRow> &rows, const StopCheck &stop = {});
    // One day's levels merged into rows (ascending price): time window, split, step.
    static bool parseTimedLevels(const JobParam &param, const QString &data,
                                 const SymbolInfoItem &sym, QList<AllPricesRow> &rows,
                                 const StopCheck &stop = {});
    static void makeRowTexts(AllPricesRow &row, const SymbolInfoItem *sym);
    // The end of a period load off the GUI thread: the cut, texts and cash, then the order
    // (the chosen column, else descending volume).
    static void finishList(JobResult &result, const SymbolInfoItem *sym, int sortCol, int sortDir);
    // The 362 request text: {"base_id","sid","eid","ts"}.
    QString contractRequestText() const;

    // TnTableWin
    QString columnKey(int col) const override;
    bool columnRuleHidden(int col) const override;
    void createColumnSchema(TnBaseProp &set) const override { set.createAllPricesColumns(); }
    void setDefaultWidths() override { colSize.setDefaultAllPrices(); }
    QString defaultFillColumn() const override { return QStringLiteral("Price"); }
    bool fitCountsVisible(int col) const override { return getColSize(col) > 1; }
    bool waitsForData() const override;
    QVariant csvValue(const QAbstractItemModel *model, int row, int col) const override;

    int switchedOffWidth(int col) const override { return col == 0 ? 1 : 0; }
    Q_INVOKABLE void BusyCheckStop() { busyCheckStop(); }
    Q_INVOKABLE void onSelectContract(int id);
    Q_INVOKABLE void setFullContract(bool val);
    Q_INVOKABLE void setSort(int col);
    Q_INVOKABLE void exportCSV(QQuickWindow *pQml, const QUrl &fileName);

    // TnBaseWin
    void saveLayout(TnLayoutData *rec) override;
    void clearData() override;
    QString setTickSize(int pVal) override;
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
    void startPeriodLoad();
    void requestDay();
    void mergeTodayChart();
    void finishRows();
    void checkRowLimits(AllPricesRow &row);
    void initLimits();
    bool isFuture() const;
    // No data for today: end-of-day, or delayed without its feed connection.
    bool noTodayData() const;

    AllPricesProp rec;
    AllPricesModel model;
    AllPricesHeader header;
    TnSetupModel limitMenu;
    ChartJobRunner runner;
    double priceStep = 0;
    int timeFrame = 0;
    bool todayPending = false;
    bool historyPending = false;
    bool jobRunning = false;
    QDate firstDay;
    QDate lastDay;
    QDate currentDay;
    int totalDays = 0;
    // The load's rows between jobs (ascending price while a period merges).
    QList<AllPricesRow> work;
    // Days of the load whose text did not parse.
    QStringList unreadableDays;
    // Counts the loads: a finishing job of an older one is dropped.
    int loadSerial = 0;
    // "20,000 of N prices" after a cut, else empty.
    QString cutText;

public slots:
    void slot_SystemResume() override {}
    void slot_NewTrade(TradeInfo) override {}
    void slot_UserDataRep(int pReqId, QString data, int msgType, int resCode) override;
    void slot_ExchConnChanged() override;
    void slot_UpdateData() override {}
    void slot_UpdateGroupParamList(QString) override {}
    void slot_UserGroupParamReady(QString, QString, int, int, QString) override {}
    void slot_SymbolContrChanged(int, int) override {}
    void slot_ChartDataReady(int pReqId, QString data, int resultCode) override;
    void slot_LimitChanged(LimitTypes::DataType pType) override;
    void slot_TodayChartReady(int pId) override;
    void loadingCancel() override { clearData(); }

private:
    void startJob(bool wholeContract, int reqId, const QString &data);
    void jobDone(bool wholeContract, int reqId, std::shared_ptr<JobResult> result);
    void fullContractDone(std::shared_ptr<JobResult> result);
    void dayDone(std::shared_ptr<JobResult> result);
    void rowsFinished(int serial, int sortCol, int sortDir, std::shared_ptr<JobResult> result);
    void noData();
    void showCut();
    void updateTitleText();
};

#endif // ALLPRICES_H
