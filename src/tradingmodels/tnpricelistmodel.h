/*
 * Declares a flat model of text and price pairs whose contents change by whole resets.
 */
#ifndef TNPRICELISTMODEL_H
#define TNPRICELISTMODEL_H

#include <QAbstractListModel>
#include <QList>
#include <QString>

// The text is what views show; the price is the number behind it.
struct PriceListItem
{
    QString text;
    double price = 0;
};

// Price choices of an order-price selector.
class TnPriceListModel : public QAbstractListModel
{
    Q_OBJECT
public:
    enum Roles { TextRole = Qt::UserRole + 1, RowRole, PriceRole };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    void clear();
    // Replaces every row inside one model reset.
    void setRows(const QList<PriceListItem> &newRows);

    // Public for reading; a direct change would bypass the reset that setRows and clear announce.
    QList<PriceListItem> rows;
};

#endif // TNPRICELISTMODEL_H
