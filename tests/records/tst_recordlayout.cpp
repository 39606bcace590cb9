// A window's property record and column widths through a layout saved to the backend peer
// and restored from it by a fresh start with an empty cache.
#include "backendaccounts.h"
#include "backendcatalog.h"
#include "backendchart.h"
#include "backendpeer.h"
#include "hubpeertest.h"
#include "probepeer.h"
#include "testwinbase.h"
#include "records/timesalesprop.h"
#include "cache/tncache.h"
#include "windows/tncolsize.h"
#include "hub/tndata.h"
#include "layout/tnlayout.h"
#include "app/tnqmltype.h"
#include "settings/tnsettings.h"
#include "windows/tnwinmodel.h"
#include "qmlerrorguard.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQuickWindow>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

// Removes the database with SQLite's two side files, since a "-wal" left behind can still hold
// written rows. The path depends on test mode and on the organisation and application names, so
// these must be set first, and no hub should have the cache open.
void removeCacheFiles()
{
    const QString path = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)
                         + QStringLiteral("/cache.db");
    for (const QString &suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
        QFile::remove(path + suffix);
}

} // namespace

// A Time & Sales-like window: its record in "prop", its widths in "obj3".
class RecordWin : public TestWinBase
{
    Q_OBJECT
public:
    // The class name must be the one start() registers, as windows are opened and restored by it.
    // Columns and record begin with their defaults, so a window nobody touched has no widths to
    // save.
    RecordWin(TnData *hub, const QString &objName, bool isLayout)
        : TestWinBase(hub, objName, QStringLiteral("Test Window"), QStringLiteral("TW"), isLayout)
    {
        className = QStringLiteral("TestWin");
        cols.setDefaultTimeSales();
        prop.setDefault();
    }

    void saveLayout(TnLayoutData *rec) override
    {
        // The record is written each time, the widths only once one of them was changed. An empty
        // obj3 therefore means "defaults", and applyProperties() leaves the columns alone for it.
        rec->prop = QString::fromUtf8(prop.toJson());
        if (!cols.allDefaults)
            rec->obj3 = QString::fromUtf8(cols.toJson());
    }
    void applyProperties() override
    {
        // Counted so that the test can wait for the restore and see that it ran once.
        ++applied;
        prop.fromJson(layoutData.prop.toUtf8());
        if (!layoutData.obj3.isEmpty())
            cols.fromJson(layoutData.obj3.toUtf8());
        // The record's texts are not kept once applied.
        layoutData.prop.clear();
        layoutData.obj3.clear();
    }
    void scaleFactorChanged() override { cols.setScale(scaleFactor); }

    TimeSalesProp prop;
    TnColSize cols;
    int applied = 0;
};

class tst_RecordLayout : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void layoutRestoredFromTheBackend();

private:
    // A hub logged on to the peer with its main window open.
    bool start();
    RecordWin *openWin();

    // Members are destroyed from the last to the first: the hub goes before the engine whose
    // pointer it was given, and the peer outlives both.
    ProbePeer probe;
    std::unique_ptr<BackendPeer> peer;
    std::unique_ptr<QQmlApplicationEngine> engine;
    std::unique_ptr<TnData> hub;
};

void tst_RecordLayout::initTestCase()
{
    QmlErrorGuard::install();
    // Must come before the first use of a standard path, or removeCacheFiles() would work on the
    // user's real data directory.
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setOrganizationName(QStringLiteral("TarnexTest"));
    QCoreApplication::setApplicationName(QStringLiteral("tst_recordlayout"));
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    TnQmlType::registerQmlTypes();
    QVERIFY(probe.listen());
    QSettings store(QSettings::IniFormat, QSettings::UserScope,
                    QCoreApplication::organizationName(), QCoreApplication::applicationName());
    // Settings of an earlier run would otherwise mix with these. sync() below writes the values to
    // the file, so that another QSettings object can read them.
    store.clear();
    store.setValue(QStringLiteral("BackendHosts"), QStringList{probe.hostEntry()});
    store.setValue(QStringLiteral("CaFile"), TestCa::caFile());
    store.setValue(QStringLiteral("auto_run"), false);
    store.sync();
    removeCacheFiles();

    peer = std::make_unique<BackendPeer>();
    CatalogOptions options;
    options.checkLogin = false;
    installCatalog(*peer, options);
    installAccounts(*peer);
    installChart(*peer);
    QVERIFY(peer->listen());
}

void tst_RecordLayout::cleanup()
{
    // The hub holds a plain pointer to the engine, so it has to go first. start() and the restart
    // inside the test keep the same order.
    hub.reset();
    engine.reset();
}

// Called twice by the test, so it first drops what the last call made. Returns false when a wait
// runs out, which the caller turns into a failure with QVERIFY.
bool tst_RecordLayout::start()
{
    hub.reset();
    engine.reset();
    engine = std::make_unique<QQmlApplicationEngine>();
    hub = std::make_unique<TnData>(nullptr, engine.get(), false);
    hub->checkTimer.stop();
    if (!hub->exchConnModel)
        hub->initAccounts();
    engine->rootContext()->setContextProperty(QStringLiteral("tndata"), hub.get());
    if (!QTest::qWaitFor([this] { return !hub->isProbeRunning(); }, 5000))
        return false;
    // The port is known only after initTestCase() has made the peer listen.
    hub->settings->linkPort = peer->port();
    hub->settings->login = QStringLiteral("alice");
    hub->settings->password = QStringLiteral("pw");
    hub->cache->setUserName(QStringLiteral("alice"));
    // Registered before the logon, so that the class is known when openWin() or a loaded layout
    // asks for a "TestWin".
    hub->registerWinClass(QStringLiteral("TestWin"), false,
                          [](TnData *h, const QString &name, bool layout) -> TnBaseWin * {
                              return new RecordWin(h, name, layout);
                          });
    connectToLoopbackPeer(*hub);
    return QTest::qWaitFor([this] { return hub->logonProcState.completed && hub->mainWin; },
                           15000);
}

// Opens a "TestWin" and waits up to five seconds for its QML window. Null comes back when no
// window was made or its QML part did not appear. The static cast relies on the factory in
// start(), which makes nothing but RecordWin.
RecordWin *tst_RecordLayout::openWin()
{
    TnBaseWin *page = nullptr;
    hub->runComponent(QStringLiteral("TestWin"), &page, false);
    auto *win = static_cast<RecordWin *>(page);
    if (win && !QTest::qWaitFor([win] { return win->qmlWin != nullptr; }, 5000))
        return nullptr;
    return win;
}

void tst_RecordLayout::layoutRestoredFromTheBackend()
{
    QVERIFY(start());
    RecordWin *win = openWin();
    QVERIFY(win);
    TimeSalesProp &prop = win->prop;
    // The contract is fixed and aggregation is on because the record writes idSymbol, the date and
    // the times only in these modes. In the others they would be lost on saving.
    prop.idBaseSymbol = 1001;
    prop.continuousContr = 0;
    prop.idSymbol = 1003;
    prop.tickSize = 4;
    prop.volFilter = 20;
    prop.aggregate = true;
    prop.hiddenTicks = false;
    prop.tickMergeBy = 1;
    prop.isToday = false;
    prop.date = QDate(2026, 12, 11);
    prop.timeFrom = QTime(9, 30);
    prop.timeTo = QTime(15, 0);
    win->cols.setSize(QStringLiteral("Price"), 140);
    win->cols.setSize(QStringLiteral("Time"), 150);
    // Untouched columns keep the window's default at its scale.
    const int volume = win->cols.getSize(QStringLiteral("Volume"));
    // The small addition keeps a product that lands just under a whole number from being cut to
    // the next lower one. At scale 1.5 the width is 75.
    QCOMPARE(volume, int(50 * win->scaleFactor + 1e-9));
    const QByteArray propText = prop.toJson();
    const QByteArray colsText = win->cols.toJson();

    hub->saveLayout(QStringLiteral("Evening"));
    BackendChart *store = backendChart(*peer);
    // The save reaches the peer through the event loop, so its arrival is waited for. Exactly one
    // entry is expected.
    QTRY_COMPARE(store->groupParams.size(), 1);
    const BackendChart::GroupParam saved = store->groupParams.first();
    QCOMPARE(saved.group, QStringLiteral("layout"));
    QCOMPARE(saved.name, QStringLiteral("Evening"));
    TnLayout onPeer;
    QVERIFY(TnBaseJSON::unpack(onPeer, saved.content.toLatin1()));
    // The main Market Watch is saved beside the test window.
    const auto record = std::find_if(onPeer.list.cbegin(), onPeer.list.cend(),
                                     [](const TnLayoutData &d) {
                                         return d.objName == QLatin1String("TestWin");
                                     });
    QVERIFY(record != onPeer.list.cend());
    QCOMPARE(record->prop.toUtf8(), propText);
    QCOMPARE(record->obj3.toUtf8(), colsText);

    // A new start with an empty cache: the layout can only come from the backend.
    hub.reset();
    engine.reset();
    removeCacheFiles();
    QVERIFY(start());
    QTRY_VERIFY(hub->findUserGroupParam(QStringLiteral("layout"), QStringLiteral("Evening"), 0) >= 0);
    // The spy has to exist before the request, or an early reply would go uncounted.
    QSignalSpy ready(hub.get(), &TnData::sig_UserGroupParamReady);
    TnLayout layout;
    int reqId = 0;
    // False means that the content is not at hand and has been requested: reqId is set and the
    // text follows in the signal, with the id as argument 3 and the content as argument 4.
    QVERIFY(!hub->loadUserGroupParam(QStringLiteral("layout"), QStringLiteral("Evening"), 0,
                                     &reqId, &layout));
    QVERIFY(reqId > 0);
    QTRY_COMPARE(ready.count(), 1);
    QCOMPARE(ready.first().at(3).toInt(), reqId);
    QVERIFY(TnBaseJSON::unpack(layout, ready.first().at(4).toString().toLatin1()));
    hub->loadLayout(layout);

    RecordWin *restored = nullptr;
    // QTRY_VERIFY evaluates its expression again at each try, so the lambda searches the rows anew
    // until the window is there. The cast skips windows of other classes, such as the Market
    // Watch.
    QTRY_VERIFY([&] {
        for (const auto &row : hub->winModel->rows) {
            if (auto *w = qobject_cast<RecordWin *>(row.win))
                restored = w;
        }
        return restored != nullptr;
    }());
    // The window can be listed before its record is applied, so the values are read only after
    // this wait.
    QTRY_COMPARE(restored->applied, 1);
    const TimeSalesProp &got = restored->prop;
    QCOMPARE(got.idBaseSymbol, 1001);
    QCOMPARE(got.continuousContr, 0);
    QCOMPARE(got.idSymbol, 1003);
    QCOMPARE(got.tickSize, 4);
    QCOMPARE(got.volFilter, 20);
    QVERIFY(got.aggregate);
    QVERIFY(!got.hiddenTicks);
    QCOMPARE(got.tickMergeBy, 1);
    QVERIFY(!got.isToday);
    QCOMPARE(got.date, QDate(2026, 12, 11));
    QCOMPARE(got.timeFrom, QTime(9, 30));
    QCOMPARE(got.timeTo, QTime(15, 0));
    QCOMPARE(restored->cols.getSize(QStringLiteral("Price")), 140);
    QCOMPARE(restored->cols.getSize(QStringLiteral("Time")), 150);
    QCOMPARE(restored->cols.getSize(QStringLiteral("Volume")), volume);
    QCOMPARE(restored->cols.toJson(), colsText);
    QVERIFY(restored->layoutData.prop.isEmpty());
    QVERIFY(restored->layoutData.obj3.isEmpty());

    // Loaded widths are the user's: a scale change leaves them.
    QVERIFY(!restored->cols.allDefaults);
    // The width stays as it was loaded while the scale itself is still taken over: only the
    // resizing of columns is skipped.
    restored->setScaleFactor(1.5);
    QCOMPARE(restored->cols.getSize(QStringLiteral("Volume")), volume);
    QCOMPARE(restored->cols.scale, 1.5);
    // A window with its defaults follows the scale.
    RecordWin *fresh = openWin();
    QVERIFY(fresh);
    fresh->setScaleFactor(1.5);
    // The default width of 50 at scale 1.5.
    QCOMPARE(fresh->cols.getSize(QStringLiteral("Volume")), 75);
}

QTEST_MAIN(tst_RecordLayout)
#include "tst_recordlayout.moc"
