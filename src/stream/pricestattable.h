#ifndef PRICESTATTABLE_H
#define PRICESTATTABLE_H

#include <QList>
#include <QtGlobal>

#include <cmath>

struct TradeInfo;

// Price arithmetic of the stream tables: the relative equality of prices, the order of
// sorted price lists, and snapping to a price step.
namespace StreamPrice {

inline bool equal(double a, double b)
{
    return std::fabs(a - b) * 1000000000000. <= qMin(std::fabs(a), std::fabs(b));
}

inline bool less(double a, double b)
{
    return a < b && !equal(a, b);
}

// Nearest whole number of steps; a positive quotient a hair below a half rounds up.
inline double roundSteps(double w)
{
    if (w > 0) {
        double r = std::trunc(w + 0.5);
        if (equal(r + 1, w + 0.5))
            r += 1;
        return r;
    }
    return std::trunc(w - 0.5);
}

inline double snap(double price, double step)
{
    if (step == 0 || std::isnan(price))
        return price;
    return roundSteps(price / step) * step;
}

} // namespace StreamPrice

struct PriceStatRow
{
    double price = 0;
    qint64 buyVolume = 0;
    qint64 sellVolume = 0;
};

// Volume by price, rows ascending by price.
struct PriceStatTable
{
    double step = 0;
    qint64 maxAll = 0;
    qint64 maxSell = 0;
    qint64 maxBuy = 0;
    QList<PriceStatRow> rows;

    // First row not less than the price.
    int lowerBound(double price) const;
    void recalcMax();
};

// Applies one trade to the base table (at the tick size) and keeps the step tables current.
void addTradeToStream(const TradeInfo &trade, PriceStatTable &prices,
                      QList<PriceStatTable> &stepPrices, double tickSize, double prevPrice);

// The table for the step: the base table, a step table (folded from the base on first
// request), or null for a step not above the tick size.
PriceStatTable *findOrAddPriceLevel(PriceStatTable &prices, QList<PriceStatTable> &stepPrices,
                                    double step, double tickSize);

// The buy and sell volumes stored at the price (0 when no row has it) and the table's
// largest volume, which scales the bars drawn from the table.
void volumeAtPrice(const PriceStatTable &table, double price, qint64 &first, qint64 &second,
                   qint64 &total);

#endif // PRICESTATTABLE_H
