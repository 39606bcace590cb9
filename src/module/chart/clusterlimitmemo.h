#ifndef CLUSTERLIMITMEMO_H
#define CLUSTERLIMITMEMO_H

#include "chart/data/clusterchartitem.h"

#include <QList>
#include <QtGlobal>

#include <limits>
#include <vector>

struct LimitRules;

// What the live cell checks of the last bar read of each cell. A limit check of the same
// inputs on the state it left leaves that state as it is and raises nothing (a cell alerts
// once per threshold), so the next live check of the bar runs the checks of the cells whose
// inputs changed and the imbalance pairs of which either cell did; the others keep exactly
// what a check would give them again.
class ClusterLimitMemo
{
public:
    // The rule lists the cell checks read: largest trade, the two cluster types, delta,
    // delta percent, imbalance.
    static constexpr int kLists = 6;

    // What every cell's checks read of the bar, the chart and the rules.
    struct Context
    {
        const ClusterChartItem *bar = nullptr;
        qint64 index = -1;
        const void *set = nullptr;
        const void *symbol = nullptr;
        int volumeKind = 0;
        int dayMsecs = 0;
        int type1 = 0;
        int type2 = 0;
        int deltaType = 0;
        int kind = 0;
        // The bar's sides, 0 while no list the sides go to filters by them.
        int hlSide = 0;
        int ocSide = 0;
        bool buySell = false;
        bool imbalance = false;
        bool alertsOff = false;
        // Each list's snapshot, and its switches packed (read as they stand).
        quint64 revisions[kLists] = {};
        quint32 switches[kLists] = {};

        bool operator==(const Context &o) const;
    };

    // What one cell's checks read, and its keys as the checks left them.
    struct Cell
    {
        double price = std::numeric_limits<double>::quiet_NaN();
        qint64 volume = 0;
        qint64 maxTrade = 0;
        qint64 value1 = 0;
        qint64 value2 = 0;
        qint64 delta = 0;
        qint32 percent = 0;
        // Which values reach the bar's extreme: bit 0 value1, 1 value2, 2 delta, 3 percent.
        quint8 extremes = 0;
        qint64 keys[5] = {};

        // Inline: the live check asks it of every cell of the bar. A cell never checked
        // (NaN price) holds for none.
        bool holds(const ClusterCell &cell, qint64 v1, qint64 v2, qint64 d, qint32 pct,
                   quint8 ext) const
        {
            const qint64 *k = cell.highlightKeys;
            return price == cell.price && volume == cell.volume && maxTrade == cell.maxTrade
                   && value1 == v1 && value2 == v2 && delta == d && percent == pct
                   && extremes == ext && keys[0] == k[0] && keys[1] == k[1] && keys[2] == k[2]
                   && keys[3] == k[3] && keys[4] == k[4];
        }
        void keep(const ClusterCell &cell, qint64 v1, qint64 v2, qint64 d, qint32 pct,
                  quint8 ext)
        {
            price = cell.price;
            volume = cell.volume;
            maxTrade = cell.maxTrade;
            value1 = v1;
            value2 = v2;
            delta = d;
            percent = pct;
            extremes = ext;
        }
        void keepKeys(const ClusterCell &cell)
        {
            for (int k = 0; k < 5; ++k)
                keys[k] = cell.highlightKeys[k];
        }
    };

    // A list's switches, one bit each.
    static quint32 switchesOf(const LimitRules &rules);

    // Starts a live check of ctx over the bar's cells: true when the cells kept are those
    // the last check of the same context left, lined up with the cells (a level the trade
    // added gets an entry that matches nothing).
    bool begin(const Context &ctx, const QList<ClusterCell> &barCells);
    // A check that leaves the bar's states as a full pass does: nothing kept holds.
    void reset();
    // The check begun has run to its end: what it kept holds for the next one.
    void finish(quint64 run);
    // Bumped by every begin and reset: a check that finds it moved on (a nested pass)
    // keeps nothing.
    quint64 run() const { return runs; }

    std::vector<Cell> cells;

private:
    Context context;
    bool valid = false;
    quint64 runs = 0;
};

#endif // CLUSTERLIMITMEMO_H
