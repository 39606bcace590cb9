#ifndef ACCOUNTLISTMODEL_H
#define ACCOUNTLISTMODEL_H

#include "accountitem.h"

#include <QAbstractListModel>
#include <QList>

// The user's accounts for the account selectors and the risk-control views.
class AccountListModel : public QAbstractListModel
{
    Q_OBJECT
public:
    explicit AccountListModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    // Role 259 answers only whether a risk-control password is set; the password itself
    // is read in C++ from the record.
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    bool removeRows(int row, int count, const QModelIndex &parent = QModelIndex()) override;

    void addRow(const AccountItem &item);
    void updateRow(int row);
    static void updateAccDisplayName(AccountItem &item);

    QList<AccountItem> items;
};

#endif // ACCOUNTLISTMODEL_H
