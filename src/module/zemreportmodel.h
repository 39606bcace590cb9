#ifndef ZEMREPORTMODEL_H
#define ZEMREPORTMODEL_H

#include <QAbstractTableModel>
#include <QList>
#include <QStringList>

// The partner report table: rows of 12 texts (row 0 the average row, then one row per
// reported day), the same text for every role.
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
    void setRows(const QList<QStringList> &newRows);
    void clearRows() { setRows({}); }

    QList<QStringList> rows;
};

#endif // ZEMREPORTMODEL_H
