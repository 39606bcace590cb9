/*
 * Checks the TnMessage wire format, a run of id=value fields joined by 0x01 and closed by 0x02,
 * along with the TnBaseUtils text helpers. Messages are built with the setters and compared byte
 * for byte, and texts are parsed and read back through the typed getters. The log form is tested
 * apart from the wire form, because it has to hide secrets that the wire keeps. The last tests run
 * the text parser and the UTF-8 byte parser over the same frames and demand the same outcome,
 * errors included, so a change in one parser must be matched in the other.
 */
#include "tnbaseutils.h"
#include "tnmessage.h"

#include <QDateTime>
#include <QHostAddress>
#include <QMetaEnum>
#include <QRandomGenerator>
#include <QSet>
#include <QStandardPaths>
#include <QTest>
#include <QTimeZone>

#include <cmath>

namespace {
// S1 goes between the fields of a message and S2 closes it, so neither may occur inside a value.
const QChar S1(0x0001);
const QChar S2(0x0002);
}

// Qt Test runs the private slots as tests in declaration order. A slot whose name ends in _data
// fills the table for the slot it is named after, which then runs once per row. The class has no
// data members, so the slots pass nothing to each other through it.
class TstTnMessage : public QObject
{
    Q_OBJECT

private slots:
    // Runs before the tests and points QStandardPaths at test locations, so nothing resolved
    // through it lands in the user's real data.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void serialise();
    void serverTypesCarryCrc();
    void parse_data();
    void parse();
    void splitFrameText();
    void getters();
    void unreadableNumberLeavesTheTarget_data();
    void unreadableNumberLeavesTheTarget();
    void dates();
    void doubleToString_data();
    void doubleToString();
    void logMasksSecrets_data();
    void logMasksSecrets();
    void setupGateLogMasksSecrets_data();
    void setupGateLogMasksSecrets();
    void settersStripSeparators();
    void setTypeAndReplacers();
    void vocabulary_data();
    void vocabulary();
    void vocabularyCounts();
    void textRoutines();
    void bytePathMatchesTextPath_data();
    void bytePathMatchesTextPath();
    void bytePathMatchesTextPathOnMixedBytes();
    void heldLargeValueIsNotReused();
};

void TstTnMessage::serialise()
{
    TnMessage m;
    // A message without fields still yields its terminator.
    QCOMPARE(m.toByteArray(), QByteArray("\x02"));
    m.setType(TnMessage::ocaLogon);
    m.addString(TnMessage::ocfLogin, "a");
    m.addString(TnMessage::ocfProgramVer, "2.81.0");
    // Fields appear in the order they were added, and 0x02 takes the place of a separator after
    // the last one. The literals are split because a hex escape swallows following hex digits:
    // "\x01501" would be read as one escape.
    QCOMPARE(m.toByteArray(), QByteArray("1=302\x01" "501=a\x01" "506=2.81.0\x02"));
    m.addString(TnMessage::ocfText, QString::fromUtf8("€"));
    QVERIFY(m.toByteArray().endsWith("500=\xe2\x82\xac\x02"));
}

// A 303 message gains field 22 at its end, while a 302 message goes out without one.
void TstTnMessage::serverTypesCarryCrc()
{
    TnMessage m;
    m.setType(TnMessage::ocaLogonRep);
    m.addInt(TnMessage::ocfLogonCode, 1);
    const QString body = QStringLiteral("1=303") + S1 + QStringLiteral("507=1");
    // The checksum covers the text up to, but not including, the separator before field 22. It is
    // computed here with the same textCrc, so this checks the covered range and the position;
    // textRoutines checks the arithmetic.
    const QByteArray expected = (body + S1 + QStringLiteral("22=%1").arg(TnBaseUtils::textCrc(body)) + S2).toUtf8();
    QCOMPARE(m.toByteArray(), expected);

    TnMessage logon;
    logon.setType(TnMessage::ocaLogon);
    QVERIFY(!logon.toByteArray().contains("22="));
}

// The type and fieldCount columns apply to failing rows too, since they describe what the message
// holds after the parse.
void TstTnMessage::parse_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("error");
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("fieldCount");

    QTest::newRow("logon reply") << (QStringLiteral("1=303") + S1 + "507=-4") << true << QString() << 303 << 2;
    // The leading and the doubled separator give empty parts, which are neither fields nor errors,
    // leaving 1=5 and 5=77.
    QTest::newRow("empty parts skipped") << (S1 + QStringLiteral("1=5") + S1 + S1 + "5=77") << true << QString() << 5 << 2;
    // posSep is the index of the first '=' in the part. Both -1 (none) and 0 (no id before it) are
    // refused.
    QTest::newRow("no '='") << QStringLiteral("abc") << false << QStringLiteral("Error field. posSep=-1; data=abc") << 0 << 0;
    QTest::newRow("'=' first") << QStringLiteral("=1") << false << QStringLiteral("Error field. posSep=0; data==1") << 0 << 0;
    QTest::newRow("id not a number") << QStringLiteral("x=1") << false << QStringLiteral("Error field type: x=1") << 0 << 0;
    // 4294967297 is 2^32 + 1, so cutting it to 32 bits would turn it into id 1, the message type.
    QTest::newRow("id over 32 bits") << QStringLiteral("4294967297=1") << false << QStringLiteral("Error field type: 4294967297=1") << 0 << 0;
    // A text that holds separators but no field is an error, unlike empty parts beside real
    // fields.
    QTest::newRow("nothing") << QString(S1) << false << QStringLiteral("Error FieldSeparate") << 0 << 0;
    // Fields read before the bad part stay in the message, so a caller must check the result and
    // not judge by type() alone.
    QTest::newRow("error keeps earlier fields") << (QStringLiteral("1=7") + S1 + "bad") << false
                                                << QStringLiteral("Error field. posSep=-1; data=bad") << 7 << 1;
    // A type value that is no number does not fail the parse: the field is kept and type() gives
    // 0.
    QTest::newRow("type not a number") << QStringLiteral("1=zz") << true << QString() << 0 << 1;
}

void TstTnMessage::parse()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(QString, error);
    QFETCH(int, type);
    QFETCH(int, fieldCount);

    TnMessage m;
    m.addInt(9, 9);   // a parse starts from an empty message
    QString errorText;
    QCOMPARE(m.parse(text, errorText), ok);
    QCOMPARE(errorText, error);
    QCOMPARE(m.type(), type);
    QCOMPARE(m.fields().size(), fieldCount);
}

void TstTnMessage::splitFrameText()
{
    // The doubled S2 encloses an empty message and the last S2 has nothing after it. Neither
    // produces a part, so two remain.
    const QString frame = QStringLiteral("1=134") + S2 + S2 + QStringLiteral("1=331") + S1
                          + QStringLiteral("500={\"a\":\"b=c\"}") + S2;
    const QStringList parts = TnMessage::splitFrameText(frame);
    QCOMPARE(parts.size(), 2);
    TnMessage m;
    QString error;
    QVERIFY(m.parse(parts.at(1), error));
    QCOMPARE(m.type(), int(TnMessage::ocaChartDataRep));
    QString text;
    QVERIFY(m.getString(TnMessage::ocfText, text));
    // Only the first '=' of a field divides id from value, so the one inside the JSON survives.
    QCOMPARE(text, QStringLiteral("{\"a\":\"b=c\"}"));
}

void TstTnMessage::getters()
{
    TnMessage m;
    QString error;
    QVERIFY(m.parse(QStringLiteral("1=303") + S1 + "5=12" + S1 + "511=12x" + S1 + "512=first" + S1
                        + "512=second" + S1 + "513=nan" + S1 + "514=NaN" + S1 + "515=1.5" + S1
                        + "516=5000000000" + S1 + "517=",
                    error));
    QCOMPARE(m.sendId(), 12);

    int i = 42;
    QVERIFY(!m.getInt(TnMessage::ocfPwd, i));
    QCOMPARE(i, 42);   // absent: untouched
    QVERIFY(!m.getInt(TnMessage::ocfReqId, i));
    QCOMPARE(i, 42);   // malformed: untouched
    // 5000000000 is above the int limit of 2147483647, so getInt refuses it while getInt64 reads
    // the same field.
    QVERIFY(!m.getInt(516, i));
    QCOMPARE(i, 42);   // over 32 bits: untouched
    qint64 big = 0;
    QVERIFY(m.getInt64(516, big));
    QCOMPARE(big, Q_INT64_C(5000000000));
    quint64 ubig = 7;
    QVERIFY(!m.getUInt64(TnMessage::ocfReqId, ubig));
    QCOMPARE(ubig, 7u);

    QString s;
    QVERIFY(m.getString(TnMessage::ocfName, s));
    QCOMPARE(s, QStringLiteral("first"));   // the first of repeated ids
    QVERIFY(m.getString(517, s));
    // An empty value is a present field: the getter succeeds and overwrites "first" with an empty
    // string.
    QCOMPARE(s, QString());
    QVERIFY(!m.getString(999, s));

    double d = 0;
    // A NaN text counts as a readable double, so success does not mean that the number is finite.
    QVERIFY(m.getDouble(TnMessage::ocfSeq, d));
    QVERIFY(std::isnan(d));
    QVERIFY(m.getDouble(TnMessage::ocfMail, d));
    QCOMPARE(d, 1.5);
    QVERIFY(!m.getDouble(TnMessage::ocfName, d));

    int index = -1;
    QVERIFY(m.findField(TnMessage::ocfName, index));
    // The position counts from zero: fields 1, 5 and 511 come before the first 512.
    QCOMPARE(index, 3);
    QVERIFY(!m.hasField(TnMessage::ocfPwd));

    m.clear();
    // clear() has to reset the type and the send id along with the fields, or a reused message
    // would report the old ones.
    QCOMPARE(m.type(), 0);
    QCOMPARE(m.sendId(), 0);
    QVERIFY(m.fields().isEmpty());
}

void TstTnMessage::unreadableNumberLeavesTheTarget_data()
{
    QTest::addColumn<QString>("getter");
    QTest::addColumn<QString>("text");
    QTest::newRow("int, empty") << "int" << "";
    QTest::newRow("int, not a number") << "int" << "12x";
    QTest::newRow("int, over 32 bits") << "int" << "5000000000";
    QTest::newRow("int64, empty") << "int64" << "";
    // Exponent notation is not accepted for integers, though 1e3 has a whole value.
    QTest::newRow("int64, not a number") << "int64" << "1e3";
    // A negative text is refused and not wrapped round to a huge unsigned number.
    QTest::newRow("uint64, negative") << "uint64" << "-1";
    // An empty price has to stay distinguishable from a price of 0, so the getter fails and the
    // caller's preset remains.
    QTest::newRow("double, empty (an order without a price)") << "double" << "";
    QTest::newRow("double, not a number") << "double" << "1.5.2";
}

// Each branch presets the target with a value that its texts do not contain, so a getter that
// writes before it knows the conversion worked is caught.
void TstTnMessage::unreadableNumberLeavesTheTarget()
{
    QFETCH(QString, getter);
    QFETCH(QString, text);
    TnMessage m;
    QString error;
    QVERIFY(m.parse(QStringLiteral("1=11") + S1 + QStringLiteral("6=") + text, error));
    if (getter == QLatin1String("int")) {
        int v = 42;
        QVERIFY(!m.getInt(6, v));
        QCOMPARE(v, 42);
    } else if (getter == QLatin1String("int64")) {
        qint64 v = 42;
        QVERIFY(!m.getInt64(6, v));
        QCOMPARE(v, Q_INT64_C(42));
    } else if (getter == QLatin1String("uint64")) {
        quint64 v = 42;
        QVERIFY(!m.getUInt64(6, v));
        QCOMPARE(v, Q_UINT64_C(42));
    } else {
        // NaN as the preset exposes a failed conversion that stores 0.
        double v = std::nan("");
        QVERIFY(!m.getDouble(6, v));
        QVERIFY(std::isnan(v));
    }
}

void TstTnMessage::dates()
{
    // Day 8 and month 3 differ, so a swapped order shows. 02:30 on this date is skipped by
    // daylight saving in most US time zones, so reading the text as local time there would shift
    // it.
    const QDateTime when(QDate(2026, 3, 8), QTime(2, 30, 5, 7), QTimeZone::utc());
    TnMessage m;
    m.addDateTime(TnMessage::ocfDateTime, when);
    m.addDateTimeMs(TnMessage::ocfLastTick, when);
    m.addDate(TnMessage::ocfDate, when.date());
    // Added as plain text, since a QDate cannot hold 31 February.
    m.addString(TnMessage::ocfLastDate, "31/02/2026");
    QCOMPARE(m.toByteArray(),
             QByteArray("510=08/03/2026 02:30:05\x01" "527=08/03/2026 02:30:05.007\x01"
                        "521=08/03/2026\x01" "526=31/02/2026\x02"));

    QDateTime dt;
    QVERIFY(m.getDateTime(TnMessage::ocfDateTime, dt));
    // addDateTime writes whole seconds, so the 7 ms are gone after the round trip.
    QCOMPARE(dt, when.addMSecs(-7));
    // QDateTime equality compares instants, so the comparison above would pass for a local time as
    // well.
    QCOMPARE(dt.timeSpec(), Qt::UTC);
    QVERIFY(m.getDateTimeMs(TnMessage::ocfLastTick, dt));
    QCOMPARE(dt, when);
    // The millisecond getter requires the fraction and does not fall back to the shorter form.
    QVERIFY(!m.getDateTimeMs(TnMessage::ocfDateTime, dt));
    QDate date;
    QVERIFY(m.getDate(TnMessage::ocfDate, date));
    QCOMPARE(date, when.date());
    // The text has the right shape, but the day does not exist, so the getter fails.
    QVERIFY(!m.getDate(TnMessage::ocfLastDate, date));
}

// The decimals column is an upper limit: trailing zeros after the point are dropped, and the point
// too when nothing follows it.
void TstTnMessage::doubleToString_data()
{
    QTest::addColumn<int>("decimals");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");

    QTest::newRow("0.1") << 12 << 0.1 << "0.1";
    QTest::newRow("5.0") << 12 << 5.0 << "5";
    QTest::newRow("10.5") << 12 << 10.5 << "10.5";
    QTest::newRow("1.2300, 4 decimals") << 4 << 1.23 << "1.23";
    QTest::newRow("below the 12th decimal") << 12 << 1e-15 << "0";
    // The value rounds to zero but keeps its sign, and the text shows it.
    QTest::newRow("tiny negative") << 12 << -1e-15 << "-0";
    QTest::newRow("negative") << 12 << -4512.25 << "-4512.25";
    QTest::newRow("nan") << 12 << std::nan("") << "nan";
    // Trimming must be limited to digits after a point, or 100 would shrink to "1".
    QTest::newRow("no decimals") << 0 << 100.0 << "100";
}

void TstTnMessage::doubleToString()
{
    QFETCH(int, decimals);
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(TnBaseUtils::doubleToString(decimals, value), text);
    // addDouble takes no decimals argument and matches the 12-decimal form, so the other rows do
    // not apply to it.
    if (decimals == 12) {
        TnMessage m;
        m.addDouble(TnMessage::ocfText, value);
        QCOMPARE(m.fields().at(0).value, text);
    }
}

// Masking works in three ways: by field id, by key inside JSON text, and by message type where the
// whole text is the secret.
void TstTnMessage::logMasksSecrets_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("logged");
    QTest::addColumn<int>("type");

    QTest::newRow("odfPwd") << 50 << "secret" << "50=*****" << 302;
    QTest::newRow("orfPwd") << 152 << "secret" << "152=*****" << 302;
    QTest::newRow("ocfPwd") << 502 << "secret" << "502=*****" << 302;
    QTest::newRow("odfKey1") << 53 << "k" << "53=*****" << 302;
    QTest::newRow("orfKey1") << 144 << "k" << "144=*****" << 302;
    QTest::newRow("login shown") << 501 << "bob" << "501=bob" << 302;
    // The value of pwd holds an escaped quote, so masking must run on to the real closing quote or
    // w would leak. The number under key1 becomes a quoted mask, and rc_pwd and Password are
    // covered as well as the plain names.
    QTest::newRow("json keys")
        << 500 << R"({"login":"bob","pwd":"p\"w","key1":123,"rc_pwd":"x","Password":"y"})"
        << R"(500={"login":"bob","pwd":"*****","key1":"*****","rc_pwd":"*****","Password":"*****"})" << 302;
    // Blanks around the colon must not hide a key from the masking, and they are kept in the log.
    QTest::newRow("json array") << 500 << R"([{"id":1,"password" : "z"}])"
                                << R"(500=[{"id":1,"password" : "*****"}])" << 302;
    QTest::newRow("json without secrets") << 500 << R"({"pw":"a"})" << R"(500={"pw":"a"})" << 302;
    // This text is not JSON, so no key marks it as secret; the message type decides.
    QTest::newRow("new user password")
        << 500 << "n3w-secret" << "500=*****" << int(TnMessage::ocaChangeUserPassword);
    QTest::newRow("connection password")
        << 502 << "gate-pw" << "502=*****" << int(TnMessage::ocaChangePwdGate);
    QTest::newRow("text of another type shown") << 500 << "plain" << "500=plain" << 302;
}

void TstTnMessage::logMasksSecrets()
{
    QFETCH(int, id);
    QFETCH(QString, value);
    QFETCH(QString, logged);
    QFETCH(int, type);
    TnMessage m;
    m.setType(type);
    m.addString(id, value);
    // The log form joins fields with '|' and has no terminator.
    QCOMPARE(m.toLogString(), "1=" + QString::number(type) + "|" + logged);
    QVERIFY(m.toByteArray().contains(value.toUtf8()));   // the wire keeps the value
}

// The keys p and key are too general to mask everywhere, so the rows check that type 379 hides
// them and type 389 leaves them readable.
void TstTnMessage::setupGateLogMasksSecrets_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("logged");

    QTest::newRow("set-up with key")
        << 379 << R"({"sys":"BINS","l":"demo_x","p":"Pw-1","state":1,"type":"CRYPTO","key":"K-2"})"
        << R"(500={"sys":"BINS","l":"demo_x","p":"*****","state":1,"type":"CRYPTO","key":"*****"})";
    QTest::newRow("set-up without key")
        << 379 << R"({"sys":"LV","l":"demo","p":"Pw-1","state":0,"type":"CQG"})"
        << R"(500={"sys":"LV","l":"demo","p":"*****","state":0,"type":"CQG"})";
    // The value "p" under l must not be taken for the key p. The escaped quote, comma and brace
    // lie inside the secret and must not end it early. An empty key is masked like a filled one.
    QTest::newRow("set-up with escapes")
        << 379 << R"({"sys":"LV","l":"p","p":"a\"b,}c","type":"CQG","key":""})"
        << R"(500={"sys":"LV","l":"p","p":"*****","type":"CQG","key":"*****"})";
    QTest::newRow("set-up with spaces")
        << 379 << R"({ "p" : "Pw-1" , "key" : "K-2" })"
        << R"(500={ "p" : "*****" , "key" : "*****" })";
    QTest::newRow("other type keeps p")
        << 389 << R"({"p":"page","key":"sort"})" << R"(500={"p":"page","key":"sort"})";
}

void TstTnMessage::setupGateLogMasksSecrets()
{
    QFETCH(int, type);
    QFETCH(QString, value);
    QFETCH(QString, logged);
    TnMessage m;
    m.setType(type);
    m.addInt(TnMessage::ocfId, 0);
    m.addString(TnMessage::ocfText, value);
    const QString log = m.toLogString();
    QCOMPARE(log, QStringLiteral("1=%1|519=0|").arg(type) + logged);
    if (type == TnMessage::ocaSetupGate) {
        QVERIFY(!log.contains(QLatin1String("Pw-1")));
        QVERIFY(!log.contains(QLatin1String("K-2")));
    }
}

void TstTnMessage::settersStripSeparators()
{
    TnMessage m;
    // A separator left in a value would start a new field or end the message at the receiver, so
    // the setters remove it and join the rest: a, b, c becomes "abc".
    m.addString(TnMessage::ocfText, QStringLiteral("a") + S1 + "b" + S2 + "c");
    m.addString(TnMessage::ocfName, "old");
    m.setString(TnMessage::ocfName, S2 + QStringLiteral("new") + S1);
    QCOMPARE(m.toByteArray(), QByteArray("500=abc\x01" "512=new\x02"));
}

void TstTnMessage::setTypeAndReplacers()
{
    TnMessage m;
    m.addInt(TnMessage::ocfReqId, 3);
    m.setType(TnMessage::ocaChartDataReq);
    // The second setType replaces the value of the existing type field and leaves it where it
    // stands, so the type is not necessarily first on the wire.
    m.setType(TnMessage::ocaTradesReq);
    QCOMPARE(m.toByteArray(), QByteArray("511=3\x01" "1=367\x02"));
    QCOMPARE(m.type(), 367);

    m.setString(999, "x");   // absent: nothing
    // A replacing setter overwrites the stored text whatever it held before: "3" becomes a date,
    // still at index 0.
    m.setDateTime(TnMessage::ocfReqId, QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5), QTimeZone::utc()));
    QCOMPARE(m.fields().size(), 2);
    QCOMPARE(m.fields().at(0).value, QStringLiteral("02/01/2026 03:04:05"));
    // These values lie outside the int range, and the last is the largest quint64, so a detour
    // through a narrower or signed type would alter them.
    m.addUInt(7, 4000000000u);
    m.addInt64(8, -5000000000);
    m.addUInt64(9, Q_UINT64_C(18446744073709551615));
    QVERIFY(m.toByteArray().endsWith("7=4000000000\x01" "8=-5000000000\x01" "9=18446744073709551615\x02"));
}

// The numbers are what travels on the wire, so an enumerator may not be renumbered. A number
// without an enumerator gives an empty name.
void TstTnMessage::vocabulary_data()
{
    QTest::addColumn<bool>("isField");
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("name");

    QTest::newRow("type 0") << false << 0 << "mtUnknow";
    QTest::newRow("type 1") << false << 1 << "odaCancelSingle";
    QTest::newRow("type 27") << false << 27 << "odaTradeOutByTime";
    QTest::newRow("type 134") << false << 134 << "oraPing";
    QTest::newRow("type 146") << false << 146 << "oraConnSetCredentials";
    QTest::newRow("type 300") << false << 300 << "ocaAuthCode";
    QTest::newRow("type 331") << false << 331 << "ocaChartDataRep";
    QTest::newRow("type 348") << false << 348 << "ocaPlatformVerRep";
    QTest::newRow("type 409") << false << 409 << "ocaPropDelayOrderSetDate";
    QTest::newRow("type 9 has no name") << false << 9 << "";
    QTest::newRow("field 0") << true << 0 << "ftUnknow";
    QTest::newRow("field 1") << true << 1 << "odfAction";
    QTest::newRow("field 22") << true << 22 << "odfCRC";
    QTest::newRow("field 84") << true << 84 << "odfTakeProfitSize3";
    QTest::newRow("field 103") << true << 103 << "ftUserId";
    QTest::newRow("field 152") << true << 152 << "orfPwd";
    QTest::newRow("field 176") << true << 176 << "orfAutoType";
    QTest::newRow("field 500") << true << 500 << "ocfText";
    QTest::newRow("field 511") << true << 511 << "ocfReqId";
    QTest::newRow("field 536") << true << 536 << "ocfNowTradeId";
    QTest::newRow("field 10 has no name") << true << 10 << "";
}

void TstTnMessage::vocabulary()
{
    QFETCH(bool, isField);
    QFETCH(int, number);
    QFETCH(QString, name);
    QCOMPARE(isField ? TnMessage::fieldTypeName(number) : TnMessage::messageTypeName(number), name);
}

void TstTnMessage::vocabularyCounts()
{
    struct Expect { QMetaEnum e; int count; };
    // The totals are 161 message types and 171 field types. Adding or removing an enumerator means
    // changing the sums here.
    const Expect lists[] = {
        {QMetaEnum::fromType<TnMessage::MessageType>(), 1 + 23 + 31 + 106},
        {QMetaEnum::fromType<TnMessage::FieldType>(), 1 + 73 + 66 + 31},
        {QMetaEnum::fromType<TnMessage::RouteReplType>(), 2},
    };
    for (const Expect &l : lists) {
        QCOMPARE(l.e.keyCount(), l.count);
        QSet<int> values;
        for (int i = 0; i < l.e.keyCount(); ++i)
            values.insert(l.e.value(i));
        // keyCount counts names, so two names sharing one number show up only as a smaller set of
        // values.
        QCOMPARE(values.size(), l.count);
    }
    QCOMPARE(int(TnMessage::ordReplOk), 1);
    QCOMPARE(int(TnMessage::ordReplFalse), 2);
}

void TstTnMessage::textRoutines()
{
    const QDateTime t0(QDate(2026, 1, 1), QTime(0, 0), QTimeZone::utc());
    // Seconds are dropped: 90 s gives one whole minute, and 59 s gives an empty text.
    QCOMPARE(TnBaseUtils::timeSpanToString(t0, t0.addSecs(90)), QStringLiteral("1m"));
    // Parts that are zero are left out, and the space belongs to the hour part, so it stays at the
    // end when no minutes follow.
    QCOMPARE(TnBaseUtils::timeSpanToString(t0, t0.addSecs(7200)), QStringLiteral("2h "));
    QCOMPARE(TnBaseUtils::timeSpanToString(t0, t0.addSecs(59)), QString());
    QCOMPARE(TnBaseUtils::timeSpanToString(t0, t0.addSecs(2 * 86400 + 3 * 3600 + 4 * 60 + 5)),
             QStringLiteral("2d 3h 4m"));
    QCOMPARE(TnBaseUtils::cutAfterColon("host:7553"), QStringLiteral("host"));
    // A colon at the very start has no host before it, so the text is returned whole.
    QCOMPARE(TnBaseUtils::cutAfterColon(":7553"), QStringLiteral(":7553"));
    // An IPv4 address mapped into IPv6 is shown in its plain dotted form, while a real IPv6
    // address is left alone.
    QCOMPARE(TnBaseUtils::hostAddressToString(QHostAddress("::ffff:10.0.0.1")), QStringLiteral("10.0.0.1"));
    QCOMPARE(TnBaseUtils::hostAddressToString(QHostAddress("::1")), QStringLiteral("::1"));
    QCOMPARE(TnBaseUtils::monthCode(1), QChar('F'));
    QCOMPARE(TnBaseUtils::monthCode(12), QChar('Z'));
    QCOMPARE(TnBaseUtils::monthCode(13), QChar(' '));
    QCOMPARE(TnBaseUtils::monthName(9), QStringLiteral("SEP"));
    QCOMPARE(TnBaseUtils::monthName(0), QString());
    QCOMPARE(TnBaseUtils::monthFromName("DEC"), 12);
    // Month names match in upper case only, and 0 stands for no match.
    QCOMPARE(TnBaseUtils::monthFromName("jan"), 0);
    // The checksum adds UTF-16 code units and keeps the low 8 bits: 0x01 + 0xff = 0x100, which
    // gives 0.
    QCOMPARE(TnBaseUtils::textCrc(QStringLiteral("\x01\xff")), 0);
    // The euro sign is the single unit 0x20ac, giving 0xac. Adding its UTF-8 bytes instead would
    // give 0x10.
    QCOMPARE(TnBaseUtils::textCrc(QString::fromUtf8("€")), 0x20ac & 0xff);
}

namespace {

// Returns exactly size bytes, provided head and tail fit into that. The filler contains no
// separator and no '=', so the result stays one field, and its euro signs make the byte count
// differ from the length of the decoded text.
QByteArray largeValue(int size, const QByteArray &head, const QByteArray &tail)
{
    QByteArray value = head;
    value.reserve(size);
    int i = 0;
    while (value.size() < size - tail.size())
        value += "{\"t\":" + QByteArray::number(1700000000 + 60 * i++) + ",\"s\":\"\xe2\x82\xac\"},";
    // The loop may overshoot, so the filler is cut back to leave room for the tail, possibly in
    // the middle of a record.
    value.truncate(size - tail.size());
    return value + tail;
}

// One frame's bytes read both ways: converted whole to text then split and parsed, and split
// and parsed as bytes. Parts, results, errors and fields must agree.
void compareFrame(const QByteArray &bytes)
{
    const QStringList textParts = TnMessage::splitFrameText(QString::fromUtf8(bytes));
    // The parts are views into bytes and own nothing, so the array has to outlive them.
    const QList<QByteArrayView> byteParts = TnMessage::splitFrameBytes(bytes);
    // A failed QCOMPARE returns from this function, so the indexing below never runs with lists of
    // different lengths.
    QCOMPARE(byteParts.size(), textParts.size());
    for (int i = 0; i < textParts.size(); ++i) {
        QCOMPARE(TnMessage::partText(byteParts.at(i)), textParts.at(i));
        TnMessage fromText;
        TnMessage fromBytes;
        // Both messages start with a stale field, so a parser that fails to clear it shows up as a
        // difference.
        fromText.addInt(9, 9);
        fromBytes.addInt(9, 9);
        QString textError;
        QString bytesError;
        const bool ok = fromText.parse(textParts.at(i), textError);
        QCOMPARE(fromBytes.parseUtf8(byteParts.at(i), bytesError), ok);
        QCOMPARE(bytesError, textError);
        QCOMPARE(fromBytes.type(), fromText.type());
        QCOMPARE(fromBytes.sendId(), fromText.sendId());
        // Fields are compared after a failed parse too, since both paths must keep the same ones
        // before the error.
        QCOMPARE(fromBytes.fields().size(), fromText.fields().size());
        for (int f = 0; f < fromText.fields().size(); ++f) {
            QCOMPARE(fromBytes.fields().at(f).id, fromText.fields().at(f).id);
            QCOMPARE(fromBytes.fields().at(f).value, fromText.fields().at(f).value);
        }
    }
}

} // namespace

// The rows hold only input: what the text path makes of a frame is the expected result for the
// byte path.
void TstTnMessage::bytePathMatchesTextPath_data()
{
    QTest::addColumn<QByteArray>("frame");
    QTest::newRow("logon reply") << QByteArray("1=303\x01" "507=-4\x02");
    QTest::newRow("two messages, empty parts") << QByteArray("1=134\x02\x02" "1=331\x01\x01" "500={\"a\":\"b=c\"}\x02");
    QTest::newRow("empty frame") << QByteArray();
    QTest::newRow("terminators only") << QByteArray("\x02\x02");
    QTest::newRow("no '='") << QByteArray("abc");
    QTest::newRow("'=' first") << QByteArray("=1");
    QTest::newRow("id not a number") << QByteArray("x=1");
    QTest::newRow("id over 32 bits") << QByteArray("4294967297=1");
    // Nine digits fit a 32-bit int whatever they are, while ten may not: 2147483647 is the largest
    // value and 2147483648 is one past it.
    QTest::newRow("ids at 9 and 10 digits") << QByteArray("123456789=1\x01" "2147483647=2\x01" "2147483648=3");
    QTest::newRow("ids with blanks, signs, zeros") << QByteArray(" 5 =1\x01+6=2\x01-7=3\x01" "007=4\x01-0=5\x01-=6");
    QTest::newRow("separator only") << QByteArray("\x01");
    QTest::newRow("error keeps earlier fields") << QByteArray("1=7\x01" "bad");
    QTest::newRow("type and send id") << QByteArray("1= 303\x01" "5=+12\x02" "1=zz\x01" "5=-\x02" "1=0030\x01" "5=99999999999");
    // Such digits take several bytes each in UTF-8, so a byte scan for 0 to 9 does not see them as
    // digits.
    QTest::newRow("non-ASCII digits") << QByteArray("\xef\xbc\x91=5\x01" "1=\xd9\xa3\x02" "\xd9\xa3=1");
    QTest::newRow("utf-8 values") << QByteArray("1=5\x01" "500=\xd0\x9f\xd1\x80\xd0\xb8, \xe2\x82\xac\x02");
    QTest::newRow("byte-order mark at the frame's start") << QByteArray("\xef\xbb\xbf" "1=5\x02");
    // QString::fromUtf8 drops a byte-order mark only at the start of its input. The text path
    // converts the frame in one go and so keeps later marks; converting field by field would lose
    // them unless the byte path allows for it.
    QTest::newRow("byte-order marks at later starts")
        << QByteArray("1=5\x02\xef\xbb\xbf" "1=6\x01\xef\xbb\xbf" "2=3\x01" "500=\xef\xbb\xbf\xef\xbb\xbf" "x\x02");
    // A sequence broken off before a separator must not swallow that separator, and must decode to
    // the same replacement characters as in the whole frame.
    QTest::newRow("bad utf-8 beside separators")
        << QByteArray("1=5\x01" "500=\xe2\x82\x01" "501=\xff\x02\xc3" "1=2\x01\x80=\xed\xa0\x80");
    const QByteArray big = largeValue(5 << 20, QByteArray(), QByteArray());
    QTest::newRow("5 MiB value") << "1=331\x01" "2=17\x01" "500=" + big + "\x01" "501=x\x02" "1=331\x01" "500=" + big;
    QTest::newRow("5 MiB value, byte-order mark first")
        << "1=331\x01" "500=" + largeValue(5 << 20, "\xef\xbb\xbf\xef\xbb\xbf", QByteArray()) + "\x02";
    // The value begins with a lead byte that lacks its continuation and ends two bytes into a
    // three-byte sequence, so the decoder reaches the separator with a character unfinished.
    QTest::newRow("5 MiB value, bad utf-8 last")
        << "1=331\x01" "500=" + largeValue(5 << 20, "\xc3", "\xe2\x82") + "\x01" "501=\xa9\x02";
    QTest::newRow("5 MiB field with a bad id") << "1=331\x01" "x5=" + big;
}

void TstTnMessage::bytePathMatchesTextPath()
{
    QFETCH(QByteArray, frame);
    compareFrame(frame);
}

void TstTnMessage::bytePathMatchesTextPathOnMixedBytes()
{
    // Separators, '=' and digits are mixed with UTF-8 lead and continuation bytes, so short random
    // frames hit field borders as well as whole and broken characters.
    static const char alphabet[] = {'\x01', '\x02', '=', '1', '5', '0', '-', ' ', 'a',
                                    '\xef', '\xbb', '\xbf', '\xe2', '\x82', '\xac', '\xc3',
                                    '\xa9', '\xff', '\x80', '\xed', '\xa0', '\xf0', '\x9f'};
    // The fixed seed gives the same frames on each run, so a failure can be repeated.
    QRandomGenerator random(61);
    for (int n = 0; n < 20000; ++n) {
        QByteArray frame;
        // The upper bound is exclusive, so frames have 1 to 23 bytes.
        const int length = random.bounded(1, 24);
        for (int i = 0; i < length; ++i)
            frame += alphabet[random.bounded(int(sizeof(alphabet)))];
        compareFrame(frame);
        // A failed QCOMPARE leaves only compareFrame, so the loop has to check for itself, print
        // the frame and stop.
        if (QTest::currentTestFailed()) {
            qWarning() << "frame" << frame.toHex(' ');
            return;
        }
    }
}

// Large values share a buffer kept for the next one; a value still held must never change.
void TstTnMessage::heldLargeValueIsNotReused()
{
    // Both values have the same size in bytes and differ from the first character, so writing one
    // over the other would show at once.
    const QByteArray first = largeValue(6 << 20, "first", QByteArray());
    const QByteArray second = largeValue(6 << 20, "second", QByteArray());
    QString error;
    TnMessage a;
    QVERIFY(a.parseUtf8("1=331\x01" "500=" + first, error));
    // QString shares its data on copying, so held keeps the text alive after a.clear() and the
    // buffer still has an owner.
    const QString held = a.fields().at(1).value;
    a.clear();
    TnMessage b;
    QVERIFY(b.parseUtf8("1=331\x01" "500=" + second, error));
    // Had b taken over the buffer while held refers to it, held would now read "second".
    QCOMPARE(held, QString::fromUtf8(first));
    QCOMPARE(b.fields().at(1).value, QString::fromUtf8(second));
    // Let go, the buffer serves the next value.
    b.clear();
    QVERIFY(b.parseUtf8("1=331\x01" "500=" + first, error));
    QCOMPARE(b.fields().at(1).value, held);
    // Now b is the holder and a the next parser, so the rule is checked with the roles exchanged.
    QVERIFY(a.parseUtf8("1=331\x01" "500=" + second, error));
    QCOMPARE(b.fields().at(1).value, held);
    QCOMPARE(a.fields().at(1).value, QString::fromUtf8(second));
}

// Supplies a main() that runs the tests under QCoreApplication, so no display is needed. The moc
// output is included below because the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(TstTnMessage)
#include "tst_tnmessage.moc"
