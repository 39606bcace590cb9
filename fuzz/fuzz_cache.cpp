// The local cache under a damaged disk: byte 0 chooses between a whole database file
// (opened and read as at start-up) and one stored row content (deciphered and unpacked).
#include "chart/overlays/linelist.h"
#include "fuzzcommon.h"
#include "cache/tncache.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QStandardPaths>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::initApp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::initApp();
    const int mode = fuzz::pick(data, size, 2);
    const QByteArray input = fuzz::bytes(data, size);
    if (mode == 1) {
        bool ok = false;
        const QString text = TnCache::decryptContent(input, &ok);
        LineList lines(7);
        if (ok)
            lines.fromJson(text.toUtf8());
        return 0;
    }
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    QDir().mkpath(folder);
    const QString path = folder + QStringLiteral("/cache.db");
    for (const char *suffix : {"", "-wal", "-shm", "-journal"})
        QFile::remove(path + QLatin1String(suffix));
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly))
            return 0;
        f.write(input);
    }
    TnCache cache;
    cache.setUserName(QStringLiteral("demo"));
    bool found = false;
    (void)cache.value(QStringLiteral("DefaultLayout"), &found);
    (void)cache.valueInt(QStringLiteral("seq"), 0, &found);
    LineList lines(7);
    int seq = 0;
    cache.LoadUserSelfParam(QStringLiteral("userLines"), &lines, seq);
    cache.LoadUserGroupParam(QStringLiteral("layout"), QStringLiteral("a"), 0, &lines, seq);
    (void)cache.LoadChartData(7, QDate(2026, 3, 2), 4, 0, found, 0);
    QDateTime loadTime;
    QString text;
    cache.LoadTodayChart(7, QDate(2026, 3, 2), loadTime, text);
    // A write after the reads must work on whatever the reads left.
    cache.SaveUserSelfParam(QStringLiteral("userLines"), QByteArray("{}"), 2);
    return 0;
}
