/*
 * Keeps named values, user parameters and chart texts in one SQLite file that can be thrown away
 * and built again. The object's own thread reads and makes small writes over one connection; chart
 * saves and deferred values are queued to a writer thread with a connection of its own. Loads from
 * tables the writer fills first call flushWrites(), so they see the saves posted before them.
 * Errors go through failed() or writerFailure: damage found on the object's thread rebuilds the
 * file at once, while damage met by the writer sets a flag that is acted on back on the object's
 * thread. When the file cannot be made, the connection stays closed and saves are dropped.
 */
#include "cache/tncache.h"

#include "tnbaseutils.h"

#include "simplecrypt.h"
#include "records/tnbasejson.h"
#include "app/tnkeys.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QSqlError>
#include <QStandardPaths>
#include <QTimeZone>
#include <QSqlQuery>
#include <QThread>

#include <condition_variable>
#include <mutex>

Q_LOGGING_CATEGORY(lcCache, "tarnex.cache")

namespace {

// Name in Qt's connection registry. It must differ from the writer's, since adding a second
// connection under one name replaces the first.
const QString kConnection = QStringLiteral("sqlite");
// The row holding the time of the last purge, as epoch seconds in decimal text.
const QString kClearDateKey = QStringLiteral("_CacheClearDate");

constexpr qint64 kPurgeEvery = 604800;        // 7 days
// Counted from cdate, which LoadChartData renews, so it measures disuse and not age.
constexpr qint64 kChartDataUnused = 3888000;  // 45 days
// Counted from the start of the chart's day, not from the time of the save.
constexpr qint64 kTodayChartAge = 432000;     // 5 days

// SQLite primary result codes of a damaged or foreign file.
constexpr int kSqliteCorrupt = 11;
constexpr int kSqliteNotADb = 26;

// The order matters: the page size can be set while the file is still empty and not yet in WAL
// mode. A negative cache_size counts KiB, so this is 64 MiB. WAL lets one connection read while
// the other writes.
const char *const kSettings[] = {
    "PRAGMA page_size=16384",
    "PRAGMA cache_size=-65536",
    "PRAGMA temp_store=2",
    "PRAGMA journal_mode=WAL",
    "PRAGMA synchronous=1",
};

// Run at each opening, hence IF NOT EXISTS. In ChartData5 dd is the day's start and cdate the last
// use, both in epoch seconds. TodayChart1 has one row per id, so a new day has to replace the old
// one.
const char *const kSchema[] = {
    "CREATE TABLE IF NOT EXISTS SelfProperty( name     TEXT NOT NULL UNIQUE,  content  BLOB)",
    "CREATE INDEX IF NOT EXISTS SelfProperty_name_idx ON SelfProperty(name)",
    "CREATE TABLE IF NOT EXISTS UserSelfParam( name     TEXT NOT NULL UNIQUE,  content  BLOB,  seq      INTEGER NOT NULL)",
    "CREATE INDEX IF NOT EXISTS UserSelfParam_name_idx ON UserSelfParam(name)",
    "CREATE TABLE IF NOT EXISTS UserGroupParam( group_name   TEXT NOT NULL,  name         TEXT NOT NULL,  instr_id     INTEGER NOT NULL,  content      BLOB,  seq          INTEGER NOT NULL,  UNIQUE(group_name, name, instr_id))",
    "CREATE INDEX IF NOT EXISTS UserGroupParam_idx ON UserGroupParam(group_name, name, instr_id)",
    "CREATE TABLE IF NOT EXISTS ChartData5( id       INTEGER NOT NULL,  tf       INTEGER NOT NULL,  dtype    INTEGER NOT NULL,  dd       INTEGER NOT NULL,  content  BLOB,  cdate    INTEGER NOT NULL,  ts       REAL NOT NULL DEFAULT 0,  UNIQUE(id, tf, dtype, dd, ts))",
    "CREATE INDEX IF NOT EXISTS ChartData5_idx ON ChartData5(id, tf, dtype, dd, ts)",
    "CREATE TABLE IF NOT EXISTS TodayChart1( id       INTEGER NOT NULL,  dd       INTEGER NOT NULL,  ld       INTEGER NOT NULL,  content  BLOB,  UNIQUE(id))",
    "CREATE INDEX IF NOT EXISTS TodayChart1_idx ON TodayChart1(id)",
};

// Shared by the select, update and delete of a chart row; the placeholder names must match those
// in both bindChartKey functions.
const QString kChartKeyWhere = QStringLiteral(
    " WHERE id = :id AND tf = :tf AND dtype = :dtype AND dd = :dd AND ts = :ts");
const QString kGroupKeyWhere = QStringLiteral(
    " WHERE group_name = :group_name AND name = :name AND instr_id = :instr_id");

qint64 nowSecs()
{
    return QDateTime::currentSecsSinceEpoch();
}

// Midnight in UTC, so a date gives the same key whatever the local time zone: 2 January 1970 is
// 86400.
qint64 dayStart(const QDate &date)
{
    return QDateTime(date, QTime(0, 0), Qt::UTC).toSecsSinceEpoch();
}

// Older rows hold qCompress data: a 4-byte length, then a zlib stream. Checking the zlib
// header first keeps a foreign blob from making qUncompress reserve its bogus length.
bool looksCompressed(const QByteArray &content)
{
    // Four length bytes, two header bytes and at least one byte of stream.
    if (content.size() < 7)
        return false;
    // The common header 78 9C passes: the low nibble 8 is deflate, the high nibble 7 the largest
    // window, and 0x789C = 30876 = 31 * 996.
    const uint cmf = uchar(content.at(4));
    const uint flg = uchar(content.at(5));
    return (cmf & 0x0F) == 8 && (cmf >> 4) <= 7 && ((cmf << 8) | flg) % 31 == 0;
}

} // namespace

// The row writes, over either connection: the GUI thread's and the writer thread's.
struct TnCacheRows
{
    // References only, so the object must not outlive its connection, query and callback. On the
    // cache's own thread the callback may rebuild the file before it returns; after a false result
    // the database can be a new, empty one.
    QSqlDatabase &db;
    QSqlQuery &q;
    const std::function<void(const char *, const QSqlError &)> &failed;

    // QSqlQuery::clear() puts in a fresh result, which loses the forward-only setting, so it is
    // set again. Clearing also finishes the old statement and with it its read lock.
    void clear()
    {
        q.clear();
        q.setForwardOnly(true);
    }
    bool prepare(const QString &sql, const char *op)
    {
        if (q.prepare(sql))
            return true;
        failed(op, q.lastError());
        return false;
    }
    bool exec(const char *op)
    {
        if (q.exec())
            return true;
        failed(op, q.lastError());
        return false;
    }
    void bindChartKey(int id, int tf, int type, qint64 dd, double ts)
    {
        q.bindValue(QStringLiteral(":id"), id);
        q.bindValue(QStringLiteral(":tf"), tf);
        q.bindValue(QStringLiteral(":dtype"), type);
        q.bindValue(QStringLiteral(":dd"), dd);
        q.bindValue(QStringLiteral(":ts"), ts);
    }

    // Looks for the name first and then updates or inserts. False means that a step failed and has
    // already been reported.
    bool property(const QString &name, const QByteArray &content, const char *op)
    {
        clear();
        if (!prepare(QStringLiteral("SELECT name FROM SelfProperty WHERE name = :name"), op))
            return false;
        q.bindValue(QStringLiteral(":name"), name);
        if (!exec(op))
            return false;
        // Read before the clear below, which drops the result.
        const bool exists = q.next();
        clear();
        const QString sql = exists
            ? QStringLiteral("UPDATE SelfProperty SET content = :cont WHERE name = :name")
            : QStringLiteral("INSERT INTO SelfProperty (name, content) VALUES(:name, :cont)");
        if (!prepare(sql, op))
            return false;
        q.bindValue(QStringLiteral(":name"), name);
        q.bindValue(QStringLiteral(":cont"), content);
        const bool ok = exec(op);
        if (ok)
            clear();
        return ok;
    }

    // Stores the row unless one for the day exists (a first save of a day stands).
    void chartRow(int id, const QDate &date, int type, int tf, double ts, const QByteArray &content)
    {
        const char *op = "TnCache::SaveChartData";
        const qint64 dd = dayStart(date);
        clear();
        if (!prepare(QStringLiteral("SELECT id FROM ChartData5") + kChartKeyWhere, op))
            return;
        bindChartKey(id, tf, type, dd, ts);
        if (!exec(op))
            return;
        // ts is part of the key and compared for equality, so one day may hold several rows with
        // different steps.
        const bool exists = q.next();
        clear();
        if (exists)
            return;
        if (!prepare(QStringLiteral("INSERT INTO ChartData5 (id, tf, dtype, dd, content, cdate, ts) "
                                    "VALUES (:id, :tf, :dtype, :dd, :content, :cdate, :ts)"), op))
            return;
        bindChartKey(id, tf, type, dd, ts);
        q.bindValue(QStringLiteral(":content"), content);
        // A save counts as a use, so a new row has the full 45 days before a purge can take it.
        q.bindValue(QStringLiteral(":cdate"), nowSecs());
        if (exec(op))
            clear();
    }

    // Returns nothing: a failure is reported, and deleting an id without a row is no error.
    void deleteToday(int id)
    {
        const char *op = "TnCache::DeleteTodayChart";
        clear();
        if (!prepare(QStringLiteral("DELETE FROM TodayChart1 WHERE id = :id"), op))
            return;
        q.bindValue(QStringLiteral(":id"), id);
        if (exec(op))
            clear();
    }

    void todayRow(int id, const QDate &day, const QDateTime &loadTime, const QByteArray &content)
    {
        const char *op = "TnCache::SaveTodayChart";
        // One transaction: a process killed between the delete and the insert would otherwise
        // lose the stored day.
        const bool inTransaction = db.transaction();
        // Without a transaction the delete and insert still run, each committed by itself.
        if (!inTransaction)
            failed(op, db.lastError());
        deleteToday(id);
        // A damaged file was rebuilt meanwhile, and the transaction went with it.
        if (!db.isOpen())
            return;
        clear();
        bool ok = prepare(QStringLiteral("INSERT INTO TodayChart1 (id, dd, ld, content) "
                                         "VALUES(:id, :dd, :ld, :content)"), op);
        if (ok) {
            q.bindValue(QStringLiteral(":id"), id);
            q.bindValue(QStringLiteral(":dd"), dayStart(day));
            q.bindValue(QStringLiteral(":ld"), loadTime.toSecsSinceEpoch());
            q.bindValue(QStringLiteral(":content"), content);
            ok = exec(op);
        }
        // Finishes the insert before the transaction is ended.
        clear();
        // A failed insert rolls back the delete with it, so the previously stored day stays.
        // Nothing is ended when the transaction never began or the database is closed.
        if (inTransaction && db.isOpen() && !(ok ? db.commit() : db.rollback()))
            failed(op, db.lastError());
    }
};

// The writer thread: its own connection to the cache file, and the saves in the order
// posted. The waits take no job onto the waiting thread. Its queue is guarded by the
// standard mutex and condition variables: their every lock and wait is visible to the
// thread sanitizer (Qt's wait condition unlocks and relocks inside the Qt library).
class TnCacheWriter : public QThread
{
public:
    using Failure = std::function<void(const char *, const QSqlError &)>;
    // Stores its arguments; the connection is opened in run(), because Qt wants a connection used
    // in the thread that made it.
    TnCacheWriter(const QString &path, Failure failure, std::function<void()> jobDone)
        : path(path), failure(std::move(failure)), jobDone(std::move(jobDone))
    {
    }
    // Jobs still queued are run before the thread ends: run() leaves its loop when the queue is
    // empty, not as soon as stopping is set.
    ~TnCacheWriter() override
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            stopping = true;
            wake.notify_one();
        }
        wait();
        // The thread's last unlock comes before the members go.
        std::lock_guard<std::mutex> last(mutex);
    }
    // May be called while a job runs, since the writer holds the mutex just to take a job and to
    // count it.
    void post(std::function<void(TnCacheRows &)> job)
    {
        std::lock_guard<std::mutex> lock(mutex);
        jobs.append(std::move(job));
        ++asked;
        wake.notify_one();
    }
    // Compares counts instead of looking at the queue, because a job already taken out may still
    // be writing. Returns at once when nothing was posted.
    void waitIdle()
    {
        std::unique_lock<std::mutex> lock(mutex);
        idle.wait(lock, [this] { return done >= asked; });
    }
    // The number of jobs done since this writer was made; TnCache sets it against its own count of
    // saves.
    qint64 finished()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return done;
    }

protected:
    void run() override
    {
        const QString name = QStringLiteral("sqlite-writer");
        {
            // db and q live in this inner block so that both are gone before removeDatabase below,
            // which warns about a connection still in use.
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            db.setDatabaseName(path);
            const bool open = db.open();
            if (!open)
                failure("TnCache writer open", db.lastError());
            QSqlQuery q(db);
            q.setForwardOnly(true);
            if (open)
                q.exec(QStringLiteral("PRAGMA synchronous=1"));
            for (;;) {
                std::function<void(TnCacheRows &)> job;
                {
                    std::unique_lock<std::mutex> lock(mutex);
                    // The predicate covers spurious wake-ups and a job posted before the wait
                    // began.
                    wake.wait(lock, [this] { return !jobs.isEmpty() || stopping; });
                    if (jobs.isEmpty())
                        break;
                    // Taken out under the lock but run after it is released, so that a long write
                    // does not hold up post().
                    job = jobs.takeFirst();
                }
                // A file that did not open loses its saves, as a closed cache does.
                if (open) {
                    TnCacheRows rows{db, q, failure};
                    job(rows);
                }
                {
                    std::lock_guard<std::mutex> lock(mutex);
                    // Counted also when the job was skipped for a file that did not open;
                    // otherwise waitIdle() would never return.
                    ++done;
                    idle.notify_all();
                }
                // Called after the count has gone up, so the writeFinished() it leads to sees this
                // job as done, and outside the lock, which finished() takes.
                jobDone();
            }
            // The query lets go of its statement before the connection closes.
            q = QSqlQuery();
            db.close();
        }
        QSqlDatabase::removeDatabase(name);
    }

private:
    const QString path;
    const Failure failure;
    const std::function<void()> jobDone;
    std::mutex mutex;
    // wake tells the thread of a job or of the stop; idle tells waitIdle() that a job was counted.
    std::condition_variable wake;
    std::condition_variable idle;
    QList<std::function<void(TnCacheRows &)>> jobs;
    // Both counts grow for the life of the thread and, like the queue and stopping, are touched
    // under the mutex.
    qint64 asked = 0;
    qint64 done = 0;
    bool stopping = false;
};

TnCache::TnCache(QObject *parent)
    : QObject(parent)
{
    // For statements on the object's own thread; failed() may rebuild the file before the failing
    // call returns.
    guiFailure = [this](const char *op, const QSqlError &error) { failed(op, error); };
    // The writer cannot rebuild the file under the GUI thread's connection: it reports.
    writerFailure = [this](const char *op, const QSqlError &error) {
        // Runs on the writer thread. Damage sets the flag and other errors are just logged;
        // checkWriterDamage() picks the flag up later on the cache's thread.
        if (logFailure(op, error))
            writerDamaged = true;
    };
    db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), kConnection);
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    // Not fatal here: without the folder the open in CreateDb fails, and that path ends with the
    // cache off.
    if (!QDir().mkpath(folder))
        qCWarning(lcCache) << "Cannot create the data folder" << folder;
    path = folder + QStringLiteral("/cache.db");
    db.setDatabaseName(path);

    // Any failure, not just damage, leads to one fresh start with the files deleted. If that fails
    // too, the closed connection makes isOpen() false, and the saves return without doing
    // anything.
    if (CreateDb())
        return;
    qCWarning(lcCache) << "Cache creation failed; deleting and creating it again:" << path;
    closeDb();
    removeFiles();
    if (!CreateDb()) {
        qCWarning(lcCache) << "Cache creation failed again; the cache is off for this run";
        closeDb();
    }
}

TnCache::~TnCache()
{
    // Saves still queued are written first. Damage they meet is handled here, while the connection
    // is still open.
    flushWrites();
    closeDb();
    // The member is a handle to the connection. It has to be let go before removeDatabase, just as
    // closeDb() let go of the query.
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(kConnection);
}

bool TnCache::isOpen() const
{
    return db.isOpen();
}

void TnCache::setUserName(const QString &name)
{
    if (userName == name)
        return;
    userName = name;
}

// ---- Open, create, rebuild ----

bool TnCache::CreateDb()
{
    // While this is set, failed() marks damage but does not call rebuild(), which would come back
    // into this function.
    creating = true;
    damaged = false;
    // A step can succeed after an earlier one met damage, so success also needs the mark to be
    // clear.
    const auto done = [this](bool ok) {
        creating = false;
        return ok && !damaged;
    };

    if (!db.open()) {
        failed("TnCache::CreateDb open", db.lastError());
        return done(false);
    }
    // Made after the open, as closeDb() has dropped the query of an earlier connection.
    query = QSqlQuery(db);
    query.setForwardOnly(true);
    for (const char *sql : kSettings) {
        if (!execStatement(QString::fromLatin1(sql), "TnCache::CreateDb"))
            return done(false);
    }
    for (const char *sql : kSchema) {
        if (!execStatement(QString::fromLatin1(sql), "TnCache::CreateDb"))
            return done(false);
    }
    clearQuery();
    return done(purge());
}

// Deletes old chart rows at most once in seven days. True when nothing was due or all went well;
// false makes CreateDb fail.
bool TnCache::purge()
{
    const qint64 now = nowSecs();
    bool found = false;
    const QByteArray stamp = readProperty(kClearDateKey, &found, "TnCache::CreateDb");
    // Damage leaves found false as well, so it is ruled out before a missing stamp is read as a
    // new file.
    if (damaged)
        return false;
    const QByteArray nowText = QByteArray::number(now);
    // A new file has nothing to delete; its first purge comes due a week later.
    if (!found)
        return writeProperty(kClearDateKey, nowText, "TnCache::CreateDb");
    // Exactly 604800 seconds after the stamp is still too early, one second more is due. A stamp
    // that is not a number reads as 0 and so makes the purge due.
    if (now - QString::fromUtf8(stamp).toLongLong() <= kPurgeEvery)
        return true;

    // Each statement commits by itself, so a process that ends after this line puts the deletes
    // off until the next purge.
    if (!writeProperty(kClearDateKey, nowText, "TnCache::CreateDb"))
        return false;
    clearQuery();
    if (!prepareQuery(QStringLiteral("DELETE FROM ChartData5 WHERE cdate < :cdate"), "TnCache::CreateDb purge"))
        return false;
    query.bindValue(QStringLiteral(":cdate"), now - kChartDataUnused);
    if (!execQuery("TnCache::CreateDb purge"))
        return false;
    clearQuery();
    if (!prepareQuery(QStringLiteral("DELETE FROM TodayChart1 WHERE dd < :dd"), "TnCache::CreateDb purge"))
        return false;
    // With a purge due, a chart of a Monday goes once the cache is opened after Saturday 00:00
    // UTC.
    query.bindValue(QStringLiteral(":dd"), now - kTodayChartAge);
    if (!execQuery("TnCache::CreateDb purge"))
        return false;
    clearQuery();
    return true;
}

// The writer goes first, so that its connection is closed too before a caller deletes the file.
// The query goes before its connection. Can be called on a cache already closed.
void TnCache::closeDb()
{
    closeWriter();
    query = QSqlQuery();
    if (db.isOpen())
        db.close();
}

// The write-ahead log and its index belong to the file they were written for: left next
// to a new file they would be read as its content.
void TnCache::removeFiles()
{
    const QString names[] = {path, path + QStringLiteral("-wal"), path + QStringLiteral("-shm"),
                             path + QStringLiteral("-journal")};
    for (const QString &name : names) {
        // A file that is not there is skipped. One that cannot be deleted is logged, and the
        // caller goes on to open whatever is left.
        if (QFile::exists(name) && !QFile::remove(name))
            qCWarning(lcCache) << "Cannot delete" << name;
    }
}

// All stored content is lost. Called outside CreateDb, from failed() or checkWriterDamage().
void TnCache::rebuild()
{
    qCWarning(lcCache) << "Rebuilding the damaged cache file" << path;
    closeDb();
    // Reset after closeDb(), because the jobs still written there can raise the flag again for the
    // file about to be deleted.
    writerDamaged = false;
    removeFiles();
    if (!CreateDb()) {
        qCWarning(lcCache) << "Cache rebuild failed; the cache is off for this run";
        closeDb();
    }
}

// ---- Statement helpers ----

void TnCache::clearQuery()
{
    // See TnCacheRows::clear: the forward-only setting does not survive the clear.
    query.clear();
    query.setForwardOnly(true);
}

// False after the error has been passed to failed(). The file may have been rebuilt by then, so
// callers give up instead of trying the next step.
bool TnCache::prepareQuery(const QString &sql, const char *op)
{
    if (query.prepare(sql))
        return true;
    failed(op, query.lastError());
    return false;
}

bool TnCache::execQuery(const char *op)
{
    if (query.exec())
        return true;
    failed(op, query.lastError());
    return false;
}

// For statements without parameters, the settings and the schema, run without a separate prepare.
bool TnCache::execStatement(const QString &sql, const char *op)
{
    if (query.exec(sql))
        return true;
    failed(op, query.lastError());
    return false;
}

// True when the error means a damaged or foreign file. Used on both threads; what follows from the
// answer is left to the caller.
bool TnCache::logFailure(const char *op, const QSqlError &error)
{
    // Extended SQLite codes keep the primary code in the low byte: 267 is 256 + 11 and so counts
    // as 11. A code that is not a number gives 0, which is not damage.
    const int code = error.nativeErrorCode().toInt() & 0xFF;
    if (code == kSqliteCorrupt || code == kSqliteNotADb) {
        // The driver's text for this names a storage fault on which the log handler closes
        // the program; the cache mends itself instead, so only the code is logged.
        qCWarning(lcCache).nospace() << op << ": the cache file is damaged (SQLite code "
                                     << code << ")";
        return true;
    }
    qCWarning(lcCache) << op << error.text();
    return false;
}

// Other errors end with the log entry. Damage rebuilds the file here, except while it is being
// created, where CreateDb returns false instead.
void TnCache::failed(const char *op, const QSqlError &error)
{
    if (!logFailure(op, error))
        return;
    damaged = true;
    if (!creating)
        rebuild();
}

// ---- Key values ----

QByteArray TnCache::readProperty(const QString &name, bool *found, const char *op)
{
    QByteArray result;
    // found tells an empty stored value from a missing row; it also stays false when a statement
    // fails.
    if (found)
        *found = false;
    clearQuery();
    if (!prepareQuery(QStringLiteral("SELECT content FROM SelfProperty WHERE name = :name"), op))
        return result;
    query.bindValue(QStringLiteral(":name"), name);
    if (!execQuery(op))
        return result;
    if (query.next()) {
        // Copied out before the clear, which drops the row.
        result = query.value(0).toByteArray();
        if (found)
            *found = true;
    }
    clearQuery();
    return result;
}

// Uses the writer's row code on this thread's connection, so both ways of saving behave alike.
bool TnCache::writeProperty(const QString &name, const QByteArray &content, const char *op)
{
    return TnCacheRows{db, query, guiFailure}.property(name, content, op);
}

QByteArray TnCache::value(const QString &key, bool *found)
{
    if (found)
        *found = false;
    // A value may still be on its way through the writer, so pending saves are finished first.
    flushWrites();
    // Asked after the flush, which can rebuild a damaged file and leave the cache off.
    if (!isOpen())
        return QByteArray();
    return readProperty(keyName(key), found, "TnCache::value");
}

void TnCache::setValue(const QString &key, const QByteArray &content)
{
    if (!isOpen())
        return;
    // Behind the pending saves, so that a value written after a list lands after it.
    if (pendingWrites() > 0) {
        // The full name is made now, at the time of the call, and copied into the job with the
        // content.
        runWrite([name = keyName(key), content](TnCacheRows &rows) {
            rows.property(name, content, "TnCache::setValue");
        });
        return;
    }
    writeProperty(keyName(key), content, "TnCache::setValue");
}

// found is true when the row exists and holds a whole decimal number: "12" gives 12, while "12abc"
// or an empty value gives defValue with found false.
int TnCache::valueInt(const QString &key, int defValue, bool *found)
{
    bool exists = false;
    const QByteArray bytes = value(key, &exists);
    bool ok = false;
    const int v = exists ? QString::fromUtf8(bytes).toInt(&ok, 10) : 0;
    if (found)
        *found = ok;
    return ok ? v : defValue;
}

void TnCache::setValueInt(const QString &key, int value)
{
    setValue(key, QString::number(value).toUtf8());
}

// A null obj gives false without reading. ok receives the same value as the return, so callers may
// use either.
bool TnCache::valueJSON(const QString &key, TnBaseJSON *obj, bool *ok)
{
    bool exists = false;
    const QByteArray packed = obj ? value(key, &exists) : QByteArray();
    const bool result = exists && TnBaseJSON::unpack(*obj, packed);
    if (ok)
        *ok = result;
    return result;
}

// A null obj is ignored and leaves the stored value as it was.
void TnCache::setValueJSON(const QString &key, const TnBaseJSON *obj)
{
    if (obj)
        setValue(key, TnBaseJSON::pack(*obj));
}

void TnCache::setValueJSONLater(const QString &key, const TnBaseJSON *obj)
{
    if (!obj || !isOpen())
        return;
    // The object is turned into JSON here, so the caller may change or delete it afterwards; the
    // packing is left to the writer thread.
    runWrite([name = keyName(key), json = obj->toJson()](TnCacheRows &rows) {
        rows.property(name, TnBaseJSON::packJson(json), "TnCache::setValue");
    });
}

// ---- Background saves ----

void TnCache::runWrite(std::function<void(TnCacheRows &)> job)
{
    // The thread starts with the first save and after a closeWriter() with the next one, so a run
    // that saves nothing in the background has no writer.
    if (!writer) {
        // Back on this thread after each job; a cache deleted first has stopped the
        // writer, and the calls posted to it go with it.
        writer = std::make_unique<TnCacheWriter>(path, writerFailure, [this] {
            // Runs on the writer thread; the queued call moves the work to the thread the cache
            // lives in.
            QMetaObject::invokeMethod(this, &TnCache::writeFinished, Qt::QueuedConnection);
        });
        writer->start();
    }
    // Both counts, the writer's and writesAsked, go up by one per job, which lets writeFinished()
    // and flushWrites() compare them.
    writer->post(std::move(job));
    ++writesAsked;
}

// Saves not yet known to be done. It can lag behind the writer until writeFinished() has run;
// setValue then takes the queue, which still keeps the order.
int TnCache::pendingWrites() const
{
    return int(writesAsked - writesPopped);
}

void TnCache::writeFinished()
{
    // There may be no writer any more when a queued call arrives after closeWriter(). qMax keeps a
    // late call from lowering a count that flushWrites() has already raised.
    if (writer)
        writesPopped = qMax(writesPopped, writer->finished());
    checkWriterDamage();
}

void TnCache::flushWrites()
{
    // The usual case for a load: nothing is outstanding, so no lock is taken.
    if (!writer || writesPopped == writesAsked)
        return;
    // Blocks this thread until the jobs are written. None can be added meanwhile, as runWrite() is
    // called on this thread.
    writer->waitIdle();
    writesPopped = writesAsked;
    checkWriterDamage();
}

void TnCache::checkWriterDamage()
{
    // The exchange reads and clears the flag in one step, so one report gives one rebuild, and a
    // report from the writer in between is not lost.
    if (writerDamaged.exchange(false) && isOpen())
        rebuild();
}

void TnCache::closeWriter()
{
    if (!writer)
        return;
    // Written, but not checked: the callers close or rebuild the file anyway.
    writer->waitIdle();
    // Joins the thread and closes its connection, which has to happen before the file is deleted.
    writer.reset();
    // Counted afresh by the next writer.
    writesAsked = writesPopped = 0;
}

// ---- User parameters ----

bool TnCache::SaveUserSelfParam(const QString &name, const QByteArray &content, int seq)
{
    // No flush here or in the other user parameter functions: the writer's jobs do not touch these
    // two tables.
    if (!isOpen())
        return false;
    const char *op = "TnCache::SaveUserSelfParam";
    const QString fullName = keyName(name);
    clearQuery();
    if (!prepareQuery(QStringLiteral("SELECT name FROM UserSelfParam WHERE name = :name"), op))
        return false;
    query.bindValue(QStringLiteral(":name"), fullName);
    if (!execQuery(op))
        return false;
    // Decides between update and insert, since name is unique in the table.
    const bool exists = query.next();
    clearQuery();
    const QString sql = exists
        ? QStringLiteral("UPDATE UserSelfParam SET content = :cont, seq = :seq WHERE name = :name")
        : QStringLiteral("INSERT INTO UserSelfParam(name, content, seq) VALUES(:name, :cont, :seq)");
    if (!prepareQuery(sql, op))
        return false;
    query.bindValue(QStringLiteral(":seq"), seq);
    query.bindValue(QStringLiteral(":name"), fullName);
    query.bindValue(QStringLiteral(":cont"), content);
    if (!execQuery(op))
        return false;
    clearQuery();
    return true;
}

// The prepared and bound SELECT of content and seq is executed here. An empty content is
// a stored value (the object keeps its defaults); a content that does not unpack is damaged.
TnCache::ParamRow TnCache::fetchParam(TnBaseJSON *obj, int &seq, const char *op)
{
    // A failed statement is reported as a missing row, not an unreadable one, so the caller does
    // not delete anything because of it.
    if (!execQuery(op))
        return ParamRow::Missing;
    if (!query.next()) {
        clearQuery();
        return ParamRow::Missing;
    }
    // Both columns are read before the query is cleared for the caller's next statement.
    const QByteArray content = query.value(0).toByteArray();
    const int storedSeq = query.value(1).toInt();
    clearQuery();
    // With a null obj the content is not examined and just seq is fetched.
    if (obj && !TnBaseJSON::unpack(*obj, content) && !content.isEmpty())
        return ParamRow::Unreadable;
    seq = storedSeq;
    return ParamRow::Found;
}

// seq is written when the row is found and otherwise keeps the caller's value, unlike in
// LoadUserGroupParam.
bool TnCache::LoadUserSelfParam(const QString &name, TnBaseJSON *obj, int &seq)
{
    if (!isOpen())
        return false;
    const char *op = "TnCache::LoadUserSelfParam";
    const QString fullName = keyName(name);
    clearQuery();
    if (!prepareQuery(QStringLiteral("SELECT content, seq FROM UserSelfParam WHERE name = :name"), op))
        return false;
    query.bindValue(QStringLiteral(":name"), fullName);
    const ParamRow row = fetchParam(obj, seq, op);
    if (row != ParamRow::Unreadable)
        return row == ParamRow::Found;

    qCWarning(lcCache) << op << "unreadable row deleted:" << name;
    // Deleting the row spares later loads the same failure; a later save then inserts afresh. The
    // result is false either way.
    if (prepareQuery(QStringLiteral("DELETE FROM UserSelfParam WHERE name = :name"), op)) {
        query.bindValue(QStringLiteral(":name"), fullName);
        if (execQuery(op))
            clearQuery();
    }
    return false;
}

// Empty content means no row: an existing one is deleted, and without one there is nothing to do
// and the call succeeds. The group goes through keyName, the parameter name is stored as given.
bool TnCache::SaveUserGroupParam(const QString &group, const QString &name, int instrId,
                                 const QByteArray &content, int seq)
{
    if (!isOpen())
        return false;
    const char *op = "TnCache::SaveUserGroupParam";
    const QString groupName = keyName(group);
    // Bound twice, for the select and the write, because clearQuery() drops the bound values.
    const auto bindKey = [&] {
        query.bindValue(QStringLiteral(":group_name"), groupName);
        query.bindValue(QStringLiteral(":name"), name);
        query.bindValue(QStringLiteral(":instr_id"), instrId);
    };
    clearQuery();
    if (!prepareQuery(QStringLiteral("SELECT name FROM UserGroupParam") + kGroupKeyWhere, op))
        return false;
    bindKey();
    if (!execQuery(op))
        return false;
    const bool exists = query.next();
    clearQuery();

    const bool empty = content.isEmpty();
    QString sql;
    if (exists && !empty)
        sql = QStringLiteral("UPDATE UserGroupParam SET content = :cont, seq = :seq") + kGroupKeyWhere;
    else if (exists)
        sql = QStringLiteral("DELETE FROM UserGroupParam") + kGroupKeyWhere;
    else if (empty)
        return true;
    else
        sql = QStringLiteral("INSERT INTO UserGroupParam(group_name, name, instr_id, content, seq) "
                             "VALUES(:group_name, :name, :instr_id, :cont, :seq)");
    if (!prepareQuery(sql, op))
        return false;
    bindKey();
    // The DELETE statement has no placeholders for these two.
    if (!empty) {
        query.bindValue(QStringLiteral(":seq"), seq);
        query.bindValue(QStringLiteral(":cont"), content);
    }
    if (!execQuery(op))
        return false;
    clearQuery();
    return true;
}

bool TnCache::LoadUserGroupParam(const QString &group, const QString &name, int instrId,
                                 TnBaseJSON *obj, int &seq)
{
    // Reset before the first check, so each way out without a row leaves 0.
    seq = 0;
    if (!isOpen())
        return false;
    const char *op = "TnCache::LoadUserGroupParam";
    const QString groupName = keyName(group);
    const auto bindKey = [&] {
        query.bindValue(QStringLiteral(":group_name"), groupName);
        query.bindValue(QStringLiteral(":name"), name);
        query.bindValue(QStringLiteral(":instr_id"), instrId);
    };
    clearQuery();
    if (!prepareQuery(QStringLiteral("SELECT content, seq FROM UserGroupParam") + kGroupKeyWhere, op))
        return false;
    bindKey();
    const ParamRow row = fetchParam(obj, seq, op);
    if (row != ParamRow::Unreadable)
        return row == ParamRow::Found;

    qCWarning(lcCache) << op << "unreadable row deleted:" << group << name << instrId;
    if (prepareQuery(QStringLiteral("DELETE FROM UserGroupParam") + kGroupKeyWhere, op)) {
        bindKey();
        if (execQuery(op))
            clearQuery();
    }
    return false;
}

// ---- Chart data ----

void TnCache::bindChartKey(int id, int tf, int type, qint64 dd, double ts)
{
    // The same binding as in TnCacheRows, for the member query used by loads and deletes.
    query.bindValue(QStringLiteral(":id"), id);
    query.bindValue(QStringLiteral(":tf"), tf);
    query.bindValue(QStringLiteral(":dtype"), type);
    query.bindValue(QStringLiteral(":dd"), dd);
    query.bindValue(QStringLiteral(":ts"), ts);
}

QString TnCache::LoadChartData(int id, const QDate &date, int type, int tf, bool &found, double ts)
{
    // Stays false up to the last step, so callers can tell a stored empty text from nothing
    // stored.
    found = false;
    flushWrites();
    if (!isOpen() || !date.isValid())
        return QString();
    const char *op = "TnCache::LoadChartData";
    const qint64 dd = dayStart(date);

    clearQuery();
    if (!prepareQuery(QStringLiteral("SELECT content FROM ChartData5") + kChartKeyWhere, op))
        return QString();
    bindChartKey(id, tf, type, dd, ts);
    if (!execQuery(op))
        return QString();
    bool hasRow = query.next();
    if (!hasRow && ts > 0) {
        // Data stored without a step serves every step.
        ts = 0;
        // Just the step is bound again; the statement keeps its other values. ts itself is set to
        // 0 so that the update or delete further down hits the row that was read. Asked for 0.5
        // with no such row, the row with 0 is used.
        query.bindValue(QStringLiteral(":ts"), ts);
        if (!execQuery(op))
            return QString();
        hasRow = query.next();
    }
    if (!hasRow) {
        clearQuery();
        return QString();
    }
    const QByteArray content = query.value(0).toByteArray();
    clearQuery();

    bool ok = false;
    // The present form is tried first, and the older compressed form after it fails.
    QString text = decryptContent(content, &ok);
    bool rewrite = false;
    if (!ok && looksCompressed(content)) {
        QByteArray plain;
        ok = TnBaseUtils::uncompress(content, plain);
        text = QString::fromUtf8(plain);
        // A row in the older form is stored again encrypted by the update below, so the next load
        // takes the first path.
        rewrite = ok;
    }
    if (!ok) {
        qCWarning(lcCache) << op << "unreadable row deleted: id" << id << "tf" << tf << "type"
                           << type << "day" << date.toString(Qt::ISODate) << "ts" << ts;
        // chartRow() leaves an existing row alone, so an unreadable one would keep the day from
        // being stored again.
        deleteChartRow(id, tf, type, dd, ts);
        return QString();
    }

    // Each load renews cdate, which keeps charts in use out of the purge.
    const QString sql = rewrite
        ? QStringLiteral("UPDATE ChartData5 SET cdate = :cdate, content = :content") + kChartKeyWhere
        : QStringLiteral("UPDATE ChartData5 SET cdate = :cdate") + kChartKeyWhere;
    if (!prepareQuery(sql, op))
        return QString();
    query.bindValue(QStringLiteral(":cdate"), nowSecs());
    bindChartKey(id, tf, type, dd, ts);
    if (rewrite)
        query.bindValue(QStringLiteral(":content"), encryptContent(text));
    if (!execQuery(op))
        return QString();
    clearQuery();
    found = true;
    return text;
}

// Part of LoadChartData, and so it reports its errors under that name.
bool TnCache::deleteChartRow(int id, int tf, int type, qint64 dd, double ts)
{
    const char *op = "TnCache::LoadChartData";
    clearQuery();
    if (!prepareQuery(QStringLiteral("DELETE FROM ChartData5") + kChartKeyWhere, op))
        return false;
    bindChartKey(id, tf, type, dd, ts);
    if (!execQuery(op))
        return false;
    clearQuery();
    return true;
}

void TnCache::SaveChartData(int id, const QDate &date, int type, int tf, const QString &text,
                            double ts, const QDate &sessionDay)
{
    // Queued and waited for, so that one thread and one piece of code do the chart writes; on
    // return the row has been dealt with.
    SaveChartDataLater(id, date, type, tf, text, ts, sessionDay);
    flushWrites();
}

void TnCache::SaveChartDataLater(int id, const QDate &date, int type, int tf,
                                 const QString &text, double ts, const QDate &sessionDay)
{
    if (!isOpen() || !date.isValid())
        return;
    // Since the first save of a day stands, a day still running would stay incomplete. With
    // session day 5 March, 4 March is stored and 5 March is not. An invalid session day switches
    // the check off.
    if (sessionDay.isValid() && date >= sessionDay) {
        qCDebug(lcCache) << "TnCache::SaveChartData: day" << date.toString(Qt::ISODate)
                         << "of id" << id << "is not past, not stored";
        return;
    }
    // The arguments are copied into the job; compression and encryption are done on the writer
    // thread.
    runWrite([=](TnCacheRows &rows) {
        rows.chartRow(id, date, type, tf, ts, encryptContent(text));
    });
}

// ---- Today's charts ----

void TnCache::DeleteTodayChart(int id)
{
    // A queued save of this id would otherwise put the row back after the delete.
    flushWrites();
    if (isOpen())
        TnCacheRows{db, query, guiFailure}.deleteToday(id);
}

void TnCache::SaveTodayChart(int id, const QDate &day, const QDateTime &loadTime, const QString &text)
{
    if (!isOpen() || !day.isValid())
        return;
    runWrite([=](TnCacheRows &rows) {
        rows.todayRow(id, day, loadTime, encryptContent(text));
    });
    // Waits for the write, so the caller can count on the attempt being over.
    flushWrites();
}

void TnCache::SaveTodayChartLater(int id, const QDate &day, const QDateTime &loadTime,
                                  std::function<QByteArray()> makeText)
{
    if (!isOpen() || !day.isValid() || !makeText)
        return;
    // makeText is called on the writer thread, when the job's turn comes, so what it uses must
    // stay alive and be readable from there. Its bytes are taken as UTF-8.
    runWrite([=](TnCacheRows &rows) {
        rows.todayRow(id, day, loadTime, encryptContent(QString::fromUtf8(makeText())));
    });
}

bool TnCache::LoadTodayChart(int id, const QDate &day, QDateTime &loadTime, QString &text)
{
    flushWrites();
    const char *op = "TnCache::LoadTodayChart";
    clearQuery();
    if (!prepareQuery(QStringLiteral("SELECT content, ld FROM TodayChart1 WHERE id = :id AND dd = :dd"), op))
        return false;
    query.bindValue(QStringLiteral(":id"), id);
    // Stored days are multiples of 86400, so -1 matches no row and an invalid day finds nothing.
    query.bindValue(QStringLiteral(":dd"), day.isValid() ? dayStart(day) : qint64(-1));
    if (!execQuery(op))
        return false;
    if (!query.next()) {
        clearQuery();
        return false;
    }
    const QByteArray content = query.value(0).toByteArray();
    const qint64 ld = query.value(1).toLongLong();
    clearQuery();

    bool ok = false;
    const QString plain = decryptContent(content, &ok);
    if (!ok) {
        qCWarning(lcCache) << op << "unreadable row deleted: id" << id;
        // The values were copied and the query cleared above, so the delete can use the same
        // query.
        DeleteTodayChart(id);
        return false;
    }
    // loadTime and text are changed on success alone. The load time was stored in whole seconds,
    // so its milliseconds are gone.
    text = plain;
    loadTime = QDateTime::fromSecsSinceEpoch(ld, Qt::UTC);
    return true;
}

// ---- Content encoding ----

QString TnCache::decryptContent(const QByteArray &content, bool *ok)
{
    // A fresh cipher starts without error; input shorter than a cipher header leaves the
    // error untouched, so it is refused here.
    SimpleCrypt crypt(TnKeys::get().cacheKey);
    QString text;
    bool good = false;
    // Only hash-protected ciphers are taken: without protection a wrong key reads as garbage.
    if (content.size() >= 3 && (content.at(1) & 0x04)) {
        text = crypt.decryptToString(content);
        good = crypt.getLastError() == SimpleCrypt::NoError;
    }
    // The result is empty for a refused content and for a stored empty text; ok tells them apart.
    if (ok)
        *ok = good;
    return good ? text : QString();
}

QByteArray TnCache::encryptContent(const QString &text)
{
    SimpleCrypt crypt(TnKeys::get().cacheKey);
    crypt.setCompressionMode(SimpleCrypt::CompressAlways);
    // Needed for reading back: decryptContent() refuses content without this protection and its
    // caller then deletes the row.
    crypt.setIntegrityProtectionMode(SimpleCrypt::ProtectHash);
    // Twice the speed of 6 for about an eighth more bytes.
    crypt.setCompressionLevel(ContentLevel);
    return crypt.encryptTextToByteArray(text);
}
