#include "chart/paint/chartplot.h"
#include "chart/paint/textcontrast.h"

#include "chart/paint/chartpaintutil.h"
#include "chart/data/clusterchart.h"
#include "chart/data/footprintcells.h"
#include "chart/plot/tnaxis.h"
#include "settings/tnbaseprop.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

using namespace ClusterTypes;
using ChartPaint::ColumnMemory;
using ChartPaint::ColumnRuns;
using ChartPaint::edges;

namespace {
// Inclusive corners.
void outline(QPainter *painter, int left, int top, int right, int bottom)
{
    painter->drawRect(QRect(left, top, right - left, bottom - top));
}

bool isTransparent(const QColor &c)
{
    return !c.isValid() || c.alpha() == 0;
}

// Below this a cell's digits blur into its fill.
constexpr double kReadableContrast = 3.0;

// The grid price k rows above base.
double rowPrice(double base, qint64 k, double tick)
{
    return base + double(k) * tick;
}

// The pixels of prices mapped again and again in one paint (zoomed out, the bars of a
// column share their cells' rows): each kept by its half-tick level, the map's own pixel
// of the very same price.
class PriceRows
{
public:
    // levels: about the half-tick levels in view.
    PriceRows(const ChartPaint::AxisPixels &map, double tick, double levels) : mMap(map)
    {
        if (!(tick > 0) || !(levels >= 0))
            return;
        size_t size = 64;
        while (size < kMaxSize && double(size) < levels)
            size *= 2;
        mScale = 2 / tick;
        mMask = size - 1;
        mEntries.assign(size, Entry{});
    }
    int operator()(double price)
    {
        const double level = price * mScale;
        if (mEntries.empty() || !(level > -kLevelLimit && level < kLevelLimit))
            return mMap(price);
        Entry &e = mEntries[size_t(qint64(level)) & mMask];
        quint64 bits;
        std::memcpy(&bits, &price, sizeof bits);
        if (e.used && e.bits == bits)
            return e.pixel;
        e.bits = bits;
        e.used = true;
        e.pixel = mMap(price);
        return e.pixel;
    }

private:
    struct Entry
    {
        quint64 bits = 0;
        int pixel = 0;
        bool used = false;
    };
    static constexpr size_t kMaxSize = 4096;
    static constexpr double kLevelLimit = 1e15;
    const ChartPaint::AxisPixels &mMap;
    double mScale = 0;
    size_t mMask = 0;
    std::vector<Entry> mEntries;
};
} // namespace

void ChartPlot::drawBox(QPainter *painter, int first, int last)
{
    ClusterChart *c = chart;
    TnBaseProp *s = settings;
    const int type = c->clusterType1;
    const double tick = c->priceStep;
    const bool reverse = c->chartType == 8;

    const bool fillBody = s->getBool(QStringLiteral("BoxFillBody"));
    const QColor boxText = s->getColor(QStringLiteral("BoxText"));
    const QColor boxBody = s->getColor(QStringLiteral("BoxBody"));
    const QColor boxGrid = s->getColor(QStringLiteral("BoxGrid"));
    const QColor box1External = s->getColor(QStringLiteral("Box1ExternalGrid"));
    const QColor box2External = s->getColor(QStringLiteral("Box2ExternalGrid"));

    const qint64 maxValue = c->clusterMaxValue(type, c->clusterMax);
    const qint64 hiddenMax = c->hiddenTicks && type == Vol ? c->clusterMax.hiddenVolume : 0;
    if (maxValue == 0 && hiddenMax == 0)
        return;

    FootprintCells cells(*this, painter);
    const double ps = zoom();
    const QCPRange keys = mKeyTnAxis->range();
    const QCPRange values = mValueTnAxis->range();
    const int pitch = px(keys.lower + 1) - px(keys.lower);
    const int tickPx = py(values.upper - tick) - py(values.upper);
    const int digitWidth = QFontMetrics(tdFont).boundingRect(QLatin1Char('0')).width();
    int sideWidth = 0;
    if (clusterSideLine) {
        int w = clusterSideWidth != 0 ? clusterSideWidth : chartPixel(ps);
        if (pitch < w * clusterSideRatio)
            w = chartPixel(pitch / clusterSideRatio);
        sideWidth = qMax(w, 1);
    }
    const QFontMetrics valueMetrics(valueFont);
    const QRect templateBox = valueMetrics.boundingRect(cells.widthTemplate(type, maxValue));
    // The normal size keeps the numbers apart.
    c->cellWidth = qMax(templateBox.width() + sideWidth + 2,
                        numberPitch(templateBox.width(), valueMetrics));
    c->cellHeight = templateBox.height() + 1;
    const bool textFits = numbersKeepApart(templateBox.width(), pitch, valueMetrics)
            && templateBox.height() <= tickPx;

    pens.begin(painter);
    pens.noBrush();

    // Prices and bars mapped with the axes read once (the same pixels as py() and px()),
    // opaque grid lines written into the image, and zoomed out the cells of bars without
    // keys walked lean, their fills and side lines written as column runs. Off (the switch
    // of the study lines' column runs), everything is drawn as cell by cell; the tests
    // compare both.
    const bool fast = ChartPaint::columnRuns();
    const bool lean = fast && !textFits && !(reverse && type == Vol);
    const ChartPaint::AxisPixels xOf(mKeyTnAxis);
    const ChartPaint::AxisPixels yOf(mValueTnAxis);
    PriceRows rowOf(yOf, lean ? tick : 0, 2 * (values.upper - values.lower) / tick + 8);
    auto mapX = [&](double key) { return fast ? xOf(key) : px(key); };
    auto mapY = [&](double price) { return lean ? rowOf(price) : fast ? yOf(price) : py(price); };

    // Rows are walked from the first one at or below the view to its top, and only on a
    // usable tick: the box's own price range may hold far more rows than the view.
    const bool rows = usableTick(tick);
    auto firstRow = [&](double low) -> qint64 {
        if (values.lower <= low)
            return 0;
        return qint64(std::floor((values.lower - low) / tick));
    };

    // Opaque grid lines are written into the image where the painter would fill their
    // pixels; elsewhere drawn.
    const ChartPaint::ImagePixels pixels = fast && painter->worldTransform().isIdentity()
            ? ChartPaint::ImagePixels(painter)
            : ChartPaint::ImagePixels();
    auto writable = [&](const QColor &color) {
        return pixels && color.isValid() && color.alpha() == 255;
    };
    // A grid row from x1 to x2: on the plot's image the pixels of the flat-capped line,
    // filled without the line rasteriser.
    auto hline = [&](int x1, int x2, int y, const QColor &color) {
        if (writable(color))
            pixels.row(y, x1, qMax(x1, x2 - 1), color.rgba());
        else
            pens.fill(edges(x1, y, x2 - 1, y), color);
    };
    // pens.vline() in the pen of color.
    auto vline = [&](int x, int y0, int y1, const QColor &color) {
        if (writable(color)) {
            const int top = qMin(y0, y1);
            pixels.column(x, top, top + qMax(1, qAbs(y1 - y0)) - 1, color.rgba());
        } else {
            pens.vline(x, y0, y1);
        }
    };

    auto drawBoxes = [&](const QList<BoxPeriod> &boxes, int frame, bool fineGrid) {
        if (boxes.isEmpty())
            return;
        const int n = int(boxes.size());
        int k = int(std::partition_point(boxes.cbegin(), boxes.cend(),
                                         [first](const BoxPeriod &b) { return b.lastBar < first; })
                    - boxes.cbegin());
        for (; k < n; ++k) {
            const BoxPeriod &b = boxes.at(k);
            if (b.firstBar > last)
                break;
            if (std::isnan(b.high) || std::isnan(b.low))
                continue;
            if (b.high < values.lower && !priceEqual(b.high, values.lower))
                continue;
            if (b.low > values.upper && !priceEqual(b.low, values.upper))
                continue;
            int lastBar = b.lastBar;
            // A box still forming is drawn at its full width; not on charts without a time
            // frame (range and volume bars), whose boxes have no width of their own.
            if (k == n - 1 && c->timeFrame > 0) {
                const int span = frame / c->timeFrame;
                if (lastBar - b.firstBar < span - 1)
                    lastBar = b.firstBar + span - 1;
            }
            const int x1 = mapX(b.firstBar);
            const int x2 = mapX(lastBar + 1);
            const int yTop = mapY(b.high + tick / 2);
            const int yBottom = mapY(b.low - tick / 2);
            if (fineGrid) {
                int prev = x1 - 4;
                for (int i = b.firstBar; i <= lastBar + 1; ++i) {
                    const int x = mapX(i);
                    if (x > prev + 3) {
                        vline(x, yTop, yBottom, box2External);
                        prev = x;
                    }
                }
                if (rows) {
                    const double limit = qMin(b.high, values.upper) + 2 * tick;
                    int prevY = yBottom + 4;
                    for (qint64 r = firstRow(b.low);; ++r) {
                        const double p = rowPrice(b.low, r, tick);
                        if (p >= limit || priceEqual(p, limit))
                            break;
                        const int y = mapY(p - tick / 2);
                        if (y < prevY - 3) {
                            hline(x1, x2, y, box2External);
                            prevY = y;
                        }
                    }
                }
                continue;
            }
            pens.set(boxGrid);
            if (b.firstBar < lastBar) {
                int prev = x1;
                for (int i = b.firstBar + 1; i <= lastBar; ++i) {
                    const int x = mapX(i);
                    if (x > prev + 2) {
                        vline(x, yTop, yBottom, boxGrid);
                        prev = x;
                    }
                }
            }
            if (rows && b.high > b.low) {
                const double top = qMin(b.high, values.upper + tick);
                int prevY = yBottom;
                for (qint64 r = firstRow(b.low);; ++r) {
                    const double p = rowPrice(b.low, r, tick);
                    if (priceEqual(p, b.high) || p >= top)
                        break;
                    const int y = mapY(p + tick / 2);
                    if (y < prevY - 2) {
                        hline(x1, x2, y, boxGrid);
                        prevY = y;
                    }
                }
            }
            const int w = x2 - x1 + 1;
            const int h = yBottom - yTop + 1;
            if ((w >= 10 * ps || h >= 10 * ps) && qMin(w, h) >= 4 * ps) {
                pens.set(box1External);
                if (writable(box1External)) {
                    const QRgb rgb = box1External.rgba();
                    pixels.row(yTop, x1, x2, rgb);
                    pixels.row(yBottom, x1, x2, rgb);
                    pixels.column(x1, yTop, yBottom, rgb);
                    pixels.column(x2, yTop, yBottom, rgb);
                } else {
                    outline(painter, x1, yTop, x2, yBottom);
                }
            }
        }
    };
    pens.set(box2External);
    drawBoxes(c->boxPeriods2, c->tfBox2, true);
    drawBoxes(c->boxPeriods1, c->tfBox1, false);

    if (first > last)
        return;
    const bool buySell = c->clusterUsesDelta();
    const QColor transparent(Qt::transparent);
    // The zone colour of a cell at price of bar i, or the body colour outside every zone.
    auto zoneFill = [&](int i, double price) {
        for (qsizetype z = c->tarnexMarks.size() - 1; z >= 0; --z) {
            const TarnexMark &m = c->tarnexMarks.at(z);
            if (i >= m.firstBar && i <= m.lastBar && price > m.low && price < m.high) {
                if (m.row >= 0 && m.row < c->tarnex.rows.size())
                    return c->tarnex.rows.at(m.row).back;
                break;
            }
        }
        return boxBody;
    };
    // Whether a zone drawn under the bars reaches into the row of price at bar i.
    auto inZone = [&](int i, double price) {
        for (const TarnexMark &m : std::as_const(c->tarnexMarks))
            if (i >= m.firstBar && i <= m.lastBar && m.row >= 0 && m.row < c->tarnex.rows.size()
                && m.low < price + tick / 2 && m.high > price - tick / 2)
                return true;
        return false;
    };
    auto setFill = [&](const QColor &fill) {
        if (isTransparent(fill))
            pens.noBrush();
        else
            pens.setBrush(fill);
    };

    // What the full walk makes of a lean cell's colours: its fill by value (body, delta
    // buy, delta sell, the maximum's of a value at or above zero and of one below it),
    // whether the zone's colour replaces it, whether it draws at all and can be a run.
    struct LeanFill
    {
        QColor color;
        QRgb rgb = 0;
        bool body = false;
        bool shown = false;
        bool run = false;
    };
    ColumnRuns runs(lean ? painter : nullptr);
    const bool zoned = !c->tarnexMarks.isEmpty();
    LeanFill leanFills[5];
    if (lean) {
        const QColor byValue[5] = {boxBody, deltaBuyColor, deltaSellColor, cells.maxColor(type, 0),
                                   cells.maxColor(type, -1)};
        for (int k = 0; k < 5; ++k) {
            LeanFill &f = leanFills[k];
            f.body = byValue[k] == boxBody;
            f.color = f.body ? boxBody : byValue[k];
            f.rgb = f.color.rgba();
            f.shown = !isTransparent(f.color);
            f.run = runs.takes(f.color);
        }
    }
    const bool signedType = FootprintCells::isSigned(type);
    // Side lines of one pixel, unblended, can be kept as runs too.
    const bool thinSides =
            lean && sideWidth <= 1 && !painter->testRenderHint(QPainter::Antialiasing);
    const int deltaType = c->deltaType;

    // A cell's number stands out from what lies under it: its own opaque fill, or where it
    // has none the zone or the plot's background (both ends of its gradient). Where the box
    // text does not, the style's maximum text colour is written where that reads, else
    // black or white, whichever stands out more.
    const QColor backs[2] = {background1(), background2()};
    auto contrastOn = [](const QColor &text, const QColor *under, int n) {
        double worst = 21;
        for (int k = 0; k < n; ++k)
            worst = qMin(worst, ChartPaint::contrastRatio(text, under[k]));
        return worst;
    };
    auto pickText = [&](const QColor *under, int n) {
        const double own = contrastOn(boxText, under, n);
        if (own >= kReadableContrast)
            return boxText;
        if (maxVolumeTextColor.isValid() && maxVolumeTextColor.alpha() == 255
            && contrastOn(maxVolumeTextColor, under, n) >= kReadableContrast)
            return maxVolumeTextColor;
        QColor best = boxText;
        double bestRatio = own;
        for (const QColor &c : {QColor(Qt::white), QColor(Qt::black)}) {
            const double ratio = contrastOn(c, under, n);
            if (ratio > bestRatio) {
                best = c;
                bestRatio = ratio;
            }
        }
        return best;
    };
    const bool opaqueText = boxText.isValid() && boxText.alpha() == 255;
    const bool opaqueBacks = backs[0].alpha() == 255 && backs[1].alpha() == 255;
    const QColor onBackground = opaqueText && opaqueBacks ? pickText(backs, 2) : boxText;
    QColor lastFill;
    QColor lastText = boxText;
    auto onFill = [&](const QColor &fill) {
        if (fill != lastFill) {
            lastFill = fill;
            lastText = pickText(&fill, 1);
        }
        return lastText;
    };
    auto readableOn = [&](const QColor &fill, int i, double price) {
        if (!opaqueText)
            return boxText;
        if (!fill.isValid() || fill.alpha() == 0) {
            // A zone drawn under the bars shows through.
            const QColor zone = inZone(i, price) ? zoneFill(i, price) : QColor();
            if (!zone.isValid() || zone.alpha() != 255 || zone == boxBody)
                return onBackground;
            return onFill(zone);
        }
        return fill.alpha() == 255 ? onFill(fill) : boxText;
    };
    ColumnMemory bodies;
    ColumnMemory sideLines;
    const int count = int(c->bars.size());
    last = qMin(last, count - 1);
    for (int i = qMax(0, first); i <= last; ++i) {
        ClusterChartItem &bar = c->bars[i];
        cells.useFont(valueFont);
        // The top of the histogram's column under the bar: a cell with a number that
        // reaches down to it hides the column inside its grid.
        const int columnTop = textFits ? vertColumnTop(i) : INT_MAX;
        const int xl = mapX(i);
        const int xr = mapX(i + 1);
        const int xCentre = xl + pitch / 2;
        const bool valid = !std::isnan(bar.high) && !std::isnan(bar.low);
        auto cellRect = [&](double p) {
            return edges(xl, mapY(p + tick / 2), xr, mapY(p - tick / 2));
        };
        auto clearColumn = [&](const QRect &r, const QColor &fill, double price) {
            // The period profiles drawn under the cells reach any cell.
            if ((r.bottom() < columnTop && !mProfilesUnder)
                || (fill.isValid() && fill.alpha() == 255))
                return;
            // A zone lies over the column already, in its own colours.
            if (inZone(i, price))
                return;
            fillBackground(painter, edges(xl + 1, r.top() + 1, xr - 1, r.bottom() - 1));
        };

        if (hiddenMax > 0 && !bar.hiddenLevels.isEmpty()) {
            runs.flush();
            for (HiddenLevel &level : bar.hiddenLevels) {
                if (!ChartPaint::inRange(level.price, values))
                    continue;
                QColor fill = fillBody ? hiddenTickColor : transparent;
                QColor border = hiddenTickColor;
                QColor text = hiddenTickTextColor;
                if (const LimitCellState *hl = cells.highlight(level.highlightKey))
                    hl->getColors(text, fill, border);
                bool showText = textFits;
                if (textFits && valid) {
                    const int at = bar.cellIndex(level.price);
                    if (at >= 0) {
                        level.cellVolume = level.volume;
                        showText = false;
                    }
                }
                if (!textFits && isTransparent(fill))
                    fill = hiddenTickColor;
                const QRect r = cellRect(level.price);
                if (showText)
                    clearColumn(r, fill, level.price);
                pens.set(border);
                setFill(fill);
                outline(painter, r.left(), r.top(), r.right(), r.bottom());
                pens.noBrush();
                const QString number = showText ? cells.volumeText(level.volume) : QString();
                // Written after the study lines, over them.
                if (showText && !underHistNumber(r, Qt::AlignCenter, number, valueMetrics))
                    addLateText(r, Qt::AlignCenter | Qt::TextDontClip, number, painter->font(),
                                text);
                if (showText)
                    mLabelKeepOut.append(r);
            }
        }

        const bool leanBar = lean && valid && !(posSideChart && bar.positionSide != 0)
                && !ChartPaint::hasCellKeys(bar);
        if (leanBar && !bar.cells.isEmpty()) {
            // No keys, no texts, no position or reverse borders: a cell not covered yet
            // fills its rows inside the grid, or nothing.
            qint64 negMax = 0;
            const qint64 barMax = bar.maxClusterValue(type, deltaType, negMax);
            const bool wide = xr - xl + 1 > 2;
            const bool column = xr - xl - 1 < 2;
            const ClusterCell *cell = bar.cells.constData();
            const int n = int(bar.cells.size());
            for (int k = FootprintCells::firstVisibleCell(bar.cells, values.lower); k < n; ++k) {
                const double p = cell[k].price;
                if (p > values.upper && !priceEqual(p, values.upper))
                    break;
                const int y = rowOf(p);
                if (bodies.covers(xl, y, y))
                    continue;
                bodies.add(xl, y, y);
                const qint64 v = clusterCellValue(cell[k], type, deltaType);
                const bool isMax = maxValueShow != 0
                        && FootprintCells::reachesMax(type, v, barMax, negMax);
                const LeanFill &f = leanFills[isMax ? (v < 0 ? 4 : 3)
                                              : signedType ? (v < 0 ? 2 : 1)
                                                           : 0];
                const QColor *fill = &f.color;
                QRgb rgb = f.rgb;
                bool shown = f.shown;
                bool run = f.run;
                QColor zone;
                if (f.body && zoned) {
                    zone = zoneFill(i, p);
                    fill = &zone;
                    rgb = zone.rgba();
                    shown = !isTransparent(zone);
                    run = runs.takes(zone);
                }
                if (!shown)
                    continue;
                const int top = rowOf(p + tick / 2);
                const int bottom = rowOf(p - tick / 2);
                if (!wide && bottom - top + 1 <= 2)
                    continue;
                // ChartPens::fill() of a rectangle less than two pixels wide: the column of
                // its rows.
                if (column && run && bottom - top - 1 >= 1) {
                    runs.put(xl + 1, top + 1, bottom - 1, rgb);
                } else {
                    runs.flush();
                    pens.fill(edges(xl + 1, top + 1, xr - 1, bottom - 1), *fill);
                }
            }
        } else if (valid && !bar.cells.isEmpty()) {
            runs.flush();
            qint64 negMax = 0;
            const qint64 barMax = bar.maxClusterValue(type, c->deltaType, negMax);
            bool bigTrades = false;
            const int n = int(bar.cells.size());
            for (int k = FootprintCells::firstVisibleCell(bar.cells, values.lower); k < n; ++k) {
                ClusterCell &cell = bar.cells[k];
                if (cell.price > values.upper && !priceEqual(cell.price, values.upper))
                    break;
                const qint64 *keys = cell.highlightKeys;
                if (keys[CellCenterKey])
                    bigTrades = true;
                const int y = mapY(cell.price);
                const bool covered = bodies.covers(xl, y, y);
                const bool anyKey = keys[CellLimitKey]
                        || (buySell && (keys[CellBuyKey] || keys[CellSellKey]));
                if (covered && !textFits && !anyKey)
                    continue;

                const qint64 v = clusterCellValue(cell, type, c->deltaType);
                QColor fill = boxBody;
                QColor text = boxText;
                QColor border = boxGrid;
                if (reverse && type == Vol) {
                    const bool inside = cell.reverseCounter() != 0;
                    if (bar.reverseDirection == 1)
                        border = inside ? reverseBuyColor : reverseBuyOutColor;
                    else
                        border = inside ? reverseSellColor : reverseSellOutColor;
                } else if (FootprintCells::isSigned(type)) {
                    fill = v < 0 ? deltaSellColor : deltaBuyColor;
                }
                const bool isMax = maxValueShow != 0
                        && FootprintCells::reachesMax(type, v, barMax, negMax);
                const QColor maxC = isMax ? cells.maxColor(type, v) : QColor();
                if (isMax)
                    fill = maxC;
                bool positionBorder = false;
                if (posSideChart && bar.positionSide != 0) {
                    const QColor &pos = bar.positionSide == 1 ? positionBuyColor
                                                              : positionSellColor;
                    if (textFits) {
                        text = pos;
                    } else {
                        border = pos;
                        positionBorder = true;
                    }
                }
                if (isMax && textFits && !fillBody) {
                    fill = transparent;
                    text = maxC;
                }
                const LimitCellState *marks[3] = {
                        cells.highlight(keys[CellLimitKey]),
                        buySell ? cells.highlight(keys[CellBuyKey]) : nullptr,
                        buySell ? cells.highlight(keys[CellSellKey]) : nullptr};
                for (const LimitCellState *hl : marks)
                    if (hl)
                        hl->getColors(text, fill, border);
                if (maxValueShow == 2 && isMax && fill != maxC)
                    border = maxC;
                if (!fillBody && fill == boxBody && textFits && !positionBorder)
                    fill = transparent;

                const QRect r = cellRect(cell.price);
                if (!covered) {
                    bodies.add(xl, y, y);
                    if (fill == boxBody)
                        fill = zoneFill(i, cell.price);
                    if (textFits)
                        clearColumn(r, fill, cell.price);
                    if (border != boxGrid) {
                        pens.set(border);
                        setFill(fill);
                        outline(painter, r.left(), r.top(), r.right(), r.bottom());
                        pens.noBrush();
                    } else if (!isTransparent(fill) && (r.width() > 2 || r.height() > 2)) {
                        pens.fill(edges(xl + 1, r.top() + 1, xr - 1, r.bottom() - 1), fill);
                    }
                }
                for (const LimitCellState *hl : marks)
                    if (hl)
                        drawLimitMark(painter, hl, xr - xl + 1, tickPx, QPoint(xCentre, y));
                if (textFits) {
                    if (text == boxText)
                        text = readableOn(fill, i, cell.price);
                    const qint64 hidden = hiddenMax > 0 ? bar.cellHiddenVolume(cell.price) : 0;
                    const QString number =
                            cells.valueTextWithin(type, v, hidden, valueMetrics, pitch);
                    if (!underHistNumber(r, Qt::AlignCenter, number, valueMetrics))
                        addLateText(r, Qt::AlignCenter | Qt::TextDontClip, number,
                                    painter->font(), text);
                    mLabelKeepOut.append(r);
                }
            }
            cells.drawBigTrades(bar, xCentre, bigTrades);
        }

        if (clusterSideLine && !std::isnan(bar.open) && !std::isnan(bar.close) && !reverse) {
            const int bottom = mapY(qMin(bar.open, bar.close) - tick / 2);
            const int top = mapY(qMax(bar.open, bar.close) + tick / 2);
            if (!sideLines.covers(xl, top, bottom)) {
                sideLines.add(xl, top, bottom);
                const QColor &side = bar.bodyDirection == 1 ? barSideUpColor
                        : bar.bodyDirection == -1           ? barSideDownColor
                                                            : barSideFlatColor;
                if (thinSides && top <= bottom && runs.takes(side)) {
                    // The pixels of the flat-capped one-pixel line: all but its lower end
                    // row, one when it has no length.
                    runs.put(xl, top, qMax(top, bottom - 1), side.rgba());
                } else {
                    runs.flush();
                    pens.set(side, sideWidth > 1 ? sideWidth : 0);
                    painter->drawLine(xl, bottom, xl, top);
                }
            }
        }

        c->labelStackUp = 0;
        c->labelStackDown = 0;
        if (tdShow && digitWidth <= pitch && tdShowValueFrom != 0 && bar.tdSequential != 0) {
            runs.flush();
            drawTdCount(painter, bar, xl + pitch / 2, tick / 2);
            cells.forgetFont();
        }
    }
    runs.flush();
}
