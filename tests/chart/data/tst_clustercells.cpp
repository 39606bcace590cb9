/*
 * Checks that the quick ways of building bars from trades give the same result as the plain ones.
 * Some tests call findOrAddCell on single bars, with tick count and tick size for the indexed way
 * and with the price alone for the search, and compare the cell lists. Others send trades through
 * addTickToChart; the largest fills two charts, one of which loses its timeCache before each
 * trade, and compareBars then holds them against each other field by field. Prices are built from
 * whole tick counts and random rows use fixed seeds, so a failing row can be repeated.
 */
#include "chart/data/barbuilders.h"
#include "chart/data/clusterchart.h"
#include "market/symbolinfoitem.h"
#include "stream/tradeinfo.h"

#include <QMap>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <ctime>

// The cell list of a bar as the trade builder fills it: found through the tick index and
// inserted at either end, yet the same ascending list the plain search builds.
namespace {
SymbolInfoItem future(double tick)
{
    SymbolInfoItem s;
    // The same id as in trade(), so instrument and trades belong together.
    s.id = 7;
    s.idSecType = 3;
    s.md = tick;
    return s;
}

TradeInfo trade(const QDateTime &t, double price, qint64 volume)
{
    TradeInfo tr;
    tr.id = 7;
    tr.time = t;
    tr.price = price;
    tr.volume = volume;
    // The two sides differ on purpose of sign: a trade counts up in one delta and down in the
    // other, so mixing them up changes the totals. sameBarsAsUncached() overwrites both for its
    // steps.
    tr.tickSide = 1;
    tr.aggressorSide = -1;
    return tr;
}

QList<double> pricesOf(const ClusterChartItem &bar)
{
    QList<double> out;
    for (const ClusterCell &c : bar.cells)
        out.append(c.price);
    return out;
}

// Tick counts 0..span-1 in a shuffled order, shifted by from.
QList<qint64> shuffled(qint64 from, int span, quint32 seed)
{
    QList<qint64> out;
    for (int i = 0; i < span; ++i)
        out.append(from + i);
    // A given seed gives the same order on each run, and two seeds give two orders of the same
    // levels.
    QRandomGenerator rng(seed);
    // Fisher-Yates: position i swaps with one of 0..i, itself included, so the list stays a
    // permutation without repeats or losses.
    for (int i = span - 1; i > 0; --i)
        out.swapItemsAt(i, int(rng.bounded(i + 1)));
    return out;
}
} // namespace

class TstClusterCells : public QObject
{
    Q_OBJECT
private slots:
    void sameAsSearch_data();
    void sameAsSearch();
    void listChangedElsewhere();
    void keysAndLettersMoveWithCells_data();
    void keysAndLettersMoveWithCells();
    void barBoundaries_data();
    void barBoundaries();
    void sameBarsAsUncached_data();
    void sameBarsAsUncached();
};

void TstClusterCells::sameAsSearch_data()
{
    QTest::addColumn<double>("tick");
    QTest::addColumn<QList<qint64>>("ticks"); // prices in ticks, in trade order, repeats too

    // Four trades at one price must end in a single cell.
    QTest::newRow("one tick, many trades") << 0.25 << QList<qint64>{16000, 16000, 16000, 16000};
    QTest::newRow("rising") << 0.25 << QList<qint64>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    QTest::newRow("falling") << 0.25 << QList<qint64>{10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0};
    QTest::newRow("zig-zag about the middle")
            << 0.25 << QList<qint64>{50, 49, 51, 48, 52, 47, 53, 50, 46, 54, 45, 55};
    // The first shuffle creates all 600 levels in random order; the second meets each of them
    // again and must find it without adding a cell.
    QTest::newRow("shuffled window, every level inside")
            << 0.25 << shuffled(16000 - 300, 600, 3) + shuffled(16000 - 300, 600, 4);
    // Ticks -70 to 129 cross the multiples of 64 at -64, 0, 64 and 128, on both sides of zero. A
    // tick of 0.01 also has no exact binary form.
    QTest::newRow("shuffled across word edges") << 0.01 << shuffled(-70, 200, 9);
    // -64 and -65 are neighbours on either side of a multiple of 64 below zero, where division
    // rounding toward zero and rounding down give different answers.
    QTest::newRow("negative prices") << 0.5 << QList<qint64>{-3, -10, -1, -64, -65, -2, -64, 0};
    // Almost four million ticks lie between the lowest and the highest price, yet the five trades
    // need just four cells.
    QTest::newRow("prices far apart") << 0.25 << QList<qint64>{400, 4000000, 401, 3999999, 400};
    QTest::newRow("far apart, then inside")
            << 0.25 << QList<qint64>{0, 20000, 10000, 5, 19999, 10001, 0};
    // The range widens at alternate ends, so existing cells are shifted again and again; 3 and -3
    // then fall inside it.
    QTest::newRow("growing both ways")
            << 1.0 << QList<qint64>{0, 100, -100, 1000, -1000, 5000, -5000, 3, -3};
}

void TstClusterCells::sameAsSearch()
{
    QFETCH(double, tick);
    QFETCH(QList<qint64>, ticks);
    ClusterChartItem fast;
    ClusterChartItem plain;
    for (int i = 0; i < ticks.size(); ++i) {
        // Both bars get this one product, so their prices are equal to the last bit and no
        // rounding can part them.
        const double price = double(ticks.at(i)) * tick;
        const int a = fast.findOrAddCell(price, ticks.at(i), tick);
        const int b = plain.findOrAddCell(price);
        // Comparing the index after each trade catches a wrong place at the trade that caused it,
        // not just in the finished list.
        QCOMPARE(a, b);
        QCOMPARE(fast.cells.at(a).price, price);
        // The volume counts the trades per level. It shows later that a cell shifted by an insert
        // took its contents along.
        fast.cells[a].volume += 1;
        plain.cells[b].volume += 1;
    }
    QCOMPARE(pricesOf(fast), pricesOf(plain));
    // Strictly ascending also rules out two cells at the same price.
    for (int i = 1; i < fast.cells.size(); ++i)
        QVERIFY(fast.cells.at(i - 1).price < fast.cells.at(i).price);
    for (int i = 0; i < fast.cells.size(); ++i)
        QCOMPARE(fast.cells.at(i).volume, plain.cells.at(i).volume);
    // A copy of the bar goes on with its own list, the original keeps its cells.
    ClusterChartItem copy = fast;
    // -1e6 is below the prices of all rows (at tick 0.25 it is tick -4000000), so the copy gets a
    // new first cell and shifts all the others. The original must not follow.
    copy.findOrAddCell(-1e6, qint64(-1e6 / tick), tick);
    QCOMPARE(copy.cells.size(), fast.cells.size() + 1);
    QCOMPARE(pricesOf(fast), pricesOf(plain));
}

void TstClusterCells::listChangedElsewhere()
{
    const double tick = 0.25;
    ClusterChartItem bar;
    for (qint64 k : {10, 20, 30, 40})
        bar.findOrAddCell(double(k) * tick, k, tick);
    // A painter or a loader replaces the list; the next trade still finds its place.
    QList<ClusterCell> kept;
    // The new list has three cells where the bar had four, and shares just the price of tick 20
    // with them, so positions remembered from the old list no longer hold.
    for (qint64 k : {5, 20, 35}) {
        ClusterCell c;
        c.price = double(k) * tick;
        kept.append(c);
    }
    bar.cells = kept;
    // Tick 20 is found at index 1 without an insert; tick 30 is missing from the new list and goes
    // between 20 and 35, at index 2.
    QCOMPARE(bar.findOrAddCell(20 * tick, 20, tick), 1);
    QCOMPARE(bar.findOrAddCell(30 * tick, 30, tick), 2);
    QCOMPARE(pricesOf(bar), (QList<double>{5 * tick, 20 * tick, 30 * tick, 35 * tick}));
    // Same count, other prices: still found right.
    bar.cells[0].price = 6 * tick;
    // The count is still four, so the change shows in the prices alone. Tick 6 must be found in
    // place, and tick 5, whose cell was just overwritten, must be inserted anew in front of it.
    QCOMPARE(bar.findOrAddCell(6 * tick, 6, tick), 0);
    QCOMPARE(bar.findOrAddCell(5 * tick, 5, tick), 0);
    QCOMPARE(pricesOf(bar),
             (QList<double>{5 * tick, 6 * tick, 20 * tick, 30 * tick, 35 * tick}));
    // A price off the grid in the list: the plain search takes over.
    bar.cells[2].price = 5.1;
    // 5.1 is 20.4 ticks at 0.25. Tick 21 is 5.25 and belongs right after it, at index 3, which
    // makes six cells.
    QCOMPARE(bar.findOrAddCell(21 * tick, 21, tick), 3);
    QCOMPARE(bar.cells.size(), 6);
    // An emptied list has to start over at index 0, whatever the bar remembers of earlier cells.
    bar.cells.clear();
    QCOMPARE(bar.findOrAddCell(7 * tick, 7, tick), 0);
    QCOMPARE(bar.cells.size(), 1);
}

void TstClusterCells::keysAndLettersMoveWithCells_data()
{
    QTest::addColumn<QList<qint64>>("ticks"); // prices in ticks, in trade order, repeats too

    QTest::newRow("rising") << QList<qint64>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14};
    QTest::newRow("falling") << QList<qint64>{14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1};
    QTest::newRow("growing both ways")
            << QList<qint64>{0, 100, -100, 1000, -1000, 5000, -5000, 3, -3, 0, 100};
    // The second round adds no level, but gives each cell a second letter.
    QTest::newRow("shuffled, twice") << shuffled(-150, 300, 5) + shuffled(-150, 300, 6);
}

void TstClusterCells::keysAndLettersMoveWithCells()
{
    QFETCH(QList<qint64>, ticks);
    const double tick = 0.25;
    // Every third price gets a limit key, every fifth a reverse mark (some of them beside a
    // key), every price a letter per trade: the cells that inserts move keep theirs, and a
    // copy of the bar keeps its own.
    const auto keyOf = [](qint64 t) { return t % 3 == 0 ? 1000 + t : 0; };
    // Multiples of 15 get both a key and a mark; tick 30, for instance, has key 1030 and mark 1.
    const auto markOf = [](qint64 t) { return quint8(t % 5 == 0 ? 1 : 0); };
    ClusterChartItem bar;
    // The expected letters are kept by tick count, apart from the bar, so a letter that ended up
    // in a neighbouring cell shows.
    QMap<qint64, QList<qint32>> letters;
    for (const qint64 t : ticks) {
        // The reference points into the list and holds until the next insert, so it is taken anew
        // for each trade.
        ClusterCell &cell = bar.cells[bar.findOrAddCell(double(t) * tick, t, tick)];
        cell.highlightKeys[CellRightKey] = keyOf(t);
        cell.setReverseCounter(markOf(t));
        cell.tpo.append(qint32(t));
        letters[t].append(qint32(t));
    }
    // A failing QCOMPARE returns from this lambda alone; the failure is still recorded for the
    // test.
    const auto check = [&](const ClusterChartItem &b) {
        QCOMPARE(b.cells.size(), letters.size());
        for (const ClusterCell &cell : b.cells) {
            // Rounding gives back the tick count a cell was made for, which is all that keyOf and
            // markOf need.
            const qint64 t = std::llround(cell.price / tick);
            QCOMPARE(cell.highlightKeys[CellRightKey], keyOf(t));
            QCOMPARE(cell.highlightKeys[CellLimitKey], qint64(0));
            // The mark is none of the keys that readers walk.
            QCOMPARE(std::count(cell.highlightKeys.begin(), cell.highlightKeys.end(), 0),
                     keyOf(t) ? 4 : 5);
            QCOMPARE(cell.reverseCounter(), markOf(t));
            QCOMPARE(cell.tpo, letters.value(t));
        }
    };
    check(bar);
    ClusterChartItem copy = bar;
    // The loop over a non-const list detaches the copy first. It then changes key, mark and
    // letters, so anything still shared with the original would fail the last check.
    for (ClusterCell &cell : copy.cells) {
        cell.highlightKeys[CellRightKey] = -1;
        cell.setReverseCounter(quint8(1 - cell.reverseCounter()));
        cell.tpo.append(-1);
    }
    // Inserting at the front of the copy moves all its cells as well, which must leave the
    // original's cells where they are.
    copy.findOrAddCell(-1e6, qint64(-1e6 / tick), tick);
    check(bar);
}

void TstClusterCells::barBoundaries_data()
{
    QTest::addColumn<int>("timeFrame");
    QTest::addColumn<QList<qint64>>("msecs"); // after 2026-03-02 23:00 UTC, in trade order
    // Positions in the finished chart, not at the time of the trade: where a late trade opens a
    // bar in between, the trade before it has number 2 although its bar was the second one then.
    QTest::addColumn<QList<int>>("barOfTrade");
    QTest::addColumn<QList<qint64>>("barStarts"); // the bars' times, msecs after 23:00

    // A bar covers its start but not its end: 59999 ms is still in the first minute, 60000 is in
    // the next.
    QTest::newRow("a trade exactly at the boundary opens the next bar")
            << 60 << QList<qint64>{0, 59999, 60000, 60001}
            << QList<int>{0, 0, 1, 1} << QList<qint64>{0, 60000};
    // 125000 ms falls into the minute that starts at 120000. No bar appears for the minute without
    // trades, and the trade at 30000 goes back to the first bar.
    QTest::newRow("a late trade goes back to its earlier bar")
            << 60 << QList<qint64>{1000, 125000, 30000, 126000}
            << QList<int>{0, 1, 0, 1} << QList<qint64>{0, 120000};
    QTest::newRow("a late trade opens a bar between two")
            << 60 << QList<qint64>{1000, 125000, 61000, 126000}
            << QList<int>{0, 2, 1, 2} << QList<qint64>{0, 60000, 120000};
    // 7-minute bars restart at midnight: the last one of the day is 23:55-24:00.
    QTest::newRow("frames that do not divide the day end at midnight")
            << 420 << QList<qint64>{3300000, 3599999, 3600000, 3600001}
            << QList<int>{0, 0, 1, 1} << QList<qint64>{3300000, 3600000};
    QTest::newRow("one-second bars") << 1 << QList<qint64>{0, 999, 1000, 1500, 2000}
                                     << QList<int>{0, 0, 1, 1, 2}
                                     << QList<qint64>{0, 1000, 2000};
}

void TstClusterCells::barBoundaries()
{
    QFETCH(int, timeFrame);
    QFETCH(QList<qint64>, msecs);
    QFETCH(QList<int>, barOfTrade);
    QFETCH(QList<qint64>, barStarts);
    const double tick = 0.25;
    const SymbolInfoItem sym = future(tick);
    const QDateTime base(QDate(2026, 3, 2), QTime(23, 0), Qt::UTC);
    ClusterChart chart;
    // The chart keeps a pointer, so sym is declared before it and outlives it.
    chart.instrument = &sym;
    chart.timeFrame = timeFrame;
    QList<qint64> volumes(barStarts.size());
    for (int i = 0; i < msecs.size(); ++i) {
        // Each trade has its own price and a volume of i + 1, so the totals tell which trades a
        // bar received. In the late-trade row the first bar gets 1 + 3 = 4 and the second 2 + 4 =
        // 6.
        addTickToChart(&chart, trade(base.addMSecs(msecs.at(i)), 4000 + i * tick, i + 1), &sym, 0,
                       timeFrame, tick);
        volumes[barOfTrade.at(i)] += i + 1;
    }
    QCOMPARE(chart.bars.size(), barStarts.size());
    for (int b = 0; b < barStarts.size(); ++b) {
        // The bar's time is the start of its frame, not the time of its first trade.
        QCOMPARE(chart.bars.at(b).time, base.addMSecs(barStarts.at(b)));
        QCOMPARE(chart.bars.at(b).volume, volumes.at(b));
    }
    // Every trade sits in its bar's cells at its own price.
    for (int i = 0; i < msecs.size(); ++i)
        QVERIFY(chart.bars.at(barOfTrade.at(i)).cellIndex(4000 + i * tick) >= 0);
}

namespace {
// One trade of a scenario: msecs after its start, price in ticks, volume, side.
struct Step
{
    qint64 ms;
    qint64 ticks;
    qint64 volume;
    int side;
};

QList<Step> randomSteps(int n, bool walk, quint32 seed)
{
    QList<Step> out;
    QRandomGenerator rng(seed);
    qint64 price = 16000;
    for (int i = 0; i < n; ++i) {
        if (walk)
            price += int(rng.bounded(11)) - 5;
        const qint64 ticks = walk ? price : 16000 + int(rng.bounded(120)) - 60;
        out.append({qint64(i) * (walk ? 170 : 450), ticks, 1 + qint64(rng.bounded(9)),
                    rng.bounded(2) ? 1 : -1});
    }
    return out;
}

// The extremes of a bar's cells counted from the cells themselves.
struct Extremes
{
    qint64 v[8] = {};
    qint32 p[4] = {};
};

Extremes extremesOf(const ClusterChartItem &bar)
{
    Extremes e;
    auto fold = [](qint64 x, qint64 &maxPos, qint64 &maxNeg, qint64 *minPos, qint64 *minNeg) {
        if (x > 0) {
            maxPos = qMax(maxPos, x);
            if (minPos)
                *minPos = *minPos == 0 ? x : qMin(*minPos, x);
        } else if (x < 0) {
            maxNeg = qMax(maxNeg, -x);
            if (minNeg)
                *minNeg = *minNeg == 0 ? -x : qMin(*minNeg, -x);
        }
    };
    for (const ClusterCell &c : bar.cells) {
        fold(c.deltaTick, e.v[0], e.v[1], &e.v[2], &e.v[3]);
        fold(c.deltaAggr, e.v[4], e.v[5], &e.v[6], &e.v[7]);
        qint64 a = e.p[0], b = e.p[1];
        fold(c.deltaPercentTick, a, b, nullptr, nullptr);
        e.p[0] = qint32(a);
        e.p[1] = qint32(b);
        a = e.p[2];
        b = e.p[3];
        fold(c.deltaPercentAggr, a, b, nullptr, nullptr);
        e.p[2] = qint32(a);
        e.p[3] = qint32(b);
    }
    return e;
}

void compareBars(const ClusterChart &a, const ClusterChart &b)
{
    QCOMPARE(a.bars.size(), b.bars.size());
    for (int i = 0; i < a.bars.size(); ++i) {
        const ClusterChartItem &x = a.bars.at(i);
        const ClusterChartItem &y = b.bars.at(i);
        QCOMPARE(x.time, y.time);
        QCOMPARE(x.preciseTime, y.preciseTime);
        QCOMPARE(x.openTime, y.openTime);
        QCOMPARE(x.closeTime, y.closeTime);
        QCOMPARE(x.highTime, y.highTime);
        QCOMPARE(x.lowTime, y.lowTime);
        QCOMPARE(x.open, y.open);
        QCOMPARE(x.high, y.high);
        QCOMPARE(x.low, y.low);
        QCOMPARE(x.close, y.close);
        QCOMPARE(x.volume, y.volume);
        QCOMPARE(x.trades, y.trades);
        QCOMPARE(x.tickCount, y.tickCount);
        QCOMPARE(x.deltaTick, y.deltaTick);
        QCOMPARE(x.deltaAggr, y.deltaAggr);
        QCOMPARE(x.maxTick, y.maxTick);
        QCOMPARE(x.maxTrade, y.maxTrade);
        QCOMPARE(x.dayCumDeltaTick, y.dayCumDeltaTick);
        QCOMPARE(x.dayCumDeltaAggr, y.dayCumDeltaAggr);
        QCOMPARE(x.allCumDeltaTick, y.allCumDeltaTick);
        QCOMPARE(x.allCumDeltaAggr, y.allCumDeltaAggr);
        QCOMPARE(x.weisVolume, y.weisVolume);
        QCOMPARE(x.maxCellVolume, y.maxCellVolume);
        QCOMPARE(x.pocPrice, y.pocPrice);
        QCOMPARE(x.maxCellTicks, y.maxCellTicks);
        for (int k = 0; k < 12; ++k)
            QCOMPARE(x.extremeCounts[k], y.extremeCounts[k]);
        const Extremes e = extremesOf(x);
        const qint64 fields[8] = {x.maxPosDeltaTick, x.maxNegDeltaTick, x.minPosDeltaTick,
                                  x.minNegDeltaTick, x.maxPosDeltaAggr, x.maxNegDeltaAggr,
                                  x.minPosDeltaAggr, x.minNegDeltaAggr};
        for (int k = 0; k < 8; ++k)
            QCOMPARE(fields[k], e.v[k]);
        QCOMPARE(x.maxPosDeltaPctTick, e.p[0]);
        QCOMPARE(x.maxNegDeltaPctTick, e.p[1]);
        QCOMPARE(x.maxPosDeltaPctAggr, e.p[2]);
        QCOMPARE(x.maxNegDeltaPctAggr, e.p[3]);
        QCOMPARE(x.cells.size(), y.cells.size());
        for (int k = 0; k < x.cells.size(); ++k) {
            const ClusterCell &c = x.cells.at(k);
            const ClusterCell &d = y.cells.at(k);
            QCOMPARE(c.price, d.price);
            QCOMPARE(c.volume, d.volume);
            QCOMPARE(c.trades, d.trades);
            QCOMPARE(c.tickCount, d.tickCount);
            QCOMPARE(c.deltaTick, d.deltaTick);
            QCOMPARE(c.deltaAggr, d.deltaAggr);
            QCOMPARE(c.maxTrade, d.maxTrade);
            QCOMPARE(c.maxTick, d.maxTick);
            QCOMPARE(c.deltaPercentTick, d.deltaPercentTick);
            QCOMPARE(c.deltaPercentAggr, d.deltaPercentAggr);
            if (k > 0)
                QVERIFY(x.cells.at(k - 1).price < c.price);
        }
    }
    QCOMPARE(a.pendingTick.time, b.pendingTick.time);
    QCOMPARE(a.pendingTick.maxTick, b.pendingTick.maxTick);
}
} // namespace

Q_DECLARE_METATYPE(Step)

void TstClusterCells::sameBarsAsUncached_data()
{
    QTest::addColumn<QDateTime>("start");
    QTest::addColumn<int>("timeFrame");
    QTest::addColumn<int>("sessStart"); // minutes
    QTest::addColumn<QString>("zone"); // TZ while the trades come, for local times
    QTest::addColumn<QList<Step>>("steps");

    const QDateTime utc(QDate(2026, 3, 2), QTime(22, 50), Qt::UTC);
    QTest::newRow("walk") << utc << 60 << 0 << QString() << randomSteps(4000, true, 5);
    QTest::newRow("uniform") << utc << 60 << 0 << QString() << randomSteps(4000, false, 6);
    QTest::newRow("walk over a session start")
            << utc << 300 << 1380 << QString() << randomSteps(3000, true, 7);
    // Gaps of empty minutes and of a day, a late trade, same second at other prices.
    QTest::newRow("gaps and late trades")
            << utc << 60 << 0 << QString()
            << QList<Step>{{0, 100, 2, 1},          {400, 100, 1, -1},       {400, 101, 3, 1},
                           {999, 100, 1, 1},        {1000, 100, 1, -1},      {185000, 90, 4, 1},
                           {185000, 90, 1, -1},     {30000, 95, 2, 1},       {86400000, 120, 1, 1},
                           {86400500, 119, 1, -1},  {86401000, 119, 2, -1}, {86460000, 200, 5, 1}};
    // The bar's later prices fall below its first low, repeatedly, with new bars between.
    QTest::newRow("prices below the first low")
            << utc << 60 << 0 << QString()
            << QList<Step>{{0, 500, 1, 1},    {100, 499, 1, -1}, {200, 430, 2, 1},
                           {300, 499, 1, 1},  {1300, 300, 1, -1}, {59999, 299, 7, 1},
                           {60000, 299, 1, -1}, {60001, 100, 1, 1}, {61000, 50, 3, -1},
                           {119999, 500, 2, 1}, {120000, -20, 1, -1}};
    QTest::newRow("bar boundaries")
            << utc << 60 << 0 << QString()
            << QList<Step>{{0, 10, 1, 1},     {59999, 11, 1, -1}, {60000, 11, 1, 1},
                           {60000, 11, 2, 1}, {60001, 12, 1, -1}, {119999, 12, 1, 1},
                           {120000, 12, 1, 1}, {3600000, 13, 1, -1}};
    // Local times across the spring gap (02:00 to 03:00 on 29 March 2026 in Berlin).
    QTest::newRow("local times over the spring gap")
            << QDateTime(QDate(2026, 3, 29), QTime(1, 58), Qt::LocalTime) << 60 << 0
            << QStringLiteral("Europe/Berlin")
            << QList<Step>{{0, 10, 1, 1},        {500, 10, 1, -1},      {1500, 11, 2, 1},
                           {60000, 11, 1, 1},    {119000, 12, 1, -1},   {119500, 12, 1, -1},
                           {120000, 13, 1, 1},   {120300, 13, 2, 1},    {180000, 14, 1, -1}};
}

void TstClusterCells::sameBarsAsUncached()
{
    QFETCH(QDateTime, start);
    QFETCH(int, timeFrame);
    QFETCH(int, sessStart);
    QFETCH(QString, zone);
    QFETCH(QList<Step>, steps);
    const QByteArray oldZone = qgetenv("TZ");
    if (!zone.isEmpty()) {
        qputenv("TZ", zone.toUtf8());
        tzset();
    }
    const double tick = 0.25;
    SymbolInfoItem sym = future(tick);
    sym.sessStart = sessStart;
    ClusterChart cached;
    ClusterChart plain;
    for (ClusterChart *c : {&cached, &plain}) {
        c->instrument = &sym;
        c->timeFrame = timeFrame;
        c->priceStep = tick;
    }
    for (const Step &s : steps) {
        TradeInfo t = trade(start.addMSecs(s.ms), double(s.ticks) * tick, s.volume);
        t.tickSide = t.aggressorSide = s.side;
        addTickToChart(&cached, t, &sym, 0, timeFrame, tick);
        // The other chart answers every trade from nothing kept.
        plain.timeCache = ClusterChart::TimeCache();
        addTickToChart(&plain, t, &sym, 0, timeFrame, tick);
    }
    if (!zone.isEmpty()) {
        qputenv("TZ", oldZone);
        tzset();
    }
    QVERIFY(cached.bars.size() >= 2);
    compareBars(cached, plain);
    // With a copy of the bars held elsewhere the next trade detaches them and goes on alike.
    const auto kept = cached.bars;
    const qint64 keptVolume = kept.constLast().volume;
    const TradeInfo next = trade(start.addMSecs(steps.constLast().ms + 10), 4001, 3);
    addTickToChart(&cached, next, &sym, 0, timeFrame, tick);
    plain.timeCache = ClusterChart::TimeCache();
    addTickToChart(&plain, next, &sym, 0, timeFrame, tick);
    compareBars(cached, plain);
    QCOMPARE(kept.constLast().volume, keptVolume);
}

QTEST_GUILESS_MAIN(TstClusterCells)
#include "tst_clustercells.moc"
