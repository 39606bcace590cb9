/*
 * Serves constant column descriptions as headers and tables, leaving row count, cell text and raw
 * value to the subclass. Views read texts through data(), while exportCSV bypasses it and collects
 * raw values.
 */
#include "models/statementtable.h"

#include "models/exportcsv.h"
#include "hub/tndata.h"

#include <QCoreApplication>
#include <QQuickWindow>
#include <QUrl>

// Stores the pointer without copying, so the array must outlive the header.
StatementHeader::StatementHeader(const StatementColumn *columns, int count, QObject *parent)
    : HeaderModel(parent), cols(columns), count(count)
{
}

int StatementHeader::columnCount(const QModelIndex &parent) const
{
    // A valid parent is a cell, and cells of a flat table have no children.
    return parent.isValid() ? 0 : count;
}

QVariant StatementHeader::headerData(int section, Qt::Orientation orientation, int role) const
{
    Q_UNUSED(orientation)
    Q_UNUSED(role)
    if (section < 0 || section >= count)
        return QString();
    // metaObject() is virtual, so className() names the subclass, provided it declares Q_OBJECT.
    return QCoreApplication::translate(metaObject()->className(), cols[section].title);
}

QString StatementHeader::columnKey(int col) const
{
    if (col < 0 || col >= count)
        return QString();
    return QString::fromLatin1(cols[col].key);
}

StatementTable::StatementTable(const StatementColumn *columns, int count, QObject *parent)
    : QAbstractTableModel(parent), cols(columns), count(count)
{
}

int StatementTable::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : rows();
}

int StatementTable::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : count;
}

QVariant StatementTable::data(const QModelIndex &index, int role) const
{
    // Qt's typed roles (size hint, font, alignment, colours, check state) carry no text.
    const bool textRole = role == Qt::DisplayRole || role == Qt::EditRole || role == Qt::ToolTipRole
                          || role == Qt::StatusTipRole || role == Qt::WhatsThisRole
                          || role >= Qt::UserRole;
    // An invalid index or a non-text role gives an empty variant, an index outside the table an
    // empty string.
    if (!index.isValid() || !textRole)
        return QVariant();
    if (index.row() < 0 || index.row() >= rows() || index.column() < 0 || index.column() >= count)
        return QString();
    return cellText(index.row(), index.column());
}

QHash<int, QByteArray> StatementTable::roleNames() const
{
    return {{Qt::DisplayRole, "display"}};
}

void StatementTable::exportCSV(const HeaderModel *header, QQuickWindow *view,
                               const StatementTable *model, TnData *hub, const QUrl &file)
{
    // view is not checked here but passed on as it is.
    if (!header || !model || !hub)
        return;
    ExportCSV table;
    // The header sets the width. With 15 header columns over a 14-column model, column 14 is
    // exported as empty strings.
    const int columns = header->columnCount();
    for (int c = 0; c < columns; ++c) {
        const int type = c < model->count ? model->cols[c].csvType : int(QMetaType::QString);
        table.addColumn(header->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString(), type);
    }
    const int n = model->rows();
    table.rows.reserve(n);
    for (int r = 0; r < n; ++r) {
        QList<QVariant> row;
        row.reserve(columns);
        for (int c = 0; c < columns; ++c)
            row.append(c < model->count ? model->csvValue(r, c) : QVariant(QString()));
        table.rows.append(row);
    }
    hub->saveToFile(view, file, table);
}
