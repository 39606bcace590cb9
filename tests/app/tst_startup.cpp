/*
 * Checks the program's start from its parts up to the whole binary: the update argument, the QML
 * start documents, the log handler with its size limit, and a real run with a second start beside
 * it. Documents are loaded through create, which hands them a HubStub under the name tndata; the
 * stub records calls in order, and tests compare that list. The log tests work on the file at
 * logFilePath and prepare it anew for each row. The final test gives the binary private folders
 * and reads its log and version file from there.
 */
#include "SingleApplication/singleapplication.h"
#include "app/tnlog.h"
#include "app/tnqmltype.h"
#include "app/tnstartup.h"
#include "qmlerrorguard.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSharedMemory>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// Records what the start documents ask of the data hub.
class HubStub : public QObject
{
    Q_OBJECT
public:
    Q_INVOKABLE void loadSplashCompl() { calls << QStringLiteral("loadSplashCompl"); }
    Q_INVOKABLE void loadLogonCompl() { calls << QStringLiteral("loadLogonCompl"); }
    Q_INVOKABLE void clickLogin(const QString &login, const QString &pwd, bool savePwd,
                                bool autoLogin, int forceLogon)
    {
        // The flags are formatted as numbers, so an entry reads "clickLogin trader secret 1 1 0",
        // with the text already trimmed by the document.
        calls << QStringLiteral("clickLogin %1 %2 %3 %4 %5")
                         .arg(login, pwd)
                         .arg(savePwd)
                         .arg(autoLogin)
                         .arg(forceLogon);
    }
    Q_INVOKABLE void closeProc(bool hard)
    {
        calls << QStringLiteral("closeProc %1").arg(hard);
    }

    QStringList calls;
};

// The log line format: UTC time, then the message in the program's pattern.
const QRegularExpression logLine(QStringLiteral(
        R"(^\d\d/\d\d/\d{4} \d\d:\d\d:\d\d\.\d{3}: \[\d+:\d\d/\d\d/\d{4} \d\d:\d\d:\d\d\.\d{3} )"
        R"((debug|info|warning|critical|fatal)\] \S.*:\d+ - (.*) \(.*\)\.\s+[\d.]+\.$)"));

QByteArray readAll(const QString &path)
{
    // A file that doesn't exist reads as empty, which lets tests poll for a file before the
    // program has created it.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestStartup : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();

    void updateArgument_data();
    void updateArgument();

    void startDocuments_data();
    void startDocuments();
    void logonAutoRun_data();
    void logonAutoRun();
    void infoDialogCloses();

    void logLines_data();
    void logLines();
    void bigLogFiles_data();
    void bigLogFiles();

    void programRun();

private:
    // Returns null if the document can't be created, after printing the reason. Engine and hub
    // must outlive the object, so callers declare them before it.
    std::unique_ptr<QObject> create(const QString &url, QQmlEngine &engine, HubStub &hub);
};

void TestStartup::initTestCase()
{
    QmlErrorGuard::install();
    // Must come before any path is asked for, since test mode moves the writable standard
    // locations away from the user's own folders.
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setApplicationVersion(QStringLiteral(TARNEX_VERSION));
    TnQmlType::registerStyleSingleton();
}

void TestStartup::updateArgument_data()
{
    QTest::addColumn<QByteArrayList>("args");
    QTest::addColumn<bool>("update");

    // An argument counts if it equals "update" after trimming and without regard to case. It may
    // stand anywhere in the list, but a dash or an extra letter makes it a different word.
    QTest::newRow("update") << QByteArrayList{ "update" } << true;
    QTest::newRow("UPDATE") << QByteArrayList{ "UPDATE" } << true;
    QTest::newRow("blanks around") << QByteArrayList{ " update " } << true;
    QTest::newRow("among others") << QByteArrayList{ "-v", "Update" } << true;
    QTest::newRow("leading dash") << QByteArrayList{ "-update" } << false;
    QTest::newRow("updates") << QByteArrayList{ "updates" } << false;
    QTest::newRow("none") << QByteArrayList{} << false;
}

void TestStartup::updateArgument()
{
    QFETCH(QByteArrayList, args);
    QFETCH(bool, update);
    QCOMPARE(hasUpdateArgument(args), update);
}

std::unique_ptr<QObject> TestStartup::create(const QString &url, QQmlEngine &engine, HubStub &hub)
{
    // Set before the object is created, because the splash and logon documents call tndata while
    // they load.
    engine.rootContext()->setContextProperty(QStringLiteral("tndata"), &hub);
    QQmlComponent component(&engine, QUrl(url));
    std::unique_ptr<QObject> obj(component.create());
    if (!obj)
        qWarning().noquote() << component.errorString();
    return obj;
}

void TestStartup::startDocuments_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("objectName");
    QTest::addColumn<bool>("visible");
    QTest::addColumn<QStringList>("calls");

    // Splash and logon each announce once that they have loaded; the main window and the dialog
    // must not call the hub on their own.
    QTest::newRow("splash") << "qrc:/qml/SplashScreen.qml" << "SplashWin" << true
                            << QStringList{ "loadSplashCompl" };
    QTest::newRow("logon") << "qrc:/qml/TnLogon.qml" << "TnLogon" << true
                           << QStringList{ "loadLogonCompl" };
    // Shown, but fully transparent.
    QTest::newRow("main") << "qrc:/qml/TnMain.qml" << "MainWin" << true << QStringList{};
    QTest::newRow("info dialog") << "qrc:/qml/dialog/InfoDialog.qml" << "InfoDialog" << true
                                 << QStringList{};
}

void TestStartup::startDocuments()
{
    QFETCH(QString, url);
    QFETCH(QString, objectName);
    QFETCH(bool, visible);
    QFETCH(QStringList, calls);

    // The offscreen platform reports window calls it does not carry out (raise, lower).
    QTest::failOnWarning(QRegularExpression(QStringLiteral("^(?!This plugin does not support ).*")));
    // Locals are destroyed in reverse order, so the document goes first, then the hub it refers
    // to, then the engine.
    QQmlEngine engine;
    HubStub hub;
    auto obj = create(url, engine, hub);
    QVERIFY(obj);
    auto *win = qobject_cast<QQuickWindow *>(obj.get());
    QVERIFY(win);
    QCOMPARE(win->objectName(), objectName);
    QCOMPARE(win->isVisible(), visible);
    QCOMPARE(hub.calls, calls);

    if (objectName == QLatin1String("SplashWin")) {
        auto *progress = win->findChild<QObject *>(QStringLiteral("splashProgress"));
        QVERIFY(progress);
        QVERIFY(!progress->property("visible").toBool());
        // Functions written in QML take untyped parameters, which the meta-object system sees as
        // QVariant; the arguments have to be wrapped that way or the call isn't matched.
        QMetaObject::invokeMethod(win, "startUpdate", Q_ARG(QVariant, true));
        QMetaObject::invokeMethod(win, "setProgress", Q_ARG(QVariant, 0.25));
        QVERIFY(progress->property("visible").toBool());
        // A quarter of the download is left: the bar covers three quarters of the width.
        auto *fill = win->findChild<QObject *>(QStringLiteral("splashProgressFill"));
        QVERIFY(fill);
        QVERIFY(QTest::qWaitForWindowExposed(win));
        // The value passed is the share still to load, hence 1 - 0.25 = 0.75 of the width. The
        // check is repeated with the event loop running, so the bar may take a moment to get
        // there.
        QTRY_COMPARE(fill->property("width").toDouble(), 0.75 * win->width());
    }
}

void TestStartup::logonAutoRun_data()
{
    QTest::addColumn<QString>("login");
    QTest::addColumn<QString>("pwd");
    QTest::addColumn<bool>("autoRun");
    QTest::addColumn<QStringList>("calls");

    // Login starts by itself only when auto run is on and a password is present. The blanks around
    // name and password are dropped for the call.
    QTest::newRow("auto run, trimmed")
            << " trader " << "secret " << true
            << QStringList{ "loadLogonCompl", "clickLogin trader secret 1 1 0" };
    QTest::newRow("auto run off") << "trader" << "secret" << false
                                  << QStringList{ "loadLogonCompl" };
    QTest::newRow("auto run, no password") << "trader" << "" << true
                                           << QStringList{ "loadLogonCompl" };
}

void TestStartup::logonAutoRun()
{
    QFETCH(QString, login);
    QFETCH(QString, pwd);
    QFETCH(bool, autoRun);
    QFETCH(QStringList, calls);

    QQmlEngine engine;
    HubStub hub;
    auto obj = create(QStringLiteral("qrc:/qml/TnLogon.qml"), engine, hub);
    QVERIFY(obj);
    // The third argument is the save flag and the fourth is auto run; in the first row they reach
    // the hub as the two ones in "1 1 0".
    QVERIFY(QMetaObject::invokeMethod(obj.get(), "setUserPwd", Q_ARG(QVariant, login),
                                      Q_ARG(QVariant, pwd), Q_ARG(QVariant, true),
                                      Q_ARG(QVariant, autoRun)));
    QCOMPARE(hub.calls, calls);
    auto *field = obj->findChild<QObject *>(QStringLiteral("textLogin"));
    QVERIFY(field);
    // The field keeps the text as given, " trader " with its blanks, although the hub received the
    // trimmed name.
    QCOMPARE(field->property("text").toString(), login);
    auto *busy = obj->findChild<QObject *>(QStringLiteral("busyInd"));
    QVERIFY(busy);
    // Two recorded calls mean that a login was sent after the load notice. Only then may the busy
    // indicator run and show.
    QCOMPARE(busy->property("running").toBool(), calls.size() == 2);
    QCOMPARE(busy->property("visible").toBool(), calls.size() == 2);
    // Called in all rows, so stopping an indicator that never ran must be harmless too.
    QMetaObject::invokeMethod(obj.get(), "stopBusy");
    QVERIFY(!busy->property("running").toBool());
    QVERIFY(!busy->property("visible").toBool());
}

void TestStartup::infoDialogCloses()
{
    QQmlEngine engine;
    HubStub hub;
    auto obj = create(QStringLiteral("qrc:/qml/dialog/InfoDialog.qml"), engine, hub);
    QVERIFY(obj);
    auto *win = qobject_cast<QQuickWindow *>(obj.get());
    QVERIFY(win);
    win->setProperty("msgText", QStringLiteral("Tarnex already running"));
    // The time is given in seconds and the timer counts milliseconds, so 10 becomes 10000 below.
    // Setting it is enough to start the timer.
    win->setProperty("autoCloseTime", 10);
    win->setProperty("closeApp", true);
    win->setProperty("hardClose", true);

    auto *message = win->findChild<QObject *>(QStringLiteral("message"));
    QCOMPARE(message->property("text").toString(), QStringLiteral("Tarnex already running"));
    auto *timer = win->findChild<QObject *>(QStringLiteral("autoCloseTimer"));
    QVERIFY(timer);
    QCOMPARE(timer->property("interval").toInt(), 10000);
    QVERIFY(timer->property("running").toBool());

    QVERIFY(QTest::qWaitForWindowExposed(win));
    auto *button = win->findChild<QQuickItem *>(QStringLiteral("closeButton"));
    QVERIFY(button);
    QCOMPARE(button->property("text").toString(), QStringLiteral("Close"));
    // The click needs window coordinates, while the button's size is in its own; mapping its
    // centre to the scene converts them.
    const QPoint centre = button->mapToScene(QPointF(button->width() / 2, button->height() / 2)).toPoint();
    QTest::mouseClick(win, Qt::LeftButton, Qt::NoModifier, centre);
    QTRY_VERIFY(!win->isVisible());
    // The hard flag must arrive as true, and closeProc must be called just once. The timer has to
    // stop as well, or it would fire for a dialog that has already been closed.
    QCOMPARE(hub.calls, QStringList{ "closeProc 1" });
    QVERIFY(!timer->property("running").toBool());
}

void TestStartup::logLines_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("written");

    QTest::newRow("plain") << "Start. v2.81.0" << true;
    // Messages are filtered by the texts they contain. The clipboard text is enough by itself,
    // while the event point message is dropped only when both of its parts are present.
    QTest::newRow("clipboard") << "QXcb: Unable to obtain clipboard now" << false;
    QTest::newRow("one of two texts") << "skipping QEventPoint 3" << true;
    QTest::newRow("both texts") << "skipping QEventPoint 3: no target window" << false;
    QTest::newRow("non-ASCII") << QString::fromUtf8("Prix \u00e9lev\u00e9") << true;
}

void TestStartup::logLines()
{
    QFETCH(QString, text);
    QFETCH(bool, written);

    // The old log is removed so that the file holds only what this row writes; for a filtered
    // message it may then be missing altogether.
    QDir().mkpath(QFileInfo(logFilePath()).absolutePath());
    QFile::remove(logFilePath());
    qSetMessagePattern(QString::fromLatin1(tnLogPattern));
    const auto previous = qInstallMessageHandler(messageHandler);
    // Without noquote the text would be put in quotation marks and its special characters escaped,
    // and it would no longer equal the captured message.
    qWarning().noquote() << text;
    // Handler and pattern are reset before the first check, because a failing check leaves the
    // function at once and later output would still go to the log file.
    qInstallMessageHandler(previous);
    qSetMessagePattern(QString());

    const QString log = QString::fromUtf8(readAll(logFilePath()));
    if (!written) {
        QCOMPARE(log, QString());
        return;
    }
    QVERIFY(log.endsWith(QLatin1Char('\n')));
    const QStringList lines = log.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 1);
    // The first group is the level, the second the message between " - " and the bracketed text
    // near the end. For the plain row they are "warning" and "Start. v2.81.0".
    const auto match = logLine.match(lines.first());
    QVERIFY2(match.hasMatch(), qPrintable(lines.first()));
    QCOMPARE(match.captured(1), QStringLiteral("warning"));
    QCOMPARE(match.captured(2), text);
}

void TestStartup::bigLogFiles_data()
{
    QTest::addColumn<qint64>("size");
    QTest::addColumn<bool>("kept");

    // The limit is 10 * 1024 * 1024 = 10485760 bytes. A file of exactly that size stays; one byte
    // more removes it.
    QTest::newRow("10 MiB") << qint64(10485760) << true;
    QTest::newRow("10 MiB + 1") << qint64(10485761) << false;
    QTest::newRow("small") << qint64(10) << true;
}

void TestStartup::bigLogFiles()
{
    QFETCH(qint64, size);
    QFETCH(bool, kept);

    const QString folder = QFileInfo(logFilePath()).absolutePath();
    QDir().mkpath(folder);
    for (const QString &name : { QStringLiteral("/Tarnex.log"), QStringLiteral("/order_log.txt") }) {
        // Both files get the same size, since the limit applies to each of them. Each is closed at
        // the end of its pass, before the removal runs.
        QFile file(folder + name);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QVERIFY(file.resize(size));
    }
    removeBigLogFiles();
    QCOMPARE(QFile::exists(folder + "/Tarnex.log"), kept);
    QCOMPARE(QFile::exists(folder + "/order_log.txt"), kept);
}

void TestStartup::programRun()
{
    // Declared first and so deleted last, after the guards below have stopped the process that
    // uses the folder.
    QTemporaryDir home;
    QVERIFY(home.isValid());
    const QString tmp = home.filePath(QStringLiteral("tmp"));
    const QString runtime = home.filePath(QStringLiteral("runtime"));
    QDir().mkpath(tmp);
    QDir().mkpath(runtime);
    // The runtime folder must be accessible to its owner alone; Qt complains about wider
    // permissions.
    QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    // A private data folder, and a private temp folder for the instance block and server.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", home.path());
    env.insert("XDG_DATA_HOME", home.filePath("data"));
    env.insert("XDG_CONFIG_HOME", home.filePath("config"));
    env.insert("XDG_CACHE_HOME", home.filePath("cache"));
    env.insert("XDG_RUNTIME_DIR", runtime);
    env.insert("TMPDIR", tmp);
    env.insert("QT_QPA_PLATFORM", "offscreen");

    // The child process doesn't run in test mode, so its data lies under XDG_DATA_HOME, followed
    // by organisation and program name.
    const QString dataFolder =
            home.filePath(QStringLiteral("data/" TARNEX_ORG_NAME "/Tarnex"));
    const QString logPath = dataFolder + QStringLiteral("/Tarnex.log");

    QProcess primary;
    // The killed primary leaves its block behind; release it as the next start would.
    const auto releaseBlock = qScopeGuard([&tmp] {
        // Guards run in reverse order of declaration: stopPrimary kills the process first, and
        // only then is its block released here. The other way round, the primary would still be
        // attached and the block would stay.
        const QByteArray savedTmp = qgetenv("TMPDIR");
        qputenv("TMPDIR", tmp.toLocal8Bit());
        {
            // The name must be built from the same parts and flags that the program uses, or
            // another block is addressed. On Unix the last user to detach frees the memory, which
            // happens when this object is destroyed at the end of the inner scope, with TMPDIR
            // still set to the private folder.
            QSharedMemory stale(SingleApplication::makeBlockName(
                    QStringLiteral("Tarnex"), QString(), QString(), {}, QString(), QString(),
                    SingleApplication::currentUserName(),
                    SingleApplication::UserScope | SingleApplication::ExcludeVersion
                            | SingleApplication::ExcludePath));
            stale.attach();
        }
        // An unset variable comes back as a null array and a variable set to nothing as an empty
        // one, so the environment is restored exactly.
        if (savedTmp.isNull())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", savedTmp);
    });
    const auto stopPrimary = qScopeGuard([&primary] {
        if (primary.state() != QProcess::NotRunning) {
            primary.kill();
            primary.waitForFinished(5000);
        }
    });
    primary.setProcessEnvironment(env);
    primary.setProcessChannelMode(QProcess::ForwardedChannels);
    primary.start(QStringLiteral(TARNEX_BINARY), {});
    QVERIFY(primary.waitForStarted(5000));

    // The log line shows that the primary has got through its early start. The version file is
    // polled separately, since it may be written a little later, and must hold the bare number
    // with no line end.
    QTRY_VERIFY_WITH_TIMEOUT(readAll(logPath).contains("Start. v2.81.0"), 20000);
    QTRY_COMPARE_WITH_TIMEOUT(readAll(dataFolder + QStringLiteral("/ver")), QByteArray("2.81.0"),
                              5000);

    // A second start only shows its notice and ends by itself.
    QProcess second;
    // The same environment is essential: with other folders the second process wouldn't find the
    // primary and would become one itself.
    second.setProcessEnvironment(env);
    second.setProcessChannelMode(QProcess::ForwardedChannels);
    second.start(QStringLiteral(TARNEX_BINARY), {});
    QVERIFY(second.waitForStarted(5000));
    QVERIFY(second.waitForFinished(30000));
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.exitCode(), 0);
    // The second start must neither take over nor end the first.
    QCOMPARE(primary.state(), QProcess::Running);


    // Read after the second process has ended, so a start line from it would be in the file by
    // now. Exactly one such line shows that only the primary logged its start.
    const QString log = QString::fromUtf8(readAll(logPath));
    const QStringList starts = log.split(QLatin1Char('\n')).filter(QStringLiteral("Start."));
    QCOMPARE(starts.size(), 1);
    const auto match = logLine.match(starts.first());
    QVERIFY2(match.hasMatch(), qPrintable(starts.first()));
    QCOMPARE(match.captured(1), QStringLiteral("debug"));
    QCOMPARE(match.captured(2), QStringLiteral("Start. v2.81.0"));

}

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
