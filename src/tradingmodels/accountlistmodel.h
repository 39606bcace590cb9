#ifndef ACCOUNTLISTMODEL_H
#define ACCOUNTLISTMODEL_H

#include "tradingmodels/accountitem.h"
#include "tradingmodels/itemlistmodel.h"

#include <QList>

// The user's accounts for the account selectors and the risk-control views.
class AccountListModel : public ItemListModel<AccountItem>
{
    Q_OBJECT
public:
    explicit AccountListModel(QObject *parent = nullptr);

    // Role 259 answers only whether a risk-control password is set; the password itself
    // is read in C++ from the record.
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    bool removeRows(int row, int count, const QModelIndex &parent = QModelIndex()) override
    {
        return dropRows(row, count, parent);
    }

    static void updateAccDisplayName(AccountItem &item);
};

#endif // ACCOUNTLISTMODEL_H
