#ifndef PRICELEVELLIST_H
#define PRICELEVELLIST_H

#include <QList>
#include <QPair>
#include <QtGlobal>

#include <algorithm>

// Prices are equal when |a - b| * 1e12 <= min(|a|, |b|): 0 equals only 0.
inline bool isPriceEqual(double a, double b)
{
    return qAbs(a - b) * 1000000000000. <= qMin(qAbs(a), qAbs(b));
}

// Not equal and a < b.
inline bool priceLess(double a, double b)
{
    return a < b && !isPriceEqual(a, b);
}

// Ordering of a record whose first field is its price against a price.
template <class Rec>
bool priceLess(const Rec &rec, double price)
{
    return priceLess(rec.price, price);
}

// Index of the level equal to price in a list sorted by ascending price, else -1.
template <class Rec>
int indexOfPriceAscending(const QList<Rec> &levels, double price)
{
    auto it = std::lower_bound(levels.cbegin(), levels.cend(), price,
                               [](const Rec &r, double p) { return priceLess(r.price, p); });
    if (it == levels.cend() || !isPriceEqual(it->price, price))
        return -1;
    return int(it - levels.cbegin());
}

// The same for a list sorted by descending price.
template <class Rec>
int indexOfPriceDescending(const QList<Rec> &levels, double price)
{
    auto it = std::lower_bound(levels.cbegin(), levels.cend(), price,
                               [](const Rec &r, double p) { return priceLess(p, r.price); });
    if (it == levels.cend() || !isPriceEqual(it->price, price))
        return -1;
    return int(it - levels.cbegin());
}

// Pairs of price and value in ascending price order.
using PriceLevelList = QList<QPair<double, qint64>>;

// Index of the pair with that price; a pair (price, 0) is inserted at its sorted place
// when there is none.
int priceLevelIndex(PriceLevelList &list, double price);
// Value at that price, 0 when there is none.
qint64 priceLevelValue(const PriceLevelList &list, double price);

bool priceListContains(const QList<double> &list, double price);
void priceListAddUnique(QList<double> &list, double price);

// Brush of a zone fill style; unknown styles fill solid.
Qt::BrushStyle drawStyleToBrushStyle(int style);

#endif // PRICELEVELLIST_H
