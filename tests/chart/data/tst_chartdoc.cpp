// The chart document: time lookup and ranges of the container, item access by chart type,
// reset, bar placement, per-bar statistics, the second symbol, combo rows and the
// chart's order and deal lists.
#include "chart/data/barbuilders.h"
#include "chart/data/clusterchart.h"
#include "market/symbolinfoitem.h"
#include "hub/tndata.h"
#include "stream/tradeinfo.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QLocale>
#include <QStandardPaths>
#include <QSignalSpy>
#include <QTest>

#include <cmath>
#include <limits>

namespace {

// Times are in UTC, so no daylight saving change can move a bar boundary. The day comes last
// because nearly every case stays on the default day; barStats passes another one to cross
// midnight.
QDateTime at(int h, int m, int s = 0, const QDate &d = QDate(2026, 12, 15))
{
    return QDateTime(d, QTime(h, m, s), Qt::UTC);
}

// Opens the bar at its low and closes it at its high, so a rising bar needs just two numbers. It
// writes prices only: chart-wide values such as chartHigh need a separate call of updateBarStats.
void addBar(ClusterChart &c, const QDateTime &t, double low, double high)
{
    // The index must come from the call, because a bar with an earlier time is inserted before the
    // existing ones and is then not the last.
    const qint64 i = c.findOrAddBar(t);
    ClusterChartItem &b = c.bars[i];
    b.low = low;
    b.high = high;
    b.open = low;
    b.close = high;
}

} // namespace

// Each test builds its own charts on the stack and leaves nothing in them for the next one. Qt
// Test calls a function ending in _data first and then runs its partner once per row, fetching the
// columns by name and type.
class tst_ChartDoc : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before all tests. Test mode points the QStandardPaths locations at separate test
    // directories, so settings looked up there are not the user's own.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void indexForTime_data();
    void indexForTime();
    void ranges();
    void countFollowsChartType();
    void resetClearsDataKeepsSettings();
    void barPlacement();
    void barStats();
    void signedMaxima_data();
    void signedMaxima();
    void levelAverage_data();
    void levelAverage();
    void labels_data();
    void labels();
    void insertedBarKeepsSecondSymbolAligned();
    void secondSymbolTicksAndDelta();
    void profileAndComboFlags_data();
    void profileAndComboFlags();
    void tpoLetters_data();
    void tpoLetters();
    void itemTexts();
    void resetClearsTheListedState();
    void comboRowTexts_data();
    void comboRowTexts();
    void comboListModel();
    void ordersAndDeals();
    void twentyTradesPerChartType_data();
    void twentyTradesPerChartType();
};

// Negative results are codes, not positions: -1 for a chart that is empty or loading, -2 for a
// time before the first bar, -3 for a time past the end.
void tst_ChartDoc::indexForTime_data()
{
    QTest::addColumn<QDateTime>("time");
    QTest::addColumn<bool>("future");
    QTest::addColumn<qint64>("index");

    // Bars at 9:58, 9:59 and 10:00 of a 60 s chart.
    QTest::newRow("before the first") << at(9, 57, 59) << false << qint64(-2);
    QTest::newRow("the first exactly") << at(9, 58) << false << qint64(0);
    QTest::newRow("inside the first") << at(9, 58, 30) << false << qint64(0);
    QTest::newRow("inside the last") << at(10, 0, 59) << false << qint64(2);
    // A bar's period excludes its end: 10:00:59 still belongs to bar 2, while 10:01:00 is already
    // outside and, with no future range, gives -3.
    QTest::newRow("after the last") << at(10, 1) << false << qint64(-3);
    QTest::newRow("future end time") << at(10, 1) << true << qint64(3);
    // Future positions count on from the last bar. 10:02:30 is 150 s or 2.5 bars after the start
    // of bar 2, and the result is 2 + 3 = 5, so the started bar counts in full.
    QTest::newRow("two bars into the future") << at(10, 2, 30) << true << qint64(5);
    QTest::newRow("past the future end") << at(10, 10) << true << qint64(-3);
}

void tst_ChartDoc::indexForTime()
{
    QFETCH(QDateTime, time);
    QFETCH(bool, future);
    QFETCH(qint64, index);

    // No time frame is set here, so the rows rely on the default of 60 s.
    ClusterChart c;
    // Without bars every row gives -1, whatever its time is.
    QCOMPARE(c.indexForTime(time), qint64(-1));
    addBar(c, at(9, 58), 1, 2);
    addBar(c, at(9, 59), 1, 2);
    addBar(c, at(10, 0), 1, 2);
    if (future)
        c.futureEndTime = at(10, 5);
    QCOMPARE(c.indexForTime(time), index);
    // While loading, the answer is -1 again although the three bars are still there, so callers
    // get no position from half-loaded data.
    c.loading = 1;
    QCOMPARE(c.indexForTime(time), qint64(-1));
}

void tst_ChartDoc::ranges()
{
    ClusterChart c;
    // Starts as true so that the check below proves the call wrote false, and did not merely leave
    // the flag alone.
    bool found = true;
    QCOMPARE(c.keyRange(found), QCPRange(0, 0));
    QVERIFY(!found);
    c.visibleValueRange(found, QCPRange(0, 0));
    QVERIFY(!found);

    addBar(c, at(10, 0), 10, 12);
    addBar(c, at(10, 1), 8, 11);
    addBar(c, at(10, 2), 11, 15);
    addBar(c, at(10, 3), 1, 2);
    // Bar 3 now has a high of 2 but no low. It still takes part in the key range below, which
    // depends on positions and not on prices.
    c.bars[3].low = std::nan("");
    QCOMPARE(c.keyRange(found), QCPRange(0, 3));
    QVERIFY(found);
    // (0, 0) means no visible range: every valid item counts; a NaN side adds nothing.
    QCOMPARE(c.visibleValueRange(found, QCPRange(0, 0)), QCPRange(8, 15));
    QVERIFY(found);
    // Keys are bar indexes, so only bar 1 lies between 0.5 and 1.2. Had bar 0 been counted, the
    // upper end would be 12 instead of 11.
    QCOMPARE(c.visibleValueRange(found, QCPRange(0.5, 1.2)), QCPRange(8, 11));
    // Only bar 3 is in view. Its high sets the upper end to 2, the lower end stays at 0, and found
    // is false because one side is missing; callers must check the flag before using such a range.
    QCOMPARE(c.visibleValueRange(found, QCPRange(2.5, 3)), QCPRange(0, 2));
    QVERIFY(!found);
    c.loading = 1;
    c.keyRange(found);
    QVERIFY(!found);
}

// The three containers get different sizes, 1, 3 and 5, so each count tells which of them the
// chart reads.
void tst_ChartDoc::countFollowsChartType()
{
    ClusterChart c;
    addBar(c, at(10, 0), 1, 2);
    c.ticks.resize(3);
    c.lineTicks.resize(5);
    QCOMPARE(c.count(), 1);
    c.chartType = 8;
    QCOMPARE(c.count(), 1);
    c.chartType = 7;
    QCOMPARE(c.count(), 3);
    // Compares addresses: item() has to hand out the stored element itself, not a copy.
    QCOMPARE(c.item(2), static_cast<ChartDataItem *>(&c.ticks[2]));
    // For chart type 7 a line time other than 0 switches from the ticks to the line ticks.
    c.lineTime = 1;
    QCOMPARE(c.count(), 5);
    QCOMPARE(c.item(4), static_cast<ChartDataItem *>(&c.lineTicks[4]));
    // The bar and the three ticks still exist, yet the chart counts as empty, because emptiness
    // and the last valid index follow the container in use.
    c.lineTicks.clear();
    QVERIFY(c.isEmpty());
    QCOMPARE(c.lastValidIndex(), -1);
}

void tst_ChartDoc::resetClearsDataKeepsSettings()
{
    ClusterChart c;
    // These defaults are checked on a fresh chart, before anything is set.
    QCOMPARE(c.comboTf, 86460);
    QCOMPARE(c.classicTf, 3600);
    QCOMPARE(c.tfBox1, 60);
    QCOMPARE(c.deltaType, 2);
    QCOMPARE(c.clusterType2, 1);
    c.timeFrame = 300;
    c.chartType = 0;
    addBar(c, at(10, 0), 1, 2);
    // Brings the bar's prices into the chart's extremes, so that the NaN expected in chartHigh
    // after the reset is the result of clearing.
    c.updateBarStats(0);
    c.secondBars.resize(1);
    // Two entries are pushed so that both the list and its position have moved before the reset;
    // afterwards the position must be -1, before the first entry.
    c.undoStack.push(LineItem{}, UkAdded);
    LineItem l;
    l.uuid = QUuid::createUuid();
    c.undoStack.push(l, UkAdded);
    c.lineAreas.insert(l.uuid, {1, QRect(0, 0, 2, 2)});
    c.userLineLabels.insert(l.uuid, UserLineLabel());
    c.scrollPending = 1;
    c.barCompletePercent = 40;
    c.refPrice = 5;
    c.chart2TimeShift = 60;
    c.reset();
    QCOMPARE(c.count(), 0);
    // Price extremes are cleared to NaN, since 0 could be taken for a price, whereas the volume
    // maxima go back to 0.
    QVERIFY(std::isnan(c.chartHigh));
    QCOMPARE(c.clusterMax.volume, 0);
    QCOMPARE(c.vertHistMax.volume, 0);
    QVERIFY(c.secondBars.isEmpty());
    QCOMPARE(c.undoStack.entries.size(), 0);
    QCOMPARE(c.undoStack.position, -1);
    QVERIFY(c.lineAreas.isEmpty());
    QVERIFY(c.userLineLabels.isEmpty());
    QCOMPARE(c.scrollPending, 0);
    QCOMPARE(c.barCompletePercent, -1);
    QVERIFY(std::isnan(c.refPrice));
    QCOMPARE(c.chart2TimeShift, 0);
    QCOMPARE(c.sessionStartBar, -1);
    // From here on come settings, which survive: the time frame set above, a default box frame and
    // the configured histogram rows.
    QCOMPARE(c.timeFrame, 300);
    QCOMPARE(c.tfBox1, 60);
    QVERIFY(!c.vhist2.rows.isEmpty());
}

void tst_ChartDoc::barPlacement()
{
    ClusterChart c;
    QCOMPARE(c.findOrAddBar(at(10, 0)), 0);
    QCOMPARE(c.findOrAddBar(at(10, 2)), 1);
    // 10:01 falls between the two bars, so it is inserted at 1 and moves 10:02 to 2. The repeated
    // call finds it there and adds nothing, which leaves three bars.
    QCOMPARE(c.findOrAddBar(at(10, 1)), 1);
    QCOMPARE(c.findOrAddBar(at(10, 1)), 1);
    QCOMPARE(c.bars.size(), 3);
    // An earlier bar goes to the front and shifts all others by one, so indexes taken before an
    // insertion are no longer valid. The order is now 9:00, 10:00, 10:01, 10:02.
    QCOMPARE(c.findOrAddBar(at(9, 0)), 0);
    // No bar starts at or after 11:00, which is reported as -1 and not as the bar count.
    QCOMPARE(c.lowerBoundBar(at(11, 0)), -1);
    // This lookup wants the exact start time: 10:01:30 lies within the 10:01 bar but gives -1,
    // unlike indexForTime, which accepts times inside a bar.
    QCOMPARE(c.barIndexForTime(at(10, 1, 30)), -1);
    QCOMPARE(c.barIndexForTime(at(10, 2)), 3);

    QCOMPARE(c.findOrAddPeriodProfile(at(10, 0), 2), 0);
    QCOMPARE(c.findOrAddPeriodProfile(at(9, 0), 0), 0);
    // The 10:00 profile exists already, moved to 1 by the 9:00 one. It is found by its time and
    // keeps first bar 2; the 3 passed here is ignored.
    QCOMPARE(c.findOrAddPeriodProfile(at(10, 0), 3), 1);
    QCOMPARE(c.periodProfiles.at(1).firstBar, 2);
}

// The chart's maxima of signed bar values keep their sizes; the lowest value counts as the
// highest.
void tst_ChartDoc::signedMaxima_data()
{
    QTest::addColumn<qint64>("kept");
    QTest::addColumn<qint64>("value");
    QTest::addColumn<qint64>("size");
    // The lowest value is special because its size, 2^63, is one more than the largest qint64.
    // Negating it would overflow, so the highest value stands in for its size.
    constexpr qint64 lo = std::numeric_limits<qint64>::min();
    constexpr qint64 hi = std::numeric_limits<qint64>::max();
    QTest::newRow("positive above") << qint64(3) << qint64(5) << qint64(5);
    QTest::newRow("positive below") << qint64(5) << qint64(3) << qint64(5);
    QTest::newRow("negative above") << qint64(6) << qint64(-7) << qint64(7);
    QTest::newRow("negative at") << qint64(7) << qint64(-7) << qint64(7);
    QTest::newRow("negative below") << qint64(8) << qint64(-7) << qint64(8);
    QTest::newRow("zero") << qint64(0) << qint64(0) << qint64(0);
    QTest::newRow("lowest value") << qint64(5) << lo << hi;
    QTest::newRow("lowest value, highest kept") << hi << lo << hi;
    // The neighbouring case: the size of this value is exactly the highest qint64 and needs no
    // cap.
    QTest::newRow("one above the lowest") << qint64(5) << lo + 1 << hi;
}

// The expected size is the larger of the kept maximum and the value without its sign. With 6 kept
// and -7 added it is 7, with 8 kept it stays 8.
void tst_ChartDoc::signedMaxima()
{
    QFETCH(qint64, kept);
    QFETCH(qint64, value);
    QFETCH(qint64, size);
    ClusterChart c;
    ClusterChartItem bar;
    bar.deltaTick = value;
    bar.maxTick = value;
    c.vertHistMax.deltaTick = kept;
    c.vertHistMax.maxTick = kept;
    c.clusterMax.maxTick = kept;
    // First the two accumulate functions are called directly on a loose bar that belongs to no
    // chart.
    c.accumulateVertHistMax(bar, c.vertHistMax);
    c.accumulateClusterMax(bar, c.clusterMax);
    QCOMPARE(c.vertHistMax.deltaTick, size);
    QCOMPARE(c.vertHistMax.maxTick, size);
    QCOMPARE(c.clusterMax.maxTick, size);

    // The same sizes from a bar's statistics, the day's and all delta sums with them.
    ClusterChart d;
    addBar(d, at(10, 0), 1, 2);
    ClusterChartItem &b = d.bars[0];
    // On a chart with one bar, the day's and the overall delta sums equal the bar's own delta, so
    // one expected size holds for all of them.
    b.deltaTick = b.deltaAggr = b.maxTick = b.maxTrade = value;
    // The percentage has only 32 bits, so the value is clamped first; the lowest qint64 becomes
    // INT_MIN, which keeps the overflow case alive in the narrower type.
    const qint32 pct = qint32(qBound(qint64(INT_MIN), value, qint64(INT_MAX)));
    b.deltaPercentTick = pct;
    // Pointers to the maxima let one loop preset them and another check them after a single
    // updateBarStats.
    qint64 *kept64[] = {&d.vertHistMax.deltaTick,        &d.vertHistMax.deltaAggr,
                        &d.vertHistMax.maxTick,          &d.vertHistMax.maxTrade,
                        &d.vertHistMax.dayCumDeltaTick,  &d.vertHistMax.dayCumDeltaAggr,
                        &d.vertHistMax.allCumDeltaTick,  &d.vertHistMax.allCumDeltaAggr,
                        &d.clusterMax.maxTick};
    for (qint64 *k : kept64)
        *k = kept;
    const qint32 kept32 = qint32(qMin<qint64>(kept, INT_MAX));
    d.vertHistMax.deltaPercentTick = kept32;
    d.updateBarStats(0);
    for (qint64 *k : kept64)
        QCOMPARE(*k, size);
    // qAbs(INT_MIN) would overflow, so that case is written out as INT_MAX. With 5 kept and the
    // lowest value, pct is INT_MIN and INT_MAX is expected.
    QCOMPARE(d.vertHistMax.deltaPercentTick, qMax(kept32, pct == INT_MIN ? INT_MAX : qAbs(pct)));
}

// A bar's average level volume, volume / range, as its trades and other bars' change it.
void tst_ChartDoc::levelAverage_data()
{
    // Per step: the bar, its volume and its range in ticks.
    QTest::addColumn<QList<int>>("barOf");
    QTest::addColumn<QList<qint64>>("volumes");
    QTest::addColumn<QList<int>>("ranges");
    // This is 2^32 + 1; cut to 32 bits it would be 1, so a calculation that loses the upper half
    // gives 0 per level instead of 1431655765.
    const qint64 big = qint64(UINT_MAX) + 2;
    // The averages are 2, 2, 2, 2, 3, 3: the remainder grows from 0 to 4 before 15 completes the
    // next whole unit per level.
    QTest::newRow("growing by less than a level")
            << QList<int>{0, 0, 0, 0, 0, 0} << QList<qint64>{10, 11, 13, 14, 15, 19}
            << QList<int>{5, 5, 5, 5, 5, 5};
    QTest::newRow("growing by a level and more")
            << QList<int>{0, 0, 0, 0} << QList<qint64>{10, 15, 40, 44}
            << QList<int>{5, 5, 5, 5};
    // The averages are 4, 4, 2, 2. The bar's own value follows the volume down, while the chart's
    // maximum stays at 4.
    QTest::newRow("unchanged, then falling back")
            << QList<int>{0, 0, 0, 0} << QList<qint64>{23, 23, 12, 13}
            << QList<int>{5, 5, 5, 5};
    // The averages are 4, 5, 5, 3, 6, so a changed range must count even when the volume grows by
    // just 1.
    QTest::newRow("the range widens and narrows")
            << QList<int>{0, 0, 0, 0, 0} << QList<qint64>{20, 21, 22, 23, 24}
            << QList<int>{5, 4, 4, 6, 4};
    // Bar 1 stays at 2 and bar 0 at 1 although the updates alternate; a result held for one bar
    // must not show up in the other.
    QTest::newRow("two bars in turn")
            << QList<int>{1, 0, 1, 0, 1, 0} << QList<qint64>{10, 7, 11, 8, 14, 9}
            << QList<int>{5, 5, 5, 5, 5, 5};
    // A range of 0 or below gives an average of 0 instead of a division, and the last step returns
    // to 13 / 5 = 2.
    QTest::newRow("no range")
            << QList<int>{0, 0, 0, 0} << QList<qint64>{10, 11, 12, 13}
            << QList<int>{5, 0, -1, 5};
    QTest::newRow("past 32 bits and back")
            << QList<int>{0, 0, 0, 0} << QList<qint64>{big, big + 1, 7, 8}
            << QList<int>{3, 3, 3, 3};
    // Integer division cuts toward zero: -7 / 2 is -3, not -4. The averages are -3, -3, 0, 1.
    QTest::newRow("a negative volume")
            << QList<int>{0, 0, 0, 0} << QList<qint64>{-7, -6, 1, 2}
            << QList<int>{2, 2, 2, 2};
    QTest::newRow("one level")
            << QList<int>{0, 0, 0} << QList<qint64>{0, 1, 2} << QList<int>{1, 1, 1};
}

// All steps of a row run on the same chart, so every result also depends on what earlier updates
// left behind.
void tst_ChartDoc::levelAverage()
{
    QFETCH(QList<int>, barOf);
    QFETCH(QList<qint64>, volumes);
    QFETCH(QList<int>, ranges);
    ClusterChart c;
    addBar(c, at(10, 0), 1, 2);
    addBar(c, at(10, 1), 1, 2);
    // Starting at 0 means a negative average never becomes the maximum; unlike the signed maxima,
    // this one does not count sizes.
    qint64 largest = 0;
    for (int k = 0; k < barOf.size(); ++k) {
        ClusterChartItem &b = c.bars[barOf.at(k)];
        b.volume = volumes.at(k);
        b.rangeTicks = ranges.at(k);
        c.updateBarStats(barOf.at(k));
        const qint64 want = ranges.at(k) > 0 ? volumes.at(k) / ranges.at(k) : 0;
        largest = qMax(largest, want);
        QCOMPARE(c.bars.at(barOf.at(k)).avgLevelVolume, want);
        QCOMPARE(c.vertHistMax.avgLevelVolume, largest);
    }
}

void tst_ChartDoc::barStats()
{
    SymbolInfoItem sym;
    sym.md = 0.25;
    ClusterChart c;
    c.instrument = &sym;
    c.priceStep = 0.25;
    // The first bar is on the day before and the other two follow midnight, which puts a session
    // change between bars 0 and 1.
    addBar(c, at(23, 59, 0, QDate(2026, 12, 14)), 10, 11);
    addBar(c, at(0, 0), 10, 11);
    addBar(c, at(0, 1), 10, 10.5);
    // The bars are updated in time order because each cumulative value builds on the bar before
    // it.
    for (int i = 0; i < 3; ++i) {
        c.bars[i].volume = 14;
        c.bars[i].rangeTicks = 5;
        c.bars[i].deltaAggr = 3;
        c.bars[i].deltaTick = -1;
        c.updateBarStats(i);
    }
    QCOMPARE(c.bars.at(0).avgLevelVolume, 2);
    // A new session day does not carry the day delta; the all delta carries on.
    QCOMPARE(c.bars.at(1).dayCumDeltaAggr, 3);
    QCOMPARE(c.bars.at(1).allCumDeltaAggr, 6);
    QCOMPARE(c.bars.at(2).dayCumDeltaAggr, 6);
    QCOMPARE(c.bars.at(2).allCumDeltaTick, -3);
    QCOMPARE(c.chartLow, 10.0);
    QCOMPARE(c.chartHigh, 11.0);
    QCOMPARE(c.vertHistMax.allCumDeltaAggr, 9);
    // Weis wave: closes 11, 11, 10.5.
    QCOMPARE(c.bars.at(0).weisVolume, 14);
    QCOMPARE(c.bars.at(1).weisVolume, 28);
    // An equal close continues the wave, so bar 1 has 14 + 14 = 28. The lower close of bar 2 turns
    // the direction and starts again with its own 14.
    QCOMPARE(c.bars.at(2).weisDirection, -1);
    QCOMPARE(c.bars.at(2).weisVolume, 14);
    // The result is 100 although the largest bar volume here is 14, so this scale does not come
    // from the volumes.
    QCOMPARE(c.clusterMaxValue(2, c.clusterMax), 100);
}

void tst_ChartDoc::labels_data()
{
    QTest::addColumn<int>("chartType");
    QTest::addColumn<int>("tf");
    QTest::addColumn<QString>("label");

    // The expected day label is the system's short date without the year, so the row holds on
    // machines with different regional settings; dd.MM.yyyy becomes dd.MM.
    QString day = QLocale::system().dateFormat(QLocale::ShortFormat);
    // The four-digit forms must come before the two-digit ones: removing .yy from .yyyy first
    // would leave a stray yy behind.
    for (const char *y : {".yyyy", ".yy", "/yyyy", "/yy", " yyyy", " yy"})
        day.remove(QLatin1String(y));
    QTest::newRow("30 s") << 0 << 30 << "10:05:07";
    QTest::newRow("60 s") << 0 << 60 << "10:05";
    QTest::newRow("day") << 0 << 86400 << at(10, 5, 7).toString(day);
    QTest::newRow("EU/US/Asia frame") << 0 << -2 << "10:05:07";
    // The time frame of 0 has no effect here: a range chart shows hours and minutes even though
    // its bars can start at any second.
    QTest::newRow("range chart") << 1 << 0 << "10:05";
}

void tst_ChartDoc::labels()
{
    QFETCH(int, chartType);
    QFETCH(int, tf);
    QFETCH(QString, label);
    ClusterChart c;
    c.chartType = chartType;
    c.timeFrame = tf;
    c.findOrAddBar(at(10, 5, 7));
    c.updateBarLabel(0);
    QCOMPARE(c.bars.at(0).label, label);
}

void tst_ChartDoc::insertedBarKeepsSecondSymbolAligned()
{
    ClusterChart c;
    addBar(c, at(10, 0), 1, 2);
    addBar(c, at(10, 2), 1, 2);
    // Gives the second symbol one entry per bar, which the two assignments below need. The values
    // 50 and 52 then mark which entry belongs to which bar.
    c.alignSecondSymbol();
    c.secondBars[0].open = 50;
    c.secondBars[1].open = 52;
    // A bar placed between two others takes an empty second-symbol entry with it.
    QCOMPARE(c.findOrAddBar(at(10, 1)), 1);
    QCOMPARE(c.secondBars.size(), 3);
    QCOMPARE(c.secondBars.at(0).open, 50.0);
    // The new entry holds NaN rather than a neighbour's price, and the 52 has moved on together
    // with its 10:02 bar.
    QVERIFY(std::isnan(c.secondBars.at(1).open));
    QCOMPARE(c.secondBars.at(2).open, 52.0);
}

void tst_ChartDoc::secondSymbolTicksAndDelta()
{
    SymbolInfoItem sym;
    sym.md = 0.25;
    ClusterChart c;
    c.instrument = &sym;
    c.priceStep = 0.25;
    c.priceStep2 = 0.5;
    c.chart2Active = 1;
    addBar(c, at(10, 0), 100, 101);
    Tick1secItem t;
    t.time = at(10, 0, 20);
    // Prices of the second symbol are rounded to its own step of 0.5, not the chart's 0.25: 50.2
    // becomes 50.0.
    t.price = 50.2;
    t.volume = 3;
    t.deltaAggr = 3;
    c.addSecondSymbolTick(t);
    QCOMPARE(c.secondBars.size(), 1);
    QCOMPARE(c.secondBars.at(0).open, 50.0);
    QCOMPARE(c.secondBars.at(0).volume, 3);
    // A tick after the last bar's period appends a bar.
    t.time = at(10, 1, 5);
    t.price = 51;
    c.addSecondSymbolTick(t);
    QCOMPARE(c.bars.size(), 2);
    // The new bar exists only because the second symbol traded, so the chart's own symbol has no
    // prices in it yet.
    QVERIFY(std::isnan(c.bars.at(1).high));
    QCOMPARE(c.secondBars.at(1).high, 51.0);
    QCOMPARE(c.secondHigh, 51.0);
    QCOMPARE(c.secondLow, 50.0);

    c.alignSecondSymbol();
    // The reference prices tie the two scales together. They are the opens of bar 0, 100 and 50,
    // not its middle, which is 100.5.
    QCOMPARE(c.refPrice, 100.0);
    QCOMPARE(c.refPrice2, 50.0);
    // Converting to the second scale and back must return the same price.
    QCOMPARE(c.fromSecondScale(c.toSecondScale(100.75)), 100.75);
    // Second mid 50 maps to 100; the bar's mid is 100.5: two ticks below.
    QCOMPARE(c.bars.at(0).chart2Delta, -2);
    // Bar 1 has no price of the chart's own symbol to compare with, so it carries on with the -2
    // of the bar before.
    QCOMPARE(c.bars.at(1).chart2Delta, -2);
    // The maximum keeps the size of the difference without its sign.
    QCOMPARE(c.vertHistMax.chart2Delta, 2);
}

void tst_ChartDoc::profileAndComboFlags_data()
{
    QTest::addColumn<int>("tf");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("type1");
    QTest::addColumn<int>("type2");
    QTest::addColumn<bool>("classic");
    QTest::addColumn<bool>("combo");
    // Kinds: 0 bar, 1 single cluster, 2 double cluster, 4 line; type 8 is the TPO cluster.
    QTest::newRow("day bars never classic") << 86400 << 1 << 8 << 0 << false << false;
    QTest::newRow("session single classic") << 86460 << 1 << 8 << 0 << true << false;
    QTest::newRow("session double, classic left only") << 86460 << 2 << 8 << 0 << false << false;
    QTest::newRow("session double, classic right") << 86460 << 2 << 0 << 8 << true << false;
    QTest::newRow("week single classic") << 604800 << 1 << 8 << 1 << true << false;
    QTest::newRow("hour line: combo") << 3600 << 4 << 0 << 1 << false << true;
    QTest::newRow("one minute bars: combo") << 60 << 0 << 0 << 1 << false << true;
    // The combo rows need bars or a line and a time frame up to one hour; 3600 passes and 3660
    // does not.
    QTest::newRow("3660 s: no combo") << 3660 << 4 << 0 << 1 << false << false;
    QTest::newRow("single cluster: no combo") << 3600 << 1 << 0 << 1 << false << false;
}

void tst_ChartDoc::profileAndComboFlags()
{
    QFETCH(int, tf);
    QFETCH(int, kind);
    QFETCH(int, type1);
    QFETCH(int, type2);
    QFETCH(bool, classic);
    QFETCH(bool, combo);
    ClusterChart c;
    c.timeFrame = tf;
    c.chartKind = kind;
    c.clusterType1 = type1;
    c.clusterType2 = type2;
    c.comboChart = true;
    // Both flags are derived, so they must be updated after the settings they depend on have
    // changed.
    c.updateClassicProfileFlag();
    c.updateComboFlag();
    QCOMPARE(c.classicProfile, classic);
    QCOMPARE(c.comboActive, combo);
    // With the option switched off, the update has to clear a flag that was set before, whatever
    // the other settings are.
    c.comboChart = false;
    c.updateComboFlag();
    QVERIFY(!c.comboActive);
}

void tst_ChartDoc::tpoLetters_data()
{
    QTest::addColumn<bool>("withInstrument");
    QTest::addColumn<int>("classicTf");
    QTest::addColumn<int>("shift");
    QTest::addColumn<int>("period");
    QTest::addColumn<int>("index");
    // -3 + 1 is -2, and adding the 48 letters gives 46.
    QTest::newRow("negative wraps") << true << 1800 << -3 << 1 << 46;
    // A shift of 5 is halved in whole numbers to 2, and period 0 adds nothing.
    QTest::newRow("hour periods halve the shift") << true << 3600 << 5 << 0 << 2;
    // Index 50 is beyond the 48 letters and falls back to 0; it does not wrap to 2 the way
    // negative values do.
    QTest::newRow("past the letters") << true << 1800 << 0 << 50 << 0;
    QTest::newRow("no instrument") << false << 1800 << 4 << 3 << 0;
}

void tst_ChartDoc::tpoLetters()
{
    QFETCH(bool, withInstrument);
    QFETCH(int, classicTf);
    QFETCH(int, shift);
    QFETCH(int, period);
    QFETCH(int, index);
    SymbolInfoItem sym;
    sym.ps = shift;
    ClusterChart c;
    c.classicTf = classicTf;
    QCOMPARE(c.classicSym.letters.size(), 48);
    QCOMPARE(c.classicSym.letters.at(17).symbol, QLatin1Char('a'));
    QCOMPARE(c.classicSym.letters.at(43).symbol, QLatin1Char('R'));
    QCOMPARE(c.tpoLetterIndex(period, withInstrument ? &sym : nullptr), index);
}

void tst_ChartDoc::itemTexts()
{
    SymbolInfoItem sym;
    sym.md = 0.25;
    ClusterChart c;
    c.instrument = &sym;
    c.priceStep = 0.25;
    c.hiddenTicks = true;
    // Switching off the configured rows first makes the number and order of the texts depend only
    // on the three rows set up below.
    for (VertHistItem &r : c.vhist2.rows)
        r.active = false;
    QVERIFY(c.vhist2.rows.size() >= 3);
    VertHistItem &vol = c.vhist2.rows[0];
    vol.active = true;
    vol.isLine = false;
    vol.hType = VertHistTypes::VtVol;
    vol.color = QColor(0x11, 0x22, 0x33);
    VertHistItem &delta = c.vhist2.rows[1];
    delta.active = true;
    delta.twoColour = true;
    delta.hType = VertHistTypes::VtDelta;
    VertHistItem &pct = c.vhist2.rows[2];
    pct.active = true;
    pct.hType = VertHistTypes::VtDeltaPers;
    pct.color = QColor(0x44, 0x55, 0x66);

    addBar(c, at(10, 0), 100, 101);
    c.bars[0].volume = 12;
    c.bars[0].hiddenVolume = 4;
    c.bars[0].deltaAggr = -5;
    // -5 of a volume of 12 is -41.67 percent, stated here as -41.
    c.bars[0].deltaPercentAggr = -41;
    c.updateBarStats(0);
    QList<ItemText> out;
    c.itemText(0, out);
    QCOMPARE(out.size(), 3);
    QCOMPARE(out.at(0).text, QStringLiteral("12 HT 4"));
    QCOMPARE(out.at(0).color, vol.color);
    QCOMPARE(out.at(1).text, QStringLiteral("-5"));
    // A two-coloured row takes its sell colour for a negative value, while the percentage row,
    // also negative, keeps its single colour.
    QCOMPARE(out.at(1).color, delta.colorSell);
    QCOMPARE(out.at(2).text, QStringLiteral("-41"));
    QCOMPARE(out.at(2).color, pct.color);

    // A tick item has no bar: the percentage row shows 0 instead of being skipped.
    c.chartType = 7;
    Tick1secItem t;
    t.time = at(10, 0, 5);
    t.price = 100;
    t.volume = 3;
    c.ticks.append(t);
    c.updateTickLabel(0);
    // Emptied before each call, so the checks see only what that call delivered.
    out.clear();
    c.itemText(0, out);
    QCOMPARE(out.size(), 3);
    QCOMPARE(out.at(2).text, QStringLiteral("0"));
    QCOMPARE(c.ticks.at(0).label, QStringLiteral("10:00:05"));
    out.clear();
    // The chart holds a single tick, so index 1 is out of range and must yield no texts.
    c.itemText(1, out);
    QVERIFY(out.isEmpty());
}

// Gives a wide set of members values that differ from a fresh chart, resets once, and then checks
// separately what was cleared and what was kept.
void tst_ChartDoc::resetClearsTheListedState()
{
    ClusterChart c;
    addBar(c, at(10, 0), 1, 2);
    c.tarnex.addRow();
    c.tarnexLevels.append(TarnexLevel{});
    c.tarnexMarks.append(TarnexMark{});
    c.comboList.rows.append(ComboBarItem{});
    // Requests in flight belong to the old data, so the ids and the done flag are cleared, while
    // the row itself, its date and its loaded levels stay.
    c.comboList.rows[0].barsRequestId = 12;
    c.comboList.rows[0].profileRequestId = 13;
    c.comboList.rows[0].done = true;
    c.comboList.rows[0].date = QDate(2026, 12, 1);
    c.comboList.rows[0].levels = {{100.0, 5}};
    c.comboBars.append(QList<ComboBar>(11));
    c.comboLoadsPending = 3;
    c.comboActive = true;
    c.pivotPeriods.append(PivotPeriod{});
    c.limitHighlights.insert(1, LimitCellState{});
    c.selectedOrder.side = 1;
    c.selectedOrder.price = 99;
    c.selectedOrder.priceText = QStringLiteral("99");
    c.orderMarkRects = {QRect(1, 1, 5, 5)};
    c.orderMarkHit = 2;
    c.boxPeriods1.append(BoxPeriod{});
    c.periodProfiles.append(PeriodProfile{});
    c.periodProfileStep = 0.5;
    c.profileMax[1] = 40;
    c.userLineMarks.insert(QUuid::createUuid(), 1);
    c.vhistIntradayRow = true;
    c.liveHigh = 5;
    c.cellWidth = 30;
    c.atrPeriod = 14;
    c.atrMax = 2.5;
    c.stCot.setInt(QStringLiteral("Period"), 9);
    c.classicSym.letters[0].symbol = QLatin1Char('Z');
    c.hideGlobalDraw = true;
    OrderItem o;
    o.priceText = QStringLiteral("1");
    c.orders.addRow(o);

    c.reset();

    QVERIFY(c.tarnexLevels.isEmpty());
    QVERIFY(c.tarnexMarks.isEmpty());
    QVERIFY(c.comboBars.isEmpty());
    QCOMPARE(c.comboLoadsPending, 0);
    QVERIFY(!c.comboActive);
    QCOMPARE(c.comboList.rows.size(), 1);
    const ComboBarItem &row = c.comboList.rows.at(0);
    QCOMPARE(row.barsRequestId, 0);
    QCOMPARE(row.profileRequestId, 0);
    QVERIFY(!row.done);
    QCOMPARE(row.date, QDate(2026, 12, 1));
    QCOMPARE(row.levels.size(), 1);
    QVERIFY(c.pivotPeriods.isEmpty());
    QVERIFY(c.limitHighlights.isEmpty());
    QCOMPARE(c.selectedOrder.side, 0);
    QVERIFY(std::isnan(c.selectedOrder.price));
    QVERIFY(c.selectedOrder.priceText.isEmpty());
    QVERIFY(c.orderMarkRects.isEmpty());
    QCOMPARE(c.orderMarkHit, 0);
    QVERIFY(c.boxPeriods1.isEmpty());
    QVERIFY(c.periodProfiles.isEmpty());
    QVERIFY(c.userLineMarks.isEmpty());
    QVERIFY(!c.vhistIntradayRow);
    QVERIFY(std::isnan(c.liveHigh));
    QCOMPARE(c.cellWidth, 0);
    QCOMPARE(c.visibleFirst, -1);
    QCOMPARE(c.atrPeriod, 0);
    QVERIFY(c.labelFormat.isEmpty());
    // Left as they are.
    QCOMPARE(c.tarnex.rows.size(), 1);
    QCOMPARE(c.periodProfileStep, 0.5);
    QCOMPARE(c.profileMax[1], 40);
    QCOMPARE(c.atrMax, 2.5);
    QCOMPARE(c.stCot.getInt(QStringLiteral("Period")), 9);
    QCOMPARE(c.classicSym.letters.at(0).symbol, QLatin1Char('Z'));
    QVERIFY(c.hideGlobalDraw);
    QCOMPARE(c.orders.count(), 1);
}

void tst_ChartDoc::comboRowTexts_data()
{
    QTest::addColumn<bool>("applies");
    QTest::addColumn<double>("price");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QStringList>("colors");
    // Rows: red on with 1500 at 100 and 7 at 100.5; green off with 9 at 100; blue on with
    // 0 at 100 and 2500 at 101.
    QTest::newRow("on rows with a volume")
            << true << 100.0 << QStringList{"1,500"} << QStringList{"#ff0000"};
    QTest::newRow("two rows at one price")
            << true << 101.0 << QStringList{"2,500"} << QStringList{"#0000ff"};
    QTest::newRow("small volume")
            << true << 100.5 << QStringList{"7"} << QStringList{"#ff0000"};
    QTest::newRow("combo rows do not apply") << false << 100.0 << QStringList{} << QStringList{};
    QTest::newRow("price without a level") << true << 99.0 << QStringList{} << QStringList{};
}

void tst_ChartDoc::comboRowTexts()
{
    QFETCH(bool, applies);
    QFETCH(double, price);
    QFETCH(QStringList, texts);
    QFETCH(QStringList, colors);
    // The thousands separator in texts such as 1,500 comes from the default locale, so it is fixed
    // here and not left to the machine. It is set to C at the end because the default locale is
    // shared by the whole program.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    SymbolInfoItem sym;
    sym.md = 0.5;
    ClusterChart c;
    c.instrument = &sym;
    c.priceStep = 0.5;
    // With the ordinary rows off, the first list must stay empty, which shows that combo texts
    // arrive only in their own list.
    for (HorzHistItem &r : c.hhist.rows)
        r.active = false;
    // These are the prices the chart knows as levels; 99 is left out on purpose for the last row
    // of the table.
    for (double p : {100.0, 100.5, 101.0})
        c.hhist.findOrAddLevel(p);
    auto row = [](const char *color, int state, const PriceLevelList &levels) {
        ComboBarItem r;
        r.color = QColor(QLatin1String(color));
        r.state = state;
        r.levels = levels;
        return r;
    };
    // At 100 all three rows have a level, but green is switched off and blue has a volume of 0, so
    // just the red text remains.
    c.comboList.rows = {row("#ff0000", 1, {{100.0, 1500}, {100.5, 7}}),
                        row("#00ff00", 0, {{100.0, 9}}),
                        row("#0000ff", 1, {{100.0, 0}, {101.0, 2500}})};
    c.comboChart = applies;
    // Kind 0 with a 300 s frame meets the other conditions for combo rows, so the option alone
    // decides in each table row.
    c.chartKind = 0;
    c.timeFrame = 300;
    c.updateComboFlag();
    QCOMPARE(c.comboActive, applies);

    QList<ItemText> out;
    QList<ItemText> combo;
    c.priceText(price, out, combo);
    QVERIFY(out.isEmpty());
    QStringList gotTexts;
    QStringList gotColors;
    for (const ItemText &t : combo) {
        gotTexts.append(t.text);
        gotColors.append(t.color.name());
    }
    QCOMPARE(gotTexts, texts);
    QCOMPARE(gotColors, colors);
    QLocale::setDefault(QLocale::c());
}

void tst_ChartDoc::comboListModel()
{
    ClusterChart c;
    // The list is a member of the chart and lives exactly as long as it does, so no QObject parent
    // may own it and delete it.
    QVERIFY(!c.comboList.parent());
    // The tester stays connected to the model and checks its signals and indexes during every
    // later change, so it has to exist before the first one.
    QAbstractItemModelTester tester(&c.comboList,
                                    QAbstractItemModelTester::FailureReportingMode::QtTest);
    QVERIFY(c.comboList.fromJson(
            R"([{"state":1,"color":"#ff0000","date":"02/12/2026"},{"state":0,"color":"#00ff00"}])"));
    QCOMPARE(c.comboList.rowCount(), 2);
    const QModelIndex first = c.comboList.index(0);
    const QModelIndex second = c.comboList.index(1);
    // Dates are read day first: 02/12/2026 is the second of December.
    QCOMPARE(first.data(ComboBarListModel::DateRole).toDate(), QDate(2026, 12, 2));
    QCOMPARE(first.data(ComboBarListModel::ColorRole).toString(), QStringLiteral("#ff0000"));
    QCOMPARE(second.data(ComboBarListModel::DateStrRole).toString(), QStringLiteral("not set"));
    QCOMPARE(second.data(ComboBarListModel::StateRole).toInt(), 0);

    QSignalSpy changed(&c.comboList, &QAbstractItemModel::dataChanged);
    // The state is stored as 0 or 1, so a 5 is accepted and becomes 1.
    QVERIFY(c.comboList.setData(second, 5, ComboBarListModel::StateRole));
    QCOMPARE(second.data(ComboBarListModel::StateRole).toInt(), 1);
    // The date text is derived from the date and cannot be written, and an invalid value is
    // refused as a colour. Neither call may emit dataChanged, hence the single signal counted
    // below.
    QVERIFY(!c.comboList.setData(second, QStringLiteral("x"), ComboBarListModel::DateStrRole));
    QVERIFY(!c.comboList.setData(second, QVariant(), ComboBarListModel::ColorRole));
    QCOMPARE(changed.size(), 1);
    QCOMPARE(changed.at(0).at(2).value<QList<int>>(), QList<int>{ComboBarListModel::StateRole});

    // The keys come out in alphabetical order, and a row without a date has no date key at all, so
    // the text can be compared byte for byte.
    QCOMPARE(c.comboList.toJson(),
             QByteArray(R"([{"color":"#ff0000","date":"02/12/2026","state":1},)"
                        R"({"color":"#00ff00","state":1}])"));
    // An unreadable text keeps the rows.
    QVERIFY(!c.comboList.fromJson("not json"));
    QCOMPARE(c.comboList.rowCount(), 2);
}

void tst_ChartDoc::ordersAndDeals()
{
    ClusterChart c;
    QVERIFY(!c.orders.parent());
    QVERIFY(!c.deals.parent());
    QAbstractItemModelTester ordersTester(&c.orders,
                                          QAbstractItemModelTester::FailureReportingMode::QtTest);
    QAbstractItemModelTester dealsTester(&c.deals,
                                         QAbstractItemModelTester::FailureReportingMode::QtTest);
    OrderItem o;
    o.type = 3;
    o.side = 1;
    o.price = 4500.25;
    o.priceText = QStringLiteral("4500.25");
    o.sizeText = QStringLiteral("2");
    o.typeText = QStringLiteral("LMT");
    c.orders.addRow(o);
    QCOMPARE(c.orders.rowCount(), 1);
    const QModelIndex oi = c.orders.index(0);
    QCOMPARE(oi.data(OrderModel::PriceRole).toString(), QStringLiteral("4500.25"));
    QCOMPARE(oi.data(OrderModel::TypeRole).toString(), QStringLiteral("LMT"));
    // The working-order list the price axis reads.
    QCOMPARE(c.orders.items.constFirst().price, 4500.25);

    DealItem d;
    d.id = 1;
    d.date = at(10, 0);
    d.priceText = QStringLiteral("4499.75");
    c.deals.insertDeal(d);
    // The second deal is both the later one and the last inserted, and it is expected in row 0.
    d.id = 2;
    d.date = at(10, 5);
    d.priceText = QStringLiteral("4501.00");
    c.deals.insertDeal(d);
    QCOMPARE(c.deals.rowCount(), 2);
    // Newest first.
    QCOMPARE(c.deals.index(0).data(DealModel::PriceRole).toString(), QStringLiteral("4501.00"));

    // Trading marks are cleared; the lists stay with the window's account.
    c.selectedOrder = o;
    c.orderMarkHit = 1;
    c.clearTradingMarks();
    QVERIFY(c.selectedOrder.priceText.isEmpty());
    QCOMPARE(c.orderMarkHit, 0);
    c.orders.clear();
    c.deals.clear();
    QCOMPARE(c.orders.rowCount(), 0);
    QCOMPARE(c.deals.rowCount(), 0);
}

void tst_ChartDoc::twentyTradesPerChartType_data()
{
    QTest::addColumn<int>("chartType");
    QTest::addColumn<int>("barSize");
    QTest::addColumn<int>("bars");
    QTest::addColumn<QString>("firstLabel");
    // Twenty trades 20 s apart from 10:00:00, prices up 100..104.75, volume 1..20.
    QTest::newRow("time frame 1 min") << 0 << 60 << 7 << "10:00";
    QTest::newRow("time frame 30 s") << 0 << 30 << 13 << "10:00:00";
    // A bar takes trades while its volume is below 50: 1-10, 11-14, 15-18, 19-20.
    QTest::newRow("range volume 50") << 1 << 50 << 4 << "10:00";
    // The prices rise by 4.75 in all. Two bars of eight 0.25 steps cover 4.00 of that, so a third
    // is needed.
    QTest::newRow("range bar size 8") << 2 << 8 << 3 << "10:00";
    QTest::newRow("tick bars of 4") << 5 << 4 << 5 << "10:00";
}

// Sends the same trades through each way of building bars. The totals must not depend on how the
// trades are split, only the number of bars and the first label may differ.
void tst_ChartDoc::twentyTradesPerChartType()
{
    QFETCH(int, chartType);
    QFETCH(int, barSize);
    QFETCH(int, bars);
    QFETCH(QString, firstLabel);
    SymbolInfoItem sym;
    sym.id = 7;
    sym.md = 0.25;
    ClusterChart c;
    c.instrument = &sym;
    c.priceStep = 0.25;
    c.chartType = chartType;
    c.timeFrame = chartType == 0 ? barSize : 60;
    c.rangeValue = barSize;
    qint64 volume = 0;
    qint64 delta = 0;
    for (int i = 0; i < 20; ++i) {
        TradeInfo t;
        t.id = 7;
        t.time = at(10, 0).addSecs(20 * i);
        t.price = 100 + 0.25 * i;
        t.volume = i + 1;
        // Every third trade, beginning with the first, counts as a sell. Their volumes 1, 4, 7,
        // 10, 13, 16 and 19 add up to 70 of 210, which leaves a delta of 140 - 70 = 70.
        t.tickSide = t.aggressorSide = i % 3 ? 1 : -1;
        volume += t.volume;
        delta += t.volume * t.aggressorSide;
        addTickToChart(&c, t, &sym, chartType, barSize, 0.25);
    }
    QCOMPARE(c.count(), bars);
    QCOMPARE(c.bars.constFirst().label, firstLabel);
    qint64 sum = 0;
    for (qint64 i = 0; i < c.count(); ++i) {
        sum += c.bars.at(i).volume;
        QVERIFY(!c.bars.at(i).label.isEmpty());
        // Times must rise strictly, since bars are looked up by time and two equal ones could not
        // be told apart.
        if (i > 0)
            QVERIFY(c.bars.at(i - 1).time < c.bars.at(i).time);
    }
    // Equal sums show that no trade was lost or counted twice where one bar ends and the next
    // begins.
    QCOMPARE(sum, volume);
    QCOMPARE(c.bars.constLast().allCumDeltaAggr, delta);
    // All trades fall on one day, so the day's delta and the overall delta end at the same value.
    QCOMPARE(c.bars.constLast().dayCumDeltaAggr, delta);
    QCOMPARE(c.chartLow, 100.0);
    QCOMPARE(c.chartHigh, 104.75);
    // The maximum is worked out again from the finished bars and compared with the one kept while
    // they were growing.
    qint64 largest = 0;
    for (const ClusterChartItem &b : std::as_const(c.bars))
        largest = qMax(largest, b.volume);
    QCOMPARE(c.vertHistMax.volume, largest);
}

// Creates a QCoreApplication instead of a GUI application, so the tests run without a display. The
// moc file is included below because the class with Q_OBJECT is defined in this source file and
// not in a header.
QTEST_GUILESS_MAIN(tst_ChartDoc)
#include "tst_chartdoc.moc"
