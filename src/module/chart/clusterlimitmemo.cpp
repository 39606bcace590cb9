/*
 * Decides whether the per-cell results kept from the last live check may be reused for the next
 * one. begin compares the new context with the stored one and lines the kept entries up with the
 * bar's cells. Nothing counts as valid between begin and finish, so a check that is given up part
 * way leaves nothing to reuse. finish compares the run number it is given with the counter, and a
 * begin or reset in between makes them differ.
 */
#include "module/chart/clusterlimitmemo.h"

#include "limits/limitlist.h"

#include <cstring>

bool ClusterLimitMemo::Context::operator==(const Context &o) const
{
    return bar == o.bar && index == o.index && set == o.set && symbol == o.symbol
           && volumeKind == o.volumeKind && dayMsecs == o.dayMsecs && type1 == o.type1
           && type2 == o.type2 && deltaType == o.deltaType && kind == o.kind
           && hlSide == o.hlSide && ocSide == o.ocSide && buySell == o.buySell
           && imbalance == o.imbalance && alertsOff == o.alertsOff
           && std::memcmp(revisions, o.revisions, sizeof revisions) == 0
           && std::memcmp(switches, o.switches, sizeof switches) == 0;
}

quint32 ClusterLimitMemo::switchesOf(const LimitRules &r)
{
    return quint32(r.colorFont) | quint32(r.colorBack) << 1 | quint32(r.colorBorder) << 2
           | quint32(r.time) << 3 | quint32(r.side) << 4 | quint32(r.maxVal) << 5
           | quint32(r.barSide) << 6 | quint32(r.tradeType) << 7 | quint32(r.visualSize) << 8
           | quint32(r.addVal) << 9 | quint32(r.alert) << 10 | quint32(r.alertLog) << 11
           | quint32(r.alertSend) << 12 | quint32(r.alertFocus) << 13 | quint32(r.alertMsg) << 14
           | quint32(r.alertNewPOC) << 15;
}

bool ClusterLimitMemo::begin(const Context &ctx, const QList<ClusterCell> &barCells)
{
    ++runs;
    const bool held = valid && ctx == context;
    valid = false;
    context = ctx;
    const size_t n = size_t(barCells.size());
    if (!held) {
        cells.assign(n, Cell());
        return false;
    }
    // A level added below the top moves the cells above it up by one.
    if (cells.size() + 1 == n) {
        size_t d = 0;
        while (d < cells.size() && cells[d].price == barCells.at(qsizetype(d)).price)
            ++d;
        // Kept prices 12, 10 against bar prices 12, 11, 10 stop the walk at d = 1, and the blank
        // entry goes in there.
        cells.insert(cells.begin() + qsizetype(d), Cell());
    }
    cells.resize(n);
    return true;
}

void ClusterLimitMemo::reset()
{
    ++runs;
    valid = false;
}

void ClusterLimitMemo::finish(quint64 run)
{
    valid = run == runs;
}
