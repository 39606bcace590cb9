// The fast instrument-list reader against the QJsonDocument one: the same records for
// every text, the same refusal and log line for malformed ones, nothing partial kept.
#include "Share/tnbaseutils.h"
#include "fastjson.h"
#include "tnsymbolitem.h"
#include "tnsymbollist.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

namespace {

QStringList logged;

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
    QTest::newRow("numbers of other kinds")
            << QByteArray(R"([{"id":3.0,"tid":2.5,"eid":-0.0,"trt":4294967296,)"
                          R"("cid":18446744073709551615,"sm":-7,"md":0.25,"ls":"x"}])")
            << true;
    QTest::newRow("strings where numbers go")
            << QByteArray(R"([{"id":"7","n":5,"fn":null,"tid":true,"md":" 0.5 ","ls":"1e2"}])")
            << true;
    QTest::newRow("not objects") << QByteArray(R"([1,"x",null,[],{"id":2}])") << true;
    QTest::newRow("escapes and unicode")
            << QByteArray("[{\"id\":1,\"n\":\"\\u00e9t\\u00E9\\n\\\"q\\\"\",\"fn\":\"Z\xc3\xbcrich "
                          "\xe2\x82\xac\"}]")
            << true;
    QTest::newRow("unknown nested fields")
            << QByteArray(R"([{"id":1,"x":{"a":[1,2,{"b":null}]},"n":"a"}])") << true;
    QTest::newRow("repeated key") << QByteArray(R"([{"id":1,"id":2,"n":"a"}])") << false;
    QTest::newRow("object, not array") << QByteArray(R"({"id":1})") << false;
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

    QList<TnSymbolItem *> direct;
    direct << new TnSymbolItem; // what a refused text must leave alone
    QCOMPARE(FastJson::readSymbolList(json, direct), fast);
    if (!fast)
        QCOMPARE(direct.size(), 1);
    qDeleteAll(direct);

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
    for (int i = 0; i < 500; ++i) {
        auto *s = new TnSymbolItem;
        s->id = i * 3 + 1;
        s->symbol = QStringLiteral("sym%1").arg(i);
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
    QVERIFY(FastJson::readSymbolList(json, direct));
    qDeleteAll(direct);
    TnSymbolList a;
    TnSymbolList b;
    QVERIFY(a.fromJson(json));
    QVERIFY(b.fromJsonPlain(json));
    QCOMPARE(a.items.size(), src.items.size());
    QCOMPARE(describe(a), describe(b));
}

// The hand-written list text is byte for byte what QJsonDocument writes, so stored caches
// read the same in any build.
void tst_FastJson::writerMatchesQJson()
{
    TnSymbolList list;
    const QStringList names = {QStringLiteral("plain"), QStringLiteral("q\"uo\\te/"),
                               QStringLiteral("ctl\b\f\n\r\t\x01\x1f\x7f"),
                               QStringLiteral("\u00e9\u20ac\U0001F600"), QString()};
    for (int i = 0; i < names.size(); ++i) {
        auto *s = new TnSymbolItem;
        s->id = i == 0 ? -5 : i * 1000003;
        s->symbol = names.at(i);
        s->fullName = names.at(names.size() - 1 - i);
        s->idSecType = i;
        s->idExch = -i;
        s->md = i == 0 ? 0 : 1.0 / (i + 3);
        s->ls = i * 12.5;
        s->trt = i % 2;
        s->cid = i * 7;
        s->sm = i % 2 ? i : 0;
        list.items.append(s);
    }
    QJsonArray arr;
    for (const TnSymbolItem *s : list.items) {
        QJsonObject o;
        o.insert(QStringLiteral("id"), s->id);
        o.insert(QStringLiteral("n"), s->symbol);
        o.insert(QStringLiteral("fn"), s->fullName);
        o.insert(QStringLiteral("tid"), s->idSecType);
        o.insert(QStringLiteral("eid"), s->idExch);
        o.insert(QStringLiteral("md"), TnBaseUtils::doubleToString(12, s->md));
        o.insert(QStringLiteral("ls"), TnBaseUtils::doubleToString(12, s->ls));
        o.insert(QStringLiteral("trt"), s->trt);
        o.insert(QStringLiteral("cid"), s->cid);
        if (s->sm > 0)
            o.insert(QStringLiteral("sm"), s->sm);
        arr.append(o);
    }
    QCOMPARE(list.toJson(), QJsonDocument(arr).toJson(QJsonDocument::Compact));
    TnSymbolList empty;
    QCOMPARE(empty.toJson(), QJsonDocument(QJsonArray()).toJson(QJsonDocument::Compact));
}

QTEST_GUILESS_MAIN(tst_FastJson)
#include "tst_fastjson.moc"
