/*
 * Builds the application's hub, leads the run from the splash screen to the backend connection,
 * and takes everything down again. Start-up is driven by flags: the splash, its timer, the server
 * probe, the updater and the login click each raise one and call startupStep, which goes as far as
 * the flags allow. Periodic work hangs on timers whose slots return early while the hub is
 * closing, and mostly also before the logon. Root QML windows are registered by object name when
 * the engine creates them, and the other methods find them through that table. The order of
 * construction and destruction matters, because the parts hold plain pointers to each other.
 */
#include "hub/tndata.h"

#include "app/tnupdater.h"
#include "app/tnqmltype.h"
#include "app/diaginfo.h"
#include "models/tnidnamemodel.h"
#include "windows/tnbasewin.h"
#include "replay/marketreplay.h"
#include "cache/tncache.h"
#include "trading/tntrading.h"
#include "stream/todaychart.h"
#include "stream/tradestream.h"
#include "layout/tnlayout.h"

#include "SingleApplication/singleapplication.h"
#include "tnmessage.h"
#include "settings/tnsettings.h"
#include "app/tnutils.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegion>
#include <QLoggingCategory>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQuickWindow>
#include <QSslSocket>
#include <QThread>
#include <QThreadPool>

Q_LOGGING_CATEGORY(lcHub, "tarnex.hub")

namespace {
// A heat-map palette as RGB32 (pixel reads without conversion); null, with a log line,
// when the resource is missing.
QImage loadPalette(const QString &path)
{
    QImage image(path);
    if (image.isNull())
        qCWarning(lcHub) << "The heat-map palette" << path << "could not be read";
    return image.convertToFormat(QImage::Format_RGB32);
}
} // namespace

TnData *TnData::s_instance = nullptr;
std::atomic<bool> TnData::appClosing {false};
bool TnData::serverProbeOff = false;

TnData::TnData(QObject *app, QQmlApplicationEngine *engine, bool updateMode)
    : QObject(app), engine(engine), updateMode(updateMode)
{
    s_instance = this;
    executablePath = QCoreApplication::applicationFilePath();
    // One hub per run; a test builds several one after the other.
    appClosing = false;

    mainWinObjName = QStringLiteral("MarketWatch_1");
    // The engine may be null. No QML context is taken here then, and the later steps of this
    // constructor that publish an object or load windows test for it.
    if (engine) {
        rootContext = engine->rootContext();
        // Assigned by QML to clear a date field.
        rootContext->setContextProperty(QStringLiteral("invalidDate"), QVariant(QDateTime()));
    }

    colorDialogModel = new TnIdNameModel(this);
    if (rootContext)
        rootContext->setContextProperty(QStringLiteral("colorDialogModel"), colorDialogModel);

    const int ideal = QThread::idealThreadCount();
    QThreadPool::globalInstance()->setMaxThreadCount(
        poolThreadsFor(ideal, QThreadPool::globalInstance()->maxThreadCount()));

    buildFixedTables();

    globalProp.createGlobalProp();
    globalHotkey.createGlobalHotkey();
    alertProp.createAlertProp();
    domProp.createDoMProp();
    heatmapColorImage = loadPalette(QStringLiteral(":/img/heatmap_color.png"));
    heatmapGrayImage = loadPalette(QStringLiteral(":/img/heatmap_gray.png"));
    customColorProp.createCustomColorProp();
    hotkeyChart.createHotkeyChart();
    hotkeyDom.createHotkeyDom();

    // The host probe reads its host list from the settings, so they come first.
    settings = new TnSettings(this);
    utils = new TnUtils(this);
    cache = new TnCache(this);
    trading = new TnTrading(this);
    if (rootContext)
        rootContext->setContextProperty(QStringLiteral("tntrading"), trading);
    tradeStream = new TradeStream(app, this);
    // Goes through nowUtc rather than the system clock, so a clock set on the hub governs the read
    // state as well.
    readState.clock = [this] { return nowUtc().toSecsSinceEpoch(); };

    if (engine)
        connect(engine, &QQmlApplicationEngine::objectCreated, this,
                &TnData::slot_EngineObjectCreated);
    // Queued: the probe reports from its pool thread.
    connect(utils, &TnUtils::sig_CheckServerStateReady, this,
            &TnData::slot_CheckServerStateReady, Qt::QueuedConnection);
    connect(settings, &TnSettings::sig_PasswordLoaded, this, &TnData::on_PasswordLoaded);
    // The read loop hands every parsed message to the handlers by type.
    connect(this, &TnData::sig_BackendMessage, this, &TnData::dispatchMessage);
    connect(settings, &TnSettings::sig_SecretStoreAvailableChanged, this,
            &TnData::sig_SecretStoreAvailableChanged);
    // With a parent of another application class there is no second-start signal to listen to, and
    // the hub works without it.
    if (auto *single = qobject_cast<SingleApplication *>(app))
        connect(single, &SingleApplication::instanceStarted, this,
                &TnData::on_SecondaryInstanceStarted, Qt::UniqueConnection);

    qmlType = new TnQmlType(this);

    connect(&savePropTimer, &QTimer::timeout, this, &TnData::on_savePropTimer);
    savePropTimer.setTimerType(Qt::CoarseTimer);
    savePropTimer.start(15 * 60 * 1000);
    connect(&updateTimer, &QTimer::timeout, this, &TnData::sig_UpdateData);
    connect(&timeTimer, &QTimer::timeout, this, &TnData::on_timeTimer);
    // Five ticks a second only bound the delay: on_timeTimer acts when the second has changed, so
    // it follows a new second within about 200 ms. The timer gets its interval here but is not
    // started.
    timeTimer.setInterval(200);
    connect(&checkTimer, &QTimer::timeout, this, &TnData::on_checkTimer);
    checkTimer.start(5000);

    initWindows();
    initStreams();
    initUserData();
    initTrading();
    initTodayChart();
    initAccounts();
    initLayouts();
    initDiagInfo();
    // Made after initTrading because trading borrows the pointer as its replayBook. The hub keeps
    // the ownership and takes the pointer back in the destructor.
    replay = new MarketReplay(this);
    if (trading)
        trading->replayBook = replay;
    if (rootContext)
        rootContext->setContextProperty(QStringLiteral("tnreplay"), replay);
    // The probe works on a pool thread and its report is queued, so slot_CheckServerStateReady
    // cannot run before this constructor has returned to the event loop.
    startServerProbe();

    chartCacheLimit = cacheLimitForMemory(TnUtils::physicalMemoryMB());
}

// Deletes the parts by hand in a fixed order instead of leaving them to the QObject parent: the
// replay, charts, windows and user data first, then the socket and streams, then trading, the
// cache, the settings and utils. Each pointer is nulled after its delete, so code reached from a
// later step can test it.
TnData::~TnData()
{
    // trading outlives the replay by several steps, so its borrowed pointer has to go before the
    // replay does.
    if (trading)
        trading->replayBook = nullptr;
    delete replay;
    replay = nullptr;
    finishChartData();
    finishWindows();
    finishUserData();
    // The flag is static and stays set after the hub is gone, until the next constructor clears
    // it.
    appClosing = true;
    // Another hub may have registered itself since; its pointer must not be cleared by the end of
    // this one.
    if (s_instance == this)
        s_instance = nullptr;
    checkTimer.stop();
    updateTimer.stop();
    timeTimer.stop();
    savePropTimer.stop();
    qCDebug(lcHub) << "Finish.";
    // The probe task uses utils; it ends within its own time-outs.
    probeJob.wait();
    delete backendSocket;
    backendSocket = nullptr;
    delete tradeStream;
    tradeStream = nullptr;
    delete trading;
    trading = nullptr;
    finishTodayChart();
    delete cache;
    cache = nullptr;
    delete settings;
    settings = nullptr;
    delete utils;
    utils = nullptr;
}

// A third of the memory, at most 8192 MiB. With 16384 MB the division gives 5461, so the limit is
// 5461 MiB; with 32768 MB it gives 10922 and the cap applies. A size below 1 counts as unknown and
// gives 4096 MiB. The arithmetic is 64-bit because 8192 MiB in bytes does not fit an int.
qint64 TnData::cacheLimitForMemory(int memoryMb)
{
    constexpr qint64 MiB = 1048576;
    if (memoryMb < 1)
        return 4096 * MiB;
    return qMin<qint64>(memoryMb / 3, 8192) * MiB;
}

// Leaves one thread's worth of the processor to the GUI thread: 8 ideal threads give a pool of 7,
// and 3 give 2. With 2 or fewer the pool keeps its current size, since one less would leave a
// single worker or none.
int TnData::poolThreadsFor(int idealThreads, int current)
{
    return idealThreads >= 3 ? idealThreads - 1 : current;
}

void TnData::buildFixedTables()
{
    // The US venue codes arrive with the venue lookups.
    preLogonTypes = {TnMessage::ocaLogon, TnMessage::ocaDebugMsg, TnMessage::ocaRestorePwd,
                     TnMessage::ocaPlatformVerReq};
    moexGroups = {1, 15, 24};
    futuresGroups = {3, 5, 6, 9, 16, 22, 36};
    tickerGroupsA = {2, 3, 5, 6, 9, 16, 36};
    propTradeGroups = {3, 5, 6, 9, 16};
    tickerGroupsB = {3, 5, 6, 9, 15, 16, 36};
    cmeGroups = {3, 5, 6, 9};
    tickDataGroups = {3, 5, 6, 9, 15, 16, 22, 36};
    userMarketGroups = {3, 5, 6, 9, 16};
    moexConnCodes = {QStringLiteral("TQ"), QStringLiteral("QUIK")};
    propSymbols = {1, 3, 4, 5, 6, 10, 30, 45, 88, 90, 210, 211, 403, 1050, 1051, 1052, 1168,
                   1169, 1177, 1178, 1369, 2551, 2552, 2553, 2623, 2624, 3056, 9868, 22078,
                   22079, 199502, 577802, 629702, 635102, 636102, 728202, 731502, 753602,
                   3395103, 13040802, 13096802, 13545202, 13617502, 14615102, 14984504,
                   17027602, 22085402, 22085502, 22085602, 22085702, 23015602, 23054602,
                   23178902};
    // The names are translated at the moment of this call, so a translator has to be installed
    // before the hub is built for them to appear in its language.
    securityTypeModel.setRows({{0, QStringLiteral("-")},
                               {3, tr("Future")},
                               {2, tr("Stock")},
                               {8, tr("Currency")},
                               {4, tr("Index")}});
    chartSymbolGroups = {3, 5, 6, 9, 15, 16, 22, 36};
    realtimeGroups = {2, 15, 22, 36};
    barJsonGroups = {3, 5, 6, 9, 16};
    timeSalesGroups = {15};
    histSymbols = {1, 4, 5, 30, 45, 88, 90, 211, 1168, 1169, 1177, 1178, 1369, 9868, 577802,
                   633802, 635102, 636102, 637102, 14615102, 17173602};
    linkedSymbolPairs = {{199502, 1369}, {199402, 5}, {22079, 1}, {199302, 1177},
                         {199102, 30}, {199002, 1178}, {23379002, 23017502},
                         {23034502, 17173602}, {728202, 90}, {22085402, 4}, {22085502, 1169},
                         {22085602, 1168}, {22085702, 14615102}, {6, 88, 23178902},
                         {45, 23015602}, {14984504, 2623, 13545202}, {14985804, 2624},
                         {3132, 1415}};
    // A one-way look-up from an id to its partner. Where three ids belong together two of them
    // share the target: of {6, 88, 23178902} both 6 and 23178902 lead to 88, while 88 itself has
    // no entry.
    linkedSymbolHash = {{199502, 1369}, {199402, 5}, {22079, 1}, {199302, 1177},
                        {199102, 30}, {199002, 1178}, {23379002, 23017502},
                        {23034502, 17173602}, {728202, 90}, {22085402, 4}, {22085502, 1169},
                        {22085602, 1168}, {22085702, 14615102}, {23178902, 88}, {6, 88},
                        {45, 23015602}, {14984504, 2623}, {13545202, 2623}, {14985804, 2624}};
}

// The hub's single source of the current time. A function set in clock replaces the system time
// for the check tick, the alert time-out, the logon time and the read state.
QDateTime TnData::nowUtc() const
{
    return clock ? clock() : QDateTime::currentDateTimeUtc();
}

QDateTime TnData::utcDateTime() const
{
    // The offset is subtracted, so a positive one means the local clock runs ahead: 12:00:05 with
    // an offset of 5000 gives 12:00:00.
    return nowUtc().addMSecs(-serverTimeOffsetMs);
}

void TnData::startServerProbe()
{
    // One probe at a time: a call while one is running does nothing, and the caller is served by
    // that probe's report.
    if (serverProbeOff || !utils || utils->serverStateBusy || probeJob.running() > 0)
        return;
    // The job captures the pointer itself, so it does not read the hub's member from the pool
    // thread. The destructor waits for the job before it deletes utils.
    TnUtils *probe = utils;
    // Stays raised until slot_CheckServerStateReady has taken the queued report, which can be
    // later than the end of the job itself.
    probeReportQueued = true;
    probeJob.start([probe] { probe->checkServerState(); });
}

bool TnData::secretStoreAvailable() const
{
    return settings && settings->secretStoreAvailable;
}

// ---- Check tick ----

void TnData::on_checkTimer()
{
    if (appClosing || closing || suspended)
        return;
    const QDateTime now = nowUtc();
    linkWatchdog(now);
    // The gateway links do not depend on the backend: while it is away a trader must
    // still reach the gateway, so their pings, reconnects and request expiry go on.
    if (trading && !trading->links.isEmpty())
        trading->on_checkTimer();
    // What follows needs a logged-on session; the link watchdog and the gateway work above run
    // without one.
    if (!isAuth)
        return;
    if (tradeStream)
        tradeStream->CheckConnections();
    releaseIdleStreams();
    applyOptimizeTag();
    checkAlertsDisabled(now);
    sendMobileAlerts();
    emit signal_5secTimer();
}

// Turns the alerts back on when the time-out has run out. With DisableTimeout at 30 and the alerts
// disabled at 10:00:00, a tick at 10:29:59 returns and the first one from 10:30:00 on acts. A
// time-out of zero or less, or an invalid start time, leaves them disabled until something else
// changes that.
void TnData::checkAlertsDisabled(const QDateTime &now)
{
    if (!alertsDisabled || !alertsDisabledTime.isValid())
        return;
    const int minutes = alertProp.getInt(QStringLiteral("DisableTimeout"));
    if (minutes <= 0 || alertsDisabledTime.secsTo(now) < qint64(minutes) * 60)
        return;
    // Through the main window's command, so its check mark follows.
    if (auto *mw = qobject_cast<TnBaseWin *>(mainMarketWatch))
        mw->setupMenuProc(QStringLiteral("disable_all_alerts"), QString(), 0);
    else
        alertsDisabled = false;
}

void TnData::on_savePropTimer()
{
    if (appClosing || !isAuth)
        return;
    saveUserData(false);
    autoSaveLayout();
}

void TnData::on_timeTimer()
{
    if (appClosing || suspended || !isAuth)
        return;
    const int second = utcDateTime().time().second();
    // Tests for a different second, not a later one, so the step from 59 to 0 and a backward
    // correction of the server offset both count as a change. The today chart's request queue is
    // therefore served about once a second, not on each 200 ms tick.
    if (second == lastTickSecond)
        return;
    lastTickSecond = second;
    emit sig_UpdateTime();
    if (todayChart)
        todayChart->ProcReqQueue();
}

// ---- Start-up sequence ----

void TnData::loadSplashCompl()
{
    splashLoaded = true;
    // Keeps the splash up for at least a second, as the logon window waits for this timer too. The
    // direct startupStep below lets the update check begin meanwhile.
    QTimer::singleShot(1000, this, &TnData::slot_SplashInitTimer);
    startupStep();
}

void TnData::slot_SplashInitTimer()
{
    splashTimerDone = true;
    startupStep();
}

void TnData::loadLogonCompl()
{
    // The fields are filled on a later turn of the event loop, after the caller has returned.
    QTimer::singleShot(10, this, &TnData::slot_loadLogonCompl);
}

void TnData::slot_loadLogonCompl()
{
    QQuickWindow *logon = rootWin(QStringLiteral("TnLogon"));
    if (!logon || !settings)
        return;
    // Untyped QML functions take their arguments as QVariant, so each value is wrapped in one;
    // another argument type would not match the function and the call would fail at run time.
    QMetaObject::invokeMethod(logon, "setUserPwd", Q_ARG(QVariant, settings->login),
                              Q_ARG(QVariant, settings->password),
                              Q_ARG(QVariant, settings->savePwd),
                              Q_ARG(QVariant, settings->autoRun));
}

void TnData::on_PasswordLoaded()
{
    // The secret store answers after the logon window may already show the saved login.
    if (logonLoaded && !isAuth && settings && !settings->password.isEmpty())
        slot_loadLogonCompl();
}

void TnData::clickLogin(const QString &login, const QString &pwd, bool savePwd, bool autoLogin,
                        int forceLogon)
{
    if (diagInfo)
        diagInfo->logonTime = nowUtc();
    // Separator and terminator characters frame the backend messages. One inside a login or
    // password would split the field or end the message early, so both are removed.
    const auto clean = [](QString text) {
        text.remove(TnMessage::FieldSeparator);
        text.remove(TnMessage::MessageTerminator);
        return text;
    };
    // Compares the cleaned text, so a login that differs only by removed characters does not
    // announce a change.
    if (settings->login != clean(login)) {
        settings->login = clean(login);
        emit sig_LoginChanged();
    }
    settings->password = clean(pwd);
    settings->savePwd = savePwd;
    settings->autoRun = autoLogin;
    this->forceLogon = forceLogon;
    // The diagnostic record takes the login and logon time once it exists.
    waitLogon = true;
    // The click is remembered in waitLogon. If no server state is ready the step returns, and the
    // next probe report runs it again and connects without a second click.
    startupStep();
}

// Advances the start-up as far as the flags allow and may be called at any time, also from within
// itself. First comes the update check, which needs the server state and the loaded splash; then
// the logon window, which also needs the splash timer and a finished updater; then, after a login
// click, a fresh server state and the connection. When a condition is missing it returns, and the
// event that brings the condition calls it again.
void TnData::startupStep()
{
    bool again = true;
    while (again) {
        again = false;
        if (!logonLoaded) {
            if (!updateCheckStarted && utils->serverStateReady && splashLoaded) {
                // Raised before the updater runs, so a call from the splash timer or another probe
                // report during the check does not start a second one.
                updateCheckStarted = true;
                // Started by the version that was just installed: no check.
                if (updateMode || updaterDone) {
                    if (!updaterDone) {
                        updaterDone = true;
                        removeUpdateTmp();
                    }
                    // The logon window is opened in the other branch of this test, so a skipped
                    // update check needs one more pass. Without it the start would wait for some
                    // later event to call the step.
                    again = true;
                    continue;
                }
                // Its end (at once or after a failed download) runs this step again.
                auto *updater = new TnUpdater(this);
                // Connected before the check starts because the check may end inside
                // checkPlatformVer. slot_UpdaterDone then runs this step nested, and the return
                // below leaves the rest to that run.
                connect(updater, &TnUpdater::sig_Done, this, &TnData::slot_UpdaterDone);
                updater->checkPlatformVer();
                return;
            } else if (utils->serverStateReady && splashLoaded && splashTimerDone
                       && updaterDone) {
                // Set before the load, which can run QML that calls back into this step. A second
                // TnLogon would end the program in the duplicate-name test of
                // slot_EngineObjectCreated.
                logonLoaded = true;
                if (engine)
                    engine->load(QUrl(QStringLiteral("qrc:/qml/TnLogon.qml")));
                // Closed after the logon window has been loaded, so there is no gap with neither
                // of them.
                closeRootWin(QStringLiteral("SplashWin"));
                if (!updateOldCopy.isEmpty()) {
                    infoDialogShow(rootWin(QStringLiteral("TnLogon")),
                                   TnUpdater::keptCopyText(updateOldCopy), tr("WARNING"),
                                   tr("Close"), 0, false);
                }
            }
            continue;
        }
        if (!waitLogon)
            return;
        // The logon window may have been open for a long time, so the earlier probe result can be
        // withdrawn here; that is why serverStateReady is tested again right after.
        utils->expireServerState();
        if (!utils->serverStateReady) {
            if (utils->serverStateBusy)
                return;
            startServerProbe();
            if (!utils->serverStateReady)
                return;
        }
        // Cleared before connecting, so a later probe report that runs this step does not open the
        // connection again for the same click.
        waitLogon = false;
        SocketConnect();
    }
}

void TnData::slot_UpdaterDone()
{
    // The old copy's path is read while the updater still exists. It is deleted later, not here,
    // because it is still in the middle of emitting the signal that called this slot.
    if (auto *updater = qobject_cast<TnUpdater *>(sender())) {
        updateOldCopy = updater->oldCopy();
        updater->deleteLater();
    }
    if (updaterDone)
        return;
    updaterDone = true;
    removeUpdateTmp();
    startupStep();
}

void TnData::removeUpdateTmp()
{
    // Only the updater's own folders: a "tmp" beside the program may be anyone's.
    TnUpdater::removeWorkFolder(executablePath);
}

void TnData::slot_CheckServerStateReady()
{
    probeReportQueued = false;
    hostIndex = -1;
    startupStep();
}

// ---- Root objects ----

void TnData::slot_EngineObjectCreated(QObject *object, const QUrl &url)
{
    // The engine emits objectCreated with a null object when a component fails to load; nothing is
    // registered then.
    Q_UNUSED(url)
    if (!object)
        return;
    const QString name = object->objectName();
    if (!object->isWindowType())
        qCWarning(lcHub, "Wrong object class type. objectName=%s. typeid=%s", qPrintable(name),
                  object->metaObject()->className());
    // The name is the key by which the rest of the hub finds a window, so a duplicate stops the
    // program. A window may be loaded again under its name once closeRootWin has removed the
    // earlier entry.
    if (rootObjects.contains(name))
        qFatal("Dublicate name of root object. Name=%s", qPrintable(name));
    auto *win = qobject_cast<QQuickWindow *>(object);
    // An object that is not a QQuickWindow is registered as null: its name is taken, but rootWin
    // answers as if it were absent.
    rootObjects.insert(name, win);
    if (name == QLatin1String("MainWin")) {
        mainWin = win;
        if (mainWin) {
            QMetaObject::invokeMethod(mainWin, "setStyle",
                                      Q_ARG(QVariant, globalProp.getString(QStringLiteral("Style"))));
            // Its opacity 0 needs a compositing window manager; without one its logo would
            // stay in the middle of the screen. The window's shape keeps a single pixel.
            mainWin->setMask(QRegion(0, 0, 1, 1));
        }
        // The first Market Watch of the run is the application's main window; it opens
        // with the main window after the logon.
        if (!mainMarketWatch && logonProcState.wasCompleted) {
            runComponent(QStringLiteral("MarketWatch"));
            // The screenshot run names a saved layout file whose windows open next.
            const QString layoutFile = qEnvironmentVariable("TARNEX_OPEN_LAYOUT");
            if (!layoutFile.isEmpty()) {
                QFile file(layoutFile);
                TnLayout layout;
                if (file.open(QIODevice::ReadOnly) && layout.fromJson(file.readAll()))
                    loadLayout(layout);
                else
                    qCWarning(lcHub) << "Layout file not readable:" << layoutFile;
            }
        }
    }
}

QQuickWindow *TnData::rootWin(const QString &name) const
{
    return rootObjects.value(name, nullptr);
}

bool TnData::closeRootWin(const QString &name)
{
    const auto it = rootObjects.find(name);
    if (it == rootObjects.end())
        return false;
    if (QQuickWindow *win = it.value()) {
        win->close();
        // Deleted on a later turn of the event loop, since the call may come from a handler of the
        // window being closed.
        win->deleteLater();
    }
    if (mainWin && mainWin == it.value())
        mainWin = nullptr;
    rootObjects.erase(it);
    return true;
}

QObject *TnData::mainMarketWatchQml() const
{
    return winQmlByObjName(mainWinObjName);
}

QObject *TnData::activeWinQml() const
{
    if (QObject *win = winQmlByObjName(mainWinObjName))
        return win;
    return rootWin(QStringLiteral("TnLogon"));
}

void TnData::on_SecondaryInstanceStarted()
{
    QObject *target = mainMarketWatchQml();
    // Before the logon there is no Market Watch, so the logon window comes forward instead. While
    // neither exists, as during the splash, the cast below gives null and nothing happens.
    if (!target)
        target = rootWin(QStringLiteral("TnLogon"));
    if (auto *win = qobject_cast<QWindow *>(target)) {
        win->show();
        win->raise();
        win->requestActivate();
    }
}

void TnData::setReconnectWin(QObject *win)
{
    reconnectWin = win;
}

// closeProc: tndataclose.cpp.

// eventFilter: tndatahotkeys.cpp.

// ---- Number and hotkey texts ----

#include <QLocale>
#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>

QString TnData::doubleToStr(double x)
{
    // The default locale is the system locale unless a test sets another one.
    const QLocale loc;
    QString s = loc.toString(x, 'f', 10);
    const int dp = s.indexOf(loc.decimalPoint());
    // Not-a-number and infinity are written without a decimal point and are returned as they are.
    if (dp < 0)
        return s;
    int end = s.size();
    // Stops right after the decimal point, so zeros of the whole part stay: 100.0000000000 is cut
    // to the bare point, which the next test drops, leaving 100.
    while (end > dp + 1 && s.at(end - 1) == QLatin1Char('0'))
        --end;
    if (end == dp + 1)
        end = dp;
    s.truncate(end);
    return s;
}

QString TnData::getHotkeyString(const QString &val)
{
    return val;
}

// ---- end of number and hotkey texts ----
