/*
 * Draws the visible part of the tape as a single painted Quick item. Model signals and property
 * setters store what changed and ask for a repaint; paint() then has layoutCells() turn scroll
 * position, row height and column widths into cells whose text and colours makeCell() has already
 * decided. shownCells() reports those same cells, and cellAt() walks the same geometry backwards
 * from a point to a cell. Laid-out and shortened texts are cached between paints, and both caches
 * are emptied when the font size changes.
 */
#include "module/timesales/timesalestape.h"

#include "limits/limitapplyg.h"
#include "module/timesales/timesalesmodel.h"
#include "module/timesales/timesalesmodeltypes.h"

#include <QPainter>
#include <QTextOption>

#include <cmath>

namespace {

using Cols = TimeSalesModelTypes;

// Has to match the model's column count; widths given beyond it are ignored.
constexpr int kColumns = 18;
// Laid-out texts kept before the cache starts over.
constexpr int kLaidMax = 20000;

int sign(qint64 v)
{
    return v > 0 ? 1 : v < 0 ? -1 : 0;
}

const QColor &sideColor(int side, const QColor &up, const QColor &down, const QColor &flat)
{
    return side > 0 ? up : side < 0 ? down : flat;
}

Qt::Alignment columnAlign(int col)
{
    switch (col) {
    case Cols::PriceRole:
    case Cols::BidRole:
    case Cols::AskRole:
        return Qt::AlignLeft;
    case Cols::VolumeRole:
    case Cols::HideVolRole:
    case Cols::DeltaTickDirectRole:
    case Cols::DeltaAggressorRole:
    case Cols::MaxTradeRole:
    case Cols::TradesRole:
    case Cols::OIRole:
    case Cols::SpreadRole:
    case Cols::AverageTradeRole:
        return Qt::AlignRight;
    default:
        return Qt::AlignHCenter;
    }
}

// A limit colour that is on and not see-through; invalid otherwise.
QColor limitColor(const LimitCellState *s, const QColor &c)
{
    // The invalid colour tells makeCell() to go on to its next rule.
    return s && s->isApply && c.isValid() && c.alpha() > 0 ? c : QColor();
}

// A frozen model shows empty cells in the plain colours.
const TimeSalesRow &emptyRow()
{
    // Its keys are all 0, so no limit state is found for it, and its sides are 0, which selects
    // the neutral colours.
    static const TimeSalesRow row;
    return row;
}

QColor colorOf(const QVariantMap &m, const char *key)
{
    // A missing entry gives an invalid colour; colour names and "#rrggbb" strings are converted by
    // QVariant.
    return m.value(QLatin1String(key)).value<QColor>();
}

} // namespace

TimeSalesTape::TimeSalesTape(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    // The item is drawn without blending into what lies behind it, so areas without a cell show
    // the fill colour that setLook() sets.
    setOpaquePainting(true);
    font.setPixelSize(lk.fontSize);
}

void TimeSalesTape::setModel(TimeSalesModel *m)
{
    if (tape == m)
        return;
    // Cuts all connections from the old model to this item, the lambdas included, because `this`
    // is their context object. Otherwise the old model would go on triggering repaints.
    if (tape)
        disconnect(tape, nullptr, this, nullptr);
    tape = m;
    if (tape) {
        // Every announced change repaints once at the next frame, however many rows came.
        const auto changed = [this] { modelRowsChanged(); };
        connect(tape, &QAbstractItemModel::rowsInserted, this, changed);
        connect(tape, &QAbstractItemModel::rowsRemoved, this, changed);
        connect(tape, &QAbstractItemModel::modelReset, this, changed);
        connect(tape, &QAbstractItemModel::layoutChanged, this, changed);
        // Changed values leave the row count alone, so a repaint is enough.
        connect(tape, &QAbstractItemModel::dataChanged, this, [this] { update(); });
        connect(tape, &QObject::destroyed, this, changed);
    }
    modelRowsChanged();
    emit modelChanged();
}

// rowsChanged() is emitted only for a new count, but the repaint is always requested: a reset can
// bring different rows in the same number.
void TimeSalesTape::modelRowsChanged()
{
    const int n = tape ? tape->rowCount() : 0;
    if (n != shownRows) {
        shownRows = n;
        emit rowsChanged();
    }
    update();
}

void TimeSalesTape::setLook(const QVariantMap &m)
{
    if (m == lookMap)
        return;
    lookMap = m;
    lk.text = colorOf(m, "text");
    lk.background1 = colorOf(m, "background1");
    lk.background2 = colorOf(m, "background2");
    lk.selection = colorOf(m, "selection");
    lk.hiddenTicks = colorOf(m, "hiddenTicks");
    lk.priceUp = colorOf(m, "priceUp");
    lk.priceDown = colorOf(m, "priceDown");
    lk.sideBuy = colorOf(m, "sideBuy");
    lk.sideSell = colorOf(m, "sideSell");
    lk.oiUp = colorOf(m, "oiUp");
    lk.oiDown = colorOf(m, "oiDown");
    lk.oiFlat = colorOf(m, "oiFlat");
    lk.rowColor = m.value(QStringLiteral("rowColor"), QStringLiteral("none")).toString();
    // QFont does not accept a pixel size of 0 or less, hence the lower bound; without an entry the
    // size is 16.
    lk.fontSize = qMax(1, m.value(QStringLiteral("fontSize"), 16).toInt());
    lk.scale = m.value(QStringLiteral("scale"), 1.0).toReal();
    // The caches are keyed by text, not by font, so a new size makes each entry wrong. Colours are
    // applied only when painting, so a change of colours alone keeps the caches.
    if (font.pixelSize() != lk.fontSize) {
        font.setPixelSize(lk.fontSize);
        laidTexts.clear();
        cutTexts.clear();
    }
    setFillColor(lk.background1);
    update();
    emit lookChanged();
}

QVariantList TimeSalesTape::columnWidths() const
{
    QVariantList out;
    for (qreal w : widths)
        out.append(w);
    return out;
}

void TimeSalesTape::setColumnWidths(const QVariantList &w)
{
    QList<qreal> list;
    // A negative width becomes 0, which the layout and cellAt() treat as a hidden column.
    for (const QVariant &v : w)
        list.append(qMax<qreal>(0, v.toReal()));
    if (list == widths)
        return;
    widths = list;
    update();
    emit columnWidthsChanged();
}

void TimeSalesTape::setColumnSpacing(qreal v)
{
    if (qFuzzyCompare(spacing, v))
        return;
    spacing = v;
    update();
    emit columnSpacingChanged();
}

void TimeSalesTape::setRowHeight(qreal v)
{
    if (qFuzzyCompare(rowH, v))
        return;
    rowH = v;
    update();
    emit rowHeightChanged();
}

void TimeSalesTape::setViewY(qreal v)
{
    // qFuzzyCompare() is relative, so next to 0 it takes even a tiny difference as a change.
    // Adding 1 to both sides makes it usable when the tape is scrolled to the top.
    if (qFuzzyCompare(topY + 1, v + 1))
        return;
    topY = v;
    update();
    emit viewYChanged();
}

void TimeSalesTape::setCurrentRow(int v)
{
    if (selRow == v)
        return;
    selRow = v;
    // The current row is visible only while the selection is on, so otherwise nothing needs
    // redrawing.
    if (selOn)
        update();
    emit currentRowChanged();
}

void TimeSalesTape::setSelectionOn(bool v)
{
    if (selOn == v)
        return;
    selOn = v;
    update();
    emit selectionOnChanged();
}

void TimeSalesTape::setLastVisCol(int v)
{
    if (lastCol == v)
        return;
    lastCol = v;
    update();
    emit lastVisColChanged();
}

// `r` is the view's row number and decides stripe and selection, while `row` supplies the values
// and may be the empty row. The Speed column is see-through unless its mark is on, so the fill
// colour shows there and neither stripe nor selection does.
TimeSalesTape::Cell TimeSalesTape::makeCell(const TimeSalesRow &row, int r, int col,
                                            const QRectF &rect) const
{
    Cell c;
    c.row = r;
    c.column = col;
    c.rect = rect;
    c.text = TimeSalesModel::cellText(row, col);
    const LimitCellState *limit = tape ? tape->cellLimit(row, col) : nullptr;
    const bool limitOn = limit && limit->isApply;
    const int sideTd = sign(row.tickDirect);
    const int sideAggressor = sign(row.aggressor);

    // Text: a limit colour, then the column's own rule, then the row colour.
    c.color = limitColor(limit, limit ? limit->font : QColor());
    if (!c.color.isValid()) {
        // Tested before the hidden flag, so a hidden row still shows the direction of its open
        // interest change.
        if (col == Cols::OIRole) {
            c.color = sideColor(sign(row.oiChange), lk.oiUp, lk.oiDown, lk.oiFlat);
        } else if (row.hidden == 1) {
            c.color = lk.hiddenTicks;
        } else {
            switch (col) {
            case Cols::PriceRole:
                c.color = sideColor(row.priceSide, lk.priceUp, lk.priceDown, lk.text);
                break;
            case Cols::HideVolRole:
                c.color = lk.hiddenTicks;
                break;
            case Cols::TickDirectRole:
            case Cols::DeltaTickDirectRole:
                c.color = sideColor(sideTd, lk.sideBuy, lk.sideSell, lk.text);
                break;
            case Cols::AggressorRole:
            case Cols::DeltaAggressorRole:
                c.color = sideColor(sideAggressor, lk.sideBuy, lk.sideSell, lk.text);
                break;
            case Cols::MaxTradeRole:
                // Goes by the finished text, not the number: empty or "0" is plain, "-250" takes
                // the sell colour and "250" the buy colour.
                c.color = c.text.isEmpty() || c.text == QLatin1String("0") ? lk.text
                          : c.text.contains(QLatin1Char('-'))             ? lk.sideSell
                                                                           : lk.sideBuy;
                break;
            default:
                // Any setting other than "none" and "tickdir" colours by the aggressor.
                if (lk.rowColor == QLatin1String("none"))
                    c.color = lk.text;
                else
                    c.color = sideColor(lk.rowColor == QLatin1String("tickdir") ? sideTd
                                                                                : sideAggressor,
                                        lk.sideBuy, lk.sideSell, lk.text);
                break;
            }
        }
    }

    // Background: the Speed mark, a limit colour, the selection, then the row stripes.
    if (col == Cols::SpeedRole) {
        // The mark's colour goes by its name: opaque, or see-through when it is transparent.
        if (row.speed && row.speedColor.isValid())
            c.back = row.speedColor == QColor(Qt::transparent) ? QColor(Qt::transparent)
                                                               : QColor(row.speedColor.rgb());
        else
            c.back = QColor(Qt::transparent);
    } else {
        // A limit colour also covers the selection. Stripes follow the view row number, so one row
        // inserted on top swaps the stripe of each row below it.
        c.back = limitColor(limit, limit ? limit->back : QColor());
        if (!c.back.isValid())
            c.back = selOn && r == selRow ? lk.selection
                     : r % 2 == 1         ? lk.background2
                                          : lk.background1;
    }
    c.border = limitOn && limitColor(limit, limit->border).isValid() ? limit->border
                                                                      : QColor(Qt::transparent);

    const Qt::Alignment align = columnAlign(col);
    c.align = int(align);
    c.leftPad = align == Qt::AlignLeft ? 5 * lk.scale : 0;
    // At scale 2 a right-aligned cell gets 10 pixels, or 30 in the last visible column.
    c.rightPad = align != Qt::AlignRight ? 0 : col == lastCol ? 15 * lk.scale : 5 * lk.scale;
    return c;
}

QList<TimeSalesTape::Cell> TimeSalesTape::layoutCells() const
{
    QList<Cell> out;
    if (!tape || rowH <= 0 || shownRows <= 0)
        return out;
    // shownRows follows the model's signals; taking the smaller number keeps shownRow() inside the
    // list if the model already has fewer rows.
    const int n = qMin(shownRows, tape->rowCount());
    // With rowH 20, topY 50 and height 100 this gives rows 2 to 7; row 2 then starts at y = -10
    // and is partly cut off at the top.
    const int first = qMax(0, int(std::floor(topY / rowH)));
    const int last = qMin(n - 1, int(std::floor((topY + height()) / rowH)));
    const bool frozen = tape->isFrozen();
    for (int r = first; r <= last; ++r) {
        // A frozen model keeps its row count, so the stripes stay and only the contents disappear.
        const TimeSalesRow &row = frozen ? emptyRow() : tape->shownRow(r);
        const qreal y = r * rowH - topY;
        qreal x = 0;
        for (int col = 0; col < kColumns && col < widths.size(); ++col) {
            const qreal w = widths.at(col);
            // A hidden column takes no room at all, not even the spacing after it.
            if (w <= 0)
                continue;
            if (x < width())
                out.append(makeCell(row, r, col, QRectF(x, y, w, rowH)));
            x += w + spacing;
        }
    }
    return out;
}

// Returns the text laid out in the current font, from the cache if possible. The reference points
// into that cache, which the next call may change or empty, so it has to be used before another
// text is asked for.
const TimeSalesTape::Laid &TimeSalesTape::laid(const QString &text) const
{
    auto it = laidTexts.constFind(text);
    if (it != laidTexts.constEnd())
        return *it;
    // Emptying the whole cache bounds its memory without tracking which texts are still in use.
    if (laidTexts.size() >= kLaidMax)
        laidTexts.clear();
    Laid l;
    // Text items lay out with the font's design metrics; so does the tape.
    QTextOption option;
    option.setUseDesignMetrics(true);
    option.setWrapMode(QTextOption::NoWrap);
    l.text.setText(text);
    l.text.setTextFormat(Qt::PlainText);
    l.text.setTextOption(option);
    l.text.setPerformanceHint(QStaticText::AggressiveCaching);
    // Lays the text out now, in the font that paint() sets, so that its size can be read right
    // after.
    l.text.prepare(QTransform(), font);
    l.width = l.text.size().width();
    return *laidTexts.insert(text, l);
}

// Gives the whole text if it fits, otherwise one shortened with an ellipsis on the right, which is
// then laid out and cached like any other text.
const TimeSalesTape::Laid &TimeSalesTape::fitted(const QString &text, qreal width) const
{
    const Laid &whole = laid(text);
    if (whole.width <= width)
        return whole;
    // The width enters the key in steps of 1/64 pixel: 40.5 becomes 2592. Widths within one step
    // share a shortened text, and keying by an integer avoids comparing fractions.
    const QPair<QString, int> key(text, int(std::floor(width * 64)));
    auto it = cutTexts.constFind(key);
    if (it == cutTexts.constEnd()) {
        if (cutTexts.size() >= kLaidMax)
            cutTexts.clear();
        it = cutTexts.insert(key, QFontMetricsF(font).elidedText(text, Qt::ElideRight, width));
    }
    return laid(*it);
}

void TimeSalesTape::paint(QPainter *painter)
{
    const QList<Cell> cells = layoutCells();
    painter->setFont(font);
    for (const Cell &c : cells) {
        if (c.back.alpha() > 0)
            painter->fillRect(c.rect, c.back);
        if (c.border.alpha() > 0) {
            // A one-pixel frame inside the cell, as a rectangle's border draws it.
            const QRectF &r = c.rect;
            painter->fillRect(QRectF(r.x(), r.y(), r.width(), 1), c.border);
            painter->fillRect(QRectF(r.x(), r.bottom() - 1, r.width(), 1), c.border);
            // The side strips leave out the top and bottom pixel, since painting the corners twice
            // would show with a half-transparent colour.
            painter->fillRect(QRectF(r.x(), r.y() + 1, 1, r.height() - 2), c.border);
            painter->fillRect(QRectF(r.right() - 1, r.y() + 1, 1, r.height() - 2), c.border);
        }
        if (c.text.isEmpty())
            continue;
        // Padding can use up a narrow cell; it then keeps its background and border but gets no
        // text.
        const qreal avail = c.rect.width() - c.leftPad - c.rightPad;
        if (avail <= 0)
            continue;
        const Laid *l = &fitted(c.text, avail);
        if (l->text.text().isEmpty())
            continue;
        qreal x = c.rect.x() + c.leftPad;
        // A right-aligned text 40 wide in a cell 100 wide with 5 of padding has 95 available and
        // starts 55 from the cell's left edge.
        if (c.align == int(Qt::AlignRight))
            x += avail - l->width;
        else if (c.align == int(Qt::AlignHCenter))
            x += (avail - l->width) / 2;
        const qreal y = c.rect.y() + (c.rect.height() - l->text.size().height()) / 2;
        painter->setPen(c.color);
        painter->drawStaticText(QPointF(x, y), l->text);
    }
}

// The point carries the column in x and the row in y. A miss gives (-1, -1): outside the item,
// below the last row, or in the spacing between two columns.
QPoint TimeSalesTape::cellAt(qreal x, qreal y) const
{
    if (!tape || rowH <= 0 || x < 0 || y < 0 || y >= height())
        return QPoint(-1, -1);
    // Reverses the y = r * rowH - topY of layoutCells(); both have to change together.
    const int r = int(std::floor((y + topY) / rowH));
    if (r < 0 || r >= shownRows)
        return QPoint(-1, -1);
    qreal left = 0;
    for (int col = 0; col < kColumns && col < widths.size(); ++col) {
        const qreal w = widths.at(col);
        if (w <= 0)
            continue;
        if (x >= left && x < left + w)
            return QPoint(col, r);
        left += w + spacing;
    }
    return QPoint(-1, -1);
}

// Repeats the width calculation of paint(), so "drawn" is the text as it appears, perhaps
// shortened or empty, while "text" is the full one.
QVariantList TimeSalesTape::shownCells() const
{
    QVariantList out;
    for (const Cell &c : layoutCells()) {
        const qreal avail = c.rect.width() - c.leftPad - c.rightPad;
        const QString drawn = avail <= 0 || c.text.isEmpty() ? QString()
                                                             : fitted(c.text, avail).text.text();
        out.append(QVariantMap{{QStringLiteral("row"), c.row},
                               {QStringLiteral("column"), c.column},
                               {QStringLiteral("text"), c.text},
                               {QStringLiteral("drawn"), drawn},
                               {QStringLiteral("color"), c.color},
                               {QStringLiteral("back"), c.back},
                               {QStringLiteral("border"), c.border},
                               {QStringLiteral("x"), c.rect.x()},
                               {QStringLiteral("y"), c.rect.y()},
                               {QStringLiteral("width"), c.rect.width()},
                               {QStringLiteral("height"), c.rect.height()}});
    }
    return out;
}
