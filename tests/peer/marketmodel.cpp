/*
 * Generates a day of synthetic trades from seeded random numbers and turns it into the JSON texts
 * for trades, bars, price cells, order book and profile. Nothing is stored: recordedDay rebuilds
 * the whole day at each call, and the builders that take an id and a day start from it, so their
 * answers agree with each other. The calendar check in frameOf comes first and decides whether a
 * day has records at all. Prices stay whole ticks until priceText writes them. The random draws
 * form one sequence per seed, so adding, dropping or reordering a draw changes everything after
 * it.
 */
#include "marketmodel.h"

#include "backendcatalog.h"

#include <QDateTime>
#include <QString>

#include <algorithm>
#include <map>
#include <cmath>
#include <random>

namespace peermarket {

namespace {

// The step of an instrument already looked up: the walk's callers hold its info.
qint64 stepTicksOf(const peercatalog::InstrumentInfo &info, int records)
{
    // Keeps the division by the tick below from meeting zero; an unknown instrument walks in
    // single ticks.
    if (info.type == 0 || info.tick <= 0)
        return 1;
    // A walk of n moves, six in ten of them a step, spans about 1.6 sqrt(0.6 n) steps.
    const double n = records > 0 ? records : kOrdinaryRecords;
    // The day range is a fraction of the level. Level 5000, range 0.01 and tick 0.25 give 200
    // ticks; with 2400 records the divisor is 1.6 * sqrt(1440), about 60.7, so the step is 3
    // ticks. More records give smaller steps, but not below 1.
    const double rangeTicks = info.level * info.dayRange / info.tick;
    return std::max<qint64>(1, std::llround(rangeTicks / (1.6 * std::sqrt(0.6 * n))));
}

} // namespace

qint64 stepTicks(int sid, int records)
{
    return stepTicksOf(peercatalog::instrumentInfo(sid), records);
}

namespace {

constexpr int kFutureType = 3;
// Minute of the day session's open in exchange wall time (futures trade overnight before).
constexpr int kFutureDayOpen = 510;

// Multiplies by ten until the value is whole: 0.25 becomes 2.5, then 25, so 2 decimals. The
// tolerance absorbs binary rounding of ticks such as 0.01, and the limit of 10 ends the loop for a
// tick that does not come out whole.
int decimalsOf(double tick)
{
    int d = 0;
    double t = tick;
    while (d < 10 && std::fabs(t - std::round(t)) > 1e-9) {
        t *= 10;
        ++d;
    }
    return d;
}

// Unsigned arithmetic wraps, so any id and day give a valid seed. The salt separates the streams
// of one day: 1 for the walk, 3 for the close, 7 for the book, 11 for the option interest. A new
// stream needs a salt of its own, or its draws repeat another's.
quint32 seedOf(int sid, const QDate &day, quint32 salt)
{
    return quint32(sid) * 2654435761u ^ quint32(day.toJulianDay()) * 40503u ^ salt;
}

// Relative activity at a minute of the session: quiet overnight, a busy open (its first
// minute busiest), a livelier close.
double activity(int minute, int open, int close)
{
    // The order of the tests matters: each one relies on the earlier ones having returned. The
    // first applies only where the open lies after the session start, as for futures.
    if (minute < open)
        return 0.25;
    if (minute < open + 1)
        return 30;
    if (minute < open + 30)
        return 6;
    if (minute >= close - 15)
        return 2;
    return 1;
}

// The span is half open: start belongs to the session, end does not. When valid is false only info
// is filled, and start, end and open stay 0.
struct DayFrame
{
    peercatalog::InstrumentInfo info;
    qint64 start = 0; // first second of the session, wall time
    qint64 end = 0;
    int open = 0;
    bool valid = false;
};

DayFrame frameOf(int sid, const QDate &day)
{
    DayFrame f;
    f.info = peercatalog::instrumentInfo(sid);
    const int dow = day.dayOfWeek();
    if (f.info.type == 0 || !day.isValid() || dow == Qt::Saturday || dow == Qt::Sunday
        || f.info.sessEnd <= f.info.sessStart)
        return f;
    // Session minutes count from midnight of the session day and may be negative: a start of -420
    // is 17:00 the evening before. The wall time is treated as UTC, so no daylight saving jump can
    // shift the seconds.
    const qint64 midnight = QDateTime(day, QTime(0, 0), Qt::UTC).toSecsSinceEpoch();
    f.start = midnight + qint64(f.info.sessStart) * 60;
    f.end = midnight + qint64(f.info.sessEnd) * 60;
    f.open = f.info.type == kFutureType ? kFutureDayOpen : f.info.sessStart;
    f.valid = true;
    return f;
}

// Monday gives Friday. Only weekends are skipped, which matches frameOf, so the day returned is
// one that has a close to join on to.
QDate previousWeekday(const QDate &day)
{
    QDate d = day.addDays(-1);
    while (d.dayOfWeek() == Qt::Saturday || d.dayOfWeek() == Qt::Sunday)
        d = d.addDays(-1);
    return d;
}

// The id whose walk an instrument or contract id trades: a future's current contract trades
// the future's own series, as a continuous chart shows it; other contracts their own.
int seriesOf(const peercatalog::InstrumentInfo &info, int sid)
{
    // A micro future trades its full-size future's walk.
    if (const int full = peercatalog::fullSizeOf(sid))
        return seriesOf(peercatalog::instrumentInfo(full), full);
    // A contract id is recognised by its info carrying another id, the future's. With info id 500,
    // contract 501 ends in 1 and trades series 500, while 502 keeps its own.
    return info.id != sid && sid % 10 == 1 ? info.id : sid;
}

// The price in ticks at which an instrument closes a weekday: a level of its own per
// instrument, and a seeded step from it per day.
qint64 closeLevel(const peercatalog::InstrumentInfo &info, int sid, const QDate &day)
{
    // Seeded by series, not by id, so a current contract and its future draw the same daily
    // offset.
    std::mt19937 random(seedOf(seriesOf(info, sid), day, 3));
    // Takes the ordinary record count on purpose: the close must not depend on how many records a
    // caller asks for, or neighbouring days built with different counts would no longer join.
    const qint64 stride = stepTicksOf(info, 0);
    const qint64 level = std::max<qint64>(100, std::llround(info.level / info.tick));
    // The offset is -60 to 60 strides, so with a stride of 3 a close lies at most 180 ticks from
    // the level. Each day is drawn around the same level, not from the day before, so prices do
    // not wander off over the years.
    return std::max<qint64>(10, level + (qint64(random() % 121) - 60) * stride);
}

// Leaves a trailing comma for closeObject or a following field to deal with. The value is not
// escaped, so it must hold no quotes or backslashes; numbers are fine.
void appendText(QByteArray &out, const char *key, const QByteArray &value)
{
    out += '"';
    out += key;
    out += "\":\"";
    out += value;
    out += "\",";
}

QByteArray priceText(qint64 ticks, double tick, int decimals)
{
    return QByteArray::number(double(ticks) * tick, 'f', decimals);
}

} // namespace

double recordsPerSecond(int sid, const QDateTime &wall, int records)
{
    const DayFrame f = frameOf(sid, sessionDayOf(sid, wall));
    const qint64 second = wall.toSecsSinceEpoch();
    // Must come before the division below: an invalid frame can have an empty session and so a
    // weight of 0.
    if (!f.valid || second < f.start || second >= f.end)
        return 0;
    const int target = records > 0 ? records : kOrdinaryRecords;
    const int lastMinute = f.info.sessEnd;
    double weight = 0;
    for (int m = f.info.sessStart; m < lastMinute; ++m)
        weight += activity(m, f.open, lastMinute);
    const int minute = f.info.sessStart + int((second - f.start) / 60);
    // The same weights and share as in recordedDay, without its rounding to whole records, so the
    // result is usually a fraction.
    return double(target) / (weight * 60) * activity(minute, f.open, lastMinute);
}

QList<Record> recordedDay(int sid, const QDate &day, int records)
{
    QList<Record> out;
    const DayFrame f = frameOf(sid, day);
    if (!f.valid)
        return out;
    const int target = records > 0 ? records : kOrdinaryRecords;
    const int firstMinute = f.info.sessStart;
    const int lastMinute = f.info.sessEnd;
    double weight = 0;
    for (int m = firstMinute; m < lastMinute; ++m)
        weight += activity(m, f.open, lastMinute);
    // Records per second at activity 1. A session from minute 570 to 960 that opens at its start
    // weighs 30 + 29 * 6 + 345 + 15 * 2 = 579, so 2400 records give about 0.069 a second, and
    // about 2.07 in the first minute.
    const double perWeightSecond = double(target) / (weight * 60);
    out.reserve(target + target / 50 + 16);

    std::mt19937 random(seedOf(seriesOf(f.info, sid), day, 1));
    const qint64 stride = stepTicksOf(f.info, target);
    // The standard fixes the numbers of mt19937 but not how the distributions use them, so another
    // standard library may give other days from the same seed.
    std::uniform_real_distribution<double> unit(0, 1);
    std::exponential_distribution<double> sizes(1.0 / 3);
    const qint64 start = closeLevel(f.info, sid, previousWeekday(day));
    qint64 price = start;
    // Evaluated left to right: id 1234 gives 234 * 37 = 8658 above 100000. dayUntil repeats this
    // formula for the time before the first record, so both must change together.
    qint64 oi = f.info.type == kFutureType ? 100000 + f.info.id % 1000 * 37 : 0;
    qint64 total = 0;
    int lastDir = 1;
    int group = 0;
    double due = 0;
    for (qint64 second = f.start; second < f.end; ++second) {
        const int minute = firstMinute + int((second - f.start) / 60);
        // The fraction left over is carried on, so slow minutes still get their records and the
        // day comes out close to the target. At 2.0725 a second, most seconds yield 2 records and
        // the fourteenth yields 3.
        due += perWeightSecond * activity(minute, f.open, lastMinute);
        const int n = int(due);
        due -= n;
        for (int k = 0; k < n; ++k) {
            Record r;
            r.second = second;
            r.ms = k * 1000 / n;
            const double step = unit(random);
            int move = step < 0.3 ? -1 : step < 0.6 ? 1 : 0;
            // Uniform from 1 to 2 * stride - 1, which has the stride as its mean: a stride of 3
            // gives 1 to 5 ticks. A stride of 1 skips the draw.
            if (move != 0 && stride > 1)
                move *= 1 + int(random() % quint32(2 * stride - 1));
            // Turns the walk upward at the floor of 10 ticks, which closeLevel and the bending
            // below keep too. recordedDoMJson needs it for its lower bid levels.
            if (price + move < 10)
                move = 1;
            price += move;
            // An unchanged price keeps the last direction, so deltaTick is signed by the latest
            // real move; before any move it counts as up.
            if (move != 0)
                lastDir = move > 0 ? 1 : -1;
            r.priceTicks = price;
            r.volume = 1 + qint64(sizes(random));
            // About one record in fifty is a block of 20 to 99; the others are small, with sizes
            // falling off exponentially.
            if (unit(random) < 0.02)
                r.volume = 20 + qint64(unit(random) * 80);
            r.maxTrade = r.volume == 1 ? 1 : 1 + qint64(random() % quint32(r.volume));
            r.trades = r.volume == 1 ? 1 : 1 + int(random() % quint32(std::min<qint64>(r.volume, 6)));
            if (r.trades == 1) {
                // A single trade has one side, so the whole volume gets one sign: that of the
                // move, or a coin toss when the price stood still. The toss is drawn only in that
                // case.
                r.deltaAggr = (move > 0 || (move == 0 && unit(random) < 0.5)) ? r.volume : -r.volume;
            } else {
                const qint64 buy = qint64(random() % quint32(r.volume + 1));
                // Buys minus sells: with volume 5 and 4 bought, 4 - 1 = 3, which is 2 * 4 - 5.
                r.deltaAggr = 2 * buy - r.volume;
            }
            r.deltaTick = lastDir * r.volume;
            r.history = unit(random) < 0.005 ? 1 : 0;
            // A hidden record has no side, so both deltas are cleared, yet its volume still counts
            // in the totals. Chart kind 3 picks out these records by this flag.
            if (r.history) {
                r.deltaAggr = 0;
                r.deltaTick = 0;
            }
            // Changes by half the volume at most, rounded down, so a record of volume 1 leaves it
            // as it was. The draw happens for futures only.
            if (f.info.type == kFutureType)
                oi = std::max<qint64>(0, oi + (qint64(random() % 3) - 1) * (r.volume / 2));
            r.openInterest = oi;
            total += r.volume;
            r.totalVolume = total;
            // Numbered from 1 within the day; the book snapshots refer to records by this number.
            r.group = ++group;
            out.append(r);
        }
    }
    // The walk is bent to end at the day's close, where the next day opens.
    const qsizetype n = out.size();
    if (n > 0) {
        // Read before the loop, which changes the last price as well. Each record takes its share,
        // rounded toward zero: a drift of -10 over 4 records adds -2, -5, -7 and -10, so the last
        // one lands exactly on the close.
        const qint64 drift = closeLevel(f.info, sid, day) - out.last().priceTicks;
        for (qsizetype i = 0; i < n; ++i) {
            Record &r = out[i];
            r.priceTicks = std::max<qint64>(10, r.priceTicks + drift * (i + 1) / n);
        }
    }
    return out;
}

QByteArray recordedTradesJson(int sid, const QDate &day, int records)
{
    return tradesJson(sid, recordedDay(sid, day, records));
}

QByteArray tradesJson(int sid, const QList<Record> &list)
{
    const peercatalog::InstrumentInfo info = peercatalog::instrumentInfo(sid);
    const double tick = info.tick;
    const int decimals = decimalsOf(tick);
    QByteArray out;
    out.reserve(list.size() * 170 + 2);
    out += '[';
    for (const Record &r : list) {
        if (out.size() > 1)
            out += ',';
        out += '{';
        appendText(out, "m", QByteArray::number(r.second));
        out += "\"ms\":" + QByteArray::number(r.ms) + ',';
        appendText(out, "p", priceText(r.priceTicks, tick, decimals));
        appendText(out, "v", QByteArray::number(r.volume));
        appendText(out, "mt", QByteArray::number(r.maxTrade));
        appendText(out, "t", QByteArray::number(r.trades));
        appendText(out, "g", QByteArray::number(r.group));
        // A buyer trades at the ask, so the bid is one tick lower; otherwise the price is the bid
        // and the ask is one tick higher. A delta of 0 counts as the second case. recordedDoMJson
        // places its best bid by the same rule.
        const bool buyer = r.deltaAggr > 0;
        appendText(out, "b", priceText(r.priceTicks - (buyer ? 1 : 0), tick, decimals));
        appendText(out, "a", priceText(r.priceTicks + (buyer ? 0 : 1), tick, decimals));
        appendText(out, "dt", QByteArray::number(r.deltaTick));
        appendText(out, "da", QByteArray::number(r.deltaAggr));
        out += "\"h\":" + QByteArray::number(r.history) + ',';
        appendText(out, "oi", QByteArray::number(r.openInterest));
        // Written by hand because appendText would leave a comma before the closing brace.
        out += "\"tv\":\"" + QByteArray::number(r.totalVolume) + "\"}";
    }
    out += ']';
    return out;
}

QDateTime wallTime(int sid, const QDateTime &utc)
{
    const peercatalog::InstrumentInfo info = peercatalog::instrumentInfo(sid);
    QDateTime wall = QDateTime::fromMSecsSinceEpoch(utc.toMSecsSinceEpoch(), Qt::UTC);
    // Moves the moment itself and keeps the UTC tag: with an offset of -300 minutes, 14:30 becomes
    // 09:30. The result is for comparing with record seconds, not for converting back as a true
    // UTC time.
    return wall.addSecs(qint64(info.utcOffset) * 60);
}

QDate sessionDayOf(int sid, const QDateTime &wall)
{
    const peercatalog::InstrumentInfo info = peercatalog::instrumentInfo(sid);
    // Shifting by the session start makes each session begin at midnight, so the date can be read
    // off. With a start of -420, Sunday 18:00 becomes Monday 01:00; with 570, Tuesday 09:00
    // becomes Monday 23:30 and still belongs to Monday.
    return QDateTime::fromSecsSinceEpoch(wall.toSecsSinceEpoch() - qint64(info.sessStart) * 60,
                                         Qt::UTC)
            .date();
}

DayState dayUntil(int sid, const QDateTime &wall, int records)
{
    DayState st;
    const peercatalog::InstrumentInfo info = peercatalog::instrumentInfo(sid);
    if (info.type == 0)
        return st;
    st.day = sessionDayOf(sid, wall);
    const qint64 until = wall.toSecsSinceEpoch();
    // The whole day is built and then cut, since the bending toward the close needs the last
    // record. The part kept is therefore identical to the start of the full day.
    const QList<Record> all = recordedDay(sid, st.day, records);
    for (const Record &r : all) {
        if (r.second >= until)
            break;
        st.records.append(r);
    }
    // On a weekend there are no records, so both prices fall back to Friday's close.
    st.openTicks = all.isEmpty() ? closeLevel(info, sid, previousWeekday(st.day))
                                 : all.first().priceTicks;
    st.priceTicks = st.records.isEmpty() ? st.openTicks : st.records.last().priceTicks;
    if (info.type == kFutureType)
        st.openInterest = st.records.isEmpty() ? 100000 + info.id % 1000 * 37
                                               : st.records.last().openInterest;
    return st;
}

namespace {

// Sums over a group of records. trades adds up the trades inside the records, while ticks counts
// the records themselves.
struct Cell
{
    qint64 volume = 0;
    qint64 deltaTick = 0;
    qint64 deltaAggr = 0;
    qint64 trades = 0;
    qint64 maxTrade = 0;
    qint64 maxTick = 0;
    qint64 ticks = 0;
};

void addToCell(Cell &c, const Record &r)
{
    c.volume += r.volume;
    c.deltaTick += r.deltaTick;
    c.deltaAggr += r.deltaAggr;
    c.trades += r.trades;
    c.maxTrade = std::max(c.maxTrade, r.maxTrade);
    // maxTick is the largest trade with the sign of its record's delta, 0 counting as positive. On
    // equal size the earlier one stays: -8 followed by 8 keeps -8.
    const qint64 signedMax = r.deltaAggr < 0 ? -r.maxTrade : r.maxTrade;
    if (std::abs(signedMax) > std::abs(c.maxTick))
        c.maxTick = signedMax;
    ++c.ticks;
}

void closeObject(QByteArray &out)
{
    if (out.endsWith(','))
        out.chop(1);
    out += '}';
}

} // namespace

// Needs the list in time order, since a bar is a run of neighbouring records with the same minute.
// A minute without records gets no bar.
QByteArray minuteBarsJson(int sid, const QDate &day, const QList<Record> &list)
{
    const DayFrame f = frameOf(sid, day);
    const double tick = f.info.tick;
    const int decimals = decimalsOf(tick);
    QByteArray out;
    out += '[';
    const auto open = [&out] {
        if (out.size() > 1)
            out += ',';
        out += '{';
    };
    qsizetype i = 0;
    while (i < list.size()) {
        const qint64 m = list.at(i).second - list.at(i).second % 60;
        qsizetype j = i;
        qint64 high = list.at(i).priceTicks;
        qint64 low = high;
        qsizetype highAt = i;
        qsizetype lowAt = i;
        Cell c;
        while (j < list.size() && list.at(j).second - list.at(j).second % 60 == m) {
            const Record &r = list.at(j);
            // Strict comparisons keep the first record that reached the high or low; the times and
            // the deltas since then depend on it.
            if (r.priceTicks > high) {
                high = r.priceTicks;
                highAt = j;
            }
            if (r.priceTicks < low) {
                low = r.priceTicks;
                lowAt = j;
            }
            addToCell(c, r);
            ++j;
        }
        // Net delta from the record that made the extreme, itself included, to the end of the
        // minute.
        qint64 sinceHigh = 0;
        qint64 sinceLow = 0;
        for (qsizetype k = highAt; k < j; ++k)
            sinceHigh += list.at(k).deltaAggr;
        for (qsizetype k = lowAt; k < j; ++k)
            sinceLow += list.at(k).deltaAggr;
        const qint64 dayStart = QDateTime(day, QTime(0, 0), Qt::UTC).toSecsSinceEpoch();
        open();
        appendText(out, "m", QByteArray::number(m));
        appendText(out, "po", priceText(list.at(i).priceTicks, tick, decimals));
        appendText(out, "pc", priceText(list.at(j - 1).priceTicks, tick, decimals));
        appendText(out, "ph", priceText(high, tick, decimals));
        appendText(out, "pl", priceText(low, tick, decimals));
        appendText(out, "d", QByteArray::number(c.deltaAggr));
        // The record's running total includes its own volume, so subtracting it leaves the day's
        // volume before this bar.
        appendText(out, "tv", QByteArray::number(list.at(i).totalVolume - list.at(i).volume));
        appendText(out, "cl", QByteArray::number(sinceLow));
        appendText(out, "ch", QByteArray::number(sinceHigh));
        // Seconds from midnight of the session day, negative for the part of a session that runs
        // the evening before.
        appendText(out, "sl", QByteArray::number(list.at(lowAt).second - dayStart));
        appendText(out, "sh", QByteArray::number(list.at(highAt).second - dayStart));
        appendText(out, "sv", QByteArray::number(c.volume));
        appendText(out, "dtd", QByteArray::number(c.deltaTick));
        if (f.info.type == kFutureType)
            appendText(out, "oi", QByteArray::number(list.at(j - 1).openInterest));
        closeObject(out);
        i = j;
    }
    out += ']';
    return out;
}

QByteArray recordedChartJson(int sid, const QDate &day, int kind, int tf, double ts, int records)
{
    const QList<Record> list = recordedDay(sid, day, records);
    if (list.isEmpty() || kind < 1 || kind > 3)
        return QByteArrayLiteral("[]");
    const DayFrame f = frameOf(sid, day);
    const double tick = f.info.tick;
    const int decimals = decimalsOf(tick);
    // Price rows of the session form in units of the merge step.
    const qint64 merge = kind == 1 && tf == 86460 && ts > tick * 1.0000001
                                 ? std::max<qint64>(1, std::llround(ts / tick))
                                 : 1;
    QByteArray out;
    out += '[';
    const auto open = [&out] {
        if (out.size() > 1)
            out += ',';
        out += '{';
    };
    if (kind == 1 || kind == 3) {
        // (minute or session start, price ticks) in time then price order.
        std::map<std::pair<qint64, qint64>, Cell> cells;
        for (const Record &r : list) {
            if (kind == 3 && !r.history)
                continue;
            // For the session form every record gets the same time key, so only the price
            // separates cells; any other tf gives minutes.
            const qint64 m = kind == 1 && tf == 86460 ? f.start : r.second - r.second % 60;
            // Rounds down to a multiple of merge, below zero too. With tick 0.25 and ts 1 merge is
            // 4, and 20003 becomes 20000; a merge of 1 changes nothing.
            const qint64 p = r.priceTicks - ((r.priceTicks % merge) + merge) % merge;
            addToCell(cells[{m, p}], r);
        }
        for (const auto &entry : cells) {
            const Cell &c = entry.second;
            open();
            appendText(out, "m", QByteArray::number(entry.first.first));
            appendText(out, "p", priceText(entry.first.second, tick, decimals));
            appendText(out, "v", QByteArray::number(c.volume));
            if (kind == 3) {
                appendText(out, "c", QByteArray::number(c.ticks));
            } else {
                appendText(out, "dt", QByteArray::number(c.deltaTick));
                appendText(out, "da", QByteArray::number(c.deltaAggr));
                appendText(out, "trcnt", QByteArray::number(c.trades));
                appendText(out, "mtr", QByteArray::number(c.maxTrade));
                appendText(out, "mtk", QByteArray::number(c.maxTick));
                appendText(out, "tkcnt", QByteArray::number(c.ticks));
            }
            closeObject(out);
        }
        out += ']';
        return out;
    }
    // Only kind 2 gets here; tf and ts play no part in it.
    return minuteBarsJson(sid, day, list);
}

// Price and size alternate with U+0002 between all of them, so a reader takes the fields of a side
// in pairs. An empty side leaves its half empty, but U+0001 is still written.
QByteArray packDoM(const QList<QPair<double, qint64>> &bids, const QList<QPair<double, qint64>> &asks)
{
    const auto side = [](const QList<QPair<double, qint64>> &levels) {
        QByteArray text;
        for (const auto &level : levels) {
            if (!text.isEmpty())
                text += '\x02';
            text += QByteArray::number(level.first, 'f', 8) + '\x02' + QByteArray::number(level.second);
        }
        return text;
    };
    // qCompress puts the uncompressed length in four bytes before the zlib data, so a reader
    // without qUncompress must skip them. The base64 text has no padding.
    return qCompress(side(bids) + '\x01' + side(asks)).toBase64(QByteArray::OmitTrailingEquals);
}

QByteArray recordedDoMJson(int sid, const QDate &day, int records)
{
    if (day < kFirstDoMDay)
        return QByteArrayLiteral("[]");
    const QList<Record> list = recordedDay(sid, day, records);
    const DayFrame f = frameOf(sid, day);
    if (!f.valid || list.isEmpty())
        return QByteArrayLiteral("[]");
    const double tick = f.info.tick;
    // A snapshot every few seconds; a busy day keeps a finer record.
    const int period = records >= 100000 ? 1 : 5;
    // Seeded by the id itself, not its series: a current contract shares the future's trades but
    // has book sizes of its own.
    std::mt19937 random(seedOf(sid, day, 7));
    QByteArray out;
    out += '[';
    qsizetype next = 0;
    for (qint64 t = f.start; t < f.end; t += period) {
        // next only moves forward, so the day is passed through once. It ends as the count of
        // records up to and including second t; while it is 0 there is no price to build a book
        // on.
        while (next < list.size() && list.at(next).second <= t)
            ++next;
        if (next == 0)
            continue;
        const Record &last = list.at(next - 1);
        const qint64 bestBid = last.priceTicks - (last.deltaAggr > 0 ? 1 : 0);
        QList<QPair<double, qint64>> bids;
        QList<QPair<double, qint64>> asks;
        for (int level = 0; level < 10; ++level) {
            // Sizes grow with depth, from 1 to 20 at the best level up to 1 to 155 at the tenth.
            // Prices stay at or above zero because a record's price is at least 10 ticks.
            bids.append({double(bestBid - level) * tick, 1 + qint64(random() % quint32(20 + 15 * level))});
            asks.append({double(bestBid + 1 + level) * tick,
                         1 + qint64(random() % quint32(20 + 15 * level))});
        }
        if (out.size() > 1)
            out += ',';
        out += "{\"m\":\"" + QByteArray::number(t) + "\",\"d\":\"" + packDoM(bids, asks)
               + "\",\"g\":\"" + QByteArray::number(last.group) + "\"}";
    }
    out += ']';
    return out;
}

QByteArray recordedProfileJson(int sid, const QDate &from, const QDate &to, double ts, int records)
{
    const peercatalog::InstrumentInfo info = peercatalog::instrumentInfo(sid);
    // Each day in the span is generated in full, so the limit bounds the work of one call.
    if (info.type == 0 || !from.isValid() || !to.isValid() || to < from || from.daysTo(to) > 400)
        return QByteArrayLiteral("[]");
    const double tick = info.tick;
    const int decimals = decimalsOf(tick);
    const qint64 merge = ts > tick * 1.0000001 ? std::max<qint64>(1, std::llround(ts / tick)) : 1;
    std::map<qint64, Cell> cells;
    // Weekends need no test here, as recordedDay returns nothing for them.
    for (QDate d = from; d <= to; d = d.addDays(1)) {
        for (const Record &r : recordedDay(sid, d, records))
            addToCell(cells[r.priceTicks - ((r.priceTicks % merge) + merge) % merge], r);
    }
    QByteArray out;
    out += '[';
    for (const auto &entry : cells) {
        if (out.size() > 1)
            out += ',';
        out += '{';
        appendText(out, "p", priceText(entry.first, tick, decimals));
        appendText(out, "v", QByteArray::number(entry.second.volume));
        appendText(out, "dt", QByteArray::number(entry.second.deltaTick));
        appendText(out, "da", QByteArray::number(entry.second.deltaAggr));
        appendText(out, "cnt", QByteArray::number(entry.second.trades));
        closeObject(out);
    }
    out += ']';
    return out;
}

QByteArray optionInterestJson(int baseId, const QDate &day)
{
    const peercatalog::InstrumentInfo info = peercatalog::instrumentInfo(baseId);
    if (info.type != 3)
        return QByteArrayLiteral("[]");
    // Strikes around where the day before closed, ten a side, calls and puts.
    QDate before = day.addDays(-1);
    QList<Record> last;
    // Steps back over weekends to the latest day with records, giving up after seven tries.
    for (int k = 0; k < 7 && last.isEmpty(); ++k, before = before.addDays(-1))
        last = recordedDay(baseId, before);
    if (last.isEmpty())
        return QByteArrayLiteral("[]");
    const double tick = info.tick;
    const int decimals = decimalsOf(tick);
    const qint64 strikeStep = 100;
    // Strikes lie 100 ticks apart, and the middle one is the close rounded down: 20050 gives
    // 20000.
    const qint64 atm = last.constLast().priceTicks - last.constLast().priceTicks % strikeStep;
    std::mt19937 random(seedOf(baseId, day, 11));
    QByteArray out;
    out += '[';
    for (int k = -10; k <= 10; ++k) {
        const qint64 strike = atm + k * strikeStep;
        for (int side : {1, 0}) {
            // More interest near the money; calls above, puts below.
            const qint64 base = 2000 - 150 * std::abs(k) + ((side == 1) == (k > 0) ? 600 : 0);
            // The base runs from 2000 in the middle to 500 at ten strikes away, plus 600 on the
            // favoured side, so the call at k = 10 starts from 1100. At k = 0 the put gets the
            // extra. The draw adds 0 to 399.
            const qint64 v = std::max<qint64>(1, base) + qint64(random() % 400u);
            if (out.size() > 1)
                out += ',';
            out += '{';
            appendText(out, "st", priceText(strike, tick, decimals));
            appendText(out, "v", QByteArray::number(v));
            appendText(out, "p", QByteArray::number(side));
            closeObject(out);
        }
    }
    out += ']';
    return out;
}

} // namespace peermarket
