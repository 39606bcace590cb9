// The account statement window as the program opens it: the real hub logs on to the
// loopback peer, the window opens with its document, and the pages are asked for and
// filled from the peer's statement of the demo paper account.
#include "backendaccounts.h"
#include "backendstatement.h"
#include "gatewaypeer.h"
#include "models/statementmodeltypes.h"
#include "module/statement/statement.h"
#include "peerlink.h"
#include "testtrading.h"
#include "tradingmodels/accountlistmodel.h"
#include "hub/tndata.h"
#include "qcustomplot/qcaxis.h"
#include "chart/plot/equityplot.h"
#include "chart/plot/tnaxis.h"
#include "layout/tnlayoutdata.h"
#include "tnmessage.h"
#include "qmlerrorguard.h"

#include <QAbstractItemModelTester>
#include <QImage>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTimeZone>
#include <QSignalSpy>
#include <QTest>
#include <QStandardPaths>

#include <cmath>
#include <memory>

namespace {

// The account id that start() waits for after the log-on, so every test's init() fails if the peer
// does not announce it. opensAndApplyLoadsOrders() also expects it as the literal text "1001" in
// the request, so a new value has to be changed there too.
constexpr int kDemo = 1001;

// Gives a UTC time as Unix seconds in decimal text, which is how the statement rows carry dates.
// The hour defaults to noon; curve() passes 0, so 2 March 2026 becomes "1772409600", which is
// midnight UTC.
QString secs(const QDate &day, int hour = 12)
{
    return QString::number(QDateTime(day, QTime(hour, 0), QTimeZone::utc()).toSecsSinceEpoch());
}

// Turns "key=value" texts into one reply row whose values all stay strings, numbers included. Each
// text is cut at its first '=', so a value may hold further ones. A repeated key keeps the last
// value, and a text without '=' becomes both key and value, because indexOf() then returns -1.
QJsonObject objectOf(const QStringList &pairs)
{
    QJsonObject o;
    for (const QString &p : pairs) {
        const int eq = p.indexOf(QLatin1Char('='));
        o.insert(p.left(eq), p.mid(eq + 1));
    }
    return o;
}

// Collects the display text of one column from the top row down, so a single comparison checks
// both contents and sort order. The callers pass StatementModelTypes role constants as column
// numbers, so those values must go on matching the models' column positions.
template <class Model>
QStringList column(const Model &m, int col)
{
    QStringList out;
    for (int r = 0; r < m.rowCount(); ++r)
        out << m.data(m.index(r, col), Qt::DisplayRole).toString();
    return out;
}

} // namespace

// QTest::addColumn() and QFETCH pass values through QVariant, so the lists of these items used in
// the statistics and curve tables need their element types known to the meta-type system. The
// macro has to stand at global scope, hence its place after the unnamed namespace closes.
Q_DECLARE_METATYPE(StatementPosItem)
Q_DECLARE_METATYPE(StatementEquityItem)

class tst_Statement : public QObject, public TestTrading
{
    Q_OBJECT

private slots:
    void initTestCase();
    // Qt Test calls init() before and cleanup() after each test function and each data row, so
    // every row gets its own peer, hub and window, and no row can lean on what another one loaded.
    void init();
    void cleanup();

    // Walks the basic path once: choose an account, set the period, press Apply, then check the
    // request as the peer received it and the table filled from the reply.
    void opensAndApplyLoadsOrders();
    void period_data();
    void period();
    void noAccountSendsNothing();
    void pagesLoadOnce();
    void quickPageChangesUseTheLastReply();
    // Covers a reply that arrives when the window has already given up waiting for it.
    void replyAfterClearIsIgnored();
    void equityThenPositions();
    void changesClearEveryPage_data();
    void changesClearEveryPage();
    void activeFilterRefetchesOrders();
    void unreadableReplyLeavesPageUnloaded();
    void longReplyParsedOffTheGuiThread();
    void longReplyRowsBuiltOffTheGuiThread();
    void orderStates_data();
    void orderStates();
    void paperOrderFilledAnHourAfterItWasPlaced();
    void positions_data();
    void positions();
    void tradesAndEquityTexts();
    void accountChoiceAndInstrument();
    void exportEveryPage_data();
    void exportEveryPage();
    void viewColours();
    void tablesShowWholeRows_data();
    void tablesShowWholeRows();
    void positionPLColours_data();
    void positionPLColours();
    void layoutRecord();

    // Statistics and the equity curve.
    void statistics_data();
    void statistics();
    void baseBalance_data();
    void baseBalance();
    void rounding_data();
    void rounding();
    void statisticsOncePerApply();
    void curve_data();
    void curve();
    void drawdownLineForThePropAccountOnly();

private:
    bool start(const StatementPeerOptions &options = StatementPeerOptions());
    Statement *open();
    void chooseAccount(int id);
    void setPeriod(const QDate &from, const QDate &to);
    bool apply();
    bool waitIdle();
    QList<QJsonObject> requests() const;
    QStringList requestTypes() const;
    QObject *ctrl(const char *name) const;

    // Not deleted by this class. It is set by open() and nulled by cleanup(), and ctrl(), apply()
    // and waitIdle() dereference it unchecked, so they may be called only between those two.
    Statement *win = nullptr;
    // The period that most tests ask for, both ends included: 2 March 2026 is a Monday and 13
    // March a Friday, which gives the ten weekdays that the equity tests count.
    QDate from;
    QDate to;
    // One consistency checker per table model of the open window. They watch models that are
    // members of the window, so they have to be dropped before the window goes.
    std::vector<std::unique_ptr<QAbstractItemModelTester>> testers;
};

void tst_Statement::initTestCase()
{
    QmlErrorGuard::install();
    // Pins number formatting, so that texts such as "6,000.25" and "$100,000" do not depend on the
    // machine. QLocale::system() is not affected by setDefault(), which is why expected dates are
    // built with it instead of being written out.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    QVERIFY(initApp("tst_statement"));
    // A fixed period: the peer's history does not depend on the day the test runs.
    from = QDate(2026, 3, 2);
    to = QDate(2026, 3, 13);
}

// Brings up a whole session in a fixed order: empty folders and store, backend, the peer's account
// and statement handlers, hub, connection, log-on, instrument details. The handlers go in before
// the hub connects, so its first requests already find them. Returns false at the first step that
// fails or takes longer than ten seconds.
bool tst_Statement::start(const StatementPeerOptions &options)
{
    // Deletes the application's data, local data and cache folders with everything in them, so
    // that nothing written by an earlier run or an earlier row can reach this session.
    for (auto loc : {QStandardPaths::AppDataLocation, QStandardPaths::AppLocalDataLocation,
                     QStandardPaths::CacheLocation})
        QDir(QStandardPaths::writableLocation(loc)).removeRecursively();
    resetStore();
    if (!startBackend())
        return false;
    installAccounts(*peer, true, true);
    installStatement(*peer, options);
    if (!startHub(true))
        return false;
    connectToLoopbackPeer(*hub);
    // Three conditions are needed, because the log-on may be complete before the market watch and
    // the account list have arrived, and the later steps use both the hub and its demo account.
    if (!QTest::qWaitFor([this] { return hub->logonProcState.wasCompleted && hub->mainMarketWatch
                                         && hub->getAccount(kDemo); }, 10000))
        return false;
    // The instruments' details, so that names and ticks are those of the full records.
    int reqId = 0;
    // The spy is set up before the request goes out; connected afterwards, it could miss an early
    // answer and the wait below would run into its timeout.
    QSignalSpy ready(hub.get(), &TnData::sig_TickerInfoReady);
    hub->requestSymbolsInfo({peerstatement::kEsFuture, peerstatement::kAaplStock,
                             peerstatement::kBtcPair, peerstatement::kFdaxFuture}, &reqId);
    // A request id of 0 is taken to mean that there is nothing to wait for. Otherwise the signal
    // may also fire for other requests, so each recorded emission is compared by its first
    // argument, the request id, instead of accepting the first one that comes.
    if (reqId != 0 && !QTest::qWaitFor([&] {
            for (const QList<QVariant> &args : ready)
                if (args.value(0).toInt() == reqId)
                    return true;
            return false;
        }, 10000))
        return false;
    return true;
}

// Opens the window through the hub, as the program does, and waits until its QML is loaded and its
// opening requests are answered. The cast gives null if the hub returned another kind of window.
// On failure it returns null, although win may already be set.
Statement *tst_Statement::open()
{
    TnBaseWin *page = nullptr;
    hub->runComponent(QStringLiteral("Statement"), &page, false);
    win = qobject_cast<Statement *>(page);
    // pendingRequests, which must be empty here, is a different member from pendingReq, the id of
    // the one statement request that waitIdle() watches.
    if (!win || !QTest::qWaitFor([this] { return win->qmlWin && win->pendingRequests.isEmpty()
                                                 && !win->busy; }, 10000))
        return nullptr;
    // In QtTest mode a breach of the model rules, such as a wrong row count or an insert without
    // its signals, fails the running test. Every later fill and clear is therefore checked without
    // any assertion of its own.
    for (QAbstractItemModel *m : std::initializer_list<QAbstractItemModel *>{
                 &win->dataOrder, &win->dataTrade, &win->dataPos, &win->dataEquity,
                 &win->dataCFlow, &win->dataStat})
        testers.push_back(std::make_unique<QAbstractItemModelTester>(
                m, QAbstractItemModelTester::FailureReportingMode::QtTest));
    return win;
}

void tst_Statement::init()
{
    QVERIFY(start());
    QVERIFY(open());
}

// Tears down in the reverse order of use: model checkers, window pointer, then backend and hub.
// Three tests also call it themselves, to end the session from init() and start another with
// different peer options, so it runs twice for them and has to tolerate that.
void tst_Statement::cleanup()
{
    testers.clear();
    win = nullptr;
    stopAll();
}

QObject *tst_Statement::ctrl(const char *name) const
{
    return win->findCtrl(QLatin1String(name));
}

// The instrument picked in the window's selector, as a user does.
static void chooseSymbol(QObject *selector, int id)
{
    // QML functions take their arguments as QVariant, so both the name and the argument type must
    // match. A mismatch makes invokeMethod() return false, which is not looked at here; it would
    // show up later as an unchanged selection.
    QMetaObject::invokeMethod(selector, "setVal", Q_ARG(QVariant, QVariant(id)));
}

// Goes through the combo box instead of writing win->state, so that the window's own reactions run
// as well: the pages are cleared, state.account is filled and the instrument is checked against
// the account's exchanges.
void tst_Statement::chooseAccount(int id)
{
    QMetaObject::invokeMethod(ctrl("cbAccount"), "setVal", Q_ARG(QVariant, QVariant(id)));
}

// Sets the two dates one after the other, the end first. period() reads both back to make sure
// that neither step alters the other date.
void tst_Statement::setPeriod(const QDate &f, const QDate &t)
{
    win->setCtrlDate(QStringLiteral("deTo"), t);
    win->setCtrlDate(QStringLiteral("deFrom"), f);
}

// True once no statement request is pending and the window is not busy, which includes the case
// where nothing was sent at all. A true result therefore proves no page was filled; callers check
// row counts or loaded flags. Where equity leads to a second request, tests wait for loadedPos
// first.
bool tst_Statement::waitIdle()
{
    return QTest::qWaitFor([this] { return win->pendingReq == 0 && !win->busy; }, 10000);
}

// Presses Apply and waits for the reply. It also returns true when the window refuses the request,
// and period() relies on that for its row of 187 days.
bool tst_Statement::apply()
{
    win->onApplyClick();
    return waitIdle();
}

// Rebuilds the list of statement requests from what the peer has received on its latest
// connection, in order of arrival. A message still on its way is not counted, so tests wait before
// they count. Without a connection the list is empty, and unreadable text would still count, as an
// empty object.
QList<QJsonObject> tst_Statement::requests() const
{
    QList<QJsonObject> out;
    if (PeerLink *link = peer->lastLink()) {
        for (int i = 0; i < link->messageCount(); ++i) {
            const TnMessage &m = link->message(i);
            if (m.type() != TnMessage::ocaStatementReq)
                continue;
            QString text;
            m.getString(TnMessage::ocfText, text);
            out << QJsonDocument::fromJson(text.toUtf8()).object();
        }
    }
    return out;
}

QStringList tst_Statement::requestTypes() const
{
    QStringList out;
    for (const QJsonObject &o : requests())
        out << o.value(QLatin1String("type")).toString();
    return out;
}

// ---- Selection and pages ----

void tst_Statement::opensAndApplyLoadsOrders()
{
    QCOMPARE(win->qmlWin->property("title").toString(), QStringLiteral("Statement - Orders"));
    chooseAccount(kDemo);
    // Compared without waiting: the window takes over the account during the setVal call itself.
    // The instrument selector below is polled instead, because it may settle later.
    QCOMPARE(win->state.idAcc, kDemo);
    // No instrument chosen: the selector and footer read "All".
    QTRY_COMPARE(ctrl("symSelect")->property("currentId").toInt(), -1);
    QCOMPARE(ctrl("txtSymbol")->property("text").toString(), QStringLiteral("All"));
    setPeriod(from, to);
    QVERIFY(apply());

    const QList<QJsonObject> sent = requests();
    QCOMPARE(sent.size(), 1);
    const QJsonObject q = sent.first();
    QCOMPARE(q.value(QLatin1String("type")).toString(), QStringLiteral("order"));
    // "-1" stands for all instruments. The instrument and account ids travel as text, while "owc"
    // is a number: 1 asks for all orders, and 0, set by the orders filter, for those still open.
    QCOMPARE(q.value(QLatin1String("sid")).toString(), QStringLiteral("-1"));
    QCOMPARE(q.value(QLatin1String("aid")).toString(), QStringLiteral("1001"));
    QCOMPARE(q.value(QLatin1String("owc")).toInt(), 1);
    // Day before month: this is 2 March, not 3 February.
    QCOMPARE(q.value(QLatin1String("df")).toString(), QStringLiteral("02/03/2026"));
    QCOMPARE(q.value(QLatin1String("dt")).toString(), QStringLiteral("13/03/2026"));

    // Six orders; the one of an unknown instrument is left out.
    QCOMPARE(win->dataOrder.rowCount(), 6);
    QCOMPARE(column(win->dataOrder, StatementModelTypes::OrderStateRole),
             (QStringList{"Canceled", "Filled", "Partial/Cancel", "Filled", "Partial fill", "Open"}));
    QCOMPARE(column(win->dataOrder, StatementModelTypes::OrderSideRole),
             (QStringList{"BUY", "BUY", "SELL", "SELL", "BUY", "BUY"}));
    QCOMPARE(column(win->dataOrder, StatementModelTypes::OrderIdRole),
             (QStringList{"5001", "5002", "5003", "5004", "5005", "5006"}));
    QCOMPARE(column(win->dataOrder, StatementModelTypes::OrderSymRole).at(2), QStringLiteral("AAPL"));
    // Other pages wait until shown.
    QCOMPARE(win->dataTrade.rowCount(), 0);
    // The loaded flag of a page decides whether showing it sends a request. It goes up only when
    // the page has been filled from a reply, so trades are still to be fetched here.
    QVERIFY(win->loadedOrder);
    QVERIFY(!win->loadedTrade);
}

// The longest period accepted is 186 days between the two dates. The same date at both ends gives
// a difference of 0 and is still a valid request for one day.
void tst_Statement::period_data()
{
    QTest::addColumn<int>("days");
    QTest::addColumn<bool>("requested");
    QTest::newRow("186 days") << 186 << true;
    QTest::newRow("187 days") << 187 << false;
    QTest::newRow("one day") << 0 << true;
}

void tst_Statement::period()
{
    QFETCH(int, days);
    QFETCH(bool, requested);
    chooseAccount(kDemo);
    const QDate end(2026, 9, 30);
    // With 30 September as the end, 186 days back is 28 March and is sent as it stands. 187 days
    // back is 27 March, which is refused, and the window moves the start to 30 March, six months
    // before the end, without sending anything.
    const QDate start = end.addDays(-days);
    setPeriod(start, end);
    QCOMPARE(win->getCtrlDate(QStringLiteral("deFrom"), false), start);
    QCOMPARE(win->getCtrlDate(QStringLiteral("deTo"), false), end);
    QVERIFY(apply());
    QCOMPARE(requests().size(), requested ? 1 : 0);
    // A refused period leaves applied false, so the corrected dates need another Apply before any
    // page loads.
    QCOMPARE(win->applied, requested);
    if (!requested) {
        // Six calendar months before the end date.
        QCOMPARE(win->getCtrlDate(QStringLiteral("deFrom"), false), QDate(2026, 3, 30));
        QCOMPARE(win->dataOrder.rowCount(), 0);
    }
}

void tst_Statement::noAccountSendsNothing()
{
    setPeriod(from, to);
    win->onApplyClick();
    // There is no event to wait for when nothing should happen. The pause gives a wrongly sent
    // message time to reach the peer, which is where requests() looks.
    QTest::qWait(50);
    QCOMPARE(requests().size(), 0);
    QVERIFY(!win->applied);
    QVERIFY(!win->busy);
}

// Follows one period across pages: Apply asks for the page on show rather than for orders, and
// each further page is requested the first time it is shown.
void tst_Statement::pagesLoadOnce()
{
    chooseAccount(kDemo);
    setPeriod(from, to);
    // A page shown before Apply sends nothing.
    QMetaObject::invokeMethod(ctrl("cbPage"), "setValStr", Q_ARG(QVariant, QStringLiteral("trade")));
    QTest::qWait(50);
    QCOMPARE(requests().size(), 0);
    QCOMPARE(win->qmlWin->property("title").toString(), QStringLiteral("Statement - Trades"));
    QVERIFY(apply());
    QCOMPARE(requestTypes(), QStringList{"trade"});
    QMetaObject::invokeMethod(ctrl("cbPage"), "setValStr", Q_ARG(QVariant, QStringLiteral("cash_flow")));
    QVERIFY(waitIdle());
    // Both pages are loaded by now, so going back and forth must not add a request. The list below
    // still holds one entry for each.
    QMetaObject::invokeMethod(ctrl("cbPage"), "setValStr", Q_ARG(QVariant, QStringLiteral("trade")));
    QMetaObject::invokeMethod(ctrl("cbPage"), "setValStr", Q_ARG(QVariant, QStringLiteral("cash_flow")));
    QTest::qWait(100);
    QCOMPARE(requestTypes(), (QStringList{"trade", "cash_flow"}));
    QCOMPARE(win->dataCFlow.rowCount(), 3);
    QCOMPARE(column(win->dataCFlow, StatementModelTypes::CFlowReasonRole).first(),
             QStringLiteral("Initial deposit"));
    // Amounts are grouped in thousands, carry the minus sign before the currency sign and drop
    // trailing zeros, so a charge of 12.50 reads "-$12.5".
    QCOMPARE(column(win->dataCFlow, StatementModelTypes::CFlowAmountRole),
             (QStringList{"$100,000", "-$12.5", "-$20.45"}));
    QVERIFY(ctrl("rectCashFlow")->property("visible").toBool());
}

void tst_Statement::quickPageChangesUseTheLastReply()
{
    chooseAccount(kDemo);
    setPeriod(from, to);
    QVERIFY(apply());
    // The two calls follow each other without a turn of the event loop, so the request for trades
    // is replaced as the pending one before its reply can be handled.
    win->onSelectType(QStringLiteral("trade"));
    win->onSelectType(QStringLiteral("cash_flow"));
    QVERIFY(waitIdle());
    // Both replies came; only the second filled its table.
    QTRY_COMPARE(peer->countOfType(TnMessage::ocaStatementReq), 3);
    QTest::qWait(100);
    QVERIFY(!win->loadedTrade);
    QCOMPARE(win->dataTrade.rowCount(), 0);
    QVERIFY(win->loadedCFlow);
    QCOMPARE(win->dataCFlow.rowCount(), 3);
    // The dropped reply left loadedTrade false, so showing the page again sends a second request
    // for trades, and that one fills the five rows.
    win->onSelectType(QStringLiteral("trade"));
    QVERIFY(waitIdle());
    QCOMPARE(requestTypes(), (QStringList{"order", "trade", "cash_flow", "trade"}));
    QCOMPARE(win->dataTrade.rowCount(), 5);
}

void tst_Statement::replyAfterClearIsIgnored()
{
    chooseAccount(kDemo);
    setPeriod(from, to);
    win->onApplyClick();
    // The request id is set as soon as onApplyClick() returns, so the clear below falls between
    // the request and its reply.
    QVERIFY(win->pendingReq != 0);
    win->clearData();
    // First makes sure that the peer has the request. Without this step the pause below could end
    // before there was any reply to ignore.
    QTRY_COMPARE(peer->countOfType(TnMessage::ocaStatementReq), 1);
    // Time for the reply to come back.
    QTest::qWait(200);
    QCOMPARE(win->dataOrder.rowCount(), 0);
    QVERIFY(!win->loadedOrder);
    QVERIFY(!win->busy);
}

// The equity page also shows statistics, which need the positions. The reply for equity is
// therefore followed by a request for positions without any action of the user, and the statistics
// are built when both are in.
void tst_Statement::equityThenPositions()
{
    chooseAccount(kDemo);
    setPeriod(from, to);
    QMetaObject::invokeMethod(ctrl("cbPage"), "setValStr", Q_ARG(QVariant, QStringLiteral("equity")));
    QVERIFY(apply());
    // Waits for the flag first, since the window may look idle between the two requests.
    QTRY_VERIFY(win->loadedPos);
    QVERIFY(waitIdle());
    QCOMPARE(requestTypes(), (QStringList{"equity", "pos"}));
    // Ten weekdays, newest first.
    QCOMPARE(win->dataEquity.rowCount(), 10);
    QCOMPARE(column(win->dataEquity, StatementModelTypes::EquityDateRole).first(),
             QLocale::system().toString(QDate(2026, 3, 13), QLocale::ShortFormat));
    QCOMPARE(win->dataPos.rowCount(), 2);
    // The curve runs from the oldest day.
    QCOMPARE(win->equityData.count(), 10);
    QCOMPARE(win->equityData.points.first().time.date(), QDate(2026, 3, 2));
    QCOMPARE(win->equityData.points.first().value, 100240.0);
    QVERIFY(win->statBuilt);
    // The positions are shown without another request.
    QMetaObject::invokeMethod(ctrl("cbPage"), "setValStr", Q_ARG(QVariant, QStringLiteral("pos")));
    QTest::qWait(50);
    QCOMPARE(requests().size(), 2);
}

void tst_Statement::changesClearEveryPage_data()
{
    QTest::addColumn<QString>("change");
    QTest::newRow("account") << "account";
    QTest::newRow("instrument") << "instrument";
    QTest::newRow("date") << "date";
}

// Each data row changes one part of the selection after orders, equity and positions have been
// loaded. All six tables and the curve must then be empty, including those of pages not on show,
// because their rows belong to the old selection.
void tst_Statement::changesClearEveryPage()
{
    QFETCH(QString, change);
    chooseAccount(kDemo);
    setPeriod(from, to);
    QVERIFY(apply());
    win->onSelectType(QStringLiteral("equity"));
    QTRY_VERIFY(win->loadedPos);
    QVERIFY(waitIdle());
    QVERIFY(win->dataOrder.rowCount() > 0 && win->dataEquity.rowCount() > 0);
    const int sent = requests().size();
    if (change == QLatin1String("account")) {
        chooseAccount(1002);
    } else if (change == QLatin1String("instrument")) {
        chooseSymbol(ctrl("symSelect"), peerstatement::kEsFuture);
        QTRY_COMPARE(win->state.idSymbol, peerstatement::kEsFuture);
        QVERIFY(ctrl("txtSymbol")->property("text").toString().contains(QStringLiteral("E-mini S&P 500")));
    } else {
        QMetaObject::invokeMethod(ctrl("deFrom"), "selectDate",
                                  Q_ARG(QDateTime, QDateTime(QDate(2026, 3, 3), QTime(0, 0))));
    }
    for (const QAbstractItemModel *m : std::initializer_list<const QAbstractItemModel *>{
                 &win->dataOrder, &win->dataTrade, &win->dataPos, &win->dataEquity,
                 &win->dataCFlow, &win->dataStat})
        QCOMPARE(m->rowCount(), 0);
    QCOMPARE(win->equityData.count(), 0);
    QVERIFY(!win->applied);
    // Nothing until the next Apply.
    win->onSelectType(QStringLiteral("trade"));
    QTest::qWait(50);
    QCOMPARE(requests().size(), sent);
    if (change == QLatin1String("instrument")) {
        // The page is now on trades, so this Apply asks for trades and no longer for orders, with
        // the chosen future's id in "sid". Of the five demo trades, the two of that future come
        // back.
        QVERIFY(apply());
        QCOMPARE(requests().last().value(QLatin1String("sid")).toString(), QStringLiteral("100"));
        // Only the future's trades.
        QCOMPARE(column(win->dataTrade, StatementModelTypes::TradeOrderIdRole),
                 (QStringList{"5002", "5004"}));
    }
}

void tst_Statement::activeFilterRefetchesOrders()
{
    chooseAccount(kDemo);
    setPeriod(from, to);
    QVERIFY(apply());
    QCOMPARE(win->dataOrder.rowCount(), 6);
    QVERIFY(ctrl("cbOrders")->property("visible").toBool());
    // On the orders page a change of the filter sends a request by itself, without Apply, because
    // the choice is made by the peer through "owc" and not by hiding rows in the window.
    QMetaObject::invokeMethod(ctrl("cbOrders"), "setVal", Q_ARG(QVariant, QVariant(0)));
    QVERIFY(waitIdle());
    QCOMPARE(requestTypes(), (QStringList{"order", "order"}));
    QCOMPARE(requests().last().value(QLatin1String("owc")).toInt(), 0);
    QCOMPARE(column(win->dataOrder, StatementModelTypes::OrderStateRole),
             (QStringList{"Partial fill", "Open"}));
    // Elsewhere the filter only empties the orders.
    QMetaObject::invokeMethod(ctrl("cbPage"), "setValStr", Q_ARG(QVariant, QStringLiteral("trade")));
    QVERIFY(waitIdle());
    QVERIFY(!ctrl("cbOrders")->property("visible").toBool());
    QMetaObject::invokeMethod(ctrl("cbOrders"), "setVal", Q_ARG(QVariant, QVariant(1)));
    QTest::qWait(50);
    QCOMPARE(requestTypes(), (QStringList{"order", "order", "trade"}));
    // The old rows no longer match the filter and are dropped at once, but they are not fetched
    // until the orders page is shown. The trades do not depend on the filter and stay.
    QCOMPARE(win->dataOrder.rowCount(), 0);
    QCOMPARE(win->dataTrade.rowCount(), 5);
}

// A reply that cannot be read has to end the waiting like any other, or the window would stay
// busy. It leaves the page's flag down and the other pages' rows untouched.
void tst_Statement::unreadableReplyLeavesPageUnloaded()
{
    cleanup();
    StatementPeerOptions options;
    // Tells the peer to spoil its replies for this one page; the orders are still answered
    // normally.
    options.failType = QStringLiteral("trade");
    QVERIFY(start(options));
    QVERIFY(open());
    chooseAccount(kDemo);
    setPeriod(from, to);
    QVERIFY(apply());
    win->onSelectType(QStringLiteral("trade"));
    QVERIFY(waitIdle());
    QVERIFY(!win->loadedTrade);
    QCOMPARE(win->dataTrade.rowCount(), 0);
    QCOMPARE(win->dataOrder.rowCount(), 6);
    // Asked again when shown again.
    win->onSelectType(QStringLiteral("order"));
    win->onSelectType(QStringLiteral("trade"));
    QVERIFY(waitIdle());
    QCOMPARE(requestTypes(), (QStringList{"order", "trade", "trade"}));
}

void tst_Statement::longReplyParsedOffTheGuiThread()
{
    cleanup();
    StatementPeerOptions options;
    options.extraTrades = 2000;
    QVERIFY(start(options));
    QVERIFY(open());
    chooseAccount(kDemo);
    setPeriod(from, to);
    QVERIFY(apply());
    win->onSelectType(QStringLiteral("trade"));
    QVERIFY(waitIdle());
    // The five demo trades plus the 2000 extra ones. The id of the last row is checked as well, to
    // show that the end of the long reply arrived in its place.
    QCOMPARE(win->dataTrade.rowCount(), 2005);
    QCOMPARE(win->dataTrade.items.last().orderIdText, QStringLiteral("101999"));
    // A long reply that comes after a newer request is dropped as well.
    win->onSelectType(QStringLiteral("pos"));
    win->clearData();
    QTest::qWait(300);
    QCOMPARE(win->dataPos.rowCount(), 0);
}

// Feeds the window's reply handler directly, without the peer, so that the moment between the
// arrival of the text and the filling of the table can be observed.
void tst_Statement::longReplyRowsBuiltOffTheGuiThread()
{
    QJsonArray arr;
    // Ten rows above kPoolRows, so the reply counts as long however the limit itself is treated.
    // Order ids and times rise by one from row to row, which makes any swapped or lost row
    // visible.
    for (int i = 0; i < Statement::kPoolRows + 10; ++i) {
        arr << objectOf({"id_instr=1001", "id_base=100", "odirect=1", "lots=2",
                         "price=6000.25", "fee=1.5", "bal_cash=-12.5",
                         QStringLiteral("order_id=%1").arg(500000 + i),
                         QStringLiteral("cdate=%1").arg(1767000000 + i)});
    }
    // A short reply of the same rows, built on the GUI thread, is the reference.
    const QList<AccTradeRecord> reference = win->tradeRows(arr);
    QCOMPARE(reference.size(), arr.size());
    const QString text = QString::fromUtf8(QJsonDocument(arr).toJson(QJsonDocument::Compact));

    // The handler goes by the pending id and the requested page, so both are set by hand as if
    // this request had been sent. The id 91 must equal the first argument of the call below.
    win->requestedType = QStringLiteral("trade");
    win->pendingReq = 91;
    win->slot_UserDataRep(91, text, 0, 1);
    // The GUI thread is free again before the rows are in.
    QCOMPARE(win->dataTrade.rowCount(), 0);
    // The request remains pending while its rows are being built. It is closed only when they are
    // in the table, so waitIdle() covers the work in the background too.
    QCOMPARE(win->pendingReq, 91);
    QTRY_COMPARE(win->dataTrade.rowCount(), reference.size());
    QCOMPARE(win->pendingReq, 0);
    QVERIFY(win->loadedTrade);
    // The first and last rows are enough to show that the order survived, and their texts must
    // equal those built on the GUI thread, since both ways have to format alike.
    for (int i : {0, int(reference.size()) - 1}) {
        const AccTradeRecord &got = win->dataTrade.items.at(i);
        QCOMPARE(got.symbol, reference.at(i).symbol);
        QCOMPARE(got.priceText, reference.at(i).priceText);
        QCOMPARE(got.feeText, reference.at(i).feeText);
        QCOMPARE(got.plText, reference.at(i).plText);
        QCOMPARE(got.timeText, reference.at(i).timeText);
        QCOMPARE(got.orderIdText, reference.at(i).orderIdText);
    }

    // Rows of a request that is no longer pending never reach the table.
    win->clearData();
    win->requestedType = QStringLiteral("trade");
    win->pendingReq = 92;
    win->slot_UserDataRep(92, text, 0, 1);
    // Puts a newer request in place while the rows of 92 are still being built. When they are
    // ready their id no longer matches the pending one, so they have to be thrown away.
    win->pendingReq = 93;
    QTest::qWait(500);
    QCOMPARE(win->dataTrade.rowCount(), 0);
    QVERIFY(!win->loadedTrade);
}

// ---- Rows ----

void tst_Statement::orderStates_data()
{
    // The state depends on three fields. An inactive order is Canceled whatever the others say. A
    // completed one is Filled when nothing is left and Partial/Cancel when something is. An order
    // still open is Open while the rest equals its size and Partial fill below that.
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<QString>("state");
    QTest::addColumn<QString>("size");
    QTest::addColumn<QString>("filled");
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("completed");
    const QStringList base{"id_instr=1001", "id_base=100", "odirect=1", "otype=3", "lots=2",
                           "price=6000.25", "id=77"};
    // Shows that the inactive flag wins: with 2 lots and a rest of 0, the difference would give 2
    // filled, but a canceled order is listed with 0.
    QTest::newRow("inactive, completed") << (base + QStringList{"lots_rest=0", "is_active=0", "is_compleated=1"})
                                         << "Canceled" << "2" << "0" << "6,000.25" << "";
    QTest::newRow("inactive, open") << (base + QStringList{"lots_rest=2", "is_active=0", "is_compleated=0"})
                                    << "Canceled" << "2" << "0" << "6,000.25" << "";
    QTest::newRow("completed rest 0") << (base + QStringList{"lots_rest=0", "is_active=1", "is_compleated=1", "completed=1772460000"})
                                      << "Filled" << "2" << "2" << "6,000.25"
                                      << QLocale::system().toString(QDate(2026, 3, 2), QLocale::ShortFormat) + " 14:00:00";
    // The filled size is the size less the rest: 2 - 1 = 1.
    QTest::newRow("completed rest 1") << (base + QStringList{"lots_rest=1", "is_active=1", "is_compleated=1"})
                                      << "Partial/Cancel" << "2" << "1" << "6,000.25" << "";
    QTest::newRow("open rest 0 of 2") << (base + QStringList{"lots_rest=0", "is_active=1", "is_compleated=0"})
                                      << "Partial fill" << "2" << "2" << "6,000.25" << "";
    QTest::newRow("open rest 2 of 2") << (base + QStringList{"lots_rest=2", "is_active=1", "is_compleated=0"})
                                      << "Open" << "2" << "0" << "6,000.25" << "";
    // The flag is 2 to the power of 32, one more than an unsigned 32-bit number can hold. It must
    // read as not active, not as some non-zero value that would count as set.
    QTest::newRow("flag too large") << (base + QStringList{"lots_rest=2", "is_active=4294967296", "is_compleated=0"})
                                    << "Canceled" << "2" << "0" << "6,000.25" << "";
    QTest::newRow("market: no price") << QStringList{"id_instr=1001", "id_base=100", "otype=1", "lots=2", "lots_rest=2",
                                                     "is_active=1", "price=6000.25"}
                                      << "Open" << "2" << "0" << "" << "";
    // For this order type the sizes and the price are left blank in the table, yet the state is
    // still worked out from the rest of 0 in the row.
    QTest::newRow("trade-out: no price, no sizes") << QStringList{"id_instr=1001", "id_base=100", "otype=7", "lots=2",
                                                                  "lots_rest=0", "is_active=1", "is_compleated=1", "price=6000.25"}
                                                   << "Filled" << "" << "" << "" << "";
}

void tst_Statement::orderStates()
{
    QFETCH(QStringList, fields);
    QFETCH(QString, state);
    QFETCH(QString, size);
    QFETCH(QString, filled);
    QFETCH(QString, price);
    QFETCH(QString, completed);
    // Calls the row builder directly with a single object, so the rules are checked without a
    // request or a reply.
    const QList<StatementOrderItem> rows = win->orderRows({objectOf(fields)});
    QCOMPARE(rows.size(), 1);
    const StatementOrderItem &r = rows.first();
    QCOMPARE(r.stateText, state);
    QCOMPARE(r.sizeText, size);
    QCOMPARE(r.filledText, filled);
    QCOMPARE(r.priceText, price);
    // A price that is not shown is NaN and not 0, so the number and its text always agree on
    // whether there is one.
    QCOMPARE(std::isnan(r.price), price.isEmpty());
    QCOMPARE(r.completedTimeText, completed);
    QCOMPARE(r.completedTime.isValid(), !completed.isEmpty());
    // None of the data rows carries a fill price, so it has to stay NaN instead of turning into a
    // price of 0.
    QVERIFY(std::isnan(r.fillPrice));
}

// The local peer's paper account: a GTC limit placed at 14:00 and filled at 15:00 is listed
// as sent at 14:00, GTC, with its comment, filled.
void tst_Statement::paperOrderFilledAnHourAfterItWasPlaced()
{
    // Ends the session from init(), because the peer takes its statement options when it starts.
    cleanup();
    GatewayPeer gw;
    QDateTime clock(QDate(2026, 3, 10), QTime(14, 0), QTimeZone::utc());
    double market = 5995;
    gw.setPaper(true);
    // Price and time are read through references to the local variables at each call, so assigning
    // to market or clock later in this test moves the paper account's market and time.
    gw.paperPrice = [&market](int) { return market; };
    gw.paperClock = [&clock] { return clock; };
    gw.baseOfInstrument = [](int) { return peerstatement::kEsFuture; };
    // A buy of 2 at 5990.25 while the market is at 5995, so it rests at first. The book gives its
    // creation time as 14:00 UTC, the time the clock shows at the start.
    const QJsonObject placed{{"id", 2001}, {"acc", kDemo}, {"instr", peerstatement::kEsContract},
                             {"type", 3}, {"side", 1}, {"size", 2}, {"tif", 2},
                             {"price", 5990.25}, {"comment", "entry"}, {"tifTime", ""},
                             {"created", "2026-03-10T14:00:00.000Z"}};
    QString error;
    QVERIFY2(gw.setPaperBook(QJsonObject{{"money", QJsonArray()}, {"positions", QJsonArray()},
                                         {"orders", QJsonArray{placed}}, {"deals", QJsonArray()},
                                         {"nextOrderId", 2001}, {"nextTradeId", 5000}},
                             &error),
             qPrintable(error));
    // An hour later the market is at 5990, below the limit of 5990.25, so the buy can be filled.
    // fillCrossedOrders() returns how many orders it filled, here the one.
    clock = clock.addSecs(3600);
    market = 5990;
    QCOMPARE(gw.fillCrossedOrders(), 1);
    StatementPeerOptions options;
    // Lets the peer answer statement requests from this paper account instead of its demo history,
    // passing on the page type, account, instrument, order filter and period of each request.
    options.paperRows = [&gw](const QString &type, int account, int symbol, int all,
                              const QDate &f, const QDate &t, QJsonArray *rows) {
        return gw.paperStatement(type, account, symbol, all, f, t, rows);
    };
    QVERIFY(start(options));
    QVERIFY(open());
    chooseAccount(kDemo);
    setPeriod(from, to);
    QVERIFY(apply());
    QCOMPARE(win->dataOrder.rowCount(), 1);
    const StatementOrderItem &r = win->dataOrder.items.first();
    QCOMPARE(r.orderIdText, QStringLiteral("2001"));
    QCOMPARE(r.sentTime, QDateTime(QDate(2026, 3, 10), QTime(14, 0), QTimeZone::utc()));
    QCOMPARE(r.completedTime, QDateTime(QDate(2026, 3, 10), QTime(15, 0), QTimeZone::utc()));
    // Compares the last eight characters, because the date in front of the time is written in the
    // system's format.
    QCOMPARE(r.sentTimeText.right(8), QStringLiteral("14:00:00"));
    QCOMPARE(r.tifText, QStringLiteral("GTC"));
    QCOMPARE(r.stateText, QStringLiteral("Filled"));
    QCOMPARE(r.filledText, QStringLiteral("2"));
    QCOMPARE(r.priceText, QStringLiteral("5,990.25"));
    // The fill is listed at the limit price, not at the market price of 5990 that set it off.
    QCOMPARE(r.fillPriceText, QStringLiteral("5,990.25"));
    QCOMPARE(r.comment, QStringLiteral("entry"));
}

void tst_Statement::positions_data()
{
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QString>("pips");
    QTest::addColumn<QString>("drawdownPers");
    QTest::addColumn<QString>("size");
    // A short opened at 100.25 and closed at 100.50 loses 0.25, which is one tick of this future,
    // hence -1. The drawdown in percent is taken from the open price: 0.5 / 100.25 is about 0.499
    // %, shown as 0.5.
    QTest::newRow("future short") << QStringList{"id_instr=1001", "id_base=100", "lots=2", "side=-1",
                                                 "open_price=100.25", "close_price=100.50", "drawdown=0.5"}
                                  << 1 << "-1" << "0.5" << "2";
    // The same prices on a stock give no pips at all: the field is blank, not 0.
    QTest::newRow("stock") << QStringList{"id_instr=10000", "id_base=10000", "lots=60", "side=-1",
                                          "open_price=100.25", "close_price=100.50", "drawdown=0.5"}
                           << 1 << "" << "0.5" << "60";
    // 0.5 / 3 = 16.666... %, rounded to two decimals.
    QTest::newRow("drawdown 0.5 on 3") << QStringList{"id_instr=10000", "id_base=10000", "lots=1", "side=1",
                                                      "open_price=3", "close_price=3.5", "drawdown=0.5"}
                                       << 1 << "" << "16.67" << "1";
    // On this exchange sizes are kept in ten-thousandths of a unit, so 5000 lots read as 0.5. The
    // drawdown is 10 / 97000, about 0.0103 %, shown as 0.01.
    QTest::newRow("exchange 12 size") << QStringList{"id_instr=18301802", "id_base=18301802", "lots=5000", "side=1",
                                                     "open_price=97000", "close_price=97100", "drawdown=10"}
                                      << 1 << "" << "0.01" << "0.5";
    // A position whose instrument the hub does not know gives no row, as with the orders.
    QTest::newRow("unknown instrument") << QStringList{"id_instr=999999", "id_base=999999", "lots=1", "side=1"}
                                        << 0 << "" << "" << "";
}

void tst_Statement::positions()
{
    QFETCH(QStringList, fields);
    QFETCH(int, rows);
    QFETCH(QString, pips);
    QFETCH(QString, drawdownPers);
    QFETCH(QString, size);
    const QList<StatementPosItem> out = win->posRows({objectOf(fields)});
    QCOMPARE(out.size(), rows);
    // The list is empty for the unknown instrument, and first() must not be called on an empty
    // list.
    if (rows == 0)
        return;
    QCOMPARE(out.first().pipsText, pips);
    QCOMPARE(out.first().drawdownPersText, drawdownPers);
    QCOMPARE(out.first().sizeText, size);
}

void tst_Statement::tradesAndEquityTexts()
{
    chooseAccount(kDemo);
    setPeriod(from, to);
    QVERIFY(apply());
    win->onSelectType(QStringLiteral("trade"));
    QVERIFY(waitIdle());
    QCOMPARE(win->dataTrade.rowCount(), 5);
    // Without "bal_cash" the P&L stays empty.
    QCOMPARE(column(win->dataTrade, StatementModelTypes::TradePLRole),
             (QStringList{"", "USD25", "-USD120", "USD0", ""}));
    QCOMPARE(column(win->dataTrade, StatementModelTypes::TradeIdRole).first(), QStringLiteral("T9001"));
    QCOMPARE(column(win->dataTrade, StatementModelTypes::TradeDateRole).first(),
             QLocale::system().toString(from, QLocale::ShortFormat) + QStringLiteral(" 15:01:00"));
    QVERIFY(std::isnan(win->dataTrade.items.first().pl));
    // The exchange-12 pair shows its size in units.
    QCOMPARE(column(win->dataTrade, StatementModelTypes::TradeSizeRole).last(), QStringLiteral("0.5"));
}

void tst_Statement::accountChoiceAndInstrument()
{
    // An instrument on the account's exchanges stays.
    chooseAccount(kDemo);
    chooseSymbol(ctrl("symSelect"), peerstatement::kEsFuture);
    QTRY_COMPARE(win->state.idSymbol, peerstatement::kEsFuture);
    // Choosing an instrument also records its exchange, which is what a change of account is
    // checked against.
    QCOMPARE(win->state.idExch, 3);
    chooseAccount(1002);
    QTest::qWait(20);
    QCOMPARE(win->state.idSymbol, peerstatement::kEsFuture);
    // A stock's exchange is not in the list: all instruments.
    chooseSymbol(ctrl("symSelect"), peerstatement::kAaplStock);
    QTRY_COMPARE(win->state.idSymbol, peerstatement::kAaplStock);
    // The futures exchanges only.
    hub->getAccount(kDemo)->exchList = {3, 5, 6, 9};
    chooseAccount(kDemo);
    QTRY_COMPARE(win->state.idSymbol, -1);
    QCOMPARE(ctrl("symSelect")->property("currentId").toInt(), -1);
    QCOMPARE(ctrl("txtSymbol")->property("text").toString(), QStringLiteral("All"));
    // An empty exchange list keeps the instrument.
    chooseSymbol(ctrl("symSelect"), peerstatement::kAaplStock);
    QTRY_COMPARE(win->state.idSymbol, peerstatement::kAaplStock);
    // An empty list means no restriction here, not that no exchange is allowed.
    hub->getAccount(1003)->exchList.clear();
    chooseAccount(1003);
    QTest::qWait(20);
    QCOMPARE(win->state.idSymbol, peerstatement::kAaplStock);
}

// ---- Export ----

void tst_Statement::exportEveryPage_data()
{
    // The line counts are the header plus the rows of the page: 6 + 1 orders, 5 + 1 trades, 2 + 1
    // positions, 10 + 1 equity days and 3 + 1 cash movements.
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("header");
    QTest::addColumn<int>("lines");
    QTest::newRow("order") << "order"
                           << "Symbol,Side,Sent,Type,State,Size,Filled,Order Price,Fill Price,Completed,TIF,Bracket Type,Comment,Id,External Id"
                           << 7;
    QTest::newRow("trade") << "trade"
                           << "Symbol,Date,Side,Price,Size,P&L,Type,Fee,Bracket Type,Comment,Id,Order Id" << 6;
    QTest::newRow("pos") << "pos"
                         << "Symbol,Side,P&L,Pips,Size,Fee,Open Price,Close Price,Open Date,Close Date,Drawdown,% Drawdown,Open Order,Close Order"
                         << 3;
    QTest::newRow("equity") << "equity" << "Date,Amount" << 11;
    QTest::newRow("cash_flow") << "cash_flow" << "Date,Amount,Reason" << 4;
}

void tst_Statement::exportEveryPage()
{
    QFETCH(QString, page);
    QFETCH(QString, header);
    QFETCH(int, lines);
    chooseAccount(kDemo);
    setPeriod(from, to);
    QMetaObject::invokeMethod(ctrl("cbPage"), "setValStr", Q_ARG(QVariant, page));
    QVERIFY(apply());
    QTRY_VERIFY(!win->busy);
    QVERIFY(waitIdle());
    QTemporaryDir dir;
    const QString path = dir.filePath(page + QStringLiteral(".csv"));
    // What the view's save dialog hands back.
    QMetaObject::invokeMethod(win->qmlWin, "fileDialogResult", Q_ARG(QString, QStringLiteral("csv_statement")),
                              Q_ARG(QString, QUrl::fromLocalFile(path).toString()));
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QStringList rows = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(rows.size(), lines);
    // trimmed() takes off the carriage return left by the split at the line feed, and the quotes
    // are removed so that the column titles can be compared as plain text.
    QCOMPARE(rows.first().trimmed().remove(QLatin1Char('"')), header);
}

// ---- View ----

void tst_Statement::viewColours()
{
    chooseAccount(kDemo);
    setPeriod(from, to);
    QMetaObject::invokeMethod(ctrl("cbPage"), "setValStr", Q_ARG(QVariant, QStringLiteral("trade")));
    QVERIFY(apply());
    QObject *tv = ctrl("tvTrade");
    QVERIFY(tv);
    QVERIFY(ctrl("rectTrade")->property("visible").toBool());
    QVERIFY(!ctrl("rectOrder")->property("visible").toBool());
    QVERIFY(!ctrl("cbOrders")->property("visible").toBool());
    const QColor text = win->qmlWin->property("lTextColor").value<QColor>();
    // Collects the cells' text items by walking the table's item tree. Cells are created as the
    // table is laid out, so the walk is repeated until it finds some, and it sees only the cells
    // that exist at that moment.
    const auto texts = [tv] {
        QList<QQuickItem *> out;
        QList<QQuickItem *> todo{qobject_cast<QQuickItem *>(tv)};
        while (!todo.isEmpty()) {
            QQuickItem *i = todo.takeLast();
            if (i->objectName() == QLatin1String("txtData"))
                out << i;
            todo << i->childItems();
        }
        return out;
    };
    QTRY_VERIFY(!texts().isEmpty());
    QColor zeroPl;
    QColor sell;
    for (QQuickItem *t : texts()) {
        if (t->property("text").toString() == QLatin1String("USD0"))
            zeroPl = t->property("color").value<QColor>();
        if (t->property("text").toString() == QLatin1String("SELL"))
            sell = t->property("color").value<QColor>();
    }
    // In the trades table a result of zero is painted green. The positions table differs:
    // cellColor() returns an empty text for zero there, which leaves the cell in the normal text
    // colour.
    QCOMPARE(zeroPl, QColor(0, 255, 0));
    QCOMPARE(sell, QColor(Qt::red));
    QVariant c;
    QMetaObject::invokeMethod(win->qmlWin, "cellColor", Q_RETURN_ARG(QVariant, c),
                              Q_ARG(QVariant, QStringLiteral("tvPos")),
                              Q_ARG(QVariant, int(StatementModelTypes::PosPLRole)),
                              Q_ARG(QVariant, QStringLiteral("0")));
    QCOMPARE(c.toString(), QString());
    QMetaObject::invokeMethod(win->qmlWin, "cellColor", Q_RETURN_ARG(QVariant, c),
                              Q_ARG(QVariant, QStringLiteral("tvPos")),
                              Q_ARG(QVariant, int(StatementModelTypes::PosSideRole)),
                              Q_ARG(QVariant, QStringLiteral("-")));
    QCOMPARE(c.toString(), QString());
    Q_UNUSED(text)
}

void tst_Statement::tablesShowWholeRows_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("table");
    QTest::newRow("orders") << "order" << "tvOrder";
    QTest::newRow("trades") << "trade" << "tvTrade";
    QTest::newRow("equity") << "equity" << "tvEquity";
    QTest::newRow("equity statistics") << "equity" << "tvStat";
}

// A window too low for a table's rows: the table fills its room with whole rows under its
// header, none cut at the bottom at rest, and the last row ends whole at the bottom once
// scrolled to the end.
void tst_Statement::tablesShowWholeRows()
{
    QFETCH(QString, page);
    QFETCH(QString, table);
    chooseAccount(kDemo);
    setPeriod(from, to);
    QMetaObject::invokeMethod(ctrl("cbPage"), "setValStr", Q_ARG(QVariant, page));
    QVERIFY(apply());
    auto *tv = qobject_cast<QQuickItem *>(win->findCtrl(table));
    auto *header = qobject_cast<QQuickItem *>(win->findCtrl(table + QStringLiteral("Header")));
    auto *pages = qobject_cast<QQuickItem *>(ctrl("rectPages"));
    QVERIFY(tv && header && pages);
    const int rows = tv->property("rows").toInt();
    // At least five rows are needed, so that the shrunken window still has room for three and a
    // half of them and the table can be both filled and scrolled.
    QVERIFY2(rows >= 5, qPrintable(QString::number(rows)));
    const qreal h = header->height();
    QVERIFY(h > 0);
    // Room for a row and a half fewer than the table has.
    const qreal room = (rows - 1.5) * h;
    const qreal before = pages->height();
    // Makes sure that the window is tall enough to lose more than one row's height; otherwise the
    // wait for a lower page area below could not succeed.
    QVERIFY(before - h - 1 > room + h);
    win->qmlWin->setHeight(win->qmlWin->height() - qRound(before - h - 1 - room));
    // The layouts settle at the next frame.
    QTRY_VERIFY(pages->height() < before - h);
    // Uses the height that the page area really got, less the header and one pixel, because the
    // layout may not follow the requested window height to the pixel.
    const qreal whole = std::floor((pages->height() - h - 1) / h) * h;
    QTRY_VERIFY2(qAbs(tv->height() - whole) < 0.5,
                 qPrintable(QStringLiteral("table %1 for rows of %2 in %3")
                                    .arg(tv->height()).arg(h).arg(pages->height())));
    QVERIFY(tv->height() >= 2 * h);
    const qreal end = tv->property("contentHeight").toReal() - tv->height();
    QVERIFY(end > 0);
    tv->setProperty("contentY", end);
    QQuickItem *last = nullptr;
    // The cell of the last row comes into being only after the table has been scrolled and laid
    // out, so the call is repeated until it returns an item.
    QTRY_VERIFY(QMetaObject::invokeMethod(tv, "itemAtCell", Q_RETURN_ARG(QQuickItem *, last),
                                          Q_ARG(QPoint, QPoint(0, rows - 1)))
                && last);
    // The item's position is relative to the whole content; taking off contentY gives the place
    // inside the visible part. Half a pixel either way is allowed for rounding.
    const qreal bottom = last->y() + last->height() - tv->property("contentY").toReal();
    QVERIFY2(bottom <= tv->height() + 0.5 && bottom >= tv->height() - 0.5,
             qPrintable(QStringLiteral("last row ends at %1 in %2").arg(bottom).arg(tv->height())));
}

// The colour follows the number inside the text, whatever currency stands before it. Zero has no
// colour in any of its spellings, while "USD0.50" is a gain although its first digit is 0.
void tst_Statement::positionPLColours_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("colour");   // "": the text colour
    const int pl = StatementModelTypes::PosPLRole;
    const int pips = StatementModelTypes::PosPipsPLRole;
    QTest::newRow("flat P&L in money") << pl << "USD0" << "";
    QTest::newRow("flat P&L with cents") << pl << "USD0.00" << "";
    QTest::newRow("plain zero") << pl << "0" << "";
    QTest::newRow("gain") << pl << "USD25" << "lime";
    QTest::newRow("gain under a unit") << pl << "USD0.50" << "lime";
    QTest::newRow("loss") << pl << "-USD120" << "red";
    QTest::newRow("flat pips") << pips << "0.0" << "";
    QTest::newRow("lost pips") << pips << "-1" << "red";
}

void tst_Statement::positionPLColours()
{
    QFETCH(int, column);
    QFETCH(QString, text);
    QFETCH(QString, colour);
    QVariant c;
    QVERIFY(QMetaObject::invokeMethod(win->qmlWin, "cellColor", Q_RETURN_ARG(QVariant, c),
                                      Q_ARG(QVariant, QStringLiteral("tvPos")),
                                      Q_ARG(QVariant, column), Q_ARG(QVariant, text)));
    // An empty result is compared as text, since the normal text colour is expressed by returning
    // no colour name.
    if (colour.isEmpty())
        QCOMPARE(c.toString(), QString());
    else
        QCOMPARE(QColor(c.toString()), colour == QLatin1String("lime") ? QColor(0, 255, 0)
                                                                       : QColor(Qt::red));
}

void tst_Statement::layoutRecord()
{
    chooseAccount(kDemo);
    QMetaObject::invokeMethod(ctrl("cbPage"), "setValStr", Q_ARG(QVariant, QStringLiteral("pos")));
    // Widths are changed in two tables while the positions page is on show, to find out which of
    // them goes into the record.
    win->setColSize(0, 150, QStringLiteral("tvPos"));
    win->setColSize(0, 170, QStringLiteral("tvEquity"));
    TnLayoutData rec;
    win->saveLayout(&rec);
    const QJsonObject prop = QJsonDocument::fromJson(rec.prop.toUtf8()).object();
    QCOMPARE(prop.value(QLatin1String("idAcc")).toInt(), kDemo);
    QCOMPARE(prop.value(QLatin1String("page")).toString(), QStringLiteral("pos"));
    QVERIFY(rec.obj1.isEmpty());
    QVERIFY(rec.obj2.isEmpty());
    // The record takes the column widths of the page on show, the positions, in obj4. The other
    // parts checked here stay empty, so the equity width of 170 is lost on purpose.
    QVERIFY(!rec.obj4.isEmpty());
    QVERIFY(rec.obj5.isEmpty());

    // Restored into a new window.
    Statement *first = win;
    testers.clear();
    TnBaseWin *page = nullptr;
    hub->runComponent(QStringLiteral("Statement"), &page, false);
    auto *second = qobject_cast<Statement *>(page);
    QVERIFY(second && second != first);
    QTRY_VERIFY(second->qmlWin);
    // The record must be in place before applyProperties(), which reads the account, page and
    // widths from it.
    second->layoutData = rec;
    second->applyProperties();
    QCOMPARE(second->state.idAcc, kDemo);
    QCOMPARE(second->state.page, QStringLiteral("pos"));
    QCOMPARE(second->getColSize(0, QStringLiteral("tvPos")), 150);
    QVERIFY(second->getColSize(0, QStringLiteral("tvEquity")) != 170);
    QCOMPARE(second->findCtrl(QStringLiteral("cbAccount"))->property("currentId").toInt(), kDemo);
    QTRY_COMPARE(second->qmlWin->property("title").toString(), QStringLiteral("Statement - Positions"));

    // An account the hub does not know is dropped.
    TnLayoutData alien = rec;
    // The window still has the demo account from the step before, so a result of 0 shows that the
    // unknown id cleared the choice and did not just leave it as it was.
    alien.prop = QStringLiteral("{\"idAcc\":4242,\"page\":\"order\"}");
    second->layoutData = alien;
    second->applyProperties();
    QCOMPARE(second->state.idAcc, 0);
}

// ---- Statistics and curve ----

namespace {

// Builds a position with just the fields that the statistics use. One id serves as instrument and
// contract, and the profit is given directly, so it need not fit the price of 100. Without a time
// the open time is invalid.
StatementPosItem pos(int instr, double pl, double fee = 0, double drawdown = 0, int lots = 1,
                     const QDateTime &open = QDateTime())
{
    StatementPosItem p;
    p.instrId = instr;
    p.contractId = instr;
    p.lots = lots;
    p.side = 1;
    p.openPrice = 100;
    p.pl = pl;
    p.fee = fee;
    p.drawdown = drawdown;
    p.openTime = open;
    return p;
}

// Builds one equity row; a NaN drawdown means that the row has none.
StatementEquityItem day(const QDate &d, double amount, double drawdown = qQNaN())
{
    StatementEquityItem e;
    e.date = d;
    e.amount = amount;
    e.drawdown = drawdown;
    return e;
}

} // namespace

void tst_Statement::statistics_data()
{
    // Two times a day apart, for positions with equal drawdowns, so that the date row shows which
    // of the two was kept.
    const QDateTime t1(QDate(2026, 3, 3), QTime(15, 1), QTimeZone::utc());
    const QDateTime t2(QDate(2026, 3, 4), QTime(15, 1), QTimeZone::utc());
    const int aapl = peerstatement::kAaplStock;
    const int es = peerstatement::kEsFuture;
    // This future is in the second currency. Its profit of 100 is expected as 108, so the factor
    // is 1.08; against the loss of 54 that leaves a net of 54 and a profit factor of 108 / 54 = 2.
    const int fdax = peerstatement::kFdaxFuture;
    QTest::addColumn<QList<StatementPosItem>>("positions");
    // Percentages refer to a base of 100,000 set in statistics(). A net of 60 gives 0.06 %. With a
    // net of 15 and fees of 10 the return is (15 - 10) / 100,000 = 0.005 %, and a drawdown of 150
    // gives 0.15 %. The position of an unknown instrument, with its 1000, counts nowhere.
    QTest::addColumn<QStringList>("rows");
    QTest::newRow("profit, loss, zero")
            << QList<StatementPosItem>{pos(aapl, 100), pos(aapl, -40), pos(aapl, 0)}
            << QStringList{"Net Profit=$60", "Gross Profit=$100", "Gross Loss=$40",
                           "Return on Account,%=0.06", "Max Drawdown=$0", "Max Drawdown,%=0",
                           "Profit Factor=2.5", "Fees=$0", "Profit Trades=1", "Loss Trades=1",
                           "Zero Trades=1"};
    QTest::newRow("only winners")
            << QList<StatementPosItem>{pos(aapl, 100), pos(aapl, 50)}
            << QStringList{"Net Profit=$150", "Gross Profit=$150", "Gross Loss=$0",
                           "Return on Account,%=0.15", "Max Drawdown=$0", "Max Drawdown,%=0",
                           "Profit Factor=n/a", "Fees=$0", "Profit Trades=2", "Loss Trades=0",
                           "Zero Trades=0"};
    // Without a loss the profit factor has nothing to divide by and reads "n/a". The row with the
    // drawdown's date appears only when there is a drawdown, so the lists without one are a row
    // shorter.
    QTest::newRow("no positions")
            << QList<StatementPosItem>{}
            << QStringList{"Net Profit=$0", "Gross Profit=$0", "Gross Loss=$0",
                           "Return on Account,%=0", "Max Drawdown=$0", "Max Drawdown,%=0",
                           "Profit Factor=n/a", "Fees=$0", "Profit Trades=0", "Loss Trades=0",
                           "Zero Trades=0"};
    // 2 lots x 1.5 x 50; the first of two equal drawdowns keeps the date. Fees count in
    // the return only.
    QTest::newRow("drawdown and fees")
            << QList<StatementPosItem>{pos(es, 25, 9, 1.5, 2, t1), pos(es, -10, 1, 1.5, 2, t2),
                                       pos(99999999, 1000)}
            << QStringList{"Net Profit=$15", "Gross Profit=$25", "Gross Loss=$10",
                           "Return on Account,%=0.005", "Max Drawdown=$150",
                           "Max Drawdown,%=0.15",
                           "Max Drawdown Date=" + QLocale::system().toString(t1.date(), QLocale::ShortFormat) + " 15:01:00",
                           "Profit Factor=2.5", "Fees=$10", "Profit Trades=1", "Loss Trades=1",
                           "Zero Trades=0"};
    // The second currency counts with its factor everywhere, the gross values too.
    QTest::newRow("second currency")
            << QList<StatementPosItem>{pos(fdax, 100), pos(aapl, -54)}
            << QStringList{"Net Profit=$54", "Gross Profit=$108", "Gross Loss=$54",
                           "Return on Account,%=0.054", "Max Drawdown=$0", "Max Drawdown,%=0",
                           "Profit Factor=2", "Fees=$0", "Profit Trades=1", "Loss Trades=1",
                           "Zero Trades=0"};
}

static QStringList statRows(const StatementStat &m)
{
    QStringList out;
    for (const StatementStatItem &r : m.items)
        out << r.name + QLatin1Char('=') + r.value;
    return out;
}

// Fills the two models by hand and builds the statistics straight away, so the arithmetic is
// checked apart from requests and replies. The whole list is compared, which fixes the order of
// the rows as well.
void tst_Statement::statistics()
{
    QFETCH(QList<StatementPosItem>, positions);
    QFETCH(QStringList, rows);
    chooseAccount(kDemo);
    win->state.dateFrom = QDate(2026, 3, 2);
    win->dataPos.reset(positions);
    // The base balance: the first amount dated before the period.
    win->dataEquity.reset({day(QDate(2026, 3, 3), 100500), day(QDate(2026, 2, 27), 100000)});
    // Both flags are raised as though both replies had arrived, since the statistics draw on
    // positions and equity together.
    win->loadedPos = win->loadedEquity = true;
    win->buildStatistics();
    QCOMPARE(statRows(win->dataStat), rows);
}

// The base for the percentages is looked for in steps: a prop account's start balance, the first
// equity row dated before the period, the last equity row, the account's cash. For the prop row,
// 100 / 150,000 is 0.067 % and 150 / 150,000 is 0.1 %, so the equity rows are passed over.
void tst_Statement::baseBalance_data()
{
    QTest::addColumn<int>("account");
    QTest::addColumn<QList<StatementEquityItem>>("equity");
    QTest::addColumn<double>("cash");
    QTest::addColumn<QString>("returnRow");
    QTest::addColumn<QString>("drawdownPers");
    const QDate before(2026, 2, 27);
    const QDate in(2026, 3, 5);
    // Net 100 - fees 0, drawdown 1.5 x 2 x 50 = 150.
    QTest::newRow("prop: start balance over equity")
            << 1006 << QList<StatementEquityItem>{day(in, 50000), day(before, 40000)} << 0.0
            << "Return on Account,%=0.067" << "Max Drawdown,%=0.1";
    // Rows run from newest to oldest, so the first one before the start is the latest earlier
    // balance: 40,000 and not the 1 of the day before. 100 / 40,000 = 0.25 % and 150 / 40,000 =
    // 0.375 %.
    QTest::newRow("first row before the start")
            << kDemo << QList<StatementEquityItem>{day(in, 50000), day(before, 40000), day(before.addDays(-1), 1)}
            << 0.0 << "Return on Account,%=0.25" << "Max Drawdown,%=0.375";
    QTest::newRow("else the last row")
            << kDemo << QList<StatementEquityItem>{day(in, 50000), day(in.addDays(1), 20000)} << 0.0
            << "Return on Account,%=0.5" << "Max Drawdown,%=0.75";
    QTest::newRow("else the cash")
            << kDemo << QList<StatementEquityItem>{} << 30000.0
            << "Return on Account,%=0.333" << "Max Drawdown,%=0.5";
    // With a base of 0 the return is left out altogether, while the drawdown in percent stays in
    // the list as 0.
    QTest::newRow("base 0: no return")
            << kDemo << QList<StatementEquityItem>{day(in, 0)} << 0.0 << "" << "Max Drawdown,%=0";
}

void tst_Statement::baseBalance()
{
    QFETCH(int, account);
    QFETCH(QList<StatementEquityItem>, equity);
    QFETCH(double, cash);
    QFETCH(QString, returnRow);
    QFETCH(QString, drawdownPers);
    chooseAccount(account);
    QCOMPARE(win->state.account.isProp, account == 1006 ? 1 : 0);
    // Written after chooseAccount(), which fills state.account and would overwrite an amount set
    // earlier.
    win->state.account.cash = cash;
    win->state.dateFrom = QDate(2026, 3, 2);
    win->dataPos.reset({pos(peerstatement::kEsFuture, 100, 0, 1.5, 2,
                            QDateTime(QDate(2026, 3, 3), QTime(15, 0), QTimeZone::utc()))});
    win->dataEquity.reset(equity);
    win->loadedPos = win->loadedEquity = true;
    win->buildStatistics();
    const QStringList rows = statRows(win->dataStat);
    const QStringList returns = rows.filter(QStringLiteral("Return on Account"));
    // value(0) gives an empty text when the filter found no row, which is what the case with a
    // base of 0 expects.
    QCOMPARE(returns.value(0), returnRow);
    QVERIFY(rows.contains(drawdownPers));
}

void tst_Statement::rounding_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("step");
    QTest::addColumn<double>("rounded");
    QTest::newRow("half up") << 0.0665 << 0.001 << 0.067;
    QTest::newRow("half away from zero") << -2.5 << 1.0 << -3.0;
    QTest::newRow("below half") << 2.4 << 1.0 << 2.0;
    QTest::newRow("positive near half") << 2.4999999999999996 << 1.0 << 3.0;
    QTest::newRow("negative near half") << -2.4999999999999996 << 1.0 << -2.0;
    QTest::newRow("profit factor") << 1.23456 << 0.0001 << 1.2346;
    QTest::newRow("percent") << 16.666666 << 0.01 << 16.67;
}

void tst_Statement::rounding()
{
    QFETCH(double, value);
    QFETCH(double, step);
    QFETCH(double, rounded);
    QCOMPARE(Statement::roundToStep(value, step), rounded);
    // NaN stays NaN, so an absent value cannot turn into a rounded number.
    QVERIFY(std::isnan(Statement::roundToStep(qQNaN(), step)));
}

void tst_Statement::statisticsOncePerApply()
{
    chooseAccount(kDemo);
    setPeriod(from, to);
    QMetaObject::invokeMethod(ctrl("cbPage"), "setValStr", Q_ARG(QVariant, QStringLiteral("pos")));
    QVERIFY(apply());
    // Positions alone are not enough for statistics. They are built after the equity reply, and
    // since the positions are already loaded, that page sends a single request.
    QVERIFY(win->dataStat.items.isEmpty());
    QMetaObject::invokeMethod(ctrl("cbPage"), "setValStr", Q_ARG(QVariant, QStringLiteral("equity")));
    QVERIFY(waitIdle());
    QCOMPARE(requestTypes(), (QStringList{"pos", "equity"}));
    // ES 2 lots +25, AAPL -120.6; the unknown instrument counts nowhere.
    const QStringList rows = statRows(win->dataStat);
    // 25 - 120.6 = -95.6, and the profit factor below is 25 / 120.6 = 0.2073 in four decimals.
    QVERIFY2(rows.contains(QStringLiteral("Net Profit=-$95.6")), qPrintable(rows.join(';')));
    QVERIFY(rows.contains(QStringLiteral("Profit Trades=1")));
    QVERIFY(rows.contains(QStringLiteral("Loss Trades=1")));
    QVERIFY(rows.contains(QStringLiteral("Profit Factor=0.2073")));
    QVERIFY(!rows.filter(QStringLiteral("Max Drawdown Date")).isEmpty());
    // The statistics table is never written to a file.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("equity.csv"));
    win->exportCSV(win->qmlWin, QUrl::fromLocalFile(path));
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // Compares the raw bytes, so the quotes, the comma and the line end of carriage return and
    // line feed are fixed here; exportEveryPage() strips them before it compares.
    QVERIFY(f.readAll().startsWith("\"Date\",\"Amount\"\r\n"));
}

// The value axis spans the smallest to the largest value plus 5 % of that span at each end. For
// 900 to 1100 the span is 200 and the margin 10, giving 890 to 1110. The drawdown of 900 in the
// demo row is ignored, because that account is not a prop one.
void tst_Statement::curve_data()
{
    QTest::addColumn<int>("account");
    QTest::addColumn<QList<StatementEquityItem>>("rows");
    QTest::addColumn<QList<double>>("values");
    QTest::addColumn<QList<double>>("drawdowns");
    QTest::addColumn<double>("lower");
    QTest::addColumn<double>("upper");
    const QDate d(2026, 3, 2);
    const double nan = qQNaN();
    // Newest first in the table, oldest first on the curve.
    QTest::newRow("demo") << kDemo
                          << QList<StatementEquityItem>{day(d.addDays(2), 1100, 900), day(d.addDays(1), 900), day(d, 1000)}
                          << QList<double>{1000, 900, 1100} << QList<double>{nan, nan, nan}
                          << 890.0 << 1110.0;
    QTest::newRow("one row: no point, axes kept") << kDemo << QList<StatementEquityItem>{day(d, 1000)}
                                                  << QList<double>{} << QList<double>{} << 0.0 << 1.0;
    // The span is 0, so there is nothing to scale by and the axis keeps 0 to 1, although the two
    // points are on the curve.
    QTest::newRow("equal amounts keep the range") << kDemo
                                                  << QList<StatementEquityItem>{day(d.addDays(1), 1000), day(d, 1000)}
                                                  << QList<double>{1000, 1000} << QList<double>{nan, nan}
                                                  << 0.0 << 1.0;
    // A day without a drawdown takes over the last one known: the 800 of the third day also holds
    // for the fourth, while the days before it have none. Drawdowns count for the axis, so the
    // span is 1100 - 800 = 300 and the margin 15.
    QTest::newRow("prop: drawdown carried") << 1006
                                            << QList<StatementEquityItem>{day(d.addDays(3), 1100), day(d.addDays(2), 1050, 800),
                                                                          day(d.addDays(1), 1000), day(d, 950)}
                                            << QList<double>{950, 1000, 1050, 1100}
                                            << QList<double>{nan, nan, 800, 800} << 785.0 << 1115.0;
}

void tst_Statement::curve()
{
    QFETCH(int, account);
    QFETCH(QList<StatementEquityItem>, rows);
    QFETCH(QList<double>, values);
    QFETCH(QList<double>, drawdowns);
    QFETCH(double, lower);
    QFETCH(double, upper);
    chooseAccount(account);
    QVERIFY(win->valueAxis && win->timeAxis);
    // The starting range matters, because two of the data rows expect exactly this range to be
    // left alone.
    QCOMPARE(win->valueAxis->range().lower, 0.0);
    QCOMPARE(win->valueAxis->range().upper, 1.0);
    QJsonArray arr;
    for (const StatementEquityItem &r : rows) {
        // The rows are written as the peer sends them, with dates and amounts as text, and a
        // drawdown that is NaN is left out of the object.
        QJsonObject o{{QStringLiteral("rdate"), secs(r.date, 0)},
                      {QStringLiteral("amount"), QString::number(r.amount)}};
        if (!std::isnan(r.drawdown))
            o.insert(QStringLiteral("drawdown"), QString::number(r.drawdown));
        arr << o;
    }
    win->requestedType = QStringLiteral("equity");
    // The positions are loaded, so no request follows.
    win->loadedPos = true;
    // The id has to equal the one handed to the reply handler in the next line, otherwise the
    // reply would be dropped as out of date.
    win->pendingReq = 77;
    win->slot_UserDataRep(77, QString::fromUtf8(QJsonDocument(arr).toJson()), 0, 1);
    QCOMPARE(win->dataEquity.rowCount(), rows.size());
    QCOMPARE(win->equityData.count(), qint64(values.size()));
    for (int i = 0; i < values.size(); ++i) {
        QCOMPARE(win->equityData.points.at(i).value, values.at(i));
        QCOMPARE(std::isnan(win->equityData.points.at(i).drawdown), std::isnan(drawdowns.at(i)));
        if (!std::isnan(drawdowns.at(i)))
            QCOMPARE(win->equityData.points.at(i).drawdown, drawdowns.at(i));
    }
    QCOMPARE(win->valueAxis->range().lower, lower);
    QCOMPARE(win->valueAxis->range().upper, upper);
    // The time axis counts points, not time: its upper end is the number of points, and it stays
    // at 1 when there are fewer than two rows.
    QCOMPARE(win->timeAxis->range().upper, values.size() >= 2 ? double(values.size()) : 1.0);
    // Clearing resets both axes.
    win->clearData();
    QCOMPARE(win->valueAxis->range().lower, 0.0);
    QCOMPARE(win->valueAxis->range().upper, 1.0);
    QCOMPARE(win->timeAxis->range().upper, 1.0);
}

void tst_Statement::drawdownLineForThePropAccountOnly()
{
    // A drawdown colour that nothing else on the plot has.
    win->prop.colors.insert(QStringLiteral("ChartDrawdownColor"), QStringLiteral("#ff00ff"));
    win->prop.isDefault = false;
    // As the settings dialog's Apply does.
    win->propDialogRes(QStringLiteral("module_settings"), TnBaseProp::ApplyRes);
    QCOMPARE(win->plot->drawdownColor, QColor(255, 0, 255));
    QMetaObject::invokeMethod(ctrl("cbPage"), "setValStr", Q_ARG(QVariant, QStringLiteral("equity")));
    setPeriod(from, to);
    // Counts the pixels close to magenta inside the plot. The loose limits let the softened edges
    // of a line count too. The item's scene coordinates are used as pixel positions in the grabbed
    // picture, which holds for a device pixel ratio of 1.
    const auto magentaPixels = [this] {
        auto *item = qobject_cast<QQuickItem *>(ctrl("plotEquity"));
        const QImage shot = win->qmlWin->grabWindow();
        const QRectF r = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
        int n = 0;
        for (int y = int(r.top()); y < int(r.bottom()) && y < shot.height(); ++y)
            for (int x = int(r.left()); x < int(r.right()) && x < shot.width(); ++x)
                if (const QColor c = shot.pixelColor(x, y);
                    c.red() > 180 && c.blue() > 180 && c.green() < 80)
                    ++n;
        return n;
    };
    // Both accounts get the same ten-point curve, so the line is the difference looked for: no
    // magenta pixel for the demo account, and more than 20 for the prop account, a low bound that
    // does not depend on the exact drawing.
    for (int account : {kDemo, 1006}) {
        chooseAccount(account);
        QVERIFY(apply());
        QTRY_VERIFY(win->loadedPos);
        QVERIFY(waitIdle());
        QCOMPARE(win->equityData.count(), qint64(10));
        // Gives the plot time to be redrawn with the new data before the window is grabbed.
        QTest::qWait(100);
        const int n = magentaPixels();
        if (account == kDemo)
            QCOMPARE(n, 0);
        else
            QVERIFY2(n > 20, qPrintable(QString::number(n)));
    }
    // The prop account's statistics go by its start balance.
    QVERIFY(!statRows(win->dataStat).filter(QStringLiteral("Return on Account")).isEmpty());
}

// Supplies main() with an application object and runs the private slots in the order of their
// declaration. The moc output is included below it because the class with Q_OBJECT is defined in
// this source file and not in a header.
QTEST_MAIN(tst_Statement)
#include "tst_statement.moc"
