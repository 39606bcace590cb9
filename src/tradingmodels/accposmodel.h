#ifndef ACCPOSMODEL_H
#define ACCPOSMODEL_H

#include "tradingmodels/accpositem.h"
#include "tradingmodels/itemlistmodel.h"

#include <QList>

// Open positions, one row each, in the order the trading engine adds them.
class AccPosModel : public ItemListModel<AccPosItem>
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

    // Empty texts for every role while the position's instrument is not known.
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    bool removeRows(int row, int count, const QModelIndex &parent = QModelIndex()) override
    {
        return dropRows(row, count, parent);
    }

signals:
    void rowCountChanged();
};

#endif // ACCPOSMODEL_H
