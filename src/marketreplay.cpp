/*
 * Rebuilds single trades from one recorded tick that sums up several. The tick's volume is divided
 * into a sell and a buy part where both sides traded, and each part is then cut into pieces that
 * carry a running total volume. Results are appended to the caller's list, which is not emptied
 * first.
 */
#include "marketreplay.h"

#include <cmath>

namespace {

int sign(qint64 v)
{
    return v > 0 ? 1 : v < 0 ? -1 : 0;
}

// Cuts one part into trades of at most the largest trade size m.
void cutPart(QList<TradeInfo> &out, TradeInfo part, qint64 m, qint64 base)
{
    for (;;) {
        // The last trade takes whatever volume is left. Volume 10 in 3 trades with m 4 and base
        // 100 gives 4, 4 and 2, with totals 104, 108 and 110; an m of 0 means no cutting.
        if (m == 0 || part.volume <= m || part.tradeCount < 2) {
            part.totalVolume = base + part.volume;
            out.append(part);
            return;
        }
        TradeInfo one = part;
        one.volume = m;
        one.tradeCount = 1;
        one.totalVolume = base + m;
        out.append(one);
        part.volume -= m;
        part.tradeCount -= 1;
        base += m;
    }
}

} // namespace

void MarketReplay::getStepTrades(QList<TradeInfo> &out, const Tick1secItem &tick, int symbolId)
{
    TradeInfo base;
    base.id = symbolId;
    base.price = tick.price;
    base.bid = tick.bid;
    base.ask = tick.ask;
    base.time = tick.preciseTime.isValid() ? tick.preciseTime : tick.time;
    base.volume = tick.volume;
    base.tickSide = sign(tick.deltaTick);
    base.aggressorSide = sign(tick.deltaAggr);
    base.openInterest = tick.openInterest;
    base.tradeCount = tick.trades > 0 ? tick.trades : 1;
    base.hidden = tick.hidden;
    base.tradeId = -1;
    const qint64 v = tick.volume;
    const qint64 before = tick.totalVolume - v;
    const qint64 m = qAbs(tick.maxTrade);
    if (tick.hidden != 0) {
        base.totalVolume = tick.totalVolume;
        out.append(base);
        return;
    }
    if (qAbs(tick.deltaAggr) < v && tick.trades > 1) {
        // Solves buy + sell = v and buy - sell = deltaAggr, rounding a half up. For v 10 and
        // deltaAggr 4 the sell part is 3 and the buy part 7.
        const qint64 s = qint64(std::floor((v - tick.deltaAggr) / 2.0 + 0.5));
        TradeInfo sell = base;
        sell.volume = s;
        sell.aggressorSide = -1;
        sell.tradeCount = tick.trades / 2;
        TradeInfo buy = base;
        buy.volume = v - s;
        buy.aggressorSide = 1;
        buy.tradeCount = tick.trades - tick.trades / 2;
        cutPart(out, sell, m, before);
        cutPart(out, buy, m, before + s);
        return;
    }
    cutPart(out, base, m, before);
}
