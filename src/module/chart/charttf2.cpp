// The chart window's second time-frame profiles: one volume profile per period of the
// longer time frame "tf2", rebuilt from the loaded items and grown by live trades.
#include "module/chart/chart.h"

#include "market/symbolinfoitem.h"
#include "hub/tndata.h"

#include <cmath>

namespace {

constexpr int kFutureSecurity = 3;
constexpr int kIndexSecurity = 4;
constexpr int kEuUsAsiaFrame = -2;
constexpr int kTfDay = 86400;
constexpr int kTfSession = 86460;

// The first level whose price is not below price (equal within the relative tolerance).
qsizetype levelBound(const QList<ProfileLevel> &levels, double price)
{
    // Binary search over levels that must already be sorted by ascending price. A level equal to
    // price within the tolerance counts as not below it, so the search stops on that level instead
    // of after it. With levels 10, 11 and 12, price 11 gives 1, price 11.5 gives 2 and price 13
    // gives 3, the size of the list. Callers have to check for that end value before reading a
    // level.
    qsizetype lo = 0;
    qsizetype hi = levels.size();
    while (lo < hi) {
        const qsizetype mid = (lo + hi) / 2;
        const double p = levels.at(mid).price;
        if (p < price && !priceEqual(p, price))
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}

} // namespace

// The fallback is returned both when the key is absent and when it is stored under a type other
// than integer.
int Chart::tf2Setting(const char *key, int fallback) const
{
    const QString name = QLatin1String(key);
    return doc.tf2Settings.contains(name, TnBaseProp::IntType) ? doc.tf2Settings.getInt(name)
                                                               : fallback;
}

// Time frames are in seconds. Whether a chart frame can be grouped into tf2 depends on the
// instrument too, so the answer can change with the symbol while both frames stay the same.
bool Chart::tf2Fits(int chartTf, int tf2) const
{
    if (tf2 == kEuUsAsiaFrame) {
        if (!symbol || symbol->idSecType != kFutureSecurity)
            return false;
        const int exch = symbol->idExch;
        return (exch == 3 || exch == 5 || exch == 6 || exch == 9 || exch == 16)
               && chartTf <= kTfDay - 1;
    }
    if (chartTf <= 0 || chartTf >= tf2)
        return false;
    // From a day upwards no exact division is asked for. The one pair refused here is a daily
    // chart under the 86460 frame, which passes the "shorter than" test above by 60 seconds.
    if (tf2 >= kTfDay)
        return !(tf2 <= kTfSession && chartTf >= kTfDay);
    // Each period has to hold a whole number of bars: 900 fits into 3600 (four bars), while 2400
    // does not, since a bar would straddle two periods.
    return tf2 % chartTf == 0;
}

void Chart::buildTf2Profiles()
{
    // Profiles and maxima are reset together: addToTf2Profile can only raise the maxima, so old
    // peaks would survive a rebuild. The early returns below therefore leave an empty, consistent
    // state.
    doc.periodProfiles.clear();
    doc.periodProfiles.squeeze();
    for (qint64 &m : doc.profileMax)
        m = 0;
    if (!symbol)
        return;
    const int ticks = qMax(1, tf2Setting("PriceTickSize", 1));
    // A level spans at least one tick, since the setting is held at 1 or more. The step has to be
    // set before any item is added, because addToTf2Profile rounds each price to it.
    doc.periodProfileStep = roundToTick(double(ticks) * doc.tickSize * symbol->md, symbol->md);
    const int tf2 = doc.tf2;
    if (tf2 == 0)
        return;
    if (doc.chartType == TnQmlType::TimeFrame && !tf2Fits(doc.timeFrame, tf2)) {
        // The control follows; the live path then adds nothing either.
        doc.tf2 = 0;
        setCtrlVal(QStringLiteral("cbTF2"), 0);
        return;
    }
    const int shift = tf2Setting("TimeShift", 0);

    if (doc.chartType == TnQmlType::TickChart) {
        if (doc.lineTime) {
            for (qsizetype i = 0; i < doc.lineTicks.size(); ++i) {
                for (const Tick1secItem &t : doc.lineTicks.at(i).ticks) {
                    if (t.hidden == 0)
                        addTf2ProfileItem(t, i, false, shift);
                }
            }
        } else {
            for (qsizetype i = 0; i < doc.ticks.size(); ++i) {
                const Tick1secItem &t = doc.ticks.at(i);
                if (t.hidden == 0)
                    addTf2ProfileItem(t, i, false, shift);
            }
        }
    } else {
        // One period lookup per bar: all its cells go to the period of its first trade, as
        // the live trades of the bar do.
        for (qsizetype i = 0; i < doc.bars.size(); ++i) {
            const ClusterChartItem &bar = doc.bars.at(i);
            if (bar.cells.isEmpty())
                continue;
            // The bar index i is passed along so that the profile can record which bars it covers.
            const qint64 k = doc.findOrAddPeriodProfile(
                    TnData::barBeginTime(doc.periodTime(bar), tf2, symbol, shift), i);
            for (const ClusterCell &cell : bar.cells)
                addToTf2Profile(k, i, cell.price, cell.volume, cell.deltaTick, cell.deltaAggr,
                                false);
        }
    }

    const int ta = doc.tf2Settings.getBool(QStringLiteral("ShowTPO"))
                           ? doc.tf2Settings.getInt(QStringLiteral("TPOsize"))
                           : 0;
    const int tb = doc.tf2Settings.getBool(QStringLiteral("ShowTPO2"))
                           ? doc.tf2Settings.getInt(QStringLiteral("TPO2size"))
                           : 0;
    const bool rays = doc.tf2Settings.getBool(QStringLiteral("MaxVolumeRay"));
    const bool index = symbol->idSecType == kIndexSecurity;
    // The derived values are computed once per profile after all items are in. The changed flag,
    // raised by every addition, is lowered here because the profile is now up to date.
    for (qsizetype k = 0; k < doc.periodProfiles.size(); ++k) {
        PeriodProfile &pp = doc.periodProfiles[k];
        pp.changed = false;
        if (!index) {
            pp.valueArea(ta, pp.valueAreaHigh, pp.valueAreaLow);
            pp.valueArea(tb, pp.valueAreaHigh2, pp.valueAreaLow2);
        }
        if (rays)
            findPocRevisit(int(k));
    }
    // The rebuild adds its items with checkLimits false, so limits are tested here in one pass
    // over finished profiles rather than on every intermediate sum.
    checkTf2ProfileLimits();
}

void Chart::addTf2ProfileItem(const Tick1secItem &item, qint64 bar, bool checkLimits, int shift)
{
    if (!symbol)
        return;
    const qint64 k =
            doc.findOrAddPeriodProfile(TnData::barBeginTime(item.time, doc.tf2, symbol, shift), bar);
    addToTf2Profile(k, bar, item.price, item.volume, item.deltaTick, item.deltaAggr, checkLimits);
}

void Chart::addToTf2Profile(qint64 k, qint64 bar, double itemPrice, qint64 volume,
                            qint64 deltaTick, qint64 deltaAggr, bool checkLimits)
{
    PeriodProfile &pp = doc.periodProfiles[k];
    pp.changed = true;
    pp.firstBar = qMin(pp.firstBar, bar);
    pp.lastBar = qMax(pp.lastBar, bar);
    pp.volume += volume;
    pp.deltaTick += deltaTick;
    pp.deltaAggr += deltaAggr;
    qint64 *maxima = doc.profileMax;
    maxima[1] = qMax(maxima[1], pp.volume);
    maxima[2] = qMax(maxima[2], qAbs(pp.deltaTick));
    maxima[3] = qMax(maxima[3], qAbs(pp.deltaAggr));

    // The totals above already include the item when its price is NaN; such an item gets no level
    // and does not touch the high, the low or the POC.
    const double price = roundToTick(itemPrice, doc.periodProfileStep);
    if (std::isnan(price))
        return;
    if (std::isnan(pp.low) || price < pp.low)
        pp.low = price;
    if (std::isnan(pp.high) || price > pp.high)
        pp.high = price;
    // Inserting at the found position keeps the levels sorted, which levelBound relies on for the
    // next item.
    qsizetype at = levelBound(pp.levels, price);
    if (at == pp.levels.size() || !priceEqual(pp.levels.at(at).price, price)) {
        ProfileLevel fresh;
        fresh.price = price;
        pp.levels.insert(at, fresh);
    }
    ProfileLevel &level = pp.levels[at];
    level.volume += volume;
    level.deltaTick += deltaTick;
    level.deltaAggr += deltaAggr;
    int move = 0;
    // On a tie the POC goes to the level that was traded last. If 100 holds 50 lots and 101 grows
    // from 40 to 50, the POC moves to 101. The old POC must be read for the move before it is
    // overwritten, and the first POC of a profile counts as no move.
    if (level.volume >= pp.maxLevelVolume) {
        pp.maxLevelVolume = level.volume;
        if (!std::isnan(pp.poc))
            move = pocMoveTicks(pp.poc, price, doc.priceStep);
        pp.poc = price;
        pp.pocState = 0;
        maxima[0] = qMax(maxima[0], level.volume);
    }
    lastTf2PocMove = move;
    if (checkLimits)
        checkTf2LevelLimit(k, at, move);
}
