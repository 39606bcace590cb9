/*
 * Serves a list of text rows as a read-only table of twelve columns, with setRows as the way to
 * replace the content.
 */
#include "module/zemreportmodel.h"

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
    Q_UNUSED(role)
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    // The row is in range after checkIndex, but its texts may be fewer than twelve; value() then
    // gives an empty string.
    return rows.at(index.row()).value(index.column());
}

QHash<int, QByteArray> ZemReportModel::roleNames() const
{
    return {{Qt::DisplayRole, "display"}};
}

void ZemReportModel::setRows(const QList<QStringList> &newRows)
{
    beginResetModel();
    rows = newRows;
    endResetModel();
}
