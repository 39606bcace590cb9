// The program's start against the loopback peer, as a user meets it: the splash, the logon
// window, the demo login typed in, and the main window once the logon is complete; then a
// chart of ES loaded from the peer's days and today's data and kept live by its feed.
#include "backendcatalog.h"
#include "backendchart.h"
#include "backendpeer.h"
#include "backendsources.h"
#include "backendtoday.h"
#include "marketmodel.h"
#include "module/chart/chart.h"
#include "probepeer.h"
#include "streampeer.h"
#include "market/symbolinfoitem.h"
#include "stream/todaychart.h"
#include "hub/tndata.h"
#include "app/tnkeys.h"
#include "tnmessage.h"
#include "app/tnqmltype.h"
#include "qmlerrorguard.h"

#include <QDir>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QSettings>
#include <QStandardPaths>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>
#include <QJsonObject>

#include <cmath>
#include <memory>

namespace {

// A global, because a Qt message handler is a plain function and cannot carry an object. It grows
// through the whole run; the tests clear it at their start, so that a line logged by an earlier
// row cannot satisfy a later check.
QStringList g_log;
QtMessageHandler g_previousHandler = nullptr;

// Keeps the text and then passes the message to the handler that was installed before. Without
// that step, the output and the earlier handler's own checks would go silent.
void recordMessage(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    g_log.append(text);
    if (g_previousHandler)
        g_previousHandler(type, context, text);
}

bool logContains(const QString &part)
{
    return std::any_of(g_log.begin(), g_log.end(),
                       [&part](const QString &line) { return line.contains(part); });
}

} // namespace

// Runs the real start-up with its QML documents against peers in the same process. The first test
// goes from the splash through the logon window to either the main window or the error dialog. The
// second repeats the good logon, opens a chart and follows it from the history days through
// today's data to live trades. Both write the settings store before building the hub, mark the
// user data lists as loaded when the logon is accepted, and destroy the QML engine before the hub.
class tst_EndToEnd : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void demoLoginOpensTheMainWindow_data();
    void demoLoginOpensTheMainWindow();
    void chartLoadsAndGoesLive();
};

void tst_EndToEnd::initTestCase()
{
    QmlErrorGuard::install();
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setOrganizationName(QStringLiteral("TarnexTest"));
    QCoreApplication::setApplicationName(QStringLiteral("tst_endtoend"));
    // The style must be chosen before the first document that uses Qt Quick Controls is loaded;
    // later calls have no effect.
    QQuickStyle::setStyle(QStringLiteral("Basic"));
    TnQmlType::registerQmlTypes();
    // Comes after QmlErrorGuard::install(), so whatever handler is in place by then stays in the
    // chain behind recordMessage().
    g_previousHandler = qInstallMessageHandler(recordMessage);
    // Starts from the defaults and changes two fields, then sets the result for the whole process
    // before a test builds its hub or peer.
    TnKeys keys = TnKeys::defaults();
    keys.logonKeyHead = QStringLiteral("e2e-head-12c");
    keys.logonKeyTail = QStringLiteral("e2e-tail-14chr");
    TnKeys::set(keys);
}

// The peer is the same in both rows; just the typed password decides whether the main window
// opens.
void tst_EndToEnd::demoLoginOpensTheMainWindow_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("opens");
    QTest::newRow("wrong password") << "not-the-password" << false;
    QTest::newRow("demo login") << "tarnex-demo" << true;
}

void tst_EndToEnd::demoLoginOpensTheMainWindow()
{
    QFETCH(QString, password);
    QFETCH(bool, opens);
    g_log.clear();

    // The probe and the peer are declared before the hub, so they outlive it and its link is
    // closed while both ends still exist.
    ProbePeer probe;
    QVERIFY(probe.listen());
    BackendPeer peer;
    QVERIFY(peer.listen());
    installCatalog(peer);
    {
        QSettings store(QSettings::IniFormat, QSettings::UserScope,
                        QCoreApplication::organizationName(),
                        QCoreApplication::applicationName());
        store.clear();
        store.setValue(QStringLiteral("BackendHosts"), QStringList{probe.hostEntry()});
        // The port is known only once the peer listens, so the store is written after that and
        // before the hub is built.
        store.setValue(QStringLiteral("LinkPort"), peer.port());
        store.setValue(QStringLiteral("CaFile"), TestCa::caFile());
        store.setValue(QStringLiteral("auto_run"), false);
        store.sync();
    }

    // As the program's start builds them; the documents go before the hub.
    auto engineOwner = std::make_unique<QQmlApplicationEngine>();
    QQmlApplicationEngine &engine = *engineOwner;
    TnData hub(qApp, &engine, false);
    // Locals are destroyed in reverse order, so the engine's owner would outlast the hub, and
    // documents with bindings to "tndata" would meet a destroyed object. This guard is declared
    // after the hub and so runs before its destructor, also when a failed check returns early.
    const auto documentsFirst = qScopeGuard([&engineOwner] { engineOwner.reset(); });
    // The account models until the hub's constructor makes them.
    if (!hub.exchConnModel)
        hub.initAccounts();
    // Set before the first load, because the bindings of a document are evaluated while it is
    // created.
    engine.rootContext()->setContextProperty(QStringLiteral("tndata"), &hub);
    // The lists of the parts of the hub that load their own data are taken as loaded.
    connect(&hub, &TnData::sig_BackendMessage, &hub, [&hub](const TnMessage &m) {
        // Other messages and a refused logon change nothing, so with the wrong password the main
        // window cannot be opened from here.
        if (m.type() != TnMessage::ocaLogonRep || !hub.isAuth)
            return;
        LogonProcState &st = hub.logonProcState;
        st.sourcesReady = st.exchConnReady = st.accountsReady = true;
        st.selfParamSeqReady = st.groupParamsReady = true;
        st.globalPropLoaded = st.globalHotkeyLoaded = st.alertPropLoaded = true;
        st.domPropLoaded = st.customColorPropLoaded = st.chartHotkeyLoaded = true;
        st.tradingDomHotkeyLoaded = st.globalLimitTemplateLoaded = true;
        st.globalLimitLoaded = st.propSaverLoaded = st.userDrawsLoaded = true;
        st.userLinesLoaded = true;
        // Called once the flags are set, so that the hub goes on with a start-up that finds its
        // lists complete.
        hub.startAfterLogon();
    });
    engine.load(QUrl(QStringLiteral("qrc:/qml/SplashScreen.qml")));
    // Checked without a wait: a document from the resources is loaded before load() returns.
    QVERIFY(hub.rootWin(QStringLiteral("SplashWin")));

    // The splash gives way to the logon window.
    QTRY_VERIFY_WITH_TIMEOUT(hub.rootWin(QStringLiteral("TnLogon")), 20000);
    QTRY_VERIFY_WITH_TIMEOUT(!hub.rootWin(QStringLiteral("SplashWin")), 5000);
    QQuickWindow *logon = hub.rootWin(QStringLiteral("TnLogon"));
    QObject *busy = logon->findChild<QObject *>(QStringLiteral("busyInd"));
    QVERIFY(busy);
    // The click has to wait until the window no longer shows itself as busy.
    QTRY_VERIFY(!busy->property("visible").toBool());

    // Typed in by the user, "LOG IN" clicked.
    QObject *login = logon->findChild<QObject *>(QStringLiteral("textLogin"));
    QObject *pwd = logon->findChild<QObject *>(QStringLiteral("textPwd"));
    QVERIFY(login && pwd);
    login->setProperty("text", QStringLiteral("demo"));
    pwd->setProperty("text", password);
    // A simulated click reaches a window only once it is exposed on the screen.
    QVERIFY(QTest::qWaitForWindowExposed(logon));
    auto *button = logon->findChild<QQuickItem *>(QStringLiteral("bLogIn"));
    QVERIFY(button);
    // mouseClick() wants window coordinates, so the middle of the button is mapped from the item's
    // own system to the scene.
    const QPointF centre = button->mapToScene(QPointF(button->width() / 2, button->height() / 2));
    QTest::mouseClick(logon, Qt::LeftButton, Qt::NoModifier, centre.toPoint());
    // The logon reaches the peer with the wrong password too: it is refused there and not in the
    // window.
    QTRY_COMPARE_WITH_TIMEOUT(peer.logons.size(), 1, 10000);

    if (!opens) {
        // The dialog is found as a child of the logon window, which stays open for another try
        // with an emptied password field.
        QTRY_VERIFY(!logon->findChildren<QQuickWindow *>(QStringLiteral("InfoDialog")).isEmpty());
        QQuickWindow *info = logon->findChildren<QQuickWindow *>(QStringLiteral("InfoDialog")).last();
        QCOMPARE(info->property("msgText").toString(),
                 QStringLiteral("Invalid username and(or) password"));
        QVERIFY(hub.rootWin(QStringLiteral("TnLogon")));
        QVERIFY(!hub.rootWin(QStringLiteral("MainWin")));
        QCOMPARE(pwd->property("text").toString(), QString());
        return;
    }
    QTRY_VERIFY_WITH_TIMEOUT(hub.rootWin(QStringLiteral("MainWin")), 20000);
    QTRY_VERIFY(!hub.rootWin(QStringLiteral("TnLogon")));
    // The text must match the hub's log line exactly, so a change of wording there has to be made
    // here too.
    QVERIFY(logContains(QStringLiteral("Logon complete: opening the main window")));
    QCOMPARE(hub.symbolList.items.size(), peercatalog::instrumentCount());
    QVERIFY(hub.logonProcState.wasCompleted);
    // A single logon message for the whole start: the hub has not logged on a second time behind
    // the windows.
    QCOMPARE(peer.countOfType(TnMessage::ocaLogon), 1);
}

namespace {

// Logs on as the demo user through the splash and the logon window, as the program starts.
bool logOnAsDemo(TnData &hub, QQmlApplicationEngine &engine)
{
    engine.load(QUrl(QStringLiteral("qrc:/qml/SplashScreen.qml")));
    // Failures are returned as false and checked by the caller, since QVERIFY cannot be used in a
    // function that returns a value.
    if (!QTest::qWaitFor([&hub] { return hub.rootWin(QStringLiteral("TnLogon")) != nullptr; },
                         20000))
        return false;
    QQuickWindow *logon = hub.rootWin(QStringLiteral("TnLogon"));
    QObject *busy = logon->findChild<QObject *>(QStringLiteral("busyInd"));
    QObject *login = logon->findChild<QObject *>(QStringLiteral("textLogin"));
    QObject *pwd = logon->findChild<QObject *>(QStringLiteral("textPwd"));
    auto *button = logon->findChild<QQuickItem *>(QStringLiteral("bLogIn"));
    // The order counts: the null checks stand first, so the waits and the lines below use objects
    // that were really found.
    if (!busy || !login || !pwd || !button || !QTest::qWaitForWindowExposed(logon)
        || !QTest::qWaitFor([busy] { return !busy->property("visible").toBool(); }, 10000))
        return false;
    login->setProperty("text", QStringLiteral("demo"));
    pwd->setProperty("text", QStringLiteral("tarnex-demo"));
    const QPointF centre = button->mapToScene(QPointF(button->width() / 2, button->height() / 2));
    QTest::mouseClick(logon, Qt::LeftButton, Qt::NoModifier, centre.toPoint());
    return QTest::qWaitFor([&hub] { return hub.rootWin(QStringLiteral("MainWin")) != nullptr; },
                           20000);
}

// Distance of two prices in whole ticks, whichever is higher: 5000.50 and 5000.00 with a tick of
// 0.25 give 2. Rounding hides the tiny errors of binary fractions, so prices can be compared
// exactly. The tick must be above zero; the caller checks that first.
qint64 ticksBetween(double a, double b, double tick)
{
    return std::llround(std::fabs(a - b) / tick);
}

} // namespace

// History first, then the live part. The checks on the requests and on today's chart run before
// the point where the test may be skipped, so they count even when the exchange is closed.
void tst_EndToEnd::chartLoadsAndGoesLive()
{
    g_log.clear();
    // Every day comes from the peer, none from an earlier run's cache.
    QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).removeRecursively();
    ProbePeer probe;
    QVERIFY(probe.listen());
    BackendPeer peer;
    QVERIFY(peer.listen());
    installCatalog(peer);
    installChart(peer);
    installToday(peer);
    StreamPeer *stream = startLocalMarketData(peer);
    QVERIFY(stream);
    {
        QSettings store(QSettings::IniFormat, QSettings::UserScope,
                        QCoreApplication::organizationName(),
                        QCoreApplication::applicationName());
        store.clear();
        store.setValue(QStringLiteral("BackendHosts"), QStringList{probe.hostEntry()});
        store.setValue(QStringLiteral("LinkPort"), peer.port());
        store.setValue(QStringLiteral("CaFile"), TestCa::caFile());
        store.setValue(QStringLiteral("auto_run"), false);
        store.sync();
    }
    auto engineOwner = std::make_unique<QQmlApplicationEngine>();
    QQmlApplicationEngine &engine = *engineOwner;
    TnData hub(qApp, &engine, false);
    const auto documentsFirst = qScopeGuard([&engineOwner] { engineOwner.reset(); });
    if (!hub.exchConnModel)
        hub.initAccounts();
    engine.rootContext()->setContextProperty(QStringLiteral("tndata"), &hub);
    connect(&hub, &TnData::sig_BackendMessage, &hub, [&hub](const TnMessage &m) {
        if (m.type() != TnMessage::ocaLogonRep || !hub.isAuth)
            return;
        LogonProcState &st = hub.logonProcState;
        // Unlike in the login test, sourcesReady is not set by hand here: this peer has local
        // market data behind it, and the chart needs the feed that comes from it.
        st.exchConnReady = st.accountsReady = true;
        st.selfParamSeqReady = st.groupParamsReady = true;
        st.globalPropLoaded = st.globalHotkeyLoaded = st.alertPropLoaded = true;
        st.domPropLoaded = st.customColorPropLoaded = st.chartHotkeyLoaded = true;
        st.tradingDomHotkeyLoaded = st.globalLimitTemplateLoaded = true;
        st.globalLimitLoaded = st.propSaverLoaded = st.userDrawsLoaded = true;
        st.userLinesLoaded = true;
        hub.startAfterLogon();
    });
    QVERIFY(logOnAsDemo(hub, engine));
    QTRY_VERIFY_WITH_TIMEOUT(hub.logonProcState.wasCompleted, 10000);

    // A chart opened as the component menu does, on ES, one-minute bars from five trading
    // days back to today.
    TnBaseWin *page = nullptr;
    hub.runComponent(QStringLiteral("Chart"), &page, false);
    // Gives null if the component is not a Chart, which the next line turns into a failure.
    auto *win = qobject_cast<Chart *>(page);
    QVERIFY(win);
    QTRY_VERIFY_WITH_TIMEOUT(win->qmlWin && !win->busy, 10000);
    constexpr int kEs = 100;
    win->setSymbolId(kEs);
    QTRY_VERIFY_WITH_TIMEOUT(win->symbol && win->symbol->id == kEs && !win->busy, 10000);
    // The day by the symbol's own calendar, which can differ from the date of the machine around
    // midnight.
    const QDate today = win->symbolDate();
    QList<QDate> days;
    // Each search starts one day before the last day found, so no day comes twice, and prepending
    // leaves the list in ascending order. If today is a Wednesday and no holiday intervenes, the
    // list runs from last Wednesday, Thursday and Friday to Monday and Tuesday.
    for (QDate d = TnData::prevTradingDay(today.addDays(-1), win->symbol); days.size() < 5;
         d = TnData::prevTradingDay(d.addDays(-1), win->symbol))
        days.prepend(d);
    win->setCtrlVal(QStringLiteral("cbType"), int(TnQmlType::TimeFrame));
    win->setCtrlVal(QStringLiteral("cbTF"), 60);
    win->setCtrlDate(QStringLiteral("deFrom"), days.first());
    win->setCtrlDate(QStringLiteral("deTo"), today);
    BackendChart *chart = backendChart(peer);
    // Both records are emptied, so requests made while the window was opening do not count in the
    // exact comparison below.
    chart->chartRequests.clear();
    chart->chartRequestKinds.clear();
    // Calls the QML function by its name; a renamed function makes this return false and fails the
    // test here.
    QVERIFY(QMetaObject::invokeMethod(win->qmlWin, "applyClick"));
    QVERIFY(win->applied);
    QVERIFY(win->live);
    QTRY_VERIFY_WITH_TIMEOUT(!win->loadRunning() && !win->busy, 30000);

    // The peer saw phase 1, then phase 2, for every weekday of the range; today came from
    // today's chart.
    QList<int> kinds;
    QList<QDate> dates;
    for (int phase : {1, 2})
        for (const QDate &d : std::as_const(days)) {
            kinds << phase;
            dates << d;
        }
    // Compares whole lists: five times 1, then five times 2. A repeated, missing or reordered
    // request fails, and so does one for today, which is not in "days".
    QCOMPARE(chart->chartRequestKinds, kinds);
    QList<QDate> seen;
    for (const QJsonObject &o : std::as_const(chart->chartRequests))
        seen << QDate::fromString(o.value(QLatin1String("date")).toString(), QStringLiteral("dd/MM/yyyy"));
    QCOMPARE(seen, dates);
    // Taken from the chart's document, not from kEs: the feed and today's chart are looked up by
    // the symbol that the chart really shows.
    const int sid = win->doc.idSymbol;
    QVERIFY(hub.todayChart->items.value(sid) && hub.todayChart->items.value(sid)->ready);
    QVERIFY(!win->doc.bars.isEmpty());

    // Between two sessions the exchange has no live trades to follow.
    if (peermarket::recordsPerSecond(sid, peermarket::wallTime(sid, QDateTime::currentDateTimeUtc()))
        <= 0)
        QSKIP("the instrument's exchange is between two sessions now");
    // Live trades extend the chart; once the feed stops, the chart ends where the feed is.
    const qint64 loaded = win->doc.bars.size();
    const qint64 tradesAtLoad = stream->feedTradeId(sid);
    const QDateTime loadedAt = stream->feedTime(sid, QDateTime::currentDateTimeUtc());
    // Both must hold: the feed has moved on by more than five trades, and the chart has taken in a
    // price later than the moment noted above.
    QTRY_VERIFY_WITH_TIMEOUT(stream->feedTradeId(sid) > tradesAtLoad + 5
                                     && win->doc.lastPriceTime > loadedAt,
                             15000);
    // The feed stops before its price is read; otherwise the target would move on while the chart
    // is catching up.
    stream->stopFeed();
    const double tick = win->doc.priceStep;
    QVERIFY(tick > 0);
    const double feedPrice = stream->feedPrice(sid);
    QTRY_VERIFY_WITH_TIMEOUT(ticksBetween(win->doc.lastPrice, feedPrice, tick) == 0, 10000);
    QVERIFY(win->doc.bars.size() >= loaded);
    // A reference into the list of bars, so it is valid only while no bar is added. The feed has
    // stopped, and no line below runs the event loop before the last use.
    const ClusterChartItem &last = win->doc.bars.constLast();
    QCOMPARE(ticksBetween(last.closePrice(tick), feedPrice, tick), 0);
    // The last bar is the minute of the feed's last trade, in the exchange's time.
    const QDateTime feedTime = stream->feedQuote(sid).time;
    // Integer division cuts the seconds off: 125 / 60 * 60 is 120, the start of that minute.
    QCOMPARE(last.time.toSecsSinceEpoch(), feedTime.toSecsSinceEpoch() / 60 * 60);
    // No gap: history, today and the live trades form one walk, bar after bar (one move of
    // the walk and the bend towards the day's close apart at most).
    const qint64 widest = 2 * peermarket::stepTicks(sid);
    // Starts at 1 because a bar is compared with the one before it. The times must rise strictly,
    // so a minute that was loaded twice, say at the seam between history and today, fails here.
    for (qsizetype i = 1; i < win->doc.bars.size(); ++i) {
        const ClusterChartItem &a = win->doc.bars.at(i - 1);
        const ClusterChartItem &b = win->doc.bars.at(i);
        QVERIFY2(a.time < b.time, qPrintable(b.time.toString(Qt::ISODate)));
        QVERIFY2(ticksBetween(a.closePrice(tick), b.openPrice(tick), tick) <= widest,
                 qPrintable(QStringLiteral("%1 closes %2, %3 opens %4")
                                    .arg(a.time.toString(Qt::ISODate)).arg(a.closePrice(tick))
                                    .arg(b.time.toString(Qt::ISODate)).arg(b.openPrice(tick))));
    }
    // The bars span the history days and today.
    QVERIFY(win->doc.bars.constFirst().time.date() <= days.first());
    // The session's day is compared, not the bar's plain date, for the same reason.
    QVERIFY(win->symbol && TnData::sessionDay(last.time, win->symbol).date() == today);
    win->qmlWin->close();
}

QTEST_MAIN(tst_EndToEnd)
#include "tst_endtoend.moc"
