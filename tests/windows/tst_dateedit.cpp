// Day fields of a module window written and read by the window base, with the real hub
// and the real documents (offscreen). Also run under other time zones than UTC.
#include "market/symbolinfoitem.h"
#include "testwinbase.h"
#include "hub/tndata.h"
#include "app/tnqmltype.h"
#include "qmlerrorguard.h"

#include <QLocale>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQuickWindow>
#include <QSettings>
#include <QStandardPaths>
#include <QSignalSpy>
#include <QTest>
#include <QTimeZone>

#include <memory>

namespace {

// Opens a module window through the hub and checks how its day fields dateFrom and dateTo take,
// show and limit dates. DatesWin ties the QML component to the window base, and the hub builds it
// through the factory that init() registers. The hub's clock is pinned to one UTC instant, so the
// expected days do not depend on when the tests run. Each test gets a new engine, hub and window,
// while the settings written once in initTestCase() serve them all.
class DatesWin : public TestWinBase
{
public:
    DatesWin(TnData *hub, const QString &objName, bool isLayout)
        : TestWinBase(hub, objName, QStringLiteral("Dates"), QStringLiteral("DT"), isLayout)
    {
        className = QStringLiteral("TestDates");
    }
};

} // namespace

class tst_DateEdit : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void startsOnTheServerDay();
    void roundTrip_data();
    void roundTrip();
    void pairFollowsWrites();
    void clampToSessionDay_data();
    void clampToSessionDay();

private:
    QString shownText(const QString &name) const;

    std::unique_ptr<QQmlApplicationEngine> engine;
    std::unique_ptr<TnData> hub;
    DatesWin *win = nullptr;
    SymbolInfoItem symbol;
    // 2024-03-15 23:30 UTC: already the 16th two hours east.
    QDateTime now{QDate(2024, 3, 15), QTime(23, 30), QTimeZone::utc()};
};

void tst_DateEdit::initTestCase()
{
    QmlErrorGuard::install();
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setOrganizationName(QStringLiteral("TarnexTest"));
    QCoreApplication::setApplicationName(QStringLiteral("tst_dateedit"));
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    TnQmlType::registerQmlTypes();
    // The organization and application names pick the file this store opens, so they are set
    // before it.
    QSettings store(QSettings::IniFormat, QSettings::UserScope,
                    QCoreApplication::organizationName(), QCoreApplication::applicationName());
    store.clear();
    // A closed loopback port: the hub's start-up probe ends at once.
    store.setValue(QStringLiteral("BackendHosts"), QStringList{QStringLiteral("127.0.0.1:1")});
    store.setValue(QStringLiteral("auto_run"), false);
    // Written out now, before init() builds the first hub.
    store.sync();
}

void tst_DateEdit::init()
{
    engine = std::make_unique<QQmlApplicationEngine>();
    hub = std::make_unique<TnData>(nullptr, engine.get(), false);
    hub->checkTimer.stop();
    // Replaced before the window exists, so that its fields already start from the fixed time.
    hub->clock = [this] { return now; };
    engine->rootContext()->setContextProperty(QStringLiteral("tndata"), hub.get());
    QTRY_VERIFY(!hub->isProbeRunning());
    // runComponent() below asks for the window by this name, so the factory has to be registered
    // by then.
    hub->registerWinClass(QStringLiteral("TestDates"), false,
                          [](TnData *h, const QString &name, bool layout) -> TnBaseWin * {
                              return new DatesWin(h, name, layout);
                          });
    engine->load(QUrl(QStringLiteral("qrc:/qml/TnMain.qml")));
    QVERIFY(hub->mainWin);
    TnBaseWin *page = nullptr;
    hub->runComponent(QStringLiteral("TestDates"), &page, false);
    win = static_cast<DatesWin *>(page);
    QVERIFY(win);
    QTRY_VERIFY(win->qmlWin != nullptr);
    // In minutes: 23:30 UTC plus 120 is 01:30 on the 16th, and a session from 0 to 1440 covers
    // that whole day. The symbol is attached after the window has opened, so the fields' first day
    // does not come from it.
    symbol.utcOffset = 120;
    symbol.sessStart = 0;
    symbol.sessEnd = 24 * 60;
    win->symbol = &symbol;
}

void tst_DateEdit::cleanup()
{
    // win is null when init() failed before it got a page. The symbol belongs to the test object,
    // so the window lets go of it before teardown.
    if (win)
        win->symbol = nullptr;
    win = nullptr;
    // The engine goes first, because its root context still refers to the hub as tndata.
    engine.reset();
    hub.reset();
}

// Gives an empty string when the field or its label is missing, so a comparison fails with a
// message instead of a null pointer being followed.
QString tst_DateEdit::shownText(const QString &name) const
{
    QObject *field = win->qmlWin->findChild<QObject *>(name);
    QObject *text = field ? field->findChild<QObject *>(QStringLiteral("dateText")) : nullptr;
    return text ? text->property("text").toString() : QString();
}

void tst_DateEdit::startsOnTheServerDay()
{
    QCOMPARE(win->getCtrlDate(QStringLiteral("dateFrom"), false), QDate(2024, 3, 15));
    QCOMPARE(shownText(QStringLiteral("dateFrom")), QLocale().toString(QDate(2024, 3, 15), QLocale::ShortFormat));
    QObject *field = win->qmlWin->findChild<QObject *>(QStringLiteral("dateTo"));
    // One month after the server day. Compared in UTC, because west of Greenwich the same instant
    // reads as 14 April in local time.
    QCOMPARE(field->property("maxDate").toDateTime().toUTC(),
             QDateTime(QDate(2024, 4, 15), QTime(0, 0), QTimeZone::utc()));
}

void tst_DateEdit::roundTrip_data()
{
    QTest::addColumn<QDate>("day");
    QTest::newRow("end of January") << QDate(2024, 1, 31);
    QTest::newRow("leap day") << QDate(2024, 2, 29);
    // In US zones this day has 23 hours and the November one 25, where arithmetic in local hours
    // can land on a neighbouring day.
    QTest::newRow("US clocks go forward") << QDate(2024, 3, 10);
    QTest::newRow("US clocks go back") << QDate(2024, 11, 3);
    QTest::newRow("first tick data day") << QDate(2016, 1, 1);
    QTest::newRow("year end") << QDate(2023, 12, 31);
}

void tst_DateEdit::roundTrip()
{
    QFETCH(QDate, day);
    for (const QString &name : {QStringLiteral("dateFrom"), QStringLiteral("dateTo")}) {
        win->setCtrlDate(name, day);
        QCOMPARE(win->getCtrlDate(name, false), day);
        QCOMPARE(shownText(name), QLocale().toString(day, QLocale::ShortFormat));
    }
}

void tst_DateEdit::pairFollowsWrites()
{
    const QString from = QStringLiteral("dateFrom");
    const QString to = QStringLiteral("dateTo");
    win->setCtrlDate(from, QDate(2024, 3, 10));
    win->setCtrlDate(to, QDate(2024, 3, 20));
    QCOMPARE(win->getCtrlDate(from, false), QDate(2024, 3, 10));

    // An end before the start pulls the start back with it: from goes from the 10th to the 5th.
    win->setCtrlDate(to, QDate(2024, 3, 5));
    QCOMPARE(win->getCtrlDate(from, false), QDate(2024, 3, 5));
    QCOMPARE(shownText(from), QLocale().toString(QDate(2024, 3, 5), QLocale::ShortFormat));

    // The other direction: a start after the end pushes the end from 5 March to 1 April.
    win->setCtrlDate(from, QDate(2024, 4, 1));
    QCOMPARE(win->getCtrlDate(to, false), QDate(2024, 4, 1));

    // In order: the partner stays.
    win->setCtrlDate(from, QDate(2024, 3, 1));
    QCOMPARE(win->getCtrlDate(to, false), QDate(2024, 4, 1));
}

void tst_DateEdit::clampToSessionDay_data()
{
    QTest::addColumn<QDate>("day");
    QTest::addColumn<bool>("clamp");
    QTest::addColumn<QDate>("result");
    // The limit is the symbol's day, the 16th, and not the UTC day, the 15th. Clamping lowers a
    // later day and leaves an earlier one alone.
    QTest::newRow("after the session day") << QDate(2024, 3, 20) << true << QDate(2024, 3, 16);
    QTest::newRow("the session day") << QDate(2024, 3, 16) << true << QDate(2024, 3, 16);
    QTest::newRow("before") << QDate(2024, 3, 1) << true << QDate(2024, 3, 1);
    QTest::newRow("no clamp asked") << QDate(2024, 3, 20) << false << QDate(2024, 3, 20);
}

void tst_DateEdit::clampToSessionDay()
{
    QFETCH(QDate, day);
    QFETCH(bool, clamp);
    QFETCH(QDate, result);
    const QString to = QStringLiteral("dateTo");
    win->setCtrlDate(to, day);
    QCOMPARE(win->getCtrlDate(to, clamp), result);
    // The clamp is written back to the field.
    QCOMPARE(win->getCtrlDate(to, false), result);
    QCOMPARE(shownText(to), QLocale().toString(result, QLocale::ShortFormat));
}

QTEST_MAIN(tst_DateEdit)

#include "tst_dateedit.moc"
