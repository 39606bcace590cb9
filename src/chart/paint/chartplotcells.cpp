/*
 * Paints the overlays of chart cells: limit marks, TD counts and the letter rows of a TPO profile.
 * A limit mark is drawn straight through drawMarkShape, or on an image target stamped from a small
 * cache that the same shape code fills. A TD count is placed from the bar's high or low, tested
 * against the labels and texts kept so far, and then kept itself, so later labels depend on
 * earlier ones and bars must come from left to right. The profile walks the cells once, drawing
 * letters and gathering the positions that its value area and initial balance lines need
 * afterwards.
 */
#include "chart/paint/chartplot.h"

#include "chart/data/clusterchart.h"
#include "chart/plot/tnaxis.h"
#include "limits/limitapplyg.h"
#include "hub/tndata.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QPolygon>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {
constexpr int kLetterFlags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextDontClip;
constexpr int kMaxTpoLetters = 48;

// A colour counts as set only when it is valid and not fully transparent; drawLimitMark picks its
// outline and fill by this test.
bool isSet(const QColor &c)
{
    return c.isValid() && c.alpha() != 0;
}

// Inclusive edges.
QRect edges(int left, int top, int right, int bottom)
{
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

// Both ends belong to the range, and a price that priceEqual() takes for a bound is inside it, so
// rounding does not drop the cell on the edge.
bool inRange(double price, const QCPRange &r)
{
    return (price >= r.lower || priceEqual(price, r.lower))
            && (price <= r.upper || priceEqual(price, r.upper));
}
} // namespace

void ChartPlot::drawLimitMark(QPainter *painter, const LimitCellState *highlight, int sizeA,
                              int sizeB, const QPoint &centre)
{
    if (!highlight)
        return;
    // A mark is drawn only where it sticks out of its cell in at least one direction: size 5 in a
    // cell 1 wide and 12 high draws, in a cell 6 by 12 it does not.
    const int d = highlight->maxDrawSize;
    if (d < 2 || (d <= sizeA && d <= sizeB))
        return;
    const int s = qMax(d, chartPixel(3 * zoom()));
    if (qMin(sizeA, sizeB) >= s && qMax(sizeA, sizeB) > s)
        return;

    QColor outline;
    QColor fill;
    // Only a border and a back together give a filled shape. A single colour becomes the outline,
    // and fill stays invalid, which drawMarkShape takes as no brush.
    if (isSet(highlight->border) && isSet(highlight->back)) {
        outline = highlight->border;
        fill = highlight->back;
    } else if (isSet(highlight->back)) {
        outline = highlight->back;
    } else if (isSet(highlight->border)) {
        outline = highlight->border;
    } else if (isSet(highlight->font)) {
        outline = highlight->font;
    } else {
        return;
    }
    const int cx = centre.x();
    const int cy = centre.y();
    // On the plot's image a mark is stamped from a copy drawn once per paint: the same
    // aliased pixels at an integer offset, without rasterising the shape again.
    if (painter->device() && painter->device()->devType() == QInternal::Image
        && painter->worldTransform().isIdentity()) {
        const QRgb o = outline.rgba();
        // Zero can stand for no fill in the cache key: a fill gets here only with a non-zero
        // alpha, so its own value is never 0.
        const QRgb f = fill.isValid() ? fill.rgba() : 0;
        const int style = highlight->drawStyle;
        const MarkStamp *stamp = nullptr;
        for (const MarkStamp &m : mMarkStamps)
            if (m.size == d && m.style == style && m.outline == o && m.fill == f) {
                stamp = &m;
                break;
            }
        if (!stamp) {
            // Clearing here leaves no dangling pointer, as no stamp was found; the pointer is
            // taken again after the append, which may move the list's elements.
            if (mMarkStamps.size() >= 32)
                mMarkStamps.clear();
            // The centre sits at d + 1 with d + 1 pixels on either side: for size 5 the image is
            // 13 by 13 and its centre is pixel 6.
            MarkStamp m{d, style, o, f, QImage(2 * d + 3, 2 * d + 3,
                                               QImage::Format_ARGB32_Premultiplied), QImage(),
                        QPoint()};
            m.image.fill(Qt::transparent);
            QPainter sp(&m.image);
            // The stamp has its own pens, so the member pens are not tied to a painter that ends
            // with this block.
            ChartPens stampPens;
            stampPens.begin(&sp);
            drawMarkShape(&sp, stampPens, style, d, d + 1, d + 1, outline, fill);
            // Painting must end before the image is scanned, copied and stored.
            sp.end();
            m.cut = cutToDrawn(m.image, m.offset);
            mMarkStamps.append(m);
            stamp = &mMarkStamps.constLast();
        }
        // Puts the stamp's pixel (d + 1, d + 1) on the requested centre.
        const QPoint at(cx - d - 1, cy - d - 1);
        // With source-over, transparent pixels change nothing, so the cut image gives the same
        // result for less work. Other modes may alter the target under transparent pixels and need
        // the whole image.
        if (painter->compositionMode() == QPainter::CompositionMode_SourceOver)
            painter->drawImage(at + stamp->offset, stamp->cut);
        else
            painter->drawImage(at, stamp->image);
        return;
    }
    pens.begin(painter);
    drawMarkShape(painter, pens, highlight->drawStyle, d, cx, cy, outline, fill);
}

// Moves the mark's centre sideways off the number, to the right first and then to the left; y
// stays. Returns false, with the centre unchanged, when neither side has room.
bool ChartPlot::markBeside(const LimitCellState &highlight, QPoint &centre, const QRect &number,
                           const QRect &room)
{
    // Each shape lies within half of the centre.
    const int half = (qMax(highlight.maxDrawSize, 0) + 1) / 2;
    const QRect mark(centre.x() - half, centre.y() - half, 2 * half + 1, 2 * half + 1);
    if (number.isEmpty() || !mark.intersects(number.adjusted(-1, -1, 1, 1)))
        return true;
    // Leaves one free pixel between them: a number ending at 20 and a half of 3 give centre 25 and
    // a mark over 22 to 28, so the room must reach 28.
    const int right = number.right() + 2 + half;
    if (right + half <= room.right()) {
        centre.setX(right);
        return true;
    }
    const int left = number.left() - 2 - half;
    if (left - half >= room.left()) {
        centre.setX(left);
        return true;
    }
    return false;
}

// Finds the smallest rectangle holding every pixel that is not fully transparent and returns it
// with its corner in offset. The image must have 32-bit pixels, as lines are read as QRgb. A fully
// transparent image gives a null image and a zero offset.
QImage ChartPlot::cutToDrawn(const QImage &image, QPoint &offset)
{
    int left = image.width();
    int right = -1;
    int top = image.height();
    int bottom = -1;
    for (int y = 0; y < image.height(); ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(line[x]) == 0)
                continue;
            left = qMin(left, x);
            right = qMax(right, x);
            top = qMin(top, y);
            bottom = qMax(bottom, y);
        }
    }
    if (right < 0) {
        offset = QPoint();
        return QImage();
    }
    offset = QPoint(left, top);
    return image.copy(QRect(QPoint(left, top), QPoint(right, bottom)));
}

// Style 2 is a triangle pointing up, 1 a circle, and other values a square. The brush is removed
// at the end, so outlines drawn later with the same pens are not filled.
void ChartPlot::drawMarkShape(QPainter *painter, ChartPens &p, int style, int d, int cx, int cy,
                              const QColor &outline, const QColor &fill)
{
    p.set(outline);
    if (fill.isValid())
        p.setBrush(fill);
    else
        p.noBrush();
    if (style == 2) {
        const int l = chartPixel(d * 0.5);
        // Half the height of an equilateral triangle with side 2 * l, which centres it vertically
        // on cy: l = 5 gives 4.33 before chartPixel().
        const int o = chartPixel(l * 1.73205 * 0.5);
        const QPolygon triangle({QPoint(cx - l, cy + o), QPoint(cx + l, cy + o), QPoint(cx, cy - o)});
        painter->drawPolygon(triangle, Qt::OddEvenFill);
    } else if (style == 1) {
        const int r = d / 2;
        painter->drawEllipse(QRect(cx - r, cy - r, 2 * r, 2 * r));
    } else {
        // Size 5 starts 2 left of the centre and covers cx - 2 to cx + 2; an even size 4 covers cx
        // - 1 to cx + 2, one pixel more on the right.
        const int m = (d - 1) / 2;
        // A drawn rectangle covers width + 1 pixels.
        painter->drawRect(QRect(cx - m, cy - m, d - 1, d - 1));
    }
    p.noBrush();
}

// The sign of the count picks side and colour: positive stands above the high, negative below the
// low, zero or less than tdShowValueFrom draws nothing. From 9 on the big font is used.
void ChartPlot::drawTdCount(QPainter *painter, const ClusterChartItem &bar, int x, double offset)
{
    const int count = bar.tdSequential;
    const int n = qAbs(count);
    if (n < tdShowValueFrom)
        return;
    const QFont &font = n < 9 ? tdFont : tdBigFont;
    painter->setFont(font);
    pens.begin(painter);
    pens.set(count > 0 ? tdUpColor : tdDownColor);
    const QString text = mHub ? mHub->intToStrCached(n) : QString::number(n);
    const QRect b = QFontMetrics(font).boundingRect(text);
    const int bw = b.width();
    const int bh = b.height();
    const int left = x - bw / 2;
    QRect r;
    if (count > 0) {
        const int y = py(bar.high + offset);
        // Labels stack away from the bar: with y = 100, an empty stack and a height of 10 the box
        // covers rows 89 to 98, and the next label up ends at 88.
        const int bottom = y - 2 - chart->labelStackUp;
        r = edges(left, bottom - (bh - 1), left + bw - 1, bottom);
    } else {
        const int y = py(bar.low - offset);
        const int top = y + 2 + chart->labelStackDown;
        r = edges(left, top, left + bw - 1, top + bh - 1);
    }
    const QFontMetrics fm(font);
    // A count that would be cut or meet another bar's label gives way.
    if (!barLabelFits(r, bar, fm.horizontalAdvance(QLatin1Char(' '))))
        return;
    // From here the place is taken even if the text below is not painted: the stack grows and the
    // box is kept for later labels. A count refused above reserves nothing.
    if (count > 0)
        chart->labelStackUp += bh;
    else
        chart->labelStackDown += bh;
    if (!underHistNumber(r, Qt::AlignLeft, text, fm)
        && !nearLateText(r, fm.horizontalAdvance(QLatin1Char(' ')))) {
        // Over the bottom histogram the digit stands on the background, not on a column; the
        // glyphs start a bearing right of the layout's box and may end past it.
        clearVertColumnsUnder(painter, r.adjusted(-1, 0, 2, 0));
        painter->drawText(r, Qt::AlignLeft | Qt::TextDontClip, text);
    }
    mLabelKeepOut.append(r);
    keepBarLabel(r, bar);
}

// Tests the box against the clip, the neighbouring bodies and the labels of other bars, and also
// drops labels too far left to matter. With left 100, width 12 and space 4, those ending before 84
// go, so calls must follow the bars from left to right. Labels of the same bar are not compared,
// as stacking separates them.
bool ChartPlot::barLabelFits(const QRect &box, const ClusterChartItem &bar, int space)
{
    if (!clipRect().contains(box))
        return false;
    // Bars come from the left: labels ending well left of this one meet no later label.
    const int gone = box.left() - box.width() - space;
    mBarLabels.erase(std::remove_if(mBarLabels.begin(), mBarLabels.end(),
                                    [gone](const BarLabel &l) { return l.box.right() < gone; }),
                     mBarLabels.end());
    for (const QRect &body : mLabelNeighbours) {
        if (!body.isEmpty() && body.intersects(box))
            return false;
    }
    // Side by side a space apart, one above the other a row apart.
    const QRect wide = box.adjusted(-space, 0, space, 0);
    // Growing width and height in separate boxes lets labels that only touch at a corner stand.
    const QRect tall = box.adjusted(0, -1, 0, 1);
    for (const BarLabel &l : std::as_const(mBarLabels)) {
        if (l.bar != &bar && (l.box.intersects(wide) || l.box.intersects(tall)))
            return false;
    }
    return true;
}

void ChartPlot::keepBarLabel(const QRect &box, const ClusterChartItem &bar)
{
    // The bar's address serves as its identity in barLabelFits, so bars must not move while their
    // labels are kept.
    mBarLabels.append(BarLabel{box, &bar});
}

// Looks only at late texts from index mTdClearFrom on, which drawCluster sets to the first text of
// the bar before; a negative index turns the test off.
bool ChartPlot::nearLateText(const QRect &r, int space) const
{
    if (mTdClearFrom < 0)
        return false;
    const QRect near = r.adjusted(-space, 0, space, 0);
    for (qsizetype k = mTdClearFrom; k < mLateTexts.size(); ++k) {
        const PendingLabel &l = mLateTexts.at(k);
        // Only the texts of the rows the label lies on are measured.
        if (l.at.bottom() < near.top() || l.at.top() > near.bottom())
            continue;
        // The measured text is compared, not its cell, since a text may be smaller than its cell
        // or run past it.
        const QRect ink = QFontMetrics(l.font).boundingRect(l.at, l.flags, l.text);
        if (ink.intersects(near))
            return true;
    }
    return false;
}

void ChartPlot::drawClassicProfile(QPainter *painter, const ClusterChartItem &bar, bool showText,
                                   int x0, int x1)
{
    ClusterChart *c = chart;
    const double t = c->priceStep;
    const QCPRange range = mValueTnAxis->range();
    const int lw = tpoLetterWidth;
    const QList<TpoLetter> &letters = c->classicSym.letters;
    // With a classicTf of 1800 the letters A and B mark the initial balance, otherwise A alone.
    const QChar second = c->classicTf == 1800 ? QLatin1Char('B') : QLatin1Char('A');
    double ibHigh = ClusterChartItem::NaN;
    double ibLow = ClusterChartItem::NaN;

    pens.begin(painter);
    // Draws one slot and moves r on, so calls follow one another along the row. Blocks step one
    // pixel further than their width: with x0 = 100 and lw = 4 they cover 101 to 104, then 106 to
    // 109.
    auto mark = [&](QRect &r, const QString &text, const QColor &color) {
        if (showText) {
            pens.set(color);
            painter->drawText(r, kLetterFlags, text);
            r.translate(lw, 0);
        } else {
            pens.fill(r, color);
            r.translate(lw + 1, 0);
        }
    };

    int highLineLeft = x0;
    int lowLineLeft = x0;
    for (const ClusterCell &cell : bar.cells) {
        if (!inRange(cell.price, range))
            continue;
        const int bottom = py(cell.price - t / 2);
        // The row starts two pixels below its upper edge to part it from the row above, but keeps
        // at least one pixel: edges 50 and 60 give 52 to 60, edges 60 and 61 give 61 alone.
        const int top = qMin(py(cell.price + t / 2) + 2, bottom);
        QRect r = edges(x0 + 1, top, x0 + lw, bottom);

        if (priceEqual(cell.price, bar.open)) {
            if (showText) {
                pens.set(openSymColor);
                // Up to the letters and no further: the mark is wider than a letter.
                painter->drawText(edges(x0 - lw, top, x0 - 1, bottom),
                                  Qt::AlignRight | Qt::AlignVCenter | Qt::TextDontClip,
                                  QStringLiteral("@"));
            } else {
                pens.fill(edges(x0 - qMin(lw, 10), top, x0 - 1, bottom), openSymColor);
            }
        }

        bool inBalance = false;
        for (const qint32 e : cell.tpo) {
            QString text;
            QColor color = digColor;
            // Entries from 0 index the letter list, within both limits; -1 to -7 become the digits
            // 1 to 7, so -3 shows 3. Any other value has no text but still takes a slot.
            if (e >= 0 && e < kMaxTpoLetters && e < letters.size()) {
                const TpoLetter &letter = letters.at(e);
                text = QString(letter.symbol);
                color = letter.color;
                if (letter.symbol == QLatin1Char('A') || letter.symbol == second)
                    inBalance = true;
            } else if (e <= -1 && e >= -7) {
                text = QString(QChar('0' - e));
            }
            mark(r, text, color);
        }
        if (initialBalance && inBalance) {
            // NaN means no balance row was met yet, so the first one sets both ends.
            ibHigh = std::isnan(ibHigh) ? cell.price : qMax(ibHigh, cell.price);
            ibLow = std::isnan(ibLow) ? cell.price : qMin(ibLow, cell.price);
        }

        if (priceEqual(cell.price, bar.close))
            mark(r, QStringLiteral("#"), closeSymColor);
        if (cell.tpo.size() >= bar.maxCellTpo)
            mark(r, QStringLiteral("*"), maxLenColor);
        // The value area's lines lie on the bottom pixels of these rows: they start right
        // of the rows' letters.
        if (showText && priceEqual(cell.price, bar.tpoValueAreaHigh + t))
            highLineLeft = r.left();
        if (showText && priceEqual(cell.price, bar.tpoValueAreaLow))
            lowLineLeft = r.left();
    }

    if (tpoShowSize && !std::isnan(bar.tpoValueAreaHigh)) {
        pens.set(tpoColor, 0, Qt::DashLine);
        // The lines run along the outer edges of the value area's rows, half a step beyond their
        // prices, and are left out where the letters already reach x1.
        const int yHigh = py(bar.tpoValueAreaHigh + t / 2);
        const int yLow = py(bar.tpoValueAreaLow - t / 2);
        if (highLineLeft < x1)
            painter->drawLine(highLineLeft, yHigh, x1, yHigh);
        if (lowLineLeft < x1)
            painter->drawLine(lowLineLeft, yLow, x1, yLow);
    }

    if (initialBalance && !std::isnan(ibHigh)) {
        // For a balance of 100 to 110 the range is 10: the full extension runs from 90 to 120, the
        // half one from 95 to 115. All share column x1, so the longest goes first and the shorter
        // ones are painted over its middle.
        const double r = ibHigh - ibLow;
        auto line = [&](double high, double low, const QColor &color) {
            pens.set(color, 2);
            painter->drawLine(x1, py(high + t / 2), x1, py(low - t / 2));
        };
        if (initialBalance100)
            line(ibHigh + r, ibLow - r, initialBalance100Color);
        if (initialBalance50)
            line(ibHigh + r / 2, ibLow - r / 2, initialBalance50Color);
        line(ibHigh, ibLow, initialBalanceColor);
    }
}
