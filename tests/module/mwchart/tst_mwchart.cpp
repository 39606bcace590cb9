// The market-watch chart window as the Market Watch opens it: the real hub logs on to the
// loopback backend, which serves the catalogue and the minute days; the current bar (399)
// is answered by the test; the view is the program's own document.
#include "backendchart.h"
#include "chart/overlays/linelist.h"
#include "chart/plot/mwchartplot.h"
#include "chart/plot/priceaxis.h"
#include "chart/plot/dateaxis.h"
#include "chart/overlays/tnlines.h"
#include "layout/tnlayoutdata.h"
#include "module/marketwatch/marketwatch.h"
#include "module/mwchart/mwchart.h"
#include "peerlink.h"
#include "qcustomplot/qcaxisrect.h"
#include "qcustomplot/qllineplotitem.h"
#include "replay/marketreplay.h"
#include "replay/marketreplaysymlist.h"
#include "testtrading.h"
#include "qmlerrorguard.h"

#include <QFontMetrics>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>
#include <QAbstractItemModelTester>

namespace {

constexpr int kEs = 100; // ES, a future, tick 0.25
// A Wednesday; the week began on Sunday 13 December, November 2026 on a Sunday.
const QDateTime kNow(QDate(2026, 12, 16), QTime(17, 0), Qt::UTC);

// A missing or differently written date gives an invalid QDate, which then fails the comparison
// with the expected day.
QDate requestDay(const QJsonObject &o)
{
    return QDate::fromString(o.value(QLatin1String("date")).toString(), QStringLiteral("dd/MM/yyyy"));
}

// Callers vary id and time because both decide whether a buffered trade is kept. The volume is
// picked by each test so that the sum of the bars tells which trades were taken.
TradeInfo trade(qint64 tradeId, double price, qint64 volume, const QDateTime &time)
{
    TradeInfo t;
    t.id = kEs;
    t.price = price;
    t.volume = volume;
    t.time = time;
    t.tradeId = tradeId;
    t.aggressorSide = 1;
    t.tickSide = 1;
    return t;
}

// Sums over all bars, so a trade is noticed whether it opened a new bar or only extended the last
// one.
qint64 totalVolume(const TradingDataContainer &data)
{
    qint64 v = 0;
    for (const TradingDataItem &b : data.bars)
        v += b.volume;
    return v;
}

} // namespace

// Each test gets a fresh store, backend, stream and hub log-on from init, so it may change the
// clock or the answers freely. Requests for the current bar collect in barRequests and are
// answered through answerBars, either at once or when the test chooses; the second way holds the
// window between its history and its live state.
class tst_MWChart : public QObject, public TestTrading
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void opensFromTheFactory();
    void periodTable_data();
    void periodTable();
    void progressOverFiveDays();
    void failedDayClearsTheChart();
    void failedCurrentBarKeepsHistory();
    void bufferedTradesAfterTheReply();
    void bufferDropsTheOldest();
    void liveTradeExtendsTheLastBar();
    void detailsStillComingLoadsOnArrival();
    void lateDetailsLeaveTheShownStream();
    void replayMode();
    void paste_data();
    void paste();
    void normalSizeScalesTheSavedHeight();
    void normalSizeShowsTheHighAndLow_data();
    void normalSizeShowsTheHighAndLow();
    void savedStateAndGlobalLines();
    void alertLabelBesideItsMark_data();
    void alertLabelBesideItsMark();
    void marketWatchReopensWithTheRecord();

private:
    MWChart *open();
    // The chart on ES, loaded at the fake clock; false when the load did not end.
    bool show(MWChart *win, const QString &period, const QDateTime &showTime = QDateTime());
    // Runs the event loop for up to 20 seconds. True means only that the load has ended; a failed
    // load ends too, so tests check applied and live as well.
    bool loadDone(MWChart *win) const
    {
        return QTest::qWaitFor([win] { return win->reqId == 0 && !win->busy; }, 20000);
    }
    QObject *ctrl(MWChart *win, const char *name) const
    {
        return win->findCtrl(QLatin1String(name));
    }
    // Answers a held 399 with bars text, the covered time and trade id.
    bool answerBars(int resCode, const QString &text, const QDateTime &loadDate, qint64 tradeId);

    // One current-bar request as it arrived. The link is borrowed from the backend and is not
    // deleted here.
    struct Held
    {
        int reqId = 0;
        QJsonObject json;
        PeerLink *link = nullptr;
    };
    QList<Held> barRequests;
    bool answerBarsAtOnce = true;
};

void tst_MWChart::initTestCase()
{
    QmlErrorGuard::install();
    QVERIFY(initApp("tst_mwchart"));
}

// Runs before each test, data rows included. The backend comes first because the chart answers and
// the responder are installed on its peer, and the log-on comes after them so that no request
// meets a peer without its answers.
void tst_MWChart::init()
{
    resetStore();
    clearAppData();
    QVERIFY(startBackend());
    installChart(*peer);
    QVERIFY(startStream());
    QVERIFY(startHub(false));
    // Requests left from the previous test would upset the counts and carry links of a session
    // that has been stopped.
    barRequests.clear();
    answerBarsAtOnce = true;
    peer->setResponder(TnMessage::ocaChartOCHLNowReq, [this](PeerLink *link, const TnMessage &m) {
        Held h;
        m.getInt(TnMessage::ocfReqId, h.reqId);
        QString text;
        m.getString(TnMessage::ocfText, text);
        h.json = QJsonDocument::fromJson(text.toUtf8()).object();
        h.link = link;
        barRequests.append(h);
        // The request is already appended here, as answerBars replies to the last entry. The
        // default answer is a success without bars, covered up to one minute before the clock,
        // with trade id 0.
        if (answerBarsAtOnce)
            answerBars(1, QStringLiteral("[]"), kNow.addSecs(-60), 0);
        return true;
    });
    QVERIFY(logOn());
    // The hub's time stands still from here on, so the expected days hold whatever day the test
    // runs.
    hub->clock = [] { return kNow; };
}

void tst_MWChart::cleanup()
{
    stopAll();
}

// Replies to the newest request only and leaves it in the list, so barRequests.size() still counts
// what was asked. Returns false when nothing was asked or the reply could not be sent.
bool tst_MWChart::answerBars(int resCode, const QString &text, const QDateTime &loadDate,
                             qint64 tradeId)
{
    if (barRequests.isEmpty())
        return false;
    const Held h = barRequests.last();
    TnMessage rep;
    rep.setType(TnMessage::ocaChartOCHLNowRep);
    rep.addInt(TnMessage::ocfReqId, h.reqId);
    rep.addInt(TnMessage::ocfResultCode, resCode);
    // A failure carries just the request id and the code, which is why callers pass an empty text
    // and time with code 0.
    if (resCode == 1) {
        rep.addString(TnMessage::ocfText, text);
        rep.addDateTimeMs(TnMessage::ocfNowDate, loadDate);
        rep.addInt64(TnMessage::ocfNowTradeId, tradeId);
    }
    return h.link && h.link->send(rep);
}

// Opens the window through the hub's component factory and waits until its QML window exists.
// Returns null if the factory gives another type or a wait of five seconds runs out, so each
// caller checks the result first.
MWChart *tst_MWChart::open()
{
    TnBaseWin *page = nullptr;
    hub->runComponent(QStringLiteral("MWChart"), &page, false);
    auto *win = qobject_cast<MWChart *>(page);
    if (!win || !QTest::qWaitFor([win] { return win->qmlWin != nullptr; }, 5000))
        return nullptr;
    // The saved style: the peer has none, so the request ends at once.
    if (!QTest::qWaitFor([win] { return win->pendingRequests.isEmpty(); }, 5000))
        return nullptr;
    return win;
}

// The details are fetched first, since a symbol whose details are still on the way is not loaded
// at once. The period is set before the symbol so that the load started by the symbol already uses
// it. An invalid showTime asks for the live day.
bool tst_MWChart::show(MWChart *win, const QString &period, const QDateTime &showTime)
{
    if (!details(kEs))
        return false;
    win->setPeriod(period);
    win->slot_SetSymbol(kEs, kEs, showTime);
    return loadDone(win);
}

// ---- Identity ----

void tst_MWChart::opensFromTheFactory()
{
    MWChart *win = open();
    QVERIFY(win);
    QCOMPARE(win->className, QStringLiteral("MWChart"));
    QCOMPARE(win->getViewName(), QStringLiteral("M/W Chart"));
    QCOMPARE(win->getShortName(), QStringLiteral("MWC"));
    QVERIFY(win->notInLayout);
    QVERIFY(win->hasPlot());
    QCOMPARE(win->getChartType(), 9);
    // This window answers a tick size with an empty string.
    QCOMPARE(win->setTickSize(3), QString());
    QCOMPARE(win->qmlWin->property("captionText").toString(), QStringLiteral("m/w chart"));
    // The menu: the window's rows between the base's, replay hidden.
    QStringList visible;
    QStringList all;
    // Two lists are kept: all holds each action, hidden rows included, while visible holds the
    // names a user can see, without separators. The replay row must be in the first and absent
    // from the second.
    for (const SetupItem &item : std::as_const(win->setupMenu.items)) {
        all << item.action;
        if (item.visible && item.type != TnSetupModel::SeparatorType)
            visible << item.name;
    }
    QCOMPARE(visible, QStringList({"Desktop", "Lines", "Hide Global Lines", "Delta Type",
                                   "Settings", "Hide Control Panel", "Stay on Top"}));
    QVERIFY(all.contains(QStringLiteral("simulator")));
    // The tester checks the model's consistency as soon as it is built and reports a breach as a
    // test failure.
    QAbstractItemModelTester tester(&win->setupMenu,
                                    QAbstractItemModelTester::FailureReportingMode::QtTest);
    QSignalSpy changed(win, &MWChart::deltaTypeChanged);
    // The same value is set twice: the second write must not emit again, or whatever listens to
    // the signal would do its work twice. The value has to reach both the chart data and the saved
    // properties.
    win->setProperty("p_DeltaType", QVariant::fromValue(TnQmlType::DtTickDirect));
    win->setProperty("p_DeltaType", QVariant::fromValue(TnQmlType::DtTickDirect));
    QCOMPARE(changed.count(), 1);
    QCOMPARE(win->data.deltaType, 1);
    QCOMPARE(win->prop.deltaType, 1);
}

// ---- Loading ----

void tst_MWChart::periodTable_data()
{
    // The column days lists the history requests in the order they must be sent, and currentBar
    // tells whether a 399 must follow them. An invalid showTime stands for the live day.
    QTest::addColumn<QString>("period");
    QTest::addColumn<QDateTime>("clock");
    QTest::addColumn<QDateTime>("showTime");
    QTest::addColumn<bool>("endOfDay");
    QTest::addColumn<QList<QDate>>("days");
    QTest::addColumn<bool>("currentBar");

    const QDateTime monday(QDate(2026, 12, 14), QTime(17, 0), Qt::UTC);
    QTest::newRow("D, live day: the current bar only")
            << "D" << kNow << QDateTime() << false << QList<QDate>() << true;
    // Monday is the first trading day, so no earlier day of the week is left for the history and
    // the current bar is all that is asked.
    QTest::newRow("W on the week's first trading day")
            << "W" << monday << QDateTime() << false << QList<QDate>() << true;
    // On Wednesday the 16th, Monday and Tuesday come from the history and Wednesday itself from
    // the current bar. Sunday the 13th, on which the week began, gets no request.
    QTest::newRow("W on Wednesday")
            << "W" << kNow << QDateTime() << false
            << QList<QDate>({QDate(2026, 12, 14), QDate(2026, 12, 15)}) << true;
    // The first of the month is a Sunday, so the requests begin on Monday the 2nd. The shown day,
    // the 4th, is itself history here, later days are not asked, and no current bar follows.
    QTest::newRow("M begun on a Sunday, a past show time")
            << "M" << kNow << QDateTime(QDate(2026, 11, 4), QTime(12, 0), Qt::UTC) << false
            << QList<QDate>({QDate(2026, 11, 2), QDate(2026, 11, 3), QDate(2026, 11, 4)})
            << false;
    // With end-of-day data the clock's day, the 16th, has nothing to show yet, so the chart steps
    // back to the 15th.
    QTest::newRow("D, end-of-day data: the previous trading day")
            << "D" << kNow << QDateTime() << true << QList<QDate>({QDate(2026, 12, 15)})
            << false;
    // Stepping back from Monday the 14th lands on Friday the 11th, and the week shown is the one
    // holding that Friday: the 7th to the 11th.
    QTest::newRow("W, end-of-day data on Monday: last week")
            << "W" << monday << QDateTime() << true
            << QList<QDate>({QDate(2026, 12, 7), QDate(2026, 12, 8), QDate(2026, 12, 9),
                             QDate(2026, 12, 10), QDate(2026, 12, 11)})
            << false;
}

void tst_MWChart::periodTable()
{
    QFETCH(QString, period);
    QFETCH(QDateTime, clock);
    QFETCH(QDateTime, showTime);
    QFETCH(bool, endOfDay);
    QFETCH(QList<QDate>, days);
    QFETCH(bool, currentBar);
    // The clock is replaced before the window opens, so nothing in it sees the default time. The
    // lambda holds its own copy of the value.
    hub->clock = [clock] { return clock; };
    MWChart *win = open();
    QVERIFY(win);
    SymbolInfoItem *sym = details(kEs);
    QVERIFY(sym);
    // Set on the hub's own symbol item once its details are there, and before show, because the
    // load reads it.
    sym->endOfDay = endOfDay;
    BackendChart *chart = backendChart(*peer);
    // Drops what was asked before the load under test; the comparison below is for the exact list.
    chart->chartRequests.clear();
    chart->chartRequestKinds.clear();
    QVERIFY(show(win, period, showTime));
    QList<QDate> asked;
    for (const QJsonObject &o : std::as_const(chart->chartRequests)) {
        asked << requestDay(o);
        // The history is asked in minutes for each period, with the window's short name as its
        // module.
        QCOMPARE(o.value(QLatin1String("tf")).toInt(), 60);
        QCOMPARE(o.value(QLatin1String("mod")).toString(), QStringLiteral("MWC"));
    }
    QCOMPARE(asked, days);
    // The backend notes a kind beside each request, and it must be the same for all days of the
    // load.
    for (int kind : std::as_const(chart->chartRequestKinds))
        QCOMPARE(kind, 2);
    QCOMPARE(barRequests.size(), currentBar ? 1 : 0);
    if (currentBar) {
        const QJsonObject &j = barRequests.first().json;
        // slot_SetSymbol received the same id twice, so both fields hold it; the exchange id comes
        // from the symbol's details.
        QCOMPARE(j.value(QLatin1String("sid")).toInt(), kEs);
        QCOMPARE(j.value(QLatin1String("bid")).toInt(), kEs);
        QCOMPARE(j.value(QLatin1String("eid")).toInt(), sym->idExch);
    }
    QVERIFY(win->applied);
    QCOMPARE(win->live, currentBar);
    QVERIFY(!win->busy);
    // The mode is 2 for end-of-day data and 0 otherwise, also when a past time is shown.
    QCOMPARE(win->data.todayDataMode, endOfDay ? 2 : 0);
    if (!days.isEmpty())
        QVERIFY(!win->data.bars.isEmpty());
    // History only: live trades are not taken.
    if (!currentBar) {
        // Both numbers are needed: a trade wrongly taken could extend the last bar and leave the
        // bar count as it was.
        const qsizetype bars = win->data.bars.size();
        const qint64 volume = totalVolume(win->data);
        win->slot_NewTrade(trade(1, 5000, 7, clock));
        QCOMPARE(win->data.bars.size(), bars);
        QCOMPARE(totalVolume(win->data), volume);
    }
    sym->endOfDay = false;
}

void tst_MWChart::progressOverFiveDays()
{
    MWChart *win = open();
    QVERIFY(win);
    BackendChart *chart = backendChart(*peer);
    // The backend now holds each history request until answerChart is called, so the test can look
    // at the progress between two days.
    chart->answerCharts = false;
    chart->chartRequests.clear();
    QVERIFY(details(kEs));
    win->setPeriod(QStringLiteral("W"));
    // Friday 11 December (the exchange's time): Monday to Friday of that week, no today.
    win->slot_SetSymbol(kEs, kEs, QDateTime(QDate(2026, 12, 11), QTime(12, 0), Qt::UTC));
    QObject *progress = ctrl(win, "busyProgress");
    QVERIFY(progress);
    QStringList seen;
    for (int day = 0; day < 5; ++day) {
        // The days are asked one at a time: the next request goes out only after the reply to the
        // one before. On pass 0 the count is 1, on pass 4 it is 5.
        QTRY_COMPARE(chart->chartRequests.size(), day + 1);
        QVERIFY(win->reqId != 0);
        // An empty list with code 1 is a day without bars, not a failure, so the load goes on to
        // the next day.
        QVERIFY(chart->answerChart(win->reqId, 1, QStringLiteral("[]")));
        // The reply is handled in the event loop. The two waits pass once the next day has been
        // asked or, after the last one, once no history is pending; reading the progress text
        // earlier could give the old value.
        QTRY_VERIFY(win->reqId == 0 || chart->chartRequests.size() > day + 1);
        QTRY_VERIFY(win->reqId != 0 || !win->historyPending);
        seen << progress->property("text").toString();
    }
    // One day of five is 20 %. Index 3 is the text after the fourth reply, 4 of 5, thus 80 %.
    QCOMPARE(seen.first(), QStringLiteral("20%"));
    QCOMPARE(seen.at(3), QStringLiteral("80%"));
    QCOMPARE(requestDay(chart->chartRequests.last()), QDate(2026, 12, 11));
    QTRY_VERIFY(!win->busy);
    // A past show time is history only, so even a complete load asks for no current bar.
    QVERIFY(barRequests.isEmpty());
}

void tst_MWChart::failedDayClearsTheChart()
{
    MWChart *win = open();
    QVERIFY(win);
    BackendChart *chart = backendChart(*peer);
    chart->answerCharts = false;
    chart->chartRequests.clear();
    QVERIFY(details(kEs));
    // At the fake clock, a Wednesday, the week has two history days, the 14th and 15th. The first
    // gets a good answer and the second a failure.
    win->setPeriod(QStringLiteral("W"));
    win->slot_SetSymbol(kEs, kEs, QDateTime());
    QTRY_COMPARE(chart->chartRequests.size(), 1);
    // The bar's minute travels as seconds since the epoch, in UTC, and is put into the reply as
    // text.
    const qint64 minute = QDateTime(QDate(2026, 12, 14), QTime(14, 30), Qt::UTC).toSecsSinceEpoch();
    QVERIFY(chart->answerChart(
            win->reqId, 1,
            QStringLiteral(R"([{"m":"%1","po":"6000","pc":"6001","ph":"6002","pl":"5999","sv":"10","dtd":"2","d":"1"}])")
                    .arg(minute)));
    QTRY_COMPARE(chart->chartRequests.size(), 2);
    // The first day's bar is in the data before the load has ended; this shows that the later
    // check for an empty list really sees something removed.
    QVERIFY(!win->data.bars.isEmpty());
    // One failed day gives up the whole load: the bars already there go, applied is taken back,
    // and the current bar is not asked. A chart with a missing day in the middle is never shown.
    QVERIFY(chart->answerChart(win->reqId, 0, QString()));
    QTRY_VERIFY(!win->applied);
    QVERIFY(win->data.bars.isEmpty());
    QCOMPARE(win->reqId, 0);
    QVERIFY(!win->busy);
    QVERIFY(barRequests.isEmpty());
}

void tst_MWChart::failedCurrentBarKeepsHistory()
{
    // Holding the 399 lets the test count the history bars before the failure arrives.
    answerBarsAtOnce = false;
    MWChart *win = open();
    QVERIFY(win);
    QVERIFY(details(kEs));
    win->setPeriod(QStringLiteral("W"));
    win->slot_SetSymbol(kEs, kEs, QDateTime());
    QTRY_COMPARE(barRequests.size(), 1);
    const qsizetype history = win->data.bars.size();
    QVERIFY(history > 0);
    // Unlike a failed history day, a failed current bar leaves the loaded days on the chart. The
    // window does not go live, and the trade sent next must change nothing.
    QVERIFY(answerBars(0, QString(), QDateTime(), 0));
    QVERIFY(loadDone(win));
    QVERIFY(win->applied);
    QVERIFY(!win->live);
    QCOMPARE(win->data.bars.size(), history);
    win->slot_NewTrade(trade(5, 6000, 3, kNow));
    QCOMPARE(win->data.bars.size(), history);
}

// Trades that arrive while the current bar is still being asked are kept aside. When the reply
// comes, those it already covers are dropped and the rest are played into the bars, so no trade is
// counted twice or lost.
void tst_MWChart::bufferedTradesAfterTheReply()
{
    answerBarsAtOnce = false;
    MWChart *win = open();
    QVERIFY(win);
    QVERIFY(details(kEs));
    win->setPeriod(QStringLiteral("D"));
    win->slot_SetSymbol(kEs, kEs, QDateTime());
    QTRY_COMPARE(barRequests.size(), 1);
    const QDateTime covered = kNow.addSecs(-30);
    // Before the covered time, at the covered id, and two new ones.
    win->slot_NewTrade(trade(10, 6000.0, 1, covered.addSecs(-5)));
    // This trade is five seconds later than the covered time, so only its id, equal to the covered
    // one, rules it out. A test of the time alone would count it twice.
    win->slot_NewTrade(trade(20, 6000.25, 2, covered.addSecs(5)));
    win->slot_NewTrade(trade(21, 6000.5, 4, covered.addSecs(6)));
    win->slot_NewTrade(trade(22, 6001.1, 8, covered.addSecs(7)));
    // Nothing is sorted out on arrival: all four wait, and the chart has no bars because the
    // period D loads no history for the live day.
    QCOMPARE(win->tradeBuffer.size(), 4);
    QVERIFY(win->data.bars.isEmpty());
    QVERIFY(answerBars(1, QStringLiteral("[]"), covered, 20));
    QVERIFY(loadDone(win));
    QVERIFY(win->live);
    QVERIFY(win->tradeBuffer.isEmpty());
    // The volumes 1, 2, 4 and 8 make each sum unique: 12 can only be 4 + 8, the trades 21 and 22.
    QCOMPARE(totalVolume(win->data), 12);
    // The last price is the last trade's, on the tick.
    QCOMPARE(win->data.lastPrice, 6001.0);
    // From now on trades go straight into the bars.
    win->slot_NewTrade(trade(23, 6002, 5, kNow.addSecs(1)));
    // The 12 from the buffer and the 5 of this trade.
    QCOMPARE(totalVolume(win->data), 17);
    QVERIFY(win->repaintPending);
}

void tst_MWChart::bufferDropsTheOldest()
{
    answerBarsAtOnce = false;
    MWChart *win = open();
    QVERIFY(win);
    QVERIFY(details(kEs));
    win->setPeriod(QStringLiteral("D"));
    win->slot_SetSymbol(kEs, kEs, QDateTime());
    QTRY_COMPARE(barRequests.size(), 1);
    // The loop includes the limit itself and so sends one trade more than kBufferLimit, which the
    // buffer still holds. Ids run from 1.
    for (int i = 0; i <= MWChart::kBufferLimit; ++i)
        win->slot_NewTrade(trade(i + 1, 6000, 1, kNow));
    QCOMPARE(win->tradeBuffer.size(), MWChart::kBufferLimit + 1);
    win->slot_NewTrade(trade(MWChart::kBufferLimit + 2, 6000, 1, kNow));
    // The trade after that makes the buffer shed kBufferDrop entries in one go instead of one per
    // trade. Of kBufferLimit + 2 trades the oldest go, so the first one left has the id
    // kBufferDrop + 1.
    QCOMPARE(win->tradeBuffer.size(), MWChart::kBufferLimit + 2 - MWChart::kBufferDrop);
    QCOMPARE(win->tradeBuffer.first().tradeId, MWChart::kBufferDrop + 1);
}

void tst_MWChart::liveTradeExtendsTheLastBar()
{
    MWChart *win = open();
    QVERIFY(win);
    QVERIFY(show(win, QStringLiteral("D")));
    QVERIFY(win->data.bars.isEmpty());
    // The first trade makes the first bar and resets the view.
    win->slot_NewTrade(trade(1, 6000, 2, kNow));
    QCOMPARE(win->data.bars.size(), 1);
    // Ten seconds later is still the same minute, so the bar grows: its high becomes 6003 and its
    // volume 2 + 3 = 5.
    win->slot_NewTrade(trade(2, 6003, 3, kNow.addSecs(10)));
    QCOMPARE(win->data.bars.size(), 1);
    QCOMPARE(win->data.bars.last().high, 6003.0);
    QCOMPARE(win->data.bars.last().volume, 5);
    // A hidden tick and another instrument's trade are not taken.
    TradeInfo hidden = trade(3, 6010, 1, kNow.addSecs(11));
    // Both trades below carry the price 6010 and volume 1, so taking either would show in the
    // volume.
    hidden.hidden = 1;
    win->slot_NewTrade(hidden);
    TradeInfo other = trade(4, 6010, 1, kNow.addSecs(11));
    other.id = kEs + 1;
    win->slot_NewTrade(other);
    QCOMPARE(win->data.bars.last().volume, 5);

    // The price axis moves only when the price leaves the middle third.
    win->plotItem->followLastBar = true;
    // The range is 30 high and its middle third runs from 6000 to 6010. The next price, 6004, lies
    // inside it and leaves the axis alone; 6016 lies above it.
    win->priceAxis->setRange(QCPRange(5990, 6020));
    win->slot_NewTrade(trade(5, 6004, 1, kNow.addSecs(12)));
    // Called directly, so the test need not wait for the window's own update. New trades only mark
    // the chart for repainting; this slot moves the axis and clears the mark.
    win->slot_UpdateData();
    QCOMPARE(win->priceAxis->range().lower, 5990.0);
    win->slot_NewTrade(trade(6, 6016, 1, kNow.addSecs(13)));
    win->slot_UpdateData();
    // The bar's 6000 .. 6016 widened by 5 %, then on the high side until the price stands on
    // the middle third's edge: the low stays in view.
    QCOMPARE(win->priceAxis->range().lower, 5999.2);
    // Traced: 5 % of 16 is 0.8, giving 5999.2 to 6016.8. The price is 16.8 above the low, which
    // must be two thirds of the range, so the range is 25.2 and ends at 6024.4.
    QCOMPARE(win->priceAxis->range().upper, 6024.4);
    QVERIFY(!win->repaintPending);

    // A new minute makes a new bar.
    win->slot_NewTrade(trade(7, 6001, 1, kNow.addSecs(70)));
    QCOMPARE(win->data.bars.size(), 2);

    // The stream state shows on the chart.
    QVERIFY(win->live);
    win->data.marketDataOffline = 1;
    win->slot_TradeStreamConnectState();
    // The expected value is taken from the hub, so the check holds whether or not the stream is
    // connected at this moment.
    QCOMPARE(win->data.marketDataOffline, quint8(hub->isStreamConnected(kEs) ? 0 : 1));
}

void tst_MWChart::detailsStillComingLoadsOnArrival()
{
    MWChart *win = open();
    QVERIFY(win);
    constexpr int kNq = 101;
    // Not asked for before: its details are on their way when the Market Watch sends it.
    int reqId = 0;
    // A request id other than 0 means the details are still on the way. Fetching them through
    // details() would wait for them and miss this case.
    QVERIFY(hub->getSymbolInfo(kNq, &reqId));
    QVERIFY(reqId != 0);
    win->slot_SetSymbol(kNq, kNq, QDateTime());
    // Until the details are there the window shows no instrument and has asked for nothing; their
    // arrival starts the load without another call.
    QCOMPARE(win->idSymbol, 0);
    QVERIFY(!win->applied);
    QTRY_VERIFY(win->applied);
    QCOMPARE(win->idSymbol, kNq);
    QVERIFY(loadDone(win));
    QCOMPARE(barRequests.size(), 1);
    QCOMPARE(barRequests.last().json.value(QLatin1String("sid")).toInt(), kNq);
    // Only the start is compared, as the field may carry more text after the name.
    QVERIFY(win->findCtrl(QStringLiteral("txtSymbol"))->property("text").toString().startsWith(
            win->symbol->getFullName(kNq, false)));

    // Another instrument sent meanwhile wins over the late details.
    SymbolInfoItem *es = details(kEs);
    QVERIFY(es);
    // A made-up pending request: while the id is set, ES looks as if its details were still
    // coming, and the window waits for request 999. The id is put back at once, since the window
    // has already read it.
    es->detailReqId = 999;
    win->slot_SetSymbol(kEs, kEs, QDateTime());
    es->detailReqId = 0;
    QCOMPARE(win->idSymbol, 0);
    // The details of NQ are known by now, so it is shown immediately and has to cancel the wait
    // for ES.
    win->slot_SetSymbol(kNq, kNq, QDateTime());
    QCOMPARE(win->idSymbol, kNq);
    // The late answer to request 999 must not switch the chart back to ES.
    emit hub->sig_TickerInfoReady(999);
    QCOMPARE(win->idSymbol, kNq);
}

void tst_MWChart::lateDetailsLeaveTheShownStream()
{
    MWChart *win = open();
    QVERIFY(win);
    QVERIFY(show(win, QStringLiteral("D")));
    // ES is streaming because this chart shows it; without this check its later absence would
    // prove nothing.
    QTRY_VERIFY(stream->tradeSubscriptions().contains(kEs));
    constexpr int kNq = 101;
    int reqId = 0;
    QVERIFY(hub->getSymbolInfo(kNq, &reqId));
    QVERIFY(reqId != 0);
    // The chart gives up ES as soon as another instrument is sent, even while the details of the
    // new one are on the way.
    win->slot_SetSymbol(kNq, kNq, QDateTime());
    QCOMPARE(win->idSymbol, 0);
    // Once the hub's hold time is over, no window keeps ES streaming.
    hub->clock = [] { return kNow.addSecs(2 * 3600); };
    // Two hours are added to the clock and the release is called by hand, so the test need not
    // wait out the hold time. ES would stay subscribed if the window still counted as its user.
    hub->releaseIdleStreams();
    QTRY_VERIFY(!stream->tradeSubscriptions().contains(kEs));
    QTRY_VERIFY(stream->tradeSubscriptions().contains(kNq));
    QCOMPARE(win->idSymbol, kNq);
}

void tst_MWChart::replayMode()
{
    MWChart *win = open();
    QVERIFY(win);
    SymbolInfoItem *sym = details(kEs);
    QVERIFY(sym);
    // The menu action switches the window to replay; from then on its data comes from the hub's
    // MarketReplay and not from live requests.
    win->setupMenuProc(QStringLiteral("simulator"), QString());
    QVERIFY(win->simulator);
    BackendChart *chart = backendChart(*peer);
    chart->chartRequests.clear();
    // Not started: nothing loads, nothing is asked.
    win->setPeriod(QStringLiteral("W"));
    win->slot_SetSymbol(kEs, kEs, QDateTime());
    QVERIFY(!win->applied);
    // A request sent by mistake would leave through the event loop, so the loop gets a moment to
    // run before the lists are checked.
    QTest::qWait(50);
    QVERIFY(chart->chartRequests.isEmpty());
    QVERIFY(barRequests.isEmpty());

    MarketReplay *replay = hub->replay;
    QVERIFY(replay);
    // An empty handler takes the place of the replay's tick control, and the test moves the time
    // on itself with forward().
    replay->tickControl = [](bool) {};
    ReplaySymbolItem row;
    row.id = kEs;
    row.contrId = kEs;
    row.symbol = sym;
    row.symbolId = kEs;
    row.name = QStringLiteral("ES");
    replay->symbolList()->addSymbol(row);
    const QDate monday(2026, 12, 14);
    replay->prop.date = monday;
    replay->prop.days = 1;
    replay->prop.replayDoM = false;
    replay->prop.speed = 1;
    QSignalSpy finished(replay, &MarketReplay::loadFinish);
    replay->start(nullptr);
    // The signal alone is not enough: the replay must also be started and no longer loading before
    // it can be moved forward.
    QTRY_VERIFY_WITH_TIMEOUT(finished.count() > 0 && replay->isStart() && !replay->isLoading(),
                             30000);
    // Three hours into the day leaves some ticks played and some still to come. The stepping goes
    // on in the event loop and has to end before the chart is compared.
    replay->forward(3 * 3600);
    QTRY_VERIFY(!replay->isStepping());
    // The start reloads: history up to the day before the replay, today from the played ticks.
    chart->chartRequests.clear();
    // The window is told of the start only now, with ticks already played, so it has to catch up
    // from them.
    win->slot_SimilatorStart();
    QVERIFY(loadDone(win));
    QVERIFY(win->applied);
    for (const QJsonObject &o : std::as_const(chart->chartRequests))
        QVERIFY(requestDay(o) < monday);
    QVERIFY(barRequests.isEmpty());
    qsizetype played = 0;
    const QList<Tick1secItem> *ticks = replay->getPlayedTicks(kEs, &played);
    // The position must lie strictly inside the day's ticks. If all were played, a chart that
    // wrongly took the whole day would pass as well.
    QVERIFY(ticks && played > 0 && played < ticks->size());
    QCOMPARE(win->data.lastPrice, ticks->at(played - 1).price);
    // Bars are assigned by the exchange's session day and not by the UTC date of their opening.
    qint64 todayVolume = 0;
    for (const TradingDataItem &b : std::as_const(win->data.bars))
        if (TnData::sessionDay(b.openTime, sym).date() == monday)
            todayVolume += b.volume;
    // Hidden ticks count as 0 here because the chart does not take them into its bars, in replay
    // as in live trading.
    qint64 playedVolume = 0;
    for (qsizetype i = 0; i < played; ++i)
        playedVolume += ticks->at(i).hidden ? 0 : ticks->at(i).volume;
    QCOMPARE(todayVolume, playedVolume);

    // The replay's stop clears the chart.
    replay->stop();
    QVERIFY(!win->applied);
    QVERIFY(win->data.bars.isEmpty());
}

// ---- Lines ----

void tst_MWChart::paste_data()
{
    // The dialog is expected only for a single line of the same instrument; with several there
    // would be no one line to edit.
    QTest::addColumn<int>("lines");
    QTest::addColumn<bool>("sameSymbol");
    QTest::addColumn<bool>("dialog");
    QTest::newRow("one line: the dialog on the copy") << 1 << true << true;
    QTest::newRow("two lines: no dialog") << 2 << true << false;
    QTest::newRow("another instrument's line") << 1 << false << false;
}

void tst_MWChart::paste()
{
    QFETCH(int, lines);
    QFETCH(bool, sameSymbol);
    QFETCH(bool, dialog);
    MWChart *win = open();
    QVERIFY(win);
    QVERIFY(show(win, QStringLiteral("D")));
    QVERIFY(win->data.lineList);
    const qsizetype before = win->data.lineList->lines.size();
    QList<LineItem> clip;
    for (int i = 0; i < lines; ++i) {
        LineItem line;
        line.uuid = QUuid::createUuid();
        line.price = 6000 + i;
        // Time frame, chart type and date are set to values this chart does not have, so the
        // checks below can tell that the paste replaced them with its own.
        line.tf = 300;
        line.chartType = 1;
        line.cdate = QDate(2020, 1, 1);
        clip << line;
    }
    // The clipboard belongs to the hub, so lines copied in one window can be pasted in another.
    // The instrument goes with them, by id for the comparison and by name for the message.
    hub->lineClipboard = clip;
    hub->lineClipboardSymbolId = sameSymbol ? kEs : 101;
    hub->lineClipboardSymbol = sameSymbol ? QStringLiteral("ES") : QStringLiteral("NQ");
    win->setupMenuProc(QStringLiteral("paste"), QStringLiteral("user_line"));
    // Counts the dialogs by object name among all descendants of the window, at any depth.
    const auto dialogs = [win](const char *name) {
        return win->qmlWin->findChildren<QQuickWindow *>(QLatin1String(name)).size();
    };
    // A line of another instrument is refused as a whole: nothing is added, and the message names
    // the symbol the lines came from.
    if (!sameSymbol) {
        QCOMPARE(win->data.lineList->lines.size(), before);
        QTRY_VERIFY(dialogs("InfoDialog") > 0);
        const auto infos = win->qmlWin->findChildren<QQuickWindow *>(QStringLiteral("InfoDialog"));
        QVERIFY(infos.last()->property("msgText").toString().contains(
                QStringLiteral("The line symbol(NQ) is different")));
        return;
    }
    QCOMPARE(win->data.lineList->lines.size(), before + lines);
    const LineItem pasted = win->data.lineList->lines.last();
    // Each copy needs an id of its own; with the old one, the original and the copy could not be
    // told apart.
    QVERIFY(pasted.uuid != clip.last().uuid);
    QCOMPARE(pasted.cdate, hub->utcDate());
    QCOMPARE(pasted.tf, 60);
    QCOMPARE(pasted.chartType, 9);
    QCOMPARE(pasted.textColor, QColor(QStringLiteral("black")));
    QCOMPARE(pasted.labelColor, QColor(QStringLiteral("#FF6600")));
    // With the dialog open, the line setup holds the copy itself, so edits go to the pasted line.
    // Without it the setup has no line and its id is null.
    QCOMPARE(win->lineSetup.line().uuid, dialog ? pasted.uuid : QUuid());
    QCOMPARE(dialogs("UserLineDialog") > 0, dialog);
}

// ---- View and saved state ----

void tst_MWChart::normalSizeScalesTheSavedHeight()
{
    MWChart *win = open();
    QVERIFY(win);
    QVERIFY(show(win, QStringLiteral("W")));
    QVERIFY(!win->data.bars.isEmpty());
    win->slot_SetNormalSize();
    const QRect r = win->plot->plotRect();
    // The view must be laid out first; a height near zero would make the scaling below
    // meaningless.
    QVERIFY(r.height() > 50);
    // The reset recorded the plot's size as the view size.
    QCOMPARE(win->data.viewSizeY, r.height());
    // 40 ticks were saved for a plot twice as high as this one, so 40 * h / 2h = 20 ticks fit at
    // the same scale.
    win->data.userSizeY = 40;
    win->data.viewSizeY = r.height() * 2;
    win->slot_SetNormalSize();
    // Half the saved height shows half the ticks.
    QCOMPARE(win->priceAxis->range().size(), 20 * win->data.priceStep);
    QVERIFY(win->priceAxis->range().contains(win->data.lastPrice));
}

void tst_MWChart::normalSizeShowsTheHighAndLow_data()
{
    // Four rows combine the last price at either end of the bars in view with and without a change
    // of style afterwards. A range merely centred on the price would cut off the far end.
    QTest::addColumn<bool>("atHigh");
    QTest::addColumn<bool>("restyled");
    QTest::newRow("last price at the high") << true << false;
    QTest::newRow("last price at the low") << false << false;
    QTest::newRow("restyled, last price at the high") << true << true;
    QTest::newRow("restyled, last price at the low") << false << true;
}

void tst_MWChart::normalSizeShowsTheHighAndLow()
{
    QFETCH(bool, atHigh);
    QFETCH(bool, restyled);
    MWChart *win = open();
    QVERIFY(win);
    QVERIFY(show(win, QStringLiteral("W")));
    win->slot_SetNormalSize();
    // The lowest low and highest high of the bars in view; the two at the left edge left
    // out, as a new minute may move the view on by one.
    const auto barsInView = [win] {
        const QCPRange keys = win->timeAxis->range();
        double low = qQNaN();
        double high = qQNaN();
        // Bar numbers serve as keys on the time axis. With a lower edge of 10.4 the search starts
        // at 11 + 2 = 13; the qMax covers a range that begins left of bar 0.
        for (qint64 i = qMax<qint64>(0, qint64(std::ceil(keys.lower)) + 2);
             i < win->data.count() && double(i) <= keys.upper; ++i) {
            const TradingDataItem &b = win->data.bars.at(i);
            // NaN marks that no bar has been seen yet. With no bar in view the range stays NaN,
            // and the size check that follows fails instead of passing on false limits.
            low = std::isnan(low) ? b.low : qMin(low, b.low);
            high = std::isnan(high) ? b.high : qMax(high, b.high);
        }
        return QCPRange(low, high);
    };
    const QCPRange bars = barsInView();
    // The bars must span more than 20 price steps, or a range of about that size might hold them
    // all by chance.
    QVERIFY(bars.size() > 20 * win->data.priceStep);
    // The price trades at the week's high (or low) in view just now.
    win->data.setLastPrice(atHigh ? bars.upper : bars.lower);
    win->slot_SetNormalSize();
    // Applying a style while the chart is live and follows the last bar must not narrow the price
    // range again, so that state is set by hand.
    if (restyled) {
        win->live = true;
        win->plotItem->followLastBar = true;
        win->applyStyle();
    }
    const QCPRange shown = win->priceAxis->range();
    QVERIFY2(shown.lower < bars.lower && shown.upper > bars.upper,
             qPrintable(QStringLiteral("%1..%2 shown for bars of %3..%4")
                                .arg(shown.lower).arg(shown.upper).arg(bars.lower).arg(bars.upper)));
    // Painted: the highest bar's top and the lowest bar's bottom lie inside the plot.
    const QRect plot = win->plot->plotRect();
    // Pixel rows grow downwards, so the highest price has the smaller value and is compared with
    // the top edge.
    const double top = win->priceAxis->coordToPixel(bars.upper);
    const double bottom = win->priceAxis->coordToPixel(bars.lower);
    QVERIFY(top > plot.top() && bottom < plot.bottom());
}

void tst_MWChart::savedStateAndGlobalLines()
{
    MWChart *win = open();
    QVERIFY(win);
    // The action works as a switch: a fresh window starts at 0, and one call gives 1.
    win->setupMenuProc(QStringLiteral("hide_global_lines"), QString());
    QCOMPARE(win->data.hideGlobalLines, quint8(1));
    win->setVHist(QStringLiteral("VD"));
    win->setTF(600);
    win->setLineType(1);
    win->data.userSizeX = 80;
    win->data.viewSizeX = 400;
    // The same record is written twice, first with the default style settings and then with a
    // changed one.
    TnLayoutData rec;
    win->saveLayout(&rec);
    MWChartProp saved;
    QVERIFY(saved.fromJson(rec.prop.toUtf8()));
    QCOMPARE(saved.vHist, QStringLiteral("VD"));
    QCOMPARE(saved.tf, 600);
    QCOMPARE(saved.lineType, 1);
    QCOMPARE(saved.userSizeX, 80.0);
    QCOMPARE(saved.viewSizeX, 400);
    // Global lines are not part of the record; default style settings neither.
    QVERIFY(!rec.prop.contains(QStringLiteral("lobal")));
    QVERIFY(rec.obj1.isEmpty());
    win->settings.setInt(QStringLiteral("VHistSize"), 45);
    // The flag decides whether the settings go into the record at all. Without clearing it, the
    // changed size would not be saved.
    win->settings.isDefault = false;
    win->saveLayout(&rec);
    QVERIFY(rec.obj1.contains(QStringLiteral("VHistSize")));

    // A restored record pushes the lists and reaches the controller.
    MWChart *next = open();
    QVERIFY(next);
    // The restored values must reach the controls as well as the properties: 600 seconds appears
    // as "M10" and VD as "Vol-Delta".
    next->setLayoutData(rec, 0);
    QCOMPARE(next->prop.tf, 600);
    QCOMPARE(next->findCtrl(QStringLiteral("cbTF"))->property("currentText").toString(),
             QStringLiteral("M10"));
    QCOMPARE(next->findCtrl(QStringLiteral("cbVHist"))->property("currentText").toString(),
             QStringLiteral("Vol-Delta"));
    QCOMPARE(next->plot->histMode, QStringLiteral("VD"));
    QCOMPARE(next->settings.getInt(QStringLiteral("VHistSize")), 45);
    // The first window still hides its global lines, but the record does not carry that, so the
    // restored one starts at 0.
    QCOMPARE(next->data.hideGlobalLines, quint8(0));
    QCOMPARE(next->data.userSizeX, 80.0);
}

void tst_MWChart::marketWatchReopensWithTheRecord()
{
    TnBaseWin *page = nullptr;
    hub->runComponent(QStringLiteral("MarketWatch"), &page, false);
    auto *mw = qobject_cast<MarketWatch *>(page);
    QVERIFY(mw);
    QTRY_VERIFY(mw->qmlWin != nullptr);
    mw->viewChart(true, false);
    QVERIFY(mw->chartShown);
    // The Market Watch keeps the chart's object name, and the hub turns it into the controller. An
    // unknown name gives null.
    auto *chart = qobject_cast<MWChart *>(hub->winCtrlByObjName(mw->chartName));
    QVERIFY(chart);
    QCOMPARE(chart->ownerName, mw->objName);
    QTRY_VERIFY(chart->qmlWin != nullptr);
    chart->setPeriod(QStringLiteral("M"));
    chart->qmlWin->setPosition(40, 50);
    chart->qmlWin->resize(640, 420);
    // Copied because the controller goes away with the window, and the name is needed afterwards
    // to see that it has gone.
    const QString first = chart->objName;
    // Closing the chart hands its record to the Market Watch and turns its button off.
    mw->viewChart(false, false);
    // The window is removed through the event loop, so this waits. Reopening too early could find
    // the old chart.
    QTRY_VERIFY(!hub->winCtrlByObjName(first));
    QVERIFY(!mw->chartShown);
    QVERIFY(!mw->chartRecord.prop.isEmpty());
    mw->viewChart(true, false);
    // The chart is looked up anew under the current chartName; the old pointer must not be used
    // after the close.
    auto *again = qobject_cast<MWChart *>(hub->winCtrlByObjName(mw->chartName));
    QVERIFY(again);
    QTRY_VERIFY(again->qmlWin != nullptr);
    // Period and size were changed by hand after the first opening, so finding them here means
    // that the record was saved at the close and applied at the reopening.
    QCOMPARE(again->prop.period, QStringLiteral("M"));
    QCOMPARE(again->findCtrl(QStringLiteral("cbPeriod"))->property("currentText").toString(),
             QStringLiteral("Month"));
    QCOMPARE(again->qmlWin->width(), 640);
    QCOMPARE(again->qmlWin->height(), 420);
}

QTEST_MAIN(tst_MWChart)
void tst_MWChart::alertLabelBesideItsMark_data()
{
    // The plain line is the counterpart: it has no mark, so it shows what the axis does when no
    // extra room is needed.
    QTest::addColumn<int>("lineType");
    QTest::newRow("alert line") << int(TnQmlType::LtAlert);
    QTest::newRow("plain line") << int(TnQmlType::LtLine);
}

// An alert line's price label is whole between the axis and its "A" mark at the right edge.
void tst_MWChart::alertLabelBesideItsMark()
{
    QFETCH(int, lineType);
    MWChart *win = open();
    QVERIFY(win);
    QVERIFY(show(win, QStringLiteral("W")));
    win->slot_SetNormalSize();
    QVERIFY(win->data.lineList && std::isfinite(win->data.lastPrice));
    // The margin is read before the line exists, for comparison after painting.
    const int before = win->plotItem->axisRect(0)->margins().right();
    LineItem line;
    line.uuid = QUuid::createUuid();
    line.cdate = hub->utcDate();
    line.lineType = lineType;
    line.linePos = LineTypes::LpPrice;
    // Three price steps under the last price keeps the line close to it and thus in view after the
    // reset.
    line.price = win->data.lastPrice - 3 * win->data.priceStep;
    line.chartType = win->data.chartType;
    line.tf = win->data.timeFrame;
    // Visible in each time frame, so the chart's current one cannot hide it.
    line.visType = TnQmlType::VtAllTf;
    line.labelColor = QColor(0x1e, 0x90, 0xff);
    line.textColor = Qt::black;
    win->data.lineList->lines.append(line);
    // Appending to the list directly tells nobody, so the signal is sent by hand as an addition.
    emit win->data.lineList->onChanged(line, UkAdded);
    // Painting into an image makes the plot lay itself out and draw now. The margin and the label
    // rectangle read next come from this pass.
    win->plotItem->toImage();
    const int after = win->plotItem->axisRect(0)->margins().right();
    // If no label was drawn, value() returns a default entry with an empty rectangle, which the
    // next check catches.
    const QRect label = win->data.userLineLabels.value(line.uuid).rect;
    QVERIFY(!label.isEmpty());
    const QFontMetrics fm(win->priceAxis->tickLabelFont());
    // The end of the text is worked out from the label's left edge and the width of the price in
    // the axis font. The label's rectangle may be wider than its text.
    const int textRight = label.left() + fm.boundingRect(TnData::priceToStr(win->symbol, line.price, 0)).width();
    // Rebuilds where the mark stands: the size of an "A" in the same font, moved against the right
    // edge of the view. The price text has to end before it begins.
    QRect mark = fm.boundingRect(QStringLiteral("A"));
    mark.moveRight(win->plotItem->viewport().right());
    if (lineType == TnQmlType::LtAlert) {
        QVERIFY2(textRight < mark.left(), qPrintable(QStringLiteral("text ends at %1, mark from %2")
                                                             .arg(textRight).arg(mark.left())));
    } else {
        // No mark: the axis keeps its width.
        QCOMPARE(after, before);
        QVERIFY(textRight <= win->plotItem->viewport().right());
    }
}

#include "tst_mwchart.moc"
