// Limit data types and their texts, the shared limit sets and the named templates as the
// user parameters "globalLimit" and "globalLimitTemplate" carry them.
#include "limitlist.h"
#include "tnlimit.h"
#include "tnlimitfactory.h"
#include "tnlimittemplate.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QtTest>

class tst_Limits : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void dataTypeTexts_data();
    void dataTypeTexts();
    void strToDataType_data();
    void strToDataType();

    void getLimitKeys();
    void factoryRoundTripKeepsContent();
    void factoryNesting();
    void factoryBadTextKeepsSets_data();
    void factoryBadTextKeepsSets();
    void setChangeMarksFactory();

    void templatesRoundTrip();
};

void tst_Limits::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
}

void tst_Limits::dataTypeTexts_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("human");

    QTest::newRow("all") << 0 << "all" << "All";
    QTest::newRow("delta") << 4 << "delta" << "Delta";
    QTest::newRow("avg trade") << 8 << "avzEdoru" << "Avg Trade";
    QTest::newRow("buy") << 2 << "buy" << "Buy";
    QTest::newRow("volBuy shares the text of buy") << 31 << "volBuy" << "Buy";
    QTest::newRow("chart2PriceDelta") << 39 << "chart2PriceDelta" << "2nd Chart Delta";
    QTest::newRow("last") << 40 << "deltaMaxMin" << "Max/Min Delta";
    QTest::newRow("past the end") << 41 << "" << "";
    QTest::newRow("negative") << -1 << "" << "";
}

void tst_Limits::dataTypeTexts()
{
    QFETCH(int, type);
    QFETCH(QString, key);
    QFETCH(QString, human);
    QCOMPARE(LimitList::DataTypeToStr(type), key);
    QCOMPARE(LimitList::DataTypeToHumanStr(type), human);
}

void tst_Limits::strToDataType_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("warns");

    QTest::newRow("exact key") << "OIdelta" << 5 << false;
    QTest::newRow("DoMdelta") << "DoMdelta" << 27 << false;
    QTest::newRow("case differs") << "Vol" << 1 << true;
    QTest::newRow("number text") << "4" << 1 << true;
    QTest::newRow("qualified name") << "LimitTypes::delta" << 1 << true;
    QTest::newRow("empty") << "" << 1 << true;
}

void tst_Limits::strToDataType()
{
    QFETCH(QString, text);
    QFETCH(int, type);
    QFETCH(bool, warns);
    if (warns)
        QTest::ignoreMessage(QtWarningMsg, qPrintable(QStringLiteral("error type: ") + text));
    QCOMPARE(int(LimitList::StrToDataType(text)), type);
}

void tst_Limits::getLimitKeys()
{
    TnLimitFactory factory;
    QVERIFY(!factory.getLimit(QStringLiteral("Chart"), 5, 60, QStringLiteral("cluster"), false));
    QVERIFY(factory.limits().isEmpty());
    TnLimit *set = factory.getLimit(QStringLiteral("Chart"), 5, 60, QStringLiteral("cluster"), true);
    QVERIFY(set);
    QVERIFY(!factory.changed);
    QCOMPARE(factory.getLimit(QStringLiteral("Chart"), 5, 60, QStringLiteral("cluster"), true), set);
    QVERIFY(factory.getLimit(QStringLiteral("Chart"), 5, 60, QStringLiteral("Cluster"), true) != set);
    QVERIFY(factory.getLimit(QStringLiteral("Chart"), 5, -60, QStringLiteral("cluster"), true) != set);
    QCOMPARE(factory.limits().size(), 3);
}

// Sets hold lists this version cannot read as rules yet: a load and a save give the same
// content back, keys it does not know included.
void tst_Limits::factoryRoundTripKeepsContent()
{
    const QString lists =
            QStringLiteral(R"([{"dataType":"delta","limit":"{\"list\":[{\"val\":100}]}",)"
                           R"("uuid":"{5b8e3a1c-0000-4000-8000-000000000001}"},)"
                           R"({"dataType":"vol","limit":"{\"list\":[]}","uuid":"{5b8e3a1c-0000-4000-8000-000000000002}"}])");
    QJsonObject set{{"objType", "Chart"}, {"idSymbol", 7}, {"tf", 300},
                    {"addParam", "cluster"}, {"list", lists}, {"later", true}};
    const QByteArray text = QJsonDocument(QJsonArray{set}).toJson(QJsonDocument::Compact);

    TnLimitFactory factory;
    factory.changed = true;
    QVERIFY(factory.fromJson(text));
    QVERIFY(!factory.changed);
    TnLimit *limit = factory.getLimit(QStringLiteral("Chart"), 7, 300, QStringLiteral("cluster"), false);
    QVERIFY(limit);
    QCOMPARE(QJsonDocument::fromJson(factory.toJson()), QJsonDocument::fromJson(text));
}

void tst_Limits::factoryNesting()
{
    TnLimitFactory factory;
    factory.getLimit(QStringLiteral("TradingDoM"), 3, 0, QString(), true);
    const QJsonArray sets = QJsonDocument::fromJson(factory.toJson()).array();
    QCOMPARE(sets.size(), 1);
    const QJsonObject set = sets.first().toObject();
    QCOMPARE(set.value("objType").toString(), QStringLiteral("TradingDoM"));
    QCOMPARE(set.value("idSymbol").toInt(), 3);
    QCOMPARE(set.value("tf").toInt(), 0);
    QCOMPARE(set.value("addParam").toString(), QString());
    // The set's own JSON travels as a string value.
    QVERIFY(set.value("list").isString());
    QCOMPARE(set.value("list").toString(), QStringLiteral("[]"));
}

void tst_Limits::factoryBadTextKeepsSets_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("broken") << QByteArray("[{\"objType\":");
    QTest::newRow("object, not array") << QByteArray("{\"objType\":\"Chart\"}");
}

void tst_Limits::factoryBadTextKeepsSets()
{
    QFETCH(QByteArray, text);
    TnLimitFactory factory;
    factory.getLimit(QStringLiteral("Chart"), 1, 60, QStringLiteral("bar"), true);
    const QByteArray before = factory.toJson();
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("do not parse")));
    QVERIFY(!factory.fromJson(text));
    QCOMPARE(factory.toJson(), before);
    QCOMPARE(factory.limits().size(), 1);
}

void tst_Limits::setChangeMarksFactory()
{
    TnLimitFactory factory;
    TnLimit *set = factory.getLimit(QStringLiteral("Chart"), 1, 60, QStringLiteral("bar"), true);
    QSignalSpy changed(&factory, &TnLimitFactory::onChanged);
    QSignalSpy poc(&factory, &TnLimitFactory::onAlertPocChanged);
    emit set->onChanged(LimitTypes::cash);
    QVERIFY(factory.changed);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.first().first().value<LimitTypes::DataType>(), LimitTypes::cash);
    factory.changed = false;
    emit set->onAlertPocChanged();
    QVERIFY(factory.changed);
    QCOMPARE(poc.count(), 1);
}

void tst_Limits::templatesRoundTrip()
{
    const QByteArray text = R"([{"objType":"Chart","name":"big","dataType":"volSell",)"
                            R"("data":"{\"list\":[{\"val\":500}]}","note":"kept"},)"
                            R"({"objType":"Chart","name":"big","dataType":"vol"}])";
    TnLimitTemplate store;
    QVERIFY(store.fromJson(text));
    QCOMPARE(store.items.size(), 2);
    QCOMPARE(store.indexOf(QStringLiteral("Chart"), QStringLiteral("big"), LimitTypes::vol), 1);
    QCOMPARE(store.indexOf(QStringLiteral("Chart"), QStringLiteral("big"), LimitTypes::volSell), 0);
    QCOMPARE(store.indexOf(QStringLiteral("Chart"), QStringLiteral("Big"), LimitTypes::vol), -1);
    QCOMPARE(QJsonDocument::fromJson(store.toJson()), QJsonDocument::fromJson(text));

    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("do not parse")));
    QVERIFY(!store.fromJson("nonsense"));
    QCOMPARE(store.items.size(), 2);
}

QTEST_GUILESS_MAIN(tst_Limits)
#include "tst_limits.moc"
