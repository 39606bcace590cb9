// Closing windows and the application: questions and their notes, soft and hard exit.
#include "tradingmodels/accountlistmodel.h"
#include "testwinbase.h"
#include "cache/tncache.h"
#include "hub/tndata.h"
#include "app/tnqmltype.h"
#include "trading/tntrading.h"
#include "windows/tnwinmodel.h"
#include "qmlerrorguard.h"

#include <QCoreApplication>
#include <QPointer>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQuickWindow>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QSignalSpy>
#include <QTest>

#include <memory>

// A module window of the close tests.
class TestWin : public TestWinBase
{
    Q_OBJECT
public:
    // The layout flag passes through to the base; className carries the same text that init()
    // registers and openTestWin() asks for.
    TestWin(TnData *hub, const QString &objName, bool isLayout)
        : TestWinBase(hub, objName, QStringLiteral("Test Window"), QStringLiteral("TW"), isLayout)
    {
        className = QStringLiteral("TestWin");
    }

    void saveLayout(TnLayoutData *rec) override { rec->prop = setting; }

    QString setting;
};

// One position to put into the hub's list, reduced to the two fields the close note depends on.
struct PosRow
{
    // Account 5 is the one closeNotes() adds to the account model; 6 stands for an account that is
    // not in it.
    int accId;
    // Signed: -2 still counts as an open position, 0 is flat and gives no note.
    int size;
};
// One order for the same test; the type decides whether it counts as working.
struct OrderRow
{
    int accId;
    // In the rows below 2 and 3 are ordinary orders, while 7 is the timed trade-out that gives no
    // note.
    int type;
};
// Lets the test table carry these lists through QVariant, which addColumn() and QFETCH() need.
Q_DECLARE_METATYPE(QList<PosRow>)
Q_DECLARE_METATYPE(QList<OrderRow>)

class tst_Close : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls initTestCase() once, then init() and cleanup() around each test function and
    // each of its data rows, so no row sees the hub of another.
    void initTestCase();
    void init();
    void cleanup();

    void closeNotes_data();
    void closeNotes();
    void windowClose_data();
    void windowClose();
    void nothingBeforeMainOrAfterClosing();
    void softExit_data();
    void softExit();
    void hardExit();
    void hardExitWritesQueuedCacheSaves();

private:
    TestWin *openTestWin();
    // The visible close question on that window, or null.
    static QQuickWindow *question(QQuickWindow *qml);
    static QString questionText(QQuickWindow *qml);

    // The hub gets the engine as a raw pointer and the engine's root context points back at the
    // hub, so cleanup() releases both in a fixed order.
    std::unique_ptr<QQmlApplicationEngine> engine;
    std::unique_ptr<TnData> hub;
    // One entry per call of the hub's exit hook: false for a soft exit, true for a hard one. An
    // empty list means that no exit was reached.
    QList<bool> exits;
    // The cache file and settings of this run only.
    QTemporaryDir home;
};

// Paths, names and settings must be in place before init() builds the first hub. The store is
// cleared first, so values left by an earlier run cannot change the outcome.
void tst_Close::initTestCase()
{
    QmlErrorGuard::install();
    QVERIFY(home.isValid());
    qputenv("HOME", home.path().toUtf8());
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setOrganizationName(QStringLiteral("TarnexTest"));
    QCoreApplication::setApplicationName(QStringLiteral("tst_close"));
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    TnQmlType::registerQmlTypes();
    QSettings store(QSettings::IniFormat, QSettings::UserScope,
                    QCoreApplication::organizationName(), QCoreApplication::applicationName());
    store.clear();
    // A closed loopback port: the hub's start-up probe ends at once.
    store.setValue(QStringLiteral("BackendHosts"), QStringList{QStringLiteral("127.0.0.1:1")});
    store.setValue(QStringLiteral("auto_run"), false);
    store.sync();
}

void tst_Close::init()
{
    // The engine comes first because the hub's constructor takes it; the context property must be
    // set before openTestWin() loads any QML that uses tndata.
    engine = std::make_unique<QQmlApplicationEngine>();
    hub = std::make_unique<TnData>(nullptr, engine.get(), false);
    hub->checkTimer.stop();
    engine->rootContext()->setContextProperty(QStringLiteral("tndata"), hub.get());
    // Waits for the start-up probe to end, then handles what it left queued, so that its result
    // cannot arrive in the middle of a test.
    QTRY_VERIFY(!hub->isProbeRunning());
    QCoreApplication::processEvents();
    hub->registerWinClass(QStringLiteral("TestWin"), false,
                          [](TnData *h, const QString &name, bool layout) -> TnBaseWin * {
                              // Since this factory makes nothing but TestWin, openTestWin() may
                              // cast the page it gets back with static_cast.
                              return new TestWin(h, name, layout);
                          });
    exits.clear();
    // The hook records the exit kind instead of ending the process, which lets a test go on and
    // look at the hub after closeProc().
    hub->exitHook = [this](bool hard) { exits << hard; };
}

void tst_Close::cleanup()
{
    // The engine goes first: its QML objects can still read tndata while they are destroyed. Left
    // to the member order, the hub would be destroyed before the engine.
    engine.reset();
    hub.reset();
}

// Opens one more module window, loading the main window on the first call. Returns null when the
// main window does not load, no page is made, or the QML window is missing after 5 seconds, so
// callers must check the result.
TestWin *tst_Close::openTestWin()
{
    if (!hub->mainWin) {
        engine->load(QUrl(QStringLiteral("qrc:/qml/TnMain.qml")));
        if (!hub->mainWin)
            return nullptr;
    }
    TnBaseWin *page = nullptr;
    hub->runComponent(QStringLiteral("TestWin"), &page, false);
    auto *win = static_cast<TestWin *>(page);
    // The controller can exist before its QML window does, hence the wait; the tests use qmlWin
    // right after this returns.
    if (win && !QTest::qWaitFor([win] { return win->qmlWin != nullptr; }, 5000))
        return nullptr;
    return win;
}

QQuickWindow *tst_Close::question(QQuickWindow *qml)
{
    // Searches all descendants. A hidden dialog, or one asking something else than "close", does
    // not count as the question. The window passed in must not be null.
    for (QQuickWindow *w : qml->findChildren<QQuickWindow *>()) {
        if (w->objectName() == QLatin1String("QuestionDialog") && w->isVisible()
            && w->property("dialog_code").toString() == QLatin1String("close"))
            return w;
    }
    return nullptr;
}

QString tst_Close::questionText(QQuickWindow *qml)
{
    // A missing dialog gives an empty text, which no expected question equals, so a comparison
    // fails instead of crashing.
    QQuickWindow *dialog = question(qml);
    QObject *message = dialog ? dialog->findChild<QObject *>(QStringLiteral("message")) : nullptr;
    return message ? message->property("text").toString() : QString();
}

// The note is the text expected in front of the question. Open positions win over working orders:
// with both present, the last row expects the position note alone.
void tst_Close::closeNotes_data()
{
    QTest::addColumn<bool>("demo");
    QTest::addColumn<bool>("prop");
    QTest::addColumn<QList<PosRow>>("positions");
    QTest::addColumn<QList<OrderRow>>("orders");
    QTest::addColumn<QString>("note");
    const QString pos = QStringLiteral("You have open positions.\n");
    const QString ord = QStringLiteral("You have working orders.\n");
    QTest::newRow("nothing open") << false << false << QList<PosRow>{} << QList<OrderRow>{}
                                  << QString();
    QTest::newRow("live position") << false << false << QList<PosRow>{{5, -2}}
                                   << QList<OrderRow>{} << pos;
    QTest::newRow("flat position") << false << false << QList<PosRow>{{5, 0}}
                                   << QList<OrderRow>{} << QString();
    QTest::newRow("position of another account") << false << false << QList<PosRow>{{6, 1}}
                                                 << QList<OrderRow>{} << QString();
    // A plain demo account gets no note even with a position and an order; the next row shows that
    // a prop account gets one although it is marked demo as well.
    QTest::newRow("demo account: no note") << true << false << QList<PosRow>{{5, 1}}
                                           << QList<OrderRow>{{5, 3}} << QString();
    QTest::newRow("prop demo account") << true << true << QList<PosRow>{{5, 1}}
                                       << QList<OrderRow>{} << pos;
    QTest::newRow("working order") << false << false << QList<PosRow>{}
                                   << QList<OrderRow>{{5, 3}} << ord;
    QTest::newRow("only timed trade-out orders") << false << false << QList<PosRow>{}
                                                 << QList<OrderRow>{{5, 7}, {5, 7}} << QString();
    QTest::newRow("positions and orders: positions only") << false << false
                                                          << QList<PosRow>{{5, 1}}
                                                          << QList<OrderRow>{{5, 2}} << pos;
}

// Fills the hub's own lists directly, requests an application close and reads the question. With
// position {5, -2} the text is "You have open positions.", a line break, then the closing
// question.
void tst_Close::closeNotes()
{
    QFETCH(bool, demo);
    QFETCH(bool, prop);
    QFETCH(QList<PosRow>, positions);
    QFETCH(QList<OrderRow>, orders);
    QFETCH(QString, note);
    TestWin *win = openTestWin();
    QVERIFY(win);
    QVERIFY(hub->accountModel && hub->trading);
    // A close request without a window has to show its question somewhere; the test expects it on
    // the market watch window set here.
    hub->mainMarketWatch = win;
    AccountItem acc;
    acc.id = 5;
    acc.isDemo = demo;
    acc.isProp = prop;
    hub->accountModel->addRow(acc);
    for (const PosRow &p : positions) {
        TradePosItem item;
        item.accId = p.accId;
        item.size = p.size;
        hub->trading->positions.append(item);
    }
    for (const OrderRow &o : orders) {
        TradeOrderItem item;
        item.accId = o.accId;
        item.type = o.type;
        hub->trading->orders.append(item);
    }
    // The application close always asks, whatever the setting.
    hub->globalProp.bools[QStringLiteral("ConfirmWindowClose")] = false;
    hub->closeRequest(nullptr);
    QTRY_VERIFY(question(win->qmlWin));
    QCOMPARE(questionText(win->qmlWin), note + QStringLiteral("Are you sure you want to close Tarnex?"));
    // While the question is open, no exit may have been reached.
    QVERIFY(exits.isEmpty());
    // Yes: the soft exit.
    hub->closeRequestReplay(win);
    QCOMPARE(exits, QList<bool>{false});
}

// The window asks when the setting is on, or when it is independent and has no snapshot name. The
// warning about lost settings belongs to the second case, whatever the setting says.
void tst_Close::windowClose_data()
{
    QTest::addColumn<bool>("confirm");
    QTest::addColumn<bool>("independent");
    QTest::addColumn<QString>("snapshot");
    QTest::addColumn<QString>("asked");
    const QString plain = QStringLiteral("Are you sure you want to close this window?");
    const QString lost = plain + QStringLiteral(" All settings will be lost!");
    QTest::newRow("off: closes at once") << false << false << "" << "";
    QTest::newRow("off: independent without snapshot asks") << false << true << "" << lost;
    QTest::newRow("off: independent with snapshot closes") << false << true << "Morning" << "";
    QTest::newRow("on: asks") << true << false << "" << plain;
    QTest::newRow("on: independent without snapshot") << true << true << "" << lost;
    QTest::newRow("on: independent with snapshot") << true << true << "Morning" << plain;
}

void tst_Close::windowClose()
{
    QFETCH(bool, confirm);
    QFETCH(bool, independent);
    QFETCH(QString, snapshot);
    QFETCH(QString, asked);
    TestWin *win = openTestWin();
    QVERIFY(win);
    // QPointer turns null when its object is deleted, which is how the test sees that both the QML
    // window and its controller are gone.
    QPointer<TestWin> ctrl(win);
    QPointer<QQuickWindow> qml(win->qmlWin);
    hub->globalProp.bools[QStringLiteral("ConfirmWindowClose")] = confirm;
    win->independentMode = independent;
    win->snapshotName = snapshot;
    // The first window opened from the class gets the name TestWin_1; a fresh hub per row keeps
    // that number fixed.
    hub->closeRequestByName(QStringLiteral("TestWin_1"));
    if (asked.isEmpty()) {
        QTRY_VERIFY(!qml);
        QTRY_VERIFY(!ctrl);
        // The row that stays is the main window's; with the test window open the count is 2.
        QCOMPARE(hub->winModel->rowCount(), 1);
        return;
    }
    QTRY_VERIFY(question(qml));
    QCOMPARE(questionText(qml), asked);
    QCOMPARE(hub->winModel->rowCount(), 2);
    // The answer yes closes it; the row and the controller go.
    QMetaObject::invokeMethod(qml, "questionDialogResult", Q_ARG(QString, QStringLiteral("close")),
                              Q_ARG(bool, true));
    QTRY_VERIFY(!ctrl);
    QCOMPARE(hub->winModel->rowCount(), 1);
    QVERIFY(exits.isEmpty());
}

// Before the main window is loaded, null and unknown names must be ignored. Once closing is set,
// further requests must neither ask, nor remove a window, nor reach the exit hook again.
void tst_Close::nothingBeforeMainOrAfterClosing()
{
    hub->closeRequest(nullptr);
    hub->closeRequestByName(QStringLiteral("nobody"));
    hub->destroyPage(QStringLiteral("nobody"));
    hub->closeRequestReplay(nullptr);
    QCOMPARE(hub->winModel->rowCount(), 1);
    QVERIFY(exits.isEmpty());

    TestWin *win = openTestWin();
    QVERIFY(win);
    QPointer<QQuickWindow> qml(win->qmlWin);
    hub->closing = true;
    hub->closeRequest(win);
    hub->closeRequestReplay(win);
    hub->closeProc(true);
    // Runs what the three calls may have queued, so that a late question or a late deletion would
    // show up in the checks below.
    QCoreApplication::processEvents();
    QVERIFY(qml);
    QVERIFY(!question(qml));
    QCOMPARE(hub->winModel->rowCount(), 2);
    QVERIFY(exits.isEmpty());
}

// The "Last Close" layout is expected from two module windows on; with a single one nothing is
// stored.
void tst_Close::softExit_data()
{
    QTest::addColumn<int>("windows");
    QTest::addColumn<bool>("lastClose");
    QTest::newRow("one module window: no layout") << 1 << false;
    QTest::newRow("two module windows: Last Close") << 2 << true;
}

void tst_Close::softExit()
{
    QFETCH(int, windows);
    QFETCH(bool, lastClose);
    for (int i = 0; i < windows; ++i)
        QVERIFY(openTestWin());
    // Started by hand so that the check for stopped timers has a running one to prove.
    hub->timeTimer.start();
    QSignalSpy lists(hub.get(), &TnData::sig_UpdateGroupPraramList);
    hub->closeProc(false);
    QCOMPARE(exits, QList<bool>{false});
    QVERIFY(hub->closing);
    QVERIFY(TnData::appClosing);
    QVERIFY(!hub->exitRequested);
    QVERIFY(!hub->timeTimer.isActive() && !hub->savePropTimer.isActive()
            && !hub->checkTimer.isActive() && !hub->updateTimer.isActive());
    const int index = hub->findUserGroupParam(QStringLiteral("layout"),
                                              QStringLiteral("Last Close"), 0);
    QCOMPARE(index >= 0, lastClose);
    // The list signal must come once when the layout was stored and not at all otherwise.
    QCOMPARE(lists.count(), lastClose ? 1 : 0);
    QTRY_COMPARE(hub->winModel->rowCount(), 1);
    // A second close changes nothing.
    hub->closeProc(true);
    QCOMPARE(exits, QList<bool>{false});
}

// Two windows would be enough for "Last Close" on a soft exit, so its absence here comes from the
// hard exit itself.
void tst_Close::hardExit()
{
    QVERIFY(openTestWin());
    QVERIFY(openTestWin());
    QSignalSpy lists(hub.get(), &TnData::sig_UpdateGroupPraramList);
    hub->closeProc(true);
    QCOMPARE(exits, QList<bool>{true});
    QVERIFY(hub->exitRequested);
    QVERIFY(TnData::appClosing);
    QVERIFY(!hub->savePropTimer.isActive());
    QCOMPARE(lists.count(), 0);
    QCOMPARE(hub->findUserGroupParam(QStringLiteral("layout"), QStringLiteral("Last Close"), 0), -1);
    QTRY_COMPARE(hub->winModel->rowCount(), 1);
}

// A chart day still queued for the cache writer and the recent symbols changed: at the
// moment the process would end, both are written.
void tst_Close::hardExitWritesQueuedCacheSaves()
{
    QVERIFY(openTestWin());
    TnCache *cache = hub->cache;
    QVERIFY(cache && cache->isOpen());
    cache->setUserName(QStringLiteral("trader"));
    const QDate today = QDate::currentDate();
    // The text is 200000 characters long; the next check relies on the write still being pending
    // when it runs.
    cache->SaveChartDataLater(31, today.addDays(-1), 4, 60, QString(200000, QLatin1Char('7')), 0,
                              today);
    QVERIFY(cache->pendingWrites() > 0);
    hub->symbolHistModel.prependRow(SymbolHistItem{77, QStringLiteral("ESZ6"), 0, {}, 0});
    hub->symbolHistModel.changed = true;

    int pendingAtExit = -1;
    // Reads the pending count inside the hook, at the moment of exit; a check after closeProc()
    // alone could not tell whether the writes came before or after it. The hook holds references
    // to locals, so it must not run once this function has returned.
    hub->exitHook = [&](bool hard) {
        exits << hard;
        pendingAtExit = cache->pendingWrites();
    };
    hub->closeProc(true);
    QCOMPARE(exits, QList<bool>{true});
    QCOMPARE(pendingAtExit, 0);

    bool found = false;
    // Reads back with the same key values as the save, so an empty result would mean that the day
    // never reached the cache.
    QVERIFY(!cache->LoadChartData(31, today.addDays(-1), 4, 60, found, 0).isEmpty());
    QVERIFY(found);
    SymbolHistModel read;
    QVERIFY(cache->valueJSON(QStringLiteral("SymbolHistCache"), &read));
    QCOMPARE(read.rows.size(), 1);
    QCOMPARE(read.rows.at(0).symbolName, QStringLiteral("ESZ6"));
}

QTEST_MAIN(tst_Close)
#include "tst_close.moc"
