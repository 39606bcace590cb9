// Window factory, window list, window base and the module window frame, with the real
// main document and a small module window loaded by a QML engine (offscreen).
#include "chart/overlays/linelist.h"
#include "chart/overlays/tnlines.h"
#include "windows/headermodel.h"
#include "testwinbase.h"
#include "limits/tnlimit.h"
#include "limits/tnlimitfactory.h"
#include "windows/tncolsize.h"
#include "layout/tnlayoutdata.h"
#include "hub/tndata.h"
#include "models/tnidnamemodel.h"
#include "trading/tntrading.h"
#include "app/tnqmltype.h"
#include "app/tnsoundplayer.h"
#include "app/tnutils.h"
#include "windows/tnwinmodel.h"
#include "qmlerrorguard.h"

#include <QAbstractItemModelTester>
#include <QCoreApplication>
#include <QPointer>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScreen>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QStandardPaths>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <functional>
#include <memory>

namespace {

// The three titles repeat the keys that TestWin puts into cols.sizes and the names its colName()
// returns, in the same column order. Header tests match a caption to a width through that shared
// text, so the three lists have to change together.
class TestHeaderModel : public HeaderModel
{
public:
    using HeaderModel::HeaderModel;
    int columnCount(const QModelIndex & = QModelIndex()) const override { return 3; }
    QVariant headerData(int section, Qt::Orientation, int role) const override
    {
        static const char *const titles[] = {"Symbol", "Price", "Size"};
        // The range check comes before the array access, so section -1 or 3 yields an empty
        // QVariant instead of a read outside titles. The orientation is not looked at, so a
        // vertical header would get the same texts.
        if (role != Qt::DisplayRole || section < 0 || section > 2)
            return {};
        return QString::fromLatin1(titles[section]);
    }
};

// The hub's alert player without audio: it plays until stopped and records its calls.
class RecordingSound : public TnSoundPlayer
{
public:
    using TnSoundPlayer::TnSoundPlayer;
    // The getters answer from plain fields, so code that decides by playback state, address or
    // loop count sees what the last setter, play() or stop() left here.
    QMediaPlayer::PlaybackState playbackState() const override { return state; }
    QUrl source() const override { return url; }
    int loops() const override { return loopCount; }
    void setSource(const QUrl &u) override { url = u; }
    void setLoops(int n) override { loopCount = n; }
    void play() override
    {
        // Just play and stop are logged. setSource() and setLoops() leave no entry, which lets
        // tests compare the whole list exactly and check the address and loop count separately.
        calls << QStringLiteral("play");
        state = QMediaPlayer::PlayingState;
    }
    void stop() override
    {
        calls << QStringLiteral("stop");
        state = QMediaPlayer::StoppedState;
    }

    QMediaPlayer::PlaybackState state = QMediaPlayer::StoppedState;
    QUrl url;
    int loopCount = 1;
    QStringList calls;
};

// Items below root in the visual tree with that object name (delegates included).
QList<QQuickItem *> itemsNamed(QQuickItem *root, const QString &name)
{
    // Goes through childItems() because a view's delegates hang in the visual tree, while
    // findChildren() follows QObject ownership. The result is depth first with a match ahead of
    // its own descendants; root itself is not tested, and no match gives an empty list.
    QList<QQuickItem *> found;
    for (QQuickItem *child : root->childItems()) {
        if (child->objectName() == name)
            found << child;
        found << itemsNamed(child, name);
    }
    return found;
}

} // namespace

// A real module window controller: a table of three columns, a combo box and a menu item.
class TestWin : public TestWinBase
{
    Q_OBJECT
    Q_PROPERTY(QObject *p_DataModel READ dataModel CONSTANT)
    Q_PROPERTY(QObject *p_HeaderModel READ headerModel CONSTANT)
    Q_PROPERTY(QObject *p_ComboModel READ comboModel CONSTANT)
public:
    TestWin(TnData *hub, const QString &objName, bool isLayout)
        : TestWinBase(hub, objName, QStringLiteral("Test Window"), QStringLiteral("TW"), isLayout)
    {
        // This is the default class name. The TestClone factory in init() overwrites it after
        // construction, and cloneWindow() then expects the clone to carry the same name as its
        // source.
        className = QStringLiteral("TestWin");
        // Each cell names its own place, so row 2, column 1 holds "r2c1". appendRow() hands the
        // items to the model, which deletes them. The table test counts on exactly 5 rows and 3
        // columns.
        for (int r = 0; r < 5; ++r) {
            QList<QStandardItem *> row;
            for (int c = 0; c < 3; ++c)
                row << new QStandardItem(QStringLiteral("r%1c%2").arg(r).arg(c));
            data.appendRow(row);
        }
        // The widths go straight into the map and not through setSize().
        // tableShowsRowsAndHeaderDrags() expects cols.allDefaults to be still true until a header
        // drag has gone through setSize().
        for (const char *name : {"Symbol", "Price", "Size"})
            cols.sizes.insert(QLatin1String(name), 80);
        // The ids 11 and 12 differ from the row numbers 0 and 1, so a combo box that reported its
        // index in place of the id would fail comboBoxSetsAndResets().
        combo.addItem({11, QStringLiteral("MAR24")});
        combo.addItem({12, QStringLiteral("JUN24")});
    }

    // These accessors return the addresses of value members. The pointers therefore stay the same
    // for the controller's whole life, as the CONSTANT properties promise, and the models end
    // together with the controller.
    QObject *dataModel() { return &data; }
    QObject *headerModel() { return &header; }
    QObject *comboModel() { return &combo; }

    static QString colName(int col)
    {
        static const char *const names[] = {"Symbol", "Price", "Size"};
        // The bounds are tested before the indexing: colName(1) is "Price", while colName(-1) and
        // colName(3) are empty strings, which getColSize() and setColSize() pass on to cols as the
        // key.
        return col >= 0 && col < 3 ? QLatin1String(names[col]) : QString();
    }
    Q_INVOKABLE int getColSize(int col, const QString &table) const
    {
        // There is one table with one set of widths, so the table name selects nothing here.
        // setColSize() does put it into its log entry.
        Q_UNUSED(table)
        return cols.getSize(colName(col));
    }
    Q_INVOKABLE void setColSize(int col, int width, const QString &table)
    {
        // The entry keeps the arguments as they arrived, including an empty table name. A drag of
        // the first column to 90 pixels is logged as "setColSize(0,90,)", and the header test
        // searches for exactly that text.
        calls << QStringLiteral("setColSize(%1,%2,%3)").arg(col).arg(width).arg(table);
        cols.setSize(colName(col), width);
    }
    // A sort request is recorded without reordering the rows, so cell texts keep their places
    // after a click on the header.
    Q_INVOKABLE void setSort(int col) { calls << QStringLiteral("setSort(%1)").arg(col); }
    Q_INVOKABLE void comboSelected(int id, const QString &name)
    {
        calls << QStringLiteral("comboSelected(%1,%2)").arg(id).arg(name);
    }

    // This and applyProperties() form a round trip: propText goes out in the record's prop field
    // and comes back from layoutData.prop. cloneWindow() relies on it to see "columns=3" arrive in
    // the copy.
    void saveLayout(TnLayoutData *rec) override { rec->prop = propText; }
    void contextMenuProc(QString a, QString b) override { calls << QStringLiteral("context(%1,%2)").arg(a, b); }
    void onApplyClick() override { calls << QStringLiteral("apply"); }
    void questionDialogResult(QString code, bool res) override
    {
        calls << QStringLiteral("question(%1,%2)").arg(code).arg(res);
    }
    void qmlInit() override { calls << QStringLiteral("qmlInit"); }
    void fillSetupMenu() override
    {
        // setupMenuListsCommonItems() expects this entry between "Symbol Lookup" and the
        // separator. The action string is what returns as the first argument of onSetupMenu() when
        // the entry is chosen.
        SetupItem item;
        item.name = QStringLiteral("Settings");
        item.action = QStringLiteral("module_settings");
        setupMenu.addItem(item);
    }
    void onSetupMenu(const QString &a, const QString &b, const int p) override
    {
        calls << QStringLiteral("setup(%1,%2,%3)").arg(a, b).arg(p);
    }
    void onQmlDestroyed() override { calls << QStringLiteral("onQmlDestroyed"); }
    void propDialogRes(QString dialog, TnBaseProp::DialogRes res) override
    {
        // The result is logged as a number, so an applied dialog reads
        // "propDialogRes(globalProp,0)". Reordering the DialogRes values would change the text
        // that the dialog test compares.
        calls << QStringLiteral("propDialogRes(%1,%2)").arg(dialog).arg(int(res));
    }
    void applyProperties() override
    {
        calls << QStringLiteral("applyProperties");
        propText = layoutData.prop;
    }
    void slot_LineChanged(const LineItem &line, UpdateKind kind) override
    {
        // The update kind is logged as its number. The line list tests read 0 for UkAdded, 1 for
        // UkDeleted and 2 for UkChanged.
        calls << QStringLiteral("line(%1,%2)").arg(line.text).arg(int(kind));
    }
    void slot_LimitChanged(LimitTypes::DataType type) override
    {
        // The data type is logged as its number as well: the limit tests expect 1 for vol and 4
        // for delta.
        calls << QStringLiteral("limit(%1)").arg(int(type));
    }
    void limitCreated(TnLimit *&limit, const QString &addParam) override
    {
        // A null set is logged with an empty type name instead of being dereferenced. The pointer
        // comes in by reference, but this hook leaves it as it is.
        calls << QStringLiteral("limitCreated(%1,%2)").arg(limit ? limit->objType : QString(), addParam);
    }
    void adjustColSize(QString pName) override
    {
        // Without a view there is no header to measure, so nothing is adjusted. With one, the
        // column "Size" is named as the one that takes the width the others leave over.
        if (qmlWin)
            hub->adjustColumnWidth(&cols, QStringLiteral("Size"), qmlWin, nullptr,
                                   QStringLiteral("tvHeader"), pName);
    }
    void loadingCancel() override { calls << QStringLiteral("loadingCancel"); }
    // The hub's broadcasts.
    void slot_SystemResume() override { calls << QStringLiteral("systemResume"); }
    void slot_NewTrade(TradeInfo trade) override
    {
        // The broadcast slots write their arguments into the entry in parameter order.
        // hubSignalsReachTheWindow() compares the full text, so a lost or swapped argument shows
        // up as well as a slot that did not run.
        calls << QStringLiteral("newTrade(%1)").arg(trade.id);
    }
    void slot_UserDataRep(int reqId, QString data, int msgType, int resCode) override
    {
        calls << QStringLiteral("userDataRep(%1,%2,%3,%4)").arg(reqId).arg(data).arg(msgType).arg(resCode);
    }
    void slot_ExchConnChanged() override { calls << QStringLiteral("exchConnChanged"); }
    void slot_UpdateData() override { calls << QStringLiteral("updateData"); }
    void slot_UserSelfParamReady(QString name, int reqId, QString data) override
    {
        calls << QStringLiteral("selfParam(%1,%2,%3)").arg(name).arg(reqId).arg(data);
    }
    void slot_UpdateGroupParamList(QString group) override
    {
        calls << QStringLiteral("groupList(%1)").arg(group);
    }
    void slot_UserGroupParamReady(QString group, QString name, int instrId, int reqId,
                                  QString data) override
    {
        calls << QStringLiteral("groupParam(%1,%2,%3,%4,%5)").arg(group, name).arg(instrId).arg(reqId).arg(data);
    }
    void slot_ReloadMarketData(int id) override { calls << QStringLiteral("reload(%1)").arg(id); }
    void slot_SymbolContrChanged(int symbolId, int contrId) override
    {
        calls << QStringLiteral("contract(%1,%2)").arg(symbolId).arg(contrId);
    }
    void slot_ChartDataReady(int reqId, QString data, int result) override
    {
        calls << QStringLiteral("chartData(%1,%2,%3)").arg(reqId).arg(data).arg(result);
    }
    void slot_TodayChartReady(int id) override { calls << QStringLiteral("today(%1)").arg(id); }
    void applyHotkeys() override { calls << QStringLiteral("applyHotkeys"); }
    void onTimeTick() override { calls << QStringLiteral("timeTick"); }
    void setSymbolId(int id) override { calls << QStringLiteral("symbolId(%1)").arg(id); }

    // Hook calls in the order they came. Opening a window already adds entries such as "qmlInit",
    // so a test that compares the whole list has to clear it just before the step it measures.
    QStringList calls;
    QString propText;
    QStandardItemModel data;
    TestHeaderModel header;
    TnIdNameModel combo;
    TnColSize cols;
};

// Qt Test calls initTestCase() once, and init() and cleanup() around each test function and around
// each of its data rows. Every row therefore gets its own engine and hub, and no window list or
// counter carries over. A slot ending in _data supplies the rows that its test reads with QFETCH.
class tst_Windows : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void freshListHasTheClosingEntry();
    void sortList_data();
    void sortList();
    void windowLimit_data();
    void windowLimit();
    void unknownClassOpensNothing();
    void singleInstanceIsRaised();
    void windowsOrderFollowsTheSetting();
    void lookups();
    void frameBindsController();
    void tableShowsRowsAndHeaderDrags();
    void headerShowsOnlyLaidOutTitles();
    void comboBoxSetsAndResets();
    void setupMenuListsCommonItems();
    void applyWinState_data();
    void applyWinState();
    void offScreenRecordIsCentredAndClamped();
    void extremeRecordStaysOnAScreen_data();
    void extremeRecordStaysOnAScreen();
    void maximizeFillsTheAvailableArea();
    void updateTitleAndClock();
    void activationStopsTheAlertSound_data();
    void activationStopsTheAlertSound();
    void replayAlertSound_data();
    void replayAlertSound();
    void tradeSoundReplacesALoopingAlert();
    void stopLocalAlertsStopsATradeSound();
    void noAudioDevicePlaysNothing();
    void closeProtocol();
    void cloneWindow_data();
    void cloneWindow();
    void cloneAtTheWindowLimit();
    void lineListShared();
    void lineListIndependent();
    void limitSetShared();
    void limitSetIndependent();
    void servicesRefuseMissingDialogs();
    void propertyDialogAnswersTheController();
    void hubSignalsReachTheWindow();
    void textConversions();

private:
    TestWin *openTestWin(const QString &cls = QStringLiteral("TestWin"));
    // The hub's player replaced by a recording one, with an audio device present.
    RecordingSound *recordSounds();

    // The two objects refer to each other: the hub is built with the engine's address, and the
    // engine's root context holds the hub as "tndata". init() and cleanup() therefore create and
    // release them in a fixed order.
    std::unique_ptr<QQmlApplicationEngine> engine;
    std::unique_ptr<TnData> hub;
};

void tst_Windows::initTestCase()
{
    QmlErrorGuard::install();
    // Test mode moves the standard writable locations to separate test folders, so files placed
    // through QStandardPaths stay apart from a user's own.
    QStandardPaths::setTestModeEnabled(true);
    // Both names have to be set before the QSettings object below is built, because the location
    // of its file is derived from them.
    QCoreApplication::setOrganizationName(QStringLiteral("TarnexTest"));
    QCoreApplication::setApplicationName(QStringLiteral("tst_windows"));
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    TnQmlType::registerQmlTypes();
    QSettings store(QSettings::IniFormat, QSettings::UserScope,
                    QCoreApplication::organizationName(), QCoreApplication::applicationName());
    // Drops whatever an earlier run stored, so the hub starts from its defaults plus the values
    // set below. This happens once per run and not before each test.
    store.clear();
    // A closed loopback port: the hub's start-up probe ends at once.
    store.setValue(QStringLiteral("BackendHosts"), QStringList{QStringLiteral("127.0.0.1:1")});
    store.setValue(QStringLiteral("auto_run"), false);
    store.sync();
}

void tst_Windows::init()
{
    // The engine comes first because the hub's constructor takes its address.
    engine = std::make_unique<QQmlApplicationEngine>();
    hub = std::make_unique<TnData>(nullptr, engine.get(), false);
    // The timer is stopped so that a timeout cannot act in the middle of a test that waits in the
    // event loop.
    hub->checkTimer.stop();
    // The name has to be in the root context before a document that uses it is loaded.
    // openTestWin() loads the main document later, on demand.
    engine->rootContext()->setContextProperty(QStringLiteral("tndata"), hub.get());
    // Waits for the start-up probe to end and then delivers the events already queued, so neither
    // can disturb the counts and call lists a test takes afterwards.
    QTRY_VERIFY(!hub->isProbeRunning());
    QCoreApplication::processEvents();
    // One factory serves two registered classes. The declared return type makes the lambda hand
    // out the base pointer, and the object behind it is a TestWin either way, which openTestWin()
    // depends on for its cast.
    const auto make = [](TnData *h, const QString &name, bool layout) -> TnBaseWin * {
        return new TestWin(h, name, layout);
    };
    hub->registerWinClass(QStringLiteral("TestWin"), false, make);
    // The true flag makes this class single-instance: a second request raises the open window
    // instead of making another, as singleInstanceIsRaised() shows.
    hub->registerWinClass(QStringLiteral("TestSingle"), true, make);
    // A window with every menu switch, as the trading windows have.
    hub->registerWinClass(QStringLiteral("TestClone"), false,
                          [](TnData *h, const QString &name, bool layout) -> TnBaseWin * {
                              auto *w = new TestWin(h, name, layout);
                              // Set after construction because the constructor has just written
                              // "TestWin" here.
                              w->className = QStringLiteral("TestClone");
                              // With these switches the setup menu starts with "clone_window", as
                              // cloneWindow() checks, whereas a plain TestWin menu starts with
                              // "Desktop".
                              w->menuCloneWindow = true;
                              w->menuIndependentMode = true;
                              return w;
                          });
}

void tst_Windows::cleanup()
{
    // The engine goes first, while the hub still exists, because its QML objects refer to the hub
    // through "tndata". In the opposite order, bindings and handlers could run against a deleted
    // hub during teardown.
    engine.reset();
    hub.reset();
}

// Opens a window of a registered class and returns once its view is attached. The result is null
// when the main document did not load, when the hub opened nothing, or when no view appeared
// within five seconds, so callers check it before use.
TestWin *tst_Windows::openTestWin(const QString &cls)
{
    if (!hub->mainWin) {
        // The main document is loaded once per test, by the first call. A document from the
        // resources loads synchronously, so mainWin can be checked on the next line without
        // waiting.
        engine->load(QUrl(QStringLiteral("qrc:/qml/TnMain.qml")));
        if (!hub->mainWin)
            return nullptr;
    }
    TnBaseWin *page = nullptr;
    hub->runComponent(cls, &page, false);
    // The static cast holds because each class registered in init() builds a TestWin. A new
    // factory that returns another type must not be opened through this helper.
    auto *win = static_cast<TestWin *>(page);
    // The view is attached from the event loop, so the wait keeps events running. A null
    // controller skips the wait and is returned as it is.
    if (win && !QTest::qWaitFor([win] { return win->qmlWin != nullptr; }, 5000))
        return nullptr;
    return win;
}

void tst_Windows::freshListHasTheClosingEntry()
{
    TnWinModel model;
    // The tester follows the model's signals and reports a breach of the item model rules as a
    // failure of the running test, so it is attached before anything changes the model.
    QAbstractItemModelTester tester(&model);
    // The closing entry is an ordinary row, so a list without windows has one row, and the number
    // of windows is rowCount() - 1 throughout these tests. The count is read as a property, the
    // way QML reads it.
    QCOMPARE(model.property("rowCount").toInt(), 1);
    const QModelIndex last = model.index(0);
    QCOMPARE(last.data(TnWinModel::ObjectNameRole).toString(), QStringLiteral("tnclose"));
    QCOMPARE(last.data(TnWinModel::ViewNameRole).toString(), QStringLiteral("Close Tarnex"));
    QCOMPARE(last.data(TnWinModel::WinUuidRole).toString(), QString());
    QCOMPARE(last.data(TnWinModel::AllowLinkedWinRole).toBool(), false);
}

void tst_Windows::sortList_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("windows");
    QTest::addColumn<QStringList>("order");
    // Comparison ignores case. "CL" comes before "ES", so c leads; a and b tie on symbol ("ES",
    // "es") and on name ("Chart", "chart"), and the smaller tf decides, 30 before 60. The result
    // is c, b, a.
    QTest::newRow("symbol, then name, then tf") << "symbol" << 3
                                                << QStringList{"c", "b", "a", "tnclose"};
    // By name, the two charts come before "DoM". Between them symbol and name are equal again, so
    // tf 30 puts b ahead of a, and c ends up last of the windows.
    QTest::newRow("name first") << "name" << 3 << QStringList{"b", "a", "c", "tnclose"};
    QTest::newRow("other key keeps order") << "size" << 3
                                           << QStringList{"a", "b", "c", "tnclose"};
    // With a single window there is nothing to order, and the test also expects no model reset, so
    // attached views are left alone.
    QTest::newRow("one window is not sorted") << "symbol" << 1 << QStringList{"a", "tnclose"};
}

void tst_Windows::sortList()
{
    QFETCH(QString, key);
    QFETCH(int, windows);
    QFETCH(QStringList, order);
    TnWinModel model;
    QAbstractItemModelTester tester(&model);
    const struct { const char *obj, *sym, *name; int tf; } rows[] = {
        {"a", "ES", "Chart", 60}, {"b", "es", "chart", 30}, {"c", "CL", "DoM", 0}};
    for (int i = 0; i < windows; ++i) {
        WinListItem item;
        item.objectName = QLatin1String(rows[i].obj);
        item.symbolText = QLatin1String(rows[i].sym);
        item.sortName = QLatin1String(rows[i].name);
        item.tf = rows[i].tf;
        // Inserting at rowCount() - 1 puts each window just above the closing entry. The first
        // goes to row 0 of a one-row list, the second to row 1, and "tnclose" stays last.
        model.insertRow(model.rowCount() - 1, item);
    }
    // The spy is created after the insertions, so it counts what sortList() does and nothing
    // earlier.
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    model.sortList(key);
    QStringList got;
    for (const WinListItem &it : model.rows)
        got << it.objectName;
    QCOMPARE(got, order);
    // With two or more windows one reset is expected even for the key "size", which leaves the
    // order as it was. Fewer than two windows give none.
    QCOMPARE(resets.count(), windows >= 2 ? 1 : 0);
}

void tst_Windows::windowLimit_data()
{
    QTest::addColumn<int>("open");
    QTest::addColumn<bool>("withPage");
    QTest::addColumn<bool>("opens");
    // The limit counts windows and not rows. With 299 open, the list has 300 rows including the
    // closing entry, and one more window still fits.
    QTest::newRow("299 open: the 300th opens") << 299 << true << true;
    QTest::newRow("300 open: refused silently with an out pointer") << 300 << true << false;
    QTest::newRow("300 open: refused with the message") << 300 << false << false;
}

void tst_Windows::windowLimit()
{
    QFETCH(int, open);
    QFETCH(bool, withPage);
    QFETCH(bool, opens);
    // No main document: controllers and rows only.
    for (int i = 0; i < open; ++i)
        hub->runComponent(QStringLiteral("TestWin"));
    QCOMPARE(hub->winModel->rowCount(), open + 1);
    const int counter = hub->winCounter;
    // A marker address that is never dereferenced. A refused request has to overwrite it with
    // null; had the pointer started as null, a call that left it untouched would pass the check
    // too.
    TnBaseWin *page = reinterpret_cast<TnBaseWin *>(quintptr(1));
    // The expected warning has to be announced before the call that prints it, and the test fails
    // if it does not come. It is announced just for the call without an out pointer, since the
    // other refusal is silent.
    if (!opens && !withPage)
        QTest::ignoreMessage(QtWarningMsg, "WARNING: Limit is 300 opened windows");
    if (withPage)
        hub->runComponent(QStringLiteral("TestWin"), &page, false);
    else
        hub->runComponent(QStringLiteral("TestWin"));
    // From 299 windows the list grows from 300 to 301 rows. From 300 windows it stays at 301, and
    // the counter below stays too, so a refusal uses up no window number.
    QCOMPARE(hub->winModel->rowCount(), opens ? open + 2 : open + 1);
    QCOMPARE(hub->winCounter, opens ? counter + 1 : counter);
    // Without an out pointer the marker is still in page and says nothing, so it is compared just
    // for the calls that passed it.
    if (withPage)
        QCOMPARE(page != nullptr, opens);
    QCOMPARE(hub->winModel->rows.last().objectName, QStringLiteral("tnclose"));
}

void tst_Windows::unknownClassOpensNothing()
{
    TnBaseWin *page = nullptr;
    hub->runComponent(QStringLiteral("NoSuchWindow"), &page, false);
    QVERIFY(!page);
    QCOMPARE(hub->winModel->rowCount(), 1);
    // The counter starts at 1 in a new hub, so this value means that the unknown class took no
    // number and, by the check before it, left no row.
    QCOMPARE(hub->winCounter, 1);
}

void tst_Windows::singleInstanceIsRaised()
{
    TestWin *first = openTestWin(QStringLiteral("TestSingle"));
    QVERIFY(first);
    QCOMPARE(first->objName, QStringLiteral("TestSingle_1"));
    TnBaseWin *page = nullptr;
    hub->runComponent(QStringLiteral("TestSingle"), &page, false);
    // A request answered by raising the open window hands back null, since no new controller was
    // made. Callers cannot tell this from a refusal by the pointer alone.
    QVERIFY(!page);
    QCOMPARE(hub->winModel->rowCount(), 2);
    // One window has been opened, so the counter went from 1 to 2, and the raise did not move it
    // further.
    QCOMPARE(hub->winCounter, 2);
    // Raised: the border blinks.
    auto *blink = first->qmlWin->findChild<QObject *>(QStringLiteral("winFrame"));
    QVERIFY(blink);
    // The border is a grouped property, so its colour is reached through the border object. The
    // check is repeated because blinking shows the colour for just part of the time.
    QTRY_COMPARE(blink->property("border").value<QObject *>()->property("color").value<QColor>(),
                 QColor(QStringLiteral("#FF8040")));

    // A row being closed lets a new one open.
    hub->winModel->rows[0].closing = true;
    hub->runComponent(QStringLiteral("TestSingle"), &page, false);
    QVERIFY(page);
    QCOMPARE(page->objName, QStringLiteral("TestSingle_3"));
}

void tst_Windows::windowsOrderFollowsTheSetting()
{
    QStringList names;
    for (int i = 0; i < 3; ++i)
        hub->runComponent(QStringLiteral("TestWin"));
    // Joins name and symbol for each window row and leaves out the last row, which is the closing
    // entry.
    const auto order = [this] {
        QStringList got;
        for (int i = 0; i < hub->winModel->rowCount() - 1; ++i)
            got << hub->winModel->rows.at(i).sortName + QLatin1Char('/') + hub->winModel->rows.at(i).symbolText;
        return got;
    };
    hub->winModel->rows[0].symbolText = QStringLiteral("ZN");
    hub->winModel->rows[0].sortName = QStringLiteral("Alpha");
    hub->winModel->rows[1].symbolText = QStringLiteral("CL");
    hub->winModel->rows[1].sortName = QStringLiteral("Gamma");
    hub->winModel->rows[2].symbolText = QStringLiteral("ES");
    hub->winModel->rows[2].sortName = QStringLiteral("Beta");
    hub->applyWindowsOrder();
    // No order has been set yet, and the rows come out by symbol: CL, ES, ZN. So symbol order is
    // what a new hub starts with.
    QCOMPARE(order(), (QStringList{"Gamma/CL", "Beta/ES", "Alpha/ZN"}));
    hub->globalProp.strings[QStringLiteral("WindowsOrder")] = QStringLiteral("name");
    hub->applyWindowsOrder();
    QCOMPARE(order(), (QStringList{"Alpha/ZN", "Beta/ES", "Gamma/CL"}));
    // While a layout is loading, applyWindowsOrder() must leave the rows alone. The setting now
    // says "symbol", which would put Gamma/CL first, yet the name order from the previous step has
    // to remain.
    hub->layoutLoading = true;
    hub->globalProp.strings[QStringLiteral("WindowsOrder")] = QStringLiteral("symbol");
    hub->applyWindowsOrder();
    QCOMPARE(order(), (QStringList{"Alpha/ZN", "Beta/ES", "Gamma/CL"}));
}

void tst_Windows::lookups()
{
    QVERIFY(!hub->winCtrlByObjName(QStringLiteral("MarketWatch_1")));
    QCOMPARE(hub->winCtrlIdxByObjName(QStringLiteral("MarketWatch_1")), -1);
    // The closing entry is a row without a controller, so a lookup by its object name reports -1
    // although the row exists.
    QCOMPARE(hub->winCtrlIdxByObjName(QStringLiteral("tnclose")), -1);
    for (int i = 0; i < 12; ++i)
        hub->runComponent(QStringLiteral("TestWin"));
    // Chart_12 before Chart_1 in the list: the prefix finds the first.
    hub->winModel->rows[0].objectName = QStringLiteral("TestWin_12");
    hub->winModel->rows[11].objectName = QStringLiteral("TestWin_1");
    // The prefix search takes the first row whose name starts with the text. "TestWin_12" in row 0
    // starts with "TestWin_1" and wins over the exact name in row 11. The next check shows that a
    // match inside the name does not count.
    QCOMPARE(hub->winIdxByPrefix(QStringLiteral("TestWin_1")), 0);
    QCOMPARE(hub->winIdxByPrefix(QStringLiteral("Win")), -1);
    auto *win = hub->winModel->rows.at(3).win;
    QCOMPARE(hub->winCtrlByObjName(win->objName), win);
    // The controller exists but has no view, because no main document was loaded in this test. The
    // two lookups therefore give different answers for the same name.
    QVERIFY(!hub->winQmlByObjName(win->objName));
    QCOMPARE(hub->findWinByUuid(win->winUuid), win);
    QVERIFY(!hub->findWinByUuid(QUuid::createUuid()));
    // Without module windows the logon window (here: none) carries messages.
    QVERIFY(!hub->activeWinQml());
}

void tst_Windows::frameBindsController()
{
    TestWin *win = openTestWin();
    QVERIFY(win);
    QQuickWindow *qml = win->qmlWin;
    QCOMPARE(qml->objectName(), QStringLiteral("TestWin_1"));
    QCOMPARE(qml->property("baseClass").toString(), QStringLiteral("TestWin"));
    QCOMPARE(qml->property("winCtrl").value<QObject *>(), win);
    // One window carries three texts: the caption is the long name in lower case, the system title
    // is the short name, and the window list keeps the long name as written.
    QCOMPARE(qml->property("captionText").toString(), QStringLiteral("test window"));
    QCOMPARE(qml->title(), QStringLiteral("TW"));
    QVERIFY(win->calls.contains(QStringLiteral("qmlInit")));
    QVERIFY(win->qmlReady);
    QCOMPARE(hub->winQmlByObjName(QStringLiteral("TestWin_1")), qml);
    QCOMPARE(hub->winModel->rows.at(0).viewName, QStringLiteral("Test Window"));
    // Without a transient parent the window system does not keep this window above the main one or
    // tie the two together.
    QVERIFY(!qml->transientParent());

    // Busy overlay and its cancel button.
    win->StartBusy(true, 40);
    auto *busy = qml->findChild<QObject *>(QStringLiteral("busyInd"));
    QVERIFY(busy && busy->property("visible").toBool());
    QVERIFY(win->busy);
    QCOMPARE(qml->findChild<QObject *>(QStringLiteral("busyProgress"))->property("text").toString(),
             QStringLiteral("40%"));
    win->StopBusy();
    QVERIFY(!busy->property("visible").toBool());
    QVERIFY(!win->busy);

    // "Apply" reaches the controller.
    QMetaObject::invokeMethod(qml, "applyClick");
    QVERIFY(win->calls.contains(QStringLiteral("apply")));
}

void tst_Windows::tableShowsRowsAndHeaderDrags()
{
    TestWin *win = openTestWin();
    QVERIFY(win);
    QQuickWindow *qml = win->qmlWin;
    auto *header = qml->findChild<QQuickItem *>(QStringLiteral("tvHeader"));
    QVERIFY(header);
    QQuickItem *table = nullptr;
    for (QQuickItem *item : qml->findChildren<QQuickItem *>()) {
        // The header is itself kept out of the match, and the data table is recognised by its
        // currentUserRow property. property() returns an invalid QVariant for an item that lacks
        // it.
        if (item->inherits("QQuickTableView") && item != header
            && item->property("currentUserRow").isValid()) {
            table = item;
            break;
        }
    }
    QVERIFY(table);
    QTRY_COMPARE(table->property("rows").toInt(), 5);
    QCOMPARE(table->property("columns").toInt(), 3);
    // The stretch column took the rest of the header's width.
    // The window system may resize the window once more after it is shown.
    QVERIFY(QTest::qWaitForWindowExposed(qml));
    // Each 80-pixel column takes 81 pixels with its gap, so the two fixed columns use 162. A
    // header 600 pixels wide would leave 438 for "Size". The check is repeated because a late
    // resize changes the header's width.
    QTRY_COMPARE(win->cols.getSize(QStringLiteral("Size")),
                 header->property("width").toInt() - 2 * 81);
    // Stretching the last column does not count as a user's choice, so the widths still pass as
    // defaults here. The drag further down is what ends that.
    QVERIFY(win->cols.allDefaults);

    // Drag the right edge of the first header cell 30 pixels to the right.
    QQuickItem *grip = nullptr;
    for (QQuickItem *item : itemsNamed(header, QStringLiteral("resizeGrip"))) {
        // Each header cell has its own grip. The first column's cell lies at x 0, so a parent
        // position below 1 selects it, and the width test leaves out grips that take no space.
        if (item->parentItem() && item->parentItem()->x() < 1 && item->width() > 0)
            grip = item;
    }
    QVERIFY(grip);
    // Mouse events are sent in window coordinates, so the middle of the grip is mapped from item
    // to scene coordinates first.
    const QPoint start = grip->mapToScene(QPointF(grip->width() / 2, grip->height() / 2)).toPoint();
    QTest::mousePress(qml, Qt::LeftButton, Qt::NoModifier, start);
    // The pointer moves by 10, 20 and 30 pixels in separate events, since a press followed by a
    // release alone would give the grip no drag to follow.
    for (int step = 1; step <= 3; ++step)
        QTest::mouseMove(qml, start + QPoint(10 * step, 0));
    QTest::mouseRelease(qml, Qt::LeftButton, Qt::NoModifier, start + QPoint(30, 0));
    // After the first move the width is 80 + 10 = 90, and that step has to reach the controller on
    // its own. At 30 pixels the stored width is 80 + 30 = 110, which the next line waits for.
    QVERIFY2(win->calls.contains(QStringLiteral("setColSize(0,90,)")), qPrintable(win->calls.join(' ')));
    QTRY_COMPARE(win->cols.getSize(QStringLiteral("Symbol")), 110);
    QVERIFY(!win->cols.allDefaults);
    QCOMPARE(table->property("lastVisCol").toInt(), 2);

    // A click in a cell's sort area goes to the controller.
    const QList<QQuickItem *> sortAreas = itemsNamed(header, QStringLiteral("sortArea"));
    QVERIFY(!sortAreas.isEmpty());
    QQuickItem *sortArea = sortAreas.first();
    // Five pixels from the left edge is inside the cell and away from the grip on its right edge.
    // The click must produce exactly one sort call.
    QTest::mouseClick(qml, Qt::LeftButton, Qt::NoModifier,
                      sortArea->mapToScene(QPointF(5, sortArea->height() / 2)).toPoint());
    QVERIFY(win->calls.filter(QStringLiteral("setSort(")).size() == 1);
}

// Columns hidden and laid out again: the header shows each title of a shown column once,
// where the column is, and no title of a hidden one (cells of earlier layouts stay behind).
void tst_Windows::headerShowsOnlyLaidOutTitles()
{
    TestWin *win = openTestWin();
    QVERIFY(win);
    QQuickWindow *qml = win->qmlWin;
    QVERIFY(QTest::qWaitForWindowExposed(qml));
    auto *header = qml->findChild<QQuickItem *>(QStringLiteral("tvHeader"));
    QVERIFY(header);
    auto shownTitles = [header] {
        QStringList titles;
        for (QQuickItem *caption : itemsNamed(header, QStringLiteral("caption"))) {
            // A caption counts just when it and its cell are both visible. The entry joins the
            // text with the cell's x position, for example "Price@81", so a title left at an old
            // place is noticed as well as a missing one.
            if (caption->isVisible() && caption->parentItem()->isVisible())
                titles << QStringLiteral("%1@%2").arg(caption->property("text").toString())
                                  .arg(caption->parentItem()->x());
        }
        // The order of child items need not follow the columns, so the list is sorted by text.
        // That is why the expected lists read Price, Size, Symbol and not left to right.
        titles.sort();
        return titles;
    };
    // With 80-pixel columns and a one-pixel gap the cells start at 0, 81 and 162.
    QTRY_COMPARE(shownTitles(), (QStringList{QStringLiteral("Price@81"), QStringLiteral("Size@162"),
                                             QStringLiteral("Symbol@0")}));

    const int size = win->cols.getSize(QStringLiteral("Size"));
    // Three rounds, because cells from one layout are still around in the next and a leftover
    // title may appear only after the columns have been hidden and shown again.
    for (int round = 0; round < 3; ++round) {
        // Width 0 hides the column. After the forced layout "Size" has to move from 162 to 81, the
        // place "Price" had.
        win->cols.sizes.insert(QStringLiteral("Price"), 0);
        QMetaObject::invokeMethod(qml, "tableForceLayout", Q_ARG(QVariant, QString()));
        QTRY_COMPARE(shownTitles(), (QStringList{QStringLiteral("Size@81"), QStringLiteral("Symbol@0")}));
        win->cols.setSize(QStringLiteral("Price"), 80);
        win->cols.setSize(QStringLiteral("Size"), size - 10);
        QMetaObject::invokeMethod(qml, "tableForceLayout", Q_ARG(QVariant, QString()));
        QTRY_COMPARE(shownTitles(), (QStringList{QStringLiteral("Price@81"), QStringLiteral("Size@162"),
                                                 QStringLiteral("Symbol@0")}));
        // The width taken down by 10 a few lines above is put back, so each round starts from the
        // same widths.
        win->cols.setSize(QStringLiteral("Size"), size);
    }
}

void tst_Windows::comboBoxSetsAndResets()
{
    TestWin *win = openTestWin();
    QVERIFY(win);
    win->setCtrlVal(QStringLiteral("cbContract"), 12);
    QCOMPARE(win->getCtrlCurrentId(QStringLiteral("cbContract")), 12);
    QCOMPARE(win->getCtrlCurrentText(QStringLiteral("cbContract")), QStringLiteral("JUN24"));
    // A selection made from code reaches the controller just as a user's choice does, with the id
    // and the text belonging to it.
    QCOMPARE(win->calls.filter(QStringLiteral("comboSelected")),
             QStringList{QStringLiteral("comboSelected(12,JUN24)")});
    // The same id again emits nothing; after a reset it chooses again.
    win->setCtrlVal(QStringLiteral("cbContract"), 12);
    QCOMPARE(win->calls.filter(QStringLiteral("comboSelected")).size(), 1);
    win->resetCtrlSelect(QStringLiteral("cbContract"));
    QCOMPARE(win->getCtrlCurrentText(QStringLiteral("cbContract")), QString());
    // A box without a selection reads as -1, while a control that does not exist reads as 0, as
    // checked below. Callers have to keep the two apart.
    QCOMPARE(win->getCtrlCurrentId(QStringLiteral("cbContract")), -1);
    win->setCtrlVal(QStringLiteral("cbContract"), 12);
    QCOMPARE(win->calls.filter(QStringLiteral("comboSelected")).size(), 2);
    // Unknown id: nothing.
    win->setCtrlVal(QStringLiteral("cbContract"), 99);
    // An id that is not in the model leaves the previous selection in place and does not clear the
    // box.
    QCOMPARE(win->getCtrlCurrentId(QStringLiteral("cbContract")), 12);
    // A control the window lacks reads as empty.
    QCOMPARE(win->getCtrlCurrentId(QStringLiteral("noSuchCtrl")), 0);
    QCOMPARE(win->getCtrlCurrentText(QStringLiteral("noSuchCtrl")), QString());

    // The window base's contract box driver.
    QMetaObject::invokeMethod(win->qmlWin, "setContractVisible", Q_ARG(QVariant, true),
                              Q_ARG(QVariant, 11), Q_ARG(QVariant, 12));
    // The second argument becomes the selected contract, and the third is stored on the box as its
    // current contract without being selected.
    QCOMPARE(win->getCtrlCurrentId(QStringLiteral("cbContract")), 11);
    QCOMPARE(win->findCtrl(QStringLiteral("cbContract"))->property("idCurrentContract").toInt(), 12);
}

void tst_Windows::setupMenuListsCommonItems()
{
    TestWin *win = openTestWin();
    QVERIFY(win);
    QStringList captions;
    // Separators are shown as "-", so the comparison covers the grouping of the menu as well as
    // its order.
    for (const SetupItem &item : win->setupMenu.items)
        captions << (item.type == TnSetupModel::SeparatorType ? QStringLiteral("-") : item.name);
    QCOMPARE(captions, (QStringList{"Desktop", "Stop Local Alerts", "Symbol Lookup", "Settings", "-",
                                    "Hide Control Panel", "Stay on Top"}));
    // Shortcut texts of the global hotkeys.
    const int lookup = win->setupMenu.indexOfAction(QStringLiteral("symbol_lookup"));
    QCOMPARE(win->setupMenu.items.at(lookup).shortcut,
             hub->globalHotkey.getHotkeyString(QStringLiteral("SymbolLookup")));
    QCOMPARE(win->findCtrl(QStringLiteral("actSymbolLookup"))->property("shortcut").toString(),
             hub->globalHotkey.getString(QStringLiteral("SymbolLookup")));

    // The menu of the "setup" button shows the visible rows; a choice reaches the controller.
    win->qmlWin->requestActivate();
    QTRY_VERIFY(win->qmlWin->isActive());
    QMetaObject::invokeMethod(win->qmlWin, "openSetupMenuFromButton");
    QObject *menu = win->findCtrl(QStringLiteral("menuSetup"));
    QVERIFY(menu);
    QTRY_VERIFY(menu->property("opened").toBool());
    QVERIFY(win->findCtrl(QStringLiteral("btnSetup"))->property("isChecked").toBool());
    // The choice is made by sending the menu's own signal with the action, so the test does not
    // depend on where the entry is drawn.
    QMetaObject::invokeMethod(menu, "selected", Q_ARG(QString, QStringLiteral("stay_on_top")),
                              Q_ARG(QString, QString()), Q_ARG(QString, QStringLiteral("Stay on Top")),
                              Q_ARG(int, 0));
    // 0x40000 is the value of Qt::WindowStaysOnTopHint. The property holds the flag itself and not
    // a yes or no, and goes back to 0 when the option is switched off.
    QCOMPARE(win->qmlWin->property("stayOnTop").toInt(), 0x40000);
    QVERIFY(win->qmlWin->flags() & Qt::WindowStaysOnTopHint);
    // The menu is destroyed once a choice is made, so looking it up by name fails again, and the
    // button must not stay pressed. The lookup is repeated because the deletion runs from the
    // event loop.
    QTRY_VERIFY(!win->findCtrl(QStringLiteral("menuSetup")));
    QVERIFY(!win->findCtrl(QStringLiteral("btnSetup"))->property("isChecked").toBool());
    // Twice: off again.
    win->setupMenuProc(QStringLiteral("stay_on_top"), QString());
    QCOMPARE(win->qmlWin->property("stayOnTop").toInt(), 0);
    // Control panel switch.
    win->setupMenuProc(QStringLiteral("hide_ctrl_panel"), QString());
    QVERIFY(!win->findCtrl(QStringLiteral("ctrlPanel"))->property("visible").toBool());
    // A window item goes to the window.
    win->setupMenuProc(QStringLiteral("module_settings"), QString(), 3);
    // An action the window base does not handle itself is passed to onSetupMenu() with its number,
    // here 3. The gap between the commas is the empty second argument.
    QVERIFY(win->calls.contains(QStringLiteral("setup(module_settings,,3)")));
}

void tst_Windows::applyWinState_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("geometryApplied");
    QTest::addColumn<bool>("uuidTaken");
    // A restored window takes geometry and identity from the record. A clone takes the geometry
    // but keeps its own uuid, because the hub finds windows by uuid and two with the same one
    // could not be told apart. A reload takes neither.
    QTest::newRow("0 restored record") << 0 << true << true;
    QTest::newRow("1 clone") << 1 << true << false;
    QTest::newRow("2 reload keeps geometry") << 2 << false << false;
}

void tst_Windows::applyWinState()
{
    QFETCH(int, kind);
    QFETCH(bool, geometryApplied);
    QFETCH(bool, uuidTaken);
    TestWin *win = openTestWin();
    QVERIFY(win);
    // Geometry and uuid are noted before the record is applied, since the reload row has to prove
    // that both stayed the same.
    const QRect before = win->qmlWin->geometry();
    const QUuid ownUuid = win->winUuid;
    TnLayoutData rec;
    rec.objName = QStringLiteral("TestWin");
    rec.winUuid = QUuid::createUuid();
    rec.x = 40;
    rec.y = 50;
    rec.width = 500;
    rec.height = 300;
    rec.stayOnTop = true;
    rec.hideCtrlPanel = true;
    // Opening the window may already have logged calls, so the list is emptied to make sure
    // "applyProperties" comes from this record.
    win->calls.clear();
    win->setLayoutData(rec, kind);
    QVERIFY(!win->statePending);
    QCOMPARE(win->winUuid, uuidTaken ? rec.winUuid : ownUuid);
    QCOMPARE(win->calls.contains(QStringLiteral("applyProperties")), true);
    if (geometryApplied) {
        QTRY_COMPARE(win->qmlWin->geometry(), QRect(40, 50, 500, 300));
        QCOMPARE(win->qmlWin->property("stayOnTop").toInt(), 0x40000);
        QCOMPARE(win->qmlWin->property("hideCtrlPanel").toBool(), true);
        // The view's own size-and-centre step leaves a placed window alone.
        QCOMPARE(win->qmlWin->property("geometryRestored").toBool(), true);
    } else {
        QCOMPARE(win->qmlWin->geometry(), before);
        QCOMPARE(win->qmlWin->property("geometryRestored").toBool(), false);
        QCOMPARE(win->qmlWin->property("stayOnTop").toInt(), 0);
    }
}

void tst_Windows::offScreenRecordIsCentredAndClamped()
{
    TestWin *win = openTestWin();
    QVERIFY(win);
    QScreen *primary = QGuiApplication::primaryScreen();
    const QRect full = primary->geometry();
    // setWinGeometry() takes x, y, height and width, in that order, so the last two are the
    // reverse of QRect. Here the position is off the screen, and both sizes are 400 pixels larger
    // than it.
    win->setWinGeometry(full.right() + 5000, full.bottom() + 5000, full.height() + 400,
                        full.width() + 400);
    QTRY_COMPARE(win->qmlWin->size(), full.size());
    // The size is first cut to the screen's size. Centring a window exactly as large as the screen
    // then puts it at the screen's top left corner.
    QCOMPARE(win->qmlWin->position(), full.topLeft());
    // Top-left off-screen, far corner on a screen: stays where it is put.
    win->setWinGeometry(-100, -100, 300, 400);
    // A window 400 wide and 300 high at -100,-100 still reaches to about 300,200, so part of it
    // can be seen and it is not moved.
    QTRY_COMPARE(win->qmlWin->geometry(), QRect(-100, -100, 400, 300));
}

void tst_Windows::extremeRecordStaysOnAScreen_data()
{
    QTest::addColumn<QByteArray>("place");
    // Adding the width of 500 to an x of 2147483647 does not fit into an int, so a far edge worked
    // out in int arithmetic would be wrong.
    QTest::newRow("x at int max") << QByteArray(R"("x":2147483647,"y":50,"width":500,"height":300)");
    QTest::newRow("y at int max") << QByteArray(R"("x":40,"y":2147483647,"width":500,"height":300)");
    QTest::newRow("both at int max, sizes at int max")
            << QByteArray(R"("x":2147483647,"y":2147483647,"width":2147483647,"height":2147483647)");
    // The sum -2147483648 + -2147483548 is -4294967196, which wraps to 100 in 32 bits. A far
    // corner computed that way looks as if it were on the screen although the window is nowhere
    // near it.
    QTest::newRow("int min, sizes that wrap onto the screen")
            << QByteArray(R"("x":-2147483648,"y":-2147483648,"width":-2147483548,"height":-2147483548)");
    QTest::newRow("sizes at int max") << QByteArray(R"("x":40,"y":50,"width":2147483647,"height":2147483647)");
    QTest::newRow("negative sizes") << QByteArray(R"("x":40,"y":50,"width":-500,"height":-300)");
    // These numbers are valid JSON but fit no int, so the row covers reading the record as well as
    // placing the window.
    QTest::newRow("beyond int") << QByteArray(R"("x":1e300,"y":-1e300,"width":1e20,"height":-1e20)");
}

// Whatever a saved record holds, the window opens at least partly on a screen and no
// larger than it.
void tst_Windows::extremeRecordStaysOnAScreen()
{
    QFETCH(QByteArray, place);
    TestWin *win = openTestWin();
    QVERIFY(win);
    TnLayoutData rec;
    // Each row holds just the four place members, which are completed here to a whole record.
    // Going through fromJson() gives the numbers the same reading as a stored record.
    QVERIFY(rec.fromJson(R"({"objName":"TestWin",)" + place + "}"));
    win->setLayoutData(rec, 0);
    const QRect full = QGuiApplication::primaryScreen()->geometry();
    const auto shown = [win] {
        const QRect g = win->qmlWin->geometry();
        // A rectangle without area intersects nothing, so the size is raised to at least one
        // pixel. A window of no size then still counts as shown when its corner is on the screen.
        return QRect(g.topLeft(), g.size().expandedTo(QSize(1, 1)));
    };
    QTRY_VERIFY2(full.intersects(shown()), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                          .arg(shown().x()).arg(shown().y())
                                                          .arg(shown().width()).arg(shown().height())));
    QVERIFY(win->qmlWin->width() <= full.width());
    QVERIFY(win->qmlWin->height() <= full.height());
}

void tst_Windows::maximizeFillsTheAvailableArea()
{
    TestWin *win = openTestWin();
    QVERIFY(win);
    win->setWinGeometry(30, 40, 300, 400);
    QTRY_COMPARE(win->qmlWin->geometry(), QRect(30, 40, 400, 300));
    TnLayoutData rec;
    rec.x = 30;
    rec.y = 40;
    rec.width = 400;
    rec.height = 300;
    // The numbers match QWindow::Visibility: 2 is windowed, 3 minimized and 4 maximized.
    rec.userVisibility = 4;
    rec.userVisibilityAll = 4;
    win->setLayoutData(rec, 0);
    // A maximized window leaves a border of one pixel on each side, so an available area of 1920
    // by 1040 gives a window of 1918 by 1038.
    const QRect avail = win->qmlWin->screen()->availableGeometry().adjusted(1, 1, -1, -1);
    QTRY_COMPARE(win->qmlWin->geometry(), avail);
    QCOMPARE(win->qmlWin->property("userVisibility").toInt(), 4);
    // The place before maximizing is remembered separately. Switching back to 2 depends on it,
    // because by then the view's own geometry is that of the whole area.
    QCOMPARE(win->normalGeometry, QRect(30, 40, 400, 300));
    win->setWinVisibility(2);
    QTRY_COMPARE(win->qmlWin->geometry(), QRect(30, 40, 400, 300));

    // A minimized record leaves the window minimized.
    rec.userVisibility = 2;
    // The two fields can disagree: the first says windowed and this one minimized, and the window
    // has to end up minimized.
    rec.userVisibilityAll = 3;
    win->setLayoutData(rec, 0);
    QCOMPARE(win->qmlWin->visibility(), QWindow::Minimized);
    QCOMPARE(win->qmlWin->property("userVisibilityAll").toInt(), 3);
}

void tst_Windows::activationStopsTheAlertSound_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("playing");
    QTest::newRow("caption pressed") << "caption" << true;
    QTest::newRow("raised by the hub") << "hub" << true;
    QTest::newRow("window outside the list") << "outside" << true;
    QTest::newRow("caption pressed, nothing playing") << "caption" << false;
}

// Activating an alerted window silences the alert sound first, then clears its mark.
void tst_Windows::activationStopsTheAlertSound()
{
    QFETCH(QString, how);
    QFETCH(bool, playing);
    // The player is a child of the hub and is deleted with it in cleanup().
    auto *sound = new RecordingSound(hub.get());
    hub->alertPlayer = sound;
    // A player that is already set has to be returned as it is. If the hub made its own here, the
    // recorder would see no calls.
    QCOMPARE(hub->alertSoundPlayer(), sound);
    if (playing) {
        sound->setSource(QUrl::fromLocalFile(QStringLiteral("/tmp/alert.wav")));
        sound->play();
    }
    // Removes the "play" from the setup above, so the list shows just what the activation causes.
    sound->calls.clear();

    TestWin *win = openTestWin();
    QVERIFY(win);
    const int row = hub->winCtrlIdxByObjName(win->objName);
    QVERIFY(row >= 0);
    hub->winModel->rows[row].alert = true;
    // The spy starts after the mark has been set, so the one change it should see is the clearing
    // of that mark.
    QSignalSpy changed(hub->winModel, &QAbstractItemModel::dataChanged);

    // Declared outside the branches so that the extra controller lives until the checks are done,
    // and released at the end of the function, before cleanup() deletes the hub.
    std::unique_ptr<TestWin> stray;
    if (how == QLatin1String("caption")) {
        auto *bar = win->qmlWin->findChild<QQuickItem *>(QStringLiteral("captionBar"));
        QVERIFY(bar);
        const QPointF at = bar->mapToScene(QPointF(bar->width() / 2, bar->height() / 2));
        QTest::mousePress(win->qmlWin, Qt::LeftButton, Qt::NoModifier, at.toPoint());
        QTest::mouseRelease(win->qmlWin, Qt::LeftButton, Qt::NoModifier, at.toPoint());
    } else if (how == QLatin1String("hub")) {
        hub->requestActivateWin(win->objName);
    } else {
        // Built directly and not through the hub, so it has no row in the window list.
        stray = std::make_unique<TestWin>(hub.get(), QStringLiteral("Stray"), false);
        stray->winActivate();
    }

    // A stop is sent just when something plays; with a silent player the list has to stay empty.
    QCOMPARE(sound->calls, playing ? QStringList{QStringLiteral("stop")} : QStringList());
    QCOMPARE(sound->playbackState(), QMediaPlayer::StoppedState);
    const bool outside = how == QLatin1String("outside");
    // Activation clears the mark of the activated window alone. The window outside the list stops
    // the sound, but the alerted row keeps its mark and no change is signalled.
    QCOMPARE(hub->winModel->rows.at(row).alert, outside);
    QCOMPARE(changed.count(), outside ? 0 : 1);
}

void tst_Windows::updateTitleAndClock()
{
    TestWin *win = openTestWin();
    QVERIFY(win);
    win->updateTitle(QString(), QStringLiteral(" 5m"), 300);
    // The suffix brings its own leading space, so "TW" and " 5m" join without another. A symbol is
    // added after " - ", and an empty one adds no dash.
    QCOMPARE(win->qmlWin->title(), QStringLiteral("TW 5m"));
    win->updateTitle(QStringLiteral("ESH4"), QStringLiteral(" 5m"), 300);
    QCOMPARE(win->qmlWin->title(), QStringLiteral("TW 5m - ESH4"));
    const WinListItem &row = hub->winModel->rows.at(hub->winCtrlIdxByObjName(win->objName));
    QCOMPARE(row.viewName, QStringLiteral("Test Window 5m - ESH4"));
    QCOMPARE(row.symbolText, QStringLiteral("ESH4"));
    QCOMPARE(row.tf, 300);

    // The hub reads the time through this function, so a fixed value makes the displayed text
    // predictable. With the server offset at 0 it is shown unchanged.
    hub->clock = [] { return QDateTime(QDate(2024, 3, 1), QTime(12, 34, 56), Qt::UTC); };
    hub->serverTimeOffsetMs = 0;
    // A waiting update is carried out by the next clock tick: slot_UpdateTime() calls
    // onApplyClick(), which logs "apply", and takes the flag back.
    win->updatePending = true;
    win->slot_UpdateTime();
    QCOMPARE(win->qmlWin->property("txtTime").toString(), QStringLiteral("12:34:56"));
    QCOMPARE(win->findCtrl(QStringLiteral("txtTime"))->property("text").toString(),
             QStringLiteral("12:34:56"));
    QVERIFY(win->calls.contains(QStringLiteral("apply")));
    QVERIFY(!win->updatePending);
}

RecordingSound *tst_Windows::recordSounds()
{
    auto *sound = new RecordingSound(hub.get());
    hub->alertPlayer = sound;
    // 1 stands for an output device being present. noAudioDevicePlaysNothing() sets 0 to get the
    // opposite, and has to do so after calling this helper.
    hub->audioOutputState = 1;
    hub->soundAvailable = true;
    return sound;
}

void tst_Windows::replayAlertSound_data()
{
    QTest::addColumn<bool>("replay");
    QTest::addColumn<QString>("replaySound");
    QTest::addColumn<bool>("replaced");

    QTest::newRow("live: the rule's sound") << false << "bell.wav" << false;
    QTest::newRow("replay: the replay sound") << true << "bell.wav" << true;
    QTest::newRow("replay, none set") << true << "" << false;
    QTest::newRow("replay, a device") << true << "file:///dev/zero" << false;
    QTest::newRow("replay, a device behind a wav name") << true << "zero.wav" << false;
    QTest::newRow("replay, a folder named x.wav") << true << "x.wav" << false;
    QTest::newRow("replay, a text file") << true << "notes.txt" << false;
    QTest::newRow("replay, a missing file") << true << "gone.wav" << false;
}

// In replay mode "ReplayAlertSound" replaces the alert's sound only when it names a
// regular local audio file.
void tst_Windows::replayAlertSound()
{
    QFETCH(bool, replay);
    QFETCH(QString, replaySound);
    QFETCH(bool, replaced);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    for (const char *name : {"bell.wav", "notes.txt"}) {
        QFile f(dir.filePath(QLatin1String(name)));
        QVERIFY(f.open(QIODevice::WriteOnly));
        // Both files get the same four bytes, so it is the name and not the content that tells
        // "bell.wav" from "notes.txt". The recorder never decodes them.
        f.write("RIFF");
    }
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("x.wav")));
    // The link has a name that looks like audio but leads to a device, so a check of the name
    // alone would accept it.
    QVERIFY(QFile::link(QStringLiteral("/dev/zero"), dir.filePath(QStringLiteral("zero.wav"))));
    // An empty setting and a full file address are used as they are. Other names are turned into
    // an address inside the temporary folder, where "gone.wav" was deliberately not created.
    const QString setting = replaySound.isEmpty() || replaySound.startsWith(QLatin1String("file:"))
            ? replaySound
            : QUrl::fromLocalFile(dir.filePath(replaySound)).toString();
    hub->alertProp.setString(QStringLiteral("ReplayAlertSound"), setting);

    RecordingSound *sound = recordSounds();
    TestWin *win = openTestWin();
    QVERIFY(win);
    win->simulator = replay;
    const QUrl ruleSound(QStringLiteral("qrc:/img/notify.wav"));
    win->showLocalAlert(nullptr, QUuid(), QStringLiteral("5"), LimitTypes::vol, false, false,
                        QStringLiteral("Above 5"), true, ruleSound, false, false, false,
                        QStringLiteral("Volume Above 5"), 0, 5,
                        std::numeric_limits<double>::quiet_NaN());
    // Nothing was playing, so no stop comes before the play. The loop count of 1 below follows
    // from the looping flag being false in this call.
    QCOMPARE(sound->calls, QStringList{QStringLiteral("play")});
    QCOMPARE(sound->source(), replaced ? QUrl(setting) : ruleSound);
    QCOMPARE(sound->loops(), 1);
}

// Trade sounds play on the alerts' player: a fill during a looping alert replaces it.
void tst_Windows::tradeSoundReplacesALoopingAlert()
{
    RecordingSound *sound = recordSounds();
    TestWin *win = openTestWin();
    QVERIFY(win);
    const QUrl alert = QUrl::fromLocalFile(QStringLiteral("/tmp/alert.wav"));
    // The second flag after the sound address is true here and false in replayAlertSound(). It
    // makes the alert loop, which shows as the Infinite loop count.
    win->showLocalAlert(nullptr, QUuid(), QStringLiteral("5"), LimitTypes::vol, false, false,
                        QStringLiteral("Above 5"), true, alert, false, true, false,
                        QStringLiteral("Volume Above 5"), 0, 5,
                        std::numeric_limits<double>::quiet_NaN());
    QCOMPARE(sound->loops(), int(QMediaPlayer::Infinite));
    QCOMPARE(sound->playbackState(), QMediaPlayer::PlayingState);
    sound->calls.clear();

    const QUrl fill(QStringLiteral("qrc:/img/notify.wav"));
    emit hub->trading->sig_PlaySound(fill);
    // The stop has to come before the play, and the loop count has to return to 1. Otherwise the
    // trade sound would go on with the alert's endless loop.
    QCOMPARE(sound->calls, (QStringList{QStringLiteral("stop"), QStringLiteral("play")}));
    QCOMPARE(sound->source(), fill);
    QCOMPARE(sound->loops(), 1);

    // The same alert again is a different sound from what plays now: it starts over.
    sound->calls.clear();
    win->showLocalAlert(nullptr, QUuid(), QStringLiteral("5"), LimitTypes::vol, false, false,
                        QStringLiteral("Above 5"), true, alert, false, true, false,
                        QStringLiteral("Volume Above 5"), 0, 5,
                        std::numeric_limits<double>::quiet_NaN());
    QCOMPARE(sound->calls, (QStringList{QStringLiteral("stop"), QStringLiteral("play")}));
    QCOMPARE(sound->source(), alert);

    // The engine's empty address before a fill only stops what plays.
    sound->calls.clear();
    // An empty address has nothing to play, so the looping sound ends and the player stays
    // stopped.
    emit hub->trading->sig_PlaySound(QUrl());
    QCOMPARE(sound->calls, QStringList{QStringLiteral("stop")});
    QCOMPARE(sound->playbackState(), QMediaPlayer::StoppedState);
}

void tst_Windows::stopLocalAlertsStopsATradeSound()
{
    RecordingSound *sound = recordSounds();
    TestWin *win = openTestWin();
    QVERIFY(win);
    emit hub->trading->sig_PlaySound(QUrl(QStringLiteral("qrc:/img/notify.wav")));
    QCOMPARE(sound->calls, QStringList{QStringLiteral("play")});
    // The player is shared, so stopping the local alerts also ends a sound that came from trading.
    win->slot_StopLocalAlerts();
    QCOMPARE(sound->calls, (QStringList{QStringLiteral("play"), QStringLiteral("stop")}));
    QCOMPARE(sound->playbackState(), QMediaPlayer::StoppedState);
}

// Without an output device no player is made and nothing plays, alert or trade sound.
void tst_Windows::noAudioDevicePlaysNothing()
{
    // Set before the first sound is requested, so the hub has no reason yet to create a player;
    // the check below expects none to have been made.
    hub->audioOutputState = 0;
    TestWin *win = openTestWin();
    QVERIFY(win);
    emit hub->trading->sig_PlaySound(QUrl(QStringLiteral("qrc:/img/notify.wav")));
    win->showLocalAlert(nullptr, QUuid(), QStringLiteral("5"), LimitTypes::vol, false, false,
                        QStringLiteral("Above 5"), true, QUrl(QStringLiteral("qrc:/img/notify.wav")),
                        false, true, false, QStringLiteral("Volume Above 5"), 0, 5,
                        std::numeric_limits<double>::quiet_NaN());
    QVERIFY(!hub->alertPlayer);

    // A player set before (a test's) is not asked to play either.
    RecordingSound *sound = recordSounds();
    // recordSounds() has just announced a device, so this has to follow it. soundAvailable stays
    // true, which shows that the missing device is enough to keep the player silent.
    hub->audioOutputState = 0;
    emit hub->trading->sig_PlaySound(QUrl(QStringLiteral("qrc:/img/notify.wav")));
    win->showLocalAlert(nullptr, QUuid(), QStringLiteral("5"), LimitTypes::vol, false, false,
                        QStringLiteral("Above 5"), true, QUrl(QStringLiteral("qrc:/img/notify.wav")),
                        false, true, false, QStringLiteral("Volume Above 5"), 0, 5,
                        std::numeric_limits<double>::quiet_NaN());
    QCOMPARE(sound->calls, QStringList());
}

void tst_Windows::closeProtocol()
{
    TestWin *win = openTestWin();
    QVERIFY(win);
    // Guarded pointers, because both objects are deleted during this test. They turn null at that
    // moment, while win must not be used after the window has closed.
    QPointer<TestWin> ctrl(win);
    QPointer<QQuickWindow> qml(win->qmlWin);
    hub->globalProp.bools[QStringLiteral("ConfirmWindowClose")] = true;
    // The dialog is searched for anew each time, by name, visibility and code. One that is already
    // hidden does not count, so the second question can be told from the first.
    const auto question = [&qml]() -> QQuickWindow * {
        for (QQuickWindow *w : qml->findChildren<QQuickWindow *>()) {
            if (w->objectName() == QLatin1String("QuestionDialog") && w->isVisible()
                && w->property("dialog_code").toString() == QLatin1String("close"))
                return w;
        }
        return nullptr;
    };

    // Refused and asked.
    qml->close();
    QVERIFY(qml->isVisible());
    QTRY_VERIFY(question());
    QCOMPARE(question()->findChild<QObject *>(QStringLiteral("message"))->property("text").toString(),
             QStringLiteral("Are you sure you want to close this window?"));
    // "No": still open, a later close asks again.
    QMetaObject::invokeMethod(qml, "questionDialogResult", Q_ARG(QString, QStringLiteral("close")),
                              Q_ARG(bool, false));
    question()->close();
    QVERIFY(!qml->property("closeAccepted").toBool());
    QVERIFY(qml->isVisible());
    qml->close();
    QTRY_VERIFY(question());

    // "Yes": hidden, destroyed, row and controller gone.
    QMetaObject::invokeMethod(qml, "questionDialogResult", Q_ARG(QString, QStringLiteral("close")),
                              Q_ARG(bool, true));
    // At this point the view has been detached but the controller still exists. Both are deleted
    // later from the event loop, which is why the next checks wait, and why ctrl may still be read
    // here.
    QVERIFY(ctrl && ctrl->calls.contains(QStringLiteral("onQmlDestroyed")));
    QVERIFY(!ctrl->qmlWin);
    QTRY_VERIFY(!qml);
    QTRY_VERIFY(!ctrl);
    QCOMPARE(hub->winModel->rowCount(), 1);
    QCOMPARE(hub->lastClosedWin, QStringLiteral("TestWin_1"));
}

void tst_Windows::servicesRefuseMissingDialogs()
{
    TestWin *win = openTestWin();
    QVERIFY(win);
    // The lookup's document is there: the setup entry opens it.
    win->setupMenuProc(QStringLiteral("symbol_lookup"), QString());
    QVERIFY(win->qmlWin->property("winSymbolLookup").value<QObject *>());
    // The dialog runner takes plain document names only.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("Refused dialog name")));
    win->runDialog(QStringLiteral("../../etc/x"));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("No dialog document")));
    win->runDialog(QStringLiteral("NoSuchDialog"));
    // The last loaded document is still the window's own, so neither of the two calls got as far
    // as loading something.
    QCOMPARE(hub->lastQml, QStringLiteral("qrc:/qml/module/TestWin.qml"));
}

// The application settings in the property dialog: an edit stays pending until "Apply";
// the window's controller hears of it once, with the set already committed.
void tst_Windows::propertyDialogAnswersTheController()
{
    TestWin *win = openTestWin();
    QVERIFY(win);
    TnBaseProp &prop = hub->globalProp;
    // The edit below sets the value to false, so the test would prove nothing unless it starts as
    // true.
    QVERIFY(prop.getBool(QStringLiteral("AutoRun")));
    // Functions of a QML document take their arguments as QVariant, so each one is wrapped, the
    // property set included.
    QMetaObject::invokeMethod(win->qmlWin, "propertyDialogShow2", Q_ARG(QVariant, QStringLiteral("globalProp")),
                              Q_ARG(QVariant, QStringLiteral("GLOBAL SETTINGS")),
                              Q_ARG(QVariant, QVariant::fromValue<QObject *>(&prop)),
                              Q_ARG(QVariant, false), Q_ARG(QVariant, false));
    QPointer<QQuickWindow> dialog = win->qmlWin->findChild<QQuickWindow *>(QStringLiteral("PropertyDialog"));
    QVERIFY(dialog);
    QCOMPARE(dialog->title(), QStringLiteral("global settings"));
    QVERIFY(win->qmlWin->property("isDialogRun").toBool());
    const QModelIndex autoRun = prop.index(prop.indexOfKey(QStringLiteral("AutoRun")));
    // The dialog's edits go through value_role and are held back. getBool() on the next line still
    // gives the old value, because nothing has been applied.
    QVERIFY(prop.setData(autoRun, false, TnBaseProp::value_role));
    QVERIFY(prop.getBool(QStringLiteral("AutoRun")));
    win->calls.clear();
    QMetaObject::invokeMethod(dialog, "result", Q_ARG(QVariant, int(TnBaseProp::ApplyRes)));
    QCOMPARE(win->calls, QStringList{QStringLiteral("propDialogRes(globalProp,0)")});
    QVERIFY(!prop.getBool(QStringLiteral("AutoRun")));
    QTRY_VERIFY(!dialog);
    // Checked again after the dialog has gone, because closing it must not report a second result
    // to the controller.
    QCOMPARE(win->calls.size(), 1);
    QVERIFY(!win->qmlWin->property("isDialogRun").toBool());
}

void tst_Windows::textConversions()
{
    QCOMPARE(TnData::timeStrToMinId(QStringLiteral("23:59")), 1439);
    QCOMPARE(TnData::timeStrToMinId(QStringLiteral("07:05:30")), 425);
    QCOMPARE(TnData::timeStrToMinId(QString()), -1);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("a.wav"));
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // The file may be empty but has to exist, since getUrlLocalFile() returns an empty string for
    // a local address without a file and for an address that is not local.
    f.close();
    QCOMPARE(TnData::getUrlLocalFile(QUrl::fromLocalFile(file)), file);
    // The path function gives the folder as an address in text form, whereas the file function
    // gives a plain file name.
    QCOMPARE(TnData::getUrlLocalPath(QUrl::fromLocalFile(file)),
             QUrl::fromLocalFile(dir.path()).toString());
    QCOMPARE(TnData::getUrlLocalFile(QUrl::fromLocalFile(dir.filePath(QStringLiteral("none")))), QString());
    QCOMPARE(TnData::getUrlLocalFile(QUrl(QStringLiteral("https://example.invalid/a.wav"))), QString());
}

void tst_Windows::cloneWindow_data()
{
    QTest::addColumn<QString>("cls");
    QTest::addColumn<bool>("independent");
    QTest::newRow("plain window") << QStringLiteral("TestWin") << false;
    QTest::newRow("in Independent Mode") << QStringLiteral("TestClone") << true;
}

void tst_Windows::cloneWindow()
{
    QFETCH(QString, cls);
    QFETCH(bool, independent);
    TestWin *source = openTestWin(cls);
    QVERIFY(source);
    source->propText = QStringLiteral("columns=3");
    source->setWinGeometry(30, 40, 300, 420);
    // Waits for the window to take its place before cloning, since the copy is expected at exactly
    // this rectangle, 420 wide and 300 high.
    QTRY_COMPARE(source->qmlWin->geometry(), QRect(30, 40, 420, 300));
    source->setupMenuProc(QStringLiteral("hide_ctrl_panel"), QString());
    if (independent) {
        source->setupMenuProc(QStringLiteral("independent_mode"), QString());
        QVERIFY(source->independentMode);
    }
    const int rows = hub->winModel->rowCount();
    source->setupMenuProc(QStringLiteral("clone_window"), QString());
    QCOMPARE(hub->winModel->rowCount(), rows + 1);
    TestWin *clone = nullptr;
    // The closing entry has no controller, so its null pointer is skipped. The remaining row that
    // is not the source is the copy.
    for (const WinListItem &row : hub->winModel->rows) {
        if (row.win && row.win != source)
            clone = static_cast<TestWin *>(row.win);
    }
    QVERIFY(clone);
    QTRY_VERIFY(clone->qmlWin);
    QCOMPARE(clone->className, cls);
    // Kind 1 is the clone kind from applyWinState(): the geometry and properties come from the
    // source, while the uuid remains the copy's own, as checked below.
    QCOMPARE(clone->loadKind, 1);
    QVERIFY(!clone->statePending);
    QVERIFY(clone->winUuid != source->winUuid);
    QTRY_COMPARE(clone->qmlWin->geometry(), QRect(30, 40, 420, 300));
    QCOMPARE(clone->qmlWin->property("hideCtrlPanel").toBool(), true);
    QCOMPARE(clone->propText, QStringLiteral("columns=3"));
    // Switched on by the record, without a question.
    QCOMPARE(clone->independentMode, independent);
    QCOMPARE(clone->qmlWin->property("independentMode").toBool(), independent);
    QVERIFY(!clone->qmlWin->property("isDialogRun").toBool());
    if (independent)
        QCOMPARE(clone->setupMenu.items.constFirst().action, QStringLiteral("clone_window"));
}

void tst_Windows::cloneAtTheWindowLimit()
{
    TestWin *source = openTestWin();
    QVERIFY(source);
    // Rows without controllers fill the list cheaply. The loop ends at 301 rows, which is 300
    // windows plus the closing entry, so the limit has just been reached.
    while (hub->winModel->rowCount() <= 300) {
        WinListItem row;
        row.objectName = QStringLiteral("filler_%1").arg(hub->winModel->rowCount());
        hub->winModel->insertRow(hub->winModel->rowCount() - 1, row);
    }
    const int counter = hub->winCounter;
    source->setupMenuProc(QStringLiteral("clone_window"), QString());
    QCOMPARE(hub->winModel->rowCount(), 301);
    QCOMPARE(hub->winCounter, counter);
    // The refused copy must leave nothing waiting on the source, which would otherwise take a
    // later record as its own.
    QVERIFY(!source->statePending);
}

namespace {

LineItem priceLine(const QString &text)
{
    LineItem line;
    // A new uuid on every call, so two lines with the same text and price are still different
    // lines.
    line.uuid = QUuid::createUuid();
    line.cdate = QDate::currentDate();
    line.price = 4500.25;
    line.text = text;
    return line;
}

} // namespace

void tst_Windows::hubSignalsReachTheWindow()
{
    TestWin *win = openTestWin();
    QVERIFY(win);
    win->calls.clear();
    TnData *h = hub.get();
    // Sends a hub signal by name through the meta-object. A name the hub lacks gives false instead
    // of a compile error, and the direct connection has the slots run before the call returns, so
    // results can be checked at once. Unused arguments stay empty.
    const auto emitOn = [h](const char *name, QGenericArgument a0 = {}, QGenericArgument a1 = {},
                            QGenericArgument a2 = {}, QGenericArgument a3 = {},
                            QGenericArgument a4 = {}) {
        return QMetaObject::invokeMethod(h, name, Qt::DirectConnection, a0, a1, a2, a3, a4);
    };
    TradeInfo trade;
    trade.id = 42;
    // The linked-window signal is meant for the windows whose uuid is in the set, so this one has
    // to be listed to receive it.
    const QSet<QUuid> linked {win->winUuid};
    const QString text = QStringLiteral("{}");
    const QString group = QStringLiteral("Chart");
    const QString name = QStringLiteral("snap");
    const int userDataType = 387;
    const int reqId = 7, one = 1, instr = 42, contr = 43;
    // One row per hub signal: its signature as the connection table spells it, a function that
    // sends it, and a function that tells whether the window reacted.
    struct Broadcast
    {
        const char *signal;
        std::function<bool()> emitIt;
        std::function<bool()> ran;
    };
    // The returned check keeps its own copy of the text, since the argument is gone by the time
    // the check runs.
    const auto called = [win](const QString &call) {
        return [win, call] { return win->calls.contains(call); };
    };
    const QList<Broadcast> broadcasts = {
        {"sig_SystemResume()", [&] { return emitOn("sig_SystemResume"); }, called(QStringLiteral("systemResume"))},
        {"sig_UserDataRep(int,QString,int,int)",
         [&] {
             return emitOn("sig_UserDataRep", Q_ARG(int, reqId), Q_ARG(QString, text),
                           Q_ARG(int, userDataType), Q_ARG(int, one));
         },
         called(QStringLiteral("userDataRep(7,{},387,1)"))},
        {"sig_ExchConnChanged()", [&] { return emitOn("sig_ExchConnChanged"); },
         called(QStringLiteral("exchConnChanged"))},
        {"sig_UpdateData()", [&] { return emitOn("sig_UpdateData"); }, called(QStringLiteral("updateData"))},
        {"sig_ApplyGlobalHotkey()", [&] { return emitOn("sig_ApplyGlobalHotkey"); },
         called(QStringLiteral("applyHotkeys"))},
        {"sig_UpdateTime()", [&] { return emitOn("sig_UpdateTime"); }, called(QStringLiteral("timeTick"))},
        {"sig_UserSelfParamReady(QString,int,QString)",
         [&] {
             return emitOn("sig_UserSelfParamReady", Q_ARG(QString, name), Q_ARG(int, reqId),
                           Q_ARG(QString, text));
         },
         called(QStringLiteral("selfParam(snap,7,{})"))},
        {"sig_UpdateGroupPraramList(QString)",
         [&] { return emitOn("sig_UpdateGroupPraramList", Q_ARG(QString, group)); },
         called(QStringLiteral("groupList(Chart)"))},
        {"sig_UserGroupParamReady(QString,QString,int,int,QString)",
         [&] {
             return emitOn("sig_UserGroupParamReady", Q_ARG(QString, group), Q_ARG(QString, name),
                           Q_ARG(int, instr), Q_ARG(int, reqId), Q_ARG(QString, text));
         },
         called(QStringLiteral("groupParam(Chart,snap,42,7,{})"))},
        {"sig_ReloadMarketData(int)", [&] { return emitOn("sig_ReloadMarketData", Q_ARG(int, instr)); },
         called(QStringLiteral("reload(42)"))},
        {"sig_SymbolContrChanged(int,int)",
         [&] { return emitOn("sig_SymbolContrChanged", Q_ARG(int, instr), Q_ARG(int, contr)); },
         called(QStringLiteral("contract(42,43)"))},
        {"sig_LayoutLoadWait()",
         [&] {
             // The slot acts just when an update is waiting, so the flag has to be raised right
             // before the signal.
             win->updatePending = true;
             return emitOn("sig_LayoutLoadWait");
         },
         [win] { return win->calls.contains(QStringLiteral("apply")) && !win->updatePending; }},
        {"sig_ChartDataReady(int,QString,int)",
         [&] {
             return emitOn("sig_ChartDataReady", Q_ARG(int, reqId), Q_ARG(QString, text),
                           Q_ARG(int, one));
         },
         called(QStringLiteral("chartData(7,{},1)"))},
        {"sig_LinkedWinSelectSID(int,int,QSet<QUuid>)",
         [&] {
             return emitOn("sig_LinkedWinSelectSID", Q_ARG(int, instr), Q_ARG(int, 0),
                           Q_ARG(QSet<QUuid>, linked));
         },
         called(QStringLiteral("symbolId(42)"))},
        {"sig_StopAllAlerts()",
         [&] {
             // The alert text is filled in first, so finding it empty afterwards shows that the
             // slot ran.
             win->alertText = QStringLiteral("Price 101");
             return emitOn("sig_StopAllAlerts");
         },
         [win] { return win->alertText.isEmpty(); }},
        {"sig_TodayChartReady(int)", [&] { return emitOn("sig_TodayChartReady", Q_ARG(int, instr)); },
         called(QStringLiteral("today(42)"))},
        {"sig_NewTradeData(TradeInfo)",
         [&] { return emitOn("sig_NewTradeData", Q_ARG(TradeInfo, trade)); },
         called(QStringLiteral("newTrade(42)"))},
    };

    // Every connection the window base makes by signature is one of these.
    for (const auto &pair : TnBaseWin::hubConnections()) {
        const bool listed = std::any_of(broadcasts.begin(), broadcasts.end(), [&](const Broadcast &b) {
            return pair.first == b.signal;
        });
        QVERIFY2(listed, pair.first.constData());
    }
    for (const Broadcast &b : broadcasts) {
        QVERIFY2(b.emitIt(), qPrintable(QStringLiteral("the hub has no %1").arg(QLatin1String(b.signal))));
        QVERIFY2(b.ran(), qPrintable(QStringLiteral("no slot ran for %1").arg(QLatin1String(b.signal))));
    }
}

void tst_Windows::lineListShared()
{
    TestWin a(hub.get(), QStringLiteral("a"), false);
    TestWin b(hub.get(), QStringLiteral("b"), false);
    a.initLineList(a.lineList, 10);
    b.initLineList(b.lineList, 10);
    // With false the list is just looked up, and a missing one gives null. With true it is
    // created. The lookup form proves that the windows themselves made it.
    LineList *shared = hub->lines->getLineList(10, false);
    QVERIFY(shared);
    QCOMPARE(a.lineList, shared);
    QCOMPARE(b.lineList, shared);
    // Sending the signal directly reaches the windows without changing the list's content, so this
    // tests the connection alone.
    emit shared->onChanged(priceLine(QStringLiteral("x")), UkAdded);
    QCOMPARE(a.calls, QStringList{QStringLiteral("line(x,0)")});
    QCOMPARE(b.calls, QStringList{QStringLiteral("line(x,0)")});
    // Another instrument: the old list no longer reaches the window.
    a.initLineList(a.lineList, 11);
    QCOMPARE(a.lineList, hub->lines->getLineList(11, false));
    emit shared->onChanged(priceLine(QStringLiteral("y")), UkChanged);
    // Window a has moved to instrument 11 and must stay at its one earlier entry, while b is still
    // attached to the old list and gets the change.
    QCOMPARE(a.calls.size(), 1);
    QCOMPARE(b.calls.last(), QStringLiteral("line(y,2)"));
}

void tst_Windows::lineListIndependent()
{
    LineList *shared = hub->lines->getLineList(10, true);
    // Added without a signal and before the window exists, so the window can get this line just by
    // copying the list.
    shared->lines.append(priceLine(QStringLiteral("kept")));
    QPointer<LineList> own;
    {
        // The inner block ends the window's life before the test does, so the last checks can see
        // what happens to the copy.
        TestWin win(hub.get(), QStringLiteral("ind"), false);
        win.independentMode = true;
        win.initLineList(win.lineList, 10);
        own = win.lineList;
        QVERIFY(own && own != shared);
        QCOMPARE(own->lines.size(), 1);
        // The copied line keeps its uuid, so it is still recognisable as the same line in both
        // lists.
        QCOMPARE(own->lines.constFirst().uuid, shared->lines.constFirst().uuid);
        // Private from here on: the shared list's changes do not arrive, its own do.
        emit shared->onChanged(shared->lines.constFirst(), UkDeleted);
        QVERIFY(win.calls.isEmpty());
        emit own->onChanged(own->lines.constFirst(), UkDeleted);
        QCOMPARE(win.calls, QStringList{QStringLiteral("line(kept,1)")});
        // Kept for the same instrument and across a change of instrument.
        win.initLineList(win.lineList, 10);
        QCOMPARE(win.lineList, own.data());
        win.initLineList(win.lineList, 11);
        QCOMPARE(win.lineList, own.data());
        // A window in this mode must not leave a shared list behind for an instrument it merely
        // passed through.
        QVERIFY(!hub->lines->getLineList(11, false));
        win.initLineList(win.lineList, 10);
        QCOMPARE(win.lineList, own.data());
        QCOMPARE(own->lines.size(), 1);
        // Leaving the mode drops the copy for the shared list.
        win.independentMode = false;
        win.initLineList(win.lineList, 11);
        QVERIFY(!own);
        QCOMPARE(win.lineList, hub->lines->getLineList(11, false));
        // Back in the mode a new copy is made.
        win.independentMode = true;
        win.initLineList(win.lineList, 10);
        own = win.lineList;
        // The window is the parent of the copy. That is what deletes it at the end of the block,
        // as the check after it expects.
        QVERIFY(own && own->parent() == &win && own->lines.size() == 1);
    }
    // The copy goes with the window; the shared list stays.
    QVERIFY(!own);
    QCOMPARE(hub->lines->getLineList(10, false), shared);
}

void tst_Windows::limitSetShared()
{
    TestWin a(hub.get(), QStringLiteral("a"), false);
    TestWin b(hub.get(), QStringLiteral("b"), false);
    a.initLimit(a.limitSets[0], QStringLiteral("TimeSales"), 10, 60, QStringLiteral("cluster"));
    b.initLimit(b.limitSets[0], QStringLiteral("TimeSales"), 10, 60, QStringLiteral("cluster"));
    TnLimit *shared = hub->limitFactory->getLimit(QStringLiteral("TimeSales"), 10, 60,
                                                  QStringLiteral("cluster"), false);
    QVERIFY(shared);
    QCOMPARE(a.limitSets[0], shared);
    QCOMPARE(b.limitSets[0], shared);
    // Each initLimit() call runs the limitCreated() hook once, with the type and the last key.
    QCOMPARE(a.calls, QStringList{QStringLiteral("limitCreated(TimeSales,cluster)")});
    emit shared->onChanged(LimitTypes::delta);
    QCOMPARE(a.calls.last(), QStringLiteral("limit(4)"));
    QCOMPARE(b.calls.last(), QStringLiteral("limit(4)"));
    // The same keys again: the same set, attached once, and the hook runs again.
    a.calls.clear();
    a.initLimit(a.limitSets[0], QStringLiteral("TimeSales"), 10, 60, QStringLiteral("cluster"));
    QCOMPARE(a.limitSets[0], shared);
    emit shared->onChanged(LimitTypes::vol);
    // One "limit(1)" entry and not two: repeating the call with the same keys must not connect the
    // window a second time.
    QCOMPARE(a.calls, (QStringList{QStringLiteral("limitCreated(TimeSales,cluster)"),
                                   QStringLiteral("limit(1)")}));
    // Other keys: another set, the old one no longer reaches the window.
    a.initLimit(a.limitSets[0], QStringLiteral("TimeSales"), 10, -60, QStringLiteral("cluster"));
    QVERIFY(a.limitSets[0] != shared);
    a.calls.clear();
    emit shared->onChanged(LimitTypes::vol);
    QVERIFY(a.calls.isEmpty());
}

void tst_Windows::limitSetIndependent()
{
    TnLimit *shared = hub->limitFactory->getLimit(QStringLiteral("TradingDoM"), 5, 0,
                                                  QString(), true);
    // The shared set is given content before the window is opened, so that comparing the JSON of
    // both sets shows a real copy and not two empty ones.
    const QByteArray saved(
            "[{\"dataType\":\"vol\",\"uuid\":\"{6f1b0d52-7c2e-4a44-9a35-6e1f2f0c1d10}\","
            "\"limit\":\"{}\"}]");
    QVERIFY(shared->fromJson(saved));
    TestWin win(hub.get(), QStringLiteral("ind"), false);
    win.independentMode = true;
    win.initLimit(win.limitSets[1], QStringLiteral("TradingDoM"), 5, 0, QString());
    TnLimit *own = win.limitSets[1];
    QVERIFY(own && own != shared);
    QCOMPARE(own->toJson(), shared->toJson());
    emit shared->onChanged(LimitTypes::vol);
    // The shared set has just signalled a change, yet the hook's entry is still the only one, so
    // the private set is the only one connected.
    QCOMPARE(win.calls, QStringList{QStringLiteral("limitCreated(TradingDoM,)")});
    emit own->onChanged(LimitTypes::vol);
    QCOMPARE(win.calls.last(), QStringLiteral("limit(1)"));
    // Kept on a second call with the same keys, with the hook run again.
    win.initLimit(win.limitSets[1], QStringLiteral("TradingDoM"), 5, 0, QString());
    QCOMPARE(win.limitSets[1], own);
    // The entry before this was "limit(1)", so finding the hook's text last shows that it ran
    // again although the set was kept.
    QCOMPARE(win.calls.last(), QStringLiteral("limitCreated(TradingDoM,)"));
    // Another instrument: a fresh private set, and still no shared one made for it.
    QPointer<TnLimit> old = own;
    win.initLimit(win.limitSets[1], QStringLiteral("TradingDoM"), 6, 0, QString());
    QVERIFY(old.isNull());
    QVERIFY(win.limitSets[1] && win.limitSets[1]->idSymbol == 6);
    QCOMPARE(win.calls.last(), QStringLiteral("limitCreated(TradingDoM,)"));
    // Looked up without creating, so null shows that no shared set was made for instrument 6 on
    // the window's behalf.
    QVERIFY(!hub->limitFactory->getLimit(QStringLiteral("TradingDoM"), 6, 0, QString(), false));
}

// Provides main(), creates the application object and runs the private slots. The moc output is
// included afterwards because TestWin and tst_Windows declare Q_OBJECT in a source file and not in
// a header.
QTEST_MAIN(tst_Windows)
#include "tst_windows.moc"
