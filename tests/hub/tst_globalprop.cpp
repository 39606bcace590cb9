// Global settings after logon and after their dialogs: machine values, style colours,
// the phone-alert choice sent to the backend and the colour dialog's palette.
#include "settings/tnbaseprop.h"
#include "testwinbase.h"
#include "hub/tndata.h"
#include "models/alertlogitem.h"
#include "models/tnidnamemodel.h"
#include "layout/tnlayoutdata.h"
#include "tnmessage.h"
#include "settings/tnsettings.h"
#include "windows/tnwinmodel.h"

#include <QAbstractItemModelTester>
#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQuickWindow>
#include <QStandardPaths>
#include <QSignalSpy>
#include <QTest>

#include <memory>

// A module window's QML side: counts the scale re-reads it is asked for.
class ScaleWindow : public QQuickWindow
{
    Q_OBJECT
public:
    int scaleCalls = 0;
    // Invokable, so it can be called by name through the meta-object, as a function declared in
    // QML would be.
    Q_INVOKABLE void updateScaleFactor() { ++scaleCalls; }
};

// The plainest module window: it passes its object name on for both name arguments of TestWinBase
// and adds no behaviour.
class PlainWin : public TestWinBase
{
    Q_OBJECT
public:
    PlainWin(TnData *hub, const QString &objName)
        : TestWinBase(hub, objName, objName, QStringLiteral("PW"), false)
    {
    }

};

class tst_GlobalProp : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void machineIntervalAfterLogon_data();
    void machineIntervalAfterLogon();
    void dialogValuesGoToTheMachine();
    void styleColours_data();
    void styleColours();
    void phoneAlertChoiceIsSent();
    void phoneAlertRate_data();
    void phoneAlertRate();
    void soundsAfterLogon();
    void palette();
    void windowsAfterApply_data();
    void windowsAfterApply();

private:
    std::unique_ptr<TnData> hub;
    // Outlive the hub, which deletes the controllers showing them.
    std::unique_ptr<ScaleWindow> qmlWins[2];
};

// Test mode and the application names decide where settings and data are stored, so they are set
// before init() creates the first hub.
void tst_GlobalProp::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setOrganizationName(QStringLiteral("TarnexTest"));
    QCoreApplication::setApplicationName(QStringLiteral("tst_globalprop"));
}

// Each test and each data row gets a new hub. Its check timer is stopped and a running probe is
// waited for, so neither interferes with the values under test.
void tst_GlobalProp::init()
{
    hub = std::make_unique<TnData>(nullptr, nullptr, false);
    hub->checkTimer.stop();
    QTRY_VERIFY(!hub->isProbeRunning());
}

void tst_GlobalProp::cleanup()
{
    hub.reset();
    for (auto &win : qmlWins)
        win.reset();
    // The style colours are static and outlive the hub, so the classic set is put back for the
    // next test.
    TnBaseProp::setStyleColors(QStringLiteral("c"));
}

void tst_GlobalProp::machineIntervalAfterLogon_data()
{
    QTest::addColumn<int>("machine");
    QTest::addColumn<bool>("taken");

    // The smallest interval accepted from the machine settings is 20 ms: 19 leaves the global
    // value as it was, 20 replaces it.
    QTest::newRow("10 ms is ignored") << 10 << false;
    QTest::newRow("19 ms is ignored") << 19 << false;
    QTest::newRow("20 ms is taken") << 20 << true;
    QTest::newRow("250 ms is taken") << 250 << true;
}

void tst_GlobalProp::machineIntervalAfterLogon()
{
    QFETCH(int, machine);
    QFETCH(bool, taken);

    const QString key = QStringLiteral("ChartUpdateInterval");
    // Read before the logon values are applied, as this is the value that must remain when the
    // machine's interval is ignored.
    const int setValue = hub->globalProp.getInt(key);
    QVERIFY(setValue > 0);
    hub->settings->chartUpdateInterval = machine;
    hub->settings->autoRun = false;
    hub->settings->login = QStringLiteral("trader7");
    // With true, as after logon, the machine settings are copied into the global properties. With
    // false, as after the dialog, values go the other way.
    hub->applyGlobalProp(true);

    const int expected = taken ? machine : setValue;
    QCOMPARE(hub->globalProp.getInt(key), expected);
    // The running timer must follow the property, whichever of the two values was used.
    QCOMPARE(hub->updateTimer.interval(), expected);
    QCOMPARE(hub->globalProp.getBool(QStringLiteral("AutoRun")), false);
    QCOMPARE(hub->globalProp.getString(QStringLiteral("Username")), QStringLiteral("trader7"));
    QCOMPARE(hub->globalProp.getString(QStringLiteral("TarnexVer")),
             QStringLiteral(TARNEX_VERSION " M"));
}

void tst_GlobalProp::dialogValuesGoToTheMachine()
{
    hub->globalProp.setInt(QStringLiteral("ChartUpdateInterval"), 120);
    hub->globalProp.setBool(QStringLiteral("AutoRun"), true);
    // The interval and the auto-run flag must reach the machine settings, and the update timer
    // must take the new 120 ms at once.
    hub->applyGlobalProp(false);
    QCOMPARE(hub->settings->chartUpdateInterval, 120);
    QVERIFY(hub->settings->autoRun);
    QCOMPARE(hub->updateTimer.interval(), 120);
}

void tst_GlobalProp::styleColours_data()
{
    QTest::addColumn<QString>("style");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("back");
    QTest::addColumn<QString>("back2");

    QTest::newRow("classic") << "c" << "#FF8040" << "#000000" << "#000084";
    QTest::newRow("dark") << "d" << "#C0C0C0" << "#202020" << "#505050";
}

void tst_GlobalProp::styleColours()
{
    QFETCH(QString, style);
    QFETCH(QString, text);
    QFETCH(QString, back);
    QFETCH(QString, back2);

    hub->globalProp.setString(QStringLiteral("Style"), style);
    hub->applyGlobalProp(true);
    QCOMPARE(TnBaseProp::styleTextColor, text);
    QCOMPARE(TnBaseProp::styleBackColor, back);
    QCOMPARE(TnBaseProp::styleBack2Color, back2);
}

void tst_GlobalProp::phoneAlertChoiceIsSent()
{
    hub->alertProp.setBool(QStringLiteral("MobileLocal"), false);
    hub->alertProp.setBool(QStringLiteral("MobileTrades"), true);
    hub->alertProp.setString(QStringLiteral("AlertSound"), QStringLiteral("/tmp/a.wav"));
    // Starts at 1, the opposite of the dialog's choice, so the 0 expected below proves that the
    // value was written.
    hub->mobileAlertsOn = 1;
    // With false the dialog's values go to the hub and the settings, and the phone choice is sent
    // to the backend. soundsAfterLogon() covers the other direction.
    hub->soundPropToJson(false);

    QCOMPARE(hub->mobileAlertsOn, 0);
    QCOMPARE(hub->mobileTradeAlertsOn, 1);
    QCOMPARE(hub->settings->alertSound, QStringLiteral("/tmp/a.wav"));
    // Not connected: held for the link.
    QCOMPARE(hub->unsentMessages.size(), 1);
    // The held bytes end in one or more characters of code 2, which are taken off before the text
    // is parsed.
    QString text = QString::fromUtf8(hub->unsentMessages.first());
    while (text.endsWith(QChar(2)))
        text.chop(1);
    TnMessage sent;
    QString error;
    QVERIFY2(sent.parse(text, error), qPrintable(error));
    QCOMPARE(sent.type(), int(TnMessage::ocaSaveAlertSendProp));
    QString json;
    QVERIFY(sent.getString(TnMessage::ocfText, json));
    const QJsonObject choice = QJsonDocument::fromJson(json.toUtf8()).object();
    // The default of -1 makes a missing or non-numeric entry fail, where a plain toInt() would
    // return the expected 0.
    QCOMPARE(choice.value(QStringLiteral("mob_alert")).toInt(-1), 0);
    QCOMPARE(choice.value(QStringLiteral("mob_alert_trade")).toInt(-1), 1);
}

void tst_GlobalProp::phoneAlertRate_data()
{
    QTest::addColumn<bool>("mobileLocal");
    // Seconds after the first alert at which each alert is raised.
    QTest::addColumn<QList<int>>("at");
    QTest::addColumn<int>("queued");

    // Gives count times that are step seconds apart: spread(3, 11) is 0, 11, 22. A step of 0 puts
    // them all at the same second.
    const auto spread = [](int count, int step, int from = 0) {
        QList<int> out;
        for (int i = 0; i < count; ++i)
            out << from + i * step;
        return out;
    };
    // The alerts come at 0 to 39 s, all within the first minute, so the first 31 are queued and
    // the other nine are dropped.
    QTest::newRow("40 within a minute") << true << spread(40, 1) << 31;
    // At +59 s the minute is still running and the extra alert is dropped. At +60 s a new minute
    // begins, so the next row expects 31 + 1 = 32.
    QTest::newRow("40 at once, one more at +59 s") << true << (spread(40, 0) << 59) << 31;
    QTest::newRow("40 at once, one more at +60 s") << true << (spread(40, 0) << 60) << 32;
    // Steps of 11 s put at most six alerts in a minute, so only the hourly limit applies. The last
    // comes at 301 × 11 = 3311 s, inside the hour, and is the one dropped.
    QTest::newRow("302 spread over an hour") << true << spread(302, 11) << 301;
    QTest::newRow("302 over an hour, one more at +3600 s")
            << true << (spread(302, 11) << 3600) << 302;
    QTest::newRow("MobileLocal off") << false << spread(5, 1) << 0;
}

// At most 31 phone alerts a minute and 301 an hour, on the hub's clock.
void tst_GlobalProp::phoneAlertRate()
{
    QFETCH(bool, mobileLocal);
    QFETCH(QList<int>, at);
    QFETCH(int, queued);

    const QDateTime start(QDate(2026, 12, 15), QTime(9, 0), Qt::UTC);
    QDateTime now = start;
    // The lambda holds a reference to now, so each assignment in the loop moves the hub's time
    // without waiting.
    hub->clock = [&now] { return now; };
    // As the alert dialog applies it.
    hub->alertProp.setBool(QStringLiteral("MobileLocal"), mobileLocal);
    hub->soundPropToJson(false);
    QCOMPARE(hub->mobileAlertsOn, mobileLocal ? 1 : 0);

    for (int i = 0; i < at.size(); ++i) {
        now = start.addSecs(at.at(i));
        AlertLogItem item;
        item.message = QString::number(i);
        hub->addMobileAlert(item);
    }
    QCOMPARE(hub->mobileAlertQueue.size(), queued);
    if (queued > 0) {
        // Alerts over the limit are dropped on arrival and do not push out older ones, so the
        // first stays at the head.
        QCOMPARE(hub->mobileAlertQueue.first().message, QStringLiteral("0"));
        // The one that opened a new window is the last queued.
        if (queued > 31 && at.size() > 302)
            QCOMPARE(hub->mobileAlertQueue.last().message, QString::number(at.size() - 1));
    }
    // The clock refers to a local variable and the hub lives on until cleanup(), so it must be
    // removed before this function returns.
    hub->clock = nullptr;
}

void tst_GlobalProp::soundsAfterLogon()
{
    hub->settings->stopTradeSound = QStringLiteral("/tmp/stop.wav");
    hub->mobileAlertsOn = 1;
    hub->mobileTradeAlertsOn = 0;
    hub->soundPropToJson(true);
    QCOMPARE(hub->alertProp.getString(QStringLiteral("StopTradeSound")),
             QStringLiteral("/tmp/stop.wav"));
    QVERIFY(hub->alertProp.getBool(QStringLiteral("MobileLocal")));
    QVERIFY(!hub->alertProp.getBool(QStringLiteral("MobileTrades")));
    // Loading the values after logon must not send them back to the backend, so nothing is held
    // for the link.
    QVERIFY(hub->unsentMessages.isEmpty());
}

void tst_GlobalProp::palette()
{
    QAbstractItemModelTester tester(hub->colorDialogModel,
                                    QAbstractItemModelTester::FailureReportingMode::QtTest);
    hub->customColorProp.setColor(QStringLiteral("2"), QColor(QStringLiteral("#123456")));
    hub->defaultColorPalette();
    QAbstractItemModel *model = hub->colorDialogModel;
    QCOMPARE(model->rowCount(), 80);
    // Looks the role up by its name, the way QML reaches it; -1 stands for a model without that
    // role.
    const int nameRole = model->roleNames().key("rname", -1);
    QVERIFY(nameRole >= 0);
    auto colorAt = [&](int row) { return model->data(model->index(row, 0), nameRole).toString(); };
    QCOMPARE(colorAt(0), QStringLiteral("#000000"));
    QCOMPARE(colorAt(47), QStringLiteral("#8080FF"));
    // The custom colour stored under key "2" appears at row 49, behind the fixed colours checked
    // above.
    QCOMPARE(colorAt(49).toUpper(), QStringLiteral("#123456"));
    // Refilled, not appended to.
    hub->defaultColorPalette();
    QCOMPARE(model->rowCount(), 80);
}

void tst_GlobalProp::windowsAfterApply_data()
{
    QTest::addColumn<QString>("order");
    QTest::addColumn<bool>("loading");
    QTest::addColumn<QStringList>("views");

    // Sorting by name ignores case. With case counted, "alpha" would come after "Zeta".
    QTest::newRow("by name") << "name" << false << QStringList{"alpha", "Mid", "Zeta"};
    // The symbols decide here: CLF7, ESZ6, NQH7 give Mid, Zeta, alpha.
    QTest::newRow("by symbol") << "symbol" << false << QStringList{"Mid", "Zeta", "alpha"};
    QTest::newRow("unknown order keeps creation")
            << "size" << false << QStringList{"Zeta", "alpha", "Mid"};
    // A restore in progress holds back the sort, though the scales are still re-read.
    QTest::newRow("during a layout restore")
            << "name" << true << QStringList{"Zeta", "alpha", "Mid"};
}

// Every module window with a QML window re-reads its scales; then the list is re-sorted.
void tst_GlobalProp::windowsAfterApply()
{
    QFETCH(QString, order);
    QFETCH(bool, loading);
    QFETCH(QStringList, views);

    // "alpha" has no QML window, so the scale update has to pass over it. Exactly two rows have
    // one, matching the size of qmlWins.
    const struct
    {
        const char *view;
        const char *symbol;
        bool withQml;
    } rows[] = {{"Zeta", "ESZ6", true}, {"alpha", "NQH7", false}, {"Mid", "CLF7", true}};
    int q = 0;
    for (const auto &r : rows) {
        auto *win = new PlainWin(hub.get(), QLatin1String(r.view));
        if (r.withQml) {
            qmlWins[q] = std::make_unique<ScaleWindow>();
            win->qmlWin = qmlWins[q++].get();
        }
        WinListItem row;
        row.objectName = QLatin1String(r.view);
        row.viewName = row.sortName = QLatin1String(r.view);
        row.symbolText = QLatin1String(r.symbol);
        row.win = win;
        // The model's last row is not a module window. Inserting in front of it keeps it last and
        // leaves the windows in creation order.
        hub->winModel->insertRow(hub->winModel->rowCount() - 1, row);
    }
    hub->globalProp.setString(QStringLiteral("WindowsOrder"), order);
    hub->layoutLoading = loading;
    QAbstractItemModelTester tester(hub->winModel);
    hub->applyGlobalProp(true);
    hub->layoutLoading = false;

    // One call each: a single apply must not ask the same window twice.
    for (const auto &win : qmlWins)
        QCOMPARE(win->scaleCalls, 1);
    QStringList shown;
    for (const WinListItem &row : std::as_const(hub->winModel->rows))
        shown << row.viewName;
    // The closing row is taken off before the comparison. It must still be last after the sort,
    // with a name but no window.
    const QString closing = shown.takeLast();
    QCOMPARE(shown, views);
    QVERIFY(!hub->winModel->rows.last().win);
    QVERIFY(!closing.isEmpty());
}

QTEST_MAIN(tst_GlobalProp)
#include "tst_globalprop.moc"
