// The fast instrument-list reader against the QJsonDocument one: the same records for
// every text, the same refusal and log line for malformed ones, nothing partial kept.
#include "Share/tnbaseutils.h"
#include "chart/data/tick1secitem.h"
#include "market/fastjson.h"
#include "market/tnsymbolitem.h"
#include "app/tnutils.h"
#include "stream/todaychart.h"
#include "market/tnsymbollist.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTest>

namespace {

// Filled by capture, which gets no context argument and so has to write to a global. Clear it
// before each reader runs, or the second log would still hold the lines of the first.
QStringList logged;

// Debug messages are dropped, so two readers may differ in debug output and still count as logging
// the same.
void capture(QtMsgType type, const QMessageLogContext &, const QString &msg)
{
    if (type != QtDebugMsg)
        logged << msg;
}

QString describe(const TnSymbolItem *s)
{
    return QStringLiteral("%1|%2|%3|%4|%5|%6|%7|%8|%9|%10|%11")
            .arg(s->id)
            .arg(s->symbol, s->fullName, s->symbolUpper)
            .arg(s->idSecType)
            .arg(s->idExch)
            .arg(s->md, 0, 'g', 17)
            .arg(s->ls, 0, 'g', 17)
            .arg(s->trt)
            .arg(s->cid)
            .arg(s->sm);
}

// Keeps list order, so two lists with the same records in another order compare as different.
QStringList describe(const TnSymbolList &l)
{
    QStringList out;
    for (const TnSymbolItem *s : l.items)
        out << describe(s);
    return out;
}

} // namespace

class tst_FastJson : public QObject
{
    Q_OBJECT
private slots:
    void sameRecords_data();
    void sameRecords();
    void generatedListRoundTrip();
    void writerMatchesQJson();
    void tickSecondsSameRecords_data();
    void tickSecondsSameRecords();
    void spareCapacityAndLargeDays();
    void mutatedTextsAgree();
};

void tst_FastJson::sameRecords_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<bool>("fast"); // taken by the fast reader (else left to the plain one)

    QTest::newRow("plain list")
            << QByteArray(R"([{"id":7,"n":"es","fn":"E-mini S&P","tid":3,"eid":2,"md":"0.25",)"
                          R"("ls":"50","trt":0,"cid":12,"sm":4},{"id":9,"n":"aapl","tid":1,)"
                          R"("eid":5,"md":"0.01","ls":"1","trt":0,"cid":1}])")
            << true;
    QTest::newRow("empty array") << QByteArray("[]") << true;
    // Numbers where the record wants something else: a fraction for an integer, a negative zero,
    // 2^32, which is one more than 32 bits can hold, and 2^64 - 1. No expected values are written
    // down; the row only asks that both readers make the same of them.
    QTest::newRow("numbers of other kinds")
            << QByteArray(R"([{"id":3.0,"tid":2.5,"eid":-0.0,"trt":4294967296,)"
                          R"("cid":18446744073709551615,"sm":-7,"md":0.25,"ls":"x"}])")
            << true;
    QTest::newRow("strings where numbers go")
            << QByteArray(R"([{"id":"7","n":5,"fn":null,"tid":true,"md":" 0.5 ","ls":"1e2"}])")
            << true;
    // Only the last element is an object. The fast reader has to take the list anyway and deal
    // with the other four as the plain reader does. The tick reader is stricter: its row "item not
    // an object" expects a refusal.
    QTest::newRow("not objects") << QByteArray(R"([1,"x",null,[],{"id":2}])") << true;
    // An ordinary literal, not a raw one, because it mixes two encodings: the doubled backslashes
    // reach the reader as JSON escapes, while the \x bytes arrive as plain UTF-8.
    QTest::newRow("escapes and unicode")
            << QByteArray("[{\"id\":1,\"n\":\"\\u00e9t\\u00E9\\n\\\"q\\\"\",\"fn\":\"Z\xc3\xbcrich "
                          "\xe2\x82\xac\"}]")
            << true;
    QTest::newRow("unknown nested fields")
            << QByteArray(R"([{"id":1,"x":{"a":[1,2,{"b":null}]},"n":"a"}])") << true;
    // Steps are stored as text, so text-to-double conversion has to agree too. The long 0.1000...
    // is the decimal expansion of the double nearest to 0.1, and the last one has 42 digits before
    // the point, more than a 64-bit integer can collect.
    QTest::newRow("step texts of every form")
            << QByteArray(R"([{"id":1,"md":"-0","ls":"-0.0"},{"id":2,"md":"007.5","ls":"1e-2"},)"
                          R"({"id":3,"md":" 2 ","ls":"."},{"id":4,"md":"-","ls":"+4"},)"
                          R"({"id":5,"md":"0.1000000000000000055511151231257827","ls":"inf"},)"
                          R"({"id":6,"md":"123456789012345678901234567890123456789012.5","ls":""}])")
            << true;
    // Valid JSON that the fast reader still refuses. A false here does not mean the load fails,
    // only that fromJson must end up with whatever the plain reader makes of the text.
    QTest::newRow("repeated key") << QByteArray(R"([{"id":1,"id":2,"n":"a"}])") << false;
    QTest::newRow("object, not array") << QByteArray(R"({"id":1})") << false;
    // The first record is complete before the cut, so a reader that stored records as it went
    // would leave one behind.
    QTest::newRow("truncated") << QByteArray(R"([{"id":1,"n":"a"},{"id":2,"n":"b)") << false;
    QTest::newRow("garbage after") << QByteArray(R"([{"id":1}] x)") << false;
    QTest::newRow("bad utf-8") << QByteArray("[{\"n\":\"\xff\xfe\"}]") << false;
    QTest::newRow("one byte") << QByteArray("[") << false;
    QTest::newRow("empty") << QByteArray() << false;
    QTest::newRow("trailing comma") << QByteArray(R"([{"id":1},])") << false;
}

void tst_FastJson::sameRecords()
{
    QFETCH(QByteArray, json);
    QFETCH(bool, fast);

    // Seeded with one record, so that a refused text can be seen to have neither added to the list
    // nor cleared it.
    QList<TnSymbolItem *> direct;
    direct << new TnSymbolItem; // what a refused text must leave alone
    QCOMPARE(FastJson::readSymbolList(json, direct), fast);
    if (!fast)
        QCOMPARE(direct.size(), 1);
    qDeleteAll(direct);

    // The same text goes through both public paths, and each log is copied before the next run. No
    // check stands between installing the handler and restoring it, since a failing QCOMPARE
    // returns at once and would leave capture installed for later tests.
    TnSymbolList plain;
    TnSymbolList quick;
    logged.clear();
    const QtMessageHandler old = qInstallMessageHandler(capture);
    const bool plainOk = plain.fromJsonPlain(json);
    const QStringList plainLog = logged;
    logged.clear();
    const bool quickOk = quick.fromJson(json);
    const QStringList quickLog = logged;
    qInstallMessageHandler(old);

    // Result, log and records are compared separately, so a fallback that returned the right
    // answer but logged twice, or not at all, would fail here.
    QCOMPARE(quickOk, plainOk);
    QCOMPARE(quickLog, plainLog);
    QCOMPARE(describe(quick), describe(plain));
    if (!plainOk)
        QVERIFY(quick.items.isEmpty());
}

// A list written by the program reads back the same through both readers.
void tst_FastJson::generatedListRoundTrip()
{
    TnSymbolList src;
    // The different moduli make the fields vary independently of each other: type repeats every 5
    // records, exchange every 17, step every 9. The quotes and the accented letter in the name
    // force the writer to escape and to encode.
    for (int i = 0; i < 500; ++i) {
        auto *s = new TnSymbolItem;
        s->id = i * 3 + 1;
        s->symbol = QStringLiteral("sym%1").arg(i);
        // The list text has no key for the upper-case symbol, so a reader has to derive it from
        // "n".
        s->symbolUpper = s->symbol.toUpper();
        s->fullName = QStringLiteral("Instrument \"%1\" \u00e9").arg(i);
        s->idSecType = i % 5;
        s->idExch = i % 17;
        s->md = 0.0001 * (i % 9 + 1);
        s->ls = i % 3 ? 1 : 0.01;
        s->trt = i % 4;
        s->cid = i;
        s->sm = i % 2 ? i : 0;
        src.items.append(s);
    }
    const QByteArray json = src.toJson();
    QList<TnSymbolItem *> direct;
    // Calls the fast reader directly, because fromJson would give the same records if it had
    // quietly gone to the plain reader.
    QVERIFY(FastJson::readSymbolList(json, direct));
    qDeleteAll(direct);
    TnSymbolList a;
    TnSymbolList b;
    QVERIFY(a.fromJson(json));
    QVERIFY(b.fromJsonPlain(json));
    // Only the count is held against src; the records themselves are compared between the two
    // readers.
    QCOMPARE(a.items.size(), src.items.size());
    QCOMPARE(describe(a), describe(b));
}

// The hand-written list text is byte for byte what QJsonDocument writes, so stored caches
// read the same in any build.
void tst_FastJson::writerMatchesQJson()
{
    TnSymbolList list;
    // One name for each way a string can be written: plain, with quote, backslash and slash, with
    // control characters and 0x7f, with characters of two, three and four UTF-8 bytes, and a null
    // string.
    const QStringList names = {QStringLiteral("plain"), QStringLiteral("q\"uo\\te/"),
                               QStringLiteral("ctl\b\f\n\r\t\x01\x1f\x7f"),
                               QStringLiteral("\u00e9\u20ac\U0001F600"), QString()};
    for (int i = 0; i < names.size(); ++i) {
        auto *s = new TnSymbolItem;
        s->id = i == 0 ? -5 : i * 1000003;
        s->symbol = names.at(i);
        // Runs through the names backwards, so both text fields meet every name and a row usually
        // pairs two different ones: row 0 has "plain" as symbol and the null string as full name.
        s->fullName = names.at(names.size() - 1 - i);
        s->idSecType = i;
        s->idExch = -i;
        s->md = i == 0 ? 0 : 1.0 / (i + 3);
        s->ls = i * 12.5;
        s->trt = i % 2;
        s->cid = i * 7;
        // Gives 0, 1, 0, 3, 0, so the optional key is absent in some records and present in
        // others.
        s->sm = i % 2 ? i : 0;
        list.items.append(s);
    }
    QJsonArray arr;
    for (const TnSymbolItem *s : list.items) {
        // QJsonObject keeps its keys sorted, so the order of these inserts has no effect on the
        // text. To match byte for byte, the hand-written form must itself go cid, eid, fn, id, ls,
        // md, n, sm, tid, trt.
        QJsonObject o;
        o.insert(QStringLiteral("id"), s->id);
        o.insert(QStringLiteral("n"), s->symbol);
        o.insert(QStringLiteral("fn"), s->fullName);
        o.insert(QStringLiteral("tid"), s->idSecType);
        o.insert(QStringLiteral("eid"), s->idExch);
        // Steps go in as strings, not JSON numbers, and through the same doubleToString call with
        // 12 as first argument; a change of that argument in the writer shows up here.
        o.insert(QStringLiteral("md"), TnBaseUtils::doubleToString(12, s->md));
        o.insert(QStringLiteral("ls"), TnBaseUtils::doubleToString(12, s->ls));
        o.insert(QStringLiteral("trt"), s->trt);
        o.insert(QStringLiteral("cid"), s->cid);
        // The key is left out unless the value is positive, and the writer has to follow the same
        // rule.
        if (s->sm > 0)
            o.insert(QStringLiteral("sm"), s->sm);
        arr.append(o);
    }
    QCOMPARE(list.toJson(), QJsonDocument(arr).toJson(QJsonDocument::Compact));
    TnSymbolList empty;
    QCOMPARE(empty.toJson(), QJsonDocument(QJsonArray()).toJson(QJsonDocument::Compact));
}

namespace {
// Times are printed with milliseconds and, for UTC, a trailing Z, so a record that is right to the
// second but wrong in its fraction or its time zone still differs.
QString describeTick(const Tick1secItem &r)
{
    return QStringLiteral("%1|%2|%3|%4|%5|%6|%7|%8|%9|%10|%11|%12|%13|%14|%15|%16|%17")
            .arg(r.time.toString(Qt::ISODateWithMs), r.preciseTime.toString(Qt::ISODateWithMs))
            .arg(r.price, 0, 'g', 17)
            .arg(r.bid, 0, 'g', 17)
            .arg(r.ask, 0, 'g', 17)
            .arg(r.volume)
            .arg(r.maxTrade)
            .arg(r.trades)
            .arg(r.group)
            .arg(r.deltaTick)
            .arg(r.deltaAggr)
            .arg(r.hidden)
            .arg(r.hiddenVolume)
            .arg(r.openInterest)
            .arg(r.oiChange)
            .arg(r.totalVolume)
            .arg(r.tickCount);
}

QStringList describeTicks(const QList<Tick1secItem> &l)
{
    QStringList out;
    for (const Tick1secItem &r : l)
        out << describeTick(r);
    return out;
}

// The records the JSON-document reader makes of arr, described.
QStringList plainTicks(const QJsonArray &arr)
{
    QStringList out;
    // One pair for the whole array, started at -1 and handed to each call in array order, because
    // a record can depend on the open interest and day volume seen before it. Parsing the records
    // out of order or with a fresh pair would change the result.
    qint64 prevOi = -1;
    qint64 prevTv = -1;
    for (int i = 0; i < arr.size(); ++i) {
        // A new item for each record, so that a key missing from one record shows the default and
        // not the value of the record before.
        Tick1secItem plain;
        TodayChart::parseTradesJson(arr, i, plain, prevOi, prevTv);
        out << describeTick(plain);
    }
    return out;
}

// The failure line for a text the fast reader took though the JSON-document reader refuses it.
QByteArray tookRefused(const QByteArray &json)
{
    // JSON punctuation stays readable and other special bytes become %XX, so a text with control
    // characters or broken UTF-8 can be copied from the test output and rebuilt exactly.
    return "fast reader took what QJsonDocument refuses: " + json.toPercentEncoding("{}[]\",:.-");
}

// A day of records in the cache form the program writes.
QByteArray writtenDay(int n)
{
    // The fixed seed makes every call with the same n return the same text, so a failure can be
    // repeated.
    QRandomGenerator rng(5);
    QByteArray out = "[";
    const QDateTime day(QDate(2026, 3, 2), QTime(0, 0), Qt::UTC);
    for (int i = 0; i < n; ++i) {
        Tick1secItem r;
        r.time = day.addSecs(i);
        r.preciseTime = r.time.addMSecs(rng.bounded(1000));
        // Prices run from 4000 to 4099.75 in quarters, which a double holds exactly.
        r.price = 4000 + 0.25 * rng.bounded(400);
        r.volume = 1 + rng.bounded(500);
        // bounded returns an unsigned number, so the cast has to come before the sign: negating an
        // unsigned 3 would give 4294967293, not -3. The two deltas below cast first for the same
        // reason and run from -500 to 499.
        r.maxTrade = -qint64(rng.bounded(50));
        r.trades = 1 + rng.bounded(30);
        r.deltaTick = qint64(rng.bounded(1000)) - 500;
        r.deltaAggr = qint64(rng.bounded(1000)) - 500;
        r.hidden = i % 17 == 0;
        // Only every third record carries these fields, so the readers have to bring the previous
        // totals across two records without them. Open interest moves both ways: 2500003 at i = 3,
        // 2499994 at i = 6.
        if (i % 3 == 0) {
            r.openInterest = 2500000 + i * (i % 2 ? 1 : -1);
            r.totalVolume = 1000000 + qint64(i) * 40;
            r.bid = r.price - 0.25;
            r.ask = r.price;
        }
        // The comma goes before each record but the first, since a trailing one would make the
        // text invalid.
        if (i)
            out += ',';
        out += TodayChart::tick1secToJson(r);
    }
    out += ']';
    return out;
}
} // namespace

void tst_FastJson::tickSecondsSameRecords_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<bool>("fast"); // taken by the fast reader (else left to the plain one)

    QTest::newRow("a written day") << writtenDay(500) << true;
    QTest::newRow("empty array") << QByteArray("[]") << true;
    // The third record has -1 for both totals and the fourth has no "tv" at all, so the row shows
    // whether both readers carry the same previous values past such records.
    QTest::newRow("carry of open interest and day volume")
            << QByteArray(R"([{"m":"100","v":"5","oi":"40","tv":"10"},{"m":"101","v":"2","oi":"43","tv":"20"},)"
                          R"({"m":"102","v":"1","oi":"-1","tv":"-1"},{"m":"103","v":"1","oi":"50"}])")
            << true;
    QTest::newRow("hidden, bid without ask, fractions of ms")
            << QByteArray(R"([{"m":"5","ms":12.0,"p":"1.5","v":"3","h":1,"dt":"4","da":"-4","b":"1.25"},)"
                          R"({"m":"6","ms":7.5,"h":0,"a":"2"},{"m":"7","ms":1e2,"h":2.5}])")
            << true;
    // Each key has a JSON type or a text other than the one the written records use. The fast
    // reader must take these itself and arrive at the plain reader's values, not refuse them.
    QTest::newRow("types the plain reader reads as 0")
            << QByteArray(R"([{"m":100,"ms":"5","p":4000.25,"v":null,"mt":true,"t":[1],"g":{},)"
                          R"("b":1,"a":null,"dt":"","da":"-","oi":{},"tv":"","h":"1"}])")
            << true;
    // The first two values lie just outside the 32-bit range, one past the upper end and one past
    // the lower. The third, 2147483647, is the largest that fits and has to come through
    // unchanged.
    QTest::newRow("32-bit overflow reads as 0")
            << QByteArray(R"([{"m":"1","mt":"2147483648","t":"-2147483649","g":"2147483647"}])") << true;
    QTest::newRow("unknown and nested keys")
            << QByteArray(R"([{"m":"9","x":{"y":[1,{"z":null}]},"p":"10","\u00e9":"\u00e9"}])") << true;
    // From here on the fast reader is expected to refuse. Several of these rows are valid JSON, so
    // a refusal means "not handled here", not "malformed".
    QTest::newRow("number text with spaces") << QByteArray(R"([{"m":" 12"}])") << false;
    QTest::newRow("number text with a plus") << QByteArray(R"([{"v":"+3"}])") << false;
    QTest::newRow("price with an exponent") << QByteArray(R"([{"p":"1e3"}])") << false;
    QTest::newRow("price of letters") << QByteArray(R"([{"p":"x"}])") << false;
    QTest::newRow("leading zero") << QByteArray(R"([{"v":"007"}])") << false;
    // The value is below 2^63 - 1 = 9223372036854775807 and would fit a signed 64-bit integer; the
    // row pins down that a text of this length is refused all the same.
    QTest::newRow("19 digits") << QByteArray(R"([{"tv":"1234567890123456789"}])") << false;
    QTest::newRow("ms beyond 64 bits") << QByteArray(R"([{"m":"1","ms":18446744073709551615}])") << false;
    QTest::newRow("item not an object") << QByteArray(R"([{"m":"1"},2])") << false;
    QTest::newRow("repeated key") << QByteArray(R"([{"m":"1","m":"2"}])") << false;
    QTest::newRow("object, not array") << QByteArray(R"({"m":"1"})") << false;
    QTest::newRow("truncated") << QByteArray(R"([{"m":"1","p":"4000.25"},{"m":"2","p":"40)") << false;
    QTest::newRow("trailing comma") << QByteArray(R"([{"m":"1"},])") << false;
    QTest::newRow("bad utf-8") << QByteArray("[{\"m\":\"1\",\"x\":\"\xff\"}]") << false;
    QTest::newRow("garbage after") << QByteArray(R"([{"m":"1"}] x)") << false;
    QTest::newRow("one byte") << QByteArray("[") << false;
    QTest::newRow("empty") << QByteArray() << false;
}

void tst_FastJson::tickSecondsSameRecords()
{
    QFETCH(QByteArray, json);
    QFETCH(bool, fast);

    // Starts with one default record. After a refusal it must still be the only one; after a
    // success the new records stand behind it, which is why it is removed before the comparison.
    QList<Tick1secItem> quick(1); // what a refused text must leave alone
    QCOMPARE(FastJson::readTickSeconds(json, quick), fast);
    if (!fast) {
        QCOMPARE(quick.size(), 1);
        return;
    }
    quick.removeFirst();

    QJsonArray arr;
    QVERIFY(TnUtils::JsonToArray(json, &arr));
    // plainTicks makes one record for each array element, so the fast reader must do so too;
    // checking the count first gives a clearer failure than two long lists that differ.
    QCOMPARE(quick.size(), arr.size());
    QCOMPARE(describeTicks(quick), plainTicks(arr));
}

// The readers parse in place when the text's buffer has room past its end, else over a
// copy: the same records either way, and a text cut short is refused even while the rest
// of it still sits in the buffer. A day large enough for the 2 MiB record pages reads the
// same as through QJsonDocument.
void tst_FastJson::spareCapacityAndLargeDays()
{
    const QByteArray day = writtenDay(40000);
    // Built from pointer and size to get a buffer of its own, then squeezed, so there is no spare
    // room and the reader has to work over a copy.
    QByteArray tight(day.constData(), day.size());
    tight.squeeze();
    QByteArray roomy = day;
    roomy.reserve(day.size() + 4096);
    // Checks the precondition: without room past the end this case would repeat the tight one and
    // prove nothing about parsing in place.
    QVERIFY(roomy.capacity() - roomy.size() >= 64);

    QList<Tick1secItem> fromTight;
    QList<Tick1secItem> fromRoomy;
    QVERIFY(FastJson::readTickSeconds(tight, fromTight));
    QVERIFY(FastJson::readTickSeconds(roomy, fromRoomy));
    QJsonArray arr;
    QVERIFY(TnUtils::JsonToArray(day, &arr));
    QCOMPARE(fromTight.size(), arr.size());
    QCOMPARE(fromRoomy.size(), arr.size());
    const QStringList want = plainTicks(arr);
    QCOMPARE(describeTicks(fromTight), want);
    QCOMPARE(describeTicks(fromRoomy), want);

    // Cut inside the buffer: the bytes past the end are still the valid rest.
    QByteArray cut;
    cut.reserve(day.size() + 4096);
    cut.append(day);
    // truncate lowers the size but keeps the allocation, as the capacity check below confirms. A
    // reader that ran past size() could find the rest of the last record there and wrongly accept
    // the text.
    cut.truncate(cut.size() - 7);
    QVERIFY(cut.capacity() - cut.size() >= 64);
    QList<Tick1secItem> none(1);
    QVERIFY(!FastJson::readTickSeconds(cut, none));
    QCOMPARE(none.size(), 1);

    TnSymbolList src;
    for (int i = 0; i < 50; ++i) {
        auto *s = new TnSymbolItem;
        s->id = i + 1;
        // The symbol is already in upper case, so src holds the same symbolUpper a reader derives,
        // and its description can serve directly as the expected result further down.
        s->symbol = s->symbolUpper = QStringLiteral("S%1").arg(i);
        s->md = 0.25;
        src.items.append(s);
    }
    QByteArray list = src.toJson();
    list.reserve(list.size() + 4096);
    TnSymbolList whole;
    QVERIFY(whole.fromJson(list));
    QCOMPARE(describe(whole), describe(src));
    // All 50 records are complete by the time the error is met, the hardest case for keeping
    // nothing partial.
    list.truncate(list.size() - 1); // the closing bracket
    TnSymbolList plain;
    TnSymbolList quick;
    logged.clear();
    const QtMessageHandler old = qInstallMessageHandler(capture);
    QVERIFY(!plain.fromJsonPlain(list));
    const QStringList plainLog = logged;
    logged.clear();
    QVERIFY(!quick.fromJson(list));
    const QStringList quickLog = logged;
    qInstallMessageHandler(old);
    // Without this check, two empty logs would also compare as equal.
    QVERIFY(!plainLog.isEmpty());
    QCOMPARE(quickLog, plainLog);
    QVERIFY(quick.items.isEmpty());
}

namespace {
// text with one random edit: a byte replaced, inserted or removed, or the text cut.
QByteArray mutated(const QByteArray &text, QRandomGenerator &rng)
{
    // Characters that matter to a JSON reader: structure, digits, signs, escapes and letters of
    // the literals, plus a control byte and bytes that are invalid UTF-8 when they stand alone.
    // Random bytes would mostly break the text in the same dull way.
    static const QByteArray alphabet = QByteArrayLiteral("{}[]\",:0123456789.-+eE tnfrul\\/u\x01\xff\xc3\xa9");
    QByteArray out = text;
    const int edits = 1 + int(rng.bounded(3));
    // Stops early when a cut or removal has emptied the text, because there is no position left to
    // pick.
    for (int e = 0; e < edits && !out.isEmpty(); ++e) {
        const qsizetype at = qsizetype(rng.bounded(quint32(out.size())));
        const char c = alphabet.at(qsizetype(rng.bounded(quint32(alphabet.size()))));
        switch (rng.bounded(4)) {
        case 0: out[at] = c; break;
        case 1: out.insert(at, c); break;
        case 2: out.remove(at, 1); break;
        default: out.truncate(at); break;
        }
    }
    return out;
}
} // namespace

// Texts one to three edits away from the fixtures: whatever the fast readers take, the
// QJsonDocument readers take with the same records; what they refuse they leave alone.
void tst_FastJson::mutatedTextsAgree()
{
    // Both loops draw from this one generator, so changing the number of rounds or edits in the
    // first also changes the texts the second one sees.
    QRandomGenerator rng(61);
    const QList<QByteArray> days = {
        writtenDay(6),
        QByteArray(R"([{"m":"100","ms":12,"p":"1.5","v":"5","oi":"40","tv":"10","h":0},)"
                   R"({"m":"101","v":"2","oi":"43","tv":"20","b":"1.25","a":"1.5","x":[1,{"y":null}]}])"),
    };
    int taken = 0;
    for (int n = 0; n < 3000; ++n) {
        const QByteArray json = mutated(days.at(n % days.size()), rng);
        QList<Tick1secItem> quick(1);
        // The rule goes one way only: the fast reader may refuse a text that QJsonDocument
        // accepts, but never take one that it refuses.
        if (!FastJson::readTickSeconds(json, quick)) {
            QCOMPARE(quick.size(), 1);
            continue;
        }
        ++taken;
        quick.removeFirst();
        QJsonArray arr;
        if (!TnUtils::JsonToArray(json, &arr))
            QFAIL(tookRefused(json).constData());
        QCOMPARE(quick.size(), arr.size());
        QCOMPARE(describeTicks(quick), plainTicks(arr));
    }
    // If every mutated text were refused, the loop would compare nothing and still pass; this
    // makes sure some were taken.
    QVERIFY(taken > 0);

    const QList<QByteArray> lists = {
        QByteArray(R"([{"id":7,"n":"es","fn":"E-mini S&P","tid":3,"eid":2,"md":"0.25",)"
                   R"("ls":"50","trt":0,"cid":12,"sm":4},{"id":9,"n":"aapl","tid":1,"x":{"a":[true]},)"
                   R"("eid":5,"md":"0.01","ls":"1","trt":0,"cid":1}])"),
        QByteArray("[{\"id\":1,\"n\":\"\\u00e9t\\n\\\"q\\\"\",\"fn\":\"Z\xc3\xbcrich\"},2,null]"),
    };
    taken = 0;
    logged.clear();
    const QtMessageHandler old = qInstallMessageHandler(capture);
    for (int n = 0; n < 3000; ++n) {
        const QByteArray json = mutated(lists.at(n % lists.size()), rng);
        QList<TnSymbolItem *> direct;
        // Skipping on without freeing anything relies on a refusal adding no records to direct.
        if (!FastJson::readSymbolList(json, direct))
            continue;
        ++taken;
        TnSymbolList plain;
        const bool plainOk = plain.fromJsonPlain(json);
        // The records are turned into text first, so they can be freed before the checks that may
        // leave the function.
        QStringList fast;
        for (const TnSymbolItem *s : direct)
            fast << describe(s);
        qDeleteAll(direct);
        if (!plainOk) {
            // QFAIL returns at once, so the handler has to be put back before it.
            qInstallMessageHandler(old);
            QFAIL(tookRefused(json).constData());
        }
        QCOMPARE(fast, describe(plain));
    }
    qInstallMessageHandler(old);
    QVERIFY(taken > 0);
}

QTEST_GUILESS_MAIN(tst_FastJson)
#include "tst_fastjson.moc"
