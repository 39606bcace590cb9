// The shared behaviour of the market table windows on a fixture window: settings loaded
// and answered, dialog results, layout texts, the column fit and the sort toggle.
#include "module/tntablewin.h"
#include "cache/tncache.h"
#include "hub/tndata.h"
#include "app/tnqmltype.h"

#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQuickWindow>
#include <QSettings>
#include <QStandardPaths>
#include <QtTest>

#include <memory>

namespace {

// A table window with the Market Watch's sets; its fill column without visible columns
// is "Price", and it sorts.
class TableWin : public TnTableWin
{
public:
    TableWin(TnData *hub, const QString &name, bool isLayout)
        : TnTableWin(hub, name, QStringLiteral("Test Table"), QStringLiteral("TT"), isLayout,
                     QStringLiteral("TestTable"))
    {
        prop.createMarketWatchProp();
        colVisible.createMarketWatchColumns();
        colSize.setDefaultMarketWatch();
        loadSettings();
    }

    QString columnKey(int col) const override { return TnBaseProp::marketWatchColumnKeys().value(col); }
    void createColumnSchema(TnBaseProp &set) const override { set.createMarketWatchColumns(); }
    void setDefaultWidths() override { colSize.setDefaultMarketWatch(); }
    QString defaultFillColumn() const override { return QStringLiteral("Price"); }

    void saveLayout(TnLayoutData *rec) override { saveTableTexts(rec); }
    void clearData() override {}
    QString setTickSize(int) override { return {}; }
    void contextMenuProc(QString, QString) override {}
    void onApplyClick() override {}
    void questionDialogResult(QString, bool) override {}
    void inputDialogResult(QString, bool, QString) override {}
    void qmlInit() override { startSettingsBusy(); }
    void selectSymbol(SymbolInfoItem *, int) override {}
    void fillSetupMenu() override { addTableMenuItems(tr("Settings")); }
    void onSetupMenu(const QString &action, const QString &, const int) override
    {
        showTableDialog(action);
    }
    int timeShift() override { return 0; }
    void onQmlDestroyed() override {}
    void selectContract(int) override {}
    void applyProperties() override { applyTableTexts(layoutData); }
    void slot_SystemResume() override {}
    void slot_NewTrade(TradeInfo) override {}
    void slot_UserDataRep(int, QString, int, int) override {}
    void slot_ExchConnChanged() override {}
    void slot_UpdateData() override {}
    void slot_UpdateGroupParamList(QString) override {}
    void slot_UserGroupParamReady(QString, QString, int, int, QString) override {}
    void slot_SymbolContrChanged(int, int) override {}
    void loadingCancel() override {}
};

QString packedFontSize(int size)
{
    TnBaseProp p;
    p.createMarketWatchProp();
    p.setInt(QStringLiteral("FontSize"), size);
    return QString::fromLatin1(TnBaseJSON::pack(p));
}

} // namespace

class tst_TableWin : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void sortToggle();
    void fillColumn_data();
    void fillColumn();
    void hiddenColumnHasNoWidth();
    void settingsReply_data();
    void settingsReply();
    void dialogResultsAreStored();
    void layoutTexts();

private:
    TableWin *open(bool isLayout = false);
    int qmlInt(TableWin *win, const char *name) const
    {
        return win->qmlWin->property(name).toInt();
    }

    std::unique_ptr<QQmlApplicationEngine> engine;
    std::unique_ptr<TnData> hub;
};

void tst_TableWin::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setOrganizationName(QStringLiteral("TarnexTest"));
    QCoreApplication::setApplicationName(QStringLiteral("tst_tablewin"));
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

void tst_TableWin::init()
{
    engine = std::make_unique<QQmlApplicationEngine>();
    hub = std::make_unique<TnData>(nullptr, engine.get(), false);
    hub->checkTimer.stop();
    engine->rootContext()->setContextProperty(QStringLiteral("tndata"), hub.get());
    QTRY_VERIFY(!hub->isProbeRunning());
    // A cache of its own for every test: stored settings do not reach the next test.
    static int user = 0;
    hub->cache->setUserName(QStringLiteral("alice%1").arg(++user));
    hub->registerWinClass(QStringLiteral("TestTable"), false,
                          [](TnData *h, const QString &name, bool layout) -> TnBaseWin * {
                              return new TableWin(h, name, layout);
                          });
    engine->load(QUrl(QStringLiteral("qrc:/qml/TnMain.qml")));
    QVERIFY(hub->mainWin);
}

void tst_TableWin::cleanup()
{
    engine.reset();
    hub.reset();
}

TableWin *tst_TableWin::open(bool isLayout)
{
    TnBaseWin *page = nullptr;
    hub->runComponent(QStringLiteral("TestTable"), &page, isLayout);
    auto *win = static_cast<TableWin *>(page);
    if (win && !QTest::qWaitFor([win] { return win->qmlWin != nullptr; }, 5000))
        return nullptr;
    return win;
}

void tst_TableWin::sortToggle()
{
    TableWin *win = open();
    QVERIFY(win);
    QVERIFY(!win->toggleSort(2));
    QCOMPARE(win->sortDir, 0);
    win->applied = true;
    QVERIFY(win->toggleSort(2));
    QCOMPARE(win->sortDir, -1);
    QVERIFY(win->toggleSort(2));
    QCOMPARE(win->sortDir, 1);
    QVERIFY(win->toggleSort(3));
    QCOMPARE(win->sortCol, 3);
    QCOMPARE(win->sortDir, -1);
    QCOMPARE(win->qmlWin->property("sortCalls").toStringList(),
             (QStringList{"2:-1", "2:1", "3:-1"}));
    // After the data are cleared clicks are refused again.
    win->clearPendingUpdate();
    QVERIFY(!win->toggleSort(3));
    QCOMPARE(win->sortDir, -1);
}

void tst_TableWin::fillColumn_data()
{
    QTest::addColumn<QStringList>("hidden");
    QTest::addColumn<int>("headerWidth");
    QTest::addColumn<double>("scale");
    QTest::addColumn<QString>("fill");
    QTest::addColumn<int>("width");

    // Defaults: Symbol 120, Price 100, Volume 80, Cash 80, ChgNet 80, ChgPers 60, Low 100,
    // High 100, Time 80.
    QTest::newRow("all shown") << QStringList() << 900 << 1.0 << "Time"
                               << 900 - (120 + 100 + 80 + 80 + 80 + 60 + 100 + 100 + 8);
    QTest::newRow("last two hidden") << QStringList{"High", "Time"} << 900 << 1.0 << "Low"
                                     << 900 - (120 + 100 + 80 + 80 + 80 + 60 + 6);
    QTest::newRow("all optional hidden")
            << QStringList{"Price", "Volume", "Cash", "ChgNet", "ChgPers", "Low", "High", "Time"}
            << 500 << 1.0 << "Symbol" << 500;
    QTest::newRow("every column hidden")
            << QStringList{"Symbol", "Price", "Volume", "Cash", "ChgNet", "ChgPers", "Low",
                           "High", "Time"}
            << 500 << 1.0 << "Price" << 500;
    QTest::newRow("narrow header") << QStringList() << 300 << 1.0 << "Time" << 10;
    QTest::newRow("narrow header, scaled") << QStringList() << 300 << 1.26 << "Time" << 13;
}

void tst_TableWin::fillColumn()
{
    QFETCH(QStringList, hidden);
    QFETCH(int, headerWidth);
    QFETCH(double, scale);
    QFETCH(QString, fill);
    QFETCH(int, width);

    TableWin *win = open();
    QVERIFY(win);
    win->colSize.scale = scale;
    win->colSize.setDefaultMarketWatch();
    for (const QString &key : hidden)
        win->colVisible.setBool(key, false);
    const int laidOut = qmlInt(win, "forceLayoutCount");
    win->findCtrl(QStringLiteral("tvHeader"))->setProperty("width", headerWidth);
    win->adjustColSize();
    QCOMPARE(win->colSize.getSize(fill), width);
    QVERIFY(qmlInt(win, "forceLayoutCount") > laidOut);
    // The fit is no choice of the user: the widths still count as defaults.
    QVERIFY(win->colSize.allDefaults);
}

void tst_TableWin::hiddenColumnHasNoWidth()
{
    TableWin *win = open();
    QVERIFY(win);
    win->setColSize(1, 140);
    QCOMPARE(win->getColSize(1), 140);
    QVERIFY(!win->colSize.allDefaults);
    win->colVisible.setBool(QStringLiteral("Price"), false);
    QCOMPARE(win->getColSize(1), 0);
    QCOMPARE(win->getColSize(9), 0);
    QCOMPARE(win->getColSize(-1), 0);
    // Clamped to 10 to 1000 at scale 1.
    win->setColSize(2, 3);
    QCOMPARE(win->getColSize(2), 10);
}

void tst_TableWin::settingsReply_data()
{
    QTest::addColumn<bool>("layoutFirst");
    QTest::addColumn<int>("fontSize");
    QTest::newRow("reply applied") << false << 9;
    QTest::newRow("reply after a layout is ignored") << true << 30;
}

void tst_TableWin::settingsReply()
{
    QFETCH(bool, layoutFirst);
    QFETCH(int, fontSize);

    // The backend holds newer settings than the cache: the window asks for them.
    hub->selfParamSeq.insert(QStringLiteral("TestTable_options"), 3);
    TableWin *win = open();
    QVERIFY(win);
    QCOMPARE(win->pendingRequests.size(), 1);
    const int reqId = *win->pendingRequests.cbegin();
    QTRY_VERIFY(win->busy);

    if (layoutFirst) {
        TnBaseProp layoutProp;
        layoutProp.createMarketWatchProp();
        layoutProp.setInt(QStringLiteral("FontSize"), 30);
        TnLayoutData rec;
        rec.objName = QStringLiteral("TestTable");
        rec.obj1 = QString::fromUtf8(layoutProp.toJson());
        win->setLayoutData(rec, 1);
        QVERIFY(win->pendingRequests.isEmpty());
    }
    const int updates = qmlInt(win, "updateListCount");
    emit hub->sig_UserSelfParamReady(QStringLiteral("TestTable_options"), reqId, packedFontSize(9));
    QCOMPARE(win->prop.getInt(QStringLiteral("FontSize")), fontSize);
    QCOMPARE(qmlInt(win, "updateListCount"), updates + (layoutFirst ? 0 : 1));
    if (!layoutFirst)
        QVERIFY(!win->busy);
    // Another request id changes nothing.
    emit hub->sig_UserSelfParamReady(QStringLiteral("TestTable_options"), reqId + 50,
                                     packedFontSize(11));
    QCOMPARE(win->prop.getInt(QStringLiteral("FontSize")), fontSize);
}

void tst_TableWin::dialogResultsAreStored()
{
    TableWin *win = open();
    QVERIFY(win);
    QVERIFY(!win->busy);
    win->prop.setInt(QStringLiteral("FontSize"), 21);
    win->prop.isDefault = false;
    const int updates = qmlInt(win, "updateListCount");
    win->propDialogRes(QStringLiteral("module_settings"), TnBaseProp::CloseRes);
    QCOMPARE(qmlInt(win, "updateListCount"), updates);
    win->propDialogRes(QStringLiteral("module_settings"), TnBaseProp::ApplyRes);
    QCOMPARE(qmlInt(win, "updateListCount"), updates + 1);

    // A new window of the type loads the stored set from the cache, without a request.
    TableWin *second = open();
    QVERIFY(second);
    QVERIFY(second->pendingRequests.isEmpty());
    QCOMPARE(second->prop.getInt(QStringLiteral("FontSize")), 21);

    // Restore Default stores the parameter empty: the next window keeps the defaults.
    win->prop.restoreDefault();
    win->propDialogRes(QStringLiteral("module_settings"), TnBaseProp::RestoreDefaultRes);
    TableWin *third = open();
    QVERIFY(third);
    QCOMPARE(third->prop.getInt(QStringLiteral("FontSize")), win->prop.getInt(QStringLiteral("FontSize")));
    QVERIFY(third->prop.isDefault);

    // Columns: stored, then the table laid out and fitted.
    win->colVisible.setBool(QStringLiteral("Cash"), false);
    win->colVisible.isDefault = false;
    const int laidOut = qmlInt(win, "forceLayoutCount");
    win->propDialogRes(QStringLiteral("col_visible"), TnBaseProp::ApplyRes);
    QVERIFY(qmlInt(win, "forceLayoutCount") > laidOut);
    TableWin *fourth = open();
    QVERIFY(fourth);
    QVERIFY(!fourth->colVisible.getBool(QStringLiteral("Cash")));
}

void tst_TableWin::layoutTexts()
{
    TableWin *win = open();
    QVERIFY(win);
    TnLayoutData untouched;
    win->saveLayout(&untouched);
    QVERIFY(untouched.obj1.isEmpty() && untouched.obj2.isEmpty() && untouched.obj3.isEmpty());

    win->prop.setInt(QStringLiteral("FontSize"), 19);
    win->prop.isDefault = false;
    win->colVisible.setBool(QStringLiteral("Low"), false);
    win->colVisible.isDefault = false;
    win->setColSize(0, 150);
    TnLayoutData rec;
    rec.objName = QStringLiteral("TestTable");
    win->saveLayout(&rec);
    QVERIFY(!rec.obj1.isEmpty() && !rec.obj2.isEmpty() && !rec.obj3.isEmpty());

    TableWin *copy = open(true);
    QVERIFY(copy);
    QVERIFY(copy->pendingRequests.isEmpty());
    copy->setLayoutData(rec, 1);
    QCOMPARE(copy->prop.getInt(QStringLiteral("FontSize")), 19);
    QVERIFY(!copy->colVisible.getBool(QStringLiteral("Low")));
    QCOMPARE(copy->getColSize(0), 150);
}

QTEST_MAIN(tst_TableWin)
#include "tst_tablewin.moc"
