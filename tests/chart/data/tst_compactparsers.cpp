/*
 * Feeds small hand-written JSON payloads to the static parsers of TodayChart and checks the
 * records, bars and cells that come out. The one-record parsers fill a struct passed by the
 * caller, who also carries the previous open interest and total volume from call to call. The
 * chart parsers fold records into a ClusterChart: price levels create the bars, while bar records
 * and hidden-volume records land in a bar that must already exist, so their tests call
 * findOrAddBar first. Times are built from one fixed UTC noon, which keeps results independent of
 * the machine's zone. The last tests drive sizes and sums past their integer types and expect the
 * end of the range.
 */
#include "chart/data/clusterchart.h"
#include "market/symbolinfoitem.h"
#include "stream/todaychart.h"
#include "stream/tradeinfo.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QSignalSpy>
#include <QTest>

#include <climits>
#include <cmath>
#include <limits>

namespace {
const QDateTime Noon(QDate(2026, 3, 2), QTime(12, 0), Qt::UTC);
// Must stay below Noon: namespace-scope objects of one source are initialised in the order they
// are written, and this one reads Noon.
const qint64 NoonS = Noon.toSecsSinceEpoch();

// Text that is not a JSON array gives an empty array here without an error, so a typo in a test's
// JSON shows up later as missing records.
QJsonArray arrayOf(const QByteArray &json)
{
    return QJsonDocument::fromJson(json).array();
}

// Returns bare digits. Callers add the quotes themselves, because the parsers expect "m" as a
// string of epoch seconds.
QByteArray secs(qint64 offset = 0)
{
    return QByteArray::number(NoonS + offset);
}

// The tick size set here belongs to the instrument. The chart parsers also take a tick size as an
// argument of their own, so a test that changes one has to think of the other.
SymbolInfoItem instrument(double tick = 0.25)
{
    SymbolInfoItem s;
    s.id = 7;
    s.idSecType = 3;
    s.idExch = 5;
    s.md = tick;
    return s;
}

// A field a user sees, by name, and its value.
using Fields = QList<QPair<QString, qint64>>;

// A field of the chart's first bar, or of the chart's maxima.
qint64 fieldOf(const ClusterChart &chart, const QString &name)
{
    // Needs a chart with at least one bar, since at(0) asserts on an empty list. The caller checks
    // the bar count first.
    const ClusterChartItem &bar = chart.bars.at(0);
    if (name == QLatin1String("rangeTicks"))
        return bar.rangeTicks;
    if (name == QLatin1String("deltaSinceHigh"))
        return bar.deltaSinceHigh;
    if (name == QLatin1String("deltaSinceLow"))
        return bar.deltaSinceLow;
    if (name == QLatin1String("hiddenVolume"))
        return bar.hiddenVolume;
    // value(0) yields a default-built level when the list is empty, so a missing level shows up as
    // a wrong number in the caller's message and not as an assert.
    if (name == QLatin1String("level volume"))
        return bar.hiddenLevels.value(0).volume;
    if (name == QLatin1String("level trades"))
        return bar.hiddenLevels.value(0).trades;
    if (name == QLatin1String("volumeWithHidden"))
        return chart.vertHistMax.volumeWithHidden;
    // A misspelt field name in a data row aborts the run. QVERIFY could not be used here, as it
    // expands to a plain return and this function returns a value.
    qFatal("no field %s", qPrintable(name));
    return 0;
}
} // namespace

// Qt Test runs each private slot as a test and pairs it with the slot of the same name plus
// "_data", which supplies its rows. Rename both together, or the QFETCH calls find no data. Column
// names and types must also match the QFETCH lines, and the values of a row follow the order of
// the addColumn calls.
class TstCompactParsers : public QObject
{
    Q_OBJECT
private slots:
    // Runs once before the tests and points QStandardPaths at test locations, so that code which
    // looks up a standard path does not touch the user's own files.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void oneSecond_data();
    void oneSecond();
    void openInterestChange_data();
    void openInterestChange();
    void totalVolumeGivesHidden();
    void serialiserRoundTrip_data();
    void serialiserRoundTrip();
    void serialiserKeys();
    void tradeList_data();
    void tradeList();
    void replayChunk();
    void splits_data();
    void splits();
    void session_data();
    void session();
    void priceLevelsFillCellsOnly();
    void priceLevelsSplitAndDayData();
    void barRecords();
    void barRecordEqualHighLater();
    void barRecordMissingPricesAreNone();
    void barRecordWithoutBarSkipped();
    void barRecordsOutsideSessionSkipped();
    void hiddenRecords();
    void badPayloadLeavesChart_data();
    void badPayloadLeavesChart();
    void lowestDeltaIsLargestNegative_data();
    void lowestDeltaIsLargestNegative();
    void recordsAtTheRangeEnds_data();
    void recordsAtTheRangeEnds();
    void sumsStopAtTheirRange_data();
    void sumsStopAtTheirRange();
};

void TstCompactParsers::oneSecond_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<double>("price");
    QTest::addColumn<qint64>("volume");
    QTest::addColumn<qint64>("deltaTick");
    QTest::addColumn<qint64>("deltaAggr");
    QTest::addColumn<qint64>("hiddenVolume");
    QTest::addColumn<int>("msec");
    QTest::addColumn<bool>("hasBidAsk");
    QTest::addColumn<qint64>("maxTrade");
    const QByteArray m = "\"m\":\"" + secs() + "\"";
    // The largest trade keeps its sign: "mt" of -4 must come out as -4, not as a size of 4.
    QTest::newRow("full") << "[{" + m + ",\"ms\":250,\"p\":\"101.25\",\"v\":\"7\",\"mt\":\"-4\","
                                         "\"t\":\"3\",\"b\":\"101\",\"a\":\"101.5\",\"dt\":\"5\","
                                         "\"da\":\"-2\"}]"
                          << 101.25 << qint64(7) << qint64(5) << qint64(-2) << qint64(0) << 250
                          << true << qint64(-4);
    // The wire format is strict about types. Price, volume and deltas must be strings and "ms" a
    // number; the wrong kind is not converted but reads as 0, as both directions show here.
    QTest::newRow("numbers instead of strings read as 0")
            << "[{" + m + ",\"p\":101.25,\"v\":7,\"dt\":5,\"da\":-2,\"ms\":\"5\"}]" << 0.0
            << qint64(0) << qint64(0) << qint64(0) << qint64(0) << 0 << false << qint64(0);
    QTest::newRow("ms 999") << "[{" + m + ",\"ms\":999,\"p\":\"1\",\"v\":\"1\"}]" << 1.0
                            << qint64(1) << qint64(0) << qint64(0) << qint64(0) << 999 << false
                            << qint64(0);
    // The record carries deltas of 5, but "h" marks the whole trade volume as hidden: both deltas
    // are dropped to 0 and the hidden volume becomes the full 5.
    QTest::newRow("h hidden: deltas 0, hidden volume = volume")
            << "[{" + m + ",\"p\":\"2\",\"v\":\"5\",\"dt\":\"5\",\"da\":\"5\",\"h\":1}]" << 2.0
            << qint64(5) << qint64(0) << qint64(0) << qint64(5) << 0 << false << qint64(0);
    // Bid and ask count as a pair. With just one of them present, both stay NaN.
    QTest::newRow("b without a: no bid, no ask")
            << "[{" + m + ",\"p\":\"3\",\"v\":\"1\",\"b\":\"2.5\"}]" << 3.0 << qint64(1)
            << qint64(0) << qint64(0) << qint64(0) << 0 << false << qint64(0);
    QTest::newRow("missing fields and bad text read as 0")
            << "[{" + m + ",\"p\":\"abc\"}]" << 0.0 << qint64(0) << qint64(0) << qint64(0)
            << qint64(0) << 0 << false << qint64(0);
    // The same text is kept or dropped by the width of its field: 9000000000 fits the 64-bit
    // volume, but is above 2147483647 and so turns into 0 for "mt". It is neither cut to its low
    // bits nor held at the limit.
    QTest::newRow("32-bit field out of range is 0")
            << "[{" + m + ",\"p\":\"1\",\"v\":\"9000000000\",\"mt\":\"9000000000\"}]" << 1.0
            << qint64(9000000000) << qint64(0) << qint64(0) << qint64(0) << 0 << false
            << qint64(0);
}

void TstCompactParsers::oneSecond()
{
    QFETCH(QByteArray, json);
    QFETCH(double, price);
    QFETCH(qint64, volume);
    QFETCH(qint64, deltaTick);
    QFETCH(qint64, deltaAggr);
    QFETCH(qint64, hiddenVolume);
    QFETCH(int, msec);
    QFETCH(bool, hasBidAsk);
    QFETCH(qint64, maxTrade);
    Tick1secItem rec;
    // -1 means that no earlier value is known. Both variables are passed by reference and updated
    // by the parser.
    qint64 prevOi = -1;
    qint64 prevTv = -1;
    TodayChart::parseTradesJson(arrayOf(json), 0, rec, prevOi, prevTv);
    QCOMPARE(rec.time, Noon);
    QCOMPARE(rec.preciseTime, Noon.addMSecs(msec));
    QCOMPARE(rec.price, price);
    QCOMPARE(rec.volume, volume);
    QCOMPARE(rec.deltaTick, deltaTick);
    QCOMPARE(rec.deltaAggr, deltaAggr);
    QCOMPARE(rec.hiddenVolume, hiddenVolume);
    QCOMPARE(rec.maxTrade, maxTrade);
    QCOMPARE(!std::isnan(rec.bid) && !std::isnan(rec.ask), hasBidAsk);
    // Checked apart from the line above, which would also pass with one side set and the other NaN
    // when no pair is expected.
    QCOMPARE(std::isnan(rec.bid), std::isnan(rec.ask));
    QCOMPARE(rec.openInterest, qint64(-1));
    // The records have no "oi", so the carried value must still say "unknown".
    QCOMPARE(prevOi, qint64(-1));
}

void TstCompactParsers::openInterestChange_data()
{
    QTest::addColumn<QByteArray>("volume");
    QTest::addColumn<qint64>("change");
    // A change in open interest is believed up to twice the second's volume. Going from 1000 to
    // 1100 is 100: a volume of 40 allows 80, so the change is reported as 0, while a volume of 60
    // allows 120 and the 100 stands.
    QTest::newRow("100 exceeds twice 40: 0") << QByteArray("40") << qint64(0);
    QTest::newRow("100 within twice 60") << QByteArray("60") << qint64(100);
}

void TstCompactParsers::openInterestChange()
{
    QFETCH(QByteArray, volume);
    QFETCH(qint64, change);
    // Three seconds in a row: the first sets the base of 1000, the second moves to 1100 with the
    // row's volume, and the third has no open interest at all.
    const QJsonArray arr = arrayOf("[{\"m\":\"" + secs() + "\",\"p\":\"1\",\"v\":\"1\",\"oi\":\"1000\"},"
                                   "{\"m\":\"" + secs(1) + "\",\"p\":\"1\",\"v\":\"" + volume
                                   + "\",\"oi\":\"1100\"},{\"m\":\"" + secs(2) + "\"}]");
    Tick1secItem rec;
    qint64 prevOi = -1;
    qint64 prevTv = -1;
    TodayChart::parseTradesJson(arr, 0, rec, prevOi, prevTv);
    // With prevOi at -1 there is nothing to subtract from, so the first record must not report its
    // whole 1000 as a change.
    QCOMPARE(rec.oiChange, qint64(0));
    QCOMPARE(prevOi, qint64(1000));
    // The same rec and prevOi go in again on purpose: the change is the difference from the value
    // left by the call before, so the records have to be parsed in index order.
    TodayChart::parseTradesJson(arr, 1, rec, prevOi, prevTv);
    QCOMPARE(rec.openInterest, qint64(1100));
    QCOMPARE(rec.oiChange, change);
    TodayChart::parseTradesJson(arr, 2, rec, prevOi, prevTv);
    // A record without "oi" resets the carried value to -1, so a later record would start afresh
    // and not be compared across the gap.
    QCOMPARE(prevOi, qint64(-1));
}

void TstCompactParsers::totalVolumeGivesHidden()
{
    const QJsonArray arr = arrayOf("[{\"m\":\"" + secs() + "\",\"v\":\"5\",\"tv\":\"100\"},"
                                   "{\"m\":\"" + secs(1) + "\",\"v\":\"5\",\"tv\":\"120\"}]");
    Tick1secItem rec;
    qint64 prevOi = -1;
    qint64 prevTv = -1;
    TodayChart::parseTradesJson(arr, 0, rec, prevOi, prevTv);
    // The first total of 100 has no predecessor, so it must not be taken for hidden volume.
    QCOMPARE(rec.hiddenVolume, qint64(0));
    TodayChart::parseTradesJson(arr, 1, rec, prevOi, prevTv);
    QCOMPARE(rec.totalVolume, qint64(120));
    // The total rose by 20, from 100 to 120, but the record itself accounts for 5. The remaining
    // 15 traded without being shown.
    QCOMPARE(rec.hiddenVolume, qint64(15));
    QCOMPARE(prevTv, qint64(120));
}

void TstCompactParsers::serialiserRoundTrip_data()
{
    QTest::addColumn<bool>("hidden");
    QTest::addColumn<qint64>("oi");
    QTest::addColumn<double>("bid");
    // NaN and -1 stand for "absent" in memory. This row checks that they come back the same way
    // after passing through JSON.
    QTest::newRow("plain") << false << qint64(-1) << double(NAN);
    QTest::newRow("hidden, oi, bid and ask") << true << qint64(52000) << 4999.75;
}

void TstCompactParsers::serialiserRoundTrip()
{
    QFETCH(bool, hidden);
    QFETCH(qint64, oi);
    QFETCH(double, bid);
    Tick1secItem rec;
    rec.time = Noon;
    rec.preciseTime = Noon.addMSecs(321);
    rec.price = 5000.25;
    // The hidden row has to be consistent with what the parser derives from "h": deltas of 0 and a
    // hidden volume equal to the volume, here 9. Other values could not survive the round trip.
    rec.volume = hidden ? 9 : 12;
    rec.maxTrade = -6;
    rec.trades = 4;
    rec.deltaTick = hidden ? 0 : 3;
    rec.deltaAggr = hidden ? 0 : -5;
    rec.hidden = hidden ? 1 : 0;
    rec.hiddenVolume = hidden ? 9 : 0;
    rec.openInterest = oi;
    // Parsed with prevTv at -1, so this total has no earlier one to differ from and adds nothing
    // to the hidden volume of the plain row.
    rec.totalVolume = 777;
    rec.bid = bid;
    rec.ask = std::isnan(bid) ? bid : bid + 0.5;
    const QByteArray json = "[" + TodayChart::tick1secToJson(rec) + "]";
    Tick1secItem back;
    qint64 prevOi = -1;
    qint64 prevTv = -1;
    TodayChart::parseTradesJson(arrayOf(json), 0, back, prevOi, prevTv);
    QCOMPARE(back.time, rec.time);
    QCOMPARE(back.preciseTime, rec.preciseTime);
    QCOMPARE(back.price, rec.price);
    QCOMPARE(back.volume, rec.volume);
    QCOMPARE(back.maxTrade, rec.maxTrade);
    QCOMPARE(back.trades, rec.trades);
    QCOMPARE(back.deltaTick, rec.deltaTick);
    QCOMPARE(back.deltaAggr, rec.deltaAggr);
    QCOMPARE(back.hidden, rec.hidden);
    QCOMPARE(back.hiddenVolume, rec.hiddenVolume);
    QCOMPARE(back.openInterest, rec.openInterest);
    QCOMPARE(back.totalVolume, rec.totalVolume);
    // NaN is not equal to itself, so presence is compared instead of the value. The ask is then
    // compared in the row that has one.
    QCOMPARE(std::isnan(back.bid), std::isnan(rec.bid));
    if (!std::isnan(bid))
        QCOMPARE(back.ask, rec.ask);
}

void TstCompactParsers::serialiserKeys()
{
    Tick1secItem rec;
    rec.time = Noon;
    rec.preciseTime = Noon.addMSecs(5);
    rec.price = 1.5;
    rec.volume = 2;
    // Just the bid is set, so neither "b" nor "a" may appear in the output, matching the parser's
    // rule that they come as a pair.
    rec.bid = 1.25;
    // Compares the exact bytes, so key order matters as well. Zero values of "mt", "t", "dt" and
    // "da" are still written, while "h", "oi" and "tv" are left out when they hold their defaults.
    // "ms" is a number and the other values are strings.
    QCOMPARE(TodayChart::tick1secToJson(rec),
             "{\"m\":\"" + secs() + "\",\"ms\":5,\"p\":\"1.5\",\"v\":\"2\",\"mt\":\"0\",\"t\":\"0\","
                                    "\"dt\":\"0\",\"da\":\"0\"}");
}

void TstCompactParsers::tradeList_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<qint64>("aggr");
    QTest::addColumn<int>("hidden");
    QTest::addColumn<bool>("hasBid");
    QTest::addColumn<qint64>("oi");
    // In this format "dt" and "da" are JSON numbers, unlike the one-second records, where they are
    // strings.
    QTest::newRow("full") << QByteArray("{\"m\":\"" + secs() + "\",\"ms\":7,\"p\":\"9.5\",\"v\":\"3\","
                                        "\"dt\":-1,\"da\":1,\"h\":1,\"oi\":\"44\",\"b\":\"9\",\"a\":\"10\"}")
                          << qint64(1) << 1 << true << qint64(44);
    QTest::newRow("da and h absent, b without a")
            << QByteArray("{\"m\":\"" + secs() + "\",\"ms\":7,\"p\":\"9.5\",\"v\":\"3\",\"dt\":-1,\"b\":\"9\"}")
            << qint64(0) << 0 << false << qint64(-1);
    // Sides are reduced to their sign. Both values lie far outside 32 bits, so narrowing them
    // before taking the sign could give a wrong direction; they must end as -1 and 1.
    QTest::newRow("sides far past one are directions")
            << QByteArray("{\"m\":\"" + secs() + "\",\"ms\":7,\"p\":\"9.5\",\"v\":\"3\","
                          "\"dt\":-4000000000000000,\"da\":3000000000000000}")
            << qint64(1) << 0 << false << qint64(-1);
}

void TstCompactParsers::tradeList()
{
    QFETCH(QByteArray, json);
    QFETCH(qint64, aggr);
    QFETCH(int, hidden);
    QFETCH(bool, hasBid);
    QFETCH(qint64, oi);
    TradeInfo t;
    TodayChart::parseTradeListJson(QJsonDocument::fromJson(json).object(), 7, t);
    QCOMPARE(t.id, 7);
    QCOMPARE(t.tradeCount, 1);
    QCOMPARE(t.time, Noon.addMSecs(7));
    QCOMPARE(t.price, 9.5);
    QCOMPARE(t.volume, qint64(3));
    QCOMPARE(t.tickSide, qint64(-1));
    QCOMPARE(t.aggressorSide, aggr);
    QCOMPARE(t.hidden, hidden);
    QCOMPARE(!std::isnan(t.bid), hasBid);
    QCOMPARE(t.openInterest, oi);
    // None of the rows has a "tv", and a missing total is -1, not 0.
    QCOMPARE(t.totalVolume, qint64(-1));
}

void TstCompactParsers::replayChunk()
{
    ReplayChunk c;
    TodayChart::parseReplayChunkJson(
            QJsonDocument::fromJson("{\"m\":\"" + secs() + "\",\"d\":\"abc==\",\"g\":\"3\"}").object(), c);
    QCOMPARE(c.time, Noon);
    // The payload text is handed on as it came, still encoded.
    QCOMPARE(c.data, QStringLiteral("abc=="));
    QCOMPARE(c.group, 3);
    // Reuses the filled chunk, so the 0 below proves that a group which is not a number overwrites
    // the old 3 and does not leave it standing.
    TodayChart::parseReplayChunkJson(QJsonDocument::fromJson("{\"g\":\"x\"}").object(), c);
    QCOMPARE(c.group, 0);
}

void TstCompactParsers::splits_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<double>("price");
    QTest::newRow("kind 2 leaves prices") << 2 << 100.0;
    QTest::newRow("kind 1 multiplies prices") << 1 << 50.0;
}

void TstCompactParsers::splits()
{
    QFETCH(int, kind);
    QFETCH(double, price);
    SymbolInfoItem sym = instrument();
    // The two dates lie on either side of the day asked for below. A split counts for days before
    // its date, so for 2 March the one of 1 January is already in the data and just the 0.5 of 10
    // March applies. Using both would give 2.0.
    sym.splits = {{QDate(2026, 1, 1), 4.0, 1}, {QDate(2026, 3, 10), 0.5, kind}};
    // Starts as true, and k as an odd value, to show that a lookup without a match clears the flag
    // but leaves the kind alone.
    bool found = true;
    int k = -9;
    QCOMPARE(TodayChart::getSplitCoeff(QDate(2026, 3, 20), &sym, found, k), 1.0);
    QVERIFY(!found);
    QCOMPARE(k, -9);
    const double coeff = TodayChart::getSplitCoeff(QDate(2026, 3, 2), &sym, found, k);
    QVERIFY(found);
    QCOMPARE(coeff, 0.5);
    QCOMPARE(k, kind);
    Tick1secItem item;
    item.price = 100;
    item.volume = 7;
    item.deltaAggr = -3;
    item.maxTrade = 5;
    TodayChart::applySplitCoeff(item, k, coeff);
    QCOMPARE(item.price, price);
    // Volumes are divided by the coefficient: 7 / 0.5 = 14, with deltas and the largest trade
    // scaled alike and keeping their sign. The price is multiplied, 100 * 0.5 = 50, for kind 1 and
    // stays at 100 for kind 2.
    QCOMPARE(item.volume, qint64(14));
    QCOMPARE(item.deltaAggr, qint64(-6));
    QCOMPARE(item.maxTrade, qint64(10));
}

void TstCompactParsers::session_data()
{
    QTest::addColumn<QTime>("start");
    QTest::addColumn<QTime>("end");
    QTest::addColumn<QTime>("x");
    QTest::addColumn<bool>("kept");
    QTest::newRow("end 23:59, 23:59:30") << QTime(0, 0) << QTime(23, 59) << QTime(23, 59, 30) << true;
    // A start later than the end means that the session runs over midnight. The end minute counts
    // as a whole, so an end of 16:00 lasts until 16:00:59: 16:00:45 is kept and 16:01 is not.
    QTest::newRow("over midnight, 16:00:45 in the grace")
            << QTime(17, 0) << QTime(16, 0) << QTime(16, 0, 45) << true;
    QTest::newRow("over midnight, 16:01 out") << QTime(17, 0) << QTime(16, 0) << QTime(16, 1) << false;
    QTest::newRow("over midnight, 02:00 in") << QTime(17, 0) << QTime(16, 0) << QTime(2, 0) << true;
    QTest::newRow("before the start") << QTime(9, 30) << QTime(16, 15) << QTime(9, 29, 59) << false;
    QTest::newRow("grace ends at e + 59 s") << QTime(9, 30) << QTime(16, 15) << QTime(16, 15, 59) << true;
    QTest::newRow("after the grace") << QTime(9, 30) << QTime(16, 15) << QTime(16, 16) << false;
    // The grace after 23:59 stops at 23:59:59. If it ran past midnight, the end would become
    // smaller than the start and 00:00:30 would wrongly be taken in.
    QTest::newRow("23:59 + 59 s is 23:59:59, no wrap")
            << QTime(18, 0) << QTime(23, 59) << QTime(0, 0, 30) << false;
}

void TstCompactParsers::session()
{
    QFETCH(QTime, start);
    QFETCH(QTime, end);
    QFETCH(QTime, x);
    QFETCH(bool, kept);
    QCOMPARE(TodayChart::inSession(x, start, end), kept);
}

void TstCompactParsers::priceLevelsFillCellsOnly()
{
    const SymbolInfoItem sym = instrument();
    ClusterChart chart;
    chart.timeFrame = 300;
    // One-minute records go into a five-minute bar, so 12:00 and 12:01 share the bar that starts
    // at noon. The price 100.25 occurs in both minutes and must end in a single cell.
    const QByteArray json = "[{\"m\":\"" + secs() + "\",\"p\":\"100.25\",\"v\":\"10\",\"trcnt\":\"3\","
                            "\"dt\":\"4\",\"da\":\"-2\",\"mtr\":\"6\",\"mtk\":\"-8\",\"tkcnt\":\"2\"},"
                            "{\"m\":\"" + secs(60) + "\",\"p\":\"100.5\",\"v\":\"5\",\"trcnt\":\"1\"},"
                            "{\"m\":\"" + secs(60) + "\",\"p\":\"100.25\",\"v\":\"1\"}]";
    TodayChart::parseTickChartJson(json, 60, Noon.date(), 0, 300, 0.25, &chart, &sym,
                                   QTime(0, 0), QTime(23, 59));
    // Checked before at(0) is used: QCOMPARE leaves the test on failure, so an empty chart gives a
    // readable result and not an assert.
    QCOMPARE(chart.bars.size(), 1);
    const ClusterChartItem &bar = chart.bars.at(0);
    QCOMPARE(bar.time, Noon);
    QCOMPARE(bar.volume, qint64(16));
    QCOMPARE(bar.trades, 4);
    QCOMPARE(bar.cells.size(), 2);
    // Cells are in ascending price order. 100.25 collects 10 + 1 = 11 and 100.5 holds 5, which
    // gives the bar its 16 and makes 100.25 the price with the most volume. The extremes, 6 and
    // the signed -8, are not summed.
    QCOMPARE(bar.cells.at(0).volume, qint64(11));
    QCOMPARE(bar.cells.at(0).maxTick, qint64(-8));
    QCOMPARE(bar.cells.at(0).maxTrade, qint64(6));
    QCOMPARE(bar.cells.at(0).tickCount, 2);
    QCOMPARE(bar.cells.at(1).tickCount, 0);
    QCOMPARE(bar.pocPrice, 100.25);
    // Price levels leave the bar's prices to the bar records.
    QVERIFY(std::isnan(bar.open) && std::isnan(bar.high));
}

void TstCompactParsers::priceLevelsSplitAndDayData()
{
    SymbolInfoItem sym = instrument();
    sym.splits = {{QDate(2026, 4, 1), 2.0, 1}};
    ClusterChart chart;
    chart.timeFrame = 86460;
    // The record has no "m", so with this time frame the bar is placed at midnight UTC of the date
    // passed in.
    const QByteArray json = "[{\"p\":\"50.125\",\"v\":\"9\"}]";
    TodayChart::parseTickChartJson(json, 86460, Noon.date(), 0, 86460, 0.25, &chart, &sym,
                                   QTime(0, 0), QTime(23, 59));
    QCOMPARE(chart.bars.size(), 1);
    QCOMPARE(chart.bars.at(0).time, QDateTime(Noon.date(), QTime(0, 0), Qt::UTC));
    // The split of 1 April lies ahead, so the price becomes 50.125 * 2 = 100.25 and the volume 9 /
    // 2 = 4.5, which is rounded to 5.
    QCOMPARE(chart.bars.at(0).cells.at(0).price, 100.25);
    QCOMPARE(chart.bars.at(0).volume, qint64(5));
}

void TstCompactParsers::barRecords()
{
    const SymbolInfoItem sym = instrument();
    ClusterChart chart;
    chart.timeFrame = 300;
    // Bar records do not create bars. Without this call both would be skipped and at(0) below
    // would fail.
    chart.findOrAddBar(Noon);
    const QByteArray json =
            "[{\"m\":\"" + secs() + "\",\"po\":\"100\",\"pc\":\"101\",\"ph\":\"101.5\",\"pl\":\"99.75\","
            "\"d\":\"10\",\"cl\":\"4\",\"ch\":\"-3\",\"sl\":\"43230\",\"sh\":\"43250\",\"oi\":\"500\"},"
            "{\"m\":\"" + secs(60) + "\",\"po\":\"101\",\"pc\":\"100.5\",\"ph\":\"101.25\",\"pl\":\"100\","
            "\"d\":\"-6\",\"oi\":\"520\"}]";
    TodayChart::parseBarChartJson(json, 60, Noon.date(), 0, 300, 0.25, &chart, &sym, QTime(0, 0),
                                  QTime(23, 59));
    const ClusterChartItem &bar = chart.bars.at(0);
    QCOMPARE(bar.open, 100.0);
    QCOMPARE(bar.close, 100.5);
    // The last record starts at 12:01 and spans 60 seconds, so the close is put at its final
    // second, 60 + 59 = 119 after noon.
    QCOMPARE(bar.closeTime, Noon.addSecs(119));
    QCOMPARE(bar.high, 101.5);
    QCOMPARE(bar.low, 99.75);
    // "sl" and "sh" are seconds since midnight, not epoch seconds: 43200 is noon, so 43230 is
    // 12:00:30 and 43250 is 12:00:50. The low comes first, which gives the order of 1 below.
    QCOMPARE(bar.lowTime, Noon.addSecs(30));
    QCOMPARE(bar.highTime, Noon.addSecs(50));
    QCOMPARE(bar.highLowOrder, qint8(1));
    // Both ends count: (101.5 - 99.75) / 0.25 = 7 steps, plus 1 gives 8 price levels. The body is
    // a plain distance instead, 0.5 / 0.25 = 2.
    QCOMPARE(bar.rangeTicks, 8);
    // The second minute sets no new high or low, so its delta of -6 is added to what the first
    // left: -3 - 6 = -9 since the high and 4 - 6 = -2 since the low.
    QCOMPARE(bar.deltaSinceHigh, qint64(-9));
    QCOMPARE(bar.deltaSinceLow, qint64(-2));
    QCOMPARE(bar.bodyTicks, 2);
    // The bar keeps the open interest it began with, and the change runs from there to the last
    // record: 520 - 500 = 20.
    QCOMPARE(bar.openInterest, qint64(500));
    QCOMPARE(bar.oiChange, qint64(20));
    QCOMPARE(bar.haClose, (101.5 + 99.75 + 100 + 100.5) / 4);
    QCOMPARE(chart.chartHigh, 101.5);
}

void TstCompactParsers::barRecordEqualHighLater()
{
    const SymbolInfoItem sym = instrument();
    ClusterChart chart;
    chart.findOrAddBar(Noon);
    const QByteArray json =
            "[{\"m\":\"" + secs() + "\",\"po\":\"1\",\"pc\":\"1\",\"ph\":\"2\",\"pl\":\"1\",\"d\":\"5\","
            "\"cl\":\"1\",\"ch\":\"2\"},"
            "{\"m\":\"" + secs() + "\",\"po\":\"1\",\"pc\":\"1\",\"ph\":\"2\",\"pl\":\"1\",\"d\":\"5\","
            "\"cl\":\"1\",\"ch\":\"7\",\"sl\":\"43200\",\"sh\":\"43210\"}]";
    TodayChart::parseBarChartJson(json, 60, Noon.date(), 0, 60, 0.25, &chart, &sym, QTime(0, 0),
                                  QTime(23, 59));
    // Both records reach the same high of 2. The second one, with its time of 43210, takes over
    // the high, so the mark moves to 12:00:10.
    QCOMPARE(chart.bars.at(0).highTime, Noon.addSecs(10));
    QCOMPARE(chart.bars.at(0).deltaSinceHigh, qint64(7));
    // The low is treated the other way round: an equal low does not replace the first. Its delta
    // of 1 stays and the second record's 5 is added, giving 6; taking the second record's own
    // value would give 1.
    QCOMPARE(chart.bars.at(0).deltaSinceLow, qint64(6));
}

void TstCompactParsers::barRecordMissingPricesAreNone()
{
    const SymbolInfoItem sym = instrument();
    ClusterChart chart;
    chart.findOrAddBar(Noon);
    const QByteArray json = "[{\"m\":\"" + secs() + "\",\"ph\":\"5\",\"d\":\"1\"}]";
    TodayChart::parseBarChartJson(json, 60, Noon.date(), 0, 60, 0.25, &chart, &sym, QTime(0, 0),
                                  QTime(23, 59));
    const ClusterChartItem &bar = chart.bars.at(0);
    QCOMPARE(bar.high, 5.0);
    // A missing price must be NaN, not 0, since a low of 0 would stretch the bar's range down to
    // zero. The one-second parser differs, as it reads a missing price as 0.
    QVERIFY(std::isnan(bar.low));
    QVERIFY(std::isnan(bar.open));
    QVERIFY(std::isnan(bar.close));
}

void TstCompactParsers::barRecordWithoutBarSkipped()
{
    const SymbolInfoItem sym = instrument();
    ClusterChart chart;
    chart.findOrAddBar(Noon);
    // The time is 12:10 and the chart has just the noon bar. Neither parser may add a bar or put
    // the record into the nearest one.
    const QByteArray json = "[{\"m\":\"" + secs(600) + "\",\"po\":\"1\",\"pc\":\"1\",\"ph\":\"1\",\"pl\":\"1\"}]";
    TodayChart::parseBarChartJson(json, 60, Noon.date(), 0, 60, 0.25, &chart, &sym, QTime(0, 0),
                                  QTime(23, 59));
    TodayChart::parseClusterJson("[{\"m\":\"" + secs(600) + "\",\"p\":\"1\",\"v\":\"5\"}]", 60,
                                 Noon.date(), 0, 60, 0.25, &chart, &sym, QTime(0, 0), QTime(23, 59));
    QCOMPARE(chart.bars.size(), 1);
    QVERIFY(std::isnan(chart.bars.at(0).high));
    QCOMPARE(chart.bars.at(0).hiddenVolume, qint64(0));
}

void TstCompactParsers::barRecordsOutsideSessionSkipped()
{
    const SymbolInfoItem sym = instrument();
    ClusterChart chart;
    chart.timeFrame = 86460;
    chart.findOrAddBar(QDateTime(Noon.date(), QTime(0, 0), Qt::UTC));
    // Both records belong to the same day bar. The session is tested against the record's own
    // time, as the bar's midnight start would itself be outside 9:30 to 16:15. Noon is kept and
    // 17:00, with the high of 9, is dropped.
    const QByteArray json = "[{\"m\":\"" + secs() + "\",\"ph\":\"3\",\"pl\":\"3\"},"
                            "{\"m\":\"" + secs(3600 * 5) + "\",\"ph\":\"9\",\"pl\":\"9\"}]";
    TodayChart::parseBarChartJson(json, 60, Noon.date(), 0, 86460, 0.25, &chart, &sym,
                                  QTime(9, 30), QTime(16, 15));
    QCOMPARE(chart.bars.at(0).high, 3.0);
}

void TstCompactParsers::hiddenRecords()
{
    SymbolInfoItem sym = instrument();
    // Kind 2, so the prices below stay as they are while the volumes are halved.
    sym.splits = {{QDate(2026, 4, 1), 2.0, 2}};
    ClusterChart chart;
    chart.findOrAddBar(Noon);
    const QByteArray json = "[{\"m\":\"" + secs() + "\",\"p\":\"100.1\",\"v\":\"9\",\"c\":\"2\"},"
                            "{\"m\":\"" + secs() + "\",\"p\":\"100\",\"v\":\"4\",\"c\":\"1\"}]";
    TodayChart::parseClusterJson(json, 60, Noon.date(), 0, 60, 0.25, &chart, &sym, QTime(0, 0),
                                 QTime(23, 59));
    const ClusterChartItem &bar = chart.bars.at(0);
    QCOMPARE(bar.hiddenLevels.size(), 1);
    // 100.1 is moved to the nearest multiple of the 0.25 tick, which is 100.0, so both records
    // share one level.
    QCOMPARE(bar.hiddenLevels.at(0).price, 100.0);
    // Volumes of 9 and 4 are halved to a total of 6: here the half of 4.5 is dropped, whereas
    // price levels round 4.5 up to 5. The trade counts, 2 + 1 = 3, are not touched by a split.
    QCOMPARE(bar.hiddenLevels.at(0).volume, qint64(6));
    QCOMPARE(bar.hiddenLevels.at(0).trades, 3);
    QCOMPARE(bar.hiddenVolume, qint64(6));
    QCOMPARE(bar.maxHiddenVolume, qint64(6));
    QCOMPARE(chart.clusterMax.hiddenVolume, qint64(6));
    // The bar has no ordinary volume, so the sum of both kinds equals the hidden volume alone.
    QCOMPARE(chart.vertHistMax.volumeWithHidden, qint64(6));
}

void TstCompactParsers::badPayloadLeavesChart_data()
{
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<double>("tick");
    QTest::addColumn<QString>("message");
    QTest::newRow("not JSON") << QByteArray("[{\"m\":") << 0.25 << QStringLiteral("not a JSON array");
    QTest::newRow("an object") << QByteArray("{\"m\":\"1\"}") << 0.25 << QStringLiteral("not a JSON array");
    // An empty array is valid JSON, so the refusal can come from the tick size alone.
    QTest::newRow("zero tick") << QByteArray("[]") << 0.0 << QStringLiteral("refused: tick size");
}

void TstCompactParsers::badPayloadLeavesChart()
{
    QFETCH(QByteArray, payload);
    QFETCH(double, tick);
    QFETCH(QString, message);
    const SymbolInfoItem sym = instrument();
    ClusterChart chart;
    chart.findOrAddBar(Noon);
    // Has to stand before the call. It also makes the test fail if the warning does not appear, so
    // a payload that is silently ignored is not enough.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("parseTickChartJson.*" + message));
    TodayChart::parseTickChartJson(payload, 60, Noon.date(), 0, 60, tick, &chart, &sym,
                                   QTime(0, 0), QTime(23, 59));
    QCOMPARE(chart.bars.size(), 1);
    QCOMPARE(chart.bars.at(0).volume, qint64(0));
}

void TstCompactParsers::lowestDeltaIsLargestNegative_data()
{
    QTest::addColumn<QByteArray>("fields");
    QTest::addColumn<qint64>("maxNegTick");
    // The largest negative deltas are stored as positive sizes. The lowest value of a signed type
    // has no positive counterpart, so negating it must give the type's maximum and not overflow.
    QTest::addColumn<qint64>("maxNegAggr");
    QTest::addColumn<qint32>("maxNegPctAggr");
    // An aggressor delta 110 million times the volume: its percent is the lowest 32-bit value.
    QTest::newRow("percent at the lowest int")
            << QByteArray("\"v\":\"7\",\"dt\":\"-7\",\"da\":\"-772462820\"") << qint64(7)
            << qint64(772462820) << std::numeric_limits<qint32>::max();
    // Negating -9223372036854775808 would need 9223372036854775808, one more than a qint64 holds.
    // The tick delta is positive here, so its largest negative stays 0.
    QTest::newRow("delta at the lowest 64-bit value")
            << QByteArray("\"v\":\"1\",\"dt\":\"1\",\"da\":\"-9223372036854775808\"")
            << qint64(0) << std::numeric_limits<qint64>::max() << std::numeric_limits<qint32>::max();
}

void TstCompactParsers::lowestDeltaIsLargestNegative()
{
    QFETCH(QByteArray, fields);
    QFETCH(qint64, maxNegTick);
    QFETCH(qint64, maxNegAggr);
    QFETCH(qint32, maxNegPctAggr);
    const SymbolInfoItem sym = instrument();
    ClusterChart chart;
    chart.timeFrame = 60;
    const QByteArray json = "[{\"m\":\"" + secs() + "\",\"p\":\"5990.5\"," + fields + "}]";
    TodayChart::parseTickChartJson(json, 60, Noon.date(), 0, 60, 0.25, &chart, &sym,
                                   QTime(0, 0), QTime(23, 59));
    QCOMPARE(chart.bars.size(), 1);
    const ClusterChartItem &bar = chart.bars.at(0);
    QCOMPARE(bar.cells.size(), 1);
    // The bar's largest negative deltas are its one cell's, however far out of range.
    QCOMPARE(bar.maxNegDeltaTick, maxNegTick);
    QCOMPARE(bar.maxNegDeltaAggr, maxNegAggr);
    QCOMPARE(bar.maxNegDeltaPctAggr, maxNegPctAggr);
    // With a single cell the smallest negative delta is the same as the largest.
    QCOMPARE(bar.minNegDeltaAggr, maxNegAggr);
    // The chart-wide maxima the view scales its histograms and clusters by.
    QCOMPARE(chart.vertHistMax.deltaAggr, maxNegAggr);
    QCOMPARE(chart.vertHistMax.deltaPercentAggr, maxNegPctAggr);
    QCOMPARE(chart.clusterMax.deltaAggr, maxNegAggr);
}

// Bar and hidden-volume records whose numbers reach the ends of the range: the bar's sizes
// and sums hold the range's end, also after a split's coefficient below 1.
void TstCompactParsers::recordsAtTheRangeEnds_data()
{
    QTest::addColumn<bool>("hidden");
    QTest::addColumn<double>("tick");
    QTest::addColumn<bool>("split");
    QTest::addColumn<QList<QByteArray>>("records");
    QTest::addColumn<Fields>("fields");
    constexpr qint64 top = std::numeric_limits<qint64>::max();
    constexpr qint64 bottom = std::numeric_limits<qint64>::min();
    // (30000000 - 1) / 0.01 is about 3 billion ticks, more than the 2147483647 an int can hold.
    QTest::newRow("a far high: the size in ticks held at the top")
            << false << 0.01 << false
            << QList<QByteArray>{"\"ph\":\"30000000\",\"pl\":\"1\""}
            << Fields{{"rangeTicks", INT_MAX}};
    // The second record repeats the same high and low and brings a delta of 1000. Added to
    // 9223372036854775000 this passes the maximum, which ends in 775807, by 193.
    QTest::newRow("deltas since the high and low held at the top")
            << false << 0.25 << false
            << QList<QByteArray>{"\"ph\":\"2\",\"pl\":\"1\",\"cl\":\"9223372036854775000\","
                                 "\"ch\":\"9223372036854775000\"",
                                 "\"ph\":\"2\",\"pl\":\"1\",\"d\":\"1000\""}
            << Fields{{"deltaSinceHigh", top}, {"deltaSinceLow", top}};
    QTest::newRow("deltas since the high and low held at the bottom")
            << false << 0.25 << false
            << QList<QByteArray>{"\"ph\":\"2\",\"pl\":\"1\",\"cl\":\"-9223372036854775000\","
                                 "\"ch\":\"-9223372036854775000\"",
                                 "\"ph\":\"2\",\"pl\":\"1\",\"d\":\"-1000\""}
            << Fields{{"deltaSinceHigh", bottom}, {"deltaSinceLow", bottom}};
    // Dividing by 0.5 turns 9e18 into 1.8e19, about twice the 64-bit limit, so the result must be
    // held on the side of its sign.
    QTest::newRow("a split below 1 doubles deltas past the range")
            << false << 0.25 << true
            << QList<QByteArray>{"\"ph\":\"2\",\"pl\":\"1\",\"cl\":\"-9000000000000000000\","
                                 "\"ch\":\"9000000000000000000\""}
            << Fields{{"deltaSinceHigh", top}, {"deltaSinceLow", bottom}};
    // Two records at one price, each already at its type's maximum, so both the 64-bit volume and
    // the 32-bit trade count have to be held when they are added.
    QTest::newRow("hidden volumes held at the top")
            << true << 0.25 << false
            << QList<QByteArray>{"\"p\":\"100\",\"v\":\"9223372036854775807\",\"c\":\"2147483647\"",
                                 "\"p\":\"100\",\"v\":\"9223372036854775807\",\"c\":\"2147483647\""}
            << Fields{{"hiddenVolume", top}, {"level volume", top}, {"level trades", INT_MAX},
                      {"volumeWithHidden", top}};
    QTest::newRow("a split below 1 doubles a hidden volume past the range")
            << true << 0.25 << true
            << QList<QByteArray>{"\"p\":\"100\",\"v\":\"9000000000000000000\",\"c\":\"1\""}
            << Fields{{"hiddenVolume", top}, {"level volume", top}, {"volumeWithHidden", top}};
}

void TstCompactParsers::recordsAtTheRangeEnds()
{
    QFETCH(bool, hidden);
    QFETCH(double, tick);
    QFETCH(bool, split);
    QFETCH(QList<QByteArray>, records);
    // The alias is needed here: QFETCH is a macro, and the comma inside the spelled-out QPair type
    // would split it into too many arguments.
    QFETCH(Fields, fields);
    SymbolInfoItem sym = instrument(tick);
    // The date is after the bar's day, so the split applies to it, and kind 2 leaves the high and
    // low unchanged while deltas and volumes are doubled.
    if (split)
        sym.splits = {{QDate(2026, 3, 10), 0.5, 2}};
    ClusterChart chart;
    chart.findOrAddBar(Noon);
    QByteArray json = "[";
    // The text starts as a lone bracket, so a size above 1 means that a record has been written
    // and a comma must come first.
    for (const QByteArray &r : qAsConst(records))
        json += (json.size() > 1 ? ",{\"m\":\"" : "{\"m\":\"") + secs() + "\"," + r + "}";
    json += "]";
    if (hidden)
        TodayChart::parseClusterJson(json, 60, Noon.date(), 0, 60, tick, &chart, &sym,
                                     QTime(0, 0), QTime(23, 59));
    else
        TodayChart::parseBarChartJson(json, 60, Noon.date(), 0, 60, tick, &chart, &sym,
                                      QTime(0, 0), QTime(23, 59));
    QCOMPARE(chart.bars.size(), 1);
    for (const auto &f : qAsConst(fields)) {
        const qint64 got = fieldOf(chart, f.first);
        // The message names the field, because the rows check differing sets of fields in this one
        // loop and the line number would not tell which one failed.
        QVERIFY2(got == f.second,
                 qPrintable(QStringLiteral("%1: %2, not %3").arg(f.first).arg(got).arg(f.second)));
    }
}

// The test uses each row's fields in two identical records, so the expected numbers are twice the
// input or the end of the range. For trades, 2 * 1772409600 = 3544819200 is above 2147483647 and
// is held there, while the delta of -5 still sums to a normal -10.
void TstCompactParsers::sumsStopAtTheirRange_data()
{
    QTest::addColumn<QByteArray>("fields");
    QTest::addColumn<qint64>("volume");
    QTest::addColumn<qint64>("deltaAggr");
    QTest::addColumn<qint32>("trades");
    const qint64 top = std::numeric_limits<qint64>::max();
    const qint64 bottom = std::numeric_limits<qint64>::min();
    const qint32 top32 = std::numeric_limits<qint32>::max();
    QTest::newRow("trade counts past 32 bits")
            << QByteArray("\"v\":\"2\",\"da\":\"-5\",\"trcnt\":\"1772409600\"") << qint64(4)
            << qint64(-10) << top32;
    QTest::newRow("volumes past 64 bits")
            << QByteArray("\"v\":\"9223372036854775807\",\"da\":\"1\",\"trcnt\":\"3\"")
            << top << qint64(2) << qint32(6);
    QTest::newRow("deltas below 64 bits")
            << QByteArray("\"v\":\"1\",\"da\":\"-9223372036854775807\",\"trcnt\":\"1\"")
            << qint64(2) << bottom << qint32(2);
}

// Two records of one bar whose sums leave their types' range: the bar and its cell hold
// the range's end, not a wrapped value of the other sign.
void TstCompactParsers::sumsStopAtTheirRange()
{
    QFETCH(QByteArray, fields);
    QFETCH(qint64, volume);
    QFETCH(qint64, deltaAggr);
    QFETCH(qint32, trades);
    const SymbolInfoItem sym = instrument();
    ClusterChart chart;
    chart.timeFrame = 60;
    const QByteArray rec = "{\"m\":\"" + secs() + "\",\"p\":\"5990.5\"," + fields + "}";
    TodayChart::parseTickChartJson("[" + rec + "," + rec + "]", 60, Noon.date(), 0, 60, 0.25,
                                   &chart, &sym, QTime(0, 0), QTime(23, 59));
    QCOMPARE(chart.bars.size(), 1);
    const ClusterChartItem &bar = chart.bars.at(0);
    QCOMPARE(bar.cells.size(), 1);
    QCOMPARE(bar.volume, volume);
    QCOMPARE(bar.deltaAggr, deltaAggr);
    QCOMPARE(bar.trades, trades);
    QCOMPARE(bar.cells.at(0).volume, volume);
    QCOMPARE(bar.cells.at(0).deltaAggr, deltaAggr);
    QCOMPARE(bar.cells.at(0).trades, trades);
    // With one bar in the chart, the running total over all bars equals this bar's delta and has
    // to be held at the same limit.
    QCOMPARE(bar.allCumDeltaAggr, deltaAggr);
}

// Starts the tests without a GUI application, so no display is needed. The moc include below is
// required because the Q_OBJECT class is defined in a source and not in a header.
QTEST_GUILESS_MAIN(TstCompactParsers)
#include "tst_compactparsers.moc"
