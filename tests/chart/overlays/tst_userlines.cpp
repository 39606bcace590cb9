// User lines: their JSON with the age filter, the set of lists, the undo stack and the
// container's visibility, search and deletion rules. Drawings: their JSON, the age rule,
// visibility and the drawing store.
#include "app/tnqmltype.h"
#include "chart/data/clusterchart.h"
#include "chart/draw/drawitemsetup.h"
#include "chart/draw/drawlist.h"
#include "chart/overlays/lineitemsetup.h"
#include "chart/overlays/linelist.h"
#include "chart/overlays/lineundostack.h"
#include "chart/overlays/tnlines.h"
#include "records/tnuserdraws.h"
#include "settings/tnbaseprop.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMetaProperty>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTimeZone>
#include <QSignalSpy>
#include <QTest>
#include <QJsonValue>

#include <cmath>
#include <ctime>

namespace {

// Builds a line that passes the reader's age filter, since its cdate is today in UTC. The fresh
// uuid lets tests tell apart two lines with the same price. With the defaults the line belongs to
// a default-constructed ClusterChart: deleteUserLines counts such lines as the chart's own and
// treats one with tf 300 as foreign.
LineItem priceLine(double price, int tf = 60, int chartType = 0, int visType = 0)
{
    LineItem l;
    l.uuid = QUuid::createUuid();
    l.cdate = QDateTime::currentDateTimeUtc().date();
    l.linePos = LineTypes::LpPrice;
    l.price = price;
    l.tf = tf;
    l.chartType = chartType;
    l.visType = visType;
    return l;
}

// Wraps one line as the text that LineList::fromJson reads. Here "list" is a real JSON array,
// whereas TnLines::toJson stores each list as a string holding JSON, so this text suits a single
// list and not the whole set.
QByteArray listJson(const QJsonObject &line)
{
    QJsonObject root;
    root.insert(QStringLiteral("idSymbol"), 7);
    root.insert(QStringLiteral("list"), QJsonArray{line});
    return QJsonDocument(root).toJson(QJsonDocument::Compact);
}

// Counts back from the real UTC date, so the line tests stay valid whenever they run. The drawing
// tests use the fixed kDrawNow instead and can therefore check the exact limit day.
QString daysAgo(int days)
{
    return QDateTime::currentDateTimeUtc().date().addDays(-days).toString(QStringLiteral("dd/MM/yyyy"));
}

} // namespace

// Qt Test calls the private slots in order of declaration and runs a slot once per row of its
// _data partner, so the two names must stay paired. Each test builds its own lists, stores and
// charts. The state that reaches across tests is the TZ variable, which the two time zone tests
// change and put back through a scope guard.
class tst_UserLines : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before the first test. Test mode sends QStandardPaths' writable locations to
    // separate test directories, so settings or records written along the way do not land in the
    // user's own.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void lineJsonRoundTrip();
    void ageFilter_data();
    void ageFilter();
    void priceLineWithoutPriceIsNotWrittenBack();
    void rereadKeepsListsChartsPointAt();
    void setJsonSkipsEmptyLists();

    void undoStackOrder();
    void undoStackKeepsHundred();
    void undoRedoTable_data();
    void undoRedoTable();
    void undoingOneDeleteTwiceRestoresOneLine();

    void visibility_data();
    void visibility();
    void deleteUserLines_data();
    void deleteUserLines();
    void hideAllLinesHidesEverything();
    void samePriceAndNearestLines();

    void drawJsonWrite_data();
    void drawJsonWrite();
    void drawJsonRead_data();
    void drawJsonRead();
    void storedTimesReadAsUtc_data();
    void storedTimesReadAsUtc();
    void drawRoundTripAndStyleOnly();
    void drawAgeRule_data();
    void drawAgeRule();
    void drawVisibility_data();
    void drawVisibility();
    void drawStoreDefaults();
    void drawStoreProfileDefault();
    void drawStoreBadTextKeepsEverything_data();
    void drawStoreBadTextKeepsEverything();
    void drawStoreRereadKeepsLists();
    void drawSetupAlwaysAnnounces();
    void profileCopyOutlivesItsList();

    void lineSetupAlwaysAnnounces();
    void lineSetupKeepsTheDay_data();
    void lineSetupKeepsTheDay();
};

// Saves three lines, checks the raw JSON of the first, reads the text into a second list and saves
// that again. The lines cover a price line with most fields set, a time line without a price, and
// an alert that has already fired.
void tst_UserLines::lineJsonRoundTrip()
{
    LineList list(7);
    LineItem a = priceLine(101.25);
    a.text = QStringLiteral("note");
    a.noteMargin = 4;
    a.labelColor = QColor(QStringLiteral("#102030"));
    a.alertSide = -1;
    a.alertSend = true;
    // The id is larger than a 32-bit integer can hold (2147483647), and it is written as text.
    // Passing it through int anywhere on the way would change the value checked after reading.
    a.idAlert = 9000000001LL;
    a.sid = 12;
    a.lock = true;
    a.beginDate = QDateTime(QDate(2026, 12, 1), QTime(9, 30), Qt::UTC);
    LineItem b;
    b.uuid = QUuid::createUuid();
    b.cdate = a.cdate;
    b.linePos = LineTypes::LpTime;
    b.moment = QDateTime(QDate(2026, 12, 14), QTime(15, 0, 5), Qt::UTC);
    b.chartType = 1;
    LineItem fired = priceLine(99);
    fired.alertFired = true;
    list.lines = {a, b, fired};

    const QByteArray json = list.toJson();
    QJsonObject root = QJsonDocument::fromJson(json).object();
    const QJsonObject first = root.value(QStringLiteral("list")).toArray().at(0).toObject();
    QCOMPARE(first.value(QStringLiteral("price")).toString(), QStringLiteral("101.25"));
    QCOMPARE(first.value(QStringLiteral("id_alert")).toString(), QStringLiteral("9000000001"));
    QCOMPARE(first.value(QStringLiteral("chartTypeStr")).toString(), QStringLiteral("tf"));
    QCOMPARE(first.value(QStringLiteral("labelColor")).toString(), QStringLiteral("#102030"));
    // A price line has no moment, so the key is left out altogether instead of being written
    // empty.
    QVERIFY(!first.contains(QStringLiteral("moment")));

    // Starts with symbol 0 so that the 7 checked below can only come from the text.
    LineList back(0);
    QVERIFY(back.fromJson(json));
    QCOMPARE(back.idSymbol, 7);
    // The fired alert is not saved.
    QCOMPARE(back.lines.size(), 2);
    const LineItem &ra = back.lines.at(0);
    QCOMPARE(ra.uuid, a.uuid);
    QCOMPARE(ra.price, 101.25);
    QCOMPARE(ra.text, QStringLiteral("note"));
    QCOMPARE(ra.noteMargin, 4);
    QCOMPARE(ra.alertSide, -1);
    QVERIFY(ra.alertSend);
    QCOMPARE(ra.idAlert, 9000000001LL);
    // The test never assigns isServerAlert on the original line, yet it must be true after the
    // read for a line that carries alertSend, an alert id and a sid.
    QVERIFY(ra.isServerAlert);
    QVERIFY(ra.lock);
    QCOMPARE(ra.beginDate, a.beginDate);
    QCOMPARE(ra.labelColor, a.labelColor);
    const LineItem &rb = back.lines.at(1);
    QCOMPARE(rb.moment, b.moment);
    QCOMPARE(rb.moment.timeSpec(), Qt::UTC);
    QCOMPARE(rb.chartType, 1);
    // No price was set on the time line, and the missing value comes back as NaN. A 0 here would
    // be a real price and could not be told from a missing one.
    QVERIFY(std::isnan(rb.price));
    // Comparing the bytes covers the fields not checked one by one. It also shows that the fired
    // alert was left out when writing and not dropped when reading: back holds two lines and still
    // gives the same text.
    QCOMPARE(back.toJson(), json);
}

// The rows lie one day either side of three limits: 1100 days for price lines, 370 for time lines
// and 40 for time lines of the market watch. The limit day itself is not pinned. linePos 0 is a
// price line and 1 a time line.
void tst_UserLines::ageFilter_data()
{
    QTest::addColumn<int>("linePos");
    QTest::addColumn<QString>("chartTypeStr");
    QTest::addColumn<QString>("cdate");
    QTest::addColumn<bool>("kept");

    QTest::newRow("price line 1099 days") << 0 << "tf" << daysAgo(1099) << true;
    QTest::newRow("price line 1101 days") << 0 << "tf" << daysAgo(1101) << false;
    QTest::newRow("time line 369 days") << 1 << "tf" << daysAgo(369) << true;
    QTest::newRow("time line 371 days") << 1 << "tf" << daysAgo(371) << false;
    QTest::newRow("market-watch time line 39 days") << 1 << "market_watch" << daysAgo(39) << true;
    QTest::newRow("market-watch time line 41 days") << 1 << "market_watch" << daysAgo(41) << false;
    // The empty string makes the test leave the key out. At 41 days a "tf" time line would still
    // be far from its 370-day limit, so the line's removal shows that the shorter market-watch
    // limit was applied.
    QTest::newRow("missing chart type reads as market watch") << 1 << QString() << daysAgo(41)
                                                             << false;
    QTest::newRow("missing cdate") << 0 << "tf" << QString() << false;
    // February has no 31st, so the date does not parse, and the line is dropped just like one that
    // has no cdate.
    QTest::newRow("unreadable cdate") << 0 << "tf" << "31/02/2026" << false;
}

void tst_UserLines::ageFilter()
{
    QFETCH(int, linePos);
    QFETCH(QString, chartTypeStr);
    QFETCH(QString, cdate);
    QFETCH(bool, kept);

    QJsonObject o;
    o.insert(QStringLiteral("uuid"), QUuid::createUuid().toString());
    if (!cdate.isEmpty())
        o.insert(QStringLiteral("cdate"), cdate);
    o.insert(QStringLiteral("linePos"), linePos);
    // Price and moment are both present whatever the kind of line, so a row can lose its line
    // through its age or date but not through a missing value.
    o.insert(QStringLiteral("price"), QStringLiteral("10.5"));
    o.insert(QStringLiteral("moment"), QStringLiteral("01/12/2026 10:00:00"));
    if (!chartTypeStr.isEmpty())
        o.insert(QStringLiteral("chartTypeStr"), chartTypeStr);
    LineList list(7);
    // The read succeeds even when the line is filtered out. Dropping an old line is not a parse
    // error, so callers cannot learn from the result that something was removed.
    QVERIFY(list.fromJson(listJson(o)));
    QCOMPARE(list.lines.size(), kept ? 1 : 0);
}

// A price line that lacks its price is kept in memory with NaN but left out of the next save. The
// entry therefore disappears from the stored text once the list is written again.
void tst_UserLines::priceLineWithoutPriceIsNotWrittenBack()
{
    QJsonObject o;
    o.insert(QStringLiteral("uuid"), QUuid::createUuid().toString());
    o.insert(QStringLiteral("cdate"), daysAgo(1));
    o.insert(QStringLiteral("linePos"), 0);
    LineList list(7);
    QVERIFY(list.fromJson(listJson(o)));
    QCOMPARE(list.lines.size(), 1);
    QVERIFY(std::isnan(list.lines.first().price));
    const QJsonObject root = QJsonDocument::fromJson(list.toJson()).object();
    QVERIFY(root.value(QStringLiteral("list")).toArray().isEmpty());

    // A single LineList that fails to parse ends up empty. TnLines::fromJson behaves differently
    // and keeps its current lines when its own text is unreadable, so the two must not be treated
    // alike.
    LineList bad(3);
    bad.lines = {priceLine(1)};
    QVERIFY(!bad.fromJson("{not json"));
    QVERIFY(bad.lines.isEmpty());
}

// Charts keep plain LineList pointers, so reading the set again has to refill the existing objects
// in place. Replacing a list would leave the charts pointing at a deleted object or at one the
// store no longer updates.
void tst_UserLines::rereadKeepsListsChartsPointAt()
{
    TnLines store;
    LineList *es = store.getLineList(7, true);
    LineList *nq = store.getLineList(8, true);
    es->lines = {priceLine(100), priceLine(101)};
    nq->lines = {priceLine(5000)};
    const QByteArray saved = store.toJson();

    // Two charts hold the lists while the set is read again.
    ClusterChart chartEs;
    chartEs.lineList = es;
    ClusterChart chartNq;
    chartNq.lineList = nq;
    // Added after the text was saved, so es now has three lines. The next read must leave one and
    // the read of saved must bring back two, which makes the three states easy to tell apart by
    // their counts.
    es->lines.append(priceLine(102));

    TnLines other;
    other.getLineList(7, true)->lines = {priceLine(200)};
    QVERIFY(store.fromJson(other.toJson()));
    QCOMPARE(store.getLineList(7, false), es);
    QCOMPARE(store.getLineList(8, false), nq);
    QCOMPARE(chartEs.lineList->lines.size(), 1);
    QCOMPARE(chartEs.lineList->lines.first().price, 200.0);
    // A symbol the text no longer has keeps an empty list.
    QVERIFY(chartNq.lineList->lines.isEmpty());
    // A successful read leaves the set unmarked: what is in memory now equals the text, so there
    // is nothing to save.
    QVERIFY(!store.changed);

    QVERIFY(store.fromJson(saved));
    // Still two lists, because symbols 7 and 8 are matched with the objects that already exist. A
    // read that added new lists would give four.
    QCOMPARE(store.lists.size(), 2);
    QCOMPARE(chartEs.lineList->lines.size(), 2);
    QCOMPARE(chartNq.lineList->lines.size(), 1);
    // The refilled list still reports to the store.
    chartEs.deleteUserLines(QStringLiteral("del_all"));
    QVERIFY(store.changed);

    // An unreadable text loses nothing the charts show.
    const qsizetype esBefore = chartEs.lineList->lines.size();
    // The expected warning has to be announced before the call that prints it. Qt Test also fails
    // the test if the message never appears, so the wording here must match the one in the code.
    QTest::ignoreMessage(QtWarningMsg, "User lines do not parse; the current lines are kept");
    QVERIFY(!store.fromJson("[broken"));
    QCOMPARE(chartEs.lineList->lines.size(), esBefore);
    // This line would be gone if the read cleared the lists before finding out that the text does
    // not parse.
    QCOMPARE(chartNq.lineList->lines.size(), 1);
}

// Symbol 1 has a list without lines and gets no entry, so symbol 2 comes first in the array. The
// set's top level is an array, unlike the drawing store, which writes an object with its defaults
// beside the lists.
void tst_UserLines::setJsonSkipsEmptyLists()
{
    TnLines store;
    store.getLineList(1, true);
    store.getLineList(2, true)->lines = {priceLine(3)};
    const QJsonArray arr = QJsonDocument::fromJson(store.toJson()).array();
    QCOMPARE(arr.size(), 1);
    QCOMPARE(arr.at(0).toObject().value(QStringLiteral("idSymbol")).toInt(), 2);
    // Each list is stored as JSON text inside the outer JSON, so a reader has to parse twice.
    QVERIFY(arr.at(0).toObject().value(QStringLiteral("list")).isString());
    // With false as the second argument an unknown symbol gives a null pointer and no list is
    // created. Callers that pass false must check the result.
    QVERIFY(!store.getLineList(3, false));
}

// Covers the walk in both directions and what happens at its ends. The found flag tells whether an
// entry was returned; when it is false, the returned entry must not be applied.
void tst_UserLines::undoStackOrder()
{
    LineUndoStack stack;
    // A default-constructed line is refused, so the stack stays empty and its position stays at
    // -1.
    stack.push(LineItem(), UkAdded);
    QVERIFY(stack.entries.isEmpty());
    QCOMPARE(stack.position, -1);

    const LineItem a = priceLine(1);
    const LineItem b = priceLine(2);
    stack.push(a, UkAdded);
    stack.push(b, UkDeleted);
    bool found = false;
    QCOMPARE(stack.undo(found).line.uuid, b.uuid);
    QVERIFY(found);
    QCOMPARE(stack.undo(found).line.uuid, a.uuid);
    stack.undo(found);
    QVERIFY(!found);
    QCOMPARE(stack.redo(found).line.uuid, a.uuid);
    QVERIFY(found);
    QCOMPARE(stack.redo(found).line.uuid, b.uuid);
    stack.redo(found);
    QVERIFY(!found);

    // A push after an undo keeps the undone entry; the next undo starts at the new one.
    stack.undo(found);
    const LineItem c = priceLine(3);
    stack.push(c, UkAdded);
    QCOMPARE(stack.entries.size(), 3);
    QCOMPARE(stack.undo(found).line.uuid, c.uuid);
    QCOMPARE(stack.undo(found).line.uuid, b.uuid);
}

// Pushes one entry more than the limit of 100. The oldest, made with i = 0, is dropped, so the
// first entry left is the one at index 1 of pushed.
void tst_UserLines::undoStackKeepsHundred()
{
    LineUndoStack stack;
    QList<LineItem> pushed;
    for (int i = 0; i < 101; ++i) {
        pushed.append(priceLine(i));
        stack.push(pushed.last(), UkAdded);
    }
    QCOMPARE(stack.entries.size(), 100);
    QCOMPARE(stack.entries.first().line.uuid, pushed.at(1).uuid);
}

// The kind column is what the list must report, which is not always the recorded action: undoing
// an added line is announced as UkDeleted and undoing a deleted one as UkAdded. Where lines is 0
// the price is a filler and is not compared.
void tst_UserLines::undoRedoTable_data()
{
    QTest::addColumn<int>("action");
    QTest::addColumn<bool>("redo");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("lines");
    QTest::addColumn<double>("price");

    // The list holds the line at 10 before an added or changed line is undone, nothing
    // before a deleted line is undone.
    QTest::newRow("undo add removes") << int(UkAdded) << false << int(UkDeleted) << 0 << 0.0;
    QTest::newRow("redo add appends") << int(UkAdded) << true << int(UkAdded) << 1 << 10.0;
    QTest::newRow("undo delete appends") << int(UkDeleted) << false << int(UkAdded) << 1 << 10.0;
    QTest::newRow("redo delete removes") << int(UkDeleted) << true << int(UkDeleted) << 0 << 0.0;
    QTest::newRow("undo change restores") << int(UkChanged) << false << int(UkChanged) << 1
                                          << 10.0;
    QTest::newRow("redo change reapplies") << int(UkChanged) << true << int(UkChanged) << 1
                                           << 12.0;
}

void tst_UserLines::undoRedoTable()
{
    QFETCH(int, action);
    QFETCH(bool, redo);
    QFETCH(int, kind);
    QFETCH(int, lines);
    QFETCH(double, price);

    const LineItem before = priceLine(10);
    LineItem after = before;
    after.price = 12;
    LineList list(1);
    // True when the line must already be in the list. An added line is there before its undo but
    // not before its redo; a deleted line is there before its redo but not before its undo; a
    // changed line is there in both directions.
    const bool present = action == UkChanged || (action == UkAdded) != redo
            || (action == UkDeleted && redo);
    // A changed line starts in the state the step has to leave: 12 before an undo, which must
    // bring 10, and 10 before a redo, which must bring 12. Starting from the target price would
    // let a step that does nothing pass.
    if (present)
        list.lines = {action == UkChanged ? (redo ? before : after) : before};
    // The second line of an entry carries the new state and is filled for changes only. Added and
    // deleted entries need just the first.
    LineUndoEntry entry{before, action == UkChanged ? after : LineItem(), action};
    QSignalSpy changed(&list, &LineList::onChanged);
    QVERIFY(list.applyUndo(entry, redo));
    // Exactly one signal per applied step. Its second argument is the update kind, from which
    // listeners learn what happened to the line.
    QCOMPARE(changed.size(), 1);
    QCOMPARE(changed.first().at(1).value<UpdateKind>(), UpdateKind(kind));
    QCOMPARE(list.lines.size(), lines);
    if (lines)
        QCOMPARE(list.lines.first().price, price);

    // A line that is no longer there: nothing happens, nothing is reported.
    if (action != UkDeleted || redo) {
        // Undoing a delete and redoing an add both put a line in, so they work on an empty list
        // and are excluded. The other four cases need the line to be present and must return false
        // without a signal.
        LineList empty(1);
        QSignalSpy quiet(&empty, &LineList::onChanged);
        if (!(action == UkAdded && redo)) {
            QVERIFY(!empty.applyUndo(entry, redo));
            QCOMPARE(quiet.size(), 0);
        }
    }
}

// Because the stack keeps undone entries, the same delete can come up for undo again after another
// edit. LineList::applyUndo must then see that the uuid is already in the list, or the user would
// get two copies of one line.
void tst_UserLines::undoingOneDeleteTwiceRestoresOneLine()
{
    ClusterChart chart;
    LineList list(1);
    chart.lineList = &list;
    const LineItem line = priceLine(10);
    // Deleted, then another edit: the kept entry can be undone a second time.
    chart.undoStack.push(line, UkDeleted);
    bool found = false;
    QVERIFY(list.applyUndo(chart.undoStack.undo(found), false));
    // The stack now has the delete and this add. The next undo returns the add, and the one after
    // it returns the delete that was already undone above.
    chart.undoStack.push(priceLine(11), UkAdded);
    chart.undoStack.undo(found);
    const LineUndoEntry again = chart.undoStack.undo(found);
    QVERIFY(found);
    QCOMPARE(again.line.uuid, line.uuid);
    QSignalSpy changed(&list, &LineList::onChanged);
    QVERIFY(!list.applyUndo(again, false));
    QCOMPARE(list.lines.size(), 1);
    QCOMPARE(changed.size(), 0);
}

// visType 0 shows a line on its own chart, 1 also on smaller time frames, 2 on other time frames
// and 3 on other charts of any type. Chart type 0 is a time-frame chart. For example, a line from
// 300 with visType 1 appears on 60 but not on 900.
void tst_UserLines::visibility_data()
{
    QTest::addColumn<int>("chartType");
    QTest::addColumn<int>("chartTf");
    QTest::addColumn<int>("lineChartType");
    QTest::addColumn<int>("lineTf");
    QTest::addColumn<int>("visType");
    QTest::addColumn<int>("lineType");
    QTest::addColumn<bool>("hideGlobal");
    QTest::addColumn<bool>("shown");

    QTest::newRow("own time-frame chart") << 0 << 300 << 0 << 300 << 0 << 0 << false << true;
    QTest::newRow("owner line on another frame") << 0 << 60 << 0 << 300 << 0 << 0 << false
                                                 << false;
    QTest::newRow("less tf on a smaller frame") << 0 << 60 << 0 << 300 << 1 << 0 << false << true;
    QTest::newRow("less tf on a larger frame") << 0 << 900 << 0 << 300 << 1 << 0 << false
                                               << false;
    // The chart's tf is 0 here, which is smaller than 300. The chart type has to be checked before
    // the frames are compared, or a range chart would pass as a very small time frame.
    QTest::newRow("less tf on a range chart") << 1 << 0 << 0 << 300 << 1 << 0 << false << false;
    QTest::newRow("all tf on another frame") << 0 << 900 << 0 << 300 << 2 << 0 << false << true;
    QTest::newRow("all tf from a range chart") << 0 << 900 << 1 << 0 << 2 << 0 << false << false;
    QTest::newRow("all windows on a range chart") << 1 << 0 << 0 << 300 << 3 << 0 << false
                                                  << true;
    // On charts of a range type, matching types are enough: the line has tf 55 and the chart has
    // 0, yet the line counts as the chart's own.
    QTest::newRow("own range chart") << 2 << 0 << 2 << 55 << 0 << 0 << false << true;
    // Hiding global lines wins over visType 3, but it concerns lines of other charts. The last row
    // shows the chart's own alert with the same switch on.
    QTest::newRow("global lines hidden") << 0 << 60 << 0 << 300 << 3 << 0 << true << false;
    // An alert, lineType 1, stays on the chart it was made for, even with the widest visType.
    QTest::newRow("alert of another chart") << 0 << 60 << 0 << 300 << 3 << 1 << false << false;
    QTest::newRow("own alert") << 0 << 300 << 0 << 300 << 0 << 1 << true << true;
}

void tst_UserLines::visibility()
{
    QFETCH(int, chartType);
    QFETCH(int, chartTf);
    QFETCH(int, lineChartType);
    QFETCH(int, lineTf);
    QFETCH(int, visType);
    QFETCH(int, lineType);
    QFETCH(bool, hideGlobal);
    QFETCH(bool, shown);

    ClusterChart chart;
    chart.chartType = chartType;
    chart.timeFrame = chartTf;
    chart.hideGlobalLines = hideGlobal;
    LineItem line = priceLine(1, lineTf, lineChartType, visType);
    line.lineType = lineType;
    QCOMPARE(chart.isLineForThisChart(line), shown);
}

// del_price takes the locked price line as well, leaving the time line and the foreign line.
// del_unlock spares the locked line, so the lock protects against that command but not against
// del_price or del_all. The line of the other chart survives each command.
void tst_UserLines::deleteUserLines_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<int>("left");

    // Lines: locked price, unlocked price, unlocked time, and a price line of another chart.
    QTest::newRow("del_price") << "del_price" << 2;
    QTest::newRow("del_time") << "del_time" << 3;
    QTest::newRow("del_unlock") << "del_unlock" << 2;
    QTest::newRow("del_all") << "del_all" << 1;
    QTest::newRow("unknown") << "del_some" << 4;
}

void tst_UserLines::deleteUserLines()
{
    QFETCH(QString, command);
    QFETCH(int, left);

    ClusterChart chart;
    LineList list(1);
    chart.lineList = &list;
    LineItem locked = priceLine(10);
    locked.lock = true;
    LineItem time = priceLine(0);
    time.linePos = LineTypes::LpTime;
    time.moment = QDateTime::currentDateTimeUtc();
    list.lines = {locked, priceLine(11), time, priceLine(12, 300)};
    QSignalSpy changed(&list, &LineList::onChanged);
    chart.deleteUserLines(command);
    QCOMPARE(list.lines.size(), left);
    // One signal per removed line and none for a command that removes nothing.
    QCOMPARE(changed.size(), 4 - left);
    for (const QList<QVariant> &args : changed)
        QCOMPARE(args.at(1).value<UpdateKind>(), UkDeleted);
    // deleteUserLines puts nothing on the undo stack itself, so these deletions cannot be undone
    // from there.
    QCOMPARE(chart.undoStack.entries.size(), 0);
}

void tst_UserLines::hideAllLinesHidesEverything()
{
    ClusterChart chart;
    LineList list(1);
    chart.lineList = &list;
    const LineItem a = priceLine(10);
    list.lines = {a, priceLine(10)};
    // The area carries the number 1 beside its rectangle, and userLineAt finds the line only when
    // its second argument is the same number. samePriceAndNearestLines asks with 2 at the same
    // point and gets -1.
    chart.lineAreas.insert(a.uuid, {1, QRect(0, 0, 50, 10)});
    QCOMPARE(chart.userLineAt(QPoint(5, 5), 1, false), 0);
    QVERIFY(chart.hasUserLineAtPrice(a, 10));

    chart.hideAllLines = 1;
    QCOMPARE(chart.userLineAt(QPoint(5, 5), 1, false), -1);
    QVERIFY(!chart.hasUserLineAtPrice(a, 10));
    // Starts as true so that the check below proves that the call clears the flag when it finds
    // nothing.
    bool found = true;
    chart.nearestPriceLine(1, found, 5);
    QVERIFY(!found);
    // Lines the user cannot see must not be deleted behind their back: with everything hidden,
    // even del_all leaves both in place.
    chart.deleteUserLines(QStringLiteral("del_all"));
    QCOMPARE(list.lines.size(), 2);
}

// List order is locked, b, c, d, and the index order decides the results below. Three of the lines
// count as lying at price 10, while c at 12 sits between them and has to be skipped.
void tst_UserLines::samePriceAndNearestLines()
{
    ClusterChart chart;
    chart.priceStep = 0.25;
    LineList list(1);
    chart.lineList = &list;
    LineItem locked = priceLine(10);
    locked.lock = true;
    // Equal to 10 within the relative tolerance.
    const LineItem b = priceLine(10.000000000005);
    const LineItem c = priceLine(12);
    const LineItem d = priceLine(10);
    list.lines = {locked, b, c, d};
    chart.lineAreas.insert(locked.uuid, {1, QRect(0, 0, 50, 10)});

    // The third argument decides whether locked lines can be hit. With false the locked line under
    // the point is passed over and the result is -1; with true its list index 0 is returned.
    QCOMPARE(chart.userLineAt(QPoint(5, 5), 1, false), -1);
    QCOMPARE(chart.userLineAt(QPoint(5, 5), 1, true), 0);
    QCOMPARE(chart.userLineAt(QPoint(5, 5), 2, true), -1);

    bool found = false;
    QCOMPARE(chart.nextUserLine(locked, 1, found, 10).uuid, b.uuid);
    QVERIFY(found);
    // Steps back from index 3, passes c because its price is 12, and stops at b. In the other
    // direction d is the last match, and the search ends there without wrapping round to the first
    // line.
    QCOMPARE(chart.nextUserLine(d, -1, found, 10).uuid, b.uuid);
    chart.nextUserLine(d, 1, found, 10);
    QVERIFY(!found);
    chart.nextUserLine(d, 2, found, 10);
    QVERIFY(!found);

    // Although b is slightly above 10, the tolerance makes it equal to the asked price, so it does
    // not count as the nearest line above. The search goes on to c at 12.
    QCOMPARE(chart.nearestPriceLine(1, found, 10).uuid, c.uuid);
    QVERIFY(found);
    // Among equal prices below, the first in list order wins.
    list.lines.removeAt(1);
    QCOMPARE(chart.nearestPriceLine(-1, found, 11).uuid, locked.uuid);
    // A line at the asked price itself is not above it: c lies at 12, so nothing is found.
    chart.nearestPriceLine(1, found, 12);
    QVERIFY(!found);
}

// ---- Drawings ----

namespace {

// The drawing tests hand this time to the lists and stores as their clock. With the time fixed,
// the age limit can be checked to the day and the stored dates do not grow too old as the years
// pass.
const QDateTime kDrawNow(QDate(2026, 3, 5), QTime(12, 0), Qt::UTC);

// Fills both anchors whatever the type, so a key missing from the output was left out because of
// the type and not because the value was unset. The prices and offsets are exact in binary, which
// allows plain equality checks after a round trip through text.
DrawItem drawing(int type)
{
    DrawItem d;
    d.uuid = QUuid::createUuid();
    d.cdate = kDrawNow.date();
    d.tf = 300;
    d.drawType = type;
    d.color = QColor(QStringLiteral("#102030"));
    d.price1 = 1.25;
    d.moment1 = QDateTime(QDate(2026, 3, 5), QTime(14, 30), Qt::UTC);
    d.correctX1 = 0.5;
    d.price2 = 2;
    d.moment2 = QDateTime(QDate(2026, 3, 5), QTime(15, 0), Qt::UTC);
    d.correctX2 = -1;
    return d;
}

// Builds the store's nested form: the drawings go into a list object, that object is turned into
// text, and the text becomes the "list" value of an entry in the outer array. The symbol id
// appears at both levels.
QByteArray storeWith(const QJsonArray &draws, int id = 100)
{
    const QJsonObject list{{QStringLiteral("idSymbol"), id}, {QStringLiteral("list"), draws}};
    const QJsonObject store{
            {QStringLiteral("list"),
             QJsonArray{QJsonObject{
                     {QStringLiteral("idSymbol"), id},
                     {QStringLiteral("list"),
                      QString::fromUtf8(QJsonDocument(list).toJson(QJsonDocument::Compact))}}}}};
    return QJsonDocument(store).toJson(QJsonDocument::Compact);
}

} // namespace

void tst_UserLines::drawJsonWrite_data()
{
    QTest::addColumn<DrawItem>("draw");
    QTest::addColumn<bool>("full");
    QTest::addColumn<QStringList>("absent");
    QTest::addColumn<QJsonObject>("expected");

    DrawItem text = drawing(TnQmlType::DtText);
    text.text = QStringLiteral("two\\nlines");
    // Transparency and ray are set to values that would be written for another type. Their absence
    // below shows that the writer goes by the drawing type and not by whether a value differs from
    // its default.
    text.transparency = 50;
    text.ray = 1;
    text.fontSize = 20;
    QTest::newRow("text") << text << true
                          << QStringList{"price2", "moment2", "correctX2", "penStyle", "penWidth",
                                         "ray", "transparency", "mid_line", "fiboList"}
                          << QJsonObject{{"text", "two\\nlines"}, {"fontSize", 20},
                                         {"price1", "1.25"}, {"moment1", "05/03/2026 14:30:00"},
                                         {"correctX1", "0.5"}};
    QTest::newRow("rectangle without fill, url or scale")
            << drawing(TnQmlType::DtRect) << true
            << QStringList{"transparency", "url", "scale_factor", "text", "fontSize", "profProp"}
            << QJsonObject{{"mid_line", false}, {"price2", "2"}, {"correctX2", "-1"},
                           {"chartTypeStr", "tf"}, {"tf", 300}, {"cdate", "05/03/2026"}};
    // The second price is NaN and must be written as the text "nan", since JSON has no such
    // number. The colour is given in capitals and comes out in lower case, because QColor names
    // use lower-case hex digits.
    DrawItem fibo = drawing(TnQmlType::DtFibo);
    fibo.fiboList = TnUserDraws().fiboListDef;
    fibo.fiboColor = QColor(QStringLiteral("#C0C0C0"));
    fibo.scale_factor = 1.5;
    fibo.price2 = DrawItem::NaN;
    fibo.chartTypeStr = TnQmlType::RangeRenko;
    QTest::newRow("fibonacci default levels")
            << fibo << true << QStringList{"text"}
            << QJsonObject{{"fiboList", QJsonArray{"23.6", "38.2", "50", "61.8", "76.4", "-100"}},
                           {"fiboColor", "#c0c0c0"}, {"scale_factor", "1.5"}, {"price2", "nan"},
                           {"chartTypeStr", "r_renko"}, {"fontSize", 14}};
    DrawItem ellipse = drawing(TnQmlType::DtEllipse);
    ellipse.transparency = 30;
    ellipse.url = QStringLiteral("https://example.org/a");
    QTest::newRow("ellipse filled with url")
            << ellipse << true << QStringList{"mid_line", "fontSize"}
            << QJsonObject{{"transparency", 30}, {"url", "https://example.org/a"}, {"drawType", 6}};
    // With full set to false, identity, owner chart and both anchors are left out. What remains
    // can be applied to another drawing as a template, as drawRoundTripAndStyleOnly does.
    QTest::newRow("style only") << drawing(TnQmlType::DtLine) << false
                                << QStringList{"uuid", "cdate", "tf", "chartTypeStr", "price1",
                                               "moment1", "correctX1", "price2", "moment2",
                                               "correctX2"}
                                << QJsonObject{{"drawType", 0}, {"color", "#102030"},
                                               {"penStyle", 1}, {"penWidth", 1}};
}

void tst_UserLines::drawJsonWrite()
{
    QFETCH(DrawItem, draw);
    QFETCH(bool, full);
    QFETCH(QStringList, absent);
    QFETCH(QJsonObject, expected);

    // Only the listed keys are compared, so a new key in the output does not fail a row unless it
    // is named in absent.
    const QJsonObject o = DrawItem::toJson(draw, full);
    for (const QString &key : absent)
        QVERIFY2(!o.contains(key), qPrintable(key));
    for (auto it = expected.begin(); it != expected.end(); ++it)
        QCOMPARE(o.value(it.key()), it.value());
}

// The second anchor is read as a whole or not at all: without correctX2, its price stays NaN and
// its moment invalid even though both are in the text. A first price that is missing or no number
// reads as 0, while "nan" reads as NaN.
void tst_UserLines::drawJsonRead_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<double>("price1");
    QTest::addColumn<double>("price2");
    QTest::addColumn<bool>("moment2Valid");
    QTest::addColumn<double>("correctX2");
    QTest::addColumn<int>("penStyle");
    QTest::addColumn<int>("chartType");

    const double nan = DrawItem::NaN;
    // The reader skips the second anchor for a text even when its three keys are present. It does
    // take penStyle, although the writer leaves that key out for this type.
    QTest::newRow("text reads pen 0 and no second anchor")
            << QByteArray(R"({"drawType":4,"price1":"3","price2":"4","moment2":"05/03/2026 10:00:00","correctX2":"1","penStyle":2})")
            << 3.0 << nan << false << 0.0 << 2 << 0;
    QTest::newRow("text without pen keys")
            << QByteArray(R"({"drawType":4,"price1":"3"})") << 3.0 << nan << false << 0.0 << 0 << 0;
    QTest::newRow("anchor 2 without correctX2")
            << QByteArray(R"({"drawType":0,"price2":"4","moment2":"05/03/2026 10:00:00"})")
            << 0.0 << nan << false << 0.0 << 0 << 0;
    QTest::newRow("anchor 2 whole")
            << QByteArray(R"({"drawType":0,"price2":"4","moment2":"05/03/2026 10:00:00","correctX2":"0.25","penStyle":3})")
            << 0.0 << 4.0 << true << 0.25 << 3 << 0;
    QTest::newRow("nan price") << QByteArray(R"({"drawType":1,"price1":"nan"})") << nan << nan
                               << false << 0.0 << 0 << 0;
    QTest::newRow("price that is no number") << QByteArray(R"({"drawType":1,"price1":"abc"})")
                                             << 0.0 << nan << false << 0.0 << 0 << 0;
    // An unknown name falls back to chart type 0, the time-frame chart, so the drawing is still
    // loaded.
    QTest::newRow("unknown chart type")
            << QByteArray(R"({"drawType":0,"chartTypeStr":"weekly"})") << 0.0 << nan << false
            << 0.0 << 0 << 0;
    QTest::newRow("known chart type")
            << QByteArray(R"({"drawType":0,"chartTypeStr":"trading_dom"})") << 0.0 << nan
            << false << 0.0 << 0 << 10;
}

void tst_UserLines::drawJsonRead()
{
    QFETCH(QByteArray, json);
    QFETCH(double, price1);
    QFETCH(double, price2);
    QFETCH(bool, moment2Valid);
    QFETCH(double, correctX2);
    QFETCH(int, penStyle);
    QFETCH(int, chartType);

    DrawItem d;
    DrawItem::fromJson(d, QJsonDocument::fromJson(json).object(), true);
    // NaN is unequal to itself under ==, so an expected NaN has to be tested with isnan.
    const auto same = [](double a, double b) { return std::isnan(a) ? std::isnan(b) : a == b; };
    QVERIFY2(same(price1, d.price1), qPrintable(QString::number(d.price1)));
    QVERIFY2(same(price2, d.price2), qPrintable(QString::number(d.price2)));
    QCOMPARE(d.moment2.isValid(), moment2Valid);
    if (moment2Valid)
        QCOMPARE(d.moment2.timeSpec(), Qt::UTC);
    QCOMPARE(d.correctX2, correctX2);
    QCOMPARE(d.penStyle, penStyle);
    QCOMPARE(d.chartTypeStr, chartType);
}

// Each row but the first names a local time that is skipped or happens twice in its zone. On
// 29/03/2026 Berlin's clocks jump from 02:00 to 03:00, so 02:30 does not exist there, and on
// 25/10/2026 it occurs twice. Cairo skips the hour after midnight. Reading such a text as local
// time first would shift it or make it invalid.
void tst_UserLines::storedTimesReadAsUtc_data()
{
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<QString>("text");

    QTest::newRow("UTC") << QByteArray("UTC") << "29/03/2026 02:30:00";
    QTest::newRow("Berlin, spring gap") << QByteArray("Europe/Berlin") << "29/03/2026 02:30:00";
    QTest::newRow("Berlin, repeated hour") << QByteArray("Europe/Berlin") << "25/10/2026 02:30:00";
    QTest::newRow("New York, spring gap") << QByteArray("America/New_York") << "08/03/2026 02:15:00";
    QTest::newRow("Cairo, midnight gap") << QByteArray("Africa/Cairo") << "24/04/2026 00:15:00";
}

// Anchors and line times are stored as UTC texts; a time that the machine's zone skips
// still reads, paints and saves back unchanged.
void tst_UserLines::storedTimesReadAsUtc()
{
    QFETCH(QByteArray, zone);
    QFETCH(QString, text);
    const QByteArray oldZone = qgetenv("TZ");
    qputenv("TZ", zone);
    // The C library keeps the zone it has already read, so a changed TZ takes effect for certain
    // only after this call. The guard needs it for the same reason.
    tzset();
    // A failed QCOMPARE or QVERIFY returns from the function at once. Restoring in a guard covers
    // those exits too; otherwise the tests that follow would run in this row's zone.
    const auto restore = qScopeGuard([oldZone] {
        qputenv("TZ", oldZone);
        tzset();
    });
    // Date and time are parsed separately and joined directly in UTC, so the expected value never
    // passes through the local zone: "29/03/2026 02:30:00" gives the date from the first ten
    // characters and the time from position 11 on.
    const QDateTime expected = QDateTime(QDate::fromString(text.left(10), QStringLiteral("dd/MM/yyyy")),
                                         QTime::fromString(text.mid(11), QStringLiteral("hh:mm:ss")),
                                         QTimeZone::utc());
    QVERIFY(expected.isValid());

    QJsonObject draw{{QStringLiteral("drawType"), 0},
                     {QStringLiteral("price1"), QStringLiteral("100")},
                     {QStringLiteral("moment1"), text},
                     {QStringLiteral("correctX1"), QStringLiteral("0")},
                     {QStringLiteral("price2"), QStringLiteral("101")},
                     {QStringLiteral("moment2"), text},
                     {QStringLiteral("correctX2"), QStringLiteral("0")}};
    DrawItem d;
    DrawItem::fromJson(d, draw, true);
    QCOMPARE(d.moment1, expected);
    QCOMPARE(d.moment2, expected);
    const QJsonObject drawBack = DrawItem::toJson(d, true);
    QCOMPARE(drawBack.value(QStringLiteral("moment1")).toString(), text);
    QCOMPARE(drawBack.value(QStringLiteral("moment2")).toString(), text);

    // Dated today, so the age filter keeps the line, and made a time line, so its moment is
    // written back by the save below.
    const QJsonObject o{{QStringLiteral("uuid"), QUuid::createUuid().toString(QUuid::WithBraces)},
                        {QStringLiteral("cdate"), daysAgo(0)},
                        {QStringLiteral("linePos"), int(LineTypes::LpTime)},
                        {QStringLiteral("chartTypeStr"), QStringLiteral("tf")},
                        {QStringLiteral("moment"), text},
                        {QStringLiteral("beginDate"), text},
                        {QStringLiteral("endDate"), text}};
    LineList back(0);
    QVERIFY(back.fromJson(listJson(o)));
    QCOMPARE(back.lines.size(), 1);
    QCOMPARE(back.lines.at(0).moment, expected);
    QCOMPARE(back.lines.at(0).beginDate, expected);
    QCOMPARE(back.lines.at(0).endDate, expected);
    const QJsonObject saved = QJsonDocument::fromJson(back.toJson())
                                      .object()
                                      .value(QStringLiteral("list"))
                                      .toArray()
                                      .at(0)
                                      .toObject();
    QCOMPARE(saved.value(QStringLiteral("moment")).toString(), text);
    QCOMPARE(saved.value(QStringLiteral("beginDate")).toString(), text);
    QCOMPARE(saved.value(QStringLiteral("endDate")).toString(), text);
}

void tst_UserLines::drawRoundTripAndStyleOnly()
{
    DrawList list(100);
    list.clock = [] { return kDrawNow; };
    // Relies on the drawing types being numbered without gaps from DtLine to DtProfile, which
    // gives the nine drawings checked below. A new type inside the range changes that count.
    for (int type = TnQmlType::DtLine; type <= TnQmlType::DtProfile; ++type) {
        DrawItem d = drawing(type);
        if (type == TnQmlType::DtText)
            d.text = QStringLiteral("note");
        if (type == TnQmlType::DtFibo)
            d.fiboList = {0, 61.8, 100};
        if (type == TnQmlType::DtProfile) {
            d.profProp = QSharedPointer<TnBaseProp>::create();
            d.profProp->createUserProfileProp();
            d.profProp->setBool(QStringLiteral("ExtendRight"), true);
            d.profProp->setInt(QStringLiteral("Transparency"), 12);
        }
        list.list.append(d);
    }
    const QByteArray json = list.toJson();
    DrawList back(0);
    // The reader applies the age rule by its own clock. Without the same fixed time, these
    // drawings would be judged against the real date and dropped once they are too old.
    back.clock = list.clock;
    QVERIFY(back.fromJson(json));
    QCOMPARE(back.idSymbol, 100);
    QCOMPARE(back.list.size(), 9);
    QCOMPARE(back.toJson(), json);
    const DrawItem &profile = back.list.last();
    QVERIFY(profile.profProp);
    // Reading creates a new settings object for the profile. Sharing one with the source list
    // would let an edit in one list show up in the other.
    QVERIFY(profile.profProp != list.list.last().profProp);
    QVERIFY(profile.profProp->getBool(QStringLiteral("ExtendRight")));
    QCOMPARE(profile.profProp->getInt(QStringLiteral("Transparency")), 12);
    QCOMPARE(back.indexOf(list.list.at(3).uuid), 3);
    QCOMPARE(back.indexOf(QUuid::createUuid()), -1);

    // A template: style taken, identity, owner chart and anchors kept.
    DrawItem target = drawing(TnQmlType::DtLine);
    // Differs from chart type 0, which an absent or unknown chart type could fall back to, so a
    // template that reset the owner chart would be noticed.
    target.chartTypeStr = TnQmlType::RangeVolume;
    const DrawItem before = target;
    DrawItem style = drawing(TnQmlType::DtFibo);
    style.color = QColor(Qt::red);
    style.fiboList = {50};
    // A line takes over a Fibonacci style. The template text has no anchor keys, so the checks
    // below show that a missing key leaves the target's value alone when full is false and does
    // not reset it.
    DrawItem::fromJson(target, DrawItem::toJson(style, false), false);
    QCOMPARE(target.drawType, int(TnQmlType::DtFibo));
    QCOMPARE(target.color, QColor(Qt::red));
    QCOMPARE(target.fiboList, QList<double>{50});
    QCOMPARE(target.uuid, before.uuid);
    QCOMPARE(target.cdate, before.cdate);
    QCOMPARE(target.tf, before.tf);
    QCOMPARE(target.chartTypeStr, before.chartTypeStr);
    QCOMPARE(target.price1, before.price1);
    QCOMPARE(target.moment1, before.moment1);
    QCOMPARE(target.correctX1, before.correctX1);
    QCOMPARE(target.price2, before.price2);
    QCOMPARE(target.moment2, before.moment2);
    QCOMPARE(target.correctX2, before.correctX2);
}

// A drawing is kept for up to and including 730 days. From 05/03/2026 that reaches back to
// 05/03/2024, and the day before is dropped. A date in another format counts as no date, so the
// drawing goes as well.
void tst_UserLines::drawAgeRule_data()
{
    QTest::addColumn<QString>("cdate");
    QTest::addColumn<bool>("kept");

    const auto ago = [](int days) {
        return kDrawNow.date().addDays(-days).toString(QStringLiteral("dd/MM/yyyy"));
    };
    QTest::newRow("today") << ago(0) << true;
    QTest::newRow("730 days back") << ago(730) << true;
    QTest::newRow("731 days back") << ago(731) << false;
    QTest::newRow("no date") << QString() << false;
    QTest::newRow("unreadable date") << QStringLiteral("2026-03-05") << false;
}

void tst_UserLines::drawAgeRule()
{
    QFETCH(QString, cdate);
    QFETCH(bool, kept);

    QJsonObject old = DrawItem::toJson(drawing(TnQmlType::DtLine), true);
    old.insert(QStringLiteral("cdate"), cdate);
    const QString oldId = old.value(QStringLiteral("uuid")).toString();
    const QJsonObject fresh = DrawItem::toJson(drawing(TnQmlType::DtArrow), true);

    TnUserDraws store;
    // Set before the read, because the age rule is applied while the text is being read.
    store.clock = [] { return kDrawNow; };
    QVERIFY(store.fromJson(storeWith({old, fresh})));
    DrawList *list = store.getDrawList(100, false);
    QVERIFY(list);
    QCOMPARE(list->list.size(), kept ? 2 : 1);
    QCOMPARE(list->indexOf(QUuid::fromString(oldId)) >= 0, kept);
    // A drawing dropped on reading is also missing from the next save, so the age rule removes it
    // for good. The fresh drawing beside it must survive in both places.
    QCOMPARE(store.toJson().contains(oldId.toUtf8()), kept);
    QVERIFY(store.toJson().contains(fresh.value(QStringLiteral("uuid")).toString().toUtf8()));
}

// The same rules as for user lines, asked of the drawing itself through isVisibleOn. Kind 0 is a
// time-frame chart, and the second frame in a row belongs to the chart.
void tst_UserLines::drawVisibility_data()
{
    QTest::addColumn<int>("visType");
    QTest::addColumn<int>("drawKind");
    QTest::addColumn<int>("drawTf");
    QTest::addColumn<int>("chartKind");
    QTest::addColumn<int>("chartTf");
    QTest::addColumn<bool>("hideGlobal");
    QTest::addColumn<bool>("shown");

    const int lessTf = TnQmlType::VtLessTf;
    const int allWin = TnQmlType::VtAllWin;
    QTest::newRow("less tf at 60") << lessTf << 0 << 300 << 0 << 60 << false << true;
    QTest::newRow("less tf at 300") << lessTf << 0 << 300 << 0 << 300 << false << true;
    QTest::newRow("less tf at 900") << lessTf << 0 << 300 << 0 << 900 << false << false;
    // A range kind has tf 0 here, which must not pass as a frame smaller than 300.
    QTest::newRow("less tf on a range kind") << lessTf << 0 << 300 << 1 << 0 << false << false;
    QTest::newRow("less tf hidden globally") << lessTf << 0 << 300 << 0 << 60 << true << false;
    QTest::newRow("all tf at 900") << int(TnQmlType::VtAllTf) << 0 << 300 << 0 << 900 << false
                                   << true;
    QTest::newRow("owner only elsewhere") << int(TnQmlType::VtOwner) << 0 << 300 << 0 << 60
                                          << false << false;
    QTest::newRow("all windows on a range kind") << allWin << 0 << 300 << 1 << 0 << false << true;
    QTest::newRow("all windows on a tick chart") << allWin << 0 << 300 << 7 << 0 << false
                                                 << true;
    QTest::newRow("all windows hidden globally") << allWin << 0 << 300 << 1 << 0 << true
                                                 << false;
    // For the same range kind the frames are not compared, so 0 against 55 still counts as the
    // owner chart. Hiding global drawings does not touch the chart's own, as the last row shows
    // for time frames too.
    QTest::newRow("own range kind, any tf") << int(TnQmlType::VtOwner) << 2 << 0 << 2 << 55
                                            << true << true;
    QTest::newRow("own time frame hidden globally") << allWin << 0 << 300 << 0 << 300 << true
                                                    << true;
}

void tst_UserLines::drawVisibility()
{
    QFETCH(int, visType);
    QFETCH(int, drawKind);
    QFETCH(int, drawTf);
    QFETCH(int, chartKind);
    QFETCH(int, chartTf);
    QFETCH(bool, hideGlobal);
    QFETCH(bool, shown);

    DrawItem d = drawing(TnQmlType::DtLine);
    d.visType = visType;
    d.chartTypeStr = drawKind;
    d.tf = drawTf;
    QCOMPARE(d.isVisibleOn(chartKind, chartTf, hideGlobal), shown);
}

// A store that has not been read from text must still write usable defaults. The list made for
// symbol 100 is empty, so the saved array is empty too.
void tst_UserLines::drawStoreDefaults()
{
    TnUserDraws store;
    store.getDrawList(100, true);
    QVERIFY(store.getDrawList(100, false));
    QVERIFY(!store.getDrawList(101, false));
    const QJsonObject o = QJsonDocument::fromJson(store.toJson()).object();
    QCOMPARE(o.value("list").toArray(), QJsonArray());
    QCOMPARE(o.value("fiboListDef").toArray(),
             (QJsonArray{"23.6", "38.2", "50", "61.8", "76.4", "-100"}));
    QCOMPARE(o.value("fiboColorDef").toString(), QStringLiteral("#c0c0c0"));
    QCOMPARE(o.value("fiboFontSizeDef").toInt(), 14);
    QCOMPARE(o.value("fiboPenWidthDef").toInt(), 1);
    QCOMPARE(o.value("fiboMidLine"), QJsonValue(false));
    QCOMPARE(o.value("fiboRay"), QJsonValue(0));
    TnBaseProp profile;
    profile.createUserProfileProp();
    // Set to the opposite of the expected value first, so that the true found after the read must
    // come from the stored profile text and not from the defaults just created.
    profile.setBool(QStringLiteral("ShowTPO"), false);
    QVERIFY(profile.fromJson(o.value("profileDef").toString().toUtf8()));
    QVERIFY(profile.getBool(QStringLiteral("ShowTPO")));
    QVERIFY(!profile.getBool(QStringLiteral("ExtendRight")));
    QCOMPARE(profile.getInt(QStringLiteral("Transparency")), 40);

    // A change announced on a list marks the store.
    QVERIFY(!store.changed);
    // The signal is sent by hand, without touching the list, so the store's flag can only come
    // from its connection to the list. Code that edits a list directly has to announce the change,
    // or the store will not know that it needs saving.
    emit store.getDrawList(100, false)->onChanged(drawing(TnQmlType::DtLine), UkAdded);
    QVERIFY(store.changed);
}

void tst_UserLines::drawStoreProfileDefault()
{
    TnUserDraws store;
    store.profileDef.setBool(QStringLiteral("ExtendRight"), true);
    QVERIFY(store.fromJson(R"({"fiboRay":1,"fiboListDef":["10","x"]})"));
    // Without "profileDef" the default stays as it was.
    QVERIFY(store.profileDef.getBool(QStringLiteral("ExtendRight")));
    QCOMPARE(store.fiboRay, 1);
    // A level that is no number becomes 0 and is not skipped, so the count of levels stays the
    // same as in the text.
    QCOMPARE(store.fiboListDef, (QList<double>{10, 0}));

    TnBaseProp def;
    def.createUserProfileProp();
    def.setBool(QStringLiteral("ExtendRight"), true);
    def.setInt(QStringLiteral("Transparency"), 15);
    const QJsonObject text{{QStringLiteral("profileDef"), QString::fromUtf8(def.toJson())}};
    QVERIFY(store.fromJson(QJsonDocument(text).toJson(QJsonDocument::Compact)));
    // Both the text and the store had ExtendRight switched on, yet it is off after the read, while
    // the transparency of 15 comes through. Reading a profile default therefore clears this one
    // setting on purpose.
    QVERIFY(!store.profileDef.getBool(QStringLiteral("ExtendRight")));
    QCOMPARE(store.profileDef.getInt(QStringLiteral("Transparency")), 15);
}

// The parsed column is what fromJson returns, and it speaks for the outer text only. A broken list
// inside a readable store still gives true, so the return value does not tell whether each list
// was taken over.
void tst_UserLines::drawStoreBadTextKeepsEverything_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("parsed");

    QTest::newRow("store is an array") << QByteArray("[1,2]") << false;
    QTest::newRow("store is cut off") << QByteArray(R"({"list":[)") << false;
    QTest::newRow("list text is broken")
            << QByteArray(R"({"fiboRay":1,"list":[{"idSymbol":100,"list":"{\"idSymbol\":100,"}]})")
            << true;
    QTest::newRow("list text is an array")
            << QByteArray(R"({"list":[{"idSymbol":100,"list":"[]"}]})") << true;
}

void tst_UserLines::drawStoreBadTextKeepsEverything()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, parsed);

    TnUserDraws store;
    store.clock = [] { return kDrawNow; };
    const DrawItem kept = drawing(TnQmlType::DtRect);
    QVERIFY(store.fromJson(storeWith({DrawItem::toJson(kept, true)})));
    DrawList *held = store.getDrawList(100, false);
    QVERIFY(held);
    // Stands for unsaved edits. After a text that brought no usable list, the flag must stay set,
    // or those edits would never be written.
    store.changed = true;

    QCOMPARE(store.fromJson(text), parsed);
    QVERIFY(store.changed);
    // The same object and the same drawing must remain, as charts may hold the pointer while the
    // text is read.
    QCOMPARE(store.getDrawList(100, false), held);
    QCOMPARE(held->list.size(), 1);
    QCOMPARE(held->list.first().uuid, kept.uuid);
}

void tst_UserLines::drawStoreRereadKeepsLists()
{
    TnUserDraws store;
    store.clock = [] { return kDrawNow; };
    const DrawItem a = drawing(TnQmlType::DtLine);
    QVERIFY(store.fromJson(storeWith({DrawItem::toJson(a, true)})));
    DrawList *held = store.getDrawList(100, false);
    QVERIFY(held && held->list.size() == 1);
    // Comparing pointers alone would not be enough, since a new list could be placed at the
    // address of a deleted one. The spy shows that the held list was not destroyed.
    QSignalSpy spy(held, &QObject::destroyed);
    // Another instrument's store: the held list stays, emptied; the new one is added.
    QVERIFY(store.fromJson(storeWith({DrawItem::toJson(drawing(TnQmlType::DtArrow), true)}, 101)));
    QCOMPARE(spy.count(), 0);
    QCOMPARE(store.getDrawList(100, false), held);
    QVERIFY(held->list.isEmpty());
    QCOMPARE(store.getDrawList(101, false)->list.size(), 1);
    // After a successful read the store matches its text, even though list 100 was emptied on the
    // way.
    QVERIFY(!store.changed);
}

// Writing the same drawing twice must give two signals. The setter may not skip an equal value, as
// property setters often do, because listeners count on being told about each write.
void tst_UserLines::drawSetupAlwaysAnnounces()
{
    DrawItemSetup setup;
    QSignalSpy spy(&setup, &DrawItemSetup::drawChanged);
    const DrawItem d = drawing(TnQmlType::DtText);
    QVERIFY(setup.setProperty("p_draw", QVariant::fromValue(d)));
    QVERIFY(setup.setProperty("p_draw", QVariant::fromValue(d)));
    QCOMPARE(spy.count(), 2);
    QCOMPARE(setup.property("p_draw").value<DrawItem>().uuid, d.uuid);
    QCOMPARE(setup.visTypeToStr(TnQmlType::VtLessTf), QStringLiteral("Less TF"));
    // A number outside the known kinds gives an empty text.
    QCOMPARE(setup.visTypeToStr(4), QString());

    // The gadget's setters store only a different value.
    DrawItem g = d;
    const QMetaObject &mo = DrawItem::staticMetaObject;
    const QMetaProperty levels = mo.property(mo.indexOfProperty("p_fiboList"));
    // DrawItem is a gadget and not a QObject, so its properties are written through the static
    // meta object on a plain pointer, and no change signal is involved.
    QVERIFY(levels.writeOnGadget(&g, QVariant::fromValue(QList<double>{1, 2})));
    QCOMPARE(g.fiboList, (QList<double>{1, 2}));
    const QMetaProperty transp = mo.property(mo.indexOfProperty("p_transp"));
    QVERIFY(transp.writeOnGadget(&g, 25));
    QCOMPARE(g.transparency, 25);
}

// Another chart's copy of a profile drawing (an open profile dialog) outlives the drawing's
// removal, a reload and the list itself; run under AddressSanitizer this reads no freed
// settings.
void tst_UserLines::profileCopyOutlivesItsList()
{
    // Lives outside the inner block on purpose. When the block ends, the local profile drawing and
    // the list have both released the shared settings, and the dialog's copy is the one that still
    // keeps them alive.
    DrawItemSetup dialog;
    {
        auto *list = new DrawList(100);
        list->clock = [] { return kDrawNow; };
        DrawItem profile = drawing(TnQmlType::DtProfile);
        profile.profProp = QSharedPointer<TnBaseProp>::create();
        profile.profProp->createUserProfileProp();
        profile.profProp->setInt(QStringLiteral("Transparency"), 33);
        list->list.append(profile);
        const QByteArray saved = list->toJson();
        dialog.setDraw(list->list.first());
        // Deleted on one chart, then the list reloaded and destroyed.
        list->list.removeAt(0);
        emit list->onChanged(profile, UkDeleted);
        QVERIFY(list->fromJson(saved));
        // The reload must build new settings for the profile. Reusing the object the dialog holds
        // would let edits in the dialog reach the reloaded drawing.
        QVERIFY(list->list.first().profProp != dialog.draw().profProp);
        delete list;
    }
    const DrawItem held = dialog.draw();
    QVERIFY(held.profProp);
    QCOMPARE(held.profProp->getInt(QStringLiteral("Transparency")), 33);
    // Writes as well as reads, because the open dialog can still change its settings after the
    // list is gone.
    held.profProp->setBool(QStringLiteral("ShowTPO"), false);
    QVERIFY(!held.profProp->getBool(QStringLiteral("ShowTPO")));
}

void tst_UserLines::lineSetupAlwaysAnnounces()
{
    LineItemSetup setup;
    QSignalSpy changed(&setup, &LineItemSetup::lineChanged);
    LineItem line;
    line.uuid = QUuid::createUuid();
    line.price = 101.5;
    setup.setLine(line);
    setup.setLine(line);
    QCOMPARE(changed.count(), 2);
    // Through the property, as the dialog writes it.
    QVERIFY(setup.setProperty("p_line", QVariant::fromValue(line)));
    QCOMPARE(changed.count(), 3);
    QCOMPARE(setup.property("p_line").value<LineItem>().uuid, line.uuid);
    setup.setHaveNext(true);
    QVERIFY(setup.property("p_haveNext").toBool());
    // Switching the "have next" state does not count as a change of the line, so the count stays
    // at three.
    QCOMPARE(changed.count(), 3);
}

// In these TZ texts the number is what must be added to local time to get UTC, so the sign is the
// reverse of the usual one: PST8 is eight hours behind UTC and JST-9 nine hours ahead. Neither
// names a summer time.
void tst_UserLines::lineSetupKeepsTheDay_data()
{
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<QString>("time");

    QTest::newRow("UTC") << QByteArray("UTC") << "00:00";
    QTest::newRow("UTC-8, start of day") << QByteArray("PST8") << "00:00";
    QTest::newRow("UTC+9, start of day") << QByteArray("JST-9") << "00:00";
    QTest::newRow("UTC+9, evening") << QByteArray("JST-9") << "23:45";
    QTest::newRow("UTC-8, not a time") << QByteArray("PST8") << "ab:cd";
}

void tst_UserLines::lineSetupKeepsTheDay()
{
    QFETCH(QByteArray, zone);
    QFETCH(QString, time);
    const QByteArray oldZone = qgetenv("TZ");
    qputenv("TZ", zone);
    tzset();
    const auto restore = qScopeGuard([oldZone] {
        qputenv("TZ", oldZone);
        tzset();
    });
    const QDate day(2026, 12, 18);
    // The date field's day: 00:00 UTC, handed over as a local date-time.
    const QDateTime field = QDateTime(day, QTime(0, 0), QTimeZone::utc()).toLocalTime();
    LineItemSetup setup;
    setup.setBeginDate(field, time);
    setup.setEndDate(field, time);
    // A text that is no time counts as 00:00, so the day is kept even when the time field holds
    // nonsense.
    const QTime at = QTime::fromString(time, QStringLiteral("hh:mm")).isValid()
                             ? QTime::fromString(time, QStringLiteral("hh:mm"))
                             : QTime(0, 0);
    const QDateTime expected(day, at, QTimeZone::utc());
    QCOMPARE(setup.line().beginDate, expected);
    // Two QDateTime values are equal when they mean the same instant, whatever their zone. This
    // check adds that the stored value really is in UTC.
    QCOMPARE(setup.line().beginDate.offsetFromUtc(), 0);
    QCOMPARE(setup.line().endDate, expected);
    QCOMPARE(setup.getBeginTime(), at.toString(QStringLiteral("hh:mm")));
    // Read back for the field: the same day at 00:00 UTC.
    QCOMPARE(setup.getBeginDate().toUTC(), QDateTime(day, QTime(0, 0), QTimeZone::utc()));
    QCOMPARE(setup.getEndDate().toUTC().date(), day);
    // Clearing makes the date invalid, and the getter hands that on as an invalid value. The time
    // getter still returns "00:00", so the time field keeps a text it can show.
    setup.clearBeginDate();
    QVERIFY(!setup.line().beginDate.isValid());
    QVERIFY(!setup.getBeginDate().isValid());
    QCOMPARE(setup.getBeginTime(), QStringLiteral("00:00"));
    setup.clearEndDate();
    QVERIFY(!setup.line().endDate.isValid());
}

// Starts a QCoreApplication and no GUI application, so the tests run without a display. Code under
// test that needs windows, fonts or pixmaps would not work here.
QTEST_GUILESS_MAIN(tst_UserLines)
#include "tst_userlines.moc"
