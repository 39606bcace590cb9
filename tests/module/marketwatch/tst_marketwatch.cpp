// The Market Watch window as the program opens it: the real hub logs on to the loopback
// peer, the main window opens with its document, and the list is resolved against the
// peer's catalogue. Rows are added, moved, deleted and separated as a user does.
#include "backendchart.h"
#include "backendgates.h"
#include "tradingmodels/exchconnmodel.h"
#include "module/alertlog/alertlog.h"
#include "module/alertlog/alertlogmodel.h"
#include "module/alertlog/alertlogmodeltypes.h"
#include "module/marketwatch/marketwatch.h"
#include "peerlink.h"
#include "market/symbolinfoitem.h"
#include "chart/overlays/linelist.h"
#include "chart/overlays/tnlines.h"
#include "streampeer.h"
#include "stream/symbolstream.h"
#include "testtrading.h"
#include "hub/tndata.h"
#include "tnmessage.h"
#include "app/tnqmltype.h"
#include "settings/tnsettings.h"
#include "market/tnsymbolitem.h"
#include "stream/tradestream.h"
#include "windows/tnwinmodel.h"
#include "testwinbase.h"
#include "records/tnbasejson.h"
#include "cache/tncache.h"
#include "layout/tnlayout.h"
#include "app/tnutils.h"
#include "app/tnkeys.h"
#include "qmlerrorguard.h"

#include <QJsonArray>

#include <QAbstractItemModelTester>
#include <QPointer>
#include <ctime>
#include <QScopeGuard>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQuickItem>
#include <QtQuickTest/quicktest.h>
#include <QQuickWindow>
#include <QSettings>
#include <QStandardPaths>
#include <QTimeZone>
#include <QSignalSpy>
#include <QTest>
#include <QJsonObject>

#include <functional>
#include <memory>

namespace {

// Reads one text field. The result of getString is not looked at and the value starts out as a
// null string, so callers get plain text to compare and no separate sign that a field was missing.
QString field(const TnMessage &m, int id)
{
    QString value;
    m.getString(id, value);
    return value;
}

// Goes through rowCount, index and data with DisplayRole, the way a view does, so a comparison
// covers what the model hands out and not just its stored rows. Caption rows show up here with
// their caption text.
QStringList symbolColumn(const MWSymbolList &list)
{
    QStringList out;
    for (int r = 0; r < list.rowCount(); ++r)
        out << list.data(list.index(r, 0), MWSymbolList::DisplayRole).toString();
    return out;
}

// The 26 rows the main window starts with: 22 instruments and the four captions GLOBEX, EUREX,
// Crypto and US Stocks. Several tests use fixed positions in it, counted from 0: 1 is MES, 5 is
// CL, 16 is BTC-USD and 25 is the last row. Changing the order breaks those as well as the
// comparisons of the whole column.
const QStringList kDefaultRows = {
    "GLOBEX", "MES",  "MNQ",  "YM",    "RTY",     "CL",      "GC",        "6E",
    "ZB",     "6J",   "NG",   "EUREX", "FDAX",    "FESX",    "FGBL",      "Crypto",
    "BTC-USD", "ETH-USD", "US Stocks", "MSFT", "AMZN", "GOOGL", "META", "NVDA", "TSLA", "AMD"};

// The item of that object name in the visual tree under root, or null.
QQuickItem *itemNamed(QQuickItem *root, const QString &name)
{
    if (!root)
        return nullptr;
    if (root->objectName() == name)
        return root;
    // Depth first in childItems order, so the first match wins if a name occurs twice. It walks
    // the visual tree because list delegates need not be QObject children of the window, where
    // findChild would look. Invisible items are returned as well; callers that care test isVisible
    // themselves.
    for (QQuickItem *child : root->childItems()) {
        if (QQuickItem *found = itemNamed(child, name))
            return found;
    }
    return nullptr;
}

} // namespace

// Qt Test runs the private slots in the order of declaration. A slot whose name ends in _data
// fills the table for the test of the same name, and that test then runs once for each table row.
// The methods in the plain private section are helpers and are not run by themselves. The hub, the
// peers and the instrument lookup details() come from the TestTrading base.
class tst_MarketWatch : public QObject, public TestTrading
{
    Q_OBJECT

private slots:
    // initTestCase runs once for the program, while init and cleanup run around each table row. A
    // test with five rows therefore logs on five times and starts each row with newly opened
    // windows.
    void initTestCase();
    void init();
    void cleanup();

    void mainWindowShowsTheDefaultGroups();
    void resolve();
    void removedInstrumentReleasesItsStream();
    void failedDetailsKeepTheRow();
    void limitOf300Rows();
    void futureAddsFollowRowThenContract();
    void rowCommands();
    void separatorPlaces_data();
    void separatorPlaces();
    void sharedSidKeepsTheStream();
    void contextMenu();
    void secondWindowIsPlain();
    void layoutRecordRoundTrip();
    void unreadableLayoutListKeepsRows();
    void chartButtonGoesBackOff();
    void quoteReply();
    void quoteTimeReadAsUtc_data();
    void quoteTimeReadAsUtc();
    void liveTrades();
    void sessionChange_data();
    void sessionChange();
    void percentRounding_data();
    void percentRounding();
    void reRequests();
    void setupMenuOrder();
    void layoutMenu();
    void layoutLoad();
    void layoutLoadFailureKeepsWindows();
    void defaultLayoutAtStart_data();
    void defaultLayoutAtStart();
    void namedLists();
    void secondLoadWins();
    void linkedWindows();
    void settingsDialogs_data();
    void settingsDialogs();
    void changePasswordFromTheMenu();
    void disableAllAlerts_data();
    void disableAllAlerts();
    void sameSidRowsAllTakeQuotes();
    void connectionFlagsDecideTheStream_data();
    void connectionFlagsDecideTheStream();
    void priceAlerts_data();
    void priceAlerts();
    void alertLogTimeOfTheWindow_data();
    void alertLogTimeOfTheWindow();
    void repeatedPriceRunsNoAlertTest();
    void disabledAlertsAreConsumedSilently();
    void peerDemoAlertLineFiresOnce();
    void connectionsListTheDemoConnection();
    void connectionButtons_data();
    void connectionButtons();
    void connectionWaits_data();
    void connectionWaits();
    void connectionForm_data();
    void connectionForm();
    void connectionEditKeepsTheSecrets();
    void connectionTestSystems_data();
    void connectionTestSystems();
    void connectionMenuRights_data();
    void connectionMenuRights();
    void connectionRowActions();

private:
    // The Connections dialog opened from the menu over the peer's connection list.
    QQuickWindow *openConnections(const std::function<void()> &beforeOpen = {});
    void fillConnections(const QList<QPair<QString, int>> &rows);
    void clickItem(QQuickWindow *win, const char *name);
    // A reply at 99 for one row of that instrument (the list holds only it).
    int quotedRow(SymbolInfoItem *s, int contrId = 0);
    void trade(int sid, double price, int secs = 0, qint64 size = 10);
    // A Market Watch alert line of the instrument in the hub's line store.
    QUuid addAlertLine(int symbolId, double price, int side, qint64 idAlert = 0, int sid = 0,
                       bool message = false, bool send = false);
    // The pointer leads into the line list itself, so it is good until a line is added or removed.
    // The tests fetch it anew by uuid for each check.
    const LineItem *lineOf(int symbolId, const QUuid &uuid) const;
    bool windowMarked(MarketWatch *mw) const;

    QList<const TnMessage *> receivedOfType(int type) const;
    // The hub keeps its main window as a plain QObject pointer. The cast gives null before the
    // window exists, which is what the wait in init relies on.
    MarketWatch *mainWatch() const { return qobject_cast<MarketWatch *>(hub->mainMarketWatch); }
    MarketWatch *openSecond();
    QQuickWindow *lastDialog(MarketWatch *mw, const char *name) const;

    // Watches the main window's list through each test and reports inconsistent row signals as
    // test failures. It is set at the end of init and dropped at the start of cleanup.
    std::unique_ptr<QAbstractItemModelTester> tester;
};

void tst_MarketWatch::initTestCase()
{
    QmlErrorGuard::install();
    QVERIFY(initApp("tst_marketwatch"));
}

void tst_MarketWatch::init()
{
    resetStore();

    // The two peers come up before the hub, and the logon comes last, since the hub connects to
    // them. QVERIFY returns from init at the first step that fails, and Qt Test then does not run
    // the test function.
    QVERIFY(startBackend());
    QVERIFY(startStream());
    QVERIFY(startHub(true));
    QVERIFY(logOn());
    // The main window and its Market Watch open with the logon.
    QTRY_VERIFY_WITH_TIMEOUT(mainWatch() && mainWatch()->qmlWin, 10000);
    // Attached once the window exists, because the model is a member of that window. From here on,
    // inserts, moves, removals and resets made by the test are checked as they happen.
    tester = std::make_unique<QAbstractItemModelTester>(
            &mainWatch()->list, QAbstractItemModelTester::FailureReportingMode::QtTest);
    // The list is ready when no details request is pending and row 1 has a name. Row 0 is a
    // caption and has its text from the start, so it would say nothing about the answer. The count
    // is tested first so that at(1) is not reached on an empty list.
    QTRY_VERIFY_WITH_TIMEOUT(mainWatch()->detailsReqId == 0 && mainWatch()->list.count() > 0
                                     && !mainWatch()->list.rows.at(1).name.isEmpty(),
                             10000);
}

void tst_MarketWatch::cleanup()
{
    // The tester refers to a list inside the window, so it has to go before stopAll takes the hub
    // and its windows down.
    tester.reset();
    stopAll();
}

// Looks at the most recent link of the peer, in the order the link stored its messages, and
// returns an empty list if there is no link. The pointers refer to the link's own messages;
// nothing is copied. Callers that take first() or last() check for an empty result beforehand or
// know that a message has arrived.
QList<const TnMessage *> tst_MarketWatch::receivedOfType(int type) const
{
    QList<const TnMessage *> out;
    if (PeerLink *link = peer->lastLink()) {
        for (int i = 0; i < link->messageCount(); ++i)
            if (link->message(i).type() == type)
                out.append(&link->message(i));
    }
    return out;
}

// Opens a further Market Watch by its component name and waits up to five seconds for its QML
// window. The result is null if the component did not give a MarketWatch or if its window did not
// come up, so callers verify the pointer.
MarketWatch *tst_MarketWatch::openSecond()
{
    TnBaseWin *page = nullptr;
    hub->runComponent(QStringLiteral("MarketWatch"), &page, false);
    auto *mw = qobject_cast<MarketWatch *>(page);
    if (mw && !QTest::qWaitFor([mw] { return mw->qmlWin != nullptr; }, 5000))
        return nullptr;
    return mw;
}

QQuickWindow *tst_MarketWatch::lastDialog(MarketWatch *mw, const char *name) const
{
    // findChildren descends through the whole object tree, so a dialog opened from another dialog
    // is found too. With several of one name the last in that order is returned. A destroyed
    // dialog drops out of the result, which is how tests wait for a question to go away.
    const auto dialogs = mw->qmlWin->findChildren<QQuickWindow *>(QLatin1String(name));
    return dialogs.isEmpty() ? nullptr : dialogs.last();
}

void tst_MarketWatch::mainWindowShowsTheDefaultGroups()
{
    MarketWatch *mw = mainWatch();
    QVERIFY(mw->isMain);
    QCOMPARE(hub->winModel->rows.first().objectName, QStringLiteral("MarketWatch_1"));
    QCOMPARE(symbolColumn(mw->list), kDefaultRows);
    // One details request for every instrument of the groups, in list order.
    const auto asked = receivedOfType(TnMessage::ocaTickerInfoReq);
    // Guards the last() call below, which must not be made on an empty list.
    QVERIFY(!asked.isEmpty());
    // These are 22 ids for 26 rows: the four captions have no instrument and are left out. The ids
    // stand in row order, ten under GLOBEX, three under EUREX, two under Crypto and seven under US
    // Stocks.
    QCOMPARE(field(*asked.last(), TnMessage::ocfText),
             QStringLiteral("[4,1169,1,5,90,45,88,1050,1052,1168,2624,2623,2551,18301802,"
                            "18634802,41,1008,346,2657,354,2518,2698]"));
    // One quote request for all rows, futures by their current contract.
    QTRY_VERIFY(!receivedOfType(TnMessage::ocaMarketWatchReq).isEmpty());
    const QString quotes = field(*receivedOfType(TnMessage::ocaMarketWatchReq).constFirst(),
                                 TnMessage::ocfText);
    // Row 1 was asked for by id 4 in the details request but appears here with sid 900041. The
    // quote request thus names the contract a future currently trades, not the instrument.
    QVERIFY2(quotes.startsWith(QStringLiteral("[{\"eid\":3,\"sid\":900041}")), qPrintable(quotes));
    // Counts the keys in the JSON text, one for each instrument row: 26 rows less 4 captions gives
    // 22.
    QCOMPARE(quotes.count(QStringLiteral("\"sid\"")), 22);
    // The window gets the peer's answer: every instrument row shows its quote.
    QTRY_VERIFY(mw->quoteReqs.isEmpty());
    for (const MWSymbolRow &row : std::as_const(mw->list.rows)) {
        if (row.isSeparator())
            continue;
        QVERIFY2(!row.priceText.isEmpty() && !row.lowText.isEmpty() && !row.highText.isEmpty(),
                 qPrintable(row.name));
        QVERIFY2(!row.netChangeText.isEmpty() && !row.timeText.isEmpty(), qPrintable(row.name));
    }
    // The live trades of every row are registered for the window.
    SymbolStream *btc = hub->tradeStream->symbols.value(18301802, nullptr);
    QVERIFY(btc && btc->users.contains(mw->objName));
    QVERIFY(!mw->busy);
    // The view shows the list: the table's model is the window's.
    QObject *header = mw->findCtrl(QStringLiteral("tvHeader"));
    QVERIFY(header && header->property("width").toInt() > 0);
}

void tst_MarketWatch::resolve()
{
    MarketWatch *mw = mainWatch();
    // Asking for the details here puts them into the hub, so the row for 10010 can later be filled
    // without a request.
    QVERIFY(details(10010));  // cached
    hub->getSymbolItem(10011)->isAllow = false;
    mw->list.clearRows();
    mw->list.appendSymbolRow(0, 0, QStringLiteral("Mine"));
    mw->list.appendSymbolRow(777777, 0, QString());  // unknown
    mw->list.appendSymbolRow(10011, 0, QString());   // not allowed
    mw->list.appendSymbolRow(10010, 0, QString());   // cached
    mw->list.appendSymbolRow(10012, 0, QString());   // not cached
    // Requests were already sent while the window opened, so the count is taken as a base and
    // compared with one more afterwards.
    const int asked = receivedOfType(TnMessage::ocaTickerInfoReq).size();
    mw->resolveSymbols();
    // Five rows go in, yet just one of them needs the peer: the caption has no instrument, 777777
    // is not in the catalogue, 10011 is barred and 10010 is already loaded. The id is therefore
    // non-zero because of 10012 alone.
    QVERIFY(mw->detailsReqId != 0);
    QTRY_COMPARE(mw->detailsReqId, 0);
    const auto requests = receivedOfType(TnMessage::ocaTickerInfoReq);
    QCOMPARE(requests.size(), asked + 1);
    QCOMPARE(field(*requests.last(), TnMessage::ocfText), QStringLiteral("[10012]"));
    // The unknown and the barred row are gone and the other three keep their order, so the five
    // rows become three.
    QCOMPARE(symbolColumn(mw->list),
             (QStringList{"Mine", hub->getSymbolItem(10010)->symbol,
                          hub->getSymbolItem(10012)->symbol}));
}

void tst_MarketWatch::removedInstrumentReleasesItsStream()
{
    MarketWatch *mw = mainWatch();
    constexpr int btcId = 18301802;
    // The pointer is taken before the row is dropped and used again after it. That works because
    // the stream entry stays in the table when its last user leaves.
    SymbolStream *btc = hub->tradeStream->symbols.value(btcId, nullptr);
    QVERIFY(btc && btc->users.contains(mw->objName));
    hub->getSymbolItem(btcId)->isAllow = false;
    // Resolving again is what makes the window notice the changed permission; setting the flag
    // does not touch the list.
    mw->resolveSymbols();
    QVERIFY(!symbolColumn(mw->list).contains(QStringLiteral("BTC-USD")));
    QVERIFY(!btc->users.contains(mw->objName));
    // Giving up the last user does not end the subscription at once. A time is noted after which
    // it may end, so an instrument that comes back soon can keep its stream.
    QVERIFY(btc->unsubscribeAfter.isValid());
}

void tst_MarketWatch::failedDetailsKeepTheRow()
{
    MarketWatch *mw = mainWatch();
    // Replaces the peer's answer to details requests by a reply with result code 0 and no content.
    // The reply has to carry the id of the request, because the window matches replies to
    // detailsReqId and would otherwise go on waiting.
    peer->setResponder(TnMessage::ocaTickerInfoReq, [](PeerLink *link, const TnMessage &m) {
        int reqId = 0;
        m.getInt(TnMessage::ocfReqId, reqId);
        TnMessage failed;
        failed.setType(TnMessage::ocaTickerInfoRep);
        failed.addInt(TnMessage::ocfReqId, reqId);
        failed.addInt(TnMessage::ocfResultCode, 0);
        return link->send(failed);
    });
    mw->list.clearRows();
    mw->list.appendSymbolRow(10020, 0, QString());
    mw->resolveSymbols();
    QTRY_COMPARE(mw->detailsReqId, 0);
    // A failed answer ends the request and the busy state but says nothing about the instrument.
    // The row stays without info, unlike the unknown and barred rows in resolve(), which are
    // removed.
    QCOMPARE(mw->list.count(), 1);
    QVERIFY(!mw->list.rows.at(0).info);
    QVERIFY(!mw->busy);

    // The next resolve asks again; the answer fills the row.
    peer->setResponder(TnMessage::ocaTickerInfoReq, [](PeerLink *link, const TnMessage &m) {
        // This responder takes the ids out of the request text and answers from the catalogue, so
        // the same row can now be filled.
        int reqId = 0;
        m.getInt(TnMessage::ocfReqId, reqId);
        QJsonArray ids;
        TnUtils::JsonToArray(field(m, TnMessage::ocfText).toUtf8(), &ids);
        return link->send(*peercatalog::details(reqId, ids));
    });
    // The row still has no info, so a second call finds it again and sends a new request. No
    // special retry state is needed.
    mw->resolveSymbols();
    QTRY_COMPARE(mw->detailsReqId, 0);
    QCOMPARE(symbolColumn(mw->list), QStringList{hub->getSymbolItem(10020)->symbol});
}

void tst_MarketWatch::limitOf300Rows()
{
    MarketWatch *mw = mainWatch();
    SymbolInfoItem *aapl = details(10000);
    SymbolInfoItem *stock = details(10030);
    QVERIFY(aapl && stock);
    // Fills the list with captions up to 299 rows by giving the dialog's answer directly. The loop
    // ends because each accepted caption adds one row.
    while (mw->list.count() < MarketWatch::kMaxRows - 1)
        mw->inputDialogResult(QStringLiteral("add_separator"), true, QStringLiteral("x"));
    // The 300th row is still accepted: the limit is the number of rows that may exist, not the
    // first number refused.
    mw->selectSymbol(aapl, 0);
    QCOMPARE(mw->list.count(), MarketWatch::kMaxRows);
    QCOMPARE(mw->list.rows.last().name, QStringLiteral("AAPL"));
    // The same instrument with the same contract is not added twice, even below the limit.
    mw->list.removeRows(0, 1);
    // With one row removed there are 299, so the limit cannot be the reason for a refusal. The
    // count staying at 299 shows that the duplicate check is at work.
    mw->selectSymbol(aapl, 0);
    QCOMPARE(mw->list.count(), MarketWatch::kMaxRows - 1);
    mw->inputDialogResult(QStringLiteral("add_separator"), true, QStringLiteral("x"));

    // The list is back at 300 rows and this instrument is not in it yet, so now it is the limit
    // that refuses it, with a message that closes by itself.
    mw->selectSymbol(stock, 0);
    QCOMPARE(mw->list.count(), MarketWatch::kMaxRows);
    QTRY_VERIFY(lastDialog(mw, "InfoDialog"));
    QCOMPARE(lastDialog(mw, "InfoDialog")->property("msgText").toString(),
             QStringLiteral("Limit 300 symbols"));
    QCOMPARE(lastDialog(mw, "InfoDialog")->property("autoCloseTime").toInt(), 3);
    // Separators are taken beyond the limit.
    mw->inputDialogResult(QStringLiteral("add_separator"), true, QStringLiteral("y"));
    // Captions go in even at the limit, giving 301 rows. Code must not take kMaxRows as an upper
    // bound for the size of the list.
    QCOMPARE(mw->list.count(), MarketWatch::kMaxRows + 1);
}

void tst_MarketWatch::futureAddsFollowRowThenContract()
{
    MarketWatch *mw = mainWatch();
    SymbolInfoItem *es = details(100);
    // The test needs at least two contracts, and the count of six fixes what the peer's catalogue
    // delivers, so that the number of box entries below means something.
    QVERIFY(es && es->contracts.size() == 6);
    const int rows = mw->list.count();
    mw->selectSymbol(es, 0);
    // The contract box shows "-" and the contracts and picks "-", which adds the row.
    QCOMPARE(mw->contracts.rowCount(), 5);
    QVERIFY(mw->findCtrl(QStringLiteral("symSelect")));
    QCOMPARE(mw->list.count(), rows + 1);
    // A contr_id of 0 marks a row that follows the current contract. Its name is the bare symbol,
    // while its sid is already that of the contract trading now.
    QCOMPARE(mw->list.rows.last().contr_id, 0);
    QCOMPARE(mw->list.rows.last().name, QStringLiteral("ES"));
    QCOMPARE(mw->list.rows.last().sid, es->currInstr);

    // Copied by value, so the expected name and sid do not depend on the instrument's contract
    // list staying as it is while rows are added.
    const ContractItem second = es->contracts.at(1);
    mw->onSelectContract(second.id);
    QCOMPARE(mw->list.count(), rows + 2);
    // A row for a chosen contract shows symbol and contract code together and is bound to that
    // contract's sid. It is a second row beside the following one, as the two differ in contr_id.
    QCOMPARE(mw->list.rows.last().name, QStringLiteral("ES") + second.code);
    QCOMPARE(mw->list.rows.last().sid, second.id);
    // "-" again adds nothing.
    mw->onSelectContract(0);
    QCOMPARE(mw->list.count(), rows + 2);
    // Its quote is asked at once, alone.
    QTRY_VERIFY(field(*receivedOfType(TnMessage::ocaMarketWatchReq).constLast(), TnMessage::ocfText)
                == QStringLiteral("[{\"eid\":3,\"sid\":%1}]").arg(second.id));
}

void tst_MarketWatch::rowCommands()
{
    MarketWatch *mw = mainWatch();
    // Rows 1 and 2 are MES and MNQ.
    mw->setCurrentRow(1);
    // Choosing a row makes its instrument the window's current one, and the window's time shift
    // then comes from that instrument.
    QCOMPARE(mw->current, mw->list.rows.at(1).info);
    QCOMPARE(mw->timeShift(), mw->list.rows.at(1).info->utcOffset);
    // The current row travels with the moved row. GLOBEX, MES, MNQ, YM becomes GLOBEX, MNQ, MES,
    // YM, and currentRow goes from 1 to 2, so it still points at MES.
    mw->contextMenuProc(QStringLiteral("move_down"), QString());
    QCOMPARE(mw->currentRow, 2);
    QCOMPARE(symbolColumn(mw->list).mid(0, 4), (QStringList{"GLOBEX", "MNQ", "MES", "YM"}));
    QObject *table = mw->qmlWin->findChild<QObject *>(QStringLiteral("rectTable"));
    QVERIFY(table);
    mw->contextMenuProc(QStringLiteral("move_up"), QString());
    mw->contextMenuProc(QStringLiteral("move_up"), QString());
    QCOMPARE(mw->currentRow, 0);
    // MES has reached row 0 after two moves up. A further move has no row to change places with
    // and leaves both the order and currentRow as they are.
    mw->contextMenuProc(QStringLiteral("move_up"), QString());
    QCOMPARE(mw->currentRow, 0);
    QCOMPARE(symbolColumn(mw->list).mid(0, 3), (QStringList{"MES", "GLOBEX", "MNQ"}));

    // Delete asks first; No keeps the row.
    mw->contextMenuProc(QStringLiteral("delete_row"), QString());
    QTRY_VERIFY(lastDialog(mw, "QuestionDialog"));
    QCOMPARE(lastDialog(mw, "QuestionDialog")->property("msgText").toString(),
             QStringLiteral("Are you sure you want to delete MES?"));
    QCOMPARE(lastDialog(mw, "QuestionDialog")->property("defaultChoise").toBool(), false);
    const int rows = mw->list.count();
    // The answer is passed to the window directly instead of pressing a button. The window acts on
    // the command name and the yes or no, so the dialog itself is not needed for this.
    mw->questionDialogResultBase(QStringLiteral("delete_row"), false);
    QCOMPARE(mw->list.count(), rows);
    mw->questionDialogResultBase(QStringLiteral("delete_row"), true);
    QCOMPARE(mw->list.count(), rows - 1);
    // Deleting the current row leaves no current row; the selection does not slide to a neighbour.
    // The instrument pointer is cleared with it, so later commands cannot act on the deleted row.
    QCOMPARE(mw->currentRow, -1);
    QVERIFY(!mw->current);
    // No current row: commands that need one do nothing, and a late answer too.
    mw->contextMenuProc(QStringLiteral("move_down"), QString());
    mw->questionDialogResultBase(QStringLiteral("delete_row"), true);
    QCOMPARE(mw->list.count(), rows - 1);

    mw->contextMenuProc(QStringLiteral("delete_all_rows"), QString());
    // The comparison is retried because the question about the single row can still be the last
    // dialog found until the new one is in place.
    QTRY_COMPARE(lastDialog(mw, "QuestionDialog")->property("msgText").toString(),
                 QStringLiteral("Are you sure you want to delete ALL rows?"));
    mw->questionDialogResultBase(QStringLiteral("delete_all_rows"), true);
    QCOMPARE(mw->list.count(), 0);
    // Two outcomes are accepted: the stream entry may be gone, or it may still be there without
    // this window among its users.
    QVERIFY(!hub->tradeStream->symbols.value(18301802, nullptr)
            || !hub->tradeStream->symbols.value(18301802)->users.contains(mw->objName));
}

void tst_MarketWatch::separatorPlaces_data()
{
    QTest::addColumn<int>("current");
    QTest::addColumn<int>("at");
    // The new caption goes to the place after the current row, so 1 gives 2. With no current row
    // (-1), or with the last row 25 current, it is appended to the 26 rows and gets index 26.
    QTest::newRow("below the current row") << 1 << 2;
    QTest::newRow("no current row: appended") << -1 << 26;
    QTest::newRow("last row current: appended") << 25 << 26;
}

void tst_MarketWatch::separatorPlaces()
{
    QFETCH(int, current);
    QFETCH(int, at);
    MarketWatch *mw = mainWatch();
    mw->setCurrentRow(current);
    mw->contextMenuProc(QStringLiteral("add_separator"), QString());
    QTRY_VERIFY(lastDialog(mw, "InputDialog"));
    QCOMPARE(lastDialog(mw, "InputDialog")->property("captionText").toString(),
             QStringLiteral("EMPTY LINE CAPTION"));
    // An empty caption is valid and gives a blank line. Whether a row is added depends on the yes
    // or no, not on the text.
    mw->inputDialogResultBase(QStringLiteral("add_separator"), true, QString());
    QCOMPARE(mw->list.count(), 27);
    QVERIFY(mw->list.rows.at(at).isSeparator());
    QCOMPARE(mw->list.rows.at(at).name, QString());
    // A declined dialog adds nothing even though a text was typed; the count stays at 27.
    mw->inputDialogResultBase(QStringLiteral("add_separator"), false, QStringLiteral("no"));
    QCOMPARE(mw->list.count(), 27);
}

void tst_MarketWatch::sharedSidKeepsTheStream()
{
    MarketWatch *mw = mainWatch();
    SymbolInfoItem *es = details(100);
    QVERIFY(es);
    mw->selectSymbol(es, 0);
    // Picks the contract that is current at the moment. The list then has one row that follows and
    // one that is fixed, and both carry the same sid.
    mw->onSelectContract(es->currInstr);
    // The two rows were appended last, so the following one is at count - 2 and the fixed one
    // right after it.
    const int follow = mw->list.count() - 2;
    QCOMPARE(mw->list.rows.at(follow).sid, mw->list.rows.at(follow + 1).sid);
    const int sid = es->currInstr;
    QTRY_VERIFY(hub->tradeStream->symbols.value(sid, nullptr));
    mw->setCurrentRow(follow);
    mw->questionDialogResult(QStringLiteral("delete_row"), true);
    // The registration belongs to the window and the sid, not to a row. Deleting one of two rows
    // with that sid must keep it, or the other row would stop receiving trades.
    QVERIFY(hub->tradeStream->symbols.value(sid)->users.contains(mw->objName));
    // After the first deletion the fixed row is the last one. Deleting it removes the final use of
    // the sid, and the window is taken off the stream.
    mw->setCurrentRow(mw->list.count() - 1);
    mw->questionDialogResult(QStringLiteral("delete_row"), true);
    QVERIFY(!hub->tradeStream->symbols.value(sid)->users.contains(mw->objName));
}

void tst_MarketWatch::contextMenu()
{
    MarketWatch *mw = mainWatch();
    QStringList entries;
    // Joins name, action and shortcut into one text for each entry, so a single comparison covers
    // the order of the menu and all three parts.
    for (const SetupItem &item : std::as_const(mw->contextMenu.items))
        entries << item.name + QLatin1Char('|') + item.action + QLatin1Char('|') + item.shortcut;
    QCOMPARE(entries, (QStringList{"Add Empty Line|add_separator|",
                                   "Delete All Rows|delete_all_rows|", "Move Up|move_up|Ctrl+Up",
                                   "Move Down|move_down|Ctrl+Down", "Remove Row|delete_row|Alt+R",
                                   "Set Color|set_color|Alt+S"}));
    QCOMPARE(mw->contextMenu.items.at(1).color, QColor(Qt::red));
    QVERIFY(mw->setupMenu.indexOfAction(QStringLiteral("mw_property")) >= 0);
    QVERIFY(mw->setupMenu.indexOfAction(QStringLiteral("mw_col_visible")) >= 0);
    QVERIFY(mw->setupMenu.indexOfAction(QStringLiteral("simulator")) >= 0);

    // Set Color offers the row's colour, or the text colour of the settings.
    mw->setCurrentRow(0);
    // The signal is declared in the QML window and has no C++ member to point to, so the spy has
    // to use the text form of the signature.
    QSignalSpy asked(mw->qmlWin, SIGNAL(rowColorAsked(QString)));
    mw->contextMenuProc(QStringLiteral("set_color"), QString());
    QCOMPARE(asked.size(), 1);
    // Row 0 is the GLOBEX caption and has no colour of its own yet, so the offered colour is the
    // one for separator rows in the settings.
    QCOMPARE(asked.at(0).at(0).toString(), mw->prop.getColorStr(QStringLiteral("SeparatorRowColor")));
    mw->selectedRowColor(QStringLiteral("#ff8000"));
    QCOMPARE(mw->list.data(mw->list.index(0, 0), MWSymbolList::RowColorRole).toString(),
             QStringLiteral("#ff8000"));
    // Now the row has a colour, and the second request offers that one instead of the setting.
    mw->contextMenuProc(QStringLiteral("set_color"), QString());
    QCOMPARE(asked.at(1).at(0).toString(), QStringLiteral("#ff8000"));
}

void tst_MarketWatch::secondWindowIsPlain()
{
    MarketWatch *second = openSecond();
    QVERIFY(second);
    QVERIFY(!second->isMain);
    // The cast gives both sides of the comparison the same pointer type. Opening another Market
    // Watch must not replace the one the hub treats as the main window.
    QCOMPARE(hub->mainMarketWatch, static_cast<QObject *>(mainWatch()));
    QCOMPARE(second->list.count(), 0);
    QQuickWindow *w = second->qmlWin;
    QCOMPARE(w->property("isMain").toBool(), false);
    // These controls belong to the main window. They exist in the second window's QML too, but
    // must not be visible there, so the check needs both the item and its visibility.
    for (const char *name : {"btnComponent", "btnLayout", "imgLogo", "btnMinApp"}) {
        auto *item = w->findChild<QQuickItem *>(QLatin1String(name));
        QVERIFY2(item && !item->isVisible(), name);
    }
    for (const char *name : {"btnLinkMode", "btnChart"}) {
        auto *item = w->findChild<QQuickItem *>(QLatin1String(name));
        QVERIFY2(item && item->isVisible(), name);
    }
    QVERIFY(w->findChild<QQuickItem *>(QStringLiteral("imgLogo")));
    QVERIFY(mainWatch()->qmlWin->findChild<QQuickItem *>(QStringLiteral("imgLogo"))->isVisible());
    QVERIFY(mainWatch()->qmlWin->findChild<QQuickItem *>(QStringLiteral("btnComponent"))->isVisible());

    // A record applied to it leaves an empty list empty.
    TnLayoutData rec;
    rec.objName = QStringLiteral("MarketWatch");
    // The record carries no list, and this window is not the main one, so nothing is filled in.
    // The default groups do not appear here.
    second->setLayoutData(rec, 1);
    QCOMPARE(second->list.count(), 0);
    TnLayoutData saved;
    second->saveLayout(&saved);
    QVERIFY(!saved.isMainWin);
}

void tst_MarketWatch::layoutRecordRoundTrip()
{
    MarketWatch *mw = mainWatch();
    MarketWatch *second = openSecond();
    QVERIFY(second);
    mw->setLinkedWinMode(true);
    // One linked window is open and the other uuid belongs to no window. The save below has to
    // keep the first and drop the second.
    mw->linkedWins.wins = {second->winUuid, QUuid::createUuid()};
    mw->prop.setInt(QStringLiteral("FontSize"), 22);
    // The values are written straight into the sets, so the flag that tells a changed set from an
    // untouched one is cleared here by hand.
    mw->prop.isDefault = false;
    mw->colVisible.setBool(QStringLiteral("Cash"), false);
    mw->colVisible.isDefault = false;
    mw->setColSize(0, 160);
    mw->list.rows[1].color = QColor(QStringLiteral("#00ff00"));

    TnLayoutData rec;
    rec.objName = QStringLiteral("MarketWatch");
    mw->saveLayout(&rec);
    QVERIFY(rec.isMainWin);
    QVERIFY(rec.bool1);
    QVERIFY(!rec.bool2);
    QVERIFY(!rec.obj1.isEmpty() && !rec.obj2.isEmpty() && !rec.obj3.isEmpty());
    // The list is stored as a JSON array with one object for each row. A caption has id 0 and
    // contr_id 0, and a row without its own colour stores the word "invalid".
    QVERIFY(rec.obj4.startsWith(QStringLiteral("[{\"color\":\"invalid\",\"contr_id\":0,\"id\":0,\"name\":\"GLOBEX\"}")));
    // Windows no longer open leave the linked set.
    QCOMPARE(rec.obj5, QStringLiteral("[\"%1\"]").arg(second->winUuid.toString(QUuid::WithBraces)));
    QVERIFY(!rec.obj6.isEmpty());

    TnLayoutData read;
    // The record goes through its JSON text and back, so a field that is not written or not read
    // shows up as a difference in the second window.
    QVERIFY(read.fromJson(rec.toJson()));
    second->setLayoutData(read, 1);
    // The restored rows hold ids; their names and contracts come from the details. If the hub has
    // them already, the id is 0 at once and the wait ends immediately.
    QTRY_COMPARE(second->detailsReqId, 0);
    QCOMPARE(symbolColumn(second->list), kDefaultRows);
    QCOMPARE(second->list.rows.at(1).color, QColor(QStringLiteral("#00ff00")));
    QVERIFY(second->linkMode);
    QVERIFY(second->getCtrlChecked(QStringLiteral("btnLinkMode")));
    QCOMPARE(second->prop.getInt(QStringLiteral("FontSize")), 22);
    QCOMPARE(second->qmlWin->property("lFontSize").toInt(), 22);
    // The column switched off through "Cash" is reported with width 0 in the window that read the
    // record, so visibility travels with the layout and acts on the sizes.
    QCOMPARE(second->getColSize(3), 0);
    // The linked set is copied as it stands. The receiving window happens to be the linked one, so
    // its own uuid ends up in its set.
    QCOMPARE(second->linkedWins.wins, QSet<QUuid>{second->winUuid});
    // The list text is removed from the window's kept record once it has been turned into rows, so
    // it does not stay behind as a second, ageing copy.
    QVERIFY(second->layoutData.obj4.isEmpty());

    TnLayoutData again;
    second->saveLayout(&again);
    // Saving what was just restored gives the same texts again, so repeated saving and loading
    // does not change the list or these settings. Only the mark for the main window differs, since
    // it comes from the window that saves.
    QCOMPARE(again.obj4, rec.obj4);
    QCOMPARE(again.obj1, rec.obj1);
    QCOMPARE(again.obj2, rec.obj2);
    QVERIFY(!again.isMainWin);
}

void tst_MarketWatch::unreadableLayoutListKeepsRows()
{
    MarketWatch *mw = mainWatch();
    TnLayoutData rec;
    rec.objName = QStringLiteral("MarketWatch");
    // The text breaks off in the middle of an object and cannot be parsed. The window has to find
    // that out before it clears its rows.
    rec.obj4 = QStringLiteral("[{\"id\":4,");
    mw->setLayoutData(rec, 1);
    QCOMPARE(symbolColumn(mw->list), kDefaultRows);
    SymbolStream *btc = hub->tradeStream->symbols.value(18301802, nullptr);
    // The rows alone would not show the whole state: the window must also still be registered for
    // their trades after the failed load.
    QVERIFY(btc && btc->users.contains(mw->objName));
}

void tst_MarketWatch::chartButtonGoesBackOff()
{
    MarketWatch *mw = mainWatch();
    auto *button = mw->qmlWin->findChild<QQuickItem *>(QStringLiteral("btnChart"));
    QVERIFY(button);
    // The button is put into the state a click would leave it in, so that there is something for
    // the window to take back.
    button->setProperty("isChecked", true);
    // No chart window opens (as at the window limit): the class is taken away.
    hub->winClasses.remove(QStringLiteral("MWChart"));
    // The window asks the hub for a chart and gets none. It must then clear both its own flag and
    // the button, or the next click would try to close a chart that does not exist.
    mw->viewChart(true, false);
    QVERIFY(!mw->chartShown);
    QCOMPARE(button->property("isChecked").toBool(), false);
}

void tst_MarketWatch::quoteReply()
{
    MarketWatch *mw = mainWatch();
    SymbolInfoItem *aapl = details(10000);
    SymbolInfoItem *msft = details(41);
    SymbolInfoItem *fdax = details(2624);
    QVERIFY(aapl && msft && fdax && fdax->endOfDay);
    // A live connection to the stock exchange for AAPL only.
    aapl->connFeed = true;
    mw->list.clearRows();
    // The rows are built by hand from id and info. prepareRow then works out the sid and whether
    // the instrument has a live stream, both of which the reply handling below depends on.
    for (SymbolInfoItem *s : {aapl, msft, fdax}) {
        MWSymbolRow row;
        row.id = s->id;
        row.info = s;
        mw->prepareRow(mw->list.appendRow(row), false);
    }
    // A row of an instrument that has no live stream though it is not end-of-day: a
    // delayed market without a live connection.
    QVERIFY(mw->list.rows.at(1).noLiveStream);
    const int fdaxSid = mw->list.rows.at(2).sid;
    QVERIFY(mw->list.rows.at(2).noLiveStream);

    // Two requests are marked as pending, so the test can show that a reply removes its own id and
    // leaves the other.
    mw->quoteReqs = {9001, 9002};
    // One reply with several cases: a full quote with a volume that is no number, a sid that has
    // no row, a quote without low and high whose price equals the open, and one for the end-of-day
    // row.
    const QString reply = QStringLiteral(
            R"([{"sid":10000,"price":"99","tvol":"x12","cdate":"10/11/2020 10:00:00",)"
            R"("low":"98","high":"100.5","oprice":"97","cash":"5000"},)"
            R"({"sid":777,"price":"1"},)"
            R"({"sid":41,"price":"50","cdate":"10/11/2020 10:00:00","oprice":"50"},)"
            R"({"sid":%1,"price":"50","cdate":"10/11/2020 10:00:00","oprice":"49"}])")
                                  .arg(fdaxSid);
    // Another window's request and another type are not taken.
    emit hub->sig_UserDataRep(5555, reply, TnMessage::ocaMarketWatchRep, 1);
    emit hub->sig_UserDataRep(9001, reply, TnMessage::ocaVolJournalRep, 1);
    QVERIFY(mw->list.rows.at(0).priceText.isEmpty());
    emit hub->sig_UserDataRep(9001, reply, TnMessage::ocaMarketWatchRep, 1);
    QCOMPARE(mw->quoteReqs, QSet<int>{9002});
    const MWSymbolRow &a = mw->list.rows.at(0);
    QCOMPARE(a.priceText, QStringLiteral("99"));
    QCOMPARE(a.volumeText, QString());  // malformed: 0
    QCOMPARE(a.lowText, QStringLiteral("98"));
    QCOMPARE(a.highText, QStringLiteral("100.5"));
    // Net change is the price less the open: 99 - 97 = 2. The percentage is 2 / 97 * 100 =
    // 2.0618..., stored as 2.06.
    QCOMPARE(a.netChangeText, QStringLiteral("2"));
    QCOMPARE(a.percentChange, 2.06);
    QCOMPARE(a.chgSide, 1);
    QCOMPARE(a.cashText, TnData::volumeToShortStrStatic(5000));
    QCOMPARE(a.timeText, QStringLiteral("10:00:00"));
    QVERIFY(a.closed);  // an earlier session day than today
    // The quote gives 10:00:00, but this row belongs to a delayed market without a live
    // connection, and its time is shown 15 minutes earlier.
    QCOMPARE(mw->list.rows.at(1).timeText, QStringLiteral("09:45:00"));
    // Price and open are both 50, so there is no change and the side is 0, neither up nor down.
    QCOMPARE(mw->list.rows.at(1).chgSide, 0);
    // An end-of-day row does not show the time of the quote but the start of the session day that
    // time falls in.
    QCOMPARE(mw->list.rows.at(2).time, TnData::sessionDay(QDateTime(QDate(2020, 11, 10),
                                                                    QTime(10, 0), QTimeZone::utc()),
                                                          fdax));

    // Text that is no JSON array: the rows stay, the id leaves the pending set.
    emit hub->sig_UserDataRep(9002, QStringLiteral("{oops"), TnMessage::ocaMarketWatchRep, 1);
    QVERIFY(mw->quoteReqs.isEmpty());
    QCOMPARE(mw->list.rows.at(0).priceText, QStringLiteral("99"));
}

void tst_MarketWatch::quoteTimeReadAsUtc_data()
{
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<QString>("cdate");
    // FDAX: an end-of-day instrument for this user (EUREX not subscribed).
    QTest::addColumn<bool>("endOfDay");
    QTest::newRow("UTC") << QByteArray("UTC") << QStringLiteral("29/03/2026 02:30:00") << false;
    // Half past two does not exist on this night in the zone of this row. Read as local time it
    // would be invalid or shifted by an hour; read as UTC it is an ordinary time.
    QTest::newRow("Berlin spring gap") << QByteArray("Europe/Berlin") << QStringLiteral("29/03/2026 02:30:00") << false;
    // Here the clock time occurs twice in local time, so a local reading would have to pick one of
    // two instants. As UTC it is unique.
    QTest::newRow("Berlin repeated hour") << QByteArray("Europe/Berlin") << QStringLiteral("25/10/2026 02:30:00") << false;
    QTest::newRow("New York spring gap") << QByteArray("America/New_York") << QStringLiteral("08/03/2026 02:15:00") << false;
    QTest::newRow("end of day, UTC") << QByteArray("UTC") << QStringLiteral("29/12/2026 19:46:08") << true;
    QTest::newRow("end of day, Berlin spring gap") << QByteArray("Europe/Berlin") << QStringLiteral("29/03/2026 02:30:00") << true;
}

// The quote's "cdate" is UTC whatever the machine's zone: a local gap time stays valid. An
// end-of-day row shows the start of the session day of that time.
void tst_MarketWatch::quoteTimeReadAsUtc()
{
    QFETCH(QByteArray, zone);
    QFETCH(QString, cdate);
    QFETCH(bool, endOfDay);
    const QByteArray oldZone = qgetenv("TZ");
    qputenv("TZ", zone);
    // The C library keeps the zone it has read; tzset makes it look at TZ again. Setting the
    // variable alone would not reliably change local time conversion.
    tzset();
    // A failing check returns from the function at once. The guard puts the zone back on that path
    // too, so later tests do not run in the wrong zone.
    const auto restore = qScopeGuard([oldZone] {
        qputenv("TZ", oldZone);
        tzset();
    });
    MarketWatch *mw = mainWatch();
    SymbolInfoItem *s = details(endOfDay ? 2624 : 10000);
    QVERIFY(s);
    // Confirms that the catalogue gives the kind of instrument the table row is about before
    // anything is concluded from its time.
    QCOMPARE(s->endOfDay, endOfDay);
    s->connFeed = true;
    mw->list.clearRows();
    MWSymbolRow row;
    row.id = s->id;
    row.info = s;
    mw->prepareRow(mw->list.appendRow(row), false);
    mw->quoteReqs = {9150};
    // arg() fills the lowest-numbered marker first. The date therefore goes to %1 and the sid to
    // %2, although %2 stands first in the text.
    emit hub->sig_UserDataRep(9150,
                              QStringLiteral(R"([{"sid":%2,"price":"99","tvol":"100",)"
                                             R"("cdate":"%1","low":"98","high":"100.5",)"
                                             R"("oprice":"97","cash":"5000"}])")
                                      .arg(cdate)
                                      .arg(mw->list.rows.at(0).sid),
                              TnMessage::ocaMarketWatchRep, 1);
    // The expected time is put together from its date and clock parts with UTC named outright. It
    // does not pass through local time, so it cannot share a zone mistake with the code being
    // checked.
    const QDateTime utc(QDate::fromString(cdate.left(10), QStringLiteral("dd/MM/yyyy")),
                        QTime::fromString(cdate.mid(11), QStringLiteral("hh:mm:ss")),
                        QTimeZone::utc());
    const MWSymbolRow &shown = mw->list.rows.at(0);
    QCOMPARE(shown.noLiveStream, endOfDay);
    if (endOfDay) {
        // For the end-of-day row the result must be midnight with an offset of zero, in whichever
        // zone the machine is.
        QCOMPARE(shown.time, TnData::sessionDay(utc, s));
        QCOMPARE(shown.time.offsetFromUtc(), 0);
        QCOMPARE(shown.time.time(), QTime(0, 0));
        QCOMPARE(shown.timeText, QStringLiteral("00:00:00"));
    } else {
        QCOMPARE(shown.time, utc);
        QCOMPARE(shown.timeText, cdate.mid(11));
    }
}

void tst_MarketWatch::liveTrades()
{
    MarketWatch *mw = mainWatch();
    SymbolInfoItem *aapl = details(10000);
    QVERIFY(aapl);
    aapl->connFeed = true;
    mw->list.clearRows();
    MWSymbolRow row;
    row.id = 10000;
    row.info = aapl;
    mw->prepareRow(mw->list.appendRow(row), false);
    mw->quoteReqs = {9100};
    emit hub->sig_UserDataRep(9100,
                              QStringLiteral(R"([{"sid":10000,"price":"99","tvol":"100",)"
                                             R"("cdate":"10/11/2020 10:00:00","low":"98",)"
                                             R"("high":"100.5","oprice":"97","cash":"5000"}])"),
                              TnMessage::ocaMarketWatchRep, 1);
    // One second after the time of the quote, so the first trade is newer than what the row
    // already shows.
    const QDateTime t0(QDate(2020, 11, 10), QTime(10, 0, 1), QTimeZone::utc());
    // A local helper that takes the place of the member of the same name within this function. It
    // fixes the volume at 10 and can also set the kind of trade.
    const auto trade = [&](double price, int secs, int kind = 0) {
        TradeInfo t;
        t.id = 10000;
        t.price = price;
        t.volume = 10;
        t.time = t0.addSecs(secs);
        t.hidden = kind;
        emit hub->sig_NewTradeData(t);
    };
    // A reference into the list, so it shows the row as it changes. It stays valid because no rows
    // are added or removed from here on.
    const MWSymbolRow &r = mw->list.rows.at(0);
    QList<int> sides;
    QList<bool> highs;
    // Starting from 99 with high 100.5: 100 is up but below the high; 101 is up and a new high;
    // the repeated 101 changes neither side nor mark; 98 is down and clears the mark. 98 equals
    // the known low and does not count as a new low.
    const QList<double> prices = {100, 101, 101, 98};
    for (int i = 0; i < prices.size(); ++i) {
        trade(prices.at(i), i);
        sides << r.priceSide;
        highs << r.newHigh;
    }
    QCOMPARE(sides, (QList<int>{1, 1, 1, -1}));
    QCOMPARE(highs, (QList<bool>{false, true, true, false}));
    QCOMPARE(r.high, 101.0);
    QCOMPARE(r.low, 98.0);
    QVERIFY(!r.newLow);
    // The quote brought 100, and four trades of 10 each make 140.
    QCOMPARE(r.volume, 140);
    QVERIFY(!r.closed);
    QCOMPARE(r.netChangeText, QStringLiteral("1"));
    // Kept as a value because r follows the row; the comparison after the session change needs the
    // amount from before it.
    const qint64 cash = r.cash;
    QVERIFY(cash > 5000);

    // A trade of another kind changes nothing.
    trade(120, 10, 1);
    QCOMPARE(r.price, 98.0);
    QCOMPARE(r.volume, 140);

    // The first trade of the next session day starts the day again from the last price.
    trade(97, 24 * 3600);
    QCOMPARE(r.refPrice, 98.0);
    QCOMPARE(r.volume, 10);
    QCOMPARE(r.high, 97.0);
    QCOMPARE(r.low, 97.0);
    QVERIFY(r.newLow && r.newHigh);
    // Unlike the volume, the cash total is not set back at the session change. A fresh start would
    // give far less than the amount kept above.
    QVERIFY(r.cash > cash);
    // The side compares with the new reference: 97 is below 98, so it is down.
    QCOMPARE(r.chgSide, -1);
}

void tst_MarketWatch::sessionChange_data()
{
    // Prints "price lots day": day 0 is the quote's session day (the quote at 99, low 98,
    // high 100.5), day 1 the next one.
    QTest::addColumn<QStringList>("prints");
    QTest::addColumn<qint64>("volume");
    QTest::addColumn<double>("low");
    QTest::addColumn<double>("high");
    QTest::addColumn<double>("refPrice");
    // 99.5 belongs to the old day. 101 opens the next one: reference 99.5, volume 5. The late 98
    // of the old day does not reopen that day but is added to the current one: volume 7, low 98.
    // 101.5 then gives volume 10 and high 101.5.
    QTest::newRow("late print of the previous session")
            << QStringList{"99.5 1 0", "101 5 1", "98 2 0", "101.5 3 1"} << 10ll << 98.0
            << 101.5 << 99.5;
    // The first print has the same price as the quote, 99, but a later day. The session must start
    // again all the same, so the volume is 1 + 1 = 2 and not added to the quote's 100, and the
    // quote's low of 98 is forgotten.
    QTest::newRow("session opens at the last price")
            << QStringList{"99 1 1", "99.5 1 1"} << 2ll << 99.0 << 99.5 << 99.0;
}

void tst_MarketWatch::sessionChange()
{
    QFETCH(QStringList, prints);
    SymbolInfoItem *aapl = details(10000);
    QVERIFY(aapl);
    aapl->connFeed = true;
    const int idx = quotedRow(aapl);
    const MWSymbolRow &r = mainWatch()->list.rows.at(idx);
    QVERIFY(!r.noLiveStream);
    QDateTime latest = r.time;
    for (int i = 0; i < prints.size(); ++i) {
        const QStringList p = prints.at(i).split(QLatin1Char(' '));
        // Each print gets its day in seconds plus its position in the list. The late print, third
        // in its row, thus lies at second 2, nearly a day before the print ahead of it.
        const int secs = p.at(2).toInt() * 86400 + i;
        trade(r.sid, p.at(0).toDouble(), secs, p.at(1).toLongLong());
        // Works out the newest time seen so far on its own, to be compared with the row's time
        // after all prints.
        latest = qMax(latest, QDateTime(QDate(2020, 11, 10), QTime(10, 0, 1), QTimeZone::utc())
                                      .addSecs(secs));
    }
    QTEST(r.volume, "volume");
    QFETCH(double, low);
    QFETCH(double, high);
    QCOMPARE(r.low, low);
    QCOMPARE(r.high, high);
    QCOMPARE(r.lowText, QString::number(low));
    QCOMPARE(r.highText, QString::number(high));
    QTEST(r.refPrice, "refPrice");
    // A late print never moves the row's time back.
    QCOMPARE(r.time, latest);
}

void tst_MarketWatch::percentRounding_data()
{
    QTest::addColumn<double>("percent");
    QTest::addColumn<double>("stored");
    QTest::newRow("16.6666") << 16.6666 << 16.67;
    // -0.125 can be held exactly in binary, so this is a true tie, and it goes away from zero to
    // -0.13.
    QTest::newRow("-0.125") << -0.125 << -0.13;
    // 1.005 has no exact binary form; the stored number lies a little below it. The expected 1.01
    // shows that plain rounding of the stored value is not enough here. The next row fixes the
    // negative counterpart at -1.0, so the two signs do not mirror each other.
    QTest::newRow("1.005") << 1.005 << 1.01;
    QTest::newRow("-1.005") << -1.005 << -1.0;
    QTest::newRow("0") << 0.0 << 0.0;
}

void tst_MarketWatch::percentRounding()
{
    QFETCH(double, percent);
    QFETCH(double, stored);
    QCOMPARE(MarketWatch::roundPercent(percent), stored);
}

void tst_MarketWatch::reRequests()
{
    MarketWatch *mw = mainWatch();
    // Replies still under way from opening the window could mix with the requests counted below,
    // so they are awaited first.
    QTRY_VERIFY(mw->quoteReqs.isEmpty());
    // Reads the texts afresh on each call, so the waits below see requests as they arrive.
    const auto quoteTexts = [this] {
        QStringList out;
        for (const TnMessage *m : receivedOfType(TnMessage::ocaMarketWatchReq))
            out << field(*m, TnMessage::ocfText);
        return out;
    };
    const int before = quoteTexts().size();
    const MWSymbolRow &cl = mw->list.rows.at(5);
    QCOMPARE(cl.name, QStringLiteral("CL"));
    // A stream gap: asked again on the next update tick, that row only.
    mw->slot_ReloadMarketData(cl.sid);
    QCOMPARE(quoteTexts().size(), before);
    mw->slot_UpdateData();
    QTRY_COMPARE(quoteTexts().size(), before + 1);
    QCOMPARE(quoteTexts().last(), QStringLiteral("[{\"eid\":5,\"sid\":%1}]").arg(cl.sid));
    // The mark was used up by the previous tick, so this one sends nothing. The count of two more
    // requests after the resume below depends on that.
    mw->slot_UpdateData();
    // Waking up: every row at once.
    mw->slot_SystemResume();
    QTRY_COMPARE(quoteTexts().size(), before + 2);
    QCOMPARE(quoteTexts().last().count(QStringLiteral("\"sid\"")), 22);
    // A row that gains its live stream registers and is asked for.
    MWSymbolRow &btc = mw->list.rows[16];
    QCOMPARE(btc.name, QStringLiteral("BTC-USD"));
    hub->UnRezEdoruStream(btc.sid, mw->objName);
    btc.noLiveStream = true;
    mw->slot_ExchConnChanged();
    QTRY_COMPARE(quoteTexts().size(), before + 3);
    QCOMPARE(quoteTexts().last(), QStringLiteral("[{\"eid\":12,\"sid\":18301802}]"));
    QVERIFY(hub->tradeStream->symbols.value(18301802)->users.contains(mw->objName));
    // A contract roll of a future that follows its current contract.
    MWSymbolRow &mes = mw->list.rows[1];
    const int oldSid = mes.sid;
    // The roll is announced by instrument id with the new contract's sid. The row follows its
    // current contract, so it changes sid, leaves the old stream and joins the new one. The quote
    // is asked for on the next tick.
    mw->slot_SymbolContrChanged(4, 900042);
    QCOMPARE(mes.sid, 900042);
    QVERIFY(!hub->tradeStream->symbols.value(oldSid)->users.contains(mw->objName));
    QVERIFY(hub->tradeStream->symbols.value(900042)->users.contains(mw->objName));
    mw->slot_UpdateData();
    QTRY_COMPARE(quoteTexts().size(), before + 4);
    QCOMPARE(quoteTexts().last(), QStringLiteral("[{\"eid\":3,\"sid\":900042}]"));
}

int tst_MarketWatch::quotedRow(SymbolInfoItem *s, int contrId)
{
    MarketWatch *mw = mainWatch();
    mw->list.clearRows();
    MWSymbolRow row;
    row.id = s->id;
    row.contr_id = contrId;
    row.info = s;
    const int idx = mw->list.appendRow(row);
    // Must come before the reply is built, since prepareRow sets the sid that the reply has to
    // name.
    mw->prepareRow(idx, false);
    // The id is added to the set and not assigned, so requests really under way stay known.
    // Without it the window would ignore the reply as not its own.
    mw->quoteReqs.insert(9500);
    emit hub->sig_UserDataRep(9500,
                              QStringLiteral(R"([{"sid":%1,"price":"99","tvol":"100",)"
                                             R"("cdate":"10/11/2020 10:00:00","low":"98",)"
                                             R"("high":"100.5","oprice":"97","cash":"5000"}])")
                                      .arg(mw->list.rows.at(idx).sid),
                              TnMessage::ocaMarketWatchRep, 1);
    return idx;
}

// Emits the hub's trade signal directly, without the stream link. The tests look at the row right
// after the call and expect it to have been handled by then. Times count from one second after the
// quote that quotedRow gives.
void tst_MarketWatch::trade(int sid, double price, int secs, qint64 size)
{
    TradeInfo t;
    t.id = sid;
    t.price = price;
    t.volume = size;
    t.time = QDateTime(QDate(2020, 11, 10), QTime(10, 0, 1), QTimeZone::utc()).addSecs(secs);
    emit hub->sig_NewTradeData(t);
}

// Puts a price line straight into the store and returns its uuid instead of a pointer, as a later
// append can move the lines in memory. An idAlert of 0 stands for a local line; other values tie
// it to a server alert.
QUuid tst_MarketWatch::addAlertLine(int symbolId, double price, int side, qint64 idAlert,
                                    int sid, bool message, bool send)
{
    LineItem line;
    line.uuid = QUuid::createUuid();
    line.cdate = QDate::currentDate();
    line.lineType = 1;
    line.linePos = LineTypes::LpPrice;
    line.price = price;
    line.alertSide = side;
    line.chartType = TnQmlType::MarketWatch;
    line.idAlert = idAlert;
    line.sid = sid;
    line.alertMsg = message;
    line.alertSend = send;
    line.alertRepeat = false;
    line.alertFocus = false;
    // With true the list is made if the instrument has none yet; lineOf passes false and allows
    // for a null list. The key is the instrument's id, also for futures, whose trades arrive under
    // a contract sid.
    hub->lines->getLineList(symbolId, true)->lines.append(line);
    return line.uuid;
}

const LineItem *tst_MarketWatch::lineOf(int symbolId, const QUuid &uuid) const
{
    LineList *list = hub->lines->getLineList(symbolId, false);
    // A missing list and a missing line both come out as -1 and so as a null result.
    const qint64 i = list ? list->indexOf(uuid) : -1;
    return i >= 0 ? &list->lines.at(i) : nullptr;
}

bool tst_MarketWatch::windowMarked(MarketWatch *mw) const
{
    // The hub finds the window by its object name. A window that is not in its list counts as not
    // marked.
    const int row = hub->winCtrlIdxByObjName(mw->objName);
    return row >= 0 && hub->winModel->rows.at(row).alert;
}

void tst_MarketWatch::sameSidRowsAllTakeQuotes()
{
    MarketWatch *mw = mainWatch();
    SymbolInfoItem *es = details(100);
    QVERIFY(es);
    quotedRow(es);
    MWSymbolRow chosen;
    chosen.id = 100;
    // This row names the current contract outright, while the one from quotedRow follows it, so
    // the same sid occurs twice in the list.
    chosen.contr_id = es->currInstr;
    chosen.info = es;
    mw->prepareRow(mw->list.appendRow(chosen), false);
    const int sid = es->currInstr;
    QCOMPARE(mw->list.rows.at(1).sid, sid);
    mw->quoteReqs.insert(9501);
    emit hub->sig_UserDataRep(9501,
                              QStringLiteral(R"([{"sid":%1,"price":"4000.25","oprice":"4000"}])")
                                      .arg(sid),
                              TnMessage::ocaMarketWatchRep, 1);
    // The reply holds the sid once, yet both rows must show its price. Stopping at the first
    // matching row would leave the second one stale.
    for (const MWSymbolRow &row : std::as_const(mw->list.rows))
        QCOMPARE(row.priceText, TnData::priceToStr(es, 4000.25, 0));
    // 4001 is above the quoted 4000.25, so both rows turn to the up side.
    trade(sid, 4001);
    for (const MWSymbolRow &row : std::as_const(mw->list.rows)) {
        QCOMPARE(row.price, 4001.0);
        QCOMPARE(row.priceSide, 1);
    }
    // A stream gap asks once for the sid, on the next tick, both rows marked.
    mw->slot_ReloadMarketData(sid);
    QVERIFY(mw->list.rows.at(0).reloadPending && mw->list.rows.at(1).reloadPending);
    const int asked = receivedOfType(TnMessage::ocaMarketWatchReq).size();
    mw->slot_UpdateData();
    QTRY_COMPARE(receivedOfType(TnMessage::ocaMarketWatchReq).size(), asked + 1);
    // Although two rows are marked, the request has one entry, as the peer's answer for a sid
    // serves every row that has it.
    QCOMPARE(field(*receivedOfType(TnMessage::ocaMarketWatchReq).constLast(), TnMessage::ocfText),
             QStringLiteral("[{\"eid\":%1,\"sid\":%2}]").arg(es->idExch).arg(sid));
}

void tst_MarketWatch::connectionFlagsDecideTheStream_data()
{
    QTest::addColumn<bool>("endOfDay");
    QTest::addColumn<bool>("needsConnection");
    QTest::addColumn<bool>("connectionLive");
    QTest::addColumn<bool>("noLiveStream");
    // The four rows follow one rule: there is no live stream if the instrument is end-of-day, or
    // if it needs a connection and that connection is not live. A live connection alone does not
    // help an end-of-day instrument.
    QTest::newRow("live by default") << false << false << false << false;
    QTest::newRow("needs a connection that is live") << false << true << true << false;
    QTest::newRow("needs a connection that is not live") << false << true << false << true;
    QTest::newRow("end-of-day") << true << false << true << true;
}

void tst_MarketWatch::connectionFlagsDecideTheStream()
{
    QFETCH(bool, endOfDay);
    QFETCH(bool, needsConnection);
    QFETCH(bool, connectionLive);
    QFETCH(bool, noLiveStream);
    MarketWatch *mw = mainWatch();
    SymbolInfoItem *s = details(10030);
    QVERIFY(s);
    const bool keptEndOfDay = s->endOfDay;
    s->endOfDay = endOfDay;
    s->delayed = needsConnection;
    s->connFeed = connectionLive;
    mw->list.clearRows();
    // Takes away a registration the window may already hold for this instrument, so what is found
    // afterwards comes from prepareRow.
    hub->UnRezEdoruStream(s->id, mw->objName);
    MWSymbolRow row;
    row.id = s->id;
    row.info = s;
    mw->prepareRow(mw->list.appendRow(row), false);
    QCOMPARE(mw->list.rows.at(0).noLiveStream, noLiveStream);
    const auto registered = [&] {
        SymbolStream *st = hub->tradeStream->symbols.value(s->id, nullptr);
        return st && st->users.contains(mw->objName);
    };
    QCOMPARE(registered(), !noLiveStream);
    // Outside replay a row without live stream takes no trades.
    trade(s->id, 55);
    // A row that has not had a price holds NaN. If the trade at 55 was refused, the price is still
    // NaN; if it was taken, it is a number.
    QCOMPARE(std::isnan(mw->list.rows.at(0).price), noLiveStream);

    // The connection comes up: the row registers and is asked for.
    s->endOfDay = false;
    s->connFeed = true;
    const int asked = receivedOfType(TnMessage::ocaMarketWatchReq).size();
    mw->slot_ExchConnChanged();
    QVERIFY(!mw->list.rows.at(0).noLiveStream);
    QVERIFY(registered());
    // Only a row that had no live stream before is asked for. For one that was live already the
    // signal changes nothing, and no request is expected.
    QTRY_COMPARE(receivedOfType(TnMessage::ocaMarketWatchReq).size(),
                 asked + (noLiveStream ? 1 : 0));
    // It goes down again: the registration ends.
    s->delayed = true;
    s->connFeed = false;
    mw->slot_ExchConnChanged();
    QVERIFY(mw->list.rows.at(0).noLiveStream);
    QVERIFY(!registered());
    s->endOfDay = keptEndOfDay;
    s->delayed = false;
}

void tst_MarketWatch::priceAlerts_data()
{
    QTest::addColumn<int>("side");
    QTest::addColumn<double>("linePrice");
    QTest::addColumn<QList<double>>("trades");
    QTest::addColumn<int>("firesAt");
    QTest::addColumn<QString>("text");
    // The line fires when a trade is at or beyond it on its side; equality is enough. From the
    // quote at 99, the trade at 100 meets the Above line at once.
    QTest::newRow("above, a trade at the line") << 1 << 100.0 << QList<double>{100, 102, 99, 103}
                                                 << 0 << "Price Above 100";
    // The price rises from 99 to 100 and still fires a Below line at 100. The test is on where the
    // price stands, not on the direction it came from.
    QTest::newRow("below, a trade at the line") << -1 << 100.0 << QList<double>{100, 98, 101, 97}
                                                 << 0 << "Price Below 100";
    // 100 is under 100.5 and does nothing, 101 fires at index 1. The later return to 100 and rise
    // to 102 must not fire again.
    QTest::newRow("above, crossed upwards") << 1 << 100.5 << QList<double>{100, 101, 100, 102}
                                             << 1 << "Price Above 100.5";
    QTest::newRow("below, crossed downwards") << -1 << 98.5 << QList<double>{100, 98, 99, 97}
                                               << 1 << "Price Below 98.5";
    // The highest trade is 104.5, short of 105. The -1 means that nothing fires, and all the marks
    // must stay unset.
    QTest::newRow("above, the price stays below") << 1 << 105.0 << QList<double>{100, 101, 104.5}
                                                   << -1 << QString();
}

void tst_MarketWatch::priceAlerts()
{
    QFETCH(int, side);
    QFETCH(double, linePrice);
    QFETCH(QList<double>, trades);
    QFETCH(int, firesAt);
    QFETCH(QString, text);
    MarketWatch *mw = mainWatch();
    SymbolInfoItem *btc = details(18301802);
    QVERIFY(btc);
    quotedRow(btc);
    // Other lines of the instrument take no part: a plain line, a chart's alert line.
    addAlertLine(18301802, 100, 1);
    hub->lines->getLineList(18301802, false)->lines.last().lineType = 0;
    addAlertLine(18301802, 100, 1);
    hub->lines->getLineList(18301802, false)->lines.last().chartType = TnQmlType::TimeFrame;
    const QUuid id = addAlertLine(18301802, linePrice, side);
    // Adding lines may have set this flag. It is cleared so that it can later show whether the
    // alert marked the store as changed.
    hub->lines->changed = false;
    hub->alertLog.clear();
    hub->alertsDisabled = false;
    // This machine's media backend cannot make a player.
    hub->soundAvailable = false;
    if (firesAt >= 0)
        QCOMPARE(TnData::priceToStr(btc, linePrice, 0), text.section(QLatin1Char(' '), 2));

    QList<int> logSizes;
    for (int i = 0; i < trades.size(); ++i) {
        trade(18301802, trades.at(i), i);
        logSizes << int(hub->alertLog.size());
    }
    QList<int> expected;
    // For four trades and a hit at index 1 this gives 0, 1, 1, 1: the log grows once and then
    // stays as it is.
    for (int i = 0; i < trades.size(); ++i)
        expected << (firesAt >= 0 && i >= firesAt ? 1 : 0);
    // Every later crossing fires nothing: the line is triggered.
    QCOMPARE(logSizes, expected);
    QCOMPARE(lineOf(18301802, id)->alertFired, firesAt >= 0);
    QCOMPARE(hub->lines->changed, firesAt >= 0);
    QCOMPARE(windowMarked(mw), firesAt >= 0);
    // Nothing was logged in this case, so first() below must not be reached.
    if (firesAt < 0)
        return;
    const AlertLogItem &logged = hub->alertLog.first();
    QCOMPARE(logged.message, text);
    QCOMPARE(logged.valueText, TnData::priceToStr(btc, trades.at(firesAt), 0));
    QCOMPARE(logged.ruleId, id);
    QCOMPARE(logged.symbolId, 18301802);
    QCOMPARE(logged.dataType, int(LimitTypes::price));
    QCOMPARE(logged.className, QStringLiteral("MarketWatch"));
    // Nothing was picked in the window's selector: it has no instrument, so no time.
    QVERIFY(!logged.time.isValid());
    // The next save leaves the fired line out; the others stay.
    const QString saved = QString::fromUtf8(hub->lines->toJson());
    QVERIFY(!saved.contains(id.toString(QUuid::WithoutBraces)));
    QCOMPARE(hub->lines->getLineList(18301802, false)->lines.size(), 3);
    hub->lines->getLineList(18301802, false)->lines.clear();
}

void tst_MarketWatch::alertLogTimeOfTheWindow_data()
{
    QTest::addColumn<int>("picked");
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<QDateTime>("now");
    // The Alert Log's time, as exchange-time fields; invalid: no time.
    QTest::addColumn<QDateTime>("shown");
    // 08:30 UTC is chosen so that the exchange time of ES, six hours less in these rows, is 02:30.
    // That clock time falls into the skipped or the repeated hour of the Berlin zone on these
    // days, where a detour through local time would go wrong.
    const QDateTime spring(QDate(2026, 3, 29), QTime(8, 30), QTimeZone::utc());
    const QDateTime autumn(QDate(2026, 10, 25), QTime(8, 30, 15), QTimeZone::utc());
    // With nothing picked the expected time is an invalid one, and the log's time column is then
    // empty.
    QTest::newRow("nothing picked: no time") << 0 << QByteArray("UTC") << spring << QDateTime();
    // BTC-USD's row raises the alert; ES, picked last, is the window's instrument (CME).
    QTest::newRow("ES picked: ES's exchange time") << 100 << QByteArray("UTC") << spring
            << QDateTime(QDate(2026, 3, 29), QTime(2, 30), QTimeZone::utc());
    QTest::newRow("ES picked, machine in Europe/Berlin, inside its spring gap")
            << 100 << QByteArray("Europe/Berlin") << spring
            << QDateTime(QDate(2026, 3, 29), QTime(2, 30), QTimeZone::utc());
    QTest::newRow("ES picked, machine in Europe/Berlin, its repeated autumn hour")
            << 100 << QByteArray("Europe/Berlin") << autumn
            << QDateTime(QDate(2026, 10, 25), QTime(2, 30, 15), QTimeZone::utc());
    // This instrument has an offset of 0, so the shown time equals the UTC time, whatever the
    // machine's zone.
    QTest::newRow("BTC-USD picked, machine in Europe/Berlin") << 18301802
            << QByteArray("Europe/Berlin") << spring << spring;
}

// A Market Watch alert is logged with the time of the window's own instrument, the one last
// picked in its selector, as a chart's alert is; a window without one logs no time.
void tst_MarketWatch::alertLogTimeOfTheWindow()
{
    QFETCH(int, picked);
    QFETCH(QByteArray, zone);
    QFETCH(QDateTime, now);
    QFETCH(QDateTime, shown);
    const QByteArray oldZone = qgetenv("TZ");
    qputenv("TZ", zone);
    tzset();
    const qint64 oldOffset = hub->serverTimeOffsetMs;
    // Puts back the zone, the clock and the server offset also when a check fails and returns
    // early.
    const auto restore = qScopeGuard([this, oldZone, oldOffset] {
        qputenv("TZ", oldZone);
        tzset();
        hub->clock = nullptr;
        hub->serverTimeOffsetMs = oldOffset;
    });
    MarketWatch *mw = mainWatch();
    SymbolInfoItem *btc = details(18301802);
    QVERIFY(btc);
    // With an offset of 0, taking the time from the row's instrument would show 08:30 where 02:30
    // is expected for ES. The two sources can thus be told apart.
    QCOMPARE(btc->utcOffset, 0);
    if (picked != 0) {
        SymbolInfoItem *sym = details(picked);
        QVERIFY(sym);
        mw->selectSymbol(sym, 0);
    }
    // Clears the rows, including the one that picking an instrument may have added. The window's
    // picked instrument is not affected, and that difference is what the test is about.
    quotedRow(btc);
    addAlertLine(18301802, 100, 1);
    hub->alertLog.clear();
    hub->alertsDisabled = false;
    hub->soundAvailable = false;
    hub->serverTimeOffsetMs = 0;
    // A fixed clock together with an offset of 0 makes the hub's time exactly the value from the
    // table.
    hub->clock = [now] { return now; };

    TnBaseWin *page = nullptr;
    hub->runComponent(QStringLiteral("AlertLog"), &page, false);
    auto *log = qobject_cast<AlertLog *>(page);
    QVERIFY(log);
    QTRY_VERIFY(log->qmlWin);
    QAbstractItemModelTester logTester(log->dataModel(),
                                       QAbstractItemModelTester::FailureReportingMode::QtTest);
    // The Below and Above rules include equality, so 100 sets off the Above line at 100 and gives
    // one log entry.
    trade(18301802, 100, 0);
    QCOMPARE(hub->alertLog.size(), 1);
    const AlertLogModel *model = log->dataModel();
    QCOMPARE(model->rowCount(), 1);
    // The role numbers serve as column numbers in this model, so the text is read by column with
    // the display role.
    const auto text = [model](int column) {
        return model->data(model->index(0, column), Qt::DisplayRole).toString();
    };
    QCOMPARE(text(AlertLogModelTypes::SymbolRole), QStringLiteral("BTC-USD"));
    QCOMPARE(text(AlertLogModelTypes::TextRole), QStringLiteral("Price Above 100"));
    QCOMPARE(text(AlertLogModelTypes::TimeRole),
             shown.isValid() ? shown.toString(AlertLogModel::timeFormat()) : QString());
    QCOMPARE(hub->alertLog.first().time, shown);
    // The pointer becomes null when the window object is destroyed. Closing may do that later from
    // the event loop, so the test waits for it instead of checking at once.
    QPointer<AlertLog> gone(log);
    log->qmlWin->close();
    QTRY_VERIFY(!gone);
    hub->lines->getLineList(18301802, false)->lines.clear();
}

void tst_MarketWatch::repeatedPriceRunsNoAlertTest()
{
    MarketWatch *mw = mainWatch();
    SymbolInfoItem *btc = details(18301802);
    QVERIFY(btc);
    const int idx = quotedRow(btc);
    hub->soundAvailable = false;
    hub->alertLog.clear();
    trade(18301802, 100, 0);
    // The last price is now 101, up from 100 and above the quoted high of 100.5.
    trade(18301802, 101, 1);
    // A Below line at the current price would fire at once if tested.
    const QUuid id = addAlertLine(18301802, 101, -1);
    // The price is the same as before, so alerts are not tested, though 101 would satisfy a Below
    // line at 101. The row also keeps its side and its new-high mark.
    trade(18301802, 101, 2);
    QVERIFY(!lineOf(18301802, id)->alertFired);
    QCOMPARE(mw->list.rows.at(idx).priceSide, 1);
    QVERIFY(mw->list.rows.at(idx).newHigh);
    QCOMPARE(hub->alertLog.size(), 0);
    // The first trade with a different price runs the test, and 98 is below 101, so the line fires
    // now.
    trade(18301802, 98, 3);
    QVERIFY(lineOf(18301802, id)->alertFired);
    QCOMPARE(hub->alertLog.size(), 1);
    QCOMPARE(hub->alertLog.first().message, QStringLiteral("Price Below 101"));
    hub->lines->getLineList(18301802, false)->lines.clear();
}

void tst_MarketWatch::disabledAlertsAreConsumedSilently()
{
    MarketWatch *mw = mainWatch();
    SymbolInfoItem *es = details(100);
    QVERIFY(es);
    quotedRow(es);
    const int sid = es->currInstr;
    hub->soundAvailable = false;
    hub->mobileAlertsOn = 1;
    hub->mobileAlertQueue.clear();
    hub->alertLog.clear();
    // The server rows: the line's own link fields, and the row's contract id.
    const qint64 aid = 1700000000123LL;
    // Two server rows share the alert id and differ in sid: one has the instrument's id, as the
    // line does, and the other the contract's. Together they show which sid is used to find the
    // row.
    for (int rowSid : {100, sid}) {
        PriceAlertItem item;
        item.sid = rowSid;
        item.aid = aid;
        item.side = 1;
        hub->priceAlertModel.addRow(item);
    }
    QAbstractItemModelTester alertsTester(&hub->priceAlertModel,
                                          QAbstractItemModelTester::FailureReportingMode::QtTest);
    // The line asks for both a message and a phone alert, so every output would be used if the
    // general switch did not suppress it.
    const QUuid server = addAlertLine(100, 100, 1, aid, 100, true, true);
    hub->alertsDisabled = true;
    trade(sid, 100.25);
    // While alerts are off, a line that is reached still counts as fired. It will not catch up
    // with its alert when alerts are switched on again.
    QVERIFY(lineOf(100, server)->alertFired);
    // The server row that matches the line's own sid and alert id is removed, and the row with the
    // contract's sid stays.
    QCOMPARE(hub->priceAlertModel.rowCount(), 1);
    QCOMPARE(hub->priceAlertModel.rows.at(0).sid, sid);
    QVERIFY(hub->alertLog.isEmpty());
    QVERIFY(hub->mobileAlertQueue.isEmpty());
    QVERIFY(!windowMarked(mw));

    // Switched on again: a server alert goes to the log only, a local one also to the phone.
    hub->alertsDisabled = false;
    // Both lines stand at 100.5 and ask for a phone alert. They differ in idAlert: a value other
    // than 0 marks the server alert, and 0 the local one.
    const QUuid second = addAlertLine(100, 100.5, 1, aid + 1, 100, false, true);
    const QUuid local = addAlertLine(100, 100.5, 1, 0, 0, false, true);
    trade(sid, 100.5);
    QVERIFY(lineOf(100, second)->alertFired && lineOf(100, local)->alertFired);
    // Both go to the log, but just the local one into the phone queue. Its text names the
    // instrument with the code of the contract that traded.
    QCOMPARE(hub->alertLog.size(), 2);
    QCOMPARE(hub->mobileAlertQueue.size(), 1);
    QCOMPARE(hub->mobileAlertQueue.first().ruleId, local);
    QCOMPARE(hub->mobileAlertQueue.first().symbolName, es->getNameWithContrCode(sid));
    QVERIFY(windowMarked(mw));
    hub->lines->getLineList(100, false)->lines.clear();
}

void tst_MarketWatch::peerDemoAlertLineFiresOnce()
{
    MarketWatch *mw = mainWatch();
    // The feed stands still; the test's own trades cross the line.
    stream->stopFeed();
    installChart(*peer);
    // Read through a function, so the peer can take the feed's price whenever it needs it. With
    // the feed stopped it gives the same value each time.
    const auto feedPrice = [this] { return stream->feedQuote(18301802).price; };
    const double start = feedPrice();
    // Makes the peer serve an Above line half a point over the feed's price, so the line has not
    // been reached yet when it is loaded.
    backendChart(*peer)->serveDemoAlertLine(18301802, feedPrice, 0.5);
    // The user data the peer serves, read as the hub reads it.
    const QString packed = backendChart(*peer)->selfParams.value(QStringLiteral("userLines")).content;
    QVERIFY(TnBaseJSON::unpack(*hub->lines, packed.toLatin1()));
    LineList *lines = hub->lines->getLineList(18301802, false);
    QVERIFY(lines);
    QCOMPARE(lines->lines.size(), 1);
    // A copy, so its price stays available for the trades sent below while the original line
    // changes to fired.
    const LineItem demo = lines->lines.first();
    QCOMPARE(demo.lineType, 1);
    QCOMPARE(demo.chartType, int(TnQmlType::MarketWatch));
    QCOMPARE(demo.alertSide, 1);
    QVERIFY(demo.alertMsg);
    QVERIFY(demo.alertSend);
    QVERIFY(qFuzzyCompare(demo.price, start + 0.5));

    // Real trade lines through the stream link: the first crossing fires, later ones not.
    hub->soundAvailable = false;
    hub->alertLog.clear();
    int row = -1;
    for (int i = 0; i < mw->list.count(); ++i)
        if (mw->list.rows.at(i).id == 18301802)
            row = i;
    QVERIFY(row >= 0);
    // Builds a trade as the text line the stream carries, so the path from the link through
    // parsing to the row is used. The member trade() would skip that part.
    const auto send = [this](double price) {
        return stream->sendLines({StreamPeer::tradeLine(
                {QStringLiteral("18301802"), QString::number(price, 'f', 2),
                 StreamPeer::timeText(QDateTime::currentDateTimeUtc()), QStringLiteral("5"),
                 QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("1"),
                 QStringLiteral("1"), QStringLiteral("-1"), QString::number(price - 0.25, 'f', 2),
                 QString::number(price, 'f', 2), QStringLiteral("-1"), QStringLiteral("0"),
                 QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("999999")})});
    };
    // The stream link is up and carries the instrument's trades.
    QTRY_VERIFY_WITH_TIMEOUT(stream->last() && stream->last()->answered
                                     && stream->tradeSubscriptions().contains(18301802),
                             10000);
    QVERIFY(send(demo.price + 0.5));
    QTRY_VERIFY(lines->lines.first().alertFired);
    QCOMPARE(hub->alertLog.size(), 1);
    QCOMPARE(hub->alertLog.first().message,
             QStringLiteral("Price Above ") + TnData::priceToStr(mw->list.rows.at(row).info,
                                                                  demo.price, 0));
    // The price falls under the line and rises over it again. Waiting for the last of the two
    // prices ensures that both trades were handled before the log is checked for a second entry.
    QVERIFY(send(demo.price - 1));
    QVERIFY(send(demo.price + 1));
    QTRY_COMPARE(mw->list.rows.at(row).price, demo.price + 1);
    QCOMPARE(hub->alertLog.size(), 1);
}

// The generated main needs the class alone, so the tests and helpers below can follow it in the
// same source. The moc file is included here because the class with Q_OBJECT is declared in a
// .cpp.
QTEST_MAIN(tst_MarketWatch)
#include "tst_marketwatch.moc"

namespace {

// Turns a menu into what the user sees: invisible entries are skipped, separators become "-", and
// red entries get a mark. Comparing the list thus checks order, visibility and colour together.
QStringList menuRows(const TnSetupModel &menu)
{
    QStringList out;
    for (const SetupItem &item : menu.items) {
        if (!item.visible)
            continue;
        QString row = item.type == TnSetupModel::SeparatorType ? QStringLiteral("-") : item.name;
        if (item.color == QColor(Qt::red))
            row += QStringLiteral(" (red)");
        out << row;
    }
    return out;
}

// A window that follows a linked Market Watch and records what it was told.
class LinkedWin : public TestWinBase
{
public:
    LinkedWin(TnData *hub)
        : TestWinBase(hub, QStringLiteral("Linked_1"), QStringLiteral("Linked"),
                      QStringLiteral("LW"), false)
    {
        allowLinkedWin = true;
    }
    // The three overrides write into one list, so a test can check the order of the calls as well
    // as their values.
    void setSymbolId(int id) override { calls << QStringLiteral("symbol %1").arg(id); }
    void selectContract(int id) override { calls << QStringLiteral("contract %1").arg(id); }
    void onApplyClick() override { calls << QStringLiteral("apply"); }
    QStringList calls;
};

} // namespace

void tst_MarketWatch::setupMenuOrder()
{
    MarketWatch *mw = mainWatch();
    QStringList actions;
    for (const SetupItem &item : mw->setupMenu.items)
        actions << (item.type == TnSetupModel::SeparatorType ? QStringLiteral("-") : item.action);
    const QStringList common = {"desktop", "stop_local_alerts", "symbol_lookup", "mw_col_visible",
                                "mw_property", "-", "delete_profile", "load_profile",
                                "save_profile", "-", "hide_ctrl_panel", "simulator",
                                "stay_on_top"};
    const QStringList app = {"connections", "global_options", "global_hotkey", "alerts_options",
                             "dom_options", "trading_fee", "color_dialog", "change_password",
                             "exp_imp_template", "invoices", "-", "clear_symbol_list",
                             "stop_all_alerts", "disable_all_alerts", "-"};
    // The main window has its own 15 entries first and then the 13 that any Market Watch has. The
    // fixed positions below follow from that: 12 is the stop command, 21 and 22 are the list
    // entries after "mw_property" and the separator.
    QCOMPARE(actions, app + common);
    const SetupItem &stop = mw->setupMenu.items.at(12);
    QCOMPARE(stop.name, QStringLiteral("Stop All Alerts"));
    QCOMPARE(stop.shortcut, QStringLiteral("Ctrl+A"));
    QCOMPARE(mw->setupMenu.items.at(13).type, int(TnSetupModel::SwitchType));
    QCOMPARE(mw->setupMenu.items.at(21).color, QColor(Qt::red));
    // No list saved and none current: both list entries are hidden.
    QVERIFY(!mw->setupMenu.items.at(21).visible);
    QVERIFY(!mw->setupMenu.items.at(22).visible);

    MarketWatch *second = openSecond();
    QVERIFY(second);
    QStringList secondActions;
    for (const SetupItem &item : second->setupMenu.items)
        secondActions << (item.type == TnSetupModel::SeparatorType ? QStringLiteral("-")
                                                                   : item.action);
    // The second window must not offer the program-wide entries, so its menu is just the common
    // part.
    QCOMPARE(secondActions, common);
    // Unknown dialogs are refused with their log line, nothing opens.
    mw->runDialog(QStringLiteral("NoSuchDialog"));
    QVERIFY(mw->qmlWin->findChildren<QQuickWindow *>(QStringLiteral("NoSuchDialog")).isEmpty());
}

void tst_MarketWatch::layoutMenu()
{
    MarketWatch *mw = mainWatch();
    QCOMPARE(menuRows(mw->layoutMenu), QStringList({"Save Layout", "Save All Snapshots"}));
    // One entry is there without any saved layout, and each saved one adds another. After A and B
    // there are 3.
    QCOMPARE(mw->layoutList.rowCount(), 1);

    // "-" and an empty text are refused as names.
    mw->inputDialogResultBase(QStringLiteral("save_layout"), true, QStringLiteral("-"));
    mw->inputDialogResultBase(QStringLiteral("save_layout"), true, QString());
    QCOMPARE(menuRows(mw->layoutMenu), QStringList({"Save Layout", "Save All Snapshots"}));

    mw->inputDialogResultBase(QStringLiteral("save_layout"), true, QStringLiteral("A"));
    mw->inputDialogResultBase(QStringLiteral("save_layout"), true, QStringLiteral("B"));
    // The current layout is set by hand here, so the menu has to be rebuilt before it can show the
    // entry to delete A.
    hub->layoutName = QStringLiteral("A");
    mw->fillLayoutMenu();
    QCOMPARE(menuRows(mw->layoutMenu),
             QStringList({"A", "B", "-", "Save Layout", "Delete A (red)", "Set Default",
                          "Save All Snapshots"}));
    QCOMPARE(mw->layoutList.rowCount(), 3);
    // Saving under the current name replaces it: one item for the name.
    mw->inputDialogResultBase(QStringLiteral("save_layout"), true, QStringLiteral("A"));
    QCOMPARE(menuRows(mw->layoutMenu).count(QStringLiteral("A")), 1);
    // The saves went to the backend as group parameters of the group "layout".
    QTRY_VERIFY(receivedOfType(TnMessage::ocaSaveUserGroupParam).size() >= 3);
    const TnMessage *last = receivedOfType(TnMessage::ocaSaveUserGroupParam).constLast();
    QCOMPARE(field(*last, TnMessage::ocfGroupName), QStringLiteral("layout"));
    TnLayout saved;
    // Unpacks what was really sent, so the check covers the stored form and not just that a
    // message went out.
    QVERIFY(TnBaseJSON::unpack(saved, field(*last, TnMessage::ocfText).toLatin1()));
    QVERIFY(!saved.list.isEmpty());
    QCOMPARE(saved.list.first().objName, QStringLiteral("MarketWatch"));

    // Delete asks, then removes the current one.
    mw->layoutMenuProc(QStringLiteral("delete"), QString());
    QTRY_VERIFY(lastDialog(mw, "QuestionDialog"));
    QQuickWindow *question = lastDialog(mw, "QuestionDialog");
    QCOMPARE(question->property("msgText").toString(),
             QStringLiteral("Are you sure you want to delete layout A?"));
    mw->questionDialogResultBase(QStringLiteral("delete_layout"), true);
    // Deleting the current layout also leaves the program without a current one. The menu
    // therefore loses both A and its delete entry, while B stays.
    QVERIFY(hub->layoutName.isEmpty());
    QCOMPARE(menuRows(mw->layoutMenu),
             QStringList({"B", "-", "Save Layout", "Set Default", "Save All Snapshots"}));
    // Without a current layout "Delete" asks nothing.
    const int dialogs = mw->qmlWin->findChildren<QQuickWindow *>().size();
    mw->layoutMenuProc(QStringLiteral("delete"), QString());
    QCOMPARE(mw->qmlWin->findChildren<QQuickWindow *>().size(), dialogs);
}

void tst_MarketWatch::layoutLoad()
{
    installChart(*peer);
    MarketWatch *mw = mainWatch();
    MarketWatch *second = openSecond();
    QVERIFY(second);
    // Loading closes the windows and opens new ones, so the pointer to the second window cannot be
    // used to find it afterwards. The id is copied and looked up in the hub.
    const QUuid secondId = second->winUuid;
    mw->inputDialogResultBase(QStringLiteral("save_layout"), true, QStringLiteral("Two windows"));
    QTRY_VERIFY(!receivedOfType(TnMessage::ocaSaveUserGroupParam).isEmpty());
    // The backend holds a newer copy than the cache: the load asks for it.
    const int idx = hub->findUserGroupParam(QStringLiteral("layout"), QStringLiteral("Two windows"), 0);
    QVERIFY(idx >= 0);
    // A sequence number higher than that of the cached copy makes the cache count as outdated.
    // Without this the load would be served locally, and the wait for the backend could not be
    // observed.
    hub->groupParams[idx].seq += 5;
    // Emptied so that the name found after the call must come from the load and not from the save
    // before it.
    hub->layoutName.clear();
    mw->layoutMenuProc(QStringLiteral("load"), QStringLiteral("Two windows"));
    QVERIFY(mw->busy);
    QCOMPARE(hub->layoutName, QStringLiteral("Two windows"));
    // The windows stay open until the layout is at hand.
    QVERIFY(second->qmlWin);
    // The id returns to 0 when the reply has been taken. Restoring the windows goes on after that
    // and has its own wait below.
    QTRY_VERIFY_WITH_TIMEOUT(mw->layoutLoadReqId == 0, 5000);
    // The restored second Market Watch comes back with its window id.
    QTRY_VERIFY_WITH_TIMEOUT(hub->findWinByUuid(secondId) && hub->findWinByUuid(secondId)->qmlWin,
                             5000);
    QVERIFY(menuRows(mw->layoutMenu).contains(QStringLiteral("Delete Two windows (red)")));
}

void tst_MarketWatch::layoutLoadFailureKeepsWindows()
{
    installChart(*peer);
    MarketWatch *mw = mainWatch();
    MarketWatch *second = openSecond();
    QVERIFY(second);
    // Listed, yet the backend has no content for it.
    hub->groupParams.append({QStringLiteral("layout"), QStringLiteral("Gone"), 3, 0});
    mw->layoutMenuProc(QStringLiteral("load"), QStringLiteral("Gone"));
    // The layout is listed but not cached, so a request has to go out and the window is busy until
    // the backend's reply shows there is nothing.
    QVERIFY(mw->busy);
    QTRY_VERIFY_WITH_TIMEOUT(!mw->busy, 5000);
    QTRY_VERIFY(lastDialog(mw, "InfoDialog"));
    QQuickWindow *info = lastDialog(mw, "InfoDialog");
    QCOMPARE(info->property("msgText").toString(), QStringLiteral("Layout Gone could not be loaded"));
    QVERIFY(second->qmlWin);

    // No answer at all: the load gives up after its time.
    hub->groupParams.append({QStringLiteral("layout"), QStringLiteral("Silent"), 3, 0});
    // Returning true tells the peer that the message has been dealt with. Nothing is sent back, so
    // the load can end through its timer alone.
    peer->setResponder(TnMessage::ocaGetUserGroupParam,
                       [](PeerLink *, const TnMessage &) { return true; });
    mw->layoutMenuProc(QStringLiteral("load"), QStringLiteral("Silent"));
    QVERIFY(mw->busy && mw->layoutLoadTimer.isActive());
    // The real time limit is checked first, and then the timer is restarted with 50 ms so the test
    // does not have to wait for it.
    QCOMPARE(mw->layoutLoadTimer.interval(), MarketWatch::kLayoutLoadTimeoutMs);
    mw->layoutLoadTimer.setInterval(50);
    mw->layoutLoadTimer.start();
    QTRY_VERIFY(!mw->busy);
    QVERIFY(second->qmlWin);
    // A late reply is ignored.
    QCOMPARE(mw->layoutLoadReqId, 0);
}

void tst_MarketWatch::defaultLayoutAtStart_data()
{
    QTest::addColumn<QString>("cached");
    QTest::addColumn<bool>("saved");
    QTest::addColumn<bool>("loads");
    QTest::newRow("cached and saved") << "Morning" << true << true;
    QTest::newRow("cached and missing") << "Morning" << false << false;
    QTest::newRow("none") << "" << false << false;
}

void tst_MarketWatch::defaultLayoutAtStart()
{
    QFETCH(QString, cached);
    QFETCH(bool, saved);
    QFETCH(bool, loads);
    MarketWatch *mw = mainWatch();
    if (saved)
        mw->inputDialogResultBase(QStringLiteral("save_layout"), true, cached);
    mw->setDefaultLayout(cached);
    QCOMPARE(mw->defaultLayout(), cached);
    // Emptying the rows and running qmlInit again repeats the start of the window with the default
    // layout already in the cache.
    mw->list.clearRows();
    hub->layoutName.clear();
    mw->qmlInit();
    if (loads) {
        QVERIFY(mw->busy);
        // The start marks the window busy and puts the load itself off. The layout name appears
        // later, within the two seconds allowed below.
        QVERIFY(hub->layoutName.isEmpty());
        QTRY_COMPARE_WITH_TIMEOUT(hub->layoutName, cached, 2000);
        return;
    }
    // A default whose layout does not exist is forgotten, and the window falls back to the default
    // groups. The next start will then not look for it again.
    QCOMPARE(mw->defaultLayout(), QString());
    QCOMPARE(symbolColumn(mw->list), kDefaultRows);
    // "-" in the default-layout dialog clears it.
    mw->setDefaultLayout(QStringLiteral("X"));
    mw->setDefaultLayout(QStringLiteral("-"));
    QCOMPARE(mw->defaultLayout(), QString());
    QCOMPARE(hub->cache->value(QStringLiteral("DefaultLayout")), QByteArray());
}

void tst_MarketWatch::namedLists()
{
    MarketWatch *mw = mainWatch();
    MarketWatch *second = openSecond();
    QVERIFY(second);
    // The list as text before saving, to be compared with what the backend receives.
    const QString before = QString::fromUtf8(mw->list.toJson());
    // Saving asks for a name with the current one.
    mw->setupMenuProc(QStringLiteral("save_profile"), QString(), 0);
    QTRY_VERIFY(lastDialog(mw, "InputDialog"));
    QCOMPARE(lastDialog(mw, "InputDialog")->property("captionText").toString(),
             QStringLiteral("LIST NAME"));
    mw->inputDialogResultBase(QStringLiteral("save_profile"), true, QStringLiteral("Futures"));
    QCOMPARE(mw->listName, QStringLiteral("Futures"));
    QTRY_VERIFY(!receivedOfType(TnMessage::ocaSaveUserGroupParam).isEmpty());
    const TnMessage *sent = receivedOfType(TnMessage::ocaSaveUserGroupParam).constLast();
    QCOMPARE(field(*sent, TnMessage::ocfGroupName), QStringLiteral("MarketWatch"));
    QCOMPARE(field(*sent, TnMessage::ocfName), QStringLiteral("Futures"));
    // Starts at -1 so that a message without the field cannot pass for one that carries 0.
    int instr = -1;
    sent->getInt(TnMessage::ocfId, instr);
    QCOMPARE(instr, 0);
    MWSymbolList unpacked;
    QVERIFY(TnBaseJSON::unpack(unpacked, field(*sent, TnMessage::ocfText).toLatin1()));
    // The sent content is unpacked into a fresh list and written out again. Equal texts mean that
    // the packing lost nothing.
    QCOMPARE(QString::fromUtf8(unpacked.toJson()), before);
    // Every open Market Watch offers it at once.
    for (MarketWatch *w : {mw, second}) {
        QCOMPARE(menuRows(w->listMenu), QStringList{"Futures"});
        QVERIFY(w->setupMenu.items.at(w->setupMenu.indexOfAction("load_profile")).visible);
    }
    const SetupItem &del = mw->setupMenu.items.at(mw->setupMenu.indexOfAction("delete_profile"));
    QVERIFY(del.visible);
    QCOMPARE(del.name, QStringLiteral("Delete List Futures"));

    // Moving a row keeps the name; adding an instrument drops it.
    mw->setCurrentRow(1);
    mw->contextMenuProc(QStringLiteral("move_down"), QString());
    QCOMPARE(mw->listName, QStringLiteral("Futures"));
    mw->addSymbol(details(100), 0);
    // Once an instrument is added, the rows no longer match the saved list, so the window lets go
    // of the name, and the delete entry that depends on it disappears.
    QVERIFY(mw->listName.isEmpty());
    QVERIFY(!mw->setupMenu.items.at(mw->setupMenu.indexOfAction("delete_profile")).visible);

    // The second window loads it from the cache: its rows, its name, no current row.
    QCOMPARE(second->list.count(), 0);
    // For an entry of the submenu the list name comes first and the command second. The cached
    // copy is current, so the rows are in place as soon as the call returns, and just the details
    // are waited for.
    second->setupMenuProc(QStringLiteral("Futures"), QStringLiteral("load_profile"), 0);
    QCOMPARE(second->list.count(), unpacked.count());
    QCOMPARE(second->listName, QStringLiteral("Futures"));
    QCOMPARE(second->currentRow, -1);
    QTRY_VERIFY_WITH_TIMEOUT(second->detailsReqId == 0, 5000);

    // Delete asks, removes the saved list and keeps the rows.
    second->setupMenuProc(QStringLiteral("delete_profile"), QString(), 0);
    QTRY_VERIFY(lastDialog(second, "QuestionDialog"));
    QCOMPARE(lastDialog(second, "QuestionDialog")->property("msgText").toString(),
             QStringLiteral("Are you sure you want to delete list Futures?"));
    second->questionDialogResultBase(QStringLiteral("delete_profile"), true);
    QVERIFY(second->listName.isEmpty());
    // Deleting removes the saved list, not what the window shows. The rows stay and the window
    // merely has no list name any more.
    QCOMPARE(second->list.count(), unpacked.count());
    // This was the one saved list, so neither window has anything left to load.
    for (MarketWatch *w : {mw, second})
        QVERIFY(!w->setupMenu.items.at(w->setupMenu.indexOfAction("load_profile")).visible);
    // An empty list offers no save.
    const int dialogs = second->qmlWin->findChildren<QQuickWindow *>().size();
    second->list.clearRows();
    second->setupMenuProc(QStringLiteral("save_profile"), QString(), 0);
    QCOMPARE(second->qmlWin->findChildren<QQuickWindow *>().size(), dialogs);
}

void tst_MarketWatch::secondLoadWins()
{
    installChart(*peer);
    MarketWatch *mw = mainWatch();
    // Two saved lists whose backend copies are newer than the cache.
    MWSymbolList one;
    one.appendSymbolRow(0, 0, QStringLiteral("One"));
    one.appendSymbolRow(100, 0, QString());
    MWSymbolList two;
    two.appendSymbolRow(0, 0, QStringLiteral("Two"));
    two.appendSymbolRow(10010, 0, QString());
    hub->saveUserGroupParam(QStringLiteral("MarketWatch"), QStringLiteral("one"), 0, &one);
    hub->saveUserGroupParam(QStringLiteral("MarketWatch"), QStringLiteral("two"), 0, &two);
    // Makes the listed versions newer than the cached ones, so both loads have to ask the backend
    // and can overlap.
    for (TnData::GroupParamEntry &e : hub->groupParams)
        e.seq += 10;
    QSignalSpy unsubscribed(hub.get(), &TnData::sig_BackendMessage);
    const int sidsBefore = [&] {
        QSet<int> s;
        for (const MWSymbolRow &r : std::as_const(mw->list.rows))
            if (r.sid > 0)
                s.insert(r.sid);
        return int(s.size());
    }();
    QVERIFY(sidsBefore > 0);
    SymbolStream *btc = hub->tradeStream->symbols.value(18301802, nullptr);
    QVERIFY(btc && btc->users.contains(mw->objName));
    mw->setupMenuProc(QStringLiteral("one"), QStringLiteral("load_profile"), 0);
    const int first = mw->listLoadReqId;
    // Started while the first load is still waiting. The new request id takes the place of the old
    // one, so a reply to the first request no longer belongs to this window's load.
    mw->setupMenuProc(QStringLiteral("two"), QStringLiteral("load_profile"), 0);
    QVERIFY(mw->listLoadReqId != first && mw->busy);
    QTRY_VERIFY_WITH_TIMEOUT(mw->listLoadReqId == 0, 5000);
    QTRY_VERIFY_WITH_TIMEOUT(mw->detailsReqId == 0, 5000);
    QCOMPARE(mw->listName, QStringLiteral("two"));
    QCOMPARE(symbolColumn(mw->list).first(), QStringLiteral("Two"));
    // Two rows, a caption and one instrument, are the second list alone. Had both replies been
    // used, the result would depend on which came last.
    QCOMPARE(mw->list.count(), 2);
    // The old rows' live trades were given up.
    QVERIFY(!btc->users.contains(mw->objName));

    // Content that does not decode keeps the rows and the name.
    hub->groupParams.append({QStringLiteral("MarketWatch"), QStringLiteral("broken"), 50, 0});
    // The listing above and the peer's store both have to know the name, or the request would fail
    // for lack of content and not because the content cannot be decoded.
    backendChart(*peer)->groupParams.append(
            {QStringLiteral("MarketWatch"), QStringLiteral("broken"), 0, 50, QStringLiteral("@@@")});
    mw->setupMenuProc(QStringLiteral("broken"), QStringLiteral("load_profile"), 0);
    QTRY_VERIFY_WITH_TIMEOUT(mw->listLoadReqId == 0, 5000);
    // The content is decoded before the rows are replaced, so a failure costs nothing: name and
    // rows remain and the busy state ends.
    QCOMPARE(mw->listName, QStringLiteral("two"));
    QCOMPARE(mw->list.count(), 2);
    QVERIFY(!mw->busy);
}

void tst_MarketWatch::linkedWindows()
{
    MarketWatch *mw = mainWatch();
    LinkedWin linked(hub.get());
    const QString id = linked.winUuid.toString();
    mw->selectLinkedWin(id);
    QVERIFY(mw->isSelectedLinkedWin(id));
    // Link mode off: rows drive nothing.
    mw->setCurrentRow(1);
    QVERIFY(linked.calls.isEmpty());
    mw->setLinkedWinMode(true);
    // Looks for a row with a fixed contract. The default groups follow the current contract and
    // have contr_id 0, so the branch without the contract call is the one for them.
    int futureRow = -1;
    for (int r = 0; r < mw->list.count(); ++r)
        if (mw->list.rows.at(r).info && mw->list.rows.at(r).contr_id > 0)
            futureRow = r;
    if (futureRow < 0) {
        mw->setCurrentRow(1);
        const MWSymbolRow &row = mw->list.rows.at(1);
        // The linked window is told the instrument and then to apply it. For a row with a fixed
        // contract the contract comes between the two, as it can be chosen only once the
        // instrument is set.
        QCOMPARE(linked.calls, QStringList({QStringLiteral("symbol %1").arg(row.info->id), "apply"}));
    } else {
        mw->setCurrentRow(futureRow);
        const MWSymbolRow &row = mw->list.rows.at(futureRow);
        QCOMPARE(linked.calls,
                 QStringList({QStringLiteral("symbol %1").arg(row.info->id),
                              QStringLiteral("contract %1").arg(row.contr_id), "apply"}));
    }
    // Toggling twice unlinks.
    mw->selectLinkedWin(id);
    QVERIFY(!mw->isSelectedLinkedWin(id));
    linked.calls.clear();
    mw->setCurrentRow(2);
    QVERIFY(linked.calls.isEmpty());
    // A linked window that is gone leaves the saved set at the next save.
    mw->selectLinkedWin(id);
    TnLayoutData rec;
    mw->saveLayout(&rec);
    // The save also cleans the window's own set and not just the record, so an id that is dropped
    // does not come back with the next save.
    QVERIFY(!mw->isSelectedLinkedWin(id));
    QVERIFY(!rec.obj5.contains(linked.winUuid.toString(QUuid::WithoutBraces)));
}

void tst_MarketWatch::settingsDialogs_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("caption");
    QTest::newRow("global") << "global_options" << "globalProp" << "GLOBAL SETTINGS";
    QTest::newRow("hotkeys") << "global_hotkey" << "globalHotkey" << "GLOBAL HOTKEY";
    QTest::newRow("alerts") << "alerts_options" << "alertProp" << "ALERT SETTINGS";
    QTest::newRow("dom") << "dom_options" << "DoMProp" << "DoM SETTINGS";
    QTest::newRow("colours") << "color_dialog" << "customColorProp" << "COLOR DIALOG";
}

void tst_MarketWatch::settingsDialogs()
{
    QFETCH(QString, command);
    QFETCH(QString, code);
    QFETCH(QString, caption);
    MarketWatch *mw = mainWatch();
    QSignalSpy domChanged(hub.get(), &TnData::sig_DoMPropChanged);
    QSignalSpy hotkeys(hub.get(), &TnData::sig_ApplyGlobalHotkey);
    const int sentBefore = receivedOfType(TnMessage::ocaSaveUserSelfParam).size();

    mw->propDialogRes(code, TnBaseProp::CloseRes);
    // There is no event to wait for when nothing should happen. The short wait gives a message
    // sent by mistake time to reach the peer.
    QTest::qWait(50);
    QCOMPARE(receivedOfType(TnMessage::ocaSaveUserSelfParam).size(), sentBefore);

    mw->propDialogRes(code, TnBaseProp::ApplyRes);
    QTRY_COMPARE(receivedOfType(TnMessage::ocaSaveUserSelfParam).size(), sentBefore + 1);
    const TnMessage *applied = receivedOfType(TnMessage::ocaSaveUserSelfParam).constLast();
    QCOMPARE(field(*applied, TnMessage::ocfName), code);
    QVERIFY(!field(*applied, TnMessage::ocfText).isEmpty());
    // Two of the sets have a signal of their own for the parts of the program that use them. It
    // must come with its own set and stay silent for the others.
    QCOMPARE(domChanged.size(), code == QLatin1String("DoMProp") ? 1 : 0);
    QCOMPARE(hotkeys.size(), code == QLatin1String("globalHotkey") ? 1 : 0);

    mw->propDialogRes(code, TnBaseProp::RestoreDefaultRes);
    QTRY_COMPARE(receivedOfType(TnMessage::ocaSaveUserSelfParam).size(), sentBefore + 2);
    const TnMessage *restored = receivedOfType(TnMessage::ocaSaveUserSelfParam).constLast();
    QCOMPARE(field(*restored, TnMessage::ocfName), code);
    // Restoring the defaults sends the same name with an empty text, so the backend holds no
    // values for the set, while Apply sends the full content.
    QVERIFY(field(*restored, TnMessage::ocfText).isEmpty());

    // The menu command opens the settings dialog over the hub's set.
    mw->setupMenuProc(command, QString(), 0);
    QQuickWindow *dialog = lastDialog(mw, "PropertyDialog");
    if (dialog)
        QCOMPARE(dialog->property("captionText").toString(), caption);
}

void tst_MarketWatch::changePasswordFromTheMenu()
{
    MarketWatch *mw = mainWatch();
    mw->setupMenuProc(QStringLiteral("change_password"), QString(), 0);
    QPointer<QQuickWindow> dialog = lastDialog(mw, "ChangePwdDialog");
    QVERIFY(dialog);
    // -1 stands for the user's own password. The Connections dialog opens the same form with the
    // id of a connection instead.
    QCOMPARE(dialog->property("connId").toInt(), -1);
    QCOMPARE(dialog->property("win_parent").value<QObject *>(), mw->qmlWin);
    QVERIFY(mw->qmlWin->property("isDialogRun").toBool());
    // Captures the guarded pointer by reference and searches anew on each call, as the fields are
    // QML items in the dialog's visual tree.
    const auto item = [&dialog](const char *name) {
        return itemNamed(dialog->contentItem(), QLatin1String(name));
    };
    // Focus and mouse events reach the dialog reliably once it is on the screen.
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    QTRY_VERIFY(item("txtCurr")->hasActiveFocus());
    item("txtCurr")->setProperty("text", QStringLiteral("pw"));
    item("txtNew")->setProperty("text", QStringLiteral("new-pass-1"));
    item("txtRep")->setProperty("text", QStringLiteral("new-pass-1"));
    QQuickItem *apply = item("bApply");
    QTest::mouseClick(dialog, Qt::LeftButton, Qt::NoModifier,
                      apply->mapToScene(QPointF(apply->width() / 2, apply->height() / 2)).toPoint());
    QTRY_COMPARE(receivedOfType(TnMessage::ocaChangeUserPassword).size(), 1);
    QCOMPARE(field(*receivedOfType(TnMessage::ocaChangeUserPassword).first(), TnMessage::ocfText),
             QStringLiteral("new-pass-1"));
    // The dialog closes itself after the backend's answer and is destroyed, which sets the guarded
    // pointer to null. The main window must then be free for the next dialog.
    QTRY_VERIFY(!dialog);
    QVERIFY(!mw->qmlWin->property("isDialogRun").toBool());
}

void tst_MarketWatch::disableAllAlerts_data()
{
    QTest::addColumn<int>("timeout");
    QTest::addColumn<bool>("offAfter");
    QTest::newRow("10 minutes") << 10 << true;
    // A time of 0 switches the automatic return off, so alerts stay disabled however much time
    // passes.
    QTest::newRow("never") << 0 << false;
}

void tst_MarketWatch::disableAllAlerts()
{
    QFETCH(int, timeout);
    QFETCH(bool, offAfter);
    MarketWatch *mw = mainWatch();
    QDateTime now = QDateTime(QDate(2026, 3, 2), QTime(15, 0), QTimeZone::utc());
    // The clock refers to the local variable, so moving that variable on moves the hub's time. It
    // has to be taken out again before the function ends, as the variable is gone after that.
    hub->clock = [&now] { return now; };
    hub->alertProp.setInt(QStringLiteral("DisableTimeout"), timeout);
    QSignalSpy stopped(hub.get(), &TnData::sig_StopAllAlerts);
    const int idx = mw->setupMenu.indexOfAction(QStringLiteral("disable_all_alerts"));
    mw->setupMenuProc(QStringLiteral("disable_all_alerts"), QString(), 0);
    QVERIFY(hub->alertsDisabled);
    QVERIFY(mw->setupMenu.items.at(idx).checked);
    // Disabling the alerts also stops those that are sounding, with one signal. Switching them on
    // again must not send a second one.
    QCOMPARE(stopped.size(), 1);
    now = now.addSecs(9 * 60 + 55);
    hub->checkAlertsDisabled(now);
    QVERIFY(hub->alertsDisabled);
    // 9 minutes 55 seconds plus 5 seconds is exactly 10 minutes. The limit itself already counts
    // as reached, so alerts come back on at this check and the menu switch follows.
    now = now.addSecs(5);
    hub->checkAlertsDisabled(now);
    QCOMPARE(hub->alertsDisabled, !offAfter);
    QCOMPARE(mw->setupMenu.items.at(idx).checked, !offAfter);
    // Switching off stops nothing more.
    QCOMPARE(stopped.size(), 1);
    hub->clock = nullptr;
}

// Brings the connection list in before the dialog opens, so the rows are there from the start. The
// caller's function runs between the two steps, for state that the arriving list would overwrite.
// The result is null if the list or the window does not come.
QQuickWindow *tst_MarketWatch::openConnections(const std::function<void()> &beforeOpen)
{
    installGates(*peer);
    MarketWatch *mw = mainWatch();
    // The spy is set up before the list is sent, so the signal cannot be missed.
    QSignalSpy listed(hub.get(), &TnData::sig_ExchConnChanged);
    backendGates(*peer)->sendList(peer->lastLink());
    if (!listed.wait(5000))
        return nullptr;
    if (beforeOpen)
        beforeOpen();
    mw->setupMenuProc(QStringLiteral("connections"), QString(), 0);
    QQuickWindow *dialog = lastDialog(mw, "ConnectionDialog");
    if (dialog && !QTest::qWaitForWindowExposed(dialog))
        return nullptr;
    return dialog;
}

// Replaces the hub's list with made-up connections that have ids from 701 upwards. The second part
// of each pair is the state, with 1 for connected.
void tst_MarketWatch::fillConnections(const QList<QPair<QString, int>> &rows)
{
    hub->exchConnModel->clear();
    int id = 700;
    for (const auto &r : rows) {
        ExchConnItem c;
        c.id = ++id;
        c.code = r.first;
        c.ctype = QStringLiteral("LV");
        c.login = QStringLiteral("user%1").arg(id);
        c.active = 1;
        c.state = r.second;
        hub->exchConnModel->addRow(c);
    }
}

void tst_MarketWatch::clickItem(QQuickWindow *win, const char *name)
{
    // Delegates of a refilled list are made at the next polish.
    QQuickItem *item = nullptr;
    const bool shown = QTest::qWaitFor([&] {
        item = itemNamed(win->contentItem(), QLatin1String(name));
        return item && item->isVisible();
    }, 5000);
    // A failed check inside this helper returns from the helper and marks the test as failed, but
    // the calling test goes on with its next line.
    QVERIFY2(shown, name);
    // A button just shown is placed by its row at the next polish; until then it may lie
    // under another one.
    QVERIFY2(QQuickTest::qWaitForPolish(win), name);
    QTest::mouseClick(win, Qt::LeftButton, Qt::NoModifier,
                      item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint());
}

void tst_MarketWatch::connectionsListTheDemoConnection()
{
    QPointer<QQuickWindow> dialog = openConnections();
    QVERIFY(dialog);
    QCOMPARE(dialog->property("win_parent").value<QObject *>(), mainWatch()->qmlWin);
    QCOMPARE(dialog->title(), QStringLiteral("Connections"));
    QCOMPARE(dialog->property("captionText").toString(), QStringLiteral("CONNECTIONS"));
    // List rows are made by delegates and are found by their number in the visual tree. A missing
    // connRow1 shows that there is exactly one row.
    QQuickItem *row = itemNamed(dialog->contentItem(), QStringLiteral("connRow0"));
    QVERIFY(row);
    QStringList cells;
    for (const char *name : {"cellType", "cellLogin", "cellSystem", "cellState", "cellConnected"})
        cells << itemNamed(row, QLatin1String(name))->property("text").toString();
    QCOMPARE(cells, QStringList({"CQG", "demo", "Live", "On", "Yes"}));
    QVERIFY(!itemNamed(dialog->contentItem(), QStringLiteral("connRow1")));
    QVERIFY(!itemNamed(dialog->contentItem(), QStringLiteral("btnEdit"))->isVisible());
    // Esc closes it.
    QTest::keyClick(dialog, Qt::Key_Escape);
    QTRY_VERIFY(!dialog);
}

void tst_MarketWatch::connectionButtons_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<int>("connected");
    QTest::addColumn<QString>("buttons");

    // Edit and Remove are there in each of these cases. Reconnect and Change Password depend on
    // the kind of connection, and the last row shows that both also need it to be connected.
    QTest::newRow("RT connected") << "RT" << 1 << "btnEdit btnReconnect btnChangePassword btnRemove";
    QTest::newRow("CRYPTO connected") << "CRYPTO" << 1 << "btnEdit btnReconnect btnRemove";
    QTest::newRow("DCQG connected") << "DCQG" << 1 << "btnEdit btnChangePassword btnRemove";
    QTest::newRow("IB connected") << "IB" << 1 << "btnEdit btnRemove";
    QTest::newRow("QUIK connected") << "QUIK" << 1 << "btnEdit btnRemove";
    QTest::newRow("RT disconnected") << "RT" << 0 << "btnEdit btnRemove";
}

void tst_MarketWatch::connectionButtons()
{
    QFETCH(QString, code);
    QFETCH(int, connected);
    QFETCH(QString, buttons);

    QQuickWindow *dialog = openConnections();
    QVERIFY(dialog);
    // The connection under test is the second row, so a selection that wrongly stayed at the first
    // index would be noticed.
    fillConnections({{QStringLiteral("CQG"), 0}, {code, connected}});
    // The names are tried in a fixed order and joined by spaces, which gives the same form as the
    // text in the table.
    const auto shown = [dialog] {
        QStringList out;
        for (const char *name : {"btnEdit", "btnReconnect", "btnChangePassword", "btnRemove"}) {
            if (itemNamed(dialog->contentItem(), QLatin1String(name))->isVisible())
                out << QLatin1String(name);
        }
        return out.join(QLatin1Char(' '));
    };
    QCOMPARE(shown(), QString());
    QTRY_VERIFY(itemNamed(dialog->contentItem(), QStringLiteral("connRow1")));
    clickItem(dialog, "connRow1");
    QCOMPARE(itemNamed(dialog->contentItem(), QStringLiteral("list"))->property("currentIndex").toInt(), 1);
    QCOMPARE(shown(), buttons);
    // Any change of the list clears the selection.
    ExchConnItem more;
    more.id = 799;
    more.code = QStringLiteral("CQG");
    hub->exchConnModel->addRow(more);
    QCOMPARE(itemNamed(dialog->contentItem(), QStringLiteral("list"))->property("currentIndex").toInt(), -1);
    QCOMPARE(shown(), QString());
}

void tst_MarketWatch::connectionWaits_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("interval");
    QTest::addColumn<QString>("event");
    QTest::addColumn<bool>("waiting");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("caption");

    const QString none;
    // After switching on, a new list does not end the wait: the login's outcome is still to come
    // and arrives as an alert. After switching off or deleting, as the rows below show, the list
    // is the answer.
    QTest::newRow("on, list") << "on RT" << 15000 << "list" << true << none << none;
    QTest::newRow("on IB, list") << "on IB" << 30000 << "list" << true << none << none;
    QTest::newRow("off, list") << "off RT" << 15000 << "list" << false << none << none;
    QTest::newRow("on, alert ok") << "on RT" << 15000 << "alert ok" << false << none << none;
    QTest::newRow("on, alert bad")
        << "on RT" << 15000 << "alert <b>bad</b>" << false << "<b>bad</b>" << "FATAL";
    QTest::newRow("del, gate 1") << "del" << 10000 << "gate 1" << true << none << none;
    QTest::newRow("del, list") << "del" << 10000 << "list" << false << none << none;
    // A result of 1 is good, and a negative or zero one ends the wait with a message. -1 has its
    // own text and 0 gives the general one.
    QTest::newRow("reconn, gate -1")
        << "reconn" << 10000 << "gate -1" << false << "Username already in use." << "FATAL";
    QTest::newRow("on, gate 0")
        << "on RT" << 15000 << "gate 0" << false << "Unknown error. Please try again." << "FATAL";
    QTest::newRow("password, gate 1") << "pwd" << 3000 << "gate 1" << false << none << none;
    QTest::newRow("on, time-out")
        << "on RT" << 15000 << "timeout" << false
        << "No answer from the server. Please check the connection list later." << "WARNING";
}

void tst_MarketWatch::connectionWaits()
{
    QFETCH(QString, action);
    QFETCH(int, interval);
    QFETCH(QString, event);
    QFETCH(bool, waiting);
    QFETCH(QString, message);
    QFETCH(QString, caption);

    QQuickWindow *dialog = openConnections();
    QVERIFY(dialog);
    // The backend takes the request and stays silent.
    const auto silent = [](PeerLink *, const TnMessage &) { return true; };
    peer->setResponder(TnMessage::ocaDeleteGate, silent);
    peer->setResponder(TnMessage::ocaReconnGate, silent);
    // The timer is no visual item, so it is found among the QObject children, while the busy sign
    // is searched in the visual tree.
    auto *timer = dialog->findChild<QObject *>(QStringLiteral("timerWait"));
    QQuickItem *busy = itemNamed(dialog->contentItem(), QStringLiteral("busyInd"));
    QVERIFY(timer && busy);
    QVERIFY(!busy->isVisible());

    if (action.startsWith(QLatin1String("on")) || action.startsWith(QLatin1String("off"))) {
        // "on RT" splits into state 1 and the code "RT" after the space. The arguments are passed
        // as QVariant because the QML function takes untyped parameters.
        QVERIFY(QMetaObject::invokeMethod(dialog, "dialogNewConn",
                                          Q_ARG(QVariant, action.startsWith("on") ? 1 : 0),
                                          Q_ARG(QVariant, action.section(' ', 1))));
    } else if (action == QLatin1String("pwd")) {
        QVERIFY(QMetaObject::invokeMethod(dialog, "dialogChangePwdResult", Q_ARG(QVariant, 1)));
    } else {
        // The dialog normally remembers the connection when a row's button is pressed. Here it is
        // set directly, followed by the answer to its question.
        dialog->setProperty("connId", 501);
        QVERIFY(QMetaObject::invokeMethod(dialog, "questionDialogResult",
                                          Q_ARG(QString, action == "del" ? "delConnection" : "Reconnect"),
                                          Q_ARG(bool, true)));
        const int type = action == "del" ? TnMessage::ocaDeleteGate : TnMessage::ocaReconnGate;
        QTRY_COMPARE(receivedOfType(type).size(), 1);
        int id = 0;
        receivedOfType(type).first()->getInt(TnMessage::ocfId, id);
        QCOMPARE(id, 501);
    }
    QCOMPARE(timer->property("interval").toInt(), interval);
    QVERIFY(timer->property("running").toBool());
    QVERIFY(busy->isVisible());

    if (event == QLatin1String("list")) {
        QSignalSpy listed(hub.get(), &TnData::sig_ExchConnChanged);
        backendGates(*peer)->sendList(peer->lastLink());
        QVERIFY(listed.wait(5000));
    } else if (event.startsWith(QLatin1String("alert "))) {
        // The first six characters, "alert ", are cut off, so an alert of "ok" is what counts as
        // success and other text becomes the message.
        emit hub->qmlType->rithmicAlert(event.mid(6));
    } else if (event.startsWith(QLatin1String("gate "))) {
        emit hub->qmlType->setupGateRep(event.mid(5).toInt());
    } else {
        // Raises the timer's signal by hand, so the time-out is tried without waiting the 15
        // seconds.
        QVERIFY(QMetaObject::invokeMethod(timer, "triggered"));
    }
    QCOMPARE(busy->isVisible(), waiting);
    QCOMPARE(timer->property("running").toBool(), waiting);
    QQuickWindow *info = lastDialog(mainWatch(), "InfoDialog");
    if (message.isEmpty()) {
        QVERIFY(!info);
        return;
    }
    QVERIFY(info);
    QCOMPARE(info->property("msgText").toString(), message);
    QCOMPARE(info->property("captionText").toString(), caption);
    // Backend texts stand as they are.
    QQuickItem *text = itemNamed(info->contentItem(), QStringLiteral("message"));
    // The text from the backend is shown as plain text, so the tags in the alert above appear as
    // they were sent and are not interpreted.
    if (text)
        QCOMPARE(text->property("textFormat").toInt(), int(Qt::PlainText));
}

void tst_MarketWatch::connectionForm_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("system");
    QTest::addColumn<QString>("login");
    QTest::addColumn<QString>("pwd");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("sent");
    // The gateway's login report, then the message the user is shown.
    QTest::addColumn<QString>("gateway");
    QTest::addColumn<QString>("message");

    const QString refused;
    const QString ok = QStringLiteral("ok");
    // An empty expected text means that the form must refuse the input and send nothing.
    QTest::newRow("RT without a system") << "RT" << "" << "u1" << "p1" << "" << refused << ok << "";
    // Spaces and tabs around login and password are removed before sending, so " u1 " goes out as
    // "u1". The angle brackets in the gateway's answer must reach the user unchanged.
    QTest::newRow("RT") << "RT" << "APEX" << " u1 " << " p1\t" << ""
                        << R"({"sys":"APEX","l":"u1","p":"p1","state":1,"type":"RT","key":""})"
                        << "Login <u1> refused" << "Login <u1> refused";
    QTest::newRow("blank login") << "CQG" << "" << "   " << "p1" << "" << refused << ok << "";
    QTest::newRow("blank password") << "CQG" << "" << "u2" << "  " << "" << refused << ok << "";
    // No system is chosen, yet "LV" is sent, because this kind has it preselected when the form
    // opens.
    QTest::newRow("CQG live preselected")
        << "CQG" << "" << "u2" << "p2" << ""
        << R"({"sys":"LV","l":"u2","p":"p2","state":1,"type":"CQG","key":""})" << ok << "";
    QTest::newRow("crypto without key")
        << "CRYPTO" << "BINS" << "n1" << "s1" << " " << refused << ok << "";
    // For this kind the typed name is sent with the user's login in front: "n1" becomes "demo_n1".
    QTest::newRow("crypto")
        << "CRYPTO" << "BINF" << "n1" << "s1" << "k1"
        << R"({"sys":"BINF","l":"demo_n1","p":"s1","state":1,"type":"CRYPTO","key":"k1"})" << ok
        << "";
    // The peer takes no set-up without a login.
    QTest::newRow("QUIK") << "QUIK" << "" << "typed" << "typed" << ""
                          << R"({"sys":"LV","l":"","p":"","state":1,"type":"QUIK","key":""})" << ok
                          << "Unknown error. Please try again.";
}

void tst_MarketWatch::connectionForm()
{
    QFETCH(QString, kind);
    QFETCH(QString, system);
    QFETCH(QString, login);
    QFETCH(QString, pwd);
    QFETCH(QString, key);
    QFETCH(QString, sent);
    QFETCH(QString, gateway);
    QFETCH(QString, message);

    QQuickWindow *dialog = openConnections();
    QVERIFY(dialog);
    QVariant made;
    // The QML function returns the new form as a QVariant, from which the window is taken. The
    // guarded pointer later shows that the form was destroyed after a successful Apply.
    QVERIFY(QMetaObject::invokeMethod(dialog, "newConnDialogShow", Q_RETURN_ARG(QVariant, made),
                                      Q_ARG(QVariant, kind), Q_ARG(QVariant, 0)));
    QPointer<QQuickWindow> form = qobject_cast<QQuickWindow *>(made.value<QObject *>());
    QVERIFY(form);
    QVERIFY(QTest::qWaitForWindowExposed(form));
    QCOMPARE(form->title(), QStringLiteral("New Connection"));
    QCOMPARE(form->property("captionText").toString(),
             TnData::connectionToString(kind) + QStringLiteral(" Setup"));
    const auto item = [&form](const char *name) {
        return itemNamed(form->contentItem(), QLatin1String(name));
    };
    QCOMPARE(item("cbState")->property("currentId").toInt(), 1);
    QCOMPARE(item("txtKey")->isVisible(), kind == QLatin1String("CRYPTO"));
    QCOMPARE(item("txtLogin")->isVisible(), kind != QLatin1String("QUIK"));
    QCOMPARE(item("txtPwd")->isVisible(), kind != QLatin1String("QUIK"));
    if (kind == QLatin1String("CRYPTO")) {
        QCOMPARE(item("cptUsername")->property("text").toString(), QStringLiteral("Name"));
        QCOMPARE(item("cptPwd")->property("text").toString(), QStringLiteral("Secret Key"));
        QCOMPARE(item("txtLogin")->property("maximumLength").toInt(), 40);
    }
    const QString preset = kind == QLatin1String("CQG") || kind == QLatin1String("QUIK")
                                   ? QStringLiteral("LV") : QString();
    QCOMPARE(item("cbSystem")->property("currentIdStr").toString(), preset);
    if (!system.isEmpty())
        QVERIFY(QMetaObject::invokeMethod(item("cbSystem"), "setValStr", Q_ARG(QVariant, system)));
    // Fields that are not visible are left empty, as a user could not type there. The table still
    // has texts for them, which must not turn up in what is sent.
    if (item("txtLogin")->isVisible()) {
        item("txtLogin")->setProperty("text", login);
        item("txtPwd")->setProperty("text", pwd);
    }
    if (item("txtKey")->isVisible())
        item("txtKey")->setProperty("text", key);

    BackendGates *gates = backendGates(*peer);
    // The gateway's report has to be set before Apply, since the peer uses it when it answers the
    // request.
    gates->gatewayAnswer = gateway;
    clickItem(form, "bApply");
    if (sent.isEmpty()) {
        QVERIFY(item("txtError")->isVisible());
        QCOMPARE(item("txtError")->property("text").toString(),
                 QStringLiteral("Please enter all fields"));
        QVERIFY(form->isVisible());
        // Nothing went out: the next request is the first the peer sees.
        hub->reconnectGate(501);
        QTRY_COMPARE(gates->requests.size(), 1);
        QVERIFY(gates->setupTexts.isEmpty());
        return;
    }
    QTRY_COMPARE(gates->setupTexts.size(), 1);
    QCOMPARE(gates->setupTexts.first(), sent);
    QTRY_VERIFY(!form);
    QCOMPARE(dialog->property("lastAction").toString(), QStringLiteral("on"));
    // The backend's answers end the wait.
    QTRY_VERIFY(!itemNamed(dialog->contentItem(), QStringLiteral("busyInd"))->isVisible());
    QQuickWindow *info = lastDialog(mainWatch(), "InfoDialog");
    QCOMPARE(info ? info->property("msgText").toString() : QString(), message);
    if (info)
        QCOMPARE(info->property("captionText").toString(), QStringLiteral("FATAL"));
}

void tst_MarketWatch::connectionEditKeepsTheSecrets()
{
    QQuickWindow *dialog = openConnections();
    QVERIFY(dialog);
    BackendGates *gates = backendGates(*peer);
    // A QJsonArray gives out copies of its objects, so the changed row has to be written back.
    QJsonObject stored = gates->rows.at(0).toObject();
    stored[QStringLiteral("pwd")] = QStringLiteral("kept-pw-1");
    gates->rows[0] = stored;
    // A crypto connection with its key, as the backend lists it.
    hub->connectionSetup(0, QStringLiteral("CRYPTO"), QStringLiteral("BINS"), QStringLiteral("ed"),
                         QStringLiteral("sec-1"), QStringLiteral("key-1"), 1);
    // Waits for the list that the hub receives after the new connection is stored, as both edits
    // below need their row.
    QTRY_COMPARE(hub->exchConnModel->count(), 2);
    QTRY_VERIFY(itemNamed(dialog->contentItem(), QStringLiteral("connRow1")));

    struct Edit
    {
        int row;
        QString sent;
    };
    // The expected texts contain no password and no key. A field left out tells the backend to
    // keep what it has, whereas an empty one could be taken as a new value.
    const QList<Edit> edits = {
        {0, R"({"sys":"LV","l":"demo","state":0,"type":"CQG"})"},
        {1, R"({"sys":"BINS","l":"demo_ed","state":0,"type":"CRYPTO"})"},
    };
    for (const Edit &e : edits) {
        // The first edit brings a new list, which makes the row items again, so the row is awaited
        // and looked up in each round.
        QTRY_VERIFY(itemNamed(dialog->contentItem(), QStringLiteral("connRow%1").arg(e.row)));
        // A double click opens the row's form.
        QQuickItem *row = itemNamed(dialog->contentItem(), QStringLiteral("connRow%1").arg(e.row));
        QTest::mouseDClick(dialog, Qt::LeftButton, Qt::NoModifier,
                           row->mapToScene(QPointF(row->width() / 2, row->height() / 2)).toPoint());
        QQuickWindow *form = nullptr;
        QTRY_VERIFY((form = lastDialog(mainWatch(), "NewConnectionDialog")));
        QVERIFY(QTest::qWaitForWindowExposed(form));
        const auto item = [form](const char *name) {
            return itemNamed(form->contentItem(), QLatin1String(name));
        };
        QVERIFY(item("cbSystem")->property("readOnly").toBool());
        QVERIFY(item("txtLogin")->property("readOnly").toBool());
        // The stored login "demo_ed" is shown without the user's prefix as "ed". On sending the
        // prefix is added again, as the expected text for the second row shows.
        QCOMPARE(item("txtLogin")->property("text").toString(), e.row == 0 ? "demo" : "ed");
        // No secret is shown: an empty field means unchanged.
        QCOMPARE(item("txtPwd")->property("text").toString(), QString());
        QVERIFY(!item("txtPwd")->property("readOnly").toBool());
        if (e.row == 1) {
            QCOMPARE(item("txtKey")->property("text").toString(), QString());
            QVERIFY(item("txtKey")->property("readOnly").toBool());
        }
        // State 0 switches the connection off, so the dialog starts an "off" wait, which the next
        // list ends.
        QVERIFY(QMetaObject::invokeMethod(item("cbState"), "setVal", Q_ARG(QVariant, 0)));
        const qsizetype before = gates->setupTexts.size();
        clickItem(form, "bApply");
        QTRY_COMPARE(gates->setupTexts.size(), before + 1);
        QCOMPARE(gates->setupTexts.last(), e.sent);
        QCOMPARE(dialog->property("lastAction").toString(), QStringLiteral("off"));
        // The new list ends the wait.
        QTRY_VERIFY(!itemNamed(dialog->contentItem(), QStringLiteral("busyInd"))->isVisible());
    }
    // The secrets are compared in the peer's own store, so this covers the result of the edit and
    // not just the text that was sent.
    QCOMPARE(gates->rows.at(0).toObject().value("pwd").toString(), QStringLiteral("kept-pw-1"));
    QCOMPARE(gates->rows.at(1).toObject().value("pwd").toString(), QStringLiteral("sec-1"));
    QCOMPARE(gates->rows.at(1).toObject().value("key1").toString(), QStringLiteral("key-1"));
    QCOMPARE(gates->rows.at(1).toObject().value("active").toInt(), 0);
    QVERIFY(hub->exchConnModel->isPwdEqual(501, QStringLiteral("kept-pw-1")));
}

void tst_MarketWatch::connectionMenuRights_data()
{
    QTest::addColumn<bool>("cqg");
    QTest::addColumn<QString>("entries");

    // Six of the seven entries looked for are shown with every right. Without the first right
    // three of them go, so that one flag governs more than the entry it is named after.
    QTest::newRow("all rights") << true << "CQG Rithmic IBKR Crypto TRANSAQ Demo CQG";
    QTest::newRow("no CQG") << false << "IBKR Crypto TRANSAQ";
}

void tst_MarketWatch::connectionMenuRights()
{
    QFETCH(bool, cqg);
    QFETCH(QString, entries);

    // Set once the list is in: a working CQG connection grants the CQG right.
    QQuickWindow *dialog = openConnections([this, cqg] {
        hub->connCQG = cqg;
        hub->connIB = hub->connCrypto = hub->connMOEX = true;
        emit hub->sig_ConnKindsChanged();
    });
    QVERIFY(dialog);
    clickItem(dialog, "btnNew");
    QVERIFY(itemNamed(dialog->contentItem(), QStringLiteral("btnNew"))->property("isChecked").toBool());
    QObject *menu = dialog->findChild<QObject *>(QStringLiteral("menuConn"));
    QVERIFY(menu);
    QTRY_VERIFY(menu->property("opened").toBool());
    QStringList shown;
    for (const char *name : {"menuCQG", "menuRT", "menuIB", "menuCRYPTO", "menuTQ", "menuQUIK", "menuDCQG"}) {
        auto *entry = dialog->findChild<QQuickItem *>(QLatin1String(name));
        QVERIFY2(entry, name);
        // An entry can take up no room in the menu while still counting as visible, so the height
        // is tested as well.
        if (entry->isVisible() && entry->height() > 0)
            shown << entry->property("text").toString();
    }
    QCOMPARE(shown.join(QLatin1Char(' ')), entries);

    // A fourth IB connection is over the limit: the form does not open.
    fillConnections({{QStringLiteral("IB"), 1}, {QStringLiteral("IB"), 1}, {QStringLiteral("IB"), 0}});
    clickItem(dialog, "menuIB");
    QTRY_VERIFY(!menu->property("opened").toBool());
    QTRY_VERIFY(lastDialog(mainWatch(), "InfoDialog"));
    QCOMPARE(lastDialog(mainWatch(), "InfoDialog")->property("msgText").toString(),
             QStringLiteral("Number of connections limit is 3"));
    QCOMPARE(lastDialog(mainWatch(), "InfoDialog")->property("captionText").toString(),
             QStringLiteral("WARNING"));
    QVERIFY(!lastDialog(mainWatch(), "NewConnectionDialog"));
    // The button is shown pressed while its menu is open. It has to come back up even though the
    // choice ended in a warning and no form opened.
    QVERIFY(!itemNamed(dialog->contentItem(), QStringLiteral("btnNew"))->property("isChecked").toBool());
}

void tst_MarketWatch::connectionRowActions()
{
    QQuickWindow *dialog = openConnections();
    QVERIFY(dialog);
    BackendGates *gates = backendGates(*peer);
    // Looks up the question when it is called, since a new one is made for each action. The checks
    // inside return from this helper alone, not from the test.
    const auto answer = [this](bool yes) {
        QQuickWindow *question = lastDialog(mainWatch(), "QuestionDialog");
        QVERIFY(question);
        QVERIFY(QTest::qWaitForWindowExposed(question));
        clickItem(question, yes ? "btnYes" : "btnNo");
    };

    QTRY_VERIFY(itemNamed(dialog->contentItem(), QStringLiteral("connRow0")));
    clickItem(dialog, "connRow0");
    clickItem(dialog, "btnReconnect");
    QQuickWindow *question = lastDialog(mainWatch(), "QuestionDialog");
    QVERIFY(question);
    QCOMPARE(question->property("msgText").toString(),
             QStringLiteral("Are you sure you want to reconnect CQG demo? This may take a minute."));
    QCOMPARE(question->property("captionText").toString(), QStringLiteral("confirmation"));
    QCOMPARE(question->property("defaultChoise").toBool(), false);
    answer(false);
    QTRY_VERIFY(!lastDialog(mainWatch(), "QuestionDialog"));
    // "No" closes the question and sends nothing. The request count of 1 further down also depends
    // on this.
    QVERIFY(gates->requests.isEmpty());

    // The row was not clicked again after "No", so the selection must have survived the declined
    // question.
    clickItem(dialog, "btnReconnect");
    answer(true);
    QTRY_COMPARE(gates->requests.size(), 1);
    QCOMPARE(gates->requests.first().type, int(TnMessage::ocaReconnGate));
    QCOMPARE(gates->requests.first().id, 501);
    QCOMPARE(dialog->property("lastAction").toString(), QStringLiteral("reconn"));
    QTRY_VERIFY(!itemNamed(dialog->contentItem(), QStringLiteral("busyInd"))->isVisible());

    // Change Password opens the password dialog for that connection alone.
    clickItem(dialog, "connRow0");
    clickItem(dialog, "btnChangePassword");
    QQuickWindow *pwd = lastDialog(mainWatch(), "ChangePwdDialog");
    QVERIFY(pwd);
    QCOMPARE(pwd->property("connId").toInt(), 501);
    // The parent is the Connections dialog here, not the main window as when the form is opened
    // from the setup menu.
    QCOMPARE(pwd->property("win_parent").value<QObject *>(), dialog);
    QTest::keyClick(pwd, Qt::Key_Escape);
    QTRY_VERIFY(!lastDialog(mainWatch(), "ChangePwdDialog"));

    clickItem(dialog, "connRow0");
    clickItem(dialog, "btnRemove");
    QCOMPARE(lastDialog(mainWatch(), "QuestionDialog")->property("msgText").toString(),
             QStringLiteral("Are you sure you want to delete connection CQG demo?"));
    answer(true);
    QTRY_COMPARE(gates->requests.size(), 2);
    QCOMPARE(gates->requests.last().type, int(TnMessage::ocaDeleteGate));
    QCOMPARE(gates->requests.last().id, 501);
    QTRY_COMPARE(hub->exchConnModel->count(), 0);
    // After the last connection is deleted, the list is empty, the wait has ended and no row is
    // selected, so the row buttons are gone too.
    QVERIFY(!itemNamed(dialog->contentItem(), QStringLiteral("busyInd"))->isVisible());
    QVERIFY(!itemNamed(dialog->contentItem(), QStringLiteral("btnEdit"))->isVisible());
}

void tst_MarketWatch::connectionTestSystems_data()
{
    QTest::addColumn<QString>("testLogin");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QStringList>("systems");

    QTest::newRow("CQG, no test login") << "" << "CQG" << QStringList{"Live"};
    QTest::newRow("CQG, the test login") << "demo" << "CQG" << QStringList{"Live", "Test"};
    // A test login is set here, but the user logged on under a different name, so the result is
    // the same as without one. The two must be equal before the extra systems are offered.
    QTest::newRow("crypto, another login")
        << "qa-only" << "CRYPTO" << QStringList{"Binance Spot", "Binance USD Fut"};
    QTest::newRow("crypto, the test login")
        << "demo" << "CRYPTO"
        << QStringList{"Binance Spot", "Binance USD Fut", "Binance Test", "Bybit", "Bybit Test"};
    // This kind is tried with the matching login, and the expected list has the full set in the
    // order in which the box shows it.
    QTest::newRow("Rithmic, the test login")
        << "demo" << "RT"
        << QStringList{"Rithmic 01", "Paper Trading", "Topstep", "APEX", "OneUp Trader",
                       "TheTradingPit"};
}

void tst_MarketWatch::connectionTestSystems()
{
    QFETCH(QString, testLogin);
    QFETCH(QString, kind);
    QFETCH(QStringList, systems);

    // The keys are shared by the whole program, so a copy is kept and just the test login is
    // changed.
    const TnKeys saved = TnKeys::get();
    TnKeys keys = saved;
    keys.testLogin = testLogin;
    TnKeys::set(keys);
    QQuickWindow *dialog = openConnections();
    QVERIFY(dialog);
    QVariant made;
    QVERIFY(QMetaObject::invokeMethod(dialog, "newConnDialogShow", Q_RETURN_ARG(QVariant, made),
                                      Q_ARG(QVariant, kind), Q_ARG(QVariant, 0)));
    // Put back as soon as the form has been made and its list of systems filled, ahead of the
    // comparisons below, which return early when they fail.
    TnKeys::set(saved);
    auto *form = qobject_cast<QQuickWindow *>(made.value<QObject *>());
    QVERIFY(form);
    QQuickItem *combo = itemNamed(form->contentItem(), QStringLiteral("cbSystem"));
    QVERIFY(combo);
    QVariant count;
    // Count and names are read through the box's own functions, so the comparison covers what it
    // offers to the user, including the order.
    QVERIFY(QMetaObject::invokeMethod(combo, "rowCount", Q_RETURN_ARG(QVariant, count)));
    QStringList shown;
    for (int k = 0; k < count.toInt(); ++k) {
        QVariant name;
        QVERIFY(QMetaObject::invokeMethod(combo, "rowName", Q_RETURN_ARG(QVariant, name),
                                          Q_ARG(QVariant, k)));
        shown << name.toString();
    }
    QCOMPARE(shown, systems);
}
