/*
 * Keeps text, id and allowed flag in three slots and sends other roles to QStandardItem. ownSlot
 * alone decides which role is which slot, and reading and writing both go through it, so a new own
 * role starts there.
 */
#include "market/symboltreeitem.h"

#include "market/symboltreemodel.h"

#include <QStringBuilder>

SymbolTreeItem::SymbolTreeItem(const QString &text, int id, bool allowed)
    : values{QVariant(text), QVariant(id), QVariant(allowed)}
{
}

SymbolTreeItem::SymbolTreeItem(const QString &symbol, const QString &name, int id, bool allowed)
    : values{QVariant(), QVariant(id), QVariant(allowed)}, symbol(symbol), name(name),
      joined(true)
{
}

int SymbolTreeItem::ownSlot(int role)
{
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole: return 0;
    case SymbolTreeModel::IdRole: return 1;
    case SymbolTreeModel::AllowRole: return 2;
    default: return -1;
    }
}

QVariant SymbolTreeItem::own(int slot) const
{
    // The string builder allocates the joined text once; the cast makes it a QString before the
    // variant takes it.
    if (slot == 0 && joined)
        return QVariant(QString(symbol % QLatin1String(": ") % name));
    return values[slot];
}

QVariant SymbolTreeItem::data(int role) const
{
    const int slot = ownSlot(role);
    return slot < 0 ? QStandardItem::data(role) : own(slot);
}

// The base would read its own role list, where the slot values are missing.
void SymbolTreeItem::multiData(QModelRoleDataSpan roleDataSpan) const
{
    for (QModelRoleData &roleData : roleDataSpan)
        roleData.setData(data(roleData.role()));
}

void SymbolTreeItem::setData(const QVariant &value, int role)
{
    const int slot = ownSlot(role);
    if (slot < 0) {
        QStandardItem::setData(value, role);
        return;
    }
    // As the base: an equal value of the same type changes nothing, an invalid one clears.
    const QVariant kept = own(slot);
    if (value.isValid() && kept.metaType() == value.metaType() && kept == value)
        return;
    values[slot] = value;
    // Any new text, even an invalid one, ends the joined form; otherwise own would keep returning
    // the old pair.
    if (slot == 0) {
        joined = false;
        symbol.clear();
        name.clear();
    }
    emitDataChanged();
}

QStandardItem *SymbolTreeItem::clone() const
{
    return new SymbolTreeItem(*this);
}
