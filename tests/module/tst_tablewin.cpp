// The shared behaviour of the market table windows on a fixture window: settings loaded
// and answered, dialog results, layout texts, the column fit and the sort toggle. Then the
// Alert Log on its real document: filters, new rows, pause, layout, CSV and "Show".
#include "module/tntablewin.h"
#include "module/alertlog/alertlog.h"
#include "module/alertlog/alertlogmodeltypes.h"
#include "cache/tncache.h"
#include "hub/tndata.h"
#include "app/tnqmltype.h"
#include "limits/limitlist.h"
#include "market/symbolinfoitem.h"
#include "windows/tnwinmodel.h"
#include "qmlerrorguard.h"

#include <QAbstractItemModelTester>
#include <QFile>
#include <QFontDatabase>
#include <QScopeGuard>
#include <QGuiApplication>
#include <QLocale>
#include <QTemporaryDir>
#include <QTimeZone>

#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSettings>
#include <QStandardPaths>
#include <QSignalSpy>
#include <QTest>

#include <cmath>
#include <memory>

namespace {

// A table window with the Market Watch's sets; its fill column without visible columns
// is "Price", and it sorts.
class TableWin : public TnTableWin
{
public:
    // The sets get their keys and defaults first, and loadSettings() comes last. Called from this
    // constructor's body, its virtual calls already reach the overrides below, such as columnKey()
    // and createColumnSchema().
    TableWin(TnData *hub, const QString &name, bool isLayout)
        : TnTableWin(hub, name, QStringLiteral("Test Table"), QStringLiteral("TT"), isLayout,
                     QStringLiteral("TestTable"))
    {
        prop.createMarketWatchProp();
        colVisible.createMarketWatchColumns();
        colSize.setDefaultMarketWatch();
        loadSettings();
    }

    // value() answers a default-constructed key for a column outside the list, so
    // hiddenColumnHasNoWidth can ask for columns 9 and -1 without an index out of range.
    QString columnKey(int col) const override { return TnBaseProp::marketWatchColumnKeys().value(col); }
    void createColumnSchema(TnBaseProp &set) const override { set.createMarketWatchColumns(); }
    void setDefaultWidths() override { colSize.setDefaultMarketWatch(); }
    QString defaultFillColumn() const override { return QStringLiteral("Price"); }

    // Writes the settings, widths and column texts into the record; applyProperties() below is the
    // way back, reading them from layoutData. layoutTexts runs both directions.
    void saveLayout(TnLayoutData *rec) override { saveTableTexts(rec); }
    void clearData() override {}
    QString setTickSize(int) override { return {}; }
    void contextMenuProc(QString, QString) override {}
    void onApplyClick() override {}
    void questionDialogResult(QString, bool) override {}
    void inputDialogResult(QString, bool, QString) override {}
    // Busy starts once the QML window exists. It shows only while a settings request is open:
    // settingsReply waits for it, and dialogResultsAreStored finds it off when nothing was
    // requested.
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

// Builds a complete Market Watch set that differs from the defaults in one value and packs it as
// the text a backend reply carries. settingsReply hands the result to the hub's signal.
QString packedFontSize(int size)
{
    TnBaseProp p;
    p.createMarketWatchProp();
    p.setInt(QStringLiteral("FontSize"), size);
    return QString::fromLatin1(TnBaseJSON::pack(p));
}

} // namespace

// Each test, and each data row of a test, runs with an engine, a hub and a cache user made in
// init() and dropped in cleanup(), so tests share no windows or alerts. Windows are opened through
// the hub, as the program does, and read back through their C++ members and their QML properties.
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
    void tableWindowsShowWholeRows_data();
    void tableWindowsShowWholeRows();
    void headersWholeAtDefaultWidth_data();
    void headersWholeAtDefaultWidth();

    void alertLogFilters_data();
    void alertLogFilters();
    void alertLogNewRows();
    void alertLogDefaultsShowWholeTexts();
    void alertLogLayout_data();
    void alertLogLayout();
    void alertLogCsv();
    void alertLogShow();

private:
    // Answers null when the page was not made or its QML window did not appear within 5 seconds,
    // so every caller checks the result before using it.
    TableWin *open(bool isLayout = false);
    AlertLog *openAlertLog(bool isLayout = false);
    // Six alerts of ES (100) and NQ (101), in time order; texts "a1".."a6".
    void addFixtureAlerts(const QUuid &winUuid);
    AlertLogItem alert(int symbolId, int type, const QString &message, int minute,
                       const QUuid &winUuid = QUuid()) const;
    static QStringList messages(const AlertLog *win);
    // Windows receive this item by pointer through selectSymbol(), so it is a member that outlives
    // them and not a local of one test.
    SymbolInfoItem es;
    // Base of all alert times; alert() adds whole minutes to it, so the order of the alerts does
    // not depend on the clock.
    QDateTime t0;
    // Reads the counters that the fixture's QML window keeps. A property that does not exist would
    // read as 0, which is why the tests compare a value taken before an action with one taken
    // after it.
    int qmlInt(TableWin *win, const char *name) const
    {
        return win->qmlWin->property(name).toInt();
    }

    std::unique_ptr<QQmlApplicationEngine> engine;
    std::unique_ptr<TnData> hub;
};

// Prepares the process once: the names come before the QSettings object, because the path of the
// settings file is built from them, and the stored values are in place before init() makes the
// first hub.
void tst_TableWin::initTestCase()
{
    QmlErrorGuard::install();
    // Sends the QStandardPaths locations to test directories, so the run does not touch a user's
    // own files.
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setOrganizationName(QStringLiteral("TarnexTest"));
    QCoreApplication::setApplicationName(QStringLiteral("tst_tablewin"));
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    TnQmlType::registerQmlTypes();
    QSettings store(QSettings::IniFormat, QSettings::UserScope,
                    QCoreApplication::organizationName(), QCoreApplication::applicationName());
    // Values left by an earlier run would otherwise reach the hub; what it reads is only what is
    // written below.
    store.clear();
    // A closed loopback port: the hub's start-up probe ends at once.
    store.setValue(QStringLiteral("BackendHosts"), QStringList{QStringLiteral("127.0.0.1:1")});
    store.setValue(QStringLiteral("auto_run"), false);
    store.sync();
}

// Runs before every test and every data row. The order matters: the hub takes the engine's
// pointer, the window class must be registered before a test opens it, and the main QML document
// is loaded only when the hub is reachable by name.
void tst_TableWin::init()
{
    engine = std::make_unique<QQmlApplicationEngine>();
    hub = std::make_unique<TnData>(nullptr, engine.get(), false);
    // Tests wait inside the event loop, where a running timer could fire and change the hub's
    // state in the middle of a check.
    hub->checkTimer.stop();
    // Set before load(), since the QML documents look the name up while they are created.
    engine->rootContext()->setContextProperty(QStringLiteral("tndata"), hub.get());
    QTRY_VERIFY(!hub->isProbeRunning());
    // A cache of its own for every test: stored settings do not reach the next test.
    static int user = 0;
    // The counter is static, so it outlives the per-test hub: the first run uses "alice1", the
    // next "alice2", and so on, data rows included.
    hub->cache->setUserName(QStringLiteral("alice%1").arg(++user));
    // The factory belongs to the hub just made, so it is registered again each time. Its key is
    // the name that open() passes to runComponent() and that the TableWin constructor gives to its
    // base.
    hub->registerWinClass(QStringLiteral("TestTable"), false,
                          [](TnData *h, const QString &name, bool layout) -> TnBaseWin * {
                              return new TableWin(h, name, layout);
                          });
    // A qrc document loads synchronously, so the main window can be checked on the next line
    // without waiting.
    engine->load(QUrl(QStringLiteral("qrc:/qml/TnMain.qml")));
    QVERIFY(hub->mainWin);
    es.id = 100;
    es.symbol = QStringLiteral("ES");
    es.fullName = QStringLiteral("E-mini S&P 500");
    t0 = QDateTime(QDate(2026, 3, 9), QTime(9, 30), QTimeZone::utc());
}

// The engine goes first: its QML objects refer to the hub through the "tndata" context property,
// and destroying the hub before them would leave bindings on a dead object. Left to the members'
// own destruction the order would be the reverse, as hub is declared after engine.
void tst_TableWin::cleanup()
{
    engine.reset();
    hub.reset();
}

// Opens the fixture window through the hub and waits for its QML side. TableWin has no Q_OBJECT of
// its own, so qobject_cast could not tell it apart; the static_cast rests on the factory
// registered in init(), which makes nothing else for this name.
TableWin *tst_TableWin::open(bool isLayout)
{
    TnBaseWin *page = nullptr;
    hub->runComponent(QStringLiteral("TestTable"), &page, isLayout);
    auto *win = static_cast<TableWin *>(page);
    if (win && !QTest::qWaitFor([win] { return win->qmlWin != nullptr; }, 5000))
        return nullptr;
    return win;
}

// A click is accepted only while data are applied. The first click on a column sorts it with -1,
// the next one on the same column turns that to 1, and another column starts at -1 again.
void tst_TableWin::sortToggle()
{
    TableWin *win = open();
    QVERIFY(win);
    QVERIFY(!win->toggleSort(2));
    QCOMPARE(win->sortDir, 0);
    // Set by hand, because no data ever arrive in the fixture window.
    win->applied = true;
    QVERIFY(win->toggleSort(2));
    QCOMPARE(win->sortDir, -1);
    QVERIFY(win->toggleSort(2));
    QCOMPARE(win->sortDir, 1);
    // Column 2 stands at 1 here. Were the direction shared by the columns, a plain turn would also
    // give -1, so the sortCol check is what shows that the column itself changed.
    QVERIFY(win->toggleSort(3));
    QCOMPARE(win->sortCol, 3);
    QCOMPARE(win->sortDir, -1);
    // The QML side logs each call as "column:direction". The refused first click left no entry, so
    // the list starts with "2:-1".
    QCOMPARE(win->qmlWin->property("sortCalls").toStringList(),
             (QStringList{"2:-1", "2:1", "3:-1"}));
    // After the data are cleared clicks are refused again.
    win->clearPendingUpdate();
    QVERIFY(!win->toggleSort(3));
    // An accepted second click on column 3 would have turned the direction to 1; it staying -1
    // shows that a refused click changes nothing.
    QCOMPARE(win->sortDir, -1);
}

// The last visible column takes the room that the others leave, less one pixel for each other
// visible column. With all shown that is 900 - (720 + 8) = 172 for "Time"; with "High" and "Time"
// hidden it is 900 - (520 + 6) = 374 for "Low".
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
    // Without any visible column the width goes to the column named by defaultFillColumn(), hence
    // "Price" and the full 500.
    QTest::newRow("every column hidden")
            << QStringList{"Symbol", "Price", "Volume", "Cash", "ChgNet", "ChgPers", "Low",
                           "High", "Time"}
            << 500 << 1.0 << "Price" << 500;
    // The other columns need more than 300, so the remainder is negative and the lower limit
    // applies: 10 at scale 1, and 10 * 1.26 = 12.6, rounded to 13, in the scaled row.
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
    // Taken before the width changes. The later check asks only for a larger count, since more
    // than one step between the two may lay the table out.
    const int laidOut = qmlInt(win, "forceLayoutCount");
    win->findCtrl(QStringLiteral("tvHeader"))->setProperty("width", headerWidth);
    win->adjustColSize();
    // Read from colSize and not through getColSize(), which answers 0 for a hidden column: the row
    // with every column hidden expects 500 for a hidden "Price".
    QCOMPARE(win->colSize.getSize(fill), width);
    QVERIFY(qmlInt(win, "forceLayoutCount") > laidOut);
    // The fit is no choice of the user: the widths still count as defaults.
    QVERIFY(win->colSize.allDefaults);
}

// Column numbers follow the key list: 0 is Symbol, 1 is Price, 2 is Volume. A width set through
// setColSize() counts as the user's choice and ends allDefaults, unlike the automatic fit in
// fillColumn.
void tst_TableWin::hiddenColumnHasNoWidth()
{
    TableWin *win = open();
    QVERIFY(win);
    win->setColSize(1, 140);
    QCOMPARE(win->getColSize(1), 140);
    QVERIFY(!win->colSize.allDefaults);
    win->colVisible.setBool(QStringLiteral("Price"), false);
    // The stored 140 is masked by the hidden state, so the table gives the column no room.
    QCOMPARE(win->getColSize(1), 0);
    // The nine columns run from 0 to 8, so 9 is the first number past the end; it and -1 answer 0
    // like a hidden column.
    QCOMPARE(win->getColSize(9), 0);
    QCOMPARE(win->getColSize(-1), 0);
    // Clamped to 10 to 1000 at scale 1.
    win->setColSize(2, 3);
    QCOMPARE(win->getColSize(2), 10);
}

// Crosses six windows with two heights into twelve rows. The tag carries both values, so a failure
// names the window and the height.
void tst_TableWin::tableWindowsShowWholeRows_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<int>("height");
    for (const char *name : {"MarketWatch", "AllPrices", "VolJournal", "AlertLog",
                             "ServerPriceAlert", "ClusterSearch"}) {
        for (const int height : {437, 520}) {
            const QString w = QString::fromLatin1(name);
            QTest::newRow(qPrintable(QStringLiteral("%1, %2 high").arg(w).arg(height)))
                    << w << height;
        }
    }
}

// The real table windows of a header over rows of its height: at any window height the
// table holds the rows that fit whole in the room under the header, none cut at the bottom.
void tst_TableWin::tableWindowsShowWholeRows()
{
    QFETCH(QString, window);
    QFETCH(int, height);
    TnBaseWin *page = nullptr;
    hub->runComponent(window, &page, false);
    QVERIFY(page);
    QTRY_VERIFY(page->qmlWin);
    auto *header = qobject_cast<QQuickItem *>(page->findCtrl(QStringLiteral("tvHeader")));
    auto *frame = qobject_cast<QQuickItem *>(page->findCtrl(QStringLiteral("rectTable")));
    QVERIFY(header && frame);
    auto *tv = header->property("grid").value<QQuickItem *>();
    QVERIFY(tv);
    // The header's height is the row height and the divisor further down, so it must be known
    // before anything is calculated.
    QTRY_VERIFY(header->height() > 0);
    const qreal before = frame->height();
    // The row's height is taken relative to 600 and added to the window's own: 437 makes the
    // window 163 lower, 520 makes it 80 lower. The frame is then expected to take up the whole
    // change.
    page->qmlWin->setHeight(page->qmlWin->height() + height - 600);
    // The layouts settle at the next frame.
    QTRY_VERIFY(qAbs(frame->height() - (before + height - 600)) < 1);
    const qreal h = header->height();
    // Room for rows is the frame without the header and one more pixel. As an example, a frame of
    // 300 with a header of 24 leaves 275, which is 11.46 rows; the table must then be 11 * 24 =
    // 264 high.
    const qreal room = frame->height() - h - 1;
    // Guards against a trivial pass: with less room than a row the expected height would be 0, and
    // an empty table would satisfy the check.
    QVERIFY(room > 3 * h);
    // A frame of a fractional height leaves the layout's half pixel to the table.
    QTRY_VERIFY2(qAbs(tv->height() - std::floor(room / h) * h) < 0.75,
                 qPrintable(QStringLiteral("table %1 for rows of %2 in %3")
                                    .arg(tv->height()).arg(h).arg(room)));
    page->qmlWin->close();
}

// Each row names a window, the switch that selects one of its pages, and the header to measure.
// With allInView false, columns may lie beyond the right edge, but a title that is partly in view
// still fails.
void tst_TableWin::headersWholeAtDefaultWidth_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("pageBox");
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("header");
    // Every column in view, not only whole where shown.
    QTest::addColumn<bool>("allInView");
    const auto row = [](const char *tag, const char *window, const char *box, const char *page,
                        const char *header, bool all) {
        QTest::newRow(tag) << QString::fromLatin1(window) << QString::fromLatin1(box)
                           << QString::fromLatin1(page) << QString::fromLatin1(header) << all;
    };
    // An empty page box makes the test skip the page switch and measure the window as it opens.
    row("Volume Journal", "VolJournal", "", "", "tvHeader", true);
    row("Statement orders", "Statement", "cbPage", "order", "tvOrderHeader", false);
    row("Statement positions", "Statement", "cbPage", "pos", "tvPosHeader", false);
    row("Position Control positions", "PositionControl", "cbPage", "pos", "tvPosHeader", true);
    row("Position Control orders", "PositionControl", "cbPage", "order", "tvOrderHeader", false);
    row("Position Control accounts", "PositionControl", "cbPage", "acc", "tvAccHeader", false);
    row("replay positions", "Simulator", "cbTradePage", "p", "tvPosHeader", false);
    row("replay trades", "Simulator", "cbTradePage", "t", "tvTradeHeader", false);
}

// At a window's default size in the program's face every title shown is whole: as wide as
// its column needs, and no column runs past the header's shown edge.
void tst_TableWin::headersWholeAtDefaultWidth()
{
    QFETCH(QString, window);
    QFETCH(QString, pageBox);
    QFETCH(QString, page);
    QFETCH(QString, header);
    QFETCH(bool, allInView);
    QVERIFY(QFontDatabase::addApplicationFont(QStringLiteral(":/font/Roboto-Regular.ttf")) >= 0);
    // The application font is global. The guard puts it back on every way out, including the early
    // return of a failed check, so later tests are not measured in this face.
    const QFont before = QGuiApplication::font();
    const auto restore = qScopeGuard([before] { QGuiApplication::setFont(before); });
    QFont roboto(QStringLiteral("Roboto"), 12);
    roboto.setStyleStrategy(QFont::StyleStrategy(QFont::PreferAntialias | QFont::PreferNoShaping));
    // Set before the window is opened, so that its items are created with this face and the
    // columns are sized by it.
    QGuiApplication::setFont(roboto);

    TnBaseWin *win = nullptr;
    hub->runComponent(window, &win, false);
    QVERIFY(win);
    QTRY_VERIFY(win->qmlWin);
    if (!pageBox.isEmpty()) {
        QObject *box = win->findCtrl(pageBox);
        QVERIFY(box);
        // The argument goes as a QVariant because that is the type the meta-object system gives an
        // untyped parameter of a QML function.
        QMetaObject::invokeMethod(box, "setValStr", Q_ARG(QVariant, page));
    }
    auto *head = qobject_cast<QQuickItem *>(win->findCtrl(header));
    QVERIFY(head);
    // A header on a page that is not selected is invisible or has no size, so this also waits for
    // the page switch to take effect.
    QTRY_VERIFY(head->isVisible() && head->width() > 0 && head->height() > 0);
    // The content item may hold children other than title cells, so the headerCell property picks
    // the cells out. A width of 1 or less counts as a hidden column. The list is collected anew at
    // each call, because the view may replace its cells while it settles.
    const auto cells = [head] {
        QList<QQuickItem *> shown;
        for (QQuickItem *c : head->property("contentItem").value<QQuickItem *>()->childItems()) {
            if (c->property("headerCell").toBool() && c->isVisible() && c->width() > 1)
                shown << c;
        }
        return shown;
    };
    const int columns = head->property("columns").toInt();
    QVERIFY(columns > 0);
    // Until the columns have taken their titles' widths and the header its shown edge.
    const auto problem = [&]() -> QString {
        const qreal edge = head->property("wholeRight").toReal();
        const qreal contentX = head->property("contentX").toReal();
        int inView = 0;
        for (QQuickItem *c : cells()) {
            QQuickItem *caption = nullptr;
            for (QQuickItem *k : c->childItems())
                if (k->objectName() == QLatin1String("caption"))
                    caption = k;
            if (!caption)
                return QStringLiteral("a cell without a title");
            const QString title = caption->property("text").toString();
            // Cell positions are in content coordinates; subtracting contentX gives the position
            // in view. With contentX 40, a cell at 300 of width 90 spans 260 to 350.
            const qreal left = c->x() - contentX;
            const qreal right = left + c->width();
            // implicitWidth is what the text needs without eliding. Half a pixel of tolerance,
            // here and below, absorbs fractional layout positions.
            if (caption->implicitWidth() > c->width() + 0.5)
                return QStringLiteral("\"%1\" needs %2 in %3")
                        .arg(title).arg(caption->implicitWidth()).arg(c->width());
            // Only a cell that straddles the edge is cut: with an edge of 320, one from 260 to 350
            // fails. One that starts at the edge or beyond is out of view and passes here.
            if (left < edge - 0.5 && right > edge + 0.5)
                return QStringLiteral("\"%1\" cut at %2 (%3 to %4)")
                        .arg(title).arg(edge).arg(left).arg(right);
            if (right <= edge + 0.5)
                ++inView;
        }
        // Without this, a header whose titles all lie beyond the edge would pass the checks above.
        if (inView == 0)
            return QStringLiteral("no title shown");
        // The rows are covered where the titles are.
        const qreal rowsEdge = head->property("grid").value<QObject *>()->property("wholeRight").toReal();
        if (qAbs(rowsEdge - edge) > 0.5)
            return QStringLiteral("titles shown to %1, rows to %2").arg(edge).arg(rowsEdge);
        // The table's object name goes into getColSize() below, since a window such as Statement
        // has more than one table and must answer for the right one.
        const QString table = head->property("grid").value<QObject *>()->objectName();
        int wide = 0;
        for (int col = 0; col < columns; ++col) {
            // Stays 0 if the call by name does not succeed, and the column is then not counted.
            int w = 0;
            QMetaObject::invokeMethod(win, "getColSize", Q_RETURN_ARG(int, w), Q_ARG(int, col),
                                      Q_ARG(QString, table));
            // Columns are counted by their widths and not by their cells, because the view need
            // not create a cell for a column far out of view. Such a column would otherwise be
            // missed.
            wide += w > 1 ? 1 : 0;
        }
        if (allInView && inView < wide)
            return QStringLiteral("%1 of %2 titles in view").arg(inView).arg(wide);
        return QString();
    };
    QTRY_VERIFY2(problem().isEmpty(), qPrintable(problem()));
    win->qmlWin->close();
}

// The expected font size tells which source won: 9 comes from the reply, 30 from the layout.
void tst_TableWin::settingsReply_data()
{
    QTest::addColumn<bool>("layoutFirst");
    QTest::addColumn<int>("fontSize");
    QTest::newRow("reply applied") << false << 9;
    QTest::newRow("reply after a layout is ignored") << true << 30;
}

// A settings reply counts only while its request id is pending. Applying a layout drops the
// pending request, so a reply that arrives later cannot overwrite the layout's values.
void tst_TableWin::settingsReply()
{
    QFETCH(bool, layoutFirst);
    QFETCH(int, fontSize);

    // The backend holds newer settings than the cache: the window asks for them.
    hub->selfParamSeq.insert(QStringLiteral("TestTable_options"), 3);
    TableWin *win = open();
    QVERIFY(win);
    QCOMPARE(win->pendingRequests.size(), 1);
    // The window chose this id itself; the reply must carry the same one to be accepted.
    const int reqId = *win->pendingRequests.cbegin();
    QTRY_VERIFY(win->busy);

    if (layoutFirst) {
        TnBaseProp layoutProp;
        layoutProp.createMarketWatchProp();
        layoutProp.setInt(QStringLiteral("FontSize"), 30);
        TnLayoutData rec;
        rec.objName = QStringLiteral("TestTable");
        // obj1 holds the settings set as plain JSON, while the reply to a request carries the
        // packed form.
        rec.obj1 = QString::fromUtf8(layoutProp.toJson());
        win->setLayoutData(rec, 1);
        QVERIFY(win->pendingRequests.isEmpty());
    }
    // Taken after the layout was applied, so that only what the reply causes is counted below.
    const int updates = qmlInt(win, "updateListCount");
    // The slots run within the emit, so the results can be compared on the next lines without
    // waiting.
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

// Follows dialog results from the edited set through the cache to newly opened windows. The
// windows share one hub and one cache user, which is what lets the later ones see what the first
// one stored.
void tst_TableWin::dialogResultsAreStored()
{
    TableWin *win = open();
    QVERIFY(win);
    QVERIFY(!win->busy);
    win->prop.setInt(QStringLiteral("FontSize"), 21);
    // Marks the set as changed by the user. The dialog would do this; here the value is written
    // directly.
    win->prop.isDefault = false;
    const int updates = qmlInt(win, "updateListCount");
    // Closing the dialog without applying must not refresh the list, although the set in memory
    // already differs.
    win->propDialogRes(QStringLiteral("module_settings"), TnBaseProp::CloseRes);
    QCOMPARE(qmlInt(win, "updateListCount"), updates);
    win->propDialogRes(QStringLiteral("module_settings"), TnBaseProp::ApplyRes);
    QCOMPARE(qmlInt(win, "updateListCount"), updates + 1);

    // A new window of the type loads the stored set from the cache, without a request.
    TableWin *second = open();
    QVERIFY(second);
    // The hub knows of no newer settings here, unlike in settingsReply, so the cached set is
    // enough.
    QVERIFY(second->pendingRequests.isEmpty());
    QCOMPARE(second->prop.getInt(QStringLiteral("FontSize")), 21);

    // Restore Default stores the parameter empty: the next window keeps the defaults.
    win->prop.restoreDefault();
    win->propDialogRes(QStringLiteral("module_settings"), TnBaseProp::RestoreDefaultRes);
    TableWin *third = open();
    QVERIFY(third);
    // Compared with the restored window and not with a number, so the test does not depend on what
    // the default font size is.
    QCOMPARE(third->prop.getInt(QStringLiteral("FontSize")), win->prop.getInt(QStringLiteral("FontSize")));
    QVERIFY(third->prop.isDefault);

    // Columns: stored, then the table laid out and fitted.
    win->colVisible.setBool(QStringLiteral("Cash"), false);
    win->colVisible.isDefault = false;
    const int laidOut = qmlInt(win, "forceLayoutCount");
    // The code selects the set: "module_settings" above stored prop, "col_visible" stores the
    // column choice. The first refreshes the list, the second lays the table out again.
    win->propDialogRes(QStringLiteral("col_visible"), TnBaseProp::ApplyRes);
    QVERIFY(qmlInt(win, "forceLayoutCount") > laidOut);
    TableWin *fourth = open();
    QVERIFY(fourth);
    QVERIFY(!fourth->colVisible.getBool(QStringLiteral("Cash")));
}

// Sets that still hold their defaults are saved as empty texts; only what the user changed goes
// into the record. A window made for a layout then takes all three texts over.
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
    // Needs no flag set by hand as the two sets above do: setColSize() itself ends the default
    // state of the widths.
    win->setColSize(0, 150);
    TnLayoutData rec;
    rec.objName = QStringLiteral("TestTable");
    win->saveLayout(&rec);
    QVERIFY(!rec.obj1.isEmpty() && !rec.obj2.isEmpty() && !rec.obj3.isEmpty());

    TableWin *copy = open(true);
    QVERIFY(copy);
    // A window made for a layout gets its settings from the record, so it sends no request that
    // could answer later and compete with it.
    QVERIFY(copy->pendingRequests.isEmpty());
    copy->setLayoutData(rec, 1);
    QCOMPARE(copy->prop.getInt(QStringLiteral("FontSize")), 19);
    QVERIFY(!copy->colVisible.getBool(QStringLiteral("Low")));
    QCOMPARE(copy->getColSize(0), 150);
}

// Like open(), but with a checked cast: another class under this name gives null, which the
// callers' first check reports.
AlertLog *tst_TableWin::openAlertLog(bool isLayout)
{
    TnBaseWin *page = nullptr;
    hub->runComponent(QStringLiteral("AlertLog"), &page, isLayout);
    auto *win = qobject_cast<AlertLog *>(page);
    if (win && !QTest::qWaitFor([win] { return win->qmlWin != nullptr; }, 5000))
        return nullptr;
    return win;
}

// The minute sets both the time and the value, so each alert can be recognised by either: minute 3
// gives 09:33:00 and "53". Any id other than 100 is named NQ.
AlertLogItem tst_TableWin::alert(int symbolId, int type, const QString &message, int minute,
                                 const QUuid &winUuid) const
{
    AlertLogItem item;
    item.ruleId = QUuid::createUuid();
    item.symbolId = symbolId;
    item.symbolName = symbolId == 100 ? QStringLiteral("ES") : QStringLiteral("NQ");
    item.time = t0.addSecs(60 * minute);
    item.valueText = QString::number(50 + minute);
    item.className = QStringLiteral("TimeSales");
    item.winName = QStringLiteral("T&S");
    item.message = message;
    item.typeName = LimitList::DataTypeToHumanStr(type);
    // Without a given window the alert gets a random id that belongs to no open window.
    // alertLogShow uses this to reach the "Windows not found" message.
    item.winUuid = winUuid.isNull() ? QUuid::createUuid() : winUuid;
    item.dataType = type;
    return item;
}

// Only a1 carries the given window id; the other five get random ones. A null id gives a1 a random
// one too.
void tst_TableWin::addFixtureAlerts(const QUuid &winUuid)
{
    hub->addAlertLog(alert(100, LimitTypes::vol, QStringLiteral("a1"), 1, winUuid));
    hub->addAlertLog(alert(101, LimitTypes::price, QStringLiteral("a2"), 2));
    hub->addAlertLog(alert(100, LimitTypes::price, QStringLiteral("a3"), 3));
    hub->addAlertLog(alert(100, LimitTypes::cash, QStringLiteral("a4"), 4));
    hub->addAlertLog(alert(101, LimitTypes::vol, QStringLiteral("a5"), 5));
    hub->addAlertLog(alert(100, LimitTypes::DoMdelta, QStringLiteral("a6"), 6));
}

// Reads the Text column from top to bottom, so the result shows both which rows passed the filter
// and their order. The role numbers serve as column numbers in this model.
QStringList tst_TableWin::messages(const AlertLog *win)
{
    QStringList out;
    const AlertLogModel &m = win->model;
    for (int r = 0; r < m.rowCount(); ++r)
        out << m.data(m.index(r, AlertLogModelTypes::TextRole), Qt::DisplayRole).toString();
    return out;
}

// Type 0 stands for "All". The expected lists run from newest to oldest, and the title names the
// type in brackets only when one is chosen.
void tst_TableWin::alertLogFilters_data()
{
    QTest::addColumn<bool>("withEs");
    QTest::addColumn<int>("type");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QString>("title");

    QTest::newRow("all, all") << false << 0 << QStringList{"a6", "a5", "a4", "a3", "a2", "a1"}
                              << "Alert Log - All";
    QTest::newRow("ES, volume") << true << int(LimitTypes::vol) << QStringList{"a1"}
                                << "Alert Log(Volume) - ES";
    QTest::newRow("all, price") << false << int(LimitTypes::price) << QStringList{"a3", "a2"}
                                << "Alert Log(Price) - All";
    QTest::newRow("ES, all") << true << 0 << QStringList{"a6", "a4", "a3", "a1"}
                             << "Alert Log - ES";
    // Cash and DoM Delta are not in the type list: only "All" shows them.
    QTest::newRow("ES, max tick") << true << int(LimitTypes::maxTick) << QStringList{}
                                  << "Alert Log(Max Tick) - ES";
}

void tst_TableWin::alertLogFilters()
{
    QFETCH(bool, withEs);
    QFETCH(int, type);
    QFETCH(QStringList, shown);
    QFETCH(QString, title);

    // Four alerts before the window opens, two after.
    hub->addAlertLog(alert(100, LimitTypes::vol, QStringLiteral("a1"), 1));
    hub->addAlertLog(alert(101, LimitTypes::price, QStringLiteral("a2"), 2));
    hub->addAlertLog(alert(100, LimitTypes::price, QStringLiteral("a3"), 3));
    hub->addAlertLog(alert(100, LimitTypes::cash, QStringLiteral("a4"), 4));
    AlertLog *win = openAlertLog();
    QVERIFY(win);
    // The tester watches the model for the whole test and reports inconsistent indexes or change
    // signals as failures, so the filter changes below are checked for more than their result.
    QAbstractItemModelTester tester(&win->model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QAbstractItemModelTester headerTester(&win->header,
                                          QAbstractItemModelTester::FailureReportingMode::QtTest);
    QCOMPARE(win->findCtrl(QStringLiteral("cbType"))->property("currentText").toString(),
             QString("All"));
    QCOMPARE(win->findCtrl(QStringLiteral("txtSymbol"))->property("text").toString(),
             QString("All"));
    // These arrive while the window is open and must join the four loaded at its start in the same
    // order, newest on top.
    hub->addAlertLog(alert(101, LimitTypes::vol, QStringLiteral("a5"), 5));
    hub->addAlertLog(alert(100, LimitTypes::DoMdelta, QStringLiteral("a6"), 6));
    QCOMPARE(messages(win), (QStringList{"a6", "a5", "a4", "a3", "a2", "a1"}));

    if (withEs)
        win->selectSymbol(&es, 0);
    // The combo reports the choice as a user's pick does.
    win->setCtrlVal(QStringLiteral("cbType"), type);
    QCOMPARE(messages(win), shown);
    QCOMPARE(win->qmlWin->title(), title);
    if (withEs)
        QCOMPARE(win->findCtrl(QStringLiteral("txtSymbol"))->property("text").toString(),
                 es.getFullName(100, false) + " E-mini S&P 500");
    // Back to "All": everything again.
    win->setCtrlVal(QStringLiteral("cbType"), 0);
    // A null instrument takes the instrument filter away; the order of the two resets is free, as
    // only the end state is checked.
    win->selectSymbol(nullptr, 0);
    QCOMPARE(messages(win).size(), 6);
    QCOMPARE(win->qmlWin->title(), QString("Alert Log - All"));
}

// At its default size and widths the log shows a row's time and text uncut.
void tst_TableWin::alertLogDefaultsShowWholeTexts()
{
    // The program's own face, as its start-up sets it.
    QVERIFY(QFontDatabase::addApplicationFont(QStringLiteral(":/font/Roboto-Regular.ttf")) >= 0);
    const QFont before = QGuiApplication::font();
    const auto restore = qScopeGuard([before] { QGuiApplication::setFont(before); });
    QFont roboto(QStringLiteral("Roboto"), 12);
    roboto.setStyleStrategy(QFont::StyleStrategy(QFont::PreferAntialias | QFont::PreferNoShaping));
    QGuiApplication::setFont(roboto);
    const QString message = QStringLiteral("New POC at 6,034.25");
    // Added before the window opens, so the row is there when the table is first laid out.
    hub->addAlertLog(alert(100, LimitTypes::vol, message, 7));
    AlertLog *win = openAlertLog();
    QVERIFY(win);
    QCOMPARE(win->model.rowCount(), 1);
    QQuickItem *tv = qobject_cast<QQuickItem *>(win->findCtrl(QStringLiteral("tv")));
    QVERIFY(tv);
    // The text follows the system locale, so it is read from the model and not written out here.
    // The year check below makes sure that the full four-digit form is the one measured.
    const QString time = win->model.data(win->model.index(0, AlertLogModelTypes::TimeRole),
                                         Qt::DisplayRole).toString();
    QVERIFY(time.contains(QLatin1String("2026")));
    // Searches all descendants of the table with a list in place of recursion and answers the
    // visible text item with exactly this text, or null. Invisible items are passed over but their
    // children are still searched.
    const auto cell = [tv](const QString &text) -> QQuickItem * {
        QList<QQuickItem *> todo{tv};
        while (!todo.isEmpty()) {
            QQuickItem *i = todo.takeLast();
            if (i->objectName() == QLatin1String("txtData") && i->isVisible()
                && i->property("text").toString() == text)
                return i;
            todo << i->childItems();
        }
        return nullptr;
    };
    // Cells are created some time after the row exists, so both must be found before their state
    // is read.
    QTRY_VERIFY(cell(message) && cell(time));
    for (const QString &text : {time, message}) {
        QQuickItem *t = cell(text);
        QTRY_VERIFY2(!t->property("truncated").toBool(),
                     qPrintable(QStringLiteral("\"%1\" cut at %2 px").arg(text).arg(t->width())));
    }
}

// Follows one window through live alerts, a filter change and a pause. The expected lists build on
// each other, so the steps cannot be reordered.
void tst_TableWin::alertLogNewRows()
{
    addFixtureAlerts(QUuid());
    AlertLog *win = openAlertLog();
    QVERIFY(win);
    QAbstractItemModelTester tester(&win->model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QObject *tv = win->findCtrl(QStringLiteral("tv"));
    QObject *show = win->findCtrl(QStringLiteral("btnShow"));
    QVERIFY(tv && show);
    // "Show" acts on the current row, so it is hidden while there is none.
    QVERIFY(!show->property("visible").toBool());

    // Row 3 current (a3): after a new alert row 4 is current, the same alert.
    tv->setProperty("currentUserRow", 3);
    QVERIFY(show->property("visible").toBool());
    QSignalSpy inserted(&win->model, &QAbstractItemModel::rowsInserted);
    hub->addAlertLog(alert(101, LimitTypes::vol, QStringLiteral("a7"), 7));
    QCOMPARE(inserted.size(), 1);
    // The arguments of rowsInserted are parent, first and last; the second being 0 means that the
    // new alert came in on top. A single insertion, not a reset, is what lets the current row move
    // along.
    QCOMPARE(inserted.at(0).at(1).toInt(), 0);
    QCOMPARE(tv->property("currentUserRow").toInt(), 4);
    QCOMPARE(messages(win).at(4), QString("a3"));

    // A filter change clears the current row and hides "Show".
    win->setCtrlVal(QStringLiteral("cbType"), int(LimitTypes::vol));
    QCOMPARE(tv->property("currentUserRow").toInt(), -1);
    QVERIFY(!show->property("visible").toBool());
    hub->addAlertLog(alert(100, LimitTypes::vol, QStringLiteral("a8"), 8));
    // With no current row there is nothing to move: -1 must stay -1 and not become 0 when a row is
    // inserted above.
    QCOMPARE(tv->property("currentUserRow").toInt(), -1);
    QCOMPARE(messages(win), (QStringList{"a8", "a7", "a5", "a1"}));
    // Another type does not come in.
    hub->addAlertLog(alert(100, LimitTypes::price, QStringLiteral("a9"), 9));
    QCOMPARE(messages(win).size(), 4);

    // Paused: nothing comes in; released: rebuilt in time order.
    QObject *pause = win->findCtrl(QStringLiteral("btnPause"));
    // Calls the button's signal by name, so its handler runs without a simulated mouse press.
    QMetaObject::invokeMethod(pause, "clicked");
    QVERIFY(win->paused);
    // Drops the insertions of a7 and a8, so that the count below covers the paused time only.
    inserted.clear();
    hub->addAlertLog(alert(101, LimitTypes::vol, QStringLiteral("a10"), 10));
    hub->addAlertLog(alert(100, LimitTypes::vol, QStringLiteral("a11"), 11));
    QCOMPARE(inserted.size(), 0);
    QCOMPARE(messages(win).size(), 4);
    QMetaObject::invokeMethod(pause, "clicked");
    QVERIFY(!win->paused);
    QCOMPARE(messages(win), (QStringList{"a11", "a10", "a8", "a7", "a5", "a1"}));
    // Six fixture alerts and a7 to a11 make 11. The hub keeps those that the filter or the pause
    // held back from this window, and releasing the pause reads them from there.
    QCOMPARE(hub->alertLog.size(), 11);
}

// The records hold the filters as JSON text with the type by name; the expected dataType is the
// number it turns into. An idSymbol of -1 means every instrument.
void tst_TableWin::alertLogLayout_data()
{
    QTest::addColumn<QString>("prop");
    QTest::addColumn<int>("idSymbol");
    QTest::addColumn<int>("dataType");
    QTest::addColumn<QStringList>("shown");

    QTest::newRow("instrument and type") << R"({"idSymbol":101,"dataType":"price"})" << 101
                                         << int(LimitTypes::price) << QStringList{"a2"};
    QTest::newRow("unknown type reads as volume")
            << R"({"idSymbol":-1,"dataType":"bogus"})" << -1 << int(LimitTypes::vol)
            << QStringList{"a5", "a1"};
    QTest::newRow("empty record") << QString() << -1 << 0
                                  << QStringList{"a6", "a5", "a4", "a3", "a2", "a1"};
}

// First checks the text that a window saves, then applies other filter texts to a second window,
// together with the width saved by the first.
void tst_TableWin::alertLogLayout()
{
    QFETCH(QString, prop);
    QFETCH(int, idSymbol);
    QFETCH(int, dataType);
    QFETCH(QStringList, shown);

    addFixtureAlerts(QUuid());
    // The saved form of a window's filters.
    AlertLog *first = openAlertLog();
    QVERIFY(first);
    first->selectSymbol(&es, 0);
    first->setCtrlVal(QStringLiteral("cbType"), int(LimitTypes::vol));
    first->setColSize(AlertLogModelTypes::SymbolRole, 150);
    TnLayoutData saved;
    first->saveLayout(&saved);
    // QJsonObject keeps its keys sorted, so dataType comes before idSymbol whatever order they
    // were set in, and the text can be compared as a whole.
    QCOMPARE(saved.prop, QString(R"({"dataType":"vol","idSymbol":100})"));
    // Only the widths were changed, so only obj2 is filled; the settings and the column choice are
    // still defaults and stay empty.
    QVERIFY(saved.obj1.isEmpty());
    QVERIFY(!saved.obj2.isEmpty());
    QVERIFY(saved.obj3.isEmpty());

    AlertLog *win = openAlertLog(true);
    QVERIFY(win);
    // Made for a layout: nothing is shown until the record is applied.
    QCOMPARE(win->model.rowCount(), 0);
    // Starts after the window is open, so it counts only the rebuilds caused by the record. One
    // reset is expected although instrument and type both change.
    QSignalSpy resets(&win->model, &QAbstractItemModel::modelReset);
    TnLayoutData rec;
    rec.objName = QStringLiteral("AlertLog");
    rec.prop = prop;
    rec.obj2 = saved.obj2;
    // The expected warning is announced before the call that prints it. An announced message that
    // does not appear fails the test, so this also checks that the warning is given.
    if (prop.contains("bogus"))
        QTest::ignoreMessage(QtWarningMsg, "error type: bogus");
    win->setLayoutData(rec, 0);
    QCOMPARE(win->rec.idSymbol, idSymbol);
    QCOMPARE(int(win->rec.dataType), dataType);
    QCOMPARE(messages(win), shown);
    QCOMPARE(resets.size(), 1);
    QCOMPARE(win->getColSize(AlertLogModelTypes::SymbolRole), 150);
    // The record is used up once it is applied, so its filters cannot be applied a second time
    // over later choices.
    QVERIFY(win->layoutData.prop.isEmpty());
    QCOMPARE(win->findCtrl(QStringLiteral("cbType"))->property("currentId").toInt(), dataType);
}

// The file holds the rows that the table shows, under the current filter and in its order, but
// with a fixed date format in place of the locale's.
void tst_TableWin::alertLogCsv()
{
    AlertLog *win = openAlertLog();
    QVERIFY(win);
    // An empty table opens no file dialog.
    QObject *exportButton = win->findCtrl(QStringLiteral("btnExportCSV"));
    QVERIFY(exportButton);
    QMetaObject::invokeMethod(exportButton, "clicked");
    QVERIFY(!win->findCtrl(QStringLiteral("loaderDialog"))->property("active").toBool());

    addFixtureAlerts(QUuid());
    win->setCtrlVal(QStringLiteral("cbType"), int(LimitTypes::price));
    const AlertLogModel &m = win->model;
    QCOMPARE(m.data(m.index(0, AlertLogModelTypes::TimeRole), Qt::DisplayRole).toString(),
             t0.addSecs(180).toString(QLocale::system().dateFormat(QLocale::ShortFormat)
                                      + " hh:mm:ss"));
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString file = dir.filePath("alerts.csv");
    // Calls the window's own dialog signal with a code and a file URL, which is what a finished
    // file dialog would deliver; no dialog opens.
    QMetaObject::invokeMethod(win->qmlWin, "fileDialogResult", Q_ARG(QString, "csv_alert_log"),
                              Q_ARG(QString, QUrl::fromLocalFile(file).toString()));
    QFile csv(file);
    QVERIFY(csv.open(QIODevice::ReadOnly));
    // Lines end in CR LF. Skipping empty parts drops the piece after the last line end.
    const QStringList lines = QString::fromUtf8(csv.readAll()).split("\r\n", Qt::SkipEmptyParts);
    // The price filter leaves a3 and a2. Minute 3 gives the time 09:33:00 and the value 53, minute
    // 2 gives 09:32:00 and 52.
    QCOMPARE(lines, (QStringList{
                            R"("Symbol","Time","Module","Type","Value","Text")",
                            R"("ES","2026-03-09 09:33:00","T&S","Price","53","a3")",
                            R"("NQ","2026-03-09 09:32:00","T&S","Price","52","a2")"}));
    // Another dialog code is not this window's.
    const QString other = dir.filePath("other.csv");
    QMetaObject::invokeMethod(win->qmlWin, "fileDialogResult", Q_ARG(QString, "csv_symbol"),
                              Q_ARG(QString, QUrl::fromLocalFile(other).toString()));
    QVERIFY(!QFile::exists(other));
}

// Covers both outcomes of "Show": the raising window is not found, or it is open and comes to the
// front. Only a1 carries the id of a real window, and as the oldest alert it is the last row.
void tst_TableWin::alertLogShow()
{
    TableWin *source = open();
    QVERIFY(source);
    addFixtureAlerts(source->winUuid);
    AlertLog *win = openAlertLog();
    QVERIFY(win);
    QCOMPARE(messages(win).last(), QString("a1"));
    const int last = win->model.rowCount() - 1;

    // The raising window closed: a warning that closes itself after 3 s.
    win->activeWinByUuid(0);
    QQuickWindow *info = nullptr;
    QTRY_VERIFY((info = win->qmlWin->findChild<QQuickWindow *>("InfoDialog")) != nullptr);
    QCOMPARE(info->property("msgText").toString(), QString("Windows not found"));
    QCOMPARE(info->property("captionText").toString(), QString("WARNING"));
    QCOMPARE(info->property("autoCloseTime").toInt(), 3);
    QCOMPARE(messages(win).size(), 6);
    // Closed and waited for, because the later checks that no "InfoDialog" exists would otherwise
    // find this one.
    QMetaObject::invokeMethod(info, "closeClick");
    QTRY_VERIFY(!win->qmlWin->findChild<QQuickWindow *>("InfoDialog"));

    // An open one: raised and activated, its alert mark cleared.
    const int row = hub->winCtrlIdxByObjName(source->objName);
    QVERIFY(row >= 0);
    // Set by hand, so that the cleared mark afterwards can only come from showing the window.
    hub->winModel->rows[row].alert = true;
    // The log takes the focus first; otherwise the source window might already have it, and the
    // focus check after "Show" would prove nothing.
    win->qmlWin->requestActivate();
    QTRY_COMPARE(QGuiApplication::focusWindow(), win->qmlWin);
    // "Show" with the row current, as its button does.
    win->findCtrl(QStringLiteral("tv"))->setProperty("currentUserRow", last);
    QMetaObject::invokeMethod(win->findCtrl(QStringLiteral("btnShow")), "clicked");
    QTRY_COMPARE(QGuiApplication::focusWindow(), source->qmlWin);
    QVERIFY(!hub->winModel->rows.at(row).alert);
    QVERIFY(!win->qmlWin->findChild<QQuickWindow *>("InfoDialog"));
    // Rows outside the table do nothing.
    win->activeWinByUuid(6);
    win->activeWinByUuid(-1);
    QVERIFY(!win->qmlWin->findChild<QQuickWindow *>("InfoDialog"));
}

// The class with Q_OBJECT is declared in a .cpp file, so its generated code is included below;
// without it the meta-object that finds the test slots would be missing at link time.
QTEST_MAIN(tst_TableWin)
#include "tst_tablewin.moc"
