/*
 * Paints the bars of a cluster chart from left to right, one row per price level. Settings, maxima
 * and pixel sizes are worked out once before the loop. Each bar then draws its hidden levels,
 * frame, cells, value area, side line and labels in that order, so later parts lie over earlier
 * ones. FootprintCells supplies colours and texts, while two column memories skip bodies and lines
 * whose pixels earlier bars in the same column have covered.
 */
#include "chart/chartplot.h"

#include "chart/chartpaintutil.h"
#include "chart/clusterchart.h"
#include "chart/footprintcells.h"
#include "chart/tnaxis.h"
#include "settings/tnbaseprop.h"

#include <QFontMetrics>
#include <QPainter>

#include <cmath>

using namespace ClusterTypes;
using ChartPaint::ColumnMemory;
using ChartPaint::edges;

namespace {
// The outline of inclusive edges: a drawn rectangle covers width + 1 pixels.
void outline(QPainter *painter, const QRect &r)
{
    // Edges 10 to 14 have width 5; passing 4 puts the right line on 14 instead of 15.
    painter->drawRect(QRect(r.left(), r.top(), r.width() - 1, r.height() - 1));
}
} // namespace

// Both indexes are inclusive and may run past the bars, since they are clamped before the loop.
// Apart from painting, the call leaves the cell size in the chart for other code to read.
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
    // With hidden volume alone maxVal may be 0, so painting goes on; the division by maxVal below
    // is reached only for a nonzero cell value.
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
    // The lower price comes first because pixel rows grow downwards, which makes the height
    // positive.
    const int rowH = py(values.upper - tick) - py(values.upper);
    const bool tpoLinesFit = cells.tpoLines && barW >= 6 * zoomFactor;

    int side = 0;
    if (clusterSideLine) {
        side = clusterSideWidth > 0 ? clusterSideWidth : chartPixel(zoomFactor);
        // The side line may take at most barW / clusterSideRatio. With barW 20 and ratio 4, a
        // width of 8 is cut to chartPixel(5), while a width of 4 stays.
        if (side * clusterSideRatio > barW)
            side = chartPixel(barW / clusterSideRatio);
        if (side < 2)
            side = 1;
    }
    const int halfSide = side / 2;

    // One text built for the largest value is measured for the whole chart, so cell texts appear
    // or vanish together instead of row by row.
    const QString widthTemplate = cells.widthTemplate(type, maxVal);
    const QFontMetrics fm(valueFont);
    const QRect templateBox = fm.boundingRect(widthTemplate);
    const int w = templateBox.width();
    const int h = templateBox.height();
    c->cellWidth = w + side + 2;
    c->cellHeight = h + 1;
    const bool showText = textOn && w <= barW && h <= rowH;
    half.showText = showText;
    // Without text the letters share the bar's width: barW 60 and a maximum of 12 give 60 / 12 - 1
    // = 4 pixels. The floor of 2 before the subtraction keeps at least 1 pixel when the maximum
    // exceeds the width.
    if (type == Classic)
        tpoLetterWidth = showText ? fm.horizontalAdvance(QLatin1Char('Q'))
                                  : int(qMax<qint64>(barW / qMax<qint64>(maxVal, 1), 2)) - 1;
    cells.setUpLabels(barW, widthTemplate);
    const bool frame = frameOn && barW > 10 * zoomFactor && rowH >= 2 * zoomFactor;
    // Stands after the measuring, so cellWidth, cellHeight and tpoLetterWidth are current even for
    // an empty index range.
    if (first > last)
        return;
    const int textFlags = Qt::TextDontClip
            | (profile ? (Qt::AlignLeft | Qt::AlignVCenter) : int(Qt::AlignCenter));

    pens.begin(painter);
    ColumnMemory bodies;
    ColumnMemory barLines;
    const int count = int(c->bars.size());
    last = qMin(last, count - 1);

    for (int i = qMax(0, first); i <= last; ++i) {
        ClusterChartItem &bar = c->bars[i];
        cells.useFont(valueFont);
        const int x0 = px(i);
        const int x1 = px(i + 1);
        const int cellLeft = x0 + 1;
        const int cellRight = x1 - side - 1;
        const int xc = x0 + barW / 2;
        const bool valid = !std::isnan(bar.high) && !std::isnan(bar.low);
        // The row above ends on the pixel of p + tick / 2, so adding 2 leaves one blank line
        // between rows: with boundaries at 50 and 60 this row spans 52 to 60. The cap at bottom
        // keeps very low rows one pixel high instead of upside down.
        auto rowTop = [&](double p, int bottom) { return qMin(py(p + tick / 2) + 2, bottom); };

        if (hiddenMax > 0 && !bar.hiddenLevels.isEmpty()) {
            for (const HiddenLevel &level : bar.hiddenLevels) {
                if (!ChartPaint::inRange(level.price, values))
                    continue;
                const int bottom = py(level.price - tick / 2);
                const QRect full = edges(cellLeft, rowTop(level.price, bottom), cellRight, bottom);
                cells.drawHiddenLevel(bar, level, full, profile, hiddenMax, false, showText, valid,
                                      rowH);
            }
        }
        // A bar without a high or low can still carry hidden levels, which is why they are drawn
        // before this test.
        if (!valid)
            continue;

        // Rows are centred on their price, so the bar reaches half a tick beyond its high and low.
        const int highRow = py(bar.high + tick / 2);
        const int lowRow = py(bar.low - tick / 2);
        if (frame) {
            pens.set(reverse ? (bar.reverseFlag == 1 ? reverseBuyColor : reverseSellColor)
                             : frameColor);
            pens.noBrush();
            outline(painter, edges(x0, highRow - 1, x1 - side - halfSide, lowRow));
        }

        if (type == Classic) {
            drawClassicProfile(painter, bar, showText, x0, x1 - side);
        } else {
            qint64 negMax = 0;
            const qint64 barMax = bar.maxClusterValue(type, c->deltaType, negMax);
            bool bigTrades = false;
            const int n = int(bar.cells.size());
            // Relies on the cells being sorted by rising price: the loop starts at the bottom of
            // the view and stops at the first cell above its top.
            const int firstCell = FootprintCells::firstVisibleCell(bar.cells, values.lower);
            // Zoomed out, a bar often falls in a column whose rows earlier bars covered
            // already: then only its cells with marks draw, and the others need no row.
            bool allCovered = false;
            if (!showText && firstCell < n && bodies.column == x0) {
                int lastCell = firstCell;
                while (lastCell + 1 < n) {
                    const double p = bar.cells.at(lastCell + 1).price;
                    if (p > values.upper && !priceEqual(p, values.upper))
                        break;
                    ++lastCell;
                }
                const double lowest = bar.cells.at(firstCell).price;
                const double highest = bar.cells.at(lastCell).price;
                const int y0 = py(highest);
                const int y1 = py(lowest);
                // lastCell starts at firstCell without a check against the upper bound, so the
                // price test rules out a bar that lies wholly above the view.
                allCovered = !(highest > values.upper && !priceEqual(highest, values.upper))
                        && bodies.covers(x0, qMin(y0, y1), qMax(y0, y1));
            }
            for (int k = firstCell; k < n; ++k) {
                ClusterCell &cell = bar.cells[k];
                if (cell.price > values.upper && !priceEqual(cell.price, values.upper))
                    break;
                const qint64 *keys = cell.highlightKeys;
                const bool anyKey = keys[CellLimitKey] || keys[CellCenterKey]
                        || (half.buySell && (keys[CellBuyKey] || keys[CellSellKey]));
                // Noted before the skips below, so that drawBigTrades hears of a centre key even
                // when the cell's body is covered.
                if (keys[CellCenterKey])
                    bigTrades = true;
                if (allCovered && !anyKey)
                    continue;
                const int yc = py(cell.price);
                const bool covered = allCovered || bodies.covers(x0, yc, yc);
                // A covered cell goes on only for its text or its marks; the body is not filled a
                // second time.
                if (covered && !showText && !anyKey)
                    continue;

                const qint64 v = clusterCellValue(cell, type, c->deltaType);
                const FootprintCells::Colors col = cells.colors(half, bar, cell, v, barMax, negMax);

                const int bottom = py(cell.price - tick / 2);
                const QRect full = edges(cellLeft, rowTop(cell.price, bottom), cellRight, bottom);
                // Marks get this width when no body is drawn for the cell.
                int drawnWidth = 1;
                if (!covered) {
                    bodies.add(x0, yc, yc);
                    // In profile mode a zero value has no bar to show, while otherwise the whole
                    // row is filled whatever the value.
                    if (v != 0 || !profile) {
                        QRect r = full;
                        if (profile && v != 0) {
                            // The length is the value's share of the chart-wide or visible
                            // maximum, by magnitude: -30 of 120 in a row 40 pixels wide gives 10.
                            // The 1 percent floor and the one-pixel minimum keep small values
                            // visible.
                            const double part = qMax(double(qAbs(v)) / double(maxVal), 0.01);
                            r.setWidth(qMax(1, chartPixel(full.width() * part)));
                        }
                        pens.fill(r, col.fill);
                        if (col.border != col.fill) {
                            pens.set(col.border);
                            pens.noBrush();
                            outline(painter, r);
                        }
                        drawnWidth = r.width();
                    }
                }
                for (const LimitCellState *hl : col.marks)
                    if (hl)
                        drawLimitMark(painter, hl, drawnWidth, rowH, QPoint(xc, yc));
                if (showText) {
                    pens.set(col.text);
                    painter->drawText(full, textFlags,
                                      cells.valueText(type, v, hiddenMax > 0 ? cell.hiddenVolume : 0));
                }
            }
            cells.drawBigTrades(bar, xc, bigTrades);
        }

        if (tpoLinesFit)
            cells.drawValueArea(bar, x0, x1 - side);

        // When cells are too small for a full frame, a single vertical line from high to low takes
        // its place.
        const bool thinDue = !frame && frameOn && !profile && !reverse;
        const bool sideDue = clusterSideLine && !std::isnan(bar.open) && !std::isnan(bar.close)
                && !reverse;
        if (thinDue || sideDue) {
            const double lo = qMin(bar.open, bar.close);
            const double hi = qMax(bar.open, bar.close);
            // If both lines are due, the high to low span stands for both in the column memory, as
            // open and close lie within it.
            const int spanTop = thinDue ? highRow : py(hi + tick / 2);
            const int spanBottom = thinDue ? lowRow : py(lo - tick / 2);
            if (!barLines.covers(x0, spanTop, spanBottom)) {
                barLines.add(x0, spanTop, spanBottom);
                if (thinDue) {
                    pens.set(frameColor);
                    painter->drawLine(x0, highRow, x0, lowRow);
                }
                if (sideDue) {
                    const QColor &color = bar.bodyDirection == 1
                            ? barSideUpColor
                            : bar.bodyDirection == -1 ? barSideDownColor : barSideFlatColor;
                    pens.set(color, side > 1 ? side : 0);
                    // The line sits in the gap that cellRight leaves free in the previous bar.
                    // With x0 100 and side 5 it is centred on 98, while that bar's cells end at
                    // 94.
                    const int x = x0 - halfSide;
                    painter->drawLine(x, py(lo - tick / 2), x, py(hi + tick / 2));
                }
            }
        }

        cells.drawLabels(bar, x0, x1, x0, false);
    }
}
