#ifndef CACHETESTENV_H
#define CACHETESTENV_H

// The cache tests' common ground: the cache file in a test-mode data folder under a
// temporary HOME, the cache key, the log lines collected, and a raw second connection.
#include "app/tnkeys.h"

#include <QDate>
#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimeZone>
#include <QVariant>

constexpr quint64 kCacheKey = Q_UINT64_C(0x1f2e3d4c5b6a7988);

// Every log line since the last init(), still passed on to the default handler.
inline QStringList g_messages;
inline QtMessageHandler g_previous = nullptr;

inline void collect(QtMsgType type, const QMessageLogContext &ctx, const QString &msg)
{
    g_messages << msg;
    if (g_previous)
        g_previous(type, ctx, msg);
}

// initTestCase: test mode puts the data folder under HOME; keep it in `home`. The cache
// key is kCacheKey and the log lines are collected.
inline void setUpCacheHome(const QTemporaryDir &home)
{
    QStandardPaths::setTestModeEnabled(true);
    qputenv("HOME", home.path().toUtf8());
    TnKeys keys = TnKeys::defaults();
    keys.cacheKey = kCacheKey;
    TnKeys::set(keys);
    g_previous = qInstallMessageHandler(collect);
}

// No data folder left from an earlier test.
inline void clearCacheHome(const QTemporaryDir &home)
{
    QDir(home.path() + "/.qttest").removeRecursively();
}

inline QString dataFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

inline QString cachePath()
{
    return dataFolder() + QStringLiteral("/cache.db");
}

inline qint64 dayStart(const QDate &d)
{
    return QDateTime(d, QTime(0, 0), QTimeZone::utc()).toSecsSinceEpoch();
}

// A second connection to the cache file, as another reader or an earlier build sees it.
class RawDb
{
public:
    RawDb()
    {
        db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("raw"));
        db.setDatabaseName(cachePath());
        if (!db.open())
            qWarning() << "raw open failed" << db.lastError().text();
    }
    ~RawDb()
    {
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("raw"));
    }
    QVariantList row(const QString &sql, const QVariantList &binds = {})
    {
        QSqlQuery q(db);
        q.prepare(sql);
        for (int i = 0; i < binds.size(); ++i)
            q.bindValue(i, binds.at(i));
        QVariantList out;
        if (!q.exec()) {
            qWarning() << sql << q.lastError().text();
            return out;
        }
        if (q.next()) {
            for (int i = 0; i < q.record().count(); ++i)
                out << q.value(i);
        }
        return out;
    }
    // The first column of the first row; invalid when there is none.
    QVariant value(const QString &sql, const QVariantList &binds = {}) { return row(sql, binds).value(0); }
    bool exec(const QString &sql, const QVariantList &binds = {})
    {
        QSqlQuery q(db);
        q.prepare(sql);
        for (int i = 0; i < binds.size(); ++i)
            q.bindValue(i, binds.at(i));
        const bool ok = q.exec();
        if (!ok)
            qWarning() << sql << q.lastError().text();
        return ok;
    }
    qint64 count(const QString &table) { return row("SELECT count(*) FROM " + table).value(0).toLongLong(); }

    QSqlDatabase db;
};

#endif
