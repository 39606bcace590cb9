#ifndef ITEMLISTMODEL_H
#define ITEMLISTMODEL_H

#include <QAbstractListModel>
#include <QList>

// A list model over a list of records, one row each, in the order they are added.
template <class Item>
class ItemListModel : public QAbstractListModel
{
public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : int(items.size());
    }
    int count() const { return int(items.size()); }

    void addRow(const Item &item)
    {
        const int n = int(items.size());
        beginInsertRows(QModelIndex(), n, n);
        items.append(item);
        endInsertRows();
    }
    void updateRow(int row)
    {
        if (row < 0 || row >= items.size())
            return;
        const QModelIndex i = index(row, 0);
        emit dataChanged(i, i, {});
    }
    void reset(const QList<Item> &list)
    {
        beginResetModel();
        items = list;
        endResetModel();
    }

    QList<Item> items;

protected:
    // Rows from row on, as many of count as there are; nothing for a row outside the list
    // or a count below 1; true in every case.
    bool dropRows(int row, int count, const QModelIndex &parent)
    {
        if (parent.isValid() || row < 0 || count <= 0 || row >= items.size())
            return true;
        const int last = qMin(row + count - 1, int(items.size()) - 1);
        beginRemoveRows(QModelIndex(), row, last);
        items.remove(row, last - row + 1);
        endRemoveRows();
        return true;
    }
};

#endif // ITEMLISTMODEL_H
