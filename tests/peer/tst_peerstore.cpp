/*
 * Starts the peer executable twice on one store path in a temporary directory and expects the
 * second run to refuse and exit with an error. The first must be serving, with its store written,
 * before the second starts, or the two would race for the file. The store is read back as JSON
 * before and after the refusal.
 */
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

// The run command's peer on a store file: one peer at a time keeps it.
class tst_PeerStore : public QObject
{
    Q_OBJECT
private slots:
    void secondPeerRefusesTheStore();
};

namespace {

// Both processes get the same arguments. Port 0 conventionally asks the system for any free port,
// so a clash over ports does not mask the one over the store.
QStringList peerArguments(const QString &store)
{
    return {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--probe-port"),
            QStringLiteral("0"), QStringLiteral("--store"), store};
}

} // namespace

void tst_PeerStore::secondPeerRefusesTheStore()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString store = dir.filePath(QStringLiteral("store.json"));
    QProcess first;
    first.setProcessChannelMode(QProcess::SeparateChannels);
    first.start(QStringLiteral(TARNEX_PEER_EXE), peerArguments(store));
    QVERIFY2(first.waitForStarted(10000), qPrintable(first.errorString()));
    // Runs on an early return from a failed check too, and before dir is destroyed, so the process
    // is gone when its directory is removed.
    const auto stop = qScopeGuard([&first] {
        first.kill();
        first.waitForFinished(10000);
    });
    // Serving, with the demo's seeds written into the new store.
    QByteArray firstLog;
    // The log is gathered across reads because the awaited words may arrive in pieces. An early
    // exit also ends the wait, so a failed start shows in the state check below without using up
    // the minute.
    QVERIFY(QTest::qWaitFor(
            [&] {
                firstLog += first.readAllStandardError();
                return firstLog.contains("CA file for the client")
                       || first.state() != QProcess::Running;
            },
            60000));
    QCOMPARE(first.state(), QProcess::Running);
    QFile file(store);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray kept = file.readAll();
    file.close();
    QVERIFY(QJsonDocument::fromJson(kept).object().value("paper").isObject());

    QProcess second;
    second.start(QStringLiteral(TARNEX_PEER_EXE), peerArguments(store));
    QVERIFY2(second.waitForStarted(10000), qPrintable(second.errorString()));
    QVERIFY(second.waitForFinished(60000));
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    QVERIFY(second.exitCode() != 0);
    const QString said = QString::fromUtf8(second.readAllStandardError());
    QVERIFY2(said.contains(QStringLiteral("The store %1 is in use by another peer").arg(store)),
             qPrintable(said));

    // The first goes on with its store.
    QTest::qWait(300);
    QCOMPARE(first.state(), QProcess::Running);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(QJsonDocument::fromJson(file.readAll()).object().value("paper").isObject());
}

QTEST_GUILESS_MAIN(tst_PeerStore)
#include "tst_peerstore.moc"
