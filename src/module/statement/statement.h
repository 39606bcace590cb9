#ifndef STATEMENT_H
#define STATEMENT_H

#include "chart/data/equitydatacontainer.h"
#include "market/symbolinfoitem.h"
#include "models/statementmodels.h"
#include "module/chart/chartjobrunner.h"
#include "records/statementprop.h"
#include "settings/schemas/tnstatementprop.h"
#include "windows/tnbasewin.h"
#include "windows/tncolsize.h"

#include <QHash>
#include <QJsonArray>
#include <QPointer>
#include <QSet>
#include <QSharedPointer>
#include <QUrl>

class DateAxisTicker;
class EquityAxisTicker;
class EquityPlot;
class QCPAxisTicker;
class QlLinePlotItem;
class TnAxis;
class QQuickWindow;

// The account statement window: for one account, one or all instruments and a period of
// under 187 days it asks the backend page by page for the orders, trades, closed
// positions, daily equity and cash flow, shows each in its table and saves the shown
// page as CSV.
class Statement : public TnBaseWin
{
    Q_OBJECT
    Q_PROPERTY(TnBaseProp *p_PropertyList READ propertyList CONSTANT)
    Q_PROPERTY(StatementOrderHeader *p_HeaderOrder READ headerOrderModel CONSTANT)
    Q_PROPERTY(StatementOrders *p_DataOrder READ dataOrderModel CONSTANT)
    Q_PROPERTY(StatementTradeHeader *p_HeaderTrade READ headerTradeModel CONSTANT)
    Q_PROPERTY(StatementTrade *p_DataTrade READ dataTradeModel CONSTANT)
    Q_PROPERTY(StatementPosHeader *p_HeaderPos READ headerPosModel CONSTANT)
    Q_PROPERTY(StatementPos *p_DataPos READ dataPosModel CONSTANT)
    Q_PROPERTY(StatementEquityHeader *p_HeaderEquity READ headerEquityModel CONSTANT)
    Q_PROPERTY(StatementEquity *p_DataEquity READ dataEquityModel CONSTANT)
    Q_PROPERTY(StatementStatHeader *p_HeaderStat READ headerStatModel CONSTANT)
    Q_PROPERTY(StatementStat *p_DataStat READ dataStatModel CONSTANT)
    Q_PROPERTY(StatementCFlowHeader *p_HeaderCFlow READ headerCFlowModel CONSTANT)
    Q_PROPERTY(StatementCFlow *p_DataCFlow READ dataCFlowModel CONSTANT)
public:
    // Replies longer than this are parsed on the pool.
    static constexpr int kPoolParseSize = 64 * 1024;
    // The longest accepted period: date to fewer days after date from.
    static constexpr int kMaxDays = 187;

    Statement(TnData *hub, const QString &objName, bool isLayout);
    ~Statement() override;

    TnBaseProp *propertyList() { return &prop; }
    StatementOrderHeader *headerOrderModel() { return &headerOrder; }
    StatementOrders *dataOrderModel() { return &dataOrder; }
    StatementTradeHeader *headerTradeModel() { return &headerTrade; }
    StatementTrade *dataTradeModel() { return &dataTrade; }
    StatementPosHeader *headerPosModel() { return &headerPos; }
    StatementPos *dataPosModel() { return &dataPos; }
    StatementEquityHeader *headerEquityModel() { return &headerEquity; }
    StatementEquity *dataEquityModel() { return &dataEquity; }
    StatementStatHeader *headerStatModel() { return &headerStat; }
    StatementStat *dataStatModel() { return &dataStat; }
    StatementCFlowHeader *headerCFlowModel() { return &headerCFlow; }
    StatementCFlow *dataCFlowModel() { return &dataCFlow; }

    // value rounded to a multiple of step, halves away from zero (a positive value just
    // below a half counts as the half); NaN stays.
    static double roundToStep(double value, double step);
    // "Orders", "Trades", ... for a page type; empty for any other.
    static QString pageText(const QString &page);

    // Replies of at least this many rows are turned into rows on the pool.
    static constexpr int kPoolRows = 2000;

    // What the row builders read of the hub and the account, taken on the GUI thread, so
    // that rows can be built on any thread.
    struct RowContext
    {
        // Copies of the known instruments of the reply, by instrument id.
        QHash<int, SymbolInfoItem> symbols;
        // Instruments whose details are still asked for: their rows show the symbol only.
        QSet<int> pendingNames;
        // Money formats by currency id: position of the sign and the currency text.
        QHash<int, QPair<int, QString>> currencies;
        int accountFormat = 0;
        QString accountCurrency;
    };
    // The rows of one reply, only the list of its page filled.
    struct ReplyRows
    {
        QString type;
        QList<StatementOrderItem> orders;
        QList<AccTradeRecord> trades;
        QList<StatementPosItem> positions;
        QList<StatementEquityItem> equity;
        QList<StatementCFlowItem> cashFlow;
    };
    // The instrument ids the rows of a reply name.
    static QSet<int> rowInstruments(const QJsonArray &arr);
    RowContext rowContext(const QSet<int> &instruments) const;
    static ReplyRows buildRows(const QString &type, const QJsonArray &arr,
                               const RowContext &ctx);

    // Rows of a reply array.
    static QList<StatementOrderItem> orderRows(const QJsonArray &arr, const RowContext &ctx);
    static QList<AccTradeRecord> tradeRows(const QJsonArray &arr, const RowContext &ctx);
    static QList<StatementPosItem> posRows(const QJsonArray &arr, const RowContext &ctx);
    static QList<StatementEquityItem> equityRows(const QJsonArray &arr, const RowContext &ctx);
    static QList<StatementCFlowItem> cflowRows(const QJsonArray &arr, const RowContext &ctx);
    QList<StatementOrderItem> orderRows(const QJsonArray &arr) const
    {
        return orderRows(arr, rowContext(rowInstruments(arr)));
    }
    QList<AccTradeRecord> tradeRows(const QJsonArray &arr) const
    {
        return tradeRows(arr, rowContext(rowInstruments(arr)));
    }
    QList<StatementPosItem> posRows(const QJsonArray &arr) const
    {
        return posRows(arr, rowContext(rowInstruments(arr)));
    }
    QList<StatementEquityItem> equityRows(const QJsonArray &arr) const
    {
        return equityRows(arr, rowContext({}));
    }
    QList<StatementCFlowItem> cflowRows(const QJsonArray &arr) const
    {
        return cflowRows(arr, rowContext({}));
    }
    // Fills the statistics once the equity and the positions of this Apply are loaded.
    void buildStatistics();

    // TnBaseWin
    void saveLayout(TnLayoutData *rec) override;
    Q_INVOKABLE void clearData() override;
    QString setTickSize(int) override { return QString(); }
    void contextMenuProc(QString, QString) override {}
    Q_INVOKABLE void onApplyClick() override;
    void questionDialogResult(QString, bool) override {}
    void inputDialogResult(QString, bool, QString) override {}
    void qmlInit() override;
    void selectSymbol(SymbolInfoItem *sym, int param) override;
    void fillSetupMenu() override;
    void onSetupMenu(const QString &action, const QString &baseAction,
                     const int paramInt) override;
    void scaleFactorChanged() override;
    int timeShift() override { return 0; }
    void onQmlDestroyed() override;
    void selectContract(int) override {}
    void applyProperties() override;

    TnStatementProp prop;
    StatementProp state;
    TnColSize colOrder;
    TnColSize colTrade;
    TnColSize colPos;
    TnColSize colEquity;
    TnColSize colStat;
    TnColSize colCFlow;
    StatementOrderHeader headerOrder;
    StatementOrders dataOrder;
    StatementTradeHeader headerTrade;
    StatementTrade dataTrade;
    StatementPosHeader headerPos;
    StatementPos dataPos;
    StatementEquityHeader headerEquity;
    StatementEquity dataEquity;
    StatementStatHeader headerStat;
    StatementStat dataStat;
    StatementCFlowHeader headerCFlow;
    StatementCFlow dataCFlow;
    EquityDataContainer equityData;
    QPointer<QlLinePlotItem> plotItem;
    TnAxis *valueAxis = nullptr;
    TnAxis *timeAxis = nullptr;
    QSharedPointer<QCPAxisTicker> equityTicker;
    QSharedPointer<QCPAxisTicker> dateTicker;
    EquityPlot *plot = nullptr;

    int pendingReq = 0;
    QString requestedType;
    bool loadedOrder = false;
    bool loadedTrade = false;
    bool loadedPos = false;
    bool loadedEquity = false;
    bool loadedCFlow = false;
    bool statBuilt = false;
    // Lowest and highest amount of the last curve.
    double curveLow = 0;
    double curveHigh = 0;

public slots:
    void onSelectType(QString val);
    void clearOrders();
    void onSelectAccount(int id);
    void exportCSV(QQuickWindow *pQml, QUrl fileName);
    int getColSize(int col, QString pName);
    void setColSize(int col, int size, QString pName);
    void BusyCheckStop();
    void on_plotHoverLeaveEvent();

    void slot_SystemResume() override {}
    void slot_NewTrade(TradeInfo) override {}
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
    QString settingsName() const;
    void updatePageTitle();
    void reqStatement(const QString &type);
    void applyRows(ReplyRows &rows);
    // Rows built on the pool are back on the GUI thread.
    void onRowsBuilt(int reqId, ReplyRows rows);
    void buildCurve();
    void setupPlot();
    // The balance the return and drawdown percent refer to.
    double baseBalance() const;
    void updateProperties();
    // ok false: the reply is not an array.
    void onReplyParsed(int reqId, bool ok, const QJsonArray &arr, const QSet<int> &instruments);
    bool *loadedFlag(const QString &type);
    TnColSize *colSizeOf(const QString &table);
    QString columnKey(const QString &table, int col) const;

    QString accountMoney(double value) const;

    ChartJobRunner jobs;
};

#endif // STATEMENT_H
