/*
 * Reads one JSON account object into a ZemAccount and computes the payout, restart and consistency
 * rules from such values. The small readers accept a field as a number or as text and fall back to
 * 0 or an empty text, so a damaged reply still gives a complete record. The rules are free of
 * state: consistencyNeed supplies the amount for profitTarget, whose result consistencyState then
 * grades.
 */
#include "module/zemreport/zemaccount.h"

#include <QCoreApplication>
#include <QTimeZone>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

QString textOf(const QJsonObject &o, const char *key)
{
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isString())
        return v.toString();
    // 17 significant digits are enough to bring back the same double, and a whole number such as
    // 12 still reads "12".
    if (v.isDouble())
        return QString::number(v.toDouble(), 'g', 17);
    return QString();
}

double doubleOf(const QJsonObject &o, const char *key)
{
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isDouble())
        return v.toDouble();
    bool ok = false;
    const double d = v.toString().trimmed().toDouble(&ok);
    return ok && std::isfinite(d) ? d : 0;
}

int intOf(const QJsonObject &o, const char *key)
{
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isDouble()) {
        // A number no int holds reads as one that is not there.
        const double d = v.toDouble();
        // The range is tested before the cast because converting a double that int cannot hold is
        // undefined. A fraction is cut, so the number 3.7 gives 3, while the text "3.7" fails
        // toInt and gives 0.
        return d >= double(std::numeric_limits<int>::min())
                        && d <= double(std::numeric_limits<int>::max())
                ? int(d)
                : 0;
    }
    bool ok = false;
    const int i = v.toString().trimmed().toInt(&ok);
    return ok ? i : 0;
}

// A missing field gives 0 seconds and so the valid date 1970-01-01, not a null one; callers cannot
// detect absence with isValid().
QDateTime utcOf(const QJsonObject &o, const char *key)
{
    // Seconds beyond the year 9999 either way read as none.
    constexpr double kMaxSecs = 253402300799.0;
    const double secs = doubleOf(o, key);
    return QDateTime::fromSecsSinceEpoch(std::abs(secs) <= kMaxSecs ? qint64(secs) : 0,
                                         QTimeZone::utc());
}

} // namespace

int ZemAccount::idOf(const QJsonObject &o)
{
    return intOf(o, "id");
}

ZemAccount ZemAccount::fromJson(const QJsonObject &o)
{
    ZemAccount a;
    a.id = intOf(o, "id");
    a.accName = textOf(o, "acc_name");
    a.startBal = intOf(o, "start_bal");
    a.beginDate = utcOf(o, "begin_date").date();
    a.endDate = utcOf(o, "end_date").date();
    a.propType = textOf(o, "prop_type");
    a.propName = textOf(o, "prop_name");
    a.consistency = intOf(o, "consistency");
    a.balLastPayout = doubleOf(o, "bal_last_payout");
    a.target = intOf(o, "target");
    a.active = intOf(o, "is_active") == 1;
    a.lock = intOf(o, "rms_lock");
    a.completed = intOf(o, "comleated") == 1;
    a.lockDate = utcOf(o, "lock_date");
    a.lockReason = textOf(o, "lock_reason");
    // Tells a missing withdrawal from a real one, since lastWd and totalWd alone would show
    // 1970-01-01 and 0. A key present with a null value still counts as there.
    a.hasLastWd = o.contains(QLatin1String("last_wd"));
    a.lastWd = utcOf(o, "last_wd").date();
    a.hasTotalWd = o.contains(QLatin1String("total_wd"));
    a.totalWd = intOf(o, "total_wd");
    a.amount = doubleOf(o, "amount");
    a.highAmount = doubleOf(o, "high_amount");
    a.lowAmount = doubleOf(o, "low_amount");
    a.days = textOf(o, "days");
    a.maxLots = textOf(o, "max_lots");
    a.tradeSymbols = textOf(o, "trade_symbols");
    a.tradingDay = intOf(o, "trading_day");
    a.bestDay = doubleOf(o, "best_day");
    a.maxDrawdown = intOf(o, "max_drawdown");
    a.drawdown = doubleOf(o, "drawdown");
    a.dayLoss = intOf(o, "day_loss");
    return a;
}

namespace ZemRules {

qint64 roundHalfAway(double x)
{
    if (!std::isfinite(x))
        return 0;
    if (x > 0) {
        // up is the next whole number above the normal result. When x + 0.5 misses it only by
        // floating point error, up is taken: 100.49999999999999, which is what 1.005 * 100 gives,
        // becomes 101 and not 100.
        const double up = std::floor(x + 0.5) + 1;
        if (std::fabs(up - (x + 0.5)) <= 1e-12 * std::fabs(up))
            return qint64(up);
    }
    return qint64(std::round(x));
}

qint64 roundUp(double x)
{
    return std::isfinite(x) ? qint64(std::ceil(x)) : 0;
}

qint64 consistencyNeed(double best, int consistency)
{
    if (consistency == 0)
        return 0;
    const double q = best * 100.0 / consistency;
    if (!std::isfinite(q))
        return 0;
    // best / (consistency / 100) would turn 2800 at 35 % into 8000.000000000001.
    const double whole = std::round(q);
    if (std::fabs(q - whole) <= 1e-9 * std::max(1.0, std::fabs(q)))
        return qint64(whole);
    return qint64(std::ceil(q));
}

// Adding 7 hours to exchange time moves the date change to 17:00. At offset -360, 22:30 UTC is
// 16:30 and stays on the same day, while 23:30 UTC is 17:30 and counts as the next.
QDate tradingDate(const QDateTime &utcNow, int exchangeOffsetMin)
{
    return utcNow.toUTC().addSecs(qint64(exchangeOffsetMin) * 60 + 7 * 3600).date();
}

bool restartOffered(const ZemAccount &acc, const QDate &tradingDate)
{
    const bool practice = acc.propType == QLatin1String("PRACTICE");
    if ((acc.lock != 2 && acc.lock != 3) || !acc.active
        || (!practice && acc.propType != QLatin1String("QUALIFYING")))
        return false;
    int days = 6;
    // Qualifying accounts need 2 days more with a consistency rule and 2 more from Thursday to
    // Sunday, so 4 on a Thursday with the rule and 0 on a Monday without it.
    if (!practice)
        days = (acc.consistency > 0 ? 2 : 0) + (tradingDate.dayOfWeek() >= 4 ? 2 : 0);
    return acc.endDate >= tradingDate.addDays(days);
}

bool extendOffered(const ZemAccount &acc)
{
    return acc.active && acc.propType == QLatin1String("QUALIFYING") && acc.consistency > 0;
}

Target profitTarget(const QString &type, double best, int consistency, double current,
                    int target, double balLastPayout, bool live)
{
    Target t;
    t.goal = target;
    if (best <= 0 || consistency <= 0)
        return t;
    // Best day 1500 at 30 % needs 5000, so a target of 3000 is raised to 5000 and consistencyOk
    // becomes false.
    if (type != QLatin1String("FUNDED")) {
        const double need = double(consistencyNeed(best, consistency));
        t.goal = std::max(double(target), need);
        t.consistencyOk = target >= need;
        return t;
    }
    // Funded accounts are measured on the profit since the last payout; without any there is
    // nothing to divide by and the plain target stays.
    const double diff = current - balLastPayout;
    if (diff <= 0)
        return t;
    t.currentPct = int(best / diff * 100);
    // With best 400, a profit of 1000 and 30 %, the share is 40 % and 400 exceeds 300, so the goal
    // becomes the last payout balance plus 1334. With live set, the goal is computed this way even
    // when the rule is met.
    t.consistencyOk = !(best > diff * consistency / 100.0);
    if (!t.consistencyOk || live)
        t.goal = balLastPayout + double(consistencyNeed(best, consistency));
    return t;
}

QString consistencyText(int consistency, int currentPct)
{
    QString s = QCoreApplication::translate("ZemReport", "Consistency Target %1%").arg(consistency);
    // A negative percentage means no current share is known, and the text leaves it out.
    if (currentPct >= 0)
        s += QCoreApplication::translate("ZemReport", " (current %1%)").arg(currentPct);
    return s;
}

int consistencyState(const Target &t, double current)
{
    // A broken rule wins over the balance; only a kept one is split into Met and Open by whether
    // current is above 0.
    if (!t.consistencyOk)
        return Danger;
    return current > 0 ? Met : Open;
}

} // namespace ZemRules
