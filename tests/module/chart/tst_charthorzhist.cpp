// The chart window's horizontal histograms and its own data requests, against the backend
// and stream peers: which rows take part, what they ask, what the replies build and how
// live trades extend them.
#include "backendchart.h"
#include "backendchartdata.h"
#include "backendtoday.h"
#include "chart/data/barbuilders.h"
#include "hub/tndata.h"
#include "market/symbolinfoitem.h"
#include "module/chart/chart.h"
#include "peerlink.h"
#include "stream/symbolstream.h"
#include "stream/tradestream.h"
#include "stream/todaychart.h"
#include "testtrading.h"
#include "tnmessage.h"
#include "app/tnqmltype.h"
#include "qmlerrorguard.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

namespace {

using HT = HorzHistTypes;

// Wednesday noon in New York.
const QDateTime kNow(QDate(2026, 12, 16), QTime(17, 0), Qt::UTC);
// Instrument ids the tests look up with details(). The expected request JSON below spells 100 out
// as text, so a change to kEs has to be made in those strings too.
constexpr int kEs = 100;
constexpr int kRty = 5;
constexpr int kStock = 10000;

// The value type and period of one histogram row. setRows() applies a list of these by position,
// the first to row 0.
struct RowSpec
{
    int vType;
    int tf;
};

// QJsonObject keeps its keys sorted, so the text does not depend on insertion order. Expected
// strings must therefore list their keys alphabetically.
QString compact(const QJsonObject &o)
{
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

// Packs a snapshot the way the DoM history reply carries it: qCompress() puts the unpacked length
// in front of the zlib data, and Base64 makes it plain ASCII, so fromLatin1() loses nothing.
QString packedSnapshot(const QByteArray &text)
{
    return QString::fromLatin1(qCompress(text).toBase64());
}

} // namespace

// Makes the list type usable as a test data column, since addColumn() and QFETCH() go through the
// metatype system.
Q_DECLARE_METATYPE(QList<qint64>)

class tst_ChartHorzHist : public QObject, public TestTrading
{
    Q_OBJECT

private slots:
    void initTestCase();
    // Qt Test runs init() and cleanup() around each test and each of its data rows, so a row
    // starts on fresh peers and an empty store and inherits no request log or id from the row
    // before.
    void init();
    void cleanup();

    // A slot ending in _data fills the table for the slot with the same name, which then runs once
    // per row. It is not run as a test itself.
    void dispatchById_data();
    void dispatchById();
    void comboProfiles_data();
    void comboProfiles();
    void domHistory_data();
    void domHistory();
    void domHistoryWithoutStreamRecord();
    void requestArguments_data();
    void requestArguments();
    void activation_data();
    void activation();
    void rowValues_data();
    void rowValues();
    void optionRowsShareTheSecondValue();
    void colourKeepsDataTfReloads();
    void tickCountNeedsAMove();
    void lastMinutesSlide();
    void sessionRowTakesBarsByFirstTrade_data();
    void sessionRowTakesBarsByFirstTrade();
    void pocMoveTicks_data();
    void pocMoveTicks();
    void pocMoveOfALiveTrade();
    void deltaTypeReloadsOnlyDeltaRows();
    void finishTotalsAndTopLevels();
    void peerRowsOfATodayChart();
    void peerContractSpecCached();
    void peerDomHistoryOnce();
    void peerOptionInterest();

private:
    // Returns null if the log-on fails or the page does not come up in time, so callers check the
    // pointer before they use it.
    Chart *open();
    // An applied live 1-minute chart of the instrument over today only, on the fixed clock.
    Chart *chartOf(int id = kEs);
    // Rows given on, the others off.
    static void setRows(Chart *win, const QList<RowSpec> &rows);
    // Bars of the chart from trades through the real builder.
    static void addTrade(Chart *win, double price, qint64 volume, const QDateTime &time,
                         int side = 1);
    // Gives the tick side and the aggressor side the same value. A test that needs them to differ
    // changes the returned trade.
    static TradeInfo trade(int id, double price, qint64 volume, const QDateTime &time,
                           int side = 1);
    // Gives 0 both for a level that does not exist and for one with no value in this row. Where
    // the difference matters, check findLevel() or the number of levels as well.
    static qint64 levelValue(Chart *win, int row, double price);
};

void tst_ChartHorzHist::initTestCase()
{
    QmlErrorGuard::install();
    QVERIFY(initApp("tst_charthorzhist"));
}

void tst_ChartHorzHist::init()
{
    resetStore();
    clearAppData();
    QVERIFY(startBackend());
    // The handlers go onto the backend peer before the hub starts, so they are in place for its
    // first request. If startBackend() fails, QVERIFY leaves init() and peer is not dereferenced.
    installChart(*peer);
    installToday(*peer);
    QVERIFY(startStream());
    QVERIFY(startHub(false));
    // Registers the window under the name that open() runs.
    registerWin<Chart>(QStringLiteral("TestChart"));
}

void tst_ChartHorzHist::cleanup()
{
    // Qt Test also gets here after a failed check, so tests need not stop the peers themselves.
    stopAll();
}

Chart *tst_ChartHorzHist::open()
{
    // Logs on only when the hub is not yet authorised, so a failed log-on ends in null and not in
    // a wait for a page.
    if (!hub->isAuth && !logOn())
        return nullptr;
    TnBaseWin *page = nullptr;
    hub->runComponent(QStringLiteral("TestChart"), &page, false);
    auto *win = qobject_cast<Chart *>(page);
    // The C++ window can exist before its QML part does, so the wait of up to 5 seconds is for
    // qmlWin. The cast gives null both for no page and for a page of another class.
    if (!win || !QTest::qWaitFor([win] { return win->qmlWin != nullptr; }, 5000))
        return nullptr;
    return win;
}

// Writes by hand the state that applying the settings would leave, without loading any bars. The
// chart starts empty; tests fill it through addTrade() or slot_NewTrade().
Chart *tst_ChartHorzHist::chartOf(int id)
{
    Chart *win = open();
    if (!win)
        return nullptr;
    // The clock is fixed before the dates below are taken, so that the chart's day and the
    // window's session day belong to the same moment on any day the test runs.
    hub->clock = [] { return kNow; };
    SymbolInfoItem *item = details(id);
    if (!item)
        return nullptr;
    win->symbol = item;
    win->doc.idBaseSymbol = id;
    win->doc.idSymbol = id;
    win->doc.continuousContr = 1;
    win->doc.instrument = item;
    win->doc.tickSize = 1;
    // The price step is tickSize times the instrument's md. With a tickSize of 1 it is md itself,
    // 0.25 for kEs; a test that changes tickSize must set the step again.
    win->doc.priceStep = item->md;
    win->exchRealtime = hub->isExchRealtime(item);
    win->doc.chartType = TnQmlType::TimeFrame;
    win->doc.timeFrame = 60;
    win->doc.dateFrom = win->doc.dateTo = kNow.date();
    win->doc.isTodayTo = true;
    // The session day an apply notes: the window's time tick sees no new session.
    win->today = win->symbolDate();
    // A chart that has finished loading: applied and live, with nothing under way or pending.
    // Tests can then call the settings and trade paths directly.
    win->applied = true;
    win->live = true;
    win->doc.loading = 0;
    win->todayPending = false;
    return win;
}

// Goes through all the slots, so rows left on by defaults are switched off too. It does not touch
// active, loaded or reqId; a test that skips hHistChanged() sets those itself.
void tst_ChartHorzHist::setRows(Chart *win, const QList<RowSpec> &rows)
{
    for (int n = 0; n < HorzHistList::Slots; ++n) {
        HorzHistItem &row = win->doc.hhist.rows[n];
        row.state = n < rows.size();
        if (n < rows.size()) {
            row.vType = rows.at(n).vType;
            row.tf = rows.at(n).tf;
        }
        // Both value areas are off after this call, so a test that wants one sets tpoSize after
        // setRows(), not before.
        row.tpoSize = row.tpo2Size = 0;
        row.mvOnly = false;
    }
}

TradeInfo tst_ChartHorzHist::trade(int id, double price, qint64 volume, const QDateTime &time,
                                   int side)
{
    TradeInfo t;
    t.id = id;
    t.price = price;
    t.volume = volume;
    t.time = time;
    t.tickSide = side;
    t.aggressorSide = side;
    return t;
}

// Feeds only the bar builder and leaves the histogram rows as they are. Call hHistChanged() or
// calcHorzHistRow() afterwards to build rows from the bars; slot_NewTrade() is the path that
// updates both.
void tst_ChartHorzHist::addTrade(Chart *win, double price, qint64 volume, const QDateTime &time,
                                 int side)
{
    addTickToChart(&win->doc, trade(win->doc.idSymbol, price, volume, time, side),
                   win->doc.instrument, win->doc.chartType, win->doc.barSizeValue(),
                   win->doc.priceStep);
}

qint64 tst_ChartHorzHist::levelValue(Chart *win, int row, double price)
{
    // findLevel() gives a negative index when no level has this price, which must not reach at().
    const int at = win->doc.hhist.findLevel(price);
    return at < 0 ? 0 : win->doc.hhist.levels.at(at).values[row];
}

// ---- Dispatch ----

void tst_ChartHorzHist::dispatchById_data()
{
    // The places that hold the reply's id at the same moment. The one expected to consume it is
    // the taker, with -1 for none.
    QTest::addColumn<QList<int>>("holders");
    QTest::addColumn<int>("msgType");
    QTest::addColumn<int>("resCode");
    QTest::addColumn<int>("taker");

    // Holders: 0 contract details, 1 DoM history, 2 a histogram row, 3 a combo row.
    QTest::newRow("contract details first") << QList<int>{0, 1, 2, 3} << 387 << 1 << 0;
    QTest::newRow("DoM history before the rows") << QList<int>{1, 2, 3} << 404 << 1 << 1;
    QTest::newRow("a row before the combo rows") << QList<int>{2, 3} << 381 << 1 << 2;
    QTest::newRow("a combo row") << QList<int>{3} << 381 << 1 << 3;
    // Message type 999 and result -5 belong to no histogram request, yet the row still takes the
    // reply: the id alone decides.
    QTest::newRow("type and result ignored") << QList<int>{2} << 999 << -5 << 2;
    QTest::newRow("a stale id") << QList<int>{} << 381 << 1 << -1;
}

// One reply is offered to four possible owners. The owner that takes it sets its id back to 0 and
// the others keep theirs, so the ids show who was served and that the search stopped there.
void tst_ChartHorzHist::dispatchById()
{
    QFETCH(QList<int>, holders);
    QFETCH(int, msgType);
    QFETCH(int, resCode);
    QFETCH(int, taker);
    Chart *win = chartOf();
    QVERIFY(win);
    setRows(win, {{HT::VtVol, HT::VtfLastWeek}});
    // Marked as taking part by hand, because hHistChanged() would send a request for last week and
    // put its own id into reqId.
    win->doc.hhist.rows[0].active = win->doc.hhist.rows[0].loaded = true;
    win->doc.comboActive = true;
    win->doc.comboList.rows.append(ComboBarItem());
    constexpr int id = 4242;
    // A non-zero id that does not match. If a holder wrongly took the reply, its id would turn to
    // 0 and the checks below would show it.
    constexpr int other = 17;
    win->contrSpecReqId = holders.contains(0) ? id : other;
    win->domHistReqId = holders.contains(1) ? id : other;
    win->doc.hhist.rows[0].reqId = holders.contains(2) ? id : other;
    win->doc.comboList.rows[0].profileRequestId = holders.contains(3) ? id : other;

    emit hub->sig_UserDataRep(id, QStringLiteral("[{\"p\":\"100.25\",\"v\":\"7\"}]"), msgType,
                              resCode);
    QCOMPARE(win->contrSpecReqId == 0, taker == 0);
    QCOMPARE(win->contrSpec.rowCount() > 0, taker == 0);
    QCOMPARE(win->domHistReqId == 0, taker == 1);
    QCOMPARE(win->doc.hhist.rows[0].reqId == 0, taker == 2);
    // The histogram row gets the volume only when it is the taker. For a combo row the level may
    // exist, but its value in row 0 stays 0.
    QCOMPARE(levelValue(win, 0, 100.25), taker == 2 ? 7 : 0);
    QCOMPARE(win->doc.comboList.rows[0].profileRequestId == 0, taker == 3);
    QCOMPARE(win->doc.maxComboValue, taker == 3 ? 7 : 0);
    if (taker == 3) {
        QCOMPARE(win->doc.comboList.rows[0].levels, (PriceLevelList{{100.25, 7}}));
        // Combo prices are also entered into the histogram's common level list, so the price has a
        // level there although no histogram row holds a value for it.
        QVERIFY(win->doc.hhist.findLevel(100.25) >= 0);
    }
}

// ---- Combo-row profiles ----

void tst_ChartHorzHist::comboProfiles_data()
{
    // Chooses the reply path: true sends the text through sig_ChartDataReady, false through
    // sig_UserDataRep with type 381.
    QTest::addColumn<bool>("day");
    QTest::addColumn<bool>("shared");
    QTest::addColumn<QString>("data");
    QTest::addColumn<PriceLevelList>("levels");
    QTest::addColumn<qint64>("most");

    // Price 100.25 comes twice, with 5 and then 7. A period profile keeps the last, 7; a day
    // profile adds them up to 12.
    const QString repeated = QStringLiteral(
            "[{\"p\":\"100.25\",\"v\":\"5\"},{\"p\":\"100.25\",\"v\":\"7\"},"
            "{\"p\":\"100.5\",\"v\":\"3\"}]");
    // Neither price lies on the 0.25 step. 100.2 / 0.25 = 400.8 and 100.3 / 0.25 = 401.2 both
    // round to 401, so a day profile joins them at 100.25 with 5 + 7 = 12, while a period profile
    // keeps two levels.
    const QString near = QStringLiteral(
            "[{\"p\":\"100.2\",\"v\":\"5\"},{\"p\":\"100.3\",\"v\":\"7\"}]");
    // A period profile (381) sets each level; a day profile ("CMH") adds per rounded price.
    QTest::newRow("period, a price repeated")
            << false << false << repeated << PriceLevelList{{100.25, 7}, {100.5, 3}} << qint64(7);
    QTest::newRow("period, prices as sent")
            << false << false << near << PriceLevelList{{100.2, 5}, {100.3, 7}} << qint64(7);
    QTest::newRow("day, a price repeated")
            << true << false << repeated << PriceLevelList{{100.25, 12}, {100.5, 3}} << qint64(12);
    QTest::newRow("day, prices that round together")
            << true << false << near << PriceLevelList{{100.25, 12}} << qint64(12);
    QTest::newRow("day, shared with a histogram row")
            << true << true << near << PriceLevelList{{100.25, 12}} << qint64(12);
    // A text that does not parse still ends the request: the id is cleared, the old levels go and
    // the largest value becomes 0.
    QTest::newRow("day, not an array")
            << true << false << QStringLiteral("{\"p\":") << PriceLevelList{} << qint64(0);
}

void tst_ChartHorzHist::comboProfiles()
{
    QFETCH(bool, day);
    QFETCH(bool, shared);
    QFETCH(QString, data);
    QFETCH(PriceLevelList, levels);
    QFETCH(qint64, most);
    Chart *win = chartOf();
    QVERIFY(win);
    // The rounded prices in the table hold only for this step, so it is checked first.
    QCOMPARE(win->doc.priceStep, 0.25);
    setRows(win, {{HT::VtVol, HT::VtfLastDay}});
    win->doc.comboActive = true;
    constexpr int id = 5151;
    // A reference into the list, good only as long as the list is neither resized nor replaced.
    ComboBarItem &row = win->doc.comboList.rows[4];
    row.date = QDate(2026, 12, 10);
    // Left over from an earlier profile. If the reply were merged in and did not replace it, 99.0
    // would remain in the levels and the largest value would be 40.
    row.levels = {{99.0, 40}};
    row.profileRequestId = id;
    // With shared set, a combo row and a histogram row wait for the same id. On the chart-data
    // path both take the reply, unlike the user-data path, where the first match ends the search.
    win->doc.hhist.rows[0].reqId = shared ? id : 0;
    // Cleared so that the check below proves that the reply asked for the repaint.
    win->repaintPending = false;
    if (day)
        emit hub->sig_ChartDataReady(id, data, 1);
    else
        emit hub->sig_UserDataRep(id, data, 381, 1);
    QCOMPARE(row.profileRequestId, 0);
    QCOMPARE(row.levels, levels);
    QCOMPARE(win->doc.maxComboValue, most);
    QVERIFY(win->repaintPending);
    for (const auto &level : levels)
        QVERIFY(win->doc.hhist.findLevel(level.first) >= 0);
    // The histogram row that asked the same day keeps its own sum.
    QCOMPARE(win->doc.hhist.rows[0].reqId, 0);
    QCOMPARE(levelValue(win, 0, 100.25), shared ? 12 : 0);
}

// ---- DoM history ----

void tst_ChartHorzHist::domHistory_data()
{
    // Times already in the stream record before the reply comes, in seconds since the epoch, as
    // are the reply's own times and the expected result.
    QTest::addColumn<QList<qint64>>("held");
    QTest::addColumn<QList<qint64>>("times");
    // Per element: 0 a snapshot, 1 three parts, 2 a text over the snapshot cap, 3 no
    // compressed text.
    QTest::addColumn<QList<int>>("kinds");
    QTest::addColumn<QList<qint64>>("expected");

    const qint64 t0 = kNow.toSecsSinceEpoch();
    QTest::newRow("empty history takes all, the first too")
            << QList<qint64>{} << QList<qint64>{t0, t0 + 10, t0 + 20} << QList<int>{0, 0, 0}
            << QList<qint64>{t0, t0 + 10, t0 + 20};
    // The oldest entry held is t0 + 50, and only earlier ones are taken: t0 and t0 + 40 go in
    // front. The equal t0 + 50 and the later t0 + 55 and t0 + 90 are dropped, even though the
    // record has neither of the last two.
    QTest::newRow("older in front, the others skipped")
            << QList<qint64>{t0 + 50, t0 + 60}
            << QList<qint64>{t0, t0 + 40, t0 + 50, t0 + 55, t0 + 90} << QList<int>{0, 0, 0, 0, 0}
            << QList<qint64>{t0, t0 + 40, t0 + 50, t0 + 60};
    // An element that cannot be read is left out on its own; the good ones before and after it
    // still go in.
    QTest::newRow("no snapshot skipped")
            << QList<qint64>{} << QList<qint64>{t0, t0 + 10, t0 + 20, t0 + 30}
            << QList<int>{0, 1, 3, 0} << QList<qint64>{t0, t0 + 30};
    QTest::newRow("oversized text skipped")
            << QList<qint64>{} << QList<qint64>{t0, t0 + 10, t0 + 20} << QList<int>{0, 2, 0}
            << QList<qint64>{t0, t0 + 20};
}

void tst_ChartHorzHist::domHistory()
{
    QFETCH(QList<qint64>, held);
    QFETCH(QList<qint64>, times);
    QFETCH(QList<int>, kinds);
    QFETCH(QList<qint64>, expected);
    Chart *win = chartOf();
    QVERIFY(win);
    // Opening the stream creates the symbol's record, which chartOf() alone does not do. The
    // history is kept there and not in the window.
    hub->RezEdoruStream(kEs, win->objName, false, win->symbol, true);
    SymbolStream *rec = hub->tradeStream->symbols.value(kEs, nullptr);
    QVERIFY(rec);
    // Emptied so that the oldest entry, which decides what is taken, comes from the table alone.
    rec->domHistory.clear();
    for (qint64 t : held) {
        DoMHistoryEntry e;
        // Held entries get a time but no bids or asks, which is why the price check at the end
        // skips them.
        e.time = QDateTime::fromSecsSinceEpoch(t, Qt::UTC);
        rec->domHistory.append(e);
    }
    QJsonArray reply;
    for (int i = 0; i < times.size(); ++i) {
        QString d;
        switch (kinds.at(i)) {
        case 0:
            // \x02 separates prices and sizes, \x01 separates the bid half from the ask half. The
            // literals are split because a hex escape takes in all hex digits that follow: "\x02"
            // and "5" written together would be read as one character.
            d = packedSnapshot("100.00\x02" "5\x02" "99.75\x02" "3\x01" "100.25\x02" "4");
            break;
        case 1:
            // A second \x01 makes three parts. Text that does not have exactly a bid and an ask
            // half counts as no snapshot.
            d = packedSnapshot("100.00\x02" "5\x01" "100.25\x02" "4\x01" "x");
            break;
        case 2:
            // A mebibyte of one repeated digit packs into a short text, so it is the unpacked size
            // that goes over the cap, not the size of the reply.
            d = packedSnapshot(QByteArray(1024 * 1024, '1') + "\x01" "100.25\x02" "4");
            break;
        default:
            d = QStringLiteral("not packed");
            break;
        }
        reply.append(QJsonObject{{QStringLiteral("m"), QString::number(times.at(i))},
                                 {QStringLiteral("d"), d}});
    }
    win->domHistReqId = 31;
    emit hub->sig_UserDataRep(31, QString::fromUtf8(QJsonDocument(reply).toJson()), 404, 1);
    // The request is finished even when some or most of its elements were skipped.
    QCOMPARE(win->domHistReqId, 0);
    QList<qint64> got;
    for (const DoMHistoryEntry &e : std::as_const(rec->domHistory))
        got << e.time.toSecsSinceEpoch();
    QCOMPARE(got, expected);
    // The expected lists in the table all have entries, so once the comparison above has passed
    // there is a first one.
    const DoMHistoryEntry &first = rec->domHistory.first();
    if (!held.contains(first.time.toSecsSinceEpoch())) {
        QCOMPARE(first.bids, (QList<QPair<double, qint64>>{{100.0, 5}, {99.75, 3}}));
        QCOMPARE(first.asks, (QList<QPair<double, qint64>>{{100.25, 4}}));
    }
}

void tst_ChartHorzHist::domHistoryWithoutStreamRecord()
{
    Chart *win = chartOf();
    QVERIFY(win);
    QVERIFY(!hub->tradeStream->symbols.contains(kEs));
    win->domHistReqId = 8;
    // The message is expected, not just tolerated: Qt Test fails the test if no matching one is
    // logged.
    QTest::ignoreMessage(QtInfoMsg, QRegularExpression("no stream record"));
    emit hub->sig_UserDataRep(8, QStringLiteral("[]"), 404, 1);
    QCOMPARE(win->domHistReqId, 0);
    // Looking the symbol up must not create a record, as operator[] on a Qt map would.
    QVERIFY(!hub->tradeStream->symbols.contains(kEs));
}

// ---- Requests ----

void tst_ChartHorzHist::requestArguments_data()
{
    QTest::addColumn<int>("tf");
    // 0: the base instrument, 1: the last listed contract, 2: a contract not listed.
    QTest::addColumn<int>("contract");
    QTest::addColumn<int>("tickSize");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("json");

    // Seen from Wednesday 16 December, the running week is asked from Monday the 14th to Saturday
    // the 19th. It is not over yet, so save is false; the finished weeks and months below send
    // true.
    QTest::newRow("week, not saved")
            << int(HT::VtfWeek) << 0 << 1 << 380
            << R"({"base_id":100,"cont":1,"eid":3,"from":"14/12/2026","save":false,"sid":100,"to":"19/12/2026","ts":"0.25"})";
    // The week start is Sunday the 13th, and 7 days back gives the 6th to the 12th. Unlike the
    // running week, a past week is asked from its Sunday.
    QTest::newRow("last week from the week start - 7, saved")
            << int(HT::VtfLastWeek) << 0 << 1 << 380
            << R"({"base_id":100,"cont":1,"eid":3,"from":"06/12/2026","save":true,"sid":100,"to":"12/12/2026","ts":"0.25"})";
    // Two weeks back from Sunday the 13th is 29 November, so the range crosses into the month
    // before.
    QTest::newRow("the week before, saved")
            << int(HT::VtfLastLastWeek) << 0 << 1 << 380
            << R"({"base_id":100,"cont":1,"eid":3,"from":"29/11/2026","save":true,"sid":100,"to":"05/12/2026","ts":"0.25"})";
    // Four ticks of 0.25 make a step of 1, sent as "1" without decimals. The range runs to the end
    // of the month, past today.
    QTest::newRow("month, not saved, step 1")
            << int(HT::VtfMonth) << 0 << 4 << 380
            << R"({"base_id":100,"cont":1,"eid":3,"from":"01/12/2026","save":false,"sid":100,"to":"31/12/2026","ts":"1"})";
    QTest::newRow("last month, saved")
            << int(HT::VtfLastMonth) << 0 << 1 << 380
            << R"({"base_id":100,"cont":1,"eid":3,"from":"01/11/2026","save":true,"sid":100,"to":"30/11/2026","ts":"0.25"})";
    // Contract periods go out as type 362 and carry no dates, no save and no cont; the contract
    // itself sets the range.
    QTest::newRow("contract") << int(HT::VtfContract) << 0 << 1 << 362
                              << R"({"base_id":100,"eid":3,"sid":100,"ts":"0.25"})";
    // 1006 ends the contract list, so no entry follows it to ask for, and the request names the
    // chart's own contract.
    QTest::newRow("last contract on the last one: the current one")
            << int(HT::VtfLastContract) << 1 << 1 << 362
            << R"({"base_id":100,"eid":3,"sid":1006,"ts":"0.25"})";
    // 999 is not in the contract list. The sid key is then left out, not sent as 0 or as the
    // unknown id.
    QTest::newRow("last contract not listed: no sid")
            << int(HT::VtfLastContract) << 2 << 1 << 362
            << R"({"base_id":100,"eid":3,"ts":"0.25"})";
}

void tst_ChartHorzHist::requestArguments()
{
    QFETCH(int, tf);
    QFETCH(int, contract);
    QFETCH(int, tickSize);
    QFETCH(int, type);
    QFETCH(QString, json);
    Chart *win = chartOf();
    QVERIFY(win);
    win->doc.tickSize = tickSize;
    // chartOf() worked the step out for a tickSize of 1, so it is set again here; the request's ts
    // comes out as this step.
    win->doc.priceStep = tickSize * win->symbol->md;
    if (contract == 1)
        win->doc.idSymbol = win->symbol->contracts.constLast().id;
    else if (contract == 2)
        win->doc.idSymbol = 999;
    // The four active contracts, then the two expired ones.
    QCOMPARE(win->symbol->contracts.constLast().id, 1006);
    BackendChart *chart = backendChart(*peer);
    BackendChartData *data = backendChartData(*peer);
    // With the answers off, reqId stays set after the request. A repeated request would then show
    // up as a different id in the checks at the end.
    data->answer = false;
    chart->answerCharts = false;
    setRows(win, {{HT::VtVol, tf}});
    win->hHistChanged();
    const HorzHistItem &row = win->doc.hhist.rows.at(0);
    QVERIFY(row.active && row.loaded);
    QVERIFY(row.reqId != 0);
    // The peers log the two kinds apart: period profiles with the chart handler, contract profiles
    // with the chart-data handler under their message type.
    if (type == 380) {
        // The request travels to the peer asynchronously, so its arrival is waited for, whereas
        // reqId is set before hHistChanged() returns.
        QTRY_COMPARE(chart->profileRequests.size(), 1);
        QCOMPARE(compact(chart->profileRequests.first()), json);
    } else {
        QTRY_COMPARE(data->requests.value(type).size(), 1);
        QCOMPARE(compact(data->requests.value(type).first()), json);
    }
    // The same settings again ask nothing new, nor does a time tick of the same session day.
    const int asked = row.reqId;
    win->hHistChanged();
    QCOMPARE(win->doc.hhist.rows.at(0).reqId, asked);
    win->onTimeTick();
    QCOMPARE(win->doc.hhist.rows.at(0).reqId, asked);
}

void tst_ChartHorzHist::activation_data()
{
    QTest::addColumn<int>("instrument");
    // Bar length in seconds: 60 is one minute, 86400 a day, 604800 a week and 2592000 thirty days.
    QTest::addColumn<int>("chartTf");
    QTest::addColumn<bool>("classic");
    QTest::addColumn<QList<int>>("types");
    QTest::addColumn<QList<int>>("tfs");
    QTest::addColumn<QList<bool>>("active");
    // Message type of the one request expected, or 0 when the table row expects none.
    QTest::addColumn<int>("requestType");

    QTest::newRow("week on a 1-month chart")
            << kEs << 2592000 << false << QList<int>{HT::VtVol} << QList<int>{HT::VtfWeek}
            << QList<bool>{false} << 0;
    // Only one classic row can take part at a time. The second one is refused although its
    // settings are the same.
    QTest::newRow("two classic rows: the first only")
            << kEs << 60 << true << QList<int>{HT::TnClassic, HT::TnClassic}
            << QList<int>{HT::VtfAll, HT::VtfAll} << QList<bool>{true, false} << 0;
    QTest::newRow("classic without the classic profile")
            << kEs << 60 << false << QList<int>{HT::TnClassic} << QList<int>{HT::VtfAll}
            << QList<bool>{false} << 0;
    // Period replies are not used for tick counts, so a period that reaches back before the
    // chart's range leaves the row out, with no request.
    QTest::newRow("tick count before the range: never requested")
            << kEs << 60 << false << QList<int>{HT::VtTickNum} << QList<int>{HT::VtfWeek}
            << QList<bool>{false} << 0;
    QTest::newRow("tick count of the contract")
            << kEs << 60 << false << QList<int>{HT::VtTickNum} << QList<int>{HT::VtfContract}
            << QList<bool>{false} << 0;
    QTest::newRow("option interest on a stock")
            << kStock << 60 << false << QList<int>{HT::VtOptOI} << QList<int>{HT::VtfAll}
            << QList<bool>{false} << 0;
    // Same settings as the table row after next to this one's kind, but another instrument: a
    // future alone is not enough, it has to belong to the set that has option interest.
    QTest::newRow("option interest of a future without it")
            << kEs << 60 << false << QList<int>{HT::VtOptOI} << QList<int>{HT::VtfAll}
            << QList<bool>{false} << 0;
    QTest::newRow("option interest of a future in the set")
            << kRty << 60 << false << QList<int>{HT::VtOptOI} << QList<int>{HT::VtfAll}
            << QList<bool>{true} << 403;
    QTest::newRow("contract of a stock")
            << kStock << 60 << false << QList<int>{HT::VtVol} << QList<int>{HT::VtfContract}
            << QList<bool>{false} << 0;
    QTest::newRow("last minutes on a daily chart")
            << kEs << 86400 << false << QList<int>{HT::VtVol} << QList<int>{HT::VtfLastMin}
            << QList<bool>{false} << 0;
    QTest::newRow("today on a weekly chart")
            << kEs << 604800 << false << QList<int>{HT::VtVol} << QList<int>{HT::VtfToday}
            << QList<bool>{false} << 0;
}

void tst_ChartHorzHist::activation()
{
    QFETCH(int, instrument);
    QFETCH(int, chartTf);
    QFETCH(bool, classic);
    QFETCH(QList<int>, types);
    QFETCH(QList<int>, tfs);
    QFETCH(QList<bool>, active);
    QFETCH(int, requestType);
    Chart *win = chartOf(instrument);
    QVERIFY(win);
    win->doc.timeFrame = chartTf;
    win->doc.classicProfile = classic;
    BackendChart *chart = backendChart(*peer);
    BackendChartData *data = backendChartData(*peer);
    data->answer = false;
    chart->answerCharts = false;
    QList<RowSpec> specs;
    for (int i = 0; i < types.size(); ++i)
        specs.append({types.at(i), tfs.at(i)});
    setRows(win, specs);
    // Data held from before: a row that does not take part loses it.
    for (int i = 0; i < types.size(); ++i) {
        win->doc.hhist.rows[i].loaded = true;
        win->doc.hhist.levels.insert(0, HorzHistLevel(4000.0));
    }
    // The loop above put in one level at 4000 for each row, so two rows would leave a duplicate
    // price. Cutting the list to one leaves a single level that carries a value for each of them.
    win->doc.hhist.levels.resize(1);
    for (int i = 0; i < types.size(); ++i)
        win->doc.hhist.levels[0].values[i] = 9;
    win->hHistChanged();
    for (int i = 0; i < types.size(); ++i) {
        QCOMPARE(win->doc.hhist.rows.at(i).active, active.at(i));
        // A row that is refused must give up everything: its loaded flag, its request and its
        // values, or old data would still be drawn for it.
        if (!active.at(i)) {
            QVERIFY(!win->doc.hhist.rows.at(i).loaded);
            QCOMPARE(win->doc.hhist.rows.at(i).reqId, 0);
            QCOMPARE(levelValue(win, i, 4000.0), 0);
        }
    }
    if (requestType != 0) {
        QTRY_COMPARE(data->requests.value(requestType).size(), 1);
        QCOMPARE(compact(data->requests.value(requestType).first()),
                 QStringLiteral("{\"sid\":%1}").arg(instrument));
    }
    QVERIFY(chart->profileRequests.isEmpty());
}

// ---- Reply values ----

void tst_ChartHorzHist::rowValues_data()
{
    QTest::addColumn<int>("vType");
    // Picks the field of a delta reply: 2 reads da, 1 reads dt.
    QTest::addColumn<int>("deltaType");
    // true: a day-profile reply of mode "C" through the chart-data signal; false: a
    // period-profile reply.
    QTest::addColumn<bool>("dayReply");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<double>>("prices");
    QTest::addColumn<QList<qint64>>("values");
    QTest::addColumn<qint64>("maxValue");

    // A volume of 0 creates no level, so only 4001 is left.
    QTest::newRow("0 adds no level")
            << int(HT::VtVol) << 2 << false
            << R"([{"p":"4000.5","v":"0"},{"p":"4001","v":"3"}])" << QList<double>{4001}
            << QList<qint64>{3} << qint64(3);
    // The largest value is taken by magnitude: |-8| = 8 is more than 5, while the level itself
    // keeps its sign.
    QTest::newRow("a negative delta counts by magnitude")
            << int(HT::VtDelta) << 2 << false
            << R"([{"p":"4000","da":"-8","dt":"1"},{"p":"4001","da":"5","dt":"9"}])"
            << QList<double>{4000, 4001} << QList<qint64>{-8, 5} << qint64(8);
    QTest::newRow("delta by tick direction")
            << int(HT::VtDelta) << 1 << false
            << R"([{"p":"4000","da":"-8","dt":"1"},{"p":"4001","da":"5","dt":"9"}])"
            << QList<double>{4000, 4001} << QList<qint64>{1, 9} << qint64(9);
    // Both count fields are sent with different numbers to show which one is read: cnt, so 4, in a
    // period reply. The day reply further down reads trcnt, so 7, from the same text.
    QTest::newRow("trades of a period reply")
            << int(HT::VtTrades) << 2 << false << R"([{"p":"4000","cnt":"4","trcnt":"7"}])"
            << QList<double>{4000} << QList<qint64>{4} << qint64(4);
    QTest::newRow("a period reply keeps prices as sent")
            << int(HT::VtVol) << 2 << false << R"([{"p":"4000.1","v":"4"}])"
            << QList<double>{4000.1} << QList<qint64>{4} << qint64(4);
    // With a step of 0.25, 4000.1 and 4000.05 round to 4000 and add up to 4 + 2 = 6, while 4000.2
    // rounds up to 4000.25 and keeps its 1.
    QTest::newRow("a day reply rounds to the step")
            << int(HT::VtVol) << 2 << true
            << R"([{"p":"4000.1","v":"4"},{"p":"4000.05","v":"2"},{"p":"4000.2","v":"1"}])"
            << QList<double>{4000, 4000.25} << QList<qint64>{6, 1} << qint64(6);
    QTest::newRow("trades of a day reply")
            << int(HT::VtTrades) << 2 << true << R"([{"p":"4000","cnt":"4","trcnt":"7"}])"
            << QList<double>{4000} << QList<qint64>{7} << qint64(7);
    // 4294967296 is 2 to the power of 32, one more than 32 bits can hold. It is read as 0, and a 0
    // adds no level.
    QTest::newRow("ticks of a day reply, too large is 0")
            << int(HT::VtTickNum) << 2 << true
            << R"([{"p":"4000","tkcnt":"5"},{"p":"4001","tkcnt":"4294967296"}])"
            << QList<double>{4000} << QList<qint64>{5} << qint64(5);
    QTest::newRow("not an array changes nothing")
            << int(HT::VtVol) << 2 << false << "{" << QList<double>{} << QList<qint64>{}
            << qint64(0);
}

void tst_ChartHorzHist::rowValues()
{
    QFETCH(int, vType);
    QFETCH(int, deltaType);
    QFETCH(bool, dayReply);
    QFETCH(QString, text);
    QFETCH(QList<double>, prices);
    QFETCH(QList<qint64>, values);
    QFETCH(qint64, maxValue);
    Chart *win = chartOf();
    QVERIFY(win);
    win->doc.deltaType = deltaType;
    setRows(win, {{vType, HT::VtfLastWeek}});
    HorzHistItem &row = win->doc.hhist.rows[0];
    // Set by hand so that the row accepts the reply without hHistChanged() sending a request under
    // another id.
    row.active = row.loaded = true;
    row.reqId = 55;
    if (dayReply)
        emit hub->sig_ChartDataReady(55, text, 1);
    else
        emit hub->sig_UserDataRep(55, text, 381, 1);
    QCOMPARE(row.reqId, 0);
    // The number of levels is compared first, so the loop below cannot index past the end and
    // extra levels do not go unnoticed.
    QCOMPARE(win->doc.hhist.levels.size(), prices.size());
    for (int i = 0; i < prices.size(); ++i) {
        QVERIFY2(priceEqual(win->doc.hhist.levels.at(i).price, prices.at(i)),
                 qPrintable(QString::number(win->doc.hhist.levels.at(i).price)));
        QCOMPARE(win->doc.hhist.levels.at(i).values[0], values.at(i));
    }
    QCOMPARE(row.maxValue, maxValue);
    QVERIFY(win->repaintPending);
}

void tst_ChartHorzHist::optionRowsShareTheSecondValue()
{
    Chart *win = chartOf(kRty);
    QVERIFY(win);
    // Each row has its own slot in a level's values, but a level has only one oi, so the row
    // answered last decides it.
    setRows(win, {{HT::VtOptOI, HT::VtfAll}, {HT::VtOptOI, HT::VtfAll}});
    for (int n : {0, 1}) {
        win->doc.hhist.rows[n].active = win->doc.hhist.rows[n].loaded = true;
        win->doc.hhist.rows[n].reqId = 60 + n;
    }
    // An element with p of 1 goes into the row's own value and one with p of 0 into oi, both at
    // strike 2000. The strike 2010 has a volume of 0 and gets no level.
    emit hub->sig_UserDataRep(
            60, QStringLiteral(R"([{"st":"2000","v":"5","p":"1"},{"st":"2000","v":"9","p":"0"},)"
                               R"({"st":"2010","v":"0","p":"1"}])"),
            403, 1);
    QCOMPARE(win->doc.hhist.levels.size(), 1);
    QCOMPARE(win->doc.hhist.levels.at(0).values[0], 5);
    QCOMPARE(win->doc.hhist.levels.at(0).oi, 9);
    // The row's largest value covers both numbers of a level: 9 from oi is more than the row's own
    // 5.
    QCOMPARE(win->doc.hhist.rows.at(0).maxValue, 9);
    // Here p is -1 and the 7 still goes to the row's own value. The 11 replaces the 9 in oi,
    // although that came with the other row's reply.
    emit hub->sig_UserDataRep(
            61, QStringLiteral(R"([{"st":"2000","v":"7","p":"-1"},{"st":"2000","v":"11","p":"0"}])"),
            403, 1);
    QCOMPARE(win->doc.hhist.levels.at(0).values[0], 5);
    QCOMPARE(win->doc.hhist.levels.at(0).values[1], 7);
    QCOMPARE(win->doc.hhist.levels.at(0).oi, 11);
    QVERIFY(win->doc.hhist.rows.at(1).loaded);
}

// ---- Settings changes ----

void tst_ChartHorzHist::colourKeepsDataTfReloads()
{
    Chart *win = chartOf();
    QVERIFY(win);
    const QDateTime t(kNow.date(), QTime(9, 0), Qt::UTC);
    // The bars have to exist before hHistChanged(), which builds the whole-chart row from them.
    addTrade(win, 4000, 5, t);
    addTrade(win, 4000.25, 3, t.addSecs(60));
    setRows(win, {{HT::VtVol, HT::VtfAll}});
    win->hHistChanged();
    QCOMPARE(levelValue(win, 0, 4000), 5);
    // A marker the bars do not hold shows whether the row was built again.
    win->doc.hhist.levels[win->doc.hhist.findLevel(4000)].values[0] += 1000;
    win->doc.hhist.set(0, QStringLiteral("#ff00ff"), HT::ColorRole);
    // A colour does not change what the row holds, so the row is not built again and the marker
    // survives: 5 + 1000 = 1005.
    win->hHistChanged();
    QCOMPARE(levelValue(win, 0, 4000), 1005);
    win->doc.hhist.set(0, int(HT::VtfToday), HT::TfRole);
    // A new period makes the row build again from the bars, which removes the marker. Both trades
    // are from today, so the values return to 5 and 3.
    win->hHistChanged();
    QCOMPARE(levelValue(win, 0, 4000), 5);
    QCOMPARE(levelValue(win, 0, 4000.25), 3);
    QCOMPARE(win->doc.hhist.rows.at(0).loadedTf, int(HT::VtfToday));
}

// ---- Live trades ----

void tst_ChartHorzHist::tickCountNeedsAMove()
{
    Chart *win = chartOf();
    QVERIFY(win);
    setRows(win, {{HT::VtTickNum, HT::VtfAll}, {HT::VtTrades, HT::VtfAll}});
    win->hHistChanged();
    const QDateTime t(kNow.date(), QTime(9, 0), Qt::UTC);
    // Of the five trades, the first, third and fourth count as ticks because the price differs
    // from the one before, or there is none before. That gives 4000 two ticks and 4000.25 one,
    // while the trade row counts all four trades at 4000.
    for (double p : {4000.0, 4000.0, 4000.25, 4000.0, 4000.0})
        win->updateHorzHistLive(trade(kEs, p, 1, t));
    QCOMPARE(levelValue(win, 0, 4000), 2);
    QCOMPARE(levelValue(win, 0, 4000.25), 1);
    QCOMPARE(levelValue(win, 1, 4000), 4);
}

void tst_ChartHorzHist::lastMinutesSlide()
{
    Chart *win = chartOf();
    QVERIFY(win);
    setRows(win, {{HT::VtVol, HT::VtfLastMin}});
    win->doc.hhist.rows[0].tfLastMin = 30;
    win->hHistChanged();
    QVERIFY(win->doc.hhist.rows.at(0).loaded);
    // Without a trade there is nothing to hang the window on, so its end stays invalid until the
    // first one comes.
    QVERIFY(!win->doc.hhist.rows.at(0).periodTo.isValid());
    const QDateTime t(kNow.date(), QTime(9, 0, 10), Qt::UTC);
    // The window ends with the minute of the trade: 09:00:10 gives an end of 09:01, and 30 minutes
    // back gives 08:31.
    win->slot_NewTrade(trade(kEs, 4000, 5, t));
    const HorzHistItem &row = win->doc.hhist.rows.at(0);
    QCOMPARE(row.periodTo, QDateTime(kNow.date(), QTime(9, 1), Qt::UTC));
    QCOMPARE(row.periodFrom, QDateTime(kNow.date(), QTime(8, 31), Qt::UTC));
    QCOMPARE(levelValue(win, 0, 4000), 5);
    // 09:00:30 is still before the end, so the trade is just added, 5 + 2 = 7, and the window
    // stays where it is.
    win->slot_NewTrade(trade(kEs, 4000, 2, t.addSecs(20)));
    QCOMPARE(levelValue(win, 0, 4000), 7);
    // Past the end: the window moves to the trade's minute and is built from the bars.
    win->slot_NewTrade(trade(kEs, 4000.25, 4, QDateTime(kNow.date(), QTime(9, 45), Qt::UTC)));
    QCOMPARE(row.periodTo, QDateTime(kNow.date(), QTime(9, 46), Qt::UTC));
    QCOMPARE(row.periodFrom, QDateTime(kNow.date(), QTime(9, 16), Qt::UTC));
    // The trades at 09:00 are now before the new start of 09:16, so their 7 is gone from the row.
    QCOMPARE(levelValue(win, 0, 4000), 0);
    QCOMPARE(levelValue(win, 0, 4000.25), 4);
    QVERIFY(priceEqual(row.pocPrice, 4000.25));
}

void tst_ChartHorzHist::sessionRowTakesBarsByFirstTrade_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<int>("tf");
    QTest::addColumn<QDateTime>("begin");
    QTest::addColumn<QList<QDateTime>>("times");
    // Volumes in the row, one per trade (0: outside the session).
    QTest::addColumn<QList<qint64>>("inRow");

    // Session and trade times are exchange wall-clock times with a UTC label, so 09:30 is the
    // stock session's start as it stands, with no zone shift.
    const QDate d = kNow.date();
    const auto at = [](const QDate &day, int h, int m) { return QDateTime(day, QTime(h, m), Qt::UTC); };
    // Stock session 09:30: the 09:00 bar trades from 09:45.
    QTest::newRow("stock hourly bars") << kStock << 3600 << at(d, 9, 30)
                                       << QList<QDateTime>{at(d.addDays(-1), 15, 10), at(d, 9, 45), at(d, 10, 15)}
                                       << QList<qint64>{0, 3, 1};
    // ES session 17:00: the 16:00 bar of 4 hours trades from 17:30.
    QTest::newRow("ES 4-hour bars") << kEs << 14400 << at(d.addDays(-1), 17, 0)
                                    << QList<QDateTime>{at(d.addDays(-1), 13, 0), at(d.addDays(-1), 17, 30), at(d.addDays(-1), 20, 30)}
                                    << QList<qint64>{0, 3, 1};
}

// A session row of the horizontal histogram holds the bars whose first trade is in the
// session, the bar that opens before the start but trades after it included.
void tst_ChartHorzHist::sessionRowTakesBarsByFirstTrade()
{
    QFETCH(int, id);
    QFETCH(int, tf);
    QFETCH(QDateTime, begin);
    QFETCH(QList<QDateTime>, times);
    QFETCH(QList<qint64>, inRow);
    Chart *win = chartOf(id);
    QVERIFY(win);
    win->doc.timeFrame = tf;
    setRows(win, {{HT::VtVol, HT::VtfToday}});
    const double t = win->doc.priceStep;
    // Three different volumes, each at a price of its own, so a bar wrongly taken in or left out
    // can be told from the level that fails. The first, 19, belongs to the earlier session.
    const QList<qint64> volumes = {19, 3, 1};
    for (int i = 0; i < times.size(); ++i)
        addTrade(win, roundToTick(100 + i * t, t), volumes.at(i), times.at(i));
    // Each trade must have opened a bar of its own, or the rule about a bar's first trade would
    // not be tested.
    QCOMPARE(win->doc.bars.size(), times.size());
    // Called directly so that the session start comes from the table and not from the clock. The
    // invalid second time leaves the range open at its end.
    win->calcHorzHistRow(0, begin, QDateTime());
    for (int i = 0; i < times.size(); ++i)
        QCOMPARE(levelValue(win, 0, roundToTick(100 + i * t, t)), inRow.at(i));
}

void tst_ChartHorzHist::pocMoveTicks_data()
{
    QTest::addColumn<double>("oldPoc");
    QTest::addColumn<double>("newPoc");
    QTest::addColumn<double>("step");
    QTest::addColumn<int>("ticks");

    // Stands for a row that has had no point of control yet.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The result is old minus new in steps: (4000.5 - 4000) / 0.25 = 2. A move down is positive
    // and a move up negative.
    QTest::newRow("two ticks down") << 4000.5 << 4000.0 << 0.25 << 2;
    QTest::newRow("one tick up") << 4000.0 << 4000.25 << 0.25 << -1;
    QTest::newRow("same price") << 4000.0 << 4000.0 << 0.25 << 0;
    QTest::newRow("no old point") << nan << 4000.0 << 0.25 << 0;
    // A step of 0 gives 0 and is not divided by.
    QTest::newRow("step 0") << 4000.5 << 4000.0 << 0.0 << 0;
}

void tst_ChartHorzHist::pocMoveTicks()
{
    QFETCH(double, oldPoc);
    QFETCH(double, newPoc);
    QFETCH(double, step);
    QFETCH(int, ticks);
    QCOMPARE(Chart::pocMoveTicks(oldPoc, newPoc, step), ticks);
}

void tst_ChartHorzHist::pocMoveOfALiveTrade()
{
    Chart *win = chartOf();
    QVERIFY(win);
    setRows(win, {{HT::VtVol, HT::VtfAll}, {HT::VtVol, HT::VtfLastMin}});
    win->doc.hhist.rows[1].tfLastMin = 30;
    win->hHistChanged();
    const QDateTime t(kNow.date(), QTime(9, 0), Qt::UTC);
    // The first trade sets the point of control. There was none before, so no move is reported.
    win->slot_NewTrade(trade(kEs, 4000, 5, t));
    QCOMPARE(win->lastPocMove[0], 0);
    win->slot_NewTrade(trade(kEs, 4000.5, 3, t));
    QCOMPARE(win->lastPocMove[0], 0);
    QVERIFY(priceEqual(win->doc.hhist.rows.at(0).pocPrice, 4000));
    // 4000.5 now has 3 + 2 = 5, level with 4000. The tie already moves the point to 4000.5, giving
    // (4000 - 4000.5) / 0.25 = -2.
    win->slot_NewTrade(trade(kEs, 4000.5, 2, t));
    QCOMPARE(win->lastPocMove[0], -2);
    QVERIFY(priceEqual(win->doc.hhist.rows.at(0).pocPrice, 4000.5));
    // A moving window reports no move.
    QCOMPARE(win->lastPocMove[1], 0);
    QVERIFY(priceEqual(win->doc.hhist.rows.at(1).pocPrice, 4000.5));
    QCOMPARE(win->doc.hhist.rows.at(0).total, 10);
}

void tst_ChartHorzHist::deltaTypeReloadsOnlyDeltaRows()
{
    Chart *win = chartOf();
    QVERIFY(win);
    QVERIFY(win->hasPlot());
    win->doc.deltaType = TnQmlType::DtAggressor;
    const QDateTime t(kNow.date(), QTime(9, 0), Qt::UTC);
    TradeInfo a = trade(kEs, 4000, 5, t, 1);
    // The two sides are made to disagree, so the delta is -5 by aggressor and +5 by tick
    // direction. addTrade() sets both alike, which is why the builder is called directly below.
    a.aggressorSide = -1;
    addTickToChart(&win->doc, a, win->doc.instrument, win->doc.chartType,
                   win->doc.barSizeValue(), win->doc.priceStep);
    setRows(win, {{HT::VtVol, HT::VtfAll}, {HT::VtDelta, HT::VtfAll}});
    win->hHistChanged();
    QCOMPARE(levelValue(win, 1, 4000), -5);
    // A marker in the volume row. It is still there after the delta type changes, 5 + 1000 = 1005,
    // which shows that only the delta row was built again.
    win->doc.hhist.levels[win->doc.hhist.findLevel(4000)].values[0] += 1000;
    win->setDeltaType(TnQmlType::DtTickDirect);
    QCOMPARE(levelValue(win, 1, 4000), 5);
    QCOMPARE(levelValue(win, 0, 4000), 1005);
}

void tst_ChartHorzHist::finishTotalsAndTopLevels()
{
    Chart *win = chartOf();
    QVERIFY(win);
    const QDateTime t(kNow.date(), QTime(9, 0), Qt::UTC);
    const QList<QPair<double, qint64>> trades = {{4000, 5}, {4000.25, 9}, {4000.5, 2},
                                                 {4000.75, 7}, {4001, 1}, {4001.25, 3}};
    for (const auto &p : trades)
        addTrade(win, p.first, p.second, t);
    setRows(win, {{HT::VtVol, HT::VtfAll}});
    // Set after setRows() and before hHistChanged(), since setRows() clears the value area size
    // and hHistChanged() uses these settings.
    win->doc.hhist.rows[0].pocLevel = 3;
    win->doc.hhist.rows[0].tpoSize = 70;
    win->hHistChanged();
    const HorzHistItem &row = win->doc.hhist.rows.at(0);
    // 5 + 9 + 2 + 7 + 1 + 3 = 27; the largest single level is the 9 at 4000.25.
    QCOMPARE(row.total, 27);
    QCOMPARE(row.maxValue, 9);
    QVERIFY(priceEqual(row.pocPrice, 4000.25));
    QVERIFY(!std::isnan(row.vaLow) && !std::isnan(row.vaHigh));
    // The second value area was left at size 0, so its bounds stay NaN.
    QVERIFY(std::isnan(row.va2Low));
    // The levels sorted from the largest value down: 9, 7, 5, 3, 2. Five of the six are kept, more
    // than the 3 set in pocLevel, and the level with 1 drops out.
    const QList<HorzHistPocItem> &top = win->doc.hhist.pocLists[0];
    QCOMPARE(top.size(), 5);
    QCOMPARE(top.at(0).value, 9);
    QCOMPARE(top.at(1).value, 7);
    QCOMPARE(top.at(4).value, 2);
}

// ---- Against the peers ----

void tst_ChartHorzHist::peerRowsOfATodayChart()
{
    // Uses open() and not chartOf(), because here the load itself, from the controls through
    // onApplyClick(), is under test.
    Chart *win = open();
    QVERIFY(win);
    SymbolInfoItem *sym = details(kEs);
    QVERIFY(sym);
    win->symbol = sym;
    win->doc.idBaseSymbol = win->doc.idSymbol = kEs;
    win->doc.continuousContr = 1;
    win->doc.instrument = sym;
    win->doc.tickSize = 1;
    win->doc.priceStep = sym->md;
    // Real time: the peer's today's chart follows the wall clock.
    hub->clock = nullptr;
    // Read after the clock is released, so the dates put into the controls follow real time as
    // well.
    const QDate today = win->symbolDate();
    win->setCtrlVal(QStringLiteral("cbType"), 0);
    win->setCtrlVal(QStringLiteral("cbTF"), 60);
    win->setCtrlDate(QStringLiteral("deFrom"), today);
    win->setCtrlDate(QStringLiteral("deTo"), today);
    // The defaults already have rows 0, 1 and 2 on, as the check after the load shows; the last
    // day and the week are added to them.
    win->doc.hhist.setDefault();
    win->doc.hhist.rows[3].state = true; // last day
    win->doc.hhist.rows[4].state = true; // week
    BackendChart *chart = backendChart(*peer);
    // The logs are emptied just before the apply, so the counts below cover only what it sends.
    chart->chartRequests.clear();
    chart->profileRequests.clear();
    win->onApplyClick();
    QTRY_VERIFY_WITH_TIMEOUT(!win->todayPending && !win->doc.loading, 15000);
    const HorzHistList &list = win->doc.hhist;
    for (int n : {0, 1, 2, 3, 4})
        QVERIFY2(list.rows.at(n).active && list.rows.at(n).loaded, qPrintable(QString::number(n)));
    // The last day comes as a day profile of mode "C", the week as a period profile.
    QTRY_COMPARE(list.rows.at(3).reqId, 0);
    QTRY_COMPARE(list.rows.at(4).reqId, 0);
    // The only entry is the last-day profile. The bars of today's chart do not come through this
    // request log.
    QCOMPARE(chart->chartRequests.size(), 1);
    const QJsonObject day = chart->chartRequests.first();
    QCOMPARE(day.value(QLatin1String("mod")).toString(), QStringLiteral("C"));
    QCOMPARE(day.value(QLatin1String("tf")).toInt(), 86460);
    QCOMPARE(day.value(QLatin1String("date")).toString(),
             TnData::prevTradingDay(today.addDays(-1), sym).toString(QStringLiteral("dd/MM/yyyy")));
    QVERIFY(list.rows.at(3).maxValue > 0);
    // Rows of the chart's own bars: the whole chart and today agree.
    if (!win->doc.bars.isEmpty()) {
        QVERIFY(list.rows.at(0).maxValue > 0);
        // The chart covers today only, so its whole range and today's row must give the same
        // numbers.
        QCOMPARE(list.rows.at(0).maxValue, list.rows.at(2).maxValue);
        QVERIFY(priceEqual(list.rows.at(0).pocPrice, list.rows.at(2).pocPrice));
    }
    // The week's trading days before today come as a period profile; on its first trading
    // day (a Monday's session, or the Sunday before it) nothing lies before today and the
    // week row is today's, from the chart's own bars.
    if (TnData::nextTradingDay(TnData::weekStart(today), sym) < today) {
        QCOMPARE(chart->profileRequests.size(), 1);
        QCOMPARE(chart->profileRequests.first().value(QLatin1String("save")).toBool(), false);
        QVERIFY(list.rows.at(4).maxValue > 0);
    } else {
        QCOMPARE(chart->profileRequests.size(), 0);
        QCOMPARE(list.rows.at(4).total, list.rows.at(2).total);
        QCOMPARE(list.rows.at(4).maxValue, list.rows.at(2).maxValue);
        if (list.rows.at(2).maxValue > 0)
            QVERIFY(priceEqual(list.rows.at(4).pocPrice, list.rows.at(2).pocPrice));
    }
    // A live trade grows the rows of the current periods, not the last day.
    const qint64 lastDayTotal = list.rows.at(3).maxValue;
    // Read right before the trade is sent, as the peer's feed has been growing the row until now.
    const qint64 before = list.rows.at(0).total;
    TradeInfo t;
    t.id = kEs;
    // The last price is NaN until a trade has come in, for instance early in a session; any price
    // will do for the total.
    t.price = std::isnan(win->doc.lastPrice) ? 4000 : win->doc.lastPrice;
    t.volume = 3;
    t.time = win->doc.lastPriceTime.isValid() ? win->doc.lastPriceTime
                                              : QDateTime(today, QTime(9, 0), Qt::UTC);
    // Trades from the peer would grow the total too, and the check for exactly 3 more needs this
    // to be the only one.
    stream->stopFeed();
    win->slot_NewTrade(t);
    QCOMPARE(list.rows.at(0).total, before + 3);
    QCOMPARE(list.rows.at(3).maxValue, lastDayTotal);
}

void tst_ChartHorzHist::peerContractSpecCached()
{
    Chart *win = chartOf();
    QVERIFY(win);
    BackendChartData *data = backendChartData(*peer);
    win->requestContrSpec();
    // The window is busy from the moment of asking until the reply clears the id.
    QVERIFY(win->busy);
    QVERIFY(win->contrSpecReqId != 0);
    QTRY_COMPARE(win->contrSpecReqId, 0);
    QVERIFY(!win->busy);
    QCOMPARE(data->requests.value(TnMessage::ocaContrSpecReq).size(), 1);
    const ContrSpecModel &model = win->contrSpec;
    QStringList names;
    for (int r = 0; r < model.rowCount(); ++r)
        names << model.data(model.index(r), ContrSpecModel::NameRole).toString();
    QVERIFY2(names.contains(QStringLiteral("Point Value")), qPrintable(names.join(',')));
    // The cache belongs to the hub and is keyed by instrument, so it outlives this one request.
    QVERIFY(hub->contrSpecCache.contains(kEs));
    // The second ask is answered from the cache, before the call returns.
    win->requestContrSpec();
    QCOMPARE(win->contrSpecReqId, 0);
    QVERIFY(!win->busy);
    // Gives the event loop a turn, in which a second request could still go out, before the count
    // is checked again.
    QTest::qWait(0);
    QCOMPARE(data->requests.value(TnMessage::ocaContrSpecReq).size(), 1);
}

void tst_ChartHorzHist::peerDomHistoryOnce()
{
    Chart *win = chartOf();
    QVERIFY(win);
    BackendChartData *data = backendChartData(*peer);
    // The peer's day stands at the chart's clock.
    data->clock = [] { return kNow; };
    hub->RezEdoruStream(kEs, win->objName, false, win->symbol, true);
    SymbolStream *rec = hub->tradeStream->symbols.value(kEs, nullptr);
    QVERIFY(rec);
    rec->domHistory.clear();
    win->requestDomHistory();
    // The flag sits on the stream record and is set when asking, not when the reply arrives, so a
    // second ask is held back even while the first is under way.
    QVERIFY(rec->domHistoryRequested);
    QVERIFY(win->domHistReqId != 0);
    QTRY_COMPARE_WITH_TIMEOUT(win->domHistReqId, 0, 10000);
    QCOMPARE(data->requests.value(TnMessage::ocaTodayDoMReq).size(), 1);
    QCOMPARE(compact(data->requests.value(TnMessage::ocaTodayDoMReq).first()),
             QStringLiteral("{\"bid\":100,\"eid\":3,\"sid\":100}"));
    QVERIFY(rec->domHistory.size() > 100);
    // Times must rise strictly, with no duplicates, because merging compares new entries with the
    // oldest one held.
    for (qsizetype i = 1; i < rec->domHistory.size(); ++i)
        QVERIFY(rec->domHistory.at(i - 1).time < rec->domHistory.at(i).time);
    // Entries carry the exchange's wall-clock time with a UTC label. In December that is six hours
    // behind: 17:00 becomes 11:00, and nothing may be later.
    QVERIFY(rec->domHistory.constLast().time <= kNow.addSecs(-6 * 3600));
    QVERIFY(!rec->domHistory.first().bids.isEmpty());
    // Once per stream record.
    win->requestDomHistory();
    QCOMPARE(win->domHistReqId, 0);
}

void tst_ChartHorzHist::peerOptionInterest()
{
    Chart *win = chartOf(kRty);
    QVERIFY(win);
    setRows(win, {{HT::VtOptOI, HT::VtfAll}});
    win->hHistChanged();
    const HorzHistItem &row = win->doc.hhist.rows.at(0);
    QVERIFY(row.reqId != 0);
    // The time of asking is taken from the hub's clock; the refresh below measures the hour from
    // it.
    QCOMPARE(row.reqTime, kNow);
    QTRY_COMPARE(row.reqId, 0);
    QVERIFY(row.loaded);
    QCOMPARE(win->doc.hhist.levels.size(), 21);
    QVERIFY(row.maxValue > 0);
    qint64 calls = 0;
    for (const HorzHistLevel &lv : std::as_const(win->doc.hhist.levels)) {
        // Each strike must have both numbers, the row's own value and the second one in oi.
        QVERIFY(lv.values[0] > 0 && lv.oi > 0);
        calls += lv.values[0];
    }
    QVERIFY(calls > 0);
    // The refresh asks again an hour later.
    BackendChartData *data = backendChartData(*peer);
    // No time has passed on the fixed clock, so this refresh sends nothing.
    win->refreshHorzHists();
    QCOMPARE(data->requests.value(TnMessage::ocaOptOiReq).size(), 1);
    // Exactly 3600 seconds after the first request is already enough for a new one.
    hub->clock = [] { return kNow.addSecs(3600); };
    win->refreshHorzHists();
    QVERIFY(row.reqId != 0);
    QTRY_COMPARE(data->requests.value(TnMessage::ocaOptOiReq).size(), 2);
}

QTEST_MAIN(tst_ChartHorzHist)
#include "tst_charthorzhist.moc"
