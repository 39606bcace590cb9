#ifndef ZEMREPORTMODEL_H
#define ZEMREPORTMODEL_H

#include <QAbstractTableModel>
#include <QDate>
#include <QList>
#include <QStringList>

// One row of the partner report table: the day (invalid for the average row), the texts
// of the 12 columns and the day's traded instruments as the backend sent them.
struct ZemReportRow
{
    QDate date;
    QStringList texts;
    QString tickers;
};

// The partner report table: row 0 the average row, then one row per reported day, newest
// first; the same text for every role but the typed item roles.
class ZemReportModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    static constexpr int kColumns = 12;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // Replaces every row inside one model reset; short rows read as empty texts.
    void setRows(const QList<ZemReportRow> &newRows);
    void clearRows() { setRows({}); }
    // Sets some column texts of a row and announces the row across all columns.
    void setRowTexts(int row, const QList<QPair<int, QString>> &texts);

    QList<ZemReportRow> rows;
};

#endif // ZEMREPORTMODEL_H
