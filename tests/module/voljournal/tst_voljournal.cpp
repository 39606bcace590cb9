// The Volume Journal window as the program opens it, the real hub logged on to the loopback
// peer, whose journal comes from its market model or from a scripted reply. Refreshes run
// on the hub's pinned clock.
#include "module/voljournal/voljournal.h"
#include "module/voljournal/voljournalmodeltypes.h"
#include "backendchartdata.h"
#include "hub/tndata.h"
#include "limits/limitlist.h"
#include "limits/tnlimit.h"
#include "market/symbolinfoitem.h"
#include "streampeer.h"
#include "testtrading.h"
#include "qmlerrorguard.h"

#include <QAbstractItemModelTester>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimeZone>
#include <QSignalSpy>
#include <QTest>

#include <cmath>
#include <memory>

using Cols = VolJournalModelTypes;

namespace {

constexpr int kEs = 100; // ES, a future, tick 0.25
// A Wednesday long past: its period never is the current one.
const QDate kWednesday(2026, 11, 18);

// Reads through data() with DisplayRole, so comparisons are made on the text the model offers for
// display and not on the fields of VolJournalRow.
QString cell(const VolJournalModel &m, int row, int col)
{
    return m.data(m.index(row, col), Qt::DisplayRole).toString();
}

// Builds one journal element in the peer's wire form: m is whole seconds since the epoch, and the
// numbers other than ms travel as strings. Passing nullptr for ndt or nda leaves the key out,
// which is not the same as "0": a missing delta gives an empty cell, while "0" is a real value.
QJsonObject entry(qint64 m, const char *p, const char *v, const char *nv = "500",
                  const char *ndt = "10", const char *nda = "-20")
{
    QJsonObject o{{QStringLiteral("m"), QString::number(m)},
                  {QStringLiteral("ms"), 0},
                  {QStringLiteral("p"), QLatin1String(p)},
                  {QStringLiteral("v"), QLatin1String(v)},
                  {QStringLiteral("nv"), QLatin1String(nv)}};
    if (ndt)
        o.insert(QStringLiteral("ndt"), QLatin1String(ndt));
    if (nda)
        o.insert(QStringLiteral("nda"), QLatin1String(nda));
    return o;
}

// An empty list becomes "[]", a valid journal without rows. That differs from the broken text in
// badElements(), which is no array at all.
QString text(const QList<QJsonObject> &items)
{
    QJsonArray arr;
    for (const QJsonObject &o : items)
        arr.append(o);
    return QString::fromUtf8(QJsonDocument(arr).toJson(QJsonDocument::Compact));
}

} // namespace

class tst_VolJournal : public QObject, public TestTrading
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    // A slot ending in _data is not a test of its own. Qt Test calls it to fill the rows for the
    // function of the same name and runs init() and cleanup() around every row, so each row starts
    // with a freshly opened window.
    void requestPeriod_data();
    void requestPeriod();
    void rowsOfTheModel();
    void refreshWaits_data();
    void refreshWaits();
    void emptyLoadAsksWithoutBegin();
    void newPeriodReapplies_data();
    void newPeriodReapplies();
    void contractRollSwitches();
    void placement_data();
    void placement();
    void failedReply_data();
    void failedReply();
    void badElements();
    void alertsOnlyForRefreshRows();
    void copyLineAndCsv();
    void titleAndLayout();
    void viewRules();
    void deltaColours();

private:
    // The text of a drawn cell; null while the table has not laid it out.
    QQuickItem *cellText(int row, int col) const;
    VolJournal *open();
    bool choose(int id);
    void chooseTf(const QString &tf);
    bool apply();
    // All three conditions are needed: a load was accepted, no request is pending and the window
    // is no longer busy. It does not tell which load ended, so a test that expects another one
    // must also compare journalRequests() with the count taken before.
    bool loaded() const { return win->applied && win->dataReqId == 0 && !win->busy; }
    // A scripted journal, today's Day period loaded on the pinned clock.
    bool loadToday(const QList<QJsonObject> &items, const QString &tf = QStringLiteral("S"));
    // Counts full loads and refreshes alike, since both use the same message. Most callers compare
    // with a count taken earlier; emptyLoadAsksWithoutBegin() expects the absolute number 2.
    int journalRequests() const
    {
        return int(backendChartData(*peer)->requests.value(TnMessage::ocaVolJournalReq).size());
    }
    // last() needs a list that is not empty, so call this only after a journal request has reached
    // the peer.
    QJsonObject lastRequest() const
    {
        return backendChartData(*peer)->requests.value(TnMessage::ocaVolJournalReq).last();
    }
    // A refresh: the clock moves on, the hub's tick comes, the reply is taken.
    bool tick(int seconds);
    QQuickWindow *lastDialog() const;

    // Points at the page the hub opened. The test does not delete it; cleanup() merely drops the
    // pointer before stopAll().
    VolJournal *win = nullptr;
    // Listens to the model's signals during the whole test and reports a broken row insert, reset
    // or index as a Qt Test failure, also in tests that never look at those signals.
    std::unique_ptr<QAbstractItemModelTester> tester;
    QTemporaryDir dir;
    QDateTime now;
};

void tst_VolJournal::initTestCase()
{
    QmlErrorGuard::install();
    QVERIFY(initApp("tst_voljournal"));
    QVERIFY(dir.isValid());
}

// The order matters: peer and stream must be up before the hub starts and logs on, and the clock
// is pinned before the window opens. From then on the time between refreshes passes only when a
// test moves now.
void tst_VolJournal::init()
{
    resetStore();
    clearAppData();
    QVERIFY(startBackend());
    installChartData(*peer);
    QVERIFY(startStream());
    stream->stopFeed();
    QVERIFY(startHub(true));
    QVERIFY(logOn());
    QTRY_VERIFY_WITH_TIMEOUT(hub->mainMarketWatch && qobject_cast<TnBaseWin *>(hub->mainMarketWatch)->qmlWin, 10000);
    // Midday of a Wednesday, whatever the wall time.
    now = QDateTime(QDate(2026, 12, 16), QTime(12, 0), QTimeZone::utc());
    // The lambda reads the member at each call, so assigning to now is enough to move the hub's
    // time. It captures this, which is why cleanup() takes it off again.
    hub->clock = [this] { return now; };
    hub->serverTimeOffsetMs = 0;
    win = open();
    QVERIFY(win);
    tester = std::make_unique<QAbstractItemModelTester>(
            &win->model, QAbstractItemModelTester::FailureReportingMode::QtTest);
}

// The tester goes first because it watches win->model, which lives inside the window. The clock is
// removed while the hub is still there to be reached, and stopAll() comes last.
void tst_VolJournal::cleanup()
{
    tester.reset();
    win = nullptr;
    if (hub)
        hub->clock = nullptr;
    stopAll();
}

// Returns null when the hub hands back no page, when the page is of another type, or when its QML
// window is not ready within 5 seconds. The QVERIFY in init() therefore covers all three cases.
VolJournal *tst_VolJournal::open()
{
    TnBaseWin *page = nullptr;
    hub->runComponent(QStringLiteral("VolJournal"), &page, false);
    auto *vj = qobject_cast<VolJournal *>(page);
    if (vj && !QTest::qWaitFor([vj] { return vj->qmlWin != nullptr && !vj->busy; }, 5000))
        return nullptr;
    return vj;
}

// Success needs more than the symbol being set: rec.idSymbol must be filled too, so that the
// window's record already names a contract when a test goes on to apply.
bool tst_VolJournal::choose(int id)
{
    SymbolInfoItem *sym = details(id);
    if (!sym)
        return false;
    win->selectSymbol(sym, 0);
    return win->symbol == sym && win->rec.idSymbol != 0;
}

void tst_VolJournal::chooseTf(const QString &tf)
{
    // As the user picks it: the selector reports the code.
    win->setCtrlValStr(QStringLiteral("cbTF"), tf);
}

// Waits for a load that succeeds. A failed reply leaves applied false and would use up the whole
// 20 seconds, so failedReply() calls onApplyClick() itself.
bool tst_VolJournal::apply()
{
    win->onApplyClick();
    return QTest::qWaitFor([this] { return loaded(); }, 20000);
}

// The reply must be scripted before apply(), as the request goes out from there. The date is set
// from the window's own symbolDate() after the two symbol flags are cleared. The result is also
// false when the load went well but the window does not refresh, so callers may count on a running
// refresh.
bool tst_VolJournal::loadToday(const QList<QJsonObject> &items, const QString &tf)
{
    if (!choose(kEs))
        return false;
    win->symbol->endOfDay = false;
    win->symbol->delayed = false;
    backendChartData(*peer)->scripted.insert(TnMessage::ocaVolJournalReq, text(items));
    chooseTf(tf);
    win->setCtrlDate(QStringLiteral("deDate"), win->symbolDate());
    return apply() && win->refreshing;
}

// The hub's signal starts a refresh within the emit, so dataReqId tells right afterwards whether
// one was sent. With none pending, the request count must be unchanged; otherwise the reply is
// awaited. True therefore does not mean that a refresh took place, and callers check the count
// where that matters.
bool tst_VolJournal::tick(int seconds)
{
    now = now.addSecs(seconds);
    const int before = journalRequests();
    emit hub->signal_5secTimer();
    if (win->dataReqId == 0)
        return journalRequests() == before;
    return QTest::qWaitFor([this] { return win->dataReqId == 0; }, 10000);
}

// Dialogs are found by object name below the window. Null means that none was opened, which
// failedReply() uses to show that a failing refresh stays quiet.
QQuickWindow *tst_VolJournal::lastDialog() const
{
    const auto dialogs = win->qmlWin->findChildren<QQuickWindow *>(QStringLiteral("InfoDialog"));
    return dialogs.isEmpty() ? nullptr : dialogs.last();
}

// ---- Requests ----

void tst_VolJournal::requestPeriod_data()
{
    QTest::addColumn<QString>("tf");
    QTest::addColumn<QDate>("expected");
    QTest::newRow("Day keeps the date") << "S" << kWednesday;
    QTest::newRow("Week: the Sunday before") << "W" << QDate(2026, 11, 15);
    QTest::newRow("Month: the 1st") << "M" << QDate(2026, 11, 1);
    QTest::newRow("Contract: no date") << "C" << QDate();
}

void tst_VolJournal::requestPeriod()
{
    QFETCH(QString, tf);
    QFETCH(QDate, expected);
    QVERIFY(choose(kEs));
    chooseTf(tf);
    QCOMPARE(win->rec.tf, tf);
    win->setCtrlDate(QStringLiteral("deDate"), kWednesday);
    QVERIFY(apply());
    const QJsonObject asked = lastRequest();
    QCOMPARE(asked.value("base_id").toInt(), kEs);
    QCOMPARE(asked.value("sid").toInt(), win->symbol->currInstr);
    QCOMPARE(asked.value("eid").toInt(), win->symbol->idExch);
    QCOMPARE(asked.value("tf").toString(), tf);
    // beginDate belongs to refreshes that continue from a loaded row. A full load names its period
    // by date, or by the contract alone.
    QVERIFY(!asked.contains("beginDate"));
    QObject *deDate = win->findCtrl(QStringLiteral("deDate"));
    if (expected.isValid()) {
        QCOMPARE(asked.value("date").toString(), expected.toString("dd/MM/yyyy"));
        // The selector is moved to the start of the period as well: with "W" the user's 18
        // November reads 15 November after Apply.
        QCOMPARE(win->getCtrlDate(QStringLiteral("deDate"), false), expected);
        QVERIFY(deDate->property("visible").toBool());
    } else {
        QVERIFY(!asked.contains("date"));
        QVERIFY(!deDate->property("visible").toBool());
        // The current contract over its whole life is the current period.
        QVERIFY(win->rec.isToday);
    }
    if (tf != QLatin1String("C"))
        QVERIFY(!win->rec.isToday);
}

// Nothing is scripted here, so the reply comes from the peer's market model. Feeding the recorded
// request to volumeJournal() again yields the expected rows, and the first and last of them are
// compared field by field and as cell text.
void tst_VolJournal::rowsOfTheModel()
{
    QVERIFY(choose(kEs));
    win->setCtrlDate(QStringLiteral("deDate"), kWednesday);
    QVERIFY(apply());
    // The rows are the peer's journal, in its order, newest first.
    QJsonObject asked = lastRequest();
    const QJsonArray journal =
            QJsonDocument::fromJson(backendChartData(*peer)->volumeJournal(asked)).array();
    // Keeps the comparison meaningful: with an empty journal the index of the last row would be
    // -1, and with one entry the first and last row would be the same.
    QVERIFY(journal.size() > 5);
    QCOMPARE(win->model.rowCount(), journal.size());
    for (int r : {0, int(journal.size()) - 1}) {
        const QJsonObject o = journal.at(r).toObject();
        const VolJournalRow &row = win->model.rowList().at(r);
        // The time arrives in two parts, seconds in m as a string and milliseconds in ms as a
        // number. An m of "1000" with ms 250 has to give 1000250.
        QCOMPARE(row.time.toMSecsSinceEpoch(),
                 o.value("m").toString().toLongLong() * 1000 + o.value("ms").toInt());
        QCOMPARE(row.price, o.value("p").toString().toDouble());
        QCOMPARE(cell(win->model, r, Cols::PriceRole), TnData::priceToStr(win->symbol, row.price, 0));
        QCOMPARE(cell(win->model, r, Cols::VolumeRole), o.value("v").toString());
        QCOMPARE(cell(win->model, r, Cols::NowVolumeRole), o.value("nv").toString());
        QCOMPARE(cell(win->model, r, Cols::NowDeltaTickDirectRole), o.value("ndt").toString());
        QCOMPARE(cell(win->model, r, Cols::NowDeltaAggressorRole), o.value("nda").toString());
        QCOMPARE(cell(win->model, r, Cols::DateRole),
                 row.time.toUTC().toString(QLocale::system().dateFormat(QLocale::ShortFormat)
                                           + " hh:mm"));
        QVERIFY(row.volume >= 20);
        QVERIFY(row.nowVolume >= row.volume);
    }
    QVERIFY(win->model.rowList().first().time >= win->model.rowList().last().time);
    QCOMPARE(win->model.rowList().first().time.date(), kWednesday);
    // A past day does not refresh.
    QVERIFY(!win->refreshing);
}

// ---- Refresh ----

void tst_VolJournal::refreshWaits_data()
{
    QTest::addColumn<QString>("tf");
    QTest::addColumn<int>("wait");
    QTest::newRow("Day") << "S" << 55;
    QTest::newRow("Week") << "W" << 115;
    QTest::newRow("Month") << "M" << 115;
    QTest::newRow("Contract") << "C" << 115;
}

// The wait runs from the last load. For Day, one jump of 50 seconds sends nothing, 5 more make 55
// and send one refresh, and the next 5 send nothing because the count began again. Week, Month and
// Contract do the same with 110 and 115.
void tst_VolJournal::refreshWaits()
{
    QFETCH(QString, tf);
    QFETCH(int, wait);
    // Ten minutes before the pinned noon, 11:50:00, so the entries lie inside the current day,
    // week and month.
    const qint64 t0 = now.toSecsSinceEpoch() - 600;
    QVERIFY(loadToday({entry(t0 + 2, "4000.25", "30"), entry(t0 + 1, "4000.5", "25"),
                       entry(t0, "4000.75", "40")},
                      tf));
    QCOMPARE(win->model.rowCount(), 3);
    const int loads = journalRequests();
    // Ticks short of the wait send nothing.
    QVERIFY(tick(wait - 5));
    QCOMPARE(journalRequests(), loads);
    QVERIFY(tick(5));
    QTRY_COMPARE(journalRequests(), loads + 1);
    const QJsonObject asked = lastRequest();
    // A refresh asks from the time of the newest loaded row, not from the time of the last
    // request. Here that is t0 + 2, sent as "16/12/2026 11:50:02" in UTC.
    QCOMPARE(asked.value("beginDate").toString(),
             QDateTime::fromSecsSinceEpoch(t0 + 2, QTimeZone::utc()).toString("dd/MM/yyyy hh:mm:ss"));
    QCOMPARE(asked.value("tf").toString(), tf);
    // The next one waits again.
    QVERIFY(tick(5));
    QCOMPARE(journalRequests(), loads + 1);
}

// Without rows there is no newest time to continue from, so the refresh has to ask for the whole
// day again. The count of 2 is the full load plus this one refresh.
void tst_VolJournal::emptyLoadAsksWithoutBegin()
{
    QVERIFY(loadToday({}));
    QCOMPARE(win->model.rowCount(), 0);
    QVERIFY(tick(55));
    QTRY_COMPARE(journalRequests(), 2);
    QVERIFY(!lastRequest().contains("beginDate"));
    QCOMPARE(lastRequest().value("date").toString(), win->rec.date.toString("dd/MM/yyyy"));
}

void tst_VolJournal::newPeriodReapplies_data()
{
    QTest::addColumn<QString>("tf");
    QTest::addColumn<int>("days");
    QTest::addColumn<QDate>("next");
    // From Wednesday 16 December.
    QTest::newRow("a new day") << "S" << 1 << QDate(2026, 12, 17);
    QTest::newRow("a new week") << "W" << 4 << QDate(2026, 12, 20);
    QTest::newRow("a new month") << "M" << 16 << QDate(2027, 1, 1);
}

// When the clock passes into a new period, the timer signal leads to a full load and not to a
// refresh: the record and the selector take the new start date, and the request has no beginDate.
// For the week row the start moves from Sunday 13 December to Sunday 20 December.
void tst_VolJournal::newPeriodReapplies()
{
    QFETCH(QString, tf);
    QFETCH(int, days);
    QFETCH(QDate, next);
    const qint64 t0 = now.toSecsSinceEpoch() - 600;
    QVERIFY(loadToday({entry(t0, "4000.25", "30")}, tf));
    const QDate first = win->rec.date;
    // Without this check a first load that already stood on the next period would let the date
    // comparisons below pass for nothing.
    QVERIFY(first != next);
    now = now.addDays(days);
    const int before = journalRequests();
    emit hub->signal_5secTimer();
    // loaded() still holds from the first load, so the request count is what proves that a second
    // one was made, and exactly one.
    QTRY_VERIFY_WITH_TIMEOUT(loaded() && journalRequests() == before + 1, 10000);
    QCOMPARE(win->rec.date, next);
    QCOMPARE(win->getCtrlDate(QStringLiteral("deDate"), false), next);
    QCOMPARE(lastRequest().value("date").toString(), next.toString("dd/MM/yyyy"));
    QVERIFY(!lastRequest().contains("beginDate"));
    QVERIFY(win->refreshing);
}

// In Contract mode the window follows the symbol's current contract. After the 115-second wait it
// must ask for the new contract as a full load without beginDate, since the loaded rows belong to
// the old one, and then go on refreshing.
void tst_VolJournal::contractRollSwitches()
{
    const qint64 t0 = now.toSecsSinceEpoch() - 600;
    QVERIFY(loadToday({entry(t0, "4000.25", "30")}, QStringLiteral("C")));
    const int current = win->rec.idSymbol;
    // Takes the last listed contract that is not the current one. Ids are nonzero, so 0 means that
    // the symbol has no second contract and the test cannot run.
    int other = 0;
    for (const ContractItem &c : std::as_const(win->symbol->contracts))
        if (c.id != current)
            other = c.id;
    QVERIFY(other != 0);
    // The backend names another current contract.
    win->symbol->currInstr = other;
    const int before = journalRequests();
    QVERIFY(tick(115));
    QTRY_VERIFY_WITH_TIMEOUT(loaded() && journalRequests() == before + 1, 10000);
    QCOMPARE(win->rec.idSymbol, other);
    QCOMPARE(lastRequest().value("sid").toInt(), other);
    QVERIFY(!lastRequest().contains("beginDate"));
    QVERIFY(win->refreshing);
    win->symbol->currInstr = current;
}

// ---- Placement ----

void tst_VolJournal::placement_data()
{
    QTest::addColumn<bool>("sorted");
    QTest::newRow("unsorted: on top") << false;
    QTest::newRow("sorted: appended and sorted") << true;
}

// The start is 4001 above 4000, with 4000 selected. The refresh brings 4001 again, then 3999 and
// 4002, oldest first. The repeated entry is dropped, which gives 4 rows and not 5. Unsorted, the
// order becomes 4002, 3999, 4001, 4000; sorted by price it becomes 4002, 4001, 4000, 3999.
void tst_VolJournal::placement()
{
    QFETCH(bool, sorted);
    const qint64 t0 = now.toSecsSinceEpoch() - 600;
    QVERIFY(loadToday({entry(t0 + 1, "4001", "30"), entry(t0, "4000", "40")}));
    QObject *tv = win->findCtrl(QStringLiteral("tv"));
    if (sorted)
        win->setSort(Cols::PriceRole);
    QCOMPARE(win->sortDir, sorted ? -1 : 0);
    // The selection is held twice, as currentUserRow in the table and as currentRow in the window.
    // Both are set here because the unsorted case checks that both move.
    tv->setProperty("currentUserRow", 1);
    win->setCurrentRow(1);
    // The refresh repeats the newest entry, then brings r1 and r2.
    backendChartData(*peer)->scripted.insert(
            TnMessage::ocaVolJournalReq,
            text({entry(t0 + 1, "4001", "30"), entry(t0 + 5, "3999", "50"),
                  entry(t0 + 6, "4002", "60")}));
    QSignalSpy inserted(&win->model, &QAbstractItemModel::rowsInserted);
    QVERIFY(tick(55));
    QCOMPARE(win->model.rowCount(), 4);
    QCOMPARE(win->latestTime.toSecsSinceEpoch(), t0 + 6);
    const auto price = [this](int r) { return win->model.rowList().at(r).price; };
    if (!sorted) {
        // Two separate inserts are expected, not one for the pair. Each new row pushes the
        // selection down by one, so row 1 ends as row 3 and still marks the price 4000.
        QCOMPARE(inserted.count(), 2);
        QCOMPARE(price(0), 4002.0);
        QCOMPARE(price(1), 3999.0);
        QCOMPARE(price(2), 4001.0);
        // One addRow each: the selection moved with its row.
        QCOMPARE(tv->property("currentUserRow").toInt(), 3);
        QCOMPARE(win->currentRow, 3);
    } else {
        // With a sort active the new rows may land anywhere, so the list is rebuilt without insert
        // signals and the table's selection is cleared.
        QCOMPARE(inserted.count(), 0);
        QCOMPARE(QList<double>({price(0), price(1), price(2), price(3)}),
                 QList<double>({4002, 4001, 4000, 3999}));
        QCOMPARE(tv->property("currentUserRow").toInt(), -1);
    }
}

void tst_VolJournal::failedReply_data()
{
    QTest::addColumn<bool>("duringApply");
    QTest::newRow("the full load") << true;
    QTest::newRow("a refresh") << false;
}

// A result of 0 makes the peer's answer a failure. During the full load it brings up the dialog
// and leaves the window empty and not applied. During a refresh there is no dialog, the loaded row
// stays and refreshing stops for good.
void tst_VolJournal::failedReply()
{
    QFETCH(bool, duringApply);
    BackendChartData *data = backendChartData(*peer);
    const qint64 t0 = now.toSecsSinceEpoch() - 600;
    if (duringApply) {
        QVERIFY(choose(kEs));
        data->results.insert(TnMessage::ocaVolJournalReq, 0);
        win->onApplyClick();
        QTRY_VERIFY_WITH_TIMEOUT(lastDialog(), 10000);
        QCOMPARE(lastDialog()->property("msgText").toString(), QStringLiteral("No data received"));
        QCOMPARE(win->model.rowCount(), 0);
        QVERIFY(!win->busy);
        QVERIFY(!win->applied);
        QCOMPARE(win->dataReqId, 0);
        return;
    }
    QVERIFY(loadToday({entry(t0, "4000.25", "30")}));
    data->results.insert(TnMessage::ocaVolJournalReq, 0);
    QVERIFY(tick(55));
    QVERIFY(!win->refreshing);
    QCOMPARE(win->model.rowCount(), 1);
    QVERIFY(win->applied);
    QVERIFY(!lastDialog());
    // No more refreshes.
    const int before = journalRequests();
    // 120 seconds is more than twice the Day wait of 55, so a refresh that was still active would
    // show up in the count.
    QVERIFY(tick(120));
    QCOMPARE(journalRequests(), before);
}

// Damaged replies must not keep the window busy. A text that does not parse ends the load with no
// rows, and a bad element inside a valid array still becomes a row, so positions match the reply.
void tst_VolJournal::badElements()
{
    QVERIFY(choose(kEs));
    BackendChartData *data = backendChartData(*peer);
    // Not an array: no rows, the load still ends.
    data->scripted.insert(TnMessage::ocaVolJournalReq, QStringLiteral("{\"p\":"));
    QVERIFY(apply());
    QCOMPARE(win->model.rowCount(), 0);
    QVERIFY(!win->busy);
    // Wrong types read 0; a missing delta is an empty cell that sorts as 0.
    QJsonObject wrong{{"m", 5}, {"ms", "x"}, {"p", 4000.5}, {"v", "12"}, {"nv", true}};
    data->scripted.insert(TnMessage::ocaVolJournalReq,
                          text({entry(1000, "4000", "30", "100", nullptr, "5"), wrong,
                                entry(1001, "4001", "31", "100", "-7", "5"),
                                entry(1002, "4002", "32", "100", "7", "5")}));
    QVERIFY(apply());
    QCOMPARE(win->model.rowCount(), 4);
    const VolJournalRow &w = win->model.rowList().at(1);
    QCOMPARE(w.time.toSecsSinceEpoch(), 0);
    QCOMPARE(w.price, 0.0);
    QCOMPARE(w.volume, 12);
    QCOMPARE(w.nowVolume, 0);
    QCOMPARE(cell(win->model, 0, Cols::NowDeltaTickDirectRole), QString());
    QCOMPARE(cell(win->model, 1, Cols::NowDeltaAggressorRole), QString());
    // The first sort on a column is descending. The deltas are missing, missing, -7 and 7; the
    // missing ones count as 0, so 7 comes first and -7 last, with the two empty cells between
    // them.
    win->setSort(Cols::NowDeltaTickDirectRole);
    QCOMPARE(win->model.rowList().at(0).nowDeltaTickDirect, 7);
    QCOMPARE(win->model.rowList().at(3).nowDeltaTickDirect, -7);
    // Prices a hair apart are one price: a descending sort keeps neither above the other.
    QList<VolJournalRow> rows(2);
    rows[0].price = 100.0;
    rows[1].price = 100.0 + 1e-13;
    QList<VolJournalRow> asc = rows;
    VolJournalModel::sortList(asc, Cols::PriceRole, 1);
    QList<VolJournalRow> desc = rows;
    VolJournalModel::sortList(desc, Cols::PriceRole, -1);
    QCOMPARE(asc.at(0).price, desc.at(0).price);
}

// The rule is set at 50 before anything is loaded. The full load colours the volume 60, leaves 10
// alone and logs nothing. The refresh then brings 70, which is coloured and logged once; the 60
// that is still in the table adds no second entry.
void tst_VolJournal::alertsOnlyForRefreshRows()
{
    const qint64 t0 = now.toSecsSinceEpoch() - 600;
    QVERIFY(choose(kEs));
    QVERIFY(win->limitSets[0]);
    LimitList *list = win->limitSets[0]->getLimitList(LimitTypes::vol, true);
    QVERIFY(list);
    QVERIFY(list->p_alert);
    list->addRow();
    list->set(0, 50, LimitTypes::ValueRole);
    list->set(0, QStringLiteral("#ff0000"), LimitTypes::BackRole);
    list->set(0, true, LimitTypes::AlertRole);
    list->set(0, true, LimitTypes::AlertLogRole);
    // The set() calls above fill the rule cell by cell; this announces the finished rule. The same
    // call further down is used to make the window colour its rows again.
    list->emitChanged();
    // Alerts are switched on and the log emptied before the load, so that an empty log afterwards
    // is due to the window and not to the setting.
    hub->alertsDisabled = false;
    hub->alertLog.clear();
    QVERIFY(loadToday({entry(t0, "4000.25", "60"), entry(t0 - 1, "4000.5", "10")}));
    const auto colour = [this](int r) {
        return win->model.data(win->model.index(r, Cols::VolumeRole), VolJournalModel::DataColorRole)
                .value<LimitApplyG>();
    };
    QVERIFY(colour(0).isApply);
    QCOMPARE(colour(0).back, QColor("#ff0000"));
    QVERIFY(!colour(1).isApply);
    QVERIFY(hub->alertLog.isEmpty());
    // A re-colouring raises none either.
    list->emitChanged();
    QVERIFY(hub->alertLog.isEmpty());
    backendChartData(*peer)->scripted.insert(TnMessage::ocaVolJournalReq,
                                             text({entry(t0 + 5, "4001", "70")}));
    QVERIFY(tick(55));
    QCOMPARE(win->model.rowCount(), 3);
    QVERIFY(colour(0).isApply);
    QCOMPARE(hub->alertLog.size(), 1);
    QVERIFY2(hub->alertLog.first().message.startsWith(QLatin1String("Above 50")),
             qPrintable(hub->alertLog.first().message));
}

// ---- Copy Line, CSV, title, layout ----

void tst_VolJournal::copyLineAndCsv()
{
    const qint64 t0 = now.toSecsSinceEpoch() - 600;
    QVERIFY(loadToday({entry(t0 + 1, "4000.25", "30", "1234", "-5", "6"),
                       entry(t0, "4000.5", "25", "999", "7", "-8")}));
    hub->lineClipboard.clear();
    // None selected: row 0.
    QMetaObject::invokeMethod(win->qmlWin->findChild<QObject *>(QStringLiteral("actCopyLine")),
                              "trigger");
    QCOMPARE(hub->lineClipboard.size(), 1);
    QCOMPARE(hub->lineClipboard.first().price, 4000.25);
    QCOMPARE(hub->lineClipboard.first().text, cell(win->model, 0, Cols::NowVolumeRole));
    QCOMPARE(hub->lineClipboardSymbolId, kEs);
    win->setCurrentRow(1);
    win->contextMenuProc(QStringLiteral("copy_line"), QString());
    QCOMPARE(hub->lineClipboard.first().price, 4000.5);

    const QString file = dir.filePath(QStringLiteral("vj.csv"));
    win->exportCSV(win->qmlWin, QUrl::fromLocalFile(file));
    QFile f(file);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = f.readAll().trimmed().split('\n');
    // One header line and two rows. The trimmed() on the whole text removes the final line break,
    // which would otherwise count as a fourth, empty line.
    QCOMPARE(lines.size(), 3);
    QCOMPARE(lines.at(0).trimmed(), QByteArray("\"Date\",\"Price\",\"Volume\",\"Now Volume\","
                                               "\"Now Delta T/D\",\"Now Delta Aggressor\""));
    const QString second = QString::fromUtf8(lines.at(1).trimmed());
    // Only the end of the line is compared, because the date in front of it is formatted after the
    // system locale.
    QVERIFY2(second.endsWith(QStringLiteral("\"4000.25\",\"30\",\"1234\",\"-5\",\"6\"")),
             qPrintable(second));
}

// Saving a current period stores isToday and no date, so a layout opened later lands on the week
// of that day and not on the week it was saved in. The second window is given the saved data and
// has to load by itself, with exactly one request.
void tst_VolJournal::titleAndLayout()
{
    QVERIFY(choose(kEs));
    chooseTf(QStringLiteral("W"));
    QCOMPARE(win->qmlWin->title(), QStringLiteral("VJ(W) - ES"));
    // A current week journal: saved without a date, restored to this week and applied.
    win->setCtrlDate(QStringLiteral("deDate"), win->symbolDate());
    QVERIFY(apply());
    TnLayoutData saved;
    win->saveLayout(&saved);
    const QJsonObject prop = QJsonDocument::fromJson(saved.prop.toUtf8()).object();
    QCOMPARE(prop.value("idBaseSymbol").toInt(), kEs);
    QCOMPARE(prop.value("tf").toString(), QStringLiteral("W"));
    QCOMPARE(prop.value("isToday").toBool(), true);
    QVERIFY(!prop.contains("date"));

    TnBaseWin *page = nullptr;
    hub->runComponent(QStringLiteral("VolJournal"), &page, true);
    auto *restored = qobject_cast<VolJournal *>(page);
    QVERIFY(restored);
    QTRY_VERIFY(restored->qmlWin);
    const int before = journalRequests();
    saved.objName = QStringLiteral("VolJournal");
    restored->setLayoutData(saved, 0);
    QTRY_VERIFY_WITH_TIMEOUT(restored->applied && restored->dataReqId == 0 && !restored->busy
                                     && journalRequests() == before + 1,
                             20000);
    QCOMPARE(restored->rec.tf, QStringLiteral("W"));
    QCOMPARE(restored->getCtrlCurrentIdStr(QStringLiteral("cbTF")), QStringLiteral("W"));
    QCOMPARE(lastRequest().value("date").toString(),
             TnData::weekStart(restored->symbolDate()).toString("dd/MM/yyyy"));
    QCOMPARE(restored->qmlWin->title(), QStringLiteral("VJ(W) - ES"));
}

// No journal is loaded in this test. The date selector and the view's addRow function work without
// rows, and the last check needs a window that was never applied.
void tst_VolJournal::viewRules()
{
    QVERIFY(choose(kEs));
    QObject *deDate = win->findCtrl(QStringLiteral("deDate"));
    QObject *tv = win->findCtrl(QStringLiteral("tv"));
    chooseTf(QStringLiteral("C"));
    QTRY_VERIFY(!deDate->property("visible").toBool());
    chooseTf(QStringLiteral("S"));
    QTRY_VERIFY(deDate->property("visible").toBool());
    // addRow: with row 3 selected the selection moves to 4; with none it only scrolls.
    tv->setProperty("currentUserRow", 3);
    QMetaObject::invokeMethod(win->qmlWin, "addRow");
    QCOMPARE(tv->property("currentUserRow").toInt(), 4);
    QCOMPARE(win->currentRow, 4);
    tv->setProperty("currentUserRow", -1);
    win->setCurrentRow(-1);
    // Moves the table away from the top first, so that the return to 0 shows that addRow scrolled.
    tv->setProperty("contentY", 40);
    QMetaObject::invokeMethod(win->qmlWin, "addRow");
    QCOMPARE(tv->property("currentUserRow").toInt(), -1);
    QCOMPARE(win->currentRow, -1);
    QCOMPARE(tv->property("contentY").toReal(), 0.0);
    // A header click before Apply sorts nothing.
    win->setSort(Cols::VolumeRole);
    QCOMPARE(win->sortDir, 0);
}

// itemAtCell takes a point with the column as x and the row as y. A cell that is not laid out, or
// whose item is hidden, gives null, so wait for a cell before reading its properties.
QQuickItem *tst_VolJournal::cellText(int row, int col) const
{
    auto *table = qobject_cast<QQuickItem *>(win->findCtrl(QStringLiteral("tv")));
    QQuickItem *item = nullptr;
    if (table)
        QMetaObject::invokeMethod(table, "itemAtCell", Q_RETURN_ARG(QQuickItem *, item),
                                  Q_ARG(QPoint, QPoint(col, row)));
    if (!item || !item->isVisible())
        return nullptr;
    return item->findChild<QQuickItem *>(QStringLiteral("txtData"));
}

// Sign and rule are tried together. Row 0 has 5 and -5 for the buy and sell colours, row 1 has 0
// and a missing delta, both in the plain text colour, and row 2 has -3 and 150. As 150 is over the
// rule's 100, it takes the rule's font and not the buy colour.
void tst_VolJournal::deltaColours()
{
    const qint64 t0 = now.toSecsSinceEpoch() - 600;
    QVERIFY(choose(kEs));
    // A Now Delta rule paints its font at 100 and more.
    QVERIFY(win->limitSets[0]);
    LimitList *list = win->limitSets[0]->getLimitList(LimitTypes::delta, true);
    QVERIFY(list);
    list->addRow();
    list->set(0, 100, LimitTypes::ValueRole);
    list->set(0, QStringLiteral("#00ffff"), LimitTypes::FontRole);
    list->emitChanged();
    QVERIFY(loadToday({entry(t0 + 3, "4000", "30", "90", "5", "-5"),
                       entry(t0 + 2, "4001", "30", "90", "0", nullptr),
                       entry(t0 + 1, "4002", "30", "90", "-3", "150")}));
    // The colour lambda below uses the result of cellText() without a null check, so the table
    // must have drawn its last row before the first call.
    QTRY_VERIFY_WITH_TIMEOUT(cellText(2, Cols::NowDeltaAggressorRole), 5000);
    const auto colour = [this](int r, int c) {
        return cellText(r, c)->property("color").value<QColor>();
    };
    // The expected colours are read from the window's own properties, so the test holds for
    // whatever palette is set there.
    const QColor buy(win->prop.getColorStr(QStringLiteral("DeltaBuyColor")));
    const QColor sell(win->prop.getColorStr(QStringLiteral("DeltaSellColor")));
    const QColor plain(win->prop.getColorStr(QStringLiteral("TextColor")));
    QCOMPARE(colour(0, Cols::NowDeltaTickDirectRole), buy);
    QCOMPARE(colour(0, Cols::NowDeltaAggressorRole), sell);
    QCOMPARE(colour(1, Cols::NowDeltaTickDirectRole), plain);
    QCOMPARE(cellText(1, Cols::NowDeltaAggressorRole)->property("text").toString(), QString());
    QCOMPARE(colour(1, Cols::NowDeltaAggressorRole), plain);
    QCOMPARE(colour(2, Cols::NowDeltaTickDirectRole), sell);
    // The limit font beats the sign.
    QCOMPARE(colour(2, Cols::NowDeltaAggressorRole), QColor("#00ffff"));
    // Price left, date centred, the volumes right.
    QCOMPARE(cellText(0, Cols::PriceRole)->property("horizontalAlignment").toInt(),
             int(Qt::AlignLeft));
    QCOMPARE(cellText(0, Cols::DateRole)->property("horizontalAlignment").toInt(),
             int(Qt::AlignHCenter));
    QCOMPARE(cellText(0, Cols::VolumeRole)->property("horizontalAlignment").toInt(),
             int(Qt::AlignRight));
}

QTEST_MAIN(tst_VolJournal)
#include "tst_voljournal.moc"
