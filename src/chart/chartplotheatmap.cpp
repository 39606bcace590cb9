// The DoM heat map behind the bars: the book that stood at the end of each bar, one cell per
// level, coloured by the level's share of the bar's largest level.
#include "chart/chartplot.h"

#include "chart/clusterchart.h"
#include "chart/tnaxis.h"
#include "hub/tndata.h"
#include "settings/tnbaseprop.h"

#include <QPainter>

// Scales the volume so that barMax lands on the last column of palette row 5. With 256 columns, a
// volume of 50 out of 200 reads column 50 * 255 / 200 = 63. Volumes outside 0 to barMax take the
// end columns.
QColor heatmapColor(const QImage &palette, qint64 volume, qint64 barMax, int brightness)
{
    const int width = palette.width();
    // Row 5 is read below, so the image needs at least six rows; a missing palette or an empty bar
    // gives black.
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
    // Brightness is a percentage of the HSV value: 200 at 60 becomes 120. A grey has hue -1, which
    // fromHsv accepts.
    return QColor::fromHsv(h, s, brightness * v / 100, 255);
}

void ChartPlot::drawHeatmap(QPainter *painter, int firstIndex, int lastIndex, int pass)
{
    ClusterChart *c = chart;
    TnBaseProp &st = c->stHeatmap;
    // "B" lies under the user price lines; anything else over them, drawn once.
    const bool bottom = st.getString(QStringLiteral("Position")) == QLatin1String("B");
    // Pass 0 paints only the "B" position and other passes only the rest, so a caller can run both
    // without drawing twice.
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

    QPen pen;
    // Width 0 is Qt's cosmetic pen, one pixel wide at any painter scale.
    pen.setWidth(0);
    QRgb penRgb = 0;
    bool penSet = false;
    auto usePen = [&](const QColor &color) {
        // Neighbouring levels often share a colour, so the pen is changed only when needed. penSet
        // forces the first call through even if its colour equals the initial 0.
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
        // Both cuts are percentages of this bar's own maximum. With max 2000, a LowerCut of 5
        // hides sizes up to and including 100, and an UpperCut of 80 gives sizes from 1600 the
        // colour of the maximum.
        const qint64 lowCut = max * lowerCut / 100;
        const qint64 highCut = max * upperCut / 100;
        // Colours are worked out once and kept in the levels, so a change of palette, cuts or
        // brightness shows only after heatColored is cleared. Levels under the lower cut get no
        // colour here and are skipped by the same test when drawing.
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
                if (l.size <= lowCut)
                    continue;
                if (!tall) {
                    const int y = py(l.price);
                    // When several levels fall on one pixel row, the first in list order wins.
                    // Each side starts afresh, so the second list can paint over the first.
                    if (y == lastRow)
                        continue;
                    lastRow = y;
                    usePen(l.color);
                    painter->drawLine(x1, y, x2, y);
                    continue;
                }
                const int yTop = py(l.price + half);
                const int yBottom = py(l.price - half);
                if (wide) {
                    // normalized() keeps the rectangle valid whichever of the two rows is higher
                    // on the screen.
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
