/*
 * Serves the rows of a finished search to a table view and sorts them by raw values instead of
 * display texts. data() takes texts and side marks from the row itself but finds a cell's colours
 * in the limit store by the row's key, so limit states stay with their rows through a sort.
 * sortList is static and works on a plain list, which allows ordering rows before setRows swaps
 * them in; sortRows does the same to the shown rows within a model reset.
 */
#include "module/clustersearchmodel.h"

#include "chart/chartdataitem.h"
#include "module/clustersearchmodeltypes.h"

#include <algorithm>

namespace {

using Cols = ClusterSearchModelTypes;

// The doubles rule of Qt's qFuzzyCompare: equal when |a - b| * 1e12 <= min(|a|, |b|).
bool doubleLess(double a, double b)
{
    // Nearly equal prices tie in both directions: 0.1 + 0.2 and 0.3 differ in the last bits, yet
    // neither sorts before the other.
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
        if (!inside)
            return QString();
        // The row number comes from the position, so it runs from 1 downwards after a sort as
        // well.
        return col == Cols::RowNumRole ? QString::number(r + 1) : rows.at(r).text[col];
    case DataColorRole: {
        LimitApplyG g;
        if (inside) {
            // Key 0, or a key the store lacks, leaves g as constructed, so the view still receives
            // a LimitApplyG and not an invalid variant.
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

void ClusterSearchModel::sortList(QList<ClusterSearchRow> &list, int column, int order)
{
    if (column <= Cols::RowNumRole || column >= ClusterSearchRow::kColumns)
        return;
    const bool asc = order == 1;
    if (column == Cols::DateRole) {
        // a.msecsTo(b) is positive when a is the earlier one, so ascending puts older bars first.
        std::sort(list.begin(), list.end(), [asc](const ClusterSearchRow &a, const ClusterSearchRow &b) {
            return asc ? a.date.msecsTo(b.date) > 0 : b.date.msecsTo(a.date) > 0;
        });
    } else if (isPriceColumn(column)) {
        std::sort(list.begin(), list.end(),
                  [asc, column](const ClusterSearchRow &a, const ClusterSearchRow &b) {
                      return asc ? doubleLess(a.d[column], b.d[column])
                                 : doubleLess(b.d[column], a.d[column]);
                  });
    } else {
        std::sort(list.begin(), list.end(),
                  [asc, column](const ClusterSearchRow &a, const ClusterSearchRow &b) {
                      return asc ? a.v[column] < b.v[column] : b.v[column] < a.v[column];
                  });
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
    // Rows and store change within one reset because the keys in the rows refer to that store; a
    // view reading in between would find wrong colours or none.
    beginResetModel();
    rows = std::move(list);
    cells = std::move(store);
    endResetModel();
}

void ClusterSearchModel::clearRows()
{
    beginResetModel();
    rows.clear();
    // clear() may keep the allocated capacity; squeeze() gives back the memory, which counts with
    // 33 columns of values and texts per row.
    rows.squeeze();
    cells.cells.clear();
    endResetModel();
}
