// Desktops: the desktop list model and its JSON, the window record's write rules, and the
// hub saving and loading window placements on two offscreen screens.
#include "testwinbase.h"
#include "hub/tndata.h"
#include "layout/tndesktop.h"
#include "layout/tnlayout.h"
#include "app/tnqmltype.h"
#include "windows/tnwinmodel.h"
#include "qmlerrorguard.h"

#include <QAbstractItemModelTester>
#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScreen>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QSignalSpy>
#include <QTest>
#include <QJsonValue>

#include <memory>

namespace {

// A fixed id, so that the JSON texts in the tests can spell it out and be compared literally.
const QUuid kUuidA = QUuid::fromString(QStringLiteral("{6f9619ff-8b86-d011-b42d-00c04fc964ff}"));

// Goes through index() and data() rather than the items list, so the names are what a view would
// show.
QStringList names(const TnDesktop &model)
{
    QStringList out;
    for (int i = 0; i < model.rowCount(); ++i)
        out << model.index(i).data().toString();
    return out;
}

// Uses addItem() because addRow() also selects, and adds no second row for a name that is already
// there.
void fill(TnDesktop &model, const QStringList &list)
{
    for (const QString &name : list)
        model.addItem(TnDesktopItem{name, {}});
}

// Items of a view's delegates have no QObject parent: searched through the item tree.
QQuickItem *findItem(QQuickItem *item, const QString &name)
{
    // Depth first, the item itself before its children, so the first match in child order wins.
    // Null means that no item has the name yet; callers that wait for a delegate simply try again.
    if (item->objectName() == name)
        return item;
    const QList<QQuickItem *> children = item->childItems();
    for (QQuickItem *child : children) {
        if (QQuickItem *found = findItem(child, name))
            return found;
    }
    return nullptr;
}

// QJsonObject returns its keys sorted, so an expected list must be sorted before it is compared.
// Text that does not parse gives an empty list.
QStringList keys(const QByteArray &json)
{
    return QJsonDocument::fromJson(json).object().keys();
}

} // namespace

class TestWin : public TestWinBase
{
    Q_OBJECT
public:
    // Nothing beyond the shared base is needed here: the tests look at geometry, visibility and
    // the control panel, not at the window's own settings.
    TestWin(TnData *hub, const QString &objName, bool isLayout)
        : TestWinBase(hub, objName, QStringLiteral("Test Window"), QStringLiteral("TW"), isLayout)
    {
        className = QStringLiteral("TestWin");
    }
};

class tst_Desktops : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs these in the order they are declared, with init() and cleanup() around each
    // function and each data row.
    void initTestCase();
    void init();
    void cleanup();

    // TnDesktop
    void addRow_data();
    void addRow();
    void moveRow_data();
    void moveRow();
    void delRow();
    void anyRoleGivesName();
    void writesTheStoredForm();
    void readsTheStoredForm();
    void readsTheOlderForm();
    void damagedDesktopText_data();
    void damagedDesktopText();

    // TnLayoutData
    void emptyRecordWritesAlwaysKeys();
    void clearObjectsKeepsSharedTexts();
    void extremePlaceIsClamped_data();
    void extremePlaceIsClamped();

    // The hub
    void nothingWithoutSelection();
    void windowsPutBack();
    void closedWindowSkipped();
    void minimised_data();
    void minimised();
    void offScreenAndUnknownVisibility();
    void roundTripThroughSavedLayout();
    void maximisedKeepsItsNormalPlace();
    void dialogFromTheDesktopCommand();

private:
    TestWin *openTestWin();
    QList<TestWin *> openThree();

    // Both stay null in the tests of the models; init() creates them for the tests named in its
    // list.
    std::unique_ptr<QQmlApplicationEngine> engine;
    std::unique_ptr<TnData> hub;
};

// The settings are cleared and written before any hub exists, so that its start-up reads these
// values and not those of an earlier run.
void tst_Desktops::initTestCase()
{
    QmlErrorGuard::install();
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setOrganizationName(QStringLiteral("TarnexTest"));
    QCoreApplication::setApplicationName(QStringLiteral("tst_desktops"));
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    TnQmlType::registerQmlTypes();
    QSettings store(QSettings::IniFormat, QSettings::UserScope,
                    QCoreApplication::organizationName(), QCoreApplication::applicationName());
    store.clear();
    // A closed loopback port: the hub's start-up probe ends at once.
    store.setValue(QStringLiteral("BackendHosts"), QStringList{QStringLiteral("127.0.0.1:1")});
    store.setValue(QStringLiteral("auto_run"), false);
    store.sync();
    // The hub tests place windows on a left and a right screen. A failure here keeps all the other
    // tests from running, which is clearer than a row of wrong geometries.
    QCOMPARE(QGuiApplication::screens().size(), 2);
}

// Builds a hub with its engine for the tests that need one. A new hub test must add its name to
// the list below, or it would run with a null hub.
void tst_Desktops::init()
{
    // The name of the function alone, without the data row, so both rows of minimised() match the
    // same entry.
    const QString tag = QString::fromLatin1(QTest::currentTestFunction());
    // Only the hub tests need a hub.
    static const QStringList hubTests = {
            QStringLiteral("nothingWithoutSelection"),  QStringLiteral("windowsPutBack"),
            QStringLiteral("closedWindowSkipped"),      QStringLiteral("minimised"),
            QStringLiteral("offScreenAndUnknownVisibility"),
            QStringLiteral("roundTripThroughSavedLayout"),
            QStringLiteral("maximisedKeepsItsNormalPlace"),
            QStringLiteral("dialogFromTheDesktopCommand")};
    if (!hubTests.contains(tag))
        return;
    engine = std::make_unique<QQmlApplicationEngine>();
    hub = std::make_unique<TnData>(nullptr, engine.get(), false);
    // Stopped at once so that no periodic check runs between the steps of a test.
    hub->checkTimer.stop();
    engine->rootContext()->setContextProperty(QStringLiteral("tndata"), hub.get());
    // The probe must have ended, and its queued results must be handled, before a test starts to
    // count windows or compare places.
    QTRY_VERIFY(!hub->isProbeRunning());
    QCoreApplication::processEvents();
    hub->registerWinClass(QStringLiteral("TestWin"), false,
                          [](TnData *h, const QString &name, bool layout) -> TnBaseWin * {
                              // openTestWin() casts the page back to TestWin, which holds as long
                              // as this factory makes nothing else under that name.
                              return new TestWin(h, name, layout);
                          });
}

void tst_Desktops::cleanup()
{
    // QML objects may read tndata while they go, so the engine is destroyed before the hub. In
    // model tests both are null and reset() does nothing.
    engine.reset();
    hub.reset();
}

// The main window is loaded by the first call and reused by later ones. Null means a failed load,
// no page, or no QML window within 5 seconds.
TestWin *tst_Desktops::openTestWin()
{
    if (!hub->mainWin) {
        engine->load(QUrl(QStringLiteral("qrc:/qml/TnMain.qml")));
        if (!hub->mainWin)
            return nullptr;
    }
    TnBaseWin *page = nullptr;
    hub->runComponent(QStringLiteral("TestWin"), &page, false);
    // page stays null when the class could not be opened; the cast keeps the null, the wait is
    // skipped and the caller gets null.
    auto *win = static_cast<TestWin *>(page);
    if (win && !QTest::qWaitFor([win] { return win->qmlWin != nullptr; }, 5000))
        return nullptr;
    return win;
}

// Three windows side by side on the left screen, windowed, panels shown.
QList<TestWin *> tst_Desktops::openThree()
{
    QList<TestWin *> wins;
    for (int i = 0; i < 3; ++i) {
        TestWin *win = openTestWin();
        if (!win)
            return {};
        // setWinGeometry() takes the height before the width: 300, 380 here becomes a window 380
        // wide and 300 high. The third window, i = 2, lands at x = 820, y = 100, numbers that the
        // tests below repeat.
        win->setWinGeometry(20 + 400 * i, 40 + 30 * i, 300, 380);
        // The change reaches the window later, so the helper waits until the geometry really
        // holds. Any failure gives an empty list, which callers check before they use an index.
        if (!QTest::qWaitFor([win, i] {
                return win->qmlWin->geometry() == QRect(20 + 400 * i, 40 + 30 * i, 380, 300);
            }))
            return {};
        wins << win;
    }
    return wins;
}

// ---- TnDesktop ----

void tst_Desktops::addRow_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<int>("current");
    QTest::newRow("existing name selects it") << "Charts" << QStringList{"Trading", "Charts"} << 1;
    QTest::newRow("new name is the new last row")
            << "News" << QStringList{"Trading", "Charts", "News"} << 2;
    QTest::newRow("case matters") << "charts" << QStringList{"Trading", "Charts", "charts"} << 2;
}

void tst_Desktops::addRow()
{
    QFETCH(QString, name);
    QFETCH(QStringList, rows);
    QFETCH(int, current);
    TnDesktop model;
    // The tester watches the model's signals and indexes and fails the test when they break the
    // rules of an item model.
    QAbstractItemModelTester tester(&model);
    fill(model, {QStringLiteral("Trading"), QStringLiteral("Charts")});
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy selected(&model, &TnDesktop::currentRowChanged);
    model.addRow(name);
    QCOMPARE(names(model), rows);
    QCOMPARE(model.currentRow(), current);
    // Selecting an existing name and appending a new one both give a single selection signal.
    QCOMPARE(selected.count(), 1);
    // The model starts with two rows: "Charts" inserts 0, "News" inserts 1.
    QCOMPARE(inserted.count(), rows.size() - 2);
    // A desktop added by name holds no placements until saveDesktop() fills it.
    QVERIFY(model.items.at(current).wins.isEmpty());
}

// Steps of one row are accepted. A side of 0 or 2, a step over either end and a selection outside
// the list leave the model as it was, even the invalid selection 3.
void tst_Desktops::moveRow_data()
{
    QTest::addColumn<int>("current");
    QTest::addColumn<int>("side");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<int>("after");
    const QStringList unchanged{"A", "B", "C"};
    QTest::newRow("middle up") << 1 << -1 << QStringList{"B", "A", "C"} << 0;
    QTest::newRow("middle down") << 1 << 1 << QStringList{"A", "C", "B"} << 2;
    QTest::newRow("row 0 up") << 0 << -1 << unchanged << 0;
    QTest::newRow("last row down") << 2 << 1 << unchanged << 2;
    QTest::newRow("side 2") << 1 << 2 << unchanged << 1;
    QTest::newRow("side 0") << 1 << 0 << unchanged << 1;
    QTest::newRow("no selection") << -1 << 1 << unchanged << -1;
    QTest::newRow("selection past the end") << 3 << -1 << unchanged << 3;
}

void tst_Desktops::moveRow()
{
    QFETCH(int, current);
    QFETCH(int, side);
    QFETCH(QStringList, rows);
    QFETCH(int, after);
    TnDesktop model;
    QAbstractItemModelTester tester(&model);
    fill(model, {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
    // Gives B one placement so that the end of the test can tell whether the whole item moved or
    // just its name.
    model.items[1].wins.append(TnDesktopWin{kUuidA, true, 1, 2, 3, 4, 2, 2});
    model.setCurrentRow(current);
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    QSignalSpy selected(&model, &TnDesktop::currentRowChanged);
    model.moveRow(side);
    QCOMPARE(names(model), rows);
    QCOMPARE(model.currentRow(), after);
    // Every row that moves also changes the selection, so this one flag covers both signals. The
    // move is reported as a model reset, and a refused move must report nothing.
    const bool moved = after != current;
    QCOMPARE(reset.count(), moved ? 1 : 0);
    QCOMPARE(selected.count(), moved ? 1 : 0);
    // The placements travel with their desktop.
    const int b = int(rows.indexOf(QStringLiteral("B")));
    QCOMPARE(model.items.at(b).wins.size(), 1);
}

void tst_Desktops::delRow()
{
    TnDesktop model;
    QAbstractItemModelTester tester(&model);
    fill(model, {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
    model.setCurrentRow(1);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy selected(&model, &TnDesktop::currentRowChanged);
    // 3 is one past the last row and -1 lies before the first; neither may touch the rows, the
    // selection or the signals.
    model.delRow(3);
    model.delRow(-1);
    QCOMPARE(removed.count(), 0);
    QCOMPARE(selected.count(), 0);
    QCOMPARE(model.currentRow(), 1);

    model.delRow(1);
    QCOMPARE(names(model), (QStringList{"A", "C"}));
    QCOMPARE(removed.count(), 1);
    // Argument 1 of rowsRemoved is the first removed row.
    QCOMPARE(removed.at(0).at(1).toInt(), 1);
    QCOMPARE(model.currentRow(), -1);
    QCOMPARE(selected.count(), 1);
    // Another row than the selected one also clears the selection.
    model.setCurrentRow(1);
    // C is selected and A, the row above it, is removed. The selection goes to -1 instead of
    // following C to its new row 0.
    model.delRow(0);
    QCOMPARE(names(model), QStringList{"C"});
    QCOMPARE(model.currentRow(), -1);
}

void tst_Desktops::anyRoleGivesName()
{
    TnDesktop model;
    QAbstractItemModelTester tester(&model);
    fill(model, {QStringLiteral("Trading")});
    // A single role named "display" with number 0, which is Qt::DisplayRole, is all that QML
    // delegates can ask for.
    QCOMPARE(model.roleNames(), (QHash<int, QByteArray>{{0, "display"}}));
    for (int role : {int(Qt::DisplayRole), int(Qt::EditRole), int(Qt::ToolTipRole),
                     int(Qt::UserRole), int(Qt::UserRole) + 7})
        QCOMPARE(model.data(model.index(0), role).toString(), QStringLiteral("Trading"));
    // Two expectations for two bad indexes: each one takes a single message, and a missing message
    // would fail the test. With one row in the model, index(1) is already invalid.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("is not valid")));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("is not valid")));
    QVERIFY(!model.data(model.index(1), Qt::DisplayRole).isValid());
    QVERIFY(!model.data(QModelIndex(), Qt::DisplayRole).isValid());
}

// Compares the exact text because saved layouts carry it. The keys come out sorted, and a desktop
// without placements still writes an empty "win" list.
void tst_Desktops::writesTheStoredForm()
{
    TnDesktop model;
    // The initialiser lists height before width: 10, -20, 300, 400 is x 10, y -20, height 300,
    // width 400. The last two numbers are userVisibilityAll 3 and userVisibility 4.
    model.addItem(TnDesktopItem{QStringLiteral("Trading"),
                                {TnDesktopWin{kUuidA, true, 10, -20, 300, 400, 3, 4}}});
    model.addItem(TnDesktopItem{QStringLiteral("Empty"), {}});
    QCOMPARE(model.toJson(),
             QByteArray("[{\"name\":\"Trading\",\"win\":[{\"height\":300,\"hideCtrlPanel\":true,"
                        "\"userVisibility\":4,\"userVisibilityAll\":3,\"width\":400,"
                        "\"winUuid\":\"{6f9619ff-8b86-d011-b42d-00c04fc964ff}\",\"x\":10,"
                        "\"y\":-20}]},{\"name\":\"Empty\",\"win\":[]}]"));
    QCOMPARE(TnDesktop().toJson(), QByteArray("[]"));
}

void tst_Desktops::readsTheStoredForm()
{
    TnDesktop model;
    QAbstractItemModelTester tester(&model);
    fill(model, {QStringLiteral("old")});
    // Selects a row of the old list, so that the reset of the selection to -1 and its single
    // signal can be seen.
    model.setCurrentRow(0);
    QSignalSpy selected(&model, &TnDesktop::currentRowChanged);
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    // The second placement has "x" alone and the second desktop has no "win" key, which covers the
    // fallbacks for both levels.
    QVERIFY(model.fromJson(
            "[{\"name\":\"Trading\",\"win\":[{\"winUuid\":\"{6f9619ff-8b86-d011-b42d-00c04fc964ff}\","
            "\"hideCtrlPanel\":true,\"x\":10,\"y\":-20,\"height\":300,\"width\":400,"
            "\"userVisibilityAll\":3,\"userVisibility\":4},{\"x\":5}]},{\"name\":\"Empty\"}]"));
    QCOMPARE(model.currentRow(), -1);
    QCOMPARE(selected.count(), 1);
    QCOMPARE(reset.count(), 1);
    QCOMPARE(names(model), (QStringList{"Trading", "Empty"}));
    const TnDesktopWin &w = model.items.at(0).wins.at(0);
    QCOMPARE(w.winUuid, kUuidA);
    QVERIFY(w.hideCtrlPanel);
    QCOMPARE(QRect(w.x, w.y, w.width, w.height), QRect(10, -20, 400, 300));
    QCOMPARE(w.userVisibilityAll, 3);
    QCOMPARE(w.userVisibility, 4);
    // Fallbacks of a placement with nothing but "x".
    const TnDesktopWin &bare = model.items.at(0).wins.at(1);
    QVERIFY(bare.winUuid.isNull());
    QVERIFY(!bare.hideCtrlPanel);
    QCOMPARE(bare.x, 5);
    QCOMPARE(bare.userVisibilityAll, 0);
    QCOMPARE(bare.userVisibility, 0);
    QVERIFY(model.items.at(1).wins.isEmpty());
    // Written again in the stored form.
    QVERIFY(model.toJson().startsWith("[{\"name\":\"Trading\",\"win\":[{\"height\":300,"));
}

// The older form calls the list "wins", has one "visibility" and may write the id without braces.
// The single value is spread over both visibility fields.
void tst_Desktops::readsTheOlderForm()
{
    TnDesktop model;
    QAbstractItemModelTester tester(&model);
    QVERIFY(model.fromJson("[{\"name\":\"Trading\",\"wins\":["
                           "{\"winUuid\":\"6f9619ff-8b86-d011-b42d-00c04fc964ff\",\"x\":1,"
                           "\"y\":2,\"width\":300,\"height\":200,\"visibility\":4},"
                           "{\"winUuid\":\"6f9619ff-8b86-d011-b42d-00c04fc964ff\","
                           "\"visibility\":3}]}]"));
    QCOMPARE(names(model), QStringList{"Trading"});
    const QList<TnDesktopWin> &wins = model.items.at(0).wins;
    QCOMPARE(wins.size(), 2);
    QCOMPARE(wins.at(0).winUuid, kUuidA);
    QCOMPARE(QRect(wins.at(0).x, wins.at(0).y, wins.at(0).width, wins.at(0).height),
             QRect(1, 2, 300, 200));
    QCOMPARE(wins.at(0).userVisibilityAll, 4);
    QCOMPARE(wins.at(0).userVisibility, 4);
    // The value 3 is QWindow::Minimized. It stays in userVisibilityAll, while userVisibility
    // becomes 2, windowed, the state to return to. The 4 of the first placement is kept in both.
    QCOMPARE(wins.at(1).userVisibilityAll, 3);
    QCOMPARE(wins.at(1).userVisibility, 2);
    // An id read without braces is written with them, so old text turns into the stored form on
    // the next save.
    QVERIFY(model.toJson().contains("\"winUuid\":\"{6f9619ff-8b86-d011-b42d-00c04fc964ff}\""));
}

// An unfinished text is a parse error and logs a second warning. An object instead of a list, and
// an empty text, are refused with the general warning alone.
void tst_Desktops::damagedDesktopText_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<bool>("parseError");
    QTest::newRow("cut off") << QByteArray("[{\"name\":\"A\",") << true;
    QTest::newRow("an object") << QByteArray("{\"name\":\"A\"}") << false;
    QTest::newRow("empty") << QByteArray() << false;
}

void tst_Desktops::damagedDesktopText()
{
    QFETCH(QByteArray, json);
    QFETCH(bool, parseError);
    TnDesktop model;
    QAbstractItemModelTester tester(&model);
    fill(model, {QStringLiteral("A"), QStringLiteral("B")});
    model.setCurrentRow(1);
    // Expected before the call, as messages are matched while they are logged; an expected message
    // that never comes fails the test too.
    QTest::ignoreMessage(QtWarningMsg, "Desktop list not read");
    if (parseError)
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral(".")));
    QVERIFY(!model.fromJson(json));
    // A failed read does not keep the old list: both rows and the selection are gone.
    QCOMPARE(model.rowCount(), 0);
    QCOMPARE(model.currentRow(), -1);
}

// ---- TnLayoutData ----

void tst_Desktops::emptyRecordWritesAlwaysKeys()
{
    TnLayoutData rec;
    rec.winUuid = kUuidA;
    const QByteArray json = rec.toJson();
    // The 18 keys a record writes whatever its values are. The texts and the conditional keys are
    // left out while they hold nothing, and later counts in these tests build on this 18.
    QStringList expected{"objName",  "winUuid",         "x",
                         "y",        "height",          "width",
                         "minPositionX", "minPositionY", "userVisibilityAll",
                         "userVisibility", "stayOnTop", "hideCtrlPanel",
                         "independentMode", "simulator", "bool1",
                         "bool2",    "bool3",           "tif"};
    expected.sort();
    QCOMPARE(keys(json), expected);
    QVERIFY(json.contains("\"winUuid\":\"{6f9619ff-8b86-d011-b42d-00c04fc964ff}\""));

    rec.isMainWin = true;
    rec.snapshot_instr_id = 7;
    const QJsonObject o = QJsonDocument::fromJson(rec.toJson()).object();
    // The 18 fixed keys plus isMainWin and snapshot_instr_id.
    QCOMPARE(o.size(), 20);
    QCOMPARE(o.value(QLatin1String("isMainWin")), QJsonValue(true));
    QCOMPARE(o.value(QLatin1String("snapshot_instr_id")), QJsonValue(7));
    // The id is written when it is 7 but neither when it is left unset nor when it is negative, so
    // a reader must cope with the key missing.
    rec.snapshot_instr_id = -3;
    QVERIFY(!rec.toObject().contains(QLatin1String("snapshot_instr_id")));

    // What was written reads back whole.
    TnLayoutData read;
    QVERIFY(read.fromJson(rec.toJson()));
    QCOMPARE(read.winUuid, kUuidA);
    QVERIFY(read.isMainWin);
    // Neither tif nor userVisibilityAll was set on the record: 1 and 2, windowed, are the
    // defaults, and they survive writing and reading.
    QCOMPARE(read.tif, 1);
    QCOMPARE(read.userVisibilityAll, 2);
}

void tst_Desktops::clearObjectsKeepsSharedTexts()
{
    TnLayoutData rec;
    // Every optional text key gets its own value: these 4, then 14 objects and 4 limits, 22 in
    // all. Each value contains its key, so a text that ended up in the wrong field would show.
    QStringList all{"prop", "userLine", "drawTool", "snapshot"};
    for (int i = 1; i <= 14; ++i)
        all << QStringLiteral("obj%1").arg(i);
    for (int i = 1; i <= 4; ++i)
        all << QStringLiteral("limit%1").arg(i);
    QJsonObject filled;
    for (const QString &key : all)
        filled.insert(key, key + QStringLiteral(" text"));
    // The object has none of the fixed keys, so those fields take their fallbacks, such as an
    // empty objName and a tif of 1.
    rec.fromObject(filled);
    QCOMPARE(rec.toObject().size(), 18 + all.size());

    rec.clearObjects();
    const QJsonObject o = rec.toObject();
    // 17 of the 22 texts are cleared: prop, userLine, limit1 and the 14 objects. Five stay beside
    // the 18 fixed keys.
    QCOMPARE(o.size(), 18 + 5);
    for (const char *key : {"limit2", "limit3", "limit4", "drawTool", "snapshot"})
        QCOMPARE(o.value(QLatin1String(key)).toString(), QLatin1String(key) + QLatin1String(" text"));
    QCOMPARE(rec.objName, QString());
    QCOMPARE(rec.tif, 1);
}

// Positions are held between -100000 and 100000, sizes between 0 and 100000. The largest sum of a
// position and a size is then 200000, far inside an int.
void tst_Desktops::extremePlaceIsClamped_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QRect>("place");
    QTest::addColumn<QStringList>("log");
    QTest::newRow("ordinary") << QByteArray(R"({"x":-40,"y":50,"width":500,"height":300})")
                              << QRect(-40, 50, 500, 300) << QStringList();
    QTest::newRow("int max") << QByteArray(R"({"x":2147483647,"y":2147483647,"width":2147483647,"height":2147483647})")
                             << QRect(100000, 100000, 100000, 100000)
                             << QStringList{"\"x\" 2147483647 read as 100000",
                                            "\"y\" 2147483647 read as 100000",
                                            "\"width\" 2147483647 read as 100000",
                                            "\"height\" 2147483647 read as 100000"};
    // A negative size has no meaning as a width or height and becomes 0, be it -5 or close to the
    // smallest int.
    QTest::newRow("int min") << QByteArray(R"({"x":-2147483648,"y":-2147483648,"width":-2147483548,"height":-5})")
                             << QRect(-100000, -100000, 0, 0)
                             << QStringList{"\"x\" -2147483648 read as -100000",
                                            "\"y\" -2147483648 read as -100000",
                                            "\"width\" -2147483548 read as 0",
                                            "\"height\" -5 read as 0"};
}

// Saved places are brought into a range where a position plus a size cannot overflow.
void tst_Desktops::extremePlaceIsClamped()
{
    QFETCH(QByteArray, json);
    QFETCH(QRect, place);
    QFETCH(QStringList, log);
    // One message is expected per changed value, naming the field, the number read and the number
    // used instead.
    for (const QString &line : std::as_const(log))
        QTest::ignoreMessage(QtInfoMsg, qPrintable(QStringLiteral("TnLayoutData: ") + line));
    TnLayoutData rec;
    QVERIFY(rec.fromJson(json));
    QCOMPARE(QRect(rec.x, rec.y, rec.width, rec.height), place);
}

// ---- The hub ----

void tst_Desktops::nothingWithoutSelection()
{
    const QList<TestWin *> wins = openThree();
    QVERIFY(!wins.isEmpty());
    TnDesktop *model = hub->desktopModel;
    QAbstractItemModelTester tester(model);
    // The stored place, 900, 600, differs from where the window stands, so both a wrong save and a
    // wrong load would be visible.
    model->addItem(TnDesktopItem{QStringLiteral("Work"),
                                 {TnDesktopWin{wins[0]->winUuid, false, 900, 600, 200, 300, 2, 2}}});
    // -1 is no selection and 1 is one past the single desktop; saving and loading must refuse
    // both.
    for (int row : {-1, 1}) {
        model->setCurrentRow(row);
        hub->saveDesktop();
        hub->loadDesktop();
    }
    // A save would have stored all three windows with the first at x 20; a load would have moved
    // that window to 900, 600.
    QCOMPARE(model->items.at(0).wins.size(), 1);
    QCOMPARE(model->items.at(0).wins.at(0).x, 900);
    QCOMPARE(wins[0]->qmlWin->geometry(), QRect(20, 40, 380, 300));
}

void tst_Desktops::windowsPutBack()
{
    const QList<TestWin *> wins = openThree();
    QVERIFY(!wins.isEmpty());
    TnDesktop *model = hub->desktopModel;
    QAbstractItemModelTester tester(model);
    // addRow() selects the new desktop, and saveDesktop() writes into the selected one.
    model->addRow(QStringLiteral("Work"));
    hub->saveDesktop();
    // A reference into the model's own list: read it before the next addRow(), which may move the
    // items.
    const QList<TnDesktopWin> &saved = model->items.at(0).wins;
    QCOMPARE(saved.size(), 3);
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(saved.at(i).winUuid, wins[i]->winUuid);
        QCOMPARE(QRect(saved.at(i).x, saved.at(i).y, saved.at(i).width, saved.at(i).height),
                 QRect(20 + 400 * i, 40 + 30 * i, 380, 300));
        QVERIFY(!saved.at(i).hideCtrlPanel);
        QCOMPARE(saved.at(i).userVisibilityAll, 2);
        QCOMPARE(saved.at(i).userVisibility, 2);
    }

    // A second desktop: one window moved to the right screen, one minimised, one with its
    // panel hidden.
    wins[0]->setWinGeometry(2000, 300, 350, 500);
    QTRY_COMPARE(wins[0]->qmlWin->geometry(), QRect(2000, 300, 500, 350));
    // The window's own property and the real visibility are set together, so that the saved record
    // and the screen agree on the minimised state.
    wins[1]->qmlWin->setProperty("userVisibilityAll", 3);
    wins[1]->qmlWin->setVisibility(QWindow::Minimized);
    wins[2]->qmlWin->setProperty("hideCtrlPanel", true);
    wins[2]->setWinGeometry(700, 500, 250, 300);
    model->addRow(QStringLiteral("Evening"));
    hub->saveDesktop();
    QCOMPARE(model->items.at(1).wins.at(1).userVisibilityAll, 3);
    QVERIFY(model->items.at(1).wins.at(2).hideCtrlPanel);

    // Going back to the first desktop must undo all three changes: the other screen, the minimised
    // state and the hidden panel.
    model->setCurrentRow(0);
    hub->loadDesktop();
    for (int i = 0; i < 3; ++i) {
        QQuickWindow *qml = wins[i]->qmlWin;
        // Geometry arrives after loadDesktop() has returned, hence the retry; once it holds, the
        // other properties are compared directly.
        QTRY_COMPARE(qml->geometry(), QRect(20 + 400 * i, 40 + 30 * i, 380, 300));
        QCOMPARE(qml->visibility(), QWindow::Windowed);
        QCOMPARE(qml->property("userVisibilityAll").toInt(), 2);
        QVERIFY(!qml->property("hideCtrlPanel").toBool());
    }
    QVERIFY(wins[2]->qmlWin->findChild<QQuickItem *>(QStringLiteral("ctrlPanel"))->isVisible());

    // And forward again, which shows that loading the first desktop did not overwrite what the
    // second one had stored.
    model->setCurrentRow(1);
    hub->loadDesktop();
    QTRY_COMPARE(wins[0]->qmlWin->geometry(), QRect(2000, 300, 500, 350));
    QCOMPARE(wins[0]->qmlWin->screen()->name(), QStringLiteral("Right"));
    QCOMPARE(wins[1]->qmlWin->visibility(), QWindow::Minimized);
    QTRY_COMPARE(wins[2]->qmlWin->geometry(), QRect(700, 500, 300, 250));
    QVERIFY(wins[2]->qmlWin->property("hideCtrlPanel").toBool());
    QVERIFY(!wins[2]->qmlWin->findChild<QQuickItem *>(QStringLiteral("ctrlPanel"))->isVisible());
}

void tst_Desktops::closedWindowSkipped()
{
    const QList<TestWin *> wins = openThree();
    QVERIFY(!wins.isEmpty());
    TnDesktop *model = hub->desktopModel;
    model->addRow(QStringLiteral("Work"));
    hub->saveDesktop();
    QCOMPARE(model->items.at(0).wins.size(), 3);

    // One closes; a fourth opens after the desktop was stored.
    const QUuid gone = wins[1]->winUuid;
    wins[1]->qmlWin->setProperty("closeAccepted", true);
    wins[1]->qmlWin->close();
    wins[1]->qmlWin->deleteLater();
    QTRY_VERIFY(!hub->findWinByUuid(gone));
    TestWin *later = openTestWin();
    QVERIFY(later);
    // The desktop has no record of this window, so loading it must leave the window where it is
    // put here.
    later->setWinGeometry(900, 700, 200, 250);
    QTRY_COMPARE(later->qmlWin->geometry(), QRect(900, 700, 250, 200));
    // Both remaining windows are moved away first; otherwise the load would have nothing to prove.
    wins[0]->setWinGeometry(500, 500, 100, 100);
    wins[2]->setWinGeometry(600, 600, 100, 100);
    QTRY_COMPARE(wins[2]->qmlWin->position(), QPoint(600, 600));

    hub->loadDesktop();
    QTRY_COMPARE(wins[0]->qmlWin->geometry(), QRect(20, 40, 380, 300));
    QTRY_COMPARE(wins[2]->qmlWin->geometry(), QRect(820, 100, 380, 300));
    QCOMPARE(later->qmlWin->geometry(), QRect(900, 700, 250, 200));
    // Still stored until a layout is built without it.
    QCOMPARE(model->items.at(0).wins.size(), 3);
}

// Both rows load a desktop that stores the window as minimised; they differ in whether the window
// is minimised beforehand.
void tst_Desktops::minimised_data()
{
    QTest::addColumn<bool>("alreadyMinimised");
    QTest::newRow("minimised in the desktop and now") << true;
    QTest::newRow("minimised in the desktop only") << false;
}

void tst_Desktops::minimised()
{
    QFETCH(bool, alreadyMinimised);
    const QList<TestWin *> wins = openThree();
    QVERIFY(!wins.isEmpty());
    QQuickWindow *qml = wins[0]->qmlWin;
    TnDesktop *model = hub->desktopModel;
    // The record asks for place 900, 600, a hidden panel and userVisibility 4. None of this
    // matches the window, so the checks can tell which parts were applied.
    model->addItem(TnDesktopItem{QStringLiteral("Work"),
                                 {TnDesktopWin{wins[0]->winUuid, true, 900, 600, 200, 300, 3, 4}}});
    model->setCurrentRow(0);
    if (alreadyMinimised) {
        qml->setProperty("userVisibilityAll", 3);
        // 2 here against 4 in the record shows whether loading wrote the property.
        qml->setProperty("userVisibility", 2);
        qml->setVisibility(QWindow::Minimized);
    }
    hub->loadDesktop();
    QCOMPARE(qml->visibility(), QWindow::Minimized);
    QCOMPARE(qml->property("userVisibilityAll").toInt(), 3);
    // Untouched when it was minimised already; else the desktop's state, still not moved.
    QCOMPARE(qml->property("userVisibility").toInt(), alreadyMinimised ? 2 : 4);
    // The hidden panel and the place of the record are not applied to a window that ends up
    // minimised.
    QVERIFY(!qml->property("hideCtrlPanel").toBool());
    QCOMPARE(qml->geometry(), QRect(20, 40, 380, 300));
}

// The first record lies at 5000, 5000, outside both screens, and the second belongs to a window
// that is minimised now. Neither has visibility keys.
void tst_Desktops::offScreenAndUnknownVisibility()
{
    const QList<TestWin *> wins = openThree();
    QVERIFY(!wins.isEmpty());
    TnDesktop *model = hub->desktopModel;
    // A record without visibilities reads 0: the window is shown windowed.
    QVERIFY(model->fromJson(QStringLiteral("[{\"name\":\"Old\",\"win\":[{\"winUuid\":\"%1\","
                                           "\"x\":5000,\"y\":5000,\"height\":300,\"width\":400},"
                                           "{\"winUuid\":\"%2\",\"x\":100,\"y\":600,"
                                           "\"height\":200,\"width\":300}]}]")
                                    .arg(wins[0]->winUuid.toString(), wins[1]->winUuid.toString())
                                    .toUtf8()));
    // Minimised before the load, so that the windowed state checked below must come from the
    // desktop.
    wins[1]->qmlWin->setProperty("userVisibilityAll", 3);
    wins[1]->qmlWin->setVisibility(QWindow::Minimized);
    model->setCurrentRow(0);
    hub->loadDesktop();

    const QRect left = QGuiApplication::primaryScreen()->geometry();
    QCOMPARE(left, QRect(0, 0, 1920, 1080));
    // Centred on the primary screen with the stored size of 400 by 300: x = 960 - 200 = 760, y =
    // 540 - 150 = 390.
    QTRY_COMPARE(wins[0]->qmlWin->geometry(),
                 QRect(left.width() / 2 - 200, left.height() / 2 - 150, 400, 300));
    for (int i = 0; i < 2; ++i) {
        QCOMPARE(wins[i]->qmlWin->visibility(), QWindow::Windowed);
        QCOMPARE(wins[i]->qmlWin->property("userVisibilityAll").toInt(), 2);
        QCOMPARE(wins[i]->qmlWin->property("userVisibility").toInt(), 2);
    }
    QTRY_COMPARE(wins[1]->qmlWin->geometry(), QRect(100, 600, 300, 200));
    // The third window has no record in this desktop and keeps its place.
    QCOMPARE(wins[2]->qmlWin->geometry(), QRect(820, 100, 380, 300));
}

// The desktop list travels inside the layout as JSON text. One desktop has placements and one is
// empty, so both kinds pass through packing and unpacking.
void tst_Desktops::roundTripThroughSavedLayout()
{
    const QList<TestWin *> wins = openThree();
    QVERIFY(!wins.isEmpty());
    TnDesktop *model = hub->desktopModel;
    model->addRow(QStringLiteral("Work"));
    hub->saveDesktop();
    model->addRow(QStringLiteral("Empty"));
    const QByteArray desktops = model->toJson();

    TnLayout saved;
    hub->currentLayout(saved);
    const QByteArray packed = TnBaseJSON::pack(saved);
    TnLayout read;
    QVERIFY(TnBaseJSON::unpack(read, packed));
    QCOMPARE(read.desktop, QString::fromUtf8(desktops));

    // Emptied first, so that what the checks find can only come from the layout just read.
    model->clear();
    model->setCurrentRow(-1);
    hub->loadLayout(read);
    QCOMPARE(names(*model), (QStringList{"Work", "Empty"}));
    // A loaded layout brings the list but selects no desktop.
    QCOMPARE(model->currentRow(), -1);
    QCOMPARE(model->toJson(), desktops);
    QCOMPARE(model->items.at(0).wins.at(2).winUuid, wins[2]->winUuid);
}

// A window maximised by its own button on one desktop, windowed on another: after the
// layout is saved and opened again, switching back maximises it, and its button restores
// the place it had before it was maximised.
void tst_Desktops::maximisedKeepsItsNormalPlace()
{
    // The maximised state of these windows is a matter of their own geometry and the
    // userVisibility property; QWindow still reports them as windowed, which the checks below rely
    // on.
    QList<TestWin *> wins = openThree();
    QVERIFY(!wins.isEmpty());
    // Kept because all windows are closed halfway through; the id is how the reopened window is
    // found again.
    const QUuid uuid = wins[0]->winUuid;
    const QRect normal(20, 40, 380, 300);
    // The window's own maximise and restore button.
    const auto clickMax = [](QQuickWindow *qml) {
        // Clicks the real button, so the window's own handler runs. False means that the button
        // was not found.
        auto *btn = qml->findChild<QQuickItem *>(QStringLiteral("btnMaxWin"));
        if (!btn)
            return false;
        const QPointF at = btn->mapToScene(QPointF(btn->width() / 2, btn->height() / 2));
        QTest::mouseClick(qml, Qt::LeftButton, Qt::NoModifier, at.toPoint());
        return true;
    };
    QQuickWindow *qml = wins[0]->qmlWin;
    // A maximised window leaves one pixel free on each side of the available area: an area of 1920
    // by 1080 at 0, 0 would give 1918 by 1078 at 1, 1.
    const QRect filled = qml->screen()->availableGeometry().adjusted(1, 1, -1, -1);
    QVERIFY(clickMax(qml));
    QTRY_COMPARE(qml->geometry(), filled);
    QCOMPARE(qml->property("userVisibility").toInt(), 4);

    TnDesktop *model = hub->desktopModel;
    model->addRow(QStringLiteral("Max"));
    hub->saveDesktop();
    // A copy, as the list behind it changes when the next desktop is added. The record holds the
    // normal place, not the filled one, and the 4 in both fields marks it as maximised.
    const TnDesktopWin saved = model->items.at(0).wins.at(0);
    QCOMPARE(QRect(saved.x, saved.y, saved.width, saved.height), normal);
    QCOMPARE(saved.userVisibilityAll, 4);
    QCOMPARE(saved.userVisibility, 4);

    QVERIFY(clickMax(qml));
    QTRY_COMPARE(qml->geometry(), normal);
    // A second normal place, different from the first, so that a restore to the wrong one of the
    // two would be noticed.
    wins[0]->setWinGeometry(900, 500, 300, 380);
    QTRY_COMPARE(qml->geometry(), QRect(900, 500, 380, 300));
    model->addRow(QStringLiteral("Side"));
    hub->saveDesktop();

    // Saved and opened again: the windows are new and know no normal place.
    TnLayout layout;
    hub->currentLayout(layout);
    // After this the pointers in wins are no longer valid; the main window's row is the one that
    // remains.
    hub->closeAllWins(false);
    QTRY_COMPARE(hub->winModel->rowCount(), 1);
    hub->loadLayout(layout);
    TnBaseWin *again = nullptr;
    // Looks the window up again on each try, because controller and QML window may appear one
    // after the other.
    QTRY_VERIFY((again = hub->findWinByUuid(uuid)) && again->qmlWin);
    qml = again->qmlWin;
    // The layout was taken while the window stood at the side, so it opens there and not
    // maximised.
    QTRY_COMPARE(qml->geometry(), QRect(900, 500, 380, 300));
    QCOMPARE(names(*model), (QStringList{"Max", "Side"}));

    model->setCurrentRow(0);
    hub->loadDesktop();
    QTRY_COMPARE(qml->geometry(), filled);
    QCOMPARE(qml->visibility(), QWindow::Windowed);
    QCOMPARE(qml->property("userVisibility").toInt(), 4);
    QCOMPARE(qml->property("userVisibilityAll").toInt(), 4);
    // The reopened window was never at its first place in this session; the button can restore it
    // because loading the desktop handed over the normal place along with the maximised state.
    QVERIFY(clickMax(qml));
    QTRY_COMPARE(qml->geometry(), normal);
    QCOMPARE(qml->visibility(), QWindow::Windowed);
    QCOMPARE(qml->property("userVisibility").toInt(), 2);

    // Back to the side place, and to the maximised one again.
    model->setCurrentRow(1);
    hub->loadDesktop();
    QTRY_COMPARE(qml->geometry(), QRect(900, 500, 380, 300));
    model->setCurrentRow(0);
    hub->loadDesktop();
    QTRY_COMPARE(qml->geometry(), filled);
}

// The window's "Desktop" command opens one dialog over the hub's own list; asking again
// raises the same one, and a click on a desktop arranges the windows.
void tst_Desktops::dialogFromTheDesktopCommand()
{
    const QList<TestWin *> wins = openThree();
    QVERIFY(!wins.isEmpty());
    hub->desktopModel->addRow(QStringLiteral("Work"));
    hub->saveDesktop();
    // Two desktops with different places for the first window; "Moved" is the selected one when
    // the dialog opens, so a click on row 0 is a real change.
    hub->desktopModel->addRow(QStringLiteral("Moved"));
    wins[0]->setWinGeometry(1000, 700, 200, 300);
    hub->saveDesktop();
    QTRY_COMPARE(wins[0]->qmlWin->position(), QPoint(1000, 700));

    wins[0]->setupMenuProc(QStringLiteral("desktop"), QString());
    auto *dialog = hub->mainWin->findChild<QQuickWindow *>(QStringLiteral("DesktopDialog"));
    QVERIFY(dialog);
    // The click further down needs a dialog that is on screen, not just created.
    QTRY_VERIFY(dialog->isExposed());
    // Asked from another window this time: there must still be one dialog, and its win_parent
    // stays the window that asked first.
    wins[1]->setupMenuProc(QStringLiteral("desktop"), QString());
    QCOMPARE(hub->mainWin->findChildren<QQuickWindow *>(QStringLiteral("DesktopDialog")).size(), 1);
    QCOMPARE(dialog->property("win_parent").value<QObject *>(), wins[0]->qmlWin);

    QQuickItem *row = nullptr;
    // The list makes its delegates after the dialog is shown, so the search through the item tree
    // is repeated until the row exists.
    QTRY_VERIFY((row = findItem(dialog->contentItem(), QStringLiteral("desktopRow0"))));
    // Scene coordinates are the window's own, which is what mouseClick() expects.
    const QPointF centre = row->mapToScene(QPointF(row->width() / 2, row->height() / 2));
    QTest::mouseClick(dialog, Qt::LeftButton, Qt::NoModifier, centre.toPoint());
    // A single click both selects the desktop and arranges the windows, without a further button.
    QCOMPARE(hub->desktopModel->currentRow(), 0);
    QTRY_COMPARE(wins[0]->qmlWin->geometry(), QRect(20, 40, 380, 300));
}

QTEST_MAIN(tst_Desktops)
#include "tst_desktops.moc"
