// The Time & Sales tape model: rows announced at the flush, frozen loads, sort, header.
#include "module/timesales/timesalesheader.h"
#include "module/timesales/timesalesmodel.h"
#include "module/timesales/timesalesmodeltypes.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QSignalSpy>
#include <QTest>

namespace {

// Sets only the price, the volume and their texts; the rest of the row keeps its defaults. The
// price text is passed apart from the number, so two rows can hold equal prices and still be told
// apart, as 1.1 and 1.10 in sortByPrice.
TimeSalesRow rowAt(double price, const QString &text, qint64 volume = 1)
{
    TimeSalesRow r;
    r.price = price;
    r.priceText = text;
    r.volume = volume;
    r.volumeText = QString::number(volume);
    return r;
}

// Reads through rowCount() and data() as a view does, not through tapeRow(), so rows still waiting
// for a flush are absent and the list runs from the top row down.
QStringList prices(const TimeSalesModel &m)
{
    QStringList out;
    for (int r = 0; r < m.rowCount(); ++r)
        out << m.data(m.index(r, TimeSalesModelTypes::PriceRole), Qt::DisplayRole).toString();
    return out;
}

} // namespace

// Each test builds its own model or header on the stack, so no state passes from one test to the
// next. Where a QAbstractItemModelTester is attached, it listens to the model's signals from the
// start and fails the test when they disagree with the rows the model reports.
class tst_TimeSalesModel : public QObject
{
    Q_OBJECT

private slots:
    void pendingTopRowsAnnouncedOnceAtFlush();
    void mergeIntoPendingTopIsSilent();
    void changedRowsAndSpeedCells();
    void frozenModel();
    void sortByPrice_data();
    void sortByPrice();
    void removeRowsClipsToTheTable();
    void cutBottomKeepsTheNewest_data();
    void cutBottomKeepsTheNewest();
    void cellsWithoutLimit();
    void header_data();
    void header();
    void topInsertAnnouncesTheMovedRows();
};

void tst_TimeSalesModel::pendingTopRowsAnnouncedOnceAtFlush()
{
    TimeSalesModel m;
    QAbstractItemModelTester tester(&m, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QSignalSpy inserted(&m, &QAbstractItemModel::rowsInserted);
    m.insertTop(rowAt(1, "1"));
    m.insertTop(rowAt(2, "2"));
    m.insertTop(rowAt(3, "3"));
    // Views see nothing until the flush.
    QCOMPARE(m.rowCount(), 0);
    QCOMPARE(inserted.count(), 0);
    m.flushChanges();
    QCOMPARE(inserted.count(), 1);
    // Argument 0 of rowsInserted is the parent index, so 1 and 2 are the first and last row: three
    // inserts arrive as the single range 0 to 2.
    QCOMPARE(inserted.at(0).at(1).toInt(), 0);
    QCOMPARE(inserted.at(0).at(2).toInt(), 2);
    QCOMPARE(prices(m), QStringList({"3", "2", "1"}));
    // A flush with nothing pending must emit nothing, so the count stays at 1.
    m.flushChanges();
    QCOMPARE(inserted.count(), 1);
}

void tst_TimeSalesModel::mergeIntoPendingTopIsSilent()
{
    TimeSalesModel m;
    QAbstractItemModelTester tester(&m, QAbstractItemModelTester::FailureReportingMode::QtTest);
    m.insertTop(rowAt(1, "1"));
    m.flushChanges();
    // This row stays pending while the first one is already shown, so the edit below falls on a
    // row the views don't know yet.
    m.insertTop(rowAt(2, "2", 5));
    QSignalSpy changed(&m, &QAbstractItemModel::dataChanged);
    // tapeRow() counts pending rows and rowCount() does not: index 0 here is the new row with
    // volume 5, not the shown row "1".
    m.tapeRow(0).volume = 8;
    m.tapeRow(0).volumeText = "8";
    m.markTopChanged();
    QCOMPARE(changed.count(), 0);
    QSignalSpy inserted(&m, &QAbstractItemModel::rowsInserted);
    m.flushChanges();
    QCOMPARE(inserted.count(), 1);
    // No change of its own: the insertion's announcement of the whole table carries it.
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(0).toModelIndex(), m.index(0, 0));
    // The range covers both rows over columns 0 to 17, the full width of a row, although only row
    // 0 was edited.
    QCOMPARE(changed.at(0).at(1).toModelIndex(), m.index(1, 17));
    QCOMPARE(m.data(m.index(0, TimeSalesModelTypes::VolumeRole), Qt::DisplayRole).toString(),
             QStringLiteral("8"));
}

void tst_TimeSalesModel::changedRowsAndSpeedCells()
{
    TimeSalesModel m;
    QAbstractItemModelTester tester(&m, QAbstractItemModelTester::FailureReportingMode::QtTest);
    for (int i = 0; i < 3; ++i)
        m.insertTop(rowAt(i, QString::number(i)));
    m.flushChanges();
    // Attached after the first flush, so the dataChanged that goes with the insertion is not
    // counted here.
    QSignalSpy changed(&m, &QAbstractItemModel::dataChanged);
    m.markTopChanged();
    m.flushChanges();
    // The whole row 0.
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(0).toModelIndex(), m.index(0, 0));
    QCOMPARE(changed.at(0).at(1).toModelIndex(), m.index(0, 17));
    // Speed cells from the top while marked: rows 0 and 1, not the unmarked row 2.
    changed.clear();
    m.markSpeedChanged(0);
    m.markSpeedChanged(1);
    m.flushChanges();
    // Two marked cells give two signals, one cell each and from the top down, not one joined
    // range. The second signal is therefore the one for row 1.
    QCOMPARE(changed.count(), 2);
    QCOMPARE(changed.at(1).at(0).toModelIndex(), m.index(1, TimeSalesModelTypes::SpeedRole));
    QCOMPARE(changed.at(1).at(1).toModelIndex(), m.index(1, TimeSalesModelTypes::SpeedRole));
    // The speed colour is asked for on column 0, not on the Speed column. A row that was never
    // given a speed colour answers with the text "invalid".
    QCOMPARE(m.data(m.index(1, 0), TimeSalesModel::SpeedColorRole).toString(),
             QStringLiteral("invalid"));
    QCOMPARE(m.data(m.index(1, TimeSalesModelTypes::SpeedRole), Qt::DisplayRole).toString(),
             QString());
}

void tst_TimeSalesModel::frozenModel()
{
    TimeSalesModel m;
    QAbstractItemModelTester tester(&m, QAbstractItemModelTester::FailureReportingMode::QtTest);
    m.insertTop(rowAt(1.5, "1.5"));
    m.flushChanges();
    m.setFrozen(true);
    QCOMPARE(m.data(m.index(0, 0), Qt::DisplayRole).toString(), QString());
    QCOMPARE(m.data(m.index(0, 0), TimeSalesModel::PriceSideRole).toString(), QString());
    // A frozen model refuses the removal by returning false, and the row is still there in the
    // last check of this test.
    QVERIFY(!m.removeRows(0, 1));
    QSignalSpy reset(&m, &QAbstractItemModel::modelReset);
    m.sortRows(0, 1);
    // While frozen this neither emits a reset nor drops the row: "1.5" is back in the list after
    // the thaw.
    m.clearRows();
    m.resetView();
    QCOMPARE(reset.count(), 0);
    // The row is taken into storage, but the flush does not announce it while frozen, so the row
    // count the views see stays at 1.
    m.appendBottom(rowAt(1, "1"));
    m.flushChanges();
    QCOMPARE(m.rowCount(), 1);
    m.setFrozen(false);
    // Publishes what was stored during the freeze. One reset brings in the appended row, below the
    // older one.
    m.resetView();
    QCOMPARE(reset.count(), 1);
    QCOMPARE(prices(m), QStringList({"1.5", "1"}));
}

void tst_TimeSalesModel::sortByPrice_data()
{
    QTest::addColumn<int>("direction");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("ascending") << 1 << QStringList({"1.1", "1.10", "1.2"});
    // Not the ascending list reversed, which would put 1.10 before 1.1: rows with equal prices
    // keep the order they were appended in for either direction.
    QTest::newRow("descending") << -1 << QStringList({"1.2", "1.1", "1.10"});
    QTest::newRow("zero is descending") << 0 << QStringList({"1.2", "1.1", "1.10"});
}

void tst_TimeSalesModel::sortByPrice()
{
    QFETCH(int, direction);
    QFETCH(QStringList, expected);
    TimeSalesModel m;
    QAbstractItemModelTester tester(&m, QAbstractItemModelTester::FailureReportingMode::QtTest);
    m.appendBottom(rowAt(1.2, "1.2"));
    m.appendBottom(rowAt(1.1, "1.1"));
    m.appendBottom(rowAt(1.10, "1.10"));
    // Rows added with appendBottom() are brought to the views by a reset here, with no flush
    // needed.
    m.resetView();
    m.sortRows(TimeSalesModelTypes::PriceRole, direction);
    // 1.1 and 1.10 are equal keys; the stable sort keeps their order.
    QCOMPARE(prices(m), expected);
    // Side T/D has no sort key.
    m.sortRows(TimeSalesModelTypes::TickDirectRole, 1);
    // Sorting by a column without a key must leave the previous order alone, not fall back to some
    // other order.
    QCOMPARE(prices(m), expected);
}

void tst_TimeSalesModel::removeRowsClipsToTheTable()
{
    TimeSalesModel m;
    QAbstractItemModelTester tester(&m, QAbstractItemModelTester::FailureReportingMode::QtTest);
    for (int i = 0; i < 1400; ++i)
        m.appendBottom(rowAt(i, QString::number(i)));
    m.resetView();
    // Row 1200 lies in the removed range and points by key 7 at an entry in the cell table. The
    // removal has to take that entry with it, or states of rows long gone would pile up.
    m.tapeRow(1200).volumeKey = 7;
    m.cells.cells.insert(7, LimitCellState());
    QSignalSpy removed(&m, &QAbstractItemModel::rowsRemoved);
    // Asks for rows 1000 to 1599 of a table that ends at 1399. The call still succeeds and removes
    // the 400 rows that exist.
    QVERIFY(m.removeRows(1000, 600));
    QCOMPARE(removed.count(), 1);
    QCOMPARE(removed.at(0).at(1).toInt(), 1000);
    QCOMPARE(removed.at(0).at(2).toInt(), 1399);
    QCOMPARE(m.rowCount(), 1000);
    QVERIFY(m.cells.cells.isEmpty());
}

void tst_TimeSalesModel::cutBottomKeepsTheNewest_data()
{
    QTest::addColumn<int>("shown");
    QTest::addColumn<int>("fresh");
    QTest::addColumn<int>("keep");
    // Rows the views see right after the cut, the shown rows announced as removed (first,
    // last; -1: none) and whether the new rows were announced by the cut.
    QTest::addColumn<int>("countAfter");
    QTest::addColumn<int>("removedFirst");
    QTest::addColumn<int>("removedLast");
    QTest::addColumn<bool>("freshAnnounced");
    // 13 rows in all and 8 to keep, so 5 go, all from the shown ones: rows 5 to 9. The 5 left and
    // the 3 still pending make up the 8.
    QTest::newRow("new rows wait for the flush") << 10 << 3 << 8 << 5 << 5 << 9 << false;
    QTest::newRow("no new rows") << 10 << 0 << 8 << 8 << 8 << 9 << false;
    // 5 + 2 = 7 rows are fewer than the 8 to keep, so nothing is removed and the 2 new rows go on
    // waiting.
    QTest::newRow("nothing to cut") << 5 << 2 << 8 << 5 << -1 << -1 << false;
    // The 9 new rows alone exceed 8, so one of them must go too. They are announced first, which
    // makes 19 rows in the views, and then rows 8 to 18 are removed.
    QTest::newRow("more new rows than kept") << 10 << 9 << 8 << 8 << 8 << 18 << true;
}

// Every row reaches the views before it is cut, and the newest `keep` rows stay.
void tst_TimeSalesModel::cutBottomKeepsTheNewest()
{
    QFETCH(int, shown);
    QFETCH(int, fresh);
    QFETCH(int, keep);
    QFETCH(int, countAfter);
    QFETCH(int, removedFirst);
    QFETCH(int, removedLast);
    QFETCH(bool, freshAnnounced);
    TimeSalesModel m;
    QAbstractItemModelTester tester(&m, QAbstractItemModelTester::FailureReportingMode::QtTest);
    for (int i = 0; i < shown; ++i)
        m.insertTop(rowAt(i, QString::number(i)));
    m.flushChanges();
    for (int i = shown; i < shown + fresh; ++i)
        m.insertTop(rowAt(i, QString::number(i)));
    // Both spies start after the first flush and the new inserts, so they count what cutBottom()
    // itself emits.
    QSignalSpy removed(&m, &QAbstractItemModel::rowsRemoved);
    QSignalSpy inserted(&m, &QAbstractItemModel::rowsInserted);
    m.cutBottom(keep);
    QCOMPARE(m.rowCount(), countAfter);
    QCOMPARE(inserted.count(), freshAnnounced ? 1 : 0);
    QCOMPARE(removed.count(), removedFirst < 0 ? 0 : 1);
    if (removedFirst >= 0) {
        QCOMPARE(removed.at(0).at(1).toInt(), removedFirst);
        QCOMPARE(removed.at(0).at(2).toInt(), removedLast);
    }
    // Announces the new rows the cut left pending; only now can the full list be compared.
    m.flushChanges();
    QStringList newest;
    const int total = shown + fresh;
    // Row texts grow with age order, so the newest is total - 1. With 13 rows and 8 kept this
    // lists 12 down to 5; with 7 rows the lower bound would be -1, and the max stops it at 0.
    for (int i = total - 1; i >= std::max(0, total - keep); --i)
        newest << QString::number(i);
    QCOMPARE(prices(m), newest);
}

void tst_TimeSalesModel::cellsWithoutLimit()
{
    TimeSalesModel m;
    m.appendBottom(rowAt(1, "1"));
    // A row holds only a key; the colours of its Volume cell live under that key in the model's
    // cell table.
    m.tapeRow(0).volumeKey = 3;
    LimitCellState state;
    state.isApply = true;
    state.back = Qt::red;
    m.cells.cells.insert(3, state);
    m.resetView();
    // Asks data() anew at each call, so the same lambda shows the cell before and after the limits
    // are dropped.
    const auto limitOf = [&m](int col) {
        return m.data(m.index(0, col), TimeSalesModel::DataColorRole).value<LimitApplyG>();
    };
    QVERIFY(!limitOf(TimeSalesModelTypes::PriceRole).isApply);
    // A column with no limit gives a default state with a fully transparent back, not an invalid
    // value.
    QCOMPARE(limitOf(TimeSalesModelTypes::PriceRole).back, QColor(0, 0, 0, 0));
    QVERIFY(!limitOf(TimeSalesModelTypes::TradesRole).isApply);
    QVERIFY(limitOf(TimeSalesModelTypes::VolumeRole).isApply);
    QCOMPARE(limitOf(TimeSalesModelTypes::VolumeRole).back, QColor(Qt::red));
    m.dropRowLimits(0);
    // Key 0 stands for no limit. The cast gives both sides of QCOMPARE the same type, which it
    // requires.
    QCOMPARE(m.tapeRow(0).volumeKey, quint64(0));
    QVERIFY(!limitOf(TimeSalesModelTypes::VolumeRole).isApply);
}

void tst_TimeSalesModel::header_data()
{
    QTest::addColumn<int>("section");
    QTest::addColumn<QString>("title");
    QTest::newRow("price") << 0 << "Price";
    QTest::newRow("speed") << 17 << "S";
    QTest::newRow("balance") << 18 << "B";
    // Sections run from 0 to 18, so 19 is the first one outside, and its title is empty.
    QTest::newRow("past the end") << 19 << "";
}

void tst_TimeSalesModel::header()
{
    QFETCH(int, section);
    QFETCH(QString, title);
    TimeSalesHeader h;
    QCOMPARE(h.columnCount(), 19);
    QCOMPARE(h.headerData(section, Qt::Horizontal, Qt::DisplayRole).toString(), title);
    // Orientation and role both differ from the check above, yet the title is the same.
    QCOMPARE(h.headerData(section, Qt::Vertical, Qt::ToolTipRole).toString(), title);
}

void tst_TimeSalesModel::topInsertAnnouncesTheMovedRows()
{
    TimeSalesModel m;
    QAbstractItemModelTester tester(&m, QAbstractItemModelTester::FailureReportingMode::QtTest);
    for (int i = 0; i < 3; ++i)
        m.insertTop(rowAt(i, QString::number(i)));
    m.flushChanges();
    // A trade merged into the shown top row and a Speed cell fading, then a new row on top
    // before the flush.
    m.tapeRow(0).volume = 9;
    m.tapeRow(0).volumeText = QStringLiteral("9");
    m.markTopChanged();
    m.markSpeedChanged(1);
    m.insertTop(rowAt(7, "7"));
    // One list for both signals, because their order matters: separate spies could not show that
    // the insertion came before the change.
    QStringList events;
    connect(&m, &QAbstractItemModel::rowsInserted, this,
            [&events](const QModelIndex &, int first, int last) {
                events << QStringLiteral("inserted %1-%2").arg(first).arg(last);
            });
    connect(&m, &QAbstractItemModel::dataChanged, this,
            [&events](const QModelIndex &from, const QModelIndex &to) {
                events << QStringLiteral("changed %1,%2-%3,%4")
                                  .arg(from.row()).arg(from.column()).arg(to.row()).arg(to.column());
            });
    m.flushChanges();
    // Every shown row moved down one: after the insertion the whole table is announced,
    // the merged row (now row 1) and the Speed cell (now row 2) with it.
    QCOMPARE(events, QStringList({"inserted 0-0", "changed 0,0-3,17"}));
    QCOMPARE(m.data(m.index(1, TimeSalesModelTypes::VolumeRole), Qt::DisplayRole).toString(),
             QStringLiteral("9"));
    QCOMPARE(prices(m), QStringList({"7", "2", "1", "0"}));
    // The marks went with it: nothing is left for the next flush, and a merge into the new
    // top row announces that row alone.
    events.clear();
    m.flushChanges();
    QCOMPARE(events, QStringList());
    m.markTopChanged();
    m.flushChanges();
    QCOMPARE(events, QStringList({"changed 0,0-0,17"}));
}

// Runs without a GUI application, as the models here need no window. The moc file is included
// below because the Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(tst_TimeSalesModel)
#include "tst_timesalesmodel.moc"
