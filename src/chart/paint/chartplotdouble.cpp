/*
 * Paints bars whose columns are split into two halves, each showing one cluster value per price,
 * with a gap or a separator between them. Colours, sizes and number insets are worked out once,
 * then each bar takes one of two paths: plain bars are written as pixels, the others go through
 * the painter with hidden levels, frames, profiles, marks and numbers. Both paths share a memory
 * of the rows already covered in a pixel column, so crowded bars cost little, and both must give
 * the same picture. Pixel runs have to be settled before the painter draws again.
 */
#include "chart/paint/chartplot.h"

#include "chart/paint/chartpaintutil.h"
#include "chart/paint/textcontrast.h"
#include "chart/data/clusterchart.h"
#include "chart/data/footprintcells.h"
#include "chart/plot/tnaxis.h"
#include "settings/tnbaseprop.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <cmath>

using namespace ClusterTypes;
using ChartPaint::ColumnMemory;
using ChartPaint::ColumnRuns;
using ChartPaint::edges;
using ChartPaint::ImagePixels;

namespace {
// The outline of inclusive edges: a drawn rectangle covers width + 1 pixels.
void outline(QPainter *painter, const QRect &r)
{
    // Edges 10 to 14 have width 5. Passing 4 makes the painter cover 10 to 14 again and not 15.
    painter->drawRect(QRect(r.left(), r.top(), r.width() - 1, r.height() - 1));
}

// "MaxRightValueShow" as a base-10 integer; 0 when it is not one.
int intSetting(const QString &text)
{
    // Empty text, or text such as "0x10", fails to parse and gives 0, which turns the marking of
    // the largest value off.
    bool ok = false;
    const int v = text.toInt(&ok, 10);
    return ok ? v : 0;
}

// The leader fill of a half of value a against the other half's b: a leads by at least
// percent of itself.
QColor leaderFill(qint64 a, qint64 b, int percent, bool buy, const QColor &buyColor,
                  const QColor &sellColor)
{
    // With percent 30, a = 100 leads b = 70 by 30 and is filled, while b = 71 gives 29 and is not.
    // The division drops the fraction, so 29.9 counts as 29. An invalid colour means no leader,
    // and testing a first keeps zero out of the divisor.
    const qint64 lead = a - b;
    if (lead <= 0 || a <= 0 || lead * 100 / a < percent)
        return QColor();
    return buy ? buyColor : sellColor;
}
} // namespace

void ChartPlot::drawDoubleCluster(QPainter *painter, int first, int last)
{
    ClusterChart *c = chart;
    TnBaseProp *s = settings;
    const int type1 = c->clusterType1;
    const int type2 = c->clusterType2;
    // In this mode drawClassicProfile draws the right half, and the cell loop handles the left one
    // alone.
    const bool classic = type2 == Classic;
    const bool profile = clusterProfileMode;
    // Chart type 8 colours its frames by each bar's reverseFlag and gets no centre lines.
    const bool reverse = c->chartType == 8;
    const double tick = c->priceStep;
    const double zoomFactor = zoom();

    const bool frameOn = s->getBool(QStringLiteral("ClusterFrame"));
    const QColor frameColor = s->getColor(QStringLiteral("ClusterFrameColor"));
    const bool textOn = s->getBool(QStringLiteral("ClusterShowText"));
    const bool separator = s->getBool(QStringLiteral("DoubleClusterSeparator"));

    // Values are scaled by the largest of the visible bars or of the whole chart. A classic right
    // half takes the chart-wide one either way.
    const ClusterMax &maxima = visibleMaxima ? c->visibleClusterMax : c->clusterMax;
    const qint64 max1 = c->clusterMaxValue(type1, maxima);
    const qint64 max2 = c->clusterMaxValue(type2, classic ? c->clusterMax : maxima);
    // Hidden levels need a half that shows volume. If both do, the left one takes them.
    const bool hiddenOn = c->hiddenTicks && (type1 == Vol || type2 == Vol);
    const qint64 hiddenMax = hiddenOn ? maxima.hiddenVolume : 0;
    const bool hiddenLeft = type1 == Vol;
    // With every maximum at zero there is nothing to scale or show. Leaving here also keeps the
    // chart's earlier cell size.
    if (max1 == 0 && max2 == 0 && hiddenMax == 0)
        return;

    FootprintCells cells(*this, painter);
    FootprintCells::Half left;
    left.type = type1;
    left.fill = s->getColor(profile ? QStringLiteral("LeftClusterProfileColor")
                                    : QStringLiteral("LeftClusterBackColor"));
    left.text = s->getColor(QStringLiteral("LeftClusterTextColor"));
    left.maxShow = maxValueShow;
    left.buySell = c->clusterUsesDelta();
    left.keysByType = true;
    // The right half starts as a copy, so it shares buySell and keysByType. A field set on left
    // after this line does not reach right, which is why showText is set on both further down.
    FootprintCells::Half right = left;
    right.type = type2;
    right.fill = s->getColor(profile ? QStringLiteral("RightClusterProfileColor")
                                     : QStringLiteral("RightClusterBackColor"));
    right.text = s->getColor(QStringLiteral("RightClusterTextColor"));
    right.maxShow = intSetting(s->getString(QStringLiteral("MaxRightValueShow")));
    right.key = CellRightKey;
    right.positionSide = false;

    painter->setFont(valueFont);
    const QCPRange keys = mKeyTnAxis->range();
    const QCPRange values = mValueTnAxis->range();
    // One index step gives the bar width and one price step the row height. Pixel rows grow
    // downwards, so the lower price comes first in the subtraction to make the height positive.
    const int barW = px(keys.lower + 1) - px(keys.lower);
    const int rowH = py(values.upper - tick) - py(values.upper);
    const bool tpoLinesFit = cells.tpoLines && barW >= 8 * zoomFactor;
    // At zoom 1 a frame needs bars wider than 14 pixels and rows of at least 2. Below that a thin
    // centre line takes its place.
    const bool frame = frameOn && barW > 14 * zoomFactor && rowH >= 2 * zoomFactor;

    const QFontMetrics fm(valueFont);
    int gap = 0;
    if (separator) {
        gap = fm.boundingRect(QLatin1Char('x')).width();
    } else {
        // Without a separator the gap is the side line's own width or one scaled pixel. It may not
        // take more than its share of the bar: with a ratio of 10, a gap of 6 in a 40 pixel bar is
        // cut to that of 4 pixels.
        gap = clusterSideLine && clusterSideWidth != 0 ? clusterSideWidth
                                                       : chartPixel(zoomFactor);
        if (gap * clusterSideRatio > barW)
            gap = chartPixel(barW / clusterSideRatio);
    }
    // Covers a zero or negative width too, so at least one column stays between the halves.
    if (gap < 2)
        gap = 1;

    // The texts are made from the largest values and measured in place of the real numbers, so one
    // decision holds for all bars and the numbers do not come and go from cell to cell.
    const QString text1 = cells.widthTemplate(type1, max1);
    const QString text2 = cells.widthTemplate(type2, max2);
    const QRect box1 = fm.boundingRect(text1);
    const QRect box2 = fm.boundingRect(text2);
    // A bar's two numbers with the gap or space between them; the normal size keeps them
    // apart from the neighbours' too.
    const int space = fm.horizontalAdvance(QLatin1Char(' '));
    const int pair = box1.width() + box2.width() + qMax(gap, space);
    // The cell size is stored on the chart even when numbers are switched off or do not fit.
    c->cellWidth = qMax(box1.width() + box2.width() + gap + 2, numberPitch(pair, fm));
    c->cellHeight = qMax(box1.height(), box2.height()) + 2;
    const bool showText = textOn && numbersKeepApart(pair, barW, fm)
            && rowH > qMax(box1.height(), box2.height());
    left.showText = right.showText = showText;
    // A separator gap exists for the x glyph. Without numbers no glyph is drawn, and the gap
    // shrinks to one column.
    const int gapW = !separator || showText ? gap : 1;
    const bool glyphs = separator && showText;

    int mid = gapW;
    // A classic half needs room for its letters at the centre. Without numbers the letter width
    // comes from the bar: 40 pixels and a maximum of 5 give 40 / 5 / 2 - 1 = 3, and it never falls
    // below 1.
    if (classic) {
        if (showText) {
            tpoLetterWidth = fm.horizontalAdvance(QLatin1Char('Q'));
            mid = qMax(tpoLetterWidth, gapW);
        } else {
            // An empty classic half has no letters to fit: its width is that of one.
            tpoLetterWidth = int(qMax<qint64>(2, (barW / qMax<qint64>(max2, 1)) / 2)) - 1;
            // A letter widens the gap to 10 pixels at most, so a small maximum in a wide bar does
            // not push the left half away.
            mid = qMax(qMin(tpoLetterWidth, 10), gapW);
        }
    }
    // The gap takes half columns on each side of the centre plus the centre itself: mid 4 gives
    // half 2 and 5 columns, so an even mid ends up one column wider.
    const int half = mid / 2;
    // The halves' numbers keep at least a space between them, the left ones clear of a
    // classic half's open mark: they move outwards, as far as the gap takes.
    int leftInset = 0;
    int rightInset = 0;
    if (showText && !glyphs) {
        if (classic) {
            const int mark = qMax(tpoLetterWidth, fm.horizontalAdvance(QLatin1Char('@')));
            leftInset = qMax(0, mark + space - half);
        } else {
            // The gap already parts the numbers by 2 * half + 1 columns. With a space of 6 and
            // half 1, 3 are lacking: the left number moves by 2, the right one by 1.
            const int need = space - (2 * half + 1);
            if (need > 0) {
                leftInset = (need + 1) / 2;
                rightInset = need / 2;
            }
        }
    }
    cells.setUpLabels(barW, text1);

    const bool leaderOn = s->getBool(QStringLiteral("ClusterBuySellLeader"))
            && c->isBuySellDoubleCluster();
    const QColor buyLeader = s->getColor(QStringLiteral("ClusterBuyLeaderColor"));
    const QColor sellLeader = s->getColor(QStringLiteral("ClusterSellLeaderColor"));
    const int leaderSize = s->getInt(QStringLiteral("ClusterBuySellLeaderSize"));
    // An empty range leaves after the measuring, so the chart's cell size is up to date even when
    // no bar is drawn.
    if (first > last)
        return;

    const QRect xBox = fm.boundingRect(QLatin1Char('x'));
    const QString xText = QStringLiteral("x");
    pens.begin(painter);
    // Bodies and centre lines are remembered apart, since a row covered by a body may still lack
    // its line.
    ColumnMemory bodies;
    ColumnMemory centreLines;
    const int count = int(c->bars.size());
    last = qMin(last, count - 1);

    // Bars whose cells have no marks, in the halves' plain colours, draw their bodies and
    // centre lines as the image's pixels, mapped without the axis: zoomed out, thousands
    // of one-pixel columns. The same pixels as the fills and lines below.
    ColumnRuns runs(painter);
    const ChartPaint::AxisPixels xOf(mKeyTnAxis);
    const ChartPaint::AxisPixels yOf(mValueTnAxis);
    const FootprintCells::Bodies leftPlain = cells.bodies(left);
    const FootprintCells::Bodies rightPlain = cells.bodies(right);
    // An invalid leader colour passes because such a cell falls back to its plain fill. A
    // half-transparent one would need blending, which writing pixels does not do.
    auto opaqueOrNone = [](const QColor &color) {
        return !color.isValid() || color.alpha() == 255;
    };
    // These conditions hold for the whole pass. Each bar adds its own in the loop, and a bar that
    // fails them takes the painter's path.
    const bool plainCells = ChartPaint::columnRuns() && !showText && !profile && !classic && !frame
            && !tpoLinesFit && leftPlain.valid && rightPlain.valid && runs.takes(left.fill)
            && runs.takes(right.fill)
            && (!leaderOn || (opaqueOrNone(buyLeader) && opaqueOrNone(sellLeader)));
    // Rows follow the prices: a bar's cells between two covered rows are covered.
    const bool monotoneRows = mValueTnAxis->scaleType() == QCPAxis::stLinear;
    // Antialiased lines blend with what is below them, so they are left to the painter.
    const bool linesAsPixels = !painter->testRenderHint(QPainter::Antialiasing);
    const ImagePixels &pixels = runs.pixels();
    // Prices whose rows the column's bodies hold.
    ChartPaint::PriceColumn bodyPrices(mValueTnAxis);
    // The pen the painter would hold had the lines set as pixels been drawn.
    QColor duePen;
    bool penDue = false;
    // Must run before the painter is used: it puts out the collected pixels first, so later
    // drawing lands on top, and then sets the pen that the skipped line drawing would have left
    // behind.
    auto settle = [&]() {
        runs.flush();
        if (penDue) {
            pens.set(duePen);
            penDue = false;
        }
    };
    // colors(...).fill of a cell of a plain bar, as a pixel.
    auto plainFill = [&](const FootprintCells::Bodies &plain, const FootprintCells::Half &h,
                         qint64 v, qint64 other, qint64 barMax, qint64 negMax) {
        // The largest value outranks the leader: such a cell skips the leader test, and its colour
        // comes from plain.of().
        const bool isMax = h.maxShow != 0 && FootprintCells::reachesMax(h.type, v, barMax, negMax);
        if (leaderOn && !isMax) {
            const QColor leader = leaderFill(v, other, leaderSize, h.type == Buy, buyLeader,
                                             sellLeader);
            if (leader.isValid())
                return leader.rgba();
        }
        return plain.of(v, barMax, negMax);
    };
    // pens.fill() of an opaque body.
    auto plainBody = [&](int l, int r, int top, int bottom, QRgb rgb) {
        // A body narrower than two columns, or with its right edge left of its left one, still
        // gets one column at l. Edges 11 and 9 give a single column at 11.
        if (r - l + 1 < 2) {
            runs.put(l, top, bottom, rgb);
            return;
        }
        // Without direct access to the image the fill goes through the painter, after the pending
        // pixels.
        if (!pixels) {
            settle();
            pens.fill(edges(l, top, r, bottom), QColor::fromRgba(rgb));
            return;
        }
        for (int y = top; y <= bottom; ++y)
            pixels.row(y, l, r, rgb);
    };
    // A centre line as the painter draws it: a one-pixel pen leaves out its lower end row.
    auto centreLine = [&](const QColor &color, int width, int x, int y0, int y1) {
        // From row 20 to row 25 this sets rows 20 to 24. When both ends fall on the same row, one
        // pixel is still set.
        if (width == 0 && linesAsPixels && runs.takes(color)) {
            const int top = qMin(y0, y1);
            runs.put(x, top, top + qMax(1, qAbs(y1 - y0)) - 1, color.rgba());
            duePen = color;
            penDue = true;
            return;
        }
        settle();
        pens.set(color, width);
        painter->drawLine(x, y0, x, y1);
    };

    for (int i = qMax(0, first); i <= last; ++i) {
        ClusterChartItem &bar = c->bars[i];
        cells.useFont(valueFont);
        // INT_MAX lies below every row, so without numbers no cell is taken to reach the
        // histogram.
        const int columnTop = showText ? vertColumnTop(i) : INT_MAX;
        // NaN prices, hidden levels to draw, highlighted cells and special colours each need the
        // painter's path.
        if (plainCells && !std::isnan(bar.high) && !std::isnan(bar.low)
            && !(hiddenMax > 0 && !bar.hiddenLevels.isEmpty()) && !ChartPaint::hasCellKeys(bar)
            && cells.plainColors(left, bar) && cells.plainColors(right, bar)) {
            // For x0 100, x1 111 and half 1, the centre is 105, the left half 101 to 103 and the
            // right half 107 to 109.
            const int x0 = xOf(i);
            const int x1 = xOf(i + 1);
            const int xc = (x0 + x1 - 1) / 2;
            const int leftL = x0 + 1;
            const int leftR = xc - half - 1;
            const int rightL = xc + half + 1;
            const int rightR = x1 - 2;
            // The right body over the left one in the same column.
            const bool collapsed = leftL > leftR && rightL > rightR && leftL == rightL;
            const QList<ClusterCell> &list = bar.cells;
            const int n = int(list.size());
            int k = FootprintCells::firstVisibleCell(list, values.lower);
            auto above = [&](double p) { return p > values.upper && !priceEqual(p, values.upper); };
            // The cells are in rising price order, so the last one tells whether any lies above
            // the view. The search is needed only then.
            int end = n;
            if (k < n && above(list.at(n - 1).price))
                end = int(std::partition_point(list.cbegin() + k, list.cend(),
                                               [&](const ClusterCell &cell) {
                                                   return !above(cell.price);
                                               })
                          - list.cbegin());
            // Leaves out all cells of a bar when its whole span is already painted in this column.
            // Prices are compared first because that needs no mapping to rows, and rows are tried
            // second. It needs a linear axis, where rows follow prices evenly.
            if (monotoneRows && k < end && bodies.column == xc) {
                const double highest = list.at(end - 1).price;
                const double lowest = list.at(k).price;
                if (bodyPrices.covers(xc, highest, lowest)) {
                    k = end;
                } else {
                    const int y0 = yOf(highest);
                    const int y1 = yOf(lowest);
                    if (bodies.covers(xc, qMin(y0, y1), qMax(y0, y1)))
                        k = end;
                }
            }
            qint64 neg1 = 0;
            qint64 neg2 = 0;
            const qint64 barMax1 = bar.maxClusterValue(type1, c->deltaType, neg1);
            const qint64 barMax2 = bar.maxClusterValue(type2, c->deltaType, neg2);
            for (; k < end; ++k) {
                const ClusterCell &cell = list.at(k);
                const int yc = yOf(cell.price);
                // Taken before the cell's price is added, and before k moves on below.
                const bool covered = bodies.covers(xc, yc, yc);
                // Its row is within the column's rows now. So are those of the next cells up
                // to the column's highest price, which lie between its row and that price's.
                bodyPrices.add(xc, cell.price, cell.price);
                // With the column's highest price at 105 and this cell at 100, the cells from 101
                // to 105 are passed over. The final - 1 puts k on the last of them, and the loop's
                // own step then moves past it.
                if (bodyPrices.usable && k + 1 < end && list.at(k + 1).price <= bodyPrices.high) {
                    const double high = bodyPrices.high;
                    k = int(std::partition_point(list.cbegin() + k + 1, list.cbegin() + end,
                                                 [high](const ClusterCell &next) {
                                                     return next.price <= high;
                                                 })
                            - list.cbegin())
                            - 1;
                }
                // The test waits until after the jump, so k has moved on in either case. An
                // uncovered cell is still painted, as cell keeps referring to the one read at the
                // top.
                if (covered)
                    continue;
                bodies.add(xc, yc, yc);
                // A body reaches half a tick to each side. With row edges 100 and 110 it fills 102
                // to 110, and as the cell above ends at 100, row 101 stays free between them. In
                // very low rows the minimum leaves one row at the bottom.
                const int bottom = yOf(cell.price - tick / 2);
                const int top = qMin(yOf(cell.price + tick / 2) + 2, bottom);
                const qint64 a = clusterCellValue(cell, type1, c->deltaType);
                const qint64 b = clusterCellValue(cell, type2, c->deltaType);
                // In a collapsed bar the opaque right body would cover the left one entirely, so
                // the left is not painted.
                if (!collapsed)
                    plainBody(leftL, leftR, top, bottom,
                              plainFill(leftPlain, left, a, b, barMax1, neg1));
                // The values change places for the right half, because the leader test measures
                // the first against the second.
                plainBody(rightL, rightR, top, bottom,
                          plainFill(rightPlain, right, b, a, barMax2, neg2));
            }

            const bool thinDue = frameOn && !reverse;
            const bool sideDue = clusterSideLine && !std::isnan(bar.open)
                    && !std::isnan(bar.close) && !reverse;
            if (thinDue || sideDue) {
                const double bodyLow = qMin(bar.open, bar.close);
                const double bodyHigh = qMax(bar.open, bar.close);
                const int highRow = thinDue ? yOf(bar.high + tick / 2) : 0;
                const int lowRow = thinDue ? yOf(bar.low - tick / 2) : 0;
                // The remembered span is that of the thin line if there is one, otherwise that of
                // the open-close body.
                const int spanTop = thinDue ? highRow : yOf(bodyHigh + tick / 2);
                const int spanBottom = thinDue ? lowRow : yOf(bodyLow - tick / 2);
                if (!centreLines.covers(xc, spanTop, spanBottom)) {
                    centreLines.add(xc, spanTop, spanBottom);
                    // The thin line goes first, so the side line lies over it.
                    if (thinDue)
                        centreLine(frameColor, 0, xc, highRow, lowRow);
                    if (sideDue)
                        centreLine(bar.bodyDirection == 1
                                           ? barSideUpColor
                                           : bar.bodyDirection == -1 ? barSideDownColor
                                                                     : barSideFlatColor,
                                   gapW > 1 ? gapW : 0, xc, yOf(bodyLow - tick / 2),
                                   yOf(bodyHigh + tick / 2));
                }
            }
            // drawLabels uses the painter, so this bar's pixels and pen must be in place before
            // it.
            settle();
            cells.drawLabels(bar, x0, x1, xc, true);
            continue;
        }
        // The bars before may have left pixels pending. This geometry has to match that of the
        // plain path, as both kinds of bar can stand side by side.
        settle();
        const int x0 = px(i);
        const int x1 = px(i + 1);
        const int xc = (x0 + x1 - 1) / 2;
        const int leftL = x0 + 1;
        const int leftR = xc - half - 1;
        const int rightL = xc + half + 1;
        const int rightR = x1 - 2;
        const bool valid = !std::isnan(bar.high) && !std::isnan(bar.low);
        const bool collapsed = !classic && !profile && leftL > leftR && rightL > rightR
                && leftL == rightL;
        auto rowOf = [&](double p) {
            const int bottom = py(p - tick / 2);
            return QPair<int, int>(qMin(py(p + tick / 2) + 2, bottom), bottom);
        };

        // Hidden levels come before the validity test, so a bar with no ordinary high or low still
        // shows them.
        if (hiddenMax > 0 && !bar.hiddenLevels.isEmpty()) {
            for (HiddenLevel &level : bar.hiddenLevels) {
                if (!ChartPaint::inRange(level.price, values))
                    continue;
                const auto row = rowOf(level.price);
                const QRect full = hiddenLeft ? edges(leftL, row.first, leftR, row.second)
                                              : edges(rightL, row.first, rightR, row.second);
                cells.drawHiddenLevel(bar, level, full, profile, hiddenMax, hiddenLeft, showText,
                                      valid, rowH);
            }
        }
        if (!valid)
            continue;

        const int highRow = py(bar.high + tick / 2);
        const int lowRow = py(bar.low - tick / 2);
        if (frame) {
            pens.set(reverse ? (bar.reverseFlag == 1 ? reverseBuyColor : reverseSellColor)
                             : frameColor);
            pens.noBrush();
            outline(painter, edges(x0, highRow - 1, x1 - 2, lowRow));
        }

        qint64 neg1 = 0;
        qint64 neg2 = 0;
        const qint64 barMax1 = bar.maxClusterValue(type1, c->deltaType, neg1);
        const qint64 barMax2 = classic ? 0 : bar.maxClusterValue(type2, c->deltaType, neg2);
        // The classic right half is drawn once per bar, before the left cells and their numbers.
        if (classic && max2 > 0)
            drawClassicProfile(painter, bar, showText, xc, x1 - 1);

        const bool sideColours = clusterSideLine && !std::isnan(bar.open)
                && !std::isnan(bar.close);
        const double bodyLow = qMin(bar.open, bar.close);
        const double bodyHigh = qMax(bar.open, bar.close);
        const QColor &sideColor = bar.bodyDirection == 1
                ? barSideUpColor
                : bar.bodyDirection == -1 ? barSideDownColor : barSideFlatColor;

        bool bigTrades = false;
        const int n = int(bar.cells.size());
        for (int k = FootprintCells::firstVisibleCell(bar.cells, values.lower); k < n; ++k) {
            ClusterCell &cell = bar.cells[k];
            if (cell.price > values.upper && !priceEqual(cell.price, values.upper))
                break;
            const qint64 *keys = cell.highlightKeys;
            // Noted before covered cells are skipped, so a big trade in a crowded column still
            // reaches drawBigTrades.
            if (keys[CellCenterKey])
                bigTrades = true;
            const bool anyKey = keys[CellLimitKey] || keys[CellRightKey]
                    || (left.buySell && (keys[CellBuyKey] || keys[CellSellKey]));
            // A covered row saves the body alone. Numbers and highlight marks belong to their own
            // cell and are drawn regardless.
            const int yc = py(cell.price);
            const bool covered = bodies.covers(xc, yc, yc);
            if (covered && !showText && !anyKey)
                continue;
            if (!covered)
                bodies.add(xc, yc, yc);
            const auto row = rowOf(cell.price);
            const qint64 a = clusterCellValue(cell, type1, c->deltaType);
            const qint64 b = classic ? 0 : clusterCellValue(cell, type2, c->deltaType);

            auto coloursOf = [&](const FootprintCells::Half &h, qint64 v, qint64 other,
                                 qint64 barMax, qint64 negMax) {
                const QColor leader = leaderOn ? leaderFill(v, other, leaderSize,
                                                            h.type == Buy, buyLeader, sellLeader)
                                               : QColor();
                return cells.colors(h, bar, cell, v, barMax, negMax, leader);
            };
            // One half: towardsRight for the left half, whose profile fill and text keep to
            // the centre.
            auto drawHalf = [&](const FootprintCells::Half &h, const FootprintCells::Colors &col,
                                qint64 v, qint64 maxAll, int l, int r, bool towardsRight,
                                int markX, bool withHidden) {
                const QRect full = edges(l, row.first, r, row.second);
                int drawnWidth = 1;
                // Over the histogram's column the number stays readable.
                if (showText && full.bottom() >= columnTop)
                    fillBackground(painter, full);
                // In profile mode a zero value has no bar at all, while in the filled mode its
                // cell is painted like the others.
                if (!covered && (v != 0 || !profile)) {
                    QRect body = full;
                    if (profile) {
                        // The bar's length is the value's share of the maximum: 25 of 100 in a 40
                        // pixel half gives 10 pixels. Small values keep at least 1 percent and one
                        // pixel, so they stay visible.
                        const double part = qMax(double(qAbs(v)) / double(qMax<qint64>(maxAll, 1)),
                                                 0.01);
                        const int len = qMax(1, chartPixel(full.width() * part));
                        // The left half grows outwards from the centre, so its right edge stays:
                        // with the edge at 50 and a length of 10 it starts at 41.
                        if (towardsRight)
                            body.setLeft(full.right() - len + 1);
                        else
                            body.setWidth(len);
                    }
                    pens.fill(body, col.fill);
                    if (col.border != col.fill) {
                        pens.set(col.border);
                        pens.noBrush();
                        outline(painter, body);
                    }
                    drawnWidth = body.width();
                }
                // The list of marks may hold null entries. A mark gets the width of the body just
                // drawn, or 1 if none was.
                for (const LimitCellState *hl : col.marks)
                    if (hl)
                        drawLimitMark(painter, hl, drawnWidth, rowH, QPoint(markX, yc));
                if (showText) {
                    const int inset = towardsRight ? leftInset : rightInset;
                    QRect at = full;
                    if (towardsRight)
                        at.setRight(r - inset);
                    else
                        at.setLeft(l + inset);
                    // Within its bar, from its half's inner edge.
                    const int room = towardsRight ? at.right() - x0 + 1 : x1 - at.left();
                    const qint64 hidden = withHidden ? bar.cellHiddenVolume(cell.price) : 0;
                    const QString text = cells.valueTextWithin(h.type, v, hidden, fm, room);
                    const int flags = (towardsRight ? Qt::AlignRight : Qt::AlignLeft)
                            | Qt::AlignVCenter | Qt::TextDontClip;
                    // Written after the study lines, over them. A filled cell's number stands
                    // out from its fill; a profile bar leaves the number on the plot's
                    // background as well.
                    if (!underHistNumber(at, flags, text, fm))
                        addLateText(at, flags, text, valueFont,
                                    profile ? col.text : ChartPaint::readableOn(col.text, col.fill));
                    // The whole cell is kept clear, even if its number was left out because of the
                    // histogram.
                    mLabelKeepOut.append(full);
                }
            };
            // The right half's colours are worked out first, since they decide whether the left
            // body would be seen at all.
            const FootprintCells::Colors rightCol = classic
                    ? FootprintCells::Colors()
                    : coloursOf(right, b, a, barMax2, neg2);
            // A bar too narrow for two halves puts both bodies into one column, where the
            // right one paints over the left.
            const bool leftHidden = collapsed && !covered && !showText && !anyKey
                    && rightCol.fill.alpha() == 255 && rightCol.border == rightCol.fill;
            // A right fill that lets the left show through, a border of its own, a number or a
            // mark each make the left half necessary.
            if (!leftHidden)
                drawHalf(left, coloursOf(left, a, b, barMax1, neg1), a, max1, leftL, leftR, true,
                         xc - barW / 4, hiddenMax > 0 && hiddenLeft);
            if (!classic)
                drawHalf(right, rightCol, b, max2, rightL, rightR, false, xc + barW / 4,
                         hiddenMax > 0 && !hiddenLeft);
            if (glyphs) {
                // The x takes the side colour from open to close, both ends included. priceEqual
                // catches ends that differ by rounding alone.
                const bool inBody = sideColours
                        && (priceEqual(cell.price, bodyLow) || priceEqual(cell.price, bodyHigh)
                            || (cell.price > bodyLow && cell.price < bodyHigh));
                pens.set(inBody ? sideColor : frameColor);
                const QRect r(xc - xBox.width() / 2, yc - xBox.height() / 2, xBox.width(),
                              xBox.height());
                painter->drawText(r, Qt::AlignCenter | Qt::TextDontClip, xText);
            }
        }
        // Comes after the loop, so the marks lie over all cells of the bar.
        cells.drawBigTrades(bar, xc, bigTrades);

        if (tpoLinesFit)
            cells.drawValueArea(bar, x0, x1 - 1);

        // The thin line stands in for a frame that does not fit, and is left out in profile mode.
        // The side line gives way to the x glyphs, which already carry its colour.
        const bool thinDue = frameOn && !frame && !profile && !reverse;
        const bool sideDue = clusterSideLine && !glyphs && !std::isnan(bar.open)
                && !std::isnan(bar.close) && !reverse;
        if (thinDue || sideDue) {
            const int spanTop = thinDue ? highRow : py(bodyHigh + tick / 2);
            const int spanBottom = thinDue ? lowRow : py(bodyLow - tick / 2);
            // Zoomed out, many bars share a pixel column. A line whose span is already covered
            // there is not drawn again.
            if (!centreLines.covers(xc, spanTop, spanBottom)) {
                centreLines.add(xc, spanTop, spanBottom);
                if (thinDue) {
                    pens.set(frameColor);
                    painter->drawLine(xc, highRow, xc, lowRow);
                }
                if (sideDue) {
                    pens.set(sideColor, gapW > 1 ? gapW : 0);
                    painter->drawLine(xc, py(bodyLow - tick / 2), xc, py(bodyHigh + tick / 2));
                }
            }
        }

        cells.drawLabels(bar, x0, x1, xc, true);
    }
    settle();
}
