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

private:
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
    const RowPixels row(mValueTnAxis);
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
                const int yTop = row(l.price + half);
                const int yBottom = row(l.price - half);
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
