/*
 * Turns the values of a bar's cells into texts and colours and paints what surrounds them: hidden
 * levels, big-trade marks, value-area lines and bar labels. setUpLabels() has to run before
 * drawLabels(), whose show flags are false until then. Labels share the room above and below a bar
 * through the chart's labelStackUp and labelStackDown, which grow with the COT and size labels
 * written. colors() and Bodies::of() state the same plain fills twice, so a change to one rule
 * belongs in both.
 */
#include "chart/data/footprintcells.h"

#include "chart/paint/chartpaintutil.h"
#include "chart/paint/chartplot.h"
#include "chart/data/clusterchart.h"
#include "chart/data/saturating.h"
#include "chart/plot/tnaxis.h"
#include "hub/tndata.h"
#include "limits/limitapplyg.h"
#include "settings/tnbaseprop.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <functional>

using namespace ClusterTypes;
using ChartPaint::edges;
using ChartPaint::isSet;

namespace {
// A longer template of letters would only measure wider than any bar.
constexpr qint64 kMaxTemplateLetters = 200;

// The outline of inclusive edges: a drawn rectangle covers width + 1 pixels.
void outline(QPainter *painter, const QRect &r)
{
    painter->drawRect(QRect(r.left(), r.top(), r.width() - 1, r.height() - 1));
}
} // namespace

// The plot, its chart and the painter are kept by reference or pointer and must outlive this
// object. The hub may be null; the text methods then use TnData's static functions.
FootprintCells::FootprintCells(ChartPlot &plot, QPainter *painter)
    : mPlot(plot)
    , mPainter(painter)
    , mChart(plot.chart)
    , mHub(plot.hub())
    , mSym(plot.chart->instrument)
{
    ClusterChart *c = mChart;
    reverse = c->chartType == 8;
    // drawValueArea() does not test this flag, and its colour is loaded only when the flag is set,
    // so the caller tests it.
    tpoLines = c->stTpoVol.getBool(QStringLiteral("Show"))
            && c->stTpoVol.getInt(QStringLiteral("Size")) > 0;
    if (tpoLines)
        mTpoColor = c->stTpoVol.getColor(QStringLiteral("Color"));
    mCotOn = c->stCot.getBool(QStringLiteral("Show"));
    mCotBuy = c->stCot.getColor(QStringLiteral("ColorBuy"));
    mCotSell = c->stCot.getColor(QStringLiteral("ColorSell"));
    mCotRect = c->stCot.getColor(QStringLiteral("ColorRect"));
    const QFont axisFont = plot.tnValueAxis()->tickLabelFont();
    cotFont = axisFont;
    cotFont.setPixelSize(plot.scaledFontSize(c->stCot.getInt(QStringLiteral("FontSize"))));
    mSizeFont = axisFont;
    // QFont accepts only pixel sizes above zero, hence the floor of 1.
    mSizeFont.setPixelSize(qMax(1, plot.barSizeFontSize));
}

bool FootprintCells::isSigned(int type)
{
    // These types also get the minus in widthTemplate() and the sell and buy fills in colors();
    // maxColor() lists them again by itself.
    return type == Delta || type == DeltaPers || type == MaxTick;
}

// Both maxima are magnitudes. With barMax 500 and negMax 300 a Delta of -300 is a maximum, while
// +300 is not; a DeltaPers of -300 is not either, as negMax serves Delta alone.
bool FootprintCells::reachesMax(int type, qint64 v, qint64 barMax, qint64 negMax)
{
    // The lowest delta's size is held at the highest, as the bar's negative maximum is.
    return saturating::magnitude(v) >= (type == Delta && v < 0 ? negMax : barMax);
}

// A binary search, so unsorted cells give a wrong index. When every cell lies below lower the
// result is the list's size, which must not be used as an index.
int FootprintCells::firstVisibleCell(const QList<ClusterCell> &cells, double lower)
{
    // Skips the search when the bar starts inside the view, and keeps constFirst() away from an
    // empty list.
    if (cells.isEmpty() || cells.constFirst().price >= lower)
        return 0;
    return int(std::partition_point(cells.cbegin(), cells.cend(),
                                    [lower](const ClusterCell &cell) {
                                        // A price equal to lower within the tolerance counts as
                                        // visible, so rounding does not drop the cell on the
                                        // bottom edge.
                                        return cell.price < lower && !priceEqual(cell.price, lower);
                                    })
               - cells.cbegin());
}

// Null means that the key has no highlight; the callers here test for it.
const LimitCellState *FootprintCells::highlight(qint64 key) const
{
    return ChartPaint::highlightOf(mChart->limitHighlights, key);
}

// Signed types choose by the sign of v, zero counting as buy; Sell and Buy have a fixed side
// whatever v is.
QColor FootprintCells::maxColor(int type, qint64 v) const
{
    switch (type) {
    case Delta:
    case DeltaPers:
    case MaxTick:
        return v < 0 ? mPlot.maxSellColor : mPlot.maxBuyColor;
    case Sell:
        return mPlot.maxSellColor;
    case Buy:
        return mPlot.maxBuyColor;
    default:
        return mPlot.maxVolumeColor;
    }
}

QString FootprintCells::volumeText(qint64 v) const
{
    return mHub ? mHub->volumeToStr(v, mSym) : TnData::volumeToStrStatic(v, mSym);
}

// The three types tested first get the short form, which does not depend on the instrument. A
// volume text of 120 with a hidden 30 reads "120/30".
QString FootprintCells::valueText(int type, qint64 v, qint64 hidden) const
{
    QString t;
    if (type == DeltaPers || type == Trades || type == TickNum)
        t = mHub ? mHub->volumeToShortStr(v) : TnData::volumeToShortStrStatic(v);
    else
        t = volumeText(v);
    if (hidden > 0) {
        t += QLatin1Char('/');
        t += volumeText(hidden);
    }
    return t;
}

// Text without a hidden part is not measured. The shortened text is not measured again, so it can
// still be wider than width.
QString FootprintCells::valueTextWithin(int type, qint64 v, qint64 hidden,
                                        const QFontMetrics &fm, int width) const
{
    const QString t = valueText(type, v, hidden);
    return hidden > 0 && fm.boundingRect(t).width() > width ? valueText(type, v) : t;
}

QString FootprintCells::widthTemplate(int type, qint64 max) const
{
    // The bound is applied in 64 bits before the cast to int, so a huge max cannot overflow; a
    // negative one gives an empty text.
    if (type == Classic)
        return QString(int(qBound<qint64>(0, max, kMaxTemplateLetters)), QLatin1Char('A'));
    // Without a hub the digits of max are counted: 1234 gives "9999", and "-9999" for a signed
    // type.
    QString t = mHub ? mHub->volumeWidthTemplate(max, mSym)
                     : QString(QString::number(max).size(), QLatin1Char('9'));
    if (isSigned(type))
        t.prepend(QLatin1Char('-'));
    return t;
}

// The rules run from weakest to strongest, each overwriting the ones before: base colours, then
// reverse, leader or sign, then bar maximum, position side, limit highlights and last the
// maximum's border. Moving a step changes which colour wins.
FootprintCells::Colors FootprintCells::colors(const Half &half, const ClusterChartItem &bar,
                                              const ClusterCell &cell, qint64 v, qint64 barMax,
                                              qint64 negMax, const QColor &leader,
                                              bool keyed) const
{
    const ChartPlot &p = mPlot;
    const int type = half.type;
    Colors out;
    out.fill = half.fill;
    out.text = half.text;
    // Reverse colours come before the leader, so a leader fill has no effect on Vol cells of a
    // reverse chart.
    if (reverse && type == Vol) {
        const bool inside = cell.reverseCounter() != 0;
        if (bar.reverseDirection == 1)
            out.fill = inside ? p.reverseBuyColor : p.reverseBuyOutColor;
        else
            out.fill = inside ? p.reverseSellColor : p.reverseSellOutColor;
    } else if (leader.isValid()) {
        out.fill = leader;
    } else if (isSigned(type)) {
        out.fill = v < 0 ? p.deltaSellColor : p.deltaBuyColor;
    }
    // isMax stays true even when the position side or a highlight replaces the maximum's fill
    // below.
    out.isMax = half.maxShow != 0 && reachesMax(type, v, barMax, negMax);
    if (out.isMax) {
        out.text = p.maxVolumeTextColor;
        out.fill = maxColor(type, v);
    }
    // With texts shown the number takes the position colour and the body keeps its own meaning;
    // without them the body is all there is to colour.
    if (half.positionSide && p.posSideChart && bar.positionSide != 0) {
        const QColor &pos = bar.positionSide == 1 ? p.positionBuyColor : p.positionSellColor;
        if (half.showText)
            out.text = pos;
        else
            out.fill = pos;
    }
    // Copied after the fill is settled, so up to here a cell has no visible frame of its own.
    out.border = out.fill;
    if (keyed) {
        const qint64 *keys = cell.highlightKeys;
        if (keys[half.key])
            out.marks[0] = highlight(keys[half.key]);
        if (half.buySell && (keys[CellBuyKey] || keys[CellSellKey])) {
            // Without keysByType both sides are looked up. With it Delta and DeltaPers read both
            // keys, Buy and Sell their own, and the other types neither.
            const bool buy = !half.keysByType || type == Delta || type == DeltaPers || type == Buy;
            const bool sell = !half.keysByType || type == Delta || type == DeltaPers || type == Sell;
            if (buy)
                out.marks[1] = highlight(keys[CellBuyKey]);
            if (sell)
                out.marks[2] = highlight(keys[CellSellKey]);
        }
        // Marks are applied in slot order, own key, buy, sell, so a later one can write over the
        // colours of an earlier one.
        for (const LimitCellState *hl : out.marks)
            if (hl)
                hl->getColors(out.text, out.fill, out.border);
    }
    // Comes after the highlights so that the frame of the maximum survives them.
    if (half.maxShow == 2 && out.isMax)
        out.border = maxColor(type, v);
    return out;
}

// All six colours must be opaque for valid, including those this type would not use. The reverse
// and position colours are left out because plainColors() rules such bars out.
FootprintCells::Bodies FootprintCells::bodies(const Half &half) const
{
    const ChartPlot &p = mPlot;
    Bodies b;
    b.type = half.type;
    b.isSigned = isSigned(half.type);
    b.maxShow = half.maxShow;
    const QColor *all[] = {&half.fill, &p.deltaBuyColor, &p.deltaSellColor, &p.maxVolumeColor,
                           &p.maxBuyColor, &p.maxSellColor};
    b.valid = true;
    for (const QColor *c : all)
        b.valid = b.valid && c->isValid() && c->alpha() == 255;
    b.fill = half.fill.rgba();
    b.buy = p.deltaBuyColor.rgba();
    b.sell = p.deltaSellColor.rgba();
    b.maxVolume = p.maxVolumeColor.rgba();
    b.maxBuy = p.maxBuyColor.rgba();
    b.maxSell = p.maxSellColor.rgba();
    return b;
}

// A leader fill is not tested here, and Bodies knows none, so a caller with leaders has to use
// colors() for those cells.
bool FootprintCells::plainColors(const Half &half, const ClusterChartItem &bar) const
{
    if (reverse && half.type == Vol)
        return false;
    return !(half.positionSide && mPlot.posSideChart && bar.positionSide != 0);
}

// Painted from the bottom up: fill, frame, limit mark, number. In profile mode hiddenMax is a
// divisor and must be above zero.
void FootprintCells::drawHiddenLevel(ClusterChartItem &bar, HiddenLevel &level,
                                     const QRect &full, bool profile, qint64 hiddenMax,
                                     bool towardsRight, bool showText, bool barValid, int rowH)
{
    ChartPens &pens = mPlot.pens;
    QColor text = mPlot.hiddenTickTextColor;
    QColor fill = mPlot.hiddenTickColor;
    QColor border = mPlot.hiddenTickColor;
    const LimitCellState *hl = highlight(level.highlightKey);
    if (hl)
        hl->getColors(text, fill, border);
    QRect r = full;
    if (profile) {
        // A volume of 25 with hiddenMax 100 in 80 pixels gives a part of 0.25 and a length of 20.
        // The two lower bounds keep a tiny level at least one pixel long.
        const double part = qMax(double(level.volume) / double(hiddenMax), 0.01);
        const int len = qMax(1, chartPixel(full.width() * part));
        // right() is inclusive, hence the + 1: with the right edge at 99 and a length of 20 the
        // fill covers 80 to 99.
        if (towardsRight)
            r.setLeft(full.right() - len + 1);
        else
            r.setWidth(len);
    }
    pens.fill(r, fill);
    if (border != fill) {
        pens.set(border);
        pens.noBrush();
        outline(mPainter, r);
    }
    // The mark is centred on the full columns, not on the shortened fill.
    if (hl)
        mPlot.drawLimitMark(mPainter, hl, r.width(), rowH, full.center());
    if (!showText)
        return;
    // Cells are searched only for a valid bar; otherwise the level writes its own number.
    const int at = barValid ? bar.cellIndex(level.price) : -1;
    if (at >= 0) {
        // The cell's text is to show this volume, so writing it here as well would print it twice.
        level.cellVolume = level.volume;
        return;
    }
    const int flags = (towardsRight ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter
            | Qt::TextDontClip;
    const QString number = volumeText(level.volume);
    // A true result means the number is not to be written here; its area is kept clear in both
    // cases.
    if (!mPlot.underHistNumber(full, flags, number, mPainter->fontMetrics())) {
        pens.set(text);
        mPainter->drawText(full, flags, number);
    }
    mPlot.keepClear(full);
}

// Marks are painted before their numbers, so a number without room beside the mark ends up on top
// of it.
void FootprintCells::drawBigTrades(const ClusterChartItem &bar, int x, bool anyVisible,
                                   const QList<Number> &numbers)
{
    if (!anyVisible || mChart->hideBizEdoru)
        return;
    TnAxis *axis = mPlot.tnValueAxis();
    for (const ClusterCell &cell : bar.cells) {
        const LimitCellState *hl = highlight(cell.highlightKeys[CellCenterKey]);
        if (!hl)
            continue;
        QPoint centre(x, chartPixel(axis->coordToPixel(cell.price)));
        // Stays null when the cell has no number; the mark is then drawn alone. Among several
        // numbers at one price the last is taken.
        const Number *number = nullptr;
        for (const Number &n : numbers)
            if (priceEqual(n.price, cell.price))
                number = &n;
        const bool beside = !number || ChartPlot::markBeside(*hl, centre, number->box,
                                                             number->cell);
        mPlot.drawLimitMark(mPainter, hl, 1, 1, centre);
        if (!beside) {
            ChartPens &pens = mPlot.pens;
            pens.fill(number->box, number->fill);
            // An empty text is written later, over the study lines.
            if (!number->text.isEmpty()) {
                pens.set(number->color);
                mPainter->drawText(number->cell, number->flags, number->text);
            }
        }
    }
}

void FootprintCells::drawValueArea(const ClusterChartItem &bar, int x0, int x1)
{
    // NaN in the high means no value area; the low is not tested and has to be set together with
    // it.
    if (std::isnan(bar.valueAreaHigh))
        return;
    TnAxis *axis = mPlot.tnValueAxis();
    // Half a step moves the lines to the outer edges of the border cells: with a step of 0.5, an
    // area from 100 to 102 gets lines at 99.75 and 102.25.
    const double half = mChart->priceStep / 2;
    mPlot.pens.set(mTpoColor, 0, Qt::DashLine);
    const int yHigh = chartPixel(axis->coordToPixel(bar.valueAreaHigh + half));
    const int yLow = chartPixel(axis->coordToPixel(bar.valueAreaLow - half));
    mPainter->drawLine(x0, yHigh, x1, yHigh);
    mPainter->drawLine(x0, yLow, x1, yLow);
}

void FootprintCells::setUpLabels(int barW, const QString &widthTemplate)
{
    // COT labels need a bar strictly wider than the widest value, while the size and the TD count
    // need just the width of one digit.
    mCotShow = mCotOn && barW > QFontMetrics(cotFont).horizontalAdvance(widthTemplate);
    const int w0 = QFontMetrics(mSizeFont).horizontalAdvance(QLatin1Char('0'));
    mSizeShow = mPlot.barSizeShow && barW >= w0;
    mTdShow = mPlot.tdShow && barW >= w0 && mPlot.tdShowValueFrom != 0;
}

// The order is COT, bar size, TD count, and the size label starts where the COT labels on its side
// ended. With lowRow 200 and a COT label 12 high, that label covers rows 202 to 213 and a size
// label below starts at 214.
void FootprintCells::drawLabels(ClusterChartItem &bar, int x0, int x1, int x, bool centred)
{
    ClusterChart *c = mChart;
    ChartPens &pens = mPlot.pens;
    TnAxis *axis = mPlot.tnValueAxis();
    const double tick = c->priceStep;
    const int highRow = chartPixel(axis->coordToPixel(bar.high + tick / 2));
    const int lowRow = chartPixel(axis->coordToPixel(bar.low - tick / 2));
    // The stacks live in the chart and still hold the previous bar's heights.
    c->labelStackUp = 0;
    c->labelStackDown = 0;
    // The bodies of the bars beside, one pitch wide: a label wider than its bar gives way
    // to them rather than run under their frames and cells.
    const int pitch = x1 - x0;
    auto body = [&](qsizetype j, int left) {
        // An empty rectangle stands for no neighbour: past either end of the list, or a bar
        // without a high or low.
        if (j < 0 || j >= c->bars.size())
            return QRect();
        const ClusterChartItem &b = c->bars.at(j);
        if (std::isnan(b.high) || std::isnan(b.low))
            return QRect();
        return QRect(QPoint(left, chartPixel(axis->coordToPixel(b.high + tick / 2)) - 1),
                     QPoint(left + pitch - 1,
                            chartPixel(axis->coordToPixel(b.low - tick / 2))));
    };
    QRect after;
    const ClusterChartItem *const first = c->bars.constData();
    const bool anyLabel = mCotShow || mSizeShow || (mTdShow && bar.tdSequential != 0);
    // bar may be an object outside the list, and then it has no neighbours. std::less orders
    // unrelated pointers reliably, which the built-in < does not, and the subtraction below is
    // defined only within the array.
    if (anyLabel && std::less_equal<>()(first, &bar)
        && std::less<>()(&bar, first + c->bars.size())) {
        const qsizetype index = &bar - first;
        after = body(index + 1, x1);
        mPlot.setLabelNeighbours(body(index - 1, x0 - pitch), after);
    }
    if (mCotShow) {
        useFont(cotFont);
        const QFontMetrics fm(cotFont);
        const int space = fm.horizontalAdvance(QLatin1Char(' '));
        auto cotLabel = [&](qint64 value, qint64 key, bool high) {
            const QString t = volumeText(value);
            const QRect b = fm.boundingRect(t);
            const int th = b.height();
            const int tw = b.width() + 2;
            const int left = centred ? x - tw / 2 : x0;
            QRect r;
            if (high) {
                // Two pixels of gap, then the labels already stacked. With highRow 100 and a
                // height of 12 the first label covers rows 87 to 98 and the next one ends at 86.
                const int bottom = highRow - 2 - c->labelStackUp;
                r = edges(left, bottom - (th - 1), left + tw - 1, bottom);
            } else {
                const int top = lowRow + 2 + c->labelStackDown;
                r = edges(left, top, left + tw - 1, top + th - 1);
            }
            // A box that would be cut or meet another bar's label is not written.
            if (!mPlot.barLabelFits(r, bar, space))
                return;
            // Reached only by a label that fits, so a skipped one leaves no hole in the stack.
            if (high)
                c->labelStackUp += th;
            else
                c->labelStackDown += th;
            QColor frameC = mCotRect;
            QColor textC = value < 0 ? mCotSell : mCotBuy;
            if (const LimitCellState *hl = highlight(key)) {
                // A highlight may set just one of the two colours; the other keeps its COT
                // setting.
                if (isSet(hl->border))
                    frameC = hl->border;
                if (isSet(hl->font))
                    textC = hl->font;
            }
            pens.set(frameC);
            pens.noBrush();
            outline(mPainter, r);
            pens.set(textC);
            mPainter->drawText(r, Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextDontClip, t);
            mPlot.keepClear(r);
            mPlot.keepBarLabel(r, bar);
        };
        cotLabel(bar.deltaSinceHigh, bar.highlightKeys[BarKeyCotHigh], true);
        cotLabel(bar.deltaSinceLow, bar.highlightKeys[BarKeyCotLow], false);
    }
    if (mSizeShow) {
        useFont(mSizeFont);
        QString t = mHub ? mHub->intToStrCached(bar.rangeTicks) : TnData::intToStr(bar.rangeTicks);
        // On a reverse chart such a bar shows its size as negative: 12 becomes -12.
        if (reverse && bar.reverseDirection == 255)
            t.prepend(QLatin1Char('-'));
        QColor color = mPlot.barSizeColor;
        if (const LimitCellState *hl = highlight(bar.highlightKeys[BarKeySize]))
            if (isSet(hl->font))
                color = hl->font;
        const QFontMetrics fm(mSizeFont);
        const QRect b = fm.boundingRect(t);
        const int left = x0;
        const int width = centred ? x1 - x0 : b.width();
        const bool below = mPlot.barSizePosition == QLatin1String("B");
        QRect r;
        if (below) {
            const int top = lowRow + 2 + c->labelStackDown;
            r = QRect(left, top, width, b.height());
        } else {
            const int bottom = highRow - 2 - c->labelStackUp;
            r = QRect(left, bottom - b.height() + 1, width, b.height());
        }
        // The text's own box, for a centred text narrower than the bar.
        QRect text = r;
        if (centred) {
            // A text 20 wide in a bar of 60 starting at 100 gets a box from 120. This narrow box
            // is tested against the neighbours, while r is used for drawing and kept clear.
            text.setLeft(r.left() + (r.width() - b.width()) / 2);
            text.setWidth(b.width());
        }
        if (mPlot.barLabelFits(text, bar, fm.horizontalAdvance(QLatin1Char(' ')))) {
            if (below)
                c->labelStackDown += b.height();
            else
                c->labelStackUp += b.height();
            const int flags = (centred ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::TextDontClip;
            if (!mPlot.underHistNumber(r, flags, t, fm)) {
                pens.set(color);
                mPainter->drawText(r, flags, t);
            }
            mPlot.keepClear(r);
            mPlot.keepBarLabel(text, bar);
        }
    }
    if (mTdShow && bar.tdSequential != 0) {
        // A count centred on the bar's left edge hangs over the bar before, drawn already;
        // the bar after would still cut it.
        mPlot.setLabelNeighbours(QRect(), after);
        mPlot.drawTdCount(mPainter, bar, x, tick / 2);
        // The painter was handed out and may come back with another font, so the next useFont()
        // must set its own again.
        forgetFont();
    }
    // Clears the neighbours, so they are not applied to labels of another bar.
    mPlot.setLabelNeighbours(QRect(), QRect());
}

// Compares addresses, not contents: the font must stay alive while remembered, and changing it in
// place goes unnoticed until forgetFont().
void FootprintCells::useFont(const QFont &font)
{
    if (mFont != &font) {
        mPainter->setFont(font);
        mFont = &font;
    }
}
