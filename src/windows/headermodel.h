#ifndef HEADERMODEL_H
#define HEADERMODEL_H

#include <QAbstractTableModel>

// Base of the table column-title models: one row whose cells show an empty text under the
// only role, "display"; a subclass gives the column count and the titles through headerData.
class HeaderModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
};

#endif // HEADERMODEL_H
