#ifndef INVOICEMODEL_H
#define INVOICEMODEL_H

#include <QAbstractListModel>
#include <QList>
#include <QString>

// One payment of the user: texts as the invoice dialog shows them.
struct InvoiceItem
{
    QString date;
    QString price;
    // Path and query of the invoice document on the firm's web site.
    QString link;
};

// The user's invoices of one firm and date range, as the last invoice reply gave them.
class InvoiceModel : public QAbstractListModel
{
    Q_OBJECT
public:
    enum ColRoles {
        DateRole = Qt::UserRole + 1, // 257
        PriceRole,
        LinkRole,
    };
    Q_ENUM(ColRoles)

    explicit InvoiceModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    const QList<InvoiceItem> &items() const { return rows; }
    // Replaces every row inside one reset.
    void setItems(const QList<InvoiceItem> &items);
    // Resets the model to no rows.
    void clear();

private:
    QList<InvoiceItem> rows;
};

#endif // INVOICEMODEL_H
