/*
 * Feeds made-up trades and one-second ticks into the chart builder and checks the bars, cells,
 * pending tick and chart maxima that come out. Hand-written tables pin down single rules, random
 * runs are folded again from each bar's cells, and one-minute bars are also compared with a
 * second, plainly written fold that takes the same trades. A slot whose name ends in _data fills
 * the rows for the slot of the same name without it. The checking helpers use QtTest macros, which
 * on failure return from the helper alone, so loops ask currentTestFailed() before going on.
 * Random generators have fixed seeds, so a failing trade number can be reproduced.
 */
#include "chart/data/barbuilders.h"
#include "chart/data/clusterchart.h"
#include "chart/data/saturating.h"
#include "market/symbolinfoitem.h"
#include "stream/tradeinfo.h"

#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <ctime>
#include <limits>

namespace {
// Ten o'clock sharp is the start of a second, a minute and an hour, so offsets of 0 to 59 seconds
// stay in one minute bar and an offset of 60 opens the next.
const QDateTime T0(QDate(2026, 3, 2), QTime(10, 0), Qt::UTC); // a Monday

// These numbers go to the builder as plain ints, so they must match its own chart types. Types 3
// and 4, bars closed by delta, have no name here and are written as literals where they are used.
enum { TimeFrame = 0, RangeVolume = 1, RangeBarSize = 2, RangeTrades = 5, RangeRenko = 6,
       ReverseChart = 8 };

// An instrument with the same id as the trades below. Its tick size goes into md, and the builder
// gets the chart's tick size as a separate argument, so a test can make the two differ. The stock
// row later overwrites idSecType with 2.
SymbolInfoItem future(double tick = 0.25)
{
    SymbolInfoItem s;
    s.id = 7;
    s.idSecType = 3;
    s.md = tick;
    return s;
}

// One side argument fills both the tick side and the aggressor side, so the two deltas agree
// unless the caller overwrites tickSide afterwards. Fields not set here, such as tradeCount and
// openInterest, keep their defaults.
TradeInfo trade(const QDateTime &t, double price, qint64 volume, int aggr = 1, int hidden = 0)
{
    TradeInfo tr;
    tr.id = 7;
    tr.time = t;
    tr.price = price;
    tr.volume = volume;
    tr.tickSide = aggr;
    tr.aggressorSide = aggr;
    tr.hidden = hidden;
    return tr;
}

// A tick record of a single trade. Its deltas stay at their defaults and the size carries no
// hidden mark, so callers that need a side set deltaTick and deltaAggr themselves.
Tick1secItem tickRec(double price, qint64 volume, const QDateTime &t = T0)
{
    Tick1secItem r;
    r.time = t;
    r.preciseTime = t;
    r.price = price;
    r.volume = volume;
    r.trades = 1;
    return r;
}

// What must hold for every bar whatever the chart type.
void checkBarInvariants(const ClusterChartItem &bar)
{
    // A failing macro in here ends this helper but not the test that called it. The caller has to
    // look at currentTestFailed() after each bar, or it would go on with the next one.
    qint64 sum = 0;
    qint64 maxVol = 0;
    for (int i = 0; i < bar.cells.size(); ++i) {
        const ClusterCell &c = bar.cells.at(i);
        // Neighbours must rise and also differ by more than the price tolerance. Two cells apart
        // by a rounding error alone would be one price level split in two, each with part of its
        // volume.
        if (i > 0) {
            QVERIFY(bar.cells.at(i - 1).price < c.price);
            QVERIFY(!priceEqual(bar.cells.at(i - 1).price, c.price));
        }
        sum += c.volume;
        maxVol = qMax(maxVol, c.volume);
    }
    // Hidden volume is kept outside the cells, so the cells' sum has to match the bar's shown
    // volume alone.
    QCOMPARE(sum, bar.volume);
    QCOMPARE(bar.maxCellVolume, maxVol);
    // A bar that took only hidden trades has no cells, so its POC price has no index to look up.
    // The guard keeps at() from being called with a negative one.
    if (maxVol > 0)
        QCOMPARE(bar.cells.at(bar.cellIndex(bar.pocPrice)).volume, maxVol);
    // The incremental delta extremes equal a full scan of the cells.
    auto scan = [&bar](auto field, qint64 &maxPos, qint64 &maxNeg, qint64 &minPos,
                       qint64 &minNeg) {
        // Zero stands for no cell of that sign, which is why the first value found replaces a zero
        // minimum instead of being compared with it. Deltas of 5, -3, 2 and 0 give a largest and
        // smallest positive of 5 and 2, and 3 for both negatives, which are kept as positive
        // sizes.
        maxPos = maxNeg = minPos = minNeg = 0;
        for (const ClusterCell &c : bar.cells) {
            const qint64 v = c.*field;
            if (v > 0) {
                maxPos = qMax(maxPos, v);
                minPos = minPos == 0 ? v : qMin(minPos, v);
            } else if (v < 0) {
                maxNeg = qMax(maxNeg, -v);
                minNeg = minNeg == 0 ? -v : qMin(minNeg, -v);
            }
        }
    };
    qint64 maxPos, maxNeg, minPos, minNeg;
    scan(&ClusterCell::deltaAggr, maxPos, maxNeg, minPos, minNeg);
    QCOMPARE(bar.maxPosDeltaAggr, maxPos);
    QCOMPARE(bar.maxNegDeltaAggr, maxNeg);
    QCOMPARE(bar.minPosDeltaAggr, minPos);
    QCOMPARE(bar.minNegDeltaAggr, minNeg);
    scan(&ClusterCell::deltaTick, maxPos, maxNeg, minPos, minNeg);
    QCOMPARE(bar.maxPosDeltaTick, maxPos);
    QCOMPARE(bar.maxNegDeltaTick, maxNeg);
    QCOMPARE(bar.minPosDeltaTick, minPos);
    QCOMPARE(bar.minNegDeltaTick, minNeg);
    // The percentages have maxima only. The negative one is kept as a positive size, so a cell at
    // -40 % counts as 40.
    qint32 maxPct = 0;
    qint32 maxNegPct = 0;
    for (const ClusterCell &c : bar.cells) {
        maxPct = qMax(maxPct, c.deltaPercentAggr);
        maxNegPct = qMax(maxNegPct, -c.deltaPercentAggr);
    }
    QCOMPARE(bar.maxPosDeltaPctAggr, maxPct);
    QCOMPARE(bar.maxNegDeltaPctAggr, maxNegPct);
    // Cells are sorted by price, so the first and last must be the bar's low and high. A bar
    // without cells has neither to compare.
    if (!bar.cells.isEmpty()) {
        QCOMPARE(bar.low, bar.cells.constFirst().price);
        QCOMPARE(bar.high, bar.cells.constLast().price);
    }
}

// One print of a row: its second after T0, price, volume and both sides.
struct Print
{
    // Two prints with the same second, price and hidden state merge into one tick. Rows use second
    // 0 twice when they need the tick's running size to add up, and different seconds when they
    // want separate ticks.
    int second;
    double price;
    qint64 volume;
    int tickSide;
    int aggrSide;
};
using Prints = QList<Print>;
// A field a user sees, by name, and its value.
using Fields = QList<QPair<QString, qint64>>;

// The chart's bar count, or a field of its last bar or of that bar's cell at price.
qint64 fieldOf(const ClusterChart &chart, const QString &name, double price)
{
    // The bar count is answered first because it needs no last bar. Every other name does, so the
    // caller must make sure that the chart has bars before asking.
    if (name == QLatin1String("bars"))
        return chart.bars.size();
    const ClusterChartItem &bar = chart.bars.constLast();
    if (name == QLatin1String("rangeTicks"))
        return bar.rangeTicks;
    if (name == QLatin1String("maxBuyTick"))
        return bar.maxBuyTick;
    if (name == QLatin1String("maxSellTick"))
        return bar.maxSellTick;
    if (name == QLatin1String("maxBuyAggr"))
        return bar.maxBuyAggr;
    if (name == QLatin1String("maxSellAggr"))
        return bar.maxSellAggr;
    if (name == QLatin1String("maxTick"))
        return bar.maxTick;
    if (name == QLatin1String("cash"))
        return bar.cash;
    const int ci = bar.cellIndex(price);
    // No row expects -1, so a price without a cell shows up as a mismatch instead of passing as a
    // zero.
    if (ci < 0)
        return -1;
    const ClusterCell &cell = bar.cells.at(ci);
    if (name == QLatin1String("cell maxTick"))
        return cell.maxTick;
    // The cell's buy and sell volumes as the painters read them (CctSell 3, CctBuy 4).
    if (name == QLatin1String("cell buy tick"))
        return clusterCellValue(cell, 4, 1);
    if (name == QLatin1String("cell sell tick"))
        return clusterCellValue(cell, 3, 1);
    // The last argument picks the delta that splits the volume: 1 by tick direction, 2 by
    // aggressor.
    if (name == QLatin1String("cell buy aggr"))
        return clusterCellValue(cell, 4, 2);
    if (name == QLatin1String("cell sell aggr"))
        return clusterCellValue(cell, 3, 2);
    // A misspelt name in a row aborts the whole run here, so it can't pass as a zero. The return
    // after it only satisfies the compiler.
    qFatal("no field %s", qPrintable(name));
    return 0;
}
} // namespace

// A test column needs a type known to Qt's meta-type system. Declaring Print is enough, since Qt
// then handles QList<Print> itself. The macro must stand at global scope, hence its place after
// the unnamed namespace is closed.
Q_DECLARE_METATYPE(Print)

class TstBarBuilders : public QObject
{
    Q_OBJECT
private slots:
    // Runs once before the first test and turns the standard paths to Qt's test folders, so
    // nothing here touches a user's own data.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // QtTest finds the tests through these slots. It runs each _data slot first and then its
    // partner once per row, so a new table test needs both names here.
    void rangeBars_data();
    void rangeBars();
    void hiddenTradeNeverOpensRangeBar();
    void newSessionDayOpensRangeBar();
    void tradesOfOneSecondFormOneTick();
    void pocTieGoesToLastTraded();
    void weekTpoLetters();
    void tickFilter();
    void reverseBars_data();
    void reverseBars();
    void randomWalk_data();
    void randomWalk();
    void derivedValues();
    void saturatedDeltas_data();
    void saturatedDeltas();
    void fieldsAtTheRangeEnds_data();
    void fieldsAtTheRangeEnds();
    void magnitudeAtTheEdges_data();
    void magnitudeAtTheEdges();
    void badTickRefused_data();
    void badTickRefused();
    void incrementalEqualsRefold_data();
    void incrementalEqualsRefold();
    void pricesIntoCells_data();
    void pricesIntoCells();
    void foldEqualsReference_data();
    void foldEqualsReference();
    void pendingTickIsLastTick_data();
    void pendingTickIsLastTick();
};

// barOfTrade gives, for each trade, the index of the bar that is last once the trade is in. The
// trades lie a second apart, so each one is a tick of its own.
void TstBarBuilders::rangeBars_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("barSize");
    QTest::addColumn<QList<double>>("prices");
    QTest::addColumn<QList<qint64>>("volumes");
    QTest::addColumn<QList<int>>("barOfTrade");
    // The bar is judged by what it holds before the trade comes. At 990 it is still under 1000, so
    // the 50 goes in whole and makes 1040, and only the next trade opens a bar. A trade is not
    // split between two bars.
    QTest::newRow("range volume: 990 then 50 stays, the next opens")
            << int(RangeVolume) << 1000 << QList<double>{100, 100.25, 100.5}
            << QList<qint64>{990, 50, 1} << QList<int>{0, 0, 1};
    // Both ends count as levels. From 100 to 102.25 there are 9 steps of 0.25 and thus 10 levels,
    // which still fit, while 102.5 would make 11.
    QTest::newRow("range bar size: 10 levels stay, 11 open")
            << int(RangeBarSize) << 10 << QList<double>{100, 102.25, 102.5}
            << QList<qint64>{1, 1, 1} << QList<int>{0, 0, 1};
    QTest::newRow("range trades: every third trade opens")
            << int(RangeTrades) << 2 << QList<double>{100, 100, 100, 100, 100}
            << QList<qint64>{1, 1, 1, 1, 1} << QList<int>{0, 0, 1, 1, 2};
    // Four ticks are 1.00. 100.75 is three ticks from the open and stays, 101 is four and opens a
    // bar. 100.5 is then measured from the new open 101, two ticks away, and stays.
    QTest::newRow("renko: 4 ticks from the open")
            << int(RangeRenko) << 4 << QList<double>{100, 100.75, 101, 100.5}
            << QList<qint64>{1, 1, 1, 1} << QList<int>{0, 0, 1, 1};
    // Any volume already reaches a limit of 0, so the second trade, a second later, finds a full
    // bar.
    QTest::newRow("bar size 0 opens at every new tick")
            << int(RangeVolume) << 0 << QList<double>{100, 101} << QList<qint64>{1, 1}
            << QList<int>{0, 1};
}

// The count is checked after every trade, not only at the end, so a bar opened one trade too early
// or late is caught at that trade. The cell lookup shows that the trade went into the last bar and
// not into the one before.
void TstBarBuilders::rangeBars()
{
    QFETCH(int, type);
    QFETCH(int, barSize);
    QFETCH(QList<double>, prices);
    QFETCH(QList<qint64>, volumes);
    QFETCH(QList<int>, barOfTrade);
    const SymbolInfoItem sym = future();
    ClusterChart chart;
    chart.chartType = type;
    for (int i = 0; i < prices.size(); ++i) {
        addTickToChart(&chart, trade(T0.addSecs(i), prices.at(i), volumes.at(i)), &sym, type,
                       barSize, 0.25);
        QCOMPARE(chart.bars.size(), barOfTrade.at(i) + 1);
        QVERIFY(chart.bars.constLast().cellIndex(prices.at(i)) >= 0);
    }
}

// The first trade of 1500 already fills a bar of 1000, so an ordinary second trade would open a
// new one. The hidden one must stay, and must show up only in the hidden fields: volume remains
// 1500 and the high remains 100 although it printed at 100.5.
void TstBarBuilders::hiddenTradeNeverOpensRangeBar()
{
    const SymbolInfoItem sym = future();
    ClusterChart chart;
    addTickToChart(&chart, trade(T0, 100, 1500), &sym, RangeVolume, 1000, 0.25);
    addTickToChart(&chart, trade(T0.addSecs(1), 100.5, 30, 1, 1), &sym, RangeVolume, 1000, 0.25);
    QCOMPARE(chart.bars.size(), 1);
    const ClusterChartItem &bar = chart.bars.at(0);
    QCOMPARE(bar.hiddenVolume, qint64(30));
    QCOMPARE(bar.hiddenLevels.size(), 1);
    QCOMPARE(bar.maxHiddenVolume, qint64(30));
    QCOMPARE(bar.volume, qint64(1500));
    QCOMPARE(bar.high, 100.0);
}

// Two trades of size 1 are nowhere near the limit of 1000, so only the change of day can explain
// the second bar.
void TstBarBuilders::newSessionDayOpensRangeBar()
{
    const SymbolInfoItem sym = future();
    ClusterChart chart;
    addTickToChart(&chart, trade(T0, 100, 1), &sym, RangeVolume, 1000, 0.25);
    addTickToChart(&chart, trade(T0.addDays(1), 100, 1), &sym, RangeVolume, 1000, 0.25);
    QCOMPARE(chart.bars.size(), 2);
}

// Three trades at 100, 400 and 600 ms share second, price and hidden state and form one tick, even
// though the third is a sell. The fourth lies in the next second. That makes two ticks but four
// trades, in the bar and in its cell.
void TstBarBuilders::tradesOfOneSecondFormOneTick()
{
    const SymbolInfoItem sym = future();
    ClusterChart chart;
    chart.timeFrame = 60;
    const QDateTime t = T0.addMSecs(100);
    addTickToChart(&chart, trade(t, 100, 2, 1), &sym, TimeFrame, 60, 0.25);
    addTickToChart(&chart, trade(t.addMSecs(300), 100, 3, 1), &sym, TimeFrame, 60, 0.25);
    addTickToChart(&chart, trade(t.addMSecs(500), 100, 4, -1), &sym, TimeFrame, 60, 0.25);
    // A new second starts a new tick.
    addTickToChart(&chart, trade(t.addSecs(1), 100, 1, 1), &sym, TimeFrame, 60, 0.25);
    const ClusterChartItem &bar = chart.bars.at(0);
    QCOMPARE(bar.tickCount, 2);
    QCOMPARE(bar.trades, 4);
    QCOMPARE(bar.cells.at(0).tickCount, 2);
    // Running signed size of the merged tick: 2, 5, 1; the bar keeps the largest.
    QCOMPARE(bar.maxTick, qint64(5));
    // The fourth trade began a fresh tick, so what is pending is its own size of 1 and not the 5
    // the earlier tick reached.
    QCOMPARE(chart.pendingTick.maxTick, qint64(1));
}

// With equal volume at two prices the POC belongs to the one traded last: 101 takes it from 100 at
// 5 against 5. A trade of size 0 at 100 then changes no volume, yet it touches that cell last and
// moves the POC back.
void TstBarBuilders::pocTieGoesToLastTraded()
{
    const SymbolInfoItem sym = future();
    ClusterChart chart;
    addTickToChart(&chart, trade(T0, 100, 5), &sym, TimeFrame, 60, 0.25);
    addTickToChart(&chart, trade(T0.addSecs(1), 101, 5), &sym, TimeFrame, 60, 0.25);
    QCOMPARE(chart.bars.at(0).pocPrice, 101.0);
    addTickToChart(&chart, trade(T0.addSecs(2), 100, 0), &sym, TimeFrame, 60, 0.25);
    QCOMPARE(chart.bars.at(0).pocPrice, 100.0);
    QCOMPARE(chart.bars.at(0).maxCellVolume, qint64(5));
}

void TstBarBuilders::weekTpoLetters()
{
    const SymbolInfoItem sym = future();
    ClusterChart chart;
    chart.timeFrame = 604800;
    chart.chartKind = 1;
    chart.clusterType1 = 8;
    // The flag is refreshed after the chart's settings have been filled in. Without it the letters
    // tested below would not be what the chart collects, so the test stops here if these settings
    // don't give it.
    chart.updateClassicProfileFlag();
    QVERIFY(chart.classicProfile);
    const QDateTime sunday(QDate(2026, 3, 1), QTime(10, 30), Qt::UTC);
    // The Sunday, the Monday and the Tuesday must share one bar, so the week may not be cut
    // between Sunday and Monday.
    addTickToChart(&chart, trade(sunday, 100, 1), &sym, TimeFrame, 604800, 0.25);
    addTickToChart(&chart, trade(sunday.addDays(1), 101, 1), &sym, TimeFrame, 604800, 0.25);
    addTickToChart(&chart, trade(sunday.addDays(1).addSecs(60), 101, 1), &sym, TimeFrame,
                   604800, 0.25);
    addTickToChart(&chart, trade(sunday.addDays(2), 101, 1), &sym, TimeFrame, 604800, 0.25);
    QCOMPARE(chart.bars.size(), 1);
    const ClusterChartItem &bar = chart.bars.at(0);
    // 10:30 is hourly period 10.
    QCOMPARE(bar.cells.at(0).tpo, (QList<qint32>{-1, 10}));
    // A negative entry marks the day, -1 for Sunday to -3 for Tuesday, and the periods traded that
    // day follow it. The second Monday trade at 10:31 falls into the same hour and adds nothing,
    // so the list has 4 entries, which is also the bar's largest count.
    QCOMPARE(bar.cells.at(1).tpo, (QList<qint32>{-2, 10, -3, 10}));
    QCOMPARE(bar.maxCellTpo, 4);
}

// Exercises the two number arguments after the record: the smallest size let through, then the
// merge mode.
void TstBarBuilders::tickFilter()
{
    const SymbolInfoItem sym = future();
    QList<Tick1secItem> ticks;
    const QList<qint64> sizes{3, 12, 5, 20};
    for (int i = 0; i < sizes.size(); ++i)
        addTradeToTicks(ticks, tickRec(100 + i, sizes.at(i), T0.addSecs(i)), 10, 0, &sym, false,
                        0.25);
    // With a minimum of 10 the sizes 3 and 5 are dropped and 12 and 20 remain. Each came at its
    // own price, so nothing merged.
    QCOMPARE(ticks.size(), 2);
    QCOMPARE(ticks.at(0).volume, qint64(12));
    QCOMPARE(ticks.at(1).volume, qint64(20));
    // Same price merges; by order only within the same begin time.
    addTradeToTicks(ticks, tickRec(103, 4, T0.addSecs(9)), 0, 0, &sym, false, 0.25);
    QCOMPARE(ticks.constLast().volume, qint64(24));
    // In mode 0 the record six seconds later was added to the 20 at the same price. In mode 1 the
    // begin times must agree too; this one differs from that of the tick in the list, so a third
    // entry is made.
    addTradeToTicks(ticks, tickRec(103, 1, T0.addSecs(10)), 0, 1, &sym, false, 0.25);
    QCOMPARE(ticks.size(), 3);
}

// barTicks counts the ticks in each bar, and counterFlags gives the reverseCounter wanted for each
// tick of the list, in the list's order.
void TstBarBuilders::reverseBars_data()
{
    QTest::addColumn<QList<double>>("prices");
    QTest::addColumn<QList<int>>("barSides");
    QTest::addColumn<QList<int>>("barTicks");
    QTest::addColumn<QList<int>>("counterFlags");
    // The price climbs to 103 and falls back three ticks to 100. The turning tick at 103 belongs
    // to the new down bar, so the up bar has the three ticks 100 to 102 and the down bar the four
    // from 103 to 100.
    QTest::newRow("up then down") << QList<double>{100, 101, 102, 103, 102, 101, 100}
                                  << QList<int>{1, -1} << QList<int>{3, 4}
                                  << QList<int>{1, 1, 1, 1, 1, 1, 0};
    // No price lies three ticks from the first one, 100: the highest is two above it and the
    // lowest one below. The rise to 102 therefore makes no bar of its own, and the six ticks form
    // a single down bar.
    QTest::newRow("never 3 ticks away: one down bar")
            << QList<double>{100, 101, 102, 101, 100, 99} << QList<int>{-1} << QList<int>{6}
            << QList<int>{1, 1, 1, 1, 1, 1};
}

void TstBarBuilders::reverseBars()
{
    QFETCH(QList<double>, prices);
    QFETCH(QList<int>, barSides);
    QFETCH(QList<int>, barTicks);
    QFETCH(QList<int>, counterFlags);
    const SymbolInfoItem sym = future(1);
    ClusterChart chart;
    chart.chartType = ReverseChart;
    for (int i = 0; i < prices.size(); ++i)
        chart.ticks.append(tickRec(prices.at(i), 1, T0.addSecs(i)));
    // Reverse bars are built from the finished tick list in one go, here from index 0 with a
    // reversal of 3 ticks. That is why the ticks are put into the chart first.
    addTickListToChart(&chart, &sym, 3, 0, 1);
    QCOMPARE(chart.bars.size(), barSides.size());
    for (int b = 0; b < barSides.size(); ++b) {
        QCOMPARE(chart.bars.at(b).reverseDirection, sideByte(barSides.at(b)));
        // Each tick has volume 1, so the bar's volume is its number of ticks.
        QCOMPARE(chart.bars.at(b).volume, qint64(barTicks.at(b)));
    }
    for (int i = 0; i < prices.size(); ++i)
        QCOMPARE(int(chart.ticks.at(i).reverseCounter), counterFlags.at(i));
    // A cell keeps the counter of the first tick at its price in its bar (the bars take the
    // ticks in order).
    int first = 0;
    for (int b = 0; b < barSides.size(); ++b) {
        for (const ClusterCell &cell : chart.bars.at(b).cells) {
            // The search starts at the bar's own first tick, because a price can occur in several
            // bars. In the first row 100 is tick 0 of the up bar with flag 1 and also tick 6 of
            // the down bar with flag 0; from index 3 the search finds tick 6.
            int k = first;
            while (chart.ticks.at(k).price != cell.price)
                ++k;
            // Without this bound a cell whose price no tick of the bar had could be matched with a
            // tick of a later bar.
            QVERIFY(k < first + barTicks.at(b));
            QCOMPARE(int(cell.reverseCounter()), counterFlags.at(k));
        }
        first += barTicks.at(b);
    }
}

// The size is read by type: seconds for time bars, volume, price levels, trades or ticks for the
// others.
void TstBarBuilders::randomWalk_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("barSize");
    QTest::newRow("time frame 1 min") << int(TimeFrame) << 60;
    QTest::newRow("time frame 5 min") << int(TimeFrame) << 300;
    QTest::newRow("range volume") << int(RangeVolume) << 800;
    QTest::newRow("range bar size") << int(RangeBarSize) << 8;
    QTest::newRow("tick bars") << int(RangeTrades) << 50;
    QTest::newRow("renko") << int(RangeRenko) << 4;
    QTest::newRow("reverse") << int(ReverseChart) << 6;
}

// Drives 6000 trades through one chart type while keeping separate totals of shown volume, hidden
// volume and shown trades. The bars must add up to these totals at the end, so a trade lost or
// counted twice at a bar border is noticed.
void TstBarBuilders::randomWalk()
{
    QFETCH(int, type);
    QFETCH(int, barSize);
    const SymbolInfoItem sym = future();
    ClusterChart chart;
    chart.chartType = type;
    chart.timeFrame = barSize;
    chart.instrument = &sym;
    QRandomGenerator rng(20260302);
    const int n = 6000;
    double price = 4000;
    QDateTime t = T0;
    qint64 volume = 0;
    qint64 hidden = 0;
    int prints = 0;
    QList<QDateTime> times;
    for (int i = 0; i < n; ++i) {
        price += 0.25 * (int(rng.bounded(3)) - 1);
        // Steps of up to four seconds, two on average, spread the 6000 trades over some 200
        // minutes. Starting at ten o'clock this stays inside one day.
        t = t.addMSecs(rng.bounded(4000));
        const qint64 v = 1 + rng.bounded(20);
        const int side = rng.bounded(2) ? 1 : -1;
        const bool isHidden = rng.bounded(50) == 0;
        (isHidden ? hidden : volume) += v;
        if (!isHidden) {
            ++prints;
            times.append(t);
        }
        // A reverse chart only collects ticks in this loop. Its bars are built afterwards, since
        // where a swing ends is known only from the ticks that follow.
        if (type == ReverseChart) {
            Tick1secItem r = tickRec(price, v, t);
            r.deltaAggr = r.deltaTick = v * side;
            addTradeToTicks(chart.ticks, r, 0, 0, &sym, false, 0.25);
        } else {
            TradeInfo tr = trade(t, price, v, side, isHidden ? 1 : 0);
            tr.tickSide = rng.bounded(3) - 1;
            addTickToChart(&chart, tr, &sym, type, barSize, 0.25);
        }
    }
    if (type == ReverseChart) {
        addTickListToChart(&chart, &sym, barSize, 0, 0.25);
        // Two neighbouring bars of the same direction would be one swing cut in two.
        for (int b = 1; b < chart.bars.size(); ++b)
            QVERIFY(chart.bars.at(b).reverseDirection != chart.bars.at(b - 1).reverseDirection);
        // The tick records above were made without the hidden mark, so for reverse bars these
        // trades count as shown volume. The totals are moved over to match.
        volume += hidden;
        hidden = 0;
    }
    qint64 barVolume = 0;
    qint64 barHidden = 0;
    qint64 trades = 0;
    for (int b = 0; b < chart.bars.size(); ++b) {
        const ClusterChartItem &bar = chart.bars.at(b);
        checkBarInvariants(bar);
        // The helper's own message names only the values that differ, so the bar's number is added
        // here and the test ends.
        if (QTest::currentTestFailed())
            QFAIL(qPrintable(QStringLiteral("bar %1").arg(b)));
        barVolume += bar.volume;
        barHidden += bar.hiddenVolume;
        trades += bar.trades;
        // Equal times are allowed, as two range bars may begin within the same second. Going
        // backwards is not.
        if (b > 0)
            QVERIFY(!(bar.time < chart.bars.at(b - 1).time));
    }
    QCOMPARE(barVolume, volume);
    QCOMPARE(barHidden, hidden);
    // For reverse charts the counter leaves out the trades drawn as hidden while the bars contain
    // them, so the numbers could not agree.
    if (type != ReverseChart)
        QCOMPARE(trades, qint64(prints));
    if (type == TimeFrame) {
        // Every trade lies in exactly the bar whose period holds it.
        for (const QDateTime &tt : times) {
            // The index is read as the first bar that begins at or after the trade, negative if
            // there is none. Unless that bar begins exactly then, the trade belongs to the one
            // before: with bars at 10:00 and 10:01 a trade at 10:00:30 finds index 1 and steps
            // back to 0.
            qint64 i = chart.lowerBoundBar(tt);
            if (i < 0)
                i = chart.bars.size() - 1;
            else if (chart.bars.at(i).time != tt)
                --i;
            const ClusterChartItem &bar = chart.bars.at(i);
            QVERIFY(!(tt < bar.time) && tt < bar.time.addSecs(barSize));
        }
        // The running delta of the last bar must be the sum over the whole chart.
        QCOMPARE(chart.bars.constLast().allCumDeltaAggr,
                 std::accumulate(chart.bars.cbegin(), chart.bars.cend(), qint64(0),
                                 [](qint64 s, const ClusterChartItem &b) { return s + b.deltaAggr; }));
    }
}

// Deltas summed past the 64-bit range stop at its end; among the bar's delta extremes the
// lowest value counts as the largest size.
void TstBarBuilders::saturatedDeltas_data()
{
    QTest::addColumn<int>("side");
    QTest::newRow("sells") << -1;
    QTest::newRow("buys") << 1;
}

// Three trades of 2^62 at 100 add up to 3 * 2^62, beyond the largest 64-bit value of 2^63 - 1, so
// both volume and delta have to stop at the end of the range. A plain sum would wrap and could
// change sign. The percentages must still come out as 100 or -100.
void TstBarBuilders::saturatedDeltas()
{
    QFETCH(int, side);
    const SymbolInfoItem sym = future();
    ClusterChart chart;
    chart.chartType = TimeFrame;
    chart.timeFrame = 60;
    chart.instrument = &sym;
    constexpr qint64 kMax = std::numeric_limits<qint64>::max();
    constexpr qint64 kMin = std::numeric_limits<qint64>::min();
    // A small cell beside the huge one gives the bar a smallest delta of 5, so the maxima and the
    // minima come from different cells.
    addTickToChart(&chart, trade(T0, 100.25, 5, side), &sym, TimeFrame, 60, 0.25);
    for (int i = 1; i <= 3; ++i)
        addTickToChart(&chart, trade(T0.addSecs(i), 100, qint64(1) << 62, side), &sym, TimeFrame,
                       60, 0.25);
    QCOMPARE(chart.bars.size(), 1);
    const ClusterChartItem &bar = chart.bars.at(0);
    QCOMPARE(bar.cells.size(), 2);
    const ClusterCell &cell = bar.cells.at(bar.cellIndex(100));
    QCOMPARE(cell.volume, kMax);
    QCOMPARE(cell.deltaTick, side < 0 ? kMin : kMax);
    QCOMPARE(cell.deltaAggr, cell.deltaTick);
    QCOMPARE(cell.deltaPercentTick, 100 * side);
    QCOMPARE(cell.deltaPercentAggr, 100 * side);
    const qint64 maxPos = side > 0 ? kMax : 0;
    // The sells' delta stops at -2^63, whose size has no positive 64-bit counterpart. The extreme
    // therefore holds the highest value instead.
    const qint64 maxNeg = side < 0 ? kMax : 0;
    const qint64 minPos = side > 0 ? 5 : 0;
    const qint64 minNeg = side < 0 ? 5 : 0;
    QCOMPARE(bar.maxPosDeltaTick, maxPos);
    QCOMPARE(bar.maxNegDeltaTick, maxNeg);
    QCOMPARE(bar.minPosDeltaTick, minPos);
    QCOMPARE(bar.minNegDeltaTick, minNeg);
    QCOMPARE(bar.maxPosDeltaAggr, maxPos);
    QCOMPARE(bar.maxNegDeltaAggr, maxNeg);
    QCOMPARE(bar.minPosDeltaAggr, minPos);
    QCOMPARE(bar.minNegDeltaAggr, minNeg);
    QCOMPARE(bar.maxPosDeltaPctTick, side > 0 ? 100 : 0);
    QCOMPARE(bar.maxNegDeltaPctTick, side < 0 ? 100 : 0);
    QCOMPARE(bar.deltaPercentTick, 100 * side);
}

// Works through two small minute bars whose derived values can be checked by hand. The first has
// open 100, high 101, low 99 and close 100.5, the second opens at 102 and closes at 98.
void TstBarBuilders::derivedValues()
{
    const SymbolInfoItem sym = future();
    ClusterChart chart;
    for (double p : {100.0, 101.0, 99.0, 100.5})
        addTickToChart(&chart, trade(T0, p, 1), &sym, TimeFrame, 60, 0.25);
    TradeInfo oi = trade(T0.addSecs(60), 102, 1);
    oi.openInterest = 1000;
    addTickToChart(&chart, oi, &sym, TimeFrame, 60, 0.25);
    oi.openInterest = 1040;
    oi.price = 98;
    addTickToChart(&chart, oi, &sym, TimeFrame, 60, 0.25);
    const ClusterChartItem &a = chart.bars.at(0);
    const ClusterChartItem &b = chart.bars.at(1);
    // (101 + 99 + 100 + 100.5) / 4 is 100.125. The first bar has no predecessor, so its
    // Heikin-Ashi open is its plain open and its true range is just high minus low.
    QCOMPARE(a.haClose, (101.0 + 99.0 + 100.0 + 100.5) / 4);
    QCOMPARE(a.haOpen, 100.0);
    QCOMPARE(a.trueRange, 2.0);
    QCOMPARE(a.rangeTicks, 9);
    // The mean of the previous bar's Heikin-Ashi open and close, (100 + 100.125) / 2 = 100.0625,
    // not of its plain prices.
    QCOMPARE(b.haOpen, (a.haOpen + a.haClose) / 2);
    // The largest of three distances: 102 - 98 = 4, from the previous close 100.5 up to 102 = 1.5,
    // and down to 98 = 2.5.
    QCOMPARE(b.trueRange, 4.0);
    QCOMPARE(b.openInterest, qint64(1000));
    // The bar keeps the first open interest it saw, 1000, and books the move to 1040 as a change
    // of 40.
    QCOMPARE(b.oiChange, qint64(40));
    QCOMPARE(b.bodyDirection, qint8(-1));
    QCOMPARE(b.bodyTicks, 16);
    // Folding trades alone leaves the ATR unset, and NaN is what marks it so.
    QVERIFY(std::isnan(b.atr));
    QCOMPARE(b.label, QStringLiteral("10:01"));
}

// Prints at the ends of the number range: a bar's sums and sizes hold the range's end,
// its buy and sell sides keep their sign, and range bars still close and open.
void TstBarBuilders::fieldsAtTheRangeEnds_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("barSize");
    QTest::addColumn<double>("tick");
    QTest::addColumn<bool>("stock");
    QTest::addColumn<Prints>("prints");
    QTest::addColumn<Fields>("fields");
    constexpr qint64 top = std::numeric_limits<qint64>::max();
    constexpr qint64 bottom = std::numeric_limits<qint64>::min();
    // Such a cell has volume and delta both at 5e18. Their sum of 1e19 no longer fits 64 bits, so
    // a buy side worked out as (volume + delta) / 2 without care would come out wrong although the
    // result itself fits.
    constexpr qint64 big = 5000000000000000000; // a one-sided cell past 2^62
    // Two of these make 2^63: one too many for the top of the range, but exactly its lowest value
    // when both are sells.
    constexpr qint64 half = qint64(1) << 62;
    // (30000000 - 1) / 0.01 is nearly 3 billion ticks, more than the 2147483647 a 32-bit count can
    // hold.
    QTest::newRow("a far print: the size in ticks held at the top")
            << int(TimeFrame) << 60 << 0.01 << false
            << Prints{{0, 1, 1, 1, 1}, {1, 3e7, 1, 1, 1}}
            << Fields{{"bars", 1}, {"rangeTicks", INT_MAX}};
    QTest::newRow("a buy past 2^62: its buy side")
            << int(TimeFrame) << 60 << 0.25 << false << Prints{{0, 100, big, 1, 1}}
            << Fields{{"maxBuyTick", big}, {"maxBuyAggr", big}, {"maxSellTick", 0},
                      {"maxSellAggr", 0}, {"cell buy tick", big}, {"cell sell tick", 0},
                      {"cell buy aggr", big}, {"cell sell aggr", 0}};
    QTest::newRow("a sell past 2^62: its sell side")
            << int(TimeFrame) << 60 << 0.25 << false << Prints{{0, 100, big, -1, -1}}
            << Fields{{"maxBuyTick", 0}, {"maxBuyAggr", 0}, {"maxSellTick", big},
                      {"maxSellAggr", big}, {"cell buy tick", 0}, {"cell sell tick", big},
                      {"cell buy aggr", 0}, {"cell sell aggr", big}};
    // Tick direction says buy and the aggressor says sell, so each pair of fields must be filled
    // from its own delta.
    QTest::newRow("sides that disagree past 2^62")
            << int(TimeFrame) << 60 << 0.25 << false << Prints{{0, 100, big, 1, -1}}
            << Fields{{"maxBuyTick", big}, {"maxSellTick", 0}, {"maxBuyAggr", 0},
                      {"maxSellAggr", big}, {"cell buy tick", big}, {"cell sell aggr", big}};
    // The prints lie in different seconds, so the sums of the bar and the cell reach the top while
    // no single tick does.
    QTest::newRow("one-sided buys held at the top")
            << int(TimeFrame) << 60 << 0.25 << false
            << Prints{{0, 100, half, 1, 1}, {1, 100, half, 1, 1}}
            << Fields{{"maxBuyTick", top}, {"maxBuyAggr", top}, {"maxSellTick", 0},
                      {"cell buy tick", top}, {"cell sell aggr", 0}};
    // Same second and same price, so the two merge into one tick whose running size reaches -2^63
    // exactly. The volume of the sell side cannot go that far and stays at the top of the range.
    QTest::newRow("a sell tick that reaches the lowest value")
            << int(TimeFrame) << 60 << 0.25 << false
            << Prints{{0, 100, half, -1, -1}, {0, 100, half, -1, -1}}
            << Fields{{"maxTick", bottom}, {"cell maxTick", bottom}, {"maxSellTick", top},
                      {"maxBuyTick", 0}, {"cell sell tick", top}, {"cell buy aggr", 0}};
    // At -2^63 the bar's delta is far past the limit of 1000, but simply dropping its sign would
    // overflow and leave it negative. The third print must still find the bar full. The next row
    // does the same with the aggressor's delta.
    QTest::newRow("range delta (tick) held at the lowest closes")
            << 3 << 1000 << 0.25 << false
            << Prints{{0, 100, half, -1, -1}, {0, 100, half, -1, -1}, {1, 100, 1, -1, -1}}
            << Fields{{"bars", 2}};
    QTest::newRow("range delta (aggressor) held at the lowest closes")
            << 4 << 1000 << 0.25 << false
            << Prints{{0, 100, half, 1, -1}, {0, 100, half, 1, -1}, {1, 100, 1, 1, -1}}
            << Fields{{"bars", 2}};
    // The jump is about 4e19 ticks, more than 64 bits can count. It must still register as far, in
    // this direction and in the next row's.
    QTest::newRow("range bar size: a far jump up opens a bar")
            << int(RangeBarSize) << 10 << 0.25 << false
            << Prints{{0, 100, 1, 1, 1}, {1, 1e19, 1, 1, 1}} << Fields{{"bars", 2}};
    QTest::newRow("range bar size: a far jump down opens a bar")
            << int(RangeBarSize) << 10 << 0.25 << false
            << Prints{{0, 100, 1, 1, 1}, {1, -1e19, 1, 1, 1}} << Fields{{"bars", 2}};
    // Only this row is a stock. At a price of 1 the two prints are worth 6e18 each, together
    // 1.2e19, past the top of the range.
    QTest::newRow("stock cash held at the top")
            << int(TimeFrame) << 60 << 0.01 << true
            << Prints{{0, 1, 6000000000000000000, 1, 1}, {1, 1, 6000000000000000000, 1, 1}}
            << Fields{{"bars", 1}, {"cash", top}};
}

// Plays a row's prints into one chart, then looks up each named field. The last print's price
// selects the cell, so a row must end at the price whose cell it wants to ask about.
void TstBarBuilders::fieldsAtTheRangeEnds()
{
    QFETCH(int, type);
    QFETCH(int, barSize);
    QFETCH(double, tick);
    QFETCH(bool, stock);
    QFETCH(Prints, prints);
    QFETCH(Fields, fields);
    SymbolInfoItem sym = future(tick);
    if (stock)
        sym.idSecType = 2;
    ClusterChart chart;
    chart.chartType = type;
    chart.timeFrame = 60;
    chart.instrument = &sym;
    for (const Print &p : qAsConst(prints)) {
        TradeInfo tr = trade(T0.addSecs(p.second), p.price, p.volume);
        tr.tickSide = p.tickSide;
        tr.aggressorSide = p.aggrSide;
        addTickToChart(&chart, tr, &sym, type, barSize, tick);
    }
    // Reading any field but the bar count needs a last bar, so an empty chart has to fail here.
    QVERIFY(!chart.bars.isEmpty());
    const double price = prints.constLast().price;
    for (const auto &f : qAsConst(fields)) {
        const qint64 got = fieldOf(chart, f.first, price);
        // The message gives the field's name and both numbers, since one row checks several
        // fields.
        QVERIFY2(got == f.second,
                 qPrintable(QStringLiteral("%1: %2, not %3").arg(f.first).arg(got).arg(f.second)));
    }
}

// The size of a delta, the lowest value held at the highest, in both widths the fold uses.
void TstBarBuilders::magnitudeAtTheEdges_data()
{
    QTest::addColumn<qint64>("value");
    QTest::addColumn<qint64>("size");
    QTest::addColumn<quint64>("exact");
    const qint64 lo = std::numeric_limits<qint64>::min();
    const qint64 hi = std::numeric_limits<qint64>::max();
    QTest::newRow("zero") << qint64(0) << qint64(0) << quint64(0);
    QTest::newRow("one") << qint64(1) << qint64(1) << quint64(1);
    QTest::newRow("minus one") << qint64(-1) << qint64(1) << quint64(1);
    QTest::newRow("minus 2^40") << -(qint64(1) << 40) << (qint64(1) << 40)
                                << (quint64(1) << 40);
    QTest::newRow("highest") << hi << hi << quint64(hi);
    QTest::newRow("one above the lowest") << lo + 1 << hi << quint64(hi);
    // The only 64-bit value whose two sizes differ: held at the highest value in the signed
    // answer, and exactly 2^63 in the unsigned one.
    QTest::newRow("lowest") << lo << hi << (quint64(1) << 63);
    // In 64 bits the size is simply 2^31. Only the 32-bit variant has to hold it at INT_MAX.
    QTest::newRow("lowest 32-bit") << qint64(INT_MIN) << qint64(INT_MAX) + 1
                                   << (quint64(1) << 31);
}

void TstBarBuilders::magnitudeAtTheEdges()
{
    QFETCH(qint64, value);
    QFETCH(qint64, size);
    QFETCH(quint64, exact);
    QCOMPARE(saturating::magnitude(value), size);
    QCOMPARE(saturating::exactSize(value), exact);
    // The 32-bit answer where the value fits 32 bits; its lowest value held at the highest.
    if (value >= INT_MIN && value <= INT_MAX)
        QCOMPARE(saturating::magnitude(qint32(value)), qint32(qMin<qint64>(size, INT_MAX)));
}

// With a tick size of zero or NaN a price divided by the tick gives no usable level number, so the
// builder has to refuse the trade before it opens a bar.
void TstBarBuilders::badTickRefused_data()
{
    QTest::addColumn<double>("tick");
    QTest::newRow("zero") << 0.0;
    QTest::newRow("NaN") << double(NAN);
}

void TstBarBuilders::badTickRefused()
{
    QFETCH(double, tick);
    const SymbolInfoItem sym = future(tick);
    ClusterChart chart;
    // Must come before the call that warns. QtTest then swallows the message and fails the test if
    // it doesn't appear.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("addTickToChart refused: tick size"));
    addTickToChart(&chart, trade(T0, 100, 1), &sym, RangeBarSize, 4, tick);
    QVERIFY(chart.bars.isEmpty());
    for (int i = 0; i < 5; ++i)
        chart.ticks.append(tickRec(100 + i, 1, T0.addSecs(i)));
    addTickListToChart(&chart, &sym, 3, 0, tick);
    QVERIFY(chart.bars.isEmpty());
    // Starts at -1, so the check below also shows that the function wrote a result. With an
    // unusable tick size it reports the list's size, meaning that no swing ended.
    int end = -1;
    int dir = 1;
    findSwingEnd(chart.ticks, 3, dir, 0, end, tick);
    QCOMPARE(end, chart.ticks.size());
}

namespace {
// Every per-trade bar value that is a function of the bar's cells, folded again from the
// cells; failures name the field.
void compareWithRefold(const ClusterChartItem &bar, double tick, bool reverse)
{
    // Sums and extremes start from nothing here and use only the cells as they now stand. The
    // builder updates the same values trade by trade, so an update that went astray shows up as a
    // difference, and the bar needs no history to be checked.
    qint64 volume = 0, deltaTick = 0, deltaAggr = 0, maxVolume = 0, maxTicks = 0;
    qint32 trades = 0, tickCount = 0, maxTrades = 0;
    qint64 buyTick = 0, sellTick = 0, buyAggr = 0, sellAggr = 0;
    // Each group of four is laid out as the fold below writes it, so the aggressor's group is
    // passed as ext + 4.
    qint64 ext[8] = {};        // maxPos, maxNeg, minPos, minNeg: by tick, then by aggressor
    qint32 pctExt[4] = {};     // maxPos, maxNeg: by tick, then by aggressor
    // The sign picks the slots: a delta of -7 goes to e[1] and e[3] as size 7. A zero binds to the
    // negative slots too but returns before anything is written, so it can't become a minimum.
    auto fold = [](qint64 v, qint64 *e) {
        const qint64 a = qAbs(v);
        qint64 &mx = e[v > 0 ? 0 : 1];
        qint64 &mn = e[v > 0 ? 2 : 3];
        if (v == 0)
            return;
        mx = qMax(mx, a);
        mn = mn == 0 ? a : qMin(mn, a);
    };
    for (const ClusterCell &c : bar.cells) {
        volume += c.volume;
        trades += c.trades;
        deltaTick += c.deltaTick;
        deltaAggr += c.deltaAggr;
        tickCount += c.tickCount;
        maxVolume = qMax(maxVolume, c.volume);
        maxTrades = qMax(maxTrades, c.trades);
        maxTicks = qMax(maxTicks, qint64(c.tickCount));
        // Scanning the cells as they are equals the builder's running maximum, because a trade
        // adds volume * (1 + side) to volume + delta, which is never below zero. A cell's buy or
        // sell volume can thus only grow.
        buyTick = qMax(buyTick, clusterCellValue(c, 4, 1));
        sellTick = qMax(sellTick, clusterCellValue(c, 3, 1));
        buyAggr = qMax(buyAggr, clusterCellValue(c, 4, 2));
        sellAggr = qMax(sellAggr, clusterCellValue(c, 3, 2));
        fold(c.deltaTick, ext);
        fold(c.deltaAggr, ext + 4);
        if (c.volume > 0) {
            QCOMPARE(c.deltaPercentTick, fuzzyRound(double(c.deltaTick) * 100.0 / double(c.volume)));
            QCOMPARE(c.deltaPercentAggr, fuzzyRound(double(c.deltaAggr) * 100.0 / double(c.volume)));
        }
        // Unlike volumes, a cell's percentage can fall back when the other side trades. The bar's
        // maximum must then drop to what the cells still hold.
        pctExt[0] = qMax(pctExt[0], c.deltaPercentTick);
        pctExt[1] = qMax(pctExt[1], -c.deltaPercentTick);
        pctExt[2] = qMax(pctExt[2], c.deltaPercentAggr);
        pctExt[3] = qMax(pctExt[3], -c.deltaPercentAggr);
    }
    QCOMPARE(bar.volume, volume);
    QCOMPARE(bar.trades, trades);
    QCOMPARE(bar.deltaTick, deltaTick);
    QCOMPARE(bar.deltaAggr, deltaAggr);
    QCOMPARE(bar.tickCount, tickCount);
    QCOMPARE(bar.maxCellVolume, maxVolume);
    QCOMPARE(bar.maxCellTrades, maxTrades);
    QCOMPARE(bar.maxCellTicks, maxTicks);
    QCOMPARE(bar.maxBuyTick, buyTick);
    QCOMPARE(bar.maxSellTick, sellTick);
    QCOMPARE(bar.maxBuyAggr, buyAggr);
    QCOMPARE(bar.maxSellAggr, sellAggr);
    QCOMPARE(bar.maxPosDeltaTick, ext[0]);
    QCOMPARE(bar.maxNegDeltaTick, ext[1]);
    QCOMPARE(bar.minPosDeltaTick, ext[2]);
    QCOMPARE(bar.minNegDeltaTick, ext[3]);
    QCOMPARE(bar.maxPosDeltaAggr, ext[4]);
    QCOMPARE(bar.maxNegDeltaAggr, ext[5]);
    QCOMPARE(bar.minPosDeltaAggr, ext[6]);
    QCOMPARE(bar.minNegDeltaAggr, ext[7]);
    QCOMPARE(bar.maxPosDeltaPctTick, pctExt[0]);
    QCOMPARE(bar.maxNegDeltaPctTick, pctExt[1]);
    QCOMPARE(bar.maxPosDeltaPctAggr, pctExt[2]);
    QCOMPARE(bar.maxNegDeltaPctAggr, pctExt[3]);
    // Without volume there is no percentage to divide out and no POC cell to find.
    if (volume > 0) {
        QCOMPARE(bar.deltaPercentTick, fuzzyRound(double(deltaTick) * 100.0 / double(volume)));
        QCOMPARE(bar.deltaPercentAggr, fuzzyRound(double(deltaAggr) * 100.0 / double(volume)));
        // The POC's own values are those of the cell it names.
        const int p = bar.cellIndex(bar.pocPrice);
        QVERIFY(p >= 0);
        const ClusterCell &poc = bar.cells.at(p);
        QCOMPARE(poc.volume, maxVolume);
        QCOMPARE(bar.pocTrades, poc.trades);
        QCOMPARE(bar.pocDeltaTick, poc.deltaTick);
        QCOMPARE(bar.pocDeltaAggr, poc.deltaAggr);
    }
    // For reverse bars the check ends with the values summed from cells. A bar of hidden trades
    // alone has no high, low or open to go on with either.
    if (bar.cells.isEmpty() || reverse)
        return;
    QCOMPARE(bar.low, bar.cells.constFirst().price);
    QCOMPARE(bar.high, bar.cells.constLast().price);
    // Both ends count: from 99 to 101 at a tick of 0.25 there are 8 steps and 9 levels. The
    // average below divides whole numbers and drops the remainder.
    QCOMPARE(bar.rangeTicks, fuzzyRound((bar.high - bar.low) / tick) + 1);
    QCOMPARE(bar.avgLevelVolume, bar.volume / bar.rangeTicks);
    // 1 when the low came before the high, -1 when the high came first, 0 when both were last
    // touched in the same second.
    QCOMPARE(bar.highLowOrder,
             qint8(bar.lowTime < bar.highTime ? 1 : bar.highTime < bar.lowTime ? -1 : 0));
    QCOMPARE(bar.bodyTicks, fuzzyRound(std::fabs(bar.open - bar.close) / tick));
}
} // namespace

void TstBarBuilders::incrementalEqualsRefold_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("barSize");
    // 0 a walk (new levels at the edges), 1 anywhere in a window (levels inserted inside),
    // 2 four levels whose deltas change sign over and over (extremes leave their cells).
    QTest::addColumn<int>("prices");
    // Six chart types by three price models make 18 rows. The sizes are small enough for 4000
    // trades to close several bars.
    const struct { const char *name; int type; int size; } kinds[] = {
        {"time frame", TimeFrame, 60}, {"range volume", RangeVolume, 600},
        {"range bar size", RangeBarSize, 10}, {"tick bars", RangeTrades, 80},
        {"renko", RangeRenko, 6}, {"reverse", ReverseChart, 6}};
    const char *models[] = {"walk", "window", "flipping"};
    for (const auto &k : kinds) {
        for (int m = 0; m < 3; ++m)
            QTest::addRow("%s, %s", k.name, models[m]) << k.type << k.size << m;
    }
}

// Compares the open bar with a fold of its cells after every single trade, then every bar again at
// the end. The first pass finds the trade that broke a value, the second a finished bar that was
// changed later.
void TstBarBuilders::incrementalEqualsRefold()
{
    QFETCH(int, type);
    QFETCH(int, barSize);
    QFETCH(int, prices);
    const double tick = 0.25;
    const SymbolInfoItem sym = future(tick);
    ClusterChart chart;
    chart.chartType = type;
    chart.timeFrame = barSize;
    chart.instrument = &sym;
    // Each row gets its own seed from its type and price model, so it replays the same trades
    // whichever other rows run.
    QRandomGenerator rng(quint32(7 + type * 31 + prices));
    double price = 4000;
    QDateTime t = T0;
    for (int i = 0; i < 4000; ++i) {
        // In the swinging model (i / 50) % 40 - 20 runs from -20 to 19, so its size falls from 20
        // to 0 and rises again over 2000 trades. The random 0 to 3 ticks on top give the four
        // levels traded at a time.
        if (prices == 0)
            price += tick * (int(rng.bounded(7)) - 3);
        else if (prices == 1)
            price = 4000 + tick * (int(rng.bounded(41)) - 20);
        else // swinging twenty ticks up and down, so that price-sized bars still close;
             // the swing finder takes a jittered swing for one, so reverse bars get none
            price = 4000 + tick * (qAbs((i / 50) % 40 - 20)
                                   + (type == ReverseChart ? 0 : int(rng.bounded(4))));
        t = t.addMSecs(rng.bounded(prices == 2 ? 3000 : 900));
        const qint64 v = 1 + rng.bounded(prices == 2 ? 3 : 12);
        const int side = rng.bounded(2) ? 1 : -1;
        if (type == ReverseChart) {
            Tick1secItem r = tickRec(price, v, t);
            r.deltaAggr = v * side;
            r.deltaTick = v * (int(rng.bounded(3)) - 1);
            // Ticks are only collected here. The loop skips the comparison, as a reverse chart has
            // no bar yet.
            addTradeToTicks(chart.ticks, r, 0, 0, &sym, false, tick);
            continue;
        }
        TradeInfo tr = trade(t, price, v, side, rng.bounded(40) == 0 ? 1 : 0);
        tr.tickSide = rng.bounded(3) - 1;
        addTickToChart(&chart, tr, &sym, type, barSize, tick);
        compareWithRefold(chart.bars.constLast(), tick, false);
        if (QTest::currentTestFailed())
            QFAIL(qPrintable(QStringLiteral("after trade %1").arg(i)));
    }
    if (type == ReverseChart)
        addTickListToChart(&chart, &sym, barSize, 0, tick);
    // With fewer bars the comparisons below would prove little, for example nothing about running
    // sums passed from bar to bar.
    QVERIFY(chart.bars.size() > 3);
    qint64 cumTick = 0;
    qint64 cumAggr = 0;
    for (int b = 0; b < chart.bars.size(); ++b) {
        const ClusterChartItem &bar = chart.bars.at(b);
        compareWithRefold(bar, tick, type == ReverseChart);
        cumTick += bar.deltaTick;
        cumAggr += bar.deltaAggr;
        // Compared for each bar, not just the last, so a break in the running sums is found where
        // it happens.
        QCOMPARE(bar.allCumDeltaTick, cumTick);
        QCOMPARE(bar.allCumDeltaAggr, cumAggr);
        if (QTest::currentTestFailed())
            QFAIL(qPrintable(QStringLiteral("bar %1").arg(b)));
    }
}


// Trades of one minute bar, trade i with volume i + 1: the cells the bar shows, ascending.
void TstBarBuilders::pricesIntoCells_data()
{
    // Because trade i has volume i + 1, a cell's volume tells which trades went into it.
    QTest::addColumn<double>("tick");
    QTest::addColumn<QList<double>>("prices");
    QTest::addColumn<QList<double>>("cellPrices");
    QTest::addColumn<QList<qint64>>("cellVolumes");
    using D = QList<double>;
    using V = QList<qint64>;
    // The price 100 comes first and last, with volumes 1 and 5, which makes the 6 in the second
    // cell. 99 and 101 extend the bar at its ends and 100.5 goes between two levels.
    QTest::newRow("on the grid, inside and at both ends")
            << 0.25 << D{100, 101, 99, 100.5, 100} << D{99, 100, 100.5, 101} << V{3, 6, 4, 2};
    // 100.13 / 0.25 is 400.52 and rounds to 401, so it lands at 100.25, while 99.874 / 0.25 is
    // 399.496 and lands at 99.75. 100.1 and the price just above 100 both go to 100, with 1 + 4 =
    // 5.
    QTest::newRow("off the grid: the nearest tick")
            << 0.25 << D{100.1, 100.13, 99.874, 100.0000001} << D{99.75, 100, 100.25}
            << V{3, 5, 2};
    QTest::newRow("negative and zero prices")
            << 0.25 << D{-1, 0.25, -0.5, 0, -1} << D{-1, -0.5, 0, 0.25} << V{6, 3, 4, 2};
    // In doubles 0.1 + 0.2 is not the same number as 0.3. The two still have to share a cell,
    // giving 1 + 2 = 3, as do 0.7 and 0.1 * 7 with 3 + 4 = 7.
    QTest::newRow("tenths that do not add up exactly")
            << 0.1 << D{0.3, 0.1 + 0.2, 0.7, 0.1 * 7, 0.2} << D{0.2, 0.3, 0.7} << V{5, 3, 7};
    // 1700 and -1500 are each 6400 ticks from the first price. In the next row 3300 and -3100 are
    // 12800 ticks away, and cells must come out in the same sorted order there.
    QTest::newRow("far apart on both sides, within the index")
            << 0.25 << D{100, 1700, -1500, 100, 1700.25} << D{-1500, 100, 1700, 1700.25}
            << V{3, 5, 2, 5};
    QTest::newRow("farther apart than the index reaches")
            << 0.25 << D{100, 3300, -3100, 100.25, 3300, -3100.25}
            << D{-3100.25, -3100, 100, 100.25, 3300} << V{6, 3, 1, 4, 7};
    // The far level lies 399600 ticks above the first. New levels then arrive beside it, beside
    // the first one and between the two, so each insertion has to find its place among widely
    // spaced cells.
    QTest::newRow("levels beside a far one, then between")
            << 0.25 << D{100, 100000, 100.5, 99999.75, 100.25}
            << D{100, 100.25, 100.5, 99999.75, 100000} << V{1, 5, 3, 4, 2};
    // The second price is one tick above the first, but a billionth at 5000 is below what counts
    // as a different price. A single cell takes 1 + 2 + 3 = 6.
    QTest::newRow("a tick far below the prices' resolution")
            << 1e-9 << D{5000, 5000.000000001, 5000} << D{5000} << V{6};
}

void TstBarBuilders::pricesIntoCells()
{
    QFETCH(double, tick);
    QFETCH(QList<double>, prices);
    QFETCH(QList<double>, cellPrices);
    QFETCH(QList<qint64>, cellVolumes);
    const SymbolInfoItem sym = future(tick);
    ClusterChart chart;
    chart.chartType = TimeFrame;
    chart.timeFrame = 60;
    chart.instrument = &sym;
    for (int i = 0; i < prices.size(); ++i) {
        // One trade per second keeps each trade a separate tick and the whole row inside one
        // minute bar.
        addTickToChart(&chart, trade(T0.addSecs(i), prices.at(i), i + 1), &sym, TimeFrame, 60,
                       tick);
        compareWithRefold(chart.bars.constLast(), tick, false);
        if (QTest::currentTestFailed())
            QFAIL(qPrintable(QStringLiteral("after trade %1").arg(i)));
    }
    QCOMPARE(chart.bars.size(), 1);
    const ClusterChartItem &bar = chart.bars.constLast();
    QList<double> shown;
    QList<qint64> volumes;
    for (const ClusterCell &cell : bar.cells) {
        shown.append(cell.price);
        volumes.append(cell.volume);
    }
    // The sizes are compared first, since the loop below reads both lists by the same index.
    QCOMPARE(shown.size(), cellPrices.size());
    // Prices are compared with the tolerance because a cell holds a multiple of the tick, which
    // need not be the same double as the literal in the row. Seventeen digits in the message show
    // the exact double.
    for (int i = 0; i < shown.size(); ++i)
        QVERIFY2(priceEqual(shown.at(i), cellPrices.at(i)),
                 qPrintable(QStringLiteral("cell %1: %2 not %3")
                                    .arg(i)
                                    .arg(shown.at(i), 0, 'g', 17)
                                    .arg(cellPrices.at(i), 0, 'g', 17)));
    QCOMPARE(volumes, cellVolumes);
    for (int i = 0; i < cellPrices.size(); ++i)
        QCOMPARE(bar.cellIndex(cellPrices.at(i)), i);
}

namespace {
// The trade-to-bar fold of one-minute bars written out plainly: a sorted cell list searched
// and inserted into, every extreme a full scan. What the builder must equal field by field.
struct RefFold
{
    // The chart's tick decides which cell a price falls into, while symTick, the instrument's,
    // decides whether two trades have the same price and merge into one tick. The two differ in
    // the rows where levels merge.
    double tick = 0;
    double symTick = 0;
    // The chart's price step: 0 leaves the Weis wave alone, as the chart does.
    double step = 0;
    QList<ClusterChartItem> bars;
    // The pending tick: its second, price, hidden flag, volume and running tick size.
    qint64 tickSecond = 0;
    double tickPrice = 0;
    int tickHidden = 0;
    qint64 tickVolume = 0;
    qint64 tickMax = 0;

    static double rounded(double p, double t)
    {
        // A tick of practically zero leaves the price alone. Otherwise the price becomes a whole
        // number of ticks times the tick. Results are compared bit by bit later, so even the way
        // this product is formed matters.
        return std::fabs(t) <= 1e-12 ? p : double(fuzzyRoundWide(p / t)) * t;
    }
    static void larger(qint64 &dst, qint64 v)
    {
        // Keeps the sign of the larger one, and on a tie the earlier value: from 5, a -5 changes
        // nothing and a -6 replaces it.
        if (qAbs(v) > qAbs(dst))
            dst = v;
    }

    // Adds one trade to the last bar, opening a bar first when the minute changed. The order
    // matters: the pending tick is settled first, because the bar and the cell need its count and
    // running size, and the totals and the wave come last because they read the finished bar
    // values.
    void add(const TradeInfo &tr)
    {
        const qint64 ms = tr.time.toMSecsSinceEpoch();
        // The double remainder rounds down for times before 1970 as well. For -1500 ms, -1500 %
        // 1000 is -500, which becomes 500, and the second is -2000; a plain division would give
        // -1000.
        const qint64 second = ms - ((ms % 1000) + 1000) % 1000;
        const QDateTime t = QDateTime::fromMSecsSinceEpoch(second, Qt::UTC);
        const qint64 deltaTick = tr.volume * tr.tickSide;
        const qint64 deltaAggr = tr.volume * tr.aggressorSide;
        qint64 maxTick = deltaTick;
        qint32 tickCount = 1;
        // A volume above zero marks that a tick is pending at all. The prices are compared on the
        // instrument's grid, so two trades in the same chart cell may still be two ticks. A merged
        // trade counts as zero new ticks and passes on the size summed so far.
        if (tickVolume > 0 && tickSecond == second && tickHidden == tr.hidden
            && priceEqual(rounded(tickPrice, symTick), rounded(tr.price, symTick))) {
            tickMax += deltaTick;
            maxTick = tickMax;
            tickCount = 0;
        } else {
            tickSecond = second;
            tickPrice = tr.price;
            tickHidden = tr.hidden;
            tickVolume = tr.volume;
            tickMax = deltaTick;
        }

        const qint64 minute = ms - ((ms % 60000) + 60000) % 60000;
        if (bars.isEmpty() || bars.constLast().time.toMSecsSinceEpoch() != minute) {
            ClusterChartItem bar;
            bar.time = QDateTime::fromMSecsSinceEpoch(minute, Qt::UTC);
            bars.append(bar);
        }
        ClusterChartItem &bar = bars.last();
        // Taken after the append above, which may move the bars in memory and would leave an
        // earlier pointer dangling.
        const ClusterChartItem *prev = bars.size() > 1 ? &bars.at(bars.size() - 2) : nullptr;
        const double price = rounded(tr.price, tick);
        if (tr.hidden) {
            bar.hiddenVolume += tr.volume;
            int i = 0;
            // Stops at the first level not below the price, which is either the level itself or
            // the place to insert it, so the list stays sorted.
            while (i < bar.hiddenLevels.size() && bar.hiddenLevels.at(i).price < price
                   && !priceEqual(bar.hiddenLevels.at(i).price, price))
                ++i;
            if (i == bar.hiddenLevels.size() || !priceEqual(bar.hiddenLevels.at(i).price, price)) {
                HiddenLevel level;
                level.price = price;
                bar.hiddenLevels.insert(i, level);
            }
            HiddenLevel &level = bar.hiddenLevels[i];
            level.volume += tr.volume;
            level.trades += tr.tradeCount;
            bar.maxHiddenVolume = qMax(bar.maxHiddenVolume, level.volume);
            if (std::isnan(bar.hiddenHigh) || price > bar.hiddenHigh)
                bar.hiddenHigh = price;
            if (std::isnan(bar.hiddenLow) || price < bar.hiddenLow)
                bar.hiddenLow = price;
            // A hidden trade touches neither volume, prices nor cells, but a new bar that starts
            // with one still needs the sums carried over from the bar before.
            totals(bar, prev);
            weis(bar);
            return;
        }
        bar.volume += tr.volume;
        bar.trades += tr.tradeCount;
        bar.deltaTick += deltaTick;
        bar.deltaAggr += deltaAggr;
        bar.tickCount += tickCount;
        bar.deltaPercentTick = fuzzyRound(double(bar.deltaTick) * 100.0 / double(bar.volume));
        bar.deltaPercentAggr = fuzzyRound(double(bar.deltaAggr) * 100.0 / double(bar.volume));

        // A later second that only matches the high counts as a new high too. A repeat in the same
        // second does not, as its time is not later.
        bool newHigh = false;
        bool newLow = false;
        if (std::isnan(bar.high) || price > bar.high) {
            bar.high = price;
            bar.highTime = t;
            newHigh = true;
        } else if (priceEqual(price, bar.high) && bar.highTime < t) {
            bar.highTime = t;
            newHigh = true;
        }
        if (std::isnan(bar.low) || price < bar.low) {
            bar.low = price;
            bar.lowTime = t;
            newLow = true;
        } else if (priceEqual(price, bar.low) && bar.lowTime < t) {
            bar.lowTime = t;
            newLow = true;
        }
        // The trade that makes or repeats the extreme sets the sum to zero and is not counted
        // itself; only trades after it are. After a high, a buy of 3 and a sell of 5 give -2.
        bar.deltaSinceHigh = newHigh ? 0 : bar.deltaSinceHigh + deltaAggr;
        bar.deltaSinceLow = newLow ? 0 : bar.deltaSinceLow + deltaAggr;
        bar.rangeTicks = fuzzyRound((bar.high - bar.low) / tick) + 1;
        bar.highLowOrder = bar.lowTime < bar.highTime ? 1 : bar.highTime < bar.lowTime ? -1 : 0;
        if (std::isnan(bar.open)) {
            bar.open = price;
            bar.openTime = t;
        }
        bar.close = price;
        bar.closeTime = t;
        bar.bodyTicks = fuzzyRound(std::fabs(bar.open - bar.close) / tick);
        bar.bodyDirection = priceEqual(bar.open, bar.close) ? 0 : bar.close > bar.open ? 1 : -1;
        // Uses the prices this trade has just updated, so it must come after high, low and close.
        // The Heikin-Ashi high and low in turn need both values computed here.
        bar.haClose = (bar.high + bar.low + bar.open + bar.close) / 4;
        // The previous bar has no value yet if it took only hidden trades. The series then starts
        // again from this bar's own open.
        bar.haOpen = (!prev || std::isnan(prev->haOpen)) ? bar.open
                                                         : (prev->haOpen + prev->haClose) / 2;
        bar.haHigh = std::fmax(std::fmax(bar.high, bar.haOpen), bar.haClose);
        bar.haLow = std::fmin(std::fmin(bar.low, bar.haOpen), bar.haClose);
        bar.haDirection = priceEqual(bar.haOpen, bar.haClose) ? 0 : bar.haClose > bar.haOpen ? 1 : -1;
        bar.trueRange = bar.high - bar.low;
        if (prev) {
            // fmax ignores a NaN, so a previous bar without a close leaves the true range at high
            // minus low.
            bar.trueRange = std::fmax(bar.trueRange, std::fabs(bar.high - prev->close));
            bar.trueRange = std::fmax(bar.trueRange, std::fabs(prev->close - bar.low));
        }
        larger(bar.maxTrade, deltaAggr);
        // Here the running size of the whole merged tick competes, whereas maxTrade above looks at
        // single trades.
        larger(bar.maxTick, maxTick);

        int i = 0;
        while (i < bar.cells.size() && bar.cells.at(i).price < price
               && !priceEqual(bar.cells.at(i).price, price))
            ++i;
        if (i == bar.cells.size() || !priceEqual(bar.cells.at(i).price, price)) {
            ClusterCell cell;
            cell.price = price;
            bar.cells.insert(i, cell);
        }
        ClusterCell &cell = bar.cells[i];
        cell.volume += tr.volume;
        cell.trades += tr.tradeCount;
        cell.deltaTick += deltaTick;
        cell.deltaAggr += deltaAggr;
        cell.tickCount += tickCount;
        larger(cell.maxTrade, deltaAggr);
        larger(cell.maxTick, maxTick);
        cell.deltaPercentTick = fuzzyRound(double(cell.deltaTick) * 100.0 / double(cell.volume));
        cell.deltaPercentAggr = fuzzyRound(double(cell.deltaAggr) * 100.0 / double(cell.volume));
        bar.priceVolumeSum += cell.price * double(tr.volume);
        // Greater or equal, so a tie goes to the cell traded last. It also refreshes the POC's
        // trades and deltas whenever the POC cell itself trades again.
        if (cell.volume >= bar.maxCellVolume) {
            bar.maxCellVolume = cell.volume;
            bar.pocPrice = cell.price;
            bar.pocTrades = cell.trades;
            bar.pocDeltaTick = cell.deltaTick;
            bar.pocDeltaAggr = cell.deltaAggr;
        }
        bar.maxCellTicks = qMax(bar.maxCellTicks, qint64(cell.tickCount));
        bar.maxCellTrades = qMax(bar.maxCellTrades, cell.trades);
        // Volume is buys plus sells and delta is buys minus sells, so half their sum is the buy
        // side: a volume of 10 with a delta of 4 means 7 bought and 3 sold.
        bar.maxBuyTick = qMax(bar.maxBuyTick, (cell.volume + cell.deltaTick) / 2);
        bar.maxSellTick = qMax(bar.maxSellTick, (cell.volume - cell.deltaTick) / 2);
        bar.maxBuyAggr = qMax(bar.maxBuyAggr, (cell.volume + cell.deltaAggr) / 2);
        bar.maxSellAggr = qMax(bar.maxSellAggr, (cell.volume - cell.deltaAggr) / 2);
        // Deltas can shrink, so a running maximum would keep a value that no cell has any more. A
        // full scan after each trade is slow but plainly right, which is what this fold is for.
        scanExtremes(bar);
        totals(bar, prev);
        weis(bar);
    }

    static void scanExtremes(ClusterChartItem &bar)
    {
        auto scan = [&bar](auto field, auto &maxPos, auto &maxNeg, auto *minPos, auto *minNeg) {
            maxPos = maxNeg = 0;
            // The percentages have no minimum fields, so their calls pass null pointers and this
            // part is skipped.
            if (minPos)
                *minPos = *minNeg = 0;
            for (const ClusterCell &c : qAsConst(bar.cells)) {
                const qint64 v = c.*field;
                if (v == 0)
                    continue;
                auto &mx = v > 0 ? maxPos : maxNeg;
                // The type is named because the percentages are 32-bit fields while the value read
                // is 64-bit, and qMax needs both arguments alike.
                mx = qMax<qint64>(mx, qAbs(v));
                if (minPos) {
                    auto &mn = v > 0 ? *minPos : *minNeg;
                    mn = mn == 0 ? qAbs(v) : qMin<qint64>(mn, qAbs(v));
                }
            }
        };
        scan(&ClusterCell::deltaTick, bar.maxPosDeltaTick, bar.maxNegDeltaTick,
             &bar.minPosDeltaTick, &bar.minNegDeltaTick);
        scan(&ClusterCell::deltaAggr, bar.maxPosDeltaAggr, bar.maxNegDeltaAggr,
             &bar.minPosDeltaAggr, &bar.minNegDeltaAggr);
        scan(&ClusterCell::deltaPercentTick, bar.maxPosDeltaPctTick, bar.maxNegDeltaPctTick,
             static_cast<qint32 *>(nullptr), static_cast<qint32 *>(nullptr));
        scan(&ClusterCell::deltaPercentAggr, bar.maxPosDeltaPctAggr, bar.maxNegDeltaPctAggr,
             static_cast<qint32 *>(nullptr), static_cast<qint32 *>(nullptr));
    }

    static void totals(ClusterChartItem &bar, const ClusterChartItem *prev)
    {
        // A bar with hidden trades alone has a range of zero levels, which would divide by zero.
        bar.avgLevelVolume = bar.rangeTicks > 0 ? bar.volume / bar.rangeTicks : 0;
        bar.allCumDeltaTick = bar.deltaTick + (prev ? prev->allCumDeltaTick : 0);
        bar.allCumDeltaAggr = bar.deltaAggr + (prev ? prev->allCumDeltaAggr : 0);
        // The day's sums start again with the first bar of a UTC day (session start 0).
        const bool sameDay = prev
                && floorDay(periodMs(*prev)) == floorDay(periodMs(bar));
        // On the first bar of a day only the bar's own delta counts, while the sums over the whole
        // chart run on. prev is read only if it exists, since sameDay is false without one.
        bar.dayCumDeltaTick = bar.deltaTick + (sameDay ? prev->dayCumDeltaTick : 0);
        bar.dayCumDeltaAggr = bar.deltaAggr + (sameDay ? prev->dayCumDeltaAggr : 0);
    }
    // A bar's first trade, or its last second while it has none.
    static qint64 periodMs(const ClusterChartItem &b)
    {
        // The last second of a minute bar begins 59 seconds after its start.
        return b.openTime.isValid() ? b.openTime.toMSecsSinceEpoch()
                                    : b.time.toMSecsSinceEpoch() + 59000;
    }
    static qint64 floorDay(qint64 ms)
    {
        constexpr qint64 day = 86400000;
        // Rounds down below zero as well: -1 ms gives day -1 and not day 0, so the last moment of
        // 1969 and the first of 1970 are different days.
        return ms >= 0 ? ms / day : -((-ms + day - 1) / day);
    }

    // The Weis wave from the last earlier bar with a close: the close's direction, the
    // wave's candidate direction, its direction once the close moved a step, and its volume.
    void weis(ClusterChartItem &bar)
    {
        // A bar with no shown trade yet has no close to compare, so its wave fields stay
        // untouched.
        if (step == 0 || std::isnan(bar.high) || std::isnan(bar.low) || bar.volume <= 0)
            return;
        // Skips earlier bars that took only hidden trades, as they have no close.
        int j = bars.size() - 2;
        while (j >= 0 && std::isnan(bars.at(j).close))
            --j;
        if (bars.size() == 1) {
            bar.weisVolume = bar.volume;
            return;
        }
        if (j < 0)
            return;
        const ClusterChartItem &p = bars.at(j);
        const int dir = priceEqual(bar.close, p.close) ? 0 : bar.close > p.close ? 1 : -1;
        bar.closeDirection = dir;
        // The candidate turns only when the close moves the other way than it did in the bar
        // before. An unchanged close keeps the old one.
        bar.weisCandidate = dir == 0 || dir == p.closeDirection ? p.weisCandidate : dir;
        // The wave's direction follows the candidate only when the move rounds to at least one
        // price step. A smaller move keeps the direction of the previous bar.
        if (fuzzyRoundWide(std::fabs(bar.close - p.close) / step) > 0)
            bar.weisDirection = bar.weisCandidate;
        else
            bar.weisDirection = p.weisDirection;
        // After an up wave of 300 a further up bar of 50 makes 350, while a turn starts again at
        // 50. The value is rebuilt from the earlier bar after each trade, so the open bar's volume
        // is not added twice.
        bar.weisVolume = (bar.weisDirection == p.weisDirection ? p.weisVolume : 0) + bar.volume;
    }
};

// Same bits, NaN included.
bool sameDouble(double a, double b)
{
    // Comparing with == would make two unset NaN fields unequal. The byte comparison is stricter
    // in turn, as it tells 0 from -0.
    return std::memcmp(&a, &b, sizeof a) == 0;
}

void compareBars(const ClusterChartItem &got, const ClusterChartItem &want)
{
// The macros put the field's name into the message and leave this function at the first
// difference. They are undefined at the end because a later helper defines the same names again.
#define SAME(f) QVERIFY2(got.f == want.f, #f)
#define SAMED(f) QVERIFY2(sameDouble(got.f, want.f), qPrintable(QStringLiteral(#f ": %1, not %2").arg(got.f, 0, 'g', 17).arg(want.f, 0, 'g', 17)))
    SAME(time);
    SAME(volume);
    SAME(hiddenVolume);
    SAME(trades);
    SAME(deltaTick);
    SAME(deltaAggr);
    SAME(tickCount);
    SAME(maxTrade);
    SAME(maxTick);
    // The plain fold leaves open interest, cash and the TPO count at their defaults. Comparing
    // them shows that the builder doesn't invent any for a future without open interest.
    SAME(openInterest);
    SAMED(priceVolumeSum);
    SAMED(high);
    SAMED(low);
    SAMED(open);
    SAMED(close);
    SAME(highTime);
    SAME(lowTime);
    SAME(openTime);
    SAME(closeTime);
    SAME(rangeTicks);
    SAME(bodyTicks);
    SAME(bodyDirection);
    SAME(highLowOrder);
    SAME(deltaSinceHigh);
    SAME(deltaSinceLow);
    SAMED(haOpen);
    SAMED(haClose);
    SAMED(haHigh);
    SAMED(haLow);
    SAME(haDirection);
    SAMED(trueRange);
    SAME(deltaPercentTick);
    SAME(deltaPercentAggr);
    SAME(cash);
    SAME(avgLevelVolume);
    SAME(dayCumDeltaTick);
    SAME(dayCumDeltaAggr);
    SAME(allCumDeltaTick);
    SAME(allCumDeltaAggr);
    SAME(maxCellVolume);
    SAME(maxCellTrades);
    SAME(maxCellTicks);
    SAME(maxCellTpo);
    SAME(maxHiddenVolume);
    SAMED(hiddenHigh);
    SAMED(hiddenLow);
    SAME(maxPosDeltaTick);
    SAME(maxNegDeltaTick);
    SAME(minPosDeltaTick);
    SAME(minNegDeltaTick);
    SAME(maxPosDeltaAggr);
    SAME(maxNegDeltaAggr);
    SAME(minPosDeltaAggr);
    SAME(minNegDeltaAggr);
    SAME(maxPosDeltaPctTick);
    SAME(maxNegDeltaPctTick);
    SAME(maxPosDeltaPctAggr);
    SAME(maxNegDeltaPctAggr);
    SAME(maxBuyTick);
    SAME(maxSellTick);
    SAME(maxBuyAggr);
    SAME(maxSellAggr);
    SAMED(pocPrice);
    SAME(pocTrades);
    SAME(pocDeltaTick);
    SAME(pocDeltaAggr);
    SAME(closeDirection);
    SAME(weisCandidate);
    SAME(weisDirection);
    SAME(weisVolume);
    // Has to come before the loop, which reads both lists by the same index.
    QCOMPARE(got.hiddenLevels.size(), want.hiddenLevels.size());
    for (int i = 0; i < got.hiddenLevels.size(); ++i) {
        const HiddenLevel &a = got.hiddenLevels.at(i);
        const HiddenLevel &b = want.hiddenLevels.at(i);
        QVERIFY2(sameDouble(a.price, b.price) && a.volume == b.volume && a.trades == b.trades
                         && a.highlightKey == b.highlightKey && a.cellVolume == b.cellVolume,
                 qPrintable(QStringLiteral("hidden level %1").arg(i)));
    }
    QCOMPARE(got.cells.size(), want.cells.size());
    for (int i = 0; i < got.cells.size(); ++i) {
        const ClusterCell &a = got.cells.at(i);
        const ClusterCell &b = want.cells.at(i);
        // The highlight keys and the TPO list are not set by the plain fold either, so they must
        // still be at their defaults in the builder's cells.
        const bool same = sameDouble(a.price, b.price) && a.volume == b.volume
                && a.deltaTick == b.deltaTick && a.deltaAggr == b.deltaAggr
                && a.maxTrade == b.maxTrade && a.maxTick == b.maxTick
                && std::equal(std::begin(a.highlightKeys), std::end(a.highlightKeys),
                              std::begin(b.highlightKeys))
                && a.tpo == b.tpo && a.trades == b.trades && a.tickCount == b.tickCount
                && a.deltaPercentTick == b.deltaPercentTick
                && a.deltaPercentAggr == b.deltaPercentAggr
                && a.reverseCounter() == b.reverseCounter();
        QVERIFY2(same, qPrintable(QStringLiteral("cell %1 at %2").arg(i).arg(a.price, 0, 'g', 17)));
    }
#undef SAME
#undef SAMED
}

// The Weis models have to stay last, with WeisWalk first among them, because the test asks for
// model >= WeisWalk. The value also seeds the generator, so a model added in the middle changes
// the trades of those after it.
enum Model { Walk, Uniform, NewLows, NewHighs, Repeated, OffGrid, Hidden, BarPerMinute, FarOut,
             Seesaw, Steady, OneSided, PocTie, WideUniform, SidesAgree, UniformSidesAgree,
             // The first three again on a chart with a price step: the Weis wave is drawn.
             WeisWalk, WeisUniform, WeisBarPerMinute };

// The chart's maxima raised plainly with one bar's values.
void raisePlain(ClusterMax &c, VertHistMax &v, const ClusterChartItem &b)
{
    // Maxima only rise. A bar's delta may fall back later, but the chart keeps the peak it had
    // after some trade, so this has to be called after every trade and not once per bar.
    auto up = [](auto &m, auto x) {
        if (x > m)
            m = x;
    };
    auto size = [](auto x) {
        using T = decltype(x);
        // The lowest value has no positive counterpart in its type, so its size is taken as the
        // highest. T follows the field, so this works for the 32-bit and the 64-bit ones.
        return x == std::numeric_limits<T>::min() ? std::numeric_limits<T>::max() : T(qAbs(x));
    };
    up(c.volume, b.maxCellVolume);
    up(c.hiddenVolume, b.maxHiddenVolume);
    up(c.deltaTick, qMax(b.maxPosDeltaTick, b.maxNegDeltaTick));
    up(c.deltaAggr, qMax(b.maxPosDeltaAggr, b.maxNegDeltaAggr));
    up(c.trades, b.maxCellTrades);
    // The bar counts in 64 bits and the chart's maximum in 32, so the value is capped before it is
    // narrowed.
    up(c.tickCount, qint32(qMin<qint64>(b.maxCellTicks, INT_MAX)));
    up(c.maxTick, size(b.maxTick));
    up(c.buySellTick, qMax(b.maxBuyTick, b.maxSellTick));
    up(c.buySellAggr, qMax(b.maxBuyAggr, b.maxSellAggr));
    up(c.tpo, b.maxCellTpo);
    up(v.volume, b.volume);
    up(v.cash, b.cash);
    up(v.volumeWithHidden, b.volume + b.hiddenVolume);
    up(v.trades, b.trades);
    up(v.tickCount, b.tickCount);
    up(v.maxTick, size(b.maxTick));
    up(v.reverseInitVolume, b.reverseInitVolume);
    up(v.maxTrade, size(b.maxTrade));
    up(v.avgLevelVolume, b.avgLevelVolume);
    up(v.rangeTicks, b.rangeTicks);
    // A negative open interest means that the bar has none. For the minimum, 0 stands for not set
    // yet, so the first real value is taken whatever its size.
    if (b.openInterest >= 0) {
        up(v.oiChange, size(b.oiChange));
        up(v.oiMax, b.openInterest);
        if (b.openInterest < v.oiMin || v.oiMin == 0)
            v.oiMin = b.openInterest;
    }
    up(v.deltaTick, size(b.deltaTick));
    up(v.deltaAggr, size(b.deltaAggr));
    up(v.deltaPercentTick, size(b.deltaPercentTick));
    up(v.deltaPercentAggr, size(b.deltaPercentAggr));
    up(v.maxPosDeltaTick, b.maxPosDeltaTick);
    up(v.maxNegDeltaTick, b.maxNegDeltaTick);
    up(v.maxPosDeltaAggr, b.maxPosDeltaAggr);
    up(v.maxNegDeltaAggr, b.maxNegDeltaAggr);
    up(v.dayCumDeltaTick, size(b.dayCumDeltaTick));
    up(v.dayCumDeltaAggr, size(b.dayCumDeltaAggr));
    up(v.allCumDeltaTick, size(b.allCumDeltaTick));
    up(v.allCumDeltaAggr, size(b.allCumDeltaAggr));
    up(v.weisVolume, b.weisVolume);
    up(v.chart2Delta, size(b.chart2Delta));
    up(v.relativeVolume, b.relativeVolume);
}

void compareMaxima(const ClusterMax &gc, const VertHistMax &gv, const ClusterMax &c,
                   const VertHistMax &v)
{
// Fields of the same name exist in both structures, so the word cluster in this message tells
// which of the two was wrong.
#define SAMEC(f) QVERIFY2(gc.f == c.f, qPrintable(QStringLiteral("cluster " #f ": %1, not %2").arg(gc.f).arg(c.f)))
#define SAMEV(f) QVERIFY2(gv.f == v.f, qPrintable(QStringLiteral(#f ": %1, not %2").arg(gv.f).arg(v.f)))
    SAMEC(volume);
    SAMEC(hiddenVolume);
    SAMEC(deltaTick);
    SAMEC(deltaAggr);
    SAMEC(trades);
    SAMEC(tickCount);
    SAMEC(maxTick);
    SAMEC(buySellTick);
    SAMEC(buySellAggr);
    SAMEC(tpo);
    SAMEV(volume);
    SAMEV(cash);
    SAMEV(volumeWithHidden);
    SAMEV(trades);
    SAMEV(tickCount);
    SAMEV(maxTick);
    SAMEV(reverseInitVolume);
    SAMEV(maxTrade);
    SAMEV(avgLevelVolume);
    SAMEV(rangeTicks);
    SAMEV(oiChange);
    SAMEV(oiMax);
    SAMEV(oiMin);
    SAMEV(deltaTick);
    SAMEV(deltaAggr);
    SAMEV(deltaPercentTick);
    SAMEV(deltaPercentAggr);
    SAMEV(maxPosDeltaTick);
    SAMEV(maxNegDeltaTick);
    SAMEV(maxPosDeltaAggr);
    SAMEV(maxNegDeltaAggr);
    SAMEV(dayCumDeltaTick);
    SAMEV(dayCumDeltaAggr);
    SAMEV(allCumDeltaTick);
    SAMEV(allCumDeltaAggr);
    SAMEV(weisVolume);
    SAMEV(chart2Delta);
    SAMEV(relativeVolume);
#undef SAMEC
#undef SAMEV
}
} // namespace

// One-minute bars folded trade by trade against the plain fold above, every bar compared
// after every trade; the chart's tick may be coarser than the instrument's (levels merge).
void TstBarBuilders::foldEqualsReference_data()
{
    // tick is the chart's and symTick the instrument's. zone becomes the process's time zone, and
    // spec decides how the trades express their times, so the same kinds of prices run under
    // several ways of keeping time.
    QTest::addColumn<int>("model");
    QTest::addColumn<double>("tick");
    QTest::addColumn<double>("symTick");
    QTest::addColumn<QByteArray>("zone");
    // The kind of time the trades carry, and the first trade's time.
    QTest::addColumn<int>("spec");
    QTest::addColumn<QDateTime>("start");
    QTest::newRow("walk") << int(Walk) << 0.25 << 0.25 << QByteArray("UTC") << int(Qt::UTC) << T0;
    // The trades carry UTC times, so the bars must come out the same although the process runs in
    // another zone.
    QTest::newRow("walk, Berlin time")
            << int(Walk) << 0.25 << 0.25 << QByteArray("Europe/Berlin") << int(Qt::UTC) << T0;
    QTest::newRow("uniform")
            << int(Uniform) << 0.25 << 0.25 << QByteArray("UTC") << int(Qt::UTC) << T0;
    QTest::newRow("new lows")
            << int(NewLows) << 0.25 << 0.25 << QByteArray("UTC") << int(Qt::UTC) << T0;
    QTest::newRow("new highs")
            << int(NewHighs) << 0.25 << 0.25 << QByteArray("UTC") << int(Qt::UTC) << T0;
    QTest::newRow("repeated prices")
            << int(Repeated) << 0.25 << 0.25 << QByteArray("UTC") << int(Qt::UTC) << T0;
    QTest::newRow("off the grid")
            << int(OffGrid) << 0.25 << 0.25 << QByteArray("UTC") << int(Qt::UTC) << T0;
    QTest::newRow("hidden trades")
            << int(Hidden) << 0.25 << 0.25 << QByteArray("UTC") << int(Qt::UTC) << T0;
    QTest::newRow("a new bar per minute")
            << int(BarPerMinute) << 0.25 << 0.25 << QByteArray("UTC") << int(Qt::UTC) << T0;
    QTest::newRow("prices far below and above")
            << int(FarOut) << 0.25 << 0.25 << QByteArray("UTC") << int(Qt::UTC) << T0;
    QTest::newRow("extremes change cells")
            << int(Seesaw) << 0.25 << 0.25 << QByteArray("UTC") << int(Qt::UTC) << T0;
    QTest::newRow("deltas stay at and fall from extremes")
            << int(Steady) << 0.25 << 0.25 << QByteArray("UTC") << int(Qt::UTC) << T0;
    QTest::newRow("delta % leaves and joins its maxima") << int(OneSided) << 0.25 << 0.25
                                                         << QByteArray("UTC") << int(Qt::UTC) << T0;
    QTest::newRow("two cells tied for the POC") << int(PocTie) << 0.25 << 0.25
                                                << QByteArray("UTC") << int(Qt::UTC) << T0;
    QTest::newRow("levels inside a wide range") << int(WideUniform) << 0.25 << 0.25
                                                << QByteArray("UTC") << int(Qt::UTC) << T0;
    QTest::newRow("tick and aggressor sides agree but now and then")
            << int(SidesAgree) << 0.25 << 0.25 << QByteArray("UTC") << int(Qt::UTC) << T0;
    QTest::newRow("levels inside the bar, sides agree but now and then")
            << int(UniformSidesAgree) << 0.25 << 0.25 << QByteArray("UTC") << int(Qt::UTC) << T0;
    // Four price ticks of 0.25 fall into one chart level of 1.0, yet trades at different prices
    // must remain separate ticks. In the next row it is five ticks of 0.1 to a level of 0.5.
    QTest::newRow("tick size merges")
            << int(Uniform) << 1.0 << 0.25 << QByteArray("UTC") << int(Qt::UTC) << T0;
    QTest::newRow("tick size merges, tenths")
            << int(Walk) << 0.5 << 0.1 << QByteArray("UTC") << int(Qt::UTC) << T0;
    QTest::newRow("tenths, a tick no double holds") << int(Walk) << 0.1 << 0.1
                                                    << QByteArray("UTC") << int(Qt::UTC) << T0;
    // Berlin's clocks jump from 02:00 to 03:00 at 01:00 UTC that day.
    const QDateTime gap(QDate(2026, 3, 29), QTime(0, 58), Qt::UTC);
    // The trades cover nearly four minutes from 00:58 UTC, so the jump falls among them. Local
    // time skips an hour there, but the bars must follow on minute by minute.
    QTest::newRow("walk, Berlin local times over the spring gap")
            << int(Walk) << 0.25 << 0.25 << QByteArray("Europe/Berlin") << int(Qt::LocalTime)
            << gap;
    QTest::newRow("walk, UTC times over Berlin's spring gap")
            << int(Walk) << 0.25 << 0.25 << QByteArray("Europe/Berlin") << int(Qt::UTC) << gap;
    QTest::newRow("walk, times an hour east of UTC")
            << int(Walk) << 0.25 << 0.25 << QByteArray("UTC") << int(Qt::OffsetFromUTC) << gap;
    // Times are negative here, which shows whether seconds, minutes and days are rounded down and
    // not towards zero.
    QTest::newRow("walk, UTC times before 1970")
            << int(Walk) << 0.25 << 0.25 << QByteArray("UTC") << int(Qt::UTC)
            << QDateTime(QDate(1969, 12, 31), QTime(12, 0), Qt::UTC);
    QTest::newRow("uniform, Berlin local times") << int(Uniform) << 0.25 << 0.25
                                                 << QByteArray("Europe/Berlin")
                                                 << int(Qt::LocalTime) << T0;
    QTest::newRow("walk, Weis wave")
            << int(WeisWalk) << 0.25 << 0.25 << QByteArray("UTC") << int(Qt::UTC) << T0;
    QTest::newRow("uniform, Weis wave")
            << int(WeisUniform) << 0.25 << 0.25 << QByteArray("UTC") << int(Qt::UTC) << T0;
    QTest::newRow("uniform, Weis wave, tenths")
            << int(WeisUniform) << 0.1 << 0.1 << QByteArray("UTC") << int(Qt::UTC) << T0;
    // 600 trades a little over a minute apart take about ten hours. Starting at 20:00 they pass
    // midnight, where the day's sums must begin again while the wave goes on.
    QTest::newRow("a new bar per minute over midnight, Weis wave")
            << int(WeisBarPerMinute) << 0.25 << 0.25 << QByteArray("UTC") << int(Qt::UTC)
            << QDateTime(QDate(2026, 3, 2), QTime(20, 0), Qt::UTC);
}


void TstBarBuilders::foldEqualsReference()
{
    // Feeds the same trades to the builder and to RefFold. After each one it compares the open
    // bar, the chart's maxima and its price range, and at the end all bars once more.
    QFETCH(int, model);
    QFETCH(double, tick);
    QFETCH(double, symTick);
    QFETCH(QByteArray, zone);
    QFETCH(int, spec);
    QFETCH(QDateTime, start);
    const bool weis = model >= WeisWalk;
    // A Weis model makes its prices like the model it is named after; it differs only in the seed
    // and in the price step.
    const int kind = model == WeisWalk  ? Walk
            : model == WeisUniform      ? Uniform
            : model == WeisBarPerMinute ? BarPerMinute
                                        : model;
    // The old value is read before the constructor's body overwrites it. The destructor puts it
    // back also when a failing macro leaves the test early, so the next row does not inherit this
    // zone.
    struct Zone
    {
        QByteArray old = qgetenv("TZ");
        explicit Zone(const QByteArray &z) { qputenv("TZ", z); tzset(); }
        ~Zone() { qputenv("TZ", old); tzset(); }
    } inZone(zone);
    const SymbolInfoItem sym = future(symTick);
    ClusterChart chart;
    chart.chartType = TimeFrame;
    chart.timeFrame = 60;
    chart.instrument = &sym;
    chart.priceStep = weis ? tick : 0;
    RefFold ref;
    ref.tick = tick;
    ref.symTick = symTick;
    ref.step = chart.priceStep;
    ClusterMax clusterMax;
    VertHistMax vertHistMax;
    // NaN means that no price was seen yet. The negated comparisons below are true for NaN, so the
    // first bar's low and high replace it.
    double low = std::numeric_limits<double>::quiet_NaN();
    double high = low;
    QRandomGenerator rng(quint32(11 + model));
    double price = 4000;
    QDateTime t = start;
    const int count = kind == Uniform || kind == WideUniform || kind == UniformSidesAgree
            ? 6000
            : kind == BarPerMinute ? 600
                                   : 3000;
    // The comparing helpers can't end this function when they fail, so the loop asks after every
    // trade. Otherwise one error would be followed by thousands more.
    for (int i = 0; i < count && !QTest::currentTestFailed(); ++i) {
        // Drawn for every model, also for those that don't use it, so removing it would shift all
        // their later random numbers.
        const double step = symTick * (int(rng.bounded(11)) - 5);
        switch (kind) {
        case Walk:
        case Hidden:
            price += step;
            break;
        case Uniform:
        case UniformSidesAgree:
            price = 4000 + symTick * (int(rng.bounded(300)) - 150);
            break;
        case NewLows:
            price -= symTick * rng.bounded(3);
            break;
        case NewHighs:
            price += symTick * rng.bounded(3);
            break;
        case Repeated:
            price = 4000 + symTick * rng.bounded(3);
            break;
        case OffGrid:
            // The last term adds a random part of a tick, so the builder has to round nearly every
            // price.
            price = 4000 + symTick * (int(rng.bounded(40)) - 20) + rng.bounded(1.0) * symTick;
            break;
        case BarPerMinute:
            price += step;
            break;
        case FarOut:
            // Now and then a price thousands of ticks off the bar, below its low or above.
            price = 4000 + symTick * (int(rng.bounded(40)) - 20);
            if (rng.bounded(25) == 0)
                price += symTick * (rng.bounded(2) ? 1 : -1) * (500 + rng.bounded(30000));
            break;
        case SidesAgree:
        case Seesaw:
            // Few cells, large trades of either side: each delta extreme keeps moving to
            // another cell or losing its last one.
            price = 4000 + symTick * rng.bounded(4);
            break;
        case Steady:
            // Few cells, mostly trades without a tick side: a delta by tick direction stays
            // where it is, at an extreme or inside, while the aggressor's moves; both fall
            // back from extremes and return to them.
            price = 4000 + symTick * rng.bounded(6);
            break;
        case OneSided:
        case PocTie:
            // Few cells: their delta % keeps reaching 100 or -100 and falling back.
            price = 4000 + symTick * rng.bounded(kind == PocTie ? 2 : 5);
            break;
        case WideUniform:
            // Levels drawn from 1,600 ticks: many words of the tick index, most new levels
            // inside the bar, now and then past either end.
            price = 4000 + symTick * (int(rng.bounded(1600)) - 800);
            break;
        }
        // Steps below 150 ms put many trades into one second, so ticks merge as well as start. The
        // other model steps over a minute each time, so every trade opens a bar.
        t = t.addMSecs(kind == BarPerMinute ? 61000 + rng.bounded(500) : rng.bounded(150));
        // In the POC model each trade has size 1 at one of two prices, so the two cells are often
        // level.
        const qint64 volume = kind == Seesaw ? 1 + rng.bounded(40)
                : kind == Steady                ? 1 + rng.bounded(3)
                : kind == PocTie                ? 1
                                                : 1 + rng.bounded(9);
        // One-sided: runs of one side's trades, so a cell's % stays at the side's extreme.
        const int side = kind == OneSided ? (rng.bounded(8) == 0 ? -1 : 1) * (i / 40 % 2 ? 1 : -1)
                                           : (rng.bounded(2) ? 1 : -1);
        TradeInfo tr = trade(t, price, volume, side, kind == Hidden && rng.bounded(5) == 0 ? 1 : 0);
        tr.tickSide = kind == OneSided ? side : int(rng.bounded(3)) - 1;
        // Equal deltas of both sides, which the extremes of both follow together, until a
        // trade without a tick side parts them in its bar.
        if (kind == SidesAgree)
            tr.tickSide = rng.bounded(300) == 0 ? 0 : side;
        // Many cells, each now and then at an extreme: a parted trade late in a bar leaves
        // the cells it missed agreeing.
        if (kind == UniformSidesAgree)
            tr.tickSide = rng.bounded(700) == 0 ? -side : side;
        if (kind == Steady && rng.bounded(4) != 0)
            tr.tickSide = 0;
        // Only the way the time is expressed changes, not the moment. The plain fold works from
        // milliseconds since 1970 and is not affected by it.
        if (spec == Qt::LocalTime)
            tr.time = t.toLocalTime();
        else if (spec == Qt::OffsetFromUTC)
            tr.time = t.toOffsetFromUtc(3600);
        addTickToChart(&chart, tr, &sym, TimeFrame, 60, tick);
        ref.add(tr);
        // A different number of bars would mean comparing two different minutes below, so this
        // comes first.
        QCOMPARE(chart.bars.size(), ref.bars.size());
        compareBars(chart.bars.constLast(), ref.bars.constLast());
        // The maxima hold the largest value any bar had after any trade.
        const ClusterChartItem &last = chart.bars.constLast();
        raisePlain(clusterMax, vertHistMax, last);
        compareMaxima(chart.clusterMax, chart.vertHistMax, clusterMax, vertHistMax);
        if (!(low <= last.low))
            low = last.low;
        if (!(high >= last.high))
            high = last.high;
        QCOMPARE(chart.chartLow, low);
        QCOMPARE(chart.chartHigh, high);
        // The helpers name only the field that differs; this adds the trade at which it happened.
        if (QTest::currentTestFailed())
            qWarning("after trade %d", i);
    }
    if (!QTest::currentTestFailed()) {
        QVERIFY(chart.bars.size() > 2);
        // During the run only the open bar was compared. This pass shows that later trades left
        // the finished bars alone.
        for (int b = 0; b < chart.bars.size() && !QTest::currentTestFailed(); ++b) {
            compareBars(chart.bars.at(b), ref.bars.at(b));
            if (QTest::currentTestFailed())
                qWarning("bar %d", b);
        }
    }
}

namespace {
// Covers the fields a trade does not set as well, such as label, group and the highlight keys,
// because leftovers from an earlier record would show up there.
void comparePending(const Tick1secItem &got, const Tick1secItem &want)
{
#define SAME(f) QVERIFY2(got.f == want.f, #f)
#define SAMED(f) QVERIFY2(sameDouble(got.f, want.f), #f)
    SAME(time);
    SAME(preciseTime);
    SAME(label);
    SAME(positionSide);
    SAME(volume);
    SAME(hiddenVolume);
    SAME(deltaTick);
    SAME(deltaAggr);
    SAME(trades);
    SAME(maxTrade);
    SAME(openInterest);
    SAME(oiChange);
    SAME(relativeVolume);
    SAME(dayCumDeltaTick);
    SAME(dayCumDeltaAggr);
    SAME(allCumDeltaTick);
    SAME(allCumDeltaAggr);
    SAMED(priceVolumeSum);
    QVERIFY(std::equal(std::begin(got.vhistKeys), std::end(got.vhistKeys),
                       std::begin(want.vhistKeys)));
    QVERIFY(std::equal(std::begin(got.extraVhistKeys), std::end(got.extraVhistKeys),
                       std::begin(want.extraVhistKeys)));
    SAME(cellKeys);
    SAMED(price);
    SAMED(bid);
    SAMED(ask);
    SAME(hidden);
    SAME(totalVolume);
    SAME(group);
    SAME(tickCount);
    SAME(maxTick);
    SAME(reverseDirection);
    SAME(reverseFlag);
    SAME(reverseCounter);
    QVERIFY(std::equal(std::begin(got.highlightKeys), std::end(got.highlightKeys),
                       std::begin(want.highlightKeys)));
#undef SAME
#undef SAMED
}
} // namespace

// The tick a chart accumulates after every trade: a fresh tick of the trade that opened it,
// its running size summed over the trades merged into it. A whole record put there first
// (a complete tick) leaves none of its own fields behind once a new tick starts.
void TstBarBuilders::pendingTickIsLastTick_data()
{
    // wholeFirst puts a complete record into the chart before the trades, and localTimes gives the
    // trades Berlin local times instead of UTC.
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("wholeFirst");
    QTest::addColumn<bool>("localTimes");
    QTest::newRow("time bars") << int(TimeFrame) << false << false;
    QTest::newRow("time bars after a whole record") << int(TimeFrame) << true << false;
    QTest::newRow("reverse bars") << int(ReverseChart) << false << false;
    QTest::newRow("reverse bars after a whole record") << int(ReverseChart) << true << false;
    QTest::newRow("local times, Berlin") << int(TimeFrame) << false << true;
    QTest::newRow("local times after a whole record, Berlin") << int(TimeFrame) << true << true;
}

void TstBarBuilders::pendingTickIsLastTick()
{
    QFETCH(int, type);
    QFETCH(bool, wholeFirst);
    QFETCH(bool, localTimes);
    struct Zone
    {
        QByteArray old = qgetenv("TZ");
        explicit Zone(const QByteArray &z) { qputenv("TZ", z); tzset(); }
        ~Zone() { qputenv("TZ", old); tzset(); }
    } inZone(localTimes ? "Europe/Berlin" : "UTC");
    const SymbolInfoItem sym = future();
    ClusterChart chart;
    chart.chartType = type;
    chart.timeFrame = 60;
    chart.instrument = &sym;
    const int barSize = type == ReverseChart ? 4 : 60;
    Tick1secItem want;
    if (wholeFirst) {
        // Fills fields that a plain trade leaves alone, so anything left over from this record can
        // be recognised later. Its time, 400 ms before T0, is not the start of a second, so the
        // first trade cannot merge into it.
        Tick1secItem whole = tickRec(4000, 3, T0.addMSecs(-400));
        whole.label = QStringLiteral("kept");
        whole.positionSide = 1;
        whole.hiddenVolume = 2;
        whole.oiChange = 5;
        whole.relativeVolume = 7;
        whole.dayCumDeltaTick = whole.allCumDeltaAggr = 9;
        whole.priceVolumeSum = 1.5;
        whole.vhistKeys[2] = whole.extraVhistKeys[1] = 11;
        whole.cellKeys = ChartDataItem::CellKeysSome;
        whole.group = 4;
        whole.maxTick = 3;
        whole.reverseDirection = whole.reverseFlag = whole.reverseCounter = 1;
        whole.highlightKeys[1] = 13;
        addTradeToChart(&chart, whole, &sym, type, barSize, 1, 0.25, 1, true);
        // A whole record is taken over as it is, every field included.
        want = whole;
        comparePending(chart.pendingTick, want);
    }
    QRandomGenerator rng(5);
    QDateTime t = T0;
    if (localTimes)
        t = t.toLocalTime();
    for (int i = 0; i < 400 && !QTest::currentTestFailed(); ++i) {
        // Mostly the same price within a second, so that ticks merge as well as start.
        t = t.addMSecs(rng.bounded(400));
        const double price = 4000 + 0.25 * rng.bounded(3);
        TradeInfo tr = trade(t, price, 1 + rng.bounded(9), rng.bounded(2) ? 1 : -1,
                             rng.bounded(8) == 0 ? 1 : 0);
        tr.tickSide = int(rng.bounded(3)) - 1;
        tr.bid = price - 0.25;
        // NaN stands for a trade without an ask. The comparison goes by bits, as NaN is not equal
        // to itself.
        tr.ask = rng.bounded(2) ? price : std::numeric_limits<double>::quiet_NaN();
        tr.openInterest = rng.bounded(3) ? -1 : 1000 + i;
        tr.totalVolume = rng.bounded(3) ? -1 : 5000 + i;
        tr.tradeCount = 1 + rng.bounded(3);
        addTickToChart(&chart, tr, &sym, type, barSize, 0.25);

        const qint64 ms = tr.time.toMSecsSinceEpoch();
        const qint64 inSecond = ((ms % 1000) + 1000) % 1000;
        // Subtracting from the trade's own time keeps its kind, local or UTC. At the start of a
        // second it is used unchanged.
        const QDateTime second = inSecond ? tr.time.addMSecs(-inSecond) : tr.time;
        const qint64 deltaTick = tr.volume * tr.tickSide;
        if (want.volume > 0 && want.time == second && want.hidden == tr.hidden
            && priceEqual(want.price, tr.price)) {
            // A merged trade adds to the running size only. Volume, deltas, bid, ask and the rest
            // stay those of the trade that opened the tick.
            want.maxTick += deltaTick;
        } else {
            // Starts from an empty record instead of overwriting the old one, which is what clears
            // fields the trade has no value for.
            want = Tick1secItem();
            want.time = second;
            want.preciseTime = tr.time;
            want.price = tr.price;
            want.bid = tr.bid;
            want.ask = tr.ask;
            want.hidden = tr.hidden;
            want.openInterest = tr.openInterest;
            want.totalVolume = tr.totalVolume;
            want.volume = tr.volume;
            want.deltaTick = deltaTick;
            want.deltaAggr = want.maxTrade = tr.volume * tr.aggressorSide;
            want.trades = tr.tradeCount;
            want.maxTick = deltaTick;
        }
        comparePending(chart.pendingTick, want);
        if (QTest::currentTestFailed())
            qWarning("after trade %d", i);
    }
}

// Runs the tests with a core application only, so no display is needed. The moc include below is
// required because the test class is declared in a source file and not in a header.
QTEST_GUILESS_MAIN(TstBarBuilders)
#include "tst_barbuilders.moc"
