// Layouts of the hub: the records of open windows, round trip, desktops, autosave.
#include "testwinbase.h"
#include "hub/tndata.h"
#include "layout/tndesktop.h"
#include "layout/tnlayout.h"
#include "app/tnqmltype.h"
#include "windows/tnwinmodel.h"
#include "qmlerrorguard.h"

#include <QAbstractItemModelTester>
#include <QCoreApplication>
#include <QPointer>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQuickWindow>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QSignalSpy>
#include <QTest>

#include <memory>

// A module window whose own state is one settings text.
class TestWin : public TestWinBase
{
    Q_OBJECT
public:
    TestWin(TnData *hub, const QString &objName, bool isLayout)
        : TestWinBase(hub, objName, QStringLiteral("Test Window"), QStringLiteral("TW"), isLayout)
    {
        // The same text under which init() registers the creator and which openTestWin() asks the
        // hub for.
        className = QStringLiteral("TestWin");
    }

    // Collecting a layout puts setting into the record. This class copies nothing back on restore,
    // so roundTripOfThreeWindows() looks for the text in layoutData.prop of the new window, not in
    // setting.
    void saveLayout(TnLayoutData *rec) override { rec->prop = setting; }

    QString setting;
};

class tst_Layouts : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void roundTripOfThreeWindows();
    void collectingPrunesDesktops();
    void damagedLayoutTextIsRefused();
    void autoSave_data();
    void autoSave();
    void autoSaveOnlyWhenChanged();

private:
    TestWin *openTestWin();
    int layoutSeq(const QString &name) const;

    // The hub is built with a raw pointer to this engine, so init() makes the engine first.
    std::unique_ptr<QQmlApplicationEngine> engine;
    std::unique_ptr<TnData> hub;
};

void tst_Layouts::initTestCase()
{
    QmlErrorGuard::install();
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setOrganizationName(QStringLiteral("TarnexTest"));
    QCoreApplication::setApplicationName(QStringLiteral("tst_layouts"));
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    TnQmlType::registerQmlTypes();
    // The file is chosen by the two names set above, so they have to be in place before this. What
    // an earlier run left is cleared, and a run starts from the two keys written here.
    QSettings store(QSettings::IniFormat, QSettings::UserScope,
                    QCoreApplication::organizationName(), QCoreApplication::applicationName());
    store.clear();
    // A closed loopback port: the hub's start-up probe ends at once.
    store.setValue(QStringLiteral("BackendHosts"), QStringList{QStringLiteral("127.0.0.1:1")});
    store.setValue(QStringLiteral("auto_run"), false);
    store.sync();
}

void tst_Layouts::init()
{
    engine = std::make_unique<QQmlApplicationEngine>();
    hub = std::make_unique<TnData>(nullptr, engine.get(), false);
    // Stopped so that its ticks cannot come between the steps of a test.
    hub->checkTimer.stop();
    // Has to be set before openTestWin() loads the main QML, which can then find the hub under
    // this name.
    engine->rootContext()->setContextProperty(QStringLiteral("tndata"), hub.get());
    QTRY_VERIFY(!hub->isProbeRunning());
    QCoreApplication::processEvents();
    hub->registerWinClass(QStringLiteral("TestWin"), false,
                          [](TnData *h, const QString &name, bool layout) -> TnBaseWin * {
                              return new TestWin(h, name, layout);
                          });
}

void tst_Layouts::cleanup()
{
    // Destroying the engine also destroys the windows it loaded. It goes first so that no QML
    // object bound to tndata is left when the hub goes.
    engine.reset();
    hub.reset();
}

TestWin *tst_Layouts::openTestWin()
{
    // The main window is loaded by the first call in a test and reused by later ones. A load that
    // fails gives nullptr, which callers check with QVERIFY.
    if (!hub->mainWin) {
        engine->load(QUrl(QStringLiteral("qrc:/qml/TnMain.qml")));
        if (!hub->mainWin)
            return nullptr;
    }
    TnBaseWin *page = nullptr;
    hub->runComponent(QStringLiteral("TestWin"), &page, false);
    // The cast holds because the creator registered in init() makes a TestWin. page stays null
    // when nothing was opened, and null passes through.
    auto *win = static_cast<TestWin *>(page);
    // The QML window may come later than the object. Callers use win->qmlWin at once, so a window
    // without one after 5 seconds counts as not opened.
    if (win && !QTest::qWaitFor([win] { return win->qmlWin != nullptr; }, 5000))
        return nullptr;
    return win;
}

// Returns 0 for a layout that is not stored, so tests can tell "not written" (0) from "written
// once" (1) with one number.
int tst_Layouts::layoutSeq(const QString &name) const
{
    const int index = hub->findUserGroupParam(QStringLiteral("layout"), name, 0);
    return index < 0 ? 0 : hub->groupParams.at(index).seq;
}

void tst_Layouts::roundTripOfThreeWindows()
{
    const QList<QRect> places = {QRect(40, 50, 500, 300), QRect(120, 80, 420, 260),
                                 QRect(200, 140, 380, 240)};
    QList<QUuid> uuids;
    for (int i = 0; i < 3; ++i) {
        TestWin *win = openTestWin();
        QVERIFY(win);
        win->setting = QStringLiteral("setting %1").arg(i);
        // setWinGeometry() takes height before width, while QRect takes width first: the first
        // place, QRect(40, 50, 500, 300), goes in as 40, 50, 300, 500.
        win->setWinGeometry(places[i].x(), places[i].y(), places[i].height(), places[i].width());
        QTRY_COMPARE(win->qmlWin->geometry(), places[i]);
        uuids << win->winUuid;
    }

    TnLayout saved;
    hub->currentLayout(saved);
    QCOMPARE(saved.list.size(), 3);
    QVERIFY(!hub->layoutLoading && !hub->layoutCollecting);
    // The restore below uses this copy, read from the text, so a value lost in the JSON shows up
    // as a wrong window.
    TnLayout read;
    QVERIFY(read.fromJson(saved.toJson()));
    QCOMPARE(read.list.size(), 3);

    // Everything closed, then the layout restored from its text.
    QSignalSpy rows(hub->winModel, &TnWinModel::rowCountChanged);
    hub->closeAllWins(false);
    // One row that is not a test window stays open. The three restored windows then make 4 rows
    // and stand at rows 0 to 2.
    QTRY_COMPARE(hub->winModel->rowCount(), 1);
    hub->loadLayout(read);
    QCOMPARE(hub->winModel->rowCount(), 4);
    QVERIFY(hub->layoutWaitTimer.isActive());
    for (int i = 0; i < 3; ++i) {
        auto *win = qobject_cast<TestWin *>(hub->winModel->rows.at(i).win);
        QVERIFY(win);
        // Numbering goes on after the three closed windows, so i = 0 gives TestWin_4. The name is
        // new, but the uuid checked below is the old one, and desktops refer to windows by uuid.
        QCOMPARE(hub->winModel->rows.at(i).objectName, QStringLiteral("TestWin_%1").arg(i + 4));
        QTRY_VERIFY(win->qmlWin);
        QTRY_COMPARE(win->qmlWin->geometry(), places[i]);
        QCOMPARE(win->winUuid, uuids[i]);
        QCOMPARE(win->layoutData.prop, QStringLiteral("setting %1").arg(i));
    }

    // The reference digest is what is open then; a moved window changes it.
    hub->slot_LayoutCreateCurrentHash();
    const QByteArray digest = hub->layoutHash;
    QCOMPARE(digest.size(), 64);
    hub->slot_LayoutCreateCurrentHash();
    QCOMPARE(hub->layoutHash, digest);
    // Height 300 and width 500 are what this window already has, so the position alone has to
    // change the digest.
    hub->winModel->rows.at(0).win->setWinGeometry(60, 70, 300, 500);
    QTRY_COMPARE(hub->winModel->rows.at(0).win->qmlWin->position(), QPoint(60, 70));
    hub->slot_LayoutCreateCurrentHash();
    QVERIFY(hub->layoutHash != digest);

    // The layout wait releases deferred loads.
    QSignalSpy wait(hub.get(), &TnData::sig_LayoutLoadWait);
    // With interval 0 the timer fires on the next pass of the event loop, so the test need not sit
    // out the normal wait.
    hub->layoutWaitTimer.setInterval(0);
    hub->layoutWaitTimer.start();
    QTRY_COMPARE(wait.count(), 1);
}

void tst_Layouts::collectingPrunesDesktops()
{
    // Checks the model's signals and indexes during each change made below, the restore included.
    QAbstractItemModelTester tester(hub->desktopModel);
    TestWin *a = openTestWin();
    TestWin *b = openTestWin();
    QVERIFY(a && b);
    // Belongs to no open window, so entries with it must be dropped.
    const QUuid gone = QUuid::createUuid();
    TnDesktopItem one{QStringLiteral("Trading"), {{a->winUuid, false, 1, 2, 200, 300, 2, 2},
                                                  {gone, false, 5, 6, 200, 300, 2, 2},
                                                  {b->winUuid, false, 7, 8, 200, 300, 2, 2}}};
    TnDesktopItem two{QStringLiteral("Charts"), {{gone, false, 0, 0, 100, 100, 2, 2}}};
    hub->desktopModel->addItem(one);
    hub->desktopModel->addItem(two);

    TnLayout layout;
    hub->currentLayout(layout);
    // Collecting prunes the hub's own desktop model, not just the copy in the layout. Trading goes
    // from 3 entries to 2 and Charts from 1 to 0, but an emptied desktop keeps its row.
    QCOMPARE(hub->desktopModel->rowCount(), 2);
    QCOMPARE(hub->desktopModel->items.at(0).wins.size(), 2);
    QCOMPARE(hub->desktopModel->items.at(1).wins.size(), 0);
    QCOMPARE(hub->desktopModel->items.at(0).wins.at(1).winUuid, b->winUuid);

    // The desktop text of the layout brings the pruned list back on restore.
    hub->desktopModel->setCurrentRow(1);
    // Created after setCurrentRow(1), so it counts just the change to -1 that the restore makes.
    QSignalSpy current(hub->desktopModel, &TnDesktop::currentRowChanged);
    hub->loadLayout(layout);
    QCOMPARE(hub->desktopModel->currentRow(), -1);
    QCOMPARE(current.count(), 1);
    QCOMPARE(hub->desktopModel->rowCount(), 2);
    QCOMPARE(hub->desktopModel->index(0).data(Qt::DisplayRole).toString(),
             QStringLiteral("Trading"));
    QCOMPARE(hub->desktopModel->items.at(0).wins.size(), 2);
    QCOMPARE(hub->desktopModel->items.at(0).wins.at(0).x, 1);
}

void tst_Layouts::damagedLayoutTextIsRefused()
{
    TnLayout layout;
    // A marker: it must still be there after the refused text, which shows that a failed read
    // changes nothing.
    layout.desktop = QStringLiteral("[]");
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("Layout text not read")));
    QVERIFY(!layout.fromJson("{\"list\": [1,"));
    QCOMPARE(layout.desktop, QStringLiteral("[]"));
    // Unknown keys and missing ones: the defaults stay.
    QVERIFY(layout.fromJson("{\"list\":[{\"objName\":\"NoSuchWindow\",\"x\":7,\"extra\":1},3]}"));
    // The array holds an object and the number 3. The number is skipped and does not make the
    // whole text fail.
    QCOMPARE(layout.list.size(), 1);
    QCOMPARE(layout.list.at(0).objName, QStringLiteral("NoSuchWindow"));
    QCOMPARE(layout.list.at(0).x, 7);
    QCOMPARE(layout.list.at(0).tif, 1);
    QCOMPARE(layout.list.at(0).minPositionX, -1);
    // A class outside the window table opens nothing; the rest is restored.
    layout.list.append(layout.list.at(0));
    layout.list[1].objName = QStringLiteral("TestWin");
    QVERIFY(openTestWin());
    QTest::ignoreMessage(QtWarningMsg, "No window class \"NoSuchWindow\"");
    hub->loadLayout(layout);
    // The main window, the one opened above and the one restored from the second record.
    QCOMPARE(hub->winModel->rowCount(), 3);
}

// An empty savedAs means that no save is expected. Each such row breaks one condition: fewer than
// two windows, the setting off, or no layout name.
void tst_Layouts::autoSave_data()
{
    QTest::addColumn<bool>("autoSaveOn");
    QTest::addColumn<int>("windows");
    QTest::addColumn<QString>("layoutName");
    QTest::addColumn<QString>("savedAs");
    QTest::newRow("Work saves as Work_autosave") << true << 2 << "Work" << "Work_autosave";
    QTest::newRow("Work_autosave keeps its name") << true << 2 << "Work_autosave" << "Work_autosave";
    QTest::newRow("case matters: Work_AutoSave") << true << 2 << "Work_AutoSave"
                                                 << "Work_AutoSave_autosave";
    QTest::newRow("one window: nothing") << true << 1 << "Work" << "";
    QTest::newRow("setting off: nothing") << false << 2 << "Work" << "";
    QTest::newRow("no layout name: nothing") << true << 3 << "" << "";
}

void tst_Layouts::autoSave()
{
    QFETCH(bool, autoSaveOn);
    QFETCH(int, windows);
    QFETCH(QString, layoutName);
    QFETCH(QString, savedAs);
    for (int i = 0; i < windows; ++i)
        QVERIFY(openTestWin());
    hub->globalProp.bools[QStringLiteral("AutoSaveLayout")] = autoSaveOn;
    hub->layoutName = layoutName;
    QSignalSpy lists(hub.get(), &TnData::sig_UpdateGroupPraramList);
    hub->isAuth = true;
    // Called directly, so the result does not depend on when a timer fires.
    hub->on_savePropTimer();
    hub->isAuth = false;
    if (savedAs.isEmpty()) {
        QCOMPARE(lists.count(), 0);
        // The refused cases stop before a digest is taken, so no reference is left behind.
        QVERIFY(hub->layoutHash.isEmpty());
        return;
    }
    QCOMPARE(lists.count(), 1);
    QCOMPARE(lists.at(0).at(0).toString(), QStringLiteral("layout"));
    QCOMPARE(layoutSeq(savedAs), 1);
    // The layout the user named stays unwritten unless it already has the autosave name.
    QCOMPARE(layoutSeq(layoutName), savedAs == layoutName ? 1 : 0);
}

void tst_Layouts::autoSaveOnlyWhenChanged()
{
    TestWin *a = openTestWin();
    QVERIFY(a && openTestWin());
    hub->globalProp.bools[QStringLiteral("AutoSaveLayout")] = true;
    hub->layoutName = QStringLiteral("Work");
    hub->isAuth = true;
    // A restore's reference digest: the unchanged layout is not written.
    hub->slot_LayoutCreateCurrentHash();
    // In autoSave() the digest is still empty at this point and the call writes. Here it matches
    // the open windows, so nothing is stored.
    hub->on_savePropTimer();
    QCOMPARE(layoutSeq(QStringLiteral("Work_autosave")), 0);
    a->setWinGeometry(90, 90, 250, 350);
    QTRY_COMPARE(a->qmlWin->position(), QPoint(90, 90));
    hub->on_savePropTimer();
    QCOMPARE(layoutSeq(QStringLiteral("Work_autosave")), 1);
    // The save before this made its digest the new reference, so a second call with nothing moved
    // leaves seq at 1.
    hub->on_savePropTimer();
    QCOMPARE(layoutSeq(QStringLiteral("Work_autosave")), 1);
    // A save by name leaves the reference alone.
    const QByteArray digest = hub->layoutHash;
    hub->saveLayout(QStringLiteral("Evening"));
    QCOMPARE(layoutSeq(QStringLiteral("Evening")), 1);
    QCOMPARE(hub->layoutHash, digest);
    hub->isAuth = false;
}

// The windows need a GUI application, which this macro creates. The moc file follows because
// classes with Q_OBJECT are declared in this source file.
QTEST_MAIN(tst_Layouts)
#include "tst_layouts.moc"
