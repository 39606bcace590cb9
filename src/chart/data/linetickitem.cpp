/*
 * Folds one-second ticks into a single chart point. A tick first joins the entry that holds its
 * price, or opens a new one, and then goes into the point's own totals. The sums saturate instead
 * of wrapping, and a tick flagged hidden returns before it reaches the visible totals.
 */
#include "chart/data/linetickitem.h"

#include "chart/data/saturating.h"

namespace {
// Sizes compared exactly: a sell at the lowest value is the largest.
void takeLarger(qint64 &dst, qint64 v)
{
    if (saturating::exactSize(v) > saturating::exactSize(dst))
        dst = v;
}
} // namespace

void LineTickItem::addTick(const Tick1secItem &tick)
{
    int found = -1;
    for (int i = 0; i < ticks.size(); ++i) {
        if (priceEqual(ticks.at(i).price, tick.price)) {
            found = i;
            break;
        }
    }
    if (found < 0) {
        ticks.append(tick);
        // Comparisons with NaN are false, so bounds still at NaN here would stay NaN.
        if (tick.price > high)
            high = tick.price;
        if (tick.price < low)
            low = tick.price;
    } else {
        Tick1secItem &e = ticks[found];
        saturating::add(e.volume, tick.volume);
        saturating::add(e.hiddenVolume, tick.hiddenVolume);
        // An entry counts as hidden only while it has no visible volume: 0 visible and 30 hidden
        // give 1, and a later visible 5 turns it to 0.
        e.hidden = (e.volume == 0 && e.hiddenVolume > 0) ? 1 : 0;
        saturating::add(e.trades, tick.trades);
        saturating::add(e.oiChange, tick.oiChange);
        saturating::add(e.tickCount, tick.tickCount);
        saturating::add(e.deltaTick, tick.deltaTick);
        saturating::add(e.deltaAggr, tick.deltaAggr);
        takeLarger(e.maxTrade, tick.maxTrade);
    }
    ++tickCount;
    if (tick.hidden == 1) {
        // The size of a hidden tick may sit in either field: hiddenVolume 0 with volume 7 adds 7.
        saturating::add(hiddenVolume, tick.hiddenVolume > 0 ? tick.hiddenVolume : tick.volume);
        return;
    }
    saturating::add(volume, tick.volume);
    saturating::add(hiddenVolume, tick.hiddenVolume);
    saturating::add(trades, tick.trades);
    saturating::add(deltaTick, tick.deltaTick);
    saturating::add(deltaAggr, tick.deltaAggr);
    saturating::add(oiChange, tick.oiChange);
    // -1 marks an unknown open interest; the first known one stays.
    if (openInterest == -1 && tick.openInterest != -1)
        openInterest = tick.openInterest;
    takeLarger(maxTrade, tick.maxTrade);
    takeLarger(maxTick, tick.deltaTick);
}
