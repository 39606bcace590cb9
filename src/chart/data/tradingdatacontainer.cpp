/*
 * Builds time-ordered OHLC bars from three sources: a day of JSON minute history, lists of
 * one-second items and single live trades. Each source maps a time to the begin of its bar, gets
 * that bar from findOrInsertBar, adds volume and deltas, merges the prices and then calls
 * updateBarStats. That last step widens the container's maxima and price range, which do not
 * shrink again until reset. itemText turns a stored bar into its coloured volume and delta texts.
 */
#include "chart/data/tradingdatacontainer.h"
#include "chart/data/saturating.h"

#include "app/tnutils.h"
#include "chart/data/tick1secitem.h"
#include "app/tnqmltype.h"
#include "hub/tndata.h"
#include "market/fastjson.h"
#include "stream/todaychart.h"
#include "stream/tradeinfo.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QLoggingCategory>

#include <algorithm>
#include <cmath>
#include <cstdlib>

Q_LOGGING_CATEGORY(lcSmallChart, "tarnex.smallchart")

namespace {

// A number held in a JSON string; NaN when absent or unreadable.
double priceOf(const QJsonObject &o, const char *key)
{
    bool ok = false;
    const double v = o.value(QLatin1String(key)).toString().toDouble(&ok);
    return ok ? v : std::numeric_limits<double>::quiet_NaN();
}

// An absent or unreadable count becomes 0, which leaves the sums as they are. A price needs NaN
// for that, since 0 would pass for a real price.
qint64 countOf(const QJsonObject &o, const char *key)
{
    return o.value(QLatin1String(key)).toString().toLongLong();
}

// "hh:mm" without the cost of a format string: one label per bar of a long history.
QString hourMinute(const QTime &t)
{
    // Expects a valid time: an invalid QTime reports -1 for both parts. Hour 9 becomes '0' and
    // '9'.
    const int h = t.hour(), m = t.minute();
    const QChar text[5] = {QChar('0' + h / 10), QChar('0' + h % 10), QChar(':'),
                           QChar('0' + m / 10), QChar('0' + m % 10)};
    return QString(text, 5);
}

// The prices stay NaN until the first print or row that has them; volume and deltas are added to
// from then on.
TradingDataItem newBar(const QDateTime &t)
{
    TradingDataItem bar;
    bar.time = t;
    bar.preciseTime = t;
    return bar;
}

} // namespace

// hub may be null; itemText then formats volumes with the static function.
TradingDataContainer::TradingDataContainer(TnData *hub) : hub(hub) {}

void TradingDataContainer::reset()
{
    ChartDataContainer::reset();
    bars.clear();
    // clear may keep the allocated room, so squeeze gives it back.
    bars.squeeze();
    maxVolume = maxDeltaTick = maxDeltaAggressor = 0;
    highestHigh = lowestLow = NaN;
}

// Keeps bars ascending with one bar per begin time. The last bar is tried first, as data in time
// order lands there, and only older times need the binary search. With bars at 10:00 and 10:10, a
// call for 10:05 inserts at index 1 and moves 10:10 to index 2, so indexes and references taken
// earlier may no longer fit.
qint64 TradingDataContainer::findOrInsertBar(const QDateTime &barTime)
{
    if (bars.isEmpty()) {
        bars.append(newBar(barTime));
        return 0;
    }
    const qint64 last = bars.size() - 1;
    if (bars.at(last).time == barTime)
        return last;
    if (bars.at(last).time < barTime) {
        bars.append(newBar(barTime));
        return last + 1;
    }
    const auto it = std::lower_bound(bars.cbegin(), bars.cend(), barTime,
                                     [](const TradingDataItem &b, const QDateTime &t) {
                                         return b.time < t;
                                     });
    const qint64 at = it - bars.cbegin();
    if (it == bars.cend()) {
        bars.append(newBar(barTime));
        return bars.size() - 1;
    }
    if (it->time == barTime)
        return at;
    bars.insert(at, newBar(barTime));
    return at;
}

// Reads the bar's running totals, so it must follow each change to them. The maxima remember
// peaks: a delta that reached 50 and fell back to 10 leaves 50.
void TradingDataContainer::updateBarStats(TradingDataItem &bar)
{
    if (bar.label.isEmpty())
        bar.label = hourMinute(bar.time.time());
    maxVolume = std::max(maxVolume, bar.volume);
    maxDeltaTick = std::max(maxDeltaTick, qint64(std::llabs(bar.deltaTick)));
    maxDeltaAggressor = std::max(maxDeltaAggressor, qint64(std::llabs(bar.deltaAggr)));
    // The first known price replaces NaN; a plain comparison with NaN would never let one in.
    if (!std::isnan(bar.low) && (std::isnan(lowestLow) || lowestLow > bar.low))
        lowestLow = bar.low;
    if (!std::isnan(bar.high) && (std::isnan(highestHigh) || highestHigh < bar.high))
        highestHigh = bar.high;
}

namespace {

// The plain reader of the bar history, for what the fast one leaves to it.
bool readMinuteRows(const QByteArray &json, QList<MinuteBarRow> &out)
{
    QJsonArray rows;
    if (!TnUtils::JsonToArray(json, &rows))
        return false;
    out.reserve(rows.size());
    for (const QJsonValue &v : std::as_const(rows)) {
        const QJsonObject o = v.toObject();
        MinuteBarRow row;
        // hasMinute turns false for a missing or unreadable minute, and loadBars then skips the
        // row.
        row.minute = o.value(QLatin1String("m")).toString().toLongLong(&row.hasMinute);
        row.open = priceOf(o, "po");
        row.close = priceOf(o, "pc");
        row.high = priceOf(o, "ph");
        row.low = priceOf(o, "pl");
        row.volume = countOf(o, "sv");
        row.deltaTick = countOf(o, "dtd");
        row.deltaAggr = countOf(o, "d");
        out.append(row);
    }
    return true;
}

} // namespace

void TradingDataContainer::loadBars(const QByteArray &json, const QDate &day, int timeFrame,
                                    const SymbolInfoItem *sym, double tick)
{
    QList<MinuteBarRow> rows;
    if (!FastJson::readMinuteBars(json, rows)) {
        // Drops whatever the fast reader left behind, so that no row is counted twice.
        rows.clear();
        if (!readMinuteRows(json, rows))
            return;
    }
    bool split = false;
    int kind = 0;
    const double coeff = TodayChart::getSplitCoeff(day, sym, split, kind);
    // Room for the new bars at once, still growing geometrically over many days.
    const qint64 perBar = timeFrame >= 60 && timeFrame <= 86400 ? timeFrame / 60 : 1;
    // 1440 minute rows at a 300-second frame ask for 1440 / 5 + 1 = 289 more bars. Taking at least
    // twice the old capacity avoids a fresh reallocation for each loaded day.
    const qint64 needed = bars.size() + rows.size() / perBar + 1;
    if (bars.capacity() < needed)
        bars.reserve(std::max(needed, 2 * bars.capacity()));
    int skipped = 0;
    for (const MinuteBarRow &row : std::as_const(rows)) {
        // Without its minute the element has no place: no 1970 bar for it.
        if (!row.hasMinute) {
            ++skipped;
            continue;
        }
        // Despite its name, minute holds seconds since 1970, in UTC.
        const QDateTime t = QDateTime::fromSecsSinceEpoch(row.minute, Qt::UTC);
        const QDateTime barTime = timeFrame == 60 ? t : TnData::barBeginTime(t, timeFrame, sym);
        // The reference is good for this pass only, since the next findOrInsertBar may move the
        // bars.
        TradingDataItem &bar = bars[findOrInsertBar(barTime)];

        double po = row.open, pc = row.close, ph = row.high, pl = row.low;
        qint64 sv = row.volume, dtd = row.deltaTick, d = row.deltaAggr;
        // Volumes and deltas are divided for every kind of split, prices multiplied only for kind
        // 1. With coeff 0.5 and kind 1, a price of 100 becomes 50 and a volume of 300 becomes 600.
        // A coeff of 0 leaves the volumes unscaled, and the casts cut fractions toward zero.
        if (split) {
            if (kind == 1) {
                po *= coeff;
                pc *= coeff;
                ph *= coeff;
                pl *= coeff;
            }
            if (coeff != 0) {
                sv = qint64(double(sv) / coeff);
                dtd = qint64(double(dtd) / coeff);
                d = qint64(double(d) / coeff);
            }
        }
        bar.volume += sv;
        bar.deltaTick += dtd;
        bar.deltaAggr += d;
        // Rounding comes after the split, because a scaled price can fall between ticks.
        po = roundToTick(po, tick);
        pc = roundToTick(pc, tick);
        ph = roundToTick(ph, tick);
        pl = roundToTick(pl, tick);
        // A missing price never replaces one.
        if (!std::isnan(ph) && (std::isnan(bar.high) || bar.high < ph))
            bar.high = ph;
        if (!std::isnan(pl) && (std::isnan(bar.low) || bar.low > pl))
            bar.low = pl;
        // The earliest minute wins the open, so rows need not come in time order.
        if (!std::isnan(po) && (std::isnan(bar.open) || t < bar.openTime)) {
            bar.open = po;
            bar.openTime = t;
        }
        // A row's close counts as made in the last second of its minute. The 10:05 row, ending at
        // 10:05:59, replaces a close from 10:05:30 but not one from 10:06:10.
        const QDateTime end = t.addSecs(59);
        if (!std::isnan(pc) && (std::isnan(bar.close) || bar.closeTime < end)) {
            bar.close = pc;
            bar.closeTime = end;
        }
        updateBarStats(bar);
    }
    if (skipped > 0)
        qCWarning(lcSmallChart) << "Bar history of" << day << ":" << skipped
                                << "elements without a minute skipped";
}

void TradingDataContainer::addPrint(TradingDataItem &bar, double price, const QDateTime &t)
{
    // A print without a price leaves the bar's prices alone; the callers have already added its
    // volume.
    if (std::isnan(price))
        return;
    if (std::isnan(bar.high) || bar.high < price)
        bar.high = price;
    if (std::isnan(bar.low) || bar.low > price)
        bar.low = price;
    // The close follows the order of calls, not t, and the open is set only once. Prints should
    // therefore arrive oldest first, unlike the rows of loadBars, whose times are compared.
    bar.close = price;
    bar.closeTime = t;
    if (std::isnan(bar.open)) {
        bar.open = price;
        bar.openTime = t;
    }
}

void TradingDataContainer::addTicks(const QList<Tick1secItem> &ticks, qint64 count, int timeFrame,
                                    const SymbolInfoItem *sym, double tick)
{
    // count may exceed the list and is then cut to its size; a negative count adds nothing.
    const qint64 n = std::min<qint64>(count, ticks.size());
    for (qint64 i = 0; i < n; ++i) {
        const Tick1secItem &rec = ticks.at(i);
        // Skipped before the bar lookup, so hidden ticks alone create no bar.
        if (rec.hidden)
            continue;
        TradingDataItem &bar = bars[findOrInsertBar(TnData::barBeginTime(rec.time, timeFrame, sym))];
        saturating::add(bar.volume, rec.volume);
        saturating::add(bar.deltaTick, rec.deltaTick);
        saturating::add(bar.deltaAggr, rec.deltaAggr);
        addPrint(bar, roundToTick(rec.price, tick), rec.time);
        updateBarStats(bar);
    }
}

qint64 TradingDataContainer::addTrade(const TradeInfo &trade, int timeFrame,
                                      const SymbolInfoItem *sym, double tick)
{
    const qint64 i = findOrInsertBar(TnData::barBeginTime(trade.time, timeFrame, sym));
    TradingDataItem &bar = bars[i];
    // Reduces a side to -1, 0 or 1, so only its sign matters: a trade of 200 with a negative
    // tickSide takes 200 off deltaTick, and a side of 0 changes nothing.
    const auto sign = [](qint64 v) { return qint64(v > 0) - qint64(v < 0); };
    bar.volume += trade.volume;
    bar.deltaTick += trade.volume * sign(trade.tickSide);
    bar.deltaAggr += trade.volume * sign(trade.aggressorSide);
    addPrint(bar, roundToTick(trade.price, tick), trade.time);
    updateBarStats(bar);
    // Not necessarily the last bar: a late trade goes into the older bar of its own time.
    return i;
}

void TradingDataContainer::itemText(qint64 i, QList<ItemText> &out)
{
    // Without an instrument there is nothing to format the volumes by, so out stays as it was.
    if (i < 0 || i >= bars.size() || !instrument)
        return;
    const TradingDataItem &bar = bars.at(i);
    const auto volumeText = [this](qint64 v) {
        return hub ? hub->volumeToStr(v, instrument) : TnData::volumeToStrStatic(v, instrument);
    };
    if (bar.volume > 0)
        out.append({volumeText(bar.volume), QColor(QStringLiteral("blue"))});
    // Any deltaType other than DtTickDirect shows the aggressor delta. A delta of 0 gets no text.
    const qint64 delta = deltaType == TnQmlType::DtTickDirect ? bar.deltaTick : bar.deltaAggr;
    if (delta != 0)
        out.append({volumeText(delta), QColor(delta > 0 ? QStringLiteral("green") : QStringLiteral("red"))});
}
