// Global hotkeys: key presses through the application event filter over real module windows
// of the main document (offscreen); and the hub's QML entries read by a document.
#include "testwinbase.h"
#include "hub/tndata.h"
#include "layout/tndesktop.h"
#include "app/tnqmltype.h"
#include "windows/tnwinmodel.h"
#include "qmlerrorguard.h"

#include <QAbstractItemModelTester>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

// The folder comes from TARNEX_TEST_SOURCE_DIR. With the variable unset the prefix is empty and
// the path starts at "/tests/data/", so a component loaded from it would normally fail to load.
QUrl dataUrl(const QString &name)
{
    return QUrl::fromLocalFile(qEnvironmentVariable("TARNEX_TEST_SOURCE_DIR")
                               + QStringLiteral("/tests/data/") + name);
}

// One key press and its release, as the window system delivers them.
void press(QWindow *window, int key, Qt::KeyboardModifiers mods, bool autoRepeat = false)
{
    // simulateEvent takes the auto-repeat flag, for which QTest::keyClick has no argument. The
    // event text stays empty, so a receiver has just the key code and the modifiers to go by.
    QTest::simulateEvent(window, true, key, mods, QString(), autoRepeat);
    QTest::simulateEvent(window, false, key, mods, QString(), autoRepeat);
}

// Items below root in the visual tree with that object name (delegates included).
QQuickItem *findItem(QQuickItem *item, const QString &name)
{
    // The starting item counts as a match too. The search goes depth first and returns the first
    // hit, or null when the tree holds none.
    if (item->objectName() == name)
        return item;
    const QList<QQuickItem *> children = item->childItems();
    // The walk follows childItems() and not QObject children, because a delegate made by a view
    // has a visual parent but need not be found by findChild().
    for (QQuickItem *child : children) {
        if (QQuickItem *found = findItem(child, name))
            return found;
    }
    return nullptr;
}

} // namespace

// A module window that writes down its menu calls, so a test can see which window a hotkey acted
// on. The class name is a parameter, which lets one type stand for both "TestWin" and
// "VolJournal".
class KeyWin : public TestWinBase
{
    Q_OBJECT
public:
    KeyWin(TnData *hub, const QString &objName, bool isLayout, const QString &cls)
        : TestWinBase(hub, objName, QStringLiteral("Test Window"), QStringLiteral("TW"), isLayout)
    {
        // An inherited member can't go in the initializer list, so it is set once the base
        // constructor has run.
        className = cls;
    }
    void onSetupMenu(const QString &a, const QString &b, const int p) override
    {
        // For example, the arguments ("disable_all_alerts", "", 0) give
        // "setup(disable_all_alerts,,0)", the text keyPress() compares with. The two strings go in
        // with one arg() call, so a percent sign in the first is not taken for a placeholder.
        calls << QStringLiteral("setup(%1,%2,%3)").arg(a, b).arg(p);
    }

    // In call order and never cleared here; the tests rely on new windows starting with an empty
    // list.
    QStringList calls;
};

class tst_Hotkeys : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this once, but init() and cleanup() around every test function and every data
    // row. Rows therefore share no hub, window or hotkey setting; just the stored settings file
    // outlives a row.
    void initTestCase();
    void init();
    void cleanup();

    void keyPress_data();
    void keyPress();
    void desktopSwitch_data();
    void desktopSwitch();
    void desktopSwitchMovesTheWindows();
    void volJournalRaisesTheFirst();
    void volJournalOpensOne_data();
    void volJournalOpensOne();
    void hotkeyDialogTakesEveryKey_data();
    void hotkeyDialogTakesEveryKey();

    void havePropAcc_data();
    void havePropAcc();
    void limitTypeToHumanStr_data();
    void limitTypeToHumanStr();
    void securityTypeModel();
    void documentReadsTheHub();

private:
    // Opens a window of a registered class and waits until it is on screen. Returns null when the
    // main document does not load, no window is made or the wait runs out, so callers verify the
    // result.
    KeyWin *openWin(const QString &cls = QStringLiteral("TestWin"));
    // An item of the window with the active focus that writes down every key press.
    QQuickItem *addRecorder(KeyWin *win);
    // False when the window has not become the focus window before the wait ends.
    bool activate(KeyWin *win);

    // Both are rebuilt for every data row. The hub is given a raw pointer to the engine, and the
    // engine's documents read the hub, so the order in init() and cleanup() matters.
    std::unique_ptr<QQmlApplicationEngine> engine;
    std::unique_ptr<TnData> hub;
};

void tst_Hotkeys::initTestCase()
{
    QmlErrorGuard::install();
    QStandardPaths::setTestModeEnabled(true);
    // Both names must be set before the QSettings below, which is built from them.
    QCoreApplication::setOrganizationName(QStringLiteral("TarnexTest"));
    QCoreApplication::setApplicationName(QStringLiteral("tst_hotkeys"));
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    TnQmlType::registerQmlTypes();
    QSettings store(QSettings::IniFormat, QSettings::UserScope,
                    QCoreApplication::organizationName(), QCoreApplication::applicationName());
    // Values left by an earlier run are dropped, since the rows count on the default key texts.
    store.clear();
    // A closed loopback port: the hub's start-up probe ends at once.
    store.setValue(QStringLiteral("BackendHosts"), QStringList{QStringLiteral("127.0.0.1:1")});
    store.setValue(QStringLiteral("auto_run"), false);
    store.sync();
}

void tst_Hotkeys::init()
{
    engine = std::make_unique<QQmlApplicationEngine>();
    hub = std::make_unique<TnData>(nullptr, engine.get(), false);
    // Stopped before the event loop first runs below, so that a timeout can't fire during the
    // wait.
    hub->checkTimer.stop();
    // Must be in place before a document is loaded: names in the root context are looked up when
    // the bindings run.
    engine->rootContext()->setContextProperty(QStringLiteral("tndata"), hub.get());
    // Spins the event loop until the probe is over. If it fails, Qt Test does not run the test
    // function for this row.
    QTRY_VERIFY(!hub->isProbeRunning());
    QCoreApplication::processEvents();
    // The factory returns a KeyWin, and openWin() depends on that: it casts the page without a
    // check. A class opened through openWin() needs a factory of this kind.
    hub->registerWinClass(QStringLiteral("TestWin"), false,
                          [](TnData *h, const QString &name, bool layout) -> TnBaseWin * {
                              return new KeyWin(h, name, layout, QStringLiteral("TestWin"));
                          });
    // The program installs the hub the same way.
    qApp->installEventFilter(hub.get());
}

void tst_Hotkeys::cleanup()
{
    // The filter comes off first, so events sent while windows are torn down don't pass through
    // the hub.
    qApp->removeEventFilter(hub.get());
    // The engine and the root objects it loaded go before the hub. In the other order their
    // bindings on "tndata" could run against a destroyed object.
    engine.reset();
    hub.reset();
}

KeyWin *tst_Hotkeys::openWin(const QString &cls)
{
    // The main document is loaded on the first call in a row and reused by later ones. Loading has
    // to set hub->mainWin before load() returns; there is no wait for it.
    if (!hub->mainWin) {
        engine->load(QUrl(QStringLiteral("qrc:/qml/TnMain.qml")));
        if (!hub->mainWin)
            return nullptr;
    }
    // Stays null if runComponent() produces no window, and the function then returns null.
    TnBaseWin *page = nullptr;
    hub->runComponent(cls, &page, false);
    // Valid as long as the factory registered under cls makes a KeyWin.
    auto *win = static_cast<KeyWin *>(page);
    // A window that is not exposed can't be relied on to take focus, so up to 5 seconds are
    // allowed for it.
    if (win && !QTest::qWaitFor([win] { return win->qmlWin && win->qmlWin->isExposed(); }, 5000))
        return nullptr;
    return win;
}

// Shows whether a key got past the hub's filter: a consumed press leaves the list empty. The
// window has to be active before the call, or the item can't gain active focus and null is
// returned.
QQuickItem *tst_Hotkeys::addRecorder(KeyWin *win)
{
    QQmlComponent component(engine.get());
    // Entries have the form key/modifiers: Ctrl+W is written as "87/67108864". The handler accepts
    // the event, so the press does not travel on to parent items.
    component.setData("import QtQuick\n"
                      "Item {\n"
                      "    objectName: 'recorder'\n"
                      "    property var keys: []\n"
                      "    Keys.onPressed: function (e) {\n"
                      "        keys.push(e.key + '/' + e.modifiers); e.accepted = true\n"
                      "    }\n"
                      "}\n",
                      QUrl());
    auto *item = qobject_cast<QQuickItem *>(component.create());
    if (!item) {
        qWarning() << component.errorString();
        return nullptr;
    }
    // Two parents are needed: the QObject parent owns the item and deletes it with the window,
    // while the visual parent puts it in the scene, without which it can't take focus.
    item->setParent(win->qmlWin->contentItem());
    item->setParentItem(win->qmlWin->contentItem());
    item->forceActiveFocus();
    return item->hasActiveFocus() ? item : nullptr;
}

bool tst_Hotkeys::activate(KeyWin *win)
{
    // Activation is a request that the window system answers later, hence the wait for the focus
    // window.
    win->qmlWin->requestActivate();
    return QTest::qWaitFor([win] { return QGuiApplication::focusWindow() == win->qmlWin; });
}

// "effect" names the action expected, and "reachesFocus" tells whether the press gets through to
// the focused item. They are separate because a key can be consumed with no visible effect, as in
// the last row. "settings" holds name=text pairs that replace key texts before the press.
void tst_Hotkeys::keyPress_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("mods");
    QTest::addColumn<bool>("autoRepeat");
    QTest::addColumn<QStringList>("settings");
    QTest::addColumn<bool>("withMain");
    QTest::addColumn<QString>("effect");
    QTest::addColumn<bool>("reachesFocus");
    const int ctrl = Qt::ControlModifier;
    const int ctrlAlt = Qt::ControlModifier | Qt::AltModifier;
    const QStringList none;
    QTest::newRow("Ctrl+W raises the main window")
            << "window" << int(Qt::Key_W) << ctrl << false << none << true << "main" << false;
    QTest::newRow("Ctrl+A stops all alerts")
            << "window" << int(Qt::Key_A) << ctrl << false << none << true << "stop" << false;
    QTest::newRow("Ctrl+Alt+D disables all alerts")
            << "window" << int(Qt::Key_D) << ctrlAlt << false << none << true << "disable" << false;
    // The same key as the first row, differing just in the repeat flag: holding the key down must
    // not trigger the action again.
    QTest::newRow("auto-repeat is passed on")
            << "window" << int(Qt::Key_W) << ctrl << true << none << true << "none" << true;
    QTest::newRow("an item is not a window")
            << "item" << int(Qt::Key_W) << ctrl << false << none << true << "none" << true;
    // A window whose isHotkey property is true keeps its keys to itself; the next row shows that
    // the property must be true, not merely present.
    QTest::newRow("isHotkey true") << "hotkeyWindow" << int(Qt::Key_W) << ctrl << false << none
                                   << true << "none" << true;
    QTest::newRow("isHotkey false") << "plainWindow" << int(Qt::Key_W) << ctrl << false << none
                                    << true << "main" << false;
    QTest::newRow("matching nothing") << "window" << int(Qt::Key_K) << ctrl << false << none
                                      << true << "none" << true;
    // The modifiers must match exactly. Ctrl+Shift+W is not Ctrl+W, and it arrives at the recorder
    // as "87/100663296".
    QTest::newRow("another modifier set")
            << "window" << int(Qt::Key_W) << int(Qt::ControlModifier | Qt::ShiftModifier) << false
            << none << true << "none" << true;
    QTest::newRow("keypad flag is not part of the text")
            << "window" << int(Qt::Key_W) << int(Qt::ControlModifier | Qt::KeypadModifier) << false
            << none << true << "main" << false;
    // Three actions now share Ctrl+W. One press may run just one of them, so neither the stop
    // signal nor the disable call is expected.
    QTest::newRow("same text: the main window comes first")
            << "window" << int(Qt::Key_W) << ctrl << false
            << QStringList{"StopAllAlerts=Ctrl+W", "DisableAllAlerts=Ctrl+W"} << true << "main"
            << false;
    QTest::newRow("same text: stop before disable")
            << "window" << int(Qt::Key_D) << ctrlAlt << false
            << QStringList{"StopAllAlerts=Ctrl+Alt+D"} << true << "stop" << false;
    QTest::newRow("a changed setting") << "window" << int(Qt::Key_F5) << 0 << false
                                       << QStringList{"MainWin=F5"} << true << "main" << false;
    QTest::newRow("the old text after a change")
            << "window" << int(Qt::Key_W) << ctrl << false << QStringList{"MainWin=F5"} << true
            << "none" << true;
    // Key code 0 without modifiers is the press most likely to be taken for an empty text. It must
    // go through to the recorder as "0/0".
    QTest::newRow("an empty setting never matches")
            << "window" << 0 << 0 << false
            << QStringList{"MainWin=", "StopAllAlerts=", "DisableAllAlerts="} << true << "none"
            << true;
    // The main window's name is set to one that no open window has, so there is nothing to call,
    // yet the key does not reach the recorder.
    QTest::newRow("disable without a main window is consumed")
            << "window" << int(Qt::Key_D) << ctrlAlt << false << none << false << "none" << false;
}

void tst_Hotkeys::keyPress()
{
    QFETCH(QString, target);
    QFETCH(int, key);
    QFETCH(int, mods);
    QFETCH(bool, autoRepeat);
    QFETCH(QStringList, settings);
    QFETCH(bool, withMain);
    QFETCH(QString, effect);
    QFETCH(bool, reachesFocus);

    // The key is pressed in the second window, so raising the first shows up as a change of focus.
    KeyWin *main = openWin();
    KeyWin *other = openWin();
    QVERIFY(main && other);
    hub->mainWinObjName = withMain ? main->objName : QStringLiteral("MarketWatch_1");
    for (const QString &s : std::as_const(settings)) {
        // Split at the first equals sign: "MainWin=F5" stores "F5" under "MainWin", and "MainWin="
        // stores an empty text. The strings are changed on the live hub after start-up, so these
        // rows also show that the filter uses the current text.
        const int eq = int(s.indexOf(QLatin1Char('=')));
        hub->globalHotkey.strings.insert(s.left(eq), s.mid(eq + 1));
    }
    if (target == QLatin1String("hotkeyWindow"))
        other->qmlWin->setProperty("isHotkey", true);
    else if (target == QLatin1String("plainWindow"))
        other->qmlWin->setProperty("isHotkey", false);
    QVERIFY(activate(other));
    QQuickItem *recorder = addRecorder(other);
    QVERIFY(recorder);
    // Both windows need a pending alert, otherwise an empty text after the press would prove
    // nothing.
    main->alertText = QStringLiteral("Price 101");
    other->alertText = QStringLiteral("Price 102");
    QSignalSpy stops(hub.get(), &TnData::sig_StopAllAlerts);

    const auto keyMods = Qt::KeyboardModifiers::fromInt(mods);
    if (target == QLatin1String("item")) {
        // Sent straight to the item. The application filter sees this event with the item as its
        // receiver and no window delivery before it, which is the case this target covers.
        QKeyEvent ev(QEvent::KeyPress, key, keyMods);
        QCoreApplication::sendEvent(recorder, &ev);
    } else {
        press(other->qmlWin, key, keyMods, autoRepeat);
    }
    QCoreApplication::processEvents();

    const QStringList got = recorder->property("keys").toStringList();
    // Exactly one entry is expected, even for auto-repeat, since one press is sent and releases
    // are not recorded.
    if (reachesFocus)
        QCOMPARE(got, QStringList{QStringLiteral("%1/%2").arg(key).arg(mods)});
    else
        QCOMPARE(got, QStringList());
    // A raise completes later, so this is polled. When no raise is expected, the focus is checked
    // once, after the events have been processed.
    if (effect == QLatin1String("main"))
        QTRY_COMPARE(QGuiApplication::focusWindow(), main->qmlWin);
    else
        QCOMPARE(QGuiApplication::focusWindow(), other->qmlWin);
    const bool stopped = effect == QLatin1String("stop");
    QCOMPARE(stops.count(), stopped ? 1 : 0);
    // Every open window silenced its own alert.
    QCOMPARE(main->alertText.isEmpty(), stopped);
    QCOMPARE(other->alertText.isEmpty(), stopped);
    // Disabling goes through the main window's menu handler alone; the window in which the key was
    // pressed gets no call.
    QCOMPARE(main->calls, effect == QLatin1String("disable")
                                  ? QStringList{QStringLiteral("setup(disable_all_alerts,,0)")}
                                  : QStringList());
    QCOMPARE(other->calls, QStringList());
}

void tst_Hotkeys::desktopSwitch_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("current");
    QTest::addColumn<bool>("up");
    QTest::addColumn<int>("expected");
    // Columns are the current row, the row after "up" and the row after "down". With 3 desktops,
    // up from 0 wraps to 2 and down from 2 wraps to 0. With nothing selected (-1), up gives the
    // last row and down the first.
    const int rows[][3] = {{-1, 2, 0}, {0, 2, 1}, {1, 0, 2}, {2, 1, 0}};
    for (const auto &r : rows) {
        QTest::addRow("3 desktops, row %d, up", r[0]) << 3 << r[0] << true << r[1];
        QTest::addRow("3 desktops, row %d, down", r[0]) << 3 << r[0] << false << r[2];
    }
    // Row 5 of 3 is treated like no selection: up gives 2, down gives 0.
    QTest::newRow("a row past the end, up") << 3 << 5 << true << 2;
    QTest::newRow("a row past the end, down") << 3 << 5 << false << 0;
    // A single desktop wraps onto itself, so the row stays 0 and no change signal is expected.
    QTest::newRow("one desktop, up") << 1 << 0 << true << 0;
    QTest::newRow("one desktop, down") << 1 << 0 << false << 0;
    QTest::newRow("no desktops, up") << 0 << -1 << true << -1;
    QTest::newRow("no desktops, down") << 0 << -1 << false << -1;
}

void tst_Hotkeys::desktopSwitch()
{
    QFETCH(int, count);
    QFETCH(int, current);
    QFETCH(bool, up);
    QFETCH(int, expected);
    KeyWin *win = openWin();
    QVERIFY(win);
    QVERIFY(activate(win));
    QQuickItem *recorder = addRecorder(win);
    QVERIFY(recorder);
    TnDesktop *model = hub->desktopModel;
    // Checks the model's signals and indexes during the inserts and the switch, and reports a
    // breach as a test failure.
    QAbstractItemModelTester tester(model);
    for (int i = 0; i < count; ++i)
        model->addItem(TnDesktopItem{QStringLiteral("Desk %1").arg(i), {}});
    // Set before the spy exists, so the spy counts just the change made by the key press.
    model->setCurrentRow(current);
    QSignalSpy selected(model, &TnDesktop::currentRowChanged);
    // Left is "up" and Right is "down".
    press(win->qmlWin, up ? Qt::Key_Left : Qt::Key_Right, Qt::ControlModifier | Qt::AltModifier);
    // Consumed in every case, with or without desktops.
    QCOMPARE(recorder->property("keys").toStringList(), QStringList());
    QCOMPARE(model->currentRow(), expected);
    QCOMPARE(selected.count(), expected == current ? 0 : 1);
    // The row calculation is also checked on its own, but not for an empty list, where the model's
    // -1 above is the whole expectation.
    if (count > 0)
        QCOMPARE(TnData::desktopSwitchRow(current, count, up), expected);
}

// Two saved desktops; the switch keys put the windows where each desktop holds them.
void tst_Hotkeys::desktopSwitchMovesTheWindows()
{
    KeyWin *a = openWin();
    KeyWin *b = openWin();
    QVERIFY(a && b);
    // The height comes before the width here: 300, 400 is checked below as a geometry 400 wide and
    // 300 high. The window is identified by winUuid, so a desktop entry finds its window whichever
    // one has the focus.
    const auto place = [](KeyWin *w, int x, int y) {
        return TnDesktopWin{w->winUuid, false, x, y, 300, 400, 2, 2};
    };
    TnDesktop *model = hub->desktopModel;
    model->addItem(TnDesktopItem{QStringLiteral("Left"), {place(a, 40, 60), place(b, 500, 60)}});
    model->addItem(TnDesktopItem{QStringLiteral("Right"), {place(a, 900, 500), place(b, 1400, 500)}});
    QVERIFY(activate(b));
    const Qt::KeyboardModifiers ctrlAlt = Qt::ControlModifier | Qt::AltModifier;

    // No desktop is selected yet, so "down" goes from -1 to row 0; the second press goes on to row
    // 1. The row changes during the press, while the geometry may follow later and is polled.
    press(b->qmlWin, Qt::Key_Right, ctrlAlt);
    QCOMPARE(model->currentRow(), 0);
    QTRY_COMPARE(a->qmlWin->geometry(), QRect(40, 60, 400, 300));
    QTRY_COMPARE(b->qmlWin->geometry(), QRect(500, 60, 400, 300));
    press(b->qmlWin, Qt::Key_Right, ctrlAlt);
    QCOMPARE(model->currentRow(), 1);
    QTRY_COMPARE(a->qmlWin->geometry(), QRect(900, 500, 400, 300));
    QTRY_COMPARE(b->qmlWin->geometry(), QRect(1400, 500, 400, 300));
    // Pressed in the other window this time: the switch moves both windows wherever the key came
    // from.
    press(a->qmlWin, Qt::Key_Left, ctrlAlt);
    QCOMPARE(model->currentRow(), 0);
    QTRY_COMPARE(a->qmlWin->geometry(), QRect(40, 60, 400, 300));
    QTRY_COMPARE(b->qmlWin->geometry(), QRect(500, 60, 400, 300));
}

void tst_Hotkeys::volJournalRaisesTheFirst()
{
    hub->registerWinClass(QStringLiteral("VolJournal"), false,
                          [](TnData *h, const QString &name, bool layout) -> TnBaseWin * {
                              return new KeyWin(h, name, layout, QStringLiteral("VolJournal"));
                          });
    KeyWin *other = openWin();
    KeyWin *j1 = openWin(QStringLiteral("VolJournal"));
    KeyWin *j2 = openWin(QStringLiteral("VolJournal"));
    QVERIFY(other && j1 && j2);
    // The first Volume Journal in the window list's order.
    const int first = hub->winIdxByPrefix(QStringLiteral("VolJournal"));
    QVERIFY(first >= 0);
    // Taken from the list, because its order need not be the order in which the windows were
    // opened.
    auto *target = static_cast<KeyWin *>(hub->winModel->rows.at(first).win);
    KeyWin *second = target == j1 ? j2 : j1;
    // Activating the second journal last of the two makes it the more recently used one. A hotkey
    // that picked by recent use instead of list order would raise it and fail the test.
    QVERIFY(activate(second));
    QVERIFY(activate(other));
    const int rows = hub->winModel->rowCount();
    press(other->qmlWin, Qt::Key_J, Qt::ControlModifier);
    QTRY_COMPARE(QGuiApplication::focusWindow(), target->qmlWin);
    // Raising must not open a further window.
    QCOMPARE(hub->winModel->rowCount(), rows);
}

void tst_Hotkeys::volJournalOpensOne_data()
{
    QTest::addColumn<bool>("classKnown");
    QTest::newRow("the window class exists") << true;
    QTest::newRow("no such window class") << false;
}

void tst_Hotkeys::volJournalOpensOne()
{
    QFETCH(bool, classKnown);
    if (classKnown)
        hub->registerWinClass(QStringLiteral("VolJournal"), false,
                              [](TnData *h, const QString &name, bool layout) -> TnBaseWin * {
                                  return new KeyWin(h, name, layout, QStringLiteral("VolJournal"));
                              });
    else
        hub->winClasses.remove(QStringLiteral("VolJournal"));
    KeyWin *win = openWin();
    QVERIFY(win);
    QVERIFY(activate(win));
    const int rows = hub->winModel->rowCount();
    // Has to be announced before the press. Qt Test also fails the row if the warning never comes,
    // so this checks the message as well.
    if (!classKnown)
        QTest::ignoreMessage(QtWarningMsg, "No window class \"VolJournal\"");
    press(win->qmlWin, Qt::Key_J, Qt::ControlModifier);
    // Compared without a wait: the list entry must be there when the press returns, even though
    // the window itself may appear later.
    QCOMPARE(hub->winModel->rowCount(), rows + (classKnown ? 1 : 0));
    if (!classKnown)
        return;
    const int row = hub->winIdxByPrefix(QStringLiteral("VolJournal"));
    QVERIFY(row >= 0);
    TnBaseWin *journal = hub->winModel->rows.at(row).win;
    QTRY_VERIFY(journal->qmlWin);
    // Open now: the next press raises it instead of opening another.
    QTRY_VERIFY(journal->qmlWin->isExposed());
    // Focus goes back to the first window, so that the raise by the second press can be seen.
    QVERIFY(activate(win));
    press(win->qmlWin, Qt::Key_J, Qt::ControlModifier);
    QCOMPARE(hub->winModel->rowCount(), rows + 1);
    QTRY_COMPARE(QGuiApplication::focusWindow(), journal->qmlWin);
}

// One row for each global hotkey pressed; "text" is what the dialog's row must hold afterwards.
void tst_Hotkeys::hotkeyDialogTakesEveryKey_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("mods");
    QTest::addColumn<QString>("text");
    const int ctrl = Qt::ControlModifier;
    const int ctrlAlt = Qt::ControlModifier | Qt::AltModifier;
    QTest::newRow("MainWin") << int(Qt::Key_W) << ctrl << "Ctrl+W";
    QTest::newRow("StopAllAlerts") << int(Qt::Key_A) << ctrl << "Ctrl+A";
    QTest::newRow("VolJournal") << int(Qt::Key_J) << ctrl << "Ctrl+J";
    QTest::newRow("DisableAllAlerts") << int(Qt::Key_D) << ctrlAlt << "Ctrl+Alt+D";
    QTest::newRow("DesktopSwitchUp") << int(Qt::Key_Left) << ctrlAlt << "Ctrl+Alt+Left";
    QTest::newRow("DesktopSwitchDown") << int(Qt::Key_Right) << ctrlAlt << "Ctrl+Alt+Right";
}

// In the GLOBAL HOTKEY dialog a global hotkey is written as the new key of the focused row
// and does nothing else.
void tst_Hotkeys::hotkeyDialogTakesEveryKey()
{
    QFETCH(int, key);
    QFETCH(int, mods);
    QFETCH(QString, text);
    KeyWin *main = openWin();
    KeyWin *win = openWin();
    QVERIFY(main && win);
    // The main window and the two desktops give the actions something to work on. Without them, a
    // hotkey that wrongly ran could go unnoticed.
    hub->mainWinObjName = main->objName;
    TnDesktop *model = hub->desktopModel;
    model->addItem(TnDesktopItem{QStringLiteral("A"), {}});
    model->addItem(TnDesktopItem{QStringLiteral("B"), {}});
    TnBaseProp &prop = hub->globalHotkey;
    // Parameters of an untyped QML function are passed as QVariant. The dialog receives a pointer
    // to the hub's own property set, so what it writes can be read back from prop below.
    QMetaObject::invokeMethod(win->qmlWin, "propertyDialogShow",
                              Q_ARG(QVariant, QStringLiteral("globalHotkey")),
                              Q_ARG(QVariant, QStringLiteral("GLOBAL HOTKEY")),
                              Q_ARG(QVariant, QVariant::fromValue<QObject *>(&prop)),
                              Q_ARG(QVariant, true));
    QPointer<QQuickWindow> dialog =
            win->qmlWin->findChild<QQuickWindow *>(QStringLiteral("PropertyDialog"));
    QVERIFY(dialog);
    // The same property that makes the filter leave a window's keys alone in keyPress().
    QVERIFY(dialog->property("isHotkey").toBool());
    QTRY_VERIFY(dialog->isExposed());
    dialog->requestActivate();
    QTRY_COMPARE(QGuiApplication::focusWindow(), dialog.data());
    // The row of "Apply", the first of the set.
    const int applyRow = prop.indexOfKey(QStringLiteral("Apply"));
    QQuickItem *row = nullptr;
    // Delegates may be created after the dialog is shown, so the search is repeated. The
    // assignment sits inside the condition, and row keeps the result of the last try.
    QTRY_VERIFY((row = findItem(dialog->contentItem(), QStringLiteral("propRow%1").arg(applyRow))));
    QQuickItem *field = findItem(row, QStringLiteral("hotkeyEdit"));
    QVERIFY(field);
    field->forceActiveFocus();
    QVERIFY(field->hasActiveFocus());
    QSignalSpy stops(hub.get(), &TnData::sig_StopAllAlerts);
    const int windows = hub->winModel->rowCount();

    press(dialog, key, Qt::KeyboardModifiers::fromInt(mods));
    QCoreApplication::processEvents();
    QCOMPARE(prop.data(prop.index(applyRow), TnBaseProp::value_role).toString(), text);
    // From here on every action is ruled out: no raise, no stop signal, no disable call, no
    // desktop selected and no journal opened.
    QCOMPARE(QGuiApplication::focusWindow(), dialog.data());
    QCOMPARE(stops.count(), 0);
    QCOMPARE(main->calls, QStringList());
    QCOMPARE(model->currentRow(), -1);
    QCOMPARE(hub->winModel->rowCount(), windows);
    prop.clearChange();
}

// ---- The hub's QML entries ----

void tst_Hotkeys::havePropAcc_data()
{
    QTest::addColumn<bool>("prop");
    QTest::addColumn<bool>("funded");
    QTest::addColumn<bool>("expected");
    QTest::newRow("neither") << false << false << false;
    QTest::newRow("prop account") << true << false << true;
    QTest::newRow("funded account") << false << true << true;
    QTest::newRow("both") << true << true << true;
}

void tst_Hotkeys::havePropAcc()
{
    QFETCH(bool, prop);
    QFETCH(bool, funded);
    QFETCH(bool, expected);
    hub->propAccount = prop;
    hub->propAccountFunded = funded;
    QCOMPARE(hub->havePropAcc(), expected);
}

void tst_Hotkeys::limitTypeToHumanStr_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("text");
    QTest::newRow("all") << 0 << "All";
    QTest::newRow("delta") << 4 << "Delta";
    // The list runs from 0 to 40. Values on either side, 41 and -1, give an empty text.
    QTest::newRow("last type") << 40 << "Max/Min Delta";
    QTest::newRow("beyond the list") << 41 << "";
    QTest::newRow("negative") << -1 << "";
}

void tst_Hotkeys::limitTypeToHumanStr()
{
    QFETCH(int, type);
    QFETCH(QString, text);
    QCOMPARE(TnData::limitTypeToHumanStr(LimitTypes::DataType(type)), text);
}

void tst_Hotkeys::securityTypeModel()
{
    TnIdNameModel &model = hub->securityTypeModel;
    QAbstractItemModelTester tester(&model);
    // Delegates refer to these role names as text, so renaming one breaks documents without a
    // compile error.
    QCOMPARE(model.roleNames(), (QHash<int, QByteArray>{{TnIdNameModel::NameRole, "rname"},
                                                         {TnIdNameModel::IdRole, "rid"}}));
    QStringList rows;
    for (int i = 0; i < model.rowCount(); ++i) {
        const QModelIndex idx = model.index(i);
        rows << QStringLiteral("%1 %2").arg(idx.data(TnIdNameModel::IdRole).toInt())
                        .arg(idx.data(TnIdNameModel::NameRole).toString());
    }
    // The id is not the row number: "Future" is in row 1 with id 3. Code that keeps a selection
    // has to store the id.
    QCOMPARE(rows, (QStringList{"0 -", "3 Future", "2 Stock", "8 Currency", "4 Index"}));
    // The property hands out the hub's own model, not a second one.
    QCOMPARE(hub->property("p_SecurityList").value<QObject *>(), &model);
}

// A document reads the surface through "tndata" the way the windows do.
void tst_Hotkeys::documentReadsTheHub()
{
    const QDateTime now(QDate(2024, 3, 15), QTime(14, 30, 5), Qt::UTC);
    // A fixed clock makes the server time exact. The offset is subtracted: 14:30:05 less 2500 ms
    // is 14:30:02.500. The values are set before the document is created, so its first reading
    // already sees them.
    hub->clock = [now] { return now; };
    hub->serverTimeOffsetMs = 2500;
    hub->propAccountFunded = true;
    QQmlComponent component(engine.get(), dataUrl(QStringLiteral("hubsurface.qml")));
    // Owned here, so the document is destroyed at the end of the function, before cleanup() drops
    // the engine and the hub.
    std::unique_ptr<QObject> doc(component.create());
    QVERIFY2(doc, qPrintable(component.errorString()));
    QCOMPARE(doc->property("securityRows").toInt(), 5);
    QCOMPARE(doc->property("firstSecurity").toString(), QStringLiteral("-"));
    QCOMPARE(doc->property("lastSecurity").toString(), QStringLiteral("Index"));
    QCOMPARE(doc->property("lastSecurityId").toInt(), 4);
    QVERIFY(doc->property("propAcc").toBool());
    QCOMPARE(doc->property("deltaText").toString(), QStringLiteral("Delta"));
    QCOMPARE(doc->property("serverTime").toDateTime(), now.addMSecs(-2500));
    QCOMPARE(doc->property("domHotkeyChanges").toInt(), 0);
    // The document's handler runs within the emit, so the counter can be compared without waiting.
    emit hub->sig_hotkey_dom();
    QCOMPARE(doc->property("domHotkeyChanges").toInt(), 1);
}

// Creates the application object and then runs the slots. The moc file is included after it
// because classes with Q_OBJECT are defined in this source file and not in a header.
QTEST_MAIN(tst_Hotkeys)
#include "tst_hotkeys.moc"
