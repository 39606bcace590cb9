/*
 * Checks how chart bars, price cells, line-tick points and small-chart bars add up trades, find
 * their highs, lows and value areas, and behave on missing, fuzzy or extreme numbers. One group of
 * tests fills the records directly, through helpers that build a bar from a volume list or a point
 * from ticks. The other drives the small-chart container through its three inputs: JSON minute
 * history, single trades and one-second items. A slot ending in _data lays out rows, and the slot
 * of the same name fetches them by column name and type. Each test builds its own objects, so the
 * tests share no state beyond the fixed start time.
 */
#include "chart/data/clusterchart.h"
#include "chart/data/clusterchartitem.h"
#include "chart/data/linetickitem.h"
#include "chart/data/periodprofile.h"
#include "chart/data/tradingdataitem.h"
#include "chart/data/tick1secitem.h"
#include "chart/data/tradingdatacontainer.h"
#include "hub/tndata.h"
#include "market/symbolinfoitem.h"
#include "stream/tradeinfo.h"

#include <QStandardPaths>
#include <QSignalSpy>
#include <QTest>

#include <climits>
#include <cmath>
#include <limits>

namespace {
// 10:00:00 starts both a 60-second and a 300-second bar, so offsets in the tests map straight to
// bars: T0 + 130 s falls in minute 10:02 and in the 5-minute bar of 10:00.
const QDateTime T0(QDate(2026, 3, 2), QTime(10, 0), Qt::UTC);

// One minute of the backend's bar history, every value a string as the backend sends it.
QString minuteRow(const QDateTime &t, const QString &po, const QString &ph, const QString &pl,
                  const QString &pc, int sv)
{
    // The two deltas are fixed at 1 and -1 whatever the volume, so every row loaded adds 1 to a
    // bar's deltaTick and takes 1 from its deltaAggr; the accumulation test counts on this.
    QString row = QStringLiteral("{\"m\":\"%1\",\"sv\":\"%2\",\"dtd\":\"1\",\"d\":\"-1\"")
                          .arg(t.toSecsSinceEpoch())
                          .arg(sv);
    const QList<std::pair<const char *, QString>> prices{{"po", po}, {"ph", ph}, {"pl", pl}, {"pc", pc}};
    for (const auto &[key, value] : prices) {
        // An empty price leaves its key out of the object altogether, which is how a test makes a
        // minute with a missing price.
        if (!value.isEmpty())
            row += QStringLiteral(",\"%1\":\"%2\"").arg(QLatin1String(key), value);
    }
    return row + QLatin1Char('}');
}

// A bar with one cell per price step from 'first', the given volumes and the POC at
// the largest volume (the last of equals), as the builders leave it.
ClusterChartItem barWithVolumes(const QList<qint64> &volumes, double first = 100, double step = 1)
{
    // Cells are appended without a search, so the step must be positive for them to stand in
    // ascending price order, as the bar's lookups expect.
    ClusterChartItem bar;
    for (int i = 0; i < volumes.size(); ++i) {
        ClusterCell c;
        c.price = first + i * step;
        c.volume = volumes.at(i);
        bar.cells.append(c);
        bar.volume += c.volume;
        // With >= a later equal volume takes the POC: {1, 1, 1} from 100 puts it at 102. The test
        // for > 0 leaves pocPrice at its initial NaN when every volume is 0.
        if (c.volume > 0 && c.volume >= bar.maxCellVolume) {
            bar.maxCellVolume = c.volume;
            bar.pocPrice = c.price;
        }
    }
    bar.low = first;
    // The list must not be empty: with no volumes the high would land one step below the low.
    bar.high = first + (volumes.size() - 1) * step;
    return bar;
}

// One tick given to a line-tick point: price, volume, deltas, largest trade, hidden volume.
struct PointTick
{
    double price;
    qint64 volume;
    // Goes into both the tick delta and the aggressor delta of the item built from this record.
    qint64 delta;
    qint64 maxTrade;
    qint64 hiddenVolume;
    // Set to 1 for a tick that carries hidden volume; the rows that do so give it no ordinary
    // volume.
    int hidden;
};
using PointTicks = QList<PointTick>;
// A field a user sees, by name, and its value.
using Fields = QList<QPair<QString, qint64>>;

// A field of a line-tick point, of its first price, or of the chart's maxima.
qint64 pointField(const ClusterChart &chart, const QString &name)
{
    // Both lookups need an entry at index 0, so the chart must already hold a point that has taken
    // at least one tick.
    const LineTickItem &point = chart.lineTicks.at(0);
    const Tick1secItem &first = point.ticks.at(0);
    const QList<std::pair<const char *, qint64>> fields{
            {"volume", point.volume},
            {"hiddenVolume", point.hiddenVolume},
            {"trades", point.trades},
            {"deltaTick", point.deltaTick},
            {"deltaAggr", point.deltaAggr},
            {"maxTick", point.maxTick},
            {"maxTrade", point.maxTrade},
            {"price volume", first.volume},
            {"price trades", first.trades},
            {"price deltaTick", first.deltaTick},
            {"price maxTrade", first.maxTrade},
            {"chart deltaTick", chart.vertHistMax.deltaTick},
            {"chart maxTick", chart.vertHistMax.maxTick},
            {"chart maxTrade", chart.vertHistMax.maxTrade}};
    for (const auto &[key, value] : fields) {
        if (name == QLatin1String(key))
            return value;
    }
    // A misspelt field name in a test row ends the run here, instead of being compared as a value
    // of 0.
    qFatal("no field %s", qPrintable(name));
    return 0;
}
} // namespace

// The macro specialises a template of the global namespace, so it has to stand outside the unnamed
// one. With the element type declared, Qt can carry a QList of it in a test column.
Q_DECLARE_METATYPE(PointTick)

class TstChartBars : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs this once before the other slots. Test mode sends QStandardPaths to separate
    // directories, so a run does not touch the user's own files.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void smallChartHistory_data();
    void smallChartHistory();
    void smallChartHistoryAccumulates();
    void smallChartTrades_data();
    void smallChartTrades();
    void smallChartTradeBetweenBars();
    void smallChartTicks();
    void smallChartHints();

    void rounding_data();
    void rounding();
    void newRecords();
    void openCloseFallback_data();
    void openCloseFallback();
    void highLowTimes();
    void zeroTickLeavesTickCounts();
    void openCloseDirection();
    void cellsStaySortedAndFuzzyUnique();
    void cellIndexOutsideRange();
    void copiedBarSharesUntilWritten();
    void hiddenLevels();
    void valueArea_data();
    void valueArea();
    void tpoValueArea();
    void periodProfileValueArea();
    void maxClusterValue_data();
    void maxClusterValue();
    void cellValue_data();
    void cellValue();
    void lineTickMerge();
    void lineTickHiddenOnly();
    void lineTickAtTheRangeEnds_data();
    void lineTickAtTheRangeEnds();
};

void TstChartBars::rounding_data()
{
    QTest::addColumn<double>("x");
    QTest::addColumn<qint64>("n");
    // This is the closest double below 2.5. It still rounds to 3, so a price that lost its last
    // bit in a division does not drop a whole step. The tolerance pushes upwards: the mirrored
    // negative value two rows down gives -2, not -3.
    QTest::newRow("hair below half rounds up") << 2.4999999999999996 << qint64(3);
    QTest::newRow("negative half away from zero") << -2.5 << qint64(-3);
    QTest::newRow("negative hair below half") << -2.4999999999999996 << qint64(-2);
    QTest::newRow("plain") << 7.49 << qint64(7);
    // The result does not fit an int, so this row fails if the rounding passes through 32 bits.
    QTest::newRow("beyond 32 bits") << 5e10 << qint64(50000000000);
    // Converting NaN to an integer is undefined in C++, so the function has to catch it first; the
    // agreed result is 0.
    QTest::newRow("NaN") << double(NAN) << qint64(0);
}

void TstChartBars::rounding()
{
    QFETCH(double, x);
    QFETCH(qint64, n);
    QCOMPARE(fuzzyRoundWide(x), n);
}

void TstChartBars::newRecords()
{
    ClusterChartItem bar;
    // An unset price is NaN, not 0, so it can't be taken for a real low of 0. It is tested with
    // isnan because NaN does not equal itself.
    QVERIFY(std::isnan(bar.high) && std::isnan(bar.low) && std::isnan(bar.pocPrice));
    // Here -1 stands for not known, which keeps a real value of 0 distinct. The casts are needed
    // because QCOMPARE wants both sides of one type.
    QCOMPARE(bar.openInterest, qint64(-1));
    QCOMPARE(bar.relativeVolume, -1);
    QCOMPARE(bar.firstTotalVolume, qint64(-1));
    QCOMPARE(bar.unfinishedHigh, -1);
    QCOMPARE(bar.supertrendDirection, -1);
    QCOMPARE(bar.changed, quint8(1));
    QCOMPARE(bar.minPosDeltaTick, qint64(0));
    // With neither an open nor a high and low to derive one from, the price stays NaN even though
    // a valid tick is given.
    QVERIFY(std::isnan(bar.openPrice(0.25)) && std::isnan(bar.closePrice(0.25)));
    QVERIFY(std::isnan(bar.valueRange().lower) && std::isnan(bar.valueRange().upper));
    Tick1secItem tick;
    // A new item already counts as one tick, so a point's tickCount grows by one for each plain
    // item added to it.
    QCOMPARE(tick.tickCount, 1);
    QCOMPARE(tick.totalVolume, qint64(-1));
    QVERIFY(std::isnan(tick.bid));
}

void TstChartBars::openCloseFallback_data()
{
    QTest::addColumn<double>("tick");
    QTest::addColumn<double>("expected");
    // Without an open or close the middle of high and low is used: (100.5 + 100.1) / 2 = 100.3,
    // which is 401.2 ticks of 0.25, so 401 ticks or 100.25.
    QTest::newRow("rounded to the tick") << 0.25 << 100.25;
    QTest::newRow("tick 0 unrounded") << 0.0 << 100.3;
}

void TstChartBars::openCloseFallback()
{
    QFETCH(double, tick);
    QFETCH(double, expected);
    ClusterChartItem bar;
    bar.high = 100.5;
    bar.low = 100.1;
    // The comparison is fuzzy because the middle of two decimal prices need not be the exact
    // double written in the row.
    QVERIFY(qFuzzyCompare(bar.openPrice(tick), expected));
    QVERIFY(qFuzzyCompare(bar.closePrice(tick), expected));
    // The small-chart bar and the line-tick point follow the same fallback as the cluster bar, so
    // a change to the rule has to reach all three types.
    TradingDataItem small;
    small.high = 100.5;
    small.low = 100.1;
    QVERIFY(qFuzzyCompare(small.openPrice(tick), expected));
    LineTickItem point;
    point.high = 100.5;
    point.low = 100.1;
    QVERIFY(qFuzzyCompare(point.closePrice(tick), expected));
    // An open of its own wins.
    bar.open = 100.5;
    QCOMPARE(bar.openPrice(tick), 100.5);
}

void TstChartBars::highLowTimes()
{
    ClusterChartItem bar;
    // The first price becomes both high and low. Its delta of 5 appears in neither running sum,
    // because a trade that sets an extreme starts that extreme's sum at 0.
    bar.updateHighLow(T0, 5, 100.0, 0.25);
    bar.updateHighLow(T0.addSecs(1), 7, 99.0, 0.25);
    // The trade at 99 sets a new low, so its 7 counts since the high but not since the low.
    QCOMPARE(bar.deltaSinceHigh, qint64(7));
    QCOMPARE(bar.deltaSinceLow, qint64(0));
    // The range counts price levels with both ends included: (100 - 99) / 0.25 + 1 = 5.
    QCOMPARE(bar.rangeTicks, 5);
    // The order is -1 when the low came last and 1 when the high did.
    QCOMPARE(bar.highLowOrder, qint8(-1));
    // Equal to the high within float error, later: the high's time moves, its delta resets.
    bar.updateHighLow(T0.addSecs(2), 3, 100.0 + 1e-13, 0.25);
    QCOMPARE(bar.high, 100.0);
    QCOMPARE(bar.highTime, T0.addSecs(2));
    QCOMPARE(bar.deltaSinceHigh, qint64(0));
    QCOMPARE(bar.deltaSinceLow, qint64(3));
    QCOMPARE(bar.highLowOrder, qint8(1));
    bar.updateHighLow(T0.addSecs(3), -4, 99.0, 0.25);
    QCOMPARE(bar.lowTime, T0.addSecs(3));
    QCOMPARE(bar.deltaSinceLow, qint64(0));
    // The earlier 7 is gone, since touching the high again reset the sum; what is left is the -4
    // of the last trade.
    QCOMPARE(bar.deltaSinceHigh, qint64(-4));
}

void TstChartBars::zeroTickLeavesTickCounts()
{
    ClusterChartItem bar;
    bar.updateHighLow(T0, 0, 100.0, 0.5);
    // With a tick of 0 the high still moves to 101, but the level count keeps the 1 it got from
    // the first call. Dividing by 0 would give an infinity that has no integer value.
    bar.updateHighLow(T0, 0, 101.0, 0.0);
    // A NaN tick must be refused in the same way as 0; a check such as tick == 0 would let it
    // through.
    bar.updateOpenClose(T0, 101.0, double(NAN));
    QCOMPARE(bar.high, 101.0);
    QCOMPARE(bar.rangeTicks, 1);
    QCOMPARE(bar.bodyTicks, 0);
}

void TstChartBars::openCloseDirection()
{
    ClusterChartItem bar;
    bar.updateOpenClose(T0, 100.0, 0.25);
    QCOMPARE(bar.bodyDirection, qint8(0));
    // The body counts steps, not levels: (100 - 99.5) / 0.25 = 2, without the extra one that the
    // range has. The open and its time stay with the first call; the close and its time move on.
    bar.updateOpenClose(T0.addSecs(5), 99.5, 0.25);
    QCOMPARE(bar.open, 100.0);
    QCOMPARE(bar.openTime, T0);
    QCOMPARE(bar.closeTime, T0.addSecs(5));
    QCOMPARE(bar.bodyTicks, 2);
    QCOMPARE(bar.bodyDirection, qint8(-1));
}

void TstChartBars::cellsStaySortedAndFuzzyUnique()
{
    ClusterChartItem bar;
    // The prices come out of order so that cells get inserted at the front, in the middle and at
    // the end. The result is 98.5, 99, 100, 101, 102.
    for (double p : {101.0, 99.0, 100.0, 102.0, 98.5})
        bar.findOrAddCell(p);
    // 100 sits at index 2, and a price off by float error must find that cell instead of adding a
    // near-duplicate beside it.
    QCOMPARE(bar.findOrAddCell(100.0 + 1e-12), 2);
    // 0.1 + 0.2 is not the same double as 0.3. The first call inserts a cell at the front and the
    // second must find it, so the total is six cells, not seven.
    QCOMPARE(bar.findOrAddCell(0.1 + 0.2), 0);
    QCOMPARE(bar.findOrAddCell(0.3), 0);
    QCOMPARE(bar.cells.size(), 6);
    for (int i = 1; i < bar.cells.size(); ++i)
        QVERIFY(bar.cells.at(i - 1).price < bar.cells.at(i).price);
}

void TstChartBars::cellIndexOutsideRange()
{
    ClusterChartItem bar = barWithVolumes({1, 2, 3});
    QCOMPARE(bar.cellIndex(101.0), 1);
    QCOMPARE(bar.cellIndex(99.0), -1);
    QCOMPARE(bar.cellIndex(103.0), -1);
    // A price inside the range but between two cells also gives -1; the nearest cell is not
    // returned.
    QCOMPARE(bar.cellIndex(101.5), -1);
    // An empty bar has NaN for high and low, so the lookup must cope with that as well as with an
    // empty cell list.
    QCOMPARE(ClusterChartItem().cellIndex(1.0), -1);
}

void TstChartBars::copiedBarSharesUntilWritten()
{
    ClusterChartItem a = barWithVolumes({1, 2});
    ClusterChartItem b = a;
    // The new price sorts to the front of b. Had the write reached the shared list, a would show
    // three cells, starting at 50.
    b.cells[b.findOrAddCell(50.0)].volume = 9;
    QCOMPARE(a.cells.size(), 2);
    QCOMPARE(b.cells.size(), 3);
    QCOMPARE(a.cells.at(0).price, 100.0);
}

void TstChartBars::hiddenLevels()
{
    ClusterChartItem bar;
    bar.findOrAddHiddenLevel(10.0);
    bar.findOrAddHiddenLevel(9.0);
    // Level 9 was inserted below 10, so 10 has moved to index 1. An index kept from before an
    // insertion may therefore point at another level.
    QCOMPARE(bar.findOrAddHiddenLevel(10.0), 1);
    QCOMPARE(bar.hiddenHigh, 10.0);
    QCOMPARE(bar.hiddenLow, 9.0);
    QCOMPARE(bar.hiddenLevelIndex(9.0), 0);
    // The plain lookup gives -1 for a missing price, while the findOrAdd call would insert one.
    QCOMPARE(bar.hiddenLevelIndex(9.5), -1);
}

void TstChartBars::valueArea_data()
{
    QTest::addColumn<QList<qint64>>("volumes");
    QTest::addColumn<int>("percent");
    QTest::addColumn<double>("low");
    QTest::addColumn<double>("high");
    // Prices 100, 101, ...; the expected bounds are worked out by hand.
    QTest::newRow("equal neighbours: the upper one first")
            << QList<qint64>{5, 0, 10, 30, 10, 4, 2} << 70 << 102.0 << 104.0;
    // All 40 are needed: 30 at 102 and 10 at 100, reached across the empty 101. The empty cells
    // above 102 add nothing, so the high stays at 102.
    QTest::newRow("empty cells passed over, never a bound")
            << QList<qint64>{10, 0, 30, 0, 0} << 100 << 100.0 << 102.0;
    QTest::newRow("only the point of control") << QList<qint64>{0, 7, 0} << 70 << 101.0 << 101.0;
    QTest::newRow("100 percent takes everything")
            << QList<qint64>{3, 1, 8, 2, 6} << 100 << 100.0 << 104.0;
    // The total is 32 and 80 % is 25.6. The 20 at 101 falls short, and 9 below beats 3 above,
    // giving 29.
    QTest::newRow("larger volume below wins") << QList<qint64>{9, 20, 3} << 80 << 100.0 << 101.0;
    QTest::newRow("percent 0: none") << QList<qint64>{1, 2} << 0 << double(NAN) << double(NAN);
}

void TstChartBars::valueArea()
{
    QFETCH(QList<qint64>, volumes);
    QFETCH(int, percent);
    QFETCH(double, low);
    QFETCH(double, high);
    ClusterChartItem bar = barWithVolumes(volumes);
    bar.calcValueArea(percent);
    // A NaN in the row means that no area is expected, so both bounds must be NaN, not just one.
    if (std::isnan(low)) {
        QVERIFY(std::isnan(bar.valueAreaLow) && std::isnan(bar.valueAreaHigh));
        return;
    }
    QCOMPARE(bar.valueAreaLow, low);
    QCOMPARE(bar.valueAreaHigh, high);
}

void TstChartBars::tpoValueArea()
{
    // Equal volumes put the volume POC at 104, the last cell. The area expected around 102 thus
    // shows that the letters set the start, not the volumes.
    ClusterChartItem bar = barWithVolumes({1, 1, 1, 1, 1});
    const QList<int> counts{1, 3, 3, 2, 1};
    for (int i = 0; i < counts.size(); ++i) {
        for (int k = 0; k < counts.at(i); ++k)
            bar.cells[i].tpo.append(k);
    }
    // Set by hand because the letters are appended directly; it must equal the largest letter
    // count in the cells.
    bar.maxCellTpo = 3;
    // POC: the highest cell with 3 letters (102); 70 % of 10 letters is 7: 101 (3 > 2),
    // then 103 (2 > 1).
    bar.calcTpoValueArea(70);
    QCOMPARE(bar.tpoValueAreaLow, 101.0);
    QCOMPARE(bar.tpoValueAreaHigh, 103.0);
    // The bar still holds the bounds 101 and 103 from the call before, so this also shows that 0
    // percent clears an old result.
    bar.calcTpoValueArea(0);
    QVERIFY(std::isnan(bar.tpoValueAreaLow));
}

void TstChartBars::periodProfileValueArea()
{
    PeriodProfile profile;
    const QList<qint64> vols{4, 6, 12, 6, 1};
    for (int i = 0; i < vols.size(); ++i) {
        profile.levels.append({10.0 + i * 0.5, vols.at(i)});
        profile.volume += vols.at(i);
    }
    profile.low = 10.0;
    profile.high = 12.0;
    profile.maxLevelVolume = 12;
    profile.poc = 11.0;
    // The method writes its results through these two arguments, the high first and then the low;
    // swapping them would compile without a warning.
    double high = 0;
    double low = 0;
    // 80 % of 29 is 23: 12, then 6 above (tie), then 6 below.
    profile.valueArea(80, high, low);
    QCOMPARE(low, 10.5);
    QCOMPARE(high, 11.5);
    // No level has this price, so there is nowhere to start from, and both bounds fall back to the
    // POC itself.
    profile.poc = 13.0;
    profile.valueArea(80, high, low);
    QCOMPARE(high, 13.0);
    QCOMPARE(low, 13.0);
}

void TstChartBars::maxClusterValue_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("deltaType");
    QTest::addColumn<qint64>("value");
    QTest::addColumn<qint64>("second");
    // The second value is the largest negative delta, given as a positive size. It has a meaning
    // for the two delta types and is 0 for the others.
    QTest::newRow("volume") << 0 << 1 << qint64(50) << qint64(0);
    QTest::newRow("delta by tick") << 1 << 1 << qint64(11) << qint64(12);
    // A delta type of 0 reads the same fields as 2, the aggressor; 1 selects the tick side.
    QTest::newRow("delta, type 0 means aggressor") << 1 << 0 << qint64(21) << qint64(22);
    QTest::newRow("delta % by aggressor") << 2 << 2 << qint64(41) << qint64(42);
    QTest::newRow("sell by tick") << 3 << 1 << qint64(31) << qint64(0);
    QTest::newRow("buy by aggressor") << 4 << 2 << qint64(34) << qint64(0);
    QTest::newRow("classic letters") << 8 << 1 << qint64(6) << qint64(0);
    QTest::newRow("unknown type") << 42 << 1 << qint64(0) << qint64(0);
}

void TstChartBars::maxClusterValue()
{
    QFETCH(int, type);
    QFETCH(int, deltaType);
    QFETCH(qint64, value);
    QFETCH(qint64, second);
    ClusterChartItem bar;
    // The maxima all differ, so reading the wrong field gives a wrong number instead of passing by
    // chance.
    bar.maxCellVolume = 50;
    bar.maxPosDeltaTick = 11;
    bar.maxNegDeltaTick = 12;
    bar.maxPosDeltaAggr = 21;
    bar.maxNegDeltaAggr = 22;
    bar.maxPosDeltaPctAggr = 41;
    bar.maxNegDeltaPctAggr = 42;
    bar.maxSellTick = 31;
    bar.maxBuyAggr = 34;
    bar.maxCellTpo = 6;
    // Starts at -1, a value no row expects, so a call that leaves the argument unwritten fails.
    qint64 s = -1;
    QCOMPARE(bar.maxClusterValue(type, deltaType, s), value);
    QCOMPARE(s, second);
}

void TstChartBars::cellValue_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("deltaType");
    QTest::addColumn<qint64>("value");
    QTest::newRow("volume") << 0 << 1 << qint64(15);
    QTest::newRow("delta tick") << 1 << 1 << qint64(-5);
    QTest::newRow("delta aggr") << 1 << 2 << qint64(4);
    // Volume is buys plus sells and delta is buys minus sells, so sells are (volume - delta) / 2
    // and buys (volume + delta) / 2. With volume 15 and tick delta -5 that makes 10 sold.
    QTest::newRow("sell tick (15+5)/2") << 3 << 1 << qint64(10);
    QTest::newRow("buy aggr (15+4)/2 truncated") << 4 << 2 << qint64(9);
    QTest::newRow("trades") << 5 << 1 << qint64(6);
    // Type 8 gives a cell 0 here, although the bar's maximum for the same type is its letter
    // count.
    QTest::newRow("classic has no value") << 8 << 1 << qint64(0);
}

void TstChartBars::cellValue()
{
    QFETCH(int, type);
    QFETCH(int, deltaType);
    QFETCH(qint64, value);
    ClusterCell c;
    c.volume = 15;
    c.deltaTick = -5;
    c.deltaAggr = 4;
    c.trades = 6;
    QCOMPARE(clusterCellValue(c, type, deltaType), value);
}

void TstChartBars::lineTickMerge()
{
    LineTickItem point;
    Tick1secItem t;
    t.price = 10.0;
    t.volume = 3;
    t.trades = 1;
    t.deltaTick = 3;
    t.deltaAggr = -3;
    t.maxTrade = -3;
    t.openInterest = 500;
    // The range is seeded with the first price before any tick is added; the later tick at 10.5
    // then raises the high.
    point.high = point.low = t.price;
    point.addTick(t);
    // The same item is reused, so fields not set again, such as trades and openInterest, carry
    // over into the next two ticks.
    t.price = 10.0 + 1e-13;
    t.volume = 5;
    t.deltaTick = -5;
    t.maxTrade = 5;
    point.addTick(t);
    t.price = 10.5;
    t.volume = 1;
    t.deltaTick = 1;
    point.addTick(t);
    // The second price differs from 10 by float error alone and joins the first entry, giving it a
    // volume of 3 + 5 = 8; 10.5 gets an entry of its own.
    QCOMPARE(point.ticks.size(), 2);
    QCOMPARE(point.ticks.at(0).volume, qint64(8));
    // The largest trade is chosen by size without regard to sign: 5 replaces -3.
    QCOMPARE(point.ticks.at(0).maxTrade, qint64(5));
    QCOMPARE(point.volume, qint64(9));
    QCOMPARE(point.tickCount, 3);
    QCOMPARE(point.high, 10.5);
    QCOMPARE(point.low, 10.0);
    // The single tick deltas were 3, -5 and 1. The -5 is largest by size and keeps its sign.
    QCOMPARE(point.maxTick, qint64(-5));
    QCOMPARE(point.openInterest, qint64(500));
}

void TstChartBars::lineTickHiddenOnly()
{
    LineTickItem point;
    Tick1secItem t;
    t.price = 10.0;
    t.volume = 4;
    point.high = point.low = 10.0;
    point.addTick(t);
    Tick1secItem h;
    h.price = 10.0;
    h.hidden = 1;
    h.hiddenVolume = 7;
    point.addTick(h);
    QCOMPARE(point.hiddenVolume, qint64(7));
    // A hidden item counts as a tick, but its 7 goes to hiddenVolume and the ordinary volume stays
    // at 4.
    QCOMPARE(point.tickCount, 2);
    QCOMPARE(point.volume, qint64(4));
    QCOMPARE(point.trades, 0);
}

// ---- small-chart bars ----

void TstChartBars::smallChartHistory_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<int>("timeFrame");
    QTest::addColumn<bool>("split");
    QTest::addColumn<int>("bars");
    QTest::addColumn<QList<double>>("ohlc");   // of the first bar
    QTest::addColumn<qint64>("volume");
    QTest::addColumn<double>("lowestLow");
    const double none = std::nan("");

    // The minutes 10:00..10:04 in shuffled order: the open is 10:00's, the close 10:04's.
    QStringList shuffled;
    // The close values (200 and up) lie above the highs (110 and up) on purpose: the expected high
    // of 114 shows that it comes from the high field and is not stretched to the close.
    for (int i : {3, 0, 4, 1, 2})
        shuffled << minuteRow(T0.addSecs(60 * i), QString::number(100 + i), QString::number(110 + i),
                              QString::number(90 + i), QString::number(200 + i), 2);
    // Five rows of volume 2 add up to 10. The high is the largest, 114 from 10:04, and the low the
    // smallest, 90 from 10:00.
    QTest::newRow("five minutes into one 5-minute bar")
            << ('[' + shuffled.join(',') + ']').toLatin1() << 300 << false << 1
            << QList<double>{100, 114, 90, 204} << qint64(10) << 90.0;
    QTest::newRow("one bar a minute at 60")
            << ('[' + shuffled.join(',') + ']').toLatin1() << 60 << false << 5
            << QList<double>{100, 110, 90, 200} << qint64(2) << 90.0;
    // Prices are multiplied by 2 and the volume divided by it: 7 / 2 gives 3, with the remainder
    // dropped.
    QTest::newRow("split of kind 1 by 2")
            << ('[' + minuteRow(T0, "10", "12", "9", "11", 7) + ']').toLatin1() << 60 << true << 1
            << QList<double>{20, 24, 18, 22} << qint64(3) << 18.0;
    QTest::newRow("not an array") << QByteArray("{\"m\":\"1\"}") << 60 << false << 0
                                  << QList<double>{} << qint64(0) << none;
    // An element without its minute would be a 1970 bar: it is skipped.
    QTest::newRow("element without a minute")
            << ("[{\"po\":\"5\",\"sv\":\"4\"}," + minuteRow(T0, "10", "12", "9", "11", 1) + ']').toLatin1()
            << 60 << false << 1 << QList<double>{10, 12, 9, 11} << qint64(1) << 9.0;
    // Texts the fast reader leaves to the plain one read the same; numbers that are not
    // texts read as missing prices and zero counts.
    const QByteArray m0 = QByteArray::number(T0.toSecsSinceEpoch());
    QTest::newRow("exponent and padded texts")
            << QByteArray("[{\"m\":\"" + m0 + "\",\"po\":\"1e1\",\"ph\":\" 12\",\"pl\":\"9\",\"pc\":\"11\",\"sv\":\"1\"}]")
            << 60 << false << 1 << QList<double>{10, 12, 9, 11} << qint64(1) << 9.0;
    QTest::newRow("numbers instead of texts")
            << QByteArray("[{\"m\":\"" + m0 + "\",\"po\":10,\"ph\":\"12\",\"pl\":\"9\",\"pc\":\"11\",\"sv\":3}]")
            << 60 << false << 1 << QList<double>{none, 12, 9, 11} << qint64(0) << 9.0;
    // An empty minute, a bare minus sign and an element that is no object are each passed over
    // without stopping the load, so the good row after them still makes its bar.
    QTest::newRow("a minute that is no number")
            << QByteArray("[{\"m\":\"\",\"sv\":\"4\"},{\"m\":\"-\"},[1]," + minuteRow(T0, "10", "12", "9", "11", 1).toLatin1() + "]")
            << 60 << false << 1 << QList<double>{10, 12, 9, 11} << qint64(1) << 9.0;
    // Missing prices stay missing: the low does not drop to 0.
    QTest::newRow("missing prices")
            << ('[' + minuteRow(T0, "", "12", "", "", 1) + ']').toLatin1() << 60 << false << 1
            << QList<double>{none, 12, none, none} << qint64(1) << none;
}

void TstChartBars::smallChartHistory()
{
    QFETCH(QByteArray, json);
    QFETCH(int, timeFrame);
    QFETCH(bool, split);
    QFETCH(int, bars);
    QFETCH(QList<double>, ohlc);
    QFETCH(qint64, volume);
    QFETCH(double, lowestLow);
    SymbolInfoItem sym;
    sym.id = 7;
    if (split) {
        SplitItem s;
        // The split lies ten days after the loaded day, so the bars come from before it and have
        // to be adjusted.
        s.date = T0.date().addDays(10);
        s.kind = 1;
        s.coeff = 2;
        sym.splits.append(s);
    }
    TradingDataContainer data;
    data.loadBars(json, T0.date(), timeFrame, &sym, 0);
    QCOMPARE(data.count(), bars);
    // Missing prices are NaN on both sides and must count as equal, which == alone would refuse.
    // Other values are compared exactly.
    const auto same = [](double a, double b) { return (std::isnan(a) && std::isnan(b)) || a == b; };
    QVERIFY2(same(data.lowestLow, lowestLow), qPrintable(QString::number(data.lowestLow)));
    // Without bars there is no first one to look at, and first() on an empty list is not allowed.
    if (bars == 0)
        return;
    const TradingDataItem &b = data.bars.first();
    QCOMPARE(b.time, T0);
    QCOMPARE(b.label, QStringLiteral("10:00"));
    const QList<double> got{b.open, b.high, b.low, b.close};
    for (int i = 0; i < 4; ++i)
        QVERIFY2(same(got.at(i), ohlc.at(i)), qPrintable(QStringLiteral("%1: %2").arg(i).arg(got.at(i))));
    QCOMPARE(b.volume, volume);
    // Holds in the five-bar row too, because all its bars have the same volume.
    QCOMPARE(data.maxVolume, volume);
    // The history rows carry no open interest, so the bar must keep its mark for not known.
    QCOMPARE(b.openInterest, qint64(-1));
}

// The loader adds: the same day twice doubles the volumes.
void TstChartBars::smallChartHistoryAccumulates()
{
    TradingDataContainer data;
    const QByteArray json = ('[' + minuteRow(T0, "10", "12", "9", "11", 7) + ']').toLatin1();
    data.loadBars(json, T0.date(), 60, nullptr, 0);
    data.loadBars(json, T0.date(), 60, nullptr, 0);
    QCOMPARE(data.count(), 1);
    QCOMPARE(data.bars.first().volume, qint64(14));
    QCOMPARE(data.bars.first().deltaTick, qint64(2));
    QCOMPARE(data.bars.first().deltaAggr, qint64(-2));
    // The maximum is kept as a size, so a delta of -2 is stored as 2.
    QCOMPARE(data.maxDeltaAggressor, qint64(2));
    data.reset();
    QVERIFY(data.isEmpty());
    QCOMPARE(data.maxVolume, qint64(0));
    QVERIFY(std::isnan(data.highestHigh));
}

void TstChartBars::smallChartTrades_data()
{
    QTest::addColumn<double>("tick");
    QTest::addColumn<double>("price");
    QTest::addColumn<double>("stored");
    // 100.13 is 400.52 ticks of 0.25 and goes up to 401, or 100.25; 100.12 is 400.48 ticks and
    // goes down to 400, or 100.
    QTest::newRow("up to the quarter") << 0.25 << 100.13 << 100.25;
    QTest::newRow("down to the quarter") << 0.25 << 100.12 << 100.0;
    QTest::newRow("tick 0 keeps the price") << 0.0 << 100.13 << 100.13;
}

void TstChartBars::smallChartTrades()
{
    QFETCH(double, tick);
    QFETCH(double, price);
    QFETCH(double, stored);
    TradingDataContainer data;
    TradeInfo t;
    t.time = T0.addSecs(5);
    t.price = price;
    t.volume = 4;
    t.tickSide = 1;
    t.aggressorSide = -1;
    // The call returns the index of the bar that took the trade, 0 for the first one.
    QCOMPARE(data.addTrade(t, 60, nullptr, tick), qint64(0));
    const TradingDataItem &b = data.bars.first();
    QCOMPARE(b.time, T0);
    QCOMPARE(b.open, stored);
    QCOMPARE(b.close, stored);
    QCOMPARE(b.high, stored);
    QCOMPARE(b.low, stored);
    // The bar starts at 10:00:00 but its open keeps the trade's own time, five seconds later.
    QCOMPARE(b.openTime, t.time);
    // A side of 1 or -1 gives the trade's volume its sign, so the same 4 counts as bought by tick
    // and sold by aggressor.
    QCOMPARE(b.deltaTick, qint64(4));
    QCOMPARE(b.deltaAggr, qint64(-4));
}

// A trade between two bars gets a bar of its own between them; one older than the last
// bar sets the close of its own bar.
void TstChartBars::smallChartTradeBetweenBars()
{
    TradingDataContainer data;
    TradeInfo t;
    t.volume = 1;
    for (int minute : {0, 2}) {
        t.time = T0.addSecs(60 * minute);
        t.price = 100 + minute;
        data.addTrade(t, 60, nullptr, 0);
    }
    // 10:01:30 belongs to minute 10:01, which has no bar yet, so one is inserted at index 1 and
    // the bar of 10:02 moves to index 2.
    t.time = T0.addSecs(60 + 30);
    t.price = 99;
    QCOMPARE(data.addTrade(t, 60, nullptr, 0), qint64(1));
    QCOMPARE(data.count(), 3);
    QCOMPARE(data.bars.at(1).time, T0.addSecs(60));
    QCOMPARE(data.bars.at(1).close, 99.0);
    // The late trade must leave the newest bar's close at 102, since 99 was traded before it.
    QCOMPARE(data.bars.at(2).close, 102.0);
    QCOMPARE(data.lowestLow, 99.0);
    QCOMPARE(data.highestHigh, 102.0);
    // The minute now has its bar, so the second request returns the same index and adds nothing.
    QCOMPARE(data.findOrInsertBar(T0.addSecs(60)), qint64(1));
    QCOMPARE(data.count(), 3);
}

// One-second items: bucketed into the frame's bars (60 included), hidden-only items and
// items past the count left out, open from the first item and close from the last.
void TstChartBars::smallChartTicks()
{
    const auto tick = [](int sec, double price, qint64 volume, int hidden = 0) {
        Tick1secItem t;
        t.time = T0.addSecs(sec);
        t.price = price;
        t.volume = volume;
        t.deltaTick = volume;
        t.deltaAggr = -volume;
        t.hidden = hidden;
        return t;
    };
    // The hidden item at 80 s has price 90 and volume 50, and the last one price 80, so taking
    // either by mistake would show at once in the low.
    const QList<Tick1secItem> ticks{tick(10, 100.1, 2), tick(70, 101.2, 3), tick(80, 90, 50, 1),
                                    tick(130, 99.4, 1), tick(400, 102, 4), tick(410, 80, 9)};
    TradingDataContainer data;
    // A count of 5 cuts off the item at 410 s. With a tick of 0.5, the prices 100.1, 101.2 and
    // 99.4 become 100, 101 and 99.5.
    data.addTicks(ticks, 5, 300, nullptr, 0.5);
    QCOMPARE(data.count(), 2);
    const TradingDataItem &b = data.bars.first();
    QCOMPARE(b.time, T0);
    QCOMPARE(b.open, 100.0);
    QCOMPARE(b.openTime, T0.addSecs(10));
    QCOMPARE(b.high, 101.0);
    QCOMPARE(b.low, 99.5);
    QCOMPARE(b.close, 99.5);
    QCOMPARE(b.closeTime, T0.addSecs(130));
    // 2 + 3 + 1 from the items at 10, 70 and 130 s; the hidden 50 is not in it.
    QCOMPARE(b.volume, qint64(6));
    QCOMPARE(b.deltaAggr, qint64(-6));
    QCOMPARE(data.bars.at(1).time, T0.addSecs(300));
    QCOMPARE(data.bars.at(1).volume, qint64(4));
    QCOMPARE(data.lowestLow, 99.5);
    QCOMPARE(data.highestHigh, 102.0);
    QCOMPARE(data.maxDeltaTick, qint64(6));

    TradingDataContainer minutes;
    minutes.addTicks(ticks, ticks.size(), 60, nullptr, 0);
    // The five visible items fall in the minutes 10:00, 10:01, 10:02 and 10:06, and the empty
    // minutes between get no bar. Both 400 s and 410 s lie in 10:06, so its close is the later
    // price, 80.
    QCOMPARE(minutes.count(), 4);
    QCOMPARE(minutes.bars.at(3).close, 80.0);
}

void TstChartBars::smallChartHints()
{
    // Declared before the container that gets a pointer to it, so it is destroyed after it.
    SymbolInfoItem sym;
    sym.id = 7;
    TradingDataContainer data;
    data.instrument = &sym;
    data.findOrInsertBar(T0);
    QList<ItemText> out;
    data.itemText(0, out);
    // A bar without volume gives no text at all, not a line with zeros.
    QVERIFY(out.isEmpty());
    data.bars[0].volume = 5;
    data.bars[0].deltaAggr = -3;
    data.bars[0].deltaTick = 2;
    data.itemText(0, out);
    QCOMPARE(out.size(), 2);
    QCOMPARE(out.at(0).text, TnData::volumeToStrStatic(5, &sym));
    QCOMPARE(out.at(0).color, QColor(Qt::blue));
    // With the delta type left at its default the aggressor delta is shown: -3, in red.
    QCOMPARE(out.at(1).text, TnData::volumeToStrStatic(-3, &sym));
    QCOMPARE(out.at(1).color, QColor(QStringLiteral("red")));
    out.clear();
    // Type 1 switches to the tick delta, which is 2 here, and the colour follows its sign.
    data.deltaType = 1;
    data.itemText(0, out);
    QCOMPARE(out.at(1).color, QColor(QStringLiteral("green")));
    out.clear();
    // There is one bar, so index 1 lies past the end and must yield nothing.
    data.itemText(1, out);
    QVERIFY(out.isEmpty());
}

// Ticks whose numbers reach the ends of the range: the point's sums and its price's hold the
// range's end, and a size at the lowest value counts as the largest.
void TstChartBars::lineTickAtTheRangeEnds_data()
{
    QTest::addColumn<PointTicks>("ticks");
    QTest::addColumn<Fields>("fields");
    constexpr qint64 top = std::numeric_limits<qint64>::max();
    constexpr qint64 bottom = std::numeric_limits<qint64>::min();
    // top + top would overflow, which is undefined for signed integers, so the sum stops at top.
    // The trade count is not affected and reaches 2.
    QTest::newRow("buys at one price held at the top")
            << PointTicks{{10, top, top, top, 0, 0}, {10, top, top, top, 0, 0}}
            << Fields{{"volume", top}, {"deltaTick", top}, {"deltaAggr", top}, {"trades", 2},
                      {"price volume", top}, {"price deltaTick", top}, {"price maxTrade", top},
                      {"maxTick", top}, {"chart deltaTick", top}};
    // The sum of two -top stops at bottom, which is -top - 1. The chart's maximum is a size, and
    // since bottom has no positive counterpart in 64 bits it is held at top.
    QTest::newRow("sells at one price held at the bottom")
            << PointTicks{{10, 1, -top, -top, 0, 0}, {10, 1, -top, -top, 0, 0}}
            << Fields{{"deltaTick", bottom}, {"price deltaTick", bottom}, {"maxTick", -top},
                      {"chart deltaTick", top}};
    // Negating bottom overflows, so a plain absolute value can't rank it. It must still beat -5
    // and keep its exact value in the point, while the chart shows top.
    QTest::newRow("a sell of the lowest size is the largest")
            << PointTicks{{10, 1, -5, -5, 0, 0}, {10.5, 1, bottom, bottom, 0, 0}}
            << Fields{{"maxTick", bottom}, {"maxTrade", bottom}, {"deltaTick", bottom},
                      {"chart maxTick", top}, {"chart maxTrade", top},
                      {"chart deltaTick", top}};
    // Both ticks share price 10, so this covers the comparison made when a tick is merged into an
    // existing price.
    QTest::newRow("the lowest largest trade merged into a price")
            << PointTicks{{10, 1, -5, -5, 0, 0}, {10, 1, -1, bottom, 0, 0}}
            << Fields{{"price maxTrade", bottom}, {"maxTrade", bottom}};
    QTest::newRow("hidden volumes held at the top")
            << PointTicks{{10, 0, 0, 0, top, 1}, {10, 0, 0, 0, top, 1}}
            << Fields{{"hiddenVolume", top}, {"volume", 0}};
}

void TstChartBars::lineTickAtTheRangeEnds()
{
    QFETCH(PointTicks, ticks);
    QFETCH(Fields, fields);
    ClusterChart chart;
    LineTickItem point;
    point.time = T0;
    // The first tick seeds the range, so a row needs at least one tick.
    point.high = point.low = ticks.constFirst().price;
    for (const PointTick &p : qAsConst(ticks)) {
        Tick1secItem t;
        t.time = T0;
        t.price = p.price;
        t.volume = p.volume;
        t.trades = 1;
        t.deltaTick = t.deltaAggr = p.delta;
        t.maxTrade = p.maxTrade;
        t.hiddenVolume = p.hiddenVolume;
        t.hidden = p.hidden;
        point.addTick(t);
    }
    chart.lineTicks.append(point);
    // This call brings the point's values into the chart's maxima, so it has to come after the
    // point is complete and before the fields are read.
    chart.updateLineTickLabel(0);
    for (const auto &f : qAsConst(fields)) {
        const qint64 got = pointField(chart, f.first);
        // The message names the field, because one row checks several and the test stops at the
        // first that differs.
        QVERIFY2(got == f.second,
                 qPrintable(QStringLiteral("%1: %2, not %3").arg(f.first).arg(got).arg(f.second)));
    }
}

// Runs with a core application and no GUI, so tests added here can't rely on windows or fonts.
QTEST_GUILESS_MAIN(TstChartBars)
#include "tst_chartbars.moc"
