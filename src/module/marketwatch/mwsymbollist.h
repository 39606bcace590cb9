#ifndef MWSYMBOLLIST_H
#define MWSYMBOLLIST_H

#include "module/marketwatch/mwsymbolrow.h"
#include "records/tnbasejson.h"

#include <QAbstractTableModel>
#include <QList>
#include <QSet>

// The Market Watch table: nine columns, roles 0 to 7, changed rows signalled in batches.
// Rows marked whole are signalled whole; the cells a row marks itself (see MWSymbolRow) are
// signalled one by one while the row is in the view's rows and together with the other
// rows above or below the view otherwise, so the view's work follows the rows it shows.
class MWSymbolList : public QAbstractTableModel, public TnBaseJSON
{
    Q_OBJECT
    Q_INTERFACES(TnBaseJSON)
    Q_PROPERTY(int rowCount READ count NOTIFY rowCountChanged)
public:
    enum Roles {
        DisplayRole = 0,
        SeparatorRole = 1,
        ClosedRole = 2,
        ChgSideRole = 3,
        PriceSideRole = 4,
        NewHighRole = 5,
        NewLowRole = 6,
        RowColorRole = 7,
    };
    static constexpr int kColumns = 9;

    explicit MWSymbolList(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    // Removes up to count rows from row on; nothing for a row outside the list. Always true.
    bool removeRows(int row, int count, const QModelIndex &parent = QModelIndex()) override;
    QHash<int, QByteArray> roleNames() const override;

    // A compact array of {"id","contr_id","color"[,"name" for separators]}.
    QByteArray toJson() const override;
    // Parses into a temporary: unreadable text keeps the rows and gives false.
    bool fromJson(const QByteArray &json) override;

    int count() const { return int(rows.size()); }
    void appendSymbolRow(int id, int contrId, const QString &name);
    int appendRow(const MWSymbolRow &row);
    void insertRow(int position, const MWSymbolRow &row);
    void clearRows();
    void resetView();
    // Signals the whole row at once and drops it from the changed set.
    void refreshRow(int row);
    void markRowChanged(int row);
    // Rows marked whole: more than a quarter of two or more rows gives one signal for the
    // whole table. Then the marked cells of the other rows.
    void flushChangedRows();
    // The rows the view shows (-1: none told, every row counts as shown).
    Q_INVOKABLE void setRowsInView(int first, int last);
    int firstRowInView() const { return viewFirst; }
    int lastRowInView() const { return viewLast; }
    // Swaps two rows in place and signals both.
    void swapRows(int a, int b);

    QList<MWSymbolRow> rows;
    QSet<int> changedRows;

signals:
    void rowCountChanged();

private:
    void flushMarkedCells();

    int viewFirst = -1;
    int viewLast = -1;
};

#endif // MWSYMBOLLIST_H
