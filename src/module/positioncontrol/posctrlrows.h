#ifndef POSCTRLROWS_H
#define POSCTRLROWS_H

#include <QAbstractTableModel>
#include <QList>

// A table of the Position Control window over a list of rows, Columns columns wide.
template <class Row, int Columns>
class PosCtrlRows : public QAbstractTableModel
{
public:
    using QAbstractTableModel::QAbstractTableModel;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : int(rows.size());
    }
    int columnCount(const QModelIndex & = QModelIndex()) const override { return Columns; }

    void setRows(const QList<Row> &newRows)
    {
        beginResetModel();
        rows = newRows;
        endResetModel();
    }
    // Every column and role of the row changed.
    void updateRow(int row)
    {
        if (row < 0 || row >= rows.size())
            return;
        emit dataChanged(index(row, 0), index(row, Columns - 1), {});
    }

    QList<Row> rows;

protected:
    void appendRow(const Row &item)
    {
        const int row = int(rows.size());
        beginInsertRows(QModelIndex(), row, row);
        rows.append(item);
        endInsertRows();
    }
    // Out-of-range rows or a count below 1 change nothing; true in every case.
    bool dropRows(int row, int count, const QModelIndex &parent)
    {
        if (parent.isValid() || row < 0 || count < 1 || row + count > rows.size())
            return true;
        beginRemoveRows(QModelIndex(), row, row + count - 1);
        rows.remove(row, count);
        endRemoveRows();
        return true;
    }
};

#endif // POSCTRLROWS_H
