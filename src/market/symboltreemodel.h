#ifndef SYMBOLTREEMODEL_H
#define SYMBOLTREEMODEL_H

#include <QStandardItemModel>
#include <QString>

// A window's instrument tree: groups, optional sub-groups, instruments as leaves, in
// the order they are added (no sorting). Instruments are SymbolTreeItems.
class SymbolTreeModel : public QStandardItemModel
{
    Q_OBJECT
public:
    enum Roles { IdRole = Qt::UserRole + 1, AllowRole, CountRole };

    using QStandardItemModel::QStandardItemModel;

    QHash<int, QByteArray> roleNames() const override;
    // The base reads the item's role list directly; an instrument adds its own roles.
    QMap<int, QVariant> itemData(const QModelIndex &index) const override;

    QStandardItem *addGroup(const QString &name);
    // The first top-level item with exactly this text; appended when there is none.
    QStandardItem *getGroupItem(const QString &name);
    QStandardItem *addSubGroup(const QString &group, const QString &name);
    // Under the group, or under its first child with the sub-group text (appended when
    // missing); directly under the group when subGroup is empty.
    QStandardItem *addSymbol(const QString &text, const QString &group, int id, bool allowed,
                             const QString &subGroup = QString());

private:
    static QStandardItem *newGroupItem(const QString &name);
};

#endif // SYMBOLTREEMODEL_H
