// The chart window's line dialog side on the real controller against the backend and
// stream peers: opening a line, the steps between lines, the drawing order, applying with
// one undo step and the server alert it brings in line, and the copies to the clipboard.
#include "backendalerts.h"
#include "backendchart.h"
#include "chart/data/barbuilders.h"
#include "chart/overlays/linelist.h"
#include "chart/overlays/tnlines.h"
#include "module/chart/chart.h"
#include "market/symbolinfoitem.h"
#include "stream/tradeinfo.h"
#include "testtrading.h"
#include "app/tnqmltype.h"
#include "qmlerrorguard.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

namespace {

// The tests' present moment. liveChart puts it into hub->clock, so a day stamped on apply is
// exactly 16 December 2026, while addLines dates its lines three days earlier, 13 December. A
// stamp that was not made therefore shows up in a cdate check.
const QDateTime kNow(QDate(2026, 12, 16), QTime(17, 0), Qt::UTC);
constexpr int kEs = 100;

// One line in short form, written as a brace list whose left-out fields take these defaults: {"A",
// 5012.25} is a price line on time frame 60 that is no alert. With time set, addLines does not
// store the price, so the 0 in {"T", 0, 60, 0, true} just fills the place.
struct LineSpec
{
    QString name;
    double price = 0;
    int tf = 60;
    int visType = 0;
    bool time = false;
    bool alert = false;
};

} // namespace

// The tests share no lines: init gives a fresh store, backend, stream and hub before a test, and
// cleanup stops them after it. Typically a test opens a window with liveChart, fills its list with
// addLines, calls the controller's own methods and then reads lineSetup, the list or what the peer
// recorded.
class tst_ChartLines : public QObject, public TestTrading
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void openOnAPriceLine();
    void openOnATimeLine();
    void nextLineAtTheSamePrice_data();
    void nextLineAtTheSamePrice();
    void hiddenLinesAreSkipped_data();
    void hiddenLinesAreSkipped();
    void nearestPriceLine_data();
    void nearestPriceLine();
    void drawingOrder_data();
    void drawingOrder();
    void applyWithOneUndoStep_data();
    void applyWithOneUndoStep();
    void serverAlertFollowsTheType();
    void serverAlertLimit();
    void copies();
    void priceString_data();
    void priceString();

private:
    // Gives null when the logon, the window or the symbol does not come. QVERIFY returns without a
    // value and so cannot be used in a function with a result; callers check the pointer
    // themselves.
    Chart *liveChart(bool applied = true);
    // Lines in list order, by name.
    void addLines(Chart *win, const QList<LineSpec> &specs);
    // Searches the hash by value, so the names used in one test must differ. A name that was not
    // added gives a null uuid.
    QUuid uuid(const QString &name) const { return names.key(name); }
    QString nameOf(const LineItem &line) const { return names.value(line.uuid); }
    QList<QString> order(Chart *win) const;
    // Skips invisible windows, because a closed dialog can still be a child of the chart window.
    // Null therefore means that no dialog of that name is on screen, which is what the test waits
    // for after Apply.
    QQuickWindow *dialog(Chart *win, const char *name) const
    {
        const auto all = win->qmlWin->findChildren<QQuickWindow *>(QLatin1String(name));
        for (QQuickWindow *w : all) {
            if (w->isVisible())
                return w;
        }
        return nullptr;
    }
    BackendAlerts *alerts() const { return backendAlerts(*peer); }
    // Everything the hub sent so far has reached the peer.
    bool flush();

    QHash<QUuid, QString> names;
};

void tst_ChartLines::initTestCase()
{
    QmlErrorGuard::install();
    QVERIFY(initApp("tst_chartlines"));
}

void tst_ChartLines::init()
{
    resetStore();
    clearAppData();
    names.clear();
    QVERIFY(startBackend());
    // The peer gets its chart, today and alert handlers before the hub starts, so they are in
    // place when liveChart logs on.
    installChart(*peer);
    installToday(*peer);
    installAlerts(*peer);
    alerts()->sendAfterLogon = false;
    QVERIFY(startStream());
    QVERIFY(startHub(false));
    registerWin<Chart>(QStringLiteral("TestChart"));
}

void tst_ChartLines::cleanup()
{
    stopAll();
}

Chart *tst_ChartLines::liveChart(bool applied)
{
    // The logon is done here and not in init. It is skipped when the hub is already logged on, so
    // a second window in one test would not log on again.
    if (!hub->isAuth) {
        connectToLoopbackPeer(*hub);
        if (!QTest::qWaitFor([this] { return hub->logonProcState.wasCompleted; }, 10000))
            return nullptr;
    }
    TnBaseWin *page = nullptr;
    hub->runComponent(QStringLiteral("TestChart"), &page, false);
    auto *win = qobject_cast<Chart *>(page);
    // The QML window may arrive after runComponent has returned, so the wait is on qmlWin and not
    // just on the page pointer.
    if (!win || !QTest::qWaitFor([win] { return win->qmlWin != nullptr; }, 5000))
        return nullptr;
    hub->clock = [] { return kNow; };
    SymbolInfoItem *item = details(kEs);
    if (!item)
        return nullptr;
    // Fills in by hand what a symbol choice and a chart load would leave in the document. Two
    // values steer the expected results: priceStep 0.25 rounds 5012.3 to 5,012.25, and timeFrame
    // 60 decides which lines with visType 0 are visible.
    win->symbol = item;
    win->doc.idBaseSymbol = win->doc.idSymbol = kEs;
    win->doc.instrument = item;
    win->doc.tickSize = 1;
    win->doc.priceStep = 0.25;
    win->doc.chartType = TnQmlType::TimeFrame;
    win->doc.timeFrame = 60;
    win->applied = applied;
    win->doc.loading = 0;
    win->todayPending = false;
    // A list that already exists is kept, since the tests hold pointers to it and connect spies to
    // it.
    if (!win->doc.lineList)
        win->initLineList(win->doc.lineList, kEs);
    return win;
}

// Appends straight to the list's container, which emits no onChanged. Spies and the store's
// changed flag thus see just what the tested call does. The order of the specs is the list order,
// on which the steps between lines and the drawing order depend.
void tst_ChartLines::addLines(Chart *win, const QList<LineSpec> &specs)
{
    for (const LineSpec &s : specs) {
        LineItem line;
        line.uuid = QUuid::createUuid();
        line.cdate = kNow.date().addDays(-3);
        line.lineType = s.alert ? TnQmlType::LtAlert : TnQmlType::LtLine;
        line.alertSide = s.alert ? 1 : 0;
        line.chartType = TnQmlType::TimeFrame;
        line.tf = s.tf;
        line.visType = s.visType;
        if (s.time) {
            line.linePos = LineTypes::LpTime;
            line.moment = QDateTime(kNow.date(), QTime(10, 30), Qt::UTC);
        } else {
            line.linePos = LineTypes::LpPrice;
            line.price = s.price;
        }
        line.text = s.name;
        names.insert(line.uuid, s.name);
        win->doc.lineList->lines.append(line);
    }
}

QList<QString> tst_ChartLines::order(Chart *win) const
{
    QList<QString> out;
    for (const LineItem &l : std::as_const(win->doc.lineList->lines))
        out << names.value(l.uuid);
    return out;
}

// Sends a message of a type the peer counts and waits until that count grows. Messages on one
// connection arrive in order, so whatever the hub sent earlier is there too. Checks that nothing
// was sent need this, or they would pass simply by looking too early.
bool tst_ChartLines::flush()
{
    const int before = peer->countOfType(TnMessage::ocaUserAlertReq);
    TnMessage sentinel;
    sentinel.setType(TnMessage::ocaUserAlertReq);
    hub->sendMessage(sentinel);
    return QTest::qWaitFor([this, before] {
        return peer->countOfType(TnMessage::ocaUserAlertReq) > before;
    }, 5000);
}

// ---- Opening ----

void tst_ChartLines::openOnAPriceLine()
{
    Chart *win = liveChart();
    QVERIFY(win);
    // With a step of 0.25, 5012.3 is 20049.2 steps and rounds to 20049, which is 5012.25. A and B
    // therefore count as one price and haveNext is true for A, while C at 5020 stands alone.
    addLines(win, {{"A", 5012.25}, {"B", 5012.3}, {"C", 5020}});
    win->slot_SetupLine(uuid("A"));
    QCOMPARE(nameOf(win->lineSetup.line()), QStringLiteral("A"));
    QVERIFY(win->lineSetup.haveNext());
    QCOMPARE(win->lineSetup.line().labelText, QStringLiteral("5,012.25"));
    QTRY_VERIFY(dialog(win, "UserLineDialog"));
    QQuickWindow *dlg = dialog(win, "UserLineDialog");
    QCOMPARE(dlg->findChild<QObject *>(QStringLiteral("caption"))->property("text").toString(),
             QStringLiteral("Line 5,012.25"));
    QVERIFY(dlg->findChild<QQuickItem *>(QStringLiteral("btnNextLine"))->isVisible());
    // The dialog's Apply: the note reaches the shared list, the price stays as stored.
    QSignalSpy changed(win->doc.lineList, &LineList::onChanged);
    dlg->findChild<QObject *>(QStringLiteral("txtNote"))->setProperty("text", QStringLiteral("Top"));
    // Calls the dialog's QML function by name. The checks that follow do not wait, so the whole
    // way from the dialog to the shared list has to be done when the call returns.
    QMetaObject::invokeMethod(dlg, "applyClick");
    QCOMPARE(changed.count(), 1);
    QCOMPARE(win->doc.lineList->lines.first().text, QStringLiteral("Top"));
    QCOMPARE(win->doc.lineList->lines.first().price, 5012.25);
    QCOMPARE(win->doc.lineList->lines.first().cdate, kNow.date());
    QTRY_VERIFY(!dialog(win, "UserLineDialog"));

    // Alone at its price; a uuid no longer in the list opens nothing.
    win->slot_SetupLine(uuid("C"));
    QVERIFY(!win->lineSetup.haveNext());
    // Taken as a copy, so that it still holds C if the next call were to replace the line in
    // lineSetup.
    const LineItem before = win->lineSetup.line();
    win->slot_SetupLine(QUuid::createUuid());
    QCOMPARE(win->lineSetup.line().uuid, before.uuid);
}

void tst_ChartLines::openOnATimeLine()
{
    Chart *win = liveChart();
    QVERIFY(win);
    // T lies between two lines that share a price. It has neighbours in the list on both sides,
    // yet a time line takes no part in steps along a price, so both directions must fail and leave
    // T in place.
    addLines(win, {{"A", 5012.25}, {"T", 0, 60, 0, true}, {"B", 5012.25}});
    win->slot_SetupLine(uuid("T"));
    QCOMPARE(nameOf(win->lineSetup.line()), QStringLiteral("T"));
    QVERIFY(!win->lineSetup.haveNext());
    QCOMPARE(win->lineSetup.line().labelText, QStringLiteral("10:30"));
    QVERIFY(!win->goNextUserLine(1));
    QVERIFY(!win->goNextUserLine(-1));
    QCOMPARE(nameOf(win->lineSetup.line()), QStringLiteral("T"));
}

// ---- Steps ----

void tst_ChartLines::nextLineAtTheSamePrice_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<int>("side");
    QTest::addColumn<QString>("reached"); // empty: no step

    // The list order is A, B, D, T, C. Going forward from B passes D, which has another price, and
    // T, which has none, and reaches C; going backward from C passes the same two and reaches B.
    QTest::newRow("B forward") << "B" << 1 << "C";
    QTest::newRow("B backward") << "B" << -1 << "A";
    QTest::newRow("C forward: last") << "C" << 1 << "";
    QTest::newRow("A backward: first") << "A" << -1 << "";
    QTest::newRow("C backward over the time line") << "C" << -1 << "B";
    // A side other than 1 or -1 is no direction: the call returns false and the line stays.
    QTest::newRow("other direction") << "B" << 2 << "";
}

void tst_ChartLines::nextLineAtTheSamePrice()
{
    QFETCH(QString, from);
    QFETCH(int, side);
    QFETCH(QString, reached);
    Chart *win = liveChart();
    QVERIFY(win);
    // A, B and C round to one price; T is a time line between them, D another price.
    addLines(win, {{"A", 5012.25}, {"B", 5012.3}, {"D", 5013}, {"T", 0, 60, 0, true},
                   {"C", 5012.2}});
    win->slot_SetupLine(uuid(from));
    // haveNext tells whether another line shares the price, not whether one follows in this
    // direction. It is true even for C, the last one, and so has to be the same before and after a
    // step.
    const bool haveNext = win->lineSetup.haveNext();
    QCOMPARE(win->goNextUserLine(side), !reached.isEmpty());
    QCOMPARE(nameOf(win->lineSetup.line()), reached.isEmpty() ? from : reached);
    QCOMPARE(win->lineSetup.haveNext(), haveNext);
    // The label must be renewed with the line. C is stored as 5012.2, or 20048.8 steps, and its
    // label shows the rounded price while the stored price stays as it is.
    if (!reached.isEmpty())
        QCOMPARE(win->lineSetup.line().labelText,
                 TnData::priceToStr(win->symbol, win->lineSetup.line().price, 0));
}

void tst_ChartLines::hiddenLinesAreSkipped_data()
{
    QTest::addColumn<int>("tf");
    QTest::addColumn<int>("visType");
    QTest::addColumn<bool>("hideAll");
    QTest::addColumn<bool>("reached");

    // With visType 0 a line shows on its own time frame, so 300 is hidden on this chart of 60;
    // with visType 2 it shows here as well. hideAllLines overrules both, even for a line of the
    // chart's own time frame.
    QTest::newRow("another time frame, current only") << 300 << 0 << false << false;
    QTest::newRow("another time frame, all time frames") << 300 << 2 << false << true;
    QTest::newRow("this time frame") << 60 << 0 << false << true;
    QTest::newRow("all lines hidden") << 60 << 0 << true << false;
}

void tst_ChartLines::hiddenLinesAreSkipped()
{
    QFETCH(int, tf);
    QFETCH(int, visType);
    QFETCH(bool, hideAll);
    QFETCH(bool, reached);
    Chart *win = liveChart();
    QVERIFY(win);
    // X shares A's price and is the target for goNextUserLine; Y lies higher and is the target for
    // goNearPriceLine. Both get the same visibility, so one expected value serves both calls.
    addLines(win, {{"A", 5012.25}, {"X", 5012.25, tf, visType}, {"Y", 5014, tf, visType}});
    win->lineSetup.setLine(win->doc.lineList->lines.first());
    win->doc.hideAllLines = hideAll;
    QCOMPARE(win->goNextUserLine(1), reached);
    // The first call may have moved the setup to X, so the second starts from A again.
    win->lineSetup.setLine(win->doc.lineList->lines.first());
    QCOMPARE(win->goNearPriceLine(1), reached);
    QCOMPARE(nameOf(win->lineSetup.line()), reached ? QStringLiteral("Y") : QStringLiteral("A"));
}

void tst_ChartLines::nearestPriceLine_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<int>("side");
    QTest::addColumn<QString>("reached");
    QTest::addColumn<bool>("haveNext");

    // Two lines lie at 100.5. A step from above or from below lands on P100.5a, the first of them
    // in the list, and haveNext then tells that P100.5b is there too.
    QTest::newRow("up from 100.0") << "P100" << 1 << "P100.5a" << true;
    QTest::newRow("down from 101.0") << "P101" << -1 << "P100.5a" << true;
    QTest::newRow("down from 100.5") << "P100.5b" << -1 << "P100" << false;
    QTest::newRow("up from the highest") << "P101" << 1 << "" << false;
    QTest::newRow("down from the lowest") << "P100" << -1 << "" << false;
}

void tst_ChartLines::nearestPriceLine()
{
    QFETCH(QString, from);
    QFETCH(int, side);
    QFETCH(QString, reached);
    QFETCH(bool, haveNext);
    Chart *win = liveChart();
    QVERIFY(win);
    // The prices are not in list order, so the nearest line has to be found by comparing prices
    // and not by taking a list neighbour. T has no price and must not be taken for something below
    // P100.
    addLines(win, {{"P101", 101}, {"P100.5a", 100.5}, {"P100", 100}, {"P100.5b", 100.5},
                   {"T", 0, 60, 0, true}});
    win->slot_SetupLine(uuid(from));
    const bool before = win->lineSetup.haveNext();
    QCOMPARE(win->goNearPriceLine(side), !reached.isEmpty());
    QCOMPARE(nameOf(win->lineSetup.line()), reached.isEmpty() ? from : reached);
    // haveNext is worked out anew for the price reached: P100.5b starts with true and ends on P100
    // with false. A step that fails leaves it as it was.
    QCOMPARE(win->lineSetup.haveNext(), reached.isEmpty() ? before : haveNext);
}

void tst_ChartLines::drawingOrder_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("side");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<int>("emitted");

    const QStringList start{"A", "B", "C", "D"};
    // The start of the list is the back and its end the front. A line already at the wanted end,
    // or a side of 0, changes nothing and must emit nothing. C sent to the back gives C, A, B, D:
    // the others keep their order.
    QTest::newRow("first to back") << "A" << -1 << start << 0;
    QTest::newRow("last to front") << "D" << 1 << start << 0;
    QTest::newRow("to back") << "C" << -1 << QStringList{"C", "A", "B", "D"} << 1;
    QTest::newRow("to front") << "B" << 1 << QStringList{"A", "C", "D", "B"} << 1;
    QTest::newRow("other side") << "B" << 0 << start << 0;
}

void tst_ChartLines::drawingOrder()
{
    QFETCH(QString, line);
    QFETCH(int, side);
    QFETCH(QStringList, expected);
    QFETCH(int, emitted);
    Chart *win = liveChart();
    QVERIFY(win);
    addLines(win, {{"A", 100}, {"B", 101}, {"C", 102}, {"D", 103}});
    win->lineSetup.setLine(win->doc.lineList->lines.at(win->doc.lineList->indexOf(uuid(line))));
    QSignalSpy changed(win->doc.lineList, &LineList::onChanged);
    win->deepUserLine(side);
    QCOMPARE(order(win), expected);
    QCOMPARE(changed.count(), emitted);
    if (emitted) {
        // The move is reported as one change of the moved line, not as a removal and an insertion.
        QCOMPARE(nameOf(changed.first().at(0).value<LineItem>()), line);
        QCOMPARE(changed.first().at(1).toInt(), int(UkChanged));
    }
}

// ---- Apply ----

void tst_ChartLines::applyWithOneUndoStep_data()
{
    QTest::addColumn<bool>("applied");
    QTest::addColumn<bool>("deleted");

    QTest::newRow("applied window") << true << false;
    QTest::newRow("unapplied window") << false << false;
    QTest::newRow("applied, line deleted meanwhile") << true << true;
    QTest::newRow("unapplied, line deleted meanwhile") << false << true;
}

void tst_ChartLines::applyWithOneUndoStep()
{
    QFETCH(bool, applied);
    QFETCH(bool, deleted);
    Chart *win = liveChart(applied);
    QVERIFY(win);
    // A bar, so that the plot takes the undo.
    addTickToChart(&win->doc, [] {
        TradeInfo t;
        t.id = kEs;
        t.price = 5012;
        t.volume = 3;
        t.time = kNow.addSecs(-30);
        t.tickSide = t.aggressorSide = 1;
        return t;
    }(), win->doc.instrument, win->doc.chartType, win->doc.barSizeValue(), win->doc.priceStep);
    addLines(win, {{"A", 5012.25}, {"B", 5013}});
    LineList *list = win->doc.lineList;
    // A copy made before the edit, since undo is later compared with these values.
    const LineItem stored = list->lines.at(1);
    win->slot_SetupLine(uuid("B"));
    LineItem edited = win->lineSetup.line();
    edited.text = QStringLiteral("edited");
    edited.price = 5014;
    // Stands in for the dialog: lineSetup holds a copy, and the shared list is not touched until
    // onSetupLine.
    win->lineSetup.setLine(edited);
    if (deleted)
        list->lines.removeAt(1);
    QSignalSpy changed(list, &LineList::onChanged);
    // Cleared first, so that a true value below can come just from the apply.
    hub->lines->changed = false;
    win->onSetupLine();
    // The line went away while its dialog was open. Applying must neither bring it back nor write
    // over A, which is now the sole line, and the store has nothing new to save.
    if (deleted) {
        QCOMPARE(changed.count(), 0);
        QCOMPARE(list->lines.size(), 1);
        QVERIFY(!hub->lines->changed);
        return;
    }
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.first().at(1).toInt(), int(UkChanged));
    QCOMPARE(list->lines.at(1).text, QStringLiteral("edited"));
    QCOMPARE(list->lines.at(1).price, 5014.0);
    // Stamped with the server's day: the store saves it on its next pass.
    QCOMPARE(list->lines.at(1).cdate, kNow.date());
    QVERIFY(hub->lines->changed);
    QVERIFY(QJsonDocument::fromJson(hub->lines->toJson()).toJson().contains("edited"));

    QVERIFY(win->hasPlot());
    // True undoes and false redoes. A single undo must bring back both text and price, and each of
    // the two calls emits one change, which takes the count from 1 to 2 and then to 3.
    win->userLineUndo(true);
    QCOMPARE(list->lines.at(1).text, stored.text);
    QCOMPARE(list->lines.at(1).price, stored.price);
    QCOMPARE(changed.count(), 2);
    win->userLineUndo(false);
    QCOMPARE(list->lines.at(1).text, QStringLiteral("edited"));
    QCOMPARE(changed.count(), 3);
}

// Follows one alert line through switching the server alert on, applying it unchanged and
// switching it off. The peer's added and updated lists show what was sent at each stage.
void tst_ChartLines::serverAlertFollowsTheType()
{
    Chart *win = liveChart();
    QVERIFY(win);
    addLines(win, {{"L", 5012.25, 60, 0, false, true}});
    LineList *list = win->doc.lineList;
    win->slot_SetupLine(uuid("L"));
    LineItem line = win->lineSetup.line();
    line.isServerAlert = true;
    win->lineSetup.setLine(line);
    win->onSetupLine();
    QVERIFY(list->lines.first().idAlert > 0);
    QCOMPARE(list->lines.first().sid, kEs);
    QVERIFY(flush());
    QCOMPARE(alerts()->added.size(), 1);
    const QJsonObject sent = QJsonDocument::fromJson(alerts()->added.first().toUtf8()).object();
    // The id travels as a JSON string: toString on a JSON number would give an empty text and the
    // comparison would fail.
    QCOMPARE(sent.value(QStringLiteral("aid")).toString(),
             QString::number(list->lines.first().idAlert));
    QCOMPARE(alerts()->updated.size(), 0);

    // Applied again as a server alert: nothing new.
    win->slot_SetupLine(uuid("L"));
    win->onSetupLine();
    QVERIFY(flush());
    QCOMPARE(alerts()->added.size(), 1);

    win->slot_SetupLine(uuid("L"));
    line = win->lineSetup.line();
    line.isServerAlert = false;
    win->lineSetup.setLine(line);
    win->onSetupLine();
    // Switching off clears the line's id and goes out as an update of the existing alert, with "s"
    // at 0, and not as a second add.
    QCOMPARE(list->lines.first().idAlert, 0);
    QVERIFY(flush());
    QCOMPARE(alerts()->added.size(), 1);
    QCOMPARE(alerts()->updated.size(), 1);
    QCOMPARE(QJsonDocument::fromJson(alerts()->updated.first().toUtf8())
                     .object().value(QStringLiteral("s")).toInt(),
             0);
}

void tst_ChartLines::serverAlertLimit()
{
    Chart *win = liveChart();
    QVERIFY(win);
    // Counts on from the rows already in the model, so it ends exactly at the limit whatever the
    // logon brought in. The line applied below would be one alert too many.
    for (int i = hub->priceAlertModel.rowCount(); i < TnData::kServerAlertLimit; ++i) {
        PriceAlertItem item;
        item.sid = kEs;
        item.aid = 9000 + i;
        hub->priceAlertModel.addRow(item);
    }
    addLines(win, {{"L", 5012.25, 60, 0, false, true}});
    win->slot_SetupLine(uuid("L"));
    LineItem line = win->lineSetup.line();
    line.isServerAlert = true;
    win->lineSetup.setLine(line);
    win->onSetupLine();
    const LineItem &stored = win->doc.lineList->lines.first();
    // The rest of the apply still goes through, but the stored line has its server flag taken back
    // and gets no id. Otherwise it would claim an alert the server does not hold.
    QVERIFY(!stored.isServerAlert);
    QCOMPARE(stored.idAlert, 0);
    QTRY_VERIFY(dialog(win, "InfoDialog"));
    QQuickWindow *info = dialog(win, "InfoDialog");
    QCOMPARE(info->property("msgText").toString(), QStringLiteral("The limit is 100 server alerts"));
    QCOMPARE(info->property("captionText").toString(), QStringLiteral("WARNING"));
    QVERIFY(flush());
    QCOMPARE(alerts()->added.size(), 0);
}

// ---- Copies ----

void tst_ChartLines::copies()
{
    Chart *win = liveChart();
    QVERIFY(win);
    addLines(win, {{"A", 5012.25}});
    win->slot_SetupLine(uuid("A"));
    win->copyLine();
    QCOMPARE(hub->lineClipboard.size(), 1);
    QCOMPARE(hub->lineClipboard.first().uuid, uuid("A"));
    QCOMPARE(hub->lineClipboardSymbolId, kEs);

    // An alert without a price leaves the clipboard as it is.
    win->alertPrice = std::nan("");
    win->alertText = QStringLiteral("New POC");
    win->copyPocLine();
    QCOMPARE(hub->lineClipboard.size(), 1);
    QCOMPARE(hub->lineClipboard.first().uuid, uuid("A"));

    win->alertPrice = 5020.5;
    win->copyPocLine();
    QCOMPARE(hub->lineClipboard.size(), 1);
    const LineItem &pasted = hub->lineClipboard.first();
    // The copy made from an alert has no uuid, as it comes from no line in a list; the copy of A
    // above kept its own.
    QVERIFY(pasted.uuid.isNull());
    QCOMPARE(pasted.price, 5020.5);
    QCOMPARE(pasted.text, QStringLiteral("New POC"));

    // An unapplied window copies nothing.
    win->applied = false;
    win->copyLine();
    // Tells the two copies apart by price: had copyLine run, A's 5012.25 would be here.
    QCOMPARE(hub->lineClipboard.first().price, 5020.5);
}

void tst_ChartLines::priceString_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");

    // Rounding goes to the nearest step of 0.25. 5012.3 is 20049.2 steps and falls to 20049, or
    // 5012.25; 5012.4 is 20049.6 steps and rises to 20050, or 5012.5, shown without a trailing
    // zero.
    QTest::newRow("on the step") << 5012.25 << "5,012.25";
    QTest::newRow("between steps") << 5012.3 << "5,012.25";
    QTest::newRow("rounds up") << 5012.4 << "5,012.5";
}

void tst_ChartLines::priceString()
{
    QFETCH(double, value);
    QFETCH(QString, text);
    Chart *win = liveChart();
    QVERIFY(win);
    QCOMPARE(win->getPriceString(value), text);
}

// The class is declared in this source file, so the generated moc code has to be included below it
// for the slots to be found and linked.
QTEST_MAIN(tst_ChartLines)

#include "tst_chartlines.moc"
