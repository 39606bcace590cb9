// The DoM heat map behind the bars: the book that stood at the end of each bar, one cell per
// level, coloured by the level's share of the bar's largest level.
#include "chart/paint/chartplot.h"

#include "chart/data/clusterchart.h"
#include "chart/paint/chartpaintutil.h"
#include "chart/paint/textcontrast.h"
#include "chart/plot/tnaxis.h"
#include "qcustomplot/qcaxisrect.h"
#include "hub/tndata.h"
#include "settings/tnbaseprop.h"

#include <QPainter>
#include <QRegion>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <memory>
#include <type_traits>

namespace {
// The plot's image where opaque one-colour fills can be written into it directly: a heat
// map has a cell per level and bar, too many for one painter call each. Only where the
// result equals the painter's (an unshared 32-bit image without transform, opacity or a
// shaped clip); inactive otherwise, and the painter draws.
class CellWriter
{
public:
    CellWriter(QPainter *painter, const QRect &plot)
    {
        QPaintDevice *device = painter->device();
        if (!device || device->devType() != QInternal::Image || !painter->worldTransform().isIdentity()
            || painter->opacity() != 1.0
            || painter->compositionMode() != QPainter::CompositionMode_SourceOver)
            return;
        auto *image = static_cast<QImage *>(device);
        const QImage::Format f = image->format();
        if ((f != QImage::Format_RGB32 && f != QImage::Format_ARGB32
             && f != QImage::Format_ARGB32_Premultiplied)
            || image->devicePixelRatio() != 1.0 || !image->isDetached())
            return;
        mClip = plot & image->rect();
        if (painter->hasClipping()) {
            const QRegion region = painter->clipRegion();
            if (region.rectCount() > 1)
                return;
            mClip &= region.boundingRect();
        }
        mBits = image->bits();
        mStride = image->bytesPerLine();
    }
    bool active() const { return mBits != nullptr; }
    const QRect &clip() const { return mClip; }
    uchar *bits() const { return mBits; }
    qsizetype stride() const { return mStride; }

private:
    uchar *mBits = nullptr;
    qsizetype mStride = 0;
    QRect mClip;
};

// QColor::rgba() is a library call, once per cell; the levels share a few hundred colours,
// remembered here by the colour's bytes (equal bytes, the same colour), two to a slot.
class RgbCache
{
public:
    RgbCache()
    {
        // Every entry holds a colour, so a lookup needs no mark of its own.
        const QColor none;
        Entry e;
        key(none, e.key);
        e.rgb = none.rgba();
        std::fill(std::begin(mEntries), std::end(mEntries), e);
    }
    QRgb operator()(const QColor &color)
    {
        quint64 k[2];
        key(color, k);
        const quint64 h = (k[0] ^ k[1]) * 0x9e3779b97f4a7c15ull;
        Entry *slot = mEntries + 2 * (h >> (64 - kBits));
        if (slot[0].key[0] == k[0] && slot[0].key[1] == k[1])
            return slot[0].rgb;
        if (slot[1].key[0] == k[0] && slot[1].key[1] == k[1])
            return slot[1].rgb;
        // The newest first, the one it displaces second.
        slot[1] = slot[0];
        slot[0].key[0] = k[0];
        slot[0].key[1] = k[1];
        slot[0].rgb = color.rgba();
        return slot[0].rgb;
    }

private:
    // The colour model and its five 16-bit values: the last two bytes are padding, holding
    // whatever a copy brought along, so they would part equal colours.
    static void key(const QColor &color, quint64 *k)
    {
        static_assert(sizeof(QColor) == 2 * sizeof(quint64)
                      && std::is_trivially_copyable_v<QColor>);
        const auto *bytes = reinterpret_cast<const uchar *>(&color);
        std::memcpy(&k[0], bytes, sizeof k[0]);
        std::memcpy(&k[1], bytes + sizeof(int) + 5 * sizeof(ushort) - sizeof k[1], sizeof k[1]);
    }
    struct Entry
    {
        quint64 key[2];
        QRgb rgb;
    };
    static constexpr int kBits = 9;
    Entry mEntries[2 << kBits];
};

// The value axis's pixel of a price with its constants taken once: the same arithmetic as
// the axis's own for a linear, unreversed scale, without a call per level.
class RowPixels
{
public:
    explicit RowPixels(const TnAxis *axis)
        : mAxis(axis)
        , mLinear(axis->scaleType() == QCPAxis::stLinear && !axis->rangeReversed()
                  && axis->orientation() == Qt::Vertical)
    {
        const QRect r = axis->axisRect()->rect();
        mBottom = r.bottom();
        mHeight = r.height();
        mLower = axis->range().lower;
        mSize = axis->range().upper - mLower;
    }
    int operator()(double price) const
    {
        if (!mLinear)
            return chartPixel(mAxis->coordToPixel(price));
        return ChartPaint::AxisPixels::pixel(mBottom - (price - mLower) / mSize * mHeight);
    }
    // Higher prices never lower on the plot.
    bool ascending() const { return mLinear && mSize > 0 && mHeight > 0; }
    // The bars' books share their prices: each price's pixel is remembered by its bits.
    int cached(double price)
    {
        quint64 bits;
        std::memcpy(&bits, &price, sizeof bits);
        Entry &e = mEntries[(bits * 0x9e3779b97f4a7c15ull) >> (64 - kBits)];
        if (e.bits != bits || !e.used) {
            e.bits = bits;
            e.pixel = (*this)(price);
            e.used = true;
        }
        return e.pixel;
    }

private:
    struct Entry
    {
        quint64 bits;
        int pixel;
        bool used;
    };
    static constexpr int kBits = 11;
    std::unique_ptr<Entry[]> mEntries{new Entry[1 << kBits]()};
    const TnAxis *mAxis;
    bool mLinear;
    double mBottom = 0;
    double mHeight = 0;
    double mLower = 0;
    double mSize = 1;
};

// The cells written straight into the plot's image, bar by bar, in the order the painter
// would draw them. Each cell is held back until the next one: rows the next cell covers as
// well (the edge two levels a tick apart share) would only be overwritten, so they are left
// to it, and neighbouring cells of one colour go out as one.
class ImageCells
{
public:
    ImageCells(const CellWriter &cells, const RowPixels &row, double half, bool tall)
        : mBits(cells.bits())
        , mStride(cells.stride())
        , mClip(cells.clip())
        , mRow(row)
        , mHalf(half)
        , mTall(tall)
        , mOrdered(row.ascending())
        , mTickBinade(half > 0 && std::isfinite(half) ? std::ilogb(2 * half) : kNoBinade)
    {
        // Every slot holds a price, so a lookup needs no mark of its own.
        std::fill(std::begin(mRows), std::end(mRows), rowsOf(0.0));
    }
    // The bar's cells between columns x1 and x2 (either way round, both included).
    void bar(const ClusterChartItem &bar, qint64 lowCut, int x1, int x2)
    {
        const int left = qMax(qMin(x1, x2), mClip.left());
        const int width = qMin(qMax(x1, x2), mClip.right()) - left + 1;
        const int top = mClip.top();
        const int bottom = mClip.bottom();
        if (width <= 0 || top > bottom)
            return;
        uchar *const column = mBits + qsizetype(left) * qsizetype(sizeof(QRgb));
        const qsizetype stride = mStride;
        const int shift = slotShift(bar);
        bool held = false;
        int heldTop = 0;
        int heldBottom = 0;
        QRgb heldRgb = 0;
        for (const QList<HeatmapLevel> *side : {&bar.heatLevelsA, &bar.heatLevelsB}) {
            int lastRow = -1;
            bool below = false;
            bool above = false;
            double lastPrice = 0;
            for (const HeatmapLevel &l : *side) {
                // Coloured under other cut-offs: shown once the window rebuilds the levels.
                if (l.size <= lowCut || !l.color.isValid())
                    continue;
                // Once a cell lies wholly past the plot on the side its book moves to, so do
                // the next ones while the prices keep moving that way: the axis maps them in
                // order.
                if ((below && l.price < lastPrice) || (above && l.price > lastPrice)) {
                    // Its row is past the plot too: unlike any row that is drawn.
                    lastRow = bottom + 1;
                    lastPrice = l.price;
                    continue;
                }
                const Rows r = rows(l.price, shift);
                if (!mTall) {
                    if (r.top == lastRow)
                        continue;
                    lastRow = r.top;
                }
                below = mOrdered && r.top > bottom;
                above = mOrdered && r.bottom < top;
                lastPrice = l.price;
                const int a = qMax(r.top, top);
                const int b = qMin(r.bottom, bottom);
                if (a > b)
                    continue;
                const QRgb rgb = mRgb(l.color);
                if (held) {
                    if (rgb == heldRgb && a <= heldBottom + 1 && b >= heldTop - 1) {
                        heldTop = qMin(heldTop, a);
                        heldBottom = qMax(heldBottom, b);
                        continue;
                    }
                    if (a <= heldBottom && b >= heldBottom)
                        heldBottom = a - 1;
                    else if (b >= heldTop && a <= heldTop)
                        heldTop = b + 1;
                    fill(column + heldTop * stride, stride, heldBottom - heldTop + 1, width,
                         heldRgb);
                }
                held = true;
                heldTop = a;
                heldBottom = b;
                heldRgb = rgb;
            }
        }
        if (held)
            fill(column + heldTop * stride, stride, heldBottom - heldTop + 1, width, heldRgb);
    }

private:
    // A level's rows on the plot, top first: its cell's edges half a tick either side, or
    // its one row where a tick is under two pixels.
    struct Rows
    {
        int top;
        int bottom;
    };
    struct RowsEntry
    {
        quint64 bits;
        Rows rows;
    };
    RowsEntry rowsOf(double price) const
    {
        RowsEntry e;
        std::memcpy(&e.bits, &price, sizeof e.bits);
        if (mTall) {
            const int a = mRow(price + mHalf);
            const int b = mRow(price - mHalf);
            e.rows = {qMin(a, b), qMax(a, b)};
        } else {
            e.rows.top = e.rows.bottom = mRow(price);
        }
        return e;
    }
    // Within a binade a double's bits grow with its value: shifted right by this, prices a
    // tick apart in the bar's farthest binade from zero fall into neighbouring slots (nearer
    // ones a few slots apart), so a book's levels read their rows from adjacent entries
    // rather than a cache line each.
    int slotShift(const ClusterChartItem &bar) const
    {
        double far = 0;
        for (const QList<HeatmapLevel> *side : {&bar.heatLevelsA, &bar.heatLevelsB}) {
            if (!side->isEmpty())
                far = std::max({far, std::abs(side->constFirst().price),
                                std::abs(side->constLast().price)});
        }
        if (mTickBinade == kNoBinade || !(far > 0) || !std::isfinite(far))
            return 52 - kRowBits;
        return qBound(0, mTickBinade + 52 - std::ilogb(far), 63);
    }
    // The bars' books share their prices: each price's rows are remembered by its bits.
    Rows rows(double price, int shift)
    {
        quint64 bits;
        std::memcpy(&bits, &price, sizeof bits);
        RowsEntry &e = mRows[(bits >> shift) & ((1u << kRowBits) - 1)];
        if (e.bits != bits)
            e = rowsOf(price);
        return e.rows;
    }
    // The cache line after p's, asked for ahead of writing it: a hint, harmless past the image.
    static void prefetchNext(const uchar *p)
    {
        __builtin_prefetch(reinterpret_cast<const void *>(quintptr(p) + 64), 1);
    }
    // Rows of width pixels from line down; a bar's few pixels as two overlapping quads.
    static void fill(uchar *line, qsizetype stride, int rows, int width, QRgb rgb)
    {
        if (width >= 4 && width <= 8) {
            const QRgb quad[4] = {rgb, rgb, rgb, rgb};
            const size_t last = size_t(width - 4) * sizeof(QRgb);
            for (; rows > 0; --rows, line += stride) {
                // The next bars write the next cache line: asked for early, as lines a row
                // apart are too far apart for the hardware to guess.
                prefetchNext(line);
                std::memcpy(line, quad, sizeof quad);
                std::memcpy(line + last, quad, sizeof quad);
            }
            return;
        }
        for (; rows > 0; --rows, line += stride) {
            prefetchNext(line);
            auto *p = reinterpret_cast<QRgb *>(line);
            std::fill(p, p + width, rgb);
        }
    }

    static constexpr int kRowBits = 11;
    static constexpr int kNoBinade = INT_MIN;
    uchar *mBits;
    qsizetype mStride;
    QRect mClip;
    const RowPixels &mRow;
    double mHalf;
    bool mTall;
    bool mOrdered;
    int mTickBinade;
    RgbCache mRgb;
    RowsEntry mRows[1 << kRowBits];
};
} // namespace

QColor heatmapColor(const QImage &palette, qint64 volume, qint64 barMax, int brightness)
{
    const int width = palette.width();
    if (width <= 0 || palette.height() <= 5 || barMax <= 0)
        return QColor(Qt::black);
    const qint64 last = width - 1;
    const qint64 column = qBound<qint64>(0, volume * last / barMax, last);
    const QRgb rgb = palette.pixel(int(column), 5);
    if (brightness >= 100)
        return QColor(rgb);
    QColor c(rgb);
    int h = 0;
    int s = 0;
    int v = 0;
    c.getHsv(&h, &s, &v);
    return QColor::fromHsv(h, s, brightness * v / 100, 255);
}

void ChartPlot::drawHeatmap(QPainter *painter, int firstIndex, int lastIndex, int pass)
{
    ClusterChart *c = chart;
    TnBaseProp &st = c->stHeatmap;
    // "B" lies under the user price lines; anything else over them, drawn once.
    const bool bottom = st.getString(QStringLiteral("Position")) == QLatin1String("B");
    if (bottom != (pass == 0))
        return;
    if (firstIndex >= lastIndex || !mHub)
        return;

    const QCPRange keys = mKeyTnAxis->range();
    const QCPRange values = mValueTnAxis->range();
    const double tick = c->priceStep;
    const int barWidth = px(keys.lower + 1) - px(keys.lower);
    const int tickHeight = py(values.upper - tick) - py(values.upper);
    if (barWidth <= 1 && tickHeight < 2)
        return;

    const int lowerCut = st.getInt(QStringLiteral("LowerCut"));
    const int upperCut = st.getInt(QStringLiteral("UpperCut"));
    const int brightness = st.getInt(QStringLiteral("Brightness"));
    const QImage &palette = st.getString(QStringLiteral("Palette")) == QLatin1String("C")
            ? mHub->heatmapColorImage
            : mHub->heatmapGrayImage;
    const bool wide = barWidth >= 2;
    const bool tall = tickHeight >= 2;
    const double half = tick * 0.5;

    CellWriter cells(painter, plotRect());
    RowPixels row(mValueTnAxis);
    QPen pen;
    pen.setWidth(0);
    QRgb penRgb = 0;
    bool penSet = false;
    auto usePen = [&](const QColor &color) {
        if (penSet && color.rgba() == penRgb)
            return;
        penRgb = color.rgba();
        penSet = true;
        pen.setColor(color);
        painter->setPen(pen);
    };

    // A cell's edges are its neighbours' (the levels a tick apart): the same price, so the
    // same pixel, taken from the last cell rather than mapped again.
    double lastArg[2] = {qQNaN(), qQNaN()};
    int lastPixel[2] = {0, 0};
    auto edge = [&](double price) {
        if (price == lastArg[0])
            return lastPixel[0];
        if (price == lastArg[1])
            return lastPixel[1];
        return row.cached(price);
    };
    auto edges = [&](double price, int &yTop, int &yBottom) {
        yTop = edge(price + half);
        yBottom = edge(price - half);
        lastArg[0] = price + half;
        lastArg[1] = price - half;
        lastPixel[0] = yTop;
        lastPixel[1] = yBottom;
    };
    std::unique_ptr<ImageCells> image;
    if (cells.active())
        image = std::make_unique<ImageCells>(cells, row, half, tall);

    int lastColumn = -1;
    const int end = qMin<int>(lastIndex, int(c->bars.size()) - 1);
    for (int i = qMax(firstIndex, 0); i <= end; ++i) {
        ClusterChartItem &bar = c->bars[i];
        const qint64 max = bar.heatMaxSize;
        if (max == 0)
            continue;
        const qint64 lowCut = max * lowerCut / 100;
        const qint64 highCut = max * upperCut / 100;
        if (!bar.heatColored) {
            bar.heatColored = 1;
            for (QList<HeatmapLevel> *side : {&bar.heatLevelsA, &bar.heatLevelsB}) {
                for (HeatmapLevel &l : *side) {
                    if (l.size <= lowCut)
                        continue;
                    l.color = heatmapColor(palette, l.size >= highCut ? max : l.size, max,
                                           brightness);
                }
            }
        }
        const int x1 = px(i);
        int x2 = x1;
        if (wide) {
            x2 = px(i + 1);
        } else {
            // Of the bars sharing one pixel column only the first is drawn.
            if (x1 == lastColumn)
                continue;
            lastColumn = x1;
        }
        if (image) {
            image->bar(bar, lowCut, x1, x2);
            continue;
        }
        for (const QList<HeatmapLevel> *side : {&bar.heatLevelsA, &bar.heatLevelsB}) {
            int lastRow = -1;
            for (const HeatmapLevel &l : *side) {
                // Coloured under other cut-offs: shown once the window rebuilds the levels.
                if (l.size <= lowCut || !l.color.isValid())
                    continue;
                if (!tall) {
                    const int y = row(l.price);
                    if (y == lastRow)
                        continue;
                    lastRow = y;
                    usePen(l.color);
                    painter->drawLine(x1, y, x2, y);
                    continue;
                }
                int yTop = 0;
                int yBottom = 0;
                edges(l.price, yTop, yBottom);
                if (wide) {
                    painter->fillRect(QRect(QPoint(x1, yTop), QPoint(x2, yBottom)).normalized(),
                                      l.color);
                } else {
                    usePen(l.color);
                    painter->drawLine(x1, yTop, x1, yBottom);
                }
            }
        }
    }
}

QColor ChartPlot::heatmapColorAt(const QPoint &at, double price) const
{
    const ClusterChart *c = chart;
    if (!c->heatmapOn || !c->instrument)
        return QColor();
    // Bar i's cells span its key to the next one's, as drawHeatmap fills them.
    const double key = mKeyTnAxis->pixelToCoord(at.x());
    if (!(key >= 0) || key >= double(c->bars.size()))
        return QColor();
    const ClusterChartItem &bar = c->bars.at(qsizetype(key));
    if (bar.heatMaxSize <= 0)
        return QColor();
    const qint64 lowCut = bar.heatMaxSize * c->stHeatmap.getInt(QStringLiteral("LowerCut")) / 100;
    for (const QList<HeatmapLevel> *side : {&bar.heatLevelsA, &bar.heatLevelsB}) {
        for (const HeatmapLevel &l : *side) {
            if (priceEqual(l.price, price))
                return l.size > lowCut && l.color.isValid() ? l.color : QColor();
        }
    }
    return QColor();
}

QColor ChartPlot::readableOnHeatmap(const QColor &text, const QRect &box, double price,
                                    const QRect &fill) const
{
    if (!chart->heatmapOn || (!fill.isEmpty() && fill.contains(box)))
        return text;
    const QColor heat = heatmapColorAt(box.center(), price);
    return heat.isValid() ? ChartPaint::readableOn(text, heat) : text;
}
