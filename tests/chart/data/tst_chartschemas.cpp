// The chart window's settings schema, its element and study sets, and the document's
// groups built from them.
#include "chart/data/clusterchart.h"
#include "schemacheck.h"
#include "settings/tnbaseprop.h"

#include <QAbstractItemModelTester>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <QSignalSpy>
#include <QTest>

namespace {

// Asks the model through hide_row_role instead of reading its key sets, so a view made by
// setVisibleKeys and one made by editing hiddenKeys directly are counted the same way.
int visibleRows(const TnBaseProp &p)
{
    int n = 0;
    for (int i = 0; i < p.rowCount(); ++i)
        n += p.data(p.index(i), TnBaseProp::hide_row_role).toBool() ? 0 : 1;
    return n;
}

// Adds up the four typed value maps. Separators hold no value, so the result falls short of
// rowCount() by the number of separators: 109 rows with 19 separators give 90 in the chart schema.
int valueCount(const TnBaseProp &p)
{
    return int(p.bools.size() + p.ints.size() + p.strings.size() + p.colors.size());
}

// Reads what a view gets through value_role, which can differ from what the getters return:
// Multiplier2 is stored as 30 but shown as "3". The key has to be one of the schema's rows.
QVariant shown(const TnBaseProp &p, const QString &key)
{
    return p.data(p.index(p.indexOfKey(key)), TnBaseProp::value_role);
}

} // namespace

// Qt Test runs the private slots as tests, and a slot named X_data feeds its rows to the slot X,
// so such a pair has to be renamed together. The tests build their own models and share no state,
// which lets any of them run alone.
class tst_ChartSchemas : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before the first test and points the QStandardPaths writable locations at test
    // directories, so nothing that resolves a path there touches the user's real settings.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void conformance_data();
    void conformance();
    void chartSettingsTable();
    void chartKeySetsAndViews();
    void chartFontSizesFollowTheScale_data();
    void chartFontSizesFollowTheScale();
    void separatorKeyFindsNothing();
    void chartTradingTable();
    void chartTradingFontSizes_data();
    void chartTradingFontSizes();
    void elementDefaults();
    void studyDefaults();
    void userProfileTable();
    void movingAverageItems();
    void supertrendMultiplierInTenths();
    void loadedIntsKeepWithinLimits();
    void tf2SettingsTable();
    void tf2SummaryFontFollowsTheScale_data();
    void tf2SummaryFontFollowsTheScale();
    void documentGroups();
    void documentReadsItsStudies();
};

// Pairs each schema builder with its expected row count, separators included. A row added to or
// removed from a schema must be reflected here, and for the sets a document owns also in
// documentGroups.
void tst_ChartSchemas::conformance_data()
{
    // QFETCH looks a column up by name and checks its type, so the name "create" and the type
    // CreateFn must stay the same here and in conformance().
    QTest::addColumn<SchemaCheck::CreateFn>("create");
    QTest::addColumn<int>("rows");

    QTest::newRow("chart settings") << &TnBaseProp::createChartProp << 109;
    QTest::newRow("COT High/Low") << &TnBaseProp::createStCot << 5;
    QTest::newRow("Bar Size") << &TnBaseProp::createStBarSize << 4;
    QTest::newRow("Bar Complete") << &TnBaseProp::createStBarComplete << 3;
    QTest::newRow("TPO Cluster") << &TnBaseProp::createStTpoVol << 3;
    QTest::newRow("TWAP") << &TnBaseProp::createStTWap << 4;
    QTest::newRow("Heatmap") << &TnBaseProp::createStHeatmap << 7;
    QTest::newRow("Unfinished Auction") << &TnBaseProp::createStUnfinishedAuction << 5;
    QTest::newRow("Classic Profile") << &TnBaseProp::createStClassicProfile << 15;
    QTest::newRow("TD Sequential") << &TnBaseProp::createStTDSequential << 12;
    QTest::newRow("Williams Fractals") << &TnBaseProp::createStWilliamsFractals << 4;
    QTest::newRow("ATR") << &TnBaseProp::createStATR << 5;
    QTest::newRow("SuperTrend") << &TnBaseProp::createStSupertrend << 6;
    QTest::newRow("Moving Average") << &TnBaseProp::createStMovingAverage << 24;
    QTest::newRow("RSI") << &TnBaseProp::createStRCI << 18;
    QTest::newRow("Pivot Points") << &TnBaseProp::createStPivotPoints << 9;
    QTest::newRow("TF2 settings") << &TnBaseProp::createTf2Settings << 39;
    QTest::newRow("chart trading") << &TnBaseProp::createChartTradingSettings << 40;
    QTest::newRow("profile drawing") << &TnBaseProp::createUserProfileProp << 35;
}

void tst_ChartSchemas::conformance()
{
    QFETCH(SchemaCheck::CreateFn, create);
    QFETCH(int, rows);

    SchemaCheck::run(create);
    // A failed check inside SchemaCheck::run only returns from that helper. Without this test the
    // function would carry on with a schema already known to be broken and pile further failures
    // on the first.
    if (QTest::currentTestFailed())
        return;
    // A fresh model, built only after the tester is attached, so that the tester also watches the
    // signals sent while the schema fills. The tester is declared after the model and is therefore
    // destroyed before it.
    TnBaseProp p;
    QAbstractItemModelTester tester(&p);
    (p.*create)();
    QCOMPARE(p.rowCount(), rows);
}

// Pins the size of the main chart schema, a sample of its defaults and the position of a few rows.
// The numbers hang together: 8 plain and 11 named separators plus 90 values make the 109 rows.
void tst_ChartSchemas::chartSettingsTable()
{
    TnBaseProp p;
    p.createChartProp();
    QCOMPARE(p.rowCount(), 109);
    QCOMPARE(valueCount(p), 90);
    int plain = 0;
    int named = 0;
    for (const TnBaseProp::PropEntry &e : std::as_const(p.items)) {
        if (e.type != TnBaseProp::SeparatorType)
            continue;
        // Plain separators all share the key "sep", so that key cannot single out one of them. The
        // others carry keys of their own, such as "sep_box".
        if (e.key == QLatin1String("sep"))
            ++plain;
        else
            ++named;
    }
    QCOMPARE(plain, 8);
    QCOMPARE(named, 11);
    QCOMPARE(p.getInt("ClusterSideWidth"), 0);
    QCOMPARE(p.getInt("ClusterBuySellLeaderSize"), 10);
    QCOMPARE(p.getString("MaxValueShow"), QStringLiteral("2"));
    QCOMPARE(p.getColorStr("Background2Color"), QStringLiteral("#000084"));
    QCOMPARE(p.enumLists.value("BarSideColor").captions,
             (QStringList{"Body", "Off", "Full"}));
    // Rows 108 and 109 share a caption: the colour, then the switch.
    QCOMPARE(p.items.at(107).caption, QStringLiteral("Crosshair Label"));
    // items is indexed from zero while the comment counts rows from one, so row 108 is index 107.
    // The type is what tells the two rows with the same caption apart.
    QCOMPARE(p.items.at(107).type, int(TnBaseProp::ColorType));
    QCOMPARE(p.items.at(108).caption, QStringLiteral("Crosshair Label"));
    QCOMPARE(p.items.at(108).type, int(TnBaseProp::BoolType));
    QCOMPARE(p.items.at(0).key, QStringLiteral("ShowFlowBuySell"));
    // Index 81 is row 82, the first row of the last-price block that chartKeySetsAndViews checks
    // as 82 to 94. Inserting a row above it shifts both numbers.
    QCOMPARE(p.items.at(81).key, QStringLiteral("LastPriceLabel"));
}

// Checks that the three key sets split part of the chart schema into separate blocks, and that
// showing one set, or hiding all three, leaves exactly the expected rows.
void tst_ChartSchemas::chartKeySetsAndViews()
{
    const QSet<QString> price = chartLastPriceKeys();
    const QSet<QString> cluster = chartClusterKeys();
    const QSet<QString> bar = chartBarTickKeys();
    QCOMPARE(price.size(), 13);
    QCOMPARE(cluster.size(), 36);
    QCOMPARE(bar.size(), 20);
    // The sets must not overlap, or the sum behind the last check would not hold: 13 + 36 + 20 =
    // 69 hidden rows, which leaves 40 of 109.
    QVERIFY(!price.intersects(cluster) && !price.intersects(bar) && !cluster.intersects(bar));

    TnBaseProp p;
    QAbstractItemModelTester tester(&p);
    p.createChartProp();
    const QSet<QString> keys = SchemaCheck::itemKeys(p);
    // A key that is in a set but not in the schema would match no row, so each one is looked up
    // and named in the failure message.
    for (const QSet<QString> *set : {&price, &cluster, &bar}) {
        for (const QString &k : *set)
            QVERIFY2(keys.contains(k), qPrintable(k));
    }
    // Each view shows the rows of its set: a contiguous block of the dialog.
    const auto check = [&p](const QSet<QString> &set, int first, int last) {
        p.setVisibleKeys(set);
        // The total and the loop work together. The loop proves that every row of the block is
        // visible, and the equal total proves that no row outside it is.
        QCOMPARE(visibleRows(p), last - first + 1);
        // first and last count from one and are both inclusive, so 82 to 94 visits the indexes 81
        // to 93, which is 13 rows.
        for (int i = first - 1; i < last; ++i)
            QVERIFY(!p.data(p.index(i), TnBaseProp::hide_row_role).toBool());
    };
    // The block lengths equal the set sizes: 94 - 82 + 1 = 13, 76 - 41 + 1 = 36 and 40 - 21 + 1 =
    // 20. A failed check inside the lambda returns only from the lambda, so the remaining views
    // are still tried.
    check(price, 82, 94);
    check(cluster, 41, 76);
    check(bar, 21, 40);
    // "Miscellaneous": rebuilt from scratch, it hides the three sets.
    p.hiddenKeys.clear();
    // The bar view before this left 89 of the 109 rows hidden, which is why the set is emptied
    // before the three are added. Otherwise those rows would stay hidden as well.
    p.hiddenKeys += price + cluster + bar;
    QCOMPARE(visibleRows(p), 40);
}

void tst_ChartSchemas::chartFontSizesFollowTheScale_data()
{
    QTest::addColumn<double>("scale");
    QTest::addColumn<QList<int>>("sizes");

    QTest::newRow("1") << 1.0 << QList<int>{16, 14, 14, 16};
    // 14 * 1.25 is 17.5 and becomes 18, so sizes are rounded and not cut off; 16 * 1.25 is exactly
    // 20.
    QTest::newRow("1.25") << 1.25 << QList<int>{20, 18, 18, 20};
}

void tst_ChartSchemas::chartFontSizesFollowTheScale()
{
    QFETCH(double, scale);
    QFETCH(QList<int>, sizes);

    // Paired by position with the sizes column: the first size belongs to AxisFontSize, the last
    // to CrosshairFontSize.
    const QStringList keys{"AxisFontSize", "ValueFontSize", "HHistRayLabelFont",
                           "CrosshairFontSize"};
    TnBaseProp p;
    p.scaleFactor = scale;
    p.createChartProp();
    for (int i = 0; i < keys.size(); ++i)
        QCOMPARE(p.getInt(keys.at(i)), sizes.at(i));

    // While the set holds its defaults a new scale rebuilds them; an applied edit freezes
    // them.
    p.scaleFactor = 2;
    if (p.isDefault)
        p.restoreDefault();
    // 16 at scale 1 doubles to 32. Assigning scaleFactor alone rebuilds nothing; it is
    // restoreDefault that computes the sizes again.
    QCOMPARE(p.getInt("AxisFontSize"), 32);
    // Any applied edit freezes the whole set, even one to a key that has nothing to do with fonts,
    // such as BarWidth here.
    QVERIFY(p.setData(p.index(p.indexOfKey("BarWidth")), 3, TnBaseProp::value_role));
    p.applyChange();
    QVERIFY(!p.isDefault);
    p.scaleFactor = 1;
    if (p.isDefault)
        p.restoreDefault();
    // isDefault is false by now, so the guard skips restoreDefault and the size stays at 32.
    // Without the guard the size would drop to 16 and the BarWidth edit would be lost.
    QCOMPARE(p.getInt("AxisFontSize"), 32);
}

// Pins the chart trading schema and its defaults, then the range of the one signed offset, and
// finally how a partial saved record is merged into the defaults.
void tst_ChartSchemas::chartTradingTable()
{
    TnBaseProp p;
    QAbstractItemModelTester tester(&p);
    p.createChartTradingSettings();
    QCOMPARE(p.rowCount(), 40);
    QCOMPARE(valueCount(p), 36);
    QVERIFY(p.isDefault);
    int separators = 0;
    // Only separators with the plain key "sep" are counted. As 36 values and these 4 already make
    // up the 40 rows, there is no room for a named one.
    for (const TnBaseProp::PropEntry &e : std::as_const(p.items))
        separators += e.type == TnBaseProp::SeparatorType && e.key == QLatin1String("sep");
    QCOMPARE(separators, 4);
    QCOMPARE(p.items.at(4).caption, QStringLiteral("Auto Close \"Send Fail\""));
    QCOMPARE(p.items.at(39).key, QStringLiteral("SlOrderSell"));
    QCOMPARE(p.getInt("BreakevenSize"), 0);
    QCOMPARE(p.intLimits.value("BreakevenSize").min, -100);
    QCOMPARE(p.intLimits.value("BreakevenSize").max, 100);
    QVERIFY(p.spinKeys.contains("BreakevenSize"));
    // A negative offset is a valid entry.
    QVERIFY(p.setData(p.index(p.indexOfKey("BreakevenSize")), -100, TnBaseProp::value_role));
    p.applyChange();
    // The lower limit itself is accepted, so the range includes its ends and -100 comes back
    // unchanged.
    QCOMPARE(p.getInt("BreakevenSize"), -100);
    QVERIFY(!p.isDefault);
    QCOMPARE(shown(p, "ConfirmMove").toBool(), false);
    QCOMPARE(p.getBool("ConfirmSend"), true);
    QCOMPARE(p.getBool("PosSideChart"), true);
    QCOMPARE(p.getColorStr("PositionSell"), QStringLiteral("red"));
    QCOMPARE(p.getColor("OrderPrice"), QColor(Qt::black));
    // Compares two keys with each other, not with a fixed colour, so what is pinned is that they
    // match. Changing one default means changing the other.
    QCOMPARE(p.getColorStr("TpOrderBuy"), p.getColorStr("SlOrderBuy"));
    QCOMPARE(p.getColorStr("TpOrderSell"), QStringLiteral("#A00000"));
    QCOMPARE(p.getColorStr("OrderBuy"), p.getColorStr("PositivePL"));

    // Saved values of unknown keys are ignored; missing keys keep their defaults.
    TnBaseProp loaded;
    // The schema has to exist before the load, because it decides which saved keys are known.
    loaded.createChartTradingSettings();
    // Saved text groups values by type, each as a [key, value] pair. An unknown key does not make
    // the load fail: it is dropped, and toJson does not write it back.
    QVERIFY(loaded.fromJson(R"({"bools":[["HideOpenPL",true],["NoSuchKey",true]]})"));
    QCOMPARE(loaded.getBool("HideOpenPL"), true);
    QCOMPARE(loaded.getInt("OrderFontSize"), 12);
    QVERIFY(!loaded.toJson().contains("NoSuchKey"));
}

void tst_ChartSchemas::chartTradingFontSizes_data()
{
    QTest::addColumn<double>("scale");
    QTest::addColumn<QList<int>>("sizes");
    QTest::newRow("1") << 1.0 << QList<int>{20, 12, 12};
    QTest::newRow("1.5") << 1.5 << QList<int>{30, 18, 18};
    // The products are exact halves: 20 * 1.125 = 22.5 gives 23 and 12 * 1.125 = 13.5 gives 14.
    // The first tells the rule apart from rounding to even, which would give 22.
    QTest::newRow("1.125 rounds halves up") << 1.125 << QList<int>{23, 14, 14};
}

void tst_ChartSchemas::chartTradingFontSizes()
{
    QFETCH(double, scale);
    QFETCH(QList<int>, sizes);
    const QStringList keys{"PosFontSize", "TradeFontSize", "OrderFontSize"};
    TnBaseProp p;
    p.scaleFactor = scale;
    p.createChartTradingSettings();
    for (int i = 0; i < keys.size(); ++i)
        QCOMPARE(p.getInt(keys.at(i)), sizes.at(i));

    // The window's scale change: defaults follow it until an applied edit freezes them.
    p.scaleFactor = 2;
    if (p.isDefault)
        p.restoreDefault();
    QCOMPARE(p.getInt("PosFontSize"), 40);
    // Switching TradeSize off is enough to freeze the fonts, so the sizes computed at scale 2, 20
    // * 2 = 40 and 12 * 2 = 24, survive the return to the first scale.
    QVERIFY(p.setData(p.index(p.indexOfKey("TradeSize")), false, TnBaseProp::value_role));
    p.applyChange();
    p.scaleFactor = scale;
    if (p.isDefault)
        p.restoreDefault();
    QCOMPARE(p.getInt("PosFontSize"), 40);
    QCOMPARE(p.getInt("OrderFontSize"), 24);
}

// Separators have rows but no values, so asking for one by key returns the fallback of the type
// (false, 0 or an invalid colour) and logs a warning that names the getter.
void tst_ChartSchemas::separatorKeyFindsNothing()
{
    TnBaseProp p;
    p.createChartProp();
    // Has to come before the call it belongs to. Qt Test also fails the test when an announced
    // message never arrives, so the warning itself is part of what is checked.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("getBool"));
    QCOMPARE(p.getBool("sep"), false);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("getInt"));
    QCOMPARE(p.getInt("sep_box"), 0);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("getColor"));
    QVERIFY(!p.getColor("sep").isValid());
}

void tst_ChartSchemas::elementDefaults()
{
    TnBaseProp heat;
    heat.createStHeatmap();
    QCOMPARE(heat.getString("Position"), QStringLiteral("T"));
    QCOMPARE(heat.getInt("LowerCut"), 20);
    QCOMPARE(heat.getInt("UpperCut"), 90);
    QCOMPARE(heat.getString("Palette"), QStringLiteral("C"));
    QCOMPARE(heat.getInt("Brightness"), 100);
    QCOMPARE(heat.getInt("DoMSize"), 50);
    QVERIFY(!heat.spinKeys.contains("DoMSize"));

    TnBaseProp bar;
    bar.createStBarSize();
    QCOMPARE(bar.getString("Position"), QStringLiteral("B"));
    TnBaseProp twap;
    twap.createStTWap();
    QCOMPARE(twap.getString("TimeFrame"), QStringLiteral("86460"));
    QVERIFY(twap.fromJson(R"({"strings":[["TimeFrame","0"]]})"));
    const int row = twap.indexOfKey("TimeFrame");
    // Names are the stored values and captions the texts on screen, in two parallel lists. The
    // position of "0" in the first picks "All" from the second, so both must keep the same length
    // and order.
    const QStringList names = twap.data(twap.index(row), TnBaseProp::enum_name_role).toStringList();
    const QStringList captions = twap.data(twap.index(row), TnBaseProp::enum_cpt_role).toStringList();
    QCOMPARE(captions.at(names.indexOf(twap.getString("TimeFrame"))), QStringLiteral("All"));

    // Only the COT switch has a help link: a fixed https address, not saved data.
    TnBaseProp cot;
    cot.createStCot();
    const QString url = cot.data(cot.index(0), TnBaseProp::url_role).toString();
    QVERIFY(url.startsWith(QLatin1String("https://")));
    // Show is a switch, yet the record offers a string under its key. The load still succeeds and
    // the link stays as it was.
    QVERIFY(cot.fromJson("{\"strings\":[[\"Show\",\"https://elsewhere.invalid\"]]}"));
    QCOMPARE(cot.data(cot.index(0), TnBaseProp::url_role).toString(), url);
    for (int i = 1; i < cot.rowCount(); ++i)
        QVERIFY(cot.data(cot.index(i), TnBaseProp::url_role).toString().isEmpty());

    for (auto create : {&TnBaseProp::createStCot, &TnBaseProp::createStBarSize,
                        &TnBaseProp::createStBarComplete, &TnBaseProp::createStTpoVol,
                        &TnBaseProp::createStTWap, &TnBaseProp::createStHeatmap}) {
        // A new model for each builder, so no schema is built on top of another one's rows.
        TnBaseProp p;
        (p.*create)();
        QCOMPARE(p.getBool("Show"), false);
    }
}

// A profile drawing's set: what a profile drawn before any saved default shows.
void tst_ChartSchemas::userProfileTable()
{
    TnBaseProp p;
    p.createUserProfileProp();
    QCOMPARE(p.rowCount(), 35);
    int separators = 0;
    for (const TnBaseProp::PropEntry &e : std::as_const(p.items))
        separators += e.type == TnBaseProp::SeparatorType ? 1 : 0;
    QCOMPARE(separators, 6);
    QCOMPARE(valueCount(p), 29);
    QCOMPARE(p.getString("DataType"), QStringLiteral("V"));
    QCOMPARE(p.enumLists.value("DataType").captions,
             (QStringList{"Volume", "Vol-Delta", "Delta", "Trades"}));
    QCOMPARE(p.enumLists.value("VertHistType").names, (QStringList{"V", "D"}));
    QCOMPARE(p.getInt("Transparency"), 40);
    QCOMPARE(p.getInt("TPOsize"), 70);
    // Keys are case sensitive and saved records refer to them, so the spelling "TPOsize" has to
    // stay as it is.
    QVERIFY(!p.contains(QStringLiteral("TPOSize"), TnBaseProp::IntType));
    QCOMPARE(p.getInt("SummaryFontSize"), 14);
    QCOMPARE(p.getInt("VWAPDev"), 1);
    QCOMPARE(p.intLimits.value("VWAPDev").max, 100);
    QCOMPARE(p.getColorStr("RectColor"), QStringLiteral("#FF8040"));
    QCOMPARE(p.getColorStr("VolumeColor"), QStringLiteral("#000084"));
    QCOMPARE(p.items.at(p.indexOfKey(QStringLiteral("MaxVolumeRayColor"))).caption,
             QStringLiteral("Ray Color"));
    // Walks all ten switches, not a chosen few: two start off and the other eight on. A new switch
    // must either default to on or be added to the exceptions.
    for (auto it = p.bools.cbegin(); it != p.bools.cend(); ++it) {
        const bool off = it.key() == QLatin1String("MaxVolumeRay")
                         || it.key() == QLatin1String("ExtendRight");
        QCOMPARE(it.value(), !off);
    }
    QCOMPARE(p.bools.size(), 10);

    // Restore Default brings the table back after edits; unreadable text leaves the values.
    const QByteArray fresh = p.toJson();
    p.setBool("ExtendRight", true);
    p.setInt("TPOsize", 20);
    p.setString("DataType", "T");
    const QByteArray edited = p.toJson();
    // Makes sure that the edits really show up in the text; otherwise the comparison after
    // restoreDefault would prove nothing.
    QVERIFY(edited != fresh);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("unterminated")));
    QVERIFY(!p.fromJson("{not json"));
    // Comparing the whole text shows that a failed load changes no value at all, not just the
    // three edited ones.
    QCOMPARE(p.toJson(), edited);
    p.restoreDefault();
    QCOMPARE(p.toJson(), fresh);
}

void tst_ChartSchemas::studyDefaults()
{
    TnBaseProp td;
    td.createStTDSequential();
    QCOMPARE(td.getInt("ShowValueFrom"), 1);
    QCOMPARE(td.getInt("FontSize"), 14);
    QCOMPARE(td.getBool("Alert"), false);
    QCOMPARE(td.getBool("AlertMessage"), true);
    QCOMPARE(td.getBool("AlertRepeat"), true);
    QCOMPARE(td.getBool("AlertFocus"), true);
    QCOMPARE(td.getString("AlertSound"), QString());
    QVERIFY(td.setData(td.index(td.indexOfKey("FontSize")), 30, TnBaseProp::value_role));
    td.applyChange();
    // restoreDefault does its work even after an applied edit has cleared isDefault: 30 goes back
    // to 14. The rule that edited sets are left alone on a scale change lies with the caller.
    td.restoreDefault();
    QCOMPARE(td.getInt("FontSize"), 14);

    TnBaseProp pivot;
    pivot.createStPivotPoints();
    const int row = pivot.indexOfKey("Period");
    const QStringList names = pivot.enumLists.value("Period").names;
    QCOMPARE(pivot.enumLists.value("Period").captions.at(names.indexOf("86460")),
             QStringLiteral("Day"));
    // value_role yields the stored name "86460", not the caption "Day", so a view has to map it
    // through the enum lists.
    QCOMPARE(pivot.data(pivot.index(row), TnBaseProp::value_role).toString(),
             QStringLiteral("86460"));
    QCOMPARE(pivot.getInt("Levels"), 3);

    TnBaseProp rsi;
    rsi.createStRCI();
    QCOMPARE(rsi.getInt("Period"), 14);
    QCOMPARE(rsi.getBool("SMAshow"), true);
    QCOMPARE(rsi.getInt("SMAperiod"), 14);
    QCOMPARE(rsi.getColorStr("UpperLevelColor"), QStringLiteral("#00FF00"));
}

// Each average takes four rows, with a separator between neighbours, so the size is 5 * 4 + 4 =
// 24. Average n starts at index (n - 1) * 5: Period2 sits at 5, and Type5, the last row of the
// fifth, at 20 + 3 = 23.
void tst_ChartSchemas::movingAverageItems()
{
    TnBaseProp p;
    p.createStMovingAverage();
    QCOMPARE(p.items.size(), 24);
    QCOMPARE(p.items.at(0).key, QStringLiteral("Period1"));
    QCOMPARE(p.items.at(0).caption, QStringLiteral("MA 1 Period"));
    QCOMPARE(p.items.at(4).type, int(TnBaseProp::SeparatorType));
    QCOMPARE(p.items.at(5).key, QStringLiteral("Period2"));
    QCOMPARE(p.items.at(23).key, QStringLiteral("Type5"));
    QCOMPARE(p.items.at(23).caption, QStringLiteral("MA 5 Type"));
    for (int n = 1; n <= 5; ++n) {
        const QString d = QString::number(n);
        QCOMPARE(p.getInt("Period" + d), 0);
        QCOMPARE(p.getInt("LineWidth" + d), 1);
        QCOMPARE(p.getColorStr("Color" + d), QStringLiteral("gray"));
        QCOMPARE(p.getString("Type" + d), QStringLiteral("E"));
    }
}

void tst_ChartSchemas::supertrendMultiplierInTenths()
{
    TnBaseProp p;
    p.createStSupertrend();
    // The multiplier is kept as an integer number of tenths, so 30 means 3 and the limit of 100
    // means 10. Code that calculates with the getter's value has to divide it by ten.
    QCOMPARE(p.getInt("Multiplier2"), 30);
    QCOMPARE(shown(p, "Multiplier2").toString(), QStringLiteral("3"));
    QCOMPARE(p.intLimits.value("Multiplier2").max, 100);
}

void tst_ChartSchemas::loadedIntsKeepWithinLimits()
{
    TnBaseProp p;
    p.createStHeatmap();
    // The pattern asks for the key, the rejected value and the limit, in that order. The load
    // reports success all the same, with 100000 brought down to 250.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("DoMSize.*100000.*250"));
    QVERIFY(p.fromJson(R"({"ints":[["DoMSize",100000]]})"));
    QCOMPARE(p.getInt("DoMSize"), 250);
}

void tst_ChartSchemas::tf2SettingsTable()
{
    TnBaseProp p;
    p.createTf2Settings();
    QCOMPARE(p.items.size(), 39);
    int separators = 0;
    for (const auto &e : p.items)
        separators += e.type == TnBaseProp::SeparatorType ? 1 : 0;
    QCOMPARE(separators, 7);
    QCOMPARE(p.items.first().key, QStringLiteral("DataType"));
    QCOMPARE(p.items.last().key, QStringLiteral("VolHistSize"));
    QCOMPARE(p.enumLists.value("DataType").names, (QStringList{"V", "VD", "D"}));
    QCOMPARE(p.enumLists.value("DataType").captions, (QStringList{"Volume", "Vol-Delta", "Delta"}));
    QCOMPARE(p.enumLists.value("VertHistType").names, (QStringList{"V", "D"}));
    QCOMPARE(p.getString("DataType"), QStringLiteral("V"));
    QCOMPARE(p.getString("VertHistType"), QStringLiteral("V"));
    QCOMPARE(p.getInt("Transparency"), 40);
    QCOMPARE(p.getInt("TPOsize"), 70);
    QCOMPARE(p.getInt("TPO2size"), 30);
    QCOMPARE(p.getInt("VolHistSize"), 20);
    QCOMPARE(p.getColor("SummaryColor"), QColor("#C0C0C0"));
    QCOMPARE(p.getColor("TPO2LineColor"), QColor("yellow"));
    QVERIFY(!p.getBool("VolHist") && !p.getBool("MaxVolumeRay") && p.getBool("ShowProfile"));

    // Hours back down to -23; beyond it the limit.
    QVERIFY(p.fromJson(R"({"ints":[["TimeShift",-23]]})"));
    QCOMPARE(p.getInt("TimeShift"), -23);
    // Clamping works at the lower end too: -30 is below -23, so a warning is logged and the limit
    // is stored.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("TimeShift.*-30.*-23"));
    QVERIFY(p.fromJson(R"({"ints":[["TimeShift",-30]]})"));
    QCOMPARE(p.getInt("TimeShift"), -23);
    QVERIFY(p.fromJson(R"({"ints":[["PriceTickSize",4]],"strings":[["DataType","VD"]]})"));
    QCOMPARE(p.getInt("PriceTickSize"), 4);
    QCOMPARE(p.getString("DataType"), QStringLiteral("VD"));
}

void tst_ChartSchemas::tf2SummaryFontFollowsTheScale_data()
{
    QTest::addColumn<double>("scale");
    QTest::addColumn<int>("size");
    QTest::newRow("1") << 1.0 << 14;
    QTest::newRow("1.5") << 1.5 << 21;
    // 14 * 1.25 = 17.5 becomes 18, while 14 * 1.5 is exactly 21 and needs no rounding.
    QTest::newRow("1.25 rounds half away from zero") << 1.25 << 18;
}

void tst_ChartSchemas::tf2SummaryFontFollowsTheScale()
{
    QFETCH(double, scale);
    QFETCH(int, size);
    TnBaseProp p;
    p.scaleFactor = scale;
    p.createTf2Settings();
    QCOMPARE(p.getInt("SummaryFontSize"), size);
    // Restore Default takes the scale in force then.
    p.setInt("SummaryFontSize", 30);
    p.scaleFactor = 2;
    p.restoreDefault();
    // The result is 14 * 2 = 28: the base size is scaled anew, and neither the edited 30 nor the
    // size from the first scale plays a part.
    QCOMPARE(p.getInt("SummaryFontSize"), 28);
}

// Checks that a document builds every one of its sets with the right schema. The row counts repeat
// those of conformance_data, so a set filled by the wrong builder shows up here wherever the two
// counts differ.
void tst_ChartSchemas::documentGroups()
{
    ClusterChart c;
    c.defineSettingsGroups();
    const std::pair<TnBaseProp *, int> groups[] = {
            {&c.tf2Settings, 39},
            {&c.stCot, 5},           {&c.stBarSize, 4},          {&c.stBarComplete, 3},
            {&c.stTpoVol, 3},        {&c.stHeatmap, 7},          {&c.stUnfinishedAuction, 5},
            {&c.stClassicProfile, 15}, {&c.stTWap, 4},           {&c.stTDSequential, 12},
            {&c.stWilliamsFractals, 4}, {&c.stATR, 5},           {&c.stSupertrend, 6},
            {&c.stMovingAverage, 24}, {&c.stRCI, 18},            {&c.stPivotPoints, 9}};
    for (const auto &[group, rows] : groups) {
        QCOMPARE(group->rowCount(), rows);
        // Filling a set with its schema must not count as an edit, or its font sizes would be
        // frozen from the start.
        QVERIFY(group->isDefault);
    }
    // A new chart shows every study off and the averages at period 0.
    for (TnBaseProp *g : {&c.stCot, &c.stBarSize, &c.stUnfinishedAuction, &c.stTDSequential,
                          &c.stATR, &c.stRCI, &c.stPivotPoints, &c.stSupertrend})
        QCOMPARE(g->getBool("Show"), false);
}

void tst_ChartSchemas::documentReadsItsStudies()
{
    TnBaseProp rsi;
    rsi.createStRCI();
    // 21 differs from the default of 14, so finding it in the document later proves that it came
    // from the record.
    rsi.setInt("Period", 21);
    rsi.setBool("Show", true);
    // The set is stored as a string holding its own JSON text, not as a nested object, so the
    // document hands that string on to the set's own fromJson.
    QJsonObject o{{"tickSize", 1}, {"tf", 60}, {"stRCI", QString::fromUtf8(rsi.toJson())}};
    const QByteArray with = QJsonDocument(o).toJson(QJsonDocument::Compact);

    ClusterChart c;
    c.defineSettingsGroups();
    QVERIFY(c.fromJson(with));
    QCOMPARE(c.stRCI.getInt("Period"), 21);
    QVERIFY(c.stRCI.getBool("Show"));
    // Without the key the set is left as it is.
    QVERIFY(c.fromJson(R"({"tickSize":1,"tf":60})"));
    QCOMPARE(c.stRCI.getInt("Period"), 21);

    // A record read before the schemas exist reaches the set when they are defined; the
    // second time-frame set is there by then too.
    ClusterChart d;
    QVERIFY(d.fromJson(with));
    // Defining the groups must not overwrite what the record brought: Period ends up as 21 and not
    // as the default 14. The record has no entry for tf2Settings, so that set still counts as
    // default.
    d.defineSettingsGroups();
    QCOMPARE(d.tf2Settings.rowCount(), 39);
    QVERIFY(d.tf2Settings.isDefault);
    QCOMPARE(d.stRCI.getInt("Period"), 21);
    QCOMPARE(d.stRCI.getInt("SMAperiod"), 14);
}

// Supplies main() with an application object and runs the slots. The moc output is included below
// because the Q_OBJECT class is declared in a source file and not in a header.
QTEST_MAIN(tst_ChartSchemas)
#include "tst_chartschemas.moc"
