#include "module/chart/chart.h"

#include <cmath>

QCPRange Chart::followRange(const QCPRange &fitted, double price, double size)
{
    if (std::isnan(price) || !(fitted.upper > fitted.lower))
        return fitted;
    if (size > 0) {
        // Centred on the fitted range as far as the price's middle third allows.
        const double lower = qBound(price - 2 * size / 3, (fitted.lower + fitted.upper - size) / 2,
                                    price - size / 3);
        return QCPRange(lower, lower + size);
    }
    QCPRange r = fitted;
    // The live view re-centres once the price leaves the middle third; the range is
    // widened on the far side until the price stands on that third's edge.
    if (price < r.lower + r.size() / 3)
        r.lower = (3 * price - r.upper) / 2;
    else if (price > r.upper - r.size() / 3)
        r.upper = (3 * price - r.lower) / 2;
    return r;
}
