/*
 * Finds or creates the entry of one bar, trying the last entry before a binary search, since the
 * tail needs no search.
 */
#include "chart/draw/userprofiledata.h"

#include <algorithm>

int UserProfileData::barEntryIndex(qint64 barIndex, bool &inserted)
{
    inserted = false;
    ProfileBar entry;
    entry.barIndex = qint32(barIndex);
    if (bars.isEmpty()) {
        bars.append(entry);
        return 0;
    }
    if (bars.constLast().barIndex == barIndex)
        return int(bars.size() - 1);
    if (bars.constLast().barIndex < barIndex) {
        bars.append(entry);
        inserted = true;
        return int(bars.size() - 1);
    }
    const auto it = std::lower_bound(bars.cbegin(), bars.cend(), barIndex,
                                     [](const ProfileBar &b, qint64 i) { return b.barIndex < i; });
    const int pos = int(it - bars.cbegin());
    if (it != bars.cend() && it->barIndex == barIndex)
        return pos;
    // Inserting at the lower bound keeps the order: 15 added to 10 and 20 lands at position 1.
    bars.insert(pos, entry);
    inserted = true;
    return pos;
}
