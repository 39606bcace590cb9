// The cache under a writer that is killed with SIGKILL at random moments: after every kill
// a fresh open succeeds, every write the writer reported reads back exactly and nothing
// half-written is returned. TARNEX_CACHE_KILLS sets the number of kills (a long run by
// hand), TARNEX_CACHE_KILL_SEED repeats a run.
#include "cachekillrows.h"
#include "app/tnkeys.h"

#include <QCryptographicHash>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QSignalSpy>
#include <QTest>
#include <QRandomGenerator>

#include <signal.h>

using namespace CacheKill;

namespace {

QByteArray digest(const QString &text)
{
    return QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256);
}

} // namespace

class tst_CacheKill : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void killedWriterLosesNothing();

private:
    // Checks the cache against writes 0 ... done; write done + 1 was in flight.
    void verify(TnCache &cache, qint64 done);
    QByteArray textDigest(qint64 n);

    QTemporaryDir home;
    QDate today;
    QHash<qint64, QByteArray> digests;
};

void tst_CacheKill::initTestCase()
{
    QVERIFY(home.isValid());
    // The writer inherits HOME, so both find the cache in the same test-mode folder.
    qputenv("HOME", home.path().toUtf8());
    setUp();
    TnKeys keys = TnKeys::defaults();
    keys.cacheKey = kKey;
    TnKeys::set(keys);
    today = QDateTime::currentDateTimeUtc().date();
}

QByteArray tst_CacheKill::textDigest(qint64 n)
{
    auto it = digests.find(n);
    if (it == digests.end())
        it = digests.insert(n, digest(text(n)));
    return *it;
}

void tst_CacheKill::verify(TnCache &cache, qint64 done)
{
    const qint64 inFlight = done + 1;
    // Last reported write of each replaced key.
    QHash<int, qint64> lastToday;
    QHash<QString, qint64> lastParam;
    for (qint64 n = 0; n <= done; ++n) {
        switch (kindOf(n)) {
        case ChartDay: {
            bool found = false;
            const QString t = cache.LoadChartData(chartId(n), kChartDay, 1, 60, found, 0.25);
            QVERIFY2(found, qPrintable(QStringLiteral("chart day of write %1 lost").arg(n)));
            QVERIFY2(digest(t) == textDigest(n),
                     qPrintable(QStringLiteral("chart day of write %1 differs").arg(n)));
            break;
        }
        case TodayChart:
            lastToday.insert(todayId(n), n);
            break;
        case Param:
            lastParam.insert(paramName(n), n);
            break;
        }
    }
    // The write in flight is there whole or not at all; the one after it was never made.
    for (qint64 n = inFlight; n <= inFlight + 3; ++n) {
        if (kindOf(n) != ChartDay)
            continue;
        bool found = false;
        const QString t = cache.LoadChartData(chartId(n), kChartDay, 1, 60, found, 0.25);
        QVERIFY2(!found || (n == inFlight && digest(t) == textDigest(n)),
                 qPrintable(QStringLiteral("chart day of unreported write %1 returned").arg(n)));
    }

    for (int id = 1; id <= kTodayIds; ++id) {
        QList<qint64> allowed;
        if (lastToday.contains(id))
            allowed << lastToday.value(id);
        if (kindOf(inFlight) == TodayChart && todayId(inFlight) == id)
            allowed << inFlight;
        QDateTime lt;
        QString t;
        const bool found = cache.LoadTodayChart(id, today, lt, t);
        const QString what = QStringLiteral("today's chart %1 of write %2")
                                     .arg(id)
                                     .arg(lastToday.value(id, -1));
        if (!found) {
            QVERIFY2(!lastToday.contains(id), qPrintable(what + QStringLiteral(" lost")));
            continue;
        }
        bool match = false;
        for (qint64 n : std::as_const(allowed))
            match = match || (lt == loadTime(n) && digest(t) == textDigest(n));
        QVERIFY2(match, qPrintable(what + QStringLiteral(" differs")));
    }

    for (int i = 0; i < kParams; ++i) {
        const QString name = QStringLiteral("param%1").arg(i);
        QList<qint64> allowed;
        if (lastParam.contains(name))
            allowed << lastParam.value(name);
        if (kindOf(inFlight) == Param && paramName(inFlight) == name)
            allowed << inFlight;
        JsonParam p;
        int seq = -1;
        const bool found = cache.LoadUserSelfParam(name, &p, seq);
        if (!found) {
            QVERIFY2(!lastParam.contains(name), qPrintable(name + QStringLiteral(" lost")));
            continue;
        }
        QVERIFY2(allowed.contains(seq) && p.json == paramJson(seq),
                 qPrintable(name + QStringLiteral(" differs, seq %1").arg(seq)));
    }
}

void tst_CacheKill::killedWriterLosesNothing()
{
    const int kills = qEnvironmentVariableIsSet("TARNEX_CACHE_KILLS")
                              ? qEnvironmentVariableIntValue("TARNEX_CACHE_KILLS")
                              : 30;
    const quint32 seed = qEnvironmentVariableIsSet("TARNEX_CACHE_KILL_SEED")
                                 ? qgetenv("TARNEX_CACHE_KILL_SEED").toUInt()
                                 : QRandomGenerator::global()->generate();
    qInfo() << "kills" << kills << "seed" << seed;
    QRandomGenerator rnd(seed);

    qint64 done = -1;
    int beforeReady = 0;
    for (int k = 0; k < kills; ++k) {
        QProcess writer;
        writer.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        writer.start(QStringLiteral(CACHEKILL_HELPER),
                     {QString::number(done + 1), today.toString(Qt::ISODate)});
        QVERIFY2(writer.waitForStarted(10000), qPrintable(writer.errorString()));
        // One kill in five lands in the start or the open; the others come a few writes
        // after the open, most of them inside the next write.
        QByteArray out;
        if (rnd.bounded(5u) == 0) {
            QThread::usleep(rnd.bounded(250000u));
        } else {
            const qsizetype lines = 1 + rnd.bounded(8);
            while (out.count('\n') < lines && writer.waitForReadyRead(10000))
                out += writer.readAllStandardOutput();
            QThread::usleep(rnd.bounded(30000u));
        }
        ::kill(pid_t(writer.processId()), SIGKILL);
        QVERIFY(writer.waitForFinished(10000));
        out += writer.readAllStandardOutput();
        const QList<QByteArray> lines = out.split('\n');
        QVERIFY2(writer.exitStatus() == QProcess::CrashExit,
                 qPrintable(QStringLiteral("the writer ended by itself: %1")
                                    .arg(QString::fromUtf8(lines.join(' ')))));
        // The last line may be cut short by the kill: only complete lines count.
        beforeReady += lines.size() < 2 || lines.first() != "ready";
        for (qsizetype i = 1; i + 1 < lines.size(); ++i) {
            bool ok = false;
            const qint64 n = lines.at(i).toLongLong(&ok);
            QVERIFY2(ok && n == done + 1, lines.at(i).constData());
            done = n;
        }

        TnCache cache;
        QVERIFY2(cache.isOpen(), qPrintable(QStringLiteral("open after kill %1 failed").arg(k)));
        cache.setUserName(QStringLiteral("kill"));
        verify(cache, done);
        if (QTest::currentTestFailed()) {
            qWarning() << "after kill" << k << "of seed" << seed << "with" << done + 1
                       << "writes reported";
            return;
        }
    }
    qInfo() << done + 1 << "writes reported," << beforeReady << "kills before the cache was open";
    // Every kind was written and checked at least once.
    QVERIFY(done >= 2);
}

QTEST_GUILESS_MAIN(tst_CacheKill)
#include "tst_cachekill.moc"
