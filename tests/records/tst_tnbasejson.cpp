/*
 * Round-trips records through TnBaseJSON: pack takes toJson and gives Base64 text without padding,
 * and unpack decodes such text and hands the JSON to fromJson. Blob plays the record and notes
 * what reached it, so a test can tell a text refused early from one passed on as empty. The inputs
 * cover the packed layout, empty text, optional padding, altered length fields and damaged text.
 */
#include <QSignalSpy>
#include <QTest>

#include "records/tnbasejson.h"

namespace {
// A record whose JSON is whatever the test gives it; fromJson keeps what it was handed.
struct Blob : TnBaseJSON
{
    QByteArray json;
    // Tells an unpack that stopped before fromJson (0) from one that went on with an empty result
    // (1).
    int fromCalls = 0;
    QByteArray toJson() const override { return json; }
    bool fromJson(const QByteArray &j) override
    {
        ++fromCalls;
        json = j;
        // The shortest array or object has two bytes, so an empty result counts as a failed read.
        return j.size() >= 2;
    }
};
} // namespace

class TstTnBaseJSON : public QObject
{
    Q_OBJECT
private slots:
    void packFormat_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::newRow("empty array") << QByteArray("[]");
        QTest::newRow("object") << QByteArray(R"({"bools":[],"ints":[1,2]})");
        QTest::newRow("large") << QByteArray(R"({"k":")") + QByteArray(10000, 'x') + "\"}";
        QTest::newRow("utf8") << QByteArray(R"(["командир"])");
    }
    void packFormat()
    {
        QFETCH(QByteArray, json);
        Blob b;
        b.json = json;
        const QByteArray packed = TnBaseJSON::pack(b);
        QVERIFY(!packed.endsWith('='));
        const QByteArray raw = QByteArray::fromBase64(packed);
        // 4-byte big-endian length, then a zlib stream (0x78 header) at level 8.
        const quint32 len = (quint8(raw[0]) << 24) | (quint8(raw[1]) << 16) | (quint8(raw[2]) << 8) | quint8(raw[3]);
        QCOMPARE(len, quint32(json.size()));
        QCOMPARE(quint8(raw[4]), quint8(0x78));
        QCOMPARE(qUncompress(raw), json);
        QCOMPARE(TnBaseJSON::pack(b), packed); // deterministic

        Blob back;
        QVERIFY(TnBaseJSON::unpack(back, packed));
        QCOMPARE(back.json, json);
    }

    void emptyJsonPacksToFourZeroBytes()
    {
        Blob b;
        // qCompress of no data gives just the zero length, without a zlib stream.
        QCOMPARE(QByteArray::fromBase64(TnBaseJSON::pack(b)), QByteArray(4, '\0'));
    }

    void paddingIsOptional()
    {
        Blob b;
        b.json = "[]";
        QByteArray packed = TnBaseJSON::pack(b);
        // "[]" compresses to 14 bytes with the length; 14 is 4 x 3 + 2, so its Base64 ends in one
        // '='.
        QByteArray padded = qCompress(b.json, 8).toBase64();
        QVERIFY(padded.endsWith('='));
        Blob x, y;
        QVERIFY(TnBaseJSON::unpack(x, packed));
        QVERIFY(TnBaseJSON::unpack(y, padded));
        QCOMPARE(x.json, y.json);
    }

    void emptyTextLeavesObjectUntouched()
    {
        Blob b;
        b.json = "[1]";
        QVERIFY(!TnBaseJSON::unpack(b, QByteArray()));
        QCOMPARE(b.fromCalls, 0);
        QCOMPARE(b.json, QByteArray("[1]"));
    }

    // The length in front of the stream is only a hint: a text that claims more than it
    // holds must not make the reader reserve that much, one that claims less still reads.
    void lengthFieldIsNotTrusted_data()
    {
        QTest::addColumn<quint32>("claimed");
        QTest::addColumn<bool>("reads");
        QTest::newRow("exact") << quint32(7) << true;
        QTest::newRow("claims less") << quint32(1) << true;
        QTest::newRow("claims zero") << quint32(0) << true;
        QTest::newRow("claims 1 GiB") << quint32(1u << 30) << true;
        QTest::newRow("claims 4 GiB") << quint32(0xffffffff) << false;
    }
    void lengthFieldIsNotTrusted()
    {
        QFETCH(quint32, claimed);
        QFETCH(bool, reads);
        QByteArray raw = qCompress(QByteArray("[1,2,3]"), 8);
        // Overwrites the length, high byte first, and leaves the stream as it was.
        raw[0] = char(claimed >> 24);
        raw[1] = char(claimed >> 16);
        raw[2] = char(claimed >> 8);
        raw[3] = char(claimed);
        Blob b;
        QCOMPARE(TnBaseJSON::unpack(b, raw.toBase64()), reads);
        // Blob starts empty, so a refused text has to leave nothing behind.
        QCOMPARE(b.json, reads ? QByteArray("[1,2,3]") : QByteArray());
    }

    void damagedTextCallsFromJsonWithEmpty()
    {
        Blob b;
        b.json = "[1]";
        // Three Base64 characters decode to two bytes, too few for the length field.
        QVERIFY(!TnBaseJSON::unpack(b, "abc"));
        QCOMPARE(b.fromCalls, 1);
        QVERIFY(b.json.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TstTnBaseJSON)
#include "tst_tnbasejson.moc"
