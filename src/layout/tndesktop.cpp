/*
 * Keeps the desktops as a flat list model and converts them to and from JSON. The functions share
 * the items list and bracket changes to its rows with the model's begin and end calls, so attached
 * views stay in step. The selection is a separate row number that adding, deleting and moving
 * adjust after the rows have changed. Window placements live inside an item and are not rows, so
 * changing them sends no model signal.
 */
#include "layout/tndesktop.h"

#include "app/tnutils.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcLayouts)

namespace {

// Builds one placement from either saved form. A missing or non-numeric position or size becomes
// 0, and an identity that cannot be parsed becomes a null uuid.
TnDesktopWin readWin(const QJsonObject &o)
{
    TnDesktopWin w;
    w.winUuid = QUuid::fromString(o.value(QLatin1String("winUuid")).toString());
    w.hideCtrlPanel = o.value(QLatin1String("hideCtrlPanel")).toBool();
    w.x = o.value(QLatin1String("x")).toInt();
    w.y = o.value(QLatin1String("y")).toInt();
    w.height = o.value(QLatin1String("height")).toInt();
    w.width = o.value(QLatin1String("width")).toInt();
    if (o.contains(QLatin1String("userVisibilityAll")) || !o.contains(QLatin1String("visibility"))) {
        w.userVisibilityAll = o.value(QLatin1String("userVisibilityAll")).toInt();
        w.userVisibility = o.value(QLatin1String("userVisibility")).toInt();
    } else {
        // The older form kept one visibility; its normal state is windowed unless maximised.
        w.userVisibilityAll = o.value(QLatin1String("visibility")).toInt(2);
        // An old visibility of 4 gives 4 in both fields, while 3 (minimised) gives 3 and 2, so the
        // window has a state to return to.
        w.userVisibility = w.userVisibilityAll == 4 ? 4 : 2;
    }
    return w;
}

} // namespace

TnDesktop::TnDesktop(QObject *parent)
    : QAbstractListModel(parent)
{
}

int TnDesktop::rowCount(const QModelIndex &parent) const
{
    // The list is flat: a valid parent is itself a desktop and has no children.
    return parent.isValid() ? 0 : int(items.size());
}

QVariant TnDesktop::data(const QModelIndex &index, int role) const
{
    // checkIndex also compares the row with rowCount, which is what keeps items.at below in range.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    // Qt's view hints expect their own types; a name there would not be one.
    switch (role) {
    case Qt::SizeHintRole:
    case Qt::FontRole:
    case Qt::TextAlignmentRole:
    case Qt::BackgroundRole:
    case Qt::ForegroundRole:
    case Qt::CheckStateRole:
    case Qt::DecorationRole:
        return {};
    default:
        return items.at(index.row()).name;
    }
}

QHash<int, QByteArray> TnDesktop::roleNames() const
{
    return {{Qt::DisplayRole, "display"}};
}

// Writes the current form only, so a list read from the older form is saved with "win" and both
// visibility fields. The selected row is not part of the text.
QByteArray TnDesktop::toJson() const
{
    QJsonArray list;
    for (const TnDesktopItem &item : items) {
        QJsonArray wins;
        for (const TnDesktopWin &w : item.wins) {
            wins.append(QJsonObject{{"winUuid", w.winUuid.toString(QUuid::WithBraces)},
                                    {"hideCtrlPanel", w.hideCtrlPanel},
                                    {"x", w.x},
                                    {"y", w.y},
                                    {"height", w.height},
                                    {"width", w.width},
                                    {"userVisibilityAll", w.userVisibilityAll},
                                    {"userVisibility", w.userVisibility}});
        }
        list.append(QJsonObject{{"name", item.name}, {"win", wins}});
    }
    return TnUtils::ArrayToJson(list);
}

bool TnDesktop::fromJson(const QByteArray &json)
{
    // Deselect while the old rows still exist, so no selection made for the old list carries over
    // to the new one.
    setCurrentRow(-1);
    beginResetModel();
    items.clear();
    QJsonArray list;
    if (!TnUtils::JsonToArray(json, &list)) {
        // The reset has already begun, so this path must end it too, or views would stay in the
        // middle of a reset.
        endResetModel();
        qCWarning(lcLayouts) << "Desktop list not read";
        return false;
    }
    for (const QJsonValue &v : std::as_const(list)) {
        const QJsonObject o = v.toObject();
        TnDesktopItem item;
        item.name = o.value(QLatin1String("name")).toString();
        // "win" takes precedence when an object has both keys, even if its value is not an array
        // and so reads as empty.
        const QJsonArray wins = o.contains(QLatin1String("win"))
                ? o.value(QLatin1String("win")).toArray()
                : o.value(QLatin1String("wins")).toArray();
        for (const QJsonValue &wv : wins)
            item.wins.append(readWin(wv.toObject()));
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

void TnDesktop::addRow(const QString &name)
{
    for (int i = 0; i < items.size(); ++i) {
        if (items.at(i).name == name) {
            setCurrentRow(i);
            return;
        }
    }
    addItem(TnDesktopItem{name, {}});
    // The row is selected after the insert, so handlers of currentRowChanged already find the new
    // item through currentItem.
    setCurrentRow(int(items.size()) - 1);
}

void TnDesktop::delRow(int row)
{
    if (row < 0 || row >= items.size())
        return;
    beginRemoveRows(QModelIndex(), row, row);
    items.removeAt(row);
    endRemoveRows();
    // Deleting any row deselects, even if another one was selected: with row 0 selected, deleting
    // row 3 still gives -1. This avoids a number that points at a different desktop after the rows
    // shift.
    setCurrentRow(-1);
}

void TnDesktop::moveRow(int side)
{
    const int row = m_currentRow;
    if (row < 0 || row >= items.size())
        return;
    // A side other than -1 or 1 matches neither case, and neither does a move past either end, so
    // row + side is a valid index below.
    const bool up = side == -1 && row > 0;
    const bool down = side == 1 && row < items.size() - 1;
    if (!up && !down)
        return;
    beginResetModel();
    items.swapItemsAt(row, row + side);
    endResetModel();
    // The selection follows the moved desktop: row 2 moved by -1 becomes row 1. Until this call,
    // handlers of the reset still see the old number.
    setCurrentRow(row + side);
}

TnDesktopItem *TnDesktop::currentItem()
{
    if (m_currentRow < 0 || m_currentRow >= items.size())
        return nullptr;
    // The pointer leads into the list's own storage, so use it at once and don't keep it across an
    // insert, removal or reload.
    return &items[m_currentRow];
}

void TnDesktop::addItem(const TnDesktopItem &item)
{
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
    // No row is added or removed and data() shows just the name, so views need no notification.
    items[row].wins.removeAt(index);
}
