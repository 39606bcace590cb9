/*
 * Serves the ladder's rows to the views as a flat table and keeps the number of change signals
 * low. Cells are written straight into the rows and then marked; flushChangedRows() turns the
 * marks into dataChanged signals. Inserting, removing or resetting rows drops the row marks,
 * because they are plain row numbers. Growth at either end goes through reserveRoom(), which keeps
 * spare places around the rows in a buffer it remembers by start and capacity. Price lookup relies
 * on the rows being sorted from the highest price down.
 */
#include "module/tradingdom/tradingdommodel.h"

#include "module/tradingdom/tradingdommodeltypes.h"
#include "models/pricelevellist.h"
#include "app/tnutils.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

using Col = TradingDoMModelTypes;

namespace {

// These numbers overlap Qt's built-in roles 0 to 6, for instance 6 is also Qt::FontRole. The model
// is therefore meant for delegates that ask by the names in roleNames().
enum Roles {
    DisplayRole = 0,
    DataColorRole = 1,
    HistSizeRole = 2,
    OrderColor1Role = 3,
    OrderColor2Role = 4,
    LabelBackColorRole = 5,
    LabelTextColorRole = 6
};

} // namespace

int TradingDoMModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(rows.size());
}

int TradingDoMModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

// The pointer leads into the given row and is good only as long as that row stays where it is.
const DoMCell *TradingDoMModel::cell(const DoMRow &row, int column)
{
    switch (column) {
    case Col::TodayVolRole: return &row.todayVol;
    case Col::LastTradeRole: return &row.lastTrade;
    case Col::BidRole: return &row.bid;
    case Col::LastSellRole: return &row.lastSell;
    case Col::SellFlowRole: return &row.sellFlow;
    case Col::BuyFlowRole: return &row.buyFlow;
    case Col::LastBuyRole: return &row.lastBuy;
    case Col::AskRole: return &row.ask;
    case Col::SelfDeltaRole: return &row.selfDelta;
    case Col::LastDayRole: return &row.lastDayVol;
    case Col::WeekRole: return &row.weekVol;
    case Col::LastWeekRole: return &row.lastWeekVol;
    case Col::MonthRole: return &row.monthVol;
    case Col::LastMonthRole: return &row.lastMonthVol;
    case Col::ContractRole: return &row.contractVol;
    case Col::TodayDeltaRole: return &row.todayDelta;
    case Col::TodayTradesRole: return &row.todayTrades;
    default: return nullptr; // profit/loss, orders, price and label have no cell
    }
}

const QString &TradingDoMModel::textOf(const DoMRow &row, int column)
{
    switch (column) {
    case Col::TotalPLRole: return row.totalPLText;
    case Col::OrdersRole: return row.ordersText;
    case Col::PriceRole: return row.priceText;
    case Col::LabelRole: return row.labelText;
    default: break;
    }
    // The result is returned by reference, so the empty text has to outlive the call.
    static const QString none;
    const DoMCell *item = cell(row, column);
    return item ? item->text : none;
}

QVariant TradingDoMModel::data(const QModelIndex &index, int role) const
{
    const int r = index.row();
    const int c = index.column();
    // An invalid index has row and column -1 and ends here too.
    if (r < 0 || r >= rows.size() || c < 0 || c >= ColumnCount)
        return QString();
    const DoMRow &row = rows.at(r);
    const DoMCell *item = cell(row, c);
    switch (role) {
    case DisplayRole:
        return textOf(row, c);
    case DataColorRole:
        // Columns without a cell get a default LimitApplyG, so the role has the same type in each
        // column.
        return QVariant::fromValue(item ? LimitApplyG(item->limit) : LimitApplyG());
    case HistSizeRole:
        return item ? QVariant(item->histSize) : QVariant(0);
    // The order and label colors belong to the row, so each column of a row gives the same answer.
    case OrderColor1Role: return TnUtils::ColorToStr(row.orderColor1);
    case OrderColor2Role: return TnUtils::ColorToStr(row.orderColor2);
    case LabelBackColorRole: return TnUtils::ColorToStr(row.labelBackColor);
    case LabelTextColorRole: return TnUtils::ColorToStr(row.labelTextColor);
    default:
        // Qt's own view hints (alignment, size hint ...) have no value: an empty text
        // would be read as a malformed hint.
        return role < Qt::UserRole ? QVariant() : QVariant(QString());
    }
}

QHash<int, QByteArray> TradingDoMModel::roleNames() const
{
    return {{DisplayRole, "display"},
            {DataColorRole, "role_data_color"},
            {HistSizeRole, "role_hist_size"},
            {OrderColor1Role, "role_order_color1"},
            {OrderColor2Role, "role_order_color2"},
            {LabelBackColorRole, "role_label_back_color"},
            {LabelTextColorRole, "role_label_text_color"}};
}

// A binary search. With prices 103, 102, 101, 100 and 101 asked for, lo and hi go from 0 and 4 to
// 0 and 2, then 2 and 2, and row 2 matches. For 101.5 the search also ends at row 2, but the price
// there differs and the result is -1.
int TradingDoMModel::rowOfPrice(double price) const
{
    if (std::isnan(price))
        return -1;
    // Descending prices: the first row whose price is not above the given one.
    int lo = 0;
    int hi = int(rows.size());
    while (lo < hi) {
        const int mid = lo + (hi - lo) / 2;
        const double p = rows.at(mid).price;
        // A row a rounding error above the price counts as equal; without that check the search
        // would step past it and report -1.
        if (p > price && !isPriceEqual(p, price))
            lo = mid + 1;
        else
            hi = mid;
    }
    // lo equals the row count when the price lies below the last row or there are no rows, so the
    // bound is tested before the row is read.
    if (lo < rows.size() && isPriceEqual(rows.at(lo).price, price))
        return lo;
    return -1;
}

void TradingDoMModel::markRowChanged(int row)
{
    if (row < 0 || row >= rows.size())
        return;
    if (!changedRows)
        changedRows.emplace();
    changedRows->insert(row);
}

void TradingDoMModel::flushChangedRows()
{
    const int n = int(rows.size());
    const int changed = changedRows ? int(changedRows->size()) : 0;
    const bool all = allChanged;
    const bool bars = barsChanged;
    // Cleared before the signals go out, so a mark made by a slot during the flush is kept for the
    // next one.
    allChanged = barsChanged = false;
    // With 40 rows the limit is 10: ten marks give ten signals, eleven give one for the table.
    // Below 4 rows the limit is 0, so a single mark is enough, except in a table of one row.
    if (n >= 1 && (all || (n >= 2 && changed > n / 4))) {
        changedRows.reset();
        emit dataChanged(index(0, 0), index(n - 1, ColumnCount - 1));
        return;
    }
    if (n >= 1 && bars)
        emit dataChanged(index(0, 0), index(n - 1, ColumnCount - 1), {HistSizeRole});
    if (!changedRows)
        return;
    // The set is taken out and the member emptied before the loop, so a slot that marks rows
    // cannot change the set being walked.
    const QSet<int> pending = std::move(*changedRows);
    changedRows.reset();
    for (int row : pending) {
        if (row >= 0 && row < n)
            emit dataChanged(index(row, 0), index(row, ColumnCount - 1));
    }
}

// Sends at once, past the marks, and does not check the range; the caller gives existing rows.
void TradingDoMModel::emitColumnChanged(int column, int firstRow, int lastRow)
{
    emit dataChanged(index(firstRow, column), index(lastRow, column));
}

// Between this and endReset() the rows may be changed freely. The two calls must come in pairs.
void TradingDoMModel::beginReset()
{
    beginResetModel();
}

void TradingDoMModel::endReset()
{
    changedRows.reset();
    allChanged = barsChanged = false;
    endResetModel();
}

void TradingDoMModel::clearRows()
{
    beginResetModel();
    rows.clear();
    changedRows.reset();
    allChanged = barsChanged = false;
    endResetModel();
}

void TradingDoMModel::insertRowsAt(int first, QList<DoMRow> fresh)
{
    first = std::clamp(first, 0, int(rows.size()));
    if (fresh.isEmpty())
        return;
    // Marks name rows by number; the moved rows are repainted by the next full refresh.
    changedRows.reset();
    // Taken now, because fresh is empty or unspecified once it has been moved from.
    const qsizetype count = fresh.size();
    // A ladder grows by thousands of rows at either end: the rows there stay where they are.
    if (first == 0)
        reserveRoom(count, 0);
    else if (first == rows.size())
        reserveRoom(0, count);
    // Qt wants the announcement before the rows change, with an inclusive last row: 3 rows at 5
    // are announced as 5 to 7.
    beginInsertRows(QModelIndex(), first, first + int(count) - 1);
    if (first == rows.size()) {
        rows.append(std::move(fresh));
    } else {
        rows.insert(first, count, DoMRow());
        std::move(fresh.begin(), fresh.end(), rows.begin() + first);
    }
    endInsertRows();
}

// fill runs between the begin and end of the insertion and writes through a pointer into the list,
// so it must not add or remove rows itself.
void TradingDoMModel::growRows(bool atTop, int count, const std::function<void(DoMRow &, int)> &fill)
{
    if (count <= 0)
        return;
    changedRows.reset();
    const int first = atTop ? 0 : int(rows.size());
    if (atTop)
        reserveRoom(count, 0);
    else
        reserveRoom(0, count);
    beginInsertRows(QModelIndex(), first, first + count - 1);
    rows.insert(first, count, DoMRow());
    DoMRow *fresh = rows.data() + first;
    for (int i = 0; i < count; ++i)
        fill(fresh[i], i);
    endInsertRows();
}

// Counts the free places ahead of the first row. If the list has since moved to another buffer,
// the remembered start no longer applies and the answer is 0.
qsizetype TradingDoMModel::roomAbove() const
{
    // std::less gives a defined order even for pointers into different buffers, which a plain <
    // does not.
    const std::less<const DoMRow *> before;
    const DoMRow *begin = rows.constData();
    if (!bufferStart || rows.capacity() != bufferCapacity || before(begin, bufferStart)
        || before(bufferStart + bufferCapacity, begin + rows.size()))
        return 0;
    return begin - bufferStart;
}

qsizetype TradingDoMModel::roomBelow() const
{
    if (!bufferStart || rows.capacity() != bufferCapacity)
        return 0;
    // With a capacity of 100, 20 places above and 50 rows, 30 remain below.
    return std::max<qsizetype>(0, bufferCapacity - roomAbove() - rows.size());
}

void TradingDoMModel::reserveRoom(qsizetype above, qsizetype below)
{
    above = std::max<qsizetype>(above, 0);
    below = std::max<qsizetype>(below, 0);
    const qsizetype n = rows.size();
    const qsizetype hasAbove = roomAbove();
    const qsizetype hasBelow = roomBelow();
    if (hasAbove >= above && hasBelow >= below)
        return;
    // Moving inside the buffer needs an unshared list; writing to a shared one would copy it into
    // a new buffer.
    if (n > 0 && rows.isDetached() && hasAbove + hasBelow >= above + below) {
        // Enough room in all: the rows are moved along inside the buffer, whose pages are
        // already mapped.
        if (hasAbove < above) {
            // With 4 places above and 20 below, asking for 10 and 5 gives k = 6. Six rows are
            // added at the end, the rows move down by six and the first six are dropped, which
            // leaves 10 above and 14 below.
            const qsizetype k = above - hasAbove;
            rows.insert(n, k, DoMRow());
            // Source and target overlap and the target lies further down, so the move has to run
            // from the back.
            std::move_backward(rows.begin(), rows.begin() + n, rows.end());
            rows.remove(0, k);
        } else {
            const qsizetype k = below - hasBelow;
            rows.insert(0, k, DoMRow());
            // Here the target lies further up, so the move runs from the front.
            std::move(rows.begin() + k, rows.end(), rows.begin());
            rows.remove(n, k);
        }
        return;
    }
    // A new buffer; the room the old one had on the other side is kept.
    above = std::max(above, hasAbove);
    below = std::max(below, hasBelow);
    QList<DoMRow> buffer;
    reserveRows(buffer, above + n + below);
    // Noted while the list still begins at the buffer's start; after the placeholders are removed,
    // constData() points further in.
    const DoMRow *start = buffer.constData();
    // Placeholders above the rows, dropped again: the list then starts `above` rows into
    // its buffer, and rows put in at the top take their places. An empty list starts at
    // the buffer's start.
    const bool placeholders = above > 0 && n > 0;
    if (placeholders)
        buffer.resize(above);
    buffer.append(std::move(rows));
    if (placeholders)
        buffer.remove(0, above);
    rows = std::move(buffer);
    bufferStart = start;
    // Read from the finished list, since the capacity may be larger than what was asked for.
    bufferCapacity = rows.capacity();
}

void TradingDoMModel::removeRowsAt(int first, int count)
{
    first = std::max(first, 0);
    // Cuts the count to the rows that exist: 5 rows from row 8 of 10 become 2.
    count = std::min(count, int(rows.size()) - first);
    if (count <= 0)
        return;
    changedRows.reset();
    beginRemoveRows(QModelIndex(), first, first + count - 1);
    rows.remove(first, count);
    endRemoveRows();
}

void TradingDoMModel::replaceRows(QList<DoMRow> fresh)
{
    // Told as rows out and rows in: the one reset of a refresh tick stays the only one.
    removeRowsAt(0, int(rows.size()));
    insertRowsAt(0, std::move(fresh));
}

void TradingDoMModel::reserveRows(QList<DoMRow> &list, qsizetype count)
{
    const DoMRow *before = list.constData();
    list.reserve(count);
    // The buffer was already large enough, so there are no fresh pages to map.
    if (list.constData() == before)
        return;
#if defined(__linux__) && defined(MADV_POPULATE_WRITE)
    // A hint only: huge pages where the kernel has them, the rest mapped in one call.
    constexpr size_t kMin = 256 * 1024;
    const size_t bytes = size_t(list.capacity()) * sizeof(DoMRow);
    if (bytes < kMin)
        return;
    const uintptr_t page = uintptr_t(sysconf(_SC_PAGESIZE));
    // The start is rounded up and the end down to whole pages, so that memory beside the buffer is
    // left alone: with pages of 4096, 5000 to 20000 becomes 8192 to 16384.
    const uintptr_t begin = (uintptr_t(list.constData()) + page - 1) & ~(page - 1);
    const uintptr_t end = (uintptr_t(list.constData()) + bytes) & ~(page - 1);
    if (end <= begin)
        return;
#if defined(MADV_HUGEPAGE)
    // Comes before the populate call, so that the pages mapped there can already be huge ones.
    madvise(reinterpret_cast<void *>(begin), end - begin, MADV_HUGEPAGE);
#endif
    // The result is not looked at: if the kernel refuses, the pages are mapped on first use as
    // usual.
    madvise(reinterpret_cast<void *>(begin), end - begin, MADV_POPULATE_WRITE);
#endif
}

void TradingDoMModel::ResetModel()
{
    beginReset();
    endReset();
}
