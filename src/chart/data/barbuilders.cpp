#include "chart/data/barbuilders.h"

#include "chart/data/clusterchart.h"
#include "chart/data/saturating.h"
#include "chart/data/tickmath.h"
#include "market/symbolinfoitem.h"
#include "hub/tndata.h"
#include "stream/tradeinfo.h"

#include <QLoggingCategory>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <type_traits>

Q_LOGGING_CATEGORY(lcBars, "tarnex.bars")

namespace {
constexpr int kTimeFrame = 0;
constexpr int kRangeVolume = 1;
constexpr int kRangeBarSize = 2;
constexpr int kRangeDeltaTD = 3;
constexpr int kRangeDeltaAggressor = 4;
constexpr int kRangeTrades = 5;
constexpr int kRangeRenko = 6;
constexpr int kReverseChart = 8;
constexpr int kTmPrice = 0;
constexpr int kTfWeek = 604800;
constexpr qint64 kMsPerDay = 86400000;

qint64 floorToDay(qint64 ms)
{
    const qint64 r = ms % kMsPerDay;
    return ms - (r < 0 ? r + kMsPerDay : r);
}

// Every open time the builders compute goes through here.
QDateTime barOpenTime(const QDateTime &t, int tf, const SymbolInfoItem *sym)
{
    return TnData::barBeginTime(t, tf, sym, 0);
}

// The status byte of a valid UTC time that QDateTime holds in its one word (msecs in the
// bits above it), learnt from times the library made and checked against them; 0 when
// the word holds times some other way, which leaves every caller on the library's calls.
quint8 learnUtcStatus()
{
    const qint64 probes[] = {1772445600123, -86400000 * 400LL - 7, 0};
    const quint8 status = quint8(timeWord(QDateTime::fromMSecsSinceEpoch(probes[0], Qt::UTC)));
    // A time held behind a pointer has an aligned pointer in the word: its low bits are 0.
    if ((status & 7) == 0)
        return 0;
    for (qint64 ms : probes) {
        const QDateTime t = QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC);
        const quint64 w = timeWord(t);
        if (quint8(w) != status || (qint64(w) >> 8) != ms || t.timeSpec() != Qt::UTC
            || !t.isValid() || t.toMSecsSinceEpoch() != ms)
            return 0;
        // Other kinds of time at the same instant must not pass for UTC.
        const QDateTime others[] = {t.toLocalTime(), t.toOffsetFromUtc(3600), QDateTime()};
        for (const QDateTime &o : others) {
            if (quint8(timeWord(o)) == status)
                return 0;
        }
    }
    return status;
}

// learnUtcStatus's answer, learnt once.
Q_ALWAYS_INLINE quint8 utcStatus()
{
    static const quint8 status = learnUtcStatus();
    return status;
}

// t in msecs since epoch (the library's answer), and whether t is a valid UTC time; read
// from the word for the usual trade time, without the three library calls.
Q_ALWAYS_INLINE bool utcTradeMSecs(const QDateTime &t, qint64 &ms, quint8 status)
{
    const quint64 w = timeWord(t);
    if (status && quint8(w) == status) {
        ms = qint64(w) >> 8;
        return true;
    }
    ms = t.toMSecsSinceEpoch();
    return t.timeSpec() == Qt::UTC && t.isValid();
}

// dst = src. Between two UTC times held in the word the library's assignment copies the
// word and nothing else: done here without the call.
Q_ALWAYS_INLINE void assignTime(QDateTime &dst, const QDateTime &src, quint8 status)
{
    if (status && quint8(timeWord(dst)) == status && quint8(timeWord(src)) == status)
        std::memcpy(static_cast<void *>(&dst), &src, sizeof dst);
    else
        dst = src;
}

bool refuseTick(const char *where, double tick)
{
    if (usableTick(tick))
        return false;
    // A chart with a bad tick would repeat this for every trade: log a new bad value at
    // once, a repeated one every 1000th time.
    static std::atomic<quint64> lastBits{0x3FF0000000000000ull}; // 1.0, never refused
    static std::atomic<int> repeats{0};
    quint64 bits;
    std::memcpy(&bits, &tick, sizeof bits);
    const bool repeated = lastBits.exchange(bits) == bits;
    const int n = repeated ? repeats.fetch_add(1) + 1 : (repeats.store(0), 0);
    if (n % 1000 == 0)
        qCWarning(lcBars) << where << "refused: tick size" << tick;
    return true;
}

// Sizes compared exactly: a sell at the lowest value is the largest.
void takeLarger(qint64 &dst, qint64 v)
{
    dst = saturating::exactSize(v) > saturating::exactSize(dst) ? v : dst;
}

Q_ALWAYS_INLINE qint32 pct(qint64 delta, qint64 volume)
{
    // Small values round exactly in integers, halves away from zero: their quotient lies at
    // least 1/(2 volume) from any other half, far outside the fuzzy margin.
    constexpr qint64 kSmall = qint64(1) << 24;
    if (volume > 0 && volume < kSmall && delta > -kSmall && delta < kSmall) {
        // The sign put back from a mask, not a branch: a cell's delta changes sign at random.
        const quint32 sign = 0u - quint32(delta < 0);
        const quint32 a = (quint32(delta) ^ sign) - sign;
        const quint32 v = quint32(volume);
        const quint32 r = (200u * a + v) / (2u * v);
        return qint32((r ^ sign) - sign);
    }
    return fuzzyRound(double(delta) * 100.0 / double(volume));
}

// roundToTick, inline for the per-trade paths.
double tickRounded(double price, double tick, double inverse)
{
    if (std::fabs(tick) <= 1e-12 || std::isnan(price) || std::isnan(tick))
        return price;
    return double(ticksIn(price, tick, inverse)) * tick;
}

// sameTickPrice's rounding, out of line: the tests before it settle most pairs.
Q_NEVER_INLINE bool sameRoundedPrice(double a, double b, double tick,
                                     ClusterChart::TimeCache &cache)
{
    const double inverse = inverseOf(tick, cache.ownInverseOf, cache.ownInverse);
    const bool known = cache.roundedOf == a && cache.roundedTick == tick;
    const double ra = known ? cache.rounded : tickRounded(a, tick, inverse);
    const double rb = tickRounded(b, tick, inverse);
    cache.roundedOf = b;
    cache.roundedTick = tick;
    cache.rounded = rb;
    return priceEqual(ra, rb);
}

// priceEqual(roundToTick(a, tick), roundToTick(b, tick)), skipping the rounding for equal
// prices and for prices over two ticks apart (which round to different grid prices). The
// cache keeps the last price rounded, which is the pending tick's when b becomes it.
Q_ALWAYS_INLINE bool sameTickPrice(double a, double b, double tick, ClusterChart::TimeCache &cache)
{
    if (a == b)
        return true;
    const double t = std::fabs(tick);
    if (t > 1e-12 && std::fabs(a - b) > 2 * t && std::fabs(a) < t * 1e9 && std::fabs(b) < t * 1e9)
        return false;
    return sameRoundedPrice(a, b, tick, cache);
}

qint64 tickDistance(double a, double b, double tick)
{
    return fuzzyRoundWide((a - b) / tick);
}

// The twelve delta extremes of a bar. Each keeps, in the bar's extremeCounts, how many
// cells hold it, so that a cell leaving an extreme forces a scan of the cells only when it
// was the last one there.
struct Extreme
{
    enum Kind { MaxPos, MaxNeg, MinPos, MinNeg };
};

// In selects only: the scans fold every cell of a bar, whose deltas come of either sign.
template<typename T>
Q_ALWAYS_INLINE void foldOne(T v, int kind, T &m, qint32 &c)
{
    // Negative kinds look at the magnitude of negative values.
    const bool neg = kind == Extreme::MaxNeg || kind == Extreme::MinNeg;
    const bool on = neg ? v < 0 : v > 0;
    const T a = neg ? saturating::magnitude(v) : v;
    const T k = m;
    const qint32 n = c;
    // A value on the side is never 0, so it ties with the minimum only when that is set.
    const bool better = on
            & ((kind == Extreme::MaxPos || kind == Extreme::MaxNeg) ? a > k : ((k == 0) | (a < k)));
    m = better ? a : k;
    c = better ? 1 : n + qint32(on & (a == k));
}

// Bar is ClusterChartItem, const or not.
template<typename Bar, typename F>
void forEachExtreme(Bar &bar, F f)
{
    auto *c = bar.extremeCounts;
    f(&ClusterCell::deltaTick, Extreme::MaxPos, bar.maxPosDeltaTick, c[0]);
    f(&ClusterCell::deltaTick, Extreme::MaxNeg, bar.maxNegDeltaTick, c[1]);
    f(&ClusterCell::deltaTick, Extreme::MinPos, bar.minPosDeltaTick, c[2]);
    f(&ClusterCell::deltaTick, Extreme::MinNeg, bar.minNegDeltaTick, c[3]);
    f(&ClusterCell::deltaAggr, Extreme::MaxPos, bar.maxPosDeltaAggr, c[4]);
    f(&ClusterCell::deltaAggr, Extreme::MaxNeg, bar.maxNegDeltaAggr, c[5]);
    f(&ClusterCell::deltaAggr, Extreme::MinPos, bar.minPosDeltaAggr, c[6]);
    f(&ClusterCell::deltaAggr, Extreme::MinNeg, bar.minNegDeltaAggr, c[7]);
    f(&ClusterCell::deltaPercentTick, Extreme::MaxPos, bar.maxPosDeltaPctTick, c[8]);
    f(&ClusterCell::deltaPercentTick, Extreme::MaxNeg, bar.maxNegDeltaPctTick, c[9]);
    f(&ClusterCell::deltaPercentAggr, Extreme::MaxPos, bar.maxPosDeltaPctAggr, c[10]);
    f(&ClusterCell::deltaPercentAggr, Extreme::MaxNeg, bar.maxNegDeltaPctAggr, c[11]);
}

// One tick-delta extreme folded over the cells (in locals: the cells' deltas could alias
// the bar's), and whether every cell's aggressor delta equals its tick delta.
template<int Kind>
bool foldTickExtreme(const QList<ClusterCell> &cells, qint64 &m, qint32 &c)
{
    qint64 value = 0;
    qint32 count = 0;
    bool agree = true;
    for (const ClusterCell &cell : cells) {
        foldOne(cell.deltaTick, Kind, value, count);
        agree &= cell.deltaAggr == cell.deltaTick;
    }
    m = value;
    c = count;
    return agree;
}

// An extreme that lost its last cell, folded again over the cells in their order. The
// others keep their values: their counts say that a cell still holds each. Out of line:
// most trades leave every extreme a holder, and their path keeps its registers.
Q_NEVER_INLINE void rescanStaleExtremes(ClusterChartItem &bar)
{
    qint64 *tick[4] = {&bar.maxPosDeltaTick, &bar.maxNegDeltaTick, &bar.minPosDeltaTick,
                       &bar.minNegDeltaTick};
    qint64 *aggr[4] = {&bar.maxPosDeltaAggr, &bar.maxNegDeltaAggr, &bar.minPosDeltaAggr,
                       &bar.minNegDeltaAggr};
    qint32 *counts = bar.extremeCounts;
    // An aggressor extreme stale with the same value as its tick extreme, over cells whose two
    // deltas agree (the usual trade), folds to the same value and count: one pass for both.
    // Either leaves its extreme with a holder or at 0, which the passes below pass over.
    for (int k = 0; k < 4; ++k) {
        qint64 &m = *tick[k];
        if (m == 0 || counts[k] > 0)
            continue;
        const bool pair = *aggr[k] == m && counts[4 + k] == 0;
        const QList<ClusterCell> &cells = bar.cells;
        qint32 &n = counts[k];
        const bool agree = k == Extreme::MaxPos ? foldTickExtreme<Extreme::MaxPos>(cells, m, n)
                : k == Extreme::MaxNeg          ? foldTickExtreme<Extreme::MaxNeg>(cells, m, n)
                : k == Extreme::MinPos          ? foldTickExtreme<Extreme::MinPos>(cells, m, n)
                                                : foldTickExtreme<Extreme::MinNeg>(cells, m, n);
        if (pair && agree) {
            *aggr[k] = m;
            counts[4 + k] = counts[k];
        }
    }
    forEachExtreme(bar, [&bar](auto field, int kind, auto &m, qint32 &c) {
        if (m == 0 || c > 0)
            return;
        std::remove_reference_t<decltype(m)> value = 0;
        qint32 count = 0;
        for (const ClusterCell &cell : qAsConst(bar.cells))
            foldOne(cell.*field, kind, value, count);
        m = value;
        c = count;
    });
}

// neg ? n : p from a mask: a compiler may otherwise branch on the sign, which comes at random.
template<typename T>
Q_ALWAYS_INLINE T pick(bool neg, T p, T n)
{
    using U = std::make_unsigned_t<T>;
    return T(U(p) ^ (U(U(p) ^ U(n)) & U(U(0) - U(neg))));
}

// The extremes of one field: only the side of the value's sign holds it (zero holds none).
// Both sides are worked out and stored, the other one unchanged, rather than one side
// chosen by a branch: the signs of a trade's cell deltas come at random. A value leaves
// the counts of the extremes it holds; true when a count went down, for only then can an
// extreme be left without a cell.
template<typename T>
Q_ALWAYS_INLINE bool dropField(T v, T maxPos, qint32 &cMaxPos, T maxNeg, qint32 &cMaxNeg,
                               const T *minPos, qint32 *cMinPos, const T *minNeg,
                               qint32 *cMinNeg)
{
    const bool p = v > 0;
    const bool n = v < 0;
    const T a = saturating::magnitude(v);
    const bool atMaxP = p & (a == maxPos);
    const bool atMaxN = n & (a == maxNeg);
    cMaxPos -= qint32(atMaxP);
    cMaxNeg -= qint32(atMaxN);
    bool atMin = false;
    if (minPos) {
        const bool atMinP = p & (a == *minPos);
        const bool atMinN = n & (a == *minNeg);
        *cMinPos -= qint32(atMinP);
        *cMinNeg -= qint32(atMinN);
        atMin = atMinP | atMinN;
    }
    return atMaxP | atMaxN | atMin;
}

// One side's maximum and its count after a value of that side (on) joins.
template<typename T>
Q_ALWAYS_INLINE void raiseSide(bool on, T a, T &max, qint32 &count)
{
    const T m = max;
    const qint32 c = count;
    const bool above = on & (a > m);
    max = above ? a : m;
    count = above ? 1 : c + qint32(on & (a == m));
}

// The same for a minimum. A value on the side is never 0, so it equals the minimum only
// when that is set and not above it.
template<typename T>
Q_ALWAYS_INLINE void lowerSide(bool on, T a, T &min, qint32 &count)
{
    const T k = min;
    const qint32 c = count;
    const bool below = on & ((k == 0) | (a < k));
    min = below ? a : k;
    count = below ? 1 : c + qint32(on & (a == k));
}

// A value joins the side's maximum and, when minPos is given, its minimum.
template<typename T>
Q_ALWAYS_INLINE void foldField(T v, T &maxPos, qint32 &cMaxPos, T &maxNeg, qint32 &cMaxNeg,
                               T *minPos, qint32 *cMinPos, T *minNeg, qint32 *cMinNeg)
{
    const bool p = v > 0;
    const bool n = v < 0;
    const T a = saturating::magnitude(v);
    raiseSide(p, a, maxPos, cMaxPos);
    raiseSide(n, a, maxNeg, cMaxNeg);
    if (!minPos)
        return;
    lowerSide(p, a, *minPos, *cMinPos);
    lowerSide(n, a, *minNeg, *cMinNeg);
}

// A value that neither joins nor leaves its side's extremes: zero (it holds none) or strictly
// between the side's minimum and maximum (no minimum passed: below the maximum). Dropping
// and folding such a value leave every extreme and count as they are.
template<typename T>
Q_ALWAYS_INLINE bool insideExtremes(T v, T maxPos, T maxNeg, const T *minPos, const T *minNeg)
{
    const bool neg = v < 0;
    const T a = saturating::magnitude(v);
    const bool belowMax = a < pick(neg, maxPos, maxNeg);
    const bool aboveMin = !minPos || a > pick(neg, *minPos, *minNeg);
    return (v == 0) | (belowMax & aboveMin);
}

// A cell's field went from old to v: the field's extremes follow. An unchanged value (its
// cell stays counted where it was) and values inside the extremes change nothing; any
// other leaves the counts, then comes back with its new value (moved says which). True
// when a count went down, for only then can an extreme be left without a cell.
template<typename T>
Q_ALWAYS_INLINE bool moveField(T old, T v, T &maxPos, qint32 &cMaxPos, T &maxNeg,
                               qint32 &cMaxNeg, T *minPos, qint32 *cMinPos, T *minNeg,
                               qint32 *cMinNeg, bool &moved)
{
    moved = false;
    // One branch on the three tests together.
    if ((old == v)
        | (insideExtremes<T>(old, maxPos, maxNeg, minPos, minNeg)
           & insideExtremes<T>(v, maxPos, maxNeg, minPos, minNeg)))
        return false;
    moved = true;
    const bool dropped =
            dropField<T>(old, maxPos, cMaxPos, maxNeg, cMaxNeg, minPos, cMinPos, minNeg, cMinNeg);
    foldField<T>(v, maxPos, cMaxPos, maxNeg, cMaxNeg, minPos, cMinPos, minNeg, cMinNeg);
    return dropped;
}

// A cell's delta % went from old to v: the two maxima follow, in selects only. Percentages
// sit at the extremes often (a cell of one side's trades holds 100), so whether a value
// leaves or joins one comes at random and a branch on it would often be mispredicted.
// True when a maximum is left without a cell (its count 0, its value not).
Q_ALWAYS_INLINE bool movePercent(qint32 old, qint32 v, qint32 &maxPos, qint32 &cMaxPos,
                                 qint32 &maxNeg, qint32 &cMaxNeg)
{
    const qint32 ao = saturating::magnitude(old);
    const qint32 a = saturating::magnitude(v);
    const bool po = old > 0;
    const bool no = old < 0;
    const bool pv = v > 0;
    const bool nv = v < 0;
    const qint32 mp = maxPos;
    const qint32 mn = maxNeg;
    qint32 cp = cMaxPos - qint32(po & (ao == mp));
    qint32 cn = cMaxNeg - qint32(no & (ao == mn));
    const bool upP = pv & (a > mp);
    const bool upN = nv & (a > mn);
    cp = upP ? 1 : cp + qint32(pv & (a == mp));
    cn = upN ? 1 : cn + qint32(nv & (a == mn));
    maxPos = upP ? a : mp;
    maxNeg = upN ? a : mn;
    cMaxPos = cp;
    cMaxNeg = cn;
    return ((cp == 0) & (maxPos != 0)) | ((cn == 0) & (maxNeg != 0));
}

// The values of a cell that the bar's delta extremes are kept over.
struct CellDeltas
{
    qint64 tick;
    qint64 aggr;
    qint32 pctTick;
    qint32 pctAggr;
};

CellDeltas deltasOf(const ClusterCell &cell)
{
    return {cell.deltaTick, cell.deltaAggr, cell.deltaPercentTick, cell.deltaPercentAggr};
}

// Whether the aggressor side's delta extremes, delta % maxima and their counts equal the
// tick side's.
bool sidesAgree(const ClusterChartItem &bar)
{
    const qint32 *c = bar.extremeCounts;
    return bar.maxPosDeltaAggr == bar.maxPosDeltaTick && bar.maxNegDeltaAggr == bar.maxNegDeltaTick
            && bar.minPosDeltaAggr == bar.minPosDeltaTick
            && bar.minNegDeltaAggr == bar.minNegDeltaTick
            && bar.maxPosDeltaPctAggr == bar.maxPosDeltaPctTick
            && bar.maxNegDeltaPctAggr == bar.maxNegDeltaPctTick && c[4] == c[0] && c[5] == c[1]
            && c[6] == c[2] && c[7] == c[3] && c[10] == c[8] && c[11] == c[9];
}

// Whether an extreme has a value but no cell counted at it: what rescanStaleExtremes folds
// again.
Q_NEVER_INLINE bool anyStale(const ClusterChartItem &bar)
{
    bool stale = false;
    forEachExtreme(bar, [&stale](auto, int, const auto &m, const qint32 &c) {
        stale |= (m != 0) & (c <= 0);
    });
    return stale;
}

// A cell changed from old: the bar's delta extremes and their counts follow it.
Q_ALWAYS_INLINE void moveDeltaStats(ClusterChartItem &bar, const CellDeltas &old,
                                    const ClusterCell &cell)
{
    qint32 *c = bar.extremeCounts;
    bool rescan = false;
    // moveField and movePercent are functions of their arguments alone: a cell whose two
    // deltas and two delta % agree before and after (trades whose sides agree), in a bar
    // whose two sides agree, moves the aggressor side as the tick side.
    const bool alike = bar.sidesAlike & (old.aggr == old.tick) & (old.pctAggr == old.pctTick)
            & (cell.deltaAggr == cell.deltaTick)
            & (cell.deltaPercentAggr == cell.deltaPercentTick);
    if (alike) {
        bool moved;
        rescan = moveField<qint64>(old.tick, cell.deltaTick, bar.maxPosDeltaTick, c[0],
                                   bar.maxNegDeltaTick, c[1], &bar.minPosDeltaTick, &c[2],
                                   &bar.minNegDeltaTick, &c[3], moved);
        rescan |= movePercent(old.pctTick, cell.deltaPercentTick, bar.maxPosDeltaPctTick, c[8],
                              bar.maxNegDeltaPctTick, c[9]);
        if (moved) {
            bar.maxPosDeltaAggr = bar.maxPosDeltaTick;
            bar.maxNegDeltaAggr = bar.maxNegDeltaTick;
            bar.minPosDeltaAggr = bar.minPosDeltaTick;
            bar.minNegDeltaAggr = bar.minNegDeltaTick;
            std::copy(c, c + 4, c + 4);
        }
        bar.maxPosDeltaPctAggr = bar.maxPosDeltaPctTick;
        bar.maxNegDeltaPctAggr = bar.maxNegDeltaPctTick;
        c[10] = c[8];
        c[11] = c[9];
    } else {
        bool moved;
        rescan = moveField<qint64>(old.tick, cell.deltaTick, bar.maxPosDeltaTick, c[0],
                                   bar.maxNegDeltaTick, c[1], &bar.minPosDeltaTick, &c[2],
                                   &bar.minNegDeltaTick, &c[3], moved);
        rescan |= moveField<qint64>(old.aggr, cell.deltaAggr, bar.maxPosDeltaAggr, c[4],
                                    bar.maxNegDeltaAggr, c[5], &bar.minPosDeltaAggr, &c[6],
                                    &bar.minNegDeltaAggr, &c[7], moved);
        // Where only the delta % of both sides and their maxima agree, so do the results.
        const bool same = (old.pctAggr == old.pctTick)
                & (cell.deltaPercentAggr == cell.deltaPercentTick)
                & (bar.maxPosDeltaPctAggr == bar.maxPosDeltaPctTick) & (c[10] == c[8])
                & (bar.maxNegDeltaPctAggr == bar.maxNegDeltaPctTick) & (c[11] == c[9]);
        rescan |= movePercent(old.pctTick, cell.deltaPercentTick, bar.maxPosDeltaPctTick, c[8],
                              bar.maxNegDeltaPctTick, c[9]);
        if (same) {
            bar.maxPosDeltaPctAggr = bar.maxPosDeltaPctTick;
            bar.maxNegDeltaPctAggr = bar.maxNegDeltaPctTick;
            c[10] = c[8];
            c[11] = c[9];
        } else {
            rescan |= movePercent(old.pctAggr, cell.deltaPercentAggr, bar.maxPosDeltaPctAggr,
                                  c[10], bar.maxNegDeltaPctAggr, c[11]);
        }
        bar.sidesAlike = sidesAgree(bar);
    }
    // A count that went down mostly leaves its extreme other cells: the scan, which would
    // change nothing then (nor the sides' agreement, which the paths above keep), is only
    // called for an extreme left without one.
    if (rescan && anyStale(bar)) {
        rescanStaleExtremes(bar);
        bar.sidesAlike = sidesAgree(bar);
    }
}

// A live trade as the fold reads it, without a Tick1secItem built and dropped per trade.
// Field types as Tick1secItem's, so that every sum is the same; the times are the caller's.
struct TradeRecord
{
    const QDateTime &time;
    const QDateTime &preciseTime;
    double price;
    qint32 hidden;
    qint64 openInterest;
    qint64 totalVolume;
    qint64 volume;
    qint64 hiddenVolume;
    qint64 deltaTick;
    qint64 deltaAggr;
    qint64 maxTrade;
    qint32 trades;
    qint32 tickCount;
    qint64 maxTick;
    quint8 reverseDirection;
    quint8 reverseFlag;
    quint8 reverseCounter;
};

// What of a record and the chart type opens a bar. Built on the bar's rare way only: a
// record whose address were taken would be kept in memory by the whole fold, and arguments
// passed on the stack had the compiler give the fold a frame pointer (one register less).
struct BarSeed
{
    const QDateTime &time;
    const QDateTime &preciseTime;
    bool hidden;
    quint8 reverseDirection;
    quint8 reverseFlag;
    bool newTick;
    bool cacheable;
    int clusterType;
    int barSize;
    int dataFrame;
};

template<typename Rec>
BarSeed seedOf(const Rec &rec, int clusterType, int barSize, int dataFrame, bool newTick,
               bool cacheable)
{
    return {rec.time, rec.preciseTime, rec.hidden != 0, rec.reverseDirection,
            rec.reverseFlag, newTick, cacheable, clusterType, barSize, dataFrame};
}

// Index of the bar a record goes to, opening one where the chart type says so.
Q_NEVER_INLINE qint64 chooseBar(ClusterChart *chart, const BarSeed &rec, const QDateTime &t,
                                double price, const SymbolInfoItem *sym, double tick)
{
    const int clusterType = rec.clusterType;
    const int barSize = rec.barSize;
    const bool newTick = rec.newTick;
    QList<ClusterChartItem> &bars = chart->bars;
    if (clusterType == kTimeFrame)
        return chart->findOrAddBar(t);

    if (clusterType == kReverseChart) {
        if (bars.isEmpty() || rec.reverseDirection != bars.constLast().reverseDirection) {
            ClusterChartItem bar;
            bar.time = rec.time;
            bar.preciseTime = rec.preciseTime;
            bar.reverseDirection = rec.reverseDirection;
            bar.reverseFlag = rec.reverseFlag;
            if (!bars.isEmpty()) {
                if (bar.reverseDirection == 1)
                    bar.high = bars.constLast().low;
                else
                    bar.low = bars.constLast().high;
            }
            bars.append(bar);
        }
        return bars.size() - 1;
    }

    bool open = bars.isEmpty();
    if (!open) {
        const ClusterChartItem &last = bars.constLast();
        if (TnData::sessionDay(last.time, sym) < TnData::sessionDay(t, sym)) {
            open = true;
        } else if (newTick && !rec.hidden) {
            qint64 g = 0;
            switch (clusterType) {
            case kRangeVolume:
                g = last.volume;
                break;
            case kRangeBarSize:
                // A far jump's distance is held at the top: the end level added stays there.
                if (price > last.high) {
                    g = tickDistance(price, last.low, tick);
                    saturating::add(g, 1);
                } else if (price < last.low) {
                    g = tickDistance(last.high, price, tick);
                    saturating::add(g, 1);
                } else {
                    g = last.rangeTicks;
                }
                break;
            case kRangeDeltaTD:
                g = saturating::magnitude(last.deltaTick);
                break;
            case kRangeDeltaAggressor:
                g = saturating::magnitude(last.deltaAggr);
                break;
            case kRangeTrades:
                g = last.trades;
                break;
            case kRangeRenko:
                g = fuzzyRoundWide(std::fabs(last.open - price) / tick);
                break;
            default:
                break;
            }
            if (sym && sym->trt == 3
                && (clusterType == kRangeVolume || clusterType == kRangeDeltaTD
                    || clusterType == kRangeDeltaAggressor))
                g /= 1000;
            open = clusterType == kRangeBarSize ? g > barSize : g >= barSize;
        }
    }
    if (open) {
        ClusterChartItem bar;
        bar.time = t;
        bar.preciseTime = rec.preciseTime;
        bars.append(bar);
    }
    return bars.size() - 1;
}

Q_NEVER_INLINE void addTpo(ClusterChart *chart, ClusterChartItem &bar, ClusterCell &cell,
                           const QDateTime &time, const SymbolInfoItem *sym, int barSize)
{
    const int tf = chart->classicTf;
    if (tf <= 0)
        return;
    const QDateTime begin = barOpenTime(time, tf, sym);
    const qint32 period = qint32((begin.time().msecsSinceStartOfDay() / 1000) / tf);
    const qint32 letter = chart->tpoLetterIndex(period, sym);
    TpoLetters &tpo = cell.tpo;
    if (barSize == kTfWeek) {
        const int dow = time.date().dayOfWeek();
        const qint32 mark = dow == 7 ? -1 : -(dow + 1);
        const int n = tpo.size();
        if (n >= 2 && tpo.at(n - 2) == mark && tpo.at(n - 1) == letter)
            return;
        tpo.append(mark);
        tpo.append(letter);
    } else {
        if (!tpo.isEmpty() && tpo.constLast() == letter)
            return;
        tpo.append(letter);
    }
    if (tpo.size() > bar.maxCellTpo)
        bar.maxCellTpo = qint32(tpo.size());
}
} // namespace

namespace {
// Time frames whose bars are whole multiples of the frame within the UTC day, as
// TnData::barBeginTime cuts them for UTC times: a bar's span in msecs is then fixed.
bool spanCacheable(int tf, const SymbolInfoItem *sym)
{
    return tf > 0 && tf < 86400 && (tf <= 3600 || (sym ? sym->startHour : 0) <= 0);
}

// rec.time as msecs since epoch when it is a valid UTC time (the only times the span
// cache takes), else false.
bool utcMSecs(const QDateTime &t, qint64 &ms)
{
    if (t.timeSpec() != Qt::UTC || !t.isValid())
        return false;
    ms = t.toMSecsSinceEpoch();
    return true;
}

// The bar of a record outside the last bar's cached span: the rare way, out of line so
// that the fold's own values stay in registers.
Q_NEVER_INLINE qint64 findBar(ClusterChart *chart, const BarSeed &rec, double price,
                              const SymbolInfoItem *sym, double tick)
{
    const int barSize = rec.barSize;
    QDateTime t = rec.time;
    if (rec.clusterType == kTimeFrame && barSize != rec.dataFrame)
        t = barOpenTime(rec.time, barSize, sym);
    const qint64 bi = chooseBar(chart, rec, t, price, sym, tick);
    qint64 begin = 0;
    if (rec.cacheable && utcMSecs(t, begin)) {
        ClusterChartItem &b = chart->bars[bi];
        const qint64 dayEnd = floorToDay(begin) + kMsPerDay;
        b.spanBegin = begin;
        b.spanEnd = qMin(begin + qint64(barSize) * 1000, dayEnd);
        b.spanTf = barSize;
    }
    return bi;
}

Q_NEVER_INLINE void addHidden(ClusterChart *chart, ClusterChartItem &bar, qint64 bi,
                              double price, qint64 volume, qint32 trades)
{
    saturating::add(bar.hiddenVolume, volume);
    HiddenLevel &level = bar.hiddenLevels[bar.findOrAddHiddenLevel(price)];
    saturating::add(level.volume, volume);
    saturating::add(level.trades, trades);
    if (bar.maxHiddenVolume < level.volume)
        bar.maxHiddenVolume = level.volume;
    chart->updateBarStats(bi);
}

struct ReverseMarks
{
    quint8 direction;
    quint8 flag;
    quint8 counter;
};

// A reverse chart's marks on a trade at price, from the last bar.
Q_NEVER_INLINE ReverseMarks reverseMarks(const ClusterChartItem &last, double price,
                                         int barSize, double tick)
{
    const double p = roundToTick(price, tick);
    const bool counter =
            (last.reverseDirection == 255 && tickDistance(last.open, p, tick) < barSize)
            || (last.reverseDirection == 1 && tickDistance(p, last.open, tick) < barSize);
    return {last.reverseDirection, last.reverseFlag, quint8(counter ? 1 : 0)};
}

// The pending tick after a whole record: a fresh one at the second.
Q_NEVER_INLINE void resetPending(Tick1secItem &cur, const QDateTime &second)
{
    Tick1secItem fresh;
    fresh.time = second;
    cur = std::move(fresh);
}

// recMs: rec.time in msecs when utc is true.
template<typename Rec>
void addRecord(ClusterChart *chart, const Rec &rec, bool utc, qint64 recMs,
               const SymbolInfoItem *sym, int clusterType, int barSize, int mode, double tick,
               int dataFrame, bool newTick)
{
    // The usual trade lands in the last bar: found from its span, no open time built.
    const bool cacheable = utc && clusterType == kTimeFrame && barSize != dataFrame
            && spanCacheable(barSize, sym);
    qint64 bi = -1;
    if (cacheable && !chart->bars.isEmpty()) {
        const ClusterChartItem &last = chart->bars.constLast();
        if (last.spanTf == barSize && recMs >= last.spanBegin && recMs < last.spanEnd)
            bi = chart->bars.size() - 1;
    }
    // roundToTick's value, with the tick count kept for the cell index.
    const bool onGrid = std::fabs(tick) > 1e-12 && !std::isnan(rec.price);
    const qint64 ticks = onGrid
            ? ticksIn(rec.price, tick,
                      inverseOf(tick, chart->timeCache.inverseOf, chart->timeCache.inverse))
            : 0;
    const double price = onGrid ? double(ticks) * tick : rec.price;
    if (bi < 0)
        bi = findBar(chart, seedOf(rec, clusterType, barSize, dataFrame, newTick, cacheable),
                     price, sym, tick);
    ClusterChartItem &bar = *chart->priceBar(bi);
    if (bar.cells.isEmpty() && bi > 0) {
        const qsizetype before = chart->bars.at(bi - 1).cells.size();
        bar.reserveCells(before + before / 8);
    }

    if (rec.hidden) {
        addHidden(chart, bar, bi, price, rec.volume, rec.trades);
        return;
    }

    if constexpr (std::is_same_v<Rec, Tick1secItem>) {
        if (mode == 1) {
            chart->pendingTick = rec;
            chart->timeCache.pendingWhole = true;
        }
    }

    // The cell first: its look-up is the longest way of the trade, and the bar's own values
    // below do not read the cells. Through data(), which detaches once (operator[] twice).
    const int ci = onGrid ? bar.findOrAddCell(price, ticks, tick) : bar.findOrAddCell(price);
    ClusterCell &cell = bar.cells.data()[ci];
    const CellDeltas before = deltasOf(cell);

    saturating::add(bar.volume, rec.volume);
    saturating::add(bar.hiddenVolume, rec.hiddenVolume);
    saturating::add(bar.trades, rec.trades);
    saturating::add(bar.deltaTick, rec.deltaTick);
    saturating::add(bar.deltaAggr, rec.deltaAggr);
    saturating::add(bar.tickCount, rec.tickCount);
    if (clusterType == kReverseChart && rec.reverseCounter)
        saturating::add(bar.reverseInitVolume, rec.volume);
    if (sym && sym->idSecType != 3 && sym->idSecType != 4)
        saturating::add(bar.cash, TnData::calcCash(rec.volume, sym, price));
    if (bar.volume > 0) {
        bar.deltaPercentTick = pct(bar.deltaTick, bar.volume);
        // Trades whose tick side is their aggressor side (the usual trade) give equal deltas.
        bar.deltaPercentAggr = bar.deltaAggr == bar.deltaTick ? bar.deltaPercentTick
                                                              : pct(bar.deltaAggr, bar.volume);
    }

    // priceBar detached the bars: the one before lies just before this one, no second check.
    ClusterChartItem *prev = bi > 0 ? &bar - 1 : nullptr;
    if (mode != 2) {
        const double inverse = chart->timeCache.inverse;
        bar.updateHighLow(rec.time, rec.deltaAggr, price, tick, inverse);
        bar.updateOpenClose(rec.time, price, tick, inverse,
                            onGrid ? ticks : ClusterChartItem::kNoTicks);
        bar.updateDerived(prev);
        if (rec.totalVolume >= 0 && bar.firstTotalVolume == -1)
            bar.firstTotalVolume = rec.totalVolume;
        if (rec.openInterest >= 0) {
            if (bar.openInterest < 0) {
                bar.openInterest = rec.openInterest;
                if (prev && prev->openInterest >= 0)
                    prev->oiChange = rec.openInterest - prev->openInterest;
            } else {
                bar.oiChange = rec.openInterest - bar.openInterest;
            }
        }
    }

    const qint64 tickSize = mode == 1 ? rec.deltaTick : rec.maxTick;
    takeLarger(bar.maxTrade, rec.maxTrade);
    takeLarger(bar.maxTick, tickSize);
    bar.changed = 1;

    if (clusterType == kReverseChart && cell.volume == 0)
        cell.setReverseCounter(rec.reverseCounter);
    saturating::add(cell.volume, rec.volume);
    saturating::add(cell.trades, rec.trades);
    saturating::add(cell.deltaTick, rec.deltaTick);
    saturating::add(cell.deltaAggr, rec.deltaAggr);
    saturating::add(cell.tickCount, rec.tickCount);
    takeLarger(cell.maxTrade, rec.maxTrade);
    takeLarger(cell.maxTick, tickSize);
    // TnData::volumeToDouble, without a call per trade.
    const double volume = sym && sym->trt == 3 ? double(rec.volume) / 1000.0 : double(rec.volume);
    bar.priceVolumeSum += cell.price * volume;
    if (cell.volume > 0) {
        cell.deltaPercentTick = pct(cell.deltaTick, cell.volume);
        cell.deltaPercentAggr = cell.deltaAggr == cell.deltaTick ? cell.deltaPercentTick
                                                                 : pct(cell.deltaAggr, cell.volume);
    }

    if (chart->classicProfile && clusterType == kTimeFrame)
        addTpo(chart, bar, cell, rec.time, sym, barSize);

    if (cell.volume > 0 && cell.volume >= bar.maxCellVolume) {
        bar.maxCellVolume = cell.volume;
        bar.pocPrice = cell.price;
        bar.pocTrades = cell.trades;
        bar.pocDeltaTick = cell.deltaTick;
        bar.pocDeltaAggr = cell.deltaAggr;
    }
    if (cell.tickCount > bar.maxCellTicks)
        bar.maxCellTicks = cell.tickCount;
    if (cell.trades > bar.maxCellTrades)
        bar.maxCellTrades = cell.trades;
    moveDeltaStats(bar, before, cell);
    // clusterCellValue's buy and sell sides, by tick direction and by aggressor.
    // A cell whose two deltas agree (the usual trade) has the same sides by either.
    const qint64 buyTick = barmath::buyVolumeOf(cell.volume, cell.deltaTick);
    const qint64 sellTick = barmath::sellVolumeOf(cell.volume, cell.deltaTick);
    const bool agree = cell.deltaAggr == cell.deltaTick;
    const qint64 buyAggr = agree ? buyTick : barmath::buyVolumeOf(cell.volume, cell.deltaAggr);
    const qint64 sellAggr = agree ? sellTick : barmath::sellVolumeOf(cell.volume, cell.deltaAggr);
    bar.maxBuyTick = qMax(bar.maxBuyTick, buyTick);
    bar.maxSellTick = qMax(bar.maxSellTick, sellTick);
    bar.maxBuyAggr = qMax(bar.maxBuyAggr, buyAggr);
    bar.maxSellAggr = qMax(bar.maxSellAggr, sellAggr);

    chart->updateBarStats(bi, bar);
}
} // namespace

void addTradeToChart(ClusterChart *chart, const Tick1secItem &rec, const SymbolInfoItem *sym,
                     int clusterType, int barSize, int mode, double tick, int dataFrame,
                     bool newTick)
{
    if (!chart || (!usableTick(tick) && refuseTick("addTradeToChart", tick)))
        return;
    qint64 ms = 0;
    const bool utc = clusterType == kTimeFrame && barSize != dataFrame && utcMSecs(rec.time, ms);
    addRecord(chart, rec, utc, ms, sym, clusterType, barSize, mode, tick, dataFrame, newTick);
}


void addTickToChart(ClusterChart *chart, const TradeInfo &trade, const SymbolInfoItem *sym,
                    int clusterType, int barSize, double tick)
{
    if (!chart)
        return;
    // Refused ticks return here, so that the inline updates below see a usable tick.
    if (!usableTick(tick)) {
        refuseTick("addTickToChart", tick);
        return;
    }
    // The trade's second: its milliseconds dropped (UTC offsets are whole seconds).
    const quint8 utcWord = utcStatus();
    qint64 ms = 0;
    const bool utc = utcTradeMSecs(trade.time, ms, utcWord);
    // A UTC trade in the pending tick's second takes that tick's time as it is.
    ClusterChart::TimeCache &cache = chart->timeCache;
    Tick1secItem &cur = chart->pendingTick;
    const bool secondKnown = cache.secondKnown && sameTimeBits(cache.second, cur.time);
    // That second starts at a whole second: a trade under 1000 ms after its start lies in
    // it, its place in the second known without a division.
    const qint64 start = cache.secondMs;
    const bool sameSecond =
            utc && secondKnown && ms >= start && quint64(ms) - quint64(start) < 1000;
    const qint64 inSecond =
            sameSecond ? ms - start : ms % 1000 < 0 ? ms % 1000 + 1000 : ms % 1000;
    // Built only for a trade of another second (no time made and dropped per trade).
    std::optional<QDateTime> cut;
    if (!sameSecond)
        cut.emplace(inSecond ? trade.time.addMSecs(-inSecond) : trade.time);
    const QDateTime &second = sameSecond ? cur.time : *cut;
    const qint64 deltaTick = trade.volume * trade.tickSide;
    const qint64 deltaAggr = trade.volume * trade.aggressorSide;
    // In field order: times, price and flags, volumes, counts, then the reverse marks.
    TradeRecord rec{second, trade.time, trade.price, trade.hidden, trade.openInterest,
                    trade.totalVolume, trade.volume, 0, deltaTick, deltaAggr, deltaAggr,
                    trade.tradeCount, 1, deltaTick, 0, 0, 0};

    const double ownTick = sym ? sym->md : 0;
    bool newTick = true;
    if (cur.volume > 0 && (sameSecond || ((!secondKnown || !utc) && cur.time == second))
        && cur.hidden == rec.hidden && sameTickPrice(cur.price, rec.price, ownTick, cache)) {
        rec.tickCount = 0;
        saturating::add(cur.maxTick, rec.deltaTick);
        rec.maxTick = cur.maxTick;
        newTick = false;
    }

    if (clusterType == kReverseChart && !chart->bars.isEmpty()) {
        const ReverseMarks marks =
                reverseMarks(chart->bars.constLast(), rec.price, barSize, tick);
        rec.reverseDirection = marks.direction;
        rec.reverseFlag = marks.flag;
        rec.reverseCounter = marks.counter;
    }

    // The pending tick first: nothing the fold reads, so that its values are not kept
    // across the fold's calls.
    if (newTick) {
        // The new pending tick: the trade as it came, without the reverse marks. Fields that
        // no trade sets hold a fresh tick's values already unless a whole record came in.
        if (cache.pendingWhole) {
            resetPending(cur, second);
            cache.pendingWhole = false;
        } else if (!sameSecond) {
            cur.time = second;
        }
        assignTime(cur.preciseTime, trade.time, utcWord);
        cur.price = rec.price;
        cur.bid = trade.bid;
        cur.ask = trade.ask;
        cur.hidden = rec.hidden;
        cur.openInterest = rec.openInterest;
        cur.totalVolume = rec.totalVolume;
        cur.volume = rec.volume;
        cur.deltaTick = rec.deltaTick;
        cur.deltaAggr = rec.deltaAggr;
        cur.maxTrade = rec.maxTrade;
        cur.trades = rec.trades;
        cur.tickCount = rec.tickCount;
        cur.maxTick = rec.maxTick;
        cache.secondKnown = utc;
        if (utc && !sameSecond) {
            cache.second = cur.time;
            cache.secondMs = ms - inSecond;
        }
    }
    addRecord(chart, rec, utc, ms - inSecond, sym, clusterType, barSize, 0, tick, 1, newTick);
}

void setTickAt(QList<Tick1secItem> &ticks, int index, const Tick1secItem &rec)
{
    ticks[index] = rec;
}

void addTradeToTicks(QList<Tick1secItem> &ticks, const Tick1secItem &rec, qint64 sizeFilter,
                     int mergeBy, const SymbolInfoItem *sym, bool largerVolume, double tick)
{
    const double p = usableTick(tick) ? roundToTick(rec.price, tick) : rec.price;
    Tick1secItem fresh = rec;
    fresh.price = p;
    if (fresh.hidden && fresh.hiddenVolume > 0)
        fresh.volume = 0;
    if (ticks.isEmpty()) {
        ticks.append(fresh);
        return;
    }
    const int lastIdx = ticks.size() - 1;
    const Tick1secItem &last = ticks.at(lastIdx);
    if (priceEqual(last.price, p) && (mergeBy == kTmPrice || last.time == rec.time)) {
        Tick1secItem m = last;
        if (!rec.hidden)
            saturating::add(m.volume, rec.volume);
        saturating::add(m.trades, rec.trades);
        saturating::add(m.deltaAggr, rec.deltaAggr);
        saturating::add(m.hiddenVolume, rec.hiddenVolume);
        saturating::add(m.deltaTick, rec.deltaTick);
        saturating::add(m.oiChange, rec.oiChange);
        m.hidden = (m.hiddenVolume > 0 && m.volume == 0) ? 1 : 0;
        takeLarger(m.maxTrade, rec.maxTrade);
        setTickAt(ticks, lastIdx, m);
        return;
    }
    const qint64 size =
            TnData::volumeToInt(largerVolume ? qMax(last.volume, last.hiddenVolume) : last.volume,
                                sym);
    if (sizeFilter > 0 && size < sizeFilter)
        setTickAt(ticks, lastIdx, fresh);
    else
        ticks.append(fresh);
}

int firstSwingDirection(const QList<Tick1secItem> &ticks, int size, double tick)
{
    if (ticks.size() < 2 || refuseTick("firstSwingDirection", tick))
        return 0;
    const double p0 = ticks.at(0).price;
    for (int i = 1; i < ticks.size(); ++i) {
        const Tick1secItem &t = ticks.at(i);
        if (t.hidden == 1)
            continue;
        if (fuzzyRoundWide(std::fabs(t.price - p0) / tick) >= size)
            return t.price > p0 && !priceEqual(t.price, p0) ? 1 : -1;
    }
    return 0;
}

void findSwingEnd(const QList<Tick1secItem> &ticks, int size, int &direction, int start,
                  int &end, double tick)
{
    const int n = ticks.size();
    end = n;
    if (start < 0 || start >= n || refuseTick("findSwingEnd", tick))
        return;
    const double p0 = ticks.at(start).price;
    double prev = p0, maxP = p0, minP = p0, l = p0, h = p0, L = p0, H = p0;
    int maxIdx = start, minIdx = start, lIdx = start, hIdx = start;
    for (int i = start + 1; i < n; ++i) {
        const Tick1secItem &t = ticks.at(i);
        if (t.hidden == 1)
            continue;
        const double p = t.price;
        if (p > prev && !priceEqual(p, prev)) {
            if (p > maxP && !priceEqual(p, maxP)) {
                maxP = p;
                maxIdx = i;
                l = p;
            }
            if (p > h && !priceEqual(p, h)) {
                H = h = p;
                hIdx = i;
            }
        } else if (p < prev && !priceEqual(p, prev)) {
            if (p < minP && !priceEqual(p, minP)) {
                minP = p;
                minIdx = i;
                h = p;
            }
            if (p < l && !priceEqual(p, l)) {
                L = l = p;
                lIdx = i;
            }
        }
        const qint64 r = fuzzyRoundWide((H - L) / tick);
        prev = p;
        if (r >= size) {
            if (direction == -1 && lIdx < hIdx) {
                end = minIdx;
                return;
            }
            if (direction == 1 && hIdx < lIdx) {
                end = maxIdx;
                return;
            }
        }
    }
    if (direction == 0)
        direction = hIdx < lIdx ? -1 : 1;
}

namespace {
// Gives each swing of the tick list its side; the first pass also marks the ticks
// inside the reversal distance from the swing's first price.
void markSwings(QList<Tick1secItem> &ticks, int size, int direction, bool firstPass,
                double tick)
{
    const int n = ticks.size();
    int start = 0;
    int emptyRun = 0;
    while (start < n) {
        int end = n;
        findSwingEnd(ticks, size, direction, start, end, tick);
        if (end <= start) {
            // An empty swing flips the direction; a second one in a row would not move on.
            if (++emptyRun > 1)
                end = n;
        } else {
            emptyRun = 0;
        }
        const double first = ticks.at(start).price;
        const quint8 side = sideByte(direction);
        for (int i = start; i < end; ++i) {
            Tick1secItem &t = ticks[i];
            t.reverseFlag = side;
            if (!firstPass)
                continue;
            t.reverseDirection = side;
            const qint64 dist = direction < 0 ? tickDistance(first, t.price, tick)
                                              : tickDistance(t.price, first, tick);
            t.reverseCounter = dist < size ? 1 : 0;
        }
        direction = -direction;
        if (end > start)
            start = end;
    }
}
} // namespace

void addTickListToChart(ClusterChart *chart, const SymbolInfoItem *sym, int size, int size2,
                        double tick)
{
    if (!chart || chart->ticks.isEmpty() || refuseTick("addTickListToChart", tick))
        return;
    QList<Tick1secItem> &ticks = chart->ticks;
    markSwings(ticks, size, -firstSwingDirection(ticks, size, tick), true, tick);
    if (size2 > size)
        markSwings(ticks, size2, firstSwingDirection(ticks, size2, tick), false, tick);
    for (const Tick1secItem &t : qAsConst(ticks))
        addTradeToChart(chart, t, sym, kReverseChart, 1, 1, tick, 1, true);
}
