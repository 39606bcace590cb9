/*
 * Holds the items of a menu and shows views only the visible ones, so two ways of counting exist:
 * a model row counts visible items, while a position in the list counts hidden ones too. visibleAt
 * translates a row into an item for data. Changes are announced as a full model reset, which also
 * makes the row count property notify. Items are addressed by their action text when shown, hidden
 * or renamed.
 */
#include "settings/tnsetupmodel.h"

#include "limits/limitlist.h"
#include "app/tnutils.h"

TnSetupModel::TnSetupModel(QObject *parent) : QAbstractListModel(parent)
{
    // The methods here change the list through resets; the two row signals cover insertions or
    // removals announced row by row.
    connect(this, &QAbstractItemModel::rowsInserted, this, &TnSetupModel::rowCountChanged);
    connect(this, &QAbstractItemModel::rowsRemoved, this, &TnSetupModel::rowCountChanged);
    connect(this, &QAbstractItemModel::modelReset, this, &TnSetupModel::rowCountChanged);
}

int TnSetupModel::visibleCount() const
{
    int n = 0;
    for (const SetupItem &it : items)
        n += it.visible ? 1 : 0;
    return n;
}

// The returned pointer goes into the list and is valid only until the list changes.
const SetupItem *TnSetupModel::visibleAt(int row) const
{
    if (row < 0)
        return nullptr;
    for (const SetupItem &it : items) {
        // The row is counted down at visible items only. With A, hidden B and C, row 1 passes A,
        // skips B without counting and returns C.
        if (it.visible && row-- == 0)
            return &it;
    }
    return nullptr;
}

int TnSetupModel::rowCount(const QModelIndex &parent) const
{
    // The list is flat, so an item has no child rows.
    if (parent.isValid())
        return 0;
    return visibleCount();
}

QVariant TnSetupModel::data(const QModelIndex &index, int role) const
{
    // An invalid index has row -1 and ends up with an empty value.
    const SetupItem *it = visibleAt(index.row());
    if (!it)
        return {};
    switch (role) {
    case NameRole:
        return it->name;
    case ActionRole:
        return it->action;
    case ShortcutRole:
        return it->shortcut;
    case TypeRole:
        return it->type;
    case CheckedRole:
        return it->checked;
    case ColorRole:
        return TnUtils::ColorToStr(it->color);
    case SubmenuRole:
        // Passed as a plain QObject pointer, the form QML can use; it is null for an item without
        // a submenu.
        return QVariant::fromValue(static_cast<QObject *>(it->submenu));
    case ParamIntRole:
        return it->paramInt;
    default:
        return {};
    }
}

QHash<int, QByteArray> TnSetupModel::roleNames() const
{
    return {{NameRole, "name_role"},         {ActionRole, "action_role"},
            {ShortcutRole, "shortcut_role"}, {TypeRole, "type_role"},
            {CheckedRole, "checked_role"},   {ColorRole, "color_role"},
            {SubmenuRole, "submenu_role"},   {ParamIntRole, "param_int_role"}};
}

// The position counts hidden items too. A request outside the list removes nothing and still
// returns true.
bool TnSetupModel::removeRows(int position, int count, const QModelIndex &parent)
{
    Q_UNUSED(parent)
    if (position < 0 || count < 1 || position >= items.size())
        return true;
    beginResetModel();
    // The count is cut at the end of the list: position 3 with count 10 in a list of 5 removes two
    // items.
    items.remove(position, std::min<qsizetype>(count, items.size() - position));
    endResetModel();
    return true;
}

void TnSetupModel::addItem(const SetupItem &item)
{
    beginResetModel();
    items.append(item);
    endResetModel();
}

void TnSetupModel::insertItem(int position, const SetupItem &item)
{
    beginResetModel();
    // The position is clamped, so -1 inserts at the front and 99 appends to a shorter list.
    items.insert(qBound(0, position, int(items.size())), item);
    endResetModel();
}

void TnSetupModel::clear()
{
    beginResetModel();
    items.clear();
    endResetModel();
}

void TnSetupModel::setItems(const QList<SetupItem> &list)
{
    beginResetModel();
    items = list;
    endResetModel();
}

// For callers that edited the public list directly: views read everything again.
void TnSetupModel::refresh()
{
    beginResetModel();
    endResetModel();
}

int TnSetupModel::indexOfAction(const QString &action) const
{
    // The first match wins, and an empty action would match the first item that has none.
    for (int i = 0; i < items.size(); ++i) {
        if (items.at(i).action == action)
            return i;
    }
    return -1;
}

void TnSetupModel::setVisible(const QString &action, bool visible, const QString &caption)
{
    const int i = indexOfAction(action);
    if (i < 0)
        return;
    // A reset is used because showing or hiding an item shifts the rows of the visible ones after
    // it.
    beginResetModel();
    items[i].visible = visible;
    if (!caption.isEmpty())
        items[i].name = caption;
    endResetModel();
}

void TnSetupModel::addLimitItem(int dataType, const QString &caption, const QString &shortcut)
{
    SetupItem item;
    item.type = ActionType;
    // setLimitVisible finds the item again by this same text, so both must build it with the same
    // function.
    item.action = LimitList::DataTypeToStr(dataType);
    item.name = caption.isEmpty() ? LimitList::DataTypeToHumanStr(dataType) : caption;
    item.shortcut = shortcut;
    addItem(item);
}

void TnSetupModel::setLimitVisible(int dataType, bool visible, const QString &caption)
{
    const QString action = LimitList::DataTypeToStr(dataType);
    // An unknown type has no key; it must not reach the items without an action.
    if (!action.isEmpty())
        setVisible(action, visible, caption);
}
