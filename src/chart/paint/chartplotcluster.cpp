#include "chart/paint/chartplot.h"

#include "chart/paint/cellspans.h"
#include "chart/paint/chartpaintutil.h"
#include "chart/data/clusterchart.h"
#include "chart/data/footprintcells.h"
#include "chart/plot/tnaxis.h"
#include "settings/tnbaseprop.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <limits>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

using namespace ClusterTypes;
using ChartPaint::ColumnMemory;
using ChartPaint::ColumnRuns;
using ChartPaint::edges;
using ChartPaint::ImagePixels;

namespace {
// Bars that draw ahead of the loop whose records, and whose cells, are asked for.
constexpr int kRecordsAhead = 16;
constexpr int kCellsAhead = 8;
// Bars ahead of the loop whose copies are read to find those.
constexpr int kScanAhead = 64;

// The first bar from j before end whose PassBar does not lie within a column's bounds of
// cells c and of lines l, end if none.
int firstOutside(const CellSpans::PassBar *bars, int j, int end, TickHull::Bounds c,
                 TickHull::Bounds l)
{
#ifdef __SSE2__
    const __m128i limit = _mm_set_epi32(~l.hi, l.lo, ~c.hi, c.lo);
    for (; j < end; ++j) {
        const __m128i bar = _mm_loadu_si128(reinterpret_cast<const __m128i *>(bars + j));
        if (_mm_movemask_epi8(_mm_cmpgt_epi32(limit, bar)) != 0)
            return j;
    }
#else
    for (; j < end; ++j) {
        const CellSpans::PassBar &b = bars[j];
        if (!((b.lo >= c.lo) & (b.notHi >= ~c.hi) & (b.partLo >= l.lo) & (b.partNotHi >= ~l.hi)))
            return j;
    }
#endif
    return end;
}

// A bar line of a column, kept until the column is done.
struct LineRun
{
    int top;
    int bottom;
    QRgb rgb;
};

// The runs of column x, in the order drawn, written as one after the other would write
// them: from the last, each row by the last run over it alone, while they reach one span of
// rows from the last back; else each whole, from the first.
void writeLineRuns(const ImagePixels &pixels, int x, const LineRun *from, const LineRun *to)
{
    uchar *const start = pixels.columnStart(x);
    if (from == to || !start)
        return;
    // pixels.column() of x, its tests taken once.
    const qsizetype stride = pixels.stride();
    const int writableTop = pixels.topRow();
    const int writableBottom = pixels.bottomRow();
    auto fill = [start, stride, writableTop, writableBottom](int top, int bottom, QRgb rgb) {
        top = qMax(top, writableTop);
        bottom = qMin(bottom, writableBottom);
        uchar *p = start + qsizetype(top) * stride;
        for (int n = bottom - top + 1; n > 0; --n, p += stride)
            *reinterpret_cast<QRgb *>(p) = rgb;
    };
    int top = to[-1].top;
    int bottom = to[-1].bottom;
    fill(top, bottom, to[-1].rgb);
    for (const LineRun *r = to - 1; r != from;) {
        --r;
        if (r->bottom < top - 1 || r->top > bottom + 1) {
            for (r = from; r != to; ++r)
                fill(r->top, r->bottom, r->rgb);
            return;
        }
        if (r->top < top) {
            fill(r->top, top - 1, r->rgb);
            top = r->top;
        }
        if (r->bottom > bottom) {
            fill(bottom + 1, r->bottom, r->rgb);
            bottom = r->bottom;
        }
    }
}

// A zoomed-out column of footprint bars drawn from their ticks as the painter's tick loop
// draws them, where that loop's common case holds throughout: each bar's cells one column
// wide into writable rows, no position sides, keys told from the bars' marks. What it
// reads, and the column's state in and out.
struct ColumnWalk
{
    const CellSpans::PassBar *pass;
    const CellSpans::WalkBar *walk;
    const quint8 *kinds;
    const CellTickRows *rows;
    // rows->firstAbove() of rows from aboveFrom on, for the rows of held ticks: at y + 1, the
    // lowest tick whose centre row is y or above.
    const qint32 *above;
    int aboveFrom;
    // The row of tick rowsFrom, the first held.
    const CellTickRows::Row *rowBase;
    qint32 rowsFrom;
    // The ticks of cells drawn here, within the view and the rows.
    qint32 cellsFrom;
    qint32 cellsTo;
    const QRgb *colours;
    QRgb frameRgb;
    // The side line's colour of each direction (0 falling, 1 flat, 2 rising).
    const QRgb *sideRgb;
    // Pixel (cell column, 0) and the image's stride.
    uchar *start;
    qsizetype stride;
    // The rows the column's cells and lines cover (top below bottom while none), and the
    // bounds of the ticks within its prices.
    int cellTop;
    int cellBottom;
    int lineTop;
    int lineBottom;
    TickHull::Bounds cellsIn;
    TickHull::Bounds linesIn;
    bool cellsDrew;
    bool linesDrew;
    // Where its lines are kept, with room for two a bar.
    LineRun *lines;
};

// A column's bounds of cells and of one more part (lines or body) in the form of the
// PassBars tested against them: a bar lies within where each of its four numbers is at least
// the bounds' one.
struct PassLimit
{
    PassLimit(TickHull::Bounds cells, TickHull::Bounds part)
#ifdef __SSE2__
        : v(_mm_set_epi32(~part.hi, part.lo, ~cells.hi, cells.lo))
#else
        : v{cells.lo, ~cells.hi, part.lo, ~part.hi}
#endif
    {
    }
    // Where bar p lies beyond: bits 0 to 7 for its cells, 8 to 15 for its part, none within.
    int outside(const CellSpans::PassBar &p) const
    {
#ifdef __SSE2__
        return _mm_movemask_epi8(_mm_cmpgt_epi32(v, load(p)));
#else
        return (p.lo < v[0] || p.notHi < v[1] ? 0xff : 0)
                | (p.partLo < v[2] || p.partNotHi < v[3] ? 0xff00 : 0);
#endif
    }
    // Of bars from p, m of them (at most 64), one bit each: those that lie beyond the bounds
    // grown by each bar before them in turn; the bounds grown by all. Grown by a bar within,
    // the bounds stay the same: add() of these bars alone, in order, brings other bounds equal
    // to these to the same as each bar's test.
    quint64 records(const CellSpans::PassBar *p, int m)
    {
        quint64 bits = 0;
#ifdef __SSE2__
        __m128i u = v;
        for (int k = 0; k < m; ++k) {
            const __m128i b = load(p[k]);
            const __m128i above = _mm_cmpgt_epi32(u, b);
            bits |= quint64(_mm_movemask_epi8(above) != 0) << k;
            u = _mm_or_si128(_mm_and_si128(above, b), _mm_andnot_si128(above, u));
        }
        v = u;
#else
        qint32 u[4] = {v[0], v[1], v[2], v[3]};
        for (int k = 0; k < m; ++k) {
            const qint32 b[4] = {p[k].lo, p[k].notHi, p[k].partLo, p[k].partNotHi};
            bool beyond = false;
            for (int l = 0; l < 4; ++l) {
                beyond = beyond || b[l] < u[l];
                u[l] = qMin(u[l], b[l]);
            }
            bits |= quint64(beyond) << k;
        }
        std::copy(u, u + 4, v);
#endif
        return bits;
    }
    // Grown by the cells and the part of p.
    void add(const CellSpans::PassBar &p)
    {
#ifdef __SSE2__
        v = lower(v, load(p));
#else
        v[0] = qMin(v[0], p.lo);
        v[1] = qMin(v[1], p.notHi);
        v[2] = qMin(v[2], p.partLo);
        v[3] = qMin(v[3], p.partNotHi);
#endif
    }
    TickHull::Bounds cells() const { return TickHull::Bounds{lane<0>(), ~lane<1>()}; }
    TickHull::Bounds part() const { return TickHull::Bounds{lane<2>(), ~lane<3>()}; }

private:
#ifdef __SSE2__
    static __m128i load(const CellSpans::PassBar &p)
    {
        return _mm_loadu_si128(reinterpret_cast<const __m128i *>(&p));
    }
    // The lower of a and b in each lane.
    static __m128i lower(__m128i a, __m128i b)
    {
        const __m128i above = _mm_cmpgt_epi32(a, b);
        return _mm_or_si128(_mm_and_si128(above, b), _mm_andnot_si128(above, a));
    }
    template<int k>
    qint32 lane() const
    {
        return _mm_cvtsi128_si32(_mm_srli_si128(v, 4 * k));
    }
    __m128i v;
#else
    template<int k>
    qint32 lane() const
    {
        return v[k];
    }
    qint32 v[4];
#endif
};

// Bars j.. before end of the column, while each is one the walk draws: the first that is not
// (marked, not walked, or its cells beyond the rows), end if none. Thin: a frame line a bar;
// side: a body line a bar; oneRow: each tick's cell is one row.
template<bool Thin, bool Side, bool OneRow>
int walkColumn(ColumnWalk &w, int j, int end)
{
    const CellSpans::PassBar *const pass = w.pass;
    const CellSpans::WalkBar *const walk = w.walk;
    const quint8 *const kindsOf = w.kinds;
    const QRgb *const colours = w.colours;
    const qint32 cellsFrom = w.cellsFrom;
    const qint32 cellsTo = w.cellsTo;
    const CellTickRows::Row *const rowBase = w.rowBase;
    const qint32 rowsFrom = w.rowsFrom;
    const qsizetype stride = w.stride;
    uchar *const start = w.start;
    int cellTop = w.cellTop;
    int cellBottom = w.cellBottom;
    int lineTop = w.lineTop;
    int lineBottom = w.lineBottom;
    PassLimit limit(w.cellsIn, w.linesIn);
    LineRun *lines = w.lines;
    // firstAbove(cellTop), once known: the next tick up from the top cell's.
    constexpr qint32 kUnknown = std::numeric_limits<qint32>::min();
    qint32 topNext = kUnknown;
    // The address the row of tick 0 would have: each row from its tick alone.
    const quintptr rowZero = quintptr(rowBase)
            - quintptr(qsizetype(rowsFrom) * qsizetype(sizeof(CellTickRows::Row)));
    auto rowAt = [rowZero](qint32 t) {
        return rowZero + quintptr(qsizetype(t) * qsizetype(sizeof(CellTickRows::Row)));
    };
    auto row = [rowAt](qint32 t) -> const CellTickRows::Row & {
        return *reinterpret_cast<const CellTickRows::Row *>(rowAt(t));
    };
    const QRgb frameRgb = w.frameRgb;
    const QRgb *const sideRgb = w.sideRgb;
    auto put = [start, stride](const CellTickRows::Row &r, QRgb rgb) {
        uchar *p = start + qsizetype(r.top) * stride;
        *reinterpret_cast<QRgb *>(p) = rgb;
        if (OneRow)
            return;
        for (int y = r.top + 1; y <= r.bottom; ++y)
            *reinterpret_cast<QRgb *>(p += stride) = rgb;
    };
    // A line from the row above a tick down to the bottom row of one not above it: as
    // pens.vline() draws it, one row less, and one at least.
    auto line = [&lines](QRgb rgb, int top, int bottom) {
        *lines++ = LineRun{top, top + qMax(1, bottom - top) - 1, rgb};
    };
    // The bars that lie beyond the bounds, found a block at a time without a branch a bar: a
    // bar within the bounds grown by the bars before it has its cells' and lines' rows within
    // the column's (rows fall as ticks rise), so it draws nothing. The bounds grow by each of
    // those bars, drawn or not, as their rows lie within the column's after it.
    // Each block's bars are found while the block before draws (the bounds after a block
    // follow from its bars alone, not from what they draw), and what they read asked for.
    int stop = end;
    PassLimit ahead = limit;
    auto scan = [&](int block, int m) {
        const quint64 bits = block < stop ? ahead.records(pass + block, m) : 0;
        for (quint64 left = bits; left != 0; left &= left - 1) {
            const int i = block + __builtin_ctzll(left);
            __builtin_prefetch(kindsOf + walk[i].first);
            // And the rows of its lowest and highest ticks, where a walked bar has them (a
            // hint, so one that is not walked may ask for any address).
            __builtin_prefetch(reinterpret_cast<const void *>(rowAt(pass[i].lo)));
            __builtin_prefetch(reinterpret_cast<const void *>(rowAt(~pass[i].notHi)));
        }
        return bits;
    };
    int m = qMin(stop - j, 64);
    quint64 next = scan(j, m);
    for (int block = j; block < stop;) {
        const int nextBlock = block + m;
        const int nextM = qMin(stop - nextBlock, 64);
        const quint64 found = next;
        next = scan(nextBlock, nextM);
        for (quint64 bits = found; bits != 0; bits &= bits - 1) {
            const int i = block + __builtin_ctzll(bits);
            const CellSpans::PassBar &p = pass[i];
            const int outside = limit.outside(p);
            const bool linesCovered = (outside & 0xff00) == 0;
            const CellSpans::WalkBar &b = walk[i];
            // A marked bar's cells hold the lowest tick, below cellsFrom.
            const qint32 lo = p.lo;
            const qint32 hi = ~p.notHi;
            if (!b.walked || lo < cellsFrom || hi > cellsTo) {
                stop = i;
                break;
            }
            const CellTickRows::Row *const low = &row(lo);
            const int lowest = low->center;
            // Rows fall as ticks rise: the bar's cells lie within the column's rows when both
            // ends do. Else drawn are its lowest cell where it lies below them, and its cells
            // above them, one a row: the first tick of the next row up, each.
            if (!(row(hi).center >= cellTop && lowest <= cellBottom)) {
                const quint8 *const kinds = kindsOf + b.first;
                qint32 t = lo;
                if (lowest >= cellTop) {
                    if (lowest > cellBottom) {
                        put(*low, colours[kinds[0]]);
                        cellBottom = lowest;
                    }
                    if (topNext == kUnknown)
                        topNext = w.rows->firstAbove(cellTop);
                    t = qMax(lo + 1, qMin(topNext, hi + 1));
                } else {
                    cellBottom = qMax(cellBottom, lowest);
                }
                if (OneRow && t <= hi) {
                    // A row a cell: the lowest tick at or above each row up from t's, read
                    // from the rows rather than each from the last. A row without a tick
                    // of its own writes the cell of the row above it, written again there.
                    const CellTickRows::Row &at = row(t);
                    put(at, colours[kinds[t - lo]]);
                    const CellTickRows::Row &highest = row(hi);
                    const qint32 *up = w.above + (at.center - w.aboveFrom);
                    for (int y = at.center - 1; y >= highest.center; --y, --up) {
                        const qint32 u = *up;
                        put(row(u), colours[kinds[u - lo]]);
                    }
                    cellTop = highest.center;
                    topNext = highest.next;
                } else if (t <= hi) {
                    // Counted from the lowest cell, as its rows and kinds are.
                    const qsizetype n = qsizetype(hi) - lo;
                    const qsizetype from = lo;
                    qsizetype k = qsizetype(t) - from;
                    const CellTickRows::Row *r;
                    do {
                        r = low + k;
                        put(*r, colours[kinds[k]]);
                        k = qsizetype(r->next) - from;
                    } while (k <= n);
                    cellTop = r->center;
                    topNext = r->next;
                }
            }
            if ((Thin || Side) && !linesCovered) {
                const qint32 spanLo = p.partLo;
                const qint32 spanHi = ~p.partNotHi;
                const int spanTop = row(spanHi).above;
                const int spanBottom = row(spanLo).bottom;
                if (!(spanTop >= lineTop && spanBottom <= lineBottom)) {
                    lineTop = qMin(lineTop, spanTop);
                    lineBottom = qMax(lineBottom, spanBottom);
                    if (Thin)
                        line(frameRgb, spanTop, spanBottom);
                    if (Side) {
                        const QRgb rgb = sideRgb[b.direction];
                        if (Thin)
                            line(rgb, row(lo + b.body[1]).above, row(lo + b.body[0]).bottom);
                        else
                            line(rgb, spanTop, spanBottom);
                    }
                }
            }
            limit.add(p);
        }
        block = nextBlock;
        m = nextM;
    }
    w.cellTop = cellTop;
    w.cellBottom = cellBottom;
    w.lineTop = lineTop;
    w.lineBottom = lineBottom;
    // The bounds grew where a bar lay beyond them, drawn or not.
    const TickHull::Bounds cellsIn = limit.cells();
    const TickHull::Bounds linesIn = limit.part();
    w.cellsDrew = w.cellsDrew || cellsIn.lo != w.cellsIn.lo || cellsIn.hi != w.cellsIn.hi;
    w.linesDrew = w.linesDrew || linesIn.lo != w.linesIn.lo || linesIn.hi != w.linesIn.hi;
    w.cellsIn = cellsIn;
    w.linesIn = linesIn;
    w.lines = lines;
    return stop;
}

// The outline of inclusive edges: a drawn rectangle covers width + 1 pixels.
void outline(QPainter *painter, const QRect &r)
{
    painter->drawRect(QRect(r.left(), r.top(), r.width() - 1, r.height() - 1));
}
} // namespace

void ChartPlot::drawCluster(QPainter *painter, int first, int last)
{
    // Local maps hide px() and py() in the loops below.
    const ChartPaint::AxisPixels px(mKeyTnAxis);
    const ChartPaint::AxisPixels py(mValueTnAxis);
    ClusterChart *c = chart;
    TnBaseProp *s = settings;
    const int type = c->clusterType1;
    const bool profile = clusterProfileMode;
    const bool reverse = c->chartType == 8;
    const double tick = c->priceStep;
    const double zoomFactor = zoom();

    const bool frameOn = s->getBool(QStringLiteral("ClusterFrame"));
    const QColor frameColor = s->getColor(QStringLiteral("ClusterFrameColor"));
    const bool textOn = s->getBool(QStringLiteral("ClusterShowText"));

    const ClusterMax &maxima = visibleMaxima ? c->visibleClusterMax : c->clusterMax;
    const qint64 maxVal = c->clusterMaxValue(type, maxima);
    const qint64 hiddenMax = c->hiddenTicks && type == Vol ? maxima.hiddenVolume : 0;
    if (maxVal == 0 && hiddenMax == 0)
        return;

    FootprintCells cells(*this, painter);
    FootprintCells::Half half;
    half.type = type;
    half.fill = profile ? s->getColor(QStringLiteral("LeftClusterProfileColor"))
                        : s->getColor(QStringLiteral("LeftClusterBackColor"));
    half.text = s->getColor(QStringLiteral("LeftClusterTextColor"));
    half.maxShow = maxValueShow;
    half.buySell = c->clusterUsesDelta();

    painter->setFont(valueFont);
    const QCPRange keys = mKeyTnAxis->range();
    const QCPRange values = mValueTnAxis->range();
    const int barW = px(keys.lower + 1) - px(keys.lower);
    const int rowH = py(values.upper - tick) - py(values.upper);
    // Under two pixels from a price to the next, the rows of p + tick / 2 and p - tick / 2,
    // each rounded, are at most two apart: a cell's body is its bottom row alone.
    const double rowPixels = tick * mValueTnAxis->axisRect()->rect().height()
            / (values.upper - values.lower);
    const bool rowsUnderPixel = mValueTnAxis->scaleType() == QCPAxis::stLinear
            && std::abs(rowPixels) < 1.99;
    const bool tpoLinesFit = cells.tpoLines && barW >= 6 * zoomFactor;

    int side = 0;
    if (clusterSideLine) {
        side = clusterSideWidth > 0 ? clusterSideWidth : chartPixel(zoomFactor);
        if (side * clusterSideRatio > barW)
            side = chartPixel(barW / clusterSideRatio);
        if (side < 2)
            side = 1;
    }
    const int halfSide = side / 2;

    const QString widthTemplate = cells.widthTemplate(type, maxVal);
    const QFontMetrics fm(valueFont);
    const QRect templateBox = fm.boundingRect(widthTemplate);
    const int w = templateBox.width();
    const int h = templateBox.height();
    // The normal size keeps the numbers apart; TPO letters only need their width.
    c->cellWidth = type == Classic ? w + side + 2 : qMax(w + side + 2, numberPitch(w, fm));
    c->cellHeight = h + 1;
    const bool showText = textOn && (type == Classic ? w <= barW : numbersKeepApart(w, barW, fm))
            && h <= rowH;
    half.showText = showText;
    // The widest number that keeps apart from the next bar's: a cell's hidden volume joins
    // its number only within it.
    const int textRoom = barW - numberPitch(0, fm);
    if (type == Classic)
        tpoLetterWidth = showText ? fm.horizontalAdvance(QLatin1Char('Q'))
                                  : int(qMax<qint64>(barW / qMax<qint64>(maxVal, 1), 2)) - 1;
    cells.setUpLabels(barW, widthTemplate);
    const bool frame = frameOn && barW > 10 * zoomFactor && rowH >= 2 * zoomFactor;
    if (first > last)
        return;
    const int textFlags = Qt::TextDontClip
            | (profile ? (Qt::AlignLeft | Qt::AlignVCenter) : int(Qt::AlignCenter));

    pens.begin(painter);
    ColumnMemory bodies;
    ChartPaint::PriceColumn bodyPrices(mValueTnAxis);
    ColumnMemory barLines;
    ChartPaint::PriceColumn linePrices(mValueTnAxis);
    // Zoomed out, the one-pixel cell bodies of a column and the bar lines of a column are
    // kept as runs and filled once. Two sets, as the cells of a bar lie one column right
    // of its lines; a set that holds the column the other adds to goes first.
    ColumnRuns cellRuns(painter);
    ColumnRuns lineRuns(painter);
    auto flushRuns = [&]() {
        cellRuns.flush();
        lineRuns.flush();
    };
    auto keep = [&](ColumnRuns &runs, ColumnRuns &other, int x, int top, int bottom, QRgb rgb) {
        if (other.holds(x))
            other.flush();
        runs.add(x, top, bottom, rgb);
    };
    // A vertical line as pens.vline() draws it in a one-pixel pen.
    auto barLine = [&](const QColor &color, int width, int x, int y0, int y1) {
        if (width == 0 && lineRuns.takes(color)) {
            const int top = qMin(y0, y1);
            if (cellRuns.holds(x))
                cellRuns.flush();
            // The lines of a column overlap: one run each would write its rows again.
            lineRuns.extend(x, top, top + qMax(1, qAbs(y1 - y0)) - 1, color.rgba());
            return;
        }
        flushRuns();
        pens.set(color, width);
        pens.vline(x, y0, y1);
    };
    const int count = int(c->bars.size());
    last = qMin(last, count - 1);
    // Zoomed out, the bodies of cells without marks are one column in a colour of a few,
    // kept as runs: taken as pixels here rather than from colors().
    const FootprintCells::Bodies bodyColours = cells.bodies(half);
    const bool plainBodies = !showText && !profile && type != Classic && bodyColours.valid
            && cellRuns.takes(half.fill);

    // pens.fill() of a cell's body: on the image, an opaque body at least two pixels wide
    // is set as its pixels, the rows fillRect() sets (its top row alone where it is under
    // two rows high), without the paint engine's set-up for each.
    const ImagePixels &bodyPixels = cellRuns.pixels();
    auto fillBody = [&](const QRect &r, const QColor &color) {
        const int width = r.right() - r.left() + 1;
        if (!bodyPixels || width < 2 || !color.isValid() || color.alpha() != 255) {
            pens.fill(r, color);
            return;
        }
        const QRgb rgb = color.rgba();
        const int bottom = r.bottom() - r.top() + 1 >= 2 ? r.bottom() : r.top();
        for (int y = r.top(); y <= bottom; ++y)
            bodyPixels.row(y, r.left(), r.right(), rgb);
    };
    ClusterChartItem *const bars = c->bars.data();
    // Bar edges i and i + 1, asked for in rising order.
    ChartPaint::BarColumns barX(px, mKeyTnAxis, last + 1);
    // A bar's right edge is the next one's left edge.
    int nextX0 = first <= last ? barX(qMax(0, first)) : 0;

    // Under a pixel a bar, what decides whether a bar draws anything comes from compact
    // copies of every bar but the last: a bar whose cells and lines lie within those its
    // column drew, with no keys or hidden levels to draw, is passed over reading only its
    // count of keys, and so is a block of such bars.
    const bool thinLines = !frame && frameOn && !profile && !reverse;
    const bool sideLines = clusterSideLine && !reverse;
    const bool spansUsable = CellSpans::enabled() && barW <= 0 && !showText && !frame
            && type != Classic && !tpoLinesFit && first <= last;
    const qsizetype spanned = spansUsable ? cellSpans.update(*c, type, c->deltaType) : 0;
    const CellSpans::Span *const spans = cellSpans.spans();
    const CellSpans::Block *const blocks = cellSpans.blocks();
    // Cell keys and hidden levels, which the copies do not hold, from the bar: a bar whose
    // keys were not counted, or that holds some, or hidden levels to draw, takes the loop.
    auto plainBar = [&](int i) {
        const ClusterChartItem &bar = bars[i];
        return bar.cellKeys == ChartDataItem::CellKeysNone
                && (hiddenMax == 0 || bar.hiddenLevels.isEmpty());
    };
    auto aboveView = [&](double p) { return p > values.upper && !priceEqual(p, values.upper); };
    auto belowView = [&](double p) { return p < values.lower && !priceEqual(p, values.lower); };
    // The tests of the loop below for a bar whose cells all lie in view, drawn at x0.
    auto cellsCovered = [&](int x0, double highest, double lowest) {
        return bodies.column == x0 && !aboveView(highest) && !belowView(lowest)
                && bodyPrices.covers(x0, highest, lowest);
    };
    auto linesCovered = [&](int x0, double high, double low, double bodyHigh, double bodyLow,
                            bool body) {
        if (thinLines)
            return linePrices.covers(x0, high, low);
        return !(sideLines && body) || linePrices.covers(x0, bodyHigh, bodyLow);
    };
    // Of a bar plainBar() takes.
    auto spanCovered = [&](const CellSpans::Span &s, int x0) {
        if (!(s.flags & CellSpans::Valid))
            return true;
        return (!(s.flags & CellSpans::HasCells) || cellsCovered(x0, s.highest, s.lowest))
                && linesCovered(x0, s.high, s.low, s.bodyHigh, s.bodyLow,
                                s.flags & CellSpans::HasBody);
    };
    // Of a block whose bars plainBar() takes; one without cells, lines or valid bars falls to
    // the bars.
    auto blockCovered = [&](const CellSpans::Block &b, int x0) {
        return cellsCovered(x0, b.highest, b.lowest)
                && linesCovered(x0, b.high, b.low, b.bodyHigh, b.bodyLow, true);
    };
    // One-column bodies without marks in colours that no bar field but its maxima (and its
    // position side, below) decides are drawn from the copies as well: the loop below for
    // such a bar, its cells' prices and values and its maxima read from the copies.
    const bool copyBodies = spanned > 0 && plainBodies && !(cells.reverse && type == Vol);
    const CellSpans::Cell *const cellCopies = cellSpans.cells();
    const qint32 *const tickCopies = cellSpans.ticks();
    const quint8 *const kindCopies = cellSpans.kinds();
    // bodyColours.of() decides by whether the value reaches its maximum and by its sign
    // alone: the colour of each kind, from values that stand for it.
    QRgb kindColours[4];
    for (int kind = 0; kind < 4; ++kind) {
        const qint64 max = kind & CellSpans::ReachesMax ? 1 : 2;
        kindColours[kind] = bodyColours.of(kind & CellSpans::Negative ? -1 : 1, max, max);
    }
    const CellSpans::Maxima *const maximaCopies = cellSpans.maxima();
    // The rows of the ticks in view, for the bars whose cells lie on whole ticks: mapped once
    // here instead of for each cell. Not for more ticks than a few per row.
    CellTickRows &tickRows = cellSpans.rows();
    const qint64 maxTicks = 16 * qint64(qMax(1, mValueTnAxis->axisRect()->rect().height())) + 64;
    const bool ticksOn = copyBodies && CellSpans::ticksEnabled()
            && tickRows.build(py, bodyPrices.usable, tick, values.lower, values.upper,
                              rowsUnderPixel, maxTicks, 4 * maxTicks);
    // The copies' ticks of each bar's cells and lines, against the ticks within the prices its
    // column holds: a bar within both is one spanCovered() passes over, told from 16 bytes
    // (in runFromTicks() below).
    const CellSpans::TickBar *const tickBars = cellSpans.tickBars();
    const int linePart = thinLines ? CellSpans::LineTicks
            : sideLines            ? CellSpans::BodyTicks
                                   : -1;
    // Cells also within the view.
    TickHull cellHull(tick, ticksOn ? TickHull::ceilTick(tick, values.lower) : 0,
                      ticksOn ? TickHull::floorTick(tick, values.upper) : -1);
    TickHull lineHull(tick, std::numeric_limits<qint32>::min() + 2,
                      std::numeric_limits<qint32>::max() - 1);
    auto onTicks = [&](const CellSpans::Span &s) {
        return ticksOn && (s.flags & CellSpans::OnTicks) && tickRows.holds(s.lowTick, s.highTick);
    };
    // Whether a bar plainBar() takes is drawn from the copies.
    auto fromCopy = [&](const CellSpans::Span &s) {
        return copyBodies && (s.flags & CellSpans::Valid)
                && (!(s.flags & CellSpans::HasCells)
                    || (!belowView(s.lowest) && !aboveView(s.highest)));
    };
    // Zoomed out the loop waits on memory: the records of the bars that will draw are asked
    // for well ahead, their cells once their records are in. A bar its copy tells will be
    // passed over (in the column known now, whose prices only grow) is not asked for, and
    // the distance ahead counts the bars asked for, as those passed over take no time.
    int ahead[kRecordsAhead];
    unsigned head = 0;
    unsigned tail = 0;
    unsigned cellsAsked = 0;
    int scanned = qMax(0, first);
    auto fetchAhead = [&](int i) {
        while (head != tail && ahead[head % kRecordsAhead] < i) {
            cellsAsked += cellsAsked == head;
            ++head;
        }
        while (tail - head < unsigned(kRecordsAhead) && scanned <= qMin(last, i + kScanAhead)) {
            const int j = scanned++;
            // Every bar's cellKeys, which plainBar() reads.
            __builtin_prefetch(&bars[j].cellKeys);
            if (j < spanned) {
                const CellSpans::Span &sp = spans[j];
                if (j < barX.columnEnd() && spanCovered(sp, nextX0))
                    continue;
                if (fromCopy(sp)) {
                    const CellSpans::Cell *list = cellCopies + sp.first;
                    if (onTicks(sp) && sp.count > 0) {
                        // The kinds of its cells, and its ticks unless they follow from its
                        // lowest.
                        if (!(sp.flags & CellSpans::EveryTick)) {
                            __builtin_prefetch(tickCopies + sp.first);
                            __builtin_prefetch(tickCopies + sp.first + sp.count - 1);
                        }
                        __builtin_prefetch(kindCopies + sp.first);
                        __builtin_prefetch(kindCopies + sp.first + sp.count - 1);
                        continue;
                    }
                    // The lines of its lowest and highest cells, where its reads begin.
                    for (int k = 0; k < sp.count; k += 4) {
                        if (k < 8 || k + 8 >= sp.count)
                            __builtin_prefetch(list + k);
                    }
                    if (sp.count > 0)
                        __builtin_prefetch(list + sp.count - 1);
                    continue;
                }
            }
            ahead[tail++ % kRecordsAhead] = j;
            const ClusterChartItem &bar = bars[j];
            // cellKeys to close: the fields read of every bar, on these two lines.
            __builtin_prefetch(&bar.cellKeys);
            __builtin_prefetch(&bar.close);
            // And the bar's maxima, which a cell that draws needs.
            __builtin_prefetch(type == Vol ? &bar.maxCellVolume : &bar.maxNegDeltaTick);
        }
        for (; cellsAsked != tail && cellsAsked - head < unsigned(kCellsAhead); ++cellsAsked) {
            const int j = ahead[cellsAsked % kRecordsAhead];
            const QList<ClusterCell> &next = bars[j].cells;
            const int m = int(next.size());
            if (m == 0)
                continue;
            const ClusterCell *d = next.constData();
            // A bar in the column known now reads its cells from each end up to the first its
            // column covers: about as many as ticks lie beyond the column's prices, and one.
            int low = 1;
            int high = 1;
            if (j < spanned && j < barX.columnEnd() && bodyPrices.any
                && bodyPrices.column == nextX0 && tick > 0) {
                const CellSpans::Span &sp = spans[j];
                low = int(qBound(1.0, (bodyPrices.low - sp.lowest) / tick + 2, 24.0));
                high = int(qBound(1.0, (sp.highest - bodyPrices.high) / tick + 2, 24.0));
            }
            low = qMin(low, m);
            high = qMin(high, m - low);
            for (int k = 0; k < low; ++k)
                __builtin_prefetch(&d[k].price);
            for (int k = m - high; k < m; ++k)
                __builtin_prefetch(&d[k].price);
        }
    };

    // The cells of drawFromCopy() for a bar onTicks() takes: the same tests and rows, read
    // from tickRows. Rows fall as ticks rise, so the cells a column covers are a run of
    // them: each cell that draws is found from the last without reading those between.
    // The cells' ticks are lowTick, highTick and, but for everyTick, those in ticks.
    auto cellsFromTicks = [&](qint32 lowTick, qint32 highTick, int n, const qint32 *ticks,
                              const quint8 *kinds, bool everyTick, int x0, int cellLeft) {
        const CellTickRows &rows = tickRows;
        // The first cell from k whose centre row lies above row.
        auto firstAbove = [&](int k, int row) {
            if (everyTick)
                return qMax(k, int(qMin<qint64>(rows.firstAbove(row) - lowTick, n)));
            int hi = n;
            while (k < hi) {
                const int mid = k + (hi - k) / 2;
                if (rows[ticks[mid]].center < row)
                    hi = mid;
                else
                    k = mid + 1;
            }
            return k;
        };
        int k = 0;
        if (bodies.column == x0) {
            const int top = bodies.top;
            const int bottom = bodies.bottom;
            const int lowest = rows[lowTick].center;
            if (rows[highTick].center >= top && lowest <= bottom)
                return;
            if (lowest >= top && lowest <= bottom)
                k = firstAbove(1, top);
        }
        const bool followed = cellHull.follows(bodyPrices.any, bodyPrices.column,
                                               bodyPrices.high, bodyPrices.low);
        qint32 drawnLow = std::numeric_limits<qint32>::max();
        qint32 drawnHigh = std::numeric_limits<qint32>::min();
        const ImagePixels &pixels = cellRuns.pixels();
        if (everyTick && pixels && k < n) {
            // Written into the image at once, what the runs would write at their flush: after
            // the runs kept before, and before the lines kept of the column.
            if (lineRuns.holds(cellLeft))
                lineRuns.flush();
            cellRuns.flush();
            qint32 t = lowTick + k;
            const CellTickRows::Row *r = &rows[t];
            pixels.column(cellLeft, r->top, r->bottom, kindColours[kinds[k]]);
            const double price = double(t) * tick;
            bodies.add(x0, r->center, r->center);
            bodyPrices.add(x0, price, price);
            drawnLow = t;
            // The cells after it that draw each lie in the row above the last one's top: the
            // first tick of the next row up, each.
            k = r->center == bodies.top ? int(r->next - lowTick) : firstAbove(k + 1, bodies.top);
            while (k < n) {
                t = lowTick + k;
                r = &rows[t];
                pixels.column(cellLeft, r->top, r->bottom, kindColours[kinds[k]]);
                k = int(r->next - lowTick);
            }
            if (t != drawnLow) {
                const double last = double(t) * tick;
                bodies.add(x0, r->center, r->center);
                bodyPrices.add(x0, last, last);
            }
            drawnHigh = t;
            k = n;
        }
        while (k < n) {
            const qint32 t = everyTick ? lowTick + k : ticks[k];
            const CellTickRows::Row &r = rows[t];
            // The cell's price: its tick times the step, exactly.
            const double price = double(t) * tick;
            bodies.add(x0, r.center, r.center);
            bodyPrices.add(x0, price, price);
            drawnLow = qMin(drawnLow, t);
            drawnHigh = t;
            if (lineRuns.holds(cellLeft))
                lineRuns.flush();
            cellRuns.put(cellLeft, r.top, r.bottom, kindColours[kinds[k]]);
            // Every cell up to the column's top row is covered now.
            const int top = bodies.top;
            k = everyTick && r.center == top ? int(r.next - lowTick) : firstAbove(k + 1, top);
        }
        // The ticks drawn (rising from the first) are the ticks the prices grew by.
        if (followed && drawnLow <= drawnHigh)
            cellHull.add(x0, drawnLow, drawnHigh, bodyPrices.any, bodyPrices.column,
                         bodyPrices.high, bodyPrices.low);
    };

    // Whether drawFromTicks() draws bar b: one fromCopy() takes whose cells are every tick
    // from its lowest, within the view and tickRows, and whose lines' ticks tickRows holds.
    const qint32 viewLowTick = ticksOn ? TickHull::ceilTick(tick, values.lower) : 0;
    const qint32 viewHighTick = ticksOn ? TickHull::floorTick(tick, values.upper) : -1;
    auto fromTicks = [&](const CellSpans::TickBar &b) {
        constexpr int need = CellSpans::Valid | CellSpans::EveryTick;
        if (!ticksOn || (b.flags & need) != need)
            return false;
        const CellSpans::Ticks &cellPart = b.parts[CellSpans::CellTicks];
        if (cellPart.lo < viewLowTick || cellPart.hi > viewHighTick
            || !tickRows.holds(cellPart.lo, cellPart.hi))
            return false;
        const CellSpans::Ticks &l = b.parts[CellSpans::LineTicks];
        const CellSpans::Ticks &o = b.parts[CellSpans::BodyTicks];
        return (!thinLines || tickRows.holds(l.lo, l.hi))
                && (!sideLines || !(b.flags & CellSpans::HasBody) || tickRows.holds(o.lo, o.hi));
    };
    // barLine() in the frame colour and the side colours, looked at once.
    struct LineColour
    {
        const QColor *color;
        QRgb rgb;
        bool takes;
    };
    LineColour lineColours[4];
    {
        const QColor *colours[4] = {&frameColor, &barSideUpColor, &barSideDownColor,
                                    &barSideFlatColor};
        for (int k = 0; k < 4; ++k)
            lineColours[k] = LineColour{colours[k], colours[k]->rgba(),
                                        lineRuns.takes(*colours[k])};
    }
    auto lineOf = [&](const LineColour &colour, int width, int x, int y0, int y1) {
        if (width == 0 && colour.takes) {
            const int top = qMin(y0, y1);
            if (cellRuns.holds(x))
                cellRuns.flush();
            lineRuns.extend(x, top, top + qMax(1, qAbs(y1 - y0)) - 1, colour.rgb);
            return;
        }
        barLine(*colour.color, width, x, y0, y1);
    };
    // drawFromCopy() of a bar fromTicks() takes, from its 32 bytes and tickRows: the prices
    // are the ticks times the step, and their rows those of the table.
    auto drawFromTicks = [&](const CellSpans::TickBar &b, int x0, int cellLeft) {
        const CellSpans::Ticks &cellPart = b.parts[CellSpans::CellTicks];
        cellsFromTicks(cellPart.lo, cellPart.hi, int(cellPart.hi - cellPart.lo) + 1, nullptr,
                       kindCopies + b.first, true, x0, cellLeft);
        const bool body = b.flags & CellSpans::HasBody;
        const bool sideDue = sideLines && body;
        if (thinLines || sideDue) {
            const CellSpans::Ticks &span = b.parts[thinLines ? CellSpans::LineTicks
                                                             : CellSpans::BodyTicks];
            const double spanHigh = double(span.hi) * tick;
            const double spanLow = double(span.lo) * tick;
            const bool priceCovered = linePrices.covers(x0, spanHigh, spanLow);
            const int spanTop = priceCovered ? 0 : tickRows[span.hi].above;
            const int spanBottom = priceCovered ? 0 : tickRows[span.lo].bottom;
            if (!priceCovered && !barLines.covers(x0, spanTop, spanBottom)) {
                barLines.add(x0, spanTop, spanBottom);
                const bool followed = lineHull.follows(linePrices.any, linePrices.column,
                                                       linePrices.high, linePrices.low);
                linePrices.add(x0, spanHigh, spanLow);
                if (followed)
                    lineHull.add(x0, span.lo, span.hi, linePrices.any, linePrices.column,
                                 linePrices.high, linePrices.low);
                if (thinLines)
                    lineOf(lineColours[0], 0, x0, spanTop, spanBottom);
                if (sideDue) {
                    const CellSpans::Ticks &o = b.parts[CellSpans::BodyTicks];
                    lineOf(lineColours[b.direction == 1 ? 1 : b.direction == -1 ? 2 : 3],
                           side > 1 ? side : 0, x0 - halfSide,
                           thinLines ? tickRows[o.lo].bottom : spanBottom,
                           thinLines ? tickRows[o.hi].above : spanTop);
                }
            }
        }
        c->labelStackUp = 0;
        c->labelStackDown = 0;
    };

    // A position side fills every cell of its bar in its colour (colors() without keys),
    // in runs where the colour is opaque: such a bar draws from the copies too. The side is
    // read from the record, beside the cellKeys plainBar() read.
    const bool sideCopies = posSideChart && cellRuns.takes(positionBuyColor)
            && cellRuns.takes(positionSellColor);
    auto positionOf = [&](int i) { return posSideChart ? bars[i].positionSide : 0; };
    // Such a bar's cell whose border differs from its fill, as the loop below draws it
    // (fill, then outline) once on a transparent image, kept by its rectangle's size and
    // colours: opaque, its pixels are those the painter writes at any whole offset.
    struct BorderStamp
    {
        int width;
        int height;
        QRgb fill;
        QRgb border;
        QPoint origin;
        ChartPaint::PixelRuns runs;
    };
    std::vector<BorderStamp> borderStamps;
    auto borderStamp = [&](int width, int height, const QColor &fill,
                           const QColor &border) -> const BorderStamp & {
        const QRgb f = fill.rgba();
        const QRgb b = border.rgba();
        for (const BorderStamp &st : borderStamps) {
            if (st.width == width && st.height == height && st.fill == f && st.border == b)
                return st;
        }
        // The outline of a rectangle under a pixel wide reaches back width - 1 columns.
        constexpr int margin = 2;
        const int back = qMin(0, width - 1);
        const int ahead = qMax(0, width - 1);
        QImage image(ahead - back + 1 + 2 * margin, height + 2 * margin,
                     QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        const QPoint origin(margin - back, margin);
        {
            QPainter stampPainter(&image);
            ChartPens stampPens;
            stampPens.begin(&stampPainter);
            const QRect r = edges(origin.x(), origin.y(), origin.x() + width - 1,
                                  origin.y() + height - 1);
            stampPens.fill(r, fill);
            stampPens.set(border);
            stampPens.noBrush();
            outline(&stampPainter, r);
        }
        borderStamps.push_back(
                BorderStamp{width, height, f, b, origin, ChartPaint::PixelRuns(image)});
        return borderStamps.back();
    };
    // A cell's limit mark as drawLimitMark() leaves it on the image, drawn by it once onto a
    // transparent one and kept by its highlight and the width the cell drew: at a whole
    // offset the same pixels blend. Null for a mark too large to keep.
    struct MarkRuns
    {
        const LimitCellState *highlight;
        int sizeA;
        bool drawn;
        // The runs' corner from the mark's centre.
        QPoint origin;
        ChartPaint::PixelRuns runs;
    };
    std::vector<MarkRuns> markRuns;
    auto markRunsOf = [&](const LimitCellState *hl, int sizeA) -> const MarkRuns * {
        for (const MarkRuns &m : markRuns) {
            if (m.highlight == hl && m.sizeA == sizeA)
                return &m;
        }
        constexpr int kLargest = 64;
        if (hl->maxDrawSize > kLargest)
            return nullptr;
        // drawLimitMark() draws within d + 1 of the centre.
        const int reach = qMax(hl->maxDrawSize, 0) + 2;
        QImage image(2 * reach + 1, 2 * reach + 1, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            QPainter markPainter(&image);
            drawLimitMark(&markPainter, hl, sizeA, rowH, QPoint(reach, reach));
        }
        QPoint offset;
        const QImage cut = cutToDrawn(image, offset);
        markRuns.push_back(MarkRuns{hl, sizeA, !cut.isNull(), offset - QPoint(reach, reach),
                                    ChartPaint::PixelRuns(cut)});
        return &markRuns.back();
    };
    // drawCell(k, top, bottom) draws cell k of the bar's copies in those rows; cells in the
    // kinds' colours may come from the ticks instead (byKind).
    auto drawFromCopy = [&](const CellSpans::Span &s, int x0, int cellLeft, const auto &rowTop,
                            bool byKind, const auto &drawCell) {
        const CellSpans::Cell *const list = cellCopies + s.first;
        const int n = s.count;
        auto priceAt = [&](int k) { return list[k].price; };
        const int lastCell = n - 1;
        bool allCovered = false;
        if (byKind && onTicks(s)) {
            cellsFromTicks(s.lowTick, s.highTick, n, tickCopies + s.first, kindCopies + s.first,
                           s.flags & CellSpans::EveryTick, x0, cellLeft);
            allCovered = true;
        } else if (n > 0 && bodies.column == x0) {
            const double lowest = s.lowest;
            const double highest = s.highest;
            if (bodyPrices.covers(x0, highest, lowest)) {
                allCovered = true;
            } else {
                const int y0 = py(highest);
                const int y1 = py(lowest);
                allCovered = bodies.covers(x0, qMin(y0, y1), qMax(y0, y1));
            }
        }
        for (int k = 0; k < n && !allCovered; ++k) {
            const double p = priceAt(k);
            if (aboveView(p))
                break;
            const int yc = py(p);
            if (bodies.covers(x0, yc, yc)) {
                if (k < lastCell) {
                    const int top = bodies.top;
                    const int bottom = bodies.bottom;
                    int m = lastCell;
                    if (bodyPrices.usable) {
                        // Rows fall as prices rise: the highest cell in the covered rows is
                        // the highest not above them, if it is not below them.
                        int lo = k;
                        int hi = lastCell + 1;
                        while (hi - lo > 1) {
                            const int mid = lo + (hi - lo) / 2;
                            if (py(priceAt(mid)) >= top)
                                lo = mid;
                            else
                                hi = mid;
                        }
                        m = lo > k && py(priceAt(lo)) <= bottom ? lo : k;
                    } else {
                        while (m > k) {
                            const int y = py(priceAt(m));
                            if (y >= top && y <= bottom)
                                break;
                            --m;
                        }
                    }
                    k = m;
                }
                continue;
            }
            const int bottom = py(p - tick / 2);
            bodies.add(x0, yc, yc);
            bodyPrices.add(x0, p, p);
            drawCell(k, rowTop(p, bottom), bottom);
        }

        const bool body = s.flags & CellSpans::HasBody;
        const bool sideDue = sideLines && body;
        if (thinLines || sideDue) {
            const double spanHigh = thinLines ? s.high : s.bodyHigh;
            const double spanLow = thinLines ? s.low : s.bodyLow;
            const bool priceCovered = linePrices.covers(x0, spanHigh, spanLow);
            const int spanTop = priceCovered ? 0 : py(spanHigh + tick / 2);
            const int spanBottom = priceCovered ? 0 : py(spanLow - tick / 2);
            if (!priceCovered && !barLines.covers(x0, spanTop, spanBottom)) {
                barLines.add(x0, spanTop, spanBottom);
                linePrices.add(x0, spanHigh, spanLow);
                if (thinLines)
                    barLine(frameColor, 0, x0, spanTop, spanBottom);
                if (sideDue) {
                    const QColor &color = s.direction == 1
                            ? barSideUpColor
                            : s.direction == -1 ? barSideDownColor : barSideFlatColor;
                    barLine(color, side > 1 ? side : 0, x0 - halfSide,
                            thinLines ? py(s.bodyLow - tick / 2) : spanBottom,
                            thinLines ? py(s.bodyHigh + tick / 2) : spanTop);
                }
            }
        }
        c->labelStackUp = 0;
        c->labelStackDown = 0;
    };

    // With the bars' ticks the loop reads them and their copies in order, which the processor
    // streams; asked for ahead are each bar's count of keys, and once its copy is in, the
    // kinds of its cells (a bar that draws is most of the time a bar that will).
    int keysAsked = qMax(0, first);
    auto streamAhead = [&](int i) {
        for (const int end = qMin(last, i + kScanAhead / 2); keysAsked <= end; ++keysAsked) {
            const int j = keysAsked;
            __builtin_prefetch(&bars[j].cellKeys);
            const int k = j - kScanAhead / 4;
            if (k >= first && k < spanned) {
                const CellSpans::TickBar &b = tickBars[k];
                const CellSpans::Ticks &t = b.parts[CellSpans::CellTicks];
                if (b.flags & CellSpans::EveryTick) {
                    __builtin_prefetch(kindCopies + b.first);
                    __builtin_prefetch(kindCopies + b.first + (t.hi - t.lo));
                }
            }
        }
    };
    // The bars from i that plainBar() takes, while each is passed over as the loop below passes
    // it or drawn by drawFromTicks() as a body of one column written into the image: the same
    // tests, rows, writes and runs, in a loop of their own with the columns' state in locals.
    // Returns the first bar left to the loop, with nextX0 its left edge.
    const ImagePixels &cellPixels = cellRuns.pixels();
    // Whether drawFromTicks() keeps each line it draws as a run.
    const bool lineRunsFast = (!thinLines || lineColours[0].takes)
            && (!sideLines
                || (side <= 1 && lineColours[1].takes && lineColours[2].takes
                    && lineColours[3].takes));
    const bool runsFast = ticksOn && cellPixels && lineRunsFast;
    const bool tickLoop = ticksOn && CellSpans::tickLoopEnabled();
    std::vector<LineRun> lineRunsKept;
    // A keyed cell's body where it is not a run, as the bars' own pass draws it (fillBody()
    // and the outline); an opaque fill and border stamped as drawn once.
    auto keyedBody = [&](const QRect &r, const QColor &fill, const QColor &border) {
        if (border != fill && fill.alpha() == 255 && border.alpha() == 255) {
            const BorderStamp &st = borderStamp(r.width(), r.height(), fill, border);
            const QPoint at = r.topLeft() - st.origin;
            if (bodyPixels.writable(at.x(), at.y())
                && bodyPixels.writable(at.x() + st.runs.width() - 1, at.y() + st.runs.height() - 1)
                && bodyPixels.blend(st.runs, at)) {
                // The pen and brush the outline leaves.
                pens.set(border);
                pens.noBrush();
                return;
            }
        }
        fillBody(r, fill);
        if (border != fill) {
            pens.set(border);
            pens.noBrush();
            outline(painter, r);
        }
    };
    // The cell colours, whose name the tick loop gives its hull of the cells' ticks.
    const FootprintCells &footprint = cells;
    // The cells of a bar with keys that draw a key: its limit and big-trade keys, and its buy
    // and sell keys where the half shows them.
    std::vector<int> keyedCells;
    auto runFromTicks = [&](int i) {
        const int stopAt = qMin(int(spanned), last + 1);
        // The settings and copies the loop reads, in locals: captured, each would be read
        // through the closure again after every pixel's store.
        const bool thin = thinLines;
        const bool sideOn = sideLines;
        const int linePartOf = linePart;
        const int sideWidth = side;
        const bool fast = runsFast;
        const double step = tick;
        const quint8 *const kindsOf = kindCopies;
        const CellSpans::TickBar *const ticksOf = tickBars;
        const CellSpans::WalkBar *const walkOf = cellSpans.walkBars();
        const CellSpans::PassBar *const passOf =
                cellSpans.passBars(linePart < 0 ? CellSpans::LineTicks : CellSpans::Part(linePart));
        const ClusterChartItem *const records = bars;
        QRgb lineRgb[4];
        for (int k = 0; k < 4; ++k)
            lineRgb[k] = lineColours[k].rgb;
        const CellTickRows &rows = tickRows;
        // The ticks fromTicks() takes of cells, within the view and the rows, and of lines.
        const qint32 cellsFrom = qMax(viewLowTick, rows.from());
        const qint32 cellsTo = qMin(viewHighTick, rows.to());
        const qint32 rowsFrom = rows.from();
        const qint32 rowsTo = rows.to();
        const ImagePixels pixels = cellPixels;
        const qsizetype stride = pixels.stride();
        const int writableTop = pixels.topRow();
        const int writableBottom = pixels.bottomRow();
        const CellTickRows::Row *const rowBase = rowsFrom <= rowsTo ? &rows[rowsFrom] : nullptr;
        auto row = [rowBase, rowsFrom](qint32 t) -> const CellTickRows::Row & {
            return rowBase[t - rowsFrom];
        };
        QRgb colours[4];
        std::copy(kindColours, kindColours + 4, colours);
        TickHull cells = cellHull;
        TickHull lines = lineHull;
        cells.follow(bodyPrices.any, bodyPrices.column, bodyPrices.high, bodyPrices.low);
        lines.follow(linePrices.any, linePrices.column, linePrices.high, linePrices.low);
        int x0 = nextX0;
        // Bars before columnEnd lie in x0.
        int columnEnd = barX.columnEnd();
        // The column's state in locals, settled into the painter's when the loop leaves the
        // column: the rows its cells and its lines cover (top below bottom while none), and
        // the hulls' bounds in it, which grow by the ticks drawn. Drawn ticks lie within the
        // view and the rows, so the clips of the hulls leave them as they are; and the bounds
        // lie within the prices the column held, so adding them to its prices adds the ticks
        // drawn alone.
        constexpr int kNoTop = std::numeric_limits<int>::max();
        constexpr int kNoBottom = std::numeric_limits<int>::min();
        int cellTop = bodies.column == x0 ? bodies.top : kNoTop;
        int cellBottom = bodies.column == x0 ? bodies.bottom : kNoBottom;
        int lineTop = barLines.column == x0 ? barLines.top : kNoTop;
        int lineBottom = barLines.column == x0 ? barLines.bottom : kNoBottom;
        // Without lines to test, the lines' bounds hold every tick.
        using Bounds = TickHull::Bounds;
        constexpr Bounds none{std::numeric_limits<qint32>::max(),
                              std::numeric_limits<qint32>::min()};
        constexpr Bounds everyTick{std::numeric_limits<qint32>::min(),
                                   std::numeric_limits<qint32>::max()};
        Bounds cellsIn = cells.at(x0);
        Bounds linesIn = linePartOf < 0 ? everyTick : lines.at(x0);
        const Bounds noLines = linePartOf < 0 ? everyTick : none;
        auto within = [](const CellSpans::Ticks &t, const Bounds &in) {
            return t.lo == CellSpans::kNone || (t.lo >= in.lo && t.hi <= in.hi);
        };
        bool cellsDrew = false;
        bool linesDrew = false;
        // pixels.columnStart() of the column the cells were last drawn in.
        int startColumn = std::numeric_limits<int>::min();
        uchar *start = nullptr;
        // The last column whose hulls grew, and their bounds there, for grow() once after the
        // loop.
        struct Grown
        {
            bool any = false;
            int column = 0;
            TickHull::Bounds bounds{0, 0};
        };
        Grown cellsGrown;
        Grown linesGrown;
        // The column's bar lines, written once it is done: the lines of a column lie in
        // the column of the cells of the one before it (after, with time reversed), drawn
        // before them.
        std::vector<LineRun> &columnLines = lineRunsKept;
        if (columnLines.size() < 64)
            columnLines.resize(64);
        int linesKept = 0;
        auto settleColumn = [&]() {
            writeLineRuns(pixels, x0, columnLines.data(), columnLines.data() + linesKept);
            linesKept = 0;
            if (cellTop <= cellBottom)
                bodies = ColumnMemory{x0, cellTop, cellBottom};
            if (lineTop <= lineBottom)
                barLines = ColumnMemory{x0, lineTop, lineBottom};
            if (cellsDrew) {
                bodyPrices.add(x0, double(cellsIn.hi) * step, double(cellsIn.lo) * step);
                cellsGrown = Grown{true, x0, cellsIn};
            }
            if (linesDrew) {
                linePrices.add(x0, double(linesIn.hi) * step, double(linesIn.lo) * step);
                linesGrown = Grown{true, x0, linesIn};
            }
        };
        // The side colour of each direction from -1.
        const QRgb sideRgb[3] = {lineRgb[2], lineRgb[3], lineRgb[1]};
        // The cells' runs kept before the loop, written before its first pixel: none are kept
        // in it. Their column is not the one of the lines' runs, so the order of the two does
        // not matter. The lines' runs of x0 go before the lines the loop writes there.
        if (fast) {
            cellRuns.flush();
            if (lineRuns.holds(x0 + 1) || lineRuns.holds(x0))
                lineRuns.flush();
        }
        // The records of bars with keys ahead, then their cells' keys, then the keys those
        // hold: a bar with keys reads each of its cells.
        int recordsAsked = i;
        int cellsAsked = i;
        int keysAsked = i;
        auto askKeysAhead = [&](int at) {
            for (const int to = qMin(stopAt - 1, at + kRecordsAhead); recordsAsked <= to;
                 ++recordsAsked) {
                if (ticksOf[recordsAsked].flags & CellSpans::Keyed)
                    __builtin_prefetch(&records[recordsAsked].cells);
            }
            for (const int to = qMin(stopAt - 1, at + kCellsAhead); cellsAsked <= to;
                 ++cellsAsked) {
                if (!(ticksOf[cellsAsked].flags & CellSpans::Keyed))
                    continue;
                const QList<ClusterCell> &list = records[cellsAsked].cells;
                const ClusterCell *const d = list.constData();
                for (qsizetype m = 0, n = list.size(); m < n; ++m)
                    __builtin_prefetch(&d[m].highlightKeys);
            }
            for (const int to = qMin(stopAt - 1, at + kCellsAhead / 2); keysAsked <= to;
                 ++keysAsked) {
                if (!(ticksOf[keysAsked].flags & CellSpans::Keyed))
                    continue;
                for (const ClusterCell &cell : records[keysAsked].cells) {
                    const qint64 *const keys = cell.highlightKeys;
                    __builtin_prefetch(keys);
                }
            }
        };
        // Before the painter or a mark draws: the runs and the column's lines kept so far.
        auto drawnBefore = [&]() {
            cellRuns.flush();
            lineRuns.flush();
            writeLineRuns(pixels, x0, columnLines.data(), columnLines.data() + linesKept);
            linesKept = 0;
        };
        // Lines are drawn in x0 alone: fast, the side line is one pixel wide.
        auto lineRun = [&](LineRun *kept, QRgb rgb, int y0, int y1) {
            const int top = qMin(y0, y1);
            *kept = LineRun{top, top + qMax(1, qAbs(y1 - y0)) - 1, rgb};
        };
        // Whether every row of the table is writable: rows fall as ticks rise.
        const bool rowsWritable = rowBase && row(rowsTo).top >= writableTop
                && row(rowsFrom).bottom <= writableBottom;
        // The bars whose keys or hidden levels draw, marked in their copies or read from
        // their records.
        const bool hidden = hiddenMax > 0;
        const bool marked = CellSpans::keyMarksEnabled();
        const quint8 keyMarks = CellSpans::Keyed | (hidden ? CellSpans::Hidden : 0);
        // The last bar whose record is asked for ahead of the loop.
        const int askedTo = marked ? -1 : last - kScanAhead / 2;
        const bool sides = posSideChart;
        // The columns walkColumn() draws: all but their last bar, whose cells may be wider.
        const bool walks = fast && marked && !sides && rowBase;
        int (*const walkOfLines)(ColumnWalk &, int, int) = rowsUnderPixel
                ? (thin ? (sideOn ? walkColumn<true, true, true> : walkColumn<true, false, true>)
                        : (sideOn ? walkColumn<false, true, true> : walkColumn<false, false, true>))
                : (thin ? (sideOn ? walkColumn<true, true, false> : walkColumn<true, false, false>)
                        : (sideOn ? walkColumn<false, true, false>
                                  : walkColumn<false, false, false>));
        ColumnWalk walk{};
        walk.pass = passOf;
        walk.walk = walkOf;
        walk.kinds = kindsOf;
        walk.rows = &rows;
        walk.above = rows.aboveRows();
        walk.aboveFrom = rows.aboveFrom();
        walk.rowBase = rowBase;
        walk.rowsFrom = rowsFrom;
        // And of those the ticks whose rows are writable: rows fall as ticks rise.
        walk.cellsFrom = cellsFrom;
        walk.cellsTo = cellsTo;
        if (walks && !rowsWritable) {
            qint32 lo = cellsFrom;
            qint32 hi = cellsTo + 1;
            while (lo < hi) {
                const qint32 mid = lo + (hi - lo) / 2;
                if (row(mid).bottom <= writableBottom)
                    hi = mid;
                else
                    lo = mid + 1;
            }
            walk.cellsFrom = lo;
            lo = cellsFrom - 1;
            hi = cellsTo;
            while (lo < hi) {
                const qint32 mid = lo + (hi - lo + 1) / 2;
                if (row(mid).top >= writableTop)
                    lo = mid;
                else
                    hi = mid - 1;
            }
            walk.cellsTo = lo;
        }
        walk.colours = colours;
        walk.frameRgb = lineRgb[0];
        walk.sideRgb = sideRgb;
        walk.stride = stride;
        int j = i;
        while (j < stopAt) {
            if (j >= columnEnd) {
                const int x = barX(j);
                columnEnd = barX.columnEnd();
                // Columns follow the bars in one direction: one left is not met again.
                if (x != x0) {
                    settleColumn();
                    x0 = x;
                    // The lines of a column lie left of its cells: runs kept of the cells'
                    // column are ones of earlier bars, written before its cells.
                    if (lineRuns.holds(x0 + 1))
                        lineRuns.flush();
                    cellTop = lineTop = kNoTop;
                    cellBottom = lineBottom = kNoBottom;
                    cellsIn = none;
                    linesIn = noLines;
                    cellsDrew = linesDrew = false;
                }
            }
            // The bars of the column its cells and lines cover.
            const int passEnd = qMin(stopAt, columnEnd);
            const int walkEnd = passEnd < columnEnd ? passEnd : columnEnd - 1;
            // A marked bar stops the walk at once.
            if (walks && j < walkEnd && passOf[j].lo != std::numeric_limits<qint32>::min()) {
                if (startColumn != x0 + 1) {
                    startColumn = x0 + 1;
                    start = pixels.columnStart(x0 + 1);
                }
                if (start) {
                    const size_t room = size_t(linesKept) + 2 * size_t(walkEnd - j);
                    if (columnLines.size() < room)
                        columnLines.resize(qMax(room, 2 * columnLines.size()));
                    walk.start = start;
                    walk.cellTop = cellTop;
                    walk.cellBottom = cellBottom;
                    walk.lineTop = lineTop;
                    walk.lineBottom = lineBottom;
                    walk.cellsIn = cellsIn;
                    walk.linesIn = linesIn;
                    walk.cellsDrew = cellsDrew;
                    walk.linesDrew = linesDrew;
                    walk.lines = columnLines.data() + linesKept;
                    j = walkOfLines(walk, j, walkEnd);
                    cellTop = walk.cellTop;
                    cellBottom = walk.cellBottom;
                    lineTop = walk.lineTop;
                    lineBottom = walk.lineBottom;
                    cellsIn = walk.cellsIn;
                    linesIn = walk.linesIn;
                    cellsDrew = walk.cellsDrew;
                    linesDrew = walk.linesDrew;
                    linesKept = int(walk.lines - columnLines.data());
                }
            }
            bool linesCovered = true;
            bool keyed = false;
            auto covered = [&](const CellSpans::TickBar &b) {
                linesCovered = linePartOf < 0 || within(b.parts[linePartOf], linesIn);
                return linesCovered && within(b.parts[CellSpans::CellTicks], cellsIn);
            };
            if (marked) {
                j = firstOutside(passOf, j, passEnd, cellsIn, linesIn);
                for (; j < passEnd; j = firstOutside(passOf, j + 1, passEnd, cellsIn, linesIn)) {
                    const CellSpans::PassBar &p = passOf[j];
                    linesCovered = (p.partLo >= linesIn.lo) & (p.partNotHi >= ~linesIn.hi);
                    if (p.lo != std::numeric_limits<qint32>::min())
                        break;
                    // Marked: its flags tell whether its keys draw, its TickBar whether the
                    // column covers it.
                    const CellSpans::TickBar &b = ticksOf[j];
                    keyed = b.flags & keyMarks;
                    if (keyed || !covered(b))
                        break;
                }
            } else {
                for (; j < passEnd; ++j) {
                    if (j <= askedTo)
                        __builtin_prefetch(&records[j + kScanAhead / 2].cellKeys);
                    const ClusterChartItem &bar = records[j];
                    keyed = bar.cellKeys != ChartDataItem::CellKeysNone
                            || (hidden && !bar.hiddenLevels.isEmpty());
                    if (keyed || !covered(ticksOf[j]))
                        break;
                }
            }
            if (j == passEnd)
                continue;
            // A bar with cell keys is drawn here too, the cells with keys as the loop draws
            // them; one with hidden levels to draw is left to it.
            if (keyed && hidden && !records[j].hiddenLevels.isEmpty())
                break;
            // The bar draws: as drawFromTicks() draws it (the tests of fromTicks()), or left to
            // the loop.
            // Within the column the bar's right edge is its left one.
            if (!fast || (j + 1 >= columnEnd && barX(j + 1) - x0 - sideWidth - 1 >= 2)
                || (sides && records[j].positionSide != 0))
                break;
            // Its ticks, from its WalkBar or its TickBar.
            qint32 lo;
            int n;
            bool body = true;
            CellSpans::Ticks lineTicks;
            CellSpans::Ticks bodyTicks;
            quint32 first;
            int direction;
            const CellSpans::WalkBar &w = walkOf[j];
            if (marked && w.walked) {
                const CellSpans::PassBar &p = passOf[j];
                lo = p.lo;
                const qint32 hi = ~p.notHi;
                n = int(hi - lo) + 1;
                // Its lines lie within its cells, and those within the rows where they lie in
                // the view.
                if (!(lo >= cellsFrom && hi <= cellsTo))
                    break;
                lineTicks = CellSpans::Ticks{p.partLo, ~p.partNotHi};
                bodyTicks = CellSpans::Ticks{lo + w.body[0], lo + w.body[1]};
                first = w.first;
                direction = w.direction;
            } else {
                const CellSpans::TickBar &b = ticksOf[j];
                const CellSpans::Ticks &cellPart = b.parts[CellSpans::CellTicks];
                constexpr int need = CellSpans::Valid | CellSpans::EveryTick;
                body = b.flags & CellSpans::HasBody;
                lineTicks = b.parts[CellSpans::LineTicks];
                bodyTicks = b.parts[CellSpans::BodyTicks];
                if (!((b.flags & need) == need && cellPart.lo >= cellsFrom
                      && cellPart.hi <= cellsTo
                      && (!thin || (lineTicks.lo >= rowsFrom && lineTicks.hi <= rowsTo))
                      && (!(sideOn && body)
                          || (bodyTicks.lo >= rowsFrom && bodyTicks.hi <= rowsTo))))
                    break;
                lo = cellPart.lo;
                n = int(cellPart.hi - lo) + 1;
                first = b.first;
                direction = b.direction == 1 ? 2 : b.direction == -1 ? 0 : 1;
            }
            const bool sideDue = sideOn && body;
            // The rows of the bar's cells, from its lowest.
            const CellTickRows::Row *const cellRows = rowBase + (lo - rowsFrom);
            const int lowest = cellRows[0].center;
            const int highest = cellRows[n - 1].center;
            int k = 0;
            // Rows fall as ticks rise: within the column's rows when both ends are.
            const bool draws = !(highest >= cellTop && lowest <= cellBottom);
            if (draws && lowest >= cellTop && lowest <= cellBottom)
                k = qMax(1, int(qMin<qint64>(rows.firstAbove(cellTop) - lo, n)));
            if (keyed) {
                // The loop's cells, those with keys among them: each cell whose row the column
                // does not cover draws its body, and a cell with keys its marks after it, over
                // what was drawn before.
                askKeysAhead(j);
                ClusterChartItem &bar = bars[j];
                if (bar.cells.size() != n)
                    break;
                const ClusterCell *const list = bar.cells.constData();
                keyedCells.clear();
                bool bigTrades = false;
                // Without keys in its count its cells are not read, as its own pass does.
                for (int m = 0, end = ChartPaint::hasCellKeys(bar) ? n : 0; m < end; ++m) {
                    const qint64 *keys = list[m].highlightKeys;
                    if (keys[CellLimitKey] || keys[CellCenterKey]
                        || (half.buySell && (keys[CellBuyKey] || keys[CellSellKey]))) {
                        bigTrades = bigTrades || keys[CellCenterKey];
                        keyedCells.push_back(m);
                    }
                }
                if (bigTrades)
                    break;
                linesCovered = linePartOf < 0 || within(ticksOf[j].parts[linePartOf], linesIn);
                const int x1 = j + 1 < columnEnd ? x0 : barX(j + 1);
                const int cellLeft = x0 + 1;
                const int cellRight = x1 - sideWidth - 1;
                const int xc = x0 + barW / 2;
                const quint8 *const kinds = kindsOf + first;
                qint64 negMax = 0;
                const qint64 barMax =
                        keyedCells.empty() ? 0 : bar.maxClusterValue(type, c->deltaType, negMax);
                int from = -1;
                int to = -1;
                size_t nextKeyed = 0;
                for (int m = 0; m < n; ++m) {
                    const CellTickRows::Row &r = cellRows[m];
                    const bool covered = r.center >= cellTop && r.center <= cellBottom;
                    const bool hasKeys =
                            nextKeyed < keyedCells.size() && keyedCells[nextKeyed] == m;
                    if (covered && !hasKeys)
                        continue;
                    if (!covered) {
                        cellTop = qMin(cellTop, r.center);
                        cellBottom = qMax(cellBottom, r.center);
                        from = from < 0 ? m : from;
                        to = m;
                    }
                    if (!hasKeys) {
                        pixels.column(cellLeft, r.top, r.bottom, colours[kinds[m]]);
                        continue;
                    }
                    ++nextKeyed;
                    const ClusterCell &cell = list[m];
                    const qint64 v = clusterCellValue(cell, type, c->deltaType);
                    const FootprintCells::Colors col =
                            footprint.colors(half, bar, cell, v, barMax, negMax, QColor(), true);
                    int drawnWidth = 1;
                    if (!covered) {
                        const QRect full = edges(cellLeft, r.top, cellRight, r.bottom);
                        if (full.right() - full.left() + 1 < 2 && col.border == col.fill
                            && cellRuns.takes(col.fill)) {
                            pixels.column(cellLeft, r.top, r.bottom, col.fill.rgba());
                        } else {
                            drawnBefore();
                            keyedBody(full, col.fill, col.border);
                        }
                        drawnWidth = full.width();
                    }
                    for (const LimitCellState *hl : col.marks) {
                        if (!hl)
                            continue;
                        drawnBefore();
                        const QPoint centre(xc, r.center);
                        const MarkRuns *mark = markRunsOf(hl, drawnWidth);
                        if (!mark
                            || (mark->drawn && !pixels.blend(mark->runs, centre + mark->origin)))
                            drawLimitMark(painter, hl, drawnWidth, rowH, centre);
                    }
                }
                if (from >= 0) {
                    cellsIn.lo = qMin(cellsIn.lo, lo + from);
                    cellsIn.hi = qMax(cellsIn.hi, lo + to);
                    cellsDrew = true;
                }
            } else if (draws && k < n) {
                const int cellLeft = x0 + 1;
                const quint8 *const kinds = kindsOf + first;
                // The first cell drawn; those after it each lie in the row above the last
                // one's top: the first tick of the next row up, each.
                const CellTickRows::Row *r = &cellRows[k];
                const int from = k;
                auto drawCells = [&](const auto &put) {
                    put(*r, colours[kinds[k]]);
                    cellTop = qMin(cellTop, r->center);
                    cellBottom = qMax(cellBottom, r->center);
                    k = r->center == cellTop
                            ? int(r->next - lo)
                            : qMax(k + 1, int(qMin<qint64>(rows.firstAbove(cellTop) - lo, n)));
                    int to = from;
                    while (k < n) {
                        to = k;
                        r = &cellRows[k];
                        put(*r, colours[kinds[k]]);
                        k = int(r->next - lo);
                    }
                    if (to != from) {
                        cellTop = qMin(cellTop, r->center);
                        cellBottom = qMax(cellBottom, r->center);
                    }
                    return to;
                };
                // pixels.column() of the cells' rows, written here where all the bar's rows
                // are writable: rows fall as ticks rise, those of its highest cell's top to its
                // lowest's bottom.
                if (startColumn != cellLeft) {
                    startColumn = cellLeft;
                    start = pixels.columnStart(cellLeft);
                }
                int drawnTo;
                if (start
                    && (rowsWritable
                        || (cellRows[n - 1].top >= writableTop
                            && cellRows[0].bottom <= writableBottom))) {
                    drawnTo = drawCells([start, stride](const CellTickRows::Row &row, QRgb rgb) {
                        uchar *p = start + qsizetype(row.top) * stride;
                        *reinterpret_cast<QRgb *>(p) = rgb;
                        for (int y = row.top + 1; y <= row.bottom; ++y)
                            *reinterpret_cast<QRgb *>(p += stride) = rgb;
                    });
                } else {
                    drawnTo = drawCells([&pixels, cellLeft](const CellTickRows::Row &row, QRgb rgb) {
                        pixels.column(cellLeft, row.top, row.bottom, rgb);
                    });
                }
                cellsIn.lo = qMin(cellsIn.lo, lo + from);
                cellsIn.hi = qMax(cellsIn.hi, lo + drawnTo);
                cellsDrew = true;
            }
            // Ticks within the hull of the column's lines are prices within its prices (the
            // hull follows them): nothing to draw then.
            if ((thin || sideDue) && !linesCovered) {
                const CellSpans::Ticks &span = thin ? lineTicks : bodyTicks;
                const int spanTop = row(span.hi).above;
                const int spanBottom = row(span.lo).bottom;
                if (!(spanTop >= lineTop && spanBottom <= lineBottom)) {
                    lineTop = qMin(lineTop, spanTop);
                    lineBottom = qMax(lineBottom, spanBottom);
                    linesIn.lo = qMin(linesIn.lo, span.lo);
                    linesIn.hi = qMax(linesIn.hi, span.hi);
                    linesDrew = true;
                    if (linesKept + 2 > int(columnLines.size()))
                        columnLines.resize(2 * columnLines.size());
                    LineRun *kept = columnLines.data() + linesKept;
                    linesKept += int(thin) + int(sideDue);
                    if (thin)
                        lineRun(kept++, lineRgb[0], spanTop, spanBottom);
                    if (sideDue) {
                        lineRun(kept, sideRgb[direction],
                                thin ? row(bodyTicks.lo).bottom : spanBottom,
                                thin ? row(bodyTicks.hi).above : spanTop);
                    }
                }
            }
            ++j;
        }
        settleColumn();
        if (cellsGrown.any)
            cells.grow(cellsGrown.column, cellsGrown.bounds.lo, cellsGrown.bounds.hi);
        if (linesGrown.any)
            lines.grow(linesGrown.column, linesGrown.bounds.lo, linesGrown.bounds.hi);
        // Grown or not, the hulls follow the prices now.
        cells.settle(bodyPrices.any, bodyPrices.column, bodyPrices.high, bodyPrices.low);
        lines.settle(linePrices.any, linePrices.column, linePrices.high, linePrices.low);
        cellHull = cells;
        lineHull = lines;
        keysAsked = qMax(keysAsked, qMin(last, j + kScanAhead / 2) + 1);
        nextX0 = j < columnEnd ? x0 : barX(j);
        return j;
    };
    qsizetype barTextsFrom = mLateTexts.size();
    for (int i = qMax(0, first); i <= last; ++i) {
        if (ticksOn)
            streamAhead(i);
        else
            fetchAhead(i);
        const bool plain = i < spanned && plainBar(i);
        // The loop draws bars with cell keys too, but not their hidden levels.
        if (tickLoop && i < spanned
            && (plain || hiddenMax == 0 || bars[i].hiddenLevels.isEmpty())) {
            const int j = runFromTicks(i);
            if (j > i) {
                // What the bars' own passes leave: no labels under a pixel a bar.
                c->labelStackUp = 0;
                c->labelStackDown = 0;
                i = j - 1;
                continue;
            }
        } else if (plain) {
            const int x0 = nextX0;
            bool passed = false;
            int to = i + 1;
            if (i % CellSpans::kBlock == 0 && i + CellSpans::kBlock <= spanned
                && i + CellSpans::kBlock <= qMin(last + 1, barX.columnEnd())
                && blockCovered(blocks[i / CellSpans::kBlock], x0)) {
                passed = true;
                for (int j = i + 1; j < i + CellSpans::kBlock && passed; ++j)
                    passed = plainBar(j);
                if (passed)
                    to = i + CellSpans::kBlock;
            }
            if (!passed)
                passed = spanCovered(spans[i], x0);
            if (passed) {
                // What the bars' own passes leave: no labels under a pixel a bar.
                c->labelStackUp = 0;
                c->labelStackDown = 0;
                nextX0 = barX(to);
                i = to - 1;
                continue;
            }
        }
        const int x0 = nextX0;
        const int x1 = barX(i + 1);
        const int columnTop = showText ? vertColumnTop(i) : INT_MAX;
        nextX0 = x1;
        const int cellLeft = x0 + 1;
        const int cellRight = x1 - side - 1;
        auto rowTop = [&](double p, int bottom) {
            return rowsUnderPixel ? bottom : qMin(py(p + tick / 2) + 2, bottom);
        };
        // A bar held long or short takes its side's colour: not one of the kinds' colours.
        if (plain && cellRight - cellLeft + 1 < 2 && fromTicks(tickBars[i]) && positionOf(i) == 0) {
            drawFromTicks(tickBars[i], x0, cellLeft);
            continue;
        }
        if (plain && cellRight - cellLeft + 1 < 2 && fromCopy(spans[i])) {
            const int position = positionOf(i);
            const CellSpans::Cell *const list = cellCopies + spans[i].first;
            const CellSpans::Maxima &m = maximaCopies[i];
            if (position == 0) {
                drawFromCopy(spans[i], x0, cellLeft, rowTop, true, [&](int k, int top, int bottom) {
                    keep(cellRuns, lineRuns, cellLeft, top, bottom,
                         bodyColours.of(list[k].value, m.barMax, m.negMax));
                });
                continue;
            }
            if (sideCopies) {
                const QColor &fill = position == 1 ? positionBuyColor : positionSellColor;
                const QRgb rgb = fill.rgba();
                drawFromCopy(spans[i], x0, cellLeft, rowTop, false, [&](int k, int top, int bottom) {
                    // What the loop below does with colors()' fill and border: a largest
                    // value always shown keeps its border in the maximum's colour.
                    const qint64 v = list[k].value;
                    if (half.maxShow == 2
                        && FootprintCells::reachesMax(type, v, m.barMax, m.negMax)) {
                        const QColor border = cells.maxColor(type, v);
                        if (border != fill) {
                            flushRuns();
                            const QRect r = edges(cellLeft, top, cellRight, bottom);
                            const ChartPaint::ImagePixels &pixels = cellRuns.pixels();
                            if (border.alpha() == 255) {
                                const BorderStamp &st =
                                        borderStamp(r.width(), r.height(), fill, border);
                                const QPoint at = r.topLeft() - st.origin;
                                if (pixels.writable(at.x(), at.y())
                                    && pixels.writable(at.x() + st.runs.width() - 1,
                                                       at.y() + st.runs.height() - 1)
                                    && pixels.blend(st.runs, at)) {
                                    // The pen and brush the outline leaves.
                                    pens.set(border);
                                    pens.noBrush();
                                    return;
                                }
                            }
                            pens.fill(r, fill);
                            pens.set(border);
                            pens.noBrush();
                            outline(painter, r);
                            return;
                        }
                    }
                    keep(cellRuns, lineRuns, cellLeft, top, bottom, rgb);
                });
                continue;
            }
        }
        ClusterChartItem &bar = bars[i];
        // The bar's TD count, centred on its left edge, gives way to the numbers of the bar
        // before, which reach up to that edge.
        mTdClearFrom = barTextsFrom;
        barTextsFrom = mLateTexts.size();
        cells.useFont(valueFont);
        const int xc = x0 + barW / 2;
        const bool valid = !std::isnan(bar.high) && !std::isnan(bar.low);

        if (hiddenMax > 0 && !bar.hiddenLevels.isEmpty()) {
            flushRuns();
            for (HiddenLevel &level : bar.hiddenLevels) {
                if (!ChartPaint::inRange(level.price, values))
                    continue;
                const int bottom = py(level.price - tick / 2);
                const QRect full = edges(cellLeft, rowTop(level.price, bottom), cellRight, bottom);
                // A level outside the cells writes its own number, which the width template
                // does not measure: one that would touch the next bar's is not written.
                const bool levelText = showText
                        && ((valid && bar.cellIndex(level.price) >= 0)
                            || fm.boundingRect(cells.volumeText(level.volume)).width() <= textRoom);
                cells.drawHiddenLevel(bar, level, full, profile, hiddenMax, false, levelText,
                                      valid, rowH);
            }
        }
        if (!valid)
            continue;

        if (frame) {
            flushRuns();
            pens.set(reverse ? (bar.reverseFlag == 1 ? reverseBuyColor : reverseSellColor)
                             : frameColor);
            pens.noBrush();
            outline(painter, edges(x0, py(bar.high + tick / 2) - 1, x1 - side - halfSide,
                                   py(bar.low - tick / 2)));
        }

        if (type == Classic) {
            flushRuns();
            drawClassicProfile(painter, bar, showText, x0, x1 - side);
        } else {
            // The bar's maxima only for a cell that draws.
            qint64 negMax = 0;
            qint64 barMax = 0;
            bool maxima = false;
            bool plainBody = false;
            bool bigTrades = false;
            // The numbers of cells with big-trade marks, which the marks keep off.
            QList<FootprintCells::Number> numbers;
            const bool keyed = ChartPaint::hasCellKeys(bar);
            const int n = int(bar.cells.size());
            const QList<ClusterCell> &list = bar.cells;
            auto above = [&](double p) { return p > values.upper && !priceEqual(p, values.upper); };
            const int firstCell = FootprintCells::firstVisibleCell(list, values.lower);
            // Zoomed out, a bar often falls in a column whose rows earlier bars covered
            // already: then only its cells with marks draw, and the others need no row.
            bool allCovered = false;
            int lastCell = firstCell;
            if (firstCell < n) {
                // Cells ascend in price: the visible ones end before the first above the view.
                if (!above(list.at(n - 1).price))
                    lastCell = n - 1;
                else
                    lastCell = qMax(firstCell,
                                    int(std::partition_point(list.cbegin() + firstCell, list.cend(),
                                                             [&](const ClusterCell &cell) {
                                                                 return !above(cell.price);
                                                             })
                                        - list.cbegin())
                                            - 1);
            }
            if (!showText && firstCell < n && bodies.column == x0) {
                const double lowest = list.at(firstCell).price;
                const double highest = list.at(lastCell).price;
                if (above(highest)) {
                    allCovered = false;
                } else if (bodyPrices.covers(x0, highest, lowest)) {
                    allCovered = true;
                } else {
                    const int y0 = py(highest);
                    const int y1 = py(lowest);
                    allCovered = bodies.covers(x0, qMin(y0, y1), qMax(y0, y1));
                }
            }
            for (int k = firstCell; k < n && !(allCovered && !keyed); ++k) {
                const ClusterCell &cell = list.at(k);
                if (above(cell.price))
                    break;
                const qint64 *keys = cell.highlightKeys;
                const bool anyKey = keyed
                        && (keys[CellLimitKey] || keys[CellCenterKey]
                            || (half.buySell && (keys[CellBuyKey] || keys[CellSellKey])));
                if (keyed && keys[CellCenterKey])
                    bigTrades = true;
                if (allCovered && !anyKey)
                    continue;
                const int yc = py(cell.price);
                const bool covered = allCovered || bodies.covers(x0, yc, yc);
                if (covered && !showText && !anyKey) {
                    // Without keys the next cells draw nothing while their rows stay within
                    // the covered ones. Rows follow the prices, so those cells come first
                    // and the ones to draw last: found from the top, reading only them.
                    if (!keyed && k < lastCell) {
                        const int top = bodies.top;
                        const int bottom = bodies.bottom;
                        int m = lastCell;
                        while (m > k) {
                            const int y = py(list.at(m).price);
                            if (y >= top && y <= bottom)
                                break;
                            --m;
                        }
                        k = m;
                    }
                    continue;
                }

                if (!maxima) {
                    barMax = bar.maxClusterValue(type, c->deltaType, negMax);
                    maxima = true;
                    plainBody = plainBodies && !keyed && cellRight - cellLeft + 1 < 2
                            && cells.plainColors(half, bar);
                }
                const qint64 v = clusterCellValue(cell, type, c->deltaType);
                if (plainBody) {
                    // What the lines below do for a one-column body without marks.
                    const int bottom = py(cell.price - tick / 2);
                    bodies.add(x0, yc, yc);
                    bodyPrices.add(x0, cell.price, cell.price);
                    keep(cellRuns, lineRuns, cellLeft, rowTop(cell.price, bottom), bottom,
                         bodyColours.of(v, barMax, negMax));
                    continue;
                }
                const FootprintCells::Colors col = cells.colors(half, bar, cell, v, barMax, negMax,
                                                                     QColor(), keyed);

                const int bottom = py(cell.price - tick / 2);
                const QRect full = edges(cellLeft, rowTop(cell.price, bottom), cellRight, bottom);
                int drawnWidth = 1;
                QRect body;
                // Over the histogram's column the number stays readable.
                if (showText && bottom >= columnTop) {
                    flushRuns();
                    fillBackground(painter, full);
                }
                if (!covered) {
                    bodies.add(x0, yc, yc);
                    bodyPrices.add(x0, cell.price, cell.price);
                    if (v != 0 || !profile) {
                        QRect r = full;
                        if (profile && v != 0) {
                            const double part = qMax(double(qAbs(v)) / double(maxVal), 0.01);
                            r.setWidth(qMax(1, chartPixel(full.width() * part)));
                        }
                        // pens.fill() draws a body under two pixels wide as one column.
                        if (r.right() - r.left() + 1 < 2 && col.border == col.fill
                            && cellRuns.takes(col.fill)) {
                            keep(cellRuns, lineRuns, r.left(), r.top(), r.bottom(),
                                 col.fill.rgba());
                        } else {
                            flushRuns();
                            fillBody(r, col.fill);
                            if (col.border != col.fill) {
                                pens.set(col.border);
                                pens.noBrush();
                                outline(painter, r);
                            }
                        }
                        drawnWidth = r.width();
                        body = r;
                    }
                }
                for (const LimitCellState *hl : col.marks) {
                    if (hl) {
                        flushRuns();
                        drawLimitMark(painter, hl, drawnWidth, rowH, QPoint(xc, yc));
                    }
                }
                if (showText) {
                    const qint64 hidden = hiddenMax > 0 ? bar.cellHiddenVolume(cell.price) : 0;
                    const QString text = cells.valueTextWithin(type, v, hidden, fm, textRoom);
                    // Written after the study lines, over them.
                    if (!underHistNumber(full, textFlags, text, fm)) {
                        // Beside a narrow body the number lies on the heat map.
                        const QColor color = c->heatmapOn
                                ? readableOnHeatmap(col.text, fm.boundingRect(full, textFlags, text),
                                                    cell.price, body)
                                : col.text;
                        addLateText(full, textFlags, text, valueFont, color);
                        // A mark without room beside it is covered again in the cell's
                        // fill; the late text is then written over both.
                        if (keyed && keys[CellCenterKey])
                            numbers.append({cell.price, full,
                                            fm.boundingRect(full, textFlags, text), textFlags,
                                            QString(), col.text, col.fill});
                    }
                    mLabelKeepOut.append(full);
                }
            }
            if (bigTrades) {
                flushRuns();
                cells.drawBigTrades(bar, xc, bigTrades, numbers);
            }
        }

        if (tpoLinesFit) {
            flushRuns();
            cells.drawValueArea(bar, x0, x1 - side);
        }

        const bool thinDue = !frame && frameOn && !profile && !reverse;
        const bool sideDue = clusterSideLine && !std::isnan(bar.open) && !std::isnan(bar.close)
                && !reverse;
        if (thinDue || sideDue) {
            const double lo = qMin(bar.open, bar.close);
            const double hi = qMax(bar.open, bar.close);
            const double spanHigh = thinDue ? bar.high : hi;
            const double spanLow = thinDue ? bar.low : lo;
            // Within the prices of the lines the column drew, the rows are within theirs.
            const bool priceCovered = linePrices.covers(x0, spanHigh, spanLow);
            const int spanTop = priceCovered ? 0 : py(spanHigh + tick / 2);
            const int spanBottom = priceCovered ? 0 : py(spanLow - tick / 2);
            if (!priceCovered && !barLines.covers(x0, spanTop, spanBottom)) {
                barLines.add(x0, spanTop, spanBottom);
                linePrices.add(x0, spanHigh, spanLow);
                if (thinDue)
                    barLine(frameColor, 0, x0, spanTop, spanBottom);
                if (sideDue) {
                    const QColor &color = bar.bodyDirection == 1
                            ? barSideUpColor
                            : bar.bodyDirection == -1 ? barSideDownColor : barSideFlatColor;
                    barLine(color, side > 1 ? side : 0, x0 - halfSide,
                            thinDue ? py(lo - tick / 2) : spanBottom,
                            thinDue ? py(hi + tick / 2) : spanTop);
                }
            }
        }

        // The labels need a bar at least one glyph wide.
        if (barW > 0) {
            flushRuns();
            cells.drawLabels(bar, x0, x1, x0, false);
        } else {
            c->labelStackUp = 0;
            c->labelStackDown = 0;
        }
    }
    mTdClearFrom = -1;
    flushRuns();
}
