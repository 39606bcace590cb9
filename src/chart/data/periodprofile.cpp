/*
 * Finds the prices around the point of control that enclose a given percentage of the period's
 * volume, by locating that level and letting growValueArea widen from it.
 */
#include "chart/data/periodprofile.h"

#include "chart/data/chartdataitem.h"
#include "chart/data/valuearea.h"

#include <cmath>

void PeriodProfile::valueArea(int percent, double &vaHigh, double &vaLow) const
{
    vaHigh = vaLow = NaN;
    if (percent <= 0 || maxLevelVolume <= 0 || std::isnan(poc))
        return;
    // From here on, an early return leaves both bounds at the poc instead of NaN.
    vaHigh = vaLow = poc;
    // Rounds down: 70 percent of 15 gives 10.
    const qint64 target = (qint64(percent) * volume) / 100;
    if ((poc < low && !priceEqual(poc, low)) || (poc > high && !priceEqual(poc, high)))
        return;
    int p = -1;
    for (int i = 0; i < levels.size(); ++i) {
        if (priceEqual(levels.at(i).price, poc)) {
            p = i;
            break;
        }
    }
    if (p < 0)
        return;
    int lo = p;
    int hi = p;
    growValueArea<qint64>(levels.size(), p, maxLevelVolume, target,
                          [this](int i) { return levels.at(i).volume; }, lo, hi);
    vaLow = levels.at(lo).price;
    vaHigh = levels.at(hi).price;
}
