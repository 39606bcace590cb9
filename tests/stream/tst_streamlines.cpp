/*
 * Checks how symbol-separated text lines turn into trades, order books and statistics, and how the
 * number, date and size helpers behind them behave at their limits. The parsing tests build a
 * line, pass it to a stream object that has no network links, and read the outcome from two
 * places: the lists filled by its hooks and the symbol record it updates. The table and book tests
 * skip the stream and call the update functions directly on local objects, passing the same
 * objects again so that state builds up from call to call. Table-driven tests take their input
 * from the slot of the same name ending in _data.
 */
#include "stream/dombook.h"
#include "stream/pricestattable.h"
#include "stream/symbolstream.h"
#include "stream/tradeinfo.h"
#include "stream/tradesizestat.h"
#include "stream/tradestream.h"
#include "stream/wirenumbers.h"

#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTest>

#include <cmath>
#include <cstring>
#include <memory>

namespace {

// F separates the fields of a line and V separates the values inside one field, so a whole book
// side can travel as a single field.
const QChar F(0x0001);
const QChar V(0x0002);
constexpr int Sym = 123;

QString line(const QStringList &fields)
{
    return fields.join(F);
}

// Builds the first count fields of a trade line: symbol, price, time, volume and trade id, then
// "0" for the rest. With count 4 the trade id is cut off, which gives a line just below the
// accepted length.
QStringList fields(int count)
{
    QStringList f {QString::number(Sym), QStringLiteral("100.5"),
                   QStringLiteral("01/02/2024 10:11:12.345"), QStringLiteral("7"),
                   QStringLiteral("5001")};
    while (f.size() < count)
        f << QStringLiteral("0");
    return f.mid(0, count);
}

// The parsed value starts as local time. Setting the spec relabels it without moving the clock
// digits, so expected times do not depend on the zone of the machine. The text must carry
// milliseconds, or the format does not match and the result is invalid.
QDateTime utc(const QString &text)
{
    QDateTime t = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz"));
    t.setTimeSpec(Qt::UTC);
    return t;
}

// The remaining members keep the defaults of TradeInfo. Tests that need a tick side set it
// afterwards.
TradeInfo trade(double price, qint64 volume, int side)
{
    TradeInfo t;
    t.price = price;
    t.volume = volume;
    t.aggressorSide = side;
    return t;
}

// Writes price and size alternately: {100, 5} and {99.75, 7} become 100, 5, 99.75, 7 joined by V.
// QString::number keeps six significant digits by default, so a price with more digits would
// arrive rounded.
QString side(const QList<QPair<double, qint64>> &levels)
{
    QStringList values;
    for (const auto &level : levels)
        values << QString::number(level.first) << QString::number(level.second);
    return values.join(V);
}

// The stream client without links: lines go straight to the line handlers.
struct Parser
{
    // The hooks and the clock capture this, so a Parser must stay where it was built; a copy would
    // still report into the first object. The symbol must be in stream.symbols before a line is
    // fed, because lines for an unknown id are dropped.
    Parser()
    {
        TradeStream::Hooks hooks;
        hooks.newTrade = [this](const TradeInfo &t) { trades.append(t); };
        hooks.newDoM = [this](int id) { doms.append(id); };
        stream.setHooks(hooks);
        // The clock returns the member now, which keeps the results independent of the day the
        // test runs. A test can move time by assigning to it.
        stream.setClock([this] { return now; });
        sym = new SymbolStream(true, 7000, 1, 0.25);
        stream.symbols.insert(Sym, sym);
    }

    TradeStream stream {nullptr, nullptr};
    SymbolStream *sym = nullptr;
    QList<TradeInfo> trades;
    QList<int> doms;
    QDateTime now = utc(QStringLiteral("2024-01-02 12:00:00.000"));
};

} // namespace

// Qt Test runs the private slots by name. A slot ending in _data fills a table first, and its
// partner then runs once per row, so the two names must stay in step.
class TestStreamLines : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before the other tests and points the standard paths at test locations, so that
    // user settings and data are left alone.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void challengeAnswer_data();
    void challengeAnswer();
    void dateTimes_data();
    void dateTimes();
    void tradeFields_data();
    void tradeFields();
    void numberFields_data();
    void numberFields();
    void plainNumbers_data();
    void plainNumbers();
    void plainPricesSweep();
    void domNumberForms_data();
    void domNumberForms();
    void historyRule_data();
    void historyRule();
    void earlierHistoryKeepsLastTrade();
    void duplicateRule_data();
    void duplicateRule();
    void hiddenTrade();
    void domLines_data();
    void domLines();

    void priceLevels();
    void priceTableTrim();
    void stepFold();
    void stepTablesFollowTrades();
    void domImbalance();
    void domSizeChange();
    void domPairs();
    void domHistory();
    void domStepBook();
    void sizeStat();
};

void TestStreamLines::challengeAnswer_data()
{
    // The é lies outside ASCII, so the first row also pins down the text encoding used for the
    // answer. The second row covers a challenge with nothing after its first letter.
    QTest::addColumn<QString>("challenge");
    QTest::addColumn<QString>("answer");
    QTest::newRow("ascii and utf-8") << QStringLiteral("R12345-é")
                                     << QStringLiteral("RFBBC468983ED6156F2179949E7E342AB22450088");
    QTest::newRow("bare R") << QStringLiteral("R")
                            << QStringLiteral("R175DA992D0B8CD3F8CD58886FFE3BDD7F27B82DF");
}

void TestStreamLines::challengeAnswer()
{
    QFETCH(QString, challenge);
    QFETCH(QString, answer);
    // The expected answers belong to exactly these two fixed arguments; a change to either calls
    // for new values in both rows.
    QCOMPARE(TradeStream::challengeAnswer(challenge, QStringLiteral("ABCDEFGHIJKLMNOP"),
                                          QStringLiteral("0123456789abc")),
             answer);
}

void TestStreamLines::dateTimes_data()
{
    // The month comes first: 01/02/2024 is 2 January, and 13 in that place makes the whole value
    // invalid. Missing parts count as zero. Letters in the hour also read as zero while minutes
    // and seconds survive, so "xx:11:12" gives 00:11:12. A default QDateTime marks a row that must
    // be invalid.
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDateTime>("expected");
    QTest::newRow("with ms") << "01/02/2024 10:11:12.345" << utc("2024-01-02 10:11:12.345");
    QTest::newRow("without ms") << "01/02/2024 10:11:12" << utc("2024-01-02 10:11:12.000");
    QTest::newRow("date only") << "01/02/2024" << utc("2024-01-02 00:00:00.000");
    QTest::newRow("bad month") << "13/02/2024 10:11:12" << QDateTime();
    QTest::newRow("letters in the hour") << "01/02/2024 xx:11:12" << utc("2024-01-02 00:11:12.000");
    QTest::newRow("empty") << "" << QDateTime();
}

void TestStreamLines::dateTimes()
{
    QFETCH(QString, text);
    QFETCH(QDateTime, expected);
    const QDateTime t = TradeStream::parseDateTime(text);
    // Validity is compared first because an invalid time has no meaningful milliseconds. The spec
    // is checked on its own, since the same instant can be held in another time spec.
    QCOMPARE(t.isValid(), expected.isValid());
    if (expected.isValid()) {
        QCOMPARE(t.toMSecsSinceEpoch(), expected.toMSecsSinceEpoch());
        QCOMPARE(t.timeSpec(), Qt::UTC);
    }
}

void TestStreamLines::tradeFields_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<int>("id");
    QTest::addColumn<bool>("history");
    QTest::addColumn<double>("bid");
    QTest::addColumn<int>("bidSize");
    QTest::addColumn<int>("venue");
    QTest::addColumn<qint64>("totalVolume");

    // NaN stands for a bid that was not given and -1 for a total volume that was not given. Zero
    // could not serve for the latter without looking like a real count.
    const double nan = std::nan("");
    QTest::newRow("4 fields ignored") << line(fields(4)) << false << 0 << false << nan << 0 << 0 << -1ll;
    QTest::newRow("5 fields") << line(fields(5)) << true << Sym << false << nan << 0 << 0 << -1ll;
    QStringList ten = fields(10);
    QTest::newRow("10 fields: no bid") << line(ten) << true << Sym << false << nan << 0 << 0 << -1ll;
    // By index, 9 is the bid, 12 the venue, 13 the bid size and 15 the total volume. Indexes 10
    // and 14 are filled as well, but no column checks them.
    QStringList full = fields(16);
    full[9] = "100.25";
    full[10] = "100.75";
    full[12] = "7";
    full[13] = "11";
    full[14] = "12";
    full[15] = "900000";
    QTest::newRow("16 fields") << line(full) << true << Sym << false << 100.25 << 11 << 7 << 900000ll;
    // Fifteen fields end before the total volume, hence -1. The unreadable bid also leaves the bid
    // size at 0 although index 13 holds 11, while the venue 7 is still read.
    QStringList badBid = full.mid(0, 15);
    badBid[9] = "x";
    QTest::newRow("15 fields, bad bid") << line(badBid) << true << Sym << false << nan << 0 << 7 << -1ll;
    // 99999999999 does not fit in an int. The venue becomes -1 and the other fields are kept, so
    // one bad optional field does not cost the trade.
    QStringList badVenue = full;
    badVenue[12] = "99999999999";
    QTest::newRow("venue out of range") << line(badVenue) << true << Sym << false << 100.25 << 11 << -1 << 900000ll;
    // 16 fields plus 14 make 30, the longest line taken. One more field and the line is ignored,
    // just as with fewer than five.
    QStringList thirty = full + QStringList(14, QStringLiteral("r"));
    QTest::newRow("30 fields") << line(thirty) << true << Sym << false << 100.25 << 11 << 7 << 900000ll;
    QTest::newRow("31 fields ignored") << line(thirty + QStringList {"r"}) << false << 0 << false << nan << 0 << 0 << -1ll;
    // The leading H marks a history print and is not part of the id: "H123" gives id 123 with the
    // history flag set.
    QStringList hist = fields(5);
    hist[0] = "H123";
    QTest::newRow("H history") << line(hist) << true << Sym << true << nan << 0 << 0 << -1ll;
    // The id ends at the colon, so "123:X" reaches the record of 123.
    QStringList colon = fields(5);
    colon[0] = "123:X";
    QTest::newRow("123:X") << line(colon) << true << Sym << false << nan << 0 << 0 << -1ll;
    QStringList other = fields(5);
    other[0] = "124";
    QTest::newRow("no record") << line(other) << false << 0 << false << nan << 0 << 0 << -1ll;
    QTest::newRow("ping-like trade") << QStringLiteral("pings") << false << 0 << false << nan << 0 << 0 << -1ll;
}

void TestStreamLines::tradeFields()
{
    QFETCH(QString, text);
    QFETCH(bool, accepted);
    Parser p;
    p.stream.TradeProc(text);
    // Rejected rows stop after the count, so the values in their other columns are placeholders.
    QCOMPARE(p.trades.size(), accepted ? 1 : 0);
    if (!accepted)
        return;
    const TradeInfo &t = p.trades.first();
    QTEST(t.id, "id");
    QTEST(t.isHistory, "history");
    QFETCH(double, bid);
    // NaN is not equal to itself, so the test first compares whether both are NaN and looks at the
    // value only when a bid is expected.
    QCOMPARE(std::isnan(t.bid), std::isnan(bid));
    if (!std::isnan(bid))
        QCOMPARE(t.bid, bid);
    QTEST(t.bidSize, "bidSize");
    QTEST(t.marketCenter, "venue");
    QTEST(t.totalVolume, "totalVolume");
    // From here the expected values are constants, since the accepted rows share the same price,
    // time, volume and trade id.
    QCOMPARE(t.price, 100.5);
    QCOMPARE(t.volume, 7);
    QCOMPARE(t.tradeId, 5001);
    QCOMPARE(t.tradeCount, 1);
    QCOMPARE(t.time, utc("2024-01-02 10:11:12.345"));
    // This holds for the history row too: on a symbol without an earlier trade, a history print
    // sets the last id.
    QCOMPARE(p.sym->lastTradeId, 5001);
}

void TestStreamLines::numberFields_data()
{
    // Unreadable numbers do not reject a trade; the field becomes 0. "1x" gives 0 rather than 1,
    // because trailing letters spoil the whole number. 4294967296 is 2^32, one more than 32 bits
    // can hold, and reads as 0 although the volume is a qint64.
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("volume");
    QTest::addColumn<double>("expectedPrice");
    QTest::addColumn<qint64>("expectedVolume");
    QTest::newRow("plain") << "4012.75" << "12" << 4012.75 << 12ll;
    QTest::newRow("many decimals") << "0.1234567890123456789" << "-3" << 0.1234567890123456789 << -3ll;
    QTest::newRow("exponent") << "1.5e2" << "+4" << 150.0 << 4ll;
    QTest::newRow("not numbers") << "abc" << "1x" << 0.0 << 0ll;
    QTest::newRow("volume above 32 bits") << "1" << "4294967296" << 1.0 << 0ll;
    QTest::newRow("empty") << "" << "" << 0.0 << 0ll;
}

void TestStreamLines::numberFields()
{
    QFETCH(QString, price);
    QFETCH(QString, volume);
    Parser p;
    p.stream.TradeProc(line({"123", price, "01/02/2024 10:00:00", volume, "1"}));
    QCOMPARE(p.trades.size(), 1);
    QTEST(p.trades.first().price, "expectedPrice");
    QTEST(p.trades.first().volume, "expectedVolume");
}

// What the fast paths take they read bit for bit as Qt's parser; the rest is left to it.
void TestStreamLines::plainNumbers_data()
{
    // False means the text is left to Qt, not that it is no number: "1.5e2" is valid there. The
    // real path takes up to 15 digits and counts leading zeros, so "0.123456789012345" has 16 and
    // is refused. The whole path stops at 18 digits, which fit a qint64 whatever they are; 19
    // digits may not.
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("plainReal");
    QTest::addColumn<bool>("plainWhole");
    QTest::newRow("price") << "4012.75" << true << false;
    QTest::newRow("whole") << "12" << true << true;
    QTest::newRow("negative") << "-3" << true << true;
    QTest::newRow("minus zero") << "-0" << true << true;
    QTest::newRow("leading zeros") << "0007.50" << true << false;
    QTest::newRow("trailing dot") << "12." << true << false;
    QTest::newRow("15 digits") << "123456789.012345" << true << false;
    QTest::newRow("15 decimals") << ".123456789012345" << true << false;
    QTest::newRow("16 digits with a zero") << "0.123456789012345" << false << false;
    QTest::newRow("16 digits") << "1234567890.123456" << false << false;
    QTest::newRow("18 digits") << "123456789012345678" << false << true;
    QTest::newRow("19 digits") << "1234567890123456789" << false << false;
    QTest::newRow("leading dot") << ".5" << true << false;
    QTest::newRow("exponent") << "1.5e2" << false << false;
    QTest::newRow("plus") << "+4" << false << false;
    QTest::newRow("space") << " 7" << false << false;
    QTest::newRow("two dots") << "1.2.3" << false << false;
    QTest::newRow("dot only") << "." << false << false;
    QTest::newRow("minus only") << "-" << false << false;
    QTest::newRow("empty") << "" << false << false;
    QTest::newRow("letters") << "nan" << false << false;
}

void TestStreamLines::plainNumbers()
{
    QFETCH(QString, text);
    double real = 0;
    QTEST(plainDouble(text, real), "plainReal");
    bool ok = false;
    const double full = QStringView(text).toDouble(&ok);
    if (plainDouble(text, real)) {
        QVERIFY(ok);
        // The bytes are compared because a floating-point comparison would treat -0 and 0 as equal
        // and could let a difference in the last bit pass.
        QVERIFY(std::memcmp(&real, &full, sizeof real) == 0);
    }
    qint64 whole = 0;
    QTEST(plainInt(text, whole), "plainWhole");
    const qint64 fullWhole = QStringView(text).toLongLong(&ok);
    if (plainInt(text, whole)) {
        QVERIFY(ok);
        QCOMPARE(whole, fullWhole);
    }
}

// Prices as feeds write them, at every tick of several ranges and at random digits.
void TestStreamLines::plainPricesSweep()
{
    // The fixed seed gives the same random digits on every run, so a failure can be repeated.
    QRandomGenerator random(159);
    QStringList texts;
    for (int i = 0; i < 40000; ++i) {
        texts << QString::number(i * 0.25, 'f', 2) << QString::number(i * 0.01, 'f', 2)
              << QString::number(3990 + i * 0.0001, 'f', 4)
              << QString::number(i * 0.00000001, 'f', 8);
        const int decimals = int(random.bounded(16));
        const qint64 mantissa = qint64(random.bounded(quint64(1000000000000000)));
        // Padding to decimals + 1 leaves at least one digit before the dot: mantissa 42 with 4
        // decimals becomes "00042" and then "0.0042". The length is checked before the dot goes
        // in, since the limit of 15 counts digits. With 15 decimals the text has at least 16
        // digits and is skipped.
        QString digits = QString::number(mantissa).rightJustified(decimals + 1, QLatin1Char('0'));
        if (digits.size() <= 15) {
            if (decimals > 0)
                digits.insert(digits.size() - decimals, QLatin1Char('.'));
            texts << digits;
        }
    }
    for (const QString &text : std::as_const(texts)) {
        double real = 0;
        QVERIFY2(plainDouble(text, real), qPrintable(text));
        bool ok = false;
        const double full = QStringView(text).toDouble(&ok);
        QVERIFY2(ok && std::memcmp(&real, &full, sizeof real) == 0, qPrintable(text));
    }
}

// A book side reads the same whichever parser takes its fields.
void TestStreamLines::domNumberForms_data()
{
    // The odd forms exceed the fast paths, by an exponent, a plus sign or too many digits, and
    // must still give the same level. 4012.8 / 0.25 is 16051.2, which rounds to 16051 ticks, or
    // 4012.75. A size of 0 or less, or an unreadable price, adds no level, so the expected price
    // in those rows is not looked at.
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("size");
    QTest::addColumn<double>("expectedPrice");
    QTest::addColumn<qint64>("expectedSize");
    QTest::newRow("plain") << "4012.75" << "12" << 4012.75 << 12ll;
    QTest::newRow("exponent") << "4.01275e3" << "+12" << 4012.75 << 12ll;
    QTest::newRow("many digits") << "4012.7500000000000001" << "0000000000000000012" << 4012.75 << 12ll;
    QTest::newRow("off the tick") << "4012.8" << "3" << 4012.75 << 3ll;
    QTest::newRow("no size") << "4012.75" << "0" << 0.0 << 0ll;
    QTest::newRow("negative size") << "4012.75" << "-5" << 0.0 << 0ll;
    QTest::newRow("not a price") << "x" << "5" << 0.0 << 0ll;
}

void TestStreamLines::domNumberForms()
{
    QFETCH(QString, price);
    QFETCH(QString, size);
    QFETCH(qint64, expectedSize);
    DoMBook book;
    QList<DoMBook> steps;
    // The null pointer means no history is kept, so the invalid time passed after it does not
    // matter here.
    updateDoMBook(QStringList {price, size}.join(V), QString(), 0.25, book, steps, nullptr,
                  QDateTime(), 1000);
    QCOMPARE(book.bids.size(), expectedSize > 0 ? 1 : 0);
    if (expectedSize <= 0)
        return;
    QTEST(book.bids.first().price, "expectedPrice");
    QCOMPARE(book.bids.first().size, expectedSize);
}

void TestStreamLines::historyRule_data()
{
    // The rows are judged against a live trade with id 1000 at 10:00:00. A greater id passes even
    // at the same time. A smaller id passes only if its time is earlier too: 990 at 09:59:00 is
    // taken, 999 at 10:00:05 is not.
    QTest::addColumn<qint64>("tradeId");
    QTest::addColumn<QString>("time");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("same id, same time") << 1000ll << "01/02/2024 10:00:00.000" << false;
    QTest::newRow("smaller id, later") << 999ll << "01/02/2024 10:00:05.000" << false;
    QTest::newRow("smaller id, earlier") << 990ll << "01/02/2024 09:59:00.000" << true;
    QTest::newRow("greater id") << 1001ll << "01/02/2024 10:00:00.000" << true;
}

void TestStreamLines::historyRule()
{
    QFETCH(qint64, tradeId);
    QFETCH(QString, time);
    Parser p;
    // The live trade must come first, because it sets the last id and time that the history line
    // is measured against.
    p.stream.TradeProc(line({"123", "100", "01/02/2024 10:00:00.000", "1", "1000"}));
    p.stream.TradeProc(line({"H123", "101", time, "1", QString::number(tradeId)}));
    QTEST(p.trades.size() == 2, "accepted");
}

// A gap filled by history must leave the last trade where it was: otherwise the
// prints already seen would pass the history rule again.
void TestStreamLines::earlierHistoryKeepsLastTrade()
{
    Parser p;
    p.stream.TradeProc(line({"123", "100", "01/02/2024 10:00:00.000", "1", "1000", "0", "1", "1"}));
    p.stream.TradeProc(line({"H123", "99", "01/02/2024 09:59:00.000", "2", "990", "0", "-1", "-1"}));
    QCOMPARE(p.trades.size(), 2);
    // If the last id had dropped to 990, the replay of id 1000 below would count as a greater id
    // and be taken a second time.
    QCOMPARE(p.sym->lastTradeId, 1000);
    QCOMPARE(p.sym->lastPrice, 100.0);
    QCOMPARE(p.sym->lastTime, utc("2024-01-02 10:00:00.000"));
    // The earlier print still counts in the statistics.
    QCOMPARE(p.sym->prices.rows.size(), 2);
    // Replayed again, the live print is still a duplicate.
    p.stream.TradeProc(line({"H123", "100", "01/02/2024 10:00:00.000", "1", "1000"}));
    QCOMPARE(p.trades.size(), 2);
}

void TestStreamLines::duplicateRule_data()
{
    // The last trade has id 1000 and the new one 1005, so the id alone would let it through. It is
    // dropped when its reference lies above 0 and below 1000 and its time is less than 200 seconds
    // before the last trade. At 199 seconds, 09:56:41, it is dropped; at 200 seconds, 09:56:40, it
    // is taken. A negative offset means a later trade.
    QTest::addColumn<QString>("ref");
    QTest::addColumn<int>("secondsBefore");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("ref 990, 100 s before") << "990" << 100 << false;
    QTest::newRow("ref 990, 199 s before") << "990" << 199 << false;
    QTest::newRow("ref 990, 200 s before") << "990" << 200 << true;
    QTest::newRow("ref 990, 300 s before") << "990" << 300 << true;
    QTest::newRow("ref 990, later") << "990" << -1 << true;
    QTest::newRow("ref 0") << "0" << 100 << true;
    QTest::newRow("ref -1") << "-1" << 100 << true;
    QTest::newRow("ref = last id") << "1000" << 100 << true;
    QTest::newRow("ref above last id") << "1010" << 100 << true;
}

void TestStreamLines::duplicateRule()
{
    QFETCH(QString, ref);
    QFETCH(int, secondsBefore);
    Parser p;
    const QDateTime last = utc("2024-01-02 10:00:00.000");
    p.stream.TradeProc(line({"123", "100", "01/02/2024 10:00:00.000", "1", "1000"}));
    // The time is written back in the month-first form that the line parser reads.
    const QString t = last.addSecs(-secondsBefore).toString("MM/dd/yyyy hh:mm:ss.zzz");
    p.stream.TradeProc(line({"123", "101", t, "1", "1005", "0", "1", "1", ref}));
    QTEST(p.trades.size() == 2, "accepted");
}

void TestStreamLines::hiddenTrade()
{
    Parser p;
    p.stream.TradeProc(line({"123", "100", "01/02/2024 10:00:00.000", "1", "1000", "0", "1", "1"}));
    // The 1 in the sixth field marks the trade as hidden. It still reaches the hook, but the last
    // id, the last price and the price table stay as the first trade left them.
    p.stream.TradeProc(line({"123", "105", "01/02/2024 10:00:01.000", "9", "1001", "1", "1", "1"}));
    QCOMPARE(p.trades.size(), 2);
    QCOMPARE(p.trades.last().hidden, 1);
    QCOMPARE(p.sym->lastTradeId, 1000);
    QCOMPARE(p.sym->lastPrice, 100.0);
    QCOMPARE(p.sym->prices.rows.size(), 1);
}

void TestStreamLines::domLines_data()
{
    // A book line needs exactly five fields, and an empty sixth still counts as one too many. Zero
    // bids in the last column means the line is ignored. An unreadable time does not stop the
    // update: the "bad time" row still expects both levels.
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("subscribed");
    QTest::addColumn<int>("bids");
    const QString bids = side({{100.0, 5}, {99.75, 7}});
    const QString asks = side({{100.25, 3}});
    QTest::newRow("5 fields") << line({"D", "123", "01/02/2024 10:00:00.000", bids, asks}) << true << 2;
    QTest::newRow("id with colon") << line({"Dx", "123:1", "01/02/2024 10:00:00", bids, asks}) << true << 2;
    QTest::newRow("6 fields ignored") << line({"D", "123", "01/02/2024 10:00:00", bids, asks, ""}) << true << 0;
    QTest::newRow("4 fields ignored") << line({"D", "123", "01/02/2024 10:00:00", bids}) << true << 0;
    QTest::newRow("not subscribed") << line({"D", "123", "01/02/2024 10:00:00", bids, asks}) << false << 0;
    QTest::newRow("bad time") << line({"D", "123", "xx", bids, asks}) << true << 2;
}

void TestStreamLines::domLines()
{
    QFETCH(QString, text);
    QFETCH(bool, subscribed);
    QFETCH(int, bids);
    Parser p;
    p.sym->domSubscribed = subscribed;
    p.stream.DoMProc(text);
    QCOMPARE(p.sym->book.bids.size(), bids);
    // The hook must fire once for a line that is taken and not at all for one that is ignored.
    QCOMPARE(p.doms.size(), bids > 0 ? 1 : 0);
}

void TestStreamLines::priceLevels()
{
    PriceStatTable prices;
    QList<PriceStatTable> steps;
    double prev = std::nan("");
    // The last argument must be the price before this trade, so prev moves on only after the call.
    // NaN stands for no earlier price.
    auto add = [&](double price, qint64 volume, int side) {
        addTradeToStream(trade(price, volume, side), prices, steps, 0.25, prev);
        prev = price;
    };
    add(100.00, 5, 1);
    add(100.25, 3, 1);
    add(100.00, 2, -1);
    QCOMPARE(prices.rows.size(), 2);
    // The sell at 100.00 adds to the row without touching its 5 bought.
    QCOMPARE(prices.rows.at(0).buyVolume, 5);
    QCOMPARE(prices.rows.at(0).sellVolume, 2);
    add(100.25, 1, 1);
    // The buy at 100.25 comes up from 100.00, so the row's buy volume starts again: it is 1, not 3
    // + 1.
    QCOMPARE(prices.rows.at(1).buyVolume, 1);
    QCOMPARE(prices.maxBuy, 5);
    QCOMPARE(prices.maxSell, 2);
    // maxAll is the largest volume on a single side. The row at 100.00 holds 5 and 2, and the
    // expected value is 5, not their sum 7.
    QCOMPARE(prices.maxAll, 5);

    // A trade with neither an aggressor side nor a tick side leaves the table alone. When only the
    // tick side is set, it decides: -1 books the 4 as sold.
    TradeInfo none = trade(101, 4, 0);
    addTradeToStream(none, prices, steps, 0.25, prev);
    QCOMPARE(prices.rows.size(), 2);
    TradeInfo byTick = trade(101, 4, 0);
    byTick.tickSide = -1;
    addTradeToStream(byTick, prices, steps, 0.25, prev);
    QCOMPARE(prices.rows.size(), 3);
    QCOMPARE(prices.rows.at(2).sellVolume, 4);
}

void TestStreamLines::priceTableTrim()
{
    PriceStatTable prices;
    QList<PriceStatTable> steps;
    // 2401 rows run from 100 to 700. The trade at 700.25 triggers the trim: the 401 lowest rows go
    // and 2001 remain, starting at 100 + 401 * 0.25 = 200.25.
    for (int i = 0; i < 2401; ++i)
        prices.rows.append({100 + i * 0.25, 1, 0});
    addTradeToStream(trade(100 + 2401 * 0.25, 1, 1), prices, steps, 0.25, 0);
    QCOMPARE(prices.rows.size(), 2001);
    QCOMPARE(prices.rows.first().price, 100 + 401 * 0.25);
    addTradeToStream(trade(99, 1, 1), prices, steps, 0.25, 0);
    QCOMPARE(prices.rows.size(), 2002);   // 2001 rows are not above the bound
}

void TestStreamLines::stepFold()
{
    PriceStatTable prices;
    QList<PriceStatTable> steps;
    addTradeToStream(trade(100.00, 5, 1), prices, steps, 0.25, std::nan(""));
    addTradeToStream(trade(100.25, 3, -1), prices, steps, 0.25, 100.00);
    // A step of 0.1 is no multiple of the base 0.25 and gives null. The base step returns the base
    // table itself rather than a copy.
    QVERIFY(!findOrAddPriceLevel(prices, steps, 0.1, 0.25));
    QCOMPARE(findOrAddPriceLevel(prices, steps, 0.25, 0.25), &prices);
    // 100.25 / 0.5 is 200.5, which rounds up to 201, so that row lands at 100.5. The pointer leads
    // into steps and should be used only until that list changes.
    PriceStatTable *half = findOrAddPriceLevel(prices, steps, 0.5, 0.25);
    QVERIFY(half);
    QCOMPARE(half->rows.size(), 2);
    QCOMPARE(half->rows.at(0).price, 100.0);
    QCOMPARE(half->rows.at(1).price, 100.5);
    QCOMPARE(half->maxAll, 5);
    // Asking again returns the stored table and does not fold a second one.
    QCOMPARE(findOrAddPriceLevel(prices, steps, 0.5, 0.25), &steps.first());
}

// Step tables kept trade by trade equal a fresh fold of the base table.
void TestStreamLines::stepTablesFollowTrades()
{
    QRandomGenerator rng(20240102);
    PriceStatTable prices;
    QList<PriceStatTable> steps;
    // The tables are requested while everything is still empty, so they are filled by the trades
    // alone and not by a later fold.
    findOrAddPriceLevel(prices, steps, 0.5, 0.25);
    findOrAddPriceLevel(prices, steps, 1.25, 0.25);
    double prev = std::nan("");
    double price = 100;
    for (int i = 0; i < 500; ++i) {
        // The price moves by -3 to 3 ticks and does not go below 90. Small moves bring it back to
        // old levels often, which exercises the restart of a row's volume.
        price = qMax(90.0, price + 0.25 * (rng.bounded(7) - 3));
        TradeInfo t = trade(price, 1 + rng.bounded(50), rng.bounded(3) - 1);
        addTradeToStream(t, prices, steps, 0.25, prev);
        // A trade with side 0 is left out of the tables, so it must not become the previous price
        // either.
        if (t.aggressorSide != 0)
            prev = price;
    }
    // The maxima kept during the trades must match those worked out from the finished rows,
    // including after a row's volume has restarted and shrunk.
    PriceStatTable recalculated = prices;
    recalculated.recalcMax();
    QCOMPARE(prices.maxBuy, recalculated.maxBuy);
    QCOMPARE(prices.maxSell, recalculated.maxSell);
    QCOMPARE(prices.maxAll, recalculated.maxAll);
    for (const double step : {0.5, 1.25}) {
        QList<PriceStatTable> fresh;
        // The empty list forces a new fold, while the call with steps returns the table that
        // followed the trades.
        const PriceStatTable *folded = findOrAddPriceLevel(prices, fresh, step, 0.25);
        const PriceStatTable *kept = findOrAddPriceLevel(prices, steps, step, 0.25);
        QCOMPARE(kept->rows.size(), folded->rows.size());
        for (int r = 0; r < kept->rows.size(); ++r) {
            QCOMPARE(kept->rows.at(r).price, folded->rows.at(r).price);
            QCOMPARE(kept->rows.at(r).buyVolume, folded->rows.at(r).buyVolume);
            QCOMPARE(kept->rows.at(r).sellVolume, folded->rows.at(r).sellVolume);
        }
        QCOMPARE(kept->maxBuy, folded->maxBuy);
        QCOMPARE(kept->maxSell, folded->maxSell);
        QCOMPARE(kept->maxAll, folded->maxAll);
    }
}

void TestStreamLines::domImbalance()
{
    DoMBook book;
    QList<DoMBook> steps;
    updateDoMBook(side({{10.0, 5}, {9.9, 7}}), side({{10.1, 3}, {10.2, 9}}), 0.1, book, steps,
                  nullptr, QDateTime(), 1000);
    QCOMPARE(book.bids.size(), 2);
    // The expected values equal the size difference at the same depth, given to the larger side: 5
    // against 3 gives the bid 2, and 7 against 9 gives the ask 2. The smaller side gets 0.
    QCOMPARE(book.bids.at(0).imbalance, 2);
    QCOMPARE(book.bids.at(1).imbalance, 0);
    QCOMPARE(book.asks.at(0).imbalance, 0);
    QCOMPARE(book.asks.at(1).imbalance, 2);
    QCOMPARE(book.maxImbalance, 2);
    QCOMPARE(book.maxSize, 9);
    QCOMPARE(book.indexOfBid(9.9), 1);
    QCOMPARE(book.indexOfAsk(10.2), 1);
    // A price between two levels is not matched to a neighbour; the result is -1.
    QCOMPARE(book.indexOfAsk(10.15), -1);
}

void TestStreamLines::domSizeChange()
{
    // Each step holds a size, a time and the change expected after it. A larger change shows at
    // once: 12 to 20 gives 8. A smaller one waits while the shown change is recent: the drop to 19
    // comes 800 ms after the 8 and leaves it, the drop to 18 comes after 1500 ms and shows -1. An
    // unchanged size, as at 1800 ms, keeps the old value.
    struct Step { qint64 size; qint64 atMs; qint64 change; };
    const QList<Step> steps {{10, 0, 0}, {14, 500, 4}, {13, 1000, 4}, {13, 1800, 4},
                             {12, 2100, -1}, {20, 2200, 8}, {19, 3000, 8}, {18, 3700, -1}};
    DoMBook book;
    QList<DoMBook> stepBooks;
    for (const Step &s : steps) {
        updateDoMBook(side({{10.0, s.size}}), QString(), 0.1, book, stepBooks, nullptr,
                      QDateTime(), 1000000 + s.atMs);
        QVERIFY2(book.bids.at(0).change == s.change,
                 qPrintable(QStringLiteral("size %1 at %2 ms: change %3")
                                    .arg(s.size).arg(s.atMs).arg(book.bids.at(0).change)));
    }
    // The maximum takes the absolute value of the changes now in the book, so -1 counts as 1 and
    // the earlier 8 no longer does.
    QCOMPARE(book.maxChange, 1);
}

void TestStreamLines::domPairs()
{
    DoMBook book;
    QList<DoMBook> steps;
    // "x" has no readable price and 9.9 first comes with size 0, so both pairs are skipped. 9.94
    // snaps to 9.9 with size 4. The final 9.8 has no size after it and is dropped.
    const QString bids = QStringList {"10.0", "5", "x", "3", "9.9", "0", "9.96", "2", "9.94", "4", "9.8"}.join(V);
    updateDoMBook(bids, QString(), 0.1, book, steps, nullptr, QDateTime(), 1000);
    QCOMPARE(book.bids.size(), 2);
    QCOMPARE(book.bids.at(0).size, 7);   // 10.0 and 9.96 snap together
    QCOMPARE(book.bids.at(1).price, 9.9);
    QCOMPARE(book.bids.at(1).size, 4);
    QVERIFY(book.asks.isEmpty());
}

void TestStreamLines::domHistory()
{
    DoMBook book;
    QList<DoMBook> steps;
    QList<DoMHistoryEntry> history;
    const QDateTime t = utc("2024-01-02 10:00:03.000");
    // The second update, at 10:00:08, falls in the same ten-second slot as 10:00:03, so it
    // replaces the entry stamped 10:00:00. The third, at 10:00:11, opens a new one.
    updateDoMBook(side({{10.0, 5}}), side({{10.1, 1}}), 0.1, book, steps, &history, t, 1);
    updateDoMBook(side({{10.0, 6}}), side({{10.1, 1}}), 0.1, book, steps, &history, t.addSecs(5), 2);
    QCOMPARE(history.size(), 1);
    QCOMPARE(history.first().time, utc("2024-01-02 10:00:00.000"));
    QCOMPARE(history.first().bids.first().second, 6);
    updateDoMBook(side({{10.0, 7}}), side({{10.1, 1}}), 0.1, book, steps, &history, t.addSecs(8), 3);
    QCOMPARE(history.size(), 2);

    // 14400 slots of ten seconds are 40 hours. With one entry more than that, the next update
    // removes 360, an hour's worth, and appends its own, stamped 10:00:20 for the time 10:00:23.
    history = QList<DoMHistoryEntry>(14401);
    for (int i = 0; i < history.size(); ++i)
        history[i].time = t.addSecs(-10 * (14401 - i));
    updateDoMBook(side({{10.0, 7}}), QString(), 0.1, book, steps, &history, t.addSecs(20), 4);
    QCOMPARE(history.size(), 14401 - 360 + 1);
    QCOMPARE(history.last().time, utc("2024-01-02 10:00:20.000"));
}

void TestStreamLines::domStepBook()
{
    DoMBook book;
    QList<DoMBook> steps;
    updateDoMBook(side({{10.0, 5}, {9.75, 7}, {9.5, 1}}), side({{10.25, 3}}), 0.25, book, steps,
                  nullptr, QDateTime(), 1000);
    QVERIFY(!findDoMLevel(book, steps, 0.1, 0.25));
    QCOMPARE(findDoMLevel(book, steps, 0.25, 0.25), &book);
    // Halves round up on both sides: the bid 9.75 joins 10.0 for a size of 12, and the ask 10.25
    // moves to 10.5.
    DoMBook *half = findDoMLevel(book, steps, 0.5, 0.25);
    QVERIFY(half);
    QCOMPARE(half->bids.size(), 2);
    QCOMPARE(half->bids.at(0).price, 10.0);
    QCOMPARE(half->bids.at(0).size, 12);   // 10.0 and 9.75 (which rounds up to 10.0)
    QCOMPARE(half->asks.at(0).price, 10.5);
    QCOMPARE(half->maxSize, 12);
    QCOMPARE(findDoMLevel(book, steps, 0.5, 0.25), half);
    updateDoMBook(side({{10.0, 5}}), QString(), 0.25, book, steps, nullptr, QDateTime(), 2000);
    // A new book drops the step books, unlike the price tables, which follow each trade. The
    // pointer half is no longer valid after this update.
    QVERIFY(steps.isEmpty());
}

void TestStreamLines::sizeStat()
{
    // The expected classes fit 100 * log10(size) rounded to a multiple of 25: size 2 gives 30.1
    // and so 25, size 3 gives 47.7 and so 50.
    QCOMPARE(TradeSizeStat::sizeClass(1), 0);
    QCOMPARE(TradeSizeStat::sizeClass(2), 25);
    QCOMPARE(TradeSizeStat::sizeClass(3), 50);
    QCOMPARE(TradeSizeStat::sizeClass(10), 100);
    QCOMPARE(TradeSizeStat::sizeClass(100), 200);

    TradeSizeStat stat;
    stat.total = 100;
    stat.buckets = {{100, 15, 3}, {75, 6, 10}};
    stat.calcLimit();
    QCOMPARE(stat.limit, 6);

    // With just ten trades the limit comes out as the largest size seen, 150.
    TradeSizeStat few;
    for (qint64 s : {1, 2, 3, 10, 12, 100, 150, 5, 5, 7})
        few.addTrade(s);
    few.calcLimit();
    QCOMPARE(few.limit, 150);
    QCOMPARE(few.maxSize, 150);

    TradeSizeStat ratio;
    ratio.maxSize = 100;
    ratio.limit = 20;
    // The three results fit 0.8 * size / limit up to the limit, 0.8 + 0.2 * size / maxSize above
    // it, and a floor of 0.05. Size 10 gives 0.4, size 60 gives 0.8 + 0.12, and size 1 would give
    // 0.04 but is raised to 0.05.
    QCOMPARE(ratio.sizeRatio(10), 0.4);
    QVERIFY(qAbs(ratio.sizeRatio(60) - 0.92) < 1e-12);
    QCOMPARE(ratio.sizeRatio(1), 0.05);
}

// Builds a main with a core application and no GUI. The moc output is included after the class
// because Q_OBJECT is used in a source file, not a header.
QTEST_GUILESS_MAIN(TestStreamLines)
#include "tst_streamlines.moc"
