// The DoM ladder: its rows, the history requests, and the filling from trades, the book
// and today's ticks.
#include "module/tradingdom/tradingdom.h"

#include "chart/data/chartdataitem.h"
#include "chart/data/tick1secitem.h"
#include "module/tradingdom/tradingdommodeltypes.h"
#include "stream/pricestattable.h"
#include "stream/dombook.h"
#include "models/pricelevellist.h"
#include "market/symbolinfoitem.h"
#include "tnbaseutils.h"
#include "hub/tndata.h"
#include "hub/pricetexts.h"
#include "tnmessage.h"
#include "stream/todaychart.h"
#include "replay/marketreplay.h"

#include <QQuickWindow>
#include <QLoggingCategory>
#include <QTimer>

#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

// Builds a price ladder around the last known price and keeps its cells current. The first usable
// print or book calls reloadLadder, which lays out the rows, loads today's ticks if they are at
// hand and asks for the history columns. From then on trades write their cells at once, while a
// new book only raises flags; slot_UpdateData applies the book, rewrites bars and tells the view.
// Row numbers are not stable: a price beyond either end grows the ladder and shifts them, so
// prices are stored and rows looked up from them. The dirty, fullRefresh, rowsRebuilt and
// per-marker flags carry work from the slots to that tick, which clears them at its end.
Q_DECLARE_LOGGING_CATEGORY(lcDoM)

namespace {

// Steps between two prices; a distance too large for a row count is capped.
qint64 stepsBetween(double from, double to, double step)
{
    // From 100 to 101 with a step of 0.25 this gives 4. A quotient that is infinite, NaN or at
    // least 1e12 becomes 1e12, so the rounding below cannot overflow, and a distance under one
    // step still counts as 1.
    const double q = std::fabs(to - from) / step;
    return std::isfinite(q) && q < 1e12 ? std::max<qint64>(1, std::llround(q)) : qint64(1e12);
}

// Fraction of a bar; 0 (no bar) when the maximum is 0.
double ratio(qint64 value, qint64 max)
{
    // The sign of the value survives here: -30 of 120 gives -0.25. Cells that can be negative go
    // through absRatio instead.
    if (max <= 0)
        return 0;
    const double r = double(value) / double(max);
    return std::isfinite(r) ? r : 0;
}

// Bar length for signed cells such as delta, where -30 and 30 against a maximum of 120 both draw a
// quarter of the bar.
double absRatio(qint64 value, qint64 max)
{
    return std::fabs(ratio(value, max));
}

// Used when a row no longer has a book level: the limit state goes with the number, otherwise the
// highlight of the old size would stay on an empty cell.
void emptyCell(DoMCell &cell)
{
    cell.value = 0;
    cell.text.clear();
    cell.histSize = 0;
    LimitApplyG::reset(cell.limit);
}

} // namespace

// Prices from trades and ticks pass through here before a row lookup, so that prints between two
// steps of a multiplied tick land on one row.
double TradingDoM::onStep(double price) const
{
    return roundToTick(price, priceStep);
}

// The comparison with priceStep is also false while priceStep is NaN, its value before a step is
// known, so no price passes then. NaN and infinite prices fail the first test.
bool TradingDoM::onStepGrid(double price) const
{
    // Beyond 2^53 steps a price has no row of its own.
    return std::isfinite(price) && priceStep > 0 && std::fabs(price / priceStep) < 9e15;
}

// A clock set on the window wins over the hub's. The restart of the "last" cells is measured with
// this time, not with the time stamped on the trade.
qint64 TradingDoM::nowMs() const
{
    return (clock ? clock() : hub->nowUtc()).toMSecsSinceEpoch();
}

// ---- Rebuild and history requests ----

void TradingDoM::setHistoryPeriods()
{
    // Flags and dates are wiped before the early return, so a window without an instrument or a
    // valid date keeps no request from an earlier setup.
    for (bool &pending : historyPending)
        pending = false;
    lastDayDate = weekFrom = lastWeekFrom = lastWeekTo = QDate();
    monthFrom = lastMonthFrom = lastMonthTo = QDate();
    if (!symbol || !symbolDate.isValid())
        return;
    // The same three conditions guard the live update of this column in slot_NewTrade; change them
    // together, or trades would be added to a column whose history was not requested.
    historyPending[HistContract] = showContract && symbol->idSecType == 3 && !simulator;
    if (showLDay) {
        historyPending[HistLastDay] = true;
        // The search starts one day before symbolDate, so the current session is not taken for the
        // last day.
        lastDayDate = TnData::prevTradingDay(symbolDate.addDays(-1), symbol);
    }
    const QDate week = TnData::weekStart(symbolDate);
    if (showWeek) {
        weekFrom = TnData::nextTradingDay(week, symbol);
        // With weekFrom on Monday the 3rd and symbolDate on Wednesday the 5th there are earlier
        // days to fetch. With symbolDate on the 3rd itself there are none, and the column is
        // filled from today's ticks alone. The month below follows the same rule.
        historyPending[HistWeek] = weekFrom < symbolDate;
    }
    if (showLWeek) {
        historyPending[HistLastWeek] = true;
        lastWeekFrom = TnData::nextTradingDay(week.addDays(-7), symbol);
        lastWeekTo = TnData::prevTradingDay(lastWeekFrom.addDays(6), symbol);
    }
    const QDate month(symbolDate.year(), symbolDate.month(), 1);
    if (showMonth) {
        monthFrom = TnData::nextTradingDay(month, symbol);
        historyPending[HistMonth] = monthFrom < symbolDate;
    }
    if (showLMonth) {
        historyPending[HistLastMonth] = true;
        // Plain calendar bounds, unlike the other periods: for any day in March they are 1
        // February and the last day of February. Counting from the first of the month keeps
        // addMonths from clipping the day.
        lastMonthFrom = month.addMonths(-1);
        lastMonthTo = month.addDays(-1);
    }
}

// Needs symbol, a positive priceStep and a finite lastPrice, so callers set lastPrice first. Rows
// are replaced without model signals, which is why the rebuild is announced as a reset on the next
// tick.
void TradingDoM::reloadLadder()
{
    if (!symbol || !hub)
        return;
    // Written as a negated comparison so that a NaN step is refused too.
    if (!(priceStep > 0) || !std::isfinite(lastPrice)) {
        qCWarning(lcDoM) << objName << "no ladder without a price step and a price";
        return;
    }
    // Set before the filling below, and only once the preconditions hold: after a refused attempt
    // the next trade or book tries again, and after a good one they stop rebuilding.
    ladderReady = true;
    const double tick = symbol->md;
    const PriceTexts texts(symbol, tick);
    // Row 0 lies 500 steps above the last price, which puts that price on row 500. With 5000 and a
    // step of 0.25 the ladder runs from 5125 down to 4875.25 on row 999.
    double price = onStep(lastPrice + 500 * priceStep);
    QList<DoMRow> &rows = p_DataModel.rows;
    rows.clear();
    rows.reserve(LadderRows);
    int maxLen = 0;
    for (int i = 0; i < LadderRows; ++i) {
        DoMRow row;
        row.price = price;
        row.priceText = texts.text(price);
        maxLen = std::max(maxLen, int(row.priceText.size()));
        rows.append(row);
        // Rounding after each subtraction keeps floating-point error from adding up over the 1000
        // rows; a drifting price would no longer match its row in later lookups.
        price = onStep(price - priceStep);
    }
    // Room for the ladder to grow to its most rows at either end without moving.
    p_DataModel.reserveRoom(LadderRoomRows, LadderRoomRows);
    // The longest price text among the fresh rows, for the view. Rows added later by extendLadder
    // do not update it.
    if (qmlWin)
        qmlWin->setProperty("priceTxtMaxLen", maxLen);
    // fullRefresh together with rowsRebuilt makes slot_UpdateData wrap its work in a model reset;
    // fullRefresh alone would only mark rows as changed.
    dirty = lastPriceChanged = fullRefresh = rowsRebuilt = true;
    domChanged = domWanted;
    // A held order or user line belongs to the previous set of rows, so it is let go before the
    // orders are written onto the new ones.
    dropMoves();
    updateOrderLabels();
    // loadTodayTicks may return with todayLoading still set when today's chart is not ready;
    // slot_TodayChartReady then completes the load on this ladder.
    if (todayLoading)
        loadTodayTicks();
    else
        BusyCheckStop();
    // Sent only now because the replies are placed by price and need rows, and because the
    // requests carry the price step the rows were built with.
    sendHistoryRequests();
    refreshLabels();
}

void TradingDoM::requestHistoryDay(HistoryPeriod period, const QDate &day)
{
    // The period picks the slot in historyReqIds that takes the request id, which is how a reply
    // can be told to belong to one column and not another.
    hub->requestChartData(symbol, symbolId, day, 1, 86460, priceStep, 0, &historyReqIds[period],
                          QStringLiteral("TD"), objName);
}

void TradingDoM::sendHistoryRequests()
{
    // The flag is dropped at once for the last day and last week: live trades do not touch these
    // columns, so nothing has to wait for the reply.
    if (historyPending[HistLastDay]) {
        historyPending[HistLastDay] = false;
        requestHistoryDay(HistLastDay, lastDayDate);
    }
    // Only the first day of the week is asked for here. The pending flag stays set after sending;
    // until it is cleared, live trades add to the row's week volume but leave text, maximum and
    // bar alone.
    if (historyPending[HistWeek])
        requestHistoryDay(HistWeek, weekFrom);
    if (historyPending[HistLastWeek]) {
        historyPending[HistLastWeek] = false;
        requestHistoryDay(HistLastWeek, lastWeekFrom);
    }
    // The range ends the day before symbolDate. Today's share of the month comes from the tick
    // load and live trades, so including today here would count it twice.
    if (historyPending[HistMonth])
        hub->requestSnapshot(symbol, symbolId, monthFrom, symbolDate.addDays(-1), 2592000,
                             priceStep, false, &historyReqIds[HistMonth], 0);
    if (historyPending[HistLastMonth])
        hub->requestSnapshot(symbol, symbolId, lastMonthFrom, lastMonthTo, 2592000, symbol->md,
                             true, &historyReqIds[HistLastMonth], 0);
    // Not cleared here either: while this flag is set, slot_NewTrade leaves the contract column
    // untouched.
    if (historyPending[HistContract]) {
        // The keys in this order, the step as text.
        const QString json = QStringLiteral("{\"base_id\":%1,\"sid\":%2,\"eid\":%3,\"ts\":\"%4\"}")
                                     .arg(prop.idBaseSymbol)
                                     .arg(symbolId)
                                     .arg(symbol->idExch)
                                     .arg(TnBaseUtils::doubleToString(12, priceStep));
        TnMessage message;
        message.setType(TnMessage::ocaAllPricesReq);
        message.addString(TnMessage::ocfText, json);
        // This request goes out as a raw message, so its id comes back as the return value instead
        // of through a pointer as with the others.
        historyReqIds[HistContract] = hub->sendRequest(&message);
    }
}

// ---- Today's ticks ----

void TradingDoM::loadTodayTicks()
{
    // todayLoading makes the load a one-time step. Running it again on the same rows would add
    // every tick a second time.
    if (!todayLoading || !hub)
        return;
    const QList<Tick1secItem> *ticks = nullptr;
    qsizetype count = 0;
    if (simulator) {
        // The replay engine's ticks played so far; none: nothing to load.
        ticks = hub->replay ? hub->replay->getPlayedTicks(symbolId, &count) : nullptr;
        // An empty replay counts as loaded: the flag is cleared and trades are counted live from
        // here on.
        if (!ticks || count <= 0) {
            todayLoading = false;
            BusyCheckStop();
            return;
        }
        count = std::min(count, ticks->size());
    } else {
        const TodayChartItem *item =
                hub->todayChart ? hub->todayChart->items.value(symbolId) : nullptr;
        // Returning with todayLoading still set is deliberate; the load is repeated when
        // slot_TodayChartReady reports the chart.
        if (!item || !item->ready)
            return;
        ticks = &item->data;
        count = ticks->size();
    }
    // From this point slot_NewTrade adds prints to the Today, Delta, Trades, Week and Month cells
    // itself.
    todayLoading = false;
    const bool tickDelta = prop.deltaType == TnQmlType::DtTickDirect;
    QList<DoMRow> &rows = p_DataModel.rows;
    for (qsizetype i = 0; i < count; ++i) {
        const Tick1secItem &tick = ticks->at(i);
        const double p = onStep(tick.price);
        // May grow the ladder and move the rows, so the row reference is taken after this call and
        // not before it.
        const int r = rowOfPriceExtend(p);
        if (r < 0)
            continue;
        DoMRow &row = rows[r];
        // Ticks are walked in stored order, so the first one that finds a row gives the session's
        // open, unless a live trade or earlier load has set it.
        if (std::isnan(sessionOpen))
            sessionOpen = p;
        row.todayVol.value += tick.volume;
        // A hidden Today column keeps adding up but moves no maximum.
        if (showToday && row.todayVol.value > todayVolMax) {
            // Strictly greater, so on a tie the first row to reach the volume keeps the maximum.
            // Live trades behave differently: in raiseMax an equal volume takes the marker over.
            todayVolMax = row.todayVol.value;
            todayVolMaxPrice = p;
        }
        row.todayDelta.value += tickDelta ? tick.deltaTick : tick.deltaAggr;
        row.todayTrades.value += tick.trades;
        if (row.todayTrades.value > tradesMax) {
            tradesMax = qint32(row.todayTrades.value);
            tradesMaxPrice = p;
        }
        // Today's volume is added on top of whatever the week cell holds, whether or not the
        // column is shown. Its text is written only once the earlier days are no longer pending.
        row.weekVol.value += tick.volume;
        if (row.weekVol.value > weekMax) {
            weekMax = row.weekVol.value;
            weekMaxPrice = p;
        }
        row.monthVol.value += tick.volume;
        if (row.monthVol.value > monthMax) {
            monthMax = row.monthVol.value;
            monthMaxPrice = p;
        }
    }
    // Volumes only grow, so their maxima can follow the ticks; delta can shrink again. A row that
    // goes to +50 and then takes 80 of selling ends at -30, and a running maximum would have kept
    // 50. The search therefore runs over the finished rows.
    if (showDelta) {
        for (const DoMRow &row : std::as_const(rows)) {
            const qint64 d = std::abs(row.todayDelta.value);
            if (d > deltaMax) {
                deltaMax = d;
                deltaMaxPrice = row.price;
            }
        }
    }
    const QDateTime time = symbolDateTime();
    // A second pass, because bars and the at-maximum tests need the final maxima, which are known
    // only after the last tick.
    for (DoMRow &row : rows) {
        if (row.todayVol.value > 0) {
            DoMCell &vol = row.todayVol;
            vol.text = hub->volumeToStr(vol.value, symbol);
            vol.histSize = ratio(vol.value, todayVolMax);
            if (showToday)
                limitTest(vol, LimitTypes::vol, vol.value, 0, time, NaN, false,
                          vol.value >= todayVolMax, QString());
            // High and low come from rows that hold volume, so the empty rows around the traded
            // range do not widen it.
            if (std::isnan(sessionHigh) || row.price > sessionHigh)
                sessionHigh = row.price;
            if (std::isnan(sessionLow) || row.price < sessionLow)
                sessionLow = row.price;
            if (showDelta) {
                DoMDeltaCell &delta = row.todayDelta;
                // Delta as a share of the row's volume in whole percent: -30 of 120 gives -25. The
                // enclosing test for a positive volume keeps the division valid.
                delta.percent = fuzzyRoundWide(double(delta.value) * 100 / double(vol.value));
                delta.text = hub->volumeToStr(delta.value, symbol);
                delta.histSize = absRatio(delta.value, deltaMax);
                bool matched = false;
                // Tested with live false and no price, since these are past ticks being loaded and
                // not a new event. The flag matched is passed to both delta tests, which share one
                // cell and its limit state.
                limitTest(delta, LimitTypes::delta, delta.value, 0, time, NaN, false, false,
                          QString(), MaxMove(), &matched);
                limitTest(delta, LimitTypes::deltaPers, delta.percent, vol.value, time, NaN,
                          false, false, QString(), MaxMove(), &matched);
            }
        }
        if (row.todayTrades.value > 0) {
            DoMCell &trades = row.todayTrades;
            trades.text = hub->volumeToShortStr(trades.value);
            trades.histSize = ratio(trades.value, tradesMax);
            if (showTrades)
                limitTest(trades, LimitTypes::trades, trades.value, 0, time, NaN, false,
                          trades.value >= tradesMax, QString());
        }
    }
    refreshFlows();
    // While the earlier days are still pending the cell holds only part of the week, so no text or
    // limit test is made from it yet.
    if (showWeek && !historyPending[HistWeek])
        refreshWeekColumn();
    if (showMonth && !historyPending[HistMonth])
        refreshMonthColumn();
    // The cells were written directly, without signals, so the next tick must send the rows as a
    // reset and place the markers anew.
    fullRefresh = rowsRebuilt = dirty = true;
    highChanged = lowChanged = todayMaxChanged = tradesMaxChanged = openChanged = true;
    bidChanged = askChanged = weekMaxChanged = monthMaxChanged = true;
    BusyCheckStop();
}

// The maxima stay as the replies and the load raised them: an element off the
// ladder, or the first row to reach a volume, keeps its record.
void TradingDoM::refreshWeekColumn()
{
    // The last argument lets a row at the maximum be tested as such. The month passes false, and
    // slot_NewTrade makes the same distinction between the two columns.
    refillHistoryColumn(&DoMRow::weekVol, weekMax, LimitTypes::weekVol, true);
}

void TradingDoM::refreshMonthColumn()
{
    refillHistoryColumn(&DoMRow::monthVol, monthMax, LimitTypes::monthVol, false);
}

// The member pointer selects the column, so one loop serves several. The maximum is taken as given
// and not recomputed from the rows; with a maximum of 500 a row of 125 gets a bar of 0.25.
void TradingDoM::refillHistoryColumn(DoMCell DoMRow::*member, qint64 max,
                                     LimitTypes::DataType type, bool markAtMax)
{
    const QDateTime time = symbolDateTime();
    for (DoMRow &row : p_DataModel.rows) {
        DoMCell &cell = row.*member;
        if (cell.value <= 0) {
            cell.text.clear();
            cell.histSize = 0;
            continue;
        }
        cell.text = hub->volumeToStr(cell.value, symbol);
        cell.histSize = ratio(cell.value, max);
        limitTest(cell, type, cell.value, 0, time, NaN, false, markAtMax && cell.value >= max,
                  QString());
    }
}

// Completes a load that found the chart not ready. Without a ladder there are no rows to fill, so
// todayLoading stays set for reloadLadder, and the timer ends the busy state if no price turns up
// within five seconds.
void TradingDoM::slot_TodayChartReady(int id)
{
    if (id != symbolId || !todayLoading || !applied)
        return;
    if (ladderReady)
        loadTodayTicks();
    else
        QTimer::singleShot(EmptyBookWaitMs, this, &TradingDoM::slot_BusyStopNoCheck);
}

// ---- Ladder growth and fractions ----

int TradingDoM::rowOfPriceExtend(double price)
{
    // Still returns -1 when the ladder cannot grow to the price, for example for NaN or before any
    // rows exist, so callers must test the result. Row numbers and references taken before the
    // call may be out of date after it.
    int r = p_DataModel.rowOfPrice(price);
    if (r >= 0)
        return r;
    extendLadder(price);
    r = p_DataModel.rowOfPrice(price);
    // Growth can shift the other rows, so single changed rows are no longer enough and the whole
    // ladder is sent. updateLadderRows also reads this flag as the sign that its row numbers must
    // be looked up again.
    fullRefresh = true;
    return r;
}

// Grows the ladder past the given price by 100 more steps, so that a moving market does not cause
// a growth on each new price. Prices fall from row 0 downwards: growth at the top shifts existing
// rows, growth at the bottom does not unless rows are cut.
void TradingDoM::extendLadder(double price)
{
    // Markers are sent to the view as row numbers, so a shift makes them stale even though their
    // prices have not changed.
    highChanged = lowChanged = todayMaxChanged = tradesMaxChanged = openChanged = true;
    lastDayMaxChanged = bidChanged = askChanged = weekMaxChanged = lastWeekMaxChanged = true;
    monthMaxChanged = lastMonthMaxChanged = contractMaxChanged = true;
    QList<DoMRow> &rows = p_DataModel.rows;
    if (std::isnan(price) || rows.isEmpty() || !(priceStep > 0))
        return;
    const double tick = symbol ? symbol->md : 0;
    const PriceTexts texts(symbol, tick);
    const auto priceRow = [&](DoMRow &row, double p) {
        row.price = p;
        row.priceText = texts.text(p);
    };
    const double top = rows.first().price;
    const double bottom = rows.last().price;
    // The working orders and user lines at the prices of new rows, which were off the
    // ladder until now; a cut may have taken their rows before.
    const auto placeOnNew = [&](int first, int end) {
        placeOrders(first, end);
        placeLabels(first, end);
    };
    // All rows replaced by `LadderCutRows` ones, row i at priceOf(i): told as rows out and
    // rows in, built in the same buffer.
    const auto replaceAll = [&](const auto &priceOf) {
        // Taken when no old row would survive the cut. The prices are computed from the target
        // directly, so the rows in between are never built.
        p_DataModel.removeRowsAt(0, int(rows.size()));
        p_DataModel.growRows(false, LadderCutRows, [&](DoMRow &row, int i) { priceRow(row, priceOf(i)); });
        placeOnNew(0, int(rows.size()));
        dropMoves();
        callQml("shiftRowMarkers", {0, 0});
    };
    // The tolerance test stops a price that differs from the top row only by rounding from
    // starting a growth.
    if (price > top && !isPriceEqual(price, top)) {
        // With the top at 5125, a step of 0.25 and a price of 5126 the target is 5151. That is 104
        // new rows, and the price ends up on row 100.
        const double target = onStep(price + LadderGrowSteps * priceStep);
        // Steps from the current top to the new one; only the rows that survive the cut
        // are built.
        const qint64 steps = stepsBetween(top, target, priceStep);
        // Both parts matter. From 1000 rows, 5500 steps pass the limit of 6000 but leave 399 old
        // rows after the cut, so the normal path runs; with 5899 steps or more the new rows alone
        // fill the ladder and it is replaced.
        if (steps + rows.size() > LadderMaxRows && steps >= LadderCutRows) {
            replaceAll([&](int i) { return onStep(target - i * priceStep); });
            return;
        }
        // The prices upwards from the top; the rows are built in place above it.
        std::vector<double> prices;
        prices.reserve(size_t(std::max<qint64>(steps, 0)));
        double p = top;
        while (p < target && !isPriceEqual(p, target)) {
            p = onStep(p + priceStep);
            prices.push_back(p);
        }
        const int added = int(prices.size());
        // The prices were collected upwards while rows run downwards, hence the reversed index: of
        // 104 new rows, row 0 takes entry 103, the highest.
        p_DataModel.growRows(true, added,
                             [&](DoMRow &row, int i) { priceRow(row, prices[size_t(added - 1 - i)]); });
        // Cutting to 5899 and not to 6000 leaves room for 101 rows, which is what a price one step
        // past the top needs (1 + 100). The next small move then grows the ladder without another
        // cut. Rows go from the far end, so the new ones stay.
        if (rows.size() > LadderMaxRows)
            p_DataModel.removeRowsAt(LadderCutRows, int(rows.size()) - LadderCutRows);
        placeOnNew(0, added);
        // Old rows moved down by the number added; the view shifts its row markers by that much
        // and gets the new row count as the bound.
        callQml("shiftRowMarkers", {added, int(rows.size())});
    } else if (price < bottom && !isPriceEqual(price, bottom)) {
        const double target = onStep(price - LadderGrowSteps * priceStep);
        const qint64 steps = stepsBetween(target, bottom, priceStep);
        if (steps + rows.size() > LadderMaxRows && steps >= LadderCutRows) {
            // Here the target is the lowest price, so it belongs on the last row: row 0 lies 5898
            // steps above it.
            replaceAll([&](int i) { return onStep(target + (LadderCutRows - 1 - i) * priceStep); });
            return;
        }
        std::vector<double> prices;
        prices.reserve(size_t(std::max<qint64>(steps, 0)));
        double p = bottom;
        while (p > target && !isPriceEqual(p, target)) {
            p = onStep(p - priceStep);
            prices.push_back(p);
        }
        const int added = int(prices.size());
        p_DataModel.growRows(false, added,
                             [&](DoMRow &row, int i) { priceRow(row, prices[size_t(i)]); });
        int cut = 0;
        if (rows.size() > LadderMaxRows) {
            // Growing downwards moves nothing, but this cut takes rows from the top, so the
            // remaining ones move up by it. That is why the view is given a negative shift below.
            cut = int(rows.size()) - LadderCutRows;
            p_DataModel.removeRowsAt(0, cut);
        }
        // The new rows are the last ones whether or not the top was cut, so they are counted back
        // from the end.
        placeOnNew(int(rows.size()) - added, int(rows.size()));
        callQml("shiftRowMarkers", {-cut, int(rows.size())});
    }
}

// Runs once per tick however many trades raised a maximum. The last day, last week and last month
// are left out because live trades do not change them. A maximum of 0 leaves the bars of its
// column as they are.
void TradingDoM::rescaleColumns()
{
    const bool flows = showFBuy || showFSell;
    const bool lastSides = showLBuy || showLSell;
    for (DoMRow &row : p_DataModel.rows) {
        if (showToday && todayVolMax > 0)
            row.todayVol.histSize = ratio(row.todayVol.value, todayVolMax);
        if (showTrades && tradesMax > 0)
            row.todayTrades.histSize = ratio(row.todayTrades.value, tradesMax);
        if (showDelta && deltaMax > 0)
            row.todayDelta.histSize = absRatio(row.todayDelta.value, deltaMax);
        if (showContract && contractMax > 0)
            row.contractVol.histSize = ratio(row.contractVol.value, contractMax);
        if (showWeek && weekMax > 0)
            row.weekVol.histSize = ratio(row.weekVol.value, weekMax);
        if (showMonth && monthMax > 0)
            row.monthVol.histSize = ratio(row.monthVol.value, monthMax);
        if (showLTrade && lastTradeMax > 0)
            row.lastTrade.histSize = absRatio(row.lastTrade.value, lastTradeMax);
        // Both sides share one maximum, so a buy bar and a sell bar of equal length mean equal
        // volume. The last buy and last sell columns are paired in the same way.
        if (flows && flowMax > 0) {
            row.sellFlow.histSize = ratio(row.sellFlow.value, flowMax);
            row.buyFlow.histSize = ratio(row.buyFlow.value, flowMax);
        }
        if (lastSides && lastBuySellMax > 0) {
            row.lastSell.histSize = ratio(row.lastSell.value, lastBuySellMax);
            row.lastBuy.histSize = ratio(row.lastBuy.value, lastBuySellMax);
        }
    }
    rescaleNeeded = false;
}

// Copies the flow table of the hub into the rows. Unlike a trade it does not grow the ladder:
// prices outside are skipped, and so are rows of the table with no volume on either side.
void TradingDoM::refreshFlows()
{
    if (!(showFBuy || showFSell))
        return;
    const PriceStatTable *table = hub->getPriceStat(symbolId, simulator, priceStep);
    if (!table)
        return;
    flowMax = table->maxAll;
    const QDateTime time = symbolDateTime();
    for (const PriceStatRow &stat : table->rows) {
        if (stat.buyVolume == 0 && stat.sellVolume == 0)
            continue;
        const int r = p_DataModel.rowOfPrice(onStep(stat.price));
        if (r < 0)
            continue;
        DoMRow &row = p_DataModel.rows[r];
        if (stat.sellVolume != 0) {
            row.sellFlow.value = stat.sellVolume;
            row.sellFlow.text = hub->volumeToStr(stat.sellVolume, symbol);
            row.sellFlow.histSize = ratio(stat.sellVolume, flowMax);
            // One limit type covers both sides, so sells are tested as negative numbers while the
            // cell keeps the positive volume. slot_NewTrade follows the same convention.
            limitTest(row.sellFlow, LimitTypes::flowBuySell, -stat.sellVolume, 0, time, NaN, false,
                      false, QString());
        }
        if (stat.buyVolume != 0) {
            row.buyFlow.value = stat.buyVolume;
            row.buyFlow.text = hub->volumeToStr(stat.buyVolume, symbol);
            row.buyFlow.histSize = ratio(stat.buyVolume, flowMax);
            limitTest(row.buyFlow, LimitTypes::flowBuySell, stat.buyVolume, 0, time, NaN, false,
                      false, QString());
        }
    }
}

// ---- Limit tests and the maximum rule ----

void TradingDoM::limitTest(DoMCell &cell, LimitTypes::DataType type, qint64 value, qint64 value2,
                           const QDateTime &time, double price, bool live, bool atMax,
                           const QString &text, MaxMove move, bool *matched)
{
    // The result lands in the limit state of the cell itself. The move of a maximum goes along so
    // that a limit can react to how far it travelled; callers without one pass the default, which
    // says not moved.
    checkLimitAlert(limitSets[0], symbolId, value, value2, time, price, &cell.limit, type, live,
                    atMax, text, nullptr, 0, 0, move.moved, move.distance, matched, false);
}

// An equal volume also takes the maximum over, but only a larger one changes the bars. Example
// with step 0.25: the maximum is 500 at 101.00 and the row at 100.00 reaches 500. The marker goes
// to 100.00, the move is reported with distance 4, and no rescale is requested.
TradingDoM::MaxMove TradingDoM::raiseMax(qint64 v, double p, qint64 &max, double &maxPrice,
                                         bool *changed)
{
    MaxMove move;
    if (v < max)
        return move;
    if (v > max)
        rescaleNeeded = true;
    max = v;
    // The first maximum has no earlier price, so it reports no move. The cap of 1e9 keeps the
    // distance within an int.
    if (!std::isnan(maxPrice)) {
        const double q = (maxPrice - p) / priceStep;
        const qint64 d = std::fabs(q) < 1e9 ? fuzzyRoundWide(q) : qint64(1e9);
        move.distance = int(std::abs(d));
        move.moved = d != 0;
    }
    if (std::isnan(maxPrice) || !isPriceEqual(maxPrice, p)) {
        maxPrice = p;
        if (changed)
            *changed = true;
    }
    return move;
}

// Adds a print to a cell that counts only recent trading: a pause longer than the window, in
// milliseconds, starts it from zero. With a window of 5000, a cell holding 40 that was last hit
// 6000 ms ago shows 3 after a print of 3.
void TradingDoM::updateLastCell(DoMTimedCell &cell, qint64 v, qint64 now, qint64 window,
                                qint64 &max, LimitTypes::DataType type, int sign,
                                const QDateTime &time, double price, bool *restartedAtMax)
{
    if (now - cell.updated > window) {
        // The restarted cell may have been the one holding the maximum. This function sees only
        // its own cell, so it reports this and the caller searches the rows again.
        if (cell.value >= max && cell.value > 0)
            *restartedAtMax = true;
        cell.value = 0;
        LimitApplyG::reset(cell.limit);
    }
    cell.updated = now;
    cell.value += v;
    cell.text = hub->volumeToStr(cell.value, symbol);
    // When the maximum grows, the bar is left to rescaleColumns, which rewrites the whole column
    // on the tick.
    if (cell.value > max) {
        max = cell.value;
        rescaleNeeded = true;
    } else {
        cell.histSize = ratio(cell.value, max);
    }
    limitTest(cell, type, sign * cell.value, 0, time, price, true, false,
              sign < 0 ? QStringLiteral("-") + cell.text : cell.text);
}

// ---- Live trades ----

void TradingDoM::slot_NewTrade(TradeInfo trade)
{
    // Without a chosen account the window takes no trades, and prints marked hidden do not count
    // in any column.
    if (!applied || trade.id != symbolId || prop.idAcc <= 0 || trade.hidden != 0 || !symbol)
        return;
    if (!onStepGrid(trade.price)) {
        qCWarning(lcDoM) << objName << "price" << trade.price << "off the step grid, print dropped";
        return;
    }
    const double p = onStep(trade.price);
    // Once set, the flag stays until the tick has sent the new row. Comparing again would lose a
    // move that returned to the old price between two ticks.
    if (!lastPriceChanged)
        lastPriceChanged = std::isnan(lastPrice) || !isPriceEqual(lastPrice, p);
    // The aggressor side is used only if the window is set to it and the print carries one;
    // otherwise the tick side decides. If that is 0 too, the print adds volume but no delta, and
    // counts as neither a last buy nor a last sell.
    const int s = trade.aggressorSide != 0 && prop.deltaType == TnQmlType::DtAggressor
                          ? int(trade.aggressorSide)
                          : int(trade.tickSide);
    const int sign = s > 0 ? 1 : s < 0 ? -1 : 0;
    const double oldLast = lastPriceChanged ? lastPrice : NaN;
    lastPrice = p;
    const double oldBid = bestBid;
    const double oldAsk = bestAsk;
    // Quotes are taken only as a pair. A print with one side missing leaves both previous quotes
    // in place.
    if (!std::isnan(trade.bid) && !std::isnan(trade.ask)) {
        rawBid = trade.bid;
        rawAsk = trade.ask;
        bestBid = onStep(trade.bid);
        bestAsk = onStep(trade.ask);
        bidSize = trade.bidSize;
        askSize = trade.askSize;
        const auto differs = [](double a, double b) {
            return std::isnan(a) != std::isnan(b) || (!std::isnan(a) && !isPriceEqual(a, b));
        };
        bidChanged = bidChanged || differs(bestBid, oldBid);
        askChanged = askChanged || differs(bestAsk, oldAsk);
    }
    // Today's keeper takes each print before the windows do: when the ladder built here
    // loads today's ticks, this print is among them and must not count twice.
    const bool todayPending = todayLoading;
    // lastPrice was set above because the new ladder is centred on it.
    if (!ladderReady)
        reloadLadder();
    const int r = rowOfPriceExtend(p);
    if (r < 0)
        return;
    if (std::isnan(sessionHigh) || sessionHigh < p) {
        sessionHigh = p;
        highChanged = true;
    }
    if (std::isnan(sessionLow) || sessionLow > p) {
        sessionLow = p;
        lowChanged = true;
    }
    dirty = true;
    QList<DoMRow> &rows = p_DataModel.rows;
    const QDateTime &time = trade.time;

    // Only for a window that takes no book: the Bid and Ask columns then show just the best quotes
    // carried by trades. The old cells are emptied before the new ones are written, so an
    // unchanged price is cleared and refilled, and a quote with size 0 stays empty.
    if (!domWanted && (showBid || showAsk) && !std::isnan(bestBid) && !std::isnan(bestAsk)) {
        const int oldBidRow = p_DataModel.rowOfPrice(oldBid);
        if (oldBidRow >= 0) {
            DoMCell &cell = rows[oldBidRow].bid;
            cell.value = 0;
            cell.text.clear();
            if (showBid) {
                LimitApplyG::reset(cell.limit);
                p_DataModel.markRowChanged(oldBidRow);
            }
        }
        const int oldAskRow = p_DataModel.rowOfPrice(oldAsk);
        if (oldAskRow >= 0) {
            DoMCell &cell = rows[oldAskRow].ask;
            cell.value = 0;
            cell.text.clear();
            if (showAsk) {
                LimitApplyG::reset(cell.limit);
                p_DataModel.markRowChanged(oldAskRow);
            }
        }
        const int bidRow = p_DataModel.rowOfPrice(bestBid);
        if (bidRow >= 0 && bidSize > 0) {
            DoMCell &cell = rows[bidRow].bid;
            cell.value = bidSize;
            cell.text = hub->volumeToStr(bidSize, symbol);
            if (showBid) {
                limitTest(cell, LimitTypes::buy, bidSize, 0, time, bestBid, true, false,
                          cell.text);
                p_DataModel.markRowChanged(bidRow);
            }
        }
        const int askRow = p_DataModel.rowOfPrice(bestAsk);
        if (askRow >= 0 && askSize > 0) {
            DoMCell &cell = rows[askRow].ask;
            cell.value = askSize;
            cell.text = hub->volumeToStr(askSize, symbol);
            if (showAsk) {
                limitTest(cell, LimitTypes::sell, askSize, 0, time, bestAsk, true, false,
                          cell.text);
                p_DataModel.markRowChanged(askRow);
            }
        }
    }

    // Taken after the possible rebuild and growth above, which can move the rows.
    DoMRow &row = rows[r];
    const qint64 v = trade.volume;
    // Uses the value from before reloadLadder, not the current flag. If the load was still open
    // when this print came, the print is or will be among the loaded ticks, which also feed the
    // week and month cells.
    if (!todayPending) {
        if (std::isnan(sessionOpen)) {
            sessionOpen = p;
            openChanged = true;
        }
        row.todayVol.value += v;
        row.todayVol.text = hub->volumeToStr(row.todayVol.value, symbol);
        lastTradeSize = v;
        row.todayTrades.value += trade.tradeCount;
        row.todayTrades.text = hub->volumeToShortStr(row.todayTrades.value);
        DoMDeltaCell &delta = row.todayDelta;
        delta.value += v * sign;
        delta.text = hub->volumeToStr(delta.value, symbol);
        if (row.todayVol.value > 0)
            delta.percent =
                    fuzzyRoundWide(double(delta.value) * 100 / double(row.todayVol.value));
        // A hidden column keeps its sums but raises no maximum and fires no limits.
        if (showToday) {
            const MaxMove move =
                    raiseMax(row.todayVol.value, p, todayVolMax, todayVolMaxPrice, &todayMaxChanged);
            limitTest(row.todayVol, LimitTypes::vol, row.todayVol.value, 0, time, p, true,
                      row.todayVol.value >= todayVolMax, row.todayVol.text, move);
        }
        if (showTrades) {
            // raiseMax works on 64-bit maxima while tradesMax has 32 bits, so it goes through a
            // copy.
            qint64 max = tradesMax;
            const MaxMove move =
                    raiseMax(row.todayTrades.value, p, max, tradesMaxPrice, &tradesMaxChanged);
            tradesMax = qint32(max);
            limitTest(row.todayTrades, LimitTypes::trades, row.todayTrades.value, 0, time, p,
                      true, row.todayTrades.value >= tradesMax, row.todayTrades.text, move);
        }
        if (showDelta) {
            const qint64 a = std::abs(delta.value);
            MaxMove move;
            // Compared by size, so a row at -80 takes the maximum from one at +50. The signed
            // value stays in the cell; the distance is worked out as in raiseMax.
            if (a >= deltaMax) {
                if (a > deltaMax)
                    rescaleNeeded = true;
                deltaMax = a;
                if (!std::isnan(deltaMaxPrice)) {
                    const double q = (deltaMaxPrice - p) / priceStep;
                    const qint64 d = std::fabs(q) < 1e9 ? fuzzyRoundWide(q) : qint64(1e9);
                    move.distance = int(std::abs(d));
                    move.moved = d != 0;
                }
                deltaMaxPrice = p;
            }
            bool matched = false;
            limitTest(delta, LimitTypes::delta, delta.value, 0, time, p, true, false, delta.text,
                      move, &matched);
            limitTest(delta, LimitTypes::deltaPers, delta.percent, row.todayVol.value, time, p,
                      true, false, delta.text, MaxMove(), &matched);
            // Delta can fall back below a limit it had met, so the highlight is removed when
            // neither the absolute nor the percent test matches any more.
            if (!matched)
                LimitApplyG::reset(delta.limit);
        }
        if (showWeek) {
            row.weekVol.value += v;
            // Before the earlier days have arrived the value is collected silently. A maximum
            // raised now would rest on a part of the week only.
            if (!historyPending[HistWeek]) {
                row.weekVol.text = hub->volumeToStr(row.weekVol.value, symbol);
                const MaxMove move =
                        raiseMax(row.weekVol.value, p, weekMax, weekMaxPrice, &weekMaxChanged);
                limitTest(row.weekVol, LimitTypes::weekVol, row.weekVol.value, 0, time, p, true,
                          row.weekVol.value >= weekMax, row.weekVol.text, move);
                row.weekVol.histSize = ratio(row.weekVol.value, weekMax);
            }
        }
        if (showMonth) {
            row.monthVol.value += v;
            if (!historyPending[HistMonth]) {
                row.monthVol.text = hub->volumeToStr(row.monthVol.value, symbol);
                const MaxMove move = raiseMax(row.monthVol.value, p, monthMax, monthMaxPrice,
                                              &monthMaxChanged);
                limitTest(row.monthVol, LimitTypes::monthVol, row.monthVol.value, 0, time, p,
                          true, false, row.monthVol.text, move);
                row.monthVol.histSize = ratio(row.monthVol.value, monthMax);
            }
        }
    }

    if (showFBuy || showFSell) {
        qint64 buy = 0, sell = 0, largest = 0;
        hub->getPriceStatValues(symbolId, &buy, &sell, &largest, simulator, priceStep, p);
        // A largest value of 0 means there is no flow to show, and the cells are left as they are.
        if (largest > 0) {
            // Tests for a difference and not for growth, because the maximum comes from the hub's
            // table and may also be smaller than the one in use.
            if (largest != flowMax) {
                flowMax = largest;
                rescaleNeeded = true;
            }
            row.sellFlow.value = sell;
            row.sellFlow.histSize = ratio(sell, largest);
            if (sell != 0) {
                row.sellFlow.text = hub->volumeToStr(sell, symbol);
                limitTest(row.sellFlow, LimitTypes::flowBuySell, -sell, 0, time, p, true, false,
                          QStringLiteral("-") + row.sellFlow.text);
            } else {
                row.sellFlow.text.clear();
                LimitApplyG::reset(row.sellFlow.limit);
            }
            row.buyFlow.value = buy;
            row.buyFlow.histSize = ratio(buy, flowMax);
            if (buy != 0) {
                row.buyFlow.text = hub->volumeToStr(buy, symbol);
                limitTest(row.buyFlow, LimitTypes::flowBuySell, buy, 0, time, p, true, false,
                          row.buyFlow.text);
            } else {
                row.buyFlow.text.clear();
                LimitApplyG::reset(row.buyFlow.limit);
            }
        }
    }

    if (showLTrade || showLBuy || showLSell) {
        const qint64 window = p_PropertyList.getInt(QStringLiteral("ClearTrade"));
        const qint64 now = nowMs();
        bool restartedAtMax = false;
        if (showLTrade)
            updateLastCell(row.lastTrade, v, now, window, lastTradeMax, LimitTypes::lastTrade, 1,
                           time, p, &restartedAtMax);
        if (sign > 0 && showLBuy)
            updateLastCell(row.lastBuy, v, now, window, lastBuySellMax, LimitTypes::lastBuySell,
                           1, time, p, &restartedAtMax);
        else if (sign < 0 && showLSell)
            updateLastCell(row.lastSell, v, now, window, lastBuySellMax, LimitTypes::lastBuySell,
                           -1, time, p, &restartedAtMax);
        // Both maxima are rebuilt from what the rows hold now, this print included. Keeping the
        // old peak would leave the remaining bars too short.
        if (restartedAtMax) {
            lastTradeMax = lastBuySellMax = 0;
            rescaleNeeded = true;
            for (const DoMRow &each : std::as_const(rows)) {
                lastTradeMax = std::max(lastTradeMax, std::abs(each.lastTrade.value));
                lastBuySellMax =
                        std::max({lastBuySellMax, each.lastBuy.value, each.lastSell.value});
            }
        }
    }

    // This column lies outside the test for today's load because loadTodayTicks does not fill it.
    // It starts to follow trades once its own history is no longer pending.
    if (showContract && symbol->idSecType == 3 && !historyPending[HistContract] && !simulator) {
        DoMCell &cell = row.contractVol;
        cell.value += v;
        cell.text = hub->volumeToStr(cell.value, symbol);
        const MaxMove move = raiseMax(cell.value, p, contractMax, contractMaxPrice,
                                      &contractMaxChanged);
        limitTest(cell, LimitTypes::contractVol, cell.value, 0, time, p, true, false, cell.text,
                  move);
        cell.histSize = ratio(cell.value, contractMax);
    }

    // A grown maximum rewrites every fraction once, on the tick; otherwise only this row.
    if (!rescaleNeeded) {
        row.todayVol.histSize = ratio(row.todayVol.value, todayVolMax);
        row.todayTrades.histSize = ratio(row.todayTrades.value, tradesMax);
        row.todayDelta.histSize = absRatio(row.todayDelta.value, deltaMax);
    }

    if (!fullRefresh) {
        p_DataModel.markRowChanged(r);
        // The row of the previous last price must be repainted as well, or it would keep its
        // last-price look. oldLast is NaN when the price did not change, which gives row -1.
        p_DataModel.markRowChanged(markerRow(oldLast));
        if (p_PropertyList.getBool(QStringLiteral("BidAskOnPrice"))) {
            if (bidChanged)
                p_DataModel.markRowChanged(markerRow(oldBid));
            if (askChanged)
                p_DataModel.markRowChanged(markerRow(oldAsk));
        }
    }

    // A trade ends the wait for today's ticks, so the ladder is shown before they arrive. StopBusy
    // has to come before slot_UpdateData, which does nothing while the window is busy and still
    // loading; centring follows once the rows have been sent.
    if (todayLoading && busy) {
        refreshFlows();
        StopBusy();
        slot_UpdateData();
        callQml("centerDoM");
    }
}

// ---- The book ----

void TradingDoM::slot_NewDoM(int id)
{
    if (id != symbolId || !domWanted || symbolId == 0)
        return;
    // A new book is only noted here and applied on the tick, so several books between two ticks
    // cost a single pass.
    domChanged = dirty = true;
    // Past this point the book serves as a price source for an instrument that has not traded yet:
    // the best ask, or else the best bid, becomes the centre of the first ladder.
    if (ladderReady || simulator)
        return;
    const DoMBook *book = hub->getDoMLevel(symbolId, nullptr, false, priceStep);
    if (!book)
        return;
    if (!book->asks.isEmpty())
        lastPrice = onStep(book->asks.first().price);
    else if (!book->bids.isEmpty())
        lastPrice = onStep(book->bids.first().price);
    else
        return;
    if (!onStepGrid(lastPrice)) {
        // Back to unknown, so that a price without a row does not remain as the last price.
        lastPrice = NaN;
        return;
    }
    reloadLadder();
}

// Writes the current book into the Bid, Ask and self-delta cells. It covers the rows the book
// spans now and those it spanned last time, so levels that have gone are emptied without a walk
// over the whole ladder.
void TradingDoM::updateLadderRows()
{
    QDateTime bookTime;
    const DoMBook *book = hub->getDoMLevel(symbolId, &bookTime, simulator, priceStep);
    if (!book)
        return;
    for (const QList<DoMLevel> *side : {&book->bids, &book->asks}) {
        // Testing the ends is enough: a side is ordered from its best price to its farthest, so
        // the levels between them lie on the grid range too.
        if (!side->isEmpty() && (!onStepGrid(side->first().price) || !onStepGrid(side->last().price))) {
            qCWarning(lcDoM) << objName << "book price off the step grid, book dropped";
            return;
        }
    }
    const bool mirror = p_PropertyList.getString(QStringLiteral("DoMDelta")) != QLatin1String("s");
    // The scale must match the number shown: imbalances are measured against the largest
    // imbalance, changes against the largest change.
    const qint64 deltaTop = mirror ? book->maxImbalance : book->maxChange;
    const bool onPrice = p_PropertyList.getBool(QStringLiteral("BidAskOnPrice"));
    const auto differs = [](double a, double b) { return std::isnan(a) || !isPriceEqual(a, b); };

    double a1 = NaN, a2 = NaN, b1 = NaN, b2 = NaN;
    int a1Row = -1, a2Row = -1, b1Row = -1, b2Row = -1;
    if (!book->asks.isEmpty()) {
        a1 = book->asks.first().price;
        a2 = book->asks.last().price;
        // Looking up both ends with growth gives the levels between them rows as well, so the pass
        // below can work by row number.
        a1Row = rowOfPriceExtend(a1);
        a2Row = rowOfPriceExtend(a2);
        const double old = bestAsk;
        bestAsk = a1;
        askChanged = askChanged || differs(old, a1);
        // The quote marker leaves this row, so it has to be repainted along with the one it moves
        // to.
        if (askChanged && onPrice)
            p_DataModel.markRowChanged(markerRow(old));
    }
    if (!book->bids.isEmpty()) {
        b1 = book->bids.first().price;
        b2 = book->bids.last().price;
        b1Row = rowOfPriceExtend(b1);
        b2Row = rowOfPriceExtend(b2);
        const double old = bestBid;
        bestBid = b1;
        bidChanged = bidChanged || differs(old, b1);
        if (bidChanged && onPrice)
            p_DataModel.markRowChanged(markerRow(old));
    }
    const int last = p_DataModel.rowCount() - 1;
    const auto rowOr = [this](double price, int absent) {
        const int r = p_DataModel.rowOfPrice(price);
        return r >= 0 ? r : absent;
    };
    if (fullRefresh) {
        // Rows may have moved with the growth: the rows are taken again.
        if (!book->asks.isEmpty()) {
            // An end that is off the ladder falls back to the matching edge, the best ask to the
            // last row and the highest ask to row 0, so the part that does have rows is still
            // covered.
            a1Row = rowOr(a1, last);
            a2Row = rowOr(a2, 0);
        }
        if (!book->bids.isEmpty()) {
            b2Row = rowOr(b2, last);
            b1Row = rowOr(b1, 0);
        }
    }
    // Looked up from stored prices rather than stored rows, because the ladder may have grown
    // since the previous book.
    int pa1 = -1, pa2 = -1, pb1 = -1, pb2 = -1;
    if (!std::isnan(prevBestAsk) && !std::isnan(prevHighAsk)) {
        pa1 = rowOr(prevBestAsk, last);
        pa2 = rowOr(prevHighAsk, 0);
    }
    if (!std::isnan(prevLowBid) && !std::isnan(prevBestBid)) {
        pb2 = rowOr(prevLowBid, last);
        pb1 = rowOr(prevBestBid, 0);
    }
    // Joins the current and the previous extent, ignoring ends of -1. If the asks were on rows 480
    // to 499 and are now on 485 to 500, the result is 480 to 500, and rows 480 to 484 get emptied.
    const auto span = [](int x, int y, int u, int v, int &from, int &to) {
        from = INT_MAX;
        to = -1;
        for (int r : {x, u})
            if (r >= 0)
                from = std::min(from, r);
        for (int r : {y, v})
            if (r >= 0)
                to = std::max(to, r);
        return from != INT_MAX && to >= 0;
    };
    QList<DoMRow> &rows = p_DataModel.rows;
    const auto pass = [&](const QList<DoMLevel> &levels, bool askSide, int from, int to,
                          qint64 &sum) {
        for (int r = from; r <= to && r < rows.size(); ++r) {
            DoMRow &row = rows[r];
            DoMCell &cell = askSide ? row.ask : row.bid;
            const int i = askSide ? book->indexOfAsk(row.price) : book->indexOfBid(row.price);
            if (i < 0) {
                emptyCell(cell);
                emptyCell(row.selfDelta);
                continue;
            }
            const DoMLevel &level = levels.at(i);
            // An unchanged size keeps its text and is not tested again, so a standing order does
            // not trigger its limit with every book. The bar is still rewritten below, since its
            // scale depends on the rest of the book.
            if (level.size != cell.value) {
                cell.value = level.size;
                cell.text = hub->volumeToStr(level.size, symbol);
                limitTest(cell, askSide ? LimitTypes::sell : LimitTypes::buy, level.size, 0,
                          bookTime, row.price, true, false, cell.text);
            }
            cell.histSize = book->sizeStat.sizeRatio(level.size);
            sum += level.size;
            DoMCell &delta = row.selfDelta;
            delta.value = mirror ? level.imbalance : level.change;
            if (showSDelta && delta.value != 0) {
                delta.text = hub->volumeToStr(delta.value, symbol);
                delta.histSize = absRatio(delta.value, deltaTop);
                const bool negate = askSide && mirror;
                limitTest(delta, LimitTypes::DoMdelta, negate ? -delta.value : delta.value, 0,
                          bookTime, row.price, true, false,
                          negate ? QStringLiteral("-") + delta.text : delta.text);
            } else {
                delta.text.clear();
                LimitApplyG::reset(delta.limit);
                delta.histSize = 0;
            }
        }
        // During a full refresh the rows are announced together by slot_UpdateData, so single
        // column signals would be wasted.
        if (!fullRefresh && from <= to) {
            p_DataModel.emitColumnChanged(askSide ? TradingDoMModelTypes::AskRole
                                                  : TradingDoMModelTypes::BidRole,
                                          from, std::min(to, last));
            if (showSDelta)
                p_DataModel.emitColumnChanged(TradingDoMModelTypes::SelfDeltaRole, from,
                                              std::min(to, last));
        }
    };
    qint64 bidSum = 0;
    qint64 askSum = 0;
    int from = 0, to = 0;
    // A side that has just become empty still passes through its previous extent and is cleared.
    // Bids run from the best price down to the lowest, asks from the highest down to the best,
    // hence the swapped arguments in the second call.
    if (!((b2Row < 0 && pb2 < 0) || (b1Row < 0 && pb1 < 0)) && span(b1Row, b2Row, pb1, pb2, from, to))
        pass(book->bids, false, from, to, bidSum);
    if (!((a2Row < 0 && pa2 < 0) || (a1Row < 0 && pa1 < 0)) && span(a2Row, a1Row, pa2, pa1, from, to))
        pass(book->asks, true, from, to, askSum);
    // These stay NaN for an empty side, so its old rows are cleared once and not visited again
    // with the next book.
    prevLowBid = b2;
    prevBestBid = b1;
    prevBestAsk = a1;
    prevHighAsk = a2;
    p_HeaderModel.setBidAskTitles(hub->volumeToStr(bidSum, symbol),
                                  hub->volumeToStr(askSum, symbol));
}

// ---- The refresh tick ----

void TradingDoM::slot_UpdateData()
{
    // Returning here keeps the dirty flag and the markers, so changes made while the window is
    // minimized or loading are shown by a later tick.
    if (!qmlWin || !applied || !dirty || !ladderReady
        || qmlWin->visibility() == QWindow::Minimized || (busy && todayLoading))
        return;
    // Comes first because the book can grow the ladder, which sets fullRefresh and the marker
    // flags that the steps below read.
    if (domChanged)
        updateLadderRows();
    if (rescaleNeeded) {
        rescaleColumns();
        p_DataModel.markAllBarsChanged();
    }
    // Prices are turned into rows only at this moment, after growth is done. An unknown or absent
    // price sends -1.
    const auto send = [this](const char *name, double price) {
        qmlWin->setProperty(name, markerRow(price));
    };
    // A growth tells its rows as put in or taken out: the rest is sent as changed, and the
    // rows the view holds stay.
    const bool reset = fullRefresh && rowsRebuilt;
    if (reset)
        p_DataModel.beginReset();
    if (fullRefresh) {
        if (!std::isnan(openPosPrice) && positionSize != 0) {
            // The row of the open position is kept as a number, so it has to be found again
            // whenever rows may have moved.
            openPosPriceRow = markerRow(openPosPrice);
            qmlWin->setProperty("openPosPriceRow", openPosPriceRow);
            refreshTotalPL();
        }
    }
    if (lastPriceChanged || fullRefresh)
        send("lastPriceRow", lastPrice);
    if (lastTradeSize > 0 && p_PropertyList.getBool(QStringLiteral("LastTradeSize")))
        qmlWin->setProperty("lastTradeSizeVal", hub->volumeToStr(lastTradeSize, symbol));
    if (highChanged)
        send("todayHighRow", sessionHigh);
    if (lowChanged)
        send("todayLowRow", sessionLow);
    if ((bidChanged || askChanged) && p_PropertyList.getBool(QStringLiteral("BidAskOnPrice"))) {
        if (bidChanged) {
            p_DataModel.markRowChanged(markerRow(bestBid));
            send("bestBidRow", bestBid);
        }
        if (askChanged) {
            p_DataModel.markRowChanged(markerRow(bestAsk));
            send("bestAskRow", bestAsk);
        }
    }
    // Despite its name this view property receives a row number, like the other markers.
    if (openChanged)
        send("openPrice", sessionOpen);
    const struct
    {
        bool flag;
        bool shown;
        const char *name;
        double price;
    } markers[] = {{todayMaxChanged, showToday, "todayMaxRow", todayVolMaxPrice},
                   {tradesMaxChanged, showTrades, "tradesMaxRow", tradesMaxPrice},
                   {contractMaxChanged, showContract, "contractMaxRow", contractMaxPrice},
                   {lastDayMaxChanged, showLDay, "lastDayMaxRow", lastDayMaxPrice},
                   {weekMaxChanged, showWeek, "weekMaxRow", weekMaxPrice},
                   {lastWeekMaxChanged, showLWeek, "lastWeekMaxRow", lastWeekMaxPrice},
                   {monthMaxChanged, showMonth, "monthMaxRow", monthMaxPrice},
                   {lastMonthMaxChanged, showLMonth, "lastMonthMaxRow", lastMonthMaxPrice}};
    for (const auto &m : markers) {
        // The flag of a hidden column is not sent, yet it is cleared below with the rest.
        if (m.flag && m.shown)
            send(m.name, m.price);
    }
    if (reset) {
        p_DataModel.endReset();
    } else {
        if (fullRefresh)
            p_DataModel.markAllRowsChanged();
        p_DataModel.flushChangedRows();
    }
    // An order being moved is tied to a row, and after a full refresh that row may stand for
    // another price.
    if (fullRefresh && moveOrderId != 0)
        dropMoves();
    if (lastPriceChanged && prop.autoCenter)
        callQml("autoCenterDoM");
    // Cleared at the very end, since the work above can raise these flags itself. Clearing them
    // earlier would leave them set for the next tick and send the same rows twice.
    dirty = lastPriceChanged = domChanged = fullRefresh = rowsRebuilt = false;
    highChanged = lowChanged = todayMaxChanged = tradesMaxChanged = openChanged = false;
    lastDayMaxChanged = bidChanged = askChanged = weekMaxChanged = lastWeekMaxChanged = false;
    monthMaxChanged = lastMonthMaxChanged = contractMaxChanged = false;
}
