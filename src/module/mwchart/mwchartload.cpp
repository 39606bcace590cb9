// The market-watch chart's loading: the period's trading days one request at a time, the
// current bar, the live trades and the repaint on the hub's update timer.
#include "module/mwchart/mwchart.h"

#include "chart/plot/dateaxis.h"
#include "chart/plot/mwchartplot.h"
#include "chart/plot/priceaxis.h"
#include "chart/data/tick1secitem.h"
#include "hub/tndata.h"
#include "market/symbolinfoitem.h"
#include "qcustomplot/qllineplotitem.h"
#include "replay/marketreplay.h"
#include "stream/todaychart.h"
#include "tnmessage.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QQuickWindow>

#include <cmath>

// Loads the chart as a chain of steps tied together by a few members. reqId marks the one awaited
// reply, historyPending says days are still to be fetched, todayIncluded that the current bar is
// still to come, and live that trades are wanted. loadChart sets these and sends the first day;
// each day's reply leads to the next, and the last hands over to reqChartOCHLNow. Outside replay,
// trades arriving while todayIncluded is set wait in tradeBuffer; later ones go straight into the
// bars. They only raise repaint flags, which slot_UpdateData turns into one replot.
double MWChart::tickRounded(double price) const
{
    const double step = data.priceStep;
    // A zero step would divide by zero and NaN stands for no price, so both hand the value back
    // unchanged.
    if (step == 0 || std::isnan(price))
        return price;
    // Rounds to the nearest whole step: 100.30 with a step of 0.25 is 401.2 steps, becomes 401 and
    // gives 100.25.
    return std::round(price / step) * step;
}

void MWChart::loadChart()
{
    clearData();
    if (!qmlWin || !symbol || idSymbol == 0)
        return;
    if (!symbol->isAllow) {
        hub->infoDialogShow(qmlWin, tr("Symbol unavailable"), tr("WARNING"), tr("Close"), 3,
                            Qt::WindowModal, false, false);
        return;
    }
    MarketReplay *engine = hub->replay;
    if (simulator && !(engine && engine->isStart()))
        return;

    data.instrument = symbol;
    data.priceStep = symbol->md;
    todayIncluded = true;
    const QDate today = symbolDate();
    if (!showTime.isValid())
        showTime = symbolDateTime();
    lastDay = TnData::sessionDay(showTime, symbol).date();
    data.todayDataMode = simulator ? 0 : hub->todayDataMode(symbol);
    // In mode 2 a period reaching today is cut back to the trading day before it, which makes the
    // next check clear todayIncluded.
    if (data.todayDataMode == 2 && lastDay >= today)
        lastDay = TnData::prevTradingDay(today.addDays(-1), symbol);
    if (lastDay < today)
        todayIncluded = false;
    if (prop.period == QLatin1String("D"))
        firstDay = lastDay;
    else if (prop.period == QLatin1String("W"))
        firstDay = TnData::weekStart(lastDay);
    else if (prop.period == QLatin1String("M"))
        firstDay = TnData::monthStart(lastDay);
    if (prop.period != QLatin1String("D"))
        firstDay = TnData::nextTradingDay(firstDay, symbol);
    historyPending = firstDay < today;
    // Set before the first request goes out, because slot_ReqNextDay and slot_NewTrade do nothing
    // without it.
    applied = true;
    // Today does not go through the day requests: history stops at the trading day before it, and
    // today comes from reqChartOCHLNow. In replay it also stops before the replay's date. If no
    // day from firstDay on is left, only today is loaded.
    if (historyPending && lastDay >= today) {
        lastDay = TnData::prevTradingDay(today.addDays(-1), symbol);
        if (simulator && engine)
            lastDay = qMin(lastDay, TnData::prevTradingDay(engine->prop.date.addDays(-1), symbol));
        if (lastDay < firstDay)
            historyPending = false;
    }
    if (todayIncluded) {
        dayCount = 0;
        live = true;
        QDateTime start;
        QDateTime end;
        TnData::sessionBounds(today, symbol, start, end);
        data.sessionEnd = end;
        if (!simulator) {
            dayCount = 1;
            hub->RezEdoruStream(idSymbol, objName, false, symbol, false);
            if (data.todayDataMode == 0)
                data.marketDataOffline = hub->isStreamConnected(idSymbol) ? 0 : 1;
        }
    } else {
        if (!historyPending)
            return;
        dayCount = 0;
        live = false;
    }
    StartBusy(true, 0);
    if (!historyPending) {
        if (todayIncluded)
            reqChartOCHLNow();
        return;
    }
    // Calendar days, to match the progress sum in slot_ChartDataReady: Monday to Thursday adds 4,
    // and with today already counted the total is 5.
    dayCount += int(firstDay.daysTo(lastDay)) + 1;
    currentDay = firstDay;
    requestDay();
}

void MWChart::requestDay()
{
    hub->requestChartData(symbol, idSymbol, currentDay, 2, 60, 0, 0, &reqId,
                          QStringLiteral("MWC"), objName);
}

void MWChart::slot_ReqNextDay()
{
    // A nonzero reqId means a reply is still awaited, so a repeated call cannot start a second
    // request for the same day.
    if (!applied || !historyPending || !symbol || reqId != 0)
        return;
    requestDay();
}

void MWChart::slot_ChartDataReady(int id, QString text, int resultCode)
{
    if (id == 0 || id != reqId)
        return;
    // Released before the next day is signalled, as slot_ReqNextDay refuses while it is set.
    reqId = 0;
    if (resultCode != 1) {
        clearData();
        return;
    }
    data.loadBars(text.toUtf8(), currentDay, prop.tf, symbol, data.priceStep);
    currentDay = TnData::nextTradingDay(currentDay.addDays(1), symbol);
    // Negative once currentDay has passed lastDay. With Monday to Thursday plus today, dayCount is
    // 5: Monday's reply leaves 2, so ((5 - 2 - 1) * 100 - 100) / 5 shows 20; Thursday's leaves -1
    // and shows 80, the remainder being today's bar.
    const int rest = int(currentDay.daysTo(lastDay));
    const int t = todayIncluded ? 1 : 0;
    if (dayCount > 0)
        SetBusyPropress(((dayCount - rest - t) * 100 - 100) / dayCount);
    if (currentDay <= lastDay) {
        emit sig_ReqNextDay();
        return;
    }
    historyPending = false;
    if (todayIncluded) {
        reqChartOCHLNow();
        return;
    }
    resetView();
    BusyCheckStop();
}

// Played replay ticks or a ready today's chart finish the load at once; otherwise a request goes
// out and slot_ChartOCHLNow finishes it. A replay never gets as far as the request.
void MWChart::reqChartOCHLNow()
{
    const QList<Tick1secItem> *ticks = nullptr;
    qsizetype count = 0;
    if (simulator) {
        ticks = hub->replay ? hub->replay->getPlayedTicks(idSymbol, &count) : nullptr;
        if (!ticks || count <= 0) {
            todayIncluded = false;
            BusyCheckStop();
            return;
        }
        count = qMin(count, ticks->size());
    } else if (hub->todayChart) {
        const TodayChartItem *item = hub->todayChart->items.value(idSymbol);
        if (item && item->ready && !item->data.isEmpty()) {
            ticks = &item->data;
            count = item->data.size();
        }
    }
    if (ticks && count > 0) {
        todayIncluded = false;
        data.addTicks(*ticks, count, prop.tf, symbol, data.priceStep);
        const Tick1secItem &last = ticks->at(count - 1);
        data.setLastPrice(tickRounded(last.price));
        data.lastPriceTime = last.time;
        tradeBuffer.clear();
        resetView();
        BusyCheckStop();
        return;
    }
    QJsonObject req;
    req.insert(QStringLiteral("bid"), symbol->id);
    req.insert(QStringLiteral("sid"), idSymbol);
    req.insert(QStringLiteral("eid"), symbol->idExch);
    TnMessage message;
    message.setType(TnMessage::ocaChartOCHLNowReq);
    message.addString(TnMessage::ocfText,
                      QString::fromUtf8(QJsonDocument(req).toJson(QJsonDocument::Compact)));
    // todayIncluded stays set here, so trades keep collecting in tradeBuffer until the reply
    // comes.
    reqId = hub->sendRequest(&message);
}

void MWChart::slot_ChartOCHLNow(int id, int resCode, QString text, QDateTime loadDate,
                                qint64 loadTradeId)
{
    if (id == 0 || id != reqId)
        return;
    reqId = 0;
    todayIncluded = false;
    if (resCode == 1) {
        data.loadBars(text.toUtf8(), symbolDate(), prop.tf, symbol, data.priceStep);
        for (const TradeInfo &trade : std::as_const(tradeBuffer)) {
            // Trades the reply already covers are dropped.
            if ((loadDate.isValid() && trade.time < loadDate) || trade.tradeId <= loadTradeId)
                continue;
            data.addTrade(trade, prop.tf, symbol, data.priceStep);
        }
        // The newest buffered trade gives the last price even if the reply already covers it; with
        // an empty buffer the last bar's close does.
        if (!tradeBuffer.isEmpty()) {
            const TradeInfo &last = tradeBuffer.last();
            data.setLastPrice(tickRounded(last.price));
            data.lastPriceTime = last.time;
        } else if (!data.bars.isEmpty()) {
            const TradingDataItem &bar = data.bars.last();
            data.setLastPrice(bar.close);
            data.lastPriceTime = bar.closeTime;
        }
        tradeBuffer.clear();
    } else {
        qCWarning(lcMWChart) << "Current bar request failed, result" << resCode;
        // Without the current bar new trades would follow a gap, so the chart keeps its history
        // and ignores them.
        live = false;
        tradeBuffer.clear();
    }
    resetView();
    BusyCheckStop();
}

void MWChart::resetView()
{
    if (!plotItem || data.bars.isEmpty())
        return;
    slot_SetNormalSize();
    plotItem->normalSizeOn = false;
}

// ---- Live ----

void MWChart::slot_NewTrade(TradeInfo trade)
{
    if (!applied || trade.id != idSymbol || !live || trade.hidden != 0)
        return;
    if (todayIncluded && !simulator) {
        // The check runs before the append, so the buffer peaks at 100001 trades; the next one
        // cuts it to 80001 and makes it 80002.
        if (tradeBuffer.size() > kBufferLimit)
            tradeBuffer.remove(0, kBufferDrop);
        tradeBuffer.append(trade);
        return;
    }
    const qint64 before = data.count();
    data.addTrade(trade, prop.tf, symbol, data.priceStep);
    data.lastPriceTime = trade.time;
    const double price = tickRounded(trade.price);
    const double old = data.lastPrice;
    // NaN means no last price yet. qFuzzyCompare is relative and unreliable around zero, hence the
    // 1.0 added to both sides.
    if (std::isnan(old) || !qFuzzyCompare(1.0 + old, 1.0 + price)) {
        data.setLastPrice(price);
        repaintPending = true;
        lastPriceMoved = true;
    }
    if (data.count() == before)
        return;
    // resetView does nothing without bars, so a chart that loaded empty gets its view from its
    // first trade.
    if (before == 0) {
        resetView();
        if (reqId == 0 && pendingRequests.isEmpty()) {
            if (plot)
                plot->viewPending = false;
            StopBusy();
        }
    }
    repaintPending = true;
    if (plotItem && plotItem->followLastBar && timeAxis) {
        // The time axis counts bars, so one unit keeps the new bar at the same place on screen.
        const QCPRange r = timeAxis->range();
        timeAxis->setRange(QCPRange(r.lower + 1, r.upper + 1));
    }
}

void MWChart::slot_UpdateData()
{
    if (!qmlWin || !hasPlot() || !applied || !repaintPending)
        return;
    // repaintPending stays set while minimized, so the first update after restoring draws what was
    // missed.
    if (qmlWin->visibility() == QWindow::Minimized)
        return;
    if (lastPriceMoved && plotItem->followLastBar) {
        const QCPRange r = priceAxis->range();
        // For a range of 100 to 130 the middle third is 110 to 120: a last price of 112 leaves the
        // range alone, 125 moves it.
        const double t = (r.upper - r.lower) / 3;
        const double last = plot->lastPrice();
        // Not centred on the price: that would push the bars' high or low out of view.
        if (!std::isnan(last) && !(last > r.lower + t && last < r.upper - t))
            followLastPrice();
    }
    repaintPending = false;
    lastPriceMoved = false;
    plotItem->replot();
}

void MWChart::slot_TradeStreamConnectState()
{
    if (!live || simulator || !applied || data.todayDataMode != 0 || !plotItem)
        return;
    const quint8 offline = hub->isStreamConnected(idSymbol) ? 0 : 1;
    if (offline == data.marketDataOffline)
        return;
    data.marketDataOffline = offline;
    plotItem->replot();
}

// ---- Reload triggers ----

void MWChart::slot_SystemResume()
{
    // A chart of a past period takes no trades, so it has nothing to catch up on.
    if (applied && live)
        loadChart();
}

void MWChart::slot_ExchConnChanged()
{
    if (symbol && idSymbol != 0 && applied && !simulator && live && hub->todayDataMode(symbol) != 0)
        loadChart();
}

void MWChart::slot_ReloadMarketData(int id)
{
    if (applied && live && !simulator && id == idSymbol)
        loadChart();
}

void MWChart::slot_SimilatorStart()
{
    if (simulator)
        loadChart();
}
