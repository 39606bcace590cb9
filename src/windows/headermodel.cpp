/*
 * Answers for a single row of empty display cells, bounded by the column count of the subclass.
 */
#include "windows/headermodel.h"

int HeaderModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 1;
}

int HeaderModel::columnCount(const QModelIndex &parent) const
{
    Q_UNUSED(parent)
    return 0;
}

QVariant HeaderModel::data(const QModelIndex &index, int role) const
{
    // columnCount() is virtual, so the subclass's count applies; the base alone has no valid cell.
    if (role != Qt::DisplayRole || !index.isValid() || index.row() != 0
        || index.column() >= columnCount())
        return {};
    return QString();
}

QHash<int, QByteArray> HeaderModel::roleNames() const
{
    return {{Qt::DisplayRole, "display"}};
}
