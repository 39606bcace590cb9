#ifndef CLUSTERSEARCH_H
#define CLUSTERSEARCH_H

#include "limits/limitlist.h"
#include "module/chart/chartjobrunner.h"
#include "module/clustersearch/clustersearchheader.h"
#include "module/clustersearch/clustersearchmodel.h"
#include "module/tntablewin.h"
#include "records/clustersearchprop.h"

#include <QDate>
#include <QTime>

#include <functional>
#include <memory>

class ClusterChart;
class QQuickWindow;
class Tick1secItem;

// The Cluster Search window: for one instrument the bars of a time frame or a range
// construction over a range of days (the hub's chart data, one day per request and pass,
// then today's chart), listed when they pass the bar-size and time-of-day filters, with
// named search profiles. The bars are built by pool jobs into a chart that each job holds
// alone while it runs; the GUI thread takes the chart back only while the job's request
// is still awaited, so clearing and closing never wait for a parse.
class ClusterSearch : public TnTableWin
{
    Q_OBJECT
    Q_PROPERTY(ClusterSearchModel *p_DataModel READ dataModel CONSTANT)
    Q_PROPERTY(ClusterSearchHeader *p_HeaderModel READ headerModel CONSTANT)
public:
    using StopCheck = std::function<bool()>;

    // One day's job.
    struct JobParam
    {
        int reqId = 0;
        int passType = 0;
        int reqTf = 0;
        // The time frame, or for the range kinds the range value.
        int barSize = 0;
        QDate day;
        int clusterType = 0;
        QTime sessFrom;
        QTime sessTo;
        double priceStep = 0;
        int reverseVolat = 2;
        bool sessionFilter = false;
    };
    // What a search's rows are built with, taken on the GUI thread.
    struct RowParam
    {
        int barSizeFrom = 0;
        int barSizeTo = 0;
        QTime timeFrom;
        QTime timeTo;
        int clusterType = 0;
        int tf = 3600;
        int tpoSize = 70;
        bool future = false;
        bool tickColumns = false;
        bool dailySource = false;
        bool hiddenVolume = false;
        int dayBarMode = 0;
        int sid = 0;
        // Limit snapshots by data type; an absent type is not tested.
        QHash<int, LimitRules> limits;
        bool alertsOff = false;
    };
    // A finished row build.
    struct RowResult
    {
        QList<ClusterSearchRow> rows;
        LimitCellStore store;
        // Passing bars before the cut.
        int total = 0;
    };

    ClusterSearch(TnData *hub, const QString &objName, bool isLayout);
    ~ClusterSearch() override;

    ClusterSearchModel *dataModel() { return &model; }
    ClusterSearchHeader *headerModel() { return &header; }

    // Search rules, free of window state.
    // The longest range in days for a bar type and time frame, with its text and the
    // months that deFrom moves back.
    static int maxPeriodDays(int clusterType, int tf, QString *text = nullptr, int *months = nullptr);
    // The minimum range value of a range kind; 0 for the others.
    static int minRangeValue(int clusterType);
    // The time frames of passes 1 and 2 (0: ticks).
    static void passTimeFrames(int clusterType, int tf, bool wholeDay, int &pass1, int &pass2);
    // The data kinds asked for each history day, in pass order.
    static QList<int> passKinds(int clusterType, int tf, bool wholeDay, bool realtime);
    // Bar sizes in ticks: at least from and, when to is above 0, at most to.
    static bool passesBarSize(int size, int from, int to);
    // The time-of-day window over the bar's open time: from..to with the whole "to"
    // minute, across midnight when to < from; a "to" of 23:59 keeps the rest of the day.
    static bool passesTime(const QTime &t, const QTime &from, const QTime &to);
    // The largest positive level delta, or minus the most negative one's magnitude when
    // that is larger.
    static qint64 maxDelta(qint64 largestPositive, qint64 largestNegativeMagnitude);
    // " hh:mm:ss", " hh:mm" or nothing after the short date.
    static QString dateFormat(int clusterType, int tf);
    // Builds the rows of the chart's bars, newest first, at most kRowCap; tests the limit
    // snapshots. The bars get their value area.
    static void buildRows(ClusterChart &chart, const RowParam &param, const SymbolInfoItem &sym,
                          RowResult &result, const StopCheck &stop = {});
    // One job's work on its chart: the day's reply parsed by its kind, or its ticks added.
    static void loadDay(ClusterChart &chart, const JobParam &param, const QString &data,
                        const QList<Tick1secItem> &ticks, const SymbolInfoItem &sym,
                        const StopCheck &stop = {});
    // Today's ticks (or a tick day) into the chart as the bar type builds them.
    static void addTicks(ClusterChart &chart, const JobParam &param, const QList<Tick1secItem> &ticks,
                         const SymbolInfoItem &sym, const StopCheck &stop = {});

    // TnTableWin
    QString columnKey(int col) const override;
    bool columnRuleHidden(int col) const override;
    void createColumnSchema(TnBaseProp &set) const override { set.createClusterSearchColumns(); }
    void setDefaultWidths() override { colSize.setDefaultClusterSearch(); }
    QString defaultFillColumn() const override { return QStringLiteral("Date"); }
    bool fitCountsVisible(int col) const override { return getColSize(col) > 1; }
    int switchedOffWidth(int col) const override { return col == 0 ? 1 : 0; }
    bool waitsForData() const override;
    QVariant csvValue(const QAbstractItemModel *model, int row, int col) const override;

    Q_INVOKABLE void BusyCheckStop() { busyCheckStop(); }
    Q_INVOKABLE void onSelectContract(int id);
    Q_INVOKABLE void setSort(int col);
    Q_INVOKABLE void exportCSV(QQuickWindow *pQml, const QUrl &fileName);

    // TnBaseWin
    void saveLayout(TnLayoutData *rec) override;
    void clearData() override;
    QString setTickSize(int pVal) override;
    void contextMenuProc(QString pAction, QString pBaseAction) override;
    void onApplyClick() override;
    void questionDialogResult(QString code, bool res) override;
    void inputDialogResult(QString code, bool res, QString text) override;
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
    void updateTitleText();
    void initLimits();
    void fillProfileMenu();
    void setCurrentProfile(const QString &name);
    void loadProfile(const QString &name, int instrId);
    void applyProfile(const ClusterSearchProp &profile);
    bool isFuture() const;
    bool noTodayData() const;
    // Whether a column exists for the instrument and bar type.
    bool columnExists(int col) const;

    ClusterSearchProp rec;
    ClusterSearchModel model;
    ClusterSearchHeader header;
    TnSetupModel limitMenu;
    TnSetupModel profileMenu;
    ChartJobRunner runner;
    // The search's chart with the instrument copy its bars are built for; null while a
    // job holds it.
    struct Work;
    std::shared_ptr<Work> work;
    bool todayPending = false;
    bool historyPending = false;
    bool jobRunning = false;
    bool realtime = false;
    int passesLeft = 0;
    int totalSteps = 0;
    int passType = 0;
    QTime sessFrom;
    QTime sessTo;
    bool tickColumns = false;
    bool dailySource = false;
    bool hiddenVolume = false;
    // Counts the searches: a finishing job of an older one is dropped.
    int loadSerial = 0;
    // "20,000 newest of N bars" after a cut, else empty.
    QString cutText;
    QString currentProfile;
    int profileInstr = 0;
    int profileReqId = 0;

public slots:
    void slot_SystemResume() override {}
    void slot_NewTrade(TradeInfo) override {}
    void slot_UserDataRep(int, QString, int, int) override {}
    void slot_ExchConnChanged() override;
    void slot_UpdateData() override {}
    void slot_UpdateGroupParamList(QString group) override;
    void slot_UserGroupParamReady(QString group, QString name, int instr_id, int reqId,
                                  QString data) override;
    void slot_SymbolContrChanged(int symbol_id, int new_contr_id) override;
    void slot_ChartDataReady(int pReqId, QString data, int resultCode) override;
    void slot_LimitChanged(LimitTypes::DataType pType) override;
    void slot_TodayChartReady(int pId) override;
    void loadingCancel() override { clearData(); }
    void slot_LoadJob(int pReqId);

signals:
    void sig_LoadJob(int pReqId);

private:
    void requestDay();
    void startDayJob(int reqId, const QString &data);
    void dayDone(int reqId, int serial, std::shared_ptr<Work> done);
    void addToday();
    void todayDone(int serial, std::shared_ptr<Work> done);
    void finishRows();
    void rowsFinished(int serial, std::shared_ptr<RowResult> result);
    void noData();
    void resetChart();
    JobParam jobParam() const;
    int dataSid() const;
    std::shared_ptr<Work> takeWork();
};

#endif // CLUSTERSEARCH_H
