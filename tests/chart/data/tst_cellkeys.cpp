#include "chart/data/clusterchartitem.h"

#include <QTest>

#include <limits>
#include <utility>

// The limit keys of a cell: written through a slot, read by index, as a pointer and as a
// range, copied deep; a write of 0 to keys that have no storage gives them none.
namespace {
using Writes = QList<std::pair<int, qint64>>;
using Keys = QList<qint64>;

Keys byIndex(const CellKeys &keys)
{
    Keys out;
    for (int k = 0; k < CellKeys::kCount; ++k)
        out.append(keys[k]);
    return out;
}

Keys byPointer(const qint64 *keys)
{
    return Keys(keys, keys + CellKeys::kCount);
}

Keys byRange(const CellKeys &keys)
{
    Keys out;
    for (const qint64 key : keys)
        out.append(key);
    return out;
}

// Keys that share the zeros of keys never written hold no storage of their own.
bool holdsStorage(const CellKeys &keys)
{
    return keys.begin() != CellKeys().begin();
}
} // namespace

class TstCellKeys : public QObject
{
    Q_OBJECT
private slots:
    void writes_data();
    void writes();
};

void TstCellKeys::writes_data()
{
    QTest::addColumn<Writes>("writes");
    QTest::addColumn<Keys>("keys");
    QTest::addColumn<bool>("storage");

    QTest::newRow("none written") << Writes{} << Keys{0, 0, 0, 0, 0} << false;
    QTest::newRow("zeros written") << Writes{{CellLimitKey, 0}, {CellRightKey, 0}}
                                   << Keys{0, 0, 0, 0, 0} << false;
    QTest::newRow("one key") << Writes{{CellCenterKey, 7}} << Keys{0, 7, 0, 0, 0} << true;
    QTest::newRow("zero after a key elsewhere")
            << Writes{{CellRightKey, 3}, {CellLimitKey, 0}} << Keys{0, 0, 0, 0, 3} << true;
    QTest::newRow("key cleared") << Writes{{CellBuyKey, 9}, {CellBuyKey, 0}}
                                 << Keys{0, 0, 0, 0, 0} << true;
    QTest::newRow("every slot, widest key")
            << Writes{{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, std::numeric_limits<qint64>::max()}}
            << Keys{1, 2, 3, 4, std::numeric_limits<qint64>::max()} << true;
    QTest::newRow("key rewritten") << Writes{{CellSellKey, 5}, {CellSellKey, 6}}
                                   << Keys{0, 0, 0, 6, 0} << true;
}

void TstCellKeys::writes()
{
    QFETCH(Writes, writes);
    QFETCH(Keys, keys);
    QFETCH(bool, storage);

    ClusterCell cell;
    for (const auto &w : writes)
        cell.highlightKeys[w.first] = w.second;
    const ClusterCell &read = cell;
    QCOMPARE(byIndex(read.highlightKeys), keys);
    QCOMPARE(byPointer(read.highlightKeys), keys);
    QCOMPARE(byRange(read.highlightKeys), keys);
    QCOMPARE(holdsStorage(read.highlightKeys), storage);
    // A slot reads back what was written through it.
    QCOMPARE(qint64(cell.highlightKeys[CellLimitKey]), keys.at(CellLimitKey));

    // Copies are deep both ways, and a copy of keys without storage has none.
    ClusterCell copy = cell;
    QCOMPARE(byIndex(copy.highlightKeys), keys);
    QCOMPARE(holdsStorage(copy.highlightKeys), storage);
    copy.highlightKeys[CellCenterKey] = 42;
    QCOMPARE(byIndex(cell.highlightKeys), keys);
    ClusterCell assigned;
    assigned.highlightKeys[CellLimitKey] = 11;
    assigned = cell;
    QCOMPARE(byIndex(assigned.highlightKeys), keys);
    cell.highlightKeys[CellRightKey] = 12;
    QCOMPARE(byIndex(assigned.highlightKeys), keys);
    QCOMPARE(qint64(std::as_const(copy.highlightKeys)[CellCenterKey]), qint64(42));

    // A moved cell takes the keys along.
    ClusterCell moved = std::move(assigned);
    QCOMPARE(byIndex(moved.highlightKeys), keys);
}

QTEST_GUILESS_MAIN(TstCellKeys)
#include "tst_cellkeys.moc"
