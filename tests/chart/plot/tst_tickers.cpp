/*
 * Checks where the date, price, equity and left-axis tickers put their ticks and what their labels
 * say, using a real QCustomPlot layout and made-up chart data. Plot fixes the geometry and holds
 * the chart; DateFixture and PriceFixture add an axis with its ticker on top of it. A test fills
 * the chart, sets a range, runs the tick generation and then reads ticks and labels back from the
 * axis or from the output vectors. Generation comes after the data, range and layout are in place,
 * since the results depend on all three. Functions ending in _data supply the rows for the test of
 * the same name, which runs once per row.
 */
#include <QSignalSpy>
#include <QTest>
#include <QStandardPaths>
#include <QVector>

#include "chart/data/clusterchart.h"
#include "chart/plot/dateaxisticker.h"
#include "chart/plot/equityaxisticker.h"
#include "chart/plot/leftaxisticker.h"
#include "chart/plot/priceaxisticker.h"
#include "chart/plot/tnaxis.h"
#include "qcustomplot/qcaxisrect.h"
#include "qcustomplot/qcustomplot.h"
#include "market/symbolinfoitem.h"
#include "hub/tndata.h"

#include <QFontMetrics>

#include <cmath>

namespace {
// Midnight UTC keeps bar times free of the local zone and of clock changes, so the index of a bar
// gives its label directly: with 10 minute bars, bar 144 is the first one of 15 December.
const QDateTime kStart(QDate(2026, 12, 14), QTime(0, 0), Qt::UTC);

// A plot of 800 x 400 px whose inner rectangle is (60, 0)-(739, 369).
struct Plot
{
    Plot()
    {
        rect = plot.axisRect(0);
        // Automatic margins would follow the size of the labels and move the inner rectangle with
        // the font. With fixed ones it is 800 - 60 - 60 = 680 px wide and 400 - 30 = 370 px high.
        rect->setAutoMargins(QCP::msNone);
        rect->setMinimumMargins(QMargins());
        rect->setMargins(QMargins(60, 0, 60, 30));
        plot.setViewport(QRect(0, 0, 800, 400));
        // Margins and viewport reach the axis rect only through a layout pass. No replot is run
        // here, so it has to be asked for; tests that change the geometry later do the same.
        plot.updateLayout();
        chart.chartType = 0;
    }
    // Bars every step seconds from kStart, labelled with their time.
    void addBars(int n, int step, const QString &format = QStringLiteral("hh:mm"))
    {
        for (int i = 0; i < n; ++i) {
            ClusterChartItem bar;
            // Time counts from the number of bars already there, so a second call carries the
            // series on instead of starting again at kStart.
            bar.time = kStart.addSecs(qint64(chart.bars.size()) * step);
            bar.label = bar.time.toString(format);
            chart.bars.append(bar);
        }
    }
    QCustomPlot plot;
    QCPAxisRect *rect;
    ClusterChart chart;
};

struct DateFixture : Plot
{
    DateFixture()
    {
        axis = new TnAxis(&plot, QCPAxis::atBottom, &chart, nullptr);
        // The axis rect takes ownership of the axis, so the fixture keeps a plain pointer and
        // never deletes it. The type passed here must match the one the axis was built with.
        rect->addAxis(QCPAxis::atBottom, axis);
        axis->setFontSize(12);
        ticker.reset(new DateAxisTicker(axis));
        axis->setTicker(ticker);
    }
    // Takes the route through the axis, so ticks and labels are read afterwards from tickVector()
    // and tickVectorLabels(). The ticker lives as long as the fixture, and a second call therefore
    // meets whatever it kept from the first.
    void generate(double lower, double upper)
    {
        axis->setRange(QCPRange(lower, upper));
        axis->setupTickVectors();
    }
    TnAxis *axis;
    QSharedPointer<DateAxisTicker> ticker;
};

struct PriceFixture : Plot
{
    PriceFixture()
    {
        axis = new TnAxis(&plot, QCPAxis::atRight, &chart, nullptr);
        rect->addAxis(QCPAxis::atRight, axis);
        axis->setFontSize(12);
        ticker.reset(new PriceAxisTicker(axis));
        axis->setTicker(ticker);
        // The tick size is set twice, on the instrument and on the chart. Tests that use another
        // size for their prices change both.
        sym.md = 0.25;
        chart.instrument = &sym;
        chart.priceStep = 0.25;
    }
    // Calls the ticker directly and leaves the tick vectors of the axis untouched. It doesn't set
    // the range of the axis either, so a caller that needs the two to agree sets that itself.
    // Labels are only handed over if the caller passes a list.
    QVector<double> generate(double lower, double upper, QList<QString> *labels = nullptr)
    {
        QVector<double> ticks;
        ticker->generate(QCPRange(lower, upper), QLocale::c(), QLatin1Char('g'), 6, ticks, labels);
        return ticks;
    }
    TnAxis *axis;
    QSharedPointer<PriceAxisTicker> ticker;
    SymbolInfoItem sym;
};
} // namespace

class TstTickers : public QObject
{
    Q_OBJECT
private slots:
    // Runs once before the first test. Test mode points QStandardPaths at separate directories,
    // away from the user's own settings and data.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void timeAndDateLabelsDontCollide_data()
    {
        QTest::addColumn<int>("barSeconds");
        QTest::addColumn<double>("lower");
        QTest::addColumn<double>("upper");
        QTest::newRow("10 min, 300 bars") << 600 << 0.0 << 300.0;
        QTest::newRow("10 min, zoomed out") << 600 << 0.0 << 1000.0;
        // The range starts between two bars, and the day changes inside it, at bar 144.
        QTest::newRow("10 min, zoomed in mid-data") << 600 << 130.5 << 170.5;
        // 1000 minutes are 16 h 40 min, so the data has a single date and no change of day. One
        // label must still show the date.
        QTest::newRow("1 min, whole data") << 60 << 0.0 << 1000.0;
        // Only bars up to 999 exist, so the upper half of this range must stay without ticks.
        QTest::newRow("1 hour, past the data") << 3600 << 900.0 << 1100.0;
    }
    void timeAndDateLabelsDontCollide()
    {
        QFETCH(int, barSeconds);
        QFETCH(double, lower);
        QFETCH(double, upper);
        DateFixture f;
        f.addBars(1000, barSeconds);
        f.generate(lower, upper);
        const QVector<double> ticks = f.axis->tickVector();
        const QList<QString> labels = f.axis->tickVectorLabels();
        QVERIFY(!ticks.isEmpty());
        QCOMPARE(labels.size(), ticks.size());

        // Widths are measured in the font of the axis, because the room a label needs depends on
        // it. With 300 bars over 680 px a bar takes about 2.27 px, so a text 30 px wide needs
        // ticks at least 14 bars apart.
        const QFontMetrics fm(f.axis->tickLabelFont());
        const int timeWidth = fm.boundingRect(f.chart.bars.first().label).width();
        const int dateWidth
            = fm.boundingRect(f.chart.bars.first().time.date().toString(f.ticker->dateFormat())).width();
        // Far to the left of any pixel, so the first dated label passes the distance check. If the
        // value is still there after the loop, no label had a date.
        double lastDatedPx = -1e9;
        for (int k = 0; k < ticks.size(); ++k) {
            const double key = ticks.at(k);
            // A key must be a whole number, as it serves as the index of the bar whose label is
            // expected.
            QCOMPARE(key, std::floor(key));
            QVERIFY(key >= 0 && key < f.chart.count());
            const ChartDataItem *bar = f.chart.item(qint64(key));
            const QStringList lines = labels.at(k).split(QLatin1Char('\n'));
            QCOMPARE(lines.first(), bar->label);
            const double px = f.axis->coordToPixel(key);
            if (k > 0)
                QVERIFY2(px - f.axis->coordToPixel(ticks.at(k - 1)) >= timeWidth,
                         qPrintable(QStringLiteral("ticks %1 and %2").arg(ticks.at(k - 1)).arg(key)));
            // A second line is the date. Dated labels are compared with the previous dated one,
            // not with the previous tick, since the labels between them leave that line free.
            if (lines.size() == 2) {
                QCOMPARE(lines.at(1), bar->time.date().toString(f.ticker->dateFormat()));
                QVERIFY2(px - lastDatedPx >= dateWidth, qPrintable(labels.at(k)));
                lastDatedPx = px;
            }
        }
        QVERIFY(lastDatedPx > -1e9);
    }

    void firstTickKeepsClearOfTheLeftEdge()
    {
        DateFixture f;
        f.plot.leftAxis->setVisible(false);
        // Without a left margin the inner rectangle starts at pixel 0, so the pixel of a tick is
        // also its distance from the edge of the plot.
        f.rect->setMargins(QMargins(0, 0, 60, 30));
        f.plot.updateLayout();
        f.addBars(500, 600);
        f.generate(-0.5, 200);
        const QVector<double> ticks = f.axis->tickVector();
        QVERIFY(!ticks.isEmpty());
        const int timeWidth = QFontMetrics(f.axis->tickLabelFont()).boundingRect(f.chart.bars.first().label).width();
        const int dateWidth = QFontMetrics(f.axis->tickLabelFont())
                                  .boundingRect(f.chart.bars.first().time.date().toString(f.ticker->dateFormat()))
                                  .width();
        QVERIFY(ticks.first() >= 0);
        // 0.6 of the wider text is half of it, the part left of the tick when a label is centred,
        // plus a tenth to spare.
        QVERIFY(f.axis->coordToPixel(ticks.first()) >= 0.6 * qMax(timeWidth, dateWidth));
    }

    void dailyChartShowsYears()
    {
        DateFixture f;
        f.chart.timeFrame = 86400;
        // The ticker already exists when the time frame changes, so its cache is dropped before
        // the first generation for daily bars.
        f.ticker->resetCache();
        f.addBars(800, 86400, QStringLiteral("dd MMM"));
        f.generate(0, 800);
        QCOMPARE(f.ticker->dateFormat(), QStringLiteral("yyyy"));
        const QVector<double> ticks = f.axis->tickVector();
        const QList<QString> labels = f.axis->tickVectorLabels();
        QStringList years;
        // Earlier than any bar, so the first tick counts as a change of year and must show one.
        int prevYear = 1900;
        for (int k = 0; k < ticks.size(); ++k) {
            const QDate d = f.chart.bars.at(int(ticks.at(k))).time.date();
            const QStringList lines = labels.at(k).split(QLatin1Char('\n'));
            if (d.year() > prevYear)
                QCOMPARE(lines.size(), 2);
            else
                QCOMPARE(lines.size(), 1);
            if (lines.size() == 2)
                years << lines.at(1);
            prevYear = d.year();
        }
        // Bar 749 is 1 January 2029. The list ends with 2028, so it also requires that no tick
        // falls on the last 51 bars.
        QCOMPARE(years, QStringList({QStringLiteral("2026"), QStringLiteral("2027"), QStringLiteral("2028")}));
    }

    void dailyDateLineOnce_data()
    {
        QTest::addColumn<QString>("barFormat");
        QTest::addColumn<bool>("yearLine");
        QTest::newRow("day and month: the year below") << QStringLiteral("dd MMM") << true;
        QTest::newRow("the whole date: no second year") << QStringLiteral("d MMM yyyy") << false;
    }
    // A daily label that already carries its year (the statement's equity days) is not
    // given the year again below it.
    void dailyDateLineOnce()
    {
        QFETCH(QString, barFormat);
        QFETCH(bool, yearLine);
        DateFixture f;
        f.chart.timeFrame = 86400;
        f.ticker->resetCache();
        // 30 daily bars run from 14 December 2026 to 12 January 2027, so both years can turn up in
        // the labels.
        f.addBars(30, 86400, barFormat);
        f.generate(0, 30);
        const QList<QString> labels = f.axis->tickVectorLabels();
        QVERIFY(!labels.isEmpty());
        QCOMPARE(labels.first().split(QLatin1Char('\n')).size(), yearLine ? 2 : 1);
        for (const QString &l : labels) {
            QVERIFY2(l.count(QStringLiteral("2026")) <= 1, qPrintable(l));
            QVERIFY2(l.count(QStringLiteral("2027")) <= 1, qPrintable(l));
        }
    }

    void equityLabelsDistinct_data()
    {
        QTest::addColumn<double>("lower");
        QTest::addColumn<double>("upper");
        // Zero is the only whole number in this range, so one label is enough here.
        QTest::newRow("empty curve") << -0.5 << 0.5;
        QTest::newRow("flat at zero") << 0.0 << 1.0;
        QTest::newRow("flat at 100,000") << 99999.5 << 100000.5;
        QTest::newRow("a few hundred") << 101600.0 << 102400.0;
        QTest::newRow("a few thousand") << 98000.0 << 103000.0;
        QTest::newRow("losses") << -2500.0 << 10.0;
    }
    // Equity labels never repeat a text, whatever the span of the curve.
    void equityLabelsDistinct()
    {
        QFETCH(double, lower);
        QFETCH(double, upper);
        EquityAxisTicker ticker;
        QVector<double> ticks;
        QList<QString> labels;
        ticker.generate(QCPRange(lower, upper), QLocale::c(), QLatin1Char('g'), 6, ticks, &labels);
        QVERIFY(!labels.isEmpty());
        // Ticks follow the axis, so two equal texts would stand next to each other and comparing
        // neighbours finds them.
        for (int i = 1; i < labels.size(); ++i)
            QVERIFY2(labels.at(i) != labels.at(i - 1), qPrintable(labels.join(QLatin1Char('|'))));
        // Ticks stay on whole amounts even where the span is only 1. A finer step would give
        // several ticks the same text once rounded.
        for (double t : ticks)
            QCOMPARE(t, std::round(t));
    }

    void narrowRange_data()
    {
        QTest::addColumn<double>("lower");
        QTest::addColumn<double>("upper");
        QTest::addColumn<QString>("label");
        // No whole key lies between 10.2 and 10.6. The one tick goes to the middle, 10.4, and
        // takes the text of bar 10: 10 x 600 s is 01:40. The test puts the date in place of %1.
        QTest::newRow("inside a bar") << 10.2 << 10.6 << QStringLiteral("01:40\n%1");
        // The last bar is 19, so there is none to name and the label falls back to fixed words.
        QTest::newRow("past the data") << 20.2 << 20.6 << QStringLiteral("Time\nDate");
    }
    void narrowRange()
    {
        QFETCH(double, lower);
        QFETCH(double, upper);
        QFETCH(QString, label);
        DateFixture f;
        f.addBars(20, 600);
        f.generate(lower, upper);
        QCOMPARE(f.axis->tickVector(), QVector<double>({(lower + upper) * 0.5}));
        if (label.contains(QLatin1String("%1")))
            label = label.arg(kStart.date().toString(f.ticker->dateFormat()));
        QCOMPARE(f.axis->tickVectorLabels(), QList<QString>({label}));
    }

    // Pins when kept ticks may be used again. Growth up to 1% (1000 to 1010 bars) and a shift up
    // to 1% (3 of 300) keep them, while losing a single bar rebuilds. The range moves as a whole,
    // so its span stays 300 in each row.
    void cacheRebuild_data()
    {
        QTest::addColumn<int>("newCount");
        QTest::addColumn<double>("newUpper");
        QTest::addColumn<bool>("rebuilt");
        QTest::newRow("grown by 1%") << 1010 << 300.0 << false;
        QTest::newRow("grown past 1%") << 1011 << 300.0 << true;
        QTest::newRow("shrunk by one bar") << 999 << 300.0 << true;
        QTest::newRow("range end moved 1%") << 1000 << 303.0 << false;
        QTest::newRow("range end moved past 1%") << 1000 << 303.5 << true;
    }
    void cacheRebuild()
    {
        QFETCH(int, newCount);
        QFETCH(double, newUpper);
        QFETCH(bool, rebuilt);
        DateFixture f;
        f.addBars(1000, 600);
        f.generate(0, 300);
        const QVector<double> ticks = f.axis->tickVector();
        QVERIFY(!ticks.isEmpty());
        const QList<QString> labels = f.axis->tickVectorLabels();
        // A changed text only shows once the ticker rebuilds.
        for (ClusterChartItem &bar : f.chart.bars)
            bar.label = QStringLiteral("XX:XX");
        // Bars added now carry real times, but they start at index 1000, well outside the range.
        // The first label therefore comes from an overwritten bar if the ticks were rebuilt.
        if (newCount > 1000)
            f.addBars(newCount - 1000, 600);
        else
            f.chart.bars.resize(newCount);
        f.generate(newUpper - 300, newUpper);
        const QString label = f.axis->tickVectorLabels().first().section(QLatin1Char('\n'), 0, 0);
        QCOMPARE(label == QStringLiteral("XX:XX"), rebuilt);
        if (rebuilt)
            return;
        // Kept ticks keep their own labels, also when the range trimmed one away.
        const QVector<double> kept = f.axis->tickVector();
        QCOMPARE(f.axis->tickVectorLabels().size(), kept.size());
        // A shift to 3-303 can drop ticks at the lower end, so positions in the two lists may
        // differ. Labels are matched by the key of the tick, which must be one of the first set.
        for (int k = 0; k < kept.size(); ++k)
            QCOMPARE(f.axis->tickVectorLabels().at(k), labels.at(ticks.indexOf(kept.at(k))));
    }

    void resizeRebuilds()
    {
        DateFixture f;
        f.addBars(1000, 600);
        f.generate(0, 300);
        const QVector<double> ticks = f.axis->tickVector();
        // The inner width falls from 680 to 280 px while range and bar count stay the same. Ticks
        // kept on those two alone would now stand too close together.
        f.plot.setViewport(QRect(0, 0, 400, 400));
        f.plot.updateLayout();
        f.generate(0, 300);
        QVERIFY(f.axis->tickVector().size() < ticks.size());
    }

    void emptyData()
    {
        DateFixture f;
        f.generate(0, 100);
        QVERIFY(f.axis->tickVector().isEmpty());
        QVERIFY(f.axis->tickVectorLabels().isEmpty());
    }

    // Steps are counted in price ticks, and the result is never below the span in these rows.
    // Spans of 1, 2 and 4 are steps themselves and stay as they are, but 60 moves on to 100
    // although 41 gives 60.
    void priceStepTable_data()
    {
        QTest::addColumn<qint64>("span");
        QTest::addColumn<qint64>("step");
        QTest::newRow("1") << qint64(1) << qint64(1);
        QTest::newRow("2") << qint64(2) << qint64(2);
        QTest::newRow("3") << qint64(3) << qint64(4);
        QTest::newRow("4") << qint64(4) << qint64(4);
        QTest::newRow("5") << qint64(5) << qint64(8);
        QTest::newRow("7") << qint64(7) << qint64(10);
        QTest::newRow("11") << qint64(11) << qint64(20);
        QTest::newRow("41") << qint64(41) << qint64(60);
        QTest::newRow("60") << qint64(60) << qint64(100);
        QTest::newRow("101") << qint64(101) << qint64(200);
        QTest::newRow("501") << qint64(501) << qint64(1000);
        QTest::newRow("1001") << qint64(1001) << qint64(2000);
        QTest::newRow("2500000") << qint64(2500000) << qint64(3000000);
        QTest::newRow("10000001") << qint64(10000001) << qint64(20000000);
    }
    void priceStepTable()
    {
        QFETCH(qint64, span);
        QFETCH(qint64, step);
        QCOMPARE(PriceAxisTicker::stepCount(span), step);
    }

    // The expected step is the one priceStepTable gives for the span, times the tick size: a span
    // of 7 gives 10 ticks, and 10 x 0.25 is 2.5.
    void priceTicksOnMultiples_data()
    {
        QTest::addColumn<double>("tick");
        QTest::addColumn<double>("lower");
        QTest::addColumn<int>("spanTicks");
        QTest::addColumn<double>("step");
        QTest::newRow("0.25, span 7") << 0.25 << 100.1 << 7 << 2.5;
        QTest::newRow("0.25, span 5") << 0.25 << 99.9 << 5 << 2.0;
        QTest::newRow("0.25, span 4") << 0.25 << 101.3 << 4 << 1.0;
        QTest::newRow("0.25, span 1") << 0.25 << 100.0 << 1 << 0.25;
        QTest::newRow("0.01, span 41") << 0.01 << 17.333 << 41 << 0.6;
        QTest::newRow("0.0001, span 41") << 0.0001 << 1.08731 << 41 << 0.006;
        QTest::newRow("1e-5, span 2500000") << 0.00001 << -3.3 << 2500000 << 30.0;
        QTest::newRow("negative prices") << 0.25 << -57.3 << 7 << 2.5;
    }
    void priceTicksOnMultiples()
    {
        QFETCH(double, tick);
        QFETCH(double, lower);
        QFETCH(int, spanTicks);
        QFETCH(double, step);
        PriceFixture f;
        f.chart.priceStep = tick;
        f.sym.md = tick;
        // This range is a throwaway and its ticks are ignored. The call comes before the label
        // height is read, which the real range is then built from.
        f.generate(0, 1);
        const int h = f.ticker->labelHeight();
        QVERIFY(h > 0);
        // Two label heights of the axis rect's height then hold spanTicks - 0.5 ticks.
        const double size = (spanTicks - 0.5) * tick * f.rect->height() / (2.0 * h);
        // The half tick keeps the span away from a whole number, where rounding errors could tip
        // it either way. For a span of 5, two label heights hold 4.5 ticks, which must count as 5
        // and give a step of 8 x 0.25 = 2.
        const double upper = lower + size;
        f.axis->setRange(QCPRange(lower, upper));
        QList<QString> labels;
        const QVector<double> ticks = f.generate(lower, upper, &labels);
        QVERIFY(!ticks.isEmpty());
        QCOMPARE(labels.size(), ticks.size());
        for (int k = 0; k < ticks.size(); ++k) {
            const double t = ticks.at(k);
            QVERIFY(t >= lower && t <= upper);
            // Ticks sit on multiples of the step counted from zero, not from the lower end, so
            // they keep their prices while the chart is scrolled.
            QCOMPARE(t, double(std::llround(t / step)) * step);
            if (k > 0)
                QVERIFY(qAbs(t - ticks.at(k - 1) - step) <= step * 1e-9);
            QCOMPARE(labels.at(k), TnData::priceToStr(&f.sym, t, 0));
        }
        // One more step on either side would leave the range, so no multiple is missing at the
        // ends.
        QVERIFY(ticks.first() - step < lower);
        QVERIFY(ticks.last() + step > upper);
    }

    void priceLabelTexts()
    {
        PriceFixture f;
        f.axis->setRange(QCPRange(100, 110));
        f.axis->setupTickVectors();
        const QList<QString> labels = f.axis->tickVectorLabels();
        QVERIFY(!labels.isEmpty());
        // Which step is used depends on the label height and so on the font, hence two accepted
        // texts. Both are plain, without padding zeros: 105, not 105.00.
        QVERIFY2(labels.contains(QStringLiteral("105")) || labels.contains(QStringLiteral("102.5")),
                 qPrintable(labels.join(QLatin1Char(' '))));
        for (const QString &s : labels)
            QVERIFY2(QRegularExpression(QStringLiteral("^1\\d\\d(\\.\\d+)?$")).match(s).hasMatch(), qPrintable(s));
    }

    void noPriceTicks_data()
    {
        QTest::addColumn<bool>("withInstrument");
        QTest::addColumn<double>("tick");
        QTest::newRow("no instrument") << false << 0.25;
        // Only the chart's step becomes 0 here; the instrument keeps its 0.25. The ticker must
        // give no ticks at all, since a step of 0 would never get from one end of the range to the
        // other.
        QTest::newRow("tick 0") << true << 0.0;
    }
    void noPriceTicks()
    {
        QFETCH(bool, withInstrument);
        QFETCH(double, tick);
        PriceFixture f;
        if (!withInstrument)
            f.chart.instrument = nullptr;
        f.chart.priceStep = tick;
        f.axis->setRange(QCPRange(100, 110));
        f.axis->setupTickVectors();
        QVERIFY(f.axis->tickVector().isEmpty());
        QVERIFY(f.axis->tickVectorLabels().isEmpty());
    }

    // The left axis repeats the ticks of the right one and changes only the texts. A main price is
    // turned into a second price by its distance from the reference in ticks: 105 is 20 ticks of
    // 0.25 above 100, which gives 50 + 20 x 0.1 = 52.
    void leftTickerShowsSecondSymbol_data()
    {
        QTest::addColumn<bool>("active");
        QTest::addColumn<double>("refPrice2");
        QTest::addColumn<QString>("expect");
        QTest::newRow("second symbol shown") << true << 50.0 << QStringLiteral("second");
        QTest::newRow("second symbol off") << false << 50.0 << QStringLiteral("main");
        QTest::newRow("no reference price") << true << qQNaN() << QStringLiteral("empty");
    }
    void leftTickerShowsSecondSymbol()
    {
        QFETCH(bool, active);
        QFETCH(double, refPrice2);
        QFETCH(QString, expect);
        PriceFixture f;
        SymbolInfoItem sym2;
        sym2.md = 0.1;
        f.chart.instrument2 = &sym2;
        f.chart.priceStep2 = 0.1;
        f.chart.refPrice = 100;
        f.chart.refPrice2 = refPrice2;
        f.chart.chart2Active = active;
        TnAxis *left = new TnAxis(&f.plot, QCPAxis::atLeft, &f.chart, nullptr);
        f.rect->addAxis(QCPAxis::atLeft, left);
        // The left ticker is built on the price ticker of the right axis, so both axes work with
        // the same object.
        left->setTicker(QSharedPointer<LeftAxisTicker>::create(f.ticker));
        f.axis->setRange(QCPRange(100, 110));
        left->setRange(QCPRange(100, 110));
        // The right axis goes first, and both have the same range, so the ticks can be compared
        // one to one.
        f.axis->setupTickVectors();
        left->setupTickVectors();
        QCOMPARE(left->tickVector(), f.axis->tickVector());
        const QList<QString> labels = left->tickVectorLabels();
        QCOMPARE(labels.size(), left->tickVector().size());
        for (int k = 0; k < labels.size(); ++k) {
            const double t = left->tickVector().at(k);
            // Without a reference price the labels are empty but still there, one for each tick,
            // so the two lists keep the same length.
            if (expect == QLatin1String("second"))
                QCOMPARE(labels.at(k), TnData::priceToStr(&sym2, 50 + (t - 100) / 0.25 * 0.1, 0));
            else if (expect == QLatin1String("main"))
                QCOMPARE(labels.at(k), TnData::priceToStr(&f.sym, t, 0));
            else
                QVERIFY(labels.at(k).isEmpty());
        }
        // Generating the left axis must leave the right one with main prices, even though they
        // share a ticker.
        QCOMPARE(f.axis->tickVectorLabels().first(), TnData::priceToStr(&f.sym, f.axis->tickVector().first(), 0));
    }
};

QTEST_MAIN(TstTickers)
#include "tst_tickers.moc"
