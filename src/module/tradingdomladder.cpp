/*
 * Paints the visible rows of the ladder model into a single item. Colours, switches and marker
 * rows are properties of a window and a table object: connectSource subscribes to their notify
 * signals, readValue copies them into m_values, and valueChanged repaints as few rows as it can.
 * paint() reads the column layout if it is marked unread, asks look() for the appearance of each
 * cell and draws it, while cellLook() returns the same appearance as a map. Row r starts at r *
 * m_rowHeight - y(), so painting, hit testing and partial updates all treat y() as the scroll
 * offset.
 */
#include "module/tradingdomladder.h"

#include "module/tradingdommodel.h"
#include "module/tradingdommodeltypes.h"

#include <QMetaProperty>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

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
    "lOrderSizeText", "lPositionPriceBuy", "lPositionPriceSell", "lastVisCol"};

// Both an invalid colour and Qt::transparent mean that nothing is painted. The comparison is with
// that exact value, so red with alpha 0 still counts as set.
bool colorSet(const QColor &c)
{
    return c.isValid() && c != QColor(Qt::transparent);
}

// A minus may be the plain hyphen or the Unicode sign U+2212, and a value counts as negative with
// either.
bool isNegText(const QString &t)
{
    return t.contains(QLatin1Char('-')) || t.contains(QChar(0x2212));
}

// A colour as the model's colour roles hand it over: without its alpha, except transparent.
QColor roleColor(const QColor &c)
{
    if (!c.isValid() || c == QColor(Qt::transparent))
        return c;
    // Half-transparent red with alpha 128 thus becomes the same red with alpha 255.
    QColor o = c;
    o.setAlpha(255);
    return o;
}

} // namespace

TradingDoMLadder::TradingDoMLadder(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    // The same key indexes KeyNames and m_values. This check covers the number of names only, so a
    // new key must also be put at the matching place in both lists.
    static_assert(sizeof(KeyNames) / sizeof(KeyNames[0]) == KeyCount, "a name for every key");
    setOpaquePainting(true);
    // Black stands in until a window is set and readValue brings its own Background1, which also
    // becomes the fill colour.
    m_values[Background1].c = Qt::black;
    setFillColor(Qt::black);
}

QObject *TradingDoMLadder::model() const
{
    return m_model;
}

void TradingDoMLadder::setModel(QObject *model)
{
    // An object of another type casts to null and is treated as no model, leaving the ladder
    // without rows.
    auto *m = qobject_cast<TradingDoMModel *>(model);
    if (m == m_model)
        return;
    if (m_model)
        disconnect(m_model, nullptr, this, nullptr);
    m_model = m;
    // The layout table's rows must follow the same model as the painted ones, and the remembered
    // texts belong to the old model.
    m_rows.setSource(m);
    m_painted.clear();
    if (m) {
        // Only the row range is used; a change in one column repaints the whole width of its rows.
        connect(m, &QAbstractItemModel::dataChanged, this,
                [this](const QModelIndex &tl, const QModelIndex &br) { updateRows(tl.row(), br.row()); });
        // Rows put in or taken out shift the ones below them, and these signals are rare next to
        // dataChanged, so the entire item is repainted.
        const auto all = [this] { update(); };
        connect(m, &QAbstractItemModel::rowsInserted, this, all);
        connect(m, &QAbstractItemModel::rowsRemoved, this, all);
        connect(m, &QAbstractItemModel::rowsMoved, this, all);
        connect(m, &QAbstractItemModel::modelReset, this, all);
        connect(m, &QAbstractItemModel::layoutChanged, this, all);
    }
    update();
    emit modelChanged();
}

// Subscribes to the keys between firstKey and lastKey that belong to source. The caller must store
// source in m_window or m_table first, because comparisons with these two decide which signal map
// and which keys apply.
void TradingDoMLadder::connectSource(QObject *source, int firstKey, int lastKey)
{
    QHash<int, int> &signalKeys = source == m_window ? m_windowSignals : m_tableSignals;
    signalKeys.clear();
    // The slot is found by its text, so sourceValueChanged has to keep this name, take no
    // arguments and remain a slot.
    const int slot = metaObject()->indexOfSlot("sourceValueChanged()");
    for (int k = firstKey; k <= lastKey; ++k) {
        // CurrentUserRow and LastVisCol come from the table and the other keys from the window.
        // The test skips a key when key and source do not belong together.
        if ((k == CurrentUserRow || k == LastVisCol) != (source == m_table))
            continue;
        const QMetaObject *mo = source->metaObject();
        const int index = mo->indexOfProperty(KeyNames[k]);
        // A property the source does not have is left out, and its value in m_values stays as it
        // was.
        if (index < 0)
            continue;
        const QMetaProperty prop = mo->property(index);
        if (prop.hasNotifySignal()) {
            signalKeys.insert(prop.notifySignalIndex(), k);
            QMetaObject::connect(source, prop.notifySignalIndex(), this, slot);
        }
        // A notify signal reports only later changes, so the present value is read at once. This
        // also covers properties that have no such signal.
        readValue(k);
    }
}

void TradingDoMLadder::setWindow(QObject *window)
{
    if (window == m_window)
        return;
    if (m_window)
        disconnect(m_window, nullptr, this, nullptr);
    m_window = window;
    if (window)
        connectSource(window, 0, KeyCount - 1);
    update();
    emit windowChanged();
}

void TradingDoMLadder::setTable(QObject *table)
{
    if (table == m_table)
        return;
    if (m_table)
        disconnect(m_table, nullptr, this, nullptr);
    m_table = table;
    if (table)
        connectSource(table, 0, KeyCount - 1);
    // The column widths come from the table, so they have to be asked again along with the
    // repaint.
    relayout();
    emit tableChanged();
}

void TradingDoMLadder::setRowHeight(qreal h)
{
    if (qFuzzyCompare(h, m_rowHeight))
        return;
    m_rowHeight = h;
    update();
    emit rowHeightChanged();
}

void TradingDoMLadder::setScaleFactor(qreal f)
{
    if (qFuzzyCompare(f, m_scale))
        return;
    m_scale = f;
    update();
    emit scaleFactorChanged();
}

void TradingDoMLadder::setFont(const QFont &font)
{
    if (font == m_font)
        return;
    m_font = font;
    // Glyphs, shortened texts and line height were all measured with the old font. A line height
    // of 0 makes paint() measure it again.
    m_glyphs.clear();
    m_elided.clear();
    m_lineHeight = 0;
    update();
    emit fontChanged();
}

// Only marks the columns as unread. The widths are fetched in the next paint(), so several calls
// before it cost one reading.
void TradingDoMLadder::relayout()
{
    m_columnsRead = false;
    update();
}

void TradingDoMLadder::setHover(int row, int column)
{
    if (row == m_hoverRow && column == m_hoverCol)
        return;
    const int old = m_hoverRow;
    m_hoverRow = row;
    m_hoverCol = column;
    // Both rows need it: the old one still shows the hover colour and the new one does not yet.
    updateRow(old);
    updateRow(row);
    emit hoverChanged();
}

// One slot serves all properties of both sources: sender() picks the signal map and the signal
// index picks the key. It therefore works only when called through a signal.
void TradingDoMLadder::sourceValueChanged()
{
    const QHash<int, int> &signalKeys = sender() == m_window ? m_windowSignals : m_tableSignals;
    const auto it = signalKeys.constFind(senderSignalIndex());
    if (it == signalKeys.cend()) {
        update();
        return;
    }
    // The old value is kept because valueChanged needs the row a marker left as well as the one it
    // reached.
    const Value old = m_values[*it];
    readValue(*it);
    valueChanged(*it, old);
}

void TradingDoMLadder::readValue(int key)
{
    QObject *source = key == CurrentUserRow || key == LastVisCol ? m_table : m_window;
    if (!source)
        return;
    const QVariant v = source->property(KeyNames[key]);
    Value &value = m_values[key];
    // The value is stored in all four forms at once, so look() can take the form it needs without
    // converting a QVariant for each cell.
    value.i = v.toInt();
    value.b = v.toBool();
    value.c = v.value<QColor>();
    value.s = v.toString();
    if (key == Background1)
        setFillColor(value.c);
}

void TradingDoMLadder::valueChanged(int key, const Value &old)
{
    const Value &now = m_values[key];
    // Keys up to LastRowKey hold row numbers. A marker going from row 40 to 43 repaints 40 to 43,
    // including the rows between, whose shading depends on which side of the marker they are. A
    // negative row means no marker, so there is no range and everything is repainted.
    if (key <= LastRowKey) {
        // The rows a marker moves over are the only ones whose look changes.
        if (old.i < 0 || now.i < 0)
            update();
        else
            updateRows(std::min(old.i, now.i), std::max(old.i, now.i));
        return;
    }
    switch (key) {
    // These values show up in one row each, so only the row of the matching marker is repainted.
    // Colours and switches affect all rows and take the default.
    case OpenPos: updateRow(m_values[OpenPosPriceRow].i); break;
    case MoveOrderTxt:
    case MoveOrderColor: updateRow(m_values[MoveOrderRow].i); break;
    case LastTradeSizeVal:
    case PriceTxtMaxLen: updateRow(m_values[LastPriceRow].i); break;
    default: update(); break;
    }
}

int TradingDoMLadder::rowCount() const
{
    return m_model ? int(m_model->rows.size()) : 0;
}

// Gives the rows touched by a vertical stretch of the item, partly visible ones included. With y()
// at 250, a row height of 20 and a stretch from 0 to 400, first is floor(12.5) = 12 and last is
// ceil(32.5) - 1 = 32. If nothing is in view last is below first, so loops over the result do not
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

// Cuts the range down to the rows in view, so changes outside it cost no repaint. The rectangle is
// then widened to whole pixels so that rows at fractional positions are covered fully.
void TradingDoMLadder::updateRows(int first, int last)
{
    int a = 0, b = -1;
    firstLastInView(0, height(), a, b);
    first = std::max(first, a);
    last = std::min(last, b);
    if (first > last)
        return;
    const qreal top = first * m_rowHeight - y();
    const QRectF rows(0, top, width(), (last - first + 1) * m_rowHeight);
    update(rows.intersected(boundingRect()).toAlignedRect());
}

void TradingDoMLadder::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickPaintedItem::geometryChange(newGeometry, oldGeometry);
    // paint() stops collecting columns at the item's width, so a wider item may have room for more
    // of them.
    if (newGeometry.width() != oldGeometry.width())
        m_columnsRead = false;
    // Position matters as well as size: a new y() puts other rows into view.
    update();
}

const TradingDoMLadder::Column *TradingDoMLadder::columnOf(int column) const
{
    for (const Column &c : m_columns) {
        if (c.column == column)
            return &c;
    }
    return nullptr;
}

// Returns column and row as x and y, or -1 for both when the point is outside the item, below the
// last row or on the one-pixel gap between columns. Columns are known only after a paint has read
// them.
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

QRectF TradingDoMLadder::cellRect(int row, int column) const
{
    const Column *c = columnOf(column);
    if (!c || row < 0 || row >= rowCount() || m_rowHeight <= 0)
        return {};
    const QRectF r(c->x, row * m_rowHeight - y(), c->width, m_rowHeight);
    // A row scrolled out of view gives an empty rectangle, which cellLook takes as no cell.
    return r.intersects(boundingRect()) ? r : QRectF();
}

// The row that holds the largest value of a column, or -1 for columns without such a mark.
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

// Works out a cell's appearance without drawing. Later steps override earlier ones: row
// background, column colours, largest-value mark, price markers, then the cell's own limit
// colours. Keep this order when adding a case.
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
    // Row numbers grow as the price falls, so a last row at or below the open row on screen means
    // a falling session. With open at 10 and last at 14, rows 10 to 14 get the narrow
    // TodaySideDown strip.
    if (column == Col::PriceRole && b(TodaySide) && open >= 0 && lastRow >= 0) {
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
    // The order being moved takes over its cell completely; the row's own orders are not shown
    // there meanwhile.
    if (column == Col::OrdersRole && r == i(MoveOrderRow)) {
        res.back = c(MoveOrderColor);
        res.text = m_values[MoveOrderTxt].s;
        res.textColor = c(OrderSizeText);
        return res;
    }
    const bool neg = isNegText(t);
    const bool hovered = r == m_hoverRow && column == m_hoverCol;
    switch (column) {
    case Col::PriceRole:
        // A high row of -1 never matches, as no row lies before it. The low row counts only above
        // 0, so a value of 0 or less shades nothing below it.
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
        // Without IsSelfDelta the column gets neutral colours; with it, the colours follow the
        // sign of the text.
        if (!b(IsSelfDelta)) {
            if (!empty) {
                res.textColor = c(TodayText);
                res.barColor = c(TodayHist);
            }
            break;
        }
        [[fallthrough]]; // by sign, as the session delta
    case Col::TodayDeltaRole:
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
            res.textColor = neg ? QColor(0x80, 0, 0) : QColor(0, 0x80, 0);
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
    // In the row of the largest value the text, bar and border colours replace those of the
    // column. The background is left alone.
    const bool isMax = mr >= 0 && r == mr;
    if (isMax) {
        res.textColor = c(MaxVolText);
        res.barColor = c(MaxVolHist);
        res.border = c(MaxVolHist);
    }
    // An empty cell keeps its background, border and marker, but gets no text, bar or limit
    // colours.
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
    // For the background the last match wins: last price, then the open position, then best bid
    // and best ask. A last price row that also holds the position shows the position's colour.
    if (column == Col::PriceRole) {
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
        if (r == lastRow) {
            res.textColor = c(LastPriceText);
            if (b(LastTradeSize)) {
                // Pads the price to the longest price text plus two spaces, so the trade size
                // starts at the same place for short and long prices. With PriceTxtMaxLen 7 and a
                // price of 4 characters, 2 + 3 = 5 spaces of U+2000 are added.
                const int pad = 2 + std::max(0, i(PriceTxtMaxLen) - int(t.size()));
                res.text = t + QString(pad, QChar(0x2000)) + m_values[LastTradeSizeVal].s;
            }
            return res;
        }
    }
    const bool apply = item && item->limit.isApply;
    bool limitBorder = false;
    // The back colour of a limit goes to the bar, not to the cell. Its border gives way to that of
    // the largest value, whereas its font colour, set further down, wins over it.
    if (apply) {
        if (colorSet(item->limit.back))
            res.barColor = item->limit.back;
        if (!isMax && colorSet(item->limit.border)) {
            res.border = item->limit.border;
            limitBorder = true;
        }
    }
    const bool hasBar = item && item->histSize > 0;
    // A bar needs the column's switch, a size above 0 and a valid colour. It is drawn one pixel
    // inwards when the cell has a limit border, or when a limit applies in the row of the largest
    // value, so that it does not cover the border.
    if (showBar && hasBar && res.barColor.isValid()) {
        res.bar = true;
        res.barInset = limitBorder || (isMax && apply);
    }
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

// The last visible column gets the wider margin of 15 instead of 5, so a change of LastVisCol
// moves the texts of two columns.
qreal TradingDoMLadder::rightPadding(int column) const
{
    if (column == Col::PriceRole || column == Col::LabelRole || column == Col::OrdersRole)
        return 0;
    return (column == m_values[LastVisCol].i ? 15 : 5) * m_scale;
}

// Must use the same geometry as paint(), with positions relative to the cell. An empty map means
// that the cell is not in view.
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
    // Bars grow from the right edge. A cell 62 wide with histSize 0.5 and an inset gives (62 - 2)
    // * 0.5 = 30, and barX is 62 - 1 - 30 = 31.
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

// The text as last drawn, shortened if it did not fit. It is empty for a row out of view and for a
// cell drawn without text.
QString TradingDoMLadder::paintedText(int row, int column) const
{
    const auto it = m_painted.constFind(row);
    if (it == m_painted.cend() || column < 0 || column >= it->size())
        return {};
    return it->at(column);
}

// The reference points into the cache, so use it before the next call: that call may insert or
// clear and leave it dangling.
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
    // The same text may be shortened for columns of different widths, so the width is part of the
    // key, with a line break to keep the two apart.
    const QString key = text + QLatin1Char('\n') + QString::number(width);
    auto it = m_elided.constFind(key);
    if (it != m_elided.cend())
        return *it;
    if (m_elided.size() > 2000)
        m_elided.clear();
    return *m_elided.insert(key, QFontMetricsF(m_font).elidedText(text, Qt::ElideRight, width));
}

void TradingDoMLadder::paintBack(QPainter *p, const QRectF &cell, const Look &l)
{
    const qreal x = cell.x();
    const qreal top = cell.y();
    const qreal w = cell.width();
    const qreal h = cell.height();
    // As the scene graph draws a bordered rectangle: the border inside the cell, then the fill.
    if (l.border.isValid()) {
        p->fillRect(QRectF(x, top, w, 1), l.border);
        p->fillRect(QRectF(x, top + h - 1, w, 1), l.border);
        p->fillRect(QRectF(x, top + 1, 1, h - 2), l.border);
        p->fillRect(QRectF(x + w - 1, top + 1, 1, h - 2), l.border);
        // The fill leaves out the outer pixel, as it would otherwise cover the border just drawn.
        if (colorSet(l.back))
            p->fillRect(cell.adjusted(1, 1, -1, -1), l.back);
    } else if (colorSet(l.back)) {
        p->fillRect(cell, l.back);
    }
}

void TradingDoMLadder::paint(QPainter *p)
{
    if (!m_columnsRead) {
        m_columnsRead = true;
        m_columns.clear();
        qreal x = 0;
        // Columns are collected from the left until the item's width is used up. Each entry keeps
        // its own column number, because hidden columns make the list shorter than the model's.
        for (int c = 0; m_table && c < TradingDoMModel::ColumnCount && x < width(); ++c) {
            QVariant w;
            // If the call fails, w stays empty and counts as width 0, so the column is treated
            // like a hidden one.
            QMetaObject::invokeMethod(m_table, "colWidth", Q_RETURN_ARG(QVariant, w), Q_ARG(QVariant, c));
            const qreal cw = w.toReal();
            // The table hides a column of no width and keeps one pixel apart from the next.
            if (cw <= 0)
                continue;
            m_columns.append({c, x, cw});
            x += cw + 1;
        }
    }
    if (!m_model || m_rowHeight <= 0)
        return;
    // Measured once per font on a single digit, leading included, so all texts share one line
    // height whatever characters they hold.
    if (m_lineHeight <= 0) {
        QTextLayout probe(QStringLiteral("0"), m_font);
        probe.beginLayout();
        QTextLine line = probe.createLine();
        line.setLeadingIncluded(true);
        probe.endLayout();
        m_lineHeight = line.height();
    }
    // A painter without a clip reports an empty rectangle, which here stands for the whole item.
    const QRectF clip = p->clipBoundingRect().isEmpty() ? boundingRect() : p->clipBoundingRect();
    int first = 0, last = -1;
    firstLastInView(clip.top(), clip.bottom(), first, last);
    int viewFirst = 0, viewLast = -1;
    firstLastInView(0, height(), viewFirst, viewLast);
    // The remembered texts are trimmed to the view, not to the clip: a partial repaint leaves the
    // other visible rows on screen, and their texts still hold.
    for (auto it = m_painted.begin(); it != m_painted.end();) {
        if (it.key() < viewFirst || it.key() > viewLast)
            it = m_painted.erase(it);
        else
            ++it;
    }
    p->setFont(m_font);
    for (int r = first; r <= last; ++r) {
        const qreal top = r * m_rowHeight - y();
        QList<QString> &texts = m_painted[r];
        // Cleared before drawing, so a cell that has become empty does not keep its former text
        // for paintedText().
        texts.fill(QString(), TradingDoMModel::ColumnCount);
        const DoMRow &row = m_model->rows.at(r);
        for (const Column &col : std::as_const(m_columns)) {
            if (col.x > clip.right() || col.x + col.width < clip.left())
                continue;
            const QRectF cell(col.x, top, col.width, m_rowHeight);
            const Look l = look(r, col.column);
            paintBack(p, cell, l);
            if (l.bar && colorSet(l.barColor)) {
                const DoMCell *item = TradingDoMModel::cell(row, col.column);
                const qreal inset = l.barInset ? 1 : 0;
                const qreal barW = (l.barInset ? col.width - 2 : col.width) * (item ? item->histSize : 0);
                p->fillRect(QRectF(col.x + col.width - inset - barW, top + inset, barW, m_rowHeight - inset - 1),
                            l.barColor);
            }
            if (l.marker && colorSet(l.markerColor)) {
                if (l.markerSide)
                    p->fillRect(QRectF(col.x, top, 2, m_rowHeight), l.markerColor);
                else
                    p->fillRect(QRectF(col.x, top + std::floor((m_rowHeight - 1) / 2), col.width, 1),
                                l.markerColor);
            }
            if (l.text.isEmpty() || !colorSet(l.textColor))
                continue;
            const qreal left = leftPadding(col.column);
            const qreal avail = col.width - left - rightPadding(col.column);
            if (avail <= 0)
                continue;
            const Glyphs *g = &glyphs(l.text);
            QString shown = l.text;
            // Shortens only texts that do not fit. The width is read from g before glyphs() is
            // called again, since the second call may invalidate the first reference.
            if (g->width > avail) {
                shown = elided(l.text, avail);
                if (shown.isEmpty())
                    continue;
                g = &glyphs(shown);
            }
            qreal tx = col.x + left;
            // Orders are centred, price and label start at the left padding, and the other columns
            // end at the right padding.
            if (col.column == Col::OrdersRole)
                tx += (avail - g->width) / 2;
            else if (col.column != Col::PriceRole && col.column != Col::LabelRole)
                tx += avail - g->width;
            p->setPen(l.textColor);
            // Centres the line vertically: a row height of 20 and a line height of 14 put the text
            // 3 pixels below the top of the row.
            p->drawStaticText(QPointF(tx, top + (m_rowHeight - m_lineHeight) / 2), g->text);
            texts[col.column] = shown;
        }
    }
}
