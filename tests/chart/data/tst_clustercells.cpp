#include "chart/data/barbuilders.h"
#include "chart/data/clusterchart.h"
#include "market/symbolinfoitem.h"
#include "stream/tradeinfo.h"

#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTest>

#include <cmath>

// The cell list of a bar as the trade builder fills it: found through the tick index and
// inserted at either end, yet the same ascending list the plain search builds.
namespace {
SymbolInfoItem future(double tick)
{
    SymbolInfoItem s;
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
    QRandomGenerator rng(seed);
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
    void barBoundaries_data();
    void barBoundaries();
};

void TstClusterCells::sameAsSearch_data()
{
    QTest::addColumn<double>("tick");
    QTest::addColumn<QList<qint64>>("ticks"); // prices in ticks, in trade order, repeats too

    QTest::newRow("one tick, many trades") << 0.25 << QList<qint64>{16000, 16000, 16000, 16000};
    QTest::newRow("rising") << 0.25 << QList<qint64>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    QTest::newRow("falling") << 0.25 << QList<qint64>{10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0};
    QTest::newRow("zig-zag about the middle")
            << 0.25 << QList<qint64>{50, 49, 51, 48, 52, 47, 53, 50, 46, 54, 45, 55};
    QTest::newRow("shuffled window, every level inside")
            << 0.25 << shuffled(16000 - 300, 600, 3) + shuffled(16000 - 300, 600, 4);
    QTest::newRow("shuffled across word edges") << 0.01 << shuffled(-70, 200, 9);
    QTest::newRow("negative prices") << 0.5 << QList<qint64>{-3, -10, -1, -64, -65, -2, -64, 0};
    QTest::newRow("prices far apart") << 0.25 << QList<qint64>{400, 4000000, 401, 3999999, 400};
    QTest::newRow("far apart, then inside")
            << 0.25 << QList<qint64>{0, 20000, 10000, 5, 19999, 10001, 0};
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
        const double price = double(ticks.at(i)) * tick;
        const int a = fast.findOrAddCell(price, ticks.at(i), tick);
        const int b = plain.findOrAddCell(price);
        QCOMPARE(a, b);
        QCOMPARE(fast.cells.at(a).price, price);
        fast.cells[a].volume += 1;
        plain.cells[b].volume += 1;
    }
    QCOMPARE(pricesOf(fast), pricesOf(plain));
    for (int i = 1; i < fast.cells.size(); ++i)
        QVERIFY(fast.cells.at(i - 1).price < fast.cells.at(i).price);
    for (int i = 0; i < fast.cells.size(); ++i)
        QCOMPARE(fast.cells.at(i).volume, plain.cells.at(i).volume);
    // A copy of the bar goes on with its own list, the original keeps its cells.
    ClusterChartItem copy = fast;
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
    for (qint64 k : {5, 20, 35}) {
        ClusterCell c;
        c.price = double(k) * tick;
        kept.append(c);
    }
    bar.cells = kept;
    QCOMPARE(bar.findOrAddCell(20 * tick, 20, tick), 1);
    QCOMPARE(bar.findOrAddCell(30 * tick, 30, tick), 2);
    QCOMPARE(pricesOf(bar), (QList<double>{5 * tick, 20 * tick, 30 * tick, 35 * tick}));
    // Same count, other prices: still found right.
    bar.cells[0].price = 6 * tick;
    QCOMPARE(bar.findOrAddCell(6 * tick, 6, tick), 0);
    QCOMPARE(bar.findOrAddCell(5 * tick, 5, tick), 0);
    QCOMPARE(pricesOf(bar),
             (QList<double>{5 * tick, 6 * tick, 20 * tick, 30 * tick, 35 * tick}));
    // A price off the grid in the list: the plain search takes over.
    bar.cells[2].price = 5.1;
    QCOMPARE(bar.findOrAddCell(21 * tick, 21, tick), 3);
    QCOMPARE(bar.cells.size(), 6);
    bar.cells.clear();
    QCOMPARE(bar.findOrAddCell(7 * tick, 7, tick), 0);
    QCOMPARE(bar.cells.size(), 1);
}

void TstClusterCells::barBoundaries_data()
{
    QTest::addColumn<int>("timeFrame");
    QTest::addColumn<QList<qint64>>("msecs"); // after 2026-03-02 23:00 UTC, in trade order
    QTest::addColumn<QList<int>>("barOfTrade");
    QTest::addColumn<QList<qint64>>("barStarts"); // the bars' times, msecs after 23:00

    QTest::newRow("a trade exactly at the boundary opens the next bar")
            << 60 << QList<qint64>{0, 59999, 60000, 60001}
            << QList<int>{0, 0, 1, 1} << QList<qint64>{0, 60000};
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
    chart.instrument = &sym;
    chart.timeFrame = timeFrame;
    QList<qint64> volumes(barStarts.size());
    for (int i = 0; i < msecs.size(); ++i) {
        addTickToChart(&chart, trade(base.addMSecs(msecs.at(i)), 4000 + i * tick, i + 1), &sym, 0,
                       timeFrame, tick);
        volumes[barOfTrade.at(i)] += i + 1;
    }
    QCOMPARE(chart.bars.size(), barStarts.size());
    for (int b = 0; b < barStarts.size(); ++b) {
        QCOMPARE(chart.bars.at(b).time, base.addMSecs(barStarts.at(b)));
        QCOMPARE(chart.bars.at(b).volume, volumes.at(b));
    }
    // Every trade sits in its bar's cells at its own price.
    for (int i = 0; i < msecs.size(); ++i)
        QVERIFY(chart.bars.at(barOfTrade.at(i)).cellIndex(4000 + i * tick) >= 0);
}

QTEST_GUILESS_MAIN(TstClusterCells)
#include "tst_clustercells.moc"
