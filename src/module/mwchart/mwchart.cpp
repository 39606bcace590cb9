/*
 * Controls a chart window that shows one instrument at a time for an owning Market Watch. The
 * constructor may ask the hub for saved settings, qmlInit builds the axes and the plot inside the
 * QML item, and applyProperties restores the window record. slot_SetSymbol chooses the instrument,
 * waiting for its details if needed, and then calls loadChart. reqId and pendingRequests tell what
 * is still outstanding, and BusyCheckStop does nothing while either is set. prop holds the choices
 * to be saved and data the live ones, so the two are copied back and forth.
 */
#include "module/mwchart/mwchart.h"

#include "chart/plot/dateaxis.h"
#include "chart/plot/dateaxisticker.h"
#include "chart/overlays/linelist.h"
#include "chart/plot/mwchartplot.h"
#include "chart/plot/priceaxis.h"
#include "chart/plot/priceaxisticker.h"
#include "hub/tndata.h"
#include "market/symbolinfoitem.h"
#include "module/marketwatch/marketwatch.h"
#include "qcustomplot/qcaxisrect.h"
#include "qcustomplot/qllineplotitem.h"

#include <QLoggingCategory>
#include <QQuickWindow>

Q_LOGGING_CATEGORY(lcMWChart, "tarnex.mwchart")

MWChart::MWChart(TnData *hub, const QString &objName, bool isLayout)
    : TnBaseWin(hub, objName, QStringLiteral("M/W Chart"), QStringLiteral("MWC"), isLayout),
      settings(this),
      data(hub)
{
    className = QStringLiteral("MWChart");
    notInLayout = true;
    menuSymbolLookup = false;
    menuStopLocalAlerts = false;
    menuUserLine = true;
    // Queued, so the slot runs from the event loop after the emitting code has returned, not
    // inside it.
    connect(this, &MWChart::sig_ReqNextDay, this, &MWChart::slot_ReqNextDay, Qt::QueuedConnection);
    if (hub) {
        connect(hub, &TnData::sig_ChartOCHLNow, this, &MWChart::slot_ChartOCHLNow);
        connect(hub, &TnData::sig_TradeStreamConnectState, this,
                &MWChart::slot_TradeStreamConnectState);
        connect(hub, &TnData::sig_TickerInfoReady, this, &MWChart::on_TickerInfoReady);
    }
    settings.scaleFactor = 1.0;
    settings.createMWChartProp();
    data.chartType = TnQmlType::MarketWatch;
    data.timeFrame = prop.tf;
    data.deltaType = prop.deltaType;
    data.lineType = prop.lineType;
    // A chart from a layout takes its settings from the window record instead. A nonzero id is
    // remembered so that slot_UserSelfParamReady can recognise the answer.
    if (!isLayout && hub) {
        int id = 0;
        hub->loadUserSelfParam(settingsName(), &id, &settings);
        if (id != 0)
            pendingRequests.insert(id);
    }
}

MWChart::~MWChart()
{
    if (hub && !TnData::appClosing) {
        if (reqId != 0)
            hub->cancelRequest(reqId);
        if (idSymbol != 0)
            hub->UnRezEdoruStream(idSymbol, objName);
    }
}

// ---- View ----

void MWChart::qmlInit()
{
    slot_UpdateTime();
    if (!qmlWin)
        return;
    plotItem = qmlWin->findChild<QlLinePlotItem *>(QStringLiteral("plot"));
    if (!plotItem && qmlWin->contentItem())
        plotItem = qmlWin->contentItem()->findChild<QlLinePlotItem *>(QStringLiteral("plot"));
    if (!plotItem)
        return;
    connect(plotItem, &QlLinePlotItem::sig_hoverLeaveEvent, this, &MWChart::on_plotHoverLeaveEvent);

    QCPAxisRect *rect = plotItem->axisRect(0);
    // The default axes make way for the chart's own two. axes() returns a list of its own, so
    // removing axes does not disturb the loop.
    for (QCPAxis *axis : rect->axes())
        rect->removeAxis(axis);
    priceAxis = new PriceAxis(plotItem, QCPAxis::atRight, &settings, &data, hub, nullptr);
    // QCustomPlot takes tickers as shared pointers; the member keeps a reference beside the one
    // held by the axis.
    priceTicker.reset(new PriceAxisTicker(priceAxis));
    priceAxis->setTicker(priceTicker);
    rect->addAxis(QCPAxis::atRight, priceAxis);
    timeAxis = new DateAxis(plotItem, QCPAxis::atBottom, &settings, &data, hub);
    dateTicker.reset(new DateAxisTicker(timeAxis));
    timeAxis->setTicker(dateTicker);
    rect->addAxis(QCPAxis::atBottom, timeAxis);
    // All margins start at 0, and then just the bottom one is computed from its axis, so the plot
    // reaches the other three edges.
    rect->setMargins(QMargins(0, 0, 0, 0));
    rect->setAutoMargins(QCP::msBottom);

    plot = new MWChartPlot(timeAxis, priceAxis, &data, plotItem, &settings, hub);
    plot->histMode = prop.vHist;
    // Stays set until BusyCheckStop finds nothing outstanding; clearData sets it again.
    plot->viewPending = true;
    connect(plot, &TnPlottable::sig_SetNormalSize, this, &MWChart::slot_SetNormalSize);
    connect(plot, &TnPlottable::sig_SetupLine, this, &MWChart::slot_SetupLine);
    applyStyle();
    // The settings request sent by the constructor may still be open when the view is built.
    if (!pendingRequests.isEmpty())
        StartBusy(false, 100);
}

void MWChart::onQmlDestroyed()
{
    if (hub) {
        if (reqId != 0)
            hub->cancelRequest(reqId);
        // Zeroed so that the destructor does not cancel the same request again.
        reqId = 0;
        if (idSymbol != 0)
            hub->UnRezEdoruStream(idSymbol, objName);
        // The Market Watch keeps the record for its next chart: place, size and choices.
        if (auto *owner = qobject_cast<MarketWatch *>(hub->winCtrlByObjName(ownerName)))
            owner->saveMWChartLayout(this);
    }
    // These belong to the view that is gone; later calls such as repaint or timeShift test them
    // for null.
    plotItem = nullptr;
    plot = nullptr;
    priceAxis = nullptr;
    timeAxis = nullptr;
    emit sig_ClosedChart();
}

void MWChart::slot_CloseMWChart()
{
    if (hub)
        hub->closeRequestReplay(this);
}

void MWChart::updateSymbolTexts()
{
    if (!symbol)
        return;
    updateTitle(symbol->getName(idSymbol, false), QString(), 0);
    setSymbolText(symbol->getFullName(idSymbol, false) + QLatin1Char(' ') + symbol->fullName);
}

// ---- Control panel ----

void MWChart::setPeriod(QString val)
{
    prop.period = val;
    // While no chart is applied the choice is just kept in prop, and no load starts from here.
    if (applied)
        loadChart();
}

void MWChart::setTF(int val)
{
    prop.tf = val;
    if (applied)
        loadChart();
}

void MWChart::setVHist(QString val)
{
    prop.vHist = val;
    if (plot) {
        plot->histMode = val;
        repaint();
    }
}

void MWChart::setLineType(int val)
{
    data.lineType = val;
    prop.lineType = val;
}

void MWChart::setDeltaType(int val)
{
    // Both copies are compared, because one may already hold the value while the other does not;
    // when both match, the signal and the replot are spared.
    if (data.deltaType == val && prop.deltaType == val)
        return;
    prop.deltaType = val;
    data.deltaType = val;
    emit deltaTypeChanged();
    if (plotItem)
        plotItem->replot();
}

void MWChart::restoreControls()
{
    setCtrlVal(QStringLiteral("cbLine"), prop.lineType);
    setCtrlValStr(QStringLiteral("cbPeriod"), prop.period);
    setCtrlVal(QStringLiteral("cbTF"), prop.tf);
    setCtrlValStr(QStringLiteral("cbVHist"), prop.vHist);
    // Mirrors the copying in saveLayout, which goes from data to prop; a field added to one side
    // is needed on the other.
    data.lineType = prop.lineType;
    data.deltaType = prop.deltaType;
    data.userSizeX = prop.userSizeX;
    data.userSizeY = prop.userSizeY;
    data.viewSizeX = prop.viewSizeX;
    data.viewSizeY = prop.viewSizeY;
    if (plot)
        plot->histMode = prop.vHist;
}

// ---- Instrument ----

void MWChart::slot_SetSymbol(int id_base, int id_symbol, QDateTime date)
{
    int detailsReq = 0;
    SymbolInfoItem *sym = hub ? hub->getSymbolInfo(id_base, &detailsReq) : nullptr;
    // Ends any earlier wait, so a late answer for a previous choice is ignored by
    // on_TickerInfoReady.
    waitDetailsReqId = 0;
    if (!sym || detailsReq != 0) {
        // Leaves the shown instrument's stream before it is forgotten.
        clearData();
        symbol = nullptr;
        idSymbol = 0;
        // Shown once its details arrive, unless another instrument comes first.
        if (sym) {
            waitDetailsReqId = detailsReq;
            waitBaseId = id_base;
            waitSymbolId = id_symbol;
            waitDate = date;
        }
        return;
    }
    // Choosing the same id again does not release its stream; a different id releases the old one
    // before idSymbol is overwritten.
    if (idSymbol != 0 && idSymbol != id_symbol && hub)
        hub->UnRezEdoruStream(idSymbol, objName);
    symbol = sym;
    idSymbol = id_symbol;
    showTime = date;
    // The lines go by the id of the details item, while the stream and the texts go by id_symbol.
    initLineList(data.lineList, sym->id);
    updateSymbolTexts();
    loadChart();
}

void MWChart::on_TickerInfoReady(int id)
{
    // The test for 0 keeps an idle chart from matching an answer with id 0.
    if (waitDetailsReqId == 0 || id != waitDetailsReqId)
        return;
    waitDetailsReqId = 0;
    // Runs the whole choice again; should the hub name another request, the chart waits for that
    // one in turn.
    slot_SetSymbol(waitBaseId, waitSymbolId, waitDate);
}

int MWChart::timeShift()
{
    // Not a plain getter: calling it also blinks the alert lines of an applied chart.
    if (applied && plot)
        plot->blinkAlertLines();
    return symbol ? symbol->utcOffset : 0;
}

// ---- Saved state ----

void MWChart::saveLayout(TnLayoutData *rec)
{
    prop.lineType = data.lineType;
    prop.deltaType = data.deltaType;
    prop.userSizeX = data.userSizeX;
    prop.userSizeY = data.userSizeY;
    prop.viewSizeX = data.viewSizeX;
    prop.viewSizeY = data.viewSizeY;
    rec->prop = QString::fromUtf8(prop.toJson());
    // Default settings are not written; applyProperties takes an empty obj1 as nothing to restore.
    if (!settings.isDefault)
        rec->obj1 = QString::fromUtf8(settings.toJson());
}

void MWChart::applyProperties()
{
    // The window record takes precedence: once its id is forgotten, a late settings answer is
    // dropped by slot_UserSelfParamReady.
    pendingRequests.clear();
    if (!layoutData.obj1.isEmpty()) {
        if (settings.fromJson(layoutData.obj1.toUtf8()))
            applyStyle();
        else
            qCWarning(lcMWChart) << "Unreadable chart settings in the window record";
    }
    if (!layoutData.prop.isEmpty()) {
        if (!prop.fromJson(layoutData.prop.toUtf8()))
            qCWarning(lcMWChart) << "Unreadable chart state in the window record";
        // Runs even after a failed parse, so controls, data and plot agree with whatever prop
        // holds.
        restoreControls();
    }
    layoutData.clearObjects();
    BusyCheckStop();
}

void MWChart::slot_UserSelfParamReady(QString name, int id, QString text)
{
    if (!qmlWin || !pendingRequests.contains(id))
        return;
    pendingRequests.remove(id);
    if (name == settingsName()) {
        // An empty text leaves the current settings as they are, and the style is applied in
        // either case.
        if (!text.isEmpty() && !TnBaseJSON::unpack(settings, text.toLatin1()))
            qCWarning(lcMWChart) << "Unreadable saved chart settings";
        applyStyle();
    }
    BusyCheckStop();
}

void MWChart::propDialogRes(QString pDialog, TnBaseProp::DialogRes pRes)
{
    if (pDialog != QLatin1String("module_settings") || !qmlWin || pRes == TnBaseProp::CloseRes)
        return;
    if (hub)
        hub->saveUserSelfParam(settingsName(),
                               pRes == TnBaseProp::RestoreDefaultRes ? nullptr : &settings, true);
    applyStyle();
}

void MWChart::scaleFactorChanged()
{
    settings.scaleFactor = scaleFactor;
    // The new scale is stored first, then settings still at their defaults are rebuilt; doing so
    // for changed settings would discard the user's choices.
    if (settings.isDefault)
        settings.restoreDefault();
    applyStyle();
}

// ---- Finish ----

void MWChart::BusyCheckStop()
{
    if (reqId != 0 || !pendingRequests.isEmpty())
        return;
    if (plot)
        plot->viewPending = false;
    StopBusy();
}

void MWChart::clearData()
{
    // With this false, a change of period or time frame no longer starts a load.
    applied = false;
    repaintPending = false;
    lastPriceMoved = false;
    if (hub) {
        if (reqId != 0)
            hub->cancelRequest(reqId);
        // idSymbol is needed here and is not reset; slot_SetSymbol zeroes it after this call.
        if (idSymbol != 0)
            hub->UnRezEdoruStream(idSymbol, objName);
    }
    reqId = 0;
    data.reset();
    tradeBuffer.clear();
    // clear() keeps the allocated capacity, and squeeze() gives it back.
    tradeBuffer.squeeze();
    if (hasPlot()) {
        plot->viewPending = true;
        plot->hideCrosshair(true);
        data.editedLine = LineItem();
        // The old ranges belong to the data just dropped, so both axes get a neutral 0 to 1 before
        // the empty plot is drawn.
        timeAxis->setRange(QCPRange(0, 1));
        priceAxis->setRange(QCPRange(0, 1));
        plotItem->replot();
    }
    StopBusy();
}

void MWChart::repaint()
{
    if (plotItem)
        plotItem->replot();
}
