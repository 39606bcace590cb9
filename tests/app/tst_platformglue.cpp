// Session services: hiding and showing the application's windows, the display inhibit.
#include "app/platformglue.h"

#include <QGuiApplication>
#include <QStandardPaths>
#include <QWindow>
#include <QSignalSpy>
#include <QTest>

class tst_PlatformGlue : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void hideShowsOnlyWhatWasVisible();
    void displayInhibitWithoutServiceIsANoOp();
};

void tst_PlatformGlue::hideShowsOnlyWhatWasVisible()
{
    QWindow shown;
    QWindow closed;
    shown.show();
    QVERIFY(QTest::qWaitForWindowExposed(&shown));

    PlatformGlue::appHide();
    QVERIFY(PlatformGlue::isAppHidden());
    QVERIFY(!shown.isVisible());
    // A second hide changes nothing, so the remembered set survives.
    PlatformGlue::appHide();
    PlatformGlue::appUnhide();
    QVERIFY(!PlatformGlue::isAppHidden());
    QVERIFY(shown.isVisible());
    QVERIFY(!closed.isVisible());
}

void tst_PlatformGlue::displayInhibitWithoutServiceIsANoOp()
{
    // The test session bus has no screen saver: nothing is granted, nothing fails.
    const int before = PlatformGlue::displaySleepInhibitions();
    const bool granted = PlatformGlue::disableDisplaySleep();
    QCOMPARE(PlatformGlue::displaySleepInhibitions(), before + (granted ? 1 : 0));
}

QTEST_MAIN(tst_PlatformGlue)
#include "tst_platformglue.moc"
