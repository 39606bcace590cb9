// The statement position and trade tables: titles and column keys, cell texts, single-row
// inserts, the deal record of a trade, the enums in QML, and the CSV files they save
// through the hub, compared with golden files.
#include "tradingmodels/dealitem.h"
#include "models/statementmodels.h"
#include "hub/tndata.h"
#include "app/tnqmltype.h"
#include "qmlerrorguard.h"

#include <QAbstractItemModelTester>
#include <QCoreApplication>
#include <QFile>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimeZone>
#include <QSignalSpy>
#include <QTest>

#include <cmath>
#include <memory>

namespace {

// Stands for a number that is not known. NaN compares unequal even to itself, so code has to ask
// std::isnan, as fill() does for its profit text.
const double kNaN = std::numeric_limits<double>::quiet_NaN();

// A file that cannot be opened gives its path in angle brackets instead of empty bytes. The failed
// comparison then names the file, and since exported and golden files have different paths, two
// missing files do not compare equal either. No text mode is set, so \r\n line ends arrive as they
// were written.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing " + path.toUtf8() + ">");
}

// The source directory comes from the environment, so the test can run from any working directory.
// With the variable unset the path begins at /tests/data/, and readAll() shows that path if
// nothing can be opened there.
QString golden(const char *name)
{
    return qEnvironmentVariable("TARNEX_TEST_SOURCE_DIR") + QStringLiteral("/tests/data/")
           + QLatin1String(name);
}

// Each value is filled twice, as a number and as a text, and the cell checks compare the texts.
// The symbol holds a comma and quotes, characters that need quoting in a CSV field. The order ids
// are odd and above 2^53, so a detour through double would show: 9007199254740993 would become
// 9007199254740992, and 9007199254740995 would become 9007199254740996.
StatementPosItem futureTrip()
{
    StatementPosItem p;
    p.contractId = 1001;
    p.instrId = 100;
    p.symbol = QStringLiteral("ES \"H27\", front");
    p.lots = 2;
    p.sizeText = QStringLiteral("2");
    p.side = 1;
    p.sideText = QStringLiteral("BUY");
    p.openPrice = 4000.25;
    p.closePrice = 4001.5;
    p.openPriceText = QStringLiteral("4000.25");
    p.closePriceText = QStringLiteral("4001.50");
    p.pl = 125;
    p.plText = QStringLiteral("$125.00");
    p.pips = 5;
    p.pipsText = QStringLiteral("5");
    p.fee = 3;
    p.feeText = QStringLiteral("$3.00");
    p.drawdown = 0.75;
    p.drawdownPers = 0.02;
    p.drawdownText = QStringLiteral("0.75");
    p.drawdownPersText = QStringLiteral("0.02");
    // Built in UTC, so the point in time does not depend on the zone of the machine that runs the
    // test.
    p.openTime = QDateTime(QDate(2026, 12, 10), QTime(9, 30, 1), Qt::UTC);
    p.closeTime = QDateTime(QDate(2026, 12, 10), QTime(10, 2, 59), Qt::UTC);
    p.openTimeText = QStringLiteral("12/10/26 09:30:01");
    p.closeTimeText = QStringLiteral("12/10/26 10:02:59");
    p.openOrderId = 9007199254740993LL;
    p.closeOrderId = 9007199254740995LL;
    p.openOrderText = QStringLiteral("9007199254740993");
    p.closeOrderText = QStringLiteral("9007199254740995");
    return p;
}

// A stock has no pips; its close price is not known here.
StatementPosItem stockTrip()
{
    // Pips, fee, drawdown and the close fields stay as the item's constructor leaves them.
    // positionCells() relies on this when it expects empty texts in columns 3 and 7.
    StatementPosItem p;
    p.contractId = 41;
    p.instrId = 41;
    p.symbol = QStringLiteral("AAPL");
    p.lots = 100;
    p.sizeText = QStringLiteral("100");
    p.side = -1;
    p.sideText = QStringLiteral("SELL");
    p.openPrice = 190.5;
    p.openPriceText = QStringLiteral("190.50");
    p.pl = -12.5;
    p.plText = QStringLiteral("-$12.50");
    p.openTime = QDateTime(QDate(2026, 12, 11), QTime(15, 0), Qt::UTC);
    p.openTimeText = QStringLiteral("12/11/26 15:00:00");
    p.openOrderId = 7;
    p.openOrderText = QStringLiteral("7");
    return p;
}

// Builds a sell of 3 lots that differs between calls in its id, comment and profit. The order id
// is the trade number minus one, so a mix-up of the two id columns shows: fill(5, ...) gives trade
// 5 and order 4.
AccTradeRecord fill(qint64 number, const QString &comment, double pl)
{
    AccTradeRecord t;
    t.contractId = 1001;
    t.instrId = 100;
    t.symbol = QStringLiteral("ES H27");
    t.time = QDateTime(QDate(2026, 12, 10), QTime(9, 30, 1), Qt::UTC);
    t.timeText = QStringLiteral("12/10/26 09:30:01");
    t.side = -1;
    t.sideText = QStringLiteral("SELL");
    t.price = 4001.5;
    t.priceText = QStringLiteral("4001.50");
    t.lots = 3;
    t.sizeText = QStringLiteral("3");
    t.orderType = 3;
    t.orderTypeText = QStringLiteral("LIMIT");
    t.fee = 4.5;
    t.feeText = QStringLiteral("$4.50");
    t.tradeNumber = number;
    t.tradeIdText = QString::number(number);
    t.orderId = number - 1;
    t.orderIdText = QString::number(number - 1);
    t.pl = pl;
    // An unknown profit becomes an empty text, where formatting NaN would print "nan". A known one
    // gets two decimals in the C locale, because the marker is %1 and not %L1: 12.5 gives "$12.50"
    // under every system locale.
    t.plText = std::isnan(pl) ? QString() : QStringLiteral("$%1").arg(pl, 0, 'f', 2);
    t.comment = comment;
    return t;
}

// Reads a whole row through data(), so one comparison covers the texts and the order of the
// columns. The list has columnCount() entries, which means that a missing or an extra column fails
// too.
QStringList rowTexts(const QAbstractItemModel &m, int row)
{
    QStringList out;
    for (int c = 0; c < m.columnCount(); ++c)
        out << m.data(m.index(row, c), Qt::DisplayRole).toString();
    return out;
}

} // namespace

// QtTest runs the private slots in the order of their declaration and feeds each "_data" slot's
// rows to the slot of the same name. The models are local to each test; the slots share only the
// settings prepared in initTestCase() and the temporary directory.
class tst_StatementModels : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void headers_data();
    void headers();
    void positionCells();
    void tradeCells();
    void dealRecord();
    void enumsInQml();
    void csvFiles();
    void statementHeaders_data();
    void statementHeaders();
    void statementCsvFiles();

private:
    // Receives the files of both CSV tests and is deleted with its content when the test object
    // goes. Each export needs its own file name, unless it means to overwrite an earlier one as
    // the empty table in csvFiles() does.
    QTemporaryDir dir;
};

// Prepares the process before a hub or an engine exists. If a check fails here, QtTest runs none
// of the test slots.
void tst_StatementModels::initTestCase()
{
    QmlErrorGuard::install();
    QStandardPaths::setTestModeEnabled(true);
    // These names choose the settings file opened below. They must be set first and must belong to
    // this test alone, because the file is cleared.
    QCoreApplication::setOrganizationName(QStringLiteral("TarnexTest"));
    QCoreApplication::setApplicationName(QStringLiteral("tst_statementmodels"));
    // Done before an engine is made: enumsInQml() imports a module by name, and QML can only
    // resolve types that are registered by then.
    TnQmlType::registerQmlTypes();
    QSettings store(QSettings::IniFormat, QSettings::UserScope,
                    QCoreApplication::organizationName(), QCoreApplication::applicationName());
    // Drops what an earlier run left in the file, so each run starts from the same settings.
    store.clear();
    // A closed loopback port: the start-up probe ends at once.
    store.setValue(QStringLiteral("BackendHosts"), QStringList{QStringLiteral("127.0.0.1:1")});
    store.setValue(QStringLiteral("auto_run"), false);
    // Writes the values out now; otherwise they would wait for the event loop or for the
    // destructor of the store.
    store.sync();
    QVERIFY(dir.isValid());
}

// The rows cover first, last and outside columns. Positions have 14 columns, so 13 is the last
// valid one and 14 the first outside; trades have 12, so 11 and 12 play these parts. Outside
// columns expect an empty title and an empty key. Titles and keys are listed apart since they can
// differ, as "P&L" and "PL" do.
void tst_StatementModels::headers_data()
{
    QTest::addColumn<bool>("positions");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("key");

    QTest::newRow("position 0") << true << 0 << "Symbol" << "Symbol";
    QTest::newRow("position 2 is P&L keyed PL") << true << 2 << "P&L" << "PL";
    QTest::newRow("position 3") << true << 3 << "Pips" << "Pips";
    QTest::newRow("position 11") << true << 11 << "% Drawdown" << "DrawdownPers";
    QTest::newRow("position 12") << true << 12 << "Open Order" << "OpenOrder";
    QTest::newRow("position 13") << true << 13 << "Close Order" << "CloseOrder";
    QTest::newRow("position 14 is none") << true << 14 << "" << "";
    QTest::newRow("position -1 is none") << true << -1 << "" << "";
    QTest::newRow("trade 1") << false << 1 << "Date" << "Date";
    QTest::newRow("trade 5") << false << 5 << "P&L" << "PL";
    QTest::newRow("trade 8") << false << 8 << "Bracket Type" << "BracketType";
    QTest::newRow("trade 10") << false << 10 << "Id" << "Id";
    QTest::newRow("trade 11") << false << 11 << "Order Id" << "OrderId";
    QTest::newRow("trade 12 is none") << false << 12 << "" << "";
}

void tst_StatementModels::headers()
{
    QFETCH(bool, positions);
    QFETCH(int, column);
    QFETCH(QString, title);
    QFETCH(QString, key);

    StatementPosHeader posHeader;
    StatementTradeHeader tradeHeader;
    // Both testers run for every data row, although only one of the two headers is compared below.
    QAbstractItemModelTester t1(&posHeader, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QAbstractItemModelTester t2(&tradeHeader, QAbstractItemModelTester::FailureReportingMode::QtTest);
    // The cast gives both branches the common base type. Without it the conditional operator would
    // have two different header classes and no common type to refer to. The result is a reference,
    // so the calls below reach the real header and not a sliced copy.
    StatementHeader &h = positions ? static_cast<StatementHeader &>(posHeader) : tradeHeader;
    QCOMPARE(h.columnCount(), positions ? 14 : 12);
    QCOMPARE(h.rowCount(), 1);
    QCOMPARE(h.headerData(column, Qt::Horizontal, Qt::DisplayRole).toString(), title);
    // Asks for the same column with another orientation and another role: neither may change the
    // title.
    QCOMPARE(h.headerData(column, Qt::Vertical, Qt::UserRole).toString(), title);
    QCOMPARE(h.columnKey(column), key);
}

// Checks the table of closed trips: the order after inserts, the signals, the text of every cell
// and what is given for cells that do not exist.
void tst_StatementModels::positionCells()
{
    StatementPos model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QCOMPARE(model.columnCount(), 14);
    // A single role named "display" means that a QML delegate reads each cell by that name and
    // tells the cells apart by column, not by role.
    QCOMPARE(model.roleNames(), (QHash<int, QByteArray>{{0, "display"}}));
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    // Both rows go in at 0, so the later one pushes the earlier one down: the future ends in row 0
    // and the stock in row 1.
    model.insertRow(0, stockTrip());
    model.insertRow(0, futureTrip());
    QCOMPARE(inserted.count(), 2);
    // The signal carries parent, first and last. The second insert must report exactly row 0 to
    // row 0, or an attached view would place the wrong number of rows.
    QCOMPARE(inserted.at(1).at(1).toInt(), 0);
    QCOMPARE(inserted.at(1).at(2).toInt(), 0);
    QCOMPARE(rowTexts(model, 0),
             (QStringList{"ES \"H27\", front", "BUY", "$125.00", "5", "2", "$3.00", "4000.25",
                          "4001.50", "12/10/26 09:30:01", "12/10/26 10:02:59", "0.75", "0.02",
                          "9007199254740993", "9007199254740995"}));
    // The stock trip has no pips and no close price; both cells must be empty and not show a zero.
    QCOMPARE(rowTexts(model, 1).at(3), QString());
    QCOMPARE(rowTexts(model, 1).at(7), QString());
    // Every role gives the text.
    QCOMPARE(model.data(model.index(1, 0), Qt::UserRole + 7).toString(), QStringLiteral("AAPL"));

    // Cells outside the table are empty texts.
    QStandardItemModel bigger(5, 20);
    // The model's own index() does not give valid indexes outside its table, so a larger 5 by 20
    // model lends them. Row 4 lies past the two rows and column 14 past the last column. The
    // comparison with QVariant(QString()) asks for a real empty string; an invalid QVariant would
    // fail.
    QCOMPARE(model.data(bigger.index(4, 0), 0), QVariant(QString()));
    QCOMPARE(model.data(bigger.index(0, 14), 0), QVariant(QString()));
    QCOMPARE(model.data(QModelIndex(), 0).toString(), QString());

    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    // Without an argument reset() leaves an empty table. It has to announce this as one model
    // reset, not as row removals, which the spy on modelReset would miss.
    model.reset();
    QCOMPARE(resets.count(), 1);
    QCOMPARE(model.rowCount(), 0);
}

void tst_StatementModels::tradeCells()
{
    StatementTrade model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QCOMPARE(model.columnCount(), 12);
    // The rows end as trade 5, trade 3 and trade 8: the second insert at 0 moves trade 3 down, and
    // position 9 is beyond the two rows present, so the last one lands in row 2.
    model.insertRow(0, fill(3, QStringLiteral("T/P=4000.25"), kNaN));
    model.insertRow(0, fill(5, QString(), 12.5));
    // Past the end: appended.
    model.insertRow(9, fill(8, QStringLiteral("last"), kNaN));
    QCOMPARE(model.rowCount(), 3);
    // The two empty texts are columns 8 and 9. fill() never sets a bracket type, and this trade
    // was made with an empty comment. The final "5" and "4" are the trade id and the order id.
    QCOMPARE(rowTexts(model, 0),
             (QStringList{"ES H27", "12/10/26 09:30:01", "SELL", "4001.50", "3", "$12.50", "LIMIT",
                          "$4.50", "", "", "5", "4"}));
    // Row 1 holds the trade made with NaN, whose profit text is empty.
    QCOMPARE(rowTexts(model, 1).at(5), QString());
    QCOMPARE(rowTexts(model, 1).at(9), QStringLiteral("T/P=4000.25"));
    QCOMPARE(rowTexts(model, 2).at(9), QStringLiteral("last"));
    QStandardItemModel bigger(5, 20);
    // Row 3 is the first one past the three rows, and column 12 the first one past the twelve
    // columns; again the indexes are borrowed from a larger model.
    QCOMPARE(model.data(bigger.index(3, 1), 0), QVariant(QString()));
    QCOMPARE(model.data(bigger.index(0, 12), 0), QVariant(QString()));
}

// makeDealItem() fills an existing record, so the target is dirtied first. The old side text has
// to be gone afterwards and the count of 7 has to become 1, which shows that nothing of the
// earlier use survives in these fields.
void tst_StatementModels::dealRecord()
{
    AccTradeRecord t = fill(9007199254740993LL, QStringLiteral("x"), 10);
    DealItem d;
    d.sideText = QStringLiteral("old");
    d.count = 7;
    makeDealItem(d, t, 1);
    // The id is 2^53 + 1 and the order id below is 2^53. Both come out exact only if they stay
    // 64-bit integers all the way.
    QCOMPARE(d.id, 9007199254740993LL);
    QCOMPARE(d.accId, 1);
    // symId takes the contract id and symBaseId the instrument id. The fixture gives them
    // different values, 1001 and 100, so swapping them would fail.
    QCOMPARE(d.symId, 1001);
    QCOMPARE(d.symBaseId, 100);
    QCOMPARE(d.side, -1);
    QCOMPARE(d.size, 3);
    QCOMPARE(d.type, 3);
    QCOMPARE(d.count, 1);
    QCOMPARE(d.date, t.time);
    QCOMPARE(d.price, 4001.5);
    QCOMPARE(d.orderId, 9007199254740992LL);
    QCOMPARE(d.chartX, -1.0);
    QCOMPARE(d.posSide, 0);
    // The record keeps its numbers only: the texts of side, price and date stay empty although the
    // trade had all three.
    QVERIFY(d.sideText.isEmpty());
    QVERIFY(d.priceText.isEmpty());
    QVERIFY(d.dateText.isEmpty());
}

// Proves that QML can use the type both for its enum values and as an object. Each int property
// packs two roles as first * 100 + second, which stays unambiguous while the second is below 100.
void tst_StatementModels::enumsInQml()
{
    QQmlEngine engine;
    QQmlComponent component(&engine);
    component.setData(R"(import QtQml
import StatementModelTypes 1.0
QtObject {
    property int pos: StatementModelTypes.PosPLRole * 100 + StatementModelTypes.PosCloseOrderIdRole
    property int trade: StatementModelTypes.TradeCommentRole * 100 + StatementModelTypes.TradeOrderIdRole
    property StatementModelTypes made: StatementModelTypes {}
})",
                      QUrl());
    // create() gives a null pointer when the QML does not load, and the next check then prints the
    // component's errors. The caller owns the object; declared after engine and component, it is
    // destroyed before them.
    std::unique_ptr<QObject> obj(component.create());
    QVERIFY2(obj, qPrintable(component.errorString()));
    // 2 * 100 + 13: the profit role is 2 and the close order role 13, the same numbers as their
    // columns in the position table.
    QCOMPARE(obj->property("pos").toInt(), 213);
    // 9 * 100 + 11: comment and order id, again equal to their columns in the trade table.
    QCOMPARE(obj->property("trade").toInt(), 911);
    QVERIFY(obj->property("made").value<QObject *>());
}

void tst_StatementModels::csvFiles()
{
    QQmlApplicationEngine engine;
    TnData hub(nullptr, &engine, false);
    // The hub comes up with a running timer and a start-up probe. The timer is stopped and the
    // probe awaited, with the event loop running, so that neither is active during the exports.
    hub.checkTimer.stop();
    QTRY_VERIFY(!hub.isProbeRunning());

    StatementPos positions;
    positions.insertRow(0, stockTrip());
    positions.insertRow(0, futureTrip());
    StatementPosHeader posHeader;
    const QString posFile = dir.filePath(QStringLiteral("positions.csv"));
    // The file is read straight after the call, without a wait, so the export must have written
    // and closed it by the time it returns.
    StatementPos::exportCSV(&posHeader, nullptr, &positions, &hub, QUrl::fromLocalFile(posFile));
    QCOMPARE(readAll(posFile), readAll(golden("replay_positions.csv")));

    StatementTrade trades;
    // A price of seven digits and a comment a spreadsheet would run as a formula.
    AccTradeRecord wide = fill(4, QStringLiteral("=HYPERLINK(\"x\")"), -1234567.89);
    // Only the number changes here, while priceText still says "4001.50". The golden file
    // therefore also settles whether the price cell is written from the number or from the text.
    wide.price = 15234.25;
    // Each insert at 0 goes on top, so the file lists the trades in reverse order of these calls:
    // the large id first, then 3, then 4.
    trades.insertRow(0, wide);
    trades.insertRow(0, fill(3, QStringLiteral("S/L=4000.25 \"C/A\", done"), kNaN));
    trades.insertRow(0, fill(9007199254740993LL, QStringLiteral("T/P=4000.25"), 12.5));
    StatementTradeHeader tradeHeader;
    const QString tradeFile = dir.filePath(QStringLiteral("trades.csv"));
    StatementTrade::exportCSV(&tradeHeader, nullptr, &trades, &hub, QUrl::fromLocalFile(tradeFile));
    QCOMPARE(readAll(tradeFile), readAll(golden("replay_trades.csv")));

    // An empty table: the titles alone.
    StatementTrade empty;
    // Writes to the same path as the export before. If the old content were not replaced, the
    // count of line ends below would be higher than one.
    StatementTrade::exportCSV(&tradeHeader, nullptr, &empty, &hub, QUrl::fromLocalFile(tradeFile));
    // One \r\n means that the title line is ended and no row follows. The cast is there because
    // QCOMPARE wants both sides to have the same type.
    QCOMPARE(readAll(tradeFile).count("\r\n"), qsizetype(1));
}

// "table" is a position in the headers array of statementHeaders(): 0 orders, 1 equity, 2 cash
// flow, 3 statistics. Rows here and entries there must keep the same order.
void tst_StatementModels::statementHeaders_data()
{
    QTest::addColumn<int>("table");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("key");
    QTest::newRow("order 7 is Order Price keyed Price") << 0 << 15 << 7 << "Order Price" << "Price";
    QTest::newRow("order 14") << 0 << 15 << 14 << "External Id" << "ExtId";
    QTest::newRow("order 15 is none") << 0 << 15 << 15 << "" << "";
    QTest::newRow("equity 1") << 1 << 2 << 1 << "Amount" << "Amount";
    QTest::newRow("cash flow 2") << 2 << 3 << 2 << "Reason" << "Reason";
    QTest::newRow("statistics 0") << 3 << 2 << 0 << "Name" << "Name";
    QTest::newRow("statistics 1") << 3 << 2 << 1 << "Value" << "Value";
    QTest::newRow("statistics -1 is none") << 3 << 2 << -1 << "" << "";
}

void tst_StatementModels::statementHeaders()
{
    QFETCH(int, table);
    QFETCH(int, count);
    QFETCH(int, column);
    QFETCH(QString, title);
    QFETCH(QString, key);
    StatementOrderHeader order;
    StatementEquityHeader equity;
    StatementCFlowHeader cflow;
    StatementStatHeader stat;
    // Pointers to the common base let one body serve four header classes. The position in this
    // array is the "table" value of the data rows.
    StatementHeader *headers[] = {&order, &equity, &cflow, &stat};
    StatementHeader &h = *headers[table];
    QAbstractItemModelTester t(&h, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QCOMPARE(h.columnCount(), count);
    QCOMPARE(h.headerData(column, Qt::Horizontal, Qt::DisplayRole).toString(), title);
    QCOMPARE(h.columnKey(column), key);
}

// Covers the order, equity and cash flow tables, each filled with reset() and exported through one
// hub, and the cells of the statistics table.
void tst_StatementModels::statementCsvFiles()
{
    QQmlApplicationEngine engine;
    TnData hub(nullptr, &engine, false);
    hub.checkTimer.stop();
    QTRY_VERIFY(!hub.isProbeRunning());

    StatementOrders orders;
    QAbstractItemModelTester t1(&orders, QAbstractItemModelTester::FailureReportingMode::QtTest);
    StatementOrderItem filled;
    filled.symbol = QStringLiteral("ESH7");
    filled.sideText = QStringLiteral("BUY");
    filled.sentTime = QDateTime(QDate(2026, 3, 2), QTime(15, 0, 1), QTimeZone::utc());
    filled.sentTimeText = QStringLiteral("3/2/26 15:00:01");
    filled.orderTypeText = QStringLiteral("LIMIT");
    filled.stateText = QStringLiteral("Filled");
    filled.lots = 2;
    filled.sizeText = QStringLiteral("2");
    filled.filled = 2;
    filled.filledText = QStringLiteral("2");
    filled.price = 6000.25;
    filled.priceText = QStringLiteral("6000.25");
    filled.fillPrice = 6000.25;
    filled.fillPriceText = QStringLiteral("6000.25");
    filled.completedTime = QDateTime(QDate(2026, 3, 2), QTime(15, 1), QTimeZone::utc());
    filled.completedTimeText = QStringLiteral("3/2/26 15:01:00");
    filled.tifText = QStringLiteral("DAY");
    filled.comment = QStringLiteral("entry, \"first\"");
    filled.orderId = 9007199254740993LL;
    filled.orderIdText = QStringLiteral("9007199254740993");
    filled.extId = QStringLiteral("X5002");
    // A market order that is still open: no prices, no completion time.
    StatementOrderItem open = filled;
    // Starts as a copy of the filled order, so whatever an open order lacks has to be removed by
    // hand, both the number and its text. A field forgotten here would carry over from the filled
    // order.
    open.orderTypeText = QStringLiteral("MARKET");
    open.stateText = QStringLiteral("Open");
    open.filled = 0;
    open.filledText = QStringLiteral("0");
    open.price = kNaN;
    open.priceText.clear();
    open.fillPrice = kNaN;
    open.fillPriceText.clear();
    open.completedTime = QDateTime();
    open.completedTimeText.clear();
    open.comment.clear();
    open.orderId = 5006;
    open.orderIdText = QStringLiteral("5006");
    // The list replaces the whole table in the given order: row 0 is the filled order, row 1 the
    // open one.
    orders.reset({filled, open});
    QCOMPARE(orders.columnCount(), 15);
    // Column 7 is the order price, which a market order does not have.
    QCOMPARE(orders.data(orders.index(1, 7), Qt::DisplayRole).toString(), QString());
    QCOMPARE(orders.data(orders.index(0, 4), Qt::DisplayRole).toString(), QStringLiteral("Filled"));
    StatementOrderHeader orderHeader;
    const QString orderFile = dir.filePath(QStringLiteral("orders.csv"));
    StatementOrders::exportCSV(&orderHeader, nullptr, &orders, &hub, QUrl::fromLocalFile(orderFile));
    QCOMPARE(readAll(orderFile), readAll(golden("statement_orders.csv")));

    StatementEquity equity;
    QAbstractItemModelTester t2(&equity, QAbstractItemModelTester::FailureReportingMode::QtTest);
    StatementEquityItem day;
    day.date = QDate(2026, 3, 13);
    day.dateText = QStringLiteral("3/13/26");
    day.amount = 101234.5;
    // Number and text differ: 101234.5 against a rounded text with a comma. The golden file thus
    // shows which of the two is exported.
    day.amountText = QStringLiteral("$101,234");
    StatementEquityItem day2 = day;
    day2.date = QDate(2026, 3, 12);
    day2.dateText = QStringLiteral("3/12/26");
    day2.amount = -12.25;
    day2.amountText = QStringLiteral("-$12.25");
    equity.reset({day, day2});
    QCOMPARE(equity.data(equity.index(1, 1), Qt::DisplayRole).toString(), QStringLiteral("-$12.25"));
    StatementEquityHeader equityHeader;
    const QString equityFile = dir.filePath(QStringLiteral("equity.csv"));
    StatementEquity::exportCSV(&equityHeader, nullptr, &equity, &hub, QUrl::fromLocalFile(equityFile));
    QCOMPARE(readAll(equityFile), readAll(golden("statement_equity.csv")));

    StatementCFlow cflow;
    QAbstractItemModelTester t3(&cflow, QAbstractItemModelTester::FailureReportingMode::QtTest);
    StatementCFlowItem deposit;
    deposit.time = QDateTime(QDate(2026, 3, 2), QTime(9, 0), QTimeZone::utc());
    deposit.timeText = QStringLiteral("3/2/26 09:00:00");
    deposit.amount = 100000;
    deposit.amountText = QStringLiteral("$100,000");
    deposit.reason = QStringLiteral("Initial deposit");
    // Keeps the time of the deposit, so the two rows differ only in amount and reason.
    StatementCFlowItem fee = deposit;
    fee.amount = -20.45;
    fee.amountText = QStringLiteral("-$20.45");
    // A reason that starts with an equals sign would be read as a formula by a spreadsheet; the
    // golden file fixes how such a text is written.
    fee.reason = QStringLiteral("=SUM(A1:A2)");
    cflow.reset({deposit, fee});
    StatementCFlowHeader cflowHeader;
    const QString cflowFile = dir.filePath(QStringLiteral("cashflow.csv"));
    StatementCFlow::exportCSV(&cflowHeader, nullptr, &cflow, &hub, QUrl::fromLocalFile(cflowFile));
    QCOMPARE(readAll(cflowFile), readAll(golden("statement_cashflow.csv")));

    StatementStat stat;
    QAbstractItemModelTester t4(&stat, QAbstractItemModelTester::FailureReportingMode::QtTest);
    stat.reset({{QStringLiteral("Net Profit"), QStringLiteral("$125")}});
    QCOMPARE(stat.columnCount(), 2);
    QCOMPARE(stat.data(stat.index(0, 1), Qt::DisplayRole).toString(), QStringLiteral("$125"));
    // Column 2 is one past the last of the two columns and must read as an empty text.
    QCOMPARE(stat.data(stat.index(0, 2), Qt::DisplayRole).toString(), QString());
}

QTEST_MAIN(tst_StatementModels)
#include "tst_statementmodels.moc"
