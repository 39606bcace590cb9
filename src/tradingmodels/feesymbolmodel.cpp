/*
 * Holds the fee rows, refilled as a whole by resetFromJson and edited singly through insertItem,
 * removeRows and rowChanged. The rows list is public, so code that changes an element directly has
 * to call rowChanged afterwards for views to notice.
 */
#include "tradingmodels/feesymbolmodel.h"

#include "hub/tndata.h"
#include "app/tnutils.h"

#include <cmath>

#include <QJsonArray>
#include <QJsonObject>

int FeeSymbolModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(rows.size());
}

QVariant FeeSymbolModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= rows.size())
        return {};
    const SymbolFeeItem &row = rows.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return row.name;
    case IdRole:
        return row.id;
    case FeeTypeRole:
        return row.type;
    case FeeStrRole:
        // Formatted at each read, so a changed fee needs no stored text to be renewed.
        return TnData::doubleToStr(row.fee);
    default:
        return {};
    }
}

bool FeeSymbolModel::removeRows(int row, int count, const QModelIndex &parent)
{
    // All or nothing: with 3 rows, removing 2 from row 2 is refused rather than shortened.
    if (parent.isValid() || row < 0 || count < 1 || row + count > rows.size())
        return false;
    beginRemoveRows(QModelIndex(), row, row + count - 1);
    rows.remove(row, count);
    endRemoveRows();
    return true;
}

QHash<int, QByteArray> FeeSymbolModel::roleNames() const
{
    return {{Qt::DisplayRole, "display"},
            {IdRole, "id_role"},
            {FeeTypeRole, "fee_type_role"},
            {FeeStrRole, "fee_str_role"}};
}

void FeeSymbolModel::resetFromJson(const QJsonArray &list)
{
    beginResetModel();
    rows.clear();
    for (const QJsonValue &value : list) {
        // An element that is no object reads as an empty one and still makes a row, with id and
        // type 0.
        const QJsonObject obj = value.toObject();
        SymbolFeeItem item;
        item.id = obj.value(QStringLiteral("id")).toInt();
        item.type = obj.value(QStringLiteral("type")).toInt();
        // A decimal text; a missing or unreadable one reads as 0.
        const double fee = TnUtils::JsonToDouble(obj.value(QStringLiteral("fee")));
        item.fee = std::isnan(fee) ? 0 : fee;
        rows.append(item);
    }
    endResetModel();
}

void FeeSymbolModel::insertItem(int row, const SymbolFeeItem &item)
{
    // The row is clamped before it is announced: with 3 rows, 9 becomes 3 and appends, while -1
    // becomes 0.
    row = qBound(0, row, int(rows.size()));
    beginInsertRows(QModelIndex(), row, row);
    rows.insert(row, item);
    endInsertRows();
}

void FeeSymbolModel::rowChanged(int row, const QList<int> &roles)
{
    if (row < 0 || row >= rows.size())
        return;
    const QModelIndex i = index(row);
    emit dataChanged(i, i, roles);
}
