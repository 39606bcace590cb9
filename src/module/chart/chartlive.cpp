// Live updates of the chart window: trades into bars and ticks, the periodic refresh and
// the small DoM and stream slots.
#include "module/chart/chart.h"

#include "chart/data/barbuilders.h"
#include "chart/data/clusterchartitem.h"
#include "chart/plot/dateaxis.h"
#include "chart/plot/priceaxis.h"
#include "chart/overlays/linelist.h"
#include "stream/dombook.h"
#include "qcustomplot/qcaxisrect.h"
#include "market/symbolinfoitem.h"
#include "hub/tndata.h"
#include "app/tnqmltype.h"
#include "stream/tradeinfo.h"

#include <QQuickWindow>

#include <algorithm>
#include <cmath>

namespace {

// A frame setting of this value means a day. It is not a length in seconds, so
// barCompletePercent() swaps it for kDayFrameSeconds before calculating.
constexpr int kDayFrame = 86460;
constexpr int kDayFrameSeconds = 86400;
constexpr int kIndexSecurity = 4;
constexpr int kFutureSecurity = 3;
// A negative frame is a code, not a length; secondTfActive() accepts this one only for futures on
// a fixed set of exchanges.
constexpr int kEuUsAsiaFrame = -2;

} // namespace

// Both ends are inclusive, and priceEqual() keeps floating-point noise from excluding a price that
// sits exactly on the low or the high.
bool Chart::rangeCovers(double low, double high, double price)
{
    return (low <= price || priceEqual(low, price)) && (price <= high || priceEqual(price, high));
}

// Tells whether a trade's time of day lies between from and to. If one of the three times is
// invalid, nothing is filtered and the answer is true.
bool Chart::isInTimeWindow(const QTime &t, const QTime &from, const QTime &to)
{
    if (!t.isValid() || !from.isValid() || !to.isValid())
        return true;
    const int tMs = t.msecsSinceStartOfDay();
    const int fromMs = from.msecsSinceStartOfDay();
    const int toMs = to.msecsSinceStartOfDay();
    // The closing minute belongs to the window: with to at 16:00:00 a trade at 16:00:40 is still
    // inside.
    const int toEnd = toMs + 59 * 1000;
    // An end before the start means the window runs over midnight. For 22:00 to 02:00, both 23:30
    // and 01:15 are inside and 12:00 is outside.
    if (toMs < fromMs)
        return tMs >= fromMs || tMs <= toEnd;
    if (tMs < fromMs)
        return false;
    if (tMs <= toEnd)
        return true;
    // A window ending at 23:59 runs to the end of the day, so 23:59:59.500, which is past toEnd,
    // still counts.
    return to.hour() == 23 && to.minute() == 59;
}

int Chart::minuteOfDay(const QDateTime &t)
{
    const QTime tm = t.time();
    return tm.hour() * 60 + tm.minute();
}

// A positive second frame is active for whatever instrument is loaded. The special negative frame
// also needs a loaded future on one of the listed exchanges, so without an instrument it is off.
bool Chart::secondTfActive() const
{
    if (doc.tf2 > 0)
        return true;
    if (doc.tf2 != kEuUsAsiaFrame || !doc.instrument)
        return false;
    const int exch = doc.instrument->idExch;
    return doc.instrument->idSecType == kFutureSecurity
           && (exch == 3 || exch == 5 || exch == 6 || exch == 9 || exch == 16);
}

// Forgets what earlier trades left behind. NaN and -1 mean "no value yet": addTickChartTrade()
// takes differences only from values of 0 or more, so the first trade after a reset yields no open
// interest change and no volume gap.
void Chart::resetLiveState()
{
    lastPriceChanged = dealsChanged = domChanged = posMarksPending = scrollRequest = false;
    doc.liveHigh = doc.liveLow = NaN;
    lastBid = lastAsk = NaN;
    lastOpenInterest = lastTotalVolume = -1;
}

// ---- Trades ----

void Chart::slot_NewTrade(TradeInfo trade)
{
    // Waiting for the second instrument's today must not cost trades of the main one,
    // which is merged already.
    if (!applied || !live || (doc.loading && !mainTodayMerged()))
        return;
    // A trade that cannot be placed on the price or the time axis is dropped here, before it can
    // touch the bars, the last price or the live range.
    if (!std::isfinite(trade.price) || !trade.time.isValid()) {
        qCWarning(lcChartDoc) << "Chart: live trade without a price or time skipped, instrument"
                              << trade.id;
        return;
    }
    const bool hidden = trade.hidden != 0;
    const bool tickChart = doc.chartType == TnQmlType::TickChart;

    if (secondInUse && doc.idSym2 != 0 && trade.id == doc.idSym2) {
        // The second scale takes neither hidden trades nor trades that arrive before its today
        // data is in. Such a trade goes on below only if the main symbol has the same id.
        if (secondTodayPending || hidden) {
            if (trade.id != doc.idSymbol)
                return;
        } else {
            doc.addSecondSymbolTrade(trade);
            const double p2 = roundToTick(trade.price, doc.priceStep2);
            doc.setSecondLastPrice(p2, p2);
            // Without a reference price the second scale is not aligned yet, and this trade may be
            // what makes it possible. The left axis width depends on refPrice2, so the margins are
            // worked out again as soon as it is known.
            if (std::isnan(doc.refPrice2)) {
                doc.alignSecondSymbol();
                if (!std::isnan(doc.refPrice2))
                    updateAxisMargins();
            }
            repaintPending = true;
            return;
        }
    }
    if (trade.id != doc.idSymbol || todayPending)
        return;
    // A trade of the stream shows its link is up, also when the link was ready before the
    // instrument's record existed and so never announced the change.
    if (doc.marketDataOffline)
        slot_TradeStreamConnectState();
    if (classicWindowOn() && !isInTimeWindow(trade.time.time(), doc.timeFrom, doc.timeTo))
        return;
    if (hidden && tickChart && !doc.hiddenTicks)
        return;
    if (!hidden) {
        lastBid = trade.bid;
        lastAsk = trade.ask;
    }

    // Both values are taken before the trade is added. Comparing them afterwards shows whether the
    // last price moved and whether a new bar or tick began.
    const double p0 = doc.lastPrice;
    const qint64 l0 = doc.lastValidIndex();
    // Tick and reversal charts go through the tick list, which a reversal chart needs to rebuild
    // its bars; the other types put the trade straight into the bars.
    if (tickChart || doc.chartType == TnQmlType::ReverseChart) {
        addTickChartTrade(trade);
    } else {
        addTickToChart(&doc, trade, doc.instrument, doc.chartType, doc.barSizeValue(),
                       doc.priceStep);
        const qint64 l1 = doc.lastValidIndex();
        if (l1 >= 0) {
            // An active scale area that ends at the current bar has to grow with it. One such row
            // is enough, since the maximum is kept once in doc.vertHistMax, hence the break.
            for (VertHistItem &row : doc.vhist2.rows) {
                if (row.active && row.scaleArea && row.scaleTo == l1) {
                    doc.accumulateVertHistMax(doc.bars.at(l1), doc.vertHistMax);
                    break;
                }
            }
        }
        const qint64 last = doc.bars.size() - 1;
        calcTwap(last);
        calcVwap(last);
        // A bar has closed: its TD Sequential count, once.
        if (l0 + 1 >= 5 && l1 > l0 && doc.stTDSequential.getBool(QStringLiteral("Show")))
            checkTdSequentialAlert(l0, true);
        if (relVolumeOn && last >= 0)
            updateRelativeVolume(last);
    }

    // Passing the last index folds just the current bar into the boxes. The list is not empty
    // here, so the index cannot become -1, which would make updateBoxes() start over.
    if (!tickChart && !doc.bars.isEmpty() && doc.chartKind == TnQmlType::CkBox && !hidden) {
        updateBoxes(1, int(doc.bars.size() - 1));
        updateBoxes(2, int(doc.bars.size() - 1));
    }

    const qint64 n = doc.count();
    const double p = roundToTick(trade.price, doc.priceStep);
    // liveLow and liveHigh span the visible prices traded since the last refresh.
    // slot_UpdateData() uses them to skip marks that these trades cannot have touched, then sets
    // them back to NaN.
    if (!hidden && !std::isnan(p)) {
        if (std::isnan(doc.liveLow) || p < doc.liveLow)
            doc.liveLow = p;
        if (std::isnan(doc.liveHigh) || p > doc.liveHigh)
            doc.liveHigh = p;
    }
    if (n > 0 && !hidden && !doc.tarnexLevels.isEmpty()) {
        Tick1secItem record;
        record.time = trade.time;
        record.price = p;
        record.volume = trade.volume;
        record.trades = trade.tradeCount;
        // The side gives the volume its sign: 5 traded with a tickSide of -1 adds -5 to the delta,
        // and a side of 0 adds nothing.
        record.deltaTick = trade.volume * trade.tickSide;
        record.deltaAggr = trade.volume * trade.aggressorSide;
        addTarnexTrade(record, n - 1, true);
    }
    // Per-trade overlays (drawn profiles, levels) hook in here.
    if (n > 0 && plot) {
        Tick1secItem record;
        record.time = trade.time;
        record.price = p;
        record.volume = trade.volume;
        record.trades = trade.tradeCount;
        record.deltaTick = trade.volume * trade.tickSide;
        record.deltaAggr = trade.volume * trade.aggressorSide;
        record.hidden = trade.hidden;
        // The drawing tools see hidden trades too, so the record carries the flag and the hidden
        // volume to let them be told apart.
        if (hidden)
            record.hiddenVolume = trade.volume;
        plot->drawTool.onNewTrade(record, n - 1);
    }
    if (n > 0 && !hidden && symbol && secondTfActive()) {
        Tick1secItem record;
        record.time = trade.time;
        record.price = p;
        record.volume = trade.volume;
        record.trades = trade.tradeCount;
        record.deltaTick = trade.volume * trade.tickSide;
        record.deltaAggr = trade.volume * trade.aggressorSide;
        // A bar's trades all go to the profile of its first trade, as a rebuild puts them.
        if (!tickChart && !doc.bars.isEmpty())
            record.time = doc.periodTime(doc.bars.constLast());
        addTf2ProfileItem(record, n - 1, true, tf2Setting("TimeShift", 0));
    }
    updateHorzHistLive(trade);

    doc.lastPriceTime = trade.time;
    // A hidden trade changes the picture only when hidden ticks are shown, so otherwise it asks
    // for no repaint by itself.
    if (!hidden || doc.hiddenTicks)
        repaintPending = true;

    if (!hidden) {
        // p lies on the chart's price step and j on the instrument's own tick, which can be finer.
        // With a step of 0.5 and a tick of 0.1, a trade at 10.1 gives p = 10.0 and j = 10.1.
        const double j = roundToTick(trade.price, doc.instrument ? doc.instrument->md : 0);
        if (std::isnan(p0)) {
            doc.setLastPrice(p, j);
            lastPriceChanged = true;
            checkPriceAlerts(trade.price);
        } else if (!(priceEqual(p0, j) && priceEqual(p0, p))) {
            // The stored price follows either rounding, while the price change flag and the alerts
            // react only when the price on the chart's step moves.
            doc.setLastPrice(p, j);
            if (!priceEqual(p0, p)) {
                lastPriceChanged = true;
                checkPriceAlerts(trade.price);
            }
        }
    }

    checkLiveLimits(l0);

    // While a position is open, the current bar gets its side. A side that is already set stays,
    // so a later flip within the same bar does not overwrite it.
    if (doc.trading && position != 0 && n > 0) {
        ChartDataItem *last = doc.item(n - 1);
        if (last->positionSide == 0)
            last->positionSide = position > 0 ? 1 : -1;
    }

    // An unchanged last index means the trade went into the existing bar, and the work below is
    // only for a newly started one.
    const qint64 lNow = doc.lastValidIndex();
    if (lNow == l0)
        return;
    // An l0 of -1 means there was no valid bar before this trade, so the studies are built from
    // scratch. Otherwise bar l0 has just closed and its end prices are final, which is when its
    // unfinished auction can be judged.
    if (l0 + 1 != 0) {
        if (!tickChart)
            doc.calcPivotPoints();
        if (l0 >= 0 && l0 < doc.bars.size() && doc.chartType == TnQmlType::TimeFrame
            && doc.timeFrame >= 60 && doc.stUnfinishedAuction.getBool(QStringLiteral("Show")))
            markUnfinishedAuction(l0);
    } else {
        buildStudies();
        if (!tickChart)
            doc.calcPivotPoints();
    }
    repaintPending = true;
    // Only a request: the scrolling is done by the next slot_UpdateData(), once for however many
    // bars were added in between.
    if (plotItem && plotItem->followLastBar)
        scrollRequest = true;
}

// Marks the ends of bar i where both buyers and sellers traded. A mark of 0 means still open;
// updateUnfinishedAuctions() later replaces it with the index of the bar that reaches the price.
// Returns 1 for the high, 2 for the low, 3 for both and 0 for neither. The cells are expected in
// ascending price order, and i must be a valid bar index.
int Chart::markUnfinishedAuction(qint64 i)
{
    ClusterChartItem *bar = barAt(doc.bars, i);
    if (bar->cells.size() < 2)
        return 0;
    const bool byTick = doc.deltaType == TnQmlType::DtTickDirect;
    // For example, volume 10 with delta 4 splits into 3 sold and 7 bought, so the cell is
    // two-sided; volume 5 with delta 5 leaves 0 sold and is not.
    auto twoSided = [byTick](const ClusterCell &c) {
        const qint64 d = byTick ? c.deltaTick : c.deltaAggr;
        // Both sides at least 1, as (volume -+ delta) / 2: volume - delta >= 2 and
        // volume + delta >= 2, without the sum's wrap at the range's end.
        return barmath::sellVolumeOf(c.volume, d) >= 1 && barmath::buyVolumeOf(c.volume, d) >= 1;
    };
    int sides = 0;
    if (twoSided(bar->cells.constLast())) {
        bar->unfinishedHigh = 0;
        sides |= 1;
    }
    if (twoSided(bar->cells.constFirst())) {
        bar->unfinishedLow = 0;
        sides |= 2;
    }
    return sides;
}

// Adds a trade to the tick in progress, or starts a new tick when the price on the chart's step
// changes. The result goes to the line ticks or the tick list, and on a reversal chart the trade
// then extends the last bar or triggers a rebuild from the tick list.
void Chart::addTickChartTrade(const TradeInfo &trade)
{
    const bool tickChart = doc.chartType == TnQmlType::TickChart;
    const bool hidden = trade.hidden != 0;
    const QDateTime second = trade.time.addMSecs(-trade.time.time().msec());

    qint64 oiChange = 0;
    if (lastOpenInterest >= 0 && trade.openInterest >= 0) {
        oiChange = trade.openInterest - lastOpenInterest;
        // A change of more than twice the traded volume cannot come from this trade and is
        // ignored: with volume 3, a change of 6 is kept and 7 becomes 0.
        if (2 * trade.volume < qAbs(oiChange))
            oiChange = 0;
    }
    // Stored even when negative, so after a trade without open interest the next one has no base
    // to compare with, rather than an outdated one.
    lastOpenInterest = trade.openInterest;

    qint64 gap = 0;
    // The growth of the day's total that this trade does not explain counts as hidden volume. From
    // a total of 1000, a trade of 5 that reports 1020 leaves a gap of 15; a total that falls short
    // gives 0.
    if (hiddenVolumeMode && trade.totalVolume >= 0 && lastTotalVolume >= 0)
        gap = qMax<qint64>(0, trade.totalVolume - (lastTotalVolume + trade.volume));
    lastTotalVolume = trade.totalVolume;

    const double p = roundToTick(trade.price, doc.priceStep);
    const bool lineMode = tickChart && doc.lineTime;

    // prev is the tick still being filled. Line mode keeps it apart in lastLineTick, because
    // doc.lineTicks groups the ticks by second.
    Tick1secItem prev;
    if (lineMode)
        prev = doc.lastLineTick;
    else if (!doc.ticks.isEmpty())
        prev = doc.ticks.constLast();
    const bool samePrice = !std::isnan(prev.price) && priceEqual(prev.price, p);
    bool priceChanged = !samePrice;
    // At an unchanged price the copy keeps the time of the tick's first trade, so a run at one
    // price stays in the second where it began, even if it lasts longer.
    Tick1secItem cur = prev;
    if (priceChanged) {
        Tick1secItem fresh;
        fresh.time = second;
        fresh.preciseTime = trade.time;
        fresh.hidden = trade.hidden;
        fresh.price = p;
        // Starts at 0 because the trade's own count is added below, as for a tick that goes on.
        fresh.trades = 0;
        fresh.tickCount = 1;
        // A finished tick below the volume filter is not kept. With a filter of 10, a previous
        // tick of 4 gives its place to the new one. The larger of visible and hidden volume
        // decides.
        const bool smallPrev = tickChart && !std::isnan(prev.price) && doc.tickVolFilter > 0
                               && TnData::volumeToInt(qMax(prev.volume, prev.hiddenVolume),
                                                      doc.instrument)
                                          < doc.tickVolFilter;
        if (smallPrev) {
            // A replacement is treated as no price change, so in line mode the code below takes
            // the dropped tick's amounts out of its second before adding the new tick.
            priceChanged = false;
            if (!lineMode) {
                Tick1secItem &last = doc.ticks.last();
                // The highlights belong to the tick about to be overwritten and would otherwise
                // stay behind without an owner. A key of 0 marks an unused slot.
                for (qint64 key : last.highlightKeys)
                    if (key)
                        doc.limitHighlights.remove(key);
                last = fresh;
            }
        } else if (!lineMode) {
            doc.ticks.append(fresh);
        }
        cur = fresh;
    }

    // Hidden volume stays out of the deltas and is summed separately.
    if (!hidden) {
        cur.volume += trade.volume;
        cur.deltaTick += trade.volume * trade.tickSide;
        cur.deltaAggr += trade.volume * trade.aggressorSide;
    } else {
        cur.hiddenVolume += trade.volume;
    }
    cur.trades += trade.tradeCount;
    cur.oiChange += oiChange;
    if (gap != 0)
        cur.hiddenVolume += gap;
    // A tick counts as hidden only while it has no visible volume; the first visible trade at its
    // price clears the flag.
    cur.hidden = cur.volume == 0 && cur.hiddenVolume > 0 ? 1 : 0;
    // maxTrade carries the aggressor's sign, so sizes are compared by absolute value.
    if (qAbs(cur.maxTrade) < trade.volume)
        cur.maxTrade = trade.volume * trade.aggressorSide;
    cur.preciseTime = trade.time;

    if (lineMode) {
        doc.lastLineTick = cur;
        const bool sameSecond = !doc.lineTicks.isEmpty() && doc.lineTicks.constLast().time == cur.time;
        // cur already contains everything in prev, so prev's share has to come out before cur goes
        // in, or it would count twice. With prev at 10 and a trade of 5, the line tick loses 10
        // and gains 15, a net 5.
        if (!priceChanged && !std::isnan(prev.price) && sameSecond
            && doc.lineTicks.constLast().time == prev.time) {
            LineTickItem &lt = doc.lineTicks.last();
            for (int k = 0; k < lt.ticks.size(); ++k) {
                Tick1secItem &e = lt.ticks[k];
                if (!priceEqual(e.price, prev.price))
                    continue;
                e.volume -= prev.volume;
                e.hiddenVolume -= prev.hiddenVolume;
                e.deltaTick -= prev.deltaTick;
                e.deltaAggr -= prev.deltaAggr;
                e.trades -= prev.trades;
                e.oiChange -= prev.oiChange;
                // An entry with no volume left is removed, so that no empty price remains in the
                // second.
                if (e.volume <= 0 && e.hiddenVolume <= 0)
                    lt.ticks.removeAt(k);
                // Leaving at once is required after a removal, because e no longer refers to a
                // valid entry.
                break;
            }
            lt.volume -= prev.volume;
            lt.hiddenVolume -= prev.hiddenVolume;
            lt.deltaTick -= prev.deltaTick;
            lt.deltaAggr -= prev.deltaAggr;
            lt.trades -= prev.trades;
            lt.oiChange -= prev.oiChange;
            lt.addTick(cur);
            doc.updateLineTickLabel(doc.lineTicks.size() - 1);
        } else if (priceChanged || !sameSecond) {
            // The first tick of a second opens a new item whose range starts at its price; a
            // further price within the same second joins the existing item.
            if (!sameSecond) {
                LineTickItem lt;
                lt.time = cur.time;
                lt.preciseTime = cur.preciseTime;
                lt.high = lt.low = p;
                doc.lineTicks.append(lt);
            }
            doc.lineTicks.last().addTick(cur);
            doc.updateLineTickLabel(doc.lineTicks.size() - 1);
        }
    } else {
        // The new tick was appended or swapped in before its sums were known, so they are written
        // back here.
        doc.ticks.last() = cur;
        if (tickChart)
            doc.updateTickLabel(doc.ticks.size() - 1);
    }

    if (doc.chartType != TnQmlType::ReverseChart)
        return;
    bool reversal = false;
    if (priceChanged && !doc.bars.isEmpty() && doc.priceStep != 0) {
        const ClusterChartItem &bar = doc.bars.constLast();
        // The distance is counted in price steps from the bar's far end: down from the high in a
        // rising bar, up from the low otherwise. With a high of 100, a price of 98.5 and a step of
        // 0.5 it is 3, which reverses the bar if reverseVolat is 3 or less.
        const int dist = bar.reverseDirection == 1 ? fuzzyRound((bar.high - p) / doc.priceStep)
                                                   : fuzzyRound((p - bar.low) / doc.priceStep);
        reversal = dist >= doc.reverseVolat;
    }
    if (!reversal) {
        addTickToChart(&doc, trade, doc.instrument, TnQmlType::ReverseChart, doc.reverseVolat,
                       doc.priceStep);
        checkReversalLimits(doc.bars.size() - 1, false);
        calcTwap(doc.bars.size() - 1);
        calcVwap(doc.bars.size() - 1);
        return;
    }
    // The tick list holds today's ticks only: the bars before today's merge stay, the seam
    // bar goes back to its state at the merge and the rest is built again.
    const qint64 start = qBound<qint64>(0, reversalStart, doc.bars.size());
    doc.notePricesReshaped();
    doc.bars.resize(start);
    // Trades since the merge have been added to the seam bar and are also in the tick list, so
    // replaying the list onto the bar as it stands would count them twice.
    if (start > 0)
        doc.bars.last() = reversalSeam;
    addTickListToChart(&doc, doc.instrument, doc.reverseVolat, doc.reverseModel, doc.priceStep);
    checkReversalLimits(qMax<qint64>(0, start - 1), true);
    // The seam bar was rebuilt too.
    calcTwap(qMax<qint64>(0, start - 1));
    calcVwap(qMax<qint64>(0, start - 1));
    posMarksPending = true;
}

// ---- Boxes and margins ----

void Chart::updateBoxes(int list, int firstBar)
{
    if (list != 1 && list != 2)
        return;
    QList<BoxPeriod> &boxes = list == 1 ? doc.boxPeriods1 : doc.boxPeriods2;
    // A firstBar of -1 asks for a full rebuild. This comes before the period checks, so switching
    // the boxes off also removes the old ones.
    if (firstBar == -1) {
        boxes.clear();
        boxes.squeeze();
    }
    const int period = list == 1 ? doc.tfBox1 : doc.tfBox2;
    if (period == 0)
        return;
    const bool timeFrame = doc.chartType == TnQmlType::TimeFrame;
    // A box shorter than one bar cannot be drawn from these bars.
    if (timeFrame && period < doc.timeFrame)
        return;
    QDateTime lastMark = boxes.isEmpty() ? QDateTime() : boxes.constLast().start;
    for (qint64 i = qMax(firstBar, 0); i < doc.bars.size(); ++i) {
        const ClusterChartItem &bar = doc.bars.at(i);
        // When the box period equals the chart's frame, each bar's time is already the start of
        // its box.
        const QDateTime start = timeFrame && period == doc.timeFrame
                                        ? bar.time
                                        : TnData::barBeginTime(bar.time, period, doc.instrument);
        // Bars with the same period start share a box: with 5-minute bars and a 30-minute period
        // from 10:00, those of 10:00 to 10:25 go together. Adding the same bar again only widens
        // the range, so the live path can repeat it with each trade.
        if (!boxes.isEmpty() && start == lastMark) {
            BoxPeriod &b = boxes.last();
            b.lastBar = qint32(i);
            if (std::isnan(b.high) || bar.high > b.high)
                b.high = bar.high;
            if (std::isnan(b.low) || bar.low < b.low)
                b.low = bar.low;
        } else {
            boxes.append({start, qint32(i), qint32(i), bar.high, bar.low});
            lastMark = start;
        }
    }
}

bool Chart::hasAlertLines() const
{
    if (!doc.lineList)
        return false;
    const QList<LineItem> &lines = doc.lineList->lines;
    return std::any_of(lines.cbegin(), lines.cend(), [this](const LineItem &line) {
        return line.lineType == TnQmlType::LtAlert && doc.isLineForThisChart(line);
    });
}

void Chart::updateAxisMargins()
{
    if (!hasPlot() || !rightAxis)
        return;
    // The labels' price: the second-scale reference while a second symbol is aligned, else
    // the last price or the last bar's close; without any the margins stay as they are.
    double ref = doc.refPrice;
    if (std::isnan(ref))
        ref = doc.lastPrice;
    if (std::isnan(ref) && !doc.bars.isEmpty()) {
        const qint64 last = doc.lastValidIndex();
        if (last >= 0)
            ref = doc.bars.at(last).close;
    }
    if (std::isnan(ref))
        return;
    // Order and alert boxes sit at the axis' right end: their letter gets its own room.
    const bool letter = doc.trading || hasAlertLines();
    int right = rightAxis->priceLabelWidth(doc.instrument, letter, ref, doc.priceStep);
    // The last price is written on the instrument's own tick, finer than a merged step.
    if (doc.instrument && doc.instrument->md > 0)
        right = qMax(right, rightAxis->priceLabelWidth(doc.instrument, letter, ref,
                                                       doc.instrument->md));
    int left = 0;
    if (leftAxis && leftAxis->visible()) {
        // With one symbol, both axes show the same prices and need the same width. With a second
        // one, the left margin stays 0 until its reference price is known, which is why
        // slot_NewTrade() calls this again at that moment.
        if (!secondInUse)
            left = right;
        else if (!std::isnan(doc.refPrice2))
            left = leftAxis->priceLabelWidth(doc.instrument2, false, doc.refPrice2,
                                             doc.priceStep2);
    }
    plotItem->axisRect(0)->setMargins(QMargins(left, 0, right, 0));
}

// ---- The periodic refresh ----

int Chart::barCompletePercent() const
{
    const qint64 n = doc.count();
    if (n == 0)
        return doc.barCompletePercent;
    const ClusterChartItem &bar = doc.bars.constLast();
    if (doc.chartType == TnQmlType::TimeFrame) {
        const int frame = doc.timeFrame == kDayFrame ? kDayFrameSeconds : doc.timeFrame;
        if (frame <= 0)
            return doc.barCompletePercent;
        // A 300-second bar with 60 seconds left gives 100 - 20 = 80. Once its end has passed, the
        // remainder is negative and the result stays at 100.
        const qint64 remaining = symbolDateTime().secsTo(bar.time.addSecs(frame));
        return int(100 - qMax<qint64>(0, remaining * 100 / frame));
    }
    qint64 v = 0;
    switch (doc.chartType) {
    case TnQmlType::RangeVolume:
        v = bar.volume;
        break;
    case TnQmlType::RangeBarSize:
        // Counts the prices in the bar, not the steps between them: from 10.00 to 10.50 with a
        // step of 0.25 is 3.
        v = doc.priceStep != 0 ? fuzzyRoundWide((bar.high - bar.low) / doc.priceStep) + 1 : 0;
        break;
    case TnQmlType::RangeDeltaTD:
        v = qAbs(bar.deltaTick);
        break;
    case TnQmlType::RangeDeltaAggressor:
        v = qAbs(bar.deltaAggr);
        break;
    case TnQmlType::RangeTrades:
        v = bar.trades;
        break;
    case TnQmlType::RangeRenko:
        v = doc.priceStep != 0 ? fuzzyRoundWide(qAbs(bar.close - bar.open) / doc.priceStep) + 1
                               : 0;
        break;
    default:
        return doc.barCompletePercent;
    }
    if (doc.rangeValue <= 0)
        return 99;
    // Stops at 99, since the last bar is still open however far it has got: 750 of 1000 gives 75,
    // and 1000 of 1000 gives 99.
    return int(qMin<qint64>(v * 100 / doc.rangeValue, 99));
}

// The trade and DoM slots mostly just set flags, and the costly work is done here once for all
// that came in since the last call. While the document is loading nothing is consumed, so pending
// flags survive until a later call.
void Chart::slot_UpdateData()
{
    if (!qmlWin || !plotItem || !applied || doc.loading)
        return;
    const bool tickTypes = doc.chartType == TnQmlType::TickChart
                           || doc.chartType == TnQmlType::ReverseChart;
    if (live && !doc.isEmpty() && !tickTypes) {
        // The progress of a time bar moves with the clock even without trades, so it is checked on
        // each call and can ask for a repaint itself. The other types progress only through
        // trades, which have already set repaintPending.
        if (doc.chartType == TnQmlType::TimeFrame) {
            const int pct = barCompletePercent();
            if (pct != doc.barCompletePercent
                && doc.stBarComplete.getBool(QStringLiteral("Show"))) {
                doc.barCompletePercent = pct;
                repaintPending = true;
            }
        } else if (repaintPending) {
            doc.barCompletePercent = barCompletePercent();
        }
    }
    // The painter asks for a scroll when the room it keeps right of the last bar grew.
    if (doc.scrollPending) {
        doc.scrollPending = 0;
        scrollRequest = true;
    }
    if (!repaintPending && !scrollRequest)
        return;

    // The trade list's side marks and the bars' position marks (dealsChanged,
    // posMarksPending) are consumed here by the trading handlers.
    if (scrollRequest && plotItem->followLastBar && plot)
        plot->scrollToLastBar();

    if (lastPriceChanged) {
        if (plotItem->followLastBar && plot && rightAxis && !std::isnan(doc.lastPrice)) {
            const QCPRange r = rightAxis->range();
            // The price is kept within the middle third of the axis: from 90 to 120, centering
            // starts at 100 and below or at 110 and above.
            const double third = (r.upper - r.lower) / 3;
            if (doc.lastPrice <= r.lower + third || doc.lastPrice >= r.upper - third)
                centerOnLastPrice();
        }
        const bool index = doc.instrument && doc.instrument->idSecType == kIndexSecurity;
        if (doc.chartType != TnQmlType::TickChart && !index
            && (doc.chartKind == TnQmlType::CkSingleCluster
                || doc.chartKind == TnQmlType::CkDoubleCluster)) {
            const int size = doc.stTpoVol.getInt(QStringLiteral("Size"));
            const int tpo = doc.stClassicProfile.getInt(QStringLiteral("TPOSize"));
            if (doc.stTpoVol.getBool(QStringLiteral("Show")) && size > 0) {
                // Changed bars are expected together at the end, so the walk back stops at the
                // first unchanged one instead of visiting the whole chart.
                for (qint64 i = doc.bars.size() - 1; i >= 0 && doc.bars.at(i).changed; --i) {
                    ClusterChartItem *bar = barAt(doc.bars, i);
                    bar->changed = 0;
                    bar->calcValueArea(size);
                    if (doc.classicProfile && tpo > 0
                        && doc.stClassicProfile.getBool(QStringLiteral("TPO")))
                        bar->calcTpoValueArea(tpo);
                }
            }
        }
        if (plot)
            plot->drawTool.updateProfiles();
        updateUnfinishedAuctions();
        if (doc.instrument && secondTfActive()) {
            const bool rays = doc.tf2Settings.getBool(QStringLiteral("MaxVolumeRay"));
            const int ta = doc.tf2Settings.getBool(QStringLiteral("ShowTPO"))
                                   ? doc.tf2Settings.getInt(QStringLiteral("TPOsize"))
                                   : 0;
            const int tb = doc.tf2Settings.getBool(QStringLiteral("ShowTPO2"))
                                   ? doc.tf2Settings.getInt(QStringLiteral("TPO2size"))
                                   : 0;
            for (qsizetype k = doc.periodProfiles.size() - 1; k >= 0; --k) {
                PeriodProfile &pp = doc.periodProfiles[k];
                // Without rays only the changed profiles at the end matter. With rays the loop
                // goes through all of them, as the price may come back to the volume peak of an
                // old one.
                if (!pp.changed && !rays)
                    break;
                if (pp.changed) {
                    pp.changed = false;
                    if (!index) {
                        pp.valueArea(ta, pp.valueAreaHigh, pp.valueAreaLow);
                        pp.valueArea(tb, pp.valueAreaHigh2, pp.valueAreaLow2);
                    }
                }
                // A pocState of 0 means the price has not come back yet. The search runs only if
                // the trades since the last refresh reached that price.
                if (rays && pp.pocState == 0 && !std::isnan(doc.liveLow)
                    && rangeCovers(doc.liveLow, doc.liveHigh, pp.poc))
                    findPocRevisit(int(k));
            }
        }
        refreshHorzHists();
    }

    if (live && domChanged && doc.heatmapOn && !doc.bars.isEmpty())
        captureHeatmap();

    // The live range may be cleared only after the auction marks and the peak revisits above have
    // used it.
    doc.liveHigh = doc.liveLow = NaN;
    scrollRequest = repaintPending = lastPriceChanged = domChanged = false;
    // A minimized window is not painted, but its data and flags have been brought up to date all
    // the same.
    if (qmlWin->visibility() != QWindow::Minimized)
        plotItem->update();
}

// Looks for the first later bar that trades at the price of each open auction mark and stores its
// index in place of the 0. Marks with another value are left alone.
void Chart::updateUnfinishedAuctions()
{
    const qint64 n = doc.bars.size();
    if (std::isnan(doc.liveLow) || doc.chartType != TnQmlType::TimeFrame || doc.timeFrame < 60
        || doc.chartKind == TnQmlType::CkLine
        || !doc.stUnfinishedAuction.getBool(QStringLiteral("Show")) || n < 2)
        return;
    // The last bar is left out because no later bar exists that could reach its ends.
    for (qint64 i = 0; i <= n - 2; ++i) {
        ClusterChartItem *bar = barAt(doc.bars, i);
        if (bar->cells.isEmpty())
            continue;
        for (int side = 0; side < 2; ++side) {
            qint32 &mark = side == 0 ? bar->unfinishedHigh : bar->unfinishedLow;
            if (mark != 0)
                continue;
            const double price = side == 0 ? bar->cells.constLast().price
                                           : bar->cells.constFirst().price;
            // Bars near the end are searched each time, older ones only if the live range touched
            // their price. With 100 bars, those from 95 to 98 skip this test.
            if (i < n - 5 && !rangeCovers(doc.liveLow, doc.liveHigh, price))
                continue;
            for (qint64 j = i + 1; j < n; ++j) {
                const ClusterChartItem &later = doc.bars.at(j);
                if (rangeCovers(later.low, later.high, price)) {
                    // j is at least 1, so a stored index cannot be mistaken for the 0 of an open
                    // mark.
                    mark = qint32(j);
                    break;
                }
            }
        }
    }
}

// Replaces the current bar's heatmap with the book as it is now. The old levels go first, so
// without a hub or a book the bar is left empty rather than outdated. The caller makes sure there
// is a bar.
void Chart::captureHeatmap()
{
    ClusterChartItem *bar = barAt(doc.bars, doc.bars.size() - 1);
    bar->heatLevelsA.clear();
    bar->heatLevelsB.clear();
    bar->heatMaxSize = 0;
    bar->heatColored = 0;
    if (!hub)
        return;
    QDateTime at;
    const DoMBook *book = hub->getDoMLevel(doc.idSymbol, &at, doc.replayMode, doc.priceStep);
    if (!book)
        return;
    const int depth = doc.stHeatmap.getInt(QStringLiteral("DoMSize"));
    auto take = [bar, depth](const QList<DoMLevel> &levels, QList<HeatmapLevel> &out) {
        // Takes no more levels than the side has, and none for a negative setting: a DoMSize of 20
        // with 12 levels gives 12.
        const int k = qMin<qsizetype>(qMax(depth, 0), levels.size());
        for (int i = 0; i < k; ++i) {
            HeatmapLevel h;
            h.price = levels.at(i).price;
            h.size = levels.at(i).size;
            out.append(h);
            // One maximum serves bids and asks, so both sides are measured on the same scale.
            bar->heatMaxSize = qMax(bar->heatMaxSize, h.size);
        }
    };
    take(book->bids, bar->heatLevelsA);
    take(book->asks, bar->heatLevelsB);
}

// Finds the first later profile whose range covers the volume peak of profile k and stores the bar
// that reached it in pocState. The newest profile has no successor and is skipped.
void Chart::findPocRevisit(int k)
{
    if (k < 0 || k >= doc.periodProfiles.size() - 1)
        return;
    PeriodProfile &pp = doc.periodProfiles[k];
    if (pp.pocState != 0 || std::isnan(pp.poc))
        return;
    const double c = pp.poc;
    for (qsizetype j = k + 1; j < doc.periodProfiles.size(); ++j) {
        const PeriodProfile &later = doc.periodProfiles.at(j);
        if (!rangeCovers(later.low, later.high, c))
            continue;
        // The first bar is the fallback for a price that lies inside the profile's range but in
        // none of its bars, as in a gap between two bars; the loop then looks for the exact bar.
        pp.pocState = qint32(later.firstBar);
        for (qint64 b = later.firstBar; b <= later.lastBar && b < doc.bars.size(); ++b) {
            if (b < 0)
                continue;
            const ClusterChartItem &bar = doc.bars.at(b);
            if (rangeCovers(bar.low, bar.high, c)) {
                pp.pocState = qint32(b);
                break;
            }
        }
        return;
    }
}

// ---- DoM and stream state ----

void Chart::slot_NewDoM(int id)
{
    if (id != doc.idSymbol || !live)
        return;
    if (domShown)
        repaintPending = true;
    // This alone triggers no refresh: slot_UpdateData() takes the new book when a repaint or a
    // scroll is due, and the flag waits until then.
    if (doc.heatmapOn)
        domChanged = true;
}

// Applies only to a chart that runs up to today on live data; replay is left out. It repaints only
// when the state differs from the stored one, so slot_NewTrade() can call it as well.
void Chart::slot_TradeStreamConnectState()
{
    if (!doc.isTodayTo || doc.replayMode || !applied || doc.todayDataMode != 0 || !plotItem
        || !hub)
        return;
    const quint8 offline = hub->isStreamConnected(doc.idSymbol) ? 0 : 1;
    if (offline == doc.marketDataOffline)
        return;
    doc.marketDataOffline = offline;
    plotItem->update();
}

void Chart::slot_DoMPropChanged()
{
    if (applied && plotItem)
        plotItem->update();
}
