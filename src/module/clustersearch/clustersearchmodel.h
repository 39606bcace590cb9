#ifndef CLUSTERSEARCHMODEL_H
#define CLUSTERSEARCHMODEL_H

#include "limits/limitapplyg.h"

#include <QAbstractTableModel>
#include <QDateTime>
#include <QList>
#include <QString>

// One passing bar of a Cluster Search. Every column keeps its raw value (v for integers,
// d for prices, date for the Date column) and its display text; a column whose value was
// not set keeps 0 and an empty text. Limit states live in the model's cell store under the
// row's keys (0: the cell never matched).
struct ClusterSearchRow
{
    static constexpr int kColumns = 33;

    QDateTime date;
    qint64 v[kColumns] = {};
    double d[kColumns] = {};
    QString text[kColumns];
    quint64 key[kColumns] = {};
    qint32 hlSide = 0;
    qint32 ocSide = 0;
    qint32 revSide = 0;
};

// The Cluster Search rows. A search's rows are built off the GUI thread in a list of their
// own and swapped in whole, so a view never reads a list that a worker changes.
class ClusterSearchModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    static constexpr int kRowCap = 20000;

    enum Roles {
        DataColorRole = Qt::UserRole + 1,
        HLSideRole,
        OCSideRole,
        RevSideRole
    };

    using QAbstractTableModel::QAbstractTableModel;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // Column kinds: the price columns compare as doubles, Date by time, the rest as integers.
    static bool isPriceColumn(int col);
    // Columns 1..32; order 1 ascending, any other descending; other columns keep the order.
    static void sortList(QList<ClusterSearchRow> &list, int column, int order);
    void sortRows(int column, int order);
    // The rows of a finished search and their limit states in place of the old ones.
    void setRows(QList<ClusterSearchRow> &&list, LimitCellStore &&store);
    void clearRows();
    // Limit recolouring: a reset around the caller's changes of the cell store.
    void beginReset() { beginResetModel(); }
    void endReset() { endResetModel(); }

    QList<ClusterSearchRow> &rowList() { return rows; }
    const QList<ClusterSearchRow> &rowList() const { return rows; }

    LimitCellStore cells;

private:
    QList<ClusterSearchRow> rows;
};

#endif // CLUSTERSEARCHMODEL_H
