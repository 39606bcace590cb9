#ifndef LIMITRULECHECK_H
#define LIMITRULECHECK_H

#include "limits/limitapplyg.h"
#include "limits/limitlist.h"

#include <QDateTime>
#include <QTime>

// The row matching and colouring of the limit test on a list's snapshot, on any thread.
// The test of a list whose steps hold is inline: the chart's live checks run it for every
// cell of the last bar after each trade. The row scan and the rest are out of line.
class LimitRuleCheck
{
public:
    // The second of the day a value was seen at, worked out only when a row's window asks.
    class DayTime
    {
    public:
        explicit DayTime(const QTime &t) : time(&t) {}
        explicit DayTime(const QDateTime &dt) : dateTime(&dt) {}
        int seconds()
        {
            if (secs < 0) {
                const QTime t = dateTime ? dateTime->time() : *time;
                secs = t.isValid() ? t.msecsSinceStartOfDay() / 1000 : 0;
            }
            return secs;
        }

    private:
        const QTime *time = nullptr;
        const QDateTime *dateTime = nullptr;
        int secs = -1;
    };

    // volumeKind is the tested instrument's (3: thousandths). Returns whether a row
    // matched; *alertRow (may be null) gets the row to alert for, if any.
    static bool apply(const LimitRules &rules, int volumeKind, qint64 value, qint64 value2,
                      DayTime &time, LimitCellState &state, bool alertAllowed, bool alertsOff,
                      bool isMax, int hlSide, int ocSide, bool hidden,
                      const LimitItem **alertRow);

private:
    // The rows that colour, draw and alert; -1 for none.
    struct Match
    {
        qsizetype topRow = -1;
        qsizetype fontRow = -1;
        qsizetype backRow = -1;
        qsizetype borderRow = -1;
        qsizetype drawRow = -1;
        int drawSize = 0;
        const LimitItem *alertAt = nullptr;
    };

    // The row by row test, where a filter or a time window may turn a row down, or on facts
    // made for a copy without them.
    static void scan(const LimitRules &rules, const LimitRowFacts *facts, qint64 value,
                     quint64 magnitude, qint64 value2, DayTime &time, const LimitCellState &state,
                     bool alerting, bool isMax, int hlSide, int ocSide, bool hidden, Match &m);
    static bool applyMakingFacts(const LimitRules &rules, qint64 value, qint64 value2,
                                 DayTime &time, LimitCellState &state, bool alertAllowed,
                                 bool alertsOff, bool isMax, int hlSide, int ocSide, bool hidden,
                                 const LimitItem **alertRow);
    static bool settle(const LimitRules &rules, const LimitRowFacts *facts, const Match &m,
                       LimitCellState &state, bool alertAllowed, const LimitItem **alertRow);
    static void scaleThousandths(const LimitRules &rules, qint64 &value, qint64 &value2);
    static void missed(const LimitRules &rules, LimitCellState &state, bool alertAllowed);
};

Q_ALWAYS_INLINE bool LimitRuleCheck::apply(const LimitRules &rules, int volumeKind, qint64 value,
                                  qint64 value2, DayTime &time, LimitCellState &state,
                                  bool alertAllowed, bool alertsOff, bool isMax, int hlSide,
                                  int ocSide, bool hidden, const LimitItem **alertRow)
{
    if (volumeKind == 3)
        scaleThousandths(rules, value, value2);
    if (rules.facts.size() != rules.rows.size())
        return applyMakingFacts(rules, value, value2, time, state, alertAllowed, alertsOff,
                                isMax, hlSide, ocSide, hidden, alertRow);
    const quint64 magnitude = value < 0 ? 0 - quint64(value) : quint64(value);
    const bool alerting = alertAllowed && !alertsOff && rules.alert;
    // Where no filter or window can turn a row down, the scan's outcome is the step of the
    // largest threshold reached.
    const bool stepped = rules.stepped && (!rules.time || rules.rowsAllDay)
                         && !(rules.side && rules.rowSides)
                         && !(rules.addVal && value2 < rules.maxAddValue)
                         && !(rules.maxVal && rules.rowMaxVal && !isMax)
                         && !(rules.barSide && rules.rowBarSides)
                         && !(rules.tradeType && rules.rowTradeTypes);
    Match m;
    m.drawSize = state.maxDrawSize;
    if (!stepped) {
        scan(rules, rules.facts.constData(), value, magnitude, value2, time, state, alerting,
             isMax, hlSide, ocSide, hidden, m);
        return settle(rules, rules.facts.constData(), m, state, alertAllowed, alertRow);
    }
    // The last step the magnitude reaches (the first has threshold 0), counted without a
    // branch on the values: those of a bar's cells are all over the thresholds.
    const quint64 *from = rules.stepThresholds.constData();
    const qsizetype steps = rules.stepThresholds.size();
    qsizetype at = 0;
    for (qsizetype j = 1; j < steps; ++j)
        at += from[j] <= magnitude;
    const LimitRuleStep &step = rules.steps.at(at);
    if (step.topRow >= 0) {
        m.topRow = step.topRow;
        m.fontRow = step.fontRow;
        m.backRow = step.backRow;
        m.borderRow = step.borderRow;
        if (rules.visualSize && step.drawSize > m.drawSize) {
            m.drawSize = step.drawSize;
            m.drawRow = step.drawRow;
        }
        // A cell alerts once per threshold, and again only for a higher one.
        if (alerting && step.alertRow >= 0
            && (!state.alerted || step.alertValue > state.alertThreshold))
            m.alertAt = &rules.rows.at(step.alertRow);
    }
    return settle(rules, rules.facts.constData(), m, state, alertAllowed, alertRow);
}

Q_ALWAYS_INLINE bool LimitRuleCheck::settle(const LimitRules &rules, const LimitRowFacts *facts,
                                   const Match &m, LimitCellState &state, bool alertAllowed,
                                   const LimitItem **alertRow)
{
    const bool matched = m.topRow >= 0;
    if (matched) {
        // The list's switches as locals: the stores into state could otherwise alias them.
        const bool font = rules.colorFont;
        const bool back = rules.colorBack;
        const bool border = rules.colorBorder;
        const LimitItem *rows = rules.rows.constData();
        state.isApply = true;
        state.listUuid = rules.uuid;
        state.maxOnly = rules.maxVal && facts[m.topRow].maxVal;
        if (font && m.fontRow >= 0)
            state.font = rows[m.fontRow].font;
        if (back && m.backRow >= 0)
            state.back = rows[m.backRow].back;
        if (border && m.borderRow >= 0)
            state.border = rows[m.borderRow].border;
        if (m.drawRow >= 0) {
            state.maxDrawSize = m.drawSize;
            state.drawStyle = rows[m.drawRow].drawStyle;
        }
    } else {
        missed(rules, state, alertAllowed);
    }
    if (alertRow)
        *alertRow = m.alertAt;
    return matched;
}

#endif // LIMITRULECHECK_H
