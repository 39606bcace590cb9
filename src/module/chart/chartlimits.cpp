// The chart window's limit sets and the limit checks of its items: which data types the
// two histogram sets offer, the option flags of every set's lists, and the passes that
// colour cells, bars, ticks, histogram levels and profile levels and raise the alerts of
// the rules they pass.
#include "module/chart/chart.h"

#include "chart/overlays/verthisttypes.h"
#include "hub/tndata.h"
#include "limits/limitapplyg.h"
#include "limits/limitlist.h"
#include "limits/limitrulecheck.h"
#include "limits/tnlimit.h"
#include "market/symbolinfoitem.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <new>
#include <type_traits>
#include <utility>

namespace {

using LT = LimitTypes;
using VT = VertHistTypes;

// kType starts the set names given to initLimit ("Chartvhist", "Charthhist"). The other four are
// the kinds that limitCreated() and the list setup methods compare with to choose lists and flags.
const QString kType = QStringLiteral("Chart");
const QString kBar = QStringLiteral("bar");
const QString kTick = QStringLiteral("tick");
const QString kLineTick = QStringLiteral("line_tick");
const QString kCluster = QStringLiteral("cluster");

// An item keys rows 0..5 in vhistKeys (6 is its hidden volume), the next rows in
// extraVhistKeys.
constexpr int kVertKeyRows = 6;
constexpr int kHiddenVertKey = 6;
constexpr int kExtraVertKeyRows = 3;

bool isClusterKind(int kind)
{
    return kind == TnQmlType::CkSingleCluster || kind == TnQmlType::CkDoubleCluster
           || kind == TnQmlType::CkBox;
}

// Line charts go with the bars here, so checkBarLimits() serves both; only its POC part asks for
// CkBar itself.
bool isBarKind(int kind)
{
    return kind == TnQmlType::CkBar || kind == TnQmlType::CkLine;
}

// The key is looked up first, so a group without a "Show" entry counts as switched off and
// getBool() is not asked for a missing name.
bool showOn(const TnBaseProp &group)
{
    const QString name = QStringLiteral("Show");
    return group.indexOfKey(name) >= 0 && group.getBool(name);
}

// Row 5 gives vhistKeys[5], row 6 gives extraVhistKeys[0] and row 8 extraVhistKeys[2]. Row 6 must
// not fall into vhistKeys[6], which holds the hidden volume's key. From row 9 on there is no
// storage and the result is null, which the caller has to test.
qint64 *vertRowKey(ChartDataItem &item, int row)
{
    if (row < kVertKeyRows)
        return &item.vhistKeys[row];
    if (row < kVertKeyRows + kExtraVertKeyRows)
        return &item.extraVhistKeys[row - kVertKeyRows];
    return nullptr;
}

// The data type of a vertical-histogram row and whether only bars carry it; all for rows
// without limits.
LT::DataType vertRowDataType(int hType, bool *barsOnly)
{
    *barsOnly = true;
    // barsOnly starts as true, so a type that ticks carry too must clear it in its own case. A new
    // case that forgets this is not checked on tick charts.
    switch (hType) {
    case VT::VtVol: *barsOnly = false; return LT::vol;
    case VT::VtDelta: *barsOnly = false; return LT::delta;
    case VT::VtDeltaPers: return LT::deltaPers;
    case VT::VtTrades: *barsOnly = false; return LT::trades;
    case VT::VtMaxTrade: *barsOnly = false; return LT::maxTrade;
    case VT::VtMaxTick: *barsOnly = false; return LT::maxTick;
    case VT::VtTickNum: *barsOnly = false; return LT::ticks;
    case VT::TnAvgVol: return LT::avgVol;
    case VT::TnWeisWave: return LT::weisWave;
    case VT::TnOIDelta: *barsOnly = false; return LT::OIdelta;
    case VT::TnRevInitVol: return LT::revInitVol;
    case VT::TnCash: return LT::cash;
    case VT::TnClusterSize: return LT::barSize;
    case VT::TnChart2Delta: return LT::chart2PriceDelta;
    // Both delta extremes share one list, so a deltaMaxMin rule applies to rows of either type.
    case VT::VtMaxDelta:
    case VT::VtMinDelta: return LT::deltaMaxMin;
    default: return LT::all;
    }
}

// CctClassic has no case and ends in the default, LT::all. checkClusterLimits() therefore runs no
// value check for a column of that type.
LT::DataType clusterDataType(int clusterType)
{
    switch (clusterType) {
    case TnQmlType::CctVol: return LT::vol;
    case TnQmlType::CctDelta: return LT::delta;
    case TnQmlType::CctDeltaPers: return LT::deltaPers;
    case TnQmlType::CctSell: return LT::volSell;
    case TnQmlType::CctBuy: return LT::volBuy;
    case TnQmlType::CctTrades: return LT::trades;
    case TnQmlType::CctMaxTick: return LT::maxTick;
    case TnQmlType::CctTickNum: return LT::ticks;
    default: return LT::all;
    }
}

// A cell value against its bar's extreme: the largest, or for a negative delta the
// smallest (kept as a magnitude).
bool reachesExtreme(qint64 value, qint64 largest, qint64 negMagnitude)
{
    // With largest 500 and negMagnitude 300, a value of -300 reaches its extreme, -299 does not
    // and 500 does. When negMagnitude is 0, a negative value is compared by size with largest.
    if (value < 0 && negMagnitude > 0)
        return -value >= negMagnitude;
    return qAbs(value) >= largest;
}

bool signedType(int clusterType)
{
    return clusterType == TnQmlType::CctDelta || clusterType == TnQmlType::CctDeltaPers;
}

// The menu actions of a set of data types shown, the rest hidden.
void showLimitItems(TnSetupModel &menu, const QSet<int> &types)
{
    // The menu's action names have to equal the texts of LimitList::DataTypeToStr(), as the match
    // is by string. An empty set of types hides the whole menu.
    QSet<QString> keys;
    for (int type : types)
        keys.insert(LimitList::DataTypeToStr(type));
    for (SetupItem &item : menu.items)
        item.visible = keys.contains(item.action);
    menu.refresh();
}

void hideAll(TnSetupModel &menu)
{
    for (SetupItem &item : menu.items)
        item.visible = false;
    menu.refresh();
}

} // namespace

// ---- One check ----

// Inline: called by every check of a pass.
inline const LimitRules *Chart::limitRules(TnLimit *set, LimitTypes::DataType type)
{
    // Finds the set's slot among the chart's four, then returns the rules remembered for this
    // pass. A slot counts as filled only while its pass number equals limitPass, so newLimitPass()
    // is what makes a changed list visible to the next check.
    int s = 0;
    while (s < 4 && limitSets[s] != set)
        ++s;
    // A set outside the four slots, or a type that would index past the table, is read straight
    // from its list without being remembered.
    if (s == 4 || type < 0 || type >= kLimitRuleTypes)
        return &set->getLimitList(type, true)->cachedRules();
    LimitRuleSlot &slot = limitRuleSlots[s][type];
    if (slot.pass != limitPass) {
        slot.rules = &set->getLimitList(type, true)->cachedRules();
        slot.pass = limitPass;
    }
    return slot.rules;
}

// Tests one value against one list and returns whether a rule matched. The resulting colour and
// alert state lives in doc.limitHighlights under key, where 0 means that the item has none yet.
// Several lists may be tested on the same key, and their results then gather in one state; fresh
// resets that state and so belongs to the first check of a key only. With alerts false the new-POC
// alert below is not raised.
bool Chart::limitCheck(TnLimit *set, LimitTypes::DataType type, qint64 value, qint64 value2,
                       const QDateTime &time, double price, qint64 &key, bool alerts,
                       bool isMax, int hlSide, int ocSide, bool newPoc, int pocShift, bool fresh)
{
    if (!set)
        return false;
    const LimitRules &rules = *limitRules(set, type);
    LimitHighlightTable &table = doc.limitHighlights;
    // The state is tested where it is kept: a full pass reuses the item's key.
    LimitCellState *kept = nullptr;
    // A key that is not 0 but has no table entry is treated like an item without state. If a rule
    // then matches, the entry is inserted under the number it already has.
    if (key != 0) {
        const auto it = table.find(key);
        if (it != table.end()) {
            kept = &*it;
            if (fresh)
                LimitApplyG::reset(*kept);
        }
    }
    // Below every threshold nothing colours or alerts: an item without a key keeps none.
    // (An instrument counted in thousandths compares less still.)
    if (!kept && !newPoc) {
        // Negating as unsigned keeps the most negative qint64 from overflowing. With a minValue of
        // 100, -99 has the magnitude 99 and returns here, while -100 goes on. A kept state or a
        // new POC does not take this shortcut.
        const quint64 magnitude = value < 0 ? 0 - quint64(value) : quint64(value);
        if (magnitude < quint64(rules.minValue))
            return false;
    }
    if (!symbol)
        return false;
    // A cell without a kept state is tested on a fresh one, made only then: the kept path is
    // the live one and pays for no state of its own.
    static_assert(std::is_trivially_destructible_v<LimitCellState>);
    union Unset {
        Unset() {}
        LimitCellState state;
    } local;
    // Placement new starts the state's life inside the union. No destructor has to be called for
    // it, which the static_assert above guarantees.
    if (!kept)
        LimitApplyG::reset(*new (&local.state) LimitCellState);
    LimitCellState &cell = kept ? *kept : local.state;
    // The time of day is worked out once per pass and per QDateTime object, recognised by its
    // address. The cells of a bar all pass bar->time, so they share one conversion. The object
    // must not change its value within a pass, or the old time of day would still be used.
    if (rules.time && (limitTimePass != limitPass || limitTimeRef != &time)) {
        limitTimeOfDay = time.time();
        limitTimeRef = &time;
        limitTimePass = limitPass;
    }
    // The rows are matched here on the pass's snapshot; only an alert goes through the
    // base's full test (which matches again, to the same state, and raises it).
    const LimitItem *alertRow = nullptr;
    const QTime noTime;
    LimitRuleCheck::DayTime at(rules.time ? limitTimeOfDay : noTime);
    const bool matched = LimitRuleCheck::apply(rules, symbol->trt, value, value2, at, cell,
                                               alerts, hub->alertsDisabled, isMax, hlSide,
                                               ocSide, false, &alertRow);
    // Two cases go to the full test: a matched row that wants an alert, and a POC that has moved
    // while the list has its POC alert switched on. The rules reference must not be read after
    // this call, because the list behind it may have been edited.
    if (alertRow || (alerts && newPoc && rules.alertNewPOC && rules.poc.alert)) {
        checkLimitAlert(set, doc.idSymbol, value, value2, time, price, &cell, type, alerts,
                        isMax, QString(), nullptr, hlSide, ocSide, newPoc, pocShift, nullptr,
                        false);
        // An alert may run code that edits a list: its snapshot is looked up again.
        newLimitPass();
    }
    // Only a state that colours or has alerted is stored, so an item that matches nothing takes no
    // room in the table. A kept state was changed in place and needs no insert. The counter is
    // raised before use: from 0 the first key is 1, which leaves 0 free to mean no key.
    if (!kept && (cell.isApply || cell.alerted)) {
        if (key == 0)
            key = ++limitKeyCounter;
        table.insert(key, cell);
    }
    return matched;
}

// The key keeps its number after the reset. Such an item still has a kept state, so its next
// limitCheck() does not stop at the threshold shortcut but tests the rules on that state.
void Chart::clearLimitKey(qint64 &key)
{
    if (key == 0)
        return;
    // Reset in place: the next full pass finds the entry again instead of inserting it.
    const auto it = doc.limitHighlights.find(key);
    if (it != doc.limitHighlights.end())
        LimitApplyG::reset(*it);
}

// ---- Sets and their lists ----

void Chart::limitCreated(TnLimit *&limit, const QString &kind)
{
    // The set is recognised by the address of the pointer passed in, not by its value. A caller
    // must therefore hand over the limitSets element itself; a copy of the pointer would match no
    // branch and its lists would get no flags.
    if (!limit)
        return;
    // UniqueConnection keeps a second call for the same set from connecting twice, which would run
    // slot_LimitsAnnounced() twice for one reload.
    connect(limit, &TnLimit::onAnnounced, this, &Chart::slot_LimitsAnnounced,
            Qt::UniqueConnection);
    const auto each = [&limit](std::initializer_list<LT::DataType> types, auto setup) {
        for (LT::DataType t : types)
            setup(limit->getLimitList(t, true));
    };
    // The lists depend on the kind. For kTick this gives vol, delta, deltaPers, trades, hideVol
    // and maxTrade; kCluster has these too and adds ticks, volBuy, volSell, maxTick and
    // imbalanceBuySell; kBar takes totalVol in place of hideVol and maxTrade.
    if (&limit == &limitSets[0]) {
        const auto cluster = [this, &kind](LimitList *list) { setupClusterLimitList(list, kind); };
        each({LT::vol, LT::delta, LT::deltaPers, LT::trades}, cluster);
        if (kind == kBar) {
            each({LT::totalVol}, cluster);
            if (doc.chart2Allowed)
                each({LT::chart2Vol, LT::chart2Delta}, cluster);
        } else {
            each({LT::hideVol, LT::maxTrade}, cluster);
        }
        if (kind != kTick)
            each({LT::ticks}, cluster);
        if (kind == kCluster)
            each({LT::volBuy, LT::volSell, LT::maxTick, LT::imbalanceBuySell}, cluster);
    } else if (&limit == &limitSets[1]) {
        // Without the second chart kTick ends with the six lists of the next line. kLineTick adds
        // maxTick, ticks and barSize, and the bar kinds also get the lists whose values come from
        // bars.
        const auto vert = [this, &kind](LimitList *list) { setupVertHistLimitList(list, kind); };
        each({LT::vol, LT::hideVol, LT::delta, LT::trades, LT::maxTrade, LT::OIdelta}, vert);
        if (kind != kTick && kind != kLineTick)
            each({LT::deltaPers, LT::avgVol, LT::weisWave, LT::cash, LT::revInitVol,
                  LT::deltaMaxMin},
                 vert);
        if (kind != kTick)
            each({LT::maxTick, LT::ticks, LT::barSize}, vert);
        if (doc.chart2Allowed)
            each({LT::chart2PriceDelta}, vert);
    } else if (&limit == &limitSets[3]) {
        each({LT::totalVol, LT::vol, LT::lastDayVol, LT::delta, LT::trades, LT::ticks,
              LT::weekVol, LT::lastWeekVol, LT::monthVol, LT::lastMonthVol, LT::contractVol,
              LT::lastMinVol, LT::hideVol},
             [](LimitList *list) {
                 // Histogram levels colour their background and nothing else. Their one alert is
                 // for a moved POC, offered for the total, current-period and contract volumes but
                 // not for the last day, week or month.
                 const LT::DataType t = list->dataType();
                 list->p_colorBack = true;
                 list->p_colorFont = list->p_colorBorder = list->p_time = false;
                 list->p_maxVal = list->p_tradeType = list->p_visualSize = false;
                 list->p_alert = false;
                 list->p_alertNewPOC = t == LT::vol || t == LT::totalVol || t == LT::weekVol
                                       || t == LT::monthVol || t == LT::contractVol;
             });
    } else if (&limit == &limitSets[2]) {
        each({LT::buy, LT::sell, LT::DoMdelta, LT::flowBuySell, LT::vol, LT::delta, LT::barSize,
              LT::cotHigh, LT::cotLow},
             [](LimitList *list) {
                 // Every flag is switched on or off first and the blocks below then take back what
                 // a type lacks, so their order matters. barSize ends with the font colour only,
                 // cotHigh and cotLow with font and border, vol and delta with the background
                 // only. The four other types keep all three colours and have no alert.
                 const LT::DataType t = list->dataType();
                 list->p_colorFont = list->p_colorBack = list->p_colorBorder = true;
                 list->p_time = true;
                 list->p_alert = false;
                 list->p_maxVal = list->p_barSide = list->p_tradeType = false;
                 list->p_visualSize = false;
                 const bool bars = t == LT::barSize || t == LT::cotHigh || t == LT::cotLow;
                 const bool levels = t == LT::vol || t == LT::delta;
                 if (bars) {
                     list->p_colorBack = false;
                     if (t == LT::barSize)
                         list->p_colorBorder = false;
                     list->p_barSide = true;
                 }
                 if (levels)
                     list->p_colorFont = list->p_colorBorder = false;
                 if (bars || levels)
                     list->p_alert = list->p_alertLog = list->p_alertSend = list->p_alertFocus =
                             list->p_alertMsg = true;
                 if (t == LT::vol)
                     list->p_maxVal = list->p_alertNewPOC = true;
             });
    }
}

// Sets defaults first, then adjusts by kind and last by data type, so a later step wins. For
// maxTrade on a cluster chart the kind switches on p_colorFont, p_visualSize and p_maxVal, and the
// type then takes back p_maxVal and p_colorFont. For vol on bars only p_visualSize is added to the
// background colour.
void Chart::setupClusterLimitList(LimitList *list, const QString &kind)
{
    if (!list)
        return;
    const LT::DataType t = list->dataType();
    list->p_colorFont = false;
    list->p_colorBack = true;
    list->p_colorBorder = false;
    list->p_time = true;
    list->p_tradeType = list->p_visualSize = list->p_maxVal = false;
    if (kind != kBar)
        list->p_visualSize = list->p_colorFont = list->p_colorBorder = true;
    if (kind == kBar && t == LT::vol)
        list->p_visualSize = true;
    if (kind == kCluster)
        list->p_maxVal = true;
    // Tick lists are left as they are here. The second chart's lists get no side filter, and
    // checkBarLimits() passes no bar sides for them.
    if (kind != kTick)
        list->p_barSide = t != LT::chart2Vol && t != LT::chart2Delta;
    if (t == LT::maxTrade || t == LT::hideVol || t == LT::imbalanceBuySell) {
        list->p_maxVal = false;
        if (t == LT::maxTrade)
            list->p_colorFont = false;
    }
    // These two values are percentages, so a rule can also ask for a second number, shown as
    // "Volume". The checks deliver it as value2: the volume for deltaPers, buy plus sell for an
    // imbalance.
    if (t == LT::deltaPers || t == LT::imbalanceBuySell) {
        list->p_addVal = true;
        list->p_addValName = tr("Volume");
    }
    list->p_alert = list->p_alertLog = list->p_alertSend = list->p_alertFocus = list->p_alertMsg =
            true;
}

// Histogram columns offer the background colour alone, whatever the kind. As in the cluster lists,
// deltaPers has a second field, which checkVertHistLimits() fills with the item's volume. Call
// this once the list exists; a null list is ignored.
void Chart::setupVertHistLimitList(LimitList *list, const QString &kind)
{
    if (!list)
        return;
    const LT::DataType t = list->dataType();
    list->p_colorFont = false;
    list->p_colorBack = true;
    list->p_colorBorder = false;
    list->p_time = true;
    list->p_tradeType = list->p_visualSize = list->p_maxVal = false;
    // Side filters need a bar. On tick charts checkVertHistLimits() has none and passes 0 for both
    // sides.
    if (kind != kTick && kind != kLineTick)
        list->p_barSide = t != LT::chart2PriceDelta;
    if (t == LT::deltaPers) {
        list->p_addVal = true;
        list->p_addValName = tr("Volume");
    }
    list->p_alertLog = list->p_alertSend = list->p_alertFocus = list->p_alertMsg = true;
    // chart2PriceDelta has its main alert switch off, although the detail switches above are set
    // for it too.
    list->p_alert = t != LT::chart2PriceDelta;
}

// ---- Histogram limit menus ----

void Chart::updateVertHistLimitMenu()
{
    // Everything is hidden first, so a chart without a symbol or base symbol leaves with an empty
    // menu.
    hideAll(vhistLimitMenu);
    bool offered = false;
    bool anyActive = false;
    if (symbol && doc.idBaseSymbol > 0) {
        const bool tick = doc.chartType == TnQmlType::TickChart;
        // A time frame chart with a timeFrame of 300 uses the key 300, a tick chart the fixed key
        // -7 and the others their negated chart type. Each chart type and each time frame thus
        // asks for limits of its own.
        const int key = doc.chartType == TnQmlType::TimeFrame ? doc.timeFrame
                        : tick                                ? -7
                                                              : -doc.chartType;
        const QString kind = !tick ? kCluster : doc.lineTime ? kLineTick : kTick;
        if (hub)
            initLimit(limitSets[1], kType + QStringLiteral("vhist"), doc.idBaseSymbol, key, kind);
        QSet<int> shown;
        for (const VertHistItem &row : std::as_const(doc.vhist2.rows)) {
            if (!row.active)
                continue;
            anyActive = true;
            // offered decides whether the setup menu shows the entry at all, shown which actions
            // it holds. The two are gathered separately, so a row can make the entry visible
            // without adding an action.
            if (row.hType != VT::VtOI)
                offered = true;
            bool barsOnly = false;
            const LT::DataType type = vertRowDataType(row.hType, &barsOnly);
            if (type != LT::all)
                shown << type;
            // The same three conditions decide in checkVertHistLimits() whether hidden volume is
            // tested. They have to stay alike, or the menu would offer a list that no check reads.
            if (row.hType == VT::VtVol && doc.hiddenTicks && !row.isLine)
                shown << LT::hideVol;
        }
        showLimitItems(vhistLimitMenu, shown);
    }
    // Runs after initLimit(), so the items are coloured by the set that now belongs to this chart
    // type and symbol. Without an active row there is nothing to check or repaint.
    if (applied && doc.count() > 0 && anyActive) {
        checkAllVertHistLimits();
        repaint();
    }
    setupMenu.setVisible(QStringLiteral("limit_vhist"), offered);
}

void Chart::updateHorzHistLimitMenu()
{
    // Works like the vertical menu, but the setup entry appears only when at least one active row
    // has a limit list.
    hideAll(hhistLimitMenu);
    bool offered = false;
    if (symbol && doc.idBaseSymbol > 0) {
        const bool tick = doc.chartType == TnQmlType::TickChart;
        const int key = doc.chartType == TnQmlType::TimeFrame ? doc.timeFrame
                        : tick                                ? -7
                                                              : -doc.chartType;
        if (hub)
            initLimit(limitSets[3], kType + QStringLiteral("hhist"), doc.idBaseSymbol, key,
                      tick ? kTick : kCluster);
        QSet<int> shown;
        for (const HorzHistItem &row : std::as_const(doc.hhist.rows)) {
            // A volume row with mvOnly set takes no part in limits. checkHorzHistLimits() and
            // checkHorzHistLevelLimit() make the same exception.
            if (!row.active || (row.vType == HorzHistTypes::VtVol && row.mvOnly))
                continue;
            const LT::DataType type = HorzHistList::limitDataType(row);
            if (type != LT::all)
                shown << type;
        }
        offered = !shown.isEmpty();
        showLimitItems(hhistLimitMenu, shown);
    }
    setupMenu.setVisible(QStringLiteral("limit_hhist"), offered);
}

// ---- Full passes ----

void Chart::applyItemLimits()
{
    ++itemLimitPasses;
    // Alerts are off throughout this pass: each check clears the item's old state and colours it
    // anew from its current values, without raising anything for past data.
    if (doc.chartType == TnQmlType::TickChart) {
        if (doc.lineTime) {
            for (qint64 i = 0; i < doc.lineTicks.size(); ++i)
                checkLineTickLimits(i, false);
        } else {
            for (qint64 i = 0; i < doc.ticks.size(); ++i)
                checkTickLimits(i, false);
        }
        return;
    }
    const int kind = doc.chartKind;
    if (isClusterKind(kind)) {
        // With the classic type there are no cell values to test on single and box charts. A
        // double cluster goes on, since its second column may have another type.
        if (doc.clusterType1 == TnQmlType::CctClassic && kind != TnQmlType::CkDoubleCluster)
            return;
        // Asked once for the whole pass, because the answer depends on settings and on the list,
        // not on the bar.
        const bool imbalance = imbalanceWanted();
        for (qint64 i = 0; i < doc.bars.size(); ++i)
            checkClusterLimits(i, false, imbalance);
    } else if (isBarKind(kind)) {
        for (qint64 i = 0; i < doc.bars.size(); ++i)
            checkBarLimits(i, false);
    }
}

// An empty imbalance list answers false here, which spares checkClusterLimits() the comparison of
// every pair of neighbouring cells.
bool Chart::imbalanceWanted()
{
    return doc.clusterUsesDelta() && limitSets[0]
           && !limitSets[0]->getLimitList(LT::imbalanceBuySell, true)->items().isEmpty();
}

void Chart::checkAllVertHistLimits()
{
    // Inactive rows are passed over by checkVertHistLimits() anyway; this test saves walking
    // through every item when none is active.
    bool any = false;
    for (const VertHistItem &row : std::as_const(doc.vhist2.rows))
        any = any || row.active;
    if (!any)
        return;
    const qint64 n = doc.count();
    for (qint64 i = 0; i < n; ++i)
        checkVertHistLimits(i, false);
}

void Chart::checkStudyLimits()
{
    if (doc.chartType == TnQmlType::TickChart)
        return;
    const int kind = doc.chartKind;
    if (kind != TnQmlType::CkSingleCluster && kind != TnQmlType::CkDoubleCluster
        && kind != TnQmlType::CkLine)
        return;
    const bool barSize = showOn(doc.stBarSize);
    const bool cot = showOn(doc.stCot) && kind != TnQmlType::CkLine;
    if (!barSize && !cot)
        return;
    // checkBarStudyLimits() clears nothing itself, so the three keys are cleared here first. This
    // is done for both studies even if one is off, so that the one switched off does not keep its
    // old colours.
    for (qint64 i = 0; i < doc.bars.size(); ++i) {
        ClusterChartItem *bar = barAt(doc.bars, i);
        clearLimitKey(bar->highlightKeys[BarKeySize]);
        clearLimitKey(bar->highlightKeys[BarKeyCotHigh]);
        clearLimitKey(bar->highlightKeys[BarKeyCotLow]);
        checkBarStudyLimits(i, false, barSize, cot);
    }
}

void Chart::checkBarStudyLimits(qint64 i, bool alerts, bool barSize, bool cot)
{
    // Starts a pass before the first check. Otherwise limitCheck() could go on using rules or a
    // time of day remembered for an earlier item. The other item checks begin in the same way.
    newLimitPass();
    if (i < 0 || i >= doc.bars.size())
        return;
    // A null set needs no test here, because limitCheck() returns false for it before reading
    // anything.
    TnLimit *set = limitSets[2];
    ClusterChartItem *bar = barAt(doc.bars, i);
    if (barSize)
        limitCheck(set, LT::barSize, bar->rangeTicks, 0, bar->time, NaN,
                   bar->highlightKeys[BarKeySize], alerts, false, bar->highLowOrder,
                   bar->bodyDirection);
    if (cot) {
        limitCheck(set, LT::cotHigh, bar->deltaSinceHigh, 0, bar->time, NaN,
                   bar->highlightKeys[BarKeyCotHigh], alerts, false, bar->highLowOrder,
                   bar->bodyDirection);
        limitCheck(set, LT::cotLow, bar->deltaSinceLow, 0, bar->time, NaN,
                   bar->highlightKeys[BarKeyCotLow], alerts, false, bar->highLowOrder,
                   bar->bodyDirection);
    }
}

// ---- Item checks ----

void Chart::checkVertHistLimits(qint64 i, bool alerts)
{
    newLimitPass();
    TnLimit *set = limitSets[1];
    if (!set || i < 0 || i >= doc.count())
        return;
    const bool tickChart = doc.chartType == TnQmlType::TickChart;
    ChartDataItem *item = doc.item(i);
    ClusterChartItem *bar = tickChart ? nullptr : barAt(doc.bars, i);
    // Bars supply the sides, and line ticks are looked up only in lineTime mode. For plain ticks
    // both pointers stay null, and barsOnly types are then left out below.
    const LineTickItem *lineTick = tickChart && doc.lineTime ? &doc.lineTicks.at(i) : nullptr;
    const int hl = bar ? bar->highLowOrder : 0;
    const int oc = bar ? bar->bodyDirection : 0;
    for (int r = 0; r < doc.vhist2.rows.size(); ++r) {
        VertHistItem &row = doc.vhist2.rows[r];
        if (!row.active)
            continue;
        // The key follows the row's position in vhist2.rows, counting inactive rows too. Switching
        // one row off therefore does not move the states of the others.
        qint64 *key = vertRowKey(*item, r);
        bool barsOnly = false;
        const LT::DataType type = vertRowDataType(row.hType, &barsOnly);
        if (!key || type == LT::all || (barsOnly && !bar))
            continue;
        const bool hidden = row.hType == VT::VtVol && doc.hiddenTicks && !row.isLine;
        // A full pass clears before the value is asked for, so an item that has no value for this
        // row ends up without colour instead of keeping the old one.
        if (!alerts) {
            clearLimitKey(*key);
            if (hidden)
                clearLimitKey(item->vhistKeys[kHiddenVertKey]);
        }
        // row.value and row.hiddenValue are read after this call, so the checks must stay behind
        // it.
        if (!doc.vertHistValue(row, item, lineTick, bar))
            continue;
        const qint64 value2 = row.hType == VT::VtDeltaPers ? item->volume : 0;
        const bool matched =
                limitCheck(set, type, row.value, value2, item->time, NaN, *key, alerts, false, hl, oc);
        if (hidden)
            limitCheck(set, LT::hideVol, row.hiddenValue, 0, item->time, NaN,
                       item->vhistKeys[kHiddenVertKey], alerts, false, hl, oc);
        // In a live check a row that no longer matches keeps the highlight it has earned, except
        // when it has two colours: then the state is dropped as soon as no rule matches.
        if (alerts && !matched && row.twoColour)
            clearLimitKey(*key);
    }
}

// Checks every cell of one bar, then its hidden levels. Each cell has five keys: the centre one
// for maxTrade, the limit and right ones for the values of the first and second column, and a buy
// and a sell key for imbalances. A full pass (alerts false) resets and tests everything. A live
// check compares each cell with what the memo kept and tests only cells whose values, extreme
// flags or context have changed.
void Chart::checkClusterLimits(qint64 i, bool alerts, bool imbalance)
{
    newLimitPass();
    TnLimit *set = limitSets[0];
    if (!set || i < 0 || i >= doc.bars.size())
        return;
    ClusterChartItem *bar = barAt(doc.bars, i);
    // The keys below change: the painter counts the bar's cell keys again. The last bar,
    // which live trades check, is in no copy of the painter's.
    if (i + 1 < doc.bars.size())
        bar->cellKeys = ChartDataItem::CellKeysUnknown;
    else
        bar->cellKeys.setQuietly(ChartDataItem::CellKeysUnknown);
    const int t1 = doc.clusterType1;
    const int t2 = doc.clusterType2;
    const int dt = doc.deltaType;
    const bool tickDelta = dt == TnQmlType::DtTickDirect;
    const bool doubleKind = doc.chartKind == TnQmlType::CkDoubleCluster;
    const bool buySell = doc.isBuySellDoubleCluster();
    const bool run1 = t1 != TnQmlType::CctClassic;
    const bool run2 = doubleKind && t2 != TnQmlType::CctClassic;
    // A delta column also tests the delta percent, unless the other column shows that percent
    // itself. With delta on the left and percent on the right of a double cluster, pct1 is false
    // and the percent is tested once, by the right column. A single cluster has no right column,
    // so its second type does not count.
    const bool pct1 =
            !(t2 == TnQmlType::CctDeltaPers && doc.chartKind != TnQmlType::CkSingleCluster);
    const bool pct2 = t1 != TnQmlType::CctDeltaPers;
    const int hl = bar->highLowOrder;
    const int oc = bar->bodyDirection;
    // Each neg variable is filled by maxClusterValue() and is later compared, through
    // reachesExtreme(), with the size of negative values.
    qint64 neg1 = 0, neg2 = 0, negDelta = 0, negPct = 0;
    const qint64 max1 = run1 ? bar->maxClusterValue(t1, dt, neg1) : 0;
    const qint64 max2 = run2 ? bar->maxClusterValue(t2, dt, neg2) : 0;
    // The delta extremes only where a check compares with them.
    const bool pctUsed = t1 == TnQmlType::CctDelta || (run2 && t2 == TnQmlType::CctDelta);
    qint64 maxDelta = 0, maxPct = 0;
    // On a buy/sell double cluster side() tests the delta, in the other case at most the percent,
    // so one of the two extremes is enough.
    if (buySell)
        maxDelta = bar->maxClusterValue(TnQmlType::CctDelta, dt, negDelta);
    else if (pctUsed)
        maxPct = bar->maxClusterValue(TnQmlType::CctDeltaPers, dt, negPct);
    QList<ClusterCell> &cells = bar->cells;
    const QDateTime &time = bar->time;

    // A live check keeps what each cell's checks read; a full pass starts every state
    // afresh, after which nothing kept holds.
    ClusterLimitMemo &memo = clusterLimitMemo;
    bool known = false;
    if (alerts) {
        // The context gathers what can change a result while the cells stay the same: the bar, the
        // set, the symbol, the column types, the time of day, the alert switch and the state of
        // each list. A new input to the checks below has to be added here too, or cells would be
        // passed over with outdated results.
        ClusterLimitMemo::Context ctx;
        ctx.bar = bar;
        ctx.index = i;
        ctx.set = set;
        ctx.symbol = symbol;
        ctx.volumeKind = symbol ? symbol->trt : 0;
        ctx.dayMsecs = time.time().msecsSinceStartOfDay();
        ctx.type1 = t1;
        ctx.type2 = t2;
        ctx.deltaType = dt;
        ctx.kind = doc.chartKind;
        ctx.buySell = buySell;
        ctx.imbalance = imbalance;
        ctx.alertsOff = hub->alertsDisabled;
        // The order matters: the side test below picks the lists by index.
        const LT::DataType lists[ClusterLimitMemo::kLists] = {
                LT::maxTrade, clusterDataType(t1), clusterDataType(t2),
                LT::delta,    LT::deltaPers,       LT::imbalanceBuySell};
        bool sided = false;
        for (int k = 0; k < ClusterLimitMemo::kLists; ++k) {
            const LimitList *list = set->getLimitList(lists[k], false);
            if (!list)
                continue;
            const LimitRules &r = list->cachedRules();
            ctx.revisions[k] = r.revision;
            ctx.switches[k] = ClusterLimitMemo::switchesOf(r);
            // Only the side checks pass the bar's sides, to rows that may filter by them.
            if (k >= 1 && k <= 4 && r.barSide && (!r.stepped || r.rowBarSides))
                sided = true;
        }
        if (sided) {
            ctx.hlSide = hl;
            ctx.ocSide = oc;
        }
        known = memo.begin(ctx, cells);
    } else {
        memo.reset();
    }
    // Both numbers are remembered to notice, after each cell, whether an alert has led to another
    // pass or another use of the memo.
    const quint64 run = memo.run();
    const quint64 pass = limitPass;

    // One side of the cell: its own value, then the buy/sell delta or the delta percent.
    const auto side = [&](ClusterCell &cell, int type, qint64 value, qint64 otherValue,
                          bool isMax, qint64 &key, bool pctCheck) {
        // This is the first check on the key, so a full pass resets the state here. The checks
        // below add to the same state and must not ask for a reset.
        bool matched = limitCheck(set, clusterDataType(type), value, cell.volume, time,
                                  cell.price, key, alerts, isMax, hl, oc, false, 0, !alerts);
        bool deltaRan = false;
        // Only the stronger side's column tests the delta. With 300 bought and 200 sold the buy
        // column does so and the sell column does not; with equal sides neither does.
        if (buySell && value > otherValue) {
            const qint64 delta = tickDelta ? cell.deltaTick : cell.deltaAggr;
            matched |= limitCheck(set, LT::delta, delta, cell.volume, time, cell.price, key,
                                  alerts, reachesExtreme(delta, maxDelta, negDelta), hl, oc);
            deltaRan = true;
        } else if (!buySell && type == TnQmlType::CctDelta && pctCheck) {
            const qint64 pct = tickDelta ? cell.deltaPercentTick : cell.deltaPercentAggr;
            matched |= limitCheck(set, LT::deltaPers, pct, cell.volume, time, cell.price, key,
                                  alerts, reachesExtreme(pct, maxPct, negPct), hl, oc);
        }
        // In a live check only signed values, or a delta tested beside them, lose their highlight
        // when nothing matches any more. Other columns keep what they have earned.
        if (alerts && !matched && (signedType(type) || deltaRan))
            clearLimitKey(key);
    };
    const auto extreme = [](int type, qint64 value, qint64 largest, qint64 negMag) {
        return signedType(type) ? reachesExtreme(value, largest, negMag) : qAbs(value) >= largest;
    };

    bool belowSame = false;
    for (int c = 0; c < cells.size(); ++c) {
        ClusterCell &cell = cells[c];
        // Keys without storage are checked on zeros of their own, stored only when a check
        // gives one of them a key.
        qint64 unkeyed[CellKeys::kCount];
        qint64 *keys = cell.highlightKeys.data();
        if (!keys) {
            std::fill(std::begin(unkeyed), std::end(unkeyed), 0);
            keys = unkeyed;
        }
        // A full pass starts every slot afresh: the checked ones through their first check.
        if (!alerts) {
            // The imbalance check does not reset its key, so both are cleared by hand. This is
            // done in the cell's own turn, before the cell above can write the sell key in the
            // next turn; clearing later would wipe that result.
            clearLimitKey(keys[CellBuyKey]);
            clearLimitKey(keys[CellSellKey]);
            // The centre key is reset by the maxTrade check, which runs when at least one column
            // does. It needs clearing here only when neither runs.
            if (!run1 && !run2)
                clearLimitKey(keys[CellCenterKey]);
            if (!run1)
                clearLimitKey(keys[CellLimitKey]);
            if (!run2)
                clearLimitKey(keys[CellRightKey]);
        }
        const qint64 v1 = run1 ? clusterCellValue(cell, t1, dt) : 0;
        const qint64 v2 = run2 ? clusterCellValue(cell, t2, dt) : 0;
        const bool isMax1 = run1 && extreme(t1, v1, max1, neg1);
        const bool isMax2 = run2 && extreme(t2, v2, max2, neg2);
        bool same = false;
        ClusterLimitMemo::Cell *kept = nullptr;
        // If a nested check has taken the memo over, kept stays null and same false, so the cell
        // is tested in full.
        if (alerts && memo.run() == run) {
            const qint64 delta = tickDelta ? cell.deltaTick : cell.deltaAggr;
            const qint32 pct = tickDelta ? cell.deltaPercentTick : cell.deltaPercentAggr;
            const bool deltaMax = reachesExtreme(delta, maxDelta, negDelta);
            const bool pctMax = reachesExtreme(pct, maxPct, negPct);
            // The flags belong to the kept values because a cell can gain or lose its extreme
            // through a change in another cell. An extreme that was not worked out is 0, which any
            // value reaches, so its flag stays the same and causes no extra test.
            const quint8 ext = quint8(isMax1) | quint8(isMax2) << 1 | quint8(deltaMax) << 2
                               | quint8(pctMax) << 3;
            kept = &memo.cells[size_t(c)];
            same = known && kept->holds(cell, v1, v2, delta, pct, ext);
            if (!same)
                kept->keep(cell, v1, v2, delta, pct, ext);
        }
        if (!same) {
            if (run1 || run2)
                limitCheck(set, LT::maxTrade, cell.maxTrade, 0, time, cell.price,
                           keys[CellCenterKey], alerts, false, 0, 0, false, 0, !alerts);
            if (run1)
                side(cell, t1, v1, v2, isMax1, keys[CellLimitKey], pct1);
            if (run2)
                side(cell, t2, v2, v1, isMax2, keys[CellRightKey], pct2);
        }
        // The pair of the cell and the one below, unless neither changed.
        const bool pair = imbalance && c > 0 && !(same && belowSame);
        if (pair) {
            ClusterCell &below = cells[c - 1];
            const qint64 buy = clusterCellValue(cell, TnQmlType::CctBuy, dt);
            const qint64 sell = clusterCellValue(below, TnQmlType::CctSell, dt);
            // Nothing on both sides, or equal amounts, is no imbalance.
            if (!((buy <= 0 && sell <= 0) || buy == sell)) {
                const qint64 low = qMin(buy, sell);
                // The ratio is the larger side in whole percent of the smaller. 300 bought against
                // 100 sold gives 300, and 100 bought against 300 sold is passed on as -300. 200
                // against 150 gives 133, as the division drops the rest. An empty smaller side
                // would divide by zero and gets the fixed 1000000 instead.
                const qint64 ratio = low <= 0 ? 1000000 : qMax(buy, sell) * 100 / low;
                qint64 *belowKeys = below.highlightKeys.data();
                qint64 belowUnkeyed = 0;
                // The mark goes to the stronger side: to this cell's buy key or to the lower
                // cell's sell key. A lower cell without key storage is checked on a local zero,
                // which is stored afterwards only if the check has given it a number.
                qint64 &key = buy > sell    ? keys[CellBuyKey]
                              : belowKeys ? belowKeys[CellSellKey]
                                          : belowUnkeyed;
                const bool matched =
                        limitCheck(set, LT::imbalanceBuySell, buy > sell ? ratio : -ratio,
                                   buy + sell, time, cell.price, key, alerts);
                if (alerts && !matched)
                    clearLimitKey(key);
                if (belowUnkeyed != 0)
                    below.highlightKeys.set(CellSellKey, belowUnkeyed);
            }
        }
        // A cell in which no check produced a key leaves without storage. This must come before
        // keepKeys() below, which reads the keys from the cell.
        if (keys == unkeyed
            && (unkeyed[0] | unkeyed[1] | unkeyed[2] | unkeyed[3] | unkeyed[4]) != 0) {
            for (int k = 0; k < CellKeys::kCount; ++k) {
                if (unkeyed[k] != 0)
                    cell.highlightKeys.set(k, unkeyed[k]);
            }
        }
        if (alerts && (!same || pair)) {
            // A nested pass has taken the memo over, or an alert ran code that may have
            // changed a list: the rest of the bar is checked as a whole.
            if (memo.run() != run || limitPass != pass) {
                known = false;
            } else {
                // The keys as the checks left them (a pair writes the cell below too).
                kept->keepKeys(cell);
                if (pair)
                    memo.cells[size_t(c - 1)].keepKeys(cells[c - 1]);
            }
        }
        belowSame = same;
    }
    if (alerts)
        memo.finish(run);

    // Hidden levels have one key each and are tested only while a column shows the volume. They
    // are outside the memo, so a live check tests them each time.
    if (exchRealtime && (t1 == TnQmlType::CctVol || t2 == TnQmlType::CctVol)) {
        for (HiddenLevel &level : bar->hiddenLevels) {
            if (!alerts)
                clearLimitKey(level.highlightKey);
            limitCheck(set, LT::hideVol, level.volume, 0, time, level.price, level.highlightKey,
                       alerts);
        }
    }
}

// Five lists share the bar's one key. Their results are joined with |=, which, unlike ||, still
// runs the later checks after a match, so each list can add its colour or alert. In a live check
// the state is cleared only if none of the five matches.
void Chart::checkBarLimits(qint64 i, bool alerts)
{
    newLimitPass();
    TnLimit *set = limitSets[0];
    if (!set || i < 0 || i >= doc.bars.size())
        return;
    ClusterChartItem *bar = barAt(doc.bars, i);
    const bool tickDelta = doc.deltaType == TnQmlType::DtTickDirect;
    const int hl = bar->highLowOrder;
    const int oc = bar->bodyDirection;
    qint64 &key = bar->highlightKeys[BarKeyBar];
    if (!alerts)
        clearLimitKey(key);
    const QDateTime &time = bar->time;
    bool matched = limitCheck(set, LT::totalVol, bar->volume, 0, time, NaN, key, alerts, false,
                              hl, oc);
    matched |= limitCheck(set, LT::delta, tickDelta ? bar->deltaTick : bar->deltaAggr, 0, time,
                          NaN, key, alerts, false, hl, oc);
    matched |= limitCheck(set, LT::deltaPers,
                          tickDelta ? bar->deltaPercentTick : bar->deltaPercentAggr, bar->volume,
                          time, NaN, key, alerts, false, hl, oc);
    matched |= limitCheck(set, LT::trades, bar->trades, 0, time, NaN, key, alerts, false, hl, oc);
    matched |= limitCheck(set, LT::ticks, bar->tickCount, 0, time, NaN, key, alerts, false, hl,
                          oc);
    if (alerts && !matched)
        clearLimitKey(key);

    // There may be fewer second bars than bars, hence the index test. Volume and delta of the
    // second chart share a key, which is cleared once before the first of them.
    if (secondInUse && i < doc.secondBars.size()) {
        SecondBar &second = doc.secondBars[i];
        if (!alerts)
            clearLimitKey(second.limitKey);
        limitCheck(set, LT::chart2Vol, second.volume, 0, time, NaN, second.limitKey, alerts);
        limitCheck(set, LT::chart2Delta, tickDelta ? second.deltaTick : second.deltaAggr, 0,
                   time, NaN, second.limitKey, alerts);
    }

    // The POC is tested on its own key, with the volume of the cell at its price. A bar without a
    // POC has NaN as its price. If no cell is found at the price, the volume counts as 0.
    if (doc.chartKind == TnQmlType::CkBar && !std::isnan(bar->pocPrice)
        && (doc.chartBarType == TnQmlType::CbtHLMV || doc.chartBarType == TnQmlType::CbtOCMV)) {
        qint64 &pocKey = bar->highlightKeys[BarKeyPoc];
        if (!alerts)
            clearLimitKey(pocKey);
        const int at = bar->cellIndex(bar->pocPrice);
        const qint64 volume = at >= 0 ? bar->cells.at(at).volume : 0;
        limitCheck(set, LT::vol, volume, 0, time, bar->pocPrice, pocKey, alerts, false, hl, oc);
    }
}

// Shared by plain ticks and the entries of line ticks. keys[0] collects the results of the volume,
// delta, trades and hidden volume lists; keys[1] belongs to maxTrade alone.
void Chart::checkTickEntry(Tick1secItem &entry, bool alerts)
{
    newLimitPass();
    TnLimit *set = limitSets[0];
    qint64 *keys = entry.highlightKeys;
    if (!alerts) {
        clearLimitKey(keys[0]);
        clearLimitKey(keys[1]);
    }
    // An entry with hidden volume is tested against the hidden volume list only and does not reach
    // the others. The larger number counts: volume 20 with hiddenVolume 50 is tested as 50, and
    // volume 20 with only the hidden mark set is tested as 20.
    if (exchRealtime && (entry.hidden != 0 || entry.hiddenVolume > entry.volume)) {
        const bool matched = limitCheck(set, LT::hideVol, qMax(entry.volume, entry.hiddenVolume),
                                        0, entry.time, entry.price, keys[0], alerts);
        if (alerts && !matched)
            clearLimitKey(keys[0]);
        return;
    }
    const bool tickDelta = doc.deltaType == TnQmlType::DtTickDirect;
    bool matched = limitCheck(set, LT::vol, entry.volume, 0, entry.time, entry.price, keys[0],
                              alerts);
    matched |= limitCheck(set, LT::delta, tickDelta ? entry.deltaTick : entry.deltaAggr, 0,
                          entry.time, entry.price, keys[0], alerts);
    matched |= limitCheck(set, LT::trades, entry.trades, 0, entry.time, entry.price, keys[0],
                          alerts);
    // maxTrade is left out of this decision because it has its own key; clearing keys[0] does not
    // touch it.
    if (alerts && !matched)
        clearLimitKey(keys[0]);
    limitCheck(set, LT::maxTrade, entry.maxTrade, 0, entry.time, entry.price, keys[1], alerts);
}

void Chart::checkTickLimits(qint64 i, bool alerts)
{
    if (!limitSets[0] || i < 0 || i >= doc.ticks.size())
        return;
    checkTickEntry(doc.ticks[i], alerts);
}

void Chart::checkLineTickLimits(qint64 i, bool alerts)
{
    if (!limitSets[0] || i < 0 || i >= doc.lineTicks.size())
        return;
    // Every entry of the line tick is checked again, not only its newest one, and each starts a
    // pass of its own.
    for (Tick1secItem &entry : doc.lineTicks[i].ticks)
        checkTickEntry(entry, alerts);
}

// ---- Histogram and profile levels ----

void Chart::checkHorzHistLimits(int n)
{
    HorzHistList &list = doc.hhist;
    TnLimit *set = limitSets[3];
    // Each level has one value and one state per slot, so rows beyond HorzHistList::Slots have no
    // place to keep a result.
    if (!set || n < 0 || n >= qMin(list.rows.size(), qsizetype(HorzHistList::Slots)))
        return;
    const HorzHistItem &row = list.rows.at(n);
    if (!row.active || !row.loaded || (row.vType == HorzHistTypes::VtVol && row.mvOnly))
        return;
    const LT::DataType type = HorzHistList::limitDataType(row);
    if (type == LT::all)
        return;
    // With an empty list the loop still runs and resets the states, so deleting the last rule also
    // removes its colours.
    const bool empty = set->getLimitList(type, true)->items().isEmpty();
    for (HorzHistLevel &level : list.levels) {
        LimitCellState &cell = level.cells[n];
        LimitApplyG::reset(cell);
        // The state lies in the level itself, not in the highlight table, so no key is needed and
        // checkLimitAlert() is called directly. Levels with the value 0 are only reset.
        if (level.values[n] != 0 && !empty)
            checkLimitAlert(set, doc.idSymbol, level.values[n], 0, QDateTime(), NaN, &cell, type,
                            false, false, QString(), nullptr, 0, 0, false, 0, nullptr, false);
    }
}

void Chart::checkHorzHistLevelLimit(int n, double price, const TradeInfo &trade)
{
    HorzHistList &list = doc.hhist;
    TnLimit *set = limitSets[3];
    if (!set || n < 0 || n >= qMin(list.rows.size(), qsizetype(HorzHistList::Slots)))
        return;
    const HorzHistItem &row = list.rows.at(n);
    if (row.vType == HorzHistTypes::VtVol && row.mvOnly)
        return;
    const LT::DataType type = HorzHistList::limitDataType(row);
    // One index covers both reasons to stop: -1 when the row has no limit list, and a negative
    // result when the price has no level.
    const int at = type == LT::all ? -1 : list.findLevel(price);
    if (at < 0)
        return;
    HorzHistLevel &level = list.levels[at];
    // A move other than 0 marks a new POC, and its size is passed without the sign: -2 becomes a
    // shift of 2. The level's state is not reset here, so what earlier trades have set is still
    // known to the test.
    const int move = lastPocMove[n];
    checkLimitAlert(set, doc.idSymbol, level.values[n], 0, trade.time, price, &level.cells[n],
                    type, true, false, QString(), nullptr, 0, 0, move != 0, qAbs(move), nullptr,
                    false);
}

void Chart::checkTf2ProfileLimits()
{
    newLimitPass();
    TnLimit *set = limitSets[2];
    const QString name = QStringLiteral("DataType");
    // Without the setting the text is empty and neither part is tested. "VD" stands for both the
    // "V" and the "D" checks.
    const QString kind =
            doc.tf2Settings.indexOfKey(name) >= 0 ? doc.tf2Settings.getString(name) : QString();
    const bool volume = kind == QLatin1String("V") || kind == QLatin1String("VD");
    const bool delta = kind == QLatin1String("D") || kind == QLatin1String("VD");
    const bool tickDelta = doc.deltaType == TnQmlType::DtTickDirect;
    for (PeriodProfile &pp : doc.periodProfiles) {
        for (ProfileLevel &level : pp.levels) {
            // Both keys are cleared whatever the setting, so changing from "VD" to "V" also
            // removes the delta colours.
            clearLimitKey(level.volumeKey);
            clearLimitKey(level.deltaKey);
            if (volume)
                limitCheck(set, LT::vol, level.volume, 0, pp.start, level.price, level.volumeKey,
                           false, false, 0, 0, level.volume >= pp.maxLevelVolume);
            if (delta)
                limitCheck(set, LT::delta, tickDelta ? level.deltaTick : level.deltaAggr, 0,
                           pp.start, level.price, level.deltaKey, false);
        }
    }
}

// The live form for one level of one profile, with alerts on and without clearing. It counts as a
// new POC only if the level now holds the largest volume and the POC has really moved; a move of
// -3 is passed as a shift of 3.
void Chart::checkTf2LevelLimit(qint64 k, qsizetype at, int move)
{
    newLimitPass();
    TnLimit *set = limitSets[2];
    if (!set || k < 0 || k >= doc.periodProfiles.size())
        return;
    PeriodProfile &pp = doc.periodProfiles[k];
    if (at < 0 || at >= pp.levels.size())
        return;
    const QString name = QStringLiteral("DataType");
    const QString kind =
            doc.tf2Settings.indexOfKey(name) >= 0 ? doc.tf2Settings.getString(name) : QString();
    ProfileLevel &level = pp.levels[at];
    if (kind == QLatin1String("V") || kind == QLatin1String("VD"))
        limitCheck(set, LT::vol, level.volume, 0, pp.start, level.price, level.volumeKey, true,
                   false, 0, 0, level.volume == pp.maxLevelVolume && move != 0, qAbs(move));
    if (kind == QLatin1String("D") || kind == QLatin1String("VD"))
        limitCheck(set, LT::delta,
                   doc.deltaType == TnQmlType::DtTickDirect ? level.deltaTick : level.deltaAggr, 0,
                   pp.start, level.price, level.deltaKey, true);
}

// ---- Live checks and changed sets ----

void Chart::checkLiveLimits(qint64 lastBefore)
{
    const qint64 n = doc.count();
    // lastBefore is used only for its sign: a negative one ends the check, whatever the chart now
    // holds.
    if (n <= 0 || lastBefore < 0)
        return;
    // In any other data mode the same checks run on the last item with alerts off, which means
    // they clear and colour it anew without raising anything.
    const bool alerts = doc.todayDataMode == 0;
    checkVertHistLimits(n - 1, alerts);
    if (doc.chartType == TnQmlType::TickChart) {
        if (doc.lineTime)
            checkLineTickLimits(n - 1, alerts);
        else
            checkTickLimits(n - 1, alerts);
        return;
    }
    const int kind = doc.chartKind;
    if (isClusterKind(kind)) {
        // Reversal charts leave their cells to checkReversalLimits(), as a trade there can change
        // more than the last bar.
        if (doc.chartType != TnQmlType::ReverseChart)
            checkClusterLimits(n - 1, alerts, imbalanceWanted());
    } else if (isBarKind(kind)) {
        checkBarLimits(n - 1, alerts);
    }
    if (kind == TnQmlType::CkSingleCluster || kind == TnQmlType::CkDoubleCluster
        || kind == TnQmlType::CkLine)
        checkBarStudyLimits(n - 1, alerts, showOn(doc.stBarSize),
                            showOn(doc.stCot) && kind != TnQmlType::CkLine);
}

void Chart::checkReversalLimits(qint64 firstBar, bool rebuilt)
{
    const qint64 n = doc.bars.size();
    const int kind = doc.chartKind;
    const bool cells = isClusterKind(kind)
                       && !(doc.clusterType1 == TnQmlType::CctClassic
                            && kind != TnQmlType::CkDoubleCluster);
    // Without cell values there is work only after a rebuild, for the studies and the vertical
    // histogram.
    if (n == 0 || (!cells && !rebuilt))
        return;
    const bool imbalance = cells && imbalanceWanted();
    // If the bars were not rebuilt, only the last one can have new cells, and it is the one place
    // here where alerts may be raised.
    if (!rebuilt) {
        checkClusterLimits(n - 1, doc.todayDataMode == 0, imbalance);
        return;
    }
    const bool barSize = showOn(doc.stBarSize);
    const bool cot = showOn(doc.stCot) && kind != TnQmlType::CkLine;
    // Rebuilt bars are coloured from firstBar on with alerts off, so old prices do not alert
    // again. A negative firstBar starts at 0.
    for (qint64 i = qMax<qint64>(0, firstBar); i < n; ++i) {
        if (cells)
            checkClusterLimits(i, false, imbalance);
        checkBarStudyLimits(i, false, barSize, cot);
    }
    for (qint64 i = qMax<qint64>(0, firstBar); i < n; ++i)
        checkVertHistLimits(i, false);
}

namespace {

int setSlotOf(TnLimit *const *sets, const QObject *from)
{
    for (int s = 0; s < 4; ++s) {
        // The test of from matters: a null sender would otherwise equal the first set that has not
        // been created and return its slot.
        if (from && sets[s] == from)
            return s;
    }
    return -1;
}

} // namespace

void Chart::slot_LimitChanged(LimitTypes::DataType pType)
{
    if (doc.loading)
        return;
    // sender() is valid only while a signal is being delivered, so this slot cannot be called
    // directly; it would find no set and return.
    auto *from = qobject_cast<TnLimit *>(sender());
    const int slot = setSlotOf(limitSets, from);
    if (slot < 0)
        return;
    // A reloaded set announces each of its lists: the items are checked once at the end.
    if (from->announcing()) {
        announcedLimitTypes.insert(pType);
        return;
    }
    applyChangedLimits(slot, {pType});
}

void Chart::slot_LimitsAnnounced()
{
    // The collected types are taken out before any return below. Types left behind would otherwise
    // be applied with the next reload.
    const QSet<int> types = std::exchange(announcedLimitTypes, {});
    const int slot = setSlotOf(limitSets, sender());
    if (doc.loading || slot < 0 || types.isEmpty())
        return;
    applyChangedLimits(slot, types);
}

void Chart::applyChangedLimits(int slot, const QSet<int> &types)
{
    if (slot == 0) {
        // The types are not looked at here, because several lists share one item key: the part of
        // a single list cannot be taken out of the state, so all checks run again.
        applyItemLimits();
    } else if (slot == 1) {
        checkAllVertHistLimits();
    } else if (slot == 3) {
        for (int n = 0; n < qMin(doc.hhist.rows.size(), qsizetype(HorzHistList::Slots)); ++n) {
            const HorzHistItem &row = doc.hhist.rows.at(n);
            // Each row has its own state in the levels, so only rows whose list has changed need a
            // new check.
            if (row.active && row.loaded && types.contains(HorzHistList::limitDataType(row)))
                checkHorzHistLimits(n);
        }
    } else {
        // Slot 2 serves two separate things, the bar studies and the period profiles. Each is
        // checked again only if one of its own lists has changed.
        if (types.contains(LT::barSize) || types.contains(LT::cotHigh)
            || types.contains(LT::cotLow))
            checkStudyLimits();
        if (types.contains(LT::vol) || types.contains(LT::delta))
            checkTf2ProfileLimits();
    }
    repaint();
}
