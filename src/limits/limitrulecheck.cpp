#include "limits/limitrulecheck.h"

namespace {

// Kinds whose values are counts, steps or ratios: never kept in thousandths.
bool unscaled(LimitTypes::DataType type)
{
    switch (type) {
    case LimitTypes::OIdelta:
    case LimitTypes::trades:
    case LimitTypes::spread:
    case LimitTypes::barSize:
    case LimitTypes::ticks:
    case LimitTypes::cash:
    case LimitTypes::deltaPers:
    case LimitTypes::price:
    case LimitTypes::imbalanceBuySell:
        return true;
    default:
        return false;
    }
}

// Kinds whose cell forgets its highlight and alert memory when no row matches.
bool clearsOnMiss(LimitTypes::DataType type)
{
    switch (type) {
    case LimitTypes::buy:
    case LimitTypes::sell:
    case LimitTypes::avzEdoru:
    case LimitTypes::flowBuySell:
    case LimitTypes::lastTrade:
    case LimitTypes::DoMdelta:
    case LimitTypes::lastBuySell:
    case LimitTypes::imbalanceBuySell:
        return true;
    default:
        return false;
    }
}

// The row's time-of-day window.
bool inTimeWindow(const LimitRowFacts &f, LimitRuleCheck::DayTime &time)
{
    if (!f.window)
        return false;
    const int t = time.seconds();
    if (f.to >= f.from)
        return t >= f.from && t <= f.to;
    return t >= f.from || t <= f.to;
}

// The sign, second-value, maximum, bar-side and trade filters of a row, those switched on.
bool passesFilters(const LimitRowFacts &fact, bool bySide, bool byAdd, bool byMax,
                   bool byBarSide, bool byTrade, int sign, qint64 value2, bool isMax,
                   int hlSide, int ocSide, bool hidden)
{
    if (bySide && fact.side != 0 && fact.side != sign)
        return false;
    if (byAdd && value2 < fact.addValue)
        return false;
    if (byMax && fact.maxVal && !isMax)
        return false;
    if (byBarSide) {
        const auto side = LimitTypes::BarSide(fact.barSide);
        if ((side == LimitTypes::BarSide::hlUp && hlSide != 1)
            || (side == LimitTypes::BarSide::hlDown && hlSide != -1)
            || (side == LimitTypes::BarSide::ocUp && ocSide != 1)
            || (side == LimitTypes::BarSide::ocDown && ocSide != -1))
            return false;
    }
    if (byTrade) {
        const auto trade = LimitTypes::TradeType(fact.tradeType);
        if ((trade == LimitTypes::TradeType::hide && !hidden)
            || (trade == LimitTypes::TradeType::normal && hidden))
            return false;
    }
    return true;
}

} // namespace

void LimitRuleCheck::scaleThousandths(const LimitRules &rules, qint64 &value, qint64 &value2)
{
    value2 /= 1000;
    if (!unscaled(rules.dataType))
        value /= 1000;
}

void LimitRuleCheck::missed(const LimitRules &rules, LimitCellState &state, bool alertAllowed)
{
    if (clearsOnMiss(rules.dataType))
        LimitApplyG::reset(state);
    else if (alertAllowed && state.maxOnly && rules.maxVal && state.listUuid == rules.uuid)
        LimitApplyG::resetColors(state);
}

void LimitRuleCheck::scan(const LimitRules &rules, const LimitRowFacts *facts, qint64 value,
                          quint64 magnitude, qint64 value2, DayTime &time,
                          const LimitCellState &state, bool alerting, bool isMax, int hlSide,
                          int ocSide, bool hidden, Match &m)
{
    // The list's switches as locals: the stores into m could otherwise alias them.
    const bool bySide = rules.side;
    const bool byAdd = rules.addVal;
    const bool byMax = rules.maxVal;
    const bool byTime = rules.time;
    const bool byBarSide = rules.barSide;
    const bool byTrade = rules.tradeType;
    const bool filtered = bySide || byAdd || byMax || byBarSide || byTrade;
    const bool visual = rules.visualSize;
    const bool alerted = state.alerted;
    const int alertedAt = state.alertThreshold;
    const int sign = (value > 0) - (value < 0);
    int best = 0;
    int alertValue = 0;
    // Among equal thresholds the first row colours; a higher one paints over it. Each
    // colour is that of the last such row that paints it, so only those rows are kept.
    const qsizetype n = rules.rows.size();
    for (qsizetype r = 0; r < n; ++r) {
        const LimitRowFacts &fact = facts[r];
        if (magnitude < fact.threshold)
            continue;
        if (filtered && !passesFilters(fact, bySide, byAdd, byMax, byBarSide, byTrade, sign,
                                       value2, isMax, hlSide, ocSide, hidden))
            continue;
        if (byTime && !fact.allDay && !inTimeWindow(fact, time))
            continue;
        const int v = fact.value;
        if (v > best) {
            m.topRow = r;
            if (fact.font)
                m.fontRow = r;
            if (fact.back)
                m.backRow = r;
            if (fact.border)
                m.borderRow = r;
            if (visual && fact.drawSize > m.drawSize) {
                m.drawSize = fact.drawSize;
                m.drawRow = r;
            }
            best = v;
        }
        // A cell alerts once per threshold, and again only for a higher one.
        if (alerting && fact.alert && v > alertValue && (!alerted || v > alertedAt)) {
            m.alertAt = &rules.rows.at(r);
            alertValue = v;
        }
    }
}

// A copy made without the facts gets them here, and is scanned row by row.
bool LimitRuleCheck::applyMakingFacts(const LimitRules &rules, qint64 value, qint64 value2,
                                      DayTime &time, LimitCellState &state, bool alertAllowed,
                                      bool alertsOff, bool isMax, int hlSide, int ocSide,
                                      bool hidden, const LimitItem **alertRow)
{
    QList<LimitRowFacts> made;
    made.reserve(rules.rows.size());
    for (const LimitItem &row : rules.rows)
        made.append(LimitRowFacts::of(row));
    const quint64 magnitude = value < 0 ? 0 - quint64(value) : quint64(value);
    const bool alerting = alertAllowed && !alertsOff && rules.alert;
    Match m;
    m.drawSize = state.maxDrawSize;
    scan(rules, made.constData(), value, magnitude, value2, time, state, alerting, isMax, hlSide,
         ocSide, hidden, m);
    return settle(rules, made.constData(), m, state, alertAllowed, alertRow);
}
