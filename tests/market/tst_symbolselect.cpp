// Choosing an instrument: the recent list, the wait for details with the busy overlay,
// the hand-over to a real module window, linked windows, the symbol tree and the
// contract details.
#include "tradingmodels/accountlistmodel.h"
#include "market/contrspecmodel.h"
#include "market/symbolhistmodel.h"
#include "market/symbolinfoitem.h"
#include "market/symboltreemodel.h"
#include "testwinbase.h"
#include "hub/tndata.h"
#include "tnmessage.h"
#include "app/tnqmltype.h"
#include "market/tnsymbolitem.h"
#include "qmlerrorguard.h"

#include <QAbstractItemModelTester>
#include <QCoreApplication>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQuickItem>
#include <QQuickWindow>
#include <QPointer>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QStyleHints>
#include <QSignalSpy>
#include <QTest>
#include <QVariantList>
#include <QVariantMap>

#include <cmath>
#include <functional>
#include <memory>

namespace {

// Message texts logged since the current test began; init() empties it. Tests look a text up with
// contains(), which compares whole strings, so an expected message must be given in full, window
// name included.
QStringList g_log;
// The handler that was in place before initTestCase() put recordMessage() in front of it. Each
// message is passed on to it, so recording does not silence what that handler does.
QtMessageHandler g_previousHandler = nullptr;

void recordMessage(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    g_log.append(text);
    if (g_previousHandler)
        g_previousHandler(type, context, text);
}

// The tree as text: "name[count,allow]{children}" per item.
QString treeText(const QStandardItemModel &model, const QModelIndex &parent = QModelIndex())
{
    QStringList parts;
    for (int r = 0; r < model.rowCount(parent); ++r) {
        const QModelIndex i = model.index(r, 0, parent);
        QString t = i.data().toString();
        const int id = i.data(SymbolTreeModel::IdRole).toInt();
        // The id tells the two kinds of node apart. A leaf has a nonzero id and is written as
        // name#id, with an "x" behind it when it may not be chosen: "ES: ES full#10" but "ESTX:
        // ESTX full#13x". Id 0 marks a group, written with its count and allow flag, as in
        // "EMPTY[0,0]".
        if (id != 0)
            t += QStringLiteral("#%1%2").arg(id).arg(i.data(SymbolTreeModel::AllowRole).toBool()
                                                         ? QString() : QStringLiteral("x"));
        else
            t += QStringLiteral("[%1,%2]")
                         .arg(i.data(SymbolTreeModel::CountRole).toInt())
                         .arg(i.data(SymbolTreeModel::AllowRole).toBool() ? 1 : 0);
        // Braces appear just when there are child rows, so an empty group reads "Index[0,0]" and a
        // filled one "Index[0,0]{ESX: ESX full#11}". Both the nesting and the order of the rows
        // are thus part of the compared string.
        if (model.rowCount(i) > 0)
            t += QLatin1Char('{') + treeText(model, i) + QLatin1Char('}');
        parts << t;
    }
    return parts.join(QLatin1Char(' '));
}

} // namespace

// A window that does nothing with the hub's callbacks but write them down. Each override adds one
// short text to calls, so a test can compare in a single step which callbacks came, with what
// arguments and in what order.
class SelWin : public TestWinBase
{
    Q_OBJECT
    Q_PROPERTY(ContrSpecModel *p_contrSpec READ contrSpecModel CONSTANT)
public:
    SelWin(TnData *hub, const QString &objName, bool isLayout)
        : TestWinBase(hub, objName, QStringLiteral("Test Window"), QStringLiteral("TW"), isLayout)
    {
        // The name must match the one init() registers with the hub and openWin() asks for.
        className = QStringLiteral("TestWin");
    }

    void onApplyClick() override
    {
        // The hook runs before "apply" is noted, so whatever it adds to calls stands in front of
        // that entry. applyTakesTypedSymbol() relies on this to show that the pick came before the
        // Apply.
        if (beforeApply)
            beforeApply();
        calls << QStringLiteral("apply");
    }
    void selectSymbol(SymbolInfoItem *sym, int param) override
    {
        // A null item is a valid argument here: it stands for "no instrument chosen" and is noted
        // as "none". Selecting id -1 with param 1 therefore gives "select(none,1)".
        calls << QStringLiteral("select(%1,%2)").arg(sym ? sym->symbol : QStringLiteral("none")).arg(param);
    }
    void selectContract(int id) override { calls << QStringLiteral("contract(%1)").arg(id); }
    void setSymbolId(int val) override { calls << QStringLiteral("symbol(%1)").arg(val); }

    // Gives out the address of a member, which stays the same for the life of the window; that is
    // why the property can be CONSTANT. The window keeps ownership, so the pointer must not be
    // used after the window is gone.
    ContrSpecModel *contrSpecModel() { return &contrSpec; }

    QStringList calls;
    // Optional; an empty function is skipped. A test whose hook captures its own locals by
    // reference has to clear it before those locals go out of scope.
    std::function<void()> beforeApply;
    ContrSpecModel contrSpec;
};

// Each test, and each data row of a test, runs between its own init() and cleanup(), so it starts
// with a new engine, a new hub and the same small set of instruments. Tests either work on the hub
// alone, on a lone selector in selWindow, or on a full test window from openWin(). Server replies
// are played by hand: a test clears detailReqId or builds the reply message and then calls the
// hub's handler itself.
class tst_SymbolSelect : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void recentListKeepsOneRowPerInstrument();
    void recentListHoldsTwentyPerAccount();
    void selectHandsOverToTheWindow_data();
    void selectHandsOverToTheWindow();
    void pendingDetailsShowBusyUntilAnswered();
    void unknownInstrumentStopsBusyWithWarning();
    void linkedWindowFollows_data();
    void linkedWindowFollows();
    void symbolTree_data();
    void symbolTree();
    void symbolTreeSharedGroupName();
    void contrSpecAskedOnce();
    void contrSpecRows_data();
    void contrSpecRows();
    void contrSpecDialog_data();
    void contrSpecDialog();
    void hubPublishesTheInstruments();
    void selectorSearch_data();
    void selectorSearch();
    void selectorRecentList_data();
    void selectorRecentList();
    void selectorRecentKeys_data();
    void selectorRecentKeys();
    void selectorArrowReturn();
    void selectorPointerChooses();
    void selectorLongListScrolls();
    void selectorSetVal_data();
    void selectorSetVal();
    void selectorTypingOverAChoice_data();
    void selectorTypingOverAChoice();
    void selectorTakesTyped_data();
    void selectorTakesTyped();
    void selectorReturnTakesTyped();
    void applyTakesTypedSymbol_data();
    void applyTakesTypedSymbol();
    void applyWaitsForPendingDetails();
    void lookupSearch_data();
    void lookupSearch();
    void lookupDialog();
    void lookupDialogTree();
    void lookupDialogExport();
    void lookupSaysWhenNothingFound_data();
    void lookupSaysWhenNothingFound();

private:
    // The selector over the real hub, in a shown window of its own so that its list opens.
    QObject *makeSelector(const QByteArray &props);
    // Symbols of the open list, or empty when none is shown.
    QStringList offered(QObject *sel) const;
    void typeInto(QObject *sel, const QString &text);
    void keyOnField(QObject *sel, Qt::Key key);
    void addSymbol(int id, const QString &sym, int exch, int secType, bool allow, bool eod);
    // Three more on the second exchange: a stock named "xABy Corp", an index and an
    // end-of-day stock, eight instruments in all.
    void addLookupFixture();
    // The window's Symbol Lookup dialog, opened from its setup menu.
    QQuickWindow *openLookup(SelWin *win);
    // Details present: no request outstanding.
    void cacheDetails(int id);
    SelWin *openWin();
    // A selector named "symSelect" in the test window's control panel, with EXTRA in its body.
    QQuickItem *panelSelector(SelWin *win, const QByteArray &extra);

    // The engine is handed to the hub when the hub is built, and the hub is published to the
    // engine's QML as "tndata". The two therefore belong together and are replaced as a pair in
    // init().
    std::unique_ptr<QQmlApplicationEngine> engine;
    std::unique_ptr<TnData> hub;
    std::unique_ptr<QQuickWindow> selWindow;
    // Owns the selector from makeSelector(). Its place inside selWindow is a visual one and gives
    // the window no ownership.
    std::unique_ptr<QObject> selector;
};

void tst_SymbolSelect::initTestCase()
{
    QmlErrorGuard::install();
    QStandardPaths::setTestModeEnabled(true);
    // Organisation and application name select the settings file, so they have to be set before
    // the QSettings object below is made; otherwise the values would land in another store.
    QCoreApplication::setOrganizationName(QStringLiteral("TarnexTest"));
    QCoreApplication::setApplicationName(QStringLiteral("tst_symbolselect"));
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    TnQmlType::registerQmlTypes();
    QSettings store(QSettings::IniFormat, QSettings::UserScope,
                    QCoreApplication::organizationName(), QCoreApplication::applicationName());
    // Values left by an earlier run would carry over into this one, so the store is emptied before
    // the two settings are written.
    store.clear();
    // A closed loopback port: the start-up probe ends at once.
    store.setValue(QStringLiteral("BackendHosts"), QStringList{QStringLiteral("127.0.0.1:1")});
    store.setValue(QStringLiteral("auto_run"), false);
    // Writes the settings out now, before the first hub is built in init(), rather than at some
    // later point.
    store.sync();
    // Installed after QmlErrorGuard::install(), so recordMessage() comes first and forwards to
    // whatever handler was active by then.
    g_previousHandler = qInstallMessageHandler(recordMessage);
}

void tst_SymbolSelect::init()
{
    // Messages from an earlier test would otherwise satisfy a contains() check in this one.
    g_log.clear();
    engine = std::make_unique<QQmlApplicationEngine>();
    hub = std::make_unique<TnData>(nullptr, engine.get(), false);
    // With the timer stopped, its timeouts cannot fall into the middle of a test that runs the
    // event loop while waiting.
    hub->checkTimer.stop();
    // Done before any QML is created, because the QML under test finds the hub by this name, as
    // the handler in applyWaitsForPendingDetails() does.
    engine->rootContext()->setContextProperty(QStringLiteral("tndata"), hub.get());
    // The start-up probe runs on the event loop; the macro keeps that loop turning until the probe
    // reports its end, so no test begins with it still running.
    QTRY_VERIFY(!hub->isProbeRunning());
    // Makes the hub build a SelWin whenever a "TestWin" is asked for. The static_cast in openWin()
    // is valid because of this factory; a factory returning another type would break it.
    hub->registerWinClass(QStringLiteral("TestWin"), false,
                          [](TnData *h, const QString &name, bool layout) -> TnBaseWin * {
                              return new SelWin(h, name, layout);
                          });
    // Id 0 is the "-" entry, which the lookup takes as "any exchange". The last exchange has no
    // instruments on purpose, so the tree tests can see how a group without children is shown.
    hub->exchListModel.setRows({{0, QStringLiteral("-")},
                                {1, QStringLiteral("CME")},
                                {2, QStringLiteral("NYSE")},
                                {3, QStringLiteral("EMPTY")}});
    // Arguments are id, symbol, exchange, security type, allowed and end-of-day. In the type
    // column 2 is a stock, 3 a future and 4 an index. The four on exchange 1 share a first letter
    // and differ in one trait each: a plain future, an index, an end-of-day future and one that is
    // not allowed.
    addSymbol(10, QStringLiteral("ES"), 1, 3, true, false);
    addSymbol(11, QStringLiteral("ESX"), 1, 4, true, false);
    addSymbol(12, QStringLiteral("EUR"), 1, 3, true, true);
    addSymbol(13, QStringLiteral("ESTX"), 1, 3, false, false);
    addSymbol(20, QStringLiteral("IBM"), 2, 2, true, false);
    // Account 7 is tied to exchange 1. Account 8 has an empty exchange list, which the tests
    // expect to mean no limit. Id 99, used in several data rows, belongs to neither and stands for
    // an account that is not held.
    AccountItem acc;
    acc.id = 7;
    acc.exchList = {1};
    AccountItem bare;
    bare.id = 8;
    hub->accountModel->items = {acc, bare};
}

void tst_SymbolSelect::cleanup()
{
    // The order matters. The selector goes before the window that shows it, and the engine before
    // the hub, so that no QML object is left with bindings to a "tndata" that has already been
    // destroyed.
    selector.reset();
    selWindow.reset();
    engine.reset();
    hub.reset();
}

void tst_SymbolSelect::addSymbol(int id, const QString &sym, int exch, int secType, bool allow,
                                 bool eod)
{
    auto *s = new TnSymbolItem;
    s->id = id;
    s->symbol = sym;
    // Kept beside the symbol as typed, in upper case, so that text can be matched in any case.
    s->symbolUpper = sym.toUpper();
    s->fullName = sym + QStringLiteral(" full");
    s->idExch = exch;
    s->idSecType = secType;
    s->isAllow = allow;
    s->endOfDay = eod;
    // Comes back as the row "Tick Size=0.25" in the contract specification tests.
    s->md = 0.25;
    // Any exchange other than 1 gets the second name. That also covers exchange 4 in
    // symbolTreeSharedGroupName(), which is meant to share its name with exchange 2.
    s->fullExchName = exch == 1 ? QStringLiteral("CME") : QStringLiteral("NYSE");
    // Appended at the end, so the order of the calls is the order in the list. The search and
    // lookup results are expected in this same order.
    hub->symbolList.items.append(s);
}

void tst_SymbolSelect::addLookupFixture()
{
    addSymbol(30, QStringLiteral("ABC"), 2, 2, true, false);
    // The text "ab" sits in the middle and in mixed case, so a description search for " ab " finds
    // it only by trimming, ignoring case and matching inside the text. Replacing the name works
    // through last(), so it has to follow its addSymbol() directly.
    hub->symbolList.items.last()->fullName = QStringLiteral("xABy Corp");
    addSymbol(31, QStringLiteral("NDX"), 2, 4, true, false);
    // A lower-case symbol that contains "es" without starting with it. The lookup, which matches
    // anywhere in the symbol, has to find it for "es".
    addSymbol(32, QStringLiteral("les"), 2, 2, true, true);
    hub->symbolList.items.last()->symbolUpper = QStringLiteral("LES");
}

QQuickWindow *tst_SymbolSelect::openLookup(SelWin *win)
{
    win->setupMenuProc(QStringLiteral("symbol_lookup"), QString(), 0);
    // The window's QML keeps the open dialog in this property. If none was opened the cast gives
    // null, and the callers check for that.
    auto *dlg = qobject_cast<QQuickWindow *>(win->qmlWin->property("winSymbolLookup").value<QObject *>());
    // The result is dropped on purpose: the dialog is returned even when it was not exposed in
    // time, and lookupDialog() waits again before it sends the mouse there.
    if (dlg)
        (void)QTest::qWaitForWindowExposed(dlg);
    return dlg;
}

void tst_SymbolSelect::cacheDetails(int id)
{
    int reqId = 0;
    // Asking for the item creates the detail request that a real selection would make. A nonzero
    // detailReqId is what marks the details as still awaited.
    SymbolInfoItem *item = hub->getSymbolInfo(id, &reqId);
    QVERIFY(item);
    // Zero means that nothing is outstanding, so a following onSelectSymbol() hands the instrument
    // over at once instead of leaving the window busy. Tests about waiting leave this helper out.
    item->detailReqId = 0;
}

SelWin *tst_SymbolSelect::openWin()
{
    // The main window is loaded on first use and then kept for the rest of the test, so a second
    // call opens just another page. Tests that need the hub alone do not pay for loading it.
    if (!hub->mainWin) {
        engine->load(QUrl(QStringLiteral("qrc:/qml/TnMain.qml")));
        if (!hub->mainWin)
            return nullptr;
    }
    TnBaseWin *page = nullptr;
    hub->runComponent(QStringLiteral("TestWin"), &page, false);
    // The page comes back through the out parameter and stays null when nothing was opened; the
    // cast keeps null as null, and the next check skips the wait for it.
    auto *win = static_cast<SelWin *>(page);
    // The QML side of the window may appear after runComponent() returns, so the event loop runs
    // for up to 5000 ms until it is there. Callers may use win->qmlWin freely once they have a
    // non-null result.
    if (win && !QTest::qWaitFor([win] { return win->qmlWin != nullptr; }, 5000))
        return nullptr;
    return win;
}

QQuickItem *tst_SymbolSelect::panelSelector(SelWin *win, const QByteArray &extra)
{
    auto *panel = win->qmlWin->findChild<QQuickItem *>(QStringLiteral("ctrlPanel"));
    if (!panel)
        return nullptr;
    QQmlComponent component(engine.get());
    component.setData("import QtQuick\nimport \"qrc:/qml/ctrl\"\n"
                      "TnSymSelect { objectName: \"symSelect\"; width: 160\n" + extra + " }",
                      QUrl(QStringLiteral("qrc:/tests/panelselector.qml")));
    // Creation is split in two so that the selector can be given its parent before it is
    // completed. The panel's own context is used, which lets the added handler text reach the
    // names visible in that window, such as tndata.
    auto *sel = qobject_cast<QQuickItem *>(component.beginCreate(qmlContext(panel)));
    if (!sel) {
        qWarning() << component.errorString();
        return nullptr;
    }
    // Comes before completeCreate(), so Component.onCompleted handlers already find the selector
    // inside the panel.
    sel->setParentItem(panel);
    component.completeCreate();
    // The caller takes ownership; the tests delete it when they are done. Placing it in the panel
    // sets the visual parent only.
    return sel;
}

void tst_SymbolSelect::recentListKeepsOneRowPerInstrument()
{
    // Follows the model through its signals and fails the test if an insert, move or removal
    // breaks the rules of QAbstractItemModel. It has to exist before the first change to see them
    // all.
    QAbstractItemModelTester tester(&hub->symbolHistModel);
    cacheDetails(10);
    cacheDetails(20);
    // No window is called "nowin", so nothing is handed over and the recent list is what remains
    // to be checked. Choosing 10, 20 and 10 again leaves two rows, with the repeated one moved
    // back to the top.
    hub->onSelectSymbol(10, 0, QStringLiteral("nowin"));
    hub->onSelectSymbol(20, 0, QStringLiteral("nowin"));
    hub->onSelectSymbol(10, 0, QStringLiteral("nowin"));
    // A reference to the hub's own list, not a copy, so the last size check sees the state after
    // the unknown id was tried.
    const QList<SymbolHistItem> &rows = hub->symbolHistModel.rows;
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows.at(0).symbolName, QStringLiteral("ES"));
    QCOMPARE(rows.at(0).exchName, QStringLiteral("CME"));
    QCOMPARE(rows.at(0).idSecType, 3);
    QCOMPARE(rows.at(1).symbolName, QStringLiteral("IBM"));
    // Not in the list: ignored and not recorded.
    hub->onSelectSymbol(999, 0, QStringLiteral("nowin"));
    QCOMPARE(rows.size(), 2);
}

void tst_SymbolSelect::recentListHoldsTwentyPerAccount()
{
    QAbstractItemModelTester tester(&hub->symbolHistModel);
    // Makes 21 instruments, ids 100 to 120, one more than an account's share of the list.
    for (int id = 100; id < 121; ++id)
        addSymbol(id, QStringLiteral("S%1").arg(id), 2, 2, true, false);
    cacheDetails(10);
    // One row for another account, recorded first and so the oldest of all. It must survive,
    // because the limit counts each account by itself.
    hub->onSelectSymbol(10, 5, QStringLiteral("nowin"));
    for (int id = 100; id < 121; ++id) {
        cacheDetails(id);
        hub->onSelectSymbol(id, 7, QStringLiteral("nowin"));
    }
    QStringList acc7;
    QStringList acc5;
    // Rows of any account other than 7 go to acc5, so a row filed under a wrong account would show
    // up in the comparison there.
    for (const SymbolHistItem &r : std::as_const(hub->symbolHistModel.rows))
        (r.accId == 7 ? acc7 : acc5) << r.symbolName;
    QCOMPARE(acc7.size(), 20);
    // Newest first: id 120 leads, and with 20 rows kept the last is 101. Id 100, the first one
    // chosen for this account, has dropped out.
    QCOMPARE(acc7.first(), QStringLiteral("S120"));
    QCOMPARE(acc7.last(), QStringLiteral("S101"));
    QCOMPARE(acc5, QStringList{QStringLiteral("ES")});
}

void tst_SymbolSelect::selectHandsOverToTheWindow_data()
{
    QTest::addColumn<int>("symbolId");
    QTest::addColumn<int>("param");
    QTest::addColumn<QStringList>("calls");
    QTest::addColumn<QString>("warning");
    // The param is passed through unchanged and tells the window which of its selectors was used.
    // Id -1 is a real choice of "none" and reaches the window with a null item. Id 0 is refused
    // with a logged warning, and an unknown id is dropped with no expected message.
    QTest::newRow("cached instrument") << 10 << 0 << QStringList{QStringLiteral("select(ES,0)")}
                                       << QString();
    QTest::newRow("second selector") << 10 << 1 << QStringList{QStringLiteral("select(ES,1)")}
                                     << QString();
    QTest::newRow("none chosen") << -1 << 1 << QStringList{QStringLiteral("select(none,1)")}
                                 << QString();
    QTest::newRow("zero") << 0 << 0 << QStringList() << QStringLiteral("symbolId=0; objectName=");
    QTest::newRow("unknown") << 999 << 0 << QStringList() << QString();
}

void tst_SymbolSelect::selectHandsOverToTheWindow()
{
    QFETCH(int, symbolId);
    QFETCH(int, param);
    QFETCH(QStringList, calls);
    QFETCH(QString, warning);
    SelWin *win = openWin();
    QVERIFY(win);
    // Without this, choosing id 10 would wait for its details and calls would still be empty at
    // the comparison.
    cacheDetails(10);
    hub->onSelectSymbol(symbolId, 0, win->objName, param);
    QCOMPARE(win->calls, calls);
    QVERIFY(!win->busy);
    // The row holds the start of the message. The window's name is added here because it is known
    // only once the window is open.
    if (!warning.isEmpty())
        QVERIFY(g_log.contains(warning + win->objName));
}

void tst_SymbolSelect::pendingDetailsShowBusyUntilAnswered()
{
    SelWin *win = openWin();
    QVERIFY(win);
    // No cacheDetails(20) before this, so the details are outstanding. The hub stores the
    // selection, shows the window as busy and does not call selectSymbol() yet.
    hub->onSelectSymbol(20, 7, win->objName, 1);
    QVERIFY(win->busy);
    QVERIFY(win->calls.isEmpty());
    QCOMPARE(hub->pendingSymbolSelects.size(), 1);
    // Taken as a copy, so it stays valid whatever completeSymbolSelect() does to the pending list.
    const TnData::PendingSymbolSelect sel = hub->pendingSymbolSelects.constFirst();
    QCOMPARE(sel.symbolId, 20);
    QCOMPARE(sel.param, 1);
    QCOMPARE(sel.objectName, win->objName);
    // The choice enters the recent list right away, before the details have come.
    QCOMPARE(hub->symbolHistModel.rows.constFirst().symbolName, QStringLiteral("IBM"));
    // The details reply arrives.
    hub->getSymbolInfo(20, nullptr)->detailReqId = 0;
    hub->completeSymbolSelect(sel);
    QVERIFY(!win->busy);
    QCOMPARE(win->calls, QStringList{QStringLiteral("select(IBM,1)")});
}

void tst_SymbolSelect::unknownInstrumentStopsBusyWithWarning()
{
    SelWin *win = openWin();
    QVERIFY(win);
    hub->onSelectSymbol(20, 0, win->objName);
    QVERIFY(win->busy);
    // An answer without the instrument: details still missing.
    hub->completeSymbolSelect(hub->pendingSymbolSelects.constFirst());
    QVERIFY(!win->busy);
    QVERIFY(win->calls.isEmpty());
    QVERIFY(g_log.contains(QStringLiteral("onSelectTicker:: Symbol not found. Id=20")));
    // An id no list holds at all.
    win->StartBusy(false, 100);
    // Goes to the window directly, since the hub would drop the unknown id before the window heard
    // of it.
    win->onSelectSymbol(999, 0);
    QVERIFY(!win->busy);
    QVERIFY(g_log.contains(QStringLiteral("onSelectTicker:: Symbol not found. Id=999")));
}

void tst_SymbolSelect::linkedWindowFollows_data()
{
    QTest::addColumn<int>("contract");
    QTest::addColumn<bool>("listed");
    QTest::addColumn<QStringList>("calls");
    // The order is part of the check: the instrument is set first, then the contract, which
    // belongs to that instrument, and the Apply comes last. Contract 0 means none, so that step is
    // left out rather than sent as contract(0).
    QTest::newRow("with contract") << 55 << true
                                   << QStringList{QStringLiteral("symbol(10)"),
                                                  QStringLiteral("contract(55)"),
                                                  QStringLiteral("apply")};
    QTest::newRow("no contract") << 0 << true
                                 << QStringList{QStringLiteral("symbol(10)"),
                                                QStringLiteral("apply")};
    QTest::newRow("not linked") << 55 << false << QStringList();
}

void tst_SymbolSelect::linkedWindowFollows()
{
    QFETCH(int, contract);
    QFETCH(bool, listed);
    QFETCH(QStringList, calls);
    SelWin *win = openWin();
    QVERIFY(win);
    // Starts with a random id, so the list is never empty. In the "not linked" row the window has
    // to notice that its own id is absent, which an empty list would not prove.
    QSet<QUuid> list{QUuid::createUuid()};
    if (listed)
        list.insert(win->winUuid);
    // The calls are compared right after the emit, so the window has to react within it and not on
    // a later turn of the event loop.
    emit hub->sig_LinkedWinSelectSID(10, contract, list);
    QCOMPARE(win->calls, calls);
}

void tst_SymbolSelect::symbolTree_data()
{
    QTest::addColumn<int>("account");
    QTest::addColumn<bool>("allowIndex");
    QTest::addColumn<bool>("allowEod");
    QTest::addColumn<QString>("tree");
    QTest::newRow("no selection") << -1 << true << true << QString();
    // An exchange counts the index instruments inside its "Index" sub-group as its own: three
    // direct leaves and ESX give 4, while the sub-group itself carries 0. The sub-group stands
    // before the leaves although ESX comes second in the list.
    QTest::newRow("all, with index")
            << 0 << true << true
            << QStringLiteral("CME[4,1]{Index[0,0]{ESX: ESX full#11} ES: ES full#10 "
                              "EUR: EUR full#12 ESTX: ESTX full#13x} "
                              "NYSE[1,1]{IBM: IBM full#20} EMPTY[0,0]");
    // The two switches act differently. Without index the sub-group and its leaf are gone and the
    // count falls to 3. Without end-of-day, EUR stays in the tree and in the count but is marked
    // as not allowed.
    QTest::newRow("all, no index, no end-of-day")
            << 0 << false << false
            << QStringLiteral("CME[3,1]{ES: ES full#10 EUR: EUR full#12x ESTX: ESTX full#13x} "
                              "NYSE[1,1]{IBM: IBM full#20} EMPTY[0,0]");
    // With an account chosen, the end-of-day EUR and the index ESX are left out even though both
    // switches are on, which leaves ES and ESTX and a count of 2. The "Index" group itself
    // remains, empty. Other exchanges are missing because account 7 lists exchange 1 alone.
    QTest::newRow("account with exchanges")
            << 7 << true << true
            << QStringLiteral("CME[2,1]{Index[0,0] ES: ES full#10 ESTX: ESTX full#13x}");
    // An empty exchange list does not hide exchanges, so all three groups appear. The account
    // still removes the end-of-day EUR. An account that is not held gives the same tree.
    QTest::newRow("account without exchanges")
            << 8 << false << true
            << QStringLiteral("CME[2,1]{ES: ES full#10 ESTX: ESTX full#13x} "
                              "NYSE[1,1]{IBM: IBM full#20} EMPTY[0,0]");
    QTest::newRow("unknown account") << 99 << false << true
            << QStringLiteral("CME[2,1]{ES: ES full#10 ESTX: ESTX full#13x} "
                              "NYSE[1,1]{IBM: IBM full#20} EMPTY[0,0]");
}

void tst_SymbolSelect::symbolTree()
{
    QFETCH(int, account);
    QFETCH(bool, allowIndex);
    QFETCH(bool, allowEod);
    QFETCH(QString, tree);
    // Built directly, without the hub's factory or any QML, because the tree model belongs to the
    // C++ side of the window.
    SelWin win(hub.get(), QStringLiteral("treeWin"), false);
    QAbstractItemModelTester tester(&win.symbolTree);
    // Fills the tree once with everything first. The second call then has to replace that content,
    // which the "no selection" row shows best: its result must be empty.
    win.createSymbolTree(0, true, true);
    win.createSymbolTree(account, allowIndex, allowEod);
    QCOMPARE(treeText(win.symbolTree), tree);
    // The QML side must be given this very model, not another one with the same content, or a
    // rebuilt tree would not show.
    QCOMPARE(win.property("p_SymbolTree").value<QObject *>(), &win.symbolTree);
    QCOMPARE(win.symbolTree.roleNames().value(SymbolTreeModel::CountRole), QByteArray("count_role"));
}

// Two exchanges of one name: the instruments of both go to the first group, whose index
// instruments get an "Index" sub-group of their own after the ones already there.
void tst_SymbolSelect::symbolTreeSharedGroupName()
{
    // Ids 2 and 4 carry the same name, and 4 stands before 3. The groups follow the order of these
    // rows, not the ids.
    hub->exchListModel.setRows({{0, QStringLiteral("-")},
                                {1, QStringLiteral("CME")},
                                {2, QStringLiteral("NYSE")},
                                {4, QStringLiteral("NYSE")},
                                {3, QStringLiteral("EMPTY")}});
    addSymbol(40, QStringLiteral("NQ"), 4, 3, true, false);
    addSymbol(41, QStringLiteral("NDX"), 4, 4, true, false);
    addSymbol(42, QStringLiteral("YM"), 4, 3, false, false);
    SelWin win(hub.get(), QStringLiteral("treeWin"), false);
    QAbstractItemModelTester tester(&win.symbolTree);
    // Set before the tree is built, so it counts the signals of the whole build. The result has
    // four top-level groups and eight instruments, yet one rowsInserted is expected.
    QSignalSpy inserted(&win.symbolTree, &QAbstractItemModel::rowsInserted);
    win.createSymbolTree(0, true, true);
    // The second group of the shared name still exists but holds just its empty "Index" group. In
    // the first one the new sub-group stands between NQ and YM, where its first index instrument
    // came up, and not at the front as in the other exchange.
    QCOMPARE(treeText(win.symbolTree),
             QStringLiteral("CME[4,1]{Index[0,0]{ESX: ESX full#11} ES: ES full#10 "
                            "EUR: EUR full#12 ESTX: ESTX full#13x} "
                            "NYSE[3,1]{IBM: IBM full#20 NQ: NQ full#40 Index[0,0]{NDX: NDX full#41} "
                            "YM: YM full#42x} NYSE[0,0]{Index[0,0]} EMPTY[0,0]"));
    // The view hears of the groups once, not of every instrument.
    QCOMPARE(inserted.count(), 1);
}

void tst_SymbolSelect::contrSpecAskedOnce()
{
    QSignalSpy replies(hub.get(), &TnData::sig_UserDataRep);
    int first = 0;
    // The first request has no stored answer: it gets an id and is noted under that id with the
    // instrument it is for, and no reply signal is sent yet.
    hub->requestContrSpec(10, &first);
    QVERIFY(first > 0);
    QCOMPARE(replies.count(), 0);
    QCOMPARE(hub->contrSpecRequests.value(first), 10);

    TnMessage reply;
    reply.setType(TnMessage::ocaContrSpecRep);
    // The id links the reply to the noted request, and through it to instrument 10. The message
    // itself does not name the instrument.
    reply.addInt(TnMessage::ocfReqId, first);
    reply.addString(TnMessage::ocfText, QStringLiteral("[{\"c\":\"X\",\"n\":\"Exch\",\"v\":\"CME\"}]"));
    hub->MsgContrSpecProc(reply);
    QCOMPARE(replies.count(), 1);
    QCOMPARE(replies.at(0).at(0).toInt(), first);
    QCOMPARE(replies.at(0).at(2).toInt(), int(TnMessage::ocaContrSpecRep));
    QCOMPARE(replies.at(0).at(3).toInt(), 1);

    int second = 0;
    // The text is now stored, so this request is answered from it before the call returns: the
    // second signal is already there, it carries the new id and the same text, and no request is
    // left open.
    hub->requestContrSpec(10, &second);
    QCOMPARE(second, first + 1);
    QCOMPARE(replies.count(), 2);
    QCOMPARE(replies.at(1).at(0).toInt(), second);
    QCOMPARE(replies.at(1).at(1).toString(),
             QStringLiteral("[{\"c\":\"X\",\"n\":\"Exch\",\"v\":\"CME\"}]"));
    QVERIFY(hub->contrSpecRequests.isEmpty());
}

void tst_SymbolSelect::contrSpecRows_data()
{
    QTest::addColumn<int>("symbolId");
    QTest::addColumn<QString>("json");
    QTest::addColumn<QStringList>("rows");
    // The reply may override a standard row: FullNameExch takes the place of the instrument's full
    // name. The symbol gets the contract code, so ES and H24 give ESH24. As separate buy and sell
    // margins are given, the general margin of 95 is left out.
    QTest::newRow("future with side margins")
            << 10
            << QStringLiteral("[{\"c\":\"FullNameExch\",\"n\":\"F\",\"v\":\"E-mini S&P\"},"
                              "{\"c\":\"BuyInitMargin\",\"n\":\"Buy margin\",\"v\":\"100\"},"
                              "{\"c\":\"SellInitMargin\",\"n\":\"Sell margin\",\"v\":\"90\"},"
                              "{\"c\":\"InitMargin\",\"n\":\"Margin\",\"v\":\"95\"}]")
            << QStringList{QStringLiteral("Name=E-mini S&P"), QStringLiteral("Symbol=ESH24"),
                           QStringLiteral("Security=Future"), QStringLiteral("Contract=MAR24"),
                           QStringLiteral("Tick Size=0.25"), QStringLiteral("Buy margin=100"),
                           QStringLiteral("Sell margin=90")};
    // With no side margins the general one is shown. The name falls back to the instrument's own,
    // and there is no contract row for a stock, even though the test gives it a contract.
    QTest::newRow("stock with one margin")
            << 20 << QStringLiteral("[{\"c\":\"InitMargin\",\"n\":\"Margin\",\"v\":\"95\"}]")
            << QStringList{QStringLiteral("Name=IBM full"), QStringLiteral("Symbol=IBM"),
                           QStringLiteral("Security=Stock"), QStringLiteral("Tick Size=0.25"),
                           QStringLiteral("Margin=95")};
    // A text that is not a JSON array gives no rows at all, not even the standard ones such as
    // Name and Symbol. The same holds for valid JSON that is an object.
    QTest::newRow("not an array") << 20 << QStringLiteral("{oops") << QStringList{};
    QTest::newRow("an object") << 20 << QStringLiteral("{\"c\":\"InitMargin\"}") << QStringList{};
}

void tst_SymbolSelect::contrSpecRows()
{
    QFETCH(int, symbolId);
    QFETCH(QString, json);
    QFETCH(QStringList, rows);
    SymbolInfoItem *sym = hub->getSymbolInfo(symbolId, nullptr);
    QVERIFY(sym);
    // The detail reply would fill this in. Here it is set by hand, as the Symbol row needs it.
    sym->detailSymbol = sym->symbol;
    ContractItem c;
    // The same id is passed to parseContrSpec() below; that is how the contract's name and code
    // are found for the future's rows.
    c.id = 501;
    c.name = QStringLiteral("MAR24");
    c.code = QStringLiteral("H24");
    sym->contracts = {c};
    ContrSpecModel model;
    QAbstractItemModelTester tester(&model);
    // No window is given, so the rows are checked in the model alone; contrSpecDialog() covers the
    // dialog that goes with a window.
    hub->parseContrSpec(nullptr, json, &model, sym, 501);
    QStringList shown;
    for (int r = 0; r < model.rowCount(); ++r)
        shown << model.index(r).data(ContrSpecModel::NameRole).toString() + QLatin1Char('=')
                         + model.index(r).data(ContrSpecModel::ValueRole).toString();
    QCOMPARE(shown, rows);
}

void tst_SymbolSelect::contrSpecDialog_data()
{
    QTest::addColumn<QString>("json");
    QTest::addColumn<QStringList>("rows");

    // The label contains markup on purpose. It must come out character by character, since the
    // text is from the reply and not from the program.
    QTest::newRow("reply rows")
            << QStringLiteral("[{\"c\":\"TH\",\"n\":\"Trading <b>Hours</b>\",\"v\":\"08:30-15:00\"}]")
            << QStringList{QStringLiteral("Name=IBM full"), QStringLiteral("Symbol=IBM"),
                           QStringLiteral("Security=Stock"), QStringLiteral("Tick Size=0.25"),
                           QStringLiteral("Trading <b>Hours</b>=08:30-15:00")};
    QTest::newRow("not an array") << QStringLiteral("{oops") << QStringList{};
}

namespace {

// The item of that object name in the visual tree under root, or null.
QQuickItem *itemNamed(QQuickItem *root, const QString &name)
{
    if (!root)
        return nullptr;
    if (root->objectName() == name)
        return root;
    // Walks the visual children. Items that a view creates for its rows hang there and need not be
    // QObject children of the view, so findChild() could miss them. The search goes depth first
    // and returns the first match.
    for (QQuickItem *child : root->childItems()) {
        if (QQuickItem *found = itemNamed(child, name))
            return found;
    }
    return nullptr;
}

} // namespace

// The dialog over the window that asked, showing the window's rows as plain texts.
void tst_SymbolSelect::contrSpecDialog()
{
    QFETCH(QString, json);
    QFETCH(QStringList, rows);
    SelWin *win = openWin();
    QVERIFY(win);
    SymbolInfoItem *sym = hub->getSymbolInfo(20, nullptr);
    QVERIFY(sym);
    sym->detailSymbol = sym->symbol;
    // The malformed row also passes no instrument. The dialog still has to open, with an empty
    // list. The rows go to the window's own model, which the dialog then shows.
    hub->parseContrSpec(win, json, &win->contrSpec, rows.isEmpty() ? nullptr : sym, 20);
    // A QPointer turns null when the dialog is destroyed, which the last check waits for. A plain
    // pointer would dangle there.
    QPointer<QQuickWindow> dlg = win->qmlWin->findChild<QQuickWindow *>(QStringLiteral("ContrSpecDialog"));
    QVERIFY(dlg);
    QVERIFY(QTest::qWaitForWindowExposed(dlg));
    QCOMPARE(dlg->property("win_parent").value<QObject *>(), win->qmlWin);
    QCOMPARE(dlg->title(), QStringLiteral("Contract Specification"));
    QCOMPARE(dlg->property("captionText").toString(), QStringLiteral("contract specification"));
    QQuickItem *list = itemNamed(dlg->contentItem(), QStringLiteral("list"));
    QVERIFY(list);
    // The view takes up its model on the event loop, hence the retry instead of a single
    // comparison.
    QTRY_COMPARE(list->property("count").toInt(), int(rows.size()));
    QCOMPARE(list->property("currentIndex").toInt(), -1);
    QStringList shown;
    for (int r = 0; r < rows.size(); ++r) {
        QQuickItem *row = nullptr;
        // The view creates its rows when it lays them out, so each one is waited for. The double
        // brackets let the macro take the assignment as its condition.
        QTRY_VERIFY((row = itemNamed(list, QStringLiteral("specRow%1").arg(r))));
        QQuickItem *name = itemNamed(row, QStringLiteral("txtNameRow"));
        QQuickItem *value = itemNamed(row, QStringLiteral("txtValue"));
        QVERIFY(name && value);
        // With plain text the markup in a label stays visible as typed; with an automatic format
        // the b tags would turn into bold type.
        QCOMPARE(name->property("textFormat").toInt(), int(Qt::PlainText));
        QCOMPARE(value->property("textFormat").toInt(), int(Qt::PlainText));
        shown << name->property("text").toString() + QLatin1Char('=') + value->property("text").toString();
    }
    QCOMPARE(shown, rows);
    QTest::keyClick(dlg, Qt::Key_Escape);
    QTRY_VERIFY(!dlg);
}

QObject *tst_SymbolSelect::makeSelector(const QByteArray &props)
{
    QQmlContext *ctx = engine->rootContext();
    // Both factors are set to 1.0 before the component is created, so its first bindings already
    // find them and sizes are not scaled.
    ctx->setContextProperty(QStringLiteral("scale_factor"), 1.0);
    ctx->setContextProperty(QStringLiteral("scale_factor_ctrl_panel"), 1.0);
    QQmlComponent component(engine.get());
    // The props are pasted into the QML as they are. Several settings need a semicolon between
    // them, as in "onlyFut: true; allowAndOfDay: false".
    component.setData("import QtQuick\nimport \"qrc:/qml/ctrl\"\nTnSymSelect { width: 160; "
                              + props + " }",
                      QUrl(QStringLiteral("qrc:/tests/selector.qml")));
    selector.reset(component.create());
    if (!selector) {
        qWarning() << component.errorString();
        return nullptr;
    }
    selWindow = std::make_unique<QQuickWindow>();
    selWindow->resize(400, 300);
    // This makes the selector visible in the window but leaves its ownership with the selector
    // member.
    qobject_cast<QQuickItem *>(selector.get())->setParentItem(selWindow->contentItem());
    selWindow->show();
    // Key events sent to the window reach the item with active focus, which needs an active
    // window.
    selWindow->requestActivate();
    if (!QTest::qWaitForWindowExposed(selWindow.get()))
        return nullptr;
    // The pointer rests away from where the lists open, so no row is hovered.
    QTest::mouseMove(selWindow.get(), QPoint(390, 290));
    // The pointer remains owned by the fixture. It is valid until cleanup() or the next
    // makeSelector() call.
    return selector.get();
}

QStringList tst_SymbolSelect::offered(QObject *sel) const
{
    auto *popup = sel->property("selectPopup").value<QObject *>();
    // No pop-up gives an empty list, the same result as a closed one.
    if (!popup)
        return {};
    auto *list = popup->findChild<QObject *>(QStringLiteral("symSelectList"));
    // A pop-up without its list or model gives a text instead of an empty result, so a broken
    // pop-up is not mistaken for a closed one.
    if (!list)
        return {QStringLiteral("no list view")};
    auto *model = list->property("model").value<QAbstractItemModel *>();
    if (!model)
        return {QStringLiteral("no model")};
    // Roles are looked up by name because the list can show either search results or recent
    // instruments, and the two sources need not number their roles alike. The result reads like
    // "ES#10@CME": symbol, id, exchange.
    const QHash<int, QByteArray> roles = model->roleNames();
    QStringList shown;
    for (int r = 0; r < model->rowCount(); ++r) {
        const QModelIndex i = model->index(r, 0);
        shown << i.data(roles.key("symbolName")).toString() + QLatin1Char('#')
                         + i.data(roles.key("symbolId")).toString() + QLatin1Char('@')
                         + i.data(roles.key("exchName")).toString();
    }
    return shown;
}

void tst_SymbolSelect::typeInto(QObject *sel, const QString &text)
{
    // Replaces the whole text at once, without key events, so neither focus nor an active window
    // is needed. The selector starts its search from the change of the text. Tests about single
    // keystrokes send real keys instead.
    sel->findChild<QObject *>(QStringLiteral("symSelectField"))->setProperty("text", text);
}

void tst_SymbolSelect::keyOnField(QObject *sel, Qt::Key key)
{
    auto *field = sel->findChild<QQuickItem *>(QStringLiteral("symSelectField"));
    // The key goes to selWindow and from there to whatever has focus, so the field must have it
    // first. This suits a selector from makeSelector(); one from panelSelector() lives in another
    // window.
    field->forceActiveFocus();
    QTest::keyClick(selWindow.get(), key);
}

void tst_SymbolSelect::hubPublishesTheInstruments()
{
    const QList<QObject *> first = hub->property("symbols").value<QList<QObject *>>();
    QCOMPARE(first.size(), hub->symbolList.items.size());
    QCOMPARE(first.constFirst()->property("p_symbol").toString(), QStringLiteral("ES"));
    // Order is that of the hub's list, so the last instrument added in init(), id 20, comes last.
    QCOMPARE(first.constLast()->property("p_id").toInt(), 20);
    // Each read is the current list; a reader's copy does not change the hub.
    QList<QObject *> copy = first;
    // Changes the local copy only. The next read must still equal the untouched first list,
    // element by element.
    copy.removeFirst();
    QCOMPARE(hub->property("symbols").value<QList<QObject *>>(), first);
    addSymbol(30, QStringLiteral("ZN"), 1, 3, true, false);
    QCOMPARE(hub->property("symbols").value<QList<QObject *>>().size(), first.size() + 1);
}

void tst_SymbolSelect::selectorSearch_data()
{
    QTest::addColumn<QByteArray>("props");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("shown");
    const QString es = QStringLiteral("ES#10@CME");
    const QString esx = QStringLiteral("ESX#11@CME");
    const QString eur = QStringLiteral("EUR#12@CME");
    const QString ibm = QStringLiteral("IBM#20@NYSE");
    // The typed text is trimmed and matched without regard to case against the start of the
    // symbol. ESTX also starts with "es" but is missing, because an instrument that is not allowed
    // is not offered.
    QTest::newRow("trimmed lower case") << QByteArray() << QStringLiteral(" es ")
                                        << QStringList{es, esx};
    QTest::newRow("one letter, every kind") << QByteArray() << QStringLiteral("e")
                                            << QStringList{es, esx, eur};
    QTest::newRow("not allowed is never offered") << QByteArray() << QStringLiteral("EST")
                                                  << QStringList();
    QTest::newRow("no index") << QByteArray("allowIndex: false") << QStringLiteral("e")
                              << QStringList{es, eur};
    QTest::newRow("no end-of-day") << QByteArray("allowAndOfDay: false") << QStringLiteral("E")
                                   << QStringList{es, esx};
    QTest::newRow("futures only") << QByteArray("onlyFut: true") << QStringLiteral("e")
                                  << QStringList{es, eur};
    QTest::newRow("futures only, no end-of-day")
            << QByteArray("onlyFut: true; allowAndOfDay: false") << QStringLiteral("e")
            << QStringList{es};
    // The one symbol starting with "i" trades on exchange 2, while account 7 has exchange 1 alone,
    // so nothing is offered. With account 8, whose list is empty, the same text finds it.
    QTest::newRow("account limits the exchanges") << QByteArray("accIdFilter: 7")
                                                  << QStringLiteral("i") << QStringList();
    // Here the account limits the exchanges and nothing more: the index ESX is still offered.
    // lookupSymbols() behaves differently and leaves index instruments out once an account is
    // given.
    QTest::newRow("account's exchange") << QByteArray("accIdFilter: 7") << QStringLiteral("e")
                                        << QStringList{es, esx, eur};
    QTest::newRow("account, futures, no index")
            << QByteArray("accIdFilter: 7; onlyFut: true; allowIndex: false")
            << QStringLiteral("es") << QStringList{es};
    QTest::newRow("account without exchanges") << QByteArray("accIdFilter: 8")
                                               << QStringLiteral("i") << QStringList{ibm};
    QTest::newRow("unknown account") << QByteArray("accIdFilter: 99") << QStringLiteral("i")
                                     << QStringList{ibm};
    // A filter of -1 switches the search off altogether, even for text that would match.
    QTest::newRow("no search") << QByteArray("accIdFilter: -1") << QStringLiteral("e")
                               << QStringList();
    QTest::newRow("no match") << QByteArray() << QStringLiteral("zz") << QStringList();
}

void tst_SymbolSelect::selectorSearch()
{
    QFETCH(QByteArray, props);
    QFETCH(QString, typed);
    QFETCH(QStringList, shown);
    QObject *sel = makeSelector(props);
    QVERIFY(sel);
    // The signal is declared in QML, so there is no C++ member to point to and the string form of
    // the spy is needed.
    QSignalSpy chosen(sel, SIGNAL(symbolSelected(int)));
    typeInto(sel, typed);
    QCOMPARE(offered(sel), shown);
    if (!shown.isEmpty()) {
        // A search list opens with no row marked, unlike the recent list, which marks its first.
        QCOMPARE(sel->property("isHistList").toBool(), false);
        QCOMPARE(sel->property("currentUserRow").toInt(), -1);
    }
    QObject *field = sel->findChild<QObject *>(QStringLiteral("symSelectField"));
    // The search colour tells the user that the text is not a chosen instrument yet. currentId
    // stays 0 for the same reason.
    QCOMPARE(field->property("color").value<QColor>(),
             sel->property("searchTextColor").value<QColor>());
    QCOMPARE(sel->property("currentId").toInt(), 0);
    // Deleting the text closes the list and restores the colour, silently.
    typeInto(sel, QString());
    QVERIFY(offered(sel).isEmpty());
    QCOMPARE(field->property("color").value<QColor>(),
             sel->property("textColor").value<QColor>());
    QCOMPARE(chosen.count(), 0);
}

void tst_SymbolSelect::selectorRecentList_data()
{
    QTest::addColumn<QByteArray>("props");
    QTest::addColumn<QStringList>("shown");
    const QString es = QStringLiteral("ES#10@CME");
    const QString esx = QStringLiteral("ESX#11@CME");
    const QString eur = QStringLiteral("EUR#12@CME");
    const QString all = QStringLiteral("All#-1@");
    // The instruments are chosen in the order 10, 11, 12, 13, so the newest would be ESTX. It is
    // not allowed and is filtered out of the list, which leaves EUR at the top.
    QTest::newRow("no account, newest first") << QByteArray() << QStringList{eur, esx, es};
    // "All" is not a recent instrument but an extra first row with id -1 and no exchange name,
    // hence nothing behind the "@".
    QTest::newRow("with All") << QByteArray("addAll: true") << QStringList{all, eur, esx, es};
    QTest::newRow("futures only") << QByteArray("onlyFut: true") << QStringList{eur, es};
    QTest::newRow("no index, no end-of-day")
            << QByteArray("allowIndex: false; allowAndOfDay: false") << QStringList{es};
    // Recent rows are kept by account. Id 20 was chosen under account 7 and is what that account
    // sees; the others were recorded under account 0.
    QTest::newRow("the account's own rows") << QByteArray("accIdFilter: 7")
                                            << QStringList{QStringLiteral("IBM#20@NYSE")};
    QTest::newRow("no row of the account") << QByteArray("accIdFilter: 8") << QStringList();
    QTest::newRow("no row but All") << QByteArray("accIdFilter: 8; addAll: true")
                                    << QStringList{all};
}

void tst_SymbolSelect::selectorRecentList()
{
    QFETCH(QByteArray, props);
    QFETCH(QStringList, shown);
    for (int id : {10, 11, 12, 13, 20})
        cacheDetails(id);
    for (int id : {10, 11, 12, 13})
        hub->onSelectSymbol(id, 0, QStringLiteral("nowin"));
    hub->onSelectSymbol(20, 7, QStringLiteral("nowin"));
    QObject *sel = makeSelector(props);
    QVERIFY(sel);
    // A search list first: the recent list replaces it.
    typeInto(sel, QStringLiteral("i"));
    auto *arrow = sel->findChild<QQuickItem *>(QStringLiteral("symSelectArrow"));
    QVERIFY(arrow);
    // The click is sent in window coordinates, so the middle of the arrow is mapped from the item
    // to the scene first.
    const QPoint centre = arrow->mapToScene(QPointF(arrow->width() / 2, arrow->height() / 2))
                                  .toPoint();
    QTest::mouseClick(selWindow.get(), Qt::LeftButton, {}, centre);
    // With no row to show, the arrow does not open a recent list. What happens to the search list
    // typed before is not checked.
    if (shown.isEmpty()) {
        QVERIFY(!sel->property("isHistList").toBool());
        return;
    }
    QCOMPARE(offered(sel), shown);
    QCOMPARE(sel->property("isHistList").toBool(), true);
    QCOMPARE(sel->property("currentUserRow").toInt(), 0);
}

void tst_SymbolSelect::selectorRecentKeys_data()
{
    QTest::addColumn<QByteArray>("props");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QList<Qt::Key>>("keys");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("chosen");
    using K = QList<Qt::Key>;
    // The recent list is EUR, ESX, ES in rows 0 to 2, with row 0 marked at the start. One Down
    // gives row 1, three wrap round to row 0, and Up from row 0 wraps to row 2. A chosen value of
    // 0 means that nothing is picked and that the marked row is checked instead.
    QTest::newRow("down moves") << QByteArray() << QString() << K{Qt::Key_Down} << 1 << 0;
    QTest::newRow("down wraps to the first")
            << QByteArray() << QString() << K{Qt::Key_Down, Qt::Key_Down, Qt::Key_Down} << 0 << 0;
    QTest::newRow("up wraps to the last") << QByteArray() << QString() << K{Qt::Key_Up} << 2 << 0;
    // Down marks ESX in row 1 and Return takes it, so id 11 is expected. In the rows that choose
    // something the row value is not looked at, as the list has closed by then.
    QTest::newRow("return chooses") << QByteArray() << QString()
                                    << K{Qt::Key_Down, Qt::Key_Return} << -1 << 11;
    QTest::newRow("enter chooses") << QByteArray() << QString()
                                   << K{Qt::Key_Up, Qt::Key_Enter} << -1 << 10;
    // A recent list with a single row ignores the keys: the mark stays on row 0 and Return picks
    // nothing.
    QTest::newRow("one row: pointer only") << QByteArray("accIdFilter: 7") << QString()
                                           << K{Qt::Key_Down, Qt::Key_Return} << 0 << 0;
    // Down does not mark anything in a search list. Return has no name to take either, as "e" is
    // the start of several symbols, so the list stays open.
    QTest::newRow("search list: pointer only") << QByteArray() << QStringLiteral("e")
                                               << K{Qt::Key_Down, Qt::Key_Return} << -1 << 0;
}

void tst_SymbolSelect::selectorRecentKeys()
{
    QFETCH(QByteArray, props);
    QFETCH(QString, typed);
    QFETCH(QList<Qt::Key>, keys);
    QFETCH(int, row);
    QFETCH(int, chosen);
    for (int id : {10, 11, 12, 20})
        cacheDetails(id);
    for (int id : {10, 11, 12})
        hub->onSelectSymbol(id, 0, QStringLiteral("nowin"));
    hub->onSelectSymbol(20, 7, QStringLiteral("nowin"));
    QObject *sel = makeSelector(props);
    QVERIFY(sel);
    if (typed.isEmpty())
        QVERIFY(QMetaObject::invokeMethod(sel, "showHist"));
    else
        typeInto(sel, typed);
    QVERIFY(sel->property("selectPopup").value<QObject *>());
    QSignalSpy selected(sel, SIGNAL(symbolSelected(int)));
    for (Qt::Key key : keys)
        keyOnField(sel, key);
    // Nothing chosen: the pop-up must still be open and the mark in its expected place. The checks
    // after this block are for a completed choice, which closes the pop-up.
    if (chosen == 0) {
        QCOMPARE(selected.count(), 0);
        QCOMPARE(sel->property("currentUserRow").toInt(), row);
        QVERIFY(sel->property("selectPopup").value<QObject *>());
        return;
    }
    QCOMPARE(selected.count(), 1);
    QCOMPARE(selected.at(0).at(0).toInt(), chosen);
    QCOMPARE(sel->property("currentId").toInt(), chosen);
    QCOMPARE(sel->property("currentText").toString(),
             hub->getSymbolItem(chosen)->symbol);
    QVERIFY(!sel->property("selectPopup").value<QObject *>());
}

void tst_SymbolSelect::selectorArrowReturn()
{
    for (int id : {10, 11})
        cacheDetails(id);
    for (int id : {10, 11})
        hub->onSelectSymbol(id, 0, QStringLiteral("nowin"));
    QObject *sel = makeSelector(QByteArray());
    QVERIFY(sel);
    QSignalSpy selected(sel, SIGNAL(symbolSelected(int)));
    auto *arrow = sel->findChild<QQuickItem *>(QStringLiteral("symSelectArrow"));
    arrow->forceActiveFocus();
    // Return on the arrow opens the recent list, the next one chooses from it.
    QTest::keyClick(selWindow.get(), Qt::Key_Return);
    QCOMPARE(offered(sel), (QStringList{QStringLiteral("ESX#11@CME"), QStringLiteral("ES#10@CME")}));
    // The list opens with the newest, ESX, marked. The Return that opened it must not also choose,
    // so no signal has been sent at this point. Down then moves to ES, and the second Return picks
    // id 10.
    QCOMPARE(sel->property("currentUserRow").toInt(), 0);
    QCOMPARE(selected.count(), 0);
    QTest::keyClick(selWindow.get(), Qt::Key_Down);
    QTest::keyClick(selWindow.get(), Qt::Key_Return);
    QCOMPARE(selected.count(), 1);
    QCOMPARE(selected.at(0).at(0).toInt(), 10);
    QVERIFY(!sel->property("selectPopup").value<QObject *>());
}

void tst_SymbolSelect::selectorPointerChooses()
{
    QObject *sel = makeSelector(QByteArray());
    QVERIFY(sel);
    QSignalSpy selected(sel, SIGNAL(symbolSelected(int)));
    typeInto(sel, QStringLiteral("es"));
    auto *popup = sel->property("selectPopup").value<QObject *>();
    QVERIFY(popup);
    auto *list = popup->findChild<QQuickItem *>(QStringLiteral("symSelectList"));
    QVERIFY(list);
    // Before the list is laid out its content height is 0, and the row height worked out from it
    // would be useless.
    QTRY_VERIFY(list->property("contentHeight").toReal() > 0);
    // The second row: ESX.
    const qreal rowHeight = list->property("contentHeight").toReal() / 2;
    // Two rows are offered, so half the content height is one row, and 1.5 rows down is the middle
    // of the second. The point is mapped to window coordinates for the mouse.
    const QPoint at = list->mapToScene(QPointF(20, rowHeight * 1.5)).toPoint();
    QTest::mouseMove(selWindow.get(), at);
    // Hovering marks the row under the pointer, and the click that follows picks it.
    QTRY_COMPARE(sel->property("currentUserRow").toInt(), 1);
    QTest::mouseClick(selWindow.get(), Qt::LeftButton, {}, at);
    QCOMPARE(selected.count(), 1);
    QCOMPARE(selected.at(0).at(0).toInt(), 11);
    QObject *field = sel->findChild<QObject *>(QStringLiteral("symSelectField"));
    QCOMPARE(field->property("text").toString(), QStringLiteral("ESX"));
    QCOMPARE(field->property("color").value<QColor>(),
             sel->property("textColor").value<QColor>());
    QVERIFY(!sel->property("selectPopup").value<QObject *>());
}

void tst_SymbolSelect::selectorLongListScrolls()
{
    for (int id = 100; id < 160; ++id)
        addSymbol(id, QStringLiteral("ZQ%1").arg(id), 2, 2, true, false);
    QObject *sel = makeSelector(QByteArray());
    QVERIFY(sel);
    typeInto(sel, QStringLiteral("zq"));
    // All 60 are offered; the list is not cut to what fits on the screen.
    QCOMPARE(offered(sel).size(), 60);
    auto *popup = sel->property("selectPopup").value<QObject *>();
    auto *list = popup->findChild<QQuickItem *>(QStringLiteral("symSelectList"));
    // Makes sure that the case is a real one: the rows together are taller than the window's 300
    // pixels.
    QTRY_VERIFY(list->property("contentHeight").toReal() > selWindow->height());
    // The pop-up ends at the window's bottom edge; the rest scrolls.
    auto *field = sel->findChild<QQuickItem *>(QStringLiteral("symSelectField"));
    // The room from the lower edge of the field down to the lower edge of the window. The pop-up
    // must be exactly that high, so a change that lets it run past the window fails here.
    const qreal below = selWindow->height() - field->mapToScene(QPointF(0, field->height())).y();
    QTRY_COMPARE(popup->property("height").toReal(), below);
    QCOMPARE(list->property("count").toInt(), 60);
}

void tst_SymbolSelect::selectorSetVal_data()
{
    QTest::addColumn<bool>("typeFirst");
    QTest::addColumn<int>("val");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("currentId");
    QTest::addColumn<QList<int>>("signalled");
    // Each row starts with id 20 set. Setting the id already shown restores the text over a
    // half-typed search but sends no signal. A different id or -1 sends one, 0 empties the field
    // without one, and an unknown id leaves text and id as they were.
    QTest::newRow("current id after typing") << true << 20 << QStringLiteral("IBM") << 20
                                             << QList<int>();
    QTest::newRow("another instrument") << false << 10 << QStringLiteral("ES") << 10
                                        << QList<int>{10};
    QTest::newRow("zero empties silently") << true << 0 << QString() << 0 << QList<int>();
    QTest::newRow("minus one is All") << false << -1 << QStringLiteral("All") << -1
                                      << QList<int>{-1};
    QTest::newRow("unknown changes nothing") << false << 999 << QStringLiteral("IBM") << 20
                                             << QList<int>();
}

void tst_SymbolSelect::selectorSetVal()
{
    QFETCH(bool, typeFirst);
    QFETCH(int, val);
    QFETCH(QString, text);
    QFETCH(int, currentId);
    QFETCH(QList<int>, signalled);
    QObject *sel = makeSelector(QByteArray());
    QVERIFY(sel);
    QObject *field = sel->findChild<QObject *>(QStringLiteral("symSelectField"));
    const auto setVal = [sel](int v) {
        // A QML function without parameter types takes QVariant arguments, so the int has to be
        // wrapped or the call would not be found.
        return QMetaObject::invokeMethod(sel, "setVal", Q_ARG(QVariant, QVariant(v)));
    };
    // The window shows IBM; the user may have typed since.
    QVERIFY(setVal(20));
    QCOMPARE(field->property("text").toString(), QStringLiteral("IBM"));
    if (typeFirst) {
        typeInto(sel, QStringLiteral("zz"));
        QCOMPARE(field->property("color").value<QColor>(),
                 sel->property("searchTextColor").value<QColor>());
    }
    // Created after the first setVal(), so the signal for the starting instrument is not counted.
    QSignalSpy chosen(sel, SIGNAL(symbolSelected(int)));
    QVERIFY(setVal(val));
    QCOMPARE(field->property("text").toString(), text);
    QCOMPARE(field->property("color").value<QColor>(),
             sel->property("textColor").value<QColor>());
    QCOMPARE(sel->property("currentId").toInt(), currentId);
    QList<int> got;
    for (const QList<QVariant> &args : std::as_const(chosen))
        got << args.at(0).toInt();
    QCOMPARE(got, signalled);
    QVERIFY(offered(sel).isEmpty());
}

void tst_SymbolSelect::selectorTypingOverAChoice_data()
{
    QTest::addColumn<bool>("chosen");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("shown");
    const QString es = QStringLiteral("ES#10@CME");
    const QString esx = QStringLiteral("ESX#11@CME");
    // The field shows "ES" as chosen. Keys typed there replace the name and do not extend it: the
    // result is "es", not "ESes". In the last row the field holds a search, and "s" typed after
    // "E" gives "Es".
    QTest::newRow("a chosen name is replaced") << true << QStringLiteral("es")
                                               << QStringLiteral("es") << QStringList{es, esx};
    QTest::newRow("another instrument") << true << QStringLiteral("I") << QStringLiteral("I")
                                        << QStringList{QStringLiteral("IBM#20@NYSE")};
    QTest::newRow("a search goes on") << false << QStringLiteral("s") << QStringLiteral("Es")
                                      << QStringList{es, esx};
}

// Typing into a field that shows the window's instrument starts a new search.
void tst_SymbolSelect::selectorTypingOverAChoice()
{
    QFETCH(bool, chosen);
    QFETCH(QString, keys);
    QFETCH(QString, text);
    QFETCH(QStringList, shown);
    QObject *sel = makeSelector(QByteArray());
    QVERIFY(sel);
    auto *field = sel->findChild<QQuickItem *>(QStringLiteral("symSelectField"));
    if (chosen) {
        QVERIFY(QMetaObject::invokeMethod(sel, "setVal", Q_ARG(QVariant, QVariant(10))));
        QCOMPARE(field->property("text").toString(), QStringLiteral("ES"));
    } else {
        // Set as text and not through setVal(), so the field counts as being searched in and not
        // as showing a choice.
        typeInto(sel, QStringLiteral("E"));
    }
    field->forceActiveFocus();
    // The keys below go to the window. If the field had no focus yet, the first of them could be
    // lost.
    QTRY_VERIFY(field->hasActiveFocus());
    for (const QChar c : std::as_const(keys))
        QTest::keyClick(selWindow.get(), c.toLatin1());
    QCOMPARE(field->property("text").toString(), text);
    QCOMPARE(offered(sel), shown);
}


void tst_SymbolSelect::lookupSearch_data()
{
    QTest::addColumn<int>("account");
    QTest::addColumn<QString>("desc");
    QTest::addColumn<QString>("symbol");
    QTest::addColumn<int>("exch");
    QTest::addColumn<int>("secType");
    QTest::addColumn<bool>("onlyAvailable");
    QTest::addColumn<bool>("allowIndex");
    QTest::addColumn<bool>("allowEod");
    QTest::addColumn<QList<int>>("ids");
    // Account 0, exchange 0, security type 0 and empty texts each mean "no filter". Switching off
    // "only available" adds id 13, the one that is not allowed.
    QTest::newRow("every available one") << 0 << "" << "" << 0 << 0 << true << true << true
                                         << QList<int>{10, 11, 12, 20, 30, 31, 32};
    QTest::newRow("only available off") << 0 << "" << "" << 0 << 0 << false << true << true
                                        << QList<int>{10, 11, 12, 13, 20, 30, 31, 32};
    QTest::newRow("description any case") << 0 << " ab " << "" << 0 << 0 << true << true << true
                                           << QList<int>{30};
    // The symbol is matched anywhere, so "es" also finds "les" (32). The selector's own search
    // matches the start and would not.
    QTest::newRow("symbol substring") << 0 << "" << " es " << 0 << 0 << true << true << true
                                      << QList<int>{10, 11, 32};
    QTest::newRow("symbol, unavailable too") << 0 << "" << "es" << 0 << 0 << false << true << true
                                             << QList<int>{10, 11, 13, 32};
    QTest::newRow("exchange") << 0 << "" << "" << 2 << 0 << true << true << true
                              << QList<int>{20, 30, 31, 32};
    QTest::newRow("security type") << 0 << "" << "" << 0 << 4 << true << true << true
                                   << QList<int>{11, 31};
    QTest::newRow("no index") << 0 << "" << "" << 0 << 4 << true << false << true << QList<int>{};
    QTest::newRow("no end of day") << 0 << "" << "" << 0 << 0 << true << true << false
                                   << QList<int>{10, 11, 20, 30, 31};
    // The index switch is on, yet the index instruments 11 and 31 are left out: an account alone
    // is enough for that. The end-of-day ones, 12 and 32, stay, which differs from the symbol
    // tree.
    QTest::newRow("account's exchanges, no index") << 7 << "" << "" << 0 << 0 << true << true << true
                                                   << QList<int>{10, 12};
    QTest::newRow("account without exchanges") << 8 << "" << "" << 0 << 0 << true << true << true
                                               << QList<int>{10, 12, 20, 30, 32};
    QTest::newRow("account not held") << 99 << "" << "" << 0 << 0 << true << true << true
                                      << QList<int>{10, 12, 20, 30, 32};
    // Account -1 finds nothing, even with all other filters open and unavailable instruments let
    // in.
    QTest::newRow("no account chosen") << -1 << "" << "" << 0 << 0 << false << true << true
                                       << QList<int>{};
}

void tst_SymbolSelect::lookupSearch()
{
    QFETCH(int, account);
    QFETCH(QString, desc);
    QFETCH(QString, symbol);
    QFETCH(int, exch);
    QFETCH(int, secType);
    QFETCH(bool, onlyAvailable);
    QFETCH(bool, allowIndex);
    QFETCH(bool, allowEod);
    QFETCH(QList<int>, ids);
    addLookupFixture();
    const QVariantList rows = hub->lookupSymbols(account, desc, symbol, exch, secType,
                                                 onlyAvailable, allowIndex, allowEod);
    QList<int> found;
    for (const QVariant &row : rows)
        found << row.toMap().value(QStringLiteral("sid")).toInt();
    QCOMPARE(found, ids);
    // The comparison above ends the test on a difference, so when rows is not empty ids has a
    // first element too. The field check is meant for results that start with ES, whose values are
    // known.
    if (!rows.isEmpty() && ids.first() == 10) {
        const QVariantMap first = rows.first().toMap();
        QCOMPARE(first.value(QStringLiteral("sname")).toString(), QStringLiteral("ES"));
        QCOMPARE(first.value(QStringLiteral("exch")).toString(), QStringLiteral("CME"));
        QCOMPARE(first.value(QStringLiteral("sectype")).toString(), QStringLiteral("Future"));
        QCOMPARE(first.value(QStringLiteral("desc")).toString(), QStringLiteral("ES full"));
        QCOMPARE(first.value(QStringLiteral("avl")).toBool(), true);
    }
}

void tst_SymbolSelect::lookupDialog()
{
    addLookupFixture();
    SelWin *win = openWin();
    QVERIFY(win);
    QPointer<QQuickWindow> dlg = openLookup(win);
    QVERIFY(dlg);
    QCOMPARE(dlg->title(), QStringLiteral("Symbol Lookup"));
    QCOMPARE(dlg->modality(), Qt::NonModal);
    const auto item = [&dlg](const char *name) {
        return dlg->findChild<QObject *>(QLatin1String(name));
    };
    auto *model = item("modelIn");
    auto *list = item("list");
    QVERIFY(model && list);
    // First open: nothing listed, "Only Available" on, both choices on "-", typing goes
    // to the description.
    QCOMPARE(model->property("count").toInt(), 0);
    QCOMPARE(item("btnOnlyAvailable")->property("isChecked").toBool(), true);
    QCOMPARE(item("cbExchange")->property("currentId").toInt(), 0);
    QCOMPARE(item("cbSecurity")->property("currentId").toInt(), 0);
    // Focus arrives through the event loop once the dialog is shown, hence the wait.
    QTRY_VERIFY(qobject_cast<QQuickItem *>(item("txtDescription"))->hasActiveFocus());

    item("txtSymbol")->setProperty("text", QStringLiteral(" es "));
    QVERIFY(QMetaObject::invokeMethod(dlg, "search"));
    // Finds ES, ESX and "les"; ESTX is held back while "Only Available" is on. The first row is
    // made the current one.
    QCOMPARE(model->property("count").toInt(), 3);
    QCOMPARE(list->property("currentIndex").toInt(), 0);
    QObject *page = dlg->property("page").value<QObject *>();
    QVERIFY(page);
    QVariant rows;
    QVERIFY(QMetaObject::invokeMethod(page, "exportRows", Q_RETURN_ARG(QVariant, rows)));
    QCOMPARE(rows.toList().size(), 3);
    // An exported row has four cells and leaves out the availability column that the dialog itself
    // shows.
    QCOMPARE(rows.toList().at(2).toStringList(),
             (QStringList{"les", "NYSE", "Stock", "les full"}));
    // Any edit empties the results.
    item("txtSymbol")->setProperty("text", QStringLiteral("es"));
    QCOMPARE(model->property("count").toInt(), 0);
    QVERIFY(QMetaObject::invokeMethod(dlg, "search"));
    QCOMPARE(model->property("count").toInt(), 3);
    // Sends the button's signal directly instead of moving the mouse; the button must react by
    // switching itself off and emptying the results.
    QMetaObject::invokeMethod(item("btnOnlyAvailable"), "clicked");
    QCOMPARE(item("btnOnlyAvailable")->property("isChecked").toBool(), false);
    QCOMPARE(model->property("count").toInt(), 0);
    QVERIFY(QMetaObject::invokeMethod(dlg, "search"));
    QCOMPARE(model->property("count").toInt(), 4);

    // A double click picks the row, available or not; the window refuses it itself.
    const std::function<QQuickItem *(QQuickItem *, const QString &)> find =
            [&find](QQuickItem *item, const QString &name) -> QQuickItem * {
        if (item->objectName() == name)
            return item;
        for (QQuickItem *child : item->childItems()) {
            if (QQuickItem *found = find(child, name))
                return found;
        }
        return nullptr;
    };
    // With unavailable ones let in, the rows are ES, ESX, ESTX and les, so row 2 is the
    // unavailable one. The view creates its rows late, so it is waited for.
    QTRY_VERIFY(find(dlg->contentItem(), QStringLiteral("lookupRow2")));
    QQuickItem *unavailable = find(dlg->contentItem(), QStringLiteral("lookupRow2"));
    QVERIFY(QTest::qWaitForWindowExposed(dlg));
    const QPoint at = unavailable->mapToScene(QPointF(10, unavailable->height() / 2)).toPoint();
    QTest::mouseDClick(dlg, Qt::LeftButton, Qt::NoModifier, at);
    // value() returns an empty string for index -1, so the expression holds even while calls is
    // empty.
    QTRY_COMPARE(win->calls.value(win->calls.size() - 1), QStringLiteral("symbol(13)"));
    QCOMPARE(list->property("currentIndex").toInt(), 2);
    const QString cellTexts = [&] {
        QStringList t;
        const std::function<void(QQuickItem *)> walk = [&](QQuickItem *item) {
            for (QQuickItem *child : item->childItems()) {
                // The "elide" property picks out the text items among the row's children;
                // rectangles and other items do not have it. The five cells are then compared as
                // one string, with "N" for not available.
                if (child->metaObject()->indexOfProperty("elide") >= 0)
                    t << child->property("text").toString();
                walk(child);
            }
        };
        walk(unavailable);
        return t.join(QLatin1Char('|'));
    }();
    QCOMPARE(cellTexts, QStringLiteral("ESTX|CME|Future|ESTX full|N"));

    // A second request raises the same dialog.
    win->setupMenuProc(QStringLiteral("symbol_lookup"), QString(), 0);
    QCOMPARE(win->qmlWin->property("winSymbolLookup").value<QObject *>(), dlg.data());
    // The four results are still there, so the dialog was raised and not built anew.
    QCOMPARE(model->property("count").toInt(), 4);
    // Closed, it is gone; the next one starts afresh.
    QMetaObject::invokeMethod(dlg, "bntCloseClick");
    QTRY_VERIFY(!dlg);
    QPointer<QQuickWindow> again = openLookup(win);
    QVERIFY(again);
    QCOMPARE(again->findChild<QObject *>(QStringLiteral("modelIn"))->property("count").toInt(), 0);
}

void tst_SymbolSelect::lookupDialogTree()
{
    addLookupFixture();
    SelWin *win = openWin();
    QVERIFY(win);
    QPointer<QQuickWindow> dlg = openLookup(win);
    QVERIFY(dlg);
    auto *tree = dlg->findChild<QQuickItem *>(QStringLiteral("trView"));
    QVERIFY(tree);
    // The dialog shows the window's own tree model, so whatever createSymbolTree() last put there
    // is what appears.
    QCOMPARE(tree->property("model").value<QObject *>(), &win->symbolTree);
    // Delegates hang in the item tree only.
    const std::function<void(QQuickItem *, const QString &, QList<QQuickItem *> &)> collect =
            [&collect](QQuickItem *item, const QString &prefix, QList<QQuickItem *> &found) {
        for (QQuickItem *child : item->childItems()) {
            if (child->objectName().startsWith(prefix))
                found << child;
            collect(child, prefix, found);
        }
    };
    const auto items = [&](const QString &prefix) {
        QList<QQuickItem *> found;
        collect(tree, prefix, found);
        return found;
    };
    // The tree shows whole rows only: its height is a whole number of them.
    QTRY_VERIFY(!items(QStringLiteral("treeNode0")).isEmpty());
    {
        const qreal rowHeight = items(QStringLiteral("treeNode0")).first()->height();
        QVERIFY(rowHeight > 0);
        // The remainder can be just above 0 or just below a full row, because the sizes are
        // floating point. With rows of 20, a height of 199.8 leaves 19.8, and 20 - 19.8 = 0.2 is
        // within the half pixel allowed.
        const qreal rest = std::fmod(tree->height(), rowHeight);
        QVERIFY2(rest < 0.5 || rowHeight - rest < 0.5,
                 qPrintable(QStringLiteral("%1 high in rows of %2")
                                .arg(tree->height())
                                .arg(rowHeight)));
    }
    const auto labels = [&] {
        QStringList t;
        QList<QQuickItem *> rows;
        for (QQuickItem *r : items(QStringLiteral("treeNode"))) {
            // The prefix also matches names such as those of the labels, which begin with
            // "treeNode" as well. Only names that end in a plain number are rows.
            if (QRegularExpression(QStringLiteral("^treeNode\\d+$")).match(r->objectName()).hasMatch())
                rows << r;
        }
        // The order of the child items is not the order on the screen, so the rows are sorted by
        // their position.
        std::sort(rows.begin(), rows.end(), [](QQuickItem *a, QQuickItem *b) { return a->y() < b->y(); });
        for (QQuickItem *r : rows) {
            // Delegates that are not shown may still be in the item tree and must not count as
            // rows.
            if (!r->isVisible())
                continue;
            QList<QQuickItem *> found;
            collect(r, QStringLiteral("treeNodeLabel"), found);
            QQuickItem *label = found.value(0);
            if (!label)
                continue;
            t << label->property("text").toString() + QLatin1Char('/')
                            + label->property("color").value<QColor>().name();
        }
        return t;
    };
    // Groups start collapsed; an exchange without instruments is a red leaf without a count.
    QTRY_COMPARE(labels(), (QStringList{"CME (4)/#008000", "NYSE (4)/#008000", "EMPTY/#ff0000"}));
    // A tap on a group opens it; an "Index" sub-group is yellow; an unavailable leaf red.
    QQuickItem *cme = nullptr;
    for (QQuickItem *l : items(QStringLiteral("treeNodeLabel"))) {
        if (l->property("text").toString().startsWith(QLatin1String("CME")))
            cme = l;
    }
    QVERIFY(cme);
    QTest::mouseClick(dlg, Qt::LeftButton, Qt::NoModifier, cme->mapToScene(QPointF(5, cme->height() / 2)).toPoint());
    QTRY_VERIFY(labels().size() > 3);
    const QStringList open = labels();
    QVERIFY2(open.contains(QStringLiteral("Index/#ffff00")), qPrintable(open.join(QLatin1Char(' '))));
    QVERIFY2(open.contains(QStringLiteral("ESTX: ESTX full/#ff0000")), qPrintable(open.join(QLatin1Char(' '))));
    // A double tap on a red leaf picks nothing; on a green leaf it picks that instrument.
    const auto leaf = [&](const QString &text) -> QQuickItem * {
        for (QQuickItem *l : items(QStringLiteral("treeNodeLabel"))) {
            if (l->isVisible() && l->property("text").toString() == text)
                return l;
        }
        return nullptr;
    };
    win->calls.clear();
    QQuickItem *red = leaf(QStringLiteral("ESTX: ESTX full"));
    QVERIFY(red);
    const QPoint redAt = red->mapToScene(QPointF(5, red->height() / 2)).toPoint();
    QTest::mouseDClick(dlg, Qt::LeftButton, Qt::NoModifier, redAt);
    // Nothing is expected to happen, so there is no condition to wait for. A short run of the
    // event loop gives a late pick the chance to show up before the check.
    QTest::qWait(50);
    QVERIFY(!win->calls.contains(QStringLiteral("symbol(13)")));
    QQuickItem *green = leaf(QStringLiteral("ES: ES full"));
    QVERIFY(green);
    const QPoint greenAt = green->mapToScene(QPointF(5, green->height() / 2)).toPoint();
    QTest::mouseClick(dlg, Qt::LeftButton, Qt::NoModifier, greenAt);
    QTest::qWait(50);
    QVERIFY(!win->calls.contains(QStringLiteral("symbol(10)")));
    // Lets the double-click time run out after the single click. Otherwise that click and the
    // first of the next pair could count as one double click.
    QTest::qWait(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 50);
    QTest::mouseDClick(dlg, Qt::LeftButton, Qt::NoModifier, greenAt);
    QTRY_VERIFY(win->calls.contains(QStringLiteral("symbol(10)")));
}

void tst_SymbolSelect::lookupDialogExport()
{
    addLookupFixture();
    SelWin *win = openWin();
    QVERIFY(win);
    QPointer<QQuickWindow> dlg = openLookup(win);
    QVERIFY(dlg);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("found.csv"));
    // Nothing found: Export opens no dialog.
    QMetaObject::invokeMethod(dlg->findChild<QObject *>(QStringLiteral("btnExportCSV")), "clicked");
    // Either form will do: the loader does not exist yet, or it exists and has nothing loaded.
    QVERIFY(!dlg->findChild<QObject *>(QStringLiteral("loaderDialog"))
            || !dlg->findChild<QObject *>(QStringLiteral("loaderDialog"))->property("active").toBool());
    // Narrows the search to exchange 2, which gives ids 20, 30, 31 and 32 in the order of the
    // hub's list.
    QVERIFY(QMetaObject::invokeMethod(dlg->findChild<QObject *>(QStringLiteral("cbExchange")), "setVal",
                                      Q_ARG(QVariant, 2)));
    QCOMPARE(dlg->findChild<QObject *>(QStringLiteral("cbExchange"))->property("currentId").toInt(), 2);
    QVERIFY(QMetaObject::invokeMethod(dlg, "search"));
    QCOMPARE(dlg->findChild<QObject *>(QStringLiteral("modelIn"))->property("count").toInt(), 4);
    // Another dialog's answer is not ours.
    QMetaObject::invokeMethod(dlg, "fileDialogResult", Q_ARG(QString, QStringLiteral("csv_other")),
                              Q_ARG(QString, QUrl::fromLocalFile(path).toString()));
    QVERIFY(!QFile::exists(path));
    // Calls the answer handler directly with the key of the symbol export, so no real file dialog
    // has to be operated.
    QMetaObject::invokeMethod(dlg, "fileDialogResult", Q_ARG(QString, QStringLiteral("csv_symbol")),
                              Q_ARG(QString, QUrl::fromLocalFile(path).toString()));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Accepts both kinds of line ending and drops the empty piece after the last one, leaving the
    // header and four instruments.
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QRegularExpression(QStringLiteral("\\r?\\n")), Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 5);
    QVERIFY2(lines.at(0).contains(QStringLiteral("Symbol")) && lines.at(0).contains(QStringLiteral("Security Type"))
                     && lines.at(0).contains(QStringLiteral("Description")),
             qPrintable(lines.at(0)));
    QCOMPARE(lines.at(0), QStringLiteral("\"Symbol\",\"Exchange\",\"Security Type\",\"Description\""));
    QCOMPARE(lines.at(1), QStringLiteral("\"IBM\",\"NYSE\",\"Stock\",\"IBM full\""));
    QCOMPARE(lines.at(2), QStringLiteral("\"ABC\",\"NYSE\",\"Stock\",\"xABy Corp\""));
    QCOMPARE(lines.at(3), QStringLiteral("\"NDX\",\"NYSE\",\"Index\",\"NDX full\""));
    QCOMPARE(lines.at(4), QStringLiteral("\"les\",\"NYSE\",\"Stock\",\"les full\""));
}

// Qt Test runs the private slots in the order they are declared in the class, so tests defined
// below this point take part like the others. The .moc include is needed because the classes with
// Q_OBJECT are in a source file and not in a header.
QTEST_MAIN(tst_SymbolSelect)
#include "tst_symbolselect.moc"

void tst_SymbolSelect::selectorTakesTyped_data()
{
    QTest::addColumn<QByteArray>("props");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("result");
    QTest::addColumn<int>("chosen");
    // takeTyped() answers in three ways: 1 when the text named an instrument and it was chosen, -1
    // when something is typed that cannot be taken, and 0 when there is nothing typed.
    QTest::newRow("exact symbol, any case") << QByteArray() << QStringLiteral(" esx ") << 1 << 11;
    // "ES" is also the start of ESX, but an exact name wins over longer ones. Without an exact
    // match the text is taken only if a single instrument starts with it: "ib" is taken, "E" is
    // not.
    QTest::newRow("exact among longer ones") << QByteArray() << QStringLiteral("ES") << 1 << 10;
    QTest::newRow("the start of several symbols") << QByteArray() << QStringLiteral("E") << -1 << 0;
    QTest::newRow("the start of one symbol") << QByteArray() << QStringLiteral("ib") << 1 << 20;
    QTest::newRow("not the account's exchange") << QByteArray("accIdFilter: 7")
                                                << QStringLiteral("IBM") << -1 << 0;
    QTest::newRow("the account's exchange") << QByteArray("accIdFilter: 7")
                                            << QStringLiteral("eur") << 1 << 12;
    QTest::newRow("not available") << QByteArray() << QStringLiteral("ESTX") << -1 << 0;
    QTest::newRow("no search at all") << QByteArray("accIdFilter: -1") << QStringLiteral("ES")
                                      << -1 << 0;
    QTest::newRow("nothing typed") << QByteArray() << QString() << 0 << 0;
}

void tst_SymbolSelect::selectorTakesTyped()
{
    QFETCH(QByteArray, props);
    QFETCH(QString, typed);
    QFETCH(int, result);
    QFETCH(int, chosen);
    QObject *sel = makeSelector(props);
    QVERIFY(sel);
    QSignalSpy picks(sel, SIGNAL(symbolSelected(int)));
    typeInto(sel, typed);
    QVariant got;
    // The QML function returns its value as a QVariant, so the return argument has to be one as
    // well.
    QVERIFY(QMetaObject::invokeMethod(sel, "takeTyped", Q_RETURN_ARG(QVariant, got)));
    QCOMPARE(got.toInt(), result);
    QCOMPARE(sel->property("currentId").toInt(), chosen);
    QCOMPARE(picks.count(), chosen != 0 ? 1 : 0);
    if (chosen != 0) {
        QCOMPARE(picks.at(0).at(0).toInt(), chosen);
        QObject *field = sel->findChild<QObject *>(QStringLiteral("symSelectField"));
        QCOMPARE(field->property("text").toString(), sel->property("currentText").toString());
        QCOMPARE(field->property("color").value<QColor>(),
                 sel->property("textColor").value<QColor>());
        QVERIFY(offered(sel).isEmpty());
        // Taken once: asked again, there is nothing typed left.
        QVERIFY(QMetaObject::invokeMethod(sel, "takeTyped", Q_RETURN_ARG(QVariant, got)));
        QCOMPARE(got.toInt(), 0);
        QCOMPARE(picks.count(), 1);
    }
}

void tst_SymbolSelect::selectorReturnTakesTyped()
{
    QObject *sel = makeSelector(QByteArray());
    QVERIFY(sel);
    QSignalSpy picks(sel, SIGNAL(symbolSelected(int)));
    typeInto(sel, QStringLiteral("es"));
    QCOMPARE(offered(sel).size(), 2);
    // Two instruments are offered and none is marked, so it is the typed text that decides: "es"
    // is exactly ES, and id 10 is picked.
    keyOnField(sel, Qt::Key_Return);
    QCOMPARE(picks.count(), 1);
    QCOMPARE(picks.at(0).at(0).toInt(), 10);
    QVERIFY(offered(sel).isEmpty());
    // A start of several symbols is no name: Return leaves the list as it is.
    typeInto(sel, QStringLiteral("E"));
    keyOnField(sel, Qt::Key_Return);
    QCOMPARE(picks.count(), 1);
    QCOMPARE(offered(sel).size(), 3);
}

void tst_SymbolSelect::applyTakesTypedSymbol_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("calls");
    QTest::addColumn<QString>("message");
    // A typed name is chosen first and then applied. A name that fits nothing stops the Apply and
    // brings up a message with the text as typed. An empty field does not hinder the Apply.
    QTest::newRow("a symbol's name") << QStringLiteral("ibm")
                                     << QStringList{"chosen(20)", "apply"} << QString();
    QTest::newRow("no such symbol") << QStringLiteral("MSFT") << QStringList()
                                    << QStringLiteral("No instrument \"MSFT\" can be shown here");
    QTest::newRow("nothing typed") << QString() << QStringList{"apply"} << QString();
}

void tst_SymbolSelect::applyTakesTypedSymbol()
{
    QFETCH(QString, typed);
    QFETCH(QStringList, calls);
    QFETCH(QString, message);
    SelWin *win = openWin();
    QVERIFY(win);
    QQuickItem *sel = panelSelector(win, QByteArray());
    QVERIFY(sel);
    QSignalSpy picks(sel, SIGNAL(symbolSelected(int)));
    typeInto(sel, typed);
    // The window may already have child windows, so the message box is recognised by their number
    // going up, not by one being present.
    const int before = int(win->qmlWin->findChildren<QQuickWindow *>().size());
    // What the selector picked, as the controller has it when the Apply reaches it.
    win->beforeApply = [win, &picks] {
        for (const QList<QVariant> &pick : std::as_const(picks))
            win->calls << QStringLiteral("chosen(%1)").arg(pick.at(0).toInt());
    };
    QVERIFY(QMetaObject::invokeMethod(win->qmlWin, "applyClick"));
    // The hook refers to picks, a local of this test, and must not outlive it.
    win->beforeApply = nullptr;
    QCOMPARE(win->calls, calls);
    const QList<QQuickWindow *> dialogs = win->qmlWin->findChildren<QQuickWindow *>();
    if (message.isEmpty()) {
        QCOMPARE(int(dialogs.size()), before);
    } else {
        QTRY_VERIFY(int(win->qmlWin->findChildren<QQuickWindow *>().size()) > before);
        bool said = false;
        for (QQuickWindow *d : win->qmlWin->findChildren<QQuickWindow *>())
            said = said || d->property("msgText").toString().contains(message);
        QVERIFY(said);
    }
    delete sel;
}

void tst_SymbolSelect::lookupSaysWhenNothingFound_data()
{
    QTest::addColumn<int>("account");
    QTest::addColumn<QString>("symbol");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QString>("said");
    QTest::newRow("found") << 0 << QStringLiteral("IBM") << 1 << QString();
    // The note is put together from parts: the basic sentence, one about the exchanges when the
    // window's account limits them, and one when "Only Available" is on. It names the filters that
    // may have hidden the instrument.
    QTest::newRow("no such symbol")
            << 0 << QStringLiteral("MSFT") << 0
            << QStringLiteral("No instrument matches the filters. Only Available is on.");
    QTest::newRow("outside the account's exchanges")
            << 7 << QStringLiteral("IBM") << 0
            << QStringLiteral("No instrument matches the filters. Only the exchanges of the "
                              "window's account are searched. Only Available is on.");
}

void tst_SymbolSelect::lookupSaysWhenNothingFound()
{
    QFETCH(int, account);
    QFETCH(QString, symbol);
    QFETCH(int, rows);
    QFETCH(QString, said);
    SelWin *win = openWin();
    QVERIFY(win);
    // Set before the dialog is opened and the search is run, so that the search works with this
    // account.
    win->qmlWin->setProperty("accIdFilter", account);
    QPointer<QQuickWindow> dlg = openLookup(win);
    QVERIFY(dlg);
    auto *note = dlg->findChild<QObject *>(QStringLiteral("foundNothing"));
    QVERIFY(note);
    // Hidden on opening, when the list is empty too: the note speaks of a finished search without
    // results, not of an empty list.
    QCOMPARE(note->property("visible").toBool(), false);
    dlg->findChild<QObject *>(QStringLiteral("txtSymbol"))->setProperty("text", symbol);
    QVERIFY(QMetaObject::invokeMethod(dlg, "search"));
    QCOMPARE(dlg->findChild<QObject *>(QStringLiteral("modelIn"))->property("count").toInt(), rows);
    QCOMPARE(note->property("visible").toBool(), !said.isEmpty());
    if (!said.isEmpty())
        QCOMPARE(note->property("text").toString(), said);
    // A change of the filters takes the note away with the results.
    dlg->findChild<QObject *>(QStringLiteral("txtSymbol"))->setProperty("text", QString());
    QCOMPARE(note->property("visible").toBool(), false);
}

void tst_SymbolSelect::applyWaitsForPendingDetails()
{
    SelWin *win = openWin();
    QVERIFY(win);
    // A pick goes to the hub as the windows' selectors send it.
    QQuickItem *sel = panelSelector(win, "onSymbolSelected: function (pid) { tndata.onSelectSymbol(pid, 0, \""
                                             + win->objName.toUtf8() + "\") }");
    QVERIFY(sel);
    // No cacheDetails(20) here, so the pick made by the Apply starts a request and the window has
    // to wait for it.
    typeInto(sel, QStringLiteral("IBM"));
    QVERIFY(QMetaObject::invokeMethod(win->qmlWin, "applyClick"));
    // The details are asked for: nothing is applied to the instrument shown before.
    QVERIFY(win->busy);
    QVERIFY(win->calls.isEmpty());
    QCOMPARE(hub->pendingSymbolSelects.size(), 1);
    // Plays the reply. The Apply that was held back must now follow by itself, after the
    // instrument has been handed over; it may take another turn of the event loop, hence the retry
    // below.
    hub->getSymbolInfo(20, nullptr)->detailReqId = 0;
    hub->completeSymbolSelect(hub->pendingSymbolSelects.constFirst());
    QTRY_COMPARE(win->calls, (QStringList{QStringLiteral("select(IBM,0)"), QStringLiteral("apply")}));
    delete sel;
}
