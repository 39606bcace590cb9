/*
 * Serves finished price levels to a table view and holds the static list operations that build
 * them: merging by price, cutting to a row limit and sorting. Merging needs ascending price order,
 * so it has to come before a cut or a sort by another column. setRows then swaps the finished list
 * in under a model reset. Limit states are found through keys kept in each row, in one store for
 * the whole model. While loading is set, cells read as empty and sorting is refused.
 */
#include "module/allprices/allpricesmodel.h"

#include "chart/data/chartdataitem.h"
#include "module/allprices/allpricesmodeltypes.h"

#include <algorithm>

namespace {

using Cols = AllPricesModelTypes;

// The result is a reference, so the fallback has to be a static string that outlives the call.
const QString &cellText(const AllPricesRow &row, int col)
{
    static const QString empty;
    switch (col) {
    case Cols::PriceRole:
        return row.priceText;
    case Cols::VolumeRole:
        return row.volumeText;
    case Cols::CashRole:
        return row.cashText;
    case Cols::TradesRole:
        return row.tradesText;
    case Cols::DeltaTickDirectRole:
        return row.deltaTickDirectText;
    case Cols::DeltaAggressorRole:
        return row.deltaAggressorText;
    default:
        return empty;
    }
}

quint64 cellKey(const AllPricesRow &row, int col)
{
    switch (col) {
    case Cols::VolumeRole:
        return row.volumeKey;
    case Cols::CashRole:
        return row.cashKey;
    case Cols::TradesRole:
        return row.tradesKey;
    case Cols::DeltaTickDirectRole:
        return row.deltaTickDirectKey;
    case Cols::DeltaAggressorRole:
        return row.deltaAggressorKey;
    default:
        return 0;
    }
}

// Descending order swaps the arguments instead of negating the result: std::sort needs a strict
// comparison, and a negated one would call equal keys less than each other. Rows with equal keys
// may end in any order.
template <typename Key>
void sortBy(QList<AllPricesRow> &list, bool ascending, Key key)
{
    if (ascending)
        std::sort(list.begin(), list.end(),
                  [&key](const AllPricesRow &a, const AllPricesRow &b) { return key(a) < key(b); });
    else
        std::sort(list.begin(), list.end(),
                  [&key](const AllPricesRow &a, const AllPricesRow &b) { return key(b) < key(a); });
}

// Strict order of prices where equal prices are equivalent.
bool priceLess(double a, double b)
{
    // Without the second test, two doubles that priceEqual accepts as one level could still be
    // ordered apart, and the merges would miss the match.
    return a < b && !priceEqual(a, b);
}

} // namespace

int AllPricesModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(rows.size());
}

int AllPricesModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 7;
}

QVariant AllPricesModel::data(const QModelIndex &index, int role) const
{
    if (role != Qt::DisplayRole && role != DataColorRole)
        return QVariant();
    const int r = index.row();
    const int col = index.column();
    if (loading || r < 0 || r >= rows.size() || col < 0 || col >= 7)
        return QString();
    const AllPricesRow &row = rows.at(r);
    // The row number is the current position, not a stored value, so the first row shows 1 after
    // every sort.
    if (role == Qt::DisplayRole)
        return col == Cols::RowNumRole ? QString::number(r + 1) : cellText(row, col);
    // A key of 0 or one without an entry leaves the default state.
    LimitApplyG g;
    const quint64 key = cellKey(row, col);
    if (key != 0) {
        const auto it = cells.cells.constFind(key);
        if (it != cells.cells.constEnd())
            copyLimitApply(g, *it);
    }
    return QVariant::fromValue(g);
}

QHash<int, QByteArray> AllPricesModel::roleNames() const
{
    return {{Qt::DisplayRole, "display"}, {DataColorRole, "role_data_color"}};
}

// Both halves test the flag, so loading must not change between beginReset and endReset, or the
// pair is left unmatched.
void AllPricesModel::beginReset()
{
    if (!loading)
        beginResetModel();
}

void AllPricesModel::endReset()
{
    if (!loading)
        endResetModel();
}

void AllPricesModel::sortList(QList<AllPricesRow> &list, int column, int order)
{
    const bool asc = order == 1;
    switch (column) {
    case Cols::PriceRole:
        if (asc)
            std::sort(list.begin(), list.end(), [](const AllPricesRow &a, const AllPricesRow &b) {
                return priceLess(a.price, b.price);
            });
        else
            std::sort(list.begin(), list.end(), [](const AllPricesRow &a, const AllPricesRow &b) {
                return priceLess(b.price, a.price);
            });
        break;
    case Cols::VolumeRole:
        sortBy(list, asc, [](const AllPricesRow &r) { return r.volume; });
        break;
    case Cols::CashRole:
        sortBy(list, asc, [](const AllPricesRow &r) { return r.cash; });
        break;
    case Cols::TradesRole:
        sortBy(list, asc, [](const AllPricesRow &r) { return r.trades; });
        break;
    case Cols::DeltaTickDirectRole:
        sortBy(list, asc, [](const AllPricesRow &r) { return r.deltaTickDirect; });
        break;
    case Cols::DeltaAggressorRole:
        sortBy(list, asc, [](const AllPricesRow &r) { return r.deltaAggressor; });
        break;
    default:
        break;
    }
}

void AllPricesModel::sortRows(int column, int order)
{
    if (loading)
        return;
    beginResetModel();
    sortList(rows, column, order);
    endResetModel();
}

void AllPricesModel::setRows(QList<AllPricesRow> &&list)
{
    beginResetModel();
    rows = std::move(list);
    endResetModel();
}

void AllPricesModel::clearRows()
{
    beginResetModel();
    rows.clear();
    // clear() keeps the allocated memory; squeeze gives it back.
    rows.squeeze();
    cells.cells.clear();
    endResetModel();
}

void AllPricesModel::mergeLevel(QList<AllPricesRow> &list, const AllPricesRow &level)
{
    // The binary search needs ascending prices. With rows 10 and 12, a level at 11 goes in before
    // 12, while a level at 12 is added to that row. Cash and texts are not summed, so they must be
    // made after the last merge.
    auto it = std::lower_bound(list.begin(), list.end(), level.price,
                               [](const AllPricesRow &r, double p) { return priceLess(r.price, p); });
    if (it != list.end() && priceEqual(it->price, level.price)) {
        it->volume += level.volume;
        it->trades += level.trades;
        it->deltaTickDirect += level.deltaTickDirect;
        it->deltaAggressor += level.deltaAggressor;
        return;
    }
    list.insert(it, level);
}

void AllPricesModel::mergeLevels(QList<AllPricesRow> &list, QList<AllPricesRow> &&levels)
{
    if (levels.isEmpty())
        return;
    std::stable_sort(levels.begin(), levels.end(), [](const AllPricesRow &a, const AllPricesRow &b) {
        return priceLess(a.price, b.price);
    });
    const auto add = [](AllPricesRow &to, const AllPricesRow &from) {
        to.volume += from.volume;
        to.trades += from.trades;
        to.deltaTickDirect += from.deltaTickDirect;
        to.deltaAggressor += from.deltaAggressor;
    };
    QList<AllPricesRow> merged;
    merged.reserve(list.size() + levels.size());
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < list.size() || j < levels.size()) {
        // On equal prices the list's row is taken first, so its price and keys survive and the
        // batch only adds to it.
        const bool fromList = j >= levels.size()
                              || (i < list.size() && !priceLess(levels.at(j).price, list.at(i).price));
        const AllPricesRow &next = fromList ? list.at(i) : levels.at(j);
        // Comparing with the last merged row joins repeats within the batch too: volumes 5 at 10
        // and 1 at 12, joined with 3 at 12, 2 at 10 and 1 at 10, give 8 at 10 and 4 at 12.
        if (!merged.isEmpty() && priceEqual(merged.last().price, next.price))
            add(merged.last(), next);
        else
            merged.append(next);
        if (fromList)
            ++i;
        else
            ++j;
    }
    list = std::move(merged);
}

bool AllPricesModel::capRows(QList<AllPricesRow> &list)
{
    if (list.size() <= kRowCap)
        return false;
    // Partitioning first means that only the kept rows are fully sorted. Among equal volumes at
    // the cut, which rows stay is arbitrary, and the price order is lost.
    std::nth_element(list.begin(), list.begin() + kRowCap, list.end(),
                     [](const AllPricesRow &a, const AllPricesRow &b) { return a.volume > b.volume; });
    list.erase(list.begin() + kRowCap, list.end());
    std::sort(list.begin(), list.end(),
              [](const AllPricesRow &a, const AllPricesRow &b) { return a.volume > b.volume; });
    return true;
}
