#include "chart/data/linetickitem.h"

namespace {
void takeLarger(qint64 &dst, qint64 v)
{
    if (qAbs(v) > qAbs(dst))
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
        if (tick.price > high)
            high = tick.price;
        if (tick.price < low)
            low = tick.price;
    } else {
        Tick1secItem &e = ticks[found];
        e.volume += tick.volume;
        e.hiddenVolume += tick.hiddenVolume;
        e.hidden = (e.volume == 0 && e.hiddenVolume > 0) ? 1 : 0;
        e.trades += tick.trades;
        e.oiChange += tick.oiChange;
        e.tickCount += tick.tickCount;
        e.deltaTick += tick.deltaTick;
        e.deltaAggr += tick.deltaAggr;
        takeLarger(e.maxTrade, tick.maxTrade);
    }
    ++tickCount;
    if (tick.hidden == 1) {
        hiddenVolume += tick.hiddenVolume > 0 ? tick.hiddenVolume : tick.volume;
        return;
    }
    volume += tick.volume;
    hiddenVolume += tick.hiddenVolume;
    trades += tick.trades;
    deltaTick += tick.deltaTick;
    deltaAggr += tick.deltaAggr;
    oiChange += tick.oiChange;
    if (openInterest == -1 && tick.openInterest != -1)
        openInterest = tick.openInterest;
    takeLarger(maxTrade, tick.maxTrade);
    takeLarger(maxTick, tick.deltaTick);
}
