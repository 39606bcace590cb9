// The Market Watch list model: its JSON form, its cells and roles, and the batched change
// signals, watched by QAbstractItemModelTester.
#include "module/marketwatch/marketwatchheader.h"
#include "module/marketwatch/mwlinkedwin.h"
#include "module/marketwatch/mwsymbollist.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QSignalSpy>
#include <QTest>
#include <QTimeZone>

using RowSpans = QList<QPair<int, int>>;

// Qt Test runs a slot with a matching _data() slot once for each row of that table. No state is
// shared between tests: each one builds its own model, so their order does not matter.
class tst_MWSymbolList : public QObject
{
    Q_OBJECT

private slots:
    void jsonForm_data();
    void jsonForm();
    void unreadableTextKeepsRows_data();
    void unreadableTextKeepsRows();
    void cells();
    void flush_data();
    void flush();
    void removeRowsOutsideTheList();
    void header();
    void linkedWindows();
    void markedCells_data();
    void markedCells();
};

// The written column is the exact text toJson() must give: no spaces and the keys in alphabetical
// order, whatever the order they were read in. An id of 0 makes a row a separator.
void tst_MWSymbolList::jsonForm_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QByteArray>("written");
    QTest::addColumn<QStringList>("symbolColumn");
    QTest::addColumn<QStringList>("colours");

    // The instrument's symbol cell stays empty after reading, since this JSON holds ids and a
    // colour but no name.
    QTest::newRow("coloured row")
            << QByteArray(R"([{"id":4,"contr_id":41,"color":"#ff8000"}])")
            << QByteArray(R"([{"color":"#ff8000","contr_id":41,"id":4}])")
            << QStringList{QString()} << QStringList{"#ff8000"};
    QTest::newRow("separator with name")
            << QByteArray(R"([{"id":0,"contr_id":0,"color":"invalid","name":"GLOBEX"}])")
            << QByteArray(R"([{"color":"invalid","contr_id":0,"id":0,"name":"GLOBEX"}])")
            << QStringList{"GLOBEX"} << QStringList{"invalid"};
    // A separator is written with a name key even when it was read without one; instrument rows
    // are written without it.
    QTest::newRow("separator without name")
            << QByteArray(R"([{"id":0,"contr_id":0,"color":"#00ff00"}])")
            << QByteArray(R"([{"color":"#00ff00","contr_id":0,"id":0,"name":""}])")
            << QStringList{QString()} << QStringList{"#00ff00"};
    // The name "X" of id 7 is dropped from both the cell and the written text. Id 8 has no
    // contr_id, which is written as 0, and its unreadable colour becomes "invalid" instead of
    // making the whole read fail.
    QTest::newRow("invalid and unreadable colours, instrument name ignored")
            << QByteArray(R"([{"id":7,"contr_id":0,"color":"invalid","name":"X"},)"
                          R"({"id":8,"color":"not a colour"}])")
            << QByteArray(R"([{"color":"invalid","contr_id":0,"id":7},)"
                          R"({"color":"invalid","contr_id":0,"id":8}])")
            << QStringList{QString(), QString()} << QStringList{"invalid", "invalid"};
    // An empty array is a valid list: reading succeeds and removes the rows that were there.
    QTest::newRow("empty list") << QByteArray("[]") << QByteArray("[]") << QStringList()
                                << QStringList();
}

void tst_MWSymbolList::jsonForm()
{
    QFETCH(QByteArray, json);
    QFETCH(QByteArray, written);
    QFETCH(QStringList, symbolColumn);
    QFETCH(QStringList, colours);

    MWSymbolList list;
    QAbstractItemModelTester tester(&list, QAbstractItemModelTester::FailureReportingMode::QtTest);
    // This row must be gone after reading: fromJson() replaces the rows rather than adding to
    // them.
    list.appendSymbolRow(99, 0, QStringLiteral("old"));
    // The spy starts after the append, so it sees the read alone. One signal is due even where the
    // number stays the same, as in "coloured row", where one row replaces one.
    QSignalSpy count(&list, &MWSymbolList::rowCountChanged);
    QVERIFY(list.fromJson(json));
    QCOMPARE(count.size(), 1);
    QCOMPARE(list.rowCount(), symbolColumn.size());
    for (int r = 0; r < list.rowCount(); ++r) {
        QCOMPARE(list.data(list.index(r, 0), MWSymbolList::DisplayRole).toString(), symbolColumn.at(r));
        // The colour belongs to the whole row, so it can be asked for in a column other than the
        // first.
        QCOMPARE(list.data(list.index(r, 3), MWSymbolList::RowColorRole).toString(), colours.at(r));
    }
    QCOMPARE(list.toJson(), written);

    // Written text must read back to the same text, or a list would change with each save and
    // load.
    MWSymbolList again;
    QVERIFY(again.fromJson(list.toJson()));
    QCOMPARE(again.toJson(), written);
}

// Three ways to fail: text that ends too early, valid JSON whose top level is not an array, and no
// bytes at all. The last differs from "[]", which jsonForm() accepts as an empty list.
void tst_MWSymbolList::unreadableTextKeepsRows_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::newRow("truncated") << QByteArray(R"([{"id":4,"contr)");
    QTest::newRow("object, not an array") << QByteArray(R"({"id":4})");
    QTest::newRow("empty") << QByteArray();
}

// A failed read must return false before it touches the model: no reset, the same rows, and the
// same JSON as before.
void tst_MWSymbolList::unreadableTextKeepsRows()
{
    QFETCH(QByteArray, json);
    MWSymbolList list;
    QAbstractItemModelTester tester(&list, QAbstractItemModelTester::FailureReportingMode::QtTest);
    list.appendSymbolRow(0, 0, QStringLiteral("GLOBEX"));
    list.appendSymbolRow(4, 0, QString());
    const QByteArray before = list.toJson();
    QSignalSpy reset(&list, &QAbstractItemModel::modelReset);
    QVERIFY(!list.fromJson(json));
    QCOMPARE(reset.size(), 0);
    QCOMPARE(list.rowCount(), 2);
    QCOMPARE(list.toJson(), before);
}

void tst_MWSymbolList::cells()
{
    MWSymbolList list;
    QAbstractItemModelTester tester(&list, QAbstractItemModelTester::FailureReportingMode::QtTest);
    list.appendSymbolRow(0, 0, QStringLiteral("EUREX"));
    // The sides, the new-low and closed marks and the colour are plain fields, while volume, price
    // and changes go through setters. newHigh is left at its default, which must read as false
    // below.
    MWSymbolRow row;
    row.id = 5;
    row.name = QStringLiteral("ES");
    row.priceSide = 1;
    row.chgSide = -1;
    row.newLow = true;
    row.closed = true;
    row.color = QColor(QStringLiteral("#123456"));
    row.setVolume(0);
    row.setPrice(501.25);
    row.setNetChange(-3);
    row.setPercentChange(-0.5);
    list.appendRow(row);

    // The lambda holds the list by reference and asks it anew at each call, so the later checks
    // see the edits made to list.rows in between.
    const auto cell = [&list](int r, int c, int role) { return list.data(list.index(r, c), role); };
    QCOMPARE(list.columnCount(), 9);
    // A separator shows its caption only; its other roles are blank.
    QCOMPARE(cell(0, 0, MWSymbolList::DisplayRole).toString(), QStringLiteral("EUREX"));
    QCOMPARE(cell(0, 1, MWSymbolList::DisplayRole).toString(), QString());
    QCOMPARE(cell(0, 4, MWSymbolList::SeparatorRole).toBool(), true);
    // The text is compared, not the number: a side of 0 would read as "0", so a separator must
    // return a blank value here.
    QCOMPARE(cell(0, 0, MWSymbolList::PriceSideRole).toString(), QString());
    QCOMPARE(cell(0, 0, MWSymbolList::RowColorRole).toString(), QStringLiteral("invalid"));

    QCOMPARE(cell(1, 0, MWSymbolList::DisplayRole).toString(), QStringLiteral("ES"));
    QCOMPARE(cell(1, 1, MWSymbolList::DisplayRole).toString(), QStringLiteral("501.25"));
    // Unknown reference price: the change texts stay empty whatever the value.
    QCOMPARE(cell(1, 4, MWSymbolList::DisplayRole).toString(), QString());
    QCOMPARE(cell(1, 5, MWSymbolList::DisplayRole).toString(), QString());
    // Column 2 is the volume, not a change: its 0 is shown as an empty cell.
    QCOMPARE(cell(1, 2, MWSymbolList::DisplayRole).toString(), QString());
    QCOMPARE(cell(1, 0, MWSymbolList::SeparatorRole).toBool(), false);
    QCOMPARE(cell(1, 8, MWSymbolList::ClosedRole).toBool(), true);
    QCOMPARE(cell(1, 4, MWSymbolList::ChgSideRole).toInt(), -1);
    QCOMPARE(cell(1, 1, MWSymbolList::PriceSideRole).toInt(), 1);
    QCOMPARE(cell(1, 7, MWSymbolList::NewHighRole).toBool(), false);
    QCOMPARE(cell(1, 6, MWSymbolList::NewLowRole).toBool(), true);
    QCOMPARE(cell(1, 0, MWSymbolList::RowColorRole).toString(), QStringLiteral("#123456"));
    // Column 9 and row 2 are each one past the end; both must give a blank value instead of
    // reading beyond the rows.
    QCOMPARE(cell(1, 9, MWSymbolList::DisplayRole).toString(), QString());
    QCOMPARE(cell(2, 0, MWSymbolList::DisplayRole).toString(), QString());

    // With a reference price the change shows without its sign.
    list.rows[1].refPrice = 5015.25;
    list.rows[1].setNetChange(-3);
    list.rows[1].setPercentChange(-0.0598);
    // -3 shows as "3" and -0.0598 as "0.0598". The direction reaches the view through ChgSideRole,
    // so a view showing the text alone would lose it.
    QCOMPARE(cell(1, 4, MWSymbolList::DisplayRole).toString(), QStringLiteral("3"));
    QCOMPARE(cell(1, 5, MWSymbolList::DisplayRole).toString(), QStringLiteral("0.0598"));
    // Clearing the quotes blanks price and change but keeps the name, so the row can still be
    // recognised.
    list.rows[1].clearQuotes();
    QCOMPARE(cell(1, 1, MWSymbolList::DisplayRole).toString(), QString());
    QCOMPARE(cell(1, 4, MWSymbolList::DisplayRole).toString(), QString());
    QCOMPARE(cell(1, 0, MWSymbolList::DisplayRole).toString(), QStringLiteral("ES"));

    // Delegates bind to these names and dataChanged carries the numbers, as markedCells() checks,
    // so neither can change on its own.
    const QHash<int, QByteArray> roles = list.roleNames();
    QCOMPARE(roles.value(0), QByteArray("display"));
    QCOMPARE(roles.value(7), QByteArray("role_row_color"));
    QCOMPARE(roles.size(), 8);
}

// The changed column gives rows in the order they are marked; signalled gives the first and last
// row of each expected dataChanged, in order.
void tst_MWSymbolList::flush_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<QList<int>>("changed");
    QTest::addColumn<RowSpans>("signalled");

    // Rows are marked as 5 then 2 but signalled in ascending order, one signal per row.
    QTest::newRow("8 rows, 2 changed") << 8 << QList<int>{5, 2}
                                       << RowSpans{{2, 2}, {5, 5}};
    // With three of eight rows marked, one signal covers the whole list, rows 0 to 7, untouched
    // rows included.
    QTest::newRow("8 rows, 3 changed") << 8 << QList<int>{1, 4, 6}
                                       << RowSpans{{0, 7}};
    QTest::newRow("1-row list") << 1 << QList<int>{0} << RowSpans{{0, 0}};
    QTest::newRow("nothing changed") << 8 << QList<int>{} << RowSpans{};
}

// Covers rows marked whole with markRowChanged(); marks on single cells are covered by
// markedCells().
void tst_MWSymbolList::flush()
{
    QFETCH(int, rows);
    QFETCH(QList<int>, changed);
    QFETCH(RowSpans, signalled);

    MWSymbolList list;
    QAbstractItemModelTester tester(&list, QAbstractItemModelTester::FailureReportingMode::QtTest);
    // Ids start at 1 because 0 would make the first row a separator.
    for (int i = 0; i < rows; ++i)
        list.appendSymbolRow(i + 1, 0, QStringLiteral("S%1").arg(i));
    // Nothing is flushed before the spy starts, so the "nothing changed" case also checks that
    // appendSymbolRow() leaves no mark behind.
    QSignalSpy spy(&list, &QAbstractItemModel::dataChanged);
    for (int r : changed)
        list.markRowChanged(r);
    list.flushChangedRows();
    QCOMPARE(spy.size(), signalled.size());
    for (int i = 0; i < spy.size(); ++i) {
        const auto from = spy.at(i).at(0).value<QModelIndex>();
        const auto to = spy.at(i).at(1).value<QModelIndex>();
        QCOMPARE(from.row(), signalled.at(i).first);
        QCOMPARE(to.row(), signalled.at(i).second);
        QCOMPARE(from.column(), 0);
        QCOMPARE(to.column(), 8);
        // An empty role list in dataChanged means that any role may have changed, so views refresh
        // the cells completely.
        QVERIFY(spy.at(i).at(2).value<QList<int>>().isEmpty());
    }
    // The set is empty afterwards.
    list.flushChangedRows();
    QCOMPARE(spy.size(), signalled.size());
}

void tst_MWSymbolList::removeRowsOutsideTheList()
{
    MWSymbolList list;
    QAbstractItemModelTester tester(&list, QAbstractItemModelTester::FailureReportingMode::QtTest);
    for (int id = 1; id <= 9; ++id)
        list.appendSymbolRow(id, 0, QString());
    // Row 8 is the last of the nine; its mark must survive the removals below.
    list.markRowChanged(8);
    // Removing past the end, before the start or with a count of 0 returns true and changes
    // nothing.
    QVERIFY(list.removeRows(9, 1));
    QVERIFY(list.removeRows(-1, 1));
    QVERIFY(list.removeRows(2, 0));
    QCOMPARE(list.rowCount(), 9);
    QVERIFY(list.removeRows(0, 1));
    QCOMPARE(list.rows.at(0).id, 2);
    // The mark of the last row moved up with it.
    QSignalSpy spy(&list, &QAbstractItemModel::dataChanged);
    list.flushChangedRows();
    QCOMPARE(spy.size(), 1);
    // The mark was set on row 8 and one row above it went, so row 7 is due. An unshifted mark
    // would name a row that the eight-row list no longer has.
    QCOMPARE(spy.at(0).at(0).value<QModelIndex>().row(), 7);
    QCOMPARE(spy.at(0).at(1).value<QModelIndex>().row(), 7);
}

void tst_MWSymbolList::header()
{
    MarketWatchHeader header;
    QCOMPARE(header.columnCount(), 9);
    // The order of the titles fixes the column numbers used throughout these tests: 1 is the
    // price, 2 the volume, 4 and 5 the changes, 8 the time.
    const QStringList titles = {"Symbol", "Price", "Volume", "Cash", "Net Chg",
                                "% Chg",  "Low",   "High",   "Time"};
    for (int i = 0; i < titles.size(); ++i) {
        QCOMPARE(header.headerData(i, Qt::Horizontal, Qt::DisplayRole).toString(), titles.at(i));
        // The title is also expected for the vertical orientation and as a tooltip; past the last
        // column the text is empty.
        QCOMPARE(header.headerData(i, Qt::Vertical, Qt::ToolTipRole).toString(), titles.at(i));
    }
    QCOMPARE(header.headerData(9, Qt::Horizontal, Qt::DisplayRole).toString(), QString());
}

void tst_MWSymbolList::linkedWindows()
{
    MWLinkedWin linked;
    const QUuid a = QUuid::createUuid();
    // A single id keeps the expected text certain, since a QSet has no fixed order.
    linked.wins.insert(a);
    const QByteArray json = linked.toJson();
    QCOMPARE(json, QByteArray("[\"") + a.toString(QUuid::WithBraces).toLatin1() + "\"]");
    MWLinkedWin read;
    // The id already in the set must disappear: reading replaces the set instead of merging into
    // it.
    read.wins.insert(QUuid::createUuid());
    QVERIFY(read.fromJson(json));
    QCOMPARE(read.wins, QSet<QUuid>{a});
    // Unlike the symbol list, which keeps its rows on unreadable text, this set is left empty
    // after a failed read.
    QVERIFY(!read.fromJson("{oops"));
    QVERIFY(read.wins.isEmpty());
}

void tst_MWSymbolList::markedCells_data()
{
    // Changes between two ticks: "row:price=v", "row:volume=v", "row:time=hh:mm:ss",
    // "row:side=v" (price side), "row:whole" (the row marked whole). Signals come as
    // "rows columns roles"; shown lists "row:column=text" after the tick.
    QTest::addColumn<int>("first");
    // first and last are the rows in view, both inclusive; -1 for both means that no view has
    // reported its rows. In the signal text, nothing after the last space means an empty role
    // list.
    QTest::addColumn<int>("last");
    QTest::addColumn<QStringList>("changes");
    QTest::addColumn<QStringList>("signalled");
    QTest::addColumn<QStringList>("shown");

    // The rows start with price 100, volume 1 and time 10:00:00, so each case is a change from
    // those values.
    QTest::newRow("one price in view") << 2 << 5 << QStringList{"3:price=101"}
                                       << QStringList{"3-3 1-1 0"} << QStringList{"3:1=101"};
    QTest::newRow("prices between ticks: the last one")
            << 2 << 5 << QStringList{"3:price=101", "3:price=99.5", "3:price=102"}
            << QStringList{"3-3 1-1 0"} << QStringList{"3:1=102"};
    QTest::newRow("price and volume") << 2 << 5 << QStringList{"3:price=101", "3:volume=7"}
                                      << QStringList{"3-3 1-2 0"}
                                      << QStringList{"3:1=101", "3:2=7"};
    // dataChanged carries one rectangle, so price in column 1 and time in column 8 give columns
    // 1-8, with the untouched ones between them.
    QTest::newRow("price and time") << 2 << 5 << QStringList{"3:price=101", "3:time=10:00:05"}
                                    << QStringList{"3-3 1-8 0"}
                                    << QStringList{"3:1=101", "3:8=10:00:05"};
    // Setting a value whose text stays the same leaves no mark, so the tick sends no signal.
    QTest::newRow("same texts again") << 2 << 5
                                      << QStringList{"3:price=100", "3:time=10:00:00"}
                                      << QStringList{} << QStringList{"3:1=100", "3:8=10:00:00"};
    // A side affects more than one cell's look, so the signal spans all nine columns but names
    // only role 4; the price text stays.
    QTest::newRow("a side alone") << 2 << 5 << QStringList{"4:side=-1"}
                                  << QStringList{"4-4 0-8 4"} << QStringList{"4:1=100"};
    QTest::newRow("price and side") << 2 << 5 << QStringList{"4:price=99", "4:side=-1"}
                                    << QStringList{"4-4 0-8 0,4"} << QStringList{"4:1=99"};
    // Rows 3 and 4 both have just the price marked and share one signal; row 5 has its volume
    // marked and gets its own.
    QTest::newRow("adjacent rows of the same marks")
            << 2 << 5 << QStringList{"3:price=101", "4:price=98", "5:volume=3"}
            << QStringList{"3-4 1-1 0", "5-5 2-2 0"}
            << QStringList{"3:1=101", "4:1=98", "5:2=3"};
    // Rows in view are signalled first and by cell. Those outside are joined into one whole-row
    // span above and one below: changes in 7 and 9 give 7-9, with the unchanged row 8 inside.
    QTest::newRow("rows above and below the view")
            << 2 << 5
            << QStringList{"9:price=101", "0:volume=4", "3:price=97", "1:price=103", "7:time=11:00:00"}
            << QStringList{"3-3 1-1 0", "0-1 0-8 ", "7-9 0-8 "}
            << QStringList{"0:2=4", "1:1=103", "3:1=97", "7:8=11:00:00", "9:1=101"};
    QTest::newRow("no view told: every row one by one")
            << -1 << -1 << QStringList{"0:price=101", "9:price=102"}
            << QStringList{"0-0 1-1 0", "9-9 1-1 0"} << QStringList{"0:1=101", "9:1=102"};
    // The whole-row mark overrides the price mark, giving one signal with all columns and no role
    // list, not two signals.
    QTest::newRow("a row marked whole is signalled whole")
            << 2 << 5 << QStringList{"3:price=101", "3:whole"} << QStringList{"3-3 0-8 "}
            << QStringList{"3:1=101"};
}

void tst_MWSymbolList::markedCells()
{
    QFETCH(int, first);
    QFETCH(int, last);
    QFETCH(QStringList, changes);
    QFETCH(QStringList, signalled);
    QFETCH(QStringList, shown);

    MWSymbolList list;
    QAbstractItemModelTester tester(&list, QAbstractItemModelTester::FailureReportingMode::QtTest);
    const QDate day(2020, 11, 10);
    for (int i = 0; i < 10; ++i) {
        MWSymbolRow row;
        row.id = i + 1;
        row.name = QStringLiteral("S%1").arg(i);
        row.setPrice(100);
        row.setVolume(1);
        row.setTime(QDateTime(day, QTime(10, 0), QTimeZone::utc()));
        list.appendRow(row);
    }
    // Clears marks left from filling the list, so the spy below counts the listed changes alone.
    list.flushChangedRows();
    list.setRowsInView(first, last);
    QCOMPARE(list.firstRowInView(), first);
    QCOMPARE(list.lastRowInView(), last);

    QSignalSpy spy(&list, &QAbstractItemModel::dataChanged);
    for (const QString &change : std::as_const(changes)) {
        // "3:time=10:00:05" gives row 3, then "time=10:00:05", as the open-ended section keeps the
        // later colons, and last the value "10:00:05".
        const int r = change.section(QLatin1Char(':'), 0, 0).toInt();
        const QString what = change.section(QLatin1Char(':'), 1);
        const QString value = what.section(QLatin1Char('='), 1);
        // A reference is needed, because the setters leave their marks in the row itself. The list
        // is not told of the change and finds the marks when it flushes.
        MWSymbolRow &row = list.rows[r];
        if (what.startsWith(QLatin1String("price=")))
            row.setPrice(value.toDouble());
        else if (what.startsWith(QLatin1String("volume=")))
            row.setVolume(value.toLongLong());
        else if (what.startsWith(QLatin1String("time=")))
            row.setTime(QDateTime(day, QTime::fromString(value, QStringLiteral("hh:mm:ss")),
                                  QTimeZone::utc()));
        else if (what.startsWith(QLatin1String("side="))) {
            // priceSide is a plain field and marks nothing when written. The flags must be taken
            // before the change, so that markFlagsSince() can tell what differs.
            const MWSymbolRow::Flags before = row.flags();
            row.priceSide = value.toInt();
            row.markFlagsSince(before);
        } else if (what == QLatin1String("whole"))
            list.markRowChanged(r);
        else
            QFAIL(qPrintable(change));
    }
    list.flushChangedRows();
    QStringList got;
    for (const QList<QVariant> &args : std::as_const(spy)) {
        const auto from = args.at(0).value<QModelIndex>();
        const auto to = args.at(1).value<QModelIndex>();
        QStringList roles;
        for (int role : args.at(2).value<QList<int>>())
            roles << QString::number(role);
        // Rows 3 to 3, columns 1 to 8 and role 0 become "3-3 1-8 0". The comparison below
        // therefore also checks the order of signals and of roles.
        got << QStringLiteral("%1-%2 %3-%4 %5")
                        .arg(from.row())
                        .arg(to.row())
                        .arg(from.column())
                        .arg(to.column())
                        .arg(roles.join(QLatin1Char(',')));
    }
    QCOMPARE(got, signalled);
    for (const QString &cell : std::as_const(shown)) {
        const int r = cell.section(QLatin1Char(':'), 0, 0).toInt();
        // For "3:8=10:00:05" the part after the first colon is "8=10:00:05", and the part before
        // the equals sign is column 8.
        const int c = cell.section(QLatin1Char(':'), 1).section(QLatin1Char('='), 0, 0).toInt();
        QCOMPARE(list.data(list.index(r, c), MWSymbolList::DisplayRole).toString(),
                 cell.section(QLatin1Char('='), 1));
    }
    // Nothing is left for the next tick.
    list.flushChangedRows();
    QCOMPARE(spy.size(), signalled.size());
}

// Supplies main(). The moc include after it is needed because the Q_OBJECT class is defined in
// this source and not in a header.
QTEST_MAIN(tst_MWSymbolList)
#include "tst_mwsymbollist.moc"
