/*
 * Checks TnColSize, a table of column widths keyed by column name, from its default builders
 * through user changes to its JSON form. Most tests feed data rows into a fresh object, run a
 * builder, and read the result through getSize(), sizes and allDefaults. The builders multiply by
 * scale while they run, so a test assigns scale first or calls setScale() afterwards. The
 * allDefaults flag links the parts: a builder sets it, setSize() and a successful fromJson() clear
 * it, and setScale() rebuilds the table only while it is set.
 */
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>
#include <QStandardPaths>

#include "windows/tncolsize.h"

#include <cmath>
#include <functional>

using Builder = void (TnColSize::*)();
// QTest keeps the cells of a data row as QVariant values, so the pointer-to-member type has to be
// known to the meta-type system. The macro is given the alias because it needs a single plain type
// name.
Q_DECLARE_METATYPE(Builder)
using AnyBuilder = std::function<void(TnColSize &)>;
// A std::function column can hold lambdas beside plain member pointers. The Statement builders
// that take a bool need that, since their signature does not fit Builder.
Q_DECLARE_METATYPE(AnyBuilder)
using Widths = QHash<QString, int>;

namespace {

// "Name width, Name width, ...": a table at scale 1.
QHash<QString, int> table(const char *text)
{
    // Turns "Symbol 120, Price 100" into {Symbol: 120, Price: 100}. The separators are exact: a
    // comma with one blank between items, one blank inside an item. An item without a blank, or an
    // empty text, has no second part for pair.at(1). A name listed twice keeps its last width.
    QHash<QString, int> out;
    for (const QString &item : QString::fromLatin1(text).split(QLatin1String(", "))) {
        const QStringList pair = item.split(QLatin1Char(' '));
        out.insert(pair.at(0), pair.at(1).toInt());
    }
    return out;
}

} // namespace

// QtTest runs the private slots as tests. A slot whose name ends in _data runs first and fills the
// rows for the slot of the same name, which is then called once per row.
class TstTnColSize : public QObject
{
    Q_OBJECT
private slots:
    // Redirects the writable standard paths to test locations before the first test, so nothing
    // stored through them lands among the user's own settings.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void defaults_data()
    {
        // Each row names a few sample widths as "name=width" plus the number of columns the
        // builder must leave in the table. The full tables are compared in builders().
        QTest::addColumn<Builder>("build");
        QTest::addColumn<double>("scale");
        QTest::addColumn<QStringList>("widths"); // name=width
        QTest::addColumn<int>("count");
        QTest::newRow("MW at 1") << Builder(&TnColSize::setDefaultMarketWatch) << 1.0
                                 << QStringList{"Symbol=120", "ChgPers=60", "Low=100"} << 9;
        // The base widths are 120, 100, 80 and 60, so a scale of 1.25 gives 150, 125, 100 and 75
        // with no fraction to drop.
        QTest::newRow("MW at 1.25")
            << Builder(&TnColSize::setDefaultMarketWatch) << 1.25
            << QStringList{"Symbol=150", "Price=125", "Volume=100", "ChgPers=75"} << 9;
        QTest::newRow("T&S at 1.1")
            << Builder(&TnColSize::setDefaultTimeSales) << 1.1
            << QStringList{"Price=99", "Time=121", "Speed=22", "DeltaTickDirect=77"} << 19;
        // 1.15 has no exact binary form, yet 60 * 1.15 and 20 * 1.15 must give 69 and 23, not 68
        // and 22 after truncation. 50 * 1.15 is 57.5 and loses its half.
        QTest::newRow("T&S at 1.15 (exact products stay whole)")
            << Builder(&TnColSize::setDefaultTimeSales) << 1.15
            << QStringList{"TickDirect=69", "Volume=57", "Balance=23"} << 19;
        QTest::newRow("DoM at 1") << Builder(&TnColSize::setDefaultTradingDoM) << 1.0
                                  << QStringList{"Price=120", "Orders=100", "Label=120",
                                                 "Contract=70"}
                                  << 21;
        // 70 * 0.85 is 59.5 and must become 59. A builder that rounded would give 60 here, while
        // 120 and 100 give the whole numbers 102 and 85 either way.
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
        // A foreign column put in first shows that a builder replaces the table instead of adding
        // to it. The call also clears allDefaults, so the builder has to set the flag again to
        // pass.
        c.setSize("Dragged", 300);
        // The scale is assigned directly, ahead of the build, because the builder reads it when it
        // computes the widths.
        c.scale = scale;
        (c.*build)();
        QVERIFY(c.allDefaults);
        QCOMPARE(c.sizes.size(), count);
        for (const QString &nw : widths)
            QCOMPARE(c.getSize(nw.section('=', 0, 0)), nw.section('=', 1).toInt());
        QVERIFY(!c.sizes.contains("Dragged"));
    }

    // Every builder's whole table at scale 1, and at 1.25 each width truncated.
    void builders_data()
    {
        QTest::addColumn<AnyBuilder>("build");
        QTest::addColumn<double>("scale");
        QTest::addColumn<Widths>("widths");
        // The widths stay plain text here and are parsed in the loop below, so one line per
        // builder yields the rows for both scales.
        struct Row
        {
            const char *name;
            AnyBuilder build;
            const char *widths;
        };
        const Row rows[] = {
            {"MarketWatch", &TnColSize::setDefaultMarketWatch,
             "Symbol 120, Price 100, Volume 80, Cash 80, ChgNet 80, ChgPers 60, High 100, Low 100, "
             "Time 80"},
            {"TimeSales", &TnColSize::setDefaultTimeSales,
             "Price 90, Volume 50, TickDirect 60, Aggressor 116, Bid 90, Ask 90, BidAskSize 90, "
             "Spread 50, MktCenter 60, DeltaTickDirect 70, DeltaAggressor 90, MaxTrade 70, "
             "Trades 55, AverageTrade 70, HideVol 90, OI 50, Time 110, Speed 20, Balance 20"},
            {"AlertLog", &TnColSize::setDefaultAlertLog,
             "Symbol 120, Time 170, Module 120, Type 100, Value 100, Text 200"},
            {"VolJournal", &TnColSize::setDefaultVolJournal,
             "Date 145, Price 90, Volume 90, NowVol 100, NowDeltaTickDirect 100, "
             "NowDeltaAggressor 130"},
            {"AllPrices", &TnColSize::setDefaultAllPrices,
             "RowNum 50, Price 90, Volume 90, Cash 90, Trades 80, DeltaTickDirect 100, "
             "DeltaAggressor 130"},
            {"ClusterSearch", &TnColSize::setDefaultClusterSearch,
             "RowNum 50, Date 145, Volume 60, Cash 70, Trades 40, BarSize 50, High 60, Low 60, "
             "Open 60, Close 60, DeltaTickDirect 60, DeltaAggressor 60, HLSide 40, OCSide 40, "
             "OCsize 40, MaxTrade 50, MaxTick 50, TicksNumber 50, MaxVolume 60, "
             "MaxVolumePrice 80, MaxVolumeTrades 60, MVDeltaTD 60, MVDeltaAggressor 60, "
             "OIdelta 60, HideVol 60, TPOhigh 60, TPOlow 60, COThigh 60, COTlow 60, RevSide 40, "
             "RevInitVol 60, MaxDeltaTD 60, MaxDeltaAggressor 60"},
            {"ServerPriceAlert", &TnColSize::setDefaultServerPriceAlert,
             "Symbol 120, Side 70, Price 120, Date 170, TimeFrame 100, ViewTF 80"},
            {"TradingDoM", &TnColSize::setDefaultTradingDoM,
             "TotalPL 70, Orders 100, Today 70, LTrade 70, Price 120, Bid 70, LSell 70, FSell 70, "
             "FBuy 70, LBuy 70, Ask 70, SDelta 70, LDay 70, Week 70, LWeek 70, Month 70, "
             "LMonth 70, Contract 70, Delta 70, Trades 70, Label 120"},
            {"ZemReport", &TnColSize::setDefaultZemReport,
             "Date 90, ClosedPL 95, BestTrade 90, WorstTrade 90, Contracts 90, Fees 60, "
             "Trades 60, AvgWinTrade 90, AvgLossTrade 90, WinTradesPers 90, AvgWinDur 90, "
             "AvgLossDur 90"},
            {"TradersRating", &TnColSize::setDefaultTradersRating,
             "RowNum 50, Nick 80, Account 120, Trades 60, WinTrades 120, LossTrades 115, "
             "ClosedPL 90, OpenPL 90, TotalPL 90, PLpers 60, Days 50"},
            {"PosCtrlAcc", &TnColSize::setDefaultPosCtrlAcc,
             "Name 100, Alias 60, Type 60, Live 50, Public 60, Rights 60, Amount 90, Blocked 90, "
             "OpenPL 90, ClosedPL 100, Fee 60, BeginAmount 90"},
            {"PosCtrlPos", &TnColSize::setDefaultPosCtrlPos,
             "Symbol 120, Side 60, Size 90, OpenPL 100, ClosedPL 100, Fee 80, Account 100"},
            {"PosCtrlOrder", &TnColSize::setDefaultPosCtrlOrder,
             "Symbol 120, Side 60, Size 90, Type 80, Price 100, Account 100, Sent 140, TIF 60, "
             "Now 100"},
            {"ReplaySymbols", &TnColSize::setDefaultReplaySymbols,
             "Symbol 120, Price 120, Time 180"},
            {"StatementOrders", &TnColSize::setDefaultStatementOrders,
             "Symbol 120, Side 60, Sent 140, Type 80, State 80, Size 80, Filled 80, Price 80, "
             "FillPrice 80, Completed 140, TIF 60, BracketType 80, Comment 100, Id 60, ExtId 60"},
            {"StatementPos", [](TnColSize &c) { c.setDefaultStatementPos(false); },
             "Symbol 120, Side 60, PL 100, Pips 60, Size 80, Fee 60, OpenPrice 85, "
             "ClosePrice 85, OpenDate 140, CloseDate 140, Drawdown 60, DrawdownPers 70, "
             "OpenOrder 80, CloseOrder 80"},
            {"StatementTrade", [](TnColSize &c) { c.setDefaultStatementTrade(false); },
             "Symbol 120, Date 140, Side 60, Price 100, Size 90, PL 100, Type 80, Fee 80, "
             "BracketType 80, Comment 100, Id 60, OrderId 60"},
            {"StatementEquity", &TnColSize::setDefaultStatementEquity, "Date 120, Amount 120"},
            {"StatementStat", &TnColSize::setDefaultStatementStat, "Name 175, Value 175"},
            {"StatementCFlow", &TnColSize::setDefaultStatementCFlow,
             "Date 170, Amount 120, Reason 200"},
        };
        for (const Row &r : rows) {
            const QHash<QString, int> at1 = table(r.widths);
            // The 1.25 table is computed from the scale 1 table with the truncation the builders
            // must show: 145 * 1.25 = 181.25 becomes 181, and 55 * 1.25 = 68.75 becomes 68.
            QHash<QString, int> at125;
            for (auto it = at1.cbegin(); it != at1.cend(); ++it)
                at125.insert(it.key(), int(it.value() * 1.25));
            QTest::newRow(QByteArray(r.name) + " at 1") << r.build << 1.0 << at1;
            QTest::newRow(QByteArray(r.name) + " at 1.25") << r.build << 1.25 << at125;
        }
        // Only four columns are listed, which makes builders() compare these alone. 85 * 1.1 is
        // 93.5 and must be cut to 93, while 120 and 60 give 132 and 66.
        QHash<QString, int> pos11 = table("OpenPrice 93, ClosePrice 93, Symbol 132, Side 66");
        QTest::newRow("StatementPos at 1.1: 85 is 93")
            << AnyBuilder([](TnColSize &c) { c.setDefaultStatementPos(false); }) << 1.1 << pos11;
    }
    void builders()
    {
        QFETCH(AnyBuilder, build);
        QFETCH(double, scale);
        QFETCH(Widths, widths);
        TnColSize c;
        c.scale = scale;
        build(c);
        QVERIFY(c.allDefaults);
        // The number of expected entries picks the comparison. Above four, the whole hash must
        // match, so a missing or additional column fails too. With four or fewer, only the listed
        // columns are looked up; that covers the partial StatementPos row and also short tables
        // such as ReplaySymbols with its three columns.
        if (widths.size() > 4) {
            QCOMPARE(c.sizes, widths);
            return;
        }
        for (auto it = widths.cbegin(); it != widths.cend(); ++it)
            QCOMPARE(c.getSize(it.key()), it.value());
    }

    // Each default width holds its column's default text, or header title, at the
    // tables' default font (Roboto, 16 px) with the cell's padding.
    void defaultsFitTheirTexts_data()
    {
        QTest::addColumn<Builder>("build");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("padding");
        // Builds one row from plain literals. The padding is the total for both sides of the cell,
        // so 2 px on each side is passed as 4.
        const auto row = [](const char *name, Builder b, const char *column, const char *text,
                            int padding) {
            QTest::newRow(name) << b << QString::fromLatin1(column) << QString::fromUtf8(text)
                                << padding;
        };
        // Dates as the default locale writes them: "d MMM yyyy" and the time.
        row("Cluster Search date", &TnColSize::setDefaultClusterSearch, "Date",
            "17 Dec 2026 02:35", 4);
        row("Volume Journal date", &TnColSize::setDefaultVolJournal, "Date",
            "17 Dec 2026 02:35", 4);
        row("Alert Log time", &TnColSize::setDefaultAlertLog, "Time", "17 Dec 2026 02:35:00", 5);
        row("Alert Log chart text", &TnColSize::setDefaultAlertLog, "Text", "TD Sequential Down", 5);
        row("Alert Log profile text", &TnColSize::setDefaultAlertLog, "Text",
            "New POC at 6,034.25", 5);
        // Header titles: 2 px on each side.
        row("Rating winning trades", &TnColSize::setDefaultTradersRating, "WinTrades",
            "Winning Trades", 4);
        row("Rating losing trades", &TnColSize::setDefaultTradersRating, "LossTrades",
            "Losing Trades", 4);
        row("Rating closed P&L", &TnColSize::setDefaultTradersRating, "ClosedPL", "Closed P&L", 4);
        row("Rating total P&L", &TnColSize::setDefaultTradersRating, "TotalPL", "Total P&L", 4);
        row("Rating P&L %", &TnColSize::setDefaultTradersRating, "PLpers", "P&L,%", 4);
        row("Rating account", &TnColSize::setDefaultTradersRating, "Account", "Account", 4);
        row("T&S side aggressor", &TnColSize::setDefaultTimeSales, "Aggressor", "Side Aggressor",
            4);
    }
    void defaultsFitTheirTexts()
    {
        QFETCH(Builder, build);
        QFETCH(QString, column);
        QFETCH(QString, text);
        QFETCH(int, padding);
        // The font comes from the resources of the test program, so the measured widths do not
        // depend on the fonts installed on the machine. addApplicationFont() returns -1 when it
        // cannot load the file.
        QVERIFY(QFontDatabase::addApplicationFont(QStringLiteral(":/font/Roboto-Regular.ttf")) >= 0);
        QFont font(QStringLiteral("Roboto"));
        font.setPixelSize(16);
        // QFontInfo reports the family really in use. Without this check a substitute font could
        // be measured and the comparison would say nothing about Roboto.
        QCOMPARE(QFontInfo(font).family(), QStringLiteral("Roboto"));
        // The advance is fractional and is rounded up before the padding is added: a text of 120.2
        // px with padding 4 needs 125 px.
        const int needed = int(std::ceil(QFontMetricsF(font).horizontalAdvance(text))) + padding;
        TnColSize c;
        (c.*build)();
        QVERIFY2(c.getSize(column) >= needed,
                 qPrintable(QStringLiteral("%1 px for %2 px").arg(c.getSize(column)).arg(needed)));
        // A width the user stored stays, narrow or not.
        c.setSize(column, 50);
        QCOMPARE(c.getSize(column), 50);
        // The same rule is checked on the second way in: a fresh table that reads a stored width,
        // for example [["Date",60]], must keep 60 even if the text needs more.
        TnColSize stored;
        (stored.*build)();
        QVERIFY(stored.fromJson(QStringLiteral("[[\"%1\",60]]").arg(column).toUtf8()));
        QCOMPARE(stored.getSize(column), 60);
    }

    // The Simulator hides the order columns of its positions and trades; the Statement shows them.
    void replayFlag_data()
    {
        QTest::addColumn<bool>("trades");
        QTest::addColumn<QString>("column");
        QTest::addColumn<int>("width");
        QTest::newRow("positions OpenOrder") << false << "OpenOrder" << 80;
        QTest::newRow("positions CloseOrder") << false << "CloseOrder" << 80;
        QTest::newRow("trades BracketType") << true << "BracketType" << 80;
        QTest::newRow("trades Id") << true << "Id" << 60;
        QTest::newRow("trades OrderId") << true << "OrderId" << 60;
    }
    void replayFlag()
    {
        QFETCH(bool, trades);
        QFETCH(QString, column);
        QFETCH(int, width);
        // Selects the builder by the row's trades flag, so the checks below serve both tables. The
        // flag is captured by value, and replay is passed straight on to the builder.
        const auto build = [trades](TnColSize &c, bool replay) {
            if (trades)
                c.setDefaultStatementTrade(replay);
            else
                c.setDefaultStatementPos(replay);
        };
        TnColSize statement;
        build(statement, false);
        QCOMPARE(statement.getSize(column), width);
        TnColSize replay;
        build(replay, true);
        // A hidden column stays in the table with width 0. If it were dropped, getSize() would
        // answer with its fallback of 100 and the column would show up again.
        QVERIFY(replay.sizes.contains(column));
        QCOMPARE(replay.getSize(column), 0);
        QCOMPARE(replay.getSize(QStringLiteral("Symbol")), 120);
        QCOMPARE(replay.sizes.size(), statement.sizes.size());
        // A rebuild at a new scale keeps the flag.
        replay.setScale(1.5);
        QCOMPARE(replay.getSize(column), 0);
        // 120 * 1.5 = 180 proves that setScale() really rebuilt the table. Without it, the 0 above
        // could simply be the old value left in place.
        QCOMPARE(replay.getSize(QStringLiteral("Symbol")), 180);
    }

    // Equal widths give equal texts, whatever order they were stored in.
    void sortedPairs()
    {
        // The two tables get the same pairs in opposite order. A QHash has no fixed iteration
        // order, so equal texts require toJson() to sort by name.
        TnColSize a;
        TnColSize b;
        const QStringList names = {"Zeta", "Alpha", "Mid", "Beta", "Omega", "Gamma", "Delta"};
        for (int i = 0; i < names.size(); ++i)
            a.setSize(names.at(i), 40 + i);
        for (int i = int(names.size()) - 1; i >= 0; --i)
            b.setSize(names.at(i), 40 + i);
        QCOMPARE(a.toJson(), b.toJson());
        // The widths follow the position in names, so Alpha is 41, Beta 43 and Delta 46, and these
        // three come first alphabetically.
        QVERIFY(a.toJson().startsWith(R"([["Alpha",41],["Beta",43],["Delta",46],)"));
        TnColSize c;
        c.setDefaultClusterSearch();
        TnColSize d;
        d.setDefaultClusterSearch();
        d.setSize("RowNum", 50);
        // Writing the default width 50 again changes no width but clears allDefaults. Setting the
        // flag back by hand leaves both objects with the same state before their texts are
        // compared.
        d.allDefaults = true;
        QCOMPARE(c.toJson(), d.toJson());
    }

    void getSize()
    {
        TnColSize c;
        c.setDefaultMarketWatch();
        // An unknown column reads as 100 instead of failing, whereas a stored 0 must come back as
        // 0, since it marks a hidden column.
        QCOMPARE(c.getSize("Nope"), 100);
        // The 0 goes directly into sizes because setSize() would raise it to the lower limit of
        // 10.
        c.sizes.insert("Hidden", 0);
        QCOMPARE(c.getSize("Hidden"), 0);
    }

    void setSize_data()
    {
        QTest::addColumn<double>("scale");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("stored");
        // The limits are 10 and 1000 times the scale. At 1.5 they are 15 and 1500; at 1.25 the
        // lower one is 12.5 and becomes 13, so limits go up where default widths are cut down.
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
        // The 19 default columns plus "Extra" make 20 pairs, so toJson() writes every column and
        // not just the changed ones.
        QCOMPARE(doc.array().size(), 20);
        QVERIFY(json.contains(R"(["Extra",55])"));
        QVERIFY(!json.contains(' '));

        // The reader starts from its own defaults, and fromJson() only takes widths for columns
        // that are already there. Price becomes 140, while Extra is dropped because this table
        // does not define it.
        TnColSize fresh;
        fresh.setDefaultTimeSales();
        QVERIFY(fresh.fromJson(json));
        QVERIFY(!fresh.allDefaults);
        QCOMPARE(fresh.getSize("Price"), 140);
        QCOMPARE(fresh.getSize("Time"), 110);
        QVERIFY(!fresh.sizes.contains("Extra"));
    }

    void fromJson_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<int>("price"); // Market Watch "Price" afterwards
        QTest::addColumn<bool>("allDefaults");
        // The price column is the width left in a Market Watch table whose default is 100. Even an
        // empty array counts as stored widths, so it clears allDefaults without changing a width.
        QTest::newRow("empty array") << QByteArray("[]") << true << 100 << false;
        QTest::newRow("width as text") << QByteArray(R"([["Price","wide"]])") << true << 0
                                       << false;
        QTest::newRow("width missing") << QByteArray(R"([["Price"]])") << true << 0 << false;
        QTest::newRow("wider than the table allows") << QByteArray(R"([["Price",5000]])") << true
                                                     << 1000 << false;
        QTest::newRow("int max") << QByteArray(R"([["Price",2147483647]])") << true << 1000
                                 << false;
        // A negative stored width becomes 0, which means hidden, while setSize() turns a negative
        // width into 10. Stored widths are capped at 1000 but not raised to the lower limit, as
        // the kept 3 below shows.
        QTest::newRow("negative") << QByteArray(R"([["Price",-2147483648]])") << true << 0
                                  << false;
        QTest::newRow("hidden column stays hidden") << QByteArray(R"([["Price",0]])") << true
                                                    << 0 << false;
        QTest::newRow("narrow kept") << QByteArray(R"([["Price",3]])") << true << 3 << false;
        // 1e300 does not fit an int and ends as 0, just like a text or a missing width.
        QTest::newRow("huge number") << QByteArray(R"([["Price",1e300]])") << true << 0
                                     << false;
        // A numeric name, a bare text and a null are skipped one by one. The call still succeeds
        // and Price keeps 100.
        QTest::newRow("name not a text") << QByteArray(R"([[7,50],"x",null])") << true << 100
                                         << false;
        // Anything that does not parse to an array makes fromJson() return false and leaves both
        // the widths and allDefaults as they were.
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
        // No input may add or remove a column, so the count stays at the 9 Market Watch defaults
        // in every row.
        QCOMPARE(c.sizes.size(), 9);
    }

    // A scale change rebuilds only tables whose widths are all defaults.
    void scaleChange()
    {
        TnColSize untouched;
        untouched.setDefaultMarketWatch();
        untouched.setScale(1.5);
        QCOMPARE(untouched.scale, 1.5);
        QCOMPARE(untouched.getSize("Symbol"), 180);
        QVERIFY(untouched.allDefaults);
        // Going back from 180 gives exactly 120 because the builder starts again from its base
        // widths and does not rescale the current ones.
        untouched.setScale(1.0);
        QCOMPARE(untouched.getSize("Symbol"), 120);

        TnColSize dragged;
        dragged.setDefaultMarketWatch();
        dragged.setSize("Price", 130);
        dragged.setScale(1.5);
        // The scale is stored even when the table is not rebuilt, which the limit check below
        // depends on: 5 becomes 10 * 1.5 = 15.
        QCOMPARE(dragged.scale, 1.5);
        QCOMPARE(dragged.getSize("Price"), 130);
        QCOMPARE(dragged.getSize("Symbol"), 120);
        // The new scale still sets the limits of the next drag.
        dragged.setSize("Price", 5);
        QCOMPARE(dragged.getSize("Price"), 15);

        TnColSize loaded;
        loaded.setDefaultMarketWatch();
        // Loading "[]" changes no width but marks the table as the user's, so Symbol stays at 120
        // instead of growing to 180.
        QVERIFY(loaded.fromJson("[]"));
        loaded.setScale(1.5);
        QCOMPARE(loaded.getSize("Symbol"), 120);

        // Nothing built yet: nothing to rebuild.
        TnColSize empty;
        empty.setScale(2.0);
        QVERIFY(empty.sizes.isEmpty());
    }
};

// QTEST_MAIN supplies main() with the application object that the font measurements need. The moc
// include after it is required because the Q_OBJECT class is defined in this source file and not
// in a header.
QTEST_MAIN(TstTnColSize)
#include "tst_tncolsize.moc"
