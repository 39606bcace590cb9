/*
 * Checks the price comparison and price-list helpers, the trade size statistics, and the colours
 * and alert state of limits. A slot ending in _data fills a table, and the slot of the same name
 * without that ending runs once for every row and fetches its values by column name, so column
 * names and types must agree in both. The test class has no data members: each test builds its own
 * lists, statistics and states, so the tests do not depend on the order they run in.
 */
#include "limits/limitapplyg.h"
#include "models/pricelevellist.h"
#include "stream/tradesizestat.h"

#include <QStandardPaths>
#include <QTest>

namespace {
// The type is local to this file, so the searches can take a list of it only as templates over the
// element type.
struct Level
{
    double price;
    qint64 size;
};
} // namespace

class TstPriceLists : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs this once before the other slots; test mode points QStandardPaths at separate
    // locations, away from the user's real settings and data.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void priceEquality_data()
    {
        QTest::addColumn<double>("a");
        QTest::addColumn<double>("b");
        QTest::addColumn<bool>("equal");
        QTest::addColumn<bool>("less");
        QTest::newRow("noise above") << 1.0 << 1.0 + 1e-13 << true << false;
        // Here a is numerically below b, yet less must be false: prices that count as equal are
        // not ordered, otherwise noise could put one price into a list twice.
        QTest::newRow("noise below") << 1.0 - 1e-13 << 1.0 << true << false;
        QTest::newRow("one millionth") << 1.0 << 1.000001 << false << true;
        // A fixed absolute tolerance would merge 0 and 1e-20. The row demands that they stay
        // distinct, while 1 and 1 + 1e-13 are the same price.
        QTest::newRow("zero and tiny") << 0.0 << 1e-20 << false << true;
        QTest::newRow("zero and zero") << 0.0 << 0.0 << true << false;
        QTest::newRow("negative pair") << -2.5 << -2.5000000000001 << true << false;
        QTest::newRow("greater") << 12.0 << 11.0 << false << false;
    }
    void priceEquality()
    {
        QFETCH(double, a);
        QFETCH(double, b);
        QFETCH(bool, equal);
        QFETCH(bool, less);
        QCOMPARE(isPriceEqual(a, b), equal);
        // Equality has to give the same answer with the arguments swapped.
        QCOMPARE(isPriceEqual(b, a), equal);
        QCOMPARE(priceLess(a, b), less);
    }

    void levelSearch_data()
    {
        QTest::addColumn<bool>("descending");
        QTest::addColumn<double>("price");
        QTest::addColumn<int>("index");
        // The search uses the tolerant comparison: 11.0000000000001 finds the level 11 at index 1,
        // while 11.5 matches no neighbour and gives -1.
        QTest::newRow("bid noise") << false << 11.0000000000001 << 1;
        QTest::newRow("bid between") << false << 11.5 << -1;
        QTest::newRow("bid beyond end") << false << 13.0 << -1;
        QTest::newRow("bid first") << false << 10.0 << 0;
        QTest::newRow("ask middle") << true << 11.0 << 1;
        QTest::newRow("ask between") << true << 10.5 << -1;
        QTest::newRow("ask beyond end") << true << 9.0 << -1;
        QTest::newRow("ask last") << true << 10.0 << 2;
    }
    void levelSearch()
    {
        QFETCH(bool, descending);
        QFETCH(double, price);
        QFETCH(int, index);
        // Both lists hold the same levels in opposite order, so 10 is index 0 in the ascending
        // list and index 2 in the descending one.
        const QList<Level> asc {{10, 1}, {11, 2}, {12, 3}};
        const QList<Level> desc {{12, 3}, {11, 2}, {10, 1}};
        QCOMPARE(descending ? indexOfPriceDescending(desc, price)
                            : indexOfPriceAscending(asc, price),
                 index);
        // An empty list gives -1 for whatever price the row carries.
        QCOMPARE(indexOfPriceAscending(QList<Level>(), price), -1);
    }

    void priceLevelInsertion_data()
    {
        QTest::addColumn<double>("price");
        QTest::addColumn<int>("index");
        QTest::addColumn<QList<double>>("prices");
        // The index is where the price sits after the call, and prices is the whole list
        // afterwards: 10.5 goes between 10 and 11 and lands on index 1.
        QTest::newRow("between") << 10.5 << 1 << QList<double>{10, 10.5, 11};
        QTest::newRow("above all") << 12.0 << 2 << QList<double>{10, 11, 12};
        QTest::newRow("below all") << 9.0 << 0 << QList<double>{9, 10, 11};
        QTest::newRow("present") << 11.0 << 1 << QList<double>{10, 11};
        QTest::newRow("present with noise") << 10.0000000000001 << 0 << QList<double>{10, 11};
    }
    void priceLevelInsertion()
    {
        QFETCH(double, price);
        QFETCH(int, index);
        QFETCH(QList<double>, prices);
        PriceLevelList list {{10, 7}, {11, 8}};
        // This lookup also inserts a missing price, so the list is read after it.
        QCOMPARE(priceLevelIndex(list, price), index);
        QList<double> got;
        for (const auto &p : list)
            got.append(p.first);
        QCOMPARE(got, prices);
        // Existing values survive; a new level starts at 0.
        QCOMPARE(priceLevelValue(list, 10), qint64(7));
        QCOMPARE(priceLevelValue(list, 11), qint64(8));
        // The expected value follows the tolerant comparison too: 10.0000000000001 must find the
        // old level with 7, whereas 10.5 is new and has 0.
        QCOMPARE(list.at(index).second, isPriceEqual(price, 10) ? 7
                                        : isPriceEqual(price, 11) ? 8 : 0);
    }

    void priceLevelIntoEmpty()
    {
        PriceLevelList list;
        QCOMPARE(priceLevelIndex(list, 5.0), 0);
        QCOMPARE(list.size(), 1);
        // Reading the value of an absent price gives 0 and, unlike priceLevelIndex, adds no level.
        QCOMPARE(priceLevelValue(list, 6.0), qint64(0));
        QCOMPARE(list.size(), 1);
    }

    void plainPriceList()
    {
        QList<double> list;
        priceListAddUnique(list, 1.25);
        priceListAddUnique(list, 1.25 + 1e-14);
        priceListAddUnique(list, 0.0);
        priceListAddUnique(list, 1e-20);
        // Four calls leave three prices, because 1.25 + 1e-14 repeats 1.25. The list keeps the
        // order of adding; it is not sorted, as 0 follows 1.25.
        QCOMPARE(list, (QList<double>{1.25, 0.0, 1e-20}));
        QVERIFY(priceListContains(list, 1.2500000000000002));
        QVERIFY(!priceListContains(list, 1.26));
    }

    void brushStyles_data()
    {
        QTest::addColumn<int>("style");
        QTest::addColumn<int>("brush");
        QTest::newRow("0 solid") << 0 << int(Qt::SolidPattern);
        QTest::newRow("1 solid") << 1 << int(Qt::SolidPattern);
        QTest::newRow("2 bdiag") << 2 << int(Qt::BDiagPattern);
        QTest::newRow("3 dense6") << 3 << int(Qt::Dense6Pattern);
        QTest::newRow("4 cross") << 4 << int(Qt::CrossPattern);
        QTest::newRow("5 diagcross") << 5 << int(Qt::DiagCrossPattern);
        // Styles 2 to 5 have a hatch of their own; 6 and -1 stand for values outside the known
        // range, which fall back to a solid brush.
        QTest::newRow("6 solid") << 6 << int(Qt::SolidPattern);
        QTest::newRow("negative solid") << -1 << int(Qt::SolidPattern);
    }
    void brushStyles()
    {
        QFETCH(int, style);
        QFETCH(int, brush);
        QCOMPARE(int(drawStyleToBrushStyle(style)), brush);
    }

    void sizeClasses_data()
    {
        QTest::addColumn<qint64>("size");
        QTest::addColumn<int>("key");
        // The keys fit 100 * log10(|size|) rounded to the nearest 25: size 3 gives 47.7 and so 50,
        // size 5 gives 69.9 and so 75.
        QTest::newRow("1") << qint64(1) << 0;
        QTest::newRow("2") << qint64(2) << 25;
        QTest::newRow("3") << qint64(3) << 50;
        QTest::newRow("5") << qint64(5) << 75;
        QTest::newRow("10") << qint64(10) << 100;
        QTest::newRow("100") << qint64(100) << 200;
        QTest::newRow("-10") << qint64(-10) << 100;
        // Zero has no logarithm, so it gets the smallest int as its class, below the key of any
        // real size.
        QTest::newRow("0") << qint64(0) << std::numeric_limits<int>::min();
    }
    void sizeClasses()
    {
        QFETCH(qint64, size);
        QFETCH(int, key);
        TradeSizeStat st;
        st.addTrade(size);
        QCOMPARE(st.buckets.size(), 1);
        QCOMPARE(st.buckets.at(0).key, key);
        QCOMPARE(st.maxSize, qAbs(size));
    }

    void bucketsMerge()
    {
        TradeSizeStat st;
        // 10, 12 and -11 share class 100, and 3 gets a class of its own. Class 100 is at index 0
        // because its first trade came first; addTrade does not sort.
        for (qint64 s : {10, 12, -11, 3})
            st.addTrade(s);
        QCOMPARE(st.total, qint64(4));
        QCOMPARE(st.maxSize, qint64(12));
        QCOMPARE(st.buckets.size(), 2);
        QCOMPARE(st.buckets.at(0).key, 100);
        QCOMPARE(st.buckets.at(0).count, 3);
        QCOMPARE(st.buckets.at(0).maxSize, qint64(12));
        st.calcLimit();
        st.clear();
        QCOMPARE(st.total, qint64(0));
        QCOMPARE(st.limit, qint64(0));
        QVERIFY(st.buckets.isEmpty());
    }

    void calcLimitWalk()
    {
        TradeSizeStat st;
        // The fields are set directly, so the bucket counts need not add up to the total. With a
        // threshold of 5 for 100 trades, the 3 trades of class 100 are too few, and class 75 with
        // its 10 sets the limit to its largest size, 6.
        st.total = 100;
        st.maxSize = 15;
        st.buckets = {{100, 15, 3}, {75, 6, 10}};
        st.calcLimit();
        QCOMPARE(st.limit, qint64(6));
        // Sorted by class on the way.
        QCOMPARE(st.buckets.at(0).key, 75);
    }

    void calcLimitZeroThreshold()
    {
        TradeSizeStat st;
        // Ten trades are too few for a threshold above zero, so the highest class alone decides
        // and the limit is its largest trade, 14.
        for (qint64 s : {1, 2, 2, 3, 10, 14, 12, 1, 1, 2})
            st.addTrade(s);
        st.calcLimit();
        QCOMPARE(st.limit, qint64(14));
    }

    void calcLimitRunsPastFirst()
    {
        TradeSizeStat st;
        st.total = 1000; // threshold 50, never reached by the counts
        st.buckets = {{50, 3, 2}, {100, 9, 1}};
        st.calcLimit();
        // When the counts run out before the threshold, the limit is the largest size of the
        // lowest class, here 3.
        QCOMPARE(st.limit, qint64(3));
        TradeSizeStat empty;
        // A stale limit must not survive a calculation without buckets.
        empty.limit = 7;
        empty.calcLimit();
        QCOMPARE(empty.limit, qint64(0));
    }

    void sizeRatio_data()
    {
        QTest::addColumn<qint64>("maxSize");
        QTest::addColumn<qint64>("limit");
        QTest::addColumn<qint64>("size");
        QTest::addColumn<double>("ratio");
        // Up to the limit the ratio covers 0 to 0.8: 10 / 20 * 0.8 = 0.4. Above it the ratio is
        // 0.8 + 0.2 * size / maxSize, so 60 of 100 gives 0.92.
        QTest::newRow("below limit") << qint64(100) << qint64(20) << qint64(10) << 0.4;
        QTest::newRow("above limit") << qint64(100) << qint64(20) << qint64(60) << 0.92;
        // The formula gives 1 / 20 * 0.8 = 0.04, which is raised to the floor of 0.05.
        QTest::newRow("tiny floor") << qint64(100) << qint64(20) << qint64(1) << 0.05;
        // Without a limit the ratio is plain size / maxSize; with no maximum either, it is 0
        // instead of a division by zero.
        QTest::newRow("no limit") << qint64(100) << qint64(0) << qint64(50) << 0.5;
        QTest::newRow("empty") << qint64(0) << qint64(0) << qint64(50) << 0.0;
        QTest::newRow("at max") << qint64(100) << qint64(20) << qint64(100) << 1.0;
    }
    void sizeRatio()
    {
        QFETCH(qint64, maxSize);
        QFETCH(qint64, limit);
        QFETCH(qint64, size);
        QFETCH(double, ratio);
        TradeSizeStat st;
        st.maxSize = maxSize;
        st.limit = limit;
        QVERIFY2(qAbs(st.sizeRatio(size) - ratio) < 1e-12,
                 qPrintable(QString::number(st.sizeRatio(size), 'g', 17)));
    }

    void limitColors_data()
    {
        QTest::addColumn<QColor>("font");
        QTest::addColumn<QColor>("back");
        QTest::addColumn<QColor>("border");
        QTest::addColumn<QColor>("wantFont");
        QTest::addColumn<QColor>("wantBack");
        QTest::addColumn<QColor>("wantBorder");
        const QColor t(Qt::transparent);
        const QColor red(Qt::red);
        const QColor blue(Qt::blue);
        const QColor mine(Qt::green); // what the caller had set
        QTest::newRow("border falls back to back") << blue << red << t << blue << red << red;
        // Transparent font and back leave the caller's colours alone, but the border is always
        // written, so it turns transparent here.
        QTest::newRow("all transparent") << t << t << t << mine << mine << t;
        QTest::newRow("own border") << t << red << blue << mine << red << blue;
    }
    void limitColors()
    {
        QFETCH(QColor, font);
        QFETCH(QColor, back);
        QFETCH(QColor, border);
        QFETCH(QColor, wantFont);
        QFETCH(QColor, wantBack);
        QFETCH(QColor, wantBorder);
        LimitApplyG g;
        g.font = font;
        g.back = back;
        g.border = border;
        // All three start as the green the rows call mine, so a colour that getColors left
        // untouched can be recognised.
        QColor f(Qt::green), b(Qt::green), r(Qt::green);
        g.getColors(f, b, r);
        QCOMPARE(f, wantFont);
        QCOMPARE(b, wantBack);
        QCOMPARE(r, wantBorder);
    }

    void limitStateReset()
    {
        LimitCellState s;
        s.isApply = true;
        s.font = Qt::red;
        s.back = Qt::red;
        s.border = Qt::red;
        s.alerted = true;
        s.alertThreshold = 5;
        s.maxDrawSize = 3;
        s.listUuid = QUuid::createUuid();
        s.maxOnly = true;
        // The copy is taken before either reset, so the partial and the full one start from the
        // same filled state.
        LimitCellState partly = s;
        LimitApplyG::resetColors(partly);
        QVERIFY(partly.isApply);
        QCOMPARE(partly.alertThreshold, 5);
        // The alert memory stays: the cell does not alert again at that threshold.
        QVERIFY(partly.alerted);
        QVERIFY(!partly.maxOnly);
        QVERIFY(partly.listUuid.isNull());
        QCOMPARE(partly.back, QColor(Qt::transparent));

        LimitApplyG::reset(s);
        QVERIFY(!s.isApply);
        QCOMPARE(s.alertThreshold, 0);
        QCOMPARE(s.maxDrawSize, 0);
        QVERIFY(s.listUuid.isNull());
        QColor f(Qt::green), b(Qt::green), r(Qt::green);
        s.getColors(f, b, r);
        QCOMPARE(f, QColor(Qt::green));
        QCOMPARE(b, QColor(Qt::green));
        QCOMPARE(r, QColor(Qt::transparent));

        LimitApplyG out;
        copyLimitApply(out, partly);
        QVERIFY(out.isApply);
        QCOMPARE(out.font, QColor(Qt::transparent));
        // A default object has an invalid font colour, which differs from the valid transparent
        // colour a reset sets.
        QVERIFY(!LimitApplyG().font.isValid());
    }

    void limitHash()
    {
        LimitApplyHash::Hash hash;
        LimitCellState s;
        s.isApply = true;
        s.back = Qt::red;
        s.alerted = true;
        hash.insert(7, s);
        // Key 0 means no entry. It is a variable because remove takes the key by reference and
        // writes to it.
        qint64 zero = 0;
        LimitApplyHash::remove(hash, zero);
        QCOMPARE(hash.size(), 1);

        LimitCellState out;
        out.alertThreshold = 9;
        // Key 0 leaves the output as it was, so 9 stays; an unknown key such as 8 resets it
        // instead.
        LimitApplyHash::get(hash, 0, out);
        QCOMPARE(out.alertThreshold, 9);
        LimitApplyHash::get(hash, 8, out);
        QCOMPARE(out.alertThreshold, 0);
        QVERIFY(!out.isApply);
        LimitApplyHash::get(hash, 7, out);
        QVERIFY(out.isApply);

        LimitApplyHash::resetColors(hash, 8);
        // Resetting the colours of an unknown key must not create an entry for it.
        QVERIFY(!hash.contains(8));
        LimitApplyHash::resetColors(hash, 7);
        QCOMPARE(hash.value(7).back, QColor(Qt::transparent));
        QVERIFY(hash.value(7).isApply);
        QVERIFY(hash.value(7).alerted);

        qint64 key = 7;
        LimitApplyHash::remove(hash, key);
        // Removal also zeroes the caller's key, so a second call with it would do nothing.
        QCOMPARE(key, qint64(0));
        QVERIFY(hash.isEmpty());
    }
};

// The guiless main creates a QCoreApplication, so the tests run without a display; QColor needs
// none.
QTEST_GUILESS_MAIN(TstPriceLists)
#include "tst_pricelists.moc"
