// User lines: their JSON with the age filter, the set of lists, the undo stack and the
// container's visibility, search and deletion rules.
#include "chart/clusterchart.h"
#include "chart/linelist.h"
#include "chart/lineundostack.h"
#include "chart/tnlines.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QtTest>

#include <cmath>

namespace {

// The fresh uuid keeps two lines at one price apart, and today's UTC date keeps the line inside
// the age limits when it is read back. The tests rely on a default ClusterChart matching tf 60 and
// chart type 0. Note the argument order: tf comes before chartType.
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

// Wraps one line in the object that LineList::fromJson reads. Here the list is a plain JSON array,
// while the text of a whole TnLines set holds each list as a string.
QByteArray listJson(const QJsonObject &line)
{
    QJsonObject root;
    root.insert(QStringLiteral("idSymbol"), 7);
    root.insert(QStringLiteral("list"), QJsonArray{line});
    return QJsonDocument(root).toJson(QJsonDocument::Compact);
}

// Counts back from the UTC date, the clock priceLine also uses, so local time zones do not shift a
// row across a limit.
QString daysAgo(int days)
{
    return QDateTime::currentDateTimeUtc().date().addDays(-days).toString(QStringLiteral("dd/MM/yyyy"));
}

} // namespace

// Qt Test runs the private slots in declared order, with initTestCase first. A slot ending in
// _data fills the table for the slot of the same name, which then runs once per row. Each test
// builds its own lists and charts, so none depends on what an earlier one left behind.
class tst_UserLines : public QObject
{
    Q_OBJECT

private slots:
    // Test mode redirects the standard paths for the whole process, so anything stored through
    // them stays apart from the user's real data.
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
};

void tst_UserLines::lineJsonRoundTrip()
{
    LineList list(7);
    LineItem a = priceLine(101.25);
    a.text = QStringLiteral("note");
    a.noteMargin = 4;
    a.labelColor = QColor(QStringLiteral("#102030"));
    a.alertSide = -1;
    a.alertSend = true;
    // The id does not fit in 32 bits. It is written as a JSON string and must come back with every
    // digit.
    a.idAlert = 9000000001LL;
    a.sid = 12;
    a.lock = true;
    a.beginDate = QDateTime(QDate(2026, 12, 1), QTime(9, 30), Qt::UTC);
    // No price is set on this time line, so the NaN check further down shows that a missing price
    // does not come back as 0.
    LineItem b;
    b.uuid = QUuid::createUuid();
    b.cdate = a.cdate;
    b.linePos = LineTypes::LpTime;
    b.moment = QDateTime(QDate(2026, 12, 14), QTime(15, 0, 5), Qt::UTC);
    b.chartType = 1;
    LineItem fired = priceLine(99);
    // This third line is there to be dropped: three lines go in and two come back.
    fired.alertFired = true;
    list.lines = {a, b, fired};

    const QByteArray json = list.toJson();
    QJsonObject root = QJsonDocument::fromJson(json).object();
    const QJsonObject first = root.value(QStringLiteral("list")).toArray().at(0).toObject();
    QCOMPARE(first.value(QStringLiteral("price")).toString(), QStringLiteral("101.25"));
    QCOMPARE(first.value(QStringLiteral("id_alert")).toString(), QStringLiteral("9000000001"));
    QCOMPARE(first.value(QStringLiteral("chartTypeStr")).toString(), QStringLiteral("tf"));
    QCOMPARE(first.value(QStringLiteral("labelColor")).toString(), QStringLiteral("#102030"));
    // A price line leaves out the moment key altogether instead of writing an empty one.
    QVERIFY(!first.contains(QStringLiteral("moment")));

    // Starts with symbol 0, so the 7 checked below can only have come from the text.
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
    // The flag was not set on the source line above, yet the line that carries an alert id must
    // have it after reading.
    QVERIFY(ra.isServerAlert);
    QVERIFY(ra.lock);
    QCOMPARE(ra.beginDate, a.beginDate);
    QCOMPARE(ra.labelColor, a.labelColor);
    const LineItem &rb = back.lines.at(1);
    QCOMPARE(rb.moment, b.moment);
    // QDateTime equality compares instants, so a local time for the same instant would pass the
    // line above. The time spec needs its own check.
    QCOMPARE(rb.moment.timeSpec(), Qt::UTC);
    QCOMPARE(rb.chartType, 1);
    QVERIFY(std::isnan(rb.price));
    // Writing the two lines that were read gives the same bytes. This also shows that the fired
    // alert was already left out by the first toJson, not filtered while reading.
    QCOMPARE(back.toJson(), json);
}

// The rows come in pairs one day either side of a limit: 1100 days for price lines, 370 for time
// lines and 40 for market-watch time lines. The limit day itself is not covered.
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
    // At 41 days a "tf" time line would still be kept, so being dropped shows that the shorter
    // market-watch limit applies.
    QTest::newRow("missing chart type reads as market watch") << 1 << QString() << daysAgo(41)
                                                             << false;
    QTest::newRow("missing cdate") << 0 << "tf" << QString() << false;
    // February has no 31st, so the text has the right shape but gives no valid date. The line is
    // dropped just as if the date were missing.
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
    // An empty column means the key is left out of the object, which is how the "missing" rows are
    // made.
    if (!cdate.isEmpty())
        o.insert(QStringLiteral("cdate"), cdate);
    o.insert(QStringLiteral("linePos"), linePos);
    // Price and moment are both present for either line position, so only the date can decide
    // whether the line is kept.
    o.insert(QStringLiteral("price"), QStringLiteral("10.5"));
    o.insert(QStringLiteral("moment"), QStringLiteral("01/12/2026 10:00:00"));
    if (!chartTypeStr.isEmpty())
        o.insert(QStringLiteral("chartTypeStr"), chartTypeStr);
    LineList list(7);
    // Reading succeeds even when the age filter drops the only line. A filtered line is not a
    // parse error.
    QVERIFY(list.fromJson(listJson(o)));
    QCOMPARE(list.lines.size(), kept ? 1 : 0);
}

void tst_UserLines::priceLineWithoutPriceIsNotWrittenBack()
{
    QJsonObject o;
    o.insert(QStringLiteral("uuid"), QUuid::createUuid().toString());
    o.insert(QStringLiteral("cdate"), daysAgo(1));
    o.insert(QStringLiteral("linePos"), 0);
    LineList list(7);
    QVERIFY(list.fromJson(listJson(o)));
    // The line is accepted with a NaN price on reading. It is skipped only on writing, so it
    // disappears at the next save.
    QCOMPARE(list.lines.size(), 1);
    QVERIFY(std::isnan(list.lines.first().price));
    const QJsonObject root = QJsonDocument::fromJson(list.toJson()).object();
    QVERIFY(root.value(QStringLiteral("list")).toArray().isEmpty());

    LineList bad(3);
    // The list starts with a line so that the failed read can be seen to clear it.
    // TnLines::fromJson behaves differently: on text it cannot parse it keeps the current lines.
    bad.lines = {priceLine(1)};
    QVERIFY(!bad.fromJson("{not json"));
    QVERIFY(bad.lines.isEmpty());
}

// Charts keep raw LineList pointers, so reading the set again must refill the existing objects.
// Replacing them would leave the charts with dangling pointers. The test reads another set, then
// the saved one, then broken text, and looks at the lists through the charts each time.
void tst_UserLines::rereadKeepsListsChartsPointAt()
{
    TnLines store;
    // With true, getLineList creates a missing list; with false it only looks one up.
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
    // Added after the text was saved, so reading that text later must give two lines for symbol 7,
    // not three.
    es->lines.append(priceLine(102));

    TnLines other;
    other.getLineList(7, true)->lines = {priceLine(200)};
    QVERIFY(store.fromJson(other.toJson()));
    // Compares addresses, not contents: the list must be the very object the chart already holds.
    QCOMPARE(store.getLineList(7, false), es);
    QCOMPARE(store.getLineList(8, false), nq);
    QCOMPARE(chartEs.lineList->lines.size(), 1);
    QCOMPARE(chartEs.lineList->lines.first().price, 200.0);
    // A symbol the text no longer has keeps an empty list.
    QVERIFY(chartNq.lineList->lines.isEmpty());
    // Reading fills the lists without marking the store as changed, otherwise a load would look
    // like a user's edit.
    QVERIFY(!store.changed);

    QVERIFY(store.fromJson(saved));
    // Still two lists, so the repeated reads added no duplicate for a known symbol.
    QCOMPARE(store.lists.size(), 2);
    QCOMPARE(chartEs.lineList->lines.size(), 2);
    QCOMPARE(chartNq.lineList->lines.size(), 1);
    // The refilled list still reports to the store.
    chartEs.deleteUserLines(QStringLiteral("del_all"));
    QVERIFY(store.changed);

    // An unreadable text loses nothing the charts show.
    const qsizetype esBefore = chartEs.lineList->lines.size();
    // Must be registered before the call that logs it. Qt Test fails the function if the message
    // never arrives.
    QTest::ignoreMessage(QtWarningMsg, "User lines do not parse; the current lines are kept");
    QVERIFY(!store.fromJson("[broken"));
    QCOMPARE(chartEs.lineList->lines.size(), esBefore);
    QCOMPARE(chartNq.lineList->lines.size(), 1);
}

void tst_UserLines::setJsonSkipsEmptyLists()
{
    TnLines store;
    store.getLineList(1, true);
    store.getLineList(2, true)->lines = {priceLine(3)};
    const QJsonArray arr = QJsonDocument::fromJson(store.toJson()).array();
    QCOMPARE(arr.size(), 1);
    QCOMPARE(arr.at(0).toObject().value(QStringLiteral("idSymbol")).toInt(), 2);
    QVERIFY(arr.at(0).toObject().value(QStringLiteral("list")).isString());
    // A lookup without the create flag returns null for an unknown symbol.
    QVERIFY(!store.getLineList(3, false));
}

void tst_UserLines::undoStackOrder()
{
    LineUndoStack stack;
    // A default-built item is refused: no entry is added and position stays at -1, its value for
    // an empty stack.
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
    // A third undo with two entries runs off the start. Callers must look at found before using
    // the returned entry.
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

void tst_UserLines::undoStackKeepsHundred()
{
    LineUndoStack stack;
    QList<LineItem> pushed;
    // With 101 pushes and room for 100, the oldest entry goes, so the first one left is the second
    // pushed.
    for (int i = 0; i < 101; ++i) {
        pushed.append(priceLine(i));
        stack.push(pushed.last(), UkAdded);
    }
    QCOMPARE(stack.entries.size(), 100);
    QCOMPARE(stack.entries.first().line.uuid, pushed.at(1).uuid);
}

void tst_UserLines::undoRedoTable_data()
{
    QTest::addColumn<int>("action");
    QTest::addColumn<bool>("redo");
    // The kind the list reports, which is not always the stored action: undoing an add is reported
    // as a delete, and undoing a delete as an add. The price is not checked in rows that end with
    // no lines.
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
    // A copy keeps the uuid, so before and after are one line at two prices, 10 and 12.
    LineItem after = before;
    after.price = 12;
    LineList list(1);
    // Works out whether the line is in the list beforehand. For an add, undo gives true != false,
    // so it is present, and redo gives true != true, so it is not. For a delete it is the other
    // way round, and a changed line is present both ways.
    const bool present = action == UkChanged || (action == UkAdded) != redo
            || (action == UkDeleted && redo);
    // For a change the list starts at the opposite state: undo starts at 12 and must reach 10,
    // redo starts at 10 and must reach 12.
    if (present)
        list.lines = {action == UkChanged ? (redo ? before : after) : before};
    // The second item matters only for a change. For an add or a delete the first item is the
    // whole line.
    LineUndoEntry entry{before, action == UkChanged ? after : LineItem(), action};
    QSignalSpy changed(&list, &LineList::onChanged);
    QVERIFY(list.applyUndo(entry, redo));
    QCOMPARE(changed.size(), 1);
    QCOMPARE(changed.first().at(1).value<UpdateKind>(), UpdateKind(kind));
    QCOMPARE(list.lines.size(), lines);
    if (lines)
        QCOMPARE(list.lines.first().price, price);

    // A line that is no longer there: nothing happens, nothing is reported.
    if (action != UkDeleted || redo) {
        LineList empty(1);
        QSignalSpy quiet(&empty, &LineList::onChanged);
        if (!(action == UkAdded && redo)) {
            QVERIFY(!empty.applyUndo(entry, redo));
            QCOMPARE(quiet.size(), 0);
        }
    }
}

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
    // The second line was never put in the list. Its entry only moves the stack on, so that two
    // more undos come back to the delete.
    chart.undoStack.push(priceLine(11), UkAdded);
    chart.undoStack.undo(found);
    const LineUndoEntry again = chart.undoStack.undo(found);
    QVERIFY(found);
    QCOMPARE(again.line.uuid, line.uuid);
    QSignalSpy changed(&list, &LineList::onChanged);
    // The line is already in the list, so the repeated undo is refused. Without that, the list
    // would hold two lines with one uuid.
    QVERIFY(!list.applyUndo(again, false));
    QCOMPARE(list.lines.size(), 1);
    QCOMPARE(changed.size(), 0);
}

// The first two columns describe the chart, the next three the line. In these rows visType 0
// limits a line to its own chart, 1 adds smaller time frames, 2 all time frames and 3 all charts.
// Line type 1 is an alert, which stays on its own chart even with visType 3.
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
    QTest::newRow("less tf on a range chart") << 1 << 0 << 0 << 300 << 1 << 0 << false << false;
    QTest::newRow("all tf on another frame") << 0 << 900 << 0 << 300 << 2 << 0 << false << true;
    QTest::newRow("all tf from a range chart") << 0 << 900 << 1 << 0 << 2 << 0 << false << false;
    QTest::newRow("all windows on a range chart") << 1 << 0 << 0 << 300 << 3 << 0 << false
                                                  << true;
    // The frames differ, 0 against 55, and the line is still shown: on this chart type the match
    // does not depend on the frame.
    QTest::newRow("own range chart") << 2 << 0 << 2 << 55 << 0 << 0 << false << true;
    QTest::newRow("global lines hidden") << 0 << 60 << 0 << 300 << 3 << 0 << true << false;
    QTest::newRow("alert of another chart") << 0 << 60 << 0 << 300 << 3 << 1 << false << false;
    // The global-lines switch is on but does not touch a line that belongs to the chart itself.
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
    // The columns give chart type before frame, while priceLine takes frame before chart type.
    LineItem line = priceLine(1, lineTf, lineChartType, visType);
    line.lineType = lineType;
    QCOMPARE(chart.isLineForThisChart(line), shown);
}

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
    // The last line has frame 300 while the chart is at its default, so it belongs to another
    // chart and must survive every command.
    list.lines = {locked, priceLine(11), time, priceLine(12, 300)};
    QSignalSpy changed(&list, &LineList::onChanged);
    chart.deleteUserLines(command);
    QCOMPARE(list.lines.size(), left);
    // The list reports each removed line separately: del_all leaves 1 of 4, so three signals are
    // expected.
    QCOMPARE(changed.size(), 4 - left);
    for (const QList<QVariant> &args : changed)
        QCOMPARE(args.at(1).value<UpdateKind>(), UkDeleted);
    // Deleting by command pushes nothing on the chart's undo stack.
    QCOMPARE(chart.undoStack.entries.size(), 0);
}

void tst_UserLines::hideAllLinesHidesEverything()
{
    ClusterChart chart;
    LineList list(1);
    chart.lineList = &list;
    const LineItem a = priceLine(10);
    list.lines = {a, priceLine(10)};
    // The hit test works from areas stored under the line's uuid. The number beside the rectangle
    // must equal the second argument of userLineAt, which returns an index into the list, or -1.
    chart.lineAreas.insert(a.uuid, {1, QRect(0, 0, 50, 10)});
    QCOMPARE(chart.userLineAt(QPoint(5, 5), 1, false), 0);
    QVERIFY(chart.hasUserLineAtPrice(a, 10));

    chart.hideAllLines = 1;
    QCOMPARE(chart.userLineAt(QPoint(5, 5), 1, false), -1);
    QVERIFY(!chart.hasUserLineAtPrice(a, 10));
    // Starts as true so that the check proves the call resets it. Both lines at 10 lie above 5 and
    // would be found if they were not hidden.
    bool found = true;
    chart.nearestPriceLine(1, found, 5);
    QVERIFY(!found);
    // Hidden lines cannot be deleted either, so both remain.
    chart.deleteUserLines(QStringLiteral("del_all"));
    QCOMPARE(list.lines.size(), 2);
}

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

    // The last argument decides whether locked lines can be hit. The only stored area belongs to a
    // locked line, so false finds nothing and true gives index 0.
    QCOMPARE(chart.userLineAt(QPoint(5, 5), 1, false), -1);
    QCOMPARE(chart.userLineAt(QPoint(5, 5), 1, true), 0);
    QCOMPARE(chart.userLineAt(QPoint(5, 5), 2, true), -1);

    bool found = false;
    QCOMPARE(chart.nextUserLine(locked, 1, found, 10).uuid, b.uuid);
    QVERIFY(found);
    // The search goes through the list from the given line and skips the one at 12, so going back
    // from d reaches b before the locked line.
    QCOMPARE(chart.nextUserLine(d, -1, found, 10).uuid, b.uuid);
    // d is the last line, and the search does not wrap round to the start.
    chart.nextUserLine(d, 1, found, 10);
    QVERIFY(!found);
    chart.nextUserLine(d, 2, found, 10);
    QVERIFY(!found);

    QCOMPARE(chart.nearestPriceLine(1, found, 10).uuid, c.uuid);
    QVERIFY(found);
    // Among equal prices below, the first in list order wins.
    list.lines.removeAt(1);
    QCOMPARE(chart.nearestPriceLine(-1, found, 11).uuid, locked.uuid);
    // The search is strict: the line at 12 itself does not count as above 12.
    chart.nearestPriceLine(1, found, 12);
    QVERIFY(!found);
}

// Starts a QCoreApplication without a GUI, so tests added here must not need windows, fonts or
// pixmaps.
QTEST_GUILESS_MAIN(tst_UserLines)
#include "tst_userlines.moc"
