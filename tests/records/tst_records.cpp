// Window property records: round trips, the fallbacks of an empty object, write conditions,
// the record-specific reads and the failures of a read.
#include "records/alertlogprop.h"
#include "records/allpricesprop.h"
#include "records/clustersearchprop.h"
#include "records/mwchartprop.h"
#include "records/positioncontrolprop.h"
#include "records/simulatorprop.h"
#include "records/statementprop.h"
#include "records/timesalesprop.h"
#include "records/tradersratingprop.h"
#include "app/tnqmltype.h"
#include "records/tradingdomprop.h"
#include "records/voljournalprop.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>
#include <QVariantMap>

#include <cmath>
#include <functional>

namespace {

// The saved fields of each record by JSON key.
QVariantMap fields(const TimeSalesProp &r)
{
    // The keys are those of the JSON text, and the tests compare records through these maps. A
    // field added to a record must be added here too, or the round trip, empty object and failed
    // read tests will not notice it.
    return {{"idBaseSymbol", r.idBaseSymbol}, {"continuousContr", r.continuousContr},
            {"idSymbol", r.idSymbol},         {"tickSize", r.tickSize},
            {"volFilter", r.volFilter},       {"aggregate", r.aggregate},
            {"hiddenTicks", r.hiddenTicks},   {"tickMergeBy", r.tickMergeBy},
            {"isToday", r.isToday},           {"date", r.date},
            {"timeFrom", r.timeFrom},         {"timeTo", r.timeTo},
            {"lessVolFilter", r.lessVolFilter}, {"spreadFilter", r.spreadFilter}};
}
QVariantMap fields(const AlertLogProp &r)
{
    // Stored as an int so that it compares with the plain int in the expected maps.
    return {{"idSymbol", r.idSymbol}, {"dataType", int(r.dataType)}};
}
QVariantMap fields(const VolJournalProp &r)
{
    return {{"idBaseSymbol", r.idBaseSymbol}, {"tf", r.tf}, {"isToday", r.isToday},
            {"date", r.date}, {"idSymbol", r.idSymbol}};
}
QVariantMap fields(const AllPricesProp &r)
{
    return {{"idBaseSymbol", r.idBaseSymbol}, {"tickSize", r.tickSize},
            {"isFullContr", r.isFullContr},   {"isCurrentContr", r.isCurrentContr},
            {"idSymbol", r.idSymbol},         {"isTodayFrom", r.isTodayFrom},
            {"dateFrom", r.dateFrom},         {"isTodayTo", r.isTodayTo},
            {"dateTo", r.dateTo},             {"layoutDays", r.layoutDays},
            {"timeFrom", r.timeFrom},         {"timeTo", r.timeTo}};
}
QVariantMap fields(const ClusterSearchProp &r)
{
    return {{"idBaseSymbol", r.idBaseSymbol}, {"continuousContr", r.continuousContr},
            {"idSymbol", r.idSymbol},         {"tickSize", r.tickSize},
            {"barSizeFrom", r.barSizeFrom},   {"barSizeTo", r.barSizeTo},
            {"clusterTypeStr", r.clusterTypeStr}, {"rangeValue", r.rangeValue},
            {"tf", r.tf},                     {"reverseVolat", r.reverseVolat},
            {"isTodayFrom", r.isTodayFrom},   {"dateFrom", r.dateFrom},
            {"isTodayTo", r.isTodayTo},       {"dateTo", r.dateTo},
            {"layoutDays", r.layoutDays},     {"timeFrom", r.timeFrom},
            {"timeTo", r.timeTo}};
}
QVariantMap fields(const TradingDoMProp &r)
{
    return {{"idAcc", r.idAcc},           {"idBaseSymbol", r.idBaseSymbol},
            {"tickSize", r.tickSize},     {"autoCenter", r.autoCenter},
            {"lockTrade", r.lockTrade},   {"deltaType", r.deltaType}};
}
QVariantMap fields(const PositionControlProp &r)
{
    return {{"idAcc", r.idAcc}, {"page", r.page}, {"showFlatPos", r.showFlatPos}};
}
QVariantMap fields(const SimulatorProp &r)
{
    // accSize and accCurrId are not in this map; simulatorDefaultDate() checks their starting
    // values directly.
    return {{"replayDoM", r.replayDoM}, {"days", r.days}, {"speed", r.speed}, {"date", r.date}};
}
QVariantMap fields(const StatementProp &r)
{
    return {{"idAcc", r.idAcc}, {"page", r.page}};
}
QVariantMap fields(const TradersRatingProp &r)
{
    return {{"group", r.group}, {"exch", r.exch}, {"id_symbol", r.id_symbol}};
}
QVariantMap fields(const MWChartProp &r)
{
    return {{"period", r.period},       {"tf", r.tf},
            {"deltaType", r.deltaType}, {"vHist", r.vHist},
            {"lineType", r.lineType},   {"userSizeX", r.userSizeX},
            {"viewSizeX", r.viewSizeX}, {"userSizeY", r.userSizeY},
            {"viewSizeY", r.viewSizeY}};
}

// Reads a text into a fresh record: whether it parsed, and the fields afterwards.
struct Read
{
    // The fields are filled in after a failed read as well, so a test can see what such a read
    // leaves behind.
    bool ok = false;
    QVariantMap fields;
};
using Reader = std::function<Read(const QByteArray &)>;

// Hides the record type behind one function type, so that a single test body can serve all eleven
// records through a data column. Each call reads into a new T, and the overload of fields() is
// chosen by T.
template<class T>
Reader reader()
{
    return [](const QByteArray &json) {
        T r;
        Read out;
        out.ok = r.fromJson(json);
        out.fields = fields(r);
        return out;
    };
}

template<class T>
QVariantMap defaults()
{
    return fields(T());
}

// Text that is not a JSON object gives an empty object, in which contains() is false for any key.
// A check that a key is absent thus says little unless another one finds a key present.
QJsonObject object(const QByteArray &json)
{
    return QJsonDocument::fromJson(json).object();
}

// The 20th cannot be a month, so "20/11/2026" can only be read day first. The second date is two
// weeks later, which gives the ranges a start before their end.
const QDate kDay(2026, 11, 20);
const QDate kDay2(2026, 12, 4);

// "I:" an info line, "W:" a warning, matched in full.
void expectLog(const QStringList &lines)
{
    // QTest fails the test function if an announced message does not come, so each line here is a
    // demand and not just a filter. It must be called before the read. Any prefix other than "W:"
    // counts as info, and the two prefix characters are cut off before matching.
    for (const QString &line : lines)
        QTest::ignoreMessage(line.startsWith("W:") ? QtWarningMsg : QtInfoMsg,
                             qPrintable(line.mid(2)));
}

} // namespace

// Lets a Reader travel through a QVariant, which QTest's data columns and QFETCH need. It has to
// stand outside the unnamed namespace and before the first use in a column.
Q_DECLARE_METATYPE(Reader)

class tst_Records : public QObject
{
    Q_OBJECT

private slots:
    // QTest pairs a test with its data by name: roundTrip_data() runs first and roundTrip() once
    // for each row. Rename both together, or the test runs without its rows.
    void roundTrip_data();
    void roundTrip();
    void emptyObject_data();
    void emptyObject();
    void badValues_data();
    void badValues();
    void writeConditions_data();
    void writeConditions();
    void timeSalesModes();
    void volJournalContract();
    void allPricesWholeContract();
    void layoutDays_data();
    void layoutDays();
    void userSizes_data();
    void userSizes();
    void timeTexts_data();
    void timeTexts();
    void alertLogTypeName();
    void readFailures_data();
    void readFailures();
    void failedReadResets();
    void clusterTypeTexts_data();
    void clusterTypeTexts();
    void simulatorDefaultDate();
};

// Each record is written when its row is made, and all its fields are expected back. So a record
// here sets only fields that its own mode saves and leaves the others at their defaults: a value
// that toJson() or fromJson() drops would make the row fail.
void tst_Records::roundTrip_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<Reader>("read");
    QTest::addColumn<QVariantMap>("expected");
    // The parameter is a const reference, so decay_t is needed to get the plain record type that
    // reader() can construct.
    const auto row = [](const char *tag, const auto &rec) {
        using T = std::decay_t<decltype(rec)>;
        QTest::newRow(tag) << rec.toJson() << reader<T>() << fields(rec);
    };

    // With aggregation on, lessVolFilter and spreadFilter are not written, so they stay 0 here.
    TimeSalesProp ts;
    ts.idBaseSymbol = 11;
    ts.continuousContr = 0;
    ts.idSymbol = 12;
    ts.tickSize = 4;
    ts.volFilter = 25;
    ts.aggregate = true;
    ts.hiddenTicks = false;
    ts.tickMergeBy = 1;
    ts.isToday = false;
    ts.date = kDay;
    ts.timeFrom = QTime(9, 30);
    ts.timeTo = QTime(16, 15);
    row("TimeSales, aggregation", ts);
    // The opposite mode: the two filters are set, while tickMergeBy, the date and the times keep
    // their defaults because they are not written.
    TimeSalesProp tick;
    tick.idBaseSymbol = 11;
    tick.continuousContr = 0;
    tick.idSymbol = 12;
    tick.tickSize = 2;
    tick.volFilter = 5;
    tick.hiddenTicks = false;
    tick.lessVolFilter = 3;
    tick.spreadFilter = 7;
    row("TimeSales, single trades", tick);

    AlertLogProp al;
    al.idSymbol = 42;
    al.dataType = LimitTypes::price;
    row("AlertLog", al);

    // For a period other than "C" the date is kept and a contract would be dropped, so idSymbol
    // stays unset.
    VolJournalProp vj;
    vj.idBaseSymbol = 7;
    vj.tf = "W";
    vj.isToday = false;
    vj.date = kDay;
    row("VolJournal, week", vj);
    // For "C" it is the other way round: the contract comes back and a date would not.
    VolJournalProp vc;
    vc.idBaseSymbol = 7;
    vc.tf = "C";
    vc.isToday = false;
    vc.idSymbol = 70;
    row("VolJournal, contract", vc);

    // Both ends are fixed, so layoutDays stays at 0; it is written only for a fixed start with the
    // end at today, as in the next record.
    AllPricesProp ap;
    ap.idBaseSymbol = 3;
    ap.tickSize = 5;
    ap.isCurrentContr = false;
    ap.idSymbol = 31;
    ap.isTodayFrom = false;
    ap.dateFrom = kDay;
    ap.isTodayTo = false;
    ap.dateTo = kDay2;
    ap.timeFrom = QTime(8, 0);
    ap.timeTo = QTime(12, 0);
    row("AllPrices, fixed range", ap);
    AllPricesProp apToday;
    apToday.idBaseSymbol = 3;
    apToday.isTodayFrom = false;
    apToday.dateFrom = kDay;
    apToday.layoutDays = 14;
    row("AllPrices, range to today", apToday);
    // With the whole contract chosen, the date and time range is neither written nor read, so none
    // of it is set.
    AllPricesProp apFull;
    apFull.idBaseSymbol = 3;
    apFull.tickSize = 2;
    apFull.isFullContr = true;
    apFull.isCurrentContr = false;
    apFull.idSymbol = 33;
    row("AllPrices, whole contract", apFull);

    // The range, time frame and reversal values are set together although the type is only one of
    // them: all of them are saved whatever the type is.
    ClusterSearchProp cs;
    cs.idBaseSymbol = 9;
    cs.continuousContr = 0;
    cs.idSymbol = 91;
    cs.tickSize = 3;
    cs.barSizeFrom = 4;
    cs.barSizeTo = 40;
    cs.clusterTypeStr = TnQmlType::RangeRenko;
    cs.rangeValue = 12;
    cs.tf = 900;
    cs.reverseVolat = 6;
    cs.isTodayFrom = false;
    cs.dateFrom = kDay;
    cs.isTodayTo = false;
    cs.dateTo = kDay2;
    cs.timeFrom = QTime(10, 0);
    cs.timeTo = QTime(11, 45);
    row("ClusterSearch, fixed range", cs);
    ClusterSearchProp csToday;
    csToday.idBaseSymbol = 9;
    csToday.clusterTypeStr = TnQmlType::ReverseChart;
    csToday.isTodayFrom = false;
    csToday.dateFrom = kDay;
    csToday.layoutDays = 3;
    row("ClusterSearch, range to today", csToday);

    TradingDoMProp dom;
    dom.idAcc = 5;
    dom.idBaseSymbol = 6;
    dom.tickSize = 10;
    dom.autoCenter = false;
    dom.lockTrade = true;
    dom.deltaType = TnQmlType::DtTickDirect;
    row("TradingDoM", dom);

    PositionControlProp pc;
    pc.idAcc = 8;
    pc.page = "acc";
    pc.showFlatPos = false;
    row("PositionControl", pc);

    SimulatorProp sim;
    sim.replayDoM = true;
    sim.days = 3;
    sim.speed = 20;
    sim.date = kDay;
    row("Simulator", sim);

    StatementProp st;
    st.idAcc = 4;
    st.page = "cash_flow";
    row("Statement", st);

    TradersRatingProp tr;
    tr.group = 2;
    tr.exch = 15;
    tr.id_symbol = 77;
    row("TradersRating", tr);

    // 1.5 and 0.125 have exact binary forms, so they survive the way through decimal text
    // unchanged. The view sizes come back only because both user sizes are above 0.
    MWChartProp mw;
    mw.period = "M";
    mw.tf = 3600;
    mw.deltaType = TnQmlType::DtTickDirect;
    mw.vHist = "VD";
    mw.lineType = TnQmlType::LtAlert;
    mw.userSizeX = 1.5;
    mw.viewSizeX = 640;
    mw.userSizeY = 0.125;
    mw.viewSizeY = 300;
    row("MWChart", mw);
}

void tst_Records::roundTrip()
{
    QFETCH(QByteArray, json);
    QFETCH(Reader, read);
    QFETCH(QVariantMap, expected);
    // The text must be compact. This works as a check because no text value in the rows contains a
    // space.
    QVERIFY(!json.contains(' '));
    const Read got = read(json);
    QVERIFY(got.ok);
    // Goes through the expected keys, so a field that is missing from the result gives an invalid
    // QVariant and fails the comparison.
    for (auto it = expected.cbegin(); it != expected.cend(); ++it)
        QCOMPARE(got.fields.value(it.key()), it.value());
}

// What each record gives for "{}", the text a window without an instrument writes.
void tst_Records::emptyObject_data()
{
    QTest::addColumn<Reader>("read");
    QTest::addColumn<QVariantMap>("expected");
    QTest::addColumn<QStringList>("log");

    // The result equals a new record, yet a message is expected: the missing "tickSize" reads as
    // 0, which is not a usable step, and is then replaced by 1 and logged. The other "read as"
    // lines below come about in the same way.
    QVariantMap ts = defaults<TimeSalesProp>();
    QTest::newRow("TimeSales: step 1, contract and today on")
        << reader<TimeSalesProp>() << ts
        << QStringList{"I:TimeSalesProp: \"tickSize\" 0 read as 1"};

    // Not the defaults of a new record, whose type is "all". The missing name is an empty text,
    // which matches no type, so the read warns with nothing after the colon and falls back to vol.
    QTest::newRow("AlertLog: instrument 0, type vol")
        << reader<AlertLogProp>() << QVariantMap{{"idSymbol", 0}, {"dataType", int(LimitTypes::vol)}}
        << QStringList{"W:error type: "};

    // A missing text is read as an empty one and does not fall back to the record's default
    // period. "page", "period" and "vHist" in the rows below behave alike.
    QVariantMap vj = defaults<VolJournalProp>();
    vj["tf"] = QString();
    QTest::newRow("VolJournal: empty period, today on") << reader<VolJournalProp>() << vj
                                                        << QStringList();

    QTest::newRow("AllPrices: step 1, contract and both ends today")
        << reader<AllPricesProp>() << defaults<AllPricesProp>()
        << QStringList{"I:AllPricesProp: \"tickSize\" 0 read as 1"};

    QVariantMap cs = defaults<ClusterSearchProp>();
    QTest::newRow("ClusterSearch: step 1, tf 3600")
        << reader<ClusterSearchProp>() << cs
        << QStringList{"I:ClusterSearchProp: \"tickSize\" 0 read as 1",
                       "I:ClusterSearchProp: \"tf\" 0 read as 3600"};

    // A missing flag reads as false, so autoCenter has to be changed from the record's default,
    // while tickSize and deltaType are brought back to theirs.
    QVariantMap dom = defaults<TradingDoMProp>();
    dom["autoCenter"] = false;
    QTest::newRow("TradingDoM: step 1, delta type 2, no auto centre")
        << reader<TradingDoMProp>() << dom
        << QStringList{"I:TradingDoMProp: \"tickSize\" 0 read as 1",
                       "I:TradingDoMProp: \"deltaType\" 0 read as 2"};

    QTest::newRow("PositionControl: empty page")
        << reader<PositionControlProp>()
        << QVariantMap{{"idAcc", 0}, {"page", QString()}, {"showFlatPos", false}} << QStringList();

    // The date becomes null and not the yesterday that a new record starts with, so this row does
    // not depend on the clock.
    QTest::newRow("Simulator: days and speed 1, no date")
        << reader<SimulatorProp>()
        << QVariantMap{{"replayDoM", false}, {"days", 1}, {"speed", 1}, {"date", QDate()}}
        << QStringList{"I:SimulatorProp: \"days\" 0 read as 1",
                       "I:SimulatorProp: \"speed\" 0 read as 1"};

    QTest::newRow("Statement: empty page") << reader<StatementProp>()
                                           << QVariantMap{{"idAcc", 0}, {"page", QString()}}
                                           << QStringList();

    QTest::newRow("TradersRating: exchange 0")
        << reader<TradersRatingProp>()
        << QVariantMap{{"group", 0}, {"exch", 0}, {"id_symbol", 0}} << QStringList();

    QVariantMap mw = defaults<MWChartProp>();
    mw["period"] = QString();
    mw["vHist"] = QString();
    QTest::newRow("MWChart: tf 60, delta type 2, empty texts")
        << reader<MWChartProp>() << mw
        << QStringList{"I:MWChartProp: \"tf\" 0 read as 60",
                       "I:MWChartProp: \"deltaType\" 0 read as 2"};
}

// Compares the whole maps, so a single field that differs is enough to fail. An extra message
// would pass, as only the announced ones are demanded.
void tst_Records::emptyObject()
{
    QFETCH(Reader, read);
    QFETCH(QVariantMap, expected);
    QFETCH(QStringList, log);
    expectLog(log);
    const Read got = read("{}");
    QVERIFY(got.ok);
    QCOMPARE(got.fields, expected);
}

// Values the windows would divide by or loop on read as the defaults.
void tst_Records::badValues_data()
{
    // Where a record checks two values, the text gives the other one a valid value, so that only
    // the correction under test is logged. With "tickSize":2 and "tf":-60, for example, just the
    // line for "tf" appears.
    QTest::addColumn<Reader>("read");
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QStringList>("log");
    // The log names the value that was found, -3, and the one used in its place.
    QTest::newRow("TimeSales tickSize -3") << reader<TimeSalesProp>()
                                           << QByteArray(R"({"tickSize":-3})") << "tickSize"
                                           << QVariant(1)
                                           << QStringList{"I:TimeSalesProp: \"tickSize\" -3 read as 1"};
    // The number stands in quotes, so it is a JSON text and reads as 0, not as 5. That is why the
    // message says 0.
    QTest::newRow("TimeSales tickSize as text") << reader<TimeSalesProp>()
                                                << QByteArray(R"({"tickSize":"5"})") << "tickSize"
                                                << QVariant(1)
                                                << QStringList{"I:TimeSalesProp: \"tickSize\" 0 read as 1"};
    QTest::newRow("ClusterSearch tf -60") << reader<ClusterSearchProp>()
                                          << QByteArray(R"({"tickSize":2,"tf":-60})") << "tf"
                                          << QVariant(3600)
                                          << QStringList{"I:ClusterSearchProp: \"tf\" -60 read as 3600"};
    // A large value passes unchanged and without a message. An upper bound added to the read would
    // have to leave 86460 alone.
    QTest::newRow("ClusterSearch session tf kept") << reader<ClusterSearchProp>()
                                                   << QByteArray(R"({"tickSize":2,"tf":86460})")
                                                   << "tf" << QVariant(86460) << QStringList();
    // Together with the next row and the empty object this marks the limits: 0 and 3 both become
    // 2, while 1 is kept.
    QTest::newRow("TradingDoM deltaType 3") << reader<TradingDoMProp>()
                                            << QByteArray(R"({"tickSize":1,"deltaType":3})")
                                            << "deltaType" << QVariant(2)
                                            << QStringList{"I:TradingDoMProp: \"deltaType\" 3 read as 2"};
    QTest::newRow("TradingDoM deltaType 1 kept") << reader<TradingDoMProp>()
                                                 << QByteArray(R"({"tickSize":1,"deltaType":1})")
                                                 << "deltaType" << QVariant(1) << QStringList();
    QTest::newRow("MWChart deltaType -1") << reader<MWChartProp>()
                                          << QByteArray(R"({"tf":600,"deltaType":-1})")
                                          << "deltaType" << QVariant(2)
                                          << QStringList{"I:MWChartProp: \"deltaType\" -1 read as 2"};
    QTest::newRow("MWChart tf 0") << reader<MWChartProp>()
                                  << QByteArray(R"({"tf":0,"deltaType":1})") << "tf"
                                  << QVariant(60)
                                  << QStringList{"I:MWChartProp: \"tf\" 0 read as 60"};
    QTest::newRow("Simulator speed 0") << reader<SimulatorProp>()
                                       << QByteArray(R"({"days":2,"speed":0})") << "speed"
                                       << QVariant(1)
                                       << QStringList{"I:SimulatorProp: \"speed\" 0 read as 1"};
    QTest::newRow("Simulator days -2") << reader<SimulatorProp>()
                                       << QByteArray(R"({"days":-2,"speed":5})") << "days"
                                       << QVariant(1)
                                       << QStringList{"I:SimulatorProp: \"days\" -2 read as 1"};
}

void tst_Records::badValues()
{
    QFETCH(Reader, read);
    QFETCH(QByteArray, json);
    QFETCH(QString, key);
    QFETCH(QVariant, value);
    QFETCH(QStringList, log);
    expectLog(log);
    // Corrections are logged as info lines, so a warning of any kind means that the read took
    // another path. This holds for the current row only and does not catch surplus info lines.
    QTest::failOnWarning(QRegularExpression(".*"));
    const Read got = read(json);
    QVERIFY(got.ok);
    QCOMPARE(got.fields.value(key), value);
}

// Each row holds a record that has some values set but lacks the one that makes it worth saving.
// The text is made here, so writeConditions() needs no record type.
void tst_Records::writeConditions_data()
{
    QTest::addColumn<QByteArray>("json");
    TimeSalesProp ts;
    ts.idSymbol = 5;
    ts.tickSize = 3;
    QTest::newRow("TimeSales without instrument") << ts.toJson();
    // The same record is changed step by step. It now has an instrument, but its contract id is 0,
    // and this alone keeps it from being written, whether continuousContr is on or, in the next
    // row, off.
    ts.idBaseSymbol = 4;
    ts.idSymbol = 0;
    QTest::newRow("TimeSales continuous, contract 0") << ts.toJson();
    ts.continuousContr = 0;
    QTest::newRow("TimeSales fixed, contract 0") << ts.toJson();
    VolJournalProp vj;
    vj.tf = "C";
    vj.idSymbol = 5;
    QTest::newRow("VolJournal without instrument") << vj.toJson();
    AllPricesProp ap;
    ap.idSymbol = 5;
    QTest::newRow("AllPrices without instrument") << ap.toJson();
    ClusterSearchProp cs;
    cs.idSymbol = 5;
    cs.tf = 60;
    QTest::newRow("ClusterSearch without instrument") << cs.toJson();
    TradingDoMProp dom;
    dom.idAcc = 3;
    QTest::newRow("TradingDoM without instrument") << dom.toJson();
    SimulatorProp sim;
    sim.days = 4;
    // February 2026 has no 30th, so this QDate is invalid. The whole record is left out, including
    // the valid days value.
    sim.date = QDate(2026, 2, 30);
    QTest::newRow("Simulator, invalid date") << sim.toJson();
    sim.date = QDate();
    QTest::newRow("Simulator, null date") << sim.toJson();
}

void tst_Records::writeConditions()
{
    QFETCH(QByteArray, json);
    // Compares the exact text: an object with even one key left in it fails.
    QCOMPARE(json, QByteArray("{}"));
}

void tst_Records::timeSalesModes()
{
    TimeSalesProp rec;
    rec.idBaseSymbol = 1;
    // Needed although the contract is continuous: with id 0 nothing at all would be written. The
    // id itself is not stored in this mode, as checked below.
    rec.idSymbol = 2;
    rec.lessVolFilter = 4;
    rec.spreadFilter = 6;
    rec.tickMergeBy = 1;
    rec.isToday = false;
    rec.date = kDay;

    rec.aggregate = true;
    QJsonObject o = object(rec.toJson());
    QVERIFY(!o.contains("lessVolFilter"));
    QVERIFY(!o.contains("spreadFilter"));
    QCOMPARE(o.value("tickMergeBy").toInt(), 1);
    QCOMPARE(o.value("date").toString(), QStringLiteral("20/11/2026"));
    // The times were never set, and their defaults are written out all the same: the full day from
    // 00:00 to 23:59.
    QCOMPARE(o.value("timeFrom").toString(), QStringLiteral("00:00"));
    QCOMPARE(o.value("timeTo").toString(), QStringLiteral("23:59"));
    QVERIFY(!o.contains("idSymbol"));

    // The record still holds the merge, date and filter values from above, so the missing keys are
    // due to the mode and not to default values.
    rec.aggregate = false;
    o = object(rec.toJson());
    for (const char *key : {"tickMergeBy", "isToday", "date", "timeFrom", "timeTo"})
        QVERIFY2(!o.contains(QLatin1String(key)), key);
    QCOMPARE(o.value("lessVolFilter").toInt(), 4);
    QCOMPARE(o.value("spreadFilter").toInt(), 6);

    // The keys of the other mode are ignored on a read.
    TimeSalesProp read;
    QVERIFY(read.fromJson(R"({"idBaseSymbol":1,"tickSize":1,"aggregate":true,)"
                          R"("lessVolFilter":4,"spreadFilter":6,"isToday":false,"date":"20/11/2026"})"));
    QCOMPARE(read.lessVolFilter, 0);
    QCOMPARE(read.spreadFilter, 0);
    QVERIFY(!read.isToday);
    QCOMPARE(read.date, kDay);
    // The same object is read again on purpose. The last read left isToday false with a date, and
    // it is true again below, so a read starts from the defaults and carries nothing over.
    QVERIFY(read.fromJson(R"({"idBaseSymbol":1,"tickSize":1,"aggregate":false,)"
                          R"("tickMergeBy":1,"isToday":false,"timeFrom":"10:00"})"));
    QCOMPARE(read.tickMergeBy, 0);
    QVERIFY(read.isToday);
    QCOMPARE(read.timeFrom, QTime(0, 0));
    // A fixed contract without its id follows the current contract.
    QVERIFY(read.fromJson(R"({"idBaseSymbol":1,"tickSize":1,"continuousContr":0})"));
    QCOMPARE(read.continuousContr, 1);
    QCOMPARE(read.idSymbol, 0);
}

void tst_Records::volJournalContract()
{
    VolJournalProp rec;
    rec.idBaseSymbol = 7;
    rec.tf = "C";
    rec.isToday = false;
    rec.date = kDay;
    rec.idSymbol = 71;
    // Writing and reading differ here: for "C" both the date and the contract are written, but the
    // read takes the contract and leaves the date null.
    const QJsonObject o = object(rec.toJson());
    QCOMPARE(o.value("date").toString(), QStringLiteral("20/11/2026"));
    QCOMPARE(o.value("idSymbol").toInt(), 71);

    VolJournalProp read;
    QVERIFY(read.fromJson(rec.toJson()));
    QCOMPARE(read.idSymbol, 71);
    // Stays false because the contract id is there. The last read in this test leaves the id out
    // and gets today back.
    QVERIFY(!read.isToday);
    QCOMPARE(read.date, QDate());

    // A day period ignores a written contract; without a date it is today again.
    QVERIFY(read.fromJson(R"({"idBaseSymbol":7,"tf":"S","isToday":false,"idSymbol":71})"));
    QCOMPARE(read.idSymbol, 0);
    QVERIFY(read.isToday);
    // For "C" the contract id plays the part of the date: without it the record has nothing fixed
    // to show and returns to today.
    QVERIFY(read.fromJson(R"({"idBaseSymbol":7,"tf":"C","isToday":false})"));
    QVERIFY(read.isToday);
}

void tst_Records::allPricesWholeContract()
{
    AllPricesProp rec;
    rec.idBaseSymbol = 3;
    rec.isFullContr = true;
    rec.isTodayFrom = false;
    rec.dateFrom = kDay;
    rec.layoutDays = 9;
    // QJsonObject keeps its keys sorted, so the expected lists have to be in alphabetical order.
    // The start date and the 9 days set above must not show up.
    QCOMPARE(object(rec.toJson()).keys(),
             (QStringList{"idBaseSymbol", "isCurrentContr", "isFullContr", "tickSize"}));
    // Giving up the current contract adds exactly one key, the id of the chosen one.
    rec.isCurrentContr = false;
    rec.idSymbol = 30;
    QCOMPARE(object(rec.toJson()).keys(),
             (QStringList{"idBaseSymbol", "idSymbol", "isCurrentContr", "isFullContr", "tickSize"}));

    // Reading stops after the contract choice: the range keeps its defaults.
    AllPricesProp read;
    // The range keys are put in by hand, since toJson() does not write them beside
    // "isFullContr":true.
    QVERIFY(read.fromJson(R"({"idBaseSymbol":3,"tickSize":2,"isFullContr":true,)"
                          R"("isCurrentContr":false,"idSymbol":30,"isTodayFrom":false,)"
                          R"("dateFrom":"20/11/2026","layoutDays":9,"timeFrom":"10:00"})"));
    QCOMPARE(read.idSymbol, 30);
    QVERIFY(!read.isCurrentContr);
    QVERIFY(read.isTodayFrom);
    QCOMPARE(read.dateFrom, QDate());
    QCOMPARE(read.layoutDays, 0);
    QCOMPARE(read.timeFrom, QTime(0, 0));
}

void tst_Records::layoutDays_data()
{
    QTest::addColumn<bool>("cluster");
    QTest::addColumn<bool>("todayFrom");
    QTest::addColumn<bool>("todayTo");
    QTest::addColumn<int>("days");
    QTest::addColumn<bool>("written");
    // The same four cases for both records, eight rows in all. The count is written in just one of
    // them: start fixed, end today and the count not 0.
    for (bool cluster : {false, true}) {
        const QByteArray name = cluster ? "ClusterSearch" : "AllPrices";
        QTest::newRow(name + ": fixed start, end today, 5") << cluster << false << true << 5 << true;
        QTest::newRow(name + ": fixed start, end today, 0") << cluster << false << true << 0 << false;
        QTest::newRow(name + ": both fixed, 5") << cluster << false << false << 5 << false;
        QTest::newRow(name + ": both today, 5") << cluster << true << true << 5 << false;
    }
}

void tst_Records::layoutDays()
{
    QFETCH(bool, cluster);
    QFETCH(bool, todayFrom);
    QFETCH(bool, todayTo);
    QFETCH(int, days);
    QFETCH(bool, written);
    // A generic lambda serves both records, as their range members have the same names. Both dates
    // are filled in each time, so only the flags and the count decide what is written.
    const auto fill = [&](auto &rec) {
        rec.idBaseSymbol = 3;
        rec.isTodayFrom = todayFrom;
        rec.dateFrom = kDay;
        rec.isTodayTo = todayTo;
        rec.dateTo = kDay2;
        rec.layoutDays = days;
        return rec.toJson();
    };
    AllPricesProp ap;
    ClusterSearchProp cs;
    // Only the record picked by the row is filled; the other one stays unused.
    const QJsonObject o = object(cluster ? fill(cs) : fill(ap));
    QCOMPARE(o.contains("layoutDays"), written);
    if (written)
        QCOMPARE(o.value("layoutDays").toInt(), days);
}

void tst_Records::userSizes_data()
{
    // An empty text stands for "the key must be missing".
    QTest::addColumn<double>("size");
    QTest::addColumn<QString>("text");
    QTest::newRow("0 not written") << 0.0 << QString();
    QTest::newRow("-1 not written") << -1.0 << QString();
    // Every ordered comparison with NaN is false, so a test like "size > 0" leaves it out, whereas
    // skipping on "size <= 0" would let it through.
    QTest::newRow("NaN not written") << std::nan("") << QString();
    QTest::newRow("1.5") << 1.5 << "1.5";
    // The sizes are saved as text, in the shortest form: no ".0" is added.
    QTest::newRow("3 without a point") << 3.0 << "3";
    // The thirteenth digit is cut: 0.1234567890123 is written as 0.123456789012.
    QTest::newRow("twelve decimals") << 0.1234567890123 << "0.123456789012";
}

void tst_Records::userSizes()
{
    QFETCH(double, size);
    QFETCH(QString, text);
    MWChartProp rec;
    rec.userSizeX = size;
    // The view sizes are valid in each row, so when they are missing it is because of the user
    // size they belong to.
    rec.viewSizeX = 500;
    rec.userSizeY = size;
    rec.viewSizeY = 200;
    const QJsonObject o = object(rec.toJson());
    QCOMPARE(o.contains("userSizeX"), !text.isEmpty());
    QCOMPARE(o.contains("viewSizeX"), !text.isEmpty());
    QCOMPARE(o.contains("viewSizeY"), !text.isEmpty());
    // A missing key reads as an empty text, so this comparison also holds for the rows in which
    // nothing is written.
    QCOMPARE(o.value("userSizeX").toString(), text);
    QCOMPARE(o.value("userSizeY").toString(), text);
    if (!text.isEmpty()) {
        QCOMPARE(o.value("viewSizeX").toInt(), 500);
        MWChartProp read;
        QVERIFY(read.fromJson(rec.toJson()));
        // Compared with the written text and not with the original size, which has lost a digit in
        // the last row.
        QCOMPARE(read.userSizeX, text.toDouble());
        QCOMPARE(read.viewSizeY, 200);
    }
}

void tst_Records::timeTexts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QTime>("time");
    QTest::newRow("hh:mm") << "09:05" << QTime(9, 5);
    // Seconds make the text invalid; they are not cut off.
    QTest::newRow("with seconds") << "09:05:30" << QTime();
    QTest::newRow("hour out of range") << "24:00" << QTime();
    QTest::newRow("empty") << "" << QTime();
}

void tst_Records::timeTexts()
{
    QFETCH(QString, text);
    QFETCH(QTime, time);
    // Built from plain JSON because a record would not write an invalid time. The instrument is
    // there so that the record can be written again at the end, and the step of 1 avoids a
    // correction.
    const QByteArray json = QJsonDocument(QJsonObject{{"idBaseSymbol", 1}, {"tickSize", 1},
                                                      {"timeFrom", text}})
                                    .toJson(QJsonDocument::Compact);
    AllPricesProp rec;
    QVERIFY(rec.fromJson(json));
    // A bad text leaves the time invalid and does not bring back the default of 00:00.
    QCOMPARE(rec.timeFrom.isValid(), time.isValid());
    if (time.isValid())
        QCOMPARE(rec.timeFrom, time);
    // An invalid time is not written again.
    QCOMPARE(object(rec.toJson()).contains("timeFrom"), time.isValid());
}

void tst_Records::alertLogTypeName()
{
    AlertLogProp rec;
    QCOMPARE(object(rec.toJson()).value("dataType").toString(), QStringLiteral("all"));
    // Type names are matched with their case: "Vol" is unknown and falls back to vol. The result
    // looks the same as for a correct name, so only the warning tells the two apart.
    QTest::ignoreMessage(QtWarningMsg, "error type: Vol");
    QVERIFY(rec.fromJson(R"({"idSymbol":-1,"dataType":"Vol"})"));
    QCOMPARE(rec.dataType, LimitTypes::vol);
    // A negative id is taken as it is, without a correction.
    QCOMPARE(rec.idSymbol, -1);
    // A known name in its exact spelling; the read replaces both values of the one before.
    QVERIFY(rec.fromJson(R"({"idSymbol":9,"dataType":"DoMdelta"})"));
    QCOMPARE(rec.dataType, LimitTypes::DoMdelta);
}

void tst_Records::readFailures_data()
{
    QTest::addColumn<Reader>("read");
    QTest::addColumn<QVariantMap>("defaults");
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<bool>("warned");
    // One entry for each record, so that the three bad texts below are tried on all eleven, which
    // makes 33 rows.
    struct Kind
    {
        const char *name;
        Reader read;
        QVariantMap defaults;
    };
    const Kind kinds[] = {
        {"TimeSales", reader<TimeSalesProp>(), defaults<TimeSalesProp>()},
        {"AlertLog", reader<AlertLogProp>(), defaults<AlertLogProp>()},
        {"VolJournal", reader<VolJournalProp>(), defaults<VolJournalProp>()},
        {"AllPrices", reader<AllPricesProp>(), defaults<AllPricesProp>()},
        {"ClusterSearch", reader<ClusterSearchProp>(), defaults<ClusterSearchProp>()},
        {"TradingDoM", reader<TradingDoMProp>(), defaults<TradingDoMProp>()},
        {"PositionControl", reader<PositionControlProp>(), defaults<PositionControlProp>()},
        {"Simulator", reader<SimulatorProp>(), defaults<SimulatorProp>()},
        {"Statement", reader<StatementProp>(), defaults<StatementProp>()},
        {"TradersRating", reader<TradersRatingProp>(), defaults<TradersRatingProp>()},
        {"MWChart", reader<MWChartProp>(), defaults<MWChartProp>()}};
    for (const Kind &k : kinds) {
        const QByteArray name(k.name);
        // A lone brace is malformed too, but such a short text fails without a warning, unlike
        // "{bad" below.
        QTest::newRow(name + ": one character") << k.read << k.defaults << QByteArray("{") << false;
        // Valid JSON, but not an object: the read fails and stays silent.
        QTest::newRow(name + ": array") << k.read << k.defaults << QByteArray("[]") << false;
        QTest::newRow(name + ": malformed") << k.read << k.defaults << QByteArray("{bad") << true;
    }
}

void tst_Records::readFailures()
{
    QFETCH(Reader, read);
    // The local name hides the defaults() template, which cannot be called in this function.
    QFETCH(QVariantMap, defaults);
    QFETCH(QByteArray, json);
    QFETCH(bool, warned);
    // With "warned" set, a warning with some text must come; otherwise any warning fails the row.
    if (warned)
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(".+"));
    else
        QTest::failOnWarning(QRegularExpression(".*"));
    const Read got = read(json);
    QVERIFY(!got.ok);
    // A failed read gives the caller a usable record with its defaults, not a half-filled one.
    QCOMPARE(got.fields, defaults);
}

void tst_Records::failedReadResets()
{
    TradingDoMProp rec;
    // Loaded with other values first. On a new record the last comparison would hold even if a
    // failed read changed nothing.
    QVERIFY(rec.fromJson(R"({"idAcc":5,"idBaseSymbol":6,"tickSize":10,"autoCenter":false,"deltaType":1})"));
    QCOMPARE(rec.tickSize, 10);
    QVERIFY(!rec.fromJson("[]"));
    QCOMPARE(fields(rec), defaults<TradingDoMProp>());
}

void tst_Records::clusterTypeTexts_data()
{
    // The record holds the type as a number, while the JSON has a text for it. The third column is
    // the number that this text gives when it is read.
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("readBack");
    QTest::newRow("time frame") << 0 << "tf" << 0;
    QTest::newRow("range volume") << 1 << "r_vol" << 1;
    QTest::newRow("tick chart") << 7 << "tick" << 7;
    QTest::newRow("reverse") << 8 << "reverse" << 8;
    QTest::newRow("trading dom") << 10 << "trading_dom" << 10;
    // 11 and -1 have no text. They are written as an empty one, which reads as 0, so these two do
    // not come back as they were.
    QTest::newRow("outside: empty text, reads 0") << 11 << "" << 0;
    QTest::newRow("negative: empty text, reads 0") << -1 << "" << 0;
}

void tst_Records::clusterTypeTexts()
{
    QFETCH(int, type);
    QFETCH(QString, text);
    QFETCH(int, readBack);
    ClusterSearchProp rec;
    rec.idBaseSymbol = 1;
    rec.clusterTypeStr = type;
    const QByteArray json = rec.toJson();
    QCOMPARE(object(json).value("clusterTypeStr").toString(), text);
    ClusterSearchProp read;
    // Set to a number that no row expects, so a result of 0 must come from the read and not from
    // the record's starting value.
    read.clusterTypeStr = 5;
    QVERIFY(read.fromJson(json));
    QCOMPARE(read.clusterTypeStr, readBack);
}

void tst_Records::simulatorDefaultDate()
{
    // The default is yesterday in UTC. Midnight can pass while the record is made, so the date is
    // taken before and after, and either one is accepted.
    const QDate before = QDateTime::currentDateTimeUtc().date().addDays(-1);
    SimulatorProp rec;
    const QDate after = QDateTime::currentDateTimeUtc().date().addDays(-1);
    QVERIFY(rec.date == before || rec.date == after);
    // The date is written day first with four digits for the year, the same form that the reads
    // above take.
    QCOMPARE(object(rec.toJson()).value("date").toString(), rec.date.toString("dd/MM/yyyy"));
    QCOMPARE(rec.accSize, 100000);
    QCOMPARE(rec.accCurrId, 1);
}

// The records need no window system, so a plain core application is enough.
QTEST_GUILESS_MAIN(tst_Records)
#include "tst_records.moc"
