#include "chart.h"

namespace {

int signedSize(const DealItem &d)
{
    if (d.side == 0)
        return 0;
    return d.side == 1 ? d.size : -d.size;
}

int sideOf(qint64 size)
{
    return size > 0 ? 1 : size < 0 ? -1 : 0;
}

} // namespace

void Chart::fillDealPosSides()
{
    const QList<DealItem> &list = doc.deals.list();
    // Replay holds every trade since its start, flat; a live list may begin later, so it
    // runs back from the account's current position.
    qint64 running = 0;
    if (!simulator) {
        running = position;
        for (const DealItem &d : list)
            running -= signedSize(d);
    }
    for (int i = 0; i < int(list.size()); ++i) {
        running += signedSize(list.at(i));
        const int after = sideOf(running);
        if (list.at(i).posSide != after) {
            doc.deals.dealAt(i).posSide = after;
            doc.deals.updateRow(i);
        }
    }
}
