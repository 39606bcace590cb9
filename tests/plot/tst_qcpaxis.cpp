/*
 * Checks tick generation, label splitting and placement, coordinate mapping, range and scale
 * rules, and the bookkeeping of axes in an axis rect. Qt Test runs the private slots in turn; a
 * slot ending in _data fills a table, and its namesake then runs once per row, fetching the
 * columns by name. The tests build their plot, ticker or painter locally, so no state passes from
 * one to the next. Where a call is expected to be refused with a debug message, that text is
 * registered before the call, because a registered message that never arrives fails the test.
 */
#include <QSignalSpy>
#include <QTest>
#include <QStandardPaths>
#include <QVector>

#include "qcustomplot/qcaxis.h"
#include "qcustomplot/qcaxispainter.h"
#include "qcustomplot/qcaxisrect.h"
#include "qcustomplot/qcaxisticker.h"
#include "qcustomplot/qcustomplot.h"

namespace {
// A plot whose axis rect inner rectangle equals the given viewport.
struct Fixture
{
    // The automatic margins go off first, and the minimum margins are cleared as well, since a new
    // axis rect has a minimum of 15 on each side. With zero margins left, the layout pass gives
    // the axis rect the whole viewport, so expected pixels can be worked out directly from the
    // viewport numbers. The pass must come last, as it is what applies the new viewport and
    // margins.
    explicit Fixture(const QRect &viewport)
    {
        rect = plot.axisRect(0);
        rect->setAutoMargins(QCP::msNone);
        rect->setMinimumMargins(QMargins());
        rect->setMargins(QMargins());
        plot.setViewport(viewport);
        plot.updateLayout();
    }
    QCustomPlot plot;
    QCPAxisRect *rect;
};

// Fixes the C locale and the 'g' format with 6 digits, so label text does not depend on the
// machine's settings. Passing no label list leaves the pointer null, which asks for tick positions
// alone.
QVector<double> ticksFor(QCPAxisTicker &t, double lower, double upper, QList<QString> *labels = nullptr)
{
    QVector<double> ticks;
    t.generate(QCPRange(lower, upper), QLocale::c(), QLatin1Char('g'), 6, ticks, labels);
    return ticks;
}
} // namespace

class TstQCPAxis : public QObject
{
    Q_OBJECT
private slots:
    // Runs once before the other slots and points the standard paths at test locations, which
    // keeps the user's own settings and data out of reach.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void linearTicker_data()
    {
        QTest::addColumn<double>("lower");
        QTest::addColumn<double>("upper");
        QTest::addColumn<int>("strategy");
        QTest::addColumn<double>("origin");
        QTest::addColumn<QVector<double>>("expected");
        // The default tick count is 5, so the raw step is 5 / 5 = 1. Both range ends are ticks,
        // which gives six positions rather than five.
        QTest::newRow("default 0..5") << 0.0 << 5.0 << 0 << 0.0 << QVector<double>{0, 1, 2, 3, 4, 5};
        QTest::newRow("0..100 step 20") << 0.0 << 100.0 << 0 << 0.0
                                        << QVector<double>{0, 20, 40, 60, 80, 100};
        // The raw step 7 / 5 = 1.4 lies nearer to 1 than to 2, so the result has eight ticks. The
        // count is a target and not a limit.
        QTest::newRow("0..7 step 1") << 0.0 << 7.0 << 0 << 0.0
                                     << QVector<double>{0, 1, 2, 3, 4, 5, 6, 7};
        // The origin shifts the whole grid by half a step. The neighbours -0.5 and 5.5 fall
        // outside the range and do not appear.
        QTest::newRow("origin 0.5") << 0.0 << 5.0 << 0 << 0.5
                                    << QVector<double>{0.5, 1.5, 2.5, 3.5, 4.5};
        // The raw step is 0.37 / 5 = 0.074, with mantissa 7.4. That is just below 7.5, the
        // midpoint of the candidates 5 and 10, so the step becomes 0.05 and the last tick inside
        // the range is 0.35.
        QTest::newRow("0..0.37 step 0.05") << 0.0 << 0.37 << 0 << 0.0
                                           << QVector<double>{0, 0.05, 0.1, 0.15, 0.2, 0.25, 0.3, 0.35};
    }
    void linearTicker()
    {
        QFETCH(double, lower);
        QFETCH(double, upper);
        QFETCH(int, strategy);
        QFETCH(double, origin);
        QFETCH(QVector<double>, expected);
        QCPAxisTicker t;
        t.setTickStepStrategy(strategy);
        t.setTickOrigin(origin);
        QList<QString> labels;
        const QVector<double> ticks = ticksFor(t, lower, upper, &labels);
        // The sizes are compared first because a failed QCOMPARE leaves the function, so the loop
        // below cannot index past the end of the expected list.
        QCOMPARE(ticks.size(), expected.size());
        for (int i = 0; i < ticks.size(); ++i)
            QVERIFY2(qAbs(ticks.at(i) - expected.at(i)) < 1e-9, qPrintable(QString::number(ticks.at(i))));
        QCOMPARE(labels.size(), ticks.size());
    }

    void rangeBetweenTicks()
    {
        // Forces a step of 1, so that the range 0.2 to 0.8 lies between the grid positions 0 and 1
        // and holds no tick. The step chosen by the ticker itself would be much finer and would
        // produce ticks.
        struct UnitStep : QCPAxisTicker
        {
            double getTickStep(const QCPRange &) override { return 1; }
        } t;
        // The list starts with an entry to prove that an empty result also clears labels left by
        // an earlier call, instead of returning early and leaving them.
        QList<QString> labels{"stale"};
        QVERIFY(ticksFor(t, 0.2, 0.8, &labels).isEmpty());
        QVERIFY(labels.isEmpty());
    }

    void mantissaRounding()
    {
        QCPAxisTicker t;
        // 3.75 is exactly halfway between 2.5 and 5, so this settles the tie in favour of the
        // larger candidate.
        QCOMPARE(t.pickClosest(3.75, {1, 2, 2.5, 5, 10}), 5.0);
        // Under this strategy the mantissa is rounded down, to a multiple of 0.5 for small values
        // and of 2 for larger ones. 3.7 gives 3.5, and 7.3 gives 6 even though 8 is nearer.
        t.setTickStepStrategy(1);
        QCOMPARE(t.cleanMantissa(3.7), 3.5);
        QCOMPARE(t.cleanMantissa(7.3), 6.0);
        QTest::ignoreMessage(QtDebugMsg, "void QCPAxisTicker::setTickCount(int) tick count must be "
                                         "greater than zero: 0");
        // A count of zero is refused and the earlier value stays, so the default of 5 can still be
        // read back.
        t.setTickCount(0);
        QCOMPARE(t.tickCount(), 5);
    }

    void logTicker_data()
    {
        QTest::addColumn<double>("lower");
        QTest::addColumn<double>("upper");
        QTest::addColumn<QVector<double>>("expected");
        QTest::newRow("1..1000") << 1.0 << 1000.0 << QVector<double>{1, 10, 100, 1000};
        QTest::newRow("0.5..2000") << 0.5 << 2000.0 << QVector<double>{1, 10, 100, 1000};
        // A negative range yields negative powers, still in ascending order, so the magnitudes run
        // from large to small.
        QTest::newRow("-1000..-1") << -1000.0 << -1.0 << QVector<double>{-1000, -100, -10, -1};
        // Twelve decades would give thirteen ticks at one per decade. The ticker thins them by
        // using a factor of 100 between neighbours.
        QTest::newRow("1..1e12 every second") << 1.0 << 1e12
                                              << QVector<double>{1, 1e2, 1e4, 1e6, 1e8, 1e10, 1e12};
        // One decade is too short for powers of ten, which would leave just 1 and 10. The linear
        // rule takes over: 9 / 5 = 1.8 becomes a step of 2, and the first multiple inside the
        // range is 2.
        QTest::newRow("one decade falls back") << 1.0 << 10.0 << QVector<double>{2, 4, 6, 8, 10};
    }
    void logTicker()
    {
        QFETCH(double, lower);
        QFETCH(double, upper);
        QFETCH(QVector<double>, expected);
        QCPAxisTickerLog t;
        const QVector<double> ticks = ticksFor(t, lower, upper);
        QCOMPARE(ticks.size(), expected.size());
        // The tolerance is relative because the values reach 1e12, where neighbouring doubles lie
        // about 1e-4 apart and a fixed tolerance of 1e-9 would demand exact equality.
        for (int i = 0; i < ticks.size(); ++i)
            QVERIFY(qAbs(ticks.at(i) - expected.at(i)) <= 1e-9 * qAbs(expected.at(i)));
    }

    void logTickerRefusals()
    {
        QCPAxisTickerLog t;
        QTest::ignoreMessage(QtDebugMsg, "virtual QVector<double> QCPAxisTickerLog::createTickVector"
                                         "(double, const QCPRange &) Invalid range for logarithmic "
                                         "plot:  -1 .. 1");
        // The range -1 to 1 contains zero, which has no logarithm. The refusal must also empty a
        // label list that already holds something.
        QList<QString> labels{"x"};
        QVERIFY(ticksFor(t, -1, 1, &labels).isEmpty());
        QVERIFY(labels.isEmpty());
        // A negative base is ignored and the default base of 10 stays in force.
        t.setLogBase(-2);
        QCOMPARE(t.logBase(), 10.0);
    }

    void labelParts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("cross");
        QTest::addColumn<bool>("abbreviate");
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("exp");
        // The text is split at the 'e'. The part before it gains a multiplication sign and 10, and
        // the exponent loses its plus sign and leading zeros, so "+03" becomes "3".
        QTest::newRow("dot") << "1.5e+03" << false << false << QString::fromUtf8("1.5\u00b710") << "3";
        QTest::newRow("cross") << "1.5e+03" << true << false << QString::fromUtf8("1.5\u00d710") << "3";
        // With abbreviation on, a coefficient of exactly 1 is dropped, leaving a bare power of
        // ten. The next row shows that a coefficient of 2 is kept.
        QTest::newRow("log one") << "1e+06" << false << true << "10" << "6";
        QTest::newRow("log two") << "2e+06" << false << true << QString::fromUtf8("2\u00b710") << "6";
        QTest::newRow("negative exponent") << "1e-05" << false << false << QString::fromUtf8("1\u00b710") << "-5";
        QTest::newRow("exponent 10") << "1e+10" << false << false << QString::fromUtf8("1\u00b710") << "10";
        // Stripping leading zeros must stop at the last digit, or an exponent of "00" would end up
        // empty.
        QTest::newRow("exponent 0") << "1e+00" << false << false << QString::fromUtf8("1\u00b710") << "0";
        QTest::newRow("exponent 100") << "1e+100" << false << false << QString::fromUtf8("1\u00b710") << "100";
        // A split needs a digit before a lowercase 'e' and something after it. Text that fails
        // this, as in the last three rows, comes back whole with an empty exponent part.
        QTest::newRow("no digit before") << "xe+5" << false << false << "xe+5" << "";
        QTest::newRow("nothing after") << "1e" << false << false << "1e" << "";
        QTest::newRow("uppercase") << "1E+05" << false << false << "1E+05" << "";
    }
    void labelParts()
    {
        QFETCH(QString, text);
        QFETCH(bool, cross);
        QFETCH(bool, abbreviate);
        QFETCH(QString, base);
        QFETCH(QString, exp);
        QCPAxisPainterPrivate painter(nullptr);
        painter.numberMultiplyCross = cross;
        painter.abbreviateDecimalPowers = abbreviate;
        const auto data = painter.getTickLabelData(QFont(), text);
        QCOMPARE(data.basePart, base);
        QCOMPARE(data.expPart, exp);
    }

    void labelOffsetRotated()
    {
        QCPAxisPainterPrivate painter(nullptr);
        painter.type = QCPAxis::atBottom;
        QCPAxisPainterPrivate::TickLabelData data;
        // The label is 40 wide and 10 high. Turned by 90 degrees it covers x from -10 to 0 and y
        // from 0 to 40, so an offset of (5, 0) centres it below the tick. Turned by -90 it covers
        // x from 0 to 10 and y from -40 to 0, which needs (-5, 40) to reach the same place.
        data.totalBounds = QRect(0, 0, 40, 10);
        painter.tickLabelRotation = 90;
        QPointF o = painter.getTickLabelDrawOffset(data);
        QVERIFY(qAbs(o.x() - 5) < 1e-9 && qAbs(o.y()) < 1e-9);
        painter.tickLabelRotation = -90;
        o = painter.getTickLabelDrawOffset(data);
        QVERIFY(qAbs(o.x() + 5) < 1e-9 && qAbs(o.y() - 40) < 1e-9);
    }

    void mapping_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("log");
        QTest::addColumn<bool>("reversed");
        QTest::addColumn<double>("lower");
        QTest::addColumn<double>("upper");
        QTest::addColumn<double>("coord");
        QTest::addColumn<double>("pixel");
        // Inner rect: left 100, top 0, 200 wide, 100 high.
        QTest::newRow("h lin 0") << int(QCPAxis::atBottom) << false << false << 0.0 << 10.0 << 0.0 << 100.0;
        QTest::newRow("h lin 10") << int(QCPAxis::atBottom) << false << false << 0.0 << 10.0 << 10.0 << 300.0;
        QTest::newRow("h lin 5") << int(QCPAxis::atBottom) << false << false << 0.0 << 10.0 << 5.0 << 200.0;
        QTest::newRow("h lin reversed") << int(QCPAxis::atBottom) << false << true << 0.0 << 10.0 << 0.0 << 300.0;
        // QRect::bottom() is top + height - 1, so the vertical axis starts at 99 and not at 100.
        // The upper bound then lies 100 pixels higher, at -1.
        QTest::newRow("v lin 0") << int(QCPAxis::atLeft) << false << false << 0.0 << 10.0 << 0.0 << 99.0;
        QTest::newRow("v lin 10") << int(QCPAxis::atLeft) << false << false << 0.0 << 10.0 << 10.0 << -1.0;
        QTest::newRow("v lin reversed") << int(QCPAxis::atLeft) << false << true << 0.0 << 10.0 << 10.0 << 99.0;
        QTest::newRow("h log 10") << int(QCPAxis::atBottom) << true << false << 1.0 << 10000.0 << 100.0 << 200.0;
        // On a log scale the position follows the ratio: log(10) / log(10000) = 0.25 of the width.
        // Reversed, that becomes 0.75, and 100 + 0.75 * 200 = 250.
        QTest::newRow("h log reversed") << int(QCPAxis::atBottom) << true << true << 1.0 << 10000.0 << 10.0 << 250.0;
        QTest::newRow("v log") << int(QCPAxis::atLeft) << true << false << 1.0 << 100.0 << 10.0 << 49.0;
    }
    void mapping()
    {
        QFETCH(int, type);
        QFETCH(bool, log);
        QFETCH(bool, reversed);
        QFETCH(double, lower);
        QFETCH(double, upper);
        QFETCH(double, coord);
        QFETCH(double, pixel);
        Fixture f(QRect(100, 0, 200, 100));
        QCPAxis *axis = f.rect->axis(QCPAxis::AxisType(type));
        // The scale type is set before the range because switching to logarithmic may rewrite the
        // current range, here the default one that starts at zero.
        if (log)
            axis->setScaleType(QCPAxis::stLogarithmic);
        axis->setRangeReversed(reversed);
        axis->setRange(QCPRange(lower, upper));
        QVERIFY(qAbs(axis->coordToPixel(coord) - pixel) < 1e-9);
        // The inverse is checked with the same pair of numbers. The tolerance grows with the
        // coordinate but never drops below 1e-9, so a coordinate of 0 can still pass.
        QVERIFY(qAbs(axis->pixelToCoord(pixel) - coord) < 1e-9 * qMax(1.0, qAbs(coord)));
    }

    void logWrongSignDomain()
    {
        Fixture f(QRect(0, 0, 100, 100));
        QCPAxis *axis = f.plot.bottomAxis;
        axis->setScaleType(QCPAxis::stLogarithmic);
        axis->setRange(QCPRange(1, 100));
        QCOMPARE(axis->coordToPixel(10), 50.0);
        // A value whose sign does not fit the range has no position on the log scale. It is placed
        // 200 pixels beyond the edge on its own side: 0 - 200 for a negative value, and 99 + 200 =
        // 299 for a positive value on a negative range.
        QCOMPARE(axis->coordToPixel(-5), -200.0);
        axis->setRange(QCPRange(-100, -1));
        QCOMPARE(axis->coordToPixel(5), 299.0);
    }

    void rangeRules()
    {
        QCustomPlot plot;
        QCPAxis *axis = plot.bottomAxis;
        QSignalSpy one(axis, &QCPAxis::rangeChanged);
        QSignalSpy two(axis, &QCPAxis::rangeChanged2);
        axis->setRange(QCPRange(0, 5));
        QCOMPARE(one.count(), 0);
        // Bounds are compared relative to their size. A shift of 1e-12 at 5 counts as equal and
        // emits nothing, while moving from 0 to 1e-13 counts as a change.
        axis->setRangeBounds(0, 5.000000000001);
        QCOMPARE(one.count(), 0);
        axis->setRangeBounds(1e-13, 5);
        QCOMPARE(one.count(), 1);
        QCOMPARE(two.count(), 1);
        // The second argument of rangeChanged2 carries the range that was in force before the
        // change.
        QCOMPARE(two.at(0).at(1).value<QCPRange>(), QCPRange(0, 5));

        // Assigning the members one by one hands setRange bounds in the wrong order, which it
        // swaps to 1 to 3.
        QCPRange r;
        r.lower = 3;
        r.upper = 1;
        axis->setRange(r);
        QCOMPARE(axis->range(), QCPRange(1, 3));
        one.clear();
        // A span of 1e-300 is too narrow and one of 1e251 too wide. Both requests are dropped
        // without a signal.
        r.lower = 0;
        r.upper = 1e-300;
        axis->setRange(r);
        axis->setRange(QCPRange(0, 1e251));
        QCOMPARE(one.count(), 0);

        axis->setRange(QCPRange(0, 10));
        // Scaling works around the centre, here 5, so a factor of 0.5 keeps 2.5 on either side.
        axis->scaleRange(0.5);
        QCOMPARE(axis->range(), QCPRange(2.5, 7.5));
        // A new lower bound above the current upper one is accepted, and the two bounds trade
        // places.
        axis->setRangeLower(20);
        QCOMPARE(axis->range(), QCPRange(7.5, 20));
    }

    void logScaleSwitch_data()
    {
        QTest::addColumn<double>("lower");
        QTest::addColumn<double>("upper");
        QTest::addColumn<QCPRange>("expected");
        // A log axis cannot span zero, so the side with the larger magnitude survives and the
        // bound on the other side moves close to zero.
        QTest::newRow("positive wider") << -10.0 << 100.0 << QCPRange(0.001, 100);
        QTest::newRow("negative wider") << -100.0 << 10.0 << QCPRange(-100, -0.001);
        // The replacement bound is the smaller of 0.001 and a thousandth of the remaining bound:
        // 0.5 * 0.001 = 0.0005 here, but 0.001 for an upper bound of 5.
        QTest::newRow("zero lower small") << 0.0 << 0.5 << QCPRange(0.0005, 0.5);
        QTest::newRow("zero lower") << 0.0 << 5.0 << QCPRange(0.001, 5);
    }
    void logScaleSwitch()
    {
        QFETCH(double, lower);
        QFETCH(double, upper);
        QFETCH(QCPRange, expected);
        QCustomPlot plot;
        QCPAxis *axis = plot.leftAxis;
        axis->setRange(QCPRange(lower, upper));
        QSignalSpy scale(axis, &QCPAxis::scaleTypeChanged);
        axis->setScaleType(QCPAxis::stLogarithmic);
        // The repeated call sets the type already in force and must not emit the signal again.
        axis->setScaleType(QCPAxis::stLogarithmic);
        QCOMPARE(scale.count(), 1);
        QVERIFY(qAbs(axis->range().lower - expected.lower) < 1e-15);
        QCOMPARE(axis->range().upper, expected.upper);
    }

    void logMoveAndScale()
    {
        QCustomPlot plot;
        QCPAxis *axis = plot.bottomAxis;
        axis->setScaleType(QCPAxis::stLogarithmic);
        axis->setRange(QCPRange(1, 10));
        // On a log axis a move multiplies both bounds. An additive move by 2 would have given 3 to
        // 12.
        axis->moveRange(2);
        QCOMPARE(axis->range(), QCPRange(2, 20));
        QSignalSpy one(axis, &QCPAxis::rangeChanged);
        QTest::ignoreMessage(QtDebugMsg, "void QCPAxis::scaleRange(double, double) Center of scaling "
                                         "operation doesn't lie in same logarithmic sign domain as range: -1");
        // The centre -1 lies on the other side of zero, so the range keeps its values, yet
        // rangeChanged is still emitted once.
        axis->scaleRange(2, -1);
        QCOMPARE(axis->range(), QCPRange(2, 20));
        QCOMPARE(one.count(), 1);
    }

    void numberFormat_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("result");
        QTest::newRow("f") << "f" << "f";
        QTest::newRow("gbc") << "gbc" << "gbc";
        // The third letter 'd' selects the dot, which is the default sign and so is left out when
        // the format is read back. 'c' for the cross is reported, as the row above shows.
        QTest::newRow("ebd") << "ebd" << "eb";
        QTest::newRow("fb keeps powers") << "fb" << "fb";
        QTest::newRow("bad first") << "xb" << "gb";
    }
    void numberFormat()
    {
        QFETCH(QString, code);
        QFETCH(QString, result);
        QCustomPlot plot;
        QCPAxis *axis = plot.bottomAxis;
        QCOMPARE(axis->numberFormat(), QStringLiteral("gb"));
        axis->setNumberFormat(code);
        QCOMPARE(axis->numberFormat(), result);
    }

    void defaultsAndClamps()
    {
        QCustomPlot plot;
        QCPAxis *left = plot.leftAxis;
        QCPAxis *bottom = plot.bottomAxis;
        QCOMPARE(left->tickLabelPadding(), 5);
        QCOMPARE(left->labelPadding(), 10);
        QCOMPARE(bottom->tickLabelPadding(), 3);
        QCOMPARE(bottom->padding(), 5);
        QCOMPARE(bottom->numberPrecision(), 6);
        bottom->setTickLabelRotation(120);
        QCOMPARE(bottom->tickLabelRotation(), 90.0);
        bottom->setTickLabelRotation(-95);
        QCOMPARE(bottom->tickLabelRotation(), -90.0);
        // Tick labels are produced during the layout pass. Switching them off afterwards empties
        // the list at once, without another pass.
        plot.updateLayout();
        QVERIFY(!bottom->tickVectorLabels().isEmpty());
        bottom->setTickLabels(false);
        QVERIFY(bottom->tickVectorLabels().isEmpty());
        QCOMPARE(plot.topAxis->calculateMargin(), 0); // hidden
    }

    void axisRectAxes()
    {
        QCustomPlot plot;
        QCPAxisRect *rect = plot.axisRect(0);
        for (auto t : {QCPAxis::atLeft, QCPAxis::atRight, QCPAxis::atTop, QCPAxis::atBottom})
            QCOMPARE(rect->axisCount(t), 1);
        QCOMPARE(rect->minimumSize(), QSize(50, 50));
        QCOMPARE(rect->minimumMargins(), QMargins(15, 15, 15, 15));
        QTest::ignoreMessage(QtDebugMsg, "QCPAxis *QCPAxisRect::addAxis(QCPAxis::AxisType, QCPAxis *) "
                                         "passed axis is already owned by this axis rect");
        QCOMPARE(rect->addAxis(QCPAxis::atLeft, plot.leftAxis), nullptr);
        QTest::ignoreMessage(QtDebugMsg, "QCPAxis *QCPAxisRect::axis(QCPAxis::AxisType, int) const "
                                         "Axis index out of bounds: 1");
        QCOMPARE(rect->axis(QCPAxis::atRight, 1), nullptr);

        // A second axis on a side is stacked outside the first. Its offset, worked out during the
        // layout pass, is the inner axis's offset and margin plus the length of its own inward
        // ticks.
        QCPAxis *outer = rect->addAxis(QCPAxis::atLeft);
        plot.leftAxis->setOffset(3);
        plot.updateLayout();
        const int innerMargin = plot.leftAxis->calculateMargin();
        QCOMPARE(outer->offset(), 3 + innerMargin + outer->tickLengthIn());
        QCOMPARE(rect->margins().left(), outer->offset() + outer->calculateMargin());

        // The pointer is kept in a local because removing the axis sets plot.leftAxis to null.
        QCPAxis *inner = plot.leftAxis;
        QVERIFY(rect->removeAxis(inner));
        // The outer axis moves inwards and takes over the offset of 3 from the removed one, but
        // does not become plot.leftAxis.
        QCOMPARE(outer->offset(), 3);
        QCOMPARE(plot.leftAxis, nullptr);
        QVERIFY(rect->removeAxis(plot.rightAxis));
        QCOMPARE(plot.rightAxis, nullptr);
        // With no axis left on the right side, a newly added one is taken up as plot.rightAxis.
        QCPAxis *right = rect->addAxis(QCPAxis::atRight);
        QCOMPARE(plot.rightAxis, right);
    }
};

// Expands to main(), so this test forms a program of its own. The moc include after it is needed
// because a class with Q_OBJECT is defined in a source file.
QTEST_MAIN(TstQCPAxis)
#include "tst_qcpaxis.moc"
