/*
 * Holds the report rows in a plain list and serves them to the view as text, replaced as a whole
 * through setRows or patched cell by cell through setRowTexts.
 */
#include "module/zemreport/zemreportmodel.h"

int ZemReportModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(rows.size());
}

int ZemReportModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : kColumns;
}

QVariant ZemReportModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    // The text for any role but the item roles whose values have a type of their own.
    switch (role) {
    case Qt::DecorationRole:
    case Qt::SizeHintRole:
    case Qt::FontRole:
    case Qt::TextAlignmentRole:
    case Qt::BackgroundRole:
    case Qt::ForegroundRole:
    case Qt::CheckStateRole:
        return {};
    default:
        break;
    }
    // value() returns an empty string past the end of a short row, where at() would assert.
    return rows.at(index.row()).texts.value(index.column());
}

QHash<int, QByteArray> ZemReportModel::roleNames() const
{
    return {{Qt::DisplayRole, "display"}};
}

void ZemReportModel::setRows(const QList<ZemReportRow> &newRows)
{
    beginResetModel();
    rows = newRows;
    endResetModel();
}

void ZemReportModel::setRowTexts(int row, const QList<QPair<int, QString>> &texts)
{
    if (row < 0 || row >= rows.size())
        return;
    QStringList &cells = rows[row].texts;
    // Pads a short row first, since writing by index needs the cell to exist: a row of 3 texts
    // grows to 12 before column 5 is set.
    while (cells.size() < kColumns)
        cells.append(QString());
    for (const auto &t : texts) {
        if (t.first >= 0 && t.first < kColumns)
            cells[t.first] = t.second;
    }
    emit dataChanged(index(row, 0), index(row, kColumns - 1));
}
