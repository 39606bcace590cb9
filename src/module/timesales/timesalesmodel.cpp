/*
 * Keeps the tape's rows in one list and tells the views about changes in batches. Rows put at
 * either end are only counted as pending, and rowCount() leaves them out until flushChanges(), a
 * sort or a reset makes them shown, so view row r is list index r + pendingTop. Limit colours live
 * outside the rows in `cells`, found through the nonzero keys that a row holds, and are dropped
 * when the row is removed or replaced. While the model is frozen, data() gives empty strings for
 * its own roles, and sorting, clearing, flushing and removing do nothing.
 */
#include "module/timesales/timesalesmodel.h"

#include "chart/data/chartdataitem.h"
#include "module/timesales/timesalesmodeltypes.h"
#include "app/tnutils.h"

#include <algorithm>

namespace {

using Cols = TimeSalesModelTypes;

// Relative-tolerance ordering of doubles: equal values compare as not less.
bool doubleLess(double a, double b)
{
    return !priceEqual(a, b) && a < b;
}

} // namespace

// Two pairs of columns share a text: 2 and 9 show tickDirectText, 3 and 10 show aggressorText. The
// result is a reference into the row, so it lasts no longer than the row does; a column without
// text, such as Speed, gets the static empty string.
const QString &TimeSalesModel::cellText(const TimeSalesRow &r, int col)
{
    static const QString empty;
    switch (col) {
    case Cols::PriceRole: return r.priceText;
    case Cols::VolumeRole: return r.volumeText;
    case Cols::TickDirectRole:
    case Cols::DeltaTickDirectRole: return r.tickDirectText;
    case Cols::AggressorRole:
    case Cols::DeltaAggressorRole: return r.aggressorText;
    case Cols::BidRole: return r.bidText;
    case Cols::AskRole: return r.askText;
    case Cols::BidAskSizeRole: return r.bidAskSizeText;
    case Cols::SpreadRole: return r.spreadText;
    case Cols::MktCenterRole: return r.venueText;
    case Cols::MaxTradeRole: return r.maxTradeText;
    case Cols::TradesRole: return r.tradesText;
    case Cols::AverageTradeRole: return r.averageText;
    case Cols::HideVolRole: return r.hiddenVolumeText;
    case Cols::OIRole: return r.oiText;
    case Cols::TimeRole: return r.timeText;
    default: return empty;
    }
}

namespace {

// The limit key of a cell; null for columns without a limit type.
const quint64 *cellKey(const TimeSalesRow &r, int col)
{
    switch (col) {
    case Cols::VolumeRole: return &r.volumeKey;
    case Cols::SpreadRole: return &r.spreadKey;
    // Of the two delta columns only this one has a key; the tick-direction delta falls to the
    // default.
    case Cols::DeltaAggressorRole: return &r.deltaPersKey;
    case Cols::MaxTradeRole: return &r.maxTradeKey;
    case Cols::TradesRole: return &r.tradesKey;
    case Cols::AverageTradeRole: return &r.averageKey;
    case Cols::HideVolRole: return &r.hiddenVolumeKey;
    case Cols::OIRole: return &r.oiKey;
    default: return nullptr;
    }
}

// Fully transparent colours, so that a view asking for DataColorRole gets the same type whether or
// not the cell has a state.
LimitApplyG noLimit()
{
    LimitApplyG g;
    g.font = g.back = g.border = QColor(0, 0, 0, 0);
    return g;
}

} // namespace

// A key without an entry in the store counts as no state, just like key 0. The pointer refers to
// the entry inside the store, so it must not be kept across a change of the store.
const LimitCellState *TimeSalesModel::cellLimit(const TimeSalesRow &row, int col) const
{
    const quint64 *key = cellKey(row, col);
    if (!key || *key == 0)
        return nullptr;
    const auto it = cells.cells.constFind(*key);
    return it == cells.cells.constEnd() ? nullptr : &*it;
}

int TimeSalesModel::rowCount(const QModelIndex &parent) const
{
    // With 100 rows in the list, 3 pending on top and 2 at the bottom, the views see 95.
    return parent.isValid() ? 0 : int(rows.size()) - pendingTop - pendingBottom;
}

int TimeSalesModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 18;
}

QVariant TimeSalesModel::data(const QModelIndex &index, int role) const
{
    // Foreign roles get an invalid QVariant, which leaves the choice to the view. This test comes
    // before the frozen one, so the empty string below is given only for roles the model knows.
    if (role != Qt::DisplayRole && (role < SideTdRole || role > DataColorRole))
        return QVariant();
    if (frozen)
        return QString();
    const int r = index.row();
    const int col = index.column();
    if (r < 0 || r >= rowCount() || col < 0 || col >= 18)
        return QString();
    // The index counts shown rows: with 2 rows pending on top, view row 0 is list row 2.
    const TimeSalesRow &row = rows.at(r + pendingTop);
    switch (role) {
    case Qt::DisplayRole:
        return cellText(row, col);
    case SideTdRole:
        // Only the sign leaves the model: a value of -350 is given as -1.
        return int(row.tickDirect > 0 ? 1 : row.tickDirect < 0 ? -1 : 0);
    case SideAggressorRole:
        return int(row.aggressor > 0 ? 1 : row.aggressor < 0 ? -1 : 0);
    case HideRole:
        return row.hidden;
    case PriceSideRole:
        return row.priceSide;
    case SpeedRole:
        return row.speed;
    case SpeedColorRole:
        return TnUtils::ColorToStr(row.speedColor);
    case DeltaOiRole:
        return int(row.oiChange > 0 ? 1 : row.oiChange < 0 ? -1 : 0);
    case DataColorRole: {
        const LimitCellState *state = cellLimit(row, col);
        if (!state)
            return QVariant::fromValue(noLimit());
        LimitApplyG g;
        copyLimitApply(g, *state);
        return QVariant::fromValue(g);
    }
    default:
        return QVariant();
    }
}

QHash<int, QByteArray> TimeSalesModel::roleNames() const
{
    return {{Qt::DisplayRole, "display"},
            {SideTdRole, "role_side_td"},
            {SideAggressorRole, "role_side_aggressor"},
            {HideRole, "role_hide"},
            {PriceSideRole, "role_price_side"},
            {SpeedRole, "role_speed"},
            {SpeedColorRole, "role_speed_color"},
            {DeltaOiRole, "role_delta_oi"},
            {DataColorRole, "role_data_color"}};
}

// Clips the range to the shown rows instead of refusing it: with 10 shown, row 8 and count 5
// removes rows 8 and 9. A range with nothing shown in it returns true and changes nothing. Pending
// rows can't be removed from here.
bool TimeSalesModel::removeRows(int row, int count, const QModelIndex &parent)
{
    if (frozen || parent.isValid())
        return false;
    const int shown = rowCount();
    const int first = qMax(0, row);
    const int last = qMin(shown - 1, row + count - 1);
    if (last < first)
        return true;
    // The limit states go before the erase, because their keys are stored in the rows that are
    // about to vanish.
    beginRemoveRows(QModelIndex(), first, last);
    for (int i = first; i <= last; ++i)
        dropRowLimits(i + pendingTop);
    rows.erase(rows.begin() + first + pendingTop, rows.begin() + last + 1 + pendingTop);
    endRemoveRows();
    return true;
}

// Makes pending rows shown just by forgetting the counts. rowCount() jumps here without an
// insertion signal, so this has to run between beginResetModel() and endResetModel(). The marks
// can go too, as a reset makes the views read everything again.
void TimeSalesModel::spliceAll()
{
    pendingTop = 0;
    pendingBottom = 0;
    speedChangedMark = false;
    rowsChangedMark = false;
}

void TimeSalesModel::sortRows(int column, int direction)
{
    if (frozen)
        return;
    const bool asc = direction == 1;
    // Turns a less-than into the wanted direction by swapping its arguments. Negating it instead
    // would call equal rows less than each other, which std::stable_sort does not allow.
    auto by = [asc](auto less) {
        return [asc, less](const TimeSalesRow &a, const TimeSalesRow &b) {
            return asc ? less(a, b) : less(b, a);
        };
    };
    beginResetModel();
    // Rows still pending are sorted along with the others and become shown, even if the column has
    // no sort key.
    spliceAll();
    // The sorts are stable: rows equal in this column keep their present order, so sorting by time
    // and then by volume leaves equal volumes in time order.
    switch (column) {
    case Cols::PriceRole:
        std::stable_sort(rows.begin(), rows.end(), by([](const TimeSalesRow &a, const TimeSalesRow &b) {
                             return doubleLess(a.price, b.price);
                         }));
        break;
    case Cols::VolumeRole:
        std::stable_sort(rows.begin(), rows.end(), by([](const TimeSalesRow &a, const TimeSalesRow &b) {
                             return a.volume < b.volume;
                         }));
        break;
    case Cols::DeltaTickDirectRole:
        std::stable_sort(rows.begin(), rows.end(), by([](const TimeSalesRow &a, const TimeSalesRow &b) {
                             return a.tickDirect < b.tickDirect;
                         }));
        break;
    case Cols::DeltaAggressorRole:
        std::stable_sort(rows.begin(), rows.end(), by([](const TimeSalesRow &a, const TimeSalesRow &b) {
                             return a.aggressor < b.aggressor;
                         }));
        break;
    case Cols::MaxTradeRole:
        std::stable_sort(rows.begin(), rows.end(), by([](const TimeSalesRow &a, const TimeSalesRow &b) {
                             return a.maxTrade < b.maxTrade;
                         }));
        break;
    case Cols::TradesRole:
        std::stable_sort(rows.begin(), rows.end(), by([](const TimeSalesRow &a, const TimeSalesRow &b) {
                             return a.trades < b.trades;
                         }));
        break;
    case Cols::AverageTradeRole:
        std::stable_sort(rows.begin(), rows.end(), by([](const TimeSalesRow &a, const TimeSalesRow &b) {
                             return doubleLess(a.average, b.average);
                         }));
        break;
    case Cols::HideVolRole:
        std::stable_sort(rows.begin(), rows.end(), by([](const TimeSalesRow &a, const TimeSalesRow &b) {
                             return a.hiddenVolume < b.hiddenVolume;
                         }));
        break;
    case Cols::OIRole:
        std::stable_sort(rows.begin(), rows.end(), by([](const TimeSalesRow &a, const TimeSalesRow &b) {
                             return a.oiChange < b.oiChange;
                         }));
        break;
    case Cols::TimeRole:
        std::stable_sort(rows.begin(), rows.end(), by([](const TimeSalesRow &a, const TimeSalesRow &b) {
                             return a.time < b.time;
                         }));
        break;
    default:
        break;
    }
    endResetModel();
}

void TimeSalesModel::clearRows()
{
    if (frozen)
        return;
    beginResetModel();
    rows.clear();
    spliceAll();
    endResetModel();
    // No row is left to hold a key, so the whole store can be emptied at once.
    cells.cells.clear();
}

void TimeSalesModel::resetView()
{
    if (frozen)
        return;
    beginResetModel();
    spliceAll();
    endResetModel();
}

// Announces in a fixed order: rows at the bottom, rows on top, then changed rows. Each pending
// count is zeroed between the begin and end of its insertion, so rowCount() grows exactly where Qt
// expects it.
void TimeSalesModel::flushChanges()
{
    if (frozen)
        return;
    if (pendingBottom > 0) {
        // With 50 rows shown and 4 pending below, rows 50 to 53 are announced.
        const int shown = rowCount();
        beginInsertRows(QModelIndex(), shown, shown + pendingBottom - 1);
        pendingBottom = 0;
        endInsertRows();
    }
    if (pendingTop > 0) {
        // The rows are in the list already; the views learn of them only here. Every shown
        // row moves under them, so every cell is announced as changed: a table view that
        // keeps its delegates across the insertion would show the old values of some of its
        // cells, and the marked changes of the moved rows are part of it.
        const int added = pendingTop;
        beginInsertRows(QModelIndex(), 0, pendingTop - 1);
        pendingTop = 0;
        endInsertRows();
        // Clears the flags of all new rows, then of the marked rows that follow them without a
        // gap; the full-width signal below covers these rows.
        for (int r = 0; r < rows.size()
                        && (r < added || rows.at(r).rowChanged || rows.at(r).speedChanged);
             ++r) {
            rows[r].rowChanged = false;
            rows[r].speedChanged = false;
        }
        speedChangedMark = false;
        rowsChangedMark = false;
        emit dataChanged(index(0, 0), index(rowCount() - 1, 17));
        return;
    }
    // Reached only with nothing pending on top, so list and view row numbers are the same from
    // here on.
    if (rowsChangedMark) {
        rowsChangedMark = false;
        // The walk starts at the top and ends at the first row without the mark.
        for (int r = 0; r < rows.size() && rows.at(r).rowChanged; ++r) {
            rows[r].rowChanged = false;
            rows[r].speedChanged = false;
            emit dataChanged(index(r, 0), index(r, 17));
        }
    }
    if (speedChangedMark) {
        speedChangedMark = false;
        for (int r = 0; r < rows.size() && rows.at(r).speedChanged; ++r) {
            rows[r].speedChanged = false;
            emit dataChanged(index(r, Cols::SpeedRole), index(r, Cols::SpeedRole));
        }
    }
}

// Zeroing the key makes the row read as having no state and turns a second drop into a no-op.
void TimeSalesModel::dropKey(LimitCellStore &store, quint64 &key)
{
    if (key != 0)
        store.cells.remove(key);
    key = 0;
}

// The row is a list index that counts pending rows too, which is why removeRows() adds pendingTop
// before calling.
void TimeSalesModel::dropRowLimits(int row)
{
    if (row < 0 || row >= rows.size())
        return;
    TimeSalesRow &r = rows[row];
    for (quint64 *key : {&r.hiddenVolumeKey, &r.spreadKey, &r.deltaPersKey, &r.volumeKey,
                         &r.tradesKey, &r.maxTradeKey, &r.oiKey, &r.averageKey})
        dropKey(cells, *key);
}

void TimeSalesModel::resetRowColors(int row)
{
    if (row < 0 || row >= rows.size())
        return;
    const TimeSalesRow &r = rows.at(row);
    for (quint64 key : {r.hiddenVolumeKey, r.spreadKey, r.deltaPersKey, r.volumeKey, r.tradesKey,
                        r.maxTradeKey, r.oiKey, r.averageKey}) {
        const auto it = cells.cells.find(key);
        if (key != 0 && it != cells.cells.end())
            LimitApplyG::resetColors(*it);
    }
}

// List and pending count grow together, so rowCount() stays the same and the shown rows keep their
// view numbers.
void TimeSalesModel::insertTop(const TimeSalesRow &row)
{
    rows.prepend(row);
    ++pendingTop;
}

void TimeSalesModel::appendBottom(const TimeSalesRow &row)
{
    rows.append(row);
    ++pendingBottom;
}

void TimeSalesModel::replaceTop(const TimeSalesRow &row, bool markChanged)
{
    if (rows.isEmpty()) {
        insertTop(row);
        return;
    }
    // Must come before the assignment, while the old keys can still be read. A new row carrying
    // the same keys would find no states under them.
    dropRowLimits(0);
    rows[0] = row;
    if (markChanged && pendingTop == 0)
        markTopChanged();
}

void TimeSalesModel::markTopChanged()
{
    // A pending row reaches the views with its latest values when it is inserted, so it needs no
    // mark.
    if (rows.isEmpty() || pendingTop > 0)
        return;
    rows[0].rowChanged = true;
    rowsChangedMark = true;
}

void TimeSalesModel::markSpeedChanged(int row)
{
    // The row is a list index; rows above pendingTop are not shown yet and need no mark either.
    if (row < pendingTop || row >= rows.size())
        return;
    rows[row].speedChanged = true;
    speedChangedMark = true;
}

void TimeSalesModel::cutBottom(int keep)
{
    if (frozen || keep < 0 || rows.size() <= keep)
        return;
    // Rows put at the bottom go before the cut, and with more new rows than kept (a late
    // refresh) every row is shown once before it goes: both are announced first.
    if (pendingBottom > 0 || pendingTop > keep)
        flushChanges();
    // Counted in view rows: keeping 1000 with 3 pending on top leaves shown rows 0 to 996, so the
    // removal starts at 997. It can't go negative, since the flush above has zeroed pendingTop if
    // that was larger than `keep`.
    const int firstShown = keep - pendingTop;
    if (firstShown < rowCount())
        removeRows(firstShown, rowCount() - firstShown);
}
