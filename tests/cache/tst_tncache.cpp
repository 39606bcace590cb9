/*
 * Drives TnCache through its public calls and checks the result from two sides: what the cache
 * returns, and what a separate RawDb connection finds in the SQLite tables. The tests share one
 * temporary home folder, which is emptied before and after each of them, so each starts with no
 * cache file. Several tests close the cache by ending a block, change or damage the file or its
 * rows, and open a second TnCache to see how it copes. The last tests cover the queued "Later"
 * saves, where the order of saves, reads, deletes and closing decides which content survives.
 */
#include "cachetestenv.h"
#include "simplecrypt.h"
#include "records/tnbasejson.h"
#include "cache/tncache.h"
#include "app/tnkeys.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimeZone>
#include <QSignalSpy>
#include <QTest>
#include <QVariantList>

namespace {

// A saved object that keeps the JSON it was given.
struct JsonRecord : TnBaseJSON
{
    // Holds the last accepted text. A load that hands over no JSON leaves it as it was, and
    // userSelfParams relies on that to see that an empty stored value does not touch the object.
    QByteArray json;
    QByteArray toJson() const override { return json; }
    bool fromJson(const QByteArray &data) override
    {
        // Data that does not parse is refused before the member is assigned, so a failed load
        // keeps the earlier content.
        if (QJsonDocument::fromJson(data).isNull())
            return false;
        json = data;
        return true;
    }
};

JsonRecord record(const char *json)
{
    JsonRecord r;
    r.json = json;
    return r;
}

// One-second records of a trading day in the compact JSON form, about `bytes` long.
QString chartDay(int bytes, quint32 seed = 7)
{
    // A fixed seed gives the same text on every run, so a failure can be repeated. Tests that need
    // different days pass different seeds.
    QRandomGenerator rnd(seed);
    QString t;
    // The loop stops after the record that reaches the wanted size, so the text overshoots by part
    // of a record; the extra 200 leaves room for that and for the closing bracket.
    t.reserve(bytes + 200);
    t += QLatin1Char('[');
    qint64 m = 1765785600;
    double p = 4501.25;
    while (t.size() < bytes) {
        // Each record is 1 to 3 seconds after the one before, so the times strictly increase but
        // have gaps.
        m += 1 + rnd.bounded(3);
        // bounded(5) gives 0 to 4, so the price moves by -0.5, -0.25, 0, 0.25 or 0.5. The cast to
        // int comes before the subtraction because the unsigned 0 - 2 would wrap to a huge number.
        p += (int(rnd.bounded(5)) - 2) * 0.25;
        // Before the first record the text is just the opening bracket, of size 1, so no comma is
        // put there.
        if (t.size() > 1)
            t += QLatin1Char(',');
        // Each arg call fills the lowest numbered marker still left, so the order of the calls
        // below must match the order of the fields.
        t += QStringLiteral("{\"m\":\"%1\",\"ms\":%2,\"p\":\"%3\",\"v\":\"%4\",\"mt\":\"%5\",\"t\":\"%6\","
                            "\"b\":\"%7\",\"a\":\"%8\",\"dt\":\"%9\",\"da\":\"%10\"}")
                 .arg(m).arg(rnd.bounded(1000)).arg(p, 0, 'f', 2).arg(1 + rnd.bounded(400))
                 .arg(int(rnd.bounded(80)) - 40).arg(1 + rnd.bounded(60)).arg(p - 0.25, 0, 'f', 2)
                 .arg(p, 0, 'f', 2).arg(int(rnd.bounded(200)) - 100).arg(int(rnd.bounded(200)) - 100);
    }
    t += QLatin1Char(']');
    return t;
}

// QVERIFY returns without a value, so a helper that uses it has to be void. A failed open marks
// the running test as failed and goes back to the caller.
void writeFile(const QString &name, const QByteArray &data)
{
    QFile f(name);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(data);
}

// A file that is missing or cannot be opened reads as empty, so a check that some text is absent
// also passes when there is no file.
QByteArray readFile(const QString &name)
{
    QFile f(name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Indexes are listed in sqlite_master beside the tables, so the same query finds both kinds of
// name.
bool hasTable(RawDb &raw, const char *name)
{
    return raw.row("SELECT count(*) FROM sqlite_master WHERE name = ?", {QString::fromLatin1(name)})
               .value(0).toInt() == 1;
}

// The messages SQLite gives for a corrupt file, a full disk and a failed read or write.
// damagedFileRebuilt checks that none of them shows up in the log.
const char *const kStorageTexts[] = {"database disk image is malformed", "database or disk is full",
                                     "disk I/O error"};

} // namespace

// Qt Test runs the private slots in the order of their declaration. A slot ending in _data fills
// the table for the slot of the same name without the ending, which then runs once for each row.
class TestTnCache : public QObject
{
    Q_OBJECT

private slots:
    // These three names are reserved by Qt Test: the first runs once before all tests, the other
    // two around each test and each data row.
    void initTestCase();
    void init();
    void cleanup();

    void firstStartCreatesSchema();
    void brokenFileRecreated_data();
    void brokenFileRecreated();
    void damagedFileRebuilt_data();
    void damagedFileRebuilt();
    void unusableLocationStaysClosed();

    void keyValues();
    void perUserIsolation();
    void userSelfParams();
    void userGroupParams();

    void chartDayRoundTrip_data();
    void chartDayRoundTrip();
    void chartDataKeysAndSteps();
    void legacyCompressedRowRewritten();
    void currentSessionDayNotStored_data();
    void currentSessionDayNotStored();
    void unreadableRow_data();
    void unreadableRow();
    void todayCharts();
    void weeklyPurge_data();
    void weeklyPurge();
    void laterSavesLandInOrder();
    void laterSavesFlushedAtClose();
    void readsAndDeletesSeePendingSaves();

private:
    // Lives as long as the test object and is deleted with its content when that object is
    // destroyed. Every cache file of the run lies below it.
    QTemporaryDir home;
};

void TestTnCache::initTestCase()
{
    QVERIFY(home.isValid());
    setUpCacheHome(home);
}

void TestTnCache::init()
{
    // Clearing here as well as in cleanup means a test does not depend on how the one before it
    // ended.
    clearCacheHome(home);
    g_messages.clear();
}

void TestTnCache::cleanup()
{
    clearCacheHome(home);
}

void TestTnCache::firstStartCreatesSchema()
{
    // The folder must be absent at this point, otherwise the test would not show that the cache
    // creates it.
    QVERIFY(!QDir(dataFolder()).exists());
    // The times taken on both sides of the constructor bracket the moment at which the stamp is
    // written, so it can be checked without knowing the exact second.
    const qint64 before = QDateTime::currentSecsSinceEpoch();
    TnCache cache;
    const qint64 after = QDateTime::currentSecsSinceEpoch();
    QVERIFY(cache.isOpen());
    QVERIFY(QFile::exists(cachePath()));

    RawDb raw;
    for (const char *name : {"SelfProperty", "SelfProperty_name_idx", "UserSelfParam",
                             "UserSelfParam_name_idx", "UserGroupParam", "UserGroupParam_idx",
                             "ChartData5", "ChartData5_idx", "TodayChart1", "TodayChart1_idx"})
        QVERIFY2(hasTable(raw, name), name);
    QCOMPARE(raw.row("PRAGMA journal_mode").value(0).toString(), QStringLiteral("wal"));
    // damagedFileRebuilt computes a file offset from this page size, so a change of the size has
    // to be made there too.
    QCOMPARE(raw.row("PRAGMA page_size").value(0).toInt(), 16384);

    // A new cache holds one row, the date of the last purge, which weeklyPurge later moves back in
    // time. The name starts with an underscore because the user prefix is empty before a logon.
    QCOMPARE(raw.count("SelfProperty"), 1);
    const QVariantList stamp = raw.row("SELECT name, content FROM SelfProperty");
    QCOMPARE(stamp.value(0).toString(), QStringLiteral("_CacheClearDate"));
    const qint64 t = stamp.value(1).toByteArray().toLongLong();
    QVERIFY(t >= before && t <= after);
    QCOMPARE(raw.count("ChartData5") + raw.count("TodayChart1") + raw.count("UserSelfParam"), 0);
}

void TestTnCache::brokenFileRecreated_data()
{
    QTest::addColumn<QByteArray>("main");
    QTest::addColumn<bool>("companions");
    QByteArray garbage(200000, 'x');
    // The marker overwrites the first bytes, where SQLite expects its file signature, and lets the
    // test recognise old content afterwards.
    garbage.replace(0, 6, "MARKER");
    QTest::newRow("garbage file") << garbage << false;
    QTest::newRow("garbage file, wal and shm") << garbage << true;
    // SQLite takes a file of zero length for a new database, so in this row the leftover
    // companions are the only trouble.
    QTest::newRow("empty file, garbage wal and shm") << QByteArray() << true;
}

void TestTnCache::brokenFileRecreated()
{
    QFETCH(QByteArray, main);
    QFETCH(bool, companions);
    QVERIFY(QDir().mkpath(dataFolder()));
    writeFile(cachePath(), main);
    QByteArray junk(1 << 17, '\x5a');
    // The marker sits in the last six bytes, so a companion that was merely overwritten from its
    // start, and not removed or cut, would still show it.
    junk.replace(junk.size() - 6, 6, "MARKER");
    if (companions) {
        writeFile(cachePath() + "-wal", junk);
        writeFile(cachePath() + "-shm", junk);
    }

    TnCache cache;
    QVERIFY(cache.isOpen());
    // A write followed by a read shows that the new file is usable and not just open.
    cache.setValueInt("answer", 42);
    QCOMPARE(cache.valueInt("answer", 0), 42);
    // Whatever companions exist now were written for the new file.
    for (const char *suffix : {"", "-wal", "-shm"})
        QVERIFY2(!readFile(cachePath() + suffix).contains("MARKER"), suffix);

    RawDb raw;
    QVERIFY(hasTable(raw, "ChartData5"));
    QVERIFY(!raw.row("SELECT content FROM SelfProperty WHERE name = '_CacheClearDate'").isEmpty());
}

void TestTnCache::damagedFileRebuilt_data()
{
    QTest::addColumn<bool>("schemaPage");
    QTest::newRow("chart data page") << false;
    QTest::newRow("schema page") << true;
}

// A file whose pages are damaged reads as the storage fault that closes the program; the
// cache deletes and rebuilds it without logging that text, on open or at first use.
void TestTnCache::damagedFileRebuilt()
{
    QFETCH(bool, schemaPage);
    const QDate day(2026, 12, 1);
    qint64 offset = 0;
    {
        // This block fills a healthy cache and finds the page to damage. Both connections are
        // closed at its end, so that the file can be changed from outside.
        TnCache cache;
        cache.setUserName("alice");
        cache.setValue("kept", "before");
        cache.SaveChartData(7, day, 4, 0, chartDay(300000), 0, QDate(2026, 12, 14));
        RawDb raw;
        const int root = raw.row("SELECT rootpage FROM sqlite_master WHERE name = 'ChartData5'")
                             .value(0).toInt();
        // SQLite numbers pages from 1, and page 1 belongs to the schema table, so any other table
        // has a higher root page.
        QVERIFY(root > 1);
        // Page n starts at (n - 1) * 16384, so a root page of 5 gives offset 65536. For the schema
        // case 100 skips the file header and hits the start of the b-tree header in page 1; the
        // header itself stays valid.
        offset = schemaPage ? 100 : qint64(root - 1) * 16384;
    }
    // Closing the last connection moves the log into the main file and deletes it. With a log left
    // over, SQLite could read good pages from there and miss the damage.
    QVERIFY(!QFile::exists(cachePath() + "-wal"));
    {
        QFile f(cachePath());
        QVERIFY(f.open(QIODevice::ReadWrite));
        QVERIFY(f.seek(offset));
        f.write(QByteArray(64, '\xff'));
    }
    // Drops what the first cache logged, so the checks below see the messages of the repair alone.
    g_messages.clear();

    TnCache cache;
    cache.setUserName("alice");
    // Starts as true so that the check proves the load has set it to false. Other tests preset
    // their flags and sequences to the wrong answer for the same reason.
    bool found = true;
    const QString text = cache.LoadChartData(7, day, 4, 0, found, 0);
    QVERIFY(!found);
    QVERIFY(text.isEmpty());
    QVERIFY(cache.isOpen());
    // The value lay in another table than the damaged chart page, and it is gone as well: the
    // whole file is replaced, not a single table.
    QCOMPARE(cache.value("kept"), QByteArray());

    const QString log = g_messages.join('\n');
    QVERIFY2(log.contains("damaged"), qPrintable(log));
    for (const char *storage : kStorageTexts)
        QVERIFY2(!log.contains(QLatin1String(storage)), qPrintable(log));

    // The same day can be saved and loaded again, so the rebuilt cache takes over the work without
    // being opened anew.
    cache.SaveChartData(7, day, 4, 0, QStringLiteral("[]"), 0, QDate(2026, 12, 14));
    QCOMPARE(cache.LoadChartData(7, day, 4, 0, found, 0), QStringLiteral("[]"));
    QVERIFY(found);
    RawDb raw;
    QCOMPARE(raw.row("PRAGMA quick_check").value(0).toString(), QStringLiteral("ok"));
    QVERIFY(!raw.row("SELECT content FROM SelfProperty WHERE name = '_CacheClearDate'").isEmpty());
}

void TestTnCache::unusableLocationStaysClosed()
{
    // SQLite cannot open a folder as a database, and the cache must leave it in place, which the
    // last line of the test checks.
    QVERIFY(QDir().mkpath(cachePath()));   // a folder where the file should be
    writeFile(cachePath() + "-wal", "stale log");
    writeFile(cachePath() + "-shm", "stale index");
    TnCache cache;
    QVERIFY(!cache.isOpen());
    // The companions of the failed file are deleted even though no new file replaces it.
    QVERIFY(!QFile::exists(cachePath() + "-wal"));
    QVERIFY(!QFile::exists(cachePath() + "-shm"));
    bool found = true;
    // From here on the calls on a closed cache must do no harm: reads report nothing found, saves
    // that return a result return false, and the others simply come back.
    QCOMPARE(cache.value("x", &found), QByteArray());
    QVERIFY(!found);
    cache.setValue("x", "y");
    QVERIFY(!cache.SaveUserSelfParam("p", "q", 1));
    cache.SaveChartData(1, QDate(2026, 1, 5), 2, 60, "[]", 0, QDate());
    cache.LoadChartData(1, QDate(2026, 1, 5), 2, 60, found, 0);
    QVERIFY(!found);
    QDateTime ld;
    QString text;
    QVERIFY(!cache.LoadTodayChart(1, QDate(2026, 1, 5), ld, text));
    QVERIFY(QFileInfo(cachePath()).isDir());
}

void TestTnCache::keyValues()
{
    TnCache cache;
    bool found = true;
    QCOMPARE(cache.value("missing", &found), QByteArray());
    QVERIFY(!found);

    // The zero bytes in both values show that content is stored by its length and not cut at the
    // first zero. The second save replaces the first, though it is shorter.
    cache.setValue("blob", QByteArray("\x00\x01\xff", 3));
    cache.setValue("blob", QByteArray("\x02\x00", 2));
    QCOMPARE(cache.value("blob", &found), QByteArray("\x02\x00", 2));
    QVERIFY(found);

    // Written as a subtraction because 2147483648 does not fit an int, so a plain -2147483648
    // would have a wider type.
    cache.setValueInt("n", -2147483647 - 1);
    QCOMPARE(cache.valueInt("n", 5, &found), -2147483647 - 1);
    QVERIFY(found);
    // Text that merely begins with a number is not a number: the default 5 comes back and found is
    // false, even though the key exists.
    cache.setValue("text", "12abc");
    QCOMPARE(cache.valueInt("text", 5, &found), 5);
    QVERIFY(!found);
    // This is 2 to the power of 32. Cut to 32 bits it would read as 0, so getting the default back
    // shows that the range is checked.
    cache.setValue("big", "4294967296");
    QCOMPARE(cache.valueInt("big", 5, &found), 5);
    QVERIFY(!found);
    QCOMPARE(cache.valueInt("missing", 9, &found), 9);
    QVERIFY(!found);

    JsonRecord in = record("{\"a\":[1,2]}");
    cache.setValueJSON("SymbolHistCache", &in);
    JsonRecord out;
    bool ok = false;
    QVERIFY(cache.valueJSON("SymbolHistCache", &out, &ok));
    QVERIFY(ok);
    QCOMPARE(QJsonDocument::fromJson(out.json), QJsonDocument::fromJson(in.json));
    // Stored bytes that TnBaseJSON cannot unpack make the load fail in the same way as a missing
    // key.
    cache.setValue("bad", "not packed");
    QVERIFY(!cache.valueJSON("bad", &out, &ok));
    QVERIFY(!ok);
    QVERIFY(!cache.valueJSON("missing", &out, &ok));

    // Before the logon the keys carry an empty user prefix.
    RawDb raw;
    QCOMPARE(raw.row("SELECT content FROM SelfProperty WHERE name = '_n'").value(0).toByteArray(),
             QByteArray("-2147483648"));
}

void TestTnCache::perUserIsolation()
{
    TnCache cache;
    cache.setUserName("alice");
    cache.setValue("DefaultLayout", "Morning");
    QVERIFY(cache.SaveUserSelfParam("globalProp", TnBaseJSON::pack(record("[1]")), 3));
    QVERIFY(cache.SaveUserGroupParam("layout", "Morning", 0, TnBaseJSON::pack(record("[2]")), 4));
    // Chart days carry no user name. The load after the switch to bob finds this one, while the
    // values and parameters of alice stay hidden from him.
    cache.SaveChartData(5, QDate(2026, 12, 1), 2, 60, "[\"shared\"]", 0, QDate(2026, 12, 14));

    cache.setUserName("bob");
    bool found = true;
    QCOMPARE(cache.value("DefaultLayout", &found), QByteArray());
    QVERIFY(!found);
    JsonRecord r;
    int seq = -1;
    QVERIFY(!cache.LoadUserSelfParam("globalProp", &r, seq));
    QVERIFY(!cache.LoadUserGroupParam("layout", "Morning", 0, &r, seq));
    // A failed group load sets the sequence to 0. A failed load of a self parameter leaves it
    // alone, as userSelfParams checks with -1.
    QCOMPARE(seq, 0);
    QCOMPARE(cache.LoadChartData(5, QDate(2026, 12, 1), 2, 60, found, 0), QStringLiteral("[\"shared\"]"));
    cache.setValue("DefaultLayout", "Evening");

    cache.setUserName("alice");
    QCOMPARE(cache.value("DefaultLayout"), QByteArray("Morning"));
    QVERIFY(cache.LoadUserSelfParam("globalProp", &r, seq));
    QCOMPARE(seq, 3);
    QCOMPARE(r.json, QByteArray("[1]"));

    RawDb raw;
    QCOMPARE(raw.row("SELECT content FROM SelfProperty WHERE name = 'bob_DefaultLayout'").value(0).toByteArray(),
             QByteArray("Evening"));
    // For group parameters the user prefix goes into group_name, and the name column keeps the
    // plain name.
    QCOMPARE(raw.row("SELECT name, instr_id FROM UserGroupParam WHERE group_name = 'alice_layout'"),
             (QVariantList{QStringLiteral("Morning"), 0}));
}

void TestTnCache::userSelfParams()
{
    TnCache cache;
    cache.setUserName("alice");
    JsonRecord r;
    int seq = -1;
    QVERIFY(!cache.LoadUserSelfParam("hotkeys", &r, seq));
    QCOMPARE(seq, -1);

    QVERIFY(cache.SaveUserSelfParam("hotkeys", TnBaseJSON::pack(record("{\"v\":1}")), 3));
    QVERIFY(cache.LoadUserSelfParam("hotkeys", &r, seq));
    QCOMPARE(seq, 3);
    QCOMPARE(r.json, QByteArray("{\"v\":1}"));

    QVERIFY(cache.SaveUserSelfParam("hotkeys", TnBaseJSON::pack(record("{\"v\":2}")), 4));
    QVERIFY(cache.LoadUserSelfParam("hotkeys", &r, seq));
    QCOMPARE(seq, 4);
    QCOMPARE(r.json, QByteArray("{\"v\":2}"));

    // The cache keeps the last save, even one with an older sequence.
    QVERIFY(cache.SaveUserSelfParam("hotkeys", TnBaseJSON::pack(record("{\"v\":0}")), 2));
    QVERIFY(cache.LoadUserSelfParam("hotkeys", &r, seq));
    QCOMPARE(seq, 2);
    QCOMPARE(r.json, QByteArray("{\"v\":0}"));

    // An empty value is a stored value: found, object untouched.
    QVERIFY(cache.SaveUserSelfParam("alerts", QByteArray(), 7));
    QVERIFY(cache.LoadUserSelfParam("alerts", &r, seq));
    QCOMPARE(seq, 7);
    QCOMPARE(r.json, QByteArray("{\"v\":0}"));

    RawDb raw;
    // Four saves leave two rows: the three of hotkeys share one, and the empty alerts value has
    // its own.
    QCOMPARE(raw.count("UserSelfParam"), 2);
    QCOMPARE(raw.row("SELECT seq FROM UserSelfParam WHERE name = 'alice_hotkeys'").value(0).toInt(), 2);
}

void TestTnCache::userGroupParams()
{
    TnCache cache;
    cache.setUserName("alice");
    JsonRecord r;
    int seq = -1;
    QVERIFY(!cache.LoadUserGroupParam("Chart", "snap", 12, &r, seq));
    QCOMPARE(seq, 0);

    QVERIFY(cache.SaveUserGroupParam("Chart", "snap", 12, TnBaseJSON::pack(record("[12]")), 5));
    // The instrument is part of the key, so 12 and 13 hold their own content and sequence under
    // the same group and name.
    QVERIFY(cache.SaveUserGroupParam("Chart", "snap", 13, TnBaseJSON::pack(record("[13]")), 1));
    QVERIFY(cache.LoadUserGroupParam("Chart", "snap", 12, &r, seq));
    QCOMPARE(seq, 5);
    QCOMPARE(r.json, QByteArray("[12]"));
    QVERIFY(cache.SaveUserGroupParam("Chart", "snap", 12, TnBaseJSON::pack(record("[120]")), 6));
    QVERIFY(cache.LoadUserGroupParam("Chart", "snap", 12, &r, seq));
    QCOMPARE(seq, 6);
    QCOMPARE(r.json, QByteArray("[120]"));

    // An empty content deletes the row; with no row there is nothing to do.
    QVERIFY(cache.SaveUserGroupParam("Chart", "snap", 12, QByteArray(), 7));
    QVERIFY(!cache.LoadUserGroupParam("Chart", "snap", 12, &r, seq));
    QCOMPARE(seq, 0);
    QVERIFY(cache.SaveUserGroupParam("Chart", "gone", 1, QByteArray(), 1));
    RawDb raw;
    // The row of instrument 13 is the one left: deleting 12 did not touch it, and the empty save
    // for "gone" succeeded without adding a row.
    QCOMPARE(raw.count("UserGroupParam"), 1);
    QCOMPARE(raw.row("SELECT instr_id, seq FROM UserGroupParam"), (QVariantList{13, 1}));
}

void TestTnCache::chartDayRoundTrip_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("empty day") << QString();
    QTest::newRow("short reply") << QStringLiteral("[]");
    QTest::newRow("non-ASCII text") << QStringLiteral("[{\"n\":\"\u00e9\u20ac\u6f22\"}]");
    QTest::newRow("5 MB day") << chartDay(5 * 1024 * 1024);
}

void TestTnCache::chartDayRoundTrip()
{
    QFETCH(QString, text);
    const QDate day(2026, 12, 11);
    const qint64 before = QDateTime::currentSecsSinceEpoch();
    {
        TnCache cache;
        cache.SaveChartData(1234, day, 4, 0, text, 0, QDate(2026, 12, 14));
    }
    RawDb raw;
    const QVariantList row = raw.row("SELECT content, cdate, dd, ts FROM ChartData5 WHERE id = 1234 AND dtype = 4");
    QCOMPARE(row.size(), 4);
    // The search for plain text below leaves out the empty day, because every byte array contains
    // an empty one and the check would fail.
    const QByteArray content = row.at(0).toByteArray();
    QVERIFY(row.at(1).toLongLong() >= before);
    QCOMPARE(row.at(2).toLongLong(), dayStart(day));
    QCOMPARE(row.at(3).toDouble(), 0.0);
    // Stored enciphered under the cache key, never as the text itself.
    if (!text.isEmpty())
        QVERIFY(!content.contains(text.left(16).toUtf8()));
    SimpleCrypt crypt(kCacheKey);
    QCOMPARE(QString::fromUtf8(crypt.decryptToByteArray(content)), text);

    // Sets the date far back so that the last check can see the load renew it. The purge goes by
    // this column, so a day that is still being read stays in the cache.
    raw.exec("UPDATE ChartData5 SET cdate = 1");
    TnCache cache;
    bool found = false;
    const QString back = cache.LoadChartData(1234, day, 4, 0, found, 0);
    QVERIFY(found);
    QCOMPARE(back.size(), text.size());
    QVERIFY(back == text);
    QVERIFY(raw.row("SELECT cdate FROM ChartData5").value(0).toLongLong() >= before);
}

void TestTnCache::chartDataKeysAndSteps()
{
    TnCache cache;
    const QDate day(2026, 12, 10), session(2026, 12, 14);
    cache.SaveChartData(9, day, 1, 86460, "no step", 0, session);
    cache.SaveChartData(9, day, 1, 86460, "step 0.5", 0.5, session);
    // A second save with the same keys and step changes nothing: the loads below still get "no
    // step". A finished day is written once.
    cache.SaveChartData(9, day, 1, 86460, "second save", 0, session);

    bool found = false;
    // A row stored without a step serves every step; a stored step serves only itself.
    QCOMPARE(cache.LoadChartData(9, day, 1, 86460, found, 0.25), QStringLiteral("no step"));
    QVERIFY(found);
    // With both rows present the exact step wins over the one stored without a step. Asking for
    // 0.25 has no exact match and falls back to that row.
    QCOMPARE(cache.LoadChartData(9, day, 1, 86460, found, 0.5), QStringLiteral("step 0.5"));
    QCOMPARE(cache.LoadChartData(9, day, 1, 86460, found, 0), QStringLiteral("no step"));

    cache.SaveChartData(10, day, 1, 86460, "only step", 0.5, session);
    QCOMPARE(cache.LoadChartData(10, day, 1, 86460, found, 0), QString());
    QVERIFY(!found);
    // Every key column matters.
    for (const auto &k : {std::array<int, 3>{9, 2, 86460}, {9, 1, 60}, {8, 1, 86460}}) {
        // Each triple is id, dtype and tf and differs in one of them from a stored row. The load
        // after the loop does the same for the day.
        cache.LoadChartData(k[0], day, k[1], k[2], found, 0);
        QVERIFY(!found);
    }
    cache.LoadChartData(9, day.addDays(-1), 1, 86460, found, 0);
    QVERIFY(!found);

    RawDb raw;
    QCOMPARE(raw.count("ChartData5"), 3);
}

void TestTnCache::legacyCompressedRowRewritten()
{
    const QString text = chartDay(100000, 3);
    const QDate day(2026, 11, 30);
    {
        TnCache cache;
        RawDb raw;
        // qCompress output without encryption is the older form of a row. Loading it must return
        // the text and also replace the content by the enciphered form, which decryptContent then
        // reads.
        QVERIFY(raw.exec("INSERT INTO ChartData5 (id, tf, dtype, dd, content, cdate, ts) VALUES (?, ?, ?, ?, ?, ?, ?)",
                         {3, 60, 2, dayStart(day), qCompress(text.toUtf8()), 1, 0.0}));
        bool found = false;
        QCOMPARE(cache.LoadChartData(3, day, 2, 60, found, 0), text);
        QVERIFY(found);
        const QByteArray content = raw.row("SELECT content FROM ChartData5").value(0).toByteArray();
        bool ok = false;
        QCOMPARE(TnCache::decryptContent(content, &ok), text);
        QVERIFY(ok);
    }
    // Opening the cache once more shows that the rewritten row can be loaded like any other.
    TnCache cache;
    bool found = false;
    QCOMPARE(cache.LoadChartData(3, day, 2, 60, found, 0), text);
    QVERIFY(found);
}

void TestTnCache::currentSessionDayNotStored_data()
{
    QTest::addColumn<QDate>("sessionDay");
    QTest::addColumn<bool>("stored");
    const QDate day(2026, 12, 14);
    // The saved day is the 14th. With the session on the 15th it is finished and stored; with the
    // session on the 14th or 13th it may still grow and is left out.
    QTest::newRow("the day before the session day") << day.addDays(1) << true;
    QTest::newRow("the session day itself") << day << false;
    QTest::newRow("a day after the session day") << day.addDays(-1) << false;
    QTest::newRow("no session day (profile)") << QDate() << true;
}

void TestTnCache::currentSessionDayNotStored()
{
    QFETCH(QDate, sessionDay);
    QFETCH(bool, stored);
    TnCache cache;
    cache.SaveChartData(21, QDate(2026, 12, 14), 4, 0, "[{\"m\":\"1\"}]", 0, sessionDay);
    RawDb raw;
    QCOMPARE(raw.count("ChartData5"), stored ? 1 : 0);
}

void TestTnCache::unreadableRow_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QByteArray>("content");
    QByteArray garbage(5000, '\0');
    for (int i = 0; i < garbage.size(); ++i)
        garbage[i] = char(i * 131 + 7);
    SimpleCrypt other(Q_UINT64_C(0x0123456789abcdef));
    other.setCompressionMode(SimpleCrypt::CompressAlways);
    other.setIntegrityProtectionMode(SimpleCrypt::ProtectHash);
    // This one has the right key but no integrity protection, so a correct key alone is not enough
    // for a row to be accepted.
    SimpleCrypt unprotected(kCacheKey);
    unprotected.setIntegrityProtectionMode(SimpleCrypt::ProtectNone);
    QByteArray badZlib = qCompress(QByteArray(3000, 'a'));
    // Without its last 20 bytes the stream cannot be unpacked to the 3000 bytes that its length
    // prefix promises.
    badZlib.chop(20);

    QTest::newRow("chart: garbage") << "ChartData5" << garbage;
    QTest::newRow("chart: other key") << "ChartData5" << other.encryptTextToByteArray("[1,2,3]");
    QTest::newRow("chart: unprotected cipher") << "ChartData5" << unprotected.encryptTextToByteArray("[1]");
    QTest::newRow("chart: two bytes") << "ChartData5" << QByteArray("\x03\x04");
    QTest::newRow("chart: cut zlib stream") << "ChartData5" << badZlib;
    QTest::newRow("today: garbage") << "TodayChart1" << garbage;
    // The compressed form that ChartData5 rows may still have is not accepted in TodayChart1; here
    // such a row counts as unreadable.
    QTest::newRow("today: qCompress form") << "TodayChart1" << qCompress(QByteArray("[1]"));
    QTest::newRow("self param: garbage") << "UserSelfParam" << garbage;
    QTest::newRow("group param: not packed") << "UserGroupParam" << QByteArray("{not packed}");
}

// An unreadable row is reported missing and deleted, so the day or value is fetched again
// instead of being served empty for good.
void TestTnCache::unreadableRow()
{
    QFETCH(QString, table);
    QFETCH(QByteArray, content);
    const QDate day(2026, 12, 9);
    TnCache cache;
    cache.setUserName("alice");
    RawDb raw;
    if (table == "ChartData5")
        QVERIFY(raw.exec("INSERT INTO ChartData5 (id, tf, dtype, dd, content, cdate, ts) VALUES (4, 60, 6, ?, ?, 1, 0)",
                         {dayStart(day), content}));
    else if (table == "TodayChart1")
        QVERIFY(raw.exec("INSERT INTO TodayChart1 (id, dd, ld, content) VALUES (4, ?, 5, ?)", {dayStart(day), content}));
    else if (table == "UserSelfParam")
        QVERIFY(raw.exec("INSERT INTO UserSelfParam (name, content, seq) VALUES ('alice_p', ?, 9)", {content}));
    else
        QVERIFY(raw.exec("INSERT INTO UserGroupParam (group_name, name, instr_id, content, seq) "
                         "VALUES ('alice_g', 'p', 4, ?, 9)", {content}));
    // Makes sure the bad row is really there, so that the count of 0 at the end means it was
    // deleted by the load.
    QCOMPARE(raw.count(table), 1);

    bool found = true;
    JsonRecord r;
    int seq = -1;
    if (table == "ChartData5") {
        QCOMPARE(cache.LoadChartData(4, day, 6, 60, found, 0), QString());
    } else if (table == "TodayChart1") {
        QDateTime ld;
        // A failed load must leave the caller's text as it was, which an initially empty string
        // could not show.
        QString text = "untouched";
        found = cache.LoadTodayChart(4, day, ld, text);
        QCOMPARE(text, QStringLiteral("untouched"));
    } else if (table == "UserSelfParam") {
        found = cache.LoadUserSelfParam("p", &r, seq);
        QCOMPARE(seq, -1);
    } else {
        found = cache.LoadUserGroupParam("g", "p", 4, &r, seq);
        QCOMPARE(seq, 0);
    }
    QVERIFY(!found);
    QCOMPARE(raw.count(table), 0);
    QVERIFY(g_messages.join('\n').contains("unreadable row deleted"));
    QVERIFY(cache.isOpen());
}

void TestTnCache::todayCharts()
{
    TnCache cache;
    const QDate day(2026, 12, 15);
    const QDateTime loaded(day, QTime(14, 3, 7), QTimeZone::utc());
    cache.SaveTodayChart(77, day, loaded, "[\"a\"]");

    QDateTime ld;
    QString text;
    QVERIFY(cache.LoadTodayChart(77, day, ld, text));
    QCOMPARE(text, QStringLiteral("[\"a\"]"));
    QCOMPARE(ld, loaded);
    // Comparing two QDateTime values compares the moment, whatever the time zone, so the UTC form
    // needs a check of its own.
    QCOMPARE(ld.timeSpec(), Qt::UTC);
    QVERIFY(!cache.LoadTodayChart(77, day.addDays(-1), ld, text));
    QVERIFY(!cache.LoadTodayChart(78, day, ld, text));

    // Saving replaces the instrument's row, whatever its day.
    cache.SaveTodayChart(77, day.addDays(1), loaded.addDays(1), "[\"b\"]");
    QVERIFY(!cache.LoadTodayChart(77, day, ld, text));
    QVERIFY(cache.LoadTodayChart(77, day.addDays(1), ld, text));
    QCOMPARE(text, QStringLiteral("[\"b\"]"));
    RawDb raw;
    // One row for each instrument: the save for the 16th took the place of the one for the 15th.
    QCOMPARE(raw.count("TodayChart1"), 1);
    QCOMPARE(raw.row("SELECT dd, ld FROM TodayChart1"),
             (QVariantList{dayStart(day.addDays(1)), loaded.addDays(1).toSecsSinceEpoch()}));

    cache.DeleteTodayChart(77);
    QVERIFY(!cache.LoadTodayChart(77, day.addDays(1), ld, text));
    QCOMPARE(raw.count("TodayChart1"), 0);
}

void TestTnCache::weeklyPurge_data()
{
    QTest::addColumn<int>("stampAgeDays");
    QTest::addColumn<bool>("purged");
    // The ages of 8 and 6 days lie on either side of the week after which a purge is due.
    QTest::newRow("8 days after the stamp") << 8 << true;
    QTest::newRow("6 days after the stamp") << 6 << false;
}

void TestTnCache::weeklyPurge()
{
    QFETCH(int, stampAgeDays);
    QFETCH(bool, purged);
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    const QDate today = QDateTime::currentDateTimeUtc().date();
    {
        TnCache cache;
        // Both chart rows are for the same day, 60 days back, so only the cdate set below can tell
        // them apart. At 46 and 44 days they lie on either side of the age limit.
        for (int id : {1, 2})
            cache.SaveChartData(id, today.addDays(-60), 2, 60, "[]", 0, today);
        // Today's charts are judged by their day instead: in a purge the one 6 days old goes and
        // the one 4 days old stays.
        cache.SaveTodayChart(1, today.addDays(-6), QDateTime::currentDateTimeUtc(), "[]");
        cache.SaveTodayChart(2, today.addDays(-4), QDateTime::currentDateTimeUtc(), "[]");
        RawDb raw;
        raw.exec("UPDATE ChartData5 SET cdate = ? WHERE id = 1", {now - 46 * 86400});
        raw.exec("UPDATE ChartData5 SET cdate = ? WHERE id = 2", {now - 44 * 86400});
        raw.exec("UPDATE SelfProperty SET content = ? WHERE name = '_CacheClearDate'",
                 {QByteArray::number(now - stampAgeDays * 86400)});
    }
    // Opening the cache is what triggers the purge; no other call is made before the rows are
    // checked.
    TnCache cache;
    RawDb raw;
    const qint64 stamp = raw.row("SELECT content FROM SelfProperty WHERE name = '_CacheClearDate'")
                             .value(0).toByteArray().toLongLong();
    if (purged) {
        // A purge renews the stamp and so starts the next week. Without one, the old stamp must
        // stay exactly as it was, or the purge would be put off at each start.
        QVERIFY(stamp >= now);
        QCOMPARE(raw.row("SELECT group_concat(id) FROM ChartData5").value(0).toString(), QStringLiteral("2"));
        QCOMPARE(raw.row("SELECT group_concat(id) FROM TodayChart1").value(0).toString(), QStringLiteral("2"));
    } else {
        QCOMPARE(stamp, now - stampAgeDays * 86400);
        QCOMPARE(raw.count("ChartData5"), 2);
        QCOMPARE(raw.count("TodayChart1"), 2);
    }
}

void TestTnCache::laterSavesLandInOrder()
{
    TnCache cache;
    cache.setUserName(QStringLiteral("alice"));
    const QDate day(2026, 12, 15);
    const QDateTime loaded(day, QTime(14, 3, 7), QTimeZone::utc());
    const QString big = chartDay(2000000);
    cache.SaveChartDataLater(31, day.addDays(-1), 4, 0, big, 0, day);
    // The first save of a finished day stands, so the short text must not replace the big one
    // still waiting. For today's chart below it is the other way round and the last save wins.
    cache.SaveChartDataLater(31, day.addDays(-1), 4, 0, QStringLiteral("[]"), 0, day);
    // A growing day is refused at once, as by the plain save.
    cache.SaveChartDataLater(31, day, 4, 0, QStringLiteral("[]"), 0, day);
    cache.SaveTodayChartLater(77, day, loaded, [] { return QByteArray("[\"a\"]"); });
    cache.SaveTodayChartLater(77, day, loaded.addSecs(60), [] { return QByteArray("[\"b\"]"); });
    const JsonRecord list = record("[{\"id\":1}]");
    cache.setValueJSONLater(QStringLiteral("SymbolListCache"), &list);
    cache.setValueInt(QStringLiteral("ticker_seq_sys"), 9);
    // Two chart days, two charts of today, the JSON value and the integer. The refused day is not
    // counted, and the plain setValueInt waits in the queue behind the earlier saves.
    QCOMPARE(cache.pendingWrites(), 6);

    // The rows arrive through the event loop, without a read of the cache.
    RawDb raw;
    // Runs the event loop until the queue is empty. A load of the cache would not do here, since
    // it brings in pending saves by itself.
    QTRY_COMPARE(cache.pendingWrites(), 0);
    QCOMPARE(raw.count("ChartData5"), 1);
    QCOMPARE(raw.count("TodayChart1"), 1);
    QCOMPARE(raw.row("SELECT ld FROM TodayChart1").value(0).toLongLong(),
             loaded.addSecs(60).toSecsSinceEpoch());
    QCOMPARE(raw.row("SELECT content FROM SelfProperty WHERE name = 'alice_ticker_seq_sys'")
                     .value(0).toByteArray(),
             QByteArray("9"));

    bool found = false;
    QCOMPARE(cache.LoadChartData(31, day.addDays(-1), 4, 0, found, 0), big);
    QVERIFY(found);
    QDateTime ld;
    QString text;
    QVERIFY(cache.LoadTodayChart(77, day, ld, text));
    QCOMPARE(text, QStringLiteral("[\"b\"]"));
    JsonRecord back;
    QVERIFY(cache.valueJSON(QStringLiteral("SymbolListCache"), &back));
    QCOMPARE(back.json, list.json);
    // The same bytes as the plain save writes.
    QCOMPARE(raw.row("SELECT content FROM SelfProperty WHERE name = 'alice_SymbolListCache'")
                     .value(0).toByteArray(),
             TnBaseJSON::pack(list));
}

void TestTnCache::laterSavesFlushedAtClose()
{
    const QDate day(2026, 12, 15);
    const QDateTime loaded(day, QTime(16, 0), QTimeZone::utc());
    const QString big = chartDay(3000000, 11);
    const QByteArray today = chartDay(1000000, 12).toUtf8();
    // Declared outside the block, so the object passed by pointer outlives the cache that saves
    // it.
    const JsonRecord list = record("[{\"id\":2,\"n\":\"ES\"}]");
    {
        TnCache cache;
        cache.SaveChartDataLater(5, day.addDays(-2), 2, 60, big, 0, day);
        // The lambda holds its own copy of the bytes, so it stays valid whenever the cache calls
        // it, even while closing.
        cache.SaveTodayChartLater(6, day, loaded, [today] { return today; });
        cache.setValueJSONLater(QStringLiteral("SymbolListCache"), &list);
        // Closed at once: no event loop has run.
        QVERIFY(cache.pendingWrites() > 0);
    }
    {
        RawDb raw;
        QCOMPARE(raw.count("ChartData5"), 1);
        QCOMPARE(raw.count("TodayChart1"), 1);
        QCOMPARE(raw.row("SELECT count(*) FROM SelfProperty WHERE name = '_SymbolListCache'")
                         .value(0).toInt(), 1);
    }
    // Reading all three through a new cache shows that they were written complete, not just that
    // the rows exist.
    TnCache reopened;
    bool found = false;
    QCOMPARE(reopened.LoadChartData(5, day.addDays(-2), 2, 60, found, 0), big);
    QDateTime ld;
    QString text;
    QVERIFY(reopened.LoadTodayChart(6, day, ld, text));
    QCOMPARE(text, QString::fromUtf8(today));
    QCOMPARE(ld, loaded);
    JsonRecord back;
    QVERIFY(reopened.valueJSON(QStringLiteral("SymbolListCache"), &back));
    QCOMPARE(back.json, list.json);
}

void TestTnCache::readsAndDeletesSeePendingSaves()
{
    TnCache cache;
    const QDate day(2026, 12, 15);
    const QDateTime loaded(day, QTime(10, 0), QTimeZone::utc());
    cache.SaveTodayChartLater(8, day, loaded, [] { return QByteArray("[\"x\"]"); });
    QDateTime ld;
    QString text;
    // No event loop has run since the save, so the load itself has to take the waiting chart into
    // account.
    QVERIFY(cache.LoadTodayChart(8, day, ld, text));
    QCOMPARE(text, QStringLiteral("[\"x\"]"));

    // A delete after a pending save stands: the save does not come back later.
    cache.SaveTodayChartLater(8, day, loaded, [] { return QByteArray("[\"y\"]"); });
    cache.DeleteTodayChart(8);
    QCOMPARE(cache.pendingWrites(), 0);
    // Gives the event loop 50 ms, in which a save that had outlived the delete would show up
    // again.
    QTest::qWait(50);
    QVERIFY(!cache.LoadTodayChart(8, day, ld, text));

    // A plain save after a pending one finds the day stored: the first save of a day stands.
    cache.SaveChartDataLater(9, day.addDays(-1), 1, 60, QStringLiteral("[\"later\"]"), 0, day);
    cache.SaveChartData(9, day.addDays(-1), 1, 60, QStringLiteral("[\"plain\"]"), 0, day);
    bool found = false;
    QCOMPARE(cache.LoadChartData(9, day.addDays(-1), 1, 60, found, 0), QStringLiteral("[\"later\"]"));
}

// Creates a QCoreApplication, which provides the event loop for the queued saves without needing a
// display. The moc file is included below because the Q_OBJECT class is defined in this source
// file and not in a header.
QTEST_GUILESS_MAIN(TestTnCache)
#include "tst_tncache.moc"
