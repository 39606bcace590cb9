// The Time & Sales window as the program opens it: the real hub logs on to the loopback
// peer, the window's document loads, and the tape fills from today's chart and from
// trades delivered through the hub's trade signal.
#include "module/timesales/timesales.h"
#include "module/timesales/timesalesmodeltypes.h"
#include "limits/limitlist.h"
#include "peerlink.h"
#include "streampeer.h"
#include "market/symbolinfoitem.h"
#include "testtrading.h"
#include "hub/tndata.h"
#include "limits/tnlimit.h"
#include "limits/tnlimitfactory.h"
#include "tnmessage.h"
#include "app/tnqmltype.h"
#include "settings/tnsettings.h"
#include "app/tnutils.h"
#include "stream/todaychart.h"
#include "qmlerrorguard.h"

#include <QAbstractItemModelTester>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QJSValue>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScopeGuard>
#include <QSettings>
#include <QStandardPaths>
#include <QTimeZone>
#include <QSignalSpy>
#include <QTest>
#include <QVariantList>
#include <QVariantMap>

#include <functional>
#include <memory>

#include <time.h>

using Cols = TimeSalesModelTypes;

namespace {

// trade() replaces this id with the one the window recorded on apply, so applyOn() has to run
// before ES trades are sent. The quarter-point tick is behind the expected numbers: a quote of
// 199.75 to 200.00 is one tick wide, and a tick size of 4 gives a price step of 1.
constexpr int kEs = 100;       // ES, CME, tick 0.25, a future with open interest
constexpr int kStock = 10000;  // a US stock, exchange 2 (venues)

// Reads through the model's data(), the way a view does, and turns the value into text. A role
// without a value gives an empty string, so comparing with QString() means the cell shows nothing.
// Numeric roles are read back with toInt() on this text.
QString cell(const TimeSalesModel &m, int row, int col, int role = Qt::DisplayRole)
{
    return m.data(m.index(row, col), role).toString();
}

} // namespace

// Each test gets its own backend, stream, hub and window from init(). The usual path is applyOn()
// to choose the instrument and load today's rows, trade() to deliver trades,
// win->slot_UpdateData() to announce the new rows, then checks on the model or on the painted
// cells. Row 0 is the newest row, so expected values read from the last trade backwards. The view
// tests poll, because painting follows the model later.
class tst_TimeSales : public QObject, public TestTrading
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void liveTapeAfterHistory();
    void applyChecks_data();
    void applyChecks();
    void futureDateSetBack();
    void dateFieldNamesTheTradingDay_data();
    void dateFieldNamesTheTradingDay();
    void tickFilters_data();
    void tickFilters();
    void openInterestJump();
    void aggregateBuckets();
    void aggregateMergeByOrder();
    void aggregateVolumeFilterReplaces();
    void aggregateMaxTradeAndHidden();
    void aggregateAlertOncePerBucket_data();
    void aggregateAlertOncePerBucket();
    void balanceShares();
    void speedFades();
    void pauseBufferAndResume();
    void widthsAndTickSize();
    void titleWithFilter();
    void layoutRecordReapplies();
    void viewControlsAndBalance();
    void viewCellColours();
    void viewFollowsModeSwitch();
    void viewAggregateLayoutAfterSwitch();
    void viewTickTitlesWhole_data();
    void viewTickTitlesWhole();
    void viewNewTradesOnTop();
    void viewClickSelects_data();
    void viewClickSelects();
    void viewVolumeRulesColour_data();
    void viewVolumeRulesColour();
    void copyPocLine();

private:
    // Gives null when the page is not a TimeSales or is not ready in 5 s; init() turns that into a
    // failure.
    TimeSales *open();
    // Chooses the instrument, sets the controls and applies; waits for today's fill.
    bool applyOn(int id, bool aggregate, int volFilter = 0, int less = 0, int spread = 0,
                 int mergeBy = 0, int tickSize = 1);
    // msec is an offset from t0 and may be negative. The aggressor is 1 for a buy, -1 for a sell
    // and 0 for a trade without a side. NaN stands for a missing bid or ask, which leaves the
    // trade without a spread.
    void trade(int id, double price, qint64 volume, int msec = 0, int aggressor = 1,
               double bid = qQNaN(), double ask = qQNaN(), qint64 oi = -1, int hidden = 0);
    QQuickWindow *lastDialog(const char *name) const;

    // Set by init() through open() and cleared by cleanup(). The test does not delete it;
    // stopAll() ends the session the window belongs to.
    TimeSales *win = nullptr;
    // Watches win->model for the length of a test, so it has to go before the window does.
    std::unique_ptr<QAbstractItemModelTester> tester;
    // The base time of trade(), in the symbol's clock. applyOn() takes it after today's rows are
    // in, so trades with offsets from 0 up are stamped later than the history; speedFades() sets
    // it again from a frozen clock.
    QDateTime t0;
};

void tst_TimeSales::initTestCase()
{
    QmlErrorGuard::install();
    QVERIFY(initApp("tst_timesales"));
    // The program's own font, so titles measure as users see them.
    QVERIFY(QFontDatabase::addApplicationFont(QStringLiteral(":/font/Roboto-Regular.ttf")) >= 0);
    // Set before a window is opened. The title tests compare measured text widths with column
    // widths, so another default font would change their results.
    QFont font(QStringLiteral("Roboto"), 12);
    // Combining two enum values with | gives an integer, hence the cast back to StyleStrategy.
    font.setStyleStrategy(QFont::StyleStrategy(QFont::PreferAntialias | QFont::PreferNoShaping));
    QGuiApplication::setFont(font);
}

void tst_TimeSales::init()
{
    resetStore();
    // No today chart cached by an earlier test.
    clearAppData();

    // The order matters: peer is used as soon as the backend runs, today's chart is installed on
    // it before anything can ask for it, and the hub starts last because it logs on to what is
    // already listening.
    QVERIFY(startBackend());
    installToday(*peer);
    QVERIFY(startStream());
    // Trades come from the test unless a test starts the feed again.
    stream->stopFeed();
    QVERIFY(startHub(true));
    QVERIFY(logOn());
    // The hub opens this window on its own after the log on. The first condition guards the cast
    // until the pointer is set, and the Time & Sales page is opened after the wait.
    QTRY_VERIFY_WITH_TIMEOUT(hub->mainMarketWatch && qobject_cast<TnBaseWin *>(hub->mainMarketWatch)->qmlWin, 10000);
    win = open();
    QVERIFY(win);
    // In QtTest mode a broken model contract, such as a row insert announced with the wrong range,
    // fails the running test instead of ending the program. Every test that changes rows is
    // therefore also a check of the model's signals.
    tester = std::make_unique<QAbstractItemModelTester>(
            &win->model, QAbstractItemModelTester::FailureReportingMode::QtTest);
}

void tst_TimeSales::cleanup()
{
    // The tester holds on to win->model, so it is dropped while the window still exists, and win
    // is cleared before stopAll() so that no stale pointer is left for the next test.
    tester.reset();
    win = nullptr;
    stopAll();
}

TimeSales *tst_TimeSales::open()
{
    TnBaseWin *page = nullptr;
    // The page comes back through the out parameter. The last argument is false for a plain
    // window; layoutRecordReapplies() passes true and then hands the page a saved record.
    hub->runComponent(QStringLiteral("TimeSales"), &page, false);
    auto *ts = qobject_cast<TimeSales *>(page);
    // The document loads while events are processed, so the wait has to spin the event loop. Both
    // conditions are needed: qmlWin shows that the document exists, and busy has to be over before
    // the controls are used. With a null ts the wait is skipped and null is returned below.
    if (ts && !QTest::qWaitFor([ts] { return ts->qmlWin != nullptr && !ts->busy; }, 5000))
        return nullptr;
    return ts;
}

QQuickWindow *tst_TimeSales::lastDialog(const char *name) const
{
    // Matches by object name through all levels below the window and takes the last match. Null
    // means no such dialog yet, which lets callers poll with QTRY_VERIFY.
    const auto dialogs = win->qmlWin->findChildren<QQuickWindow *>(QLatin1String(name));
    return dialogs.isEmpty() ? nullptr : dialogs.last();
}

// Works the window as a user would: symbol, controls, Apply. A refused apply leaves applied unset,
// so the wait runs its 10 s and the result is false.
bool tst_TimeSales::applyOn(int id, bool aggregate, int volFilter, int less, int spread,
                            int mergeBy, int tickSize)
{
    SymbolInfoItem *sym = details(id);
    if (!sym)
        return false;
    // The symbol comes first because setTickSize() below works from the symbol's own tick: 4 on ES
    // means 4 x 0.25 = 1.
    win->selectSymbol(sym, 0);
    // Button and mode are set together so that they agree. The button decides which controls show,
    // as viewControlsAndBalance() checks, and setAgregate() decides the columns, as
    // widthsAndTickSize() checks.
    win->setCtrlChecked(QStringLiteral("btnAggregate"), aggregate);
    win->setAgregate(aggregate);
    win->setCtrlValue(QStringLiteral("volFilter"), volFilter);
    win->setCtrlValue(QStringLiteral("lessVolFilter"), less);
    win->setCtrlValue(QStringLiteral("spreadFilter"), spread);
    win->setCtrlVal(QStringLiteral("cbMergeBy"), mergeBy);
    win->setTickSize(tickSize);
    win->onApplyClick();
    // applied alone is not enough: it says the choice was accepted, while waitingToday stays set
    // until today's rows are in. Trades sent before that would not reliably lie on top of the
    // history.
    if (!QTest::qWaitFor([this] { return win->applied && !win->waitingToday; }, 10000))
        return false;
    // Today's rows are announced; the tests' trades go on top of them.
    win->model.flushChanges();
    // Taken last, so that offsets of 0 and more fall after the loaded rows.
    t0 = win->symbolDateTime();
    return true;
}

void tst_TimeSales::trade(int id, double price, qint64 volume, int msec, int aggressor, double bid,
                          double ask, qint64 oi, int hidden)
{
    TradeInfo t;
    // The window listens for the instrument it recorded on apply, which for the ES future need not
    // be kEs itself. Other ids are sent unchanged.
    t.id = id == kEs ? win->rec.idSymbol : id;
    t.price = price;
    t.volume = volume;
    t.time = t0.addMSecs(msec);
    t.aggressorSide = aggressor;
    // The price direction follows the aggressor, so a buy also counts as an up tick.
    // aggregateBuckets() and viewCellColours() rely on this for the price side and the price
    // colour.
    t.tickSide = aggressor;
    t.bid = bid;
    t.ask = ask;
    t.openInterest = oi;
    t.hidden = hidden;
    // Emitting the hub's signal skips the network, and the window has handled the trade when emit
    // returns: pauseBufferAndResume() reads the buffer size straight after. New rows still wait
    // for slot_UpdateData() or flushChanges() before the model announces them.
    emit hub->sig_NewTradeData(t);
}

void tst_TimeSales::liveTapeAfterHistory()
{
    SymbolInfoItem *es = details(kEs);
    QVERIFY(es);
    // Prepared before the apply, since the rows counted below arrive with the fill that the apply
    // starts.
    tradeToday(es->currInstr);
    QVERIFY(applyOn(kEs, false));
    // Today's history: the peer's day so far, newest first, at most a full tape.
    const int history = win->model.rowCount();
    QVERIFY(history > 0);
    QVERIFY(history <= TimeSales::kTapeMax);
    const QString historyTop = cell(win->model, 0, Cols::TimeRole);
    QVERIFY(!historyTop.isEmpty());
    // The live tape is locked at the top.
    QObject *tv = win->findCtrl(QStringLiteral("tv"));
    QVERIFY(tv);
    QCOMPARE(tv->property("interactive").toBool(), false);
    // Live trades of the feed arrive on top, once a refresh announces them.
    stream->startFeed(20);
    // Two signs of a new trade are accepted because a full tape does not grow: at kTapeMax rows a
    // new trade pushes out an old one, the count stays the same and only the time in the top row
    // changes.
    QTRY_VERIFY_WITH_TIMEOUT(win->model.rowCount() > history
                                     || cell(win->model, 0, Cols::TimeRole) != historyTop,
                             10000);
    QVERIFY(!cell(win->model, 0, Cols::PriceRole).isEmpty());
    // The six characters show the plain form of the title, without the "(A)" of aggregate mode or
    // a volume filter in brackets, which would stand before the dash.
    QCOMPARE(win->qmlWin->property("title").toString().left(6), QStringLiteral("T&S - "));
}

void tst_TimeSales::applyChecks_data()
{
    // An empty message means the apply has to be accepted; otherwise it is the exact text of the
    // dialog that refuses it. An end-of-day symbol is refused for today's tape but may load a past
    // day, while an index is refused in both modes.
    QTest::addColumn<bool>("endOfDay");
    QTest::addColumn<bool>("index");
    QTest::addColumn<bool>("aggregateYesterday");
    QTest::addColumn<QString>("message");
    QTest::newRow("end of day, tick mode")
            << true << false << false << "Symbol(ES) unavailable for today";
    QTest::newRow("end of day, aggregate yesterday loads") << true << false << true << "";
    QTest::newRow("index") << false << true << false << "Symbol(ES) unavailable";
    QTest::newRow("index, aggregate yesterday") << false << true << true << "Symbol(ES) unavailable";
}

void tst_TimeSales::applyChecks()
{
    QFETCH(bool, endOfDay);
    QFETCH(bool, index);
    QFETCH(bool, aggregateYesterday);
    QFETCH(QString, message);
    SymbolInfoItem *es = details(kEs);
    QVERIFY(es);
    es->endOfDay = endOfDay;
    if (index)
        es->idSecType = 4;
    win->selectSymbol(es, 0);
    win->setCtrlChecked(QStringLiteral("btnAggregate"), aggregateYesterday);
    win->setAgregate(aggregateYesterday);
    // The search for a trading day starts one day back, because the accepted row needs rec.isToday
    // to be false and the request to go to chart data.
    if (aggregateYesterday)
        win->setCtrlDate(QStringLiteral("dateFrom"),
                         TnData::prevTradingDay(win->symbolDate().addDays(-1), es));
    win->onApplyClick();
    // The accepted path is checked without waiting: applied and the request id are set by the time
    // onApplyClick() returns. The printed dates tell which day was taken if it was not accepted.
    if (message.isEmpty()) {
        QVERIFY2(win->applied, qPrintable(win->rec.date.toString() + QLatin1Char(' ')
                                          + win->symbolDate().toString() + QLatin1Char(' ')
                                          + QString::number(win->rec.isToday)));
        // A past day goes to the hub's chart-data request.
        QVERIFY(win->dataReqId != 0);
        QVERIFY(!win->rec.isToday);
        QVERIFY(!lastDialog("InfoDialog"));
        return;
    }
    // The dialog is waited for because it appears some time after the click. Once it is there,
    // applied must still be unset.
    QTRY_VERIFY(lastDialog("InfoDialog"));
    QCOMPARE(lastDialog("InfoDialog")->property("msgText").toString(), message);
    QVERIFY(!win->applied);
}

void tst_TimeSales::futureDateSetBack()
{
    SymbolInfoItem *es = details(kEs);
    QVERIFY(es);
    win->selectSymbol(es, 0);
    win->setCtrlChecked(QStringLiteral("btnAggregate"), true);
    win->setAgregate(true);
    const QDate today = win->symbolDate();
    win->setCtrlDate(QStringLiteral("dateFrom"), today.addDays(5));
    win->readControls();
    // The limit is the next trading day and not today's date, because after the evening open the
    // session already counts for the next trading day. Five days ahead is beyond that limit, so
    // readControls() has to pull back both the record and the date field.
    QVERIFY(win->rec.date <= TnData::nextTradingDay(today, es));
    QVERIFY(win->rec.isToday);
    QVERIFY(win->getCtrlDate(QStringLiteral("dateFrom"), false) <= TnData::nextTradingDay(today, es));
}

void tst_TimeSales::dateFieldNamesTheTradingDay_data()
{
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<QDate>("shown");
    // Builds the moment in UTC, so the rows mean the same whatever zone the test machine is in.
    const auto utc = [](int y, int mo, int d, int h, int mi) {
        return QDateTime(QDate(y, mo, d), QTime(h, mi), Qt::UTC);
    };
    // CME's clock runs six hours behind UTC; its session opens at 17:00 for the next day.
    QTest::newRow("Friday") << utc(2026, 12, 18, 15, 0) << QDate(2026, 12, 18);
    QTest::newRow("Saturday afternoon") << utc(2026, 12, 19, 19, 36) << QDate(2026, 12, 21);
    // 00:30 UTC on Saturday is 18:30 on Friday at the exchange, after the 17:00 open, so the day
    // shown is Monday the 21st.
    QTest::newRow("Friday after the close") << utc(2026, 12, 19, 0, 30) << QDate(2026, 12, 21);
    // 23:30 UTC is 17:30 on Sunday at the exchange, half an hour into Monday's session.
    QTest::newRow("Sunday evening session") << utc(2026, 12, 20, 23, 30) << QDate(2026, 12, 21);
    // 02:30 on CME's clock, an hour Berlin's clocks skip that night.
    QTest::newRow("Berlin spring gap") << utc(2026, 3, 29, 8, 30) << QDate(2026, 3, 30);
}

void tst_TimeSales::dateFieldNamesTheTradingDay()
{
    QFETCH(QDateTime, now);
    QFETCH(QDate, shown);
    const QByteArray oldZone = qgetenv("TZ");
    qputenv("TZ", "Europe/Berlin");
    // The C library reads TZ again on tzset(), so the change of the variable has to be followed by
    // this call.
    tzset();
    // The guard also runs when a check returns early, so a failing row cannot leave Berlin time
    // behind for the tests after it.
    const auto restore = qScopeGuard([oldZone] {
        qputenv("TZ", oldZone);
        tzset();
    });
    SymbolInfoItem *es = details(kEs);
    QVERIFY(es);
    // With the offset at zero the hub's time is exactly what the clock below returns.
    hub->serverTimeOffsetMs = 0;
    hub->clock = [now] { return now; };
    win->selectSymbol(es, 0);
    win->setCtrlChecked(QStringLiteral("btnAggregate"), true);
    win->setAgregate(true);
    // The field starts from the symbol's date, and readControls() then has to leave the trading
    // day in both the record and the field. In the Saturday row the moment is the 19th and both
    // must say the 21st.
    win->setCtrlDate(QStringLiteral("dateFrom"), win->symbolDate());
    win->readControls();
    // Today's tape, under the trading day it counts for.
    QVERIFY(win->rec.isToday);
    QCOMPARE(win->rec.date, shown);
    QCOMPARE(win->getCtrlDate(QStringLiteral("dateFrom"), false), shown);
}

void tst_TimeSales::tickFilters_data()
{
    QTest::addColumn<int>("volFilter");
    QTest::addColumn<int>("less");
    QTest::addColumn<int>("spread");
    QTest::addColumn<QStringList>("volumes");
    // Both bounds belong to the range: of 9, 10, 50 and 51 the first and last are dropped. A bound
    // of 0 sets no limit, as in the spread rows.
    QTest::newRow("volume 10 to 50") << 10 << 50 << 0 << QStringList({"50", "10"});
    // Volumes 1 to 4: one-tick spread, two ticks, no bid, no ask.
    QTest::newRow("spread 2") << 0 << 0 << 2 << QStringList({"4", "3", "2"});
    // A minimum of one tick keeps the one-tick trade as well. Compare the row above, where 200.00
    // - 199.75 = one tick is dropped and 200.25 - 199.75 = two ticks is kept; trades without a bid
    // or an ask have no spread to judge and stay.
    QTest::newRow("spread 1 drops nothing") << 0 << 0 << 1 << QStringList({"4", "3", "2", "1"});
}

void tst_TimeSales::tickFilters()
{
    QFETCH(int, volFilter);
    QFETCH(int, less);
    QFETCH(int, spread);
    QFETCH(QStringList, volumes);
    QVERIFY(applyOn(kEs, false, volFilter, less, spread));
    // Counted before the trades, so that the loop below reads just the rows this test added on top
    // of the history.
    const int history = win->model.rowCount();
    if (spread == 0) {
        for (qint64 v : {9, 10, 50, 51})
            trade(kEs, 200, v);
    } else {
        // The volume doubles as the trade's name in the expected list, and the offsets 0 to 3 keep
        // the four trades in order.
        trade(kEs, 200, 1, 0, 1, 199.75, 200.00);
        trade(kEs, 200, 2, 1, 1, 199.75, 200.25);
        trade(kEs, 200, 3, 2, 1, qQNaN(), 200.25);
        trade(kEs, 200, 4, 3, 1, 199.75, qQNaN());
    }
    win->slot_UpdateData();
    QStringList shown;
    for (int r = 0; r < win->model.rowCount() - history; ++r)
        shown << cell(win->model, r, Cols::VolumeRole);
    QCOMPARE(shown, volumes);
    // Row 3 is the oldest of the four, volume 1, with a one-tick spread. Row 1 is volume 3, which
    // has no bid, so its spread cell is empty.
    if (spread == 1) {
        QCOMPARE(cell(win->model, 3, Cols::SpreadRole), QStringLiteral("1"));
        QCOMPARE(cell(win->model, 3, Cols::BidRole), QStringLiteral("199.75"));
        QCOMPARE(cell(win->model, 3, Cols::AggressorRole), QStringLiteral("Buy"));
        QCOMPARE(cell(win->model, 1, Cols::SpreadRole), QString());
    }
}

// The column shows the change against the trade before: 1005 - 1000 gives "5" with a rising mark,
// and the first trade has nothing to compare with and stays empty. The step 1100 - 1005 = 95, far
// above the traded volume of 10, shows as "?".
void tst_TimeSales::openInterestJump()
{
    QVERIFY(applyOn(kEs, false));
    trade(kEs, 200, 10, 0, 1, qQNaN(), qQNaN(), 1000);
    trade(kEs, 200, 10, 1, 1, qQNaN(), qQNaN(), 1005);
    trade(kEs, 200, 10, 2, 1, qQNaN(), qQNaN(), 1100);
    win->slot_UpdateData();
    QCOMPARE(cell(win->model, 0, Cols::OIRole), QStringLiteral("?"));
    QCOMPARE(cell(win->model, 1, Cols::OIRole), QStringLiteral("5"));
    QCOMPARE(cell(win->model, 1, Cols::OIRole, TimeSalesModel::DeltaOiRole).toInt(), 1);
    QCOMPARE(cell(win->model, 2, Cols::OIRole), QString());
}

// Trades in a row at one price share a bucket. At 300.00 a buy of 5 and a sell of 3 give volume 8,
// delta 5 - 3 = 2, two trades and an average of 8 / 2 = 4. The trade at 300.25 opens a new bucket
// on top.
void tst_TimeSales::aggregateBuckets()
{
    QVERIFY(applyOn(kEs, true));
    trade(kEs, 300.00, 5, 0, 1);
    trade(kEs, 300.00, 3, 1, -1);
    trade(kEs, 300.25, 2, 2, 1);
    win->slot_UpdateData();
    QCOMPARE(cell(win->model, 0, Cols::PriceRole), QStringLiteral("300.25"));
    QCOMPARE(cell(win->model, 0, Cols::VolumeRole), QStringLiteral("2"));
    QCOMPARE(cell(win->model, 0, Cols::PriceRole, TimeSalesModel::PriceSideRole).toInt(), 1);
    QCOMPARE(cell(win->model, 1, Cols::PriceRole), QStringLiteral("300"));
    QCOMPARE(cell(win->model, 1, Cols::VolumeRole), QStringLiteral("8"));
    QCOMPARE(cell(win->model, 1, Cols::DeltaAggressorRole), QStringLiteral("2"));
    QCOMPARE(cell(win->model, 1, Cols::TradesRole), QStringLiteral("2"));
    QCOMPARE(cell(win->model, 1, Cols::AverageTradeRole), QStringLiteral("4"));
    // A merge into a shown row is announced as a change of that row.
    QSignalSpy changed(&win->model, &QAbstractItemModel::dataChanged);
    trade(kEs, 300.25, 1, 3, 1);
    win->slot_UpdateData();
    QVERIFY(!changed.isEmpty());
    QCOMPARE(changed.first().at(0).toModelIndex().row(), 0);
    QCOMPARE(cell(win->model, 0, Cols::VolumeRole), QStringLiteral("3"));
}

// With this merge setting the price alone does not join trades. The two trades at offset 1 become
// one bucket of 3 + 2 = 5, while the trade of 5 at offset 0 stays on its own, although merging by
// price would give one bucket of 10.
void tst_TimeSales::aggregateMergeByOrder()
{
    QVERIFY(applyOn(kEs, true, 0, 0, 0, 1));
    const int history = win->model.rowCount();
    trade(kEs, 300.00, 5, 0);
    trade(kEs, 300.00, 3, 1);
    trade(kEs, 300.00, 2, 1);
    win->slot_UpdateData();
    Q_UNUSED(history)
    QCOMPARE(cell(win->model, 0, Cols::VolumeRole), QStringLiteral("5"));
    QCOMPARE(cell(win->model, 1, Cols::VolumeRole), QStringLiteral("5"));
    QCOMPARE(cell(win->model, 1, Cols::PriceRole), QStringLiteral("300"));
    // The row below is history at another price, so the three trades made exactly two buckets.
    QVERIFY(cell(win->model, 2, Cols::PriceRole) != QStringLiteral("300"));
}

// The filter is judged when a bucket closes. The bucket of 8 is shown while it is open; the trade
// at 300.50 closes it, 8 is below 10, and the new bucket takes its place. The row count therefore
// stays the same and the bucket of 12 is still second.
void tst_TimeSales::aggregateVolumeFilterReplaces()
{
    QVERIFY(applyOn(kEs, true, 10));
    trade(kEs, 300.00, 12, 0);
    trade(kEs, 300.25, 8, 1);
    win->slot_UpdateData();
    const int rows = win->model.rowCount();
    // The open top bucket of 8 stays until the next price.
    QCOMPARE(cell(win->model, 0, Cols::VolumeRole), QStringLiteral("8"));
    trade(kEs, 300.50, 4, 2);
    win->slot_UpdateData();
    QCOMPARE(win->model.rowCount(), rows);
    QCOMPARE(cell(win->model, 0, Cols::PriceRole), QStringLiteral("300.5"));
    QCOMPARE(cell(win->model, 1, Cols::VolumeRole), QStringLiteral("12"));
}

// The cell holds the largest single trade, signed by its side. An equal trade does not replace it,
// so a buy of 7 leaves -7 and a buy of 8 turns it into 8. The volume is then 7 + 7 + 8 = 22.
void tst_TimeSales::aggregateMaxTradeAndHidden()
{
    QVERIFY(applyOn(kEs, true));
    trade(kEs, 300.00, 7, 0, -1);
    win->slot_UpdateData();
    QCOMPARE(cell(win->model, 0, Cols::MaxTradeRole), QStringLiteral("-7"));
    trade(kEs, 300.00, 7, 1, 1);
    win->slot_UpdateData();
    QCOMPARE(cell(win->model, 0, Cols::MaxTradeRole), QStringLiteral("-7"));
    trade(kEs, 300.00, 8, 2, 1);
    win->slot_UpdateData();
    QCOMPARE(cell(win->model, 0, Cols::MaxTradeRole), QStringLiteral("8"));
    QCOMPARE(cell(win->model, 0, Cols::VolumeRole), QStringLiteral("22"));
    // A hidden trade adds to the hidden volume only.
    trade(kEs, 300.00, 5, 3, 1, qQNaN(), qQNaN(), -1, 1);
    win->slot_UpdateData();
    QCOMPARE(cell(win->model, 0, Cols::VolumeRole), QStringLiteral("22"));
    QCOMPARE(win->model.tapeRow(0).hiddenVolume, 5);
    // The delta is -7 + 7 + 8 = 8; the hidden buy of 5 would have made it 13.
    QCOMPARE(cell(win->model, 0, Cols::DeltaAggressorRole), QStringLiteral("8"));
    // A bucket of hidden trades only: hidden mark, no price side.
    trade(kEs, 301.00, 5, 4, 1, qQNaN(), qQNaN(), -1, 1);
    win->slot_UpdateData();
    QCOMPARE(cell(win->model, 0, Cols::PriceRole, TimeSalesModel::HideRole).toInt(), 1);
    QCOMPARE(cell(win->model, 0, Cols::PriceRole, TimeSalesModel::PriceSideRole).toInt(), 0);
}

void tst_TimeSales::aggregateAlertOncePerBucket_data()
{
    QTest::addColumn<bool>("editRule");
    QTest::newRow("merged trades") << false;
    QTest::newRow("rule edited between merges") << true;
}

// Rule "val 10, alert, log": a bucket of 12 alerts once, whatever merges into it after.
void tst_TimeSales::aggregateAlertOncePerBucket()
{
    QFETCH(bool, editRule);
    QVERIFY(applyOn(kEs, true));
    // The window's rule sets are there after an apply, so the rule is added after applyOn().
    QVERIFY(win->limitSets[0]);
    LimitList *list = win->limitSets[0]->getLimitList(LimitTypes::vol, true);
    QVERIFY(list);
    list->addRow();
    list->set(0, 10, LimitTypes::ValueRole);
    list->set(0, true, LimitTypes::AlertRole);
    list->set(0, true, LimitTypes::AlertLogRole);
    list->set(0, QStringLiteral("#ff0000"), LimitTypes::BackRole);
    // Sent once after the last field, so the window takes up a complete rule and not a half-filled
    // one.
    list->emitChanged();
    hub->alertsDisabled = false;
    // Cleared so that the sizes checked below count this bucket's alerts alone.
    hub->alertLog.clear();

    trade(kEs, 300.00, 12, 0);
    win->slot_UpdateData();
    QCOMPARE(hub->alertLog.size(), 1);
    QVERIFY(hub->alertLog.first().message.startsWith(QLatin1String("Above 10")));
    // An edited rule has to recolour the bucket without making it alert again. Only the colour
    // changes here; the value of 10 that the bucket passed stays.
    if (editRule) {
        list->set(0, QStringLiteral("#00ff00"), LimitTypes::BackRole);
        list->emitChanged();
    }
    // Each merge gets its own refresh, so the rule is met again at 13 and at 14 and has two
    // chances to alert a second time.
    trade(kEs, 300.00, 1, 1);
    win->slot_UpdateData();
    trade(kEs, 300.00, 1, 2);
    win->slot_UpdateData();
    QCOMPARE(cell(win->model, 0, Cols::VolumeRole), QStringLiteral("14"));
    QCOMPARE(hub->alertLog.size(), 1);
    // The bucket still shows the rule's colour.
    const auto colour = win->model.data(win->model.index(0, Cols::VolumeRole),
                                        TimeSalesModel::DataColorRole)
                                .value<LimitApplyG>();
    QCOMPARE(colour.back, QColor(editRule ? "#00ff00" : "#ff0000"));
}

// The shares cover the last 20 s by volume: 30 bought and 10 sold give 30 / 40 = 0.75 and 0.25.
// The trade of 50 without a side counts in neither sum. Three trades followed by one refresh make
// one signal.
void tst_TimeSales::balanceShares()
{
    QVERIFY(applyOn(kEs, false));
    QCOMPARE(win->prop.getInt(QStringLiteral("BalanceTime")), 20);
    QSignalSpy spy(win, &TimeSales::balanceChanged);
    trade(kEs, 200, 30, 0, 1);
    trade(kEs, 200, 10, 1000, -1);
    // A trade without a side leaves the shares.
    trade(kEs, 200, 50, 2000, 0);
    win->slot_UpdateData();
    QCOMPARE(spy.count(), 1);
    QCOMPARE(win->property("p_BalanceBuy").toDouble(), 0.75);
    QCOMPARE(win->property("p_BalanceSell").toDouble(), 0.25);
    // 21 s later the first two have left the window.
    trade(kEs, 200, 10, 22000, -1);
    // At 22 s the window reaches back to 2 s, so the trades at 0 s and 1 s are out. What is left
    // with a side is the sell of 10, a share of 1. The property is current without a refresh.
    QCOMPARE(win->property("p_BalanceSell").toDouble(), 1.0);
    win->clearData();
    QCOMPARE(win->property("p_BalanceBuy").toDouble(), 0.0);
}

// The Speed colour fades with a trade's age over 4000 ms. At an age of 1000 ms three quarters
// remain: 255 x 0.75 is about 191, the expected brightness. At 4000 ms nothing is left and the
// role turns false.
void tst_TimeSales::speedFades()
{
    QVERIFY(applyOn(kEs, false));
    QCOMPARE(win->prop.getInt(QStringLiteral("SpeedTime")), 4000);
    const QDateTime fixed = hub->nowUtc();
    // Time stands still from here on, so the ages are exactly 1000 and 4000 ms however long the
    // test takes.
    hub->clock = [fixed] { return fixed; };
    const QDateTime now = win->symbolDateTime();
    t0 = now;
    trade(kEs, 200, 1, -1000);
    trade(kEs, 200, 1, -4000);
    win->model.flushChanges();
    // Puts the last fade 10 s in the past, so that the refresh below recomputes the colours
    // instead of finding that it is too soon.
    win->lastSpeedRefresh = now.addSecs(-10);
    win->slot_UpdateData();
    // Rows follow arrival and not the time stamp: the trade aged 1000 ms was sent first and is row
    // 1, the one aged 4000 ms is row 0.
    const QColor fresh(cell(win->model, 1, Cols::SpeedRole, TimeSalesModel::SpeedColorRole));
    QCOMPARE(fresh.hue(), 240);
    QVERIFY2(qAbs(fresh.value() - 191) <= 1, qPrintable(QString::number(fresh.value())));
    QCOMPARE(win->model.data(win->model.index(0, Cols::SpeedRole), TimeSalesModel::SpeedRole)
                     .toBool(),
             false);
}

// A paused window collects trades apart from the model and lets the user scroll. The buffer may
// hold 10001 trades; the next one makes it shed 2000, so 10002 becomes 8002.
void tst_TimeSales::pauseBufferAndResume()
{
    QVERIFY(applyOn(kEs, false));
    win->setPause(true);
    QObject *tv = win->findCtrl(QStringLiteral("tv"));
    QCOMPARE(tv->property("interactive").toBool(), true);
    for (int i = 0; i < 10001; ++i)
        trade(kEs, 200, 1, i);
    QCOMPARE(win->pauseBuffer.size(), 10001);
    trade(kEs, 200, 1, 10001);
    QCOMPARE(win->pauseBuffer.size(), 8002);
    // Resuming replaces the rows in one reset instead of announcing thousands of inserts. The tape
    // is then at 1000 rows although 8002 trades were waiting, and it is locked at the top again.
    QSignalSpy reset(&win->model, &QAbstractItemModel::modelReset);
    win->setPause(false);
    QVERIFY(win->pauseBuffer.isEmpty());
    QVERIFY(reset.count() >= 1);
    QCOMPARE(win->model.rowCount(), 1000);
    QCOMPARE(tv->property("interactive").toBool(), false);
}

// A width of 0 means the column is not shown. The instrument and the mode both have a say over the
// user's choice: Bid is switched on, yet aggregate mode still gives it no width, and a stock has
// the market centre column in place of open interest.
void tst_TimeSales::widthsAndTickSize()
{
    SymbolInfoItem *es = details(kEs);
    QVERIFY(es);
    win->selectSymbol(es, 0);
    // Four ticks of 0.25 make a step of 1, returned as text for the field and kept as a number in
    // priceStep.
    QCOMPARE(win->setTickSize(4), QStringLiteral("1"));
    QCOMPARE(win->priceStep, 1.0);
    QVERIFY(win->getColSize(Cols::OIRole) > 0);
    QCOMPARE(win->getColSize(Cols::MktCenterRole), 0);
    win->colVisible.setBool(QStringLiteral("Bid"), true);
    QVERIFY(win->getColSize(Cols::BidRole) > 0);
    win->setAgregate(true);
    QCOMPARE(win->getColSize(Cols::BidRole), 0);
    QVERIFY(win->getColSize(Cols::TradesRole) > 0);
    SymbolInfoItem *stock = details(kStock);
    QVERIFY(stock);
    win->setAgregate(false);
    win->selectSymbol(stock, 0);
    QCOMPARE(win->getColSize(Cols::OIRole), 0);
    QVERIFY(win->getColSize(Cols::MktCenterRole) > 0);
    // The settings follow the instrument too: without an open interest column its colours are not
    // offered.
    QVERIFY(win->prop.hiddenKeys.contains(QStringLiteral("OIUpColor")));
}

void tst_TimeSales::copyPocLine()
{
    QVERIFY(applyOn(kEs, false));
    // No alert with a price yet: the clipboard stays empty.
    win->copyPocLine();
    QCOMPARE(hub->lineClipboardSymbolId, 0);
    // Of this alert the copy uses the text "300.25" and the price in the last argument. Before it
    // there is no price to copy, and the clipboard's symbol id stays 0.
    win->showLocalAlert(win->symbol, QUuid::createUuid(), QStringLiteral("300.25"),
                        LimitTypes::vol, false, false, QStringLiteral("New POC at 300.25"), false,
                        QUrl(), false, false, true, QStringLiteral("New POC at 300.25"), 0, 0,
                        300.25);
    win->copyPocLine();
    QCOMPARE(hub->lineClipboard.size(), 1);
    QCOMPARE(hub->lineClipboard.at(0).price, 300.25);
    QCOMPARE(hub->lineClipboard.at(0).text, QStringLiteral("300.25"));
    // The line is kept under the chosen symbol's own id, not under the id that trade() takes from
    // the window's record.
    QCOMPARE(hub->lineClipboardSymbolId, kEs);
    QCOMPARE(hub->lineClipboardSymbol, QStringLiteral("ES"));
}

void tst_TimeSales::titleWithFilter()
{
    QVERIFY(applyOn(kEs, true, 50));
    const QString title = win->qmlWin->property("title").toString();
    QVERIFY2(title.startsWith(QStringLiteral("T&S(A)(50) - ES")), qPrintable(title));
    // A second apply on the same window has to drop both the mode mark and the filter from the
    // title.
    QVERIFY(applyOn(kEs, false));
    QVERIFY(win->qmlWin->property("title").toString().startsWith(QStringLiteral("T&S - ES")));
}

// A saved layout brings the window back without a click: setLayoutData() restores mode and filter
// and applies by itself. The record holds the settings as JSON text, which is why a piece of that
// text is looked for.
void tst_TimeSales::layoutRecordReapplies()
{
    SymbolInfoItem *es = details(kEs);
    QVERIFY(es);
    tradeToday(es->currInstr);
    QVERIFY(applyOn(kEs, true, 50));
    const TnLayoutData rec = hub->getWinLayoutData(win);
    QVERIFY(rec.prop.contains(QStringLiteral("\"aggregate\":true")));
    tester.reset();
    TnBaseWin *page = nullptr;
    hub->runComponent(QStringLiteral("TimeSales"), &page, true);
    auto *copy = qobject_cast<TimeSales *>(page);
    QVERIFY(copy);
    copy->setLayoutData(rec, 0);
    QTRY_VERIFY_WITH_TIMEOUT(copy->qmlWin && copy->applied && !copy->waitingToday, 10000);
    QVERIFY(copy->rec.aggregate);
    QCOMPARE(copy->rec.volFilter, 50);
    // Both counts are added because applyOn() and its flushChanges() are not used for this copy:
    // its rows may be in the tape and not yet announced by the model.
    QVERIFY(copy->model.rowCount() + copy->model.tapeCount() > 0);
}

namespace {

// The item of that name under item, through the visual children.
QQuickItem *findItem(QQuickItem *item, const QString &name)
{
    // One test covers both ends: a null item is returned as null, and a match returns itself, so
    // the search goes depth first and stops at the first hit.
    if (!item || item->objectName() == name)
        return item;
    // Goes by visual children because items that a view or loader creates need not be QObject
    // children of the item they are shown in.
    for (QQuickItem *child : item->childItems()) {
        if (QQuickItem *found = findItem(child, name))
            return found;
    }
    return nullptr;
}

QQuickItem *tapeItem(QQuickWindow *w)
{
    return w->findChild<QQuickItem *>(QStringLiteral("tape"));
}

// The cells the tape paints now, as maps of row, column, text, drawn, color, back, border
// and the cell's rectangle in the tape.
QVariantList shownCells(QQuickWindow *w)
{
    QVariantList cells;
    QQuickItem *tape = tapeItem(w);
    // Each call asks for what is painted at that moment. Without a tape the list stays empty, so
    // callers can poll before the view is ready.
    if (tape)
        QMetaObject::invokeMethod(tape, "shownCells", Q_RETURN_ARG(QVariantList, cells));
    return cells;
}

// The painted cell at (row, column); empty when it is not shown.
QVariantMap shownCell(QQuickWindow *w, int row, int col)
{
    for (const QVariant &v : shownCells(w)) {
        const QVariantMap c = v.toMap();
        if (c.value(QStringLiteral("row")).toInt() == row
            && c.value(QStringLiteral("column")).toInt() == col)
            return c;
    }
    // An empty map turns into an empty text and an invalid colour in the helpers below, so a check
    // on a cell that is not painted yet fails and is tried again.
    return {};
}

QString shownText(QQuickWindow *w, int row, int col)
{
    return shownCell(w, row, col).value(QStringLiteral("text")).toString();
}

QColor textColour(QQuickWindow *w, int row, int col)
{
    return shownCell(w, row, col).value(QStringLiteral("color")).value<QColor>();
}

QColor backColour(QQuickWindow *w, int row, int col)
{
    return shownCell(w, row, col).value(QStringLiteral("back")).value<QColor>();
}

// The middle of a painted cell in window coordinates; null when it is not shown.
QPoint cellCentre(QQuickWindow *w, int row, int col)
{
    const QVariantMap c = shownCell(w, row, col);
    QQuickItem *tape = tapeItem(w);
    if (c.isEmpty() || !tape)
        return {};
    const QPointF local(c.value(QStringLiteral("x")).toReal() + c.value(QStringLiteral("width")).toReal() / 2,
                        c.value(QStringLiteral("y")).toReal() + c.value(QStringLiteral("height")).toReal() / 2);
    // Cell rectangles are relative to the tape, while a mouse click needs a position in the
    // window, which is what scene coordinates are.
    return tape->mapToScene(local).toPoint();
}

} // namespace

void tst_TimeSales::viewControlsAndBalance()
{
    QVERIFY(applyOn(kEs, false));
    // A control that is not found counts as not visible.
    const auto visible = [this](const char *name) {
        QObject *o = win->findCtrl(QLatin1String(name));
        return o && o->property("visible").toBool();
    };
    QVERIFY(visible("lessVolFilter"));
    QVERIFY(visible("spreadFilter"));
    QVERIFY(!visible("cbMergeBy"));
    QVERIFY(!visible("dateFrom"));
    QVERIFY(!visible("tickSize"));
    QVERIFY(visible("volFilter"));
    // The button alone is enough to swap the controls; no apply is needed, and switching it back
    // below brings the tick controls back for the rest of the test.
    win->setCtrlChecked(QStringLiteral("btnAggregate"), true);
    QVERIFY(!visible("lessVolFilter"));
    QVERIFY(visible("cbMergeBy"));
    QVERIFY(visible("dateFrom"));
    QVERIFY(visible("timeTo"));
    QVERIFY(visible("tickSize"));
    win->setCtrlChecked(QStringLiteral("btnAggregate"), false);

    QObject *tv = win->findCtrl(QStringLiteral("tv"));
    QVERIFY(tv);
    // Functions written in QML take their arguments as QVariant, so the bool has to be passed as
    // one to match.
    QMetaObject::invokeMethod(win->qmlWin, "setAllowScroll", Q_ARG(QVariant, true));
    QCOMPARE(tv->property("interactive").toBool(), true);
    QCOMPARE(tv->property("scrollPolicy").toInt(), int(Qt::ScrollBarAsNeeded));
    QMetaObject::invokeMethod(win->qmlWin, "setAllowScroll", Q_ARG(QVariant, false));
    QCOMPARE(tv->property("interactive").toBool(), false);
    QCOMPARE(tv->property("scrollPolicy").toInt(), int(Qt::ScrollBarAlwaysOff));
    // Locking also brings the tape back to the newest row, not just stops the scrolling.
    QCOMPARE(tv->property("contentY").toDouble(), 0.0);

    // The balance strip: buy on top, sell below, by the shares.
    trade(kEs, 200, 30, 0, 1);
    trade(kEs, 200, 10, 1, -1);
    win->slot_UpdateData();
    QObject *strip = win->findCtrl(QStringLiteral("itemBalance"));
    QObject *buy = win->findCtrl(QStringLiteral("rectBuy"));
    QObject *sell = win->findCtrl(QStringLiteral("rectSell"));
    QVERIFY(strip && buy && sell);
    QVERIFY(strip->property("width").toDouble() > 0);
    const double h = strip->property("height").toDouble();
    QVERIFY(h > 0);
    // 30 bought and 10 sold split the strip at three quarters, so the two parts fill its height.
    QCOMPARE(buy->property("height").toDouble(), h * 0.75);
    QCOMPARE(sell->property("height").toDouble(), h * 0.25);
    // Without the Balance column there is no strip.
    win->colVisible.setBool(QStringLiteral("Balance"), false);
    // Widths are read again when the table is laid out, so the hidden column takes effect after
    // this call.
    QMetaObject::invokeMethod(win->qmlWin, "tableForceLayout", Q_ARG(QVariant, QString()));
    QCOMPARE(strip->property("width").toDouble(), 0.0);
    QCOMPARE(tv->property("rightMargin").toDouble(), 0.0);
}

void tst_TimeSales::viewCellColours()
{
    // A value that is none of the known choices, set before the apply so the first painted rows
    // already use it.
    win->prop.setString(QStringLiteral("RowColor"), QStringLiteral("xyz"));
    QVERIFY(applyOn(kEs, false));
    QMetaObject::invokeMethod(win->qmlWin, "updateListProperty");
    // Row 2: a sell with an OI rise; row 1: a hidden trade; row 0: a buy.
    trade(kEs, 200, 10, 0, -1, qQNaN(), qQNaN(), 1000);
    trade(kEs, 200, 10, 1, -1, qQNaN(), qQNaN(), 1004);
    trade(kEs, 199.75, 3, 2, 1, qQNaN(), qQNaN(), 1004, 1);
    trade(kEs, 200.25, 4, 3, 1, qQNaN(), qQNaN(), 1004);
    // No fading here (it follows the real clock): the Speed cells keep the set colour.
    win->lastSpeedRefresh = win->symbolDateTime().addSecs(3600);
    win->slot_UpdateData();
    // An invalid colour means the cell is not painted, so this waits for the first paint before
    // the colours are compared.
    QTRY_VERIFY(textColour(win->qmlWin, 0, Cols::PriceRole).isValid());
    const QColor hidden(win->prop.getColorStr(QStringLiteral("HiddenTicks")));
    const QColor buy(win->prop.getColorStr(QStringLiteral("SideBuyColor")));
    const QColor sell(win->prop.getColorStr(QStringLiteral("SideSellColor")));
    const QColor up(win->prop.getColorStr(QStringLiteral("PriceUpColor")));
    const QColor oiUp(win->prop.getColorStr(QStringLiteral("OIUpColor")));
    QCOMPARE(cell(win->model, 1, Cols::PriceRole), QStringLiteral("199.75"));
    QCOMPARE(cell(win->model, 1, Cols::PriceRole, TimeSalesModel::HideRole).toInt(), 1);
    QTRY_COMPARE(textColour(win->qmlWin, 1, Cols::PriceRole), hidden);
    QTRY_COMPARE(textColour(win->qmlWin, 1, Cols::VolumeRole), hidden);
    QTRY_COMPARE(textColour(win->qmlWin, 0, Cols::PriceRole), up);
    // Any other row colour than "none" and "tickdir" follows the aggressor.
    QTRY_COMPARE(textColour(win->qmlWin, 0, Cols::VolumeRole), buy);
    QTRY_COMPARE(textColour(win->qmlWin, 2, Cols::VolumeRole), sell);
    QTRY_COMPARE(textColour(win->qmlWin, 2, Cols::OIRole), oiUp);
    // The Speed cell shows its colour, never the odd-row background.
    // Cells update as the view repaints them: each colour is waited for.
    QTRY_COMPARE(backColour(win->qmlWin, 1, Cols::SpeedRole),
                 win->prop.getColor(QStringLiteral("Speed")));
    const QColor speed = backColour(win->qmlWin, 1, Cols::SpeedRole);
    QVERIFY(speed.isValid());
    QVERIFY(speed != QColor(win->prop.getColorStr(QStringLiteral("Background2Color"))));
    QCOMPARE(speed, win->prop.getColor(QStringLiteral("Speed")));
}

// The cells painted for the tick tape must not survive the switch. The aggregate trade is at 400,
// away from the earlier prices, and its 7 passes the filter of 5, so it has a row of its own on
// top.
void tst_TimeSales::viewFollowsModeSwitch()
{
    QVERIFY(applyOn(kEs, false));
    trade(kEs, 200, 3, 0, 1);
    win->slot_UpdateData();
    QTRY_COMPARE(shownText(win->qmlWin, 0, Cols::VolumeRole), QStringLiteral("3"));
    QVERIFY(applyOn(kEs, true, 5));
    trade(kEs, 400, 7, 0, 1);
    win->slot_UpdateData();
    QCOMPARE(cell(win->model, 0, Cols::VolumeRole), QStringLiteral("7"));
    // Every shown cell of the table reads the model's text of its place.
    QTRY_VERIFY_WITH_TIMEOUT(
            [this] {
                // The lambda is called inside the macro's expression and runs again at each poll,
                // so every try compares a fresh set of painted cells with the model. An empty set
                // does not pass.
                const QVariantList cells = shownCells(win->qmlWin);
                for (const QVariant &v : cells) {
                    const QVariantMap c = v.toMap();
                    const int r = c.value(QStringLiteral("row")).toInt();
                    const int col = c.value(QStringLiteral("column")).toInt();
                    if (c.value(QStringLiteral("text")).toString() != cell(win->model, r, col))
                        return false;
                }
                return !cells.isEmpty();
            }(),
            5000);
}

// After the switch from a filled tick tape to aggregate mode, the tape paints only the
// cells of the new layout, each in the column the table lays out, and every header title
// reads whole at the default widths.
void tst_TimeSales::viewAggregateLayoutAfterSwitch()
{
    // Bid and Ask belong to the tick tape and lose their width in aggregate mode. Switching them
    // on gives the old layout painted columns that the new one has to drop.
    win->colVisible.setBool(QStringLiteral("Bid"), true);
    win->colVisible.setBool(QStringLiteral("Ask"), true);
    win->adjustColSize(QString());
    QVERIFY(applyOn(kEs, false));
    for (int i = 0; i < 30; ++i)
        trade(kEs, 200 + (i % 3) * 0.25, 1 + i % 4, i, i % 2 ? 1 : -1, 199.75, 200.25, 1000 + i);
    win->slot_UpdateData();
    QTRY_VERIFY(!shownCell(win->qmlWin, 0, Cols::BidRole).isEmpty());

    win->setCtrlChecked(QStringLiteral("btnAggregate"), true);
    win->setAgregate(true);
    QVERIFY(applyOn(kEs, true, 5));
    // The price changes with every trade, so none of them merge. The volumes run 3, 4, 5, 6 and
    // round again; closed buckets of 3 and 4 fall under the filter of 5, and the last one, 3 + 29
    // % 4 = 4, stays as the open top row.
    for (int i = 0; i < 30; ++i)
        trade(kEs, 400 + (i % 5) * 0.25, 3 + i % 4, i, i % 2 ? 1 : -1);
    win->slot_UpdateData();
    QTRY_VERIFY(!shownCell(win->qmlWin, 0, Cols::MaxTradeRole).isEmpty());

    auto *table = qobject_cast<QQuickItem *>(win->findCtrl(QStringLiteral("tv")));
    QVERIFY(table);
    QQuickItem *tape = tapeItem(win->qmlWin);
    QVERIFY(tape);
    QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                const QVariantList cells = shownCells(win->qmlWin);
                for (const QVariant &v : cells) {
                    const QVariantMap c = v.toMap();
                    const int r = c.value(QStringLiteral("row")).toInt();
                    const int col = c.value(QStringLiteral("column")).toInt();
                    // The table's own cell of that column (its one row spans the tape).
                    QQuickItem *laid = nullptr;
                    // The point is (column, row), and row 0 is the table's single row. A column
                    // that is not laid out gives null, which counts as a mismatch below, as does a
                    // painted cell whose place or width differs from the table's.
                    QMetaObject::invokeMethod(table, "itemAtCell", Q_RETURN_ARG(QQuickItem *, laid),
                                              Q_ARG(QPoint, QPoint(col, 0)));
                    if (!laid || laid->x() != tape->x() + c.value(QStringLiteral("x")).toReal()
                        || laid->width() != c.value(QStringLiteral("width")).toReal()
                        || win->getColSize(col) <= 0
                        || c.value(QStringLiteral("text")).toString() != cell(win->model, r, col))
                        return false;
                }
                return !cells.isEmpty();
            }(),
            5000);

    auto *header = qobject_cast<QQuickItem *>(win->findCtrl(QStringLiteral("tvHeader")));
    QVERIFY(header);
    QList<QQuickItem *> captions;
    // A lambda cannot name itself while it is being defined, so the recursion goes through a
    // std::function. The captions sit at different depths below the header.
    const std::function<void(QQuickItem *)> walk = [&](QQuickItem *item) {
        for (QQuickItem *child : item->childItems()) {
            if (child->objectName() == QLatin1String("caption"))
                captions.append(child);
            walk(child);
        }
    };
    walk(header);
    int shown = 0;
    // The new titles widen their columns once measured, a frame after they show.
    const auto firstCut = [&]() {
        shown = 0;
        for (QQuickItem *caption : std::as_const(captions)) {
            const int col = caption->parentItem()->property("column").toInt();
            // Columns without a usable width show no title, and the titles of Speed and Balance
            // are not judged.
            if (win->getColSize(col) <= 1 || col == Cols::SpeedRole || col == Cols::BalanceRole)
                continue;
            ++shown;
            if (caption->property("truncated").toBool())
                return caption->property("text").toString();
        }
        return QString();
    };
    QTRY_COMPARE_WITH_TIMEOUT(firstCut(), QString(), 5000);
    // Without this the check above would also pass with no titles looked at.
    QVERIFY(shown >= 8);
}

// At the default widths each title of the tick tape reads whole at the header's own font.
void tst_TimeSales::viewTickTitlesWhole_data()
{
    QTest::addColumn<int>("column");
    QTest::newRow("Price") << int(Cols::PriceRole);
    QTest::newRow("Side Aggressor") << int(Cols::AggressorRole);
    QTest::newRow("Time") << int(Cols::TimeRole);
    // Titles wider than their stored width: the column widens, the title keeps the font.
    QTest::newRow("Volume") << int(Cols::VolumeRole);
    QTest::newRow("Spread") << int(Cols::SpreadRole);
}

void tst_TimeSales::viewTickTitlesWhole()
{
    QFETCH(int, column);
    QVERIFY(applyOn(kEs, false));
    auto *header = qobject_cast<QQuickItem *>(win->findCtrl(QStringLiteral("tvHeader")));
    QVERIFY(header);
    QQuickItem *cellItem = nullptr;
    // The header creates its cells late, so the item is fetched again at each poll until it exists
    // and has a real width.
    QTRY_VERIFY([&] {
        QMetaObject::invokeMethod(header, "itemAtCell", Q_RETURN_ARG(QQuickItem *, cellItem),
                                  Q_ARG(QPoint, QPoint(column, 0)));
        return cellItem && cellItem->width() > 1;
    }());
    QQuickItem *caption = nullptr;
    for (QQuickItem *child : cellItem->childItems()) {
        if (child->objectName() == QLatin1String("caption"))
            caption = child;
    }
    QVERIFY(caption);
    const QString title = caption->property("text").toString();
    // A title is measured once shown; its column widens a frame later.
    QTRY_VERIFY2(!caption->property("truncated").toBool()
                         && caption->implicitWidth() <= cellItem->width(),
                 qPrintable(QStringLiteral("%1: %2 px in %3 px")
                                    .arg(title).arg(caption->implicitWidth()).arg(cellItem->width())));
    // Not shrunk: the title is drawn at the header's size.
    const QJSValue info = caption->property("fontInfo").value<QJSValue>();
    QCOMPARE(info.property(QStringLiteral("pixelSize")).toInt(),
             header->property("fontSize").toInt());
}

// New trades show as the top rows of the painted tape, newest first, and the rows that were
// shown move down under them.
void tst_TimeSales::viewNewTradesOnTop()
{
    QVERIFY(applyOn(kEs, false));
    trade(kEs, 200, 3, 0, 1);
    win->slot_UpdateData();
    QTRY_COMPARE(shownText(win->qmlWin, 0, Cols::VolumeRole), QStringLiteral("3"));
    // The time text identifies this row when it is looked for again two places further down.
    const QString oldTime = shownText(win->qmlWin, 0, Cols::TimeRole);
    trade(kEs, 200.25, 11, 1, 1);
    trade(kEs, 199.75, 22, 2, -1);
    win->slot_UpdateData();
    // Volume 22 on top shows that the tape has repainted with both new trades, so the checks after
    // this need no waiting.
    QTRY_COMPARE(shownText(win->qmlWin, 0, Cols::VolumeRole), QStringLiteral("22"));
    QCOMPARE(shownText(win->qmlWin, 0, Cols::PriceRole), QStringLiteral("199.75"));
    QCOMPARE(shownText(win->qmlWin, 0, Cols::AggressorRole), QStringLiteral("Sell"));
    QCOMPARE(shownText(win->qmlWin, 1, Cols::VolumeRole), QStringLiteral("11"));
    QCOMPARE(shownText(win->qmlWin, 1, Cols::PriceRole), QStringLiteral("200.25"));
    QCOMPARE(shownText(win->qmlWin, 2, Cols::VolumeRole), QStringLiteral("3"));
    QCOMPARE(shownText(win->qmlWin, 2, Cols::TimeRole), oldTime);
    // The rows are painted top down at the row height, in the stripes of their places.
    const QVariantMap top = shownCell(win->qmlWin, 0, Cols::VolumeRole);
    const QVariantMap next = shownCell(win->qmlWin, 1, Cols::VolumeRole);
    QCOMPARE(top.value(QStringLiteral("y")).toReal(), 0.0);
    // Row 0 starts at 0 and row 1 starts where row 0 ends. The stripe belongs to the place and not
    // to the trade: the second row has the second background although its trade was on top before.
    QCOMPARE(next.value(QStringLiteral("y")).toReal(), top.value(QStringLiteral("height")).toReal());
    QCOMPARE(backColour(win->qmlWin, 1, Cols::VolumeRole),
             QColor(win->prop.getColorStr(QStringLiteral("Background2Color"))));
    QCOMPARE(tapeItem(win->qmlWin)->property("rows").toInt(), win->model.rowCount());
}

void tst_TimeSales::viewClickSelects_data()
{
    QTest::addColumn<bool>("paused");
    QTest::addColumn<int>("selected");
    // A paused tape scrolls and selects; the live one stays locked at the top.
    QTest::newRow("paused") << true << 1;
    // On the live tape the click must change nothing, so the current row stays at -1.
    QTest::newRow("live") << false << -1;
}

// A click on a painted row selects it as a click on its cells did: the table's current
// row, and the row painted in the selection colour.
void tst_TimeSales::viewClickSelects()
{
    QFETCH(bool, paused);
    QFETCH(int, selected);
    QVERIFY(applyOn(kEs, false));
    // A tape longer than the view whatever the peer's day holds so far (a session just
    // opened has few trades), the last two on top.
    for (int i = 0; i < 45; ++i)
        trade(kEs, 199.75, 1, i - 1000, -1);
    trade(kEs, 200, 3, 0, 1);
    trade(kEs, 200.25, 4, 1, 1);
    win->slot_UpdateData();
    QTRY_COMPARE(shownText(win->qmlWin, 1, Cols::VolumeRole), QStringLiteral("3"));
    win->setPause(paused);
    QObject *tv = win->findCtrl(QStringLiteral("tv"));
    QVERIFY(tv);
    // Taken once and used for both clicks: the same point of the window is row 1 now and row 1 + 3
    // = 4 after the scroll.
    const QPoint at = cellCentre(win->qmlWin, 1, Cols::VolumeRole);
    QVERIFY(!at.isNull());
    QTest::mouseClick(win->qmlWin, Qt::LeftButton, Qt::NoModifier, at);
    QCOMPARE(tv->property("currentUserRow").toInt(), selected);
    const QColor selection(win->prop.getColorStr(QStringLiteral("SelectionColor")));
    // Comparing with paused covers both cases: on a paused tape all three cells have the selection
    // colour, on the live one none has it.
    for (int col : {int(Cols::PriceRole), int(Cols::VolumeRole), int(Cols::TimeRole)})
        QCOMPARE(backColour(win->qmlWin, 1, col) == selection, paused);
    QVERIFY(backColour(win->qmlWin, 0, Cols::VolumeRole) != selection);
    if (!paused)
        return;
    // Scrolled down by three rows, the same place is three rows further down the tape.
    QQuickItem *tape = tapeItem(win->qmlWin);
    QCOMPARE(tape->property("currentRow").toInt(), 1);
    QVERIFY(win->model.rowCount() > 40);
    const qreal rowHeight = tape->property("rowHeight").toReal();
    // Moves the table, and the tape has to follow through its viewY, which is what turns a click
    // position into a row.
    tv->setProperty("contentY", 3 * rowHeight);
    QCOMPARE(tape->property("viewY").toReal(), 3 * rowHeight);
    QCOMPARE(shownText(win->qmlWin, 4, Cols::TimeRole), cell(win->model, 4, Cols::TimeRole));
    QTest::mouseClick(win->qmlWin, Qt::LeftButton, Qt::NoModifier, at);
    QCOMPARE(tv->property("currentUserRow").toInt(), 4);
    QCOMPARE(backColour(win->qmlWin, 4, Cols::VolumeRole), selection);
    // The earlier selection is gone, so one row at a time is selected.
    QCOMPARE(backColour(win->qmlWin, 1, Cols::VolumeRole) == selection, false);
}

void tst_TimeSales::viewVolumeRulesColour_data()
{
    QTest::addColumn<bool>("aggregate");
    QTest::addColumn<QString>("source");    // "history", "live"
    QTest::addColumn<QString>("rulesBy");   // "set": into the shared set; "dialog": the Limit menu
    QTest::addColumn<bool>("rulesFirst");   // the rules are there before the apply
    QTest::addColumn<QString>("rulesMode"); // the mode whose rules they are: "t" tick, "a" aggregate
    QTest::addColumn<bool>("coloured");
    QTest::newRow("tick, history") << false << "history" << "set" << true << "t" << true;
    QTest::newRow("tick, history, rules after") << false << "history" << "set" << false << "t" << true;
    QTest::newRow("tick, live") << false << "live" << "set" << true << "t" << true;
    QTest::newRow("tick, live, dialog") << false << "live" << "dialog" << false << "t" << true;
    QTest::newRow("aggregate, history") << true << "history" << "set" << true << "a" << true;
    QTest::newRow("aggregate, history, rules after") << true << "history" << "set" << false << "a" << true;
    QTest::newRow("aggregate, history, dialog") << true << "history" << "dialog" << false << "a" << true;
    QTest::newRow("aggregate, live") << true << "live" << "set" << true << "a" << true;
    QTest::newRow("aggregate, live, rules after") << true << "live" << "set" << false << "a" << true;
    QTest::newRow("aggregate, live, dialog") << true << "live" << "dialog" << false << "a" << true;
    // Each mode has rules of its own: the tick tape's rules leave the aggregate tape plain.
    QTest::newRow("aggregate, history, tick rules") << true << "history" << "set" << true << "t" << false;
    QTest::newRow("aggregate, live, tick rules") << true << "live" << "set" << true << "t" << false;
    // The rules come first here because the dialog edits those of the mode the window is in: it
    // has to be opened in tick mode, before the switch to aggregate.
    QTest::newRow("aggregate, live, tick dialog") << true << "live" << "dialog" << true << "t" << false;
}

// Two Volume rules colour the back of the painted Volume cells: the higher one a row
// reaches wins, a row below both keeps the plain back of its other cells.
void tst_TimeSales::viewVolumeRulesColour()
{
    QFETCH(bool, aggregate);
    QFETCH(QString, source);
    QFETCH(QString, rulesBy);
    QFETCH(bool, rulesFirst);
    QFETCH(QString, rulesMode);
    QFETCH(bool, coloured);
    const int red = 10;
    const int green = 25;
    const QColor redBack(QStringLiteral("#b22222"));
    const QColor greenBack(QStringLiteral("#228b22"));
    const QList<QPair<int, QColor>> rules = {{red, redBack}, {green, greenBack}};
    SymbolInfoItem *es = details(kEs);
    QVERIFY(es);
    QVERIFY(hub->limitFactory);
    // Today so far: one trade a second, each at a price of its own.
    const QList<int> day = {3, 12, 6, 27, 4, 9, 30, 11, 5, 26, 7, 14};
    QJsonArray records;
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (int i = 0; i < day.size(); ++i) {
        // With 12 records the times run from 12 s ago to 1 s ago, so the whole day lies before the
        // live trades.
        records.append(QJsonObject{
                {QStringLiteral("m"), QString::number(now.addSecs(i - day.size()).toSecsSinceEpoch())},
                {QStringLiteral("ms"), 0},
                {QStringLiteral("p"), QString::number(100 + i * 0.5)},
                {QStringLiteral("v"), QString::number(day.at(i))},
                {QStringLiteral("mt"), QString::number(day.at(i))},
                {QStringLiteral("t"), QStringLiteral("1")},
                {QStringLiteral("dt"), QStringLiteral("1")},
                {QStringLiteral("da"), QStringLiteral("1")}});
    }
    backendToday().dayText = QJsonDocument(records).toJson(QJsonDocument::Compact);
    // The peer's day text outlives the test, so the guard clears it on early returns as well.
    const auto restoreDay = qScopeGuard([] { backendToday().dayText.clear(); });
    const auto addToSet = [&] {
        TnLimit *set = hub->limitFactory->getLimit(QStringLiteral("TimeSales"), es->id, 0,
                                                   rulesMode, true);
        QVERIFY(set);
        LimitList *list = set->getLimitList(LimitTypes::vol, true);
        QVERIFY(list);
        for (const auto &rule : rules) {
            // A new rule is row 0, so the set() calls after it fill the rule just added and the 25
            // rule ends up above the 10 rule.
            list->addRow();
            list->set(0, rule.first, LimitTypes::ValueRole);
            list->set(0, rule.second.name(), LimitTypes::BackRole);
        }
        list->emitChanged();
    };
    // Limit, Volume: a value and a back colour, then New, for each rule.
    const auto addByDialog = [&] {
        win->onSetupMenu(QStringLiteral("vol"), QStringLiteral("limit"), 0);
        QQuickWindow *dlg = nullptr;
        // A failing check inside a lambda leaves the lambda and not the test, so the callers look
        // at currentTestFailed() afterwards.
        QTRY_VERIFY((dlg = lastDialog("LimitDialog")) && dlg->isVisible());
        QQuickItem *root = dlg->contentItem();
        QQuickItem *value = findItem(root, QStringLiteral("sbVal"));
        QQuickItem *back = findItem(root, QStringLiteral("colorBackground"));
        QQuickItem *newRule = findItem(root, QStringLiteral("bNew"));
        QVERIFY(value && back && newRule);
        for (const auto &rule : rules) {
            value->setProperty("value", rule.first);
            back->setProperty("color", rule.second);
            // Raises the button's signal by name, as a press would; the value and the colour have
            // to be set before it.
            QVERIFY(QMetaObject::invokeMethod(newRule, "clicked"));
        }
        dlg->close();
    };
    const auto addRules = [&] {
        if (rulesBy == QLatin1String("dialog"))
            addByDialog();
        else
            addToSet();
        // The rules are the named mode's.
        TnLimit *set = hub->limitFactory->getLimit(QStringLiteral("TimeSales"), es->id, 0,
                                                   rulesMode, false);
        QVERIFY(set);
        QCOMPARE(set->getLimitList(LimitTypes::vol, true)->rowCount(), rules.size());
    };
    if (rulesFirst) {
        // The dialog works on the rules of the window's present mode, so the window is put into
        // rulesMode first; applyOn() sets the mode under test afterwards.
        if (rulesBy == QLatin1String("dialog")) {
            win->selectSymbol(es, 0);
            win->setCtrlChecked(QStringLiteral("btnAggregate"), rulesMode == QLatin1String("a"));
            win->setAgregate(rulesMode == QLatin1String("a"));
        }
        addRules();
        if (QTest::currentTestFailed())
            return;
    }
    // The picture's aggregate tape: by price, two ticks a row, volume filter 5.
    QVERIFY(applyOn(kEs, aggregate, aggregate ? 5 : 0, 0, 0, 0, aggregate ? 2 : 1));
    if (source == QLatin1String("live")) {
        // Oldest first: 12; 4 (a bucket under the filter, replaced in aggregate mode);
        // 20 and 7 at one price (one bucket of 27 in aggregate mode); 6; 30.
        trade(kEs, 300.00, 12, 0);
        trade(kEs, 300.50, 4, 1);
        trade(kEs, 301.00, 20, 2);
        // This refresh splits the two trades at 301.00 on purpose. In aggregate mode the row is
        // shown with 20, in the colour of the 10 rule, and the 7 then lifts it to 27, so a shown
        // row has to change to the colour of the 25 rule.
        win->slot_UpdateData();
        trade(kEs, 301.00, 7, 3);
        trade(kEs, 301.50, 6, 4);
        trade(kEs, 302.00, 30, 5);
        win->slot_UpdateData();
        QCOMPARE(cell(win->model, 0, Cols::VolumeRole), QStringLiteral("30"));
        // Below 30 and 6 lies the price 301.00: one bucket of 20 + 7 = 27 in aggregate mode, and
        // the later trade of 7 in tick mode.
        QCOMPARE(cell(win->model, 2, Cols::VolumeRole),
                 aggregate ? QStringLiteral("27") : QStringLiteral("7"));
    }
    if (!rulesFirst) {
        addRules();
        if (QTest::currentTestFailed())
            return;
        // Rules added to a filled tape have to colour the rows that are already there, with no new
        // trade to bring them up.
        win->slot_UpdateData();
    }
    // The tape, newest first: the live rows over the day; the volume filter drops the
    // day's buckets under 5.
    QStringList expected;
    if (source == QLatin1String("live"))
        expected = aggregate ? QStringList{"30", "6", "27", "12"}
                             : QStringList{"30", "6", "7", "20", "4", "12"};
    // The records are oldest first and the tape newest first, hence the backward loop. In
    // aggregate mode the day's 3 and 4 fall under the filter.
    for (int i = int(day.size()) - 1; i >= 0; --i) {
        if (!aggregate || day.at(i) >= 5)
            expected << QString::number(day.at(i));
    }
    QStringList tape;
    for (int r = 0; r < win->model.rowCount(); ++r)
        tape << cell(win->model, r, Cols::VolumeRole);
    QCOMPARE(tape, expected);
    QTRY_COMPARE(shownText(win->qmlWin, 0, Cols::VolumeRole), cell(win->model, 0, Cols::VolumeRole));
    // One set of cells serves both maps, so a row's Volume and Price backs come from the same
    // paint.
    const QVariantList cells = shownCells(win->qmlWin);
    QMap<int, QColor> volumeBack;
    QMap<int, QColor> priceBack;
    for (const QVariant &v : cells) {
        const QVariantMap c = v.toMap();
        const int col = c.value(QStringLiteral("column")).toInt();
        const int r = c.value(QStringLiteral("row")).toInt();
        if (col == Cols::VolumeRole)
            volumeBack.insert(r, c.value(QStringLiteral("back")).value<QColor>());
        else if (col == Cols::PriceRole)
            priceBack.insert(r, c.value(QStringLiteral("back")).value<QColor>());
    }
    QVERIFY(volumeBack.size() > 3);
    int reds = 0;
    int greens = 0;
    int plain = 0;
    for (auto it = volumeBack.cbegin(); it != volumeBack.cend(); ++it) {
        const int r = it.key();
        const qint64 volume = TnData::volumeToInt(win->model.shownRow(r).volume, es);
        // The Price cell of the same row has no rule here, so its back is the plain one for that
        // place, whichever stripe it is.
        QColor want = priceBack.value(r);
        // The higher limit is tested first: 27 reaches both and must take the 25 rule's colour,
        // while 12 gets the other and 6 stays plain.
        if (coloured && volume >= green)
            want = greenBack;
        else if (coloured && volume >= red)
            want = redBack;
        (volume >= green ? greens : volume >= red ? reds : plain) += 1;
        QVERIFY2(it.value() == want,
                 qPrintable(QStringLiteral("row %1 volume %2: back %3, expected %4")
                                    .arg(r)
                                    .arg(volume)
                                    .arg(it.value().name(QColor::HexArgb),
                                         want.name(QColor::HexArgb))));
    }
    // The rows shown reach each rule and stay below both.
    QVERIFY2(reds > 0 && greens > 0 && plain > 0,
             qPrintable(QStringLiteral("%1 red, %2 green, %3 plain").arg(reds).arg(greens).arg(plain)));
}

// Supplies main() and runs the private slots as tests. The include after it is needed because a
// class with Q_OBJECT is defined in this source file, so its generated code has to be compiled
// here.
QTEST_MAIN(tst_TimeSales)
#include "tst_timesales.moc"
