/*
 * Holds the rows of the quote table and tells the view which cells to read again. Whole-row
 * changes are noted in changedRows, finer ones as marks on the row itself, and flushChangedRows
 * turns both into dataChanged signals and clears them. changedRows holds row numbers, not
 * identities, so inserts, removals and swaps renumber it, and a newly loaded or emptied list drops
 * it.
 */
#include "module/marketwatch/mwsymbollist.h"

#include "app/tnutils.h"

#include <QJsonArray>
#include <QJsonObject>

MWSymbolList::MWSymbolList(QObject *parent) : QAbstractTableModel(parent)
{
    // The model's own signals drive rowCountChanged, so a change to rows made without the begin
    // and end calls would leave the count in QML stale.
    connect(this, &QAbstractItemModel::rowsInserted, this, &MWSymbolList::rowCountChanged);
    connect(this, &QAbstractItemModel::rowsRemoved, this, &MWSymbolList::rowCountChanged);
    connect(this, &QAbstractItemModel::modelReset, this, &MWSymbolList::rowCountChanged);
}

int MWSymbolList::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(rows.size());
}

int MWSymbolList::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : kColumns;
}

QVariant MWSymbolList::data(const QModelIndex &index, int role) const
{
    const int r = index.row();
    const int c = index.column();
    // Qt's own view-hint roles above the list's eight: no value.
    if (role > RowColorRole)
        return QVariant();
    if (r < 0 || r >= rows.size() || c < 0 || c >= kColumns)
        return QString();
    const MWSymbolRow &row = rows.at(r);
    // A separator answers for its flag, its colour and, in the first column, its caption; the
    // quote roles give it an empty string rather than false or 0.
    if (row.isSeparator()) {
        if (role == SeparatorRole)
            return true;
        if (role == DisplayRole && c == 0)
            return row.name;
        if (role == RowColorRole)
            return TnUtils::ColorToStr(row.color);
        return QString();
    }
    switch (role) {
    case DisplayRole:
        switch (c) {
        case 0: return row.name;
        case 1: return row.priceText;
        case 2: return row.volumeText;
        case 3: return row.cashText;
        case 4: return row.netChangeText;
        case 5: return row.percentChangeText;
        case 6: return row.lowText;
        case 7: return row.highText;
        // The bounds check above leaves only column 8 for this case.
        default: return row.timeText;
        }
    case SeparatorRole: return false;
    case ClosedRole: return row.closed;
    case ChgSideRole: return row.chgSide;
    case PriceSideRole: return row.priceSide;
    case NewHighRole: return row.newHigh;
    case NewLowRole: return row.newLow;
    default: return TnUtils::ColorToStr(row.color);
    }
}

bool MWSymbolList::removeRows(int row, int count, const QModelIndex &parent)
{
    if (parent.isValid() || row < 0 || count < 1 || row >= rows.size())
        return true;
    // Clamped to the end: row 8 with count 5 in a list of 10 gives last = 9, so two rows go.
    const int last = qMin(row + count, int(rows.size())) - 1;
    beginRemoveRows(QModelIndex(), row, last);
    // The removal stays at the same position, because the next row moves into it, while i walks
    // the old numbers to drop their marks.
    for (int i = row; i <= last; ++i) {
        changedRows.remove(i);
        rows.removeAt(row);
    }
    // Later rows moved up: their marks move with them.
    QSet<int> moved;
    // Removing rows 2 to 4 turns a mark on 7 into one on 4.
    for (int r : std::as_const(changedRows))
        moved.insert(r > last ? r - (last - row + 1) : r);
    changedRows = moved;
    endRemoveRows();
    return true;
}

QHash<int, QByteArray> MWSymbolList::roleNames() const
{
    return {{DisplayRole, "display"},          {SeparatorRole, "role_separator"},
            {ClosedRole, "role_closed"},       {ChgSideRole, "role_chg_side"},
            {PriceSideRole, "role_price_side"}, {NewHighRole, "role_new_high"},
            {NewLowRole, "role_new_low"},      {RowColorRole, "role_row_color"}};
}

QByteArray MWSymbolList::toJson() const
{
    QJsonArray arr;
    for (const MWSymbolRow &row : rows) {
        QJsonObject o{{QStringLiteral("id"), row.id},
                      {QStringLiteral("contr_id"), row.contr_id},
                      {QStringLiteral("color"), TnUtils::ColorToStr(row.color)}};
        // An instrument is saved by its ids and colour; after loading its name is empty until it
        // is set from the instrument's details.
        if (row.isSeparator())
            o.insert(QStringLiteral("name"), row.name);
        arr.append(o);
    }
    return TnUtils::ArrayToJson(arr);
}

bool MWSymbolList::fromJson(const QByteArray &json)
{
    QJsonArray arr;
    if (!TnUtils::JsonToArray(json, &arr))
        return false;
    QList<MWSymbolRow> parsed;
    for (const QJsonValue &v : std::as_const(arr)) {
        const QJsonObject o = v.toObject();
        MWSymbolRow row;
        row.id = o.value(QLatin1String("id")).toInt();
        row.contr_id = o.value(QLatin1String("contr_id")).toInt();
        row.color = TnUtils::StrToColor(o.value(QLatin1String("color")).toString());
        // An entry without a usable id reads as 0 and so becomes a separator; it is not dropped.
        if (row.id == 0)
            row.name = o.value(QLatin1String("name")).toString();
        parsed.append(row);
    }
    beginResetModel();
    rows.swap(parsed);
    // Old marks are numbers in the replaced list and would point at unrelated rows.
    changedRows.clear();
    endResetModel();
    return true;
}

void MWSymbolList::appendSymbolRow(int id, int contrId, const QString &name)
{
    MWSymbolRow row;
    row.id = id;
    row.contr_id = contrId;
    row.name = name;
    appendRow(row);
}

// Returns the number of the new row. No existing row moves, so the marks need no renumbering.
int MWSymbolList::appendRow(const MWSymbolRow &row)
{
    const int at = int(rows.size());
    beginInsertRows(QModelIndex(), at, at);
    rows.append(row);
    endInsertRows();
    return at;
}

void MWSymbolList::insertRow(int position, const MWSymbolRow &row)
{
    // Out-of-range positions are clamped: -1 inserts at the top, and a number past the end
    // appends.
    position = qBound(0, position, int(rows.size()));
    beginInsertRows(QModelIndex(), position, position);
    rows.insert(position, row);
    QSet<int> moved;
    // After an insert at 3, a mark on 3 becomes 4 and a mark on 2 stays.
    for (int r : std::as_const(changedRows))
        moved.insert(r >= position ? r + 1 : r);
    changedRows = moved;
    endInsertRows();
}

void MWSymbolList::clearRows()
{
    beginResetModel();
    rows.clear();
    changedRows.clear();
    endResetModel();
}

// Makes attached views read the whole table again without touching rows or marks; pending marks
// are still signalled by the next flush.
void MWSymbolList::resetView()
{
    beginResetModel();
    endResetModel();
}

void MWSymbolList::refreshRow(int row)
{
    if (row < 0 || row >= rows.size())
        return;
    // Both kinds of mark go before the signal, so the next flush does not repeat this row.
    changedRows.remove(row);
    rows[row].clearMarks();
    emit dataChanged(index(row, 0), index(row, kColumns - 1));
}

void MWSymbolList::markRowChanged(int row)
{
    if (row >= 0 && row < rows.size())
        changedRows.insert(row);
}

void MWSymbolList::flushChangedRows()
{
    const int n = int(rows.size());
    // Integer division sets the limit: 10 rows give 2, so three marked rows are enough; with 2 or
    // 3 rows it is 0 and a single one suffices.
    if (n >= 2 && changedRows.size() > n / 4) {
        changedRows.clear();
        // The table-wide signal covers the marked cells too, so nothing is left for
        // flushMarkedCells.
        for (MWSymbolRow &row : rows)
            row.clearMarks();
        emit dataChanged(index(0, 0), index(n - 1, kColumns - 1));
        return;
    }
    if (!changedRows.isEmpty()) {
        // Copied and emptied before signalling, so a mark set by a receiver meanwhile waits for
        // the next flush. Sorting gives top-down order, which the set does not have.
        QList<int> sorted(changedRows.cbegin(), changedRows.cend());
        std::sort(sorted.begin(), sorted.end());
        changedRows.clear();
        for (int r : std::as_const(sorted)) {
            if (r >= 0 && r < n) {
                rows[r].clearMarks();
                emit dataChanged(index(r, 0), index(r, kColumns - 1));
            }
        }
    }
    flushMarkedCells();
}

void MWSymbolList::setRowsInView(int first, int last)
{
    // A reversed range, such as 5 to 4, counts as none told.
    if (first < 0 || last < first) {
        viewFirst = viewLast = -1;
        return;
    }
    viewFirst = first;
    viewLast = last;
}

// Makes one pass in row order. A marked row in the view extends the open run or starts a new one;
// other marked rows widen the span above or below, and those spans are signalled after the loop.
void MWSymbolList::flushMarkedCells()
{
    const int n = int(rows.size());
    // A view that has not told its rows shows them all.
    const bool told = viewFirst >= 0;
    const int first = told ? viewFirst : 0;
    const int last = told ? viewLast : n - 1;
    // Rows outside the view have no cells on screen: one signal for those above it and one
    // for those below.
    int aboveFrom = -1, aboveTo = -1, belowFrom = -1, belowTo = -1;
    // Rows in the view: the columns and roles that changed, adjacent rows of the same marks
    // in one signal.
    int runFrom = -1, runTo = -1;
    quint16 runCols = 0, runRoles = 0;
    const auto emitRun = [&] {
        if (runFrom < 0)
            return;
        QList<int> roles;
        // A role has the same value in each column of a row, so a changed role widens the signal
        // to the full row.
        int fromCol = 0, toCol = kColumns - 1;
        if (runRoles == 0) {
            // Texts only: the columns from the first changed one to the last.
            fromCol = qCountTrailingZeroBits(runCols);
            // Columns 1 and 8 give runCols 0x102, with one trailing and seven leading zeros in 16
            // bits, so the range is 1 to 8. runCols cannot be 0 here, as the loop skips rows
            // without column or role marks.
            toCol = 15 - qCountLeadingZeroBits(runCols);
        }
        if (runCols != 0)
            roles.append(DisplayRole);
        for (int role = SeparatorRole; role <= RowColorRole; ++role) {
            if (runRoles & (1u << role))
                roles.append(role);
        }
        emit dataChanged(index(runFrom, fromCol), index(runTo, toCol), roles);
        runFrom = -1;
    };
    for (int r = 0; r < n; ++r) {
        MWSymbolRow &row = rows[r];
        if (!row.hasMarks())
            continue;
        // The mask is 0x1FF, one bit for each of the nine columns, so a higher bit cannot push the
        // range past the table.
        const quint16 cols = quint16(row.changedCols & ((1u << kColumns) - 1));
        const quint16 roles = row.changedRoles;
        row.clearMarks();
        if (r < first || r > last) {
            // Just the first and last marked rows are kept: marks on 2 and 9 above the view become
            // one signal for 2 to 9, unmarked rows included.
            int &from = r < first ? aboveFrom : belowFrom;
            int &to = r < first ? aboveTo : belowTo;
            if (from < 0)
                from = r;
            to = r;
            continue;
        }
        if (cols == 0 && roles == 0)
            continue;
        // One signal carries one column range and one role list, so a run ends at a gap or at
        // different marks.
        if (runFrom >= 0 && r == runTo + 1 && cols == runCols && roles == runRoles) {
            runTo = r;
            continue;
        }
        emitRun();
        runFrom = runTo = r;
        runCols = cols;
        runRoles = roles;
    }
    emitRun();
    if (aboveFrom >= 0)
        emit dataChanged(index(aboveFrom, 0), index(aboveTo, kColumns - 1));
    if (belowFrom >= 0)
        emit dataChanged(index(belowFrom, 0), index(belowTo, kColumns - 1));
}

void MWSymbolList::swapRows(int a, int b)
{
    if (a < 0 || b < 0 || a >= rows.size() || b >= rows.size() || a == b)
        return;
    // The row count stays the same, so views see two data changes and not a move; persistent
    // indexes stay with their position, not with the row's content.
    rows.swapItemsAt(a, b);
    const bool markA = changedRows.remove(a);
    const bool markB = changedRows.remove(b);
    if (markA)
        changedRows.insert(b);
    if (markB)
        changedRows.insert(a);
    refreshRow(a);
    refreshRow(b);
}
