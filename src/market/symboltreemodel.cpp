/*
 * Builds a tree of groups, sub-groups and instruments, finding groups by their text. addSymbol
 * creates the levels it misses on the way down, so groups need adding beforehand only to fix their
 * order or to show empty ones. Appended items belong to the tree, and the returned pointers are
 * valid only while it keeps them.
 */
#include "market/symboltreemodel.h"

#include "market/symboltreeitem.h"

QHash<int, QByteArray> SymbolTreeModel::roleNames() const
{
    return {{Qt::DisplayRole, "display"},
            {IdRole, "id_role"},
            {AllowRole, "allow_role"},
            {CountRole, "count_role"}};
}

QMap<int, QVariant> SymbolTreeModel::itemData(const QModelIndex &index) const
{
    QMap<int, QVariant> roles = QStandardItemModel::itemData(index);
    const QStandardItem *item = itemFromIndex(index);
    // Group items skip this step, since their roles are in the list the base has read.
    if (item && item->type() == SymbolTreeItem::Type) {
        for (int role : {int(Qt::DisplayRole), int(IdRole), int(AllowRole)}) {
            const QVariant value = item->data(role);
            if (value.isValid())
                roles.insert(role, value);
        }
    }
    return roles;
}

QStandardItem *SymbolTreeModel::newGroupItem(const QString &name)
{
    auto *item = new QStandardItem(name);
    // Starting values only; nothing in this class changes them when instruments are added.
    item->setData(false, AllowRole);
    item->setData(0, CountRole);
    return item;
}

QStandardItem *SymbolTreeModel::addGroup(const QString &name)
{
    QStandardItem *item = newGroupItem(name);
    appendRow(item);
    return item;
}

QStandardItem *SymbolTreeModel::getGroupItem(const QString &name)
{
    // Without the recursive flag only top-level rows are searched, so a sub-group of the same name
    // is not taken for a group.
    const QList<QStandardItem *> found = findItems(name, Qt::MatchExactly | Qt::MatchCaseSensitive);
    return found.isEmpty() ? addGroup(name) : found.constFirst();
}

QStandardItem *SymbolTreeModel::addSubGroup(const QString &group, const QString &name)
{
    QStandardItem *item = newGroupItem(name);
    // Appends without looking for the name; if it is there twice, addSymbol uses the first.
    getGroupItem(group)->appendRow(item);
    return item;
}

QStandardItem *SymbolTreeModel::addSymbol(const QString &text, const QString &group, int id,
                                          bool allowed, const QString &subGroup)
{
    auto *item = new SymbolTreeItem(text, id, allowed);
    QStandardItem *parent = getGroupItem(group);
    if (!subGroup.isEmpty()) {
        QStandardItem *sub = nullptr;
        for (int r = 0; r < parent->rowCount() && !sub; ++r) {
            if (parent->child(r)->text() == subGroup)
                sub = parent->child(r);
        }
        if (!sub) {
            sub = newGroupItem(subGroup);
            parent->appendRow(sub);
        }
        parent = sub;
    }
    parent->appendRow(item);
    return item;
}
