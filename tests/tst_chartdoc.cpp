// The chart document: time lookup and ranges of the container, item access by chart type,
// reset, bar placement, per-bar statistics and the second symbol.
#include "chart/clusterchart.h"
#include "symbolinfoitem.h"

#include <QLocale>
#include <QStandardPaths>
#include <QtTest>

#include <cmath>

namespace {

// The fixed zone and the fixed default day keep the expected indexes and labels the same on
// machines in other time zones. A test that needs a change of day passes its own date.
QDateTime at(int h, int m, int s = 0, const QDate &d = QDate(2026, 12, 15))
{
    return QDateTime(d, QTime(h, m, s), Qt::UTC);
}

// Open is set to low and close to high, so a bar made here is a rising one. The wave checks in
// barStats rest on this: highs of 11, 11 and 10.5 are also the closes.
void addBar(ClusterChart &c, const QDateTime &t, double low, double high)
{
    const qint64 i = c.findOrAddBar(t);
    // Taken after findOrAddBar, because adding a bar can move the stored bars and would leave an
    // older reference dangling.
    ClusterChartItem &b = c.bars[i];
    b.low = low;
    b.high = high;
    b.open = low;
    b.close = high;
}

} // namespace

// The tests share no document: each one builds its own ClusterChart on the stack and drives it
// directly, without a hub or a window, so they can run singly and in whatever order.
class tst_ChartDoc : public QObject
{
    Q_OBJECT

private slots:
    // Test mode sends the standard paths to a separate test location, so the user's own files stay
    // untouched.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void indexForTime_data();
    void indexForTime();
    void ranges();
    void countFollowsChartType();
    void resetClearsDataKeepsSettings();
    void barPlacement();
    void barStats();
    void labels_data();
    void labels();
    void insertedBarKeepsSecondSymbolAligned();
    void secondSymbolTicksAndDelta();
};

void tst_ChartDoc::indexForTime_data()
{
    QTest::addColumn<QDateTime>("time");
    QTest::addColumn<bool>("future");
    // Negative values are codes, not positions: -1 for a chart that is empty or loading, -2 for a
    // time before the first bar, -3 for a time past the end.
    QTest::addColumn<qint64>("index");

    // Bars at 9:58, 9:59 and 10:00 of a 60 s chart.
    QTest::newRow("before the first") << at(9, 57, 59) << false << qint64(-2);
    QTest::newRow("the first exactly") << at(9, 58) << false << qint64(0);
    QTest::newRow("inside the first") << at(9, 58, 30) << false << qint64(0);
    QTest::newRow("inside the last") << at(10, 0, 59) << false << qint64(2);
    // A bar's end is exclusive: the last one covers 10:00:00 to 10:00:59, so 10:01 is already
    // outside and gives -3.
    QTest::newRow("after the last") << at(10, 1) << false << qint64(-3);
    QTest::newRow("future end time") << at(10, 1) << true << qint64(3);
    // 10:02:30 lies 150 s, or 2.5 bars, after the start of bar 2, and the expected index is 2 + 3
    // = 5. The fraction is not cut off here as it is inside real bars, where 9:58:30 stays at 0.
    QTest::newRow("two bars into the future") << at(10, 2, 30) << true << qint64(5);
    QTest::newRow("past the future end") << at(10, 10) << true << qint64(-3);
}

void tst_ChartDoc::indexForTime()
{
    QFETCH(QDateTime, time);
    QFETCH(bool, future);
    QFETCH(qint64, index);

    ClusterChart c;
    QCOMPARE(c.indexForTime(time), qint64(-1));
    addBar(c, at(9, 58), 1, 2);
    addBar(c, at(9, 59), 1, 2);
    addBar(c, at(10, 0), 1, 2);
    if (future)
        c.futureEndTime = at(10, 5);
    QCOMPARE(c.indexForTime(time), index);
    // The bars are still there and the same time has just been resolved, yet the loading flag
    // alone turns the answer into -1.
    c.loading = 1;
    QCOMPARE(c.indexForTime(time), qint64(-1));
}

void tst_ChartDoc::ranges()
{
    ClusterChart c;
    // Starts as true so that the check for false proves that keyRange wrote the flag.
    bool found = true;
    QCOMPARE(c.keyRange(found), QCPRange(0, 0));
    QVERIFY(!found);
    c.visibleValueRange(found, QCPRange(0, 0));
    QVERIFY(!found);

    addBar(c, at(10, 0), 10, 12);
    addBar(c, at(10, 1), 8, 11);
    addBar(c, at(10, 2), 11, 15);
    addBar(c, at(10, 3), 1, 2);
    // Bar 3 keeps its high of 2 but has no low. It still counts for the key range, which goes by
    // index, while its missing side must not spoil the value range.
    c.bars[3].low = std::nan("");
    QCOMPARE(c.keyRange(found), QCPRange(0, 3));
    QVERIFY(found);
    // (0, 0) means no visible range: every valid item counts; a NaN side adds nothing.
    QCOMPARE(c.visibleValueRange(found, QCPRange(0, 0)), QCPRange(8, 15));
    QVERIFY(found);
    // Just bar 1 (8 to 11) is taken for keys 0.5 to 1.2. Bar 0 would have raised the top to 12 and
    // bar 2 to 15.
    QCOMPARE(c.visibleValueRange(found, QCPRange(0.5, 1.2)), QCPRange(8, 11));
    // Bar 3 alone is in view: its high gives the 2, the lower side stays 0 and found is false. The
    // returned range therefore means nothing until found has been checked.
    QCOMPARE(c.visibleValueRange(found, QCPRange(2.5, 3)), QCPRange(0, 2));
    QVERIFY(!found);
    c.loading = 1;
    c.keyRange(found);
    QVERIFY(!found);
}

void tst_ChartDoc::countFollowsChartType()
{
    ClusterChart c;
    addBar(c, at(10, 0), 1, 2);
    // The three containers get different sizes (1 bar, 3 ticks, 5 line ticks), so the count alone
    // tells which of them the chart type selected.
    c.ticks.resize(3);
    c.lineTicks.resize(5);
    QCOMPARE(c.count(), 1);
    c.chartType = 8;
    QCOMPARE(c.count(), 1);
    c.chartType = 7;
    QCOMPARE(c.count(), 3);
    // Compares addresses: item() must hand out the stored element itself, not a copy of it.
    QCOMPARE(c.item(2), static_cast<ChartDataItem *>(&c.ticks[2]));
    // Within chart type 7, lineTime moves the choice from ticks to lineTicks.
    c.lineTime = 1;
    QCOMPARE(c.count(), 5);
    QCOMPARE(c.item(4), static_cast<ChartDataItem *>(&c.lineTicks[4]));
    // One bar and three ticks remain, so isEmpty() and lastValidIndex() have to judge by the
    // selected container.
    c.lineTicks.clear();
    QVERIFY(c.isEmpty());
    QCOMPARE(c.lastValidIndex(), -1);
}

void tst_ChartDoc::resetClearsDataKeepsSettings()
{
    ClusterChart c;
    // These are the values of a fresh document. They are read before the test changes something,
    // and tfBox1 is compared again after the reset.
    QCOMPARE(c.comboTf, 86460);
    QCOMPARE(c.classicTf, 3600);
    QCOMPARE(c.tfBox1, 60);
    QCOMPARE(c.deltaType, 2);
    QCOMPARE(c.clusterType2, 1);
    c.timeFrame = 300;
    c.chartType = 0;
    addBar(c, at(10, 0), 1, 2);
    // Fills the chart's extremes and maxima, so that the reset has something to clear in them.
    c.updateBarStats(0);
    c.secondBars.resize(1);
    c.undoStack.push(LineItem{}, UkAdded);
    LineItem l;
    l.uuid = QUuid::createUuid();
    c.undoStack.push(l, UkAdded);
    c.lineAreas.insert(l.uuid, {1, QRect(0, 0, 2, 2)});
    c.scrollPending = 1;
    c.barCompletePercent = 40;
    c.refPrice = 5;
    c.chart2TimeShift = 60;
    c.reset();
    QCOMPARE(c.count(), 0);
    QVERIFY(std::isnan(c.chartHigh));
    QCOMPARE(c.clusterMax.volume, 0);
    QCOMPARE(c.vertHistMax.volume, 0);
    QVERIFY(c.secondBars.isEmpty());
    QCOMPARE(c.undoStack.entries.size(), 0);
    QCOMPARE(c.undoStack.position, -1);
    QVERIFY(c.lineAreas.isEmpty());
    QCOMPARE(c.scrollPending, 0);
    QCOMPARE(c.barCompletePercent, -1);
    QVERIFY(std::isnan(c.refPrice));
    QCOMPARE(c.chart2TimeShift, 0);
    QCOMPARE(c.sessionStartBar, -1);
    // Settings outlive the reset: the 300 set above and the default box of 60 stay, and so do the
    // rows of the second histogram.
    QCOMPARE(c.timeFrame, 300);
    QCOMPARE(c.tfBox1, 60);
    QVERIFY(!c.vhist2.rows.isEmpty());
}

void tst_ChartDoc::barPlacement()
{
    ClusterChart c;
    QCOMPARE(c.findOrAddBar(at(10, 0)), 0);
    QCOMPARE(c.findOrAddBar(at(10, 2)), 1);
    // 10:01 goes between the two bars and moves 10:02 from index 1 to 2. Asking for 10:01 again
    // finds that bar and adds none, so the size stays at 3.
    QCOMPARE(c.findOrAddBar(at(10, 1)), 1);
    QCOMPARE(c.findOrAddBar(at(10, 1)), 1);
    QCOMPARE(c.bars.size(), 3);
    // A bar in front shifts the others by one: 9:00, 10:00, 10:01 and 10:02 are now 0 to 3. An
    // index kept from before an insertion is no longer valid.
    QCOMPARE(c.findOrAddBar(at(9, 0)), 0);
    QCOMPARE(c.lowerBoundBar(at(11, 0)), -1);
    // An exact start time is needed here, unlike in indexForTime: 10:01:30 lies inside the 10:01
    // bar and still gives -1.
    QCOMPARE(c.barIndexForTime(at(10, 1, 30)), -1);
    QCOMPARE(c.barIndexForTime(at(10, 2)), 3);

    QCOMPARE(c.findOrAddPeriodProfile(at(10, 0), 2), 0);
    QCOMPARE(c.findOrAddPeriodProfile(at(9, 0), 0), 0);
    // The profile of 10:00 exists already, moved to index 1 by the one of 9:00. It is found again
    // and keeps its first bar 2; the 3 passed now is ignored.
    QCOMPARE(c.findOrAddPeriodProfile(at(10, 0), 3), 1);
    QCOMPARE(c.periodProfiles.at(1).firstBar, 2);
}

void tst_ChartDoc::barStats()
{
    SymbolInfoItem sym;
    sym.md = 0.25;
    ClusterChart c;
    c.instrument = &sym;
    c.priceStep = 0.25;
    addBar(c, at(23, 59, 0, QDate(2026, 12, 14)), 10, 11);
    addBar(c, at(0, 0), 10, 11);
    addBar(c, at(0, 1), 10, 10.5);
    // Ascending order matters, since the running sums and the wave of a bar continue those of the
    // bar before it.
    for (int i = 0; i < 3; ++i) {
        c.bars[i].volume = 14;
        c.bars[i].rangeTicks = 5;
        c.bars[i].deltaAggr = 3;
        c.bars[i].deltaTick = -1;
        c.updateBarStats(i);
    }
    // 14 / 5 is 2.8, and the average is cut to the whole number 2.
    QCOMPARE(c.bars.at(0).avgLevelVolume, 2);
    // A new session day does not carry the day delta; the all delta carries on.
    QCOMPARE(c.bars.at(1).dayCumDeltaAggr, 3);
    QCOMPARE(c.bars.at(1).allCumDeltaAggr, 6);
    QCOMPARE(c.bars.at(2).dayCumDeltaAggr, 6);
    QCOMPARE(c.bars.at(2).allCumDeltaTick, -3);
    QCOMPARE(c.chartLow, 10.0);
    QCOMPARE(c.chartHigh, 11.0);
    // The running sum over all days is 3, 6 and 9, so the maximum comes from the last bar.
    QCOMPARE(c.vertHistMax.allCumDeltaAggr, 9);
    // Weis wave: closes 11, 11, 10.5.
    QCOMPARE(c.bars.at(0).weisVolume, 14);
    // An equal close continues the wave: 14 + 14 = 28. The lower close of bar 2 turns the
    // direction to -1 and starts again with that bar's own 14.
    QCOMPARE(c.bars.at(1).weisVolume, 28);
    QCOMPARE(c.bars.at(2).weisDirection, -1);
    QCOMPARE(c.bars.at(2).weisVolume, 14);
    QCOMPARE(c.clusterMaxValue(2, c.clusterMax), 100);
}

void tst_ChartDoc::labels_data()
{
    QTest::addColumn<int>("chartType");
    QTest::addColumn<int>("tf");
    QTest::addColumn<QString>("label");

    // The expected day label is worked out from the system's own short format, so the row holds
    // under different locales.
    QString day = QLocale::system().dateFormat(QLocale::ShortFormat);
    // The four-digit forms come before the two-digit ones: removing ".yy" first would leave a
    // stray "yy" of "dd.MM.yyyy", whereas this order gives "dd.MM".
    for (const char *y : {".yyyy", ".yy", "/yyyy", "/yy", " yyyy", " yy"})
        day.remove(QLatin1String(y));
    QTest::newRow("30 s") << 0 << 30 << "10:05:07";
    QTest::newRow("60 s") << 0 << 60 << "10:05";
    QTest::newRow("day") << 0 << 86400 << at(10, 5, 7).toString(day);
    QTest::newRow("EU/US/Asia frame") << 0 << -2 << "10:05:07";
    // The frame of 0 is below 60 and would ask for seconds on a time chart; for chart type 1 the
    // label leaves them out.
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
    // The bar keeps the time as given, 10:05:07, and is not moved back to the start of its frame,
    // which is why the label can show the 07.
    c.findOrAddBar(at(10, 5, 7));
    c.updateBarLabel(0);
    QCOMPARE(c.bars.at(0).label, label);
}

void tst_ChartDoc::insertedBarKeepsSecondSymbolAligned()
{
    ClusterChart c;
    addBar(c, at(10, 0), 1, 2);
    addBar(c, at(10, 2), 1, 2);
    // Gives the second symbol one entry for each bar, which the two indexed writes below need.
    c.alignSecondSymbol();
    c.secondBars[0].open = 50;
    c.secondBars[1].open = 52;
    // A bar placed between two others takes an empty second-symbol entry with it.
    QCOMPARE(c.findOrAddBar(at(10, 1)), 1);
    QCOMPARE(c.secondBars.size(), 3);
    QCOMPARE(c.secondBars.at(0).open, 50.0);
    // NaN marks an entry without data, so it cannot be taken for a price of 0.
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
    // Not on the second symbol's step of 0.5: 50.2 / 0.5 = 100.4, rounded to 100 steps, gives the
    // 50.0 expected below.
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
    // The bar was added for the second symbol's sake, so the main symbol has no price in it. Code
    // that walks the bars must expect NaN here.
    QVERIFY(std::isnan(c.bars.at(1).high));
    QCOMPARE(c.secondBars.at(1).high, 51.0);
    QCOMPARE(c.secondHigh, 51.0);
    QCOMPARE(c.secondLow, 50.0);

    c.alignSecondSymbol();
    QCOMPARE(c.refPrice, 100.0);
    QCOMPARE(c.refPrice2, 50.0);
    QCOMPARE(c.fromSecondScale(c.toSecondScale(100.75)), 100.75);
    // Second mid 50 maps to 100; the bar's mid is 100.5: two ticks below.
    QCOMPARE(c.bars.at(0).chart2Delta, -2);
    QCOMPARE(c.bars.at(1).chart2Delta, -2);
    // The maximum goes by size without the sign: a delta of -2 gives 2.
    QCOMPARE(c.vertHistMax.chart2Delta, 2);
}

// The document needs no window system, so a core application is enough.
QTEST_GUILESS_MAIN(tst_ChartDoc)
#include "tst_chartdoc.moc"
