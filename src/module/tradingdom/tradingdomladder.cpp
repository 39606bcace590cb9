/*
 * Paints the whole ladder as one item: cells are drawn into an image that is kept between frames,
 * and m_drawn records what each drawn cell shows. Model signals and property changes of the window
 * and the table only mark an area and ask for a frame; the work is done in updatePaintNode, which
 * calls drawCanvas. There look() works out each cell in the marked rows, and a cell equal to its
 * record is skipped. The item's own y() is the scroll offset, so row r starts at r * m_rowHeight -
 * y(). Anything that changes the picture without changing a cell's record must go through
 * redrawAll.
 */
#include "module/tradingdom/tradingdomladder.h"

#include "module/tradingdom/tradingdommodel.h"
#include "module/tradingdom/tradingdommodeltypes.h"
#include "chart/paint/textcontrast.h"

#include <QMetaProperty>
#include <QPainter>
#include <QQuickWindow>
#include <QSGImageNode>
#include <QSGRenderNode>
#include <QSGRendererInterface>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <cstring>

using Col = TradingDoMModelTypes;

namespace {

// Property names of the keys, in key order: the window's, then the table's.
const char *const KeyNames[] = {
    "bestBidRow", "bestAskRow", "lastPriceRow", "todayHighRow", "todayLowRow", "openPrice",
    "todayMaxRow", "tradesMaxRow", "contractMaxRow", "lastDayMaxRow", "weekMaxRow",
    "lastWeekMaxRow", "monthMaxRow", "lastMonthMaxRow", "openPosPriceRow", "moveOrderRow",
    "currentUserRow",
    "openPos", "moveOrderTxt", "moveOrderColor", "lastTradeSizeVal", "priceTxtMaxLen",
    "lBidAskOnPrice", "lLastTradeSize", "lIsSelfDelta", "lBackground1", "lBackground2",
    "lSelectionColor", "lPriceText", "lOutTodayPriceBack", "lLastPriceText", "lLastPriceBack",
    "lLastPriceLine", "lBidAskHover", "lBidText", "lBidHist", "lBidBack", "lAskText", "lAskHist",
    "lAskBack", "lVisVolText", "lVisVolHist", "lVisDeltaText", "lVisDeltaHist",
    "lVisDoMDeltaText", "lVisDoMDeltaHist", "lVisBidAskText", "lVisBidAskHist", "lVisFlowText",
    "lVisFlowHist", "lMaxVolText", "lMaxVolHist", "lTodayText", "lTodayHist", "lDeltaBuyText",
    "lDeltaBuyHist", "lDeltaSellText", "lDeltaSellHist", "lFlowBuyText", "lFlowBuyHist",
    "lFlowSellText", "lFlowSellHist", "lTodaySide", "lTodaySideUp", "lTodaySideDown",
    "lOrderSizeText", "lPositionPriceBuy", "lPositionPriceSell", "lPositivePL", "lNegativePL",
    "lastVisCol"};

// Only an invalid colour or exactly Qt::transparent counts as unset. Other colours with an alpha
// of 0 pass as set.
bool colorSet(const QColor &c)
{
    return c.isValid() && c != QColor(Qt::transparent);
}

// The sign is read from the formatted text, which may carry an ASCII hyphen or the Unicode minus
// sign U+2212. A hyphen anywhere in the text counts, not just in front.
bool isNegText(const QString &t)
{
    return t.contains(QLatin1Char('-')) || t.contains(QChar(0x2212));
}

// A colour as the model's colour roles hand it over: without its alpha, except transparent.
QColor roleColor(const QColor &c)
{
    if (!c.isValid() || c == QColor(Qt::transparent))
        return c;
    QColor o = c;
    o.setAlpha(255);
    return o;
}

// Draws the ladder's canvas straight with the software scene graph's painter, with no
// picture in between.
class CanvasNode : public QSGRenderNode
{
public:
    explicit CanvasNode(QQuickWindow *window) : m_window(window) {}

    void render(const RenderState *state) override
    {
        // The painter belongs to the renderer and is only borrowed for this call.
        auto *p = static_cast<QPainter *>(m_window->rendererInterface()->getResource(
                m_window, QSGRendererInterface::PainterResource));
        if (!p || canvas.isNull())
            return;
        // The clip first: it is given in the window's pixels.
        const QRegion *clip = state->clipRegion();
        if (clip && !clip->isEmpty())
            p->setClipRegion(*clip, Qt::ReplaceClip);
        // The painter arrives without this item's position, so the node's matrix and the inherited
        // opacity are set by hand before drawing at the origin.
        p->setTransform(matrix()->toTransform());
        p->setOpacity(inheritedOpacity());
        p->drawImage(QPointF(0, 0), canvas);
    }
    StateFlags changedStates() const override { return {}; }
    // Promises that nothing is drawn outside rect(), which therefore has to follow the size of the
    // canvas.
    RenderingFlags flags() const override { return BoundedRectRendering; }
    QRectF rect() const override { return QRectF(QPointF(0, 0), QSizeF(canvas.size())); }

    // Painted in place by drawCanvas. It lives as long as the node, so a new node starts with no
    // picture.
    QImage canvas;

private:
    QQuickWindow *m_window;
};

} // namespace

TradingDoMLadder::TradingDoMLadder(QQuickItem *parent) : QQuickItem(parent)
{
    // Catches a missing or extra name, but not a swapped one: KeyNames must stay in the order of
    // the keys, because readValue uses the key as the index.
    static_assert(sizeof(KeyNames) / sizeof(KeyNames[0]) == KeyCount, "a name for every key");
    setFlag(ItemHasContents, true);
    // The canvas is filled with this colour, so it needs a usable value before a source has been
    // connected.
    m_values[Background1].c = Qt::black;
}

QObject *TradingDoMLadder::model() const
{
    return m_model;
}

void TradingDoMLadder::setModel(QObject *model)
{
    // An object of another type casts to null and is handled like taking the model away.
    auto *m = qobject_cast<TradingDoMModel *>(model);
    if (m == m_model)
        return;
    // Drops every connection from the old model to this item, the lambdas included, as they were
    // made with this item as context.
    if (m_model)
        disconnect(m_model, nullptr, this, nullptr);
    m_model = m;
    m_rows.setSource(m);
    if (m) {
        connect(m, &QAbstractItemModel::dataChanged, this,
                [this](const QModelIndex &tl, const QModelIndex &br) { updateRows(tl.row(), br.row()); });
        const auto all = [this] { redrawAll(); };
        // A growth builds thousands of rows: the frame is asked for before they are built,
        // so that its timer runs meanwhile. The paint reads the rows when it comes.
        connect(m, &QAbstractItemModel::rowsAboutToBeInserted, this, [this] { update(); });
        // The signal comes after the change, so rowsMoved gets the first row and a signed count:
        // rows 10 to 14 put in give +5, the same rows taken out give -5.
        connect(m, &QAbstractItemModel::rowsInserted, this,
                [this](const QModelIndex &, int first, int last) {
                    rowsMoved(first, last - first + 1);
                    countRows();
                });
        connect(m, &QAbstractItemModel::rowsRemoved, this,
                [this](const QModelIndex &, int first, int last) {
                    rowsMoved(first, -(last - first + 1));
                    countRows();
                });
        // The same number of rows: the cells in view are compared with what they show, and
        // only those that changed are drawn again.
        const auto reset = [this] {
            // m_rowCount still holds the count from before the reset, which is why countRows may
            // only run after this comparison.
            if (rowCount() == m_rowCount)
                repaint();
            else
                redrawAll();
            countRows();
        };
        connect(m, &QAbstractItemModel::rowsMoved, this, all);
        connect(m, &QAbstractItemModel::modelReset, this, reset);
        connect(m, &QAbstractItemModel::layoutChanged, this, all);
        connect(m, &QObject::destroyed, this, reset);
    }
    redrawAll();
    countRows();
    emit modelChanged();
}

// Finds the properties by name at run time and ties their notify signals to one slot. The map
// leads from the signal's index back to the key and holds one key per signal, so a property needs
// a notify signal of its own to be followed.
void TradingDoMLadder::connectSource(QObject *source)
{
    QHash<int, int> &signalKeys = source == m_dom ? m_domSignals : m_tableSignals;
    signalKeys.clear();
    const int slot = metaObject()->indexOfSlot("sourceValueChanged()");
    for (int k = 0; k < KeyCount; ++k) {
        // The current row and the last visible column belong to the table, all other keys to the
        // window. The test skips a key when it and the source are on different sides.
        if ((k == CurrentUserRow || k == LastVisCol) != (source == m_table))
            continue;
        const QMetaObject *mo = source->metaObject();
        const int index = mo->indexOfProperty(KeyNames[k]);
        if (index < 0)
            continue;
        const QMetaProperty prop = mo->property(index);
        if (prop.hasNotifySignal()) {
            signalKeys.insert(prop.notifySignalIndex(), k);
            QMetaObject::connect(source, prop.notifySignalIndex(), this, slot);
        }
        // Reads the starting value, also for a property without a notify signal, which then keeps
        // it.
        readValue(k);
    }
}

void TradingDoMLadder::setDom(QObject *dom)
{
    if (dom == m_dom)
        return;
    if (m_dom)
        disconnect(m_dom, nullptr, this, nullptr);
    // Must be set before connectSource, which compares the source with m_dom to choose the map,
    // and before readValue, which reads through it. Without a new source the last values read stay
    // in use.
    m_dom = dom;
    if (dom)
        connectSource(dom);
    redrawAll();
    emit domChanged();
}

void TradingDoMLadder::setTable(QObject *table)
{
    if (table == m_table)
        return;
    if (m_table)
        disconnect(m_table, nullptr, this, nullptr);
    m_table = table;
    if (table)
        connectSource(table);
    // The column widths are asked from the table, so another table means reading them anew.
    relayout();
    emit tableChanged();
}

void TradingDoMLadder::setRowHeight(qreal h)
{
    if (qFuzzyCompare(h, m_rowHeight))
        return;
    m_rowHeight = h;
    redrawAll();
    emit rowHeightChanged();
}

void TradingDoMLadder::setScaleFactor(qreal f)
{
    if (qFuzzyCompare(f, m_scale))
        return;
    m_scale = f;
    redrawAll();
    emit scaleFactorChanged();
}

void TradingDoMLadder::setFont(const QFont &font)
{
    if (font == m_font)
        return;
    m_font = font;
    // Both caches are keyed by text, not by font, so entries of the old font would be found again.
    // A line height of 0 makes drawCanvas measure the new font.
    m_glyphs.clear();
    m_elided.clear();
    m_lineHeight = 0;
    redrawAll();
    emit fontChanged();
}

// For changed column widths. The columns are not read here but at the next paint, so several calls
// before one frame cost a single read.
void TradingDoMLadder::relayout()
{
    m_columnsRead = false;
    redrawAll();
}

// Stronger than repaint(): with the canvas invalid, drawCanvas fills it and forgets m_drawn, so
// every cell in view is drawn even if its look is the same.
void TradingDoMLadder::redrawAll()
{
    m_canvasValid = false;
    repaint();
}

// Keeps the picture when rows come or go outside the drawn range. Three cases follow: a change
// among the drawn rows redraws all, one below them only asks for a paint, one above them renumbers
// the records.
void TradingDoMLadder::rowsMoved(int first, int delta)
{
    const int count = delta < 0 ? -delta : delta;
    // The rows on the canvas, by their numbers before the change (the model has the new
    // ones already).
    int canvasFirst = 0, canvasLast = -1;
    if (m_canvasValid && m_rowHeight > 0 && !m_drawn.isEmpty()) {
        const auto [lo, hi] = std::minmax_element(m_drawn.keyBegin(), m_drawn.keyEnd());
        canvasFirst = *lo;
        canvasLast = *hi;
    }
    // With rows 100 to 139 drawn, 5 rows put in at 100 lie above and do not count as among them.
    // Taking out 95 to 99 is above too, since 95 + 5 is not greater than 100, while taking out 96
    // to 100 touches a drawn row and redraws.
    if (canvasLast < 0 || (first <= canvasLast && first + (delta < 0 ? count : 0) > canvasFirst)) {
        // Rows put in or taken out among those drawn.
        redrawAll();
        return;
    }
    if (first > canvasLast) {
        // Below the drawn rows: those stay; a ladder shorter than the view shows more or fewer.
        repaint();
        return;
    }
    // Above them: the drawn rows keep their pixels under their new numbers, and the canvas
    // stands where their content now is.
    QHash<int, QList<Drawn>> moved;
    moved.reserve(m_drawn.size());
    for (auto it = m_drawn.begin(); it != m_drawn.end(); ++it)
        moved.insert(it.key() + delta, std::move(it.value()));
    m_drawn = std::move(moved);
    // With 5 rows of 20 pixels put in above, the old picture now belongs 100 pixels further down.
    // If the view is scrolled by the same 100 before the paint, the offsets match and no pixel has
    // to move.
    m_canvasY += delta * m_rowHeight;
    repaint();
}

// A null rectangle stands for the whole view. Other areas are joined into one bounding rectangle
// until the next paint, which still skips the cells in it that look the same.
void TradingDoMLadder::repaint(const QRect &area)
{
    if (area.isNull())
        m_dirtyAll = true;
    else
        m_dirty |= area;
    update();
}

void TradingDoMLadder::setHover(int row, int column)
{
    if (row == m_hoverRow && column == m_hoverCol)
        return;
    const int old = m_hoverRow;
    m_hoverRow = row;
    m_hoverCol = column;
    // Both the row left and the row entered are marked, as the hover colour has to go from one and
    // appear in the other.
    updateRow(old);
    updateRow(row);
    emit hoverChanged();
}

void TradingDoMLadder::sourceValueChanged()
{
    const QHash<int, int> &signalKeys = sender() == m_dom ? m_domSignals : m_tableSignals;
    const auto it = signalKeys.constFind(senderSignalIndex());
    if (it == signalKeys.cend()) {
        repaint();
        return;
    }
    // The old value is kept because a marker has to vanish from its former row as well as show in
    // its new one.
    const Value old = m_values[*it];
    readValue(*it);
    valueChanged(*it, old);
}

// Stores the value in all four forms, as the key does not tell its type; look() then picks the
// form it needs. A value that does not convert to a number reads as row 0, not as -1.
void TradingDoMLadder::readValue(int key)
{
    QObject *source = key == CurrentUserRow || key == LastVisCol ? m_table : m_dom;
    if (!source)
        return;
    const QVariant v = source->property(KeyNames[key]);
    Value &value = m_values[key];
    value.i = v.toInt();
    value.b = v.toBool();
    value.c = v.value<QColor>();
    value.s = v.toString();
    if (key == Background1)
        redrawAll();
}

void TradingDoMLadder::valueChanged(int key, const Value &old)
{
    const Value &now = m_values[key];
    if (key <= LastRowKey) {
        // The rows a marker moves over are the only ones whose look changes.
        if (old.i < 0 || now.i < 0)
            repaint();
        else
            updateRows(std::min(old.i, now.i), std::max(old.i, now.i));
        return;
    }
    switch (key) {
    case OpenPos: updateRow(m_values[OpenPosPriceRow].i); break;
    case MoveOrderTxt:
    case MoveOrderColor: updateRow(m_values[MoveOrderRow].i); break;
    case LastTradeSizeVal:
    case PriceTxtMaxLen: updateRow(m_values[LastPriceRow].i); break;
    // The paddings move: every text is laid out again.
    case LastVisCol: redrawAll(); break;
    // Colours and switches can touch any cell, so the whole view is checked; only cells that come
    // out different are drawn.
    default: repaint(); break;
    }
}

int TradingDoMLadder::rowCount() const
{
    return m_model ? int(m_model->rows.size()) : 0;
}

void TradingDoMLadder::countRows()
{
    const int n = rowCount();
    if (n == m_rowCount)
        return;
    m_rowCount = n;
    emit rowsChanged();
}

// Gives the rows touched by a stretch of the view, partly visible ones included. With rows of 20
// pixels, y() at 105 and a stretch from 0 to 100, the first is floor(5.25) = 5 and the last
// ceil(10.25) - 1 = 10. With nothing to show, last is less than first, so callers' loops do not
// run.
void TradingDoMLadder::firstLastInView(qreal top, qreal bottom, int &first, int &last) const
{
    first = 0;
    last = -1;
    if (m_rowHeight <= 0 || bottom <= top)
        return;
    const qreal off = y();
    first = std::max(0, int(std::floor((off + top) / m_rowHeight)));
    last = std::min(rowCount() - 1, int(std::ceil((off + bottom) / m_rowHeight)) - 1);
}

void TradingDoMLadder::updateRows(int first, int last)
{
    int a = 0, b = -1;
    firstLastInView(0, height(), a, b);
    // Clamped to the view first: a change outside it asks for no frame at all.
    first = std::max(first, a);
    last = std::min(last, b);
    if (first > last)
        return;
    const qreal top = first * m_rowHeight - y();
    const QRectF rows(0, top, width(), (last - first + 1) * m_rowHeight);
    // Rounded outwards to whole pixels, so that a fractional row height does not leave an edge of
    // the row unmarked.
    repaint(rows.intersected(boundingRect()).toAlignedRect());
}

void TradingDoMLadder::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    // The list of columns ends where the item's width ends, so a new width can bring columns in or
    // drop them.
    if (newGeometry.width() != oldGeometry.width())
        m_columnsRead = false;
    // A scroll alone keeps the canvas: the paint moves what stays in view.
    if (newGeometry.size() == oldGeometry.size() && newGeometry.x() == oldGeometry.x())
        repaint();
    else
        redrawAll();
}

// Knows only the columns laid out by readColumns; a hidden one or one beyond the right edge gives
// null. The pointer holds until the columns are read again.
const TradingDoMLadder::Column *TradingDoMLadder::columnOf(int column) const
{
    for (const Column &c : m_columns) {
        if (c.column == column)
            return &c;
    }
    return nullptr;
}

// The result carries the column in x and the row in y. The one-pixel gap between two columns
// belongs to neither and gives -1, -1, as does a place outside the ladder.
QPoint TradingDoMLadder::cellAt(qreal px, qreal py) const
{
    if (px < 0 || py < 0 || px >= width() || py >= height() || m_rowHeight <= 0)
        return {-1, -1};
    const int row = int(std::floor((py + y()) / m_rowHeight));
    if (row < 0 || row >= rowCount())
        return {-1, -1};
    for (const Column &c : m_columns) {
        if (px >= c.x && px < c.x + c.width)
            return {c.column, row};
    }
    return {-1, -1};
}

// In the item's own coordinates. A cell out of view gives an empty rectangle, which cellLook takes
// as nothing to report.
QRectF TradingDoMLadder::cellRect(int row, int column) const
{
    const Column *c = columnOf(column);
    if (!c || row < 0 || row >= rowCount() || m_rowHeight <= 0)
        return {};
    const QRectF r(c->x, row * m_rowHeight - y(), c->width, m_rowHeight);
    return r.intersects(boundingRect()) ? r : QRectF();
}

// The row that holds the column's maximum, or -1 for a column that marks none.
int TradingDoMLadder::maxRow(int column) const
{
    switch (column) {
    case Col::TodayVolRole: return m_values[TodayMaxRow].i;
    case Col::TodayTradesRole: return m_values[TradesMaxRow].i;
    case Col::ContractRole: return m_values[ContractMaxRow].i;
    case Col::LastDayRole: return m_values[LastDayMaxRow].i;
    case Col::WeekRole: return m_values[WeekMaxRow].i;
    case Col::LastWeekRole: return m_values[LastWeekMaxRow].i;
    case Col::MonthRole: return m_values[MonthMaxRow].i;
    case Col::LastMonthRole: return m_values[LastMonthMaxRow].i;
    default: return -1;
    }
}

// Works out a cell's look in layers, where later ones win: the row's background, the markers, the
// column's colours, the column maximum, then the price marks or the limit colours. The order of
// the steps is therefore the order of precedence. It only reads state, so painting and cellLook
// get the same answer.
TradingDoMLadder::Look TradingDoMLadder::look(int r, int column) const
{
    const auto b = [this](int k) { return m_values[k].b; };
    const auto c = [this](int k) { return m_values[k].c; };
    const auto i = [this](int k) { return m_values[k].i; };
    Look res;
    if (!m_model || r < 0 || r >= rowCount() || column < 0 || column >= TradingDoMModel::ColumnCount)
        return res;
    const DoMRow &row = m_model->rows.at(r);
    const QString &t = TradingDoMModel::textOf(row, column);
    const DoMCell *item = TradingDoMModel::cell(row, column);
    const bool empty = t.isEmpty();
    res.back = r == i(CurrentUserRow) ? c(SelectionColor) : (r % 2 == 1 ? c(Background2) : c(Background1));
    res.textColor = c(PriceText);
    const int lastRow = i(LastPriceRow);
    if (column == Col::OrdersRole && r == lastRow && b(LastPriceLine)) {
        res.marker = true;
        res.markerColor = c(LastPriceBack);
    }
    const int open = i(OpenPriceRow);
    if (column == Col::PriceRole && b(TodaySide) && open >= 0 && lastRow >= 0) {
        // Rows count downwards from the highest price, so a last price at a greater row number
        // than the open has fallen. With the open at row 50 and the last price at row 60, rows 50
        // to 60 get the down colour; with 60 and 50 the same rows get the up colour.
        if (lastRow >= open) {
            if (r >= open && r <= lastRow) {
                res.marker = res.markerSide = true;
                res.markerColor = c(TodaySideDown);
            }
        } else if (r >= lastRow && r <= open) {
            res.marker = res.markerSide = true;
            res.markerColor = c(TodaySideUp);
        }
    }
    if (column == Col::OrdersRole && r == i(MoveOrderRow)) {
        res.back = c(MoveOrderColor);
        res.text = m_values[MoveOrderTxt].s;
        res.textColor = c(OrderSizeText);
        // Leaves before the test for an empty cell, so the moved order shows its text even on a
        // row without orders.
        return res;
    }
    const bool neg = isNegText(t);
    const bool hovered = r == m_hoverRow && column == m_hoverCol;
    switch (column) {
    case Col::PriceRole:
        // Smaller row numbers are higher prices, so this picks rows above the day's high or below
        // its low. A low row of 0 or less counts as not known.
        if (r < i(TodayHighRow) || (r > i(TodayLowRow) && i(TodayLowRow) > 0))
            res.back = c(OutTodayPriceBack);
        break;
    case Col::BidRole:
        res.textColor = c(BidText);
        res.barColor = c(BidHist);
        res.back = hovered ? c(BidAskHover) : c(BidBack);
        break;
    case Col::AskRole:
        res.textColor = c(AskText);
        res.barColor = c(AskHist);
        res.back = hovered ? c(BidAskHover) : c(AskBack);
        break;
    case Col::SelfDeltaRole:
        if (!b(IsSelfDelta)) {
            if (!empty) {
                res.textColor = c(TodayText);
                res.barColor = c(TodayHist);
            }
            break;
        }
        [[fallthrough]]; // by sign, as the session delta
    case Col::TodayDeltaRole:
        // A zero has no side, so it gets the neutral colours in place of the buy or sell ones.
        if (t == QLatin1String("0")) {
            res.textColor = c(TodayText);
            res.barColor = c(TodayHist);
        } else if (!empty) {
            res.textColor = neg ? c(DeltaSellText) : c(DeltaBuyText);
            res.barColor = neg ? c(DeltaSellHist) : c(DeltaBuyHist);
        }
        break;
    case Col::TotalPLRole:
        if (!empty && t != QLatin1String("0"))
            // The trading settings' P/L colours: the maroon and green of old read as grey
            // on the rows' dark backgrounds.
            res.textColor = neg ? c(NegativePL) : c(PositivePL);
        break;
    case Col::LabelRole:
        if (!empty) {
            res.textColor = roleColor(row.labelTextColor);
            res.back = roleColor(row.labelBackColor);
        }
        break;
    case Col::LastBuyRole:
    case Col::BuyFlowRole:
        res.textColor = c(FlowBuyText);
        res.barColor = c(FlowBuyHist);
        break;
    case Col::LastSellRole:
    case Col::SellFlowRole:
        res.textColor = c(FlowSellText);
        res.barColor = c(FlowSellHist);
        break;
    case Col::OrdersRole:
        if (!empty) {
            const QColor c1 = roleColor(row.orderColor1);
            const QColor c2 = roleColor(row.orderColor2);
            res.textColor = c(OrderSizeText);
            // Two equal or two unset colours give a border in the background colour. A valid first
            // and an unset second colour hand on the unset one, and the cell then has no border.
            res.back = c1;
            // The model hands both colours over as names: equal names, no second colour.
            res.border = c1.isValid() == c2.isValid() && (!c1.isValid() || c1 == c2) ? c(Background1) : c2;
        }
        break;
    default:
        res.textColor = c(TodayText);
        res.barColor = c(TodayHist);
    }
    const int mr = maxRow(column);
    const bool isMax = mr >= 0 && r == mr;
    // Comes before the return for empty cells, so the row of the maximum keeps its border even
    // where the cell has no text.
    if (isMax) {
        res.textColor = c(MaxVolText);
        res.barColor = c(MaxVolHist);
        res.border = c(MaxVolHist);
    }
    if (empty)
        return res;
    bool showText = true;
    bool showBar = false;
    switch (column) {
    case Col::TodayVolRole:
    case Col::LastDayRole:
    case Col::WeekRole:
    case Col::LastWeekRole:
    case Col::MonthRole:
    case Col::LastMonthRole:
    case Col::ContractRole:
    case Col::TodayTradesRole:
        showText = b(VisVolText);
        showBar = b(VisVolHist);
        break;
    case Col::SelfDeltaRole:
        showText = b(VisDoMDeltaText);
        showBar = b(VisDoMDeltaHist);
        break;
    case Col::TodayDeltaRole:
        showText = b(VisDeltaText);
        showBar = b(VisDeltaHist);
        break;
    case Col::BidRole:
    case Col::AskRole:
        showText = b(VisBidAskText);
        showBar = b(VisBidAskHist);
        break;
    case Col::LastSellRole:
    case Col::SellFlowRole:
    case Col::BuyFlowRole:
    case Col::LastBuyRole:
    case Col::LastTradeRole:
        showText = b(VisFlowText);
        showBar = b(VisFlowHist);
        break;
    default:
        break;
    }
    res.text = showText ? t : QString();
    if (column == Col::PriceRole) {
        // These tests override each other in turn: the last price, then the open position, then
        // the best bid, then the best ask. A row that is both last price and best bid thus shows
        // the bid colour when BidAskOnPrice is on.
        if (r == lastRow)
            res.back = c(LastPriceBack);
        if (r == i(OpenPosPriceRow) && i(OpenPos) != 0)
            res.back = i(OpenPos) > 0 ? c(PositionPriceBuy) : c(PositionPriceSell);
        if (b(BidAskOnPrice)) {
            if (r == i(BestBidRow))
                res.back = c(BidHist);
            if (r == i(BestAskRow))
                res.back = c(AskHist);
        }
        // A price stays readable on the back the row's marks leave it.
        res.textColor = ChartPaint::readableOn(r == lastRow ? c(LastPriceText) : res.textColor,
                                               res.back);
        if (r == lastRow) {
            if (b(LastTradeSize)) {
                // Pads shorter prices so that the trade size starts after the same number of
                // characters. With a longest price of 8 characters, one of 6 gets 2 + 2 = 4 spaces
                // and one of 8 gets 2.
                const int pad = 2 + std::max(0, i(PriceTxtMaxLen) - int(t.size()));
                res.text = t + QString(pad, QChar(0x2000)) + m_values[LastTradeSizeVal].s;
            }
            return res;
        }
    }
    const bool apply = item && item->limit.isApply;
    bool limitBorder = false;
    if (apply) {
        // A limit's back colour goes to the bar, not to the cell's background. Its border gives
        // way to that of the column maximum.
        if (colorSet(item->limit.back))
            res.barColor = item->limit.back;
        if (!isMax && colorSet(item->limit.border)) {
            res.border = item->limit.border;
            limitBorder = true;
        }
    }
    const bool hasBar = item && item->histSize > 0;
    if (showBar && hasBar && res.barColor.isValid()) {
        res.bar = true;
        // An inset bar leaves one pixel free on each side, so it does not cover the border.
        res.barInset = limitBorder || (isMax && apply);
    }
    // Applied last, so a limit's text colour wins over the maximum's as well.
    if (apply && colorSet(item->limit.font))
        res.textColor = item->limit.font;
    return res;
}

qreal TradingDoMLadder::leftPadding(int column) const
{
    if (column == Col::PriceRole)
        return 15 * m_scale;
    return column == Col::LabelRole ? 5 * m_scale : 0;
}

qreal TradingDoMLadder::rightPadding(int column) const
{
    if (column == Col::PriceRole || column == Col::LabelRole || column == Col::OrdersRole)
        return 0;
    // The last visible column keeps a wider distance from the edge. Paddings are not part of a
    // cell's record, hence the full redraw when LastVisCol changes.
    return (column == m_values[LastVisCol].i ? 15 : 5) * m_scale;
}

// Describes a cell as numbers and colours without painting it. The geometry repeats what drawCell
// does, so a change to one has to be made in the other too.
QVariantMap TradingDoMLadder::cellLook(int row, int column) const
{
    const QRectF rect = cellRect(row, column);
    if (rect.isEmpty())
        return {};
    const Look l = look(row, column);
    const DoMCell *item = m_model ? TradingDoMModel::cell(m_model->rows.at(row), column) : nullptr;
    const double hist = item ? item->histSize : 0;
    const qreal w = rect.width();
    const qreal h = rect.height();
    const qreal inset = l.barInset ? 1 : 0;
    const qreal barW = l.bar ? (l.barInset ? w - 2 : w) * hist : 0;
    const int align = column == Col::PriceRole || column == Col::LabelRole
            ? int(Qt::AlignLeft)
            : column == Col::OrdersRole ? int(Qt::AlignHCenter) : int(Qt::AlignRight);
    const QColor none(Qt::transparent);
    return {{QStringLiteral("text"), l.text},
            {QStringLiteral("textColor"), l.textColor},
            {QStringLiteral("back"), l.back.isValid() ? l.back : none},
            {QStringLiteral("border"), l.border.isValid() ? QVariant(l.border) : QVariant()},
            {QStringLiteral("borderWidth"), l.border.isValid() ? 1 : 0},
            {QStringLiteral("bar"), l.bar},
            {QStringLiteral("barColor"), l.barColor.isValid() ? l.barColor : none},
            {QStringLiteral("barX"), w - inset - barW},
            {QStringLiteral("barY"), inset},
            {QStringLiteral("barWidth"), barW},
            {QStringLiteral("barHeight"), h - inset - 1},
            {QStringLiteral("marker"), l.marker},
            {QStringLiteral("markerColor"), l.markerColor.isValid() ? l.markerColor : none},
            {QStringLiteral("markerX"), 0},
            {QStringLiteral("markerY"), l.markerSide ? 0.0 : std::floor((h - 1) / 2)},
            {QStringLiteral("markerWidth"), l.markerSide ? 2 : w},
            {QStringLiteral("markerHeight"), l.markerSide ? h : 1},
            {QStringLiteral("horizontalAlignment"), align},
            {QStringLiteral("textFormat"), int(Qt::PlainText)},
            {QStringLiteral("leftPadding"), leftPadding(column)},
            {QStringLiteral("rightPadding"), rightPadding(column)}};
}

// Reports what the last paint put on the canvas, shortened text included, and not what the model
// holds now. A row not drawn gives an empty string.
QString TradingDoMLadder::paintedText(int row, int column) const
{
    const auto it = m_drawn.constFind(row);
    if (it == m_drawn.cend() || column < 0 || column >= it->size())
        return {};
    return it->at(column).shown;
}

// Lays a text out once and keeps it with its width. The reference points into the cache, so it
// must be used before the next call, which may insert an entry or empty the cache.
const TradingDoMLadder::Glyphs &TradingDoMLadder::glyphs(const QString &text)
{
    auto it = m_glyphs.find(text);
    if (it != m_glyphs.end())
        return *it;
    // Prices and volumes repeat; a cache that outgrows a few screens starts again.
    if (m_glyphs.size() > 8000)
        m_glyphs.clear();
    Glyphs g;
    g.text.setTextFormat(Qt::PlainText);
    g.text.setPerformanceHint(QStaticText::AggressiveCaching);
    g.text.setText(text);
    g.text.prepare(QTransform(), m_font);
    g.width = QFontMetricsF(m_font).horizontalAdvance(text);
    return *m_glyphs.insert(text, g);
}

QString TradingDoMLadder::elided(const QString &text, qreal width)
{
    // The line break keeps text and width apart: without it, "1" at width 23 and "12" at width 3
    // would share the key "123".
    const QString key = text + QLatin1Char('\n') + QString::number(width);
    auto it = m_elided.constFind(key);
    if (it != m_elided.cend())
        return *it;
    if (m_elided.size() > 2000)
        m_elided.clear();
    return *m_elided.insert(key, QFontMetricsF(m_font).elidedText(text, Qt::ElideRight, width));
}

// Decides whether a cell is drawn again. Row height, font and paddings are not compared, so a
// change of these has to invalidate the canvas. A new field in Look that affects painting must be
// added here, or its change will not show.
bool TradingDoMLadder::Drawn::operator==(const Drawn &o) const
{
    const Look &a = look;
    const Look &b = o.look;
    return x == o.x && width == o.width && bar == o.bar && a.back == b.back && a.border == b.border
            && a.text == b.text && a.textColor == b.textColor && a.bar == b.bar
            && a.barColor == b.barColor && a.barInset == b.barInset && a.marker == b.marker
            && a.markerSide == b.markerSide && a.markerColor == b.markerColor;
}

// Asks the table for each width and lays the columns out from the left. Widths of 50, 0 and 40
// give a column at 0, none for the second, and one at 51. Columns starting beyond the item's width
// are left out.
void TradingDoMLadder::readColumns()
{
    m_columnsRead = true;
    m_columns.clear();
    qreal x = 0;
    for (int c = 0; m_table && c < TradingDoMModel::ColumnCount && x < width(); ++c) {
        QVariant w;
        QMetaObject::invokeMethod(m_table, "colWidth", Q_RETURN_ARG(QVariant, w), Q_ARG(QVariant, c));
        const qreal cw = w.toReal();
        // The table hides a column of no width and keeps one pixel between the others.
        if (cw <= 0)
            continue;
        m_columns.append({c, x, cw});
        x += cw + 1;
    }
}

void TradingDoMLadder::drawCell(QPainter *p, const QRectF &cell, int column, const Drawn &d)
{
    const Look &l = d.look;
    const qreal x = cell.x();
    const qreal top = cell.y();
    const qreal w = cell.width();
    const qreal h = cell.height();
    // The cell's own pixels, as the rows and columns split them.
    const QRect own(qRound(x), qRound(top), qRound(x + w) - qRound(x), qRound(top + h) - qRound(top));
    // The neighbours may not be drawn in this pass, so nothing of this cell may spill over onto
    // them.
    p->setClipRect(own);
    // The canvas still holds the cell's former content. It is wiped first, as a translucent or
    // unset background would let it show through.
    p->fillRect(own, m_values[Background1].c);
    // As the scene graph draws a bordered rectangle: the border inside the cell, then the fill.
    if (l.border.isValid()) {
        p->fillRect(QRectF(x, top, w, 1), l.border);
        p->fillRect(QRectF(x, top + h - 1, w, 1), l.border);
        p->fillRect(QRectF(x, top + 1, 1, h - 2), l.border);
        p->fillRect(QRectF(x + w - 1, top + 1, 1, h - 2), l.border);
        if (colorSet(l.back))
            p->fillRect(cell.adjusted(1, 1, -1, -1), l.back);
    } else if (colorSet(l.back)) {
        p->fillRect(cell, l.back);
    }
    if (l.bar && colorSet(l.barColor)) {
        const qreal inset = l.barInset ? 1 : 0;
        const qreal barW = (l.barInset ? w - 2 : w) * d.bar;
        p->fillRect(QRectF(x + w - inset - barW, top + inset, barW, h - inset - 1), l.barColor);
    }
    if (l.marker && colorSet(l.markerColor)) {
        if (l.markerSide)
            p->fillRect(QRectF(x, top, 2, h), l.markerColor);
        else
            p->fillRect(QRectF(x, top + std::floor((h - 1) / 2), w, 1), l.markerColor);
    }
    if (!d.shown.isEmpty()) {
        const Glyphs &g = glyphs(d.shown);
        const qreal left = leftPadding(column);
        const qreal avail = w - left - rightPadding(column);
        qreal tx = x + left;
        // Orders are centred, price and label start at the left, and all other columns end at the
        // right padding.
        if (column == Col::OrdersRole)
            tx += (avail - g.width) / 2;
        else if (column != Col::PriceRole && column != Col::LabelRole)
            tx += avail - g.width;
        p->setPen(l.textColor);
        p->drawStaticText(QPointF(tx, top + (h - m_lineHeight) / 2), g.text);
    }
}

// Runs while the scene graph syncs, with the GUI thread held, so the model and the members can be
// read directly. The software renderer paints from a canvas kept in the node; other renderers get
// the item's own canvas as a texture.
QSGNode *TradingDoMLadder::updatePaintNode(QSGNode *old, UpdatePaintNodeData *)
{
    QQuickWindow *w = QQuickItem::window();
    if (!w)
        return old;
    if (w->rendererInterface()->graphicsApi() == QSGRendererInterface::Software) {
        auto *node = static_cast<CanvasNode *>(old);
        if (!node) {
            node = new CanvasNode(w);
            // The new node's canvas is empty, so the records of what was drawn no longer hold.
            m_canvasValid = false;
        }
        drawCanvas(node->canvas);
        node->markDirty(QSGNode::DirtyMaterial);
        return node;
    }
    auto *node = static_cast<QSGImageNode *>(old);
    if (!node) {
        node = w->createImageNode();
        // Each paint sets a new texture; owning it lets the node delete the one it replaces.
        node->setOwnsTexture(true);
    }
    drawCanvas(m_canvas);
    node->setTexture(w->createTextureFromImage(m_canvas));
    node->setRect(QRectF(QPointF(0, 0), QSizeF(m_canvas.size())));
    return node;
}

void TradingDoMLadder::drawCanvas(QImage &canvas)
{
    if (!m_columnsRead) {
        readColumns();
        m_canvasValid = false;
    }
    // Measured from a laid out line with its leading, and used by drawCell to centre the text
    // vertically. The records are cleared because their cells were placed by the former height.
    if (m_lineHeight <= 0) {
        QTextLayout probe(QStringLiteral("0"), m_font);
        probe.beginLayout();
        QTextLine line = probe.createLine();
        line.setLeadingIncluded(true);
        probe.endLayout();
        m_lineHeight = line.height();
        m_drawn.clear();
    }
    const QSize size(std::max(1, int(std::ceil(width()))), std::max(1, int(std::ceil(height()))));
    const QColor back = m_values[Background1].c;
    // A marked area that covers the view counts as a full pass. The marks are copied and cleared
    // before drawing, so later ones go to the next frame.
    const bool partial = !m_dirtyAll && !m_dirty.contains(boundingRect().toAlignedRect());
    const QRectF dirty = m_dirty;
    m_dirty = QRect();
    m_dirtyAll = false;
    // The canvas keeps what was drawn; a scroll, a new size or a new background draws all.
    if (m_canvasValid && canvas.size() == size && m_canvasBack == back && m_canvasY != y())
        scrollCanvas(canvas);
    bool all = !partial;
    if (!m_canvasValid || canvas.size() != size || m_canvasY != y() || m_canvasBack != back) {
        if (canvas.size() != size)
            canvas = QImage(size, QImage::Format_RGB32);
        canvas.fill(back);
        m_canvasValid = true;
        m_canvasY = y();
        m_canvasBack = back;
        m_drawn.clear();
        all = true;
    }
    const QRectF clip = all ? boundingRect() : dirty;
    int viewFirst = 0, viewLast = -1;
    firstLastInView(0, height(), viewFirst, viewLast);
    if (!m_model || m_rowHeight <= 0)
        viewLast = -1;
    // Records of rows out of view are dropped, as their pixels are gone; kept, they would make a
    // row that returns look already drawn.
    for (auto it = m_drawn.begin(); it != m_drawn.end();) {
        if (it.key() < viewFirst || it.key() > viewLast)
            it = m_drawn.erase(it);
        else
            ++it;
    }
    int first = 0, last = -1;
    if (viewLast >= 0)
        firstLastInView(clip.top(), clip.bottom(), first, last);
    QPainter cp(&canvas);
    cp.setFont(m_font);
    for (int r = first; r <= last; ++r) {
        const qreal top = r * m_rowHeight - y();
        QList<Drawn> &drawn = m_drawn[r];
        if (drawn.isEmpty())
            drawn.resize(TradingDoMModel::ColumnCount);
        const DoMRow &row = m_model->rows.at(r);
        for (const Column &col : std::as_const(m_columns)) {
            Drawn d;
            d.look = look(r, col.column);
            d.x = col.x;
            d.width = col.width;
            const DoMCell *item = TradingDoMModel::cell(row, col.column);
            // The bar's length is recorded only if a bar is shown, so a changed histSize behind a
            // hidden bar does not redraw the cell.
            d.bar = d.look.bar && item ? item->histSize : 0;
            Drawn &was = drawn[col.column];
            if (was.valid && was == d)
                continue;
            // Left until after the comparison, so that text is measured and shortened only for
            // cells that will be drawn.
            d.shown = shownText(d.look, col.column, col.width);
            d.valid = true;
            drawCell(&cp, QRectF(col.x, top, col.width, m_rowHeight), col.column, d);
            was = d;
        }
    }
}

// Moves the kept picture after a scroll and leaves only the uncovered part to draw. It returns
// without touching anything when the step is a fraction of a pixel or as large as the canvas, and
// the caller then redraws all.
void TradingDoMLadder::scrollCanvas(QImage &canvas)
{
    const qreal dy = y() - m_canvasY;
    const int h = canvas.height();
    // Whole pixels only: a row keeps the same pixels once moved.
    if (dy != std::round(dy) || std::abs(dy) >= h)
        return;
    const int d = int(dy);
    const qsizetype line = canvas.bytesPerLine();
    uchar *bits = canvas.bits();
    if (d > 0)
        std::memmove(bits, bits + d * line, size_t((h - d) * line));
    else
        std::memmove(bits - d * line, bits, size_t((h + d) * line));
    QPainter cp(&canvas);
    cp.fillRect(d > 0 ? QRect(0, h - d, canvas.width(), d) : QRect(0, 0, canvas.width(), -d),
                m_canvasBack);
    cp.end();
    m_canvasY = y();
    // Rows that were partly out of view are drawn again.
    const qreal keptTop = d > 0 ? 0 : -d;
    const qreal keptBottom = d > 0 ? h - d : h;
    for (auto it = m_drawn.begin(); it != m_drawn.end();) {
        const qreal top = it.key() * m_rowHeight - y();
        if (qRound(top) < keptTop || qRound(top + m_rowHeight) > keptBottom)
            it = m_drawn.erase(it);
        else
            ++it;
    }
}

// The text as it goes on the canvas: empty if its colour is unset or the paddings leave no room,
// shortened if it is wider than the room left. A price column 60 wide at scale 1 has 60 - 15 = 45
// for its text.
QString TradingDoMLadder::shownText(const Look &l, int column, qreal width)
{
    if (l.text.isEmpty() || !colorSet(l.textColor))
        return {};
    const qreal avail = width - leftPadding(column) - rightPadding(column);
    if (avail <= 0)
        return {};
    return glyphs(l.text).width > avail ? elided(l.text, avail) : l.text;
}
