// The chart settings record: writing and reading every chart choice, the TPO letters, and
// the second symbol's OHLC bars.
#include "chart/data/clusterchart.h"
#include "market/symbolinfoitem.h"
#include "app/tnutils.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <QSignalSpy>
#include <QTest>
#include <QJsonParseError>
#include <QJsonValue>
#include <QLoggingCategory>

#include <cmath>

namespace {

// Damaged text and a JSON array both come back as an empty object, so a failed write shows up in a
// test as missing keys and not as a parse error.
QJsonObject parse(const QByteArray &json)
{
    return QJsonDocument::fromJson(json).object();
}

// QJsonObject keeps its keys sorted, so the order in which a test inserts them has no effect on
// the text.
QByteArray text(const QJsonObject &o)
{
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

// Keys whose value is a string that itself holds JSON text. nestedValuesAreStrings expects each of
// them after setEverything, so a key added here needs a value there whenever the record can leave
// it out.
const char *const kNested[] = {"comboList", "grid",  "vhist2",       "hhist",
                               "vwap",      "tarnex", "classicSym",  "stATR",
                               "stRCI",     "stSupertrend", "stPivotPoints"};

// A document with every setting away from its default. fixedEnd: a fixed end date, else
// a range that ends today with a day count.
void setEverything(ClusterChart &c, bool fixedEnd)
{
    // The numbers matter mostly by differing from the reset values. roundTrip and
    // emptyRecordReadsFallbacks repeat several of them, so a change here has to be made there too.
    c.trading = 0;
    c.idAcc = 7;
    c.idBaseSymbol = 11;
    c.continuousContr = 0;
    c.idSymbol = 12;
    c.tickSize = 4;
    c.idBaseSym2 = 21;
    c.contContr2 = 0;
    c.idSym2 = 22;
    c.tick2Size = 3;
    c.chartType = 8;
    c.timeFrame = 300;
    c.rangeValue = 15;
    c.tickVolFilter = 5;
    c.reverseVolat = 9;
    c.reverseModel = 4;
    c.tfBox1 = 300;
    c.tfBox2 = 900;
    c.tf2 = 1800;
    c.comboChart = true;
    c.comboMergePrice = true;
    c.comboTf = 604800;
    c.classicTf = 1800;
    c.withDoM = true;
    c.deltaType = 1;
    c.lineType = 1;
    c.chart2nd = 1;
    c.hiddenTicks = true;
    c.lineTime = 1;
    c.userLines = 0;
    c.chartKind = 2;
    c.chartBarType = 4;
    c.clusterType1 = 5;
    c.clusterType2 = 8;
    c.view_orders = c.view_trades = c.view_open_pos = c.view_slave_acc = false;
    c.miniContrLine = c.miniContrDraws = c.hideGlobalLines = 1;
    c.hideGlobalDraw = true;
    c.timeFrom = QTime(9, 30);
    c.timeTo = QTime(16, 15);
    c.userSizeX = 12.25;
    c.viewSizeX = 1600;
    c.userSizeY = 0.125;
    c.viewSizeY = 900;
    c.isTodayFrom = false;
    c.dateFrom = QDate(2026, 11, 2);
    // The flag decides which end of the range gets a value: dateTo for a fixed end, layoutDays for
    // a range to today. The record then holds one of the two keys, and the key count in roundTrip
    // relies on that.
    c.isTodayTo = !fixedEnd;
    if (fixedEnd)
        c.dateTo = QDate(2026, 12, 1);
    else
        c.layoutDays = 43;

    // The row is added to the one a new chart already has, which is why roundTrip finds two grid
    // rows and a reset brings the count back to one.
    GridItem g;
    g.val = 3600;
    g.color1 = Qt::red;
    c.grid.rows.append(g);
    // Flipping the current value keeps it away from the default whichever way the default stands.
    // The index needs a new chart to have at least one row here, as the lines for hhist and vwap
    // do.
    c.vhist2.rows[0].active = !c.vhist2.rows[0].active;
    c.vhist2.rows[0].color = QColor("#123456");
    c.hhist.rows[0].state = !c.hhist.rows[0].state;
    c.hhist.rows[0].tfLastMin = 25;
    c.vwap.rows[0]->state = !c.vwap.rows[0]->state;
    c.vwap.rows[0]->color = QColor("#654321");
    c.tarnex.addRow();
    c.tarnex.rows[0].val = 40;
    ComboBarItem combo;
    combo.date = QDate(2026, 12, 2);
    combo.color = Qt::red;
    c.comboList.rows.append(combo);
    // Changing a colour does not raise the changed flag. Without the next line the letters would
    // be left out of the record, and classicSym would be missing from the round trip.
    c.classicSym.letters[1].color = QColor("#00ff00");
    c.classicSym.changed = true;
    // The setters also give a study group its keys. A group that has keys reads its text at once,
    // while one without keys has the text carried until applyCarriedStudyTexts.
    c.stATR.setBool("Show", true);
    c.stATR.setInt("Period", 21);
    c.stRCI.setBool("Show", true);
    c.stRCI.setInt("SMAperiod", 9);
    c.stSupertrend.setInt("Multiplier2", 25);
    c.stPivotPoints.setString("Period", "604800");
    // As a user leaves it: the grid in drawing order.
    c.grid.needSort = true;
    // The row went straight into the list, so the sort flag is raised by hand before this call.
    c.grid.sortRows();
}

// One second-symbol bar element; empty values are left out.
QJsonObject ohlc(qint64 m, const QString &po, const QString &pc, const QString &ph,
                 const QString &pl, const QString &sv = QString(), const QString &dtd = QString(),
                 const QString &d = QString())
{
    // The time goes in as text holding seconds since the epoch; the prices and counts are text as
    // well.
    QJsonObject o{{"m", QString::number(m)}};
    const std::pair<const char *, QString> values[] = {
            {"po", po}, {"pc", pc}, {"ph", ph}, {"pl", pl}, {"sv", sv}, {"dtd", dtd}, {"d", d}};
    for (const auto &[key, v] : values) {
        // A null string and "" both leave the key out, which is how tests make a missing price.
        // Text such as "abc" does go in, to test an unreadable one.
        if (!v.isEmpty())
            o.insert(QLatin1String(key), v);
    }
    return o;
}

// loadClassicBars takes its reply as a QString, hence the step from UTF-8 bytes.
QString arrayText(const QJsonArray &a)
{
    return QString::fromUtf8(QJsonDocument(a).toJson(QJsonDocument::Compact));
}

// Every bar time falls on 15 December 2026 in UTC, the day most tests pass to loadClassicBars. UTC
// keeps the expected times independent of the time zone of the machine.
qint64 secs(int h, int m, int s = 0)
{
    return QDateTime(QDate(2026, 12, 15), QTime(h, m, s), Qt::UTC).toSecsSinceEpoch();
}

// The same moment as secs() with equal arguments, so an element sent with secs(10, 3) is expected
// in a bar at at(10, 3) when nothing shifts or aligns it.
QDateTime at(int h, int m, int s = 0)
{
    return QDateTime(QDate(2026, 12, 15), QTime(h, m, s), Qt::UTC);
}

// Open equals low and close equals high, so the middle of the bar is plain: 100 and 101 give
// 100.5, the figure secondBarsDeltaAndExtremes works from. The index is used at once, since a
// later insertion may move the bar.
void addBar(ClusterChart &c, const QDateTime &t, double low, double high)
{
    const qint64 i = c.findOrAddBar(t);
    c.bars[i].low = c.bars[i].open = low;
    c.bars[i].high = c.bars[i].close = high;
}

} // namespace

// Qt Test pairs each slot ending in _data with its namesake and runs the test once for each row.
// Every test builds its own charts, so none depends on what another left behind. The first half
// sends records through fromJson and toJson; the secondBars tests feed replies to loadClassicBars
// and read bars and secondBars side by side. A warning announced with ignoreMessage must really
// arrive, or the test fails.
class tst_ChartSettings : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before the other slots. Test mode points the standard paths at separate folders,
    // so a run does not touch the user's own files.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void roundTrip_data();
    void roundTrip();
    void emptyRecordReadsFallbacks();
    void notAnObjectKeepsDefaults();
    void contractRule_data();
    void contractRule();
    void secondContractRule_data();
    void secondContractRule();
    void chartType_data();
    void chartType();
    void badTimeFrameOnTimeFrameChart_data();
    void badTimeFrameOnTimeFrameChart();
    void dates();
    void userSizes_data();
    void userSizes();
    void times();
    void nestedValuesAreStrings();
    void damagedNestedValueIsLoggedAndKept_data();
    void damagedNestedValueIsLoggedAndKept();
    void studyTextWithoutSchemaIsCarried();
    void classicLetters();
    void classicLettersInTheRecord();

    void secondBarsTimeFrame_data();
    void secondBarsTimeFrame();
    void secondBarsSplit_data();
    void secondBarsSplit();
    void secondBarsRounding_data();
    void secondBarsRounding();
    void secondBarsHeikinAshi();
    void secondBarsMiddleInsertion();
    void secondBarsMissingPricesChangeNothing();
    void secondBarsWithoutTimeAreSkipped();
    void secondBarsNotAnArray();
    void secondBarsDeltaAndExtremes();
};

void tst_ChartSettings::roundTrip_data()
{
    QTest::addColumn<bool>("fixedEnd");
    QTest::newRow("fixed range") << true;
    QTest::newRow("range to today") << false;
}

void tst_ChartSettings::roundTrip()
{
    QFETCH(bool, fixedEnd);
    ClusterChart a;
    setEverything(a, fixedEnd);
    const QByteArray first = a.toJson();
    const QJsonObject written = parse(first);
    // Every key but the other end of the date range.
    QCOMPARE(written.size(), 63);
    // The two ends exclude each other in the record, so the total stays at 63 keys in both rows.
    QCOMPARE(written.contains("dateTo"), fixedEnd);
    QCOMPARE(written.contains("layoutDays"), !fixedEnd);

    ClusterChart b;
    // The RSI group has its keys before the read; the other groups get theirs later.
    b.stRCI.setBool("Show", false);
    // The value 14 differs from the 9 in the record, so the check on SMAperiod further down can
    // pass only if the read replaced it.
    b.stRCI.setInt("SMAperiod", 14);
    QVERIFY(b.fromJson(first));
    const QJsonObject again = parse(b.toJson());
    // The loop below walks the keys of the first text alone, so an extra key in the second would
    // go unnoticed without this comparison.
    QCOMPARE(again.keys(), written.keys());
    for (const QString &k : written.keys())
        QVERIFY2(again.value(k) == written.value(k), qPrintable(k));

    // A few members as the user sees them.
    QCOMPARE(b.idSymbol, 12);
    QCOMPARE(b.idSym2, 22);
    QCOMPARE(b.chartType, 8);
    QCOMPARE(b.timeFrame, 300);
    QCOMPARE(b.userSizeX, 12.25);
    QCOMPARE(b.viewSizeY, 900);
    QCOMPARE(b.timeFrom, QTime(9, 30));
    QCOMPARE(b.dateFrom, QDate(2026, 11, 2));
    // The record carries one end of the range, so the other member shows its reset value: no days
    // for a fixed end, an invalid date for a range to today.
    QCOMPARE(b.layoutDays, fixedEnd ? 0 : 43);
    QCOMPARE(b.dateTo, fixedEnd ? QDate(2026, 12, 1) : QDate());
    // The default row and the one appended in setEverything.
    QCOMPARE(b.grid.rows.size(), 2);
    QCOMPARE(b.tarnex.rows.at(0).val, 40);
    QCOMPARE(b.comboList.rows.at(0).date, QDate(2026, 12, 2));
    QCOMPARE(b.classicSym.letters.at(1).color, QColor("#00ff00"));
    QVERIFY(b.classicSym.changed);
    QCOMPARE(b.stRCI.getInt("SMAperiod"), 9);
    QVERIFY(b.stRCI.getBool("Show"));
    // This group had no keys during the read, so its text was carried. Setting a different value
    // creates the key, and applying the carried texts must then replace 86460 with 604800.
    b.stPivotPoints.setString("Period", "86460");
    b.applyCarriedStudyTexts();
    QCOMPARE(b.stPivotPoints.getString("Period"), QStringLiteral("604800"));
}

void tst_ChartSettings::emptyRecordReadsFallbacks()
{
    ClusterChart c;
    // Starting from a filled chart shows which members the read puts back and which it leaves
    // alone; a new chart would hide the difference.
    setEverything(c, true);
    // A missing number reads as 0, which is the value both warnings quote. They have to be
    // announced before fromJson runs.
    QTest::ignoreMessage(QtWarningMsg, "chart record: tickSize 0 read as 1");
    QTest::ignoreMessage(QtWarningMsg, "chart record: tf 0 read as 60");
    QVERIFY(c.fromJson("{}"));
    QCOMPARE(c.timeFrame, 60);
    // A missing key is not the same as a default here: the reset gives 2, as
    // notAnObjectKeepsDefaults shows, and reading the record without the key then gives 0.
    QCOMPARE(c.deltaType, 0);
    QCOMPARE(c.tickSize, 1);
    QCOMPARE(c.tick2Size, 1);
    QCOMPARE(c.tfBox1, 60);
    QCOMPARE(c.reverseVolat, 2);
    QCOMPARE(c.reverseModel, 2);
    // QCOMPARE needs both sides of one type, so the literal is cast to the type of the member.
    QCOMPARE(c.userLines, quint8(1));
    QVERIFY(c.view_orders && c.view_trades && c.view_open_pos && c.view_slave_acc);
    QCOMPARE(c.comboTf, 86460);
    QCOMPARE(c.classicTf, 3600);
    QCOMPARE(c.timeFrom, QTime(0, 0));
    QCOMPARE(c.timeTo, QTime(23, 59));
    QCOMPARE(c.clusterType1, 0);
    QCOMPARE(c.clusterType2, 1);
    QVERIFY(c.isTodayFrom && c.isTodayTo);
    // With no contract id in the record, both symbols fall back to the continuous contract,
    // although the chart stood on explicit ones before.
    QCOMPARE(c.continuousContr, 1);
    QCOMPARE(c.contContr2, 1);
    QCOMPARE(c.idSymbol, 0);
    QCOMPARE(c.chartType, 0);
    QCOMPARE(c.userSizeX, 0.0);
    QCOMPARE(c.lineType, 0);
    QCOMPARE(c.hideGlobalLines, quint8(0));
    QCOMPARE(c.layoutDays, 0);
    // The reset gives the overlay lists their defaults; the rest is kept.
    QCOMPARE(c.grid.rows.size(), 1);
    QCOMPARE(c.tarnex.rows.at(0).val, 40);
    QCOMPARE(c.comboList.rows.size(), 1);
    QVERIFY(c.classicSym.changed);
    // The study keeps the 21 from setEverything, because the record has no stATR text to replace
    // it.
    QCOMPARE(c.stATR.getInt("Period"), 21);
}

void tst_ChartSettings::notAnObjectKeepsDefaults()
{
    ClusterChart c;
    setEverything(c, true);
    QTest::ignoreMessage(QtWarningMsg, "chart record is not a JSON object, defaults kept");
    // The call fails, yet the chart has already been reset: chartType goes from 8 to 0 and
    // idSymbol from 12 to 0. A caller that wants the old settings after a failure must keep its
    // own copy.
    QVERIFY(!c.fromJson("[1,2]"));
    QCOMPARE(c.timeFrame, 60);
    QCOMPARE(c.deltaType, 2);
    QCOMPARE(c.chartType, 0);
    QCOMPARE(c.idSymbol, 0);
    QVERIFY(c.isTodayFrom);
}

void tst_ChartSettings::contractRule_data()
{
    QTest::addColumn<bool>("trading");
    QTest::addColumn<int>("stored");
    QTest::addColumn<bool>("withId");
    QTest::addColumn<int>("continuous");
    QTest::addColumn<int>("idSymbol");

    // Builds all 12 combinations of trading, stored value and id, and works out the expected
    // result beside each instead of listing it by hand.
    for (bool trading : {false, true}) {
        for (int stored : {0, 1, 2}) {
            for (bool withId : {true, false}) {
                // A trading chart keeps the stored value as it is, so 2 stays 2, and 0 stays 0
                // even without an id.
                int continuous = stored;
                int id = 0;
                if (!trading) {
                    // The condition groups as (stored != 0 || !withId). A viewing chart stored as
                    // 2 becomes 1 with id 0; stored as 0 with an id it stays 0 and keeps 55;
                    // stored as 0 without an id it becomes 1.
                    continuous = stored != 0 || !withId ? 1 : 0;
                    id = stored == 0 && withId ? 55 : 0;
                } else {
                    // Stored on its explicit contract, a trading chart comes back on it.
                    id = stored == 0 && withId ? 55 : 0;
                }
                const QByteArray tag = QByteArray(trading ? "trading" : "viewing")
                        + " contContr " + QByteArray::number(stored)
                        + (withId ? " with id" : " without id");
                QTest::newRow(tag.constData()) << trading << stored << withId << continuous << id;
            }
        }
    }
}

void tst_ChartSettings::contractRule()
{
    QFETCH(bool, trading);
    QFETCH(int, stored);
    QFETCH(bool, withId);
    QFETCH(int, continuous);
    QFETCH(int, idSymbol);

    // A valid tick size and time frame keep the fallback warnings out of a test that is about the
    // contract alone.
    QJsonObject o{{"trading", trading}, {"continuousContr", stored}, {"tickSize", 1},
                  {"tf", 60}};
    // The rows without an id leave the key out altogether; they do not store a zero.
    if (withId)
        o.insert("idSymbol", 55);
    ClusterChart c;
    QVERIFY(c.fromJson(text(o)));
    QCOMPARE(c.continuousContr, continuous);
    QCOMPARE(c.idSymbol, idSymbol);
    QCOMPARE(bool(c.trading), trading);
}

void tst_ChartSettings::secondContractRule_data()
{
    QTest::addColumn<QByteArray>("record");
    QTest::addColumn<int>("contContr2");
    QTest::addColumn<int>("idSym2");

    // A value other than 0 reads as the continuous contract, and the id 9 is dropped along with
    // it.
    QTest::newRow("5 reads 1") << QByteArray(R"({"contContr2":5,"idSym2":9})") << 1 << 0;
    QTest::newRow("0 without idSym2 reads 1") << QByteArray(R"({"contContr2":0})") << 1 << 0;
    QTest::newRow("0 with idSym2") << QByteArray(R"({"contContr2":0,"idSym2":9})") << 0 << 9;
    // Here the id decides: a missing contContr2 reads as 0 when idSym2 is present, but as 1 when
    // both are missing, as emptyRecordReadsFallbacks shows.
    QTest::newRow("missing, with idSym2") << QByteArray(R"({"idSym2":9})") << 0 << 9;
}

void tst_ChartSettings::secondContractRule()
{
    QFETCH(QByteArray, record);
    QFETCH(int, contContr2);
    QFETCH(int, idSym2);

    QJsonObject o = parse(record);
    o.insert("tickSize", 1);
    o.insert("tf", 60);
    ClusterChart c;
    QVERIFY(c.fromJson(text(o)));
    QCOMPARE(c.contContr2, contContr2);
    QCOMPARE(c.idSym2, idSym2);
}

void tst_ChartSettings::chartType_data()
{
    QTest::addColumn<QJsonValue>("value");
    QTest::addColumn<int>("chartType");

    QTest::newRow("reverse") << QJsonValue("reverse") << 8;
    // The match is case-sensitive, and unknown text falls back to type 0.
    QTest::newRow("Reverse") << QJsonValue("Reverse") << 0;
    // Undefined stands for a record without the key; the test checks for it and then inserts
    // nothing.
    QTest::newRow("missing") << QJsonValue(QJsonValue::Undefined) << 0;
    QTest::newRow("r_renko") << QJsonValue("r_renko") << 6;
    QTest::newRow("tick") << QJsonValue("tick") << 7;
    // The record names chart types by text. The number 8 is what the member holds for "reverse",
    // but as a record value it is not accepted.
    QTest::newRow("a number") << QJsonValue(8) << 0;
}

void tst_ChartSettings::chartType()
{
    QFETCH(QJsonValue, value);
    QFETCH(int, chartType);

    QJsonObject o{{"tickSize", 1}, {"tf", 60}};
    if (!value.isUndefined())
        o.insert("chartType", value);
    ClusterChart c;
    QVERIFY(c.fromJson(text(o)));
    QCOMPARE(c.chartType, chartType);
    // Unknown input is not carried along: "Reverse", a number and a missing key are all written
    // back as "tf".
    QCOMPARE(parse(c.toJson()).value("chartType").toString(),
             chartType == 8 ? QStringLiteral("reverse")
                            : chartType == 6 ? QStringLiteral("r_renko")
                                             : chartType == 7 ? QStringLiteral("tick")
                                                              : QStringLiteral("tf"));
}

void tst_ChartSettings::badTimeFrameOnTimeFrameChart_data()
{
    QTest::addColumn<QByteArray>("record");
    QTest::addColumn<int>("timeFrame");
    QTest::addColumn<bool>("logged");

    QTest::newRow("tf -5") << QByteArray(R"({"tf":-5})") << 60 << true;
    QTest::newRow("tf missing") << QByteArray(R"({})") << 60 << true;
    QTest::newRow("tf 300") << QByteArray(R"({"tf":300})") << 300 << false;
    // A tick chart takes 0 without a warning; the fallback to 60 belongs to the time frame chart.
    QTest::newRow("tick chart keeps 0") << QByteArray(R"({"chartType":"tick"})") << 0 << false;
}

void tst_ChartSettings::badTimeFrameOnTimeFrameChart()
{
    QFETCH(QByteArray, record);
    QFETCH(int, timeFrame);
    QFETCH(bool, logged);

    QJsonObject o = parse(record);
    // A tick size other than 1 avoids that member's own fallback warning and shows that the rest
    // of the record is read after a bad time frame.
    o.insert("tickSize", 2);
    // One pattern serves both logged rows, since the text quotes the value found: -5 in the first,
    // 0 for the missing key.
    if (logged)
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^chart record: tf -?\\d+ read as 60$"));
    ClusterChart c;
    QVERIFY(c.fromJson(text(o)));
    QCOMPARE(c.timeFrame, timeFrame);
    QCOMPARE(c.tickSize, 2);
}

void tst_ChartSettings::dates()
{
    const QJsonObject base{{"tickSize", 1}, {"tf", 60}};

    // A fixed end date: the day count is not read.
    QJsonObject o = base;
    o.insert("isTodayFrom", false);
    o.insert("dateFrom", "02/11/2026");
    o.insert("isTodayTo", false);
    o.insert("dateTo", "01/12/2026");
    o.insert("layoutDays", 30);
    ClusterChart c;
    QVERIFY(c.fromJson(text(o)));
    QCOMPARE(c.dateTo, QDate(2026, 12, 1));
    // The record does hold 30, but the fixed end makes the read pass over it and the reset value
    // stays.
    QCOMPARE(c.layoutDays, 0);

    // A range that ends today from a fixed start: it is read.
    o.insert("isTodayTo", true);
    // The same chart is read again on purpose. The 0 left by the first read must give way to the
    // 30 in the record.
    QVERIFY(c.fromJson(text(o)));
    QCOMPARE(c.dateFrom, QDate(2026, 11, 2));
    QVERIFY(c.isTodayTo);
    QCOMPARE(c.layoutDays, 30);

    // An end flag off without its date reads as today.
    o.insert("isTodayTo", false);
    o.remove("dateTo");
    QVERIFY(c.fromJson(text(o)));
    // The day count is read too, because the end now counts as today even though the record says
    // false.
    QVERIFY(c.isTodayTo);
    QCOMPARE(c.layoutDays, 30);

    // An invalid start date writes neither the date nor the day count, and reads back
    // as today.
    ClusterChart d;
    d.isTodayFrom = false;
    d.dateFrom = QDate();
    d.layoutDays = 10;
    const QJsonObject written = parse(d.toJson());
    QVERIFY(!written.contains("dateFrom"));
    QVERIFY(!written.contains("layoutDays"));
    // The flag is written as it stands, without a date beside it. On reading, the missing date
    // turns it back to true, so this state does not survive a round trip.
    QCOMPARE(written.value("isTodayFrom"), QJsonValue(false));
    ClusterChart e;
    QVERIFY(e.fromJson(d.toJson()));
    QVERIFY(e.isTodayFrom);

    // A text that is no date reads as an invalid one.
    o = base;
    o.insert("isTodayFrom", false);
    // Dates in the record are day/month/year, so this order does not parse. Unlike a missing date,
    // an unreadable one leaves the flag off and the date invalid.
    o.insert("dateFrom", "2026-11-02");
    QVERIFY(e.fromJson(text(o)));
    QVERIFY(!e.isTodayFrom);
    QVERIFY(!e.dateFrom.isValid());
}

void tst_ChartSettings::userSizes_data()
{
    QTest::addColumn<double>("size");
    QTest::addColumn<QString>("written");

    // An empty expected text means the key must be absent, which holds for zero and for negative
    // sizes.
    QTest::newRow("0") << 0.0 << QString();
    QTest::newRow("-1") << -1.0 << QString();
    QTest::newRow("1.5") << 1.5 << QStringLiteral("1.5");
    QTest::newRow("2") << 2.0 << QStringLiteral("2");
    // Twelve digits are written, and whole numbers come without a decimal point, so 2.0 is stored
    // as "2".
    QTest::newRow("1/3") << 1.0 / 3 << QStringLiteral("0.333333333333");
}

void tst_ChartSettings::userSizes()
{
    QFETCH(double, size);
    QFETCH(QString, written);

    ClusterChart c;
    c.userSizeX = c.userSizeY = size;
    c.viewSizeX = 800;
    c.viewSizeY = 600;
    const QJsonObject o = parse(c.toJson());
    QCOMPARE(o.contains("userSizeX"), !written.isEmpty());
    // The view size goes with the user size: 800 is written only when userSizeX is positive.
    QCOMPARE(o.contains("viewSizeX"), !written.isEmpty());
    QCOMPARE(o.value("userSizeX").toString(), written);
    QCOMPARE(o.value("userSizeY").toString(), written);

    ClusterChart d;
    QVERIFY(d.fromJson(c.toJson()));
    // The comparison is with the written text and not with the original size, because 1/3 loses
    // its later digits in the record.
    QCOMPARE(d.userSizeX, written.isEmpty() ? 0.0 : written.toDouble());
    // A view size that was not written comes back as 0, not as the 800 set above.
    QCOMPARE(d.viewSizeX, written.isEmpty() ? 0 : 800);
    QCOMPARE(d.viewSizeY, written.isEmpty() ? 0 : 600);
}

void tst_ChartSettings::times()
{
    ClusterChart c;
    // The two times differ in form: "09:30" matches the expected hours and minutes, while the
    // seconds in "16:00:00" make that time invalid instead of being dropped.
    QVERIFY(c.fromJson(R"({"tickSize":1,"tf":60,"timeFrom":"09:30","timeTo":"16:00:00"})"));
    QCOMPARE(c.timeFrom, QTime(9, 30, 0));
    QVERIFY(!c.timeTo.isValid());
    const QJsonObject o = parse(c.toJson());
    QCOMPARE(o.value("timeFrom").toString(), QStringLiteral("09:30"));
    QVERIFY(!o.contains("timeTo"));
    // Left out, the time keeps the reset value.
    QVERIFY(c.fromJson(c.toJson()));
    QCOMPARE(c.timeTo, QTime(23, 59));
}

void tst_ChartSettings::nestedValuesAreStrings()
{
    ClusterChart c;
    setEverything(c, true);
    const QJsonObject o = parse(c.toJson());
    for (const char *key : kNested) {
        const QJsonValue v = o.value(QLatin1String(key));
        // A missing key gives an undefined value, which is not a string either, so this also
        // catches a key that was not written.
        QVERIFY2(v.isString(), key);
        QJsonParseError err;
        const QJsonDocument doc = QJsonDocument::fromJson(v.toString().toUtf8(), &err);
        QVERIFY2(err.error == QJsonParseError::NoError, key);
        QVERIFY2(doc.isArray() || doc.isObject(), key);
    }
    // A fresh document writes its letters only once they were changed.
    QVERIFY(!parse(ClusterChart().toJson()).contains("classicSym"));
}

void tst_ChartSettings::damagedNestedValueIsLoggedAndKept_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QJsonValue>("value");

    // The rows cover different kinds of damage: text that is not JSON, a JSON value where a string
    // belongs, and valid JSON of the wrong kind, such as "{}" for a list or "[]" for a study.
    QTest::newRow("grid text") << "grid" << QJsonValue("{not json");
    QTest::newRow("grid as an object") << "grid" << QJsonValue(QJsonObject{{"a", 1}});
    QTest::newRow("vhist2 text") << "vhist2" << QJsonValue("nonsense");
    QTest::newRow("hhist number") << "hhist" << QJsonValue(3);
    QTest::newRow("vwap object text") << "vwap" << QJsonValue("{}");
    QTest::newRow("tarnex text") << "tarnex" << QJsonValue("][");
    QTest::newRow("comboList text") << "comboList" << QJsonValue("x");
    QTest::newRow("classicSym text") << "classicSym" << QJsonValue("{}");
    QTest::newRow("stATR text") << "stATR" << QJsonValue("[]");
}

void tst_ChartSettings::damagedNestedValueIsLoggedAndKept()
{
    QFETCH(QString, key);
    QFETCH(QJsonValue, value);

    ClusterChart c;
    setEverything(c, true);
    QJsonObject o = parse(c.toJson());
    // Taken before the damage, as the expected result for the keys that the reset does not touch.
    const QJsonValue before = o.value(key);
    o.insert(key, value);

    // Only the record's own line is asserted; the lists may add theirs.
    QLoggingCategory::setFilterRules(QStringLiteral("*.warning=false\n"
                                                    "tarnex.chart.doc.warning=true"));
    QTest::ignoreMessage(QtWarningMsg,
                         qPrintable(QStringLiteral("chart record: %1 not read, kept as it was")
                                            .arg(key)));
    // The result is held back until the logging rules are restored. A failing QVERIFY returns at
    // once and would leave warnings switched off for the tests that follow.
    const bool ok = c.fromJson(text(o));
    QLoggingCategory::setFilterRules(QString());
    QVERIFY(ok);
    // The record reads on past the damaged value.
    QCOMPARE(c.chartBarType, 4);
    QCOMPARE(c.dateTo, QDate(2026, 12, 1));
    // The list is as the reset (or the earlier state) left it.
    const bool resetByReset = key == "grid" || key == "vhist2" || key == "hhist" || key == "vwap";
    // For the four lists that the reset refills, a new chart gives the expected text; the others
    // must still write what setEverything put there.
    const QJsonValue expected = resetByReset ? parse(ClusterChart().toJson()).value(key) : before;
    QCOMPARE(parse(c.toJson()).value(key), expected);
}

void tst_ChartSettings::studyTextWithoutSchemaIsCarried()
{
    const QString atr = QStringLiteral(
            R"({"bools":[["Show",true]],"colors":[],"ints":[["Period",33]],"strings":[]})");
    QJsonObject o{{"tickSize", 1}, {"tf", 60}, {"stATR", atr}};
    ClusterChart c;
    QVERIFY(c.fromJson(text(o)));
    // Without keys the group cannot take the text in, so it is held aside and written back
    // character for character.
    QCOMPARE(parse(c.toJson()).value("stATR").toString(), atr);
    // A record without the key keeps it.
    QVERIFY(c.fromJson(R"({"tickSize":1,"tf":60})"));
    QCOMPARE(parse(c.toJson()).value("stATR").toString(), atr);

    // Once the group has its keys, the kept text fills them.
    c.stATR.setBool("Show", false);
    // The 14 is a placeholder that creates the key; the carried 33 must overwrite it.
    c.stATR.setInt("Period", 14);
    c.applyCarriedStudyTexts();
    QVERIFY(c.stATR.getBool("Show"));
    QCOMPARE(c.stATR.getInt("Period"), 33);
    // Applied texts are removed, so a later call cannot put old values over newer ones.
    QVERIFY(c.carriedStudyTexts.isEmpty());

    // A group with keys reads the text itself.
    o.insert("stATR", R"({"ints":[["Period",7]]})");
    // The group has its keys by now, so the value is there right after the read, with no call to
    // applyCarriedStudyTexts.
    QVERIFY(c.fromJson(text(o)));
    QCOMPARE(c.stATR.getInt("Period"), 7);
}

void tst_ChartSettings::classicLetters()
{
    ClassicSymSave s;
    s.setDefaults();
    QVERIFY(!s.changed);
    QString order;
    for (const TpoLetter &l : std::as_const(s.letters))
        order += l.symbol;
    // The order is A to Q, then a to z, then R to V: 17 + 26 + 5 = 48 letters. Lowercase a
    // therefore sits at index 17, which is used below.
    const QString defaults = QStringLiteral("ABCDEFGHIJKLMNOPQabcdefghijklmnopqrstuvwxyzRSTUV");
    QCOMPARE(order, defaults);

    // Of the four elements only the first names a letter. "zz" is too long, 5 is not text and "?"
    // is not in the list; they are passed over without failing the read.
    const QJsonArray arr{QJsonObject{{"s", "A"}, {"c", "#ff0000"}},
                         QJsonObject{{"s", "zz"}, {"c", "#00ff00"}},
                         QJsonObject{{"s", 5}, {"c", "#00ff00"}},
                         QJsonObject{{"s", "?"}, {"c", "#00ff00"}}};
    QVERIFY(s.fromJson(QJsonDocument(arr).toJson()));
    QVERIFY(s.changed);
    QCOMPARE(s.letters.size(), 48);
    for (int i = 0; i < s.letters.size(); ++i) {
        QCOMPARE(s.letters.at(i).symbol, defaults.at(i));
        QCOMPARE(s.letters.at(i).color, i == 0 ? QColor("#ff0000") : QColor("#C0C0C0"));
    }

    // Written in list order as "s" and "c"; a missing "c" reads as an invalid colour.
    const QJsonArray out = QJsonDocument::fromJson(s.toJson()).array();
    QCOMPARE(out.size(), 48);
    QCOMPARE(out.at(0).toObject(), (QJsonObject{{"s", "A"}, {"c", "#ff0000"}}));
    // Colours are written in lowercase, although the default is spelled #C0C0C0 above.
    QCOMPARE(out.at(17).toObject(), (QJsonObject{{"s", "a"}, {"c", "#c0c0c0"}}));
    QVERIFY(s.fromJson(R"([{"s":"B"}])"));
    QCOMPARE(QJsonDocument::fromJson(s.toJson()).array().at(1).toObject().value("c"),
             QJsonValue("invalid"));

    // A damaged text changes nothing and leaves the flag.
    s.setDefaults();
    QTest::ignoreMessage(QtWarningMsg, "TPO letters not read, kept");
    QVERIFY(!s.fromJson("{\"s\":\"A\"}"));
    QVERIFY(!s.changed);
}

void tst_ChartSettings::classicLettersInTheRecord()
{
    ClusterChart c;
    c.classicSym.letters[2].color = QColor("#0000ff");
    // Not written while the flag is clear, so a read keeps what the document holds.
    QVERIFY(!parse(c.toJson()).contains("classicSym"));
    QVERIFY(c.fromJson(c.toJson()));
    QCOMPARE(c.classicSym.letters.at(2).color, QColor("#0000ff"));

    ClusterChart d;
    d.classicSym.letters[0].color = QColor("#ff00ff");
    d.classicSym.changed = true;
    // The record of d holds all 48 letters and not just the changed one. That is why the blue at
    // index 2 in c goes back to grey, while in the read above, with no key present, it stayed.
    QVERIFY(c.fromJson(d.toJson()));
    QVERIFY(c.classicSym.changed);
    QCOMPARE(c.classicSym.letters.at(0).color, QColor("#ff00ff"));
    QCOMPARE(c.classicSym.letters.at(2).color, QColor("#C0C0C0"));
    c.classicSym.setDefaults();
    QVERIFY(!c.classicSym.changed);
}

void tst_ChartSettings::secondBarsTimeFrame_data()
{
    QTest::addColumn<int>("timeFrame");
    QTest::addColumn<int>("shift");
    QTest::addColumn<QList<QDateTime>>("times");
    QTest::addColumn<QList<qint64>>("volumes");

    // The volumes 1, 2 and 4 give a different sum for each grouping, so a total tells which
    // elements share a bar: 3 is the first two, 6 the last two.
    QTest::newRow("60 as sent") << 60 << 0 << QList<QDateTime>{at(10, 0), at(10, 3), at(10, 7)}
                                << QList<qint64>{1, 2, 4};
    QTest::newRow("300 aligned") << 300 << 0 << QList<QDateTime>{at(10, 0), at(10, 5)}
                                 << QList<qint64>{3, 4};
    QTest::newRow("60 shifted 2 min")
            << 60 << 2 << QList<QDateTime>{at(10, 2), at(10, 5), at(10, 9)}
            << QList<qint64>{1, 2, 4};
    // The shift comes before the alignment. 10:00 becomes 10:02 and falls in the 10:00 bar; 10:03
    // and 10:07 become 10:05 and 10:09 and share the 10:05 bar.
    QTest::newRow("300 shifted 2 min")
            << 300 << 2 << QList<QDateTime>{at(10, 0), at(10, 5)} << QList<qint64>{1, 6};
}

void tst_ChartSettings::secondBarsTimeFrame()
{
    QFETCH(int, timeFrame);
    QFETCH(int, shift);
    QFETCH(QList<QDateTime>, times);
    QFETCH(QList<qint64>, volumes);

    // Declared before the chart, so the symbol behind the chart's pointer is destroyed after it.
    SymbolInfoItem sym;
    ClusterChart c;
    c.instrument = &sym;
    c.timeFrame = timeFrame;
    c.chart2TimeShift = shift;
    const QJsonArray arr{ohlc(secs(10, 0), "10", "11", "12", "9", "1"),
                         ohlc(secs(10, 3), "11", "12", "13", "10", "2"),
                         ohlc(secs(10, 7), "12", "13", "14", "11", "4")};
    c.loadClassicBars(arrayText(arr), QDate(2026, 12, 15));
    QCOMPARE(c.bars.size(), times.size());
    // secondBars has one entry for each bar at the same index. The size checks also guard the
    // indexing in the loop.
    QCOMPARE(c.secondBars.size(), times.size());
    for (int i = 0; i < times.size(); ++i) {
        QCOMPARE(c.bars.at(i).time, times.at(i));
        QVERIFY(!c.bars.at(i).label.isEmpty());
        QCOMPARE(c.secondBars.at(i).volume, volumes.at(i));
    }
    if (timeFrame == 300 && shift == 0) {
        // Two elements in one bar: first open, last close, widest range.
        const SecondBar &b = c.secondBars.at(0);
        QCOMPARE(b.open, 10.0);
        QCOMPARE(b.close, 12.0);
        QCOMPARE(b.high, 13.0);
        QCOMPARE(b.low, 9.0);
    }
}

void tst_ChartSettings::secondBarsSplit_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<double>("open");
    QTest::addColumn<qint64>("volume");
    QTest::addColumn<qint64>("deltaTick");
    QTest::addColumn<qint64>("deltaAggr");

    // With coefficient 2 the prices double, 10 to 20, while the counts halve and lose their
    // fraction toward zero: 5 to 2, -5 to -2, 7 to 3. Kind 2 changes the counts in the same way
    // and leaves the prices.
    QTest::newRow("kind 1: prices and counts") << 1 << 20.0 << qint64(2) << qint64(-2) << qint64(3);
    QTest::newRow("kind 2: counts only") << 2 << 10.0 << qint64(2) << qint64(-2) << qint64(3);
}

void tst_ChartSettings::secondBarsSplit()
{
    QFETCH(int, kind);
    QFETCH(double, open);
    QFETCH(qint64, volume);
    QFETCH(qint64, deltaTick);
    QFETCH(qint64, deltaAggr);

    SymbolInfoItem sym2;
    // The split is five days after the day loaded first, so those bars lie before it and are
    // adjusted.
    sym2.splits.append({QDate(2026, 12, 20), 2.0, kind});
    ClusterChart c;
    c.instrument2 = &sym2;
    const QJsonArray arr{ohlc(secs(10, 0), "10", "11", "12", "9", "5", "-5", "7")};
    c.loadClassicBars(arrayText(arr), QDate(2026, 12, 15));
    const SecondBar &b = c.secondBars.at(0);
    QCOMPARE(b.open, open);
    // The sent high is 2 above the open. Kind 1 doubles that distance, giving 24 for an open of
    // 20; kind 2 leaves 12 for 10.
    QCOMPARE(b.high, open + 2 * (kind == 1 ? 2 : 1));
    QCOMPARE(b.volume, volume);
    QCOMPARE(b.deltaTick, deltaTick);
    QCOMPARE(b.deltaAggr, deltaAggr);

    // A day after the split takes no coefficient.
    ClusterChart d;
    d.instrument2 = &sym2;
    d.loadClassicBars(arrayText(arr), QDate(2026, 12, 21));
    QCOMPARE(d.secondBars.at(0).open, 10.0);
    QCOMPARE(d.secondBars.at(0).volume, 5);
}

void tst_ChartSettings::secondBarsRounding_data()
{
    QTest::addColumn<double>("step");
    QTest::addColumn<QString>("price");
    QTest::addColumn<double>("rounded");

    // 100.13 / 0.25 is 400.52, which rounds to 401 steps, or 100.25. In the next row 400.48 rounds
    // to 400 steps, or 100.
    QTest::newRow("up") << 0.25 << "100.13" << 100.25;
    QTest::newRow("down") << 0.25 << "100.12" << 100.0;
    // 100.125 has an exact binary form, so this is a true half: 400.5 steps go to 401, and in the
    // next row -400.5 goes to -401.
    QTest::newRow("half away from zero") << 0.25 << "100.125" << 100.25;
    QTest::newRow("negative half") << 0.25 << "-100.125" << -100.25;
    QTest::newRow("no step: as sent") << 0.0 << "100.13" << 100.13;
}

void tst_ChartSettings::secondBarsRounding()
{
    QFETCH(double, step);
    QFETCH(QString, price);
    QFETCH(double, rounded);

    ClusterChart c;
    c.priceStep2 = step;
    c.loadClassicBars(arrayText({ohlc(secs(10, 0), price, price, price, price)}),
                      QDate(2026, 12, 15));
    const SecondBar &b = c.secondBars.at(0);
    QCOMPARE(b.open, rounded);
    QCOMPARE(b.close, rounded);
    QCOMPARE(b.high, rounded);
    QCOMPARE(b.low, rounded);
}

void tst_ChartSettings::secondBarsHeikinAshi()
{
    ClusterChart c;
    // The second bar's haOpen is built from the haOpen and haClose of the first, so the bars have
    // to be worked out in time order.
    const QJsonArray arr{ohlc(secs(10, 0), "10", "12", "13", "9"),
                         ohlc(secs(10, 1), "12", "11", "14", "10")};
    c.loadClassicBars(arrayText(arr), QDate(2026, 12, 15));
    const SecondBar &a = c.secondBars.at(0);
    QCOMPARE(a.haClose, 11.0);   // (13 + 9 + 10 + 12) / 4
    QCOMPARE(a.haOpen, 10.0);    // the entry's open
    QCOMPARE(a.haHigh, 13.0);
    QCOMPARE(a.haLow, 9.0);
    const SecondBar &b = c.secondBars.at(1);
    QCOMPARE(b.haClose, 11.75);  // (14 + 10 + 12 + 11) / 4
    QCOMPARE(b.haOpen, 10.5);    // (10 + 11) / 2
    QCOMPARE(b.haHigh, 14.0);
    QCOMPARE(b.haLow, 10.0);
}

void tst_ChartSettings::secondBarsMiddleInsertion()
{
    ClusterChart c;
    // The two bars leave a gap at 10:01 for the second load to fill.
    addBar(c, at(10, 0), 100, 101);
    addBar(c, at(10, 2), 100, 101);
    c.loadClassicBars(arrayText({ohlc(secs(10, 0), "50", "51", "52", "49", "1"),
                                 ohlc(secs(10, 2), "60", "61", "62", "59", "2")}),
                      QDate(2026, 12, 15));
    QCOMPARE(c.secondBars.size(), 2);
    // The new bar pushes 10:02 from index 1 to 2, and its secondBars entry has to move with it.
    // Otherwise the 60 open would end up beside the 10:01 bar. The entries of the first load must
    // also survive the second.
    c.loadClassicBars(arrayText({ohlc(secs(10, 1), "55", "56", "57", "54", "3")}),
                      QDate(2026, 12, 15));
    QCOMPARE(c.bars.size(), 3);
    QCOMPARE(c.secondBars.size(), 3);
    QCOMPARE(c.bars.at(1).time, at(10, 1));
    QCOMPARE(c.secondBars.at(0).open, 50.0);
    QCOMPARE(c.secondBars.at(1).open, 55.0);
    QCOMPARE(c.secondBars.at(2).open, 60.0);
    QCOMPARE(c.secondBars.at(2).volume, 2);
    QCOMPARE(c.bars.at(2).low, 100.0);
}

void tst_ChartSettings::secondBarsMissingPricesChangeNothing()
{
    ClusterChart c;
    c.loadClassicBars(arrayText({ohlc(secs(10, 0), "10", "11", "12", "9", "1")}),
                      QDate(2026, 12, 15));
    // "ph" unreadable, "po" and "pl" missing, "pc" empty of digits: only the counts add.
    QJsonObject bad = ohlc(secs(10, 0), QString(), "x", "abc", QString(), "2");
    c.loadClassicBars(arrayText({bad}), QDate(2026, 12, 15));
    const SecondBar &b = c.secondBars.at(0);
    QCOMPARE(b.open, 10.0);
    QCOMPARE(b.close, 11.0);
    QCOMPARE(b.high, 12.0);
    QCOMPARE(b.low, 9.0);
    // The counts of both loads add up, 1 + 2, even though the second brought no usable price.
    QCOMPARE(b.volume, 3);
    QCOMPARE(c.secondLow, 9.0);
    QCOMPARE(c.secondHigh, 12.0);

    // On an empty entry the missing prices stay missing.
    ClusterChart d;
    d.loadClassicBars(arrayText({ohlc(secs(10, 0), "10", "11", "abc", QString(), "")}),
                      QDate(2026, 12, 15));
    // A missing price is held as NaN. NaN does not equal itself, so a plain comparison would not
    // find it.
    QVERIFY(std::isnan(d.secondBars.at(0).high));
    QVERIFY(std::isnan(d.secondBars.at(0).low));
    QCOMPARE(d.secondBars.at(0).volume, 0);
    // The extremes come from highs and lows alone; the open of 10 and the close of 11 do not stand
    // in for them.
    QVERIFY(std::isnan(d.secondLow));
    QVERIFY(std::isnan(d.secondHigh));
}

void tst_ChartSettings::secondBarsWithoutTimeAreSkipped()
{
    ClusterChart c;
    QJsonObject noTime = ohlc(0, "10", "11", "12", "9", "1");
    noTime.remove("m");
    QJsonObject badTime = noTime;
    // A clock time is not the number of seconds that "m" should hold, so it counts as unreadable.
    badTime.insert("m", "12:00");
    // The bad elements are counted and reported together in one warning, not one line each.
    QTest::ignoreMessage(QtWarningMsg,
                         "second-symbol bars: 2 elements without a readable time skipped");
    // The good element stands between the two bad ones, so the test fails if the first bad element
    // stops the loop.
    c.loadClassicBars(arrayText({noTime, ohlc(secs(10, 0), "10", "11", "12", "9", "1"),
                                 badTime}),
                      QDate(2026, 12, 15));
    QCOMPARE(c.bars.size(), 1);
    QCOMPARE(c.bars.at(0).time, at(10, 0));
}

void tst_ChartSettings::secondBarsNotAnArray()
{
    ClusterChart c;
    addBar(c, at(10, 0), 100, 101);
    QTest::ignoreMessage(QtWarningMsg,
                         "second-symbol bars: the reply is not a JSON array, ignored");
    // This is valid JSON, but an object. The existing bar stays and no second entries are made for
    // it, so here the two lists differ in length.
    c.loadClassicBars(QStringLiteral(R"({"m":"1"})"), QDate(2026, 12, 15));
    QCOMPARE(c.bars.size(), 1);
    QVERIFY(c.secondBars.isEmpty());
}

void tst_ChartSettings::secondBarsDeltaAndExtremes()
{
    SymbolInfoItem sym;
    ClusterChart c;
    c.instrument = &sym;
    // A second price maps to the main scale as refPrice + (price - refPrice2) / priceStep2 *
    // priceStep. For 50.25 that is 100 + 0.5 * 0.25 = 100.125.
    c.priceStep = 0.25;
    c.priceStep2 = 0.5;
    c.refPrice = 100;
    c.refPrice2 = 50;
    addBar(c, at(10, 0), 100, 101);
    addBar(c, at(10, 1), 100, 101);
    c.loadClassicBars(arrayText({ohlc(secs(10, 0), "50", "50.5", "51", "49.5"),
                                 ohlc(secs(10, 1), "51", "52", "53", "50.5")}),
                      QDate(2026, 12, 15));
    // Bar 0: second mid 50.25 maps to 100.125; bar mid 100.5: two ticks below.
    QCOMPARE(c.bars.at(0).chart2Delta, -2);
    // Bar 1: second mid 51.75 maps to 100.875; one and a half ticks above, rounded to 2.
    QCOMPARE(c.bars.at(1).chart2Delta, 2);
    // The extremes span all loaded bars: the low comes from the first and the high from the
    // second.
    QCOMPARE(c.secondLow, 49.5);
    QCOMPARE(c.secondHigh, 53.0);
}

// Runs the tests with a core application and no GUI, so no display is needed. The moc include
// after it is required because the Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(tst_ChartSettings)
#include "tst_chartsettings.moc"
