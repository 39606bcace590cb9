#ifndef SYMBOLTREEITEM_H
#define SYMBOLTREEITEM_H

#include <QStandardItem>
#include <QString>
#include <QVariant>

// An instrument leaf of SymbolTreeModel. Its text, id and allowed flag are members rather
// than entries of the item's role list, so a tree of 100,000 instruments is built without
// a list per item; every other role is the base's. A change of an own role announces the
// whole item.
class SymbolTreeItem : public QStandardItem
{
public:
    static constexpr int Type = QStandardItem::UserType + 1;

    SymbolTreeItem(const QString &text, int id, bool allowed);
    // The text "symbol: name", joined when it is read: the item shares both strings.
    SymbolTreeItem(const QString &symbol, const QString &name, int id, bool allowed);

    QVariant data(int role = Qt::UserRole + 1) const override;
    void multiData(QModelRoleDataSpan roleDataSpan) const override;
    void setData(const QVariant &value, int role = Qt::UserRole + 1) override;
    QStandardItem *clone() const override;
    int type() const override { return Type; }

private:
    // The slot of an own role; -1 for the base's roles.
    static int ownSlot(int role);
    QVariant own(int slot) const;

    // Text, id, allowed; the text is joined from symbol and name while joined is set.
    QVariant values[3];
    QString symbol;
    QString name;
    bool joined = false;
};

#endif // SYMBOLTREEITEM_H
