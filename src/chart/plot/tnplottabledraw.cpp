/*
 * Paints the chart plot from back to front and holds the helpers that place texts and buttons over
 * it. draw() lays the background and grid, then the heatmap and user lines, then calls drawPlot,
 * and ends with line notes, the quick ruler and the controls. Notes are not painted where their
 * lines are: drawUserLines queues them in mLineTexts, and drawUserLineTexts later moves them clear
 * of buttons, lists and each other, paints them and empties the queue. Button geometry comes from
 * controlRects alone, so that drawing and text placement agree. The pass also writes state back:
 * plot margins and button rects to the plot item, view sizes and looked-up bar indexes to the data
 * container.
 */
#include "chart/plot/tnplottable.h"

#include "chart/data/chartdatacontainer.h"
#include "chart/data/chartdataitem.h"
#include "chart/overlays/linelist.h"
#include "chart/plot/tnaxis.h"
#include "models/pricelevellist.h"
#include "market/symbolinfoitem.h"
#include "tnbaseutils.h"
#include "hub/tndata.h"

#include <QFontMetrics>
#include <QLinearGradient>
#include <QPainter>
#include <QPolygon>
#include <QVarLengthArray>

#include <cmath>

namespace {
constexpr qint32 kLtAlert = 1;
constexpr qint32 kCkBar = 0;
constexpr qint32 kCkLine = 4;
constexpr qint32 kTickChart = 7;
// With TextDontClip a text may reach past its box, so drawUserLineTexts measures the real extent
// with these same flags before it moves or covers anything.
constexpr int kTextFlags = Qt::TextDontClip | Qt::AlignVCenter | Qt::AlignHCenter;

// Halves go away from zero: 2.5 gives 3 and -2.5 gives -3, where a plain cast would cut both
// towards zero.
int rounded(double x)
{
    return int(std::round(x));
}

// Rectangle from its four edges, as the pass measures them (right and bottom inclusive).
QRect edges(int left, int top, int right, int bottom)
{
    // Built from two corner points, not from a size: edges 10 and 19 give a width of 10.
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

// Width 0 plus the cosmetic flag keeps the line one device pixel thick under any painter
// transform.
QPen cosmeticPen(const QColor &c, Qt::PenStyle style = Qt::SolidLine)
{
    QPen pen(c, 0, style);
    pen.setCosmetic(true);
    return pen;
}

bool isLeftText(int textPos)
{
    return textPos == LineTypes::TpLeftBottom || textPos == LineTypes::TpLeftTop;
}

bool isBottomText(int textPos)
{
    return textPos == LineTypes::TpLeftBottom || textPos == LineTypes::TpRightBottom;
}
} // namespace

// Draws a one-pixel line when the rect is less than two pixels in either direction. Width is
// tested first: a rect 1 wide becomes a vertical line at its left edge, one 5 wide and 1 high a
// horizontal line at its top. The line case leaves the painter with a new pen.
void fillRectOrLine(QPainter *painter, const QRect &r, const QColor &c)
{
    const int w = r.right() - r.left() + 1;
    const int h = r.bottom() - r.top() + 1;
    if (w >= 2 && h >= 2) {
        painter->fillRect(r, c);
        return;
    }
    painter->setPen(cosmeticPen(c));
    if (w < 2)
        painter->drawLine(r.left(), r.top(), r.left(), r.bottom());
    else
        painter->drawLine(r.left(), r.top(), r.right(), r.top());
}

// Runs one paint pass. The order of steps is the stacking order, and the early returns matter:
// loading, empty data, a pending view and a changed plot size each end the pass after what can be
// shown at that point.
void TnPlottable::draw(QPainter *painter)
{
    ChartDataContainer *d = mChartData;
    const QRect R = plotRect();

    const QRect V = mPlotItem->viewport();
    // A render scale of 0 counts as 1, which keeps the divisions below defined. At scale 2, a gap
    // of 40 pixels is passed on as 20.
    const double s = mPlotItem->renderScale() != 0 ? mPlotItem->renderScale() : 1.0;
    mPlotItem->setChartBottom(rounded((V.bottom() - R.bottom()) / s));
    mPlotItem->setChartRight(rounded((V.right() - R.right()) / s));
    mPlotItem->setChartLeft(rounded((R.left() - V.left()) / s));

    // drawUserLines only appends to this list, so notes from an earlier pass must be gone before
    // it runs.
    mLineTexts.clear();
    const QColor transparent(Qt::transparent);
    // A solid background is left to the grid, which may lay it down band by band with its
    // lines while the band's pixels are at hand.
    bool solidBackground = false;
    if (mBackground1 == mBackground2) {
        const QColor plotBack = mParentPlot ? mParentPlot->background().color() : QColor();
        solidBackground = plotBack != mBackground1 && mBackground1 != transparent;
    } else if (mBackground1 != transparent && !d->heatmapOn) {
        painter->fillRect(R, backgroundBrush());
    }
    // Also decides who lays a solid background: drawGrid gets the colour when the grid is drawn,
    // otherwise the fill follows right here.
    const bool grid = !d->loading && !d->isEmpty() && !viewPending && d->instrument;
    if (solidBackground && !grid)
        painter->fillRect(R, mBackground1);

    // Comes after the fill, so a loading chart still shows its background.
    if (d->loading)
        return;

    // 0 and -1 form an empty range, which stays in force when no grid is drawn.
    int first = 0;
    int last = -1;
    if (grid) {
        visibleIndexRange(first, last);
        last = qMin(last, currentBarIndex(first) - 1);
        drawGrid(painter, first, last, solidBackground ? &mBackground1 : nullptr);
    }
    if (d->isEmpty()) {
        drawNoData(painter);
        return;
    }
    if (d->todayDataMode != 0)
        drawDataState(painter);
    // The background and the data state label are already painted; everything below depends on the
    // axis ranges.
    if (viewPending)
        return;

    // Bars keep their pixel size when the plot changes size: rescale now, paint next pass.
    const bool xChanged = d->viewSizeX > 0 && R.width() != d->viewSizeX;
    // A stored size of 0 or less means there is nothing to compare with, so no rescale happens.
    const bool yChanged = d->viewSizeY > 0 && R.height() != d->viewSizeY;
    if (xChanged || yChanged) {
        if (xChanged) {
            const QCPRange r = mKeyTnAxis->range();
            // The range grows by the same factor as the plot, about its centre. From 800 to 1000
            // pixels the factor is 1.25: 100 bars become 125, and each still takes 8 pixels.
            mKeyTnAxis->scaleRange(double(R.width()) / d->viewSizeX, (r.lower + r.upper) * 0.5);
            d->viewSizeX = R.width();
        }
        if (yChanged) {
            const QCPRange r = mValueTnAxis->range();
            mValueTnAxis->scaleRange(double(R.height()) / d->viewSizeY, (r.lower + r.upper) * 0.5);
            d->viewSizeY = R.height();
        }
        if (mPlotItem->followLastBar && !d->loading && d->instrument && !d->isEmpty()) {
            centerOnLastPrice();
            scrollToLastBar();
            // Both sizes are stored after the view has been moved, so the next pass finds them
            // equal to the plot and goes on to paint instead of rescaling again.
            d->viewSizeX = R.width();
            d->viewSizeY = R.height();
        }
        repaint();
        return;
    }

    // With an instrument present, the conditions passed so far mean the grid block has run, so
    // first and last hold the visible range when the heatmap uses them.
    const bool heatmap = d->heatmapOn && d->instrument;
    if (heatmap)
        drawHeatmap(painter, first, last, 0);
    if (d->miniContrAvailable && d->miniContrLine)
        drawUserLines(painter, d->miniLineList);
    drawUserLines(painter, d->lineList);
    // The heatmap is called twice, with 0 before the user lines and with 1 after them, so the
    // second call paints over the lines.
    if (heatmap)
        drawHeatmap(painter, first, last, 1);
    drawPlot(painter);
    // Follows drawPlot so that the notes and their background patches lie over what it paints.
    drawUserLineTexts(painter);
    if (d->marketDataOffline && !d->isEmpty())
        drawOffline(painter);
    if (d->instrument && mPlotItem->measuring)
        drawQuickRuler(painter);
    drawControls(painter);
}

void TnPlottable::drawNoData(QPainter *painter)
{
    const QRect R = plotRect();
    QFont font = painter->font();
    // setPixelSize needs a value above 0, and a very small zoom would round to 0.
    font.setPixelSize(qMax(1, rounded(20 * mZoom)));
    painter->setFont(font);
    const QString text = tr("< NO DATA TO DISPLAY >");
    painter->setPen(mBorderColor);
    // This rect is relative to the text's baseline, so its top is negative. With top -15 and
    // bottom 4 its centre is -5, and the baseline goes 5 pixels below the plot's centre.
    const QRect b = QFontMetrics(font).boundingRect(text);
    painter->drawText(QPoint((R.left() + R.right()) / 2 - (b.left() + b.right()) / 2,
                             (R.top() + R.bottom()) / 2 - (b.top() + b.bottom()) / 2),
                      text);
}

void TnPlottable::drawDataState(QPainter *painter)
{
    const QRect R = plotRect();
    // draw() calls this for nonzero modes: 1 reads as delayed, other values as end of day.
    const QString text = mChartData->todayDataMode == 1 ? tr("Delayed Data") : tr("End of Day");
    const QRect b = painter->fontMetrics().boundingRect(R, Qt::AlignLeft, text);
    const int left = int(4 * mZoom);
    // The label grows upwards from this edge, so its last row stays just above the plot's bottom
    // at any text height.
    const int bottom = int(R.bottom() - 2 * mZoom);
    const QRect box = edges(left, bottom - (b.bottom() - b.top()), left + (b.right() - b.left()),
                            bottom);
    painter->setFont(mValueTnAxis->tickLabelFont());
    painter->setPen(QColor::fromString("red"));
    painter->drawText(box, Qt::TextDontClip | Qt::AlignLeft, text);
}

void TnPlottable::drawOffline(QPainter *painter)
{
    const QRect R = plotRect();
    const QString text = tr("Market Data Offline");
    const QRect b = painter->fontMetrics().boundingRect(R, Qt::AlignLeft, text);
    const int top = int(6 * mZoom + R.top());
    // Half the plot's span minus half the text's span puts the text in the middle whatever its
    // measured left edge is.
    const int left = (R.left() + R.right()) / 2 - (b.left() + b.right()) / 2;
    const QRect box = edges(left, top, left + (b.right() - b.left()), top + (b.bottom() - b.top()));
    painter->setFont(mValueTnAxis->tickLabelFont());
    painter->setPen(QColor::fromString("red"));
    painter->drawText(box, Qt::TextDontClip | Qt::AlignLeft, text);
}

// Draws the lines of one list and queues their notes. Price lines run across the plot as a stroke,
// a one-step cell or a zone; time lines run down it at a bar. Nothing is drawn without an
// instrument or with a zero price step.
void TnPlottable::drawUserLines(QPainter *painter, LineList *lines)
{
    ChartDataContainer *d = mChartData;
    if (!lines || !d->instrument || d->priceStep == 0)
        return;
    const QRect R = plotRect();
    const double t = d->priceStep;
    const double ti = d->instrument->md;
    const bool barMode = (d->chartKind == kCkBar || d->chartKind == kCkLine)
            && d->chartType != kTickChart;
    // Outside bar mode a price owns a cell one step high, so its edges lie half a step above and
    // below. In bar mode the line goes through the price itself.
    const double half = barMode ? 0 : t * 0.5;
    const int barWidth = d->barWidth;
    painter->setFont(mValueTnAxis->tickLabelFont());
    const QFontMetrics fm(painter->font());
    auto y = [this](double p) { return mValueTnAxis->coordToPixel(p); };
    auto x = [this](double k) { return mKeyTnAxis->coordToPixel(k); };
    QList<double> drawnPrices;

    // Runs from the end, so lines early in the list are painted last and lie on top, while notes
    // of late ones are queued first and get first choice of place.
    for (qsizetype li = lines->lines.size() - 1; li >= 0; --li) {
        const LineItem &l = lines->lines.at(li);
        if (!d->isLineForThisChart(l))
            continue;
        painter->setBrush(Qt::NoBrush);
        const Qt::PenStyle ps = Qt::PenStyle(l.penType);
        // Texts are always plain: a note like "<b>x</b>" shows as written.
        const QString text = l.text;

        if (l.linePos == LineTypes::LpPrice) {
            // A fired alert is left out while blinkOn is false, which makes it blink as that flag
            // changes.
            if (std::isnan(l.price) || (d->trading && !d->userLines)
                || (l.lineType == kLtAlert && l.alertFired && !l.blinkOn))
                continue;
            bool repeat = false;
            if (!l.hide) {
                // When a visible line has already claimed this price, a plain line keeps just its
                // note, so see-through or patterned strokes do not pile up. Zones, with areaSize 2
                // or more, are drawn all the same. Hidden lines claim no price.
                if (priceListContains(drawnPrices, l.price))
                    repeat = l.areaSize < 2;
                else
                    priceListAddUnique(drawnPrices, l.price);
            }
            int T = 0;
            int B = 0;
            bool thin = false;
            int w = 0;
            if (l.areaSize < 2 && barMode) {
                const int yc = rounded(y(l.price));
                // The stroke is drawn with a pen, so T and B serve to place the note beside it.
                // With barWidth 3 and yc 100 they are 98 and 101.
                T = yc - int(std::ceil(barWidth * 0.5));
                B = T + barWidth;
                thin = true;
                w = barWidth;
            } else if (l.areaSize < 2) {
                const int t0 = rounded(y(l.price + half));
                const int b0 = rounded(y(l.price - half));
                // The cell starts one pixel past its upper edge, leaving that row to the
                // neighbour. Edges 100 and 110 give rows 101 to 110; edges 100 and 100 give the
                // single row 101, drawn as a thin line.
                T = t0 + 1;
                B = b0 <= t0 ? t0 + 1 : b0;
                thin = B - T < 2;
                w = qAbs(B - T);
            } else {
                // The zone reaches areaSize times ti beyond the price's own cell. With areaSize 4,
                // ti 0.25, price 100 and half 0.125 it spans 98.875 to 101.125. Side 0 keeps both
                // directions, 1 the upper one, other values the lower one.
                const double zone = l.areaSize * ti;
                double lo = l.price - zone - half;
                double hi = l.price + zone + half;
                if (l.areaSide == 1)
                    lo = l.price - half;
                else if (l.areaSide != 0)
                    hi = l.price + half;
                T = rounded(y(hi));
                B = rounded(y(lo));
                // Below four pixels two borders and a fill would run together, so the zone becomes
                // one stroke as thick as its height.
                thin = qAbs(B - T) < 4;
                w = qAbs(B - T);
            }
            int left = R.left();
            int right = R.right() - 1;
            const bool textOnly = l.hide || repeat;
            if (!textOnly && (l.beginDate.isValid() || l.endDate.isValid())) {
                // A copy of the cached entry, so the indexes found below take effect only through
                // the insert that follows.
                UserLineLabel rec = d->userLineLabels.value(l.uuid, UserLineLabel());
                bool skip = false;
                if (l.beginDate.isValid()) {
                    // -1 stands for not looked up yet. If the lookup itself gives -1 the line is
                    // skipped, and the next pass tries again.
                    if (rec.barIndex == -1)
                        rec.barIndex = qint32(d->indexForTime(l.beginDate));
                    // -3 and a start right of the visible range hide the line. Another negative
                    // index, such as -2, neither hides it nor moves its left end, so it starts at
                    // the plot's edge.
                    if (rec.barIndex == -1 || rec.barIndex == -3
                        || rec.barIndex > mKeyTnAxis->range().upper)
                        skip = true;
                    else if (rec.barIndex >= 0)
                        left = qMax(rounded(x(rec.barIndex)), R.left());
                }
                if (!skip && l.endDate.isValid()) {
                    if (rec.endBarIndex == -1)
                        rec.endBarIndex = qint32(d->indexForTime(l.endDate));
                    // The mirror of the start test: here -2 hides the line, while -3 lets it run
                    // on to the right edge.
                    if (rec.endBarIndex == -1 || rec.endBarIndex == -2
                        || (rec.endBarIndex >= 0 && rec.endBarIndex < mKeyTnAxis->range().lower))
                        skip = true;
                    else if (rec.endBarIndex >= 0)
                        right = qMin(rounded(x(rec.endBarIndex)), right);
                }
                // Stored before the skip, so that a line outside the view keeps its indexes too.
                d->userLineLabels.insert(l.uuid, rec);
                if (skip)
                    continue;
            }
            if (!textOnly) {
                const QColor c = l.labelColor;
                if (!thin && l.areaSize < 2) {
                    // The edges may come out swapped, depending on axis direction and dates, and
                    // normalized() puts them in order before the fill.
                    painter->fillRect(edges(left, T, right, B).normalized(),
                                      QBrush(c, drawStyleToBrushStyle(l.penType)));
                } else if (!thin) {
                    painter->setPen(cosmeticPen(c, ps));
                    painter->drawLine(left, T, right, T);
                    painter->drawLine(left, B, right, B);
                    QColor fill = c;
                    // areaTransp is a percentage: 80 gives an alpha of 20 * 255 / 100 = 51, 100
                    // makes the fill vanish and leaves the two borders.
                    fill.setAlpha((100 - l.areaTransp) * 255 / 100);
                    painter->fillRect(edges(left, T, right, B).normalized(), fill);
                } else {
                    painter->setPen(QPen(c, w < 2 ? 0 : w, ps));
                    const int yl = rounded(y(l.price));
                    painter->drawLine(left, yl, right, yl);
                }
            }
            if (text.isEmpty()) {
                // Of the lines without a note, just the one being edited shows its price texts.
                // The null test matters: without it, lines with no uuid would match an editedLine
                // whose uuid is null as well.
                if (l.uuid.isNull() || l.uuid != d->editedLine.uuid)
                    continue;
                QList<ItemText> above;
                QList<ItemText> below;
                d->priceText(l.price, above, below);
                const int h = fm.horizontalAdvance(QLatin1Char('0'));
                auto row = [&](const QList<ItemText> &items, bool upper) {
                    // Items are set from the right edge leftwards, last one first, so they read in
                    // list order with one digit's width between them. The upper row ends just
                    // above T, the lower one starts just below B.
                    int xr = R.right() - 10;
                    for (qsizetype k = items.size() - 1; k >= 0; --k) {
                        const QRect b = fm.boundingRect(items.at(k).text);
                        const QRect box = upper ? edges(xr - b.width() + 1, T - 1 - b.height() + 1,
                                                        xr, T - 1)
                                                : edges(xr - b.width() + 1, B + 1, xr,
                                                        B + 1 + b.height() - 1);
                        mLineTexts.append({box, items.at(k).color, items.at(k).text,
                                           Qt::TextDontClip | Qt::AlignRight});
                        xr = box.left() - h;
                    }
                };
                row(above, true);
                row(below, false);
                continue;
            }
            const QRect b = fm.boundingRect(R, Qt::AlignLeft, text);
            // The margin is counted in widths of the letter A and pushes the note inwards from its
            // side; centred notes ignore it.
            const int indent = l.noteMargin > 0 && l.textPos != LineTypes::TpCenter
                    ? fm.horizontalAdvance(QString(l.noteMargin, QLatin1Char('A'))) + 1
                    : 0;
            int tx = 0;
            if (l.textPos == LineTypes::TpCenter)
                tx = (R.left() + R.right()) / 2 - b.width() / 2;
            else if (isLeftText(l.textPos))
                tx = R.left() + indent + 10;
            else
                tx = R.right() - indent - 10 - b.width() + 1;
            // Both cases leave the line's own rows free: the note starts at B + 1 or ends at T -
            // 1. A centred note counts as not bottom and goes above.
            const int ty = isBottomText(l.textPos) ? B + 1 : T - 1 - b.height() + 1;
            mLineTexts.append({QRect(tx, ty, b.width(), b.height()), l.labelColor, text, kTextFlags,
                               true});
            continue;
        }

        // Time line.
        if (!l.moment.isValid())
            continue;
        qint32 k = -1;
        // Unlike the dates of price lines, a cached entry is taken as it stands, even when its
        // index is negative. As long as it remains, moment is not looked up again, so a changed
        // moment needs the entry updated or removed.
        auto found = d->userLineLabels.constFind(l.uuid);
        if (found != d->userLineLabels.constEnd()) {
            k = found->barIndex;
        } else {
            k = qint32(d->indexForTime(l.moment));
            UserLineLabel rec;
            rec.kind = UserLineLabel::TimeLabel;
            rec.barIndex = k;
            d->userLineLabels.insert(l.uuid, rec);
        }
        if (k < 0)
            continue;
        int xl = 0;
        int xr = 0;
        // Here the line is a stroke centred on the bar's coordinate. In the other case it fills
        // the bar's column, from its own coordinate to the next bar's.
        if (d->chartKind == kCkBar || d->chartType == kTickChart) {
            const int xc = rounded(x(k));
            if (!l.hide) {
                painter->setPen(QPen(l.labelColor, barWidth < 2 ? 0 : barWidth, ps));
                painter->drawLine(xc, R.top(), xc, R.bottom() - 1);
            }
            xl = xc;
            xr = xc + int(std::ceil(barWidth * 0.5));
        } else {
            xl = rounded(x(k));
            xr = rounded(x(k + 1));
            if (!l.hide) {
                // A column under two pixels wide would show no pattern worth filling, so a
                // one-pixel line in the line's pen style stands in.
                if (qAbs(xr - xl) < 2) {
                    painter->setPen(cosmeticPen(l.labelColor, ps));
                    painter->drawLine(xl, R.top(), xl, R.bottom() - 1);
                } else {
                    painter->fillRect(edges(xl, R.top(), xr, R.bottom() - 1).normalized(),
                                      QBrush(l.labelColor, drawStyleToBrushStyle(l.penType)));
                }
            }
        }
        if (text.isEmpty())
            continue;
        const QRect b = fm.boundingRect(R, Qt::AlignLeft, text);
        // For a time line the margin runs down the plot, so it is counted in letter heights plus
        // one: margin 2 with a height of 12 gives 26 pixels.
        const int indent = l.noteMargin > 0 && l.textPos != LineTypes::TpCenter
                ? l.noteMargin * (fm.boundingRect(QLatin1Char('A')).height() + 1)
                : 0;
        int ty = 0;
        if (l.textPos == LineTypes::TpCenter)
            ty = (R.top() + R.bottom()) / 2 - b.height() / 2;
        else if (isBottomText(l.textPos))
            ty = R.bottom() - indent - 10 - b.height() + 1;
        else
            ty = R.top() + indent + 10;
        // A left note ends at xl - 1 and others start at xr + 1, so the text does not touch the
        // line.
        const int tx = isLeftText(l.textPos) ? xl - 1 - b.width() + 1 : xr + 1;
        // A time line's note moves along its line: upwards from the bottom, downwards from the top
        // or the middle. Price notes slide sideways instead.
        mLineTexts.append({QRect(tx, ty, b.width(), b.height()), l.labelColor, text, kTextFlags,
                           false, isBottomText(l.textPos) ? -1 : 1});
    }
}

// Places the queued texts one after another, then paints backgrounds, then letters. A text placed
// earlier is an obstacle for later ones, so queue order is priority. keepOut adds areas the caller
// wants left free.
void TnPlottable::drawUserLineTexts(QPainter *painter, const QList<QRect> &keepOut)
{
    if (mLineTexts.isEmpty())
        return;
    painter->setFont(mValueTnAxis->tickLabelFont());
    painter->setBrush(Qt::NoBrush);
    QList<QRect> taken = keepOut;
    // Notes keep out from under the plot's buttons as from under the other texts, and from
    // under the lists laid over the plot, which hide what lies under them.
    taken += controlBoxes();
    if (mPlotItem)
        taken += mPlotItem->listPlotRects();
    const int gap = int(10 * mZoom);
    const int left = plotRect().left();
    const QRect plot = plotRect();
    for (LineText &t : mLineTexts) {
        // A note over a line at the plot's top or bottom edge comes inside, whole.
        const QRect ink = painter->boundingRect(t.box, t.flags, t.text);
        // A text higher than the plot cannot fit and stays where it is.
        if (ink.height() <= plot.height()) {
            if (ink.top() < plot.top())
                t.box.translate(0, plot.top() - ink.top());
            else if (ink.bottom() > plot.bottom())
                t.box.translate(0, plot.bottom() - ink.bottom());
        }
        // Texts that may not move keep their spot and are not added to the obstacles either.
        if (!t.slides && t.along == 0)
            continue;
        // Measured again because the box may just have been shifted inside the plot.
        const QRect drawn = painter->boundingRect(t.box, t.flags, t.text);
        QPoint by;
        // The helpers return a new edge, and the difference from the present edge is the shift.
        // When no room is found they return the old edge and the text stays put.
        if (t.slides)
            by.setX(clearRight(drawn, taken, gap, left) - drawn.right());
        else
            by.setY(clearAlong(drawn, taken, t.along, plot.top(), plot.bottom()) - drawn.top());
        t.box.translate(by);
        taken.append(drawn.translated(by));
    }
    // Backgrounds first: a text's box does not hide a neighbour's letters. Only the text's
    // own box: the line beside it stays whole.
    for (const LineText &t : std::as_const(mLineTexts))
        fillBackground(painter, painter->boundingRect(t.box, t.flags, t.text));
    for (const LineText &t : std::as_const(mLineTexts)) {
        painter->setPen(t.color);
        painter->drawText(t.box, t.flags, t.text);
    }
    mLineTexts.clear();
}

// Moves the area up or down past the rects in its columns and returns its new top, or the old one
// if it would leave top to bottom. A positive step goes down, anything else up. Sweeps repeat
// until none hits, since passing one rect may land the area on another.
int TnPlottable::clearAlong(QRect area, const QList<QRect> &rects, int step, int top,
                            int bottom)
{
    const int own = area.top();
    // As clearRight, along the columns: a pixel between the area and what it passes.
    QVarLengthArray<QRect, 64> inColumns;
    for (const QRect &r : rects)
        if (!r.isEmpty() && r.left() <= area.right() && r.right() >= area.left())
            inColumns.append(r);
    for (bool moved = true; moved;) {
        moved = false;
        for (const QRect &r : inColumns) {
            if (!r.intersects(area))
                continue;
            // An area on rows 100 to 119 that meets a rect on rows 110 to 129 moves down to start
            // at 131, leaving row 130 free, or up to end at 108, leaving row 109 free.
            if (step > 0)
                area.moveTop(r.bottom() + 2);
            else
                area.moveBottom(r.top() - 2);
            moved = true;
        }
        if (area.top() < top || area.bottom() > bottom)
            return own;
    }
    return area.top();
}

// Moves the area leftwards past the rects in its rows and returns its new right edge, or the old
// one if it would cross left.
int TnPlottable::clearRight(QRect area, const QList<QRect> &rects, int gap, int left)
{
    const int own = area.right();
    // The area moves along its rows only: the rects beside those rows (most of a footprint's
    // numbers) are left out once, not at every step.
    QVarLengthArray<QRect, 64> inRows;
    for (const QRect &r : rects)
        if (!r.isEmpty() && r.top() <= area.bottom() && r.bottom() >= area.top())
            inRows.append(r);
    for (bool moved = true; moved;) {
        moved = false;
        for (const QRect &r : inRows) {
            if (!r.intersects(area))
                continue;
            // With gap 10, an area from 100 to 149 that meets a rect starting at 140 moves to 81
            // to 130. If another rect starting at 120 is then in the way, the area goes on to 61
            // to 110.
            area.moveRight(r.left() - gap);
            moved = true;
        }
        if (area.left() < left)
            return own;
    }
    return area.right();
}

// Gives an empty brush, which paints nothing, when the background is transparent or the heatmap
// takes its place.
QBrush TnPlottable::backgroundBrush() const
{
    const QColor transparent(Qt::transparent);
    if (mBackground1 == transparent || mChartData->heatmapOn)
        return QBrush();
    return styleBrush();
}

// Used to hide what lies beneath, so a see-through style colour will not do: the parent plot's
// opaque background replaces it, or black if there is none.
QBrush TnPlottable::coverBrush() const
{
    if (mBackground1.alpha() == 255)
        return styleBrush();
    // A see-through style shows the plot's own fill under it.
    const QColor plotBack = mParentPlot ? mParentPlot->background().color() : QColor();
    return QBrush(plotBack.isValid() && plotBack.alpha() == 255 ? plotBack : QColor(Qt::black));
}

QBrush TnPlottable::styleBrush() const
{
    if (mBackground1 == mBackground2)
        return QBrush(mBackground1);
    // The gradient runs over the plot's height from the painter's origin, as draw() lays it.
    QLinearGradient gradient(0, 0, 0, plotRect().height());
    // mBackground2 is at the top and mBackground1 at the bottom. As the gradient belongs to the
    // plot and not to the filled box, a patch gets the colours of its own height: on a 400 pixel
    // plot, y 100 is a quarter of the way.
    gradient.setColorAt(0, mBackground2);
    gradient.setColorAt(1, mBackground1);
    return QBrush(gradient);
}

void TnPlottable::fillBackground(QPainter *painter, const QRect &r)
{
    // Clipped to the plot, so a list or panel reaching over the axes does not wipe them.
    const QRect box = r.intersected(plotRect());
    if (box.isEmpty())
        return;
    painter->fillRect(box, coverBrush());
}

void TnPlottable::clearListArea(QPainter *painter)
{
    if (mPlotItem)
        fillBackground(painter, mPlotItem->listPlotRect());
}

void TnPlottable::clearPanelAreas(QPainter *painter)
{
    if (!mPlotItem)
        return;
    for (const QVariant &v : mPlotItem->panelRects()) {
        const QRectF r = v.toRectF();
        if (!r.isEmpty())
            fillBackground(painter, mPlotItem->plotRectOf(r));
    }
}

// Draws the measuring line from the press point to the current end point, with prices, distance,
// percentage and bars as text. It reads the instrument unchecked; draw() calls it only when there
// is one.
void TnPlottable::drawQuickRuler(QPainter *painter)
{
    ChartDataContainer *d = mChartData;
    const SymbolInfoItem *sym = d->instrument;
    const QRect R = plotRect();
    const QPoint S = mPlotItem->pressPos;
    const QPoint E = mPlotItem->measureEndPos;
    painter->setPen(cosmeticPen(mRulerLineColor));
    painter->drawLine(S, E);

    const double ti = sym->md;
    // Snaps to the nearest multiple of ti: with 0.25, a price of 100.10 becomes 100.00. A zero ti
    // or a NaN price passes through unchanged.
    auto toTick = [ti](double p) {
        return ti != 0 && !std::isnan(p) ? std::round(p / ti) * ti : p;
    };
    const double p1 = toTick(mValueTnAxis->pixelToCoord(S.y()));
    const double p2 = toTick(mValueTnAxis->pixelToCoord(E.y()));
    // Taken from the snapped prices, so it agrees with the two prices shown. The sign is kept:
    // measuring downwards gives a negative distance.
    const double diff = p2 - p1;
    QStringList lines;
    lines << TnData::priceToStr(sym, p1, 0) << TnData::priceToStr(sym, p2, 0)
          << TnData::priceToStr(sym, diff, 0);
    // Without a tick size there is no pip count.
    if (ti != 0)
        lines << TnData::intToStr(qint64(std::round(diff / ti))) + QStringLiteral(" pips");
    // Relative to the starting price, so from 200 to 202 it is 1. Two zero prices give NaN, which
    // skips the rounding to two decimals.
    double q = diff * 100 / p1;
    if (!std::isnan(q))
        q = std::round(q / 0.01) * 0.01;
    lines << TnData::doubleToStr(q) + QStringLiteral(" %");
    const int xa = qMin(S.x(), E.x());
    const int xb = qMax(S.x(), E.x());
    // Rounded outwards, so bars partly covered count in. Pixels at 3.4 and 7.2 give indexes 3 and
    // 8, shown as 5 bars. The clamps below keep both within the data.
    const double k1 = std::floor(mKeyTnAxis->pixelToCoord(xa));
    const double k2 = std::ceil(mKeyTnAxis->pixelToCoord(xb));
    const qint64 i1 = qint64(qMax(0.0, k1));
    const qint64 i2 = qint64(qMin(double(d->count() - 1), k2));
    // False when the span lies outside the data or the container is empty, so item() gets valid
    // indexes only.
    if (i1 < i2) {
        lines << TnData::intToStr(i2 - i1) + QStringLiteral(" bars");
        lines << TnBaseUtils::timeSpanToString(d->item(i1)->time, d->item(i2)->time);
    }
    if (d->trading && sym->idSecType == 3 && mHub)
        lines << mHub->cashToStr(sym, false, std::fabs(diff) * sym->ls);
    const QString text = lines.join(QLatin1Char('\n'));

    painter->setFont(mValueTnAxis->tickLabelFont());
    const QRect b = painter->fontMetrics().boundingRect(R, Qt::AlignLeft, text);
    painter->setPen(mRulerTextColor);
    const int m = int(10 * mZoom);
    // The text sits to the right of the end point with its last row level with it. Near the right
    // or top edge it is moved back in, even if it then covers the ruler line.
    QRect box = edges(E.x() + m, E.y() - (b.bottom() - b.top()),
                      E.x() + m + (b.right() - b.left()), E.y());
    if (box.right() > R.right() - m)
        box.moveRight(R.right() - m);
    if (box.top() < R.top() + m)
        box.moveTop(R.top() + m);
    painter->drawText(box, Qt::TextDontClip | Qt::AlignLeft, text);
}

// Paints the buttons that are switched on and stores each one's rect in the plot item as it is
// drawn.
void TnPlottable::drawControls(QPainter *painter)
{
    const int h = rounded(4 * mZoom);
    const int K = rounded(5 * mZoom);
    const QColor on = QColor::fromString("#00FF00");
    painter->setBrush(Qt::NoBrush);
    painter->setPen(cosmeticPen(mBorderColor));
    QlLinePlotItem *pi = mPlotItem;
    const ControlRects rects = controlRects();

    if (pi->showNormalSize) {
        pi->normalSizeRect = rects.normalSize;
        const int x1 = rects.normalSize.left();
        const int y1 = rects.normalSize.top();
        const int x2 = rects.normalSize.right();
        const int y2 = rects.normalSize.bottom();
        const int cx = (x1 + x2) / 2;
        const int cy = (y1 + y2) / 2;
        // Four diagonals run from the corners towards the centre and stop h short of it in both
        // directions, which leaves a gap for the arrowheads.
        painter->drawLine(x2, y2, cx + h, cy + h);
        painter->drawLine(cx - h, cy - h, x1, y1);
        painter->drawLine(x1, y2, cx - h, cy + h);
        painter->drawLine(cx + h, cy - h, x2, y1);
        // Draws an arrowhead as two strokes of length K from its tip; dx and dy, each 1 or -1,
        // give the direction in which they run.
        auto barbs = [painter, K](int px, int py, int dx, int dy) {
            painter->drawLine(px, py, px + dx * K, py);
            painter->drawLine(px, py, px, py + dy * K);
        };
        // When on, the tips are at the inner ends and the arrows point to the centre; when off,
        // they are at the corners and point outwards.
        if (pi->normalSizeOn) {
            barbs(cx + h, cy + h, 1, 1);
            barbs(cx - h, cy - h, -1, -1);
            barbs(cx - h, cy + h, -1, 1);
            barbs(cx + h, cy - h, 1, -1);
        } else {
            barbs(x2, y2, -1, -1);
            barbs(x1, y1, 1, 1);
            barbs(x1, y2, 1, -1);
            barbs(x2, y1, -1, 1);
        }
    }

    if (pi->showCrosshair) {
        const QRect C = rects.crosshair;
        pi->crosshairRect = C;
        painter->setPen(cosmeticPen(pi->crosshairOn ? on : mBorderColor));
        painter->drawRect(C);
        painter->setPen(cosmeticPen(mBorderColor));
        const int mx = (C.left() + C.right()) / 2;
        const int my = (C.top() + C.bottom()) / 2;
        painter->drawLine(mx, C.top() + 2, mx, C.bottom() - 2);
        painter->drawLine(C.left() + 2, my, C.right() - 2, my);
        // The G button exists only while the crosshair is on, the same condition controlRects uses
        // to fill in its rect.
        if (pi->crosshairOn) {
            const QRect G = rects.globalCrosshair;
            pi->globalCrosshairRect = G;
            painter->setPen(cosmeticPen(pi->globalCrosshairOn ? on : mBorderColor));
            painter->drawRect(G);
            QFont font(QStringLiteral("OCR A Extended TK"));
            font.setPixelSize(qMax(1, int(18 * mZoom)));
            painter->setFont(font);
            painter->setPen(cosmeticPen(mBorderColor));
            painter->drawText(G, kTextFlags, QStringLiteral("G"));
        }
    }

    if (pi->showDrawTools) {
        const QRect D = rects.drawTools;
        pi->drawToolsRect = D;
        painter->setPen(cosmeticPen(pi->drawToolsOn ? on : mBorderColor));
        painter->drawRect(D);
        const int u = rounded(4 * mZoom);
        painter->setPen(cosmeticPen(QColor::fromString("#FF8040")));
        painter->drawPolygon(QPolygon({QPoint(D.left() + u, D.top() + u),
                                       QPoint(D.left() + u, D.top() + 2 * u),
                                       QPoint(D.left() + 2 * u, D.top() + u)}));
        painter->drawPolygon(QPolygon({QPoint(D.right() - u, D.bottom() - u),
                                       QPoint(D.right() - u, D.bottom() - 2 * u),
                                       QPoint(D.right() - 2 * u, D.bottom() - u)}));
    }
}

// Lays out the buttons from the plot's bottom right corner. Each has a fixed slot, so hiding one
// does not move the others, and a rect that stays null means the button is not shown.
TnPlottable::ControlRects TnPlottable::controlRects() const
{
    const QRect R = plotRect();
    const int h = rounded(4 * mZoom);
    // Always even, so that the centre taken from two inclusive edges is a whole pixel. Zoom 1
    // gives 20, zoom 1.05 gives 22.
    const int s = 2 * int(std::ceil(20 * mZoom * 0.5));
    const QlLinePlotItem *pi = mPlotItem;
    ControlRects out;
    if (!pi)
        return out;
    if (pi->showNormalSize)
        out.normalSize = edges(R.right() - h - s, R.bottom() - h - s, R.right() - h, R.bottom() - h);
    if (pi->showCrosshair) {
        // At zoom 1, with h 4 and s 20, this runs from 52 to 32 pixels left of the plot's edge.
        // The normal size button starts at 24, so 2 * h lies between them; the upper slots keep
        // the same distance.
        const QRect C = edges(R.right() - 2 * s - 3 * h, R.bottom() - h - s,
                              R.right() - s - 3 * h, R.bottom() - h);
        out.crosshair = C;
        if (pi->crosshairOn) {
            const int gy2 = C.top() - 2 * h;
            out.globalCrosshair = edges(C.left(), gy2 - (C.bottom() - C.top()), C.right(), gy2);
        }
    }
    if (pi->showDrawTools)
        out.drawTools = edges(R.right() - h - s, R.bottom() - 3 * h - 2 * s, R.right() - h,
                              R.bottom() - 3 * h - s);
    return out;
}

// The shown buttons, each widened by h on all sides, as obstacles for the notes. Null rects are
// dropped first, since widening would turn them into real areas at the origin.
QList<QRect> TnPlottable::controlBoxes() const
{
    const int h = rounded(4 * mZoom);
    const ControlRects rects = controlRects();
    QList<QRect> out;
    for (const QRect &r : {rects.normalSize, rects.crosshair, rects.globalCrosshair,
                           rects.drawTools})
        if (!r.isNull())
            out.append(r.adjusted(-h, -h, h, h));
    return out;
}

// Writes the text at the top right with the font and pen the painter already has, so the caller
// sets both beforehand.
void TnPlottable::drawInfoText(QPainter *painter, const QString &text, const QColor &backdrop)
{
    const QRect R = plotRect();
    const QRect b = painter->fontMetrics().boundingRect(R, Qt::AlignLeft, text);
    const int right = R.right() - 10;
    // When trading, the text starts 30 * mZoom lower: at zoom 1 that is 40 pixels below the plot's
    // top instead of 10.
    const int top = int(R.top() + 10 + (mChartData->trading ? 30 * mZoom : 0));
    const QRect box = edges(right - (b.right() - b.left()), top, right,
                            top + (b.bottom() - b.top()));
    // An invalid colour means no backdrop. The fill comes before the text and reaches at least 2
    // pixels past it, even at a small zoom.
    if (backdrop.isValid()) {
        const int m = qMax(2, rounded(4 * mZoom));
        painter->fillRect(box.adjusted(-m, -m, m, m), backdrop);
    }
    painter->drawText(box, Qt::TextDontClip | Qt::AlignLeft, text);
}
