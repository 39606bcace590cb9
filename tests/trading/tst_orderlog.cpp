#include "trading/orderlog.h"
#include "app/tnkeys.h"

#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

class tst_OrderLog : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void line_data();
    void line();
    void appendsLines();
    void unwritableFolderWarnsOnce();
    void defaultPath();

private:
    static QByteArray readAll(const QString &path);
    QTemporaryDir dir;
};

void tst_OrderLog::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(dir.isValid());
    TnKeys keys = TnKeys::defaults();
    keys.orderLogHead = QStringLiteral("HEAD012345");
    keys.orderLogTail = QStringLiteral("TAIL0123456");
    TnKeys::set(keys);
}

QByteArray tst_OrderLog::readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void tst_OrderLog::line_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("expected");
    // Digests computed outside the program: SHA-1 of head + line + tail.
    QTest::newRow("trade out all")
        << QStringLiteral("acc=Demo; Trade Out All")
        << QByteArray("05/03/2024 14:07:09 UTC: acc=Demo; Trade Out All: "
                      "B7C27491936EF548A84D9C6A6B68534A0B87DD38\n");
    QTest::newRow("cyrillic account")
        << QStringLiteral("acc=Счёт; Cancel All")
        << (QStringLiteral("05/03/2024 14:07:09 UTC: acc=Счёт; Cancel All: ").toUtf8()
            + "9DC4C5F39DAAA0FE9A0503DD2F188B148B2992EA\n");
}

void tst_OrderLog::line()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, expected);
    const QString path = dir.filePath(QStringLiteral("line/order_log.txt"));
    QFile::remove(path);
    const QDateTime at(QDate(2024, 3, 5), QTime(14, 7, 9), Qt::UTC);
    QVERIFY(OrderLog::writeTo(path, text, at));
    QCOMPARE(readAll(path), expected);
}

void tst_OrderLog::appendsLines()
{
    const QString path = dir.filePath(QStringLiteral("append/order_log.txt"));
    const QDateTime at(QDate(2024, 3, 5), QTime(14, 7, 9), Qt::UTC);
    // Brackets texts carry ": " themselves; the hash is what follows the last one.
    const QString texts[] = {QStringLiteral("acc=Demo; Cancel All"),
                             QStringLiteral("acc=Demo; Add Brackets: S/L 10")};
    for (const QString &text : texts)
        QVERIFY(OrderLog::writeTo(path, text, at));

    const QList<QByteArray> lines = readAll(path).split('\n');
    QCOMPARE(lines.size(), 3);
    QVERIFY(lines.at(2).isEmpty());
    QStringList hashes;
    for (int i = 0; i < 2; ++i) {
        const QString line = QString::fromUtf8(lines.at(i));
        const int cut = line.lastIndexOf(QStringLiteral(": "));
        QVERIFY(line.startsWith(QStringLiteral("05/03/2024 14:07:09 UTC: ") + texts[i]));
        QCOMPARE(line.mid(cut + 2), OrderLog::lineHash(line.left(cut), TnKeys::get()));
        hashes << line.mid(cut + 2);
    }
    QVERIFY(hashes.at(0) != hashes.at(1));
}

void tst_OrderLog::unwritableFolderWarnsOnce()
{
    // A regular file where the folder should be: nothing can be created below it.
    const QString blocker = dir.filePath(QStringLiteral("blocker"));
    QFile file(blocker);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    const QString path = blocker + QStringLiteral("/order_log.txt");

    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Cannot write the order log")));
    QVERIFY(!OrderLog::writeTo(path, QStringLiteral("acc=Demo; Cancel All"), QDateTime()));
    // No second warning while the failure lasts (an unexpected one fails the test).
    QVERIFY(!OrderLog::writeTo(path, QStringLiteral("acc=Demo; Cancel All"), QDateTime()));

    // Writing works again elsewhere; a later failure is reported afresh.
    QVERIFY(OrderLog::writeTo(dir.filePath(QStringLiteral("ok/order_log.txt")),
                              QStringLiteral("x"), QDateTime()));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Cannot write the order log")));
    QVERIFY(!OrderLog::writeTo(path, QStringLiteral("y"), QDateTime()));
}

void tst_OrderLog::defaultPath()
{
    const QString path = OrderLog::filePath();
    QVERIFY(path.endsWith(QStringLiteral("/order_log.txt")));
    QFile::remove(path);
    QVERIFY(OrderLog::write(QStringLiteral("acc=Demo; Cancel All")));
    QVERIFY(readAll(path).contains(" UTC: acc=Demo; Cancel All: "));
    QFile::remove(path);
}

QTEST_GUILESS_MAIN(tst_OrderLog)
#include "tst_orderlog.moc"
