// The log handler while the data hub exists: status lines, audio and storage messages,
// and writes from several threads.
#include "app/diaginfo.h"
#include "supportpeer.h"
#include "testca.h"
#include "testwinbase.h"
#include "hub/tndata.h"
#include "layout/tnlayoutdata.h"
#include "app/tnlog.h"
#include "settings/tnsettings.h"
#include "windows/tnwinmodel.h"

#include <quazip.h>
#include <quazipfile.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QSignalSpy>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QThreadPool>
#include <QtConcurrentRun>
#include <QSignalSpy>
#include <QTest>
#include <QFuture>

#include <memory>

// Stands in for a window's QML base: records the dialogs it is asked to show.
class DialogWindow : public QQuickWindow
{
    Q_OBJECT
public:
    // One text per dialog, in the form "caption|text|autoClose". closeApp holds the value of the
    // latest call only.
    QStringList shown;
    bool closeApp = false;

    // A call by name through the meta-object must match the number and types of the parameters.
    // They are all QVariant, as for a function written in QML.
    Q_INVOKABLE void infoDialogShow(const QVariant &text, const QVariant &caption,
                                    const QVariant &, const QVariant &autoClose,
                                    const QVariant &, const QVariant &close, const QVariant &)
    {
        shown << caption.toString() + QLatin1Char('|') + text.toString() + QLatin1Char('|')
                         + autoClose.toString();
        closeApp = close.toBool();
    }
};

// A module window controller with nothing of its own.
class PlainWin : public TestWinBase
{
    Q_OBJECT
public:
    // Only the object name differs between instances. openTwoWindows() gives the controller and
    // its model row the same name.
    PlainWin(TnData *hub, const QString &objName)
        : TestWinBase(hub, objName, QStringLiteral("Plain Window"), QStringLiteral("PW"), false)
    {
    }

};

// Messages sent with qDebug(), qWarning() and the like pass through the installed messageHandler,
// which writes the log file. Warnings and worse also lead to a report built by hub->diagInfo. Each
// test starts with a new hub, a removed log file and no Reports folder, so entries and reports can
// be counted exactly.
class tst_LogHandler : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void statusLines_data();
    void statusLines();
    void onlyTheFirstAudioMessageIsWritten();
    void storageErrorShowsTheFatalDialog();
    void decompressionErrorIsOnlyWritten();
    void threadsWriteWholeEntries();
    void statusWrittenWhileWorkersLog();
    void reportAtMostOnceAMinute();
    void reportBeforeLogon();
    void reportNameFromLogin_data();
    void reportNameFromLogin();
    void reportOnlyForWarnings_data();
    void reportOnlyForWarnings();
    void poolThreadReportBuiltOnGuiThread();
    void reportWithActiveWindow();
    void reportSentToTheSupportService();
    void supportHostEntries_data();
    void supportHostEntries();
    void unreachableServiceDropsTheLines();

private:
    QStringList entries() const;
    // Entry names and the "info.txt" text of a written report.
    static QStringList zipEntries(const QString &path, QString *info);
    // Takes the archive by value because QBuffer works on a byte array it may modify.
    static QStringList zipEntries(QByteArray zip, QString *info);
    // Chart_2 (its QML window the view, active) and TimeSales_3 open.
    void openTwoWindows(QQuickWindow *view);
    // The time hub->clock returns. It stands still until a test moves it, so the spacing of
    // reports can be tested without real waiting.
    QDateTime fakeNow;

    // Rebuilt by init() for each test. Tests that show a local window reset it early, and
    // cleanup() then finds it empty.
    std::unique_ptr<TnData> hub;
    QtMessageHandler previous = nullptr;
};

void tst_LogHandler::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setOrganizationName(QStringLiteral("TarnexTest"));
    QCoreApplication::setApplicationName(QStringLiteral("tst_loghandler"));
    // The log's folder has to exist before a file can be created in it.
    QDir().mkpath(QFileInfo(logFilePath()).absolutePath());
}

void tst_LogHandler::init()
{
    hub = std::make_unique<TnData>(nullptr, nullptr, false);
    // Keeps the periodic check from running, and possibly logging, in the middle of a test.
    hub->checkTimer.stop();
    // A probe of the hosts may be under way once the hub exists. It has to end before the log is
    // cleared, or its messages could be counted as a test's own.
    QTRY_VERIFY(!hub->isProbeRunning());
    // The secret store's answer (here: none, no session bus) is logged when it comes; let it
    // come before the log is cleared, so it never lands inside a test's own entries.
    QTRY_VERIFY_WITH_TIMEOUT(hub->settings->passwordLoaded, 15000);
    fakeNow = QDateTime::currentDateTimeUtc();
    hub->clock = [this] { return fakeNow; };
    // Reports stay local unless a test names a service.
    hub->settings->supportHost.clear();
    hub->settings->caFile = TestCa::caFile();
    QFile::remove(logFilePath());
    // Leftover archives would spoil the exact folder listing in reportNameFromLogin().
    QDir(QFileInfo(logFilePath()).absolutePath() + QStringLiteral("/Reports")).removeRecursively();
    qSetMessagePattern(QString::fromLatin1(tnLogPattern));
    // Installed last, when the hub has settled and the old log is gone. The former handler is kept
    // so that cleanup() can put it back.
    previous = qInstallMessageHandler(messageHandler);
}

void tst_LogHandler::cleanup()
{
    // Taken out before the hub goes, so messages from its destruction do not pass through
    // messageHandler. The reset below does nothing if the test already reset the hub.
    qInstallMessageHandler(previous);
    qSetMessagePattern(QString());
    hub.reset();
}

// Entries of the log file: each starts with the UTC time and ": [".
QStringList tst_LogHandler::entries() const
{
    // No log file means no entries, which is a valid result and not an error.
    QFile file(logFilePath());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QString text = QString::fromUtf8(file.readAll());
    // A lookahead, so the split falls in front of each time stamp and removes no text. With (?m)
    // it matches at the start of any line. Status lines carry no time stamp and therefore stay
    // with the entry above them.
    static const QRegularExpression start(
            QStringLiteral("(?m)^(?=\\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d:\\d\\d\\.\\d{3}: \\[)"));
    // The match at the very start of the file would otherwise add an empty first part.
    QStringList list = text.split(start, Qt::SkipEmptyParts);
    return list;
}

void tst_LogHandler::statusLines_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("withStatus");

    QTest::newRow("ordinary line") << "Chart loaded" << true;
    // This row and the two below expect the message line alone, without the three status lines.
    QTest::newRow("start line") << "Start. v2.81.0" << false;
    QTest::newRow("finish line") << "Finish." << false;
    QTest::newRow("stream line") << "TNL: link 2 up" << false;
}

void tst_LogHandler::statusLines()
{
    QFETCH(QString, text);
    QFETCH(bool, withStatus);

    // Only these three values differ from the start state, so the expected text shows 1, 2 and 1
    // for them and 0 for the rest.
    hub->waitLogon = true;
    hub->forceLogon = 2;
    hub->logonProcState.completed = true;
    // Without noquote() the text would be logged in quotation marks, and a beginning such as
    // "TNL:" would no longer stand first.
    qDebug().noquote() << text;

    const QStringList list = entries();
    QCOMPARE(list.size(), 1);
    const QStringList lines = list.first().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QVERIFY(lines.first().contains(text));
    if (!withStatus) {
        QCOMPARE(lines.size(), 1);
        return;
    }
    // The message itself and three status lines.
    QCOMPARE(lines.size(), 4);
    QCOMPARE(lines.at(1), QStringLiteral("initAppState: waitLogon=1, isSocketConnecting=0, "
                                         "mustLogon=0, wasConnected=0, isAuth=0, forceLogon=2"));
    QCOMPARE(lines.at(2),
             QStringLiteral("logonProcState: completed=1, wasCompleted=0, loadAllGlobal=0"));
    QCOMPARE(lines.at(3), QStringLiteral("reconnecting=0, reconnectingStart=0, socketState=0"));
}

void tst_LogHandler::onlyTheFirstAudioMessageIsWritten()
{
    // The flag must start as true, since the first audio message is what turns it off.
    QVERIFY(hub->soundAvailable);
    qWarning("No audio device detected");
    qWarning("Failed to activate audio device");
    QVERIFY(!hub->soundAvailable);
    // The second message has another wording but is taken as an audio message too, and with the
    // flag already off it is not written.
    const QStringList list = entries();
    QCOMPARE(list.size(), 1);
    QVERIFY(list.first().contains(QLatin1String("No audio device detected")));
}

void tst_LogHandler::storageErrorShowsTheFatalDialog()
{
    DialogWindow win;
    hub->mainWin = &win;
    qCritical("write failed: disk I/O error");
    // Checked without running the event loop: on the GUI thread the dialog is requested within the
    // qCritical() call itself.
    QCOMPARE(win.shown,
             QStringList{QStringLiteral("FATAL|Critical disk error. Tarnex will be closed.|20")});
    QVERIFY(win.closeApp);
    // A worker thread's storage error reaches the window on the GUI thread.
    QtConcurrent::run([] { qWarning("database or disk is full"); }).waitForFinished();
    // This message was only a warning, so the wording of a storage error decides about the dialog,
    // not the severity. The call reaches the window through the event loop, hence the waiting
    // check.
    QTRY_COMPARE(win.shown.size(), 2);
    QVERIFY(entries().last().contains(QLatin1String("database or disk is full")));
    // The window is a local object, so the hub must let go of it before it is destroyed.
    hub->mainWin = nullptr;
}

void tst_LogHandler::decompressionErrorIsOnlyWritten()
{
    DialogWindow win;
    hub->mainWin = &win;
    // The text also contains "disk I/O error", which alone would bring up the fatal dialog. The
    // decompression prefix takes precedence.
    qWarning("qUncompress: Input data is corrupted; disk I/O error");
    // Delivers a queued dialog request, if there were one, before the list is checked.
    QCoreApplication::processEvents();
    QVERIFY(win.shown.isEmpty());
    QCOMPARE(entries().size(), 1);
    hub->mainWin = nullptr;
}

void tst_LogHandler::threadsWriteWholeEntries()
{
    const int perThread = 200;
    QList<QFuture<void>> futures;
    for (int t = 0; t < 3; ++t) {
        futures << QtConcurrent::run([t, perThread] {
            for (int i = 0; i < perThread; ++i)
                qInfo("worker %d line %d", t, i);
        });
    }
    for (int i = 0; i < perThread; ++i)
        qInfo("gui line %d", i);
    for (QFuture<void> &f : futures)
        f.waitForFinished();

    const QStringList list = entries();
    // Three pool tasks and the GUI thread write 200 entries each, 800 in all. A lost or split
    // entry changes the count.
    QCOMPARE(list.size(), 4 * perThread);
    // One message line followed by exactly three status lines, anchored at both ends. Text of
    // another thread mixed into an entry breaks the match even when the count happens to fit.
    static const QRegularExpression whole(QStringLiteral(
            "^[^\\n]*(worker \\d line \\d+|gui line \\d+)[^\\n]*\\n(initAppState: [^\\n]*\\n)"
            "(logonProcState: [^\\n]*\\n)(reconnecting=[^\\n]*\\n)$"));
    for (const QString &entry : list)
        QVERIFY2(whole.match(entry).hasMatch(), qPrintable(entry));
}

void tst_LogHandler::statusWrittenWhileWorkersLog()
{
    // The GUI thread changes the link state while pool threads log: each entry shows some
    // whole state (a thread sanitizer run sees no race).
    const int lines = 300;
    QAtomicInt started;
    QFuture<void> worker = QtConcurrent::run([&started, lines] {
        started.storeRelease(1);
        for (int i = 0; i < lines; ++i)
            qInfo("worker line %d", i);
    });
    // Waits until the worker really runs, so the changes below overlap with its logging. The
    // release and acquire pair makes the flag visible across the threads.
    while (!started.loadAcquire()) {
    }
    // Even passes set one group of flags and clear the other, odd passes do the reverse, and
    // forceLogon runs through 0, 1, 2.
    for (int i = 0; !worker.isFinished(); ++i) {
        const bool on = i % 2 == 0;
        hub->isAuth = on;
        hub->mustLogon = !on;
        hub->waitLogon = on;
        hub->reconnecting = on;
        hub->forceLogon = i % 3;
        hub->logonProcState.completed = on;
        hub->logonProcState.wasCompleted = !on;
    }
    worker.waitForFinished();

    const QStringList list = entries();
    // The GUI thread logs nothing here, so each entry comes from the worker.
    QCOMPARE(list.size(), lines);
    // Checks that each value is well formed and within range, such as forceLogon=[012]. It does
    // not check that the values of an entry belong to the same pass.
    static const QRegularExpression status(QStringLiteral(
            "\\ninitAppState: waitLogon=[01], isSocketConnecting=[01], mustLogon=[01], "
            "wasConnected=[01], isAuth=[01], forceLogon=[012]\\n"
            "logonProcState: completed=[01], wasCompleted=[01], loadAllGlobal=[01]\\n"
            "reconnecting=[01], reconnectingStart=[01], socketState=\\d\\n$"));
    for (const QString &entry : list)
        QVERIFY2(status.match(entry).hasMatch(), qPrintable(entry));
}

// Returns an empty list when the archive cannot be opened. info may be null, and it is written
// only if "info.txt" could be read, so a reused string otherwise keeps its earlier text.
QStringList tst_LogHandler::zipEntries(const QString &path, QString *info)
{
    QuaZip zip(path);
    if (!zip.open(QuaZip::mdUnzip))
        return {};
    const QStringList names = zip.getFileNameList();
    if (info && zip.setCurrentFile(QStringLiteral("info.txt"))) {
        QuaZipFile file(&zip);
        if (file.open(QIODevice::ReadOnly))
            *info = QString::fromUtf8(file.readAll());
    }
    return names;
}

QStringList tst_LogHandler::zipEntries(QByteArray zip, QString *info)
{
    // Declared before the archive that reads from it, so it is destroyed after it.
    QBuffer buffer(&zip);
    QuaZip archive(&buffer);
    if (!archive.open(QuaZip::mdUnzip))
        return {};
    const QStringList names = archive.getFileNameList();
    if (info && archive.setCurrentFile(QStringLiteral("info.txt"))) {
        QuaZipFile file(&archive);
        if (file.open(QIODevice::ReadOnly))
            *info = QString::fromUtf8(file.readAll());
    }
    return names;
}

void tst_LogHandler::openTwoWindows(QQuickWindow *view)
{
    for (const char *name : {"Chart_2", "TimeSales_3"}) {
        auto *win = new PlainWin(hub.get(), QLatin1String(name));
        WinListItem row;
        row.objectName = QLatin1String(name);
        row.viewName = QLatin1String(name) + QStringLiteral(" view");
        row.win = win;
        // Each row goes in before the model's last row, so TimeSales_3 lands behind Chart_2. The
        // report lists the windows in that order.
        hub->winModel->insertRow(hub->winModel->rowCount() - 1, row);
        if (row.objectName == QLatin1String("Chart_2"))
            win->qmlWin = view;
    }
    // Chart_2 is both the active window and the one with a view, and its picture enters the report
    // as "Chart_2.png".
    hub->setActiveWin(QStringLiteral("Chart_2"));
}

// The first warning goes at once (the last attempt is dated a day back); one 30 s later
// only waits and travels with the next report, 61 s after the first.
void tst_LogHandler::reportAtMostOnceAMinute()
{
    QVERIFY(hub->diagInfo);
    QSignalSpy written(hub->diagInfo, &DiagInfo::reportWritten);
    qWarning("first trouble");
    // The report is built from the event loop and not inside the qWarning() call, so the test has
    // to wait for the signal. Its first argument is the path of the archive.
    QTRY_COMPARE(written.count(), 1);
    QString info;
    QCOMPARE(zipEntries(written.at(0).at(0).toString(), &info), QStringList{"info.txt"});
    QVERIFY(info.contains(QLatin1String("first trouble")));

    fakeNow = fakeNow.addSecs(30);
    qWarning("second trouble");
    // Time for a report that should not come, so the unchanged count below means something.
    QTest::qWait(50);
    QCOMPARE(written.count(), 1);

    // 30 s and 31 s add up to 61 s since the first report, just past the minute. The line held
    // back at 30 s is now sent along.
    fakeNow = fakeNow.addSecs(31);
    qCritical("third trouble");
    QTRY_COMPARE(written.count(), 2);
    QVERIFY(zipEntries(written.at(1).at(0).toString(), &info).contains("info.txt"));
    QVERIFY(info.contains(QLatin1String("second trouble")));
    QVERIFY(info.contains(QLatin1String("third trouble")));
    // Lines that went out with a report are removed from the collection and do not appear again.
    QVERIFY(!info.contains(QLatin1String("first trouble")));
    // Each collected entry is a whole log entry, status lines included.
    QVERIFY(info.contains(QLatin1String("initAppState: waitLogon=")));
    // The log says where the report went.
    QVERIFY(entries().last().contains(QLatin1String("Diagnostic report written")));
}

void tst_LogHandler::reportBeforeLogon()
{
    QSignalSpy written(hub->diagInfo, &DiagInfo::reportWritten);
    qWarning("before logon");
    QTRY_COMPARE(written.count(), 1);
    const QFileInfo file(written.at(0).at(0).toString());
    // With no login known, "UNSET" takes its place in the file name. The version 2.81.0 appears
    // there as 2_81_0.
    QVERIFY2(file.fileName().startsWith(QLatin1String("UNSET-")), qPrintable(file.fileName()));
    QVERIFY(file.fileName().endsWith(QStringLiteral("-2_81_0-" TARNEX_PLATFORM ".zip")));
    QString info;
    zipEntries(file.filePath(), &info);
    QVERIFY(info.startsWith(QLatin1String("login=\nStart Time=")));
    // The line is present but empty before a logon, so the fields of the report keep their places.
    QVERIFY(info.contains(QLatin1String("\nLogon Time=\nNow Time=")));
    QVERIFY(info.contains(QLatin1String("\nPlatform=" TARNEX_PLATFORM "\n")));
    QVERIFY(info.contains(QLatin1String("\n\nWindows List (0):\n")));
}

void tst_LogHandler::reportNameFromLogin_data()
{
    // The login is turned into the first part of a file name, and prefix is what the name must
    // begin with.
    QTest::addColumn<QString>("login");
    QTest::addColumn<QString>("prefix");
    // Letters, digits, "-", "@" and "_" pass through unchanged.
    QTest::newRow("plain") << "trader-1@x_y" << "trader-1@x_y-";
    QTest::newRow("slash") << "a/b" << "a_b-";
    // Each of the six dots and slashes becomes one "_", so the name can no longer lead out of the
    // folder.
    QTest::newRow("parent folder") << "../../evil" << "______evil-";
    QTest::newRow("leading dot") << ".hidden" << "_hidden-";
    QTest::newRow("blanks and colon") << "a b:c\\d" << "a_b_c_d-";
    // Only the first 64 characters are used, so a login of 300 characters still gives a usable
    // file name.
    QTest::newRow("long") << QString(300, QLatin1Char('x')) << QString(64, QLatin1Char('x')) + "-";
}

// The report stays in the reports folder, under a name made of safe characters only.
void tst_LogHandler::reportNameFromLogin()
{
    QFETCH(QString, login);
    QFETCH(QString, prefix);
    QVERIFY(hub->settings);
    hub->settings->login = login;
    QSignalSpy written(hub->diagInfo, &DiagInfo::reportWritten);
    qWarning("trouble of a user");
    QTRY_COMPARE(written.count(), 1);
    const QString folder = QFileInfo(logFilePath()).absolutePath() + QStringLiteral("/Reports");
    const QFileInfo file(written.at(0).at(0).toString());
    QVERIFY2(file.fileName().startsWith(prefix), qPrintable(file.fileName()));
    // Together with the listing below this shows that exactly one archive was written, and that it
    // lies directly in the reports folder.
    QCOMPARE(file.absolutePath(), QFileInfo(folder).absoluteFilePath());
    QCOMPARE(QDir(folder).entryList({QStringLiteral("*.zip")}, QDir::Files),
             QStringList{file.fileName()});
    QString info;
    zipEntries(file.filePath(), &info);
    // The report itself names the login as it is.
    QVERIFY(info.startsWith(QLatin1String("login=") + login + QLatin1Char('\n')));
}

void tst_LogHandler::reportOnlyForWarnings_data()
{
    // The message type travels as int, which a test column can hold without registering the enum.
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("reported");

    QTest::newRow("debug") << int(QtDebugMsg) << "just noise" << false;
    QTest::newRow("info") << int(QtInfoMsg) << "just news" << false;
    // This row and the next two are warnings by type, but their wording keeps them from causing a
    // report.
    QTest::newRow("decompression") << int(QtWarningMsg) << "qUncompress: Input data is corrupted"
                                   << false;
    QTest::newRow("audio") << int(QtWarningMsg) << "No audio device detected" << false;
    QTest::newRow("dropped") << int(QtWarningMsg) << "Unable to obtain clipboard" << false;
    QTest::newRow("warning") << int(QtWarningMsg) << "a real problem" << true;
    QTest::newRow("critical") << int(QtCriticalMsg) << "a bigger problem" << true;
}

void tst_LogHandler::reportOnlyForWarnings()
{
    QFETCH(int, type);
    QFETCH(QString, text);
    QFETCH(bool, reported);

    QSignalSpy written(hub->diagInfo, &DiagInfo::reportWritten);
    if (type == QtDebugMsg)
        qDebug().noquote() << text;
    else if (type == QtInfoMsg)
        qInfo().noquote() << text;
    else if (type == QtWarningMsg)
        qWarning().noquote() << text;
    else
        qCritical().noquote() << text;
    // The absence of a signal cannot be waited for, so a fixed time is given before counting.
    QTest::qWait(50);
    QCOMPARE(written.count(), reported ? 1 : 0);
    // Holds for every row: a reported line has left with its report, and an unreported one was not
    // collected. Nothing is left to turn up in a later report.
    QCOMPARE(hub->diagInfo->pendingLog, QString());
}

void tst_LogHandler::poolThreadReportBuiltOnGuiThread()
{
    QSignalSpy written(hub->diagInfo, &DiagInfo::reportWritten);
    QThread *builder = nullptr;
    // The direct connection runs the lambda in the thread that emits the signal, so builder
    // records where the report was made. A queued delivery would end on the GUI thread in any case
    // and prove nothing.
    connect(hub->diagInfo, &DiagInfo::reportWritten, this,
            [&builder] { builder = QThread::currentThread(); }, Qt::DirectConnection);
    QtConcurrent::run([] { qWarning("worker trouble"); }).waitForFinished();
    QTRY_COMPARE(written.count(), 1);
    QCOMPARE(builder, QCoreApplication::instance()->thread());
}

void tst_LogHandler::reportWithActiveWindow()
{
    QQuickWindow view;
    view.resize(120, 80);
    view.show();
    // The window has to be on screen before the warning, because the report includes a picture of
    // it.
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    openTwoWindows(&view);

    QSignalSpy written(hub->diagInfo, &DiagInfo::reportWritten);
    qWarning("trouble in a chart");
    QTRY_COMPARE(written.count(), 1);
    QString info;
    QCOMPARE(zipEntries(written.at(0).at(0).toString(), &info),
             (QStringList{"info.txt", "Chart_2.png"}));
    // The window list closes the report text, with the number of windows in its heading and one
    // view name per line.
    QVERIFY(info.endsWith(QLatin1String("\n\nWindows List (2):\nChart_2 view\nTimeSales_3 view\n")));
    // The hub deletes the controllers; the view must not outlive this test's scope.
    hub.reset();
}

// With a support service named, each report also goes there as one 326 (name, zip) on a
// link of its own; the spacing of a minute holds for both.
void tst_LogHandler::reportSentToTheSupportService()
{
    SupportPeer support;
    QVERIFY(support.listen());
    // The port is known only after listen(), so the address is set here and not in init().
    hub->settings->supportHost = QStringLiteral("127.0.0.1:%1").arg(support.port());
    QQuickWindow view;
    view.resize(120, 80);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    openTwoWindows(&view);

    QSignalSpy written(hub->diagInfo, &DiagInfo::reportWritten);
    QSignalSpy sent(hub->diagInfo, &DiagInfo::reportSent);
    qWarning("first trouble");
    QTRY_COMPARE(support.reports.size(), 1);
    QTRY_COMPARE(written.count(), 1);
    const SupportPeer::Report first = support.reports.at(0);
    // The type, the name and the archive.
    QCOMPARE(first.fieldCount, 3);
    // The name sent is the local file name without ".zip".
    QCOMPARE(QFileInfo(written.at(0).at(0).toString()).completeBaseName(), first.name);
    QVERIFY2(first.name.startsWith(QLatin1String("UNSET-")), qPrintable(first.name));
    QString info;
    QCOMPARE(zipEntries(first.zip, &info), (QStringList{"info.txt", "Chart_2.png"}));
    QVERIFY(info.contains(QLatin1String("first trouble")));
    // The local copy holds the same archive.
    QFile local(written.at(0).at(0).toString());
    QVERIFY(local.open(QIODevice::ReadOnly));
    QCOMPARE(local.readAll(), first.zip);
    QTRY_COMPARE(sent.count(), 1);
    // The second argument of reportSent tells whether the sending succeeded.
    QCOMPARE(sent.at(0).at(1).toBool(), true);

    fakeNow = fakeNow.addSecs(30);
    qWarning("second trouble");
    QTest::qWait(50);
    // The held back warning did not even open a link.
    QCOMPARE(support.linkCount(), 1);

    fakeNow = fakeNow.addSecs(31);
    qWarning("third trouble");
    QTRY_COMPARE(support.reports.size(), 2);
    zipEntries(support.reports.at(1).zip, &info);
    QVERIFY(info.contains(QLatin1String("second trouble")));
    QVERIFY(info.contains(QLatin1String("third trouble")));
    QVERIFY(!info.contains(QLatin1String("first trouble")));
    // Two reports, two links: a link is not kept for the next report.
    QCOMPARE(support.linkCount(), 2);
    // The controllers refer to the local view, so they go before it does.
    hub.reset();
}

void tst_LogHandler::supportHostEntries_data()
{
    // "%1" stands for the port the peer gets at run time, identity selects the certificate it
    // shows, and sent says whether a report must arrive.
    QTest::addColumn<QString>("entry");
    QTest::addColumn<int>("identity");
    QTest::addColumn<bool>("sent");
    QTest::newRow("none: local copy only") << QString() << int(TestCa::Server) << false;
    QTest::newRow("address and port") << QStringLiteral("127.0.0.1:%1") << int(TestCa::Server) << true;
    QTest::newRow("name and port") << QStringLiteral("localhost:%1") << int(TestCa::Server) << true;
    QTest::newRow("untrusted certificate")
            << QStringLiteral("127.0.0.1:%1") << int(TestCa::Untrusted) << false;
    QTest::newRow("certificate of another host")
            << QStringLiteral("127.0.0.1:%1") << int(TestCa::WrongHost) << false;
    // This entry and the next cannot be used as host and port, so no connection is attempted. The
    // local copy is written all the same.
    QTest::newRow("no host") << QStringLiteral(":%1") << int(TestCa::Server) << false;
    QTest::newRow("a path") << QStringLiteral("127.0.0.1:%1/x") << int(TestCa::Server) << false;
}

void tst_LogHandler::supportHostEntries()
{
    QFETCH(QString, entry);
    QFETCH(int, identity);
    QFETCH(bool, sent);
    SupportPeer support;
    QVERIFY(support.listen(0, TestCa::Identity(identity)));
    // arg() on a text without "%1" logs a warning of its own, which would go through the handler
    // and start a report.
    hub->settings->supportHost = entry.contains(QLatin1String("%1")) ? entry.arg(support.port())
                                                                    : entry;
    QSignalSpy written(hub->diagInfo, &DiagInfo::reportWritten);
    QSignalSpy done(hub->diagInfo, &DiagInfo::reportSent);
    qWarning("some trouble");
    QTRY_COMPARE(written.count(), 1);
    // There are three outcomes. A good entry delivers the report. A certificate that fails the
    // check ends in reportSent with false. An entry that is empty or unusable gives no reportSent
    // and no link.
    if (sent) {
        QTRY_COMPARE(support.reports.size(), 1);
        QTRY_COMPARE(done.count(), 1);
        QVERIFY(done.at(0).at(1).toBool());
    } else if (identity != TestCa::Server) {
        // The handshake fails on our side: nothing goes out.
        QTRY_COMPARE(done.count(), 1);
        QVERIFY(!done.at(0).at(1).toBool());
        QCOMPARE(support.reports.size(), 0);
    } else {
        QCOMPARE(done.count(), 0);
        QCOMPARE(support.linkCount(), 0);
    }
    // The local copy does not depend on how the sending went.
    QVERIFY(QFileInfo::exists(written.at(0).at(0).toString()));
}

// A service that does not answer: the attempt counts, its lines go, the local copy stays.
void tst_LogHandler::unreachableServiceDropsTheLines()
{
    quint16 closed = 0;
    {
        // Leaving the inner scope closes the listener, so the port number stays known but refuses
        // connections.
        SupportPeer gone;
        QVERIFY(gone.listen());
        closed = gone.port();
    }
    hub->settings->supportHost = QStringLiteral("127.0.0.1:%1").arg(closed);
    QSignalSpy written(hub->diagInfo, &DiagInfo::reportWritten);
    QSignalSpy done(hub->diagInfo, &DiagInfo::reportSent);
    qWarning("lost trouble");
    QTRY_COMPARE(done.count(), 1);
    QVERIFY(!done.at(0).at(1).toBool());
    QCOMPARE(written.count(), 1);
    QString info;
    zipEntries(written.at(0).at(0).toString(), &info);
    // The line is lost for the service only, and the local archive still holds it.
    QVERIFY(info.contains(QLatin1String("lost trouble")));

    SupportPeer support;
    QVERIFY(support.listen());
    hub->settings->supportHost = QStringLiteral("127.0.0.1:%1").arg(support.port());
    // The failed attempt counts for the spacing, so the next report needs more than a minute to
    // pass.
    fakeNow = fakeNow.addSecs(61);
    qWarning("later trouble");
    QTRY_COMPARE(support.reports.size(), 1);
    zipEntries(support.reports.at(0).zip, &info);
    QVERIFY(info.contains(QLatin1String("later trouble")));
    // Lines of a failed report are not kept for another try.
    QVERIFY(!info.contains(QLatin1String("lost trouble")));
}

// Creates a GUI application, which the QQuickWindow objects in these tests need.
QTEST_MAIN(tst_LogHandler)
#include "tst_loghandler.moc"
