/*
 * Keeps the rows of a replay and shows three of their texts as a flat table. Changes to the number
 * of rows are wrapped in the model's begin and end calls, so attached views follow. Playback
 * writes into items directly and calls refreshAll() afterwards to have the texts read again.
 * Saving keeps the two ids alone, so names and records must be filled in anew after fromJson().
 */
#include "replay/marketreplaysymlist.h"

#include "app/tnutils.h"

#include <QJsonArray>
#include <QJsonObject>

namespace {
constexpr int kColumns = 3;
}

int MarketReplaySymList::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(items.size());
}

int MarketReplaySymList::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : kColumns;
}

QVariant MarketReplaySymList::data(const QModelIndex &index, int role) const
{
    // Other roles answer nothing: views and the model checker read roles such as the size
    // hint, for which a text is no answer.
    if (role != Qt::DisplayRole)
        return QVariant();
    if (!index.isValid() || index.row() >= items.size())
        return QString();
    const ReplaySymbolItem &item = items.at(index.row());
    switch (index.column()) {
    case 0:
        return item.name;
    case 1:
        return item.priceText;
    case 2:
        return item.timeText;
    default:
        return QString();
    }
}

QHash<int, QByteArray> MarketReplaySymList::roleNames() const
{
    return {{Qt::DisplayRole, "display"}};
}

bool MarketReplaySymList::removeRows(int row, int count, const QModelIndex &parent)
{
    if (parent.isValid() || row < 0 || count < 1 || row >= items.size())
        return true;
    // Clipped to the list: with 5 rows, row 3 and count 10 give last = 4. The sum is made in
    // qsizetype so that a huge count does not overflow int.
    const int last = int(qMin<qsizetype>(items.size(), qsizetype(row) + count)) - 1;
    beginRemoveRows(QModelIndex(), row, last);
    // beginRemoveRows() takes the last row inclusively, erase() an end past it, hence the + 1.
    items.erase(items.begin() + row, items.begin() + last + 1);
    endRemoveRows();
    return true;
}

void MarketReplaySymList::addSymbol(const ReplaySymbolItem &item)
{
    const int row = int(items.size());
    beginInsertRows(QModelIndex(), row, row);
    items.append(item);
    endInsertRows();
}

void MarketReplaySymList::clear()
{
    beginResetModel();
    items.clear();
    endResetModel();
}

void MarketReplaySymList::refreshAll()
{
    // Without rows there is no valid index to name as a corner of the changed range.
    if (items.isEmpty())
        return;
    emit dataChanged(index(0, 0), index(int(items.size()) - 1, kColumns - 1));
}

QByteArray MarketReplaySymList::toJson() const
{
    QJsonArray arr;
    for (const ReplaySymbolItem &item : items)
        arr.append(QJsonObject{{QStringLiteral("id"), item.id},
                               {QStringLiteral("contr_id"), item.contrId}});
    return TnUtils::ArrayToJson(arr);
}

bool MarketReplaySymList::fromJson(const QByteArray &json)
{
    beginResetModel();
    items.clear();
    QJsonArray arr;
    const bool ok = TnUtils::JsonToArray(json, &arr);
    if (ok) {
        for (const QJsonValue &value : std::as_const(arr)) {
            const QJsonObject o = value.toObject();
            ReplaySymbolItem item;
            // A missing or non-numeric id reads as 0, and the row is still added.
            item.id = o.value(QLatin1String("id")).toInt();
            item.contrId = o.value(QLatin1String("contr_id")).toInt();
            items.append(item);
        }
    }
    endResetModel();
    return ok;
}
