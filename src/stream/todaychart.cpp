/*
 * Decodes chart payloads into bars and keeps per-second trade records of the current session for
 * the instruments in use. The static parsers rely on small readers that turn bad fields into 0.
 * The keeper works in stages: RegChart creates a record, a cached day or a reply is parsed by a
 * job, slot_DataJob asks for the tail or schedules a gap request, and applyQueue marks the record
 * ready. Until then live trades wait in its queue and do not touch data a job may be filling. The
 * busy and dropped flags decide whether dropItem or slot_DataJob deletes a record.
 */
#include "stream/todaychart.h"
#include "app/tnhandover.h"

#include "chart/data/barbuilders.h"
#include "chart/data/clusterchart.h"
#include "chart/data/saturating.h"
#include "market/fastjson.h"
#include "market/symbolinfoitem.h"
#include "tnbaseutils.h"
#include "hub/tndata.h"
#include "app/tnutils.h"
#include "stream/tradeinfo.h"

#include "cache/tncache.h"
#include "tnmessage.h"

#include <QJsonArray>
#include <QJsonValue>
#include <QLoggingCategory>

#include <cmath>
#include <limits>

Q_LOGGING_CATEGORY(lcToday, "tarnex.todaychart")

namespace {
constexpr int kTimeFrame = 0;
constexpr int kTfSession = 86460;
constexpr int kTfWeek = 604800;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Exchanges whose bar records carry a usable day total volume ("tv").
bool totalVolumeExchange(int idExch)
{
    return idExch == 3 || idExch == 5 || idExch == 6 || idExch == 9 || idExch == 16;
}

// String-typed numbers: a missing key, a non-string value or bad text read as 0.
qint64 readInt(const QJsonObject &o, QLatin1String key)
{
    const QJsonValue v = o.value(key);
    if (!v.isString())
        return 0;
    bool ok = false;
    const qint64 n = v.toString().toLongLong(&ok, 10);
    return ok ? n : 0;
}

qint32 readInt32(const QJsonObject &o, QLatin1String key)
{
    const qint64 n = readInt(o, key);
    // An out-of-range number becomes 0 instead of wrapping: "3000000000" does not fit 32 bits and
    // reads as 0.
    return n < INT_MIN || n > INT_MAX ? 0 : qint32(n);
}

// qint64(x), truncated, held at the 64-bit range (NaN as 0): a value near the range's end
// divided by a split coefficient below 1 leaves it.
qint64 truncatedWide(double x)
{
    // 2^63 is exact as a double while the largest qint64 is not, so the upper test is >= and the
    // lower one <, as -2^63 itself still converts.
    constexpr double kTwo63 = 9223372036854775808.0;
    if (!(x == x))
        return 0;
    if (x >= kTwo63)
        return std::numeric_limits<qint64>::max();
    if (x < -kTwo63)
        return std::numeric_limits<qint64>::min();
    return qint64(x);
}

double readDouble(const QJsonObject &o, QLatin1String key, double missing = 0)
{
    const QJsonValue v = o.value(key);
    // Absent and unusable differ: with missing set to NaN, an absent key gives NaN, while null, a
    // JSON number or the text "abc" gives 0.
    if (!v.isString())
        return v.isUndefined() ? missing : 0;
    bool ok = false;
    const double d = v.toString().toDouble(&ok);
    return ok ? d : 0;
}

// Number-typed keys: anything but an integral JSON number reads as 0.
qint64 readNumber(const QJsonObject &o, QLatin1String key)
{
    const QJsonValue v = o.value(key);
    return v.isDouble() ? v.toInteger(0) : 0;
}

QDateTime utcSeconds(qint64 s)
{
    return QDateTime::fromSecsSinceEpoch(s, Qt::UTC);
}

bool sessionChart(int clusterType, int barSize)
{
    return clusterType == kTimeFrame && (barSize == kTfWeek || barSize == kTfSession);
}

// Bar index of a bar or hidden-volume record, or -1 (skipped: these never open bars).
qint64 recordBar(ClusterChart *chart, const QDateTime &m, int dataFrame, int clusterType,
                 int barSize, const SymbolInfoItem *sym, const QTime &s, const QTime &e)
{
    // Filters by clock time before a bar is looked up, so records outside the session leave no
    // trace in session and week bars.
    if (sessionChart(clusterType, barSize) && !TodayChart::inSession(m.time(), s, e))
        return -1;
    if (clusterType == kTimeFrame) {
        // A record of another frame is moved to the start of the bar it belongs to; at equal
        // frames its time is used as it is.
        const QDateTime t = dataFrame != barSize ? TnData::barBeginTime(m, barSize, sym, 0) : m;
        return chart->barIndexForTime(t);
    }
    return chart->lowerBoundBar(m);
}

bool parsePayload(const QByteArray &payload, QJsonArray &arr, const char *where)
{
    if (TnUtils::JsonToArray(payload, &arr))
        return true;
    qCWarning(lcToday) << where << "ignored a payload that is not a JSON array of"
                       << payload.size() << "bytes";
    return false;
}

bool refuseTick(const char *where, double tick)
{
    // A result of true from this function tells the caller to stop, because the tick is a divisor
    // and a rounding unit further on.
    if (usableTick(tick))
        return false;
    qCWarning(lcToday) << where << "refused: tick size" << tick;
    return true;
}
} // namespace

bool TodayChart::inSession(const QTime &x, const QTime &start, const QTime &end)
{
    const int xs = x.msecsSinceStartOfDay() / 1000;
    const int ss = start.msecsSinceStartOfDay() / 1000;
    const int es = end.msecsSinceStartOfDay() / 1000;
    // The whole end minute still counts: with an end of 16:00, 16:00:59 is inside and 16:01:00 is
    // not.
    const int grace = es + 59;
    // An end before the start means a session over midnight, so meeting one of the limits is
    // enough: for 18:00 to 17:00, both 19:00 and 03:00 are inside while 17:30 is not.
    if (es < ss)
        return xs >= ss || xs <= grace;
    return xs >= ss && (xs <= grace || end == QTime(23, 59));
}

// Walks the list from its end and takes the first split dated after the day; a split on the day
// itself does not count. The result is that one coefficient, not a product of several. kind is
// written only together with found, so callers set it beforehand.
double TodayChart::getSplitCoeff(const QDate &day, const SymbolInfoItem *sym, bool &found,
                                 int &kind)
{
    found = false;
    if (!sym)
        return 1.0;
    for (qsizetype i = sym->splits.size() - 1; i >= 0; --i) {
        const SplitItem &s = sym->splits.at(i);
        if (s.date > day) {
            found = true;
            kind = s.kind;
            return s.coeff;
        }
    }
    return 1.0;
}

void TodayChart::applySplitCoeff(Tick1secItem &item, int kind, double coeff)
{
    // Written as !(coeff > 0) so that NaN is refused along with zero and negative values; the item
    // then stays unchanged.
    if (!(coeff > 0) || std::isinf(coeff)) {
        qCWarning(lcToday) << "split coefficient" << coeff << "not applied";
        return;
    }
    // Volumes are divided for either kind, the price is multiplied for kind 1 alone: a coefficient
    // of 0.5 turns 10 lots at 100 into 20 at 50.
    if (kind == 1)
        item.price *= coeff;
    item.volume = fuzzyRoundWide(double(item.volume) / coeff);
    item.deltaTick = fuzzyRoundWide(double(item.deltaTick) / coeff);
    item.deltaAggr = fuzzyRoundWide(double(item.deltaAggr) / coeff);
    item.maxTrade = fuzzyRoundWide(double(item.maxTrade) / coeff);
}

// prevOi and prevTv carry the totals of the record before, so records have to be parsed in their
// order. The reader must suit the way a number is written: ms and h are JSON numbers, the other
// keys strings.
void TodayChart::parseTradesJson(const QJsonArray &arr, int index, Tick1secItem &rec,
                                 qint64 &prevOi, qint64 &prevTv)
{
    const QJsonObject o = arr.at(index).toObject();
    TickFields f;
    f.m = readInt(o, QLatin1String("m"));
    f.ms = readNumber(o, QLatin1String("ms"));
    f.p = readDouble(o, QLatin1String("p"));
    f.v = readInt(o, QLatin1String("v"));
    f.mt = readInt32(o, QLatin1String("mt"));
    f.t = readInt32(o, QLatin1String("t"));
    f.g = readInt32(o, QLatin1String("g"));
    f.hasBidAsk = o.contains(QLatin1String("b")) && o.contains(QLatin1String("a"));
    if (f.hasBidAsk) {
        f.b = readDouble(o, QLatin1String("b"));
        f.a = readDouble(o, QLatin1String("a"));
    }
    f.dt = readInt(o, QLatin1String("dt"));
    f.da = readInt(o, QLatin1String("da"));
    f.hasH = o.contains(QLatin1String("h"));
    if (f.hasH)
        f.h = readNumber(o, QLatin1String("h"));
    f.hasOi = o.contains(QLatin1String("oi"));
    if (f.hasOi)
        f.oi = readInt(o, QLatin1String("oi"));
    f.hasTv = o.contains(QLatin1String("tv"));
    if (f.hasTv)
        f.tv = readInt(o, QLatin1String("tv"));
    tickFromFields(f, rec, prevOi, prevTv);
}

void TodayChart::tickFromFields(const TickFields &f, Tick1secItem &rec, qint64 &prevOi,
                                qint64 &prevTv)
{
    // freshTickFromFields leaves the fields of absent keys alone, so a reused record must be
    // emptied first.
    rec = Tick1secItem();
    freshTickFromFields(f, rec, prevOi, prevTv);
}

void TodayChart::freshTickFromFields(const TickFields &f, Tick1secItem &rec, qint64 &prevOi,
                                     qint64 &prevTv)
{
    rec.time = utcSeconds(f.m);
    rec.preciseTime = rec.time.addMSecs(f.ms);
    rec.price = f.p;
    rec.volume = f.v;
    rec.maxTrade = f.mt;
    rec.trades = f.t;
    rec.group = f.g;
    if (f.hasBidAsk) {
        rec.bid = f.b;
        rec.ask = f.a;
    }
    rec.deltaTick = f.dt;
    rec.deltaAggr = f.da;
    if (f.hasH && f.h != 0) {
        rec.hidden = 1;
        rec.deltaTick = rec.deltaAggr = 0;
    }
    if (f.hasOi) {
        rec.openInterest = f.oi;
        if (rec.openInterest >= 0 && prevOi >= 0) {
            const qint64 change = rec.openInterest - prevOi;
            // A jump of more than twice the volume is stored as no change: at volume 10, 500 to
            // 515 gives 15 but 500 to 530 gives 0. The volume has to be set before this point.
            rec.oiChange = qAbs(change) > 2 * rec.volume ? 0 : change;
        }
    }
    // Taken over even when the key was absent, so a change spans two neighbouring records and does
    // not bridge one without a value.
    prevOi = rec.openInterest;
    if (f.hasTv) {
        rec.totalVolume = f.tv;
        // Hidden is what the day total grew by beyond this record's volume: 1000 to 1015 with
        // volume 10 leaves 5.
        if (rec.totalVolume >= 0 && prevTv >= 0 && rec.volume < rec.totalVolume - prevTv)
            rec.hiddenVolume = rec.totalVolume - prevTv - rec.volume;
    }
    prevTv = rec.totalVolume;
    // Replaces the figure above for a hidden trade: its whole volume counts, whatever the totals
    // say.
    if (rec.hidden)
        rec.hiddenVolume = rec.volume;
}

// Reads single trades, where dt and da are unquoted directions; in parseTradesJson the same keys
// are quoted volumes. Absent totals become -1 and an incomplete bid and ask pair becomes NaN,
// which keeps them apart from a real 0.
void TodayChart::parseTradeListJson(const QJsonObject &o, int id, TradeInfo &trade)
{
    trade.id = id;
    trade.tradeCount = 1;
    trade.time = utcSeconds(readInt(o, QLatin1String("m")))
                         .addMSecs(readNumber(o, QLatin1String("ms")));
    trade.price = readDouble(o, QLatin1String("p"));
    const qint64 v = readInt(o, QLatin1String("v"));
    trade.volume = v < INT_MIN || v > INT_MAX ? 0 : v;
    // Sides are directions: a far value would carry the volume past the delta's range.
    trade.tickSide = qBound(qint64(-1), readNumber(o, QLatin1String("dt")), qint64(1));
    trade.aggressorSide = qBound(qint64(-1), readNumber(o, QLatin1String("da")), qint64(1));
    trade.hidden = int(readNumber(o, QLatin1String("h")));
    trade.totalVolume = o.contains(QLatin1String("tv")) ? readInt(o, QLatin1String("tv")) : -1;
    trade.openInterest = o.contains(QLatin1String("oi")) ? readInt(o, QLatin1String("oi")) : -1;
    if (o.contains(QLatin1String("b")) && o.contains(QLatin1String("a"))) {
        trade.bid = readDouble(o, QLatin1String("b"));
        trade.ask = readDouble(o, QLatin1String("a"));
    } else {
        trade.bid = trade.ask = kNaN;
    }
}

void TodayChart::parseTickChartJson(const QByteArray &payload, int dataFrame,
                                    const QDate &dataDay, int clusterType, int barSize,
                                    double tick, ClusterChart *chart, const SymbolInfoItem *sym,
                                    const QTime &sessStart, const QTime &sessEnd)
{
    QJsonArray arr;
    if (!chart || refuseTick("parseTickChartJson", tick)
        || !parsePayload(payload, arr, "parseTickChartJson"))
        return;
    bool found = false;
    int kind = 0;
    const double coeff = getSplitCoeff(dataDay, sym, found, kind);
    const bool dayData = dataFrame >= kTfSession;
    const QDateTime dayStart(dataDay, QTime(0, 0), Qt::UTC);
    const bool session = sessionChart(clusterType, barSize);
    for (const QJsonValue &value : qAsConst(arr)) {
        const QJsonObject o = value.toObject();
        Tick1secItem item;
        // Records of a session frame or longer are stamped with midnight UTC of dataDay; their own
        // m is not read.
        if (dayData) {
            item.time = dayStart;
        } else {
            item.time = utcSeconds(readInt(o, QLatin1String("m")));
            item.preciseTime = item.time;
        }
        if (session && !inSession(item.time.time(), sessStart, sessEnd))
            continue;
        item.price = readDouble(o, QLatin1String("p"));
        item.volume = readInt(o, QLatin1String("v"));
        item.trades = readInt32(o, QLatin1String("trcnt"));
        item.deltaTick = readInt(o, QLatin1String("dt"));
        item.deltaAggr = readInt(o, QLatin1String("da"));
        item.maxTrade = readInt32(o, QLatin1String("mtr"));
        item.maxTick = readInt(o, QLatin1String("mtk"));
        item.tickCount = readInt32(o, QLatin1String("tkcnt"));
        if (found)
            applySplitCoeff(item, kind, coeff);
        addTradeToChart(chart, item, sym, clusterType, barSize, 2, tick, dataFrame, true);
    }
}

void TodayChart::parseBarChartJson(const QByteArray &payload, int dataFrame,
                                   const QDate &dataDay, int clusterType, int barSize,
                                   double tick, ClusterChart *chart, const SymbolInfoItem *sym,
                                   const QTime &sessStart, const QTime &sessEnd)
{
    const bool tvExchange = sym && totalVolumeExchange(sym->idExch);
    QJsonArray arr;
    if (!chart || refuseTick("parseBarChartJson", tick)
        || !parsePayload(payload, arr, "parseBarChartJson"))
        return;
    bool found = false;
    int kind = 0;
    const double coeff = getSplitCoeff(dataDay, sym, found, kind);
    for (const QJsonValue &value : qAsConst(arr)) {
        const QJsonObject o = value.toObject();
        const QDateTime m = utcSeconds(readInt(o, QLatin1String("m")));
        const qint64 bi = recordBar(chart, m, dataFrame, clusterType, barSize, sym, sessStart,
                                    sessEnd);
        if (bi < 0)
            continue;
        // A missing price is no price, not 0.
        double po = readDouble(o, QLatin1String("po"), kNaN);
        double pc = readDouble(o, QLatin1String("pc"), kNaN);
        double ph = readDouble(o, QLatin1String("ph"), kNaN);
        double pl = readDouble(o, QLatin1String("pl"), kNaN);
        qint64 d = readInt(o, QLatin1String("d"));
        qint64 cl = 0;
        qint64 ch = 0;
        // Used as a pair: with one key missing both stay 0.
        if (o.contains(QLatin1String("cl")) && o.contains(QLatin1String("ch"))) {
            cl = readInt(o, QLatin1String("cl"));
            ch = readInt(o, QLatin1String("ch"));
        }
        if (found && coeff > 0) {
            if (kind == 1) {
                po *= coeff;
                pc *= coeff;
                ph *= coeff;
                pl *= coeff;
            }
            // Cut toward zero, not rounded: 7 at a coefficient of 2 gives 3.
            d = truncatedWide(double(d) / coeff);
            cl = truncatedWide(double(cl) / coeff);
            ch = truncatedWide(double(ch) / coeff);
        }
        po = roundToTick(po, tick);
        pc = roundToTick(pc, tick);
        ph = roundToTick(ph, tick);
        pl = roundToTick(pl, tick);

        const QDateTime openTime = m;
        // The close is the last second inside the frame: a 60-second record from 10:00:00 closes
        // at 10:00:59. This time decides below which record supplies the bar's close.
        const QDateTime closeTime = dataFrame > 1 ? m.addSecs(dataFrame - 1) : m;
        QDateTime lowTime = m;
        QDateTime highTime = m;
        if (o.contains(QLatin1String("sl")) && o.contains(QLatin1String("sh"))) {
            // sl and sh count seconds from midnight of the record's own day. Without both, low and
            // high take the record's start time.
            const QDateTime day(m.date(), QTime(0, 0), Qt::UTC);
            lowTime = day.addSecs(readInt32(o, QLatin1String("sl")));
            highTime = day.addSecs(readInt32(o, QLatin1String("sh")));
        }

        ClusterChartItem &bar = *chart->priceBar(bi);
        bool newHigh = false;
        // An equal high at a later time also counts as new, so the delta since the high restarts
        // from the latest touch.
        if (!std::isnan(ph)) {
            if (std::isnan(bar.high) || bar.high < ph) {
                bar.high = ph;
                bar.highTime = highTime;
                newHigh = true;
            } else if (priceEqual(bar.high, ph) && bar.highTime < highTime) {
                bar.highTime = highTime;
                newHigh = true;
            }
        }
        bool newLow = false;
        if (!std::isnan(pl)) {
            if (std::isnan(bar.low) || bar.low > pl) {
                bar.low = pl;
                bar.lowTime = lowTime;
                newLow = true;
            } else if (priceEqual(bar.low, pl) && bar.lowTime < lowTime) {
                bar.lowTime = lowTime;
                newLow = true;
            }
        }
        // A new high starts the sum from ch; otherwise the record's full delta is added, so 30 so
        // far and a d of -12 give 18. The low works the same way with cl.
        if (newHigh)
            bar.deltaSinceHigh = ch;
        else
            saturating::add(bar.deltaSinceHigh, d);
        if (newLow)
            bar.deltaSinceLow = cl;
        else
            saturating::add(bar.deltaSinceLow, d);
        if (!std::isnan(bar.high) && !std::isnan(bar.low))
            bar.rangeTicks = barmath::levelCountOf(bar.high - bar.low, tick);
        bar.highLowOrder = bar.lowTime < bar.highTime ? 1 : bar.highTime < bar.lowTime ? -1 : 0;
        // The earliest open and the latest close win by time, so records may arrive out of order;
        // on a tie the first one stays.
        if (!std::isnan(po) && (std::isnan(bar.open) || openTime < bar.openTime)) {
            bar.open = po;
            bar.openTime = openTime;
        }
        if (!std::isnan(pc) && (std::isnan(bar.close) || bar.closeTime < closeTime)) {
            bar.close = pc;
            bar.closeTime = closeTime;
        }
        if (!std::isnan(bar.open) && !std::isnan(bar.close))
            bar.bodyTicks = fuzzyRound(std::fabs(bar.open - bar.close) / tick);
        bar.bodyDirection = priceEqual(bar.open, bar.close) ? 0 : bar.close > bar.open ? 1 : -1;

        ClusterChartItem *prev = bi > 0 ? &chart->bars[bi - 1] : nullptr;
        bar.updateDerived(prev);
        bool prevChanged = false;
        if (o.contains(QLatin1String("oi"))) {
            const qint64 oi = readInt(o, QLatin1String("oi"));
            // The first value seen becomes the bar's own open interest and completes the previous
            // bar: 500 there and 520 here give that bar a change of 20. Later values set this
            // bar's change, measured from its first.
            if (bar.openInterest >= 0) {
                bar.oiChange = oi - bar.openInterest;
            } else {
                bar.openInterest = oi;
                if (prev && prev->openInterest >= 0) {
                    prev->oiChange = oi - prev->openInterest;
                    prev->changed = 1;
                    prevChanged = true;
                }
            }
        }
        if (tvExchange && o.contains(QLatin1String("tv"))) {
            const qint64 tv = readInt(o, QLatin1String("tv"));
            if (bar.firstTotalVolume == -1 && tv >= 0)
                bar.firstTotalVolume = tv;
            if (prev && prev->firstTotalVolume >= 0) {
                const qint64 h = tv - (prev->firstTotalVolume + prev->volume);
                // A difference below 1 is stored as 0, so hidden volume cannot turn negative.
                prev->hiddenVolume = h < 1 ? 0 : h;
                prev->changed = 1;
                prevChanged = true;
            }
        }
        chart->updateBarStats(bi);
        // The previous bar received new figures above, so its statistics are brought up to date as
        // well.
        if (prevChanged)
            chart->updateBarStats(bi - 1);
    }
}

void TodayChart::parseClusterJson(const QByteArray &payload, int dataFrame, const QDate &dataDay,
                                  int clusterType, int barSize, double tick, ClusterChart *chart,
                                  const SymbolInfoItem *sym, const QTime &sessStart,
                                  const QTime &sessEnd)
{
    QJsonArray arr;
    if (!chart || refuseTick("parseClusterJson", tick)
        || !parsePayload(payload, arr, "parseClusterJson"))
        return;
    bool found = false;
    int kind = 0;
    const double coeff = getSplitCoeff(dataDay, sym, found, kind);
    const double priceFactor = found && kind == 1 ? coeff : 1.0;
    // A coefficient of 0 or less falls back to 1, which keeps the division below defined.
    const double divisor = found && coeff > 0 ? coeff : 1.0;
    for (const QJsonValue &value : qAsConst(arr)) {
        const QJsonObject o = value.toObject();
        const QDateTime m = utcSeconds(readInt(o, QLatin1String("m")));
        const qint64 bi = recordBar(chart, m, dataFrame, clusterType, barSize, sym, sessStart,
                                    sessEnd);
        if (bi < 0)
            continue;
        const double price = roundToTick(readDouble(o, QLatin1String("p")) * priceFactor, tick);
        qint64 v = readInt(o, QLatin1String("v"));
        if (found)
            v = truncatedWide(double(v) / divisor);
        const qint32 c = readInt32(o, QLatin1String("c"));
        ClusterChartItem &bar = chart->bars[bi];
        // Volumes are added to what the bar already holds, so feeding in the same payload twice
        // would count it twice.
        saturating::add(bar.hiddenVolume, v);
        // The call may add a level, so the reference is taken by the index it returns and not
        // before.
        HiddenLevel &level = bar.hiddenLevels[bar.findOrAddHiddenLevel(price)];
        saturating::add(level.volume, v);
        saturating::add(level.trades, c);
        if (level.volume > bar.maxHiddenVolume) {
            bar.maxHiddenVolume = level.volume;
            if (level.volume > chart->clusterMax.hiddenVolume)
                chart->clusterMax.hiddenVolume = level.volume;
        }
        // A copy, so that the bar's own volume stays free of the hidden part while the chart
        // maximum includes it.
        qint64 withHidden = bar.volume;
        saturating::add(withHidden, bar.hiddenVolume);
        if (withHidden > chart->vertHistMax.volumeWithHidden)
            chart->vertHistMax.volumeWithHidden = withHidden;
    }
}

void TodayChart::parseReplayChunkJson(const QJsonValue &value, ReplayChunk &chunk)
{
    const QJsonObject o = value.toObject();
    chunk.time = utcSeconds(readInt(o, QLatin1String("m")));
    chunk.data = o.value(QLatin1String("d")).toString();
    chunk.group = readInt32(o, QLatin1String("g"));
}

// Writes what parseTradesJson reads, so the quoting has to match: ms and h go out as bare numbers,
// the others as strings. Open interest change and hidden volume are not written, because reading
// derives them again from neighbouring records.
QByteArray TodayChart::tick1secToJson(const Tick1secItem &rec)
{
    // Written by hand: the cache keeps the keys in this order, which QJsonObject would sort.
    QByteArray out;
    out.reserve(160);
    // Values go out unescaped, so they have to be plain numbers; a quote inside one would break
    // the text.
    auto text = [&out](const char *key, const QByteArray &value, bool first = false) {
        if (!first)
            out += ',';
        out += '"';
        out += key;
        out += "\":\"";
        out += value;
        out += '"';
    };
    auto number = [&out](const char *key, qint64 value) {
        out += ",\"";
        out += key;
        out += "\":";
        out += QByteArray::number(value);
    };
    out += '{';
    text("m", QByteArray::number(rec.time.toSecsSinceEpoch()), true);
    number("ms", rec.preciseTime.isValid() ? rec.preciseTime.time().msec() : 0);
    text("p", TnBaseUtils::doubleToString(12, rec.price).toLatin1());
    text("v", QByteArray::number(rec.volume));
    text("mt", QByteArray::number(rec.maxTrade));
    text("t", QByteArray::number(rec.trades));
    text("dt", QByteArray::number(rec.deltaTick));
    text("da", QByteArray::number(rec.deltaAggr));
    if (rec.hidden == 1)
        number("h", 1);
    // A negative total means none, and leaving the key out keeps that apart from a real 0.
    if (rec.openInterest >= 0)
        text("oi", QByteArray::number(rec.openInterest));
    if (rec.totalVolume >= 0)
        text("tv", QByteArray::number(rec.totalVolume));
    // Written as a pair or not at all, since the reader ignores one without the other.
    if (!std::isnan(rec.bid) && !std::isnan(rec.ask)) {
        text("b", TnBaseUtils::doubleToString(12, rec.bid).toLatin1());
        text("a", TnBaseUtils::doubleToString(12, rec.ask).toLatin1());
    }
    out += '}';
    return out;
}

// ---- The keeper ----

namespace {
const QString kRequestTime = QStringLiteral("dd/MM/yyyy hh:mm:ss");
constexpr qint64 kKeepSec = 1800;
constexpr qint64 kPendingClearSec = 20;
constexpr qint64 kGapDelaySec = 10;
constexpr qint64 kMaxGapSec = 3599;

QDateTime wholeSecond(const QDateTime &t)
{
    return QDateTime::fromSecsSinceEpoch(t.toSecsSinceEpoch(), Qt::UTC);
}
} // namespace

TodayChart::TodayChart(TnData *hub)
    : QObject(hub)
    , hub(hub)
{
    // Registered so that the two types can travel as signal arguments over queued connections.
    qRegisterMetaType<TodayChartItem *>();
    qRegisterMetaType<TradeInfo>();
    lastPendingClear = hub ? hub->nowUtc() : QDateTime::currentDateTimeUtc();
    connect(this, &TodayChart::sig_DataJob, this, &TodayChart::slot_DataJob);
    if (hub) {
        connect(hub, &TnData::sig_NewTradeData, this, &TodayChart::slot_NewTrade);
        connect(hub, &TnData::sig_SystemResume, this, &TodayChart::slot_SystemResume);
    }
}

TodayChart::~TodayChart()
{
    // A parse task still holds its record.
    m_jobs.finish();
    // Dropped records have already left items, so the two containers do not overlap and nothing is
    // deleted twice.
    qDeleteAll(m_droppedBusy);
    qDeleteAll(items);
    items.clear();
}

void TodayChart::RegChart(qint32 id, const QString &name, const SymbolInfoItem *symbol)
{
    if (!symbol || !symbol->isAllow || hub->todayDataMode(symbol) == 2)
        return;
    // A further user shares the record. keepUntil may still be set from an idle spell, but
    // ClearUnused ignores it while users is not empty.
    if (TodayChartItem *item = items.value(id, nullptr)) {
        item->users.insert(name);
        return;
    }
    auto *item = new TodayChartItem;
    item->id = id;
    item->symbol = symbol;
    item->sessionEnd = hub->currentSessionEnd(symbol);
    // utcOffset is in minutes, hence the factor 60. The session day follows the exchange's clock,
    // not UTC.
    const QDateTime exchNow = hub->utcDateTime().addSecs(qint64(symbol->utcOffset) * 60);
    item->sessionDay = TnData::sessionDay(exchNow, symbol).date();
    // Trades that arrived before the registration move into the queue, where slot_DataJob can
    // check them against the loaded day for a gap.
    for (qsizetype i = 0; i < pendinzEdorus.size(); ++i) {
        if (pendinzEdorus.at(i).id == id) {
            item->queue = pendinzEdorus.takeAt(i).trades;
            break;
        }
    }
    // Inserted before the request, because itemByReqId looks for the receiver of a reply in items.
    items.insert(id, item);
    RequestChart(item);
    item->users.insert(name);
}

void TodayChart::RequestChart(TodayChartItem *item)
{
    QString text;
    QDateTime loadTime;
    // Without a cache or a stored day the request has no start time and asks for the whole day.
    // Otherwise the stored part is parsed first, and slot_DataJob then asks for the rest from
    // loadTime.
    if (!hub->cache || !hub->cache->LoadTodayChart(item->id, item->sessionDay, loadTime, text)) {
        sendDayRequest(item, QDateTime());
        return;
    }
    item->loadTime = loadTime;
    startParse(item, text, true);
}

QJsonObject TodayChart::requestBase(const TodayChartItem *item) const
{
    QJsonObject o;
    o.insert(QStringLiteral("bid"), item->symbol ? item->symbol->id : 0);
    o.insert(QStringLiteral("sid"), item->id);
    o.insert(QStringLiteral("eid"), item->symbol ? item->symbol->idExch : 0);
    return o;
}

void TodayChart::sendDayRequest(TodayChartItem *item, const QDateTime &from)
{
    QJsonObject o = requestBase(item);
    if (from.isValid())
        o.insert(QStringLiteral("df"), from.toString(kRequestTime));
    TnMessage m;
    m.setType(TnMessage::ocaTick1secReq);
    m.addString(TnMessage::ocfText, QString::fromUtf8(TnUtils::ObjectToJson(o)));
    // Kept to match the reply. 0 stands for no open request, and ProcReqQueue uses the same field
    // for a gap, so a record has one request open at a time.
    item->reqId = hub->sendRequest(&m);
}

void TodayChart::startParse(TodayChartItem *item, const QString &text, bool isCache)
{
    // Set before the job starts: from here until slot_DataJob the job may write to the record, so
    // dropItem must not delete it.
    item->busy = true;
    m_jobs.start([this, item, text, isCache] { parseJob(item, text, isCache); });
}

void TodayChart::parseJob(TodayChartItem *item, const QString &text, bool isCache)
{
    const QByteArray bytes = text.toUtf8();
    QList<Tick1secItem> fast;
    // The fast reader is tried first. If it declines the text, the general parser decides whether
    // the payload is really unreadable.
    if (FastJson::readTickSeconds(bytes, fast)) {
        item->parseFailed = false;
        // Appending keeps the cached part in front and puts the tail from the server behind it.
        if (item->data.isEmpty())
            item->data = std::move(fast);
        else
            item->data.append(std::move(fast));
        TnHandover::post(this, [this, item, isCache] { emit sig_DataJob(item, isCache); });
        return;
    }
    QJsonArray arr;
    item->parseFailed = !TnUtils::JsonToArray(bytes, &arr);
    if (!item->parseFailed) {
        const qsizetype base = item->data.size();
        item->data.resize(base + arr.size());
        // -1 means no record before, so the first one gets no change or hidden volume worked out
        // from totals.
        qint64 prevOi = -1;
        qint64 prevTv = -1;
        for (qsizetype i = 0; i < arr.size(); ++i)
            parseTradesJson(arr, int(i), item->data[base + i], prevOi, prevTv);
    }
    // Posted after a failure as well; otherwise busy would stay set and the record would wait for
    // ever.
    TnHandover::post(this, [this, item, isCache] { emit sig_DataJob(item, isCache); });
}

TodayChartItem *TodayChart::itemByReqId(qint32 reqId) const
{
    if (reqId == 0)
        return nullptr;
    for (TodayChartItem *item : items) {
        if (item->reqId == reqId)
            return item;
    }
    return nullptr;
}

TodayChartItem *TodayChart::answeredItem(const TnMessage &message, const char *what)
{
    int reqId = 0;
    int result = 0;
    message.getInt(TnMessage::ocfReqId, reqId);
    message.getInt(TnMessage::ocfResultCode, result);
    TodayChartItem *item = itemByReqId(reqId);
    if (!item)
        return nullptr;
    // Cleared before the result is looked at, so a repeated reply finds no record.
    item->reqId = 0;
    if (result != 1) {
        qCWarning(lcToday) << what << "of" << item->id << "refused, result" << result;
        // May delete the record at once, so it is logged before and not touched after; null tells
        // the caller to stop.
        dropItem(item);
        return nullptr;
    }
    return item;
}

void TodayChart::ChartDataRep(const TnMessage &message)
{
    TodayChartItem *item = answeredItem(message, "Today's chart");
    if (!item)
        return;
    QDateTime now;
    qint64 nowTradeId = 0;
    message.getDateTimeMs(TnMessage::ocfNowDate, now);
    message.getInt64(TnMessage::ocfNowTradeId, nowTradeId);
    // Marks how far the reply reaches; slot_DataJob and applyQueue measure the queued trades
    // against it.
    item->lastTradeTime = now;
    item->lastTradeId = nowTradeId;
    QString text;
    message.getString(TnMessage::ocfText, text);
    startParse(item, text, false);
}

void TodayChart::slot_DataJob(TodayChartItem *item, bool isCache)
{
    // dropItem took this record out of items while its job was running and left the deletion to
    // this point.
    if (item->dropped) {
        m_droppedBusy.remove(item);
        delete item;
        return;
    }
    item->busy = false;
    if (isCache) {
        if (item->parseFailed) {
            // An unreadable cached day: the whole day is asked for instead of its tail.
            qCWarning(lcToday) << "Unreadable cached day of" << item->id;
            item->data.clear();
            sendDayRequest(item, QDateTime());
        } else {
            sendDayRequest(item, item->loadTime);
        }
        return;
    }
    if (item->parseFailed)
        // The day stays as it was; a good cached day is not replaced by a partial one.
        qCWarning(lcToday) << "Unreadable today's chart payload of" << item->id;
    else
        SaveCache(item);

    if (!item->queue.isEmpty() && !item->data.isEmpty()) {
        const TradeInfo &q0 = item->queue.first();
        // There is no gap if the day covers the first queued trade by id and time, if that trade's
        // refTradeId is the last loaded id, or if more than 3599 seconds lie between. A last id of
        // 500 and a refTradeId of 503 a few seconds later make a gap.
        bool noGap = item->lastTradeId >= q0.refTradeId && !(item->lastTradeTime < q0.time);
        if (!noGap)
            noGap = item->lastTradeId == q0.refTradeId
                    || item->lastTradeTime.secsTo(q0.time) > kMaxGapSec;
        if (!noGap) {
            GapRequest gap;
            // Waits ten seconds at most: trades 4 seconds apart give a delay of 4, and less than a
            // second apart gives none.
            gap.due = hub->nowUtc().addSecs(
                    qMin(kGapDelaySec, item->lastTradeTime.secsTo(q0.time)));
            gap.id = item->id;
            gap.from = item->lastTradeTime;
            gap.to = q0.time;
            gap.fromTradeId = item->lastTradeId;
            gap.toTradeId = q0.tradeId;
            gapRequests.append(gap);
            // The record is not ready yet, so live trades go on queuing until TradesRep calls
            // applyQueue.
            return;
        }
    }
    applyQueue(item);
}

void TodayChart::applyQueue(TodayChartItem *item)
{
    for (const TradeInfo &trade : std::as_const(item->queue)) {
        // Skips what the loaded data already covers. With a last id of 500, queued trades 499 and
        // 500 at no later time are passed over and 501 is added.
        if (trade.tradeId > item->lastTradeId || trade.time > item->lastTradeTime)
            AddTrade(item, trade);
    }
    item->queue.clear();
    item->queue.squeeze();
    // Set once the queue is worked off, because from then on slot_NewTrade adds trades directly.
    item->ready = true;
    emit hub->sig_TodayChartReady(item->id);
}

void TodayChart::ProcReqQueue()
{
    const QDateTime now = hub->nowUtc();
    // Runs backwards so that removeAt does not shift entries still to be visited. gap is a copy,
    // as its entry is removed before it is used.
    for (qsizetype i = gapRequests.size() - 1; i >= 0; --i) {
        const GapRequest gap = gapRequests.at(i);
        if (now < gap.due)
            continue;
        gapRequests.removeAt(i);
        TodayChartItem *item = items.value(gap.id, nullptr);
        if (!item)
            continue;
        QJsonObject o = requestBase(item);
        o.insert(QStringLiteral("df"), gap.from.toString(kRequestTime));
        o.insert(QStringLiteral("dt"), gap.to.toString(kRequestTime));
        o.insert(QStringLiteral("tf"), gap.fromTradeId);
        o.insert(QStringLiteral("tt"), gap.toTradeId);
        TnMessage m;
        m.setType(TnMessage::ocaTradesReq);
        m.addString(TnMessage::ocfText, QString::fromUtf8(TnUtils::ObjectToJson(o)));
        // TradesRep needs this end of the gap to tell whether the fill reached the first queued
        // trade.
        item->gapTo = gap.to;
        item->gapToTradeId = gap.toTradeId;
        item->reqId = hub->sendRequest(&m);
    }
}

void TodayChart::TradesRep(const TnMessage &message)
{
    TodayChartItem *item = answeredItem(message, "Gap fill");
    if (!item)
        return;
    QString text;
    message.getString(TnMessage::ocfText, text);
    QJsonArray arr;
    if (TnUtils::JsonToArray(text.toUtf8(), &arr)) {
        QDateTime last;
        for (const QJsonValue &v : std::as_const(arr)) {
            TradeInfo trade;
            parseTradeListJson(v.toObject(), item->id, trade);
            AddTrade(item, trade);
            if (!last.isValid() || last < trade.time)
                last = trade.time;
        }
        // The fill runs up to and including the first queued trade: the queue must not
        // add it again.
        if (last.isValid()) {
            if (item->lastTradeTime < last)
                item->lastTradeTime = last;
            // The id moves on only if the fill reached gapTo; after a shorter fill the first
            // queued trade is still later than lastTradeTime, and applyQueue adds it.
            if (!(last < item->gapTo) && item->lastTradeId < item->gapToTradeId)
                item->lastTradeId = item->gapToTradeId;
        }
    } else {
        qCWarning(lcToday) << "Unreadable gap fill of" << item->id;
    }
    // Also reached after an unreadable reply, so the record becomes ready with the data it has.
    applyQueue(item);
}

void TodayChart::AddTrade(TodayChartItem *item, const TradeInfo &trade)
{
    // A print at or just after the session end still belongs to the session: only a later
    // session day starts the next one.
    if (item->sessionDay.isValid()) {
        const QDateTime day = TnData::sessionDay(trade.time, item->symbol);
        if (item->sessionDay < day.date()) {
            // The day and the data change before the signal, so a listener finds the new session
            // already begun and empty.
            item->sessionDay = day.date();
            item->sessionEnd = TnData::sessionEnd(day, item->symbol);
            item->data.clear();
            item->data.squeeze();
            emit hub->sig_NewSession(item->id, false);
        }
    }
    const QDateTime t = wholeSecond(trade.time);
    const double p = roundToTick(trade.price, item->symbol ? item->symbol->md : 0);

    QList<Tick1secItem> &data = item->data;
    // A record is one run of trades with the same second, price and hidden flag. The last record
    // alone is compared, so 100, 101, 100 within one second makes three.
    if (data.isEmpty() || !priceEqual(data.constLast().price, p)
        || data.constLast().hidden != trade.hidden || data.constLast().time != t) {
        Tick1secItem rec;
        rec.time = t;
        rec.preciseTime = trade.time;
        rec.price = p;
        rec.bid = trade.bid;
        rec.ask = trade.ask;
        rec.hidden = trade.hidden;
        rec.openInterest = trade.openInterest;
        rec.tickCount = 1;
        rec.totalVolume = -1;
        if (!data.isEmpty()) {
            Tick1secItem &prev = data.last();
            // The new record completes the one before, whose open interest change now runs up to
            // this trade.
            if (trade.openInterest >= 0 && prev.openInterest >= 0)
                prev.oiChange = trade.openInterest - prev.openInterest;
            // Starts from the previous total so that the hidden volume below covers the step
            // between the two trades; the trade's own total replaces it afterwards.
            if (trade.totalVolume >= 0 && prev.totalVolume >= 0)
                rec.totalVolume = prev.totalVolume;
        }
        data.append(rec);
    }
    Tick1secItem &r = data.last();
    saturating::add(r.volume, trade.volume);
    // maxTrade carries the aggressor's sign, so sizes are compared by magnitude: after a sale of
    // 7, stored as -7, a buy of 5 changes nothing.
    if (trade.volume > saturating::magnitude(r.maxTrade))
        r.maxTrade = trade.volume * trade.aggressorSide;
    saturating::add(r.trades, 1);
    saturating::add(r.deltaTick, trade.volume * trade.tickSide);
    saturating::add(r.deltaAggr, trade.volume * trade.aggressorSide);
    if (r.openInterest >= 0 && trade.openInterest >= 0)
        r.oiChange = trade.openInterest - r.openInterest;
    if (r.totalVolume >= 0 && trade.totalVolume >= 0
        && trade.volume < trade.totalVolume - r.totalVolume)
        saturating::add(r.hiddenVolume, trade.totalVolume - (r.totalVolume + trade.volume));
    // Has to follow the hidden volume step above, which needs the total from before this trade.
    r.totalVolume = trade.totalVolume;
    if (r.hidden)
        r.hiddenVolume = r.volume;
}

void TodayChart::slot_NewTrade(const TradeInfo &trade)
{
    if (TodayChartItem *item = items.value(trade.id, nullptr)) {
        // Before the record is ready its data is still being loaded, so the trade waits in the
        // queue to keep the order.
        if (item->ready)
            AddTrade(item, trade);
        else
            item->queue.append(trade);
        return;
    }
    for (PendinzEdorus &p : pendinzEdorus) {
        if (p.id == trade.id) {
            p.trades.append(trade);
            return;
        }
    }
    // No record exists for the instrument. The trade is held for a RegChart that may follow, until
    // ClearUnused empties the list.
    pendinzEdorus.append({trade.id, {trade}});
}

void TodayChart::SaveCache(TodayChartItem *item)
{
    if (item->data.isEmpty() || !hub->cache)
        return;
    // The last second may still grow: it is left for the next load's tail.
    const QDateTime last = item->data.constLast().time;
    // If the records span a single second, no second is complete yet and nothing is saved.
    if (!(item->data.constFirst().time < last))
        return;
    // The text is made on the pool from a copy of the records, which the GUI thread may
    // then change (its list detaches).
    const QList<Tick1secItem> data = item->data;
    hub->cache->SaveTodayChartLater(item->id, item->sessionDay, last, [data, last] {
        QByteArray text = "[";
        int n = 0;
        for (const Tick1secItem &rec : data) {
            // Records are in time order, so the first one of the last second ends the text: times
            // 1, 1, 2, 3, 3 give three records.
            if (!(rec.time < last))
                break;
            if (n++)
                text += ',';
            text += tick1secToJson(rec);
        }
        text += ']';
        return text;
    });
}

void TodayChart::UnRegChart(qint32 id, const QString &name, bool remove)
{
    TodayChartItem *item = items.value(id, nullptr);
    if (!item)
        return;
    item->users.remove(name);
    // remove drops the record at once, even with other users left. Otherwise the last user's
    // leaving starts a term of 1800 seconds in which a new RegChart still finds the day loaded.
    if (remove)
        dropItem(item);
    else if (item->users.isEmpty())
        item->keepUntil = hub->nowUtc().addSecs(kKeepSec);
}

void TodayChart::dropItem(TodayChartItem *item)
{
    items.remove(item->id);
    // A gap is only the dropped record's: the next record of the instrument loads anew.
    gapRequests.removeIf([item](const GapRequest &gap) { return gap.id == item->id; });
    hub->cancelRequest(item->reqId);
    item->reqId = 0;
    // A running job may still write to the record, so its deletion is left to slot_DataJob. The
    // set lets the destructor free records that slot did not get to.
    if (item->busy) {
        item->dropped = true;
        m_droppedBusy.insert(item);
    } else
        delete item;
}

void TodayChart::ClearUnused()
{
    const QDateTime now = hub->nowUtc();
    // A separate list of the pointers, since dropItem removes entries from items during the loop.
    const QList<TodayChartItem *> all = items.values();
    for (TodayChartItem *item : all) {
        if (item->users.isEmpty() && item->keepUntil.isValid() && item->keepUntil < now)
            dropItem(item);
    }
    // The interval runs from the last clearing, not from a trade's arrival, so a trade may be held
    // only briefly.
    if (lastPendingClear.secsTo(now) >= kPendingClearSec) {
        pendinzEdorus.clear();
        lastPendingClear = now;
    }
}

void TodayChart::slot_SystemResume()
{
    pendinzEdorus.clear();
    gapRequests.clear();
}
