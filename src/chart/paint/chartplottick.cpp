// Tick charts: one short mark per traded price, by time slot or by tick.
#include "chart/paint/chartplot.h"

#include "chart/paint/chartpaintutil.h"
#include "chart/data/clusterchart.h"
#include "chart/plot/tnaxis.h"
#include "settings/tnbaseprop.h"
#include "hub/tndata.h"

#include <QFontMetrics>
#include <QPainter>

using namespace ChartPaint;

// Both chart modes feed the entry lambda. By time, the ticks of one slot share that slot's column;
// otherwise a tick gets a column of its own. So first and last index lineTicks in one mode and
// ticks in the other, and the modes differ only in the position side, mark width and box end they
// pass in.
void ChartPlot::drawLineTick(QPainter *painter, int first, int last)
{
    // Local maps hide px() and py() in the loops below.
    const ChartPaint::AxisPixels px(mKeyTnAxis);
    const ChartPaint::AxisPixels py(mValueTnAxis);
    ClusterChart *c = chart;
    TnBaseProp *s = settings;
    TnData *hub = mHub;
    const SymbolInfoItem *sym = c->instrument;
    const qint64 maxVolume = c->clusterMax.volume;
    // A zero maximum ends the paint early, unless hidden ticks are switched on and there is hidden
    // volume to show.
    if (maxVolume == 0 && !(c->hiddenTicks && c->clusterMax.hiddenVolume != 0))
        return;
    painter->setFont(valueFont);
    const QColor barColor = s->getColor(QStringLiteral("BarColor"));
    const QColor textColor = s->getColor(QStringLiteral("TickVolTextColor"));
    const bool colorSide = s->getBool(QStringLiteral("TickColorSide"));
    const bool byTime = c->lineTime;
    const bool bigLimit = byTime && s->getBool(QStringLiteral("LineTickBigLimit"));
    const bool hiddenBigLimit = byTime && s->getBool(QStringLiteral("LineHiddenTickBigLimit"));
    const double tick = c->priceStep;
    const QCPRange keys = mKeyTnAxis->range();
    const QCPRange values = mValueTnAxis->range();
    const int barW = px(keys.lower + 1) - px(keys.lower);
    const int rowH = py(values.upper - tick) - py(values.upper);
    const QFontMetrics fm(valueFont);
    // The number width is estimated once per paint, from the hub's template or else from a row of
    // nines: a maximum of 1234 is measured as 9999. Plain numbers are therefore shown or left out
    // together, not tick by tick.
    const QRect templateBox = fm.boundingRect(
            hub ? hub->volumeWidthTemplate(maxVolume, sym)
                : QString(QString::number(maxVolume).size(), QLatin1Char('9')));
    const int w = templateBox.width();
    const int th = templateBox.height();
    const bool textsFit = w <= barW && th <= rowH;
    // A highlighted tick needs only the row height and two pixels of width, so its number may run
    // past its column.
    const bool highlightTexts = barW >= 2 && th <= rowH;
    // A width of 1 becomes 0, which for a QPen is the cosmetic one-pixel line; negative widths end
    // at 0 too.
    const int penW = c->barWidth == 1 ? 0 : qMax(0, c->barWidth);
    const int n = int(byTime ? c->lineTicks.size() : c->ticks.size());
    first = qMax(0, first);
    // Callers may pass a range wider than the list: -2 to 10 over four items becomes 0 to 3. An
    // empty list gives last = -1 and ends the paint.
    last = qMin(last, n - 1);
    if (first > last)
        return;
    const LimitHighlightTable &limits = c->limitHighlights;
    pens.begin(painter);
    pens.noBrush();
    ColumnMemory column;

    // One entry at column x; slot entries take the slot's position side, markX is the
    // centre of the marks and boxRight the right end of the highlight box (0: from tw).
    auto entry = [&](const Tick1secItem &e, int x, int markX, int positionSide, int markW,
                     int boxRight) {
        if (!inRange(e.price, values))
            return;
        const bool hidden = c->hiddenTicks && (e.hidden || e.hiddenVolume > e.volume);
        // With hidden ticks off, only flagged ticks drop out. One whose hidden volume merely
        // exceeds its volume is still drawn, as an ordinary tick with its plain volume.
        if (!c->hiddenTicks && e.hidden)
            return;
        // Later choices win: the hidden, side or bar colour first, then the position colour, then
        // the highlight's back. With side colours a deltaTick of 0 counts as down.
        QColor color = hidden ? hiddenTickColor
                              : colorSide ? (e.deltaTick > 0 ? barSideUpColor : barSideDownColor)
                                          : barColor;
        if (posSideChart && positionSide != 0)
            color = positionSide == 1 ? positionBuyColor : positionSellColor;
        const int y = py(e.price);
        const LimitCellState *hl = highlightOf(limits, e.highlightKeys[0]);
        // A tick without a highlight gives way when its pixel in this column is taken; just its
        // second limit mark is still drawn. Highlighted ticks skip this test, so they can paint
        // over an earlier mark.
        if (!hl && column.covers(x, y, y)) {
            if (e.highlightKeys[1] && !c->hideBizEdoru)
                drawLimitMark(painter, highlightOf(limits, e.highlightKeys[1]), 1, 1,
                              QPoint(markX, y));
            return;
        }
        if (hl) {
            if (isSet(hl->back))
                color = hl->back;
            drawLimitMark(painter, hl, markW, rowH, QPoint(markX, y));
        }
        column.add(x, y, y);
        // The mark spans half a tick either way: price 100 with a step of 0.5 runs from 100.25 to
        // 99.75.
        const int yTop = py(e.price + tick / 2);
        const int yBottom = py(e.price - tick / 2);
        pens.set(color, penW);
        pens.vline(x, yTop, yBottom);

        const bool textDue = textsFit || (hl && highlightTexts);
        QString text;
        int tw = w;
        if (textDue) {
            // The hidden volume replaces the plain one only when larger: volume 3 with hidden
            // volume 8 prints 8.
            const qint64 v = c->hiddenTicks && e.hiddenVolume > e.volume ? e.hiddenVolume : e.volume;
            text = hub ? hub->volumeToStr(v, sym) : TnData::volumeToStrStatic(v, sym);
            tw = fm.boundingRect(text).width();
        }
        const bool boxDue = byTime ? (hidden ? hiddenBigLimit : bigLimit) : barW >= 2;
        if (hl && isSet(hl->back) && boxDue) {
            // Without a fixed end the box follows the measured number: x = 40 and tw = 18 give 59.
            // When no number is due, tw is still the template width.
            const int right = boxRight > 0 ? boxRight : x + 1 + tw;
            if (rowH >= 4) {
                const QRect box = edges(x + 1, yTop, right, yTop + rowH - 1);
                if (isSet(hl->border)) {
                    pens.set(hl->border);
                    pens.setBrush(hl->back);
                    // An outline drawn with a one-pixel pen covers one pixel more to the right and
                    // below, so the rectangle is passed one smaller to stay within the box.
                    painter->drawRect(QRect(box.left(), box.top(), box.width() - 1,
                                            box.height() - 1));
                    pens.noBrush();
                } else {
                    pens.fill(box, hl->back);
                }
            } else {
                pens.set(hl->back);
                painter->drawLine(x + 1, y, boxRight > 0 ? boxRight : x + w, y);
            }
        }
        constexpr int textFlags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextDontClip;
        const QRect textRect = edges(x + 1, yTop, x + tw, yTop + qMax(rowH, 1) - 2);
        const QColor &textC = hl && isSet(hl->font) ? hl->font : textColor;
        if (textDue) {
            pens.set(textC);
            painter->drawText(textRect, textFlags, text);
        }
        const LimitCellState *big = e.highlightKeys[1] && !c->hideBizEdoru
                ? highlightOf(limits, e.highlightKeys[1])
                : nullptr;
        if (big) {
            // The mark goes beside the number, or the number is written again over it.
            QPoint centre(markX, y);
            const QRect number = textDue ? fm.boundingRect(textRect, textFlags, text) : QRect();
            const bool beside = markBeside(*big, centre, number, clipRect());
            drawLimitMark(painter, big, 1, 1, centre);
            // Here the mark has been painted across the number. The number's ground is filled
            // first, in the highlight's colour if a box was due, and only then is the text written
            // again; the other order would wipe it out.
            if (!beside) {
                if (hl && isSet(hl->back) && boxDue)
                    pens.fill(number, hl->back);
                else
                    fillBackground(painter, number);
                pens.set(textC);
                painter->drawText(textRect, textFlags, text);
            }
        }
    };

    if (byTime) {
        for (int i = first; i <= last; ++i) {
            const LineTickItem &slot = c->lineTicks.at(i);
            if (slot.ticks.isEmpty())
                continue;
            const int x0 = px(i);
            const int xc = x0 + barW / 2;
            for (const Tick1secItem &e : slot.ticks)
                entry(e, x0, xc, slot.positionSide, w, 0);
        }
        return;
    }
    for (int i = first; i <= last; ++i) {
        const Tick1secItem &e = c->ticks.at(i);
        const int x = px(i);
        entry(e, x, x + barW / 2, e.positionSide, barW, x + barW);
    }
}
