/*
 * Keeps buy and sell volume by price for a stream of trades, at the tick size and at coarser
 * steps. addTradeToStream books a trade in the base table, where a price the market moves back
 * into starts one side afresh, and passes the net change of that row to the step tables.
 * findOrAddPriceLevel folds a new step table out of the base rows on request. Rows stay sorted by
 * price so that lowerBound can bisect, and the maxima are kept beside them so that volumeAtPrice
 * needs no scan.
 */
#include "stream/pricestattable.h"

#include "stream/tradeinfo.h"

#include <algorithm>

namespace {

constexpr int BaseRows = 2000;
constexpr int StepRows = 200;

// Finds or inserts the row of price h; the table is trimmed to keep rows when a new
// row at either end would push it past 1.2 times that. Sets isNew for an inserted row.
int findOrInsertRow(PriceStatTable &table, double h, int keep, bool &isNew)
{
    QList<PriceStatRow> &rows = table.rows;
    // A keep of 2000 gives a bound of 2400. Cutting back to keep only above the bound makes
    // trimming at the ends a rare step.
    const int bound = keep + keep / 5;
    int pos = table.lowerBound(h);
    isNew = false;
    if (pos == rows.size()) {
        // A new highest price drops the lowest rows, while the insertion at the front further down
        // drops the highest, so the rows near the new price survive.
        if (rows.size() > bound)
            rows.remove(0, rows.size() - keep);
        rows.append({h, 0, 0});
        isNew = true;
        return int(rows.size()) - 1;
    }
    if (StreamPrice::equal(rows.at(pos).price, h))
        return pos;
    if (pos == 0 && rows.size() > bound)
        rows.resize(keep);
    rows.insert(pos, {h, 0, 0});
    isNew = true;
    return pos;
}

void applyStepChange(PriceStatTable &table, double rawPrice, qint64 dBuy, qint64 dSell)
{
    bool isNew = false;
    const int pos = findOrInsertRow(table, StreamPrice::snap(rawPrice, table.step), StepRows,
                                    isNew);
    PriceStatRow &row = table.rows[pos];
    // Has to be read before the volumes change; afterwards the row no longer shows that it held
    // the maximum.
    const bool hitMax = (dBuy < 0 && row.buyVolume >= table.maxBuy)
            || (dSell < 0 && row.sellVolume >= table.maxSell);
    row.buyVolume += dBuy;
    row.sellVolume += dSell;
    // A side that held the maximum went down: only a full pass knows the new maxima.
    if (hitMax) {
        table.recalcMax();
        return;
    }
    table.maxBuy = qMax(table.maxBuy, row.buyVolume);
    table.maxSell = qMax(table.maxSell, row.sellVolume);
    table.maxAll = qMax(table.maxAll, qMax(table.maxBuy, table.maxSell));
}

} // namespace

int PriceStatTable::lowerBound(double price) const
{
    // Prices within the tolerance of StreamPrice::less count as equal, so a rounding error in the
    // last digits still finds the row. The result is rows.size() when the price lies above the
    // whole table.
    const auto it = std::lower_bound(rows.cbegin(), rows.cend(), price,
                                     [](const PriceStatRow &row, double p) {
                                         return StreamPrice::less(row.price, p);
                                     });
    return int(it - rows.cbegin());
}

void PriceStatTable::recalcMax()
{
    maxAll = maxSell = maxBuy = 0;
    for (const PriceStatRow &row : std::as_const(rows)) {
        maxBuy = qMax(maxBuy, row.buyVolume);
        maxSell = qMax(maxSell, row.sellVolume);
    }
    maxAll = qMax(maxBuy, maxSell);
}

void addTradeToStream(const TradeInfo &trade, PriceStatTable &prices,
                      QList<PriceStatTable> &stepPrices, double tickSize, double prevPrice)
{
    // The aggressor side wins and the tick side stands in when it is 0. A value of 1 is a buy,
    // other nonzero values are sells.
    const qint64 side = trade.aggressorSide != 0 ? trade.aggressorSide : trade.tickSide;
    if (side == 0)
        return;
    const bool buy = side == 1;
    const double h = StreamPrice::snap(trade.price, tickSize);
    const double g = StreamPrice::snap(prevPrice, tickSize);

    bool isNew = false;
    const int pos = findOrInsertRow(prices, h, BaseRows, isNew);
    PriceStatRow &row = prices.rows[pos];
    const qint64 oldBuy = row.buyVolume;
    const qint64 oldSell = row.sellVolume;
    if (isNew) {
        if (buy) {
            row.buyVolume = trade.volume;
            prices.maxBuy = qMax(prices.maxBuy, row.buyVolume);
        } else {
            row.sellVolume = trade.volume;
            prices.maxSell = qMax(prices.maxSell, row.sellVolume);
        }
        prices.maxAll = qMax(prices.maxAll, trade.volume);
    } else {
        bool resetWasMax = false;
        bool resetBuy = false;
        // The side the price moved in from starts again; no previous price counts as a fall.
        if (!StreamPrice::equal(g, h)) {
            // Without a previous price g is NaN: it equals nothing and g < h is false, which leads
            // to the sell side.
            resetBuy = g < h;
            if (resetBuy) {
                resetWasMax = row.buyVolume >= prices.maxBuy;
                row.buyVolume = 0;
            } else {
                resetWasMax = row.sellVolume >= prices.maxSell;
                row.sellVolume = 0;
            }
        }
        qint64 &value = buy ? row.buyVolume : row.sellVolume;
        qint64 &sideMax = buy ? prices.maxBuy : prices.maxSell;
        value += trade.volume;
        const bool resetStillMax = resetBuy ? row.buyVolume >= prices.maxBuy
                                            : row.sellVolume >= prices.maxSell;
        if (resetWasMax && !resetStillMax) {
            // The reset side held the maximum: raising the traded side alone would keep it stale.
            prices.recalcMax();
        } else if (value >= sideMax) {
            sideMax = value;
            prices.maxAll = qMax(prices.maxAll, value);
        }
    }
    // The step tables get the net change, not the trade. If the price rises into a row with 40
    // bought and the trade buys 5, the row goes from 40 to 5 and they receive -35; a plain +5
    // would leave the old 40 in them.
    const qint64 dBuy = prices.rows.at(pos).buyVolume - oldBuy;
    const qint64 dSell = prices.rows.at(pos).sellVolume - oldSell;
    if (dBuy == 0 && dSell == 0)
        return;
    for (PriceStatTable &table : stepPrices)
        applyStepChange(table, trade.price, dBuy, dSell);
}

PriceStatTable *findOrAddPriceLevel(PriceStatTable &prices, QList<PriceStatTable> &stepPrices,
                                    double step, double tickSize)
{
    if (StreamPrice::equal(step, tickSize))
        return &prices;
    if (step <= tickSize)
        return nullptr;
    for (PriceStatTable &table : stepPrices) {
        if (StreamPrice::equal(table.step, step))
            return &table;
    }
    // Base rows ascend, so rows of one step are neighbours and comparing with the last one is
    // enough: at step 1, 100.5, 100.75, 101 and 101.25 go to 101.
    PriceStatTable table;
    table.step = step;
    for (const PriceStatRow &row : std::as_const(prices.rows)) {
        const double p = StreamPrice::snap(row.price, step);
        if (!table.rows.isEmpty() && StreamPrice::equal(table.rows.last().price, p)) {
            table.rows.last().buyVolume += row.buyVolume;
            table.rows.last().sellVolume += row.sellVolume;
        } else {
            table.rows.append({p, row.buyVolume, row.sellVolume});
        }
    }
    table.recalcMax();
    stepPrices.append(std::move(table));
    // Points into the list, so it must not be held across a later append, which may move the
    // elements.
    return &stepPrices.last();
}

void volumeAtPrice(const PriceStatTable &table, double price, qint64 &first, qint64 &second,
                   qint64 &total)
{
    first = 0;
    second = 0;
    // Set even when no row matches. The price is compared as given, so it has to lie on the
    // table's step already.
    total = table.maxAll;
    const int pos = table.lowerBound(price);
    if (pos < table.rows.size() && StreamPrice::equal(table.rows.at(pos).price, price)) {
        first = table.rows.at(pos).buyVolume;
        second = table.rows.at(pos).sellVolume;
    }
}
