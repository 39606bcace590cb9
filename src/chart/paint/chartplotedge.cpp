// Right of the last bar: the flow and DoM columns, the last-price line and its label.
#include "chart/paint/chartplot.h"

#include "chart/paint/chartpaintutil.h"
#include "chart/paint/textcontrast.h"
#include "chart/data/clusterchart.h"
#include "chart/plot/tnaxis.h"
#include "stream/dombook.h"
#include "stream/pricestattable.h"
#include "market/symbolinfoitem.h"
#include "settings/tnbaseprop.h"
#include "hub/tndata.h"
#include "app/tnutils.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPolygon>

#include <cmath>

using namespace ChartPaint;

namespace {
// Compared directly with the chart's chartType and, for the next constant, chartKind, so both
// numbers have to stay equal to the values stored there.
constexpr qint32 kTickChart = 7;
constexpr qint32 kCkBar = 0;
// With TextDontClip a text wider than its box still shows in full, so a box that is too narrow
// gives overlapping text, not a cut one.
constexpr int kTextLeft = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextDontClip;

// The colour of a value by its share of the largest one, the share kept within 0..1.
QColor ramp(const QColor &large, const QColor &small, double ratio)
{
    // Written as a negated comparison so that NaN, as from 0/0, lands here too; ratio <= 0 would
    // let it through.
    if (!(ratio > 0))
        ratio = 0;
    return TnUtils::mixColors(large, small, qMin(ratio, 1.0));
}

// Bar length of a share of w pixels.
int share(double ratio, int w)
{
    // NaN is caught here as well, since converting it to int below would be undefined.
    if (!(ratio > 0))
        return 0;
    // Rounds down: half of 41 pixels gives 20, and a very small share gives 0, an empty bar. A
    // share above 1 is cut to w, so a bar cannot leave its half of the column.
    return int(qMin(ratio, 1.0) * w);
}

// The outline of inclusive edges: a drawn rectangle covers width + 1 pixels.
void outline(QPainter *painter, const QRect &r)
{
    painter->drawRect(QRect(r.left(), r.top(), r.width() - 1, r.height() - 1));
}
} // namespace

// Draws one cell of a column: first the bar, if one is needed, then the number over it. The caller
// has already chosen the colour and bar length; kind, sign and price serve only to look up a
// highlight. It reads showHistAlways, which drawEdgeHistograms sets before the first cell.
void ChartPlot::drawEdgeHistBar(QPainter *painter, QColor alwaysTextColor, bool textFits,
                                const QRect &textRect, const QRect &barRect, QColor barColor,
                                qint64 value, LimitTypes::DataType kind, int sign, double price)
{
    ClusterChart *c = chart;
    // Without a permanent bar the number itself carries the bar's colour, so the shade still tells
    // the size. Over a permanent bar that colour would vanish, hence the separate text colour.
    QColor text = showHistAlways ? alwaysTextColor : barColor;
    QColor border(Qt::transparent);
    // Kept to tell later whether the highlight changed the bar's colour or only added a border or
    // a text colour.
    const QColor given = barColor;
    // The chart's limit check stores these when book or flow data arrives; a repaint
    // only looks them up, so no alert can start from inside a paint.
    const LimitCellState *hl = nullptr;
    // The empty test spares building a key for each cell in the usual paint without highlights.
    if (!c->edgeHistHighlights.isEmpty())
        hl = highlightOf(c->edgeHistHighlights,
                         ClusterChart::edgeHistKey(int(kind), sign, price, c->priceStep));
    if (hl)
        hl->getColors(text, barColor, border);
    bool filled = false;
    // A bar is drawn when the number does not fit, when bars are set to show under the numbers, or
    // when the cell is highlighted. Otherwise the number stands alone.
    if (!textFits || showHistAlways || hl) {
        filled = true;
        // A border on a bar of one or two pixel rows would leave no inside to show the bar's
        // colour, so such a bar is filled plainly.
        if (!isSet(border) || barRect.height() < 3) {
            pens.fill(barRect, barColor);
        } else {
            pens.set(border);
            // The highlight left the bar's colour alone and the number is shown, so only the frame
            // is drawn. Clearing filled makes the number below count as text on the plain
            // background.
            if (textFits && !showHistAlways && barColor == given) {
                pens.noBrush();
                filled = false;
            } else {
                pens.setBrush(barColor);
            }
            outline(painter, barRect);
            // The brush is reset because a later outline, drawn with drawRect, would otherwise be
            // filled with this cell's colour.
            pens.noBrush();
        }
    }
    if (textFits) {
        TnData *hub = mHub;
        const QString number = hub ? hub->volumeToStr(value, c->instrument)
                                   : TnData::volumeToStrStatic(value, c->instrument);
        const int flags = Qt::AlignRight | Qt::AlignVCenter | Qt::TextDontClip;
        // Under the position's texts the number is left out, not cut by their box.
        if (!mPosPLBoxes.isEmpty()) {
            QRect inked = textRect;
            // The number is right-aligned and may run out of textRect on the left, so the box
            // tested is measured from the right edge: right 100 and an advance of 30 give left 70.
            // A hit drops only the number; the bar is already painted.
            inked.setLeft(textRect.right() - painter->fontMetrics().horizontalAdvance(number));
            if (underPosPL(inked))
                return;
        }
        // The part of the number on the bar stands out from the bar.
        if (!filled || readableOn(text, barColor) == text) {
            pens.set(text);
            painter->drawText(textRect, flags, number);
        } else {
            drawTextOnFill(painter, textRect, flags, number, text, barRect, barColor);
            // drawTextOnFill works on the painter itself, so the pen that pens remembers may no
            // longer be the one in use.
            pens.forget();
        }
    }
}

// Draws the flow column, then the book column to its right, then the last-price line around them.
// Returns true only if at least one column was drawn; the line is drawn here only in that case.
// Even when it returns false, the column widths and the label margin may have changed.
bool ChartPlot::drawEdgeHistograms(QPainter *painter)
{
    ClusterChart *c = chart;
    TnData *hub = mHub;
    if (!hub)
        return false;
    const SymbolInfoItem *sym = c->instrument;
    TnBaseProp &d = hub->domProp;
    pens.begin(painter);
    pens.noBrush();
    painter->setFont(valueFont);
    const QFontMetrics fm(valueFont);
    const QColor frameColor = d.getColor(QStringLiteral("FrameColor"));
    // A member, not a local, because drawEdgeHistBar reads it for each cell; it must be set before
    // the first one.
    showHistAlways = d.getBool(QStringLiteral("ShowHistAlways"));
    const QColor bidAlways = d.getColor(QStringLiteral("BidHistAlwaysText"));
    const QColor askAlways = d.getColor(QStringLiteral("AskHistAlwaysText"));
    const QColor deltaAlways = d.getColor(QStringLiteral("DeltaHistAlwaysText"));
    const int margin = d.getInt(QStringLiteral("ChartMargin"));

    const double tick = c->priceStep;
    const qint64 lastIdx = c->lastValidIndex();
    const double xLast = mKeyTnAxis->coordToPixel(double(lastIdx));
    // The columns start one whole bar slot after the last valid bar, plus the margin from the
    // settings.
    const int histLeft = px(double(lastIdx + 1)) + margin;
    const int yLP = py(c->lastPrice);
    // One tick's height in pixels, used for every row. Pixel y grows downwards, so the lower price
    // has the larger y: 212 - 200 = 12, with halfRow 6. Zoomed far out it can shrink to 0, and the
    // numbers then no longer fit.
    const int rowH = py(c->lastPrice - tick) - yLP;
    const int halfRow = rowH / 2;
    const QRect clip = clipRect();
    const QCPRange values = mValueTnAxis->range();
    auto rowOf = [&](double price, int left, int width) {
        // Centres the row on its price: price at y 200 with rowH 12 covers 194 to 205.
        return QRect(left, py(price) - halfRow, width, rowH);
    };
    auto valueText = [&](qint64 v) {
        return hub->volumeToStr(v, sym);
    };
    // Column width from the widest value text: grows only. Gives the half width and
    // the text rectangle's width.
    auto layout = [&](qint32 &width, int textW, int &half, int &textRectW) {
        // Two halves of text plus 2 pixels. A text of 30 needs 62, so half becomes 31. If a later
        // paint needs only 26, the width stays 62 and the text box takes the full half of 31, so
        // the column does not jump as volumes shrink.
        const int need = 2 * textW + 2;
        if (need > width) {
            width = need;
            half = need / 2;
            textRectW = textW;
        } else {
            half = width / 2;
            textRectW = half;
        }
    };

    bool flowDrawn = false;
    int domLeft = histLeft;
    const PriceStatTable *flow = nullptr;
    if (c->showFlowBuySell && sym && sym->withDom)
        flow = hub->getPriceStat(c->idSymbol, c->replayMode, tick);
    if (!flow || flow->rows.isEmpty() || flow->maxAll <= 0) {
        // Dropping the width to 0 takes the column out of the later sums and lets it be measured
        // afresh when data returns, as the width otherwise never shrinks.
        c->flowHistWidth = 0;
    } else {
        const QRect box = fm.boundingRect(hub->volumeWidthTemplate(flow->maxAll, sym));
        int half = 0;
        int w = 0;
        layout(c->flowHistWidth, box.width(), half, w);
        const bool textFits = rowH >= box.height();
        // The book column is moved over even if the flow column turns out not to fit below, so its
        // place depends on the flow width alone.
        domLeft = histLeft + c->flowHistWidth + 3;
        // All or nothing: a column that would cross either side of the plot is not drawn at all.
        if (histLeft >= clip.left() && histLeft + c->flowHistWidth + 3 <= clip.right()) {
            flowDrawn = true;
            const QColor buy1 = d.getColor(QStringLiteral("FlowBuy1"));
            const QColor buy2 = d.getColor(QStringLiteral("FlowBuy2"));
            const QColor sell1 = d.getColor(QStringLiteral("FlowSell1"));
            const QColor sell2 = d.getColor(QStringLiteral("FlowSell2"));
            const int top = py(flow->rows.constLast().price) - halfRow;
            const int bottom = py(flow->rows.constFirst().price) + halfRow;
            // With histLeft 100 and a text width of 30, half is 31 and the column 62 wide: the
            // frame runs from 100 to 164, the middle line is at 133, full sell bars cover 101 to
            // 130 and full buy bars 134 to 163. The book column then starts at 165.
            const int xMid = histLeft + half + 2;
            pens.set(frameColor);
            const QRect frame = edges(histLeft, top, histLeft + c->flowHistWidth + 2, bottom);
            mLabelKeepOut.append(frame);
            outline(painter, frame);
            painter->drawLine(xMid, top, xMid, bottom);
            // Both sides share one scale, so their bars compare directly: with maxima of 200 sold
            // and 400 bought, the largest sell bar fills half its width.
            const double scale = double(qMax(flow->maxSell, flow->maxBuy));
            // Rows ascend by price: start at the first visible one, end past the top.
            for (int k = qMax(0, flow->lowerBound(values.lower) - 1); k < flow->rows.size(); ++k) {
                const PriceStatRow &row = flow->rows.at(k);
                // The priceEqual test keeps a row lying on the upper edge that rounding puts a
                // hair above it. Rows ascend, so nothing after the first row past the edge can be
                // visible.
                if (row.price > values.upper && !priceEqual(row.price, values.upper))
                    break;
                // The loop starts one row before the lower bound, so a row on the lower edge is
                // not lost to rounding; inRange discards that row if it is really outside.
                if ((row.buyVolume == 0 && row.sellVolume == 0) || !inRange(row.price, values))
                    continue;
                // Only the top and bottom of r are used; each bar sets its own left and right.
                const QRect r = rowOf(row.price, 0, 1);
                if (row.sellVolume > 0 && scale > 0) {
                    const double ratio = row.sellVolume / scale;
                    drawEdgeHistBar(painter, bidAlways, textFits,
                                    QRect(histLeft + 2, r.top(), w, rowH),
                                    edges(histLeft + 1, r.top(), histLeft + share(ratio, w), r.bottom()),
                                    ramp(sell2, sell1, ratio), row.sellVolume,
                                    LimitTypes::flowBuySell, -1, row.price);
                }
                // Sell and buy at one price share a data type, so the sign, -1 or 1, is what keeps
                // their highlight keys apart.
                if (row.buyVolume > 0 && scale > 0) {
                    const double ratio = row.buyVolume / scale;
                    drawEdgeHistBar(painter, bidAlways, textFits,
                                    QRect(xMid + 2, r.top(), w, rowH),
                                    edges(xMid + 1, r.top(), xMid + share(ratio, w), r.bottom()),
                                    ramp(buy2, buy1, ratio), row.buyVolume,
                                    LimitTypes::flowBuySell, 1, row.price);
                }
            }
        }
    }

    bool domDrawn = false;
    int totalW = 0;
    const DoMBook *book = nullptr;
    if (c->withDoM) {
        QDateTime domTime;
        book = hub->getDoMLevel(c->idSymbol, &domTime, c->replayMode, tick);
    }
    if (!book || (book->bids.isEmpty() && book->asks.isEmpty()) || book->maxSize <= 0) {
        c->domHistWidth = 0;
    } else {
        const bool self = settings->getString(QStringLiteral("DoMDelta")) == QLatin1String("s");
        // In self mode the right half shows each level's change, otherwise its imbalance. The
        // maximum has to come from the same measure as the delta taken per level below, or the
        // ratios mean nothing.
        const qint64 maxDelta = self ? book->maxChange : book->maxImbalance;
        const QRect deltaBox = fm.boundingRect(hub->volumeWidthTemplate(maxDelta, sym));
        const QRect sizeBox = fm.boundingRect(hub->volumeWidthTemplate(book->maxSize, sym));
        // Both halves of the column have equal width, so the wider of the two texts decides it.
        const QRect box = deltaBox.width() > sizeBox.width() ? deltaBox : sizeBox;
        int half = 0;
        int w = 0;
        layout(c->domHistWidth, box.width(), half, w);
        const bool textFits = rowH >= box.height();
        if (domLeft >= clip.left() && domLeft + c->domHistWidth + 3 <= clip.right()) {
            domDrawn = true;
            const QList<DoMLevel> &asks = book->asks;
            const QList<DoMLevel> &bids = book->bids;
            // Asks ascend from the best price and bids descend from it, so the last entry of each
            // list is the outer edge of the book. If one side is empty, the other side's best
            // price closes the frame.
            const double top = !asks.isEmpty() ? asks.constLast().price : bids.constFirst().price;
            const double bottom = !bids.isEmpty() ? bids.constLast().price
                                                  : asks.constFirst().price;
            // The highest price counted as bid. Without bids it is one tick under the best ask:
            // ask 100.5 with tick 0.5 gives 100.0.
            const double split = !bids.isEmpty() ? bids.constFirst().price
                                                 : asks.constFirst().price - tick;
            const int frameTop = py(top) - halfRow;
            const int frameBottom = py(bottom) + halfRow;
            const int xMid = domLeft + half + 2;
            pens.set(frameColor);
            const QRect frame = edges(domLeft, frameTop, domLeft + c->domHistWidth + 2, frameBottom);
            mLabelKeepOut.append(frame);
            outline(painter, frame);
            painter->drawLine(xMid, frameTop, xMid, frameBottom);

            const int levels = d.getInt(QStringLiteral("TotalVolumeLevels"));
            const QColor mirror1 = d.getColor(QStringLiteral("MirrorDelta1"));
            const QColor mirror2 = d.getColor(QStringLiteral("MirrorDelta2"));
            const QColor up1 = d.getColor(QStringLiteral("SelfDeltaUp1"));
            const QColor up2 = d.getColor(QStringLiteral("SelfDeltaUp2"));
            const QColor down1 = d.getColor(QStringLiteral("SelfDeltaDown1"));
            const QColor down2 = d.getColor(QStringLiteral("SelfDeltaDown2"));
            auto side = [&](const QList<DoMLevel> &list, bool ask, qint64 &sum) {
                const QColor c1 = d.getColor(ask ? QStringLiteral("Ask1") : QStringLiteral("Bid1"));
                const QColor c2 = d.getColor(ask ? QStringLiteral("Ask2") : QStringLiteral("Bid2"));
                const QColor &always = ask ? askAlways : bidAlways;
                const LimitTypes::DataType kind = ask ? LimitTypes::sell : LimitTypes::buy;
                for (int k = 0; k < list.size(); ++k) {
                    const DoMLevel &level = list.at(k);
                    // Summed before any visibility test, so the totals cover the first levels of
                    // the book whatever part of it is in view.
                    if (k < levels)
                        sum += level.size;
                    // Past the visible prices only the sums are left to take.
                    const bool beyond = ask ? (level.price > values.upper
                                               && !priceEqual(level.price, values.upper))
                                            : (level.price < values.lower
                                               && !priceEqual(level.price, values.lower));
                    // Both lists run away from the best price, so no later level is visible
                    // either. With 20 levels to sum and the view ending after 5, the loop goes on
                    // adding up to k = 19 and stops at k = 20.
                    if (beyond) {
                        if (k >= levels)
                            break;
                        continue;
                    }
                    // An ask at or under the best bid would be painted over the bid's row, so it
                    // is left out, though its size is already in the sum.
                    if (ask && (level.price < split || priceEqual(level.price, split)))
                        continue;
                    if (!inRange(level.price, values))
                        continue;
                    const QRect r = rowOf(level.price, 0, 1);
                    if (level.size > 0) {
                        // The length follows the book's size statistics while the colour below
                        // follows the share of the largest size, so the two can differ for one
                        // level.
                        const double ratio = book->sizeStat.sizeRatio(level.size);
                        drawEdgeHistBar(painter, always, textFits, QRect(domLeft + 2, r.top(), w, rowH),
                                        QRect(domLeft + 1, r.top(), share(ratio, w), rowH),
                                        ramp(c2, c1, double(level.size) / double(book->maxSize)),
                                        level.size, kind, 1, level.price);
                    }
                    const qint64 delta = self ? level.change : level.imbalance;
                    if (delta != 0 && maxDelta > 0) {
                        // Length and shade use the absolute value; the number drawn keeps its
                        // sign. Only in self mode does the sign also choose between the up and
                        // down colours.
                        const double ratio = double(qAbs(delta)) / double(maxDelta);
                        const QColor color = !self ? ramp(mirror2, mirror1, ratio)
                                : delta > 0        ? ramp(up2, up1, ratio)
                                                   : ramp(down2, down1, ratio);
                        drawEdgeHistBar(painter, deltaAlways, textFits,
                                        QRect(xMid + 2, r.top(), w, rowH),
                                        edges(xMid + 1, r.top(), xMid + share(ratio, w), r.bottom()),
                                        color, delta, LimitTypes::DoMdelta, 1, level.price);
                    }
                }
            };
            qint64 askSum = 0;
            qint64 bidSum = 0;
            side(asks, true, askSum);
            side(bids, false, bidSum);

            const bool atBid = c->lastPrice < split || priceEqual(c->lastPrice, split);
            pens.set(d.getColor(atBid ? QStringLiteral("LastPriceBid")
                                      : QStringLiteral("LastPriceAsk")));
            pens.noBrush();
            // Drawn after the bars, so the frame round the last price's size cell stays on top of
            // them.
            outline(painter, QRect(domLeft + 1, yLP - halfRow, w, rowH));

            const bool totals = d.getBool(QStringLiteral("ShowTotalVol"));
            const bool besideBook = d.getString(QStringLiteral("TotalVolPos")) == QLatin1String("BA");
            if (totals) {
                // The larger side sets both the scale of the two bars and the text width.
                const qint64 total = qMax(askSum, bidSum);
                QRect askRow;
                QRect bidRow;
                if (besideBook) {
                    const int rowW = c->domHistWidth + 3;
                    // Ends just above the frame: frameTop 100 with rowH 12 gives rows 88 to 99.
                    // The bid row mirrors it below the frame.
                    askRow = QRect(domLeft + 1, frameTop - 1 - rowH + 1, rowW, rowH);
                    bidRow = QRect(domLeft + 1, frameBottom + 1, rowW, rowH);
                } else {
                    // Only this layout takes room to the right of the column, so totalW stays 0 in
                    // the other and adds nothing to the margin below.
                    totalW = fm.boundingRect(valueText(total)).width();
                    const int left = domLeft + c->domHistWidth + 3;
                    askRow = QRect(left, yLP - rowH + 1, totalW, rowH);
                    bidRow = QRect(left, yLP, totalW, rowH);
                }
                auto totalRow = [&](const QRect &row, qint64 sum, bool ask) {
                    if (sum <= 0 || !clip.contains(row) || underPosPL(row))
                        return;
                    mLabelKeepOut.append(row);
                    const QColor color = d.getColor(ask ? QStringLiteral("TotalVolAsk")
                                                        : QStringLiteral("TotalVolBid"));
                    QRect bar;
                    if (!textFits || showHistAlways) {
                        // Sums of 300 and 600 in a row 60 wide give bars of 30 and 60 pixels.
                        // total cannot be 0 here, because a sum of 0 has already returned.
                        const int len = int(double(row.width()) * double(sum) / double(total));
                        bar = edges(row.left(), row.top(), row.left() + len - 1, row.bottom());
                        pens.fill(bar, color);
                    }
                    if (textFits) {
                        const QColor text = showHistAlways ? (ask ? askAlways : bidAlways) : color;
                        // bar stays empty when no fill was drawn, and the text then needs no
                        // contrast with it.
                        if (bar.isEmpty() || readableOn(text, color) == text) {
                            pens.set(text);
                            painter->drawText(row, kTextLeft, valueText(sum));
                        } else {
                            drawTextOnFill(painter, row, kTextLeft, valueText(sum), text, bar,
                                           color);
                            pens.forget();
                        }
                    }
                };
                totalRow(askRow, askSum, true);
                totalRow(bidRow, bidSum, false);
            }

            if (c->lastPriceTime.isValid()) {
                const QString t = c->lastPriceTime.toString(QStringLiteral("hh:mm:ss"));
                QRect r = fm.boundingRect(t);
                // Lifts the time over the ask total when that sits on top of the frame: frameTop
                // 100 and rowH 12 move its bottom from 99 to 86, clear of the row starting at 88.
                const int lift = totals && besideBook ? rowH + 1 : 0;
                r.moveLeft(domLeft);
                r.moveBottom(frameTop - 1 - lift);
                if (clip.contains(r) && !underPosPL(r)) {
                    mLabelKeepOut.append(r);
                    mLabelHoles.append(r);
                    pens.set(d.getColor(QStringLiteral("TimeColor")));
                    painter->drawText(r, Qt::AlignLeft | Qt::TextDontClip, t);
                }
            }
        }
    }

    // Widths count even for a column that did not fit, so the margin asks for the room that was
    // lacking; this must therefore come before the early return. With zoom and margin giving 9,
    // flow 62, book 80 and totals 30, it is 9 + 65 + 113 = 187.
    const int m = int(zoom() * 5 + margin) + (c->flowHistWidth > 0 ? c->flowHistWidth + 3 : 0)
            + (c->domHistWidth > 0 ? c->domHistWidth + totalW + 3 : 0);
    // The margin only grows here, and a scroll is requested only on growth, so repaints with
    // unchanged widths do not ask again. drawLastPriceLabel raises the same margin.
    if (m > lastPriceLabelMargin) {
        lastPriceLabelMargin = m;
        c->scrollPending = 1;
    }
    if (!flowDrawn && !domDrawn)
        return false;
    pens.set(settings->getColor(QStringLiteral("LastPriceLineColor")));
    if (c->chartType == kTickChart || c->chartKind == kCkBar)
        painter->drawLine(chartPixel(xLast), yLP, histLeft, yLP);
    // The line resumes right of the columns, so it does not strike through their numbers.
    const int after = histLeft + c->flowHistWidth + c->domHistWidth
            + (c->flowHistWidth > 0 ? 3 : 0) + (c->domHistWidth > 0 ? 3 : 0);
    painter->drawLine(after, yLP, clip.right(), yLP);
    return true;
}

// Draws the plain last-price line, either across the plot or, with that line switched off, as a
// short piece from the last bar to the price scale.
void ChartPlot::drawLastPrice(QPainter *painter)
{
    ClusterChart *c = chart;
    const QCPRange values = mValueTnAxis->range();
    if (!inRange(c->lastPrice, values))
        return;
    const QCPRange keys = mKeyTnAxis->range();
    const QRect clip = clipRect();
    // Normally the slot after the last bar. If that is scrolled off to the left, the first whole
    // index in view is used: last bar 99 and a lower edge of 120.4 give 121.
    const int xAfter = px(qMax(double(c->lastValidIndex() + 1), std::ceil(keys.lower)));
    const bool onScale = c->lastPriceLabelSide;
    int from = 0;
    int to = 0;
    if (c->lastPriceLine) {
        from = clip.left();
        // With the label on the plot the line stops at the slot where the label's arrow tip sits,
        // so it does not run under the text.
        to = c->lastPriceLabel && !onScale ? xAfter : clip.right();
    } else {
        const bool flow = c->showFlowBuySell && c->instrument && c->instrument->withDom;
        // The short piece needs free slots after the last bar, the label on the scale, and neither
        // book nor flow switched on, since those columns would take that space.
        if (!(double(c->count()) < keys.upper && onScale && !c->withDoM && !flow))
            return;
        from = xAfter;
        to = clip.right();
    }
    const int y = py(c->lastPrice);
    pens.begin(painter);
    pens.set(settings->getColor(QStringLiteral("LastPriceLineColor")));
    painter->drawLine(from, y, to, y);
}

// Draws the last price as an arrow-shaped label after the last bar, with the time above it if set.
// Returns true only if the label was painted. The margin is raised before the checks that may
// refuse it, so a label without room still asks for some.
bool ChartPlot::drawLastPriceLabel(QPainter *painter)
{
    ClusterChart *c = chart;
    TnBaseProp *s = settings;
    if (c->lastPriceText.isEmpty())
        return false;
    const bool showTime = s->getBool(QStringLiteral("LastPriceTime"));
    painter->setFont(valueFont);
    const QFontMetrics fm(valueFont);
    const QRect b = fm.boundingRect(c->lastPriceText);
    const int h = b.height();
    const int halfH = h / 2;
    int textW = b.width() + 1;
    int labelW = b.width() + halfH + 1;
    QString timeText;
    if (showTime) {
        timeText = c->lastPriceTime.toString(QStringLiteral("hh:mm:ss"));
        // The box takes the wider of the two texts. A price 40 wide and 14 high gives halfH 7,
        // textW 41 and labelW 48; a time 50 wide raises them to 50 and 57.
        const int tw = fm.boundingRect(timeText).width();
        if (tw > textW) {
            labelW = tw + halfH;
            textW = tw;
        }
    }
    const int m = int(zoom() * 5 + labelW);
    if (m > lastPriceLabelMargin) {
        lastPriceLabelMargin = m;
        c->scrollPending = 1;
    }
    // halfH is left free for the arrow's point, whose tip then falls exactly on the slot after the
    // last bar.
    const int xL = px(double(c->lastValidIndex() + 1)) + halfH;
    const int yLP = py(c->lastPrice);
    const QRect text(xL, yLP - halfH, textW, h);
    const QRect clip = clipRect();
    // Under the list laid over the plot the label would be text under text: the axis shows
    // the price there.
    QRect timeBox;
    // An invalid time formats to an empty string; timeBox then stays null and the label is drawn
    // without a time.
    if (showTime && !timeText.isEmpty()) {
        timeBox = fm.boundingRect(timeText);
        timeBox.moveLeft(xL);
        timeBox.moveBottom(text.top() - 1);
    }
    if (!clip.contains(text))
        return false;
    for (const QRect &list : mPlotItem->listPlotRects()) {
        // The test includes the arrow's point, and counts the time only if it lies wholly in the
        // plot, as otherwise it is not drawn. A null box is never contained, so it cannot block
        // the label.
        if (text.adjusted(-halfH, 0, 0, 0).intersects(list)
            || (clip.contains(timeBox) && timeBox.intersects(list)))
            return false;
    }
    pens.begin(painter);
    const QColor labelColor = s->getColor(QStringLiteral("LastPriceChartLabel"));
    pens.set(labelColor);
    pens.setBrush(labelColor);
    // Five corners, beginning with the tip at the last price's height and going round the text
    // box, so the label points at the exact price.
    const QPolygon arrow({QPoint(xL - halfH, yLP), text.topLeft(), text.topRight(),
                          text.bottomRight(), text.bottomLeft()});
    painter->drawPolygon(arrow);
    pens.noBrush();
    pens.set(s->getColor(QStringLiteral("LastPriceChartText")));
    painter->drawText(text, kTextLeft, c->lastPriceText);
    // The texts and study lines drawn later give way to the label.
    const QRect label = text.adjusted(-halfH, 0, 0, 0);
    mLabelKeepOut.append(label);
    mLabelHoles.append(label);
    if (!timeBox.isNull() && clip.contains(timeBox)) {
        // On a box of the background: the bars under the time do not show through it.
        fillBackground(painter, timeBox);
        pens.set(s->getColor(QStringLiteral("LastPriceChartTime")));
        painter->drawText(timeBox, kTextLeft, timeText);
        mLabelKeepOut.append(timeBox);
        mLabelHoles.append(timeBox);
    }
    return true;
}
