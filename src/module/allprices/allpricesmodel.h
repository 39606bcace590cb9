#ifndef ALLPRICESMODEL_H
#define ALLPRICESMODEL_H

#include "limits/limitapplyg.h"

#include <QAbstractTableModel>
#include <QList>
#include <QString>

// One price level of the All Prices table. Limit states live in the model's cell store
// under the row's keys (0: the cell never matched).
struct AllPricesRow
{
    double price = 0;
    QString priceText;
    qint64 volume = 0;
    QString volumeText;
    quint64 volumeKey = 0;
    qint64 cash = 0;
    QString cashText;
    quint64 cashKey = 0;
    qint32 trades = 0;
    QString tradesText;
    quint64 tradesKey = 0;
    qint64 deltaTickDirect = 0;
    QString deltaTickDirectText;
    quint64 deltaTickDirectKey = 0;
    qint64 deltaAggressor = 0;
    QString deltaAggressorText;
    quint64 deltaAggressorKey = 0;
};

// The All Prices rows. The window builds a load's rows in a list of its own and swaps it
// in with setRows, so a view never reads a list that a worker changes.
class AllPricesModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    static constexpr int kRowCap = 20000;

    enum Roles { DataColorRole = Qt::UserRole + 1 };

    using QAbstractTableModel::QAbstractTableModel;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // Resets that do nothing while a load is running.
    void beginReset();
    void endReset();
    // Column 1 price (equal prices are equivalent), 2 volume, 3 cash, 4 trades, 5 and 6 the
    // deltas; order 1 ascending, any other descending; other columns keep the order.
    void sortRows(int column, int order);
    // The rows of a finished load in place of the old ones (their limit states go too).
    void setRows(QList<AllPricesRow> &&list);
    void clearRows();

    QList<AllPricesRow> &rowList() { return rows; }
    const QList<AllPricesRow> &rowList() const { return rows; }

    // Adds a level into a list kept in ascending price order: an equal price adds its
    // volume, trades and deltas, another price is inserted in its place.
    static void mergeLevel(QList<AllPricesRow> &list, const AllPricesRow &level);
    // The same for a batch of levels in any order: sorted, combined, then joined to the
    // list in one pass.
    static void mergeLevels(QList<AllPricesRow> &list, QList<AllPricesRow> &&levels);
    // More than kRowCap rows: keeps the kRowCap largest volumes, largest first. True when
    // rows were dropped.
    static bool capRows(QList<AllPricesRow> &list);
    static void sortList(QList<AllPricesRow> &list, int column, int order);

    bool loading = false;
    LimitCellStore cells;

private:
    QList<AllPricesRow> rows;
};

#endif // ALLPRICESMODEL_H
