/*
 * Keeps the journal rows in memory and answers the view with two things per cell: a text made
 * beforehand and the limit state for its colour. The text comes straight from the row, while the
 * limit state is looked up in the cell store by a key the row carries. Rows enter in bulk inside a
 * reset or one at a time on top, and an insert does not sort them again.
 */
#include "module/voljournal/voljournalmodel.h"

#include "chart/data/chartdataitem.h"
#include "module/voljournal/voljournalmodeltypes.h"

#include <algorithm>

namespace {

using Cols = VolJournalModelTypes;
constexpr int kColumns = 6;

const QString &cellText(const VolJournalRow &row, int col)
{
    // The function returns a reference, so the fallback has to outlive the call.
    static const QString empty;
    switch (col) {
    case Cols::DateRole:
        return row.timeText;
    case Cols::PriceRole:
        return row.priceText;
    case Cols::VolumeRole:
        return row.volumeText;
    case Cols::NowVolumeRole:
        return row.nowVolumeText;
    case Cols::NowDeltaTickDirectRole:
        return row.nowDeltaTickDirectText;
    case Cols::NowDeltaAggressorRole:
        return row.nowDeltaAggressorText;
    default:
        return empty;
    }
}

quint64 cellKey(const VolJournalRow &row, int col)
{
    switch (col) {
    case Cols::VolumeRole:
        return row.volumeKey;
    case Cols::NowVolumeRole:
        return row.nowVolumeKey;
    case Cols::NowDeltaTickDirectRole:
        return row.nowDeltaTickDirectKey;
    case Cols::NowDeltaAggressorRole:
        return row.nowDeltaAggressorKey;
    // Date and price carry no limit state; 0 tells data() to skip the lookup.
    default:
        return 0;
    }
}

// Descending swaps the arguments instead of negating less: !less(a, b) is true for equal rows and
// would break the strict ordering std::sort requires. The sort is not stable, so rows that tie may
// change places.
template <typename Less>
void sortWith(QList<VolJournalRow> &list, bool ascending, Less less)
{
    if (ascending)
        std::sort(list.begin(), list.end(), less);
    else
        std::sort(list.begin(), list.end(),
                  [&less](const VolJournalRow &a, const VolJournalRow &b) { return less(b, a); });
}

} // namespace

int VolJournalModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(rows.size());
}

int VolJournalModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : kColumns;
}

QVariant VolJournalModel::data(const QModelIndex &index, int role) const
{
    // Qt's own roles (size hints, fonts ...) stay unanswered.
    if (role != Qt::DisplayRole && role != DataColorRole)
        return QVariant();
    const int r = index.row();
    const int col = index.column();
    if (r < 0 || r >= rows.size() || col < 0 || col >= kColumns)
        return QString();
    const VolJournalRow &row = rows.at(r);
    if (role == Qt::DisplayRole)
        return cellText(row, col);
    // With a key of 0, or one the store does not hold, g stays as constructed, so the view still
    // receives a LimitApplyG.
    LimitApplyG g;
    const quint64 key = cellKey(row, col);
    if (key != 0) {
        const auto it = cells.cells.constFind(key);
        if (it != cells.cells.constEnd())
            copyLimitApply(g, *it);
    }
    return QVariant::fromValue(g);
}

QHash<int, QByteArray> VolJournalModel::roleNames() const
{
    return {{Qt::DisplayRole, "display"}, {DataColorRole, "role_data_color"}};
}

void VolJournalModel::sortList(QList<VolJournalRow> &list, int column, int order)
{
    const bool asc = order == 1;
    switch (column) {
    case Cols::DateRole:
        sortWith(list, asc, [](const VolJournalRow &a, const VolJournalRow &b) {
            return a.time < b.time;
        });
        break;
    case Cols::PriceRole:
        sortWith(list, asc, [](const VolJournalRow &a, const VolJournalRow &b) {
            // Prices that priceEqual accepts as the same tie here, the same test that holds()
            // uses.
            return a.price < b.price && !priceEqual(a.price, b.price);
        });
        break;
    case Cols::VolumeRole:
        sortWith(list, asc, [](const VolJournalRow &a, const VolJournalRow &b) {
            return a.volume < b.volume;
        });
        break;
    case Cols::NowVolumeRole:
        sortWith(list, asc, [](const VolJournalRow &a, const VolJournalRow &b) {
            return a.nowVolume < b.nowVolume;
        });
        break;
    case Cols::NowDeltaTickDirectRole:
        sortWith(list, asc, [](const VolJournalRow &a, const VolJournalRow &b) {
            return a.nowDeltaTickDirect < b.nowDeltaTickDirect;
        });
        break;
    case Cols::NowDeltaAggressorRole:
        sortWith(list, asc, [](const VolJournalRow &a, const VolJournalRow &b) {
            return a.nowDeltaAggressor < b.nowDeltaAggressor;
        });
        break;
    default:
        break;
    }
}

void VolJournalModel::sortRows(int column, int order)
{
    // sortList sends no notice of its own, so the reset around it is what makes views read the
    // moved rows again.
    beginResetModel();
    sortList(rows, column, order);
    endResetModel();
}

void VolJournalModel::appendSilent(const VolJournalRow &row)
{
    rows.append(row);
}

void VolJournalModel::insertTop(const VolJournalRow &row)
{
    // The notice has to come before the list changes, and the row lands at 0 whatever the current
    // sort column is.
    beginInsertRows(QModelIndex(), 0, 0);
    rows.prepend(row);
    endInsertRows();
}

void VolJournalModel::clearRows()
{
    beginResetModel();
    rows.clear();
    rows.squeeze();
    // The stored states are reached only through keys held in rows, so they go together with them.
    cells.cells.clear();
    endResetModel();
}

// Scans all rows and needs both parts to match: two entries of the same second at different prices
// count as different.
bool VolJournalModel::holds(const QDateTime &time, double price) const
{
    return std::any_of(rows.cbegin(), rows.cend(), [&](const VolJournalRow &r) {
        return r.time == time && priceEqual(r.price, price);
    });
}
