// The DoM ladder model and its column titles: cells and roles, the price lookup, and how
// marked rows turn into change signals.
#include "module/tradingdom/tradingdomheader.h"
#include "module/tradingdom/tradingdommodel.h"
#include "module/tradingdom/tradingdommodeltypes.h"
#include "module/tradingdom/tradingdomrows.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QSignalSpy>
#include <QTest>

#include <cmath>

namespace {

// Rows from 225.00 down to -24.75, step 0.25.
void fillLadder(TradingDoMModel &model, int count = 1000)
{
    // The rows are appended straight to the model's public list, which tells no view anything. The
    // reset around the loop is what makes the model tester and any attached table read the new
    // count.
    model.beginReset();
    for (int i = 0; i < count; ++i) {
        DoMRow row;
        // Quarters are exact in binary, so these prices carry no rounding error and the tests can
        // compare them with plain equality. Row i lies at 225 - 0.25 * i, so a ladder of 3 ends at
        // 224.50 and one of 10 at 222.75.
        row.price = 225.0 - 0.25 * i;
        row.priceText = QString::number(row.price, 'f', 2);
        model.rows.append(row);
    }
    model.endReset();
}

} // namespace

// Each test builds its own model on the stack, so nothing carries over between tests. A slot
// ending in _data fills the table for the test of the same name, which then runs once per row.
// Most tests attach a QAbstractItemModelTester, which checks the model's structure again on its
// signals and reports a breach as a test failure.
class tst_DoMLadder : public QObject
{
    Q_OBJECT

private slots:
    void rowOfPrice_data();
    void rowOfPrice();
    void emptyModel();
    void flush_data();
    void flush();
    void singleRowAlwaysGivesARowSignal();
    void clearedMarksEmitNothing();
    void cellsAndRoles();
    void columnChange();
    void headerTitles();
    void rowTableFollowsTheLadder();
    void growthInTheRowBuffer_data();
    void growthInTheRowBuffer();
};

void tst_DoMLadder::rowOfPrice_data()
{
    QTest::addColumn<double>("price");
    QTest::addColumn<int>("row");
    // The expected row is (225 - price) / 0.25: 100 gives 500, 0 gives 900 and -24.75 gives 999.
    QTest::newRow("top 225") << 225.0 << 0;
    QTest::newRow("bottom -24.75") << -24.75 << 999;
    // 1e-13 is several times the spacing of doubles near 100, so this value really differs from
    // 100.0. The lookup has to absorb such calculation noise and still give row 500.
    QTest::newRow("100 + 1e-13") << 100.0 + 1e-13 << 500;
    QTest::newRow("zero") << 0.0 << 900;
    // This falls at row 499.5. Rounding alone would give a neighbouring row, so the lookup must
    // also check that the price lies on a step.
    QTest::newRow("between steps 100.125") << 100.125 << -1;
    QTest::newRow("above the top 226") << 226.0 << -1;
    // By the formula this is row 1000, one past the last, while 226 would be row -4. Both must
    // come back as -1, since callers use the result as an index.
    QTest::newRow("below the bottom -25") << -25.0 << -1;
    // Comparisons with NaN are false, so a check of the form "too low or too high" lets it
    // through, and converting it to int is undefined in C++.
    QTest::newRow("NaN") << std::nan("") << -1;
}

void tst_DoMLadder::rowOfPrice()
{
    QFETCH(double, price);
    QFETCH(int, row);
    TradingDoMModel model;
    QAbstractItemModelTester tester(&model);
    fillLadder(model);
    QCOMPARE(model.rowOfPrice(price), row);
}

void tst_DoMLadder::emptyModel()
{
    TradingDoMModel model;
    QAbstractItemModelTester tester(&model);
    QCOMPARE(model.rowCount(), 0);
    QCOMPARE(model.columnCount(), 21);
    QCOMPARE(model.rowOfPrice(100.0), -1);
    // There is no row 0 here, so the cell does not exist. The model answers with an empty string
    // rather than an invalid QVariant, and the comparison tells the two apart.
    for (int role = 0; role <= 7; ++role)
        QCOMPARE(model.data(model.index(0, 4), role), QVariant(QString()));
}

void tst_DoMLadder::flush_data()
{
    QTest::addColumn<int>("marked");
    QTest::addColumn<int>("emitted");
    QTest::newRow("nothing marked") << 0 << 0;
    // For 1000 rows the switch from row signals to one signal for the table lies between 250 and
    // 251 marks, so these two cases pin it from both sides.
    QTest::newRow("250 of 1000: one per row") << 250 << 250;
    QTest::newRow("251 of 1000: the whole table") << 251 << 1;
}

void tst_DoMLadder::flush()
{
    QFETCH(int, marked);
    QFETCH(int, emitted);
    TradingDoMModel model;
    QAbstractItemModelTester tester(&model);
    fillLadder(model);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    for (int i = 0; i < marked; ++i) {
        // Every third row is marked, up to 747 or 750, so no two marked rows are neighbours and
        // the signals cannot be joined into ranges.
        model.markRowChanged(i * 3);
        model.markRowChanged(i * 3); // twice is once
    }
    // Both rows lie just outside 0 to 999 and must be ignored. If they counted, the empty case
    // would emit, and the case of 250 would pass the limit and send one signal instead of 250.
    model.markRowChanged(-1);
    model.markRowChanged(1000);
    model.flushChangedRows();
    QCOMPARE(changed.count(), emitted);
    if (marked == 251) {
        QCOMPARE(changed.first().at(0).toModelIndex(), model.index(0, 0));
        QCOMPARE(changed.first().at(1).toModelIndex(), model.index(999, 20));
    } else if (marked > 0) {
        // The set catches a row signalled twice: the signal count could still be 250, but the set
        // would hold fewer rows. For 250 marks the last row expected is 747.
        QSet<int> rows;
        for (const QList<QVariant> &args : std::as_const(changed)) {
            const QModelIndex from = args.at(0).toModelIndex();
            const QModelIndex to = args.at(1).toModelIndex();
            QCOMPARE(from.row(), to.row());
            QCOMPARE(from.column(), 0);
            QCOMPARE(to.column(), 20);
            rows.insert(from.row());
        }
        QCOMPARE(rows.size(), marked);
        QVERIFY(rows.contains(3 * (marked - 1)));
    }
    // The marks are gone after a flush.
    changed.clear();
    model.flushChangedRows();
    QCOMPARE(changed.count(), 0);
}

void tst_DoMLadder::singleRowAlwaysGivesARowSignal()
{
    TradingDoMModel model;
    QAbstractItemModelTester tester(&model);
    fillLadder(model, 1);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    // One mark in a ladder of one row must still give a signal. Its range, columns 0 to 20 of row
    // 0, is the same whether it is sent as a row or as the whole table.
    model.markRowChanged(0);
    model.flushChangedRows();
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.first().at(0).toModelIndex(), model.index(0, 0));
    QCOMPARE(changed.first().at(1).toModelIndex(), model.index(0, 20));
}

void tst_DoMLadder::clearedMarksEmitNothing()
{
    TradingDoMModel model;
    QAbstractItemModelTester tester(&model);
    fillLadder(model);
    model.markRowChanged(5);
    model.markRowChanged(600);
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    model.clearRows();
    QCOMPARE(reset.count(), 1);
    QCOMPARE(model.rowCount(), 0);
    // The ladder is filled again so that rows 5 and 600 exist once more. A mark that outlived
    // clearRows would now show up as a signal.
    fillLadder(model);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    model.flushChangedRows();
    QCOMPARE(changed.count(), 0);
    // A reset of the view drops the marks too.
    model.markRowChanged(7);
    model.ResetModel();
    model.flushChangedRows();
    QCOMPARE(changed.count(), 0);
}

void tst_DoMLadder::cellsAndRoles()
{
    TradingDoMModel model;
    QAbstractItemModelTester tester(&model);
    fillLadder(model, 3);
    // The model numbers its roles from 0, over Qt's built-in ones, so role 1 is a limit record
    // here and not a decoration. The tests use the bare numbers: 0 text, 1 limit, 2 bar size, 3
    // and 4 the row's colours.
    const QHash<int, QByteArray> names = model.roleNames();
    QCOMPARE(names.value(0), QByteArray("display"));
    QCOMPARE(names.value(1), QByteArray("role_data_color"));
    QCOMPARE(names.value(6), QByteArray("role_label_text_color"));

    // A new row.
    QCOMPARE(model.data(model.index(0, TradingDoMModelTypes::BidRole), 3).toString(),
             QStringLiteral("invalid"));
    const QVariant priceLimit = model.data(model.index(0, TradingDoMModelTypes::PriceRole), 1);
    QVERIFY(priceLimit.canConvert<LimitApplyG>());
    QVERIFY(!priceLimit.value<LimitApplyG>().isApply);
    QCOMPARE(model.data(model.index(0, TradingDoMModelTypes::PriceRole), 0).toString(),
             QStringLiteral("225.00"));
    QCOMPARE(model.data(model.index(0, TradingDoMModelTypes::PriceRole), 2), QVariant(0));
    const LimitApplyG bidLimit =
            model.data(model.index(0, TradingDoMModelTypes::BidRole), 1).value<LimitApplyG>();
    QCOMPARE(bidLimit.back, QColor(Qt::transparent));

    // The cells are written directly, without a signal. The reads below still see the new values
    // because data() takes them from the rows at each call. The reference holds only while the
    // list is not resized.
    DoMRow &row = model.rows[1];
    row.ask.text = QStringLiteral("37");
    row.ask.histSize = 0.5;
    row.ask.limit.isApply = true;
    row.ask.limit.back = QColor(Qt::red);
    row.todayDelta.text = QStringLiteral("-12");
    row.todayTrades.text = QStringLiteral("4");
    row.totalPLText = QStringLiteral("$ 12.50");
    row.ordersText = QStringLiteral("B 2");
    row.labelText = QStringLiteral("open");
    row.orderColor1 = QColor(0x10, 0x20, 0x30);
    row.orderColor2 = QColor(Qt::transparent);
    const auto at = [&model](int column, int role) {
        return model.data(model.index(1, column), role);
    };
    QCOMPARE(at(TradingDoMModelTypes::AskRole, 0).toString(), QStringLiteral("37"));
    QCOMPARE(at(TradingDoMModelTypes::AskRole, 2).toDouble(), 0.5);
    const LimitApplyG askLimit = at(TradingDoMModelTypes::AskRole, 1).value<LimitApplyG>();
    QVERIFY(askLimit.isApply);
    QCOMPARE(askLimit.back, QColor(Qt::red));
    QCOMPARE(at(TradingDoMModelTypes::TodayDeltaRole, 0).toString(), QStringLiteral("-12"));
    QCOMPARE(at(TradingDoMModelTypes::TodayTradesRole, 0).toString(), QStringLiteral("4"));
    QCOMPARE(at(TradingDoMModelTypes::TotalPLRole, 0).toString(), QStringLiteral("$ 12.50"));
    QCOMPARE(at(TradingDoMModelTypes::OrdersRole, 0).toString(), QStringLiteral("B 2"));
    QCOMPARE(at(TradingDoMModelTypes::LabelRole, 0).toString(), QStringLiteral("open"));
    // The colour roles are the row's, in every column.
    for (int column : {0, 4, 10, 20}) {
        QCOMPARE(at(column, 3).toString(), QStringLiteral("#102030"));
        // A clear colour has to come out by this name. QColor::name() drops the alpha by default
        // and would give "#000000", an opaque black.
        QCOMPARE(at(column, 4).toString(), QStringLiteral("transparent"));
    }
    QCOMPARE(at(TradingDoMModelTypes::AskRole, Qt::UserRole + 1), QVariant(QString()));
    // Unlike the unknown role above, the size hint must be an invalid QVariant, which tells a view
    // to work out the size itself. A string here would also fail the model tester.
    QVERIFY(!at(TradingDoMModelTypes::AskRole, Qt::SizeHintRole).isValid());
    QCOMPARE(model.data(model.index(1, 21), 0), QVariant(QString()));
}

void tst_DoMLadder::columnChange()
{
    TradingDoMModel model;
    QAbstractItemModelTester tester(&model);
    fillLadder(model, 10);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    // The arguments are the column, then the first and last row. The signal goes out at once, with
    // no flushChangedRows, and covers column 20 alone.
    model.emitColumnChanged(TradingDoMModelTypes::LabelRole, 0, 9);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.first().at(0).toModelIndex(), model.index(0, 20));
    QCOMPARE(changed.first().at(1).toModelIndex(), model.index(9, 20));
}

void tst_DoMLadder::headerTitles()
{
    TradingDoMHeader header;
    QAbstractItemModelTester tester(&header);
    QCOMPARE(header.columnCount(), 21);
    QCOMPARE(header.headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(),
             QStringLiteral("Profit/Loss"));
    // Orientation and role differ from the call above, yet the title is still found by its section
    // number.
    QCOMPARE(header.headerData(11, Qt::Vertical, Qt::ToolTipRole).toString(),
             QStringLiteral("DoM Delta"));
    QCOMPARE(header.headerData(21, Qt::Horizontal, Qt::DisplayRole), QVariant(QString()));
    QCOMPARE(header.headerData(-1, Qt::Horizontal, Qt::DisplayRole), QVariant(QString()));
    QCOMPARE(header.headerData(5, Qt::Horizontal, Qt::DisplayRole).toString(),
             QStringLiteral("Bid"));

    QSignalSpy changed(&header, &QAbstractItemModel::headerDataChanged);
    header.setBidAskTitles(QStringLiteral("Bid 1.2K"), QStringLiteral("Ask 900"));
    // One signal covers sections 5 to 10. It takes in the unchanged titles between Bid and Ask and
    // spares a second signal.
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.first().at(0).value<Qt::Orientation>(), Qt::Horizontal);
    QCOMPARE(changed.first().at(1).toInt(), 5);
    QCOMPARE(changed.first().at(2).toInt(), 10);
    QCOMPARE(header.headerData(5, Qt::Horizontal, Qt::DisplayRole).toString(),
             QStringLiteral("Bid 1.2K"));
    QCOMPARE(header.headerData(10, Qt::Horizontal, Qt::DisplayRole).toString(),
             QStringLiteral("Ask 900"));
    // Empty texts do not blank the columns; they bring the built-in titles back.
    header.setBidAskTitles(QString(), QString());
    QCOMPARE(header.headerData(5, Qt::Horizontal, Qt::DisplayRole).toString(),
             QStringLiteral("Bid"));
    QCOMPARE(header.headerData(10, Qt::Horizontal, Qt::DisplayRole).toString(),
             QStringLiteral("Ask"));
}

// The one-column table under the painted ladder: rows in and out as the ladder has them,
// resets only where the count changed, never a changed cell.
void tst_DoMLadder::rowTableFollowsTheLadder()
{
    TradingDoMModel model;
    fillLadder(model, 10);
    TradingDoMRows table;
    QAbstractItemModelTester tester(&table);
    table.setSource(&model);
    QCOMPARE(table.rowCount(), 10);
    QCOMPARE(table.columnCount(), 1);
    // The spies start after setSource, so the table's first fill is not counted.
    QSignalSpy inserted(&table, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&table, &QAbstractItemModel::rowsRemoved);
    QSignalSpy changed(&table, &QAbstractItemModel::dataChanged);
    QSignalSpy reset(&table, &QAbstractItemModel::modelReset);

    QList<DoMRow> head(3);
    for (int i = 0; i < 3; ++i)
        head[i].price = 226.0 - 0.25 * i;
    model.insertRowsAt(0, head);
    QCOMPARE(table.rowCount(), 13);
    QCOMPARE(inserted.size(), 1);
    // rowsInserted and rowsRemoved carry the parent, the first and the last row, so at(1) and
    // at(2) are an inclusive range: three rows on top are 0 to 2.
    QCOMPARE(inserted.at(0).at(1).toInt(), 0);
    QCOMPARE(inserted.at(0).at(2).toInt(), 2);
    // Moved in at the top, in order, ahead of the rows that were there.
    QCOMPARE(model.rows.at(0).price, 226.0);
    QCOMPARE(model.rows.at(3).price, 225.0);

    QList<DoMRow> tail(2);
    tail[0].price = 222.5;
    tail[1].price = 222.25;
    model.insertRowsAt(model.rowCount(), tail);
    QCOMPARE(table.rowCount(), 15);
    QCOMPARE(inserted.at(1).at(1).toInt(), 13);
    QCOMPARE(model.rows.last().price, 222.25);

    // The arguments are the first row and a count, so rows 5 and 6 go.
    model.removeRowsAt(5, 2);
    QCOMPARE(table.rowCount(), 13);
    QCOMPARE(removed.size(), 1);
    QCOMPARE(removed.at(0).at(1).toInt(), 5);
    QCOMPARE(removed.at(0).at(2).toInt(), 6);

    model.markRowChanged(2);
    model.markAllBarsChanged();
    model.flushChangedRows();
    // Changed cells are not passed on, whether marked by row or for all bars: the table forwards
    // structure only.
    QCOMPARE(changed.size(), 0);

    // A reset that keeps the count changes nothing the table holds: the table is not reset
    // (it would lay out its rows again from the first).
    model.ResetModel();
    model.beginReset();
    model.rows[4].price = 300.0;
    model.endReset();
    QCOMPARE(reset.size(), 0);
    QCOMPARE(table.rowCount(), 13);
    // One that changes it resets the table to the new count.
    model.beginReset();
    model.rows.removeLast();
    model.endReset();
    QCOMPARE(reset.size(), 1);
    QCOMPARE(table.rowCount(), 12);

    model.clearRows();
    QCOMPARE(reset.size(), 2);
    QCOMPARE(table.rowCount(), 0);
    // A null source is accepted and reads as a table without rows.
    table.setSource(nullptr);
    QCOMPARE(table.rowCount(), 0);
}

void tst_DoMLadder::growthInTheRowBuffer_data()
{
    // Steps: rows put in on top (> 0) or below (< 0), or cut from the top (0: two rows).
    QTest::addColumn<QList<int>>("steps");
    // The free places above the first row expected after each step, starting from 3.
    QTest::addColumn<QList<int>>("roomAbove");
    QTest::newRow("in the room on top") << QList<int>{2, 1} << QList<int>{1, 0};
    QTest::newRow("in the room below") << QList<int>{-3} << QList<int>{3};
    // Three on top with one left there: the rows move down inside the buffer.
    QTest::newRow("moved down inside") << QList<int>{2, 3} << QList<int>{1, 0};
    // The second three rows no longer fit below, so they use up the three places on top.
    QTest::newRow("moved up inside") << QList<int>{-3, -3} << QList<int>{3, 0};
    QTest::newRow("a new buffer") << QList<int>{2, -20, 8} << QList<int>{1, 1, 0};
    // Three rows fill the room on top, the cut of two hands two places back, and the next two rows
    // take them.
    QTest::newRow("a cut on top makes room") << QList<int>{3, 0, 2} << QList<int>{0, 2, 0};
}

// Rows put in at either end of a ladder whose buffer has room: each row keeps its price and
// text, the views hear of each range once, and the room shrinks or grows as rows come and go.
void tst_DoMLadder::growthInTheRowBuffer()
{
    QFETCH(QList<int>, steps);
    QFETCH(QList<int>, roomAbove);
    TradingDoMModel model;
    fillLadder(model, 4);
    model.reserveRoom(3, 3);
    QCOMPARE(model.roomAbove(), 3);
    // The room below is only a lower bound, since the list may allocate more than was asked for.
    QVERIFY(model.roomBelow() >= 3);
    QAbstractItemModelTester tester(&model);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    // The test keeps its own idea of the end prices and checks the model against it after every
    // step.
    double top = 225.0;
    double bottom = 224.25;
    const auto text = [](double p) { return QString::number(p, 'f', 2); };
    for (int k = 0; k < steps.size(); ++k) {
        const int n = steps.at(k);
        inserted.clear();
        if (n > 0) {
            model.growRows(true, n, [&](DoMRow &row, int i) {
                // The index runs from the top of the new block: for n = 2 the prices are top +
                // 0.50 and top + 0.25. The lambda reads top by reference, so top may move only
                // after the call.
                row.price = top + 0.25 * (n - i);
                row.priceText = text(row.price);
            });
            top += 0.25 * n;
            QCOMPARE(inserted.size(), 1);
            QCOMPARE(inserted.at(0).at(1).toInt(), 0);
            QCOMPARE(inserted.at(0).at(2).toInt(), n - 1);
        } else if (n < 0) {
            const int first = model.rowCount();
            model.growRows(false, -n, [&](DoMRow &row, int i) {
                row.price = bottom - 0.25 * (i + 1);
                row.priceText = text(row.price);
            });
            // n is negative here, so adding it lowers the bottom. For -3 on four rows the new
            // range is 4 to 4 + 3 - 1 = 6.
            bottom += 0.25 * n;
            QCOMPARE(inserted.size(), 1);
            QCOMPARE(inserted.at(0).at(1).toInt(), first);
            QCOMPARE(inserted.at(0).at(2).toInt(), first - n - 1);
        } else {
            model.removeRowsAt(0, 2);
            top -= 0.5;
        }
        QCOMPARE(model.roomAbove(), qsizetype(roomAbove.at(k)));
        // From 225.00 to 224.25 there are three steps, hence four rows.
        QCOMPARE(model.rowCount(), int(std::lround((top - bottom) / 0.25)) + 1);
        // All rows are compared, not just the new ones, because a step may move the old rows
        // within the buffer or into another.
        for (int r = 0; r < model.rowCount(); ++r) {
            QCOMPARE(model.rows.at(r).price, top - 0.25 * r);
            QCOMPARE(model.rows.at(r).priceText, text(top - 0.25 * r));
            QCOMPARE(model.data(model.index(r, TradingDoMModelTypes::PriceRole), 0).toString(), text(top - 0.25 * r));
            // The fill functions set only price and text, so a new row's other cells must start
            // out empty.
            QCOMPARE(model.rows.at(r).bid.value, 0);
            QVERIFY(model.rows.at(r).bid.text.isEmpty());
        }
    }
}

// No window is opened, so a QCoreApplication is enough and the test runs without a display. QColor
// works without a GUI application.
QTEST_GUILESS_MAIN(tst_DoMLadder)
#include "tst_domladder.moc"
