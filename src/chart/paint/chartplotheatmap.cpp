// The DoM heat map behind the bars: the book that stood at the end of each bar, one cell per
// level, coloured by the level's share of the bar's largest level.
#include "chart/paint/chartplot.h"

#include "chart/data/clusterchart.h"
#include "chart/paint/chartpaintutil.h"
#include "chart/plot/tnaxis.h"
#include "qcustomplot/qcaxisrect.h"
#include "hub/tndata.h"
#include "settings/tnbaseprop.h"

#include <QPainter>
#include <QRegion>

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <type_traits>
#include <vector>

namespace {
// Opaque one-colour fills written straight into the plot's image: a heat map has a cell per
// level and bar, too many for one painter call each. Only where the result equals the
// painter's (an unshared 32-bit image without transform, opacity or a shaped clip); null
// otherwise, and the painter draws.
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
    QRgb *line(int y) const { return reinterpret_cast<QRgb *>(mBits + qsizetype(y) * mStride); }
    // Corners included.
    void fill(int x1, int y1, int x2, int y2, QRgb rgb)
    {
        const int left = qMax(qMin(x1, x2), mClip.left());
        const int right = qMin(qMax(x1, x2), mClip.right());
        const int top = qMax(qMin(y1, y2), mClip.top());
        const int bottom = qMin(qMax(y1, y2), mClip.bottom());
        for (int y = top; y <= bottom && left <= right; ++y) {
            auto *line = reinterpret_cast<QRgb *>(mBits + qsizetype(y) * mStride);
            std::fill(line + left, line + right + 1, rgb);
        }
    }

private:
    uchar *mBits = nullptr;
    qsizetype mStride = 0;
    QRect mClip;
};

// Bars' cells gathered column by column (each row's last colour, as painted in order) and
// written row by row: a bar's cells run down the image, a cache line per row, while a row
// of the batch is a run of adjacent pixels. Later bars are written after earlier ones on
// every row, so each pixel ends as the last cell drawn over it.
class ColumnBatch
{
public:
    // Rows no cell of the bar covers; a colour equal to it is written cell by cell instead.
    static constexpr QRgb kNone = 0;

    explicit ColumnBatch(const CellWriter &cells)
        : mCells(cells)
        , mTop(cells.clip().top())
        , mHeight(qMax(0, cells.clip().height()))
    {
        mColumns.resize(size_t(kBars) * size_t(mHeight));
    }
    ~ColumnBatch() { flush(); }
    int top() const { return mTop; }
    int height() const { return mHeight; }
    // The next bar's rows, all kNone; kept by add(). Null if the columns miss the clip.
    QRgb *next(int x1, int x2)
    {
        const QRect &clip = mCells.clip();
        const int left = qMax(qMin(x1, x2), clip.left());
        const int right = qMin(qMax(x1, x2), clip.right());
        if (left > right || mHeight == 0)
            return nullptr;
        if (mCount == kBars)
            flush();
        mLeft[mCount] = left;
        mRight[mCount] = right;
        QRgb *rows = mColumns.data() + size_t(mCount) * size_t(mHeight);
        std::fill(rows, rows + mHeight, kNone);
        return rows;
    }
    void add() { ++mCount; }
    void flush()
    {
        for (int y = 0; y < mHeight && mCount > 0; ++y) {
            QRgb *line = mCells.line(mTop + y);
            const QRgb *rows = mColumns.data() + y;
            for (int b = 0; b < mCount; ++b, rows += mHeight) {
                const QRgb rgb = *rows;
                if (rgb != kNone)
                    fillRun(line + mLeft[b], mRight[b] - mLeft[b] + 1, rgb);
            }
        }
        mCount = 0;
    }

private:
    static constexpr int kBars = 64;
    // A bar's few pixels of a row as two overlapping quads where they fill one or two.
    static void fillRun(QRgb *p, int n, QRgb rgb)
    {
        if (n >= 4 && n <= 8) {
            const QRgb quad[4] = {rgb, rgb, rgb, rgb};
            std::memcpy(p, quad, sizeof quad);
            std::memcpy(p + n - 4, quad, sizeof quad);
            return;
        }
        std::fill(p, p + n, rgb);
    }

    const CellWriter &mCells;
    int mTop;
    int mHeight;
    int mCount = 0;
    int mLeft[kBars];
    int mRight[kBars];
    std::vector<QRgb> mColumns;
};

// QColor::rgba() is a library call, once per cell; the levels share a few hundred colours,
// remembered here by the colour's bytes (equal bytes, the same colour).
class RgbCache
{
public:
    QRgb operator()(const QColor &color)
    {
        static_assert(sizeof(QColor) == 2 * sizeof(quint64)
                      && std::is_trivially_copyable_v<QColor>);
        quint64 key[2];
        std::memcpy(key, &color, sizeof key);
        const quint64 h = (key[0] * 0x9e3779b97f4a7c15ull ^ key[1]) * 0xff51afd7ed558ccdull;
        Entry &e = mEntries[h >> (64 - kBits)];
        if (!e.used || e.key[0] != key[0] || e.key[1] != key[1]) {
            e.key[0] = key[0];
            e.key[1] = key[1];
            e.rgb = color.rgba();
            e.used = true;
        }
        return e.rgb;
    }

private:
    struct Entry
    {
        quint64 key[2];
        QRgb rgb;
        bool used;
    };
    static constexpr int kBits = 9;
    Entry mEntries[1 << kBits] = {};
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
    std::optional<ColumnBatch> batch;
    std::unique_ptr<RgbCache> rgbCache;
    if (cells.active()) {
        batch.emplace(cells);
        rgbCache = std::make_unique<RgbCache>();
    }
    // Once a cell lies wholly past the plot on the side its book moves to, so do the next
    // ones while the prices keep moving that way: the axis maps them in order.
    const bool ordered = row.ascending();
    // A bar's rows into its column of the batch, as the cells would cover them in order;
    // false if a colour is the batch's empty mark.
    auto gather = [&](const ClusterChartItem &bar, qint64 lowCut, QRgb *rows) {
        const int top = batch->top();
        const int bottomRow = top + batch->height() - 1;
        for (const QList<HeatmapLevel> *side : {&bar.heatLevelsA, &bar.heatLevelsB}) {
            int lastRow = -1;
            bool below = false;
            bool above = false;
            double lastPrice = 0;
            for (const HeatmapLevel &l : *side) {
                if (l.size <= lowCut || !l.color.isValid())
                    continue;
                if ((below && l.price < lastPrice) || (above && l.price > lastPrice)) {
                    // Its row is past the plot too: unlike any row that is drawn.
                    lastRow = bottomRow + 1;
                    lastPrice = l.price;
                    continue;
                }
                int a = 0;
                int b = 0;
                if (!tall) {
                    a = b = row.cached(l.price);
                    if (a == lastRow)
                        continue;
                    lastRow = a;
                } else {
                    edges(l.price, a, b);
                    if (a > b)
                        std::swap(a, b);
                }
                below = ordered && a > bottomRow;
                above = ordered && b < top;
                lastPrice = l.price;
                a = qMax(a, top);
                b = qMin(b, bottomRow);
                if (a > b)
                    continue;
                const QRgb rgb = (*rgbCache)(l.color);
                if (rgb == ColumnBatch::kNone)
                    return false;
                std::fill(rows + (a - top), rows + (b - top) + 1, rgb);
            }
        }
        return true;
    };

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
        if (batch) {
            QRgb *rows = batch->next(x1, x2);
            if (!rows)
                continue;
            if (gather(bar, lowCut, rows)) {
                batch->add();
                continue;
            }
            batch->flush();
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
                    if (cells.active()) {
                        cells.fill(x1, y, x2, y, l.color.rgba());
                        continue;
                    }
                    usePen(l.color);
                    painter->drawLine(x1, y, x2, y);
                    continue;
                }
                int yTop = 0;
                int yBottom = 0;
                edges(l.price, yTop, yBottom);
                if (cells.active()) {
                    cells.fill(x1, yTop, wide ? x2 : x1, yBottom, l.color.rgba());
                } else if (wide) {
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
