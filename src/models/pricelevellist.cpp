/*
 * Looks up and adds entries in price-sorted volume lists, and in plain price lists that need no
 * order. The sorted functions share one binary search and rely on new levels being inserted only
 * at their proper place.
 */
#include "models/pricelevellist.h"

namespace {

PriceLevelList::const_iterator lowerBound(const PriceLevelList &list, double price)
{
    return std::lower_bound(list.cbegin(), list.cend(), price,
                            [](const QPair<double, qint64> &e, double p) {
                                return priceLess(e.first, p);
                            });
}

} // namespace

int priceLevelIndex(PriceLevelList &list, double price)
{
    // Trades mostly arrive at or above the last level: check the end first.
    if (list.isEmpty() || priceLess(list.constLast().first, price)) {
        // A new level starts at volume 0, leaving it to the caller to add to it.
        list.append(qMakePair(price, qint64(0)));
        return int(list.size() - 1);
    }
    const auto it = lowerBound(list, price);
    // The last level is not below the price here, so the iterator is never the end. The index is
    // taken before the insert, which invalidates iterators: price 11 among 10 and 12 goes in at
    // index 1.
    const int i = int(it - list.cbegin());
    if (!isPriceEqual(it->first, price))
        list.insert(i, qMakePair(price, qint64(0)));
    return i;
}

qint64 priceLevelValue(const PriceLevelList &list, double price)
{
    const auto it = lowerBound(list, price);
    if (it == list.cend() || !isPriceEqual(it->first, price))
        return 0;
    return it->second;
}

bool priceListContains(const QList<double> &list, double price)
{
    // Scans the whole list, since priceListAddUnique appends in order of arrival.
    return std::any_of(list.cbegin(), list.cend(),
                       [price](double p) { return isPriceEqual(p, price); });
}

void priceListAddUnique(QList<double> &list, double price)
{
    if (!priceListContains(list, price))
        list.append(price);
}

Qt::BrushStyle drawStyleToBrushStyle(int style)
{
    switch (style) {
    case 2:
        return Qt::BDiagPattern;
    case 3:
        return Qt::Dense6Pattern;
    case 4:
        return Qt::CrossPattern;
    case 5:
        return Qt::DiagCrossPattern;
    // Any other style number, including 0 and 1, fills solid.
    default:
        return Qt::SolidPattern;
    }
}
