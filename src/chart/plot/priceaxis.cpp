/*
 * Paints the price labels beside the left or right scale, over the tick labels: user lines,
 * orders, the last price, the crosshair and the two navigation buttons. drawLabels sets the order
 * and keeps a list of occupied rectangles with their prices. Line and order labels are shifted by
 * clearShift until they are off that list and then join it, and the list finally tells which tick
 * labels need their cut remains wiped. Texts and rectangles drawn here are also stored in the
 * chart data and in the order entries.
 */
#include "chart/plot/priceaxis.h"

#include "chart/data/chartdatacontainer.h"
#include "chart/data/chartdataitem.h"
#include "chart/data/clusterchart.h"
#include "chart/plot/dateaxisticker.h"
#include "chart/overlays/linelist.h"
#include "qcustomplot/qcaxisrect.h"
#include "qcustomplot/qcustomplot.h"
#include "qcustomplot/qllineplotitem.h"
#include "market/symbolinfoitem.h"
#include "settings/tnbaseprop.h"
#include "hub/tndata.h"
#include "app/tnqmltype.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPolygon>
#include <QRegion>

#include <algorithm>
#include <cmath>

namespace {
// These types carry a second price, alertPrice, for which drawOrder paints a label of its own.
bool isTriggerType(int type)
{
    return type == 5 || type == 6;
}
} // namespace

// mChart becomes null when the data is not a ClusterChart. The settings pointers may be null too,
// so they are tested before the labels that need them.
PriceAxis::PriceAxis(QCustomPlot *plotItem, AxisType type, TnBaseProp *chartSettings,
                     ChartDataContainer *chartData, TnData *hub, TnBaseProp *tradingSettings)
    : TnAxis(plotItem, type, chartData, hub)
    , mChart(dynamic_cast<ClusterChart *>(chartData))
    , mSettings(chartSettings)
    , mTrading(tradingSettings)
{
}

PriceAxis::~PriceAxis() = default;

// While this holds, line labels show converted prices, carry no alert mark and are not stored in
// the chart data.
bool PriceAxis::secondShownOnLeft() const
{
    return axisType() == atLeft && mChartData->chart2Active;
}

void PriceAxis::drawLabels(QPainter *painter)
{
    ChartDataContainer *cd = mChartData;
    if (!cd || cd->loading || cd->isEmpty() || !cd->instrument)
        return;
    const bool right = axisType() == atRight;
    if (!right && axisType() != atLeft)
        return;
    // Set before anything is measured: the rectangles reserved below come from the painter's font
    // metrics and must match the text drawn later.
    painter->setFont(tickLabelFont());

    // The last price keeps its place; the lines' and orders' labels at other prices give way
    // to it and to each other.
    QList<QPair<double, QRect>> taken;
    if (right && !std::isnan(cd->lastPrice) && cd->lastPriceLabel && cd->todayDataMode == 0
        && rangeContainsFuzzy(range(), cd->lastPrice) && lastPriceLabelShown())
        taken.append({cd->lastPrice,
                      priceLabelRect(painter->fontMetrics(), cd->lastPriceText, cd->lastPrice)});
    // Line labels sit on the right until trading starts, when order labels take that side and the
    // lines move left if userLines is set. An active second chart puts them on the left in any
    // case, so without trading both sides have them.
    const bool lineLabels = right ? !cd->trading
                                  : ((cd->trading && cd->userLines) || cd->chart2Active);
    if (lineLabels) {
        // The mini contract's lines go first and so get their places before the main list.
        if (cd->miniContrAvailable && cd->miniContrLine)
            drawUserLineLabels(painter, cd->miniLineList, &taken);
        drawUserLineLabels(painter, cd->lineList, &taken);
    }

    // The crosshair's label, drawn last, takes its place before the tick labels are cleared.
    QString crossText;
    double crossPrice = std::nan("");
    const double key = crosshairKey();
    // Only a key of -1 suppresses the label here. The contains test comes before getBool because
    // the settings may lack this property.
    if (right && !priceEqual(key, -1) && mSettings
        && mSettings->contains(QStringLiteral("CrosshairLabel"), TnBaseProp::BoolType)
        && mSettings->getBool(QStringLiteral("CrosshairLabel"))) {
        // The label stands at the rounded tick price, not at the exact pointer position, and a NaN
        // result drops it.
        crossPrice = roundToTick(crosshairPrice(), cd->priceStep);
        if (!std::isnan(crossPrice)) {
            crossText = TnData::priceToStr(cd->instrument, crossPrice, 0);
            // Entered after the lines but before the orders, so order labels move away from the
            // crosshair's label while line labels do not.
            taken.append({crossPrice, priceLabelRect(painter->fontMetrics(), crossText, crossPrice)});
        }
    }

    if (right) {
        if (cd->trading && mTrading)
            drawOrderLabels(painter, &taken);
        if (!std::isnan(cd->lastPrice) && cd->lastPriceLabel && cd->todayDataMode == 0
            && rangeContainsFuzzy(range(), cd->lastPrice))
            drawLastPriceLabel(painter);
        // Runs once the line and order labels have entered their final, shifted rectangles, since
        // any rectangle missing from the list would leave cut digits beside it.
        clearCutTickLabels(painter, taken);
        drawNavigationButtons(painter);
    } else {
        clearCutTickLabels(painter, taken);
    }
    // The axis keeps the first symbol's coordinates, so the second symbol's last price is mapped
    // back by fromSecondScale to find its row, while the text shows its own price.
    if (!right && cd->chart2Active && !std::isnan(cd->refPrice2) && !std::isnan(cd->lastPrice2)
        && cd->lastPriceLabel && cd->todayDataMode == 0 && mSettings) {
        drawPriceLabel(painter, cd->lastPriceText2,
                       mSettings->getColor(QStringLiteral("LastPriceScaleLabel")), nullptr,
                       cd->fromSecondScale(cd->lastPrice2),
                       mSettings->getColor(QStringLiteral("LastPriceScaleText")));
    }

    // A non-empty text implies that mSettings is set, as the text is only made under that test.
    if (!crossText.isEmpty())
        drawPriceLabel(painter, crossText, mSettings->getColor(QStringLiteral("UserLineBack")),
                       nullptr, crossPrice, mSettings->getColor(QStringLiteral("UserLineText")));
}

// Wipes what is left of tick labels that a price label covers only in part, so no half digits
// show. It recomputes each tick label's box, subtracts the union of the price labels and fills the
// remainder with the plot's background.
void PriceAxis::clearCutTickLabels(QPainter *painter, const QList<QPair<double, QRect>> &taken)
{
    if (taken.isEmpty() || !tickLabels() || !mPlotItem)
        return;
    QRegion labels;
    for (const auto &t : taken)
        labels += t.second;
    const QVector<double> ticks = tickVector();
    const QList<QString> texts = tickVectorLabels();
    const QFontMetrics fm(tickLabelFont());
    const QCPAxisRect *r = axisRect();
    const int inset = tickLengthOut() + tickLabelPadding();
    // Ticks and texts are separate lists, so only indices present in both are used.
    const int n = qMin(ticks.size(), texts.size());
    for (int i = 0; i < n; ++i) {
        if (texts.at(i).isEmpty())
            continue;
        // Where the axis painter puts it: beside the axis, centred on the tick's row.
        const QRect b = fm.boundingRect(0, 0, 0, 0, Qt::TextDontClip, texts.at(i));
        const double y = qcpRoundPixel(coordToPixel(ticks.at(i))) - b.height() / 2.0;
        const int left = axisType() == atRight ? r->right() + inset : r->left() - inset - b.width();
        // Rounding the top down and adding one pixel to each dimension makes up for a half-pixel
        // centre, so no edge of the text remains.
        const QRect box(left, int(std::floor(y)), b.width() + 1, b.height() + 1);
        if (!labels.intersects(box))
            continue;
        // With a 12-row box whose upper 5 rows lie under a label, the lower 7 are wiped. A fully
        // covered box leaves an empty region and needs nothing.
        const QRegion rest = QRegion(box).subtracted(labels);
        if (rest.isEmpty())
            continue;
        // The clip protects the price labels already painted; restoring it keeps later drawing
        // from being cut to this region.
        painter->save();
        painter->setClipRegion(rest, Qt::IntersectClip);
        painter->fillRect(box, mPlotItem->background());
        painter->restore();
    }
}

// Gives the rectangle of an unshifted label, centred on the price's row and reaching from the tick
// labels' start to the viewport edge. The text affects only the height, so labels of one axis
// share their horizontal span and collide by rows alone. The metrics must be those of the font
// used for drawing.
QRect PriceAxis::priceLabelRect(const QFontMetrics &fm, const QString &text, double price) const
{
    const int y = fuzzyRound(coordToPixel(price));
    const QRect b = fm.boundingRect(text);
    // One less than the row count, as QRect's bottom is inclusive. With h 12 and y 200 the label
    // covers rows 194 to 206, six on either side of the price.
    const int h = b.bottom() - b.top();
    const int top = y - (h + 1) / 2;
    const int bottom = top + h;
    const QCPAxisRect *r = axisRect();
    const QRect view = mPlotItem->viewport();
    const int inset = tickLengthOut() + tickLabelPadding();
    if (axisType() == atRight)
        return QRect(QPoint(r->right() + inset, top), QPoint(view.right(), bottom));
    return QRect(QPoint(view.left(), top), QPoint(r->left() - inset, bottom));
}

// Used both to reserve the place and to draw the label, so no room is kept for a label that is not
// painted. A true result also guarantees mSettings.
bool PriceAxis::lastPriceLabelShown() const
{
    const ChartDataContainer *cd = mChartData;
    const bool domAtEdge = mChart && mChart->withDoM;
    const bool flowShown = cd->showFlowBuySell && cd->instrument && cd->instrument->withDom;
    return (cd->lastPriceLabelSide || domAtEdge || flowShown) && mSettings;
}

// Paints a box with a tip that touches the axis. The shift moves only the box and the tip stays on
// the price's own row, so a displaced label still points at its price.
void PriceAxis::drawPriceLabel(QPainter *painter, const QString &text, const QColor &back,
                               QRect *rectOut, double price, const QColor &textColor, int shift)
{
    const int y = fuzzyRound(coordToPixel(price));
    const QCPAxisRect *r = axisRect();
    const bool right = axisType() == atRight;
    const QRect textRect =
            priceLabelRect(painter->fontMetrics(), text, price).translated(0, shift);

    QPolygon poly;
    if (right) {
        poly << QPoint(r->right() + 1, y) << textRect.topLeft() << textRect.topRight()
             << textRect.bottomRight() << textRect.bottomLeft();
    } else {
        poly << QPoint(r->left() - 1, y) << textRect.topRight() << textRect.topLeft()
             << textRect.bottomLeft() << textRect.bottomRight();
    }
    // The caller gets the shifted text box without the tip; this is what goes into the list of
    // occupied places.
    if (rectOut)
        *rectOut = textRect;

    painter->setPen(back);
    painter->setBrush(back);
    painter->drawPolygon(poly, Qt::OddEvenFill);
    // Cleared so that outlines drawn afterwards are not filled with the label's colour.
    painter->setBrush(Qt::NoBrush);
    painter->setPen(textColor);
    // Plain text: a label never reads markup.
    painter->drawText(textRect,
                      (right ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter
                          | Qt::TextDontClip,
                      text);
}

// Labels the price lines that belong to this chart, going from the end of the list to its start.
// Of several lines at one price only the last in the list is labelled. Each line's record in
// userLineLabels is created or updated along the way, except on a left axis showing the second
// symbol.
void PriceAxis::drawUserLineLabels(QPainter *painter, LineList *lines,
                                   QList<QPair<double, QRect>> *taken)
{
    if (!lines)
        return;
    ChartDataContainer *cd = mChartData;
    painter->setFont(tickLabelFont());
    const QFontMetrics fm = painter->fontMetrics();
    // The alert settings' defaults when no hub is given.
    QColor markText(Qt::white);
    QColor markBack(0x40, 0x40, 0x40);
    if (mHub) {
        markText = mHub->alertProp.getColor(QStringLiteral("PriceAlertMarkTextColor"));
        markBack = mHub->alertProp.getColor(QStringLiteral("PriceAlertMarkTextBack"));
    }
    const QRect view = mPlotItem->viewport();
    // Only the horizontal extent of this rectangle matters: it is pushed to the outer edge, and
    // the rows come from each label.
    QRect mark = fm.boundingRect(QStringLiteral("A"));
    if (axisType() == atRight)
        mark.moveRight(view.right());
    else
        mark.moveLeft(view.left());

    const bool second = secondShownOnLeft();
    const QCPRange r = range();
    QList<double> labelled;
    // The index is signed, so an empty list starts at -1 and the loop does not run.
    for (qsizetype k = lines->lines.size() - 1; k >= 0; --k) {
        const LineItem &line = lines->lines.at(k);
        if (line.linePos != LineTypes::LpPrice || std::isnan(line.price)
            || !cd->isLineForThisChart(line))
            continue;
        UserLineLabel rec;
        // An existing record keeps its kind and text; a new one starts as a price label with its
        // text still to be formatted.
        const auto found = cd->userLineLabels.constFind(line.uuid);
        if (found != cd->userLineLabels.constEnd())
            rec = *found;
        else
            rec.kind = UserLineLabel::PriceLabel;

        if (rangeContainsFuzzy(r, line.price)) {
            if (rec.text.isEmpty())
                rec.text = TnData::priceToStr(cd->instrument, line.price, 0);
            const bool seen = std::any_of(labelled.cbegin(), labelled.cend(),
                                          [&](double p) { return priceEqual(p, line.price); });
            if (!seen) {
                labelled.append(line.price);
                QString text = rec.text;
                // The row still comes from the first symbol's price; only the wording changes to
                // the second symbol's scale.
                if (second && !std::isnan(cd->refPrice) && cd->instrument2)
                    text = TnData::priceToStr(cd->instrument2, cd->toSecondScale(line.price), 0);
                const int shift = taken ? clearShift(fm, text, line.price, *taken) : 0;
                drawPriceLabel(painter, text, line.labelColor, &rec.rect, line.price,
                               line.textColor, shift);
                if (taken)
                    taken->append({line.price, rec.rect});
                // Painted over the outer end of the finished label, so it must come after
                // drawPriceLabel has set rec.rect.
                if (line.lineType == TnQmlType::LtAlert && !second) {
                    const QRect box(QPoint(mark.left(), rec.rect.top()),
                                    QPoint(mark.right(), rec.rect.bottom()));
                    painter->fillRect(box, markBack);
                    painter->setPen(markText);
                    painter->drawText(box, Qt::AlignRight | Qt::AlignVCenter | Qt::TextDontClip,
                                      QStringLiteral("A"));
                }
            }
        } else {
            // A line that has left the visible range must not keep the rectangle of an earlier
            // paint.
            rec.rect = UserLineLabel::noRect();
        }
        // The second symbol's labels are a copy on the other side; storing them would replace the
        // texts and rectangles of the first symbol's labels.
        if (!second)
            cd->userLineLabels.insert(line.uuid, rec);
    }
}

// Returns how many rows a label must move to be off the occupied ones, negative for up. Suppose
// price 101 wants rows 190 to 202 while price 100 holds 194 to 206: the box goes up to 181 to 193
// and the result is -9.
int PriceAxis::clearShift(const QFontMetrics &fm, const QString &text, double price,
                          const QList<QPair<double, QRect>> &taken) const
{
    // Down from labels of higher prices, up from lower ones, as they stack.
    const QRect own = priceLabelRect(fm, text, price);
    QRect box = own;
    int up = 0;
    // A move may run into another label, so passes repeat until one finds no overlap.
    for (bool moved = true; moved;) {
        moved = false;
        for (const auto &t : taken) {
            // Labels at the same price are not avoided and may cover each other.
            if (priceEqual(t.first, price) || !t.second.intersects(box))
                continue;
            // The direction is fixed by the first collision. Choosing it anew for each neighbour
            // could send the box back and forth between two labels without end.
            if (up == 0)
                up = price > t.first ? 1 : -1;
            if (up > 0)
                box.moveBottom(t.second.top() - 1);
            else
                box.moveTop(t.second.bottom() + 1);
            moved = true;
        }
    }
    return box.top() - own.top();
}

// The width is always that of a G plus 2 pixels, whichever letter is shown, so the marks line up
// at the viewport's edge.
QRect PriceAxis::durationBox(const QFontMetrics &fm, const QRect &label) const
{
    QRect box = fm.boundingRect(QStringLiteral("G")).adjusted(0, 0, 2, 0);
    box.moveRight(mPlotItem->viewport().right());
    box.setTop(label.top());
    box.setBottom(label.bottom());
    return box;
}

void PriceAxis::drawDurationMark(QPainter *painter, const QRect &box, const QString &letter)
{
    painter->fillRect(box, QColor(Qt::blue));
    painter->setPen(QColor(Qt::white));
    painter->drawText(box, Qt::AlignRight | Qt::AlignVCenter | Qt::TextDontClip, letter);
}

// The listed orders are passed by reference because drawOrder stores their texts and rectangles.
void PriceAxis::drawOrderLabels(QPainter *painter, QList<QPair<double, QRect>> *taken)
{
    if (!mTrading)
        return;
    if (orders) {
        for (ChartOrder &entry : *orders)
            drawOrder(painter, entry, false, taken);
    }
    // An order in edit with a negative id is drawn here as a new one. Being marked new, it stores
    // nothing, and the copy keeps the edited order out of reach as well.
    if (orderInEdit && orderInEdit->order.id < 0) {
        ChartOrder placing = *orderInEdit;
        drawOrder(painter, placing, true, taken);
    }
}

// Draws one order's price label and, for a trigger type, a second label at its trigger price.
// During an edit the moving price comes from orderInEdit and the other from the entry. Types 1 and
// 7 are left without labels and their entries untouched.
void PriceAxis::drawOrder(QPainter *painter, ChartOrder &entry, bool isNew,
                          QList<QPair<double, QRect>> *taken)
{
    const TradeOrderItem &o = entry.order;
    if (o.type == 1 || o.type == 7)
        return;
    ChartDataContainer *cd = mChartData;
    const bool trigger = isTriggerType(o.type);
    // Only an existing order (positive id) is moved; a sent order waits under -send id.
    const bool inEdit = isNew || (orderInEdit && orderInEdit->order.id > 0 && orderInEdit->order.id == o.id);
    // An edit moves one of the two prices: the trigger if movingTrigger is set on a trigger type,
    // otherwise the order price.
    const bool movesTrigger = inEdit && trigger && movingTrigger;
    const bool moves = inEdit && !movesTrigger;
    // The cached texts and rectangles describe the order at rest, so an edit in progress must not
    // overwrite them.
    const bool keep = !inEdit;
    const double price = moves ? orderInEdit->order.price : o.price;
    const double triggerPrice = movesTrigger ? orderInEdit->order.alertPrice : o.alertPrice;

    painter->setFont(tickLabelFont());
    const QFontMetrics fm = painter->fontMetrics();
    const QColor textColor = mTrading->getColor(QStringLiteral("OrderPrice"));
    const QCPRange r = range();

    QRect label = UserLineLabel::noRect();
    if (!std::isnan(price) && rangeContainsFuzzy(r, price)) {
        QString text = entry.priceText;
        // A moving price is formatted on every paint, since the cached text still belongs to the
        // price at rest.
        if (moves || text.isEmpty())
            text = TnData::priceToStr(cd->instrument, price, 0);
        if (keep)
            entry.priceText = text;
        const bool buy = o.side == 1;
        // A move outranks the comment tags, and the stop tags outrank T/P=, so a comment holding
        // both S/L= and T/P= gets the stop colour.
        QString back = buy ? QStringLiteral("OrderBuy") : QStringLiteral("OrderSell");
        if (moves)
            back = buy ? QStringLiteral("MovingOrderBuy") : QStringLiteral("MovingOrderSell");
        else if (o.comment.contains(QLatin1String("T/S=")) || o.comment.contains(QLatin1String("S/L=")))
            back = buy ? QStringLiteral("SlOrderBuy") : QStringLiteral("SlOrderSell");
        else if (o.comment.contains(QLatin1String("T/P=")))
            back = buy ? QStringLiteral("TpOrderBuy") : QStringLiteral("TpOrderSell");
        drawPriceLabel(painter, text, mTrading->getColor(back), &label, price, textColor,
                       taken ? clearShift(fm, text, price, *taken) : 0);
        if (taken)
            taken->append({price, label});
        // The trigger letter takes precedence over tif; a tif other than 1 or 2 leaves the letter
        // empty and the box plain.
        QString letter;
        if (trigger)
            letter = QStringLiteral("T");
        else if (o.tif == 2)
            letter = QStringLiteral("G");
        else if (o.tif == 1)
            letter = QStringLiteral("D");
        drawDurationMark(painter, durationBox(fm, label), letter);
    }
    // Also stored when nothing was drawn, so a price outside the range resets the entry's
    // rectangle.
    if (keep)
        entry.labelRect = label;

    if (!trigger)
        return;
    // The order's own price label is already in the list, so the trigger label moves clear of it
    // unless both prices are equal.
    QRect triggerLabel = UserLineLabel::noRect();
    if (!std::isnan(triggerPrice) && rangeContainsFuzzy(r, triggerPrice)) {
        QString text = entry.triggerText;
        if (movesTrigger || text.isEmpty())
            text = TnData::priceToStr(cd->instrument, triggerPrice, 0);
        if (keep)
            entry.triggerText = text;
        drawPriceLabel(painter, text, mTrading->getColor(QStringLiteral("TriggerOrder")),
                       &triggerLabel, triggerPrice, textColor,
                       taken ? clearShift(fm, text, triggerPrice, *taken) : 0);
        if (taken)
            taken->append({triggerPrice, triggerLabel});
        drawDurationMark(painter, durationBox(fm, triggerLabel), QStringLiteral("T"));
    }
    if (keep)
        entry.triggerRect = triggerLabel;
}

// Passes no shift: this label stays at its price, and the others were placed around it.
void PriceAxis::drawLastPriceLabel(QPainter *painter)
{
    ChartDataContainer *cd = mChartData;
    if (!lastPriceLabelShown())
        return;
    drawPriceLabel(painter, cd->lastPriceText,
                   mSettings->getColor(QStringLiteral("LastPriceScaleLabel")), nullptr,
                   cd->lastPrice, mSettings->getColor(QStringLiteral("LastPriceScaleText")));
}

// Draws two square buttons below the plot's right corner and hands their rectangles to the plot
// item, so the stored places match the painted ones after a zoom or resize.
void PriceAxis::drawNavigationButtons(QPainter *painter)
{
    const QCPAxisRect *r = axisRect();
    const double z = zoom();
    const int d = fuzzyRound(2 * z);
    int e = int(std::ceil(10 * z));
    const int available = mPlotItem->viewport().right() - r->right() - 1;
    // Each button is 2e wide with a gap of d before it. With 40 pixels available, d 2 and e 10
    // would need 44, so e shrinks to 9.
    if (2 * d + 4 * e > available)
        e = (available - 2 * d) / 4;

    const int x1 = r->right() + d;
    const int y1 = r->bottom() + d;
    const QRect start(QPoint(x1, y1), QPoint(x1 + 2 * e, y1 + 2 * e));
    const QRect end = start.translated(2 * e + d, 0);
    const int ym = start.top() + e;

    const QPen pen = basePen();
    painter->setBrush(Qt::NoBrush);
    painter->setPen(pen);
    // Outlines through the rectangles' corner pixels.
    painter->drawRect(QRect(start.topLeft(), QSize(2 * e, 2 * e)));
    painter->drawLine(start.left(), ym, start.left() + e, start.top());
    painter->drawLine(start.left(), ym, start.left() + e, start.bottom());
    painter->drawRect(QRect(end.topLeft(), QSize(2 * e, 2 * e)));

    // Null for another kind of plot: the buttons are still painted, but without the follow colour
    // and without storing their places.
    auto *item = qobject_cast<QlLinePlotItem *>(mPlotItem);
    if (item && item->followLastBar) {
        QPen follow = pen;
        follow.setColor(QColor(0x00, 0xFF, 0x00));
        painter->setPen(follow);
    }
    // The right-pointing arrow alone turns green while the plot follows the last bar; the frames
    // and the left arrow keep the axis pen.
    painter->drawLine(end.right(), ym, end.left() + e, end.top());
    painter->drawLine(end.right(), ym, end.left() + e, end.bottom());
    painter->setPen(pen);

    if (item) {
        item->goToStartRect = start;
        item->autoScrollRect = end;
    }
}
