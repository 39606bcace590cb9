// The chart window's own studies: the pass after a load, VWAP and TWAP, per-bar value
// areas, relative volume, unfinished auctions, line ticks, and the overlay slots that
// recompute only what they change.
#include "module/chart/chart.h"

#include "chart/plot/dateaxis.h"
#include "chart/plot/priceaxis.h"
#include "market/symbolinfoitem.h"
#include "hub/tndata.h"
#include "stream/tradeinfo.h"

#include <QLoggingCategory>

#include <cmath>
#include <limits>
#include <vector>

Q_DECLARE_LOGGING_CATEGORY(lcChart)

namespace {

// Compared with the chart's time frame for custom-day VWAP rows: a frame of this length or longer
// gives them no data.
constexpr int kSessionFrame = 86460;
constexpr int kFutureSecurity = 3;
constexpr int kIndexSecurity = 4;
// How many VWAP rows are calculated; further rows in the document get no values. A bar's
// vwapPoints must have room for this many.
constexpr int kVwapRows = 4;
constexpr int kCustomDay = -1;

const VwapPoint kEmptyVwap{};

// Minimum low and maximum high over ranges of bars, to find the first later bar that
// traded at a price without walking every bar after it. Empty bars cover nothing.
class BarRangeTree
{
public:
    // Built once over the bars as they are and not updated afterwards. Node 1 is the root, node k
    // has the children 2k and 2k + 1, and bar i is the leaf size + i: five bars give size 8, and
    // bar 3 sits at 11.
    explicit BarRangeTree(const QList<ClusterChartItem> &bars)
    {
        n = bars.size();
        size = 1;
        while (size < n)
            size *= 2;
        // An infinite low and a minus infinite high hold no price, so empty bars and the leaves
        // past the last bar never match, nor do they widen their parents.
        lows.assign(2 * size, std::numeric_limits<double>::infinity());
        highs.assign(2 * size, -std::numeric_limits<double>::infinity());
        for (qint64 i = 0; i < n; ++i) {
            const ClusterChartItem &b = bars.at(i);
            if (std::isnan(b.high) || std::isnan(b.low))
                continue;
            lows[size + i] = b.low;
            highs[size + i] = b.high;
        }
        // Runs from the bottom up, since a node needs both of its children finished.
        for (qint64 k = size - 1; k >= 1; --k) {
            lows[k] = qMin(lows[2 * k], lows[2 * k + 1]);
            highs[k] = qMax(highs[2 * k], highs[2 * k + 1]);
        }
    }

    // The first bar from `from` on whose range holds price; -1 for none. A node is left
    // only when no bar below it can cover the price, so the answer is the linear scan's.
    qint64 firstCovering(qint64 from, double price) const
    {
        if (from >= n)
            return -1;
        return descend(1, 0, size, from, price);
    }

private:
    qint64 descend(qint64 node, qint64 lo, qint64 hi, qint64 from, double price) const
    {
        // Cuts off subtrees that end before the starting bar, begin past the last one or cannot
        // hold the price. This keeps the search short.
        if (hi <= from || lo >= n || !Chart::rangeCovers(lows[node], highs[node], price))
            return -1;
        if (hi - lo == 1)
            return lo;
        const qint64 mid = (lo + hi) / 2;
        // The left half holds the earlier bars, so the right one is searched only if the left has
        // no match.
        const qint64 left = descend(2 * node, lo, mid, from, price);
        return left >= 0 ? left : descend(2 * node + 1, mid, hi, from, price);
    }

    qint64 n = 0;
    qint64 size = 1;
    std::vector<double> lows;
    std::vector<double> highs;
};

} // namespace

// ---- The pass after a load ----

void Chart::buildStudies()
{
    // A combo chart comes here after each of its loads; the studies wait until none is pending.
    if (doc.comboActive && doc.comboLoadsPending > 0)
        return;
    doc.loading = 0;
    const bool tickChart = doc.chartType == TnQmlType::TickChart;
    if (tickChart) {
        // Only fills a gap: a last price that is already known is kept, since it may be newer than
        // the loaded data.
        if (std::isnan(doc.lastPrice) && !doc.ticks.isEmpty()) {
            doc.setLastPrice(doc.ticks.last().price, NaN);
            doc.lastPriceTime = doc.ticks.last().time;
        }
        if (doc.lineTime)
            buildLineTicks();
        else
            for (qint64 i = 0; i < doc.ticks.size(); ++i)
                doc.updateTickLabel(i);
    } else {
        if (std::isnan(doc.lastPrice) && !doc.bars.isEmpty()
            && !std::isnan(doc.bars.last().close)) {
            doc.setLastPrice(doc.bars.last().close, NaN);
            doc.lastPriceTime = doc.bars.last().preciseTime.isValid()
                                        ? doc.bars.last().preciseTime
                                        : doc.bars.last().time;
        }
        doc.updateMovingAverageFlag();
        if (doc.movingAverageOn)
            doc.calcMovingAverages();
        // Value areas and averages come first because the boxes, limits and drawing that follow
        // work on finished bars.
        calcBarValueAreas();
        calcTwap(0);
        calcVwap(0);
        if (doc.chartKind == TnQmlType::CkBox) {
            updateBoxes(1, -1);
            updateBoxes(2, -1);
        }
        if (doc.heatmapOn && !simulator)
            buildHeatmap();
        if (secondInUse)
            doc.alignSecondSymbol();
        if (relVolumeOn)
            calcRelativeVolume();
        rebuildTdSequential();
        doc.calcAtr();
        doc.calcRci();
        doc.calcSupertrend();
        doc.calcPivotPoints();
        if (doc.stSupertrend.getBool(QStringLiteral("Show"))) {
            doc.supertrendPeriod = doc.stSupertrend.getInt(QStringLiteral("Period"));
            // The setting is kept in tenths: 25 means a multiplier of 2.5.
            doc.supertrendMultiplier = doc.stSupertrend.getInt(QStringLiteral("Multiplier2")) / 10.0;
            for (qint64 i = 0; i < doc.bars.size(); ++i)
                doc.supertrendAtr(i);
        }
        if (doc.comboActive)
            calcComboOffsets();
    }

    if (live && !simulator && doc.trading && !std::isnan(doc.lastPrice) && hub) {
        // Asks only whether the hub knows a trade in this contract. The object returned belongs to
        // the caller and is deleted at once. If there is none, the stream starts from the last
        // price of the loaded data.
        TradeInfo *known = hub->getLastTrade(doc.idSymbol, nullptr, false);
        if (known)
            delete known;
        else
            hub->initStreamOpen(doc.idSymbol, doc.lastPriceTime, doc.lastPrice);
    }

    buildTf2Profiles();
    hHistChanged();
    rebuildTarnexLevels();

    if (doc.chartType == TnQmlType::TimeFrame && doc.timeFrame >= 60
        && doc.chartKind != TnQmlType::CkBox && doc.chartKind != TnQmlType::CkLine
        && doc.stUnfinishedAuction.getBool(QStringLiteral("Show")))
        calcUnfinishedAuctions();
    if (doc.trading)
        repaintPending = dealsChanged = true;
    applyItemLimits();
    checkAllVertHistLimits();
    checkStudyLimits();

    if (hasPlot() && doc.count() > 0) {
        slot_SetNormalSize();
        // Drawn profiles and the bar indexes of dated lines were taken from the bars before.
        plot->drawTool.clearCache();
        doc.userLineLabels.clear();
        // Brings the place the user was looking at back to the middle. With keys from 100 to 200
        // and the bar now at index 180, the shift is 180 - 150 = 30 and the axis shows 130 to 230.
        // It follows slot_SetNormalSize, so the normal width is kept.
        if (!std::isnan(centerPrice)) {
            const qint64 index = doc.indexForTime(centerTime);
            if (index >= 0) {
                const QCPRange keys = timeAxis->range();
                const QCPRange values = rightAxis->range();
                timeAxis->moveRange(double(index) - (keys.lower + keys.upper) / 2);
                rightAxis->moveRange(centerPrice - (values.lower + values.upper) / 2);
                // Otherwise the next update could pull the view back to the last bar.
                plotItem->followLastBar = false;
            }
        }
    }
    // The position is meant for one load and is dropped even if it could not be used.
    centerPrice = NaN;
    if (!loadRunning() && pendingRequests.isEmpty() && qmlWin && doc.comboLoadsPending <= 0)
        endBusy();
    requestComboProfiles();
}

// ---- VWAP ----

QDateTime Chart::vwapCustomDayStart(const QDateTime &time, const QTime &start)
{
    // Moves the time back by the start of the day and cuts it to the date. With a start at 17:00,
    // Tuesday 18:30 becomes Tuesday 01:30 and so Tuesday, while Tuesday 16:00 becomes Monday 23:00
    // and so Monday. The result identifies the day and is not the moment it begins. Without a
    // valid start the calendar day is used.
    QDateTime t = time;
    if (start.isValid())
        t = t.addSecs(-(qint64(start.hour()) * 3600 + qint64(start.minute()) * 60));
    t.setTime(QTime(0, 0));
    return t;
}

// For a tf of 0 the result is an invalid time that is the same for all bars, so the row runs
// through the whole chart as one period.
QDateTime Chart::vwapPeriodStart(const VwapItem &row, const QDateTime &barTime) const
{
    if (row.tf > 0)
        return TnData::barBeginTime(barTime, row.tf, doc.instrument);
    if (row.tf == kCustomDay)
        return vwapCustomDayStart(barTime, row.timeStart);
    return QDateTime();
}

// Calculates from firstBar to the end. With 0 everything is new; a later bar takes up the sums
// stored in the bar before it, which must therefore be calculated already.
void Chart::calcVwap(qint64 firstBar)
{
    const qint64 n = doc.bars.size();
    if (doc.chartType == TnQmlType::TickChart || firstBar < 0 || firstBar >= n
        || doc.vwap.rows.isEmpty())
        return;
    bool any = false;
    for (VwapItem *row : std::as_const(doc.vwap.rows)) {
        row->hasData = row->state;
        if (!row->hasData)
            continue;
        const int period = row->tf == kCustomDay ? kSessionFrame : row->tf;
        // If the chart's bars are as long as the row's period, every bar would start anew: a row
        // of 3600 has data on a 60-second chart but not on a 3600-second one.
        if ((row->tf > 0 || row->tf == kCustomDay) && doc.chartType == TnQmlType::TimeFrame
            && doc.timeFrame >= period) {
            row->hasData = false;
            continue;
        }
        row->periodStart = vwapPeriodStart(*row, doc.periodTime(doc.bars.at(firstBar)));
        any = true;
    }
    if (!any)
        return;

    const int rows = int(qMin<qsizetype>(kVwapRows, doc.vwap.rows.size()));
    VwapPoint acc[kVwapRows];
    for (int j = 0; j < rows; ++j) {
        const VwapItem *row = doc.vwap.rows.at(j);
        if (!row->hasData || firstBar == 0)
            continue;
        const ClusterChartItem &prev = doc.bars.at(firstBar - 1);
        // Carries the sums on only within the same period. Otherwise the accumulator stays at zero
        // and firstBar opens a new one.
        if (row->tf == 0 || vwapPeriodStart(*row, doc.periodTime(prev)) == row->periodStart)
            acc[j] = prev.vwapPoints[j];
    }

    for (qint64 i = firstBar; i < n; ++i) {
        ClusterChartItem *bar = barAt(doc.bars, i);
        const double v = TnData::volumeToDouble(bar->volume, doc.instrument);
        // Bars built from trades carry their cell prices; a bar record without cells has
        // only its close.
        const double pv = bar->cells.isEmpty() && !std::isnan(bar->close) ? bar->close * v
                                                                          : bar->priceVolumeSum;
        for (int j = 0; j < rows; ++j) {
            VwapItem *row = doc.vwap.rows.at(j);
            if (!row->hasData)
                continue;
            VwapPoint &a = acc[j];
            if (row->tf > 0 || row->tf == kCustomDay) {
                const QDateTime start = vwapPeriodStart(*row, doc.periodTime(*bar));
                // A bar in another period resets the sums before its own volume is added, so it is
                // counted in the new period.
                if (start != row->periodStart) {
                    row->periodStart = start;
                    a = kEmptyVwap;
                }
            }
            // Has to be set before the volume is added. Bars without volume at the beginning of a
            // period keep the mark until the first one that traded.
            a.periodStart = a.volume == 0 && a.priceVolume == 0;
            a.volume += v;
            a.priceVolume += pv;
            if (a.volume > 0) {
                // The running average: volumes of 10 at 100 and 20 at 102 give 3040 / 30, about
                // 101.33. Before any volume the value is left as it is, which avoids a division by
                // zero.
                a.vwapValue = a.priceVolume / a.volume;
                if (!std::isnan(bar->open)) {
                    // Measures the bar's open against the average reached at that bar. Earlier
                    // terms are not recalculated as the average moves, so a later start from a
                    // stored bar gives the same result.
                    const double d = bar->open - a.vwapValue;
                    a.deviationSum += d * d * v;
                    a.deviation = std::sqrt(a.deviationSum / a.volume);
                }
            }
            // Stores the whole accumulator, sums included, because calcVwap resumes from it.
            bar->vwapPoints[j] = a;
        }
    }
}

void Chart::vwapChanged()
{
    if (hub)
        hub->saveUserSelfParam(className + QStringLiteral("_stVWap"), &doc.vwap, true);
    if (symbol && applied && doc.count() > 0) {
        calcVwap(0);
        repaint();
    }
}

// ---- TWAP ----

void Chart::calcTwap(qint64 firstBar)
{
    // Averages the bars' prices equally, without regard to volume. Like calcVwap it can start at a
    // later bar and resume from the stored sums.
    const qint64 n = doc.bars.size();
    if (doc.chartType == TnQmlType::TickChart || firstBar < 0 || firstBar >= n
        || !doc.stTWap.getBool(QStringLiteral("Show")))
        return;
    bool ok = false;
    int p = doc.stTWap.getString(QStringLiteral("TimeFrame")).toInt(&ok);
    // A time frame that does not read as a number becomes 0, which means one average over the
    // whole chart.
    if (!ok)
        p = 0;
    if (p > 0 && doc.chartType == TnQmlType::TimeFrame && doc.timeFrame >= p)
        return;
    const auto periodOf = [this, p](const ClusterChartItem &bar) {
        return TnData::barBeginTime(doc.periodTime(bar), p, doc.instrument);
    };
    QDateTime period = p > 0 ? periodOf(doc.bars.at(firstBar)) : QDateTime();

    double sum = NaN;
    qint32 count = 0;
    // Skips empty bars back to the nearest one that traded. Its sum is used only if it lies in the
    // same period; if not, the count stays 0 and firstBar starts a new average.
    for (qint64 k = firstBar - 1; k >= 0; --k) {
        const ClusterChartItem &prev = doc.bars.at(k);
        if (std::isnan(prev.high))
            continue;
        if (p <= 0 || periodOf(prev) == period) {
            sum = prev.twapSum;
            count = prev.twapCount;
        }
        break;
    }

    for (qint64 i = firstBar; i < n; ++i) {
        ClusterChartItem *bar = barAt(doc.bars, i);
        if (std::isnan(bar->high)) {
            // An empty bar shows no value, but the running sum goes on past it to the next bar
            // that traded.
            bar->twapSum = NaN;
            bar->twapCount = 0;
            bar->twap = NaN;
            continue;
        }
        // The bar's middle price: high 12, low 8, open 9 and close 11 give 10. If open or close is
        // missing, the middle of the range is used.
        const double x = std::isnan(bar->open) || std::isnan(bar->close)
                                 ? (bar->high + bar->low) / 2
                                 : (bar->high + bar->low + bar->open + bar->close) / 4;
        bool continues = count > 0;
        if (p > 0) {
            const QDateTime own = periodOf(*bar);
            if (own != period) {
                period = own;
                continues = false;
            }
        }
        if (continues) {
            sum += x;
            ++count;
        } else {
            sum = x;
            count = 1;
        }
        bar->twapSum = sum;
        bar->twapCount = count;
        bar->twap = sum / count;
    }
}

// ---- Value areas, relative volume, unfinished auctions ----

void Chart::calcBarValueAreas()
{
    // Only the two cluster kinds get value areas, each bar from its own cells. The volume area is
    // left out for indexes, while the TPO area depends on its own settings.
    if ((doc.chartKind != TnQmlType::CkSingleCluster && doc.chartKind != TnQmlType::CkDoubleCluster)
        || doc.chartType == TnQmlType::TickChart)
        return;
    const int size = doc.stTpoVol.getInt(QStringLiteral("Size"));
    if (doc.stTpoVol.getBool(QStringLiteral("Show")) && size > 0
        && !(doc.instrument && doc.instrument->idSecType == kIndexSecurity))
        for (qint64 i = doc.bars.size() - 1; i >= 0; --i)
            barAt(doc.bars, i)->calcValueArea(size);
    const int tpoSize = doc.stClassicProfile.getInt(QStringLiteral("TPOSize"));
    if (doc.classicProfile && doc.stClassicProfile.getBool(QStringLiteral("TPO")) && tpoSize > 0)
        for (qint64 i = doc.bars.size() - 1; i >= 0; --i)
            barAt(doc.bars, i)->calcTpoValueArea(tpoSize);
}

// Compares each bar with the average volume at the same minute of the day. The averages must be
// complete before the second pass works out the percentages.
void Chart::calcRelativeVolume()
{
    relVolumeMax = 0;
    relVolumeAverages.clear();
    struct Sum
    {
        qint64 volume = 0;
        qint64 count = 0;
    };
    QHash<int, Sum> sums;
    const qint64 n = doc.bars.size();
    // On a live chart the last bar is still growing and would pull the average down, so it is left
    // out of it but still gets a percentage.
    const qint64 closed = n - (live ? 1 : 0);
    for (qint64 i = 0; i < closed; ++i) {
        const ClusterChartItem &bar = doc.bars.at(i);
        Sum &s = sums[minuteOfDay(bar.time)];
        s.volume += bar.volume;
        ++s.count;
    }
    for (auto it = sums.cbegin(); it != sums.cend(); ++it)
        relVolumeAverages.insert(it.key(), it.value().volume / it.value().count);
    for (qint64 i = 0; i < n; ++i)
        updateRelativeVolume(i);
}

void Chart::updateRelativeVolume(qint64 i)
{
    ClusterChartItem *bar = barAt(doc.bars, i);
    const auto it = relVolumeAverages.constFind(minuteOfDay(bar->time));
    // A minute whose bars are all empty has no average to compare with.
    if (it == relVolumeAverages.cend() || *it == 0)
        return;
    // A percentage of the average: a volume of 225 against 150 gives 150.
    bar->relativeVolume = qint32(bar->volume * 100 / *it);
    if (bar->relativeVolume > relVolumeMax)
        relVolumeMax = bar->relativeVolume;
}

// Finds, for each side left unfinished, the later bar whose range first reaches that price again.
// The tree is built once, so long charts do not need a full scan per bar.
void Chart::calcUnfinishedAuctions()
{
    const qint64 n = doc.bars.size();
    if (n < 2)
        return;
    const BarRangeTree tree(doc.bars);
    // The last bar has no later one that could reach its price, so it is not examined.
    for (qint64 i = 0; i < n - 1; ++i) {
        const int sides = markUnfinishedAuction(i);
        ClusterChartItem *bar = barAt(doc.bars, i);
        // Bit 1 is the high side, taken from the last cell, and bit 2 the low side, taken from the
        // first, so the cells have to be in rising price order. A set bit also requires that the
        // bar has cells.
        if (sides & 1) {
            const qint64 k = tree.firstCovering(i + 1, bar->cells.constLast().price);
            // No match is -1, and a match is at least i + 1, so testing for more than 0 loses
            // nothing.
            if (k > 0)
                bar->unfinishedHigh = qint32(k);
        }
        if (sides & 2) {
            const qint64 k = tree.firstCovering(i + 1, bar->cells.constFirst().price);
            if (k > 0)
                bar->unfinishedLow = qint32(k);
        }
    }
}

// ---- Line ticks ----

void Chart::buildLineTicks()
{
    // Joins neighbouring ticks of equal time into one line tick: 10:00:01, 10:00:01 and 10:00:02
    // give two. It appends to doc.lineTicks, so a list that is not empty at the start would hold
    // the ticks twice.
    QDateTime prevTime;
    for (qint64 i = 0; i < doc.ticks.size(); ++i) {
        const Tick1secItem &t = doc.ticks.at(i);
        if (i == 0 || t.time != prevTime) {
            LineTickItem lt;
            lt.time = t.time;
            lt.preciseTime = t.preciseTime;
            lt.label = t.label;
            // High and low begin at the first price, so they are valid before addTick takes in
            // that same tick.
            lt.high = lt.low = t.price;
            doc.lineTicks.append(lt);
        }
        prevTime = t.time;
        doc.lineTicks.last().addTick(t);
        doc.updateLineTickLabel(doc.lineTicks.size() - 1);
    }
    if (!doc.ticks.isEmpty()) {
        // Copied before squeezeTicks runs, so it holds the last tick as it was loaded.
        doc.lastLineTick = doc.ticks.constLast();
        doc.squeezeTicks();
    }
}

// ---- Vertical-histogram rows ----

void Chart::vHistChanged()
{
    // Decides which histogram rows the present chart and instrument can show and how they are
    // coloured. It depends on chart type, time frame and second instrument, so it has to run again
    // when one of them changes.
    if (!symbol)
        return;
    const bool tickChart = doc.chartType == TnQmlType::TickChart;
    dailySource = TnData::isDailySource(
            symbol, doc.chartType == TnQmlType::TimeFrame ? doc.timeFrame : 1);
    relVolumeOn = false;
    const bool tickNumbers = hub && hub->tickDataGroups.contains(symbol->idExch);
    const bool futureOrIndex =
            symbol->idSecType == kFutureSecurity || symbol->idSecType == kIndexSecurity;
    for (VertHistItem &row : doc.vhist2.rows) {
        // Starts from the user's switch, which is not altered: a row this chart cannot show
        // returns by itself on one that can.
        row.active = row.state;
        if (!row.active)
            continue;
        row.scaleFrom = row.scaleTo = -1;
        switch (row.hType) {
        case VertHistTypes::VtDeltaPers:
        case VertHistTypes::TnAvgVol:
        case VertHistTypes::TnWeisWave:
        case VertHistTypes::TnClusterSize:
        case VertHistTypes::VtMaxDelta:
        case VertHistTypes::VtMinDelta:
            row.active = !tickChart;
            break;
        case VertHistTypes::VtMaxTick:
        case VertHistTypes::VtTickNum:
            // A tick chart has these numbers only when its ticks are joined by time; bar charts
            // have them for the exchanges listed in the hub.
            row.active = tickChart ? bool(doc.lineTime) : tickNumbers;
            break;
        case VertHistTypes::TnOIDelta:
        case VertHistTypes::VtOI:
            row.active = dailySource;
            break;
        case VertHistTypes::TnCash:
            row.active = !futureOrIndex && !tickChart;
            break;
        case VertHistTypes::TnChart2Delta:
            row.active = secondInUse;
            break;
        case VertHistTypes::TnRelativeVolume:
            // Averages are kept per minute of the day, so frames below a minute and from a full
            // day up are left out.
            row.active = doc.chartType == TnQmlType::TimeFrame && doc.timeFrame >= 60
                         && doc.timeFrame <= 86399;
            if (row.active)
                relVolumeOn = true;
            break;
        default:
            break;
        }
        if (!row.active)
            continue;
        switch (row.hType) {
        case VertHistTypes::VtDelta:
        case VertHistTypes::VtDeltaPers:
        case VertHistTypes::VtMaxTrade:
        case VertHistTypes::VtMaxTick:
        case VertHistTypes::VtDayCumDelta:
        case VertHistTypes::VtAllCumDelta:
        case VertHistTypes::TnWeisWave:
        case VertHistTypes::TnOIDelta:
        case VertHistTypes::TnChart2Delta:
        case VertHistTypes::VtMaxDelta:
        case VertHistTypes::VtMinDelta:
        case VertHistTypes::VtOI:
            // Rows that draw in two colours; the remaining kinds use one.
            row.twoColour = true;
            break;
        default:
            row.twoColour = false;
            break;
        }
    }
    // A row just switched on needs its percentages now, because buildStudies runs only after a
    // load.
    if (relVolumeOn && applied && !doc.bars.isEmpty() && doc.count() > 0)
        calcRelativeVolume();
    updateVertHistLimitMenu();
}
