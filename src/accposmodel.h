#ifndef ACCPOSMODEL_H
#define ACCPOSMODEL_H

#include "accpositem.h"

#include <QAbstractListModel>
#include <QList>

// Open positions, one row each, in the order the trading engine adds them.
class AccPosModel : public QAbstractListModel
{
    Q_OBJECT
    Q_PROPERTY(int rowCount READ count NOTIFY rowCountChanged)
public:
    enum DataRoles {
        AccNameRole = 0,
        SymNameRole,
        SideRole,
        SizeRole,
        OpenPLRole,
        AccIdRole,
        SymIdRole,
        SymBaseIdRole,
        SideOpenPLRole
    };
    Q_ENUM(DataRoles)

    explicit AccPosModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    // Empty texts for every role while the position's instrument is not known.
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    bool removeRows(int row, int count, const QModelIndex &parent = QModelIndex()) override;
    int count() const { return int(items.size()); }

    void addRow(const AccPosItem &item);
    void updateRow(int row);
    void reset(const QList<AccPosItem> &list);

    QList<AccPosItem> items;

signals:
    void rowCountChanged();
};

#endif // ACCPOSMODEL_H
