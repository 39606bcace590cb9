/*
 * Holds the column widths of one table in a name-to-pixels map. A setDefault… builder comes first:
 * it hands its static table of unscaled widths to setDefaults, which multiplies them by the
 * current scale and fills the map. Later setSize stores a user's width and fromJson overlays saved
 * widths on the names already held, so loading before a builder has run would match nothing. Both
 * clear allDefaults, and that flag decides whether setScale rebuilds the map or only records the
 * new scale. toJson writes the map in the form that fromJson reads.
 */
#include "windows/tncolsize.h"

#include <QJsonArray>
#include <QJsonValue>
#include <QStringList>
#include <algorithm>
#include <cmath>

#include "records/recordjson.h"
#include "hub/tndata.h"
#include "app/tnutils.h"

// Keeps the table's address, not a copy, because setScale passes it in again later. The array must
// therefore outlive this object, which is why the builders declare theirs static.
void TnColSize::setDefaults(const Default *table, int count, bool replay)
{
    defTable = table;
    defCount = count;
    defReplay = replay;
    // Names of an earlier table go away here, so a record that changes its table does not keep
    // foreign columns.
    sizes.clear();
    // The map is filled directly and not through setSize, which would clear this flag and raise a
    // hidden column's 0 to the lower limit.
    allDefaults = true;
    for (int i = 0; i < count; ++i) {
        // The conditional covers both flags: width 0 needs the replay call and a column marked for
        // it. Otherwise 85 at scale 1.25 gives 106.25 and is stored as 106.
        const Default &d = table[i];
        // Truncated; the small bias keeps e.g. 60 × 1.15 at 69, not 68.
        const int width = replay && d.replayHidden ? 0 : int(std::floor(d.width * scale + 1e-9));
        sizes.insert(QString::fromLatin1(d.name), width);
    }
}

void TnColSize::setScale(double newScale)
{
    // Stored even when no width is rebuilt, since setSize and fromJson take their limits from it.
    scale = newScale;
    // Nothing is rebuilt before a builder has set defTable. The rebuild starts from the table's
    // unscaled widths, so rounding does not pile up: 60 becomes 69 at 1.15 and 60 again at 1.0.
    // setDefaults leaves allDefaults true, so the next scale change rebuilds too.
    if (allDefaults && defTable)
        setDefaults(defTable, defCount, defReplay);
}

void TnColSize::setDefaultMarketWatch()
{
    static const Default table[] = {{"Symbol", 120}, {"Price", 100}, {"Volume", 80},
                                    {"Cash", 80},    {"ChgNet", 80}, {"ChgPers", 60},
                                    {"High", 100},   {"Low", 100},   {"Time", 80}};
    // The array overload takes the count from the array's type, so adding a column needs no other
    // change here. The replay flag defaults to false.
    setDefaults(table);
}

void TnColSize::setDefaultTimeSales()
{
    // The order of the entries has no effect on the result: the widths land in a hash and are
    // looked up by name.
    static const Default table[] = {
        // "Side Aggressor" reads whole at the header's 16 px, rounded up at any scale.
        {"Price", 90},          {"Volume", 50},          {"TickDirect", 60},
        {"Aggressor", 116},     {"Bid", 90},             {"Ask", 90},
        {"BidAskSize", 90},     {"Spread", 50},          {"MktCenter", 60},
        // The aggregate columns are wide enough for their titles.
        {"DeltaTickDirect", 70}, {"DeltaAggressor", 90}, {"MaxTrade", 70},
        {"Trades", 55},         {"AverageTrade", 70},    {"HideVol", 90},
        {"OI", 50},             {"Time", 110},           {"Speed", 20},
        {"Balance", 20}};
    setDefaults(table);
}

void TnColSize::setDefaultAlertLog()
{
    // Time and text hold "17 Dec 2026 02:35:00" and a chart alert's text at 16 px.
    static const Default table[] = {{"Symbol", 120}, {"Time", 170}, {"Module", 120},
                                    {"Type", 100},   {"Value", 100}, {"Text", 200}};
    setDefaults(table);
}

void TnColSize::setDefaultVolJournal()
{
    // The date holds "17 Dec 2026 02:35" at 16 px.
    static const Default table[] = {{"Date", 145},   {"Price", 90},
                                    {"Volume", 90},  {"NowVol", 100},
                                    {"NowDeltaTickDirect", 100}, {"NowDeltaAggressor", 130}};
    setDefaults(table);
}

void TnColSize::setDefaultAllPrices()
{
    static const Default table[] = {{"RowNum", 50},  {"Price", 90},  {"Volume", 90},
                                    {"Cash", 90},    {"Trades", 80}, {"DeltaTickDirect", 100},
                                    {"DeltaAggressor", 130}};
    setDefaults(table);
}

void TnColSize::setDefaultClusterSearch()
{
    // Names are matched with their exact case, and the table mixes forms such as "OCSide" and
    // "OCsize". A lookup with another spelling finds nothing and gets the fallback of getSize.
    static const Default table[] = {
        // The date holds "17 Dec 2026 02:35" at 16 px.
        {"RowNum", 50},          {"Date", 145},         {"Volume", 60},
        {"Cash", 70},            {"Trades", 40},        {"BarSize", 50},
        {"High", 60},            {"Low", 60},           {"Open", 60},
        {"Close", 60},           {"DeltaTickDirect", 60}, {"DeltaAggressor", 60},
        {"HLSide", 40},          {"OCSide", 40},        {"OCsize", 40},
        {"MaxTrade", 50},        {"MaxTick", 50},       {"TicksNumber", 50},
        {"MaxVolume", 60},       {"MaxVolumePrice", 80}, {"MaxVolumeTrades", 60},
        {"MVDeltaTD", 60},       {"MVDeltaAggressor", 60}, {"OIdelta", 60},
        {"HideVol", 60},         {"TPOhigh", 60},       {"TPOlow", 60},
        {"COThigh", 60},         {"COTlow", 60},        {"RevSide", 40},
        {"RevInitVol", 60},      {"MaxDeltaTD", 60},    {"MaxDeltaAggressor", 60}};
    setDefaults(table);
}

void TnColSize::setDefaultServerPriceAlert()
{
    static const Default table[] = {{"Symbol", 120}, {"Side", 70},      {"Price", 120},
                                    {"Date", 170},   {"TimeFrame", 100}, {"ViewTF", 80}};
    setDefaults(table);
}

void TnColSize::setDefaultTradingDoM()
{
    static const Default table[] = {
        {"TotalPL", 70}, {"Orders", 100}, {"Today", 70},    {"LTrade", 70},  {"Price", 120},
        {"Bid", 70},     {"LSell", 70},   {"FSell", 70},    {"FBuy", 70},    {"LBuy", 70},
        {"Ask", 70},     {"SDelta", 70},  {"LDay", 70},     {"Week", 70},    {"LWeek", 70},
        {"Month", 70},   {"LMonth", 70},  {"Contract", 70}, {"Delta", 70},   {"Trades", 70},
        {"Label", 120}};
    setDefaults(table);
}

void TnColSize::setDefaultZemReport()
{
    static const Default table[] = {
        {"Date", 90},         {"ClosedPL", 95},      {"BestTrade", 90},  {"WorstTrade", 90},
        {"Contracts", 90},    {"Fees", 60},          {"Trades", 60},     {"AvgWinTrade", 90},
        {"AvgLossTrade", 90}, {"WinTradesPers", 90}, {"AvgWinDur", 90},  {"AvgLossDur", 90}};
    setDefaults(table);
}

void TnColSize::setDefaultTradersRating()
{
    static const Default table[] = {
        // Wide enough for their titles at 16 px.
        {"RowNum", 50},     {"Nick", 80},     {"Account", 120}, {"Trades", 60},
        {"WinTrades", 120}, {"LossTrades", 115}, {"ClosedPL", 90}, {"OpenPL", 90},
        {"TotalPL", 90},    {"PLpers", 60},   {"Days", 50}};
    setDefaults(table);
}

void TnColSize::setDefaultPosCtrlAcc()
{
    static const Default table[] = {
        {"Name", 100},    {"Alias", 60},    {"Type", 60},     {"Live", 50},
        {"Public", 60},   {"Rights", 60},   {"Amount", 90},   {"Blocked", 90},
        {"OpenPL", 90},   {"ClosedPL", 100}, {"Fee", 60},     {"BeginAmount", 90}};
    setDefaults(table);
}

void TnColSize::setDefaultPosCtrlPos()
{
    static const Default table[] = {{"Symbol", 120},  {"Side", 60},      {"Size", 90},
                                    {"OpenPL", 100},  {"ClosedPL", 100}, {"Fee", 80},
                                    {"Account", 100}};
    setDefaults(table);
}

void TnColSize::setDefaultPosCtrlOrder()
{
    static const Default table[] = {{"Symbol", 120}, {"Side", 60},     {"Size", 90},
                                    {"Type", 80},    {"Price", 100},   {"Account", 100},
                                    {"Sent", 140},   {"TIF", 60},      {"Now", 100}};
    setDefaults(table);
}

void TnColSize::setDefaultReplaySymbols()
{
    static const Default table[] = {{"Symbol", 120}, {"Price", 120}, {"Time", 180}};
    setDefaults(table);
}

void TnColSize::setDefaultStatementOrders()
{
    static const Default table[] = {
        {"Symbol", 120},   {"Side", 60},       {"Sent", 140},      {"Type", 80},
        {"State", 80},     {"Size", 80},       {"Filled", 80},     {"Price", 80},
        {"FillPrice", 80}, {"Completed", 140}, {"TIF", 60},        {"BracketType", 80},
        {"Comment", 100},  {"Id", 60},         {"ExtId", 60}};
    setDefaults(table);
}

void TnColSize::setDefaultStatementPos(bool replay)
{
    // Entries without a third value take false from the member's initializer. At scale 1 OpenOrder
    // and CloseOrder are 80 wide, or 0 with the replay flag.
    static const Default table[] = {
        {"Symbol", 120},     {"Side", 60},          {"PL", 100},          {"Pips", 60},
        {"Size", 80},        {"Fee", 60},           {"OpenPrice", 85},    {"ClosePrice", 85},
        {"OpenDate", 140},   {"CloseDate", 140},    {"Drawdown", 60},     {"DrawdownPers", 70},
        {"OpenOrder", 80, true}, {"CloseOrder", 80, true}};
    // The flag is also kept in defReplay, so a later scale change does not bring the hidden
    // columns back.
    setDefaults(table, replay);
}

void TnColSize::setDefaultStatementTrade(bool replay)
{
    // With the replay flag three columns get width 0 here: BracketType, Id and OrderId.
    static const Default table[] = {
        {"Symbol", 120},  {"Date", 140},  {"Side", 60},  {"Price", 100},
        {"Size", 90},     {"PL", 100},    {"Type", 80},  {"Fee", 80},
        {"BracketType", 80, true}, {"Comment", 100}, {"Id", 60, true}, {"OrderId", 60, true}};
    setDefaults(table, replay);
}

void TnColSize::setDefaultStatementEquity()
{
    static const Default table[] = {{"Date", 120}, {"Amount", 120}};
    setDefaults(table);
}

void TnColSize::setDefaultStatementStat()
{
    static const Default table[] = {{"Name", 175}, {"Value", 175}};
    setDefaults(table);
}

void TnColSize::setDefaultStatementCFlow()
{
    static const Default table[] = {{"Date", 170}, {"Amount", 120}, {"Reason", 200}};
    setDefaults(table);
}

int TnColSize::getSize(const QString &name) const
{
    // The fallback is not scaled: an unknown column gets 100 at scale 1.5 as well. A hidden column
    // is held with 0 and so returns 0, not the fallback.
    return sizes.value(name, 100);
}

void TnColSize::setSize(const QString &name, int width)
{
    // Cleared even if the width equals the default, so from here on a scale change leaves the
    // whole table's widths alone, not just this column's.
    allDefaults = false;
    // At scale 1.5 the limits are 15 and 1500, so a width of 4 is stored as 15. A column cannot be
    // hidden through this method, as 0 is raised too.
    const int lo = fuzzyRound(10 * scale);
    const int hi = fuzzyRound(1000 * scale);
    // A name not yet held is added, and toJson then writes it as well.
    sizes.insert(name, std::min(std::max(width, lo), hi));
}

QByteArray TnColSize::toJson() const
{
    // The layout autosave compares digests of this text: hash order would differ between runs.
    QStringList names = sizes.keys();
    // QString compares by character code, independent of the locale, so "OCSide" comes before
    // "OCsize" on any machine.
    std::sort(names.begin(), names.end());
    QJsonArray arr;
    for (const QString &name : std::as_const(names))
        arr.append(QJsonArray{name, sizes.value(name)});
    return TnUtils::ArrayToJson(arr);
}

bool TnColSize::fromJson(const QByteArray &json)
{
    QJsonArray arr;
    // Left before anything is changed, so after a failed read the widths and the defaults flag are
    // as they were.
    if (!TnUtils::JsonToArray(json, &arr))
        return false;
    // Cleared for any valid array, even an empty one or one that names no held column. A later
    // setScale then keeps the widths.
    allDefaults = false;
    const int hi = fuzzyRound(1000 * scale);
    for (const QJsonValue &el : std::as_const(arr)) {
        // An element that is not an array turns into an empty one, and its missing name reads as
        // an empty string. Such an element is passed over unless a column of that name is held.
        const QJsonArray pair = el.toArray();
        const QString name = pair.at(0).toString();
        // find is used instead of insert so that a saved name the current table lacks does not
        // create a column. If a name occurs twice, the later pair wins.
        auto it = sizes.find(name);
        if (it == sizes.end())
            continue;
        const QJsonValue w = pair.at(1);
        // A width that is not a number reads as 0; out-of-int values are not trusted.
        const double d = w.isDouble() ? w.toDouble() : 0.0;
        // The range is tested before the cast because converting a double outside int's range is
        // undefined in C++. Fractions are cut, so 99.7 reads as 99, while 1e12 reads as 0.
        const int read = (std::isfinite(d) && d >= -2147483648.0 && d <= 2147483647.0) ? int(d) : 0;
        // Within the table's limits; 0 stays, as a hidden column keeps it.
        *it = std::min(std::max(read, 0), hi);
        // Logs a width that the limits changed, such as 1500 held as 1000 at scale 1, or -5 held
        // as 0.
        if (*it != read)
            qCInfo(lcRecords).nospace() << "TnColSize: \"" << name << "\" " << read
                                        << " read as " << *it;
    }
    return true;
}
