// The trading viewer: hand-over, symbol list, bar loading (history day by day, then
// today), live trades, the finish step and the clearing.
#include "module/tradingviewer/tradingviewer.h"

#include "app/tnutils.h"
#include "qcustomplot/qcaxis.h"
#include "chart/plot/priceaxis.h"
#include "chart/plot/tnaxis.h"
#include "chart/plot/tradingviewerplot.h"
#include "hub/tndata.h"
#include "market/symbolinfoitem.h"
#include "qcustomplot/qllineplotitem.h"
#include "chart/data/tick1secitem.h"
#include "stream/todaychart.h"
#include "tnmessage.h"
#include "tradingmodels/accountitem.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QQuickWindow>

#include <cmath>
#include <limits>

Q_LOGGING_CATEGORY(lcViewer, "tarnex.tradingviewer")

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

double tickRound(double price, double tick)
{
    if (tick == 0 || std::isnan(price))
        return price;
    return std::round(price / tick) * tick;
}

bool samePrice(double a, double b)
{
    return std::fabs(a - b) * 1e12 <= std::min(std::fabs(a), std::fabs(b));
}

} // namespace

TradingViewer::TradingViewer(TnData *hub, const QString &objName, bool isLayout)
    : TnBaseWin(hub, objName, tr("Trading Viewer"), QStringLiteral("TV"), isLayout), data(hub)
{
    className = QStringLiteral("TradingViewer");
    notInLayout = true;
    menuSymbolLookup = false;
    menuStopLocalAlerts = false;
    connect(this, &TradingViewer::sig_ReqNextDay, this, &TradingViewer::slot_ReqNextDay,
            Qt::QueuedConnection);
    prop.scaleFactor = 1.0;
    prop.createTradingViewerProp();
    if (!hub)
        return;
    connect(hub, &TnData::signal_5secTimer, this, &TradingViewer::slot_5secTimer);
    connect(hub, &TnData::sig_TickerInfoReady, this, &TradingViewer::on_TickerInfoReady);
    connect(hub, &TnData::sig_ChartOCHLNow, this, &TradingViewer::slot_ChartOCHLNow);
    if (hub->trading) {
        connect(hub->trading, &TnTrading::newDeal, this, &TradingViewer::onNewDeal);
        connect(hub->trading, &TnTrading::updateAccPos, this, &TradingViewer::onUpdateAccPos);
    }
    int reqId = 0;
    hub->loadUserSelfParam(settingsName(), &reqId, &prop);
    if (reqId != 0)
        pendingRequests.insert(reqId);
    if (!pendingRequests.isEmpty())
        StartBusy(false, 100);
}

TradingViewer::~TradingViewer() = default;

QDateTime TradingViewer::now() const
{
    return hub ? hub->nowUtc() : QDateTime::currentDateTimeUtc();
}

QList<QPair<int, int>> TradingViewer::parseSymbolList(const QString &text)
{
    QList<QPair<int, int>> out;
    for (const QString &part : text.split(QLatin1Char(','))) {
        const QStringList ids = part.split(QLatin1Char(':'));
        if (ids.size() != 2)
            continue;
        bool ok1 = false;
        bool ok2 = false;
        const int instr = ids.at(0).toInt(&ok1, 10);
        const int sid = ids.at(1).toInt(&ok2, 10);
        if (ok1 && ok2)
            out.append({instr, sid});
    }
    return out;
}

// ---- Hand-over ----

void TradingViewer::slot_SetData(QString pObj, QDate from, QDate to, QString pSym, int pAccId,
                                 QString pAccName, bool pIsHist, bool pIsSelf)
{
    if (pObj != objName)
        return;
    clearData();
    pendingDetails.clear();
    symList.clear();
    tradeSym.clear();
    resetCtrlSelect(QStringLiteral("cbSymbol"));
    symbol = nullptr;
    symbolId = 0;

    fromDate = from;
    toDate = to;
    chartEnd = to;
    if (from.daysTo(to) > 93)
        fromDate = to.addMonths(-3);
    const int tf = from.daysTo(to) < 32 ? 60 : 600;
    if (tf != timeFrame)
        setCtrlVal(QStringLiteral("cbTF"), tf);
    // Without a view the combo box cannot carry it.
    if (!qmlWin)
        timeFrame = tf;

    accId = pAccId;
    accName = pAccName;
    isHist = pIsHist;
    isSelf = pIsSelf;
    if (!isSelf && hub && hub->getAccount(accId))
        isSelf = true;
    updateTitle(accName, QString(), 0);
    setSymbolCaption(QString());

    int selected = -1;
    QList<IdNameItem> rows;
    for (const QPair<int, int> &pair : parseSymbolList(pSym)) {
        int reqId = 0;
        SymbolInfoItem *sym = hub ? hub->getSymbolInfo(pair.first, &reqId) : nullptr;
        if (!sym)
            continue;
        IdNameItem row;
        row.id = int(symList.size());
        if (reqId != 0) {
            row.name = sym->symbol;
            pendingDetails.insert(reqId);
        } else {
            row.name = sym->getName(pair.second, false);
            if (selected < 0)
                selected = row.id;
        }
        symList.append(pair);
        rows.append(row);
    }
    tradeSym.setRows(rows);
    if (selected >= 0 && qmlWin)
        setCtrlVal(QStringLiteral("cbSymbol"), selected);
}

void TradingViewer::on_TickerInfoReady(int reqId)
{
    if (!pendingDetails.remove(reqId) || !pendingDetails.isEmpty())
        return;
    if (tradeSym.rowCount() == symList.size()) {
        for (int i = 0; i < symList.size(); ++i) {
            int again = 0;
            SymbolInfoItem *sym = hub->getSymbolInfo(symList.at(i).first, &again);
            if (!sym || again != 0)
                continue;
            tradeSym.rows[i].name = sym->getName(symList.at(i).second, false);
            tradeSym.updateRow(i);
        }
    }
    if (!symList.isEmpty() && !symbol && qmlWin)
        setCtrlVal(QStringLiteral("cbSymbol"), 0);
}

void TradingViewer::slot_CloseTradingViewer()
{
    if (hub && qmlWin)
        hub->closeRequestReplay(qmlWin);
}

void TradingViewer::disableSingleMode()
{
    if (!singleMode)
        return;
    singleMode = false;
    emit sig_ClearTradingViewer(objName);
}

// ---- Selection ----

void TradingViewer::setSymbolCaption(const QString &text)
{
    setSymbolText(text.isEmpty() ? accName : accName + QStringLiteral(" - ") + text);
}

void TradingViewer::setSymbol(int idx)
{
    if (!qmlWin)
        return;
    clearData();
    symbol = nullptr;
    symbolId = 0;
    if (idx < 0 || idx >= symList.size())
        return;
    int reqId = 0;
    SymbolInfoItem *sym = hub->getSymbolInfo(symList.at(idx).first, &reqId);
    if (!sym)
        return;
    symbol = sym;
    symbolId = symList.at(idx).second;
    setSymbolCaption(sym->getFullName(symbolId, false) + QLatin1Char(' ') + sym->fullName);
    loadChart();
    reqHistory();
}

void TradingViewer::setTF(int val)
{
    if (val != 60 && val != 600)
        return;
    timeFrame = val;
    if (applied)
        loadChart();
}

int TradingViewer::timeShift()
{
    return symbol ? symbol->utcOffset : 0;
}

// ---- Loading ----

void TradingViewer::resetChart()
{
    applied = false;
    moreDays = false;
    todayPending = false;
    repaint = false;
    lastPriceChanged = false;
    if (chartReqId != 0 && hub)
        hub->cancelRequest(chartReqId);
    chartReqId = 0;
    if (hub && symbolId != 0)
        hub->UnRezEdoruStream(symbolId, objName);
    data.reset();
    data.instrument = symbol;
    tradeBuffer.clear();
    tradeBuffer.squeeze();
    deals.clearPlacements();
    if (plotItem && plot) {
        data.loading = 1;
        plot->hideCrosshair(true);
        timeAxis->setRangeBounds(0, 1);
        priceAxis->setRangeBounds(0, 1);
        plotItem->replot();
    }
}

void TradingViewer::loadChart()
{
    resetChart();
    if (!qmlWin || !symbol || accId == 0 || symbolId == 0)
        return;
    if (!symbol->isAllow) {
        hub->infoDialogShow(qmlWin, tr("Symbol unavailable"), tr("WARNING"), tr("Close"), 3,
                            int(Qt::WindowModal), false, false);
        return;
    }
    data.todayDataMode = 0;
    data.instrument = symbol;
    data.priceStep = symbol->md;
    data.timeFrame = timeFrame;
    const QDate today = symbolDate();
    bool liveRange = false;
    if (isHist) {
        chartStart = TnData::nextTradingDay(fromDate, symbol);
        chartEnd = TnData::prevTradingDay(toDate, symbol);
        moreDays = chartStart <= chartEnd;
    } else {
        chartEnd = today;
        chartStart = fromDate < toDate ? TnData::nextTradingDay(fromDate, symbol) : today;
        liveRange = true;
        moreDays = chartStart < today;
        data.todayDataMode = hub->todayDataMode(symbol);
        if (data.todayDataMode == 2) {
            liveRange = false;
            if (!moreDays) {
                hub->infoDialogShow(qmlWin, tr("Symbol(%1) unavailable for today").arg(symbol->symbol),
                                    tr("WARNING"), tr("Close"), 3, int(Qt::WindowModal), false,
                                    false);
                return;
            }
        }
    }
    if (moreDays && chartEnd >= today) {
        chartEnd = TnData::prevTradingDay(today.addDays(-1), symbol);
        if (chartEnd < chartStart)
            moreDays = false;
    }
    todayPending = liveRange;
    if (liveRange) {
        applied = true;
        live = true;
        dayCount = 1;
        hub->RezEdoruStream(symbolId, objName, false, symbol, false);
    } else {
        if (!moreDays)
            return;
        applied = true;
        live = false;
        dayCount = 0;
    }
    StartBusy(true, 0);
    if (!moreDays) {
        reqChartOCHLNow();
        return;
    }
    dayCount += int(chartStart.daysTo(chartEnd)) + 1;
    currentDay = chartStart;
    requestDay();
}

void TradingViewer::requestDay()
{
    hub->requestChartData(symbol, symbolId, currentDay, 2, 60, 0, 0, &chartReqId, shortName,
                          objName);
}

void TradingViewer::slot_ReqNextDay()
{
    if (applied && moreDays && chartReqId == 0 && symbol)
        requestDay();
}

int TradingViewer::loadProgress(int dayCount, int daysLeft)
{
    if (dayCount <= 0)
        return 0;
    return ((dayCount - daysLeft) * 100 - 100) / dayCount;
}

void TradingViewer::slot_ChartDataReady(int pReqId, QString text, int resultCode)
{
    if (pReqId != 0 && pReqId == chartReqId) {
        chartReqId = 0;
        if (resultCode != 1) {
            qCWarning(lcViewer) << "Day" << currentDay << "of" << symbolId << "failed, result"
                                << resultCode;
            clearData();
            return;
        }
        data.loadBars(text.toUtf8(), currentDay, timeFrame, symbol, symbol->md);
        // Bars came in between: the painter places the deals again.
        deals.clearPlacements();
        currentDay = TnData::nextTradingDay(currentDay.addDays(1), symbol);
        const int left = int(currentDay.daysTo(chartEnd)) + (live ? 1 : 0);
        SetBusyPropress(loadProgress(dayCount, left));
        if (currentDay <= chartEnd) {
            emit sig_ReqNextDay();
            return;
        }
        moreDays = false;
        if (live) {
            reqChartOCHLNow();
            return;
        }
        fitAfterLoad();
        BusyCheckStop();
        return;
    }
    if (pReqId != 0 && pReqId == dealsReqId) {
        dealsReqId = 0;
        if (resultCode == 1 && loadDealList(text))
            repaint = dealsDirty = barsDirty = true;
        BusyCheckStop();
    }
}

bool TradingViewer::loadDealList(const QString &text)
{
    QList<DealItem> list = deals.list();
    if (!DealModel::loadDeals(list, text, symbol))
        return false;
    const QDate today = symbolDate();
    for (DealItem &d : list) {
        if (d.sideText.isEmpty())
            DealItem::updateText(d, symbol, today);
    }
    deals.resetDeals(list);
    return true;
}

void TradingViewer::fitAfterLoad()
{
    if (data.isEmpty() || !plotItem)
        return;
    slot_SetNormalSize();
    plotItem->normalSizeOn = false;
}

void TradingViewer::reqChartOCHLNow()
{
    TodayChartItem *item = hub->todayChart ? hub->todayChart->items.value(symbolId) : nullptr;
    if (item && item->ready) {
        todayPending = false;
        data.addTicks(item->data, item->data.size(), timeFrame, symbol, symbol->md);
        deals.clearPlacements();
        if (!item->data.isEmpty()) {
            const Tick1secItem &last = item->data.last();
            data.setLastPrice(tickRound(last.price, symbol->md));
            data.lastPriceTime = last.preciseTime.isValid() ? last.preciseTime : last.time;
        } else if (!data.isEmpty()) {
            data.setLastPrice(data.bars.last().close);
            data.lastPriceTime = data.bars.last().time;
        }
        tradeBuffer.clear();
        tradeBuffer.squeeze();
        fitAfterLoad();
        BusyCheckStop();
        return;
    }
    TnMessage m;
    m.setType(TnMessage::ocaChartOCHLNowReq);
    QJsonObject o;
    o.insert(QStringLiteral("bid"), symbol->id);
    o.insert(QStringLiteral("sid"), symbolId);
    o.insert(QStringLiteral("eid"), symbol->idExch);
    m.addString(TnMessage::ocfText, QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact)));
    chartReqId = hub->sendRequest(&m);
}

void TradingViewer::slot_ChartOCHLNow(int reqId, int resCode, const QString &text,
                                      const QDateTime &loadDate, qint64 loadTradeId)
{
    if (reqId == 0 || reqId != chartReqId)
        return;
    chartReqId = 0;
    todayPending = false;
    if (resCode == 1) {
        data.loadBars(text.toUtf8(), symbolDate(), timeFrame, symbol, symbol->md);
        deals.clearPlacements();
        const TradeInfo *lastAdded = nullptr;
        for (const TradeInfo &t : std::as_const(tradeBuffer)) {
            if ((loadDate.isValid() && t.time < loadDate) || t.tradeId <= loadTradeId)
                continue;
            data.addTrade(t, timeFrame, symbol, symbol->md);
            lastAdded = &t;
        }
        if (lastAdded) {
            data.setLastPrice(tickRound(lastAdded->price, symbol->md));
            data.lastPriceTime = lastAdded->time;
        } else if (!data.isEmpty()) {
            data.setLastPrice(data.bars.last().close);
            data.lastPriceTime = data.bars.last().time;
        }
    } else {
        qCWarning(lcViewer) << "Today's bars of" << symbolId << "failed, result" << resCode;
        pollOn = false;
        live = false;
        if (hub && symbolId != 0)
            hub->UnRezEdoruStream(symbolId, objName);
    }
    tradeBuffer.clear();
    tradeBuffer.squeeze();
    fitAfterLoad();
    BusyCheckStop();
}

// ---- Live trades ----

void TradingViewer::slot_NewTrade(TradeInfo trade)
{
    if (!applied || !live || trade.id != symbolId || trade.isHistory || !symbol)
        return;
    if (todayPending) {
        if (tradeBuffer.size() > kMaxBufferedTrades)
            tradeBuffer.remove(0, kDropTrades);
        tradeBuffer.append(trade);
        return;
    }
    const qint64 before = data.count();
    const qint64 at = data.addTrade(trade, timeFrame, symbol, symbol->md);
    const int lots = plot ? plot->positionLots : 0;
    if (at >= 0 && at < data.count() && lots != 0 && data.bars[at].positionSide == 0)
        data.bars[at].positionSide = lots > 0 ? 1 : -1;
    data.lastPriceTime = trade.time;
    const double price = tickRound(trade.price, symbol->md);
    if (std::isnan(data.lastPrice) || !samePrice(price, data.lastPrice)) {
        data.setLastPrice(price);
        repaint = lastPriceChanged = true;
        if (plot && !isSelf && lots != 0 && !std::isnan(plot->positionPrice)) {
            double quote = lots > 0 ? trade.bid : trade.ask;
            if (std::isnan(quote))
                quote = trade.price;
            plot->openPL = openResult(quote, plot->positionPrice, lots, symbol);
        }
    }
    if (data.count() != before) {
        repaint = true;
        deals.clearPlacements();
        if (plotItem && plotItem->followLastBar && timeAxis)
            timeAxis->setRangeBounds(timeAxis->range().lower + 1, timeAxis->range().upper + 1);
    }
}

// ---- Finish and clearing ----

void TradingViewer::BusyCheckStop()
{
    if (chartReqId != 0 || dealsReqId != 0 || resultsReqId != 0 || !pendingRequests.isEmpty())
        return;
    // Between two days the next request is only queued: a reply landing then is not the end.
    if (applied && (moreDays || todayPending))
        return;
    data.loading = 0;
    barsDirty = true;
    slot_5secTimer();
    StopBusy();
}

void TradingViewer::clearData()
{
    pollOn = false;
    resetChart();
    deals.clear();
    cancelTraderRequests();
    dealsDirty = barsDirty = historyDeals = false;
    if (plot)
        resetResults();
    StopBusy();
}

void TradingViewer::resetResults()
{
    plot->closedPL = 0;
    plot->balance = 0;
    plot->fee = 0;
    plot->positionLots = 0;
    plot->positionPrice = kNaN;
    plot->openPL = 0;
}

void TradingViewer::cancelTraderRequests()
{
    for (int *id : {&dealsReqId, &resultsReqId, &pollReqId}) {
        if (*id != 0 && hub)
            hub->cancelRequest(*id);
        *id = 0;
    }
}

void TradingViewer::loadingCancel()
{
    clearData();
    resetCtrlSelect(QStringLiteral("cbSymbol"));
    symbol = nullptr;
    symbolId = 0;
    setSymbolCaption(QString());
}

void TradingViewer::onQmlDestroyed()
{
    if (chartReqId != 0 && hub)
        hub->cancelRequest(chartReqId);
    chartReqId = 0;
    cancelTraderRequests();
    if (hub && symbolId != 0)
        hub->UnRezEdoruStream(symbolId, objName);
    plot = nullptr;
    priceAxis = nullptr;
    timeAxis = nullptr;
    plotItem = nullptr;
    emit sig_ClearTradingViewer(objName);
}

void TradingViewer::slot_SystemResume()
{
    if (applied && live) {
        loadChart();
        reqHistory();
    }
}

void TradingViewer::slot_ExchConnChanged()
{
    if (symbol && applied && live && hub->todayDataMode(symbol) != 0)
        clearData();
}

void TradingViewer::slot_ReloadMarketData(int id)
{
    if (applied && live && id == symbolId)
        loadChart();
}
