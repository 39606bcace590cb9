// Bar and candle charts, line and reverse line charts, with their combo rows and the
// second symbol on the main price scale.
#include "chart/paint/chartplot.h"

#include "chart/paint/barspans.h"
#include "chart/paint/chartpaintutil.h"
#include "chart/paint/tickrows.h"
#include "chart/data/clusterchart.h"
#include "chart/plot/tnaxis.h"
#include "settings/tnbaseprop.h"
#include "hub/tndata.h"

#include <QFontMetrics>
#include <QPainter>

#include <cmath>
#include <climits>
#include <cstring>
#include <type_traits>

using namespace ChartPaint;

namespace {
constexpr qint32 kReverseChart = 8;
constexpr int kCbtOHLC = 0;
constexpr int kCbtHLMV = 1;
constexpr int kCbtOCMV = 3;
constexpr int kCbtHeikinAshi = 4;
constexpr int kCbtCandle = 5;
constexpr int kComboRows = ComboBarListModel::kMaxRows;

bool nan(double v)
{
    return std::isnan(v);
}

bool hasTicks(int type)
{
    return type == kCbtOHLC || type == kCbtOCMV || type == kCbtHeikinAshi;
}

// The second symbol maps onto the main scale only with both reference prices and a
// second tick that prices can be divided by.
bool secondScaleUsable(const ClusterChart *c)
{
    return c->chart2Active && !nan(c->refPrice) && !nan(c->refPrice2) && usableTick(c->priceStep2)
            && c->priceStep2 > 0;
}

// Rows of the combo list that the bars hold values for.
int comboRowCount(const ClusterChart *c)
{
    return qMin(int(c->comboList.rows.size()), kComboRows);
}

// Grows the per-bar combo values to the bar count, new entries NaN.
void growComboBars(ClusterChart *c)
{
    const qsizetype n = c->bars.size();
    if (c->comboBars.size() >= n)
        return;
    const QList<ComboBar> blank(kComboRows);
    c->comboBars.reserve(n);
    while (c->comboBars.size() < n)
        c->comboBars.append(blank);
}

const ComboBar *comboValues(const ClusterChart *c, int bar, int row)
{
    if (bar < 0 || bar >= c->comboBars.size())
        return nullptr;
    const QList<ComboBar> &sets = c->comboBars.at(bar);
    return row < sets.size() ? &sets.at(row) : nullptr;
}

// The combo rows drawn: a valid date, a state, and (merged prices) a known offset.
bool comboShift(const ClusterChart *c, int row, double &shift)
{
    const ComboBarItem &r = c->comboList.rows.at(row);
    if (!r.date.isValid() || r.state == 0)
        return false;
    shift = 0;
    if (c->comboMergePrice) {
        if (nan(r.value))
            return false;
        shift = r.value;
    }
    return true;
}
// The first bar from j before end that adds to a column whose limits are high and negLow:
// its high above the one or its negated low above the other.
int firstAdding(const BarSpans::TickSpan *spans, int j, int end, qint32 high, qint32 negLow)
{
#ifdef __SSE2__
    const __m128i limit = _mm_set_epi32(negLow, high, negLow, high);
    // Eight at a time while none adds, then four.
    for (; j + 8 <= end; j += 8) {
        const auto *p = reinterpret_cast<const __m128i *>(spans + j);
        const __m128i any = _mm_or_si128(
                _mm_or_si128(_mm_cmpgt_epi32(_mm_loadu_si128(p), limit),
                             _mm_cmpgt_epi32(_mm_loadu_si128(p + 1), limit)),
                _mm_or_si128(_mm_cmpgt_epi32(_mm_loadu_si128(p + 2), limit),
                             _mm_cmpgt_epi32(_mm_loadu_si128(p + 3), limit)));
        if (_mm_movemask_epi8(any) != 0)
            break;
    }
    for (; j + 4 <= end; j += 4) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i *>(spans + j));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i *>(spans + j + 2));
        const int mask = _mm_movemask_epi8(_mm_cmpgt_epi32(a, limit))
                | (_mm_movemask_epi8(_mm_cmpgt_epi32(b, limit)) << 16);
        if (mask != 0)
            return j + (__builtin_ctz(unsigned(mask)) >> 3);
    }
#endif
    for (; j < end; ++j)
        if (spans[j].high > high || spans[j].negLow > negLow)
            return j;
    return end;
}

// py() remembered by price for one paint: zoomed out, thousands of bars share a few
// hundred prices. A slot holds the last price that hashed to it, and that price's row.
class RowMemo
{
public:
    explicit RowMemo(const AxisPixels &py) : mPy(py)
    {
        const int zero = py(0.0);
        for (Slot &slot : mSlots)
            slot = {0, zero};
    }
    int operator()(double v) __attribute__((always_inline))
    {
        quint64 bits;
        std::memcpy(&bits, &v, sizeof bits);
        Slot &slot = mSlots[(bits * 0x9e3779b97f4a7c15ULL) >> (64 - kBits)];
        if (slot.bits != bits) {
            slot.bits = bits;
            slot.row = mPy(v);
        }
        return slot.row;
    }

private:
    static constexpr int kBits = 11;
    struct Slot
    {
        quint64 bits;
        int row;
    };
    const AxisPixels &mPy;
    Slot mSlots[1 << kBits];
};

// What drawing the found bars of a walked column reads.
struct WalkedBars
{
    const BarSpans::TickStep *steps;
    const BarSpans::TickBody *bodies;
    TickRows::Table table;
    const TickRows *rows;
    const ImagePixels *pixels;
    // Wick colours falling, flat and rising, and the body's falling and rising.
    QRgb wickInks[3];
    QRgb bodyInks[2];
};

// Draws the bars of bits (from i) into column x, in turn. Unbounded, the column's blocks lie
// within the tables' safe half ticks: the rows are read with no bounds checked, a body's too
// where it lies within its bar. Unclipped, start is the column's first pixel and the
// column's rows all lie in the image. Kept out of the paint's loop: the pixels' stores wait
// on memory, and a loop of its own keeps what it reads in registers.
template<bool Unbounded>
__attribute__((noinline)) void drawWalkedBars(const WalkedBars &w, int x, int i, quint64 bits,
                                              bool unclipped, uchar *start)
{
    const BarSpans::TickStep *const steps = w.steps;
    const int *const highRows = w.table.high;
    const int *const lowRows = w.table.low;
    const qint32 tableFrom = w.table.from;
    const quint32 tableSize = w.table.size;
    const ImagePixels &direct = *w.pixels;
    const auto highRow = [&](qint32 j) __attribute__((always_inline)) {
        const quint32 at = quint32(j - tableFrom);
        return at < tableSize ? highRows[at] : w.rows->highRow(j);
    };
    const auto lowRow = [&](qint32 j) __attribute__((always_inline)) {
        const quint32 at = quint32(j - tableFrom);
        return at < tableSize ? lowRows[at] : w.rows->lowRow(j);
    };
    const qsizetype stride = direct.stride();
    for (; bits != 0; bits &= bits - 1) {
        const int j = i + __builtin_ctzll(bits);
        const BarSpans::TickStep &t = steps[j];
        int yH;
        int yL;
        if constexpr (Unbounded) {
            yH = highRows[t.high - tableFrom];
            yL = lowRows[-t.negLow - tableFrom];
        } else {
            yH = highRow(t.high);
            yL = lowRow(-t.negLow);
        }
        // 0 falling, 1 flat, 2 rising.
        const int ink = t.direction;
        qint32 open = BarSpans::kNever;
        qint32 close = BarSpans::kNever;
        if (t.flags & BarSpans::kBodyHere) {
            open = (t.high >> 1) + t.open;
            close = (t.high >> 1) + t.close;
        } else if (!(t.flags & BarSpans::kNoBody)) {
            open = w.bodies[j].open;
            close = w.bodies[j].close;
        }
        const bool body = ink != 1 && open != BarSpans::kNever && close != BarSpans::kNever;
        int y0 = 0;
        int y1 = 0;
        if (body) {
            if (Unbounded && (t.flags & BarSpans::kBodyWithin)) {
                y0 = highRows[2 * open - tableFrom];
                y1 = highRows[2 * close - tableFrom];
            } else {
                y0 = highRow(2 * open);
                y1 = highRow(2 * close);
            }
        }
        const QRgb wickRgb = w.wickInks[ink];
        const QRgb bodyRgb = w.bodyInks[ink >> 1];
        const int top = body ? qMin(y0, y1) : 0;
        const int bottom = body ? top + qMax(1, qAbs(y1 - y0)) - 1 : 0;
        if (!unclipped) {
            const int wick = qMin(yH, yL);
            direct.column(x, wick, wick + qMax(1, qAbs(yL - yH)) - 1, wickRgb);
            if (body)
                direct.column(x, top, bottom, bodyRgb);
            continue;
        }
        uchar *p = start + qsizetype(qMin(yH, yL)) * stride;
        for (int n = qMax(1, qAbs(yL - yH)); n > 0; --n, p += stride)
            *reinterpret_cast<QRgb *>(p) = wickRgb;
        if (!body)
            continue;
        if (top < direct.topRow() || bottom > direct.bottomRow()) {
            direct.column(x, top, bottom, bodyRgb);
            continue;
        }
        // Zoomed out a body is mostly a pixel or two: its ends set first, with no loop
        // whose count the predictor would guess, then the rows between them.
        p = start + qsizetype(top) * stride;
        uchar *const end = start + qsizetype(bottom) * stride;
        *reinterpret_cast<QRgb *>(p) = bodyRgb;
        *reinterpret_cast<QRgb *>(end) = bodyRgb;
        for (p += stride; p < end; p += stride)
            *reinterpret_cast<QRgb *>(p) = bodyRgb;
    }
}

// A found bar's body whose rows may lie beyond its bar's, mapped and clipped.
__attribute__((noinline)) void drawFarBody(const WalkedBars &w, int x, int j)
{
    const BarSpans::TickStep &t = w.steps[j];
    qint32 open = w.bodies[j].open;
    qint32 close = w.bodies[j].close;
    if (t.flags & BarSpans::kBodyHere) {
        open = (t.high >> 1) + t.open;
        close = (t.high >> 1) + t.close;
    }
    if (open == BarSpans::kNever || close == BarSpans::kNever)
        return;
    const auto row = [&w](qint32 h) {
        const quint32 at = quint32(h - w.table.from);
        return at < w.table.size ? w.table.high[at] : w.rows->highRow(h);
    };
    const int y0 = row(2 * open);
    const int y1 = row(2 * close);
    const int top = qMin(y0, y1);
    w.pixels->column(x, top, top + qMax(1, qAbs(y1 - y0)) - 1, w.bodyInks[t.direction >> 1]);
}

// Sets the n rows from p down (one where n is below 1) to rgb. Zoomed out, wicks and bodies
// are a few rows: up to eight are set by as many stores from both ends, overlapping, with no
// loop whose count the predictor would guess.
__attribute__((always_inline)) inline void setRows(uchar *p, int n, qsizetype stride, QRgb rgb)
{
    const auto set = [rgb](uchar *at) { *reinterpret_cast<QRgb *>(at) = rgb; };
    if (n <= 2) {
        set(p);
        set(p + qsizetype(n == 2) * stride);
        return;
    }
    // The first rows from p, and as many ending at the last.
    if (n <= 4) {
        uchar *const back = p + qsizetype(n - 2) * stride;
        set(p);
        set(p + stride);
        set(back);
        set(back + stride);
        return;
    }
    if (n <= 6) {
        uchar *const back = p + qsizetype(n - 3) * stride;
        set(p);
        set(p + stride);
        set(p + 2 * stride);
        set(back);
        set(back + stride);
        set(back + 2 * stride);
        return;
    }
    if (n <= 8) {
        uchar *const back = p + qsizetype(n - 4) * stride;
        set(p);
        set(p + stride);
        set(p + 2 * stride);
        set(p + 3 * stride);
        set(back);
        set(back + stride);
        set(back + 2 * stride);
        set(back + 3 * stride);
        return;
    }
    for (; n > 0; --n, p += stride)
        set(p);
}

// drawWalkedBars() for a column whose blocks lie within the tables' safe half ticks and whose
// rows all lie in the image: a body within its bar lies within the column's rows, so no row
// is bounded nor clipped; any other body is left to drawFarBody(), in its turn.
__attribute__((noinline)) void drawWalkedInside(const WalkedBars &w, int x, int i, quint64 bits,
                                                uchar *start)
{
    const BarSpans::TickStep *const steps = w.steps + i;
    const int *const highRows = w.table.high;
    const int *const lowRows = w.table.low;
    const qsizetype from = w.table.from;
    const qsizetype stride = w.pixels->stride();
    for (; bits != 0; bits &= bits - 1) {
        const int k = __builtin_ctzll(bits);
        const BarSpans::TickStep &t = steps[k];
        const int yH = highRows[qsizetype(t.high) - from];
        const int yL = lowRows[-qsizetype(t.negLow) - from];
        // 0 falling, 1 flat, 2 rising.
        const int ink = t.direction;
        setRows(start + qsizetype(qMin(yH, yL)) * stride, qAbs(yL - yH), stride,
                w.wickInks[ink]);
        if (ink == 1 || (t.flags & BarSpans::kNoBody))
            continue;
        if (!(t.flags & BarSpans::kBodyWithin)) {
            drawFarBody(w, x, i + k);
            continue;
        }
        const qsizetype at = qsizetype(t.high >> 1) * 2 - from;
        const int y0 = highRows[at + 2 * qsizetype(t.open)];
        const int y1 = highRows[at + 2 * qsizetype(t.close)];
        setRows(start + qsizetype(qMin(y0, y1)) * stride, qAbs(y1 - y0), stride,
                w.bodyInks[ink >> 1]);
    }
}
} // namespace

void ChartPlot::drawBars(QPainter *painter, int first, int last)
{
    // Local maps hide px() and py() in the loops below.
    const ChartPaint::AxisPixels px(mKeyTnAxis);
    const ChartPaint::AxisPixels py(mValueTnAxis);
    ClusterChart *c = chart;
    TnBaseProp *s = settings;
    const QString sideMode = s->getString(QStringLiteral("BarSideColor"));
    const bool sideFull = sideMode == QLatin1String("F");
    const bool sideBody = sideMode == QLatin1String("B");
    const QColor barColor = s->getColor(QStringLiteral("BarColor"));
    const QColor openColor = s->getColor(QStringLiteral("BarOpenColor"));
    const QColor closeColor = s->getColor(QStringLiteral("BarCloseColor"));
    const QColor maxVolColor = s->getColor(QStringLiteral("BarMaxVolColor"));
    const QColor shadowUp = s->getColor(QStringLiteral("CandleShadowUpColor"));
    const QColor shadowDown = s->getColor(QStringLiteral("CandleShadowDownColor"));
    const bool reverse = c->chartType == kReverseChart;
    if (reverse) {
        barSideUpColor = reverseBuyColor;
        barSideDownColor = reverseSellColor;
    }
    const int type = c->chartBarType;
    const double tick = c->priceStep;
    const QCPRange keys = mKeyTnAxis->range();
    const QCPRange values = mValueTnAxis->range();
    const int barW = px(keys.lower + 1) - px(keys.lower);
    painter->setFont(tdFont);
    const int zeroW = QFontMetrics(tdFont).boundingRect(QStringLiteral("0")).width();
    const int penW = c->barWidth == 1 ? 0 : qMax(0, c->barWidth);
    const int n = int(c->bars.size());
    first = qMax(0, first);
    last = qMin(last, n - 1);
    if (first > last)
        return;
    const int w = px(first + (type == kCbtHLMV ? 0.8 : 0.4)) - px(first);
    const int h = w / 2;
    const bool ticks = hasTicks(type);
    const LimitHighlightTable &limits = c->limitHighlights;
    pens.begin(painter);
    pens.noBrush();

    auto openClose = [&](int x, double open, double close) {
        if (!nan(open)) {
            const int y = py(open);
            pens.set(openColor, penW);
            painter->drawLine(x - w, y, x, y);
        }
        if (!nan(close)) {
            const int y = py(close);
            pens.set(closeColor, penW);
            painter->drawLine(x + w, y, x, y);
        }
    };

    if (c->comboActive) {
        growComboBars(c);
        const int rows = comboRowCount(c);
        for (int r = 0; r < rows; ++r) {
            double shift = 0;
            if (!comboShift(c, r, shift))
                continue;
            const QColor rowColor = c->comboList.rows.at(r).color;
            ColumnMemory column;
            for (int j = first; j <= last; ++j) {
                const ComboBar *v = comboValues(c, j, r);
                if (!v)
                    continue;
                const bool ha = type == kCbtHeikinAshi;
                double high = ha ? v->haHigh : v->high;
                double low = ha ? v->haLow : v->low;
                if (nan(high) || nan(low))
                    continue;
                high += shift;
                low += shift;
                widenBar(high, low, tick);
                const int x = px(j);
                const int yH = py(high);
                const int yL = py(low);
                if (column.covers(x, yH, yL))
                    continue;
                column.add(x, yH, yL);
                if (ticks)
                    openClose(x, (ha ? v->haOpen : v->open) + shift,
                              (ha ? v->haClose : v->close) + shift);
                pens.set(rowColor, penW);
                pens.vline(x, yH, yL);
            }
        }
    }

    ColumnRuns runs(painter);
    // A colour of the bars with what the runs take of it, read once per paint: zoomed out
    // the loop below runs for every bar.
    struct Ink
    {
        QColor color;
        QRgb rgb;
        bool kept;
    };
    auto ink = [&](const QColor &color) {
        return Ink{color, color.rgba(), penW == 0 && runs.takes(color)};
    };
    const Ink hiddenInk = ink(hiddenTickColor);
    const Ink barInk = ink(barColor);
    const Ink shadowUpInk = ink(shadowUp);
    const Ink shadowDownInk = ink(shadowDown);
    const Ink sideUpInk = ink(barSideUpColor);
    const Ink sideDownInk = ink(barSideDownColor);
    const Ink flatInk = ink(barSideFlatColor);
    const Ink buyInk = ink(positionBuyColor);
    const Ink sellInk = ink(positionSellColor);
    // No applied highlight: the bars' keys need no look-up (nor their memory a read).
    const bool anyLimits = !limits.isEmpty();
    // A one-pixel vertical line as pens.vline() draws it, kept with the column's runs.
    auto vline = [&](const Ink &color, int x, int y0, int y1) {
        if (color.kept) {
            const int top = qMin(y0, y1);
            runs.add(x, top, top + qMax(1, qAbs(y1 - y0)) - 1, color.rgb);
            return;
        }
        runs.flush();
        pens.set(color.color, penW);
        pens.vline(x, y0, y1);
    };
    ColumnMemory column;
    PriceColumn columnPrices(mValueTnAxis);
    BarColumns barX(px, mKeyTnAxis, last);
    // Zoomed out most bars are read only to find their column covered: the loop then waits
    // on memory, so the prices of the bars ahead are fetched while this one draws (and the
    // rest of their fields where most bars are drawn).
    constexpr int kPricesAhead = 16;
    const bool ha = type == kCbtHeikinAshi && !reverse;
    // More bars than pixel columns: the bars before `spanned` are drawn from compact copies
    // of their prices, and blocks of them that their column covers are passed over whole.
    // Hidden ticks draw in every bar: their records are read.
    const qsizetype spanned = BarSpans::enabled() && !c->hiddenTicks
                    && last - first + 1 > clipRect().width()
            ? spans.update(*c, ha ? BarSpans::HeikinAshi : BarSpans::Prices, tick)
            : 0;
    const BarSpans::Price *copies = spans.prices();
    const BarSpans::Span *widened = spans.spans();
    const BarSpans::Block *blocks = spans.blocks();
    constexpr int kBlock = BarSpans::kBlock;
    // What the copies do not hold, read from the record of a bar that draws.
    const bool tdCounts = tdShow && barW >= zeroW && tdShowValueFrom != 0;
    const bool recordFields = reverse || posSideChart || anyLimits || type == kCbtHLMV
            || type == kCbtOCMV || tdCounts;
    const bool thinCandles = type == kCbtCandle && w < 2 && !recordFields;
    // Draws a bar once it adds to column x: its prices from the copy where one is given,
    // the rest from its record.
    RowMemo rows(py);
    auto drawBar = [&](int x, const ClusterChartItem *bar, const BarSpans::Price *copy, int yH,
                       int yL) {
        const double open = copy ? copy->open : ha ? bar->haOpen : bar->open;
        const double close = copy ? copy->close : ha ? bar->haClose : bar->close;
        int direction = copy ? copy->direction : ha ? bar->haDirection : bar->bodyDirection;
        if (reverse)
            direction = sideOf(bar->reverseFlag);

        if (ticks) {
            runs.flush();
            openClose(x, open, close);
        }

        if ((type == kCbtHLMV || type == kCbtOCMV) && !nan(bar->pocPrice)) {
            runs.flush();
            const int y = rows(bar->pocPrice);
            QColor color = maxVolColor;
            const LimitCellState *hl = highlightOf(limits, bar->highlightKeys[BarKeyPoc]);
            if (hl && isSet(hl->back)) {
                color = hl->back;
                drawLimitMark(painter, hl, w, c->barWidth, QPoint(x + h, y));
            }
            pens.set(color, penW);
            painter->drawLine(x + w, y, x, y);
        }

        const Ink *color = &barInk;
        if (direction != 0 && type == kCbtCandle)
            color = direction == 1 ? &shadowUpInk : &shadowDownInk;
        else if (direction != 0 && sideFull)
            color = direction == 1 ? &sideUpInk : &sideDownInk;
        else if (direction == 0 && type == kCbtCandle)
            color = &flatInk;
        if (posSideChart && bar->positionSide != 0)
            color = bar->positionSide == 1 ? &buyInk : &sellInk;
        Ink lit{QColor(), 0, false};
        if (anyLimits) {
            if (const LimitCellState *hl = highlightOf(limits, bar->highlightKeys[BarKeyBar])) {
                if (isSet(hl->back)) {
                    lit = ink(hl->back);
                    color = &lit;
                }
            }
        }
        vline(*color, x, yH, yL);

        const bool body = !nan(open) && !nan(close);
        const Ink &sideInk = direction == 1 ? sideUpInk : sideDownInk;
        if (direction != 0 && sideBody && body && type != kCbtCandle)
            vline(sideInk, x, rows(open), rows(close));
        if (type == kCbtCandle && body) {
            if (w < 2) {
                if (direction != 0)
                    vline(sideInk, x, rows(open), rows(close));
            } else if (direction == 1) {
                runs.flush();
                pens.fill(edges(x - w, rows(close), x + w, rows(open)), barSideUpColor);
            } else if (direction != 0) {
                runs.flush();
                pens.fill(edges(x - w, rows(open), x + w, rows(close)), barSideDownColor);
            } else {
                runs.flush();
                const int y = rows(close);
                pens.set(barSideFlatColor, penW);
                painter->drawLine(x - w, y, x + w, y);
            }
        }

        if (tdCounts && bar->tdSequential != 0) {
            runs.flush();
            drawTdCount(painter, *bar, x, 0);
        }
    };
    // A bar missing a price, or wholly above or below the view, draws nothing.
    auto outside = [&](double high, double low) __attribute__((always_inline)) {
        return nan(high) || nan(low) || (high < values.lower && !priceEqual(high, values.lower))
                || (low > values.upper && !priceEqual(low, values.upper));
    };
    // Whether a bar of these prices adds to column x, which then holds it.
    auto adds = [&](int x, double high, double low, int &yH, int &yL)
            __attribute__((always_inline)) {
        if (outside(high, low))
            return false;
        widenBar(high, low, tick);
        if (columnPrices.covers(x, high, low))
            return false;
        yH = rows(high);
        yL = rows(low);
        if (column.covers(x, yH, yL))
            return false;
        column.add(x, yH, yL);
        columnPrices.add(x, high, low);
        return true;
    };
    // Thin candles from the copies, their two runs written straight into the image in the
    // order the runs would write them.
    const ImagePixels &direct = runs.pixels();
    const bool straight = spanned > 0 && thinCandles && direct && columnPrices.usable
            && flatInk.kept && shadowUpInk.kept && shadowDownInk.kept
            && sideUpInk.kept && sideDownInk.kept;
    if (straight)
        runs.flush();
    // The same in whole numbers: the bars' ticks, the rows of the ticks looked up, and a bar
    // found covered by comparing its ticks with the column's limits.
    TickRows &tickRows = spans.tickRows();
    const bool ticked = straight && tickRows.prepare(spans, mValueTnAxis, py, values);
    const BarSpans::TickSpan *tickSpans = spans.tickSpans();
    const BarSpans::TickBody *tickBodies = spans.tickBodies();
    const qint32 *const higherNext = spans.higherNext();
    const qint32 *const lowerNext = spans.lowerNext();
    const BarSpans::TickStep *const steps = spans.tickSteps();
    const bool chained = BarSpans::chained();
    constexpr int kChainFrom = 8;
    const qint32 firstIn = ticked ? tickRows.firstIn() : 0;
    const qint32 lastIn = ticked ? tickRows.lastIn() : 0;
    // Bars in the last column; on a linear time axis a column's bars are one run.
    int run = 0;
    const bool linearKeys = mKeyTnAxis->scaleType() == QCPAxis::stLinear;
    // A thin candle's wick colours falling, flat and rising, and its body's falling and
    // rising.
    const QRgb wickInks[3] = {shadowDownInk.rgb, flatInk.rgb, shadowUpInk.rgb};
    const QRgb bodyInks[2] = {sideDownInk.rgb, sideUpInk.rgb};
    // The table in locals: the image's stores leave them in registers.
    const TickRows::Table table = tickRows.table();
    const int *const highRows = table.high;
    const int *const lowRows = table.low;
    const qint32 tableFrom = table.from;
    const quint32 tableSize = table.size;
    const qint32 *const highLimits = table.highLimit;
    const qint32 *const lowLimits = table.lowLimit;
    const int limitFrom = table.rowFrom;
    const quint32 limitRows = table.rows;
    // Asked for at the first walked column.
    const qint32 *highNexts = nullptr;
    const qint32 *lowNexts = nullptr;
    auto highRow = [&](qint32 j) __attribute__((always_inline)) {
        const quint32 at = quint32(j - tableFrom);
        return at < tableSize ? highRows[at] : tickRows.highRow(j);
    };
    auto lowRow = [&](qint32 j) __attribute__((always_inline)) {
        const quint32 at = quint32(j - tableFrom);
        return at < tableSize ? lowRows[at] : tickRows.lowRow(j);
    };
    auto highLimitOf = [&](int top, qint32 near) __attribute__((always_inline)) {
        const quint32 at = quint32(top - limitFrom);
        const qint32 limit = at < limitRows ? highLimits[at] : TickRows::kUnknown;
        return limit != TickRows::kUnknown ? limit : tickRows.highLimit(top, near);
    };
    auto lowLimitOf = [&](int bottom, qint32 near) __attribute__((always_inline)) {
        const quint32 at = quint32(bottom - limitFrom);
        const qint32 limit = at < limitRows ? lowLimits[at] : TickRows::kUnknown;
        return limit != TickRows::kUnknown ? limit : tickRows.lowLimit(bottom, near);
    };
    // A thin candle's wick and body written into the image, the body over the wick.
    auto writeCandle = [&](int x, int yH, int yL, int direction, bool body, int y0, int y1)
            __attribute__((always_inline)) {
        const int wick = qMin(yH, yL);
        const int wickEnd = wick + qMax(1, qAbs(yL - yH)) - 1;
        // Colours looked up: the directions follow no pattern.
        const QRgb wickRgb = wickInks[int(direction == 1) * 2 + int(direction == 0)];
        const int top = body ? qMin(y0, y1) : INT_MAX;
        const int bottom = body ? top + qMax(1, qAbs(y1 - y0)) - 1 : INT_MIN;
        const QRgb bodyRgb = bodyInks[int(direction == 1)];
        direct.column(x, wick, wickEnd, wickRgb);
        if (body)
            direct.column(x, top, bottom, bodyRgb);
    };
    // The bars of column [i, end) that draw, as bits from i, found by walking each chain
    // through the bars that raise the column's high (or lower its low) in ticks: those of
    // them past the limit of the column's row so far lift its top (or bottom) row. The
    // column's top row is that of the highest high so far whichever bars drew, and its
    // bottom that of the lowest low, so each chain's limit follows from its own bars
    // alone. The walks keep to moves the predictor need not guess; false where a bar that
    // would draw is off the grid, outside the view or beyond the tables, left to the pass
    // that steps bar by bar. Unchecked, the column's blocks hold none of those bars, nor
    // one missing a price.
    auto drawingBars = [&](auto checked, int i, int end, quint64 &bits, int &topRow,
                           int &bottomRow) __attribute__((always_inline)) {
        constexpr bool check = decltype(checked)::value;
        bool plain = true;
        quint64 highs = 0;
        qint32 limit = BarSpans::kNever;
        for (int e = i; e < end; e += steps[e].higher) {
            const BarSpans::TickStep &t = steps[e];
            const bool adds = t.high > limit;
            int row;
            qint32 next;
            if constexpr (check) {
                const quint32 at = quint32(t.high) - quint32(tableFrom);
                const bool inTable = at < tableSize;
                row = highRows[inTable ? at : 0];
                next = highNexts[inTable ? at : 0];
                const qint32 low = qint32(0u - quint32(t.negLow));
                plain &= (!adds)
                        | (inTable & (next != TickRows::kUnknown)
                           & (t.high != BarSpans::kOffGrid) & ((t.high >> 1) >= firstIn)
                           & (((low + 1) >> 1) <= lastIn));
            } else {
                row = highRows[t.high - tableFrom];
                next = highNexts[t.high - tableFrom];
            }
            topRow = adds ? row : topRow;
            limit = adds ? next : limit;
            highs |= quint64(adds) << (e - i);
        }
        quint64 lows = 0;
        qint32 negLimit = BarSpans::kNever;
        for (int e = i; e < end; e += steps[e].lower) {
            const BarSpans::TickStep &t = steps[e];
            const bool adds = t.negLow > negLimit;
            int row;
            qint32 next;
            if constexpr (check) {
                const qint32 low = qint32(0u - quint32(t.negLow));
                const quint32 at = quint32(low) - quint32(tableFrom);
                const bool inTable = at < tableSize;
                row = lowRows[inTable ? at : 0];
                next = lowNexts[inTable ? at : 0];
                plain &= (!adds)
                        | (inTable & (next != TickRows::kUnknown)
                           & (t.high != BarSpans::kOffGrid) & ((t.high >> 1) >= firstIn)
                           & (((low + 1) >> 1) <= lastIn));
            } else {
                row = lowRows[-t.negLow - tableFrom];
                next = lowNexts[-t.negLow - tableFrom];
            }
            bottomRow = adds ? row : bottomRow;
            negLimit = adds ? qint32(0u - quint32(next)) : negLimit;
            lows |= quint64(adds) << (e - i);
        }
        bits = highs | lows;
        return plain;
    };
    // Whether the blocks of bars [i, end) hold only bars within the view and the tables'
    // safe half ticks, none off the grid or missing a price.
    const BarSpans::StepBlock *const stepBlocks = spans.stepBlocks();
    auto blocksWithin = [&](int i, int end) __attribute__((always_inline)) {
        const auto within = [&](const BarSpans::StepBlock &b) __attribute__((always_inline)) {
            return !b.offGrid & !b.missing & ((b.lowestHigh >> 1) >= firstIn)
                    & (((b.highestLow + 1) >> 1) <= lastIn) & (b.lowestHigh >= table.safeHighFrom)
                    & (b.highestHigh <= table.safeHighTo) & (b.lowestLow >= table.safeLowFrom)
                    & (b.highestLow <= table.safeLowTo);
        };
        // A walked column's at most 64 bars lie in one block or two: both looked at, with
        // no loop whose count the predictor would guess.
        static_assert(BarSpans::kStepBlock >= 64);
        return within(stepBlocks[i / BarSpans::kStepBlock])
                & within(stepBlocks[(end - 1) / BarSpans::kStepBlock]);
    };
    const WalkedBars walkedBars{steps,
                                tickBodies,
                                table,
                                &tickRows,
                                &direct,
                                {wickInks[0], wickInks[1], wickInks[2]},
                                {bodyInks[0], bodyInks[1]}};
    int yH = 0;
    int yL = 0;
    // The bar where the last column found px() change, and px() there.
    int nextAt = -1;
    int nextX = 0;
    for (int i = first; i <= last; ++i) {
        if (i < spanned && ticked) {
            int x;
            int end;
            if (run >= 4 && linearKeys) {
                // The column as long as the last one, then moved to where px() changes;
                // px() of its end kept, the next column's own.
                x = nextAt == i ? nextX : px(i);
                end = qMin(i + run, last + 1);
                int atEnd = end <= last ? px(end) : 0;
                if (end <= last && atEnd == x) {
                    do {
                        ++end;
                        atEnd = end <= last ? px(end) : 0;
                    } while (end <= last && atEnd == x);
                } else {
                    while (end - 1 > i) {
                        const int before = px(end - 1);
                        if (before == x)
                            break;
                        --end;
                        atEnd = before;
                    }
                }
                nextAt = end <= last ? end : -1;
                nextX = atEnd;
            } else {
                x = barX(i);
                end = qMax(i + 1, barX.columnEnd());
                nextAt = -1;
            }
            run = end - i;
            end = int(qMin<qsizetype>(end, spanned));
            quint64 bits = 0;
            int topRow = 0;
            int bottomRow = -1;
            // Columns of up to 64 bars are walked, save one that bars before these began,
            // left to the steps below, which start from what it holds.
            // The walks read the tables: none where the view has more half ticks or rows
            // than they are kept for.
            const bool walked = chained && end - i >= kChainFrom && end - i <= 64
                    && column.column != x && tableSize > 0 && limitRows > 0;
            if (walked && !highNexts) {
                const TickRows::Next next = tickRows.next();
                highNexts = next.high;
                lowNexts = next.low;
            }
            const bool unchecked = walked && blocksWithin(i, end);
            if (walked
                && (unchecked ? drawingBars(std::false_type(), i, end, bits, topRow, bottomRow)
                              : drawingBars(std::true_type(), i, end, bits, topRow, bottomRow))) {
                // The column then holds the rows from its highest high's to its lowest
                // low's. Wicks lie within them: where the image takes all of them, runs
                // are written with no clipping.
                if (bits != 0)
                    column.add(x, topRow, bottomRow);
                uchar *const start = direct.columnStart(x);
                const bool unclipped = start && topRow >= direct.topRow()
                        && bottomRow <= direct.bottomRow();
                if (unchecked && unclipped)
                    drawWalkedInside(walkedBars, x, i, bits, start);
                else if (unchecked)
                    drawWalkedBars<true>(walkedBars, x, i, bits, unclipped, start);
                else
                    drawWalkedBars<false>(walkedBars, x, i, bits, unclipped, start);
                c->labelStackUp = 0;
                c->labelStackDown = 0;
                i = end - 1;
                continue;
            }
            // Limits of the column's rows in half ticks; none before it holds a bar.
            qint32 highLimit = BarSpans::kNever;
            qint32 negLowLimit = BarSpans::kNever;
            // Stepping along the chains, the first bar from the last drawn whose high is
            // over the limit, and the first whose negated low is: no bar before the nearer
            // adds. A bar that breaks the chains' premise (off the grid, outside the view,
            // or covered after all) leaves the rest of the column to the pass in turn, as
            // do columns of a few bars, passed over faster in turn.
            bool chain = chained && end - i >= kChainFrom;
            int higher = i;
            int lower = i;
            auto step = [&]() __attribute__((always_inline)) {
                while (higher < end && tickSpans[higher].high <= highLimit)
                    higher = higherNext[higher];
                while (lower < end && tickSpans[lower].negLow <= negLowLimit)
                    lower = lowerNext[lower];
            };
            if (chain)
                step();
            for (int j = i; j < end; ++j) {
                j = chain ? qMin(higher, lower)
                          : firstAdding(tickSpans, j, end, highLimit, negLowLimit);
                if (j >= end)
                    break;
                const BarSpans::TickSpan t = tickSpans[j];
                qint32 nearHigh;
                qint32 nearLow;
                int direction;
                int y0 = 0;
                int y1 = 0;
                bool body;
                if (t.high == BarSpans::kOffGrid) {
                    // Off the tick grid: mapped from the copy, as the loop below maps it.
                    chain = false;
                    const BarSpans::Price &copy = copies[j];
                    if (outside(copy.high, copy.low))
                        continue;
                    const BarSpans::Span span = widened[j];
                    yH = rows(span.high);
                    yL = rows(span.low);
                    if (column.covers(x, yH, yL))
                        continue;
                    const double base = double(spans.base());
                    nearHigh = qint32(qBound(-1e7, 2 * (std::floor(span.high / tick) - base), 1e7));
                    nearLow = qint32(qBound(-1e7, 2 * (std::floor(span.low / tick) - base), 1e7));
                    direction = copy.direction;
                    body = direction != 0 && !nan(copy.open) && !nan(copy.close);
                    if (body) {
                        y0 = rows(copy.open);
                        y1 = rows(copy.close);
                    }
                } else {
                    const qint32 high = t.high;
                    const qint32 low = -t.negLow;
                    if ((high >> 1) < firstIn || ((low + 1) >> 1) > lastIn) {
                        chain = false;
                        continue;
                    }
                    yH = highRow(high);
                    yL = lowRow(low);
                    if (column.covers(x, yH, yL)) {
                        chain = false;
                        continue;
                    }
                    nearHigh = high;
                    nearLow = low;
                    const BarSpans::TickBody &b = tickBodies[j];
                    direction = b.direction;
                    body = direction != 0 && b.open != BarSpans::kNever
                            && b.close != BarSpans::kNever;
                    if (body) {
                        y0 = highRow(2 * b.open);
                        y1 = highRow(2 * b.close);
                    }
                }
                column.add(x, yH, yL);
                highLimit = highLimitOf(column.top, nearHigh);
                negLowLimit = -lowLimitOf(column.bottom, nearLow);
                if (chain)
                    step();
                writeCandle(x, yH, yL, direction, body, y0, y1);
            }
            c->labelStackUp = 0;
            c->labelStackDown = 0;
            i = end - 1;
            continue;
        }
        if (i < spanned && straight) {
            const int x = barX(i);
            const int end = int(qMin<qsizetype>(qMax(i + 1, barX.columnEnd()), spanned));
            bool held = columnPrices.any && columnPrices.column == x;
            double high = held ? columnPrices.high : 0;
            double low = held ? columnPrices.low : 0;
            for (int j = i; j < end; ++j) {
                // Covered as adds() finds it covered: passed over in a loop of its own.
                if (held) {
                    while (j < end && widened[j].high <= high && widened[j].low >= low)
                        ++j;
                    if (j == end)
                        break;
                }
                // adds() with the kept widened span: no price of the column covers it.
                const BarSpans::Price &copy = copies[j];
                if (outside(copy.high, copy.low))
                    continue;
                const BarSpans::Span span = widened[j];
                yH = rows(span.high);
                yL = rows(span.low);
                if (column.covers(x, yH, yL))
                    continue;
                column.add(x, yH, yL);
                columnPrices.add(x, span.high, span.low);
                held = true;
                high = columnPrices.high;
                low = columnPrices.low;
                const int direction = copy.direction;
                const int wick = qMin(yH, yL);
                direct.column(x, wick, wick + qMax(1, qAbs(yL - yH)) - 1,
                              direction == 0       ? flatInk.rgb
                                      : direction == 1 ? shadowUpInk.rgb
                                                       : shadowDownInk.rgb);
                if (direction != 0 && !nan(copy.open) && !nan(copy.close)) {
                    const int y0 = rows(copy.open);
                    const int y1 = rows(copy.close);
                    const int top = qMin(y0, y1);
                    direct.column(x, top, top + qMax(1, qAbs(y1 - y0)) - 1,
                                  direction == 1 ? sideUpInk.rgb : sideDownInk.rgb);
                }
            }
            c->labelStackUp = 0;
            c->labelStackDown = 0;
            i = end - 1;
            continue;
        }
        if (i < spanned) {
            // The copied bars of i's column, in turn.
            const int x = barX(i);
            const int end = int(qMin<qsizetype>(qMax(i + 1, barX.columnEnd()), spanned));
            for (int j = i; j < end; ++j) {
                c->labelStackUp = 0;
                c->labelStackDown = 0;
                if (j % kBlock == 0 && j + kBlock <= end) {
                    // Within what the column covers: so is each bar of the block.
                    const BarSpans::Block &b = blocks[j / kBlock];
                    if (columnPrices.covers(x, b.high, b.low)
                        || (columnPrices.usable && b.high >= b.low
                            && column.covers(x, rows(b.high), rows(b.low)))) {
                        j += kBlock - 1;
                        continue;
                    }
                }
                const BarSpans::Price &copy = copies[j];
                if (!adds(x, copy.high, copy.low, yH, yL))
                    continue;
                if (!thinCandles) {
                    drawBar(x, recordFields ? &c->bars.at(j) : nullptr, &copy, yH, yL);
                    continue;
                }
                // The two lines drawBar() draws for a thin candle.
                const int direction = copy.direction;
                vline(direction == 0 ? flatInk : direction == 1 ? shadowUpInk : shadowDownInk, x,
                      yH, yL);
                if (direction != 0 && !nan(copy.open) && !nan(copy.close))
                    vline(direction == 1 ? sideUpInk : sideDownInk, x, rows(copy.open),
                          rows(copy.close));
            }
            i = end - 1;
            continue;
        }
        if (i + kPricesAhead <= last)
            __builtin_prefetch(ha ? &c->bars.constData()[i + kPricesAhead].haHigh
                                  : &c->bars.constData()[i + kPricesAhead].high);
        if (i + kFetchAhead <= last) {
            const ClusterChartItem &ahead = c->bars.constData()[i + kFetchAhead];
            if (barX.run() <= 4)
                __builtin_prefetch(&ahead.bodyDirection);
            if (c->hiddenTicks)
                __builtin_prefetch(&ahead.hiddenHigh);
            if (posSideChart)
                __builtin_prefetch(&ahead.positionSide);
        }
        const ClusterChartItem &bar = c->bars.at(i);
        c->labelStackUp = 0;
        c->labelStackDown = 0;
        const int x = barX(i);
        if (c->hiddenTicks && !nan(bar.hiddenHigh) && !nan(bar.hiddenLow)) {
            double hh = bar.hiddenHigh;
            double hl = bar.hiddenLow;
            widenBar(hh, hl, tick);
            vline(hiddenInk, x, rows(hh), rows(hl));
        }
        // A reverse chart draws its plain prices in every bar type.
        if (adds(x, ha ? bar.haHigh : bar.high, ha ? bar.haLow : bar.low, yH, yL))
            drawBar(x, &bar, nullptr, yH, yL);
    }
    runs.flush();

    if (!secondScaleUsable(c))
        return;
    const QColor secondColor = s->getColor(QStringLiteral("2ndChartColor"));
    if (c->secondBars.size() < n)
        ClusterChart::resizeSecondBars(c->secondBars, n);
    ColumnMemory second;
    for (int i = first; i <= last; ++i) {
        const SecondBar &e = c->secondBars.at(i);
        const bool ha = type == kCbtHeikinAshi;
        double high = ha ? e.haHigh : e.high;
        double low = ha ? e.haLow : e.low;
        if (nan(high) || nan(low))
            continue;
        high = c->fromSecondScale(high);
        low = c->fromSecondScale(low);
        widenBar(high, low, tick);
        const int x = px(i);
        const int yH = py(high);
        const int yL = py(low);
        if (second.covers(x, yH, yL))
            continue;
        second.add(x, yH, yL);
        if (ticks) {
            const double open = ha ? e.haOpen : e.open;
            const double close = ha ? e.haClose : e.close;
            openClose(x, nan(open) ? open : c->fromSecondScale(open),
                      nan(close) ? close : c->fromSecondScale(close));
        }
        QColor color = secondColor;
        if (const LimitCellState *hl = highlightOf(limits, e.limitKey))
            if (isSet(hl->back))
                color = hl->back;
        pens.set(color, penW);
        pens.vline(x, yH, yL);
    }
}

void ChartPlot::drawLine(QPainter *painter, int first, int last)
{
    // Local maps hide px() and py() in the loops below.
    const ChartPaint::AxisPixels px(mKeyTnAxis);
    const ChartPaint::AxisPixels py(mValueTnAxis);
    ClusterChart *c = chart;
    TnBaseProp *s = settings;
    TnData *hub = mHub;
    const bool sideOn = s->getString(QStringLiteral("BarSideColor")) != QLatin1String("O");
    const QColor barColor = s->getColor(QStringLiteral("BarColor"));
    const bool reverse = c->chartType == kReverseChart;
    if (reverse) {
        barSideUpColor = reverseBuyColor;
        barSideDownColor = reverseSellColor;
    }
    const int penW = c->barWidth == 1 ? 0 : qMax(0, c->barWidth);
    const QCPRange keys = mKeyTnAxis->range();
    const int barW = px(keys.lower + 1) - px(keys.lower);
    QFont sizeFont = mValueTnAxis->tickLabelFont();
    sizeFont.setPixelSize(qMax(1, barSizeFontSize));
    painter->setFont(sizeFont);
    const QFontMetrics sizeFm(sizeFont);
    const int w0 = sizeFm.boundingRect(QStringLiteral("0")).width();
    const bool labels = barSizeShow && barW >= w0;
    const LimitHighlightTable &limits = c->limitHighlights;
    const int n = int(c->bars.size());
    first = qMax(0, first);
    last = qMin(last, n - 1);
    if (first > last)
        return;
    pens.begin(painter);
    pens.noBrush();
    // Zoomed out, most segments start and end in one pixel column.
    auto segment = [&](int x0, int y0, int x1, int y1) {
        if (x0 == x1)
            pens.vline(x0, y0, y1);
        else
            painter->drawLine(x0, y0, x1, y1);
    };

    auto lineColor = [&](QColor color, const ClusterChartItem &bar) {
        if (posSideChart && bar.positionSide != 0)
            color = bar.positionSide == 1 ? positionBuyColor : positionSellColor;
        if (const LimitCellState *hl = highlightOf(limits, bar.highlightKeys[BarKeyBar]))
            if (isSet(hl->back))
                color = hl->back;
        return color;
    };
    // The Bar Size label centred on x, above or below the row y.
    auto sizeLabel = [&](const ClusterChartItem &bar, int x, int y, bool above, bool minus) {
        QString t = hub ? hub->intToStrCached(bar.rangeTicks) : TnData::intToStr(bar.rangeTicks);
        if (minus)
            t.prepend(QLatin1Char('-'));
        QColor color = barSizeColor;
        if (const LimitCellState *hl = highlightOf(limits, bar.highlightKeys[BarKeySize]))
            if (isSet(hl->font))
                color = hl->font;
        const QRect b = sizeFm.boundingRect(t);
        const int left = x - b.width() / 2;
        const int top = above ? y - 2 - b.height() + 1 : y + 2;
        pens.set(color);
        painter->drawText(QRect(left, top, b.width(), b.height()),
                          Qt::AlignLeft | Qt::TextDontClip, t);
    };

    if (reverse) {
        for (int i = first; i <= last; ++i) {
            const ClusterChartItem &bar = c->bars.at(i);
            if (nan(bar.high) || nan(bar.low))
                continue;
            const bool up = bar.reverseDirection == 1;
            QColor color = bar.reverseFlag == 1 ? barSideUpColor : barSideDownColor;
            if (const LimitCellState *hl = highlightOf(limits, bar.highlightKeys[BarKeyBar]))
                if (isSet(hl->back))
                    color = hl->back;
            const double start = up ? bar.low : bar.high;
            double end = bar.close;
            if (i < n - 1) {
                const ClusterChartItem &next = c->bars.at(i + 1);
                const double turn = up ? next.high : next.low;
                if (!nan(turn))
                    end = turn;
            }
            if (nan(end))
                end = up ? bar.high : bar.low;
            const int x1 = px(i + 1);
            const int yEnd = py(end);
            pens.set(color, penW);
            segment(px(i), py(start), x1, yEnd);
            if (labels)
                sizeLabel(bar, x1, yEnd, up, sideOf(bar.reverseDirection) == -1);
        }
        return;
    }

    if (c->comboActive) {
        growComboBars(c);
        const int rows = comboRowCount(c);
        for (int r = 0; r < rows; ++r) {
            double shift = 0;
            if (!comboShift(c, r, shift))
                continue;
            pens.set(c->comboList.rows.at(r).color, penW);
            const ComboBar *before = comboValues(c, first - 1, r);
            double prev = before ? before->close : ClusterChartItem::NaN;
            for (int j = first; j <= last; ++j) {
                const ComboBar *v = comboValues(c, j, r);
                if (!v || nan(v->open) || nan(v->close))
                    continue;
                const int x = px(j);
                const int yOpen = py(v->open + shift);
                if (!nan(prev) && !priceEqual(prev, v->open))
                    pens.vline(x, py(prev + shift), yOpen);
                segment(x, yOpen, px(j + 1), py(v->close + shift));
                prev = v->close;
            }
        }
    }

    ColumnRuns runs(painter);
    // Segments within one column join the column's runs; anything else flushes them.
    auto vline = [&](const QColor &color, int x, int y0, int y1) {
        if (penW == 0 && runs.takes(color)) {
            const int top = qMin(y0, y1);
            runs.add(x, top, top + qMax(1, qAbs(y1 - y0)) - 1, color.rgba());
            return;
        }
        runs.flush();
        pens.set(color, penW);
        pens.vline(x, y0, y1);
    };
    double prev = first > 0 ? c->bars.at(first - 1).close : ClusterChartItem::NaN;
    for (int i = first; i <= last; ++i) {
        const ClusterChartItem &bar = c->bars.at(i);
        if (nan(bar.open) || nan(bar.close))
            continue;
        const int direction = bar.bodyDirection;
        const int x = px(i);
        const int yOpen = py(bar.open);
        if (!nan(prev) && !priceEqual(prev, bar.open)) {
            QColor color = barColor;
            if (direction != 0 && sideOn)
                color = bar.open > prev ? barSideUpColor : barSideDownColor;
            vline(lineColor(color, bar), x, py(prev), yOpen);
        }
        prev = bar.close;
        QColor color = barColor;
        if (direction != 0 && sideOn)
            color = direction == 1 ? barSideUpColor : barSideDownColor;
        color = lineColor(color, bar);
        const int x1 = px(i + 1);
        const int yClose = py(bar.close);
        if (x == x1) {
            vline(color, x, yOpen, yClose);
        } else {
            runs.flush();
            pens.set(color, penW);
            painter->drawLine(x, yOpen, x1, yClose);
        }
        c->labelStackUp = 0;
        c->labelStackDown = 0;
        if (labels) {
            runs.flush();
            sizeLabel(bar, x1, yClose, direction == 1, false);
        }
    }
    runs.flush();

    if (!secondScaleUsable(c))
        return;
    const QColor secondColor = s->getColor(QStringLiteral("2ndChartColor"));
    if (c->secondBars.size() < n)
        ClusterChart::resizeSecondBars(c->secondBars, n);
    prev = first > 0 ? c->secondBars.at(first - 1).close : ClusterChartItem::NaN;
    for (int i = first; i <= last; ++i) {
        const SecondBar &e = c->secondBars.at(i);
        if (nan(e.open) || nan(e.close))
            continue;
        QColor color = secondColor;
        if (const LimitCellState *hl = highlightOf(limits, e.limitKey))
            if (isSet(hl->back))
                color = hl->back;
        pens.set(color, penW);
        const int x = px(i);
        const int yOpen = py(c->fromSecondScale(e.open));
        if (!nan(prev) && !priceEqual(prev, e.open))
            pens.vline(x, py(c->fromSecondScale(prev)), yOpen);
        prev = e.close;
        segment(x, yOpen, px(i + 1), py(c->fromSecondScale(e.close)));
    }
}
