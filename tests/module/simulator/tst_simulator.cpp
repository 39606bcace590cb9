// The market replay window as the program opens it: the real hub logs on to the loopback
// peer, the window opens with its document, takes the peer's instruments, replays their
// recorded days (330 kinds 4 and 5) on a stepped clock, trades on the replay account and
// keeps its settings as the user parameter Simulator_options (316/317).
#include "backendchart.h"
#include "replay/marketreplay.h"
#include "module/chart/chart.h"
#include "module/simulator/simulator.h"
#include "module/tradingdom/tradingdom.h"
#include "peerlink.h"
#include "schemacheck.h"
#include "market/symbolinfoitem.h"
#include "testtrading.h"
#include "hub/tndata.h"
#include "tnmessage.h"
#include "app/tnqmltype.h"
#include "settings/tnsettings.h"
#include "trading/tntrading.h"
#include "windows/tnwinmodel.h"
#include "qmlerrorguard.h"

#include <QAbstractItemModelTester>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QSet>
#include <QPointer>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQuickWindow>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QSignalSpy>
#include <QTest>
#include <QJsonParseError>
#include <QJsonValue>

#include <memory>

namespace {

// Ids in the peer's catalogue. kEsMar and kEsJun are contracts of the future kEs, the others are
// instruments. A future's row therefore reads 100/1001 and a stock's 10000/0.
constexpr int kEs = 100;
constexpr int kEsMar = 1001;
constexpr int kEsJun = 1002;
constexpr int kNq = 101;
constexpr int kAapl = 10000;
constexpr int kMsft = 41;
constexpr int kAmzn = 1008;

// A weekday a week back: recorded, and earlier than every instrument's current day.
QDate pastWeekday()
{
    // Seven days back is the same weekday as today. On a Saturday or Sunday the loop goes one or
    // two days further to Friday: run on a Sunday, the result is nine days back.
    QDate d = QDate::currentDate().addDays(-7);
    while (d.dayOfWeek() > 5)
        d = d.addDays(-1);
    return d;
}

} // namespace

// Tests that need the window call start() and then open(), which set `replay` and `win`; cleanup()
// takes everything down again, so no test builds on another. The peer and the hub come from
// TestTrading.
class tst_Simulator : public QObject, public TestTrading
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void schema();
    void opensOnceAndSurvivesClosing();
    void addingRows();
    void refusedInstruments_data();
    void refusedInstruments();
    void deleteRows();
    void columnWidths_data();
    void columnWidths();
    void settingsReachTheEngine();
    void layoutDropsUnknownAndAsksOnce();
    void layoutDuringReplay();
    void playStopAndTrade();
    void tradesExportReadByCsvReader();
    void startDateMovedBack();
    void cancelWhileLoading();
    void stopAnsweredWhileLoading();
    void resultsGoneAfterStop();
    void closingLogsNoScriptError_data();
    void closingLogsNoScriptError();

private:
    bool start();
    Simulator *open();
    SymbolInfoItem *details(int id);
    void choose(int id);
    QStringList rowNames() const;
    QList<QQuickWindow *> dialogs(const char *name) const;
    QString clock(const char *name) const;
    bool busyShown() const;
    bool cancelShown() const;
    bool load();
    int countOfType(int type) const;

    // Borrowed pointers: the hub creates the window and holds the engine. They are valid from
    // open() and start() until the window closes or cleanup() runs.
    Simulator *win = nullptr;
    MarketReplay *replay = nullptr;
    // Watch the engine's three tables for broken model signals during a test. They are attached in
    // open() and have to be released before the engine goes.
    std::unique_ptr<QAbstractItemModelTester> symTester;
    std::unique_ptr<QAbstractItemModelTester> posTester;
    std::unique_ptr<QAbstractItemModelTester> tradeTester;
};

void tst_Simulator::initTestCase()
{
    QmlErrorGuard::install();
    QVERIFY(initApp("tst_simulator"));
}

// Brings up a fresh peer and a logged-on hub. The first step that fails returns false, so
// QVERIFY(start()) ends the test there and not later on a null pointer.
bool tst_Simulator::start()
{
    // Cached files and stored parameters of the test before would change what the hub asks for and
    // shows. They go before the hub starts and can read them.
    for (auto loc : {QStandardPaths::AppDataLocation, QStandardPaths::AppLocalDataLocation,
                     QStandardPaths::CacheLocation})
        QDir(QStandardPaths::writableLocation(loc)).removeRecursively();
    resetStore();

    if (!startBackend())
        return false;
    // The peer has to know the chart requests before the hub logs on to it.
    installChart(*peer);
    if (!startHub(true))
        return false;
    connectToLoopbackPeer(*hub);
    // A completed logon is not enough: the tests also choose instruments and look up currency
    // names, so the market watch and the currency list must have arrived. The wait ends after ten
    // seconds.
    if (!QTest::qWaitFor([this] { return hub->logonProcState.wasCompleted && hub->mainMarketWatch
                                         && !hub->currencyHash.isEmpty(); }, 10000))
        return false;
    replay = hub->replay;
    // The tests step the replay clock themselves.
    replay->tickControl = [](bool) {};
    return replay != nullptr;
}

// Opens the window through the hub and waits until its QML window exists and its first requests
// are answered. It returns null if that takes over ten seconds or no new window was made. A test
// may call it again after closing; `win` then points to the new window.
Simulator *tst_Simulator::open()
{
    TnBaseWin *page = nullptr;
    hub->runComponent(QStringLiteral("Simulator"), &page, false);
    win = qobject_cast<Simulator *>(page);
    if (!win || !QTest::qWaitFor([this] { return win->qmlWin && win->pendingRequests.isEmpty(); },
                                 10000))
        return nullptr;
    // In QtTest mode a broken rule of the model fails the running test. The tables belong to the
    // engine and outlive the window, so a second open() just replaces the testers with new ones on
    // the same tables.
    symTester = std::make_unique<QAbstractItemModelTester>(
            replay->symbolList(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    posTester = std::make_unique<QAbstractItemModelTester>(
            replay->statementPos(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    tradeTester = std::make_unique<QAbstractItemModelTester>(
            replay->statementTrade(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    return win;
}

// Runs after each test, also after a failed one, so it must cope with tests that never called
// start() or open().
void tst_Simulator::cleanup()
{
    // The testers are connected to the engine's tables, so they go before stopAll().
    symTester.reset();
    posTester.reset();
    tradeTester.reset();
    win = nullptr;
    replay = nullptr;
    stopAll();
}

// Gets the instrument with its details. The hub hands out the item at once and sets reqId if it
// had to ask the peer; the item's detailReqId is back at 0 when the answer is in. The item stays
// the hub's.
SymbolInfoItem *tst_Simulator::details(int id)
{
    int reqId = 0;
    SymbolInfoItem *sym = hub->getSymbolInfo(id, &reqId);
    if (sym && reqId != 0)
        (void)QTest::qWaitFor([sym] { return sym->detailReqId == 0; }, 5000);
    return sym;
}

// As the symbol selector does: through the hub, which fetches the details first.
void tst_Simulator::choose(int id)
{
    details(id);
    // The object name tells the hub which window made the choice. The row can appear after this
    // call returns, which is why callers wait for the row count.
    hub->onSelectSymbol(id, 0, win->objName);
}

// One text for each row, "instrument/contract name", such as "10000/0 AAPL". Comparing the whole
// list checks ids, names and order together.
QStringList tst_Simulator::rowNames() const
{
    QStringList out;
    for (const ReplaySymbolItem &row : std::as_const(replay->symbolList()->items))
        out << QStringLiteral("%1/%2 %3").arg(row.id).arg(row.contrId).arg(row.name);
    return out;
}

// Finds the dialogs by object name at any depth. An answered dialog can still be in the list, so
// tests compare the count with the one before and take last() as the newest.
QList<QQuickWindow *> tst_Simulator::dialogs(const char *name) const
{
    return win->qmlWin->findChildren<QQuickWindow *>(QLatin1String(name));
}

QString tst_Simulator::clock(const char *name) const
{
    QObject *text = win->clockText(name);
    return text ? text->property("text").toString() : QStringLiteral("<none>");
}

bool tst_Simulator::busyShown() const
{
    QObject *busy = win->findCtrl(QStringLiteral("busyInd"));
    // `visible` of a Quick item is false when a parent is hidden as well, so this tells what the
    // user sees. A missing item counts as hidden.
    return busy && busy->property("visible").toBool();
}

// Asked separately from busyShown(), because the overlay comes in two forms: with the button while
// a replay loads, without it while a layout waits for instrument details.
bool tst_Simulator::cancelShown() const
{
    QObject *cancel = win->findCtrl(QStringLiteral("busyCancel"));
    return cancel && cancel->property("visible").toBool();
}

int tst_Simulator::countOfType(int type) const
{
    return peer->countOfType(type);
}

// Start as the button does, and wait until the engine has loaded its days.
bool tst_Simulator::load()
{
    // The spy is set up before start(), so a finish reported during that call is counted too.
    QSignalSpy finished(replay, &MarketReplay::loadFinish);
    win->start();
    // The engine reports a finished load also when it refuses the start date, so the signal alone
    // is no success: isStart() has to hold as well.
    return QTest::qWaitFor([&] { return finished.count() > 0; }, 30000) && replay->isStart();
}

// ---- The settings schema ----

void tst_Simulator::schema()
{
    SchemaCheck::run(&TnBaseProp::createSimulatorProp);
    // A failed check inside a helper returns from the helper only. Without this test the function
    // would run on with a broken schema.
    if (QTest::currentTestFailed())
        return;
    TnBaseProp p;
    p.createSimulatorProp();
    QAbstractItemModelTester tester(&p, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QStringList keys;
    // Key and caption in one text. A separator has an empty caption and shows as "sep|", so its
    // place in the dialog is checked too.
    for (const TnBaseProp::PropEntry &e : std::as_const(p.items))
        keys << e.key + QLatin1Char('|') + e.caption;
    QCOMPARE(keys, QStringList({"AccSize|Account Size", "AccCurrId|Account Currency", "sep|",
                                "FontSize|Font Size", "TextColor|Text",
                                "Background1Color|Background 1", "Background2Color|Background 2",
                                "SelectionColor|Selection", "sep|", "HeaderTextColor|Header Text",
                                "HeaderBack1Color|Header Background 1",
                                "HeaderBack2Color|Header Background 2"}));
    QCOMPARE(p.getInt(QStringLiteral("AccSize")), 100000);
    QCOMPARE(p.intLimits.value(QStringLiteral("AccSize")).min, 100);
    QCOMPARE(p.intLimits.value(QStringLiteral("AccSize")).max, 10000000);
    // The account size has limits but no spin box, while the font size has one: the two lists are
    // kept apart.
    QVERIFY(!p.spinKeys.contains(QStringLiteral("AccSize")));
    QVERIFY(p.spinKeys.contains(QStringLiteral("FontSize")));
    // The currency is held as the text of its id, not as a number. Names and captions are parallel
    // lists, so the first name "1" is shown as "$".
    QCOMPARE(p.getString(QStringLiteral("AccCurrId")), QStringLiteral("1"));
    const TnBaseProp::EnumList currencies = p.enumLists.value(QStringLiteral("AccCurrId"));
    QCOMPARE(currencies.names, QStringList({"1", "3", "2"}));
    QCOMPARE(currencies.captions, QStringList({"$", QString::fromUtf8("\u20ac"), "p"}));
    QCOMPARE(p.getInt(QStringLiteral("FontSize")), 16);
    // The default font size of 16 is multiplied when the defaults are restored: 16 * 1.25 = 20.
    // The check before this line shows the unscaled value.
    p.scaleFactor = 1.25;
    p.restoreDefault();
    QCOMPARE(p.getInt(QStringLiteral("FontSize")), 20);
    QCOMPARE(p.getColorStr(QStringLiteral("SelectionColor")), QStringLiteral("blue"));
}

// ---- The window ----

void tst_Simulator::opensOnceAndSurvivesClosing()
{
    QVERIFY(start());
    QVERIFY(open());
    QCOMPARE(win->getViewName(), QStringLiteral("Market Replay"));
    // From here on the fresh window is checked before any choice is made, so the values are those
    // of an untouched engine.
    QCOMPARE(win->getShortName(), QStringLiteral("Market Replay"));
    QCOMPARE(win->className, QStringLiteral("Simulator"));
    // No "Stop Local Alerts"; "Settings" after the common items.
    QVERIFY(win->setupMenu.indexOfAction(QStringLiteral("stop_local_alerts")) < 0);
    QVERIFY(win->setupMenu.indexOfAction(QStringLiteral("module_settings")) >= 0);
    // The engine's defaults in the controls: yesterday, off, 1 day, 1x.
    QCOMPARE(win->getCtrlDate(QStringLiteral("dateStart"), false), replay->prop.date);
    QCOMPARE(win->getCtrlValue(QStringLiteral("spDays")), 1);
    QCOMPARE(win->getCtrlCurrentText(QStringLiteral("cbSpeed")), QStringLiteral("1x"));
    // Compared in UTC on both sides, so the time zone of the machine cannot shift the first
    // allowed day.
    QCOMPARE(win->findCtrl(QStringLiteral("dateStart"))->property("minDate").toDateTime().toUTC(),
             QDateTime(QDate(2016, 1, 1), QTime(0, 0), Qt::UTC));

    // A second open activates the first window.
    const int rows = hub->winModel->rowCount();
    // Stays null because the hub makes no new page. The unchanged row count shows that no entry
    // was added to the window list either.
    TnBaseWin *second = nullptr;
    hub->runComponent(QStringLiteral("Simulator"), &second, false);
    QVERIFY(!second);
    QCOMPARE(hub->winModel->rowCount(), rows);

    choose(kEs);
    QTRY_COMPARE(replay->symbolList()->rowCount(), 1);
    win->setCtrlDate(QStringLiteral("dateStart"), pastWeekday());
    win->setCtrlValue(QStringLiteral("spDays"), 2);
    win->setCtrlVal(QStringLiteral("cbSpeed"), 20);
    // The speed goes to the engine as soon as the control changes, without waiting for a start.
    QCOMPARE(replay->prop.speed, 20);
    QVERIFY(load());

    // Closing the window leaves the replay running; a new window shows its state.
    hub->closeRequestReplay(win);
    QTRY_VERIFY(!hub->winCtrlByObjName(win->objName));
    // The engine belongs to the hub, so the window's end stops neither the replay nor its clock.
    QVERIFY(replay->isStart());
    QVERIFY(open());
    QCOMPARE(rowNames().size(), 1);
    QVERIFY2(rowNames().first().startsWith(QStringLiteral("100/1001 ES(")), qPrintable(rowNames().first()));
    // The new window takes these values from the engine: the date, the 2 days and the 20x were set
    // in the window that is gone.
    QCOMPARE(win->getCtrlDate(QStringLiteral("dateStart"), false), pastWeekday());
    QCOMPARE(win->getCtrlValue(QStringLiteral("spDays")), 2);
    QCOMPARE(win->getCtrlCurrentText(QStringLiteral("cbSpeed")), QStringLiteral("20x"));
    QVERIFY(win->findCtrl(QStringLiteral("bStop"))->property("visible").toBool());
    QVERIFY(clock("txtTime") != QStringLiteral("00:00:00"));
}

void tst_Simulator::addingRows()
{
    QVERIFY(start());
    QVERIFY(open());
    SymbolInfoItem *es = details(kEs);
    // The six contracts are needed below, where the selector must list all of them and two of them
    // become rows.
    QVERIFY(es && es->contracts.size() == 6);
    // The full names come from the instrument, as they hold more than the symbol. The test itself
    // fixes just their start, "ES(".
    const QString mar = es->getName(kEsMar, false);
    const QString jun = es->getName(kEsJun, false);

    // A stock: one row with contract 0, the contract selector hidden.
    choose(kAapl);
    // A stock has no contracts, so its row carries 0 in that place.
    QTRY_COMPARE(rowNames(), QStringList({"10000/0 AAPL"}));
    QVERIFY(!win->findCtrl(QStringLiteral("symContract"))->property("visible").toBool());
    QCOMPARE(win->p_Contracts.rowCount(), 0);
    // A future: its current contract at once, every contract in the selector.
    choose(kEs);
    QTRY_COMPARE(replay->symbolList()->rowCount(), 2);
    QVERIFY(win->findCtrl(QStringLiteral("symContract"))->property("visible").toBool());
    QCOMPARE(win->p_Contracts.rowCount(), 6);
    // symbolId is what the row is replayed under: for a future the contract's id 1001, not the
    // instrument's 100.
    QCOMPARE(replay->symbolList()->items.at(1).symbolId, kEsMar);
    // Each further contract one row; the same future again adds nothing.
    win->setCtrlVal(QStringLiteral("symContract"), kEsJun);
    // Choosing the future again picks its current contract, which already has a row. With the
    // details known the list is compared at once, without a wait.
    choose(kEs);
    QCOMPARE(rowNames(), QStringList({"10000/0 AAPL", "100/1001 " + mar, "100/1002 " + jun}));
    QVERIFY2(mar.startsWith(QStringLiteral("ES(")), qPrintable(mar));

    choose(kMsft);
    QTRY_COMPARE(replay->symbolList()->rowCount(), 4);
    // A duplicate among four rows: nothing, silently.
    choose(kAapl);
    QCOMPARE(replay->symbolList()->rowCount(), 4);
    QVERIFY(dialogs("InfoDialog").isEmpty());
    choose(kNq);
    QTRY_COMPARE(replay->symbolList()->rowCount(), 5);
    const QStringList five = rowNames();
    // A sixth choice, a duplicate too, shows the limit and changes nothing.
    for (int id : {kAmzn, kAapl}) {
        // The dialog of the first round is still there in the second, so each round must add one:
        // 0 to 1, then 1 to 2.
        const int before = int(dialogs("InfoDialog").size());
        choose(id);
        QTRY_COMPARE(int(dialogs("InfoDialog").size()), before + 1);
        QQuickWindow *info = dialogs("InfoDialog").last();
        QCOMPARE(info->property("msgText").toString(), QStringLiteral("Limit 5 symbols"));
        QCOMPARE(info->property("captionText").toString(), QStringLiteral("WARNING"));
        QCOMPARE(info->property("closeBtnText").toString(), QStringLiteral("Close"));
        QCOMPARE(info->property("autoCloseTime").toInt(), 3);
        // Ids, names and order are as before, so the refused choice has not replaced a row.
        QCOMPARE(rowNames(), five);
    }
}

// Each row has one reason for refusal and is acceptable in the other two values, so no check can
// hide behind another.
void tst_Simulator::refusedInstruments_data()
{
    QTest::addColumn<int>("secType");
    QTest::addColumn<bool>("allowed");
    QTest::addColumn<bool>("endOfDay");
    QTest::newRow("index") << 4 << true << false;
    QTest::newRow("not available") << 2 << false << false;
    QTest::newRow("end of day only") << 2 << true << true;
}

void tst_Simulator::refusedInstruments()
{
    QFETCH(int, secType);
    QFETCH(bool, allowed);
    QFETCH(bool, endOfDay);
    QVERIFY(start());
    QVERIFY(open());
    // Three stocks leave room below the limit of five. A refusal in the first round is then due to
    // the instrument and not to a full list.
    for (int id : {kAapl, kMsft, kAmzn})
        choose(id);
    QTRY_COMPARE(replay->symbolList()->rowCount(), 3);
    // With five rows too: the refusal comes before the limit.
    for (int rows : {3, 5}) {
        if (rows == 5) {
            // The future brings its current contract as the fourth row and fills the selector; the
            // June contract then becomes the fifth. The selector has nothing to pick before the
            // future is chosen.
            choose(kEs);
            win->setCtrlVal(QStringLiteral("symContract"), kEsJun);
            QTRY_COMPARE(replay->symbolList()->rowCount(), 5);
        }
        // A copy, so the changed values do not reach the hub's own item.
        SymbolInfoItem odd = *details(10010);
        odd.idSecType = secType;
        odd.isAllow = allowed;
        odd.endOfDay = endOfDay;
        // Goes straight to the window, because the hub would look the id up and hand on its
        // unchanged item.
        win->selectSymbol(&odd, 0);
        QCOMPARE(replay->symbolList()->rowCount(), rows);
        // That nothing appears cannot be waited for, so a dialog gets 50 ms to show up before the
        // list is checked.
        QTest::qWait(50);
        QVERIFY(dialogs("InfoDialog").isEmpty());
        // `odd` ends with this round, and the window must not keep a pointer to it.
        win->symbol = nullptr;
    }
}

void tst_Simulator::deleteRows()
{
    QVERIFY(start());
    QVERIFY(open());
    for (int id : {kAapl, kMsft, kAmzn})
        choose(id);
    QTRY_COMPARE(replay->symbolList()->rowCount(), 3);
    QObject *tvSym = win->findCtrl(QStringLiteral("tvSym"));

    // No current row: no question.
    win->contextMenuProc(QStringLiteral("delete_row"), QString());
    QTest::qWait(50);
    QVERIFY(dialogs("QuestionDialog").isEmpty());

    // The current row is held twice, by the window's logic and as the highlight in the QML table.
    // A click sets both, so the test does too. Row 1 is MSFT, between AAPL and AMZN.
    win->setCurrentRow(1);
    QMetaObject::invokeMethod(win->qmlWin, "setSymCurrentRow", Q_ARG(QVariant, 1));
    win->contextMenuProc(QStringLiteral("delete_row"), QString());
    QTRY_COMPARE(dialogs("QuestionDialog").size(), 1);
    QQuickWindow *question = dialogs("QuestionDialog").last();
    QCOMPARE(question->property("msgText").toString(),
             QStringLiteral("Are you sure you want to delete MSFT?"));
    QCOMPARE(question->property("captionText").toString(), QStringLiteral("confirmation"));
    // The question comes up with No as its default answer.
    QCOMPARE(question->property("defaultChoise").toBool(), false);
    // The answer is given to the window directly, and the dialog itself stays. That is why the
    // next question below is counted as the second.
    win->questionDialogResultBase(QStringLiteral("delete_row"), false);
    QCOMPARE(replay->symbolList()->rowCount(), 3);
    win->questionDialogResultBase(QStringLiteral("delete_row"), true);
    QCOMPARE(rowNames(), QStringList({"10000/0 AAPL", "1008/0 AMZN"}));
    // AMZN has moved up to row 1. Had the current row stayed at 1, a second delete would hit a row
    // the user never picked.
    QCOMPARE(win->currentRow, -1);
    QCOMPARE(tvSym->property("currentUserRow").toInt(), -1);

    // All rows: the highlighted row goes too.
    win->setCurrentRow(1);
    // Set again because the deletion before has cleared both sides. Now the highlighted row is one
    // of those removed together.
    QMetaObject::invokeMethod(win->qmlWin, "setSymCurrentRow", Q_ARG(QVariant, 1));
    win->contextMenuProc(QStringLiteral("delete_all_rows"), QString());
    QTRY_COMPARE(dialogs("QuestionDialog").size(), 2);
    QCOMPARE(dialogs("QuestionDialog").last()->property("msgText").toString(),
             QStringLiteral("Are you sure you want to delete ALL rows?"));
    win->questionDialogResultBase(QStringLiteral("delete_all_rows"), true);
    QCOMPARE(replay->symbolList()->rowCount(), 0);
    QCOMPARE(win->currentRow, -1);
    QCOMPARE(tvSym->property("currentUserRow").toInt(), -1);
    // The context menu: "Delete Row" and the red "Delete All Rows".
    QCOMPARE(win->contextMenu.rowCount(), 2);
    // The second entry's colour is read through the model's role, as the menu's QML gets it.
    QCOMPARE(win->contextMenu.data(win->contextMenu.index(1), TnSetupModel::ColorRole).value<QColor>(),
             QColor(Qt::red));
}

void tst_Simulator::columnWidths_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("width");
    // The width after a user's 77, or -1 when nothing is stored.
    QTest::addColumn<int>("stored");
    // The first three rows name places without a stored width. Their answer stays the same after a
    // user's change: 0 for an unknown table, 100 for a column beyond the symbol table's three.
    QTest::newRow("another table") << "tvOther" << 0 << 0 << -1;
    QTest::newRow("no table") << "" << 0 << 0 << -1;
    QTest::newRow("tvSym column 3") << "tvSym" << 3 << 100 << -1;
    QTest::newRow("tvSym Price") << "tvSym" << 1 << 120 << 77;
    QTest::newRow("tvSym Time") << "tvSym" << 2 << 180 << 77;
    // A hidden column has width 0 by default, yet a width set for it is kept like any other.
    QTest::newRow("tvPos Open Order hidden") << "tvPos" << 12 << 0 << 77;
    QTest::newRow("tvPos Side") << "tvPos" << 1 << 60 << 77;
    QTest::newRow("tvTrade Id hidden") << "tvTrade" << 10 << 0 << 77;
    QTest::newRow("tvTrade Date") << "tvTrade" << 1 << 140 << 77;
}

void tst_Simulator::columnWidths()
{
    QFETCH(QString, table);
    QFETCH(int, column);
    QFETCH(int, width);
    QFETCH(int, stored);
    // Made without a hub or a QML window: the widths need neither, so this test runs without
    // start().
    Simulator sim(nullptr, QStringLiteral("Simulator_9"), false);
    QCOMPARE(sim.getColSize(column, table), width);
    sim.setColSize(column, 77, table);
    QCOMPARE(sim.getColSize(column, table), stored < 0 ? width : stored);
    // The three sets stay marked as all defaults exactly when the change was ignored. A change in
    // any one of them clears the mark.
    QCOMPARE(sim.colSym.allDefaults && sim.colPos.allDefaults && sim.colTrade.allDefaults,
             stored < 0);
}

void tst_Simulator::settingsReachTheEngine()
{
    QVERIFY(start());
    QVERIFY(open());
    win->prop.setInt(QStringLiteral("AccSize"), 250000);
    // "x" is no number, so the engine gets currency id 0 below. The account size set together with
    // it is still taken over.
    win->prop.setString(QStringLiteral("AccCurrId"), QStringLiteral("x"));
    // Stands for the Apply button of the settings dialog: the new values go from the window's
    // settings to the engine.
    win->propDialogRes(QStringLiteral("module_settings"), TnBaseProp::ApplyRes);
    QCOMPARE(replay->prop.accCurrId, 0);
    QCOMPARE(replay->prop.accSize, 250000);
    // Applied while idle: the replay account starts again with the new size.
    QCOMPARE(replay->account().balance, 250000.0);
    // Storing at the peer takes a round trip, so this waits, while the engine's values above are
    // there at once.
    QTRY_VERIFY(backendChart(*peer)->selfParams.contains(QStringLiteral("Simulator_options")));

    win->prop.setString(QStringLiteral("AccCurrId"), QStringLiteral("2"));
    win->propDialogRes(QStringLiteral("module_settings"), TnBaseProp::ApplyRes);
    QCOMPARE(replay->prop.accCurrId, 2);
    // The id is looked up in the currency list that start() waited for.
    QCOMPARE(replay->account().currName, QStringLiteral("EUR"));
    // Close stores and applies nothing.
    win->prop.setInt(QStringLiteral("AccSize"), 500);
    // 500 lies within the allowed range of 100 to 10000000, so it is Close, not the limits, that
    // keeps it from the engine.
    win->propDialogRes(QStringLiteral("module_settings"), TnBaseProp::CloseRes);
    QCOMPARE(replay->prop.accSize, 250000);
    QTRY_VERIFY(!backendChart(*peer)->selfParams.value(QStringLiteral("Simulator_options"))
                         .content.isEmpty());
    // The saved settings come back in the next window.
    hub->closeRequestReplay(win);
    QTRY_VERIFY(!hub->winCtrlByObjName(win->objName));
    QVERIFY(open());
    // The 500 typed before Close is gone as well: the new window shows the values last applied.
    QCOMPARE(win->prop.getInt(QStringLiteral("AccSize")), 250000);
    QCOMPARE(win->prop.getString(QStringLiteral("AccCurrId")), QStringLiteral("2"));
}

void tst_Simulator::layoutDropsUnknownAndAsksOnce()
{
    QVERIFY(start());
    QVERIFY(open());
    // Details of these two are not cached yet: the reply waits.
    QList<QPair<int, QJsonArray>> held;
    // Catches the requests for instrument details and keeps them unanswered. Returning true tells
    // the peer that the message is dealt with, so the state between request and answer can be
    // looked at for as long as needed.
    peer->setResponder(TnMessage::ocaTickerInfoReq, [&held](PeerLink *, const TnMessage &m) {
        int reqId = 0;
        m.getInt(TnMessage::ocfReqId, reqId);
        QString text;
        m.getString(TnMessage::ocfText, text);
        QJsonArray ids;
        TnUtils::JsonToArray(text.toUtf8(), &ids);
        // The request id is kept with the instruments, because the late answer has to carry it.
        held.append({reqId, ids});
        return true;
    });
    TnLayoutData rec;
    rec.objName = QStringLiteral("Simulator");
    // Each value differs from the engine's default, so a value that was not taken over shows
    // below.
    rec.prop = QStringLiteral(R"({"replayDoM":true,"days":3,"speed":60,"date":"2026-12-02"})");
    // Three entries: an id the peer does not know, a stock with contract 0 and a future with its
    // contract 1011.
    rec.obj5 = QStringLiteral(R"([{"id":999999,"contr_id":0},{"id":%1,"contr_id":0},)"
                              R"({"id":%2,"contr_id":%3}])")
                       .arg(kAapl)
                       .arg(kNq)
                       .arg(1011);
    // applyProperties() reads the layout from this member, so it is set first.
    win->layoutData = rec;
    win->applyProperties();
    // The unknown id is dropped at once, and the other two have their rows before their details
    // have come.
    QCOMPARE(replay->symbolList()->rowCount(), 2);
    // One request for both ids (the hub asks for other instruments on its own).
    const auto mine = [&held] {
        QList<QPair<int, QJsonArray>> out;
        for (const auto &h : std::as_const(held))
            if (h.second.contains(kNq) || h.second.contains(kAapl))
                out.append(h);
        return out;
    };
    QTRY_COMPARE(mine().size(), 1);
    // The ids are asked for in the reverse order of the list. The rows keep the layout's order all
    // the same, as the names below show.
    QCOMPARE(mine().first().second, QJsonArray({kNq, kAapl}));
    QVERIFY(busyShown());
    // Waiting for details offers no cancel button, unlike the loading of a replay.
    QVERIFY(!cancelShown());
    // The engine's part of the layout does not wait for the answer: days, DoM, speed and their
    // controls are already set while the overlay is up.
    QCOMPARE(replay->prop.days, 3);
    QVERIFY(replay->prop.replayDoM);
    QCOMPARE(replay->prop.speed, 60);
    QCOMPARE(win->getCtrlValue(QStringLiteral("spDays")), 3);
    QVERIFY(win->getCtrlChecked(QStringLiteral("btnDoM")));
    QCOMPARE(win->getCtrlCurrentText(QStringLiteral("cbSpeed")), QStringLiteral("60x"));

    // Now the held request is answered under its own id, by which the hub finds what was waiting
    // for it.
    peer->lastLink()->send(*peercatalog::details(mine().first().first, mine().first().second));
    QTRY_VERIFY(!busyShown());
    QCOMPARE(rowNames(), QStringList({"10000/0 AAPL",
                                      "101/1011 " + details(kNq)->getName(1011, false)}));
    // The row's id is the contract 1011 from the layout, not the future's current contract.
    QCOMPARE(replay->symbolList()->items.at(1).symbolId, 1011);

    // Saved again: the engine's record and the list.
    TnLayoutData saved;
    win->saveLayout(&saved);
    QVERIFY(saved.prop.contains(QStringLiteral("\"days\":3")));
    // The saved list holds the two remaining rows and not the unknown id. JSON objects are written
    // with sorted keys, so contr_id stands before id.
    QCOMPARE(saved.obj5, QStringLiteral(R"([{"contr_id":0,"id":10000},{"contr_id":1011,"id":101}])"));
    // obj1 holds the window's own settings. They are all at their defaults here, so nothing is
    // stored.
    QVERIFY(saved.obj1.isEmpty());
}

void tst_Simulator::layoutDuringReplay()
{
    QVERIFY(start());
    QVERIFY(open());
    choose(kAapl);
    QTRY_COMPARE(replay->symbolList()->rowCount(), 1);
    win->setCtrlDate(QStringLiteral("dateStart"), pastWeekday());
    QVERIFY(load());
    // A snapshot of the engine's settings in the same form as in a layout, to compare as a whole
    // afterwards.
    const QByteArray record = replay->prop.toJson();

    TnLayoutData rec;
    // DoM, days, speed and date all differ from the running replay, so taking over a single one
    // would change the snapshot.
    rec.prop = QStringLiteral(R"({"replayDoM":true,"days":5,"speed":2,"date":"2026-11-02"})");
    TnBaseProp settings;
    settings.createSimulatorProp();
    settings.setInt(QStringLiteral("FontSize"), 22);
    // The layout's parts have different rules: obj1 (settings) and obj2 (widths) concern the
    // window's look and apply at any time, while prop and obj5 belong to the replay and must wait.
    rec.obj1 = QString::fromUtf8(settings.toJson());
    TnColSize widths;
    widths.setDefaultReplaySymbols();
    widths.setSize(QStringLiteral("Price"), 150);
    rec.obj2 = QString::fromUtf8(widths.toJson());
    rec.obj5 = QStringLiteral(R"([{"id":%1,"contr_id":0}])").arg(kMsft);
    win->layoutData = rec;
    win->applyProperties();
    // A running replay keeps its days, speed and instruments, since its data is loaded for them.
    QCOMPARE(replay->prop.toJson(), record);
    QCOMPARE(rowNames(), QStringList({"10000/0 AAPL"}));
    QCOMPARE(win->prop.getInt(QStringLiteral("FontSize")), 22);
    // Column 1 of the symbol table is Price, which the layout set to 150.
    QCOMPARE(win->getColSize(1, QStringLiteral("tvSym")), 150);
    // The font size has to arrive in the QML window too, not just in the settings object.
    QCOMPARE(win->qmlWin->property("lFontSize").toInt(), 22);
    QVERIFY(replay->isStart());
}

void tst_Simulator::playStopAndTrade()
{
    QVERIFY(start());
    QVERIFY(open());
    choose(kEs);
    choose(kAapl);
    QTRY_COMPARE(replay->symbolList()->rowCount(), 2);
    const QDate day = pastWeekday();
    win->setCtrlDate(QStringLiteral("dateStart"), day);
    // With the DoM on, the future needs a second kind of data, which the progress check below
    // counts on.
    win->setCtrlChecked(QStringLiteral("btnDoM"), true);
    win->setCtrlVal(QStringLiteral("cbSpeed"), 60);

    // Start: the overlay with its cancel button and the loading progress.
    QSignalSpy progress(replay, &MarketReplay::loadingPropress);
    QSignalSpy finished(replay, &MarketReplay::loadFinish);
    win->start();
    // Checked without waiting: the overlay must be up when start() returns, before any answer can
    // arrive.
    QVERIFY(busyShown());
    QVERIFY(cancelShown());
    QTRY_VERIFY_WITH_TIMEOUT(finished.count() > 0, 30000);
    QVERIFY(replay->isStart());
    QVERIFY(replay->prop.replayDoM);
    QVERIFY(replay->symbolList()->items.at(0).replayDoM || day < QDate(2021, 3, 29));
    // The loading progress in the overlay: trades of both rows, then the future's DoM.
    QVERIFY(progress.count() > 0);
    // Three loads are due: trades of the future, trades of the stock and the future's DoM. After
    // the first one the progress is 100 / 3, cut to 33.
    QCOMPARE(progress.first().first().toInt(), 33);
    QTRY_VERIFY(!busyShown());
    const QString firstTime = clock("txtTime");
    // The clock is shown with an offset kept in minutes, hence the 60. Near midnight the offset
    // can change the date, so the expected text needs it as well.
    QCOMPARE(clock("txtDate"), QLocale::system().toString(
                                       replay->replayClock().addSecs(replay->clockOffset() * 60).date(),
                                       QLocale::ShortFormat));
    // Played at 60x: each step is six seconds of replay time.
    for (int i = 0; i < 20; ++i) {
        // One tick of the clock by hand, as the timer is switched off in start(). A step can go on
        // after the call, so the next tick waits for its end. The 20 steps make 120 seconds of
        // replay time.
        replay->onTimer();
        QTRY_VERIFY(!replay->isStepping());
    }
    QVERIFY(clock("txtTime") != firstTime);
    // A row has no price until the replay has passed a trade of its instrument.
    QTRY_VERIFY(!replay->symbolList()->items.at(0).priceText.isEmpty());

    // Pause and forward keep the wait cursor off afterwards.
    win->forward(3600);
    QCOMPARE(win->qmlWin->cursor().shape(), Qt::ArrowCursor);

    // A round trip on the replay account: a position and two trades.
    SymbolInfoItem *es = details(kEs);
    // The second order takes back the first, so the account ends up flat.
    for (int side : {1, -1}) {
        OrderTicket t;
        t.account = 1;
        t.instrument = kEsMar;
        t.type = 1;
        t.side = side;
        t.size = 1;
        t.tif = 1;
        hub->trading->sendOrder(win, t, es, QStringLiteral("Replay"), false);
        // Orders are filled by the replayed market, so the clock must move on before the next
        // order. Each gets 20 steps, two minutes of replay time.
        for (int i = 0; i < 20; ++i) {
            replay->onTimer();
            QTRY_VERIFY(!replay->isStepping());
        }
    }
    QTRY_COMPARE(replay->statementTrade()->rowCount(), 2);
    // The closed position keeps its row, so the table still has one line to export.
    QCOMPARE(replay->statementPos()->rowCount(), 1);
    QTemporaryDir dir;
    const QString posFile = dir.filePath(QStringLiteral("pos.csv"));
    const QString tradeFile = dir.filePath(QStringLiteral("trades.csv"));
    win->exportPosCSV(win->qmlWin, QUrl::fromLocalFile(posFile));
    win->exportTradeCSV(win->qmlWin, QUrl::fromLocalFile(tradeFile));
    for (const QString &file : {posFile, tradeFile}) {
        QFile f(file);
        QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(file));
        const QList<QByteArray> lines = f.readAll().trimmed().split('\n');
        // A header and one position make 2 lines, a header and two trades make 3. trimmed()
        // removes the last line end, which would otherwise count as an empty line.
        QCOMPARE(lines.size(), file == posFile ? 2 : 3);
        QVERIFY(lines.first().startsWith("\"Symbol\""));
        QVERIFY(lines.at(1).contains("ES"));
    }

    // Stop asks; No keeps playing, Yes stops and shows the start date and 00:00:00.
    win->stop();
    QTRY_COMPARE(dialogs("QuestionDialog").size(), 1);
    QQuickWindow *question = dialogs("QuestionDialog").last();
    QCOMPARE(question->property("msgText").toString(),
             QStringLiteral("Are you sure you want to stop replay?\nYour trading history will be cleared!"));
    QCOMPARE(question->property("yesBtnText").toString(), QStringLiteral("Yes"));
    // The answers go in under the question's own name, as the dialog sends them. No must leave the
    // replay running, or the Yes after it would prove nothing.
    win->questionDialogResultBase(QStringLiteral("replay_stop"), false);
    QVERIFY(replay->isStart());
    win->questionDialogResultBase(QStringLiteral("replay_stop"), true);
    QVERIFY(!replay->isStart());
    QCOMPARE(clock("txtTime"), QStringLiteral("00:00:00"));
    // The clock goes back to the start day from the control, at midnight.
    QCOMPARE(clock("txtDate"), QLocale::system().toString(day, QLocale::ShortFormat));
    QCOMPARE(replay->statementTrade()->rowCount(), 0);
    // The instruments keep their rows after a stop, and just the replayed values are emptied.
    QVERIFY(replay->symbolList()->items.at(0).priceText.isEmpty());
    // Stop while idle asks nothing.
    win->stop();
    QTest::qWait(50);
    // Still 1, the answered question from above: the idle stop has added none.
    QCOMPARE(dialogs("QuestionDialog").size(), 1);
}

// The trades page's export as the window's file dialog hands it on: every trade of the
// replay account is a row of the file, and a standard CSV reader (Python's csv module)
// reads the same cells back.
void tst_Simulator::tradesExportReadByCsvReader()
{
    const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    // A missing Python fails the test rather than skipping it, so the check cannot drop out
    // unnoticed.
    QVERIFY2(!python.isEmpty(), "python3 is needed to read the file back");
    QVERIFY(start());
    QVERIFY(open());
    choose(kEs);
    QTRY_COMPARE(replay->symbolList()->rowCount(), 1);
    win->setCtrlDate(QStringLiteral("dateStart"), pastWeekday());
    win->setCtrlChecked(QStringLiteral("btnDoM"), false);
    win->setCtrlVal(QStringLiteral("cbSpeed"), 60);
    QVERIFY(load());

    SymbolInfoItem *es = details(kEs);
    // The position runs 1, 0, 2, 1, 0, -2, 0: opened and closed, reduced in two parts, then turned
    // short and bought back. The file thus holds both sides and two sizes.
    const struct
    {
        int side, size;
    } orders[] = {{1, 1}, {-1, 1}, {1, 2}, {-1, 1}, {-1, 1}, {-1, 2}, {1, 2}};
    for (const auto &o : orders) {
        OrderTicket t;
        t.account = 1;
        t.instrument = kEsMar;
        t.type = 1;
        t.side = o.side;
        t.size = o.size;
        t.tif = 1;
        hub->trading->sendOrder(win, t, es, QStringLiteral("Replay"), false);
        // Each order has to be filled before the next is sent, or the position would not follow
        // the sequence above.
        for (int i = 0; i < 20; ++i) {
            replay->onTimer();
            QTRY_VERIFY(!replay->isStepping());
        }
    }
    StatementTrade *trades = replay->statementTrade();
    // One trade for each order, seven in all. The file is compared with this table row by row
    // below.
    QTRY_COMPARE(trades->rowCount(), int(std::size(orders)));

    QTemporaryDir dir;
    // The space in the name checks that the path survives being turned into a URL text and back.
    const QString file = dir.filePath(QStringLiteral("replay trades.csv"));
    // Calls the QML function the file dialog reports to, so the way from the dialog's answer to
    // the export is covered, not just the export method.
    QVERIFY(QMetaObject::invokeMethod(win->qmlWin, "fileDialogResult",
                                      Q_ARG(QString, QStringLiteral("csv_replay_trade")),
                                      Q_ARG(QString, QUrl::fromLocalFile(file).toString())));
    QVERIFY(QFile::exists(file));

    QProcess reader;
    // With strict=True a wrongly quoted cell is an error and gives a non-zero exit code.
    // newline='' leaves line ends to the csv module. The cells come back as JSON, so a comma or
    // quote in a cell cannot split it again.
    reader.start(python, {QStringLiteral("-c"),
                          QStringLiteral("import csv, json, sys\n"
                                         "with open(sys.argv[1], newline='', encoding='utf-8') as f:\n"
                                         "    print(json.dumps(list(csv.reader(f, strict=True))))\n"),
                          file});
    QVERIFY(reader.waitForFinished(30000));
    QCOMPARE(reader.exitCode(), 0);
    QJsonParseError error;
    const QJsonArray rows = QJsonDocument::fromJson(reader.readAllStandardOutput(), &error).array();
    QCOMPARE(error.error, QJsonParseError::NoError);
    // The header is a row of its own, so trade r of the table is row r + 1 of the file.
    QCOMPARE(rows.size(), trades->rowCount() + 1);
    QStringList titles;
    for (const QJsonValue &v : rows.at(0).toArray())
        titles << v.toString();
    QCOMPARE(titles, QStringList({"Symbol", "Date", "Side", "Price", "Size", "P&L", "Type", "Fee",
                                  "Bracket Type", "Comment", "Id", "Order Id"}));
    QSet<QString> ids;
    for (int r = 0; r < trades->rowCount(); ++r) {
        const AccTradeRecord &t = trades->items.at(r);
        const QJsonArray cells = rows.at(r + 1).toArray();
        // A separator inside an unquoted cell would show here as a thirteenth cell.
        QCOMPARE(cells.size(), 12);
        QCOMPARE(cells.at(0).toString(), t.symbol);
        QCOMPARE(cells.at(1).toString(), t.time.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
        QCOMPARE(cells.at(2).toString(), t.sideText);
        // Six significant digits, the system locale's decimal point.
        bool number = false;
        // Read in the system's locale, as the price was written. `number` tells a real 0 from a
        // text that is no number.
        const double price = QLocale::system().toDouble(cells.at(3).toString(), &number);
        QVERIFY(number);
        // Rounding to six digits changes a value by at most 5 parts in a million, and 10 are
        // allowed. 6000.375 is written as 6000.38, off by 0.005 where 0.06 would pass.
        QVERIFY(qAbs(price - t.price) <= qAbs(t.price) * 1e-5);
        QCOMPARE(cells.at(4).toString().toInt(), t.lots);
        QCOMPARE(cells.at(6).toString(), t.orderTypeText);
        QCOMPARE(cells.at(9).toString(), t.comment);
        QCOMPARE(cells.at(10).toString(), t.tradeIdText);
        QCOMPARE(cells.at(11).toString().toLongLong(), t.orderId);
        // A set drops repeated ids, so it ends up as large as the table only if each trade is
        // there once.
        ids.insert(cells.at(10).toString());
    }
    // One row per trade, none twice.
    QCOMPARE(ids.size(), trades->rowCount());
    QVERIFY(rows.at(1).toArray().at(0).toString().startsWith(QLatin1String("ES")));
}

void tst_Simulator::startDateMovedBack()
{
    QVERIFY(start());
    QVERIFY(open());
    // Start with no instrument: nothing.
    win->start();
    // Neither a start nor an overlay can be waited for when none should come, so the test gives
    // them 50 ms.
    QTest::qWait(50);
    QVERIFY(!replay->isStart());
    QVERIFY(!busyShown());

    choose(kAapl);
    QTRY_COMPARE(replay->symbolList()->rowCount(), 1);
    // The latest current day the window knows for its instruments, used as the upper end for the
    // start date.
    const QDate current = win->symbolDate();
    QVERIFY(current.isValid());
    // Ten days too late, so the start has to correct the control before the engine sees the date.
    win->setCtrlDate(QStringLiteral("dateStart"), current.addDays(10));
    QSignalSpy finished(replay, &MarketReplay::loadFinish);
    win->start();
    // A refused start is reported through the same signal as a finished load; the difference is in
    // isStart() below.
    QTRY_VERIFY(finished.count() > 0);
    // Moved back to the instrument's current day, which the engine then refuses.
    QCOMPARE(replay->prop.date, current);
    // The control shows the corrected date as well, so the window and the engine agree after the
    // refusal.
    QCOMPARE(win->getCtrlDate(QStringLiteral("dateStart"), false), current);
    QVERIFY(!replay->isStart());
    QTRY_VERIFY(!busyShown());
    QTRY_COMPARE(dialogs("InfoDialog").size(), 1);
    QVERIFY(dialogs("InfoDialog").last()->property("msgText").toString()
                    .startsWith(QStringLiteral("Start date must be earlier than today")));
}

void tst_Simulator::cancelWhileLoading()
{
    QVERIFY(start());
    QVERIFY(open());
    choose(kEs);
    QTRY_COMPARE(replay->symbolList()->rowCount(), 1);
    win->setCtrlDate(QStringLiteral("dateStart"), pastWeekday());
    // The day requests stay unanswered: the overlay waits with its cancel button.
    backendChart(*peer)->answerCharts = false;
    win->start();
    // The engine counts as started from the moment it begins to load, before any data has come.
    // That is what lets the cancel button end it.
    QTRY_VERIFY(replay->isStart());
    QTRY_VERIFY(!backendChart(*peer)->chartRequests.isEmpty());
    QVERIFY(busyShown());
    QVERIFY(cancelShown());
    // The first request is of kind 4. With the peer silent, nothing further is asked for.
    QCOMPARE(backendChart(*peer)->chartRequestKinds.first(), 4);
    // A second start while loading changes nothing.
    win->start();
    QTest::qWait(50);
    // Still the one request: the second start neither asked again nor began a new load.
    QCOMPARE(backendChart(*peer)->chartRequests.size(), 1);

    // Raises the button's own signal, so the handler in the QML runs as for a real click.
    QMetaObject::invokeMethod(win->findCtrl(QStringLiteral("busyCancel")), "clicked");
    QTRY_VERIFY(!replay->isStart());
    QTRY_VERIFY(!busyShown());
    // Unlike Stop, a cancel asks nothing: there are no trades yet that could be lost.
    QVERIFY(dialogs("QuestionDialog").isEmpty());
    QVERIFY(win->findCtrl(QStringLiteral("bStart"))->property("visible").toBool());
}

// Yes to the stop question while a delivered day is being loaded: the engine plays on
// (its stop waits for no load), and the window keeps showing its clock.
void tst_Simulator::stopAnsweredWhileLoading()
{
    QVERIFY(start());
    QVERIFY(open());
    choose(kEs);
    QTRY_COMPARE(replay->symbolList()->rowCount(), 1);
    win->setCtrlDate(QStringLiteral("dateStart"), pastWeekday());
    win->setCtrlChecked(QStringLiteral("btnDoM"), false);
    // Counts the deliveries met while the engine is loading, so the answer is given once, at the
    // first of them.
    int seen = 0;
    QString before, after;
    bool startedAfter = false;
    // Connected after the engine: runs while the reply is being loaded.
    const QMetaObject::Connection c = connect(hub.get(), &TnData::sig_ChartDataReady, this,
                                              [&](int, const QString &, int) {
        // A delivery outside a load returns before the count goes up. The first one inside finds 0
        // and goes on, and a later one would return but raise the count, which the check for 1
        // below would show.
        if (!replay->isLoading() || seen++ > 0)
            return;
        // The clock is read right before and after the answer within the same call, so no step of
        // the replay can come between.
        before = clock("txtTime");
        win->questionDialogResultBase(QStringLiteral("replay_stop"), true);
        after = clock("txtTime");
        startedAfter = replay->isStart();
    });
    const bool loaded = load();
    // Done before any check: the function holds references to local variables, and a failed check
    // would leave this test with the connection still in place.
    disconnect(c);
    QVERIFY(loaded);
    QCOMPARE(seen, 1);
    QVERIFY(startedAfter);
    // The clock already shows a time of the loaded day. A window that took the stop as done would
    // have gone back to 00:00:00.
    QVERIFY(before != QStringLiteral("00:00:00"));
    QCOMPARE(after, before);
}

// After Stop ("Your trading history will be cleared!") a DoM and a chart in replay mode
// show the emptied replay account: no closed result and no position of the replay.
void tst_Simulator::resultsGoneAfterStop()
{
    QVERIFY(start());
    QVERIFY(open());
    // Loads the future's details first, because the two windows get the instrument directly and
    // not through choose().
    SymbolInfoItem *es = details(kEs);
    QVERIFY(es);
    // The windows as the Market Replay switch of their setup menus turns them.
    const auto openReplay = [this](const QString &kind) -> TnBaseWin * {
        TnBaseWin *page = nullptr;
        hub->runComponent(kind, &page, false);
        // The switch and the choice of an instrument need the QML window, so this waits as open()
        // does.
        if (!page || !QTest::qWaitFor([page] { return page->qmlWin && page->pendingRequests.isEmpty(); },
                                      10000))
            return nullptr;
        page->setupMenuProc(QStringLiteral("simulator"), QString(), 0);
        // The chart shows closed results in its trading controls, which have to be switched on.
        // The DoM needs no such step.
        if (auto *chart = qobject_cast<Chart *>(page))
            QMetaObject::invokeMethod(chart->qmlWin, "setTrading", Q_ARG(QVariant, true));
        page->onSelectSymbol(kEs, 0);
        // Called by name, since the pointer is of the common base type while each window has its
        // own contract selection.
        QMetaObject::invokeMethod(page, "onSelectContract", Q_ARG(int, kEsMar));
        // Null unless the switch has really turned the window to replay mode. Otherwise the checks
        // below would look at another account.
        return page->simulator ? page : nullptr;
    };
    auto *dom = qobject_cast<TradingDoM *>(openReplay(QStringLiteral("TradingDoM")));
    QVERIFY(dom);
    QCOMPARE(dom->symbolId, kEsMar);
    auto *chart = qobject_cast<Chart *>(openReplay(QStringLiteral("Chart")));
    QVERIFY(chart);
    QCOMPARE(chart->doc.idSymbol, kEsMar);
    const auto text = [](TnBaseWin *w, const char *name) {
        QObject *item = w->findCtrl(QLatin1String(name));
        return item ? item->property("text").toString() : QStringLiteral("<none>");
    };

    choose(kEs);
    QTRY_COMPARE(replay->symbolList()->rowCount(), 1);
    QCOMPARE(replay->symbolList()->items.at(0).symbolId, kEsMar);
    win->setCtrlDate(QStringLiteral("dateStart"), pastWeekday());
    win->setCtrlChecked(QStringLiteral("btnDoM"), false);
    win->setCtrlVal(QStringLiteral("cbSpeed"), 60);
    QVERIFY(load());
    // The DoM's texts for an empty account, taken once the replay is loaded. After the stop it
    // must show the same again, whatever they are.
    const QString domClosed = text(dom, "txtClosePL");
    const QString domBalance = text(dom, "txtAccBalance");
    QCOMPARE(text(chart, "txtClosePL"), QString());
    QCOMPARE(text(dom, "txtPosFooter"), QString());

    // Into the session, then round trips until one closes with a result, and a short lot.
    win->forward(3600);
    // The jump forward is a step as well and must be over before the first order.
    QTRY_VERIFY(!replay->isStepping());
    const auto trade = [&](int side, int size) {
        // The table grows over the whole test, so a fill is recognised by the difference, not by a
        // fixed count.
        const qsizetype before = replay->statementTrade()->rowCount();
        OrderTicket t;
        t.account = 1;
        t.instrument = kEsMar;
        t.type = 1;
        t.side = side;
        t.size = size;
        t.tif = 1;
        // Moves the last order an hour into the past. The test sends orders far faster than a
        // user, and the time since the one before must not matter here.
        hub->trading->lastOrderTime = QDateTime::currentDateTimeUtc().addSecs(-3600);
        hub->trading->sendOrder(win, t, es, QStringLiteral("Replay"), false);
        // Goes on until the order is filled, for at most 600 steps. At 6 seconds each that is an
        // hour of replay time.
        for (int i = 0; i < 600 && replay->statementTrade()->rowCount() == before; ++i) {
            replay->onTimer();
            if (!QTest::qWaitFor([this] { return !replay->isStepping(); }))
                return false;
        }
        // Exactly one new trade: false for no fill within the hour and also for an order that was
        // filled twice.
        return replay->statementTrade()->rowCount() == before + 1;
    };
    // The sum of the closed results of this contract, or 0 while the account has no position entry
    // for it.
    const auto closedResult = [this] {
        const TradePosItem *p = replay->accPosition(kEsMar);
        return p ? p->tradeBalance : 0.0;
    };
    // Both orders of a pair can be filled at the same price and leave a result of 0, which would
    // look like an empty account. Up to ten pairs are tried until the result differs from 0.
    for (int k = 0; k < 10 && closedResult() == 0; ++k) {
        QVERIFY(trade(1, 1));
        QVERIFY(trade(-1, 1));
    }
    QVERIFY(closedResult() != 0);
    // The pairs have left the account flat, so this order opens a short position of one lot, next
    // to the closed result.
    QVERIFY(trade(-1, 1));
    const TradePosItem *pos = replay->accPosition(kEsMar);
    QVERIFY(pos);
    QCOMPARE(pos->size, -1);
    // The expected text comes from the hub's own formatting, so the test depends neither on the
    // market's prices nor on the currency's notation.
    const QString closed = hub->cashToStr(es, false, pos->tradeBalance);
    QCOMPARE(text(dom, "txtClosePL"), closed);
    QCOMPARE(text(chart, "txtClosePL"), closed);
    // Shows that both windows follow the replay account. Without this, empty texts after the stop
    // would prove nothing.
    QCOMPARE(text(dom, "txtPosFooter"), QStringLiteral("-1L"));
    QCOMPARE(chart->doc.positionMarks.qty, -1);

    win->questionDialogResultBase(QStringLiteral("replay_stop"), true);
    QVERIFY(!replay->isStart());
    // The DoM goes back to its text for an empty account, while the chart shows no text at all;
    // hence the two different expectations.
    QCOMPARE(text(dom, "txtClosePL"), domClosed);
    QCOMPARE(text(chart, "txtClosePL"), QString());
    QCOMPARE(text(dom, "txtPosFooter"), QString());
    QCOMPARE(text(dom, "txtAccBalance"), domBalance);
    QCOMPARE(chart->doc.positionMarks.qty, 0);
}

void tst_Simulator::closingLogsNoScriptError_data()
{
    QTest::addColumn<bool>("programExit");
    QTest::newRow("hub goes with the window open") << false;
    QTest::newRow("program exit") << true;
}

// Closing the window, opening it again, and ending: no script error of its controls in the
// log, whether the program ends as it does (windows closed and gone before the hub) or the
// hub goes while the window is still open.
void tst_Simulator::closingLogsNoScriptError()
{
    QFETCH(bool, programExit);
    // Turns any later warning with one of these words into a failure of this test. It is set
    // before the hub starts, so the opening of the window is covered too.
    QTest::failOnWarning(QRegularExpression(QStringLiteral("TypeError|ReferenceError")));
    QVERIFY(start());
    QVERIFY(open());
    choose(kEs);
    QTRY_COMPARE(replay->symbolList()->rowCount(), 1);
    // A QPointer becomes null when the window is destroyed, so the wait below ends with the real
    // deletion and not with mere hiding.
    QPointer<QQuickWindow> first = win->qmlWin;
    hub->closeRequestReplay(win);
    QTRY_VERIFY(!first);
    QVERIFY(open());
    QPointer<QQuickWindow> second = win->qmlWin;
    // The testers and pointers go first, because the hub, and with it the engine and its tables,
    // is destroyed within this test and not in cleanup().
    symTester.reset();
    posTester.reset();
    tradeTester.reset();
    win = nullptr;
    replay = nullptr;
    if (programExit) {
        // An empty hook in place of the program's exit, so that closeProc() leaves the test
        // process running.
        hub->exitHook = [](bool) {};
        hub->closeProc(false);
        // Objects released with deleteLater() wait for an event loop, and none is running here.
        // Their events are sent by hand, so the window is gone before the hub.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!second);
    }
    // In the other case the window is still open here, and its bindings lose the hub while they
    // are alive.
    hub.reset();
    // Lets events queued by the hub's end run while the QML engine still exists, so a script error
    // from them is still caught.
    QCoreApplication::processEvents();
    engine.reset();
}

QTEST_MAIN(tst_Simulator)

#include "tst_simulator.moc"
