#ifndef STATEMENTTABLE_H
#define STATEMENTTABLE_H

#include "windows/headermodel.h"

#include <QAbstractTableModel>
#include <QVariant>

class QQuickWindow;
class QUrl;
class TnData;

// One column of a statement table: title (translated in the header class's context),
// key in the window's column widths, and the type of its value in a CSV file.
struct StatementColumn
{
    const char *title;
    const char *key;
    int csvType;
};

// Column titles and keys of a statement table; the subclass names the columns.
class StatementHeader : public HeaderModel
{
    Q_OBJECT
public:
    StatementHeader(const StatementColumn *columns, int count, QObject *parent = nullptr);

    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    // The translated title of the column, whatever the orientation and role.
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    // Empty for a number outside the columns.
    Q_INVOKABLE QString columnKey(int col) const;

private:
    const StatementColumn *cols;
    int count;
};

// Base of the statement tables: a plain list of rows whose records carry their cell
// texts; one role, the display role "display", gives the text of every cell.
class StatementTable : public QAbstractTableModel
{
    Q_OBJECT
public:
    StatementTable(const StatementColumn *columns, int count, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    // The cell's text under the display role and every text role; an empty text for a
    // row or column outside the table.
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // Writes the table's raw values under the header's titles through the hub's file
    // writer, which reports its failures on the view.
    static void exportCSV(const HeaderModel *header, QQuickWindow *view,
                          const StatementTable *model, TnData *hub, const QUrl &file);

protected:
    virtual int rows() const = 0;
    virtual QString cellText(int row, int col) const = 0;
    virtual QVariant csvValue(int row, int col) const = 0;

    const StatementColumn *cols;
    int count;
};

#endif // STATEMENTTABLE_H
