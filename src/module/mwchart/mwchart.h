#ifndef MWCHART_H
#define MWCHART_H

#include "app/tnqmltype.h"
#include "chart/overlays/lineitemsetup.h"
#include "chart/data/tradingdatacontainer.h"
#include "records/mwchartprop.h"
#include "settings/tnbaseprop.h"
#include "windows/tnbasewin.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QLoggingCategory>
#include <QSharedPointer>

class DateAxis;
class DateAxisTicker;
class MWChartPlot;
class PriceAxis;
class PriceAxisTicker;
class QlLinePlotItem;

Q_DECLARE_LOGGING_CATEGORY(lcMWChart)

// The compact chart beside a Market Watch: one instrument's day, week or month in minute,
// ten-minute or hourly bars, history a trading day per request, the current bar from the
// backend (or today's chart, or the replay), then live trades; a volume/delta histogram,
// user and alert lines.
class MWChart : public TnBaseWin
{
    Q_OBJECT
    Q_PROPERTY(TnQmlType::DeltaType p_DeltaType READ deltaTypeValue WRITE setDeltaTypeValue
                       NOTIFY deltaTypeChanged)
    Q_PROPERTY(LineItemSetup *p_lineSetup READ lineSetupHolder CONSTANT)
    Q_PROPERTY(double p_min_data READ minData CONSTANT)
    // The Market Watch that opened this chart, by object name.
    Q_PROPERTY(QString ownerName MEMBER ownerName)
public:
    // The saved names: the style settings' user parameter.
    static QString settingsName() { return QStringLiteral("MWChart_options"); }
    // A trade buffer above this many trades drops its oldest kBufferDrop first.
    static constexpr int kBufferLimit = 100000;
    static constexpr int kBufferDrop = 20000;

    MWChart(TnData *hub, const QString &objName, bool isLayout);
    ~MWChart() override;

    TnQmlType::DeltaType deltaTypeValue() const { return TnQmlType::DeltaType(data.deltaType); }
    void setDeltaTypeValue(TnQmlType::DeltaType val) { setDeltaType(int(val)); }
    LineItemSetup *lineSetupHolder() { return &lineSetup; }
    double minData() const { return data.priceStep; }
    bool hasPlot() const { return plotItem && plot; }

    Q_INVOKABLE void setTF(int val);
    Q_INVOKABLE void setVHist(QString val);
    Q_INVOKABLE void setPeriod(QString val);
    Q_INVOKABLE void setLineType(int val);
    Q_INVOKABLE int getChartType() const { return TnQmlType::MarketWatch; }
    Q_INVOKABLE void onSetupLine();
    Q_INVOKABLE void copyLine();
    Q_INVOKABLE bool goNextUserLine(int pSide);
    Q_INVOKABLE bool goNearPriceLine(int pSide);
    Q_INVOKABLE QString getPriceString(double val);

    // Pushes the settings record into the view's lists and the sizes into the chart data.
    void restoreControls();
    void loadChart();
    void reqChartOCHLNow();
    void applyStyle();
    void updateSymbolTexts();

    // TnBaseWin
    void saveLayout(TnLayoutData *rec) override;
    void setDeltaType(int val) override;
    void userLineUndo(bool isUndo) override;
    void clearData() override;
    QString setTickSize(int) override { return QString(); }
    void hotkeyCrosshair() override;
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
    int timeShift() override;
    void onQmlDestroyed() override;
    void applyHotkeys() override;
    void selectContract(int) override {}
    void simulatorModeChanged() override { loadChart(); }
    void applyProperties() override;

    QString ownerName;
    MWChartProp prop;
    int idSymbol = 0;
    int reqId = 0;
    TnBaseProp settings;
    QDateTime showTime;
    QDate firstDay;
    QDate lastDay;
    bool todayIncluded = false;
    bool historyPending = false;
    QDate currentDay;
    int dayCount = 0;
    bool repaintPending = false;
    bool lastPriceMoved = false;
    QList<TradeInfo> tradeBuffer;
    LineItemSetup lineSetup;
    QlLinePlotItem *plotItem = nullptr;
    PriceAxis *priceAxis = nullptr;
    DateAxis *timeAxis = nullptr;
    MWChartPlot *plot = nullptr;
    QSharedPointer<DateAxisTicker> dateTicker;
    QSharedPointer<PriceAxisTicker> priceTicker;
    TradingDataContainer data;
    // The instrument whose details were still on their way when the Market Watch sent it.
    int waitDetailsReqId = 0;
    int waitBaseId = 0;
    int waitSymbolId = 0;
    QDateTime waitDate;

signals:
    void sig_ClosedChart();
    void deltaTypeChanged();
    void sig_ReqNextDay();

public slots:
    void BusyCheckStop();
    void slot_CloseMWChart();
    void slot_SetSymbol(int id_base, int id_symbol, QDateTime date);
    void slot_ChartOCHLNow(int reqId, int resCode, QString data, QDateTime loadDate,
                           qint64 loadTradeId);
    void slot_TradeStreamConnectState();
    void slot_SetNormalSize();
    void slot_SetupLine(QUuid pUuid);
    void slot_ReqNextDay();
    void on_plotHoverLeaveEvent();
    void on_TickerInfoReady(int reqId);

    void slot_SystemResume() override;
    void slot_NewTrade(TradeInfo trade) override;
    void slot_UserDataRep(int, QString, int, int) override {}
    void slot_ExchConnChanged() override;
    void slot_UpdateData() override;
    void slot_UserSelfParamReady(QString name, int reqId, QString data) override;
    void slot_UpdateGroupParamList(QString) override {}
    void slot_UserGroupParamReady(QString, QString, int, int, QString) override {}
    void slot_ReloadMarketData(int id) override;
    void slot_SymbolContrChanged(int, int) override {}
    void slot_ChartDataReady(int reqId, QString data, int resultCode) override;
    void slot_SimilatorStart() override;
    void slot_SimilatorStop() override { clearData(); }
    void slot_LineChanged(const LineItem &pLine, UpdateKind kind) override;
    void adjustColSize(QString = QString()) override {}
    void propDialogRes(QString pDialog, TnBaseProp::DialogRes pRes) override;
    void loadingCancel() override { clearData(); }
    void setSymbolId(int) override {}

private:
    void requestDay();
    void pasteLines();
    // The view after a load step: normal size and the fit-to-data mode off.
    void resetView();
    void updateAxisMargins();
    // The price range holding the bars in view with the last price in its middle third;
    // a user-zoomed range keeps its size.
    void followLastPrice();
    void repaint();
    double tickRounded(double price) const;
    bool lineStepReady() const;
};

#endif // MWCHART_H
