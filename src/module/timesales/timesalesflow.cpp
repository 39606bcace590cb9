// Time & Sales trade flow: history fills, live trades, tick and aggregate rows, limits,
// balance, Speed marks, pause and the refresh tick.
#include "module/timesales/timesales.h"

#include "chart/data/barbuilders.h"
#include "limits/limitlist.h"
#include "replay/marketreplay.h"
#include "market/symbolinfoitem.h"
#include "hub/tndata.h"
#include "limits/tnlimit.h"
#include "stream/todaychart.h"

#include <QQuickWindow>

#include <cmath>

namespace {

// The size is tested before the append. In tick mode a buffer of 10001 trades loses its oldest
// 2000 and goes on with 8002, so the cost of erasing from the front is paid rarely.
constexpr int kPauseCapTick = 10000;
constexpr int kPauseCapAggregate = 50000;

// Returns 1 for a rise, -1 for a fall and 0 for equal prices. A NaN on either side also gives 0 (x
// != x holds only for NaN), so the first trade, compared with the initial lastPrice, is neutral.
int compareSide(double p, double ref)
{
    if (ref != ref || p != p || priceEqual(p, ref))
        return 0;
    return p > ref ? 1 : -1;
}

// Zero means the side is unknown and gives an empty cell.
QString sideText(qint64 side)
{
    return side == 1 ? TimeSales::tr("Buy") : side == -1 ? TimeSales::tr("Sell") : QString();
}

} // namespace

QString TimeSales::timeFormat() const
{
    return prop.getBool(QStringLiteral("TimeMS")) ? QStringLiteral("hh:mm:ss.zzz")
                                                  : QStringLiteral("hh:mm:ss");
}

// Items must come oldest first, and the buckets keep that order. The last bucket may still be
// under the volume filter: fillHistory keeps it so that live trades can fill or replace it, while
// slot_ChartDataReady removes it.
QList<Tick1secItem> TimeSales::buildBuckets(const QList<Tick1secItem> &items) const
{
    QList<Tick1secItem> buckets;
    const bool larger = showsHidden() && hiddenTicks;
    // Without a price step of its own the window merges by the symbol's md; with no symbol either,
    // the step is 0.
    const double step = priceStep > 0 ? priceStep : (symbol ? symbol->md : 0);
    for (const Tick1secItem &item : items) {
        if (item.hidden && !showsHidden())
            continue;
        addTradeToTicks(buckets, item, rec.volFilter, rec.tickMergeBy, symbol, larger, step);
    }
    return buckets;
}

// ---- History ----

void TimeSales::fillHistory()
{
    if (!symbol || simulator)
        return;
    TodayChartItem *item = hub->todayChart ? hub->todayChart->items.value(rec.idSymbol, nullptr)
                                           : nullptr;
    // Leaving here keeps waitingToday as it was, so a waiting window is filled when
    // slot_TodayChartReady arrives.
    if (!item || !item->ready)
        return;
    waitingToday = false;
    if (rec.aggregate) {
        addHistoryTicks(buildBuckets(item->data), true);
    } else {
        const QList<Tick1secItem> &items = item->data;
        QList<TradeInfo> trades;
        // Goes from the newest item back and stops at 1000 rows. Only rows that pass the filters
        // in addTicks count, so a strict filter reaches further into the past. One item may give
        // several trades, so the tape can end slightly above the limit.
        for (int i = int(items.size()) - 1; i >= 0 && model.tapeCount() < kTapeKeep; --i) {
            const Tick1secItem &tick = items.at(i);
            if (tick.hidden && !showsHidden())
                continue;
            trades = MarketReplay::getStepTrades(tick, rec.idSymbol);
            for (int k = 0; k < trades.size(); ++k) {
                // History items carry the change of open interest, on their first trade.
                trades[k].openInterest = k == 0 ? tick.oiChange : 0;
                addTicks(trades.at(k), false, true);
            }
        }
        // addTicks leaves the side of history rows at 0, because the older neighbour is not in the
        // tape yet when a row is appended. It is worked out here: prices 101, 100, 100 from the
        // top give 1, 0, 0, and the oldest row stays neutral.
        const int n = model.tapeCount();
        for (int r = 0; r < n; ++r) {
            TimeSalesRow &row = model.tapeRow(r);
            row.priceSide = r + 1 < n ? compareSide(row.price, model.tapeRow(r + 1).price) : 0;
        }
        // History does not move lastPrice in addTicks, so it is set here for the first live trade
        // to be compared with the newest row.
        if (n > 0)
            lastPrice = model.tapeRow(0).price;
    }
    model.resetView();
    // A chart request still pending keeps the busy sign; slot_ChartDataReady ends it.
    if (dataReqId == 0)
        busyCheckStop();
}

// Takes buckets oldest first and appends them from the newest down, without clearing what is
// already in the tape. lastPrice is taken from the newest bucket even when the time window leaves
// that bucket out.
void TimeSales::addHistoryTicks(const QList<Tick1secItem> &buckets, bool withLimits)
{
    // A live tape stops where cutTape would start to trim; a tape that gets no live trades may be
    // longer.
    const int cap = live ? kTapeMax : 10000;
    const bool kind3 = symbol && symbol->trt == 3;
    for (int i = int(buckets.size()) - 1; i >= 0; --i) {
        const Tick1secItem &b = buckets.at(i);
        const QTime t = b.time.time();
        // timeTo names a whole minute, so 16:30 lets trades through up to 16:30:59. An end of
        // 23:59 means the end of the day, which also lets in the milliseconds after 23:59:59.
        const QTime toEnd = rec.timeTo.addSecs(59);
        bool inside;
        // A start later than the end is a window across midnight: with 22:00 to 02:00, 23:10
        // passes by the first test of the other branch and 01:00 by the second.
        if (rec.timeFrom <= rec.timeTo)
            inside = t >= rec.timeFrom && (t <= toEnd || rec.timeTo == QTime(23, 59));
        else
            inside = t >= rec.timeFrom || t <= toEnd;
        if (!inside)
            continue;
        TimeSalesRow row;
        row.time = b.preciseTime.isValid() ? b.preciseTime : b.time;
        row.timeText = row.time.toString(timeFormat());
        row.volume = b.volume;
        row.volumeText = TnData::volumeToStrStatic(b.volume, symbol);
        row.price = b.price;
        row.priceText = TnData::priceToStr(symbol, b.price, 0);
        row.maxTrade = b.maxTrade;
        row.maxTradeText = TnData::volumeToStrStatic(b.maxTrade, symbol);
        row.trades = b.trades;
        row.tradesText = TnData::volumeToShortStrStatic(b.trades);
        row.hidden = b.hidden ? 1 : 0;
        row.hiddenVolume = b.hiddenVolume;
        if (b.hiddenVolume > 0)
            row.hiddenVolumeText = TnData::volumeToStrStatic(b.hiddenVolume, symbol);
        // The test avoids a division by zero. A volume of 45 in 8 trades is 5.625 and is shown to
        // one decimal as 5.6; for trt 3 the fraction is cut off and the result is formatted as a
        // volume.
        if (b.trades > 0) {
            row.average = double(b.volume) / b.trades;
            row.averageText = kind3 ? TnData::volumeToStrStatic(qint64(row.average), symbol)
                                    : TnData::doubleToStr(fuzzyRound(row.average / 0.1) * 0.1);
        }
        if (!b.hidden) {
            // The neighbour is the next older bucket of the list, not the next row shown, so the
            // lowest row of a time window still gets its side from a bucket outside it. The oldest
            // bucket has no neighbour and gets 0.
            row.priceSide = i > 0 ? compareSide(b.price, buckets.at(i - 1).price) : 0;
            row.tickDirect = b.deltaTick;
            row.tickDirectText = TnData::volumeToStrStatic(b.deltaTick, symbol);
            row.aggressor = b.deltaAggr;
            row.aggressorText = TnData::volumeToStrStatic(b.deltaAggr, symbol);
        }
        row.oiChange = b.oiChange;
        row.oiText = TnData::volumeToShortStrStatic(b.oiChange);
        if (withLimits)
            checkRowLimits(row, false);
        model.appendBottom(row);
        if (model.tapeCount() >= cap)
            break;
    }
    if (!buckets.isEmpty())
        lastPrice = buckets.last().price;
}

void TimeSales::slot_ChartDataReady(int pReqId, QString data, int resultCode)
{
    // The ticks are read from the hub's cache below; the string is not needed. A reply with
    // another request id is ignored, so a late answer to an earlier request cannot fill the tape.
    Q_UNUSED(data)
    if (pReqId == 0 || pReqId != dataReqId || !rec.aggregate)
        return;
    // Cleared before the result is looked at, so that waitsForData stops reporting this request on
    // failure too.
    dataReqId = 0;
    if (resultCode != 1) {
        clearData();
        return;
    }
    QList<Tick1secItem> ticks;
    bool found = false;
    // With a continuous contract the cache is searched by the id of the current symbol instead of
    // the id in the record.
    const int sid = rec.continuousContr && symbol ? symbol->id : rec.idSymbol;
    if (!hub->findChartDataCache(sid, rec.date, &ticks, &found, objName, nullptr)) {
        clearData();
        return;
    }
    // While the model is frozen slot_LimitChanged returns at once, so a rule change cannot work on
    // a half-filled tape.
    model.setFrozen(true);
    QList<Tick1secItem> buckets = buildBuckets(ticks);
    // No later trade will complete the last bucket of a finished day, so it goes if it is under
    // the filter. When larger hidden volume counts, the greater of the two volumes is tested, not
    // their sum.
    if (!buckets.isEmpty() && rec.volFilter > 0) {
        const Tick1secItem &last = buckets.last();
        qint64 v = last.volume;
        if (showsHidden() && hiddenTicks)
            v = qMax(v, last.hiddenVolume);
        if (TnData::volumeToInt(v, symbol) < rec.volFilter)
            buckets.removeLast();
    }
    addHistoryTicks(buckets, false);
    // Limits run over the rows once they are in the tape, with alerts off; this is why
    // addHistoryTicks was told to skip them.
    for (int r = 0; r < model.tapeCount(); ++r)
        checkRowLimits(model.tapeRow(r), false);
    model.setFrozen(false);
    model.resetView();
    busyCheckStop();
}

void TimeSales::slot_TodayChartReady(int pId)
{
    // fillHistory appends without clearing and resets waitingToday, so this test keeps a repeated
    // ready signal from adding the same history twice.
    if (pId == rec.idSymbol && waitingToday)
        fillHistory();
}

// ---- Live trades ----

void TimeSales::slot_NewTrade(TradeInfo trade)
{
    // Trades that come while the today chart is awaited are dropped and not buffered, so history
    // is not appended under rows that are already live.
    if (!applied || trade.id != rec.idSymbol || !live || waitingToday)
        return;
    if (trade.hidden && !showsHidden())
        return;
    if (paused) {
        const int cap = rec.aggregate ? kPauseCapAggregate : kPauseCapTick;
        if (pauseBuffer.size() > cap)
            pauseBuffer.erase(pauseBuffer.begin(), pauseBuffer.begin() + cap / 5);
        pauseBuffer.append(trade);
    } else {
        addTicks(trade, true, false);
    }
    // Counted during a pause as well: the balance keeps moving while the rows stand still, and
    // setPause must not count the buffered trades again.
    countBalance(trade);
}

void TimeSales::cutTape()
{
    // The rows on top stay unannounced until the refresh tick.
    if (model.tapeCount() > kTapeMax)
        model.cutBottom(kTapeKeep);
}

// Updates lastOi, lastTotalVolume and lastPrice before any filter can return. The next differences
// are therefore taken from the previous trade and not from the previous row shown, and moving a
// filter above these steps would distort them.
void TimeSales::addTicks(const TradeInfo &trade, bool isLive, bool isHistory)
{
    // Open interest.
    qint64 oiChange = 0;
    QString oiText;
    bool oiNumber = false;
    if (isHistory) {
        // A history trade already carries the change of open interest, where a live one carries
        // the level. A change beyond twice the volume is left out in both cases.
        if (openInterest && qAbs(trade.openInterest) <= 2 * trade.volume) {
            oiChange = trade.openInterest;
            oiText = TnData::volumeToShortStrStatic(oiChange);
            oiNumber = true;
        }
    } else {
        // One trade can change open interest by at most twice its volume here. After a level of
        // 1000, a trade of 3 with level 1004 gives +4, while level 1007 exceeds 6 and gives a
        // question mark with a change of 0.
        if (lastOi >= 0 && trade.openInterest >= 0) {
            const qint64 d = trade.openInterest - lastOi;
            if (qAbs(d) > 2 * trade.volume) {
                oiText = QStringLiteral("?");
            } else {
                oiChange = d;
                oiText = TnData::volumeToShortStrStatic(d);
                oiNumber = true;
            }
        }
        // Stored even when negative, so after a trade without a level the next one has no
        // difference either.
        lastOi = trade.openInterest;
    }
    // Hidden volume by difference.
    qint64 extraHidden = 0;
    if (!isHistory) {
        // If the day's total goes from 5000 to 5012 with a trade of 10, the missing 2 are taken as
        // hidden volume. The lower bound of 0 keeps a total that steps back from giving a negative
        // volume.
        if (hiddenByDiff && trade.totalVolume >= 0 && lastTotalVolume >= 0)
            extraHidden = qMax<qint64>(0, trade.totalVolume - lastTotalVolume - trade.volume);
        lastTotalVolume = trade.totalVolume;
    }
    // Price side.
    double p = trade.price;
    // Rounds the price to the bucket grid before any comparison: with a step of 0.5, 100.3 becomes
    // 100.5. The last test leaves NaN alone.
    if (rec.aggregate && priceStep != 0 && p == p)
        p = priceStep * fuzzyRound(p / priceStep);
    int side = 0;
    // Hidden trades get no side and leave lastPrice alone, so the next visible trade is compared
    // with the last visible price.
    if (!trade.hidden && !isHistory) {
        side = compareSide(p, lastPrice);
        lastPrice = p;
    }

    if (!rec.aggregate) {
        const qint64 v = TnData::volumeToInt(trade.volume, symbol);
        // Both bounds are inclusive and zero turns a bound off: with 10 and 100, volumes from 10
        // to 100 are shown.
        if ((rec.volFilter > 0 && v < rec.volFilter)
            || (rec.lessVolFilter > 0 && v > rec.lessVolFilter))
            return;
        TimeSalesRow row;
        if (!trade.hidden) {
            // NaN marks a missing quote. Such a trade gets no spread and is not held back by the
            // spread filter, which is applied only inside this block.
            if (trade.bid == trade.bid && trade.ask == trade.ask) {
                row.bidText = TnData::priceToStr(symbol, trade.bid, 0);
                row.askText = TnData::priceToStr(symbol, trade.ask, 0);
                // The spread is counted in steps of md: bid 100.25 and ask 100.75 with md 0.25
                // give 2. The division is skipped when md is 0, leaving the spread at 0.
                const double tick = symbol ? symbol->md : 0;
                if (tick != 0)
                    row.spread = fuzzyRound((trade.ask - trade.bid) / tick);
                row.spreadText = TnData::volumeToShortStrStatic(row.spread);
                if (rec.spreadFilter >= 2 && row.spread < rec.spreadFilter)
                    return;
            }
            if (trade.bidSize > 0 || trade.askSize > 0)
                row.bidAskSizeText = TnData::volumeToStrStatic(trade.bidSize, symbol)
                                     + QLatin1Char('x')
                                     + TnData::volumeToStrStatic(trade.askSize, symbol);
            row.tickDirect = trade.tickSide;
            row.tickDirectText = sideText(trade.tickSide);
            row.aggressor = trade.aggressorSide;
            row.aggressorText = sideText(trade.aggressorSide);
        }
        row.time = trade.time;
        row.timeText = trade.time.toString(timeFormat());
        row.hidden = trade.hidden ? 1 : 0;
        row.oiChange = oiChange;
        row.oiText = oiText;
        if (venueColumn)
            row.venueText = TnData::getVenueName(trade.marketCenter);
        row.volume = trade.volume;
        row.volumeText = TnData::volumeToStrStatic(trade.volume, symbol);
        row.price = trade.price;
        row.priceText = TnData::priceToStr(symbol, trade.price, 0);
        row.priceSide = side;
        if (isLive) {
            // Trimmed before the insert, so the new row is not part of the cut.
            cutTape();
            if (colVisible.getBool(QStringLiteral("Speed"))) {
                row.speed = true;
                row.speedColor = prop.getColor(QStringLiteral("Speed"));
            }
        }
        // The check writes the cell keys into the row, so it has to run before the row is handed
        // to the model.
        checkRowLimits(row, isLive);
        if (isHistory)
            model.appendBottom(row);
        else
            model.insertTop(row);
        return;
    }

    // Aggregate mode.
    if (trade.time.time() < rec.timeFrom)
        return;
    const bool hasRows = model.tapeCount() > 0;
    bool merged = false;
    if (hasRows) {
        const TimeSalesRow &top = model.tapeRow(0);
        // Only the newest row can take the trade. With tickMergeBy at 0 an equal price is enough;
        // otherwise the time must also equal the row's time, which a merge does not move forward.
        merged = priceEqual(top.price, p)
                 && (rec.tickMergeBy == 0 || top.time == trade.time);
    }
    if (merged) {
        // A replay after a pause needs no mark, since setPause resets the whole view at its end.
        if (isLive)
            model.markTopChanged();
    } else {
        bool replace = false;
        // A top row that ended below the filter gives up its place when the price moves on. With a
        // filter of 50 and a top row of 30, the new row overwrites it, so a small bucket shows
        // only while it is the newest.
        if (hasRows && rec.volFilter > 0) {
            const TimeSalesRow &top = model.tapeRow(0);
            replace = TnData::volumeToInt(qMax(top.volume, top.hiddenVolume), symbol) < rec.volFilter;
        }
        TimeSalesRow row;
        row.time = trade.time;
        row.timeText = trade.time.toString(timeFormat());
        row.hidden = trade.hidden ? 1 : 0;
        row.price = p;
        row.priceText = TnData::priceToStr(symbol, p, 0);
        row.priceSide = side;
        if (isLive && colVisible.getBool(QStringLiteral("Speed"))) {
            row.speed = true;
            row.speedColor = prop.getColor(QStringLiteral("Speed"));
        }
        if (replace) {
            model.replaceTop(row, isLive);
        } else {
            if (isLive)
                cutTape();
            model.insertTop(row);
        }
    }
    // Taken only after the insert, replace or cut, which may move the rows. A new row starts with
    // zero totals, so the additions below serve new and merged rows alike.
    TimeSalesRow &top = model.tapeRow(0);
    if (!trade.hidden) {
        top.volume += trade.volume;
        // The side gives the sign, so the sums are buys minus sells: 5 bought and 3 sold leave +2.
        top.tickDirect += trade.volume * trade.tickSide;
        top.aggressor += trade.volume * trade.aggressorSide;
        top.tickDirectText = TnData::volumeToStrStatic(top.tickDirect, symbol);
        top.aggressorText = TnData::volumeToStrStatic(top.aggressor, symbol);
    } else {
        top.hiddenVolume += trade.volume;
    }
    top.volumeText = TnData::volumeToStrStatic(top.volume, symbol);
    top.trades += trade.tradeCount;
    top.tradesText = TnData::volumeToShortStrStatic(top.trades);
    top.oiChange += oiChange;
    // Without a usable number the old text stays; the question mark appears only in tick mode.
    if (oiNumber)
        top.oiText = TnData::volumeToShortStrStatic(top.oiChange);
    if (extraHidden != 0)
        top.hiddenVolume += extraHidden;
    if (top.hiddenVolume > 0)
        top.hiddenVolumeText = TnData::volumeToShortStrStatic(top.hiddenVolume);
    // A row is hidden only while all its volume is; the first visible trade merged into it clears
    // the mark.
    top.hidden = top.volume == 0 && top.hiddenVolume > 0 ? 1 : 0;
    // Sizes are compared without sign and stored with the aggressor's sign: after a buy of 12, a
    // sell of 20 makes the value -20.
    if (trade.volume > qAbs(top.maxTrade)) {
        top.maxTrade = trade.volume * trade.aggressorSide;
        top.maxTradeText = TnData::volumeToStrStatic(top.maxTrade, symbol);
    }
    // tradeCount may leave the sum at 0, so the division is guarded.
    if (top.trades > 0) {
        top.average = double(top.volume) / top.trades;
        top.averageText = symbol && symbol->trt == 3
                                  ? TnData::volumeToStrStatic(qint64(top.average), symbol)
                                  : TnData::doubleToStr(fuzzyRound(top.average / 0.1) * 0.1);
    } else {
        // No trades: no finite average, so no text.
        top.average = 0;
        top.averageText.clear();
    }
    // The bucket is the same cell as before the merge: only its colours are worked out
    // again, an alert it gave stays given.
    model.resetRowColors(0);
    checkRowLimits(top, isLive);
}

// ---- Limits ----

void TimeSales::checkRowLimits(TimeSalesRow &row, bool alerts)
{
    // Without a limit set no cell is checked and the keys stay as they are.
    TnLimit *limit = limitSets[0];
    if (!limit)
        return;
    LimitCellStore *store = &model.cells;
    const auto check = [&](LimitTypes::DataType type, qint64 value, qint64 value2, quint64 *key,
                           bool reset, const QString &text, bool hidden) {
        // A key of 0 means no stored cell yet. Colours are cleared first for values that can fall
        // again as a bucket grows, such as the change of open interest, the delta percentage and
        // the average; otherwise the colour of a limit no longer met would stay. Volume and trade
        // count only grow and need no reset.
        if (reset && *key != 0) {
            auto it = store->cells.find(*key);
            if (it != store->cells.end())
                LimitApplyG::resetColors(*it);
        }
        checkLimitAlertState(limit, rec.idSymbol, value, value2, row.time, row.price, key, store,
                             type, alerts, false, text, symbol, 0, 0, false, 0, nullptr, hidden);
    };
    check(LimitTypes::vol, row.volume, 0, &row.volumeKey, false, row.volumeText, row.hidden != 0);
    if (openInterest)
        check(LimitTypes::OIdelta, row.oiChange, 0, &row.oiKey, true, row.oiText, false);
    if (rec.aggregate) {
        // The delta is a signed percentage of the volume: 30 of 120 gives 25, and a surplus of
        // sells gives a negative value. Rows with only hidden volume are skipped, which avoids
        // dividing by zero.
        if (row.volume > 0)
            check(LimitTypes::deltaPers, fuzzyRound(double(row.aggressor) * 100 / row.volume),
                  row.volume, &row.deltaPersKey, true, row.aggressorText, false);
        check(LimitTypes::trades, row.trades, 0, &row.tradesKey, false, row.tradesText, false);
        check(LimitTypes::maxTrade, row.maxTrade, 0, &row.maxTradeKey, false, row.maxTradeText,
              false);
        check(LimitTypes::avzEdoru, qint64(row.average), 0, &row.averageKey, true, row.averageText,
              false);
        if (hiddenVolume)
            check(LimitTypes::hideVol, row.hiddenVolume, 0, &row.hiddenVolumeKey, false,
                  row.hiddenVolumeText, false);
    } else {
        check(LimitTypes::spread, row.spread, 0, &row.spreadKey, false, row.spreadText, false);
    }
}

void TimeSales::slot_LimitChanged(LimitTypes::DataType pType)
{
    if (!applied || model.isFrozen())
        return;
    // A type that is missing from the submenu or not visible there has no cells to recolour in
    // this window.
    const int at = limitMenu.indexOfAction(LimitList::DataTypeToStr(pType));
    if (at < 0 || !limitMenu.items.at(at).visible || !limitSets[0])
        return;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    LimitCellStore *store = &model.cells;
    for (int r = 0; r < model.tapeCount(); ++r) {
        TimeSalesRow &row = model.tapeRow(r);
        quint64 *key = nullptr;
        qint64 value = 0;
        qint64 value2 = 0;
        QString text;
        switch (pType) {
        case LimitTypes::vol: key = &row.volumeKey; value = row.volume; text = row.volumeText; break;
        case LimitTypes::OIdelta: key = &row.oiKey; value = row.oiChange; text = row.oiText; break;
        case LimitTypes::deltaPers:
            key = &row.deltaPersKey;
            // A row without visible volume counts as 0 percent, which also avoids the division by
            // zero.
            value = row.volume > 0 ? fuzzyRound(double(row.aggressor) * 100 / row.volume) : 0;
            value2 = row.volume;
            text = row.aggressorText;
            break;
        case LimitTypes::trades: key = &row.tradesKey; value = row.trades; text = row.tradesText; break;
        case LimitTypes::maxTrade:
            key = &row.maxTradeKey; value = row.maxTrade; text = row.maxTradeText; break;
        case LimitTypes::avzEdoru:
            key = &row.averageKey; value = qint64(row.average); text = row.averageText; break;
        case LimitTypes::hideVol:
            key = &row.hiddenVolumeKey; value = row.hiddenVolume; text = row.hiddenVolumeText; break;
        case LimitTypes::spread: key = &row.spreadKey; value = row.spread; text = row.spreadText; break;
        default: return;
        }
        // New rules recolour the cell; the alerts it gave stay given.
        if (*key != 0) {
            // Old colours go first, so a cell that no longer meets a rule does not keep them. The
            // key stays in place and the same stored cell is used again.
            const auto it = store->cells.find(*key);
            if (it != store->cells.end())
                LimitApplyG::resetColors(*it);
        }
        checkLimitAlertState(limitSets[0], rec.idSymbol, value, value2, row.time, nan, key, store,
                             pType, false, false, text, symbol, 0, 0, false, 0, nullptr,
                             pType == LimitTypes::vol && row.hidden != 0);
    }
    model.resetView();
}

// ---- Balance, Speed, refresh, pause ----

void TimeSales::countBalance(const TradeInfo &trade)
{
    // Nothing is counted while the column is off, so the totals then stand still.
    if (!colVisible.getBool(QStringLiteral("Balance")))
        return;
    // The window ends at the time of this trade, not at the clock. With BalanceTime 60, a trade at
    // 10:01:30 removes items before 10:00:30 and keeps one exactly at that time.
    const QDateTime start = trade.time.addSecs(-prop.getInt(QStringLiteral("BalanceTime")));
    while (!balance.isEmpty() && balance.last().time < start) {
        const TimeSalesBalanceItem old = balance.takeLast();
        balanceTotal -= old.volume;
        (old.side == 1 ? balanceBuyVol : balanceSellVol) -= old.volume;
    }
    int side;
    // The balance follows the same side as the row colour. Outside tickdir the aggressor decides,
    // and the tick side stands in when the aggressor is unknown.
    if (prop.getString(QStringLiteral("RowColor")) == QLatin1String("tickdir"))
        side = int(trade.tickSide);
    else
        side = trade.aggressorSide != 0 ? int(trade.aggressorSide) : int(trade.tickSide);
    // Placed after the expiry loop, so trades that are not counted still age out old ones.
    if (side == 0 || trade.hidden)
        return;
    balance.prepend({trade.time, side, trade.volume});
    (side == 1 ? balanceBuyVol : balanceSellVol) += trade.volume;
    balanceTotal += trade.volume;
    // Buys of 30 and sells of 10 give shares of 0.75 and 0.25. The test guards the division when
    // the only volumes counted are zero.
    if (balanceTotal > 0) {
        balanceSell = double(balanceSellVol) / double(balanceTotal);
        balanceBuy = double(balanceBuyVol) / double(balanceTotal);
        balanceDirty = true;
    }
}

void TimeSales::slot_UpdateData()
{
    // While minimized, nothing is sent to the view; the balance mark stays set until a later tick.
    if (!qmlWin || !applied || qmlWin->visibility() == QWindow::Minimized)
        return;
    if (!staticTape() && colVisible.getBool(QStringLiteral("Speed"))) {
        const QDateTime now = symbolDateTime();
        // Fading is redone at most every 500 ms, even if the refresh tick comes more often.
        if (!lastSpeedRefresh.isValid() || lastSpeedRefresh.msecsTo(now) >= 500) {
            lastSpeedRefresh = now;
            const QColor base = prop.getColor(QStringLiteral("Speed")).toHsv();
            const int h = base.hsvHue();
            const int s = base.hsvSaturation();
            const int v = base.value();
            const qint64 span = prop.getInt(QStringLiteral("SpeedTime"));
            // The rows are newest first, so the walk ends at the first row without a mark and does
            // not visit the whole tape.
            for (int r = 0; r < model.tapeCount() && model.tapeRow(r).speed; ++r) {
                TimeSalesRow &row = model.tapeRow(r);
                const qint64 age = row.time.msecsTo(now);
                if (span <= 0 || age >= span) {
                    row.speed = false;
                } else {
                    // The brightness falls in a straight line with age: with v 200, a span of 4000
                    // ms and an age of 1000 ms, it is 150. A span of 0 or less never gets here, so
                    // the division holds.
                    const qint64 x = (span - age) * v / span;
                    // A row time ahead of the clock makes the age negative and can push the result
                    // past 255, which fromHsv does not accept; the row then keeps its colour.
                    if (x >= 0 && x <= 255)
                        row.speedColor = QColor::fromHsv(h, s, int(x), 255);
                }
                // Rows whose mark has just ended are reported too, otherwise their last colour
                // would stay on screen.
                model.markSpeedChanged(r);
            }
        }
    }
    model.flushChanges();
    if (balanceDirty) {
        balanceDirty = false;
        emit balanceChanged();
    }
}

void TimeSales::setPause(bool val)
{
    paused = val;
    if (applied && qmlWin)
        callQml("setAllowScroll", {val || staticTape()});
    // With a chart request still open the buffer is kept; the trades are not replayed into a tape
    // that is about to be filled.
    if (val || !applied || dataReqId != 0 || pauseBuffer.isEmpty())
        return;
    // The copy lets the buffer be emptied before the replay starts.
    const QList<TradeInfo> buffered = pauseBuffer;
    pauseBuffer.clear();
    // The replay runs oldest first and raises no alerts for trades that are already past.
    for (const TradeInfo &trade : buffered)
        addTicks(trade, false, false);
    model.resetView();
    // The replay does not call cutTape, so a long pause can bring thousands of rows at once. They
    // are trimmed here in one step, from the oldest end, down to 1000.
    if (model.rowCount() > kTapeMax)
        model.removeRows(kTapeKeep, model.rowCount() - kTapeKeep);
}
