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

void Chart::fillDealPosSides(bool fromPosition)
{
    const QList<DealItem> &list = doc.deals.list();
    // Replay holds every trade since its start, flat; a live list may begin later, so its
    // start is the account's position less the listed trades. New trades run on from it.
    if (fromPosition) {
        dealsStartPos = 0;
        if (!simulator) {
            dealsStartPos = position;
            for (const DealItem &d : list)
                dealsStartPos -= signedSize(d);
        }
    }
    qint64 running = dealsStartPos;
    for (int i = 0; i < int(list.size()); ++i) {
        running += signedSize(list.at(i));
        const int after = sideOf(running);
        if (list.at(i).posSide != after) {
            doc.deals.dealAt(i).posSide = after;
            doc.deals.updateRow(i);
        }
    }
}

int Chart::newestDealPosSide(const DealItem &deal) const
{
    qint64 running = dealsStartPos + signedSize(deal);
    for (const DealItem &d : doc.deals.list())
        running += signedSize(d);
    return sideOf(running);
}
