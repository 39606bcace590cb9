// Studies of the chart document and its study groups: ATR, oscillator, SuperTrend, pivot
// points, moving averages; long charts are computed without recursion.
#include "chart/data/clusterchart.h"

#include <QSet>
#include <QStandardPaths>
#include <QThread>
#include <QSignalSpy>
#include <QTest>

#include <cmath>

namespace {

// Midnight matters: the pivot tests expect T0.addDays(1) as the start of the second session, and
// bar times are offsets from here.
const QDateTime T0(QDate(2026, 12, 14), QTime(0, 0), Qt::UTC);

// Bars one minute apart; NaN closes are empty bars.
void setCloses(ClusterChart &c, const QList<double> &closes)
{
    c.bars.clear();
    for (int i = 0; i < closes.size(); ++i) {
        ClusterChartItem b;
        // The list index is the minute, so bars come out in ascending time without gaps.
        b.time = T0.addSecs(60 * i);
        b.close = closes.at(i);
        b.high = closes.at(i) + 1;
        b.low = closes.at(i) - 1;
        // True range is made up rather than taken from high and low: it runs 2, 3, 4, 2, ... so
        // that averages over it change from bar to bar and can be worked out by hand. An empty bar
        // gets NaN here, and its high and low are NaN too because NaN + 1 is NaN.
        b.trueRange = std::isnan(closes.at(i)) ? NAN : 2.0 + i % 3;
        c.bars.append(b);
    }
}

// Closes climb from 100 to 104 in quarter steps and start over after 17 bars. Quarters are exact
// in binary, so sums over them add no rounding of their own.
QList<double> ramp(int n)
{
    QList<double> out;
    for (int i = 0; i < n; ++i)
        out.append(100 + (i % 17) * 0.25);
    return out;
}

// Reference exponential average that passes over empty bars.
QList<double> referenceEma(const QList<double> &closes, int p)
{
    QList<double> out(closes.size(), NAN);
    // The first value belongs to bar p, the one after the p seed bars, so p bars or fewer give
    // nothing but NaN.
    if (closes.size() <= p)
        return out;
    double seed = 0;
    int n = 0;
    // The seed is the mean of the closes present among the first p bars; empty ones lower the
    // divisor instead of counting as zero.
    for (int i = 0; i < p; ++i) {
        if (!std::isnan(closes.at(i))) {
            seed += closes.at(i);
            ++n;
        }
    }
    double v = n ? seed / n : 0;
    // Period 3 gives a = 0.5, period 20 gives 2 / 21, about 0.095.
    const double a = 2.0 / (p + 1);
    for (int e = p; e < closes.size(); ++e) {
        // Skipping leaves v as it was before the gap, so the next real close is blended with the
        // last value before it, while the empty bar itself stays NaN.
        if (std::isnan(closes.at(e)))
            continue;
        v = a * closes.at(e) + (1 - a) * v;
        out[e] = v;
    }
    return out;
}

// Runs f on a thread with a small stack: one frame per bar would overflow it.
template<typename F>
void onSmallStack(F f)
{
    QThread *t = QThread::create(f);
    // The size has to be set before start(). 128 KB over 30000 bars leaves about 4 bytes per bar,
    // far less than one stack frame.
    t->setStackSize(128 * 1024);
    t->start();
    // Waiting here lets the caller read what f wrote through its captures. On a timeout QVERIFY
    // returns from this helper, so the delete below is not reached while the thread still runs.
    QVERIFY(t->wait(60000));
    delete t;
}

} // namespace

class tst_ChartStudies : public QObject
{
    Q_OBJECT

private slots:
    // Test mode moves the standard paths to test locations, away from the user's own settings.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void sixteenGroups();
    void atr();
    void atrMaxOnlyGrows();
    void oscillator_data();
    void oscillator();
    void supertrend_data();
    void supertrend();
    void pivotPoints_data();
    void pivotPoints();
    void pivotPointsGrowingChart_data();
    void pivotPointsGrowingChart();
    void movingAverages();
    void emaPassesEmptyBarsOnALongChart();
    void atrOnALongChartWithoutStoredValues();
    void resetClearsStudyState();
};

void tst_ChartStudies::sixteenGroups()
{
    ClusterChart c;
    const auto groups = c.studyGroups();
    // Later lines count distinct names and distinct pointers against this same 16, so two entries
    // sharing a name or an object would fail.
    QCOMPARE(groups.size(), 16);
    QSet<QString> names;
    QSet<TnBaseProp *> objects;
    QStringList inJson;
    for (const auto &g : groups) {
        names.insert(QString::fromLatin1(g.name));
        objects.insert(g.group);
        QVERIFY(!g.group->parent());
        QCOMPARE(g.group->rowCount(), 0);
        // The flag and the name must agree: an entry outside the JSON starts with an underscore,
        // and the list compared below also fixes the order of the four that are inside.
        if (g.inJson)
            inJson.append(QString::fromLatin1(g.name));
        else
            QVERIFY(g.name[0] == '_');
    }
    QCOMPARE(names.size(), 16);
    QCOMPARE(objects.size(), 16);
    QCOMPARE(inJson, (QStringList{"stATR", "stSupertrend", "stRCI", "stPivotPoints"}));
    QVERIFY(names.contains("_tf2Settings"));
    QVERIFY(names.contains("_stMovingAverage"));
}

void tst_ChartStudies::atr()
{
    ClusterChart c;
    setCloses(c, ramp(20));
    c.stATR.setBool("Show", true);
    c.stATR.setInt("Period", 14);
    c.calcAtr();
    QCOMPARE(c.atrPeriod, 14);
    auto tr = [&](int i) { return c.bars.at(i).trueRange; };
    auto atr = [&](int i) { return c.bars.at(i).atr; };
    // The average grows into its period: bar i weighs the previous value by min(i, 13) and divides
    // by one more. With true ranges 2 and 3 the first two values are 2 and (2 * 1 + 3) / 2 = 2.5.
    // From bar 13 on the divisor stays 14, which is why bars 13 and 14 use the same formula.
    QCOMPARE(atr(0), tr(0));
    QCOMPARE(atr(1), (atr(0) * 1 + tr(1)) / 2);
    QCOMPARE(atr(13), (atr(12) * 13 + tr(13)) / 14);
    QCOMPARE(atr(14), (atr(13) * 13 + tr(14)) / 14);

    // Period 1 computes nothing.
    ClusterChart d;
    setCloses(d, ramp(5));
    d.stATR.setBool("Show", true);
    d.stATR.setInt("Period", 1);
    d.calcAtr();
    QVERIFY(std::isnan(d.bars.at(3).atr));
    QCOMPARE(d.atrMax, 0.0);
}

void tst_ChartStudies::atrMaxOnlyGrows()
{
    ClusterChart c;
    setCloses(c, ramp(30));
    c.stATR.setBool("Show", true);
    c.stATR.setInt("Period", 2);
    c.calcAtr();
    const double high = c.atrMax;
    // True ranges 2, 3, 4 with period 2 give 2, 2.5 and (2.5 + 4) / 2 = 3.25 on bar 2, so the
    // maximum has passed 3 by then.
    QVERIFY(high >= 3.0);
    for (ClusterChartItem &b : c.bars)
        b.trueRange = 0.5;
    // The second pass must work out the bars again from the changed ranges: a value carried over
    // from the first pass would keep the last one above 0.5. The maximum alone remembers the first
    // pass.
    c.calcAtr();
    QCOMPARE(c.atrMax, high);
    QCOMPARE(c.bars.at(29).atr, 0.5);
}

void tst_ChartStudies::oscillator_data()
{
    QTest::addColumn<QList<double>>("closes");
    QTest::addColumn<double>("value");
    // One gain of 1 against one loss of 0.5 is a ratio of 2, hence 100 - 100 / (1 + 2), about
    // 66.67.
    QTest::newRow("one gain, one loss") << QList<double>{10, 11, 10.5} << 100 - 100 / 3.0;
    QTest::newRow("only gains") << QList<double>{10, 11, 12} << 100.0;
    QTest::newRow("only losses") << QList<double>{12, 11, 10} << 0.0;
    // No change at all counts like "no losses" and gives 100, not a middle value or NaN.
    QTest::newRow("flat") << QList<double>{10, 10, 10} << 100.0;
}

void tst_ChartStudies::oscillator()
{
    QFETCH(QList<double>, closes);
    QFETCH(double, value);
    ClusterChart c;
    setCloses(c, closes);
    c.stRCI.setBool("Show", true);
    c.stRCI.setInt("Period", 3);
    c.calcRci();
    // Period 3 needs three closes, that is two changes, so bar 2 is the first with a value.
    QVERIFY(std::isnan(c.bars.at(0).rci));
    QVERIFY(std::isnan(c.bars.at(1).rci));
    QCOMPARE(c.bars.at(2).rci, value);
    QCOMPARE(c.averageValue(2, 1), value);
    QVERIFY(std::isnan(c.averageValue(1, 3)));
}

void tst_ChartStudies::supertrend_data()
{
    QTest::addColumn<int>("multiplier2");
    QTest::addColumn<bool>("computed");
    // The setting is in tenths: 5 stands for 0.5 and 10 for 1.0.
    QTest::newRow("0.5 is too small") << 5 << false;
    QTest::newRow("1.0 computes") << 10 << true;
}

void tst_ChartStudies::supertrend()
{
    QFETCH(int, multiplier2);
    QFETCH(bool, computed);
    ClusterChart c;
    // Rising, then a fall far below the lower band.
    setCloses(c, {100, 101, 102, 103, 104, 105, 80});
    c.stSupertrend.setBool("Show", true);
    c.stSupertrend.setInt("Period", 3);
    c.stSupertrend.setInt("Multiplier2", multiplier2);
    c.calcSupertrend();
    // Bar 0 tells whether the study ran at all, since a computed chart has a band from its first
    // bar on.
    QCOMPARE(!std::isnan(c.bars.at(0).supertrendUpper), computed);
    if (!computed)
        return;
    QCOMPARE(c.bars.at(0).supertrendDirection, 1);
    QCOMPARE(c.bars.at(5).supertrendDirection, 1);
    // The close drops 25 points, from 105 to 80, while setCloses keeps the true range between 2
    // and 4, so one bar is enough to turn the direction.
    QCOMPARE(c.bars.at(6).supertrendDirection, -1);
    // The lower band is held while it would fall.
    QVERIFY(c.bars.at(6).supertrendLower >= c.bars.at(5).supertrendLower);
}

void tst_ChartStudies::pivotPoints_data()
{
    QTest::addColumn<QString>("period");
    QTest::addColumn<int>("entries");
    // Three sessions give two entries: each takes its levels from the session before it, and the
    // first has none.
    QTest::newRow("sessions") << "86460" << 2;
    QTest::newRow("the chart's own time frame") << "60" << 0;
    QTest::newRow("not a number") << "day" << 0;
}

void tst_ChartStudies::pivotPoints()
{
    QFETCH(QString, period);
    QFETCH(int, entries);
    ClusterChart c;
    // Three sessions of three one-minute bars each.
    for (int day = 0; day < 3; ++day) {
        for (int m = 0; m < 3; ++m) {
            // Bars start at 10:00, ten hours into the session, so a period start taken from the
            // first bar would differ from the midnight checked below. Indices 0-2, 3-5 and 6-8 are
            // the three sessions.
            const qint64 i = c.findOrAddBar(T0.addDays(day).addSecs(36000 + 60 * m));
            ClusterChartItem &b = c.bars[i];
            b.low = 100 + day * 10 + m;
            b.high = b.low + 4;
            b.close = b.low + 2;
        }
    }
    c.stPivotPoints.setBool("Show", true);
    c.stPivotPoints.setString("Period", period);
    c.calcPivotPoints();
    QCOMPARE(c.pivotPeriods.size(), entries);
    if (!entries)
        return;
    const PivotPeriod &p1 = c.pivotPeriods.at(0);
    QCOMPARE(p1.start, T0.addDays(1));
    QCOMPARE(p1.firstBar, 3);
    QCOMPARE(p1.lastBar, 5);
    // The last session is still open, which is stored as -1 instead of a bar index.
    QCOMPARE(c.pivotPeriods.at(1).lastBar, -1);
    // From session 1: high 106, low 100, close 104.
    QCOMPARE(p1.pp, (106 + 100 + 104) / 3.0);
    // With pp = 310 / 3, about 103.33, s1 comes to about 100.67 and r3 to about 112.67.
    QCOMPARE(p1.s1, 2 * p1.pp - 106);
    QCOMPARE(p1.r3, 106 + 2 * (p1.pp - 100));
    // Up to date: a second run keeps the list.
    c.pivotPeriods[1].pp = 1;
    c.calcPivotPoints();
    QCOMPARE(c.pivotPeriods.at(1).pp, 1.0);
    c.clearPivotLevels();
    QVERIFY(c.pivotPeriods.isEmpty());
}

// Bars given as minutes after T0 (sessions at midnight), -1 for an empty bar's low; the
// pivots worked out after every few bars, compared at each opened session and at the end
// with a pass over the finished chart.
void tst_ChartStudies::pivotPointsGrowingChart_data()
{
    QTest::addColumn<QList<int>>("minutes");
    QTest::addColumn<QList<int>>("lows");
    QTest::addColumn<int>("every");
    QList<int> days, lows;
    for (int d = 0; d < 5; ++d) {
        for (int m = 0; m < 4; ++m) {
            // Bars stand at 10:00, 10:10, 10:20 and 10:30 of each day; the lows add 0, 2, 1, 0 to
            // the day's base, so the session low is on its first bar.
            days << d * 1440 + 600 + m * 10;
            lows << 100 + d * 7 + (m * 5) % 3;
        }
    }
    QTest::newRow("bar by bar") << days << lows << 1;
    QTest::newRow("several bars between passes") << days << lows << 3;
    // Passes follow bars 8, 17 and 19 counted from 0, so the second session (bars 4-7) opens and
    // closes before the first pass sees it.
    QTest::newRow("all bars of a session between passes") << days << lows << 9;
    QList<int> emptyLows = lows;
    emptyLows[4] = -1;  // the first bar of the second session
    emptyLows[13] = -1; // inside the fourth session
    QTest::newRow("empty bars") << days << emptyLows << 1;
    // Both late lows, 90 and 95, lie under every regular low, so a session that took in its late
    // bar has a visibly different low.
    QList<int> late = days;
    QList<int> lateLows = lows;
    // A bar for a minute of the third session that came after the fourth session opened,
    // and one inside the last session.
    late.insert(13, 2 * 1440 + 605);
    lateLows.insert(13, 90);
    late.insert(20, 4 * 1440 + 612);
    lateLows.insert(20, 95);
    QTest::newRow("late bars") << late << lateLows << 1;
}

void tst_ChartStudies::pivotPointsGrowingChart()
{
    QFETCH(QList<int>, minutes);
    QFETCH(QList<int>, lows);
    QFETCH(int, every);
    ClusterChart c;
    c.stPivotPoints.setBool("Show", true);
    c.stPivotPoints.setString("Period", "86460");
    // Turning the lists into text lets one QCOMPARE cover all fields and print the entry that
    // differs; the levels are compared as arg() prints them.
    const auto text = [](const QList<PivotPeriod> &list) {
        QStringList out;
        for (const PivotPeriod &p : list)
            out << QStringLiteral("%1 %2-%3 %4 %5 %6 %7 %8 %9 %10")
                            .arg(p.start.toString(Qt::ISODate))
                            .arg(p.firstBar)
                            .arg(p.lastBar)
                            .arg(p.pp)
                            .arg(p.s1)
                            .arg(p.s2)
                            .arg(p.s3)
                            .arg(p.r1)
                            .arg(p.r2)
                            .arg(p.r3);
        return out;
    };
    int lastDay = -1;
    for (int k = 0; k < minutes.size(); ++k) {
        // The bar is created even when its low is -1; it then stays in the list without prices, as
        // an empty minute does.
        const qint64 i = c.findOrAddBar(T0.addSecs(qint64(minutes.at(k)) * 60));
        if (lows.at(k) >= 0) {
            ClusterChartItem &b = c.bars[i];
            b.low = lows.at(k);
            b.high = b.low + 3 + k % 4;
            b.close = b.low + 1 + k % 3;
        }
        const bool last = k + 1 == minutes.size();
        // With every = 3 the passes follow k = 2, 5, 8, ...; the last bar gets one too, whatever
        // its place in the count.
        if (k % every != every - 1 && !last)
            continue;
        c.calcPivotPoints();
        // The day comes from the chart's last bar, not from the bar just added, so a late bar for
        // an earlier session does not count as opening one.
        const int day = int(T0.daysTo(c.bars.constLast().time));
        const bool opened = day != lastDay;
        lastDay = day;
        if (!opened && !last)
            continue;
        // This chart has no pivots yet, so its single pass starts from the first bar. The settings
        // are given again because copying the bars does not bring them along.
        ClusterChart whole;
        whole.stPivotPoints.setBool("Show", true);
        whole.stPivotPoints.setString("Period", "86460");
        whole.bars = c.bars;
        whole.calcPivotPoints();
        QCOMPARE(text(c.pivotPeriods), text(whole.pivotPeriods));
    }
    // Two empty lists would compare equal all the way through; this makes sure there was something
    // to compare.
    QVERIFY(!c.pivotPeriods.isEmpty());
}

void tst_ChartStudies::movingAverages()
{
    ClusterChart c;
    setCloses(c, {10, 20, 30, 40, 50});
    QVERIFY(std::isnan(c.movingAverageValue(1, 0, 3, 1)));
    // Type 1 is the simple mean: (10 + 20 + 30) / 3 = 20 on the third bar. Type 2 seeds itself
    // with that mean and has its first value one bar later, 0.5 * 40 + 0.5 * 20 = 30.
    QCOMPARE(c.movingAverageValue(2, 0, 3, 1), 20.0);
    QVERIFY(std::isnan(c.movingAverageValue(2, 0, 3, 2)));
    QCOMPARE(c.movingAverageValue(3, 0, 3, 2), 0.5 * 40 + 0.5 * 20);

    c.stMovingAverage.setInt("Period1", 3);
    c.stMovingAverage.setString("Type1", "S");
    c.stMovingAverage.setInt("Period2", 3);
    c.stMovingAverage.setString("Type2", "s");
    // Periods 3 and 4 become 0 and period 5 becomes 1; neither value switches an average on.
    // PeriodN and TypeN fill movingAverages[N - 1].
    for (int n = 3; n <= 5; ++n) {
        c.stMovingAverage.setInt(QStringLiteral("Period%1").arg(n), n == 5 ? 1 : 0);
        c.stMovingAverage.setString(QStringLiteral("Type%1").arg(n), "E");
    }
    c.updateMovingAverageFlag();
    QVERIFY(c.movingAverageOn);
    c.calcMovingAverages();
    QCOMPARE(c.bars.at(2).movingAverages[0], 20.0);
    QVERIFY(std::isnan(c.bars.at(2).movingAverages[1]));   // lower-case s: exponential
    QCOMPARE(c.bars.at(3).movingAverages[1], 30.0);
    QCOMPARE(c.bars.at(4).movingAverages[1], 0.5 * 50 + 0.5 * 30);
    QVERIFY(std::isnan(c.bars.at(4).movingAverages[4]));   // period 1 is off

    // Now the five periods are 1, 0, 0, 0, 1, none of them above 1, so the flag has to drop.
    c.stMovingAverage.setInt("Period1", 1);
    c.stMovingAverage.setInt("Period2", 0);
    c.updateMovingAverageFlag();
    QVERIFY(!c.movingAverageOn);
}

void tst_ChartStudies::emaPassesEmptyBarsOnALongChart()
{
    constexpr int n = 30000;
    QList<double> closes = ramp(n);
    for (int i = 1000; i < 1010; ++i)
        closes[i] = NAN;
    // The bar before the last is empty, so the last average has to reach back past it to bar n -
    // 3.
    closes[n - 2] = NAN;
    const QList<double> ref = referenceEma(closes, 20);
    ClusterChart c;
    setCloses(c, closes);
    c.stMovingAverage.setInt("Period1", 20);
    for (int k = 1; k <= 5; ++k) {
        c.stMovingAverage.setString(QStringLiteral("Type%1").arg(k), "E");
        if (k > 1)
            c.stMovingAverage.setInt(QStringLiteral("Period%1").arg(k), 0);
    }

    // Results leave the thread through these variables and are checked after it ends. Zero is a
    // wrong answer for all four, so a lambda that did not run would fail as well.
    double fresh = 0, inGap = 0, afterGap = 0, again = 0;
    onSmallStack([&] {
        // Nothing stored: the value is walked up from the seed.
        fresh = c.movingAverageValue(n - 1, 0, 20, 2);
        inGap = c.movingAverageValue(1005, 0, 20, 2);
        afterGap = c.movingAverageValue(1010, 0, 20, 2);
        c.calcMovingAverages();
        // A painter's request after a changed bar reads the stored value before it.
        c.bars[n - 1].movingAverages[0] = NAN;
        again = c.movingAverageValue(n - 1, 0, 20, 2);
    });
    QCOMPARE(fresh, ref.at(n - 1));
    QVERIFY(std::isnan(inGap));
    QCOMPARE(afterGap, ref.at(1010));
    QCOMPARE(again, ref.at(n - 1));
    // Around the edges: 19 is the last bar of the seed and has no value, 20 the first with one,
    // 999 and 1010 enclose the gap, 1005 and n - 2 are empty bars.
    for (int i : {19, 20, 999, 1005, 1010, 20000, n - 2}) {
        const double v = c.bars.at(i).movingAverages[0];
        if (std::isnan(ref.at(i)))
            QVERIFY2(std::isnan(v), qPrintable(QString::number(i)));
        else
            QCOMPARE(v, ref.at(i));
    }
}

void tst_ChartStudies::atrOnALongChartWithoutStoredValues()
{
    constexpr int n = 30000;
    ClusterChart c;
    setCloses(c, ramp(n));
    // The periods are set directly and calcAtr() is not called, so the request for the last bar
    // finds no stored averages to start from.
    c.atrPeriod = 14;
    c.supertrendPeriod = 14;
    double last = 0, st = 0;
    onSmallStack([&] {
        last = c.atrValue(n - 1);
        st = c.supertrendAtr(n - 1);
    });
    QVERIFY(!std::isnan(last));
    QCOMPARE(st, last);
    // Asking for the last bar also fills the bars on the way, here seen at the middle of the
    // chart.
    QVERIFY(!std::isnan(c.bars.at(n / 2).atr));
    QCOMPARE(c.bars.at(1).atr, (c.bars.at(0).trueRange + c.bars.at(1).trueRange) / 2);
    // A missing true range on the way leaves the later values empty.
    ClusterChart d;
    setCloses(d, ramp(50));
    d.bars[10].trueRange = NAN;
    d.atrPeriod = 5;
    // Each average includes the one before it, so the NaN of bar 10 carries on to bar 40, while
    // bar 9 lies before it and keeps a value.
    QVERIFY(std::isnan(d.atrValue(40)));
    QVERIFY(!std::isnan(d.atrValue(9)));
}

void tst_ChartStudies::resetClearsStudyState()
{
    ClusterChart c;
    setCloses(c, ramp(40));
    c.stATR.setBool("Show", true);
    c.stATR.setInt("Period", 5);
    c.stPivotPoints.setBool("Show", true);
    // 600 is ten times the one-minute frame, so 40 bars hold several periods and there are pivots
    // for reset() to clear.
    c.stPivotPoints.setString("Period", "600");
    c.calcAtr();
    c.calcPivotPoints();
    QVERIFY(!c.pivotPeriods.isEmpty());
    const double atrMax = c.atrMax;
    QVERIFY(atrMax > 0);
    // No study run above fills these, so they are set by hand to have something to clear.
    c.tdUp = 3;
    c.tdDown = 2;
    c.tdValues = {4, -9};
    c.reset();
    QVERIFY(c.pivotPeriods.isEmpty());
    // The period in use goes back to 0, but the largest ATR outlives the reset, as it outlives a
    // second pass in atrMaxOnlyGrows().
    QCOMPARE(c.atrPeriod, 0);
    QCOMPARE(c.atrMax, atrMax);
    QCOMPARE(c.tdUp, 0);
    QCOMPARE(c.tdDown, 0);
    QVERIFY(c.tdValues.isEmpty());
    // The groups keep what the chart window gave them.
    QVERIFY(c.stATR.getBool("Show"));
    QCOMPARE(c.stATR.getInt("Period"), 5);
    QCOMPARE(c.stPivotPoints.getString("Period"), QStringLiteral("600"));
}

// The guiless main needs no display. The moc file is included below because the Q_OBJECT class is
// declared in a source file.
QTEST_GUILESS_MAIN(tst_ChartStudies)
#include "tst_chartstudies.moc"
