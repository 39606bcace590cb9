#ifndef TRADINGDOMMODEL_H
#define TRADINGDOMMODEL_H

#include "module/tradingdom/domrow.h"

#include <QAbstractTableModel>
#include <QList>
#include <QSet>

#include <functional>
#include <optional>

// The DoM ladder: one row per price step, highest price first. The window controller
// builds the rows and writes the cells; the model only collects which rows changed and
// reports them in as few signals as it can.
class TradingDoMModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum { ColumnCount = 21 };

    using QAbstractTableModel::QAbstractTableModel;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    // An empty text for any cell outside the table and any role without a value.
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // Row of a price within the relative tolerance of 1e-12, -1 when none (or NaN).
    int rowOfPrice(double price) const;
    // Numbers outside the rows are ignored.
    void markRowChanged(int row);
    // One signal per marked row, or one for the whole table when more than a quarter
    // of the rows changed.
    void flushChangedRows();
    // The next flush sends one signal for the whole table.
    void markAllRowsChanged() { allChanged = true; }
    // The next flush tells every row's bar fractions as changed, and no other role.
    void markAllBarsChanged() { barsChanged = true; }
    void emitColumnChanged(int column, int firstRow, int lastRow);
    void beginReset();
    // Drops the marked rows.
    void endReset();
    void clearRows();
    // Rows put in, taken out or replaced, announced to the views at once: a row number a
    // view holds always names the price that view shows.
    // The rows are moved in, not copied.
    void insertRowsAt(int first, QList<DoMRow> fresh);
    void removeRowsAt(int first, int count);
    void replaceRows(QList<DoMRow> fresh);
    // count empty rows put in above the first row (atTop) or below the last one, built in
    // place by fill(row, i) with i from 0 for the highest, and announced at once.
    void growRows(bool atTop, int count, const std::function<void(DoMRow &, int)> &fill);
    // Room in the row buffer for `above` more rows before the first and `below` more after
    // the last, so that rows put in at either end are built where they stay. The buffer is
    // kept across growths and cuts; the rows stay as they are, and no signal is sent.
    void reserveRoom(qsizetype above, qsizetype below);
    qsizetype roomAbove() const;
    qsizetype roomBelow() const;
    // Room for count rows in list. A row takes kilobytes and a ladder grows by thousands
    // of them: the fresh pages are mapped in one go rather than faulted in one by one.
    static void reserveRows(QList<DoMRow> &list, qsizetype count);

    // The cell behind a column with a number; null for profit/loss, orders, price and label.
    static const DoMCell *cell(const DoMRow &row, int column);
    // The text a column shows.
    static const QString &textOf(const DoMRow &row, int column);

    QList<DoMRow> rows;

public slots:
    // The view re-reads every cell; the rows stay.
    void ResetModel();

private:
    std::optional<QSet<int>> changedRows;
    // The start and size of the buffer reserveRoom() made for the rows; the room above is
    // only known while the rows are still in it.
    const DoMRow *bufferStart = nullptr;
    qsizetype bufferCapacity = 0;
    bool allChanged = false;
    bool barsChanged = false;
};

#endif // TRADINGDOMMODEL_H
