/*
 * Checks the column width store: building the default sets at several display scales, reading and
 * changing single widths, and the trip through JSON. Tables of rows feed the larger tests, and
 * each test works on its own TnColSize. The thread through them is the allDefaults flag: a builder
 * sets it, while a changed width or a successful load clears it, and scaleChange shows why that
 * matters. A builder has to run before fromJson, because loading only fills columns that are
 * already there.
 */
#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest>

#include "tncolsize.h"

using Builder = void (TnColSize::*)();
// addColumn and QFETCH carry values by metatype, so the member pointer needs one to be a table
// column.
Q_DECLARE_METATYPE(Builder)

class TstTnColSize : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void defaults_data()
    {
        QTest::addColumn<Builder>("build");
        QTest::addColumn<double>("scale");
        QTest::addColumn<QStringList>("widths"); // name=width
        QTest::addColumn<int>("count");
        QTest::newRow("MW at 1") << Builder(&TnColSize::setDefaultMarketWatch) << 1.0
                                 << QStringList{"Symbol=120", "ChgPers=60", "Low=100"} << 9;
        QTest::newRow("MW at 1.25")
            << Builder(&TnColSize::setDefaultMarketWatch) << 1.25
            << QStringList{"Symbol=150", "Price=125", "Volume=100", "ChgPers=75"} << 9;
        // The builders cut fractions off, but a product that is whole must not lose a pixel: at
        // 1.15 the row below expects 69 and 23, and 57 where the product is 57.5.
        QTest::newRow("T&S at 1.1")
            << Builder(&TnColSize::setDefaultTimeSales) << 1.1
            << QStringList{"Price=99", "Time=121", "Speed=22", "DeltaTickDirect=44"} << 19;
        QTest::newRow("T&S at 1.15 (exact products stay whole)")
            << Builder(&TnColSize::setDefaultTimeSales) << 1.15
            << QStringList{"TickDirect=69", "Volume=57", "Balance=23"} << 19;
        QTest::newRow("DoM at 1") << Builder(&TnColSize::setDefaultTradingDoM) << 1.0
                                  << QStringList{"Price=120", "Orders=100", "Label=120",
                                                 "Contract=70"}
                                  << 21;
        QTest::newRow("DoM at 0.85 (59.5 truncated)") << Builder(&TnColSize::setDefaultTradingDoM) << 0.85
                                     << QStringList{"Price=102", "TotalPL=59", "Orders=85"}
                                     << 21;
    }
    void defaults()
    {
        QFETCH(Builder, build);
        QFETCH(double, scale);
        QFETCH(QStringList, widths);
        QFETCH(int, count);
        TnColSize c;
        // A leftover width that the builder has to drop, along with the cleared flag; otherwise
        // the count and the last check fail.
        c.setSize("Dragged", 300);
        c.scale = scale;
        (c.*build)();
        QVERIFY(c.allDefaults);
        QCOMPARE(c.sizes.size(), count);
        // "Symbol=120" splits at the equals sign into the column name and the number expected from
        // getSize.
        for (const QString &nw : widths)
            QCOMPARE(c.getSize(nw.section('=', 0, 0)), nw.section('=', 1).toInt());
        QVERIFY(!c.sizes.contains("Dragged"));
    }

    void getSize()
    {
        TnColSize c;
        c.setDefaultMarketWatch();
        QCOMPARE(c.getSize("Nope"), 100);
        // A stored 0 must come back as 0 and not as the 100 given for an unknown name.
        c.sizes.insert("Hidden", 0);
        QCOMPARE(c.getSize("Hidden"), 0);
    }

    void setSize_data()
    {
        QTest::addColumn<double>("scale");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("stored");
        // The limits are 10 and 1000 times the scale, so at 1.5 they are 15 and 1500. The lower
        // limit is rounded, unlike the default widths: 10 * 1.25 = 12.5 is stored as 13.
        QTest::newRow("1: 5 -> 10") << 1.0 << 5 << 10;
        QTest::newRow("1: 2000 -> 1000") << 1.0 << 2000 << 1000;
        QTest::newRow("1: 250 kept") << 1.0 << 250 << 250;
        QTest::newRow("1.5: 5 -> 15") << 1.5 << 5 << 15;
        QTest::newRow("1.5: 2000 -> 1500") << 1.5 << 2000 << 1500;
        QTest::newRow("1.25: 5 -> 13 (12.5 up)") << 1.25 << 5 << 13;
        QTest::newRow("1: negative -> 10") << 1.0 << -40 << 10;
    }
    void setSize()
    {
        QFETCH(double, scale);
        QFETCH(int, width);
        QFETCH(int, stored);
        TnColSize c;
        c.scale = scale;
        c.setDefaultMarketWatch();
        c.setSize("Price", width);
        QCOMPARE(c.getSize("Price"), stored);
        QVERIFY(!c.allDefaults);
    }

    void jsonRoundTrip()
    {
        TnColSize c;
        c.setDefaultTimeSales();
        c.setSize("Price", 140);
        c.setSize("Extra", 55);
        const QByteArray json = c.toJson();
        const QJsonDocument doc = QJsonDocument::fromJson(json);
        QVERIFY(doc.isArray());
        // The 19 default columns plus "Extra", which setSize added.
        QCOMPARE(doc.array().size(), 20);
        QVERIFY(json.contains(R"(["Extra",55])"));
        QVERIFY(!json.contains(' '));

        TnColSize fresh;
        fresh.setDefaultTimeSales();
        QVERIFY(fresh.fromJson(json));
        QVERIFY(!fresh.allDefaults);
        QCOMPARE(fresh.getSize("Price"), 140);
        QCOMPARE(fresh.getSize("Time"), 110);
        // "Extra" is in the JSON but not in the default set, so the load leaves it out.
        QVERIFY(!fresh.sizes.contains("Extra"));
    }

    void fromJson_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<int>("price"); // Market Watch "Price" afterwards
        QTest::addColumn<bool>("allDefaults");
        // An array with no entries changes no width and still counts as a load, so the flag is
        // cleared.
        QTest::newRow("empty array") << QByteArray("[]") << true << 100 << false;
        QTest::newRow("width as text") << QByteArray(R"([["Price","wide"]])") << true << 0
                                       << false;
        QTest::newRow("width missing") << QByteArray(R"([["Price"]])") << true << 0 << false;
        // Loading does not apply the limits of setSize: 5000 stays 5000.
        QTest::newRow("stored without limits") << QByteArray(R"([["Price",5000]])") << true
                                               << 5000 << false;
        QTest::newRow("huge number") << QByteArray(R"([["Price",1e300]])") << true << 0
                                     << false;
        // Entries that are not a pair starting with a text are passed over, and the load still
        // succeeds.
        QTest::newRow("name not a text") << QByteArray(R"([[7,50],"x",null])") << true << 100
                                         << false;
        // Without a valid top-level array the load returns false and leaves widths and flag as
        // they were.
        QTest::newRow("object") << QByteArray(R"({"Price":50})") << false << 100 << true;
        QTest::newRow("broken") << QByteArray(R"([["Price",50)") << false << 100 << true;
        QTest::newRow("empty text") << QByteArray() << false << 100 << true;
    }
    void fromJson()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, ok);
        QFETCH(int, price);
        QFETCH(bool, allDefaults);
        TnColSize c;
        c.setDefaultMarketWatch();
        QCOMPARE(c.fromJson(json), ok);
        QCOMPARE(c.getSize("Price"), price);
        QCOMPARE(c.allDefaults, allDefaults);
        QCOMPARE(c.sizes.size(), 9);
    }

    // What a window does on a scale change: rebuild only while all widths are defaults.
    void scaleChange()
    {
        // Setting the scale alone moves no width; only running the builder again does, so 120
        // becomes 180 at 1.5.
        const auto rescale = [](TnColSize &c, double s) {
            c.scale = s;
            if (c.allDefaults)
                c.setDefaultMarketWatch();
        };
        TnColSize untouched;
        untouched.setDefaultMarketWatch();
        rescale(untouched, 1.5);
        QCOMPARE(untouched.getSize("Symbol"), 180);

        TnColSize dragged;
        dragged.setDefaultMarketWatch();
        dragged.setSize("Price", 130);
        rescale(dragged, 1.5);
        QCOMPARE(dragged.getSize("Price"), 130);
        // Symbol was never dragged, yet it stays at 120: one changed width holds back the whole
        // set.
        QCOMPARE(dragged.getSize("Symbol"), 120);

        TnColSize loaded;
        loaded.setDefaultMarketWatch();
        QVERIFY(loaded.fromJson("[]"));
        rescale(loaded, 1.5);
        QCOMPARE(loaded.getSize("Symbol"), 120);
    }
};

QTEST_MAIN(TstTnColSize)
#include "tst_tncolsize.moc"
