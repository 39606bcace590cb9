#ifndef ALERTLOGMODEL_H
#define ALERTLOGMODEL_H

#include "models/alertlogitem.h"

#include <QAbstractTableModel>
#include <QList>

// The shown alerts of an Alert Log window, newest first, six text columns.
class AlertLogModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // The locale's short date, a blank and "hh:mm:ss".
    static QString timeFormat();

    // The list between one reset.
    void setRows(const QList<AlertLogItem> &items);
    // A new alert on top.
    void insertTop(const AlertLogItem &item);
    const QList<AlertLogItem> &items() const { return rows; }

private:
    QList<AlertLogItem> rows;
};

#endif // ALERTLOGMODEL_H
