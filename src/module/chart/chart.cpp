// The chart window: construction, settings groups, the plot set-up, style and scale,
// clearing and teardown. History loading is in chartload.cpp.
#include "module/chart/chart.h"

#include "chart/plot/dateaxis.h"
#include "chart/plot/dateaxisticker.h"
#include "chart/plot/leftaxisticker.h"
#include "chart/plot/priceaxis.h"
#include "chart/plot/priceaxisticker.h"
#include "qcustomplot/qcaxisrect.h"
#include "market/symbolinfoitem.h"
#include "hub/tndata.h"
#include "models/tnidnamemodel.h"
#include "app/tnutils.h"

#include <QLoggingCategory>
#include <QMutexLocker>
#include <QQuickWindow>

Q_LOGGING_CATEGORY(lcChart, "tarnex.chart")

namespace {

// Also the prefix of the saved settings' names: the group "_stCot" is requested as "Chart_stCot",
// and the reply slot strips the prefix again.
const QString kType = QStringLiteral("Chart");
const QString kClassicProfile = QStringLiteral("_stClassicProfile");
constexpr int kComboRows = 11;

} // namespace

// The position of a name here selects the entry of the array in settingsTarget, so a group must be
// added, moved or removed in both places alike.
const QStringList &Chart::settingsSuffixes()
{
    static const QStringList names = {
            QStringLiteral("_options"),         QStringLiteral("_optionsTrading"),
            QStringLiteral("_tf2Settings"),     QStringLiteral("_stBarComplete"),
            QStringLiteral("_stTpoVol"),        QStringLiteral("_stBarSize"),
            QStringLiteral("_stCot"),           QStringLiteral("_stTWap"),
            QStringLiteral("_stVWap"),          QStringLiteral("_stHeatmap"),
            QStringLiteral("_stUnfinishedAuction"), QStringLiteral("_classicSym"),
            QStringLiteral("_stTDSequential"),  QStringLiteral("_stWilliamsFractals"),
            QStringLiteral("_stMovingAverage"), kClassicProfile};
    return names;
}

// The name index is the same for all windows and is built once, while the array points at this
// window's own members and is built per call. "_stCot" has index 6, which is doc.stCot; an unknown
// suffix gives a null pointer that callers must test.
TnBaseJSON *Chart::settingsTarget(const QString &suffix)
{
    static const QHash<QString, int> index = [] {
        QHash<QString, int> h;
        for (int i = 0; i < settingsSuffixes().size(); ++i)
            h.insert(settingsSuffixes().at(i), i);
        return h;
    }();
    TnBaseJSON *targets[] = {&p_Settings,         &p_TradingSettings,
                             &doc.tf2Settings,    &doc.stBarComplete,
                             &doc.stTpoVol,       &doc.stBarSize,
                             &doc.stCot,          &doc.stTWap,
                             &doc.vwap,           &doc.stHeatmap,
                             &doc.stUnfinishedAuction, &doc.classicSym,
                             &doc.stTDSequential, &doc.stWilliamsFractals,
                             &doc.stMovingAverage, &doc.stClassicProfile};
    const int i = index.value(suffix, -1);
    return i < 0 ? nullptr : targets[i];
}

Chart::Chart(TnData *hub, const QString &objName, bool isLayout)
    : TnBaseWin(hub, objName, kType, QString(), isLayout),
      contracts(this),
      contracts2(this),
      lineSetup(this),
      contrSpec(this),
      slaveList(this),
      orderBracket(this),
      addBracket(this),
      doc(hub)
{
    className = kType;
    menuIndependentMode = true;
    menuMarketReplay = true;
    menuCloneWindow = false;
    menuDesktop = false;
    menuUserLine = false;
    menuStopLocalAlerts = false;
    menuSymbolLookup = false;
    menuHideCtrlPanel = false;

    // Jobs emit from pool threads: always queued, and checked against the live id.
    connect(this, &Chart::sig_LoadJob, this, &Chart::slot_LoadJob, Qt::QueuedConnection);
    connect(this, &Chart::sig_LoadComboJob, this, &Chart::slot_LoadComboJob,
            Qt::QueuedConnection);
    // Without a hub the window is still built with its default settings, but it gets no signals
    // and requests nothing.
    if (hub) {
        connect(hub, &TnData::sig_AccountListChanged, this, &Chart::slot_AccountListChanged);
        connect(hub, &TnData::sig_NewDoM, this, &Chart::slot_NewDoM);
        connect(hub, &TnData::sig_TradeStreamConnectState, this,
                &Chart::slot_TradeStreamConnectState);
        connect(hub, &TnData::sig_DoMPropChanged, this, &Chart::slot_DoMPropChanged);
        connect(hub, &TnData::sig_NewSession, this, &Chart::slot_NewSession);
        connect(hub, &TnData::sig_SaveAllSnap, this, &Chart::slot_SaveAllSnap);
        connect(hub, &TnData::sig_hotkey_chart, this, &Chart::SetupHotkey);
        if (hub->trading) {
            connect(hub->trading, &TnTrading::updateOrder, this, &Chart::onUpdateOrder);
            connect(hub->trading, &TnTrading::updateAccPos, this, &Chart::onUpdateAccPos);
            connect(hub->trading, &TnTrading::updateAccState, this, &Chart::onUpdateAccState);
            connect(hub->trading, &TnTrading::newDeal, this, &Chart::onNewDeal);
            connect(hub->trading, &TnTrading::sig_Connected, this,
                    &Chart::slot_TradeLinkConnected);
            connect(hub->trading, &TnTrading::sig_MasterSlave, this, &Chart::slot_MasterSlave);
        }
    }

    doc.initDefaults();
    resetLoadState();

    p_Settings.createChartProp();
    // While a group is marked as default, scaleFactorChanged rebuilds its values for the new
    // scale.
    p_Settings.isDefault = true;
    p_TradingSettings.createChartTradingSettings();
    p_TradingSettings.isDefault = true;
    // Every settings group has its schema before the saved texts are asked for.
    lastPriceKeys = chartLastPriceKeys();
    clusterKeys = chartClusterKeys();
    barTickKeys = chartBarTickKeys();
    doc.defineSettingsGroups();

    fillComboRows();
    requestSettings();
}

Chart::~Chart()
{
    // Every job this window started has returned before any member goes.
    jobs.finish();
    // Locking and unlocking at once only waits until a thread that holds the mutex lets go; the
    // rest of the teardown runs without the lock.
    QMutexLocker lock(&chartMutex);
    lock.unlock();
    if (hub && !TnData::appClosing && symbol && doc.idSymbol != 0)
        hub->UnRezEdoruStream(doc.idSymbol, objName);
    if (hasPlot()) {
        // The view outlives the window: the painter and the axes read the window's members.
        plotItem->removePlottable(plot);
        // The painter was built on the time and right axes, so it is removed before them.
        QCPAxisRect *rect = plotItem->axisRect(0);
        for (QCPAxis *axis : {static_cast<QCPAxis *>(leftAxis), static_cast<QCPAxis *>(timeAxis),
                              static_cast<QCPAxis *>(rightAxis)})
            rect->removeAxis(axis);
    }
    plot = nullptr;
}

void Chart::fillComboRows()
{
    const TnIdNameModel *colors = hub ? hub->colorDialogModel : nullptr;
    doc.comboList.rows.clear();
    for (int k = 0; k < kComboRows; ++k) {
        ComboBarItem row;
        row.state = 1;
        // Row k takes colour entry k + 1, so entry 0 is never used. With 5 entries, rows 0 to 3
        // get entries 1 to 4 and the other seven keep their default colour.
        if (colors && k + 1 < colors->rows.size())
            row.color = TnUtils::StrToColor(colors->rows.at(k + 1).name);
        doc.comboList.rows.append(row);
    }
}

void Chart::requestSettings()
{
    if (!hub)
        return;
    for (const QString &suffix : settingsSuffixes()) {
        // With isLayout set, only the classic profile is requested here.
        if (isLayout && suffix != kClassicProfile)
            continue;
        int reqId = 0;
        // The hub fills in the request id. It is kept so that slot_UserSelfParamReady can tell
        // this window's replies from others; 0 means there is no reply to wait for.
        hub->loadUserSelfParam(kType + suffix, &reqId, settingsTarget(suffix));
        if (reqId != 0)
            pendingRequests.insert(reqId);
    }
    if (!pendingRequests.isEmpty())
        StartBusy(false, 100);
}

// ---- Settings replies ----

void Chart::slot_UserSelfParamReady(QString name, int reqId, QString data)
{
    // A reply whose id is not awaited here is dropped, which also means a second reply to the same
    // request has no effect.
    if (!pendingRequests.contains(reqId) || !name.startsWith(kType))
        return;
    pendingRequests.remove(reqId);
    const QString suffix = name.mid(kType.size());
    TnBaseJSON *target = settingsTarget(suffix);
    if (!target)
        return;
    // An empty or damaged text leaves the group as it was.
    if (!data.isEmpty())
        TnBaseJSON::unpack(*target, data.toLatin1());
    // These two groups need action at once because the plot or the QML controls hold copies of
    // their values; the other groups are only unpacked into place.
    if (suffix == QLatin1String("_options")) {
        applyPlotStyle();
    } else if (suffix == QLatin1String("_optionsTrading")) {
        callQml("updateTradingProperty");
        if (p_TradingSettings.indexOfKey(QStringLiteral("PosSideChart")) >= 0
            && p_TradingSettings.getBool(QStringLiteral("PosSideChart")))
            repaintPending = true;
    }
    // The busy state is shared with the history load, so the last settings reply may end it only
    // when no history is pending and the view exists.
    if (pendingRequests.isEmpty() && !historyPending && qmlWin)
        BusyCheckStop();
}

// ---- QML set-up ----

void Chart::qmlInit()
{
    slot_UpdateTime();
    // Settings that arrived before the view existed reach the plot here, because setupPlot ends
    // with applyPlotStyle.
    setupPlot();
    SetupHotkey();
    callQml("updateTradingProperty");
    if (hub && hub->trading && !hub->trading->sizeHist.rows.isEmpty())
        setCtrlValue(QStringLiteral("spLots"), hub->trading->sizeHist.rows.first().id);
    // The settings were asked for before the view existed.
    if (!pendingRequests.isEmpty())
        StartBusy(false, 100);
}

void Chart::setupPlot()
{
    if (!qmlWin)
        return;
    // The item may hang below the window's content item instead of the window itself in the object
    // tree, hence the second search. If both fail, no axes or painter are made.
    plotItem = qmlWin->findChild<QlLinePlotItem *>(QStringLiteral("plot"));
    if (!plotItem && qmlWin->contentItem())
        plotItem = qmlWin->contentItem()->findChild<QlLinePlotItem *>(QStringLiteral("plot"));
    if (!plotItem)
        return;
    plotItem->showDrawTools = true;
    connect(plotItem, &QlLinePlotItem::sig_hoverLeaveEvent, this, &Chart::on_plotHoverLeaveEvent);
    connect(plotItem, &QlLinePlotItem::sig_hoverMoveEvent, this, &Chart::on_plotHoverMoveEvent);

    QCPAxisRect *rect = plotItem->axisRect(0);
    // axes() returns a list of its own, so removing axes from the rect does not disturb the loop.
    // The default axes make way for the chart's own.
    for (QCPAxis *axis : rect->axes())
        rect->removeAxis(axis);

    rightAxis = new PriceAxis(plotItem, QCPAxis::atRight, &p_Settings, &doc, hub,
                              &p_TradingSettings);
    priceTicker.reset(new PriceAxisTicker(rightAxis));
    rightAxis->setTicker(priceTicker);
    rect->addAxis(QCPAxis::atRight, rightAxis);

    timeAxis = new DateAxis(plotItem, QCPAxis::atBottom, &p_Settings, &doc, hub);
    dateTicker.reset(new DateAxisTicker(timeAxis));
    timeAxis->setTicker(dateTicker);
    rect->addAxis(QCPAxis::atBottom, timeAxis);

    leftAxis = new PriceAxis(plotItem, QCPAxis::atLeft, &p_Settings, &doc, hub, nullptr);
    // The left ticker is built on the right axis's ticker, so the right axis has to be set up
    // first.
    leftTicker.reset(new LeftAxisTicker(priceTicker));
    leftAxis->setTicker(leftTicker);
    leftAxis->setVisible(false);
    // The left axis copies the price range only while it is visible. A hidden one keeps its old
    // range, and after being shown it catches up at the right axis's next range change.
    connect(rightAxis, qOverload<const QCPRange &>(&QCPAxis::rangeChanged), this,
            [this](const QCPRange &range) {
                if (leftAxis && leftAxis->visible())
                    leftAxis->setRange(range);
            });
    rect->addAxis(QCPAxis::atLeft, leftAxis);

    rect->setMargins(QMargins(0, 0, 0, 0));
    // Only the bottom margin is computed from the axis; the other sides keep what is set
    // explicitly.
    rect->setAutoMargins(QCP::msBottom);

    plot = new ChartPlot(timeAxis, rightAxis, &doc, plotItem, &p_Settings, hub,
                         &p_TradingSettings, this);
    connect(plot, &TnPlottable::sig_SetNormalSize, this, &Chart::slot_SetNormalSize);
    connect(plot, &TnPlottable::sig_SetupLine, this, &Chart::slot_SetupLine);
    connect(plot, &TnPlottable::sig_MousePlotRightUp, this, &Chart::slot_MousePlotRightUp);
    connect(plot, &TnPlottable::sig_MousePlotClick, this, &Chart::slot_MousePlotClick);
    connect(plot, &TnPlottable::sig_ViewDrawToolChanged, this, &Chart::viewDrawToolChanged);
    // This comes last because styling uses the painter, all three axes and both ticker caches.
    applyPlotStyle();
}

void Chart::setViewDrawTool(bool val)
{
    // Leaving when nothing changes keeps the change signal from firing again when QML writes back
    // the value it has just read.
    if (!plotItem || plotItem->drawToolsOn == val)
        return;
    plotItem->drawToolsOn = val;
    emit viewDrawToolChanged();
    plotItem->update();
}

// ---- Style and scale ----

void Chart::applyPlotStyle()
{
    // The document's values are set even without a plot, since setupPlot calls this method again
    // once there is one. Everything after the hasPlot test touches view objects.
    doc.barWidth = p_Settings.getInt(QStringLiteral("BarWidth"));
    doc.chartRightMargin = p_Settings.getInt(QStringLiteral("ChartRightMargin"));
    doc.resetVisibleIndexRange();
    doc.lastPriceLabel = p_Settings.getBool(QStringLiteral("LastPriceLabel"));
    doc.lastPriceLine = p_Settings.getBool(QStringLiteral("LastPriceLine"));
    doc.showFlowBuySell = p_Settings.getBool(QStringLiteral("ShowFlowBuySell"));
    doc.lastPriceLabelSide =
            p_Settings.getString(QStringLiteral("LastPriceLabelPos")) == QLatin1String("S");
    if (!hasPlot())
        return;
    callQml("updateTradingProperty");
    plot->setBackgroundColors(p_Settings.getColor(QStringLiteral("Background1Color")),
                              p_Settings.getColor(QStringLiteral("Background2Color")),
                              p_Settings.getColor(QStringLiteral("AxisColor")));
    plot->setRulerColors(p_Settings.getColor(QStringLiteral("QuickRuler")),
                         p_Settings.getColor(QStringLiteral("QuickRulerText")));
    plot->setUserLineColors(p_Settings.getColor(QStringLiteral("UserLineBack")),
                            p_Settings.getColor(QStringLiteral("UserLineText")));
    plot->setScaleFactor(scaleFactor, devicePixelRatio);
    plot->drawTool.updateHandleSize();
    leftAxis->setScaleFactor(scaleFactor, devicePixelRatio);
    const QColor priceText = p_Settings.getColor(QStringLiteral("PriceAxisTextColor"));
    rightAxis->setTickLabelColor(priceText);
    leftAxis->setTickLabelColor(priceText);
    timeAxis->setTickLabelColor(p_Settings.getColor(QStringLiteral("DateAxisTextColor")));
    const QColor border = p_Settings.getColor(QStringLiteral("ChartBorderColor"));
    plot->setBorderColor(border);
    // In Qt a pen of width 0 is cosmetic: it stays one pixel wide under any transformation.
    const QPen basePen(border, 0);
    for (TnAxis *axis : {static_cast<TnAxis *>(rightAxis), static_cast<TnAxis *>(timeAxis),
                         static_cast<TnAxis *>(leftAxis)}) {
        axis->setBasePen(basePen);
        axis->setFontSize(p_Settings.getInt(QStringLiteral("AxisFontSize")));
    }
    // The caches are dropped after the new fonts are set and before the replot, so that ticks made
    // under the old settings are not reused.
    dateTicker->resetCache();
    priceTicker->resetCache();
    updateAxisMargins();
    // The view is moved only for a loaded, live chart that follows its last bar; in other cases a
    // restyle leaves the user's position alone.
    if (applied && live && plotItem->followLastBar) {
        plot->slot_ChartCtrl(CcAutoScroll);
        // Centred on the last price, the bars' highs or lows could leave the view.
        followLastPrice();
    }
    plotItem->replot();
}

void Chart::scaleFactorChanged()
{
    if (!qmlWin)
        return;
    // The new scale has to be stored before restoreDefault rebuilds the group. A group no longer
    // marked as default is not rebuilt, so the user's values stay.
    p_Settings.scaleFactor = scaleFactor;
    if (p_Settings.isDefault)
        p_Settings.restoreDefault();
    applyPlotStyle();
    p_TradingSettings.scaleFactor = scaleFactor;
    if (p_TradingSettings.isDefault)
        p_TradingSettings.restoreDefault();
    // applyPlotStyle may already have made this call, but the trading settings have been rescaled
    // since then, so QML must read them again.
    callQml("updateTradingProperty");
}

int Chart::timeShift()
{
    // This is more than a query: each call on a loaded chart also advances the blinking of the
    // alert lines. Without a symbol the shift is 0.
    if (applied && plot)
        plot->blinkAlertLines();
    return symbol ? symbol->utcOffset : 0;
}

// ---- Clearing ----

void Chart::cancelRequests()
{
    // The streams are released while the document still holds the symbol ids, so this must run
    // before doc.reset().
    if (hub && doc.idSymbol != 0)
        hub->UnRezEdoruStream(doc.idSymbol, objName);
    if (hub && secondInUse && doc.idSym2 != 0)
        hub->UnRezEdoruStream(doc.idSym2, objName);
    clearPendingUpdate();
    // Each id is set to 0 even without a hub, so no old id is left to match a late reply or to be
    // cancelled twice.
    for (int *id : {&histReqId, &accTradesReqId, &domHistReqId}) {
        if (*id != 0 && hub)
            hub->cancelRequest(*id);
        *id = 0;
    }
    for (HorzHistItem &row : doc.hhist.rows) {
        if (row.reqId != 0 && hub)
            hub->cancelRequest(row.reqId);
        row.reqId = 0;
    }
    for (ComboBarItem &row : doc.comboList.rows) {
        for (qint32 *id : {&row.barsRequestId, &row.profileRequestId}) {
            if (*id != 0 && hub)
                hub->cancelRequest(*id);
            *id = 0;
        }
        // Only the loaded levels go; the row keeps its state and colour for the next load.
        row.levels.clear();
    }
}

void Chart::resetLoadState()
{
    todayPending = historyPending = thirdPhase = false;
    secondTodayPending = secondPhase = secondInUse = false;
    phasesLeft = expectedReplies = phase = 0;
    firstDay = lastDay = currentDay = QDate();
    accTradesSessionStart = QDateTime();
    reversalStart = -1;
    reversalSeam = ClusterChartItem();
    repaintPending = tradeListRefresh = tradeListRefresh2 = false;
    // NaN marks a price not yet received and -1 a counter not yet started, since 0 could pass for
    // a real value.
    livePrice = livePrice2 = NaN;
    liveCounter = liveCounter2 = -1;
    resetLiveState();
}

void Chart::clearData()
{
    // Requests are cancelled before the mutex is taken, so these hub calls are not made with it
    // held. The lock then lasts to the end of the method, through the reset of the document and
    // the replots.
    cancelRequests();
    QMutexLocker lock(&chartMutex);
    // A parse job still queued for the old load finds the document no longer its own.
    ++loadGeneration;
    clearOrderRows();
    doc.deals.clear();
    doc.comboLoadsPending = 0;
    doc.maxComboValue = 0;
    comboJobsDone.clear();
    doc.reset();
    resetLoadState();
    if (hasPlot()) {
        plot->viewPending = true;
        plot->hideCrosshair(true);
        doc.visibleIndexFirst = 0;
        doc.visibleIndexCount = 0;
        // An emptied document has no dates or prices to span, so both axes get a placeholder range
        // of 0 to 1. The right axis's signal passes it on to a visible left axis.
        timeAxis->setRange(QCPRange(0, 1));
        rightAxis->setRange(QCPRange(0, 1));
        if (plotItem->drawToolsOn) {
            plotItem->drawToolsOn = false;
        }
        // Sent even when the tools were already off, unlike in setViewDrawTool.
        emit viewDrawToolChanged();
        plotItem->replot();
        plot->drawTool.clearCache();
        plotItem->replot();
    }
    // The cancelled requests will not finish the load, so the loading mark and the busy state are
    // ended here.
    doc.loading = 0;
    StopBusy();
}

void Chart::onQmlDestroyed()
{
    cancelRequests();
    // The view's plot item goes with the view.
    plotItem = nullptr;
    // The pointers are cleared and nothing is deleted, since these objects go with the view. A
    // pointer left set would let the destructor remove parts of a plot that is already gone.
    plot = nullptr;
    rightAxis = leftAxis = nullptr;
    timeAxis = nullptr;
}
