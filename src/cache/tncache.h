#ifndef TNCACHE_H
#define TNCACHE_H

#include <QList>
#include <QObject>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>

class QDate;
class QDateTime;
class QSqlError;
class TnBaseJSON;
struct TnCacheRows;
class TnCacheWriter;

// The local SQLite cache "cache.db" in the application data folder: per-user key values,
// user parameters with their sequence numbers, chart data of past days and today's charts.
// GUI thread only: every operation shares the one query. Failures go to the log and come
// back as a missing value or a refused store; a closed cache makes every operation inert.
// The "Later" saves encode (JSON text, compression, cipher) and write their rows on one
// writer thread with a connection of its own, in the order asked; reads, deletes and the
// destructor first wait for what is pending, so nothing reads stale rows or is lost at exit.
class TnCache : public QObject
{
    Q_OBJECT
public:
    explicit TnCache(QObject *parent = nullptr);
    ~TnCache() override;

    bool isOpen() const;
    // Prefix of the per-user keys; empty until the logon.
    void setUserName(const QString &name);
    QString getUserName() const { return userName; }

    // ---- Key values (SelfProperty), stored under userName + "_" + key ----
    QByteArray value(const QString &key, bool *found = nullptr);
    void setValue(const QString &key, const QByteArray &content);
    // The default (found false) when absent or not a decimal 32-bit number.
    int valueInt(const QString &key, int defValue, bool *found = nullptr);
    void setValueInt(const QString &key, int value);
    // True (and ok) only when the row exists and unpacks into obj.
    bool valueJSON(const QString &key, TnBaseJSON *obj, bool *ok = nullptr);
    void setValueJSON(const QString &key, const TnBaseJSON *obj);

    // ---- User parameters (packed TnBaseJSON content with a sequence number) ----
    bool SaveUserSelfParam(const QString &name, const QByteArray &content, int seq);
    // True when a readable row exists; then seq is set and obj filled. A row whose
    // content does not unpack is deleted and reported missing, so it is fetched again.
    bool LoadUserSelfParam(const QString &name, TnBaseJSON *obj, int &seq);
    // An empty content deletes the row (nothing to do when there is none).
    bool SaveUserGroupParam(const QString &group, const QString &name, int instrId,
                            const QByteArray &content, int seq);
    // As LoadUserSelfParam; seq is 0 unless a readable row is found.
    bool LoadUserGroupParam(const QString &group, const QString &name, int instrId,
                            TnBaseJSON *obj, int &seq);

    // ---- Chart data of past days (ChartData5), shared by all users ----
    // type is the request's chart data kind, tf its time frame in seconds, ts its price
    // step (0: none; a row stored without a step serves every step). The row's use date
    // is refreshed. An unreadable row is deleted and reported missing.
    QString LoadChartData(int id, const QDate &date, int type, int tf, bool &found, double ts);
    // Stores the day unless a row for it exists. sessionDay is the instrument's current
    // session day when the request was made: a day that is not before it is still
    // growing and is not stored. An invalid sessionDay (profiles) stores any day.
    void SaveChartData(int id, const QDate &date, int type, int tf, const QString &text,
                       double ts, const QDate &sessionDay);

    // ---- Today's charts (TodayChart1), one row per instrument ----
    void DeleteTodayChart(int id);
    // Replaces the instrument's row, whatever its day.
    void SaveTodayChart(int id, const QDate &day, const QDateTime &loadTime, const QString &text);
    // The row of that trading day, if cached and readable; loadTime in UTC.
    bool LoadTodayChart(int id, const QDate &day, QDateTime &loadTime, QString &text);

    // SaveChartData, SaveTodayChart and setValueJSON with their encoding and row write off
    // this thread.
    // The today's text is made by makeText on the pool: it must only read its own copies.
    void SaveChartDataLater(int id, const QDate &date, int type, int tf, const QString &text,
                            double ts, const QDate &sessionDay);
    void SaveTodayChartLater(int id, const QDate &day, const QDateTime &loadTime,
                             std::function<QByteArray()> makeText);
    // The object's JSON is taken now; its packing runs on the pool.
    void setValueJSONLater(const QString &key, const TnBaseJSON *obj);
    // Returns once every pending save is written.
    void flushWrites();
    int pendingWrites() const;

    // Content encoding of chart rows: the string cipher under the cache key,
    // compression always on, SHA-1 protection. ok false when content does not decipher.
    static QString decryptContent(const QByteArray &content, bool *ok = nullptr);
    static QByteArray encryptContent(const QString &text);
    // zlib level of the chart rows: any level reads back alike.
    static constexpr int ContentLevel = 4;

private:
    void runWrite(std::function<void(TnCacheRows &)> job);
    void writeFinished();
    void checkWriterDamage();
    void closeWriter();
    bool CreateDb();
    void closeDb();
    void removeFiles();
    void rebuild();
    void clearQuery();
    bool prepareQuery(const QString &sql, const char *op);
    bool execQuery(const char *op);
    bool execStatement(const QString &sql, const char *op);
    void failed(const char *op, const QSqlError &error);
    // Logs; true for a damaged file.
    static bool logFailure(const char *op, const QSqlError &error);
    QByteArray readProperty(const QString &name, bool *found, const char *op);
    bool writeProperty(const QString &name, const QByteArray &content, const char *op);
    bool purge();
    enum class ParamRow { Missing, Found, Unreadable };
    ParamRow fetchParam(TnBaseJSON *obj, int &seq, const char *op);
    void bindChartKey(int id, int tf, int type, qint64 dd, double ts);
    bool deleteChartRow(int id, int tf, int type, qint64 dd, double ts);
    QString keyName(const QString &key) const { return userName + QLatin1Char('_') + key; }

    QSqlQuery query;
    QSqlDatabase db;
    QString path;
    QString userName;
    bool creating = false;   // inside CreateDb: failures fail the creation instead of rebuilding
    bool damaged = false;    // a statement reported a damaged file
    // Saves run in the order asked on one writer thread, which owns its own connection.
    std::unique_ptr<TnCacheWriter> writer;
    qint64 writesAsked = 0;
    qint64 writesPopped = 0;
    std::atomic<bool> writerDamaged{false};
    std::function<void(const char *, const QSqlError &)> guiFailure;
    std::function<void(const char *, const QSqlError &)> writerFailure;
};

#endif // TNCACHE_H
