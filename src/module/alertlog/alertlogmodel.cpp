/*
 * Holds the alerts a window currently shows and turns them into text cells. The owner decides
 * which alerts go in: it replaces the list in one reset or puts one alert on top, and this code
 * neither filters nor sorts.
 */
#include "module/alertlog/alertlogmodel.h"

#include "module/alertlog/alertlogmodeltypes.h"

#include <QLocale>

int AlertLogModel::rowCount(const QModelIndex &parent) const
{
    // The table is flat, so a cell asked as a parent has no rows.
    return parent.isValid() ? 0 : int(rows.size());
}

int AlertLogModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 6;
}

QString AlertLogModel::timeFormat()
{
    return QLocale::system().dateFormat(QLocale::ShortFormat) + QStringLiteral(" hh:mm:ss");
}

QVariant AlertLogModel::data(const QModelIndex &index, int role) const
{
    // Views ask for the size and alignment roles too: those stay invalid.
    if (role != Qt::DisplayRole)
        return QVariant();
    if (!index.isValid() || index.row() >= rows.size())
        return QString();
    const AlertLogItem &item = rows.at(index.row());
    switch (index.column()) {
    case AlertLogModelTypes::SymbolRole: return item.symbolName;
    case AlertLogModelTypes::TimeRole:
        return item.time.isValid() ? item.time.toString(timeFormat()) : QString();
    case AlertLogModelTypes::ModuleRole: return item.winName;
    case AlertLogModelTypes::TypeRole: return item.typeName;
    case AlertLogModelTypes::ValueRole: return item.valueText;
    case AlertLogModelTypes::TextRole: return item.message;
    }
    return QString();
}

QHash<int, QByteArray> AlertLogModel::roleNames() const
{
    return {{Qt::DisplayRole, "display"}};
}

void AlertLogModel::setRows(const QList<AlertLogItem> &items)
{
    beginResetModel();
    rows = items;
    endResetModel();
}

void AlertLogModel::insertTop(const AlertLogItem &item)
{
    // Announced before the list changes, as Qt requires; first and last row are both 0 for the
    // single new row.
    beginInsertRows(QModelIndex(), 0, 0);
    rows.prepend(item);
    endInsertRows();
}
