#ifndef ORDERMODEL_H
#define ORDERMODEL_H

#include "tradingmodels/orderitem.h"
#include "tradingmodels/itemlistmodel.h"

#include <QList>

#include <functional>

// Working orders of a chart window with their size, price and time texts.
class OrderModel : public ItemListModel<OrderItem>
{
    Q_OBJECT
    Q_PROPERTY(int rowCount READ count NOTIFY rowCountChanged)
public:
    enum DataRoles {
        SideRole = 0,
        SizeRole,
        TypeRole,
        PriceRole,
        DateRole,
        IsTradeoutRole
    };
    Q_ENUM(DataRoles)

    explicit OrderModel(QObject *parent = nullptr);

    // Texts are built on a copy of the record and not stored.
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    bool removeRows(int row, int count, const QModelIndex &parent = QModelIndex()) override
    {
        return dropRows(row, count, parent);
    }

    void clear();

    static QString sizeText(const OrderItem &o);
    static QString priceText(const OrderItem &o);
    // An order of an earlier day than the owner's symbol date shows its date.
    QString timeText(const OrderItem &o) const;

    // The owning window; it sets ownerDate to its current symbol date-time.
    QObject *owner = nullptr;
    std::function<QDateTime()> ownerDate;

signals:
    void rowCountChanged();
};

#endif // ORDERMODEL_H
