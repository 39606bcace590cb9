/*
 * Checks the arithmetic of a numeric range without opening a window: ordering and NaN handling,
 * growing, shifting into bounds, preparing for a log scale, and the validity test. The last three
 * are table driven: Qt Test runs the `_data` slot first, then the slot of the same name once per
 * row, and `QFETCH` reads the row's columns by name. Column names and types must therefore match
 * in both slots of a pair.
 */
#include <QSignalSpy>
#include <QTest>
#include <QStandardPaths>

#include "qcustomplot/qcprange.h"

#include <limits>

namespace {
const double kNaN = std::numeric_limits<double>::quiet_NaN();
bool close(double a, double b)
{
    // The tolerance is relative when |b| is above 1 and an absolute 1e-12 below that, so an
    // expected 0 can still be matched.
    return std::abs(a - b) <= 1e-12 * std::max(1.0, std::abs(b));
}
}

class TstQCPRange : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void setBoundsSwaps()
    {
        const QCPRange r(5, 2);
        QCOMPARE(r.lower, 2.0);
        QCOMPARE(r.upper, 5.0);
        QCPRange n;
        // NaN compares false with everything, so the ends must not count as reversed: each stays
        // where it was given.
        n.setBounds(kNaN, 1);
        QVERIFY(std::isnan(n.lower));
        QCOMPARE(n.upper, 1.0);
    }

    void expand()
    {
        QCPRange unset;
        unset.lower = unset.upper = kNaN;
        QCOMPARE(unset.expanded(3.0), QCPRange(3, 3));
        QCOMPARE(QCPRange(1, 2).expanded(QCPRange(0, 1.5)), QCPRange(0, 2));
        QCPRange r(1, 2);
        r.expand(QCPRange(1.5, 4));
        QCOMPARE(r, QCPRange(1, 4));
    }

    void bounded_data()
    {
        QTest::addColumn<QCPRange>("range");
        QTest::addColumn<double>("lowerBound");
        QTest::addColumn<double>("upperBound");
        QTest::addColumn<QCPRange>("expected");
        QTest::newRow("shifted up") << QCPRange(2, 6) << 3.0 << 10.0 << QCPRange(3, 7);
        QTest::newRow("shifted down") << QCPRange(8, 12) << 3.0 << 10.0 << QCPRange(6, 10);
        // The size of 20 exceeds the 7 available, so no shift can fit it and both bounds become
        // the ends.
        QTest::newRow("too large clipped") << QCPRange(0, 20) << 3.0 << 10.0 << QCPRange(3, 10);
        QTest::newRow("bounds swapped") << QCPRange(2, 6) << 10.0 << 3.0 << QCPRange(3, 7);
        QTest::newRow("inside unchanged") << QCPRange(4, 5) << 3.0 << 10.0 << QCPRange(4, 5);
        // Size 7 equals the space between 3 and 10, the border between shifting and clipping.
        QTest::newRow("exact size fits") << QCPRange(2, 9) << 3.0 << 10.0 << QCPRange(3, 10);
    }
    void bounded()
    {
        QFETCH(QCPRange, range);
        QFETCH(double, lowerBound);
        QFETCH(double, upperBound);
        QFETCH(QCPRange, expected);
        QCOMPARE(range.bounded(lowerBound, upperBound), expected);
    }

    void sanitizedForLogScale_data()
    {
        QTest::addColumn<double>("lower");
        QTest::addColumn<double>("upper");
        QTest::addColumn<QCPRange>("expected");
        QTest::newRow("zero lower") << 0.0 << 100.0 << QCPRange(0.001, 100);
        // The new lower end shrinks with a small upper end: 0.5 * 0.001 = 0.0005, while an upper
        // end of 100 gives 0.001.
        QTest::newRow("zero lower small upper") << 0.0 << 0.5 << QCPRange(0.0005, 0.5);
        QTest::newRow("zero upper") << -100.0 << 0.0 << QCPRange(-100, -0.001);
        QTest::newRow("spans zero, negative wider") << -100.0 << 50.0 << QCPRange(-100, -0.001);
        QTest::newRow("spans zero, tie goes positive") << -50.0 << 50.0 << QCPRange(0.001, 50);
        QTest::newRow("reversed positive") << 5.0 << 1.0 << QCPRange(1, 5);
        QTest::newRow("both zero") << 0.0 << 0.0 << QCPRange(0, 0);
    }
    void sanitizedForLogScale()
    {
        QFETCH(double, lower);
        QFETCH(double, upper);
        QFETCH(QCPRange, expected);
        QCPRange r;
        // The fields are set one by one because the constructor sorts its arguments, which would
        // undo the reversed row before the call.
        r.lower = lower;
        r.upper = upper;
        const QCPRange s = r.sanitizedForLogScale();
        QVERIFY2(close(s.lower, expected.lower) && close(s.upper, expected.upper),
                 qPrintable(QStringLiteral("%1..%2").arg(s.lower).arg(s.upper)));
    }

    void validRange_data()
    {
        QTest::addColumn<double>("lower");
        QTest::addColumn<double>("upper");
        QTest::addColumn<bool>("valid");
        QTest::newRow("unit") << 0.0 << 1.0 << true;
        QTest::newRow("size zero") << 1.0 << 1.0 << false;
        QTest::newRow("too small") << 0.0 << 1e-300 << false;
        QTest::newRow("lower too far") << -1e251 << 0.0 << false;
        // The limit itself is already outside.
        QTest::newRow("upper at limit") << 0.0 << 1e250 << false;
        QTest::newRow("nan bound") << kNaN << 1.0 << false;
        // The size is acceptable, but 1e10 / 1e-300 = 1e310 is beyond the largest double, about
        // 1.8e308.
        QTest::newRow("tiny positive ratio overflows") << 1e-300 << 1e10 << false;
        QTest::newRow("negative") << -5.0 << -1.0 << true;
    }
    void validRange()
    {
        QFETCH(double, lower);
        QFETCH(double, upper);
        QFETCH(bool, valid);
        QCOMPARE(QCPRange::validRange(lower, upper), valid);
        QCPRange r;
        r.lower = lower;
        r.upper = upper;
        QCOMPARE(QCPRange::validRange(r), valid);
    }
};

QTEST_GUILESS_MAIN(TstQCPRange)
#include "tst_qcprange.moc"
