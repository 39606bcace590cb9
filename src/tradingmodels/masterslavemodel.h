#ifndef MASTERSLAVEMODEL_H
#define MASTERSLAVEMODEL_H

#include "tradingmodels/itemlistmodel.h"

#include <QList>
#include <QString>

// One slave account following a chart window's master account.
struct MasterSlaveItem
{
    int accId = 0;
    QString accName;
    int state = 0;
    double coeff = 0;
    int openPos = 0;
    double openPL = 0;
    QString openPosText;
    QString openPLText;
};

// The slave accounts of a chart window's copy trading; the window fills every field.
class MasterSlaveModel : public ItemListModel<MasterSlaveItem>
{
    Q_OBJECT
    Q_PROPERTY(int rowCount READ count NOTIFY rowCountChanged)
public:
    enum DataRoles {
        AccIdRole = 0,
        AccNameRole,
        StateRole,
        CoeffStrRole,
        OpenPosRole,
        OpenPosStrRole,
        OpenPLStrRole
    };
    Q_ENUM(DataRoles)

    explicit MasterSlaveModel(QObject *parent = nullptr);

    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void rowCountChanged();
};

#endif // MASTERSLAVEMODEL_H
