// Trading marks of the chart painter: working orders, the bracket preview, the position's
// average-price line, own trades and the position and open profit/loss texts.
#include "chart/paint/chartplot.h"

#include "chart/paint/chartpaintutil.h"
#include "chart/paint/textcontrast.h"

#include "chart/data/clusterchart.h"
#include "chart/plot/dateaxisticker.h"
#include "chart/plot/priceaxis.h"
#include "chart/plot/tnaxis.h"
#include "models/pricelevellist.h"
#include "market/symbolinfoitem.h"
#include "settings/tnbaseprop.h"
#include "hub/tndata.h"
#include "trading/tntrading.h"
#include "trading/tradetexts.h"

#include <QFontMetrics>
#include <QHash>
#include <QLocale>
#include <QPainter>
#include <QVarLengthArray>

#include <algorithm>
#include <climits>
#include <cmath>

namespace {
constexpr qint32 kTimeFrame = 0;
constexpr int kSecTypeFuture = 3;

// These types carry a second level in alertPrice, which drawOrders draws with a line and label of
// its own.
bool isTriggerType(int type)
{
    return type == 5 || type == 6;
}

// NaN stands for a level that is not set, so it is ruled out before the range is asked.
bool visiblePrice(const QCPRange &range, double price)
{
    return !std::isnan(price) && rangeContainsFuzzy(range, price);
}

// The last item whose begin time is not after t; -1 when t lies before the first one.
qint64 itemAtOrBefore(ClusterChart *c, const QDateTime &t)
{
    // Binary search over bars in ascending time; lo counts the bars known to begin at or before t.
    // With bars at 10:00, 10:05 and 10:10 and t = 10:07, lo goes to 2, the last bar is rejected,
    // and the result is 1. An empty chart gives -1.
    qint64 lo = 0;
    qint64 n = c->count();
    while (n > 0) {
        const qint64 step = n / 2;
        const qint64 mid = lo + step;
        if (t < c->item(mid)->time) {
            n = step;
        } else {
            lo = mid + 1;
            n -= step + 1;
        }
    }
    return lo - 1;
}

// A stored bar index still names the bar of t: a reload may have replaced the bars.
bool barHolds(ClusterChart *c, qint64 i, const QDateTime &t)
{
    const qint64 n = c->count();
    // The stored index may be -1 or lie past the end of a shorter list, so it is checked before
    // the bar is read. The last bar has no successor and holds any later time.
    if (i < 0 || i >= n || t < c->item(i)->time)
        return false;
    return i + 1 == n || t < c->item(i + 1)->time;
}

// A money text that shows a loss: an ASCII minus, the Unicode minus or the locale's sign.
bool isLossText(const QString &text)
{
    // The sign is read from the formatted text, so a minus anywhere in it counts as a loss and an
    // empty text does not.
    if (text.contains(QLatin1Char('-')) || text.contains(QChar(0x2212)))
        return true;
    const QString sign = QLocale().negativeSign();
    // An empty sign has to be excluded, since contains() finds an empty string in any text.
    return !sign.isEmpty() && text.contains(sign);
}

} // namespace

ChartPlot::TextStamp ChartPlot::textStamp(QPainter *painter, const QString &fontKey,
                                          const QString &text)
{
    // The separator keeps font key and text apart: without it, "A1" with "2" and "A" with "12"
    // would share an entry.
    return keyedTextStamp(painter, fontKey + QChar(0x1f) + text, text);
}

// On a miss the text is measured with the painter's current font, so the caller must have set the
// font that the key names. The stamp is returned by value, because a later call may clear the
// cache and would leave a reference dangling.
ChartPlot::TextStamp ChartPlot::keyedTextStamp(QPainter *painter, const QString &key,
                                               const QString &text)
{
    const auto found = mTextStamps.constFind(key);
    if (found != mTextStamps.constEnd())
        return *found;
    // Prices and comments change over a session: keep the cache small.
    if (mTextStamps.size() >= 512)
        mTextStamps.clear();
    TextStamp stamp{QStaticText(text), painter->fontMetrics().boundingRect(text)};
    // QStaticText otherwise guesses the format, and an order comment that looks like markup would
    // be laid out as rich text.
    stamp.text.setTextFormat(Qt::PlainText);
    stamp.text.prepare(QTransform(), painter->font());
    mTextStamps.insert(key, stamp);
    return stamp;
}

void ChartPlot::drawStamped(QPainter *painter, const QString &fontKey, const QString &text,
                            const QPoint &topLeft, const ChartPaint::ImagePixels *pixels)
{
    const QString key = fontKey + QChar(0x1f) + text;
    const TextStamp stamp = keyedTextStamp(painter, key, text);
    if (pixels && TextImages::usable(painter)) {
        // The closure holds a pointer into the local stamp, so it must not be used after this call
        // returns.
        const QStaticText *staticText = &stamp.text;
        const TextImages::Draw draw = [staticText](QPainter *p, const QPoint &o) {
            p->drawStaticText(o, *staticText);
        };
        const TextImages::Entry &e = mTextImages.entry(painter, key,
                                                       QRect(QPoint(0, 0), stamp.box.size()), draw);
        TextImages::paint(painter, e, topLeft, draw, pixels);
    } else {
        painter->drawStaticText(topLeft, stamp.text);
    }
    // Some paint engines draw the text with a pen of their own.
    pens.forget();
}

// A label just above (or, below, just under) a horizontal line at y, its right edge at right.
void ChartPlot::drawLineLabel(QPainter *painter, const QString &fontKey, const QString &text,
                              int right, int y, bool below, const ChartPaint::ImagePixels *pixels,
                              bool giveWay)
{
    // One key for the layout and the image.
    const QString key = fontKey + QChar(0x1f) + text;
    // Nothing is painted here. The label is placed, then queued with the painter's present font
    // and pen colour, so callers set both beforehand; drawPendingLabels paints it.
    const TextStamp stamp = keyedTextStamp(painter, key, text);
    QRect r = stamp.box;
    r.moveRight(right);
    if (below)
        r.moveTop(y);
    else
        r.moveBottom(y);
    // The gap grows with the zoom: 10 pixels at 1, 15 at 1.5.
    const int gap = int(10 * zoom());
    // Left of the book and flow columns, clear of their numbers.
    if (!mEdgeBand.isNull() && r.intersects(mEdgeBand))
        r.moveRight(clearRight(r, {mEdgeBand}, gap, clipRect().left()));
    if (giveWay) {
        // The edge band is listed again beside the earlier labels, because stepping clear of a
        // label could otherwise end in the band. Labels already placed stay where they are, so the
        // order of calls decides which one moves.
        QList<QRect> taken = mLineLabels;
        if (!mEdgeBand.isNull())
            taken.append(mEdgeBand);
        r.moveRight(clearRight(r, taken, gap, clipRect().left()));
    }
    // The two lists have different readers: drawLateTexts drops texts that meet either one, while
    // later labels and the trade sizes test against mLineLabels.
    mLabelKeepOut.append(r);
    mLineLabels.append(r);
    // A pixel around the glyphs, which start a bearing right of the layout's box; the box
    // leaves the label's own line whole.
    const QRect box = below ? r.adjusted(-1, 1, 2, 1) : r.adjusted(-1, -1, 2, -1);
    // Only the fact that pixels were passed is kept, not the pointer; drawPendingLabels makes its
    // own for the painter it gets.
    mPendingLabels.append({key, text, r, box, painter->font(), painter->pen().color(),
                           pixels != nullptr});
}

void ChartPlot::addPendingText(const QRect &r, int flags, const QString &text,
                               const QFont &font, const QColor &color, bool boxed)
{
    // The empty key marks a text for plain drawText with these flags, outside the stamp cache.
    // Unboxed texts get a null box, which the background pass skips.
    mPendingLabels.append({QString(), text, r, boxed ? r : QRect(), font, color, false, flags});
}

void ChartPlot::addLateText(const QRect &r, int flags, const QString &text, const QFont &font,
                            const QColor &color)
{
    // Unlike a pending label, a late text may be dropped: drawLateTexts tests its rectangle
    // against what has been placed by then.
    mLateTexts.append({QString(), text, r, QRect(), font, color, false, flags});
}

void ChartPlot::drawLateTexts(QPainter *painter)
{
    if (mLateTexts.isEmpty())
        return;
    // Keep-out boxes before mLateKeepFrom do not count against late texts. The bound keeps the
    // index valid if the list is now shorter, in which case no box of it is tested.
    const qsizetype from = qBound<qsizetype>(0, mLateKeepFrom, mLabelKeepOut.size());
    // Setting a font builds the painter's copy for the device, a colour a pen: once for a
    // run of texts in them.
    const QFont *font = nullptr;
    const QColor *color = nullptr;
    for (const PendingLabel &l : std::as_const(mLateTexts)) {
        bool covered = false;
        for (qsizetype k = from; k < mLabelKeepOut.size() && !covered; ++k)
            covered = mLabelKeepOut.at(k).intersects(l.at);
        // The order labels were placed before the bars; their boxes reach a pixel further.
        for (qsizetype k = 0; k < mLineLabels.size() && !covered; ++k)
            covered = mLineLabels.at(k).adjusted(-1, -1, 2, 1).intersects(l.at);
        covered = covered || underPanel(l.at);
        // A covered text is left out whole, neither moved nor clipped.
        if (covered)
            continue;
        if (!font || *font != l.font) {
            painter->setFont(l.font);
            // The font and colour pointers refer to entries of mLateTexts, so the list must stay
            // unchanged until the loop is over.
            font = &l.font;
        }
        if (!color || *color != l.color) {
            painter->setPen(l.color);
            color = &l.color;
        }
        painter->drawText(l.at, l.flags, l.text);
    }
    mLateTexts.clear();
    // Pen and font were set on the painter directly, so what pens remembers of its state no longer
    // holds.
    pens.forget();
}

void ChartPlot::drawPendingLabels(QPainter *painter)
{
    if (mPendingLabels.isEmpty())
        return;
    // Boxes first: a box does not hide a neighbour's letters.
    for (const PendingLabel &l : std::as_const(mPendingLabels)) {
        if (l.box.isNull())
            continue;
        fillBackground(painter, l.box);
        mLabelHoles.append(l.box);
    }
    const ChartPaint::ImagePixels pixels(painter);
    for (const PendingLabel &l : std::as_const(mPendingLabels)) {
        painter->setFont(l.font);
        painter->setPen(l.color);
        if (l.key.isEmpty()) {
            if (l.splitFill.isNull())
                painter->drawText(l.at, l.flags, l.text);
            else
                ChartPaint::drawTextOnFill(painter, l.at, l.flags, l.text, l.color, l.splitFill,
                                           l.splitColor);
            continue;
        }
        // The stamp is looked up again by key, as the cache may have been cleared since the label
        // was queued. A miss measures anew, which is why the label's font is set first.
        const TextStamp stamp = keyedTextStamp(painter, l.key, l.text);
        if (l.blend && TextImages::usable(painter)) {
            const QStaticText *staticText = &stamp.text;
            const TextImages::Draw draw = [staticText](QPainter *p, const QPoint &o) {
                p->drawStaticText(o, *staticText);
            };
            const TextImages::Entry &e = mTextImages.entry(
                    painter, l.key, QRect(QPoint(0, 0), l.at.size()), draw);
            TextImages::paint(painter, e, l.at.topLeft(), draw, &pixels);
        } else {
            painter->drawStaticText(l.at.topLeft(), stamp.text);
        }
    }
    mPendingLabels.clear();
    pens.forget();
}

void ChartPlot::drawOrders(QPainter *painter)
{
    ClusterChart *c = chart;
    TnBaseProp *t = tradingSettings;
    // A negative id marks an order still being placed. It is not in the orders list, so it can be
    // drawn even when that list is null.
    const bool placing = orderInEdit && orderInEdit->order.id < 0;
    if (!t || (!orders && !placing))
        return;

    const QColor labelColor = t->getColor(QStringLiteral("OrderComment"));
    const bool hideComment = t->getBool(QStringLiteral("HideOrderComment"));
    const QColor buyColor = t->getColor(QStringLiteral("OrderBuy"));
    const QColor sellColor = t->getColor(QStringLiteral("OrderSell"));
    const QColor tpBuyColor = t->getColor(QStringLiteral("TpOrderBuy"));
    const QColor slBuyColor = t->getColor(QStringLiteral("SlOrderBuy"));
    const QColor tpSellColor = t->getColor(QStringLiteral("TpOrderSell"));
    const QColor slSellColor = t->getColor(QStringLiteral("SlOrderSell"));
    const QColor movingBuyColor = t->getColor(QStringLiteral("MovingOrderBuy"));
    const QColor movingSellColor = t->getColor(QStringLiteral("MovingOrderSell"));
    QFont font = mValueTnAxis->tickLabelFont();
    font.setPixelSize(scaledFontSize(t->getInt(QStringLiteral("OrderFontSize"))));
    painter->setFont(font);
    const QString fontKey = font.key();

    const QRect clip = clipRect();
    const int left = clip.left();
    const int right = clip.right();
    // Lines start no nearer to the right edge than this: a right edge of 800 at zoom 1.5 gives
    // 650. An order on the newest bar so keeps a visible line.
    const int limit = int(right - 100 * zoom());
    const int labelRight = int(right - 2 * zoom());
    const QCPRange range = mValueTnAxis->range();
    const double coeff = TradeTexts::sizeCoeff(c->instrument);
    const QString suffix = c->instrument->idSecType == kSecTypeFuture ? QStringLiteral("L")
                                                                      : QString();
    QList<double> labelled;
    // Order labels keep their texts from paint to paint: blended from their images.
    const ChartPaint::ImagePixels pixels(painter);

    const qsizetype n = orders ? orders->size() : 0;
    // The orders' prices on the tick grid, made when a label first sums its level.
    QVarLengthArray<double, 64> roundedPrices;
    // The loop runs one step past the list; k == n stands for the order being placed and ends the
    // loop when there is none. With a null list that is the only step.
    for (qsizetype k = 0; k <= n; ++k) {
        const bool isNew = k == n;
        if (isNew && !placing)
            break;
        ChartOrder *entry = isNew ? nullptr : &(*orders)[k];
        const TradeOrderItem &o = isNew ? orderInEdit->order : entry->order;
        if (o.type == 1 || o.type == 7)
            continue;

        const bool trigger = isTriggerType(o.type);
        const bool inEdit = isNew || (orderInEdit && orderInEdit->order.id > 0
                                      && orderInEdit->order.id == o.id);
        // At most one level follows the edit. The other keeps the value stored in the order, so
        // dragging the trigger leaves the price line in place.
        const bool triggerMoving = inEdit && trigger && movingTrigger;
        const bool priceMoving = inEdit && !triggerMoving;
        const double price = priceMoving ? orderInEdit->order.price : o.price;
        const double triggerPrice = triggerMoving ? orderInEdit->order.alertPrice : o.alertPrice;
        const bool priceShown = visiblePrice(range, price);
        const bool triggerShown = trigger && visiblePrice(range, triggerPrice);
        if (!priceShown && !triggerShown)
            continue;

        int x = left;
        // An order in edit spans the whole width, others start at the bar of their date. The new
        // order counts as in edit too, so entry, null in that case, is not touched here.
        if (!inEdit) {
            qint64 bar = entry->barIndex;
            // The remembered index spares a search per paint and is replaced only when it no
            // longer fits. An order older than the first bar gets -1 and starts at the left edge.
            if (!barHolds(c, bar, o.date)) {
                bar = itemAtOrBefore(c, o.date);
                entry->barIndex = bar >= 0 ? int(bar) : -1;
            }
            if (bar >= 0)
                x = px(double(bar));
            x = qMin(x, limit);
        }

        const bool buy = o.side == 1;
        QColor lineColor = buy ? buyColor : sellColor;
        // Stop tags are tested before the profit tag, so a comment that holds both takes the stop
        // colour.
        if (o.comment.contains(QLatin1String("T/S=")) || o.comment.contains(QLatin1String("S/L=")))
            lineColor = buy ? slBuyColor : slSellColor;
        else if (o.comment.contains(QLatin1String("T/P=")))
            lineColor = buy ? tpBuyColor : tpSellColor;
        const QColor movingColor = buy ? movingBuyColor : movingSellColor;

        QString sizeText = o.sizeText;
        if (sizeText.isEmpty()) {
            sizeText = TnTrading::getRealOrderSizeAbs(o.size, coeff);
            // The text is formatted once and kept in the list for later paints. An order in edit
            // is not written back, which also covers the null entry of a new order.
            if (!inEdit)
                entry->order.sizeText = sizeText;
        }
        const bool hasTrigger = trigger && !std::isnan(triggerPrice);

        if (priceShown) {
            const int y = py(price);
            // The right end is inclusive: x = 650 and right = 800 give a width of 151.
            pens.fill(QRect(x, y, right - x + 1, 1), priceMoving ? movingColor : lineColor);
            if (isNew && priceMoving && hasTrigger) {
                pens.set(labelColor);
                drawLineLabel(painter, fontKey, QStringLiteral("Order Price - %1 L").arg(sizeText),
                              labelRight, y, false, &pixels);
            }
        }

        if (triggerShown) {
            const int y = py(triggerPrice);
            pens.fill(QRect(x, y, right - x + 1, 1), triggerMoving ? movingColor : lineColor);
            // The order list's price text, else the one the price axis keeps.
            const QString priceText = !o.priceText.isEmpty() ? o.priceText
                    : entry                                  ? entry->priceText
                                                             : QString();
            QString label;
            if (!priceText.isEmpty())
                label = QStringLiteral("Trigger %1 - %2 L").arg(priceText, sizeText);
            else if (triggerMoving)
                label = QStringLiteral("Trigger Price - %1 L").arg(sizeText);
            if (!label.isEmpty()) {
                pens.set(labelColor);
                drawLineLabel(painter, fontKey, label, labelRight, y, false, &pixels);
            }
        }

        // Only orders without a set trigger go on to the size label. Those with one were labelled
        // above, if at all.
        if (hasTrigger || !priceShown || hideComment)
            continue;
        const int y = py(price);
        if (y <= 0)
            continue;
        qint64 sum = 0;
        int count = 0;
        if (!isNew) {
            // One size label serves a whole price level: the first order met on a rounded price
            // sums the others, and later orders there find it in labelled and stop.
            const double rounded = roundToTick(price, c->priceStep);
            if (priceListContains(labelled, rounded))
                continue;
            // All prices are rounded once, at the first label that needs them, instead of again
            // for each level's pass over the list. The entries run parallel to orders, so index j
            // names the same order in both.
            if (roundedPrices.isEmpty()) {
                roundedPrices.reserve(n);
                for (const ChartOrder &other : std::as_const(*orders))
                    roundedPrices.append(roundToTick(other.order.price, c->priceStep));
            }
            for (qsizetype j = 0; j < n; ++j) {
                const ChartOrder &other = orders->at(j);
                if (other.order.id == o.id)
                    continue;
                if (isPriceEqual(roundedPrices[j], rounded)) {
                    sum += other.order.size;
                    ++count;
                }
            }
            labelled.append(rounded);
            // Until here sum and count hold just the other orders. With sizes 2 and 3 beside this
            // order's 5, sum is 5 and count 2; adding its own gives 10 and 3. A sum left at 0
            // means the order stands alone.
            if (sum > 0) {
                ++count;
                sum += o.size;
            }
        }
        pens.set(labelColor);
        // The sum is 64 bits wide and is capped before the cast, so a huge total cannot wrap into
        // a wrong int.
        const QString text = sum > 0
                ? TnTrading::getRealOrderSizeAbs(int(qMin<qint64>(sum, INT_MAX)), coeff)
                        + suffix + QStringLiteral(" / ") + QString::number(count)
                        + QStringLiteral(" Orders")
                : sizeText + suffix;
        // Lines a tick apart: the size over one and the comment under the other meet; the
        // later one moves left along its line.
        drawLineLabel(painter, fontKey, text, labelRight, y, false, &pixels, true);
        // The comment belongs to one order, so it appears only where the label does not stand for
        // several.
        if (sum == 0 && !o.comment.isEmpty()) {
            pens.set(labelColor);
            drawLineLabel(painter, fontKey, o.comment, labelRight, y, true, &pixels, true);
        }
    }
}

void ChartPlot::drawTpSl(QPainter *painter)
{
    ClusterChart *c = chart;
    TnBaseProp *t = tradingSettings;
    if (!t)
        return;
    // NaN means no starting price was found: with neither the last price chosen nor an order in
    // edit, nothing is drawn.
    double base = NAN;
    if (c->bracketFromLastPrice == 1) {
        base = c->lastPrice;
    } else if (orderInEdit) {
        // While the trigger of an order with an id below 1 is being moved, no preview is shown.
        if (movingTrigger && orderInEdit->order.id < 1)
            return;
        base = movingTrigger ? orderInEdit->order.alertPrice : orderInEdit->order.price;
    }
    if (std::isnan(base))
        return;

    QFont font = mValueTnAxis->tickLabelFont();
    font.setPixelSize(scaledFontSize(t->getInt(QStringLiteral("OrderFontSize"))));
    painter->setFont(font);
    const QString fontKey = font.key();
    const QRect clip = clipRect();
    const int labelRight = int(clip.right() - 2 * zoom());
    const OrderParam &b = c->bracket;
    const int side = c->bracketSide;
    const double tick = c->instrument->md;
    const double sizeCoeff = c->instrument->ls;

    // Turns a bracket value into a price distance by its unit. Unit 1 counts ticks, so 8 with a
    // tick of 0.25 is 2. Unit 2 counts ten-thousandths of the base, so 50 at 2000 is 10. Unit 3
    // divides by the size coefficient, so 100 with 10 is 10. Other units give 0, which draws no
    // line.
    const auto distance = [&](int v) {
        switch (b.unit) {
        case 1:
            return v * tick;
        case 2:
            return v * base / 10000;
        case 3:
            // No coefficient: no money distance rather than a division by zero.
            return sizeCoeff == 0 ? 0.0 : v / sizeCoeff;
        default:
            return 0.0;
        }
    };
    const auto level = [&](int v, int direction, const QColor &color) {
        const double d = distance(v);
        if (qFuzzyIsNull(d) || !std::isfinite(d))
            return;
        // The two signs put profit and stop on opposite sides. From a base of 100 and a distance
        // of 2, side 1 puts the profit at 102 and the stop at 98; side -1 swaps them.
        const double price = base + direction * side * d;
        const int y = py(price);
        pens.set(color, 0, Qt::DashLine);
        painter->drawLine(clip.left(), y, clip.right(), y);
        // The label takes its colour from the pen set for the line, as drawLineLabel reads it off
        // the painter. No pixels are passed, so it is drawn as static text rather than blended
        // from an image.
        drawLineLabel(painter, fontKey, TnData::priceToStr(c->instrument, price, 0), labelRight, y,
                      false, nullptr, true);
    };

    if (b.take_profit > 0) {
        const QColor color = t->getColor(side == 1 ? QStringLiteral("TpOrderBuy")
                                                   : QStringLiteral("TpOrderSell"));
        level(b.take_profit, 1, color);
        // Further levels need a size of their own and count only when the first one is set, being
        // nested under it. The stops below follow the same rule.
        if (b.take_profit2 > 0 && b.take_profit_size2 > 0)
            level(b.take_profit2, 1, color);
        if (b.take_profit3 > 0 && b.take_profit_size3 > 0)
            level(b.take_profit3, 1, color);
    }
    if (b.stop_loss > 0) {
        const QColor color = t->getColor(side == 1 ? QStringLiteral("SlOrderBuy")
                                                   : QStringLiteral("SlOrderSell"));
        level(b.stop_loss, -1, color);
        if (b.stop_loss2 > 0 && b.stop_loss_size2 > 0)
            level(b.stop_loss2, -1, color);
    }
}

// The painter is not needed, since the line goes through pens, which must already have been begun
// for this paint. An average price that is NaN or outside the axis draws nothing.
void ChartPlot::drawPosAvgPrice(QPainter *)
{
    ClusterChart *c = chart;
    if (!tradingSettings || !tradingSettings->getBool(QStringLiteral("PosAvgPriceLine")))
        return;
    const double price = c->positionMarks.avgPrice;
    if (!visiblePrice(mValueTnAxis->range(), price))
        return;
    const QRect clip = clipRect();
    const int y = py(price);
    pens.fill(QRect(clip.left(), y, clip.width(), 1),
              c->positionMarks.qty > 0 ? positionBuyColor : positionSellColor);
}

// Gives trades their chartX, a bar index plus, on time-frame charts, the fraction of the bar that
// has passed. -1 marks a trade before the first bar. Placed trades are left alone, so repeated
// calls cost little more than a pass over the list.
void ChartPlot::placeDeals()
{
    ClusterChart *c = chart;
    const qint64 n = c->count();
    if (n == 0)
        return;
    const QDateTime firstBegin = c->item(0)->time;
    QDateTime lastEnd = c->item(n - 1)->time;
    const bool timeFrame = c->chartType == kTimeFrame && c->timeFrame > 0;
    // A time-frame bar lasts beyond its begin, so the end of the last one is that much later. On
    // other charts the begin time of the last bar is the limit.
    if (timeFrame)
        lastEnd = lastEnd.addSecs(c->timeFrame);
    const QList<DealItem> &list = c->deals.list();
    for (int k = 0; k < list.size(); ++k) {
        const DealItem &d = list.at(k);
        // A placement beyond the bars came from bars since replaced.
        if (d.chartX >= 0 && !d.afterLastBar && d.chartX <= double(n))
            continue;
        if (d.date < firstBegin) {
            // The entry is opened for writing only if it still carries an old placement.
            if (d.chartX >= 0 || d.afterLastBar) {
                DealItem &w = c->deals.dealAt(k);
                w.chartX = -1;
                w.afterLastBar = false;
            }
            continue;
        }
        DealItem &w = c->deals.dealAt(k);
        if (lastEnd < d.date) {
            // One past the last index, just right of the newest bar.
            w.chartX = double(n);
            w.afterLastBar = true;
            continue;
        }
        // The search cannot return -1 here: trades before the first bar have been dealt with
        // above.
        const qint64 i = itemAtOrBefore(c, w.date);
        double x = double(i);
        if (timeFrame) {
            // Within its bar; a trade in a gap after a bar stays at that bar's end.
            const double secs = c->item(i)->time.msecsTo(w.date) / 1000.0;
            // A trade 90 seconds into a 300-second bar adds 0.3, so on bar 12 it stands at 12.3.
            // The cap at 1.0 keeps a trade from a gap at the end of its bar.
            x += qMin(1.0, secs / c->timeFrame);
        }
        w.chartX = x;
        w.afterLastBar = false;
    }
}

// With s = 1 the tip points up, with s = -1 down, since pixel y grows downwards. For x = 50, y =
// 100, half = 5, height = 4 and s = 1, the base runs from 45 to 55 at 104 and the tip is at 96.
// The pens are a parameter so that the same shape can be drawn on the chart or into a stamp.
void ChartPlot::drawTriangle(QPainter *painter, ChartPens &p, int x, int y, int s, int half,
                             int height, const QColor &color)
{
    p.set(color);
    p.setBrush(color);
    const QPoint triangle[3] = {QPoint(x - half, y + s * height), QPoint(x + half, y + s * height),
                                QPoint(x, y - s * height)};
    painter->drawPolygon(triangle, 3);
}

void ChartPlot::drawTrades(QPainter *painter, int first, int last)
{
    ClusterChart *c = chart;
    TnBaseProp *t = tradingSettings;
    if (!t)
        return;
    // Placement comes before the TradeOnChart test, so chartX is kept current even while the marks
    // are switched off.
    placeDeals();
    if (!t->getBool(QStringLiteral("TradeOnChart")))
        return;

    const bool showSize = t->getBool(QStringLiteral("TradeSize"));
    const QColor buyColor = t->getColor(QStringLiteral("OrderBuy"));
    const QColor sellColor = t->getColor(QStringLiteral("OrderSell"));
    const QColor sizeColor = t->getColor(QStringLiteral("TradeSizeColor"));
    QFont font = painter->font();
    font.setPixelSize(scaledFontSize(t->getInt(QStringLiteral("TradeFontSize"))));
    painter->setFont(font);
    const QString fontKey = font.key();
    const int half = chartPixel(5 * zoom());
    // The factor is half the root of 3. As the triangle reaches this far both above and below y,
    // it is about equilateral: half = 5 gives a base of 10 and a full height near 8.7 before
    // rounding.
    const int height = chartPixel(half * 1.73205 * 0.5);
    const QCPRange range = mValueTnAxis->range();
    const double coeff = TradeTexts::sizeCoeff(c->instrument);
    const QString suffix = c->instrument->idSecType == kSecTypeFuture ? QStringLiteral("L")
                                                                      : QString();
    // The few size texts of one paint, with their images (copies: the cache may start
    // again while they are in use).
    struct SizeText
    {
        TextStamp stamp;
        TextImages::Entry image;
    };
    QVarLengthArray<QPair<int, SizeText>, 8> sizeTexts;
    // Stamps are used only on an image with no transform, where copying pixels to an integer
    // offset gives what drawing there would. Other devices get real polygons.
    const bool stamped = painter->device() && painter->device()->devType() == QInternal::Image
            && painter->worldTransform().isIdentity();
    const bool sourceOver = painter->compositionMode() == QPainter::CompositionMode_SourceOver;
    // The image's pixels, where stamps are written in directly.
    const ChartPaint::ImagePixels pixels(stamped ? painter : nullptr);
    // Local maps hide px() and py() in the loop below.
    const ChartPaint::AxisPixels px(mKeyTnAxis);
    const ChartPaint::AxisPixels py(mValueTnAxis);
    const QRgb sideRgba[2] = {buyColor.rgba(), sellColor.rgba()};
    if (stamped) {
        for (int k = 0; k < 2; ++k) {
            // The same aliased pixels at an integer offset, without rasterising again.
            TriangleStamp &stamp = mTriangleStamps[k];
            // The stamps live on between paints and are made again only when colour or size
            // changes. Index 0 is the buy side, 1 the sell side.
            if (stamp.color == sideRgba[k] && stamp.half == half && stamp.height == height)
                continue;
            const QColor &color = k == 0 ? buyColor : sellColor;
            // The image leaves a pixel free all round: half = 5 gives a width of 13, the centre at
            // 6 and the triangle from 1 to 11.
            stamp = TriangleStamp{sideRgba[k], half, height,
                                  QImage(2 * half + 3, 2 * height + 3,
                                         QImage::Format_ARGB32_Premultiplied),
                                  QImage(), QPoint(), ChartPaint::PixelRuns()};
            stamp.image.fill(Qt::transparent);
            QPainter sp(&stamp.image);
            ChartPens stampPens;
            stampPens.begin(&sp);
            drawTriangle(&sp, stampPens, half + 1, height + 1, k == 0 ? 1 : -1, half, height,
                         color);
            // Painting must be finished before the image is read and cut down to its drawn part.
            sp.end();
            stamp.cut = cutToDrawn(stamp.image, stamp.offset);
            stamp.runs = ChartPaint::PixelRuns(stamp.cut);
        }
    }
    const SizeText *lastText = nullptr;
    int lastSize = 0;
    QVarLengthArray<QRect, 32> sizeBoxes;
    int widestSize = 0;

    for (const DealItem &d : c->deals.list()) {
        if (d.chartX < 0 || d.chartX < first)
            continue;
        // Placed trades follow the time order of the list.
        if (d.chartX > last + 1)
            break;
        if (!visiblePrice(range, d.price))
            continue;
        const int s = d.side == 1 ? 1 : -1;
        const int x = px(d.chartX);
        const int y = py(d.price);
        if (stamped) {
            const TriangleStamp &stamp = mTriangleStamps[s == 1 ? 0 : 1];
            // The cut stamp blends the same pixels; other modes take the whole image.
            const QPoint at(x - half - 1, y - height - 1);
            // Under other composition modes transparent pixels can change the target as well, so
            // the cut-off margin matters there.
            if (!sourceOver)
                painter->drawImage(at, stamp.image);
            else if (!pixels.blend(stamp.runs, at + stamp.offset))
                painter->drawImage(at + stamp.offset, stamp.cut);
        } else {
            drawTriangle(painter, pens, x, y, s, half, height, s == 1 ? buyColor : sellColor);
        }
        // Recorded even when sizes are off, so that late texts keep clear of the triangles.
        mLabelKeepOut.append(QRect(x - half, y - height, 2 * half + 1, 2 * height + 1));
        if (!showSize)
            continue;
        // Runs of equal sizes reuse the last text without a lookup.
        if (!lastText || lastSize != d.size) {
            auto found = std::find_if(sizeTexts.begin(), sizeTexts.end(),
                                      [&d](const QPair<int, SizeText> &e) { return e.first == d.size; });
            if (found == sizeTexts.end()) {
                pens.set(sizeColor);
                const QString text = TnTrading::getRealOrderSizeAbs(d.size, coeff) + suffix;
                SizeText t{textStamp(painter, fontKey, text), TextImages::Entry()};
                if (TextImages::usable(painter)) {
                    const QStaticText staticText = t.stamp.text;
                    t.image = mTextImages.entry(painter, fontKey + QChar(0x1f) + text,
                                                QRect(QPoint(0, 0), t.stamp.box.size()),
                                                [staticText](QPainter *p, const QPoint &o) {
                                                    p->drawStaticText(o, staticText);
                                                });
                }
                pens.forget();
                sizeTexts.append({d.size, t});
                found = sizeTexts.end() - 1;
            }
            // Appending may move the array and leave old pointers dangling, so lastText is taken
            // again after each lookup.
            lastText = &found->second;
            lastSize = d.size;
        }
        // Centred on x, one pixel off the triangle's base.
        const QRect &box = lastText->stamp.box;
        // The text sits on the base side. With y = 100, height = 4 and a text 12 pixels high, an
        // upward mark puts its top at 105; a downward one puts it at 84, so that its last row is
        // 95.
        const int top = s == 1 ? y + height + 1 : y - height - 1 - (box.height() - 1);
        const QPoint at(x - box.width() / 2, top);
        // Trades at one price and about one time: one size text, not one over the other.
        // The trades come in time order: only the texts of the last few pixels can meet.
        const QRect drawn(at, box.size());
        widestSize = qMax(widestSize, drawn.width());
        bool taken = false;
        for (qsizetype k = sizeBoxes.size() - 1; k >= 0 && !taken; --k) {
            const QRect &r = sizeBoxes.at(k);
            // Texts are centred, so with unequal widths their left edges need not rise in order.
            // Twice the widest text leaves room for that: boxes further back in the list end
            // before this one begins.
            if (r.left() + 2 * widestSize < drawn.left())
                break;
            taken = r.intersects(drawn);
        }
        // Under an order's label, whose box is drawn over the trades.
        for (qsizetype k = 0; k < mLineLabels.size() && !taken; ++k)
            taken = mLineLabels.at(k).adjusted(-1, -1, 2, 1).intersects(drawn);
        // Only the size is left out; the triangle is already drawn. A skipped text enters no list
        // and so blocks none of the later ones.
        if (taken)
            continue;
        sizeBoxes.append(drawn);
        mLabelKeepOut.append(drawn);
        if (lastText->image.same) {
            const TextImages::Entry &e = lastText->image;
            if (!e.image.isNull() && !pixels.blend(e.runs, at + e.offset))
                painter->drawImage(at + e.offset, e.image);
        } else {
            pens.set(sizeColor);
            painter->drawStaticText(at, lastText->stamp.text);
            pens.forget();
        }
    }
    // The pen the size texts leave, as when each one is set before it is drawn.
    if (lastText) {
        pens.set(sizeColor);
        pens.forget();
    }
}

// Measures and places the position and profit texts but paints nothing, so the boxes can be known
// before drawPosPL runs. Without a position or settings, shown keeps its default and the other
// functions stop at it. A hidden or empty profit text keeps a null rectangle, which they read as
// absent.
ChartPlot::PosPLLayout ChartPlot::posPLLayout(QPainter *painter)
{
    PosPLLayout l;
    const PositionMarks &m = chart->positionMarks;
    TnBaseProp *t = tradingSettings;
    if (m.qty == 0 || !t)
        return l;
    l.shown = true;
    const QFont before = painter->font();
    const int size = scaledFontSize(t->getInt(QStringLiteral("PosFontSize")));
    // The chart's font, not the painter's of the moment: the layout is the same wherever
    // in the paint it is made.
    l.font = valueFont;
    l.font.setPixelSize(size);
    painter->setFont(l.font);
    l.fontKey = l.font.key();
    const int gap = painter->fontMetrics().horizontalAdvance(QStringLiteral("00"));
    const QRect clip = clipRect();
    const int top = int(clip.top() + 4 * zoom());

    l.position = textStamp(painter, l.fontKey, m.positionText).box;
    l.position.moveTopLeft(QPoint(int(clip.left() + 5 * zoom()), top));
    if (!t->getBool(QStringLiteral("HidePipsPL")) && !m.pipsText.isEmpty()) {
        l.pips = textStamp(painter, l.fontKey, m.pipsText).box;
        // The pips text follows the measured end of the position text, so the position has to be
        // placed first.
        l.pips.moveTopLeft(QPoint(l.position.right() + gap, top));
    }
    if (!t->getBool(QStringLiteral("HideOpenPL")) && !m.openPLText.isEmpty()) {
        l.first = textStamp(painter, l.fontKey, m.openPLText).box;
        l.first.moveTopRight(QPoint(int(clip.right() - 5 * zoom()), top));
        if (!m.openPLText2.isEmpty()) {
            l.small = l.font;
            // The second line is smaller by 1.4: size 14 becomes 10. The lower bound is there
            // because Qt accepts only pixel sizes above zero.
            l.small.setPixelSize(qMax(1, int(size / 1.4)));
            painter->setFont(l.small);
            l.smallKey = l.small.key();
            l.second = textStamp(painter, l.smallKey, m.openPLText2).box;
            // Right-aligned with the first line and directly under it, so it exists only when that
            // one does.
            l.second.moveTopRight(QPoint(l.first.right(), l.first.bottom() + 1));
        }
    }
    // The caller's font is put back, leaving no trace of the measuring.
    painter->setFont(before);
    return l;
}

QList<QRect> ChartPlot::posPLBoxes(const PosPLLayout &l) const
{
    QList<QRect> out;
    if (!l.shown)
        return out;
    // The position counts by its text, the other three by whether the layout gave them a
    // rectangle.
    if (!chart->positionMarks.positionText.isEmpty())
        out << l.position;
    for (const QRect &r : {l.pips, l.first, l.second})
        if (!r.isNull())
            out << r;
    return out;
}

void ChartPlot::drawPosPL(QPainter *painter, const PosPLLayout &l)
{
    const PositionMarks &m = chart->positionMarks;
    if (!l.shown)
        return;
    TnBaseProp *t = tradingSettings;
    // On boxes of the background: the profile, the bars and the edge columns do not show
    // through; their numbers under the boxes were left out.
    for (const QRect &box : std::as_const(mPosPLBoxes))
        fillBackground(painter, box);
    painter->setFont(l.font);
    // The same texts paint after paint: blended from their images.
    const ChartPaint::ImagePixels pixels(painter);

    if (!m.positionText.isEmpty()) {
        pens.set(m.qty > 0 ? positionBuyColor : positionSellColor);
        drawStamped(painter, l.fontKey, m.positionText, l.position.topLeft(), &pixels);
    }

    const QColor positive = t->getColor(QStringLiteral("PositivePL"));
    const QColor negative = t->getColor(QStringLiteral("NegativePL"));
    // The pips text takes its colour from the sign of the open profit text, even when that text is
    // hidden. An empty one counts as a profit.
    const QColor profit = isLossText(m.openPLText) ? negative : positive;
    if (!l.pips.isNull()) {
        pens.set(profit);
        drawStamped(painter, l.fontKey, m.pipsText, l.pips.topLeft(), &pixels);
    }
    if (l.first.isNull())
        return;
    pens.set(profit);
    drawStamped(painter, l.fontKey, m.openPLText, l.first.topLeft(), &pixels);
    if (l.second.isNull())
        return;
    // The small font must be on the painter before its key is used, because a cache miss would
    // measure the text in whatever font is set.
    painter->setFont(l.small);
    // The second amount is judged by its own sign, so the two lines can differ in colour.
    pens.set(isLossText(m.openPLText2) ? negative : positive);
    drawStamped(painter, l.smallKey, m.openPLText2, l.second.topLeft(), &pixels);
}
