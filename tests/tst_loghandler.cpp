// The log handler while the data hub exists: status lines, audio and storage messages,
// and writes from several threads.
#include "tndata.h"
#include "tnlog.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QThreadPool>
#include <QtConcurrent>
#include <QtTest>

#include <memory>

// Stands in for a window's QML base: records the dialogs it is asked to show.
class DialogWindow : public QQuickWindow
{
    Q_OBJECT
public:
    QStringList shown;
    bool closeApp = false;

    Q_INVOKABLE void infoDialogShow(const QVariant &text, const QVariant &caption,
                                    const QVariant &, const QVariant &autoClose,
                                    const QVariant &, const QVariant &close, const QVariant &)
    {
        shown << caption.toString() + QLatin1Char('|') + text.toString() + QLatin1Char('|')
                         + autoClose.toString();
        closeApp = close.toBool();
    }
};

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

private:
    QStringList entries() const;

    std::unique_ptr<TnData> hub;
    QtMessageHandler previous = nullptr;
};

void tst_LogHandler::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setOrganizationName(QStringLiteral("TarnexTest"));
    QCoreApplication::setApplicationName(QStringLiteral("tst_loghandler"));
    QDir().mkpath(QFileInfo(logFilePath()).absolutePath());
}

void tst_LogHandler::init()
{
    hub = std::make_unique<TnData>(nullptr, nullptr, false);
    hub->checkTimer.stop();
    QTRY_VERIFY(!hub->isProbeRunning());
    QFile::remove(logFilePath());
    qSetMessagePattern(QString::fromLatin1(tnLogPattern));
    previous = qInstallMessageHandler(messageHandler);
}

void tst_LogHandler::cleanup()
{
    qInstallMessageHandler(previous);
    qSetMessagePattern(QString());
    hub.reset();
}

// Entries of the log file: each starts with the UTC time and ": [".
QStringList tst_LogHandler::entries() const
{
    QFile file(logFilePath());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QString text = QString::fromUtf8(file.readAll());
    static const QRegularExpression start(
            QStringLiteral("(?m)^(?=\\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d:\\d\\d\\.\\d{3}: \\[)"));
    QStringList list = text.split(start, Qt::SkipEmptyParts);
    return list;
}

void tst_LogHandler::statusLines_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("withStatus");

    QTest::newRow("ordinary line") << "Chart loaded" << true;
    QTest::newRow("start line") << "Start. v2.81.0" << false;
    QTest::newRow("finish line") << "Finish." << false;
    QTest::newRow("stream line") << "TNL: link 2 up" << false;
}

void tst_LogHandler::statusLines()
{
    QFETCH(QString, text);
    QFETCH(bool, withStatus);

    hub->waitLogon = true;
    hub->forceLogon = 2;
    hub->logonProcState.completed = true;
    qDebug().noquote() << text;

    const QStringList list = entries();
    QCOMPARE(list.size(), 1);
    const QStringList lines = list.first().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QVERIFY(lines.first().contains(text));
    if (!withStatus) {
        QCOMPARE(lines.size(), 1);
        return;
    }
    QCOMPARE(lines.size(), 4);
    QCOMPARE(lines.at(1), QStringLiteral("initAppState: waitLogon=1, isSocketConnecting=0, "
                                         "mustLogon=0, wasConnected=0, isAuth=0, forceLogon=2"));
    QCOMPARE(lines.at(2),
             QStringLiteral("logonProcState: completed=1, wasCompleted=0, loadAllGlobal=0"));
    QCOMPARE(lines.at(3), QStringLiteral("reconnecting=0, reconnectingStart=0, socketState=0"));
}

void tst_LogHandler::onlyTheFirstAudioMessageIsWritten()
{
    QVERIFY(hub->soundAvailable);
    qWarning("No audio device detected");
    qWarning("Failed to activate audio device");
    QVERIFY(!hub->soundAvailable);
    const QStringList list = entries();
    QCOMPARE(list.size(), 1);
    QVERIFY(list.first().contains(QLatin1String("No audio device detected")));
}

void tst_LogHandler::storageErrorShowsTheFatalDialog()
{
    DialogWindow win;
    hub->mainWin = &win;
    qCritical("write failed: disk I/O error");
    QCOMPARE(win.shown,
             QStringList{QStringLiteral("FATAL|Critical disk error. Tarnex will be closed.|20")});
    QVERIFY(win.closeApp);
    // A worker thread's storage error reaches the window on the GUI thread.
    QtConcurrent::run([] { qWarning("database or disk is full"); }).waitForFinished();
    QTRY_COMPARE(win.shown.size(), 2);
    QVERIFY(entries().last().contains(QLatin1String("database or disk is full")));
    hub->mainWin = nullptr;
}

void tst_LogHandler::decompressionErrorIsOnlyWritten()
{
    DialogWindow win;
    hub->mainWin = &win;
    qWarning("qUncompress: Input data is corrupted; disk I/O error");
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
    QCOMPARE(list.size(), 4 * perThread);
    static const QRegularExpression whole(QStringLiteral(
            "^[^\\n]*(worker \\d line \\d+|gui line \\d+)[^\\n]*\\n(initAppState: [^\\n]*\\n)"
            "(logonProcState: [^\\n]*\\n)(reconnecting=[^\\n]*\\n)$"));
    for (const QString &entry : list)
        QVERIFY2(whole.match(entry).hasMatch(), qPrintable(entry));
}

QTEST_MAIN(tst_LogHandler)
#include "tst_loghandler.moc"
