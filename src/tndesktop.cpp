/*
 * Holds the named desktops as a flat list model and turns them into compact JSON and back. Views
 * read rows through data(), while loading and editing go through methods that wrap each change to
 * items in the matching model notifications. The items list is public, so code that changes it
 * directly has to send those notifications itself. The current row is kept apart from the list,
 * and loading or clearing does not alter it.
 */
#include "tndesktop.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcLayouts)

TnDesktop::TnDesktop(QObject *parent)
    : QAbstractListModel(parent)
{
}

int TnDesktop::rowCount(const QModelIndex &parent) const
{
    // A valid parent means a view asks for children of a row, and a flat list has none.
    return parent.isValid() ? 0 : int(items.size());
}

QVariant TnDesktop::data(const QModelIndex &index, int role) const
{
    // Rejects indexes that are out of range or belong to another model, so items.at() below gets
    // an existing row.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const TnDesktopItem &item = items.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case NameRole:
        return item.name;
    case WinCountRole:
        return int(item.wins.size());
    default:
        return {};
    }
}

QHash<int, QByteArray> TnDesktop::roleNames() const
{
    return {{NameRole, "name"}, {WinCountRole, "winCount"}};
}

QByteArray TnDesktop::toJson() const
{
    QJsonArray list;
    for (const TnDesktopItem &item : items) {
        QJsonArray wins;
        for (const TnDesktopWin &w : item.wins) {
            wins.append(QJsonObject{{"winUuid", w.winUuid.toString(QUuid::WithoutBraces)},
                                    {"x", w.x},
                                    {"y", w.y},
                                    {"width", w.width},
                                    {"height", w.height},
                                    {"visibility", w.visibility}});
        }
        list.append(QJsonObject{{"name", item.name}, {"wins", wins}});
    }
    return QJsonDocument(list).toJson(QJsonDocument::Compact);
}

bool TnDesktop::fromJson(const QByteArray &json)
{
    beginResetModel();
    items.clear();
    QJsonParseError err;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &err);
    // A parse failure gives a null document, which lands here together with valid JSON whose root
    // is an object. The reset already begun must be ended on this path too, or views would stay in
    // the middle of a reset.
    if (!doc.isArray()) {
        endResetModel();
        qCWarning(lcLayouts) << "Desktop list not read:" << err.errorString();
        return false;
    }
    const QJsonArray list = doc.array();
    for (const QJsonValue &v : list) {
        // An element that is not an object reads as an empty one and still adds a row, with an
        // empty name and no windows.
        const QJsonObject o = v.toObject();
        TnDesktopItem item;
        item.name = o.value(QLatin1String("name")).toString();
        const QJsonArray wins = o.value(QLatin1String("wins")).toArray();
        for (const QJsonValue &wv : wins) {
            const QJsonObject wo = wv.toObject();
            TnDesktopWin w;
            w.winUuid = QUuid::fromString(wo.value(QLatin1String("winUuid")).toString());
            w.x = wo.value(QLatin1String("x")).toInt();
            w.y = wo.value(QLatin1String("y")).toInt();
            w.width = wo.value(QLatin1String("width")).toInt();
            w.height = wo.value(QLatin1String("height")).toInt();
            // A missing or non-numeric visibility becomes 2, the same default as in TnDesktopWin,
            // whereas the numbers above fall back to 0.
            w.visibility = wo.value(QLatin1String("visibility")).toInt(2);
            item.wins.append(w);
        }
        items.append(item);
    }
    endResetModel();
    return true;
}

void TnDesktop::setCurrentRow(int row)
{
    if (row == m_currentRow)
        return;
    m_currentRow = row;
    emit currentRowChanged();
}

void TnDesktop::addItem(const TnDesktopItem &item)
{
    // The new row's number is the old size: with three desktops, first and last are both 3. It
    // must be announced before the append.
    const int row = int(items.size());
    beginInsertRows(QModelIndex(), row, row);
    items.append(item);
    endInsertRows();
}

void TnDesktop::clear()
{
    if (items.isEmpty())
        return;
    beginResetModel();
    items.clear();
    endResetModel();
}

void TnDesktop::removeWin(int row, int index)
{
    if (row < 0 || row >= items.size() || index < 0 || index >= items.at(row).wins.size())
        return;
    items[row].wins.removeAt(index);
    // The parameter hides QAbstractListModel::index(), hence the explicit this.
    const QModelIndex idx = this->index(row);
    emit dataChanged(idx, idx, {WinCountRole});
}
