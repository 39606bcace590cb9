// The live cell checks of a footprint's last bar, which check again only the cells a trade
// changed, against the whole bar checked after every trade: the same highlight in every key
// slot of every cell and the same alerts, over trade sequences on one level, on new levels,
// on the neighbours of an imbalance, across bars and time windows, with alerts muted, with a
// rule edited, for each cluster type the cells are checked by.
#include "chart/data/barbuilders.h"
#include "hub/tndata.h"
#include "limits/limitapplyg.h"
#include "limits/limitlist.h"
#include "limits/tnlimit.h"
#include "market/symbolinfoitem.h"
#include "module/chart/chart.h"
#include "app/tnqmltype.h"
#include "stream/tradeinfo.h"
#include "qmlerrorguard.h"

#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQmlApplicationEngine>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

using LT = LimitTypes;

// The first bar's minute is 09:00. The first "bar" token moves the trades to 09:01, the one minute
// that the windowed rules in rulesOf name, and the next one leaves that window again.
const QDateTime kOpen(QDate(2026, 12, 15), QTime(9, 0), Qt::UTC);

// One rule row: coloured from value up; alerting and logged when asked; maxVal, a time
// window, a bar side and a second-value minimum where given.
QJsonObject row(int value, const char *back, bool alert, bool maxVal = false,
                const char *from = "00:00", const char *to = "23:59", int barSide = 0,
                int addVal = 0)
{
    // Each call makes a new uuid, so two rows with the same numbers are still different rules, and
    // an alert's ruleId tells which one fired. a_log follows alert because the test reads the
    // alerts back from the hub's alertLog.
    return QJsonObject{{QStringLiteral("uuid"), QUuid::createUuid().toString()},
                       {QStringLiteral("state"), true},
                       {QStringLiteral("val"), value},
                       {QStringLiteral("maxVal"), maxVal},
                       {QStringLiteral("barSide"), barSide},
                       {QStringLiteral("addVal"), addVal},
                       {QStringLiteral("back"), QLatin1String(back)},
                       {QStringLiteral("font"), QStringLiteral("#202020")},
                       {QStringLiteral("border"), QLatin1String(back)},
                       {QStringLiteral("drawSize"), value % 7},
                       {QStringLiteral("tFrom"), QLatin1String(from)},
                       {QStringLiteral("tTo"), QLatin1String(to)},
                       {QStringLiteral("alert"), alert},
                       {QStringLiteral("a_log"), alert}};
}

QByteArray rows(const QJsonArray &list)
{
    // The list goes under the key "list" of an object, which is the form fromJson is given here
    // both for the first fill and for the "edit" step.
    return QJsonDocument(QJsonObject{{QStringLiteral("list"), list}})
            .toJson(QJsonDocument::Compact);
}

// Rules of every kind the cells are checked by: steps of thresholds, some alerting, one
// only for the bar's largest, one in a window of the second minute; the lowest for rising
// bars only where asked.
QByteArray rulesOf(LT::DataType type, bool sides)
{
    // Delta percent and the imbalance have thresholds of their own; the other types share the
    // steps 3, 10, 25, 40 and 60. A level at 12 in the first minute has reached 3 and the alerting
    // 10, while 25 is kept for the bar's largest and 40 waits for 09:01.
    switch (type) {
    case LT::deltaPers:
        return rows({row(20, "#ff0000", true), row(50, "#00ff00", false, false, "00:00",
                                                    "23:59", 0, 12),
                     row(90, "#0000ff", true, false, "09:01", "09:01")});
    case LT::imbalanceBuySell:
        return rows({row(150, "#ff0000", true), row(300, "#00ff00", false),
                     row(1000000, "#0000ff", true)});
    default:
        return rows({row(3, "#ff0000", false, false, "00:00", "23:59", sides ? 2 : 0),
                     row(10, "#00ff00", true), row(25, "#0000ff", false, true),
                     row(40, "#ffff00", true, false, "09:01", "09:01"),
                     row(60, "#ff00ff", true)});
    }
}

// The types whose lists are filled before the trades and lowered by "edit". A cluster type in the
// data rows that has no entry here would find no rules from this test, and its comparison would
// prove little.
const LT::DataType kRuleTypes[] = {LT::vol,     LT::delta,  LT::deltaPers, LT::maxTrade,
                                   LT::imbalanceBuySell,    LT::trades,    LT::volBuy,
                                   LT::volSell, LT::maxTick, LT::ticks};

} // namespace

// Each data row builds two charts on one hub and one rule set and feeds them the same trades. The
// only difference between them is that the full chart loses its clusterLimitMemo before each
// check, so a mismatch points at what the live chart kept or skipped.
class tst_ChartLiveLimits : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void liveCheckMatchesFullCheck_data();
    void liveCheckMatchesFullCheck();

private:
    std::unique_ptr<Chart> makeChart(const QString &name, int kind, int type1, int type2,
                                     int deltaType);
    // Every key slot of every cell of the last bar: the same state in both charts.
    static QString compareCells(Chart &live, Chart &full);

    // Declared first and so destroyed last: the directory that HOME points to remains until the
    // hub and the engine are gone.
    QTemporaryDir home;
    std::unique_ptr<QQmlApplicationEngine> engine;
    // Built on engine.get(), so it has to go before the engine. Both the order of the members and
    // cleanupTestCase see to that.
    std::unique_ptr<TnData> hub;
    // The charts keep plain pointers to this item in symbol and doc.instrument. As a member it
    // outlives the charts, which are locals of the test function.
    SymbolInfoItem es;
};

// The order matters: HOME, the test mode and the application names are set before the settings are
// opened, and the settings are written before the hub is built, so that start-up already finds
// these values.
void tst_ChartLiveLimits::initTestCase()
{
    QmlErrorGuard::install();
    QVERIFY(home.isValid());
    qputenv("HOME", home.path().toUtf8());
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setOrganizationName(QStringLiteral("TarnexTest"));
    QCoreApplication::setApplicationName(QStringLiteral("tst_chartlivelimits"));
    QSettings store(QSettings::IniFormat, QSettings::UserScope,
                    QCoreApplication::organizationName(), QCoreApplication::applicationName());
    store.clear();
    // A closed loopback port: the start-up probe ends at once.
    store.setValue(QStringLiteral("BackendHosts"), QStringList{QStringLiteral("127.0.0.1:1")});
    store.setValue(QStringLiteral("auto_run"), false);
    store.sync();
    TnQmlType::registerQmlTypes();
    engine = std::make_unique<QQmlApplicationEngine>();
    hub = std::make_unique<TnData>(nullptr, engine.get(), false);
    // Without this timer nothing periodic of the hub's comes between a trade and the comparison
    // after it.
    hub->checkTimer.stop();
    hub->soundAvailable = false;
    es.id = 100;
    es.symbol = QStringLiteral("ES");
    es.idSecType = 3;
    es.idExch = 3;
    es.md = 0.25;
}

void tst_ChartLiveLimits::cleanupTestCase()
{
    hub.reset();
    engine.reset();
}

// Sets by hand the fields of the document that the checks depend on, with no QML window.
// updateClusterLimitMenu comes last, once the instrument, time frame and cluster types are in
// place; the test then expects limitSets[0] to be filled.
std::unique_ptr<Chart> tst_ChartLiveLimits::makeChart(const QString &name, int kind, int type1,
                                                      int type2, int deltaType)
{
    auto win = std::make_unique<Chart>(hub.get(), name, true);
    win->symbol = &es;
    win->doc.idBaseSymbol = win->doc.idSymbol = es.id;
    win->doc.instrument = &es;
    win->doc.priceStep = es.md;
    win->doc.chartType = TnQmlType::TimeFrame;
    win->doc.chartKind = kind;
    // In seconds. It has to agree with the 60 passed to addTickToChart and with the 60 s that a
    // "bar" token adds.
    win->doc.timeFrame = 60;
    win->doc.clusterType1 = type1;
    win->doc.clusterType2 = type2;
    win->doc.deltaType = deltaType;
    win->updateClusterLimitMenu();
    return win;
}

QString tst_ChartLiveLimits::compareCells(Chart &live, Chart &full)
{
    // constLast needs at least one bar. That holds because the test compares only after it has
    // added a trade to both charts.
    const ClusterChartItem &a = live.doc.bars.constLast();
    const ClusterChartItem &b = full.doc.bars.constLast();
    if (a.cells.size() != b.cells.size())
        return QStringLiteral("cell counts differ");
    // Key 0 means that the slot has no highlight, and a key may also have no entry kept. Both give
    // a freshly reset state, so a cell with nothing stored equals one whose stored state is blank.
    const auto stateOf = [](Chart &win, qint64 key) {
        LimitCellState s;
        LimitApplyG::reset(s);
        if (const LimitCellState *kept = key ? win.doc.limitHighlights.constFind(key) : nullptr)
            s = *kept;
        return s;
    };
    for (int c = 0; c < a.cells.size(); ++c) {
        for (int k = 0; k < 5; ++k) {
            const LimitCellState x = stateOf(live, a.cells.at(c).highlightKeys[k]);
            const LimitCellState y = stateOf(full, b.cells.at(c).highlightKeys[k]);
            // The states are compared, not the keys that lead to them, so the two charts may
            // number their keys differently. alerted and alertThreshold are included because a
            // wrong value there would show only later, as a missing or a repeated alert.
            const bool same = x.isApply == y.isApply && x.font == y.font && x.back == y.back
                              && x.border == y.border && x.maxDrawSize == y.maxDrawSize
                              && x.drawStyle == y.drawStyle && x.alerted == y.alerted
                              && x.alertThreshold == y.alertThreshold
                              && x.listUuid == y.listUuid && x.maxOnly == y.maxOnly;
            // The text names the first slot that differs, with the live value before the full one.
            // It prints a part of the compared fields: a difference in the font, border or
            // listUuid alone shows equal pairs.
            if (!same)
                return QStringLiteral("cell %1 slot %2: lit %3/%4 back %5/%6 alerted %7/%8 at "
                                      "%9/%10")
                        .arg(c)
                        .arg(k)
                        .arg(x.isApply)
                        .arg(y.isApply)
                        .arg(x.back.name(), y.back.name())
                        .arg(x.alerted)
                        .arg(y.alerted)
                        .arg(x.alertThreshold)
                        .arg(y.alertThreshold);
        }
    }
    return {};
}

void tst_ChartLiveLimits::liveCheckMatchesFullCheck_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("type1");
    QTest::addColumn<int>("type2");
    QTest::addColumn<int>("deltaType");
    QTest::addColumn<bool>("alerts");
    // A rule row for rising bars only: every check reads the bar's sides.
    QTest::addColumn<bool>("sides");
    // Trades as ticks from 5000, side and volume ("2-15": two ticks up, selling 15);
    // "bar" starts the next minute's bar, "mute"/"unmute" switch the alerts off and on,
    // "edit" lowers the rules of every list quietly (no change signal, no full pass);
    // "walk:N:S" stands for N trades from seed S on nine levels, a new bar every 97.
    QTest::addColumn<QString>("trades");
    // Plain ints, as are the casts in the rows below, because QTest requires the streamed value to
    // have exactly the type of its column; an enum value would not match addColumn<int>.
    const int single = TnQmlType::CkSingleCluster;
    const int dbl = TnQmlType::CkDoubleCluster;
    const int delta = TnQmlType::CctDelta;
    const int aggr = TnQmlType::DtAggressor;
    // Buys less sells on the level run 5, 10, 7, 27, -13, -12, 18, so the alerting threshold of 10
    // is reached, left and passed again within one cell.
    QTest::newRow("same level") << single << delta << int(TnQmlType::CctVol) << aggr << true
                                << false << "0+5 0+5 0-3 0+20 0-40 0+1 0+30";
    // The levels grow in both directions and "5-12" jumps from 2 past 3 and 4, so cells are added
    // around those already checked and what was kept for them must still belong to the right cell.
    QTest::newRow("new levels above and below")
            << single << delta << int(TnQmlType::CctVol) << aggr << true
            << false << "0+5 1+5 -1-5 2+30 -3-8 -2+4 0+1 5-12 -6+70 1+1";
    // Buys on level 1 grow 5, 15, 45 against 10 sold on level 0, and then the sells below grow in
    // turn, so a trade on one level can change what the check of its neighbour finds.
    QTest::newRow("imbalances of the neighbours")
            << single << delta << int(TnQmlType::CctVol) << aggr << true
            << false << "0-10 1+5 1+10 1+30 0-20 2+50 1-5 0-60 -1-4 0+9 1+90 2-200";
    // The extremes held far away: a trade changes its cell and the pairs it is in.
    QTest::newRow("imbalances under held extremes")
            << single << delta << int(TnQmlType::CctVol) << aggr << true
            << false << "6+900 -6-900 0-100 1+200 0-50 1+1 0-2 0-60 2+5 1-300 2+400 1-1 2+1 0+1";
    // 400 trades with a new bar after numbers 97, 194, 291 and 388: five bars in all, the second
    // of them in the minute of the windowed rules.
    QTest::newRow("walk: delta") << single << delta << int(TnQmlType::CctVol) << aggr << true
                                 << false << "walk:400:1";
    QTest::newRow("walk: delta, bar sides")
            << single << delta << int(TnQmlType::CctVol) << aggr << true << true << "walk:400:5";
    QTest::newRow("walk: volume") << single << int(TnQmlType::CctVol) << delta << aggr << true
                                  << false << "walk:400:2";
    QTest::newRow("walk: buy and sell")
            << dbl << int(TnQmlType::CctBuy) << int(TnQmlType::CctSell) << aggr << true
            << false << "walk:400:3";
    QTest::newRow("walk: delta and delta percent")
            << dbl << delta << int(TnQmlType::CctDeltaPers) << aggr << true << false
            << "walk:400:4";
    // The level with the largest volume goes 0, 1, 2, 0 (15), 1 (26), stays at "2+1", then 2 (38),
    // stays at "0+2", and ends on 1 (66). From 26 on the rule for the bar's largest has to leave
    // one cell and light another that the trade may not have touched.
    QTest::newRow("volume: the bar's largest moves")
            << single << int(TnQmlType::CctVol) << delta << aggr << true
            << false << "0+5 1+6 2+7 0+10 1+20 2+1 2+30 0+2 1-40";
    // Level 0 has two trades and gets eight more, so its count reaches the alerting 10 exactly
    // with the last "0+1"; "0-2" makes it 11. Volumes play no part.
    QTest::newRow("trades") << single << int(TnQmlType::CctTrades) << delta << aggr << true
                            << false
                            << "0+5 0+5 1+5 1-5 1+5 2+1 0+1 0+1 0+1 0+1 0+1 0+1 0+1 0+1 1+1 0-2";
    QTest::newRow("largest tick") << single << int(TnQmlType::CctMaxTick) << delta << aggr
                                  << true << false << "0+5 0+50 1+5 1-12 2+61 0+1";
    // Each trade carries the same side as tick and as aggressor, so the numbers equal those by
    // aggressor and only the setting differs.
    QTest::newRow("delta by tick direction")
            << single << delta << int(TnQmlType::CctVol) << int(TnQmlType::DtTickDirect) << true
            << false << "0+5 1-6 0+20 1+30 -1-44 0-2";
    QTest::newRow("delta percent")
            << single << int(TnQmlType::CctDeltaPers) << delta << aggr << true
            << false << "0+5 0-4 1+30 1-3 2-11 0+40 bar 0+12 0-2 1+70";
    QTest::newRow("double: buy and sell")
            << dbl << int(TnQmlType::CctBuy) << int(TnQmlType::CctSell) << aggr << true
            << false << "0+5 0-8 1+30 1-31 2-60 0+70 -1+4 -1-90";
    QTest::newRow("double: delta and delta percent")
            << dbl << delta << int(TnQmlType::CctDeltaPers) << aggr << true
            << false << "0+5 1-6 0+20 1+30 -1-44 0-2 2+61";
    QTest::newRow("double: volume and trades")
            << dbl << int(TnQmlType::CctVol) << int(TnQmlType::CctTrades) << aggr << true
            << false << "0+5 1-6 0+20 1+30 -1-44 0-2";
    // The second bar runs in the 09:01 window, where "-1+41" passes the threshold of 40; the third
    // is outside it again, and "0+61" passes 60.
    QTest::newRow("bars and time windows")
            << single << delta << int(TnQmlType::CctVol) << aggr << true
            << false << "0+5 0+30 bar 0+5 0+30 1-45 -1+41 bar 0+61 1+2";
    // The bar opens at level 0 and each trade from the second on crosses to the other side of it:
    // 1, -1, 1, -2, 2, -2, 3. The rule for rising bars thus comes and goes for the whole bar, also
    // in cells the trade did not touch.
    QTest::newRow("the bar's sides turn")
            << single << delta << int(TnQmlType::CctVol) << aggr << true
            << true << "0+5 1+5 -1-5 1+5 -2-5 2+5 -2-5 3+9";
    // Levels 0 and 1 pass thresholds while muted, and the first trade after "unmute" is on level
    // 3. A check of the whole bar meets those two cells again then, so the live check has to come
    // to the same alerts without a trade on them.
    QTest::newRow("alerts muted, then on")
            << single << delta << int(TnQmlType::CctVol) << aggr << true
            << false << "0+5 3+1 mute 0+30 1-60 unmute 3+1 0+1 mute 2+90 unmute 2+1";
    // The first trade after the edit is on level 3, yet the lowered rules also concern levels 0
    // and 1. A live check that looked only at the traded cell would still show the old colours
    // there.
    QTest::newRow("a rule edited") << single << delta << int(TnQmlType::CctVol) << aggr << true
                                   << false << "0+30 1-12 3+1 edit 3+1 0+1 1+1 2+2";
    QTest::newRow("alerts off") << single << delta << int(TnQmlType::CctVol) << aggr << false
                                << false << "0+5 1+30 0-60 -1+9 1+1";
}

void tst_ChartLiveLimits::liveCheckMatchesFullCheck()
{
    QFETCH(int, kind);
    QFETCH(int, type1);
    QFETCH(int, type2);
    QFETCH(int, deltaType);
    QFETCH(bool, alerts);
    QFETCH(bool, sides);
    QFETCH(QString, trades);
    // Distinct names and winUuids, but the same instrument and time frame, which is why both are
    // expected to share one rule set.
    std::unique_ptr<Chart> live = makeChart(QStringLiteral("LiveChart"), kind, type1, type2,
                                            deltaType);
    std::unique_ptr<Chart> full = makeChart(QStringLiteral("FullChart"), kind, type1, type2,
                                            deltaType);
    // One set for both: the factory's for the instrument and time frame.
    QVERIFY(live->limitSets[0]);
    QCOMPARE(live->limitSets[0], full->limitSets[0]);
    TnLimit *set = live->limitSets[0];
    // The shared set is filled once, so both charts report the same rule ids. Filling it in each
    // data row also replaces the rules that an earlier row's "edit" left behind.
    for (LT::DataType type : kRuleTypes)
        set->getLimitList(type, true)->fromJson(rulesOf(type, sides));
    live->applied = full->applied = true;
    // The hub serves all the data rows: the mute flag and the alerts of the row before must not
    // reach this one.
    hub->alertsDisabled = false;
    hub->alertLog.clear();

    // Both charts write to the one log of the hub, so the entries are picked by winUuid. Their
    // order is kept, so the later comparison also fails when the same alerts come in another
    // order.
    const auto alertsOf = [this](const Chart &win) {
        QStringList out;
        for (const AlertLogItem &item : std::as_const(hub->alertLog)) {
            if (item.winUuid == win.winUuid)
                out << QStringLiteral("%1 %2 %3 %4")
                                .arg(item.dataType)
                                .arg(item.ruleId.toString(), item.valueText, item.message);
        }
        return out;
    };
    QDateTime minute = kOpen;
    int second = 0;
    int step = 0;
    int alerted = 0;
    QStringList tokens;
    // Walks are written out as ordinary tokens first, so the loop below knows one notation and a
    // failure message names the exact trade.
    for (const QString &token : trades.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (!token.startsWith(QLatin1String("walk:"))) {
            tokens << token;
            continue;
        }
        const QStringList parts = token.split(QLatin1Char(':'));
        quint32 seed = parts.at(2).toUInt();
        // A small generator of its own on 32-bit unsigned arithmetic, whose overflow wraps by
        // definition: a seed gives the same trades on each run and platform, so a failing step can
        // be repeated.
        const auto next = [&seed](quint32 range) {
            seed = seed * 1103515245u + 12345u;
            return (seed >> 16) % range;
        };
        for (int n = 1; n <= parts.at(1).toInt(); ++n) {
            // next(9) gives 0 to 8, so the levels run from -4 to 4. A draw of level 2, side 0 and
            // 14 becomes "2-15". The order of the three draws is part of the sequence: changing it
            // changes each walk.
            const int level = int(next(9)) - 4;
            tokens << QStringLiteral("%1%2%3")
                              .arg(level)
                              .arg(next(2) ? QLatin1Char('+') : QLatin1Char('-'))
                              .arg(1 + next(25));
            if (n % 97 == 0)
                tokens << QStringLiteral("bar");
        }
    }
    for (const QString &token : std::as_const(tokens)) {
        ++step;
        // Only the clock moves. The new bar appears when the next trade, with its later time, is
        // added.
        if (token == QLatin1String("bar")) {
            minute = minute.addSecs(60);
            second = 0;
            continue;
        }
        if (token == QLatin1String("mute") || token == QLatin1String("unmute")) {
            hub->alertsDisabled = token == QLatin1String("mute");
            continue;
        }
        // The thresholds are halved but kept at 1 or more: 3, 10, 25, 40, 60 become 1, 5, 12, 20,
        // 30, each alerting, with no window and no largest-only mark. The new list is complete
        // before fromJson replaces the one being read.
        if (token == QLatin1String("edit")) {
            for (LT::DataType type : kRuleTypes) {
                QJsonArray lowered;
                for (const LimitItem &it : set->getLimitList(type, true)->items())
                    lowered.append(row(qMax(1, it.value / 2), "#00ffff", true));
                set->getLimitList(type, true)->fromJson(rows(lowered));
            }
            continue;
        }
        // A level has a sign in front only when it is negative, so a "+" after the first character
        // means a buy. "-1-5" has none, and its last "-" at index 2 splits it into level -1 and
        // volume 5.
        const int sign = token.lastIndexOf(QLatin1Char('+')) > 0 ? 1 : -1;
        const int at = int(token.lastIndexOf(sign > 0 ? QLatin1Char('+') : QLatin1Char('-')));
        TradeInfo t;
        t.id = es.id;
        t.price = 5000 + token.left(at).toInt() * es.md;
        t.volume = token.mid(at + 1).toInt();
        // Half a second apart, so a bar has room for 120 trades. The 97 of a walk end at 48 s,
        // within their minute.
        t.time = minute.addMSecs(qint64(second++) * 500);
        t.tickSide = t.aggressorSide = sign;
        t.tradeCount = 1;
        for (Chart *win : {live.get(), full.get()}) {
            addTickToChart(&win->doc, t, &es, TnQmlType::TimeFrame, 60, es.md);
            // The reference keeps nothing between checks: each is of the whole bar.
            if (win == full.get())
                win->clusterLimitMemo.reset();
            // Runs after the trade is in the bar and names the last bar, which a trade of a new
            // minute has just changed.
            win->checkClusterLimits(win->doc.bars.size() - 1, alerts, win->imbalanceWanted());
        }
        const QByteArray where = QStringLiteral("after %1 (step %2)").arg(token).arg(step).toUtf8();
        const QString differs = compareCells(*live, *full);
        QVERIFY2(differs.isEmpty(), (where + ": " + differs.toUtf8()).constData());
        const QStringList liveAlerts = alertsOf(*live);
        const QStringList fullAlerts = alertsOf(*full);
        QVERIFY2(liveAlerts == fullAlerts,
                 (where + ": alerts " + liveAlerts.join(QLatin1String(", ")).toUtf8() + " | "
                  + fullAlerts.join(QLatin1String(", ")).toUtf8())
                         .constData());
        // The log is not cleared between trades, so the last value is the count for the whole
        // sequence.
        alerted = int(liveAlerts.size());
    }
    // The sequences reach the alerting rows, except with alerts off.
    QCOMPARE(alerted > 0, alerts);
}

QTEST_MAIN(tst_ChartLiveLimits)
#include "tst_chartlivelimits.moc"
