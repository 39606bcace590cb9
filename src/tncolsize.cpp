/*
 * Holds one table's column widths in a hash by name: a default table fills it at the current
 * scale, the user's widths replace entries, and JSON carries them out and back. A default table
 * has to be loaded before fromJson, which updates only names already held. The scale goes in when
 * a width is stored, so a later change of it leaves the held widths as they are until a default
 * table is loaded again.
 */
#include "tncolsize.h"

#include <QJsonArray>
#include <QJsonValue>
#include <algorithm>
#include <cmath>

#include "tndata.h"
#include "tnutils.h"

// Taking the array by reference lets the compiler supply its length, so a row can be added to a
// table without a count to update.
template<size_t N>
void TnColSize::setDefaults(const Default (&table)[N])
{
    sizes.clear();
    allDefaults = true;
    for (const Default &d : table) {
        // Truncated; the small bias keeps e.g. 60 × 1.15 at 69, not 68.
        sizes.insert(QString::fromLatin1(d.name), int(std::floor(d.width * scale + 1e-9)));
    }
}

void TnColSize::setDefaultMarketWatch()
{
    static const Default table[] = {{"Symbol", 120}, {"Price", 100}, {"Volume", 80},
                                    {"Cash", 80},    {"ChgNet", 80}, {"ChgPers", 60},
                                    {"High", 100},   {"Low", 100},   {"Time", 80}};
    setDefaults(table);
}

void TnColSize::setDefaultTimeSales()
{
    static const Default table[] = {
        {"Price", 90},          {"Volume", 50},          {"TickDirect", 60},
        {"Aggressor", 60},      {"Bid", 90},             {"Ask", 90},
        {"BidAskSize", 90},     {"Spread", 50},          {"MktCenter", 60},
        {"DeltaTickDirect", 40}, {"DeltaAggressor", 40}, {"MaxTrade", 40},
        {"Trades", 40},         {"AverageTrade", 40},    {"HideVol", 40},
        {"OI", 50},             {"Time", 110},           {"Speed", 20},
        {"Balance", 20}};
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

int TnColSize::getSize(const QString &name) const
{
    return sizes.value(name, 100);
}

void TnColSize::setSize(const QString &name, int width)
{
    allDefaults = false;
    // At scale 1.5 the bounds are 15 and 1500, so a width of 5 is stored as 15.
    const int lo = fuzzyRound(10 * scale);
    const int hi = fuzzyRound(1000 * scale);
    sizes.insert(name, std::min(std::max(width, lo), hi));
}

QByteArray TnColSize::toJson() const
{
    // QHash has no fixed order, so the pairs may come out in any order; fromJson looks them up by
    // name and does not depend on it.
    QJsonArray arr;
    for (auto it = sizes.cbegin(); it != sizes.cend(); ++it)
        arr.append(QJsonArray{it.key(), it.value()});
    return TnUtils::ArrayToJson(arr);
}

bool TnColSize::fromJson(const QByteArray &json)
{
    QJsonArray arr;
    // A text that is not an array leaves both the widths and the default mark untouched.
    if (!TnUtils::JsonToArray(json, &arr))
        return false;
    allDefaults = false;
    for (const QJsonValue &el : std::as_const(arr)) {
        const QJsonArray pair = el.toArray();
        const QString name = pair.at(0).toString();
        auto it = sizes.find(name);
        if (it == sizes.end())
            continue;
        const QJsonValue w = pair.at(1);
        // A width that is not a number reads as 0; out-of-int values are not trusted.
        const double d = w.isDouble() ? w.toDouble() : 0.0;
        *it = (std::isfinite(d) && d >= -2147483648.0 && d <= 2147483647.0) ? int(d) : 0;
    }
    return true;
}
