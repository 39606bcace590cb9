#ifndef CONTRSPECMODEL_H
#define CONTRSPECMODEL_H

#include <QAbstractListModel>
#include <QList>
#include <QString>

struct ContrSpecItem
{
    QString name;
    QString value;
};

// Name/value rows of an instrument's contract details.
class ContrSpecModel : public QAbstractListModel
{
    Q_OBJECT
public:
    enum Roles { NameRole = Qt::UserRole + 1, ValueRole };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // Replaces every row inside one model reset.
    void setRows(const QList<ContrSpecItem> &newRows);

    QList<ContrSpecItem> rows;
};

#endif // CONTRSPECMODEL_H
