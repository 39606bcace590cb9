/*
 * Serves finished search rows to the view and sorts them. Rows arrive with their limit cells
 * through setRows, and data() then reads texts, sides and limit colours from them without
 * computing any bar values. Rows refer to their cells by key, not by position, so sorting moves
 * rows and leaves the cell store alone. Sorting compares the raw values, not the displayed texts.
 */
#include "module/clustersearch/clustersearchmodel.h"

#include "chart/data/chartdataitem.h"
#include "module/clustersearch/clustersearchmodeltypes.h"

#include <algorithm>
#include <numeric>
#include <vector>

namespace {

using Cols = ClusterSearchModelTypes;

// The doubles rule of Qt's qFuzzyCompare: equal when |a - b| * 1e12 <= min(|a|, |b|).
bool doubleLess(double a, double b)
{
    return a < b && !priceEqual(a, b);
}

} // namespace

int ClusterSearchModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(rows.size());
}

int ClusterSearchModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ClusterSearchRow::kColumns;
}

QVariant ClusterSearchModel::data(const QModelIndex &index, int role) const
{
    const int r = index.row();
    const int col = index.column();
    const bool inside = r >= 0 && r < rows.size() && col >= 0 && col < ClusterSearchRow::kColumns;
    switch (role) {
    case Qt::DisplayRole:
        // Outside the table the text is an empty string, not an invalid QVariant.
        if (!inside)
            return QString();
        // The number comes from the current position, so rows are renumbered from 1 after each
        // sort.
        return col == Cols::RowNumRole ? QString::number(r + 1) : rows.at(r).text[col];
    case DataColorRole: {
        // Key 0 means no limit cell. With that, an unknown key or an outside index, the default
        // value is returned, so the role keeps one type.
        LimitApplyG g;
        if (inside) {
            const quint64 key = rows.at(r).key[col];
            if (key != 0) {
                const auto it = cells.cells.constFind(key);
                if (it != cells.cells.constEnd())
                    copyLimitApply(g, *it);
            }
        }
        return QVariant::fromValue(g);
    }
    case HLSideRole:
        return inside ? rows.at(r).hlSide : 0;
    case OCSideRole:
        return inside ? rows.at(r).ocSide : 0;
    case RevSideRole:
        return inside ? rows.at(r).revSide : 0;
    default:
        return QVariant();
    }
}

QHash<int, QByteArray> ClusterSearchModel::roleNames() const
{
    return {{Qt::DisplayRole, "display"},
            {DataColorRole, "role_data_color"},
            {HLSideRole, "role_hl_side"},
            {OCSideRole, "role_oc_side"},
            {RevSideRole, "role_rev_side"}};
}

bool ClusterSearchModel::isPriceColumn(int col)
{
    switch (col) {
    case Cols::HighRole:
    case Cols::LowRole:
    case Cols::OpenRole:
    case Cols::CloseRole:
    case Cols::MaxVolumePriceRole:
    case Cols::TPOHighRole:
    case Cols::TPOLowRole:
        return true;
    default:
        return false;
    }
}

// Emits no model signals, so a caller sorting displayed rows must wrap it in a reset. Rows with
// equal keys may end in any order, since std::sort is not stable.
void ClusterSearchModel::sortList(QList<ClusterSearchRow> &list, int column, int order)
{
    if (column <= Cols::RowNumRole || column >= ClusterSearchRow::kColumns || list.size() < 2)
        return;
    // Order 1 is ascending; any other value sorts descending.
    const bool asc = order == 1;
    // Rows are large: the order is found on their indexes, then each row moves once.
    std::vector<int> idx(size_t(list.size()));
    std::iota(idx.begin(), idx.end(), 0);
    // Detached first, so that the keys are read where the rows are moved.
    list.detach();
    const ClusterSearchRow *rows = list.constData();
    if (column == Cols::DateRole) {
        // The milliseconds are computed once per row here instead of in each comparison.
        std::vector<qint64> keys(idx.size());
        for (size_t i = 0; i < keys.size(); ++i)
            keys[i] = rows[i].date.toMSecsSinceEpoch();
        std::sort(idx.begin(), idx.end(), [asc, &keys](int a, int b) {
            return asc ? keys[size_t(a)] < keys[size_t(b)] : keys[size_t(b)] < keys[size_t(a)];
        });
    } else if (isPriceColumn(column)) {
        std::sort(idx.begin(), idx.end(), [asc, column, rows](int a, int b) {
            return asc ? doubleLess(rows[a].d[column], rows[b].d[column])
                       : doubleLess(rows[b].d[column], rows[a].d[column]);
        });
    } else {
        std::sort(idx.begin(), idx.end(), [asc, column, rows](int a, int b) {
            return asc ? rows[a].v[column] < rows[b].v[column] : rows[b].v[column] < rows[a].v[column];
        });
    }
    // In place, cycle by cycle: row j takes the row idx[j].
    ClusterSearchRow *out = list.data();
    std::vector<char> placed(idx.size(), 0);
    for (size_t i = 0; i < idx.size(); ++i) {
        // Skips rows moved by an earlier cycle and rows already in place.
        if (placed[i] || size_t(idx[i]) == i)
            continue;
        // Row i is overwritten first, so it is held until its cycle closes. With idx {2, 0, 1},
        // slot 0 takes row 2, slot 2 takes row 1, and slot 1 gets the held row 0.
        ClusterSearchRow held = std::move(out[i]);
        size_t j = i;
        for (;;) {
            placed[j] = 1;
            const size_t k = size_t(idx[j]);
            if (k == i) {
                out[j] = std::move(held);
                break;
            }
            out[j] = std::move(out[k]);
            j = k;
        }
    }
}

void ClusterSearchModel::sortRows(int column, int order)
{
    beginResetModel();
    sortList(rows, column, order);
    endResetModel();
}

void ClusterSearchModel::setRows(QList<ClusterSearchRow> &&list, LimitCellStore &&store)
{
    // Rows and cells change inside one reset, so the view never reads new keys against old cells.
    beginResetModel();
    rows = std::move(list);
    cells = std::move(store);
    endResetModel();
}

void ClusterSearchModel::clearRows()
{
    beginResetModel();
    rows.clear();
    // Gives back the list's memory, which clear() alone may keep reserved.
    rows.squeeze();
    cells.cells.clear();
    endResetModel();
}
